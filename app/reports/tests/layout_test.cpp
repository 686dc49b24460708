// Report pages drawn offscreen in the plain host: the charts built on Qt
// Charts, the tables on the program's grid, headers, rules, repeated pages,
// zoom changes, and the office sample over a real run of the office example
// (values checked against the data the report loaded), with grabs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPieSeries>
#include <QXYSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "report_fixtures.h"
#include "reports/logo_image.h"
#include "reports/page_layout.h"
#include "util/image_file.h"
#include "yieldset/yieldset.h"

namespace {

using namespace reports;
using namespace QtCharts;
namespace fs = std::filesystem;

// Writes the definitions, and any side files such as chart states, into a scratch folder and reads
// them back through the report's own reader. Names are joined to the folder without a separator,
// so Scratch has to return a path ending in a slash. A failed read is only an EXPECT: the report
// is still returned and the calling test goes on.
std::unique_ptr<CZq2Report> ReadInline(const std::string& name, const std::string& text,
                                       const std::vector<std::pair<std::string, std::string>>& files = {}) {
    const std::string dir = reports_test::Scratch(name);
    reports_test::WriteText(dir + "Report.txt", text);
    for (const auto& f : files) reports_test::WriteText(dir + f.first, f.second);
    auto report = std::make_unique<CZq2Report>(nullptr, 720);
    // The folder is set before the definitions are read; chart state files are looked up there, as
    // the message in AStateFileThatFailsStopsTheChart shows.
    report->folder = dir;
    EXPECT_EQ(report->ReadDefinitionsFile(dir + "Report.txt"), 1) << report->GetErrorText();
    return report;
}

// Returns the first vertical axis that holds values, or null when the chart has none, so callers
// check it before use where a chart could lack one.
QValueAxis* ValueAxis(QChart* chart) {
    for (QAbstractAxis* a : chart->axes(Qt::Vertical))
        if (auto* v = qobject_cast<QValueAxis*>(a)) return v;
    return nullptr;
}

// Shared opening for the chart tests: a page origin of 720 twips each way, a header in three parts
// split by semicolons, and one data block of 2 items with 4 values each. Tests that append to it
// replace those values by hand after reading, so no result file is needed for them.
const char* const kHead =
    "6 \"Energy\" 720 720 0 0 0 PORTRAIT SINGLE\n"
    "RPT_HEADER -60 \"Verdana\" 12 0 700 \"%n;%r;%#\"\n"
    "RPT_DATA 1 \"d\" 2 4 NONHOURLY_HVAC -1 SINGLE\n"
    "  RPT_DATA_ITEM \"a\" 2101005 \"\"\n  RPT_DATA_ITEM \"b\" 2101005 \"\"\n";

TEST(LayoutCharts, AGroupChartOnQtCharts) {
    auto report = ReadInline("chart",
                             std::string(kHead) +
                                 "RPT_CHART_GROUP 1 1\nRPT_PAGE 0 0 -1\n"
                                 "RPT_CHART 0 1 \"bars.cht\" -500 -3500 0 9000 0 \"Head\" \"Foot\" FALSE X_AXIS \"\" "
                                 "\"Btu\" VALUES 2 0 0\n"
                                 "RPT_CHARTDATA 1 1 \"A\" 0 4 \"\"\nRPT_CHARTDATA 1 2 \"B\" 0 4 \"\"\nREPORT_END\n",
                             {{"bars.cht", "type = bar\nlabel.1 = 0.1 0.1\nfont.header = 10\n"}});
    // The largest value, 1234567, sets the scale for the whole chart: everything is divided by
    // 1e6, so A's second bar is 1.234567 and B's last value of 6 becomes 6e-6.
    report->FindData(1)->items[0]->values = {1000, 1234567, 3, 4};
    report->FindData(1)->items[1]->values = {9, 8, 7, 6};
    PlainReportPageHost host(*report);
    CReportLayout layout(*report, host);
    ASSERT_EQ(layout.CreatePage(0), 1);
    CReportChartView* view = layout.Chart(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), "200");
    EXPECT_EQ(view->parentWidget(), host.PageWidget());
    // CreatePage leaves its objects hidden; they appear only with ShowPageObjects(true), tested
    // further down.
    EXPECT_FALSE(view->isVisible());
    // The rectangle on the page: (left + L, top + T) at 15 twips a pixel.
    EXPECT_EQ(view->geometry(), QRect(QPoint(48, 81), QPoint(647, 280)));
    QChart* chart = view->chart();
    EXPECT_EQ(chart->title(), "Head");
    EXPECT_EQ(view->FooterText(), "Foot");
    ASSERT_EQ(chart->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart->series()[0]);
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    EXPECT_EQ(bars->barSets()[0]->label(), "A");
    EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(1), 1.234567);
    EXPECT_DOUBLE_EQ(bars->barSets()[1]->at(3), 6e-6);
    QValueAxis* axis = ValueAxis(chart);
    ASSERT_NE(axis, nullptr);
    EXPECT_NEAR(axis->max(), 1.4, 1e-9);
    EXPECT_EQ(axis->min(), 0.0);
    // The scale taken out of the bars is put back into the unit label, so a reader can still tell
    // the true size of the values.
    EXPECT_EQ(view->LabelTexts(), std::vector<std::string>{"Btu (x000,000)"});
    // The title font at the page's factor (no reference height: 1).
    EXPECT_EQ(chart->titleFont().pointSize(), 10);

    // Hit test: outside the plot area, and on the top of A's second bar.
    int point = 0;
    EXPECT_EQ(view->HitTest(QPoint(1, 1), point), -99);
    // The point is computed from the chart's own mapping rather than fixed in pixels, so it
    // follows the plot area whatever the fonts do. Bars sit at whole category numbers, so x = 1 is
    // the second category. HitTest returns the series and hands the category back through its
    // second argument.
    const QPointF top = chart->mapToPosition(QPointF(1, 1.234567), bars);
    EXPECT_EQ(view->HitTest(view->mapFromScene(top), point), 0);
    EXPECT_EQ(point, 1);
    view->CopyToClipboard();
    EXPECT_FALSE(QApplication::clipboard()->pixmap().isNull());

    layout.ShowPageObjects(true);
    EXPECT_TRUE(view->isVisibleTo(host.PageWidget()));
    // The view pointer fetched above must not be used after this call; the layout no longer hands
    // the chart out.
    layout.DestroyPageObjects();
    EXPECT_EQ(layout.Chart(0), nullptr);
}

