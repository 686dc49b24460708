// Domestic water heaters by hand from the tank balance
//   C (T - T0) + m (T - Tin) + UA ((T0 + T) / 2 - Ta) = Q,
// that is T = (S + Q) / D with D = m + C + UA / 2 and
// S = m Tin + C T0 + (Ta - T0 / 2) UA, m = 500.4 x gpm, C = gallons x 500.4 / 60.
// The fixture is a 50-gallon gas heater of 40,000 Btu/h (HIR 1.25, fuel in
// proportion to the part-load ratio) on a DHW loop held at 140 F, in a zone
// at 70 F. Expected values are computed below in double precision from those
// formulas, independently of the engine's single-precision words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/curves.h"
#include "engine/fortio/units.h"
#include "engine/plt/bypass.h"
#include "engine/plant.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/loop.h"
#include "engine/plt/fluid.h"
#include "plant_bench.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace dw = plantwords::dwheater;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;
using test::PlantBench;

constexpr double kCp = 500.4;
constexpr double kGallons = 50.0;
constexpr double kC = kGallons * kCp / 60.0;  // Btu/F (the engine's 0.01666667 is 1/60 to 7 digits)
constexpr double kUa = 0.3 * kGallons;        // the gas heater's default skin loss
constexpr double kTa = 70.0;
constexpr double kCapacity = 40000.0;

struct Balance {
    double d, s;
};
Balance balance(double gpm, double tin, double t0) {
    const double m = kCp * gpm;
    return {m + kC + 0.5 * kUa, m * tin + kC * t0 + (kTa - 0.5 * t0) * kUa};
}

class WaterHeater : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t heater = 0, loop = 0, meters = 0, zone = 0;

    std::int32_t curveRecord(int type, float a, float bb, float c) { return b.curveRecord(type, a, bb, c); }
    void SetUp() override {
        loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        heater = b.lay(pw::kind::kWaterHeater, 1, dw::kLength);
        meters = b.lay(pw::kind::kMeter, 3, pw::meter::kLength);
        b.layParameters(0.001f, 0.001f);
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
        zone = NEWRECORD(rs, 400);
        rs.aa.setR(zone + pw::zone::kPassTemperature, static_cast<float>(kTa));
        rs.plt.airSide.zoneIndex = [this](RunState&, std::int32_t n) { return n == 1 ? zone : 0; };
        rs.aa.setI(loop + pw::loop::kType, pw::loop::kDhw);
        rs.aa.setR(loop + lf::kCapacityFactor, static_cast<float>(kCp));
        rs.aa.setR(loop + lr::kSetpoint, 140.0f);
        rs.aa.setR(loop + lr::kHeatDesignLoad, 90000.0f);
        setI(pw::component::kFamilyCode, pw::family::kWaterHeaterTank);
        setI(dw::kType, dw::kGas);
        setR(dw::kCapacity, static_cast<float>(kCapacity));
        setR(dw::kFlowGiven, 2.0f);
        setR(dw::kTankVolume, static_cast<float>(kGallons));
        setR(dw::kTankUa, dw::kNotGiven);
        setR(dw::kHir, 1.25f);
        setI(dw::kLocationZone, 1);
        setI(dw::kLoop, 1);
        setI(dw::kElecMeter, 1);
        setI(dw::kAuxMeter, 2);
        setI(dw::kFuelMeter, 3);
        setR(dw::kDesignHead, 5.0f);
        setR(dw::kMaxFlowRatio, 2.0f);
        setR(dw::kMaxRecovery, dw::kNotGiven);
    }
    void setUpPlant() {
        std::int32_t l = loop;
        FLUIDPLANT(rs, 203, l);
        for (int mode : {201, 203}) call(mode);
        ASSERT_EQ(rs.status(), 0);
        setI(dw::kHirFplr, curveRecord(curve::kLinear, 0.0f, 1.0f, 0.0f));
        LINKNODES(rs);
        for (int mode : {205, 208}) call(mode);
        rs.aa.setR(group() + fn::kTarget, 140.0f);
        rs.aa.setR(group() + fn::kFlow, 2.0f);
        for (int mode : {110, 111, 119}) call(mode);
        ASSERT_EQ(rs.status(), 0);
        // Running since the day before: no start-up load.
        rs.aa.setI(I(dw::kStat8) + st::t8::kRun, 30);
    }
    void setI(int w, std::int32_t v) { rs.aa.setI(heater + w, v); }
    void setR(int w, float v) { rs.aa.setR(heater + w, v); }
    float R(int w) const { return rs.aa.r(heater + w); }
    std::int32_t I(int w) const { return rs.aa.i(heater + w); }
    void call(int mode) {
        std::int32_t r = heater;
        DWHEATER_TANK(rs, mode, r);
    }
    std::int32_t out() const { return I(dw::kOutletNode); }
    std::int32_t in() const { return I(dw::kInletNode); }
    std::int32_t group() const { return rs.aa.i(out() + node::kLink); }
    // One hour: start, group start, the loop's flow, one pass and its end.
    void hour(float gpm, float tin = 50.0f, float wanted = 140.0f, float reclaimed = 0.0f) {
        call(10);
        rs.aa.setR(group() + fn::kTarget, wanted);
        rs.aa.setR(in() + fn::kTemperature, tin);
        call(23);
        rs.aa.setR(out() + fn::kFlow, gpm);
        call(33);
        rs.aa.setR(heater + dw::kReclaimedHeat, reclaimed);
        call(38);
    }
    float meter(int w) const { return rs.aa.r(I(w) + node::kSecondVar); }
};

