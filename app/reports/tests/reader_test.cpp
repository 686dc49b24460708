// The definitions reader: the header fields and objects of every version, and
// every way a read fails, with its message.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "report_fixtures.h"
#include "reports/report.h"
#include "keyloom/keyloom.h"

using reports::CZq2Report;
using reports_test::Data;

namespace {

// One row of the version table below: a fixture file and what the report must hold after reading
// it. The rows are positional aggregates, so a field added or moved here shifts the meaning of the
// numbers in them. The last six are entry counts: v3.txt's 1, 0, 0, 1, 1, 2 means one page, no
// headers or footers, one data group, one chart group and two colors.
struct VersionCase {
    const char* file;
    int version;
    const char* title;
    int horizontal, vertical, portrait, runMode, runLabelChart;
    std::size_t pages, headers, footers, data, groups, colors;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionCase. Without it a failing case is shown as the raw bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.file; }

class ReaderVersions : public ::testing::TestWithParam<VersionCase> {};

// A complete read has to agree in four places: return value 1, the same from GetReadResult, no
// error text and no message box. The return value is asserted first, because the field checks tell
// little about a read that stopped halfway.
TEST_P(ReaderVersions, HeaderFieldsAndEntries) {
    const VersionCase& c = GetParam();
    platform::ScopedMessageBoxCapture boxes;
    CZq2Report report(nullptr, 1440);
    ASSERT_EQ(report.ReadDefinitionsFile(Data(c.file)), 1) << report.GetErrorText();
    EXPECT_EQ(report.GetReadResult(), 1);
    EXPECT_TRUE(report.GetErrorText().empty());
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(report.GetFileVersion(), c.version);
    EXPECT_EQ(report.title, c.title);
    EXPECT_EQ(report.horizontalMargin, c.horizontal);
    EXPECT_EQ(report.verticalMargin, c.vertical);
    EXPECT_EQ(report.portrait, c.portrait);
    EXPECT_EQ(report.runMode, c.runMode);
    EXPECT_EQ(report.runLabelChart, c.runLabelChart);
    EXPECT_EQ(report.pages.size(), c.pages);
    EXPECT_EQ(report.headers.size(), c.headers);
    EXPECT_EQ(report.footers.size(), c.footers);
    EXPECT_EQ(report.data.size(), c.data);
    EXPECT_EQ(report.chartGroups.size(), c.groups);
    EXPECT_EQ(report.colors.size(), c.colors);
}

// Margins: a version <= 3 file gives both from one value.
INSTANTIATE_TEST_SUITE_P(
    EveryVersion, ReaderVersions,
    ::testing::Values(VersionCase{"v1.txt", 1, "Version One", 720, 720, 1, 0, -1, 1, 1, 1, 0, 0, 0},
                      VersionCase{"v2.txt", 2, "Version Two", 600, 600, 1, 0, -1, 1, 0, 0, 0, 0, 0},
                      VersionCase{"v3.txt", 3, "Version Three", 500, 500, 0, 0, -1, 1, 0, 0, 1, 1, 2},
                      VersionCase{"v4.txt", 4, "Version Four", 500, 400, 1, 0, -1, 1, 0, 0, 0, 0, 0},
                      VersionCase{"v5.txt", 5, "Version Five", 300, 360, 0, 1, 1, 1, 0, 0, 1, 0, 0},
                      VersionCase{"v6.txt", 6, "Version Six", 300, 360, 1, 0, -1, 1, 0, 0, 1, 0, 0},
                      VersionCase{"v7.txt", 7, "Version Seven", 300, 360, 1, 0, -1, 1, 0, 0, 1, 0, 0}));

// Each block reads a fixture into a report of its own, so nothing carries over between versions. A
// failed ASSERT ends the whole test, later versions included.
TEST(Reader, ObjectFieldsOfEachVersion) {
    platform::ScopedMessageBoxCapture boxes;
    {
        CZq2Report r(nullptr, 0);
        ASSERT_EQ(r.ReadDefinitionsFile(Data("v1.txt")), 1);
        const auto& h = *r.headers[0];
        EXPECT_EQ(h.position, -100);
        EXPECT_EQ(h.fontFace, "Arial");
        EXPECT_EQ(h.fontHeight, 10);
        EXPECT_EQ(h.fontWeight, 400);
        EXPECT_EQ(h.text, "%n;Monthly;%d");
        EXPECT_EQ(r.footers[0]->fontStyle, 1);
        ASSERT_EQ(r.pages[0]->objects.size(), 2u);
        EXPECT_EQ(r.pages[0]->keyType, -1);
        // Page objects are held through their base type, so the cast relies on the second object
        // of v1.txt being the chart; GetKind on the next line confirms it.
        auto* chart = static_cast<reports::CReportChart*>(r.pages[0]->objects[1].get());
        EXPECT_EQ(chart->GetKind(), reports::kObjectChart);
        EXPECT_EQ(chart->number, 1);
        EXPECT_EQ(chart->chartId, 1 + 1 * 1000);  // no ids before version 3
        EXPECT_EQ(chart->stateFile, "chart1.cht");
        // Vertical positions run downwards as negative numbers, so the bottom, -8000, is smaller
        // than the top, -4200.
        EXPECT_EQ(chart->top, -4200);
        EXPECT_EQ(chart->bottom, -8000);
        EXPECT_EQ(chart->right, 5000);
    }
    {
        CZq2Report r(nullptr, 0);
        ASSERT_EQ(r.ReadDefinitionsFile(Data("v3.txt")), 1);
        EXPECT_EQ(r.colors[1].name, "Pale Blue");
        // The top byte is the 2 that marks a Win32 palette color, then come blue, green and red:
        // FF, DC, C8 is blue 255, green 220, red 200.
        EXPECT_EQ(r.colors[1].PaletteRGB(), 0x02FFDCC8u);
        // ColorValue takes an index into the file's colors and a fallback. Index 0 exists and
        // gives its palette value, here pure red; index 2 is one past the two colors of v3.txt, so
        // the fallback 7 comes back unchanged.
        EXPECT_EQ(r.ColorValue(0, 7), 0x020000FFu);
        EXPECT_EQ(r.ColorValue(2, 7), 7u);
        // Charts are looked up by the id given in the file, not by their place on the page. The
        // null check comes first because the lines below dereference the result.
        auto* chart = r.FindChart(31);
        ASSERT_NE(chart, nullptr);
        EXPECT_TRUE(chart->flag);
        EXPECT_EQ(chart->axis, reports::kYAxis);
        EXPECT_EQ(chart->valueAxisTitle, "kWh");
        EXPECT_TRUE(chart->sumRange);
        ASSERT_EQ(chart->data.size(), 2u);
        EXPECT_EQ(chart->data[1].label, "Rate");
        EXPECT_EQ(chart->data[1].valueCount, 12);
        auto* other = r.FindChart(32);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->axis, reports::kNoAxis);
        EXPECT_FALSE(other->sumRange);
        const auto& d = *r.data[0];
        EXPECT_EQ(d.dataId, 7);
        EXPECT_EQ(d.kind, reports::kNonHourlyEcon);
        EXPECT_EQ(d.valuesPerItem, 12);
        EXPECT_EQ(d.items[1]->resultId, 2530001);
        EXPECT_EQ(d.items[1]->secondName, "RATE-ONE");
    }
    {
        CZq2Report r(nullptr, 0);
        ASSERT_EQ(r.ReadDefinitionsFile(Data("v4.txt")), 1);
        auto* table = static_cast<reports::CReportTable*>(r.pages[0]->objects[0].get());
        EXPECT_EQ(table->GetKind(), reports::kObjectTable);
        EXPECT_EQ(r.pages[0]->fontReferenceHeight, 250);
        EXPECT_EQ(table->rows, 3);
        EXPECT_EQ(table->columns, 2);
        EXPECT_EQ(table->title, "Summary");
        EXPECT_EQ(table->Cell(0, 0)->text, "Summary");
        // Cell indexes count from 0, so (2, 1) is the last cell of this table of 3 rows and 2
        // columns.
        EXPECT_EQ(table->Cell(2, 1)->alignment, 1);
        EXPECT_EQ(table->Cell(2, 1)->fontFace, "Arial");
        // Row 3 is one past the end. Cell answers null for it instead of reaching outside the
        // table, so callers can test the pointer.
        EXPECT_EQ(table->Cell(3, 0), nullptr);
    }
    // Both versions must give the same label source and run mode, so one set of expectations
    // serves the two files.
    for (const char* file : {"v6.txt", "v7.txt"}) {
        CZq2Report r(nullptr, 0);
        ASSERT_EQ(r.ReadDefinitionsFile(Data(file)), 1);
        auto* chart = r.FindChart(11);
        ASSERT_NE(chart, nullptr) << file;
        EXPECT_EQ(chart->labelDataId, 3) << file;
        EXPECT_EQ(chart->labelEntry, 1) << file;
        EXPECT_EQ(r.data[0]->runMode, 0) << file;
    }
}

