// Refrigerant property tables: set-up, position and value, and the property
// functions built on them. Every function locates its key once and reads
// every row it needs at that one position.
#include "engine/rfg/properties.h"

#include <algorithm>
#include <string>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"

namespace engine {

namespace rr = rfgwords::refrigerant;

namespace {

std::string refrigerantName(const RunState& rs, std::int32_t r) {
    return rs.aa.txt(r + rr::kName, rr::kNameWords);
}

// Word index of point k of row `row`.
std::int64_t pointWord(std::int32_t r, std::int32_t row, std::int32_t k) {
    return static_cast<std::int64_t>(r) + rr::point(row, k);
}

void warnOutOfRange(RunState& rs, std::int32_t r, std::int32_t row, float x) {
    if (rs.aa.i(r + rr::kWarned) != 0) return;
    rs.aa.setI(r + rr::kWarned, 1);
    MSGSIM(rs, -2);
    messageLine(rs, "Table: " + refrigerantName(rs, r) + " has a lookup value out");
    messageLine(rs, "of range.  Row/Value: " + fortio::editI(row, 2) + fortio::editF(x, 10, 2) +
                        " First time: " + fortio::editI(rs.sim.time.i(time_::kMonth), 2) + "/" +
                        fortio::editI(rs.sim.time.i(time_::kDay), 2) + "/" +
                        fortio::editI(rs.sim.time.i(time_::kHour), 2));
}

// A key row that is not monotone: reported once per refrigerant and row, as
// the hourly loop would otherwise repeat the lines and the box every lookup.
void badKeyRow(RunState& rs, std::int32_t r, std::int32_t row) {
    rs.setStatus(wctrl::kErrors);
    auto& seen = rs.rfg.badKeyRows;
    const std::int64_t key = static_cast<std::int64_t>(r) * 16 + row;
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    MSGSIM(rs, -1);
    messageLine(rs, "Table: " + refrigerantName(rs, r) + " has a row that is not");
    messageLine(rs, "well behaved and cannot be used to lookup other values");
    messageLine(rs, "(not continuously ascending or descending). Row: " + fortio::editI(row, 2));
    MESSAGEBOX(rs, "Refrigerant row not all ascending or descending", "REFRIGERANT Errors");
    rs.setStatus(wctrl::kErrors);
}

// The table's points, rows 1 .. 12 of 40 points each, reached through one
// checked span: t[0] is point 1 of row 1.
[[gnu::always_inline]] inline const Word* pointsOf(RunState& rs, std::int32_t r) {
    return rs.aa.span(pointWord(r, 1, 1), static_cast<std::int64_t>(rr::kRows) * rr::kPoints);
}

// Value of row `row` at position p read from the points t: the steps of
// REFGTABLEVALUE (the same products and sum). A position outside points
// 1 .. 39 (the last point, or a stray one) takes REFGTABLEVALUE itself.
[[gnu::always_inline]] inline float valueAt(RunState& rs, std::int32_t r, const Word* t, std::int32_t row,
                                             float p) {
    const auto i = static_cast<std::int32_t>(p);
    const float f = p - static_cast<float>(i);
    if (i < 1 || i >= rr::kPoints) [[unlikely]] return REFGTABLEVALUE(rs, r, row, p);
    const Word* x = t + (rr::kPoints * (row - 1) + i - 1);
    const float a = x[0].r();
    if (f == 0.0f) return a;
    return (1.0f - f) * a + f * x[1].r();
}

// A key's position in its row and the table's points (as pointsOf gives
// them), from one checked span of the record.
struct Located {
    float pos;
    const Word* t;
};
inline Located locate(RunState& rs, std::int32_t r, std::int32_t row, float x);

// The rows a property function reads at one position.
struct Saturation {
    float tsat, hl, hv, cpl, cpv;
};

[[gnu::always_inline]] inline Saturation saturationAt(RunState& rs, std::int32_t r, const Located& at) {
    const Word* t = at.t;
    const float pos = at.pos;
    return {valueAt(rs, r, t, rr::kRowTemperature, pos), valueAt(rs, r, t, rr::kRowLiquidEnthalpy, pos),
            valueAt(rs, r, t, rr::kRowVaporEnthalpy, pos), valueAt(rs, r, t, rr::kRowLiquidCp, pos),
            valueAt(rs, r, t, rr::kRowVaporCp, pos)};
}

// Two rows at one position.
struct Pair {
    float a, b;
};
[[gnu::always_inline]] inline Pair pairAt(RunState& rs, std::int32_t r, const Located& at, std::int32_t rowA,
                                           std::int32_t rowB) {
    const Word* t = at.t;
    const float pos = at.pos;
    return {valueAt(rs, r, t, rowA, pos), valueAt(rs, r, t, rowB, pos)};
}

[[gnu::always_inline]] inline float atPressure(RunState& rs, std::int32_t r, float p, std::int32_t row) {
    const Located at = locate(rs, r, rr::kRowPressure, p);
    return valueAt(rs, r, at.t, row, at.pos);
}
[[gnu::always_inline]] inline float atTemperature(RunState& rs, std::int32_t r, float t, std::int32_t row) {
    const Located at = locate(rs, r, rr::kRowTemperature, t);
    return valueAt(rs, r, at.t, row, at.pos);
}

void setUpOne(RunState& rs, std::int32_t r) {
    std::int32_t n = rr::kPoints;
    for (std::int32_t k = 1; k <= rr::kPoints; ++k) {
        if (rs.aa.r(pointWord(r, 1, k)) == rr::kNotGiven) {
            n = k - 1;
            break;
        }
    }
    rs.aa.setI(r + rr::kCount, n);
    rs.aa.setI(r + rr::kWarned, 0);
    for (std::int32_t j = 1; j <= rr::kRows; ++j) rs.aa.setI(r + rr::direction(j), rr::kNeither);
    if (n == 0) {
        // No points: every lookup would read past the table. The run fails here.
        MSGSIM(rs, -1);
        messageLine(rs, "Table: " + refrigerantName(rs, r) + " has no saturation points:");
        messageLine(rs, "its TEMPERATURES row is empty.");
        rs.setStatus(wctrl::kErrors);
        for (int w = rr::kTempLow; w <= rr::kPressHigh; ++w) rs.aa.setR(r + w, rr::kNotGiven);
        return;
    }
    for (std::int32_t j = 1; j <= rr::kRows; ++j) {
        const float first = rs.aa.r(pointWord(r, j, 1));
        if (first == rr::kNotGiven) break;
        const bool descending = first >= rs.aa.r(pointWord(r, j, n));
        std::int32_t flag = descending ? rr::kDescending : rr::kAscending;
        for (std::int32_t k = 2; k <= n; ++k) {
            const float prev = rs.aa.r(pointWord(r, j, k - 1));
            const float cur = rs.aa.r(pointWord(r, j, k));
            if (descending ? !(cur < prev) : !(cur > prev)) {
                flag = rr::kNeither;
                break;
            }
        }
        // One point is no direction at all.
        if (n == 1) flag = rr::kNeither;
        rs.aa.setI(r + rr::direction(j), flag);
    }
    // Lowest and highest of rows 1 and 2, so a table given from hot to cold
    // still gives its bounds the right way round.
    const auto range = [&](std::int32_t row, int lowWord, int highWord) {
        float a = rs.aa.r(pointWord(r, row, 1));
        float b = rs.aa.r(pointWord(r, row, n));
        if (a > b) std::swap(a, b);
        rs.aa.setR(r + lowWord, a);
        rs.aa.setR(r + highWord, b);
    };
    range(rr::kRowTemperature, rr::kTempLow, rr::kTempHigh);
    range(rr::kRowPressure, rr::kPressLow, rr::kPressHigh);
}

}  // namespace

void REFGTABLESETUP(RunState& rs) {
    rs.rfg.badKeyRows.clear();
    LoopBound bound("refrigerant chain", static_cast<std::int64_t>(rs.aa.capacity()) / rr::kMinLength + 1);
    for (std::int32_t r = rs.plt.ptrplt.i(rr::kKind); r != 0; r = rs.aa.i(r + rr::kNext)) {
        bound.tick();
        setUpOne(rs, r);
    }
}

namespace {

// Position of x in the interval c of the row's points t: the point number of
// the interval's lower end plus the fraction across it.
inline float positionIn(const Word* t, std::int32_t c, float x) {
    const float tlo = t[c].r();
    return static_cast<float>(c + 1) + (x - tlo) / (t[c + 1].r() - tlo);
}

// The last index of points 0 .. n-2 in the leading run of points where
// `in` holds (0 when the run is empty): the length still open is halved each
// step, so a table of 40 points takes six comparisons.
template <class In>
[[gnu::always_inline]] inline std::int32_t lastOfRun(const Word* t, std::int32_t n, In in) {
    std::uint32_t lo = 0;
    std::uint32_t len = static_cast<std::uint32_t>(n - 1);
    while (len > 1) {
        const std::uint32_t half = len / 2;
        lo = in(t[lo + half].r()) ? lo + half : lo;
        len -= half;
    }
    return static_cast<std::int32_t>(lo);
}

// The search for a key that no kept interval holds: out-of-range keys warn
// (once per refrigerant) and take an end; others take the halving, whose
// interval is kept for the next lookups of the row. Out of line, so that a
// lookup a kept interval answers saves no registers.
[[gnu::noinline]] float searchPosition(RunState& rs, std::int32_t r, std::int32_t row, float x, const Word* t,
                                       std::int32_t n, std::int32_t flag) {
    std::int32_t lo = 0;
    std::int32_t hi = n - 1;
    if (flag == rr::kAscending) {
        if (x < t[lo].r()) {
            warnOutOfRange(rs, r, row, x);
            return 1.0f;
        }
        if (x > t[hi].r()) {
            warnOutOfRange(rs, r, row, x);
            return static_cast<float>(n);
        }
        // The interval is the last of points 0 .. n-2 at or below x: the
        // points rise strictly, so those points are a leading run, found by
        // halving its length without branches (the comparisons of a table
        // lookup are not predictable).
        lo = lastOfRun(t, n, [x](float v) { return x >= v; });
    } else {
        if (x > t[lo].r()) {
            warnOutOfRange(rs, r, row, x);
            return 1.0f;
        }
        if (x < t[hi].r()) {
            warnOutOfRange(rs, r, row, x);
            return static_cast<float>(n);
        }
        // The last of points 0 .. n-2 above x (point 0 when x is the first
        // point); a key that is no number is below every point and takes the
        // last interval.
        lo = lastOfRun(t, n, [x](float v) { return !(x >= v); });
    }
    auto& memory = rs.rfg.lastIntervals[static_cast<std::size_t>(row) & 15u];
    for (std::size_t k = memory.size() - 1; k > 0; --k) memory[k] = memory[k - 1];
    memory[0] = {r, lo};
    return positionIn(t, lo, x);
}

// A key row without a direction (or a table of fewer than two points).
[[gnu::noinline, gnu::cold]] float badRowPosition(RunState& rs, std::int32_t r, std::int32_t row) {
    badKeyRow(rs, r, row);
    return 1.0f;
}

}  // namespace

namespace {

// The position of x in row `row` and the table's points (t[0] point 1 of row
// 1): the body of REFGTABLEPOSITION and of the property functions' lookups.
[[gnu::always_inline]] inline Located locateBody(RunState& rs, std::int32_t r, std::int32_t row, float x) {
    // The points, the point count and the row directions (words 23 .. 518 of
    // the record) through one checked span.
    const bool tableRow = row >= 1 && row <= rr::kRows;
    constexpr int kFirst = rr::kTableStart, kLast = rr::direction(rr::kRows);
    const Word* words =
        tableRow ? rs.aa.span(static_cast<std::int64_t>(r) + kFirst, kLast - kFirst + 1) - kFirst : nullptr;
    const std::int32_t n = tableRow ? words[rr::kCount].i() : rs.aa.i(r + rr::kCount);
    const std::int32_t flag = tableRow ? words[rr::direction(row)].i() : rs.aa.i(r + rr::direction(row));
    const Word* points = tableRow ? words + rr::kTableStart : pointsOf(rs, r);
    if (n < 2 || (flag != rr::kAscending && flag != rr::kDescending)) [[unlikely]]
        return {badRowPosition(rs, r, row), points};
    // t[0] .. t[n-1]
    const Word* t = tableRow ? words + rr::point(row, 1) : rs.aa.span(pointWord(r, row, 1), n);
    // The intervals this row's last lookups found: one that holds x is the
    // interval the halving would end on (the lower point at or below x, the
    // upper above it, or the last interval when x is the last point).
    auto& memory = rs.rfg.lastIntervals[static_cast<std::size_t>(row) & 15u];
    const auto holds = [&](std::int32_t c) {
        if (c < 0 || c > n - 2) return false;
        const float a = t[c].r(), b = t[c + 1].r();
        if (flag == rr::kAscending) return a <= x && (x < b || (c == n - 2 && x <= b));
        return b <= x && (x < a || (c == 0 && x <= a));
    };
    if (memory[0].r == r && holds(memory[0].lo)) return {positionIn(t, memory[0].lo, x), points};
    // An interval found further down moves to the front, so the row's most
    // asked intervals are tried first.
    for (std::size_t k = 1; k < memory.size(); ++k) {
        if (memory[k].r == r && holds(memory[k].lo)) {
            const RfgState::TableInterval found = memory[k];
            for (std::size_t j = k; j > 0; --j) memory[j] = memory[j - 1];
            memory[0] = found;
            return {positionIn(t, found.lo, x), points};
        }
    }
    return {searchPosition(rs, r, row, x, t, n, flag), points};
}

[[gnu::always_inline]] inline Located locate(RunState& rs, std::int32_t r, std::int32_t row, float x) {
    return locateBody(rs, r, row, x);
}

}  // namespace

float REFGTABLEPOSITION(RunState& rs, std::int32_t r, std::int32_t row, float x) {
    return locateBody(rs, r, row, x).pos;
}

float REFGTABLEVALUE(RunState& rs, std::int32_t r, std::int32_t row, float p) {
    const auto i = static_cast<std::int32_t>(p);
    const float f = p - static_cast<float>(i);
    const float a = rs.aa.r(pointWord(r, row, i));
    if (f == 0.0f) return a;
    return (1.0f - f) * a + f * rs.aa.r(pointWord(r, row, i + 1));
}

float REFGT_FP(RunState& rs, std::int32_t r, float p) { return atPressure(rs, r, p, rr::kRowTemperature); }
float REFGP_FT(RunState& rs, std::int32_t r, float t) { return atTemperature(rs, r, t, rr::kRowPressure); }
float REFGD_FP(RunState& rs, std::int32_t r, float p) { return atPressure(rs, r, p, rr::kRowLiquidDensity); }
float REFGCP_LIQUID_FP(RunState& rs, std::int32_t r, float p) { return atPressure(rs, r, p, rr::kRowLiquidCp); }
float REFGCP_LIQUID_FT(RunState& rs, std::int32_t r, float t) { return atTemperature(rs, r, t, rr::kRowLiquidCp); }
float REFGCP_VAPOR_FP(RunState& rs, std::int32_t r, float p) { return atPressure(rs, r, p, rr::kRowVaporCp); }
float REFGH_LIQUID_FT(RunState& rs, std::int32_t r, float t) {
    return atTemperature(rs, r, t, rr::kRowLiquidEnthalpy);
}
float REFGH_VAPOR_FP(RunState& rs, std::int32_t r, float p) { return atPressure(rs, r, p, rr::kRowVaporEnthalpy); }
float REFGH_VAPOR_FT(RunState& rs, std::int32_t r, float t) {
    return atTemperature(rs, r, t, rr::kRowVaporEnthalpy);
}

float REFGH_LIQUID_FSP(RunState& rs, std::int32_t r, float s, float p) {
    const Pair v = pairAt(rs, r, locate(rs, r, rr::kRowPressure, p), rr::kRowLiquidEnthalpy,
                          rr::kRowLiquidCp);
    return v.a - v.b * s;
}
float REFGH_LIQUID_FTS(RunState& rs, std::int32_t r, float t, float s) {
    const Pair v = pairAt(rs, r, locate(rs, r, rr::kRowTemperature, t), rr::kRowLiquidEnthalpy,
                          rr::kRowLiquidCp);
    return v.a - v.b * s;
}
void refgPressureAndLiquid(RunState& rs, std::int32_t r, float t, float s, float& p, float& h) {
    const Located at = locate(rs, r, rr::kRowTemperature, t);
    const float pos = at.pos;
    const Word* w = at.t;
    p = valueAt(rs, r, w, rr::kRowPressure, pos);
    h = valueAt(rs, r, w, rr::kRowLiquidEnthalpy, pos) - valueAt(rs, r, w, rr::kRowLiquidCp, pos) * s;
}
float REFGH_LIQUID_FTP(RunState& rs, std::int32_t r, float t, float p) {
    const Located at = locate(rs, r, rr::kRowPressure, p);
    const float pos = at.pos;
    const Word* w = at.t;
    const float tsat = valueAt(rs, r, w, rr::kRowTemperature, pos);
    return valueAt(rs, r, w, rr::kRowLiquidEnthalpy, pos) -
           valueAt(rs, r, w, rr::kRowLiquidCp, pos) * std::max(0.0f, tsat - t);
}
float REFGH_VAPOR_FSP(RunState& rs, std::int32_t r, float s, float p) {
    const Pair v = pairAt(rs, r, locate(rs, r, rr::kRowPressure, p), rr::kRowVaporEnthalpy,
                          rr::kRowVaporCp);
    return v.a + v.b * s;
}
float REFGH_VAPOR_FTS(RunState& rs, std::int32_t r, float t, float s) {
    const Pair v = pairAt(rs, r, locate(rs, r, rr::kRowTemperature, t), rr::kRowVaporEnthalpy,
                          rr::kRowVaporCp);
    return v.a + v.b * s;
}
float REFGH_VAPOR_FTP(RunState& rs, std::int32_t r, float t, float p) {
    const Located at = locate(rs, r, rr::kRowPressure, p);
    const float pos = at.pos;
    const Word* w = at.t;
    const float tsat = valueAt(rs, r, w, rr::kRowTemperature, pos);
    return valueAt(rs, r, w, rr::kRowVaporEnthalpy, pos) +
           valueAt(rs, r, w, rr::kRowVaporCp, pos) * std::max(0.0f, t - tsat);
}

float REFGH_FTP(RunState& rs, std::int32_t r, float t, float p, std::int32_t phase) {
    const Saturation s = saturationAt(rs, r, locate(rs, r, rr::kRowPressure, p));
    if (t < s.tsat) return s.hl - s.cpl * (s.tsat - t);
    if (t > s.tsat) return s.hv + s.cpv * (t - s.tsat);
    return phase == 1 ? s.hl : s.hv;
}

float REFGSUPER_FPH(RunState& rs, std::int32_t r, float p, float h) {
    const Pair v = pairAt(rs, r, locate(rs, r, rr::kRowPressure, p), rr::kRowVaporEnthalpy,
                          rr::kRowVaporCp);
    return (h - v.a) / v.b;
}
float REFGSUPER_FTH(RunState& rs, std::int32_t r, float t, float h) {
    const Pair v = pairAt(rs, r, locate(rs, r, rr::kRowTemperature, t), rr::kRowVaporEnthalpy,
                          rr::kRowVaporCp);
    return (h - v.a) / v.b;
}
float refgSuperheatAbove(RunState& rs, std::int32_t r, float t, float h) {
    const Pair v = pairAt(rs, r, locate(rs, r, rr::kRowTemperature, t), rr::kRowVaporEnthalpy,
                          rr::kRowVaporCp);
    return h > v.a ? (h - v.a) / v.b : 0.0f;
}
float REFGT_LIQUID_FH(RunState& rs, std::int32_t r, float h) {
    const Located at = locate(rs, r, rr::kRowLiquidEnthalpy, h);
    return valueAt(rs, r, at.t, rr::kRowTemperature, at.pos);
}

float REFGT_FPH(RunState& rs, std::int32_t r, float p, float h) {
    const Saturation s = saturationAt(rs, r, locate(rs, r, rr::kRowPressure, p));
    if (h >= s.hv) return s.tsat + (h - s.hv) / s.cpv;
    if (h > s.hl) return s.tsat;
    return s.tsat + (h - s.hl) / s.cpl;
}

float REFGV_FPH(RunState& rs, std::int32_t r, float p, float h) {
    const Located at = locate(rs, r, rr::kRowPressure, p);
    const float pos = at.pos;
    const Word* w = at.t;
    const float hl = valueAt(rs, r, w, rr::kRowLiquidEnthalpy, pos);
    const float hv = valueAt(rs, r, w, rr::kRowVaporEnthalpy, pos);
    const float rhol = valueAt(rs, r, w, rr::kRowLiquidDensity, pos);
    const float vv = valueAt(rs, r, w, rr::kRowVaporVolume, pos);
    if (h >= hv) {
        const float tsat = valueAt(rs, r, w, rr::kRowTemperature, pos);
        const float t = tsat + (h - hv) / valueAt(rs, r, w, rr::kRowVaporCp, pos);
        return vv * (t + 460.0f) / (tsat + 460.0f);
    }
    if (h > hl) {
        const float x = (h - hl) / (hv - hl);
        return (1.0f - x) / rhol + x * vv;
    }
    return 1.0f / rhol;
}

void REFGT_LIMITS(RunState& rs, std::int32_t r, float& tmin, float& tmax) {
    const std::int32_t n = std::max<std::int32_t>(1, rs.aa.i(r + rr::kCount));
    tmin = REFGTABLEVALUE(rs, r, rr::kRowTemperature, 1.0f);
    tmax = REFGTABLEVALUE(rs, r, rr::kRowTemperature, static_cast<float>(n));
    if (tmin > tmax) std::swap(tmin, tmax);
}

std::int32_t IA_REFGHREF(RunState& rs, std::int32_t jrs) {
    const std::int32_t outlet = rs.aa.i(jrs + rfgwords::system::kOutletNode);
    if (outlet == 0) {
        MSGSIM(rs, -1);
        messageLine(rs, "PROGRAMMER ERROR: IA_RefgHRef(Jrs) invoked prior to");
        messageLine(rs, "establishing refg-system outlet node!");
        rs.setStatus(wctrl::kErrors);
        return 0;
    }
    return outlet + rfgwords::node::kEnthalpy;
}

}  // namespace engine
