// The compliance analysis of the engine support on the office
// (examples/office.inp) with the demonstration code ruleset, its four runs
// made by the real launcher (runnagate, started as a child without a
// shell): the step order, the budget building, the results against the
// runs' own listings read as text, partial analyses, a cancelled and a
// failed run, the required-input entries and the input details file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/tesmar.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}

std::string Text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The launcher as a child process: its exit status.
int RunLauncher(const std::string& folder, const std::string& runFile) {
    const std::string launcher = Bin() + "/runnagate";
    const std::string weather = Bin() + "/weather/Chicago_IL_TMY3.bin";
    const std::string run = folder + runFile;
    const std::string engine = Bin();
    std::vector<std::string> args = {launcher, "--quiet", "--no-progress", "--engine-dir", engine, run, weather};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, launcher.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The words of the first line of a listing's page (found by its title)
// whose first words are those given; empty when none.
std::vector<std::string> PageLine(const std::string& listing, const std::string& title,
                                  const std::vector<std::string>& first) {
    const size_t page = listing.find(title);
    if (page == std::string::npos) return {};
    std::istringstream lines(listing.substr(page));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.size() > first.size() && std::equal(first.begin(), first.end(), words.begin())) return words;
    }
    return {};
}

// A BEPS value of a listing read as text: the TOTAL line's column (0 lights,
// 1 task lights, ... 12 the total), MBtu.
double BepsColumn(const std::string& listing, int column) {
    const std::vector<std::string> words = PageLine(listing, "REPORT- BEPS Building Energy Performance", {"TOTAL"});
    if (words.size() != 14) {
        ADD_FAILURE() << "no BEPS total line";
        return -1;
    }
    return std::atof(words[static_cast<size_t>(column) + 1].c_str());
}

// The year's total of the PS-E page for all electric meters (kWh) or all
// fuel meters (MBtu), read as text: the last number of its YEAR line.
double PseYearTotal(const std::string& listing, bool electric) {
    const std::vector<std::string> words =
        PageLine(listing, std::string("REPORT- PS-E Energy End-Use Summary for all ") + (electric ? "Electric" : "Fuel") +
                              " Meters",
                 {"YEAR", electric ? "KWH" : "MBTU"});
    if (words.empty()) {
        ADD_FAILURE() << "no PS-E year line";
        return -1;
    }
    return std::atof(words.back().c_str());
}

// The LV-B lighting power (W/ft2) of a space, read as text.
double LvbLighting(const std::string& listing, const std::string& space) {
    const size_t page = listing.find("REPORT- LV-B Summary of Spaces");
    if (page == std::string::npos) return -1;
    std::istringstream lines(listing.substr(page));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, mult, type, azim;
        double lights = 0;
        if (words >> name >> mult >> type >> azim >> lights && name == space) return lights;
    }
    return -1;
}

// Component name -> the keyword's value text, for the components of one
// command in a written input file ("\"Name\" = COMMAND" lines, then one
// "   KEYWORD   = value" line per keyword).
std::map<std::string, std::string> Keyword(const std::string& input, const std::string& command,
                                           const std::string& keyword) {
    std::map<std::string, std::string> out;
    std::istringstream lines(input);
    std::string line, component, current;
    const std::regex head("^\"([^\"]+)\" = (\\S+)\\s*\r?$");
    const std::regex value("^   (\\S+)\\s+= (.*?)\r?$");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, head)) {
            component = m[1];
            current = m[2];
        } else if (current == command && std::regex_match(line, m, value) && m[1] == keyword) {
            out[component] = m[2];
        }
    }
    return out;
}

