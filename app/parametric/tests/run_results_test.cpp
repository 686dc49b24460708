// The results of a parametric series from result values chosen by hand: the
// 242 entries, the conversions and savings of each column, the costs, the
// end uses, the ".prr" file read back, and the two CSV files (headers, rows,
// append mode, the leading fields of a run the index lacks), each summary row
// counted by Python's csv module.
#include "parametric/parametric_run.h"
#include "parametric/run_results.h"

#include "orlimo/orlimo.h"
#include "results/results_index.h"
#include "tesmar/sim_results.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <unistd.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using namespace parametric;

// Declared ahead because ColumnsFromTheRunsFiles calls it before the definition further down. Both
// stand in the unnamed namespace, so they name the same function, local to this translation unit.
std::string PythonOutput(const std::string& script, const fs::path& file);

// Result values by run path, identifier and component name.
struct Table {
    // Results without a component are stored under an empty name. The length of a vector is the
    // number of values the result has, and an absent key, not an empty vector, marks a result that
    // cannot be read.
    std::map<std::string, std::map<std::pair<int, std::string>, std::vector<float>>> values;
    // The key file's components by run: (key type, subtype, name).
    std::map<std::string, std::vector<std::tuple<int, int, std::string>>> keys;
};

// Answers as one run's result file would, out of the table. It keeps a reference, so the table
// must outlive it, and a test may change the table after making the source and still see the
// change.
class TableSource : public exports::ResultSource {
public:
    TableSource(const Table& t, std::string run) : t_(t), run_(std::move(run)) {}
    // Packs the answers one after another in the order of the asks, so a caller finds a value by
    // adding up the lengths before it. With a 13-value result, an unknown one and a single value,
    // the places are 0-12, 13 (left as kMissingValue) and 14. The return value is 14, the values
    // found, not the 15 places used.
    int Multiple(int, const std::vector<exports::ResultAsk>& asks, int maxValues, std::vector<float>& out) override {
        out.assign(static_cast<size_t>(maxValues), exports::kMissingValue);
        size_t place = 0;
        int found = 0;
        for (const auto& a : asks) {
            const std::vector<float>* v = Find(a.resultId, a.name);
            // An unknown result still takes one place. If it was expected to have 13 values,
            // everything after it moves up by 12, so the caller cannot rely on later places once
            // one result is missing.
            const size_t n = v ? v->size() : 1;
            // The bound on place drops values that do not fit in maxValues, without an error and
            // without counting them.
            for (size_t k = 0; k < n && place < out.size(); ++k, ++place)
                if (v) out[place] = (*v)[k], ++found;
        }
        return found;
    }
    // Gives -5 when the run or the result is unknown, with the output already filled with
    // kMissingValue; otherwise the number of values copied, cut at maxValues. The second string is
    // not used in the lookup.
    int Single(int id, const std::string& name, const std::string&, int maxValues, std::vector<float>& out) override {
        out.assign(static_cast<size_t>(maxValues), exports::kMissingValue);
        const std::vector<float>* v = Find(id, name);
        if (!v) return -5;
        for (size_t k = 0; k < v->size() && k < out.size(); ++k) out[k] = (*v)[k];
        return static_cast<int>(std::min(v->size(), out.size()));
    }

private:
    // Null means that either the run or the pair of identifier and name is not there; callers do
    // not learn which. The lookups use find, since operator[] would add empty entries and cannot
    // be used on a const map. The pointer leads into the table and ends with the entry it points
    // to.
    const std::vector<float>* Find(int id, const std::string& name) const {
        auto r = t_.values.find(run_);
        if (r == t_.values.end()) return nullptr;
        auto v = r->second.find({id, name});
        return v == r->second.end() ? nullptr : &v->second;
    }
    const Table& t_;
    std::string run_;
};

// The file access handed to the functions under test. Sources are made afresh for each request and
// know their own run, while the key file is a state of this object: LoadKeyFile chooses the run
// and KeyComponents answers for the run chosen last.
class TableFiles : public RunResultFiles {
public:
    explicit TableFiles(const Table& t) : t_(t) {}
    std::unique_ptr<exports::ResultSource> Source(const std::string& run) override {
        return std::make_unique<TableSource>(t_, run);
    }
    // The run is remembered even when it has no key file. A later KeyComponents then gives empty
    // lists instead of the components of the run loaded before.
    bool LoadKeyFile(const std::string& run) override {
        loaded_ = run;
        return t_.keys.count(run) > 0;
    }
    // The two lists run in parallel: subs[i] is the subtype of names[i]. A subtype of -1 takes
    // every subtype, so type 2005 with -1 gives both "Elec "A"" (3) and "Gas" (4) for the base
    // design. The lists are cleared first, so a caller that reuses them sees nothing of an earlier
    // answer.
    void KeyComponents(int type, int subtype, std::vector<std::string>& names, std::vector<int>& subs) override {
        names.clear();
        subs.clear();
        auto k = t_.keys.find(loaded_);
        if (k == t_.keys.end()) return;
        for (const auto& [kt, st, n] : k->second)
            if (kt == type && (subtype == -1 || st == subtype)) names.push_back(n), subs.push_back(st);
    }

private:
    const Table& t_;
    std::string loaded_;
};

