/*
 * Calculates zoom steps, command states, scales, file names and titles for the building report
 * page, and holds the widths, headings and tints of the plant report's two tables. No function
 * keeps changing state; the longer tables are built on first use and handed out by reference. The
 * group and detail tables must be changed together, because each group width is the sum of the
 * detail columns beneath it and the shading follows the same grouping.
 */
#include "reports/building_report_math.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {
// Must stay ascending: zooming in takes the first larger level, zooming out the last smaller one.
constexpr int kZoomLevels[] = {75, 100, 125, 150, 200};
}

const std::vector<int>& ReportBarButtons() {
    static const std::vector<int> buttons = {kCmdReportPrint,    kCmdReportSavePdf,   0, kCmdReportNormalView,
                                             kCmdReportPrintLayout, 0,             kCmdReportZoomOut, kCmdReportZoomIn,
                                             0,                  kCmdReportFitWidth, kCmdReportFitHeight};
    return buttons;
}

// A zoom between levels goes to the next one up, so 110 gives 125; from 200 on the answer is 200.
int ReportZoomIn(int zoom) {
    for (int level : kZoomLevels)
        if (level > zoom) return level;
    return 200;
}

int ReportZoomOut(int zoom) {
    int best = 75;
    bool found = false;
    for (int level : kZoomLevels)
        if (level < zoom) best = level, found = true;
    return found ? best : 75;
}

// Fits the page into 95 % of the client extent, cut to a whole percent: 15000 of 15840 twips gives
// 1425000 / 15840 = 89. The product is formed in 64 bits so that it cannot overflow, and the
// result is not limited to the zoom levels.
int ReportFitZoom(int clientTwips, int pageTwips) {
    if (pageTwips <= 0) return 100;
    return static_cast<int>(static_cast<long long>(clientTwips) * 95 / pageTwips);
}

// Zooming and fitting need the bar and a mode other than normal. The limits 75 and 200 are the
// ends of kZoomLevels and must move with them.
bool ReportCommandEnabled(int command, bool toolbarExists, int mode, int zoom) {
    const bool normal = mode == kReportModeNormal;
    switch (command) {
        case kCmdReportPrint:
        case kCmdReportSavePdf:
            return true;
        case kCmdReportNormalView:
            return toolbarExists && mode == kReportModePrintLayout;
        case kCmdReportPrintLayout:
            return toolbarExists && normal;
        case kCmdReportZoomOut:
            return toolbarExists && !normal && zoom > 75;
        case kCmdReportZoomIn:
            return toolbarExists && !normal && zoom < 200;
        case kCmdReportFitWidth:
        case kCmdReportFitHeight:
            return toolbarExists && !normal;
        case kCmdReportBar:
            return toolbarExists;
        default:
            return false;
    }
}

int ReportPreviewScale(int printerResolution, int viewportExtent, int screenResolution, int windowExtent) {
    const long long den = static_cast<long long>(screenResolution) * windowExtent;
    if (den <= 0) return 0;
    // The ratio is cut to a whole number before it becomes a percentage, so the answer is 0 or a
    // multiple of 100 up to 400: 600 * 700 / (96 * 1000) = 4.375 gives 400.
    const long long whole = static_cast<long long>(printerResolution) * viewportExtent / den;
    const long long scale = std::min<long long>(400, 100 * whole);
    return scale < 10 ? 0 : static_cast<int>(scale);
}

double ReportResourceScale(int dialogFontHeight) {
    // Height 20 gives 125 % and so 1.25; height 13 is cut from 81.25 to 81 %.
    const int percent = dialogFontHeight * 100 / 16;
    return percent * 0.01;
}

// The closing separator is kept, so what follows this length in the path is exactly the file name.
std::string ReportProjectFolder(const std::string& projectPath) {
    const size_t slash = projectPath.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : projectPath.substr(0, slash + 1);
}

std::string ReportSuggestedPdf(const std::string& projectPath, const std::string& reportCode) {
    if (projectPath.empty()) return "Untitled.pdf";
    const std::string folder = ReportProjectFolder(projectPath);
    std::string name = projectPath.substr(folder.size());
    const size_t dot = name.rfind('.');
    // Only the last extension goes, so tower.v2.prj becomes tower.v2; a name whose only dot comes
    // first is kept whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return folder + name + " - " + reportCode + ".pdf";
}

std::string ReportTitleFor(const char* displayName) {
    return std::string("Termova ") + (displayName && *displayName ? displayName : "<?}") + " Summary Report";
}

