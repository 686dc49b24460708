// Pumps: sizing worked by hand from brake power = gpm x ft x SG / (3960 x
// efficiency), the motor table at its row boundaries, sizing to a given kW,
// the checks after sizing with their lines, the head curve at and beyond
// shut-off and run-out, staging, speed control, power, drive loss, the meter
// node and the hourly block. The head curve is the quadratic
// H(x) = 1.2 + 0.1 x - 0.3 x^2 and the power curve P(x) = 0.3 + 0.7 x, so
// every expected value below comes from those formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/blocks.h"
#include "engine/fortio/units.h"
#include "test_util.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/plt/fluid.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "platform/msgbox.h"
#include "plant_bench.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace pu = plantwords::pump;
namespace lf = plantwords::loopfluid;
using test::PlantBench;

constexpr double c0 = 1.2, c1 = 0.1, c2 = -0.3;
double H(double x) { return c0 + c1 * x + c2 * x * x; }
// Flow ratio at which H(x) = h (the root above 0).
double Hinv(double h) { return (-c1 - std::sqrt(c1 * c1 - 4.0 * c2 * (c0 - h))) / (2.0 * c2); }
double P(double x) { return 0.3 + 0.7 * x; }

std::string named(const char* tail) { return "Pump: COMP 1" + std::string(26, ' ') + tail; }

class Pump : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t pump = 0, loop = 0, headCurve = 0, powerCurve = 0, params = 0;

    std::int32_t curveRecord(int type, double a, double bb, double c) {
        return b.curveRecord(type, static_cast<float>(a), static_cast<float>(bb), static_cast<float>(c));
    }
    void SetUp() override {
        pump = b.lay(pw::kind::kPump, 1, pu::kLength);
        loop = b.lay(pw::kind::kLoop, 1, 340);
        params = b.lay(pw::kind::kParameters, 1, pw::params::kLength);
        rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, params);
        rs.aa.setR(params + pw::params::kLoadTolerance, 0.01f);
        rs.aa.setR(loop + lf::kDensity, 62.3f);
        rs.aa.setR(loop + lf::kCapacityFactor, 500.4f);
        rs.aa.setR(loop + lf::kViscosity, 0.000752f);
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        headCurve = curveRecord(curve::kQuadratic, c0, c1, c2);
        powerCurve = curveRecord(curve::kLinear, 0.3, 0.7, 0.0);
        setI(pu::kLoop, loop);
        setR(pu::kNumber, 1.0f);
        setR(pu::kFlowRatio, 1.0f);
        setR(pu::kHeadRatio, 1.0f);
        setR(pu::kMechEff, 0.70f);
        setI(pu::kMotorClass, 1);
        setI(pu::kControl, 1);
        setR(pu::kMaxRatio, 1.5f);
        setR(pu::kSpeedExp, 3.0f);
        setI(pu::kHeadCurve, headCurve);
        setI(pu::kPowerCurve, powerCurve);
        setR(pu::kOnFraction, 1.0f);
    }
    void setI(int w, std::int32_t v) { rs.aa.setI(pump + w, v); }
    void setR(int w, float v) { rs.aa.setR(pump + w, v); }
    float R(int w) const { return rs.aa.r(pump + w); }
    void call(int mode) {
        std::int32_t r = pump;
        PUMP(rs, mode, r);
    }
    // Sizes at the owner's flow and head and runs the checks.
    void size(float flow, float head) {
        setR(pu::kFlow, flow);
        setR(pu::kHeadWanted, head);
        call(111);
        call(119);
    }
};

