// The results view (results_view.h).
#include "results/results_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QToolBar>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "document/zq2_doc.h"
#include "lcc/lcc_commands.h"
#include "lcc/lcc_spread.h"
#include "lcc/program_lcc.h"
#include "parametric/parametric_run.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/logo_image.h"
#include "results/report_catalogue.h"
#include "results/results_tree_data.h"
#include "results/ruleset_sources.h"
#include "tesmar/sim_results.h"
#include "shell/app_context.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "yieldset/yieldset.h"

namespace results {

namespace fs = std::filesystem;

namespace {

// Milliseconds the mouse must rest before a value tip appears, and below, how long the tip stays.
// They are shared by all views, and a timer already running keeps its old time.
int g_hoverMs = 1000;
int g_hideMs = 2000;
constexpr int kTwipsPerPixel = reports::kTwipsPerScreenPixel;
constexpr const char* kNotLoaded = "Currently selected report was not loaded correctly.\nUnable to view report.";

// GetUIString may give null, which a std::string must not be built from.
std::string UiString(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// The toolbar's pictures, drawn (resource 506's seven buttons).
QIcon ToolIcon(int id) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.4));
    p.setBrush(Qt::black);
    switch (id) {
        case ID_RESULTS_PRINT:
            p.setBrush(Qt::white);
            p.drawRect(4, 1, 8, 5);
            p.setBrush(Qt::gray);
            p.drawRect(1, 6, 14, 6);
            p.setBrush(Qt::white);
            p.drawRect(4, 10, 8, 5);
            break;
        case ID_PREVIOUS_PAGE: {
            const QPointF t[] = {{11, 2}, {4, 8}, {11, 14}};
            p.drawPolygon(t, 3);
            break;
        }
        case ID_NEXT_PAGE: {
            const QPointF t[] = {{5, 2}, {12, 8}, {5, 14}};
            p.drawPolygon(t, 3);
            break;
        }
        case ID_ZOOM_OUT:
        case ID_ZOOM_IN:
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
            p.drawLine(QPointF(10, 10), QPointF(15, 15));
            p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
            // Both zoom buttons share the lens and the horizontal stroke; this vertical stroke
            // turns the minus into a plus.
            if (id == ID_ZOOM_IN) p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
            break;
        case ID_FIT_PAGE_WIDTH:
            p.setBrush(Qt::white);
            p.drawRect(3, 2, 10, 12);
            p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
            break;
        case ID_FIT_PAGE_HEIGHT:
            p.setBrush(Qt::white);
            p.drawRect(3, 2, 10, 12);
            p.drawLine(QPointF(8, 0.5), QPointF(8, 15.5));
            break;
        default: break;
    }
    return QIcon(pm);
}

// Decides in three places whether the hourly data command exists: in the context menu, in the
// command state and in the command itself.
bool DeveloperEdition() { return shell::MenuResourceForEdition(shell::g_nEdition) == 129; }

}  // namespace

// Counts from 0, while the catalogue counts from 1. It is -1 until the first view is made and
// outlives the view, so a later view opens with the same report.
int& ActiveReportIndex() {
    static int index = -1;
    return index;
}

std::string ResultsTraceFilePath() {
    std::string folder = platform::UserConfigFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "DbgReportRefresh.txt";
}

void CResultsView::SetTipTimes(int hoverMs, int hideMs) {
    g_hoverMs = hoverMs;
    g_hideMs = hideMs;
}

// ---------------------------------------------------------------------------
// The page widget.

CResultsPage::CResultsPage(CResultsView& view) : QWidget(&view), view_(view) {
    setObjectName("ResultsPage");
    // Qt does not clear the widget before painting, so DrawSheet fills the background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CResultsPage::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    view_.DrawSheet(p, e->rect());
}

// ---------------------------------------------------------------------------
// Creation.

CResultsView::CResultsView(shell::CMainFrame* frame, QWidget* parent) : QScrollArea(parent), frame_(frame) {
    setProperty("viewClass", QStringLiteral("CResultsView"));
    setObjectName("CResultsView");
    setFocusPolicy(Qt::StrongFocus);
    // The page widget keeps the size UpdateScrollSizes gives it, and the area scrolls over it when
    // it is larger than the window.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    page_ = new CResultsPage(*this);
    setWidget(page_);
    // Only the first view takes the default; report number 5 becomes index 4.
    if (ActiveReportIndex() < 0) ActiveReportIndex() = shell::g_nDefaultReportID - 1;
    shown_ = ActiveReportIndex();
    printMargin_ = static_cast<int>(util::ReadINIInt("preferences", "ResultsPrintMargin", 720));
    // Two values matter here: 10 shows a message at each page build, and 11 writes the trace file.
    // It is read before SetPageOrientation below, which already traces.
    debugReport_ = static_cast<int>(util::ReadINIInt("preferences", "DebugReport", 0));
    // The result-list folder: the engine folder, made absolute.
    listFolder_ = util::ReadINIString("paths", "KelvoPath", ".\\", true);
    std::replace(listFolder_.begin(), listFolder_.end(), '\\', '/');
    if (!listFolder_.empty() && listFolder_.back() != '/') listFolder_ += '/';
    for (int i = 0; i < kChartSlots; ++i) {
        ChartSlot& s = slots_[static_cast<std::size_t>(i)];
        // Both timers fire once per start: one after the mouse has rested, the other when the tip
        // has been up long enough.
        s.hover.setSingleShot(true);
        s.hide.setSingleShot(true);
        connect(&s.hover, &QTimer::timeout, this, [this, i] { OnHoverTimer(i); });
        connect(&s.hide, &QTimer::timeout, this, [this, i] { OnHideTimer(i); });
    }
    // Needs the print margin and the list folder set above, and must come before the orientation,
    // which depends on the active report's definitions.
    LoadReportDefinitions();
    const reports::CZq2Report* active = ActiveReport();
    SetPageOrientation(!active || active->portrait);
    // The runs tree empties the chosen runs before it frees them: the slots
    // go first.
    SetSelectedRunsClearedHook([this] {
        runs_.fill(nullptr);
        for (auto& p : runPaths_) p.clear();
    });
}

CResultsView::~CResultsView() {
    // The hook holds this view's address, so it goes first; a later rescan of the runs would
    // otherwise call into a destroyed view.
    SetSelectedRunsClearedHook(nullptr);
    DestroyPageObjects();
    layout_.reset();
    SelectedResultRuns().clear();
    if (toolbar_) delete toolbar_.data();
}