class Analysis : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tesmar-compliance-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The office with its loads verification pages (LV-B shows each
        // space's lighting power).
        std::string input = Text(fs::path(Source()) / "examples" / "office.inp");
        const std::string from = "LOADS-REPORT SUMMARY = ( LS-A LS-D ) ..";
        ASSERT_NE(input.find(from), std::string::npos);
        input.replace(input.find(from), from.size(),
                      "LOADS-REPORT VERIFICATION = ( LV-B ) SUMMARY = ( LS-A LS-D ) ..");
        std::ofstream(folder_ / "office.inp", std::ios::binary) << input;
        LoadOffice();
    }
    // The office's model, the ruleset, the compliance component, the
    // scripted launcher.
    void LoadOffice() {
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", (folder_ / "office.inp").string(), o, &r);
        ASSERT_TRUE(m);
        model_ = m.get();
        cindrel::InstallModel(std::move(m));
        int ok = 0;
        ASSERT_TRUE(base_.Kv_RuleProcRead(Bin() + "/Compliance/" + ruleset_, 1, &ok)) << base_.GetLastRulesetError();
        base_.SetCodeVersion(3);
        // The compliance component the program creates with the ruleset.
        const int compliance = model_->CommandIndex("COMPLIANCE");
        ASSERT_GT(compliance, 0);
        if (VetraExpGetCommandNumOccurences(compliance) < 1) ASSERT_GT(model_->CreateComponent(compliance, "Compliance"), 0);
        base_.SetComplianceSimulator([this](const CKelvoBaseClass::ComplianceSimulation& s, std::string& why) {
            launched_.push_back(s.step);
            if (s.step == cancelAt_) return 2;
            if (s.step == failAt_) {
                why = "the engine stopped";
                return 1;
            }
            const int status = RunLauncher(s.projectFolder, s.runFile);
            if (status != 0) why = "status " + std::to_string(status);
            return status;
        });
    }
    void TearDown() override {
        cindrel::InstallModel(nullptr);
        fs::remove_all(folder_);
    }
    int Analyse(int finalStep, std::string& message, const std::string& reportDefinition = "") {
        int result = 99;
        base_.PerformComplianceAnalysis("", folder_.string() + "/", "office.inp", Bin() + "/", "", Bin() + "/weather/",
                                        "", "Baseline Design", "Termova", reportDefinition, 0, 1, 0, finalStep, 0,
                                        nullptr, 0, message, &result);
        return result;
    }
    float Variable(const char* name) {
        const int compliance = model_->CommandIndex("COMPLIANCE");
        float v = -12345;
        EXPECT_TRUE(base_.GetRulesetVariableFloat(compliance, VetraExpGetFirstCommandReference(compliance), name, &v))
            << name;
        return v;
    }
    std::string Result(int n) {
        const int compliance = model_->CommandIndex("COMPLIANCE");
        const int kw = model_->KeywordIndex(compliance, "C-RESULT-" + std::to_string(n));
        return model_->Get(VetraExpGetFirstCommandReference(compliance), kw, 0).text;
    }
    // The compliance component's pass keyword (1 the code pass, 2 the
    // incentive pass), as the program sets it around each pass.
    void SetPass(float pass) {
        const int compliance = model_->CommandIndex("COMPLIANCE");
        model_->SetNumber(VetraExpGetFirstCommandReference(compliance), model_->KeywordIndex(compliance, "C-ECW-RUNID"),
                          0, pass, cindrel::kStatusUser);
    }
    std::string ruleset_ = "DemoCode.bin";
    fs::path folder_;
    cindrel::Model* model_ = nullptr;
    CKelvoBaseClass base_;
    std::vector<int> launched_;
    int cancelAt_ = -1, failAt_ = -1;
};

