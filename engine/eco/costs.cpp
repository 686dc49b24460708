// Yearly and life-cycle costs: discounted energy bills, component costs,
// equipment costs, and the savings summary against the baseline.
#include <algorithm>
#include <cmath>

#include "eco/common.h"

namespace engine {

using namespace eco;

namespace {

// Rates are held as fractions and life in years. The zero defaults give a life of 0 when there is
// no parameters record, so loops bounded by roundedYears or wholeYears make no pass.
struct Rates {
    float d = 0, e1 = 0, e2 = 0, life = 0, price = 0, multiplier = 0;
    std::int64_t p = 0;  // parameters record, 0 when none
};

// Only the first parameters record is read. Percent words become fractions, so a discount word of
// 3 gives d = 0.03.
Rates parameters(const RunState& rs) {
    Rates r;
    if (countOf(rs, ptreco::kParameters) < 1) return r;
    r.p = firstOf(rs, ptreco::kParameters);
    r.d = R(rs, r.p, ba::kDiscount) * 0.01f;
    r.e1 = R(rs, r.p, ba::kEscalation1) * 0.01f;
    r.e2 = R(rs, r.p, ba::kEscalation2) * 0.01f;
    r.life = R(rs, r.p, ba::kLife);
    r.price = R(rs, r.p, ba::kEquipmentPrice);
    r.multiplier = R(rs, r.p, ba::kEquipmentMultiplier);
    return r;
}

// Years with a column: INT(L + 0.999) at most 25; whole years INT(L) at most 25.
int roundedYears(float life) { return std::clamp(static_cast<int>(std::trunc(life + 0.999f)), 0, kYears); }
// A life of 20.5 gives 20 here and 21 from roundedYears, and a life of 30 gives 25 from both.
// COSTEN and EQCOST fill columns by the rounded count, NPCOST and SCOST by the whole one.
int wholeYears(float life) { return std::clamp(static_cast<int>(std::trunc(life)), 0, kYears); }

float pw(float base, float e) { return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(e))); }

// The year column of an event at time t (a time of 0 belongs to year 1).
int yearOf(float t) { return std::clamp(static_cast<int>(std::trunc(t + 0.999999f)), 1, kYears); }

}  // namespace

// Present-value factor of a cost of 1 repeated every interval: the sum c + c^2 + ... + c^n in
// closed form, where c is the escalated and discounted worth of one interval. With esc 0, disc
// 0.25, life 2 and interval 1, c is 0.8 and the result 0.8 * 0.36 / 0.2 = 1.44, the same as 0.8 +
// 0.64.
float PVF(float esc, float disc, float life, float interval) {
    if (life <= 0.0f || interval <= 0.0f || interval > life) return 0.0f;
    const float n = std::trunc(life / interval);
    const float c = pw((1.0f + esc) / (1.0f + disc), interval);
    // With equal escalation and discount the closed form would be 0/0; each of the n events is
    // then worth exactly 1.
    if (c == 1.0f) return n;
    return c * (1.0f - pw(c, n)) / (1.0f - c);
}

// PLTPRO has to gather the hourly sums before UTRATE runs, and the yearly bills are read only
// after both. The year columns are added to, so they must start at zero, which INITE sees to.
void COSTEN(RunState& rs) {
    PLTPRO(rs);
    if (rs.status() != 0) return;
    UTRATE(rs);
    const Rates par = parameters(rs);
    const int Y = roundedYears(par.life);
    auto& c = rs.eco.costs;
    for (int y = 1; y <= Y; ++y)
        for (std::int32_t r = 1; r <= countOf(rs, ptreco::kRates); ++r) {
            const std::int64_t p = recordOf(rs, ptreco::kRates, r);
            // The exponent is y - 1, so the first year's bill enters undiscounted. NPCOST and
            // EQCOST already apply one full year's factor to their yearly costs in year 1.
            const float f = (1.0f + R(rs, p, ur::kEscalation) * 0.01f) / (1.0f + par.d);
            c.setR(costs::energy(y), c.r(costs::energy(y)) + pw(f, static_cast<float>(y - 1)) * R(rs, p, ur::kYearTotal));
        }
}