// Text of a float stored as two words (the reader's text results).
std::vector<float> Words(const char* text) {
    // The text is padded with blanks to eight bytes and has no terminating zero; longer text is
    // cut. "kWh" becomes 'k', 'W', 'h', ' ' in the first word and four blanks in the second. The
    // bytes are copied with memcpy, which leaves the bit pattern as it is and needs a float of
    // four bytes.
    char bytes[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    for (size_t i = 0; i < 8 && text[i]; ++i) bytes[i] = text[i];
    std::vector<float> w(2);
    std::memcpy(w.data(), bytes, 8);
    return w;
}

// One run's values: the twenty annual values a0..a19 and the rest.
void PutRun(Table& t, const std::string& run, const std::vector<float>& a, float elecEnergy, float elecDemand,
            float elecTotal, float gasTotal, bool fuelRate = true) {
    // The order ties this list to the vector a: a[i] is stored under ids[i]. Changing one without
    // the other, or without BaseAnnual, gives values to the wrong results without any error.
    static const int ids[20] = {2305001, 2306001, 2001004, 2001005, 2305002, 2104004, 2305006,
                                2305007, 2305009, 2305010, 2305011, 2305012, 2305013, 2305015,
                                2306009, 2306010, 2306011, 2306012, 2306013, 2306015};
    auto& v = t.values[run];
    for (int i = 0; i < 20; ++i) v[{ids[i], ""}] = {a[static_cast<size_t>(i)]};
    // End uses 1-12 and the total.
    std::vector<float> elec(13, 0.0f), fuel(13, 0.0f), nonCoin(13, 0.0f), coin(12, 0.0f);
    // The end uses repeat some annual values, so both views of a run agree: the lights a[6] and
    // a[7], and the total a[0] in the last place. The other uses stay zero and do not add up to
    // the total (30,000 + 5,000 against 100,000), so a total made by summing would show up as a
    // wrong number.
    elec[0] = a[6];
    elec[1] = a[7];
    elec[12] = a[0];
    // Heating gas goes in the fourth place and the gas total in the last, both in Btu. The tests
    // expect 100e6 here as 100.0 MBtu in the results and as 1000 therms in the CSV row.
    fuel[3] = a[14];
    fuel[12] = a[1];
    // The steps of 1.5 and 1 make every place different, so a column shifted by one shows in the
    // CSV text. The thirteenth value, 19.5, is not expected between the twelve demands ending at
    // 18.00 and the coincident ones starting at 1.00.
    for (int k = 0; k < 13; ++k) nonCoin[static_cast<size_t>(k)] = 1.5f * static_cast<float>(k + 1);
    for (int k = 0; k < 12; ++k) coin[static_cast<size_t>(k)] = static_cast<float>(k + 1);
    v[{2305005, ""}] = elec;
    v[{2305018, ""}] = nonCoin;
    v[{2305185, ""}] = coin;
    v[{2306005, ""}] = fuel;
    // The names must equal those in the key file entries below, quotes included, because the table
    // is searched by exact name. A misspelt one would read as a missing result.
    v[{3005006, "Elec \"A\""}] = {elecEnergy};
    v[{3005007, "Elec \"A\""}] = {elecDemand};
    v[{3005013, "Elec \"A\""}] = {elecTotal};
    v[{3005013, "Gas"}] = {gasTotal};
    // A meter name holding a quote and a comma.
    const std::string meter = "EM \"1\", main";
    v[{2309001, meter}] = Words("kWh");
    v[{2309002, meter}] = Words("kW");
    v[{2309003, meter}] = {a[0]};
    v[{2309004, meter}] = {a[4]};
    // An assignment, not an addition, so storing the same run again replaces its components
    // instead of doubling them.
    t.keys[run] = {{2005, 3, "Elec \"A\""}, {2085, 2, meter}};
    // Without the fuel rate just the key file entry is left out; the gas cost itself stays in the
    // table. Run 2 therefore tests that costs are looked for through the key file's components:
    // its 3,000 is there, yet its gas cost shows as "--".
    if (fuelRate) t.keys[run].emplace_back(2005, 4, "Gas");
}

// The base values by hand: 100,000 kWh, 500 MBtu of gas, source 1,500 MBtu
// and 250 kBtu/ft2, peak 50 kW, coil 240 kBtu/h, lights 30,000 + 5,000 kWh,
// HVAC electricity 1,000 .. 6,000 kWh, HVAC gas 100 + 50 MBtu.
std::vector<float> BaseAnnual() {
    // The order is that of the identifiers in PutRun, which reads exactly twenty values.
    // Electricity is in kWh but gas and source energy are in Btu, so 500 MBtu stands as 500e6f.
    return {100000, 500e6f, 1.5e9f, 250000, 50, 240, 30000, 5000, 1000, 2000,
            3000,   4000,   5000,   6000,   100e6f, 50e6f, 0, 0, 0, 0};
}

// Each test gets a new object with its own runs and table. The directory is named after the
// process, so test processes running at the same time do not write into each other's files.
class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The CSV rows hold the time of a run as local time. With the zone fixed to UTC the
        // expected 01:46:40 holds on every machine; tzset makes the C library take up the changed
        // variable.
        setenv("TZ", "UTC", 1);
        tzset();
        dir = fs::temp_directory_path() / ("paraseries-" + std::to_string(::getpid()));
        // A run that ended early may have left a directory with the same process number. Its CSV
        // files would be appended to instead of started with headers, which would change the line
        // counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The results index lists only runs with files.
        for (const char* run : {"Baseline Design", "1", "2"}) std::ofstream(dir / (std::string("Office - ") + run + ".SIM"));
        // The project file itself is not created here. Its path gives the folder and the stem
        // "Office", from which the names of the .prr and CSV files beside it follow.
        project = (dir / "Office.zq2").string();
        // Run 1: lighting lower; run 2 on run 1: less electricity and source
        // energy; run 3 not simulated.
        auto* r1 = Add("1", "Lights -20%", nullptr);
        // Run 2 builds on run 1, which makes its two savings differ: the incremental one is taken
        // against column 1, the cumulative one against column 0.
        auto* r2 = Add("2", "Glass U 0.3", r1);
        Add("3", "Not run", nullptr)->SimulateFlag = 0;
        (void)r2;
        std::vector<float> a = BaseAnnual();
        PutRun(table, Run("Baseline Design"), a, 8000, 2000, 10000, 3000);
        // The same vector is changed step by step, so run 2 keeps the lower lighting of run 1.
        // That is why run 2's incremental lighting saving is expected to be "0 (0%)".
        a[0] = 90000, a[6] = 24000, a[7] = 4000;
        PutRun(table, Run("1"), a, 7200, 1800, 9000, 3000);
        // Run 2 has no fuel rate (the last argument below). Run 3 gets no values at all, so its
        // column can be filled only with markers for missing results.
        a[0] = 85000, a[2] = 1.4e9f, a[3] = 240000;
        PutRun(table, Run("2"), a, 6800, 1700, 8500, 3000, false);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The plain pointer is taken before the move, since the unique_ptr is null afterwards. The set
    // owns the run from then on; the pointer is for setting flags and for use as the base of
    // another run.
    CParametricRun* Add(const std::string& label, const std::string& name, CParametricRun* base) {
        auto r = std::make_unique<CParametricRun>(&runs, name, label, 1);
        r->BaseRun = base;
        CParametricRun* raw = r.get();
        runs.AddRun(std::move(r));
        return raw;
    }
    // The path without an extension, which is also the key of the table. It has to match what the
    // code under test builds from the project path and a run's suffix, or every result would seem
    // missing.
    std::string Run(const std::string& suffix) const { return (dir / ("Office - " + suffix)).string(); }
    // Finds an entry of the stored results by name. InitParametricRunResults must have run first,
    // because the component found is used without a check. An unknown name fails the test through
    // EXPECT, as ASSERT cannot be used in a function that returns a value.
    CKvRPSimResult& Entry(const char* name) {
        CKvRPSimResult* r = nullptr;
        runs.m_parametricResults.m_components.FindCompResult(kResultComponent)->FindResult(r, name);
        EXPECT_NE(r, nullptr) << name;
        // An empty stand-by result, so that a caller can go on reading after the failure is
        // recorded instead of following a null pointer.
        static CKvRPSimResult none;
        return r ? *r : none;
    }
    fs::path dir;
    std::string project;
    CParametricRunSet runs;
    Table table;
};

