// Refrigerant-cooled secondary chillers by hand. The fixture chiller has a
// capacity of 120,000 Btu/h, leaving water at 44 F with a 10 F design drop on
// a chilled-water loop of capacity factor 500.4 (design flow
// 120,000 / 5,004 = 23.98 gpm), an 8 F approach (evaporating at 36 F) and
// 5 F superheat, on the straight-line refrigerant of refg_side.h
// (P = 20 + T psia, vapour h = 100 + 0.1 T, vapour cp 0.2, saturated vapour
// 2 ft3/lb, superheated v = 2 (t + 460) / (Tsat + 460)). Liquid at 120 psia
// with h = 37 Btu/lb, reference enthalpy 10, a 10 psi liquid-line drop and a
// 2 F suction-line drop; the suction group holds 54 psia (34 F).
//   pe = 56 psia, h_out = 103.6 + 1 = 104.6, m = 120,000 / 67.6 = 1775.15 lb/h,
//   suction drop 56 - 54 = 2 psi, required pressures 54 (outlet), 66 (inlet).
// The exchanger has an infinite refrigerant capacity rate: at the design
// water flow e = 120,000 / (12,000 x 18) = 5/9, UA = 12,000 ln 2.25. The
// fixture detaches both film sub-records before sizing, so UA holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/csupport/summaries.h"
#include "engine/plt/bypass.h"
#include "engine/plt/chiller.h"
#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/loop.h"
#include "engine/plt/process.h"
#include "engine/plt/pump.h"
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
namespace ch = plantwords::chiller;
namespace pr = plantwords::procrefg;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace hw = plantwords::hx;
namespace pu = plantwords::pump;
namespace rr = rfgwords::refrigerant;
namespace ci = rfgwords::circuit;
namespace sy = rfgwords::system;
using test::PlantBench;

constexpr double kCp = 500.4, kCap = 120000.0, kHl = 37.0, kHref = 10.0, kTin = 54.0, kSp = 44.0;
constexpr double kHout = 104.6, kMd = kCap / (kHout - kHl), kDps = 2.0, kDl = 10.0;
constexpr double kGpm = kCap / (kCp * 10.0);
const double kUa = kCp * kGpm * std::log(2.25);

using test::hv;
using test::volume;
const double kVd = volume(54.0, kHout);
double dps(double m, double v) { return kDps * std::pow(m / kMd, 1.87) * std::pow(v / kVd, 1.6); }