// One data line becomes one bar set per run when the report is MULTIPLE, and a pie takes one slice
// from each of its data lines.
TEST(LayoutCharts, MultipleRunsAndPies) {
    auto runs = ReadInline("runs",
                           "6 \"T\" 720 720 0 0 0 PORTRAIT MULTIPLE 0\n"
                           "RPT_DATA 1 \"d\" 1 6 NONHOURLY_HVAC -1 MULTIPLE\n  RPT_DATA_ITEM \"a\" 2101005 \"\"\n"
                           "RPT_PAGE 0 0 -1\n"
                           "RPT_CHART 0 1 \"\" -500 -3500 0 9000 0 \"\" \"\" FALSE NO_AXIS \"\" \"\" VALUES 1 0 0\n"
                           "RPT_CHARTDATA 1 1 \"A\" 0 2 \"\"\nREPORT_END\n");
    // The values lie run after run: with 2 values a run, value i of run r is at index r * 2 + i.
    // Run 2, value 1 is index 5 and holds 6, which is what the loop below expects from 1 + i + r *
    // 2.
    runs->FindData(1)->items[0]->values = {1, 2, 3, 4, 5, 6};
    PlainReportPageHost host(*runs);
    // The runs are given to the host before the page is created, since CreatePage builds the bar
    // sets for them.
    host.SetRuns({"r1", "r2", "r3"});
    CReportLayout layout(*runs, host);
    layout.CreatePage(0);
    auto* bars = qobject_cast<QBarSeries*>(layout.Chart(0)->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 3);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 2; ++i) EXPECT_EQ(bars->barSets()[r]->at(i), 1 + i + r * 2) << r << " " << i;

    auto pie = ReadInline("pie",
                          std::string(kHead) +
                              "RPT_PAGE 0 0 -1\n"
                              "RPT_CHART 0 1 \"pie.cht\" -500 -3500 0 9000 0 \"\" \"\" FALSE NO_AXIS \"\" \"\" "
                              "VALUES 3 0 0\n"
                              "RPT_CHARTDATA 1 1 \"x\" 0 1 \"\"\nRPT_CHARTDATA 1 1 \"y\" 1 1 \"\"\n"
                              "RPT_CHARTDATA 1 1 \"z\" 2 1 \"\"\nREPORT_END\n",
                          {{"pie.cht", "type = pie\nlabel.1 = 0.8 0.1\nlabel.2 = 0.8 0.2\nlabel.3 = 0.8 0.3\n"}});
    // The data lines pick indexes 0, 1 and 2, so the slices are 1, 1 and 98 out of 100 and the
    // fourth value is not drawn. The two 1% slices get empty labels but keep their places in the
    // list, so label and slice numbers still match.
    pie->FindData(1)->items[0]->values = {1, 1, 98, 0};
    PlainReportPageHost pieHost(*pie);
    CReportLayout pieLayout(*pie, pieHost);
    pieLayout.CreatePage(0);
    auto* slices = qobject_cast<QPieSeries*>(pieLayout.Chart(0)->chart()->series().value(0));
    ASSERT_NE(slices, nullptr);
    ASSERT_EQ(slices->count(), 3);
    EXPECT_EQ(slices->slices()[2]->value(), 98);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the commas.
    EXPECT_EQ(pieLayout.Chart(0)->LabelTexts(), (std::vector<std::string>{"", "", "98%"}));
}

