// The compliance ruleset file (".bin"): our own container, compiled by
// tools/rulesetc from a readable source (data/rules/compliance/*.rules).
//
// Source: the rule processor's text (outside/quorvel, quorvel.h and
// processor.h) with these header lines before the first RuleList:
//     Ruleset "<identifier>" "<version>"
//     Screens "<file>"            ToolTips "<file>"
//     CodeVersion "<label>" <value> Available|Unavailable
//     CodeVersionVariable <rvName> "<COMMAND:KEYWORD>"
//     Variable <COMMAND> <rvName> Number|Text <elements>
//     ReportList "<name>"
//     RequiredInput <COMMAND> <KEYWORD>[<n>] <kind> ["short" "long" [default]]
//         kind 1 required for any analysis, 2 for permit submittal; the
//         default a number, or a text (an expression) when it is no number
//     SimulationRun <1-4> "<name>"   proposed sizing, proposed, budget
//                                    sizing and budget runs
//     RangeCheck <COMMAND> <KEYWORD>[<n>] <min> <max> ["message"]
//         the values the ruleset accepts for an edited keyword (every
//         element without [n]); the message is shown when one is refused
//     Include "<file>"               another source's lines spliced in
//                                    (before or between the lists)
// Header lines are kept out of the rule text (as empty lines, so the rule
// processor's line numbers stay those of the source).
//
// File layout (little-endian; a text is a 32-bit length and its bytes):
//     "TMRS" magic, u32 format version (3; 1 and 2 are read too)
//     texts: identifier, version, screens file, tooltips file, source name
//     u32 n, n x (text label, i32 value, u32 available)    code versions
//     texts: code-version variable, code-version keyword
//     u32 n, n x (text command, text name, u32 isText, u32 elements)
//     u32 n, n x (text name, text FOR command or empty)   rule lists
//     u32 n, n x text                                      report lists
//     u32 n, n x (text command, text keyword, i32 flag)    required inputs
//         version 2 adds to each: i32 element, text short, text long,
//         f32 default value (-999 none), text default expression
//     version 2: u32 n, n x text                           simulation runs
//     version 3: u32 n, n x (text command, text keyword, i32 element or -1,
//         f32 min, f32 max, text message)                  range checks
//     text rule text
// The reader checks every count and length against the bytes left before
// using it; a damaged file throws CKelvoLibException naming the file and the
// byte offset, and nothing of it is kept.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class CKelvoLibException : public std::runtime_error {
public:
    explicit CKelvoLibException(const std::string& message) : std::runtime_error(message) {}
    // The message text shown to the user.
    std::string GetErrorMessage() const { return what(); }
};

namespace tesmar {

constexpr std::uint32_t kRulesetFormatVersion = 3;

struct RulesetCodeVersion {
    std::string label;
    int value = 0;
    int available = 1;
};

struct RulesetVariableDecl {
    std::string command, name;
    int isText = 0;
    int elements = 1;
};

struct RulesetListEntry {
    std::string name, forCommand;
};

struct RulesetRequiredInput {
    std::string command, keyword;
    int flag = 0;             // the kind: 1 any analysis, 2 permit submittal
    int element = 0;          // from 0
    std::string shortText, longText;
    float defaultValue = -999.0f;  // -999: none
    std::string defaultExpression;
};

struct RulesetRangeCheck {
    std::string command, keyword;
    int element = -1;  // from 0; -1 every element
    float minimum = 0, maximum = 0;
    std::string message;  // empty: the accepted range is named
};

struct RulesetFile {
    std::string identifier, version, screensFile, toolTipsFile, sourceName;
    std::vector<RulesetCodeVersion> codeVersions;
    std::string codeVersionVariable, codeVersionKeyword;
    std::vector<RulesetVariableDecl> variables;
    std::vector<RulesetListEntry> lists;
    std::vector<std::string> reportLists;
    std::vector<RulesetRequiredInput> requiredInputs;
    std::vector<std::string> simulationRuns;  // names of runs 1-4 (empty: the default)
    std::vector<RulesetRangeCheck> rangeChecks;
    std::string ruleText;
};

std::vector<std::uint8_t> WriteRulesetBytes(const RulesetFile& ruleset);
// Throws CKelvoLibException("<file>: ... at byte <offset>").
RulesetFile ReadRulesetBytes(const std::uint8_t* data, std::size_t size, const std::string& fileName);
RulesetFile ReadRulesetFile(const std::string& path);
// Whether the file starts with the ruleset magic (a compiled ruleset rather
// than a rule text).
bool IsCompiledRuleset(const std::string& path);

// Splits a source into its header and rule text and checks the rule text
// with the rule processor (the list names and FOR commands come from it).
// False and "<file>(<line>): reason" on error.
bool CompileRulesetSource(const std::string& text, const std::string& sourceName, RulesetFile& out,
                          std::string& error);
// Writes <path>.part and renames it; false and the reason on failure.
bool WriteRulesetFile(const std::string& path, const RulesetFile& ruleset, std::string& error);

}  // namespace tesmar
