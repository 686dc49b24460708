// A graphical report's definitions: the report object CZq2Report with the
// records its "Report.txt" file describes (colours, headers and footers,
// pages with their charts and tables, chart groups, data definitions), the
// reader of that file (versions 1-6; later versions read as 6), the corner
// logos, page counting and the lookups charts and tables use.
//
// Page coordinates are twips with y up: the top of the printable area is 0
// and positions further down are negative; rectangles are top, bottom, left,
// right. Nothing here needs a window: the drawing parts of the page objects
// live with the page layout.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/report_data.h"

class QPainter;
class QRect;

namespace util {
class CZqTextFile;
}

namespace reports {

class CZq2Report;
class CReportPage;

struct ReportColor {
    std::string name;
    std::uint8_t red = 0, green = 0, blue = 0;
    // Palette-relative RGB: flag byte 0x02 above blue, green, red.
    std::uint32_t PaletteRGB() const {
        return 0x02000000u | (std::uint32_t(blue) << 16) | (std::uint32_t(green) << 8) | red;
    }
};

// A logo picture; the program's image files implement it.
class ReportLogoImage {
public:
    virtual ~ReportLogoImage() = default;
    virtual int GetWidth() const = 0;   // pixels; 0 when unreadable
    virtual int GetHeight() const = 0;
    // Draws the picture stretched into a device rectangle (the page layout).
    virtual void DrawInto(QPainter&, const QRect&) const {}
};

// Opens a picture file (null when it cannot be read).
using LogoImageLoader = std::function<std::unique_ptr<ReportLogoImage>(const std::string& path)>;

enum LogoCorner { kLogoTopLeft = 0, kLogoTopRight = 1, kLogoBottomLeft = 2, kLogoBottomRight = 3 };

struct ReportLogo {
    std::unique_ptr<ReportLogoImage> image;
    int height = 0;      // page units: the number of the file name
    double scale = 0.0;  // height / image height in pixels
    int scaledWidth = 0;
    int screenX = 0, screenY = 0;
    int printX = 0, printY = 0;
    bool IsLoaded() const { return image != nullptr; }
};

enum ReportObjectKind { kObjectHeaderFooter = 1, kObjectChart = 2, kObjectTable = 3 };

class CReportObject {
public:
    CReportObject(CZq2Report* report, int kind) : report_(report), kind_(kind) {}
    virtual ~CReportObject() = default;
    CReportObject(const CReportObject&) = delete;
    CReportObject& operator=(const CReportObject&) = delete;

    int GetKind() const { return kind_; }
    CZq2Report* report() const { return report_; }

    int number = 0;  // control identifier 200 + number
    int top = 0, bottom = 0, left = 0, right = 0;

private:
    CZq2Report* report_;
    int kind_;
};

// RPT_HEADER and RPT_FOOTER.
class CReportHeaderFooter : public CReportObject {
public:
    explicit CReportHeaderFooter(CZq2Report* report) : CReportObject(report, kObjectHeaderFooter) {}
    void Read(util::CZqTextFile& file, int version);

    int position = 0;
    std::string fontFace;
    int fontHeight = 0;
    int fontStyle = 0;
    int fontWeight = 0;
    std::string text;  // left;centre;right

    // The evaluated parts (CreateInPage) and the bottom of the last text box
    // drawn, relative to the top of the printable area.
    std::string leftText = "LeftString data not evaluated.";
    std::string centreText = "CenterString data not evaluated.";
    std::string rightText = "RightString data not evaluated.";
    int textBottom = 0;
};

struct CReportChartData {
    int dataId = 0;
    int entry = 0;  // 1-based
    std::string label;
    int firstValue = 0;
    int valueCount = 0;
    std::string componentName;
    std::vector<float> values;  // the loaded values (GetChartValues)
    int EndValue() const {
        return valueCount > 0 && firstValue > 2147483647 - valueCount ? 2147483647 : firstValue + valueCount;
    }
    void ResetValues(int count) { values.assign(count > 0 ? static_cast<std::size_t>(count) : 0u, 0.0f); }
};

enum ChartAxis { kNoAxis = 0, kXAxis = 1, kYAxis = 2, kBothAxes = 3 };

class CReportChart : public CReportObject {
public:
    explicit CReportChart(CZq2Report* report) : CReportObject(report, kObjectChart) {}
    // Reads the chart object (after RPT_CHART) of a page.
    void Read(util::CZqTextFile& file, int version, int pageNumber);