void CResultsView::LoadReportDefinitions() {
    const std::string folder = reports::ReportsFolder();
    // The RULES data of the parametric, analysis and life-cycle cost
    // reports: the open document's result sets.
    sources_ = std::make_unique<ResultSetSources>();
    // Gives back a function that looks the document up at each call. The sources thus follow
    // whichever document is open and yield null when there is none.
    auto set = [this](CKvRPSimulationResults parametric::CParametricRunSet::*member) {
        return [this, member]() -> CKvRPSimulationResults* {
            shell::CZq2Doc* doc = frame_ ? frame_->GetActiveDocument() : nullptr;
            return doc ? &(doc->m_parametricRuns.*member) : nullptr;
        };
    };
    sources_->parametric = set(&parametric::CParametricRunSet::m_parametricResults);
    sources_->analysis = set(&parametric::CParametricRunSet::m_analysisRunResults);
    sources_->lifeCycle = set(&parametric::CParametricRunSet::m_lccSummaryResults);
    // The reports of runs: the variables the reporting ruleset sets from
    // each run's results.
    sources_->runEngine = [] {
        shell::CZq2App* app = shell::GetZq2App();
        return app ? app->m_pReportKelvoBase : nullptr;
    };
    sources_->engineFolder = listFolder_;
    // Report i has the catalogue number i + 1. An object is kept for each index even when its file
    // is missing, so the two numberings stay in step. The catalogue entry is used without a null
    // test.
    for (int i = 0; i < kNumReports; ++i) {
        auto report = std::make_unique<reports::CZq2Report>(this, printMargin_);
        const ReportInfo* info = GetReportInfo(i + 1);
        std::string category = ReportCategoryFolder(info->category);
        std::replace(category.begin(), category.end(), '\\', '/');
        // Nothing is inserted between the first three parts, so the reports folder and the
        // category must bring the separators they need.
        report->folder = folder + category + info->name + "/";
        // Where the report's RULES data come from.
        report->category = info->category == kParametricRun ? reports::kCategoryParametric
                           : info->category == kAnalysis     ? reports::kCategoryAnalysis
                                                             : reports::kCategoryRun;
        const std::string file = report->folder + "Report.txt";
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) {
            // A broken file shows its message when the report is chosen.
            platform::MessageBoxHandler quiet = platform::SetMessageBoxHandler(
                [](const platform::MessageBoxRequest&) { return static_cast<int>(platform::IDOK); });
            report->ReadDefinitionsFile(file);
            // Despite its name, the variable holds the handler that was in force before, and this
            // puts it back.
            platform::SetMessageBoxHandler(quiet);
        }
        report->currentPage = 0;
        report->currentPageDef = 0;
        if (reports::CReportPage* def = report->CurrentPageDef()) def->currentComponent = 0;
        report->rulesetSources = sources_.get();
        reports_[static_cast<std::size_t>(i)] = std::move(report);
    }
}

// An index out of range gives null, so ActiveReport can be null as well and its callers test for
// that.
reports::CZq2Report* CResultsView::Report(int index) const {
    return index >= 0 && index < kNumReports ? reports_[static_cast<std::size_t>(index)].get() : nullptr;
}

reports::CZq2Report* CResultsView::ActiveReport() const { return Report(shown_); }

void CResultsView::OnInitialUpdate() {
    CreateReportsToolBar();
    if (frame_) frame_->SetMainView(this);
    // The page is made at the first showing, when the window has its size.
}

// The toolbar is a child of the view, not of the scrolled page, so it stays in place while the
// page moves. Each action carries its command number as its object name, and the code that
// refreshes the buttons turns that name back into a number.
void CResultsView::CreateReportsToolBar() {
    auto* bar = new QToolBar(QStringLiteral("Reports"), this);
    bar->setObjectName(QString::number(ID_REPORTS_BAR));
    bar->setIconSize(QSize(16, 16));
    bar->setAutoFillBackground(true);
    const struct {
        int id;
        const char* tip;
    } kButtons[] = {{ID_RESULTS_PRINT, "Print"},       {0, nullptr},
                    {ID_PREVIOUS_PAGE, "Previous Page"}, {ID_NEXT_PAGE, "Next Page"},
                    {0, nullptr},                        {ID_ZOOM_OUT, "Zoom Out"},
                    {ID_ZOOM_IN, "Zoom In"},             {0, nullptr},
                    {ID_FIT_PAGE_WIDTH, "Fit Width"},    {ID_FIT_PAGE_HEIGHT, "Fit Height"}};
    for (const auto& b : kButtons) {
        // An id of 0 marks a separator.
        if (!b.id) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(ToolIcon(b.id), QString::fromLatin1(b.tip));
        a->setObjectName(QString::number(b.id));
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setStatusTip(QString::fromLatin1(b.tip));
        const int id = b.id;
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    bar->adjustSize();
    toolbar_ = bar;
    bar->show();
    if (frame_) {
        // The frame keeps these functions and may call them after the view is gone; the guarded
        // pointer is then null and they do nothing.
        QPointer<CResultsView> self(this);
        frame_->RegisterCommandHandler(ID_REPORTS_BAR, [self] {
            if (self && self->toolbar_) self->toolbar_->setVisible(!self->toolbar_->isVisible());
        });
        frame_->SetCommandUpdateRule(ID_REPORTS_BAR, [self] { return self && self->toolbar_; });
        frame_->SetCommandCheckRule(ID_REPORTS_BAR, [self] { return self && self->toolbar_ && self->toolbar_->isVisible(); });
    }
}

// In a view 1000 pixels wide, a toolbar of 200 goes to x = 765. A view too narrow for it gets x =
// 0 instead of a negative place.
void CResultsView::PlaceToolBar() {
    if (!toolbar_) return;
    toolbar_->adjustSize();
    // At the view's top right, 35 pixels in, 10 down.
    toolbar_->move(std::max(0, width() - toolbar_->width() - 35), 10);
    toolbar_->raise();
}

// ---------------------------------------------------------------------------
// Page geometry.

void CResultsView::SetPageOrientation(bool portrait) {
    // The report's margins count only if its definitions were read; otherwise both are 0. This
    // changes the geometry alone, so UpdateScrollSizes must follow before the sheet and the scroll
    // range match it.
    const reports::CZq2Report* r = ActiveReport();
    const bool have = r && r->GetReadResult() == 1;
    geometry_ = ComputePageGeometry(portrait, have, have ? r->horizontalMargin : 0, have ? r->verticalMargin : 0);
    portrait_ = portrait;
    Trace("SetPageOrientation " + std::string(portrait ? "portrait" : "landscape"));
}

void CResultsView::UpdateScrollSizes() {
    sheet_ = LayoutPage(geometry_);
    // A fitted page follows the window's size: the scroll bar across the fit
    // stays, or its coming and going would resize the page without end.
    const Qt::ScrollBarPolicy vertical = fitMode_ == kFitWidth ? Qt::ScrollBarAlwaysOn
                                         : fitMode_ == kFitHeight ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    const Qt::ScrollBarPolicy horizontal = fitMode_ == kFitHeight ? Qt::ScrollBarAlwaysOn
                                           : fitMode_ == kFitWidth ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    // The policies are set before the viewport is measured, because a scroll bar takes room from
    // it. They are set only when they differ, which avoids needless layout changes and resize
    // events.
    if (verticalScrollBarPolicy() != vertical) setVerticalScrollBarPolicy(vertical);
    if (horizontalScrollBarPolicy() != horizontal) setHorizontalScrollBarPolicy(horizontal);
    const QSize client = viewport()->size();
    // Sheet and window are compared in twips: at 15 twips a pixel, a window 800 pixels wide counts
    // as 12000.
    const int w = client.width() * kTwipsPerPixel, h = client.height() * kTwipsPerPixel;
    extent_ = ScrollExtent(fitMode_, sheet_, w, h, kZoomLevels[zoomLevel_]);
    // A tiny window still gets a page widget of at least one pixel each way.
    page_->resize(std::max(1, extent_.width / kTwipsPerPixel), std::max(1, extent_.height / kTwipsPerPixel));
}

// Heights run upwards in paper units, so the bottom lies below the top by subtraction.
reports::PageRect CResultsView::Frame() const {
    reports::PageRect f;
    f.left = geometry_.leftMargin;
    f.top = geometry_.topMargin;
    f.right = f.left + geometry_.printableWidth;
    f.bottom = f.top - geometry_.printableHeight;
    return f;
}

QPoint CResultsView::PageOrigin() const { return QPoint(sheet_.originX, sheet_.originY); }

QWidget* CResultsView::PageWidget() { return page_; }

QRect CResultsView::LogicalToDeviceRect(const reports::PageRect& r) const {
    // Paper units (zoomed) to the page widget: the sheet's half-centimetre
    // border first, 15 twips a pixel.
    const double z = zoom_;
    // Only the border is multiplied by the zoom here, so the rectangle passed in must already be
    // zoomed. Paper y falls towards the foot of the page, hence the changed sign: y = -1440 lies
    // 1440 / 15 = 96 pixels below the border.
    const double bx = kHalfCentimetreTwips * z, by = kHalfCentimetreTwips * z;
    const int x0 = static_cast<int>((r.left + bx) / kTwipsPerPixel), x1 = static_cast<int>((r.right + bx) / kTwipsPerPixel);
    const int y0 = static_cast<int>((-r.top + by) / kTwipsPerPixel), y1 = static_cast<int>((-r.bottom + by) / kTwipsPerPixel);
    // A QRect built from two points includes both, so 1 is taken off: edges at 10 and 20 give a
    // width of 10.
    return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1) - 1, std::max(y0, y1) - 1));
}

