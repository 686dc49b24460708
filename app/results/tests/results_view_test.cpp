// The results view through its widget (offscreen) over a real run of the
// office: the coded fills against the run's values read apart, printing to a
// PDF read by Python, the report switches, the traces.
#include "results/results_view.h"

#include "results/report_catalogue.h"
#include "results/results_index.h"
#include "results/results_tree_data.h"

#include "gui_test/grab.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "testsupport/temp_dir.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "yieldset/yieldset.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace results;
using testsupport::TempDir;
using testsupport::writeRaw;

namespace {

constexpr int kOrderA[12] = {0, 1, 2, 11, 6, 7, 10, 9, 3, 8, 5, 4};

// A number with digit groups and the decimals, as the report tables show it.
std::string Grouped(double v, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    std::string s = buffer;
    const std::size_t point = s.find('.');
    std::string whole = s.substr(0, point), rest = point == std::string::npos ? "" : s.substr(point);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), ",");
    return whole + rest;
}

// The office run once for the whole program.
struct OfficeRun {
    TempDir dir{"termova_rview_"};
    std::string project, index, runPath;
    OfficeRun() {
        const std::string folder = dir.file("Projects/Office");
        fs::create_directories(folder);
        const std::string base = "Office - Baseline Design";
        fs::copy_file(std::string(RESULTS_SOURCE_DIR) + "/examples/office.inp", folder + "/" + base + ".inp");
        const std::string cmd = std::string("'") + RESULTS_RUNNAGATE + "' --quiet --no-progress --run-dir '" + folder +
                                "' '" + folder + "/" + base + ".inp' '" + RESULTS_WEATHER + "' > '" + folder +
                                "/run.log' 2>&1";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << testsupport::readRaw(folder + "/run.log");
        project = folder + "/Office.zq2";
        AddRunToResultsIndex(project, "Office", "Baseline Design", base, 1767000000);
        index = folder + "/Office.zqh";
        runPath = folder + "/" + base;
    }
};

OfficeRun& Office() {
    static OfficeRun run;
    return run;
}

struct ResultsViewFixture : ::testing::Test {
    TempDir dir{"termova_rviewt_"};
    std::unique_ptr<CZqResultsArray> index;
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previous;
    int savedDefault = 0;
    std::string reportsFolder = std::string(RESULTS_SOURCE_DIR) + "/data/graphical-reports/";

    void SetUp() override {
        Office();
        savedDefault = shell::g_nDefaultReportID;
        ASSERT_NE(util::LoadUIStrings(std::string(RESULTS_SOURCE_DIR) + "/data/screens/UIStrings.txt"), 0);
        util::SetMeasuredFont(16, 7);
        util::InitSharedGDIObjects(nullptr);
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return static_cast<int>(platform::IDOK);
        });
        WriteIni("");
    }
    void TearDown() override {
        SelectedResultRuns().clear();
        platform::SetMessageBoxHandler(previous);
        shell::g_nDefaultReportID = savedDefault;
        ActiveReportIndex() = -1;
        util::InitINIFilePaths();
    }
    void WriteIni(const std::string& preferences) {
        util::InitINIFilePaths(dir.file("termova"));
        writeRaw(dir.file("termova.INI"), "[paths]\r\nReportPath=" + reportsFolder + "\r\nKelvoPath=" +
                                              std::string(std::getenv("TERMOVA_BIN_DIR")) + "/\r\n[preferences]\r\n" +
                                              preferences);
    }
    // The office's run chosen, as the runs tree leaves it.
    void ChooseTheOffice() {
        index = std::make_unique<CZqResultsArray>(Office().index);
        ASSERT_TRUE(index->Read());
        ASSERT_EQ(index->GetSize(), 1);
        SelectedResultRuns() = {index->GetAt(0)};
    }
    std::unique_ptr<CResultsView> Show(int report) {
        shell::g_nDefaultReportID = report;
        ActiveReportIndex() = -1;
        auto view = std::make_unique<CResultsView>(nullptr);
        view->OnInitialUpdate();
        view->resize(900, 700);
        view->show();
        QCoreApplication::processEvents();
        // As the frame does on entering results mode.
        util::SendZqMessage(view.get(), util::WM_ZQ_SWITCHPROJECTRUN, 0, 0);
        return view;
    }
    // The run's values of one identifier apart from the view.
    std::vector<float> Read(int id, int count) {
        std::vector<float> values(static_cast<std::size_t>(count), -99999.0f);
        ResultQuery q{};
        q.resultId = id;
        KvR_GetMultipleResult((std::string(std::getenv("TERMOVA_BIN_DIR")) + "/").c_str(), Office().runPath.c_str(), 1,
                              values.data(), count, 1, &q);
        return values;
    }
};

