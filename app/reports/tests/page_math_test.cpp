// The arithmetic of report pages as tables of hand-worked cases: header
// codes, rules and indents, font factors, chart scales, value-axis maxima,
// legend heights, pie labels, chart fills from loaded values, table widths
// and cell texts, value formats and chart state files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/msgbox.h"
#include "report_fixtures.h"
#include "reports/chart_state.h"
#include "reports/page_math.h"
#include "reports/report.h"

namespace {

using namespace reports;

// A report read from inline definitions (a scratch file).
std::unique_ptr<CZq2Report> ReadInline(const std::string& name, const std::string& text) {
    // The result of Scratch is used as a prefix, so it must end in a separator. Each test here
    // passes its own name, which gives its Report.txt its own prefix.
    const std::string path = reports_test::Scratch(name) + "Report.txt";
    reports_test::WriteText(path, text);
    auto report = std::make_unique<CZq2Report>(nullptr, 720);
    // A fatal ASSERT needs a function that returns void, so a failed read is only recorded here.
    // The report is returned either way, and callers must not take a non-null pointer as proof
    // that the definitions were read.
    EXPECT_EQ(report->ReadDefinitionsFile(path), 1) << report->GetErrorText();
    return report;
}

// --- Headers and footers ----------------------------------------------------

struct CodeCase {
    // One header text holds all three parts: left up to the first semicolon, centre between the
    // first and the second, right after the second.
    const char* text;
    const char* left;
    const char* centre;
    const char* right;
};

class HeaderCodes : public ::testing::TestWithParam<CodeCase> {};

// The zone is set before anything is evaluated because the expected run date is the UTC reading of
// runTime. With another local zone, 03:04 and even the day could differ.
TEST_P(HeaderCodes, ExpandAsWorkedOut) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    HeaderContext c;
    c.pageNumber = 2;           // the third page
    c.runTime = 1767323040;     // 2026-01-02 03:04 UTC
    c.projectName = "Office";
    c.runName = "office-1";
    c.title = "Energy";
    c.versionText = "Termova 1.0";
    CReportHeaderFooter h(nullptr);
    // A new header starts with these placeholder texts. EvaluateHeaderFooter has to replace all
    // three, even where a part comes out empty, or the placeholders would be left to print.
    EXPECT_EQ(h.leftText, "LeftString data not evaluated.");
    EXPECT_EQ(h.centreText, "CenterString data not evaluated.");
    EXPECT_EQ(h.rightText, "RightString data not evaluated.");
    h.text = GetParam().text;
    EvaluateHeaderFooter(h, c);
    EXPECT_EQ(h.leftText, GetParam().left);
    EXPECT_EQ(h.centreText, GetParam().centre);
    EXPECT_EQ(h.rightText, GetParam().right);
}

// The codes ignore case, as %n and %N show. An unknown code, a doubled percent sign and a final
// percent sign stay as typed. The centre needs its closing semicolon, so "a;b" loses the b, and a
// text without a semicolon gives three empty parts. Further semicolons belong to the right part,
// hence "c;d".
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderCodes,
    ::testing::Values(CodeCase{"%n;;%#", "Project:  Office", "", "Page 3"},
                      CodeCase{"%p - %d;;", "Project/Run:  office-1 - Run Date/Time:  01/02/26 @ 03:04", "", ""},
                      CodeCase{"%R;%r;%N", "Energy", "Energy", "Project:  Office"},
                      CodeCase{"%x;a%%b;100%", "%x", "a%%b", "100%"},
                      CodeCase{"%v;%P;%D", "Termova 1.0", "Project/Run:  office-1", "Run Date/Time:  01/02/26 @ 03:04"},
                      CodeCase{"no semicolon %n", "", "", ""},
                      CodeCase{"left only;", "left only", "", ""},
                      CodeCase{"a;b", "a", "", ""},
                      CodeCase{"a;b;c;d", "a", "b", "c;d"}));

TEST(TitleCodes, OnlyTheComponentCodeExpands) {
    // The date code %d, which a header would expand, must come through a title untouched.
    EXPECT_EQ(ExpandTitleCodes("Loads of %c (%d)", "ZONE 1"), "Loads of ZONE 1 (%d)");
    EXPECT_EQ(ExpandTitleCodes("%C%c", "A"), "AA");
    EXPECT_EQ(ExpandTitleCodes("ends in %", "A"), "ends in %");
}

// --- Rules, logos and fonts -----------------------------------------------------