void CResultsView::DrawSheet(QPainter& p, const QRect& clip) {
    // While printing, the zoom and the page objects are those of the printed page, so the screen
    // is left alone.
    if (printing_) return;
    p.fillRect(clip, QColor(128, 128, 128));
    const double z = zoom_;
    // Rounds to the nearest pixel: 1440 twips at zoom 0.5 are 720 / 15 = 48 pixels.
    auto px = [z](int v) { return static_cast<int>(std::lround(v * z / kTwipsPerPixel)); };
    const QRect sheet(QPoint(px(sheet_.page.left), px(-sheet_.page.top)),
                      QPoint(px(sheet_.page.right), px(-sheet_.page.bottom)));
    p.fillRect(sheet, Qt::white);
    p.setPen(QPen(QColor(64, 64, 64), 3));
    const QPoint corners[] = {{sheet.left() - 1, sheet.top() - 1}, {sheet.right() + 1, sheet.top() - 1},
                              {sheet.right() + 1, sheet.bottom() + 1}, {sheet.left() - 1, sheet.bottom() + 1},
                              {sheet.left() - 1, sheet.top() - 1}};
    p.drawPolyline(corners, 5);
    if (layout_) layout_->DrawPage(p);
}

// ---------------------------------------------------------------------------
// Fit and zoom.

void CResultsView::FitWidth() { FitTo(kFitWidth); }

void CResultsView::FitHeight() { FitTo(kFitHeight); }

// The order matters: the mode decides the scroll bars, these decide the client size, and that
// decides the zoom. The old page objects are hidden first so that they are not seen at the wrong
// scale, and then the page is built again at the new zoom.
void CResultsView::FitTo(int mode) {
    ShowPageObjects(false);
    fitMode_ = mode;
    UpdateScrollSizes();
    zoom_ = FittedZoom(extent_, sheet_);
    page_->update();
    InitializeReportPage(false);
}

void CResultsView::ZoomIn() { ZoomTo(ZoomInLevel(zoom_)); }

void CResultsView::ZoomOut() { ZoomTo(ZoomOutLevel(zoom_)); }

// The level is a percentage, so 150 gives zoom 1.5. It must be one of kZoomLevels, because its
// index is kept and UpdateScrollSizes reads the table with it.
void CResultsView::ZoomTo(int level) {
    ShowPageObjects(false);
    zoomLevel_ = static_cast<int>(std::find(std::begin(kZoomLevels), std::end(kZoomLevels), level) - std::begin(kZoomLevels));
    fitMode_ = kFixedZoom;
    zoom_ = level / 100.0f;
    UpdateScrollSizes();
    page_->update();
    InitializeReportPage(false);
}

void CResultsView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    PlaceToolBar();
    // Before the first showing there is no page to fit; showEvent does that work.
    if (!layout_ && firstDraw_) return;
    UpdateScrollSizes();
    if (fitMode_ != kFixedZoom) {
        const float z = FittedZoom(extent_, sheet_);
        // The page is rebuilt only when the fitted zoom really changed. Rebuilding may itself
        // resize the view, and without this test the two could keep triggering each other.
        if (std::fabs(z - zoom_) > 1e-4f) {
            zoom_ = z;
            InitializeReportPage(false);
        }
    }
}

void CResultsView::showEvent(QShowEvent* e) {
    QScrollArea::showEvent(e);
    // Later showings keep the zoom, page and scroll position the user left.
    if (!firstDraw_) return;
    // The first showing: the toolbar floated, the zoom fitted, the page
    // made, the view scrolled to the top of the printable area.
    firstDraw_ = false;
    PlaceToolBar();
    UpdateScrollSizes();
    zoom_ = FittedZoom(extent_, sheet_);
    InitializeReportPage(false);
    verticalScrollBar()->setValue(0);
}

// ---------------------------------------------------------------------------
// Commands.

bool CResultsView::IsCommandEnabled(int id) const {
    // A report whose definitions were not read counts as having 0 pages. Commands without a case
    // of their own are enabled.
    const reports::CZq2Report* r = ActiveReport();
    const bool valid = r && r->GetReadResult() == 1;
    const CommandStates s =
        ComputeCommandStates(toolbar_ != nullptr, zoom_, valid, r ? r->currentPage : 0, valid ? r->GetNumPages() : 0);
    switch (id) {
        case ID_ZOOM_IN: return s.zoomIn;
        case ID_ZOOM_OUT: return s.zoomOut;
        case ID_NEXT_PAGE: return s.nextPage;
        case ID_PREVIOUS_PAGE: return s.previousPage;
        case ID_REPORTS_BAR: return toolbar_ != nullptr;
        case ID_RETRIEVE_HOURLY_DATA: return DeveloperEdition();
        default: return true;
    }
}

// The toolbar and the context menu both end here. Zoom and page steps are tested again at this
// point, because the state shown on a button or menu item may be older than the page.
void CResultsView::OnCommand(int id) {
    switch (id) {
        case ID_FIT_PAGE_WIDTH: FitWidth(); break;
        case ID_FIT_PAGE_HEIGHT: FitHeight(); break;
        case ID_ZOOM_IN:
            if (IsCommandEnabled(id)) ZoomIn();
            break;
        case ID_ZOOM_OUT:
            if (IsCommandEnabled(id)) ZoomOut();
            break;
        case ID_NEXT_PAGE:
            if (IsCommandEnabled(id)) ViewNextPage();
            break;
        case ID_PREVIOUS_PAGE:
            if (IsCommandEnabled(id)) ViewPreviousPage();
            break;
        case ID_CHART_PROPERTIES:
            // contextChart_ is the slot for which the menu was opened. ChartAt gives null if the
            // page now has no chart there, and the command then does nothing.
            if (reports::CReportChartView* c = ChartAt(contextChart_))
                c->ShowPropertiesDialog(this, mapToGlobal(QPoint(0, 0)));
            break;
        case ID_CHART_COPY:
            if (reports::CReportChartView* c = ChartAt(contextChart_)) {
                c->CopyToClipboard();
                platform::MessageBox("Graph copied to Clipboard.");
            }
            break;
        case ID_RETRIEVE_HOURLY_DATA:
            if (DeveloperEdition()) RetrieveHourlyData();
            break;
        case ID_RESULTS_PRINT: OnFilePrint(); break;
        case ID_RESULTS_SAVE_AS:
            if (frame_) frame_->OnFileSaveAs();
            break;
        case ID_REPORTS_BAR:
            if (toolbar_) toolbar_->setVisible(!toolbar_->isVisible());
            break;
        default: break;
    }
    // A command may change the zoom or the page, so the buttons are brought up to date after each
    // one.
    if (toolbar_)
        for (QAction* a : toolbar_->actions())
            if (!a->isSeparator()) a->setEnabled(IsCommandEnabled(a->objectName().toInt()));
}

