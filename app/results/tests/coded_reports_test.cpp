// The coded reports' fills over a source of values set by the test, each
// expectation worked by hand from the values given.
#include "results/coded_reports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "results/results_view_math.h"

namespace results {
namespace {

// Runs of values by (identifier, component name); the rates by run.
class FakeSource : public CodedResultSource {
public:
    struct Run {
        std::map<std::pair<int, std::string>, std::vector<float>> values;
        std::vector<std::string> rates;
        bool keyFile = true;
    };
    std::vector<Run> runs;
    int RunCount() const override { return static_cast<int>(runs.size()); }
    int Read(int run, int, const std::vector<CodedQuery>& queries, std::vector<float>& values,
             std::vector<bool>& ok) override {
        values.clear();
        ok.clear();
        for (const CodedQuery& q : queries) {
            const auto& r = runs[static_cast<std::size_t>(run)].values;
            auto it = r.find({q.resultId, q.name});
            ok.push_back(it != r.end());
            for (int k = 0; k < q.values; ++k)
                values.push_back(it != r.end() && k < static_cast<int>(it->second.size()) ? it->second[static_cast<std::size_t>(k)]
                                                                                           : kMissingValue);
        }
        return 0;
    }
    bool RateNames(int run, std::vector<std::string>& names) override {
        names = runs[static_cast<std::size_t>(run)].rates;
        return runs[static_cast<std::size_t>(run)].keyFile;
    }
};

const CodedObjectFill* Object(const CodedReportFill& f, int object, bool chart) {
    for (const CodedObjectFill& o : f.objects)
        if (o.object == object && o.chart == chart) return &o;
    return nullptr;
}

std::string Cell(const CodedObjectFill& t, int row, int column) {
    for (const CodedCell& c : t.cells)
        if (c.row == row && c.column == column) return c.text;
    return "<none>";
}

// Electricity only: end use e in month p uses (e + 1) x 100 + p kWh.
FakeSource ElectricOnly() {
    FakeSource s;
    s.runs.resize(1);
    auto& v = s.runs[0].values;
    v[{2305001, ""}] = {1.0f};
    for (int e = 0; e < 12; ++e) {
        std::vector<float> months;
        for (int p = 0; p < 12; ++p) months.push_back(static_cast<float>((e + 1) * 100 + p));
        v[{2305059 + e, ""}] = months;
    }
    return s;
}

// Month p's total is 7800 + 12 p (largest 7932: scale 1000, "(x000)"); the
// year 94,392 kWh, 94.392 thousands: two decimals.
TEST(CodedReports, MonthlyEnergyOfAnElectricOnlyRun) {
    FakeSource s = ElectricOnly();
    const CodedReportFill f = PlanCodedReport(0, s, {});
    EXPECT_EQ(f.meters, std::vector<int>{0});
    const CodedObjectFill* chart = Object(f, 0, true);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->fill.header, " Electric Consumption (kWh) ");
    EXPECT_EQ(chart->fill.suffix, "(x000)");
    ASSERT_EQ(chart->fill.series.size(), 12u);
    // Series s is end use A[s - 1]: series 4 is end use 11 (1200 + p).
    EXPECT_DOUBLE_EQ(chart->fill.series[3][5], 1.205);
    EXPECT_EQ(chart->fill.chartLabels.front(), "(x000)");
    // The second chart is emptied.
    const CodedObjectFill* gas = Object(f, 1, true);
    ASSERT_NE(gas, nullptr);
    EXPECT_TRUE(gas->fill.header.empty());
    EXPECT_FALSE(gas->fill.axis1Shown);
    EXPECT_EQ(gas->fill.series.size(), 12u);
    EXPECT_EQ(gas->fill.series[0][0], 0.0);
    // The header table gets the scale; the value table the values.
    ASSERT_NE(Object(f, 3, false), nullptr);
    EXPECT_EQ(Object(f, 3, false)->headerScale, "(x000)");
    const CodedObjectFill* table = Object(f, 4, false);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Cell(*table, 12, 1), "0.10");    // series 1 (lights) in January
    EXPECT_EQ(Cell(*table, 1, 12), "0.51");    // series 12 (end use 4: 500 + 11)
    EXPECT_EQ(Cell(*table, 12, 13), "1.27");   // lights over the year: 1266
    EXPECT_EQ(Cell(*table, 13, 1), "7.80");    // January's sum
    EXPECT_EQ(Cell(*table, 13, 13), "94.39");  // the year
    EXPECT_EQ(Object(f, 5, false), nullptr);   // no second meter: its tables untouched
}