TEST_F(Analysis, FourRunsTheBudgetAndTheResultsOfTheListings) {
    std::string message;
    ASSERT_EQ(Analyse(999, message), 0) << message;
    EXPECT_EQ(launched_, (std::vector<int>{7, 12, 16, 21}));
    std::vector<std::string> names;
    std::vector<long long> times;
    ASSERT_EQ(base_.LoadRunNamesAndTimes(names, times), 4);
    EXPECT_EQ(names, (std::vector<std::string>{"T24 Proposed DD", "T24 Proposed", "T24 Standard DD", "T24 Standard"}));
    for (const auto& n : names) EXPECT_TRUE(fs::exists(folder_ / ("office - " + n + ".SIM"))) << n;

    // The budget's input differs from the proposed's by the conversion's values.
    const std::string proposed = Text(folder_ / "office - T24 Proposed.inp");
    const std::string budget = Text(folder_ / "office - T24 Standard.inp");
    for (const auto& [space, v] : Keyword(proposed, "SPACE", "LIGHTING-W/AREA")) EXPECT_EQ(v, "( 1 )") << space;
    EXPECT_EQ(Keyword(budget, "SPACE", "LIGHTING-W/AREA").size(), 5u);
    for (const auto& [space, v] : Keyword(budget, "SPACE", "LIGHTING-W/AREA")) EXPECT_EQ(v, "( 0.8 )") << space;
    EXPECT_EQ(Keyword(budget, "GLASS-TYPE", "GLASS-CONDUCT")["Glass"], "0.45");
    EXPECT_EQ(Keyword(budget, "GLASS-TYPE", "SHADING-COEF")["Glass"], "0.5");
    EXPECT_EQ(Keyword(proposed, "WINDOW", "HEIGHT")["South-V1-Win"], "5");
    EXPECT_EQ(Keyword(budget, "WINDOW", "HEIGHT")["South-V1-Win"], "4");
    EXPECT_EQ(Keyword(budget, "SYSTEM", "COOLING-EIR")["Office"], "0.3");
    // Every other line of the two inputs is the same.
    auto strip = [](std::string s) {
        return std::regex_replace(s, std::regex("\n   (LIGHTING-W/AREA|GLASS-CONDUCT|SHADING-COEF|HEIGHT|COOLING-EIR|"
                                                "SUPPLY-STATIC|SUPPLY-EFF) +=[^\n]*"),
                                  "");
    };
    EXPECT_TRUE(strip(proposed) == strip(budget));

    // The runs' listings as text.
    const std::string pSim = Text(folder_ / "office - T24 Proposed.SIM");
    const std::string bSim = Text(folder_ / "office - T24 Standard.SIM");
    EXPECT_NEAR(LvbLighting(pSim, "Core"), 1.00, 1e-6);
    EXPECT_NEAR(LvbLighting(bSim, "Core"), 0.80, 1e-6);
    EXPECT_NEAR(LvbLighting(bSim, "South"), 0.80, 1e-6);
    // The lighting totals (lights and task lights), printed to 0.1 MBtu; the
    // budget's lighting follows its power: 0.8 of the proposed's.
    const double pLtg = BepsColumn(pSim, 0) + BepsColumn(pSim, 1);
    const double bLtg = BepsColumn(bSim, 0) + BepsColumn(bSim, 1);
    EXPECT_NEAR(Variable("prvLtgEnergyUse"), pLtg, 0.051);
    EXPECT_NEAR(Variable("brvLtgEnergyUse"), bLtg, 0.051);
    EXPECT_NEAR(bLtg / pLtg, 0.8, 0.01);
    EXPECT_NEAR(Variable("prvPropTotEnergyUse"), BepsColumn(pSim, 12), 0.051);
    EXPECT_NEAR(Variable("brvBdgtTotEnergyUse"), BepsColumn(bSim, 12), 0.051);
    const double diff = BepsColumn(bSim, 12) - BepsColumn(pSim, 12);
    EXPECT_NEAR(Variable("brvTotalDifference"), diff, 0.11);
    EXPECT_NEAR(Variable("brvPctBelow"), 100 * diff / BepsColumn(bSim, 12), 0.05);
    // The result lines: pass or fail by the two totals, which they print.
    const bool complies = BepsColumn(pSim, 12) <= BepsColumn(bSim, 12);
    EXPECT_EQ(Result(1), complies ? "PASS: the design complies" : "FAIL: the design does not comply");
    char line[128];
    std::snprintf(line, sizeof line, "Proposed: %.1f MBtu/yr", BepsColumn(pSim, 12));
    EXPECT_EQ(Result(2), line);
    std::snprintf(line, sizeof line, "Standard: %.1f MBtu/yr", BepsColumn(bSim, 12));
    EXPECT_EQ(Result(3), line);
    EXPECT_TRUE(Result(5).empty() || Result(5) == " ") << Result(5);
}

