// Qualification codes 1-4 of a rate, on monthly energy and demand set by
// hand in a rate record (the bills' energy price is 1, so a month's bill is
// its energy when the rate applies and 0 when it does not).
#include <gtest/gtest.h>

#include "eco_fixture.h"

namespace engine::eco::test {
namespace {

struct QualCase {
    const char* what;
    std::int32_t code;
    float minE, maxE, minD, maxD;
    float energy[12];
    float demand;
    std::int32_t flags;  // bit m-1 set: the qualifier flag of month m is 1
    std::int32_t expected;  // bit m-1 set: the rate applies in month m
};

std::int32_t applied(const QualCase& c) {
    RunState rs(2000);
    auto& p = rs.eco.ptreco;
    p.setI(ptreco::first(ptreco::kRates), 1);
    p.setI(ptreco::count(ptreco::kRates), 1);
    p.setI(ptreco::length(ptreco::kRates), ur::kWords);
    Record r = rate("QUAL", 3);
    r.i(ur::kQualifyRate, c.code).r(ur::kMinEnergy, c.minE).r(ur::kMaxEnergy, c.maxE).r(ur::kMinDemand, c.minD).r(ur::kMaxDemand, c.maxD);
    r.r(ur::kEnergyPrice, 1.0f);
    for (int m = 1; m <= 12; ++m) {
        r.r(ur::meteredEnergy(m), c.energy[m - 1]).r(ur::meteredDemand(m), c.demand);
        r.i(ur::monthFlag(m), (c.flags >> (m - 1)) & 1);
    }
    for (std::size_t k = 0; k < r.w.size(); ++k) rs.aa.w(1 + static_cast<std::int64_t>(k)) = r.w[k];
    UTRATE(rs);
    std::int32_t bits = 0;
    for (int m = 1; m <= 12; ++m) {
        const bool on = rs.aa.i(1 + ur::applies(m)) == 1;
        if (on) bits |= 1 << (m - 1);
        EXPECT_FLOAT_EQ(rs.aa.r(1 + ur::total(m)), on ? c.energy[m - 1] : 0.0f) << c.what << " month " << m;
    }
    EXPECT_EQ(rs.aa.i(1 + ur::kAllYear), bits == 0xFFF ? 1 : 0) << c.what;
    return bits;
}

TEST(Qualification, CodesOneToFourAndTheirBoundaries) {
    const QualCase cases[] = {
        // Code 1: every flagged month.
        {"all year", 1, 0, 0, 0, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0xFFF},
        {"all year, flags", 1, 0, 0, 0, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0x0F0, 0x0F0},
        // Code 4 with MAX-ENERGY 0: the energy maximum is ignored.
        {"monthly, no max", 4, 90, 0, 0, 0, {100, 100, 50, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0xFFB},
        // Code 4: a month at MAX-ENERGY does not apply.
        {"monthly, at max", 4, 0, 200, 0, 0, {100, 100, 100, 200, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0xFF7},
        // Code 4 on demand: D 5 >= MIN-DEMAND 5 applies, MAX-DEMAND 5 does not.
        {"monthly, demand min", 4, 0, 0, 5, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0xFFF},
        {"monthly, demand max", 4, 0, 0, 0, 5, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0},
        // Code 2: every flagged month under the maximum, at the maximum counting as under.
        {"mon-min, at max", 2, 0, 200, 0, 0, {100, 100, 100, 200, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0xFFF},
        {"mon-min, over max", 2, 0, 200, 0, 0, {100, 100, 100, 201, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0},
        // Code 2 with a minimum: one month at or above it is enough.
        {"mon-min, one above min", 2, 150, 0, 0, 0, {100, 100, 100, 200, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0xFFF},
        {"mon-min, none above min", 2, 250, 0, 0, 0, {100, 100, 100, 200, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0},
        // Code 3: every flagged month at or above the minimum; one month
        // under the maximum (at it counts) is enough.
        {"year-min, all above", 3, 100, 0, 0, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0xFFF},
        {"year-min, one below", 3, 90, 0, 0, 0, {100, 100, 50, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0},
        {"year-min, one at max", 3, 0, 100, 0, 0, {150, 150, 150, 100, 150, 150, 150, 150, 150, 150, 150, 150}, 5, 0xFFF, 0xFFF},
        {"year-min, none under max", 3, 0, 99, 0, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0},
        // Any other code: never.
        {"code 7", 7, 0, 0, 0, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 5, 0xFFF, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(applied(c), c.expected) << c.what;
}

}  // namespace
}  // namespace engine::eco::test
