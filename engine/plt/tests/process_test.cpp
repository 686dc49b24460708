// Process loads on a hand-laid loop. The DHW kind against the mixing
// balance (hot flow = use x (Tu - Tm) / (Ts - Tm), load = hot flow x 500.4 x
// (Tm - Ts)); the fluid kind against the effectiveness of a counterflow
// exchanger whose process side is of infinite capacity (slope 0), so that
// e = 1 - exp(-UA / Cs) with Cs = gpm x 500.4. The exchanger's loop-side
// film is fixed at its design value (the fixture detaches the loop fluid
// from the exchanger after sizing), so UA is the design UA of the duty
// 100,000 Btu/h from 180 F at 9.992 gpm to a process at 140 F:
// e = 0.5, UA = Cs ln 2. Expected values are computed below in double
// precision from those formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/summaries.h"
#include "engine/fortio/units.h"
#include "engine/curves.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/loop.h"
#include "engine/plt/process.h"
#include "plant_bench.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace pl = plantwords::procload;
namespace pn = plantwords::procnode;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;
namespace hw = plantwords::hx;
using test::PlantBench;

// Btu/h carried by 1 gpm per degree F: 8.34 lb/gal x 60 min/h. The fixture writes the same figure
// into the loop, so hand values and engine agree on it.
constexpr double kCp = 500.4;

// Fixture for the DHW and fluid kinds. SetUp lays the loop, fluid, meter and zone; a test then
// picks dhwKind() or fluidKind(), changes single words of the record, runs setUpPlant() once and
// calls hour() for each hour it checks. Heat taken from the heating loop is negative in the hourly
// loads, so shortfalls are negative too.
class ProcessLoad : public ::testing::Test {
protected:
    PlantBench b;
    // Refers into b, so b has to be declared first: members are initialised in the order of their
    // declaration.
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t loop = 0, proc = 0, meters = 0, zone = 0, supply = 0, ret = 0;
    // Read through the schedule hooks when the engine asks for a value, so a test can change them
    // between hours without another set-up.
    float schedule = 1.0f, auxSchedule = 0.5f;

