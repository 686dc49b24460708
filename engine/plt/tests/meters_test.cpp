// Utility meters: a meter tree summed by hand (own scheduled loads, zone
// loads, sub-meters), the end-use split, the transformer loss and the hour's
// valuation factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/curves.h"
#include "engine/fault.h"
#include "engine/repstate.h"
#include "engine/weather.h"
#include "platform/msgbox.h"
#include "plant_bench.h"

namespace engine {
namespace {

namespace pw = plantwords;

using test::PlantBench;
namespace m = pw::meter;

class MeterTree : public ::testing::Test {
public:
    PlantBench b;
    std::int32_t first = 0, zone = 0, curveRec = 0;
    std::int32_t meter(int i) const { return first + m::kLength * (i - 1); }
    void load(int i, int set, int j, float amount, std::int32_t schedule, std::int32_t category) {
        const int a = set == 1 ? m::kSet1Amount : m::kSet2Amount;
        const int s = set == 1 ? m::kSet1Schedule : m::kSet2Schedule;
        const int c = set == 1 ? m::kSet1Category : m::kSet2Category;
        b.rs.aa.setR(meter(i) + a + j - 1, amount);
        b.rs.aa.setI(meter(i) + s + j - 1, schedule);
        b.rs.aa.setI(meter(i) + c + j - 1, category);
    }
    void SetUp() override {
        b.rs.plt.families = PltState::Families{};
        // Schedule n has the value 1 / (2n): schedule 1 0.5, schedule 2 0.25.
        b.rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return 500 + n; };
        b.rs.plt.airSide.scheduleValue = [](RunState&, std::int32_t idx) { return 1.0f / (2.0f * static_cast<float>(idx - 500)); };
        // A quadratic loss curve 0.2 + 0.3 r + 0.5 r^2 (curve 1), as set up.
        curveRec = b.rs.sim.iax.i(iax::kTop) + 1;
        GETAA(b.rs, 60);
        b.rs.sys.ptrsys.setI(ptrsys::kFirstCurve, curveRec);
        b.rs.sys.ptrsys.setI(ptrsys::kCurveLength, 60);
        b.rs.sys.ptrsys.setI(ptrsys::kCurves, 1);
        b.rs.aa.setI(curveRec + curve::kType, curve::kQuadratic);
        b.rs.aa.setI(curveRec + curve::kVariables, 1);
        b.rs.aa.setR(curveRec + curve::kXMin, 0.0f);
        b.rs.aa.setR(curveRec + curve::kXMax, 2.0f);
        b.rs.aa.setR(curveRec + curve::kYMin, -1.0e10f);
        b.rs.aa.setR(curveRec + curve::kYMax, 1.0e10f);
        b.rs.aa.setR(curveRec + curve::kZMin, -1.0e10f);
        b.rs.aa.setR(curveRec + curve::kZMax, 1.0e10f);
        b.rs.aa.setR(curveRec + curve::coefficient(1), 0.2f);
        b.rs.aa.setR(curveRec + curve::coefficient(2), 0.3f);
        b.rs.aa.setR(curveRec + curve::coefficient(3), 0.5f);