TEST_F(Pump, SizingByHand) {
    size(100.0f, 60.0f);
    // Brake power gpm x ft x SG / (3960 x eff) (SG of 62.3 lb/ft3 is 1); the
    // engine's divisor of 246807 lb gpm ft per hp agrees within 0.1%.
    const double bhp = 100.0 * 60.0 * 1.0 / (3960.0 * 0.70);
    EXPECT_FLOAT_EQ(R(pu::kMotorEff), 0.81f);  // motor of 1.3 x 2.16 = 2.81 hp: the 3.9 hp row
    const double kw = bhp * 0.746 / 0.81;
    EXPECT_NEAR(R(pu::kDesignKw), kw, 0.001 * kw);
    EXPECT_NEAR(R(pu::kDesignKw) / 0.746 * 0.81, 2.1636, 0.0001);
    EXPECT_NEAR(R(pu::kDesignKw), 1.9927, 0.0001);
    EXPECT_NEAR(R(pu::kHeat), 5507.0, 1.0);
    EXPECT_NEAR(R(pu::kRise), 0.110, 0.0005);
    EXPECT_FLOAT_EQ(R(pu::kTotalFlow), 100.0f);
    EXPECT_FLOAT_EQ(R(pu::kDesignHead), 60.0f);
    EXPECT_EQ(rs.status(), 0);
    // Run-out flow and shut-off head from the quadratic.
    EXPECT_NEAR(R(pu::kRunout), Hinv(0.01) * 100.0, 0.01);
    // Shut-off: the curve's highest head, at its hump (x = -c1 / 2 c2 = 1/6,
    // 1.208333), above the head at a flow ratio of 0.01 (1.20097).
    EXPECT_NEAR(R(pu::kShutoff), H(-c1 / (2.0 * c2)) * 60.0, 0.001);
    EXPECT_NEAR(R(pu::kTotalFlowInv), 0.01f, 1e-7);
}

TEST_F(Pump, BankSizingDividesTheFlow) {
    setR(pu::kNumber, 2.4f);
    call(201);  // rounds to 2
    setI(pu::kHeadCurve, headCurve);
    setI(pu::kPowerCurve, powerCurve);
    EXPECT_FLOAT_EQ(R(pu::kNumber), 2.0f);
    size(200.0f, 60.0f);
    EXPECT_FLOAT_EQ(R(pu::kDesignFlow), 100.0f);
    EXPECT_FLOAT_EQ(R(pu::kTotalFlow), 200.0f);
    EXPECT_NEAR(R(pu::kTotalKw), 2.0 * R(pu::kDesignKw), 1e-5);
    // The design rise divides the bank's heat by one pump's flow.
    EXPECT_NEAR(R(pu::kRise), R(pu::kTotalKw) * 0.81 * 3412.14 / (500.4 * 100.0), 1e-4);
}

TEST(EffMotor, RowBoundaries) {
    struct Case {
        float hp;
        float eff[3];
    };
    const Case cases[] = {
        {0.05f, {0.40f, 0.40f, 0.40f}},    {0.0501f, {0.49f, 0.49f, 0.49f}}, {0.333f, {0.66f, 0.66f, 0.66f}},
        {0.3331f, {0.70f, 0.76f, 0.80f}},  {139.9f, {0.90f, 0.941f, 0.95f}}, {140.0f, {0.91f, 0.95f, 0.962f}},
        {1.0e6f, {0.91f, 0.95f, 0.962f}},  {0.0f, {0.40f, 0.40f, 0.40f}},
    };
    for (const auto& c : cases)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(EFFMOTOR(c.hp, k + 1), c.eff[k]) << c.hp << " class " << k + 1;
}

TEST_F(Pump, GivenMotorEfficiencyBypassesTheTable) {
    setR(pu::kMotorEffGiven, 0.9f);
    size(100.0f, 60.0f);
    EXPECT_FLOAT_EQ(R(pu::kMotorEff), 0.9f);
    const double kw = 100.0 * 60.0 / (3960.0 * 0.7) * 0.746 / 0.9;
    EXPECT_NEAR(R(pu::kDesignKw), kw, 0.001 * kw);
}