    std::int32_t constantCurve(float a) {
        // The top of the array is read before GETAA extends it, which makes j the first word of
        // the new space.
        const std::int32_t j = rs.sim.iax.i(iax::kTop) + 1;
        GETAA(rs, 60);
        rs.aa.setI(j + curve::kType, curve::kLinear);
        rs.aa.setI(j + curve::kVariables, 1);
        rs.aa.setR(j + curve::kXMin, -1000.0f);
        rs.aa.setR(j + curve::kXMax, 1000.0f);
        for (int w : {curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        // No other coefficient is set, so the property is the same at any temperature and the hand
        // values need no property tables.
        rs.aa.setR(j + curve::coefficient(1), a);
        return j;
    }
    void SetUp() override {
        loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        proc = b.lay(pw::kind::kProcessLoad, 1, pl::kLength);
        meters = b.lay(pw::kind::kMeter, 1, pw::meter::kLength);
        const std::int32_t params = b.lay(pw::kind::kParameters, 1, pw::params::kLength);
        const std::int32_t fluid = b.lay(pw::kind::kFluid, 1, pw::fluid::kLength);
        rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, params);
        // The load tolerance decides which shortfalls count: a miss of 1/20000 of the load
        // (0.00005) lies under this 0.0001 and is reported as zero.
        rs.aa.setR(params + pw::params::kLoadTolerance, 0.0001f);
        rs.aa.setR(params + pw::params::kFlowTolerance, 0.01f);
        rs.aa.setR(params + pw::params::kTempTolerance, 0.01f);
        rs.aa.setR(params + pw::params::kHeadTolerance, 0.1f);
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
        rs.aa.setI(fluid + pw::fluid::kKindCode, pw::fluid::kWater);
        rs.aa.setI(fluid + pw::fluid::kLowDensity, constantCurve(60.8f));
        rs.aa.setI(fluid + pw::fluid::kLowLogViscosity, constantCurve(std::log10(0.35f)));
        rs.aa.setI(fluid + pw::fluid::kLowSpecificHeat, constantCurve(1.0f));
        rs.aa.setI(fluid + pw::fluid::kLowConductivity, constantCurve(0.39f));
        rs.aa.setI(loop + lf::kFluid, fluid);
        rs.aa.setI(loop + 35, fluid);
        rs.aa.setI(loop + lf::kModelFlag, lf::kPowerLaws);
        // The loop's fluid state from the water record; the capacity factor
        // of the hand values.
        H2OPROP_FT(rs, loop, 180.0f);
        // Has to follow H2OPROP_FT, so that the value the hand formulas use is the one left
        // standing.
        rs.aa.setR(loop + lf::kCapacityFactor, static_cast<float>(kCp));
        rs.aa.setR(loop + lr::kOnFraction, 1.0f);
        rs.aa.setI(loop + lr::kPassState, plantwords::loopstate::kHeat);
        // The loop's two attachment points with one node each.
        const std::int32_t sc = NEWRECORD(rs, 20), rc = NEWRECORD(rs, 20);
        rs.aa.setI(loop + lr::kSupplyCircuit, sc);
        rs.aa.setI(loop + lr::kReturnCircuit, rc);
        supply = NEWNODE(rs, loop, 0, sc, 0, 51, 2, 0, 1.0f);
        ret = NEWNODE(rs, loop, 0, rc, 0, 52, 1, 0, 1.0f);
        // The heads that the design checks work from: 100 ft offered at the supply, and 3 ft
        // needed at the return on top of the load's own drop.
        rs.aa.setR(supply + fn::kAvailableHead, 100.0f);
        rs.aa.setR(ret + fn::kAvailableHead, 0.0f);
        rs.aa.setR(ret + fn::kRequiredHead, 3.0f);
        zone = NEWRECORD(rs, 400);
        // Zone 1 is the blank record above; any other number gives 0, meaning no zone.
        rs.plt.airSide.zoneIndex = [this](RunState&, std::int32_t n) { return n == 1 ? zone : 0; };
        rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return n; };
        // Schedule 2 is the auxiliary one. Other numbers read the load schedule, so a test can
        // move the two independently.
        rs.plt.airSide.scheduleValue = [this](RunState&, std::int32_t i) { return i == 2 ? auxSchedule : schedule; };
        setI(pl::kLoop, 1);
        setI(pl::kSchedule, 1);
        setR(pl::kMultiplier, 1.0f);
    }
    void fluidKind() {
        setI(pl::kKind, pl::kFluid);
        setI(pl::kLoopService, 1);
        // These figures make the exchanger easy to solve: 100,000 / (500.4 x 20) = 9.992 gpm, Cs =
        // 5,000 Btu/h-F, and a 20 F drop out of the 40 F between supply and process gives e = 0.5.
        setR(pl::kDesignLoad, 100000.0f);
        setR(pl::kProcessTemp, 140.0f);
        setR(pl::kDesignSupplyTemp, 180.0f);
        setR(pl::kDesignDt, 20.0f);
        // The three drops add up to the design head of 10 ft that the sizing, head-warning and
        // unlimited-flow tests rely on.
        setR(pl::kHead1, 4.0f);
        setR(pl::kHead2, 3.0f);
        setR(pl::kHead3, 3.0f);
        setI(pl::kValveType, 2);
        // Mode 2 caps the flow at 1.1 times design; mode 0 leaves it without a limit.
        setI(pl::kFlowLimitMode, 2);
        setI(pl::kHxType, hw::kCounterflow);
        rs.aa.setR(supply + fn::kTemperature, 180.0f);
        // Node heat flows are counted from this 180 F and not from the hour's supply temperature,
        // which is why FluidHourByHand subtracts 180 after running an hour at 190 F.
        rs.aa.setR(loop + lr::kOutletTemp, 180.0f);
    }
    void dhwKind() {
        setI(pl::kKind, pl::kDhw);
        // For the DHW kind the design load is a use flow in gpm, not Btu/h as for the fluid kind.
        setR(pl::kDesignLoad, 2.0f);
        setR(pl::kProcessTemp, 120.0f);
        rs.aa.setR(supply + fn::kTemperature, 140.0f);
        // The design flow is worked from this inlet temperature, while the hourly mixing takes the
        // make-up temperature on the next line; tests that vary the mains change just the latter.
        rs.aa.setR(loop + lr::kDhwDesignInlet, 50.0f);
        rs.aa.setR(loop + lr::kMakeupTemp, 50.0f);
    }
    // Set-up, design and sizing as the plant runs them.
    void setUpPlant(bool fixFilm = true) {
        // These steps create the nodes that LINKNODES then connects. Running the design steps
        // first would leave them without a link to the supply node.
        for (int mode : {201, 202, 203}) call(mode);
        ASSERT_EQ(rs.status(), 0);
        LINKNODES(rs);
        for (int mode : {205, 208, 209, 110, 111, 119}) call(mode);
        // Done after sizing, since sizing needs the fluid. With the reference gone the loop-side
        // film stays at its design value, so UA is constant and the closed formulas hold. DHW
        // loads have no exchanger and skip this.
        if (fixFilm && I(pl::kHx) > 0) rs.aa.setI(I(pl::kHx) + hw::kSupplyFluid, 0);
    }
    void setI(int w, std::int32_t v) { rs.aa.setI(proc + w, v); }
    void setR(int w, float v) { rs.aa.setR(proc + w, v); }
    float R(int w) const { return rs.aa.r(proc + w); }
    std::int32_t I(int w) const { return rs.aa.i(proc + w); }
    void call(int mode) {
        // Passing a copy keeps proc intact for the next call.
        std::int32_t r = proc;
        PROCESSALGS(rs, mode, r);
    }
    std::int32_t in() const { return I(pl::kInletNode); }
    std::int32_t out() const { return I(pl::kOutletNode); }
    float N(std::int32_t n, int w) const { return rs.aa.r(n + w); }
    // One hour as the plant runs it: the histories start afresh, the schedule
    // step, one pass.
    void hour(float supplyT) {
        HISTORYINIT(rs, 1);
        call(10);
        // The inlet node links to this supply node, so the value has to be in place before pass 31
        // works out what can be delivered.
        rs.aa.setR(supply + fn::kTemperature, supplyT);
        call(31);
    }
};