class Chiller : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    test::RefgSide side;
    std::int32_t chiller = 0, loop = 0, pump = 0, meters = 0, params = 0, refg = 0;
    std::int32_t liquidNode = 0, vapourNode = 0;

    void SetUp() override {
        pump = b.lay(pw::kind::kPump, 1, pu::kLength);
        loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        chiller = b.lay(pw::kind::kSecondaryChiller, 1, ch::kLength);
        meters = b.lay(pw::kind::kMeter, 2, pw::meter::kLength);
        params = b.layParameters(0.001f, 0.01f, 0.05f);
        rs.aa.setR(params + pw::params::kFlowTolerance, 1.0e-4f);
        rs.aa.setR(params + pw::params::kHeadTolerance, 0.01f);
        rs.aa.setR(params + pw::params::kEnthalpyTolerance, 0.01f);
        const std::int32_t fluid = b.layWater();
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
        rs.aa.setI(loop + pw::loop::kType, pw::loop::kChw);
        b.waterLoop(loop, fluid, static_cast<float>(kCp));
        rs.aa.setR(loop + lr::kOnFraction, 1.0f);
        rs.aa.setR(loop + lr::kCoolDesignDt, 10.0f);
        rs.aa.setR(loop + lr::kCoolDesignLoad, static_cast<float>(kCap));
        rs.aa.setR(loop + lr::kThrottling, 2.0f);
        for (int k = 0; k < 2; ++k) rs.aa.setI(meters + k * pw::meter::kLength + pw::meter::kType, 3);
        side.lay(b, static_cast<float>(kHref));
        ASSERT_EQ(rs.status(), 0);
        refg = side.refg;
        liquidNode = side.liquidNode;
        vapourNode = side.vapourNode;
        liquid(120.0f);
        suction(54.0f);
        rs.aa.setR(vapourNode + pr::kNodeEnthalpy, 104.0f);
        // The chiller's file words.
        setI(pw::component::kFamilyCode, ch::kFamilyCode);
        setR(ch::kCapacity, static_cast<float>(kCap));
        setR(ch::kDesignEir, 0.2f);
        setI(ch::kLoop, 1);
        setI(ch::kGroupNode, 4);
        setI(ch::kElecMeter, 1);
        setI(ch::kAuxMeter, 2);
        setR(ch::kAuxKw, 2.0f);
        setI(ch::kAuxMode, 2);
        setR(ch::kDesignHead, 10.0f);
        setR(ch::kMinFlowRatio, 0.1f);
        setR(ch::kMaxFlowRatio, 1.5f);
        setI(ch::kRefgControl, 3);
        setR(ch::kDesignLeavingTemp, static_cast<float>(kSp));
        setI(ch::kLiquidCircuit, 1);
        setI(ch::kSuctionCircuit, 2);
        setR(ch::kApproach, 8.0f);
        setR(ch::kDesignSuperheat, 5.0f);
        setR(ch::kLiquidLineDp, static_cast<float>(kDl));
        setR(ch::kSuctionLineDt, 2.0f);
        setR(ch::kHxWaterShare, 0.4f);
        setR(ch::kHxRefgShare, 0.4f);
        setR(ch::kTubeDiameter, 2.0f);
        setR(ch::kRoughness, 0.00015f);
        setR(ch::kRatedVelocity, 4.0f);
        setR(ch::kReTurbulent, 10000.0f);
        setR(ch::kReLaminar, 2000.0f);
        setR(ch::kLaminarRatio, 1.0f);
        setR(ch::kRatedTemp, 50.0f);
    }
    std::int32_t sys(int n) const { return side.sys(n); }
    std::int32_t circuit(int n) const { return side.circuit(n); }
    void liquid(float p) { side.liquid(rs, p, static_cast<float>(kHl)); }
    void suction(float p) { side.suction(rs, p); }
    void setI(int w, std::int32_t v) { rs.aa.setI(chiller + w, v); }
    void setR(int w, float v) { rs.aa.setR(chiller + w, v); }
    float R(int w) const { return rs.aa.r(chiller + w); }
    std::int32_t I(int w) const { return rs.aa.i(chiller + w); }
    void call(int mode) {
        std::int32_t r = chiller;
        CHILLER_REFGHX(rs, mode, r);
    }
    std::int32_t wout() const { return I(ch::kWaterOutlet); }
    std::int32_t win() const { return I(ch::kWaterInlet); }
    std::int32_t rin() const { return I(ch::kRefgInlet); }
    std::int32_t rout() const { return I(ch::kRefgOutlet); }
    std::int32_t group() const { return rs.aa.i(wout() + node::kLink); }
    float N(std::int32_t n, int w) const { return rs.aa.r(n + w); }
    float meter(int w) const { return rs.aa.r(I(w) + node::kSecondVar); }
    void setUpPlant(bool withPump = false) {
        if (withPump) {
            setI(ch::kPump, 1);
            b.oneSpeedPump(pump);
        }
        std::int32_t l = loop;
        FLUIDPLANT(rs, 203, l);
        for (int mode : {201, 202, 203}) call(mode);
        ASSERT_EQ(rs.status(), 0);
        LINKNODES(rs);
        side.hang(rs, rin(), rout());
        for (int mode : {205, 208}) call(mode);
        ASSERT_EQ(rs.status(), 0);
        rs.aa.setR(group() + fn::kTarget, static_cast<float>(kSp));
        // Heads that pass more water than the chiller may take.
        rs.aa.setR(win() + fn::kAvailableHead, 100.0f);
        rs.aa.setR(group() + fn::kRequiredHead, 0.0f);
    }
    // Sizing; detach: the exchanger keeps its design films (UA fixed).
    void size(bool detach = true) {
        if (detach) {
            rs.aa.setI(I(ch::kHx) + hw::kSupplyFluid, 0);
            rs.aa.setI(I(ch::kHx) + hw::kDemandFluid, 0);
        }
        for (int mode : {110, 111, 119}) call(mode);
        if (I(ch::kPump) > 0) {
            std::int32_t q = I(ch::kPump);
            PUMP(rs, 119, q);
        }
        ASSERT_EQ(rs.status(), 0);
    }
    // One pass of the hour at flow gpm from entering water tin.
    void hour(float gpm, float tin = static_cast<float>(kTin), float sp = static_cast<float>(kSp)) {
        HISTORYINIT(rs, 1);
        rs.aa.setR(group() + fn::kTarget, sp);
        rs.aa.setR(win() + fn::kTemperature, tin);
        call(25);
        rs.aa.setR(wout() + fn::kFlow, gpm);
        call(35);
        call(38);
    }
    double removed() const { return kCp * N(wout(), fn::kFlow) * (N(win(), fn::kTemperature) - N(wout(), fn::kTemperature)); }
};