        first = b.lay(pw::kind::kMeter, 4, m::kLength);
        // 1 electric top; 2 and 3 electric under 1; 4 fuel top.
        const int type[] = {3, 3, 3, 4};
        for (int i = 1; i <= 4; ++i) {
            b.rs.aa.setI(meter(i) + m::kType, type[i - 1]);
            b.rs.aa.setR(meter(i) + m::kFactor, 1.0f);
            b.rs.aa.setR(meter(i) + m::kEnergyUnit, 3.0f);
        }
        b.rs.aa.setI(meter(2) + m::kParent, 1);
        b.rs.aa.setI(meter(3) + m::kParent, 1);
        b.rs.aa.setI(meter(4) + m::kFuel, 1);
        load(1, 1, 1, 2.0f, 1, 1);  // 2 kW x 0.5, category 1
        load(2, 1, 1, 3.0f, 2, 2);  // 3 kW x 0.25, category 2
        load(2, 2, 1, 1.0f, 1, 5);  // second set: 1 kW x 0.5, category 5
        load(3, 1, 1, 4.0f, 2, 3);  // 4 x 0.25, category 3
        load(3, 1, 2, 0.0f, 1, 4);  // a zero amount ends the set
        load(3, 1, 3, 9.0f, 1, 4);  // ... so this one never counts
        load(4, 1, 1, 100000.0f, 1, 1);
        b.rs.aa.setR(meter(1) + m::kTransformerCapacity, 10.0f);
        b.rs.aa.setR(meter(1) + m::kLossFraction, 0.02f);
        b.rs.aa.setI(meter(1) + m::kLossCurve, 1);
        // One zone, multiplier 2.
        zone = b.rs.sim.iax.i(iax::kTop) + 1;
        GETAA(b.rs, 400);
        namespace z = pw::zone;
        b.rs.aa.setR(zone + z::kMultiplier, 2.0f);
        b.rs.aa.setR(zone + z::kLights, 0.7f);
        b.rs.aa.setR(zone + z::kEquipment, 0.4f);
        b.rs.aa.setR(zone + z::kOther1, 0.1f);
        b.rs.aa.setR(zone + z::kOther2, 0.2f);
        b.rs.aa.setR(zone + z::kOther3, 0.3f);
        b.rs.aa.setI(zone + z::kLightsMeter, meter(2));
        b.rs.aa.setI(zone + z::kEquipmentMeter, meter(3));
        b.rs.aa.setI(zone + z::kOther1Meter, meter(1));
        b.rs.aa.setI(zone + z::kOther2Meter, meter(1));
        b.rs.aa.setI(zone + z::kOther3Meter, meter(3));
        b.rs.plt.airSide.zones = [this](RunState&, std::vector<std::int32_t>& v) { v.assign(1, zone); };