// ---- domestic hot water ------------------------------------------------------------

TEST_F(ProcessLoad, DhwMixesHotWaterDownToTheUseTemperature) {
    dhwKind();
    setUpPlant();
    ASSERT_EQ(rs.status(), 0);
    // Domestic hot water is drawn off and does not come back, so this kind has an inlet node but
    // no outlet node.
    EXPECT_EQ(out(), 0);
    ASSERT_GT(in(), 0);
    EXPECT_EQ(rs.aa.i(in() + node::kLink), supply);
    // The design load is reckoned from 60 F, not from the 50 F mains: 2 gpm x 500.4 x (120 - 60).
    // The design flow below does use the mains: 2 x 70 / 90 = 1.556 gpm.
    EXPECT_NEAR(R(pl::kSignedDesignLoad), 2.0 * 500.4 * 60.0, 0.01);  // 60,048
    EXPECT_NEAR(R(pl::kDesignFlow), 2.0 * 70.0 / 90.0, 1e-5);
    hour(140.0f);
    const double hot = 2.0 * (120.0 - 50.0) / (140.0 - 50.0);  // 1.556 gpm
    EXPECT_NEAR(N(in(), fn::kFlow), hot, 1e-5);
    EXPECT_NEAR(N(in(), pn::kWantedFlow), hot, 1e-5);
    EXPECT_NEAR(R(pl::kLoad), -70056.0, 0.05);
    // The same heat from the use side: 2 gpm raised from 50 to 120 F equals 1.556 gpm raised from
    // 50 to 140 F.
    EXPECT_NEAR(R(pl::kLoad), 2.0 * kCp * (50.0 - 120.0), 0.05);  // mixing conserves energy
    EXPECT_FLOAT_EQ(R(pl::kUnmetLoad), 0.0f);
    EXPECT_FLOAT_EQ(N(in(), fn::kHeatFlow), R(pl::kLoad));
    EXPECT_FLOAT_EQ(N(in(), pn::kActive), 1.0f);
    EXPECT_FLOAT_EQ(N(in(), pn::kStatus), 2.0f);
}

TEST_F(ProcessLoad, DhwEdgeCases) {
    struct Case {
        const char* what;
        float use, ts, tm, sched;
        double flow, load, unmet;
    };
    // Unmet load is what the use needs less what was delivered. With 110 F supply the whole 2 gpm
    // is drawn hot: needed -70,056, delivered -60,048, unmet -10,008 Btu/h. Mains at 125 F already
    // exceed the 120 F use, so no hot water is drawn. A negative schedule counts as zero.
    const Case cases[] = {
        {"supply at the use temperature", 120, 120, 50, 1, 2.0, 2.0 * kCp * (50 - 120), 0.0},
        {"mains above the use temperature", 120, 140, 125, 1, 0.0, 0.0, 0.0},
        {"supply colder than the use", 120, 110, 50, 1, 2.0, 2.0 * kCp * (50 - 110), 2.0 * kCp * (50 - 120) - 2.0 * kCp * (50 - 110)},
        {"half schedule", 120, 140, 50, 0.5, 1.0 * 70 / 90, -kCp * 70, 0.0},
        {"negative schedule", 120, 140, 50, -1, 0.0, 0.0, 0.0},
        // 1/20000 short: reported as no shortfall.
        {"tiny shortfall", 120, 119.9965f, 50, 1, 2.0, 2.0 * kCp * (50 - 119.9965), 0.0},
    };
    dhwKind();
    setUpPlant();
    for (const Case& c : cases) {
        // The use and mains temperatures change after the design has been done, so this also shows
        // that the hour reads them afresh rather than keeping design values.
        setR(pl::kProcessTemp, c.use);
        rs.aa.setR(loop + lr::kMakeupTemp, c.tm);
        schedule = c.sched;
        hour(c.ts);
        EXPECT_NEAR(N(in(), fn::kFlow), c.flow, 1e-4) << c.what;
        EXPECT_NEAR(R(pl::kLoad), c.load, 0.1) << c.what;
        EXPECT_NEAR(R(pl::kUnmetLoad), c.unmet, 0.1) << c.what;
        // The active flag follows the schedule, not the flow: with mains above the use temperature
        // the flow is 0 but the load still counts as active.
        EXPECT_FLOAT_EQ(N(in(), pn::kActive), c.sched > 0 ? 1.0f : 0.0f) << c.what;
    }
    // The loop off: no draw at all.
    schedule = 1.0f;
    rs.aa.setI(loop + lr::kPassState, plantwords::loopstate::kOff);
    hour(140.0f);
    EXPECT_FLOAT_EQ(R(pl::kLoad), 0.0f);
    EXPECT_FLOAT_EQ(R(pl::kUseFlow), 0.0f);
    EXPECT_FLOAT_EQ(N(in(), fn::kFlow), 0.0f);
}

