// Measure analyses on the shipped prototypes through the real launcher: the
// results CSV against the runs' listings read here as text, the lighting
// measure's savings against 20 % of the baseline's lighting by hand, a batch
// of four analyses with a damaged line, and the BEPS reader on a page
// written by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cindrel/model.h"
#include "orlimo/orlimo.h"
#include "tesmar/measure_analysis.h"
#include "tesmar/tesmar.h"

namespace {

namespace fs = std::filesystem;
// The build passes this folder in as a macro. The key file, ruleset, prototypes and weather are
// all read from beneath it, so the tests need a complete program folder there.
const fs::path kBin = MEASURE_BIN_DIR;

// Reads in binary, so carriage returns survive until Lines strips them. A file that can't be
// opened gives an empty string, which makes a later text search or line count fail instead of the
// read itself.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The LIGHTS figure of the "Elec" line of a listing's last BEPS page.
double ListingLights(const fs::path& sim) {
    // The search runs from the end, so an earlier BEPS page in the same listing is passed over.
    // With no page, or no Elec line after it, the result is -1, which the caller's check for a
    // figure above 0 turns into a failure.
    const std::string text = Slurp(sim);
    const std::size_t page = text.rfind("REPORT- BEPS");
    const std::size_t elec = page == std::string::npos ? page : text.find("\nElec ", page);
    if (elec == std::string::npos) return -1;
    // The match starts at the newline before "Elec", so + 23 lands on column 22 of the line,
    // counted from 0, and the slice covers columns 22 to 33. In a row laid out like the
    // hand-written page below, that holds "10.0" at columns 25 to 28 and stops just before the
    // next figure at column 34.
    std::istringstream line(text.substr(elec + 23, 12));
    double v = -1;
    line >> v;
    return v;
}

// Empty lines are kept, so indexes match the file's own lines, but a newline at the very end adds
// no extra entry. A results file of a header and one row therefore counts as 2.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

// Splits with the program's own CSV reader and drops its ok flag; a row that splits wrongly shows
// up through the field count or the values compared.
std::vector<std::string> Fields(const std::string& line) {
    bool ok = true;
    return tesmar::measures::SplitCsv(line, ok);
}

// Each test gets a new fixture object and an emptied output folder. The launcher program, though,
// is set through the class and not through kelvo, so it outlives the object and TearDown has to
// clear it.
class Measures : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Removing it first clears what a failed earlier test in this process, or an old process
        // with the same id, left behind.
        root = fs::temp_directory_path() / ("measures_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        ASSERT_EQ(ZIV_InitOrlimo((kBin / "DEER/Ruleset/DEER Orlimo.bin").string().c_str()), 1) << ZIV_GetLastError();
        std::string engine = kBin.string() + "/";
        ASSERT_EQ(kelvo.InitKelvo(engine, "VetraKey.bin", "", "Kelvoparse.dll", "Kelvosolve.dll", ""), 1);
        ASSERT_EQ(kelvo.SetMeasureRulesetFile((kBin / "DEER/Ruleset/DEER Rules.bin").string()), 1) << kelvo.GetLastRulesetError();
        kelvo.SetKelvoPath(engine);
        CKelvoBaseClass::SetLauncherProgram(MEASURE_LAUNCHER);
    }
    void TearDown() override {
        CKelvoBaseClass::SetLauncherProgram("");
        // After a failure the folder stays, so the log, listings and CSV can be read.
        if (!HasFailure()) fs::remove_all(root);
    }
    // Runs one analysis with every output under root and answers what PerformMeasureAnalysis
    // answers, 1 on success. The acronym names the listings, as in "Chicago-Office-v1 -
    // Baseline.SIM", so a test that reads them must use the same one. An empty hourly path asks
    // for no hourly export.
    int Analyse(const std::string& measure, const std::string& prototype, int& errors, const std::string& hourly = "",
                const std::string& acronym = "Chicago-Office-v1") {
        return kelvo.PerformMeasureAnalysis(0, "Chicago", "Office", "v1", 0, measure, prototype, 0, 0, 0, 0, 0, 1,
                                            "Chicago_IL_TMY3.bin", acronym, (kBin / "DEER/Prototypes").string(),
                                            0, kBin.string(), kBin.string(), (kBin / "weather").string(), "",
                                            root.string(), (root / "DEER Processing Log.txt").string(),
                                            (root / "DEER Processing.csv").string(), hourly, "", 0, "Termova v1", -1, -1,
                                            "", 0, errors);
    }
    fs::path root;
    CKelvoBaseClass kelvo;
};

