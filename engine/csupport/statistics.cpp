// Statistics blocks: creation on the chains of XPTRST and the pass that
// advances every block at set-up, each hour, the end and start of a month,
// the end of the run and the start of a year.
#include "engine/csupport/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/csupport/framework.h"
#include "engine/messages.h"

namespace engine {

namespace {

// Keeps running sums, peaks, bins and hour counts in blocks of words inside the shared array
// rs.aa, where a block is known by its index and 0 means none. The NEWSTAT functions fill in a
// block's inputs and append it to the chain of its type; XFC_STATISTICS then walks those chains
// for the step it is given. Hourly work touches only month words, the month end folds them into
// year words, and the start steps clear them. A month must therefore be closed before the next one
// starts, and the run end must read the year words before a year start wipes them.
Word& W(RunState& rs, std::int64_t p, int k) { return rs.aa.w(p + k); }
std::int32_t I(const RunState& rs, std::int64_t p, int k) { return rs.aa.i(p + k); }
float R(const RunState& rs, std::int64_t p, int k) { return rs.aa.r(p + k); }
// Limit for every walk along a chain, taken from the top index of the array, so that a chain
// linked back onto itself cannot pass for a long one. The cast comes before the addition, which
// keeps the sum from overflowing 32 bits.
std::int64_t chainBound(const RunState& rs) { return static_cast<std::int64_t>(rs.sim.iax.i(iax::kTop)) + 2; }

// Chain word of a block type: types 1, 2 and 5 link through word 2.
int nextWord(int type) { return (type == 1 || type == 2 || type == 5) ? st::kNext125 : st::kNext; }

// Appends at the tail, so blocks are visited in the order they were created. With chain false, the
// record comes back without type tag or link, and no pass will reach it. A result of 0 means no
// record was obtained.
std::int32_t newBlock(RunState& rs, int type, std::int32_t words, bool chain = true) {
    const std::int32_t p = NEWRECORD(rs, words);
    if (p == 0 || !chain) return p;
    auto& fw = rs.csupport.fw;
    W(rs, p, 0) = fw.idents.w(idents::statWord(type));
    const int nw = nextWord(type);
    std::int32_t last = fw.xptrst.i(type);
    if (last == 0) {
        fw.xptrst.setI(type, p);
        return p;
    }
    LoopBound bound("statistics chain", chainBound(rs));
    // A link of zero or less ends the chain, the same test that forEachBlock uses.
    while (I(rs, last, nw) > 0) {
        bound.tick();
        last = I(rs, last, nw);
    }
    W(rs, last, nw).setI(p);
    return p;
}

// The link is read after f returns, so f must leave the block's link word alone. A return inside f
// skips only the rest of that block, not the rest of the chain.
template <typename F>
void forEachBlock(RunState& rs, int type, F&& f) {
    const int nw = nextWord(type);
    LoopBound bound("statistics chain", chainBound(rs));
    for (std::int32_t b = rs.csupport.fw.xptrst.i(type); b > 0; b = I(rs, b, nw)) {
        bound.tick();
        f(b);
    }
}

bool isNodeOrOtherList(const RunState& rs, std::int32_t p) {
    return isTagged(rs, p, idents::kNodeList) || isTagged(rs, p, idents::kOtherList);
}

// The hourly value of a type-1, 2 or 5 block before its sign filter.
float sourceValue(RunState& rs, std::int32_t b) {
    const std::int32_t source = I(rs, b, st::kSource);
    const std::int32_t offset = I(rs, b, st::kOffset);
    const float mult = R(rs, b, st::kMultiplier);
    // For a list the multiplier does not scale the result: only its sign is passed on, as a flag.
    // Multipliers of 1 and 2.5 both send 1, while 0 and -1 send 0.
    if (isNodeOrOtherList(rs, source)) return SUMLIST(rs, source, offset, mult > 0.0f ? 1 : 0);
    return rs.aa.r(static_cast<std::int64_t>(source) + offset) * mult;
}

// Any sign other than -1 or 1 lets the value through unchanged. With sign 1, a value of -4 becomes
// 0, which callers take as nothing to book or, for type 8, as an hour without load.
float signFiltered(float x, std::int32_t sign) {
    if (sign == -1) return x < 0.0f ? x : 0.0f;
    if (sign == 1) return x > 0.0f ? x : 0.0f;
    return x;
}

// Outdoor dry-bulb and wet-bulb of the current hour in WEATH.
constexpr int kWeathDryBulb = 15;
constexpr int kWeathWetBulb = 14;

// The time and weather of the current hour, as stored with a peak.
struct Stamp {
    std::int32_t month, day, hour;
    float db, wb;
};
// Taken once per hourly pass, so that all peaks set in the same hour carry the same time and
// weather.
Stamp now(const RunState& rs) {
    return {rs.sim.time.i(time_::kMonth), rs.sim.time.i(time_::kDay), rs.sim.time.i(time_::kScheduleHour),
            rs.sim.weath.r(kWeathDryBulb), rs.sim.weath.r(kWeathWetBulb)};
}

// Peak rule: a value of strictly larger magnitude replaces the peak and
// stores its day, hour, dry-bulb and wet-bulb at the given words.
bool peak(RunState& rs, std::int32_t b, int peakW, int dayW, int hourW, int dbW, int wbW, float x, const Stamp& t) {
    // The signed value is stored but magnitudes are compared: over a peak of -5, a 5 changes
    // nothing and a -6 replaces it. Equal values keep the earlier hour, and the negated test also
    // turns away a value that is not a number.
    if (!(std::fabs(x) > std::fabs(R(rs, b, peakW)))) return false;
    W(rs, b, peakW).setR(x);
    W(rs, b, dayW).setI(t.day);
    W(rs, b, hourW).setI(t.hour);
    W(rs, b, dbW).setR(t.db);
    W(rs, b, wbW).setR(t.wb);
    return true;
}

void addR(RunState& rs, std::int32_t b, int k, float x) { W(rs, b, k).setR(R(rs, b, k) + x); }
void addI(RunState& rs, std::int32_t b, int k, std::int32_t x) { W(rs, b, k).setI(I(rs, b, k) + x); }

// The nodes of a type-3 or type-11 block: one node or the nodes of a list.
template <typename F>
void forEachConnectedNode(RunState& rs, std::int32_t nodes, F&& f) {
    // List items are numbered from 1, and items that are not nodes are passed over. An index that
    // is neither a node nor a list visits nothing.
    if (isTagged(rs, nodes, idents::kNode)) {
        f(nodes);
    } else if (isNodeOrOtherList(rs, nodes)) {
        const std::int32_t n = listCount(rs, nodes);
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::int32_t it = listItem(rs, nodes, i);
            if (isTagged(rs, it, idents::kNode)) f(it);
        }
    }
}

// Fractions of categories 1-19 in the end use a node designates: those of
// an end-use record, or all of it in a designated category.
std::array<float, enduse::kCategories> fractionsOf(const RunState& rs, std::int32_t designation) {
    // All fractions start at 0, so a designation that is neither a record nor a category number in
    // range yields no share at all. Designation 3 sets f[2] to 1. Fractions from a record are used
    // as they stand, without scaling them to add up to 1.
    std::array<float, enduse::kCategories> f{};
    if (isTagged(rs, designation, idents::kEndUse)) {
        const Word* w = rs.aa.span(static_cast<std::int64_t>(designation) + enduse::kFractions, enduse::kCategories);
        for (int c = 0; c < enduse::kCategories; ++c) f[static_cast<std::size_t>(c)] = w[c].r();
    } else if (designation >= 1 && designation <= enduse::kCategories) {
        f[static_cast<std::size_t>(designation - 1)] = 1.0f;
    }
    return f;
}

// ---- hourly accumulation ----

void hourType3(RunState& rs, std::int32_t b, const Stamp& t) {
    float x[st::kColumns] = {};
    float v = 0.0f;
    bool spread = false;  // a node's value went into the categories
    forEachConnectedNode(rs, I(rs, b, st::t3::kNodes), [&](std::int32_t n) {
        const float nv = R(rs, n, node::kSecondVar);
        const std::int32_t e = I(rs, n, node::kEndUse);
        v += nv;
        if (nv == 0.0f) return;
        spread = true;
        const auto fr = fractionsOf(rs, e);
        for (int c = 0; c < enduse::kCategories; ++c) x[c] += nv * fr[static_cast<std::size_t>(c)];
    });
    using st::t3::month;
    // Without a spread value every category is still 0 and books nothing.
    for (int c = 1; spread && c <= enduse::kCategories; ++c) {
        if (x[c - 1] == 0.0f) continue;
        addR(rs, b, month(0, c), x[c - 1]);
        peak(rs, b, month(1, c), month(2, c), month(3, c), month(4, c), month(5, c), x[c - 1], t);
    }
    if (v != 0.0f) {
        addR(rs, b, month(0, st::kTotal), v);
        // Row 6 holds how the total was made up in its peak hour, so it is rewritten only when the
        // total takes a new peak. Writing it in other hours would part it from the peak it
        // describes.
        if (peak(rs, b, month(1, st::kTotal), month(2, st::kTotal), month(3, st::kTotal), month(4, st::kTotal),
                 month(5, st::kTotal), v, t))
            for (int c = 1; c <= enduse::kCategories; ++c) W(rs, b, month(6, c)).setR(x[c - 1]);
    }
}

// Values each node with its meter's multiplier, then splits it over the categories. Unlike type 3,
// it books node by node, so with a list a peak is the largest amount of a single node and not of
// their sum.
void hourType11(RunState& rs, std::int32_t b, const Stamp& t) {
    using st::t11::month;
    const std::int32_t nodes = I(rs, b, st::t11::kNodes);
    const std::int32_t plant = rs.plt.ptrplt.i(ptrplt::kValuationRecord);
    forEachConnectedNode(rs, nodes, [&](std::int32_t n) {
        const std::int32_t m = I(rs, n, node::kOwner);
        const std::int32_t e = I(rs, n, node::kEndUse);
        const float mult = rs.aa.r(static_cast<std::int64_t>(m) + meter::kValuation);
        const float valued = R(rs, n, node::kSecondVar) * mult;
        float total = 0.0f;
        const auto fr = valued != 0.0f ? fractionsOf(rs, e) : std::array<float, enduse::kCategories>{};
        for (int c = 1; c <= enduse::kSetCategories; ++c) {
            if (valued == 0.0f) break;
            // The plant record holds one factor per category from word 54 on; without that record
            // the factor is 1. A node value of 200 with multiplier 1.5, fraction 0.5 and factor 2
            // gives 200 * 1.5 * 0.5 * 2 = 300.
            const float factor = plant > 0 ? R(rs, plant, 53 + c) : 1.0f;
            const float amount = valued * fr[static_cast<std::size_t>(c - 1)] * factor;
            if (amount == 0.0f) continue;
            addR(rs, b, month(0, c), amount);
            peak(rs, b, month(1, c), month(2, c), month(3, c), month(4, c), month(5, c), amount, t);
            total += amount;
        }
        // The total is made of the booked amounts only, so a share in a category above
        // kSetCategories does not enter it.
        if (total != 0.0f) {
            addR(rs, b, month(0, st::kTotal), total);
            peak(rs, b, month(1, st::kTotal), month(2, st::kTotal), month(3, st::kTotal), month(4, st::kTotal),
                 month(5, st::kTotal), total, t);
        }
        // True only when the block names a node directly; a list gathers no meter energy or
        // multiplier figures. This part also runs in hours when the node's value is 0, so the hour
        // count covers each hour passed and can serve as the divisor of the multiplier sum.
        if (nodes == n) {
            addR(rs, b, st::t11::kMonthEnergy, rs.aa.r(static_cast<std::int64_t>(m) + meter::kHourEnergy) * mult);
            W(rs, b, st::t11::kMonthMaxMult).setR(std::max(R(rs, b, st::t11::kMonthMaxMult), mult));
            W(rs, b, st::t11::kMonthMinMult).setR(std::min(R(rs, b, st::t11::kMonthMinMult), mult));
            addR(rs, b, st::t11::kMonthSumMult, mult);
            addI(rs, b, st::t11::kMonthHours, 1);
        }
    });
}

// Types 4 and 8 differ from the rest: type 4 has no hourly work because it is filled from type 3
// at the month end, and type 8 tracks runs of hours instead of month sums.
void hourly(RunState& rs) {
    const Stamp t = now(rs);
    forEachBlock(rs, 1, [&](std::int32_t b) {
        const float x = signFiltered(sourceValue(rs, b), I(rs, b, st::kSign));
        if (x != 0.0f) addR(rs, b, st::t1::kMonthSum, x);
    });
    forEachBlock(rs, 2, [&](std::int32_t b) {
        const float x = signFiltered(sourceValue(rs, b), I(rs, b, st::kSign));
        if (x == 0.0f) return;
        using namespace st::t2;
        addR(rs, b, kMonthSum, x);
        peak(rs, b, kMonthPeak, kMonthDay, kMonthHour, kMonthDb, kMonthWb, x, t);
    });
    forEachBlock(rs, 3, [&](std::int32_t b) { hourType3(rs, b, t); });
    forEachBlock(rs, 5, [&](std::int32_t b) {
        const float x = signFiltered(sourceValue(rs, b), I(rs, b, st::kSign));
        if (x == 0.0f) return;
        // The floor keeps the division below defined when the reference is 0 or tiny.
        const float ref = std::max(std::fabs(R(rs, b, st::t5::kReference)), 0.000001f);
        // A value far beyond the reference (or not a number) goes to the top
        // bin before it is turned into an integer, which it would not fit.
        const float scaled = (std::fabs(x) + 0.001f) / ref * 10.0f;
        // Each bin spans a tenth of the reference, and the last one takes everything beyond. With
        // reference 100, a value of 45 scales to 4.5001 and lands in bin 5. The small addend lifts
        // a value lying on an edge into the upper bin: 40 scales to 4.0001, also bin 5.
        int bin = scaled < static_cast<float>(st::t5::kBins) ? static_cast<int>(scaled) + 1 : st::t5::kBins;
        bin = std::clamp(bin, 1, st::t5::kBins);
        addI(rs, b, st::t5::kMonthBins + bin - 1, 1);
    });
    forEachBlock(rs, 8, [&](std::int32_t b) {
        using namespace st::t8;
        const float v = signFiltered(rs.aa.r(I(rs, b, kVariable)), I(rs, b, kSign));
        // A positive run counts consecutive hours with a value, a negative one consecutive hours
        // without. Starting from -3, two hours with a value and two without give 1, 2, -1, -2. The
        // last nonzero value stays in kLast while the run is negative.
        const std::int32_t run = I(rs, b, kRun);
        if (v != 0.0f) {
            W(rs, b, kRun).setI(std::max(run, 0) + 1);
            W(rs, b, kLast).setR(v);
        } else {
            W(rs, b, kRun).setI(run > 0 ? -1 : run - 1);
        }
    });
    forEachBlock(rs, 10, [&](std::int32_t b) {
        using namespace st::t10;
        const std::int32_t cond = I(rs, b, kCondition);
        // A condition of 1 means always checked; any other number is the index of a word that must
        // be nonzero in this hour.
        if (cond != 1 && rs.aa.r(cond) == 0.0f) return;
        const float v1 = rs.aa.r(I(rs, b, kValue1));
        if (v1 == hist::kUndefined) return;
        const float d = v1 - rs.aa.r(I(rs, b, kValue2));
        const std::int32_t mode = I(rs, b, kMode);
        // Mode -1 counts value 1 lying above value 2, mode 0 a difference either way, and any
        // other mode value 1 lying below. For 52 against 50, modes -1 and 0 give 2 and mode 1
        // gives 0.
        const float e = mode == -1 ? std::max(d, 0.0f) : mode == 0 ? std::fabs(d) : std::max(-d, 0.0f);
        // The excess must be strictly above the limit, so a difference equal to the limit does not
        // count as an hour off.
        if (!(e > R(rs, b, kLimit))) return;
        rs.sys.books.missed.plant = true;  // a component off its mark: the plant missed a load this hour
        addI(rs, b, kMonthHours, 1);
        // The excess is never negative here, so it is compared without taking magnitudes. Each
        // hour over the limit is counted above, but only the largest excess keeps its time and
        // weather.
        if (e > R(rs, b, kMonthExcess)) {
            W(rs, b, kMonthExcess).setR(e);
            W(rs, b, kMonthDay).setI(t.day);
            W(rs, b, kMonthHour).setI(t.hour);
            W(rs, b, kMonthDb).setR(t.db);
            W(rs, b, kMonthWb).setR(t.wb);
        }
    });
    forEachBlock(rs, 11, [&](std::int32_t b) { hourType11(rs, b, t); });
}

// ---- the month into the year ----

// Carries month columns into the year of a type-3 or type-11 table: sums
// add; a month peak of larger magnitude becomes the year's with its month,
// day and weather. Returns true when the total column took a new peak.
bool carryTable(RunState& rs, std::int32_t b, int monthBase, int yearBase, std::int32_t month) {
    // Both tables have rows of 20 words with columns counted from 1. From a base of 3, row 2 and
    // column 5 give word 3 + 40 + 4 = 47. These offsets have to agree with the month() and year()
    // helpers of the two block types.
    auto mw = [&](int r, int c) { return monthBase + 20 * r + c - 1; };
    auto yw = [&](int r, int c) { return yearBase + 20 * r + c - 1; };
    bool totalPeak = false;
    for (int c = 1; c <= st::kColumns; ++c) {
        // Plain addition, so closing the same month twice would count it twice.
        addR(rs, b, yw(0, c), R(rs, b, mw(0, c)));
        if (std::fabs(R(rs, b, mw(1, c))) > std::fabs(R(rs, b, yw(1, c)))) {
            W(rs, b, yw(1, c)) = W(rs, b, mw(1, c));
            W(rs, b, yw(2, c)).setI(month);
            // The rows shift here: the year table keeps the month in row 2, which moves the day
            // from month row 2 to year row 3. The hour of the month's peak has no place in the
            // year table and is not carried.
            W(rs, b, yw(3, c)) = W(rs, b, mw(2, c));
            W(rs, b, yw(4, c)) = W(rs, b, mw(4, c));
            W(rs, b, yw(5, c)) = W(rs, b, mw(5, c));
            if (c == st::kTotal) totalPeak = true;
        }
    }
    return totalPeak;
}

void monthEnd(RunState& rs) {
    // The clock must still show the month being closed, since this number is stored with the
    // year's peaks and picks the column in type 4.
    const std::int32_t month = rs.sim.time.i(time_::kMonth);
    forEachBlock(rs, 1, [&](std::int32_t b) { addR(rs, b, st::t1::kYearSum, R(rs, b, st::t1::kMonthSum)); });
    forEachBlock(rs, 2, [&](std::int32_t b) {
        using namespace st::t2;
        addR(rs, b, kYearSum, R(rs, b, kMonthSum));
        if (std::fabs(R(rs, b, kMonthPeak)) > std::fabs(R(rs, b, kYearPeak))) {
            W(rs, b, kYearPeak) = W(rs, b, kMonthPeak);
            W(rs, b, kYearMonth).setI(month);
            W(rs, b, kYearDay) = W(rs, b, kMonthDay);
            W(rs, b, kYearDb) = W(rs, b, kMonthDb);
            W(rs, b, kYearWb) = W(rs, b, kMonthWb);
        }
    });
    forEachBlock(rs, 3, [&](std::int32_t b) {
        // The category make-up follows the total's peak only. If it were copied every month, the
        // year's row 6 could belong to a different month than the year's peak.
        if (carryTable(rs, b, st::t3::kMonth, st::t3::kYear, month))
            for (int c = 1; c <= st::kColumns; ++c) W(rs, b, st::t3::year(6, c)) = W(rs, b, st::t3::month(6, c));
    });
    forEachBlock(rs, 4, [&](std::int32_t b) {
        if (month < 1 || month > 12) return;
        const std::int32_t s3 = I(rs, b, st::t4::kStat3);
        // A type-4 block whose link does not lead to a type-3 block is left as it is.
        if (!isTagged(rs, s3, idents::statWord(3))) return;
        // Rows 0 to 3 of the month are the sum, the peak, its day and its hour, taken from the
        // total column.
        for (int r = 0; r < 4; ++r)
            W(rs, b, st::t4::at(r, month)) = W(rs, s3, st::t3::month(r, st::kTotal));
    });
    forEachBlock(rs, 5, [&](std::int32_t b) {
        using namespace st::t5;
        std::int32_t hours = 0;
        for (int k = 0; k < kBins; ++k) {
            addI(rs, b, kYearBins + k, I(rs, b, kMonthBins + k));
            hours += I(rs, b, kMonthBins + k);
        }
        // The month's hours are the sum of its bins, that is, the hours with a nonzero value after
        // the sign filter. The word is set and not added to, while the year's count builds up.
        W(rs, b, kMonthHours).setI(hours);
        addI(rs, b, kYearHours, hours);
    });
    forEachBlock(rs, 10, [&](std::int32_t b) {
        using namespace st::t10;
        addI(rs, b, kYearHours, I(rs, b, kMonthHours));
        if (R(rs, b, kMonthExcess) > R(rs, b, kYearExcess)) {
            W(rs, b, kYearExcess) = W(rs, b, kMonthExcess);
            W(rs, b, kYearMonth).setI(month);
            W(rs, b, kYearDay) = W(rs, b, kMonthDay);
            W(rs, b, kYearHour) = W(rs, b, kMonthHour);
            W(rs, b, kYearDb) = W(rs, b, kMonthDb);
            W(rs, b, kYearWb) = W(rs, b, kMonthWb);
        }
    });
    forEachBlock(rs, 11, [&](std::int32_t b) {
        using namespace st::t11;
        carryTable(rs, b, kMonth, kYear, month);
        addR(rs, b, kYearEnergy, R(rs, b, kMonthEnergy));
        // The minimum works only because the start steps put a very large number in it. A month
        // without a metered hour keeps that number and so cannot lower the year's minimum.
        W(rs, b, kYearMaxMult).setR(std::max(R(rs, b, kYearMaxMult), R(rs, b, kMonthMaxMult)));
        W(rs, b, kYearMinMult).setR(std::min(R(rs, b, kYearMinMult), R(rs, b, kMonthMinMult)));
        addR(rs, b, kYearSumMult, R(rs, b, kMonthSumMult));
        addI(rs, b, kYearHours, I(rs, b, kMonthHours));
    });
}

// Both ends are included. The ranges passed in are written out by hand and must follow the st::
// layouts: a range that starts too low would wipe the block's inputs or its link, and one that
// ends too high would wipe the neighbouring period.
void clearWords(RunState& rs, std::int32_t b, int first, int last) {
    for (int k = first; k <= last; ++k) W(rs, b, k) = Word{};
}

// Types 4 and 8 are left out on purpose of their data: type 4 collects the months side by side
// until the year starts, and a type-8 run may reach across a month's end.
void monthStart(RunState& rs) {
    forEachBlock(rs, 1, [&](std::int32_t b) { clearWords(rs, b, 6, 6); });
    forEachBlock(rs, 2, [&](std::int32_t b) { clearWords(rs, b, 7, 12); });
    // 140 words, the 7 rows of 20 columns of the month table; the year table follows directly
    // after it.
    forEachBlock(rs, 3, [&](std::int32_t b) { clearWords(rs, b, 3, 142); });
    forEachBlock(rs, 5, [&](std::int32_t b) { clearWords(rs, b, 7, 18); });
    forEachBlock(rs, 10, [&](std::int32_t b) { clearWords(rs, b, 8, 13); });
    forEachBlock(rs, 11, [&](std::int32_t b) {
        // 125 words: 6 rows of 20 columns and then the 5 meter figures for energy, maximum,
        // minimum, sum and hours.
        clearWords(rs, b, 3, 127);
        // Has to follow the clearing. Left at 0, the minimum could never rise to a real positive
        // multiplier.
        W(rs, b, st::t11::kMonthMinMult).setR(1.0e10f);
    });
}

// Clears the year words only, so the month words need their own start step.
void yearStart(RunState& rs) {
    forEachBlock(rs, 1, [&](std::int32_t b) { clearWords(rs, b, 7, 7); });
    forEachBlock(rs, 2, [&](std::int32_t b) { clearWords(rs, b, 13, 18); });
    forEachBlock(rs, 3, [&](std::int32_t b) { clearWords(rs, b, 143, 282); });
    // 52 words: 4 rows of 13 columns, for the twelve months and the year.
    forEachBlock(rs, 4, [&](std::int32_t b) { clearWords(rs, b, 4, 55); });
    forEachBlock(rs, 5, [&](std::int32_t b) { clearWords(rs, b, 19, 30); });
    forEachBlock(rs, 10, [&](std::int32_t b) { clearWords(rs, b, 14, 20); });
    forEachBlock(rs, 11, [&](std::int32_t b) {
        clearWords(rs, b, 128, 252);
        W(rs, b, st::t11::kYearMinMult).setR(1.0e10f);
    });
}

// Needs the last month to be folded in already, because column 13 is copied from the year table.
// Its rows 2 and 3 then hold the month and day of the peak, where the monthly columns hold the day
// and hour.
void runEnd(RunState& rs) {
    if (rs.csupport.fw.curvesSummary) rs.csupport.fw.curvesSummary(rs, step::kRunEnd);
    forEachBlock(rs, 4, [&](std::int32_t b) {
        const std::int32_t s3 = I(rs, b, st::t4::kStat3);
        if (!isTagged(rs, s3, idents::statWord(3))) return;
        for (int r = 0; r < 4; ++r) W(rs, b, st::t4::at(r, 13)) = W(rs, s3, st::t3::year(r, st::kTotal));
    });
}

// The source words must already hold the values meant as references when this step runs, because
// they are read here once and then kept.
void setUp(RunState& rs) {
    HSTYSETUP(rs);
    auto& fw = rs.csupport.fw;
    // Type 5: the reference is the source's value now; a block with no
    // reference leaves the chain.
    std::int32_t prev = 0;
    LoopBound bound("statistics chain", chainBound(rs));
    // Written out instead of using forEachBlock because blocks are unlinked on the way, which
    // needs the previous block and the next link read beforehand.
    for (std::int32_t b = fw.xptrst.i(5); b > 0;) {
        bound.tick();
        const std::int32_t next = I(rs, b, st::kNext125);
        const float ref = sourceValue(rs, b);
        W(rs, b, st::t5::kReference).setR(ref);
        // Unlinking leaves the block itself in place, so an index held elsewhere still leads to
        // it, but later passes no longer visit it. In a chain A, B, C where B has no reference,
        // prev stays at A and A is linked to C.
        if (ref == 0.0f) {
            if (prev == 0) fw.xptrst.setI(5, next);
            else W(rs, prev, st::kNext125).setI(next);
        } else {
            prev = b;
        }
        b = next;
    }
    forEachBlock(rs, 8, [&](std::int32_t b) {
        using namespace st::t8;
        const float fraction = R(rs, b, kFraction);
        // A fraction that is zero, negative or not a number leaves the whole block untouched,
        // including its run counter.
        if (!(fraction > 0.0f)) return;
        const float D = rs.aa.r(I(rs, b, kVariable));
        // The word changes meaning here: it held the fraction and now holds the variable's present
        // value. A fraction of 0.5 and a value of 1000 give 250, 400 and 500 for the three words
        // below. Running this step again would take the 1000 as a fraction.
        W(rs, b, kFraction).setR(D);
        W(rs, b, kHalf).setR(0.5f * fraction * D);
        W(rs, b, kEighty).setR(0.8f * fraction * D);
        W(rs, b, kFull).setR(fraction * D);
        // The block starts as if three hours without a value had already passed.
        W(rs, b, kRun).setI(-3);
    });
}

}  // namespace