TEST(CodedReports, MonthlyDemandReadsThePeaks) {
    FakeSource s;
    s.runs.resize(1);
    s.runs[0].values[{2305001, ""}] = {1.0f};
    s.runs[0].values[{2306001, ""}] = {5.0f};
    s.runs[0].values[{2305161, ""}] = std::vector<float>(12, 40.0f);
    s.runs[0].values[{2306161 + 3, ""}] = std::vector<float>(12, 2.0e5f);
    const CodedReportFill f = PlanCodedReport(3, s, {});
    EXPECT_EQ(f.meters, (std::vector<int>{0, 1}));
    EXPECT_EQ(Object(f, 0, true)->fill.header, " Electric Demand (kW) ");
    EXPECT_EQ(Object(f, 0, true)->fill.suffix, "");
    EXPECT_EQ(Object(f, 1, true)->fill.header, " Gas Demand (Btu/h) ");
    EXPECT_EQ(Object(f, 1, true)->fill.suffix, "(x000)");
    // End use 3 is series 9 (A[8] = 3): 200,000 / 1000.
    EXPECT_DOUBLE_EQ(Object(f, 1, true)->fill.series[8][0], 200.0);
    EXPECT_EQ(Cell(*Object(f, 6, false), 12 - 8, 1), "200.0");  // the year 2,400 thousands: one decimal
}

// The gas meter's 5 x 10^8 Btu (all space heating): the divisor 10^6, the
// unit "MBtu" and no suffix; the one slice holds the whole pie (no label).
TEST(CodedReports, AnnualPiesAndTheirTable) {
    FakeSource s;
    s.runs.resize(1);
    std::vector<float> electric(13, 0.0f), gas(13, 0.0f);
    electric[0] = 990.0f;  // lights 99 %
    electric[4] = 10.0f;   // cooling 1 %
    electric[12] = 1000.0f;
    gas[3] = 5.0e8f;
    gas[12] = 5.0e8f;
    s.runs[0].values[{2305005, ""}] = electric;
    s.runs[0].values[{2306005, ""}] = gas;
    const CodedReportFill f = PlanCodedReport(1, s, {});
    EXPECT_EQ(Cell(*Object(f, 5, false), 0, 0), "Annual Energy Consumption by Enduse");
    const CodedObjectFill* pie = Object(f, 0, true);
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->fill.chartLabels[0], "99%");  // lights
    EXPECT_EQ(pie->fill.chartLabels[11], "");    // cooling, A[11] = 4: 1 %
    EXPECT_EQ(pie->fill.footer, "Electricity");
    const CodedObjectFill* gasPie = Object(f, 1, true);
    EXPECT_EQ(gasPie->fill.chartLabels[8], "");  // heating, the whole pie
    EXPECT_EQ(gasPie->fill.footer, "Natural Gas");
    EXPECT_EQ(Object(f, 2, true)->fill.footer, "");  // no steam
    const CodedObjectFill* table = Object(f, 6, false);
    EXPECT_EQ(Cell(*table, 1, 1), "kWh");
    EXPECT_EQ(Cell(*table, 1, 2), "MBtu");
    EXPECT_EQ(Cell(*table, 13 - 8, 2), "500.00");  // heating is A[8]
    EXPECT_EQ(Cell(*table, 14, 2), "500.00");
    EXPECT_EQ(Cell(*table, 13, 1), "990.0");  // the total 1000: one decimal
    EXPECT_EQ(Cell(*table, 14, 1), "1,000.0");  // 1000: one decimal
    EXPECT_EQ(Cell(*table, 1, 3), "Btu");       // steam without values
    EXPECT_EQ(Cell(*table, 13, 3), "- ");
    ASSERT_EQ(f.tips.size(), 4u);
    EXPECT_EQ(f.tips[0].unitSuffix, " kWh");
    EXPECT_EQ(f.tips[1].multiplier, 1e-6);
    EXPECT_EQ(f.tips[1].unitSuffix, " MBtu");
}

