// The building report's plain functions: zoom levels, fits and the report
// bar's enable rules, the preview scale, paper matching for the report's
// page, the PDF name and the plant report's fixed texts, widths and tints.
// Expected values are worked by hand from the rules they test.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/paper.h"
#include "reports/building_report_math.h"

namespace reports {
namespace {

// Zooming moves to the nearest level strictly above or below the current value, from 75, 100, 125,
// 150 and 200. A value between levels lands on a neighbour, so 180 goes in to 200 and out to 150.
// Outside the range the result is clamped: 10 gives 75 even when zooming out, and 400 gives 200
// even when zooming in.
TEST(BuildingReportZoom, LevelsStepBetween75And200) {
    struct Case {
        int from, in, out;
    } cases[] = {{180, 200, 150}, {80, 100, 75}, {75, 100, 75}, {200, 200, 150}, {100, 125, 75},
                 {10, 75, 75},    {400, 200, 200}, {125, 150, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReportZoomIn(c.from), c.in) << c.from;
        EXPECT_EQ(ReportZoomOut(c.from), c.out) << c.from;
    }
}

TEST(BuildingReportZoom, FitsAre95PercentOfTheWindow) {
    // A window 1000 px wide (15,000 twips): 15000 x 95 / 15840 = 89.96 -> 89.
    EXPECT_EQ(ReportFitZoom(15000, kReportPageWidthTwips), 89);
    // 600 px high (9,000 twips) over 12,240: 69.85 -> 69.
    EXPECT_EQ(ReportFitZoom(9000, kReportPageHeightTwips), 69);
    // The text width (11 - 1 in = 14,400 twips) filling 960 px (14,400 twips): 95.
    EXPECT_EQ(kReportTextWidthTwips, 14400);
    // When the window equals the page dimension the ratio cancels: 14400 x 95 / 14400 leaves
    // exactly 95, with no rounding to hide an error.
    EXPECT_EQ(ReportFitZoom(14400, kReportTextWidthTwips), 95);
}

// Printing and saving as PDF work with the bar hidden. The other commands tested hidden are
// disabled there. Zooming and fitting also need print layout, zooming stops at the ends 75 and
// 200, and each view command is disabled while its own mode is current.
TEST(BuildingReportCommands, EnableRulesByToolbarModeAndZoom) {
    const int P = kReportModePrintLayout, N = kReportModeNormal;
    struct Case {
        int command;
        bool bar;
        int mode, zoom;
        bool enabled;
    } cases[] = {
        {kCmdReportPrint, false, P, 100, true},        {kCmdReportSavePdf, false, N, 100, true},
        {kCmdReportNormalView, true, P, 100, true},    {kCmdReportNormalView, true, N, 100, false},
        {kCmdReportNormalView, false, P, 100, false},  {kCmdReportPrintLayout, true, N, 100, true},
        {kCmdReportPrintLayout, true, P, 100, false},  {kCmdReportZoomOut, true, P, 75, false},
        {kCmdReportZoomOut, true, P, 80, true},        {kCmdReportZoomIn, true, P, 200, false},
        {kCmdReportZoomIn, true, P, 180, true},        {kCmdReportZoomIn, true, N, 100, false},
        {kCmdReportZoomOut, true, N, 100, false},      {kCmdReportFitWidth, true, N, 100, false},
        {kCmdReportFitHeight, true, P, 100, true},     {kCmdReportFitHeight, false, P, 100, false},
        {kCmdReportBar, true, N, 100, true},           {kCmdReportBar, false, P, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportCommandEnabled(c.command, c.bar, c.mode, c.zoom), c.enabled)
            << c.command << " bar " << c.bar << " mode " << c.mode << " zoom " << c.zoom;
}

// The scale is (printer x viewport) / (screen x window), cut to a whole number before it is
// multiplied by 100 and capped at 400. Cutting first is why 2.08 gives 200 and not 208. A zero
// screen resolution would make the divisor zero, so 0 is the expected answer there.
TEST(BuildingReportPrinting, PreviewScaleTable) {
    struct Case {
        int printer, viewport, screen, window, scale;
    } cases[] = {
        {600, 96, 96, 96, 400},   // 6.25 -> 6 x 100 = 600, at most 400
        {300, 96, 96, 100, 300},  // (300 x 96) / (96 x 100) = 3 -> 300
        {96, 96, 96, 96, 100},    // 1 -> 100
        {90, 96, 96, 96, 0},      // 0.9375 -> 0: nothing drawn
        {200, 96, 96, 96, 200},   // 2.08 -> 2 -> 200
        {100, 0, 96, 96, 0},      // an empty viewport
        {100, 96, 0, 96, 0},      // no screen resolution
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportPreviewScale(c.printer, c.viewport, c.screen, c.window), c.scale)
            << c.printer << " " << c.viewport << " " << c.screen << " " << c.window;
}

TEST(BuildingReportPrinting, PaperForThePageSize) {
    // The report's page: letter turned.
    platform::PaperChoice p = platform::SetPaperForPageSize(kReportPageWidthTwips, kReportPageHeightTwips);
    // The page is 15840 wide and 12240 high, the reverse of an upright letter sheet, so a match
    // has to be tried with the sides swapped. The swap is what makes the orientation landscape.
    EXPECT_EQ(p.paperCode, platform::DMPAPER_LETTER);
    EXPECT_EQ(p.orientation, platform::DMORIENT_LANDSCAPE);
    // 12240 twips = 8.5 in = 215.9 mm -> 2159 tenths; 15840 = 279.4 mm.
    EXPECT_EQ(p.paperLengthTenthsMm, 2159);
    // Length and width follow the page as passed in, not the upright sheet, so the longer side is
    // the width here.
    EXPECT_EQ(p.paperWidthTenthsMm, 2794);
    // A4 is 210 x 297 mm, which is 11906 x 16837 twips after rounding.
    p = platform::SetPaperForPageSize(11906, 16837);
    EXPECT_EQ(p.paperCode, platform::DMPAPER_A4);
    EXPECT_EQ(p.orientation, platform::DMORIENT_PORTRAIT);
    // Legal 12240 x 20160 upright: 29 twips off still matches, 30 does not.
    EXPECT_EQ(platform::SetPaperForPageSize(12240 + 29, 20160).paperCode, platform::DMPAPER_LEGAL);
    EXPECT_NE(platform::SetPaperForPageSize(12240 + 30, 20160).paperCode, platform::DMPAPER_LEGAL);
    // A size that matches no paper gives the user code. Landscape is expected with it although
    // 5000 x 7000 is taller than wide, so the orientation cannot be read from the proportions in
    // this case.
    p = platform::SetPaperForPageSize(5000, 7000);
    EXPECT_EQ(p.paperCode, platform::DMPAPER_USER);
    EXPECT_EQ(p.orientation, platform::DMORIENT_LANDSCAPE);
    EXPECT_EQ(platform::PaperSizeTable().size(), 38u);
}

TEST(BuildingReportFiles, FolderSuggestedPdfAndTitle) {
    // The folder keeps its trailing slash, so a file name can be appended directly. A bare file
    // name has no folder and gives an empty string.
    EXPECT_EQ(ReportProjectFolder("/p/Office/Office.zq2"), "/p/Office/");
    EXPECT_EQ(ReportProjectFolder("Office.zq2"), "");
    EXPECT_EQ(ReportSuggestedPdf("/p/Office/Office.zq2", "AirHVAC-System"), "/p/Office/Office - AirHVAC-System.pdf");
    // Without a project path the report's name is dropped as well.
    EXPECT_EQ(ReportSuggestedPdf("", "AirHVAC-System"), "Untitled.pdf");
    // Only the last extension goes: the dot inside "My.Project" and the one in the folder "a.b"
    // both stay.
    EXPECT_EQ(ReportSuggestedPdf("/p/a.b/My.Project.zq2", "SmryRpt"), "/p/a.b/My.Project - SmryRpt.pdf");
    EXPECT_EQ(ReportTitleFor("Space"), "Termova Space Summary Report");
    // A null name and an empty one give the same placeholder title.
    EXPECT_EQ(ReportTitleFor(nullptr), "Termova <?} Summary Report");
    EXPECT_EQ(ReportTitleFor(""), "Termova <?} Summary Report");
    // 16 px: 1.0; 20 px: 125 % -> 1.25; 17 px: 106 % -> 1.06.
    EXPECT_DOUBLE_EQ(ReportResourceScale(16), 1.0);
    EXPECT_DOUBLE_EQ(ReportResourceScale(20), 1.25);
    // 17 x 100 / 16 is 106.25, cut to 106 before the division by 100, so the scale is 1.06 and not
    // 1.0625.
    EXPECT_DOUBLE_EQ(ReportResourceScale(17), 1.06);
}

TEST(PlantReport, HeadWidthsHeadingsAndTints) {
    const std::string& head = PlantReportHead();
    size_t lines = 0;
    for (char c : head) lines += c == '\n';
    EXPECT_EQ(lines, 6u);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(head.rfind("<html>\n<head><title>Termova Plant and Water-Side HVAC Summary Report</title>\n"
                         "<STYLE TYPE=\"text/css\"> BODY {font-style: normal;color: #000000;}\n",
                         0),
              0u);
    EXPECT_EQ(head.substr(head.size() - 16), "</STYLE></head>\n");
    // The group heading's columns span the details': 2487 + 1589 = 4076,
    // 811, 694 + 573 = 1267, 649 + 665 + 621 + 648 = 2583, the rest 5661.
    const std::vector<int>& g = PlantGroupWidths();
    const std::vector<int>& d = PlantDetailWidths();
    // These sizes are asserted because the lines below index both vectors, which a shorter one
    // would not allow.
    ASSERT_EQ(g.size(), 5u);
    ASSERT_EQ(d.size(), 18u);
    EXPECT_EQ(g[0], d[0] + d[1]);
    EXPECT_EQ(g[1], d[2]);
    EXPECT_EQ(g[2], d[3] + d[4]);
    EXPECT_EQ(g[3], d[5] + d[6] + d[7] + d[8]);
    EXPECT_EQ(g[4], std::accumulate(d.begin() + 9, d.end(), 0));
    // Any factor tested above 1.0 labels the capacity in tons; 1.0 itself labels it in kBtuh.
    EXPECT_EQ(PlantDetailHeading(6, 2.0), "Capacity\ntons");
    EXPECT_EQ(PlantDetailHeading(6, 1.5), "Capacity\ntons");
    EXPECT_EQ(PlantDetailHeading(6, 1.0), "Capacity\nkBtuh");
    EXPECT_EQ(PlantDetailHeading(9, 1.0), "Installed\nEff");
    EXPECT_EQ(PlantDetailHeading(1, 1.0), "Loop & Attachments");
    EXPECT_EQ(PlantDetailHeading(18, 2.0), "Hours\nOverload");
    // Columns are numbered from 1 to 18; a number past the end gives an empty heading.
    EXPECT_EQ(PlantDetailHeading(19, 2.0), "");
    const ReportRgb grey{240, 240, 240}, white{255, 255, 255};
    for (int c = 1; c <= 18; ++c) {
        // Columns count from 1 here but the widths from 0, so column 3 is d[2] and columns 6 to 9
        // are d[5] to d[8]. Those are the columns under groups 2 and 4, the two tinted group
        // headings, so changing the grouping means changing the tints too.
        const bool tinted = c == 3 || (c >= 6 && c <= 9);
        EXPECT_EQ(PlantDetailHeadingTint(c), tinted ? grey : white) << c;
        // The parentheses around the colours are needed: the preprocessor would otherwise split
        // the macro's arguments at the commas inside the braces.
        EXPECT_EQ(PlantBodyTint(1, c), tinted ? (ReportRgb{240, 240, 224}) : (ReportRgb{255, 255, 240})) << c;
        EXPECT_EQ(PlantBodyTint(2, c), tinted ? (ReportRgb{224, 224, 208}) : (ReportRgb{240, 240, 224})) << c;
        // Row tints alternate with a period of two, so row 3 looks like row 1.
        EXPECT_EQ(PlantBodyTint(3, c), PlantBodyTint(1, c));
    }
    EXPECT_EQ(PlantGroupHeadingTint(2), grey);
    EXPECT_EQ(PlantGroupHeadingTint(4), grey);
    EXPECT_EQ(PlantGroupHeadingTint(1), white);
    EXPECT_EQ(PlantDepthPrefix(0), "");
    // Each level of depth adds the byte 0xB7 and a space; depth 0 adds nothing.
    EXPECT_EQ(PlantDepthPrefix(2), "\xB7 \xB7 ");
    EXPECT_EQ(ReportBarButtons().size(), 11u);
}

}  // namespace
}  // namespace reports