// The design rise is counted from 60 F, so a 60 F use has a rise of exactly zero.
TEST_F(ProcessLoad, DhwDesignAtOrBelowSixtyIsZero) {
    dhwKind();
    setR(pl::kProcessTemp, 60.0f);
    setUpPlant();
    EXPECT_FLOAT_EQ(R(pl::kSignedDesignLoad), 0.0f);
}

TEST_F(ProcessLoad, DhwRecirculationPutsABypassOnTheLoop) {
    dhwKind();
    // A recirculation flow makes set-up create a bypass record on the loop, owned by the load and
    // running from the supply to the return circuit. The 6 ft given as kHead3 comes back as the
    // bypass design head.
    setR(pl::kRecircFlow, 1.5f);
    setR(pl::kHead3, 6.0f);
    setI(pl::kFlowLimitMode, 1);
    setUpPlant();
    const std::int32_t bp = rs.plt.ptrplt.i(pw::ptr::kBypasses);
    ASSERT_GT(bp, 0);
    EXPECT_EQ(rs.aa.i(bp + pw::bypassrec::kOwner), proc);
    EXPECT_EQ(rs.aa.i(bp + pw::bypassrec::kKind), 1);
    EXPECT_FLOAT_EQ(rs.aa.r(bp + pw::bypassrec::kDesignFlow), 1.5f);
    EXPECT_FLOAT_EQ(rs.aa.r(bp + pw::bypassrec::kDesignHead), 6.0f);
    EXPECT_EQ(rs.aa.i(bp + pw::bypassrec::kFrom), rs.aa.i(loop + lr::kSupplyCircuit));
    EXPECT_EQ(rs.aa.i(bp + pw::bypassrec::kTo), rs.aa.i(loop + lr::kReturnCircuit));
}

// ---- fluid loads --------------------------------------------------------------------

double effectiveness(double ua, double gpm) { return 1.0 - std::exp(-ua / (gpm * kCp)); }

TEST_F(ProcessLoad, FluidDesign) {
    fluidKind();
    setUpPlant();
    ASSERT_EQ(rs.status(), 0);
    EXPECT_EQ(I(pl::kService), 1);
    EXPECT_FLOAT_EQ(R(pl::kSignedDesignLoad), -100000.0f);
    // The record is given a positive 20 F change and set-up turns it into a signed one; heating
    // cools the loop water, so the outlet node is designed at 180 - 20 = 160 F.
    EXPECT_FLOAT_EQ(R(pl::kDesignDt), -20.0f);
    const double flow = 100000.0 / (kCp * 20.0);
    EXPECT_NEAR(R(pl::kDesignFlow), flow, 1e-4);
    EXPECT_NEAR(N(in(), fn::kFlow), flow, 1e-4);
    EXPECT_NEAR(N(out(), fn::kTemperature), 160.0, 1e-4);
    EXPECT_FLOAT_EQ(N(in(), fn::kTarget), 180.0f);
    EXPECT_NEAR(R(pl::kMaxFlow), 1.1 * flow, 1e-4);
    // e = 100000 / (Cs x 40) = 0.5 at the design flow.
    const std::int32_t hx = I(pl::kHx);
    // Solving 0.5 = 1 - exp(-UA / Cs) gives UA = Cs ln 2, here 5,000 x 0.693 = 3,466 Btu/h-F. It
    // holds at the design flow of 9.992 gpm.
    EXPECT_NEAR(rs.aa.r(hx + hw::kUaDesign), flow * kCp * std::log(2.0), 1.0);
    // Available head 100 ft (the unit drop is 1 ft per ft), design head 10: 90 spare.
    EXPECT_NEAR(R(pl::kSpareHead), 90.0, 0.5);
    // The inlet has to carry the return's 3 ft plus the load's own 10 ft.
    EXPECT_NEAR(N(in(), fn::kRequiredHead), 3.0 + 10.0, 0.05);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "has a design head"), 0);
}

