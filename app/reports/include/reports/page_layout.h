// A report page on the screen and on paper: the host a page is shown in
// (IReportPageHost, with a plain host for exports and tests), the page
// objects (charts on Qt Charts, tables on the program's grid), and the
// report's page operations CreatePage, DrawPage, PrintPage, ShowPageObjects
// and DestroyPageObjects (CReportLayout). The numbers come from page_math.h.
//
// Page units are twips with y up (page_math.h). On the screen a rectangle
// is placed at (left + L, top + T, right + L, bottom + T), multiplied by the
// zoom and handed to the host for its window coordinates; on paper the same
// rectangle is converted to the printer's device units.
#pragma once

#include <QChartView>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/chart_state.h"
#include "reports/page_math.h"
#include "reports/report.h"
#include "spread/grid_ctrl.h"

class QGraphicsSimpleTextItem;
class QPainter;
class QWidget;

namespace reports {

// A rectangle in page units (y up): left, top, right, bottom.
struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return top - bottom; }
};

// What a page needs of the window it is shown in.
class IReportPageHost {
public:
    virtual ~IReportPageHost() = default;
    virtual QWidget* PageWidget() = 0;
    // The printable area L, T, R, B in page units.
    virtual PageRect Frame() const = 0;
    virtual float Zoom() const = 0;
    virtual QPoint PageOrigin() const = 0;  // X0, Y0
    virtual int PrintableHeight() const = 0;
    // A rectangle of page units times the zoom to the widget's pixels.
    virtual QRect LogicalToDeviceRect(const PageRect& logical) const = 0;
    virtual int RunCount() const = 0;
    virtual std::vector<std::string> RunNames() const = 0;
    virtual bool FirstTimeState() const = 0;
    // The dialog font's text height measured at start-up (pixels).
    virtual int DialogFontHeight() const = 0;
};

inline constexpr int kLetterShortSide = 12240;  // 8.5 in
inline constexpr int kLetterLongSide = 15840;   // 11 in
inline constexpr int kTwipsPerScreenPixel = 15;  // 96 pixels an inch

// A plain host: a widget of the page's size at the zoom, letter paper in the
// report's orientation with the report's margins, 96 pixels an inch.
class PlainReportPageHost : public IReportPageHost {
public:
    explicit PlainReportPageHost(const CZq2Report& report, QWidget* parent = nullptr);
    ~PlainReportPageHost() override;

    void SetZoom(float zoom);
    void SetRuns(std::vector<std::string> names) { runs_ = std::move(names); }
    void SetFirstTimeState(bool on) { firstTime_ = on; }
    void SetDialogFontHeight(int h) { dialogFont_ = h; }

    QWidget* PageWidget() override;
    PageRect Frame() const override { return frame_; }
    float Zoom() const override { return zoom_; }
    QPoint PageOrigin() const override { return QPoint(0, 0); }
    int PrintableHeight() const override { return frame_.top - frame_.bottom; }
    QRect LogicalToDeviceRect(const PageRect& logical) const override;
    int RunCount() const override { return static_cast<int>(runs_.size()); }
    std::vector<std::string> RunNames() const override { return runs_; }
    bool FirstTimeState() const override { return firstTime_; }
    int DialogFontHeight() const override { return dialogFont_; }

    int PaperWidth() const { return paperWidth_; }
    int PaperHeight() const { return paperHeight_; }

private:
    std::unique_ptr<QWidget> widget_;
    PageRect frame_;
    int paperWidth_ = kLetterShortSide, paperHeight_ = kLetterLongSide;
    float zoom_ = 1.0f;
    std::vector<std::string> runs_;
    bool firstTime_ = false;
    int dialogFont_ = 16;
};

// Where printing goes: device units per inch; the device's (0, 0) is the
// paper's top-left corner.
struct ReportPrintInfo {
    double dotsPerInch = 1200.0;
    QRect Device(const PageRect& page) const;
    QPoint Device(int x, int y) const;
};

// The page-object operations every chart and table has.
class CReportPageObject {
public:
    virtual ~CReportPageObject() = default;
    virtual PageRect CreateInPage(PageRect rect, float zoom, int flag) { return rect; }
    virtual int Draw(QPainter&) { return 1; }
    virtual int Print(QPainter&, const ReportPrintInfo&) { return 1; }
    virtual int DestroyObject() { return 1; }
    virtual void ShowObject(bool) {}
};

class CReportLayout;

// How a fill worked out elsewhere (the coded reports) is shown.
struct ChartFillOptions {
    bool labelsOnly = false;   // a legend chart: the labels alone
    bool legendShown = true;
    std::string valueAxisTitle;  // replaces the value-axis title when set
};

// A chart: the chart kit's view (object name "200 + number") over its record.
class CReportChartView : public QtCharts::QChartView, public CReportPageObject {
    Q_OBJECT
public:
    CReportChartView(CReportLayout& layout, CReportChart& chart);
    ~CReportChartView() override;

    PageRect CreateInPage(PageRect rect, float zoom, int flag) override;
    int Print(QPainter& dc, const ReportPrintInfo& info) override;
    int DestroyObject() override;
    void ShowObject(bool show) override;
    // Puts the data into the chart; 0.
    int FillData();
    // Shows a fill worked out by the caller (series, titles, labels).
    void ApplyFill(const ChartFill& fill, const ChartFillOptions& options);
    // The value under a widget point: 0 outside the plot area, -99 in it
    // away from the values, -100 over a value (its series and point, 0-based,
    // out; a pie's slice is its series).
    int HitTestData(const QPoint& at, int& series, int& point) const;
    // A value tip at a widget point (above it, or below it near the top).
    void ShowValueTip(const QString& text, const QPoint& at, bool above);
    void HideValueTip();
    QString ValueTipText() const;
    // A point's value as filled (before the scale's divisor), -99999 when
    // there is none; a series' label; the number of series.
    double SeriesValue(int series, int point) const;
    std::string SeriesLabel(int series) const;
    int SeriesCount() const;
    // The chart's own properties (titles, legend, axes): the dialog's answer.
    int ShowPropertiesDialog(QWidget* parent, const QPoint& where);