TEST_F(Chiller, DesignByHand) {
    liquid(-1.0f);  // the liquid pressure not yet known
    setUpPlant();
    size();
    EXPECT_EQ(I(ch::kRefrigerant), refg);
    EXPECT_EQ(I(ch::kRefgSystem), sys(1));
    EXPECT_NEAR(R(ch::kDesignFlow), kGpm, 1e-4);
    EXPECT_NEAR(R(ch::kEvapTemp), 36.0, 1e-5);
    EXPECT_NEAR(R(ch::kEvapPressure), 56.0, 1e-4);
    EXPECT_NEAR(N(rout(), pr::kNodeEnthalpy), kHout, 1e-4);
    EXPECT_NEAR(N(rout(), pr::kNodeRequiredFlow), kMd, 1e-3);
    EXPECT_NEAR(R(ch::kSuctionLineDp), kDps, 1e-4);
    EXPECT_NEAR(N(rout(), pr::kNodeRequiredPressure), 54.0, 1e-4);
    EXPECT_NEAR(N(rin(), pr::kNodeRequiredPressure), 66.0, 1e-4);
    EXPECT_NEAR(N(rout(), pr::kNodeHeat) - N(rin(), pr::kNodeHeat), kCap, 0.1);
    EXPECT_NEAR(N(rin(), pr::kNodeHeat), (kHl - kHref) * kMd, 0.1);
    EXPECT_FLOAT_EQ(N(rin(), pr::kNodeTemperature), 105.0f);
    EXPECT_NEAR(R(ch::kRefFlow), kMd, 1e-3);
    EXPECT_NEAR(R(ch::kInvTotalDp), 1.0 / 12.0, 1e-7);
    EXPECT_NEAR(R(ch::kDesignVolume), kVd, 1e-5);
    EXPECT_NEAR(rs.aa.r(I(ch::kHx) + hw::kUaDesign), kUa, 0.5);
    EXPECT_NEAR(R(ch::kMaxFlow), 1.5 * kGpm, 1e-4);
    EXPECT_NEAR(R(ch::kMinFlow), 0.1 * kGpm, 1e-5);
    // The electric meter's design value in kW, the auxiliary meter its kW.
    EXPECT_NEAR(meter(ch::kElecMeter), kCap * 0.2 / 3412.14, 1e-4);
    EXPECT_FLOAT_EQ(meter(ch::kAuxMeter), 2.0f);
}

// No design leaving temperature: the loop's design supply temperature
// (44 F), not the loop node's hourly target, which no hour has set yet.
// Approach 8 F gives the evaporator of the hand design above: 36 F, 56 psia,
// and the suction group is asked for 56 - 2 = 54 psia.
TEST_F(Chiller, DesignLeavingTemperatureNotGivenIsTheLoopsDesignSupply) {
    setR(ch::kDesignLeavingTemp, ch::kLoopSupplyTemp);
    rs.aa.setR(loop + lr::kCoolDesignT, static_cast<float>(kSp));
    setUpPlant();
    rs.aa.setR(group() + fn::kTarget, 0.0f);
    size();
    EXPECT_FLOAT_EQ(R(ch::kLeavingTempUsed), static_cast<float>(kSp));
    EXPECT_NEAR(R(ch::kEvapTemp), 36.0, 1e-5);
    EXPECT_NEAR(R(ch::kEvapPressure), 56.0, 1e-4);
    EXPECT_NEAR(N(rout(), pr::kNodeRequiredPressure), 54.0, 1e-4);
}

