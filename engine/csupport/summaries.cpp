// The summary-report driver, the building energy summaries and the plant
// and meter summaries, written as report data records for the report
// generator.
#include "engine/csupport/summaries.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"

namespace engine {

namespace {

Word& W(RunState& rs, std::int64_t p, int k) { return rs.aa.w(p + k); }
std::int32_t I(const RunState& rs, std::int64_t p, int k) { return rs.aa.i(p + k); }
float R(const RunState& rs, std::int64_t p, int k) { return rs.aa.r(p + k); }
// The step limit for the chain walks below, two more than the kTop word. The widening to 64 bits
// comes before the addition, so a top near the 32-bit maximum can't overflow.
std::int64_t chainBound(const RunState& rs) { return static_cast<std::int64_t>(rs.sim.iax.i(iax::kTop)) + 2; }

constexpr int kTitleWords = 9;  // 36 characters

// One report data record: the words after the leading count.
class Rec {
public:
    // The first two words are fixed here: the report key, then the command (1 for headings and
    // data lines, 4 to announce, 6 for a title, 7 to end). What follows depends on the command,
    // and the methods return the record itself so that calls can be chained in output order.
    Rec(std::int32_t key, std::int32_t command) { w_ = {Word::fromI(key), Word::fromI(command)}; }
    Rec& i(std::int32_t v) { w_.push_back(Word::fromI(v)); return *this; }
    Rec& r(float v) { w_.push_back(Word::fromR(v)); return *this; }
    Rec& w(Word v) { w_.push_back(v); return *this; }
    // Cuts the text into four-character words and adds exactly nwords of them, so later fields
    // keep their place whatever the length. "ELECTRIC-SALE" in 4 words becomes "ELEC", "TRIC",
    // "-SAL", "E"; a longer text is cut off, a shorter one is filled up with blank words.
    Rec& txt(std::string_view s, int nwords) {
        for (int k = 0; k < nwords; ++k) {
            const std::size_t at = static_cast<std::size_t>(k) * 4;
            // The test on the start position matters: substr throws when asked to start past the
            // end of the text.
            w_.push_back(Word::fromTxt(at < s.size() ? s.substr(at, std::min<std::size_t>(4, s.size() - at)) : ""));
        }
        return *this;
    }
    // Words from an existing run of words.
    Rec& words(const Word* p, int n) {
        // p must have n readable words and must not point into this record, since growing the
        // vector may move its storage.
        w_.insert(w_.end(), p, p + n);
        return *this;
    }
    // Sets the value count word (word 4 of a data line) from the words added.
    Rec& countValues() {
        // Needs a record begun by line(), where key, command, line code and count fill the first
        // four words. Call it after the last value: 18 values make 22 words and a count of 18, and
        // a value added later would go uncounted.
        w_[3] = Word::fromI(static_cast<std::int32_t>(w_.size()) - 4);
        return *this;
    }
    // Puts the word count in front and writes the whole as one record; the count leaves itself
    // out. With the report unit closed the record is dropped without a message, which is why the
    // callers build their records without asking first.
    void write(RunState& rs) {
        const int unit = rs.unitOf(files::kReport);
        if (!rs.io.isOpen(unit)) return;  // no HVAC report file in this run
        std::vector<Word> rec;
        rec.reserve(w_.size() + 1);
        rec.push_back(Word::fromI(static_cast<std::int32_t>(w_.size())));
        rec.insert(rec.end(), w_.begin(), w_.end());
        rs.io.writeRecord(unit, rec);
    }

private:
    std::vector<Word> w_;
};

void announce(RunState& rs, std::int32_t key, std::int32_t format) { Rec(key, 4).i(format).i(1).write(rs); }
// A heading has the same layout as a data line, with its value count left at 0.
void heading(RunState& rs, std::int32_t key, std::int32_t lineCode) { Rec(key, 1).i(lineCode).i(0).write(rs); }
void endRecord(RunState& rs, std::int32_t key) { Rec(key, 7).write(rs); }
// A data line: the caller adds the values, then writes.
Rec line(std::int32_t key, std::int32_t lineCode) {
    Rec r(key, 1);
    // The 0 holds the place of the value count until countValues overwrites it.
    r.i(lineCode).i(0);
    return r;
}
// The text gets 36 characters, then come the name of the component and three blank words. "PS-F
// Energy End-Use Summary for" has 31 characters, so it fills eight words and leaves the ninth
// blank.
void titleRecord(RunState& rs, std::int32_t key, std::string_view text, std::int32_t named) {
    Rec r(key, 6);
    r.txt(text, kTitleWords).txt(componentName(rs, named), kNameWords).txt("", 3).write(rs);
}

// Reserves n consecutive report keys and returns the first. With the counter at 5 and n = 2 the
// caller owns 5 and 6 and the counter moves to 7; reports with a valued twin rely on this when
// they use key + 1.
std::int32_t takeKeys(RunState& rs, std::int32_t n) {
    auto& k = rs.sys.reprt1;
    const std::int32_t key = k.i(reprt1::kNextKey);
    k.setI(reprt1::kNextKey, key + n);
    return key;
}

bool valuationInUse(const RunState& rs) { return rs.sim.files.i(files::kTdv) != 0; }

// Unit label words of unit code u in the label set of the run.
const Word* unitLabel(const RunState& rs, std::int32_t u) {
    // Returned for a unit code outside the table. It is static so that the pointer stays valid
    // after the return, and it holds four words, so a caller may not copy more than four from a
    // label.
    static const Word kBlank[4] = {Word::fromTxt(""), Word::fromTxt(""), Word::fromTxt(""), Word::fromTxt("")};
    if (u < 1 || u > unitt::kUnitTypes) return kBlank;
    const bool set1 = rs.sim.ctrl.i(ctrl::kUnitsSwitch) == 1;
    return &rs.sim.unitt.w(unitt::labelWord(set1, u));
}

const Word* meterTypeName(const RunState& rs, std::int32_t type) {
    // The clamp keeps a type outside the table from reading beyond it; such a type shows the name
    // of the nearest valid one.
    return &rs.csupport.fw.mtrnam.w(mtrnam::meterTypeWord(std::clamp(type, 1, mtrnam::kMeterTypes)));
}
const Word* fuelName(const RunState& rs, std::int32_t kind) {
    return &rs.csupport.fw.mtrnam.w(mtrnam::fuelWord(std::clamp(kind, 1, mtrnam::kFuelKinds)));
}
// The name a meter goes by in the summaries: its fuel for fuel meters.
const Word* meterName(const RunState& rs, std::int32_t m) {
    const std::int32_t type = I(rs, m, meter::kType);
    return type == meter::kFuelMeter ? fuelName(rs, I(rs, m, meter::kFuel)) : meterTypeName(rs, type);
}

Word monthName(const RunState& rs) {
    const std::int32_t m = rs.sim.time.i(time_::kMonth);
    // Month 1 is the first name word. A month outside 1 to 12 gives a blank word, so the line
    // keeps its number of values.
    return m >= 1 && m <= 12 ? rs.sim.time.w(time_::kMonthNames + m - 1) : Word::fromTxt("");
}

// Follows the meter chain from its head word and stops at the first link that isn't positive. The
// link is read after f returns, so f must leave the kNext word of the meter alone.
template <typename F>
void forEachMeter(RunState& rs, F&& f) {
    LoopBound bound("meter chain", chainBound(rs));
    for (std::int32_t m = rs.plt.ptrplt.i(ptrplt::kFirstMeter); m > 0; m = I(rs, m, meter::kNext)) {
        bound.tick();
        f(m);
    }
}

// A zero or negative area gives 0 instead of a division by zero; 5000 over an area of 250 gives
// 20.
float perArea(float v, float area) { return area > 0.0f ? v / area : 0.0f; }

// Category factor j (1-12) of the valuation record.
float categoryFactor(const RunState& rs, int j) {
    // Category j sits at word 53 + j, so the factors fill words 54 to 65. Without a valuation
    // record they count as 0, and any sum weighted with them becomes 0 too.
    const std::int32_t p = rs.plt.ptrplt.i(ptrplt::kValuationRecord);
    return p > 0 ? R(rs, p, 53 + j) : 0.0f;
}

// Year sums of categories 1-12 and the total of a type-3 block (0 without one).
std::array<float, 13> yearSums3(const RunState& rs, std::int32_t s3) {
    std::array<float, 13> v{};
    // A pointer to anything but a type-3 block leaves all zeros, so a meter without statistics
    // still gets a line, filled with zeros.
    if (!isTagged(rs, s3, idents::statWord(3))) return v;
    // Categories count from 1 and the array from 0: category 3 lands in v[2]. The total in v[12]
    // is read from its own column, not added up from the twelve.
    for (int c = 1; c <= 12; ++c) v[static_cast<std::size_t>(c - 1)] = R(rs, s3, st::t3::year(0, c));
    v[12] = R(rs, s3, st::t3::year(0, st::kTotal));
    return v;
}
// The counterpart of yearSums3 for the valued quantities. A type-11 table also has a column 13,
// which is not among these values; the reports that print it read it directly.
std::array<float, 13> yearSums11(const RunState& rs, std::int32_t s11) {
    std::array<float, 13> v{};
    if (!isTagged(rs, s11, idents::statWord(11))) return v;
    for (int c = 1; c <= 12; ++c) v[static_cast<std::size_t>(c - 1)] = R(rs, s11, st::t11::year(0, c));
    v[12] = R(rs, s11, st::t11::year(0, st::kTotal));
    return v;
}

// The meter that owns the node (or the first node of the list) of a type-3 block.
std::int32_t meterOfStat3(RunState& rs, std::int32_t s3) {
    // The nodes word can point to a node or to one of two kinds of list. For a list the first item
    // stands for all of it, and an empty list gives node 0. Callers treat a result that isn't
    // positive as no meter found.
    std::int32_t n = I(rs, s3, st::t3::kNodes);
    if (isTagged(rs, n, idents::kNodeList) || isTagged(rs, n, idents::kOtherList))
        n = listCount(rs, n) > 0 ? listItem(rs, n, 1) : 0;
    return JPARENT(rs, n);
}

// Report-block creation check: the lines of the message and the box.
void blockError(RunState& rs, std::string_view which, std::initializer_list<std::string_view> lines) {
    frameworkError(rs, lines);
    supportBox(rs, "Error setting up Report " + std::string(which) + " -");
    rs.setStatus(wctrl::kErrors);
}

std::string ptrText(std::int32_t p) { return fortio::editI(p, 7); }

template <typename F>
void forEachReport(RunState& rs, int head, int nextWord, F&& f) {
    LoopBound bound("report block chain", chainBound(rs));
    for (std::int32_t b = rs.csupport.fw.xptrrp.i(head); b > 0; b = I(rs, b, nextWord)) {
        bound.tick();
        f(b);
    }
}

// Adds the block at the end of its chain, so that the driver later writes the reports in the order
// in which they were created. The link word of the new block itself is not set here.
void chainReport(RunState& rs, std::int32_t b, int head, int nextWord) {
    auto& x = rs.csupport.fw.xptrrp;
    std::int32_t last = x.i(head);
    if (last == 0) {
        x.setI(head, b);
        return;
    }
    LoopBound bound("report block chain", chainBound(rs));
    // Walks to the block whose link isn't positive; the new block is hooked on there.
    while (I(rs, last, nextWord) > 0) {
        bound.tick();
        last = I(rs, last, nextWord);
    }
    W(rs, last, nextWord).setI(b);
}

}  // namespace

// Keeps a division finite. A sum closer to zero than 0.0001 is replaced by +0.0001 whatever its
// sign: -2 stays -2, while 0 and -0.00005 both become 0.0001.
float ratioDivisor(float sum) { return std::fabs(sum) >= 0.0001f ? sum : 0.0001f; }

// The steps every building summary shares, its order word kept in the report
// block: the announce step takes one key per format, announces each and keeps
// the first key; the end of the reports closes each record. Answers the first
// key when the year's report is due, else 0.
static std::int32_t summaryStep(RunState& rs, std::int32_t mode, int orderWord, std::initializer_list<std::int32_t> formats) {
    auto& rep = rs.sim.report;
    const auto n = static_cast<std::int32_t>(formats.size());
    if (mode == step::kAnnounce) {
        const std::int32_t k = takeKeys(rs, n);
        // From here on the order word holds the first key in place of the order flag. The later
        // steps read it back, and the callers' opening test for 0 still lets them through because
        // a key is expected to be nonzero.
        rep.setI(orderWord, k);
        std::int32_t i = 0;
        for (std::int32_t f : formats) announce(rs, k + i++, f);
        return 0;
    }
    const std::int32_t k = rep.i(orderWord);
    if (mode == step::kEndReports) {
        // The list must have the same length as at the announce step, or the records closed here
        // won't match the keys taken there.
        for (std::int32_t i = 0; i < n; ++i) endRecord(rs, k + i);
        return 0;
    }
    // Steps other than the year report, such as the monthly ones, answer 0, and the caller returns
    // at once.
    return mode == step::kYearReport ? k : 0;
}

// ---- building energy summaries ----

void REPORT_BEPS(RunState& rs, std::int32_t mode) {
    if (rs.sim.report.i(report::kOrderBeps) == 0) return;
    // This decides whether one key or two belong to the report, so it has to give the same answer
    // at the announce, year and end steps.
    const bool tdv = valuationInUse(rs);
    const std::int32_t k = tdv ? summaryStep(rs, mode, report::kOrderBeps, {fmt::kBeps, fmt::kBepsValued})
                               : summaryStep(rs, mode, report::kOrderBeps, {fmt::kBeps});
    if (k == 0) return;
    rs.sys.reprt1.setI(reprt1::kNextKey, k);
    const auto& beps = rs.sys.beps;
    const float a1 = beps.r(beps::kFloorArea), a2 = beps.r(beps::kConditionedArea);
    const float elec = rs.sys.miscd.r(miscd::kKwToBtu);
    // T collects the twelve categories in T[0] to T[11] and the total in T[12]; S collects the
    // source energy of the totals. Electric sums are multiplied by elec before they are added, the
    // other types go in as stored.
    std::array<float, 13> T{};
    float S = 0.0f;
    heading(rs, k, 1);
    // Walking the whole chain once per type groups the printed lines by type, whatever the order
    // of the meters in the chain.
    for (std::int32_t type = meter::kSteam; type <= meter::kElectricSale; ++type) {
        forEachMeter(rs, [&](std::int32_t m) {
            // Meters with a listing code other than 1 are left out of both lines and totals. PS-B
            // labels codes of 2 and up as sub-meters.
            if (I(rs, m, meter::kType) != type || I(rs, m, meter::kListed) != 1) return;
            auto v = yearSums3(rs, I(rs, m, meter::kStat3));
            // Sales count against the totals; a category without energy stays
            // +0 (no "-0." in the printed columns).
            if (type == meter::kElectricity || type == meter::kElectricSale)
                for (auto& x : v) x = type == meter::kElectricSale ? 0.0f - x * elec : x * elec;
            Rec r = line(k, 2);
            // One name word, four words for the type or fuel and 13 sums make 18 values per meter.
            r.w(W(rs, m, 0)).words(meterName(rs, m), 4);
            for (int j = 0; j < 13; ++j) {
                r.r(v[static_cast<std::size_t>(j)]);
                T[static_cast<std::size_t>(j)] += v[static_cast<std::size_t>(j)];
            }
            r.countValues().write(rs);
            // A meter without a site-to-source divisor counts its site energy.
            const float divisor = R(rs, m, meter::kSourceDivisor);
            // Source energy is site energy over the divisor: 100 with a divisor of 0.5 counts as
            // 200. A sale arrives here already negated and therefore lowers S.
            S += divisor != 0.0f ? v[12] / divisor : v[12];
        });
    }
    Rec totals = line(k, 3);
    for (float x : T) totals.r(x);
    totals.countValues().write(rs);
    // Site total, then source total, each followed by its value per floor area and per conditioned
    // area. The last two words are passed on unchanged.
    line(k, 4)
        .r(T[12]).r(perArea(T[12], a1)).r(perArea(T[12], a2))
        .r(S).r(perArea(S, a1)).r(perArea(S, a2))
        .w(beps.w(beps::kCopied1)).w(beps.w(beps::kCopied2))
        .countValues().write(rs);
    // This line carries no values; its presence alone is the message to the report generator.
    if (rs.plt.ptrplt.i(ptrplt::kSiteSummaryLine5) > 0) line(k, 5).countValues().write(rs);
    if (!tdv) return;

    float V = 0.0f;
    // Weights the site total of each category with its factor: 200 in category 1 with a factor of
    // 1.5 adds 300 to V. It has to run before T is cleared, since T is then used again for the
    // valued sums.
    for (int j = 1; j <= 12; ++j) V += T[static_cast<std::size_t>(j - 1)] * categoryFactor(rs, j);
    T = {};
    const std::int32_t kv = k + 1;
    heading(rs, kv, 1);
    // The valued report covers these three types, in this order; steam and chilled-water meters
    // have no lines in it.
    for (std::int32_t type : {meter::kElectricity, meter::kFuelMeter, meter::kElectricSale}) {
        forEachMeter(rs, [&](std::int32_t m) {
            if (I(rs, m, meter::kType) != type || I(rs, m, meter::kListed) != 1) return;
            const std::int32_t s11 = I(rs, m, meter::kStat11);
            const auto v = yearSums11(rs, s11);
            Rec r = line(kv, 2);
            r.w(W(rs, m, 0));
            if (type == meter::kElectricSale) {
                r.txt("ELECTRIC-SALE", 4);
                // A sale shows its total alone. The twelve zeros keep the line at 18 values, and
                // since just T[12] is reduced, the grand total can be less than the sum of the
                // twelve category totals.
                for (int j = 0; j < 12; ++j) r.r(0.0f);
                r.r(0.0f - v[12]);
                T[12] -= v[12];
                r.countValues().write(rs);
                return;
            }
            r.words(meterTypeName(rs, type), 4);
            for (int j = 0; j < 13; ++j) {
                r.r(v[static_cast<std::size_t>(j)]);
                T[static_cast<std::size_t>(j)] += v[static_cast<std::size_t>(j)];
            }
            r.countValues().write(rs);
            // The tag is tested again because yearSums11 hides a missing block behind zeros, while
            // the next read goes straight to the words of the block.
            if (type == meter::kFuelMeter && isTagged(rs, s11, idents::statWord(11))) {
                const float c13 = R(rs, s11, st::t11::year(0, 13));
                // Column 13 gets a line of its own below the meter, and only when it is positive.
                if (c13 > 0.0f) line(kv, 6).r(c13).countValues().write(rs);
            }
        });
    }
    Rec vt = line(kv, 3);
    for (float x : T) vt.r(x);
    vt.countValues().write(rs);
    // Here the factor-weighted site energy V takes the first place and the summed valued quantity
    // T[12] the second, each again with its two values per area.
    line(kv, 4)
        .r(V).r(perArea(V, a1)).r(perArea(V, a2))
        .r(T[12]).r(perArea(T[12], a1)).r(perArea(T[12], a2))
        .w(beps.w(beps::kCopied1)).w(beps.w(beps::kCopied2))
        .countValues().write(rs);
}

// Runs like REPORT_BEPS but keeps each energy source apart in its own unit instead of converting
// to a common one. Meter lines come first and fill U; the second part then prints one total line
// per source.
void REPORT_BEPU(RunState& rs, std::int32_t mode) {
    if (rs.sim.report.i(report::kOrderBepu) == 0) return;
    const std::int32_t k = summaryStep(rs, mode, report::kOrderBepu, {fmt::kBepu});
    if (k == 0) return;
    const auto& beps = rs.sys.beps;
    const float a1 = beps.r(beps::kFloorArea), a2 = beps.r(beps::kConditionedArea);
    heading(rs, k, 1);
    // U1 electricity, U2-U8 fuels 1-7, U9 steam, U10 chilled water, each
    // with the unit code of its meters.
    std::array<float, 10> U{};
    // The last meter visited for a slot sets its unit code, so the meters that share a slot must
    // share a unit for the total to carry the right label.
    std::array<std::int32_t, 10> unit{};
    for (std::int32_t type = meter::kSteam; type <= meter::kElectricSale; ++type) {
        forEachMeter(rs, [&](std::int32_t m) {
            if (I(rs, m, meter::kType) != type || I(rs, m, meter::kListed) != 1) return;
            auto v = yearSums3(rs, I(rs, m, meter::kStat3));
            const float f = R(rs, m, meter::kFactor);
            const std::int32_t u = I(rs, m, meter::kEnergyUnit);
            std::size_t slot = 0;
            switch (type) {
            case meter::kSteam:
            case meter::kChilledWater:
                // The meter factor scales all 13 sums before they are printed or added, so the
                // meter line and the total agree. Electricity and sales go in as stored, without
                // the factor.
                for (auto& x : v) x *= f;
                slot = type == meter::kSteam ? 8 : 9;
                U[slot] += v[12];
                break;
            case meter::kElectricity: U[0] += v[12]; break;
            case meter::kFuelMeter:
                for (auto& x : v) x *= f;
                // The clamp keeps fuels out of slots 8 and 9, which belong to steam and chilled
                // water: a fuel code of 9 is counted in slot 7.
                slot = static_cast<std::size_t>(std::clamp(I(rs, m, meter::kFuel), 1, 7));
                U[slot] += v[12];
                break;
            default:  // electric sale, against the totals
                // Subtracting from 0 rather than negating keeps an empty category at +0, as in
                // REPORT_BEPS.
                for (auto& x : v) x = 0.0f - x;
                U[0] += v[12];
                break;
            }
            unit[slot] = u;
            Rec r = line(k, 2);
            r.w(W(rs, m, 0)).words(meterName(rs, m), 4).words(unitLabel(rs, u), 2);
            for (float x : v) r.r(x);
            r.countValues().write(rs);
        });
    }
    heading(rs, k, 5);
    for (std::size_t s = 0; s < U.size(); ++s) {
        // A source with a total of exactly 0 gets no line. That includes electricity when sales
        // cancel purchases, for example 500 bought and 500 sold.
        if (U[s] == 0.0f) continue;
        // Turns the slot back into a name, the reverse of the slot choice above: 0 electricity, 1
        // to 7 the fuel of that number, 8 steam, 9 chilled water.
        const Word* name = s == 0 ? meterTypeName(rs, meter::kElectricity)
                           : s <= 7 ? fuelName(rs, static_cast<std::int32_t>(s))
                           : s == 8 ? meterTypeName(rs, meter::kSteam)
                                    : meterTypeName(rs, meter::kChilledWater);
        const Word* label = unitLabel(rs, unit[s]);
        // The unit label is repeated after the total and after both values per area, which makes
        // 12 values: three name words and three groups of a number with two label words.
        line(k, 3)
            .words(name, 3).r(U[s]).words(label, 2)
            .r(perArea(U[s], a1)).words(label, 2)
            .r(perArea(U[s], a2)).words(label, 2)
            .countValues().write(rs);
    }
    line(k, 4).w(beps.w(beps::kCopied1)).w(beps.w(beps::kCopied2)).countValues().write(rs);
}

// Goes by the chain of type-4 statistics blocks, not by the meter chain, so a meter appears here
// when such a block leads to it. The way runs from the type-4 block to its type-3 block and from
// there to the meter.
void REPORT_PSB(RunState& rs, std::int32_t mode) {
    if (rs.sim.report.i(report::kOrderPsB) == 0) return;
    const std::int32_t k = summaryStep(rs, mode, report::kOrderPsB, {fmt::kPsB});
    if (k == 0) return;
    rs.sys.reprt1.setI(reprt1::kNextKey, k);
    Rec head = line(k, 1);
    // Unlike the other headings this one carries values, the twelve month names, so it is built as
    // a data line.
    head.words(&rs.sim.time.w(time_::kMonthNames), 12).countValues().write(rs);
    LoopBound bound("statistics chain", chainBound(rs));
    for (std::int32_t b = rs.csupport.fw.xptrst.i(4); b > 0; b = I(rs, b, st::kNext)) {
        bound.tick();
        const std::int32_t m = meterOfStat3(rs, I(rs, b, st::t4::kStat3));
        // A block that leads to no meter has no name, unit or factor to print and is passed over.
        if (m <= 0) continue;
        const float f = R(rs, m, meter::kFactor);
        Rec r = line(k, 2);
        r.w(W(rs, m, 0)).words(meterName(rs, m), 4);
        // The blank text still adds three words, so the columns after it don't move for ordinary
        // meters.
        r.txt(I(rs, m, meter::kListed) >= 2 ? " (SUB-METER)" : "", 3);
        r.words(unitLabel(rs, I(rs, m, meter::kEnergyUnit)), 3);
        // The factor applies to rows 0 and 1, the ones printed with a unit label. Column 13
        // follows the twelve months in each row.
        for (int mo = 1; mo <= 13; ++mo) r.r(R(rs, b, st::t4::at(0, mo)) * f);
        r.words(unitLabel(rs, I(rs, m, meter::kDemandUnit)), 2);
        for (int mo = 1; mo <= 13; ++mo) r.r(R(rs, b, st::t4::at(1, mo)) * f);
        // Rows 2 and 3 are interleaved as pairs, one per column, and copied as raw words without
        // the factor, so that whatever type they hold reaches the report unchanged.
        for (int mo = 1; mo <= 13; ++mo) r.w(W(rs, b, st::t4::at(2, mo))).w(W(rs, b, st::t4::at(3, mo)));
        r.countValues().write(rs);
    }
}

// ---- report blocks ----

// A meter report block needs a type-3 statistics block, and a type-11 one when
// it is given; anything else is a programmer error written to the listing.
static void checkStatPointers(RunState& rs, std::string_view report, const std::string& head, std::int32_t stat3,
                       const std::string& label3, std::int32_t stat11, const std::string& label11) {
    const char* wrongType = "passed a pointer to a statistics block of the wrong";
    // A zero pointer has its own message and skips the tag test, so one bad type-3 pointer gives
    // one message.
    if (stat3 == 0)
        blockError(rs, report, {head, "passed a pointer to a statistics block having a    ", "zero value."});
    else if (!isTagged(rs, stat3, idents::statWord(3)))
        blockError(rs, report, {head, wrongType,
                                " type.  " + label3 + ptrText(stat3) + " Ident: " + componentName(rs, stat3).substr(0, 4)});
    // Zero is allowed for the type-11 block: it means that the report has no valued twin.
    if (stat11 != 0 && !isTagged(rs, stat11, idents::statWord(11)))
        blockError(rs, report, {head, wrongType,
                                " type.  " + label11 + ptrText(stat11) + " Ident: " + componentName(rs, stat11).substr(0, 4)});
}

// Creates a PS-E block and hooks it into its chain. If no record can be had it returns 0 before a
// key is taken or the chain is touched. The statistics pointers are checked last, so a faulty
// block is reported but still chained and returned.
std::int32_t NEWREPORT_PSE(RunState& rs, std::int32_t meterType, std::int32_t stat3, std::int32_t stat11) {
    const std::int32_t b = NEWRECORD(rs, rpe::kWords);
    if (b == 0) return 0;
    // REPORT_PSE looks for this tag first and ignores a block without it.
    rs.aa.setTxt(b, 1, "PS-E");
    W(rs, b, rpe::kMeterType).setI(meterType);
    W(rs, b, rpe::kStat3).setI(stat3);
    W(rs, b, rpe::kStat11).setI(stat11);
    // A type-11 block brings a second report, whose key is the one right after the first.
    // REPORT_PSE derives it as key + 1 and doesn't store it.
    W(rs, b, rpe::kKey).setI(takeKeys(rs, stat11 != 0 ? 2 : 1));
    chainReport(rs, b, xptrrp::kPsE, rpe::kNext);
    checkStatPointers(rs, "PS-E", "PROGRAMMER ERROR:  Type E report block was", stat3, "s3:", stat11, "s11:");
    return b;
}

// Works like NEWREPORT_PSE, but no meter type is stored, because REPORT_PSF finds the meter
// through the type-3 block. stat1 isn't checked here; a value of 0 just leaves out the extra year
// line.
std::int32_t NEWREPORT_PSF(RunState& rs, std::int32_t stat3, std::int32_t stat1, std::int32_t stat11) {
    const std::int32_t b = NEWRECORD(rs, rpf::kWords);
    if (b == 0) return 0;
    rs.aa.setTxt(b, 1, "PS-F");
    W(rs, b, rpf::kStat1).setI(stat1);
    W(rs, b, rpf::kStat3).setI(stat3);
    W(rs, b, rpf::kStat11).setI(stat11);
    W(rs, b, rpf::kKey).setI(takeKeys(rs, stat11 != 0 ? 2 : 1));
    chainReport(rs, b, xptrrp::kPsF, rpf::kNext);
    checkStatPointers(rs, "PS-F", "PROGRAMMER ERROR:  Type F report block was", stat3, "VarPtr:", stat11, "VarPtr:");
    return b;
}

// Creates a block for one component with up to four type-2 and three type-5 statistics blocks.
// Format and line codes come from the caller, which lets one writer, REPORT_H, serve different
// layouts.
std::int32_t NEWREPORT_H(RunState& rs, std::int32_t component, std::int32_t format, std::int32_t headLine,
                         std::int32_t monthLine, std::int32_t yearLine, const std::array<std::int32_t, 4>& stat2,
                         const std::array<std::int32_t, 3>& stat5, std::int32_t key2, std::int32_t secondLine,
                         std::int32_t arg15) {
    const std::int32_t b = NEWRECORD(rs, rph::kWords);
    if (b == 0) return 0;
    rs.aa.setTxt(b, 1, "RepH");
    W(rs, b, rph::kComponent).setI(component);
    W(rs, b, rph::kKey).setI(takeKeys(rs, 1));
    // This key is handed in, not taken: it names another report that receives the second year
    // line. Zero or less means there is none.
    W(rs, b, rph::kKey2).setI(key2);
    W(rs, b, rph::kFormat).setI(format);
    W(rs, b, rph::kHeadLine).setI(headLine);
    W(rs, b, rph::kMonthLine).setI(monthLine);
    W(rs, b, rph::kYearLine).setI(yearLine);
    W(rs, b, rph::kSecondLine).setI(secondLine);
    W(rs, b, rph::kArg15).setI(arg15);
    chainReport(rs, b, xptrrp::kPsH, rph::kNext);
    const std::string head = "PROGRAMMER ERROR:  Type H report block was";
    int t = 0;
    for (std::int32_t s : stat2) {
        // The first zero ends the list, so pointers behind a gap are ignored: {a, 0, c, 0} stores
        // just a.
        if (s == 0) break;
        // The type has to be checked here, because REPORT_H reads the stored blocks without
        // looking at their tags again.
        if (!isTagged(rs, s, idents::statWord(2)))
            blockError(rs, "PS-H", {head, "passed a pointer to an s2 statistics block of the",
                                    "wrong type.  s2Ptr:" + ptrText(s) + " Ident: " + componentName(rs, s).substr(0, 4)});
        W(rs, b, rph::kStat2 + t++).setI(s);
    }
    // At least one type-2 block is required. The type-5 blocks are optional, and having none is no
    // error.
    if (t == 0) blockError(rs, "PS-H", {head, "no s2 statistics blocks."});
    int f = 0;
    for (std::int32_t s : stat5) {
        if (s == 0) break;
        if (!isTagged(rs, s, idents::statWord(5)))
            blockError(rs, "PS-H", {head, "passed a pointer to an s5 statistics block of the",
                                    "wrong type.  s5Ptr:" + ptrText(s) + " Ident: " + componentName(rs, s).substr(0, 4)});
        W(rs, b, rph::kStat5 + f++).setI(s);
    }
    // The counts are stored after both lists are complete; they bound the loops in REPORT_H, so
    // slots beyond them are never read there.
    W(rs, b, rph::kNumStat2).setI(t);
    W(rs, b, rph::kNumStat5).setI(f);
    return b;
}

// The simpler relative of NEWREPORT_H: up to twelve type-2 blocks, no type-5 blocks and no second
// year line. Here too the first zero in stat2 ends the list.
std::int32_t NEWREPORT_I(RunState& rs, std::int32_t component, std::int32_t format, std::int32_t headLine,
                         std::int32_t monthLine, std::int32_t yearLine, const std::array<std::int32_t, 12>& stat2) {
    const std::int32_t b = NEWRECORD(rs, rpi::kWords);
    if (b == 0) return 0;
    rs.aa.setTxt(b, 1, "RepI");
    W(rs, b, rpi::kComponent).setI(component);
    W(rs, b, rpi::kKey).setI(takeKeys(rs, 1));
    W(rs, b, rpi::kFormat).setI(format);
    W(rs, b, rpi::kHeadLine).setI(headLine);
    W(rs, b, rpi::kMonthLine).setI(monthLine);
    W(rs, b, rpi::kYearLine).setI(yearLine);
    chainReport(rs, b, xptrrp::kPsI, rpi::kNext);
    int n = 0;
    for (std::int32_t s : stat2) {
        if (s == 0) break;
        if (!isTagged(rs, s, idents::statWord(2)))
            blockError(rs, "PS-I", {"PROGRAMMER ERROR:  Type I report block was",
                                    "passed a pointer to a statistics block of the wrong",
                                    " type.  s2Ptr:" + ptrText(s) + " Ident: " + componentName(rs, s).substr(0, 4)});
        W(rs, b, rpi::kStat2 + n++).setI(s);
    }
    if (n == 0) blockError(rs, "PS-I", {"PROGRAMMER ERROR:  Type I report block has", "no statistics blocks."});
    W(rs, b, rpi::kNumStat2).setI(n);
    return b;
}

// ---- PS-E ----

namespace {

// Both tables are indexed by meter type minus 1. Types 3 and 5 share the electric format and group
// name.
constexpr std::array<std::int32_t, 6> kPsEFormat = {76, 76, 67, 76, 67, 77};
constexpr std::array<std::string_view, 6> kPsEGroup = {"Steam Meters",    "CHW Meters",      "Electric Meters",
                                                       "Fuel Meters",     "Electric Meters", "Water Meters"};

std::int32_t psEValuedFormat(std::int32_t type) {
    return (type == meter::kElectricity || type == meter::kElectricSale) ? 98 : 99;
}

// The 76 values of a PS-E line from a type-3 table (month or year area).
void psEValues(RunState& rs, Rec& r, std::int32_t s3, bool year) {
    auto at = [&](int row, int col) { return year ? st::t3::year(row, col) : st::t3::month(row, col); };
    for (int c = 1; c <= 12; ++c) r.w(W(rs, s3, at(0, c)));
    r.w(W(rs, s3, at(0, st::kTotal)));
    for (int c = 1; c <= 12; ++c) r.w(W(rs, s3, at(1, c)));
    r.w(W(rs, s3, at(1, st::kTotal)));
    for (int c = 1; c <= 12; ++c) r.w(W(rs, s3, at(2, c))).w(W(rs, s3, at(3, c)));
    r.w(W(rs, s3, at(2, st::kTotal))).w(W(rs, s3, at(3, st::kTotal)));
    for (int c = 1; c <= 12; ++c) r.w(W(rs, s3, at(6, c)));
    const float pk = R(rs, s3, at(1, st::kTotal));
    // Each share is taken against the total column of row 1: with 50 there, a row 6 value of 20
    // gives 40 percent. A total of 0 gives shares of 0 instead of a division by zero.
    for (int c = 1; c <= 12; ++c) r.r(pk != 0.0f ? 100.0f / pk * R(rs, s3, at(6, c)) : 0.0f);
}

// The 52 valued quantities of a type-11 table, then the 13 ratios to the
// energies of the type-3 table.
void valuedValues(RunState& rs, Rec& r, std::int32_t s11, std::int32_t s3, bool year) {
    auto v = [&](int row, int col) { return year ? st::t11::year(row, col) : st::t11::month(row, col); };
    auto e = [&](int row, int col) { return year ? st::t3::year(row, col) : st::t3::month(row, col); };
    for (int c = 1; c <= 12; ++c) r.w(W(rs, s11, v(0, c)));
    r.w(W(rs, s11, v(0, st::kTotal)));
    for (int c = 1; c <= 12; ++c) r.w(W(rs, s11, v(1, c)));
    r.w(W(rs, s11, v(1, st::kTotal)));
    for (int c = 1; c <= 12; ++c) r.w(W(rs, s11, v(2, c))).w(W(rs, s11, v(3, c)));
    r.w(W(rs, s11, v(2, st::kTotal))).w(W(rs, s11, v(3, st::kTotal)));
    // Valued quantity per unit of energy: 12 over 100 gives 0.12. With no energy the divisor is
    // 0.0001, so 0 over 0 prints as 0, while a leftover 0.5 would show as 5000.
    for (int c = 1; c <= 12; ++c) r.r(R(rs, s11, v(0, c)) / ratioDivisor(R(rs, s3, e(0, c))));
    r.r(R(rs, s11, v(0, st::kTotal)) / ratioDivisor(R(rs, s3, e(0, st::kTotal))));
}

}  // namespace

// Handles one block at one step of the run; the step decides which records are written. The valued
// twin under key + 1 goes through the same steps whenever the block has a type-11 pointer.
void REPORT_PSE(RunState& rs, std::int32_t mode, std::int32_t b) {
    if (!hasTag(rs, b, "PS-E")) return;
    const std::int32_t key = I(rs, b, rpe::kKey);
    // Clamped because type - 1 indexes the six-entry tables above.
    const std::int32_t type = std::clamp(I(rs, b, rpe::kMeterType), 1, 6);
    const std::int32_t s3 = I(rs, b, rpe::kStat3), s11 = I(rs, b, rpe::kStat11);
    const bool valued = s11 != 0;
    switch (mode) {
    case step::kAnnounce:
        announce(rs, key, kPsEFormat[static_cast<std::size_t>(type - 1)]);
        if (valued) announce(rs, key + 1, psEValuedFormat(type));
        return;
    case step::kTitles: {
        // With its closing blank this text has exactly 36 characters, the nine title words, so the
        // group name follows it directly. A longer text would lose its end.
        const std::string t = "PS-E Energy End-Use Summary for all ";
        Rec(key, 6).txt(t, kTitleWords).txt(kPsEGroup[static_cast<std::size_t>(type - 1)], 8).txt("", 3).write(rs);
        if (valued)
            Rec(key + 1, 6).txt(t, kTitleWords).txt(kPsEGroup[static_cast<std::size_t>(type - 1)], 8).txt("", 3).write(rs);
        return;
    }
    case step::kMonthReport:
    case step::kYearReport: {
        if (!isTagged(rs, s3, idents::statWord(3))) return;
        const bool year = mode == step::kYearReport;
        // The heading is written once, before the first month line; the flag in the block
        // remembers it across calls. The year report relies on that and writes no heading itself.
        if (!year && I(rs, b, rpe::kHeaded) == 0) {
            heading(rs, key, 1);
            if (valued) heading(rs, key + 1, 1);
            W(rs, b, rpe::kHeaded).setI(1);
        }
        Rec r = line(key, year ? 3 : 2);
        // Month lines have the month name in front, so they carry 77 values against 76 for the
        // year line. The separate line codes 2 and 3 tell them apart.
        if (!year) r.w(monthName(rs));
        psEValues(rs, r, s3, year);
        r.countValues().write(rs);
        // The valued line depends on the tag, not just on a nonzero pointer, so a block of another
        // type is never read as a valued table.
        if (valued && isTagged(rs, s11, idents::statWord(11))) {
            Rec v = line(key + 1, year ? 3 : 2);
            if (!year) v.w(monthName(rs));
            valuedValues(rs, v, s11, s3, year);
            v.countValues().write(rs);
        }
        return;
    }
    case step::kEndReports:
        endRecord(rs, key);
        if (valued) endRecord(rs, key + 1);
        return;
    default: return;
    }
}

// ---- PS-F ----

void REPORT_PSF(RunState& rs, std::int32_t mode, std::int32_t b) {
    if (!hasTag(rs, b, "PS-F")) return;
    // Indexed by type minus 1; a format number is given for types 3, 4 and 5.
    static constexpr std::array<std::int32_t, 6> kValuedFormat = {0, 0, 96, 97, 96, 0};
    const std::int32_t key = I(rs, b, rpf::kKey);
    const std::int32_t s1 = I(rs, b, rpf::kStat1), s3 = I(rs, b, rpf::kStat3), s11 = I(rs, b, rpf::kStat11);
    const bool valued = s11 != 0;
    // Without a proper type-3 block there is no meter, and m = 0 then suppresses the month and
    // year lines below.
    const std::int32_t m = isTagged(rs, s3, idents::statWord(3)) ? meterOfStat3(rs, s3) : 0;
    const std::int32_t type = m > 0 ? std::clamp(I(rs, m, meter::kType), 1, 6) : meter::kElectricity;
    switch (mode) {
    case step::kAnnounce:
        announce(rs, key, fmt::kPsF);
        if (valued) announce(rs, key + 1, kValuedFormat[static_cast<std::size_t>(type - 1)]);
        return;
    case step::kTitles:
        titleRecord(rs, key, "PS-F Energy End-Use Summary for", m);
        if (valued) titleRecord(rs, key + 1, "TDV3 TDV Energy End-Use Summary for", m);
        return;
    case step::kMonthReport:
    case step::kYearReport: {
        if (m <= 0) return;
        const bool year = mode == step::kYearReport;
        auto at = [&](int row, int col) { return year ? st::t3::year(row, col) : st::t3::month(row, col); };
        const float f = R(rs, m, meter::kFactor);
        if (!year && I(rs, b, rpf::kHeaded) == 0) {
            heading(rs, key, 1);
            if (valued) heading(rs, key + 1, 1);
            W(rs, b, rpf::kHeaded).setI(1);
        }
        Rec r = line(key, year ? 3 : 2);
        if (!year) r.w(monthName(rs));
        r.words(unitLabel(rs, I(rs, m, meter::kEnergyUnit)), 2);
        for (int c = 1; c <= 12; ++c) r.r(R(rs, s3, at(0, c)) * f);
        r.r(R(rs, s3, at(0, st::kTotal)) * f);
        r.words(unitLabel(rs, I(rs, m, meter::kDemandUnit)), 2);
        for (int c = 1; c <= 12; ++c) r.r(R(rs, s3, at(1, c)) * f);
        r.r(R(rs, s3, at(1, st::kTotal)) * f);
        // The pairs of rows 2 and 3 are copied as words, without the factor, as in PS-E.
        for (int c = 1; c <= 12; ++c) r.w(W(rs, s3, at(2, c))).w(W(rs, s3, at(3, c)));
        r.w(W(rs, s3, at(2, st::kTotal))).w(W(rs, s3, at(3, st::kTotal)));
        for (int c = 1; c <= 12; ++c) r.r(R(rs, s3, at(6, c)) * f);
        const float pk = R(rs, s3, at(1, st::kTotal));
        // Both the peak and row 6 are taken unscaled here, because the factor would cancel out. A
        // peak of 50 gives P = 2, and a value of 20 then prints as 40. A peak of zero or less
        // gives 0 throughout.
        const float P = pk > 0.0f ? 100.0f / pk : 0.0f;
        for (int c = 1; c <= 12; ++c) r.r(P > 0.0f ? P * R(rs, s3, at(6, c)) : 0.0f);
        r.countValues().write(rs);
        // An extra year line for the type-1 sum, scaled with the same factor as the other
        // quantities.
        if (year && s1 > 0) line(key, 5).r(R(rs, s1, st::t1::kYearSum) * f).countValues().write(rs);
        if (valued && isTagged(rs, s11, idents::statWord(11))) {
            Rec v = line(key + 1, year ? 3 : 2);
            if (!year) v.w(monthName(rs));
            valuedValues(rs, v, s11, s3, year);
            using namespace st::t11;
            const float hours = static_cast<float>(I(rs, s11, year ? kYearHours : kMonthHours));
            v.w(W(rs, s11, year ? kYearMaxMult : kMonthMaxMult)).w(W(rs, s11, year ? kYearMinMult : kMonthMinMult));
            // The average multiplier is the sum over the hours: 17520 over 8760 hours gives 2.
            // Counting at least one hour avoids a division by zero when none was recorded.
            v.r(R(rs, s11, year ? kYearSumMult : kMonthSumMult) / (hours < 1.0f ? 1.0f : hours));
            v.countValues().write(rs);
            if (year) {
                // Electricity and fuel use the same line code but different sources: the year
                // energy word for electricity, column 13 for fuel and then only if positive. Other
                // types have no such line.
                if (type == meter::kElectricity) line(key + 1, 4).w(W(rs, s11, kYearEnergy)).countValues().write(rs);
                else if (type == meter::kFuelMeter && R(rs, s11, st::t11::year(0, 13)) > 0.0f)
                    line(key + 1, 4).w(W(rs, s11, st::t11::year(0, 13))).countValues().write(rs);
            }
        }
        return;
    }
    case step::kEndReports:
        endRecord(rs, key);
        if (valued) endRecord(rs, key + 1);
        return;
    default: return;
    }
}

// ---- PS-H and PS-I ----

void REPORT_H(RunState& rs, std::int32_t mode, std::int32_t b) {
    if (!hasTag(rs, b, "RepH")) return;
    const std::int32_t key = I(rs, b, rph::kKey);
    switch (mode) {
    case step::kAnnounce: announce(rs, key, I(rs, b, rph::kFormat)); return;
    case step::kTitles:
        titleRecord(rs, key, "PS-H Loads and Energy Usage for ", JPARENT(rs, I(rs, b, rph::kComponent)));
        return;
    case step::kEndReports: endRecord(rs, key); return;
    case step::kMonthReport:
    case step::kYearReport:
    case step::kSecondYear: break;
    default: return;
    }
    // The second year line belongs to the report the block names in word 4;
    // with none named it has no report to go to and is not written.
    if (mode == step::kSecondYear && I(rs, b, rph::kKey2) <= 0) return;
    // The heading goes out before the first line of any kind, so a run that starts with the year
    // line still gets one. It belongs to the block's own key even when the line goes to the second
    // report.
    if (I(rs, b, rph::kHeaded) == 0) {
        heading(rs, key, I(rs, b, rph::kHeadLine));
        W(rs, b, rph::kHeaded).setI(1);
    }
    const bool month = mode == step::kMonthReport;
    const std::int32_t lineKey = mode == step::kSecondYear ? I(rs, b, rph::kKey2) : key;
    const std::int32_t code = I(rs, b, month ? rph::kMonthLine : mode == step::kYearReport ? rph::kYearLine : rph::kSecondLine);
    Rec r = line(lineKey, code);
    // One label word in all three cases, so the values after it keep their positions; the second
    // year line has it blank.
    r.w(month ? monthName(rs) : Word::fromTxt(mode == step::kYearReport ? "YR  " : "    "));
    // T sums, T peaks and T date pairs are written in that order, each followed by the 12 bins of
    // one type-5 block if there is one. With T = 2 and F = 1 this gives 1 + 2 + 12 + 2 + 4 = 21
    // values.
    const int T = I(rs, b, rph::kNumStat2), F = I(rs, b, rph::kNumStat5);
    auto s2 = [&](int i) { return I(rs, b, rph::kStat2 + i); };
    auto bins = [&](int i) {
        const std::int32_t s5 = I(rs, b, rph::kStat5 + i);
        const int first = month ? st::t5::kMonthBins : st::t5::kYearBins;
        for (int k = 0; k < 12; ++k) r.w(W(rs, s5, first + k));
    };
    using namespace st::t2;
    for (int i = 0; i < T; ++i) r.w(W(rs, s2(i), month ? kMonthSum : kYearSum));
    if (F >= 1) bins(0);
    for (int i = 0; i < T; ++i) r.w(W(rs, s2(i), month ? kMonthPeak : kYearPeak));
    if (F >= 2) bins(1);
    // When the peak fell: day and hour for a month line, month and day for the year lines.
    for (int i = 0; i < T; ++i)
        r.w(W(rs, s2(i), month ? kMonthDay : kYearMonth)).w(W(rs, s2(i), month ? kMonthHour : kYearDay));
    if (F >= 3) bins(2);
    r.countValues().write(rs);
}

// The same scheme as REPORT_H without bins and without a second year line. A line has one label
// and four values per statistics block, so three blocks give 13 values.
void REPORT_I(RunState& rs, std::int32_t mode, std::int32_t b) {
    if (!hasTag(rs, b, "RepI")) return;
    const std::int32_t key = I(rs, b, rpi::kKey);
    switch (mode) {
    case step::kAnnounce: announce(rs, key, I(rs, b, rpi::kFormat)); return;
    case step::kTitles:
        titleRecord(rs, key, "PS-I Loads and Energy Usage for ", JPARENT(rs, I(rs, b, rpi::kComponent)));
        return;
    case step::kEndReports: endRecord(rs, key); return;
    case step::kMonthReport:
    case step::kYearReport: break;
    default: return;
    }
    if (I(rs, b, rpi::kHeaded) == 0) {
        heading(rs, key, I(rs, b, rpi::kHeadLine));
        W(rs, b, rpi::kHeaded).setI(1);
    }
    const bool month = mode == step::kMonthReport;
    Rec r = line(key, I(rs, b, month ? rpi::kMonthLine : rpi::kYearLine));
    r.w(month ? monthName(rs) : Word::fromTxt("YR  "));
    const int n = I(rs, b, rpi::kNumStat2);
    using namespace st::t2;
    for (int i = 0; i < n; ++i) r.w(W(rs, I(rs, b, rpi::kStat2 + i), month ? kMonthSum : kYearSum));
    for (int i = 0; i < n; ++i) r.w(W(rs, I(rs, b, rpi::kStat2 + i), month ? kMonthPeak : kYearPeak));
    // Day and hour pairs in a month line, month and day pairs in the year line, in the same block
    // order as the sums and peaks.
    for (int i = 0; i < n; ++i) {
        const std::int32_t s = I(rs, b, rpi::kStat2 + i);
        r.w(W(rs, s, month ? kMonthDay : kYearMonth)).w(W(rs, s, month ? kMonthHour : kYearDay));
    }
    r.countValues().write(rs);
}

void REPORT_SSO(RunState&, std::int32_t, std::int32_t) {
    // No operation creates SS-O blocks, so there is nothing to write.
}

// Writes the year results of a type-10 block as one line of eight words, copied unchanged. Key and
// line code come from the caller, which must have announced the report; a block of another type
// writes nothing.
void REPORT_S10(RunState& rs, std::int32_t b, std::int32_t lineCode, std::int32_t key) {
    if (!isTagged(rs, b, idents::statWord(10))) return;
    using namespace st::t10;
    line(key, lineCode)
        .w(W(rs, b, kLimit)).w(W(rs, b, kYearHours)).w(W(rs, b, kYearExcess)).w(W(rs, b, kYearMonth))
        .w(W(rs, b, kYearDay)).w(W(rs, b, kYearHour)).w(W(rs, b, kYearDb)).w(W(rs, b, kYearWb))
        .countValues().write(rs);
}

// ---- the driver ----

void XFC_REPORTS(RunState& rs, std::int32_t mode) {
    auto& fw = rs.csupport.fw;
    auto all = [&] {
        if (fw.allComponents) fw.allComponents(rs, mode);
    };
    // These two modes concern the components alone; none of the report chains or building
    // summaries see them.
    if (mode == 50 || mode == 51) {
        all();
        return;
    }
    if (mode == step::kAnnounce) {
        // The order of these calls matters: each report takes the next free keys as it is
        // announced, so another order would number the reports differently.
        REPORT_PSB(rs, mode);
        REPORT_BEPS(rs, mode);
        REPORT_BEPU(rs, mode);
        if (fw.plantReports) fw.plantReports(rs, mode);
        if (rs.plt.ptrplt.i(ptrplt::kRefrigeration) != 0 && fw.refgReports) fw.refgReports(rs, mode);
        return;
    }
    // Components run before the chained blocks, so their records for a step come first in the
    // report file.
    all();
    forEachReport(rs, xptrrp::kPsE, rpe::kNext, [&](std::int32_t b) { REPORT_PSE(rs, mode, b); });
    forEachReport(rs, xptrrp::kPsF, rpf::kNext, [&](std::int32_t b) { REPORT_PSF(rs, mode, b); });
    forEachReport(rs, xptrrp::kPsH, rph::kNext, [&](std::int32_t b) { REPORT_H(rs, mode, b); });
    forEachReport(rs, xptrrp::kPsI, rpi::kNext, [&](std::int32_t b) { REPORT_I(rs, mode, b); });
    forEachReport(rs, xptrrp::kSsO, 1, [&](std::int32_t b) { REPORT_SSO(rs, mode, b); });
    // The building summaries have nothing to write before the year report, so the earlier steps
    // leave them out.
    if (mode >= step::kYearReport) {
        REPORT_PSB(rs, mode);
        REPORT_BEPS(rs, mode);
        REPORT_BEPU(rs, mode);
    }
}

}  // namespace engine