TEST(Beps, MetersSummedByFuelFromAPageWrittenByHand) {
    const fs::path f = fs::temp_directory_path() / ("beps_" + std::to_string(::getpid()) + ".SIM");
    // The stream is a temporary, closed at the end of this statement, so the whole page is on disk
    // before ReadBeps opens it.
    std::ofstream(f) << "REPORT- BEPS Building Energy Performance\n\n"
                        "METER(MBTU)\n"
                        "-----------------------------------------\n"
                        "Elec ELECTRICITY         10.0     1.0     2.0     0.0     3.0     0.0     0.5     4.0     0.0     0.0     0.0     0.0    20.5\n"
                        "Sub2 ELECTRICITY          1.0     0.0     0.0     0.0     0.0     0.0     0.0     0.0     0.0     0.0     0.0     0.0     1.0\n"
                        "DEFA NATURAL-GAS          0.0     0.0     0.0    50.0     0.0     0.0     0.0     0.0     0.0     0.0    25.0     0.0    75.0\n"
                        "                      ------- ------- -------\n";
    tesmar::measures::Beps b;
    std::string why;
    ASSERT_TRUE(tesmar::measures::ReadBeps(f.string(), b, why)) << why;
    // Index 0 is the first figure of a row and index 12 its total. Two electric meters add up:
    // 10.0 + 1.0 = 11.0, and in the totals 20.5 + 1.0 = 21.5. The gas row must go to fuel alone.
    EXPECT_DOUBLE_EQ(b.electricity[0], 11.0);
    EXPECT_DOUBLE_EQ(b.electricity[12], 21.5);
    EXPECT_DOUBLE_EQ(b.fuel[3], 50.0);
    EXPECT_DOUBLE_EQ(b.fuel[12], 75.0);
    // A cut line names the file and the line.
    std::ofstream(f) << "REPORT- BEPS x\nMETER(MBTU)\n-----------------\nElec ELECTRICITY         10.0     1.0\n";
    EXPECT_FALSE(tesmar::measures::ReadBeps(f.string(), b, why));
    EXPECT_NE(why.find(f.string()), std::string::npos);
    EXPECT_NE(why.find("holds 2 numbers"), std::string::npos) << why;
    EXPECT_FALSE(tesmar::measures::ReadBeps("/no/such.SIM", b, why));
    fs::remove(f);
}

