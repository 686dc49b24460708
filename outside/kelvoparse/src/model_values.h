// Reading components and their keyword values from the data model, as every
// part of the standard-file writer does: a value counts as given when the
// model holds one (typed, defaulted or computed) that is not a reserved mark;
// numbers come back in the engine's English units (english_units.h), codes
// as the symbol's value, references as the component they name.
#pragma once

#include <string>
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
        return m_.KeywordIndex(m_.CommandOfReference(ref), keyword, m_.ComponentSet(ref));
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
    const cindrel::Model& m_;
    cindrel::Tables t_;
    bool metric_;
    std::vector<StandardFileError>* errors_;
};

}  // namespace kelvoparse
