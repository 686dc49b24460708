// The compliance analysis driver over a scripted host (result codes,
// messages, error counts, a fixed clock), the missing-inputs dialog's rules,
// and the step and input details dialogs offscreen.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

#include <map>

#include "compliance/analysis_dialogs.h"
#include "compliance/compliance_analysis.h"
#include "platform/msgbox.h"

namespace {

using compliance::AnalysisCall;

// Records every call; answers from its script.
class ScriptedHost : public compliance::AnalysisHost {
public:
    // The recording methods share this one list, so a test can check the order between different
    // kinds of call and not just their number. Methods with a fixed answer, such as
    // PromptSaveModified, leave no entry.
    std::vector<std::string> calls;
    // Indexed by the number of Perform calls already made. A pass beyond the end of the list
    // answers 0, so a test that leaves it empty gets successful passes.
    std::vector<int> results;        // Perform's codes, pass by pass
    std::vector<long> errors;        // error counts, pass by pass
    std::vector<std::string> boxes;  // message boxes shown
    std::vector<unsigned> styles;
    bool partial = false, duration = false, preCheck = true, options = true;
    // step is what the step dialog returns and answer what a Yes/No box returns. pass counts the
    // Perform calls made so far and selects the scripted result and error count.
    int step = 999, answer = platform::IDYES, pass = 0;
    double clock = 100;
    std::vector<std::string> reportDefinitions;  // the setting each pass was given
    std::vector<std::string> stepLabels;

