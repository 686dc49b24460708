/*
 * Reads simulation results through the KvR_ calls of the yieldset library, using the folder and
 * run base path given at construction. Each method hands its asks to the library, fills the
 * caller's vector with kMissingValue beforehand and returns the library's result unchanged, so
 * judging success is left to the caller.
 */
#include "exports/result_source.h"

#include "yieldset/yieldset.h"

#include <algorithm>
#include <cstring>

namespace exports {

namespace {

// Cuts a name at 39 characters, which leaves the last of the 40 bytes as the closing zero; the
// memset clears whatever a shorter name does not fill.
void CopyName(char (&out)[40], const std::string& text) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text.data(), std::min(text.size(), sizeof out - 1));
}

}  // namespace

YieldsetResultSource::YieldsetResultSource(std::string engineFolder, std::string runBasePath)
    : folder_(std::move(engineFolder)), base_(std::move(runBasePath)) {
    // The reader puts the list's file name right after the folder.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

int YieldsetResultSource::Multiple(int fileKind, const std::vector<ResultAsk>& asks, int maxValues,
                                   std::vector<float>& values) {
    std::vector<ResultQuery> queries(asks.size());
    for (std::size_t i = 0; i < asks.size(); ++i) {
        queries[i].resultId = asks[i].resultId;
        queries[i].status = 0;
        CopyName(queries[i].name, asks[i].name);
        CopyName(queries[i].secondName, asks[i].secondName);
    }
    // Sized and filled before the call, which gets the raw pointer; slots it leaves alone read as
    // missing. The max keeps a negative count from turning into a huge size.
    values.assign(static_cast<std::size_t>(std::max(maxValues, 0)), kMissingValue);
    return KvR_GetMultipleResult(folder_.c_str(), base_.c_str(), fileKind, values.data(), maxValues,
                                 static_cast<int>(queries.size()), queries.data());
}

int YieldsetResultSource::Single(int resultId, const std::string& name, const std::string& secondName,
                                 int maxValues, std::vector<float>& values) {
    values.assign(static_cast<std::size_t>(std::max(maxValues, 0)), kMissingValue);
    return KvR_GetSingleResult(folder_.c_str(), base_.c_str(), resultId, values.data(), maxValues, name.c_str(),
                               secondName.c_str());
}

int YieldsetResultSource::Hourly(int fileKind, const std::vector<HourlyAsk>& series, int hours,
                                 std::vector<float>& values) {
    std::vector<HourlySeriesQuery> queries(series.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
        // The field names do not line up: the ask's variable goes into reportKey and its item into
        // variable.
        queries[i].reportKey = series[i].variable;
        queries[i].variable = series[i].item;
        queries[i].status = 0;
        CopyName(queries[i].name, series[i].name);
    }
    // One block holds all series: 3 series of 8760 hours take 26280 values.
    const int total = static_cast<int>(series.size()) * std::max(hours, 0);
    values.assign(static_cast<std::size_t>(total), kMissingValue);
    return KvR_GetMultipleHourlyResult(folder_.c_str(), base_.c_str(), fileKind, values.data(), total,
                                       static_cast<int>(queries.size()), queries.data(), nullptr, nullptr);
}

}  // namespace exports