// The second line of the state file names an unknown type. The user gets one message with file and
// line, and the chart object stays in the layout but is neither created nor attached to the page,
// so code that walks the charts has to ask Created().
TEST(LayoutCharts, AStateFileThatFailsStopsTheChart) {
    auto report = ReadInline("badstate",
                             std::string(kHead) +
                                 "RPT_PAGE 0 0 -1\n"
                                 "RPT_CHART 0 1 \"bad.cht\" -500 -3500 0 9000 0 \"\" \"\" FALSE NO_AXIS \"\" \"\" "
                                 "VALUES 1 0 0\nRPT_CHARTDATA 1 1 \"A\" 0 4 \"\"\nREPORT_END\n",
                             {{"bad.cht", "type = bar\ntype = ring\n"}});
    // Must be alive before CreatePage, which raises the message; the capture records it for the
    // checks below.
    platform::ScopedMessageBoxCapture boxes;
    PlainReportPageHost host(*report);
    CReportLayout layout(*report, host);
    layout.CreatePage(0);
    // Fatal on purpose, because the next check indexes the first request.
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text,
              "Failed to create graph\n" + report->folder + "bad.cht, line 2: unknown chart type \"ring\"");
    EXPECT_FALSE(layout.Chart(0)->Created());
    EXPECT_EQ(layout.Chart(0)->parentWidget(), nullptr);
}

TEST(LayoutCharts, RepeatedPagesShowTheirComponentInTheTitle) {
    const std::string dir = reports_test::Scratch("repeated");
    fs::copy_file(reports_test::Data("systems.NHK"), dir + "run.NHK");
    // The loader takes the path without its extension, run for run.NHK, and returns 0 on success.
    ASSERT_EQ(KvR_LoadNHKData((dir + "run").c_str()), 0);
    auto report = ReadInline("repeated_report", std::string(kHead) +
                                                    "RPT_PAGE 0 0 4\n"
                                                    "RPT_CHART 0 1 \"\" -500 -3500 0 9000 0 \"Loads of %c\" \"\" "
                                                    "FALSE NO_AXIS \"\" \"\" VALUES 1 0 0\n"
                                                    "RPT_CHARTDATA 1 1 \"A\" 0 4 \"\"\nREPORT_END\n");
    // The definitions hold a single RPT_PAGE line; the three pages come from repeating it for each
    // of the three systems in the results.
    ASSERT_EQ(report->GetNumPages(), 3);
    PlainReportPageHost host(*report);
    CReportLayout layout(*report, host);
    const char* const names[] = {"SYS-1", "SYS-2", "SYS-3"};
    for (int page = 0; page < 3; ++page) {
        report->currentPage = page;
        report->currentPageDef = report->GetPageDefIndex(page);
        // Page, page definition and component are set by hand in this order: CurrentPageDef() is
        // asked only after currentPageDef has its new value, so the component goes to the
        // definition that is about to be drawn.
        report->CurrentPageDef()->currentComponent = report->GetPageComponentIndex(page);
        // The argument stays 0 while the pages change: the page drawn is the one set in the
        // report, not this number.
        layout.CreatePage(0);
        EXPECT_EQ(layout.Chart(0)->chart()->title().toStdString(), std::string("Loads of ") + names[page]);
        EXPECT_EQ(report->headers[0]->rightText, "Page " + std::to_string(page + 1));
    }
}