// Adds the components' yearly and periodic costs to the year columns and leaves first and
// replacement costs in the component records. SCOST takes its year count and part of the
// investment from here, so this must run before it.
void NPCOST(RunState& rs) {
    const Rates par = parameters(rs);
    const float L = par.life;
    const int N = wholeYears(L);
    auto& c = rs.eco.costs;
    c.setR(costs::kProjectYears, static_cast<float>(N));
    const float f1 = (1.0f + par.e1) / (1.0f + par.d);
    for (std::int32_t k = 1; k <= countOf(rs, ptreco::kComponents); ++k) {
        const std::int64_t p = recordOf(rs, ptreco::kComponents, k);
        rs.eco.ptreco.setI(ptreco::kCurrentComponent, static_cast<std::int32_t>(p));
        // A replacement life of 0 means no replacement. The 999 is written back to the record and
        // lies beyond any project life READSE lets through, so the replacement test below fails.
        if (R(rs, p, cc::kReplacementLife) == 0.0f) setR(rs, p, cc::kReplacementLife, 999.0f);
        const float q = R(rs, p, cc::kQuantity);
        const float m = q * R(rs, p, cc::kMaterial), l = q * R(rs, p, cc::kLabor);
        c.setR(costs::kFirstCost, c.r(costs::kFirstCost) + m + l);
        const float y0 = q * R(rs, p, cc::kYearly);
        for (int y = 1; y <= N; ++y) {
            const float v = pw(f1, static_cast<float>(y)) * y0;
            c.setR(costs::component(y), c.r(costs::component(y)) + v);
            addR(rs, p, cc::kPvYearly, v);
        }
        for (int kind = 0; kind < 2; ++kind) {
            const float t = R(rs, p, kind == 0 ? cc::kInterval1 : cc::kInterval2);
            const float price = q * R(rs, p, kind == 0 ? cc::kPrice1 : cc::kPrice2);
            // The interval must be above 0 because it divides the life, and an interval as long as
            // the project brings no event.
            if (!(price > 0.0f && t > 0.0f && t < L)) continue;
            const int events = static_cast<int>(std::trunc(L / t));
            for (int e = 1; e <= events; ++e) {
                const float at = static_cast<float>(e) * t;
                // An event inside a year belongs to the year under way, one on a year's end to the
                // year just finished: with an interval of 2.5, the event at 2.5 goes to year 3 and
                // the one at 5.0 to year 5.
                int year = static_cast<int>(std::trunc(at)) + 1;
                if (std::trunc(at) == at) year = static_cast<int>(at);
                if (year >= N || year < 1) continue;
                const float v = pw(f1, at) * price;
                c.setR(costs::component(year), c.r(costs::component(year)) + v);
                addR(rs, p, cc::kPvPeriodic, v);
            }
        }
        const float life = R(rs, p, cc::kReplacementLife);
        if (life != 0.0f && life < L) {
            // Material escalates at e2 and labor at e1, so each needs its own factor. A component
            // life of 8 in a 20-year project gives two replacements, at 8 and 16.
            const float rep = m * PVF(par.e2, par.d, L, life) + l * PVF(par.e1, par.d, L, life);
            c.setR(costs::kReplacement, c.r(costs::kReplacement) + rep);
            setR(rs, p, cc::kPvReplacement, rep);
        }
        setR(rs, p, cc::kMaterialFirst, m);
        setR(rs, p, cc::kLaborFirst, l);
        setR(rs, p, cc::kYearlyCost, y0);
    }
}