// Fixes the position of entries at the edges of each block, since code that goes by index breaks
// when a block grows. The eleven annual values at 2-12, for example, are followed by 22 places
// (13-34) for their incremental and cumulative savings, and the five costs at 35-39 by ten
// (40-49).
TEST_F(ResultsTest, TheEntryTable) {
    const auto& e = ResultEntries();
    ASSERT_EQ(e.size(), 242u);
    const std::pair<int, const char*> named[] = {
        {0, "ShortLabel"}, {2, "AnnSiteElecKWH"}, {12, "AnnHVACTotalMBTU"}, {13, "AnnSiteElecKWHIncrSavings"},
        {34, "AnnHVACTotalMBTUCumSavings"}, {35, "AnnElecEnergyCost"}, {39, "AnnTotalUtilCost"},
        {40, "AnnElecEnergyIncrSavings"}, {49, "AnnTotalUtilCumSavings"}, {50, "AnnAmbLightElecEnergy"},
        {62, "AnnTotalElecEnergy"}, {63, "AnnAmbLightElecEnergyIncrSavings"}, {88, "AnnTotalElecEnergyCumSavings"},
        {89, "AnnAmbLightElecNonCoin"}, {128, "AnnAmbLightElecCoincident"}, {166, "AnnTotalElecCoincidentCumSavings"},
        {167, "AnnAmbLightFuelEnergy"}, {205, "AnnTotalFuelEnergyCumSavings"}, {206, "TotalLCC"},
        {208, "NetCumSavings"}, {209, "OwnElecIncenSubtot"}, {215, "TotalIncentive"},
        {216, "OwnElecIncenSubtotIncrSavings"}, {229, "TotalIncentiveCumSavings"},
        {230, "ECWRef_AnnSiteElecKWH"}, {240, "ECWRef_AnnHVACTotalMBTU"}, {241, "ECW_FloorArea"}};
    for (const auto& [i, name] : named) EXPECT_EQ(e[static_cast<size_t>(i)].name, name) << i;
    // The format is stored with the entry but is not the whole rule for its text: a cost with
    // "$%.0f" is expected as "$ 8,000", with a blank and grouping. Entries with an empty format
    // still get a text, such as "100,000".
    EXPECT_EQ(e[35].format, "$%.0f");
    EXPECT_EQ(e[49].format, "$%.0f");
    EXPECT_EQ(e[89].format, "%.1f");
    EXPECT_EQ(e[140].format, "%.1f");
    EXPECT_EQ(e[179].format, "%.1f");
    EXPECT_EQ(e[50].format, "");
    EXPECT_EQ(e[102].format, "");
    EXPECT_EQ(e[2].format, "");
}

// The arguments are the value, the value it is compared with, the reference for the percentage,
// the decimals and whether to show a percentage. A saving is the compared value less the value:
// 100,000 - 90,000 = 10,000, and 10,000 / 100,000 is 10%.
TEST_F(ResultsTest, FormatResultDifference) {
    EXPECT_EQ(FormatResultDifference(90000, 100000, 100000, 0, true), "10,000 (10%)");
    EXPECT_EQ(FormatResultDifference(240, 250, 250, 2, true), "10.00 (4%)");
    EXPECT_EQ(FormatResultDifference(1400, 1500, 1500, 0, false), "100");
    // A zero value and a negative one on either side count as not available, so there is no saving
    // to show. Without this, a run with no result would seem to save everything.
    EXPECT_EQ(FormatResultDifference(0, 1500, 1500, 0, false), "--");
    EXPECT_EQ(FormatResultDifference(10, -1, 1500, 0, false), "--");
    // A zero reference gives 0% instead of a division by zero, while the difference itself is
    // still shown.
    EXPECT_EQ(FormatResultDifference(10, 20, 0, 0, true), "10 (0%)");
}

// The main path: set up the entries, store the columns from the table, then compare numbers, texts
// and the file. Storing also writes "Office.prr" beside the project, which the last part reads
// back in two independent ways.
TEST_F(ResultsTest, ColumnsFromTheRunsFiles) {
    InitParametricRunResults(runs.m_parametricResults);
    TableFiles files(table);
    std::string message;
    ASSERT_TRUE(StoreParametricRunResults(runs, files, project, "", &message)) << message;
    // Four columns: the base design and runs 1-3.
    EXPECT_EQ(Entry("ShortLabel").GetNumColumns(), 4);
    // The number before the plus sign is the column the run is built on, so "1+Glass U 0.3" stands
    // on run 1.
    EXPECT_EQ(Entry("ParamRunName").GetString(0), "Base Design");
    EXPECT_EQ(Entry("ParamRunName").GetString(1), "0+Lights -20%");
    EXPECT_EQ(Entry("ParamRunName").GetString(2), "1+Glass U 0.3");
    // Conversions of the base column worked by hand.
    const std::pair<const char*, float> base[] = {
        {"AnnSiteElecKWH", 100000.0f},
        {"AnnSiteGasTherms", 5000.0f},                               // 500e6 Btu x 0.00001
        {"AnnSiteTotalMBTU", 841.29692f},                           // 500 + 100,000 x 0.0034129692
        {"AnnSourceTotalMBTU", 1500.0f},                            // 1.5e9 x 1e-6
        {"AnnSourceEUI", 250.0f},                                   // 250,000 x 0.001
        {"PeakElecKW", 50.0f},
        {"PeakCoolTons", 20.0f},                                    // 240 / 12
        {"AnnLightingKWH", 35000.0f},                               // 30,000 + 5,000
        {"AnnHVACElecKWH", 21000.0f},                               // 1,000 + ... + 6,000
        {"AnnHVACGasTherms", 1500.0f},                              // 150e6 x 0.00001
        {"AnnHVACTotalMBTU", 221.67235f}};                          // 21,000 x 0.0034129692 + 150
    // The tolerance is relative because the values go from 20 to 100,000. One part in a million is
    // a few steps of float precision, enough for the rounding of the conversions.
    for (const auto& [name, value] : base) EXPECT_NEAR(Entry(name).GetFloat(0), value, value * 1e-6) << name;
    EXPECT_EQ(Entry("AnnSiteElecKWH").GetString(0), "100,000");
    EXPECT_EQ(Entry("AnnSourceEUI").GetString(0), "250.00");
    EXPECT_EQ(Entry("PeakCoolTons").GetString(0), "20");
    // Savings: run 1 against the base; run 2 incremental against run 1 and
    // cumulative against the base; the base itself and run 3 "--".
    EXPECT_EQ(Entry("AnnSiteElecKWHIncrSavings").GetString(0), "--");
    EXPECT_EQ(Entry("AnnSiteElecKWHIncrSavings").GetString(1), "10,000 (10%)");
    // The percentage refers to the base design even for an incremental saving: 90,000 - 85,000 =
    // 5,000, and 5,000 / 100,000 is 5%. Against run 1's 90,000 it would round to 6%.
    EXPECT_EQ(Entry("AnnSiteElecKWHIncrSavings").GetString(2), "5,000 (5%)");
    EXPECT_EQ(Entry("AnnSiteElecKWHCumSavings").GetString(2), "15,000 (15%)");
    EXPECT_EQ(Entry("AnnSourceEUIIncrSavings").GetString(2), "10.00 (4%)");
    EXPECT_EQ(Entry("AnnSourceTotalMBTUIncrSavings").GetString(2), "100");  // no percentage
    // The sum of both lighting values: 35,000 - (24,000 + 4,000) = 7,000, which is 20% of 35,000.
    EXPECT_EQ(Entry("AnnLightingKWHIncrSavings").GetString(1), "7,000 (20%)");
    EXPECT_EQ(Entry("AnnLightingKWHIncrSavings").GetString(2), "0 (0%)");
    // A run that is not simulated keeps its column, with -1 as the number and "--" as the text.
    // Leaving the column out would move the following runs away from their numbers.
    EXPECT_FLOAT_EQ(Entry("AnnSiteElecKWH").GetFloat(3), -1.0f);
    EXPECT_EQ(Entry("AnnSiteElecKWH").GetString(3), "--");
    EXPECT_EQ(Entry("AnnSiteElecKWHIncrSavings").GetString(3), "--");
    EXPECT_EQ(Entry("AnnSiteElecKWHCumSavings").GetString(3), "--");
    // Costs: "$ " and grouping; run 2 has no fuel rate: its gas cost -1.
    EXPECT_EQ(Entry("AnnElecEnergyCost").GetString(0), "$ 8,000");
    // Electricity 10,000 and gas 3,000.
    EXPECT_EQ(Entry("AnnTotalUtilCost").GetString(0), "$ 13,000");
    EXPECT_EQ(Entry("AnnElecTotalIncrSavings").GetString(1), "$ 1,000");
    EXPECT_EQ(Entry("AnnElecTotalIncrSavings").GetString(2), "$ 500");
    EXPECT_EQ(Entry("AnnElecTotalCumSavings").GetString(2), "$ 1,500");
    EXPECT_EQ(Entry("AnnGasEnergyCost").GetString(2), "--");
    EXPECT_EQ(Entry("AnnElecTotalIncrSavings").GetString(0), "--");
    // End uses: lights 30,000 -> 24,000 kWh is 6.00 MWh, 20 %.
    EXPECT_EQ(Entry("AnnAmbLightElecEnergy").GetString(0), "30,000");
    EXPECT_EQ(Entry("AnnAmbLightElecEnergyIncrSavings").GetString(1), "6.00 (20%)");
    EXPECT_EQ(Entry("AnnHeatFuelEnergy").GetString(0), "100.0");  // 100e6 Btu x 1e-6
    // The coincident end uses have just twelve values, so the total comes from the building's peak
    // of 50 kW, not from a thirteenth place.
    EXPECT_EQ(Entry("AnnTotalElecCoincident").GetString(0), "50.0");
    EXPECT_EQ(Entry("AnnAmbLightElecEnergy").GetString(3), "--");
    // No life-cycle summary was filled in this test, so there is nothing to take the cost from.
    EXPECT_EQ(Entry("TotalLCC").GetString(1), "--");

    // The ".prr" reads back equal, and the independent Python reader finds
    // the same columns.
    CKvRPSimulationResults back;
    ASSERT_NE(back.ReadRulesetVariables((dir / "Office.prr").string()), 0);
    // Compares the components held in memory with those read back, so numbers, texts and formats
    // lost on the way would show.
    EXPECT_TRUE(back.m_components == runs.m_parametricResults.m_components);
    const std::string lines = PythonOutput(std::string(PARAMETRIC_SOURCE) + "/outside/tesmar/tests/read_result_set.py",
                                           dir / "Office.prr");
    // A line gives the component, its index, the entry, the format, the kind of column, the number
    // and the text. In these lines a column with a number and a text has the letter B, one with a
    // text alone T and an empty number.
    EXPECT_NE(lines.find("ParametricRunData|0|AnnSiteElecKWH||B|100000.0|100,000\n"), std::string::npos) << lines.substr(lines.find("AnnSiteElecKWH|"), 300);
    EXPECT_NE(lines.find("ParametricRunData|0|AnnSiteElecKWHIncrSavings||T||5,000 (5%)\n"), std::string::npos);
    EXPECT_NE(lines.find("ParametricRunData|0|AnnElecEnergyCost|$%.0f|B|8000.0|$ 8,000\n"), std::string::npos);
}