TEST_F(ProcessLoad, FluidHourByHand) {
    fluidKind();
    setUpPlant();
    ASSERT_EQ(rs.status(), 0);
    // UA stays at its design value in all the hours below because setUpPlant has detached the
    // film.
    const double design = 100000.0 / (kCp * 20.0), ua = design * kCp * std::log(2.0);
    const double cap = 1.1 * design;
    // Deliverable: half the load from 190 F; the flow of e(f) Cs (140 - 190) = -50000.
    schedule = 0.5f;
    hour(190.0f);
    double lo = 0.01, hi = 100.0;
    // Bisection on the flow: delivered heat rises with flow, so a midpoint that delivers too
    // little becomes the new lower bound. It settles near 2.07 gpm, well below the design flow,
    // because half the load is asked for from hotter water.
    for (int k = 0; k < 200; ++k) {
        const double m = 0.5 * (lo + hi);
        (effectiveness(ua, m) * m * kCp * 50.0 < 50000.0 ? lo : hi) = m;
    }
    EXPECT_NEAR(R(pl::kLoad), -50000.0, 0.01);
    EXPECT_FLOAT_EQ(R(pl::kUnmetLoad), 0.0f);
    EXPECT_NEAR(N(out(), fn::kFlow), lo, 0.01 * lo);
    EXPECT_NEAR(N(out(), pn::kWantedFlow), lo, 0.01 * lo);
    // Uses the flow the engine found instead of the bisection result, so the 1 % allowed on the
    // flow does not leak into the tighter temperature check.
    const double to = 190.0 - 50000.0 / (kCp * N(out(), fn::kFlow));
    EXPECT_NEAR(N(out(), fn::kTemperature), to, 1e-3);
    EXPECT_NEAR(N(out(), fn::kHeatFlow), N(out(), fn::kFlow) * kCp * (to - 180.0), 0.5);
    EXPECT_FLOAT_EQ(N(in(), fn::kFlow), N(out(), fn::kFlow));
    // Partly deliverable: the full load from 170 F at the capped flow.
    schedule = 1.0f;
    hour(170.0f);
    // At the cap of 10.99 gpm, Cs = 5,500 and e = 0.467, so about 77,100 of the 100,000 Btu/h is
    // delivered and 22,900 stays unmet.
    const double q = effectiveness(ua, cap) * cap * kCp * (140.0 - 170.0);
    EXPECT_NEAR(N(out(), fn::kFlow), cap, 1e-4);
    EXPECT_NEAR(R(pl::kUnmetLoad), -100000.0 - q, 0.002 * 100000.0);
    EXPECT_NEAR(N(out(), pn::kWantedFlow), cap, 1e-4);  // at least the exchanger's design flow
    EXPECT_NEAR(N(out(), fn::kTemperature), 170.0 + q / (kCp * cap), 0.05);
    // Not deliverable: the supply below the process temperature.
    hour(130.0f);
    // Water at 130 F cannot heat a 140 F process, so the whole load is unmet and the water leaves
    // as it came. The load still asks for the capped flow.
    EXPECT_FLOAT_EQ(R(pl::kUnmetLoad), R(pl::kLoad));
    EXPECT_NEAR(N(out(), pn::kWantedFlow), cap, 1e-4);
    EXPECT_FLOAT_EQ(N(out(), fn::kTemperature), 130.0f);
    // Off: no flow wanted, nodes switched off.
    schedule = -0.2f;
    // The schedule of -0.2 is taken as off and does not reverse the load.
    hour(180.0f);
    EXPECT_FLOAT_EQ(R(pl::kLoad), 0.0f);
    EXPECT_FLOAT_EQ(N(out(), fn::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(N(out(), pn::kWantedFlow), 0.0f);
    EXPECT_FLOAT_EQ(N(out(), pn::kActive), 0.0f);
    EXPECT_FLOAT_EQ(N(out(), pn::kStatus), 0.0f);
}

TEST_F(ProcessLoad, ThreeWayValveKeepsTheAvailableFlow) {
    fluidKind();
    setI(pl::kValveType, 1);
    setUpPlant();
    schedule = 0.5f;
    hour(190.0f);
    // The valve passes the full 10.99 gpm although the exchanger needs about 2.07 gpm, and the
    // rest goes round it. The mixed return is therefore 190 - 50,000 / 5,500 = 180.9 F, far warmer
    // than the exchanger's own outlet. The flow is booked as constant, not variable.
    const double cap = 1.1 * 100000.0 / (kCp * 20.0);
    EXPECT_NEAR(N(out(), pn::kConstantFlow), cap, 1e-4);
    EXPECT_FLOAT_EQ(N(out(), pn::kVariableFlow), 0.0f);
    EXPECT_NEAR(N(out(), fn::kFlow), cap, 1e-4);
    EXPECT_NEAR(N(out(), fn::kTemperature), 190.0 - 50000.0 / (kCp * cap), 1e-3);  // the mixed return
}

TEST_F(ProcessLoad, FlowWithoutLimitFollowsTheHead) {
    fluidKind();
    setI(pl::kFlowLimitMode, 0);
    setUpPlant();
    EXPECT_FLOAT_EQ(R(pl::kMaxFlow), 1.0e20f);
    schedule = 1.0f;
    hour(130.0f);  // not deliverable: the whole available flow runs
    // Power laws: flow = design x (100 / 10) ^ (1 / 1.852).
    const double design = 100000.0 / (kCp * 20.0);
    // The ratio is the 100 ft available over the 10 ft design head; 10 to the power 0.54 is 3.47,
    // so about 34.6 gpm runs.
    EXPECT_NEAR(N(out(), fn::kFlow), design * std::pow(10.0, 1.0 / 1.852), 0.01);
}

TEST_F(ProcessLoad, OverloadWarnedOnceThenCounted) {
    fluidKind();
    setUpPlant();
    // The warning quotes the date and hour of the first overload, so they have to be set before
    // the hours run.
    rs.sim.time.setI(time_::kMonth, 3);
    rs.sim.time.setI(time_::kDay, 14);
    rs.sim.time.setI(time_::kHour, 9);
    for (int h = 0; h < 3; ++h) {
        hour(130.0f);
        // Step 42 does the hour's counting and warning after the pass, so it has to follow each
        // hour().
        call(42);
    }
    // From 190 F the capped flow can deliver about 128,600 Btu/h, more than the load, so this hour
    // is met and must leave the count at 3.
    hour(190.0f);
    call(42);
    EXPECT_EQ(I(pl::kOverloadHours), 3);
    const auto lines = b.listing();
    EXPECT_EQ(PlantBench::countContaining(lines, "has a required supply"), 1);
    EXPECT_EQ(PlantBench::countContaining(lines, "overloads.  First occurrence: 3/14/ 9"), 1);
}

TEST_F(ProcessLoad, HeadWarning) {
    fluidKind();
    // Overwrites the fixture's 100 ft before sizing. The 10 ft design head then exceeds the 5 ft
    // on offer, which brings a warning and a spare head held at 0 instead of -5, but no error
    // status.
    rs.aa.setR(supply + fn::kAvailableHead, 5.0f);
    setUpPlant();
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "higher than available from the plant"), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "Required, Available:      10.0       5.0"), 1);
    EXPECT_FLOAT_EQ(R(pl::kSpareHead), 0.0f);
    EXPECT_EQ(rs.status(), 0);  // still sized
}

