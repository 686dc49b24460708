// The results view's comparison reports as a user meets them: the office and
// a copy with half its lighting power run by the real launcher into the
// project's folder and added to its results index; in results mode the
// reports tree offers "Greenhouse Gases" under the comparisons; chosen with
// the mouse, it compares the runs the runs tree holds: each run's column
// holds its electricity, gas and CO2, checked against that run's BEPS meters
// (read from its listing as text) and the emission factors the report names;
// the run legend under the table names both runs. Unticking a run in the
// runs tree leaves one column.
#include "road_driver.h"
#include "results_roads.h"

#include "document/zq2_doc.h"
#include "reports/page_layout.h"
#include "results/results_index.h"
#include "results/results_trees.h"
#include "results/results_tree_data.h"
#include "results/results_view.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"

#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace road {
namespace {

class ResultsRoad : public ProgramRoad {
protected:
    // A year of `input` run by the launcher's command and copied into the
    // project's folder as "office - <name>", added to the project's index.
    std::string RunIntoTheProject(const std::string& input, const std::string& runName, long when) {
        const std::string office = App().m_document->PathName();
        const fs::path folder = fs::path(office).parent_path();
        const fs::path run = dir_ / ("run-" + std::to_string(when));
        const std::string command = Bin() + "/runnagate --engine-dir " + Bin() + " --no-progress --quiet --run-dir '" +
                                    run.string() + "' '" + input + "' '" + Bin() + "/weather/Chicago_IL.bin' 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string log;
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) log += buffer;
        EXPECT_EQ(pipe ? ::pclose(pipe) : -1, 0) << log;
        const std::string stem = fs::path(input).stem().string();
        const std::string base = "office - " + runName;
        for (const auto& e : fs::directory_iterator(run))
            if (e.path().stem() == stem)
                fs::copy_file(e.path(), folder / (base + e.path().extension().string()),
                              fs::copy_options::overwrite_existing);
        EXPECT_TRUE(results::AddRunToResultsIndex(office, "office", runName, base, when));
        return (folder / base).string();
    }
};

// The BEPS page's meter totals (MBtu) of a listing: electricity, natural gas.
std::pair<double, double> BepsMeters(const std::string& listing) {
    std::ifstream in(listing, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const std::size_t page = all.find("REPORT- BEPS");
    std::pair<double, double> totals{0.0, 0.0};
    if (page == std::string::npos) return totals;
    std::istringstream lines(all.substr(page));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (!w.empty() && w[0] == "TOTAL") break;
        const bool elec = std::find(w.begin(), w.end(), "ELECTRICITY") != w.end();
        const bool gas = std::find(w.begin(), w.end(), "NATURAL-GAS") != w.end();
        if (elec) totals.first += std::stod(w.back());
        if (gas) totals.second += std::stod(w.back());
    }
    return totals;
}

double Number(const std::string& cell) { return cell.empty() ? -1.0 : std::stod(cell); }

