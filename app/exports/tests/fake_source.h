// A result source answering from a table: values by (identifier, name, second
// name), a count override per first identifier of a call, and a log of the
// calls made.
#pragma once

#include "exports/result_source.h"

#include <map>
#include <tuple>

namespace exports_test {

class TableSource : public exports::ResultSource {
public:
    using Key = std::tuple<int, std::string, std::string>;
    // Twelve (or one) values of a result.
    void Put(int id, std::vector<float> v, const std::string& name = "", const std::string& second = "") {
        values_[Key{id, name, second}] = std::move(v);
    }
    // Calls whose first question is (id, name) answer this count (values still placed).
    void Answer(int firstId, int count, const std::string& name = "") { counts_[{firstId, name}] = count; }

    int Multiple(int, const std::vector<exports::ResultAsk>& asks, int maxValues, std::vector<float>& out) override {
        calls.push_back(asks);
        out.assign(static_cast<std::size_t>(maxValues), exports::kMissingValue);
        int placed = 0;
        for (const auto& a : asks) {
            auto it = values_.find(Key{a.resultId, a.name, a.secondName});
            const std::size_t n = it != values_.end() ? it->second.size() : width(a.resultId);
            for (std::size_t k = 0; k < n && placed < maxValues; ++k, ++placed)
                if (it != values_.end()) out[static_cast<std::size_t>(placed)] = it->second[k];
        }
        auto c = asks.empty() ? counts_.end() : counts_.find({asks.front().resultId, asks.front().name});
        return c != counts_.end() ? c->second : placed;
    }
    int Single(int id, const std::string& name, const std::string& second, int maxValues,
               std::vector<float>& out) override {
        return Multiple(1, {exports::ResultAsk{id, name, second}}, maxValues, out);
    }
    // Values per result when the table has none: 12 for monthly results.
    std::size_t width(int id) const {
        const int g = id / 1000;
        return g == 2305 || g == 2306 || g == 3005 ? 12 : 1;
    }

    std::vector<std::vector<exports::ResultAsk>> calls;

private:
    std::map<Key, std::vector<float>> values_;
    std::map<std::pair<int, std::string>, int> counts_;
};

}  // namespace exports_test