    int chartId = 0;
    std::string stateFile;
    int legendLimit = 0;
    std::string headerTitle, footerTitle;
    bool flag = false;
    int axis = kBothAxes;
    std::string axisTitle, valueAxisTitle;
    bool sumRange = false;
    int labelDataId = 0;
    int labelEntry = 0;
    std::vector<CReportChartData> data;
    int valueCount = -1;       // values per record; -1 before the first record
    std::vector<float> sums;   // per-point sums over the records
    CReportPage* page = nullptr;

    // The chart's range over its records' values: the caller's maximum and
    // minimum become the larger and the smaller of theirs and the chart's.
    void ComputeRange(float& minimum, float& maximum, const std::string& componentName);
};

struct ReportTableCell {
    std::string text;
    std::string fontFace;
    int fontHeight = 0;
    int fontWeight = 0;
    bool italic = false;
    bool underline = false;
    int alignment = 0;  // 0 left, 1 centred, 2 right
    int textColor = -1;  // colour indexes of the report, -1 = default
    int backColor = -1;
};

struct ReportTableData {
    bool byColumn = false;
    int startRow = 0, startColumn = 0;
    CReportDataEntry* entry = nullptr;
    int firstValue = 0;
    int extra = 0;
    float divisor = 1.0f;
    std::string format;
    std::string componentName;
};

class CReportTable : public CReportObject {
public:
    static constexpr int kMaxRowsOrColumns = 1000;
    static constexpr int kMaxCells = 100000;

    explicit CReportTable(CZq2Report* report) : CReportObject(report, kObjectTable) {}
    // Reads the table object and its body (after RPT_TABLE) and returns the
    // keyword that ended it.
    std::string Read(util::CZqTextFile& file, int version, int pageNumber);

    ReportTableCell* Cell(int row, int column);
    const ReportTableCell* Cell(int row, int column) const;

    int rows = 0, columns = 0;
    std::string title;
    std::vector<ReportTableCell> cells;  // row by row
    std::vector<double> columnFractions;
    std::vector<ReportTableData> data;
    CReportPage* page = nullptr;
};

// A page definition and its objects.
class CReportPage {
public:
    explicit CReportPage(CZq2Report* report) : report_(report) {}
    CReportPage(const CReportPage&) = delete;
    CReportPage& operator=(const CReportPage&) = delete;
    // Reads the page record and its objects (after RPT_PAGE); returns the
    // keyword that ended the page.
    std::string Read(util::CZqTextFile& file, int version);

    int pageNumber = 0;
    int fontReferenceHeight = 0;
    int keyType = -1;
    std::vector<std::unique_ptr<CReportObject>> objects;
    int chartCount = 0, tableCount = 0;
    int contentWidth = 0, contentHeight = 0;
    float chartFontFactor = 1.0f, tableFontFactor = 1.0f;
    float unzoomedChartFactor = 1.0f, unzoomedTableFactor = 1.0f;
    int currentComponent = -1;
    std::string componentName;

private:
    void computeContentSize();
    CZq2Report* report_;
};

struct ChartScale {
    double scale = 1.0;
    std::string suffix;
};

// The scale of a value range: the first threshold (x 100 with the factor
// flag) the maximum passes gives the scale and its suffix, in parentheses
// with the decorate flag.
ChartScale ChooseScale(double maximum, bool decorate, bool factor);
// The results view's value scale of a chart without a group: the same
// thresholds, each also met when the minimum is below the negated threshold.
ChartScale ComputeChartValueScale(double maximum, double minimum);

class CReportChartGroup {
public:
    void Read(util::CZqTextFile& file, int version);
    bool Holds(int chartId) const;
    int IndexOfChart(int chartId) const;
    // The range over every chart of the group found in the report.
    void ComputeRange(const CZq2Report& report);
    ChartScale ChooseScale(bool decorate, bool factor) const { return reports::ChooseScale(maximum, decorate, factor); }
    std::vector<int> chartIds;
    double scale = 1.0;
    float maximum = 0.0f, minimum = 0.0f;
};

// Checks a table value format read from a file: text around exactly one
// conversion of a double (f, F, e, E, g, G; flags "-+ #0"; width and
// precision of at most two digits each; an optional "l"), "%%" as a plain
// percent, no other conversion, no "*", at most kMaxValueFormat characters.
inline constexpr std::size_t kMaxValueFormat = 64;
bool IsSafeValueFormat(const std::string& format);

class CZq2Report {
public:
    CZq2Report(void* view, int margin);
    ~CZq2Report();
    CZq2Report(const CZq2Report&) = delete;
    CZq2Report& operator=(const CZq2Report&) = delete;

