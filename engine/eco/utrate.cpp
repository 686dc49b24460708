// The monthly bills of the utility rates: ratchets, qualification, block
// charges, energy, demand and power-factor charges, price cap, minimum bill,
// surcharges and taxes, and the yearly totals.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "eco/common.h"
#include "engine/fortio/format.h"

namespace engine {

using namespace eco;

namespace {

// Turns the metered monthly energy and demand on each rate's record into charges written back to
// that record. UTRATE drives the work: RATCHT first reworks the ratchet demands, then each rate
// gets its applicable months, its block costs from BLKCHG and its monthly bills, which read those
// block costs. Data passes through record words in RunState, and some words are both input and
// result (ratchet demands, energy charge, minimum charge), so a second pass over the same records
// would apply adders and prices again. The year totals of the rates add up in word 1 of utltys.
constexpr float kHuge = 1.0e20f;

// Tiered amount on a base: widths and rates of up to three tiers, the last
// used tier taking all that remains.
float tiers(const RunState& rs, std::int64_t p, int widthWord, int rateWord, std::int32_t used, float base, float scale) {
    // Each tier takes the smaller of its width and what is left. With two tiers, a first width of
    // 100, rates 2 and 1 and a base of 150, the sum is 100 x 2 + 50 x 1 = 250. No used tiers gives
    // 0. Callers pass a scale of 1 for a price per unit and 0.01 for a percentage.
    float remaining = base, sum = 0.0f;
    for (int k = 1; k <= used; ++k) {
        // The width of the last used tier is not read, so no part of the base is left unpriced.
        const float x = k == used ? remaining : std::min(R(rs, p, widthWord + k - 1), remaining);
        sum += x * R(rs, p, rateWord + k - 1) * scale;
        remaining -= x;
    }
    return sum;
}

// Largest ratchet demand of month m over a list (starting from `from`).
float ratchetDemand(const RunState& rs, std::int64_t p, int listWord, std::int32_t n, int m, float from) {
    // The start value decides whether the metered demand competes: callers pass 0 when the
    // ratchets alone set the demand, and otherwise a demand that the ratchets can raise but not
    // lower.
    float d = from;
    for (int k = 0; k < n; ++k) {
        const std::int64_t q = I(rs, p, listWord + k);
        if (q > 0) d = std::max(d, R(rs, q, ra::demand(m)));
    }
    return d;
}

}  // namespace

// Rewrites the monthly demands of each ratchet in place, from raw demand to ratcheted demand. It
// has to finish before a bill is worked out, because ratchetDemand reads these same words for
// block charges, demand charges and the minimum bill.
void RATCHT(RunState& rs) {
    std::set<std::int32_t> done;  // a ratchet shared by rates is scaled once
    const std::int32_t nur = countOf(rs, ptreco::kRates);
    for (std::int32_t r = 1; r <= nur; ++r) {
        const std::int64_t p = recordOf(rs, ptreco::kRates, r);
        for (int j = 0; j < I(rs, p, ur::kDistinctCount); ++j) {
            const std::int32_t q = I(rs, p, ur::kDistinct + j);
            // An empty slot is skipped, and so is a ratchet already met under an earlier rate; a
            // second visit would apply the adder and multiplier to the finished result.
            if (q <= 0 || !done.insert(q).second) continue;
            float P[13];
            // All twelve months are adjusted into P first, since the look-back below needs
            // neighbours that are not yet ratcheted. A demand of 80 with adder 20 and multiplier
            // 0.5 gives 50; a negative sum counts as 0 before the multiplier.
            for (int m = 1; m <= kMonths; ++m)
                P[m] = std::max(0.0f, R(rs, q, ra::demand(m)) + R(rs, q, ra::kAdder)) * R(rs, q, ra::kMultiplier);
            const std::int32_t K = I(rs, q, ra::kKind);
            const bool average = I(rs, q, ra::kAverage) != 0;
            float out[13];
            for (int m = 1; m <= kMonths; ++m) {
                // Kinds 0 and 1 look at the month itself, with no look-back.
                if (K <= 1) {
                    out[m] = P[m];
                    continue;
                }
                // With a look-back shorter than twelve, a month without hours of its own gets no
                // ratchet demand. From 12 up it still takes one from the other months.
                if (I(rs, q, ra::hadHours(m)) == 0 && K < 12) {
                    out[m] = 0.0f;
                    continue;
                }
                float best = 0.0f, sum = 0.0f;
                int used = 0;
                int mm = m;
                // Walks back from month m and wraps from January to December of the same year.
                // With K = 3 and hours in every month, January uses months 1, 12 and 11. A month
                // without hours is stepped over without counting towards K, and twelve steps end
                // the search.
                for (int step = 0; step < kMonths && used < K; ++step) {
                    if (I(rs, q, ra::hadHours(mm))) {
                        if (used == 0 || P[mm] > best) best = P[mm];
                        sum += P[mm];
                        ++used;
                    }
                    mm = mm == 1 ? 12 : mm - 1;
                }
                out[m] = average ? (used > 1 ? sum / static_cast<float>(used) : sum) : best;
            }
            // Written back only after every month is worked out, in keeping with the in-place use
            // of these words.
            for (int m = 1; m <= kMonths; ++m) setR(rs, q, ra::demand(m), out[m]);
        }
    }
}

// Prices each block charge of rate p for the months marked in ur::applies, which UTRATE must have
// set before the call. Costs go both to the block's own record, for its yearly sums, and to the
// rate's monthly block costs, which UTRATE then adds to the bill.
void BLKCHG(RunState& rs, std::int64_t p) {
    const std::int32_t nb = I(rs, p, ur::kBlockCount);
    const float minE = R(rs, p, ur::kMinEnergy), minD = R(rs, p, ur::kMinDemand);
    const bool useMin = I(rs, p, ur::kUseMinQual) == 1;
    const std::int32_t n1 = I(rs, p, ur::kRatchetCount1);
    const std::string pad13(13, ' ');
    for (int b = 0; b < nb; ++b) {
        const std::int64_t q = I(rs, p, ur::kBlockCharges + b);
        if (q <= 0) continue;
        rs.eco.ptreco.setI(ptreco::kCurrentBlock, static_cast<std::int32_t>(q));
        const std::string name = nameOf(rs, q);
        // 1. Format.
        std::int32_t format = bc::kYearly;
        bool changes = false, empty = false;
        for (int m = 1; m <= kMonths; ++m) {
            if (I(rs, q, bc::scheduleChanges(m)) > 2) changes = true;
            if (R(rs, q, bc::hours(m)) <= 0.0f) empty = true;
        }
        // Schedule changes outrank empty months: a charge with both is time-of-use, and only one
        // without changes can be seasonal.
        if (changes) format = bc::kTimeOfUse;
        else if (empty) format = bc::kSeasonal;
        setI(rs, q, bc::kFormat, format);
        const bool linked = I(rs, q, bc::kTouLinks) != 0 || I(rs, q, bc::kTouLinks + 1) != 0;
        if (format == bc::kTimeOfUse && !linked)
            message(rs, 3,
                    {"BLOCK-CHARGE " + name.substr(0, 16) + " IS USED IN A TIME-OF-USE ", "FORMAT, BUT IS NOT TOU-SEASON-LINKED TO ANY OTHER ",
                     "BLOCK-CHARGES FOR SEASONAL CHANGES.  THEREFORE, ANY ", "SEASONAL CHANGE MUST OCCUR ON THE BILLING DAY OR ",
                     "ERRORS WILL RESULT.  REFER TO REPORT ES-F."},
                    13);
        if (format != bc::kTimeOfUse && linked)
            message(rs, 3,
                    {"BLOCK-CHARGE " + name + " IS TOU-SEASON-LINKED TO ", "ANOTHER BLOCK-CHARGE, BUT IS NOT USED IN A TIME-OF-USE FORMAT.",
                     "TOU-SEASON-LINK WILL BE IGNORED.  REFER TO REPORT ES-F."},
                    13);
        float prorated = 0.0f;
        const std::int32_t ns = I(rs, q, bc::kStructureCount);
        const bool cumulative = I(rs, q, bc::kCumulative) == 1;
        for (int m = 1; m <= kMonths; ++m) {
            // Skipping months without hours also keeps the time-of-use ratio below from dividing
            // by zero.
            if (I(rs, p, ur::applies(m)) == 0 || R(rs, q, bc::hours(m)) <= 0.0f) continue;
            float E, D, ratio;
            if (format == bc::kTimeOfUse) {
                // Time-of-use charges see only the energy and demand of their own hours. Linked
                // charges are pooled, energy added and demand taken as the larger, so the tiers
                // are filled by the month's joint use and the ratio then takes this charge's
                // share.
                E = R(rs, q, bc::hoursEnergy(m));
                D = R(rs, q, bc::hoursDemand(m));
                float other = 0.0f;
                for (int k = 0; k < 2; ++k) {
                    const std::int64_t l = I(rs, q, bc::kTouLinks + k);
                    if (l <= 0) continue;
                    E += R(rs, l, bc::hoursEnergy(m));
                    D = std::max(D, R(rs, l, bc::hoursDemand(m)));
                    other += R(rs, l, bc::hours(m));
                }
                // Share of the pooled hours: 300 hours here and 420 in the linked charges give 300
                // / 720 = 0.417.
                ratio = R(rs, q, bc::hours(m)) / (R(rs, q, bc::hours(m)) + other);
            } else {
                E = R(rs, p, ur::meteredEnergy(m));
                D = R(rs, p, ur::meteredDemand(m));
                // A charge in force for 360 of 720 hours bears half of a bill worked out on the
                // whole month. The floor of 1 avoids a division by zero.
                ratio = R(rs, q, bc::hours(m)) / std::max(R(rs, q, bc::monthHours(m)), 1.0f);
            }
            // The block's own ratchets take the place of the rate's, they are not combined with
            // them. A kind-1 flag starts the search at 0, so the metered demand then has no say.
            if (I(rs, q, bc::kRatchetCount) > 0)
                D = ratchetDemand(rs, q, bc::kRatchets, I(rs, q, bc::kRatchetCount), m, I(rs, q, bc::kKind1) == 1 ? 0.0f : D);
            else if (n1 > 0)
                D = ratchetDemand(rs, p, ur::kRatchets, n1, m, I(rs, p, ur::kKind1First) == 1 ? 0.0f : D);
            if (useMin) {
                E = std::max(E, minE);
                D = std::max(D, minD);
            }
            // 3. Tiering.
            float RE = E, RD = D, billed = 0.0f, ec = 0.0f, dc = 0.0f, lastE = 0.0f, lastD = 0.0f;
            // RE, RD and billed run on from one structure to the next, so a later structure prices
            // only what the earlier ones left over.
            for (int s = 1; s <= ns; ++s) {
                const std::int32_t kind = I(rs, q, bc::blockKind(s));
                for (int j = 1; j <= bc::kBlocksPerStructure; ++j) {
                    float size = R(rs, q, bc::size(s, j));
                    if (size <= 0.0f) break;  // the structure's blocks end at the first without a size
                    const float price = R(rs, q, bc::price(s, j));
                    // The size of kind 2 is per unit of demand: a size of 100 at a demand of 12
                    // holds 1200 units of energy.
                    if (kind == 2) size *= D;
                    // Cumulative sizes are running totals. With sizes 1000 and 3000 and 1000
                    // already billed, the second block has room for 2000.
                    if (cumulative) size = std::max(0.0f, size - billed);
                    if (kind >= 1 && kind <= 3) {
                        float cap = kHuge;
                        const float cw = R(rs, q, bc::cap(s, j));
                        // A zero cap word means no cap, which kHuge stands for in the minimum
                        // below.
                        if (kind == 2) cap = cw == 0.0f ? kHuge : cw;
                        // The cap of kind 3 is a total per unit of demand, less what is already
                        // billed: a cap of 200 at demand 10 with 1500 billed leaves 500.
                        if (kind == 3) cap = (cw == 0.0f ? kHuge : cw) * D - billed;
                        // Takes the tightest of block size, energy left and cap. With E = 3720 and
                        // blocks of 1000 at 0.50 and 1000000 at 0.40, the first takes 1000 and the
                        // second 2720, for 500 + 1088 = 1588.
                        const float x = std::max(0.0f, std::min({size, RE, cap}));
                        ec += x * price;
                        lastE = price;
                        RE -= x;
                        billed += x;
                    } else {
                        // Kinds outside 1 to 3 price demand, drawing on RD and leaving the energy
                        // count alone.
                        const float x = std::max(0.0f, std::min(size, RD));
                        dc += x * price;
                        lastD = price;
                        RD -= x;
                    }
                }
            }
            // Energy beyond the last block is charged at the last price used, provided the blocks
            // produced a cost at all. Demand follows the same rule on the next line.
            if (ec > 0.0f) ec += RE * lastE;
            if (dc > 0.0f) dc += RD * lastD;
            // The tiers were filled with the whole month's use, so the share is taken from the
            // cost and not from the energy.
            ec *= ratio;
            dc *= ratio;
            if (ec > 0.0f) setR(rs, q, bc::billedEnergy(m), E);
            if (dc > 0.0f) setR(rs, q, bc::billedDemand(m), D);
            setR(rs, q, bc::energyCost(m), ec);
            addR(rs, q, bc::kYearEnergyCost, ec);
            setR(rs, q, bc::demandCost(m), dc);
            addR(rs, q, bc::kYearDemandCost, dc);
            setR(rs, q, bc::ratio(m), ratio);
            addR(rs, p, ur::blockEnergyCost(m), ec);
            addR(rs, p, ur::blockDemandCost(m), dc);
            // Counts months that are truly shared; the limit just under 1 keeps a rounding error
            // in the ratio from counting as a share.
            if (ratio > 0.0f && ratio < 0.99999f) setI(rs, q, bc::kProratedMonths, I(rs, q, bc::kProratedMonths) + 1);
            prorated += E * ratio;
        }
        addR(rs, q, bc::kProratedEnergy, prorated);
        addR(rs, p, ur::kProratedEnergy, prorated);
        const std::int32_t shared = I(rs, q, bc::kProratedMonths);
        if (shared != 0 && shared != 1 && shared != 2 && shared != 4)
            message(rs, 2,
                    {"BLOCK-CHARGE " + name + " SHARES " + fortio::editI(shared, 2) + " BILLING PERIODS WITH OTHER",
                     "BLOCK-CHARGES.  NORMALLY ONLY 0, 1, 2, OR 4 PERIODS ARE SHARED.",
                     "THIS BLOCK MIGHT BE TOU-SEASON-LINKED TO THE WRONG BLOCK.",
                     "CHECK INPUT DATA AND REPORT ES-F CAREFULLY TO VERIFY INTENT.  "},
                    13);
    }
}

// Expects metered energy and demand, month flags and ratchet raw demands to be on the records
// already. Rates are billed one after another, and within a rate the order is qualification, block
// charges, months, because each step reads what the one before wrote.
void UTRATE(RunState& rs) {
    RATCHT(rs);
    const std::int32_t nur = countOf(rs, ptreco::kRates);
    for (std::int32_t r = 1; r <= nur; ++r) {
        const std::int64_t p = recordOf(rs, ptreco::kRates, r);
        rs.eco.ptreco.setI(ptreco::kCurrentRate, static_cast<std::int32_t>(p));
        const float minE = R(rs, p, ur::kMinEnergy), maxE = R(rs, p, ur::kMaxEnergy);
        const float minD = R(rs, p, ur::kMinDemand), maxD = R(rs, p, ur::kMaxDemand);
        // 1. Qualification.
        const std::int32_t code = I(rs, p, ur::kQualifyRate);
        int n = 0, a = 0, b = 0;
        for (int m = 1; m <= kMonths; ++m) {
            if (I(rs, p, ur::monthFlag(m)) != 1) continue;
            const float E = R(rs, p, ur::meteredEnergy(m)), D = R(rs, p, ur::meteredDemand(m));
            ++n;
            // Each passed test adds one, so a month can add up to two. A limit of 0 means the
            // limit is not set and adds nothing.
            a += (minE != 0.0f && E >= minE) + (minD != 0.0f && D >= minD);
            b += (maxE != 0.0f && E <= maxE) + (maxD != 0.0f && D <= maxD);
        }
        const int minima = (minE != 0.0f) + (minD != 0.0f), maxima = (maxE != 0.0f) + (maxD != 0.0f);
        // Every minimum has to hold in every flagged month, and one maximum in at least one month.
        // With both minima set and twelve months, a must reach 24. Limits that are not set ask for
        // nothing.
        const bool year3 = a == n * minima && b >= (maxima > 0 ? 1 : 0);
        // The mirror of the test above: every maximum in every month, one minimum at least once.
        const bool year2 = a >= (minima > 0 ? 1 : 0) && b == n * maxima;
        int all = 0;
        for (int m = 1; m <= kMonths; ++m) {
            bool on = false;
            if (I(rs, p, ur::monthFlag(m)) == 1) {
                const float E = R(rs, p, ur::meteredEnergy(m)), D = R(rs, p, ur::meteredDemand(m));
                switch (code) {
                case 1: on = true; break;
                case 2: on = year2; break;
                case 3: on = year3; break;
                // Code 4 judges each month by itself, while codes 2 and 3 give all flagged months
                // the same yearly answer. Any other code leaves the rate off.
                case 4: on = E >= minE && D >= minD && (maxE == 0.0f || E < maxE) && (maxD == 0.0f || D < maxD); break;
                default: on = false;
                }
            }
            setI(rs, p, ur::applies(m), on ? 1 : 0);
            all += on;
        }
        setI(rs, p, ur::kAllYear, all == kMonths ? 1 : 0);
        // 2. Block charges.
        BLKCHG(rs, p);
        // 3. The months.
        const bool useMin = I(rs, p, ur::kUseMinQual) == 1;
        const std::int32_t n1 = I(rs, p, ur::kRatchetCount1), n2 = I(rs, p, ur::kRatchetCount2);
        float yearEnergy = 0.0f, yearTotal = 0.0f, peak = 0.0f;
        for (int m = 1; m <= kMonths; ++m) {
            if (I(rs, p, ur::applies(m)) == 0) continue;
            const float metE = R(rs, p, ur::meteredEnergy(m)), metD = R(rs, p, ur::meteredDemand(m));
            float E = metE, D = metD;
            if (n1 > 0) D = ratchetDemand(rs, p, ur::kRatchets, n1, m, I(rs, p, ur::kKind1First) == 1 ? 0.0f : D);
            if (useMin) {
                E = std::max(E, minE);
                D = std::max(D, minD);
            }
            setR(rs, p, ur::billedEnergy(m), E);
            setR(rs, p, ur::billedDemand(m), D);
            // The energy charge already on the record was formed on metered energy, so it is
            // scaled when the minimum raised E: 80 metered and 100 billed give a factor of 1.25.
            // The floor of 0.0001 covers a month without energy. The result then overwrites the
            // charge it was read from.
            const float energy = E * R(rs, p, ur::kEnergyPrice) + R(rs, p, ur::energyCharge(m)) * E / std::max(metE, 0.0001f) +
                                 R(rs, p, ur::blockEnergyCost(m));
            setR(rs, p, ur::energyCharge(m), energy);
            addR(rs, p, ur::secondEnergy(m), E * R(rs, p, ur::monthEnergyPrice(m)));
            const float demand = D * R(rs, p, ur::monthDemandPrice(m)) + R(rs, p, ur::blockDemandCost(m));
            setR(rs, p, ur::demandCharge(m), demand);
            float pf = 0.0f;
            if (R(rs, p, ur::kPowerFactor) > 0.0f) {
                // tan(acos(pf)) is reactive over real power at the required factor, about 0.484
                // for 0.9. Only the part above the rate's reactive ratio is charged, and a
                // negative difference counts as 0.
                const double x = std::max(0.0, std::tan(std::acos(static_cast<double>(R(rs, p, ur::kPowerFactor)))) -
                                                   static_cast<double>(R(rs, p, ur::kReactiveRatio)));
                pf = static_cast<float>(D * R(rs, p, ur::kReactivePrice) * x);
                setR(rs, p, ur::powerFactorCharge(m), pf);
                addR(rs, p, ur::kYearPowerFactor, pf);
            }
            float Dm = D;
            if (n2 > 0) {
                // The minimum bill has its own ratchet list, which starts from the metered demand
                // and not from the demand already raised by the first list.
                Dm = ratchetDemand(rs, p, ur::kMinRatchets, n2, m, I(rs, p, ur::kKind1Any) == 1 ? 0.0f : metD);
                if (useMin) Dm = std::max(Dm, minD);
            }
            // The word changes here from a price to an amount, which the minimum bill B reads a
            // few lines down.
            setR(rs, p, ur::minRatchetPrice(m), Dm * R(rs, p, ur::minRatchetPrice(m)));
            float S = energy + demand + pf;
            // The cap is a price per unit of energy, and 0 means none. It comes before the fixed
            // charge, and the minimum comes last: charges of 120 on 1000 units capped at 0.10
            // become 100, a fixed charge of 10 makes 110, and a minimum of 115 lifts the bill to
            // 115.
            const float C = E * R(rs, p, ur::kPriceCap);
            if (C > 0.0f) S = std::min(S, C);
            S += R(rs, p, ur::fixedCharge(m));
            const float B = R(rs, p, ur::minCharge(m)) + R(rs, p, ur::minRatchetPrice(m));
            S = std::max(S, B);
            setR(rs, p, ur::minCharge(m), B);
            float surch = tiers(rs, p, ur::kEnergySurchargeWidth, ur::kEnergySurchargePrice, I(rs, p, ur::kEnergySurchargeTiers), E, 1.0f);
            float tax = tiers(rs, p, ur::kEnergyTaxWidth, ur::kEnergyTaxPrice, I(rs, p, ur::kEnergyTaxTiers), E, 1.0f);
            const float second = R(rs, p, ur::secondEnergy(m));
            bool taxesFirst = false;
            // Selector 4 puts the tax into the surcharge base, so the taxes must then be complete
            // before the surcharges are worked out.
            for (int k = 0; k < 3; ++k)
                if (rounded(R(rs, p, ur::kSurchargeBase + k)) == 4) taxesFirst = true;
            auto doSurcharges = [&] {
                if (I(rs, p, ur::kSurchargeTiers) <= 0) return;
                float base = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const std::int32_t sel = rounded(R(rs, p, ur::kSurchargeBase + k));
                    if (sel == 1) base += S;
                    if (sel == 2) base += second;
                    if (sel == 4) base += tax;
                }
                surch += tiers(rs, p, ur::kSurchargeWidth, ur::kSurchargePct, I(rs, p, ur::kSurchargeTiers), base, 0.01f);
            };
            auto doTaxes = [&] {
                if (I(rs, p, ur::kTaxTiers) <= 0) return;
                float base = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const std::int32_t sel = rounded(R(rs, p, ur::kTaxBase + k));
                    if (sel == 1) base += S;
                    if (sel == 2) base += second;
                    // When taxes go first, surch holds just the per-unit energy surcharge at this
                    // point; otherwise it holds the full surcharge.
                    if (sel == 3) base += surch;
                }
                tax += tiers(rs, p, ur::kTaxWidth, ur::kTaxPct, I(rs, p, ur::kTaxTiers), base, 0.01f);
            };
            if (taxesFirst) {
                doTaxes();
                doSurcharges();
            } else {
                doSurcharges();
                doTaxes();
            }
            const float total = S + second + surch + tax;
            setR(rs, p, ur::total(m), total);
            setR(rs, p, ur::surcharges(m), surch);
            setR(rs, p, ur::taxes(m), tax);
            yearEnergy += E;
            yearTotal += total;
            peak = std::max(peak, D);
        }
        const std::int32_t type = I(rs, p, ur::kType);
        // Types 11 to 13 count against the sum over the rates. Only the year's total changes sign,
        // the monthly totals keep theirs.
        if (type >= 11 && type <= 13) yearTotal = -yearTotal;
        setR(rs, p, ur::kYearBilledEnergy, yearEnergy);
        setR(rs, p, ur::kYearTotal, yearTotal);
        setR(rs, p, ur::kPeakBilledDemand, peak);
        rs.eco.utltys.setR(1, rs.eco.utltys.r(1) + yearTotal);
        if (r == 1 && selection(rs, rpt::kDump) > 0)
            DUMPIT(rs, "UTRATE CALCULATIONS", rs.aa.span(p, lengthOf(rs, ptreco::kRates)), lengthOf(rs, ptreco::kRates));
    }
}

}  // namespace engine
