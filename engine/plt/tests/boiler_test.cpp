// Boilers by hand. The fixture boiler has a capacity of 1,000,000 Btu/h, a
// heat input ratio of 1.25 with HIR-FT = 1 and a part-load curve
// HIR-FPLR(x) = 0.1 + 0.9 x, a minimum ratio of 0.25 and a maximum ratio of
// 1.0, on a hot-water loop with a capacity factor of 500.4 Btu/h per gpm per
// F. Every expected value is worked out below from those numbers: the heat
// Q = 500.4 x gpm x (leaving - entering), PLR = Q / capacity, the run
// fraction PLR / 0.25 (at most 1), the fuel capacity x 1.25 x HIR-FPLR(max(PLR,
// 0.25)) x run fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/curves.h"
#include "engine/fortio/units.h"
#include "engine/plant.h"
#include "engine/plt/boiler.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/pump.h"
#include "plant_bench.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace bo = plantwords::boiler;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;
namespace pu = plantwords::pump;
using test::PlantBench;

constexpr double kCp = 500.4;

class Boiler : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t boiler = 0, loop = 0, meters = 0, params = 0, pump = 0;
    std::int32_t hirFplr = 0;

    std::int32_t curveRecord(int type, float a, float bb, float c) { return b.curveRecord(type, a, bb, c); }
    void SetUp() override {
        pump = b.lay(pw::kind::kPump, 1, pu::kLength);
        loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        boiler = b.lay(pw::kind::kBoiler, 1, bo::kLength);
        meters = b.lay(pw::kind::kMeter, 3, pw::meter::kLength);
        params = b.layParameters(0.001f, 0.1f, 0.05f);
        // Water of constant properties.
        const std::int32_t fluid = b.layWater();
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
        rs.aa.setI(loop + pw::loop::kType, pw::loop::kHw);
        b.waterLoop(loop, fluid, static_cast<float>(kCp));
        rs.aa.setR(loop + lr::kOnFraction, 1.0f);
        rs.aa.setR(loop + lr::kHeatDesignDt, 20.0f);
        for (int k = 0; k < 3; ++k) rs.aa.setI(meters + k * pw::meter::kLength + pw::meter::kType, k == 2 ? 4 : 3);
        hirFplr = curveRecord(curve::kLinear, 0.1f, 0.9f, 0.0f);
        // The boiler's file words (numbers of the components it names).
        setI(pw::component::kFamilyCode, pw::family::kBoilerHotWater);
        setI(bo::kType, 1);
        setR(bo::kCapacity, -1.0e6f);
        setR(bo::kMinRatio, 0.25f);
        setR(bo::kMaxRatio, 1.0f);
        setR(bo::kHir, 1.25f);
        setI(bo::kLoop, 1);
        setI(bo::kGroupNode, 4);
        setI(bo::kElecMeter, 1);
        setI(bo::kAuxMeter, 2);
        setI(bo::kFuelMeter, 3);
        setR(bo::kDesignHead, 10.0f);
        setR(bo::kMinFlowRatio, 0.1f);
        setR(bo::kMaxFlowRatio, 1.2f);
        setR(bo::kTubeDiameter, 2.0f);
        setR(bo::kRoughness, 0.00015f);
        setR(bo::kRatedVelocity, 4.0f);
        setR(bo::kReTurbulent, 10000.0f);
        setR(bo::kReLaminar, 2000.0f);
        setR(bo::kLaminarRatio, 1.0f);
        setR(bo::kRatedTemp, 180.0f);
    }
    // Set-up and nodes: the loop's nodes, then the boiler's.
    void setUpPlant(bool withPump = false) {
        if (withPump) {
            setI(bo::kPump, 1);
            b.oneSpeedPump(pump);
        }
        std::int32_t l = loop;
        FLUIDPLANT(rs, 203, l);
        for (int mode : {201, 202, 203}) call(mode);
        ASSERT_EQ(rs.status(), 0);
        setI(bo::kHirFplr, hirFplr);  // a curve record laid out by hand
        LINKNODES(rs);
        for (int mode : {205, 208}) call(mode);
        ASSERT_EQ(rs.status(), 0);
    }
    void size() {
        call(110);
        call(111);
        call(119);
        if (I(bo::kPump) > 0) {
            std::int32_t q = I(bo::kPump);
            PUMP(rs, 119, q);
        }
        ASSERT_EQ(rs.status(), 0);
    }
    void setI(int w, std::int32_t v) { rs.aa.setI(boiler + w, v); }
    void setR(int w, float v) { rs.aa.setR(boiler + w, v); }
    float R(int w) const { return rs.aa.r(boiler + w); }
    std::int32_t I(int w) const { return rs.aa.i(boiler + w); }
    void call(int mode) {
        std::int32_t r = boiler;
        BOILER_HOTWATER(rs, mode, r);
    }
    std::int32_t out() const { return I(bo::kOutletNode); }
    std::int32_t in() const { return I(bo::kInletNode); }
    std::int32_t group() const { return rs.aa.i(out() + node::kLink); }
    // One pass of the hour: the loop wants `supply` from `entering` at `gpm`.
    void hour(float gpm, float entering = 160.0f, float supply = 180.0f) {
        rs.aa.setR(group() + fn::kTarget, supply);
        rs.aa.setR(in() + fn::kTemperature, entering);
        call(23);
        rs.aa.setR(out() + fn::kFlow, gpm);
        call(33);
        call(38);
    }
    float meter(int w) const { return rs.aa.r(I(w) + node::kSecondVar); }
};