TEST_F(WaterHeater, SetUpAndSizing) {
    setUpPlant();
    EXPECT_EQ(rs.aa.i(out() + node::kType), 53);
    EXPECT_EQ(rs.aa.i(out() + node::kSubtype), 4);
    EXPECT_EQ(in(), rs.aa.i(loop + lr::kGroup1Node + 1));
    ASSERT_GT(I(dw::kZoneNode), 0);
    EXPECT_EQ(rs.aa.i(I(dw::kZoneNode) + node::kType), 31);
    EXPECT_FLOAT_EQ(R(dw::kTankUa), 15.0f);
    EXPECT_NEAR(R(dw::kTankHeatCap), kC, 1e-3);
    EXPECT_FLOAT_EQ(R(dw::kTankTemp), 140.0f);
    EXPECT_FLOAT_EQ(R(dw::kDesignCapacity), 40000.0f);
    EXPECT_FLOAT_EQ(R(dw::kDesignFlow), 2.0f);
    EXPECT_FLOAT_EQ(R(dw::kDesignFuel), 50000.0f);
    EXPECT_FLOAT_EQ(R(dw::kMaxFlow), 4.0f);
    EXPECT_NEAR(R(dw::kHeadCoef), 5.0 / std::pow(2.0, 1.852), 1e-5);
    EXPECT_FLOAT_EQ(R(dw::kMaxRecovery), -1.0e20f);
    EXPECT_FLOAT_EQ(rs.aa.r(I(dw::kZoneNode) + dw::kZoneNodeUa), 15.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(I(dw::kZoneNode) + dw::kZoneNodeTankTemp), 140.0f);
}

TEST_F(WaterHeater, NoDrawDayHoldsTheTankAgainstItsSkinLoss) {
    setUpPlant();
    double sum = 0.0;
    for (int h = 1; h <= 24; ++h) {
        hour(0.0f);
        ASSERT_EQ(rs.status(), 0);
        // (140 - 70) x 15 = 1,050 Btu/h, made up each hour.
        EXPECT_NEAR(R(dw::kStandbyLoss), 1050.0, 0.01) << h;
        EXPECT_NEAR(R(dw::kLoad), 1050.0, 0.05) << h;
        EXPECT_NEAR(R(dw::kTankTemp), 140.0, 1e-4) << h;
        EXPECT_FLOAT_EQ(R(dw::kStartupLoad), 0.0f) << h;
        EXPECT_NEAR(meter(dw::kFuelMeter), 40000.0 * 1.25 * (1050.0 / 40000.0), 0.1) << h;
        sum += R(dw::kLoad);
    }
    EXPECT_NEAR(sum, 25200.0, 1.0);
    // The next hour hands the zone the standby loss as a gain.
    call(10);
    EXPECT_NEAR(rs.aa.r(I(dw::kZoneNode) + dw::kZoneNodeGain), -1050.0, 0.05);
}