bool CResultsView::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        const QEvent::Type t = e->type();
        if (t == util::WM_ZQ_SWITCHREPORT) {
            // Here lParam carries the runs tree, which OnSwitchReport then messages directly; it
            // may be null, and the chosen runs are then taken as they are.
            m->setAnswer(OnSwitchReport(static_cast<int>(m->wParam()), reinterpret_cast<QObject*>(m->lParam())));
            return true;
        }
        if (t == util::WM_ZQ_SWITCHPROJECTRUN) {
            m->setAnswer(OnSwitchProjectRun());
            return true;
        }
        if (t == util::WM_ZQ_PRINT || t == util::WM_ZQ_PRINT2) {
            OnFilePrint();
            m->setAnswer(1);
            return true;
        }
        if (t == util::WM_ZQ_PRINTPREVIEW) {
            OnFilePrintPreview();
            m->setAnswer(1);
            return true;
        }
    }
    return QScrollArea::event(e);
}

void CResultsView::keyPressEvent(QKeyEvent* e) {
    // The page keys turn report pages and are swallowed even at the first or last page, so they do
    // not scroll the view.
    if (e->key() == Qt::Key_PageDown) {
        if (IsCommandEnabled(ID_NEXT_PAGE)) ViewNextPage();
        return;
    }
    if (e->key() == Qt::Key_PageUp) {
        if (IsCommandEnabled(ID_PREVIOUS_PAGE)) ViewPreviousPage();
        return;
    }
    QScrollArea::keyPressEvent(e);
}

void CResultsView::AddContextMenuItems(QMenu* menu) {
    const reports::CZq2Report* r = ActiveReport();
    const bool valid = r && r->GetReadResult() == 1;
    // The states are worked out once, when the menu is built; each opening builds a new menu.
    const CommandStates s = ComputeMenuStates(zoom_, valid, r ? r->currentPage : 0, valid ? r->GetNumPages() : 0);
    auto add = [&](int id, const char* text, bool enabled) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::number(id));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(ID_FIT_PAGE_WIDTH, "Fit Page Width", true);
    add(ID_FIT_PAGE_HEIGHT, "Fit Page Height", true);
    add(ID_ZOOM_IN, "Zoom In", s.zoomIn);
    add(ID_ZOOM_OUT, "Zoom Out", s.zoomOut);
    menu->addSeparator();
    add(ID_PREVIOUS_PAGE, "Previous Page", s.previousPage);
    add(ID_NEXT_PAGE, "Next Page", s.nextPage);
    if (DeveloperEdition()) add(ID_RETRIEVE_HOURLY_DATA, "Retreive Hourly Data", true);
}

QMenu* CResultsView::BuildContextMenu(int chartSlot) {
    auto* menu = new QMenu(this);
    menu->setObjectName("ResultsViewMenu");
    // The menu deletes itself when it closes, so callers only pop it up and must not keep the
    // pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    AddContextMenuItems(menu);
    // A negative slot gives the plain page menu. For a chart the slot is remembered, because the
    // Properties and Copy commands carry only their own number.
    if (chartSlot >= 0) {
        contextChart_ = chartSlot;
        menu->addSeparator();
        QAction* p = menu->addAction(QStringLiteral("Properties..."));
        p->setObjectName(QString::number(ID_CHART_PROPERTIES));
        connect(p, &QAction::triggered, this, [this] { OnCommand(ID_CHART_PROPERTIES); });
        QAction* c = menu->addAction(QStringLiteral("Copy"));
        c->setObjectName(QString::number(ID_CHART_COPY));
        connect(c, &QAction::triggered, this, [this] { OnCommand(ID_CHART_COPY); });
    }
    return menu;
}

void CResultsView::contextMenuEvent(QContextMenuEvent* e) {
    BuildContextMenu(-1)->popup(e->globalPos());
}

// ---------------------------------------------------------------------------
// Runs.

void CResultsView::FillRunSlots() {
    // Takes a copy of the shared choice, so the page works from fixed slots until the next call.
    // Places beyond the list become null with an empty path. A run without an owning project keeps
    // its pointer but gets an empty path, which is why later loops test both.
    const auto& chosen = SelectedResultRuns();
    const std::size_t n = std::min<std::size_t>(kRunSlots, chosen.size());
    for (std::size_t k = 0; k < static_cast<std::size_t>(kRunSlots); ++k) {
        const CZqResultsEntry* e = k < n ? chosen[k] : nullptr;
        runs_[k] = e;
        runPaths_[k] = e && e->m_pOwner ? IndexFolder(e->m_pOwner->m_sIndexPath) + e->m_sFileBaseName : std::string();
    }
}

// Counts over all slots, whereas RunCount stops at the capacity of the shown report.
int CResultsView::FilledRunSlots() const {
    int n = 0;
    for (std::size_t k = 0; k < runs_.size(); ++k)
        if (runs_[k] && !runPaths_[k].empty()) ++n;
    return n;
}

std::string CResultsView::RunPath(int slot) const {
    return slot >= 0 && slot < kRunSlots ? runPaths_[static_cast<std::size_t>(slot)] : std::string();
}

int CResultsView::RunCount() const {
    // The shared list may be longer than the report can take, for instance when a single-run
    // report follows a comparison of five runs; then at most one slot counts.
    const int capacity = GetReportRunCapacity(shown_ + 1);
    int n = 0;
    for (int k = 0; k < capacity && k < kRunSlots; ++k)
        if (runs_[static_cast<std::size_t>(k)] && !runPaths_[static_cast<std::size_t>(k)].empty()) ++n;
    return n;
}

std::vector<std::string> CResultsView::RunNames() const {
    std::vector<std::string> names;
    const int capacity = GetReportRunCapacity(shown_ + 1);
    // Only the pointer is tested here, so a run without a path is named although RunCount leaves
    // it out.
    for (int k = 0; k < capacity && k < kRunSlots; ++k)
        if (runs_[static_cast<std::size_t>(k)]) names.push_back(runs_[static_cast<std::size_t>(k)]->m_sFileBaseName);
    return names;
}

// ---------------------------------------------------------------------------
// Switches.