TEST_F(ResultsTest, LifeCycleTotalsFromTheSummary) {
    // The summary's total life-cycle costs by column; run 3 is not simulated.
    CKvRPSimComponentResults& summary = runs.m_lccSummaryResults.m_components.Add("LCCSummaryData", 0);
    // All three entries get the same four figures, while the expected net savings are differences
    // between columns. A plain copy of the summary would show "$ 90,000" where "$ 10,000" is
    // expected.
    for (const char* name : {"TotalLCC", "NetIncrSavings", "NetCumSavings"}) {
        CKvRPSimResult& r = summary.AddResult(name, "");
        // Run 3 has a zero in the summary, which must come out as "--" and not as a cost of
        // nothing or a saving of the whole amount.
        for (float v : {100000.0f, 90000.0f, 85000.0f, 0.0f}) r.AddData(v);
    }
    InitParametricRunResults(runs.m_parametricResults);
    TableFiles files(table);
    ASSERT_TRUE(StoreParametricRunResults(runs, files, project, ""));
    const std::vector<std::string> total = {"$ 100,000", "$ 90,000", "$ 85,000", "--"};
    // Column 2 is compared with column 1 here (90,000 - 85,000) and with column 0 in the list
    // below (100,000 - 85,000).
    const std::vector<std::string> incr = {"--", "$ 10,000", "$ 5,000", "--"};
    const std::vector<std::string> cum = {"--", "$ 10,000", "$ 15,000", "--"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Entry("TotalLCC").GetString(k), total[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(Entry("NetIncrSavings").GetString(k), incr[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(Entry("NetCumSavings").GetString(k), cum[static_cast<size_t>(k)]) << k;
    }
}

// The incentive amounts of runs 1 and 2 (run 3 not analysed) appended from
// the ruleset's variables, then copied by the series' results: the amount
// and IncrSavings entries hold "--", the CumSavings entries each column's
// amount from column 1 on, one value per column; a variable the ruleset
// lacks shows "--". Without an incentive set the entries stay empty.
TEST_F(ResultsTest, IncentiveAmountsOfTheRuns) {
    InitParametricRunResults(runs.m_parametricResults);
    TableFiles files(table);
    ASSERT_TRUE(StoreParametricRunResults(runs, files, project, ""));
    EXPECT_EQ(Entry("OwnElecIncenSubtot").GetNumColumns(), 0);
    EXPECT_EQ(Entry("TotalIncentiveCumSavings").GetNumColumns(), 0);

    EXPECT_TRUE(AddIncentiveResultsComponent(runs.m_incentiveResults));
    // A second call finds the component already there, adds nothing and says so by returning
    // false, so a caller may ask for it more than once.
    EXPECT_FALSE(AddIncentiveResultsComponent(runs.m_incentiveResults));
    const std::map<std::string, double> first = {{"brvOwnElecIncenSubtot", 1234.4}, {"brvTotalIncentive", 1500}};
    const std::map<std::string, double> second = {{"brvOwnElecIncenSubtot", 56}, {"brvTotalIncentive", 12345.6}};
    for (const auto* values : {&first, &second}) {
        const int column = values == &first ? 1 : 2;
        // The callback stands for the ruleset: it fills the value and returns true, or returns
        // false for a variable it does not have. The names it is asked for have the prefix "brv",
        // which the entry names lack.
        AppendIncentiveResults(runs.m_incentiveResults, column, [values](const std::string& name, double& v) {
            const auto it = values->find(name);
            if (it == values->end()) return false;
            v = it->second;
            return true;
        });
    }
    const CKvRPSimResult* appended = runs.m_incentiveResults.GetRulesetVariableData("ECWResults", "OwnElecIncenSubtot");
    ASSERT_NE(appended, nullptr);
    // The first amount went to column 1, so column 0 had to be filled up with "--". This keeps the
    // column number equal to the run number: 0, 1 and 2 make three columns.
    ASSERT_EQ(appended->GetNumColumns(), 3);
    EXPECT_EQ(appended->GetString(0), "--");
    EXPECT_EQ(appended->GetString(1), "$ 1,234");

    // The entries are set up again before the second pass. The count of 4 at the end shows that
    // its columns were not added behind those of the first.
    InitParametricRunResults(runs.m_parametricResults);
    ASSERT_TRUE(StoreParametricRunResults(runs, files, project, ""));
    // Amounts are rounded to whole dollars: 1234.4 gives 1,234 and 12345.6 below gives 12,346.
    // Column 3 was never appended, yet it is filled with "--" up to the number of runs.
    const std::vector<std::string> elec = {"--", "$ 1,234", "$ 56", "--"};
    const std::vector<std::string> total = {"--", "$ 1,500", "$ 12,346", "--"};
    const std::vector<std::string> none = {"--", "--", "--", "--"};
    for (int k = 0; k < 4; ++k) {
        for (const char* name : {"OwnElecIncenSubtot", "TotalIncentive", "OwnElecIncenSubtotIncrSavings"})
            EXPECT_EQ(Entry(name).GetString(k), "--") << name << " " << k;
        EXPECT_EQ(Entry("OwnElecIncenSubtotCumSavings").GetString(k), elec[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(Entry("TotalIncentiveCumSavings").GetString(k), total[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(Entry("DesFuelIncenSubtotCumSavings").GetString(k), none[static_cast<size_t>(k)]) << k;
    }
    for (const char* name : {"OwnElecIncenSubtot", "OwnElecIncenSubtotIncrSavings", "TotalIncentiveCumSavings"})
        EXPECT_EQ(Entry(name).GetNumColumns(), 4) << name;
}

// With the result component removed there is nowhere to store to. The call must report failure and
// must not leave a .prr file that looks like the results of a series.
TEST_F(ResultsTest, WithoutTheComponentNothingIsStored) {
    runs.m_parametricResults.RemoveAll();
    TableFiles files(table);
    std::string message;
    EXPECT_FALSE(StoreParametricRunResults(runs, files, project, "", &message));
    EXPECT_FALSE(fs::exists(dir / "Office.prr"));
}

// What a Python script prints for a file.
std::string PythonOutput(const std::string& script, const fs::path& file) {
    // The single quotes keep a path with blanks together as one argument when the shell splits the
    // command.
    const std::string command = std::string(PARAMETRIC_PYTHON) + " '" + script + "' '" + file.string() + "'";
    std::string out;
    // If the command cannot be started the text stays empty, and the comparisons of the callers
    // fail on it. The exit status is not looked at.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

// Binary mode keeps the line ends as written, which Lines depends on. A file that does not exist
// gives an empty text and so no lines, which the callers catch by checking the count first.
std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits at CR LF. A line end at the very end adds no empty line, but an empty line in between is
// kept: "a\r\n\r\nb\r\n" gives "a", "" and "b". The appended series is recognised by such an empty
// line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        // For a last line without a line end, end is npos and the length is huge; substr cuts it
        // at the end of the text.
        out.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return out;
}

// Python's csv module: the field count of every line.
std::string PythonFieldCounts(const fs::path& file) {
    // Opening with newline='' leaves the line ends to the csv module, as it requires. An empty
    // line is read as a row without fields and counts as 0. The script stands in double quotes for
    // the shell, so its own strings use single ones.
    const std::string command = std::string(PARAMETRIC_PYTHON) +
                                " -c \"import csv,sys; print(' '.join(str(len(r)) for r in csv.reader(open(sys.argv[1], "
                                "newline=''))))\" '" +
                                file.string() + "'";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Writes the files three times for the same project, and each step builds on the one before:
// without an index, with the base and run 1 in it, and with run 2 added, when the rows are
// appended.
TEST_F(ResultsTest, TheCsvFiles) {
    TableFiles files(table);
    std::vector<std::string> reports;
    CsvOptions options;
    options.report = [&reports](const std::string& title, const std::string& text) { reports.push_back(title + text); };
    // No results index: no files.
    WriteParametricResultsCSV(runs, files, project, options);
    EXPECT_FALSE(fs::exists(dir / "Office - Parms.csv"));
    // The base and run 1 in the index (1,000,000,000 s: 9 September 2001,
    // 01:46:40 UTC); run 2 is not.
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "Baseline Design", "Office - Baseline Design", 1000000000));
    // Sixty seconds after the base design, so the row of run 1 must show 01:47:40; a time taken
    // from the wrong run would be noticed.
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "1", "Office - 1", 1000000060));
    WriteParametricResultsCSV(runs, files, project, options);
    EXPECT_TRUE(reports.empty());
    const std::vector<std::string> lines = Lines(FileText(dir / "Office - Parms.csv"));
    ASSERT_EQ(lines.size(), 8u);  // 5 headers, base, runs 1 and 2 (3 is not simulated)
    // Each title stands over the first column of its group and commas fill the rest. The eleven
    // commas in front cover the fields up to the cooling coil, so "Electric Usage:" is over the
    // twelfth.
    EXPECT_EQ(lines[0], ",,,,,,,,,,,Electric Usage:,,,,,,,,,,,,,Non-Coincident Peak Demand:,,,,,,,,,,,,Coincident Peak Demand:,,,,,,,,,,,,,Fuel Usage:,,,,,,,,,,,,,Source Energy:,,TDV Energy:,,Annual Utility Costs:,,,");
    EXPECT_EQ(lines[4].substr(0, 60), "Type,Loads,#s,Name,Fwd,First Cost ($),Annual Maint. ($),Date");
    EXPECT_EQ(lines[5].substr(0, 68), "n/a,n/a,0,0,1,$0,$0,09-09-01@01:46:40,Office - Baseline Design,Base ");
    // The base row's values: coil 240, the end uses, the non-coincident
    // demands 1.5 .. 18, coincident 1 .. 12 and the peak 50, fuel in therms
    // (100e6 Btu = 1000), source 1500.0 MBtu and 250.00 kBtu/ft2, no TDV,
    // costs: electric 10000, fuel 3000, energy 8000, demand 2000.
    EXPECT_NE(lines[5].find("Base Design,240.000,30000,5000,0,"), std::string::npos) << lines[5];
    // The electric total ends its group, and the non-coincident demands follow at once.
    EXPECT_NE(lines[5].find(",100000,1.50,3.00,"), std::string::npos) << lines[5];
    EXPECT_NE(lines[5].find(",18.00,1.00,2.00,"), std::string::npos) << lines[5];  // 12 x 1.5, then coincident
    // The twelfth coincident demand, then the peak as their total, then three fuel uses of zero
    // before the heating gas.
    EXPECT_NE(lines[5].find(",12.00,50.00,0,0,0,1000,"), std::string::npos) << lines[5];
    EXPECT_NE(lines[5].find(",5000,1500.0,250.00,,,10000,3000,8000,2000"), std::string::npos) << lines[5];
    EXPECT_EQ(lines[6].substr(0, 57), "n/a,n/a,1,1,1,$0,$0,09-09-01@01:47:40,Office - 1,0+Lights");
    EXPECT_EQ(lines[7], "n/a,n/a,2,2,0,$0,$0,");  // not in the index: its leading fields only
    // Seven fields, each followed by a comma, leave an empty eighth, which is why the row of run 2
    // counts 8. The header lines are padded to the same 70 fields as a full row.
    EXPECT_EQ(PythonFieldCounts(dir / "Office - Parms.csv"), "70 70 70 70 70 70 70 8");
    // The meter file: names and units quoted (a quote doubled), numbers %g;
    // Python's csv module reads the name back whole.
    const std::vector<std::string> meters = Lines(FileText(dir / "Office - Parms Mtr.csv"));
    // Three header lines here instead of five, then the base and runs 1 and 2.
    ASSERT_EQ(meters.size(), 6u);
    EXPECT_EQ(meters[2], "Type,Loads,#s,Name,Fwd,Date & Time of Run,File Name,Case Description,Name,Type,Energy,Units,Demand,Units,Name,Type,Energy,Units,Demand,Units");
    EXPECT_EQ(meters[3], "n/a,n/a,0,0,1,09-09-01@01:46:40,Office - Baseline Design,Base Design,\"EM \"\"1\"\", main\",\"Elec (building)\",100000,\"kWh\",50,\"kW\"");
    // A row has eight leading fields and six for each meter, so one meter makes 14. The comma
    // within the meter's name would make it 15 if the quoting were wrong.
    EXPECT_EQ(PythonFieldCounts(dir / "Office - Parms Mtr.csv"), "21 20 20 14 14 6");
    // Run 2 now in the index, with no fuel rate: the fuel cost 0. A second
    // series appends after one empty line, without headers.
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "2", "Office - 2", 1000000120));
    WriteParametricResultsCSV(runs, files, project, options);
    const std::vector<std::string> again = Lines(FileText(dir / "Office - Parms.csv"));
    // The eight lines of before, the empty line and three rows.
    ASSERT_EQ(again.size(), 12u);
    EXPECT_EQ(again[8], "");
    EXPECT_EQ(again[9].substr(0, 20), "n/a,n/a,0,0,1,$0,$0,");
    // The CSV file gives a missing fuel rate the cost 0, while the stored results show the same
    // cost as "--".
    EXPECT_NE(again[11].find(",,,8500,0,6800,1700"), std::string::npos) << again[11];
    EXPECT_EQ(PythonFieldCounts(dir / "Office - Parms.csv"), "70 70 70 70 70 70 70 8 0 70 70 70");
}

TEST_F(ResultsTest, RunsNotFinishedInThisSeriesGetNoRowAndNoResults) {
    // Run 1 finished in an earlier series (its files and index entry are
    // there) but not in this one.
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "Baseline Design", "Office - Baseline Design", 1000000000));
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "1", "Office - 1", 1000000060));
    TableFiles files(table);
    CsvOptions options;
    // Asked with the run number, 0 being the base design. The same function goes to both calls
    // below, so the CSV rows and the stored columns agree on which runs count.
    options.finishedNow = [](int run) { return run != 1; };
    WriteParametricResultsCSV(runs, files, project, options);
    const std::vector<std::string> lines = Lines(FileText(dir / "Office - Parms.csv"));
    // Run 1 is left out completely, unlike run 2, which lacks an index entry and still gets its
    // leading fields.
    ASSERT_EQ(lines.size(), 7u);  // headers, the base and run 2
    EXPECT_EQ(lines[5].substr(0, 20), "n/a,n/a,0,0,1,$0,$0,");
    EXPECT_EQ(lines[6], "n/a,n/a,2,2,0,$0,$0,");
    InitParametricRunResults(runs.m_parametricResults);
    ASSERT_TRUE(StoreParametricRunResults(runs, files, project, "", nullptr, options.finishedNow));
    // The table does hold 90,000 for run 1; it must not be used, since it would come from the
    // earlier series.
    EXPECT_FLOAT_EQ(Entry("AnnSiteElecKWH").GetFloat(1), -1.0f);
    EXPECT_EQ(Entry("AnnSiteElecKWHIncrSavings").GetString(1), "--");
    // The stored results do not depend on the index: run 2 has no entry in it here, and its value
    // is stored all the same.
    EXPECT_FLOAT_EQ(Entry("AnnSiteElecKWH").GetFloat(2), 85000.0f);
    EXPECT_EQ(Entry("AnnSiteElecKWHIncrSavings").GetString(2), "--");  // its base, run 1, has no value
    EXPECT_EQ(Entry("AnnSiteElecKWHCumSavings").GetString(2), "15,000 (15%)");
}

