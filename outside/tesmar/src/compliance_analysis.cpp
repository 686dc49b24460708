// The compliance analysis of the engine-support object: the required-input
// check, the step sequence of rule lists, simulations and results lists, the
// input details file and the runs the analysis made.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "extora/writer.h"
#include "kelvoparse/standard.h"
#include "keyloom/keyloom.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/tesmar.h"

namespace tesmar {

// One required keyword of one component that has no value. PreliminaryComplianceAnalysisCheck
// fills the rows and GetAllKeywordFlagEntries hands them out as parallel lists.
struct FlagEntry {
    long dbid = 0;
    long reference = 0;
    // Copied from the flag of the ruleset's required input; GetNumKeywordFlagEntries counts by it.
    int kind = 0;
    std::string shortText, longText;
    float defaultValue = -999.0f;
    std::string expression;
};

// What the engine object keeps between calls. It is created on first need by State(), so the const
// getters test the pointer first and answer 0 or empty lists when it is null.
class ComplianceState {
public:
    // Kept from one analysis to the next: PerformComplianceAnalysis clears the runs and the last
    // step but leaves this in place.
    CKelvoBaseClass::ComplianceSimulator simulator;
    std::vector<FlagEntry> flags;
    // Parallel to runTimes: entry i of both belongs to the same finished run.
    std::vector<std::string> runNames;
    std::vector<long long> runTimes;
    std::vector<std::string> rulesetRunNames;
    // The last step entered, also one skipped because the ruleset lacks its list. It stays set
    // after a failure, so it tells where the analysis stopped.
    int lastStep = 0;
};

}  // namespace tesmar