// The source is either a list or a base index to which the offset is added. sourceValue tells them
// apart by tag each hour, so the choice is not recorded here.
std::int32_t NEWSTAT1(RunState& rs, std::int32_t source, std::int32_t offset, std::int32_t sign, float multiplier) {
    const std::int32_t b = newBlock(rs, 1, st::t1::kWords);
    if (b == 0) return 0;
    W(rs, b, st::kMultiplier).setR(multiplier);
    W(rs, b, st::kSource).setI(source);
    W(rs, b, st::kOffset).setI(offset);
    W(rs, b, st::kSign).setI(sign);
    return b;
}

std::int32_t NEWSTAT2(RunState& rs, std::int32_t source, std::int32_t offset, std::int32_t sign, float multiplier) {
    const std::int32_t b = newBlock(rs, 2, st::t2::kWords);
    if (b == 0) return 0;
    W(rs, b, st::kMultiplier).setR(multiplier);
    W(rs, b, st::kSource).setI(source);
    W(rs, b, st::kOffset).setI(offset);
    W(rs, b, st::kSign).setI(sign);
    return b;
}

// Accepts a single node or a list of nodes.
std::int32_t NEWSTAT3(RunState& rs, std::int32_t nodes) {
    const std::int32_t b = newBlock(rs, 3, st::t3::kWords);
    if (b != 0) W(rs, b, st::t3::kNodes).setI(nodes);
    return b;
}

