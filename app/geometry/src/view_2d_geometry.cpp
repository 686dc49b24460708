// The 2-D geometry page (see the header).
#include "geometry/view_2d_geometry.h"
#include "geometry/cad_file_open.h"
#include "geometry/dlg_polygon_view.h"

#include "geometry/vertex_bar.h"

#include "cadmesh/autocad_data.h"
#include "cindrel/cindrel.h"
#include "document/file_dialog.h"
#include "quorvel/quorvel.h"
#include "platform/msgbox.h"
#include "util/ini_settings.h"
#include "cindrel/model.h"
#include "document/zq2_doc.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/active_object.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include <QAction>
#include <QBitmap>
#include <QIcon>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>

#include <cmath>
#include <cstdio>

namespace view2d {

namespace {
// The index is looked up by name on every call, so nothing here depends on a fixed command number.
// HasShapeCommand and DiagDataIndex both treat a result that is not above zero as no command.
int Cmd(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }

// The input module being shown (the one whose views are being made, while
// they are).
bool IsShownModule(int module) {
    return shell::g_nModuleBeingCreated >= 0 ? module == shell::g_nModuleBeingCreated : module == shell::g_nInputModule;
}

bool HasShapeCommand(int command) {
    // The test for a positive command comes first, so an object class of 0 cannot match a name
    // whose lookup gives 0.
    return command > 0 && (command == Cmd("SPACE") || command == Cmd("POLYGON") || command == Cmd("FLOOR"));
}

// The plan object of a component, searched through the floors.
shell::C2DGeoData* FindObject(shell::CZq2Doc* doc, int command, int reference, int* floorIndex) {
    // Floor indexes are written through the pointer only on a hit, so callers preset their
    // variable to -1 and read that as not found. A null document or a reference of zero or less
    // ends the search at once.
    if (!doc || reference <= 0) return nullptr;
    // A std::function is used because the lambda has to call itself by name. The walk is depth
    // first: the object itself, then its children, windows and doors. Both reference and command
    // must match, so an object of another command with the same reference is passed over.
    std::function<shell::C2DGeoData*(shell::C2DGeoData&)> walk = [&](shell::C2DGeoData& g) -> shell::C2DGeoData* {
        if (g.reference == reference && g.command == command) return &g;
        for (auto& c : g.children)
            if (auto* f = walk(*c)) return f;
        for (auto& c : g.windows)
            if (auto* f = walk(*c)) return f;
        for (auto& c : g.doors)
            if (auto* f = walk(*c)) return f;
        return nullptr;
    };
    for (std::size_t i = 0; i < doc->m_floors.size(); ++i)
        if (auto* found = walk(*doc->m_floors[i])) {
            if (floorIndex) *floorIndex = static_cast<int>(i);
            return found;
        }
    return nullptr;
}

// Copies the points, so the result stays usable when the document later reloads its plan objects.
std::vector<QPointF> OutlineOf(const shell::C2DGeoData& g) {
    std::vector<QPointF> out;
    for (const shell::Zq2DPoint& p : g.outline) out.emplace_back(p.x, p.y);
    return out;
}

// Widens the box it is given and does not reset it, so several polygons can be gathered into one
// box. Callers start from an inverted box, 999999 down to -999999. With the points (0,0) and
// (40,30) it becomes 0 to 40 by 0 to 30; with no points it stays inverted, and callers test minX >
// maxX to see that there was nothing to measure.
void Extents(const std::vector<QPointF>& poly, double& minX, double& maxX, double& minY, double& maxY) {
    for (const QPointF& p : poly) {
        minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    }
}

// The format must hold exactly two floating-point conversions, since a and b are passed as doubles
// without a check. Text beyond the buffer is cut off by snprintf, which still ends it with a null.
QString Format2(const char* format, double a, double b) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return QString::fromLatin1(text);
}
}  // namespace

// One set of replaceable hooks shared by all views. Each use tests whether its hook is set and
// otherwise takes the normal route: the print dialogs, QMenu::exec or the main frame's status
// line.
View2DServices& ViewServices() {
    static View2DServices s;
    return s;
}

CView2DGeometry::CView2DGeometry(shell::CZq2Doc* document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setProperty("viewClass", QStringLiteral("CView2DGeometry"));
    setObjectName(QStringLiteral("CView2DGeometry"));
    // Read once here as the page is made, whereas Details() asks IsShownModule again at each call.
    m_shapeFaceAvailable = IsShownModule(1);
    // The viewport has no final size yet, so the bar's place cannot be worked out here.
    // PaintViewport sees this flag at its first drawing, clears it and moves the bar.
    m_floatBarAtFirstDraw = m_shapeFaceAvailable;
    setFrameShape(QFrame::NoFrame);
    // Without tracking, Qt sends moves only while a button is held, and the coordinate texts would
    // not follow a free pointer.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    // Qt then leaves the old pixels in place before a paint, which is why DrawShape and
    // PaintFloorPlan each begin by filling the whole area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // ReadDiag goes through CurrentFloor, so m_document must be set already; the initializer list
    // sees to that. The fallback of 1 means the parent floor and the other spaces are shown when
    // no diagram data exists.
    m_showParentFloor = ReadDiag("PolyWndParentFlr", 1) > 0;
    m_showChildSpaces = ReadDiag("PolyWndChildSpc", 1) > 0;
    shell::LoadPlanBitmaps();
    // Must come before CreateNavigationBar, which takes its buttons from Action() and uses the
    // results without a null test.
    CreateActions();
    if (m_shapeFaceAvailable) CreateNavigationBar(true);
}

CView2DGeometry::~CView2DGeometry() {
    if (m_blinkTimer) killTimer(m_blinkTimer);
    DestroyEditingBars(true);
}

// ---- actions and their states -----------------------------------------------------------

void CView2DGeometry::CreateActions() {
    // The ids and the texts below are parallel arrays, paired by position. A new command needs an
    // entry at the same place in both, because the loop counts the ids and indexes the texts with
    // that count.
    static const int ids[] = {kShapeMode, kFloorPlanMode, kSelectMode, kZoomMode, kPanMode,      kCadOnly,
                              kOpenCad,   kCadProperties, kCadLayers, kViewProperties, kDeleteVertex, kUndo,
                              kRedo,      kAddVertex,     kDone,      kEdit};
    static const char* texts[] = {"Shape View", "2-D View", "Select", "Zoom",    "Pan",   "Affect AutoCad Only",
                                  "Open AutoCAD File...", "AutoCAD Properties...", "AutoCad Drawing Layers...",
                                  "View Properties...", "Delete Vertex", "Undo", "Redo", "Add", "Done", "Edit"};
    for (std::size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i) {
        auto* a = new QAction(QString::fromLatin1(texts[i]), this);
        a->setData(ids[i]);
        a->setStatusTip(QString::fromLatin1(CommandPrompt(ids[i])));
        a->setObjectName(QString::number(ids[i]));
        // These six reflect a state and carry a check mark; the others just act.
        // UpdateCommandStates sets the marks from the view's members.
        if (ids[i] == kShapeMode || ids[i] == kFloorPlanMode || ids[i] == kSelectMode || ids[i] == kZoomMode ||
            ids[i] == kPanMode || ids[i] == kCadOnly)
            a->setCheckable(true);
        const int id = ids[i];
        // The id is captured by value because the loop moves on. QAction emits triggered for a
        // user's click but not for setChecked, so UpdateCommandStates can set check marks without
        // running OnCommand again.
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions.push_back(a);
    }
    UpdateCommandStates();
}

// Linear search by the id stored in the action's data; null for an id that CreateActions did not
// make.
QAction* CView2DGeometry::Action(int id) const {
    for (QAction* a : m_actions)
        if (a->data().toInt() == id) return a;
    return nullptr;
}

// Gathers a fresh snapshot of everything CommandEnabled judges by. Nothing is cached, so
// OnCommand, the menus and UpdateCommandStates reach the same answer from the same members. The
// vertex and undo fields are filled in only while an edit runs and m_edit is set.
CommandContext CView2DGeometry::CommandState() const {
    CommandContext c;
    c.shapeMode = m_state.shapeMode != 0;
    c.hasEditPolygon = !m_shape.empty();
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    c.activeHasShape = a.kind == 1 && HasShapeCommand(a.objectClass);
    c.drawingBound = m_cad != nullptr;
    c.drawingLayers = m_cad ? m_cad->GetNumLayers() : 0;
    c.editing = m_editState != 0;
    c.viewPropertiesDialog = c.shapeMode;
    if (c.editing && m_edit) {
        // A selected index left over from a longer vertex list does not count: it must lie from 0
        // to one below the vertex count.
        c.vertexSelected = m_edit->m_nSelectedVertex >= 0 && m_edit->m_nSelectedVertex < m_edit->m_nNumVertices;
        c.canUndo = m_edit->CanUndo();
        c.canRedo = m_edit->CanRedo();
        c.vertexCount = m_edit->m_nNumVertices;
        c.addTextsFilled = m_addBar != nullptr;
    }
    if (m_restoreBox && !c.canUndo) c.canUndo = true;  // the box a save replaced
    c.barExists[0] = m_navBar != nullptr;
    c.barExists[1] = m_editBar != nullptr;
    c.barExists[2] = m_vertexBar != nullptr;
    c.barExists[3] = m_addBar != nullptr;
    return c;
}

// Call this after any change to the mode, the edit, the bound drawing or the bars. A click has
// already toggled a checkable action by itself, so the marks are written back here from the real
// state; choosing the mode that is already on therefore leaves it checked.
void CView2DGeometry::UpdateCommandStates() {
    const CommandContext c = CommandState();
    for (QAction* a : m_actions) {
        const int id = a->data().toInt();
        a->setEnabled(CommandEnabled(id, c));
        // This mark and the next are opposites of one test, so exactly one of the two faces shows
        // as chosen. If the shape face is not available, it is the floor plan even when shapeMode
        // is set.
        if (id == kShapeMode) a->setChecked(ShowsShapeFace());
        if (id == kFloorPlanMode) a->setChecked(!ShowsShapeFace());
        if (id == kSelectMode) a->setChecked(m_mouseMode == 1);
        if (id == kPanMode) a->setChecked(m_mouseMode == 2);
        if (id == kZoomMode) a->setChecked(m_mouseMode == 3);
        if (id == kCadOnly) a->setChecked(m_cadOnly);
        // While an auto-plot runs in the editor its drawing stays as it is.
        if (m_autoPlotDlg && m_host && (id == kOpenCad || id == kCadProperties || id == kCadLayers)) a->setEnabled(false);
    }
}

