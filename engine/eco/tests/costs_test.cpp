// Present values, component and equipment costs and the savings summary,
// against values worked out by hand from the cost rules.
#include <gtest/gtest.h>

#include <cmath>

#include "eco_fixture.h"

namespace engine::eco::test {
namespace {

struct PvfCase {
    float esc, disc, life, interval;
    double expected;
};

double pvfByHand(double esc, double disc, double life, double interval) {
    const int n = static_cast<int>(life / interval);
    const double c = std::pow((1 + esc) / (1 + disc), interval);
    return c * (1 - std::pow(c, n)) / (1 - c);
}

TEST(Pvf, TableOfCases) {
    const PvfCase cases[] = {
        {0.05f, 0.08f, 20.0f, 5.0f, pvfByHand(0.05, 0.08, 20, 5)},  // c = (1.05/1.08)^5, n = 4
        {0.03f, 0.03f, 20.0f, 6.0f, 3.0},                          // equal rates: whole intervals
        {0.0f, 0.10f, 10.0f, 1.0f, pvfByHand(0.0, 0.10, 10, 1)},   // an annuity factor 5.759 ...
        {0.02f, 0.05f, 10.0f, 12.0f, 0.0},                         // interval longer than the life
        {0.02f, 0.05f, 0.0f, 1.0f, 0.0},
        {0.02f, 0.05f, 10.0f, 0.0f, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(PVF(c.esc, c.disc, c.life, c.interval), c.expected, 1e-4 * std::max(1.0, c.expected));
    // The annuity factor of 10 years at 10 %: sum of 1.1^-k, k = 1 ... 10.
    EXPECT_NEAR(PVF(0.0f, 0.10f, 10.0f, 1.0f), 6.144567, 1e-4);
}

// Records laid by hand in a work array: parameters at word 1, equipment at
// word 101, components from word 301.
struct Direct {
    RunState rs{5000};
    Direct() {
        auto& p = rs.eco.ptreco;
        p.setI(ptreco::first(ptreco::kParameters), 1);
        p.setI(ptreco::count(ptreco::kParameters), 1);
        p.setI(ptreco::length(ptreco::kParameters), ba::kWords);
        p.setI(ptreco::first(ptreco::kEquipment), 101);
        p.setI(ptreco::length(ptreco::kEquipment), ptreco::kEquipmentWords);
        p.setI(ptreco::first(ptreco::kComponents), 301);
        p.setI(ptreco::length(ptreco::kComponents), cc::kWords);
    }
    void put(std::int64_t at, const Record& r) {
        for (std::size_t k = 0; k < r.w.size(); ++k) rs.aa.w(at + static_cast<std::int64_t>(k)) = r.w[k];
    }
    float c(int w) const { return rs.eco.costs.r(w); }
};

TEST(Costs, ComponentOverATenPointTwoYearLife) {
    Direct d;
    d.put(1, parameters(5.0f, 3.0f, 2.0f, 10.2f));
    Record a(cc::kWords, "WALLS");
    a.r(cc::kQuantity, 2).r(cc::kMaterial, 100).r(cc::kLabor, 50).r(cc::kYearly, 10).r(cc::kReplacementLife, 4);
    a.r(cc::kInterval1, 3).r(cc::kPrice1, 5).r(cc::kInterval2, 5.1f).r(cc::kPrice2, 7);
    d.put(301, a);
    d.rs.eco.ptreco.setI(ptreco::count(ptreco::kComponents), 1);
    NPCOST(d.rs);
    const double f1 = 1.03 / 1.05;
    EXPECT_FLOAT_EQ(d.c(costs::kProjectYears), 10.0f);  // N = INT(10.2)
    EXPECT_NEAR(d.c(costs::kFirstCost), 300.0f, 1e-3);   // 2 x 100 + 2 x 50
    double pvYearly = 0.0;
    for (int y = 1; y <= 10; ++y) {
        double expected = std::pow(f1, y) * 20.0;  // 2 x 10 a year
        pvYearly += expected;
        // Periodic cost 1 every 3 years (times 3, 6, 9 are whole: years 3, 6, 9).
        if (y == 3 || y == 6 || y == 9) expected += std::pow(f1, y) * 10.0;
        // Periodic cost 2 at 5.1 (year 6); its second event at 10.2 = 2 x 5.1
        // divides the life and falls in year 11: not counted.
        if (y == 6) expected += std::pow(f1, 5.1) * 14.0;
        EXPECT_NEAR(d.c(costs::component(y)), expected, 1e-3) << y;
    }
    EXPECT_FLOAT_EQ(d.c(costs::component(11)), 0.0f);
    EXPECT_NEAR(d.rs.aa.r(301 + cc::kPvYearly), pvYearly, 1e-3);
    // Replacement every 4 years: 200 x PVF(2 %, 5 %, 10.2, 4) + 100 x PVF(3 %, 5 %, 10.2, 4).
    const double rep = 200.0 * pvfByHand(0.02, 0.05, 10.2, 4) + 100.0 * pvfByHand(0.03, 0.05, 10.2, 4);
    EXPECT_NEAR(d.c(costs::kReplacement), rep, 1e-2);
    EXPECT_NEAR(d.rs.aa.r(301 + cc::kPvReplacement), rep, 1e-2);
}

TEST(Costs, EquipmentMaintenanceFromTimeZeroLandsInYearOne) {
    Direct d;
    Record par = parameters(5.0f, 3.0f, 2.0f, 10.2f);
    par.r(ba::kEquipmentPrice, 10).r(ba::kEquipmentMultiplier, 1.1f);
    d.put(1, par);
    Record e(ptreco::kEquipmentWords, "CHILLER");
    e.r(mc::kFirst1, 1000).r(mc::kFirst2, 500).r(mc::kPerHour, 2).r(mc::kYearlyQuantity, 3).r(mc::kLifeHours, 4000);
    e.r(mc::kMaint1Interval, 2000).r(mc::kMaint1Cost, 50).r(mc::kMaint2Interval, 3000).r(mc::kMaint2Cost, 80).r(mc::kHoursPerYear, 1000);
    d.put(101, e);
    d.rs.eco.ptreco.setI(ptreco::count(ptreco::kEquipment), 1);
    EQCOST(d.rs);
    const double f1 = 1.03 / 1.05, f2 = 1.02 / 1.05;
    EXPECT_NEAR(d.c(costs::kEquipmentFirst), 1650.0f, 1e-3);  // (1000 + 500) x 1.1
    // Life 4 years, maintenance 1 every 2 years, maintenance 2 every 3 years,
    // from time 0 in each life: events 1 at 0, 2 | 4, 6 | 8, 10 (before
    // 10.2); events 2 at 0, 3 | 4, 7 | 8 (11 is past the life). The events at
    // time 0 cost in year 1. Replacements at 4 and 8.
    double maint[12] = {};
    auto add = [&](double t, double cost) {
        const int y = std::max(1, static_cast<int>(t + 0.999999));
        maint[y] += std::pow(f2, t) * cost;
    };
    for (double t : {0.0, 2.0, 4.0, 6.0, 8.0, 10.0}) add(t, 50);
    for (double t : {0.0, 3.0, 4.0, 7.0, 8.0}) add(t, 80);
    for (int y = 1; y <= 11; ++y) {
        const double yearly = 2000.0 * std::pow(f2, y) + 30.0 * std::pow(f1, y);
        EXPECT_NEAR(d.c(costs::equipment(y)), yearly + maint[y], 2e-2) << y;
    }
    EXPECT_FLOAT_EQ(d.c(costs::equipment(12)), 0.0f);  // 11 equipment years
    EXPECT_NEAR(d.c(costs::equipment(1)), 2000.0 * f2 + 30.0 * f1 + 130.0, 2e-2);
    EXPECT_NEAR(d.c(costs::kEquipmentReplacement), 1650.0 * (std::pow(f2, 4) + std::pow(f2, 8)), 1e-2);
    // Existing equipment: no first cost.
    Direct old;
    old.put(1, par);
    e.r(mc::kHoursUsed, 1500);
    old.put(101, e);
    old.rs.eco.ptreco.setI(ptreco::count(ptreco::kEquipment), 1);
    EQCOST(old.rs);
    EXPECT_FLOAT_EQ(old.c(costs::kEquipmentFirst), 0.0f);
    // 1500 hours used: the life ends at 2.5 years, then every 4 years: 2.5, 6.5.
    EXPECT_NEAR(old.c(costs::kEquipmentReplacement), 1650.0 * (std::pow(f2, 2.5) + std::pow(f2, 6.5)), 1e-2);
}

struct PaybackCase {
    float equipmentFirst;
    float baselineEnergy;  // per year; the design's energy cost is 0
    float expected;
};

TEST(Costs, PaybackAndSavingsToInvestment) {
    const PaybackCase cases[] = {
        {2500.0f, 1000.0f, 2.5f},     // 1000 a year covers 2500 in the third year: 2 + 500/1000
        {20000.0f, 1000.0f, 20.4f},   // savings 10000 below the investment: 20000/10000 x 10.2
        {2500.0f, 0.0f, 999.0f},      // no savings
        {0.0f, 1000.0f, 0.0f},        // no incremental investment
    };
    for (const auto& c : cases) {
        Direct d;
        Record par = parameters(5.0f, 3.0f, 2.0f, 10.2f);
        for (int y = 1; y <= 25; ++y) par.r(ba::baseEnergy(y), c.baselineEnergy);
        d.put(1, par);
        d.rs.eco.costs.setR(costs::kEquipmentFirst, c.equipmentFirst);
        NPCOST(d.rs);
        SCOST(d.rs);
        EXPECT_NEAR(d.c(costs::kPayback), c.expected, 1e-4) << c.equipmentFirst << " " << c.baselineEnergy;
        EXPECT_NEAR(d.c(costs::kTotalSavings), 10.0f * c.baselineEnergy, 1e-3);
        if (c.equipmentFirst > 0.0f) { EXPECT_NEAR(d.c(costs::kSir), 10.0f * c.baselineEnergy / c.equipmentFirst, 1e-5); }
    }
}

TEST(Costs, DiscountedEnergyYearsAndLifeClamp) {
    Input in;
    in.meters = {{"EM2"}};
    in.hourly = [](int, int, int, int) { return 10.0f; };
    Record r = rate("FLAT", 3);
    r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 0.01f).r(ur::kEscalation, 2.0f);
    in.rates = {r};
    in.params = {parameters(5.0f, 3.0f, 2.0f, 10.2f)};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    // Yearly bill 87600 x 0.01 = 876; year y discounted by (1.02/1.05)^(y-1)
    // for 11 years (INT(10.2 + 0.999)).
    for (int y = 1; y <= 12; ++y)
        EXPECT_NEAR(run.rs.eco.costs.r(costs::energy(y)), y <= 11 ? 876.0 * std::pow(1.02 / 1.05, y - 1) : 0.0, 1e-2) << y;
    Input longer = in;
    longer.params = {parameters(5.0f, 3.0f, 2.0f, 30.0f)};
    EcoRun run2;
    run2.run(longer);
    ASSERT_EQ(run2.status, 0);
    EXPECT_FLOAT_EQ(run2.rs.eco.costs.r(costs::kProjectYears), 25.0f);
    EXPECT_TRUE(listed(run2.listing(), "ECON-PARAMETERS: PROJECT-LIFE of   30.0 years is more than 25 years;"));
}

}  // namespace
}  // namespace engine::eco::test