TEST_F(WaterHeater, AboveTargetItCoolsWithoutFiring) {
    setUpPlant();
    setR(dw::kTankTemp, 150.0f);
    double t = 150.0;
    for (int h = 1; h <= 12; ++h) {
        hour(0.0f);
        const Balance bl = balance(0.0, 50.0, t);
        const double free = bl.s / bl.d;
        if (free >= 140.0) {
            EXPECT_NEAR(R(dw::kTankTemp), free, 1e-3) << h;
            EXPECT_FLOAT_EQ(R(dw::kLoad), 0.0f) << h;
            EXPECT_FLOAT_EQ(meter(dw::kFuelMeter), 0.0f) << h;
            EXPECT_NEAR(R(dw::kStandbyLoss), (0.5 * (t + free) - kTa) * kUa, 0.01) << h;
            t = free;
        } else {
            // Once the tank would fall below target the heater holds it there.
            EXPECT_NEAR(R(dw::kTankTemp), 140.0, 1e-4) << h;
            EXPECT_NEAR(R(dw::kLoad), bl.d * 140.0 - bl.s, 0.05) << h;
            t = 140.0;
        }
    }
    EXPECT_DOUBLE_EQ(t, 140.0) << "twelve hours bring a 150 F tank to its target";
}

TEST_F(WaterHeater, TwoGallonDrawWithinCapacity) {
    setR(dw::kCapacity, 120000.0f);
    setUpPlant();
    hour(2.0f);
    const Balance bl = balance(2.0, 50.0, 140.0);
    // The tank is held at 140 F: the heater makes what the draw and the skin take.
    const double q = bl.d * 140.0 - bl.s;
    EXPECT_NEAR(q, 2.0 * kCp * 90.0 + 1050.0, 1e-6);
    EXPECT_NEAR(R(dw::kTankTemp), 140.0, 1e-4);
    EXPECT_NEAR(R(dw::kLoad), q, 0.5);
    EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), 140.0, 1e-4);
    EXPECT_NEAR(rs.aa.r(out() + fn::kHeatFlow), 2.0 * kCp * 90.0, 0.5);
    EXPECT_NEAR(R(dw::kPlr), q / 120000.0, 1e-5);
    EXPECT_NEAR(meter(dw::kFuelMeter), 120000.0 * 1.25 * q / 120000.0, 1.0);
    // Pressure drop of the design relation at 2 gpm: the design head.
    EXPECT_NEAR(R(dw::kDpNow), 5.0, 1e-4);
}

// The return sweep's end of pass (39) checks without accepting; the fuel
// meter keeps the pass the heater has just made: 1.25 x its load (linear
// part-load curve), the load of a 1 gpm draw from 50 F held at 140 F.
TEST_F(WaterHeater, ReturnSweepKeepsTheMeterWithThePass) {
    setR(dw::kCapacity, 120000.0f);
    setUpPlant();
    hour(2.0f);
    rs.aa.setR(out() + fn::kFlow, 1.0f);
    call(33);
    call(39);
    const Balance bl = balance(1.0, 50.0, 140.0);
    const double q = bl.d * 140.0 - bl.s;  // 1 gpm x 500.4 x 90 F + the skin's 1,050 Btu/h
    EXPECT_NEAR(R(dw::kLoad), q, 0.5);
    EXPECT_NEAR(meter(dw::kFuelMeter), 1.25 * q, 1.0);
}

// A return-sweep pass whose fuel differs from the accepted value flags the
// gas meter's input node, so the meter sums the heater's new fuel.
TEST_F(WaterHeater, ReturnSweepAsksTheMeterToSumAChangedFuelAgain) {
    const std::int32_t gas = meters + 2 * pw::meter::kLength;
    std::int32_t g = gas;
    METER(rs, 203, g);
    ASSERT_EQ(rs.status(), 0);
    setR(dw::kCapacity, 120000.0f);
    setUpPlant();
    const std::int32_t input = rs.aa.i(gas + pw::meter::kInputNode);
    ASSERT_GT(input, 0);
    hour(2.0f);
    ITERSETNODE(rs, 0, input);
    rs.aa.setR(out() + fn::kFlow, 1.0f);
    call(33);
    call(39);
    const Balance bl = balance(1.0, 50.0, 140.0);
    const double fuel = 1.25 * (bl.d * 140.0 - bl.s);  // 1 gpm x 500.4 x 90 F + the skin's 1,050 Btu/h, HIR 1.25
    EXPECT_EQ(ITERREQDNODE(rs, 0, input), 1);
    float total = 0.0f;
    METERNODE(rs, input, total);
    EXPECT_NEAR(total, fuel, 1.0);
}

