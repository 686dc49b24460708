// The compliance analysis driver, the required-input pre-check and the
// missing-inputs dialog's rules.
#include "compliance/compliance_analysis.h"

#include <cstdio>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "tesmar/tesmar.h"

namespace compliance {

namespace {

// Used only for attended runs. Batch runs get a plain sentence instead, because nobody is there to
// answer the question.
const char* const kErrorQuestion = "\n\nCompliance analysis errors were detected.\nDo you wish to view them now?";

// Two project paths naming the same file (the comparison ignores case).
bool SamePath(std::string a, std::string b) {
    // The parameters are by-value copies, so lowering them in place leaves the callers' paths
    // alone. The cast to unsigned char matters: tolower is undefined for negative char values,
    // which accented letters in a path can give.
    for (std::string* s : {&a, &b})
        for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

// The match is case-sensitive and needs at least one character before the extension: "Tower.inp"
// gives "Tower", while ".inp" and "Tower.INP" come back unchanged.
std::string WithoutInp(const std::string& file) {
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".inp") == 0 ? file.substr(0, file.size() - 4) : file;
}

std::string Format1(const std::string& format, int n) {
    // The format comes from the UI-string file: only its first %d is filled.
    const size_t at = format.find("%d");
    // A text without the placeholder is returned as it stands and the number is dropped. The text
    // is never handed to printf, so a stray % sign in it does no harm.
    if (at == std::string::npos) return format;
    return format.substr(0, at) + std::to_string(n) + format.substr(at + 2);
}

}  // namespace

// Returns a reference to the session-wide setting, so an assignment through it is seen by later
// runs and by the pre-check, which reads the same string.
std::string& ReportDefinitionSetting() { return shell::g_strPDFDefinition; }

// Runs one pass, or two when incentive is set: the code pass, then the "ECW" pass. The result is
// false only after a fatal analysis code; cancelled dialogs, input problems, a refused pre-check
// and ordinary errors return true, so true does not mean that an analysis was made.
bool RunComplianceAnalysis(AnalysisHost& host, std::string& log, bool batch, bool incentive) {
    // The destructor re-enables the action button on every way out, including the many early
    // returns below, so a new return needs no clean-up of its own for it.
    struct Button {
        AnalysisHost& h;
        ~Button() { h.EnableActionButton(true); }
    } button{host};
    host.EnableActionButton(false);
    // Remembered before the dialogs, because the pre-check can save the project under another
    // name; the two paths are compared after it.
    std::string savedPath = host.ProjectPath();
    if (!batch && !host.OptionsDialog()) return true;
    if (!host.PromptSaveModified()) return true;
    host.PrepareLauncher();
    const int problems = host.ReviewInput();
    if (problems > 0) {
        host.ClearStatus();
        // The first text takes the problem count and the second is appended unchanged.
        host.ReportRunMessage(batch, log, Format1(host.UIText(10, 49), problems) + host.UIText(10, 50));
        return true;
    }
    if (!host.RulesetActive() || !host.AnalysisEnabled()) return true;
    if (host.PemvarEdition()) {
        if (host.ComplianceComponents() < 1) {
            host.ReportRunMessage(batch, log,
                                  "A component of type \"Compliance\" must be created before compliance analysis can "
                                  "be performed.");
            return true;
        }
        host.SetupMeasureRulesetVariables();
    }
    std::string& reportDefinition = ReportDefinitionSetting();
    // An "ECW" left in the setting would otherwise give an ordinary run the incentive report.
    // Since this is a reference, the session's setting itself is cleared.
    if (!incentive && reportDefinition == "ECW") reportDefinition.clear();

    AnalysisCall call;
    host.SplitProjectPath(savedPath, call);
    call.weatherFolder = host.WeatherFolder();
    bool bypass = batch ? true : host.BypassPrompts();
    const int lastPass = incentive ? 1 : 0;
    const bool partialEnabled = !batch && host.PartialEnabled();
    bool go = true, fatal = false;
    std::vector<float> codeResults;
    // The setting the incentive pass replaces by "ECW" comes back after it
    // (clearing it would lose the user's report definition for the session).
    const std::string previousDefinition = reportDefinition == "ECW" ? std::string() : reportDefinition;
    // The second pass runs only if the first was neither refused, stopped by errors, fatal nor
    // partial; the first three are tested here, the last breaks out at the bottom.
    for (int pass = 0; pass <= lastPass && go && !fatal; ++pass) {
        // The call object is reused, so the step choices of the previous pass are wiped first. A
        // final step of 999 means a full run; anything lower is treated as partial further down.
        call.finalStep = 999;
        call.flags.clear();
        call.commandCount = 0;
        if (partialEnabled) {
            call.finalStep = host.StepDialog();
            std::vector<int> flags;
            int count = 0;
            // Cancelling the details dialog does not stop the run; the flags stay empty and the
            // command count stays 0.
            if (host.DetailsDialog(flags, count)) {
                call.flags = flags;
                call.commandCount = count;
            }
        }
        // Stays 0 for an ordinary run; an incentive run passes 1 for the code pass and 2 for the
        // "ECW" pass.
        float passCode = 0;
        if (incentive) {
            if (pass == 1) {
                // The second pass needs the results collected at the end of the first, so they
                // must be handed over before its analysis starts.
                host.SetT24ComplianceResultValues(codeResults);
                reportDefinition = "ECW";
            }
            passCode = pass == 1 ? 2.0f : 1.0f;
        }
        call.baselineName = host.BaselineName();
        call.stepLabel = incentive ? host.UIText(10, 200 + pass) : std::string();
        call.versionText = host.VersionText();
        call.reportDefinition = reportDefinition;
        call.firstPass = pass == 0 ? 1 : 0;
        call.debug = host.Debug() ? 1 : 0;
        // These options stay set until RestoreComplianceRunOptions, so both the refused path and
        // the normal path below must call it; a new exit in between has to do the same.
        host.SetComplianceRunOptions(passCode, bypass);
        const bool timing = host.ReportDuration();
        double start = 0, overhead = 0;
        if (timing) {
            const double a = host.Seconds();
            // Two readings in a row measure what reading the clock costs, and that is subtracted
            // from the elapsed time. The interval started below covers the pre-check as well as
            // the analysis.
            overhead = host.Seconds() - a;
            bypass = true;
            start = host.Seconds();
        }
        std::string message;
        int code = 0;
        // The check runs once, before the first pass; an incentive run's second pass relies on
        // that outcome and on the paths it left in the call.
        if (pass == 0) {
            bool complianceOnly = false;
            go = host.PreCheck(call, !batch, complianceOnly, message, code);
            const std::string now = host.ProjectPath();
            // After a save under a new name, the call's path parts must be split again, or the
            // analysis would use the old project's files. The new path also serves the completion
            // dialog and the reopening.
            if (!SamePath(now, savedPath)) {
                savedPath = now;
                host.SplitProjectPath(savedPath, call);
            }
        }
        if (!go) {
            // The check refused (its dialogs cancelled, or the library's
            // check failed): no analysis; a failure's message is reported.
            host.RestoreComplianceRunOptions();
            // Codes -2 and -3 stand for a cancelled dialog, so an attended user sees no message
            // for them. In batch, -2 comes with the list of missing inputs, which has to reach the
            // log.
            if (batch)
                host.ReportRunMessage(true, log, message);
            else if (code != -2 && code != -3 && !message.empty())
                host.MessageBox(message, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return true;
        }
        code = host.Perform(call, message);
        // Codes below -1 are fatal and are turned into positive numbers: -2 becomes 1, -3 becomes
        // 2. A code of -1 is not fatal and can still lead to the completion dialog.
        if (code < -1) {
            fatal = true;
            code = -1 - code;
        }
        if (timing) {
            const double seconds = host.Seconds() - start - overhead;
            char text[128];
            std::snprintf(text, sizeof text, "%.2f seconds elapsed performing compliance analysis.", seconds);
            host.MessageBox(text, platform::MB_OK);
        }
        const bool deleteSizing = host.DeleteSizingRuns();
        // Runs are registered whatever the analysis returned, and with an empty name prefix,
        // unlike AnalyseIncentiveRun, which registers clean passes under the run's name.
        host.RegisterComplianceRuns(batch, log, deleteSizing, std::string());
        const bool errors = host.ErrorCount() > 0;
        // Counted errors cancel the second pass. This must come before the results are read below,
        // so that a pass with errors never supplies them.
        if (errors) go = false;
        host.RestoreComplianceRunOptions();
        if (go && incentive) {
            if (pass == 0) host.GetComplianceResultValues(codeResults);
            else if (reportDefinition == "ECW") reportDefinition = previousDefinition;
        }

        // Reporting the pass.
        const bool partial = call.finalStep < 999;
        const bool last = pass == lastPass;
        // By default an attended run reloads the building and a batch run does not. Where partial
        // runs are enabled the user is asked instead, on the last pass or after a partial one,
        // with the second button as default when the run was partial.
        bool reinitialise = !batch;
        if (partialEnabled && (last || partial))
            reinitialise = host.MessageBox("Reinitialize building description?",
                                           platform::MB_YESNO | platform::MB_ICONQUESTION |
                                               (partial ? platform::MB_DEFBUTTON2 : 0u)) == platform::IDYES;
        // The completion dialog is kept for an attended, complete, non-fatal last pass, even one
        // that counted errors. Everything else is reported by the message boxes or the log in the
        // other branch.
        if (!batch && last && !partial && !fatal && (code == 0 || code == -1)) {
            host.CompletionDialog(savedPath, reinitialise, incentive);
        } else {
            // Between the two passes of an attended incentive run this reloads the project, so the
            // second pass starts from the saved building.
            if (reinitialise) host.Reopen(savedPath);
            // Errors in the code pass of an attended incentive run are asked about here. They also
            // clear go, which opens the reporting block below, and its matching negated test keeps
            // the same question from appearing twice.
            if (incentive && pass == 0 && !last && !partial && !batch && errors) {
                log += message + kErrorQuestion;
                if (host.MessageBox(message + kErrorQuestion, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                    platform::IDYES)
                    host.ShowErrorList();
            }
            if (last || partial || fatal || !go) {
                if (batch) {
                    host.ReportRunMessage(true, log,
                                          message + (errors ? "\nCompliance analysis errors were detected." : ""));
                } else if (!(incentive && pass == 0 && !last && !partial && errors)) {
                    log += message;
                    if (errors) {
                        log += kErrorQuestion;
                        if (host.MessageBox(message + kErrorQuestion,
                                            platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
                            host.ShowErrorList();
                    } else {
                        // A full run shows the whole accumulated log, to which this pass's message
                        // was just added; a partial run shows a fixed sentence instead.
                        host.MessageBox(partial ? "Compliance analysis terminated following the selected analysis "
                                                  "step with no reported errors."
                                                : log,
                                        platform::MB_OK | platform::MB_ICONEXCLAMATION);
                    }
                }
            }
        }
        // A partial run ends the loop even when an incentive pass is still to come.
        if (partial) break;
    }
    return !fatal;
}

// Builds 71 names in a fixed order: for the plain and then the "TDV" group, 9 uses on 2 sides, 9
// differences and 8 totals make 35, and one source name follows the two groups. The t24 form
// changes the names but neither their number nor their order.
std::vector<std::string> ComplianceResultNames(bool t24) {
    const char* uses[] = {"Htg", "Clg", "Fan", "HeatReject", "Pump", "DHW", "Ltg", "Equip", "RefProc"};
    std::vector<std::string> names;
    for (const std::string t : {"", "TDV"}) {
        for (const char* side : {"brv", "prv"})
            for (const char* u : uses) names.push_back(side + t + u + "EnergyUse");
        for (const char* u : uses) names.push_back("brv" + t + u + "Difference");
        // Names starting with "Prop" get the "prv" prefix and the others "brv", so
        // "PropTotEnergyUse" becomes "prvPropTotEnergyUse" and "PctBelow" becomes "brvPctBelow".
        for (const char* n : {"BdgtTotEnergyUse", "PropTotEnergyUse", "TotalDifference", "PctBelow",
                              "BdgtTotEnergyUseNoProc", "PropTotEnergyUseNoProc", "TotalDiffNoProc", "PctBelowNoProc"})
            names.push_back((std::string(n).compare(0, 4, "Prop") == 0 ? "prv" : "brv") + t + n);
    }
    names.push_back("brvSrcPctBelowNoProc");
    if (t24)
        for (std::string& n : names) {
            // "T24" goes after the three-letter prefix, or after "TDV" or "Src" where one follows
            // it: "brvHtgEnergyUse" becomes "brvT24HtgEnergyUse" and "brvTDVHtgEnergyUse" becomes
            // "brvTDVT24HtgEnergyUse".
            const size_t at = n.compare(3, 3, "TDV") == 0 || n.compare(0, 6, "brvSrc") == 0 ? 6 : 3;
            n.insert(at, "T24");
        }
    return names;
}

std::vector<ComplianceRunKeyword> ComplianceRunKeywords(float runId, int complianceOutput, int compAnalysisType,
                                                        int leedReport, int leedEnable) {
    // The last member of an entry turns true when the keyword's condition is not met: a run id of
    // 0 or less does so for the first two, and the LEED entry needs both of its arguments to be at
    // least 1. The report option's is always false.
    return {{"C-ECW-RUNID", runId, runId <= 0},
            {"C-ECW", 1.0f, runId <= 0},
            {"C-REPORT-OPTION", static_cast<float>(complianceOutput), false},
            {"C-ANALYSIS-TYPE", 1.0f, compAnalysisType != 1},
            {"C-LEED-REPORT", 1.0f, !(leedReport >= 1 && leedEnable >= 1)}};
}

// Plans by position, one entry per run. With 4 runs and deletion on, runs 0 and 2 lose the full
// list and are not indexed, while runs 1 and 3 lose the short list and are. With 3 runs nothing is
// deleted and all are indexed.
std::vector<ComplianceRunPlan> PlanComplianceRunRegistration(size_t runCount, bool deleteSizingRuns) {
    const std::vector<std::string> shortList = {".dsn", ".log", ".plo", ".ctl", ".std"};
    const std::vector<std::string> fullList = {".dsn", ".log", ".plo", ".ctl", ".std", ".lin",
                                               ".sin", ".lrp", ".srp", ".erp", ".nhk", ".sim"};
    // Only 2 or 4 runs are read as pairs with the sizing run first; with any other count the
    // positions say nothing about which run is a sizing run.
    const bool pairs = runCount == 2 || runCount == 4;
    std::vector<ComplianceRunPlan> plan(runCount);
    for (size_t k = 0; k < runCount; ++k) {
        const bool sizing = pairs && deleteSizingRuns && (k == 0 || k == 2);
        // The short list leaves the ".sim" file in place, so an indexed run keeps it.
        if (pairs) plan[k].deletedExtensions = sizing ? fullList : shortList;
        plan[k].indexed = !sizing;
    }
    return plan;
}

// Makes both passes for one run of a series and returns 0 when both are clean, 1 on failure and 2
// when the user cancelled. Unlike RunComplianceAnalysis it never changes the shared report
// setting; "ECW" travels only in the call.
int AnalyseIncentiveRun(AnalysisHost& host, const IncentiveRunCall& run, std::string& log) {
    AnalysisCall call;
    call.projectFolder = run.projectFolder;
    call.inputFile = run.inputFile;
    call.engineFolder = run.engineFolder;
    call.weatherFolder = run.weatherFolder;
    call.baselineName = run.runName;
    call.versionText = host.VersionText();
    call.debug = host.Debug() ? 1 : 0;
    call.finalStep = 999;
    call.firstPass = 1;
    // The code pass writes its report as the user's setting says; only the
    // incentive pass is the programme's ("ECW"), so every run's code pass
    // keeps its own names and report.
    const std::string& setting = ReportDefinitionSetting();
    const std::string codeDefinition = setting == "ECW" ? std::string() : setting;
    std::vector<float> codeResults;
    const std::string projectPath = host.ProjectPath();
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            // The first pass may have altered the building, so it is restored before the second; a
            // failed restore ends the run with 1. An empty function means there is nothing to
            // restore.
            if (run.restoreBuilding && !run.restoreBuilding()) return 1;
            host.SetT24ComplianceResultValues(codeResults);
        }
        call.stepLabel = run.caption + host.UIText(10, 198 + pass);
        call.reportDefinition = pass == 0 ? codeDefinition : std::string("ECW");
        host.SetComplianceRunOptions(pass == 0 ? 1.0f : 2.0f, run.bypass);
        bool complianceOnly = false;
        std::string message;
        int code = 0;
        // Here the check is made before both passes. A set log flag makes it unattended, so no
        // dialog appears.
        if (!host.PreCheck(call, !run.logFlag, complianceOnly, message, code)) {
            host.RestoreComplianceRunOptions();
            // -2 and -3: the user cancelled the check's dialogs.
            if (code == -2 || code == -3) return 2;
            host.ReportRunMessage(run.logFlag, log, message);
            return 1;
        }
        // The series' first run: a project saved under another name during
        // the check names this run's files after its new name.
        if (pass == 0 && run.firstRun && !SamePath(host.ProjectPath(), projectPath)) {
            AnalysisCall was, now;
            host.SplitProjectPath(projectPath, was);
            host.SplitProjectPath(host.ProjectPath(), now);
            // Keeps the run's own ending while swapping the project name: with "Tower.inp" renamed
            // to "Annex.inp", the run file "Tower - Run1.inp" becomes "Annex - Run1.inp". If the
            // file does not start with the old name, the ending is built from the run name.
            const std::string stem = WithoutInp(was.inputFile);
            const std::string rest = call.inputFile.compare(0, stem.size(), stem) == 0
                                         ? call.inputFile.substr(stem.size())
                                         : " - " + run.runName + ".inp";
            call.projectFolder = now.projectFolder;
            // The existing engine folder is kept when splitting the new path yields none.
            if (!now.engineFolder.empty()) call.engineFolder = now.engineFolder;
            call.inputFile = WithoutInp(now.inputFile) + rest;
        }
        code = host.Perform(call, message);
        // Either sign is enough: code -1 counts as errors even if the error count is 0, and
        // counted errors spoil a pass whose code is 0.
        const bool errors = code == -1 || host.ErrorCount() > 0;
        if (code == 0 && !errors) {
            if (pass == 0) host.GetComplianceResultValues(codeResults);
            host.RegisterComplianceRuns(run.logFlag, log, host.DeleteIncentiveSizingRuns(), run.runName + " - ");
        }
        // Restored before any of the returns below, so no outcome leaves the run options set.
        host.RestoreComplianceRunOptions();
        // A cancelled analysis is tested before the general failure case, so it ends without a
        // message.
        if (code == -2) return 2;
        if (code != 0 || errors) {
            host.ReportRunMessage(run.logFlag, log,
                                  message + (errors ? "\nCompliance analysis errors were detected." : ""));
            return 1;
        }
    }
    return 0;
}

// Joins numbered UI texts: a common opening, then 205 to 208 for a wizard project or 209 and 210
// otherwise. The missing-ruleset texts 211 to 213 are added only in the second case; a wizard
// project ignores rulesetActive.
std::string EcowendUnavailableText(AnalysisHost& host, bool wizardProject, bool rulesetActive) {
    std::string text = host.UIText(10, 202);
    if (wizardProject) {
        for (int i : {205, 206, 207, 208}) text += host.UIText(10, i);
    } else {
        for (int i : {209, 210}) text += host.UIText(10, i);
        if (!rulesetActive)
            for (int i : {211, 212, 213}) text += host.UIText(10, i);
    }
    return text;
}

bool EcowendAnalysesRuns(bool enforceInterfaceMode, int interfaceMode, int measureCount, int parametricRunCount) {
    // Without enforcement both kinds of run count, whatever the mode. With it, mode 0 looks at
    // measures alone and mode 1 at parametric runs alone: mode 0 with 0 measures and 3 parametric
    // runs gives false.
    const bool wizard = !enforceInterfaceMode || interfaceMode == 0;
    const bool detailed = !enforceInterfaceMode || interfaceMode == 1;
    return (wizard && measureCount > 0) || (detailed && parametricRunCount > 0);
}

// ---- pre-check -----------------------------------------------------------------------

bool CFlaggedKeywordData::Load(bool only) {
    complianceOnly = only;
    // Fills parallel arrays in which one index describes one entry. The arrays below are sized to
    // match, because ReadCurrentValues writes to them by the same index.
    m_base.GetAllKeywordFlagEntries(dbids, references, kinds, shortTexts, longTexts, defaults, expressions);
    status.assign(dbids.size(), 0);
    reserved.assign(dbids.size(), 0);
    texts.assign(dbids.size(), std::string());
    for (int k = 0; k < 2; ++k) {
        listed[k].clear();
        listedDefault[k].clear();
        withDefault[k] = 0;
    }
    bool ok = true;
    for (int i = 0; i < Count(); ++i) {
        const int kind = kinds[static_cast<size_t>(i)];
        // Entries left out by the compliance-only choice are skipped before the kind is checked,
        // so they do not make the load fail.
        if (complianceOnly && kind != 1) continue;
        // The kind serves as an array index (kind - 1), so values other than 1 and 2 must not get
        // past this point. The entry is left off the lists, loading goes on and the result is
        // false.
        if (kind != 1 && kind != 2) {
            ok = false;
            continue;
        }
        const int d = DefaultKind(i);
        // Both lists grow together, so position n in one matches position n in the other.
        // withDefault counts those that have a default value or expression.
        listed[kind - 1].push_back(i);
        listedDefault[kind - 1].push_back(d);
        if (d > 0) ++withDefault[kind - 1];
    }
    return ok;
}

int CFlaggedKeywordData::DefaultKind(int i) const {
    // Returns 2 for an expression, 1 for a value and 0 for neither. An expression wins over a
    // value and needs at least two characters; exactly -999 marks a missing value.
    if (expressions[static_cast<size_t>(i)].size() >= 2) return 2;
    return defaults[static_cast<size_t>(i)] == -999.0f ? 0 : 1;
}

bool CFlaggedKeywordData::Valid(int i) const {
    // The range test comes first so that a bad index never reaches the arrays. The reference must
    // be positive as well as not below the first command reference.
    return i >= 0 && i < Count() && dbids[static_cast<size_t>(i)] > 10000000 &&
           references[static_cast<size_t>(i)] >= VetraExpGetFirstCommandReference(1) &&
           references[static_cast<size_t>(i)] > 0;
}

bool CFlaggedKeywordData::ReadCurrentValues() {
    bool all = true;
    for (int i = 0; i < Count(); ++i) {
        // An invalid entry keeps the zeros and empty text set by Load, and the others are still
        // read; the false result only says that some were skipped.
        if (!Valid(i)) {
            all = false;
            continue;
        }
        std::string text;
        int st = 0, res = 0;
        Extora_RetrieveStringAndStatus(static_cast<int>(dbids[static_cast<size_t>(i)]), &text, &st, &res, -1, 1, 6, -1,
                                       static_cast<int>(references[static_cast<size_t>(i)]), 1, nullptr);
        status[static_cast<size_t>(i)] = st;
        reserved[static_cast<size_t>(i)] = res;
        texts[static_cast<size_t>(i)] = text;
    }
    return all;
}

// Stores the defaults of one entry, or of the whole set when entry is negative. Any failure makes
// the result minus the number of failures, hiding the successes: 5 installed and 2 failed give -2.
// Without a callback nothing is stored.
int CFlaggedKeywordData::InstallDefaults(const std::function<bool()>& afterStore, int entry) {
    if (!afterStore) return 0;
    int installed = 0, failed = 0;
    // An entry past the end gives an empty range, so the result is 0.
    const int from = entry < 0 ? 0 : entry, to = entry < 0 ? Count() : std::min(entry + 1, Count());
    for (int i = from; i < to; ++i) {
        const size_t u = static_cast<size_t>(i);
        if (complianceOnly && kinds[u] != 1) continue;
        const int d = DefaultKind(i);
        // Having no default is not a failure; the user has to supply that input.
        if (d == 0) continue;
        const int dbid = static_cast<int>(dbids[u]);
        const int reference = static_cast<int>(references[u]);
        const int command = dbid > 0 ? Extora_DBIDToCommand(dbid) : 0;
        const int keyword = dbid > 0 ? Extora_DBIDToKeyword(dbid) : 0;
        const int element = dbid > 0 ? Extora_DBIDToArray(dbid, 0) : 0;
        // The keyword's command must be the one the reference belongs to, otherwise the value
        // would go to a component of another type.
        if (dbid < 1 || reference < 1 || command < 1 || command != VetraExpGetCommandFromReference(reference) ||
            keyword < 1) {
            ++failed;
            continue;
        }
        int stored = 0;
        if (d == 1) {
            const int type = VetraExpGetKeywordType(keyword);
            // The keyword type decides what the data pointer must point to: a float for this
            // group, an int symbol for the next. Types in neither group count as failed.
            if (type == 1 || type == 5 || type == 6 || type == 7 || type == 11 || type == 15 || type == 16) {
                const float value = defaults[u];
                stored = VetraSetData(command, keyword, &value, reference, 0, 1, element, 5, 0, 1, 0, 0, 1, 1, 1);
            } else if (type == 2 || type == 3 || type == 8 || type == 10 || type == 12 || type == 13 || type == 18) {
                int symbol = static_cast<int>(defaults[u]);
                const int symbolType = VetraExpGetKeywordSymbolType(keyword);
                // For symbol types above 98 the stored default is a symbol value and has to be
                // converted to an index first. A result of 0 or less is not stored and counts as
                // failed.
                if (symbolType > 98) symbol = VetraExpSymbolValueAndTypeToIndex(symbol, symbolType);
                stored = symbol > 0 ? VetraSetData(command, keyword, &symbol, reference, 0, 1, element, 5, 0, 0, 0, 0,
                                                   1, 1, 1)
                                    : 0;
            } else {
                ++failed;
                continue;
            }
        } else {
            const std::string& e = expressions[u];
            stored = VetraSetData(command, keyword, e.c_str(), reference, 0, 1, element, 6, 0, 0,
                                  static_cast<int>(e.size()), 0, 1, 1, 1);
        }
        if (stored <= 0) {
            ++failed;
            continue;
        }
        // A stored default counts as installed only if the callback agrees; if it returns false,
        // the entry is in neither count.
        if (afterStore()) ++installed;
    }
    return failed > 0 ? -failed : installed;
}

// Lists the entries chosen by Load, so a compliance-only load shows just the first group. An empty
// group gets no heading, and numbering restarts at 1 in the second.
std::string FlaggedListText(const CFlaggedKeywordData& data, bool debug) {
    std::string text;
    for (int k = 0; k < 2; ++k) {
        if (data.listed[k].empty()) continue;
        if (!text.empty()) text += "\r\n\r\n";
        text += k == 0 ? "Building Inputs Required for Energy Code Complaince Analysis:"
                       : "Building Inputs Required for Energy Code Permit Submittal:";
        int number = 0;
        for (int i : data.listed[k]) {
            const size_t u = static_cast<size_t>(i);
            const int dbid = static_cast<int>(data.dbids[u]);
            const int command = Extora_DBIDToCommand(dbid);
            char name[256] = {0};
            // The name lookup counts from 0 while commands count from 1. An unknown command leaves
            // the name empty but the line is still written.
            if (command > 0) KLOOMGetCommandName(command - 1, name, 1);
            const char* component = Extora_GetComponentName(command, static_cast<int>(data.references[u]));
            text += MissingInputsListLine(++number, name, component ? component : "", data.shortTexts[u],
                                          KeywordPart(dbid, debug, false), data.defaults[u], data.expressions[u]);
        }
    }
    return text;
}

// Gives " (keyword NAME) " in debug mode, " (NAME) " when always is set, which wins over debug,
// and an empty string when neither is set or the keyword has no name.
std::string KeywordPart(int dbid, bool debug, bool always) {
    if (!debug && !always) return std::string();
    const int keyword = dbid > 0 ? Extora_DBIDToKeyword(dbid) : 0;
    char name[256] = {0};
    if (keyword < 1 || KLOOMGetKeywordName(keyword - 1, name, 1) <= 0 || !name[0]) return std::string();
    const int element = Extora_DBIDToArray(dbid, 0);
    std::string part = std::string(always ? " (" : " (keyword ") + name;
    // Elements count from 0 but are shown from 1, so element 2 appears as "[3]". Element 0 gets
    // "[1]" only if the keyword holds several values and is not of type 4.
    if (element > 0 || (VetraExpGetKeywordType(keyword) != 4 && VetraExpGetKeywordValueLength(keyword) > 1))
        part += "[" + std::to_string(element + 1) + "])";
    else
        part += ")";
    return part + " ";
}

// Repeats the library's check and the missing-inputs dialog until nothing is flagged, the user
// goes on without a change, or the check is refused. A false result carries its reason in
// resultCode and message, though both may be 0 and empty.
bool PreComplianceAnalysisCheck(CKelvoBaseClass& base, PreCheckHost& host, const AnalysisCall& call, bool interactive,
                                bool& complianceOnly, std::string& message, int& resultCode) {
    complianceOnly = host.CompAnalysisType() == 1;
    resultCode = 0;
    bool again = true, accepted = false;
    while (again && resultCode == 0) {
        again = false;
        base.PreliminaryComplianceAnalysisCheck("", call.projectFolder, call.inputFile, call.engineFolder, "",
                                                call.weatherFolder, call.stepLabel, ReportDefinitionSetting(), 0,
                                                call.finalStep, call.debug, call.flags.empty() ? nullptr : call.flags.data(),
                                                call.commandCount, message, &resultCode);
        // A message alone is enough to refuse, even with code 0; a code without a message gets a
        // general text so the caller has something to show.
        if (resultCode != 0 || !message.empty()) {
            if (resultCode != 0 && message.empty()) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "Building design failed pre-compliance analysis check (error code: %d).", resultCode);
                message = text;
            }
            // An earlier round may have set this to true before asking for another check, so it
            // has to be reset here.
            accepted = false;
            break;
        }
        // Read again after the library call, as the lists below must follow the current analysis
        // type.
        complianceOnly = host.CompAnalysisType() == 1;
        if (base.GetNumKeywordFlagEntries(complianceOnly ? 1 : -1) < 1) {
            accepted = true;
            break;
        }
        CFlaggedKeywordData data(base);
        data.Load(complianceOnly);
        data.ReadCurrentValues();
        if (!interactive) {
            // Unattended: no dialog; the missing inputs are the message.
            message = MissingInputsHeader(static_cast<int>(data.listed[0].size()),
                                          static_cast<int>(data.listed[1].size())) +
                      "\r\n" + FlaggedListText(data, call.debug != 0);
            resultCode = -2;
            accepted = false;
            break;
        }
        bool installed = false, save = false;
        const int choice = host.MissingInputsDialog(data, installed);
        if (choice == 0) {
            resultCode = -2;
            message = "User chose Cancel from 'Compliance Analysis Missing Inputs' dialog.";
            accepted = false;
        } else if (choice == 1 || choice == 2) {
            accepted = true;
            // Changing the analysis type changes which inputs are required, so the check is
            // repeated and the project saved. With the type unchanged, another round follows only
            // if defaults were installed; otherwise the run goes on with inputs still missing.
            if (choice != host.CompAnalysisType()) {
                host.StoreAnalysisType(choice);
                complianceOnly = choice == 1;
                again = save = true;
            } else {
                again = save = installed;
            }
        } else if (choice == 3) {
            int specified = 0;
            // Accepting the tree dialog repeats the check even if nothing was entered, but the
            // project is saved only when something was.
            if (host.TreeDialog(data, specified)) {
                accepted = true;
                again = true;
                save = specified > 0;
            } else {
                resultCode = -3;
                message = "User chose Cancel from 'View/Specify Compliance Analysis Inputs' dialog.";
                accepted = false;
            }
        } else {
            accepted = false;
        }
        // Saved before the next round starts. The save can change the project's path, which is why
        // callers compare it after the check.
        if (interactive && save) host.FileSaveAs();
        if (!accepted) break;
    }
    if (!accepted && host.ExpressionDumpOption() == 2) host.ResetErrFileFlags();
    return accepted;
}

// ---- missing-inputs dialog rules -----------------------------------------------------

std::string MissingInputsHeader(int c1, int c2) {
    char text[512];
    if (c1 > 0 && c2 > 0) {
        // The endings follow the counts: 1 and 3 give "1 building input has been flagged" and "3
        // have been flagged".
        std::snprintf(text, sizeof text,
                      "%d building input%s been flagged as required for any energy code compliance analysis to be "
                      "performed and %d ha%s been flagged as required for permit submittal:",
                      c1, c1 == 1 ? " has" : "s have", c2, c2 == 1 ? "s" : "ve");
        return text;
    }
    if (c1 <= 0 && c2 <= 0) return "- ERROR -";
    // Exactly one count is positive here, and it also chooses the wording. This form starts with a
    // line break, unlike the one for both counts.
    const int n = c1 > 0 ? c1 : c2;
    std::snprintf(text, sizeof text, "\n%d building input%s %s", n, n == 1 ? " has" : "s have",
                  c1 > 0 ? "been flagged as required for any energy code compliance analysis to be performed:"
                         : "been flagged as required for energy code permit submittal:");
    return text;
}

std::string MissingInputsListLine(int number, const std::string& typeName, const std::string& component,
                                  const std::string& shortText, const std::string& keywordPart, float defaultValue,
                                  const std::string& expression) {
    std::string defaultPart;
    // These tests must agree with DefaultKind, or the text would promise a default that
    // InstallDefaults does not store.
    if (expression.size() >= 2) {
        defaultPart = "(default expression provided)";
    } else if (defaultValue == -999.0f) {
        defaultPart = "(no default)";
    } else {
        char v[64];
        std::snprintf(v, sizeof v, "(default value = %g)", defaultValue);
        defaultPart = v;
    }
    const std::string componentPart = "  '" + component + "' ";
    // The line break comes first, so lines can be appended straight to a heading. An empty keyword
    // part is replaced by a space to keep the default text apart.
    return "\r\n(" + std::to_string(number) + ")  " + typeName + componentPart + " " + shortText +
           (keywordPart.empty() ? std::string(" ") : keywordPart) + defaultPart;
}

ButtonSet ChooseButtonSet(bool only, int c1, int c2, int w1, int w2, bool install) {
    // With only set, c2 and w2 play no part: c1 = 3, w1 = 3 and install give {0, 671, 0, 245},
    // while w1 = 2 gives {0, 673, 0, 247}.
    if (only) return (w1 == c1 && install) ? ButtonSet{0, 671, 0, 245} : ButtonSet{0, 673, 0, 247};
    if (c1 > 0 && c2 == 0) return (w1 == c1 && install) ? ButtonSet{0, 672, 0, 246} : ButtonSet{0, 673, 0, 248};
    if (c1 > 0) {
        // Both counts are positive here unless c2 is negative. Only when w1 reaches c1 with
        // install set does the second pair matter: c1 = 2, w1 = 2, c2 = 3, w2 = 1 gives {671, 673,
        // 245, 248}, and w2 = 3 gives {0, 672, 0, 246}.
        if (w1 < c1 || !install) return {0, 673, 0, 248};
        return w2 != c2 ? ButtonSet{671, 673, 245, 248} : ButtonSet{0, 672, 0, 246};
    }
    // Reached only when c1 is 0 or less, so the choice rests on w2, c2 and install.
    return (w2 >= c2 && install) ? ButtonSet{0, 672, 0, 246} : ButtonSet{671, 673, 245, 248};
}

}  // namespace compliance