TEST(Rules, HeaderAndFooterRules) {
    // Letter landscape with 720 margins: T = -720, printable height 10800.
    EXPECT_EQ(HeaderRuleY(-720, {}), -740);             // 20 below the top
    EXPECT_EQ(FooterRuleY(-720, 10800, {}), -11500);    // 20 above the bottom (-11520)
    // The lowest of the texts decides: -720 - 300 = -1020, and the rule goes 20 below that, at
    // -1040.
    EXPECT_EQ(HeaderRuleY(-720, {-300, -250}), -1040);  // below the lowest text
    EXPECT_EQ(HeaderRuleY(-720, {40}), -740);           // a text above the top keeps 0
    // For a footer the highest text decides: -720 - 10500 = -11220, and the rule goes 20 above
    // that, at -11200. The text at -10900 has no effect.
    EXPECT_EQ(FooterRuleY(-720, 10800, {-10500, -10900}), -11200);
    EXPECT_EQ(FooterRuleY(-720, 10800, {-12000}), -11500);  // below the area: -H
}

// A logo counts only when it has an image, so this stand-alone one supplies fixed sizes without
// reading a picture file.
class FixedLogo : public ReportLogoImage {
public:
    int GetWidth() const override { return 100; }
    int GetHeight() const override { return 50; }
};

TEST(Rules, LogoIndentsAndSides) {
    ReportLogo none;
    EXPECT_EQ(LogoIndentOf(none), 0);
    ReportLogo logo;
    logo.image = std::make_unique<FixedLogo>();
    logo.scaledWidth = 2000;
    // The indent is the scaled width plus a gap of 180. The image's own width of 100 does not
    // enter into it.
    EXPECT_EQ(LogoIndentOf(logo), 2180);
    logo.scaledWidth = 0;
    // With no scaled width the gap is dropped too, so the result is 0 and not 180, although an
    // image is set.
    EXPECT_EQ(LogoIndentOf(logo), 0);
    struct Side {
        int top, bottom, position;
        bool bottomLogos;
    };
    // The dividing position is half the height, (-11520 + 720) / 2 = -5400. A position exactly
    // there already takes the bottom logos, and -5399 still takes the top ones.
    for (const Side& s : {Side{-720, -11520, -60, false}, Side{-720, -11520, -10500, true},
                          Side{-720, -11520, -5400, true}, Side{-720, -11520, -5399, false},
                          // (B - T) / 2 truncates towards zero: -11 / 2 = -5
                          Side{0, -11, -5, true}, Side{0, -11, -4, false}})
        EXPECT_EQ(UsesBottomLogos(s.top, s.bottom, s.position), s.bottomLogos) << s.position;
}

TEST(Fonts, HeaderHeightsInTwips) {
    // A point is 20 twips, so 12 points give 240, returned negative. The zoom of 0.75 counts only
    // when the flag is true, which makes the next result -180.
    EXPECT_EQ(HeaderFontHeight(12, false, 0.75f), -240);
    EXPECT_EQ(HeaderFontHeight(12, true, 0.75f), -180);
    EXPECT_EQ(HeaderFontHeight(9, true, 0.333f), -59);  // -180 x 0.333 = -59.94, truncated
}

TEST(Fonts, FactorsOfTheFirstChart) {
    // The plain factor is height over reference height: 3000 / 1500 = 2, or 2250 / 1500 = 1.5 at
    // zoom 0.75. Dialog sizes 16 and 18 leave it alone. At 20 and 24 the chart factor shrinks by
    // 14.4 / size (0.72 and 0.6), the table factor by 20 / size (1.0 and 0.833). The unzoomed pair
    // takes the same reductions but always starts from 2.
    struct Case {
        float zoom;
        int dialog;
        float chart, table, unzoomedChart, unzoomedTable;
    };
    // A chart 3000 high (top -500, bottom -3500) on a reference height of 1500.
    for (const Case& c : {Case{1.0f, 16, 2.0f, 2.0f, 2.0f, 2.0f}, Case{0.75f, 18, 1.5f, 1.5f, 2.0f, 2.0f},
                          Case{0.75f, 20, 1.5f * 0.72f, 1.5f * 1.0f, 2.0f * 0.72f, 2.0f},
                          Case{1.0f, 24, 2.0f * 0.6f, 2.0f * 16 * 1.25f / 24, 2.0f * 0.6f, 2.0f * 16 * 1.25f / 24}}) {
        // Positions grow more negative down the page, so the height is top minus bottom: -500 +
        // 3500 = 3000, then times the zoom.
        const int screen = ScreenHeight(-500, -3500, c.zoom);
        EXPECT_EQ(screen, static_cast<int>(3000 * c.zoom));
        const FontFactors f = ComputeFontFactors(screen, 3000, 1500, c.dialog);
        EXPECT_FLOAT_EQ(f.chart, c.chart) << c.zoom << " " << c.dialog;
        EXPECT_FLOAT_EQ(f.table, c.table) << c.zoom << " " << c.dialog;
        EXPECT_FLOAT_EQ(f.unzoomedChart, c.unzoomedChart);
        EXPECT_FLOAT_EQ(f.unzoomedTable, c.unzoomedTable);
    }
    // A reference height of 0 means there is nothing to scale against. Both factors are then 1,
    // and the reduction for dialog size 24 is not applied either.
    const FontFactors unscaled = ComputeFontFactors(3000, 3000, 0, 24);
    EXPECT_FLOAT_EQ(unscaled.chart, 1.0f);
    EXPECT_FLOAT_EQ(unscaled.table, 1.0f);
}