bool CView2DGeometry::OnCommand(int id) {
    // WndXToDiag, DiagXToWnd and their like take no view as an argument. The methods that convert
    // coordinates, or their callers, open a ViewStateScope on m_state first, and a new entry point
    // that converts should do the same.
    ViewStateScope scope(m_state);
    // Checked again here because commands also come straight from the context menus through
    // ShapeRightClick and FloorPlanRightClick, not just from an enabled action.
    if (!CommandEnabled(id, CommandState())) return false;
    switch (id) {
    case kShapeMode:
        if (!m_shapeFaceAvailable) return false;
        m_state.shapeMode = 1;
        // Nothing is loaded yet. The flag makes the next PaintViewport rebuild the outlines and
        // fit them.
        m_rebuild = true;
        break;
    case kFloorPlanMode:
        EndPolygonEditing(true, false, nullptr);
        // A save that failed keeps the edit, and the shape face with it.
        if (m_editState != 0) return false;
        m_state.shapeMode = 0;
        // Zero sizes give both scroll bars a range of 0 to 0, and ApplyScrollSizes hides them
        // because the shape face is off by now. That is why shapeMode is cleared first.
        m_scrollSize[0] = m_scrollSize[1] = 0;
        ApplyScrollSizes();
        break;
    case kSelectMode: SetMouseMode(1); break;
    case kZoomMode: SetMouseMode(3); break;
    case kPanMode: SetMouseMode(2); break;
    case kCadOnly: m_cadOnly = !m_cadOnly; break;
    case kOpenCad: OpenCadDrawing(); break;
    case kCadProperties: RunCadPropertiesDialog(); break;
    case kCadLayers: RunCadLayersDialog(); break;
    case kEdit:
        StartEditing();
        break;
    case kViewProperties: RunViewPropertiesDialog(); break;
    case kDone:
        EndPolygonEditing(true, false, nullptr);
        // The edit may still be open after a save that did not go through, so the component is
        // made active again only once m_editState has dropped to 0.
        if (m_editState == 0) ReactivateComponent();
        break;
    case kDeleteVertex:
    case kUndo:
    case kRedo:
    case kAddVertex:
        if (!OnEditCommand(id)) return false;
        break;
    default:
        return false;
    }
    // Shared tail for the cases that break out of the switch. The cases that return false leave
    // cursor, actions and picture as they were.
    ApplyCursor();
    UpdateCommandStates();
    viewport()->update();
    return true;
}

void CView2DGeometry::SetMouseMode(int mode) {
    m_mouseMode = mode;
    ApplyCursor();
}

void CView2DGeometry::ApplyCursor() {
    // The mode's cursor on the shape face only; the arrow elsewhere.
    const int mode = m_mouseMode;
    if (!ShowsShapeFace()) {
        viewport()->setCursor(Qt::ArrowCursor);
        return;
    }
    if (mode == 3) {
        // Cursor 565, its white-green background see-through, hot spot in the lens.
        static const QCursor zoom = [] {
            QPixmap p(QStringLiteral(":/bitmaps/565.png"));
            // A missing picture falls back to the vertical size cursor. The result is kept in a
            // static, so this choice is made at the first zoom cursor and holds for the rest of
            // the run.
            if (p.isNull()) return QCursor(Qt::SizeVerCursor);
            p.setMask(p.createMaskFromColor(QColor(0, 128, 128)));
            return QCursor(p, 12, 12);
        }();
        viewport()->setCursor(zoom);
        return;
    }
    viewport()->setCursor(mode == 2 ? Qt::SizeAllCursor : Qt::CrossCursor);
}

// ---- navigation bar -----------------------------------------------------------------------

bool CView2DGeometry::CreateNavigationBar(bool doNotFloat) {
    if (!m_shapeFaceAvailable) return false;
    // The bar is built once. Later calls skip to the end, where it is placed if asked for, shown,
    // raised and given current states.
    if (!m_navBar) {
        // The bar sits over the view's top right corner; its buttons are
        // the view's actions, the face and the mouse mode checked.
        m_navBar = new QToolBar(QStringLiteral("2-D Navigation Bar"), this);
        m_navBar->setObjectName(QStringLiteral("32796"));
        static const int buttons[] = {kShapeMode, kFloorPlanMode, 0,          kSelectMode, kZoomMode, kPanMode,
                                      kCadOnly,   0,              kOpenCad,   kCadProperties, kCadLayers, 0};
        // Toolbar 492: one 16 x 15 picture a button, in button order.
        const QPixmap strip(QStringLiteral(":/bitmaps/492.png"));
        // Counts buttons, not separators, and moves on even when the strip is missing or too
        // short, so the remaining buttons keep their own pictures. Select is the third button,
        // picture 2: it is cut at x = 32 and needs a strip at least 48 wide.
        int picture = 0;
        auto icon = [&strip, &picture](QAction* a) {
            if (!strip.isNull() && strip.width() >= 16 * (picture + 1)) a->setIcon(QIcon(strip.copy(16 * picture, 0, 16, 15)));
            ++picture;
        };
        for (int id : buttons) {
            if (!id) {
                m_navBar->addSeparator();
                continue;
            }
            QAction* a = Action(id);
            icon(a);
            m_navBar->addAction(a);
        }
        // The tip is found by id minus 32923, so the three ids must stay consecutive and in the
        // order of the texts: 32924 gives index 1, Create new Space. Their pictures follow the
        // nine above, starting at picture 9.
        for (int id : {32923, 32924, 32925}) {
            static const char* tips[] = {"Create new Floor", "Create new Space", "Create new Shape"};
            QAction* a = m_navBar->addAction(QString::fromLatin1(tips[id - 32923]));
            icon(a);
            a->setData(id);
            a->setStatusTip(a->text());
            a->setObjectName(QString::number(id));
        }
        m_navBar->addSeparator();
        auto* gap = new QWidget(m_navBar);
        gap->setObjectName(QStringLiteral("32931"));
        gap->setFixedWidth(6);
        m_navBar->addWidget(gap);
        QAction* edit = Action(kEdit);
        m_navBar->addAction(edit);
        if (QWidget* b = m_navBar->widgetForAction(edit))
            if (const QFont* f = util::GetSharedFont(1)) b->setFont(*f);
        // The size must be settled before FloatNavigationBar, which subtracts the bar's width to
        // find its left edge.
        m_navBar->adjustSize();
    }
    if (!doNotFloat) FloatNavigationBar();
    m_navBar->show();
    m_navBar->raise();
    UpdateCommandStates();
    return true;
}

// Leaves 35 pixels on the right and 10 at the top. With a viewport 800 wide at x = 0 and a bar 300
// wide, the bar starts at 800 - 300 - 35 = 465. It has to run again whenever the viewport changes
// size, as resizeEvent does.
void CView2DGeometry::FloatNavigationBar() {
    if (!m_navBar) return;
    const QRect r = viewport()->geometry();
    m_navBar->move(r.x() + r.width() - m_navBar->width() - 35, r.y() + 10);
}

// ---- state of the faces -------------------------------------------------------------------

bool CView2DGeometry::ShowsShapeFace() const { return m_state.shapeMode != 0 && m_shapeFaceAvailable; }

// Tells whether the plan shows and offers the parts below the spaces. On the screen it decides
// what is drawn, and ObjectsAt uses it to decide what can be picked.
bool CView2DGeometry::Details() const { return IsShownModule(1); }

shell::C2DFloorGeoData* CView2DGeometry::CurrentFloor() const {
    if (!m_document || m_document->m_floors.empty()) return nullptr;
    // A reference into the document, so an index out of range is set back to 0 there for all its
    // users, although this method is const. The returned floor still belongs to the document; null
    // means there is no document or no floor.
    int& i = m_document->m_currentFloor;
    if (i < 0 || i >= static_cast<int>(m_document->m_floors.size())) i = 0;
    return m_document->m_floors[static_cast<std::size_t>(i)].get();
}

// Follows the links from the current floor to its C-DIAGRAM-DATA keyword, takes the name found
// there and looks it up among the DiagData objects. Any broken link gives -1, and the readers and
// writers below take a negative index as no diagram data. As it starts at the current floor, its
// answer changes with the floor.
int CView2DGeometry::DiagDataIndex() const {
    shell::C2DFloorGeoData* floor = CurrentFloor();
    cindrel::Model* m = cindrel::CurrentModel();
    if (!floor || !m) return -1;
    const int command = m->CommandIndex("FLOOR");
    const int keyword = command > 0 ? m->KeywordIndex(command, "C-DIAGRAM-DATA") : 0;
    if (keyword <= 0) return -1;
    const cindrel::Value v = m->Get(floor->reference, keyword, 0);
    // An unset value, a reserved word and an empty text all count as no name.
    if (v.status == 0 || cindrel::ReservedKindOf(v.word) != cindrel::kReservedNone || v.text.empty()) return -1;
    const int type = ZIV_GetDBComponentID("DiagData");
    return type > 0 ? ZIV_GetObjectIndex(type, v.text.c_str()) : -1;
}

// Gives the fallback when there is no diagram data, the property is unknown, it has no status
// above zero or the read fails. Callers therefore cannot tell a default from a stored value of the
// same size; ApplyGridSettings tests DiagDataIndex itself where that matters.
double CView2DGeometry::ReadDiag(const char* property, double fallback) const {
    const int diag = DiagDataIndex();
    const long id = ZIV_GetDatabaseID((std::string("DiagData:") + property).c_str());
    float v = static_cast<float>(fallback);
    if (diag < 0 || id <= 0 || ZIV_GetBDDataStatus(id, 0, diag) <= 0) return fallback;
    if (!ZIV_SetDataFloat(id, &v, static_cast<float>(fallback), 0, diag)) return fallback;
    return v;
}

// Does nothing when there is no diagram data or the property is unknown. With unlessStatus7 set, a
// property whose status is 7 keeps its value; FitToExtents asks for this with the grid resolution
// but not with the corner and width.
void CView2DGeometry::WriteDiag(const char* property, double value, bool unlessStatus7) {
    const int diag = DiagDataIndex();
    const long id = ZIV_GetDatabaseID((std::string("DiagData:") + property).c_str());
    if (diag < 0 || id <= 0) return;
    if (unlessStatus7 && ZIV_GetBDDataStatus(id, 0, diag) == 7) return;
    const float f = static_cast<float>(value);
    ZIV_SetBDData(id, 1, &f, 0, diag);
}

// ---- shape face: polygons, fit, grid, zoom and pan ----------------------------------------

void CView2DGeometry::RebuildPolygons() {
    // Everything is emptied first, so each early return below leaves empty polygons and no
    // leftovers of the previous shape. The sources are tried in order: the placement footprint,
    // the wizard's polygons, the active space or floor, and last the current floor.
    m_shape.clear();
    m_floorPolygon.clear();
    m_children.clear();
    m_shapeReference = 0;
    // The window and door placement shows the wizard footprint.
    if (m_host && m_host->EditKind() == 3) {
        m_shape = m_host->FootprintOutline();
        return;
    }
    // The wizard's footprint or zones, edited from the start.
    if (WizardKind()) {
        LoadWizardPolygons(false);
        return;
    }
    if (!m_document) return;
    m_document->Load2DGeometry(false);
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    int floorIndex = -1;
    shell::C2DGeoData* active = a.kind == 1 ? FindObject(m_document, a.objectClass, a.index, &floorIndex) : nullptr;
    // Only a space or a floor supplies its own outline here. Any other active object falls back to
    // the current floor.
    if (active && active->command != Cmd("SPACE") && active->command != Cmd("FLOOR")) active = nullptr;
    if (!active) {
        // No shaped component active: the current floor's outline.
        active = CurrentFloor();
        // Read after CurrentFloor(), which may just have corrected the index.
        floorIndex = m_document->m_currentFloor;
    }
    if (!active) return;
    m_shape = OutlineOf(*active);
    m_shapeReference = active->reference;
    if (floorIndex >= 0 && floorIndex < static_cast<int>(m_document->m_floors.size())) {
        shell::C2DFloorGeoData& floor = *m_document->m_floors[static_cast<std::size_t>(floorIndex)];
        // When the floor itself is the shape, m_floorPolygon stays empty so that it is not drawn
        // twice. The code that measures extents then falls back to m_shape.
        if (&floor != active) m_floorPolygon = OutlineOf(floor);
        for (auto& s : floor.children)
            if (s.get() != active && (m_showChildSpaces)) m_children.push_back(OutlineOf(*s));
    }
}

