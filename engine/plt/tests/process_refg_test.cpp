// Refrigeration process loads on a hand-laid refrigeration system
// (refg_side.h): a liquid and a suction circuit whose nodes the test sets, on
// a straight-line refrigerant (P = 20 + T psia, vapour h = 100 + 0.1 T
// Btu/lb, vapour cp 0.2, saturated vapour 2 ft3/lb, superheated vapour
// v = 2 (t + 460) / (Tsat + 460)), so the state is worked out by hand.
//
// The design: 100,000 Btu/h at an evaporating temperature of 20 F with 10 F
// superheat against a process at 40 F (slope 0: the exchanger is a plain
// conductance, UA = 100,000 / (40 - 20) = 5,000 Btu/h-F, held fixed by
// detaching the refrigerant film after sizing). Liquid at 120 psia with
// h = 37 Btu/lb, reference enthalpy 10 Btu/lb, 10 psi liquid-line drop and a
// 2 F suction-line drop, suction group at 38 psia (18 F).
//   pe = 40 psia, h_out = 102 + 0.2 x 10 = 104, m = 100,000 / 67 = 1492.54 lb/h,
//   suction drop = 40 - 38 = 2 psi, required pressures 38 (outlet), 50 (inlet).
// The iterated cases (iteration B, the pressure limit) are the fixed points of
// the same equations solved in double precision below.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/csupport/summaries.h"
#include "engine/plt/hx.h"
#include "engine/plt/process.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "plant_bench.h"
#include "hourly_print.h"
#include "refg_side.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace pl = plantwords::procload;
namespace pr = plantwords::procrefg;
namespace hw = plantwords::hx;
namespace rr = rfgwords::refrigerant;
namespace ci = rfgwords::circuit;
namespace sy = rfgwords::system;
using test::PlantBench;

constexpr double kLoad = 100000.0, kTp = 40.0, kHl = 37.0, kHref = 10.0, kUa = 5000.0;
constexpr double kHout = 104.0, kMd = kLoad / (kHout - kHl), kDps = 2.0, kDl = 10.0;

using test::hv;
using test::volume;
const double kVd = volume(38.0, kHout);
double dps(double m, double v) { return kDps * std::pow(m / kMd, 1.87) * std::pow(v / kVd, 1.6); }

class RefgProcess : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    test::RefgSide side;
    std::int32_t proc = 0, refg = 0, liquidNode = 0, vapourNode = 0, ref = 0;
    float schedule = 1.0f;

    void SetUp() override {
        proc = b.lay(pw::kind::kProcessLoad, 1, pl::kLength);
        b.lay(pw::kind::kMeter, 1, pw::meter::kLength);
        const std::int32_t params = b.layParameters(0.0001f, 0.01f);
        rs.aa.setR(params + pw::params::kFlowTolerance, 1.0e-5f);
        rs.aa.setR(params + pw::params::kHeadTolerance, 0.01f);
        rs.aa.setR(params + pw::params::kEnthalpyTolerance, 0.01f);
        side.lay(b, static_cast<float>(kHref));
        ASSERT_EQ(rs.status(), 0);
        refg = side.refg;
        ref = side.ref;
        liquidNode = side.liquidNode;
        vapourNode = side.vapourNode;
        rs.aa.setI(circuit(2) + ci::kSuctionGroup, 4242);
        liquid(120.0f, static_cast<float>(kHl));
        suction(38.0f);
        rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return n; };
        rs.plt.airSide.scheduleValue = [this](RunState&, std::int32_t) { return schedule; };
        setI(pl::kKind, pl::kRefrigeration);
        setI(pr::kLiquidCircuit, 1);
        setI(pr::kSuctionCircuit, 2);
        setI(pl::kSchedule, 1);
        setI(pl::kMeter, 1);
        setR(pl::kMultiplier, 1.0f);
        setR(pl::kDesignLoad, static_cast<float>(kLoad));
        setR(pl::kProcessTemp, static_cast<float>(kTp));
        setR(pr::kDesignEvapTemp, 20.0f);
        setR(pr::kDesignSuperheat, 10.0f);
        setR(pr::kLiquidLineDp, static_cast<float>(kDl));
        setR(pr::kSuctionLineDt, 2.0f);
    }
    std::int32_t sys(int n) const { return side.sys(n); }
    std::int32_t circuit(int n) const { return side.circuit(n); }
    void liquid(float p, float h) { side.liquid(rs, p, h); }
    void suction(float p) { side.suction(rs, p); }
    void setI(int w, std::int32_t v) { rs.aa.setI(proc + w, v); }
    void setR(int w, float v) { rs.aa.setR(proc + w, v); }
    float R(int w) const { return rs.aa.r(proc + w); }
    std::int32_t I(int w) const { return rs.aa.i(proc + w); }
    void call(int mode) {
        std::int32_t r = proc;
        PROCESSALGS(rs, mode, r);
    }
    std::int32_t in() const { return I(pl::kInletNode); }
    std::int32_t out() const { return I(pl::kOutletNode); }
    float N(std::int32_t n, int w) const { return rs.aa.r(n + w); }
    // Set-up and design as the plant runs them; the nodes hang on the
    // circuit nodes the test sets.
    void setUpPlant() {
        for (int mode : {201, 202, 203}) call(mode);
        ASSERT_EQ(rs.status(), 0);
        ASSERT_GT(in(), 0);
        ASSERT_GT(out(), 0);
        side.hang(rs, in(), out());
        for (int mode : {205, 208, 209, 110, 111, 119}) call(mode);
        ASSERT_EQ(rs.status(), 0);
        rs.aa.setI(I(pl::kHx) + hw::kSupplyFluid, 0);  // the design UA every hour
    }
    void hour() {
        HISTORYINIT(rs, 1);
        call(10);
        call(31);
    }
};

