// The economics report file: header, directory, input echo and the result
// reports of the economics summary.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "eco/common.h"

namespace engine {

using namespace eco;

namespace {

// The codes stand in the third word of a framed record, after a length and the report id. The
// length counts the words that follow it, so an end record is 2, id, kEnd, and a title record is
// 22 because id, code and 20 text words come after it. A reader can step over a record by its
// length alone, so a change to a record's shape must change its length too.
enum Code { kData = 1, kDirectory = 4, kTitle = 6, kEnd = 7 };

// One record under construction.
class Rec {
public:
    // The appenders return the record itself so that a row can be written as one chain. The order
    // of the calls is the order of the words in the file.
    Rec& i(std::int32_t v) { w_.push_back(Word::fromI(v)); return *this; }
    Rec& r(float v) { w_.push_back(Word::fromR(v)); return *this; }
    // Text takes up exactly the given number of words, whatever the length of s, so the columns
    // after it keep their positions. The blank fillers in this file use four characters per word.
    Rec& t(const std::string& s, int words) {
        std::vector<Word> x(static_cast<std::size_t>(words));
        setText(x.data(), words, s);
        w_.insert(w_.end(), x.begin(), x.end());
        return *this;
    }
    Rec& w(Word v) { w_.push_back(v); return *this; }
    // Stores a rounded integer word where r() stores a float word. The choice between them is part
    // of the row layout, because the record carries no marker of which words are integers.
    Rec& n(float v) { return i(nearest(v)); }
    const std::vector<Word>& words() const { return w_; }

private:
    std::vector<Word> w_;
};

// Frames records and sends them to the report unit. It holds no buffer of its own, so records
// reach writeRecord in call order, and it keeps a reference to the run state, which must outlive
// it.
class Writer {
public:
    explicit Writer(RunState& rs) : rs_(rs), unit_(rs.unitOf(files::kReport)) {}
    // Writes the words without adding a length, id or code. The framed kinds build those words
    // first and then come through here; the file header is passed in directly.
    void raw(const std::vector<Word>& w) { rs_.io.writeRecord(unit_, std::span<const Word>(w.data(), w.size())); }
    void directory(std::int32_t id, std::int32_t type) { raw(Rec().i(4).i(id).i(kDirectory).i(type).i(1).words()); }
    // Puts five words in front of the payload: length, id, kData, row type and payload size n. The
    // length is n + 4 because it leaves itself out, so a 10-word row is written as 14, id, kData,
    // type, 10 and then the row. An empty payload is valid and gives length 4 and size 0; the
    // reports use such rows as bare markers.
    void data(std::int32_t id, std::int32_t type, const Rec& d) {
        Rec h;
        const auto n = static_cast<std::int32_t>(d.words().size());
        h.i(n + 4).i(id).i(kData).i(type).i(n);
        for (Word x : d.words()) h.w(x);
        raw(h.words());
    }
    void title(std::int32_t id, const std::string& text) { raw(Rec().i(22).i(id).i(kTitle).t(text, 20).words()); }
    void end(std::int32_t id) { raw(Rec().i(2).i(id).i(kEnd).words()); }

private:
    RunState& rs_;
    int unit_;
};

// Cuts text longer than n as well as filling shorter text with blanks, so the result is exactly n
// characters.
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Reads the first parameter record only. Without one, each baseline value and the project life
// read as zero, and the reports still write their full rows.
float par(const RunState& rs, int w) {
    return countOf(rs, ptreco::kParameters) >= 1 ? R(rs, firstOf(rs, ptreco::kParameters), w) : 0.0f;
}

// A zero divisor gives 0 instead of an infinity or NaN, so a rate without energy shows a unit cost
// of 0.
float safeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
float pct(float part, float base) { return base == 0.0f ? 0.0f : part / base * 100.0f; }

// Months count from 1, hence the - 1; each name is one word long.
std::string monthName(const RunState& rs, int m) { return rs.sim.time.txt(time_::kMonthNames + m - 1, 1); }

// Demand interval as reported: minutes, or 24 for a daily demand.
std::int32_t intervalShown(const RunState& rs, std::int64_t p) {
    // Values up to and including 60 are shown as they are, cut to a whole number. Anything above
    // counts as daily: 15 gives 15, 60 gives 60 and 1440 gives 24.
    const float v = R(rs, p, ur::kDemandInterval);
    return v > 60.0f ? 24 : static_cast<std::int32_t>(v);
}

// Returns 0 when the rate has no meters. The helpers below take 0 to mean no record and return
// blanks of the full column width, so callers need no test of their own.
std::int64_t firstMeter(const RunState& rs, std::int64_t p) { return I(rs, p, ur::kMeterCount) > 0 ? I(rs, p, ur::kMeters) : 0; }
std::string meterCode(const RunState& rs, std::int64_t q) { return q > 0 ? rs.aa.txt(q + mt::kName, 1) : std::string(4, ' '); }
std::string meterUnit(const RunState& rs, std::int64_t q, int w) { return q > 0 ? unitLabel(rs, I(rs, q, w)) : std::string(8, ' '); }
std::string name8(const RunState& rs, std::int64_t q) { return q > 0 ? nameOf(rs, q) : std::string(32, ' '); }

void inputEcho(RunState& rs, Writer& out, std::int32_t id) {
    out.data(id, 1, Rec().r(par(rs, ba::kDiscount)).r(par(rs, ba::kEscalation1)).r(par(rs, ba::kEscalation2)).r(par(rs, ba::kLife)));
    out.data(id, 2, Rec());
    // Row type 5 stands in for the table when there are neither components nor equipment.
    const std::int32_t ncc = countOf(rs, ptreco::kComponents), nmc = countOf(rs, ptreco::kEquipment);
    if (ncc == 0 && nmc == 0) out.data(id, 5, Rec());
    for (std::int32_t k = 1; k <= ncc; ++k) {
        const std::int64_t p = recordOf(rs, ptreco::kComponents, k);
        Rec d;
        d.t(nameOf(rs, p, 4), 4).r(R(rs, p, cc::kQuantity)).t(rs.aa.txt(p + cc::kDescription, 4), 4);
        for (int w : {cc::kReplacementLife, cc::kMaterial, cc::kLabor, cc::kYearly, cc::kPrice1, cc::kInterval1, cc::kPrice2, cc::kInterval2})
            d.r(R(rs, p, w));
        out.data(id, 3, d);
    }
    for (std::int32_t k = 1; k <= nmc; ++k) {
        const std::int64_t p = recordOf(rs, ptreco::kEquipment, k);
        Rec d;
        // Equipment has no quantity or description here, so 1 and a fixed word fill those places.
        // Types 3 and 4 then share one 17-word layout: 4 for the name, 1, 4 for the description
        // and 8 values. Keep both value lists the same length.
        d.t(nameOf(rs, p, 4), 4).r(1.0f).t("EQUIPMENT", 4);
        for (int w : {mc::kLifeHours, mc::kFirst1, mc::kFirst2, mc::kYearlyQuantity, mc::kMaint1Cost, mc::kMaint1Interval, mc::kMaint2Cost,
                      mc::kMaint2Interval})
            d.r(R(rs, p, w));
        out.data(id, 4, d);
    }
    out.end(id);
}

void cashFlow(RunState& rs, Writer& out, std::int32_t id) {
    const auto& c = rs.eco.costs;
    out.data(id, 1, Rec());
    // The year count is stored as a float and cut to an integer. With zero years no yearly rows
    // appear, but the markers and the totals row are still written.
    const int N = static_cast<int>(c.r(costs::kProjectYears));
    for (int y = 1; y <= N; ++y)
        out.data(id, 2, Rec().i(y).r(par(rs, ba::baseEnergy(y))).r(c.r(costs::energy(y))).r(c.r(costs::energySavings(y)))
                            .r(par(rs, ba::baseOperating(y))).r(c.r(costs::equipment(y))).r(c.r(costs::component(y)))
                            .r(c.r(costs::operating(y))).r(c.r(costs::operatingSavings(y))).r(c.r(costs::totalSavings(y))));
    out.data(id, 3, Rec());
    Rec t;
    // Walks neighbouring words of the cost block, so the totals row follows the storage order from
    // kTotalBaseEnergy to kTotalSavings. A word inserted between them would add a column to the
    // row.
    for (int w = costs::kTotalBaseEnergy; w <= costs::kTotalSavings; ++w) t.r(c.r(w));
    out.data(id, 4, t);
    out.end(id);
}

void lifeCycle(RunState& rs, Writer& out, std::int32_t id) {
    out.data(id, 1, Rec());
    const std::int32_t ncc = countOf(rs, ptreco::kComponents), nmc = countOf(rs, ptreco::kEquipment);
    if (ncc == 0 && nmc == 0) out.data(id, 3, Rec());
    float sum[5] = {0, 0, 0, 0, 0};
    // Writes one item and adds it to the shared column sums, so components and equipment end up in
    // the same totals row. The last two columns are derived: first 100, replacement 40 and
    // recurring 25 give 100, 40, 25, 165 and 140, the last leaving out the recurring cost.
    auto line = [&](int type, std::int64_t p, float first, float rep, float rec) {
        const float v[5] = {first, rep, rec, first + rep + rec, first + rep};
        Rec d;
        d.t(nameOf(rs, p), 8);
        for (int k = 0; k < 5; ++k) {
            d.r(v[k]);
            sum[k] += v[k];
        }
        out.data(id, type, d);
    };
    for (std::int32_t k = 1; k <= ncc; ++k) {
        const std::int64_t p = recordOf(rs, ptreco::kComponents, k);
        line(2, p, R(rs, p, cc::kMaterialFirst) + R(rs, p, cc::kLaborFirst), R(rs, p, cc::kPvReplacement),
             R(rs, p, cc::kPvYearly) + R(rs, p, cc::kPvPeriodic));
    }
    for (std::int32_t k = 1; k <= nmc; ++k) {
        const std::int64_t p = recordOf(rs, ptreco::kEquipment, k);
        line(5, p, R(rs, p, mc::kFirst1Result) + R(rs, p, mc::kFirst2Result), R(rs, p, mc::kPvReplacement),
             R(rs, p, mc::kPvYearly) + R(rs, p, mc::kPvMaintenance));
    }
    Rec t;
    // The sums go out in the same column order as the item rows, but without the eight name words
    // in front.
    for (float v : sum) t.r(v);
    out.data(id, 4, t);
    out.end(id);
}

void savings(RunState& rs, Writer& out, std::int32_t id) {
    auto& c = rs.eco.costs;
    out.data(id, 1, Rec());
    const float site = par(rs, ba::kBaseSite), source = par(rs, ba::kBaseSource);
    out.data(id, 2, Rec().r(site).r(c.r(costs::kDesignSite)).r(c.r(costs::kSiteSavings)).r(pct(c.r(costs::kSiteSavings), site))
                        .r(source).r(c.r(costs::kDesignSource)).r(c.r(costs::kSourceSavings)).r(pct(c.r(costs::kSourceSavings), source)));
    out.data(id, 3, Rec().r(par(rs, ba::kLife)));
    out.data(id, 4, Rec().r(c.r(costs::kInvestment)).r(par(rs, ba::kBaseReplacement)).r(c.r(costs::kIncremental))
                        .r(c.r(costs::kTotalSavings)).r(c.r(costs::kSir)).r(c.r(costs::kPayback)).r(c.r(costs::kSitePerDollar))
                        .r(c.r(costs::kSourcePerDollar)));
    out.data(id, 5, Rec());
    // Equipment costs are folded into the stored first and replacement costs, and the results stay
    // in the run state. A second call on the same results would add the equipment again. The
    // design column below reads both words, so these two lines must come before it.
    c.setR(costs::kFirstCost, c.r(costs::kFirstCost) + c.r(costs::kEquipmentFirst));
    c.setR(costs::kReplacement, c.r(costs::kReplacement) + c.r(costs::kEquipmentReplacement));
    // Base and design use the same order: first cost, operating, replacement, energy. The fifth
    // place is held at zero until the total is filled in below, and the subtraction further down
    // relies on the matching order.
    const float base[5] = {par(rs, ba::kBaseFirstCost), c.r(costs::kTotalBaseOperating), par(rs, ba::kBaseReplacement),
                           c.r(costs::kTotalBaseEnergy), 0.0f};
    const float design[5] = {c.r(costs::kFirstCost), c.r(costs::kTotalOperating), c.r(costs::kReplacement), c.r(costs::kTotalEnergy), 0.0f};
    float b[5], d[5];
    std::copy(base, base + 5, b);
    std::copy(design, design + 5, d);
    b[4] = b[0] + b[1] + b[2] + b[3];
    d[4] = d[0] + d[1] + d[2] + d[3];
    Rec six;
    for (float v : b) six.r(v);
    for (float v : d) six.r(v);
    out.data(id, 6, six);
    out.data(id, 7, Rec());
    Rec eight;
    for (int k = 0; k < 5; ++k) eight.r(b[k] - d[k]);
    // A percentage is given only for a positive base; otherwise it is 0. A base of 200 against a
    // design of 150 gives a difference of 50 and 25 percent, and a design dearer than its base
    // gives negative values in both.
    for (int k = 0; k < 5; ++k) eight.r(b[k] > 0.0f ? (b[k] - d[k]) / b[k] * 100.0f : 0.0f);
    out.data(id, 8, eight);
    out.end(id);
}

void rateSummary(RunState& rs, Writer& out, std::int32_t id) {
    out.data(id, 1, Rec());
    for (std::int32_t r = 1; r <= countOf(rs, ptreco::kRates); ++r) {
        const std::int64_t p = recordOf(rs, ptreco::kRates, r);
        const std::int32_t nm = I(rs, p, ur::kMeterCount);
        const std::int64_t m1 = nm > 0 ? I(rs, p, ur::kMeters) : 0, m2 = nm > 1 ? I(rs, p, ur::kMeters + 1) : 0;
        const float energy = R(rs, p, ur::kYearBilledEnergy), bill = R(rs, p, ur::kYearTotal);
        // The main row has room for two meters, blank where the rate has fewer. The unit cost here
        // divides by billed energy, while the yearly row of rateReport divides by metered energy,
        // so the two can differ for one rate.
        out.data(id, 2, Rec().t(nameOf(rs, p), 8).t(typeName(rs, I(rs, p, ur::kType)), 4).t(meterCode(rs, m1), 1).t(meterCode(rs, m2), 1)
                            .r(energy).t(meterUnit(rs, m1, mt::kEnergyUnit), 2).r(bill).r(safeDiv(bill, energy))
                            .t(I(rs, p, ur::kAllYear) ? "YES " : " NO ", 1));
        // Meters from the third on follow in pairs on extra rows. With five meters, k = 2 writes
        // the third and fourth, and k = 4 writes the fifth beside a blank.
        for (int k = 2; k < nm; k += 2) {
            Rec d;
            d.t(meterCode(rs, I(rs, p, ur::kMeters + k)), 1);
            d.t(k + 1 < nm ? meterCode(rs, I(rs, p, ur::kMeters + k + 1)) : std::string(4, ' '), 1);
            out.data(id, 3, d);
        }
    }
    // This total is read from the run state, not added up from the rows above. Both per-area rows
    // divide it and show 0 when their area is 0.
    const float sum = rs.eco.utltys.r(1);
    out.data(id, 4, Rec().r(sum));
    out.data(id, 5, Rec().r(safeDiv(sum, rs.eco.costs.r(costs::kArea1))));
    out.data(id, 6, Rec().r(safeDiv(sum, rs.eco.costs.r(costs::kArea2))));
    out.end(id);
}

// Builds the 80 characters that fill the 20 title words: 36 for the heading, 32 for the name and
// 12 blanks. A heading longer than 36 characters would be cut.
std::string rateTitle(const char* title, const RunState& rs, std::int64_t p) { return pad(title, 36) + nameOf(rs, p) + std::string(12, ' '); }

void rateReport(RunState& rs, Writer& out, std::int64_t p, std::int32_t id) {
    out.title(id, rateTitle("ES-E Summary of Utility-Rate:", rs, p));
    const std::int64_t m1 = firstMeter(rs, p);
    // Without a meter the factor is 0, and safeDiv then writes its inverse as 0 too.
    const float factor = m1 > 0 ? R(rs, m1, mt::kFactor) : 0.0f;
    out.data(id, 1, Rec().t(typeName(rs, I(rs, p, ur::kType)), 4).i(intervalShown(rs, p)).r(safeDiv(1.0f, factor))
                        .t(meterUnit(rs, m1, mt::kEnergyUnit), 2));
    out.data(id, 2, Rec().i(I(rs, p, ur::billingDay(1))).r(R(rs, p, ur::kPriceCap)));
    Rec codes;
    const std::int32_t nm = std::min(I(rs, p, ur::kMeterCount), ur::kMaxMeters);
    // The row always has 35 one-word slots, with blanks after the last meter, so its length does
    // not depend on the rate.
    for (int k = 0; k < 35; ++k) codes.t(k < nm ? meterCode(rs, I(rs, p, ur::kMeters + k)) : std::string(4, ' '), 1);
    out.data(id, 3, codes);
    if (I(rs, p, ur::kType) == 3)
        out.data(id, 4, Rec().r(R(rs, p, ur::kPowerFactor)).r(R(rs, p, ur::kReactiveRatio)).r(R(rs, p, ur::kReactivePrice)));
    out.data(id, 5, Rec());
    const std::int32_t nb = I(rs, p, ur::kBlockCount), n1 = I(rs, p, ur::kRatchetCount1), n2 = I(rs, p, ur::kRatchetCount2);
    // The three name lists run side by side as columns, and the longest decides how many rows are
    // needed. The first six rows also carry rate settings on the left and are written even when
    // all lists are empty.
    const int rows = std::max({nb, n1, n2});
    // Fills the three name columns for 1-based row k. A list that has run out passes 0 to name8,
    // which returns blanks and keeps the columns aligned.
    auto row = [&](Rec& d, int k) {
        d.t(name8(rs, k <= nb ? I(rs, p, ur::kBlockCharges + k - 1) : 0), 8);
        d.t(name8(rs, k <= n1 ? I(rs, p, ur::kRatchets + k - 1) : 0), 8);
        d.t(name8(rs, k <= n2 ? I(rs, p, ur::kMinRatchets + k - 1) : 0), 8);
    };
    const char* labels[4] = {"MIN-ENERGY:", "MAX-ENERGY:", "MIN-DEMAND:", "MAX-DEMAND:"};
    for (int k = 0; k < 4; ++k) {
        Rec d;
        // The four limits are read from consecutive words starting at kMinEnergy, so the labels
        // must stay in storage order.
        d.t(labels[k], 4).r(R(rs, p, ur::kMinEnergy + k));
        row(d, k + 1);
        out.data(id, 6, d);
    }
    static const char* const kCodes[5] = {"        ", "ALL YEAR", " MON-MIN", "YEAR-MIN", " MONTHLY"};
    const std::int32_t q = I(rs, p, ur::kQualifyRate);
    {
        Rec d;
        // A code outside 1 to 4 selects entry 0, the blank text, instead of reading beyond the
        // table.
        d.t("QUALIFY-RATE:", 4).t(kCodes[q >= 1 && q <= 4 ? q : 0], 2);
        row(d, 5);
        out.data(id, 7, d);
    }
    {
        Rec d;
        d.t("USE-MIN-QUAL:", 4).t(I(rs, p, ur::kUseMinQual) == 1 ? "YES " : " NO ", 1);
        row(d, 6);
        out.data(id, 8, d);
    }
    // Names beyond the sixth row get rows without a setting. With 8 block charges and 2 ratchets,
    // rows stands at 8 and two type 13 rows follow. Type 13 comes before type 9 here, so type
    // numbers do not give the order in the file.
    for (int k = 7; k <= rows; ++k) {
        Rec d;
        row(d, k);
        out.data(id, 13, d);
    }
    out.data(id, 9, Rec());
    out.data(id, 10, Rec().t(meterUnit(rs, m1, mt::kEnergyUnit), 2).t(meterUnit(rs, m1, mt::kEnergyUnit), 2)
                         .t(meterUnit(rs, m1, mt::kDemandUnit), 2).t(meterUnit(rs, m1, mt::kDemandUnit), 2));
    float sums[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    float peak = 0.0f;
    for (int m = 1; m <= kMonths; ++m) {
        const bool on = I(rs, p, ur::applies(m)) != 0;
        const float metE = R(rs, p, ur::meteredEnergy(m));
        const float v[8] = {metE,
                            R(rs, p, ur::billedEnergy(m)),
                            R(rs, p, ur::energyCharge(m)),
                            R(rs, p, ur::demandCharge(m)),
                            R(rs, p, ur::secondEnergy(m)),
                            R(rs, p, ur::surcharges(m)),
                            R(rs, p, ur::taxes(m)),
                            on ? R(rs, p, ur::fixedCharge(m)) : 0.0f};
        // For a month in which the rate does not apply, only metered energy is added to the year;
        // the other columns still print their stored values, except the fixed charge, which is set
        // to 0. The sums use unrounded values, so a yearly figure can differ from the sum of the
        // rounded months: three months of 0.4 each print as 0 but add up to 1.
        for (int k = 0; k < 8; ++k) sums[k] += on || k == 0 ? v[k] : 0.0f;
        // The peak covers every month, including those in which the rate does not apply.
        peak = std::max(peak, R(rs, p, ur::meteredDemand(m)));
        const float total = R(rs, p, ur::total(m));
        out.data(id, 11, Rec().t(monthName(rs, m), 1).n(v[0]).n(v[1]).r(R(rs, p, ur::meteredDemand(m))).r(R(rs, p, ur::billedDemand(m)))
                             .n(v[2]).n(v[3]).n(v[4]).n(v[5]).n(v[6]).n(v[7]).n(on ? R(rs, p, ur::minCharge(m)) : 0.0f)
                             .r(safeDiv(total, metE)).n(total));
    }
    // The yearly cost is the stored kYearTotal, not a sum of the monthly totals, and the average
    // cost divides it by the metered energy added up above.
    out.data(id, 12, Rec().n(sums[0]).n(sums[1]).r(peak).n(sums[2]).n(sums[3]).n(sums[4]).n(sums[5]).n(sums[6]).n(sums[7])
                         .r(safeDiv(R(rs, p, ur::kYearTotal), sums[0])).n(R(rs, p, ur::kYearTotal)));
    out.end(id);
}

void blockReport(RunState& rs, Writer& out, std::int64_t p, std::int32_t id) {
    out.title(id, rateTitle("ES-F Block-Charges and Ratchets for", rs, p));
    const std::int64_t m1 = firstMeter(rs, p);
    out.data(id, 1, Rec().t(typeName(rs, I(rs, p, ur::kType)), 4).t(meterUnit(rs, m1, mt::kEnergyUnit), 2)
                        .t(meterUnit(rs, m1, mt::kDemandUnit), 2).i(intervalShown(rs, p)));
    auto months = [&](int type) {
        Rec d;
        for (int m = 1; m <= kMonths; ++m) d.t(monthName(rs, m), 1);
        out.data(id, type, d);
    };
    const std::int32_t nb = I(rs, p, ur::kBlockCount);
    if (nb > 0) {
        months(2);
        // The monthly arrays are indexed from 1 like the months, so element 0 stays unused.
        float prorated[13] = {}, proratedYear = 0.0f, cost[13] = {}, costYear = 0.0f;
        static const char* const kFormats[4] = {"", "YEARLY", "SEASONAL", "TIME-OF-USE"};
        for (int b = 0; b < nb; ++b) {
            const std::int64_t q = I(rs, p, ur::kBlockCharges + b);
            // An empty block slot is skipped and adds nothing to the rate's totals.
            if (q <= 0) continue;
            const std::int32_t f = I(rs, q, bc::kFormat);
            out.data(id, 3, Rec().t(nameOf(rs, q), 8).t(kFormats[f >= 1 && f <= 3 ? f : 0], 3));
            Rec e, d;
            for (int m = 1; m <= kMonths; ++m) e.n(R(rs, q, bc::hoursEnergy(m)));
            for (int m = 1; m <= kMonths; ++m) e.n(R(rs, q, bc::billedEnergy(m)));
            e.n(R(rs, q, bc::kProratedEnergy));
            out.data(id, 4, e);
            for (int m = 1; m <= kMonths; ++m) d.r(R(rs, q, bc::hoursDemand(m)));
            for (int m = 1; m <= kMonths; ++m) d.r(R(rs, q, bc::billedDemand(m)));
            out.data(id, 5, d);
            if (I(rs, q, bc::kProratedMonths) > 0) {
                Rec x;
                for (int m = 1; m <= kMonths; ++m) x.r(R(rs, q, bc::ratio(m)));
                out.data(id, 6, x);
            }
            const float ye = R(rs, q, bc::kYearEnergyCost), yd = R(rs, q, bc::kYearDemandCost);
            // Writes twelve monthly costs and the year for energy, demand or their sum. A part
            // that is switched off counts as zero in the months and in the year alike.
            auto costLine = [&](int type, bool energy, bool demand) {
                Rec x;
                for (int m = 1; m <= kMonths; ++m)
                    x.n((energy ? R(rs, q, bc::energyCost(m)) : 0.0f) + (demand ? R(rs, q, bc::demandCost(m)) : 0.0f));
                x.n((energy ? ye : 0.0f) + (demand ? yd : 0.0f));
                out.data(id, type, x);
            };
            if (ye > 0.0f) costLine(7, true, false);
            if (yd > 0.0f) costLine(8, false, true);
            // The combined row appears only when both parts have a cost; with one part alone it
            // would repeat that part's row.
            if (ye > 0.0f && yd > 0.0f) costLine(9, true, true);
            if (ye > 0.0f) {
                // Only blocks with a positive yearly energy cost count towards the prorated
                // energy, so demand-only blocks do not add the same energy again. The costs below
                // are added for all blocks.
                for (int m = 1; m <= kMonths; ++m) prorated[m] += R(rs, q, bc::billedEnergy(m)) * R(rs, q, bc::ratio(m));
                proratedYear += R(rs, q, bc::kProratedEnergy);
            }
            for (int m = 1; m <= kMonths; ++m) cost[m] += R(rs, q, bc::energyCost(m)) + R(rs, q, bc::demandCost(m));
            costYear += ye + yd;
        }
        out.data(id, 10, Rec());
        if (proratedYear > 0.0f) {
            Rec x;
            for (int m = 1; m <= kMonths; ++m) x.n(prorated[m]);
            x.n(proratedYear);
            out.data(id, 11, x);
        }
        Rec x;
        for (int m = 1; m <= kMonths; ++m) x.n(cost[m]);
        x.n(costYear);
        out.data(id, 12, x);
        const float billed = R(rs, p, ur::kYearBilledEnergy);
        // Compares the energy covered by the blocks with the billed energy, with a tolerance of
        // 0.1 percent. For 100000 billed, a prorated 100150 writes marker 13, 99800 writes marker
        // 14, and 100050 writes neither. The check is skipped when no block has charged for
        // energy.
        if (proratedYear > 0.0f) {
            if (proratedYear - billed > 0.001f * billed) out.data(id, 13, Rec());
            else if (billed - proratedYear > 0.001f * billed) out.data(id, 14, Rec());
        }
    }
    const std::int32_t nd = I(rs, p, ur::kDistinctCount);
    // This part does not depend on the block charges: a rate with none still gets its ratchet
    // table, under a month heading of its own.
    if (nd > 0) {
        months(15);
        for (int j = 0; j < nd; ++j) {
            const std::int64_t q = I(rs, p, ur::kDistinct + j);
            Rec d;
            d.t(nameOf(rs, q), 8).t(I(rs, q, ra::kAverage) != 0 ? "AVERAGE" : "HIGHEST", 2);
            for (int m = 1; m <= kMonths; ++m) d.r(R(rs, q, ra::demand(m)));
            out.data(id, 16, d);
        }
    }
    out.end(id);
}

// Report numbers 16-19 and their report types 14-17.
constexpr int kTypeOf16 = 14 - rpt::kCashFlow;

}  // namespace

// Runs in two passes. Mode -1 rewinds the file, writes header and directory, and replaces each
// result selection with its report id, or 0 if unwanted; it also writes the input echo. Mode 2
// finds the ids there and writes the result reports under them, so it must come after mode -1.
// Other modes do nothing.
void ECONREPORTS(RunState& rs, std::int32_t mode) {
    if (mode != -1 && mode != 2) return;
    Writer out(rs);
    const bool verifyOnly = selection(rs, rpt::kVerifyOnly) == 1;
    const std::int32_t nur = countOf(rs, ptreco::kRates);
    if (mode == -1) {
        const int unit = rs.unitOf(files::kReport);
        rs.io.rewind(unit);
        Rec h;
        // The header is written raw and starts with 0 where framed records have their length. Its
        // fields have no labels, so their order and sizes are the format.
        h.i(0).i(rs.sim.ctrl.i(ctrl::kProgram));
        for (int k = 0; k < 8; ++k) h.w(rs.sim.time.w(time_::kRunStamp + k));
        h.w(rs.sim.ctrl.w(ctrl::kVersion)).w(rs.sim.ctrl.w(ctrl::kVersion + 1));
        for (int k = 1; k <= title::kSize; ++k) h.w(rs.sim.title.w(k));
        h.w(rs.sim.irunpd.w(irunpd::kCount));
        for (int k = 3; k <= irunpd::kSize; ++k) h.w(rs.sim.irunpd.w(k));
        for (int k = 1; k <= 5; ++k) h.w(rs.sim.weath.w(k));
        out.raw(h.words());
        std::int32_t id = 0;
        for (int k = 1; k <= 14; ++k) {
            if (selection(rs, k) <= 0) {
                // Negative selections become 0, so later tests need only tell zero from an id.
                setSelection(rs, k, 0);
                continue;
            }
            if (k == rpt::kInputEcho) {
                // Ids are handed out in directory order, starting at 1. The id overwrites the
                // selection flag, which is how it reaches the writing step.
                out.directory(++id, 13);
                setSelection(rs, k, id);
            }
        }
        if (!verifyOnly) {
            for (int k = rpt::kCashFlow; k <= rpt::kRateSummary; ++k) {
                if (selection(rs, k) <= 0) {
                    setSelection(rs, k, 0);
                    continue;
                }
                out.directory(++id, k + kTypeOf16);
                setSelection(rs, k, id);
            }
            const bool want19 = selection(rs, rpt::kBlocks) > 0;
            if (selection(rs, rpt::kRate) > 0) {
                for (std::int32_t r = 1; r <= nur; ++r) {
                    const std::int64_t p = recordOf(rs, ptreco::kRates, r);
                    out.directory(++id, 18);
                    setI(rs, p, ur::kBlockId18, id);
                    // Cleared first so that an id left by an earlier run cannot make mode 2 write
                    // a block report with no directory entry.
                    setI(rs, p, ur::kBlockId19, 0);
                    // A rate without block charges and distinct ratchets gets no block report. Ids
                    // alternate by rate: if the next free id is 3 and two rates both qualify, the
                    // first gets 3 and 4 and the second 5 and 6.
                    if (want19 && I(rs, p, ur::kBlockCount) + I(rs, p, ur::kDistinctCount) > 0) {
                        out.directory(++id, 19);
                        setI(rs, p, ur::kBlockId19, id);
                    }
                }
            } else {
                // Block reports depend on the rate reports: without kRate, kBlocks is dropped as
                // well.
                setSelection(rs, rpt::kRate, 0);
                setSelection(rs, rpt::kBlocks, 0);
            }
        } else {
            // When only verification is asked for, the result selections are cleared, so the
            // directory announces no result reports.
            for (int k = rpt::kCashFlow; k <= rpt::kBlocks; ++k) setSelection(rs, k, 0);
        }
        if (selection(rs, rpt::kInputEcho) > 0) inputEcho(rs, out, selection(rs, rpt::kInputEcho));
        return;
    }
    if (verifyOnly) return;
    // The selection now holds the id given in mode -1, and 0 means the report was not wanted.
    if (const std::int32_t id = selection(rs, rpt::kCashFlow)) cashFlow(rs, out, id);
    if (const std::int32_t id = selection(rs, rpt::kLifeCycle)) lifeCycle(rs, out, id);
    if (const std::int32_t id = selection(rs, rpt::kSavings)) savings(rs, out, id);
    if (const std::int32_t id = selection(rs, rpt::kRateSummary)) rateSummary(rs, out, id);
    if (selection(rs, rpt::kRate) > 0) {
        for (std::int32_t r = 1; r <= nur; ++r) {
            const std::int64_t p = recordOf(rs, ptreco::kRates, r);
            if (I(rs, p, ur::kBlockId18) > 0) rateReport(rs, out, p, I(rs, p, ur::kBlockId18));
        }
        // Block reports follow in a second loop, after all rate reports. With ids 3 to 6 shared by
        // two rates, the file holds them in the order 3, 5, 4, 6, so a report must be found by its
        // id and not by its place in the directory.
        for (std::int32_t r = 1; r <= nur; ++r) {
            const std::int64_t p = recordOf(rs, ptreco::kRates, r);
            if (I(rs, p, ur::kBlockId19) > 0) blockReport(rs, out, p, I(rs, p, ur::kBlockId19));
        }
    }
}

}  // namespace engine