TEST_F(Pump, GivenKwInEachInputCase) {
    struct Case {
        const char* what;
        float flow, head;
    };
    const Case cases[] = {{"head and flow", 100.0f, 60.0f}, {"head only", 0.0f, 60.0f},
                          {"flow only", 100.0f, 0.0f},      {"neither", 0.0f, 0.0f}};
    for (const auto& c : cases) {
        setR(pu::kFlowGiven, c.flow);
        setR(pu::kHeadGiven, c.head);
        setR(pu::kKwGiven, 2.5f);
        setR(pu::kFlow, 100.0f);
        setR(pu::kHeadWanted, 60.0f);
        call(111);
        EXPECT_EQ(rs.status(), 0) << c.what;
        EXPECT_NEAR(R(pu::kDesignKw), 2.5, 0.025) << c.what;
        // The words kept fixed by the input stay as given.
        if (c.flow > 0.0f) {
            EXPECT_FLOAT_EQ(R(pu::kDesignFlow), 100.0f) << c.what;
        }
        if (c.head > 0.0f) {
            EXPECT_FLOAT_EQ(R(pu::kDesignHead), 60.0f) << c.what;
        }
        // kW consistent with the final flow, head and efficiencies.
        const double kw = R(pu::kDesignFlow) * R(pu::kDesignHead) * 62.3 / (R(pu::kEff) * 246807.0) * 0.746 /
                          R(pu::kMotorEff);
        EXPECT_NEAR(R(pu::kDesignKw), kw, 1e-4 * kw) << c.what;
    }
}

TEST_F(Pump, GivenKwWithNothingToScaleFails) {
    setR(pu::kKwGiven, 2.5f);
    setR(pu::kFlow, 0.0f);
    setR(pu::kHeadWanted, 60.0f);
    call(111);
    EXPECT_EQ(rs.status(), 1);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, named(" design calcs could not")), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "find a solution in 10 iterations.  Check input for"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "consistency, or allow program to calculate kW."), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Pump design calcs have failed -\n\rCheck input for consistency");
    EXPECT_EQ(boxes.requests()[0].caption, "PUMP Errors");
}

TEST_F(Pump, NoMechanicalEfficiencyIsAnError) {
    setR(pu::kMechEff, 0.0f);
    setR(pu::kFlow, 100.0f);
    setR(pu::kHeadWanted, 60.0f);
    call(111);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_TRUE(std::isfinite(R(pu::kDesignKw)));
}