TEST_F(Boiler, SetUpResolvesAndLinks) {
    setUpPlant();
    EXPECT_EQ(I(bo::kLoop), loop);
    ASSERT_GT(out(), 0);
    EXPECT_EQ(rs.aa.i(out() + node::kType), 53);
    EXPECT_EQ(rs.aa.i(out() + node::kSubtype), 4);
    // The outlet hangs on the loop's group-3 node; the inlet is the group-2 node.
    EXPECT_EQ(group(), rs.aa.i(loop + lr::kGroup1Node + 2));
    EXPECT_EQ(in(), rs.aa.i(loop + lr::kGroup1Node + 1));
    // Meter nodes of type 11, subtype 2, carrying the loop as end use.
    for (int w : {bo::kElecMeter, bo::kAuxMeter, bo::kFuelMeter}) {
        const std::int32_t m = I(w);
        ASSERT_GT(m, 0);
        EXPECT_EQ(rs.aa.i(m + node::kType), 11);
        EXPECT_EQ(rs.aa.i(m + node::kSubtype), 2);
    }
    EXPECT_GT(I(bo::kStat8), 0);
    EXPECT_EQ(rs.aa.i(out() + node::kStat8), I(bo::kStat8));
    EXPECT_FLOAT_EQ(rs.aa.r(I(bo::kStat8) + st::t8::kWord6), 0.25f);
    EXPECT_GT(I(bo::kHistory), 0);
    EXPECT_GT(I(bo::kFluidSub), 0);
}

TEST_F(Boiler, SizingFromTheGivenCapacity) {
    setUpPlant();
    size();
    EXPECT_FLOAT_EQ(R(bo::kDesignCapacity), 1.0e6f);
    const double flow = 1.0e6 / (kCp * 20.0);
    EXPECT_NEAR(R(bo::kDesignFlow), flow, 1e-3);
    EXPECT_NEAR(R(bo::kInvDesignFlow), 1.0 / flow, 1e-7);
    EXPECT_NEAR(R(bo::kMaxFlow), 1.2 * flow, 1e-3);
    EXPECT_NEAR(R(bo::kMinFlow), 0.1 * flow, 1e-4);
    EXPECT_FLOAT_EQ(R(bo::kDesignFuel), 1.25e6f);
    EXPECT_FLOAT_EQ(R(bo::kDesignElec), 0.0f);
    EXPECT_FLOAT_EQ(meter(bo::kFuelMeter), 1.25e6f);
    EXPECT_NEAR(rs.aa.r(out() + pw::connection::kNominal), flow, 1e-3);
    EXPECT_FLOAT_EQ(R(bo::kLoad), 1.0e6f);
}