namespace {

// Takes the pointer by reference so that the state made here stays with the owner. Callers that
// only read test the pointer themselves and do not create a state.
tesmar::ComplianceState& State(std::shared_ptr<tesmar::ComplianceState>& p) {
    if (!p) p = std::make_shared<tesmar::ComplianceState>();
    return *p;
}

// Chooses the branch in the step loop: the three list kinds share one, kRun has its own, and
// kReport does nothing there because the report is written after the loop.
enum StepKind { kList, kCheck, kRun, kResults, kReport };

struct Step {
    int number;
    StepKind kind;
    const char* list;  // rule list (kList, kCheck, kResults)
    int run;           // 0-3 for kRun and kResults
};

// Must stay in ascending order, since the loop stops at the first number above finalStep: with
// finalStep 10, steps 3 to 10 are taken and 12 is not reached. Each kResults entry follows the
// kRun entry with the same run index, whose output it reads. The numbers must also be in
// ComplianceAnalysisSteps, or messages fall back to "step N".
const Step kSteps[] = {
    {3, kList, "ProposedInput", -1},           {4, kCheck, "PreAnalysisCheck", -1},
    {5, kList, "PostProposedInput", -1},       {7, kRun, nullptr, 0},
    {8, kResults, "ProposedDesignDayResults", 0}, {9, kList, "ProposedHVACSizing", -1},
    {10, kList, "ProposedFinal", -1},          {12, kRun, nullptr, 1},
    {13, kResults, "ProposedFinalResults", 1}, {14, kList, "BudgetConversion", -1},
    {16, kRun, nullptr, 2},                    {17, kResults, "BudgetDesignDayResults", 2},
    {18, kList, "BudgetHVACSizing", -1},       {19, kList, "BudgetFinal", -1},
    {21, kRun, nullptr, 3},                    {22, kResults, "BudgetFinalResults", 3},
    {23, kList, "FinalCompliance", -1},        {999, kReport, nullptr, -1},
};

// Indexed by run 0 to 3; 0 and 2 are the design-day runs, for which the run periods are cut.
const char* const kDefaultRunNames[4] = {"T24 Proposed DD", "T24 Proposed", "T24 Standard DD", "T24 Standard"};

std::string StepText(int number) {
    for (const auto& s : CKelvoBaseClass::ComplianceAnalysisSteps())
        if (s.first == number) return s.second;
    return "step " + std::to_string(number);
}

// Gives a folder to which a file name can be appended directly: "a\b" becomes "a/b/". An empty
// folder stays empty, so the joined path remains relative instead of starting at the root.
std::string Slashed(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// Drops the extension in either case: "House.INP" gives "House". The length must exceed 4, so a
// name that is just ".inp" is kept and does not become empty.
std::string WithoutInp(const std::string& file) {
    if (file.size() > 4) {
        std::string tail = file.substr(file.size() - 4);
        // The unsigned char parameter matters: tolower is undefined for negative values, which a
        // plain char above 127 may have.
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        if (tail == ".inp") return file.substr(0, file.size() - 4);
    }
    return file;
}

// The run periods cut to their first day for a design-day run, and put back.
class RunPeriodCut {
public:
    // Sets each end date to its begin date: a period from 1/1 to 12/31 ends on 1/1 while this
    // object lives. The model changes at once, so everything that must see the short period has to
    // happen before destruction.
    explicit RunPeriodCut(cindrel::Model& m) : m_(m) {
        const int command = m.CommandIndex("RUN-PERIOD-PD");
        if (command <= 0) return;
        const int first = VetraExpGetFirstCommandReference(command);
        const int n = VetraExpGetCommandNumOccurences(command);
        const char* pairs[3][2] = {{"BEGIN-MONTH", "END-MONTH"}, {"BEGIN-DAY", "END-DAY"}, {"BEGIN-YEAR", "END-YEAR"}};
        for (int r = first; n > 0 && r < first + n; ++r)
            for (auto& p : pairs) {
                // Looked up for each component, because the keyword index depends on the
                // component's set as well as on the command.
                const int from = m.KeywordIndex(command, p[0], m.ComponentSet(r));
                const int to = m.KeywordIndex(command, p[1], m.ComponentSet(r));
                if (from <= 0 || to <= 0) continue;
                const cindrel::Value begin = m.Get(r, from, 0);
                // Without a begin value there is nothing to copy, so the end keyword is left alone
                // and not recorded for restoring.
                if (begin.status <= 0) continue;
                // The old end value is saved before the next line overwrites it; the destructor
                // has no other source for it.
                saved_.push_back({r, to, m.Get(r, to, 0)});
                m.SetNumber(r, to, 0, begin.number, cindrel::kStatusUser);
            }
    }
    ~RunPeriodCut() {
        for (const Saved& s : saved_) {
            // A value that was set goes back with its own status, not the user status the cut gave
            // it. One that had no value is returned to its default instead, since writing a number
            // would leave it looking as if it were given.
            if (s.value.status > 0)
                m_.SetNumber(s.reference, s.keyword, 0, s.value.number, s.value.status);
            else
                Extora_RestoreDefault(Extora_ComKeyArrToDBID(m_.CommandOfReference(s.reference), s.keyword, 0), 0,
                                      s.reference);
        }
    }

private:
    struct Saved {
        int reference, keyword;
        cindrel::Value value;
    };
    // A reference, so the model must outlive this object.
    cindrel::Model& m_;
    std::vector<Saved> saved_;
};

}  // namespace

// Built once and returned by reference, so the list stays valid for the caller. The numbers have
// gaps (5 is followed by 7), so look a step up by its number, as StepText does, and not by
// position. Keep the numbers in line with kSteps.
const std::vector<std::pair<int, std::string>>& CKelvoBaseClass::ComplianceAnalysisSteps() {
    static const std::vector<std::pair<int, std::string>> steps = {
        {3, "Evaluation of ProposedInput rulelist"},
        {4, "Perform Pre-Analysis Error Check"},
        {5, "Evaluation of PostProposedInput rulelist"},
        {7, "Proposed design day simulation"},
        {8, "Retrieval of proposed design day results"},
        {9, "Evaluation of ProposedHVACSizing rulelist"},
        {10, "Evaluation of ProposedFinal rulelist"},
        {12, "Proposed final simulation"},
        {13, "Retrieval of proposed final results"},
        {14, "Evaluation of BudgetConversion rulelist"},
        {16, "Budget design day simulation"},
        {17, "Retrieval of budget design day results"},
        {18, "Evaluation of BudgetHVACSizing rulelist"},
        {19, "Evaluation of BudgetFinal rulelist"},
        {21, "Budget final simulation"},
        {22, "Retrieval of budget final results"},
        {23, "Evaluation of FinalCompliance rulelist"},
        {999, "Write compliance report"},
    };
    return steps;
}

// Replaces the runner used by the simulation steps. With an empty one, an analysis that reaches
// such a step ends with code -3.
void CKelvoBaseClass::SetComplianceSimulator(ComplianceSimulator simulator) {
    State(m_compliance).simulator = std::move(simulator);
}

// Falls back run by run: if the ruleset names just the first two runs, run 2 still gives "T24
// Standard DD". A blank name in the ruleset counts as missing; a run outside 0 to 3 gives an empty
// string.
std::string CKelvoBaseClass::RuleSetGetSimulationRunName(int run) const {
    if (run < 0 || run > 3) return std::string();
    if (const tesmar::RulesetFile* f = GetRulesetFile())
        if (static_cast<size_t>(run) < f->simulationRuns.size() && !f->simulationRuns[static_cast<size_t>(run)].empty())
            return f->simulationRuns[static_cast<size_t>(run)];
    return kDefaultRunNames[run];
}

// Returns copies of both lists and their common length. After an analysis that stopped early the
// lists are empty, even if some of its runs had finished.
int CKelvoBaseClass::LoadRunNamesAndTimes(std::vector<std::string>& names, std::vector<long long>& times) const {
    names.clear();
    times.clear();
    if (!m_compliance) return 0;
    names = m_compliance->runNames;
    times = m_compliance->runTimes;
    return static_cast<int>(names.size());
}

// Returns 0 before the first analysis and also after one that was refused for want of a ruleset or
// building description.
int CKelvoBaseClass::GetLastAnalysisStep() const { return m_compliance ? m_compliance->lastStep : 0; }

// Walks the ruleset's required inputs over each component of the command and records those without
// a value. Returns 1 when the check was made, however many entries it found; 0, with result 1 and
// a message, means that it could not be made. The entries are then read through the two getters
// below.
int CKelvoBaseClass::PreliminaryComplianceAnalysisCheck(const std::string&, const std::string&, const std::string&,
                                                        const std::string&, const std::string&, const std::string&,
                                                        const std::string&, const std::string&, int, int, int,
                                                        const int*, int, std::string& message, int* result) {
    tesmar::ComplianceState& st = State(m_compliance);
    // Cleared before the early return too, so a refused check does not leave the entries of the
    // previous one.
    st.flags.clear();
    message.clear();
    if (result) *result = 0;
    cindrel::Model* m = cindrel::CurrentModel();
    const tesmar::RulesetFile* file = GetRulesetFile();
    if (!file || !m) {
        message = !file ? "No compliance ruleset is loaded." : "No building description is loaded.";
        if (result) *result = 1;
        return 0;
    }
    for (const tesmar::RulesetRequiredInput& q : file->requiredInputs) {
        const int command = m->CommandIndex(q.command);
        // A command or keyword the model does not know is passed over and gives no entry.
        if (command <= 0) continue;
        const int first = VetraExpGetFirstCommandReference(command);
        const int n = VetraExpGetCommandNumOccurences(command);
        // A command's components have consecutive references starting at first; the test on n
        // skips commands without any.
        for (int r = first; n > 0 && r < first + n; ++r) {
            const int keyword = m->KeywordIndex(command, q.keyword, m->ComponentSet(r));
            if (keyword <= 0) continue;
            // Not given: no value at all (neither the user's, a library's, a
            // link's nor the ruleset's, nor a dictionary default).
            if (m->Status(r, keyword, q.element) != cindrel::kStatusUndefined) continue;
            tesmar::FlagEntry e;
            e.dbid = Extora_ComKeyArrToDBID(command, keyword, q.element);
            e.reference = r;
            e.kind = q.flag;
            // Without a text from the ruleset the entry is labelled with the command and keyword
            // names, separated by a space.
            e.shortText = q.shortText.empty() ? q.command + " " + q.keyword : q.shortText;
            e.longText = q.longText;
            e.defaultValue = q.defaultValue;
            e.expression = q.defaultExpression;
            st.flags.push_back(e);
        }
    }
    return 1;
}

// A negative kind counts all entries; any other value counts those whose kind is equal to it.
int CKelvoBaseClass::GetNumKeywordFlagEntries(int kind) const {
    if (!m_compliance) return 0;
    int n = 0;
    for (const auto& e : m_compliance->flags)
        if (kind < 0 || e.kind == kind) ++n;
    return n;
}

// Index i refers to the same entry in all seven lists. They are emptied first, so the caller gets
// no old rows even when no check has been made.
int CKelvoBaseClass::GetAllKeywordFlagEntries(std::vector<long>& dbids, std::vector<long>& references,
                                              std::vector<int>& kinds, std::vector<std::string>& shortTexts,
                                              std::vector<std::string>& longTexts, std::vector<float>& defaults,
                                              std::vector<std::string>& expressions) const {
    dbids.clear(), references.clear(), kinds.clear(), shortTexts.clear(), longTexts.clear(), defaults.clear(),
        expressions.clear();
    if (!m_compliance) return 0;
    for (const auto& e : m_compliance->flags) {
        dbids.push_back(e.dbid);
        references.push_back(e.reference);
        kinds.push_back(e.kind);
        shortTexts.push_back(e.shortText);
        longTexts.push_back(e.longText);
        defaults.push_back(e.defaultValue);
        expressions.push_back(e.expression);
    }
    return static_cast<int>(dbids.size());
}

// Writes the value, status and unit of each keyword of the flagged commands. flags needs an
// element for each command up to the smaller of numCommands and 150. Returns 1 when the finished
// file stands under path, otherwise 0.
int CKelvoBaseClass::WriteVetraDetails(const std::string& path, const int* flags, int numCommands) const {
    cindrel::Model* m = cindrel::CurrentModel();
    if (!m || !flags || path.empty() || numCommands < 1) return 0;
    // The text is built under a temporary name and renamed at the end, so a partly written file
    // does not appear under the final name.
    const std::string part = path + ".part";
    // Binary mode, because the line ends are written out as "\r\n" and text mode on Windows would
    // double the carriage return.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return 0;
    // Commands count from 1 here, while flags and KLOOMGetCommandName count from 0, hence the
    // command - 1 in both places.
    for (int command = 1; command <= std::min(numCommands, 150); ++command) {
        if (!flags[command - 1]) continue;
        char name[256] = {0};
        if (KLOOMGetCommandName(command - 1, name, 1) <= 0 || !name[0]) continue;
        out << "COMMAND " << name << "\r\n";
        const int first = VetraExpGetFirstCommandReference(command);
        const int n = VetraExpGetCommandNumOccurences(command);
        for (int r = first; n > 0 && r < first + n; ++r) {
            out << "COMPONENT " << m->Name(r) << "\r\n";
            const int k0 = VetraExpGetFirstKeyword(command, r);
            const int nk = VetraExpGetNumKeywords(command, r);
            for (int k = k0; nk > 0 && k < k0 + nk; ++k) {
                char kw[256] = {0};
                if (KLOOMGetKeywordName(k - 1, kw, 1) <= 0 || !kw[0]) continue;
                // Clamped to 1 to 1000: a length of 0 still gives one pass, so a plain keyword is
                // written once.
                const int elements = std::max(1, std::min(VetraExpGetKeywordValueLength(k), 1000));
                for (int e = 0; e < elements; ++e) {
                    const int dbid = Extora_ComKeyArrToDBID(command, k, e);
                    std::string text;
                    int status = 0, reserved = 0;
                    Extora_RetrieveStringAndStatus(dbid, &text, &status, &reserved, -1, 1, 6, -1, r, 1, nullptr);
                    if (status <= 0 || text.empty()) continue;
                    const int type = KLOOMGetKeywordType(k);
                    // For these keyword types the retrieved text is replaced by the stored number.
                    // "%g" keeps six significant digits: 12.50 is written 12.5, and 1234567
                    // becomes 1.23457e+06.
                    if (type == 1 || type == 5 || type == 6 || type == 7 || type == 11 || type == 15 || type == 16) {
                        const cindrel::Value v = m->Get(r, k, e);
                        // A reserved word keeps its retrieved text, since its number would not
                        // show which word was given.
                        if (v.status > 0 && cindrel::ReservedKindOf(v.word) == cindrel::kReservedNone) {
                            char number[64];
                            std::snprintf(number, sizeof number, "%g", v.number);
                            text = number;
                        }
                    }
                    std::string unit;
                    if (const int u = KLOOMGetKeywordUnits(k); u > 0) Extora_SetUnitsString(u, &unit, 0);
                    out << "   " << kw;
                    // Elements are printed from 1 though e starts at 0; a keyword with a single
                    // element gets no index.
                    if (elements > 1) out << "[" << (e + 1) << "]";
                    out << " = " << text << " | " << status << " | " << unit << "\r\n";
                }
            }
        }
    }
    out.flush();
    // Tested after the flush, so that a failed write of buffered text counts too. The file is
    // closed before it is renamed or removed.
    const bool good = static_cast<bool>(out);
    out.close();
    if (!good || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return 0;
    }
    return 1;
}

// Runs the steps up to finalStep in table order. Returns 0 when completed, -1 for reported errors,
// -2 when cancelled, -3 when the model, ruleset or runner is missing or a simulation fails, and -4
// when run files or the report could not be written. The message is set in each case.
int CKelvoBaseClass::PerformComplianceAnalysis(const std::string& rulesetPath, const std::string& projectFolderIn,
                                               const std::string& inputFile, const std::string& engineFolder,
                                               const std::string&, const std::string& weatherFolder,
                                               const std::string& stepLabel, const std::string&, const std::string&,
                                               const std::string& reportDefinition, int, int, int, int finalStep, int,
                                               const int* flags, int numCommands, std::string& message,
                                               int* resultOut) {
    tesmar::ComplianceState& st = State(m_compliance);
    st.runNames.clear();
    st.runTimes.clear();
    st.lastStep = 0;
    message.clear();
    int result = 0;
    // Exits go through this, so the returned code and *resultOut agree; resultOut may be null.
    auto done = [&](int code) {
        if (resultOut) *resultOut = code;
        return code;
    };
    cindrel::Model* m = cindrel::CurrentModel();
    if (!IsRulesetLoaded() || !m) {
        message = !m ? "No building description is loaded." : "No compliance ruleset is loaded.";
        return done(-3);
    }
    const std::string projectFolder = Slashed(projectFolderIn);
    const std::string project = WithoutInp(inputFile);
    const std::string prefix = stepLabel.empty() ? std::string() : stepLabel + ":  ";
    // The incentive pass's runs keep the code pass's beside them: "T24" in
    // their names becomes "ECW" (or " - ECW" is appended).
    auto RunName = [this](int run, bool incentive) {
        std::string name = RuleSetGetSimulationRunName(run);
        if (!incentive) return name;
        // Replaces the first "T24" only: "T24 Proposed DD" becomes "ECW Proposed DD", while a
        // ruleset name such as "Proposed" becomes "Proposed - ECW".
        const size_t at = name.find("T24");
        return at == std::string::npos ? name + " - ECW" : name.replace(at, 3, "ECW");
    };
    // Done before the first rule list, because the check in step 4 and the final result are both
    // decided by the number of listed errors.
    ResetErrorListing();
    // The run options: the expression dump while the analysis runs, the
    // rule lists' times and the data model's logged errors and warnings
    // written however the analysis ends.
    struct Options {
        const ComplianceRunFlags& flags;
        std::string base;
        std::vector<std::string> rows, logged;
        cindrel::Model& model;
        // Index of the first model record not yet looked at. It starts at the current count, so
        // records from before this analysis are not logged.
        int seen;
        int step = 0;
        Options(const ComplianceRunFlags& f, const std::string& b, cindrel::Model& m)
            : flags(f), base(b), model(m), seen(m.NumErrors()) {
            if (flags.expressionDump >= 1) VetraExpSetErrFileFlags(1, 1, 1, (base + " - Expressions.txt").c_str());
            // A log of an earlier analysis is never taken for this one's.
            std::remove((base + " - Compliance Input Log.txt").c_str());
        }
        // The model's records since the last look (status 1 errors, 2
        // warnings), those the options log, under the step that raised them.
        void Collect() {
            const int n = model.NumErrors();
            if (n < seen) seen = 0;  // the model's list was reset meanwhile
            for (int i = seen; i < n; ++i) {
                const VetraErrorStruct* e = model.ErrorStruct(i);
                if (!e || !((e->status == 1 && flags.logErrors) || (e->status == 2 && flags.logWarnings))) continue;
                // The length is bounded by the array's size, so a message that fills it without a
                // terminator is not read past its end.
                std::string text(e->message, strnlen(e->message, sizeof e->message));
                while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                logged.push_back(std::string(e->status == 1 ? "Error" : "Warning") + " during step " +
                                 std::to_string(step) + " (" + StepText(step) + "): " + text);
            }
            seen = n;
        }
        // An empty header gives no header line. The file is closed before the stream is tested, so
        // an error in the last flush also drops the temporary file.
        static void Write(const std::string& path, const std::string& header, const std::vector<std::string>& lines) {
            const std::string part = path + ".part";
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            if (!header.empty()) out << header << "\r\n";
            for (const std::string& r : lines) out << r << "\r\n";
            out.close();
            if (!out || std::rename(part.c_str(), path.c_str()) != 0) std::remove(part.c_str());
        }
        // Runs on each return after this point, early ones included. The last Collect picks up the
        // records of the final step, which no later pass of the loop would fetch. The log is
        // written only if it has lines; the times file, when asked for, has at least its header.
        ~Options() {
            if (flags.expressionDump >= 1) VetraExpSetErrFileFlags(0, 0, 0, nullptr);
            Collect();
            if (!logged.empty()) Write(base + " - Compliance Input Log.txt", std::string(), logged);
            if (flags.evalTimeCsv) Write(base + " - Rule Times.csv", "Step,Rule list,Seconds", rows);
        }
    } options(m_runFlags, projectFolder + project, *m);
    std::vector<std::string> names;
    std::vector<long long> times;
    for (const Step& step : kSteps) {
        if (step.number > finalStep) break;
        // Must come before options.step changes, so that the records raised by the previous step
        // are logged under its number.
        options.Collect();
        options.step = step.number;
        st.lastStep = step.number;
        std::string why;
        if (step.kind == kList || step.kind == kCheck || step.kind == kResults) {
            // A list the ruleset lacks is skipped without a message. For the check step this also
            // skips the error count that could stop the analysis.
            if (!HasRuleList(step.list)) continue;
            // The base name must match the one the simulation step used: run 0 of "House" wrote
            // "House - T24 Proposed DD.inp" and is read here under the same name without ".inp".
            // The setting lasts for this list's evaluation and is replaced right after it.
            if (step.kind == kResults)
                SetSimulationResultFiles(engineFolder,
                                         projectFolder + project + " - " + RunName(step.run, reportDefinition == "ECW"));
            // A steady clock, so that a change of the system time does not distort the measured
            // seconds.
            const auto started = std::chrono::steady_clock::now();
            EvalRuleList(step.list, 0, why);  // its failures are rows of the error list
            if (m_runFlags.evalTimeCsv) {
                char row[160];
                std::snprintf(row, sizeof row, "%d,\"%s\",%.6f", step.number, step.list,
                              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
                options.rows.push_back(row);
            }
            if (step.kind == kResults) SetSimulationResultFiles(engineFolder, std::string());
            // Written after the evaluation, so the details show the building as the list left it.
            // The return value is not used: a failed details file does not stop the analysis.
            if (step.kind == kList && flags && numCommands > 0)
                WriteVetraDetails(projectFolder + project + " - " + step.list + " Details.txt", flags, numCommands);
            if (step.kind == kCheck) {
                long errors = 0;
                GetErrorCount(7, &errors);
                // This is the one list whose errors end the analysis at once, before the first
                // simulation. Errors listed by later steps are counted after the loop.
                if (errors > 0) {
                    message = prefix + "The pre-analysis error check found " + std::to_string(errors) +
                              (errors == 1 ? " error" : " errors") + "; the analysis stopped.";
                    return done(-1);
                }
            }
        } else if (step.kind == kRun) {
            const std::string runName = RunName(step.run, reportDefinition == "ECW");
            const std::string runFile = project + " - " + runName + ".inp";
            const bool sizing = step.run == 0 || step.run == 2;
            int written = 0;
            {
                // Null for the full runs. The cut has to cover both the input file and the
                // standard files below; its block ends before the simulator is called, so the
                // model has its full periods back by then.
                std::unique_ptr<RunPeriodCut> cut(sizing ? new RunPeriodCut(*m) : nullptr);
                // The run's input as the engine gets it, then its standard files.
                written = WriteVetraToFile((projectFolder + runFile).c_str(), 0, 1) == 1 ? 0 : -1;
                if (written == 0) {
                    // The folders and the standard-file writer are set first, because
                    // WriteVetraStdFile takes no arguments. The run file is passed without its
                    // folder here, unlike in the call above.
                    CindrelInitFileDirInfo(projectFolder.c_str(), engineFolder.c_str(), runFile.c_str(), 0);
                    Cindrel_SetStdFileWriter(Kelvoparse_WriteStandardFiles);
                    written = WriteVetraStdFile();
                }
            }
            // -1 can come from the input file; otherwise this is the code WriteVetraStdFile
            // returned, which the message passes on.
            if (written != 0) {
                message = prefix + StepText(step.number) + " failed: the run's files could not be written (" +
                          projectFolder + runFile + ", code " + std::to_string(written) + ").";
                return done(-4);
            }
            // Tested after the files are written, so without a runner the input of this run is
            // still left in the project folder.
            if (!st.simulator) {
                message = prefix + StepText(step.number) + " failed: no simulation runner is available.";
                return done(-3);
            }
            ComplianceSimulation sim;
            sim.run = step.run;
            sim.step = step.number;
            sim.caption = prefix + StepText(step.number) + " - " + runName;
            sim.runName = runName;
            sim.projectFolder = projectFolder;
            sim.engineFolder = engineFolder;
            sim.weatherFolder = weatherFolder;
            sim.runFile = runFile;
            sim.bypassPrompts = m_runFlags.bypassPrompts != 0;
            // The runner answers 0 for success and 2 for a cancelled run; any other code is a
            // failure, explained by the text it puts in why.
            const int code = st.simulator(sim, why);
            if (code == 2) {
                message = prefix + "Compliance analysis cancelled during the " + StepText(step.number) + ".";
                return done(-2);
            }
            if (code != 0) {
                message = prefix + StepText(step.number) + " failed" + (why.empty() ? "." : ": " + why);
                return done(-3);
            }
            names.push_back(runName);
            // The time at which the run ended, in the units of std::time.
            times.push_back(static_cast<long long>(std::time(nullptr)));
        }
    }
    // Reached only when no step returned early; that is why a stopped analysis shows no runs.
    st.runNames = names;
    st.runTimes = times;
    long errors = 0;
    GetErrorCount(7, &errors);
    // Reported errors change the result but do not keep the report from being written.
    if (errors > 0) result = -1;
    // Step 999: the report, through the definition file the setting names or
    // the built-in report of the code version.
    if (finalStep >= 999) {
        const std::string projectPath = projectFolder + project;
        int ok = 0;
        if (IsReportDefinitionFile(reportDefinition)) {
            LoadAndGeneratePDFFile(reportDefinition, projectPath, &ok);
        } else {
            const bool incentive = reportDefinition == "ECW";
            const std::string file =
                ComplianceReportFileName(projectPath, incentive ? 1 : 0, false, reportDefinition, rulesetPath);
            ok = WriteComplianceReport(file, ComplianceReportKind(reportDefinition, m_codeVersion, false));
        }
        // A failed report returns -4, which takes the place of the -1 for reported errors.
        if (!ok) {
            message = prefix + StepText(999) + " failed: " + GetLastReportError();
            return done(-4);
        }
    }
    // With finalStep 11 the last step taken is 10, and the message ends "completed following the
    // Evaluation of ProposedFinal rulelist."; with 999 it is just "Compliance analysis completed."
    if (result == 0)
        message = prefix + "Compliance analysis completed" +
                  (finalStep < 999 ? " following the " + StepText(st.lastStep) + "." : ".");
    else
        message = prefix + "Compliance analysis completed with " + std::to_string(errors) +
                  (errors == 1 ? " reported error." : " reported errors.");
    return done(result);
}