TEST_F(ResultsTest, AGroupThatCannotBeReadKeepsTheColumns) {
    // The run's electric end uses are missing: their 25 fields stay empty.
    table.values[Run("Baseline Design")].erase({2305005, ""});
    TableFiles files(table);
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "Baseline Design", "Office - Baseline Design", 1000000000));
    // Without parametric runs the base design is the one row left, so the file has five headers
    // and that row.
    runs.m_runs.clear();
    WriteParametricResultsCSV(runs, files, project, CsvOptions{});
    const std::vector<std::string> lines = Lines(FileText(dir / "Office - Parms.csv"));
    ASSERT_GE(lines.size(), 6u);
    // The empty fields are the thirteen electric uses and also the twelve non-coincident demands,
    // although the table still has those. They are read together, and a missing result moves the
    // later ones out of place. The coincident demands start with 1.00 in their usual column, and
    // the row keeps its 70 fields.
    EXPECT_NE(lines[5].find("Base Design,240.000,,,,,,,,,,,,,,,,,,,,,,,,,,1.00,"), std::string::npos) << lines[5];
    EXPECT_EQ(PythonFieldCounts(dir / "Office - Parms.csv"), "70 70 70 70 70 70");
}

}  // namespace

namespace {

// The same series as measure runs of the building database: measures "1",
// "2" (built on "1") and "3" (not simulated), so their files are the
// parametric runs' files above.
class MeasureResultsTest : public ResultsTest {
protected:
    void SetUp() override {
        // The base fixture comes first, as it makes the directory, the run files and the table
        // that the measures share by having the same labels.
        ResultsTest::SetUp();
        const char* bin = std::getenv("TERMOVA_BIN_DIR");
        // The path comes from the environment, or is the current directory when the variable is
        // not set. A fatal failure in SetUp skips the test itself, but TearDown still runs.
        ASSERT_EQ(ZIV_InitOrlimo((std::string(bin ? bin : ".") + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
        Int("MainWiz:SimulateBaseline", 1, 0);
        const int type = ZIV_GetDBComponentID("Measure");
        for (int i = 0; i < 3; ++i) {
            const std::string name = std::to_string(i + 1);
            ASSERT_TRUE(ZIV_CreateObject(type, ("M" + name).c_str()));
            // The measure's name "1" differs from its object name "M1". The name is what file
            // names and labels are built from; links between measures use the object name.
            ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("Measure:Name"), 3, name.c_str(), 0, i, 7), 0);
            Int("Measure:Type", 1, i);
            // Measure 3 has its flag off, like run 3 of the parametric series.
            Int("Measure:Simulate", i == 2 ? 0 : 1, i);
        }
        // Links the second object (index 1) to the first, which makes measure 2 build on measure
        // 1.
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID("Measure:OperateOn"), 4, "M1", 0, 1, 7), 0);
    }
    // Undoes SetUp in reverse order. The database is closed here so that the next test can open it
    // afresh.
    void TearDown() override {
        ZIV_CloseOrlimo();
        ResultsTest::TearDown();
    }
    // A failed ASSERT leaves this function but not its caller; the failure is recorded and the
    // caller goes on.
    static void Int(const char* p, int v, int object) {
        ASSERT_GE(ZIV_SetBDData(ZIV_GetDatabaseID(p), 0, &v, 0, object, 7), 0) << p;
    }
};

