// Helpers shared by the economics sources.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/eco/eco.h"
#include "engine/messages.h"

namespace engine::eco {

// Group first word, count and length.
inline std::int32_t firstOf(const RunState& rs, int g) { return rs.eco.ptreco.i(ptreco::first(g)); }
inline std::int32_t countOf(const RunState& rs, int g) { return rs.eco.ptreco.i(ptreco::count(g)); }
inline std::int32_t lengthOf(const RunState& rs, int g) { return rs.eco.ptreco.i(ptreco::length(g)); }

// Record words by pointer.
inline std::int32_t I(const RunState& rs, std::int64_t p, int w) { return rs.aa.i(p + w); }
inline float R(const RunState& rs, std::int64_t p, int w) { return rs.aa.r(p + w); }
inline void setI(RunState& rs, std::int64_t p, int w, std::int32_t v) { rs.aa.setI(p + w, v); }
inline void setR(RunState& rs, std::int64_t p, int w, float v) { rs.aa.setR(p + w, v); }
inline void addR(RunState& rs, std::int64_t p, int w, float v) { rs.aa.setR(p + w, rs.aa.r(p + w) + v); }
inline std::string nameOf(const RunState& rs, std::int64_t p, int words = 8) { return rs.aa.txt(p, words); }

// A whole number as a 32-bit INTEGER word: beyond the word's range it holds
// the range's end (a year's metered Btu of a large building passes 2^31),
// not a number held as 0.
inline std::int32_t saturated(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}
// INT(x + 0.1) of a REAL word.
inline std::int32_t rounded(float x) { return saturated(std::trunc(x + 0.1f)); }
// INT(x + 0.5) of a REAL value written as INTEGER.
inline std::int32_t nearest(float x) { return saturated(std::trunc(x + 0.5f)); }

inline bool metric(const RunState& rs) { return rs.sim.ctrl.i(ctrl::kUnitsSwitch) == 1; }

// The first 8 characters of the unit label of a unit-type code (blanks for
// a code outside the table).
std::string unitLabel(const RunState& rs, std::int32_t code);

// Lines of a message: warning (2) or caution (3) or error (1) tag, then
// the lines with the given indent.
void message(RunState& rs, int severity, std::initializer_list<std::string> lines, int indent = kMessageIndent);

// ECONOMICS selection word of report k.
inline std::int32_t selection(const RunState& rs, int k) { return rs.sim.report.i(report::entry(k, report::kColumns)); }
inline void setSelection(RunState& rs, int k, std::int32_t v) { rs.sim.report.setI(report::entry(k, report::kColumns), v); }

// Utility-type name (16 characters) and default price.
std::string typeName(const RunState& rs, std::int32_t type);

}  // namespace engine::eco
