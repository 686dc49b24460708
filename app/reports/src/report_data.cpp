// Data definitions: reading RPT_DATA and its items, and loading their values
// from the result files or from ruleset variables.
#include "reports/report_data.h"

#include <cstdio>
#include <cstring>

#include "keyloom/keyloom.h"
#include "platform/file_exception.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "reports/report.h"
#include "read_helpers.h"
#include "yieldset/yieldset.h"

namespace reports {

namespace {

// The position of a word is its kind number, so the order must match the kind constants. Range
// tests such as kind <= kNonHourlyEcon also depend on the non-hourly kinds coming first.
const char* const kKindWords[6] = {"NONHOURLY_LOADS", "NONHOURLY_HVAC", "NONHOURLY_ECON",
                                   "HOURLY_LOADS",    "HOURLY_HVAC",    "RULES"};

// One shared list, built on first use. Items take a copy of it, so later changes to their texts do
// not reach it.
const std::vector<std::string>& Undefined() {
    static const std::vector<std::string> undefined = {"#Undef"};
    return undefined;
}

}  // namespace

int DataKindFromWord(const std::string& word) {
    for (int k = 0; k < 6; ++k)
        if (SameWord(word, kKindWords[k])) return k;
    return -1;
}

// Clears the whole field and copies at most size - 1 bytes, so the text always ends in a zero: a
// name of 10 characters in a field of 8 keeps its first 7. The size must be at least 1.
void CopyQueryName(char* field, std::size_t size, const std::string& name) {
    std::memset(field, 0, size);
    std::memcpy(field, name.data(), name.size() < size - 1 ? name.size() : size - 1);
}

// The kind of the group decides which fields follow the name, so the group must know its kind
// before it reads items. dataKey is the group's component key type; RULES items replace it with a
// command index, or with -1 for GLOBAL and RUNS.
void CReportDataEntry::Read(util::CZqTextFile& file, int /*version*/, int kind, int dataKey) {
    name = ReadQuoted(file);
    key = dataKey;
    if (kind >= kNonHourlyLoads && kind <= kNonHourlyEcon) {
        resultId = file.ReadInt();
        secondName = ReadQuoted(file);
    } else if (kind == kHourlyLoads || kind == kHourlyHvac) {
        reportKey = file.ReadInt();
        variable = file.ReadInt();
        componentName = ReadQuoted(file);
    } else if (kind == kRules) {
        scope = ReadWord(file);
        if (SameWord(scope, "GLOBAL") || SameWord(scope, "RUNS")) {
            key = -1;
        } else {
            // Any other scope has to be a command name known to the ruleset. commandIndex starts
            // at 0, so an index that was never filled in counts as not found, just like a failed
            // call.
            VetraInfo info{};
            info.commandName = scope.c_str();
            info.keywordName = nullptr;
            info.commandIndex = 0;
            const int found = GetVetraInfo(&info, 0);
            if (!found || info.commandIndex < 1) file.Throw(27, scope);
            key = info.commandIndex;
        }
        secondName = ReadQuoted(file);
    } else {
        char text[512];
        std::snprintf(text, sizeof text, "Unknown datatype token read in Report Data Entry %s.", name.c_str());
        FailReading(text);
    }
}

// Both names must match, without regard to case; the first match wins.
CReportDataEntry* CReportDataEntry::FindSubEntry(const std::string& component, const std::string& second) const {
    for (const auto& sub : subEntries)
        if (SameWord(sub->scope, component) && SameWord(sub->secondName, second)) return sub.get();
    return nullptr;
}

// Sub-entries are emptied but not removed, so their names stay available until the next load
// rebuilds them.
void CReportDataEntry::ClearValues() {
    values.clear();
    texts.clear();
    for (const auto& sub : subEntries) sub->ClearValues();
}

// Reads the group header, then its items. The header fields depend on the kind and the version,
// and the kind, the count and componentKeyType must be known before the item loop, which uses all
// three.
void CReportData::Read(util::CZqTextFile& file, int version) {
    dataId = file.ReadInt();
    name = ReadQuoted(file);
    const int count = file.ReadInt();
    const int perItem = file.ReadInt();
    const std::string kindWord = ReadWord(file);
    kind = DataKindFromWord(kindWord);
    if (kind < 0) {
        // Replaces the -1 of an unknown word before the exception leaves, so the group holds the
        // regular unread mark.
        kind = kDataUnread;
        char text[512];
        std::snprintf(text, sizeof text, "Unknown datatype token %s read in Report Data file for\n data index %d.",
                      kindWord.c_str(), dataId);
        FailReading(text);
    }
    // Checked before the numbers are stored, since they later set the length of the item loop and
    // the size of the load buffers.
    if (count < 0 || count > kMaxDataItems || perItem < 0 || perItem > kMaxValuesPerItem)
        FailReading("Report data group " + name + " declares " + std::to_string(count) + " items of " +
                    std::to_string(perItem) + " values; at most " + std::to_string(kMaxDataItems) + " items of " +
                    std::to_string(kMaxValuesPerItem) + " values are allowed, in file:\n   " + file.GetFileName() +
                    "\n   line " + std::to_string(file.GetLineNumber()));
    itemCount = count;
    valuesPerItem = perItem;
    if (kind <= kNonHourlyEcon) {
        componentKeyType = file.ReadInt();
    } else if (kind == kHourlyLoads || kind == kHourlyHvac) {
        // The name is appended to the report folder as it stands, so the folder must be set before
        // reading and must already end in a separator.
        const std::string filterName = ReadQuoted(file);
        // An empty name means the data is not filtered (the report folder
        // itself is no filter file).
        filterFile = filterName.empty() ? std::string() : report_->folder + filterName;
        const int seriesKey = file.ReadInt();
        const int seriesVariable = file.ReadInt();
        const std::string seriesComponent = ReadQuoted(file);
        // The three series fields are read in any case to keep the file position right, but a key
        // of zero or less means there is no filter series and the pointer is left alone.
        if (seriesKey > 0) {
            filterSeries = std::make_unique<HourlySeriesQuery>();
            std::memset(filterSeries.get(), 0, sizeof(HourlySeriesQuery));
            filterSeries->reportKey = seriesKey;
            filterSeries->variable = seriesVariable;
            filterSeries->status = 0;
            CopyQueryName(filterSeries->name, sizeof filterSeries->name, seriesComponent);
        }
    }
    // Present from version 5 on. LoadData skips groups with mode 0 for all runs after the first.
    if (version > 4) runMode = SameWord(ReadWord(file), "SINGLE") ? 0 : 1;
    for (int i = 0; i < itemCount; ++i) {
        const std::string keyword = ReadWord(file);
        if (!SameWord(keyword, "RPT_DATA_ITEM")) {
            char text[512];
            std::snprintf(text, sizeof text, "Unknown token %s read in Report Data file for\n report data group %s",
                          keyword.c_str(), name.c_str());
            FailReading(text);
        }
        // The item is stored before it is read, so a read that throws leaves it in the list half
        // filled.
        items.push_back(std::make_unique<CReportDataEntry>());
        items.back()->Read(file, version, kind, componentKeyType);
    }
}

void CReportData::ClearValues() {
    for (const auto& item : items) item->ClearValues();
}

// Returns the group to its unread state but keeps report_, so the same object can be read again.
void CReportData::Reset() {
    items.clear();
    dataId = -1;
    name.clear();
    kind = kDataUnread;
    itemCount = 0;
    valuesPerItem = 0;
    runMode = 0;
    componentKeyType = -1;
    filterFile.clear();
    filterSeries.reset();
}

// Passes the load to the method for the group's kind. A read that stopped early leaves fewer items
// than declared; such a group is refused here, before the counts are used to size buffers.
int CReportData::Load(const std::string& listDir, const std::string& projectPath, int runIndex) {
    if (static_cast<int>(items.size()) != itemCount) {
        platform::MessageBox(
            "Inconsisitency between the amount of data requested in report data group " + name +
                " and the amount of data available.",
            std::string(), platform::MB_OK);
        return kLoadInconsistent;
    }
    if (kind <= kNonHourlyEcon) return loadSummary(listDir, projectPath);
    if (kind == kHourlyLoads || kind == kHourlyHvac) return loadHourly(listDir, projectPath);
    if (kind == kRules) return loadRules(projectPath, runIndex);
    return kLoadInconsistent;
}

// Builds one query per item, or per item and component, fetches all results in one call into a
// flat buffer, and lets distribute hand them out. Queries are made in the order in which
// distribute walks the entries. For 2 items, 3 components and 4 values that is 6 queries and 24
// floats, and the last component of the second item starts at 5 * 4 = 20.
int CReportData::loadSummary(const std::string& listDir, const std::string& projectPath) {
    std::vector<MultResultsType> queries;
    auto addQuery = [&](int resultId, const std::string& component, const std::string& second) {
        MultResultsType q;
        // Zeroing the whole struct gives the library defined bytes in fields that are not set
        // here.
        std::memset(&q, 0, sizeof q);
        q.resultId = resultId;
        q.status = 0;
        CopyQueryName(q.name, sizeof q.name, component);
        CopyQueryName(q.secondName, sizeof q.secondName, second);
        queries.push_back(q);
    };
    for (const auto& item : items) {
        if (!HasComponents()) {
            addQuery(item->resultId, std::string(), item->secondName);
            continue;
        }
        // Components are taken afresh from the results at each load, so the old sub-entries must
        // go or they would be doubled and upset the match with the queries.
        item->subEntries.clear();
        const int n = KvR_GetNumComponents(componentKeyType, -1);
        for (int c = 0; c < n; ++c) {
            char buffer[33] = {0};
            KvR_GetComponentName(componentKeyType, -1, c, buffer, sizeof buffer);
            // Ends the name even if the library filled all 33 bytes.
            buffer[sizeof buffer - 1] = 0;
            auto sub = std::make_unique<CReportDataEntry>();
            sub->name = item->name;
            sub->resultId = item->resultId;
            sub->key = item->key;
            sub->scope = buffer;
            sub->secondName = item->secondName;
            item->subEntries.push_back(std::move(sub));
            addQuery(item->resultId, buffer, item->secondName);
            // Tested inside the loop so that many components cannot grow the query list far beyond
            // the limit. This return skips distribute, so the sub-entries made so far stay without
            // values.
            if (static_cast<long long>(queries.size()) * valuesPerItem > kMaxLoadValues) return kLoadTooLarge;
        }
    }
    // Multiplied as long long so the product cannot wrap before it is compared. Below the limit it
    // is narrowed to int for the call.
    const long long total = static_cast<long long>(queries.size()) * valuesPerItem;
    if (total > kMaxLoadValues) return kLoadTooLarge;
    std::vector<float> buffer(static_cast<std::size_t>(total), 0.0f);
    int result = 0;
    // Without queries the call is skipped and the result stays 0.
    if (!queries.empty())
        result = KvR_GetMultipleResult(listDir.c_str(), projectPath.c_str(), kind, buffer.data(),
                                       static_cast<int>(total), static_cast<int>(queries.size()), queries.data());
    // Also called after a failed fetch, because distribute then stores zeros in place of the
    // values.
    distribute(result, buffer);
    return result;
}

// Same scheme as loadSummary, but with one series per item, so series i fills the buffer from i *
// valuesPerItem. With 3 items of 24 values, item 2 starts at 48.
int CReportData::loadHourly(const std::string& listDir, const std::string& projectPath) {
    const long long total = static_cast<long long>(items.size()) * valuesPerItem;
    if (total > kMaxLoadValues) return kLoadTooLarge;
    std::vector<HourlySeriesQuery> series(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::memset(&series[i], 0, sizeof(HourlySeriesQuery));
        series[i].reportKey = items[i]->reportKey;
        series[i].variable = items[i]->variable;
        series[i].status = 0;
        CopyQueryName(series[i].name, sizeof series[i].name, items[i]->componentName);
    }
    std::vector<float> buffer(static_cast<std::size_t>(total), 0.0f);
    int result = 0;
    if (!series.empty()) {
        // Only the file name decides whether the filtered call is used. The filter series may be
        // null there, when the definitions gave no positive series key.
        if (!filterFile.empty())
            result = KvR_GetMultipleFilteredHourlyResult(listDir.c_str(), projectPath.c_str(), kind, buffer.data(),
                                                         static_cast<int>(total), static_cast<int>(series.size()),
                                                         series.data(), filterFile.c_str(), filterSeries.get());
        else
            result = KvR_GetMultipleHourlyResult(listDir.c_str(), projectPath.c_str(), kind, buffer.data(),
                                                 static_cast<int>(total), static_cast<int>(series.size()),
                                                 series.data(), nullptr, nullptr);
    }
    distribute(result, buffer);
    return result;
}

// Deals the flat buffer out in query order, valuesPerItem floats at a time. Values are added
// behind those already present, which lets each run of a comparison follow the one before: with 12
// values an item, run 1 starts at 12.
void CReportData::distribute(int result, const std::vector<float>& buffer) {
    const std::size_t v = static_cast<std::size_t>(valuesPerItem);
    if (result < 0) {
        // A failed load still gives each entry its full share of zeros, so entries keep the
        // expected length and later runs stay in position.
        for (const auto& item : items) {
            if (HasComponents()) {
                for (const auto& sub : item->subEntries) sub->values.insert(sub->values.end(), v, 0.0f);
            } else {
                item->values.insert(item->values.end(), v, 0.0f);
            }
        }
        return;
    }
    std::size_t m = 0;
    for (const auto& item : items) {
        if (!HasComponents()) {
            const std::size_t from = m * v;
            if (from + v <= buffer.size())
                item->values.insert(item->values.end(), buffer.begin() + from, buffer.begin() + from + v);
            // Moves on even if the block was not in the buffer, so the following entries still
            // meet their own blocks.
            ++m;
            continue;
        }
        for (const auto& sub : item->subEntries) {
            const std::size_t from = m * v;
            if (from + v <= buffer.size())
                sub->values.insert(sub->values.end(), buffer.begin() + from, buffer.begin() + from + v);
            ++m;
        }
    }
}

// The category is tested before the title, and titles must match exactly, including case. Changing
// one of these titles in a definitions file therefore changes where its values come from. LoadData
// calls this with the same category and title, so its choice of runs to skip agrees with the
// source loadRules reads.
RulesetSourceChoice ChooseRulesetSource(int category, const std::string& title) {
    RulesetSourceChoice choice;
    if (category == kCategoryParametric) {
        choice.kind = kSourceParametric;
        choice.componentName = "ParametricRunData";
    } else if (category == kCategoryAnalysis) {
        choice.kind = kSourceAnalysis;
        choice.componentName = "AnalysisRunData";
    } else if (title == "Life-Cycle Costs Summary" || title == "Life-Cycle Savings Graph" ||
               title == "Life-Cycle Savings Comparison") {
        choice.kind = kSourceLifeCycle;
        choice.componentName = "LCCSummaryData";
    } else {
        choice.kind = kSourceRunResults;
        choice.readResultsFirst = true;
    }
    return choice;
}

// Fetches ruleset variables item by item. The first run replaces what the items hold, later runs
// append. GLOBAL items get one variable straight into the item; other scopes get one sub-entry per
// run of the source.
int CReportData::loadRules(const std::string& runPath, int runIndex) {
    int result = kLoadInconsistent;
    RulesetSourceChoice choice = ChooseRulesetSource(report_->category, report_->title);
    choice.runPath = runPath;
    RulesetVariableSource* source = report_->rulesetSources ? report_->rulesetSources->GetSource(choice) : nullptr;
    // The runs after the first of a comparison add their own values after
    // those of the runs before (one value of each GLOBAL variable a run, a
    // sub-entry a run of the other scopes).
    const bool append = runIndex > 0;
    for (const auto& item : items) {
        // Done before the source is tested, so that a missing source leaves the items empty
        // instead of showing values of an earlier load.
        if (!append) {
            item->values.clear();
            item->texts.clear();
        }
        if (!source) continue;
        const int runs = source->GetRunCount();
        // On a later run the item is not skipped, because it still needs a placeholder to keep its
        // place.
        if (runs < 0 && !append) continue;  // no result set
        if (SameWord(item->scope, "GLOBAL")) {
            RulesetValue value;
            // GetVariable is not called when the source has no runs; the variable then counts as
            // not found.
            const bool found = runs > 0 && source->GetVariable(0, item->secondName, choice.componentName, value);
            if (!append) {
                if (!found) {
                    item->texts = Undefined();
                    result = kLoadInconsistent;
                } else if (value.numeric) {
                    // The count is limited to the numbers actually held, so the copy cannot run
                    // past their end.
                    if (value.count >= 1)
                        item->values.assign(value.numbers.begin(),
                                            value.numbers.begin() +
                                                std::min<std::size_t>(value.count, value.numbers.size()));
                    result = value.count;
                } else {
                    item->texts = value.texts;
                    result = value.count;
                }
                continue;
            }
            // A run without the variable keeps its place: a zero among
            // numbers, "#Undef" among texts, and the load reports it.
            const bool texts = !item->texts.empty() || (item->values.empty() && found && !value.numeric);
            if (!found) {
                if (texts)
                    item->texts.push_back(Undefined().front());
                else
                    item->values.push_back(0.0f);
                result = kLoadInconsistent;
            } else if (texts) {
                if (value.numeric) {
                    item->texts.push_back(Undefined().front());
                    result = kLoadInconsistent;
                } else {
                    item->texts.insert(item->texts.end(), value.texts.begin(), value.texts.end());
                    result = value.count;
                }
            } else if (value.numeric) {
                item->values.insert(item->values.end(), value.numbers.begin(),
                                    value.numbers.begin() + std::min<std::size_t>(value.count, value.numbers.size()));
                result = value.count;
            } else {
                // The item holds numbers but this run gave a text, so a zero keeps the run's
                // place.
                item->values.push_back(0.0f);
                result = kLoadInconsistent;
            }
            continue;
        }
        // "RUNS" or a command: one sub-entry per run, the item holding the
        // numbers of run 0, then run 1, ...; the result is how many values
        // were stored (-9 when a run's variable is missing).
        if (!append) item->subEntries.clear();
        if (runs <= 0) {
            if (!append) item->texts = Undefined();
            result = kLoadInconsistent;
            continue;
        }
        bool failed = false;
        int stored = 0;
        // Texts go into the run's sub-entry, numbers into the item itself. With 3 runs of 2
        // numbers each, the item holds 6 numbers, run 2 starts at index 4, and stored ends at 6.
        for (int r = 0; r < runs; ++r) {
            auto sub = std::make_unique<CReportDataEntry>();
            RulesetValue value;
            if (!source->GetVariable(r, item->secondName, choice.componentName, value)) {
                if (!append) {
                    item->values.clear();
                    item->texts.clear();
                }
                sub->texts = Undefined();
                failed = true;
            } else if (!value.numeric) {
                sub->texts = value.texts;
                stored += static_cast<int>(value.texts.size());
            } else if (value.count > 0) {
                const std::size_t n = std::min<std::size_t>(value.count, value.numbers.size());
                item->values.insert(item->values.end(), value.numbers.begin(), value.numbers.begin() + n);
                stored += static_cast<int>(n);
            }
            // Added even if the variable was missing or had no numbers, so that the position among
            // the sub-entries still tells the run.
            item->subEntries.push_back(std::move(sub));
        }
        result = failed ? kLoadInconsistent : stored;
    }
    return result;
}

}  // namespace reports