TEST_F(Analysis, IncentivePassPaysForTheSavingsAgainstTheProgrammeBaseline) {
    ruleset_ = "DemoIncentive.bin";
    cindrel::InstallModel(nullptr);
    LoadOffice();
    std::string message;
    // The code pass: the demonstration code's standard design, no amounts.
    SetPass(1);
    ASSERT_EQ(Analyse(999, message), 0) << message;
    EXPECT_EQ(Keyword(Text(folder_ / "office - T24 Standard.inp"), "SPACE", "LIGHTING-W/AREA")["Core"], "( 0.8 )");
    float amount = -1;
    const int compliance = model_->CommandIndex("COMPLIANCE");
    const int reference = VetraExpGetFirstCommandReference(compliance);
    EXPECT_FALSE(base_.GetRulesetVariableFloat(compliance, reference, "brvOwnTotalIncentive", &amount) && amount != 0);
    // The incentive pass: its own runs beside the code pass's, the
    // programme's baseline in the budget's input.
    SetPass(2);
    ASSERT_EQ(Analyse(999, message, "ECW"), 0) << message;
    std::vector<std::string> names;
    std::vector<long long> times;
    ASSERT_EQ(base_.LoadRunNamesAndTimes(names, times), 4);
    EXPECT_EQ(names, (std::vector<std::string>{"ECW Proposed DD", "ECW Proposed", "ECW Standard DD", "ECW Standard"}));
    const std::string baseline = Text(folder_ / "office - ECW Standard.inp");
    for (const auto& [space, v] : Keyword(baseline, "SPACE", "LIGHTING-W/AREA")) EXPECT_EQ(v, "( 1.3 )") << space;
    EXPECT_EQ(Keyword(baseline, "GLASS-TYPE", "GLASS-CONDUCT")["Glass"], "0.8");
    EXPECT_EQ(Keyword(baseline, "WINDOW", "HEIGHT")["South-V1-Win"], "5");
    EXPECT_EQ(Keyword(baseline, "BOILER", "HEAT-INPUT-RATIO")["Boiler"], "1.35");
    EXPECT_EQ(Keyword(Text(folder_ / "office - ECW Proposed.inp"), "BOILER", "HEAT-INPUT-RATIO").count("Boiler"), 0u);
    // The amounts by hand from the two runs' PS-E pages read as text: $0.10
    // a kWh saved, $1.00 a therm (0.1 MBtu) saved, a fifth for the team.
    const std::string pSim = Text(folder_ / "office - ECW Proposed.SIM");
    const std::string bSim = Text(folder_ / "office - ECW Standard.SIM");
    const double kwh = PseYearTotal(bSim, true) - PseYearTotal(pSim, true);
    const double therms = 10 * (PseYearTotal(bSim, false) - PseYearTotal(pSim, false));
    ASSERT_GT(kwh, 1000) << "the baseline's 1.3 W/ft2 and less efficient system use more electricity";
    ASSERT_GT(therms, 10) << "the baseline's glass and boiler use more gas";
    const double elec = 0.10 * kwh, gas = 1.00 * therms;
    // kWh are printed whole (0.5 kWh, 5 cents), MBtu to 0.01 (0.05 therm).
    EXPECT_NEAR(Variable("brvOwnElecIncenSubtot"), elec, 0.11);
    EXPECT_NEAR(Variable("brvOwnFuelIncenSubtot"), gas, 0.11);
    EXPECT_NEAR(Variable("brvOwnTotalIncentive"), elec + gas, 0.22);
    EXPECT_NEAR(Variable("brvDesElecIncenSubtot"), 0.2 * elec, 0.03);
    EXPECT_NEAR(Variable("brvDesFuelIncenSubtot"), 0.2 * gas, 0.03);
    EXPECT_NEAR(Variable("brvDesTotalIncentive"), 0.2 * (elec + gas), 0.05);
    EXPECT_NEAR(Variable("brvTotalIncentive"), 1.2 * (elec + gas), 0.27);
    char line[64];
    std::snprintf(line, sizeof line, "Owner incentive: $%.2f", Variable("brvOwnTotalIncentive"));
    EXPECT_EQ(Result(5), line);
    // The incentive report (ECW) shows the amounts.
    EXPECT_TRUE(fs::exists(folder_ / "office ECW Rpt.pdf"));
}