// --- Chart numbers ----------------------------------------------------------------

TEST(Charts, ScaleThresholds) {
    struct Case {
        double maximum;
        // The first flag puts the suffix in brackets. The second keeps values up to 100000
        // unscaled, so 1e5 stays on scale 1 and 100001 goes straight to thousands.
        bool decorate, factor;
        double scale;
        const char* suffix;
    };
    // A scale is taken only when the maximum lies above its threshold, so 1000 stays on 1 and
    // 1000.5 moves to 1000. The value 999999995904 is 1e12 rounded to single precision: a maximum
    // equal to it stays on 1e9, while 1e12 itself lies just above it and gets the next scale.
    for (const Case& c : {Case{1234567, true, false, 1e6, "(x000,000)"}, Case{1000, true, false, 1, ""},
                          Case{1000.5, true, false, 1000, "(x000)"}, Case{1000.5, false, false, 1000, "x000"},
                          Case{1e9 + 1000, true, false, 1e9, "(x000,000,000)"},
                          Case{999999995904.0, true, false, 1e9, "(x000,000,000)"},
                          Case{1e12, true, false, 1e12, "(x000,000,000,000)"}, Case{1e5, true, true, 1, ""},
                          Case{100001, true, true, 1000, "(x000)"}, Case{-5e6, true, false, 1, ""}}) {
        const ChartScale s = ChooseScale(c.maximum, c.decorate, c.factor);
        EXPECT_EQ(s.scale, c.scale) << c.maximum;
        EXPECT_EQ(s.suffix, c.suffix) << c.maximum;
    }
    // The results view's routine: a minimum below the negated threshold.
    EXPECT_EQ(ComputeChartValueScale(10, -2000).scale, 1000);
    EXPECT_EQ(ComputeChartValueScale(10, -2000).suffix, "(x000)");
    // Here the minimum alone brings about the scale, since the maximum is negative. ChooseScale
    // sees only a maximum and gives 1 for the same -5e6.
    EXPECT_EQ(ComputeChartValueScale(-5e6, -5e6).scale, 1e6);
    EXPECT_EQ(ComputeChartValueScale(999, -999).scale, 1);
}

TEST(Charts, ValueAxisMaximum) {
    struct Case {
        // In the first four rows M picks the step, but the rounding works on the unenlarged value:
        // 1.234567 / 0.2 = 6.17, plus 0.5 and truncated is 6, plus 1 is 7 steps, or 1.4. The axis
        // may therefore end below M but still clears the value. The later rows round M itself.
        double L, maximum;
    };
    // M = 1.16 L, each row worked by hand.
    for (const Case& c : {Case{1.234567, 1.4},  // M 1.432: ((int)(6.17 + 0.5) + 1) x 0.2
                          Case{0.5, 0.6},       // M 0.58: ((int)5.5 + 1) x 0.1
                          Case{1.0, 1.2},       // M 1.16: ((int)5.5 + 1) x 0.2
                          Case{3.0, 3.5},       // M 3.48: ((int)6.5 + 1) x 0.5
                          Case{6.0, 7.0},       // M 6.96: (int)6 + 1
                          Case{8.0, 10.0},      // M 9.28
                          Case{87.0, 110.0},    // M 100.92: (int)(10.092 + 1) x 10
                          Case{2000.0, 2400.0}, // M 2320: (int)(23.2 + 1) x 100
                          Case{5000.0, 5800.0}})  // M 5800 itself
        EXPECT_NEAR(ValueAxisMaximum(c.L), c.maximum, 1e-9) << c.L;
}