// Chooses a lower left corner, width and resolution that take in the outlines, and stores them
// without touching the scale. It returns false if there is nothing to measure, if the fit fails,
// or if onlyIfNeeded is set and all is already in view. Without redraw the caller must run
// ApplyGridSettings for the fit to take effect.
bool CView2DGeometry::FitToExtents(bool onlyIfNeeded, bool redraw, bool keepGrid) {
    ViewStateScope scope(m_state);
    double minX = 999999, maxX = -999999, minY = 999999, maxY = -999999;
    Extents(m_shape, minX, maxX, minY, maxY);
    if (m_showParentFloor) Extents(m_floorPolygon, minX, maxX, minY, maxY);
    // A wizard outline not drawn yet: the drawing under it is what to see.
    if (minX > maxX && m_cad && WizardKind()) {
        std::vector<QPointF> points;
        for (int li = 0; li < m_cad->GetNumLayers(); ++li)
            for (const CAutoCadEntity& e : m_cad->GetLayer(li)->m_entities)
                for (const Zq3DPoint& pt : e.Points()) points.push_back(DrawingToPlan(*m_cad, pt.x, pt.y));
        Extents(points, minX, maxX, minY, maxY);
    }
    const int H = m_state.clientBottom, W = viewport()->width();
    const double res = ReadDiag("PolyWndGridRes", 1.0), llx = ReadDiag("PolyWndLwrLeftX", 0),
                 lly = ReadDiag("PolyWndLwrLeftY", 0), width = ReadDiag("PolyWndWidth", 100.0);
    if (minX > maxX) return false;
    if (onlyIfNeeded && W > 0) {
        // The stored data hold no height, so the upper edge follows from the window's proportions.
        // A width of 100 in a window 800 wide with H at 400 reaches 50 above the lower edge. The
        // comparisons are strict, so an outline touching an edge is fitted again.
        const double top = lly + width * H / W;
        if (minX > llx && maxX < llx + width && minY > lly && maxY < top) return false;
    }
    // A resolution of 0 is passed when the present grid need not be kept.
    const ShapeFit f = FitShape(minX, maxX, minY, maxY, W, H, keepGrid ? res : 0);
    if (!f.fitted) return false;
    WriteDiag("PolyWndGridRes", f.resolution, true);
    WriteDiag("PolyWndLwrLeftX", f.lowerLeftX, false);
    WriteDiag("PolyWndLwrLeftY", f.lowerLeftY, false);
    WriteDiag("PolyWndWidth", f.width, false);
    // Kept here too, for a floor without diagram data.
    m_gridResolution = -9999;
    // Together with the resolution above, this value makes ApplyGridSettings see a change.
    // Otherwise its comparison with the last settings could skip the new scale.
    m_viewWidth = -9999;
    m_fitFallback = f;
    if (redraw) {
        ApplyGridSettings();
        viewport()->update();
    }
    return true;
}

// Turns the stored window settings into the scale, grid step and origin that drawing uses. They
// come from the diagram data if the floor has them and otherwise from the last fit kept in
// m_fitFallback.
void CView2DGeometry::ApplyGridSettings() {
    ViewStateScope scope(m_state);
    const bool diag = DiagDataIndex() >= 0;
    const double res = diag ? ReadDiag("PolyWndGridRes", 1.0) : m_fitFallback.resolution;
    const double width = diag ? ReadDiag("PolyWndWidth", 100.0) : m_fitFallback.width;
    m_state.originX = static_cast<float>(diag ? ReadDiag("PolyWndLwrLeftX", 0) : m_fitFallback.lowerLeftX);
    m_state.originY = static_cast<float>(diag ? ReadDiag("PolyWndLwrLeftY", 0) : m_fitFallback.lowerLeftY);
    m_gridShown = m_gridEnabled = !diag || ReadDiag("PolyWndShowGrid", 1) > 0;
    // The origin and the grid switch are already updated at this point; just the scale and what
    // hangs on it are skipped when resolution and width are unchanged. That keeps a scale the user
    // has zoomed to, and callers wanting a full recalculation first set both members to -9999.
    if (res == m_gridResolution && width == m_viewWidth) return;
    m_gridResolution = res;
    m_viewWidth = width;
    const GridSettings g = ComputeGridSettings(width, res, viewport()->width());
    m_unitsPerPixel = g.unitsPerPixel;
    m_gridStep = g.gridStep;
    m_viewWidth = g.width;
    m_state.scale = static_cast<float>(g.scale);
    // The last pixel row of the window, counted from 0. It must be set before the centre is worked
    // out on the next line, which also needs the new scale and origin.
    m_state.clientBottom = g.scale != 0 ? viewport()->height() - 1 : 0;
    m_viewCentre = QPointF(WndXToDiag(viewport()->width() / 2), WndYToDiag(viewport()->height() / 2));
}

// Throws away zoom and pan and goes back to a fitted view.
void CView2DGeometry::ResetView() {
    ViewStateScope scope(m_state);
    FitToExtents(false, false, false);
    // Invalidated here as well, because FitToExtents returns early without doing so when it finds
    // nothing to fit, and the scale would then stay zeroed.
    m_gridResolution = -9999;
    m_viewWidth = -9999;
    m_state.scale = 0;
    m_gridStep = 0;
    ApplyGridSettings();
    viewport()->update();
}

void CView2DGeometry::ApplyScrollSizes() {
    // Both bars appear together as soon as either direction needs scrolling, and just on the shape
    // face.
    const bool on = ShowsShapeFace() && (m_scrollSize[0] > viewport()->width() || m_scrollSize[1] > viewport()->height());
    // Changing a range can move a bar's value, and Qt then calls scrollContentsBy. The flag makes
    // that call return at once; without it the plan would shift each time the sizes are set.
    m_inScroll = true;
    // The range is what does not fit: content 2000 wide in a viewport of 800 scrolls from 0 to
    // 1200. Content smaller than the window gives 0.
    horizontalScrollBar()->setRange(0, std::max(0, m_scrollSize[0] - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, m_scrollSize[1] - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    m_inScroll = false;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// A factor above 1 enlarges. Either the whole view is scaled about m_viewCentre, or, with Affect
// AutoCad Only on and a drawing bound, just the drawing under it.
void CView2DGeometry::ZoomBy(double factor) {
    ViewStateScope scope(m_state);
    // Written as not greater than zero so that NaN is refused too, along with zero, negative and
    // infinite factors.
    if (!(factor > 0) || !std::isfinite(factor) || m_state.scale == 0) return;
    if (m_cadOnly && m_cad) {
        // The drawing grows about the view centre: the drawing point there
        // stays there; the view's own scale is left alone.
        const double f = m_cad->GetScaleFactor() > 0 ? m_cad->GetScaleFactor() : 1;
        // The drawing point now under the view centre, worked out from the old factor and origin
        // before either is replaced. With the centre at 50, origin 10 and f = 2 it is 80. Zooming
        // by 2 makes g = 1 and the origin 50 - 80 = -30, and -30 + 80 / 1 is 50 again.
        const double cx = (m_viewCentre.x() - m_cad->GetOriginX()) * f, cy = (m_viewCentre.y() - m_cad->GetOriginY()) * f;
        const double g = f / factor;
        m_cad->SetScaleFactor(g);
        m_cad->SetOriginX(m_viewCentre.x() - cx / g);
        m_cad->SetOriginY(m_viewCentre.y() - cy / g);
        // The scale changed along with the origin, so both are stored; PanBy stores the origin
        // alone.
        WriteCadPlacement(true);
        return;
    }
    m_state.scale = static_cast<float>(m_state.scale * factor);
    // Pixels between grid points, cut to a whole number. DrawShape leaves the grid out once this
    // is 2 or less.
    m_gridStep = static_cast<int>(m_state.scale * m_gridResolution);
    m_scrollSize[0] = static_cast<int>(m_scrollSize[0] * factor);
    m_scrollSize[1] = static_cast<int>(m_scrollSize[1] * factor);
    const int w = viewport()->width(), h = viewport()->height();
    m_clientPlan[0] = (w - 0.5) / m_state.scale;
    m_clientPlan[1] = (h - 0.5) / m_state.scale;
    // The view centre stays in the window centre.
    m_state.originX = static_cast<float>(m_viewCentre.x() - (w / 2.0 - 0.5) / m_state.scale);
    // With the centre at 50, a window 801 high and a scale of 8, the lower edge is 50 - (400.5 -
    // 0.5) / 8 = 0. At a scale of 16 it is 25, so half the height is seen around the same centre.
    m_state.originY = static_cast<float>(m_viewCentre.y() - (h / 2.0 - 0.5) / m_state.scale);
    ApplyScrollSizes();
}

void CView2DGeometry::PanBy(QPoint last, QPoint current) {
    ViewStateScope scope(m_state);
    if (m_state.scale == 0) return;
    // Taken as last minus current, so the plan follows the pointer. At 5 pixels a unit, a drag 10
    // pixels to the right gives -2: the left edge moves 2 units down the axis and the content
    // moves right.
    const float dx = WndXToDiag(last.x()) - WndXToDiag(current.x());
    const float dy = WndYToDiag(last.y()) - WndYToDiag(current.y());
    if (m_cadOnly && m_cad) {
        // The drawing follows the pointer, in plan units.
        m_cad->SetOriginX(m_cad->GetOriginX() - dx);
        m_cad->SetOriginY(m_cad->GetOriginY() - dy);
        WriteCadPlacement(false);
        return;
    }
    m_state.originX += dx;
    m_state.originY += dy;
    // The centre has to travel with the origin, since ZoomBy works the origin out again from it
    // and would otherwise undo the pan.
    m_viewCentre += QPointF(dx, dy);
}

void CView2DGeometry::OnScrollBy(int dx, int dy) {
    ViewStateScope scope(m_state);
    if (m_state.scale == 0) return;
    m_state.originX += dx / m_state.scale;
    // Window y runs downward and plan y upward, hence the minus here and in the centre below.
    // Scrolling down 20 pixels at a scale of 5 lowers the origin by 4 units.
    m_state.originY -= dy / m_state.scale;
    m_viewCentre += QPointF(dx / m_state.scale, -dy / m_state.scale);
}

void CView2DGeometry::scrollContentsBy(int dx, int dy) {
    // Set while the code itself changes ranges or values; those changes must not move the plan.
    if (m_inScroll) return;
    // Qt gives the content's move; the plan moves the other way. The grid
    // stays hidden until the scrolling ends (the slider let go, or no
    // further step for a moment).
    OnScrollBy(-dx, -dy);
    m_gridShown = false;
    // Created at the first scroll, together with the connections, so the slots are connected once.
    if (!m_scrollEnd) {
        m_scrollEnd = new QTimer(this);
        m_scrollEnd->setSingleShot(true);
        m_scrollEnd->setInterval(150);
        connect(m_scrollEnd, &QTimer::timeout, this, [this] { OnScrollEnd(); });
        connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] { OnScrollEnd(); });
        connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { OnScrollEnd(); });
    }
    // Starting a running timer begins its 150 ms anew, so a series of wheel steps ends once, after
    // the last. While a slider is held the timer is not started, and its release ends the scroll
    // instead.
    if (!horizontalScrollBar()->isSliderDown() && !verticalScrollBar()->isSliderDown()) m_scrollEnd->start();
    viewport()->update();
}