TEST_F(Chiller, RatedRefrigerantFlowScalesTheLineDrops) {
    setR(ch::kRatedRefgFlow, static_cast<float>(kMd / 2.0));
    setUpPlant();
    size();
    const double s = std::pow(2.0, 1.87);
    EXPECT_NEAR(R(ch::kRefFlow), kMd / 2.0, 1e-3);
    EXPECT_NEAR(N(rout(), pr::kNodeRequiredPressure), 56.0 - kDps * s, 1e-3);
    EXPECT_NEAR(N(rin(), pr::kNodeRequiredPressure), 56.0 + kDl * s, 1e-3);
    // The drops stay given at the reference flow.
    EXPECT_NEAR(R(ch::kSuctionLineDp), kDps, 1e-4);
}

TEST_F(Chiller, SizedChillerGrowsByItsPumpHeat) {
    setR(ch::kCapacity, 0.0f);
    setR(ch::kSizingRatio, 1.0f);
    setUpPlant(true);
    size(false);
    const float heat = rs.aa.r(pump + pu::kHeat);
    ASSERT_GT(heat, 0.0f);
    EXPECT_NEAR(R(ch::kDesignCapacity), kCap + heat, 0.05);
    EXPECT_NEAR(R(ch::kDesignFlow), kGpm, 1e-4);  // the flow of the loop's share
}

// The capacity offer from the suction state: the fixed point of
// pe = 54 + dps(m, v), te = pe - 20, e = 1 - exp(-UA / C), q = e C (54 - te),
// water flow x e (54 - te) / 10, m = q / (h(te, 5) - 37).
TEST_F(Chiller, CapacityOfferByHand) {
    setUpPlant();
    size();
    double fw = 0.01, m = 0.01, h = kHout, q = 0, te = 0, pe = 0;
    for (int k = 0; k < 2000; ++k) {
        pe = 54.0 + dps(m, volume(54.0, h));
        te = std::min(pe - 20.0, kSp);
        const double c = kCp * fw, e = 1.0 - std::exp(-kUa / c);
        q = e * c * (kTin - te);
        h = hv(te) + 0.2 * std::max(std::min(kTin - te, 5.0), 0.0);
        m = q / (h - kHl);
        fw = (q / c) * fw / (kTin - kSp);
    }
    rs.aa.setR(group() + fn::kTarget, static_cast<float>(kSp));
    rs.aa.setR(win() + fn::kTemperature, static_cast<float>(kTin));
    call(25);
    EXPECT_NEAR(R(ch::kOfferedCapacity), q, 2e-3 * q);
    EXPECT_NEAR(R(ch::kOfferedRefgFlow), m, 2e-3 * m);
    EXPECT_NEAR(R(ch::kOfferedWaterFlow), fw, 2e-3 * fw);
    EXPECT_NEAR(N(wout(), pw::connection::kCapacity), std::min(fw, 1.5 * kGpm), 2e-3 * fw);
    EXPECT_FLOAT_EQ(N(wout(), pw::connection::kAuxiliary), R(ch::kOfferedCapacity));
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "Chiller_RefgHX"), 0);
    // A liquid pressure that passes only 40% of the reference drop: the offer
    // shrinks to what that flow carries, the flow offered in proportion.
    liquid(60.0f);
    call(25);
    const double side = (h - kHl) * std::min(kMd * std::pow((60.0 - 54.0) / 12.0, 0.5347593),
                                             kMd * std::pow((60.0 - pe) / kDl, 0.5347593));
    EXPECT_NEAR(R(ch::kRefgSideCapacity), side, 2e-3 * side);
    EXPECT_NEAR(R(ch::kOfferedCapacity), std::min(q, side), 2e-3 * side);
    EXPECT_NEAR(N(wout(), pw::connection::kCapacity), fw * std::min(1.0, side / q), 2e-3 * fw);
    // The suction at or above the setpoint: nothing offered.
    liquid(120.0f);
    suction(64.0f);
    call(25);
    EXPECT_FLOAT_EQ(R(ch::kOfferedCapacity), 0.0f);
    EXPECT_FLOAT_EQ(N(wout(), pw::connection::kCapacity), 0.0f);
}

