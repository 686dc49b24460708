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

// The office's input with one text replaced (a variant of the design).
std::string Variant(const std::string& text, const std::string& from, const std::string& to, int occurrence = 1) {
    std::string out = text;
    std::size_t at = std::string::npos;
    for (int i = 0; i < occurrence; ++i) at = out.find(from, at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << from;
        return out;
    }
    return out.replace(at, from.size(), to);
}

// The office run once for the whole program, with four variants as four
// more runs of the same project: other glass, other thermostat set points,
// another gas price, no core lighting.
struct OfficeRun {
    TempDir dir{"termova_rview_"};
    std::string project, index, runPath, folder;
    std::vector<std::string> variantPaths;  // the five runs, baseline first
    OfficeRun() {
        folder = dir.file("Projects/Office");
        fs::create_directories(folder);
        project = folder + "/Office.zq2";
        index = folder + "/Office.zqh";
        const std::string office = testsupport::readRaw(std::string(RESULTS_SOURCE_DIR) + "/examples/office.inp");
        const std::string glass = Variant(office, "SHADING-COEF = 0.6 GLASS-CONDUCT = 0.5", "SHADING-COEF = 0.3 GLASS-CONDUCT = 0.35");
        std::string thermostat = Variant(office, "60 60 60 60 60 60 70 70 70", "60 60 60 60 60 60 68 68 68");
        thermostat = Variant(thermostat, "82 82 82 82 82 82 75 75 75", "82 82 82 82 82 82 78 78 78");
        const std::string gas = Variant(office, "ENERGY-CHG = 0.9", "ENERGY-CHG = 1.4");
        // The fifth space (Core) without lights.
        const std::string dark = Variant(office, "LIGHTING-W/AREA = ( 1.0 )", "LIGHTING-W/AREA = ( 0.0 )", 5);
        const std::pair<const char*, const std::string*> runs[] = {{"Baseline Design", &office},
                                                                   {"Other Glass", &glass},
                                                                   {"Other Set Points", &thermostat},
                                                                   {"Other Gas Price", &gas},
                                                                   {"No Core Lighting", &dark}};
        // Indexed oldest first: the baseline ends as the oldest of the five.
        for (int k = 4; k >= 0; --k) {
            const std::string base = std::string("Office - ") + runs[k].first;
            writeRaw(folder + "/" + base + ".inp", *runs[k].second);
            const std::string cmd = std::string("'") + RESULTS_RUNNAGATE + "' --quiet --no-progress --run-dir '" +
                                    folder + "' '" + folder + "/" + base + ".inp' '" + RESULTS_WEATHER + "' > '" +
                                    folder + "/run.log' 2>&1";
            if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << testsupport::readRaw(folder + "/run.log");
            AddRunToResultsIndex(project, "Office", runs[k].first, base, 1767000000 - 60 * k);
        }
        for (const auto& r : runs) variantPaths.push_back(folder + "/Office - " + r.first);
        runPath = variantPaths[0];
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
    // The office's baseline run chosen, as the runs tree leaves it.
    void ChooseTheOffice() {
        index = std::make_unique<CZqResultsArray>(Office().index);
        ASSERT_TRUE(index->Read());
        ASSERT_EQ(index->GetSize(), 5);
        SelectedResultRuns() = {index->FindEntryByFile("Office - Baseline Design")};
    }
    // The five runs in the order baseline, glass, set points, gas, lighting
    // (repeated to fill n slots).
    void ChooseTheVariants(int n) {
        index = std::make_unique<CZqResultsArray>(Office().index);
        ASSERT_TRUE(index->Read());
        SelectedResultRuns().clear();
        for (int k = 0; k < n; ++k)
            SelectedResultRuns().push_back(index->FindEntryByFile(
                fs::path(Office().variantPaths[static_cast<std::size_t>(k % 5)]).filename().string()));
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
    std::vector<float> Read(int id, int count, const std::string& run = std::string()) {
        std::vector<float> values(static_cast<std::size_t>(count), -99999.0f);
        ResultQuery q{};
        q.resultId = id;
        KvR_GetMultipleResult((std::string(std::getenv("TERMOVA_BIN_DIR")) + "/").c_str(),
                              (run.empty() ? Office().runPath : run).c_str(), 1, values.data(), count, 1, &q);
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

// Report 5 over the five runs and report 10 over ten (the five twice): each
// run's monthly totals and electric end uses against its values read apart;
// the legend numbered in local time; the variants differ from the baseline.
TEST_F(ResultsViewFixture, ComparisonsOfTheVariants) {
    setenv("TZ", "UTC", 1);
    tzset();
    ChooseTheVariants(5);
    auto view = Show(5);
    reports::CReportChartView* chart = view->ChartAt(0);
    ASSERT_NE(chart, nullptr);
    const reports::ChartFill& fill = chart->LastFill();
    ASSERT_EQ(fill.series.size(), 5u);
    double largest = 0, largestYear = 0;
    std::vector<std::vector<float>> months;
    for (int r = 0; r < 5; ++r) {
        months.push_back(Read(2305055, 12, Office().variantPaths[static_cast<std::size_t>(r)]));
        double year = 0;
        for (float v : months.back()) {
            largest = std::max(largest, double(v));
            year += v;
        }
        largestYear = std::max(largestYear, year);
    }
    const double divisor = largest > 1e6 ? 1e6 : largest > 1e3 ? 1e3 : 1.0;
    const int decimals = largestYear / divisor >= 10000 ? 0 : largestYear / divisor >= 1000 ? 1 : 2;
    for (int r = 0; r < 5; ++r) {
        double year = 0;
        for (int p = 0; p < 12; ++p) {
            const double v = months[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)] / divisor;
            year += v;
            EXPECT_NEAR(fill.series[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)], v, 1e-6 * v + 1e-9);
            EXPECT_EQ(view->TableAt(3)->GetItemText(r + 1, p + 1), Grouped(v, decimals));
        }
        EXPECT_EQ(view->TableAt(3)->GetItemText(r + 1, 13), Grouped(year, decimals));
    }
    EXPECT_EQ(fill.seriesLabels[0], "1.  Office - Baseline Design  (12/29/25 @ 09:20)");
    EXPECT_EQ(fill.seriesLabels[4], "5.  Office - No Core Lighting  (12/29/25 @ 09:16)");
    // No core lighting uses less electricity than the baseline in every month.
    for (int p = 0; p < 12; ++p) EXPECT_LT(fill.series[4][static_cast<std::size_t>(p)], fill.series[0][static_cast<std::size_t>(p)]);

    ChooseTheVariants(10);
    view->OnSwitchReport(10, nullptr);
    ASSERT_NE(view->ChartAt(0), nullptr);
    const reports::ChartFill& electric = view->ChartAt(0)->LastFill();
    ASSERT_EQ(electric.series.size(), 12u);
    double most = 0;
    std::vector<std::vector<float>> uses;
    for (int r = 0; r < 10; ++r) {
        uses.push_back(Read(2305005, 13, Office().variantPaths[static_cast<std::size_t>(r % 5)]));
        double total = 0;
        for (int e = 0; e < 12; ++e) total += std::max(0.0f, uses.back()[static_cast<std::size_t>(e)]);
        most = std::max(most, total);
    }
    const double d = most > 1e6 ? 1e6 : most > 1e3 ? 1e3 : 1.0;
    for (int s = 0; s < 12; ++s) {
        ASSERT_EQ(electric.series[static_cast<std::size_t>(s)].size(), 10u);
        for (int r = 0; r < 10; ++r)
            EXPECT_NEAR(electric.series[static_cast<std::size_t>(s)][static_cast<std::size_t>(r)],
                        std::max(0.0f, uses[static_cast<std::size_t>(r)][static_cast<std::size_t>(kOrderA[s])]) / d, 1e-6);
    }
    unsetenv("TZ");
    tzset();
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