TEST_F(Measures, LightingMeasureSavesAFifthOfTheBaselinesLighting) {
    int errors = -1;
    ASSERT_EQ(Analyse("Lighting-20", "Office-v1.inp", errors), 1) << kelvo.GetLastAnalysisError();
    EXPECT_EQ(errors, 0) << Slurp(root / "DEER Processing Log.txt");
    // The two runs' listings, read here.
    const double base = ListingLights(root / "Chicago-Office-v1 - Baseline.SIM");
    const double measure = ListingLights(root / "Chicago-Office-v1 - Lighting-20.SIM");
    ASSERT_GT(base, 0);
    // Every space's lighting power 20 % lower, the same hours: 20 % less
    // lighting energy (BEPS prints 0.1 MBtu).
    EXPECT_NEAR(base - measure, 0.2 * base, 0.1);
    const std::vector<std::string> lines = Lines(Slurp(root / "DEER Processing.csv"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], tesmar::measures::ResultsHeader());
    const std::vector<std::string> header = Fields(lines[0]), row = Fields(lines[1]);
    ASSERT_EQ(row.size(), header.size());
    // Four naming columns, then 78 figures: 82 in all. The first figure, column 4, is the
    // baseline's lighting electricity.
    ASSERT_EQ(header.size(), 4u + 6 * 13);
    EXPECT_EQ(row[0], "Chicago");
    EXPECT_EQ(row[3], "Lighting-20");
    std::size_t savings = 0;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == "Savings Electricity Lights (MBtu)") savings = i;
    // Column 0 holds the region, so 0 can stand for "heading not found".
    ASSERT_GT(savings, 0u);
    // The tolerance is tight because the CSV must give the difference of the printed figures, with
    // no further rounding.
    EXPECT_NEAR(std::stod(row[savings]), base - measure, 1e-6);
    EXPECT_NEAR(std::stod(row[4]), base, 1e-6);
    // The result text for the closing question.
    EXPECT_NE(kelvo.GetLastAnalysis().finalResultMessage.find("Site savings:"), std::string::npos);
    EXPECT_NE(Slurp(root / "DEER Processing Log.txt").find("Chicago-Office-v1 (Lighting-20): Site savings:"), std::string::npos);
    // A measure the ruleset does not hold, a prototype that is not a plain
    // name: each one error, nothing run.
    EXPECT_EQ(Analyse("No-Such-Measure", "Office-v1.inp", errors), 0);
    EXPECT_EQ(errors, 1);
    EXPECT_NE(kelvo.GetLastAnalysisError().find("No-Such-Measure"), std::string::npos);
    EXPECT_EQ(Analyse("Lighting-20", "../Prototypes/Office-v1.inp", errors), 0);
    // Still 1 after a second failure: the count starts again with each call.
    EXPECT_EQ(errors, 1);
    // Header and first row only; the two refused analyses added no line.
    EXPECT_EQ(Lines(Slurp(root / "DEER Processing.csv")).size(), 2u);
}

// The program's runner reports a run cancelled: the analysis carries the
// cancel flag, counts no error, writes no results line and logs the
// cancel; the runner saw the analysis's run title. The next analysis
// starts with the flag clear.
TEST_F(Measures, ACancelledRunLeavesTheAnalysisCancelledWithoutErrors) {
    std::vector<std::string> titles;
    tesmar::measures::SetRunner([&titles](std::vector<tesmar::measures::RunRequest>& runs, int) {
        for (auto& r : runs) {
            titles.push_back(r.title);
            r.result = 2;
            r.cancelled = true;
        }
    });
    int errors = -1;
    // Called in full because Analyse passes an empty run title, and the title is what the runner
    // must see here.
    const int answer = kelvo.PerformMeasureAnalysis(
        0, "Chicago", "Office", "v1", 0, "Lighting-20", "Office-v1.inp", 0, 0, 0, 0, 0, 1, "Chicago_IL_TMY3.bin",
        "Chicago-Office-v1", (kBin / "DEER/Prototypes").string(), 0, kBin.string(), kBin.string(),
        (kBin / "weather").string(), "", root.string(), (root / "DEER Processing Log.txt").string(),
        (root / "DEER Processing.csv").string(), "", "DEER  -  Run 2 of 4", 0, "Termova v1", -1, -1, "", 0, errors);
    tesmar::measures::SetRunner(nullptr);
    // A cancel still answers 1 with no errors, so only the flag tells it from a finished analysis.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(kelvo.MeasureAnalysisCancelled());
    // Two requests, baseline and measure, carry the same title.
    EXPECT_EQ(titles, (std::vector<std::string>{"DEER  -  Run 2 of 4", "DEER  -  Run 2 of 4"}));
    // The folder began empty, so not even a header was written.
    EXPECT_FALSE(fs::exists(root / "DEER Processing.csv"));
    EXPECT_NE(Slurp(root / "DEER Processing Log.txt").find("Cancelled: Chicago-Office-v1 (Lighting-20)\n"),
              std::string::npos);
    EXPECT_EQ(Analyse("No-Such-Measure", "Office-v1.inp", errors), 0);
    EXPECT_FALSE(kelvo.MeasureAnalysisCancelled());
}