TEST_F(MeasureResultsTest, MeasureRunsAreEnumeratedFromTheDatabase) {
    CParametricRunSet none;  // the document's parametric runs play no part
    // Measures that are not simulated count too, because they still take up a number and a column.
    EXPECT_EQ(CountRuns(none, false), 3);
    // What is expected of each run, 0 being the base design. The base column of measure 2 is 1,
    // and its text "1+" follows from that. Measure 1 is the one carried forward, as measure 2
    // builds on it.
    const struct {
        int run;
        const char *label, *name, *suffix, *baseText;
        int baseColumn;
        bool simulated, carried;
    } rows[] = {
        {0, "0", "Baseline Design", " - Baseline Design", "", 0, true, false},
        {1, "1", "1", " - 1", "0+", 0, true, true},
        {2, "2", "2", " - 2", "1+", 1, true, false},
        {3, "3", "3", " - 3", "0+", 0, false, false},
    };
    for (const auto& r : rows) {
        const RunLabels l = GetRunLabels(none, r.run, "", false);
        EXPECT_EQ(l.label, r.label) << r.run;
        EXPECT_EQ(l.name, r.name) << r.run;
        EXPECT_EQ(l.fileSuffix, r.suffix) << r.run;
        EXPECT_EQ(l.baseText, r.baseText) << r.run;
        EXPECT_EQ(l.baseColumn, r.baseColumn) << r.run;
        EXPECT_EQ(IsRunToBeSimulated(none, r.run, false), r.simulated) << r.run;
        EXPECT_EQ(IsCarriedForward(none, r.run, false), r.carried) << r.run;
    }
    // A run without a type is not simulated whatever its flag.
    Int("Measure:Type", 0, 0);
    EXPECT_FALSE(IsRunToBeSimulated(none, 1, false));
}