void CView2DGeometry::OnScrollEnd() {
    if (m_scrollEnd) m_scrollEnd->stop();
    // Goes back to the setting read by ApplyGridSettings, so a grid switched off there does not
    // appear after a scroll.
    m_gridShown = m_gridEnabled;
    viewport()->repaint();
}

// ---- drawing ------------------------------------------------------------------------------

void CView2DGeometry::DrawFloor(QPainter& p, bool details, bool region) {
    // Paints from large to small: the floor, its spaces, the children of the spaces, then each
    // space's name with its windows and doors. With region set the objects also record where they
    // were drawn, which ObjectsAt uses for picking.
    shell::C2DFloorGeoData* floor = CurrentFloor();
    if (!floor) return;
    m_plan.spaceMask = m_filter;
    floor->DrawObject(p, m_plan, region, false);
    for (auto& s : floor->children) s->DrawObject(p, m_plan, region, false);
    // The filter applies to spaces. An object that is not a space passes it.
    auto shown = [this](const shell::C2DGeoData& s) {
        const auto* space = dynamic_cast<const shell::C2DSpaceGeoData*>(&s);
        return !space || (m_filter & static_cast<unsigned>(space->typeBit));
    };
    for (auto& s : floor->children)
        for (auto& w : s->children) {
            // An object left undrawn has its hit region cleared on a screen pass, so a click
            // cannot find it where an earlier paint had put it.
            if (details && shown(*s)) w->DrawObject(p, m_plan, region, false);
            else if (region) w->hitRegion.clear();
        }
    const QFont* font = util::GetSharedFont(1);
    if (font) p.setFont(*font);
    for (auto& s : floor->children) {
        // The test for an empty outline also protects the averages below from a division by zero.
        if (!shown(*s) || s->outline.empty()) continue;
        // The space's name at the middle of its outline.
        double cx = 0, cy = 0;
        // The plain average of the corners, not the centre of area. For (0,0), (10,0), (10,8) and
        // (0,8) it is (5,4); with unevenly spread corners the name moves toward the crowded side.
        for (const shell::Zq2DPoint& v : s->outline) cx += v.x, cy += v.y;
        cx /= s->outline.size(), cy /= s->outline.size();
        p.setPen(m_plan.background == 1 ? QColor(255, 255, 255) : QColor(0, 0, 0));
        const QPoint at = m_plan.Truncated(cx, cy);
        const QString name = QString::fromStdString(s->name);
        // Half the size of the text box, so at a font ratio of 1 the box is 400 by 40 around the
        // point.
        const int bw = static_cast<int>(200 * m_plan.rx), bh = static_cast<int>(20 * m_plan.ry);
        p.drawText(QRect(at.x() - bw, at.y() - bh, 2 * bw, 2 * bh), Qt::AlignCenter, name);
        for (auto& w : s->children) {
            for (auto& win : w->windows) {
                if (details) win->DrawObject(p, m_plan, region, false);
                else if (region) win->hitRegion.clear();
            }
            for (auto& d : w->doors) {
                if (details) d->DrawObject(p, m_plan, region, false);
                else if (region) d->hitRegion.clear();
            }
        }
    }
}

void CView2DGeometry::DrawReferencePoints(QPainter& p, const shell::C2DSpaceGeoData& space) {
    // Each daylighting reference point: its 5 x 5 marker centred on the point,
    // and an arrow of [preferences] ArrowLength pixels in its direction.
    const int count = std::min(space.referencePoints, 2);
    // A count of zero, or a space without an outline, has nothing to mark. The count is held to 2
    // in the line above.
    if (count <= 0 || space.outline.empty()) return;
    const bool black = m_plan.background == 1;
    const QColor colour = space.selected ? space.pointSelected : space.pointNormal;
    const QPixmap* marker = shell::GetGeometryBitmap(black ? (space.selected ? 420 : 419) : (space.selected ? 421 : 422));
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1, Qt::SolidLine));
    for (int k = 0; k < count; ++k) {
        const QPoint at = m_plan.Truncated(space.point[k][0], space.point[k][1]);
        const double angle = space.point[k][2];
        if (marker) p.drawPixmap(at.x() - marker->width() / 2, at.y() - marker->height() / 2, *marker);
        const double length = shell::g_nArrowLength;
        // The angle is in radians, measured clockwise from straight up, because sine goes to x and
        // cosine is taken away from a y that runs downward. With a length of 20, angle 0 ends 20
        // above the point and a quarter turn ends 20 to its right.
        const QPoint tip(at.x() + static_cast<int>(std::lround(length * std::sin(angle))),
                         at.y() - static_cast<int>(std::lround(length * std::cos(angle))));
        p.drawLine(at, tip);
        const ArrowHead head = ArrowHeadEnds(tip.x(), tip.y(), shell::g_nArrowHeadLength, angle);
        p.drawLine(tip, QPoint(head.x1, head.y1));
        p.drawLine(tip, QPoint(head.x2, head.y2));
    }
    p.restore();
}

void CView2DGeometry::PaintFloorPlan(QPainter& p, QSize size, bool printing) {
    if (!m_document) return;
    m_document->Load2DGeometry(false);
    const int background = m_document->m_background3D;
    // Filled before the floor is looked up, so a document without floors still clears the area.
    p.fillRect(QRect(QPoint(0, 0), size), background != 0 ? QColor(0, 0, 0) : QColor(255, 255, 255));
    shell::C2DFloorGeoData* floor = CurrentFloor();
    if (!floor) return;
    // bounds: maximum y, maximum x, minimum y, minimum x
    m_floorFit = FitFloor(floor->bounds[3], floor->bounds[1], floor->bounds[2], floor->bounds[0], size.width(),
                          size.height());
    const util::LayoutMetrics& lm = util::GetLayoutMetrics();
    // Built from scratch at each paint, for the size passed in. m_plan stays set afterwards, and
    // PrintTo saves and restores it for that reason.
    m_plan = shell::PlanTransform();
    m_plan.x0 = m_floorFit.minX;
    m_plan.y0 = m_floorFit.minY;
    m_plan.y1 = m_floorFit.maxY;
    m_plan.scale = m_floorFit.scale;
    m_plan.rx = lm.BaseFontWidth > 0 ? static_cast<double>(lm.BaseFontWidth) / util::LayoutMetrics::ReferenceFontWidth : 1;
    m_plan.ry = lm.BaseFontHeight > 0 ? static_cast<double>(lm.BaseFontHeight) / util::LayoutMetrics::ReferenceFontHeight : 1;
    m_plan.background = background;
    if (printing) {
        // Pens and labels keep their screen size on the page.
        const double k = p.device() ? p.device()->logicalDpiX() / 96.0 : 1;
        // A device of 600 dots an inch gives k = 6.25, so a label box 400 wide on the screen at 96
        // dots becomes 2500 dots on paper.
        m_plan.rx *= k;
        m_plan.ry *= k;
    }
    // A printed plan includes the walls, windows and doors whichever module is shown.
    const bool details = printing || Details();
    // Hit regions are recorded on screen passes only. Recording them while printing would replace
    // them with page coordinates, and clicks in the window would miss.
    DrawFloor(p, details, !printing);
    // The selected object again, in its selected look, on top.
    if (shell::C2DGeoData* sel = m_document->m_selected2D; sel && sel->selected && !printing) {
        const bool isSpace = dynamic_cast<shell::C2DSpaceGeoData*>(sel) != nullptr;
        // Where details are hidden, a selected part smaller than a space is not brought back by
        // its highlight.
        if (details || isSpace) sel->DrawObject(p, m_plan, false, false);
    }
    // The spaces' daylighting reference points over everything.
    if (shell::C2DFloorGeoData* floor = CurrentFloor())
        for (auto& s : floor->children)
            if (const auto* space = dynamic_cast<const shell::C2DSpaceGeoData*>(s.get());
                space && (m_filter & static_cast<unsigned>(space->typeBit)))
                DrawReferencePoints(p, *space);
}

void CView2DGeometry::DrawShape(QPainter& p) {
    ViewStateScope scope(m_state);
    const int w = viewport()->width(), h = viewport()->height();
    p.fillRect(QRect(0, 0, w, h), QColor(255, 255, 255));
    // No scale has been worked out yet, and a conversion between window and plan needs one. The
    // white fill is all that is painted.
    if (m_state.scale == 0) return;
    const util::SharedGDIObjects& gdi = util::GetSharedGDIObjects();
    // Axes through the plan origin, where inside the window.
    p.setPen(QPen(QColor(192, 192, 192)));
    const int ax = DiagXToWnd(0), ay = DiagYToWnd(0);
    if (ax >= 0 && ax < w) p.drawLine(ax, 0, ax, h);
    if (ay >= 0 && ay < h) p.drawLine(0, ay, w, ay);
    // The grid: one batch of points, at whole multiples of the resolution.
    if (m_gridShown && m_gridStep > 2 && m_gridResolution > 0) {
        const double r = m_gridResolution;
        // Begins at the first multiple of the resolution inside the left edge: with a resolution
        // of 5 and the edge at 12, ceil(2.4) * 5 = 15. The grid thus stays fixed to the plan while
        // the window moves over it.
        const double x0 = std::ceil(WndXToDiag(0) / r) * r, x1 = WndXToDiag(w);
        // The low end comes from the bottom of the window, h, and the high end from row 0, because
        // plan y grows upward.
        const double y0 = std::ceil(WndYToDiag(h) / r) * r, y1 = WndYToDiag(0);
        QPolygon points;
        for (double y = y0; y <= y1; y += r)
            for (double x = x0; x <= x1; x += r) points << QPoint(DiagXToWnd(static_cast<float>(x)), DiagYToWnd(static_cast<float>(y)));
        p.setPen(QPen(QColor(128, 128, 128)));
        p.drawPoints(points);
    }
    // The drawing underlay: every line of it as one batch, the highlighted
    // layers (while they blink on) as another.
    if (m_cad) {
        QVector<QLine> lines, lit;
        for (int li = 0; li < m_cad->GetNumLayers(); ++li) {
            const CAutoCadLayer& layer = *m_cad->GetLayer(li);
            if (!layer.IsVisible()) continue;
            bool on = false;
            // Layer names are compared only in the lit half of the blink; in the other half the
            // highlighted layers fall in with the plain lines.
            if (m_blinkPhase)
                for (const std::string& l : m_highlightedLayers) on = on || l == layer.GetName();
            QVector<QLine>& out = on ? lit : lines;
            for (const CAutoCadEntity& e : layer.m_entities) {
                const std::size_t n = e.Points().size();
                // An open entity of 4 points gives 3 lines. A closed one gives a fourth, from
                // point 3 to (3 + 1) % 4 = 0. Two points give one line either way, so it is not
                // drawn back over itself. Comparing i + 1 with n, rather than i with n - 1, keeps
                // an entity without points from wrapping the unsigned count.
                for (std::size_t i = 0; i + 1 < n + (e.GetIsClosed() && n > 2 ? 1 : 0); ++i) {
                    const Zq3DPoint& p1 = e.Points()[i];
                    const Zq3DPoint& p2 = e.Points()[(i + 1) % n];
                    const QPointF a = DrawingToPlan(*m_cad, p1.x, p1.y), b = DrawingToPlan(*m_cad, p2.x, p2.y);
                    out << QLine(DiagXToWnd(static_cast<float>(a.x())), DiagYToWnd(static_cast<float>(a.y())),
                                 DiagXToWnd(static_cast<float>(b.x())), DiagYToWnd(static_cast<float>(b.y())));
                }
            }
        }
        p.setPen(QPen(QColor(0, 160, 0), 1));
        p.drawLines(lines);
        p.setPen(QPen(QColor(255, 0, 0), 2));
        // Drawn after the plain lines, so highlighted layers lie on top.
        p.drawLines(lit);
    }
    auto polygon = [](const std::vector<QPointF>& v) {
        QPolygon out;
        for (const QPointF& q : v) out << QPoint(DiagXToWnd(static_cast<float>(q.x())), DiagYToWnd(static_cast<float>(q.y())));
        return out;
    };
    p.setBrush(Qt::NoBrush);
    // This one switch covers the other spaces as well as the floor outline. m_showChildSpaces acts
    // earlier, when RebuildPolygons collects them.
    if (m_showParentFloor) {
        p.setPen(QPen(QColor(128, 128, 128), 1));
        for (const auto& c : m_children) p.drawPolygon(polygon(c));
        p.drawPolygon(polygon(m_floorPolygon));
    }
    // The shape being edited draws itself (its segments, vertices, the
    // selected vertex and the pending one).
    if (m_editState != 0 && m_edit) {
        p.setBrush(Qt::NoBrush);
        m_edit->Draw(p, WizardKind() ? m_host->EditKind() : 0);
        DrawAutoPlotLayer(p);
        // The edited polygon stands in for m_shape, so the stored outline below must not be drawn
        // over it.
        return;
    }
    // The active shape: its outline and its vertices.
    const QPolygon shape = polygon(m_shape);
    p.setPen(QPen(QColor(0, 0, 255), 2));
    p.drawPolygon(shape);
    p.setBrush(gdi.created ? gdi.BlackBrush : QBrush(Qt::black));
    p.setPen(Qt::NoPen);
    // A 5 by 5 square from 2 pixels before the corner to 2 after it, so the corner is its middle
    // pixel.
    for (const QPoint& v : shape) p.drawRect(v.x() - 2, v.y() - 2, 5, 5);
    p.setBrush(Qt::NoBrush);
    // The placed doors and windows over the footprint (kind 3).
    if (m_host && m_host->EditKind() == 3 && !m_shape.empty()) m_host->DrawPlacedOpenings(p);
    DrawAutoPlotLayer(p);
}

