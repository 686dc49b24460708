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

private:
    std::string folder_;
    std::string base_;
};

// The value the reader gives for what the result file lacks.
inline constexpr float kMissingValue = -99999.0f;

}  // namespace exports