// The argument should be the index of a type-3 block; its tag is checked when the block is filled,
// not here.
std::int32_t NEWSTAT4(RunState& rs, std::int32_t stat3) {
    const std::int32_t b = newBlock(rs, 4, st::t4::kWords);
    if (b != 0) W(rs, b, st::t4::kStat3).setI(stat3);
    return b;
}

// The reference is not an argument: setUp reads it from the source, so the block has to exist
// before that step.
std::int32_t NEWSTAT5(RunState& rs, std::int32_t source, std::int32_t offset, std::int32_t sign, float multiplier) {
    const std::int32_t b = newBlock(rs, 5, st::t5::kWords);
    if (b == 0) return 0;
    W(rs, b, st::kMultiplier).setR(multiplier);
    W(rs, b, st::kSource).setI(source);
    W(rs, b, st::kOffset).setI(offset);
    W(rs, b, st::kSign).setI(sign);
    return b;
}

// Here the variable is a complete index, with no offset or multiplier. The fraction must be above
// 0 for setUp to work out the thresholds.
std::int32_t NEWSTAT8(RunState& rs, std::int32_t owner, std::int32_t variable, std::int32_t sign, std::int32_t word6,
                      float fraction) {
    const std::int32_t b = newBlock(rs, 8, st::t8::kWords);
    if (b == 0) return 0;
    W(rs, b, st::t8::kOwner).setI(owner);
    W(rs, b, st::t8::kVariable).setI(variable);
    W(rs, b, st::t8::kSign).setI(sign);
    W(rs, b, st::t8::kFraction).setR(fraction);
    W(rs, b, st::t8::kWord6).setI(word6);
    return b;
}

