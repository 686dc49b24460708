// The compliance rulesets of the program: the list of every code version of
// every ruleset file of the compliance folder ([paths] CompliancePath,
// "Compliance\" by default), the project's choice (Project:ComplianceRules,
// 0 none, else an entry number 1..N), loading the chosen ruleset into the
// application's engine-support object and running its "File New", "File
// Open" and "Input" rule lists, and the flags the rest of the program reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CKelvoBaseClass;
class QWidget;

namespace compliance {

// The ruleset list (entries 1..N are index 0..N-1 of the arrays), kept
// parallel. Built by SetupComplianceRulesetSymbolList.
struct RulesetList {
    std::vector<std::string> files;          // RulesetEntryFiles: file name without folder
    std::vector<std::int16_t> codeVersions;  // RulesetEntryCodeVersions
    std::vector<std::int16_t> available;     // RulesetEntryAvailable (0: not offered)
    std::vector<std::string> labels;         // RulesetEntryLabels: "label (file)"
    int Count() const { return static_cast<int>(files.size()); }  // RulesetEntryCount
};
RulesetList& Rulesets();

// Program-wide state (RulesetActive also sets util::g_bComplianceRulesetActive,
// IncentiveRulesetActive util::g_bIncentiveRulesetActive).
bool RulesetActive();
bool IncentiveRulesetActive();
int CodeVersion();

// What the functions ask of the program; the defaults are the program's own
// (the application's engine-support object, the main frame, message boxes,
// the wait cursor, the status bar). Tests replace them.
struct ComplianceServices {
    std::function<CKelvoBaseClass*()> engineSupport;
    // CMainFrame::CreateDefaultComponent(command): false when impossible.
    std::function<bool(int command)> createDefaultComponent;
    std::function<int(const std::string& text, const std::string& caption, unsigned style)> messageBox;
    std::function<void(const std::string& text)> statusText;
    std::function<void(bool on)> waitCursor;
};
ComplianceServices& Services();
void ResetServices();

// Scans the compliance folder by path (the working folder is never
// changed) and rebuilds the list and the full symbol list: symbol 0 the
// none text (UI string 15,0), symbol i entry i's label. A damaged ruleset
// file ends the scan with its message; the entries before it stay. 1.
int SetupComplianceRulesetSymbolList();
// An unavailable choice moves to an available entry of the same file and
// code version; the symbol list is rebuilt with the available entries.
void UpdateComplianceRulesetSymbolList();
void ApplyComplianceCodeVersion();
bool GetComplianceRulesetFile(std::string& out, bool useDefault);
// mode 0 a new project, 1 a project opened, 2 the choice changed. Non-zero
// when the ruleset was read. A file that cannot be read leaves
// RulesetActive false.
int LoadComplianceRuleset(bool showStatus, bool useDefault, int mode);
void ClearComplianceRuleset(bool showStatus);
// First entry (0-based) whose label contains text (case-sensitive), skipping
// unavailable ones when asked; -1 when none.
int FindComplianceRulesetEntry(const char* text, bool availableOnly);
// The state of the analysis commands (33052, 33053, 32933, 32895): project
// input mode, a ruleset active and [preferences] EnableComplianceAnalysis on.
bool ComplianceCommandsEnabled();
// Command 32933: the symbol defaults and the input rules of the ruleset.
void InstallComplianceRulesetDefaults();

// Forgets the list and the state (tests).
void ResetComplianceState();

}  // namespace compliance