void CView2DGeometry::DrawShapeBuffered(QPainter& p) {
    const QRect all(QPoint(0, 0), viewport()->size());
    // The picture is built in m_buffer and copied over in one go, which keeps the steps of a drag
    // from flickering. The buffer is a member, so successive drags can use the same one.
    CVMemDC dc(p, all, all, m_buffer, m_printing);
    DrawShape(dc.GetDrawTarget());
    dc.CopyToTarget(0);
}

void CView2DGeometry::PaintViewport(QPainter& p) {
    // Besides drawing, this is where pending work gets done. Events just set m_rebuild or
    // m_recompute and ask for an update; the next paint reloads the outlines, fits them and sets
    // the scroll range. A fit can therefore write diagram data in the middle of a paint.
    ViewStateScope scope(m_state);
    shell::CMainFrame* frame = shell::GetMainFrame();
    // Nothing is drawn while the project is not ready or a batch suspends the views.
    if (m_disabled || (frame && frame->m_nProjectReady == 0 && window() == frame) || shell::ViewDrawingSuspended(this))
        return;
    // Set by OnPrintPreview. The first paint that gets this far after the preview clears it and
    // refreshes the project tabs once.
    if (m_state.printPreview) {
        m_state.printPreview = 0;
        if (frame) frame->RefreshProjectTabs();
    }
    if (m_floatBarAtFirstDraw) {
        m_floatBarAtFirstDraw = false;
        FloatNavigationBar();
    }
    // The floor plan works out its own fit at each paint, so the rebuild and scroll steps below
    // concern the shape face alone.
    if (!ShowsShapeFace()) {
        PaintFloorPlan(p, viewport()->size(), false);
        return;
    }
    m_state.clientBottom = viewport()->height() - 1;
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    const int c = a.kind == 1 ? a.objectClass : 0;
    const int ref = a.kind == 1 ? a.index : 0;
    // A change of the active component is noticed here even if no message announced it.
    if (c != m_lastCommand || ref != m_lastReference) m_rebuild = true;
    const int floor = m_document ? m_document->m_currentFloor : 0;
    if (m_rebuild && floor != m_lastFloor) m_recompute = true;
    m_lastCommand = c, m_lastReference = ref, m_lastFloor = floor;
    if (m_rebuild || m_recompute) {
        m_selectedSpace = -1;
        // Must come before the fit: for a wizard outline with no points, FitToExtents measures the
        // bound drawing. UpdateCommandStates also reads the binding.
        BindCadDrawing(nullptr);
        RebuildPolygons();
        m_rebuild = false;
        // Edit's state follows the shape now there.
        UpdateCommandStates();
        // A new shape is fitted into the window; a first drawing with nothing
        // to fit (a footprint not drawn yet) still gets its grid and scale.
        const bool fitted = FitToExtents(false, false, false);
        if (fitted || m_recompute) {
            // Forces ApplyGridSettings past its comparison with the last settings.
            m_gridResolution = -9999;
            ApplyGridSettings();
        }
        // If the scale is still 0 the flag stays set, and the next paint tries again.
        if (m_recompute && m_state.scale != 0) {
            m_recompute = false;
            const int w = viewport()->width(), h = viewport()->height();
            m_clientPlan[0] = (w - 0.5) / m_state.scale;
            m_clientPlan[1] = (h - 0.5) / m_state.scale;
            double minX = 999999, maxX = -999999, minY = 999999, maxY = -999999;
            Extents(m_showParentFloor && !m_floorPolygon.empty() ? m_floorPolygon : m_shape, minX, maxX, minY, maxY);
            // The diagonal, cut to a whole number, so the range does not depend on which way the
            // shape lies. An outline of 40 by 30 gives 50 and a scroll area of 100 units, or what
            // the window shows if that is more.
            const double size = minX <= maxX ? static_cast<int>(std::hypot(maxX - minX, maxY - minY)) : 0;
            m_extent[0] = std::max(2 * size, m_clientPlan[0]);
            m_extent[1] = std::max(2 * size, m_clientPlan[1]);
            // The same area in pixels: 100 units at a scale of 8 give 99.5 * 8 = 796.
            m_scrollSize[0] = static_cast<int>((m_extent[0] - 0.5) * m_state.scale);
            m_scrollSize[1] = static_cast<int>((m_extent[1] - 0.5) * m_state.scale);
            ApplyScrollSizes();
            // The fitted window sits a quarter of the width and an eighth of
            // the height into the range (room to scroll every way).
            m_inScroll = true;
            // Set under m_inScroll, so the bars take their starting positions while the fitted
            // plan stays where it is.
            horizontalScrollBar()->setValue(m_scrollSize[0] / 4);
            verticalScrollBar()->setValue(m_scrollSize[1] / 8);
            m_inScroll = false;
            // Adds to the extent and scroll sizes just set, so it has to follow them.
            ExtendToDrawing();
        }
    }
    // The buffer is used during a drag if m_bufferedDrags is on; other paints go straight to the
    // viewport.
    if (m_dragging && m_bufferedDrags) DrawShapeBuffered(p);
    else DrawShape(p);
}

// Runs the same path as a paint event, at the viewport's size, so pending rebuilds are carried out
// here too.
QImage CView2DGeometry::RenderFace() {
    QImage image(viewport()->size(), QImage::Format_RGB32);
    QPainter p(&image);
    PaintViewport(p);
    return image;
}

// Prints the floor plan whichever face is on the screen. It returns false if the printer cannot be
// started, and otherwise whether the painter ended properly.
bool CView2DGeometry::PrintTo(QPrinter& printer) {
    ViewStateScope scope(m_state);
    QPainter p;
    if (!p.begin(&printer)) return false;
    m_printing = true;
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QSize size(page.width(), page.height());
    // PaintFloorPlan overwrites the transform and the fit with values for the page. The window's
    // own are put back afterwards so that code using them before the next paint gets screen
    // values.
    const shell::PlanTransform keep = m_plan;
    const FloorFit keepFit = m_floorFit;
    PaintFloorPlan(p, size, true);
    m_plan = keep;
    m_floorFit = keepFit;
    m_printing = false;
    return p.end();
}

void CView2DGeometry::OnPrint() {
    // The document's title reads "2-D Geometry" while the plan prints.
    QObject* doc = m_document;
    // Saved before the change and restored at the end whether the user prints or cancels.
    const QVariant old = doc ? doc->property("title") : QVariant();
    if (doc) doc->setProperty("title", QStringLiteral("2-D Geometry"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("2-D Geometry"));
    View2DServices& s = ViewServices();
    bool go = false;
    if (s.setUpPrinter) {
        go = s.setUpPrinter(printer, this);
    } else {
        QPrintDialog dialog(&printer, this);
        go = dialog.exec() == QDialog::Accepted;
    }
    if (go) PrintTo(printer);
    if (doc) doc->setProperty("title", old);
}

void CView2DGeometry::OnPrintPreview() {
    m_state.printPreview = 1;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("2-D Geometry"));
    const std::function<void(QPrinter*)> paint = [this](QPrinter* p) {
        if (p) PrintTo(*p);
    };
    View2DServices& s = ViewServices();
    if (s.showPreview) {
        s.showPreview(printer, paint, this);
        return;
    }
    QPrintPreviewDialog dialog(&printer, this);
    // The callback is captured by reference, which works because exec() does not return until the
    // dialog closes and paint outlives it. Qt may ask for the pages several times, and each
    // request runs PrintTo again.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&paint](QPrinter* p) { paint(p); });
    dialog.exec();
}

// ---- events -------------------------------------------------------------------------------