// ---- auxiliary electricity and zone gains ---------------------------------------------

TEST_F(ProcessLoad, AuxiliaryModesAndZoneGains) {
    struct Case {
        int mode;
        float sched;
        double kw;
    };
    // The auxiliary draws 2 kW. Mode 1 runs it regardless of the load, mode 2 while the load is
    // on, mode 3 while it is off, and mode 4 by the auxiliary schedule: 0.5 x 2 = 1 kW.
    const Case cases[] = {{1, 1, 2.0}, {1, 0, 2.0}, {2, 1, 2.0}, {2, 0, 0.0}, {3, 1, 0.0}, {3, 0, 2.0}, {4, 1, 1.0}};
    dhwKind();
    setI(pl::kMeter, 1);
    setI(pl::kZone, 1);
    setR(pl::kConvFrac, 0.5f);
    setR(pl::kRadFrac, 0.2f);
    setR(pl::kLatFrac, 0.1f);
    setR(pl::kAuxKw, 2.0f);
    setI(pl::kAuxSchedule, 2);
    setR(pl::kAuxConvFrac, 0.6f);
    setR(pl::kAuxRadFrac, 0.3f);
    setR(pl::kAuxLatFrac, 0.1f);
    setUpPlant();
    for (const Case& c : cases) {
        // Changed after set-up, so the mode has to take effect in the hour itself and one sized
        // plant can serve each case.
        setI(pl::kAuxMode, c.mode);
        ASSERT_EQ(rs.status(), 0);
        schedule = c.sched;
        hour(140.0f);
        const std::int32_t mn = I(pl::kMeter);
        ASSERT_GT(mn, 0);
        EXPECT_EQ(rs.aa.i(mn + node::kType), 11);
        EXPECT_EQ(rs.aa.i(mn + node::kEndUse), 7);
        EXPECT_NEAR(N(mn, pn::kMeterPower), c.kw, 1e-6) << c.mode << " " << c.sched;
        // Both terms carry the sign of heat leaving the equipment: the met load is already
        // negative and the auxiliary heat is subtracted. With the load on and 2 kW the convective
        // node holds -35,028 - 4,095 = -39,123 Btu/h.
        const double met = c.sched > 0 ? 2.0 * kCp * (50.0 - 120.0) : 0.0, aux = c.kw * 3412.14;
        EXPECT_NEAR(N(I(pl::kConvNode), pn::kGain), met * 0.5 - aux * 0.6, 0.05) << c.mode;
        EXPECT_NEAR(N(I(pl::kRadNode), pn::kGain), met * 0.2 - aux * 0.3, 0.05) << c.mode;
        // Moisture has the opposite sign: the leading minus turns the negative latent heat into a
        // positive moisture gain.
        EXPECT_NEAR(N(I(pl::kLatNode), pn::kMoisture), -(met * 0.1 - aux * 0.1) * 0.0009425071, 1e-4) << c.mode;
    }
}

TEST_F(ProcessLoad, ZoneNodesOnlyForGivenFractions) {
    dhwKind();
    setI(pl::kZone, 1);
    setR(pl::kRadFrac, 0.4f);
    setUpPlant();
    // The convective and latent fractions are left at zero, so no node is made for them and their
    // references stay 0. A caller has to test the reference before using it.
    EXPECT_EQ(I(pl::kConvNode), 0);
    EXPECT_EQ(I(pl::kLatNode), 0);
    ASSERT_GT(I(pl::kRadNode), 0);
    EXPECT_EQ(rs.aa.i(I(pl::kRadNode) + node::kType), 33);
    EXPECT_EQ(rs.aa.i(I(pl::kRadNode) + node::kAttached), zone);
}

// ---- report records and hourly values ---------------------------------------------------

