/*
 * Keeps the list of compliance rulesets found on disk, ties it to the project's ComplianceRules
 * property, and loads the chosen ruleset into the engine. Setup reads the folder and offers each
 * entry as a symbol; loading then turns the project's choice into a file, has the engine read it,
 * and runs the rule lists that belong to the occasion. The property holds an entry's position plus
 * one, with 0 for none, so the list must be set up before a choice is read. The list, the active
 * flags and the code version share one static state, and the engine, message boxes and cursor are
 * reached through replaceable services.
 */
#include "compliance/compliance_rulesets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QGuiApplication>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "shell/zq2_app.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

namespace compliance {

namespace {

constexpr int kComplianceCommand = 93;  // the input language's COMPLIANCE

// A codeVersion of -1 means that no entry is chosen or that none has been applied yet.
struct State {
    RulesetList list;
    bool rulesetActive = false;
    bool incentiveActive = false;
    int codeVersion = -1;
};

State& St() {
    static State s;
    return s;
}

std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

long RulesID() { return ZIV_GetDatabaseID("Project:ComplianceRules", 0); }
int ProjectType() { return ZIV_GetDBComponentID("Project"); }
// The component type must be known and the model must hold at least one project object before its
// properties can be read.
bool HaveProject() { return ProjectType() > 0 && ZIV_GetNumObjects(ProjectType()) > 0; }

// The flag is kept twice, here and as a util global. Change it through this setter, or the two
// copies drift apart; the incentive flag below follows the same rule.
void SetActive(bool on) {
    St().rulesetActive = on;
    util::g_bComplianceRulesetActive = on ? 1 : 0;
}
void SetIncentive(bool on) {
    St().incentiveActive = on;
    util::g_bIncentiveRulesetActive = on ? 1 : 0;
}

// The engine is looked up at each call and not stored, so the service follows the application
// object and gives null while there is none.
ComplianceServices MakeDefaults() {
    ComplianceServices s;
    s.engineSupport = []() -> CKelvoBaseClass* {
        shell::CZq2App* app = shell::GetZq2App();
        return app ? app->m_pKelvoBase : nullptr;
    };
    s.createDefaultComponent = [](int command) {
        shell::CMainFrame* frame = shell::GetMainFrame();
        if (!frame) return false;
        // A wizard project's building is made from its wizard data and is
        // not edited in detail: the ruleset's own data component is made in
        // the model directly (it is no edit of the building).
        if (!util::IsDetailedEditAllowed(0)) {
            cindrel::Model* m = cindrel::CurrentModel();
            // This path does not go through the frame, so it checks for itself that the model
            // still has room for another component of this kind.
            if (!m || VetraExpCanCreateAnother(command) <= 0) return false;
            const char* type = shell::GetComponentTypeString(command);
            return m->CreateComponent(command, type && *type ? type : "Compliance") > 0;
        }
        return frame->CreateDefaultComponent(command, frame);
    };
    s.messageBox = [](const std::string& text, const std::string& caption, unsigned style) {
        return platform::MessageBox(text, caption, style);
    };
    s.statusText = [](const std::string& text) { shell::SetMainFrameStatusText(text.c_str()); };
    s.waitCursor = [](bool on) {
        // Without an application object there is no cursor to change. Qt stacks override cursors,
        // so each call with true needs one with false.
        if (!qApp) return;
        if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::restoreOverrideCursor();
    };
    return s;
}

// The wait cursor while a rule list runs.
class Waiting {
public:
    // Tying the cursor to a scope restores it on every way out, an exception included. Copying is
    // deleted because a second destructor would restore a cursor it had not set.
    Waiting() { Services().waitCursor(true); }
    ~Waiting() { Services().waitCursor(false); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
};

void Show(const std::string& text, unsigned style = platform::MB_OK) { Services().messageBox(text, "", style); }

// The folder of the rulesets with a trailing "/" (absolute).
std::string ComplianceFolder() {
    std::string folder = util::ReadINIString("paths", "CompliancePath", "Compliance\\", true, -1);
    // Both the default and a configured path may use backslashes; turning them into "/" first lets
    // the check for a trailing separator look for one character only.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Tests just the last three characters, without regard to case, so "Rules.BIN" passes. The length
// check keeps substr from being given a wrapped-around start.
bool EndsWithBin(const std::string& name) {
    if (name.size() < 3) return false;
    std::string tail = name.substr(name.size() - 3);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "bin";
}

bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Symbol 0 (the none text) and the entries given, in entry order.
bool RebuildSymbols(bool availableOnly) {
    // Overwriting empties the old symbols, so a failure here returns before anything is added.
    const long id = RulesID();
    if (id <= 0 || ZIV_OverwriteSymbolList(id, 1) != 1 || ZIV_AddSymbolDepList(id, 0, -1.0, -1.0) != 1) return false;
    ZIV_AddSymbol(id, 0, UI(15, 0).c_str());
    const RulesetList& l = St().list;
    // Skipped entries keep their numbers. With entries 1, 2 and 3 and entry 2 unavailable, the
    // symbols are 0, 1 and 3, and a stored 3 still leads to index 2 of the full list.
    for (int i = 0; i < l.Count(); ++i)
        if (!availableOnly || l.available[static_cast<size_t>(i)])
            ZIV_AddSymbol(id, i + 1, l.labels[static_cast<size_t>(i)].c_str());
    return true;
}

// Gives false when there is no project, no property or no value to read, and v is then not to be
// relied on. The number is not checked against the list, so callers test the range themselves.
bool ChosenEntry(int& v) {
    v = 0;
    const long id = RulesID();
    return HaveProject() && id > 0 && ZIV_SetDataInteger(id, &v) != 0;
}

// The text of the project's choice: its symbol's text.
std::string ChoiceText() {
    int v = 0, count = 0;
    // The text is found by symbol value and not by position, because a filtered symbol list has
    // gaps in its numbers. No match gives an empty string.
    if (!ChosenEntry(v)) return std::string();
    const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, RulesID());
    for (int i = 0; i < count; ++i) {
        int value = -1;
        const char* text = ZIV_GetSymbolData(&value, list, i);
        if (text && value == v) return text;
    }
    return std::string();
}

}  // namespace

// This is the live list and not a copy, so changes made through the reference are seen by every
// function here.
RulesetList& Rulesets() { return St().list; }
bool RulesetActive() { return St().rulesetActive; }
bool IncentiveRulesetActive() { return St().incentiveActive; }

bool ComplianceCommandsEnabled() {
    return shell::g_nProgramMode == 0 && RulesetActive() && shell::g_bEnableComplianceAnalysis != 0;
}
int CodeVersion() { return St().codeVersion; }

// The defaults are made on the first call. An assignment through the reference replaces a service
// for all later calls, until ResetServices restores the whole set.
ComplianceServices& Services() {
    static ComplianceServices s = MakeDefaults();
    return s;
}
void ResetServices() { Services() = MakeDefaults(); }

// The util globals mirror the two flags and are not part of State, so they must be cleared by
// hand.
void ResetComplianceState() {
    St() = State();
    util::g_bComplianceRulesetActive = 0;
    util::g_bIncentiveRulesetActive = 0;
}

// Returns 1 on every path, so the result does not tell whether rulesets were found; the list's
// count does. All entries are offered at this stage, unavailable ones too, so that the text of an
// older project's choice can still be looked up during loading.
int SetupComplianceRulesetSymbolList() {
    RulesetList& l = St().list;
    l = RulesetList();
    const long id = RulesID();
    if (id <= 0 || ZIV_OverwriteSymbolList(id, 1) != 1) return 1;
    if (ZIV_AddSymbolDepList(id, 0, -1.0, -1.0) != 1) return 1;
    ZIV_AddSymbol(id, 0, UI(15, 0).c_str());
    // The folder is read by its path: neither the working folder nor any
    // other process-wide state changes.
    const std::string folder = ComplianceFolder();
    // The error_code forms keep a missing or unreadable folder from throwing. The list then stays
    // empty and just the none symbol is offered.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return 1;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fileError;
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(fileError) && EndsWithBin(name)) names.push_back(name);
    }
    // Entry numbers depend on the reading order and directory order is unspecified, so sorting
    // gives the same numbers for the same set of files.
    std::sort(names.begin(), names.end());
    CKelvoBaseClass* base = Services().engineSupport ? Services().engineSupport() : nullptr;
    // The local engine stands in when the application has none, so labels can be read before the
    // application's engine exists.
    CKelvoBaseClass local;
    if (!base) base = &local;
    std::string current;
    try {
        for (const std::string& name : names) {
            current = folder + name;
            std::vector<std::string> labels;
            std::vector<int> versions, flags;
            const int n = base->LoadCodeVersionLabels(current, labels, versions, flags);
            // One file can give several entries. If the first file holds two and the second holds
            // one, they become symbols 1, 2 and 3, and the first two share a file name.
            for (int i = 0; i < n; ++i) {
                l.files.push_back(name);
                l.codeVersions.push_back(static_cast<std::int16_t>(versions[static_cast<size_t>(i)]));
                l.available.push_back(static_cast<std::int16_t>(flags[static_cast<size_t>(i)]));
                l.labels.push_back(labels[static_cast<size_t>(i)] + " (" + name + ")");
                // Count is read after the four lists have grown, so it already equals the new
                // entry's index plus one.
                ZIV_AddSymbol(id, l.Count(), l.labels.back().c_str());
            }
        }
    } catch (const CKelvoLibException& e) {
        // The try block encloses the whole loop, so a file that throws ends the reading. Entries
        // added before it stay in the list and later files are not tried.
        Show(e.GetErrorMessage(), platform::MB_OK | platform::MB_ICONERROR);
    } catch (const std::exception&) {
        Show("Unexpected error loading compliance ruleset file \n'" + current +
                 "'.  Remove this file from the Compliance directory before attempting this operation again.",
             platform::MB_OK | platform::MB_ICONERROR);
    } catch (...) {
        Show("Unknown exception thrown from ZqCompliance: SetupComplianceRulesetSymbolList()",
             platform::MB_OK | platform::MB_ICONERROR);
    }
    return 1;
}

