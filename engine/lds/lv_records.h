// Report data records of the loads verification writers: a record under
// construction (N, key, type, then the words) and the record kinds the
// writers send (lines, spacing, format selection, end), with the text
// tables and record walks they share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/fortio/units.h"
#include "engine/lds/records.h"
#include "engine/runstate.h"

namespace engine::lvrec {

using namespace ldsrec;

// One record under construction: N, key, type, then the words.
class Rec {
public:
    Rec(std::int32_t key, std::int32_t type) {
        w_.push_back(Word::fromI(0));
        w_.push_back(Word::fromI(key));
        w_.push_back(Word::fromI(type));
    }
    Rec& i(std::int32_t v) { w_.push_back(Word::fromI(v)); return *this; }
    // A zero is written as +0: a -0 (a gain of no flow times a negative
    // temperature difference) would print with a minus sign.
    Rec& r(float v) { w_.push_back(Word::fromR(v == 0.0f ? 0.0f : v)); return *this; }
    Rec& w(const Word& v) { w_.push_back(v); return *this; }
    Rec& t(std::string_view s, int words) {
        for (int k = 0; k < words; ++k) {
            const std::size_t at = static_cast<std::size_t>(k) * 4;
            w_.push_back(Word::fromTxt(at < s.size() ? s.substr(at, std::min<std::size_t>(4, s.size() - at)) : std::string_view()));
        }
        return *this;
    }
    Rec& name(const RunState& rs, std::int64_t record) {
        for (int k = 0; k < kNameWords; ++k) w_.push_back(record > 0 ? rs.aa.w(record + k) : Word::fromTxt("    "));
        return *this;
    }
    void write(RunState& rs) {
        w_[0].setI(static_cast<std::int32_t>(w_.size() - 1));
        rs.io.writeRecord(rs.unitOf(files::kReport), std::span<const Word>(w_));
    }
    void writeLine(RunState& rs) {
        w_[4].setI(static_cast<std::int32_t>(w_.size() - 5));
        write(rs);
    }

private:
    std::vector<Word> w_;
};

inline Rec line(std::int32_t key, std::int32_t k) {
    Rec r(key, 1);
    r.i(k).i(0);
    return r;
}
inline void emptyLine(RunState& rs, std::int32_t key, std::int32_t k) { line(key, k).writeLine(rs); }
inline void spacing(RunState& rs, std::int32_t key, std::int32_t s) { Rec(key, 3).i(s).write(rs); }
inline void format(RunState& rs, std::int32_t key, std::int32_t f) { Rec(key, 4).i(f).i(0).write(rs); }
inline void endOf(RunState& rs, std::int32_t key) { Rec(key, 7).write(rs); }

inline constexpr const char* kInfiltration[] = {"NO-INFILT.", "AIR-CHANGE", "CRACK", "RESIDENTIAL", "S-G"};
inline constexpr const char* kWallTypes[] = {"STANDARD", "AIR", "ADIABATIC", "INTERNAL"};
inline constexpr const char* kTimeZones[] = {"EST", "CST", "MST", "PST", "AST", "HST", "EDT", "CDT", "MDT", "PDT", "ADT", "HDT"};

inline std::string_view infiltrationText(std::int32_t code) {
    return code >= 0 && code <= 4 ? kInfiltration[code] : std::string_view();
}
inline std::string_view wallTypeText(std::int32_t code) { return code >= 1 && code <= 4 ? kWallTypes[code - 1] : std::string_view(); }
inline std::string_view constructionKind(const RunState& rs, std::int64_t c) {
    return c > 0 && rs.aa.i(c + cons::kTerms) > 0 ? "DELAYED" : "QUICK";
}

inline std::int32_t count(const RunState& rs, int which) { return rs.lds.size.i(which); }
inline std::int64_t record(const RunState& rs, int base, int length, std::int32_t k) {
    return rs.lds.ptrbgn.i(base) + static_cast<std::int64_t>(k) * rs.lds.lens.i(length);
}
inline float ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }


}  // namespace engine::lvrec