TEST_F(RefgProcess, DesignStateByHand) {
    liquid(-1.0f, static_cast<float>(kHl));  // liquid pressure not yet known
    setUpPlant();
    EXPECT_EQ(I(pr::kRefrigerant), refg);
    EXPECT_EQ(I(pr::kRefEnthalpy), ref + rfgwords::node::kEnthalpy);
    EXPECT_EQ(I(pr::kSuctionGroup), 4242);
    EXPECT_EQ(rs.aa.i(I(pl::kHx) + hw::kCode), hw::kConductance);  // slope 0
    EXPECT_NEAR(R(pr::kEvapPressure), 40.0, 1e-4);
    EXPECT_NEAR(N(out(), pr::kNodeEnthalpy), kHout, 1e-4);
    EXPECT_NEAR(N(out(), pr::kNodeFlow), kMd, 1e-3);
    EXPECT_NEAR(N(out(), pr::kNodeRequiredFlow), kMd, 1e-3);
    EXPECT_NEAR(R(pr::kSuctionLineDp), kDps, 1e-4);
    EXPECT_NEAR(N(out(), pr::kNodeRequiredPressure), 38.0, 1e-4);
    EXPECT_NEAR(N(in(), pr::kNodeHeat), (kHl - kHref) * kMd, 0.05);
    EXPECT_NEAR(N(out(), pr::kNodeHeat) - N(in(), pr::kNodeHeat), kLoad, 0.05);
    EXPECT_NEAR(N(in(), pr::kNodeRequiredPressure), 50.0, 1e-4);
    EXPECT_FLOAT_EQ(N(in(), pr::kNodeTemperature), 105.0f);
    EXPECT_NEAR(R(pr::kDesignFlow), kMd, 1e-3);
    EXPECT_NEAR(R(pr::kInvDesignFlow), 1.0 / kMd, 1e-9);
    EXPECT_NEAR(R(pr::kInvLiquidDp), 0.1, 1e-7);
    EXPECT_NEAR(R(pr::kInvTotalDp), 1.0 / 12.0, 1e-7);
    EXPECT_NEAR(R(pr::kDesignVolume), kVd, 1e-5);
    EXPECT_NEAR(R(pr::kMaxFlow), 1.5 * kMd, 1e-2);
    EXPECT_NEAR(rs.aa.r(I(pl::kHx) + hw::kUaDesign), kUa, 0.05);
    EXPECT_FLOAT_EQ(rs.aa.r(I(pl::kHx) + pr::kHxTempLow), 0.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(I(pl::kHx) + pr::kHxTempHigh), 200.0f);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "has a design suction"), 0);
}

TEST_F(RefgProcess, DesignWarnsWhenTheSuctionGroupHoldsAHigherPressure) {
    suction(43.0f);  // 23 F against the 20 F the load needs
    setUpPlant();
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "has a design suction"), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "temperature lower than available from the suction group"), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "Required, Available:      20.0      23.0"), 1);
}

TEST_F(RefgProcess, PositiveSlopeGivesAUniformExchanger) {
    setR(pl::kProcessTempSlope, 5.0f);
    setUpPlant();
    EXPECT_EQ(rs.aa.i(I(pl::kHx) + hw::kCode), hw::kUniform);
}

