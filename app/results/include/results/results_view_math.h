// The arithmetic of the results view apart from any window: the sheet's
// geometry in twips (y up), the scroll extents of the fit modes, the zoom
// steps, the enable rules of the zoom and page commands, paging over page
// definitions, the value tips' decimals and texts, and the value formats of
// the coded reports' tables and pies. Qt-free.
#pragma once

#include <string>
#include <vector>

namespace results {

// A rectangle of page units: left, top, right, bottom (y up).
struct TwipsRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kDotsPerInch300 = 300;
inline constexpr double kDefaultMarginInches = 0.65;
// One centimetre (1000 HIMETRIC) in twips, rounded, and its half.
inline constexpr int kCentimetreTwips = 567;
inline constexpr int kHalfCentimetreTwips = 283;

// The sheet of a report in its orientation (SetPageOrientation).
struct PageGeometry {
    int pageWidth = 0, pageHeight = 0;                  // twips
    int printableWidth300 = 0, printableHeight300 = 0;  // 1/300 inch
    int printableWidth = 0, printableHeight = 0;        // twips
    int leftMargin = 0, topMargin = 0;                  // twips; the top one negative
};
// Letter paper (2550 x 3300 at 1/300 inch, portrait or landscape); the
// margins in twips of the active report, or 0.65 inch without one.
PageGeometry ComputePageGeometry(bool portrait, bool haveReport, int horizontalMargin, int verticalMargin);

struct PageLayout {
    int totalWidth = 0, totalHeight = 0;  // the height negative
    TwipsRect page, printable;
    int originX = 0, originY = 0;  // the window origin
};
// The sheet with its border: total = page + one centimetre, the page placed
// at half a centimetre.
PageLayout LayoutPage(const PageGeometry& g, int centimetreX = kCentimetreTwips, int centimetreY = kCentimetreTwips);

enum FitMode { kFitHeight = 0, kFitWidth = 1, kFixedZoom = 2 };

// The scroll extent (logical units, both positive) of a fit mode over a
// client rectangle of clientWidth x clientHeight logical units.
struct Extent {
    int width = 0, height = 0;
};
Extent ScrollExtent(int fitMode, const PageLayout& layout, int clientWidth, int clientHeight, int zoomLevel,
                    int centimetreX = kCentimetreTwips, int centimetreY = kCentimetreTwips);
// The zoom factor of an extent: its width over the total width (1.0 when
// the total is not positive).
float FittedZoom(const Extent& extent, const PageLayout& layout);

// The zoom levels 75, 100, 125 and 150 percent.
inline constexpr int kZoomLevels[] = {75, 100, 125, 150};
int ZoomInLevel(float zoomFactor);
int ZoomOutLevel(float zoomFactor);

// The enable rules of Zoom In, Zoom Out, Next Page and Previous Page.
struct CommandStates {
    bool zoomIn = false, zoomOut = false, nextPage = false, previousPage = false;
};
CommandStates ComputeCommandStates(bool hasToolbar, float zoomFactor, bool validReport, int currentPage,
                                   int pageCount);
// The context menu's greying: without the toolbar condition.
CommandStates ComputeMenuStates(float zoomFactor, bool validReport, int currentPage, int pageCount);

// Where a report is: its page number, page definition and the component of
// a definition bound to a key type.
struct PageCursor {
    int page = 0, pageDef = 0, component = 0;
};
// Per page definition the components of its key type, or -1 for a
// definition bound to none.
// Next/Previous Page: true when the cursor moved.
bool StepToNextPage(PageCursor& cursor, const std::vector<int>& componentsPerDef);
bool StepToPreviousPage(PageCursor& cursor, const std::vector<int>& componentsPerDef);

// The decimals of a value tip: |v| >= 100: 0; v = 0: 1; below 0.001: 6;
// below 0.01: 5; below 0.1: 4; below 1: 3; below 10: 2; else 1.
int TipDecimals(double v);
inline constexpr float kMissingValue = -99999.0f;
// The tip's text: the series label, ":\n  ", the value times the
// multiplier (or "<missing>"), and the unit suffix.
std::string FormatTipText(const std::string& seriesLabel, float value, double multiplier,
                          const std::string& unitSuffix);

// The divisor and suffix of a value range: 1000, 10^6, 10^9 or 10^12 when
// the maximum passes b times it or the minimum passes its negative (b = 100
// with the base-100 flag, else 1), in parentheses with the flag.
struct ValueScale {
    double divisor = 1.0;
    std::string suffix;
};
ValueScale ComputeChartValueScale(double maximum, double minimum, bool parentheses, bool base100);
// Table decimals from a report's total: 0 from 10000, 1 from 1000, else 2.
int ChooseValueDecimals(double x);
// A positive value with its decimals in digit groups; anything else "- ".
std::string FormatReportValue(float value, int decimals);
// A header cell's unit with the scale: " x000" put before the text's last
// character ("(kWh)" -> "(kWh x000)") when the suffix is longer than two.
std::string InsertScaleInHeader(const std::string& text, const std::string& suffix);
// A pie slice's label: "%d%%" of the share within 0.015-0.99, else empty.
std::string PieShareLabel(double share);

// The end-use display orders (positions in the result records).
inline constexpr int kEndUseOrderA[12] = {0, 1, 2, 11, 6, 7, 10, 9, 3, 8, 5, 4};
inline constexpr int kEndUseOrderB[12] = {10, 9, 3, 5, 4, 8, 6, 7, 11, 2, 1, 0};

// The four meters: electricity, gas, steam, chilled water.
struct MeterInfo {
    const char* energyTitle;
    const char* demandTitle;
    const char* name;
    const char* axisStem;  // null for steam and chilled water
};
const MeterInfo& Meter(int m);

// The chart label that shows a value tip on a chart slot of a report
// (index 0-17), 0 when the tips are off there.
int TipChartLabel(int reportIndex, int slot);

}  // namespace results
