// The polygon editor dialog (see the header).
#include "geometry/dlg_polygon_view.h"

#include "geometry/kv_polygon.h"
#include "geometry/vertex_bar.h"
#include "geometry/view_2d_geometry.h"
#include "geometry/wizard_zones.h"

#include "cadmesh/autocad_data.h"
#include "orlimo/orlimo.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "wizards/data_modified.h"
#include "wizards/wizard_driving.h"

#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"

#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QToolBar>

#include <utility>
#include <vector>

namespace view2d {

namespace {
// The margins of the view in the client area: the grid's panel on the left.
// Kind 3: the vertex grid starts below the placement controls.
constexpr int kPlacementGridTop = 200;

QIcon StripIcon(int picture) {
    static QPixmap strip = [] {
        QPixmap p(QStringLiteral(":/bitmaps/562.png"));
        if (!p.isNull()) p.setMask(p.createMaskFromColor(QColor(255, 0, 255)));
        return p;
    }();
    if (strip.isNull() || strip.width() < 16 * (picture + 1)) return QIcon();
    return QIcon(strip.copy(16 * picture, 0, 16, 15));
}

int ShellType() { return ZIV_GetDBComponentID("ShellWiz"); }

// Reads and sets a flag of the active ShellWiz; true when it read 0 and
// was switched on.
bool SwitchOnShellFlag(const char* property) {
    const long id = ZIV_GetDatabaseID(property);
    int v = 0;  // a flag never set reads 0
    if (id <= 0) return false;
    ZIV_SetDataInteger(id, &v, 0, -1, -1);
    if (v != 0) return false;
    const int one = 1;
    return ZIV_SetBDData(id, 0, &one, 0, -1) >= 0;
}
}  // namespace

// The editor's grid over the view's edit polygon: a typed row moves its
// vertex, the row after the last one adds a vertex.
class VertexGridLink : public spread::GridPolygonLink {
public:
    explicit VertexGridLink(CView2DGeometry* view) : m_view(view) {}
    int VertexCount() const override { return m_view->EditPolygon() ? m_view->EditPolygon()->m_nNumVertices : 0; }
    int VertexLimit() const override { return m_view->EditPolygon() ? m_view->EditPolygon()->VertexLimit() : 0; }
    bool Vertex(int i, double& x, double& y) const override {
        CKvPolygon* p = m_view->EditPolygon();
        if (!p || i < 0 || i >= p->m_nNumVertices) return false;
        x = p->m_vertices[i].x;
        y = p->m_vertices[i].y;
        return true;
    }
    void SetInsertPosition(int i) override {
        CKvPolygon* p = m_view->EditPolygon();
        if (p && i >= 0 && i < p->m_nNumVertices) p->SelectVertex(i);
    }
    void InsertVertex(double x, double y, int index, bool append) override {
        CKvPolygon* p = m_view->EditPolygon();
        if (!p) return;
        ViewStateScope scope(m_view->State());
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (append) {
            p->m_nSelectedVertex = p->m_nNumVertices - 1;
            p->m_bInsertMode = 1;
        } else {
            p->m_nSelectedVertex = index;
            p->m_bInsertMode = 0;
        }
        p->SetPendingVertex(fx, fy, DiagXToWnd(fx), DiagYToWnd(fy));
        if (p->InsertVertex() != 0) p->ClearPendingVertex();
        p->m_bClosed = p->m_nNumVertices > 2 ? 1 : 0;
        if (append) p->SelectVertex(p->m_nNumVertices - 1);
    }
    void Redraw() override {
        m_view->UpdateCommandStates();
        m_view->UpdateShapeStats();
        m_view->viewport()->update();
    }

private:
    CView2DGeometry* m_view;
};

CDlgPolygonView::CDlgPolygonView(shell::CZq2Doc* document, const QString& title, QWidget* parent, int editKind)
    : QDialog(parent), m_kind(editKind) {
    setObjectName(QStringLiteral("CDlgPolygonView"));
    setWindowTitle(title);
    setSizeGripEnabled(true);
    setMinimumSize(625, 465);
    m_view = new CView2DGeometry(document, this);
    m_view->SetHost(this);
    // The main toolbar: the mouse modes and the drawing's commands; the edit
    // toolbar: delete, undo, redo, view properties, edit and done.
    // The buttons of a bar: the view's actions with the strip's pictures
    // and their prompts as tool tips (0: a separator).
    auto fill = [this](QToolBar* bar, const char* id, const std::vector<std::pair<int, int>>& buttons) {
        bar->setObjectName(QString::fromLatin1(id));
        bar->setIconSize(QSize(16, 15));
        for (const auto& b : buttons) {
            if (!b.first) {
                bar->addSeparator();
                continue;
            }
            QAction* a = m_view->Action(b.first);
            a->setIcon(StripIcon(b.second));
            a->setToolTip(a->statusTip());
            bar->addAction(a);
        }
    };
    m_main = new QToolBar(this);
    fill(m_main, "32941", {{kSelectMode, 0}, {kZoomMode, 1}, {kPanMode, 2}, {0, 0}, {kCadOnly, 3}, {0, 0},
                           {kOpenCad, 4}, {kCadProperties, 5}, {kCadLayers, 6}});
    // Opening a drawing or changing its properties decides which of the
    // drawing's buttons apply.
    for (int id : {kOpenCad, kCadProperties})
        connect(m_view->Action(id), &QAction::triggered, this, [this] { UpdateLayerButtons(); });
    // Autoplot Mode: in kind 1 with [preferences] EnableFootprintAutoPlot,
    // in kind 2 with EnableZoningAutoPlot; hidden otherwise.
    if (m_kind != 3) {
        m_main->addSeparator();
        QAction* autoPlot = m_main->addAction(StripIcon(13), QStringLiteral("Autoplot Mode"));
        autoPlot->setData(33087);
        autoPlot->setObjectName(QStringLiteral("33087"));
        autoPlot->setToolTip(QStringLiteral("Autoplot Mode"));
        autoPlot->setCheckable(true);
        autoPlot->setVisible((m_kind == 1 && shell::g_bEnableFootprintAutoPlot) ||
                             (m_kind == 2 && shell::g_bEnableZoningAutoPlot));
        connect(autoPlot, &QAction::triggered, this, [this] { m_view->StartAutoPlot(); });
    }
    m_editBar = new QToolBar(this);
    fill(m_editBar, "32942", {{kViewProperties, 10}, {0, 0}});
    // Kind 0: 32955 starts editing with the grid shown, 32956 ends it; the
    // wizard's outlines are edited from the start.
    if (m_kind == 0) {
        QAction* start = m_editBar->addAction(StripIcon(11), QStringLiteral("Edit"));
        start->setData(32955);
        start->setObjectName(QStringLiteral("32955"));
        start->setToolTip(QStringLiteral("Edit selected shape"));
        QAction* end = m_editBar->addAction(StripIcon(12), QStringLiteral("Done"));
        end->setData(32956);
        end->setObjectName(QStringLiteral("32956"));
        end->setToolTip(QStringLiteral("Done editing shape"));
        end->setEnabled(false);
        // Each runs its command; then the one that applies is enabled.
        for (QAction* a : {start, end})
            connect(a, &QAction::triggered, this, [this, a, start, end] {
                m_view->OnCommand(a == start ? kEdit : kDone);
                const bool editing = m_view->EditState() != 0;
                start->setEnabled(!editing);
                end->setEnabled(editing);
                m_view->viewport()->update();
            });
        m_editBar->addSeparator();
    }
    for (const auto& b : std::vector<std::pair<int, int>>{{kDeleteVertex, 7}, {kUndo, 8}, {kRedo, 9}}) {
        QAction* a = m_view->Action(b.first);
        a->setIcon(StripIcon(b.second));
        a->setToolTip(a->statusTip());
        m_editBar->addAction(a);
    }

    m_grid = new spread::CZqGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("32945"));
    CPolygonVertexBar::SetUpVertexGrid(*m_grid);
    m_gridLink = std::make_unique<VertexGridLink>(m_view);
    m_grid->m_pPlanView = m_gridLink.get();
    m_grid->hide();
    const char* texts[] = {"Polygon Coords: ", "Floor Coords: ", "---", "---"};
    const int textIds[] = {32946, 32947, 33020, 33021};
    for (int i = 0; i < 4; ++i) {
        m_texts[i] = new QLabel(QString::fromLatin1(texts[i]), this);
        m_texts[i]->setObjectName(QString::number(textIds[i]));
        if (const QFont* f = util::GetSharedFont(1)) m_texts[i]->setFont(*f);
    }
    // The zone buttons: shown in kind 2 only, disabled in every other kind.
    const char* zoneTexts[] = {"Create New Zone", "Delete Active Zone"};
    for (int i = 0; i < 2; ++i) {
        m_zoneButtons[i] = new QPushButton(QString::fromLatin1(zoneTexts[i]), this);
        m_zoneButtons[i]->setObjectName(QString::number(1177 + i));
        if (const QFont* f = util::GetSharedFont(1)) m_zoneButtons[i]->setFont(*f);
        m_zoneButtons[i]->setVisible(m_kind == 2);
        m_zoneButtons[i]->setEnabled(m_kind == 2);
    }
    connect(m_zoneButtons[0], &QPushButton::clicked, this, &CDlgPolygonView::CreateNewZone);
    connect(m_zoneButtons[1], &QPushButton::clicked, this, &CDlgPolygonView::DeleteActiveZone);
    if (m_kind == 1 || m_kind == 2) CreateBackgroundCombo();
    const char* okText = util::GetUIString(14, 0);
    m_ok = new QPushButton(okText && *okText ? QString::fromLatin1(okText) : QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // The desktop less 20 pixels across and 40 down.
    const util::PlacementRect d = util::GetDesktopClientRect();
    const QRect desk(d.left, d.top, d.width(), d.height());
    resize(std::max(625, desk.width() - 20), std::max(465, desk.height() - 40));
    move(desk.left() + (desk.width() - width()) / 2, desk.top() + (desk.height() - height()) / 2);
    setMaximumSize(std::max(625, desk.width() - 15), std::max(465, desk.height() - 15));
    // Kind 3: the facets and the placement controls above the grid.
    if (m_kind == 3) CreatePlacementControls(8, kPlacementGridTop, util::X(232) - 8);
    Layout();
    UpdateLayerButtons();
    RestorePlacement();
    m_building = false;
    // The wizard's footprint or zone is edited from the start.
    if (m_kind == 1 || m_kind == 2) m_view->OnCommand(kEdit);
    Layout();
}

CDlgPolygonView::~CDlgPolygonView() {
    if (m_grid) m_grid->m_pPlanView = nullptr;
}

void CDlgPolygonView::CreateBackgroundCombo() {
    // Only when the wizard holds another building to show behind this one.
    const int type = ShellType();
    if (type <= 0 || ZIV_GetNumObjects(type) <= 1) return;
    const int current = ZIV_GetActiveObjectIndex(type);
    m_background = new QComboBox(this);
    m_background->setObjectName(QStringLiteral("1264"));
    m_background->setWhatsThis(QString::number(m_kind == 1 ? 100007 : 100008));
    const char* caption = util::GetUIString(10, 227);
    m_background->setToolTip(QString::fromLatin1(caption ? caption : ""));
    m_backgroundLabel = new QLabel(QStringLiteral("Background:"), this);
    if (const QFont* f = util::GetSharedFont(1)) {
        m_background->setFont(*f);
        m_backgroundLabel->setFont(*f);
    }
    // ShellWiz BackgroundShell: 0 none, k the k-th ShellWiz object.
    m_background->addItem(QStringLiteral("- none -"), 0);
    for (int i = 0, n = ZIV_GetNumObjects(type); i < n; ++i) {
        if (i == current) continue;
        int error = 0;
        if (const char* name = ZIV_GetObject(type, &error, i)) m_background->addItem(QString::fromLatin1(name), i + 1);
    }
    const long id = ZIV_GetDatabaseID("ShellWiz:BackgroundShell");
    int value = 0;
    if (id > 0) ZIV_SetDataInteger(id, &value, 0, -1, -1);
    const int at = m_background->findData(value);
    m_background->setCurrentIndex(at >= 0 ? at : 0);
    connect(m_background, QOverload<int>::of(&QComboBox::activated), this, [this, id](int index) {
        const int v = m_background->itemData(index).toInt();
        if (id > 0) ZIV_SetBDData(id, 0, &v, 0, -1);
        util::SendZqMessage(this, util::WM_ZQ_DATACHANGED, 0, static_cast<util::ZqLParam>(id));
    });
}

bool CDlgPolygonView::event(QEvent* e) {
    const QEvent::Type t = e->type();
    if (t == util::WM_ZQ_GEOMETRYCHANGED) {
        m_view->viewport()->repaint();
        return true;
    }
    if (t == util::WM_ZQ_DATACHANGED) {
        util::ZqMessageEvent* m = util::AsZqMessage(e);
        if (m && m->lParam() == static_cast<util::ZqLParam>(ZIV_GetDatabaseID("ShellWiz:BackgroundShell"))) {
            m_view->LoadWizardPolygons(false);
            m_view->ResetView();
        }
        if (m) m->setAnswer(1);
        return true;
    }
    return QDialog::event(e);
}

void CDlgPolygonView::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    if (!m_firstPaint) return;
    m_firstPaint = false;
    // The dialog marks the wizard's footprint or zoning as custom while it
    // is open; OK or Cancel takes the mark off when nothing was kept.
    if (m_kind == 1) m_setFootprintAtStart = SwitchOnShellFlag("ShellWiz:CustomFootprint");
    if (m_kind == 2) m_setZoningAtStart = SwitchOnShellFlag("ShellWiz:CustomZoning");
}

