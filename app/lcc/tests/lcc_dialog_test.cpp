// The life-cycle cost dialog offscreen: tabs, the General sheet's checks on
// leaving a cell, the base handed to later sheets, the formula box, the
// Delete key, Done and Esc, printing to PDF, the saved placement.
#include "lcc/lcc_dialog.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui_test/grab.h"
#include "lcc_fixture.h"
#include "spread/sheet_view.h"
#include "spread/tspread.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

namespace fs = std::filesystem;

namespace {

class LccDialog : public ::testing::Test {
protected:
    void SetUp() override {
        util::InitINIFilePaths(folder / "termova");
        util::SetScreenClientSizeOverride(QSize(1280, 800));
        host.documentPath = folder / "office.zq2";
        host.parametricRuns = {{"Lt1", "Lighting 1"}, {"Lt2", "Lighting 2"}};
    }
    void TearDown() override { util::SetScreenClientSizeOverride(QSize()); }

    std::unique_ptr<lcc::CDlgLCCSpreadWindow> Open() {
        auto d = std::make_unique<lcc::CDlgLCCSpreadWindow>(host, "Building Life-Cycle Costs", false, false, true,
                                                             false, false);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }
    std::vector<std::string> LcrFiles() {
        return {folder / "office - Baseline Design.lcr", folder / "office - Lt1.lcr", folder / "office - Lt2.lcr"};
    }

    lcc_test::TempFolder folder;
    lcc_test::FakeHost host;
};

// A cell of the sheet holding a formula (the first found, by rows).
bool FindFormulaCell(spread::SheetModel& sheet, int fromCol, int fromRow, int& col, int& row, std::string& text) {
    for (int r = fromRow; r <= sheet.MaxRows(); ++r)
        for (int c = fromCol; c <= sheet.MaxCols(); ++c)
            if (!sheet.IsColHidden(c) && sheet.GetFormula(c, r, text) && !text.empty()) {
                col = c;
                row = r;
                return true;
            }
    return false;
}

TEST_F(LccDialog, TabsChecksBaseFormulaBoxAndDelete) {
    auto d = Open();
    QTabBar* tabs = d->Tabs();
    ASSERT_NE(tabs, nullptr);
    const std::vector<std::string> want = {"General LCC Data", "LCC0", "LCC1", "LCC2", "DOE Fuel Esc Rates",
                                           "User Defined Fuel Esc Rates"};
    ASSERT_EQ(tabs->count(), static_cast<int>(want.size()));
    for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), want[static_cast<size_t>(i)]);
    EXPECT_EQ(d->findChild<QPushButton*>("1")->text(), "Done");
    EXPECT_EQ(d->findChild<QPushButton*>("1206")->text(), "Print");
    guitest::SaveGrab(d.get(), "general-tab");

    // 26 years typed in (8,19): the message, the cursor stays.
    spread::TSpread* general = d->SheetView(0);
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->isVisible());
    general->SetActiveCell(8, 19);
    general->TypeIntoCell(8, 19, "26");
    host.messages.clear();
    general->SetActiveCell(8, 20);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Please enter in a number between 1 and 25.");
    int col = 0, row = 0;
    general->GetActiveCell(col, row);
    EXPECT_EQ(col, 8);
    EXPECT_EQ(row, 19);
    // 10 years with every user rate entered goes on without a message.
    for (double& r : d->Workbook().UserDefElecRates) r = 2.0;
    general->TypeIntoCell(8, 19, "10");
    host.messages.clear();
    general->SetActiveCell(8, 20);
    EXPECT_TRUE(host.messages.empty());
    general->GetActiveCell(col, row);
    EXPECT_EQ(row, 20);

    // Costs of the base typed before: from General straight to LCC2, sheet 1
    // is filled and recalculated first, and sheet 3's column 57 is sheet 1's
    // column 24.
    d->Workbook().Sheet(1).SetFloat(3, 15, 10000.0);  // the investment of year 0
    d->Workbook().Sheet(1).SetFloat(6, 16, 250.0);    // operation from year 1
    d->SelectTab(3);
    EXPECT_EQ(d->CurrentTab(), 3);
    EXPECT_TRUE(d->SheetView(3)->isVisible());
    EXPECT_FALSE(d->SheetView(0)->isVisible());
    spread::SheetModel& s1 = d->Workbook().Sheet(1);
    spread::SheetModel& s3 = d->Workbook().Sheet(3);
    EXPECT_EQ(d->Workbook().NumAnalysisYears, 10);
    bool someCost = false;
    for (int r = 15; r <= 40; ++r) {
        double a = 0, b = -1;
        s1.GetFloat(24, r, a);
        ASSERT_TRUE(s3.GetFloat(57, r, b)) << r;
        EXPECT_DOUBLE_EQ(a, b) << r;
        someCost = someCost || a != 0;
    }
    EXPECT_TRUE(someCost);
    double total = 0, total57 = -1;
    s1.GetFloat(23, 43, total);
    s3.GetFloat(57, 43, total57);
    EXPECT_DOUBLE_EQ(total, total57);
    EXPECT_GT(total, 10000.0);  // the investment and ten years of operation

    // The formula box shows the active cell's formula.
    spread::TSpread* alt = d->SheetView(3);
    int fc = 0, fr = 0;
    std::string formula;
    ASSERT_TRUE(FindFormulaCell(s3, 1, 15, fc, fr, formula));
    alt->SetActiveCell(2, 15);
    alt->SetActiveCell(fc, fr);
    EXPECT_EQ(d->FormulaBox()->text().toStdString(), formula);

    // Delete clears an input cell and leaves a formula cell.
    s3.SetFloat(2, 15, 500.0);
    spread::ShowSheetModel(*alt, s3);
    alt->SetActiveCell(2, 15);
    alt->setFocus();
    QTest::keyClick(alt, Qt::Key_Delete);
    EXPECT_EQ(s3.CellKind(2, 15), spread::SheetModel::kEmpty);
    EXPECT_EQ(alt->GetText(2, 15), "");
    alt->SetActiveCell(fc, fr);
    QTest::keyClick(alt, Qt::Key_Delete);
    std::string after;
    EXPECT_TRUE(s3.GetFormula(fc, fr, after));
    EXPECT_EQ(after, formula);

    d->SelectTab(2);
    guitest::SaveGrab(d.get(), "lcc1-tab");

    // Done writes the three .lcr files and the summary.
    for (const std::string& f : LcrFiles()) EXPECT_FALSE(fs::exists(f)) << f;
    QTest::mouseClick(d->findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    for (const std::string& f : LcrFiles()) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_EQ(host.summaryCurrent, 1);
}