std::string fmt(const char* f, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

TEST_F(Pump, ChecksAfterSizing) {
    struct Case {
        const char* what;
        float flowGiven, headGiven, kwGiven, maxRatio, flowAsked, headAsked;
        int status;
        const char* line1;
        std::string line2;
    };
    const double x25 = Hinv(0.25);
    const Case cases[] = {
        {"zero flow", 0, 0, 0, 1.5f, 0.0f, 60.0f, 1, " has zero design flow.  If attached to",
         "a DHW loop, make sure the recirculation flow is "},
        {"flow short", 50, 0, 0, 1.5f, 100.0f, 60.0f, 0, " has a total user-specified flow",
         "of       50.0 gpm, but the loop flow is      100.0 gpm."},
        {"head short", 0, 40, 0, 1.5f, 100.0f, 60.0f, 0, " has a user-specified head",
         "of       40.0 feet, required head is       60.0 feet."},
        {"efficiency caution", 100, 60, 2.5f, 1.5f, 100.0f, 60.0f, 0, " has user specified",
         "be recalculated as"},
        {"efficiency error", 100, 60, 0.5f, 1.5f, 100.0f, 60.0f, 1, " has user specified",
         "Calculated mechanical efficiency ="},
        {"maximum ratio reset", 0, 0, 0, 3.0f, 100.0f, 60.0f, 0, " has a PUMP-MAX-RATIO greater",
         "MAX-RATIO will be reset to " + fmt("%4.2f", x25)},
    };
    setI(pu::kServed, loop);
    for (const auto& c : cases) {
        rs.setStatus(0);
        boxes.clear();
        const std::size_t before = b.listing().size();
        setR(pu::kFlowGiven, c.flowGiven);
        setR(pu::kHeadGiven, c.headGiven);
        setR(pu::kKwGiven, c.kwGiven);
        setR(pu::kMaxRatio, c.maxRatio);
        size(c.flowAsked, c.headAsked);
        EXPECT_EQ(rs.status(), c.status) << c.what;
        auto l = b.listing();
        l.erase(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(PlantBench::countContaining(l, named(c.line1)), 1) << c.what;
        EXPECT_EQ(PlantBench::countContaining(l, c.line2), 1) << c.what;
        if (c.kwGiven > 0.0f) {
            // The efficiency that makes the given kW at 100 gpm and 60 ft.
            const double eff = 100.0 * 60.0 / (3960.0 * R(pu::kDesignKw) / 0.746 * R(pu::kMotorEff));
            EXPECT_NEAR(R(pu::kEff), eff, 0.001 * eff) << c.what;
            const double shownEff = R(pu::kEff);
            const std::string shown = c.status == 1 ? fmt("%10.3f", shownEff) : fmt("%6.3f", shownEff);
            EXPECT_EQ(PlantBench::countContaining(l, c.line2 + shown), 1) << c.what << shown;
        }
        if (c.status == 1) {
            ASSERT_EQ(boxes.requests().size(), 1u) << c.what;
            EXPECT_EQ(boxes.requests()[0].caption, "PUMP Errors");
        } else {
            EXPECT_TRUE(boxes.requests().empty()) << c.what;
        }
    }
    EXPECT_NEAR(R(pu::kMaxRatio), x25, 1e-4);
}


// ---- the hour ---------------------------------------------------------------

class PumpHour : public Pump {
protected:
    double kw1 = 0;
    void SetUp() override {
        Pump::SetUp();
        size(100.0f, 60.0f);
        kw1 = R(pu::kDesignKw);
    }
    void run(float flow, float head, float on = 1.0f) {
        setR(pu::kFlow, flow);
        setR(pu::kHeadWanted, head);
        setR(pu::kOnFraction, on);
        call(31);
    }
};

TEST_F(PumpHour, HeadAtAFlow) {
    const double runout = Hinv(0.01) * 100.0;
    struct Case {
        float flow;
        double head;
    };
    const Case cases[] = {{50.0f, H(0.5) * 60.0}, {0.0f, H(0.0) * 60.0}, {static_cast<float>(runout) + 0.01f, 0.01},
                          {300.0f, 0.01}};
    for (const auto& c : cases) {
        setR(pu::kFlow, c.flow);
        call(21);
        EXPECT_NEAR(R(pu::kHead), c.head, 1e-3) << c.flow;
    }
}

TEST_F(PumpHour, FlowAtAHead) {
    struct Case {
        float head;
        double flow;
    };
    const double hump = H(-c1 / (2.0 * c2)) * 60.0;
    // A head between the one at a flow ratio of 0.01 and the hump's is made
    // on the curve's falling side (the pump's stable point), not refused.
    const double between = H(0.01) * 60.0 + 0.01;
    const Case cases[] = {{80.0f, 0.01},                                    // beyond shut-off
                          {static_cast<float>(hump) + 0.01f, 0.01},
                          {static_cast<float>(between), Hinv(between / 60.0) * 100.0},
                          {60.0f, 100.0},                                   // design point
                          {66.0f, Hinv(1.1) * 100.0},
                          {30.0f, 150.0}};                                  // limited to the maximum ratio
    for (const auto& c : cases) {
        setR(pu::kHeadWanted, c.head);
        call(22);
        EXPECT_NEAR(R(pu::kFlow), c.flow, 0.01) << c.head;
    }
}

TEST_F(PumpHour, OneSpeedSinglePump) {
    run(50.0f, 40.0f);
    EXPECT_FLOAT_EQ(R(pu::kSpeed), 1.0f);
    EXPECT_FLOAT_EQ(R(pu::kRunning), 1.0f);
    EXPECT_NEAR(R(pu::kHead), H(0.5) * 60.0, 1e-3);
    EXPECT_NEAR(R(pu::kPowerValue), P(0.5), 1e-6);
    const double e = kw1 * P(0.5);
    EXPECT_NEAR(R(pu::kKw), e, 1e-5);
    EXPECT_NEAR(R(pu::kHeat), e * 3412.14 * 0.81, 0.01);
    EXPECT_NEAR(R(pu::kRise), e * 3412.14 * 0.81 / (500.4 * 50.0), 1e-5);
    EXPECT_FLOAT_EQ(R(pu::kLossHour), 0.0f);
    // Half the hour on: half the energy.
    run(50.0f, 40.0f, 0.5f);
    EXPECT_NEAR(R(pu::kKw), 0.5 * e, 1e-5);
}

TEST_F(PumpHour, BeyondShutOffAndRunOut) {
    run(50.0f, 100.0f);  // head wanted above shut-off: at most 0.01 gpm
    EXPECT_FLOAT_EQ(R(pu::kFlow), 0.01f);
    EXPECT_NEAR(R(pu::kHead), H(0.0001) * 60.0, 1e-3);
    run(300.0f, 10.0f);  // beyond run-out: cut to it
    EXPECT_NEAR(R(pu::kFlow), Hinv(0.01) * 100.0, 0.01);
    EXPECT_NEAR(R(pu::kHead), 0.6, 0.01);
}

TEST_F(Pump, StagingBringsInAPumpJustAboveAMultiple) {
    setR(pu::kNumber, 3.0f);
    size(300.0f, 60.0f);
    struct Case {
        float flow;
        float running;
    };
    // One pump at full speed and 60 ft moves Hinv(1.0) x 100 = 100 gpm.
    const Case cases[] = {{99.0f, 1}, {100.0f, 1}, {101.0f, 2}, {199.9f, 2}, {200.0f, 2}, {200.5f, 3}, {290.0f, 3}};
    for (const auto& c : cases) {
        setR(pu::kFlow, c.flow);
        setR(pu::kHeadWanted, 60.0f);
        call(31);
        EXPECT_FLOAT_EQ(R(pu::kRunning), c.running) << c.flow;
        EXPECT_FLOAT_EQ(R(pu::kSpeed), 1.0f);  // one speed: staged, never slowed
        EXPECT_NEAR(R(pu::kStageFlow), 100.0, 1e-3);
        const double x = c.flow / (100.0 * c.running);
        EXPECT_NEAR(R(pu::kKw), R(pu::kDesignKw) * P(x) * c.running, 1e-4) << c.flow;
    }
}

// Speed that makes head h (ft) at flow ratio x: c0 s^2 + c1 x s + c2 x^2 = h / 60.
double speedFor(double x, double h) {
    const double a = c0, bb = c1 * x, c = c2 * x * x - h / 60.0;
    return (-bb + std::sqrt(bb * bb - 4.0 * a * c)) / (2.0 * a);
}

TEST_F(PumpHour, SpeedControl) {
    const double root = speedFor(0.5, 40.0);
    ASSERT_GT(root, 0.5);
    ASSERT_LT(root, 0.95);
    struct Case {
        int control;
        float low;
        double speed;
    };
    const Case cases[] = {
        {pu::kVarSpeed, 0.3f, root},  {pu::kVarSpeed, 0.95f, 0.95},  // variable speed: not below the minimum
        {pu::kTwoSpeed, 0.5f, 1.0},   {pu::kTwoSpeed, 0.95f, 0.95},  // two speeds: low only when the root is at or below it
    };
    setR(pu::kDriveLoss, 0.05f);
    call(111);  // design drive loss
    for (const auto& c : cases) {
        setI(pu::kControl, c.control);
        setR(pu::kMinSpeed, c.low);
        run(50.0f, 40.0f);
        const double s = c.speed;
        EXPECT_NEAR(R(pu::kSpeed), s, 1e-4) << c.control << " " << c.low;
        EXPECT_NEAR(R(pu::kFullSpeedRatio), 0.5 / s, 1e-4);
        EXPECT_NEAR(R(pu::kSpeedPower), s * s * s, 1e-4);
        EXPECT_NEAR(R(pu::kHead), H(0.5 / s) * 60.0 * s * s, 1e-3);
        if (s == root) {
            EXPECT_NEAR(R(pu::kHead), 40.0, 0.01);  // the root makes the head wanted
        }
        const double e = kw1 * s * s * s * P(0.5 / s);
        const double loss = c.control == pu::kVarSpeed ? 0.05 * kw1 : 0.0;  // no loss curve: 1.0
        EXPECT_NEAR(R(pu::kLossHour), loss, 1e-5);
        EXPECT_NEAR(R(pu::kKw), e + loss, 1e-4);
        EXPECT_NEAR(R(pu::kHeat), e * 3412.14 * 0.81, 0.05);  // the drive loss stays out of the fluid
    }
    // No time on: no drive loss and no division by zero.
    setI(pu::kControl, pu::kVarSpeed);
    run(50.0f, 40.0f, 0.0f);
    EXPECT_EQ(R(pu::kKw), 0.0f);
    EXPECT_EQ(R(pu::kLossHour), 0.0f);
}

TEST_F(PumpHour, SpeedExponent) {
    setI(pu::kControl, pu::kVarSpeed);
    setR(pu::kSpeedExp, 2.5f);
    run(50.0f, 40.0f);
    const double s = speedFor(0.5, 40.0);
    EXPECT_NEAR(R(pu::kKw), kw1 * std::pow(s, 2.5) * P(0.5 / s), 1e-4);
}

TEST_F(PumpHour, MeterNodeFlaggedOnlyWhenThePowerMoves) {
    const std::int32_t meter = NEWNODE(rs, 1, 0, pump, 0, 11, 1, 0, 1.0f);
    call(203);
    const std::int32_t node = rs.aa.i(pump + pu::kMeter);
    ASSERT_GT(node, 0);
    EXPECT_EQ(rs.aa.i(node + node::kType), 11);
    EXPECT_EQ(rs.aa.i(node + node::kSubtype), 2);
    EXPECT_EQ(rs.aa.i(node + node::kEndUse), 7);
    EXPECT_EQ(rs.aa.i(node + node::kKey1), loop);
    rs.aa.setI(node + node::kLink, meter);
    run(50.0f, 40.0f);
    EXPECT_EQ(rs.aa.i(meter + node::kIterFlag), pump);
    EXPECT_NEAR(rs.aa.r(node + node::kSecondVar), R(pu::kKw), 1e-7);
    rs.aa.setI(meter + node::kIterFlag, 0);
    run(50.0f, 40.0f);  // the same power: no flag
    EXPECT_EQ(rs.aa.i(meter + node::kIterFlag), 0);
    run(50.2f, 40.0f);  // within the 1% load tolerance
    EXPECT_EQ(rs.aa.i(meter + node::kIterFlag), 0);
    run(60.0f, 40.0f);
    EXPECT_EQ(rs.aa.i(meter + node::kIterFlag), pump);
    rs.aa.setI(meter + node::kIterFlag, 0);
    call(30);  // off: the meter loses the pump's power and is flagged
    EXPECT_EQ(rs.aa.i(meter + node::kIterFlag), pump);
    EXPECT_EQ(rs.aa.r(node + node::kSecondVar), 0.0f);
    EXPECT_EQ(R(pu::kFlow), 0.0f);
    EXPECT_EQ(R(pu::kHeadWanted), -88888.0f);
    for (int w = pu::kRunning; w <= pu::kPowerValue; ++w) EXPECT_EQ(R(w), 0.0f) << w;
}

TEST_F(PumpHour, HourlyBlockOfSeventeenValues) {
    const std::int32_t block = rs.sim.iax.i(iax::kTop) + 1;
    GETAA(rs, 18);
    rs.aa.setR(block + 17, -5.0f);  // the word past the block
    setI(pu::kHourlyBlock, block);  // block pointer + 1: values at block .. block + 16
    setI(pu::kControl, pu::kVarSpeed);
    run(50.0f, 40.0f);
    call(62);
    const int words[] = {67, 80, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 81, 82, 83};
    for (int k = 0; k < 17; ++k) EXPECT_EQ(rs.aa.r(block + k), R(words[k])) << k;
    EXPECT_EQ(rs.aa.r(block + 17), -5.0f);
    // The block-type row of pumps holds 17 slots.
    EXPECT_EQ(rs.sys.hrpsys.i(4 * 15 + 4), 61);
    EXPECT_EQ(rs.sys.hrpsys.i(4 * 15 + 5), pu::kHourlyValues);
}

TEST(PumpLabels, ByControlAndBank) {
    EXPECT_STREQ(pumpControlLabel(1, 1), "   ONE-SPEED");
    EXPECT_STREQ(pumpControlLabel(2, 1), "   TWO-SPEED");
    EXPECT_STREQ(pumpControlLabel(3, 1), "   VAR-SPEED");
    EXPECT_STREQ(pumpControlLabel(1, 2), "      STAGED");
    EXPECT_STREQ(pumpControlLabel(2, 3), "2-SPD&STAGED");
    EXPECT_STREQ(pumpControlLabel(3, 4), "  VFD&STAGED");
}


// The two summary records of mode 54, read back from the framed report file
// by a reader of its own: each record is a byte count, the words, the count again.
TEST_F(Pump, SummaryRecordsReadBack) {
    const auto file = b.openSummaryReport();
    rs.sim.report.setI(report::entry(pu::kPshReport, 3), 1);
    rs.sys.reprt1.setI(reprt1::kNextKey, 7);
    setR(pu::kNumber, 2.0f);
    setI(pu::kControl, pu::kVarSpeed);
    setI(pu::kReportPsH, 1);
    setI(pu::kServed, loop);
    size(200.0f, 60.0f);
    call(50);
    ASSERT_GT(rs.aa.i(pump + pu::kPshBlock), 0);
    ASSERT_GT(rs.aa.i(pump + pu::kHeadStat), 0);
    call(54);
    rs.io.close(rs.unitOf(files::kReport));
    const std::string bytes = test::slurp(file);
    std::vector<std::vector<std::int32_t>> recs;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::uint32_t n = 0, tail = 0;
        std::memcpy(&n, bytes.data() + at, 4);
        ASSERT_LE(at + 8 + n, bytes.size());
        std::memcpy(&tail, bytes.data() + at + 4 + n, 4);
        ASSERT_EQ(n, tail);
        std::vector<std::int32_t> w(n / 4);
        std::memcpy(w.data(), bytes.data() + at + 4, n);
        recs.push_back(w);
        at += 8 + n;
    }
    ASSERT_EQ(recs.size(), 2u);
    const std::int32_t key = 7;
    EXPECT_EQ(recs[0], (std::vector<std::int32_t>{5, key, 1, 1, 1, 2}));
    const auto& r = recs[1];
    ASSERT_EQ(r.size(), 21u);
    EXPECT_EQ(r[0], 20);
    EXPECT_EQ(r[1], key);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[3], 2);
    EXPECT_EQ(r[4], 16);
    std::string served(32, ' ');
    std::memcpy(served.data(), &r[5], 32);
    EXPECT_EQ(served, "LOOP 1" + std::string(26, ' '));
    auto real = [&](std::size_t i) {
        float f;
        std::memcpy(&f, &r[i], 4);
        return f;
    };
    EXPECT_FLOAT_EQ(real(13), 200.0f);
    EXPECT_FLOAT_EQ(real(14), 60.0f);
    EXPECT_FLOAT_EQ(real(15), R(pu::kTotalKw));
    std::string label(12, ' ');
    std::memcpy(label.data(), &r[16], 12);
    EXPECT_EQ(label, "  VFD&STAGED");
    EXPECT_FLOAT_EQ(real(19), 0.7f);
    EXPECT_FLOAT_EQ(real(20), R(pu::kMotorEff));
}

TEST_F(Pump, NoPshPageWithoutTheFlagOrTheReport) {
    for (int flag : {0, 1}) {
        rs.sim.report.setI(report::entry(pu::kPshReport, 3), flag);
        setI(pu::kReportPsH, 1 - flag);
        setI(pu::kPshBlock, 0);
        call(50);
        EXPECT_EQ(rs.aa.i(pump + pu::kPshBlock), 0) << flag;
        EXPECT_GT(rs.aa.i(pump + pu::kHeadStat), 0);
        call(54);  // nothing to write, no file open: no failure
    }
}


TEST_F(Pump, APumpNothingServesIsNotChecked) {
    setR(pu::kFlow, 0.0f);
    setR(pu::kHeadWanted, 0.0f);
    call(119);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_TRUE(boxes.requests().empty());
}

}  // namespace
}  // namespace engine