// Follows each equipment item through its life cycles in project years. Yearly costs and
// maintenance go to the year columns, while first and replacement costs go to totals of their own
// that SCOST counts as investment.
void EQCOST(RunState& rs) {
    const std::int32_t n = countOf(rs, ptreco::kEquipment);
    if (n <= 0) return;
    const Rates par = parameters(rs);
    const float L = par.life;
    const float f1 = (1.0f + par.e1) / (1.0f + par.d), f2 = (1.0f + par.e2) / (1.0f + par.d);
    const int Y = roundedYears(L);
    auto& c = rs.eco.costs;
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int64_t p = recordOf(rs, ptreco::kEquipment, k);
        rs.eco.ptreco.setI(ptreco::kCurrentEquipment, static_cast<std::int32_t>(p));
        const float first = (R(rs, p, mc::kFirst1) + R(rs, p, mc::kFirst2)) * par.multiplier;
        // An item that already has hours on it is treated as owned, so its first cost is not
        // charged. Its later replacements still are.
        if (R(rs, p, mc::kHoursUsed) == 0.0f) {
            c.setR(costs::kEquipmentFirst, c.r(costs::kEquipmentFirst) + first);
            setR(rs, p, mc::kFirst1Result, R(rs, p, mc::kFirst1) * par.multiplier);
            setR(rs, p, mc::kFirst2Result, R(rs, p, mc::kFirst2) * par.multiplier);
        }
        const float hours = R(rs, p, mc::kHoursPerYear);
        float a = R(rs, p, mc::kPerHour) * hours, b = R(rs, p, mc::kYearlyQuantity) * par.price;
        for (int y = 1; y <= Y; ++y) {
            // The factors are applied before the first addition, so year 1 carries one year of
            // escalation and discount. Hourly costs follow e2 and the priced yearly quantity
            // follows e1.
            a *= f2;
            b *= f1;
            c.setR(costs::equipment(y), c.r(costs::equipment(y)) + a + b);
            addR(rs, p, mc::kPvYearly, a + b);
        }
        if (hours <= 0.0f) continue;  // no hours of use: no maintenance or replacement by hours
        // Turns an interval in hours of use into years: 20000 hours at 4000 a year are 5 years. An
        // unset interval becomes a million years, which puts its next event beyond the project.
        auto years = [&](int w) { return R(rs, p, w) > 0.0f ? R(rs, p, w) / hours : 1000000.0f; };
        const float T = years(mc::kLifeHours), tA = years(mc::kMaint1Interval), tB = years(mc::kMaint2Interval);
        // s and e are the start and end of the current life cycle, with 0 as the project's start.
        // Past use makes s negative.
        float s = -(R(rs, p, mc::kHoursUsed) / hours);
        float e = s + T;
        LoopBound aging("equipment age", 1000000);
        // Steps over lives that ended before the project. With 44000 hours used, a life of 20000
        // and 4000 a year, s and e go from -11 and -6 to -6 and -1, then stop at -1 and 4.
        while (e < 0.0f) {
            aging.tick();
            s = e;
            e = s + T;
        }
        LoopBound cycles("equipment life cycles", 10000);
        for (;;) {
            cycles.tick();
            for (int kind = 0; kind < 2; ++kind) {
                const float t = kind == 0 ? tA : tB;
                const float cost = R(rs, p, kind == 0 ? mc::kMaint1Cost : mc::kMaint2Cost);
                LoopBound events("maintenance events", 1000000);
                // The first event falls on the cycle's start. With s = -1, e = 4 and an interval
                // of 2, the one at -1 is passed over as already past, those at 1 and 3 are
                // charged, and 5 ends the loop.
                for (int j = 0;; ++j) {
                    events.tick();
                    const float at = s + static_cast<float>(j) * t;
                    // An event at the cycle's end is left to the next cycle, whose first event
                    // falls at that same time; otherwise it would be charged twice.
                    if (at >= e) break;
                    if (kind == 0 ? at >= L : at > L) break;
                    if (at < 0.0f) continue;
                    const float v = pw(f2, at) * cost;
                    addR(rs, p, mc::kPvMaintenance, v);
                    const int y = yearOf(at);
                    c.setR(costs::equipment(y), c.r(costs::equipment(y)) + v);
                }
            }
            // A replacement is bought only when the cycle ends before the project does. It costs
            // the full first cost discounted to time e, and the next cycle starts there.
            if (e < L) {
                const float v = (R(rs, p, mc::kFirst1) + R(rs, p, mc::kFirst2)) * par.multiplier * pw(f2, e);
                c.setR(costs::kEquipmentReplacement, c.r(costs::kEquipmentReplacement) + v);
                addR(rs, p, mc::kPvReplacement, v);
                s = e;
                e = s + T;
            } else {
                break;
            }
        }
    }
}