TEST(CodedReports, MonthlyBillsOfAllRates) {
    FakeSource s;
    s.runs.resize(1);
    s.runs[0].rates = {"Elec", "Gas"};
    s.runs[0].values[{3005013, "Elec"}] = {12000.4f};
    s.runs[0].values[{3005013, "Gas"}] = {600.0f};
    s.runs[0].values[{3005032, "Elec"}] = std::vector<float>(12, 1000.0f);
    s.runs[0].values[{3005032, "Gas"}] = std::vector<float>(12, 50.0f);
    const CodedReportFill f = PlanCodedReport(2, s, {});
    const CodedObjectFill* c = Object(f, 0, true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->fill.header, " Monthly Utility Bills ($) ");
    EXPECT_EQ(c->fill.footer, " Total Annual Bill Across All Rates:  $ 12,600 ");
    EXPECT_EQ(c->fill.seriesLabels[0], "Elec (annual bill: $ 12,000)");
    EXPECT_EQ(c->fill.suffix, "(x000)");  // 1050 a month
    EXPECT_DOUBLE_EQ(c->fill.series[1][0], 0.05);
    EXPECT_FLOAT_EQ(f.annualTotal, 12600.4f);
    // No rate: the empty chart with its title.
    s.runs[0].rates.clear();
    const CodedReportFill none = PlanCodedReport(2, s, {});
    EXPECT_EQ(Object(none, 0, true)->fill.header, " No Utility Bill Results Available ");
    EXPECT_FALSE(Object(none, 0, true)->legendShown);
    // A key file that does not load changes nothing.
    s.runs[0].keyFile = false;
    EXPECT_TRUE(PlanCodedReport(2, s, {}).objects.empty());
}

// Rates "A" and "B" in one run and "B" and "C" in another: three series.
TEST(CodedReports, AnnualBillsByRateOverTwoRuns) {
    FakeSource s;
    s.runs.resize(2);
    s.runs[0].rates = {"A", "B"};
    s.runs[1].rates = {"B", "C"};
    s.runs[0].values[{3005013, "A"}] = {100.0f};
    s.runs[0].values[{3005013, "B"}] = {200.0f};
    s.runs[1].values[{3005013, "B"}] = {300.0f};
    s.runs[1].values[{3005013, "C"}] = {-99999.0f};
    const CodedReportFill f = PlanCodedReport(5, s, {"1.  one  (x)", "2.  two  (y)"});
    const CodedObjectFill* c = Object(f, 0, true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->fill.seriesLabels, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(c->fill.series[0], (std::vector<double>{100.0, 0.0}));
    EXPECT_EQ(c->fill.series[1], (std::vector<double>{200.0, 300.0}));
    EXPECT_EQ(c->fill.series[2], (std::vector<double>{0.0, 0.0}));
    const CodedObjectFill* legend = Object(f, 1, true);
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->labelsOnly);
    EXPECT_EQ(legend->fill.seriesLabels[0], "1.  one  (x)  (annual bill: $ 300)");
    EXPECT_EQ(legend->fill.seriesLabels[1], "2.  two  (y)  (annual bill: $ 300)");
    // Thirteen rates in a run: the message, the first twelve kept.
    for (int k = 0; k < 13; ++k) s.runs[0].rates.push_back("R" + std::to_string(k));
    const CodedReportFill many = PlanCodedReport(5, s, {});
    ASSERT_EQ(many.messages.size(), 1u);
    EXPECT_EQ(many.messages[0], "Maximum number of components from a single run exceeded.");
}

TEST(CodedReports, WithoutRunsTheComparisonChartsEmpty) {
    FakeSource s;
    for (int report : {4, 5, 7, 8, 9}) {
        const CodedReportFill f = PlanCodedReport(report, s, {});
        ASSERT_FALSE(f.objects.empty()) << report;
        for (const CodedObjectFill& o : f.objects) {
            if (!o.chart || o.labelsOnly) continue;
            const bool bills = report == 5 || report == 7;
            EXPECT_EQ(o.fill.header, bills ? " No Utility Bill Results Available " : "") << report;
            for (const auto& series : o.fill.series)
                for (double v : series) EXPECT_EQ(v, 0.0);
        }
    }
    for (int report : {0, 1, 2, 3, 6}) EXPECT_TRUE(PlanCodedReport(report, s, {}).objects.empty()) << report;
}