bool CResultsView::LoadCategoryResults(std::string& failure) {
    // Prepares the data that some report categories need beyond the runs themselves. On false,
    // failure holds the text for the user. The callers test that text and not the result, so each
    // failing path must set it.
    const ReportInfo* info = GetReportInfo(shown_ + 1);
    if (!info) return true;
    shell::CZq2Doc* doc = frame_ ? frame_->GetActiveDocument() : nullptr;
    if (info->category == kParametricRun) {
        // The parametric runs' results file: the first run's index path with
        // "prr" for its last three characters, read into the document's
        // parametric results (emptied when there is none).
        const CZqResultsEntry* first = runs_[0];
        std::string prr = first && first->m_pOwner ? first->m_pOwner->m_sIndexPath : std::string();
        // "house.zqh" becomes "house.prr".
        if (prr.size() >= 3) prr.replace(prr.size() - 3, 3, "prr");
        CKvRPSimulationResults* set = doc ? &doc->m_parametricRuns.m_parametricResults : nullptr;
        // Emptied before reading, so that results of another project cannot remain when this one
        // has no file.
        if (set) set->RemoveAll();
        std::error_code ec;
        bool read = false;
        if (set && !prr.empty() && fs::is_regular_file(prr, ec)) {
            // An exception while reading is traced and then treated like a missing file. What was
            // read up to then is thrown away below.
            try {
                read = set->ReadRulesetVariables(prr) != 0;
            } catch (const std::exception& e) {
                Trace(std::string("Reading ") + prr + ": " + e.what());
            }
            if (!read) set->RemoveAll();
        }
        if (!read) {
            failure = "Parametric Run Results not found.";
            return false;
        }
        return true;
    }
    // Only tests that the results file of the first run exists; nothing is read here. Without a
    // run the switch goes on.
    if (shell::g_bShowRestaurantReport && info->category == kAnalysis) {
        const CZqResultsEntry* first = runs_[0];
        if (!first) return true;
        const std::string ear = runPaths_[0] + UiString(44, 1) + ".ear";
        std::error_code ec;
        if (!fs::is_regular_file(ear, ec)) {
            failure = "Analysis Results not found.";
            return false;
        }
    }
    // Indexes 15 to 17 are reports 16 to 18. This test comes before the next one, which uses the
    // document without a null check.
    if (shown_ >= 15 && shown_ <= 17 && !doc) {
        // No document to hold the life-cycle cost summary.
        failure = "Unable to generate LCC results.";
        return false;
    }
    // A summary is shown only for the runs it was calculated over: one left
    // by a series or by other runs chosen before is calculated again.
    if (shown_ >= 15 && shown_ <= 17 &&
        (!doc->m_parametricRuns.LCCSummaryCurrent || doc->m_parametricRuns.LCCSummaryRuns != ChosenRunKeys(11))) {
        // The life-cycle costs of the chosen runs, calculated on a workbook
        // that is never shown; it stores the summary the reports read.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool built = false;
        {
            // The host lives only for the calculation and is gone before the cursor is put back.
            // The frame pointer can be used here because the document was obtained through it.
            std::unique_ptr<lcc::ProgramLccHost> host = lcc::MakeProgramLccHost(*frame_, *doc);
            built = lcc::CalculateLifeCycleCostsHidden(*host, true, false, false, false);
        }
        QApplication::restoreOverrideCursor();
        if (!built) {
            failure = "Unable to generate LCC results.";
            return false;
        }
    }
    return true;
}

// Changes the shown report. A number out of range or the report already shown is answered with 1
// and changes nothing.
int CResultsView::OnSwitchReport(int n, QObject* runsTree) {
    Trace("OnSwitchReport " + std::to_string(n));
    if (n <= 0 || n > kNumReports || n - 1 == shown_) return 1;
    // Must precede the change of shown_, because StopHoverTimers uses it to find the charts that
    // have tips.
    StopHoverTimers();
    DestroyPageObjects();
    shown_ = n - 1;
    ActiveReportIndex() = shown_;
    SetActiveReport(n);
    std::string failure;
    if (runsTree) {
        // The runs tree takes the report's capacity first, then rebuilds the
        // chosen runs for it.
        util::SendZqMessage(runsTree, util::WM_ZQ_SWITCHREPORT, static_cast<util::ZqWParam>(n), 0);
        util::SendZqMessage(runsTree, util::WM_ZQ_STORERUNSELECTION, 0, 0);
    }
    // Follows the two messages above, because the runs tree has by now rebuilt the shared list for
    // the new capacity; copied earlier, the slots would hold the runs of the previous report.
    FillRunSlots();
    LoadCategoryResults(failure);
    if (reports::CZq2Report* r = ActiveReport()) {
        // Clearing the flag makes the next page build read the data again, and the report opens at
        // its first page.
        r->dataLoaded = 0;
        r->currentPage = 0;
        r->currentPageDef = 0;
        if (reports::CReportPage* def = r->CurrentPageDef()) def->currentComponent = 0;
    }
    if (failure.empty()) {
        if (!printing_) {
            InitializeReportPage(false);
            page_->update();
        }
    } else {
        // Without a layout the sheet is painted blank, so the previous report does not stay
        // visible behind the message.
        layout_.reset();
        page_->update();
        platform::MessageBox(failure);
    }
    return 1;
}

int CResultsView::OnSwitchProjectRun() {
    Trace("OnSwitchProjectRun");
    reports::CZq2Report* r = ActiveReport();
    if (!r) return 0;
    const auto& chosen = SelectedResultRuns();
    // Nothing to do when a single-run report already shows this run with its data. Comparing
    // addresses works here because the cleared hook nulls the slots when runs are freed, so a new
    // run at an old address is not mistaken for the one shown.
    if (IsSingleRunReport(shown_ + 1) && runs_[0] && !chosen.empty() && chosen[0] == runs_[0] && r->dataLoaded)
        return 1;
    StopHoverTimers();
    FillRunSlots();
    // The new choice concerns each report, so all lose their loaded mark and go back to their
    // first page. Only the active one is built now; the others read their data when they are
    // shown.
    for (auto& each : reports_) {
        each->dataLoaded = 0;
        each->currentPageDef = 0;
        each->currentPage = 0;
        if (reports::CReportPage* def = each->CurrentPageDef()) def->currentComponent = 0;
    }
    std::string failure;
    LoadCategoryResults(failure);
    if (!failure.empty()) {
        DestroyPageObjects();
        r->projectName.clear();
        r->runName.clear();
        r->runTime = 0;
        // Made again after the names are cleared, so that the headings do not name the previous
        // run.
        r->CreateHeadersFooters(0);
        page_->update();
        platform::MessageBox(failure);
        return 1;
    }
    InitializeReportPage(false);
    page_->update();
    return 1;
}

// ---------------------------------------------------------------------------
// The page.

void CResultsView::DestroyPageObjects() {
    if (layout_) layout_->DestroyPageObjects();
}

void CResultsView::ShowPageObjects(bool show) {
    if (layout_) layout_->ShowPageObjects(show);
}