TEST_F(Chiller, EvaporatorNeverAboveTheSetpointInTheOffer) {
    setUpPlant();
    size();
    // A suction drop that would put the evaporator above the setpoint: a
    // huge line drop at the least flow still leaves te <= 44 F.
    setR(ch::kSuctionLineDp, 1.0e6f);
    rs.aa.setR(group() + fn::kTarget, static_cast<float>(kSp));
    rs.aa.setR(win() + fn::kTemperature, static_cast<float>(kTin));
    call(25);
    // q = e C (54 - 44) at most: the offer is bounded by the setpoint.
    const double fw = R(ch::kOfferedWaterFlow);
    EXPECT_LE(R(ch::kOfferedCapacity), kCp * fw * (kTin - kSp) * 1.0001 + 1.0);
}

// The three controls over hours, against hand values.
TEST_F(Chiller, ControlsByHand) {
    // Control 3 at 55 psia: iteration B asks for ~54 psia, below what the
    // group holds, so iteration A runs from the suction (lowest 35 F):
    // te = max(35, 55 + dps - 20), q = (5/9) 12,000 (54 - te) at design flow.
    const double eC = 5.0 / 9.0 * kCp * kGpm;
    auto fixedA = [&](double pv, double lowest) {
        double m = kMd, h = kHout, te = 0, q = 0, drop = 0;
        for (int k = 0; k < 2000; ++k) {
            drop = dps(m, volume(pv, h));
            te = std::max(lowest, pv + drop - 20.0);
            q = eC * (kTin - te);
            h = hv(te) + 0.2 * std::min(kTin - te, 5.0);
            m = q / (h - kHl);
        }
        struct R { double m, te, q, drop; };
        return R{m, te, q, drop};
    };
    const auto a55 = fixedA(55.0, 35.0);
    const auto a54 = fixedA(54.0, 34.0);
    struct Case {
        const char* what;
        int control;
        float pv;
        double load, flow, required, requiredP, te;
    };
    const Case cases[] = {
        {"3: the setpoint met at 36 F", 3, 54, kCap, kMd, kMd, 56.0 - kDps, 36.0},
        {"3: the group holds more: from the suction", 3, 55, a55.q, a55.m, kMd, 56.0 - dps(kMd, volume(55.0, kHout)), a55.te},
        {"1: follows the suction", 1, 54, a54.q, a54.m, a54.m, 20.0 + kSp - ((kTin - a54.q / (kCp * kGpm)) - a54.te), a54.te},
        {"2: the evaporator floor at 36 F", 2, 54, kCap, kMd, kMd, 56.0 - kDps, 36.0},
    };
    setUpPlant();
    size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setI(ch::kRefgControl, c.control);
        setR(ch::kMinEvapOffset, c.control == 2 ? 8.0f : 0.0f);
        suction(c.pv);
        setR(ch::kLastRefgFlow, static_cast<float>(kMd));
        hour(static_cast<float>(kGpm));
        ASSERT_EQ(rs.status(), 0);
        EXPECT_NEAR(R(ch::kLoad), c.load, 2e-4 * kCap);
        EXPECT_NEAR(N(rout(), pr::kNodeFlow), c.flow, 2e-4 * kMd);
        EXPECT_NEAR(N(rout(), pr::kNodeRequiredFlow), c.required, 2e-4 * kMd);
        EXPECT_NEAR(N(rout(), pr::kNodeRequiredPressure), c.requiredP, 1e-2);
        EXPECT_NEAR(R(ch::kEvapTemp), c.te, 1e-2);
        // The energy balance of the hour: the water's heat is the refrigerant's gain.
        EXPECT_NEAR(removed(), R(ch::kLoad), 2e-4 * kCap);
        EXPECT_NEAR(N(rout(), pr::kNodeHeat) - N(rin(), pr::kNodeHeat), R(ch::kLoad), 2e-4 * kCap);
        EXPECT_NEAR(N(rin(), pr::kNodeHeat), (kHl - kHref) * N(rout(), pr::kNodeFlow), 0.5);
        EXPECT_FLOAT_EQ(N(rin(), pr::kNodeFlow), N(rout(), pr::kNodeFlow));
        EXPECT_FLOAT_EQ(R(ch::kLastRefgFlow), N(rout(), pr::kNodeFlow));
        EXPECT_NEAR(N(rin(), pr::kNodeTemperature), 100.0, 1e-4);
        EXPECT_NEAR(N(rin(), pr::kNodeRequiredPressure),
                    R(ch::kEvapPressure) + kDl * std::pow(N(rout(), pr::kNodeRequiredFlow) / kMd, 1.87), 1e-2);
    }
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "Chiller_RefgHX"), 0);
}