// Both values are passed as indices and read anew each hour, whereas the limit is a fixed number.
std::int32_t NEWSTAT10(RunState& rs, std::int32_t owner, std::int32_t value1, std::int32_t value2, float limit,
                       std::int32_t mode, std::int32_t condition) {
    if (owner == 0 || value1 == 0 || value2 == 0) {
        // The block is made without a chain, so the caller still gets an index while the hourly
        // pass never reads through the zero indices. The run's status is set to errors as well.
        const std::int32_t b = newBlock(rs, 10, st::t10::kWords, false);
        frameworkError(rs, {"Programmer error:  NewStat10 has", "detected an invalid index in a block created for:",
                            componentName(rs, JPARENT(rs, owner))});
        supportBox(rs, "Error setting up Type 10 statistics block -");
        rs.setStatus(wctrl::kErrors);
        return b;
    }
    const std::int32_t b = newBlock(rs, 10, st::t10::kWords);
    if (b == 0) return 0;
    using namespace st::t10;
    W(rs, b, kOwner).setI(owner);
    W(rs, b, kValue1).setI(value1);
    W(rs, b, kValue2).setI(value2);
    W(rs, b, kCondition).setI(condition);
    W(rs, b, kLimit).setR(limit);
    W(rs, b, kMode).setI(mode);
    return b;
}

std::int32_t NEWSTAT11(RunState& rs, std::int32_t nodes) {
    const std::int32_t b = newBlock(rs, 11, st::t11::kWords);
    if (b == 0) return 0;
    W(rs, b, st::t11::kNodes).setI(nodes);
    // A large start value lets the first ordinary multiplier become the minimum even before a
    // start step has run.
    W(rs, b, st::t11::kMonthMinMult).setR(1.0e6f);
    W(rs, b, st::t11::kYearMinMult).setR(1.0e6f);
    return b;
}

// Any step not named here passes without effect.
void XFC_STATISTICS(RunState& rs, std::int32_t mode) {
    switch (mode) {
    case step::kSetUp: setUp(rs); break;
    case step::kHour: hourly(rs); break;
    case step::kMonthEnd: monthEnd(rs); break;
    case step::kMonthStart: monthStart(rs); break;
    case step::kRunEnd: runEnd(rs); break;
    case step::kYearStart: yearStart(rs); break;
    default: break;
    }
}

}  // namespace engine