// The run options: the rule lists' times in a CSV beside the project, the
// expression dump on while the analysis runs and off after it.
TEST_F(Analysis, RunOptionsWriteTheRuleTimesAndDumpTheExpressions) {
    CKelvoBaseClass::ComplianceRunFlags flags;
    flags.evalTimeCsv = 1;
    flags.expressionDump = 1;
    base_.SetComplianceRunFlags(flags);
    int dumpDuringRun = -1;
    base_.SetComplianceSimulator([&](const CKelvoBaseClass::ComplianceSimulation& s, std::string&) {
        dumpDuringRun = cindrel::CurrentModel()->errFileFlags[0];
        return RunLauncher(s.projectFolder, s.runFile);
    });
    std::string message;
    ASSERT_EQ(Analyse(10, message), 0) << message;
    EXPECT_EQ(dumpDuringRun, 1);
    EXPECT_EQ(cindrel::CurrentModel()->errFileFlags[0], 0);
    const std::string csv = Text(folder_ / "office - Rule Times.csv");
    std::istringstream lines(csv);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line.substr(0, line.find_last_of(',')));
    EXPECT_EQ(rows, (std::vector<std::string>{"Step,Rule list", "3,\"ProposedInput\"", "4,\"PreAnalysisCheck\"",
                                              "8,\"ProposedDesignDayResults\""}))
        << csv;
    // Without the options: neither.
    fs::remove(folder_ / "office - Rule Times.csv");
    base_.SetComplianceRunFlags({});
    ASSERT_EQ(Analyse(5, message), 0) << message;
    EXPECT_FALSE(fs::exists(folder_ / "office - Rule Times.csv"));
}

// The logging options: the data model's errors and warnings raised while
// the analysis runs go to the project's input log under their step, each
// kind only while its option is on; the bypassed prompts reach the runner.
TEST_F(Analysis, RunOptionsLogTheModelsErrorsAndBypassPrompts) {
    struct Case {
        int logErrors, logWarnings, bypass;
        std::vector<std::string> lines;  // none: no log written
    };
    std::string seven;
    for (const auto& step : CKelvoBaseClass::ComplianceAnalysisSteps())
        if (step.first == 7) seven = step.second;
    ASSERT_FALSE(seven.empty());
    const std::string error = "Error during step 7 (" + seven + "): SPACE Core: LIGHTING-W/AREA above its maximum";
    const std::string warning = "Warning during step 7 (" + seven + "): SPACE Core: no daylighting reference point";
    const Case cases[] = {
        {1, 1, 0, {error, warning}},
        {1, 0, 1, {error}},
        {0, 1, 0, {warning}},
        {0, 0, 1, {}},
    };
    const fs::path log = folder_ / "office - Compliance Input Log.txt";
    for (const Case& c : cases) {
        CKelvoBaseClass::ComplianceRunFlags flags;
        flags.logErrors = c.logErrors;
        flags.logWarnings = c.logWarnings;
        flags.bypassPrompts = c.bypass;
        base_.SetComplianceRunFlags(flags);
        // A record before the analysis is not its own.
        model_->AddError(1, 3001, 0, 0, 0, 0, "an error of the file as read");
        bool bypassed = !c.bypass;
        base_.SetComplianceSimulator([&](const CKelvoBaseClass::ComplianceSimulation& s, std::string&) {
            bypassed = s.bypassPrompts;
            model_->AddError(1, 3002, 0, 0, 0, 0, "SPACE Core: LIGHTING-W/AREA above its maximum   ");
            model_->AddError(2, 3003, 0, 0, 0, 0, "SPACE Core: no daylighting reference point");
            model_->AddError(3, 3004, 0, 0, 0, 0, "a note is never logged");
            return RunLauncher(s.projectFolder, s.runFile);
        });
        std::string message;
        ASSERT_EQ(Analyse(10, message), 0) << message;
        EXPECT_EQ(bypassed, c.bypass != 0);
        std::vector<std::string> lines;
        std::istringstream in(Text(log));
        for (std::string line; std::getline(in, line);) {
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line.back(), '\r');
            lines.push_back(line.substr(0, line.size() - 1));
        }
        EXPECT_EQ(lines, c.lines) << c.logErrors << c.logWarnings;
        EXPECT_EQ(fs::exists(log), !c.lines.empty());
    }
}