bool CView2DGeometry::event(QEvent* e) {
    ViewStateScope scope(m_state);
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        const QEvent::Type t = m->type();
        if (t == util::WM_ZQ_ACTIVEOBJECTCHANGED || t == util::WM_ZQ_GEOMETRYCHANGED) {
            if (t == util::WM_ZQ_GEOMETRYCHANGED && m_document) {
                // Marks the plan as not loaded and drops the selection before loading again, so no
                // pointer to an old plan object is kept across the reload. OnActiveObjectChanged
                // below then finds the active object afresh.
                m_document->m_2DLoaded = false;
                m_document->m_selected2D = nullptr;
                m_document->Load2DGeometry(false);
            }
            OnActiveObjectChanged();
            // The answer tells the sender that the view dealt with the message; returning true
            // keeps it from the base class.
            m->setAnswer(1);
            return true;
        }
        if (t == util::WM_ZQ_PRINT || t == util::WM_ZQ_PRINT2) {
            OnPrint();
            m->setAnswer(1);
            return true;
        }
        if (t == util::WM_ZQ_PRINTPREVIEW) {
            OnPrintPreview();
            m->setAnswer(1);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

// Brings the plan's selection in line with the program's active object. An object found on another
// floor also switches the current floor, and one that is not on the plan clears the selection.
void CView2DGeometry::OnActiveObjectChanged() {
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    int floor = -1;
    shell::C2DGeoData* g = a.kind == 1 ? FindObject(m_document, a.objectClass, a.index, &floor) : nullptr;
    if (m_document) {
        if (g) {
            if (m_document->m_selected2D && m_document->m_selected2D != g) m_document->m_selected2D->Deselect();
            g->selected = true;
            m_document->m_selected2D = g;
            if (floor >= 0) m_document->m_currentFloor = floor;
        } else if (m_document->m_selected2D) {
            m_document->m_selected2D->Deselect();
            m_document->m_selected2D = nullptr;
        }
    }
    // Another kind of component made active ends the edit, asking first.
    if (m_editState != 0 && !(a.kind == 1 && HasShapeCommand(a.objectClass))) EndPolygonEditing(true, false, nullptr);
    // The outlines wait for the next paint, so several changes in a row cost one rebuild.
    m_rebuild = true;
    UpdateCommandStates();
    viewport()->update();
}

void CView2DGeometry::resizeEvent(QResizeEvent* e) {
    ViewStateScope scope(m_state);
    QAbstractScrollArea::resizeEvent(e);
    // The scale and origin are left alone, so a larger window shows more of the plan and not a
    // larger plan. Only the visible size in plan units and the bottom row change.
    if (m_state.scale != 0) {
        m_clientPlan[0] = (viewport()->width() - 0.5) / m_state.scale;
        m_clientPlan[1] = (viewport()->height() - 0.5) / m_state.scale;
    }
    m_state.clientBottom = viewport()->height() - 1;
    if (m_navBar && m_navBar->isVisible()) FloatNavigationBar();
}

void CView2DGeometry::timerEvent(QTimerEvent* e) {
    ViewStateScope scope(m_state);
    // The scroll area may run timers of its own; theirs go on to the base class.
    if (e->timerId() != m_blinkTimer) return QAbstractScrollArea::timerEvent(e);
    m_blinkPhase = !m_blinkPhase;
    ++m_blinkTicks;
    viewport()->update();
}

void CView2DGeometry::StartLayerBlink() {
    // A second start while the layers are blinking keeps the running timer, so none is left that
    // cannot be stopped.
    if (!m_blinkTimer) m_blinkTimer = startTimer(300);
}

void CView2DGeometry::StopLayerBlink() {
    if (m_blinkTimer) killTimer(m_blinkTimer);
    // Zero means no timer, which lets StartLayerBlink start one again.
    m_blinkTimer = 0;
    if (m_blinkPhase) {
        // One more tick: the layers end drawn normally.
        m_blinkPhase = false;
        ++m_blinkTicks;
        viewport()->update();
    }
}

bool CView2DGeometry::viewportEvent(QEvent* e) {
    // The scope opened here also covers the mouse handlers. OnMouse, OnDoubleClick and
    // WritePointerTexts convert coordinates without opening one.
    ViewStateScope scope(m_state);
    switch (e->type()) {
    case QEvent::Paint: {
        QPainter p(viewport());
        PaintViewport(p);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        OnMouse(static_cast<QMouseEvent*>(e));
        return true;
    case QEvent::MouseButtonDblClick:
        OnDoubleClick(static_cast<QMouseEvent*>(e));
        return true;
    case QEvent::Leave:
        ClearPointerTexts();
        return true;
    default:
        return QAbstractScrollArea::viewportEvent(e);
    }
}

// The special modes are tried first, in a fixed order: auto-plot, placement of openings, vertex
// editing. What they do not take goes on to the ordinary click, pan and zoom handling, so a new
// mode must be put in at the right place.
void CView2DGeometry::OnMouse(QMouseEvent* e) {
    const QPoint at = e->pos();
    // Auto-plot mode: left clicks pick the start, the first segment and
    // manual points.
    if (m_autoPlotDlg && m_mouseMode == 1 && ShowsShapeFace() && e->button() == Qt::LeftButton &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
        if (e->type() == QEvent::MouseButtonPress) AutoPlotClick(at);
        return;
    }
    // Kind 3, select mode: openings hit, or a placement dragged along a facet.
    if (m_host && m_host->EditKind() == 3 && m_mouseMode == 1 && ShowsShapeFace() && PlacementMouse(e)) return;
    // Select mode while a shape is edited: picking and dragging vertices.
    if (m_editState == 2 && m_edit && m_mouseMode == 1 && ShowsShapeFace() &&
        (e->type() != QEvent::MouseButtonPress || e->button() == Qt::LeftButton)) {
        if (e->type() == QEvent::MouseButtonPress) EditPress(e);
        else if (e->type() == QEvent::MouseButtonRelease) EditRelease(e);
        else EditMove(e);
        return;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        m_pressed = true;
        m_moved = false;
        m_lastPoint = at;
        if (!ShowsShapeFace()) {
            if (e->button() == Qt::LeftButton) FloorPlanLeftClick(at, e->globalPos());
            else if (e->button() == Qt::RightButton) FloorPlanRightClick(at, e->globalPos());
            // The click was handled completely at the press, menu included, so no drag may begin
            // from it.
            m_pressed = false;
            return;
        }
        if (e->button() == Qt::RightButton) {
            m_pressed = false;
            ShapeRightClick(at, e->globalPos());
        }
        return;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        if (m_dragging) {
            m_dragging = false;
            viewport()->update();
        }
        m_pressed = false;
        if (ShowsShapeFace()) WritePointerTexts(at);
        return;
    }
    // Mouse move.
    if (ShowsShapeFace()) {
        if (m_pressed && (e->buttons() & Qt::LeftButton) && at != m_lastPoint) {
            m_moved = true;
            if (m_mouseMode == 3) {
                m_dragging = true;
                m_gridShown = false;
                // The factor covers just the step since the last move, because m_lastPoint is
                // brought up to date at the end of each move. The steps multiply to the zoom of
                // the whole drag.
                ZoomBy(DragZoomFactor(m_lastPoint.y(), at.y()));
                viewport()->update();
            } else if (m_mouseMode == 2) {
                m_dragging = true;
                m_gridShown = false;
                PanBy(m_lastPoint, at);
                viewport()->update();
            }
        }
        // Updated without a button down too.
        m_lastPoint = at;
        WritePointerTexts(at);
    }
}

// Returns true when the event has been dealt with. False lets OnMouse carry on, which keeps the
// coordinate texts and the right-click menu working in this mode.
bool CView2DGeometry::PlacementMouse(QMouseEvent* e) {
    ViewStateScope scope(m_state);
    if (m_state.scale == 0) return false;
    const float x = WndXToDiag(e->pos().x()), y = WndYToDiag(e->pos().y());
    if (e->type() == QEvent::MouseButtonPress) {
        if (e->button() != Qt::LeftButton) return false;
        if (m_host->Tool().placing && m_host->CurrentLevel() < 3) {
            m_placeFacet = m_host->FindNearestFacet(x, y, 20.0f);
            // A negative facet means none was near enough. The press is still consumed, but no
            // drag begins.
            if (m_placeFacet >= 0) m_host->SetPending(m_placeFacet, QPointF(x, y));
        } else {
            // With no placement chosen, the click picks an opening instead. The last argument is 1
            // while Ctrl is held.
            m_host->HitOpening(x, y, 20.0f, 1, (e->modifiers() & Qt::ControlModifier) ? 1 : 0);
        }
        return true;
    }
    // No placement is being dragged. A left release is swallowed to match its press, and moves go
    // on to the ordinary handling.
    if (m_placeFacet < 0) return e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton;
    if (e->type() == QEvent::MouseMove) {
        m_host->SetPending(m_placeFacet, QPointF(x, y));
        viewport()->repaint();
        WritePointerTexts(e->pos());
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
        const int k = m_placeFacet;
        // The drag is ended before PlaceOpening runs, so whatever that call sets off finds no
        // placement under way.
        m_placeFacet = -1;
        m_host->Tool().placing = false;
        m_host->PlaceOpening(k, x, y);
        return true;
    }
    return false;
}

void CView2DGeometry::OnDoubleClick(QMouseEvent* e) {
    if (m_editState == 2 && m_edit && m_mouseMode == 1 && ShowsShapeFace()) {
        if (e->button() == Qt::LeftButton) EditDoubleClick(e);
        return;
    }
    // In pan and zoom mode a double click centres the view. It does nothing while Affect AutoCad
    // Only is on.
    if (!ShowsShapeFace() || m_cadOnly || (m_mouseMode != 2 && m_mouseMode != 3)) return;
    const QPoint at = e->pos();
    const QPointF clicked(WndXToDiag(at.x()), WndYToDiag(at.y()));
    const int w = viewport()->width(), h = viewport()->height();
    // The clicked point moves to the window centre.
    m_state.originX = static_cast<float>(clicked.x() - (w / 2.0 - 0.5) / m_state.scale);
    m_state.originY = static_cast<float>(clicked.y() - (h / 2.0 - 0.5) / m_state.scale);
    // Set before ZoomBy, which scales about this point; the clicked spot therefore stays in the
    // middle as it grows by a quarter.
    m_viewCentre = clicked;
    if (m_mouseMode == 3) ZoomBy(1.25);
    viewport()->repaint();
}

void CView2DGeometry::WritePointerTexts(QPoint at) {
    const float x = WndXToDiag(at.x()), y = WndYToDiag(at.y());
    QString status, polygonLine, floorLine;
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    if (m_showParentFloor && a.kind == 1 && a.objectClass == Cmd("SPACE") && a.index == m_shapeReference &&
        m_shapeReference > 0) {
        // The pointer in the space's own coordinates: its offset from the
        // space origin turned back by the space azimuth.
        float sx = 0, sy = 0, az = 0;
        cindrel::Model* m = cindrel::CurrentModel();
        if (m) {
            const int c = Cmd("SPACE");
            auto read = [&](const char* keyword, float& v) {
                const int k = m->KeywordIndex(c, keyword, m->ComponentSet(a.index));
                if (k <= 0) return;
                const cindrel::Value val = m->Get(a.index, k, 0);
                // An unset or reserved value leaves v at 0, so a space without X, Y or AZIMUTH is
                // read as lying unturned at the floor's origin.
                if (val.status != 0 && cindrel::ReservedKindOf(val.word) == cindrel::kReservedNone) v = val.number;
            };
            read("X", sx), read("Y", sy), read("AZIMUTH", az);
        }
        const double r = az * 3.14159265358979323846 / 180.0, ox = x - sx, oy = y - sy;
        // Turns the offset back by the azimuth. For a space at (10, 5) with azimuth 90 and the
        // pointer at (10, 15) the offset is (0, 10), which gives (10, 0): 10 units along the
        // space's own x axis.
        const double px = ox * std::cos(r) + oy * std::sin(r), py = -ox * std::sin(r) + oy * std::cos(r);
        floorLine = Format2("Floor Coord: ( %.1f, %.1f )", x, y);
        polygonLine = Format2("Space Coord: ( %.1f, %.1f )", px, py);
        status = floorLine + "\t" + polygonLine;
    } else if (m_host && m_host->EditKind() != 0) {
        // The wizard's plan: the snapped point while a snapped drag runs.
        const QPointF at2 = m_snapped && m_dragging ? m_snappedPlan : QPointF(x, y);
        polygonLine = Format2("Floor Coord: ( %.1f, %.1f )", at2.x(), at2.y());
        status = polygonLine;
    } else {
        polygonLine = Format2("Polygon Coord: ( %.1f, %.1f )", x, y);
        status = polygonLine;
    }
    if (m_host) {
        m_host->Text(0)->setText(polygonLine);
        UpdateShapeStats();
        WriteSegmentTexts();
    }
    m_statusText = status.toStdString();
    m_polygonLine = polygonLine;
    m_floorLine = floorLine;
    // The same text is also kept in m_statusText; the hook, if set, takes the place of the main
    // frame's status line.
    if (ViewServices().statusText) ViewServices().statusText(m_statusText);
    else shell::SetMainFrameStatusText(m_statusText.c_str());
    if (m_vertexBar) {
        m_vertexBar->PolygonText()->setText(polygonLine);
        m_vertexBar->FloorText()->setText(floorLine);
    }
}

void CView2DGeometry::WriteSegmentTexts() {
    QString delta, length;
    const CKvPolygon* p = m_edit;
    const int n = p ? p->m_nNumVertices : 0, k = p ? p->m_nSelectedVertex : -1;
    const bool newVertex = p && m_dragging && p->m_bInsertMode && p->HasPendingVertex();
    // A segment needs two ends: two vertices, or one vertex and a pending point. In all other
    // cases the texts stay empty and the host is given dashes.
    if (m_editState != 0 && p && k >= 0 && k < n && (n > 1 || newVertex)) {
        double sx, sy, ex, ey, px = 0, py = 0;
        bool previous;
        if (newVertex) {
            // From the selected vertex to where the new one would go.
            sx = p->m_vertices[k].x, sy = p->m_vertices[k].y;
            ex = SnapToGrid005(p->m_pending.x), ey = SnapToGrid005(p->m_pending.y);
            // With two vertices or more, a segment already leads into the selected vertex, and the
            // new one can be described in relation to it.
            previous = n >= 2;
            const int b = (k - 1 + n) % n;
            px = p->m_vertices[b].x, py = p->m_vertices[b].y;
        } else {
            // The segment that ends at the selected vertex, and the vertex before that. With 4
            // vertices and vertex 0 selected these are 3 and 2. Adding n or 2n first keeps the
            // remainder from being negative.
            const int a = (k - 1 + n) % n, b = (k - 2 + 2 * n) % n;
            sx = p->m_vertices[a].x, sy = p->m_vertices[a].y;
            ex = p->m_vertices[k].x, ey = p->m_vertices[k].y;
            // With just two vertices, the one before the start is the selected vertex itself,
            // which is no separate earlier segment.
            previous = n > 2;
            px = p->m_vertices[b].x, py = p->m_vertices[b].y;
        }
        const SegmentTexts t = ShapeSegmentTexts(previous, px, py, sx, sy, ex, ey);
        delta = QString::fromStdString(t.delta);
        length = QString::fromStdString(t.length);
    }
    if (m_host) m_host->SetSegmentTexts(delta.isEmpty() ? QStringLiteral("---") : delta,
                                        length.isEmpty() ? QStringLiteral("---") : length);
}

void CView2DGeometry::ClearPointerTexts() {
    m_statusText.clear();
    m_polygonLine.clear();
    m_floorLine.clear();
    if (ViewServices().statusText) ViewServices().statusText("");
    else shell::SetMainFrameStatusText("");
    if (m_vertexBar) {
        m_vertexBar->PolygonText()->clear();
        m_vertexBar->FloorText()->clear();
    }
}

// ---- menus --------------------------------------------------------------------------------

std::vector<shell::C2DGeoData*> CView2DGeometry::ObjectsAt(QPoint p) const {
    // Lists what lies under the point from small to large: doors and windows, the spaces' other
    // parts, the spaces, then the floor. The menus keep this order and refer to it by position.
    // The answers rest on the regions recorded at the last screen drawing.
    std::vector<shell::C2DGeoData*> out;
    shell::C2DFloorGeoData* floor = CurrentFloor();
    if (!floor) return out;
    const bool details = Details();
    // The same filter as in DrawFloor, so a space that is filtered out cannot be picked, nor can
    // anything inside it.
    auto shown = [this](const shell::C2DGeoData& s) {
        const auto* space = dynamic_cast<const shell::C2DSpaceGeoData*>(&s);
        return !space || (m_filter & static_cast<unsigned>(space->typeBit));
    };
    if (details) {
        for (auto& s : floor->children)
            if (shown(*s))
                for (auto& w : s->children) {
                    for (auto& d : w->doors)
                        if (d->Hit(p)) out.push_back(d.get());
                    for (auto& win : w->windows)
                        if (win->Hit(p)) out.push_back(win.get());
                }
        for (auto& s : floor->children)
            if (shown(*s))
                for (auto& w : s->children)
                    if (w->Hit(p)) out.push_back(w.get());
    }
    for (auto& s : floor->children)
        if (shown(*s) && s->Hit(p)) out.push_back(s.get());
    if (details && floor->Hit(p)) out.push_back(floor);
    return out;
}

void CView2DGeometry::BuildLeftClickMenu(QMenu& menu, const std::vector<shell::C2DGeoData*>& objects) const {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        QAction* a = menu.addAction(QString::fromStdString(objects[i]->name));
        // Numbered from 1, because an action without data reads as 0, which FloorPlanLeftClick
        // rejects.
        a->setData(static_cast<int>(i + 1));
        shell::SetMenuItemTypeBitmap(&menu, static_cast<int>(i), objects[i]->command);
    }
}

void CView2DGeometry::BuildRightClickMenu(QMenu& menu, const std::vector<shell::C2DGeoData*>& objects) const {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Object items need ids from 1000 up, as FloorPlanRightClick splits them into object
        // number and item. The ids below 1000 belong to the view's own entries: 1 to 3 for the
        // filters, 4 for the polygon view and 5 onward for the floors.
        objects[i]->AppendPopupMenu(menu, static_cast<int>(i + 1));
        shell::SetMenuItemTypeBitmap(&menu, static_cast<int>(i), objects[i]->command);
    }
    if (!objects.empty()) menu.addSeparator();
    const char* filters[] = {"Show Conditioned Spaces", "Show Unconditioned Spaces", "Show Plenums"};
    for (int k = 0; k < 3; ++k) {
        QAction* a = menu.addAction(QString::fromLatin1(filters[k]));
        a->setData(k + 1);
        a->setCheckable(true);
        // Entry k shows bit k of the filter. A filter of 5 checks the first and third entries.
        a->setChecked((m_filter & (1u << k)) != 0);
    }
    menu.addSeparator();
    if (m_document && m_document->m_floors.size() > 1) {
        QMenu* floors = menu.addMenu(QStringLiteral("Select Floor"));
        auto* group = new QActionGroup(floors);
        for (std::size_t f = 0; f < m_document->m_floors.size(); ++f) {
            QAction* a = floors->addAction(QString::fromStdString(m_document->m_floors[f]->name));
            // Floor 0 has id 5, following the fixed entries; FloorPlanRightClick takes the 5 off
            // again.
            a->setData(static_cast<int>(f + 5));
            a->setCheckable(true);
            a->setChecked(static_cast<int>(f) == m_document->m_currentFloor);
            group->addAction(a);
        }
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("Switch to Polygon View"))->setData(4);
}

void CView2DGeometry::BuildShapeMenu(QMenu& menu) const {
    // The numbers stored in this menu are its own and not the command ids. ShapeRightClick
    // translates them, so both places must change together.
    menu.addAction(QStringLiteral("View Properties..."))->setData(9);
    menu.actions().back()->setEnabled(CommandEnabled(kViewProperties, CommandState()));
    menu.addSeparator();
    const char* modes[] = {"Select", "Pan", "Zoom"};
    const int modeOf[] = {1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        QAction* a = menu.addAction(QString::fromLatin1(modes[k]));
        a->setData(k + 1);
        a->setCheckable(true);
        a->setChecked(m_mouseMode == modeOf[k]);
    }
    const CommandContext c = CommandState();
    // A drawing without layers counts as none: Open stays available, and the entries that act on a
    // drawing are disabled.
    const bool layers = c.drawingBound && c.drawingLayers > 0;
    QAction* only = menu.addAction(QStringLiteral("Affect AutoCad Only"));
    only->setData(4);
    only->setCheckable(true);
    only->setChecked(m_cadOnly);
    only->setEnabled(layers);
    menu.addSeparator();
    QAction* open = menu.addAction(QStringLiteral("Open AutoCAD File..."));
    open->setData(5);
    open->setEnabled(!layers);
    QAction* props = menu.addAction(QStringLiteral("AutoCAD Properties..."));
    props->setData(6);
    props->setEnabled(layers);
    QAction* lay = menu.addAction(QStringLiteral("AutoCad Drawing Layers..."));
    lay->setData(7);
    lay->setEnabled(layers);
    // Inside the polygon editor there is no floor plan to go to.
    if (!m_host) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Switch to 2-D View"))->setData(8);
    }
    // The auto-plot's items while it runs in select mode.
    if (AutoPlot() && m_mouseMode == 1) {
        menu.addSeparator();
        BuildAutoPlotMenu(menu, m_menuPoint);
    }
    // The placement's items in the editor of kind 3 (select mode): deleting
    // the selected openings; the other two have no action yet.
    if (m_host && m_host->EditKind() == 3 && m_mouseMode == 1) {
        menu.addSeparator();
        for (int i = 0; i < 3; ++i) {
            const char* text = util::GetUIString(51, i);
            QAction* item = menu.addAction(QString::fromLatin1(text ? text : ""));
            item->setData(20 + i);
            item->setEnabled(i == 0);
        }
    }
}