const std::string& PlantReportHead() {
    static const std::string head =
        "<html>\n"
        "<head><title>Termova Plant and Water-Side HVAC Summary Report</title>\n"
        "<STYLE TYPE=\"text/css\"> BODY {font-style: normal;color: #000000;}\n"
        " P.TblNormal {margin-top: 0pt;margin-bottom: 0pt;font-family:'Arial';font-size:7pt;font-weight: "
        "normal;font-style: normal;color: #000000;}\n"
        " P.TblBold {margin-top: 0pt;margin-bottom: 0pt;font-family:'Arial';font-size:8pt;font-weight: bold;font-style: "
        "normal;color: #000000;}\n"
        "</STYLE></head>\n";
    return head;
}

const std::vector<int>& PlantGroupWidths() {
    // Sums over the detail columns: 4076 = 2487 + 1589, 1267 = 694 + 573, 2583 = 649 + 665 + 621 +
    // 648, and the last covers columns 10 to 18.
    static const std::vector<int> widths = {4076, 811, 1267, 2583, 5661};
    return widths;
}

const std::vector<int>& PlantDetailWidths() {
    static const std::vector<int> widths = {2487, 1589, 811, 694, 573, 649, 665, 621, 648,
                                            553,  501,  605, 621, 621, 690, 690, 690, 690};
    return widths;
}

const std::vector<std::string>& PlantGroupHeadings() {
    static const std::vector<std::string> texts = {"", "Area", "Design Flow", "Design Capacity", "Operating Results"};
    return texts;
}

std::string PlantDetailHeading(int column, double headingFlag) {
    static const char* const kCooling[] = {
        "Loop & Attachments", "Loop or\nEquipment Type", "Served\nsqft",   "Flow\ngpm",        "Head\nft",
        "Capacity\ntons",     "Capacity\nsqft/ton",      "Installed\nkW",  "Installed\nkW/ton", "Peak\ntons",
        "%\nDesign",          "Peak\nsqft/ton",          "Peak\nkW",       "Coin. Pk\nkW",     "Peak\nkW/ton",
        "Ave\nPart-load",     "Ave\nkW/ton",             "Hours\nOverload"};
    static const char* const kHeating[] = {
        "Loop & Attachments", "Loop or\nEquipment Type", "Served\nsqft",   "Flow\ngpm",       "Head\nft",
        "Capacity\nkBtuh",    "Capacity\nkBtuh/sqft",    "Installed\nkW",  "Installed\nEff",  "Peak\nkBtuh",
        "%\nDesign",          "Peak\nkBtuh/sf",          "Peak\nkW",       "Coin. Pk\nkW",    "Peak\nEff",
        "Ave\nPart-load",     "Ave\nEff",                "Hours\nOverload"};
    if (column < 1 || column > 18) return std::string();
    // Both lists share one column order and differ in units: a flag of 1.5 or more picks tons and
    // kW/ton, a lower one kBtuh and Eff.
    return headingFlag >= 1.5 ? kCooling[column - 1] : kHeating[column - 1];
}

namespace {
// Column 3 lies under group cell 2 and columns 6 to 9 under cell 4, so the shading runs unbroken
// from the group heading down.
bool CapacityOrArea(int column) { return column == 3 || (column >= 6 && column <= 9); }
}  // namespace

ReportRgb PlantGroupHeadingTint(int cell) {
    return cell == 2 || cell == 4 ? ReportRgb{240, 240, 240} : ReportRgb{255, 255, 255};
}

ReportRgb PlantDetailHeadingTint(int column) {
    return CapacityOrArea(column) ? ReportRgb{240, 240, 240} : ReportRgb{255, 255, 255};
}

ReportRgb PlantBodyTint(int itemRow, int column) {
    const bool odd = itemRow % 2 == 1;
    if (odd) return CapacityOrArea(column) ? ReportRgb{240, 240, 224} : ReportRgb{255, 255, 240};
    return CapacityOrArea(column) ? ReportRgb{224, 224, 208} : ReportRgb{240, 240, 224};
}

std::string PlantDepthPrefix(int depth) {
    std::string out;
    // B7 is the middle dot as a single Windows-1252 byte, not UTF-8, so the text must be decoded
    // accordingly. Depth 2 gives two dots, 0 or less gives none.
    for (int i = 0; i < depth; ++i) out += "\xB7 ";
    return out;
}

const std::vector<std::string>& PlantLoopTypeNames() {
    static const std::vector<std::string> names = {"CHW",     "2-Pipe", "HtRec", "HW", "2-PipeH",
                                                   "Steam",   "WLHP",   "DHW",   "CW"};
    return names;
}

}  // namespace reports