void CDlgPolygonView::UpdateLayerButtons() {
    const bool layers = m_view->CadDrawing() && m_view->CadDrawing()->GetNumLayers() > 0;
    for (int id : {kCadOnly, kCadProperties, kCadLayers})
        if (QAction* a = m_view->Action(id)) a->setEnabled(layers);
}

void CDlgPolygonView::SetStatisticsText(const QString& text) {
    if (m_texts[1]) m_texts[1]->setText(text);
}

QString CDlgPolygonView::StatisticsText() const { return m_texts[1] ? m_texts[1]->text() : QString(); }

void CDlgPolygonView::SetSegmentTexts(const QString& delta, const QString& length) {
    if (m_texts[2]) m_texts[2]->setText(delta);
    if (m_texts[3]) m_texts[3]->setText(length);
}

void CDlgPolygonView::CreateNewZone() {
    if (CheckCanCreateZone() < 0) return;
    m_view->SetActiveZone(-1);
}

void CDlgPolygonView::DeleteActiveZone() {
    const int n = CustomZoneCount();
    int k = n + 1;
    ReadActiveZoneIndex(k);
    if (k != n + 1 && !DeleteWizardZone(k)) return;
    WriteActiveZoneIndex(ActiveZoneAfterDelete(k, n));
    const long current = ZIV_GetDatabaseID("ShellWiz:ZoningCurrent");
    const int zero = 0;
    if (current > 0) ZIV_SetBDData(current, 0, &zero, 0, -1);
    if (m_view->EditPolygon()) m_view->EditPolygon()->ClearHistory();
    m_view->LoadWizardPolygons(true);
    m_view->viewport()->repaint();
}