// Builds the current page of the active report from scratch: old objects destroyed, orientation
// matched, data read if needed, objects created, filled and shown. It takes page, component, zoom
// and run slots as they stand, so callers set these first. With printing true it reads no data and
// shows nothing on the screen.
void CResultsView::InitializeReportPage(bool printing) {
    reports::CZq2Report* r = ActiveReport();
    if (!r) return;
    // Making the page's windows lays them out, which may resize the view:
    // the page being made is not made again from inside.
    if (initializing_) {
        // A nested request for the screen is only noted; the running call starts it from the event
        // loop once it has finished.
        pendingInit_ = !printing;
        return;
    }
    // The destructor clears the flag on each way out, including the early return below and an
    // exception. A flag left set would block further page builds.
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(initializing_);
    if (debugReport_ == 10)
        platform::MessageBox("CResultsView::InitializeReportPage()\n   ActiveReport=" + std::to_string(shown_) +
                             "\n   FirstTime=" + (firstDraw_ ? "T" : "F"));
    Trace("InitializeReportPage " + std::to_string(shown_) + (printing ? " printing" : ""));
    if (r->GetReadResult() != 1) {
        DestroyPageObjects();
        layout_.reset();
        page_->update();
        platform::MessageBox(r->GetErrorText().empty() ? std::string(kNotLoaded) : r->GetErrorText());
        return;
    }
    DestroyPageObjects();
    // A printed page does not touch the screen's orientation. When the orientation changes, a
    // fitted page gets a new zoom and a fixed zoom stays.
    if (!printing && (r->portrait != 0) != portrait_) {
        SetPageOrientation(r->portrait != 0);
        UpdateScrollSizes();
        if (fitMode_ != kFixedZoom) zoom_ = FittedZoom(extent_, sheet_);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    layout_.reset();
    layout_ = std::make_unique<reports::CReportLayout>(*r, *this);
    layout_->SetLogoSource(reports::ReportsFolder(), reports::ImageFileLogoLoader());
    const ReportInfo* info = GetReportInfo(shown_ + 1);
    r->title = info->name;
    bool loadFailed = false;
    const CZqResultsEntry* first = runs_[0];
    // Data are read for the screen only; printing uses what the report already holds.
    if (!printing && first && !runPaths_[0].empty()) {
        auto loadFailedBox = [&] {
            platform::MessageBox(
                "Unable to load all of the results data requested for this report.\nSome report data may be set to "
                "zero.");
        };
        r->projectName = first->m_pOwner ? first->m_pOwner->m_sProjectTitle : std::string();
        r->runName = first->m_sFileBaseName;
        r->runTime = first->m_lRunTime;
        if (IsSingleRunReport(shown_ + 1)) {
            if (!r->dataLoaded && KvR_LoadNHKData(runPaths_[0].c_str()) >= 0) {
                r->ClearData();
                // Definition files from version 3 on are filled by LoadData. Older ones are filled
                // later by FillCodedReport, which tests for a version below 3.
                if (r->GetFileVersion() >= 3 && r->LoadData(listFolder_, runPaths_[0]) < 0) {
                    loadFailed = true;
                    loadFailedBox();
                }
            }
        } else if (r->GetFileVersion() >= 5) {
            FillRunSlots();
            if (!r->dataLoaded) {
                r->ClearData();
                legend_.clear();
                const int capacity = GetReportRunCapacity(shown_ + 1);
                // Counts the runs that could be loaded, not the slots. If slot 1 of 0 to 2 fails,
                // the others become runs 0 and 1 in the data and 1 and 2 in the legend, without a
                // gap.
                int counter = 0;
                for (int k = 0; k < capacity && k < kRunSlots; ++k) {
                    const CZqResultsEntry* e = runs_[static_cast<std::size_t>(k)];
                    if (!e || runPaths_[static_cast<std::size_t>(k)].empty()) continue;
                    if (KvR_LoadNHKData(runPaths_[static_cast<std::size_t>(k)].c_str()) < 0) continue;
                    legend_.push_back(RunLegendText(true, ++counter, e->m_sFileBaseName, e->m_lRunTime));
                    // Each run's values follow those of the runs before it.
                    if (r->LoadData(listFolder_, runPaths_[static_cast<std::size_t>(k)], counter - 1) < 0) {
                        loadFailed = true;
                        loadFailedBox();
                    }
                }
            }
        }
    }
    // Without a run the headings must not keep the names of an earlier one.
    if (!first) {
        r->projectName.clear();
        r->runName.clear();
        r->runTime = 0;
    }
    r->versionText = "Termova";
    // Title, run names and data are put into the report before the page is made from it.
    layout_->CreatePage(printing ? 1 : 0);
    if (!printing) {
        if (r->runLabelChart >= 0)
            if (reports::CReportChartView* c = ChartAt(r->runLabelChart)) {
                reports::ChartFill f;
                f.seriesLabels = legend_;
                reports::ChartFillOptions o;
                // Only the series labels are passed on, so the chart takes the run names while its
                // data stay as they are.
                o.labelsOnly = true;
                c->ApplyFill(f, o);
            }
        // After a failed load the mark stays 0, so the next build tries again.
        if (!loadFailed) r->dataLoaded = 1;
    }
    if (!IsSingleRunReport(shown_ + 1)) FillRunSlots();
    // Comes after CreatePage, because it writes into the charts and tables that now exist.
    FillCodedReport();
    // Charts of definition-driven pages watch the mouse too.
    if (layout_)
        for (std::size_t k = 0; k < layout_->Objects().size() && k < static_cast<std::size_t>(kChartSlots); ++k)
            if (auto* c = dynamic_cast<reports::CReportChartView*>(layout_->Objects()[k])) {
                // Without tracking, Qt reports mouse moves only while a button is held. The slot
                // stored on the viewport is the chart's position among all objects of the page;
                // eventFilter reads it back. Charts at positions from kChartSlots on get neither
                // tips nor a chart menu.
                c->setMouseTracking(true);
                c->viewport()->setMouseTracking(true);
                c->viewport()->setProperty("chartSlot", static_cast<int>(k));
                c->viewport()->installEventFilter(this);
            }
    if (!printing) ShowPageObjects(true);
    QApplication::restoreOverrideCursor();
    if (pendingInit_) {
        pendingInit_ = false;
        QPointer<CResultsView> self(this);
        // Run from the event loop, when this call and its busy flag are finished. By then the view
        // may be gone or printing, so both are tested.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->printing_) self->InitializeReportPage(false);
        });
    }
    page_->update();
    if (toolbar_)
        for (QAction* a : toolbar_->actions())
            if (!a->isSeparator()) a->setEnabled(IsCommandEnabled(a->objectName().toInt()));
}

reports::CReportChartView* CResultsView::ChartAt(int object) const {
    // The number is a position among all objects of the page, not among its charts. A table at
    // that position gives null, as does a position out of range.
    if (!layout_ || object < 0 || object >= static_cast<int>(layout_->Objects().size())) return nullptr;
    return dynamic_cast<reports::CReportChartView*>(layout_->Objects()[static_cast<std::size_t>(object)]);
}

reports::CReportTableGrid* CResultsView::TableAt(int object) const {
    if (!layout_ || object < 0 || object >= static_cast<int>(layout_->Objects().size())) return nullptr;
    return dynamic_cast<reports::CReportTableGrid*>(layout_->Objects()[static_cast<std::size_t>(object)]);
}

void CResultsView::ResetChartSlots() {
    // Back to no chart, no point and a multiplier of 1, so that tips of the new fill do not use
    // units from the last one.
    hoveredChart_ = -1;
    for (ChartSlot& s : slots_) {
        s.hover.stop();
        s.hide.stop();
        s.tipShown = false;
        s.region = s.series = s.point = -1;
        s.hoverStart = QPoint();
        s.multiplier = 1.0;
        s.unitSuffix.clear();
    }
}