// Moves a project off an entry that is no longer offered, then narrows the symbols to the
// available ones. If entry 2 is unavailable and entry 4 is available with the same file and code
// version, the stored value changes from 2 to 4. Without such a twin the value stays as it is.
void UpdateComplianceRulesetSymbolList() {
    RulesetList& l = St().list;
    int v = 0;
    const long id = RulesID();
    if (ChosenEntry(v) && v >= 1 && v <= l.Count() && !l.available[static_cast<size_t>(v - 1)]) {
        for (int i = 0; i < l.Count(); ++i) {
            const size_t k = static_cast<size_t>(i);
            if (i == v - 1 || !l.available[k]) continue;
            if (!SameNoCase(l.files[k], l.files[static_cast<size_t>(v - 1)]) ||
                l.codeVersions[k] != l.codeVersions[static_cast<size_t>(v - 1)])
                continue;
            int value = i + 1;
            // The value keeps its data status.
            const int status = ZIV_GetBDDataStatus(id);
            // A status of 0 or less cannot be carried over, so the value then counts as user
            // defined.
            ZIV_SetBDData(id, orlimo::kInteger, &value, 0, -1, status > 0 ? status : ORLIMO_STATUS_USER_DEFINED);
            break;
        }
    }
    // This comes last because it removes the symbols of unavailable entries; the replacement above
    // works from the full list.
    RebuildSymbols(true);
}