TEST(Charts, LegendDrivenHeight) {
    // W = n / (s x 4 / 3); s = 9 gives n / 12.
    EXPECT_EQ(LegendDrivenHeight(1000, 2, 6, 9, 16), 1000 + 3400);   // W 0.5 < X: ((2 + 0.2) / 0.5 - 1) x 1000
    // Between X and X + 1 the height is left as it is: 2.083 is neither below 2 nor above 3.
    EXPECT_EQ(LegendDrivenHeight(1000, 2, 25, 9, 16), 1000);         // W 2.083: just above X
    EXPECT_EQ(LegendDrivenHeight(1000, 2, 48, 9, 16), 1000 - 375);   // W 4 > X + 1: ((2 + 0.5) / 4 - 1) x 1000
    // The larger dialog size narrows W by the chart font factor of the test above: 6 / 12 = 0.5,
    // times 0.72 is 0.36.
    EXPECT_EQ(LegendDrivenHeight(1000, 2, 6, 9, 20), 1000 + 5111);   // W 0.36: (2.2 / 0.36 - 1) x 1000
    EXPECT_EQ(LegendDrivenHeight(1000, 0, 6, 9, 16), 1000);          // no limit
    // With no items W would be 0 and would end up as a divisor, so the height is returned
    // unchanged.
    EXPECT_EQ(LegendDrivenHeight(1000, 2, 0, 9, 16), 1000);          // no legend items
}

TEST(Charts, PieLabels) {
    // A slice of 1% gets an empty label but keeps its place in the list, so labels and slices
    // still match by index.
    EXPECT_EQ(PieLabels({1, 1, 98}, 100), (std::vector<std::string>{"", "", "98%"}));
    // Halves round up: 48.5 is shown as 49%, where printf's "%.0f" would normally round to the
    // even 48. A slice of 1.5% is large enough to be labelled.
    EXPECT_EQ(PieLabels({1.5, 48.5, 50}, 100), (std::vector<std::string>{"2%", "49%", "50%"}));
}

// Data block 1 has two items of four values. Each test appends its own page and chart lines, then
// sets the item values by hand, so no results have to be loaded. Chart records count data items
// from 1 but their first value from 0: item 2 in the text is items[1] in the code.
const char* const kChartHead =
    "6 \"T\" 720 720 0 0 0 PORTRAIT SINGLE\n"
    "RPT_DATA 1 \"d\" 2 4 NONHOURLY_HVAC -1 SINGLE\n"
    "  RPT_DATA_ITEM \"a\" 2101005 \"\"\n"
    "  RPT_DATA_ITEM \"b\" 2101005 \"\"\n";

TEST(ChartFills, GroupScaleAndAxisMaximum) {
    auto report = ReadInline("group", std::string(kChartHead) +
                                          "RPT_CHART_GROUP 1 1\nRPT_PAGE 0 0 -1\n"
                                          "RPT_CHART 0 1 \"\" -200 -3000 0 9000 0 \"Head\" \"Foot\" FALSE X_AXIS \"\" "
                                          "\"Btu\" VALUES 2 0 0\n"
                                          "RPT_CHARTDATA 1 1 \"A\" 0 4 \"\"\nRPT_CHARTDATA 1 2 \"B\" 1 4 \"\"\n"
                                          "REPORT_END\n");
    ASSERT_TRUE(report);
    report->FindData(1)->items[0]->values = {1000, 1234567, 3, 4};
    report->FindData(1)->items[1]->values = {9, 8, 7, 6};
    CReportChart* chart = report->FindChart(1);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->valueCount, 4);
    // The ranges come from the item values, so this call belongs after the values are set and
    // before PlanChartFill, which takes scale and axis maximum from the group.
    report->ComputeGroupRanges();
    const CReportChartGroup* group = report->FindChartGroup(1);
    EXPECT_FLOAT_EQ(group->maximum, 1234567);
    // The 3 is from series A. B's missing fourth value does not count towards the range.
    EXPECT_FLOAT_EQ(group->minimum, 3);
    const ChartFill fill = PlanChartFill(*report, *chart, 1, kChartBar, 1);
    // The group maximum 1234567 is above 1e6, which sets the scale. The axis is then worked out on
    // the scaled 1.234567 and gives 1.4, as in the axis table above.
    EXPECT_EQ(fill.scale, 1e6);
    EXPECT_EQ(fill.suffix, "(x000,000)");
    EXPECT_NEAR(fill.axisMaximum, 1.4, 1e-9);
    EXPECT_TRUE(fill.hasAxisMaximum);
    EXPECT_TRUE(fill.minimumZero);
    EXPECT_EQ(fill.chartLabels, std::vector<std::string>{"Btu (x000,000)"});
    EXPECT_EQ(fill.header, "Head");
    EXPECT_EQ(fill.footer, "Foot");
    EXPECT_TRUE(fill.axis1Shown);
    EXPECT_FALSE(fill.axis2Shown);
    ASSERT_EQ(fill.series.size(), 2u);
    EXPECT_EQ(fill.seriesLabels, (std::vector<std::string>{"A", "B"}));
    // Record B reads values 1..3 of its item, and its fourth is missing.
    EXPECT_DOUBLE_EQ(fill.series[0][1], 1.234567);
    // B starts at index 1 of its item, so its first point is 8 and not 9, divided by 1e6.
    EXPECT_DOUBLE_EQ(fill.series[1][0], 8e-6);
    EXPECT_DOUBLE_EQ(fill.series[1][2], 6e-6);
    EXPECT_FLOAT_EQ(chart->data[1].values[3], kMissingValue);
    // The sums per point: A's and B's values.
    EXPECT_FLOAT_EQ(chart->sums[0], 1000 + 8);

    // 87 as the group's maximum: axis 110 on scale 1; exactly 1000 stays 1.
    report->FindData(1)->items[0]->values = {87, 1, 1, 1};
    report->FindData(1)->items[1]->values = {1, 1, 1, 1};
    // New item values do not reach the group by themselves. Without this second call the fill
    // would still use the maximum of 1234567.
    report->ComputeGroupRanges();
    ChartFill f87 = PlanChartFill(*report, *chart, 1, kChartBar, 1);
    EXPECT_EQ(f87.scale, 1);
    EXPECT_NEAR(f87.axisMaximum, 110, 1e-9);
    // On scale 1 the suffix is empty, and the space before it must go as well.
    EXPECT_EQ(f87.chartLabels, std::vector<std::string>{"Btu"});
    report->FindData(1)->items[0]->values = {1000, 1, 1, 1};
    report->ComputeGroupRanges();
    EXPECT_EQ(PlanChartFill(*report, *chart, 1, kChartBar, 1).scale, 1);
}

