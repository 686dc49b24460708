// Reading components and their keyword values from the data model, as every
// part of the standard-file writer does: a value counts as given when the
// model holds one (typed, defaulted or computed) that is not a reserved mark;
// numbers come back in the engine's English units (english_units.h), codes
// as the symbol's value, references as the component they name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cindrel/model.h"
#include "english_units.h"
#include "kelvoparse/standard.h"

namespace kelvoparse {

class ModelValues {
public:
    // errors: where a missing required value is reported (null: not reported).
    ModelValues(const cindrel::Model& m, bool metric, std::vector<StandardFileError>* errors)
        : m_(m), t_(m.tables()), metric_(metric), errors_(errors) {}

    const cindrel::Model& model() const { return m_; }
    // The components of a command, in input order.
    std::vector<int> components(const char* name) const {
        std::vector<int> r;
        const int c = m_.CommandIndex(name);
        if (c <= 0) return r;
        const auto& cr = t_.command(c);
        for (int i = 0; i < cr.numComponents; ++i) r.push_back(cr.firstReference + i);
        return r;
    }
    // 1-based position of ref among its command's components (0 none).
    int position(int ref) const {
        if (ref <= 0) return 0;
        const int c = m_.CommandOfReference(ref);
        return c > 0 ? ref - t_.command(c).firstReference + 1 : 0;
    }
    void error(int ref, const std::string& keyword, const std::string& message) const {
        if (errors_) errors_->push_back({ref > 0 ? m_.Name(ref) : std::string(), keyword, message});
    }
    int kwOf(int ref, const char* keyword) const {
        const int c = m_.CommandOfReference(ref);
        if (c <= 0) return 0;
        const int set = m_.ComponentSet(ref);
        const std::string_view name(keyword);
        const auto& cr = t_.command(c);
        if (name.empty() || set < 1 || set > cr.numSets) return m_.KeywordIndex(c, std::string(name), set);
        // The writer asks many names of a command's keyword set, each by a
        // walk along the set: the set's names are indexed once instead (the
        // first keyword of a name, as the walk finds it).
        const std::int64_t key = (static_cast<std::int64_t>(c) << 32) | static_cast<std::uint32_t>(set);
        auto found = keywordMemo_.find(key);
        if (found == keywordMemo_.end()) {
            found = keywordMemo_.emplace(key, Names{}).first;
            for (int j = 0; j < cr.keywordsPerSet; ++j) {
                const int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
                found->second.emplace(std::string(fieldText(t_.keyword(k).name)), k);
            }
        }
        const auto it = found->second.find(name);
        return it == found->second.end() ? 0 : it->second;
    }
    bool given(int ref, const char* keyword, int element, cindrel::Value& v) const {
        const int k = kwOf(ref, keyword);
        if (k <= 0) return false;
        v = m_.Get(ref, k, element);
        const int kind = cindrel::ReservedKindOf(v.word);
        if (kind == cindrel::kReservedRequired) {
            error(ref, keyword, "a required value is missing");
            return false;
        }
        return kind == cindrel::kReservedNone && v.status != 0;
    }
    bool given(int ref, const char* keyword, cindrel::Value& v) const { return given(ref, keyword, 0, v); }
    bool has(int ref, const char* keyword) const {
        cindrel::Value v;
        return given(ref, keyword, 0, v);
    }
    float english(float v, int units, int status) const { return EnglishValue(v, units, status, metric_); }
    float num(int ref, const char* keyword, int units, float dflt, int element = 0) const {
        cindrel::Value v;
        if (!given(ref, keyword, element, v)) return dflt;
        return english(v.number, units, v.status);
    }
    int code(int ref, const char* keyword, int dflt, int element = 0) const {
        cindrel::Value v;
        if (!given(ref, keyword, element, v)) return dflt;
        if (v.word <= 0 || v.word > t_.symbolCounts()[0]) return dflt;
        return t_.symbol(v.word).value;
    }
    // The component a reference keyword names, 0 none.
    int target(int ref, const char* keyword, int element = 0) const {
        cindrel::Value v;
        if (!given(ref, keyword, element, v)) return 0;
        if (v.word <= 0 || v.word > t_.symbolCounts()[0]) return 0;
        const auto& s = t_.symbol(v.word);
        return s.symbolType < 100 ? s.reference : 0;
    }

protected:
    // A dictionary name field: up to 16 characters, to its end or its first
    // NUL, trailing blanks dropped (the names the dictionary matches).
    static std::string_view fieldText(const char* p) {
        std::size_t n = 0;
        while (n < 16 && p[n] != 0) ++n;
        while (n > 0 && p[n - 1] == ' ') --n;
        return {p, n};
    }
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Names = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

    const cindrel::Model& m_;
    cindrel::Tables t_;
    bool metric_;
    std::vector<StandardFileError>* errors_;
    mutable std::unordered_map<std::int64_t, Names> keywordMemo_;  // the names of a keyword set
};

}  // namespace kelvoparse