// Checks column widths with and without percentages, the scaling of fonts by the page's reference
// height, and that repeated zoom changes do not pile up in the stored cells.
TEST(LayoutTables, WidthsFontsAndZoom) {
    platform::ScopedMessageBoxCapture boxes;
    // 15000 twips wide at 15 twips a pixel: 1000 pixels.
    auto report = ReadInline("tables",
                             "6 \"T\" 0 0 0 0 0 LANDSCAPE SINGLE\n"
                             "RPT_DATA 1 \"d\" 1 2 NONHOURLY_HVAC -1 SINGLE\n  RPT_DATA_ITEM \"a\" 2101005 \"\"\n"
                             "RPT_PAGE 0 1500 -1\n"
                             "RPT_TABLE 0 0 -3000 0 15000 3 3\n0 \"Verdana\" 10 0 400 0 0\n"
                             "RPT_TABLE_COLS 50 30 20\n"
                             "RPT_TABLE_CELL 0 0 1 \"\" 12 0 700 -1 -1 \"Title\"\n"
                             "RPT_TABLE_DATA 1 0 2 \"\" 0 0 0 -1 -1 BYROW 1 1 0 0 1000.0 \"%.1f\" X \"\"\n"
                             "RPT_TABLE 1 -3000 -6000 0 6000 2 4\n0 \"Verdana\" 10 0 400 0 0\n"
                             "RPT_TABLE_CELL 0 0 0 \"\" 0 0 0 -1 -1 \"A longer first column\"\n"
                             "REPORT_END\n");
    // The data line divides by 1000 and prints with one decimal: 12345 gives 12.3 and 5 gives 0.0.
    report->FindData(1)->items[0]->values = {12345, 5};
    PlainReportPageHost host(*report);
    CReportLayout layout(*report, host);
    layout.CreatePage(0);
    CReportTableGrid* grid = layout.Table(0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), "200");
    EXPECT_EQ(grid->width(), 1000);
    // The 50, 30 and 20 of RPT_TABLE_COLS are shares of the 1000 pixels.
    EXPECT_EQ(grid->columnWidth(0), 500);
    EXPECT_EQ(grid->columnWidth(1), 300);
    EXPECT_EQ(grid->columnWidth(2), 200);
    EXPECT_EQ(grid->GetItemText(0, 0), "Title");
    EXPECT_EQ(grid->GetItemText(1, 0), "12.3");
    EXPECT_EQ(grid->GetItemText(1, 1), "0.0");
    // The format holds vertical flags as well, so only the horizontal part is compared.
    EXPECT_EQ(grid->GetItemFormat(1, 0) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Table 0 on a page without charts sets the factor: 3000 high / 1500.
    EXPECT_EQ(grid->GetItemFont(0, 0).pointSize(), 24);
    EXPECT_EQ(grid->GetItemFont(1, 1).pointSize(), 20);
    EXPECT_TRUE(grid->GetItemFont(0, 0).bold());
    // Four columns without percentages: column 0 at its contents, the rest of
    // the 400 pixels shared, the first of the remainder one wider.
    CReportTableGrid* four = layout.Table(1);
    const int w0 = four->columnWidth(0);
    EXPECT_GT(w0, 50);
    const int rest = 400 - w0;
    // For example, a first column of 150 leaves 250: 250 / 3 = 83 with 1 over, so the columns are
    // 84, 83 and 83. The last column never gets an extra pixel, since the remainder is 2 at most,
    // and the sum stays exactly 400.
    EXPECT_EQ(four->columnWidth(1), rest / 3 + (rest % 3 > 0 ? 1 : 0));
    EXPECT_EQ(four->columnWidth(3), rest / 3);
    EXPECT_EQ(four->columnWidth(0) + four->columnWidth(1) + four->columnWidth(2) + four->columnWidth(3), 400);

    // Ten zoom changes: the stored cells keep their sizes, the grid follows.
    const auto* table = static_cast<const CReportTable*>(report->pages[0]->objects[0].get());
    // Odd passes use full zoom and even ones half, so the last, i = 9, ends at 1.0 and the font
    // has to be back at 24. A layout that wrote scaled sizes into the report would drift further
    // with each pass.
    for (int i = 0; i < 10; ++i) {
        host.SetZoom(i % 2 ? 1.0f : 0.5f);
        layout.CreatePage(0);
    }
    EXPECT_EQ(table->Cell(0, 0)->fontHeight, 12);
    EXPECT_EQ(table->Cell(1, 1)->fontHeight, 10);
    EXPECT_EQ(layout.Table(0)->GetItemFont(0, 0).pointSize(), 24);
    host.SetZoom(0.5f);
    layout.CreatePage(0);
    EXPECT_EQ(layout.Table(0)->GetItemFont(0, 0).pointSize(), 12);  // 1500 / 1500
    EXPECT_EQ(layout.Table(0)->width(), 500);
}