TEST(ChartFills, TrailingMissingValuesShortenTheSeries) {
    auto report = ReadInline("missing", std::string(kChartHead) +
                                            "RPT_PAGE 0 0 -1\n"
                                            "RPT_CHART 0 1 \"\" -200 -3000 0 9000 0 \"\" \"\" FALSE NO_AXIS \"\" "
                                            "\"\" VALUES 2 0 0\n"
                                            "RPT_CHARTDATA 1 1 \"A\" 0 4 \"\"\nRPT_CHARTDATA 1 2 \"B\" 0 4 \"\"\n"
                                            "REPORT_END\n");
    ASSERT_TRUE(report);
    // The value -99999 marks a missing point.
    report->FindData(1)->items[0]->values = {1, 2, -99999, -99999};
    report->FindData(1)->items[1]->values = {3, -99999, 5, -99999};
    CReportChart* chart = report->FindChart(1);
    const ChartFill fill = PlanChartFill(*report, *chart, 1, kChartLine, 0);
    // Without a group: the chart's own range (maximum 5, minimum 0), scale 1.
    EXPECT_EQ(fill.scale, 1);
    EXPECT_FALSE(fill.hasAxisMaximum);
    // NO_AXIS leaves both axes shown, while X_AXIS in the group test shows only the first. Go by
    // these results rather than by the keywords.
    EXPECT_TRUE(fill.axis1Shown && fill.axis2Shown);
    ASSERT_EQ(fill.series.size(), 2u);
    // All series are cut to one common length, up to the last point where at least one has a
    // value. B reaches the third point, so A keeps its marker there, and only the fourth, missing
    // in both, is dropped.
    EXPECT_EQ(fill.series[0], (std::vector<double>{1, 2, -99999}));
    EXPECT_EQ(fill.series[1], (std::vector<double>{3, -99999, 5}));
    // The last argument is the number of chart labels wanted; 0 gives none.
    EXPECT_TRUE(fill.chartLabels.empty());
}

TEST(ChartFills, PieSlicesLabelledByPercentage) {
    auto report = ReadInline("pie", std::string(kChartHead) +
                                        "RPT_PAGE 0 0 -1\n"
                                        "RPT_CHART 0 1 \"\" -200 -3000 0 9000 0 \"\" \"\" FALSE NO_AXIS \"\" \"\" "
                                        "VALUES 3 0 0\n"
                                        "RPT_CHARTDATA 1 1 \"x\" 0 1 \"\"\nRPT_CHARTDATA 1 1 \"y\" 1 1 \"\"\n"
                                        "RPT_CHARTDATA 1 1 \"z\" 2 1 \"\"\nREPORT_END\n");
    ASSERT_TRUE(report);
    report->FindData(1)->items[0]->values = {1, 1, 98, 0};
    const ChartFill fill = PlanChartFill(*report, *report->FindChart(1), 1, kChartPie, 3);
    // Each of the three records takes one value of the same item, 1 + 1 + 98. The total is the
    // base of the percentages.
    EXPECT_DOUBLE_EQ(fill.total, 100);
    EXPECT_EQ(fill.chartLabels, (std::vector<std::string>{"", "", "98%"}));
    // Fewer chart labels than records: the first label takes the title.
    EXPECT_EQ(PlanChartFill(*report, *report->FindChart(1), 1, kChartPie, 2).chartLabels,
              std::vector<std::string>{""});
}