// The stored choice counts from 1 and the list from 0, hence the minus one. A choice of 0 or one
// beyond the list resets the version to -1 and leaves the engine's version untouched.
void ApplyComplianceCodeVersion() {
    const RulesetList& l = St().list;
    int v = 0;
    if (ChosenEntry(v) && v >= 1 && v <= l.Count()) {
        St().codeVersion = l.codeVersions[static_cast<size_t>(v - 1)];
        if (CKelvoBaseClass* base = Services().engineSupport()) base->SetCodeVersion(St().codeVersion);
    } else {
        St().codeVersion = -1;
    }
}

// With useDefault the preferred ruleset is first written into the project, and the file is then
// worked out from the stored choice as usual. It returns false with an empty path when the project
// has no choice, chose none, or holds a number outside the list.
bool GetComplianceRulesetFile(std::string& out, bool useDefault) {
    out.clear();
    if (!HaveProject()) return false;
    const long id = RulesID();
    const RulesetList& l = St().list;
    if (useDefault && id > 0) {
        const std::string text = util::ReadINIString("preferences", "DefaultComplianceRuleset", "", false, -1);
        const std::string chosen = text.empty() ? UI(15, 0) : text;
        const int status = text.empty() ? ORLIMO_STATUS_PROGRAM_DEFAULT : ORLIMO_STATUS_USER_DEFINED;
        // The property holds the entry's number: the text is the label of
        // the entry it names (the none text: 0).
        int value = -1;
        // The none text settles the value at 0, which also keeps the label search from running. A
        // label that matches no entry leaves -1, so nothing is written and the project's existing
        // choice stands.
        if (chosen == UI(15, 0)) value = 0;
        for (int i = 0; i < l.Count() && value < 0; ++i)
            if (l.labels[static_cast<size_t>(i)] == chosen) value = i + 1;
        if (value >= 0) ZIV_SetBDData(id, orlimo::kInteger, &value, 0, -1, status, 0, 1);
    }
    int v = 0;
    if (!ChosenEntry(v) || v < 1 || v > l.Count() || l.files[static_cast<size_t>(v - 1)].empty()) return false;
    out = ComplianceFolder() + l.files[static_cast<size_t>(v - 1)];
    return true;
}

void ClearComplianceRuleset(bool showStatus) {
    if (showStatus) Services().statusText(UI(13, 6));
    // Starts at 1 so that having no engine does not show the failure message. The ruleset is
    // marked inactive whether or not the engine's reset succeeds.
    int ok = 1;
    if (CKelvoBaseClass* base = Services().engineSupport()) base->RuleProcInit(1, 1, &ok);
    if (!ok) Show(UI(13, 7), platform::MB_OK | platform::MB_ICONERROR);
    SetActive(false);
    if (showStatus) Services().statusText("");
}