TEST(LayoutPages, HeadersRulesAndLogos) {
    auto report = ReadInline("rules",
                             "6 \"Energy\" 720 720 0 0 0 PORTRAIT SINGLE\n"
                             "RPT_HEADER -60 \"Verdana\" 12 0 700 \"%n;%r;%#\"\n"
                             "RPT_FOOTER -13900 \"Verdana\" 8 0 400 \"no semicolon\"\n"
                             "RPT_PAGE 0 0 -1\nREPORT_END\n");
    report->projectName = "Office";
    PlainReportPageHost host(*report);
    CReportLayout layout(*report, host);
    layout.CreatePage(0);
    // The header template fills left, centre and right in turn: %n gives the project and %r the
    // report's title. The footer below has no semicolon, and its left part stays empty.
    EXPECT_EQ(report->headers[0]->leftText, "Project:  Office");
    EXPECT_EQ(report->headers[0]->centreText, "Energy");
    EXPECT_EQ(report->footers[0]->leftText, "");
    QImage image(host.PageWidget()->size(), QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled before anything is drawn or counted.
    image.fill(Qt::white);
    QPainter p(&image);
    EXPECT_EQ(layout.DrawPage(p), 1);
    p.end();
    // A 12-point header: 240 twips of text below -60.
    const int bottom = report->headers[0]->textBottom;
    EXPECT_LT(bottom, -60 - 200);
    EXPECT_GT(bottom, -60 - 400);
    // Both rules are in twips from the top of the paper, negative downwards, with the 720 origin
    // included. The header rule lies 20 twips below the text, the footer rule 20 above the
    // footer's position.
    EXPECT_EQ(layout.HeaderRule(), -720 + bottom - 20);
    EXPECT_EQ(layout.FooterRule(), -720 - 13900 + 20);
    // The header rule drawn black across the printable area.
    const int y = (720 - bottom + 20) / 15;
    int black = 0;
    // Three rows are searched because rounding can move the line by a pixel. The printable width
    // is (12240 - 1440) / 15 = 720 pixels, and up to 4 may be missing at the ends.
    for (int x = 0; x < image.width(); ++x)
        for (int dy = -1; dy <= 1; ++dy)
            if (qGray(image.pixel(x, y + dy)) < 64) ++black;
    EXPECT_GT(black, (12240 - 1440) / 15 - 4);
}

TEST(LayoutPages, ATopLeftLogoIndentsTheHeaderAndItsRule) {
    auto report = ReadInline("logo",
                             "6 \"Energy\" 720 720 0 0 0 PORTRAIT SINGLE\n"
                             "RPT_HEADER -60 \"Verdana\" 12 0 700 \"L;;\"\n"
                             "RPT_PAGE 0 0 -1\nREPORT_END\n");
    // 200 x 100 pixels at 1000 twips high: 2000 twips wide.
    util::CImageFile picture;
    ASSERT_TRUE(picture.Create(200, 100, 24));
    picture.SetType(util::kImageJPEG);
    ASSERT_EQ(picture.Write(report->folder + "Logo_TL-1000.jpg"), 1);
    PlainReportPageHost host(*report);
    CReportLayout layout(*report, host);
    // The logo source is set before CreatePage, since the picture has to be loaded once the page
    // exists.
    layout.SetLogoSource(report->folder, ImageFileLogoLoader());
    layout.CreatePage(0);
    ASSERT_TRUE(report->logos[kLogoTopLeft].IsLoaded());
    EXPECT_EQ(report->logos[kLogoTopLeft].scaledWidth, 2000);
    QImage image(host.PageWidget()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    layout.DrawPage(p);
    p.end();
    const int y = -layout.HeaderRule() / 15;
    int first = -1;
    for (int x = 0; x < image.width() && first < 0; ++x)
        if (qGray(image.pixel(x, y)) < 64) first = x;
    // The indent is the logo's width plus a gap of 180 twips: 2000 + 180 = 2180, and (720 + 2180)
    // / 15 gives pixel 193. If no dark pixel is found, first stays -1 and the check fails.
    EXPECT_EQ(first, (720 + 2180) / 15);
    // The left text starts at the indent too: nothing dark between the
    // logo's right edge and the indent on the text's rows.
    int leftmostText = image.width();
    // The rows run from the header's top, 780 / 15 = 52, to just above the rule, so the rule's own
    // pixels are not taken for text. The columns start past the logo's right edge. Starting
    // leftmostText at the image width makes a missing text fail the upper limit below.
    for (int row = (720 + 60) / 15; row < y - 2; ++row)
        for (int x = (720 + 2000) / 15 + 1; x < image.width(); ++x)
            if (qGray(image.pixel(x, row)) < 128) leftmostText = std::min(leftmostText, x);
    EXPECT_GE(leftmostText, (720 + 2180) / 15);
    EXPECT_LE(leftmostText, (720 + 2180) / 15 + 3);
}

// The media boxes of a PDF's pages, in file order (the page dictionaries are
// not compressed).
std::vector<std::string> PageBoxes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> boxes;
    for (std::size_t at = bytes.find("/MediaBox ["); at != std::string::npos; at = bytes.find("/MediaBox [", at + 1)) {
        const std::size_t end = bytes.find(']', at);
        boxes.push_back(bytes.substr(at + 11, end - at - 11));
    }
    return boxes;
}

// --- The office sample over a real run ------------------------------------------

class OfficeSample : public ::testing::Test {
protected:
    // The example is run once for the whole suite, and its folder and status are kept in statics.
    // Nothing is asserted here; SetUp checks the status, so a failed run fails each test of the
    // suite.
    static void SetUpTestSuite() {
        run_ = reports_test::Scratch("office_layout_run");
        std::string out;
        status_ = reports_test::RunOfficeExample(run_, out, reports_test::OfficeHourlyReport());
        reports_test::LoadDictionary();  // for the ZONE scope of the ruleset page
    }
    // Builds a fresh report for each test. The results are loaded before LoadData fills the
    // report's entries from the run. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_EQ(status_, 0);
        const std::string bin = reports_test::BinDir();
        report_ = std::make_unique<CZq2Report>(nullptr, 720);
        report_->folder = reports_test::Data("office/");
        ASSERT_EQ(report_->ReadDefinitionsFile(report_->folder + "Report.txt"), 1) << report_->GetErrorText();
        ASSERT_EQ(KvR_LoadNHKData((run_ + "office").c_str()), 0);
        report_->projectName = "Five-zone office";
        report_->runName = "office";
        report_->LoadData(bin + "/", run_ + "office");
    }
    // Saves a picture of the page for viewing by eye; nothing compares it, and a failed save is
    // not reported. Call it after ShowPageObjects(true), because a grab leaves out hidden child
    // widgets.
    static void Grab(QWidget* page, const std::string& name) {
        const std::string bin = reports_test::BinDir();
        fs::create_directories(bin + "/grabs");
        page->grab().save(QString::fromStdString(bin + "/grabs/" + name));
    }
    static std::string run_;
    static int status_;
    std::unique_ptr<CZq2Report> report_;
};
std::string OfficeSample::run_;
int OfficeSample::status_ = -1;