TEST(ChartFills, MultipleRunsMakeOneSeriesARun) {
    auto report = ReadInline("runs",
                             "6 \"T\" 720 720 0 0 0 PORTRAIT MULTIPLE 0\n"
                             "RPT_DATA 1 \"d\" 2 6 NONHOURLY_HVAC -1 MULTIPLE\n"
                             "  RPT_DATA_ITEM \"a\" 2101005 \"\"\n  RPT_DATA_ITEM \"b\" 2101005 \"\"\n"
                             "RPT_PAGE 0 0 -1\n"
                             "RPT_CHART 0 1 \"\" -200 -3000 0 9000 0 \"\" \"\" FALSE NO_AXIS \"\" \"\" VALUES 2 0 0\n"
                             "RPT_CHARTDATA 1 1 \"A\" 0 2 \"\"\nRPT_CHARTDATA 1 2 \"B\" 0 2 \"\"\nREPORT_END\n");
    ASSERT_TRUE(report);
    // Three runs of two values each, run after run.
    report->FindData(1)->items[0]->values = {10, 11, 20, 21, 30, 31};
    report->FindData(1)->items[1]->values = {40, 41, 50, 51, 60};  // the last run's second value is missing
    const ChartFill fill = PlanChartFill(*report, *report->FindChart(1), 3, kChartBar, 0);
    ASSERT_EQ(fill.series.size(), 3u);
    // A series gathers one run's values across the records: the second takes 20 and 21 from A and
    // 50 and 51 from B, each found at offset 2 in its item.
    EXPECT_EQ(fill.series[0], (std::vector<double>{10, 11, 40, 41}));
    EXPECT_EQ(fill.series[1], (std::vector<double>{20, 21, 50, 51}));
    EXPECT_EQ(fill.series[2][0], 30);
    EXPECT_EQ(fill.series[2][2], 60);
    // A value past the end of the item becomes NaN here, not -99999. NaN is unequal to itself, so
    // this series cannot be compared as a whole vector like the two before it.
    EXPECT_TRUE(std::isnan(fill.series[2][3]));
    // The labels still come from the two chart records, not from the runs, which leaves the third
    // series with an empty one.
    EXPECT_EQ(fill.seriesLabels, (std::vector<std::string>{"A", "B", ""}));
    // The missing value must be skipped in the sum, since a single NaN would turn the whole total
    // into NaN.
    EXPECT_DOUBLE_EQ(fill.total, 10 + 11 + 20 + 21 + 30 + 31 + 40 + 41 + 50 + 51 + 60);
}

TEST(ChartFills, TitleShowsThePageComponent) {
    auto report = ReadInline("component", std::string(kChartHead) +
                                              "RPT_PAGE 0 0 -1\n"
                                              "RPT_CHART 0 1 \"\" -200 -3000 0 9000 0 \"Loads of %c\" \"\" FALSE "
                                              "NO_AXIS \"\" \"\" VALUES 1 0 0\n"
                                              "RPT_CHARTDATA 1 1 \"A\" 0 4 \"\"\nREPORT_END\n");
    ASSERT_TRUE(report);
    CReportChart* chart = report->FindChart(1);
    for (const char* name : {"NORTH ZONE", "SOUTH ZONE"}) {
        // The name is read from the page at each call and the stored title keeps its code. If
        // planning overwrote the title, the second pass would still say NORTH ZONE.
        chart->page->componentName = name;
        EXPECT_EQ(PlanChartFill(*report, *chart, 1, kChartBar, 0).header, std::string("Loads of ") + name);
    }
}

// --- Tables ----------------------------------------------------------------------

TEST(Tables, ColumnWidths) {
    EXPECT_EQ(TableColumnWidths(3, {0.5, 0.3, 0.2}, 1000, 0, 1000), (std::vector<int>{500, 300, 200}));
    // The first two columns already take 1100 of the 1000, so the last one falls to 20 instead of
    // its own 100 and does not vanish or turn negative.
    EXPECT_EQ(TableColumnWidths(3, {0.6, 0.5, 0.1}, 1000, 0, 1000), (std::vector<int>{600, 500, 20}));
    // Without fractions the first column gets its 1200 and the others share 2800. Dividing by
    // three leaves 1 over, which goes to the first of them, so the widths still add up to 4000.
    EXPECT_EQ(TableColumnWidths(4, {}, 4000, 1200, 4000), (std::vector<int>{1200, 934, 933, 933}));
    EXPECT_EQ(TableColumnWidths(3, {0.5}, 900, 300, 900), (std::vector<int>{300, 300, 300}));  // not one a column
    EXPECT_TRUE(TableColumnWidths(1, {1.0}, 1000, 0, 1000).empty());  // the grid stretches it
}