// The unformatted records of a file: a 4-byte length, the words, the length again.
std::vector<std::vector<std::int32_t>> records(const std::string& bytes) {
    std::vector<std::vector<std::int32_t>> out;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        std::int32_t len = 0;
        std::memcpy(&len, bytes.data() + at, 4);
        std::vector<std::int32_t> w(static_cast<std::size_t>(len / 4));
        std::memcpy(w.data(), bytes.data() + at + 4, static_cast<std::size_t>(len));
        out.push_back(w);
        // Steps over the words and the two 4-byte lengths around them.
        at += 8 + static_cast<std::size_t>(len);
    }
    return out;
}
// Records mix integers and reals, so a real is recovered by copying its bits; a cast would convert
// the number instead.
float asReal(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

TEST_F(ProcessLoad, ReportRecordsReadBack) {
    const auto file = b.fx.dir / "P.srp";
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    // Opened before step 50 and closed before the file is read back, so that what the report steps
    // write is on disk by then.
    rs.io.open(rs.unitOf(files::kReport), o);
    // Both this switch and the load's own kReportPsH are set before step 50, which creates the
    // report block.
    rs.sim.report.setI(report::entry(23, 3), 1);
    rs.sys.reprt1.setI(reprt1::kNextKey, 7);
    dhwKind();
    setI(pl::kReportPsH, 1);
    setUpPlant();
    call(50);
    ASSERT_GT(I(pl::kReportBlock), 0);
    const std::int32_t key = rs.aa.i(I(pl::kReportBlock) + rph::kKey);
    // 110 F supply against a 120 F use makes each of the four hours an overload, so the report has
    // something to record.
    rs.aa.setR(supply + fn::kTemperature, 110.0f);  // supply below the use: overloads
    for (int h = 0; h < 4; ++h) {
        hour(110.0f);
        call(42);
    }
    call(54);
    call(58);
    rs.io.close(rs.unitOf(files::kReport));
    const auto recs = records(test::slurp(file));
    ASSERT_GE(recs.size(), 3u);
    // Word 0 of a record gives the number of words after it: 4 in this record of 5 words, 23 in
    // the next one of 24, 20 in the hourly-type ones of 21.
    EXPECT_EQ(recs[0], (std::vector<std::int32_t>{4, key, 1, 1, 0}));
    ASSERT_EQ(recs[1].size(), 24u);
    EXPECT_EQ(recs[1][0], 23);
    EXPECT_EQ(recs[1][1], key);
    EXPECT_EQ(recs[1][3], 2);
    EXPECT_EQ(recs[1][4], 19);
    EXPECT_NEAR(asReal(recs[1][21]), 2.0 * kCp * 60.0, 0.01);  // design load
    // The full 2 gpm, not the 1.556 gpm of a 140 F supply: water colder than the use cannot be
    // mixed down.
    EXPECT_FLOAT_EQ(asReal(recs[1][22]), 2.0f);                // this hour's hot-water flow (supply below use)
    EXPECT_FLOAT_EQ(asReal(recs[1][23]), 120.0f);              // required supply temperature
    // The bound leaves out the last record, which has a layout of its own and is checked after the
    // loop.
    for (std::size_t k = 2; k + 1 < recs.size(); ++k) {
        ASSERT_EQ(recs[k].size(), 21u);
        EXPECT_EQ(recs[k][0], 20);
        EXPECT_EQ(recs[k][3], 3);
    }
    EXPECT_EQ(recs.back(), (std::vector<std::int32_t>{5, key, 1, 7, 1, 4}));
}

TEST_F(ProcessLoad, HourlyBlock) {
    dhwKind();
    setI(pl::kMeter, 1);
    setR(pl::kAuxKw, 1.5f);
    setI(pl::kAuxMode, 1);
    setUpPlant();
    // One word more than the values, because the load is given block + 1 and value k then sits at
    // block + k, counted from 1.
    const std::int32_t block = NEWRECORD(rs, pl::kHourlyValues + 1);
    setI(pl::kHourlyBlock, block + 1);
    hour(110.0f);
    call(62);
    auto v = [&](int k) { return rs.aa.r(block + k); };
    // The delivered load, 2 x 500.4 x (50 - 110) = -60,048 Btu/h; value 5 holds the missing 10 F,
    // -10,008 Btu/h.
    EXPECT_NEAR(v(1), 2.0 * kCp * (50.0 - 110.0), 0.05);
    EXPECT_FLOAT_EQ(v(3), 2.0f);
    EXPECT_FLOAT_EQ(v(4), 1.5f);
    EXPECT_NEAR(v(5), 2.0 * kCp * (110.0 - 120.0), 0.05);
    EXPECT_FLOAT_EQ(v(6), 120.0f);
}

// ---- bad input ------------------------------------------------------------------------

TEST_F(ProcessLoad, GainFractionsAboveOne) {
    struct Case {
        int a, b, c;
        const char* total;
        const char* box;
    };
    const Case cases[] = {{pl::kConvFrac, pl::kRadFrac, pl::kLatFrac, "Total: 1.100", "Invalid heat gain fraction"},
                          {pl::kAuxConvFrac, pl::kAuxRadFrac, pl::kAuxLatFrac, "Auxiliary Total: 1.100",
                           "Invalid aux heat gain fraction"}};
    for (const Case& c : cases) {
        // A new plant for each case, so the status and listing of one refusal do not carry into
        // the next. The message-box capture belongs to the fixture and is shared, hence the clear
        // before each call.
        PlantBench fresh;
        RunState& s = fresh.rs;
        const std::int32_t p = fresh.lay(pw::kind::kProcessLoad, 1, pl::kLength);
        s.aa.setI(p + pl::kKind, pl::kDhw);
        // 0.5 + 0.4 + 0.2 = 1.1: no single fraction is above 1, so it is the sum that has to be
        // refused.
        s.aa.setR(p + c.a, 0.5f);
        s.aa.setR(p + c.b, 0.4f);
        s.aa.setR(p + c.c, 0.2f);
        boxes.clear();
        std::int32_t r = p;
        // Step 110 runs without the set-up steps, as the fractions can be checked from the record
        // alone.
        PROCESSALGS(s, 110, r);
        EXPECT_EQ(s.status(), 1);
        const auto lines = fresh.listing();
        EXPECT_EQ(PlantBench::countContaining(lines, "has a sum of convective"), 1) << c.total;
        EXPECT_EQ(PlantBench::countContaining(lines, "radiative, and latent fractions greater than 1.0"), 1);
        EXPECT_EQ(PlantBench::countContaining(lines, c.total), 1) << c.total;
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, c.box);
        EXPECT_EQ(boxes.requests()[0].caption, "Process-Load Errors");
    }
    // 1.000001 is the limit, not 1.0.
    PlantBench fresh;
    const std::int32_t p = fresh.lay(pw::kind::kProcessLoad, 1, pl::kLength);
    fresh.rs.aa.setI(p + pl::kKind, pl::kDhw);
    fresh.rs.aa.setR(p + pl::kConvFrac, 0.6f);
    // The sum is 1.0000005, above 1 but under the limit, so rounding in the input does not stop a
    // run.
    fresh.rs.aa.setR(p + pl::kRadFrac, 0.4000005f);
    std::int32_t r = p;
    PROCESSALGS(fresh.rs, 110, r);
    EXPECT_EQ(fresh.rs.status(), 0);
}