void CResultsView::FillCodedReport() {
    reports::CZq2Report* r = ActiveReport();
    // Applies only to the first page of reports 1 to 10 whose definition file is older than
    // version 3; the others have had their data from LoadData.
    if (!r || shown_ > 9 || r->GetFileVersion() >= 3 || r->currentPage != 0 || !layout_) return;
    std::vector<std::string> paths;
    const int capacity = GetReportRunCapacity(shown_ + 1);
    if (runs_[0]) {
        shell::SetMainFrameStatusText(UiString(13, 0).c_str());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool numbered = GetReportInfo(shown_ + 1)->numberedLegend;
        if (!IsSingleRunReport(shown_ + 1)) legend_.clear();
        int counter = 0;
        for (int k = 0; k < capacity && k < kRunSlots; ++k) {
            const CZqResultsEntry* e = runs_[static_cast<std::size_t>(k)];
            if (!e || runPaths_[static_cast<std::size_t>(k)].empty()) continue;
            // Empty slots are left out of both the paths and the legend, so entry k of one belongs
            // to entry k of the other in a comparison.
            paths.push_back(runPaths_[static_cast<std::size_t>(k)]);
            if (!IsSingleRunReport(shown_ + 1))
                legend_.push_back(RunLegendText(numbered, ++counter, e->m_sFileBaseName, e->m_lRunTime));
        }
        // Must come before ApplyCodedFill, which stores the new multipliers and units in these
        // slots.
        ResetChartSlots();
    }
    ReaderResultSource source(listFolder_, paths);
    // Planning only works out the values and the messages; the widgets are changed in the next
    // step. The plan is kept in lastFill_.
    lastFill_ = PlanCodedReport(shown_, source, legend_);
    ApplyCodedFill(lastFill_);
    if (runs_[0]) {
        // The key file of the first run stays the loaded one (page counting).
        KvR_LoadNHKData(runPaths_[0].c_str());
        QApplication::restoreOverrideCursor();
    }
    shell::SetMainFrameStatusText("");
    // Shown last, when the wait cursor is gone and the page is filled, because each box waits for
    // the user.
    for (const std::string& m : lastFill_.messages) platform::MessageBox(m, "Termova");
}

void CResultsView::ApplyCodedFill(const CodedReportFill& fill) {
    for (const CodedObjectFill& o : fill.objects) {
        if (o.chart) {
            // The plan names objects by position. One that is missing or of another kind is
            // skipped, so a changed definition file leaves gaps rather than a crash.
            reports::CReportChartView* c = ChartAt(o.object);
            if (!c) continue;
            reports::ChartFillOptions options;
            options.labelsOnly = o.labelsOnly;
            options.legendShown = o.legendShown;
            options.valueAxisTitle = o.valueAxisTitle;
            c->ApplyFill(o.fill, options);
        } else {
            reports::CReportTableGrid* t = TableAt(o.object);
            if (!t) continue;
            if (!o.headerScale.empty() && t->GetRowCount() > 0 && t->GetColumnCount() > 0)
                t->SetItemText(0, 0, InsertScaleInHeader(t->GetItemText(0, 0), o.headerScale));
            // Cells beyond the table's size are dropped.
            for (const CodedCell& cell : o.cells)
                if (cell.row < t->GetRowCount() && cell.column < t->GetColumnCount())
                    t->SetItemText(cell.row, cell.column, cell.text);
            t->viewport()->update();
        }
    }
    // Kept per chart slot until the mouse rests on a value; OnHoverTimer then uses them to format
    // the tip.
    for (const CodedTipSetting& tip : fill.tips)
        if (tip.slot >= 0 && tip.slot < kChartSlots) {
            slots_[static_cast<std::size_t>(tip.slot)].multiplier = tip.multiplier;
            slots_[static_cast<std::size_t>(tip.slot)].unitSuffix = tip.unitSuffix;
        }
}

// ---------------------------------------------------------------------------
// Paging.

void CResultsView::ViewNextPage() { StepPage(true); }

void CResultsView::ViewPreviousPage() { StepPage(false); }

// Moves one step through pages, definitions and components. The step is tried on a copy, and the
// report changes only if it succeeds, so at either end nothing happens.
void CResultsView::StepPage(bool forward) {
    reports::CZq2Report* r = ActiveReport();
    if (!r || r->pages.empty()) return;
    // The components of each definition's key type (-1: bound to none).
    std::vector<int> defs;
    // A definition may be repeated for each component of its type, so the number of pages depends
    // on the loaded run. A negative answer counts as 0 components, while -1 is kept for pages
    // bound to none.
    for (const auto& p : r->pages) defs.push_back(p->keyType == -1 ? -1 : std::max(0, KvR_GetNumComponents(p->keyType, -1)));
    PageCursor c{r->currentPage, r->currentPageDef, r->CurrentPageDef() ? std::max(0, r->CurrentPageDef()->currentComponent) : 0};
    if (!(forward ? StepToNextPage(c, defs) : StepToPreviousPage(c, defs))) return;
    DestroyPageObjects();
    r->currentPage = c.page;
    r->currentPageDef = c.pageDef;
    if (reports::CReportPage* def = r->CurrentPageDef()) def->currentComponent = c.component;
    Trace(std::string(forward ? "ViewNextPage " : "ViewPreviousPage ") + std::to_string(c.page));
    AfterPageChange();
}

// The report's loaded mark stays set, so turning a page builds new objects without reading the run
// data again.
void CResultsView::AfterPageChange() {
    StopHoverTimers();
    InitializeReportPage(false);
    page_->update();
}

// ---------------------------------------------------------------------------
// Value tips and the chart menu.

void CResultsView::StopHoverTimers() {
    // Depends on shown_, so it has to run before the report changes. Hide timers go on running;
    // OnHideTimer copes with a chart that no longer exists.
    for (int k = 0; k < kChartSlots; ++k)
        if (TipChartLabel(shown_, k) > 0) slots_[static_cast<std::size_t>(k)].hover.stop();
}