// Report 1 of the office run: every chart point and table cell of the
// electric meter against the run's end-use months (order A, the divisor of
// the largest monthly total, the decimals of the year) worked here.
TEST_F(ResultsViewFixture, MonthlyEnergyOfTheOfficeRun) {
    ChooseTheOffice();
    auto view = Show(1);
    ASSERT_NE(view->Layout(), nullptr);
    EXPECT_EQ(view->ShownReportIndex(), 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    reports::CReportChartView* chart = view->ChartAt(0);
    ASSERT_NE(chart, nullptr);
    std::vector<std::vector<float>> months;
    for (int e = 0; e < 12; ++e) months.push_back(Read(2305059 + e, 12));
    double largest = 0, year = 0;
    for (int p = 0; p < 12; ++p) {
        double total = 0;
        for (int e = 0; e < 12; ++e) total += std::max(0.0f, months[static_cast<std::size_t>(e)][static_cast<std::size_t>(p)]);
        largest = std::max(largest, total);
        year += total;
    }
    ASSERT_GT(year, 0.0);
    const double divisor = largest > 1e6 ? 1e6 : largest > 1e3 ? 1e3 : 1.0;
    const int decimals = year / divisor >= 10000 ? 0 : year / divisor >= 1000 ? 1 : 2;
    const reports::ChartFill& fill = chart->LastFill();
    ASSERT_EQ(fill.series.size(), 12u);
    reports::CReportTableGrid* table = view->TableAt(4);
    ASSERT_NE(table, nullptr);
    for (int s = 0; s < 12; ++s) {
        const auto& m = months[static_cast<std::size_t>(kOrderA[s])];
        double sum = 0;
        for (int p = 0; p < 12; ++p) {
            const double v = std::max(0.0f, m[static_cast<std::size_t>(p)]) / divisor;
            sum += v;
            EXPECT_NEAR(fill.series[static_cast<std::size_t>(s)][static_cast<std::size_t>(p)], v, 1e-9 + 1e-6 * v);
            const std::string cell = v > 0 ? Grouped(v, decimals) : "- ";
            EXPECT_EQ(table->GetItemText(12 - s, p + 1), cell) << "series " << s + 1 << " month " << p + 1;
        }
        EXPECT_EQ(table->GetItemText(12 - s, 13), sum > 0 ? Grouped(sum, decimals) : "- ") << "series " << s + 1;
    }
    EXPECT_EQ(table->GetItemText(13, 13), Grouped(year / divisor, decimals));
    if (divisor == 1e3) {
        EXPECT_EQ(view->TableAt(3)->GetItemText(0, 0), "Electric Consumption (kWh x000)");
        EXPECT_EQ(chart->LabelTexts().at(0), "(x000)");
    }
}

// Reports 2 and 3 of the office run: the electric pie's table column and
// the bills' labels and footer against the run's values read apart.
TEST_F(ResultsViewFixture, AnnualEnergyAndBillsOfTheOfficeRun) {
    ChooseTheOffice();
    auto view = Show(2);
    ASSERT_NE(view->TableAt(6), nullptr);
    const std::vector<float> annual = Read(2305005, 13);
    double sum = 0;
    for (int e = 0; e < 12; ++e) sum += std::max(0.0f, annual[static_cast<std::size_t>(e)]);
    // Base 100: a sum above 100,000 kWh shows thousands.
    const double divisor = sum > 1e8 ? 1e6 : sum > 1e5 ? 1e3 : 1.0;
    const int decimals = sum / divisor >= 10000 ? 0 : sum / divisor >= 1000 ? 1 : 2;
    for (int s = 0; s < 12; ++s) {
        const double v = annual[static_cast<std::size_t>(kOrderA[s])] / divisor;
        EXPECT_EQ(view->TableAt(6)->GetItemText(13 - s, 1), v > 0 ? Grouped(v, decimals) : "- ") << s;
    }
    EXPECT_EQ(view->TableAt(6)->GetItemText(14, 1), Grouped(sum / divisor, decimals));
    EXPECT_EQ(view->ChartAt(0)->FooterText(), "Electricity");

    view->OnSwitchReport(3, nullptr);
    reports::CReportChartView* bills = view->ChartAt(0);
    ASSERT_NE(bills, nullptr);
    ASSERT_GE(KvR_LoadNHKData(Office().runPath.c_str()), 0);
    const int rates = KvR_GetNumComponents(2005, -1);
    ASSERT_GT(rates, 0);
    double total = 0;
    for (int k = 0; k < rates; ++k) {
        char name[33] = {0};
        ASSERT_GE(KvR_GetComponentName(2005, -1, k, name, sizeof name), 0);
        float bill = 0;
        ASSERT_GT(KvR_GetSingleResult((std::string(std::getenv("TERMOVA_BIN_DIR")) + "/").c_str(), Office().runPath.c_str(),
                                      3005013, &bill, 1, name, ""),
                  0);
        total += bill;
        EXPECT_EQ(bills->SeriesLabel(k), std::string(name) + " (annual bill: $ " + Grouped(bill, 0) + ")");
    }
    EXPECT_EQ(bills->FooterText(), " Total Annual Bill Across All Rates:  $ " + Grouped(total, 0) + " ");
}

// Report 1 printed to PDF: one page a page of the report, each with its
// footer's page number (the file read by Python: its page objects, and
// pdftotext when installed); the view returns to the page shown.
TEST_F(ResultsViewFixture, PrintedToAPdfFile) {
    ChooseTheOffice();
    auto view = Show(1);
    ASSERT_EQ(view->ActiveReport()->GetNumPages(), 3);
    view->ViewNextPage();
    ASSERT_EQ(view->ActiveReport()->currentPage, 1);
    const std::string pdf = dir.file("report1.pdf");
    QString error;
    ASSERT_TRUE(view->PrintToPdf(QString::fromStdString(pdf), &error)) << error.toStdString();
    EXPECT_EQ(view->ActiveReport()->currentPage, 1);
    EXPECT_EQ(view->ActiveReport()->currentPageDef, 1);
    EXPECT_FALSE(fs::exists(pdf + ".part"));
    const std::string script = std::string(RESULTS_TESTS_DIR) + "/check_report_pdf.py";
    const std::string cmd = std::string(std::getenv("PYTHON3")) + " '" + script + "' '" + pdf + "' 3 portrait";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // A landscape report prints landscape pages (report 11: one page).
    view->OnSwitchReport(11, nullptr);
    ASSERT_EQ(view->ActiveReport()->portrait, 0);
    const std::string wide = dir.file("report11.pdf");
    ASSERT_TRUE(view->PrintToPdf(QString::fromStdString(wide), &error)) << error.toStdString();
    const std::string cmd2 = std::string(std::getenv("PYTHON3")) + " '" + script + "' '" + wide + "' 1 landscape";
    EXPECT_EQ(std::system(cmd2.c_str()), 0) << cmd2;
}

TEST_F(ResultsViewFixture, SwitchesThatDoNothingAndBrokenDefinitions) {
    // A reports folder of the shipped ones with report 3 damaged and report 4's file gone.
    const std::string copy = dir.file("Reports") + "/";
    fs::copy(reportsFolder, copy, fs::copy_options::recursive);
    const std::string bills = copy + "Single-Run Reports/Monthly Utility Bills - All Rates/Report.txt";
    writeRaw(bills, "2 \"Damaged\" 720 0 0 0\nRPT_PAGE 0 0\n  RPT_CHART 0 \"bars.cht\" -500\n");
    fs::remove(copy + "Single-Run Reports/Monthly Peak Demand by Enduse/Report.txt");
    reportsFolder = copy;
    WriteIni("");
    ChooseTheOffice();
    auto view = Show(1);
    boxes.clear();
    for (int n : {0, 19, 1}) {
        EXPECT_EQ(view->OnSwitchReport(n, nullptr), 1);
        EXPECT_EQ(view->ShownReportIndex(), 0) << n;
    }
    EXPECT_TRUE(boxes.empty());
    // The damaged one says so each time it is chosen, and shows no page.
    for (int round = 0; round < 2; ++round) {
        view->OnSwitchReport(3, nullptr);
        ASSERT_EQ(boxes.size(), static_cast<std::size_t>(2 * round + 1));
        EXPECT_NE(boxes.back().find("Report.txt"), std::string::npos) << boxes.back();
        EXPECT_EQ(view->Layout(), nullptr);
        view->OnSwitchReport(4, nullptr);
        EXPECT_EQ(boxes.back(), "Currently selected report was not loaded correctly.\nUnable to view report.");
        EXPECT_EQ(view->Layout(), nullptr);
        view->OnSwitchReport(1, nullptr);
        ASSERT_NE(view->Layout(), nullptr);
    }
    // Paging keeps the data loaded.
    view->ViewNextPage();
    EXPECT_EQ(view->ActiveReport()->dataLoaded, 1);
}

// Without a run: a single-run report shows its page and no message; the
// bills comparison empties its chart under its title.
TEST_F(ResultsViewFixture, NoRunChosen) {
    SelectedResultRuns().clear();
    auto view = Show(1);
    EXPECT_TRUE(boxes.empty());
    ASSERT_NE(view->Layout(), nullptr);
    view->OnSwitchReport(6, nullptr);  // "Annual Utility Bills by Rate"
    ASSERT_NE(view->ChartAt(0), nullptr);
    EXPECT_EQ(view->ChartAt(0)->LastFill().header, " No Utility Bill Results Available ");
    EXPECT_TRUE(boxes.empty());
}

// Grabs of every report of the catalogue over the office run at fit width
// (build/bin/grabs/<test>/report-NN.png), with the context menu; the
// reports whose results the run has show a page, the others their message.
TEST_F(ResultsViewFixture, GrabsOfEveryReport) {
    ChooseTheOffice();
    auto view = Show(1);
    for (int n = 1; n <= kReportCount; ++n) {
        boxes.clear();
        if (n != 1) view->OnSwitchReport(n, nullptr);
        QCoreApplication::processEvents();
        char name[32];
        std::snprintf(name, sizeof name, "report-%02d", n);
        guitest::SaveGrab(view.get(), name);
        const bool needsOtherResults = n == 12 || n == 14 || (n >= 16 && n <= 18);
        if (needsOtherResults) {
            ASSERT_EQ(boxes.size(), 1u) << n;
            EXPECT_TRUE(boxes[0] == "Parametric Run Results not found." || boxes[0] == "Unable to generate LCC results.")
                << boxes[0];
        } else {
            EXPECT_NE(view->Layout(), nullptr) << n;
        }
    }
    view->OnSwitchReport(1, nullptr);
    QMenu* menu = view->BuildContextMenu(0);
    menu->popup(view->mapToGlobal(QPoint(40, 40)));
    QCoreApplication::processEvents();
    guitest::SaveGrab(menu, "context-menu");
    menu->close();
}

// The traces of DebugReport 11 go to the user's settings folder.
TEST_F(ResultsViewFixture, TracesGoToTheSettingsFolder) {
    WriteIni("DebugReport=11\r\n");
    const std::string trace = ResultsTraceFilePath();
    EXPECT_EQ(trace, std::string(std::getenv("XDG_CONFIG_HOME")) + "/termova/DbgReportRefresh.txt");
    fs::remove(trace);
    {
        auto view = Show(1);
        view->OnSwitchReport(2, nullptr);
    }
    std::ifstream in(trace);
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("OnSwitchReport 2"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(fs::current_path() / "DbgReportRefresh.txt"));
}

}  // namespace