TEST_F(WaterHeater, TwoGallonDrawBeyondCapacity) {
    setUpPlant();
    hour(2.0f);
    const Balance bl = balance(2.0, 50.0, 140.0);
    const double t = (kCapacity + bl.s) / bl.d;  // below the 140 F target
    ASSERT_LT(t, 140.0);
    EXPECT_NEAR(R(dw::kTankTemp), t, 1e-3);
    const double standby = (0.5 * (140.0 + t) - kTa) * kUa;
    EXPECT_NEAR(R(dw::kStandbyLoss), standby, 0.05);
    const double to = std::min(50.0 + (0.7 * kC * 90.0 + kCapacity - standby) / (kCp * 2.0), 140.0);
    EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), to, 1e-3);
    const double flowHeat = 2.0 * kCp * (to - 50.0);
    EXPECT_NEAR(R(dw::kLoad), (t - 140.0) * kC + flowHeat + standby, 1.0);
}

TEST(WaterHeaterTanks, DefaultSizes) {
    struct Case {
        float gpm, gallons;
    };
    const Case cases[] = {{0.5f, 30}, {0.51f, 40}, {0.8f, 50}, {1.0f, 75}, {1.3f, 100},
                          {2.0f, 150}, {2.5f, 150}, {2.51f, 200}, {0.0f, 30}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(defaultTankVolume(c.gpm), c.gallons) << c.gpm;
}

TEST_F(WaterHeater, DefaultUaByType) {
    struct Case {
        int type;
        float ua;
    };
    setUpPlant();
    for (const Case& c : {Case{dw::kGas, 0.3f * 75.0f}, Case{dw::kElectric, 0.1f * 75.0f}, Case{dw::kHeatPump, 0.1f * 75.0f}}) {
        setI(dw::kType, c.type);
        setR(dw::kTankVolume, dw::kNotGiven);
        setR(dw::kTankUa, dw::kNotGiven);
        setR(dw::kDesignFlow, 1.0f);
        call(119);
        EXPECT_FLOAT_EQ(R(dw::kTankVolume), 75.0f) << c.type;
        EXPECT_FLOAT_EQ(R(dw::kTankUa), c.ua) << c.type;
    }
}

TEST_F(WaterHeater, MixingValve) {
    setR(dw::kCapacity, 120000.0f);
    setUpPlant();
    // Tank at target, cold water in: delivered at the setpoint.
    hour(2.0f, 50.0f, 140.0f);
    EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), 140.0, 1e-4);
    // Entering water hotter than the setpoint: it stays at min(Tin, Tf).
    setR(dw::kTankTemp, 140.0f);
    hour(2.0f, 150.0f, 140.0f);
    const Balance hot = balance(2.0, 150.0, 140.0);
    EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), std::min(150.0, hot.s / hot.d), 1e-3);
    EXPECT_FLOAT_EQ(R(dw::kLoad), 0.0f);
    // No flow: the tank's own temperature, at most the setpoint.
    setR(dw::kTankTemp, 140.0f);
    hour(0.0f, 50.0f, 130.0f);
    EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), 130.0, 1e-4);
    // Without flow the target rises to the setpoint plus half the throttling range.
    rs.aa.setR(loop + lr::kThrottling, 10.0f);
    setR(dw::kTankTemp, 140.0f);
    hour(0.0f, 50.0f, 140.0f);
    EXPECT_FLOAT_EQ(R(dw::kTargetTemp), 145.0f);
    EXPECT_NEAR(R(dw::kTankTemp), 145.0, 1e-3);
}

TEST_F(WaterHeater, ReclaimedHeatLowersTheHeaterLoadOnly) {
    setR(dw::kCapacity, 120000.0f);
    setR(dw::kMaxRecovery, 30000.0f);
    setUpPlant();
    EXPECT_FLOAT_EQ(R(dw::kMaxRecovery), -30000.0f);
    struct Case {
        float reclaimed;
    };
    const double q = 2.0 * kCp * 90.0 + 1050.0;
    for (const Case& c : {Case{0.0f}, Case{-20000.0f}, Case{-200000.0f}}) {
        setR(dw::kTankTemp, 140.0f);
        hour(2.0f, 50.0f, 140.0f, c.reclaimed);
        EXPECT_NEAR(R(dw::kLoad), q, 0.5) << c.reclaimed;
        const double hl = std::max(q + c.reclaimed, 0.0);
        EXPECT_NEAR(R(dw::kHeaterLoad), hl, 0.5) << c.reclaimed;
        EXPECT_NEAR(meter(dw::kFuelMeter), 1.25 * hl, 1.0) << c.reclaimed;
        // What the air side may still hand over, within the limit.
        EXPECT_NEAR(R(dw::kRecoveryDemand), std::max(-q, -30000.0), 0.5) << c.reclaimed;
    }
}