    // Reads the definitions file: 1 when read up to "REPORT_END", else 0 with
    // the message in GetErrorText(). Objects read before a failure stay.
    int ReadDefinitionsFile(const std::string& path);

    // Page counting: one page per definition without key type, else one per
    // component of its key type in the loaded key file.
    int GetNumPages() const;
    int GetPageDefIndex(int page) const;
    int GetPageComponentIndex(int page) const;

    CReportDataEntry* FindDataEntry(int dataId, int entryIndex, const std::string& firstName,
                                    const std::string& secondName) const;
    CReportChartGroup* FindChartGroup(int chartId) const;
    CReportChart* FindChart(int chartId) const;
    CReportData* FindData(int dataId) const;

    // The values of one chart record into it and the sums: 0, or -1 when no
    // data definition has its id, -2 when the item (or the page component's
    // sub-entry) is missing or the record's range is empty.
    int GetChartValues(CReportChartData& record, std::vector<float>& sums, float& minimum, float& maximum,
                       const std::string& componentName) const;
    // Every chart group's range over the loaded data.
    void ComputeGroupRanges();
    // Evaluates every header and then every footer; 1.
    int CreateHeadersFooters(int flag);
    // The current page definition (null when the report has no pages).
    CReportPage* CurrentPageDef() const;

    void ClearData();
    // Loads every definition for the run with this index among the runs
    // compared (0 for the first or only run); 0 or the last negative result.
    // The values of each run are appended to those of the runs before it, so
    // a comparison's entries hold run 0's values, then run 1's, and so on.
    // Beyond the first run, definitions marked "SINGLE" keep the first run's
    // values; ruleset data are each run's own (read from that run's results),
    // except the result sets of the parametric, analysis and life-cycle cost
    // reports, which hold every column and are not read again.
    int LoadData(const std::string& listDir, const std::string& projectPath, int runIndex = 0);

    // Corner logos from the reports folder ("Logo_TL-<height>.jpg" and so
    // on), positioned against the frame and the view's page origin. Corners
    // already loaded are kept. Returns the number of corners holding a logo.
    int LoadLogos(const std::string& reportsFolder, const LogoImageLoader& loader, int originX, int originY);
    // The indent of headers, footers and rules on a logo's side.
    int LogoIndent(int corner) const;

    // A colour of the RPT_COLOR list as palette-relative RGB; fallback for an
    // index outside the list.
    std::uint32_t ColorValue(int index, std::uint32_t fallback) const;

    const std::string& GetErrorText() const { return errorText_; }
    int GetReadResult() const { return readResult_; }
    int GetFileVersion() const { return fileVersion_; }

    std::vector<std::unique_ptr<CReportHeaderFooter>> headers;
    std::vector<std::unique_ptr<CReportHeaderFooter>> footers;
    std::vector<std::unique_ptr<CReportChartGroup>> chartGroups;
    std::vector<std::unique_ptr<CReportData>> data;
    std::vector<std::unique_ptr<CReportPage>> pages;
    std::vector<ReportColor> colors;
    ReportLogo logos[4];

    int horizontalMargin = 0;
    int verticalMargin = 0;
    float zoom = 1.0f;
    int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    int portrait = 1;
    int dataLoaded = 0;
    void* view = nullptr;
    std::string projectName, runName;
    std::time_t runTime = 0;
    std::string title;
    std::string versionText;  // the program version for "%v"
    std::string folder;  // ends with a separator; prefix of filter and chart state files
    int currentPage = 0;
    int currentPageDef = 0;
    int runMode = 0;
    int runLabelChart = -1;
    int category = kCategoryRun;
    RulesetSourceProvider* rulesetSources = nullptr;

private:
    int pagesOf(const CReportPage& page) const;

    int readResult_ = 0;
    int fileVersion_ = 1;
    std::string errorText_;
};

// Keyword comparison of the definitions file (any letter case).
bool SameWord(const std::string& a, const std::string& b);

// Shows a reading message in an OK box and ends the read.
[[noreturn]] void FailReading(const std::string& message);

}  // namespace reports