TEST_F(ProcessLoad, ZeroDesignTemperatureChangeIsRefused) {
    fluidKind();
    // The design flow is load / (500.4 x change), so a change of 0 would divide by zero. Step 110
    // reports it, and step 111 is still called to show that it copes with the bad value.
    setR(pl::kDesignDt, 0.0f);
    for (int mode : {201, 202, 203}) call(mode);
    LINKNODES(rs);
    call(110);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "design temperature change of 0."), 1);
    call(111);  // no division: the flow stays 0
    EXPECT_FLOAT_EQ(N(out(), fn::kFlow), 0.0f);
}

TEST_F(ProcessLoad, DamagedReferencesAreErrors) {
    dhwKind();
    // Reference numbers count from 1 within a kind. Just one loop and one meter are laid, so loop
    // 3 and meter 9 point past the end and must be refused before a record is looked up.
    setI(pl::kLoop, 3);
    call(201);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "of plant kind 2, which has 1 records."), 1);
    // Cleared so that the second error is seen to set the status by itself.
    rs.setStatus(0);
    setI(pl::kLoop, 1);
    setI(pl::kMeter, 9);
    call(201);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "of plant kind 13, which has 1 records."), 1);
}

TEST_F(ProcessLoad, ShortRecordIsRefused) {
    PlantBench fresh;
    // Laid with 60 words instead of pl::kLength, as a damaged input might be; later offsets would
    // fall into whatever record follows.
    const std::int32_t p = fresh.lay(pw::kind::kProcessLoad, 1, 60);
    fresh.rs.aa.setI(p + pl::kKind, pl::kDhw);
    std::int32_t r = p;
    PROCESSALGS(fresh.rs, 201, r);
    EXPECT_EQ(fresh.rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(fresh.listing(), "has a record of 60 words;"), 1);
    fresh.rs.setStatus(0);
    PROCESSALGS(fresh.rs, 110, r);  // nothing is written past the record
    EXPECT_EQ(fresh.rs.aa.i(p + pl::kSignedDesignLoad), 0);
}

TEST_F(ProcessLoad, OtherKindsDoNothing) {
    setI(pl::kKind, 4);  // no such kind (3 is the refrigeration kind)
    setR(pl::kDesignLoad, 5.0f);
    // The loop reference is valid and a design load is given, so the unknown kind alone has to
    // keep these steps from making nodes or a load, and without raising an error.
    for (int mode : {201, 202, 203, 110, 111, 10, 31}) call(mode);
    EXPECT_EQ(I(pl::kInletNode), 0);
    EXPECT_FLOAT_EQ(R(pl::kLoad), 0.0f);
    EXPECT_EQ(rs.status(), 0);
}

}  // namespace
}  // namespace engine