        b.setUpMeters();
        METERS(b.rs, 110);
        ASSERT_EQ(b.rs.status(), 0);
    }
    float total(int i) const { return b.rs.aa.r(meter(i) + m::kHourTotal); }
    void hour() {
        METERS(b.rs, 10);
        MECHEQUIP_SIM(b.rs, 31);
    }
};

TEST_F(MeterTree, ParentIsChildrenPlusOwn) {
    EXPECT_EQ(b.rs.aa.i(meter(2) + m::kParent), meter(1));
    EXPECT_EQ(b.rs.aa.i(meter(3) + m::kSet1Count), 1);
    EXPECT_EQ(b.rs.aa.i(meter(2) + m::kSet2Count), 1);
    EXPECT_EQ(b.rs.aa.i(meter(1) + m::kEnergyUnit), 3);
    EXPECT_FLOAT_EQ(b.rs.aa.r(meter(1) + m::kRatedLoss), 0.2f);
    hour();
    ASSERT_EQ(b.rs.status(), 0);
    // Meter 2: 3 x 0.25 + 1 x 0.5 + zone lights 2 x 0.7 = 2.65.
    // Meter 3: 4 x 0.25 + zone equipment 2 x 0.4 + zone other 2 x 0.3 = 2.4.
    // Meter 1 own: 2 x 0.5 + 2 x (0.1 + 0.2) = 1.6; before loss 6.65.
    EXPECT_NEAR(total(2), 2.65f, 1e-5);
    EXPECT_NEAR(total(3), 2.4f, 1e-5);
    const double r = 6.65 / 10.0;
    const double loss = (0.2 + 0.3 * r + 0.5 * r * r) * 0.2;
    EXPECT_NEAR(b.rs.aa.r(meter(1) + m::kTransformerLoss), loss, 1e-5);
    EXPECT_NEAR(total(1), 6.65 + loss, 1e-5);
    EXPECT_NEAR(total(4), 100000.0f * 0.5f, 1e-2);
    // End-use split of meter 1 (before loss): category 1 1.0 + 1.4, 2 0.75 +
    // 0.8, 3 0.6 + 1.0 + 0.6, 5 0.5, over 6.65.
    const std::int32_t eu = b.rs.aa.i(b.rs.aa.i(meter(1) + m::kInputNode) + node::kEndUse);
    const double expected[] = {2.4, 1.55, 2.2, 0.0, 0.5};
    for (int c = 1; c <= 5; ++c)
        EXPECT_NEAR(b.rs.aa.r(eu + enduse::kOwner + c), expected[c - 1] / 6.65, 1e-5) << "category " << c;
    // The next hour gives the same totals (the own loads are cleared hourly).
    hour();
    EXPECT_NEAR(total(2), 2.65f, 1e-5);
    EXPECT_NEAR(total(1), 6.65 + loss, 1e-5);
}

// Hour after hour with the schedules' values changing at noon (x 1 up to
// hour 12, x 2 after): the totals and meter 1's split follow each hour, the
// same hour again gives the same (k is the factor of the hour).
TEST_F(MeterTree, HoursFollowTheSchedulesOfEachHour) {
    b.rs.plt.airSide.scheduleValue = [](RunState& rs, std::int32_t idx) {
        const float k = rs.sim.time.i(time_::kHour) > 12 ? 2.0f : 1.0f;
        return k / (2.0f * static_cast<float>(idx - 500));
    };
    const std::int32_t eu = b.rs.aa.i(b.rs.aa.i(meter(1) + m::kInputNode) + node::kEndUse);
    for (int hr : {11, 12, 13, 14, 15, 3, 4, 20}) {
        b.rs.sim.time.setI(time_::kHour, hr);
        hour();
        ASSERT_EQ(b.rs.status(), 0);
        const double k = hr > 12 ? 2.0 : 1.0;
        // Meter 2: 3 x 0.25k + 1 x 0.5k + lights 1.4; meter 3: 4 x 0.25k +
        // equipment 0.8 + other 0.6; meter 1 own: 2 x 0.5k + 0.6.
        EXPECT_NEAR(total(2), 1.25 * k + 1.4, 1e-5) << "hour " << hr;
        EXPECT_NEAR(total(3), k + 1.4, 1e-5) << "hour " << hr;
        const double before = 3.25 * k + 3.4;
        const double r = std::min(before / 10.0, 1.0);
        const double loss = (0.2 + 0.3 * r + 0.5 * r * r) * 0.2;
        EXPECT_NEAR(total(1), before + loss, 1e-5) << "hour " << hr;
        EXPECT_NEAR(total(4), 50000.0 * k, 1e-2) << "hour " << hr;
        const double categories[] = {1.4 + k, 0.75 * k + 0.8, k + 1.2, 0.0, 0.5 * k};
        for (int c = 1; c <= 5; ++c)
            EXPECT_NEAR(b.rs.aa.r(eu + enduse::kOwner + c), categories[c - 1] / before, 1e-5) << "hour " << hr << " category " << c;
    }
}

// Twenty loads of twenty schedules on one meter (more than the hour start
// keeps values of): each load at its own schedule's value 1 / (2n), the
// total half the harmonic sum H20 = 3.597739657.
TEST_F(MeterTree, ManySchedulesInOneHourStart) {
    for (int j = 1; j <= 10; ++j) {
        b.rs.aa.setR(meter(4) + m::kSet1Amount + j - 1, 1.0f);
        b.rs.aa.setI(meter(4) + m::kSet1Schedule + j - 1, 500 + j);
        b.rs.aa.setI(meter(4) + m::kSet1Category + j - 1, 1);
        b.rs.aa.setR(meter(4) + m::kSet2Amount + j - 1, 1.0f);
        b.rs.aa.setI(meter(4) + m::kSet2Schedule + j - 1, 510 + j);
        b.rs.aa.setI(meter(4) + m::kSet2Category + j - 1, 2);
    }
    b.rs.aa.setI(meter(4) + m::kSet1Count, 10);
    b.rs.aa.setI(meter(4) + m::kSet2Count, 10);
    hour();
    ASSERT_EQ(b.rs.status(), 0);
    EXPECT_NEAR(total(4), 0.5 * 3.597739657, 1e-5);
    // The other meters' schedules (1 and 2) are among them: their totals stand.
    EXPECT_NEAR(total(2), 2.65f, 1e-5);
    EXPECT_NEAR(total(3), 2.4f, 1e-5);
}

// The schedules an hour start asks, in order: each of the first eight once
// (501 and 502 for meters 1-3, then 503-508 of meter 4's first set), then
// those without a slot at every load that names them (509 and 510, and all
// of the second set's 511-520, asked twice when two loads name them).
TEST_F(MeterTree, HourStartAsksEachScheduleOnceWhileSlotsLast) {
    std::vector<std::int32_t> asked;
    b.rs.plt.airSide.scheduleValue = [&asked](RunState&, std::int32_t idx) {
        asked.push_back(idx);
        return 1.0f / (2.0f * static_cast<float>(idx - 500));
    };
    for (int j = 1; j <= 10; ++j) {
        b.rs.aa.setR(meter(4) + m::kSet1Amount + j - 1, 1.0f);
        b.rs.aa.setI(meter(4) + m::kSet1Schedule + j - 1, 500 + j);
        b.rs.aa.setI(meter(4) + m::kSet1Category + j - 1, 1);
        b.rs.aa.setR(meter(4) + m::kSet2Amount + j - 1, 1.0f);
        b.rs.aa.setI(meter(4) + m::kSet2Schedule + j - 1, j <= 5 ? 510 + j : 505 + j);
        b.rs.aa.setI(meter(4) + m::kSet2Category + j - 1, 2);
    }
    b.rs.aa.setI(meter(4) + m::kSet1Count, 10);
    b.rs.aa.setI(meter(4) + m::kSet2Count, 10);
    METERS(b.rs, 10);
    ASSERT_EQ(b.rs.status(), 0);
    const std::vector<std::int32_t> expected = {501, 502, 503, 504, 505, 506, 507, 508, 509, 510,
                                                511, 512, 513, 514, 515, 511, 512, 513, 514, 515};
    EXPECT_EQ(asked, expected);
    // Meter 4's own loads: category 1 half of H10 = 2.928968254 / 2; category
    // 2 twice the halves of 1/11 .. 1/15.
    const double h10 = 2.928968254, tail = 1.0 / 11 + 1.0 / 12 + 1.0 / 13 + 1.0 / 14 + 1.0 / 15;
    EXPECT_NEAR(b.rs.aa.r(meter(4) + m::kOwnLoads), 0.5 * h10, 1e-5);
    EXPECT_NEAR(b.rs.aa.r(meter(4) + m::kOwnLoads + 1), tail, 1e-5);
    // Meter 2's own loads stand: 3 x 0.25 in category 2, 1 x 0.5 in 5.
    EXPECT_NEAR(b.rs.aa.r(meter(2) + m::kOwnLoads + 1), 0.75, 1e-6);
    EXPECT_NEAR(b.rs.aa.r(meter(2) + m::kOwnLoads + 4), 0.5, 1e-6);
}

// A meter node's split is kept while its sums and total are those it was
// made from and its set still holds it, and made again otherwise: from the
// settled hour of ParentIsChildrenPlusOwn, each case changes one input of
// meter 1 (or its set) and the node's total and split are checked against
// the sums by hand.
struct SumsCase {
    const char* name;
    std::function<void(MeterTree&)> change;
    double total;
    std::array<double, 6> categories;  // energy of categories 1-6
};

class MeterTreeSums : public MeterTree, public ::testing::WithParamInterface<SumsCase> {};

std::int32_t inputOf(MeterTree& t, int i) { return t.b.rs.aa.i(t.meter(i) + m::kInputNode); }
std::int32_t outputOf(MeterTree& t, int i) { return t.b.rs.aa.i(t.meter(i) + m::kOutputNode); }
std::int32_t endUseOf(MeterTree& t, int i) { return t.b.rs.aa.i(inputOf(t, i) + node::kEndUse); }
void setSplit(MeterTree& t, int i, int only) {
    for (int c = 1; c <= enduse::kSetCategories; ++c) t.b.rs.aa.setR(endUseOf(t, i) + enduse::kOwner + c, c == only ? 1.0f : 0.0f);
}

// Replaces node `from` by node `to` in meter 1's list of links.
void relink(MeterTree& t, std::int32_t from, std::int32_t to) {
    const std::int32_t list = t.b.rs.aa.i(inputOf(t, 1) + node::kLink);
    for (std::int32_t i = 1; i <= t.b.rs.aa.i(list + lst::kCount); ++i)
        if (t.b.rs.aa.i(list + lst::kCount + i) == from) t.b.rs.aa.setI(list + lst::kCount + i, to);
}

// Settled: own 1.6 (category 1 1.0, 3 0.6), meter 2 2.65 (1 1.4, 2 0.75,
// 5 0.5), meter 3 2.4 (2 0.8, 3 1.6).
const SumsCase kSumsCases[] = {
    {"nothing", [](MeterTree&) {}, 6.65, {2.4, 1.55, 2.2, 0.0, 0.5, 0.0}},
    {"sub_meter_total", [](MeterTree& t) { t.b.rs.aa.setR(outputOf(t, 3) + node::kSecondVar, 4.8f); }, 9.05,
     {2.4, 2.35, 3.8, 0.0, 0.5, 0.0}},
    {"sub_meter_weight", [](MeterTree& t) { t.b.rs.aa.setR(outputOf(t, 3) + node::kWeight, 0.5f); }, 5.45,
     {2.4, 1.15, 1.4, 0.0, 0.5, 0.0}},
    {"own_load", [](MeterTree& t) { t.b.rs.aa.setR(t.meter(1) + m::kOwnLoads + 3, 1.0f); }, 7.65,
     {2.4, 1.55, 2.2, 1.0, 0.5, 0.0}},
    {"sub_meter_split", [](MeterTree& t) { setSplit(t, 2, 6); }, 6.65, {1.0, 0.8, 2.2, 0.0, 0.0, 2.65}},
    {"own_split_overwritten", [](MeterTree& t) { setSplit(t, 1, 0); }, 6.65, {2.4, 1.55, 2.2, 0.0, 0.5, 0.0}},
    {"sub_meters_unlinked", [](MeterTree& t) { t.b.rs.aa.setI(t.b.rs.aa.i(inputOf(t, 1) + node::kLink) + lst::kCount, 0); },
     1.6, {1.0, 0.0, 0.6, 0.0, 0.0, 0.0}},
    // The links and their end uses as the sum reads them follow the words.
    {"sub_meter_end_use_category", [](MeterTree& t) { t.b.rs.aa.setI(outputOf(t, 3) + node::kEndUse, 6); }, 6.65,
     {2.4, 0.75, 0.6, 0.0, 0.5, 2.4}},
    {"sub_meter_relinked", [](MeterTree& t) { relink(t, outputOf(t, 3), outputOf(t, 2)); }, 6.9,
     {3.8, 1.5, 0.6, 0.0, 1.0, 0.0}},
    {"links_one_node", [](MeterTree& t) { t.b.rs.aa.setI(inputOf(t, 1) + node::kLink, outputOf(t, 2)); }, 4.25,
     {2.4, 0.75, 0.6, 0.0, 0.5, 0.0}},
};

TEST_P(MeterTreeSums, FollowEveryChangedInput) {
    const SumsCase& c = GetParam();
    hour();
    ASSERT_EQ(b.rs.status(), 0);
    float sum = 0.0f;
    // Summed once more as the next pass would, then after the change.
    METERNODE(b.rs, inputOf(*this, 1), sum);
    c.change(*this);
    METERNODE(b.rs, inputOf(*this, 1), sum);
    EXPECT_NEAR(sum, c.total, 1e-5);
    EXPECT_NEAR(b.rs.aa.r(inputOf(*this, 1) + node::kSecondVar), c.total, 1e-5);
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(b.rs.aa.r(endUseOf(*this, 1) + enduse::kOwner + k), c.categories[static_cast<std::size_t>(k - 1)] / c.total,
                    1e-5)
            << "category " << k;
}

INSTANTIATE_TEST_SUITE_P(Inputs, MeterTreeSums, ::testing::ValuesIn(kSumsCases),
                         [](const ::testing::TestParamInfo<SumsCase>& i) { return std::string(i.param.name); });

// The hour's pass over the meters gives a meter's last sum again only while
// every word it was made from stands: from two settled hours with meter 1
// taken without its transformer (its sum then goes the way of the others),
// each case changes one word after the hour start and the next pass's
// totals and meter 1's split are checked against the sums by hand.
struct PassCase {
    const char* name;
    std::function<void(MeterTree&)> change;
    double total1, total3;
    std::array<double, 6> categories;  // energy of meter 1's categories 1-6
};

class MeterTreePass : public MeterTree, public ::testing::WithParamInterface<PassCase> {};

const PassCase kPassCases[] = {
    // The sum's outputs overwritten: the kept sum writes them all again.
    {"outputs_overwritten",
     [](MeterTree& t) {
         t.b.rs.aa.setR(inputOf(t, 1) + node::kSecondVar, 99.0f);
         t.b.rs.aa.setR(outputOf(t, 1) + node::kSecondVar, 99.0f);
         t.b.rs.aa.setR(t.meter(1) + m::kHourTotal, 99.0f);
         t.b.rs.aa.setR(t.meter(1) + m::kTransformerLoss, 99.0f);
     },
     6.65, 2.4, {2.4, 1.55, 2.2, 0.0, 0.5, 0.0}},
    {"own_load", [](MeterTree& t) { t.b.rs.aa.setR(t.meter(1) + m::kOwnLoads + 3, 1.0f); }, 7.65, 2.4,
     {2.4, 1.55, 2.2, 1.0, 0.5, 0.0}},
    // Meter 3 sums 3.4 (category 6 1.0), and meter 1 follows it.
    {"sub_meter_own_load", [](MeterTree& t) { t.b.rs.aa.setR(t.meter(3) + m::kOwnLoads + 5, 1.0f); }, 7.65, 3.4,
     {2.4, 1.55, 2.2, 0.0, 0.5, 1.0}},
    {"own_split_overwritten", [](MeterTree& t) { setSplit(t, 1, 0); }, 6.65, 2.4, {2.4, 1.55, 2.2, 0.0, 0.5, 0.0}},
    // Meter 2 splits again before meter 1 reads its set.
    {"sub_meter_split_overwritten", [](MeterTree& t) { setSplit(t, 2, 6); }, 6.65, 2.4, {2.4, 1.55, 2.2, 0.0, 0.5, 0.0}},
    {"sub_meter_weight", [](MeterTree& t) { t.b.rs.aa.setR(outputOf(t, 3) + node::kWeight, 0.5f); }, 5.45, 2.4,
     {2.4, 1.15, 1.4, 0.0, 0.5, 0.0}},
    {"sub_meters_unlinked", [](MeterTree& t) { t.b.rs.aa.setI(t.b.rs.aa.i(inputOf(t, 1) + node::kLink) + lst::kCount, 0); },
     1.6, 2.4, {1.0, 0.0, 0.6, 0.0, 0.0, 0.0}},
    {"links_one_node", [](MeterTree& t) { t.b.rs.aa.setI(inputOf(t, 1) + node::kLink, outputOf(t, 2)); }, 4.25, 2.4,
     {2.4, 0.75, 0.6, 0.0, 0.5, 0.0}},
};

TEST_P(MeterTreePass, KeptSumOnlyWhileItsWordsStand) {
    const PassCase& c = GetParam();
    b.rs.aa.setR(meter(1) + m::kRatedLoss, 0.0f);
    hour();
    hour();
    ASSERT_EQ(b.rs.status(), 0);
    METERS(b.rs, 10);
    c.change(*this);
    MECHEQUIP_SIM(b.rs, 31);
    ASSERT_EQ(b.rs.status(), 0);
    EXPECT_NEAR(total(1), c.total1, 1e-5);
    EXPECT_NEAR(b.rs.aa.r(inputOf(*this, 1) + node::kSecondVar), c.total1, 1e-5);
    EXPECT_NEAR(b.rs.aa.r(outputOf(*this, 1) + node::kSecondVar), c.total1, 1e-5);
    EXPECT_EQ(b.rs.aa.r(meter(1) + m::kTransformerLoss), 0.0f);
    EXPECT_NEAR(total(3), c.total3, 1e-5);
    EXPECT_NEAR(total(2), 2.65, 1e-5);
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(b.rs.aa.r(endUseOf(*this, 1) + enduse::kOwner + k), c.categories[static_cast<std::size_t>(k - 1)] / c.total1,
                    1e-5)
            << "category " << k;
    // Meter 2's own split (categories 1, 2 and 5 of 2.65).
    EXPECT_NEAR(b.rs.aa.r(endUseOf(*this, 2) + enduse::kOwner + 1), 1.4 / 2.65, 1e-5);
    EXPECT_NEAR(b.rs.aa.r(endUseOf(*this, 2) + enduse::kOwner + 6), 0.0, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Inputs, MeterTreePass, ::testing::ValuesIn(kPassCases),
                         [](const ::testing::TestParamInfo<PassCase>& i) { return std::string(i.param.name); });

// Words in use claimed up to the largest index, with a meter's history or
// input node named near it: the hour's pass refuses the word as the
// framework's tests do (the index lies beyond the array), and reads
// nothing past the array's end.
TEST_F(MeterTree, NodeAndHistoryNearTheLargestIndexAreRefused) {
    hour();
    ASSERT_EQ(b.rs.status(), 0);
    const std::int32_t top = b.rs.sim.iax.i(iax::kTop);
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    b.rs.sim.iax.setI(iax::kTop, big);
    const std::int32_t history = b.rs.aa.i(meter(2) + m::kHistory);
    b.rs.aa.setI(meter(2) + m::kHistory, big - 5);
    EXPECT_THROW(METERS(b.rs, 31), BadPointer);
    b.rs.aa.setI(meter(2) + m::kHistory, history);
    const std::int32_t in = b.rs.aa.i(meter(3) + m::kInputNode);
    b.rs.aa.setI(meter(3) + m::kInputNode, big - 3);
    EXPECT_THROW(METERS(b.rs, 31), BadPointer);
    b.rs.aa.setI(meter(3) + m::kInputNode, in);
    b.rs.sim.iax.setI(iax::kTop, top);
    hour();
    EXPECT_EQ(b.rs.status(), 0);
    EXPECT_NEAR(total(2), 2.65f, 1e-5);
}

// A kept sum's node list grown past the array's end after the hour start:
// the pass hands the meter to the general sum, which refuses the list
// through the checked access (nothing past the array is read), and the
// hour after the list is put back sums as before.
TEST_F(MeterTree, KeptSumsListGrownPastTheArrayIsRefused) {
    b.rs.aa.setR(meter(1) + m::kRatedLoss, 0.0f);
    hour();
    hour();
    ASSERT_EQ(b.rs.status(), 0);
    const std::int32_t list = b.rs.aa.i(inputOf(*this, 1) + node::kLink);
    const std::int32_t count = b.rs.aa.i(list + lst::kCount);
    METERS(b.rs, 10);
    b.rs.aa.setI(list + lst::kCount, b.rs.aa.capacity() - list);
    EXPECT_THROW(MECHEQUIP_SIM(b.rs, 31), BadPointer);
    b.rs.aa.setI(list + lst::kCount, count);
    hour();
    EXPECT_EQ(b.rs.status(), 0);
    EXPECT_NEAR(total(1), 6.65, 1e-5);
    EXPECT_NEAR(total(3), 2.4, 1e-5);
}

TEST_F(MeterTree, TransformerBeyondCapacityUsesTheCurveAtOne) {
    // Total 6.65 = 1.5 x 4.4333: part load 1.0, curve 1.0, loss = rated.
    const float cap = 6.65f / 1.5f;
    b.rs.aa.setR(meter(1) + m::kTransformerCapacity, cap);
    METERS(b.rs, 110);
    hour();
    EXPECT_NEAR(b.rs.aa.r(meter(1) + m::kTransformerLoss), cap * 0.02f, 1e-6);
    EXPECT_NEAR(total(1), 6.65f + cap * 0.02f, 1e-5);
}

TEST_F(MeterTree, ValuationFactorOfTheHour) {
    b.rs.sim.files.setI(files::kTdv, 44);
    b.rs.sim.time.setI(time_::kDayCounter, 32);
    b.rs.sim.time.setI(time_::kHour, 5);
    const int h = 24 * 31 + 5;
    b.rs.hrp.tdvdat.setR(tdvdat::valueWord(h, 1), 7.5f);
    b.rs.hrp.tdvdat.setR(tdvdat::valueWord(h, 2), 12345.0f);
    b.rs.hrp.tdvdat.setR(tdvdat::valueWord(h, 3), 999.0f);
    METERS(b.rs, 10);
    EXPECT_FLOAT_EQ(b.rs.aa.r(meter(4) + m::kValuation), 12345.0f * 0.00001f);
    EXPECT_FLOAT_EQ(b.rs.aa.r(meter(1) + m::kValuation), 7.5f);
    b.rs.aa.setI(meter(4) + m::kFuel, 2);
    METERS(b.rs, 10);
    EXPECT_FLOAT_EQ(b.rs.aa.r(meter(4) + m::kValuation), 999.0f * 0.00001f);
}

TEST_F(MeterTree, HourlyReportBlock) {
    hour();
    const std::int32_t blk = b.rs.sim.iax.i(iax::kTop) + 1;
    GETAA(b.rs, 30);
    b.rs.aa.setI(meter(1) + m::kHourlyBlock, blk + 1);
    b.rs.aa.setI(meter(4) + m::kHourlyBlock, blk + 1 + 0);
    b.rs.aa.setR(meter(1) + m::kValuation, 3.5f);
    METER_ELEC(b.rs, 62, meter(1));
    const double r = 6.65 / 10.0;
    const double loss = (0.2 + 0.3 * r + 0.5 * r * r) * 0.2;
    EXPECT_NEAR(b.rs.aa.r(blk + 1), 6.65 + loss, 1e-5);
    EXPECT_NEAR(b.rs.aa.r(blk + 2), loss, 1e-6);
    // Categories 1 (2.4 of 6.65) and 5 (0.5 of 6.65) of the total.
    EXPECT_NEAR(b.rs.aa.r(blk + 3), (6.65 + loss) * 2.4 / 6.65, 1e-5);
    EXPECT_NEAR(b.rs.aa.r(blk + 7), (6.65 + loss) * 0.5 / 6.65, 1e-5);
    EXPECT_FLOAT_EQ(b.rs.aa.r(blk + 22), 3.5f);
    // A fuel meter reports in its own unit: x word 26 (reciprocal of 1.0).
    METER(b.rs, 62, meter(4));
    EXPECT_NEAR(b.rs.aa.r(blk + 1), 50000.0, 1e-2);
}

TEST(MeterNumbers, ParentBeyondTheCountNamesKindRecordAndWord) {
    PlantBench b;
    platform::ScopedMessageBoxCapture cap;
    b.rs.plt.families = PltState::Families{};
    const std::int32_t p = b.lay(pw::kind::kMeter, 2, m::kLength);
    b.rs.aa.setI(p + m::kType, 3);
    b.rs.aa.setI(p + m::kLength + m::kType, 3);
    b.rs.aa.setI(p + m::kLength + m::kParent, 9);
    METERS(b.rs, 201);
    EXPECT_EQ(b.rs.status(), 1);
    EXPECT_EQ(b.rs.aa.i(p + m::kLength + m::kParent), 0);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "Component: METER 2 word 25 references"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "component number 9 of plant kind 13, which has 2 records."), 1);
}