TEST_F(Measures, HourlyResultsOfBothRunsWhenAsked) {
    // The box's input orders an hourly report; the office's none (asking for
    // its hourly results is an error of the analysis, named in the log).
    const fs::path hourly = root / "DEER Processing - Hourly.csv";
    int errors = -1;
    ASSERT_EQ(Analyse("Lighting-20", "Box-v1.inp", errors, hourly.string(), "Chicago-Box-v1"), 1)
        << Slurp(root / "DEER Processing Log.txt");
    const std::vector<std::string> h = Lines(Slurp(hourly));
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i < h.size(); ++i)
        if (h[i].rfind("Run,", 0) == 0) runs.push_back(i);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(h[runs[0]], "Run,Chicago-Box-v1 - Baseline");
    EXPECT_EQ(h[runs[1]], "Run,Chicago-Box-v1 - Lighting-20");
    EXPECT_EQ(h[runs[0] + 1], "\"Termova v1\"");
    // Both exports hold the same hours of the box's report.
    EXPECT_EQ(runs[1] - runs[0], h.size() - runs[1]);
    EXPECT_GT(runs[1] - runs[0], 1u + 3 + 24);
    EXPECT_EQ(Analyse("Lighting-20", "Office-v1.inp", errors, (root / "office hourly.csv").string()), 0);
    EXPECT_EQ(errors, 2);
    EXPECT_NE(Slurp(root / "DEER Processing Log.txt").find("hourly results: No hourly results for this run."),
              std::string::npos);
}

TEST_F(Measures, BatchOfFourRunsSideBySideAndADamagedLineIsNamed) {
    const fs::path batch = root / "four.csv";
    std::ofstream(batch) << "Region,BldgType,Vintage,Measure,Prototype,WeatherFile,RunAcronym\r\n"
                            "Chicago,Office,v1,Lighting-20,Office-v1.inp,Chicago_IL_TMY3.bin,A\r\n"
                            "Chicago,Office,v2,Window-Better,Office-v2.inp,Chicago_IL_TMY3.bin,B\r\n"
                            "Boston,Box,v1,Lighting-20,Box-v1.inp,Boston_MA_TMY3.bin,C\r\n"
                            "\"Chicago,Box,v2,Cooling-EER+1,Box-v2.inp,Chicago_IL_TMY3.bin,D\r\n"
                            "Denver,Box,v2,Cooling-EER+1,Box-v2.inp,Denver_CO_TMY3.bin,E\r\n";
    int errors = -1;
    const fs::path log = root / "four - Log.txt", results = root / "four - Results.csv";
    kelvo.SetParallelRuns(4);
    // One bad line makes the whole batch answer 0, yet the good lines around it are still run,
    // including E after it.
    EXPECT_EQ(kelvo.BatchProcessMeasureAnalysis(0, batch.string(), (kBin / "DEER/Prototypes").string(), kBin.string(),
                                                kBin.string(), (kBin / "weather").string(), "", root.string(),
                                                log.string(), results.string(), "", 0, "Termova v1", 0, errors),
              0);
    EXPECT_EQ(errors, 1);
    const std::string logText = Slurp(log);
    EXPECT_NE(logText.find(batch.string() + "(5): a quote is not closed"), std::string::npos) << logText;
    const std::vector<std::string> lines = Lines(Slurp(results));
    // The header and one row each for A, B, C and E.
    ASSERT_EQ(lines.size(), 5u) << logText;
    for (const char* acronym : {"A", "B", "C", "E"}) {
        EXPECT_TRUE(fs::exists(root / (std::string(acronym) + " - Baseline.SIM"))) << acronym;
    }
    // Each line's savings are its own runs' difference.
    const std::vector<std::string> header = Fields(lines[0]);
    std::size_t savings = 0;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == "Savings Electricity Lights (MBtu)") savings = i;
    // With four runs side by side the rows must still follow the batch file's order: row 1 is
    // compared with A's listings, and row 2 is taken as B's window measure.
    const std::vector<std::string> first = Fields(lines[1]);
    EXPECT_EQ(first[3], "Lighting-20");
    EXPECT_NEAR(std::stod(first[savings]),
                ListingLights(root / "A - Baseline.SIM") - ListingLights(root / "A - Lighting-20.SIM"), 1e-6);
    // The window measure changes no lighting.
    EXPECT_NEAR(std::stod(Fields(lines[2])[savings]), 0.0, 1e-9);
}

}  // namespace