TEST_F(Boiler, SizingShares) {
    struct Case {
        float capacity, ratio, expected;
    };
    // Loop heating design load 800,000 Btu/h; one boiler in the group.
    const Case cases[] = {{-1.0e6f, 0.5f, 1.0e6f}, {0.0f, 0.5f, 400000.0f}, {0.0f, 0.0f, 800000.0f}, {0.0f, -1.0f, 800000.0f}};
    setUpPlant();
    rs.aa.setR(loop + lr::kHeatDesignLoad, 800000.0f);
    for (const Case& c : cases) {
        setR(bo::kCapacity, c.capacity);
        setR(bo::kSizingRatio, c.ratio);
        call(111);
        EXPECT_FLOAT_EQ(R(bo::kDesignCapacity), c.expected) << c.capacity << " " << c.ratio;
    }
}

TEST_F(Boiler, FiftyGallonsFrom160To180) {
    setUpPlant();
    size();
    hour(50.0f);
    ASSERT_EQ(rs.status(), 0);
    const double q = kCp * 50.0 * 20.0;  // 500,400 Btu/h
    EXPECT_NEAR(R(bo::kLoad), q, 0.5);
    EXPECT_NEAR(R(bo::kPlr), 0.5004, 1e-6);
    EXPECT_FLOAT_EQ(R(bo::kRunFraction), 1.0f);
    EXPECT_FLOAT_EQ(R(bo::kStartupLoad), 0.0f);
    const double fuel = 1.0e6 * 1.25 * (0.1 + 0.9 * 0.5004);  // 687,950 Btu/h
    EXPECT_NEAR(R(bo::kFuelInput), fuel, 0.5);
    EXPECT_NEAR(R(bo::kFuelInput), 687950.0, 0.5);
    EXPECT_NEAR(meter(bo::kFuelMeter), fuel, 0.5);
    EXPECT_FLOAT_EQ(meter(bo::kElecMeter), 0.0f);
    EXPECT_FLOAT_EQ(R(bo::kHirFtValue), 1.0f);
    EXPECT_NEAR(R(bo::kHirFplrValue), 0.1 + 0.9 * 0.5004, 1e-6);
    EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), 180.0, 1e-3);
    EXPECT_NEAR(rs.aa.r(out() + fn::kHeatFlow), q, 0.5);
    EXPECT_FLOAT_EQ(R(bo::kSetpoint), 180.0f);
}

TEST_F(Boiler, SmallLoadCycles) {
    setUpPlant();
    size();
    const float gpm = static_cast<float>(100000.0 / (kCp * 20.0));
    hour(gpm);
    EXPECT_NEAR(R(bo::kLoad), 100000.0, 0.1);
    EXPECT_FLOAT_EQ(R(bo::kPlr), 0.25f);                   // held at the minimum ratio
    EXPECT_NEAR(R(bo::kRunFraction), 0.1 / 0.25, 1e-6);    // 0.4
    EXPECT_NEAR(R(bo::kFuelInput), 1.0e6 * 1.25 * (0.1 + 0.9 * 0.25) * 0.4, 0.05);  // 162,500
}

TEST_F(Boiler, LoopOnFractionLimitsTheRunFraction) {
    setUpPlant();
    size();
    rs.aa.setR(loop + lr::kOnFraction, 0.5f);
    hour(50.0f);
    EXPECT_FLOAT_EQ(R(bo::kRunFraction), 0.5f);
    rs.aa.setR(loop + lr::kOnFraction, 0.0f);
    hour(50.0f);
    EXPECT_FLOAT_EQ(R(bo::kRunFraction), 0.0f);
    EXPECT_FLOAT_EQ(R(bo::kFuelInput), 0.0f);
}

TEST_F(Boiler, OutputNeverAboveTheAvailableCapacity) {
    struct Case {
        float maxRatio, gpm;
    };
    const Case cases[] = {{1.0f, 150.0f}, {1.1f, 150.0f}, {0.8f, 50.0f}};
    setUpPlant();
    size();
    for (const Case& c : cases) {
        setR(bo::kMaxRatio, c.maxRatio);
        hour(c.gpm);
        const double wanted = kCp * c.gpm * 20.0, limit = 1.0e6 * c.maxRatio;
        const double q = std::min(wanted, limit);
        EXPECT_NEAR(R(bo::kLoad), q, 0.5) << c.maxRatio;
        EXPECT_NEAR(R(bo::kPlr), q / 1.0e6, 1e-6) << c.maxRatio;
        EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), 160.0 + q / (kCp * c.gpm), 1e-3) << c.maxRatio;
        EXPECT_NEAR(R(bo::kMaxOutput), limit, 0.5) << c.maxRatio;
    }
}