TEST(Tables, PercentagesAbove100Warn) {
    // The capture has to exist before the definitions are read, because the warning is raised
    // during the read.
    platform::ScopedMessageBoxCapture boxes;
    auto report = ReadInline("wide",
                             "6 \"T\" 720 720 0 0 0 PORTRAIT SINGLE\nRPT_PAGE 0 0 -1\n"
                             "RPT_TABLE 0 0 -1000 0 1000 2 3\n0 \"Verdana\" 9 0 400 0 0\n"
                             "RPT_TABLE_COLS 60 50 10\nREPORT_END\n");
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text,
              "The column width percentages entered in for this table exceed 100%, not all columns may be visible");
    const auto* table = static_cast<const CReportTable*>(report->pages[0]->objects[0].get());
    // The percentages, 120 in all, are kept as entered and only divided by 100. They are not
    // scaled back to fit; the narrow last column comes from TableColumnWidths.
    EXPECT_EQ(table->columnFractions, (std::vector<double>{0.6, 0.5, 0.1}));
}

TEST(Tables, CellTextsOfTheDataRuns) {
    // In a data run the first two numbers are the starting row and column. After BYROW or BYCOL
    // come the data number, the item counted from 1 and the first index counted from 0; the number
    // just before the format divides the value. The table has 10 rows and 3 columns.
    auto report = ReadInline(
        "cells",
        "6 \"T\" 720 720 0 0 0 PORTRAIT SINGLE\n"
        "RPT_DATA 1 \"d\" 4 20 NONHOURLY_HVAC -1 SINGLE\n"
        "  RPT_DATA_ITEM \"a\" 2101005 \"\"\n  RPT_DATA_ITEM \"b\" 2101005 \"\"\n"
        "  RPT_DATA_ITEM \"c\" 2101005 \"\"\n  RPT_DATA_ITEM \"d\" 2101005 \"\"\n"
        "RPT_PAGE 0 0 -1\nRPT_TABLE 0 0 -1000 0 1000 10 3\n0 \"Verdana\" 9 0 400 0 0\n"
        // #Undef along row 0; value 12345 / 1000 at row 1; BYCOL from row 2 in
        // column 1; texts from index 1 along row 9; runs outside the table.
        "RPT_TABLE_DATA 0 0 0 \"\" 0 0 0 -1 -1 BYROW 1 1 0 0 1.0 \"%.1f\" X \"\"\n"
        "RPT_TABLE_DATA 1 0 0 \"\" 0 0 0 -1 -1 BYROW 1 2 0 0 1000.0 \"%.1f\" X \"\"\n"
        "RPT_TABLE_DATA 2 1 0 \"\" 0 0 0 -1 -1 BYCOL 1 3 0 0 1.0 \"%%%.0f\" X \"\"\n"
        "RPT_TABLE_DATA 9 1 0 \"\" 0 0 0 -1 -1 BYROW 1 4 1 0 1.0 \"%.1f\" X \"\"\n"
        "RPT_TABLE_DATA 12 0 0 \"\" 0 0 0 -1 -1 BYROW 1 2 0 0 1.0 \"%.1f\" X \"\"\n"
        "RPT_TABLE_DATA 0 5 0 \"\" 0 0 0 -1 -1 BYCOL 1 2 0 0 1.0 \"%.1f\" X \"\"\n"
        "RPT_TABLE_DATA 0 0 0 \"\" 0 0 0 -1 -1 BYROW 9 1 0 0 1.0 \"%.1f\" X \"\"\n"
        "REPORT_END\n");
    ASSERT_TRUE(report);
    CReportData* d = report->FindData(1);
    // The marker #Undef is written and ends its run, so x and y must not show up in row 0.
    d->items[0]->texts = {"#Undef", "x", "y"};
    d->items[1]->values = {12345, 678};
    d->items[2]->values.assign(20, 0);
    for (int i = 0; i < 20; ++i) d->items[2]->values[i] = static_cast<float>(i);
    d->items[3]->texts = {"a", "b", "c", "d"};
    const auto* table = static_cast<const CReportTable*>(report->pages[0]->objects[0].get());
    // Seven runs are defined. The one naming data 9, which does not exist, is dropped, while those
    // starting at row 12 and column 5 are kept and simply yield no cells.
    ASSERT_EQ(table->data.size(), 6u);  // the run of data 9 is not kept
    const std::vector<CellText> cells = PlanTableFill(*table, "");
    std::vector<std::string> seen;
    for (const CellText& c : cells) seen.push_back(std::to_string(c.row) + "," + std::to_string(c.column) + "=" + c.text);
    // Runs stop at the table's edge: the column run ends with value 7 in row 9, and d has no
    // column left. Cell 9,1 is listed twice, in the order of the runs, so whoever writes the list
    // in sequence ends up with b.
    EXPECT_EQ(seen, (std::vector<std::string>{"0,0=#Undef", "1,0=12.3", "1,1=0.7", "2,1=%0", "3,1=%1", "4,1=%2",
                                              "5,1=%3", "6,1=%4", "7,1=%5", "8,1=%6", "9,1=%7", "9,1=b", "9,2=c"}));
}