TEST_F(Chiller, OffHoursAndThePullDownRequest) {
    struct Case {
        const char* what;
        int control;
        float pv, tin;
        bool pullDown;
    };
    const Case cases[] = {
        {"1: suction above the entering water", 1, 75, 54, false},
        {"2: suction above the entering water", 2, 75, 54, true},
        {"3: suction above the entering water", 3, 80, 54, true},
        {"2: setpoint at the entering water", 2, 54, 44, false},
        {"3: setpoint above the entering water", 3, 54, 43, false},
    };
    setUpPlant();
    size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setI(ch::kRefgControl, c.control);
        suction(c.pv);
        hour(static_cast<float>(kGpm), c.tin);
        EXPECT_FLOAT_EQ(R(ch::kLoad), 0.0f);
        EXPECT_FLOAT_EQ(N(rout(), pr::kNodeFlow), 0.0f);
        EXPECT_FLOAT_EQ(N(wout(), fn::kTemperature), c.tin);
        if (c.pullDown) {
            // The flow that would carry 120,000 Btu/h from the suction node's
            // 104 Btu/lb, at the suction pressure of 44 - 5 = 39 F.
            EXPECT_NEAR(N(rout(), pr::kNodeRequiredFlow), kGpm * kCp * (c.tin - kSp) / (104.0 - kHl), 0.05);
            EXPECT_NEAR(N(rout(), pr::kNodeRequiredPressure), 59.0, 1e-4);
        } else {
            EXPECT_FLOAT_EQ(N(rout(), pr::kNodeRequiredFlow), 0.0f);
        }
    }
    // No water flow: off, the pump told so.
    hour(0.0f);
    EXPECT_FLOAT_EQ(R(ch::kLoad), 0.0f);
    EXPECT_FLOAT_EQ(N(rout(), pr::kNodeRequiredFlow), 0.0f);
}

// A flow the pressure differentials cannot pass: liquid at 60 psia lets
// m_max = md x 0.4^(1/1.87) through at 56 psia; the evaporator rises to
// 54 + dps(m_max, v) and the load and the water's cooling shrink in proportion.
TEST_F(Chiller, PressureLimitedFlowRaisesTheLeavingWater) {
    setUpPlant();
    size();
    liquid(60.0f);
    setR(ch::kLastRefgFlow, static_cast<float>(kMd));
    hour(static_cast<float>(kGpm));
    const double mMax = kMd * std::pow(0.4, 0.5347593);
    const double te = 54.0 + dps(mMax, kVd) - 20.0;
    const double qmax = (hv(te) + 0.2 * (kTin - te) - kHl) * mMax;
    EXPECT_NEAR(N(rout(), pr::kNodeFlow), mMax, 1e-3 * kMd);
    EXPECT_NEAR(R(ch::kEvapTemp), te, 1e-3);
    EXPECT_NEAR(R(ch::kLoad), qmax, 2e-4 * kCap);
    EXPECT_NEAR(N(wout(), fn::kTemperature), kTin - 10.0 * qmax / kCap, 1e-3);
    EXPECT_NEAR(removed(), qmax, 2e-4 * kCap);
    EXPECT_NEAR(N(rout(), pr::kNodeHeat) - N(rin(), pr::kNodeHeat), qmax, 2e-4 * kCap);
    EXPECT_FLOAT_EQ(rs.aa.r(I(ch::kHx) + hw::kLastQ), R(ch::kLoad));
    // No differential at all: off.
    liquid(54.0f);
    hour(static_cast<float>(kGpm));
    EXPECT_FLOAT_EQ(R(ch::kLoad), 0.0f);
    EXPECT_FLOAT_EQ(N(wout(), fn::kTemperature), static_cast<float>(kTin));
}