TEST_F(Boiler, StartUpLoads) {
    setR(bo::kStat8Param, 0.1f);
    setUpPlant();
    size();
    XFC_STATISTICS(rs, 119);  // the type-8 block takes the design output
    const std::int32_t s8 = I(bo::kStat8);
    struct Case {
        std::int32_t run;
        double gpm, expected;
    };
    const double half = 0.5 * 0.1 * 1.0e6;
    const double small = 100000.0 / (kCp * 20.0);  // r = 0.1 of the design output
    const Case cases[] = {
        {-1, 50.0, 0.5 * 0.1 * 1.0e6},  {-2, 50.0, 0.8 * 0.1 * 1.0e6}, {-3, 50.0, 1.0 * 0.1 * 1.0e6},
        {-7, 50.0, 1.0 * 0.1 * 1.0e6},  {4, 50.0, 0.0},                {4, small, (1.0 - 0.1 / 0.25) * half},
    };
    for (const Case& c : cases) {
        rs.aa.setI(s8 + st::t8::kRun, c.run);
        hour(static_cast<float>(c.gpm));
        const double q = kCp * c.gpm * 20.0;
        EXPECT_NEAR(R(bo::kStartupLoad), c.expected, 0.5) << c.run;
        // The start-up load counts against the capacity and stays out of the load.
        EXPECT_NEAR(R(bo::kLoad), q, 0.5) << c.run;
        EXPECT_NEAR(R(bo::kPlr), std::max((q + c.expected) / 1.0e6, 0.25), 1e-5) << c.run;
    }
    // The start-up load lowers the output offered at no load.
    rs.aa.setI(s8 + st::t8::kRun, -2);
    call(23);
    EXPECT_NEAR(R(bo::kMaxOutput), 1.0e6 - 80000.0, 0.5);
    EXPECT_NEAR(rs.aa.r(out() + pw::connection::kAuxiliary), 1.0e6 - 80000.0, 0.5);
    // A near-full demand after three hours off: output capped at capacity.
    rs.aa.setI(s8 + st::t8::kRun, -3);
    hour(95.0f);
    EXPECT_NEAR(R(bo::kLoad), 1.0e6 - 100000.0, 0.5);
    EXPECT_NEAR(R(bo::kPlr), 1.0, 1e-6);
}

TEST_F(Boiler, ElectricBoiler) {
    setR(bo::kHir, 0.0f);
    setR(bo::kEir, 1.0f);
    setI(bo::kType, 2);
    setUpPlant();
    const std::int32_t eirFplr = curveRecord(curve::kLinear, 0.05f, 0.95f, 0.0f);
    setI(bo::kEirFplr, eirFplr);
    size();
    EXPECT_FLOAT_EQ(R(bo::kDesignElec), 1.0e6f);
    for (float gpm : {50.0f, 5.0f}) {
        hour(gpm);
        const double plr = kCp * gpm * 20.0 / 1.0e6;
        const double rf = std::min(1.0, plr / 0.25), held = std::max(plr, 0.25);
        const double kw = 1.0e6 * 1.0 * (0.05 + 0.95 * held) * rf / 3412.14;
        EXPECT_NEAR(R(bo::kElecKw), kw, 1e-3 * kw) << gpm;
        EXPECT_NEAR(meter(bo::kElecMeter), kw, 1e-3 * kw) << gpm;
        EXPECT_FLOAT_EQ(R(bo::kFuelInput), 0.0f);
        EXPECT_FLOAT_EQ(meter(bo::kFuelMeter), 0.0f);
    }
}