TEST_F(MeasureResultsTest, TheCsvRowsAndColumnsOfMeasureRuns) {
    CParametricRunSet none;
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "Baseline Design", "Office - Baseline Design", 1000000000));
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "1", "Office - 1", 1000000060));
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "2", "Office - 2", 1000000120));
    TableFiles files(table);
    CsvOptions options;
    // Takes the runs from the database's measures; the run set passed in is empty, so any row
    // beyond the base must come from there.
    options.parametric = false;
    WriteParametricResultsCSV(none, files, project, options);
    const std::vector<std::string> lines = Lines(FileText(dir / "Office - Parms.csv"));
    ASSERT_EQ(lines.size(), 8u);  // headers, the base, measures 1 and 2
    // "0+1" is not a sum: it is the text for the base column followed by the measure's name, "1".
    EXPECT_EQ(lines[6].substr(0, 52), "n/a,n/a,1,1,1,$0,$0,09-09-01@01:47:40,Office - 1,0+1");
    EXPECT_EQ(lines[7].substr(0, 52), "n/a,n/a,2,2,0,$0,$0,09-09-01@01:48:40,Office - 2,1+2");
    InitParametricRunResults(none.m_parametricResults);
    // The empty function sets no limit on the runs, and the last argument chooses the measures, as
    // in the CSV options.
    ASSERT_TRUE(StoreParametricRunResults(none, files, project, "", nullptr, {}, false));
    // The fixture's Entry searches its own run set, so the results of this local set are looked up
    // by hand.
    CKvRPSimResult* kwh = nullptr;
    none.m_parametricResults.m_components.FindCompResult(kResultComponent)->FindResult(kwh, "AnnSiteElecKWH");
    ASSERT_NE(kwh, nullptr);
    ASSERT_EQ(kwh->GetNumColumns(), 4);
    EXPECT_FLOAT_EQ(kwh->GetFloat(2), 85000.0f);
    EXPECT_FLOAT_EQ(kwh->GetFloat(3), -1.0f);  // measure 3 is not simulated
}

}  // namespace