QAction* CView2DGeometry::RunMenu(QMenu& menu, const QPoint& global) {
    // The view's actions are brought up to date before any menu opens. The automatic enabling of
    // menu items is then off for as long as this one is shown and is turned on again afterwards.
    // Null is returned when the user picks nothing.
    UpdateCommandStates();
    View2DServices& s = ViewServices();
    if (s.autoMenuEnable) s.autoMenuEnable(false);
    QAction* chosen = s.showMenu ? s.showMenu(menu, global) : menu.exec(global);
    if (s.autoMenuEnable) s.autoMenuEnable(true);
    return chosen;
}

// The selected mark sits on the object and the pointer in the document, so both are changed
// together. Null clears the selection.
void CView2DGeometry::SelectObject(shell::C2DGeoData* object) {
    if (!m_document) return;
    if (m_document->m_selected2D) m_document->m_selected2D->Deselect();
    m_document->m_selected2D = object;
    if (object) object->selected = true;
}

void CView2DGeometry::FloorPlanLeftClick(QPoint at, QPoint global) {
    if (!CurrentFloor()) return;
    const std::vector<shell::C2DGeoData*> objects = ObjectsAt(at);
    if (objects.empty()) return;
    QMenu menu(this);
    BuildLeftClickMenu(menu, objects);
    QAction* chosen = RunMenu(menu, global);
    if (!chosen) return;
    const int n = chosen->data().toInt();
    if (n < 1 || n > static_cast<int>(objects.size())) return;
    // The list was taken before the menu opened, and the number picked is a position in it,
    // counted from 1.
    shell::C2DGeoData* object = objects[static_cast<std::size_t>(n - 1)];
    SelectObject(object);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    object->MakeActive(this, 3);
    QApplication::restoreOverrideCursor();
    viewport()->update();
}