TEST_F(Boiler, AuxiliaryModes) {
    setR(bo::kAuxKw, 2.0f);
    setUpPlant();
    size();
    const std::int32_t sched = NEWRECORD(rs, 4);
    setI(bo::kAuxSchedule, sched);
    rs.plt.airSide.scheduleValue = [](RunState&, std::int32_t) { return 0.3f; };
    struct Case {
        int mode;
        double expected;
    };
    const float gpm = static_cast<float>(50000.0 / (kCp * 20.0));  // run fraction 0.2
    const Case cases[] = {{1, 2.0}, {2, 2.0 * 0.2}, {3, 2.0 * 0.8}, {4, 2.0 * 0.3}};
    for (const Case& c : cases) {
        setI(bo::kAuxMode, c.mode);
        hour(gpm);
        EXPECT_NEAR(meter(bo::kAuxMeter), c.expected, 1e-5) << c.mode;
    }
}

TEST_F(Boiler, NoFlowAndNoRise) {
    setUpPlant();
    size();
    hour(50.0f);
    hour(0.0f);
    EXPECT_FLOAT_EQ(R(bo::kSetpoint), bo::kOff);
    EXPECT_FLOAT_EQ(R(bo::kLoad), 0.0f);
    EXPECT_FLOAT_EQ(R(bo::kPlr), 0.0f);
    EXPECT_FLOAT_EQ(R(bo::kFuelInput), 0.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(out() + fn::kHeatFlow), 0.0f);
    // The water arrives above the setpoint: no output, no message.
    hour(50.0f, 185.0f, 180.0f);
    EXPECT_FLOAT_EQ(R(bo::kLoad), 0.0f);
    EXPECT_FLOAT_EQ(R(bo::kFuelInput), 0.0f);
    EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), 185.0, 1e-4);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(Boiler, NoAvailableCapacityGivesNoOutput) {
    setUpPlant();
    size();
    setI(bo::kCapFt, curveRecord(curve::kLinear, 0.0f, 0.0f, 0.0f));
    hour(50.0f);
    EXPECT_FLOAT_EQ(R(bo::kAvailCapacity), 0.0f);
    EXPECT_FLOAT_EQ(R(bo::kLoad), 0.0f);
    EXPECT_FLOAT_EQ(R(bo::kPlr), 0.0f);
    EXPECT_FLOAT_EQ(R(bo::kFuelInput), 0.0f);
    EXPECT_TRUE(std::isfinite(rs.aa.r(out() + fn::kTemperature)));
}

TEST_F(Boiler, ZeroMinimumRatioNeverCycles) {
    setR(bo::kMinRatio, 0.0f);
    setUpPlant();
    size();
    hour(5.0f);
    EXPECT_FLOAT_EQ(R(bo::kRunFraction), 1.0f);
    EXPECT_NEAR(R(bo::kPlr), kCp * 5.0 * 20.0 / 1.0e6, 1e-6);
}

TEST_F(Boiler, GroupStartOffers) {
    setUpPlant();
    size();
    const double design = 1.0e6 / (kCp * 20.0);
    // Heating: flow wanted = output / (dT x cp), within the flow limits.
    rs.aa.setR(in() + fn::kAvailableHead, 100.0f);
    rs.aa.setR(group() + fn::kRequiredHead, 0.0f);
    rs.aa.setR(group() + fn::kTarget, 180.0f);
    rs.aa.setR(in() + fn::kTemperature, 140.0f);
    call(23);
    const double fw = 1.0e6 / (40.0 * kCp);
    EXPECT_NEAR(rs.aa.r(out() + pw::connection::kCapacity), std::min(fw, 1.2 * design), 1e-3);
    EXPECT_FLOAT_EQ(rs.aa.r(out() + pw::connection::kAuxiliary), 1.0e6f);
    // A rise below 0.001 F counts as 0.001 F: the flow limit governs.
    rs.aa.setR(in() + fn::kTemperature, 180.0f);
    call(23);
    EXPECT_NEAR(rs.aa.r(out() + pw::connection::kCapacity), 1.2 * design, 1e-3);
    // The minimum leaving temperature scales the wanted flow.
    setR(bo::kMinLeavingTemp, 190.0f);
    rs.aa.setR(in() + fn::kTemperature, 170.0f);
    call(23);
    EXPECT_FLOAT_EQ(R(bo::kCurveLeavingTemp), 190.0f);
    const double fwMin = 1.0e6 / (10.0 * kCp) * (190.0 - 170.0) / (180.0 - 170.0);
    EXPECT_NEAR(rs.aa.r(out() + pw::connection::kCapacity), std::min(fwMin, 1.2 * design), 1e-3);
    setR(bo::kMinLeavingTemp, 0.0f);
    // Without head to spare the boiler offers 1% of its design flow.
    rs.aa.setR(in() + fn::kAvailableHead, 0.0f);
    rs.aa.setR(in() + fn::kTemperature, 160.0f);
    call(23);
    EXPECT_NEAR(rs.aa.r(out() + pw::connection::kCapacity), 0.01 * design, 1e-4);
    // Cooling: no flow offered.
    call(25);
    EXPECT_FLOAT_EQ(rs.aa.r(out() + pw::connection::kCapacity), -88888888.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(out() + pw::connection::kAuxiliary), 0.0f);
}