TEST_F(Analysis, PartialCancelledAndFailedAnalyses) {
    std::string message;
    // Final step 10: the proposed design-day run alone.
    EXPECT_EQ(Analyse(10, message), 0) << message;
    EXPECT_EQ(launched_, (std::vector<int>{7}));
    EXPECT_EQ(base_.GetLastAnalysisStep(), 10);
    EXPECT_EQ(message, "Compliance analysis completed following the Evaluation of ProposedFinal rulelist.");
    std::vector<std::string> names;
    std::vector<long long> times;
    EXPECT_EQ(base_.LoadRunNamesAndTimes(names, times), 1);
    // The design-day run's listing: the design days and one day of January.
    const std::string dd = Text(folder_ / "office - T24 Proposed DD.inp");
    EXPECT_EQ(Keyword(dd, "RUN-PERIOD-PD", "END-MONTH")["Year"], "1");
    EXPECT_EQ(Keyword(dd, "RUN-PERIOD-PD", "END-DAY")["Year"], "1");
    EXPECT_EQ(Keyword(dd, "DESIGN-DAY", "MONTH")["Summer"], "7");
    // The model keeps its run period.
    const int period = model_->CommandIndex("RUN-PERIOD-PD");
    EXPECT_EQ(model_->Get(VetraExpGetFirstCommandReference(period), model_->KeywordIndex(period, "END-MONTH"), 0).number,
              12.0f);
    // The incentive pass ("ECW") names its runs apart from the code pass's.
    EXPECT_EQ(Analyse(10, message, "ECW"), 0) << message;
    EXPECT_TRUE(fs::exists(folder_ / "office - ECW Proposed DD.SIM"));
    EXPECT_EQ(base_.LoadRunNamesAndTimes(names, times), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"ECW Proposed DD"}));
    // Cancelled during the budget's design-day run: -2, no run kept.
    launched_.clear();
    cancelAt_ = 16;
    EXPECT_EQ(Analyse(999, message), -2);
    EXPECT_EQ(message, "Compliance analysis cancelled during the Budget design day simulation.");
    EXPECT_EQ(base_.LoadRunNamesAndTimes(names, times), 0);
    // A failed run stops the sequence with a message naming its step.
    cancelAt_ = -1;
    failAt_ = 12;
    launched_.clear();
    EXPECT_LT(Analyse(999, message), -2);
    EXPECT_EQ(message, "Proposed final simulation failed: the engine stopped");
    EXPECT_EQ(launched_, (std::vector<int>{7, 12}));
    EXPECT_EQ(base_.LoadRunNamesAndTimes(names, times), 0);
}