void CDlgPolygonView::BoundZoneIndex(int zones) {
    int k = 0;
    if (ReadActiveZoneIndex(k) && k > zones) WriteActiveZoneIndex(std::max(1, zones));
}

void CDlgPolygonView::SavePlacement() {
    if (m_placementSaved) return;
    m_placementSaved = true;
    util::WindowPlacementRecord p;
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    p.showCommand = isMaximized() ? 3 : isMinimized() ? 2 : 1;
    util::WriteINIString(windowTitle().toStdString(), kPlacementKey, util::FormatWindowPlacement(p).c_str(), -1);
}

void CDlgPolygonView::RestorePlacement() {
    const std::string saved = util::ReadINIString(windowTitle().toStdString(), kPlacementKey, "", false, -1);
    const auto p = util::ParseWindowPlacement(saved);
    if (!p) return;  // not six whole numbers: the default place
    const util::PlacementRect r = util::FitPlacementToDesktop(p->normal, util::GetDesktopClientRect());
    setGeometry(r.left, r.top, r.width(), r.height());
    if (p->showCommand == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

void CDlgPolygonView::done(int result) {
    SavePlacement();
    QDialog::done(result);
}

void CDlgPolygonView::Layout() {
    using util::X;
    using util::Y;
    const int w = width(), h = height();
    // The toolbars at the left panel's top, one under the other.
    m_main->adjustSize();
    m_editBar->adjustSize();
    m_main->move(X(10), Y(20));
    m_editBar->move(X(10), Y(20) + 32);
    const int editBottom = Y(20) + 32 + m_editBar->height();
    // The view: the margins 232, 20, 20 and 50 layout units.
    const int left = X(232), top = Y(20);
    m_view->setGeometry(left, top, std::max(10, w - left - X(20)), std::max(10, h - top - Y(50)));
    // The grid fills the panel from 120 units + 100 pixels down (kind 3:
    // below the placement controls).
    const int panelRight = X(221);
    int gridTop = Y(120) + 100;
    if (m_kind == 3) gridTop = std::max(kPlacementGridTop, editBottom + Y(195));
    m_grid->setGeometry(8, gridTop, panelRight - 8, std::max(10, h - gridTop - Y(50)));
    if (m_kind == 3) PlaceControls();
    m_ok->setGeometry(w - X(85), h - Y(56), X(71), Y(23));
    // Under the view: the pointer line and the statistics line, and 325
    // units to the right of the view's left edge the two segment texts,
    // hidden when they would reach the OK button.
    const int textTop = m_view->geometry().bottom() + 1 + Y(5), line = Y(16);
    m_texts[0]->setGeometry(left + X(3), textTop, X(200), line);
    m_texts[1]->setGeometry(left + X(3), textTop + line, X(310), line);
    for (int i = 2; i < 4; ++i) {
        m_texts[i]->setGeometry(left + X(325), textTop + line * (i - 2), X(230), line);
        if (!m_building) m_texts[i]->setVisible(m_texts[i]->geometry().right() + X(10) < m_ok->geometry().left());
    }
    // The zone buttons just above the grid; the background combo under the toolbars.
    if (m_zoneButtons[0]) {
        m_zoneButtons[0]->setGeometry(8, gridTop - Y(65), panelRight - 8, Y(23));
        m_zoneButtons[1]->setGeometry(8, gridTop - Y(35), panelRight - 8, Y(23));
    }
    if (m_background) {
        m_backgroundLabel->setGeometry(X(10), editBottom + Y(16), X(70), Y(16));
        m_background->setGeometry(X(10) + X(77), editBottom + Y(14), panelRight - X(10) - X(77), Y(20));
    }
}

void CDlgPolygonView::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Layout();
}

void CDlgPolygonView::FillVertexGrid() {
    CKvPolygon* p = m_view->EditPolygon();
    std::vector<QPointF> v;
    if (p)
        for (int i = 0; i < p->m_nNumVertices; ++i) v.emplace_back(p->m_vertices[i].x, p->m_vertices[i].y);
    CPolygonVertexBar::FillVertexRows(*m_grid, v, true, "%.2f");
    m_grid->show();
}

void CDlgPolygonView::ClearVertexGrid() {
    CPolygonVertexBar::FillVertexRows(*m_grid, {}, true, "%.2f");
    m_grid->hide();
}

void CDlgPolygonView::accept() {
    // OK ends an edit first, asking about unsaved changes.
    int cancelled = 0;
    const bool saved = m_view->EndPolygonEditing(true, false, &cancelled);
    if (cancelled) return;
    // Nothing kept: the custom footprint this dialog switched on goes again.
    if (!saved && m_setFootprintAtStart) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        wizards::ClearCustomFootprint(true, -1);
        int force = 1;
        wizards::EvalWizardInputRulelist(&force);
        QApplication::restoreOverrideCursor();
    }
    if (m_kind == 1 || m_kind == 2) BoundZoneIndex(CustomZoneCount());
    QDialog::accept();
}

void CDlgPolygonView::reject() {
    // Unsaved shape changes go without a question.
    m_view->EndPolygonEditing(false, false, nullptr);
    if (m_setFootprintAtStart || m_setZoningAtStart) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_setFootprintAtStart) wizards::ClearCustomFootprint(true, -1);
        else wizards::ClearCustomZoning(true);
        int force = 1;
        wizards::EvalWizardInputRulelist(&force);
        QApplication::restoreOverrideCursor();
    } else if (m_kind == 2) {
        BoundZoneIndex(static_cast<int>(m_view->ZonePolygons().size()));
    }
    QDialog::reject();
}

void RegisterPolygonViewCommand(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(32940, [f] {
        CDlgPolygonView dialog(f->GetActiveDocument(), QStringLiteral("2-D View Test"), f, 0);
        if (f->m_services.runModal) f->m_services.runModal(dialog);
        else dialog.exec();
    });
}

}  // namespace view2d