TEST_F(Boiler, AutoSizedWithPumpIsSmallerByThePumpHeat) {
    setR(bo::kCapacity, 0.0f);
    setUpPlant(true);
    EXPECT_EQ(rs.aa.i(pump + pu::kServed), boiler);
    EXPECT_EQ(rs.aa.i(pump + pu::kLoop), loop);
    rs.aa.setR(loop + lr::kHeatDesignLoad, 600000.0f);
    rs.aa.setR(loop + lr::kDesignHead, 30.0f);
    size();
    const double flow = 600000.0 / (kCp * 20.0);
    EXPECT_NEAR(R(bo::kDesignFlow), flow, 1e-3);
    EXPECT_NEAR(rs.aa.r(pump + pu::kDesignFlow), flow, 1e-3);
    // The pump makes the boiler's drop plus the loop's head (no loop pump).
    const double head = rs.aa.r(pump + pu::kDesignHead);
    EXPECT_GT(head, 30.0);
    // Heat of the pump by hand: brake power gpm x ft / (3960 x 0.7), motor
    // efficiency from the table, kW x motor efficiency x 3412.14.
    const double bhp = flow * head * 60.8 / (246807.0 * 0.7);
    const double motor = EFFMOTOR(static_cast<float>(1.3 * bhp), 1);
    const double heat = bhp * 0.746 / motor * motor * 3412.14;
    EXPECT_NEAR(R(bo::kDesignCapacity), 600000.0 - heat, 1e-3 * heat);
    EXPECT_NEAR(rs.aa.r(out() + fn::kAvailableHead), head - (head - 30.0), 1e-3);
    // A given capacity is kept.
    setR(bo::kCapacity, 700000.0f);
    call(111);
    EXPECT_FLOAT_EQ(R(bo::kDesignCapacity), 700000.0f);
}

TEST_F(Boiler, HourWithItsOwnPump) {
    setUpPlant(true);
    size();
    rs.aa.setR(in() + fn::kAvailableHead, 0.0f);
    rs.aa.setR(group() + fn::kRequiredHead, 0.0f);
    hour(50.0f);
    ASSERT_EQ(rs.status(), 0);
    const double ph = rs.aa.r(pump + pu::kHeat);
    EXPECT_GT(ph, 0.0);
    // The boiler makes the rise less what the pump puts in.
    EXPECT_NEAR(R(bo::kLoad), kCp * 50.0 * 20.0 - ph, 0.5);
    EXPECT_NEAR(rs.aa.r(out() + fn::kHeatFlow), kCp * 50.0 * 20.0, 0.5);
    EXPECT_NEAR(rs.aa.r(out() + fn::kTemperature), 180.0, 1e-3);
    EXPECT_FLOAT_EQ(rs.aa.r(pump + pu::kFlow), 50.0f);
}

struct BadInput {
    const char* what;
    int word;
    float value;
    bool real;
    const char* line;
};