bool CResultsView::eventFilter(QObject* watched, QEvent* event) {
    // Only chart viewports carry this property; events of other objects go straight to the base
    // class.
    const QVariant slotValue = watched->property("chartSlot");
    if (slotValue.isValid()) {
        const int slot = slotValue.toInt();
        if (event->type() == QEvent::MouseMove) {
            if (TipChartLabel(shown_, slot) > 0) OnChartMouseMove(slot, static_cast<QMouseEvent*>(event)->pos());
        } else if (event->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            BuildContextMenu(slot)->popup(static_cast<QMouseEvent*>(event)->globalPos());
            return true;
        } else if (event->type() == QEvent::ContextMenu) {
            // The right press has already opened the chart menu. Let through, this event could
            // reach the view and open the page menu as well.
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void CResultsView::OnChartMouseMove(int slot, const QPoint& at) {
    ChartSlot& s = slots_[static_cast<std::size_t>(slot)];
    // Each move stops the hover timer and a hit starts it again below, so it fires only after the
    // mouse has rested.
    s.hover.stop();
    hoveredChart_ = slot;
    reports::CReportChartView* chart = ChartAt(slot);
    if (!chart) return;
    int series = -1, point = -1;
    const int region = chart->HitTestData(at, series, point);
    // These two results are the only ones that lead to a tip. Anywhere else a tip on show is taken
    // down.
    if (region != -99 && region != -100) {
        s.hover.stop();
        if (s.tipShown) OnHideTimer(slot);
        return;
    }
    // Staying on the same point only gives the tip more time. Another point hides it, and a new
    // hover begins there.
    if (s.tipShown) {
        if (region == s.region && series == s.series && point == s.point) {
            s.hide.start(g_hideMs);
            return;
        }
        OnHideTimer(slot);
    }
    s.region = region;
    s.series = series;
    s.point = point;
    s.hoverStart = at;
    s.hover.start(g_hoverMs);
}

void CResultsView::OnHoverTimer(int slot) {
    ChartSlot& s = slots_[static_cast<std::size_t>(slot)];
    s.hover.stop();
    if (s.tipShown) return;
    reports::CReportChartView* chart = ChartAt(slot);
    if (!chart) return;
    // Asks for the real mouse position, because a mouse that has left the chart sends it no more
    // moves. From a start at (100, 100) a mouse at (104, 100) still gets the tip, but at (105,
    // 100) it does not.
    const QPoint now = chart->viewport()->mapFromGlobal(QCursor::pos());
    const QPoint moved = now - s.hoverStart;
    // A mouse that moved 5 pixels or more since the hover began shows nothing.
    if (std::abs(moved.x()) >= 5 || std::abs(moved.y()) >= 5) return;
    // The chart may have been filled anew since the hover began, so the remembered series is
    // checked against it.
    if (s.series < 0 || s.series >= chart->SeriesCount()) return;
    const double v = chart->SeriesValue(s.series, s.point);
    const std::string text =
        FormatTipText(chart->SeriesLabel(s.series), static_cast<float>(v), s.multiplier, s.unitSuffix);
    chart->ShowValueTip(QString::fromLatin1(text.c_str()), s.hoverStart, s.hoverStart.y() > 45);
    s.tipShown = true;
    s.hide.start(g_hideMs);
}

// Called by the timer and also directly when the mouse moves away. The tip state is reset even if
// the chart is gone, so a later move starts a new hover.
void CResultsView::OnHideTimer(int slot) {
    ChartSlot& s = slots_[static_cast<std::size_t>(slot)];
    s.hide.stop();
    if (!s.tipShown) return;
    if (reports::CReportChartView* chart = ChartAt(slot)) chart->HideValueTip();
    s.tipShown = false;
    s.region = s.series = s.point = -1;
    s.hoverStart = QPoint();
}

// ---------------------------------------------------------------------------
// Hourly data (a developer's check).

void CResultsView::RetrieveHourlyData() {
    // Stays 0 when no run is chosen, so an earlier count is not taken for the current one.
    hourlyRead_ = 0;
    if (runPaths_[0].empty()) return;
    std::vector<float> values(8760, 0.0f);
    const int r = KvR_GetSingleHourlyResult(listFolder_.c_str(), runPaths_[0].c_str(), 3, 1153, 19, values.data(), 8760,
                                            "BUILDING-LOADS", nullptr, nullptr);
    hourlyRead_ = r;
    std::fprintf(stderr, "Retreive Hourly Data: %d values read\n", r);
}

// ---------------------------------------------------------------------------
// Printing.

void CResultsView::PrintPages(QPrinter& printer, int firstPage, int lastPage) {
    // Prints pages counted from 1, both ends included. The screen and the printer share one report
    // object and one layout, so the page, definition, component and zoom are saved here and put
    // back at the end.
    reports::CZq2Report* r = ActiveReport();
    if (!r || r->GetReadResult() != 1) return;
    const int savedPage = r->currentPage, savedDef = r->currentPageDef;
    const int savedComponent = r->CurrentPageDef() ? r->CurrentPageDef()->currentComponent : 0;
    // Set before the painter begins, so that the first page already has it.
    printer.setPageOrientation(r->portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // Puts the origin at the corner of the paper instead of the corner of the printer's printable
    // area.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return;
    reports::ReportPrintInfo info;
    info.dotsPerInch = printer.resolution();
    const float savedZoom = zoom_;
    for (int p = firstPage; p <= lastPage; ++p) {
        DestroyPageObjects();
        r->currentPage = p - 1;
        // The page number is translated into a definition and a component, because one definition
        // can fill several pages.
        r->currentPageDef = r->GetPageDefIndex(p - 1);
        if (reports::CReportPage* def = r->CurrentPageDef()) def->currentComponent = r->GetPageComponentIndex(p - 1);
        // Stops DrawSheet and any queued rebuild from using the page while it is set up for the
        // printer, for example when the preview dialog makes the window repaint.
        printing_ = true;
        zoom_ = 1.0f;
        InitializeReportPage(true);
        if (layout_) layout_->PrintPage(painter, info);
        // Only between pages; after the last one it would add an empty sheet.
        if (p < lastPage) printer.newPage();
    }
    painter.end();
    // The printed page's objects go before the saved position returns. The printing mark is
    // cleared only after that, and the screen page is then built again with its own zoom.
    DestroyPageObjects();
    r->currentPage = savedPage;
    r->currentPageDef = savedDef;
    if (reports::CReportPage* def = r->CurrentPageDef()) def->currentComponent = savedComponent;
    zoom_ = savedZoom;
    printing_ = false;
    InitializeReportPage(false);
}

bool CResultsView::PrintToPdf(const QString& path, QString* error) {
    reports::CZq2Report* r = ActiveReport();
    if (!r || r->GetReadResult() != 1 || r->GetNumPages() <= 0) {
        if (error) *error = QStringLiteral("no report to print");
        return false;
    }
    // Written under a temporary name first, so a file with the final name appears only when the
    // output is complete.
    const QString part = path + ".part";
    QFile::remove(part);
    {
        // The inner block ends the printer's life, so the file is finished before its size is
        // tested.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(part);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
        printer.setCreator("Termova");
        printer.setDocName(QString::fromLatin1(r->title.c_str()));
        PrintPages(printer, 1, r->GetNumPages());
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(path);
    // A missing or empty output counts as failure, and the temporary file is then removed.
    if (!QFileInfo(part).exists() || QFileInfo(part).size() == 0 || !QFile::rename(part, path)) {
        QFile::remove(part);
        if (error) *error = path + QStringLiteral(": cannot be written");
        return false;
    }
    return true;
}

void CResultsView::OnFilePrint() {
    reports::CZq2Report* r = ActiveReport();
    if (!r || r->GetReadResult() != 1) return;
    QPrinter printer(QPrinter::HighResolution);
    if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::defaultPrinter().isNull()) {
        // A physical printer needs a default one; printing to a file does not.
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, r->GetNumPages());
    dialog.setFromTo(1, r->GetNumPages());
    if (dialog.exec() != QDialog::Accepted) return;
    // Tested again because the user may have changed from file output to a printer in the dialog.
    if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::defaultPrinter().isNull()) {
        platform::MessageBox("No Default printer has been assigned. Aborting Print...");
        return;
    }
    int first = 1, last = r->GetNumPages();
    // Limits the chosen range to the report: with 5 pages, a choice of 2 to 9 prints 2 to 5. A
    // last page of 0 means up to the end.
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(1, printer.fromPage());
        last = std::min(r->GetNumPages(), printer.toPage() > 0 ? printer.toPage() : last);
    }
    PrintPages(printer, first, last);
}

void CResultsView::OnFilePrintPreview() {
    reports::CZq2Report* r = ActiveReport();
    if (!r || r->GetReadResult() != 1) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The dialog asks for the pages again whenever its settings change, and each time PrintPages
    // leaves the screen page as it was. The report pointer stays good because the view owns the
    // report and exec returns before this method ends.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, r](QPrinter* p) { PrintPages(*p, 1, r->GetNumPages()); });
    preview.exec();
}

// ---------------------------------------------------------------------------
// Traces.

void CResultsView::Trace(const std::string& line) {
    if (debugReport_ != 11) return;
    // The per-user settings folder, never the process's current folder.
    const std::string path = ResultsTraceFilePath();
    std::error_code ec;
    // An error here is not tested; it shows up below as a file that cannot be opened.
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Made anew at the first trace after the program starts.
    static bool started = false;
    // Opened and closed for each line, so the lines written so far are in the file even if the
    // program ends abruptly. The first successful opening empties the file and later ones append.
    std::ofstream out(path, started ? std::ios::app : std::ios::trunc);
    if (!out) {
        if (!traceStarted_) platform::MessageBox("Error opening file: " + path, "", platform::MB_ICONWARNING);
        // In fact records that the warning was shown, so a file that cannot be opened brings one
        // message per view and not one per line.
        traceStarted_ = true;
        return;
    }
    started = true;
    out << line << '\n';
}

}  // namespace results