TEST_F(LccDialog, EscapeStoresNothing) {
    {
        auto d = Open();
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    for (const std::string& f : LcrFiles()) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_EQ(host.summaryCurrent, 0);
    // After a Done, Esc leaves the files and their times as they were.
    {
        auto d = Open();
        d->accept();
    }
    std::vector<fs::file_time_type> times;
    for (const std::string& f : LcrFiles()) times.push_back(fs::last_write_time(f));
    {
        auto d = Open();
        d->Workbook().Sheet(1).SetFloat(2, 15, 1234.0);
        d->SelectTab(2);
        QTest::keyClick(d.get(), Qt::Key_Escape);
    }
    for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(fs::last_write_time(LcrFiles()[i]), times[i]);
}

std::string PdfText(const std::string& pdf, int& pages) {
    const std::string txt = pdf + ".txt";
    const std::string cmd = "pdftotext -layout '" + pdf + "' '" + txt + "'";
    pages = -1;
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream in(txt, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // pdftotext ends every page with a form feed.
    pages = 0;
    for (char c : text)
        if (c == '\f') ++pages;
    return text;
}

TEST_F(LccDialog, PrintsTheSheetRangeToOnePage) {
    if (std::system("pdftotext -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    auto d = Open();
    spread::TSpread* general = d->SheetView(0);
    general->SetActiveCell(8, 19);
    general->TypeIntoCell(8, 19, "17");
    general->SetActiveCell(8, 20);
    std::string out;
    bool offered = true;
    auto old = lcc::SetLccPrintDialogHook([&](QPrintDialog& dialog) {
        offered = dialog.testOption(QAbstractPrintDialog::PrintSelection) ||
                  dialog.testOption(QAbstractPrintDialog::PrintPageRange) ||
                  dialog.testOption(QAbstractPrintDialog::PrintToFile);
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(QString::fromStdString(out));
        return static_cast<int>(QDialog::Accepted);
    });
    out = folder / "general.pdf";
    QTest::mouseClick(d->findChild<QPushButton*>("1206"), Qt::LeftButton);
    EXPECT_FALSE(offered);
    int pages = 0;
    std::string text = PdfText(out, pages);
    EXPECT_EQ(pages, 1);
    EXPECT_NE(text.find("General Life-Cycle Cost Data"), std::string::npos) << text;
    EXPECT_NE(text.find("Analysis period (years, 1-25)"), std::string::npos);
    EXPECT_NE(text.find("17"), std::string::npos);

    // An alternative sheet: one page holding its title.
    d->SelectTab(2);
    out = folder / "lcc1.pdf";
    QTest::mouseClick(d->findChild<QPushButton*>("1206"), Qt::LeftButton);
    text = PdfText(out, pages);
    EXPECT_EQ(pages, 1);
    EXPECT_NE(text.find("Lt1"), std::string::npos) << text;

    // A cancelled print dialog prints nothing.
    lcc::SetLccPrintDialogHook([&](QPrintDialog&) { return static_cast<int>(QDialog::Rejected); });
    out = folder / "cancelled.pdf";
    QTest::mouseClick(d->findChild<QPushButton*>("1206"), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(out));
    lcc::SetLccPrintDialogHook(old);
}

TEST_F(LccDialog, PlacementSavedAndRestoredUnderTheCaption) {
    // The placement rules on a 1280 x 800 desktop.
    const util::PlacementRect desk{0, 0, 1280, 800};
    struct Case {
        util::PlacementRect saved, want;
    } cases[] = {
        {{100, 100, 900, 700}, {100, 100, 900, 700}},     // inside: kept
        {{-10, 0, 1400, 700}, {10, 10, 1270, 760}},       // wider: inset 10/10/10/40
        {{0, 0, 700, 900}, {10, 10, 1270, 760}},          // taller
        {{600, 300, 1300, 700}, {290, 200, 990, 600}},    // sticks out: centred, size kept
        {{0, 100, 700, 500}, {290, 200, 990, 600}},       // on the left edge
    };
    for (const Case& c : cases) EXPECT_EQ(util::FitPlacementToDesktop(c.saved, desk), c.want);
    // Not six integers: ignored.
    EXPECT_FALSE(util::ParseWindowPlacement("1,2,3,4,5").has_value());
    EXPECT_FALSE(util::ParseWindowPlacement("").has_value());

    {
        auto d = Open();
        d->setGeometry(120, 90, 800, 600);
        d->reject();
    }
    const std::string saved = util::ReadINIString("Building Life-Cycle Costs", "Window Size", "", false, -1);
    EXPECT_EQ(saved.substr(0, 15), "120,90,920,690,");
    {
        auto d = Open();
        EXPECT_EQ(d->geometry(), QRect(120, 90, 800, 600));
        EXPECT_GE(d->minimumWidth(), lcc::kMinDialogWidth);
        EXPECT_GE(d->minimumHeight(), lcc::kMinDialogHeight);
        // Controls follow a resize.
        d->resize(900, 650);
        QTest::qWait(10);
        const QRect done = d->findChild<QPushButton*>("1")->geometry();
        EXPECT_EQ(done.right() + 1, 900 - 24);
        d->reject();
    }
    // A damaged placement is ignored.
    util::WriteINIString("Building Life-Cycle Costs", "Window Size", "1,2,x", -1);
    auto d = Open();
    EXPECT_EQ(d->width(), 1280 - 20);
}

TEST_F(LccDialog, OpensElevenAlternativesQuickly) {
    host.parametricRuns.clear();
    for (int i = 1; i <= 10; ++i) host.parametricRuns.push_back({"R" + std::to_string(i), "Run " + std::to_string(i)});
    const auto t0 = std::chrono::steady_clock::now();
    auto d = Open();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(d->Tabs()->count(), 14);
    std::printf("opening the dialog with eleven alternatives: %.3f s\n", seconds);
    // Generous under the sanitizers; the figure is in the README.
    EXPECT_LT(seconds, 3.0);
}

}  // namespace