TEST_F(Chiller, MetersByAuxModeAndNoHourlyElectricity) {
    setUpPlant();
    size();
    struct Case {
        int mode;
        float on, expected;
    };
    const Case cases[] = {{1, 0.5f, 2.0f}, {2, 0.5f, 1.0f}, {3, 0.25f, 1.5f}};
    for (const auto& c : cases) {
        setI(ch::kAuxMode, c.mode);
        rs.aa.setR(loop + lr::kOnFraction, c.on);
        hour(static_cast<float>(kGpm));
        EXPECT_FLOAT_EQ(meter(ch::kAuxMeter), c.expected) << c.mode;
        EXPECT_FLOAT_EQ(meter(ch::kElecMeter), 0.0f) << c.mode;
    }
}

TEST_F(Chiller, InnerIterationsThatDoNotConvergeSayWhere) {
    rs.aa.setR(params + pw::params::kFlowTolerance, 1.0e-30f);
    setUpPlant();
    size();
    setI(ch::kRefgControl, 1);
    // A suction line so steep that the evaporator swings between the table's
    // top and the suction temperature from one step to the next.
    setR(ch::kSuctionLineDp, 1000.0f);
    hour(static_cast<float>(kGpm));
    EXPECT_GE(PlantBench::countContaining(b.listing(), "Chiller_RefgHX"), 1);
    EXPECT_EQ(rs.status(), 0);  // the hour goes on with the last values
}

TEST_F(Chiller, CircuitsOfTwoSystemsAreRefused) {
    rs.aa.setI(circuit(2) + ci::kSystem, sys(2));
    std::int32_t l = loop;
    FLUIDPLANT(rs, 203, l);
    for (int mode : {201, 202, 203}) call(mode);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "is cross-connected"), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].caption, "Refrigeration Errors");
}

TEST_F(Chiller, PshBlockAndTheSetpointStatistic) {
    rs.sim.report.setI(report::entry(ch::kPshReport, 3), 1);
    setI(ch::kReportPsH, 1);
    setUpPlant();
    size();
    call(50);
    ASSERT_GT(I(ch::kReportBlock), 0);
    EXPECT_EQ(rs.aa.i(I(ch::kReportBlock) + rph::kFormat), ch::kPshFormat);
    EXPECT_GT(I(ch::kStat10), 0);
}

TEST_F(Chiller, HourlyValues) {
    setUpPlant();
    size();
    const std::int32_t block = rs.sim.iax.i(iax::kTop) + 1;
    GETAA(rs, ch::kHourlyValues + 1);
    setI(ch::kHourlyBlock, block + 1);
    hour(static_cast<float>(kGpm));
    call(62);
    EXPECT_FLOAT_EQ(rs.aa.r(block + 1), N(wout(), fn::kFlow));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 2), R(ch::kLoad));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 17), R(ch::kEvapPressure));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 18), R(ch::kEvapTemp));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 20), R(ch::kSetpoint));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 21), meter(ch::kAuxMeter));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 24), N(wout(), fn::kTemperature));
    EXPECT_FLOAT_EQ(rs.aa.r(block + 26), static_cast<float>(kSp));
    // The hourly report prints the block under the dictionary's titles; the
    // slots of words without a meaning of the hour have no items.
    test::expectHourlyTable(3, 63, test::blockColumns({"WATER FLOW", "CHILLER LOAD", "", "", "", "", "RUN FRACTION", "", "", "",
                                                 "", "", "", "WATER PRES DROP", "", "OFFERED CAPACITY", "EVAP PRESSURE",
                                                 "EVAP TEMP", "REFG-SIDE CAP", "LEAVING SETPOINT", "AUX POWER",
                                                 "ENTERING WATER T", "INLET HEAD", "LEAVING WATER T", "OUTLET HEAD",
                                                 "WANTED SUPPLY T", "REQD SUPPLY HEAD"},
                                                [&](int k) { return rs.aa.r(block + k); }));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The refrigeration pass hands the chiller a new liquid state after the plant
