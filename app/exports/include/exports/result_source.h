// Where the post-run exports get their numbers: one small interface over the
// result-file reader, so the writers can be driven by a real run's files or by
// a table of answers in tests.
#pragma once

#include <string>
#include <vector>

namespace exports {

// One question: a result identifier and the component names that select it.
struct ResultAsk {
    int resultId = 0;
    std::string name;
    std::string secondName;
};

// The value the reader gives for what the result file lacks.
inline constexpr float kMissingValue = -99999.0f;

// One hourly series: the hourly variable (2085 the electric meter, 2086 the
// fuel meter), the item of that variable and the meter's name.
struct HourlyAsk {
    int variable = 0;
    int item = 0;
    std::string name;
};

class ResultSource {
public:
    virtual ~ResultSource() = default;
    // Many results of one file kind in one call; values gets at most
    // maxValues numbers (preset with -99999). Answers the reader's count:
    // the number of values placed, or a negative error code.
    virtual int Multiple(int fileKind, const std::vector<ResultAsk>& asks, int maxValues,
                         std::vector<float>& values) = 0;
    // One result by identifier and names; the same answers as Multiple.
    virtual int Single(int resultId, const std::string& name, const std::string& secondName, int maxValues,
                       std::vector<float>& values) = 0;
    // Whole-year hourly series of one hourly file kind, hours values each,
    // one after the other. Answers the number of values placed or a negative
    // error code; sources without hourly files answer -1.
    virtual int Hourly(int fileKind, const std::vector<HourlyAsk>& series, int hours, std::vector<float>& values) {
        (void)fileKind;
        values.assign(series.size() * static_cast<std::size_t>(hours > 0 ? hours : 0), kMissingValue);
        return -1;
    }
};

// The real reader: KvR_GetMultipleResult / KvR_GetSingleResult with the
// engine folder as result-list folder and the run base path as project path.
class YieldsetResultSource : public ResultSource {
public:
    YieldsetResultSource(std::string engineFolder, std::string runBasePath);
    int Multiple(int fileKind, const std::vector<ResultAsk>& asks, int maxValues,
                 std::vector<float>& values) override;
    int Single(int resultId, const std::string& name, const std::string& secondName, int maxValues,
               std::vector<float>& values) override;
    int Hourly(int fileKind, const std::vector<HourlyAsk>& series, int hours, std::vector<float>& values) override;

private:
    std::string folder_;
    std::string base_;
};

}  // namespace exports