// Hours against the hand values: iteration A alone (the suction group at
// what the load needs), iteration B (a higher suction pressure), the
// pressure-limited flow and the whole load unmet.
TEST_F(RefgProcess, HoursByHand) {
    // Iteration B at 43 psia: the fixed point of pe = 43 + dps(m, v), te = pe - 20,
    // q = UA (40 - te), m = q / (h(te, min(10, 40 - te)) - 37).
    double mB = kMd, hB = kHout, teB = 0, qB = 0;
    for (int k = 0; k < 200; ++k) {
        teB = 43.0 + dps(mB, volume(43.0, hB)) - 20.0;
        qB = kUa * (kTp - teB);
        hB = hv(teB) + 0.2 * std::min(10.0, kTp - teB);
        mB = qB / (hB - kHl);
    }
    // Pressure limit with liquid at 45 psia: m_max = md x ((45 - 40) / 10)^(1/1.87)
    // (the liquid side is the tighter one), pe = 38 + dps(m_max, v_design).
    const double mMax = kMd * std::pow(0.5, 0.5347593);
    const double teL = 38.0 + dps(mMax, kVd) - 20.0;
    const double qL = (hv(teL) + 0.2 * (kTp - teL) - kHl) * mMax;
    struct Case {
        const char* what;
        float pL, pV;
        double flow, required, unmet, te;
    };
    const Case cases[] = {
        {"suction at the need: load met at 20 F", 120, 38, kMd, kMd, 0.0, 20.0},
        {"suction above the need: iteration B", 120, 43, mB, kMd, kLoad - qB, teB},
        {"liquid pressure limits the flow", 45, 38, mMax, kMd, kLoad - qL, teL},
        {"suction above the process temperature", 120, 61, 0.0, kMd, kLoad, 20.0},
        {"no pressure differential", 38, 38, 0.0, kMd, kLoad, 20.0},
    };
    setUpPlant();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        liquid(c.pL, static_cast<float>(kHl));
        suction(c.pV);
        rs.aa.setR(out() + pr::kNodeFlow, static_cast<float>(kMd));
        hour();
        ASSERT_EQ(rs.status(), 0);
        EXPECT_NEAR(N(out(), pr::kNodeFlow), c.flow, 2e-4 * kMd);
        EXPECT_NEAR(N(out(), pr::kNodeRequiredFlow), c.required, 2e-4 * kMd);
        EXPECT_NEAR(R(pl::kUnmetLoad), c.unmet, 2e-4 * kLoad);
        EXPECT_NEAR(R(pr::kEvapTemp), c.te, 1e-3);
        // The energy balance: the refrigerant's enthalpy flow gains what is met.
        const double met = kLoad - R(pl::kUnmetLoad);
        EXPECT_NEAR(N(out(), pr::kNodeHeat) - N(in(), pr::kNodeHeat), met, 2e-4 * kLoad);
        EXPECT_NEAR(N(in(), pr::kNodeHeat), (kHl - kHref) * N(out(), pr::kNodeFlow), 0.05);
        EXPECT_FLOAT_EQ(N(in(), pr::kNodeFlow), N(out(), pr::kNodeFlow));
        EXPECT_NEAR(N(in(), pr::kNodeTemperature), c.pL - 20.0, 1e-4);
        if (c.flow > 0.0) {
            EXPECT_NEAR(N(out(), pr::kNodeEnthalpy), kHl + met / c.flow, 1e-3);
        }
    }
}

// Lines given no drops limit nothing: liquid at 45 psia, which the 10 psi
// liquid line of the other tests cannot push the whole flow through, feeds
// the whole load at 20 F (100,000 / (104 - 37) = 1492.54 lb/h), and so does
// liquid at the suction's own pressure.
TEST_F(RefgProcess, LinesWithoutDropsLimitNothing) {
    setR(pr::kLiquidLineDp, 0.0f);
    setR(pr::kSuctionLineDt, 0.0f);
    setUpPlant();
    for (float pL : {45.0f, 38.0f}) {
        SCOPED_TRACE(pL);
        liquid(pL, static_cast<float>(kHl));
        suction(38.0f);
        rs.aa.setR(out() + pr::kNodeFlow, static_cast<float>(kMd));
        hour();
        ASSERT_EQ(rs.status(), 0);
        EXPECT_NEAR(N(out(), pr::kNodeFlow), kMd, 2e-4 * kMd);
        EXPECT_NEAR(R(pl::kUnmetLoad), 0.0, 2e-4 * kLoad);
        EXPECT_NEAR(N(out(), pr::kNodeHeat) - N(in(), pr::kNodeHeat), kLoad, 2e-4 * kLoad);
    }
}