TEST_F(OfficeSample, PageOneHoldsTheRunsValues) {
    const CReportDataEntry* site = report_->FindDataEntry(1, 0, "", "");
    ASSERT_NE(site, nullptr);
    // Twelve end uses followed by their total at index 12.
    ASSERT_EQ(site->values.size(), 13u);
    PlainReportPageHost host(*report_);
    CReportLayout layout(*report_, host);
    // The same layout is used for both zooms, so the count of 3 objects also shows that the second
    // CreatePage replaces the first page's objects instead of adding to them.
    for (float zoom : {1.0f, 0.75f}) {
        host.SetZoom(zoom);
        ASSERT_EQ(layout.CreatePage(0), 1);
        layout.ShowPageObjects(true);
        // The objects in file order: the chart, the total, the end-use table.
        ASSERT_EQ(layout.Objects().size(), 3u);
        EXPECT_NE(dynamic_cast<CReportChartView*>(layout.Objects()[0]), nullptr);
        EXPECT_EQ(layout.Table(0)->objectName(), "201");
        EXPECT_EQ(layout.Table(1)->objectName(), "202");
        auto* bars = qobject_cast<QBarSeries*>(layout.Chart(0)->chart()->series().value(0));
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->barSets()[0]->count(), 12);
        for (int k = 0; k < 12; ++k) EXPECT_NEAR(bars->barSets()[0]->at(k), site->values[k] / 1e6, 1e-9) << k;
        // The total's axis: 1.16 L to the next ten (L = the largest end use in MBtu).
        double largest = 0;
        for (int k = 0; k < 12; ++k) largest = std::max<double>(largest, site->values[k] / 1e6);
        // The cast cuts off the fraction after 1 is added, which rounds up: for L = 100, 0.116 *
        // 100 + 1 = 12.6, cut to 12, gives 120. With all values zero the axis still ends at 10.
        EXPECT_NEAR(ValueAxis(layout.Chart(0)->chart())->max(), static_cast<int>(0.116 * largest + 1) * 10, 1e-9);
        char text[32];
        for (int k = 0; k < 13; ++k) {
            std::snprintf(text, sizeof text, "%.1f", site->values[k] / 1e6);
            // Row 0 is the heading, so value k is in row k + 1; row 13 is the total, which the
            // separate total table has to repeat.
            EXPECT_EQ(layout.Table(1)->GetItemText(k + 1, 1), text) << k;
        }
        EXPECT_EQ(layout.Table(1)->GetItemText(4, 0), "Space heating");
        std::snprintf(text, sizeof text, "%.1f", site->values[12] / 1e6);
        EXPECT_EQ(layout.Table(0)->GetItemText(0, 1), text);
        EXPECT_EQ(report_->headers[0]->leftText, "Project/Run:  office");
        Grab(host.PageWidget(), zoom == 1.0f ? "report_page1_100.png" : "report_page1_75.png");
        // A landscape page is 15840 twips wide: 1056 pixels at full zoom, 792 at 0.75.
        EXPECT_EQ(host.PageWidget()->width(), static_cast<int>(15840 * zoom / 15));
    }
}

