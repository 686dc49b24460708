// The data definitions of a report (RPT_DATA entries) and their items: what
// results a report shows, read from the definitions file, and the values
// loaded into them from the run's result files (through the result reader)
// or from the ruleset variables of a result source.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "yieldset/yieldset.h"

namespace util {
class CZqTextFile;
}

namespace reports {

class CZq2Report;

// Data kinds, as numbered by the file words; kDataUnread until read.
enum ReportDataKind {
    kNonHourlyLoads = 0,
    kNonHourlyHvac = 1,
    kNonHourlyEcon = 2,
    kHourlyLoads = 3,
    kHourlyHvac = 4,
    kRules = 5,
    kDataUnread = 6,
};

// The kind of a file word (any letter case), or -1 for an unknown word.
int DataKindFromWord(const std::string& word);

// Limits of what a definition may declare, so a damaged file cannot ask for
// gigabytes: items per definition, values per item, and values per load.
inline constexpr int kMaxDataItems = 1000;
inline constexpr int kMaxValuesPerItem = 100000;
inline constexpr long long kMaxLoadValues = 1LL << 24;

// Results of a load besides the reader's own codes.
inline constexpr int kLoadInconsistent = -9;  // items read differ from items declared; also "no runs"
inline constexpr int kLoadTooLarge = -10;     // the queries would need more than kMaxLoadValues values

// Copies a name into a fixed query field: at most size - 1 characters and a
// zero byte, the rest of the field zeroed.
void CopyQueryName(char* field, std::size_t size, const std::string& name);

// One item of a data definition, or a sub-entry of an item (one per component
// or per run).
class CReportDataEntry {
public:
    CReportDataEntry() = default;
    CReportDataEntry(const CReportDataEntry&) = delete;
    CReportDataEntry& operator=(const CReportDataEntry&) = delete;

    // Reads one RPT_DATA_ITEM record (after its keyword) of a data kind; key
    // is the data's component key type. A RULES scope word other than
    // "GLOBAL" and "RUNS" must name an input-language command (error 27 of the
    // token reader otherwise). A kind outside 0-5 shows "Unknown datatype
    // token read in Report Data Entry %s." and fails (platform::UserException).
    void Read(util::CZqTextFile& file, int version, int kind, int key);

    // The first sub-entry whose component name and second name both match
    // (without regard to case), or null.
    CReportDataEntry* FindSubEntry(const std::string& componentName, const std::string& secondName) const;

    // Empties the values and texts, the sub-entries' too (they stay).
    void ClearValues();

    std::string name;
    int reportKey = -1;
    int variable = -1;
    std::string componentName;  // hourly kinds
    int resultId = -1;
    std::string scope;       // RULES: the scope word; sub-entries: the component name
    std::string secondName;  // summary: the second key; RULES: the variable name
    int key = -1;            // summary: the component key type; RULES: the command index (-1 GLOBAL/RUNS)
    std::vector<float> values;
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<CReportDataEntry>> subEntries;
};

// What a ruleset-variable query returns.
struct RulesetValue {
    bool numeric = true;
    int count = -1;
    std::vector<float> numbers;
    std::vector<std::string> texts;
};

// The holder of a run's (or runs') ruleset variables. The engine-support
// result sets implement it; tests give their own.
class RulesetVariableSource {
public:
    virtual ~RulesetVariableSource() = default;
    // The number of runs of the first result set; negative when the source
    // holds no result set.
    virtual int GetRunCount() const = 0;
    // The variable of a run (result set 0): false when the variable is not
    // there. The data block it hands out is the caller's to keep.
    virtual bool GetVariable(int run, const std::string& variableName, const std::string& componentName,
                             RulesetValue& out) = 0;
};

// Where a report's ruleset variables come from.
enum RulesetSourceKind {
    kSourceParametric = 0,  // the document's "ParametricRunData"
    kSourceAnalysis = 1,    // "AnalysisRunData"
    kSourceLifeCycle = 2,   // "LCCSummaryData"
    kSourceRunResults = 3,  // the engine-support results, after ReadResults
};

// The report's category in the results view.
enum ReportCategory {
    kCategoryRun = 0,
    kCategoryParametric = 1,
    kCategoryAnalysis = 2,
};

struct RulesetSourceChoice {
    RulesetSourceKind kind = kSourceRunResults;
    std::string componentName;  // passed with every query
    bool readResultsFirst = false;
    // The run being loaded (its result files' path without extension): the
    // run whose results the engine support reads first.
    std::string runPath;
};

// The source by category, and for other reports by title.
RulesetSourceChoice ChooseRulesetSource(int category, const std::string& title);

// Hands out the source of a choice; null when it is not available, which
// skips the RULES items.
class RulesetSourceProvider {
public:
    virtual ~RulesetSourceProvider() = default;
    virtual RulesetVariableSource* GetSource(const RulesetSourceChoice& choice) = 0;
};

// One RPT_DATA entry.
class CReportData {
public:
    explicit CReportData(CZq2Report* report) : report_(report) {}
    CReportData(const CReportData&) = delete;
    CReportData& operator=(const CReportData&) = delete;

    // Reads the record and its items (after the RPT_DATA keyword).
    void Read(util::CZqTextFile& file, int version);
    // Loads the values (see the source); the result reader's key file must be
    // loaded first. Returns the reader's result, a RULES count, or a
    // negative code. A run after the first of a comparison (runIndex > 0)
    // adds its RULES values after those of the runs before.
    int Load(const std::string& listDir, const std::string& projectPath, int runIndex = 0);
    void ClearValues();
    // Frees the items and resets every field.
    void Reset();

    bool HasComponents() const { return kind <= kNonHourlyEcon && componentKeyType >= 0; }

    CZq2Report* report() const { return report_; }

    int dataId = -1;
    std::vector<std::unique_ptr<CReportDataEntry>> items;
    std::string name;
    int kind = kDataUnread;
    int itemCount = 0;
    int valuesPerItem = 0;
    int runMode = 0;
    int componentKeyType = -1;
    std::string filterFile;
    std::unique_ptr<HourlySeriesQuery> filterSeries;

private:
    int loadSummary(const std::string& listDir, const std::string& projectPath);
    int loadHourly(const std::string& listDir, const std::string& projectPath);
    int loadRules(const std::string& runPath, int runIndex);
    void distribute(int result, const std::vector<float>& buffer);

    CZq2Report* report_;
};

}  // namespace reports