class BoilerBadInput : public Boiler, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BoilerBadInput, StopsTheRunNamingTheBoiler) {
    const BadInput& c = GetParam();
    if (c.real) setR(c.word, c.value);
    else setI(c.word, static_cast<std::int32_t>(c.value));
    call(201);
    EXPECT_EQ(rs.status(), 1) << c.what;
    const auto l = b.listing();
    EXPECT_GE(PlantBench::countContaining(l, c.line), 1) << c.what;
    EXPECT_GE(PlantBench::countContaining(l, "COMP 1"), 1) << c.what;
    EXPECT_EQ(boxes.requests().size(), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoilerBadInput,
    ::testing::Values(BadInput{"no input ratio", bo::kHir, 0.0f, true, "has neither a heat input"},
                      BadInput{"loop beyond its kind", bo::kLoop, 2.0f, false, "component number 2 of plant kind 2,"},
                      BadInput{"meter beyond its kind", bo::kFuelMeter, 9.0f, false,
                               "component number 9 of plant kind 13,"},
                      BadInput{"pump beyond its kind", bo::kPump, 3.0f, false, "component number 3 of plant kind 1,"}));

TEST_F(Boiler, HourlyBlock) {
    setUpPlant();
    size();
    const std::int32_t block = NEWRECORD(rs, bo::kHourlyValues + 1);
    setI(bo::kHourlyBlock, block + 1);
    hour(50.0f);
    call(62);
    auto v = [&](int k) { return rs.aa.r(block + k); };
    EXPECT_FLOAT_EQ(v(1), 50.0f);
    EXPECT_FLOAT_EQ(v(2), R(bo::kLoad));
    for (int w = bo::kElecKw; w <= bo::kAmbientTemp; ++w) EXPECT_FLOAT_EQ(v(3 + w - bo::kElecKw), R(w)) << w;
    EXPECT_FLOAT_EQ(v(17), R(bo::kMaxOutput));
    EXPECT_FLOAT_EQ(v(19), 160.0f);
    EXPECT_FLOAT_EQ(v(21), rs.aa.r(out() + fn::kTemperature));
    EXPECT_FLOAT_EQ(v(23), 180.0f);
}

TEST_F(Boiler, SummaryRecordReadBack) {
    const auto file = b.openSummaryReport();
    rs.sim.report.setI(report::entry(bo::kPshReport, 3), 1);
    rs.sys.reprt1.setI(reprt1::kNextKey, 7);
    setI(bo::kReportPsH, 1);
    setR(bo::kAuxKw, 1.5f);
    setUpPlant();
    size();
    call(50);
    ASSERT_GT(I(bo::kReportBlock), 0);
    const std::int32_t key = rs.aa.i(I(bo::kReportBlock) + rph::kKey);
    call(54);
    rs.io.close(rs.unitOf(files::kReport));
    // An unformatted sequential record: a 4-byte length, the words, the length again.
    const std::string bytes = test::slurp(file);
    ASSERT_EQ(bytes.size(), 4u + 22u * 4u + 4u);
    std::int32_t len = 0;
    std::memcpy(&len, bytes.data(), 4);
    EXPECT_EQ(len, 88);
    std::int32_t w[22];
    std::memcpy(w, bytes.data() + 4, sizeof w);
    EXPECT_EQ(w[0], 21);
    EXPECT_EQ(w[1], key);
    EXPECT_EQ(w[2], 1);
    EXPECT_EQ(w[3], 2);
    EXPECT_EQ(w[4], 17);
    EXPECT_EQ(std::string(bytes.data() + 4 + 20, 16), "HW-BOILER       ");
    EXPECT_EQ(std::string(bytes.data() + 4 + 36, 32), rs.aa.txt(loop, 8));
    float r[5];
    std::memcpy(r, bytes.data() + 4 + 68, sizeof r);
    EXPECT_FLOAT_EQ(r[0], 1.0e6f);
    EXPECT_NEAR(r[1], 1.0e6 / (kCp * 20.0), 1e-3);
    EXPECT_FLOAT_EQ(r[2], 0.0f);
    EXPECT_FLOAT_EQ(r[3], 1.25f);
    EXPECT_FLOAT_EQ(r[4], 1.5f);
}

// A boiler without an electric meter keeps the four columns of its page:
// load, electric (on a word that stays 0), fuel and auxiliary, and the three
// bin groups, so the fuel column stays under its caption.
TEST_F(Boiler, PageColumnsWithoutAnElectricMeter) {
    rs.sim.report.setI(report::entry(bo::kPshReport, 3), 1);
    setI(bo::kReportPsH, 1);
    setI(bo::kElecMeter, 0);
    setUpPlant();
    size();
    call(50);
    const std::int32_t block = I(bo::kReportBlock);
    ASSERT_GT(block, 0);
    EXPECT_EQ(rs.aa.i(block + rph::kNumStat2), 4);
    EXPECT_EQ(rs.aa.i(block + rph::kNumStat5), 3);
    auto source = [&](int k) { return rs.aa.i(rs.aa.i(block + k) + st::kSource); };
    EXPECT_EQ(source(rph::kStat2 + 2), I(bo::kFuelMeter));
    EXPECT_EQ(source(rph::kStat5 + 2), I(bo::kFuelMeter));
    const std::int32_t blank = source(rph::kStat2 + 1);
    EXPECT_EQ(rs.aa.r(blank), 0.0f);
    EXPECT_EQ(rs.aa.r(blank + 1), 0.0f);
}

// The return sweep's end of pass (39) checks the history without accepting,
// which puts the accepted fuel back on the meter node; the meter then takes
// the pass the boiler has just made, so the hour's fuel is the same on the
// meter and in the boiler's words.
TEST_F(Boiler, ReturnSweepKeepsTheMeterWithTheFuelInput) {
    setUpPlant();
    size();
    hour(50.0f);  // 500,400 Btu/h: fuel 687,950 Btu/h, accepted
    ASSERT_NEAR(meter(bo::kFuelMeter), 687950.0, 0.5);
    rs.aa.setR(in() + fn::kTemperature, 170.0f);  // the return sweep sees half the load
    call(33);
    call(39);
    // 50 gpm x 500.4 x 10 F = 250,200 Btu/h, PLR 0.2502:
    // fuel 1e6 x 1.25 x (0.1 + 0.9 x 0.2502) = 406,475 Btu/h.
    EXPECT_NEAR(R(bo::kFuelInput), 406475.0, 0.5);
    EXPECT_FLOAT_EQ(meter(bo::kFuelMeter), R(bo::kFuelInput));
}

// When the return sweep's pass changes the fuel from the accepted value, the
// gas meter must sum its nodes again: the boiler flags the meter's input node.
// A pass that leaves the fuel at the accepted value flags nothing.
TEST_F(Boiler, ReturnSweepAsksTheMeterToSumAChangedFuelAgain) {
    const std::int32_t gas = meters + 2 * pw::meter::kLength;
    std::int32_t g = gas;
    METER(rs, 203, g);
    ASSERT_EQ(rs.status(), 0);
    setUpPlant();
    size();
    const std::int32_t input = rs.aa.i(gas + pw::meter::kInputNode);
    ASSERT_GT(input, 0);
    hour(50.0f);  // fuel 687,950 Btu/h, accepted
    ITERSETNODE(rs, 0, input);
    call(33);
    call(39);  // the same pass again: nothing new for the meter
    EXPECT_EQ(ITERREQDNODE(rs, 0, input), 0);
    rs.aa.setR(in() + fn::kTemperature, 170.0f);  // half the load: fuel 406,475 Btu/h
    call(33);
    call(39);
    EXPECT_NEAR(meter(bo::kFuelMeter), 406475.0, 0.5);
    EXPECT_EQ(ITERREQDNODE(rs, 0, input), 1);
    float total = 0.0f;
    METERNODE(rs, input, total);
    EXPECT_NEAR(total, 406475.0, 0.5);
}

TEST(BoilerLabels, Table) {
    EXPECT_STREQ(boilerTypeLabel(1), "HW-BOILER       ");
    EXPECT_STREQ(boilerTypeLabel(4), "ELEC-STM-BOILER ");
    EXPECT_STREQ(boilerTypeLabel(6), "BLR-SPARE-2     ");
    EXPECT_EQ(std::string(boilerTypeLabel(0)), std::string(16, ' '));
}

}  // namespace
}  // namespace engine
