// The polygon editor dialog (see the header).
#include "geometry/dlg_polygon_view.h"

#include "geometry/kv_polygon.h"
#include "geometry/vertex_bar.h"
#include "geometry/view_2d_geometry.h"

#include "shell/main_frame.h"
#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"

#include <QAction>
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
constexpr int kLeft = 232, kTop = 40, kRight = 20, kBottom = 50;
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
}  // namespace

CDlgPolygonView::CDlgPolygonView(shell::CZq2Doc* document, const QString& title, QWidget* parent, int editKind)
    : QDialog(parent), m_kind(editKind) {
    setObjectName(QStringLiteral("CDlgPolygonView"));
    setWindowTitle(title);
    setSizeGripEnabled(true);
    setMinimumSize(640, 420);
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
    fill(m_main, "32941", {{kSelectMode, 0}, {kZoomMode, 1}, {kPanMode, 2}, {kCadOnly, 3}, {0, 0}, {kOpenCad, 4},
                           {kCadProperties, 5}, {kCadLayers, 6}});
    m_editBar = new QToolBar(this);
    fill(m_editBar, "32942", {{kDeleteVertex, 7}, {kUndo, 8}, {kRedo, 9}, {0, 0}, {kViewProperties, 10}, {0, 0}});
    // 32955 starts editing with the grid shown, 32956 ends it.
    QAction* start = m_editBar->addAction(StripIcon(11), QStringLiteral("Edit"));
    start->setData(32955);
    start->setObjectName(QStringLiteral("32955"));
    start->setToolTip(QStringLiteral("Edit the polygon"));
    connect(start, &QAction::triggered, this, [this] { m_view->OnCommand(kEdit); });
    QAction* end = m_editBar->addAction(StripIcon(12), QStringLiteral("Done"));
    end->setData(32956);
    end->setObjectName(QStringLiteral("32956"));
    end->setToolTip(QStringLiteral("End editing the polygon"));
    connect(end, &QAction::triggered, this, [this] { m_view->OnCommand(kDone); });

    m_grid = new spread::CZqGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("32945"));
    CPolygonVertexBar::SetUpVertexGrid(*m_grid);
    m_grid->hide();
    const char* texts[] = {"Polygon Coords: ", "Floor Coords: "};
    for (int i = 0; i < 2; ++i) {
        m_texts[i] = new QLabel(QString::fromLatin1(texts[i]), this);
        m_texts[i]->setObjectName(QString::number(32946 + i));
        if (const QFont* f = util::GetSharedFont(1)) m_texts[i]->setFont(*f);
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // The desktop less 20 pixels across and 40 down.
    const QRect desk = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::max(640, desk.width() - 20), std::max(420, desk.height() - 40));
    // Kind 3: the facets and the placement controls above the grid.
    if (m_kind == 3) CreatePlacementControls(8, kPlacementGridTop, kLeft - 8);
    Layout();
}

void CDlgPolygonView::Layout() {
    const int w = width(), h = height();
    m_main->adjustSize();
    m_editBar->adjustSize();
    m_main->move(8, 6);
    m_editBar->move(8 + m_main->width() + 8, 6);
    m_view->setGeometry(kLeft, kTop, std::max(10, w - kLeft - kRight), std::max(10, h - kTop - kBottom));
    const int gridTop = m_kind == 3 ? kPlacementGridTop : kTop;
    m_grid->setGeometry(8, gridTop, kLeft - 16, std::max(10, h - gridTop - kBottom));
    if (m_kind == 3) PlaceControls();
    m_ok->setGeometry(w - 85, h - 38, 71, 26);
    for (int i = 0; i < 2; ++i) m_texts[i]->setGeometry(kLeft + 325 * i, h - 38, 320, 24);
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
    m_view->EndPolygonEditing(true, false, &cancelled);
    if (cancelled) return;
    QDialog::accept();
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