TEST_F(WaterHeater, ElectricHeaterAndAuxiliary) {
    setI(dw::kType, dw::kElectric);
    setR(dw::kHir, 0.0f);
    setR(dw::kEir, 1.0f);
    setR(dw::kAuxKw, 0.5f);
    setI(dw::kAuxMode, 2);
    setUpPlant();
    setI(dw::kEirFplr, curveRecord(curve::kLinear, 0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(R(dw::kTankUa), 5.0f);
    hour(0.0f);
    const double loss = (140.0 - kTa) * 5.0;
    EXPECT_NEAR(meter(dw::kElecMeter), loss / 3412.14, 1e-5);
    EXPECT_FLOAT_EQ(meter(dw::kAuxMeter), 0.5f);
    setI(dw::kAuxMode, 7);  // not a mode: the meter keeps its value
    rs.aa.setR(I(dw::kAuxMeter) + node::kSecondVar, 9.0f);
    hour(0.0f);
    EXPECT_FLOAT_EQ(meter(dw::kAuxMeter), 9.0f);
}

TEST_F(WaterHeater, GroupStartOffers) {
    setUpPlant();
    call(10);
    rs.aa.setR(in() + fn::kTemperature, 50.0f);
    rs.aa.setR(group() + fn::kTarget, 140.0f);
    rs.aa.setR(in() + fn::kAvailableHead, 0.0f);
    rs.aa.setR(group() + fn::kRequiredHead, 0.0f);
    call(23);
    // Output: capacity - skin loss + 0.7 of the tank above the entering water.
    const double offered = kCapacity - (140.0 - kTa) * kUa + 90.0 * kC * 0.7;
    EXPECT_NEAR(R(dw::kMaxOutput), offered, 0.5);
    // No head to spare: 1% of the design flow.
    EXPECT_NEAR(rs.aa.r(out() + pw::connection::kCapacity), 0.02, 1e-6);
    rs.aa.setR(in() + fn::kAvailableHead, 20.0f);
    call(23);
    const double fa = std::pow(20.0 / (5.0 / std::pow(2.0, 1.852)), 1.0 / 1.852);
    const double fw = offered / (90.0 * kCp);
    EXPECT_NEAR(rs.aa.r(out() + pw::connection::kCapacity), std::min({fa, fw, 4.0}), 1e-3);
    call(25);
    EXPECT_FLOAT_EQ(rs.aa.r(out() + pw::connection::kCapacity), -88888888.0f);
}

TEST_F(WaterHeater, NoInputRatioIsAnError) {
    setR(dw::kHir, 0.0f);
    call(201);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_GE(PlantBench::countContaining(b.listing(), "has neither a heat input"), 1);
}

TEST_F(WaterHeater, SummaryRecordReadBack) {
    const auto file = b.openSummaryReport();
    rs.sim.report.setI(report::entry(23, 3), 1);
    rs.sys.reprt1.setI(reprt1::kNextKey, 9);
    setI(dw::kReportPsH, 1);
    setUpPlant();
    call(50);
    ASSERT_GT(I(dw::kReportBlock), 0);
    call(54);
    rs.io.close(rs.unitOf(files::kReport));
    const std::string bytes = test::slurp(file);
    ASSERT_EQ(bytes.size(), 4u + 24u * 4u + 4u);
    std::int32_t w[5];
    std::memcpy(w, bytes.data() + 4, sizeof w);
    EXPECT_EQ(w[0], 23);
    EXPECT_EQ(w[3], 2);
    EXPECT_EQ(w[4], 19);
    EXPECT_EQ(std::string(bytes.data() + 24, 16), "GAS DW-HEATER   ");
    float r[7];
    std::memcpy(r, bytes.data() + 4 + 68, sizeof r);
    EXPECT_FLOAT_EQ(r[0], 40000.0f);
    EXPECT_FLOAT_EQ(r[1], 2.0f);
    EXPECT_FLOAT_EQ(r[3], 1.25f);
    EXPECT_FLOAT_EQ(r[5], 50.0f);
    EXPECT_FLOAT_EQ(r[6], 15.0f);
}

}  // namespace
}  // namespace engine
