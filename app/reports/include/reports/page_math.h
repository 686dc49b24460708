// The arithmetic of a report page, apart from any window: header and footer
// texts and their codes, the rule lines and logo indents, the font factors,
// a chart's filling (series, points, scale, labels, value-axis maximum), the
// legend-driven height, and a table's column widths and cell texts. The page
// layout (page_layout.h) applies these to its charts, grids and painters.
#pragma once

#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "reports/report.h"

namespace reports {

inline constexpr float kMissingValue = -99999.0f;

// A computed size or place truncated to an integer, held within +-1e9 so that
// sizes from a damaged file never overflow (NaN gives 0).
inline int TruncateToInt(double v) {
    if (!(v == v)) return 0;
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int>(v);
}

// What the header codes expand to.
struct HeaderContext {
    int pageNumber = 0;  // 0-based current page
    std::time_t runTime = 0;
    std::string projectName, runName, title, versionText;
};

struct HeaderParts {
    std::string left, centre, right;
};

// Splits at the first semicolon and the rest at its first: no semicolon
// gives three empty parts, one gives an empty centre and right.
HeaderParts SplitHeaderText(const std::string& text);
// "%m/%d/%y @ %H:%M" in local time.
std::string FormatRunTime(std::time_t t);
// One two-character code (the character after "%", any case); an unknown
// code is the two characters themselves.
std::string ExpandHeaderCode(char code, const HeaderContext& context);
// Every "%" and the character after it replaced by its expansion.
std::string ExpandHeaderCodes(const std::string& part, const HeaderContext& context);
// A chart title: "%c" is the page's component name, any other code stays.
std::string ExpandTitleCodes(const std::string& title, const std::string& componentName);
// Splits and expands into the header's left, centre and right texts.
void EvaluateHeaderFooter(CReportHeaderFooter& header, const HeaderContext& context);

// Rule lines (page units, y up): the header rule at T + min(0, text bottoms)
// - 20; the footer rule at T + max(-H, positions) + 20.
int HeaderRuleY(int frameTop, const std::vector<int>& headerTextBottoms);
int FooterRuleY(int frameTop, int printableHeight, const std::vector<int>& footerPositions);
// The bottom-corner logos apply when (B - T) / 2 >= position (integers).
bool UsesBottomLogos(int frameTop, int frameBottom, int position);
// A logo's indent: scaled width + 180 when the logo is there with a
// positive width, else 0.
int LogoIndentOf(const ReportLogo& logo);
// Header and footer font height in twips: points x 20 as a character height
// (negative), times the zoom and truncated on the screen.
int HeaderFontHeight(int points, bool screen, float zoom);

// The page's font factors from its first chart (or first table when it has
// none): screen height / h and page height / h, then the dialog-font
// correction when that font is taller than 18 pixels.
struct FontFactors {
    float chart = 1.0f, table = 1.0f, unzoomedChart = 1.0f, unzoomedTable = 1.0f;
};
FontFactors ComputeFontFactors(int screenHeight, int pageHeight, int referenceHeight, int dialogFontHeight);
inline constexpr int kLargeDialogFont = 18;
// The chart and table corrections of a dialog font (1 up to 18 pixels).
float ChartDialogFontCorrection(int dialogFontHeight);
float TableDialogFontCorrection(int dialogFontHeight);
// A rectangle's height in page units times the zoom, each edge truncated.
int ScreenHeight(int top, int bottom, float zoom);

// The value-axis maximum from L = maximum / scale (M = 1.16 L).
double ValueAxisMaximum(double scaledMaximum);
// The legend-driven height: n legend items at font size s against limit X.
int LegendDrivenHeight(int height, int limit, int itemCount, double fontSize, int dialogFontHeight);

// The chart types of the chart kit.
enum ChartType { kChartBar = 0, kChartStackedBar = 1, kChartLine = 2, kChartPie = 3, kChartArea = 4 };

// What a chart shows, worked out from its records and the data.
struct ChartFill {
    double scale = 1.0;
    std::string suffix;
    std::string header, footer;
    bool axis1Shown = true, axis2Shown = true;
    std::vector<std::string> seriesLabels;       // one per series ("" = none)
    std::vector<std::vector<double>> series;     // points; NaN = no value
    double total = 0.0;
    std::vector<std::string> chartLabels;        // texts of chart labels 1..n ("" = leave)
    bool hasAxisMaximum = false;
    double axisMaximum = 0.0;
    bool minimumZero = false;
    bool filled = false;                         // false for a file version <= 2
};
inline double NoValue() { return std::numeric_limits<double>::quiet_NaN(); }

// The fill of a chart: runCount is the number of runs chosen, chartType its
// kit type, labelCount the chart labels of its state. The group ranges must
// have been computed (CZq2Report::ComputeGroupRanges).
ChartFill PlanChartFill(const CZq2Report& report, CReportChart& chart, int runCount, int chartType, int labelCount);
// Points shown: the largest count up to the last real value over the
// records, at most the value count.
int PointsShown(const std::vector<CReportChartData>& records, int valueCount);
// Pie slice labels: "%d%%" of the total, "" below 2 %.
std::vector<std::string> PieLabels(const std::vector<double>& values, double total);

// Column widths of a table of n columns (fractions empty or one per column):
// the percentages of the stretched width W, else column 0 at w0 and the rest
// of rectWidth shared. One column: empty (the grid stretches it).
std::vector<int> TableColumnWidths(int columns, const std::vector<double>& fractions, int stretchedWidth, int w0,
                                   int rectWidth);
// A cell text a data run writes.
struct CellText {
    int row, column;
    std::string text;
};
// The texts every data run of the table writes, in order.
std::vector<CellText> PlanTableFill(const CReportTable& table, const std::string& pageComponentName);
// One value divided by the divisor in the (checked) format.
std::string FormatTableValue(const std::string& format, double value, double divisor);

// A run's entry in a report's run legend: "%d.  %s  (%s)" numbered, else
// "%s  (%s)", with the run time as "%m/%d/%y @ %H:%M" in local time.
std::string RunLegendText(bool numbered, int counter, const std::string& fileBaseName, long runTime);

}  // namespace reports