// Page 2: the summer day of the run's hourly file, one line a variable,
// each point the hour the listing's hourly report prints for 20 July.
TEST_F(OfficeSample, TheHourlyDayPage) {
    const auto printed = reports_test::ListingHourlyDay(run_ + "office.SIM", 7, 20, 2);
    ASSERT_EQ(printed.size(), 24u);
    PlainReportPageHost host(*report_);
    CReportLayout layout(*report_, host);
    // Page numbers count from 0 here, while the footer prints them from 1.
    report_->currentPage = report_->currentPageDef = 1;
    ASSERT_EQ(layout.CreatePage(0), 1);
    layout.ShowPageObjects(true);
    QChart* chart = layout.Chart(0)->chart();
    const auto series = chart->series();
    ASSERT_EQ(series.size(), 2);
    // The plotted points are divided by the fill's scale, so they are multiplied back before being
    // compared with the listing. A scale that is not positive counts as 1.
    const double scale = layout.Chart(0)->LastFill().scale > 0 ? layout.Chart(0)->LastFill().scale : 1.0;
    for (int v = 0; v < 2; ++v) {
        auto* line = qobject_cast<QXYSeries*>(series[v]);
        ASSERT_NE(line, nullptr) << v;
        EXPECT_EQ(line->name(), v == 0 ? "Hot deck" : "Supply air");
        ASSERT_EQ(line->count(), 24) << v;
        for (int h = 0; h < 24; ++h)
            EXPECT_NEAR(line->at(h).y() * scale, printed[static_cast<std::size_t>(h)][static_cast<std::size_t>(v)],
                        0.05 + 1e-4)
                << v << " hour " << h + 1;
    }
    EXPECT_EQ(report_->footers[0]->rightText, "Page 2");
    Grab(host.PageWidget(), "report_page2_day.png");
}