TEST_F(Analysis, PreAnalysisErrorsStopBeforeAnySimulation) {
    // A space without its compliance area (and no box to give it one).
    const int space = model_->CommandIndex("SPACE");
    const int core = model_->NameToReference("Core");
    model_->SetNumber(core, model_->KeywordIndex(space, "C-AREA"), 0, 0.0f, cindrel::kStatusUser);
    model_->SetNumber(core, model_->KeywordIndex(space, "WIDTH"), 0, 0.0f, cindrel::kStatusUser);
    std::string message;
    EXPECT_EQ(Analyse(999, message), -1);
    EXPECT_EQ(message, "The pre-analysis error check found 1 error; the analysis stopped.");
    EXPECT_TRUE(launched_.empty());
    long errors = 0;
    base_.GetErrorCount(7, &errors);
    EXPECT_EQ(errors, 1);
}

TEST_F(Analysis, RequiredInputsAndTheirDefaults) {
    std::string message;
    int result = 9;
    ASSERT_TRUE(base_.PreliminaryComplianceAnalysisCheck("", "", "", "", "", "", "", "", 0, 999, 0, nullptr, 0, message,
                                                         &result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(message.empty());
    // The office's compliance component gives none of the five.
    EXPECT_EQ(base_.GetNumKeywordFlagEntries(1), 2);
    EXPECT_EQ(base_.GetNumKeywordFlagEntries(2), 3);
    EXPECT_EQ(base_.GetNumKeywordFlagEntries(-1), 5);
    std::vector<long> ids, refs;
    std::vector<int> kinds;
    std::vector<std::string> shorts, longs, expressions;
    std::vector<float> defaults;
    ASSERT_EQ(base_.GetAllKeywordFlagEntries(ids, refs, kinds, shorts, longs, defaults, expressions), 5);
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 2, 2, 2}));
    EXPECT_EQ(shorts[0], "Climate region");
    EXPECT_EQ(defaults, (std::vector<float>{3, 12, -999, -999, -999}));
    EXPECT_EQ(expressions[4], "1 + 1");
    const int site = model_->CommandIndex("SITE-PARAMETERS");
    EXPECT_EQ(ids[0], Extora_ComKeyArrToDBID(site, model_->KeywordIndex(site, "C-REGION"), 0));
    EXPECT_GT(ids[0], 10000000);
    EXPECT_EQ(refs[0], model_->NameToReference("Site"));
    // Given by the user: no longer flagged.
    model_->SetNumber(refs[0], model_->KeywordIndex(site, "C-REGION"), 0, 4.0f, cindrel::kStatusUser);
    base_.PreliminaryComplianceAnalysisCheck("", "", "", "", "", "", "", "", 0, 999, 0, nullptr, 0, message, &result);
    EXPECT_EQ(base_.GetNumKeywordFlagEntries(1), 1);
}

TEST_F(Analysis, InputDetailsFileReadBackByAnIndependentReader) {
    std::vector<int> flags(150, 0);
    const int space = model_->CommandIndex("SPACE");
    const int glass = model_->CommandIndex("GLASS-TYPE");
    flags[static_cast<size_t>(space - 1)] = 1;
    flags[static_cast<size_t>(glass - 1)] = 1;
    const fs::path out = folder_ / "details.txt";
    ASSERT_EQ(base_.WriteVetraDetails(out.string(), flags.data(), 150), 1);
    EXPECT_FALSE(fs::exists(out.string() + ".part"));
    const std::string reader = std::string(TESMAR_TEST_SOURCE_DIR) + "/read_input_details.py";
    const std::string json = (folder_ / "details.json").string();
    const std::string command = "\"" + std::string(TESMAR_PYTHON) + "\" \"" + reader + "\" \"" + out.string() +
                                "\" > \"" + json + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string summary = Text(json);
    // Commands, components and values as the office's input gives them.
    EXPECT_NE(summary.find("SPACE South LIGHTING-W/AREA = 1 | 5 | W/ft2"), std::string::npos) << summary;
    EXPECT_NE(summary.find("SPACE Core WIDTH = 70 | 5 | ft"), std::string::npos) << summary;
    EXPECT_NE(summary.find("GLASS-TYPE Glass GLASS-CONDUCT = 0.5 | 5"), std::string::npos) << summary;
    EXPECT_NE(summary.find("components SPACE 5"), std::string::npos) << summary;
    EXPECT_NE(summary.find("components GLASS-TYPE 1"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("components ZONE"), std::string::npos) << summary;
    // An unwritable place: nothing, and no answer of success.
    EXPECT_EQ(base_.WriteVetraDetails((folder_ / "no-such" / "d.txt").string(), flags.data(), 150), 0);
}

}  // namespace