    void EnableActionButton(bool e) override { calls.push_back(e ? "button on" : "button off"); }
    // PreCheck replaces this with saveAs when that is set, so a ProjectPath call made after the
    // check sees the new name.
    std::string path = "/p/office.zq2";
    std::string saveAs;               // a new project path the check saves to
    std::vector<std::string> inputFiles;  // each Perform's input file
    std::string ProjectPath() override { return path; }
    bool OptionsDialog() override {
        calls.push_back("options");
        return options;
    }
    bool PromptSaveModified() override { return true; }
    void PrepareLauncher() override {}
    int ReviewInput() override { return 0; }
    void ClearStatus() override {}
    // The entry tells batch from interactive use, while the text goes to the log in both cases.
    // Tests that compare the whole log therefore see the messages joined in order.
    void ReportRunMessage(bool batch, std::string& log, const std::string& text) override {
        calls.push_back(std::string("report ") + (batch ? "batch" : "box"));
        log += text;
    }
    bool RulesetActive() override { return true; }
    bool AnalysisEnabled() override { return true; }
    bool PartialEnabled() override { return partial; }
    bool BypassPrompts() override { return false; }
    bool ReportDuration() override { return duration; }
    bool DeleteSizingRuns() override { return true; }
    bool Debug() override { return false; }
    // Assumes an extension of four characters with its dot. For "/p/office.zq2" the last slash is
    // at 2 and the length is 13, so 13 - 2 - 5 = 6 characters remain: "office", which becomes
    // "office.inp" in the folder "/p/".
    void SplitProjectPath(const std::string& p, AnalysisCall& call) override {
        const size_t slash = p.rfind('/');
        call.projectFolder = p.substr(0, slash + 1);
        call.inputFile = p.substr(slash + 1, p.size() - slash - 5) + ".inp";
    }
    std::string WeatherFolder() override { return "/w/"; }
    std::string BaselineName() override { return "Baseline Design"; }
    std::string VersionText() override { return "Termova 1.0"; }
    // Returns a marker made of the two indices instead of a real text, so a test sees which
    // strings were asked for and in which order, independently of their wording.
    std::string UIText(int group, int index) override { return "(" + std::to_string(group) + "," + std::to_string(index) + ")"; }
    int StepDialog() override {
        calls.push_back("step dialog");
        return step;
    }
    bool DetailsDialog(std::vector<int>&, int&) override {
        calls.push_back("details dialog");
        return false;
    }
    // to_string gives "1.000000" for 1, and its first three characters are enough to tell the run
    // ids 0.0, 1.0 and 2.0 apart in the call list.
    void SetComplianceRunOptions(float code, bool) override { calls.push_back("options " + std::to_string(code).substr(0, 3)); }
    void RestoreComplianceRunOptions() override {}
    // The 71 matches the number of names that ComplianceResultNames returns.
    // SetT24ComplianceResultValues records the size it is given, so "T24 71" in a call list shows
    // that a full set of values arrived there.
    bool GetComplianceResultValues(std::vector<float>& v) override {
        calls.push_back("hold results");
        v.assign(71, 1.0f);
        return true;
    }
    bool SetT24ComplianceResultValues(const std::vector<float>& v) override {
        calls.push_back("T24 " + std::to_string(v.size()));
        return true;
    }
    bool PreCheck(const AnalysisCall&, bool, bool&, std::string& message, int& code) override {
        calls.push_back("pre-check");
        // The rename happens before the refusal is looked at, as a user can save under a new name
        // and then still cancel the check.
        if (!saveAs.empty()) path = saveAs;
        if (!preCheck) {
            message = "User chose Cancel from 'Compliance Analysis Missing Inputs' dialog.";
            // The code and message are the ones the PreCheck fixture below expects from the real
            // check when the missing-inputs dialog is cancelled.
            code = -2;
        }
        return preCheck;
    }
    // The message and the result code are taken before pass is advanced, so the first pass reports
    // "message 0" and uses results[0]. The input file, report definition and step label are kept
    // separately because the call list would become unreadable with them.
    int Perform(const AnalysisCall& call, std::string& message) override {
        calls.push_back("perform " + std::to_string(call.finalStep));
        inputFiles.push_back(call.projectFolder + call.inputFile);
        reportDefinitions.push_back(call.reportDefinition);
        stepLabels.push_back(call.stepLabel);
        message = "message " + std::to_string(pass);
        const int code = pass < static_cast<int>(results.size()) ? results[static_cast<size_t>(pass)] : 0;
        ++pass;
        clock += 2.5;  // the analysis takes 2.5 s
        return code;
    }
    // The run prefix is part of the entry, which separates the plain driver ("register") from a
    // measure series ("register Lights - ").
    void RegisterComplianceRuns(bool, std::string&, bool, const std::string& prefix) override {
        calls.push_back(prefix.empty() ? "register" : "register " + prefix);
    }
    long ErrorCount() override {
        // Perform has already advanced pass, so the pass just finished is pass - 1. Before the
        // first Perform this is -1 and the count is 0.
        const int p = pass - 1;
        return p >= 0 && p < static_cast<int>(errors.size()) ? errors[static_cast<size_t>(p)] : 0;
    }
    void ShowErrorList() override { calls.push_back("error list"); }
    int MessageBox(const std::string& text, unsigned style) override {
        boxes.push_back(text);
        styles.push_back(style);
        calls.push_back("box");
        // The low four bits of the style hold the button set. Masking them out keeps the icon and
        // default-button flags from hiding a Yes/No box; other boxes are answered with OK.
        return (style & 0xF) == platform::MB_YESNO ? answer : platform::IDOK;
    }
    double Seconds() override { return clock; }
    void CompletionDialog(const std::string& path, bool reinit, bool) override {
        calls.push_back(std::string("completion ") + path + (reinit ? " reinit" : ""));
    }
    void Reopen(const std::string& path) override { calls.push_back("reopen " + path); }
    // Compares whole entries, so "perform 999" does not count a "perform 10", nor "register" an
    // entry with a prefix.
    int Count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
};

// One run of the driver. The four inputs and the scripted results go in; returns is the driver's
// own return value, which is separate from the analysis code: a code of -1 still returns true,
// while -2 returns false.
struct DriverCase {
    const char* name;
    bool batch, incentive, partial;
    int step;
    std::vector<int> results;
    std::vector<long> errors;
    bool returns;
    std::vector<std::string> expected;  // the calls after "button off", in order
};

// Each row fixes the complete call sequence, so a step added to the driver, dropped or moved shows
// up here. In a full incentive run, "hold results" must come before the reopening and "T24 71"
// after it, because the values have to be carried over into the building that is read again.
TEST(ComplianceDriver, CasesOfTheDriver) {
    const std::vector<DriverCase> cases = {
        {"partial analyses off: no step or details dialog, re-opened without a question", false, false, false, 999,
         {2}, {0}, true,
         {"options", "options 0.0", "pre-check", "perform 999", "register", "reopen /p/office.zq2", "box"}},
        {"a full analysis ends in the completion dialog", false, false, true, 999, {0}, {0}, true,
         {"options", "step dialog", "details dialog", "options 0.0", "pre-check", "perform 999", "register", "box",
          "completion /p/office.zq2 reinit"}},
        {"-1 on the last full pass still shows the completion dialog", false, false, true, 999, {-1}, {0}, true,
         {"options", "step dialog", "details dialog", "options 0.0", "pre-check", "perform 999", "register", "box",
          "completion /p/office.zq2 reinit"}},
        {"-2 returns FALSE and goes the message path", false, false, true, 999, {-2}, {0}, false,
         {"options", "step dialog", "details dialog", "options 0.0", "pre-check", "perform 999", "register", "box",
          "reopen /p/office.zq2", "box"}},
        {"a partial incentive analysis runs only the code pass", false, true, true, 10, {0, 0}, {0, 0}, true,
         {"options", "step dialog", "details dialog", "options 1.0", "pre-check", "perform 10", "register",
          "hold results", "box", "reopen /p/office.zq2", "box"}},
        {"batch touches only the log", true, false, true, 999, {0}, {0}, true,
         {"options 0.0", "pre-check", "perform 999", "register", "report batch"}},
        {"an incentive analysis runs both passes", false, true, false, 999, {0, 0}, {0, 0}, true,
         {"options", "options 1.0", "pre-check", "perform 999", "register", "hold results", "reopen /p/office.zq2",
          "T24 71", "options 2.0", "perform 999", "register", "completion /p/office.zq2 reinit"}},
        {"errors in the code pass stop the incentive analysis", false, true, false, 999, {0, 0}, {3, 0}, true,
         {"options", "options 1.0", "pre-check", "perform 999", "register", "reopen /p/office.zq2", "box",
          "error list"}},
    };
    for (const DriverCase& c : cases) {
        // A new host for each row keeps the pass counter and the call list from carrying over.
        ScriptedHost h;
        h.partial = c.partial;
        h.step = c.step;
        h.results = c.results;
        h.errors = c.errors;
        // The setting is reached through a reference and outlives a run, so it is given a known
        // value before each row and checked again afterwards.
        compliance::ReportDefinitionSetting() = "Report.def";
        std::string log;
        EXPECT_EQ(compliance::RunComplianceAnalysis(h, log, c.batch, c.incentive), c.returns) << c.name;
        // Guards the range below: with fewer than two calls, begin() + 1 and end() - 1 would not
        // enclose a valid range.
        ASSERT_GE(h.calls.size(), 2u) << c.name;
        EXPECT_EQ(h.calls.front(), "button off") << c.name;
        EXPECT_EQ(h.calls.back(), "button on") << c.name;
        const std::vector<std::string> middle(h.calls.begin() + 1, h.calls.end() - 1);
        EXPECT_EQ(middle, c.expected) << c.name;
        // The report-definition setting is never left "ECW".
        EXPECT_EQ(compliance::ReportDefinitionSetting(), "Report.def") << c.name;
        // In batch the message goes to the log through ReportRunMessage, so no message box may
        // appear. The one pass of the batch row leaves just its own message there.
        if (c.batch) {
            EXPECT_TRUE(h.boxes.empty()) << c.name;
            EXPECT_EQ(log, "message 0");
        }
    }
}

TEST(ComplianceDriver, QuestionsAndMessagesOfAPass) {
    // A partial incentive analysis: the reinitialise question with No as its
    // default, then the partial analysis's sentence.
    ScriptedHost h;
    h.partial = true;
    // Step 10 ends the analysis early. Although the incentive flag is set, one step label is
    // expected below, which shows that the second pass was not started.
    h.step = 10;
    std::string log;
    compliance::RunComplianceAnalysis(h, log, false, true);
    ASSERT_EQ(h.boxes.size(), 2u);
    EXPECT_EQ(h.boxes[0], "Reinitialize building description?");
    EXPECT_EQ(h.styles[0], platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
    EXPECT_EQ(h.boxes[1], "Compliance analysis terminated following the selected analysis step with no reported errors.");
    EXPECT_EQ(h.stepLabels, (std::vector<std::string>{"(10,200)"}));
    // The incentive pass gets "ECW" and the T24 copies.
    ScriptedHost two;
    // The setting has to be written before the run, since the driver decides at that point what to
    // do with a left-over value. Here both passes are then given "ECW", while a plain analysis
    // further down does not see it.
    compliance::ReportDefinitionSetting() = "ECW";  // left from before: kept for an incentive analysis
    compliance::RunComplianceAnalysis(two, log, false, true);
    EXPECT_EQ(two.reportDefinitions, (std::vector<std::string>{"ECW", "ECW"}));
    EXPECT_EQ(two.stepLabels, (std::vector<std::string>{"(10,200)", "(10,201)"}));
    EXPECT_EQ(compliance::ReportDefinitionSetting(), "");
    // A plain analysis clears a left-over "ECW".
    ScriptedHost plain;
    compliance::ReportDefinitionSetting() = "ECW";
    compliance::RunComplianceAnalysis(plain, log, false, false);
    EXPECT_EQ(plain.reportDefinitions, (std::vector<std::string>{""}));
    // Errors after a partial analysis: the question; Yes opens the list.
    ScriptedHost errors;
    // The host answers Yes by default, so both the reinitialise question and the question about
    // errors are accepted. The second acceptance is what opens the error list, once.
    errors.errors = {2};
    errors.partial = true;
    errors.step = 12;
    // The runs in this test share one log and the host appends to it, so it is emptied before a
    // run whose whole text is compared or whose messages should stand alone.
    log.clear();
    compliance::RunComplianceAnalysis(errors, log, false, false);
    ASSERT_EQ(errors.boxes.size(), 2u);
    EXPECT_EQ(errors.boxes[1],
              "message 0\n\nCompliance analysis errors were detected.\nDo you wish to view them now?");
    EXPECT_EQ(errors.Count("error list"), 1);
    // Batch with errors: the log's sentence.
    ScriptedHost batch;
    batch.errors = {1};
    log.clear();
    compliance::RunComplianceAnalysis(batch, log, true, false);
    EXPECT_EQ(log, "message 0\nCompliance analysis errors were detected.");
    // The options dialog cancelled, or the pre-check refused: no analysis.
    ScriptedHost cancelled;
    cancelled.options = false;
    // Cancelling the options dialog returns true, unlike a -2 from the analysis itself, which
    // returns false in the table above. The action button must be switched on again on this path
    // as well.
    EXPECT_TRUE(compliance::RunComplianceAnalysis(cancelled, log, false, false));
    EXPECT_EQ(cancelled.Count("perform 999"), 0);
    EXPECT_EQ(cancelled.calls.back(), "button on");
    ScriptedHost refused;
    refused.preCheck = false;
    EXPECT_TRUE(compliance::RunComplianceAnalysis(refused, log, false, false));
    EXPECT_EQ(refused.Count("perform 999"), 0);
    EXPECT_TRUE(refused.boxes.empty());  // a user's cancel is quiet
    EXPECT_EQ(refused.calls.back(), "button on");
}

TEST(ComplianceDriver, PemvarNeedsAComplianceComponent) {
    // Adds the three answers that matter to this edition to the scripted host. components starts
    // at 0, so the first run is turned away with a message in the log, and the second, with one
    // component, goes through.
    struct Pemvar : ScriptedHost {
        bool PemvarEdition() override { return true; }
        int ComplianceComponents() override { return components; }
        void SetupMeasureRulesetVariables() override { calls.push_back("measure variables"); }
        int components = 0;
    } h;
    std::string log;
    EXPECT_TRUE(compliance::RunComplianceAnalysis(h, log, false, false));
    EXPECT_EQ(log, "A component of type \"Compliance\" must be created before compliance analysis can be performed.");
    EXPECT_EQ(h.Count("perform 999"), 0);
    EXPECT_EQ(h.calls.back(), "button on");
    // Emptied so that the counts below belong to the second run alone.
    h.calls.clear();
    h.components = 1;
    compliance::RunComplianceAnalysis(h, log, false, false);
    EXPECT_EQ(h.Count("measure variables"), 1);
    EXPECT_EQ(h.Count("perform 999"), 1);
}

TEST(ComplianceDriver, ElapsedSecondsAfterEveryPass) {
    ScriptedHost h;
    h.duration = true;
    std::string log;
    // Batch and incentive together give two passes, and the host's clock moves 2.5 seconds in each
    // Perform, so each box shows 2.50 and not a running total of 5.00. The duration uses a message
    // box even in batch.
    compliance::RunComplianceAnalysis(h, log, true, true);  // batch too
    ASSERT_EQ(h.boxes.size(), 2u);
    EXPECT_EQ(h.boxes[0], "2.50 seconds elapsed performing compliance analysis.");
    EXPECT_EQ(h.boxes[1], "2.50 seconds elapsed performing compliance analysis.");
}

TEST(ComplianceDriver, EcowendTexts) {
    ScriptedHost h;
    // The result is a chain of text markers, so the numbers show which pieces are joined and in
    // what order. With the first flag off, 209 and 210 replace 205 to 208; with the last flag off
    // too, 211 to 213 follow.
    EXPECT_EQ(compliance::EcowendUnavailableText(h, true, true), "(10,202)(10,205)(10,206)(10,207)(10,208)");
    EXPECT_EQ(compliance::EcowendUnavailableText(h, false, true), "(10,202)(10,209)(10,210)");
    EXPECT_EQ(compliance::EcowendUnavailableText(h, false, false), "(10,202)(10,209)(10,210)(10,211)(10,212)(10,213)");
}

// One measure run analysed for the incentive programme: the code pass, the
// building read again, the T24 copies, the incentive pass ("ECW"), each
// pass's runs registered under the run's name; cancels, failures and errors.
TEST(ComplianceDriver, IncentiveRunOfAMeasureSeries) {
    // One scripted measure run. restores is what reading the building again answers, and expected
    // is the run's outcome: 0 for both passes done, 1 for a failure and 2 for a cancel.
    struct Case {
        const char* name;
        std::vector<int> results;
        std::vector<long> errors;
        bool preCheck, restores;
        int expected;
        std::vector<std::string> calls;
    };
    // Compared with the driver's table, the results are held before the runs are registered, and
    // the pre-check is made before each of the two passes. A cancel ends the list without a
    // report, while a failed simulation or rule errors leave "report box".
    const std::vector<Case> cases = {
        {"both passes", {0, 0}, {0, 0}, true, true, 0,
         {"options 1.0", "pre-check", "perform 999", "hold results", "register Lights - ", "restore", "T24 71",
          "options 2.0", "pre-check", "perform 999", "register Lights - "}},
        {"cancelled in the code pass", {-2}, {0}, true, true, 2, {"options 1.0", "pre-check", "perform 999"}},
        {"cancelled in the incentive pass", {0, -2}, {0, 0}, true, true, 2,
         {"options 1.0", "pre-check", "perform 999", "hold results", "register Lights - ", "restore", "T24 71",
          "options 2.0", "pre-check", "perform 999"}},
        {"a failed simulation", {-3}, {0}, true, true, 1, {"options 1.0", "pre-check", "perform 999", "report box"}},
        {"rule errors stop before the incentive pass", {-1}, {2}, true, true, 1,
         {"options 1.0", "pre-check", "perform 999", "report box"}},
        {"the building not read again", {0}, {0}, true, false, 1,
         {"options 1.0", "pre-check", "perform 999", "hold results", "register Lights - ", "restore"}},
        {"the check's dialog cancelled", {}, {}, false, true, 2, {"options 1.0", "pre-check"}},
    };
    for (const Case& c : cases) {
        ScriptedHost h;
        h.results = c.results;
        h.errors = c.errors;
        h.preCheck = c.preCheck;
        compliance::ReportDefinitionSetting() = "Report.def";
        compliance::IncentiveRunCall run;
        run.projectFolder = "/p/";
        run.inputFile = "box - Lights.inp";
        run.caption = "Run 1 of 1: box - Lights";
        run.runName = "Lights";
        // Writes into the host's own call list, which fixes the place of the restore between the
        // registration and the T24 copies. The captured references stay valid because the call is
        // made within the same loop turn.
        run.restoreBuilding = [&h, &c] {
            h.calls.push_back("restore");
            return c.restores;
        };
        std::string log;
        EXPECT_EQ(compliance::AnalyseIncentiveRun(h, run, log), c.expected) << c.name;
        EXPECT_EQ(h.calls, c.calls) << c.name;
        // The code pass through the user's definition, the incentive pass
        // the programme's; the setting itself untouched.
        if (c.expected == 0) {
            // Completed runs alone have two entries here. The run's caption is put in front of
            // each step text, so the label names the measure as well as the pass.
            EXPECT_EQ(h.reportDefinitions, (std::vector<std::string>{"Report.def", "ECW"}));
            EXPECT_EQ(h.stepLabels, (std::vector<std::string>{"Run 1 of 1: box - Lights(10,198)",
                                                              "Run 1 of 1: box - Lights(10,199)"}));
        }
        EXPECT_EQ(compliance::ReportDefinitionSetting(), "Report.def") << c.name;
        // The row is chosen by its name, so this text and the one in the table have to be changed
        // together. Its -1 with two errors leaves the pass's message and the error sentence in the
        // log.
        if (std::string(c.name) == "rule errors stop before the incentive pass") {
            EXPECT_EQ(log, "message 0\nCompliance analysis errors were detected.");
        }
    }
}

// The series' first run saved under another name during its check: its
// analyses name their files after the new name (a later run does not look).
TEST(ComplianceDriver, IncentiveRunAfterASaveAsInTheFirstCheck) {
    // The host changes its path in both turns; firstRun alone decides whether the run takes
    // notice. For the first run "office" is replaced by "Office B" and the folder by "/q/", while
    // the ending " - Baseline Design.inp" is kept.
    for (const bool first : {true, false}) {
        ScriptedHost h;
        h.saveAs = "/q/Office B.zq2";
        compliance::IncentiveRunCall run;
        run.projectFolder = "/p/";
        run.inputFile = "office - Baseline Design.inp";
        run.runName = "Baseline Design";
        run.firstRun = first;
        run.restoreBuilding = [] { return true; };
        std::string log;
        EXPECT_EQ(compliance::AnalyseIncentiveRun(h, run, log), 0);
        const std::string expected = first ? "/q/Office B - Baseline Design.inp" : "/p/office - Baseline Design.inp";
        // Two equal entries: the incentive pass must work on the same file name as the code pass,
        // and not fall back to the name the run started with.
        EXPECT_EQ(h.inputFiles, (std::vector<std::string>{expected, expected})) << first;
    }
}

// Which projects the Ecowend command analyses run by run.
TEST(ComplianceDriver, EcowendOverMeasureOrParametricRuns) {
    // The first four fields are in the order of the function's parameters, and overRuns is the
    // answer expected.
    struct Case {
        bool enforce;
        int mode, measures, runs;
        bool overRuns;
    };
    // Without enforcement, measures or parametric runs are each enough. With it the mode picks the
    // one count that matters: mode 0 with 0 measures and 3 parametric runs gives false, although
    // there are runs.
    const Case cases[] = {
        {false, -1, 0, 0, false},  // nothing to run: the building itself
        {false, -1, 2, 0, true},   {false, -1, 0, 3, true},   // both modes count as on
        {true, 0, 2, 0, true},     {true, 0, 0, 3, false},    // wizard mode: measures only
        {true, 1, 2, 0, false},    {true, 1, 0, 3, true},     // detailed mode: parametric runs only
        {true, -1, 2, 3, false},                              // the mode unreadable: neither
    };
    for (const Case& c : cases)
        EXPECT_EQ(compliance::EcowendAnalysesRuns(c.enforce, c.mode, c.measures, c.runs), c.overRuns)
            << c.enforce << " " << c.mode << " " << c.measures << " " << c.runs;
}

TEST(MissingInputs, ButtonSetsAndHeaders) {
    // c1 and c2 count the flagged inputs of the two kinds, w1 and w2 those among them that have a
    // default. p1, p2 are the expected button positions and t1, t2 the expected text numbers.
    struct Case {
        bool only;
        int c1, c2, w1, w2;
        bool install;
        int p1, p2, t1, t2;
    };
    // Take c1 = 2 and c2 = 3 with installing on. w1 = 2 and w2 = 1 cover the first kind but not
    // the second, giving 671 and 673; w2 = 3 covers both, giving 0 and 672. With installing off
    // the defaults do not help, and the same counts give 0 and 673.
    for (const Case& c : std::vector<Case>{
             {true, 2, 0, 2, 0, true, 0, 671, 0, 245},
             {true, 2, 0, 2, 0, false, 0, 673, 0, 247},
             {true, 2, 0, 1, 0, true, 0, 673, 0, 247},
             {false, 2, 0, 2, 0, true, 0, 672, 0, 246},
             {false, 2, 0, 1, 0, true, 0, 673, 0, 248},
             {false, 2, 3, 1, 3, true, 0, 673, 0, 248},
             {false, 2, 3, 2, 1, true, 671, 673, 245, 248},
             {false, 2, 3, 2, 3, true, 0, 672, 0, 246},
             {false, 2, 3, 2, 3, false, 0, 673, 0, 248},
             {false, 0, 3, 0, 3, true, 0, 672, 0, 246},
             // Only permit-level inputs, none with a default: compliance only beside view/specify.
             {false, 0, 3, 0, 0, false, 671, 673, 245, 248},
         }) {
        // The same button can carry a different text: 673 goes with text 247 when only the
        // compliance level is checked and with 248 otherwise, so positions and texts are compared
        // separately.
        const compliance::ButtonSet b = compliance::ChooseButtonSet(c.only, c.c1, c.c2, c.w1, c.w2, c.install);
        EXPECT_EQ(b.position1, c.p1) << c.c1 << " " << c.c2 << " " << c.w1 << " " << c.w2;
        EXPECT_EQ(b.position2, c.p2) << c.c1 << " " << c.c2 << " " << c.w1 << " " << c.w2;
        EXPECT_EQ(b.text1, c.t1);
        EXPECT_EQ(b.text2, c.t2);
    }
    // The noun and verb follow the count, and the second count needs its own has or have. When one
    // kind alone is flagged the header begins with a line break; with both kinds it does not.
    EXPECT_EQ(compliance::MissingInputsHeader(1, 1),
              "1 building input has been flagged as required for any energy code compliance analysis to be performed "
              "and 1 has been flagged as required for permit submittal:");
    EXPECT_EQ(compliance::MissingInputsHeader(2, 3),
              "2 building inputs have been flagged as required for any energy code compliance analysis to be "
              "performed and 3 have been flagged as required for permit submittal:");
    EXPECT_EQ(compliance::MissingInputsHeader(1, 0),
              "\n1 building input has been flagged as required for any energy code compliance analysis to be "
              "performed:");
    EXPECT_EQ(compliance::MissingInputsHeader(0, 4),
              "\n4 building inputs have been flagged as required for energy code permit submittal:");
    EXPECT_EQ(compliance::MissingInputsHeader(0, 0), "- ERROR -");
    // -999 stands for no default value. An expression is looked at first, so the third line below
    // reports the expression although its value is -999. The keyword text brings its own blanks
    // and takes the place of the single separating blank.
    EXPECT_EQ(compliance::MissingInputsListLine(1, "Site", "Site", "Climate region", "", 3, ""),
              "\r\n(1)  Site  'Site'  Climate region (default value = 3)");
    EXPECT_EQ(compliance::MissingInputsListLine(2, "Compliance", "C", "Name", "", -999, ""),
              "\r\n(2)  Compliance  'C'  Name (no default)");
    EXPECT_EQ(compliance::MissingInputsListLine(3, "Compliance", "C", "Type", " (keyword C-X) ", -999, "1 + 1"),
              "\r\n(3)  Compliance  'C'  Type (keyword C-X) (default expression provided)");
}

TEST(StepDialog, EighteenStepsTheRememberedChoiceAndEscape) {
    // The remembered step is shared by all dialogs of the process, so it is set to a known value
    // here and put back at the end for tests that run later.
    compliance::CDlgPartialCompliance::RememberedStep() = 999;
    {
        compliance::CDlgPartialCompliance d(nullptr, 999);
        // The controls are found by their object names, which are numeric identifiers; renaming
        // one in the dialog makes these lookups return null.
        auto* list = d.findChild<QListWidget*>("1131");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 18);
        EXPECT_EQ(list->currentItem()->text(), "Write compliance report");
        EXPECT_EQ(list->item(0)->text(), "Evaluation of ProposedInput rulelist");
        // Row numbers are not step numbers: the seventh row, index 6, stands for step 10.
        // Accepting the dialog is what stores that step for the next one.
        list->setCurrentRow(6);  // "Evaluation of ProposedFinal rulelist"
        d.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(d.SelectedStep(), 10);
    }
    EXPECT_EQ(compliance::CDlgPartialCompliance::RememberedStep(), 10);
    {
        // Built with 999 again, yet it preselects step 10: the remembered step decides which row
        // is current.
        compliance::CDlgPartialCompliance d(nullptr, 999);
        EXPECT_EQ(d.findChild<QListWidget*>("1131")->currentItem()->text(), "Evaluation of ProposedFinal rulelist");
        d.reject();  // Esc: the preselected step stays
        EXPECT_EQ(d.SelectedStep(), 10);
    }
    {
        // A step of 12 passed in shortens the list to 8 entries and is selected itself, although
        // 10 is still the remembered step.
        compliance::CDlgPartialCompliance d(nullptr, 12);
        EXPECT_EQ(d.findChild<QListWidget*>("1131")->count(), 8);
        EXPECT_EQ(d.SelectedStep(), 12);
    }
    compliance::CDlgPartialCompliance::RememberedStep() = 999;
}

// The 71 results a code pass hands to the incentive pass, written out here
// one by one, and the names the incentive pass reads them under.
TEST(IncentivePath, TheSeventyOneResultsAndTheirCodeNames) {
    // Each turn of the loop adds 3 times 9 names and 8 totals, 35 in all. Two turns make 70, and
    // the single name after the loop makes 71.
    std::vector<std::string> expected;
    for (const char* t : {"", "TDV"}) {
        for (const char* u : {"Htg", "Clg", "Fan", "HeatReject", "Pump", "DHW", "Ltg", "Equip", "RefProc"})
            expected.push_back(std::string("brv") + t + u + "EnergyUse");
        for (const char* u : {"Htg", "Clg", "Fan", "HeatReject", "Pump", "DHW", "Ltg", "Equip", "RefProc"})
            expected.push_back(std::string("prv") + t + u + "EnergyUse");
        for (const char* u : {"Htg", "Clg", "Fan", "HeatReject", "Pump", "DHW", "Ltg", "Equip", "RefProc"})
            expected.push_back(std::string("brv") + t + u + "Difference");
        expected.push_back(std::string("brv") + t + "BdgtTotEnergyUse");
        expected.push_back(std::string("prv") + t + "PropTotEnergyUse");
        expected.push_back(std::string("brv") + t + "TotalDifference");
        expected.push_back(std::string("brv") + t + "PctBelow");
        expected.push_back(std::string("brv") + t + "BdgtTotEnergyUseNoProc");
        expected.push_back(std::string("prv") + t + "PropTotEnergyUseNoProc");
        expected.push_back(std::string("brv") + t + "TotalDiffNoProc");
        expected.push_back(std::string("brv") + t + "PctBelowNoProc");
    }
    expected.push_back("brvSrcPctBelowNoProc");
    const std::vector<std::string> names = compliance::ComplianceResultNames(false);
    EXPECT_EQ(names, expected);
    // The list is indexed with fixed positions below, so a wrong size has to stop the test here.
    ASSERT_EQ(names.size(), 71u);
    const std::vector<std::string> t24 = compliance::ComplianceResultNames(true);
    ASSERT_EQ(t24.size(), 71u);
    // The picks cover the group borders: 0, 9 and 18 start the three groups of nine, 28 is the
    // second total, 35 starts the TDV half, 67 is 35 + 32, and 70 is the last name. T24 goes after
    // TDV or Src, not directly after the first three letters. The order matters because the values
    // travel as a plain list of floats without names.
    const std::vector<std::pair<size_t, std::string>> picks = {{0, "brvT24HtgEnergyUse"},
                                                               {9, "prvT24HtgEnergyUse"},
                                                               {18, "brvT24HtgDifference"},
                                                               {28, "prvT24PropTotEnergyUse"},
                                                               {35, "brvTDVT24HtgEnergyUse"},
                                                               {67, "prvTDVT24PropTotEnergyUseNoProc"},
                                                               {70, "brvSrcT24PctBelowNoProc"}};
    for (const auto& [k, name] : picks) EXPECT_EQ(t24[k], name) << k;
}

// The compliance component's five run keywords: set (value) or back to
// the default (restore), by run id, analysis type and the LEED pair.
TEST(IncentivePath, RunOptionsOverTheFiveKeywords) {
    struct Case {
        float runId;
        int output, type, leed, leedEnable;
        // Reading the rows: a run id of 0 restores the first two keywords, and any other id is
        // written to the first and switches on the second. In the third row output 3 goes to
        // C-REPORT-OPTION and type 1 to C-ANALYSIS-TYPE, while the LEED keyword stays at its
        // default.
        std::vector<std::string> expected;  // per keyword its value or "default"
    } cases[] = {
        {0, 1, 2, 0, 0, {"default", "default", "1", "default", "default"}},
        {2.0f, 1, 2, 0, 0, {"2", "1", "1", "default", "default"}},
        {1.0f, 3, 1, 0, 0, {"1", "1", "3", "1", "default"}},
        {2.0f, 1, 1, 1, 0, {"2", "1", "1", "1", "default"}},
        {2.0f, 1, 1, 1, 1, {"2", "1", "1", "1", "1"}},
        {0, 2, 1, 2, 3, {"default", "default", "2", "1", "1"}},
    };
    const std::vector<std::string> keywords = {"C-ECW-RUNID", "C-ECW", "C-REPORT-OPTION", "C-ANALYSIS-TYPE",
                                               "C-LEED-REPORT"};
    for (const Case& c : cases) {
        const std::vector<compliance::ComplianceRunKeyword> got =
            compliance::ComplianceRunKeywords(c.runId, c.output, c.type, c.leed, c.leedEnable);
        // The loop reads five entries, so a shorter list has to stop the test before that.
        ASSERT_EQ(got.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(got[k].keyword, keywords[k]);
            char value[32];
            // Prints 1 as "1" and not as "1.000000", so numbers can be compared with the same
            // strings as "default". For a keyword that is restored the value is not looked at.
            std::snprintf(value, sizeof value, "%g", static_cast<double>(got[k].value));
            EXPECT_EQ(got[k].restore ? std::string("default") : std::string(value), c.expected[k])
                << keywords[k] << " run " << c.runId << " type " << c.type;
        }
    }
}

// An analysis's runs registered: 2 or 4 runs delete their working files,
// the design-day runs (0 and 2) every result file and stay out of the
// index when sizing runs are deleted; any other count deletes nothing.
TEST(IncentivePath, RegisteringTheAnalysisRuns) {
    // The first five entries of both lists are the same; the full list adds seven more. The lists
    // are compared as vectors, so the order of the extensions counts too.
    const std::vector<std::string> shortList = {".dsn", ".log", ".plo", ".ctl", ".std"};
    const std::vector<std::string> fullList = {".dsn", ".log", ".plo", ".ctl", ".std", ".lin",
                                               ".sin", ".lrp", ".srp", ".erp", ".nhk", ".sim"};
    struct Case {
        size_t runs;
        bool deleteSizing;
        // indexed has one entry per run and must be as long as runs, since the loop reads it by
        // the run's position.
        std::vector<bool> indexed;
        std::vector<int> full;  // runs losing every result file
    } cases[] = {
        {4, true, {false, true, false, true}, {0, 2}},
        {4, false, {true, true, true, true}, {}},
        {2, true, {false, true}, {0}},
        {2, false, {true, true}, {}},
        {3, true, {true, true, true}, {}},
        {1, true, {true}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<compliance::ComplianceRunPlan> plan =
            compliance::PlanComplianceRunRegistration(c.runs, c.deleteSizing);
        ASSERT_EQ(plan.size(), c.runs);
        for (size_t k = 0; k < c.runs; ++k) {
            EXPECT_EQ(plan[k].indexed, c.indexed[k]) << c.runs << " run " << k;
            // With four runs and sizing runs deleted, run 2 is in the full list and not indexed,
            // while run 3 loses the five working files and is indexed. With three runs pairs is
            // false, and the expected list is empty even though deletion is on.
            const bool full = std::find(c.full.begin(), c.full.end(), static_cast<int>(k)) != c.full.end();
            const bool pairs = c.runs == 2 || c.runs == 4;
            EXPECT_EQ(plan[k].deletedExtensions, !pairs ? std::vector<std::string>() : full ? fullList : shortList)
                << c.runs << " run " << k;
        }
    }
}

}  // namespace

// ---- the pre-check and the dialogs on the office with the demonstration code ----

#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "gui_test/grab.h"
#include "tesmar/tesmar.h"
#include "util/ui_strings.h"

namespace {

// Without the variable the tests look in the current folder for Screens and Compliance, and
// Source() looks one level up for the examples, so they can be started by hand from the program
// folder.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}

// The five flagged inputs of the demonstration code on the office: kind 1
// SITE-PARAMETERS C-REGION (default 3) and C-LOCATION (default 12); kind 2
// COMPLIANCE C-PROJ-NAME and C-DOCU-AUTHOR (no default) and C-LOC-BLDG-TYPE
// (the expression "1 + 1").
class PreCheck : public ::testing::Test, public compliance::PreCheckHost {
protected:
    void SetUp() override {
        ASSERT_NE(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 0);
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", Source() + "/examples/office.inp", o, &r);
        ASSERT_TRUE(m);
        // The plain pointer is taken before the model is handed over, because m is empty after the
        // move. It may be used until TearDown installs a null model.
        model = m.get();
        cindrel::InstallModel(std::move(m));
        int ok = 0;
        ASSERT_TRUE(base.Kv_RuleProcRead(Bin() + "/Compliance/DemoCode.bin", 1, &ok));
        compliance = model->CommandIndex("COMPLIANCE");
        // The order matters here: the command index is needed to create the component, and the
        // three flagged inputs of kind 2 belong to that component.
        ASSERT_GT(model->CreateComponent(compliance, "Compliance"), 0);
        site = model->NameToReference("Site");
        // Message boxes take their answers from the queue first and fall back to the safe default
        // for their buttons, so an unexpected box does not block the run. The handler captures
        // this fixture, which is why TearDown has to put the earlier one back.
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return platform::SafeDefaultAnswer(r.style);
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previous);
        cindrel::InstallModel(nullptr);
    }
    // The host: the type, the dialogs' scripted answers.
    int CompAnalysisType() override { return type; }
    void StoreAnalysisType(int t) override {
        calls.push_back("store " + std::to_string(t));
        // The new type is kept because the check asks CompAnalysisType again; storing 1 is what
        // reduces the second dialog to the compliance-level inputs.
        type = t;
    }
    int MissingInputsDialog(compliance::CFlaggedKeywordData& data, bool& installed) override {
        // The entry gives the lengths of the two lists, so "missing 2+3" means two
        // compliance-level and three permit-level inputs were shown.
        calls.push_back("missing " + std::to_string(data.listed[0].size()) + "+" + std::to_string(data.listed[1].size()));
        // An empty script answers 0, which is Cancel, so a dialog the test did not plan for ends
        // the check. In the tests 1 continues for compliance only, 2 continues as it is, and 3
        // goes on to the tree dialog.
        const int answer = dialogAnswers.empty() ? 0 : dialogAnswers.front();
        if (!dialogAnswers.empty()) dialogAnswers.pop_front();
        const bool install = !installOn.empty() && installOn.front();
        if (!installOn.empty()) installOn.pop_front();
        if (install) {
            // The defaults are really installed in the model, so the next check finds fewer
            // inputs. The -1 asks for all entries rather than one, and installed tells the check
            // that the model has changed.
            data.InstallDefaults([] { return true; }, -1);
            installed = true;
        }
        return answer;
    }
    bool TreeDialog(compliance::CFlaggedKeywordData&, int& specified) override {
        calls.push_back("tree");
        specified = 0;
        // The tree is cancelled with nothing specified, which is what leads to the code -3.
        return false;
    }
    void FileSaveAs() override { calls.push_back("save as"); }
    void ResetErrFileFlags() override {}
    int ExpressionDumpOption() override { return 0; }