// How a failing file ends: the error text (followed by the path), the
// message box shown before (empty: none), and whether it is the token
// reader's box.
struct FailureCase {
    const char* name;
    const char* text;
    const char* error;  // the path follows
    // May hold @PATH@ where the message names the file, since the scratch path is known only at
    // run time.
    const char* box;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ReaderFailures : public ::testing::TestWithParam<FailureCase> {};

// Both texts end in a line break and three blanks, and the path is appended directly, so the
// blanks are part of what is compared.
constexpr const char* kUnknownToken = "Unknown token read in Report Data file:\n   ";
constexpr const char* kUnknownError = "Unknown error reading Report Data file:\n   ";

// The failures come in two families. A word the top level does not accept ends with kUnknownToken
// and no box. A failure inside a chart, table or data group shows one box with the details, while
// the error text is only the general kUnknownError. A file that stops without REPORT_END also
// gives kUnknownError, but no box.
TEST_P(ReaderFailures, MessageAndResult) {
    const FailureCase& c = GetParam();
    // The case name is part of the folder, so the cases do not share files. Scratch returns its
    // path with a closing slash, which makes this .../fail_no_end/Report.txt for the case no_end.
    const std::string path = reports_test::Scratch(std::string("fail_") + c.name) + "Report.txt";
    reports_test::WriteText(path, c.text);
    platform::ScopedMessageBoxCapture boxes;
    CZq2Report report(nullptr, 0);
    EXPECT_EQ(report.ReadDefinitionsFile(path), 0);
    EXPECT_EQ(report.GetReadResult(), 0);
    EXPECT_EQ(report.GetErrorText(), std::string(c.error) + path);
    if (c.box[0] == 0) {
        // The streamed part is evaluated only when the expectation fails, and then there is at
        // least one request to index.
        EXPECT_TRUE(boxes.requests().empty()) << boxes.requests()[0].text;
    } else {
        std::string box = c.box;
        const std::size_t at = box.find("@PATH@");
        // 6 is the length of @PATH@. Only the first occurrence is replaced, so an expected text
        // can name the path once.
        if (at != std::string::npos) box.replace(at, 6, path);
        // Exactly one box: a failure must not be reported again while it passes up through the
        // enclosing objects.
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, box);
    }
}