namespace {

// The sanitizers' build runs some ten times slower: its limits are wider.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kSlowdown = 10;
#else
constexpr double kSlowdown = 1;
#endif
#else
constexpr double kSlowdown = 1;
#endif

double Milliseconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The analysis's own work on the office (rule lists, the conversion, the
// runs' input and standard files, the results lists over the runs'
// results), its simulations left out: the runs made once, then the
// analysis timed with a simulator that launches nothing. The required-input
// check of 500 entries over the office's components.
TEST_F(Analysis, BenchmarkTheAnalysisWithoutItsSimulationsAndTheCheck) {
    std::string message;
    ASSERT_EQ(Analyse(999, message), 0) << message;
    base_.SetComplianceSimulator([](const CKelvoBaseClass::ComplianceSimulation&, std::string&) { return 0; });
    // The budget conversion changed the model: the timed runs start from the
    // office again.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        LoadOffice();
        base_.SetComplianceSimulator([](const CKelvoBaseClass::ComplianceSimulation&, std::string&) { return 0; });
        // The first run's results are where the results lists read them.
        best = std::min(best, Milliseconds([&] { EXPECT_EQ(Analyse(999, message), 0) << message; }));
    }
    std::printf("the analysis without its simulations: %.1f ms\n", best);
    EXPECT_LT(best, 500.0 * kSlowdown);

    std::string source = "Ruleset \"Bench\" \"1\"\n";
    const char* keywords[] = {"C-AREA", "C-SCHEDULE-TYPE", "LIGHTING-W/AREA", "EQUIPMENT-W/AREA", "NUMBER-OF-PEOPLE"};
    for (int i = 0; i < 500; ++i)
        source += std::string("RequiredInput SPACE ") + keywords[i % 5] + " " + std::to_string(1 + i % 2) +
                  " \"Input " + std::to_string(i) + "\" \"The input.\" 1\n";
    source += "RuleList \"A\"\nEndList\n";
    tesmar::RulesetFile file;
    std::string error;
    ASSERT_TRUE(tesmar::CompileRulesetSource(source, "bench.rules", file, error)) << error;
    ASSERT_TRUE(tesmar::WriteRulesetFile((folder_ / "bench.bin").string(), file, error)) << error;
    LoadOffice();  // the office as read: its compliance areas not given
    const int space = model_->CommandIndex("SPACE");
    const int core = model_->NameToReference("Core");
    int missing = 0;
    for (const char* k : keywords) missing += model_->Status(core, model_->KeywordIndex(space, k), 0) == 0;
    EXPECT_GE(missing, 1);  // C-AREA at least
    CKelvoBaseClass bench;
    int ok = 0;
    ASSERT_TRUE(bench.Kv_RuleProcRead((folder_ / "bench.bin").string(), 1, &ok));
    int result = 0;
    double check = 1e9;
    for (int i = 0; i < 5; ++i)
        check = std::min(check, Milliseconds([&] {
                             bench.PreliminaryComplianceAnalysisCheck("", "", "", "", "", "", "", "", 0, 999, 0, nullptr,
                                                                      0, message, &result);
                         }));
    // 100 rules of each keyword, five spaces alike.
    EXPECT_EQ(bench.GetNumKeywordFlagEntries(-1), missing * 100 * 5);
    std::printf("the required-input check of 500 entries: %.2f ms\n", check);
    EXPECT_LT(check, 20.0 * kSlowdown);
}

}  // namespace