// sweep ran it: the liquid circuit's supply check flags the chiller's inlet
// node. The chiller is run only by its loop, so that flag must open the
// loop's gate (else no pass clears it and the hour never settles), and the
// re-run must take the new liquid. At design water flow iteration B holds
// te = 36 F (h_out = 104.6); liquid of 34 Btu/lb in place of 37 gives
// m = 120,000 / (104.6 - 34) = 1699.72 lb/h, inlet heat (34 - 10) m.
TEST_F(Chiller, ALiquidStateTheRefrigerationPassMovesRunsTheChillerAgain) {
    setUpPlant();
    size();
    std::int32_t l = loop;
    FLUIDPLANT(rs, 209, l);
    ASSERT_EQ(rs.status(), 0);
    hour(static_cast<float>(kGpm));
    EXPECT_NEAR(N(rout(), pr::kNodeFlow), kMd, 1e-3 * kMd);
    const std::int32_t whole = rs.aa.i(loop + pw::loop::kWholeNode), own = rs.aa.i(loop + pw::loop::kOwnNode);
    ASSERT_GT(own, 0);
    for (std::int32_t n : {rin(), rout()}) {
        ITERSETNODE(rs, 0, 1);
        rs.aa.setI(n + node::kIterFlag, circuit(n == rin() ? 1 : 2));
        EXPECT_EQ(ITERREQDNODE(rs, 0, whole), 1) << "the loop looks at its equipment";
        EXPECT_EQ(ITERREQDNODE(rs, 1, own), 1) << "and runs it";
        EXPECT_EQ(rs.aa.i(n + node::kIterFlag), 0) << "the gate that ran it took the flag";
    }
    side.liquid(rs, 120.0f, 34.0f);
    rs.aa.setI(rin() + node::kIterFlag, circuit(1));
    ASSERT_EQ(ITERREQDNODE(rs, 1, own), 1);
    hour(static_cast<float>(kGpm));
    const double m = kCap / (kHout - 34.0);
    EXPECT_NEAR(N(rout(), pr::kNodeFlow), m, 1e-3 * m);
    EXPECT_NEAR(N(rin(), pr::kNodeHeat), (34.0 - kHref) * m, 1e-3 * (34.0 - kHref) * m);
    EXPECT_NEAR(R(ch::kLoad), kCap, 1e-3 * kCap);
    EXPECT_EQ(rs.aa.i(rin() + node::kIterFlag), 0);
}

// The refrigerant flow the chiller hands its circuits is tested at the
// refrigerant share (1 %) of the plant's relative flow tolerance (here
// 1E-4), as every refrigerant flow handed between neighbours: a history that
// passes puts back the flow the circuits last took, so at the plant's own
// tolerance the rack would carry a flow off the chiller's load by up to it.
// A change of 5E-5 asks the circuits to run again; one of 5E-7 passes.
TEST_F(Chiller, RefrigerantFlowIsTestedAtTheRefrigerantShareOfTheFlowTolerance) {
    setUpPlant();
    size();
    hour(static_cast<float>(kGpm));
    const std::int32_t h = I(ch::kHistory);
    ASSERT_GT(h, 0);
    CNVGCHECK(rs, 1, h);  // the pass's accepted state
    const float m = N(rout(), pr::kNodeFlow);
    struct Step {
        float share;
        bool asks;
    } steps[] = {{5.0e-7f, false}, {5.0e-5f, true}};
    for (const auto& s : steps) {
        ITERSETNODE(rs, 0, 1);
        rs.aa.setR(rout() + pr::kNodeFlow, m * (1.0f + s.share));
        CNVGCHECK(rs, 1, h);
        EXPECT_EQ(rs.aa.i(h + hist::kFlag), s.asks ? 1 : 0) << s.share;
        const std::int32_t suctionSide = rs.aa.i(rout() + node::kLink);
        EXPECT_EQ(rs.aa.i(suctionSide + node::kIterFlag) != 0, s.asks) << s.share << ": the suction circuit asked";
    }
}

}  // namespace
}  // namespace engine