// Compares the design with the baseline. It needs the energy columns of COSTEN, the component
// columns of NPCOST and the equipment columns of EQCOST, so it runs after all three.
void SCOST(RunState& rs) {
    const Rates par = parameters(rs);
    auto& c = rs.eco.costs;
    const int N = static_cast<int>(c.r(costs::kProjectYears));
    // Without a parameters record every baseline figure counts as 0.
    auto base = [&](int w) { return par.p ? R(rs, par.p, w) : 0.0f; };
    auto add = [&](int w, float v) { c.setR(w, c.r(w) + v); };
    for (int y = 1; y <= N; ++y) {
        c.setR(costs::energySavings(y), base(ba::baseEnergy(y)) - c.r(costs::energy(y)));
        c.setR(costs::operating(y), c.r(costs::equipment(y)) + c.r(costs::component(y)));
        c.setR(costs::operatingSavings(y), base(ba::baseOperating(y)) - c.r(costs::operating(y)));
        c.setR(costs::totalSavings(y), c.r(costs::energySavings(y)) + c.r(costs::operatingSavings(y)));
        add(costs::kTotalBaseEnergy, base(ba::baseEnergy(y)));
        add(costs::kTotalEnergy, c.r(costs::energy(y)));
        add(costs::kTotalEnergySavings, c.r(costs::energySavings(y)));
        add(costs::kTotalBaseOperating, base(ba::baseOperating(y)));
        add(costs::kTotalEquipment, c.r(costs::equipment(y)));
        add(costs::kTotalComponent, c.r(costs::component(y)));
        add(costs::kTotalOperating, c.r(costs::operating(y)));
        add(costs::kTotalOperatingSavings, c.r(costs::operatingSavings(y)));
        add(costs::kTotalSavings, c.r(costs::totalSavings(y)));
    }
    float invest = c.r(costs::kEquipmentFirst) + c.r(costs::kEquipmentReplacement);
    for (std::int32_t k = 1; k <= countOf(rs, ptreco::kComponents); ++k) {
        const std::int64_t p = recordOf(rs, ptreco::kComponents, k);
        invest += R(rs, p, cc::kMaterialFirst) + R(rs, p, cc::kLaborFirst) + R(rs, p, cc::kPvReplacement);
    }
    c.setR(costs::kInvestment, invest);
    const float incr = invest - base(ba::kBaseFirstCost) - base(ba::kBaseReplacement);
    c.setR(costs::kIncremental, incr);
    const float total = c.r(costs::kTotalSavings);
    // The ratio is left unset when the extra investment is practically zero, which also avoids
    // dividing by it.
    if (std::fabs(incr) >= 0.0001f) c.setR(costs::kSir, total / incr);
    float payback;
    if (total <= 0.0f) {
        // 999 marks a design that never pays back because it saves nothing.
        payback = 999.0f;
    } else if (incr <= 0.0f) {
        payback = 0.0f;
    } else if (total <= incr) {
        // Savings that do not cover the extra cost are extended at the same average rate: 300
        // extra against 200 saved in 20 years gives 30 years.
        payback = incr / total * par.life;
    } else {
        payback = static_cast<float>(N);
        float sum = 0.0f;
        for (int y = 1; y <= N; ++y) {
            const float s = c.r(costs::totalSavings(y));
            if (sum + s >= incr && s > 0.0f) {
                // Interpolates inside the year in which the running sum reaches the extra cost.
                // With 250 extra and 100 saved a year, year 3 gives 2 + (250 - 200) / 100 = 2.5.
                payback = static_cast<float>(y - 1) + (incr - sum) / s;
                break;
            }
            sum += s;
        }
    }
    c.setR(costs::kPayback, payback);
    c.setR(costs::kSiteSavings, base(ba::kBaseSite) - c.r(costs::kDesignSite));
    c.setR(costs::kSourceSavings, base(ba::kBaseSource) - c.r(costs::kDesignSource));
    if (std::fabs(incr) >= 0.0001f) {
        c.setR(costs::kSitePerDollar, c.r(costs::kSiteSavings) / incr * static_cast<float>(N));
        c.setR(costs::kSourcePerDollar, c.r(costs::kSourceSavings) / incr * static_cast<float>(N));
    }
}

}  // namespace engine