TEST(MeterOptions, CategoriesLeftOutOfValuation) {
    PlantBench b;
    b.rs.plt.families = PltState::Families{};
    const std::int32_t o = b.lay(pw::kind::kMeterOptions, 1, pw::options::kLength);
    b.rs.aa.setI(o + pw::options::kExcluded, 12);
    b.rs.aa.setI(o + pw::options::kExcluded + 1, 1);
    b.rs.aa.setI(o + pw::options::kExcluded + 3, 5);  // after the ending 0: not read
    METERS(b.rs, 201);
    EXPECT_FLOAT_EQ(b.rs.aa.r(o + pw::options::kIncluded), 0.0f) << "without valuation data nothing is set";
    b.rs.sim.files.setI(files::kTdv, 44);
    METERS(b.rs, 201);
    for (int c = 1; c <= 19; ++c)
        EXPECT_FLOAT_EQ(b.rs.aa.r(o + pw::options::kIncluded + c - 1), c == 1 || c == 12 ? 0.0f : 1.0f) << c;
}

TEST(MeterEmpty, NoNodesNoLoadsReportsZero) {
    PlantBench b;
    b.rs.plt.families = PltState::Families{};
    const std::int32_t p = b.lay(pw::kind::kMeter, 1, m::kLength);
    b.rs.aa.setI(p + m::kType, 2);
    METERS(b.rs, 201);
    METERS(b.rs, 203);
    LINKNODES(b.rs);
    PLANT_SORT(b.rs);
    METERS(b.rs, 208);
    METERS(b.rs, 10);
    MECHEQUIP_SIM(b.rs, 31);
    EXPECT_EQ(b.rs.status(), 0);
    EXPECT_FLOAT_EQ(b.rs.aa.r(p + m::kHourTotal), 0.0f);
}

}  // namespace
}  // namespace engine