TEST_F(RefgProcess, RequiredPressuresOfAMetHour) {
    setUpPlant();
    hour();
    // Outlet: saturation at 20 F less the design suction drop; inlet: 40 psia
    // plus the liquid drop at the design flow.
    EXPECT_NEAR(N(out(), pr::kNodeRequiredPressure), 38.0, 1e-3);
    EXPECT_NEAR(N(in(), pr::kNodeRequiredPressure), 50.0, 1e-3);
    // Half the load: te = 40 - 50,000 / 5,000 = 30 F, h = 103 + 2 = 105.
    schedule = 0.5f;
    hour();
    const double m = 50000.0 / (105.0 - kHl);
    EXPECT_NEAR(R(pr::kEvapTemp), 30.0, 1e-3);
    EXPECT_NEAR(N(out(), pr::kNodeFlow), m, 1e-3 * m);
    EXPECT_NEAR(N(out(), pr::kNodeRequiredPressure), 50.0 - dps(m, volume(38.0, 105.0)), 1e-3);
    EXPECT_NEAR(N(in(), pr::kNodeRequiredPressure), 50.0 + kDl * std::pow(m / kMd, 1.87), 1e-3);
}

TEST_F(RefgProcess, FlowsBelowTheFloorAreRaised) {
    setUpPlant();
    schedule = 1.0e-7f;  // 0.01 Btu/h: 0.00015 lb/h by the formula
    hour();
    EXPECT_FLOAT_EQ(N(out(), pr::kNodeFlow), 0.01f);
    EXPECT_FLOAT_EQ(N(out(), pr::kNodeRequiredFlow), 0.01f);
}

TEST_F(RefgProcess, NoLoadDrawsNothing) {
    setUpPlant();
    schedule = 0.0f;
    hour();
    EXPECT_FLOAT_EQ(N(out(), pr::kNodeFlow), 0.0f);
    EXPECT_FLOAT_EQ(N(out(), pr::kNodeRequiredFlow), 0.0f);
    EXPECT_FLOAT_EQ(N(out(), pr::kNodeHeat), N(in(), pr::kNodeHeat));
    EXPECT_FLOAT_EQ(R(pl::kUnmetLoad), 0.0f);
}

TEST_F(RefgProcess, OverloadHoursAreCountedAndWarnedOnce) {
    setUpPlant();
    suction(61.0f);
    for (int h = 0; h < 3; ++h) {
        hour();
        call(42);
    }
    EXPECT_EQ(I(pl::kOverloadHours), 3);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "Not all of the process"), 1);
    suction(38.0f);
    hour();
    call(42);
    EXPECT_EQ(I(pl::kOverloadHours), 3);  // a met hour is not counted
}

TEST_F(RefgProcess, CircuitsOfTwoSystemsAreRefused) {
    rs.aa.setI(circuit(2) + ci::kSystem, sys(2));
    for (int mode : {201, 202}) call(mode);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "is cross-connected"), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "between two different refrigeration systems."), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].caption, "Refrigeration Errors");
}

TEST_F(RefgProcess, MissingCircuitsAreAnError) {
    setI(pr::kSuctionCircuit, 0);
    call(201);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "refrigerant liquid or suction circuit."), 1);
}

TEST_F(RefgProcess, LiquidAsWarmAsTheVapourCannotBeSized) {
    liquid(120.0f, 110.0f);  // above the 104 Btu/lb of the leaving vapour
    for (int mode : {201, 202, 203}) call(mode);
    side.hang(rs, in(), out());
    for (int mode : {205, 208, 209, 110, 111}) call(mode);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_FLOAT_EQ(N(out(), pr::kNodeFlow), 0.0f);  // no division by a negative rise
    call(119);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "carry its load."), 1);
}

TEST_F(RefgProcess, PshBlockIsTheRefrigerationLoadReport) {
    rs.sim.report.setI(report::entry(23, 3), 1);
    setI(pl::kReportPsH, 1);
    setUpPlant();
    call(50);
    ASSERT_GT(I(pl::kReportBlock), 0);
    EXPECT_EQ(rs.aa.i(I(pl::kReportBlock) + rph::kFormat), 141);
}

TEST_F(RefgProcess, HourlyValuesAndSummary) {
    setUpPlant();
    const std::int32_t block = rs.sim.iax.i(iax::kTop) + 1;
    GETAA(rs, 8);
    setI(pl::kHourlyBlock, block + 1);
    suction(43.0f);
    hour();
    call(62);
    EXPECT_FLOAT_EQ(rs.aa.r(block + 1), R(pl::kLoad));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 2), N(out(), pr::kNodeFlow));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 5), R(pl::kUnmetLoad));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 6), R(pr::kEvapTemp));
    // The hourly report prints the block under the dictionary's titles.
    test::expectHourlyTable(3, 86, test::blockColumns({"PROCESS LOAD", "REFG FLOW", "", "AUX POWER", "UNMET LOAD", "EVAP TEMP"},
                                                [&](int k) { return rs.aa.r(block + k); }));
}

}  // namespace
}  // namespace engine