void CView2DGeometry::FloorPlanRightClick(QPoint at, QPoint global) {
    if (!CurrentFloor()) return;
    const std::vector<shell::C2DGeoData*> objects = ObjectsAt(at);
    QMenu menu(this);
    BuildRightClickMenu(menu, objects);
    QAction* chosen = RunMenu(menu, global);
    if (!chosen) return;
    const int id = chosen->data().toInt();
    // Id 2003 is item 3 of the second object: 2003 / 1000 = 2 and 2003 % 1000 = 3.
    if (id >= 1000) {
        const int n = id / 1000, item = id % 1000;
        if (n <= static_cast<int>(objects.size())) {
            shell::C2DGeoData* object = objects[static_cast<std::size_t>(n - 1)];
            SelectObject(object);
            object->DoMenuAction(item, shell::GetMainFrame());
        }
    } else if (id >= 1 && id <= 3) {
        SelectObject(nullptr);
        // Flips one bit: id 2 turns a filter of 7 into 5, which hides the unconditioned spaces and
        // leaves the others.
        m_filter ^= 1u << (id - 1);
    } else if (id == 4) {
        SelectObject(nullptr);
        OnCommand(kShapeMode);
    } else if (id >= 5 && m_document) {
        SelectObject(nullptr);
        if (id - 5 < static_cast<int>(m_document->m_floors.size())) m_document->m_currentFloor = id - 5;
    }
    viewport()->update();
}

void CView2DGeometry::ShapeRightClick(QPoint at, QPoint global) {
    // Kept for BuildShapeMenu, which hands the point to the auto-plot's entries.
    m_menuPoint = at;
    QMenu menu(this);
    BuildShapeMenu(menu);
    QAction* chosen = RunMenu(menu, global);
    if (!chosen) return;
    const int item = chosen->data().toInt();
    // These numbers belong to the auto-plot's entries and are passed on with the clicked point.
    if (item >= 12 && item <= 18) {
        AutoPlotMenuCommand(item, at);
        return;
    }
    switch (item) {
    case 1: OnCommand(kSelectMode); break;
    case 2: OnCommand(kPanMode); break;
    case 3: OnCommand(kZoomMode); break;
    case 4: OnCommand(kCadOnly); break;
    case 5: OnCommand(kOpenCad); break;
    case 6: OnCommand(kCadProperties); break;
    case 7: OnCommand(kCadLayers); break;
    case 8: OnCommand(kFloorPlanMode); break;
    case 9: OnCommand(kViewProperties); break;
    case 20:
        if (m_host) m_host->DeleteSelectedOpenings();
        break;
    default: break;
    }
    viewport()->update();
}

// ---- the drawing underlay ----------------------------------------------------------------

QPointF CView2DGeometry::DrawingToPlan(const CAutoCadData& d, double x, double y) {
    // The azimuth is kept with the drawing but does not turn it.
    return QPointF(d.AcadXToBldgModel(x), d.AcadYToBldgModel(y));
}

void CView2DGeometry::BindCadDrawing(shell::CZq2Doc* document) {
    // A held drawing takes precedence over the one named in the diagram data, and the lookup is
    // skipped.
    if (m_heldDrawing) {
        m_cad = m_heldDrawing;
        return;
    }
    shell::CZq2Doc* doc = document ? document : m_document;
    if (!doc) return;
    // Cleared before the search, so a floor without diagram data, or one naming no drawing that is
    // loaded, ends with none bound. m_cad only points at a drawing; here its owner is the
    // document's list.
    m_cad = nullptr;
    const int diag = DiagDataIndex();
    if (diag < 0) return;
    std::string name;
    if (!ZIV_SetDataString(ZIV_GetDatabaseID("DiagData:CADFileComp"), name, 1, 0, -1, diag) || name.empty()) return;
    const int cadType = ZIV_GetDBComponentID("CADFile");
    const int component = cadType > 0 ? ZIV_GetObjectIndex(cadType, name.c_str()) : -1;
    // A match by name or by component index will do. The index test needs a valid component,
    // otherwise two values of -1 would count as equal.
    for (auto& d : doc->m_drawings)
        if (d && (d->GetName() == name || (component >= 0 && d->GetOrlimoCADFileComponentIndex() == component))) {
            m_cad = d.get();
            m_cad->ApplyProjectDWGLayerVisibilityFlags(diag);  // the layers the diagram data shows
            break;
        }
}

void CView2DGeometry::WriteCadPlacement(bool scaleToo) {
    if (!m_cad) return;
    const int component = m_cad->GetOrlimoCADFileComponentIndex();
    // A drawing without a CADFile component has nowhere to store its placement, so its changes
    // last only as long as the drawing.
    if (component < 0) return;
    auto write = [component](const char* property, double value) {
        const long id = ZIV_GetDatabaseID((std::string("CADFile:") + property).c_str());
        const float f = static_cast<float>(value);
        if (id > 0) ZIV_SetBDData(id, 1, &f, 0, component, 7);
    };
    if (scaleToo) {
        const double perFoot = CadUnitsPerFoot(m_cad->GetUnits());
        // The stored value is the inverse of how OpenCadDrawing reads it. At 12 units a foot, a
        // factor of 0.25 is stored as 48, and reading gives 12 / 48 = 0.25 again.
        if (perFoot > 0 && m_cad->GetScaleFactor() > 0) write("ScaleValue", perFoot / m_cad->GetScaleFactor());
    }
    write("OriginX", m_cad->GetOriginX());
    write("OriginY", m_cad->GetOriginY());
}

void CView2DGeometry::ExtendToDrawing() {
    if (!m_cad || m_cad->TotalPoints() == 0) return;
    // Starts far outside the 999999 used for outlines, so drawings with very large coordinates are
    // measured correctly.
    double dminX = 1e300, dmaxX = -1e300, dminY = 1e300, dmaxY = -1e300;
    for (int li = 0; li < m_cad->GetNumLayers(); ++li)
        for (const CAutoCadEntity& e : m_cad->GetLayer(li)->m_entities)
        for (const Zq3DPoint& pt : e.Points()) {
            const QPointF q = DrawingToPlan(*m_cad, pt.x, pt.y);
            dminX = std::min(dminX, q.x()), dmaxX = std::max(dmaxX, q.x());
            dminY = std::min(dminY, q.y()), dmaxY = std::max(dmaxY, q.y());
        }
    double minX = 999999, maxX = -999999, minY = 999999, maxY = -999999;
    Extents(m_showParentFloor && !m_floorPolygon.empty() ? m_floorPolygon : m_shape, minX, maxX, minY, maxY);
    // With no outline yet, growth is measured from the plan origin.
    if (minX > maxX) minX = maxX = minY = maxY = 0;
    // Only what sticks out on either side counts. An outline from 0 to 40 and a drawing from -10
    // to 60 give 10 + 20 = 30 units more to scroll.
    const double growX = std::max(0.0, minX - dminX) + std::max(0.0, dmaxX - maxX);
    const double growY = std::max(0.0, minY - dminY) + std::max(0.0, dmaxY - maxY);
    if (growX <= 0 && growY <= 0) return;
    m_extent[0] += growX;
    m_extent[1] += growY;
    m_scrollSize[0] += static_cast<int>(growX * m_state.scale);
    m_scrollSize[1] += static_cast<int>(growY * m_state.scale);
    ApplyScrollSizes();
}

bool CView2DGeometry::OpenCadDrawing() {
    ViewStateScope scope(m_state);
    // PaintViewport draws nothing while this is set, so the view is not painted with a half-read
    // drawing behind the file dialog or the message box.
    m_disabled = true;
    auto drawing = std::make_unique<CAutoCadData>();
    std::string path;
    bool read = false;
    if (ChooseCadDrawingFile(drawing.get(), this, path)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        drawing->ClearAcadData();
        const int diag = DiagDataIndex();
        CNewCadFile made(diag, path);
        const std::string name = made.Name();
        read = drawing->ReadFile(path, name, static_cast<int>(util::ReadINIInt("preferences", "WriteDWGEntityLog", 0)));
        QApplication::restoreOverrideCursor();
        if (!read) {
            // The CADFile the rule list made goes again with the failed read.
            CAutoCadData::ResetAllDWGLayerVisibilityFlags(diag);
            // Undo comes before the message box, so the failed CADFile is gone by the time the
            // user answers.
            made.Undo();
            std::fprintf(stderr, "%s\n", drawing->Error().c_str());
            platform::MessageBox("An error occurred while trying to read in the AutoCAD file.", "", platform::MB_OK);
        } else {
            drawing->CloseFile();
            const int cadType = ZIV_GetDBComponentID("CADFile");
            const int component = cadType > 0 && !name.empty() ? ZIV_GetObjectIndex(cadType, name.c_str()) : -1;
            drawing->SetOrlimoCADFileComponentIndex(component);
            if (component >= 0) {
                // The placement the new CADFile object was given.
                auto value = [component](const char* property, float fallback) {
                    float v = fallback;
                    const long id = ZIV_GetDatabaseID((std::string("CADFile:") + property).c_str());
                    if (id > 0 && ZIV_GetBDDataStatus(id, 0, component) > 0) ZIV_SetDataFloat(id, &v, fallback, 0, component);
                    return v;
                };
                int units = 1;
                const long unitsId = ZIV_GetDatabaseID("CADFile:ScaleUnits");
                if (unitsId > 0 && ZIV_GetBDDataStatus(unitsId, 0, component) > 0)
                    ZIV_SetDataInteger(unitsId, &units, 1, -1, component);
                const double perFoot = CadUnitsPerFoot(units);
                const float scale = value("ScaleValue", 1);
                drawing->SetUnits(units);
                // A missing unit size or a scale of 0 gives a factor of 1 instead of a division by
                // zero.
                drawing->SetScaleFactor(perFoot > 0 && scale != 0 ? perFoot / scale : 1);
                drawing->SetOriginX(value("OriginX", 0));
                drawing->SetOriginY(value("OriginY", 0));
                drawing->SetAzimuth(value("Azimuth", 0));
            }
            // Taken before the drawing is moved into its owner, for UseDrawing below. Inside this
            // block the name hides the bool read, which the return statement uses.
            CAutoCadData* read = drawing.get();
            // In the polygon editor a new drawing takes the place of the one it
            // held (which may be the one it owns and is about to let go).
            if (m_host && m_heldDrawing) m_heldDrawing = m_cad = nullptr;
            if (m_document) m_document->m_drawings.push_back(std::move(drawing));
            else m_ownDrawing = std::move(drawing);
            // Cleared before the properties dialog opens, so the view can draw the new drawing
            // while its placement is being set.
            m_disabled = false;
            // A new drawing's layers start as the file has them.
            CAutoCadData::ResetAllDWGLayerVisibilityFlags(diag);
            BindCadDrawing(nullptr);
            // The polygon editor without diagram data (the wizard's plan)
            // keeps the drawing it read under its outline.
            if (!m_cad && m_host) UseDrawing(read);
            if (m_cad) m_cad->InitializeDWGLayerVisibilityFlags(diag);
            if (m_cad) RunCadPropertiesDialog();
            m_snapOrder[0] = 1, m_snapOrder[1] = 2, m_snapOrder[2] = 3;
            ExtendToDrawing();
        }
    }
    // Cancel or failure: the new drawing goes; the one the diagram data names stays bound.
    m_disabled = false;
    BindCadDrawing(nullptr);
    UpdateCommandStates();
    viewport()->update();
    // True needs both a file that was read and a drawing bound at the end.
    return read && m_cad != nullptr;
}

// Registers a factory under the class name, so the page is created when the tab is wanted. It has
// no parent at first; whoever calls the factory puts it into the tab.
void RegisterPlanPage() {
    views::RegisterMainTabPage("CView2DGeometry", [](shell::CZq2Doc* document) -> QWidget* {
        return new CView2DGeometry(document);
    });
}

}  // namespace view2d