namespace {

// An incentive series: the base design's programme baseline (120,000 kWh)
// and proposed building (100,000 kWh), run 1 (90,000 kWh against its own
// baseline of 118,000), run 2 on run 1 (85,000 against 118,000), run 3 not
// simulated. Savings worked by hand: each building's saving against its own
// baseline, the increment that saving less its base column's, percentages
// of each one's own baseline.
TEST_F(ResultsTest, AnIncentiveSeriesGivesEachBuildingItsOwnBaseline) {
    IncentiveAnalysis series;
    series.active = true;
    // The two forms of name: one that begins with "T24" gets "ECW" in its place, another gets " -
    // ECW" behind it. The run suffixes below rely on the first form.
    EXPECT_EQ(IncentiveAnalysis::IncentiveName("T24 Standard"), "ECW Standard");
    EXPECT_EQ(IncentiveAnalysis::IncentiveName("Budget"), "Budget - ECW");
    const std::vector<std::pair<std::string, float>> buildings = {
        {"Baseline Design - ECW Standard", 120000}, {"Baseline Design - ECW Proposed", 100000},
        {"1 - ECW Standard", 118000},               {"1 - ECW Proposed", 90000},
        {"2 - ECW Standard", 118000},               {"2 - ECW Proposed", 85000}};
    // The buildings differ in their electricity alone, so each expected saving can be traced to
    // one number.
    for (const auto& [suffix, kwh] : buildings) {
        std::vector<float> a = BaseAnnual();
        a[0] = kwh;
        PutRun(table, Run(suffix), a, 8000, 2000, 10000, 3000);
    }
    TableFiles files(table);
    // Column 0 is the programme baseline compared with itself, so it has no saving. It is given no
    // floor area either and shows "--" there.
    StoreIncentiveRunResults(runs, 0, files, Run("Baseline Design - ECW Standard"), Run("Baseline Design - ECW Standard"));
    // The last argument is the floor area, which comes back as "5,000" in ECW_FloorArea.
    StoreIncentiveRunResults(runs, 1, files, Run("Baseline Design - ECW Proposed"), Run("Baseline Design - ECW Standard"), 5000);
    // The base design takes two columns in this series, so run n goes to column n + 1. Run 3 gets
    // no call and is left to be filled with "--".
    for (int n : {1, 2})
        StoreIncentiveRunResults(runs, n + 1, files, Run(std::to_string(n) + " - ECW Proposed"),
                                 Run(std::to_string(n) + " - ECW Standard"), 5000);
    // By column, not by run: 1,500 belongs to run 1, which is in column 2.
    const std::map<int, double> totals = {{1, 100}, {2, 1500}, {3, 2500.4}};
    for (const auto& [column, total] : totals) {
        // Copied to a plain variable because a lambda cannot capture a structured binding before
        // C++20.
        const double amount = total;
        AppendIncentiveResults(runs.m_incentiveResults, column, [amount](const std::string& name, double& v) {
            if (name != "brvTotalIncentive") return false;
            v = amount;
            return true;
        });
    }
    InitParametricRunResults(runs.m_parametricResults);
    ASSERT_TRUE(StoreParametricRunResults(runs, files, project, "", nullptr, {}, true, &series));
    const std::vector<std::string> labels = {"0", "0", "1", "2", "3"};
    const std::vector<std::string> names = {"Base Design (Min T24)", "Base Design (Proposed)", "0+Lights -20%",
                                            "1+Glass U 0.3", "0+Not run"};
    const std::vector<float> kwh = {120000, 100000, 90000, 85000, -1};
    const std::vector<float> reference = {120000, 120000, 118000, 118000, -1};
    // Against each column's own reference: (118,000 - 90,000) / 118,000 is 23.7% and (118,000 -
    // 85,000) / 118,000 is 28.0%. Measured against the base design's 120,000, run 1 would show
    // 30,000 instead.
    const std::vector<std::string> cumulative = {"--", "20,000 (17%)", "28,000 (24%)", "33,000 (28%)", "--"};
    // 20,000 - 0; 28,000 - 20,000 (23.7% - 16.7%); 33,000 - 28,000 (28.0% - 23.7%).
    const std::vector<std::string> increment = {"--", "20,000 (17%)", "8,000 (7%)", "5,000 (4%)", "--"};
    const std::vector<std::string> amounts = {"--", "$ 100", "$ 1,500", "$ 2,500", "--"};
    const std::vector<std::string> area = {"--", "5,000", "5,000", "5,000", "--"};
    for (int k = 0; k < 5; ++k) {
        const size_t i = static_cast<size_t>(k);
        EXPECT_EQ(Entry("ShortLabel").GetString(k), labels[i]) << k;
        EXPECT_EQ(Entry("ParamRunName").GetString(k), names[i]) << k;
        EXPECT_FLOAT_EQ(Entry("AnnSiteElecKWH").GetFloat(k), kwh[i]) << k;
        EXPECT_FLOAT_EQ(Entry("ECWRef_AnnSiteElecKWH").GetFloat(k), reference[i]) << k;
        EXPECT_EQ(Entry("AnnSiteElecKWHCumSavings").GetString(k), cumulative[i]) << k;
        EXPECT_EQ(Entry("AnnSiteElecKWHIncrSavings").GetString(k), increment[i]) << k;
        EXPECT_EQ(Entry("TotalIncentiveCumSavings").GetString(k), amounts[i]) << k;
        EXPECT_EQ(Entry("TotalIncentive").GetString(k), "--") << k;
        EXPECT_EQ(Entry("ECW_FloorArea").GetString(k), area[i]) << k;
    }
    // The costs of each column are its proposed building's ($ 10,000).
    EXPECT_EQ(Entry("AnnElecTotalCost").GetString(3), "$ 10,000");
    // The .prr reads back with every column.
    CKvRPSimulationResults back;
    ASSERT_NE(back.ReadRulesetVariables((dir / "Office.prr").string()), 0);
    const CKvRPSimResult* read = back.GetRulesetVariableData(kResultComponent, "TotalIncentiveCumSavings");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetString(2), "$ 1,500");
    const CKvRPSimResult* label = back.GetRulesetVariableData(kResultComponent, "ECWResultsLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetString(0), " Ecowend Whole Building Analysis Results:");

    // The CSV files: " - ECW - " in their names, four rows per run (the
    // code pass's standard and proposed runs, then the incentive pass's),
    // each naming its analysis run's files; run 2's runs are not indexed.
    for (const std::string run : {"Baseline Design", "1"})
        for (const char* analysis : {"T24 Standard", "T24 Proposed", "ECW Standard", "ECW Proposed"}) {
            // An empty file is enough, since the index needs to find the file but this test does
            // not read it; the values come from the table.
            std::ofstream(dir / ("Office - " + run + " - " + analysis + ".SIM"));
            ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", run + " - " + analysis,
                                                      "Office - " + run + " - " + analysis, 1000000000));
        }
    CsvOptions options;
    options.incentive = &series;
    WriteParametricResultsCSV(runs, files, project, options);
    // An incentive series must not write to the ordinary file, where its rows would be appended to
    // those of another kind of series.
    EXPECT_FALSE(fs::exists(dir / "Office - Parms.csv"));
    const std::vector<std::string> lines = Lines(FileText(dir / "Office - ECW - Parms.csv"));
    ASSERT_EQ(lines.size(), 17u);  // 5 headers, 4 rows for each of the base, runs 1 and 2
    const std::vector<std::string> begins = {
        "Ref,T24,0,0,1,$0,$0,09-09-01@01:46:40,Office - Baseline Design - T24 Standard,Base Design (Min T24),",
        "Alt,T24,0,0,1,$0,$0,09-09-01@01:46:40,Office - Baseline Design - T24 Proposed,Base Design (Proposed),",
        "Ref,ECW,0,0,1,$0,$0,09-09-01@01:46:40,Office - Baseline Design - ECW Standard,Base Design (Min T24),",
        "Alt,ECW,0,0,1,$0,$0,09-09-01@01:46:40,Office - Baseline Design - ECW Proposed,Base Design (Proposed),",
        "Ref,T24,1,1,1,$0,$0,09-09-01@01:46:40,Office - 1 - T24 Standard,0+Lights -20%,"};
    for (size_t k = 0; k < begins.size(); ++k)
        EXPECT_EQ(lines[5 + k].substr(0, begins[k].size()), begins[k]) << lines[5 + k];
    // The incentive pass's proposed building's electricity (end-use total).
    EXPECT_NE(lines[8].find(",100000,1.50,"), std::string::npos) << lines[8];
    // The last of run 2's four rows; each of them has the leading fields alone.
    EXPECT_EQ(lines[16], "Alt,ECW,2,2,0,$0,$0,");
    // Five headers and the eight rows of the base and run 1 are full. The code pass's runs are
    // indexed but have no values in the table, and their rows still have all 70 fields.
    EXPECT_EQ(PythonFieldCounts(dir / "Office - ECW - Parms.csv"), "70 70 70 70 70 70 70 70 70 70 70 70 70 8 8 8 8");
    // Three header lines and twelve rows.
    EXPECT_EQ(Lines(FileText(dir / "Office - ECW - Parms Mtr.csv")).size(), 15u);
}

}  // namespace