    // A hit test at a widget point: -99 outside the plot area, -100 inside
    // it away from the values, else the series (0-based) of the nearest value
    // with its point in pointOut.
    int HitTest(const QPoint& at, int& pointOut) const;
    // The chart as a picture on the clipboard.
    void CopyToClipboard();

    CReportChart& Model() { return model_; }
    const ChartState& State() const { return state_; }
    const ChartFill& LastFill() const { return fill_; }
    // The texts of the chart labels and the footer.
    std::vector<std::string> LabelTexts() const;
    std::string FooterText() const;
    // The font sizes kept at creation (times the page's unzoomed factor):
    // legend, header, footer, labels, axis.
    const std::vector<int>& KeptFontSizes() const { return keptFonts_; }
    bool Created() const { return created_; }

private:
    void placeTexts();
    void syncSceneSize();
    void resizeEvent(QResizeEvent* e) override;

    CReportLayout& layout_;
    CReportChart& model_;
    ChartState state_;
    ChartFill fill_;
    std::vector<QGraphicsSimpleTextItem*> labels_;
    QGraphicsSimpleTextItem* footer_ = nullptr;
    QGraphicsSimpleTextItem* tip_ = nullptr;
    std::vector<int> keptFonts_;
    bool created_ = false;
};

// A table: the program's grid (object name "200 + number") over its record.
class CReportTableGrid : public spread::CZqGridCtrl, public CReportPageObject {
    Q_OBJECT
public:
    CReportTableGrid(CReportLayout& layout, CReportTable& table);

    PageRect CreateInPage(PageRect rect, float zoom, int flag) override;
    int Print(QPainter& dc, const ReportPrintInfo& info) override;
    int DestroyObject() override;
    void ShowObject(bool show) override;
    void FillCells();
    // The column widths rule of creation (exposed for the tests).
    void SetColumnWidths();

    CReportTable& Model() { return model_; }

private:
    CReportLayout& layout_;
    CReportTable& model_;
};

// The page operations of a report shown in a host.
class CReportLayout {
public:
    CReportLayout(CZq2Report& report, IReportPageHost& host);
    ~CReportLayout();
    CReportLayout(const CReportLayout&) = delete;
    CReportLayout& operator=(const CReportLayout&) = delete;

    // Headers and footers, the current page definition's objects, the corner
    // logos; the AND of the results.
    int CreatePage(int flag);
    int CreateObjects(int flag);
    int DrawPage(QPainter& dc);
    int PrintPage(QPainter& dc, const ReportPrintInfo& info);
    void ShowPageObjects(bool show);
    void DestroyPageObjects();
    // FillData of every chart of the page (after a data load).
    void FillData();
    // Where CreatePage finds the corner logos ("Logo_TL-<height>.jpg" and so
    // on); none until set.
    void SetLogoSource(std::string folder, LogoImageLoader loader);

    // The page's screen placement of a rectangle (page units, zoomed) and
    // its widget pixels.
    PageRect ScreenRect(const CReportObject& object) const;
    QRect WidgetRect(const CReportObject& object) const;

    CZq2Report& Report() { return report_; }
    IReportPageHost& Host() { return host_; }
    const std::vector<CReportPageObject*>& Objects() const { return objects_; }
    CReportChartView* Chart(int index) const;
    CReportTableGrid* Table(int index) const;
    // The rule lines of the last drawing or printing (page units).
    int HeaderRule() const { return headerRule_; }
    int FooterRule() const { return footerRule_; }

private:
    friend class CReportChartView;
    friend class CReportTableGrid;
    struct Mapper;
    void drawHeader(QPainter& dc, CReportHeaderFooter& header, const Mapper& m, bool screen);
    void drawRules(QPainter& dc, const Mapper& m, bool screen);
    void drawLogos(QPainter& dc, const Mapper& m, bool screen);

    CZq2Report& report_;
    IReportPageHost& host_;
    std::vector<CReportPageObject*> objects_;  // owned: charts and tables of the page
    int headerRule_ = 0, footerRule_ = 0;
    std::string logoFolder_;
    LogoImageLoader logoLoader_;
};

// Prints every page of a report to a PDF file, letter size in the report's
// orientation with its margins. The file is written whole ("<name>.part"
// renamed) or not at all; false with the cause in error. A report that
// names a run-legend chart shows `legend` there (one text per run).
bool PrintReportToPdf(CZq2Report& report, const std::vector<std::string>& runNames, const std::string& pdfPath,
                      std::string& error, const std::vector<std::string>& legend = {});

// The command-line export: "--report-pdf REPORT_FOLDER RUN_PATH OUT.pdf
// [--run RUN_PATH ...] [--project NAME]" (arguments after "--report-pdf").
// The exit status (0 or 1); a failure message goes to err. RULES data come
// from rulesetSources (none: their items stay empty).
int RunReportPdfCommand(const std::vector<std::string>& arguments, const std::string& listDir, std::string& err,
                        RulesetSourceProvider* rulesetSources = nullptr);

}  // namespace reports