// Loads the project's ruleset and returns the engine's read result, 0 if nothing was read. Mode 0
// runs the file-new rule list and mode 1 the file-open one, and both then narrow the symbol list;
// mode 2, used after a change on a screen, does neither. SetupComplianceRulesetSymbolList must
// have filled the list before this is called.
int LoadComplianceRuleset(bool showStatus, bool useDefault, int mode) {
    // The old version and incentive state are dropped first, so a failed load cannot leave those
    // of the previous ruleset behind.
    St().codeVersion = -1;
    SetIncentive(false);
    CKelvoBaseClass* base = Services().engineSupport();
    if (base)
        base->SetRuleMessageBoxHook([](const std::string& text) { Services().messageBox(text, "", platform::MB_OK); });
    std::string file;
    int read = 0;
    if (!base || !GetComplianceRulesetFile(file, useDefault)) {
        ClearComplianceRuleset(showStatus);
    } else {
        if (showStatus) Services().statusText(UI(13, 5));
        base->Kv_RuleProcRead(file, 0, &read);
        if (read == 0) {
            // Nothing of the file is loaded: the ruleset is not active (the
            // commands that need one stay disabled).
            std::string text = UI(10, 51);
            if (!base->GetLastRulesetError().empty()) text += "\n\n" + base->GetLastRulesetError();
            Show(text, platform::MB_OK | platform::MB_ICONSTOP);
            SetActive(false);
        } else {
            // The rules need a compliance component in the model, so one is created if none
            // exists. If that fails, the code version stays at -1 and the file-new or file-open
            // list is not run.
            bool haveComponent = VetraExpGetCommandNumOccurences(kComplianceCommand) > 0;
            if (!haveComponent)
                haveComponent = Services().createDefaultComponent && Services().createDefaultComponent(kComplianceCommand);
            if (!haveComponent) {
                Show(UI(4, 19), platform::MB_OK);
            } else {
                // The code version goes to the engine before the rule lists run, so that they are
                // evaluated under the chosen entry's version.
                ApplyComplianceCodeVersion();
                const std::string text = ChoiceText();
                SetIncentive(!text.empty() && text.find("Ecowend") != std::string::npos);
                std::string message;
                if (mode == 0 || mode == 1) {
                    // The scope ends after the message, so the cursor is restored before the
                    // default symbol values are set.
                    Waiting wait;
                    const int shown =
                        mode == 0 ? base->EvaluateFileNewRulelist(message) : base->EvaluateFileOpenRulelist(message);
                    if (shown) Show(message);
                }
                base->DefaultSymbolValues(-1, -1);
            }
            // The question appears only if both settings are 0, so turning on evaluation after
            // edits also suppresses it. Answering No skips just the input rules; the ruleset still
            // becomes active.
            bool evaluate = true;
            // Without a setting the input rules run after an open (no question).
            if (util::ReadINIInt("preferences", "EvalCompRulesFollowingEdits", 0) == 0 &&
                util::ReadINIInt("preferences", "EvalCompRulesFollowingOpen", 1) == 0)
                evaluate = Services().messageBox(UI(10, 136) + UI(10, 137), "",
                                                 platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                     platform::MB_DEFBUTTON2) == platform::IDYES;
            if (evaluate) {
                std::string message;
                Waiting wait;
                if (base->EvaluateInputRulelist(message)) Show(message);
            }
            SetActive(true);
        }
        if (showStatus) Services().statusText("");
    }
    // This waits until after loading because ChoiceText needs the symbol of the chosen entry,
    // which may be an unavailable one that the update removes.
    if (mode == 0 || mode == 1) UpdateComplianceRulesetSymbolList();
    return read;
}

// Finds the first label that contains the text, with case respected. The result is an index from
// 0, or -1 for no match; add one to get the value the project property holds.
int FindComplianceRulesetEntry(const char* text, bool availableOnly) {
    if (!text) return -1;
    const RulesetList& l = St().list;
    // The list can be changed through Rulesets(), so the shorter of the two vectors limits the
    // search.
    const size_t n = std::min(l.available.size(), l.labels.size());
    for (size_t i = 0; i < n; ++i)
        if (l.labels[i].find(text) != std::string::npos && (!availableOnly || l.available[i]))
            return static_cast<int>(i);
    return -1;
}

// Sets the symbol defaults before the input rules run, the same order that LoadComplianceRuleset
// uses.
void InstallComplianceRulesetDefaults() {
    CKelvoBaseClass* base = Services().engineSupport();
    if (!base) return;
    Waiting wait;
    base->DefaultSymbolValues(-1, -1);
    std::string message;
    if (base->EvaluateInputRulelist(message)) Show(message);
}

}  // namespace compliance
