// Shape editing on the 2-D view's shape face: the polygons an edit loads,
// the editing bars, picking, dragging (with its automatic scroll), snapping,
// insert, move, delete, add by angle and distance, undo and redo, and the
// save that writes the outline back to the input model.
#include "geometry/view_2d_geometry.h"

#include "geometry/dlg_polygon_view.h"
#include "geometry/vertex_bar.h"

#include "cadmesh/autocad_data.h"
#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "document/zq2_doc.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "screens/bound_controls.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/nav_bar.h"
#include "spread/grid_ctrl.h"
#include "util/active_object.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace view2d {

namespace {
// Carries one editing session on a polygon's outline from loading to saving. StartEditing loads
// the polygons, sets m_editState to 2 and brings up the bars or fills the host's grid. Mouse drags
// place a pending vertex, which SnapPoint may move onto a target and the release inserts, while
// commands change the same polygon directly. m_edit owns nothing: it points into a polygon held by
// another member, so it has to be cleared before that polygon goes. SaveEditedPolygon checks the
// outline, takes it back to stored coordinates in m_base and writes it, and EndPolygonEditing
// asks, saves and takes the session down.
int Cmd(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The window positions of a polygon's vertices under the current view state
// (what a press or a snap compares the pointer with).
void UpdateWindowPositions(CKvPolygon& p) {
    // Stored wx and wy no longer fit once the view has scrolled or changed its scale, so EditPress
    // and SnapPoint refresh them right before they call FindNearestVertex.
    for (int i = 0; i < p.m_nNumVertices; ++i) {
        p.m_vertices[i].wx = DiagXToWnd(p.m_vertices[i].x);
        p.m_vertices[i].wy = DiagYToWnd(p.m_vertices[i].y);
    }
}

// Returns the fallback in three cases: the name has no database id, the value's status is not
// positive, or the read itself fails. A caller cannot tell these apart, so it should pass a
// fallback that makes sense as a result.
float ReadProjectFloat(const char* property, float fallback) {
    const long id = ZIV_GetDatabaseID((std::string("Project:") + property).c_str());
    float v = fallback;
    if (id <= 0 || ZIV_GetBDDataStatus(id, 0, -1) <= 0 || !ZIV_SetDataFloat(id, &v, fallback, 0, -1)) return fallback;
    return v;
}

// A name without a database id is passed over silently, so the caller gets no sign that nothing
// was written.
void WriteProjectFloat(const char* property, float value) {
    const long id = ZIV_GetDatabaseID((std::string("Project:") + property).c_str());
    if (id > 0) ZIV_SetBDData(id, 1, &value, 0, -1);
}

// The offset a wizard footprint is drawn at (DiagData PolyWndPolyX, Y, Az).
struct PolygonOffset {
    float x = 0, y = 0, azimuth = 0;
    // The comparison with zero is exact. A polygon without an offset skips Rotate and Translate
    // altogether, so its coordinates pick up no rounding.
    bool Any() const { return x != 0 || y != 0 || azimuth != 0; }
};

// Copies just the used part of the vertex array. The result is independent of the polygon, which
// lets SaveEditedPolygon keep it as a snapshot while it overwrites the original.
std::vector<KvVertex> VerticesOf(const CKvPolygon& p) {
    return std::vector<KvVertex>(p.m_vertices, p.m_vertices + p.m_nNumVertices);
}

// Rebuilds the polygon through AppendVertex, which is given plan coordinates only. The window
// position is therefore copied separately onto the vertex just added, found at the raised count
// minus one.
void SetVertices(CKvPolygon& p, const std::vector<KvVertex>& v) {
    p.m_nNumVertices = 0;
    for (const KvVertex& k : v) {
        p.AppendVertex(k.x, k.y);
        p.m_vertices[p.m_nNumVertices - 1].wx = k.wx;
        p.m_vertices[p.m_nNumVertices - 1].wy = k.wy;
    }
}

// A bar goes once the event being handled is over: its own button (Edit,
// Done) may be the one whose click ends up here.
template <typename Bar>
void DisposeBar(Bar*& bar, bool now) {
    if (!bar) return;
    if (now) {
        delete bar;
    } else {
        bar->hide();
        bar->deleteLater();
    }
    // The pointer comes in by reference and is cleared in both cases. With the deferred delete the
    // widget lives on for a moment, but the member already reads as gone, so a new bar can be
    // created at once.
    bar = nullptr;
}

// Interface mode 0 (the wizard's) refuses detailed editing when it is
// enforced.
bool InterfaceModeRefuses() {
    if (!util::GetUtilitySettings().enforceInterfaceMode) return false;
    const long id = ZIV_GetDatabaseID("Project:InterfaceMode");
    int mode = -1;
    // Both the starting value and the read's fallback are -1, so an unset or unreadable mode does
    // not refuse. Only a mode that was really read as 0 does.
    return id > 0 && ZIV_GetBDDataStatus(id, 0, -1) > 0 && ZIV_SetDataInteger(id, &mode, 0, -1, -1) && mode == 0;
}
}  // namespace

// ---- hosting ---------------------------------------------------------------------------------

void CView2DGeometry::SetHost(CDlgPolygonView* host) {
    m_host = host;
    m_shapeFaceAvailable = true;
    m_state.shapeMode = 1;
    m_floatBarAtFirstDraw = false;
    m_rebuild = m_recompute = true;
    // Deleted at once, not deferred. While a host is set, EndPolygonEditing does not create the
    // navigation bar again either.
    DisposeBar(m_navBar, true);
    UpdateCommandStates();
}

// ---- loading ---------------------------------------------------------------------------------

void CView2DGeometry::LoadEditPolygons() {
    ViewStateScope scope(m_state);
    if (WizardKind()) {
        LoadWizardPolygons(true);
        return;
    }
    // Everything from an earlier edit is dropped first, m_edit ahead of the polygons it may point
    // into. An early return below therefore leaves m_edit null, which StartEditing takes as
    // nothing to edit.
    m_edit = nullptr;
    m_base.reset();
    m_model.reset();
    m_spaceInFloor.reset();
    m_floorChildren.clear();
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    const int space = Cmd("SPACE"), floor = Cmd("FLOOR"), polygon = Cmd("POLYGON");
    if (a.kind != 1 || a.index <= 0 || (a.objectClass != space && a.objectClass != floor && a.objectClass != polygon))
        return;
    // Held in a local until it has loaded, so m_base does not end up with a polygon whose load
    // failed.
    auto base = std::make_unique<CKvPolygon>(this);
    if (!base->Load(a.index, false, false)) return;
    m_base = std::move(base);
    // The floor around it: its outline and its spaces in floor coordinates
    // (snap targets; the active space's entry is what is edited).
    int floorRef = 0;
    if (a.objectClass == floor) floorRef = a.index;
    if (a.objectClass == space) floorRef = VetraExpGetParentReference(a.index);
    // A POLYGON component on its own leaves floorRef at 0 and gets no surroundings. For a space,
    // the parent's class is checked as well before it is used as a floor.
    if (floorRef > 0 && VetraExpGetCommandFromReference(floorRef) == floor) {
        if (m_showParentFloor) {
            auto model = std::make_unique<CKvPolygon>(this);
            if (model->Load(floorRef, false, false)) m_model = std::move(model);
        }
        if (cindrel::Model* m = cindrel::CurrentModel())
            for (int child : m->Children(floorRef, space)) {
                auto p = std::make_unique<CKvPolygon>(this);
                // A space that fails to load is just left out. If it is the active one,
                // m_spaceInFloor stays null and the edit falls back to m_base below.
                if (!p->Load(child, true, false)) continue;
                if (child == a.index) m_spaceInFloor = std::move(p);
                else m_floorChildren.push_back(std::move(p));
            }
    }
    // A space is edited where the view shows it: in its floor.
    m_edit = m_spaceInFloor ? m_spaceInFloor.get() : m_base.get();
    // The stored drawing offset applies only when m_base itself is edited, not to a space shown in
    // its floor. The outline is turned first and then moved, and SaveEditedPolygon takes this off
    // in the opposite order. With an azimuth of 90 and x = 10 it is turned by about 1.5708 radians
    // and moved by 10 here, then moved by -10 and turned by -1.5708 on saving.
    if (m_edit == m_base.get()) {
        PolygonOffset o;
        o.x = static_cast<float>(ReadDiag("PolyWndPolyX", 0));
        o.y = static_cast<float>(ReadDiag("PolyWndPolyY", 0));
        o.azimuth = static_cast<float>(ReadDiag("PolyWndPolyAz", 0));
        if (o.Any()) {
            m_base->Rotate(static_cast<float>(o.azimuth * kRadiansPerDegree), true);
            m_base->Translate(o.x, o.y);
        }
    }
    // Two vertices enclose no area, so the outline counts as closed from the third on. The editing
    // methods set the flag again by the same rule after they insert a vertex.
    m_edit->m_bClosed = m_edit->m_nNumVertices > 2 ? 1 : 0;
    m_edit->SelectVertex(m_edit->m_nNumVertices - 1);
    m_edit->SetEditing(true);
    // Both default radii are half the grid resolution, so a resolution of 2 gives 1. Without a
    // grid resolution they are 0.5.
    ApplySnapSettings(m_gridResolution > 0 ? m_gridResolution / 2 : 0.5, m_gridResolution > 0 ? m_gridResolution / 2 : 0.5);
}

void CView2DGeometry::ApplySnapSettings(double drawingRadius, double polygonRadius) {
    const int diag = DiagDataIndex();
    // The flag is zeroed and the defaulting rules are run before the radii and the order are read
    // below, so those reads see what the rules set. Without a DiagData record, diag is negative
    // and this step is skipped.
    if (diag >= 0) {
        const long background = ZIV_GetDatabaseID("DiagData:PolyWndBkgrdShell");
        const int zero = 0;
        if (background > 0) ZIV_SetBDData(background, 0, &zero, 0, diag);
        const int type = ZIV_GetDBComponentID("DiagData");
        RuleProcEvalList("PolyWndSnapDefaulting_CustomZoning", type, diag);
    }
    m_drawingSnapRadius = ReadDiag("PolyWndDWGSnapRad", drawingRadius);
    m_polygonSnapRadius = ReadDiag("PolyWndPlySnapRad", polygonRadius);
    const long order = ZIV_GetDatabaseID("DiagData:PolyWndSnapOrder");
    // The ids of the three array elements follow each other, hence order + i. A slot keeps its
    // present value when nothing is stored for it, when the read fails, or when the value lies
    // outside 0 to 3. SnapPoint acts on 1 to 3 and passes over a 0.
    for (int i = 0; i < 3 && diag >= 0 && order > 0; ++i) {
        int v = m_snapOrder[i];
        if (ZIV_GetBDDataStatus(order, i, diag) > 0 && ZIV_SetDataInteger(order + i, &v, m_snapOrder[i], -1, diag) &&
            v >= 0 && v <= 3)
            m_snapOrder[i] = v;
    }
}

// ---- starting and ending -----------------------------------------------------------------

void CView2DGeometry::StartEditing() {
    ViewStateScope scope(m_state);
    // A second call during a running session does nothing, since loading again would throw away
    // the outline and its history.
    if (m_editState != 0) return;
    // The wizard's footprint and zones are edited from the start.
    if (WizardKind()) {
        LoadWizardPolygons(false);
        viewport()->update();
        return;
    }
    // Only a view without a host asks for the interface mode; a dialog that hosts the view skips
    // the check.
    if (!m_host && InterfaceModeRefuses()) {
        const char* text = util::GetUIString(10, 158);
        platform::MessageBox(text ? text : "", shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    LoadEditPolygons();
    if (!m_edit) return;
    // A box restore still waiting belongs to an earlier save. It is discarded here, so Undo now
    // steps through the history of the newly loaded polygon only.
    m_restoreBox = nullptr;
    if (!m_edit->m_bEditing) {
        platform::MessageBox("Please select a polygon to edit first.", shell::g_strEditionTitle, platform::MB_OK);
        return;
    }
    // Set before the grid is filled or the bars are built, because CreateEditingBars refreshes the
    // command states on its way. It goes back to 0 if the bars cannot be made.
    m_editState = 2;
    if (m_host) {
        m_host->FillVertexGrid();
    } else if (!CreateEditingBars()) {
        m_editState = 0;
        // CreateEditingBars can fail after both toolbars exist, so the partly built set is
        // disposed of here.
        DestroyEditingBars(false);
        platform::MessageBox("Failed to create toolbar.", shell::g_strEditionTitle, platform::MB_OK);
        return;
    }
    // Without a valid selection the last vertex is taken and insert mode is switched on. For an
    // empty polygon the index becomes -1, and the first press then places a vertex, as EditPress
    // does when the count is 0.
    if (m_edit->m_nSelectedVertex < 0 || m_edit->m_nSelectedVertex >= m_edit->m_nNumVertices) {
        m_edit->m_nSelectedVertex = m_edit->m_nNumVertices - 1;
        m_edit->m_bInsertMode = 1;
    }
    RefillVertexList();
    ReactivateComponent();
    viewport()->update();
}

void CView2DGeometry::ReactivateComponent() {
    // The component edited is made active again (notify code 3), so the
    // tree and the data screens show the one the outline belongs to.
    if (m_host && m_host->EditKind() != 0) return;
    // The message goes out only for an active object of kind 1 with a positive index, and only if
    // there is a main frame to receive it.
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    if (a.kind != 1 || a.index <= 0) return;
    if (shell::CMainFrame* frame = shell::GetMainFrame())
        util::SendZqMessage(frame, util::WM_ZQ_ACTIVEOBJECTCHANGED, 3, 0);
}

bool CView2DGeometry::CreateEditingBars() {
    // The polygon editing bar 32797 from toolbar resource 499: delete, undo,
    // redo, the mouse modes and "Done", floating at the view's top right.
    auto* edit = new QToolBar(QStringLiteral("Polygon Editing"), this);
    edit->setObjectName(QString::number(kEditingBar));
    edit->setProperty("resourceId", 499);
    m_editBar = edit;
    // The button pictures lie side by side in one strip, with magenta masked out as the
    // transparent colour.
    QPixmap strip(QStringLiteral(":/bitmaps/562.png"));
    if (!strip.isNull()) strip.setMask(strip.createMaskFromColor(QColor(255, 0, 255)));
    // Picture n is cut out at x = 16 * n, so picture 3 starts at 48 and needs a strip at least 64
    // pixels wide. An action that already has an icon keeps it, and one without a picture (-1) is
    // left alone.
    auto icon = [&strip](QAction* a) {
        const int picture = a ? EditingToolbarPicture(a->data().toInt()) : -1;
        if (picture >= 0 && a->icon().isNull() && !strip.isNull() && strip.width() >= 16 * (picture + 1))
            a->setIcon(QIcon(strip.copy(16 * picture, 0, 16, 15)));
    };
    const QFont* sharedFont = util::GetSharedFont(1);
    auto blank = [](QToolBar* bar) {
        auto* gap = new QLabel(bar);
        gap->setObjectName(QStringLiteral("32931"));
        gap->setFixedWidth(6);
        bar->addWidget(gap);
    };
    // Id 0 becomes a separator, 32931 a narrow gap and kDone a push button. The other ids are
    // looked up with Action, and one that has no action is skipped.
    for (int id : EditingToolbarButtons(499)) {
        if (id == 0) {
            edit->addSeparator();
        } else if (id == 32931) {
            blank(edit);
        } else if (id == kDone) {
            auto* done = new QPushButton(QStringLiteral("Done"), edit);
            done->setObjectName(QString::number(kDone));
            if (sharedFont) done->setFont(*sharedFont);
            connect(done, &QPushButton::clicked, this, [this] { OnCommand(kDone); });
            edit->addWidget(done);
        } else if (QAction* a = Action(id)) {
            icon(a);
            edit->addAction(a);
        }
    }
    edit->adjustSize();

    // The add-vertex bar 32799 from toolbar resource 505: " Angle:" and
    // "  Distance:" with their edits bound to the project's PolyWndAddAngle
    // and PolyWndAddDist over the first four buttons, and "Add".
    WriteProjectFloat("PolyWndAddAngle", 0);
    // Both values are zeroed before the edits are bound to them, so the bar does not open with
    // numbers left from an earlier session.
    WriteProjectFloat("PolyWndAddDist", 0);
    auto* add = new shell::CZqNavBar(QStringLiteral("Add Vertex"), this);
    add->setObjectName(QString::number(kAddVertexBar));
    add->setProperty("resourceId", 505);
    m_addBar = add;
    const QFontMetrics fm(add->font());
    const int editWidth = fm.horizontalAdvance(QStringLiteral("0000.00")) + 10, editHeight = fm.height() + 6;
    QWidget* angleEdit = nullptr;
    QWidget* distanceEdit = nullptr;
    const std::vector<int>& addButtons = EditingToolbarButtons(505);
    // The buttons the controls take the place of, then the controls.
    for (int id : addButtons)
        if (id >= 32917 && id <= 32920) add->addAction(QString::number(id))->setData(id);
    // 32917 and 32919 become the labels, 32918 and 32920 the edits that follow them. Each control
    // is inserted under the id of a placeholder action from the loop above, so that loop has to
    // run first.
    for (int id : addButtons) {
        if (id == 32917 || id == 32919) {
            const QString text = id == 32917 ? QStringLiteral(" Angle:") : QStringLiteral("  Distance:");
            QRect r(0, 0, fm.horizontalAdvance(text) + 6, fm.height() + 4);
            add->InsertControl("CStatic", text, r, id);
        } else if (id == 32918 || id == 32920) {
            shell::CZqNavBar::DataEditBinding bind;
            bind.controlId = id;
            bind.source = 2;
            bind.dbid = static_cast<int>(
                ZIV_GetDatabaseID(id == 32918 ? "Project:PolyWndAddAngle" : "Project:PolyWndAddDist"));
            bind.decimalsOrMax = 1;
            QRect er(0, 0, editWidth, editHeight);
            // Without a database id there is nothing to bind to, so no edit is made. The pointer
            // then stays null and the whole function returns false further down.
            QWidget* e = bind.dbid > 0 ? add->InsertDataEditControl(er, id, bind) : nullptr;
            (id == 32918 ? angleEdit : distanceEdit) = e;
        } else if (id == 32931) {
            blank(add);
        } else if (id == kAddVertex) {
            QAction* addVertex = Action(kAddVertex);
            addVertex->setText(QStringLiteral("Add"));
            add->addAction(addVertex);
        }
    }
    add->adjustSize();
    if (!angleEdit || !distanceEdit) return false;

    const QRect v = viewport()->geometry();
    // Both bars keep 35 pixels from the viewport's right side, this one 10 and the add-vertex bar
    // 60 pixels below its top. In a viewport 800 wide starting at 0, a bar 200 wide lands at x =
    // 565.
    edit->move(v.x() + v.width() - edit->width() - 35, v.y() + 10);
    add->move(v.x() + v.width() - add->width() - 35, v.y() + 60);
    edit->show();
    add->show();
    edit->raise();
    add->raise();

    // The vertex list docks under the frame's side bar, which keeps two
    // thirds of the height.
    if (!m_vertexBar) {
        m_vertexBar = new CPolygonVertexBar(nullptr);
        m_vertexBar->m_view = this;
        // Without a QMainWindow around the view the list gets no parent and shows as a window of
        // its own.
        if (auto* frame = qobject_cast<QMainWindow*>(window())) {
            m_vertexBar->setParent(frame);
            frame->addDockWidget(Qt::LeftDockWidgetArea, m_vertexBar, Qt::Vertical);
            if (shell::CMainFrame* main = shell::GetMainFrame(); main && main == frame && main->ProjectTabsBar()) {
                QDockWidget* side = main->ProjectTabsBar();
                const int h = side->height() + m_vertexBar->height();
                // A joint height of 900 is split into 600 for the side bar and 300 for the list.
                // The second share is found by subtraction, so integer division loses no pixel.
                frame->resizeDocks({side, m_vertexBar}, {h * 2 / 3, h - h * 2 / 3}, Qt::Vertical);
            }
        }
        m_vertexBar->show();
    }
    // The navigation bar goes while the editing bars are up.
    DisposeBar(m_navBar, false);
    UpdateCommandStates();
    return true;
}


void CView2DGeometry::DestroyEditingBars(bool now) {
    // The scroll timer is stopped first, so no further scroll step drags a vertex while the
    // session is being taken down.
    StopAutoScroll();
    DisposeBar(m_editBar, now);
    DisposeBar(m_addBar, now);
    DisposeBar(m_vertexBar, now);
    if (QAction* a = Action(kAddVertex)) a->setText(QStringLiteral("Add"));
}

// Returns true only if this call saved the outline. False covers a discarded edit, an unchanged
// one and an end that did not happen; *cancelled is 1 in the last case, where the session stays
// open. The question appears only when there is something to undo, and offers Cancel only to a
// caller that passed the pointer. With ask false, changes are dropped without a question.
bool CView2DGeometry::EndPolygonEditing(bool ask, bool removeAllBars, int* cancelled) {
    ViewStateScope scope(m_state);
    if (cancelled) *cancelled = 0;
    bool saved = false;
    if (m_editState != 0) {
        if (ask && m_edit && m_edit->CanUndo()) {
            const int buttons = cancelled ? platform::MB_YESNOCANCEL : platform::MB_YESNO;
            const int answer = platform::MessageBox(EndEditingQuestion(m_host ? m_host->EditKind() : 0), shell::g_strEditionTitle,
                                                    buttons | platform::MB_ICONQUESTION);
            if (answer == platform::IDCANCEL && cancelled) {
                *cancelled = 1;
                return false;
            }
            if (answer == platform::IDYES) {
                saved = SaveEditedPolygon();
                // A save that fails keeps the edit open with its history (its
                // message says why), so the changes are not lost.
                if (!saved) {
                    if (cancelled) *cancelled = 1;
                    return false;
                }
            }
        }
        m_rebuild = true;
    }
    // Outside a session the teardown runs only when removeAllBars asks for it.
    if (m_editState == 0 && !removeAllBars) return false;
    // The bars go first, then the state, then m_edit, and only after it the polygons it may point
    // into.
    DestroyEditingBars(false);
    m_editState = 0;
    m_edit = nullptr;
    m_base.reset();
    m_spaceInFloor.reset();
    m_model.reset();
    m_floorChildren.clear();
    m_dragArmed = m_dragging = false;
    if (m_host) m_host->ClearVertexGrid();
    // The navigation bar is back (on the page; a page switch shows it again).
    if (m_shapeFaceAvailable && !m_navBar && !m_host) {
        CreateNavigationBar(true);
        FloatNavigationBar();
    }
    UpdateCommandStates();
    viewport()->update();
    return saved;
}

// ---- the vertex list ---------------------------------------------------------------------

void CView2DGeometry::RefillVertexList() {
    // Brings the lists into line with m_edit after a change. The host's grid and the docked vertex
    // bar are independent, and either may be absent.
    if (m_host && m_edit && m_editState != 0) m_host->FillVertexGrid();
    UpdateShapeStats();
    if (!m_vertexBar || !m_edit) return;
    std::vector<QPointF> v;
    for (int i = 0; i < m_edit->m_nNumVertices; ++i) v.emplace_back(m_edit->m_vertices[i].x, m_edit->m_vertices[i].y);
    m_vertexBar->FillFromPolygon(v, true);
    // Vertex i is shown in grid row i + 1, so vertex 0 is in row 1.
    if (m_edit->m_nSelectedVertex >= 0 && m_vertexBar->Grid())
        m_vertexBar->Grid()->SelectRow(m_edit->m_nSelectedVertex + 1, false);
}

// ---- snapping ----------------------------------------------------------------------------

bool CView2DGeometry::SnapPoint(QPoint& window, QPointF& plan) {
    ViewStateScope scope(m_state);
    // The kinds of target are tried in the order of m_snapOrder and the first hit ends the search,
    // so an earlier slot wins even over a nearer target of a later one. On a hit, window and plan
    // are both overwritten and name the same target. On a miss both keep the caller's values,
    // which is why callers fill plan from the pointer beforehand.
    for (int slot = 0; slot < 3; ++slot) {
        switch (m_snapOrder[slot]) {
        case 1: {
            // The drawing's vertices within the drawing snap radius (in
            // pixels on both axes) of the pointer, visible layers in order.
            if (!m_cad || m_cad->GetNumLayers() == 0) break;
            // The four adapters narrow the drawing's doubles to the float or int the view's
            // conversions take. They are set before the range test and the window conversion
            // below.
            m_cad->SetDiagXToWndFunction([](double x) { return DiagXToWnd(static_cast<float>(x)); });
            m_cad->SetDiagYToWndFunction([](double y) { return DiagYToWnd(static_cast<float>(y)); });
            m_cad->SetWndXToDiagFunction([](double x) { return WndXToDiag(static_cast<int>(x)); });
            m_cad->SetWndYToDiagFunction([](double y) { return WndYToDiag(static_cast<int>(y)); });
            // The radius is scaled to pixels: 0.5 at a scale of 20 reaches 10 pixels.
            const double range = m_drawingSnapRadius * m_state.scale;
            for (int li = 0; li < m_cad->GetNumLayers(); ++li) {
                const CAutoCadLayer& layer = *m_cad->GetLayer(li);
                if (!layer.IsVisible()) continue;
                for (const CAutoCadEntity& e : layer.m_entities)
                    for (const Zq3DPoint& pt : e.Points())
                        if (m_cad->VertexWithinRange(pt, window.x(), window.y(), range)) {
                            // The first vertex in range is taken, even if a later one lies nearer
                            // to the pointer. Both results come from the same drawing point.
                            plan = QPointF(SnapToGrid005(static_cast<float>(m_cad->AcadXToBldgModel(pt.x))),
                                           SnapToGrid005(static_cast<float>(m_cad->AcadYToBldgModel(pt.y))));
                            window = QPoint(static_cast<int>(m_cad->AcadXToWnd(pt.x)), static_cast<int>(m_cad->AcadYToWnd(pt.y)));
                            return true;
                        }
            }
            break;
        }
        case 2: {
            // The vertices of the floor's outline, then of its other spaces.
            const int radius = static_cast<int>((m_polygonSnapRadius + 0.5) * m_state.scale);
            // The order of this list matters, since the first polygon with a vertex in reach ends
            // the search. The radius above is cut to whole pixels: a snap radius of 0.5 at a scale
            // of 20 gives (0.5 + 0.5) * 20 = 20.
            std::vector<CKvPolygon*> targets;
            if (m_model) targets.push_back(m_model.get());
            for (auto& c : m_floorChildren) targets.push_back(c.get());
            // The zone being edited is left out, so a dragged vertex does not catch on its own
            // outline.
            for (auto& z : m_zones)
                if (z->m_nOwner != m_zoneNumber) targets.push_back(z.get());
            for (auto& b : m_background) targets.push_back(b.get());
            for (CKvPolygon* p : targets) {
                UpdateWindowPositions(*p);
                const int hit = p->FindNearestVertex(window.x(), window.y(), radius, -1);
                if (hit < 0) continue;
                const KvVertex& v = p->m_vertices[hit];
                plan = QPointF(v.x, v.y);
                window = QPoint(v.wx, v.wy);
                return true;
            }
            break;
        }
        case 3: {
            // Grid snapping takes part only from m_gridStep 3 upwards. Written as a negated
            // comparison, the second test also turns away a resolution that is not a number.
            if (m_gridStep < 3 || !(m_gridResolution > 0)) break;
            double sx = 0, sy = 0;
            if (!SnapToGridPoint(WndXToDiag(window.x()), WndYToDiag(window.y()), m_gridResolution, m_gridResolution / 2,
                                 sx, sy))
                break;
            plan = QPointF(sx, sy);
            window = QPoint(DiagXToWnd(static_cast<float>(sx)), DiagYToWnd(static_cast<float>(sy)));
            return true;
        }
        default: break;
        }
    }
    return false;
}

// ---- the mouse while editing -------------------------------------------------------------

void CView2DGeometry::EditPress(QMouseEvent* e) {
    // The handlers for pressing, dragging and releasing dereference m_edit without a test, so an
    // edit has to be loaded before mouse events are routed here.
    CKvPolygon& p = *m_edit;
    const QPoint at = e->pos();
    m_lastPoint = at;
    m_moved = false;
    m_pressed = true;
    m_clickedSelected = m_selectionChanged = false;
    m_snapped = false;
    // Read again at each press, so a changed setting takes effect without restarting the edit. The
    // default is 5 pixels.
    const double radius = static_cast<double>(util::ReadINIInt("preferences", "ShapeVertexSelectionRadius", 5));
    UpdateWindowPositions(p);
    int hit = -1;
    if (p.m_nNumVertices > 0) {
        hit = p.FindNearestVertex(at.x(), at.y(), radius, -1);
    } else {
        // The first vertex goes down at once.
        QPoint w = at;
        QPointF plan(WndXToDiag(at.x()), WndYToDiag(at.y()));
        SnapPoint(w, plan);
        p.SetPendingVertex(static_cast<float>(plan.x()), static_cast<float>(plan.y()), w.x(), w.y());
        if (const int error = p.InsertVertex()) ShowShapeError(error);
        // The press has already placed the vertex, so a plain release must not act again. EditMove
        // clears the flag on real movement, and the first vertex can still be dragged before the
        // button is let go.
        m_skipRelease = true;
        RefillVertexList();
        hit = 0;
    }
    // The count is tested too, because hit is set to 0 for a first vertex even when InsertVertex
    // refused it, and then there is nothing to drag.
    m_dragArmed = hit >= 0 && p.m_nNumVertices > 0;
    if (p.m_nNumVertices >= kMaxKvPolygonVertices) p.m_bInsertMode = 0;
    if (hit >= 0) {
        if (hit == p.m_nSelectedVertex) {
            // Pressing the vertex that is already selected is remembered, because EditRelease
            // switches insert mode on or off if the pointer has not moved by then.
            m_clickedSelected = true;
        } else {
            p.SelectVertex(hit);
            if (p.m_nNumVertices >= kMaxKvPolygonVertices) p.m_bInsertMode = 0;
            if (m_vertexBar && m_vertexBar->Grid()) m_vertexBar->Grid()->SelectRow(hit + 1, false);
            m_selectionChanged = true;
        }
    }
    WritePointerTexts(at);
    viewport()->update();
}

void CView2DGeometry::EditMove(QMouseEvent* e) {
    const QPoint at = e->pos();
    if (!(m_pressed && m_dragArmed && (e->buttons() & Qt::LeftButton))) {
        WritePointerTexts(at);
        return;
    }
    // A move event at the same position is ignored, so m_moved stands for real movement since the
    // press.
    if (at == m_lastPoint) return;
    m_moved = true;
    m_skipRelease = false;
    m_lastPoint = at;
    if (ViewServices().statusText) ViewServices().statusText("");
    else shell::SetMainFrameStatusText("");
    // The drag scrolls the view while the pointer stays in the window's outer 5 %.
    const int w = viewport()->width(), h = viewport()->height();
    // In a window 1000 pixels wide, an x below 50 or above 950 counts as the edge.
    const bool edge = at.x() > 0.95 * w || at.x() < 0.05 * w || at.y() > 0.95 * h || at.y() < 0.05 * h;
    // Kept for the timer, whose steps go on while the pointer rests at the edge and no move events
    // arrive.
    m_autoScrollPointer = at;
    if (edge) {
        if (!m_autoScroll) {
            m_autoScroll = new QTimer(this);
            m_autoScroll->setInterval(50);
            connect(m_autoScroll, &QTimer::timeout, this, [this] { AutoScrollStep(); });
        }
        if (!m_autoScroll->isActive()) {
            // The first step is made at once instead of waiting 50 ms for the first tick. An
            // active timer is left running, so further moves along the edge do not add steps of
            // their own.
            AutoScrollStep();
            m_autoScroll->start();
        }
    } else {
        StopAutoScroll();
    }
    DragTo(at);
}

void CView2DGeometry::DragTo(QPoint at) {
    ViewStateScope scope(m_state);
    CKvPolygon& p = *m_edit;
    QPoint window = at;
    QPointF plan(WndXToDiag(at.x()), WndYToDiag(at.y()));
    m_snapped = SnapPoint(window, plan);
    if (m_snapped) {
        // Kept for the release, which puts the vertex exactly on the target instead of converting
        // a whole pixel position back to plan coordinates.
        m_snappedPlan = plan;
        m_snappedWindow = window;
    }
    // The vertex is only pending during the drag. The outline itself changes when EditRelease
    // calls InsertVertex.
    p.SetPendingVertex(static_cast<float>(plan.x()), static_cast<float>(plan.y()), window.x(), window.y());
    m_dragging = true;
    WritePointerTexts(at);
    viewport()->update();
}

bool CView2DGeometry::AutoScrolling() const { return m_autoScroll && m_autoScroll->isActive(); }

void CView2DGeometry::StopAutoScroll() {
    if (m_autoScroll) m_autoScroll->stop();
}

void CView2DGeometry::AutoScrollStep() {
    ViewStateScope scope(m_state);
    // The zero scale is turned away because the steps below divide by it.
    if (!m_dragArmed || !m_edit || m_state.scale == 0) {
        StopAutoScroll();
        return;
    }
    const QPoint at = m_autoScrollPointer;
    const int w = viewport()->width(), h = viewport()->height();
    // Each side: 40 pixels, less at the end of the scroll range; at the
    // end the range grows by 20 pixels and the view moves 19.5 / scale.
    auto step = [this](QScrollBar* bar, int direction) -> double {
        const int room = direction > 0 ? bar->maximum() - bar->value() : bar->value() - bar->minimum();
        if (room <= 0) {
            // Changing a scroll bar makes Qt notify the view. m_inScroll marks these changes as
            // the step's own, since the origin is moved separately below.
            m_inScroll = true;
            if (direction > 0) bar->setMaximum(bar->maximum() + 20);
            else bar->setMinimum(bar->minimum() - 20);
            m_inScroll = false;
            return 19.5;
        }
        // With 100 pixels left the bar moves by 40 and 39.5 is returned, which at a scale of 20
        // shifts the origin by 1.975. With 15 left it moves by 15 and returns 14.5.
        const int s = std::min(40, room);
        m_inScroll = true;
        bar->setValue(bar->value() + direction * s);
        m_inScroll = false;
        return s - 0.5;
    };
    bool moved = false;
    if (at.x() > 0.95 * w) m_state.originX += static_cast<float>(step(horizontalScrollBar(), 1) / m_state.scale), moved = true;
    else if (at.x() < 0.05 * w) m_state.originX -= static_cast<float>(step(horizontalScrollBar(), -1) / m_state.scale), moved = true;
    // The vertical origin moves against the bar: scrolling down lowers originY, where scrolling
    // right raises originX. Both axes can move in one step when the pointer is in a corner.
    if (at.y() > 0.95 * h) m_state.originY -= static_cast<float>(step(verticalScrollBar(), 1) / m_state.scale), moved = true;
    else if (at.y() < 0.05 * h) m_state.originY += static_cast<float>(step(verticalScrollBar(), -1) / m_state.scale), moved = true;
    if (!moved) {
        StopAutoScroll();
        return;
    }
    ++m_autoScrollSteps;
    m_viewCentre = QPointF(WndXToDiag(w / 2), WndYToDiag(h / 2));
    // The pointer has not moved, but its pixel now stands for another plan position, so the drag
    // is repeated to carry the vertex along with the scroll.
    DragTo(at);
}

void CView2DGeometry::EditRelease(QMouseEvent* e) {
    ViewStateScope scope(m_state);
    m_pressed = false;
    StopAutoScroll();
    // Set by a press or double click that has already placed its vertex; this release then changes
    // nothing more.
    if (m_skipRelease) {
        m_skipRelease = false;
        return;
    }
    if (!m_dragArmed) {
        // Kind 2: a release inside another zone makes that zone active.
        if (m_host && m_host->EditKind() == 2) {
            const int zone = ZoneAt(WndXToDiag(e->pos().x()), WndYToDiag(e->pos().y()));
            if (zone > 0) SetActiveZone(zone);
        }
        return;
    }
    CKvPolygon& p = *m_edit;
    m_dragArmed = false;
    m_dragging = false;
    // A snapped drag takes the target kept by DragTo. Otherwise the plan position is worked out
    // from the pending window position under the present view state, which a scroll may have
    // changed.
    if (p.HasPendingVertex()) {
        if (m_snapped) {
            p.SetPendingVertex(static_cast<float>(m_snappedPlan.x()), static_cast<float>(m_snappedPlan.y()),
                               m_snappedWindow.x(), m_snappedWindow.y());
        } else {
            p.SetPendingVertex(WndXToDiag(p.m_pending.wx), WndYToDiag(p.m_pending.wy), p.m_pending.wx, p.m_pending.wy);
        }
        if (const int error = p.InsertVertex()) {
            // Cleared before the message is shown, so the refused vertex is not left pending while
            // the box is open.
            p.ClearPendingVertex();
            ShowShapeError(error);
        }
    }
    p.m_bClosed = p.m_nNumVertices > 2 ? 1 : 0;
    // Insert mode is switched only by a click that did not move and hit the vertex already
    // selected. A click that selects another vertex leaves it as it was, and at the vertex limit
    // it is forced off.
    if (p.m_nNumVertices >= kMaxKvPolygonVertices) p.m_bInsertMode = 0;
    else if (!m_moved && !m_selectionChanged && m_clickedSelected) p.m_bInsertMode = p.m_bInsertMode ? 0 : 1;
    m_snapped = false;
    RefillVertexList();
    UpdateCommandStates();
    WritePointerTexts(e->pos());
    viewport()->update();
}

void CView2DGeometry::EditDoubleClick(QMouseEvent* e) {
    ViewStateScope scope(m_state);
    CKvPolygon& p = *m_edit;
    // A double click adds a vertex only in insert mode and below the polygon's limit. The vertex
    // goes to the snap target if there is one, otherwise to the pointer.
    if (!p.m_bInsertMode || p.m_nNumVertices >= p.VertexLimit()) return;
    QPoint window = e->pos();
    QPointF plan(WndXToDiag(window.x()), WndYToDiag(window.y()));
    SnapPoint(window, plan);
    p.SetPendingVertex(static_cast<float>(plan.x()), static_cast<float>(plan.y()), window.x(), window.y());
    if (const int error = p.InsertVertex()) {
        p.ClearPendingVertex();
        ShowShapeError(error);
    }
    p.m_bClosed = p.m_nNumVertices > 2 ? 1 : 0;
    m_skipRelease = true;  // the second press's release
    RefillVertexList();
    UpdateCommandStates();
    viewport()->update();
}

// ---- commands ----------------------------------------------------------------------------

void CView2DGeometry::AddVertexByAngleDistance() {
    if (!m_edit || !m_addBar) return;
    // What is typed into the two edits counts even before they lose the focus.
    for (auto* edit : m_addBar->findChildren<screens::CZqCtrlEdit*>()) edit->Commit();
    // The fallback is -1, while the bar itself stores 0, so a value that cannot be read does not
    // pass for an empty field.
    const float angle = ReadProjectFloat("PolyWndAddAngle", -1.0f);
    const float distance = ReadProjectFloat("PolyWndAddDist", -1.0f);
    if (const int error = m_edit->AddVertexByAngleDistance(angle, distance)) ShowShapeError(error);
    m_edit->m_bClosed = m_edit->m_nNumVertices > 2 ? 1 : 0;
    // Both values are zeroed whether the vertex was accepted or not. ShowValue then makes the
    // edits show the zeros, which they would otherwise cover with the typed text.
    WriteProjectFloat("PolyWndAddAngle", 0);
    WriteProjectFloat("PolyWndAddDist", 0);
    for (auto* edit : m_addBar->findChildren<screens::CZqCtrlEdit*>()) edit->ShowValue();
    RefillVertexList();
    viewport()->update();
}

void CView2DGeometry::RestoreBox() {
    // Moved out and cleared before it is called, so one restore runs at most once, even if it
    // fails.
    std::function<bool()> restore = std::move(m_restoreBox);
    m_restoreBox = nullptr;
    if (!restore || !restore()) return;
    if (shell::CMainFrame* frame = shell::GetMainFrame()) frame->SetDocumentModified(true);
    ReloadModelGeometry();
    UpdateCommandStates();
}

// Returns false for an id it does not handle, and for any id without a loaded edit, except an Undo
// with a box restore waiting. The outline's own history comes first: the box is restored only when
// m_edit has nothing left to undo. A command that reports a shape error still counts as handled.
bool CView2DGeometry::OnEditCommand(int id) {
    // After an edit that turned a box into a polygon, Undo puts the box back.
    if (id == kUndo && m_restoreBox && (!m_edit || !m_edit->CanUndo())) {
        RestoreBox();
        return true;
    }
    if (!m_edit) return false;
    switch (id) {
    case kDeleteVertex:
        m_edit->DeleteSelectedVertex();
        if (m_edit->m_nNumVertices > 2) m_edit->m_bClosed = 1;
        break;
    case kUndo: m_edit->Undo(); break;
    case kRedo:
        if (const int error = m_edit->Redo()) ShowShapeError(error);
        break;
    case kAddVertex: AddVertexByAngleDistance(); break;
    default: return false;
    }
    RefillVertexList();
    return true;
}

void CView2DGeometry::ShowShapeError(int code) {
    platform::MessageBox(std::string("Error : ") + ShapeErrorMessage(code), kShapeErrorTitle,
                         platform::MB_OK | platform::MB_ICONERROR);
}

// ---- saving ------------------------------------------------------------------------------

bool CView2DGeometry::SaveEditedPolygon() {
    ViewStateScope scope(m_state);
    if (!m_edit || !m_base) return false;
    CKvPolygon& e = *m_edit;
    // The outline needs three vertices, no crossing sides and counter-clockwise order. All three
    // checks come before anything is changed, so a refusal leaves both m_edit and m_base as they
    // were.
    if (e.m_nNumVertices < 3) {
        ShowShapeError(kShapeErrorTooFew);
        return false;
    }
    if (e.HasCrossingSegments(false, 0, 0, -1)) {
        ShowShapeError(kShapeErrorCrossing);
        return false;
    }
    if (e.IsNotCounterClockwise()) {
        ShowShapeError(kShapeErrorClockwise);
        return false;
    }
    if (!CreateZoneForSave()) return false;
    // Taken before m_base is overwritten, so that a failed save can put its vertices back.
    const std::vector<KvVertex> kept = VerticesOf(*m_base);
    if (m_spaceInFloor && m_edit == m_spaceInFloor.get()) {
        // Back from floor coordinates to the space's own: turned back by its
        // azimuth about the first vertex, then moved by minus its origin.
        SetVertices(*m_base, VerticesOf(e));
        if (e.m_fSpaceAzimuth != 0) m_base->Rotate(-e.m_fSpaceAzimuth, false);
        // For a space with its origin at (10, 5) whose first vertex is drawn there, the turn
        // leaves that vertex in place and this move brings it to (0, 0).
        m_base->Translate(-e.m_fSpaceX, -e.m_fSpaceY);
    } else {
        // The offset the polygon was drawn at is taken off again, so what
        // is stored stays free of it: moved back, then turned back.
        const float ox = static_cast<float>(ReadDiag("PolyWndPolyX", 0)), oy = static_cast<float>(ReadDiag("PolyWndPolyY", 0));
        const float az = static_cast<float>(ReadDiag("PolyWndPolyAz", 0));
        if (ox != 0 || oy != 0 || az != 0) {
            m_base->Translate(-ox, -oy);
            m_base->Rotate(static_cast<float>(-az * kRadiansPerDegree), true);
        }
    }
    // Qt stacks override cursors, so each one set has to be restored once. That happens before the
    // result is looked at, and an error message shows with the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A wizard footprint or zone is stored through its own data, never as a box.
    const bool box = !m_base->m_bWizard && m_base->m_nPolygonReference <= 0;
    // An owner without a polygon reference first gets a new POLYGON component. In the other cases
    // the polygon stores itself.
    const bool ok = box ? SaveBoxAsPolygon() : m_base->Save(this);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // When m_base is the polygon being edited, this also brings back the offset just taken
        // off, and the user goes on with the outline as it was drawn.
        SetVertices(*m_base, kept);
        ShowShapeError(kShapeErrorPost);
        return false;
    }
    if (m_edit != m_base.get()) SetVertices(*m_base, kept);
    // With the history empty, EndPolygonEditing does not ask about changes that are already
    // stored, and Undo can reach a box restore set during the save.
    e.ClearHistory();
    e.m_nSelectedVertex = -1;
    if (WizardKind()) {
        m_rebuild = true;
        viewport()->update();
        return true;
    }
    ReloadModelGeometry();
    return true;
}

void CView2DGeometry::ReloadModelGeometry() {
    // The model's geometry again, the plan's objects rebuilt from it.
    VetraRecalcGeometry();
    if (m_document) {
        // The loaded flags are dropped so the plan is read again, and the selection is cleared so
        // that it does not go on pointing at an object of the old geometry.
        m_document->m_2DLoaded = false;
        m_document->m_3DLoaded = false;
        m_document->m_selected2D = nullptr;
        m_document->Load2DGeometry(false);
    }
    m_rebuild = true;
    viewport()->update();
}

bool CView2DGeometry::SaveBoxAsPolygon() {
    // A space or floor given by WIDTH x DEPTH: the drawn outline becomes a
    // new POLYGON named after it, and the owner's SHAPE = POLYGON names it.
    cindrel::Model* m = cindrel::CurrentModel();
    // The owner, the keywords and the POLYGON symbol are all looked up before CreateComponent, so
    // the early returns leave the model unchanged.
    const int owner = m_base->m_nOwner;
    const int command = m ? m->CommandOfReference(owner) : 0;
    const int polygon = Cmd("POLYGON");
    if (!m || command <= 0 || polygon <= 0) return false;
    const int set = m->ComponentSet(owner);
    const int shapeKw = m->KeywordIndex(command, "SHAPE", set), polygonKw = m->KeywordIndex(command, "POLYGON", set);
    if (shapeKw <= 0 || polygonKw <= 0) return false;
    const int polygonSymbol = m->EnumSymbol(m->tables().keyword(shapeKw).symbolType, "POLYGON");
    if (polygonSymbol <= 0) return false;
    const std::string stem = m->Name(owner) + "-P";
    std::string name = stem;
    // Looks for the first name that neither lookup knows. For an owner called S1 it tries S1-P,
    // then S1-P2, S1-P3 and so on.
    for (int n = 2; m->NameToReference(name) > 0 || m->LiveName(name) > 0; ++n) name = stem + std::to_string(n);
    const int created = m->CreateComponent(polygon, name, 0);
    if (created <= 0) return false;
    // Read before either keyword is changed. A status of 0 is put back by resetting the keyword to
    // its default rather than by writing a symbol.
    const cindrel::Value oldShape = m->Get(owner, shapeKw, 0), oldPolygon = m->Get(owner, polygonKw, 0);
    auto restore = [&] {
        if (oldShape.status != 0) m->SetSymbol(owner, shapeKw, 0, oldShape.word, oldShape.status);
        else m->ResetToDefault(owner, shapeKw, 0);
        if (oldPolygon.status != 0) m->SetSymbol(owner, polygonKw, 0, oldPolygon.word, oldPolygon.status);
        else m->ResetToDefault(owner, polygonKw, 0);
        m->DeleteComponent(created);
        // Back to 0, so the next attempt to save takes the box path again instead of naming the
        // deleted component.
        m_base->m_nPolygonReference = 0;
    };
    // Set before Save is called, so the outline goes to the new component.
    m_base->m_nPolygonReference = created;
    m_base->m_loaded.clear();
    // The steps run in this order and stop at the first failure. restore() then puts both keywords
    // back and deletes the new component, whichever step failed.
    if (m->SetSymbol(owner, shapeKw, 0, polygonSymbol) <= 0 ||
        m->SetSymbol(owner, polygonKw, 0, m->SymbolOfReference(created)) <= 0 || !m_base->Save(this)) {
        restore();
        return false;
    }
    // Undo puts the box back: its SHAPE and POLYGON as they were (WIDTH and
    // DEPTH were never touched), the new POLYGON gone.
    const std::string createdName = m->Name(created);
    // Everything is captured by value, because this runs later, when the model may have changed.
    // If the reference no longer carries the name it was created with, it may stand for another
    // component, so the function returns false and touches nothing.
    m_restoreBox = [owner, shapeKw, polygonKw, oldShape, oldPolygon, created, createdName] {
        cindrel::Model* model = cindrel::CurrentModel();
        if (!model || model->Name(created) != createdName) return false;
        if (oldShape.status != 0) model->SetSymbol(owner, shapeKw, 0, oldShape.word, oldShape.status);
        else model->ResetToDefault(owner, shapeKw, 0);
        if (oldPolygon.status != 0) model->SetSymbol(owner, polygonKw, 0, oldPolygon.word, oldPolygon.status);
        else model->ResetToDefault(owner, polygonKw, 0);
        model->DeleteComponent(created);
        return true;
    };
    if (shell::CMainFrame* frame = shell::GetMainFrame()) frame->SetDocumentModified(true);
    return true;
}

}  // namespace view2d