TEST_F(OfficeSample, ThePiePage) {
    PlainReportPageHost host(*report_);
    CReportLayout layout(*report_, host);
    report_->currentPage = report_->currentPageDef = 2;
    layout.CreatePage(0);
    layout.ShowPageObjects(true);
    auto* pie = qobject_cast<QPieSeries*>(layout.Chart(0)->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 6);
    const CReportDataEntry* site = report_->FindDataEntry(1, 0, "", "");
    // Slice i shows value order[i], so the order follows the chart's data lines and not the
    // table's rows.
    const int order[] = {3, 10, 2, 0, 7, 4};
    double total = 0;
    // The percentages refer to the sum of the six slices, not to the run's total at index 12.
    for (int k : order) total += site->values[k];
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) {
        // Without a group the chart's own range chooses the scale: 1e6 here.
        EXPECT_NEAR(pie->slices()[i]->value(), site->values[order[i]] / 1e6, 1e-6) << i;
        // Rounds to the nearest whole percent before testing the limit: 1.4% becomes 1 and gets no
        // label, 1.5% becomes 2 and is labelled.
        const int p = static_cast<int>(site->values[order[i]] / total * 100 + 0.5);
        expected.push_back(p < 2 ? "" : std::to_string(p) + "%");
    }
    EXPECT_EQ(layout.Chart(0)->LabelTexts(), expected);
    EXPECT_EQ(report_->footers[0]->rightText, "Page 3");
    Grab(host.PageWidget(), "report_pie_page.png");
}

TEST_F(OfficeSample, PrintingToAnUnwritablePlaceWritesNothing) {
    std::string error;
    // On Linux, /proc takes no new folders or files, even from root, so this path fails whoever
    // runs the test.
    const std::string path = "/proc/no-such-folder/out.pdf";
    EXPECT_FALSE(PrintReportToPdf(*report_, {"office"}, path, error));
    EXPECT_NE(error.find("/proc/no-such-folder/out.pdf"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    const std::string good = reports_test::Scratch("pdf") + "office.pdf";
    ASSERT_TRUE(PrintReportToPdf(*report_, {"office"}, good, error)) << error;
    EXPECT_TRUE(fs::exists(good));
    // No partly written file may be left beside the finished one.
    EXPECT_FALSE(fs::exists(good + ".part"));
    // Boxes are in points, 20 twips each: the landscape page of 15840 by 12240 twips is 792 by
    // 612, once for each of the three pages.
    EXPECT_EQ(PageBoxes(good), (std::vector<std::string>(3, "0 0 792.000000 612.000000")));
}

TEST(LayoutPdf, APortraitReportPrintsPortraitPages) {
    auto report = ReadInline("portrait",
                             "6 \"Upright\" 720 720 0 0 0 PORTRAIT SINGLE\n"
                             "RPT_FOOTER -14000 \"Verdana\" 8 0 400 \";;%#\"\n"
                             "RPT_PAGE 0 0 -1\nRPT_PAGE 1 0 -1\nREPORT_END\n");
    const std::string pdf = report->folder + "upright.pdf";
    std::string error;
    // An empty run list is accepted here; the two RPT_PAGE lines alone give two pages.
    ASSERT_TRUE(PrintReportToPdf(*report, {}, pdf, error)) << error;
    EXPECT_EQ(PageBoxes(pdf), (std::vector<std::string>(2, "0 0 612.000000 792.000000")));
    // A report without pages writes nothing.
    auto empty = ReadInline("no_pages", "6 \"None\" 720 720 0 0 0 PORTRAIT SINGLE\nREPORT_END\n");
    EXPECT_FALSE(PrintReportToPdf(*empty, {}, empty->folder + "none.pdf", error));
    EXPECT_EQ(error, empty->folder + "none.pdf: the report has no pages to print");
    EXPECT_FALSE(fs::exists(empty->folder + "none.pdf"));
}

}  // namespace