// Chart and page numbers in the messages are one above those in the file: RPT_PAGE 2 with
// RPT_CHART 0 is reported as chart number 1 on page number 3. The data index is given as written,
// 12 for RPT_DATA 12. In chart_token, SUM 1 promises one data record and RPT_PAGE comes instead;
// in data_items the fourth of four declared items is missing; in chart_range the two records have
// 12 and 11 values. The lambda at the end turns the names into test names, so they must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryFailure, ReaderFailures,
    ::testing::Values(
        FailureCase{"data_in_v2", "2 \"T\" 0 0 0 0\nRPT_DATA 1 \"D\" 0 1 NONHOURLY_LOADS -1\nREPORT_END\n",
                    kUnknownToken, ""},
        FailureCase{"group_in_v1", "1 \"T\" 0 0 0 0\nRPT_CHART_GROUP 1 1001\nREPORT_END\n", kUnknownToken, ""},
        FailureCase{"stray_word", "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_PICTURE 1\nREPORT_END\n", kUnknownToken, ""},
        FailureCase{"late_color",
                    "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_HEADER -100 \"Arial\" 10 0 0 \"a\"\nRPT_COLOR \"Red\" 255 0 0\n"
                    "REPORT_END\n",
                    "All colors must be defined before any other report entry is made in file:\n   ", ""},
        FailureCase{"no_end", "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_PAGE 0 0 -1\n", kUnknownError, ""},
        FailureCase{"chart_token",
                    "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_PAGE 2 0 -1\n"
                    "RPT_CHART 0 1 \"c\" 0 -1 0 1 0 \"\" \"\" FALSE X_AXIS \"\" \"\" SUM 1\nRPT_PAGE 3 0 -1\nREPORT_END\n",
                    kUnknownError, "Unknown token RPT_PAGE read in Report Data file for\n chart number 1 on page number 3"},
        FailureCase{"chart_range",
                    "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_PAGE 0 0 -1\n"
                    "RPT_CHART 1 1 \"c\" 0 -1 0 1 0 \"\" \"\" FALSE X_AXIS \"\" \"\" SUM 2\n"
                    "RPT_CHARTDATA 1 1 \"a\" 0 12 \"\"\nRPT_CHARTDATA 1 2 \"b\" 0 11 \"\"\nREPORT_END\n",
                    kUnknownError,
                    "Data Range between chart data objects does not match for\n chart number 2 on page number 1."},
        FailureCase{"data_kind", "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 12 \"Water\" 1 1 HOURLY_WATER \"\" 0 0 \"\"\n",
                    kUnknownError, "Unknown datatype token HOURLY_WATER read in Report Data file for\n data index 12."},
        FailureCase{"data_items",
                    "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 4 \"End uses\" 4 12 NONHOURLY_ECON -1\n"
                    "RPT_DATA_ITEM \"a\" 1 \"\"\nRPT_DATA_ITEM \"b\" 2 \"\"\nRPT_DATA_ITEM \"c\" 3 \"\"\n"
                    "RPT_PAGE 0 0 -1\nREPORT_END\n",
                    kUnknownError, "Unknown token RPT_PAGE read in Report Data file for\n report data group End uses"},
        FailureCase{"unsafe_format",
                    "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_PAGE 0 0 -1\nRPT_TABLE 0 0 -1 0 1 2 2 0 \"\" 8 0 0 0 0\n"
                    "RPT_TABLE_DATA 1 0 2 \"\" 0 0 0 -1 -1 BYROW 1 1 0 0 1.0 \"%s%n\" X \"\"\nREPORT_END\n",
                    kUnknownError,
                    "Invalid value format '%s%n' in table 0 on page number 1, in file:\n   @PATH@\n   line 4, column 65"},
        FailureCase{"huge_chart",
                    "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_PAGE 0 0 -1\n"
                    "RPT_CHART 1 1 \"c\" 0 -1 0 1 0 \"\" \"\" FALSE X_AXIS \"\" \"\" SUM 1\n"
                    "RPT_CHARTDATA 1 1 \"a\" 0 2000000000 \"\"\nREPORT_END\n",
                    kUnknownError,
                    "Chart number 2 on page number 1 asks for 2000000000 values of a data record; 0 to 100000 are "
                    "allowed, in file:\n   @PATH@\n   line 4, column 37"},
        FailureCase{"huge_table",
                    "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_PAGE 0 0 -1\nRPT_TABLE 0 0 -1 0 1 100000 100000 0 \"\" 8 0 0 0 0\n"
                    "REPORT_END\n",
                    kUnknownError,
                    "Table number 1 on page number 1 has 100000 rows and 100000 columns; at most 1000 of each and "
                    "100000 cells are allowed, in file:\n   @PATH@\n   line 3, column 35"},
        FailureCase{"huge_data", "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 1 \"Big\" 5 2000000000 NONHOURLY_LOADS -1\n",
                    kUnknownError,
                    "Report data group Big declares 5 items of 2000000000 values; at most 1000 items of 100000 "
                    "values are allowed, in file:\n   @PATH@\n   line 2"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(Reader, MissingFile) {
    CZq2Report report(nullptr, 0);
    // Scratch leaves an empty folder, so the folder exists and just the file is absent.
    const std::string path = reports_test::Scratch("missing") + "Report.txt";
    EXPECT_EQ(report.ReadDefinitionsFile(path), 0);
    EXPECT_EQ(report.GetErrorText(), "Unable to open report definitions file:\n   " + path);
}

TEST(Reader, KeywordsInAnyLetterCase) {
    const std::string path = reports_test::Scratch("case") + "Report.txt";
    // Keywords, the flag, the axis and the range word are all written in lower or mixed case. The
    // closing 0 after sum declares no data records, so report_end may follow the chart at once.
    reports_test::WriteText(path, "3 \"T\" 0 0 0 0 portrait\nrpt_page 0 0 -1\nRpt_Chart 0 9 \"c\" 0 -1 0 1 0 \"\" \"\" "
                                  "true y_axis \"\" \"\" sum 0\nreport_end\n");
    CZq2Report report(nullptr, 0);
    ASSERT_EQ(report.ReadDefinitionsFile(path), 1) << report.GetErrorText();
    ASSERT_EQ(report.pages.size(), 1u);
    auto* chart = report.FindChart(9);
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->flag);
    EXPECT_EQ(chart->axis, reports::kYAxis);
    EXPECT_TRUE(chart->sumRange);
}

// The token reader's failures: its own box with line and column, then the
// unknown-error text; objects read before stay in the report.
TEST(Reader, TokenReaderFailuresShowTheirPlace) {
    reports_test::LoadDictionary();
    struct Case {
        const char* text;
        const char* detail;
        int line;
        std::size_t objects;  // data definitions and pages kept
    } cases[] = {
        {"3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 5 \"Rules\" 2 1 RULES\n"
         "RPT_DATA_ITEM \"a\" SPACE \"AREA\"\nRPT_DATA_ITEM \"b\" NOTACOMMAND \"X\"\nREPORT_END\n",
         "Line Number: 4\r\nColumn Number: 30\r\nInvalid Command/Keyword. Control ID: 'NOTACOMMAND'", 4, 1},
        {"3 \"T\" 0 0 0 0 PORTRAIT\nRPT_PAGE 0 0 -1\nRPT_PAGE x 0 -1\nREPORT_END\n", "Invalid Parameter: 'x' Expecting integer.", 3, 2},
    };
    for (const Case& c : cases) {
        // Both cases use the same folder name, and Scratch empties it on each call.
        const std::string path = reports_test::Scratch("token") + "Report.txt";
        reports_test::WriteText(path, c.text);
        platform::ScopedMessageBoxCapture boxes;
        CZq2Report report(nullptr, 0);
        EXPECT_EQ(report.ReadDefinitionsFile(path), 0);
        EXPECT_EQ(report.GetErrorText(), kUnknownError + path);
        ASSERT_EQ(boxes.requests().size(), 1u);
        const auto& box = boxes.requests()[0];
        EXPECT_EQ(box.caption, "File Exception");
        // The box is searched for its parts, not compared whole, because it combines a heading,
        // the path and the reader's own detail.
        EXPECT_NE(box.text.find("Error Reading File:"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(c.detail), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(std::to_string(c.line)), std::string::npos) << box.text;
        EXPECT_EQ(report.data.size() + report.pages.size(), c.objects);
    }
}

TEST(Reader, RulesScopeWords) {
    reports_test::LoadDictionary();
    const std::string path = reports_test::Scratch("scopes") + "Report.txt";
    reports_test::WriteText(path, "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 5 \"Rules\" 3 1 RULES\n"
                                  "RPT_DATA_ITEM \"a\" GLOBAL \"Total\"\nRPT_DATA_ITEM \"b\" runs \"Cost\"\n"
                                  "RPT_DATA_ITEM \"c\" SPACE \"AREA\"\nREPORT_END\n");
    CZq2Report report(nullptr, 0);
    ASSERT_EQ(report.ReadDefinitionsFile(path), 1) << report.GetErrorText();
    const auto& items = report.data[0]->items;
    // GLOBAL and RUNS are scope words and not commands, so they get key -1 in either letter case.
    // SPACE is a command and gets its dictionary index.
    EXPECT_EQ(items[0]->key, -1);
    EXPECT_EQ(items[0]->secondName, "Total");
    EXPECT_EQ(items[1]->key, -1);
    EXPECT_EQ(items[2]->scope, "SPACE");
    EXPECT_EQ(items[2]->key, KLOOMGetVetraCommandIndex("SPACE", 0));
    // The comparison above would also hold if the lookup failed the same way on both sides; this
    // makes sure a real index was found.
    EXPECT_GE(items[2]->key, 1);
}

// Calls the entry's Read directly, so the file holds just one item and no header. At this level a
// failure shows its box and then throws; ReadDefinitionsFile, in the tests above, reports failures
// by returning 0.
TEST(Reader, EntryOfAnUnknownKind) {
    const std::string path = reports_test::Scratch("entry") + "items.txt";
    reports_test::WriteText(path, "\"Odd item\" 1 \"\"\n");
    util::CZqTextFile file;
    ASSERT_TRUE(file.Open(path, util::CZqTextFile::modeRead));
    platform::ScopedMessageBoxCapture boxes;
    reports::CReportDataEntry entry;
    EXPECT_THROW(entry.Read(file, 6, 6, -1), platform::UserException);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Unknown datatype token read in Report Data Entry Odd item.");
}

// A value format goes to printf with one double, so it must hold exactly one e, f or g conversion,
// in either letter case; flags, a modest width and precision, plain text, an l and a doubled
// percent sign may surround it. The refused ones would take another argument type (%s, %d, %Lf),
// write through a pointer (%n), take extra arguments (the star forms, two conversions), print no
// value, or ask for a huge width or precision.
TEST(Reader, ValueFormats) {
    for (const char* good : {"%.1f", "%8.2f", "%-10.3e", "%g kWh", "%+.0lf", "100%% at %5.1f", "%#G"})
        EXPECT_TRUE(reports::IsSafeValueFormat(good)) << good;
    for (const char* bad : {"", "plain", "%s", "%n", "%d", "%.1f%.1f", "%*.1f", "%.*f", "%999f", "%.100f", "%Lf",
                            "%", "abc%", "%hf", "%1$f"})
        EXPECT_FALSE(reports::IsSafeValueFormat(bad)) << bad;
    // Length is limited too: these 84 characters hold one valid conversion and are still refused.
    EXPECT_FALSE(reports::IsSafeValueFormat("%.1f" + std::string(80, 'x')));
}

}  // namespace

namespace {

// Every cut and many damaged copies of the version fixtures read to an end:
// either completely or with a message naming the file.
TEST(Reader, DamagedFilesNameTheFile) {
    reports_test::LoadDictionary();
    // One capture spans the whole loop, since many of these reads may ask for a message box.
    platform::ScopedMessageBoxCapture boxes;
    // A new file per read: replacing one file again and again is slow on
    // some file systems.
    const std::string dir = reports_test::Scratch("damaged");
    // Chosen to upset the token reader in different ways: an unclosed quote, a lone sign, a number
    // too large for an int, separators, a line break, a keyword out of place, a format conversion
    // and a stray letter.
    const char* damage[] = {"\"", "-", "9999999999", ",", ";", "\n", "RPT_PAGE", "%n", "x"};
    int reads = 0;
    for (const char* name : {"v1.txt", "v3.txt", "v4.txt", "v6.txt", "two_pages.txt"}) {
        std::ifstream in(Data(name), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t cut = 0; cut < text.size(); cut += 3) {
            // Variant 0 cuts the file off at this byte. Variants 1 to 9 replace that one byte with
            // a damage text and keep the rest, so each cut gives 10 reads.
            for (int variant = 0; variant < 1 + static_cast<int>(std::size(damage)); ++variant) {
                std::string bad = text.substr(0, cut);
                // cut is below the size, so cut + 1 is at most the size, which substr accepts and
                // answers with an empty string.
                if (variant > 0) bad += std::string(damage[variant - 1]) + text.substr(cut + 1);
                const std::string path = dir + std::to_string(reads) + ".txt";
                reports_test::WriteText(path, bad);
                CZq2Report report(nullptr, 0);
                // Some damage still leaves a readable file, so a result of 1 is accepted; only a
                // failed read has to name its path.
                if (report.ReadDefinitionsFile(path) == 0) {
                    EXPECT_NE(report.GetErrorText().find(path), std::string::npos) << bad;
                }
                (void)report.GetNumPages();
                ++reads;
            }
        }
    }
    // Guards against a test that passes without reading: a fixture that cannot be opened gives an
    // empty text and no cuts. At 10 reads a cut, this asks for at least 51 cuts.
    EXPECT_GT(reads, 500);
}

}  // namespace