    float Number(int reference, const char* keyword, int* status = nullptr) {
        // The keyword index depends on the component's set as well as on its command, so both are
        // looked up from the reference.
        const int kw = model->KeywordIndex(model->CommandOfReference(reference), keyword, model->ComponentSet(reference));
        const cindrel::Value v = model->Get(reference, kw, 0);
        if (status) *status = v.status;
        return v.number;
    }
    bool Check(bool interactive, std::string& message, int& code) {
        bool only = false;
        return compliance::PreComplianceAnalysisCheck(base, *this, compliance::AnalysisCall(), interactive, only, message,
                                                      code);
    }
    cindrel::Model* model = nullptr;
    CKelvoBaseClass base;
    int compliance = 0, site = 0, type = 2;
    std::deque<bool> installOn;  // per missing-inputs dialog: installs the defaults
    std::deque<int> dialogAnswers, answers;
    std::vector<std::string> calls, boxes;
    platform::MessageBoxHandler previous;
};

TEST_F(PreCheck, SwitchingInstallingCancellingAndUnattended) {
    std::string message;
    // Starts at a value the check is not expected to return, so the 0 below must have been written
    // by the check.
    int code = 9;
    // Permit submittal, the user continues for compliance only: the type is
    // stored, the project saved and checked again with the compliance-level
    // inputs alone; continuing there with the defaults installed saves and
    // checks again, and the check is then clean.
    dialogAnswers = {1, 1};
    installOn = {false, true};
    EXPECT_TRUE(Check(true, message, code)) << message;
    EXPECT_EQ(code, 0);
    // Each "save as" comes before the next check. The second dialog is down to 2+0 after the
    // change of type, and after the installation no third dialog appears, since nothing is flagged
    // any more.
    EXPECT_EQ(calls, (std::vector<std::string>{"missing 2+3", "store 1", "save as", "missing 2+0", "save as"}));
    int status = 0;
    EXPECT_FLOAT_EQ(Number(site, "C-REGION", &status), 3.0f);
    EXPECT_EQ(status, cindrel::kStatusUser);
    EXPECT_FLOAT_EQ(Number(site, "C-LOCATION"), 12.0f);
    // Nothing flagged now: no dialog at all.
    calls.clear();
    EXPECT_TRUE(Check(true, message, code));
    EXPECT_TRUE(calls.empty());
    // Continuing without installing and without a type change: neither a
    // save nor another check.
    type = 2;
    calls.clear();
    dialogAnswers = {2};
    installOn = {false};
    EXPECT_TRUE(Check(true, message, code));
    // The two site inputs were given values above, which leaves the three permit-level ones.
    EXPECT_EQ(calls, (std::vector<std::string>{"missing 0+3"}));
    // Cancel and the tree's cancel: the codes and texts.
    dialogAnswers = {0};
    EXPECT_FALSE(Check(true, message, code));
    EXPECT_EQ(code, -2);
    EXPECT_EQ(message, "User chose Cancel from 'Compliance Analysis Missing Inputs' dialog.");
    // Answer 3 opens the tree dialog, which the fixture cancels, so the code and text differ from
    // those of a cancel in the first dialog.
    dialogAnswers = {3};
    EXPECT_FALSE(Check(true, message, code));
    EXPECT_EQ(code, -3);
    EXPECT_EQ(message, "User chose Cancel from 'View/Specify Compliance Analysis Inputs' dialog.");
    // Unattended: no dialog; the missing inputs are the message.
    calls.clear();
    EXPECT_FALSE(Check(false, message, code));
    EXPECT_TRUE(calls.empty());
    // rfind with position 0 can match at the very start alone, so this tests how the message
    // begins and not merely that it contains the text.
    EXPECT_EQ(message.rfind("\n3 building inputs have been flagged as required for energy code permit submittal:\r\n"
                            "Building Inputs Required for Energy Code Permit Submittal:",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("Building Inputs Required for Energy Code Permit Submittal:\r\n(1)  "), std::string::npos)
        << message;
    EXPECT_NE(message.find("'Compliance'  Project name (no default)"), std::string::npos) << message;
    EXPECT_NE(message.find("(3)  "), std::string::npos) << message;
}

TEST_F(PreCheck, DefaultsByKeywordType) {
    compliance::CFlaggedKeywordData data(base);
    const int space = model->CommandIndex("SPACE");
    const int core = model->NameToReference("Core");
    // Adds one element to each of the seven parallel lists. They are read by a common index, so an
    // entry must never be added to just some of them.
    auto entry = [&](int command, int reference, const char* keyword, float value, const std::string& expression) {
        const int kw = model->KeywordIndex(command, keyword, model->ComponentSet(reference));
        data.dbids.push_back(Extora_ComKeyArrToDBID(command, kw, 0));
        data.references.push_back(reference);
        data.kinds.push_back(1);
        data.shortTexts.push_back(keyword);
        data.longTexts.push_back("");
        data.defaults.push_back(value);
        data.expressions.push_back(expression);
    };
    // A float; a symbol (its value turned into the symbol's index); an
    // expression (status 6); a text keyword cannot take a number.
    const int zoneType = model->KeywordIndex(space, "ZONE-TYPE", model->ComponentSet(core));
    // The symbol is looked up within the type that belongs to ZONE-TYPE for this component. The
    // entry is given the symbol's value, whereas the model holds its index, so a correct
    // installation has to convert it back.
    const int symbolType = VetraExpGetKeywordSymbolType(zoneType);
    const int unconditioned = VetraExpSymbolNameToIndex("UNCONDITIONED", symbolType, 0);
    ASSERT_GT(unconditioned, 0);
    entry(space, core, "NUMBER-OF-PEOPLE", 4.5f, "");
    entry(space, core, "ZONE-TYPE", static_cast<float>(VetraExpSymbolIndexToValue(unconditioned)), "");
    entry(space, core, "EQUIPMENT-W/AREA", -999.0f, "2 * 1.5");
    int stored = 0;
    // The follow-up counts its calls and returns true each time, so all three entries go through;
    // the result is the number of defaults installed.
    EXPECT_EQ(data.InstallDefaults([&stored] { return ++stored > 0; }, -1), 3);
    int status = 0;
    EXPECT_FLOAT_EQ(Number(core, "NUMBER-OF-PEOPLE", &status), 4.5f);
    EXPECT_EQ(status, cindrel::kStatusUser);
    const cindrel::Value z = model->Get(core, zoneType, 0);
    EXPECT_EQ(z.word, unconditioned) << "the symbol's index";
    model->Get(core, model->KeywordIndex(space, "EQUIPMENT-W/AREA", model->ComponentSet(core)), 0);
    EXPECT_EQ(model->Status(core, model->KeywordIndex(space, "EQUIPMENT-W/AREA", model->ComponentSet(core)), 0),
              cindrel::kStatusUserExpr);
    // One entry; a text keyword given a number: not installable.
    const int compRef = VetraExpGetFirstCommandReference(compliance);
    entry(compliance, compRef, "C-PROJ-NAME", 5.0f, "");
    // The index 3 picks the fourth entry, the one just added, and installs it alone. The -1
    // returned here means failure, not a count.
    EXPECT_EQ(data.InstallDefaults([] { return true; }, 3), -1);
    // Without the frame's follow-up nothing is installed.
    EXPECT_EQ(data.InstallDefaults(nullptr, -1), 0);
}

TEST_F(PreCheck, TheTwoDialogs) {
    std::string message;
    int code = 0;
    // Run on the same engine object that data was built on, before the flagged inputs are loaded
    // from it.
    base.PreliminaryComplianceAnalysisCheck("", "", "", "", "", "", "", "", 0, 999, 0, nullptr, 0, message, &code);
    compliance::CFlaggedKeywordData data(base);
    ASSERT_TRUE(data.Load(false));
    ASSERT_TRUE(data.ReadCurrentValues());
    {
        compliance::CDlgComplianceRequiredKeywords d(data, nullptr);
        d.show();
        auto* install = d.findChild<QCheckBox*>("1030");
        EXPECT_TRUE(install->isVisible());
        EXPECT_EQ(d.Position(1), 0);
        EXPECT_EQ(d.Position(2), 673);
        // Both site inputs have a default but just one of the three permit-level ones does, since
        // the project name and the author have none. This is the case 2, 3, 2, 1 of the button
        // table: ticking gives 671 and 673, and removing the tick brings back 0 and 673.
        install->click();
        EXPECT_EQ(d.Position(1), 671);
        EXPECT_EQ(d.Position(2), 673);
        EXPECT_TRUE(d.findChild<QLabel*>("1274")->isVisible());
        install->click();
        EXPECT_EQ(d.Position(1), 0);
        EXPECT_FALSE(d.findChild<QLabel*>("1274")->isVisible());
        // Position 0: Help (its caption), a help topic rather than a result.
        EXPECT_EQ(d.findChild<QPushButton*>("1275")->text().toStdString(), "Help");
    }
    compliance::CDlgViewCompReqdKeywords tree(data, nullptr);
    tree.show();
    QTreeWidget* t = tree.Tree();
    ASSERT_EQ(t->topLevelItemCount(), 2);  // SITE-PARAMETERS and COMPLIANCE
    // Counts the inputs themselves, two for the site and three for the compliance component, not
    // the command and component nodes above them.
    EXPECT_EQ(tree.Shown(), 5);
    ASSERT_NE(t->currentItem(), nullptr);
    EXPECT_EQ(t->currentItem()->text(0).toStdString(), "Climate region (C-REGION) (default value = 3)");
    guitest::SaveGrab(&tree, "compliance-inputs-tree");
    // C-REGION given as on its data screen: it leaves the tree; its command
    // and component nodes stay.
    model->SetNumber(site, model->KeywordIndex(model->CommandIndex("SITE-PARAMETERS"), "C-REGION"), 0, 2.0f,
                     cindrel::kStatusUser);
    // The tree does not follow the model by itself; the value set above is taken into account when
    // Refresh is called. The current item, now gone, gives way to the next open input.
    tree.Refresh();
    EXPECT_EQ(tree.Specified(), 1);
    ASSERT_EQ(t->topLevelItemCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(t->topLevelItem(0)->child(0)->childCount(), 1);
    EXPECT_EQ(t->currentItem()->text(0).toStdString(), "Location code (C-LOCATION) (default value = 12)");
    // Continue with inputs left: asked first; Cancel keeps it open, OK ends.
    answers = {platform::IDCANCEL, platform::IDOK};
    tree.findChild<QPushButton*>("1280")->click();
    EXPECT_TRUE(tree.isVisible());
    tree.findChild<QPushButton*>("1280")->click();
    EXPECT_EQ(tree.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Not every flagged input has been specified."), std::string::npos);
}

TEST_F(PreCheck, CompletionDialogResultLinesAndAMissingProject) {
    const int ref = VetraExpGetFirstCommandReference(compliance);
    // Writes one result keyword with the status the ruleset would leave, so the dialog's text can
    // be tested without running an analysis.
    auto set = [&](int n, const char* text) {
        model->SetText(ref, model->KeywordIndex(compliance, "C-RESULT-" + std::to_string(n)), 0, text,
                       cindrel::kStatusRuleset);
    };
    set(1, "PASS: the design complies");
    set(2, "Proposed: 498.3 MBtu/yr");
    set(3, " ");
    set(5, "Margin: 1.0 MBtu/yr");
    EXPECT_EQ(compliance::CDlgComplianceResult::ResultLines(),
              "PASS: the design complies\r\nProposed: 498.3 MBtu/yr\r\nMargin: 1.0 MBtu/yr");
    // The folder does not exist, so reading the project again must fail. The dialog reports this
    // with one message box and returns false.
    compliance::CDlgComplianceResult d("/no/such/folder/office.zq2", true, false, nullptr);
    EXPECT_FALSE(d.ReinitialiseBeforeShowing());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error Reinitializing Project.");
}

}  // namespace

namespace {

// The input details dialog over the real dictionary: variants of one
// command (a default table shared with the command listed before) appear
// once; the analysis's first use shows no ticks, the command's first use
// every listed command ticked; a second use the previous selection.
TEST_F(PreCheck, InputDetailsDialogListsAndTicks) {
    // One flag per command: command n uses the element n - 1. The dialog writes the selection back
    // here, and the next dialog reads it.
    std::vector<int> flags(150, 0);
    // Passed by reference. The dialog clears it as soon as it is built, not when it is accepted,
    // so any later dialog counts as a second use.
    bool first = true;
    std::vector<int> listed;
    {
        compliance::CDlgDebugWriteInput d("", flags, 150, first, true, 0, nullptr);
        EXPECT_EQ(d.windowTitle().toStdString(), "Compliance Analysis Debugging");
        EXPECT_FALSE(first);
        EXPECT_EQ(d.Ticked(), 0);
        QListWidget* list = d.List();
        // The list's rows are not command numbers, because commands are left out; the number is
        // stored with each item.
        for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->data(Qt::UserRole).toInt());
        ASSERT_GT(listed.size(), 20u);
        // Independently: a command qualifies when it has a symbol type and
        // keywords, a name not starting with '*', and a default table other
        // than the last listed command's.
        std::vector<int> expected;
        int last = -1, variants = 0;
        // Commands count from 1, but the name lookup counts from 0, hence the n - 1 in that call.
        for (int n = 1; n <= std::min(KLOOMGetNumCommands(), 150); ++n) {
            char name[32] = {0};
            if (VetraExpGetSymbolTypeOfCommand(n) <= 0 || VetraExpGetNumKeywords(n, 0) <= 0 ||
                !KLOOMGetCommandName(n - 1, name, 1) || name[0] == '*' || name[0] == 0)
                continue;
            const int table = VetraExpGetCommandDefaultTableStart(n);
            // The table is compared with that of the last listed command, and last stays unchanged
            // when a command is skipped. Tables 10, 10, 10, 20 thus list the first and the fourth
            // command. Command 1 has no predecessor and is exempt.
            if (n != 1 && table == last) {
                ++variants;
                continue;
            }
            last = table;
            expected.push_back(n);
        }
        EXPECT_EQ(listed, expected);
        // Without at least one variant in the dictionary, the comparison above would pass even if
        // the dialog did not filter them.
        EXPECT_GT(variants, 0) << "the dictionary has no variants to leave out";
        list->item(0)->setCheckState(Qt::Checked);
        d.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(d.Ticked(), 1);
    }
    // Accepting the dialog has written the tick to the element of the command's number, not to
    // that of its row.
    EXPECT_EQ(flags[static_cast<size_t>(listed[0] - 1)], 1);
    {
        compliance::CDlgDebugWriteInput d("", flags, 150, first, true, 0, nullptr);
        EXPECT_EQ(d.Ticked(), 1);  // the previous selection
    }
    // The command's use: with a path every listed command with components is
    // ticked at first; commands without components are not listed.
    std::vector<int> own(150, 0);
    // Separate flags and a separate first-use marker, so the selection made above has no influence
    // on this dialog.
    bool ownFirst = true;
    compliance::CDlgDebugWriteInput w("/tmp/x - Input Details.txt", own, 150, ownFirst, false, 0, nullptr);
    EXPECT_EQ(w.windowTitle().toStdString(), "Write Input Details");
    EXPECT_EQ(w.Ticked(), w.List()->count());
    for (int i = 0; i < w.List()->count(); ++i)
        EXPECT_GT(VetraExpGetCommandNumOccurences(w.List()->item(i)->data(Qt::UserRole).toInt()), 0);
}

}  // namespace

namespace {

// More commands than the 150 flags: Write Input Details says the file could
// not be written (rather than nothing) and writes nothing.
TEST(InputDetails, MoreThan150CommandsSaysSo) {
    ASSERT_NE(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 0);
    // The process number keeps test programs running at the same time out of each other's folder.
    const std::string folder = testing::TempDir() + "many-commands-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string input = folder + "/one.inp";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the reader opens it.
    std::ofstream(input) << "\"One\" = CMD1 VALUE = 2 ..\nEND ..\n";
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(Bin() + "/compliance-test/ManyCommands.bin", input, o, &r);
    ASSERT_TRUE(m);
    cindrel::InstallModel(std::move(m));
    // The test depends on a dictionary with more commands than there are flags; with 150 or fewer
    // the failure would not occur.
    ASSERT_EQ(KLOOMGetNumCommands(), 160);
    std::vector<std::string> boxes;
    // The handler holds a reference to the local boxes, so the earlier handler has to be put back
    // before this function ends.
    auto previous = platform::SetMessageBoxHandler([&boxes](const platform::MessageBoxRequest& q) {
        boxes.push_back(q.text);
        return platform::IDOK;
    });
    std::vector<int> flags(150, 0);
    bool first = true;
    const std::string path = folder + "/one - Input Details.txt";
    CKelvoBaseClass base;
    // Gives the dialog an engine, so the failure tested here comes from the number of commands and
    // not from a missing engine. The hook refers to the local base and is replaced after the
    // dialog is done.
    compliance::CDlgDebugWriteInput::EngineHook() = [&base](int) { return &base; };
    {
        compliance::CDlgDebugWriteInput d(path, flags, 150, first, true, 0, nullptr);
        // The first 150 commands listed, every one ticked at first.
        EXPECT_EQ(d.List()->count(), 150);
        EXPECT_EQ(d.Ticked(), 150);
        // Accepting tries to write the file. The one box that follows must be the failure message,
        // and no partly written file may remain at the path.
        d.findChild<QPushButton*>("1")->click();
    }
    platform::SetMessageBoxHandler(previous);
    compliance::CDlgDebugWriteInput::EngineHook() = [](int) -> CKelvoBaseClass* { return nullptr; };
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Input details of the selected commands:\nThe input details file could not be written.");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The installed model goes first and then the folder its input was read from, so nothing of
    // this test is left for the next one.
    cindrel::InstallModel(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