TEST_F(ResultsRoad, GreenhouseGasesOfTwoRunsFromTheReportsTree) {
    StartWithTheExampleOffice();
    const std::string baseline = RunIntoTheProject(Source() + "/examples/office.inp", "Baseline Design", 1767000000);
    std::string text;
    {
        std::ifstream in(Source() + "/examples/office.inp", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    const std::string from = "LIGHTING-W/AREA = ( 1.0 )", to = "LIGHTING-W/AREA = ( 0.5 )";
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) text.replace(at, from.size(), to);
    const std::string dimInput = (dir_ / "office-dim.inp").string();
    std::ofstream(dimInput, std::ios::binary) << text;
    const std::string dimmed = RunIntoTheProject(dimInput, "Half Lights", 1767000600);
    const auto baseMeters = BepsMeters(baseline + ".SIM");
    const auto dimMeters = BepsMeters(dimmed + ".SIM");
    ASSERT_GT(baseMeters.first, 0.0);
    ASSERT_LT(dimMeters.first, baseMeters.first - 5.0);

    ChooseMenu("View", "Results Output Mode");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone() && shell::g_nProgramMode == 1; }));
    auto* view = qobject_cast<results::CResultsView*>(Frame()->GetMainView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([view] { return view->Layout() != nullptr; }));

    // "Greenhouse Gases" among the comparisons, chosen with the mouse.
    auto* reportsTree = qobject_cast<results::CTreeViewReports*>(Frame()->ResultsTrees()->widget(0));
    ASSERT_NE(reportsTree, nullptr);
    Frame()->ResultsTrees()->setCurrentWidget(reportsTree);
    Settle();
    QTreeWidgetItem* ghg = reportsTree->ReportItem(15);
    ASSERT_NE(ghg, nullptr);
    EXPECT_EQ(ghg->text(0), "Greenhouse Gases");
    EXPECT_EQ(ghg->parent()->text(0), "Comparison Reports");
    reportsTree->scrollToItem(ghg);
    QTest::mouseClick(reportsTree->viewport(), Qt::LeftButton, {}, reportsTree->visualItemRect(ghg).center());
    ASSERT_TRUE(WaitUntil([view] { return view->ShownReportIndex() == 14 && view->Layout() && view->TableAt(0); }));
    Settle(100);

    // The runs chosen for the comparison: both runs of the project.
    auto* runsTree = qobject_cast<results::CTreeViewRuns*>(Frame()->RunsTreeView());
    ASSERT_NE(runsTree, nullptr);
    ASSERT_EQ(results::SelectedResultRuns().size(), 2u);
    auto checkColumns = [&](std::size_t runs) {
        reports::CReportTableGrid* table = view->TableAt(0);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetItemText(0, 0), "Greenhouse gases by run");
        for (std::size_t k = 0; k < runs; ++k) {
            const std::string base = results::SelectedResultRuns()[k]->m_sFileBaseName;
            const auto meters = base == "office - Half Lights" ? dimMeters : baseMeters;
            const int column = static_cast<int>(k) + 1;
            // kWh from the printed MBtu (rounded to 0.1): within 0.05 MBtu.
            const double kwh = meters.first / 0.003412, slack = 0.05 / 0.003412 + 1;
            EXPECT_NEAR(Number(table->GetItemText(1, column)), kwh, slack) << base;
            EXPECT_NEAR(Number(table->GetItemText(2, column)), meters.second, 0.1 + 1e-9) << base;
            EXPECT_NEAR(Number(table->GetItemText(3, column)), kwh * 0.8523, slack * 0.8523 + 1) << base;
            EXPECT_NEAR(Number(table->GetItemText(4, column)), meters.second * 116.98, 0.05 * 116.98 + 1) << base;
        }
        for (int column = static_cast<int>(runs) + 1; column <= 5; ++column)
            EXPECT_EQ(table->GetItemText(1, column), "") << column;
        // The run legend names the runs in their column order.
        reports::CReportChartView* legend = view->ChartAt(1);
        ASSERT_NE(legend, nullptr);
        ASSERT_EQ(legend->LastFill().seriesLabels.size(), runs);
        for (std::size_t k = 0; k < runs; ++k)
            EXPECT_EQ(legend->LastFill().seriesLabels[k].rfind(std::to_string(k + 1) + ".  " +
                                                                   results::SelectedResultRuns()[k]->m_sFileBaseName,
                                                               0),
                      0u)
                << legend->LastFill().seriesLabels[k];
    };
    checkColumns(2);
    Grab(Frame(), "greenhouse-gases-two-runs");

    // One run unticked in the runs tree: one column left.
    Frame()->ResultsTrees()->setCurrentWidget(runsTree);
    Settle();
    ASSERT_TRUE(UntickLastChosenRun(*runsTree));
    ASSERT_TRUE(WaitUntil([&] {
        return results::SelectedResultRuns().size() == 1 && view->TableAt(0) != nullptr &&
               view->TableAt(0)->GetItemText(1, 2).empty();
    }));
    Settle(100);
    checkColumns(1);
    Grab(Frame(), "greenhouse-gases-one-run");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road
