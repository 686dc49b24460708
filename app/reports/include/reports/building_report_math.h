// The building input summary reports (the Report page of the input
// modules) as plain functions: the page set-up, zoom levels and the enable
// rules of the report bar, the preview scale, the PDF name, and the plant
// report's fixed texts, column widths, headings and tints.
#pragma once

#include <string>
#include <vector>

namespace reports {

// The page: 11 x 8.5 inches (letter, landscape) with half-inch margins.
inline constexpr int kReportPageWidthTwips = 15840;
inline constexpr int kReportPageHeightTwips = 12240;
inline constexpr int kReportMarginTwips = 720;
inline constexpr int kReportTextWidthTwips = kReportPageWidthTwips - 2 * kReportMarginTwips;
inline constexpr int kReportTextHeightTwips = kReportPageHeightTwips - 2 * kReportMarginTwips;

// View modes of the report text view.
inline constexpr int kReportModePrintLayout = 8;
inline constexpr int kReportModeNormal = 512;

// The report bar's commands.
enum ReportCommand {
    kCmdReportPrint = 57607,
    kCmdReportSavePdf = 33026,
    kCmdReportNormalView = 33027,
    kCmdReportPrintLayout = 33028,
    kCmdReportZoomIn = 33029,
    kCmdReportZoomOut = 33030,
    kCmdReportFitWidth = 33031,
    kCmdReportFitHeight = 33032,
    kCmdReportBar = 33033,
};
// The bar's buttons in order (0: a separator).
const std::vector<int>& ReportBarButtons();

// Zoom levels 75, 100, 125, 150, 200: the smallest above the zoom (200 when
// none is), the largest below it (75 when none is).
int ReportZoomIn(int zoom);
int ReportZoomOut(int zoom);
// The zoom that makes a page length fill a window length (both in twips): 95 %.
int ReportFitZoom(int clientTwips, int pageTwips);

// Whether a command of the bar is enabled (toolbar exists, view mode, zoom).
bool ReportCommandEnabled(int command, bool toolbarExists, int mode, int zoom);

// The print preview's scale: 100 x the whole part of (printer resolution x
// viewport extent) / (screen resolution x window extent), at most 400;
// 0 (nothing drawn) below 10.
int ReportPreviewScale(int printerResolution, int viewportExtent, int screenResolution, int windowExtent);

// The screen's text scale as the project-wide "qcrSysResourceScale": the
// measured dialog font height x 100 / 16 as a whole percentage, x 0.01.
double ReportResourceScale(int dialogFontHeight);

// The project folder: the path up to and including its last separator.
std::string ReportProjectFolder(const std::string& projectPath);
// The suggested PDF: folder + project file name without extension + " - " +
// code + ".pdf" ("Untitled.pdf" without a saved project).
std::string ReportSuggestedPdf(const std::string& projectPath, const std::string& reportCode);

// The title of a report for a command without its own: "Termova %s Summary
// Report" with the display name, "<?}" when there is none.
std::string ReportTitleFor(const char* displayName);

// The plant report's file head: the six lines, each with its line feed.
const std::string& PlantReportHead();
// Widths (twips) of the group heading's 5 and the details' 18 columns.
const std::vector<int>& PlantGroupWidths();
const std::vector<int>& PlantDetailWidths();
// The group heading's five texts.
const std::vector<std::string>& PlantGroupHeadings();
// The details heading of a column (1-18), "\n" a line break in the cell:
// the cooling set for a heading flag of 1.5 or more, else the heating set.
std::string PlantDetailHeading(int column, double headingFlag);
struct ReportRgb {
    int r = 255, g = 255, b = 255;
    bool operator==(const ReportRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Heading tints: grey (240) over the Area and Design Capacity columns
// (details 3 and 6-9; group cells 2 and 4), else white.
ReportRgb PlantGroupHeadingTint(int cell);   // 1-5
ReportRgb PlantDetailHeadingTint(int column);  // 1-18
// A body cell's tint by item row (1 the first) and column (1-18).
ReportRgb PlantBodyTint(int itemRow, int column);
// The first column's prefix: a middle dot and a blank per depth level, as
// Windows-1252 bytes (0xB7).
std::string PlantDepthPrefix(int depth);
// Loop types 1-9 in report order.
const std::vector<std::string>& PlantLoopTypeNames();

}  // namespace reports