TEST(Tables, ValueFormats) {
    // The format is applied to one floating-point value, so it must hold exactly one floating
    // conversion; doubled percent signs are plain text. In the fifth format the 0 is a flag and
    // the width is 12.
    for (const char* good : {"%.1f", "%8.2e", "%%%.0f", "%G", "%-+ #012.3lf", "x = %5.1f %%"})
        EXPECT_TRUE(IsSafeValueFormat(good)) << good;
    // Refused are conversions for other argument types, a second conversion, a star that would
    // need a further argument, positional arguments, three-digit widths or precisions, and texts
    // with no conversion at all.
    for (const char* bad : {"%s", "%n", "%d", "%.1f%.1f", "%*f", "%.*f", "%123f", "%.100f", "%1$f", "plain", "%", ""})
        EXPECT_FALSE(IsSafeValueFormat(bad)) << bad;
    EXPECT_EQ(FormatTableValue("%.1f", 12345, 1000), "12.3");
    // A refused format gives an empty text and is never used for formatting.
    EXPECT_EQ(FormatTableValue("%s", 1, 1), "");
}

// --- Chart state files --------------------------------------------------------------

TEST(ChartStates, EveryKeyReads) {
    ChartState s;
    std::string error;
    ASSERT_TRUE(ReadChartState(reports_test::Data("states/every_key.cht"), s, error)) << error;
    EXPECT_EQ(s.type, kChartStackedBar);
    EXPECT_EQ(s.colors, (std::vector<std::uint32_t>{0xFF0000, 0, 0x0080FF}));
    EXPECT_EQ(s.headerFont, 14);
    EXPECT_EQ(s.footerFont, 7);
    EXPECT_EQ(s.legendFont, 10);
    EXPECT_EQ(s.labelFont, 11);
    EXPECT_EQ(s.axisFont, 6);
    EXPECT_EQ(s.legend, 3);
    // Labels are numbered from 1 in the file and stored from index 0, so label 1 is labels[0].
    ASSERT_EQ(s.labels.size(), 2u);
    EXPECT_DOUBLE_EQ(s.labels[0].y, 0.2);
    EXPECT_DOUBLE_EQ(s.labels[1].x, 1.0);
    // The sample report's states read too.
    for (const char* name : {"office/enduses.cht", "office/day.cht", "office/shares.cht"})
        EXPECT_TRUE(ReadChartState(reports_test::Data(name), s, error)) << error;
}

// Each pair is a fixture's file name and the exact text that must follow its path in the error
// message.
class BadChartStates : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BadChartStates, AreRefusedWithFileAndLine) {
    const std::string path = reports_test::Data(std::string("states/") + GetParam().first);
    ChartState s;
    // The type is set beforehand so that the last check can tell whether a refused file changed
    // the caller's state.
    s.type = kChartLine;
    std::string error;
    EXPECT_FALSE(ReadChartState(path, s, error));
    EXPECT_EQ(error, path + GetParam().second);
    EXPECT_EQ(s.type, kChartLine);  // nothing of a refused file is taken
}

// Faults tied to one line give its number. A gap in the label numbers and a file that cannot be
// opened belong to no single line, so their messages go straight from the path to the reason.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadChartStates,
    ::testing::Values(std::make_pair("unknown_key.cht", ", line 2: unknown key \"colour.1\""),
                      std::make_pair("unknown_type.cht", ", line 3: unknown chart type \"doughnut\""),
                      std::make_pair("label_gap.cht", ": chart label 2 is missing (labels are numbered from 1)"),
                      std::make_pair("bad_color.cht", ", line 1: a colour must be \"#rrggbb\" or three numbers 0-255"),
                      std::make_pair("bad_font.cht", ", line 1: a font size must be a whole number of points, 1-200"),
                      std::make_pair("no_equals.cht", ", line 1: a line must be \"key = value\""),
                      std::make_pair("label_outside.cht", ", line 1: a label place must be two fractions 0-1"),
                      std::make_pair("none.cht", ": cannot be opened")));

}  // namespace