// Two runs: monthly totals 1000 x (r + 1) kWh a month, annual 12,000 and
// 24,000 (largest 24 thousands: two decimals) after the scale 1000.
TEST(CodedReports, MonthlyTotalsOfTwoRuns) {
    FakeSource s;
    s.runs.resize(2);
    for (int r = 0; r < 2; ++r) {
        s.runs[static_cast<std::size_t>(r)].values[{2305001, ""}] = {1.0f};
        s.runs[static_cast<std::size_t>(r)].values[{2305055, ""}] = std::vector<float>(12, 1000.0f * (r + 1));
    }
    const CodedReportFill f = PlanCodedReport(4, s, {"1.  a  (t)", "2.  b  (t)"});
    const CodedObjectFill* c = Object(f, 0, true);
    EXPECT_EQ(c->fill.suffix, "(x000)");
    EXPECT_EQ(c->fill.seriesLabels[1], "2.  b  (t)");
    EXPECT_DOUBLE_EQ(c->fill.series[1][0], 2.0);
    const CodedObjectFill* t = Object(f, 3, false);
    EXPECT_EQ(Cell(*t, 1, 13), "12.00");
    EXPECT_EQ(Cell(*t, 2, 13), "24.00");
    EXPECT_EQ(Cell(*t, 3, 1), "");  // rows after the last run emptied
    EXPECT_TRUE(Object(f, 1, true)->fill.header.empty());  // one meter only
    EXPECT_TRUE(Object(f, 2, true)->labelsOnly);
}

// Order B and the value-axis title with the scale.
TEST(CodedReports, AnnualEndUsesByRunInOrderB) {
    FakeSource s;
    s.runs.resize(1);
    std::vector<float> v(13, 0.0f);
    for (int e = 0; e < 12; ++e) v[static_cast<std::size_t>(e)] = 1000.0f * (e + 1);
    s.runs[0].values[{2305005, ""}] = v;
    const CodedReportFill f = PlanCodedReport(8, s, {"1.  a  (t)"});
    EXPECT_EQ(Cell(*Object(f, 0, false), 0, 0), " Annual Energy Consumption by Enduse ");
    const CodedObjectFill* c = Object(f, 1, true);
    EXPECT_EQ(c->valueAxisTitle, "Electric Use (kWh x000)");
    // B[0] = 10: 11,000 / 1000.
    EXPECT_DOUBLE_EQ(c->fill.series[0][0], 11.0);
    EXPECT_DOUBLE_EQ(c->fill.series[0][11], 1.0);
    EXPECT_EQ(Object(f, 2, true)->valueAxisTitle, "Fuel Use (Btu)");
}

TEST(CodedReports, ElectricUseByRun) {
    FakeSource s;
    s.runs.resize(3);
    for (int r = 0; r < 3; ++r) {
        std::vector<float> v(13, 0.0f);
        v[0] = 500.0f * (r + 1);
        s.runs[static_cast<std::size_t>(r)].values[{2305005, ""}] = v;
    }
    const CodedReportFill f = PlanCodedReport(9, s, {"1", "2", "3"});
    const CodedObjectFill* c = Object(f, 0, true);
    EXPECT_EQ(c->fill.header, " Annual Electric Consumption (kWh) ");
    EXPECT_EQ(c->fill.suffix, "(x000)");  // 1500
    EXPECT_EQ(c->fill.series[0], (std::vector<double>{0.5, 1.0, 1.5}));
    EXPECT_EQ(Object(f, 2, true)->fill.seriesLabels, (std::vector<std::string>{"1", "2", "3"}));
    // Nothing positive: the chart emptied.
    for (auto& run : s.runs) run.values.clear();
    EXPECT_TRUE(Object(PlanCodedReport(9, s, {}), 0, true)->fill.header.empty());
}

TEST(CodedReports, RunLegendInLocalTime) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 1767000000 s = 29 December 2025, 09:20 UTC (Python's datetime).
    EXPECT_EQ(RunLegendText(true, 2, "Office - Baseline Design", 1767000000), "2.  Office - Baseline Design  (12/29/25 @ 09:20)");
    EXPECT_EQ(RunLegendText(false, 2, "Office", 1767000000), "Office  (12/29/25 @ 09:20)");
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(RunLegendText(false, 1, "Office", 1767000000), "Office  (12/29/25 @ 04:20)");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace results
