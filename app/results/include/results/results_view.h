// The results view: the main view of the results output mode. One page of
// one graphical report of the catalogue at a time, on a white sheet over a
// grey background, for the runs chosen in the runs tree; report and run
// switches, fit and zoom, paging, the context menus, value tips over the
// pies, copying a chart, the chart properties, printing and the floating
// reports toolbar. The arithmetic lives in results_view_math.h, the coded
// reports' fills in coded_reports.h.
#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "reports/page_layout.h"
#include "reports/report.h"
#include "results/coded_reports.h"
#include "results/results_index.h"
#include "results/results_view_math.h"

class QMenu;
class QPrinter;


namespace shell {
class CMainFrame;
}

namespace results {

// The commands of the view.
enum ResultsViewCommand {
    ID_FIT_PAGE_WIDTH = 32879,
    ID_FIT_PAGE_HEIGHT = 32880,
    ID_ZOOM_IN = 32881,
    ID_ZOOM_OUT = 32882,
    ID_CHART_PROPERTIES = 32883,
    ID_CHART_COPY = 32884,
    ID_PREVIOUS_PAGE = 32892,
    ID_NEXT_PAGE = 32893,
    ID_RETRIEVE_HOURLY_DATA = 32934,
    ID_REPORTS_BAR = 32936,
    ID_RESULTS_PRINT = 57607,
    ID_RESULTS_SAVE_AS = 57604,
};

// The index (0-17) of the report shown; -1 before the first view.
int& ActiveReportIndex();

class CResultsPage;
class ResultSetSources;

class CResultsView : public QScrollArea, public reports::IReportPageHost {
    Q_OBJECT
public:
    static constexpr int kNumReports = 18;
    static constexpr int kRunSlots = 20;
    static constexpr int kChartSlots = 12;

    explicit CResultsView(shell::CMainFrame* frame, QWidget* parent = nullptr);
    ~CResultsView() override;

    // The initial update: the toolbar, the frame's main view, the first page.
    void OnInitialUpdate();

    // Commands.
    void FitWidth();
    void FitHeight();
    void ZoomIn();
    void ZoomOut();
    void ViewNextPage();
    void ViewPreviousPage();
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The messages of the trees (through the frame).
    int OnSwitchReport(int reportNumber, QObject* runsTree);
    int OnSwitchProjectRun();

    void InitializeReportPage(bool printing);
    void FillCodedReport();
    void AddContextMenuItems(QMenu* menu);
    // The view's context menu at a point of the view (with the chart's
    // items for a chart slot 0-11).
    QMenu* BuildContextMenu(int chartSlot);

    // Printing: every page of the active report to a PDF file (no printer
    // needed); false with the cause. The printer dialog and preview for the
    // frame's print commands.
    bool PrintToPdf(const QString& path, QString* error = nullptr);
    void PrintPages(QPrinter& printer, int firstPage, int lastPage);
    void OnFilePrint();
    void OnFilePrintPreview();

    // What is shown (tests and the frame).
    int ShownReportIndex() const { return shown_; }
    reports::CZq2Report* ActiveReport() const;
    reports::CZq2Report* Report(int index) const;
    reports::CReportLayout* Layout() const { return layout_.get(); }
    float ZoomFactor() const { return zoom_; }
    int FitModeNow() const { return fitMode_; }
    QToolBar* ReportsToolBar() const { return toolbar_; }
    CResultsPage* Page() const { return page_; }
    const results::PageLayout& SheetLayout() const { return sheet_; }
    const CodedReportFill& LastCodedFill() const { return lastFill_; }
    const std::vector<std::string>& Legend() const { return legend_; }
    int FilledRunSlots() const;
    std::string RunPath(int slot) const;
    int HourlyValuesRead() const { return hourlyRead_; }
    // The value tips' times (ms; tests shorten them).
    static void SetTipTimes(int hoverMs, int hideMs);
    bool TipShown(int slot) const { return slot >= 0 && slot < kChartSlots && slots_[slot].tipShown; }
    // The chart view of a page object, or null.
    reports::CReportChartView* ChartAt(int object) const;
    reports::CReportTableGrid* TableAt(int object) const;
    // The chart window events are filtered here (tips and the menu).
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The page host.
    QWidget* PageWidget() override;
    reports::PageRect Frame() const override;
    float Zoom() const override { return printing_ ? 1.0f : zoom_; }
    QPoint PageOrigin() const override;
    int PrintableHeight() const override { return geometry_.printableHeight; }
    QRect LogicalToDeviceRect(const reports::PageRect& logical) const override;
    int RunCount() const override;
    std::vector<std::string> RunNames() const override;
    bool FirstTimeState() const override { return false; }
    int DialogFontHeight() const override { return 16; }

    // Draws the sheet and the page (the page widget's paint).
    void DrawSheet(QPainter& p, const QRect& clip);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct ChartSlot {
        bool tipShown = false;
        int region = -1, series = -1, point = -1;
        QPoint hoverStart;
        double multiplier = 1.0;
        std::string unitSuffix;
        QTimer hover, hide;
    };

    bool ValidReport() const { return shown_ >= 0 && shown_ < kNumReports; }
    void LoadReportDefinitions();
    void CreateReportsToolBar();
    void PlaceToolBar();
    void SetPageOrientation(bool portrait);
    void UpdateScrollSizes();
    void FillRunSlots();
    void ResetChartSlots();
    void StopHoverTimers();
    void DestroyPageObjects();
    void ShowPageObjects(bool show);
    void ApplyCodedFill(const CodedReportFill& fill);
    bool LoadCategoryResults(std::string& failure);
    void OnChartMouseMove(int slot, const QPoint& at);
    void OnHoverTimer(int slot);
    void OnHideTimer(int slot);
    void RetrieveHourlyData();
    void Trace(const std::string& line);
    void AfterPageChange();
    void StepPage(bool forward);
    void ZoomTo(int level);
    void FitTo(int mode);

    shell::CMainFrame* frame_ = nullptr;
    CResultsPage* page_ = nullptr;
    std::unique_ptr<ResultSetSources> sources_;
    std::array<std::unique_ptr<reports::CZq2Report>, kNumReports> reports_;
    std::array<const CZqResultsEntry*, kRunSlots> runs_{};
    std::array<std::string, kRunSlots> runPaths_;
    std::string listFolder_;
    std::vector<std::string> legend_;
    std::unique_ptr<reports::CReportLayout> layout_;
    std::array<ChartSlot, kChartSlots> slots_;
    int hoveredChart_ = -1;
    int contextChart_ = -1;
    float zoom_ = 1.0f;
    int zoomLevel_ = 1;
    int fitMode_ = kFitWidth;
    int printMargin_ = 720;
    bool printing_ = false;
    bool firstDraw_ = true;
    bool portrait_ = true;
    int shown_ = -1;
    PageGeometry geometry_;
    results::PageLayout sheet_;
    Extent extent_;
    QPointer<QToolBar> toolbar_;
    CodedReportFill lastFill_;
    int hourlyRead_ = 0;
    int debugReport_ = 0;
    bool traceStarted_ = false;
    bool initializing_ = false;
    bool pendingInit_ = false;
};

// The widget inside the scroll area: the grey background, the sheet and the
// page objects (its children).
class CResultsPage : public QWidget {
    Q_OBJECT
public:
    explicit CResultsPage(CResultsView& view);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CResultsView& view_;
};

// The file name of the results view's trace file in the per-user settings
// folder ($XDG_CONFIG_HOME/termova/DbgReportRefresh.txt).
std::string ResultsTraceFilePath();

}  // namespace results
