// Fluid properties and the fluid-side routines. Water comes from the shipped
// curves (data/plant/fluid-curves.txt) and is checked against the published
// table of saturated liquid water (IAPWS-95 as tabulated in the engineering
// property tables; values below). Friction is checked against an independent
// double-precision solution of the Colebrook equation in its usual form
// (bisection on 1/sqrt(f) = -2 log10(e / 3.7 D + 2.51 / (Re sqrt(f)))); film
// and pressure-drop values are worked by hand from their formulas.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "platform/msgbox.h"
#include "plant_bench.h"
#include "../internal.h"

namespace engine {
namespace {

namespace fl = plantwords::fluid;
namespace lf = plantwords::loopfluid;
namespace fs = plantwords::fluidsub;
using test::PlantBench;

constexpr std::int32_t kCurveLength = 60;

struct CurveSpec {
    std::string name;
    float xmin, xmax;
    std::array<float, 4> c;  // c1 + c2 T + c3 T^2 + c4 T^3
};

// The water curves of the shipped file.
std::map<std::string, CurveSpec> shippedCurves() {
    std::map<std::string, CurveSpec> out;
    std::ifstream in(FLUID_CURVES_TXT);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        CurveSpec c;
        s >> c.name >> c.xmin >> c.xmax >> c.c[0] >> c.c[1] >> c.c[2] >> c.c[3];
        if (c.name.rfind("WATER-", 0) == 0) out[c.name] = c;  // the glycols' lines follow
    }
    return out;
}

double poly(const CurveSpec& c, double t) { return c.c[0] + c.c[1] * t + c.c[2] * t * t + c.c[3] * t * t * t; }

class Fluids : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::vector<CurveSpec> specs;
    std::int32_t firstCurve = 0;
    std::int32_t water = 0, loop = 0, owner = 0;

    // Curve records from the descriptions, set up as the air-side reader would.
    void layCurves() {
        firstCurve = rs.sim.iax.i(iax::kTop) + 1;
        GETAA(rs, static_cast<std::int32_t>(specs.size()) * kCurveLength);
        for (std::size_t k = 0; k < specs.size(); ++k) {
            const std::int32_t j = firstCurve + static_cast<std::int32_t>(k) * kCurveLength;
            const CurveSpec& s = specs[k];
            rs.aa.setTxt(j + curve::kName, curve::kNameWords, s.name);
            rs.aa.setI(j + curve::kKind, 1);
            rs.aa.setI(j + curve::kForm, 3);
            rs.aa.setI(j + curve::kVariables, 2);
            rs.aa.setR(j + curve::kXMin, s.xmin);
            rs.aa.setR(j + curve::kXMax, s.xmax);
            for (int w : {curve::kYMin, curve::kYMax, curve::kZMin, curve::kZMax}) rs.aa.setR(j + w, curve::kUnset);
            for (int i = 0; i < 4; ++i) rs.aa.setR(j + curve::coefficient(i + 1), s.c[static_cast<std::size_t>(i)]);
        }
        rs.sys.ptrsys.setI(ptrsys::kCurves, static_cast<std::int32_t>(specs.size()));
        rs.sys.ptrsys.setI(ptrsys::kFirstCurve, firstCurve);
        rs.sys.ptrsys.setI(ptrsys::kCurveLength, kCurveLength);
        CURVES(rs, 201);
    }
    std::int32_t curveNumber(const std::string& name) {
        for (std::size_t k = 0; k < specs.size(); ++k)
            if (specs[k].name == name) return static_cast<std::int32_t>(k) + 1;
        return 0;
    }
    // A FLUID record naming curves by number (low 25-28, high 29-32).
    std::int32_t fluidRecord(const std::string& name, std::array<std::int32_t, 8> curves) {
        const std::int32_t f = NEWRECORD(rs, fl::kLength);
        rs.aa.setTxt(f, 8, name);
        for (int k = 0; k < 8; ++k) rs.aa.setI(f + fl::kLowDensity + k, curves[static_cast<std::size_t>(k)]);
        return f;
    }
    void SetUp() override {
        auto shipped = shippedCurves();
        ASSERT_EQ(shipped.size(), 8u);
        for (const char* band : {"-LOW", "-HIGH"})
            for (const char* n : {"WATER-DENSITY", "WATER-LOG-VISCOSITY", "WATER-SPECIFIC-HEAT", "WATER-CONDUCTIVITY"})
                specs.push_back(shipped.at(std::string(n) + band));
        // Two linear curves for the blend: low 10 + 0.1 T up to 100 F, high 30 from 80 F.
        specs.push_back({"LOW-BAND", 0.0f, 100.0f, {10.0f, 0.1f, 0.0f, 0.0f}});
        specs.push_back({"HIGH-BAND", 80.0f, 300.0f, {30.0f, 0.0f, 0.0f, 0.0f}});
        specs.push_back({"HIGH-NARROW", 99.0f, 300.0f, {30.0f, 0.0f, 0.0f, 0.0f}});
        layCurves();
        water = fluidRecord("WATER", {1, 2, 3, 4, 5, 6, 7, 8});
        rs.aa.setI(water + fl::kKindCode, fl::kWater);
        H2OSETUP(rs, water);
        loop = NEWRECORD(rs, 340);
        rs.aa.setTxt(loop, 8, "HW LOOP");
        rs.aa.setI(loop + lf::kFluid, water);
        owner = NEWRECORD(rs, 40);
        rs.aa.setTxt(owner, 8, "CIRCUIT A");
    }
    float W(std::int32_t p, int k) const { return rs.aa.r(p + k); }
};

// Saturated liquid water (IAPWS-95, rounded as the property tables print it):
// T F, density lb/ft3, viscosity cP, specific heat Btu/(lb F), conductivity Btu/(h ft F).
struct WaterRow {
    float t, rho, mu, cp, k;
};
constexpr WaterRow kWaterTable[] = {
    {40, 62.426f, 1.5466f, 1.0042f, 0.3296f}, {60, 62.367f, 1.1225f, 1.0000f, 0.3405f},
    {100, 61.993f, 0.6812f, 0.9980f, 0.3620f}, {140, 61.379f, 0.4665f, 0.9996f, 0.3781f},
    {180, 60.594f, 0.3469f, 1.0030f, 0.3877f}, {200, 60.131f, 0.3057f, 1.0054f, 0.3912f},
};

TEST_F(Fluids, WaterAgainstThePublishedTable) {
    for (const auto& row : kWaterTable) {
        SCOPED_TRACE(row.t);
        float rho, mu, cp, k;
        H2OPROP_RATED(rs, water, row.t, 0.0f, rho, mu, cp, k);
        EXPECT_NEAR(rho, row.rho, 0.001 * row.rho);
        EXPECT_NEAR(mu / fl::kCentipoise, row.mu, 0.02 * row.mu);
        EXPECT_NEAR(cp, row.cp, 0.01 * row.cp);
        EXPECT_NEAR(k, row.k, 0.01 * row.k);
    }
}

TEST_F(Fluids, LoopWordsAt60F) {
    H2OPROP_FT(rs, loop, 60.0f);
    EXPECT_NEAR(W(loop, lf::kCapacityFactor), 500.5f, 0.5f);
    const float rho = W(loop, lf::kDensity), mu = W(loop, lf::kViscosity), cp = W(loop, lf::kSpecificHeat),
                k = W(loop, lf::kConductivity);
    EXPECT_FLOAT_EQ(W(loop, lf::kDensityPerViscosity), rho / mu);
    EXPECT_NEAR(W(loop, lf::kPrandtl333), std::pow(mu * 3600.0f * cp / k, 0.333f), 1e-5);
    // Prandtl number of water at 60 F is about 8.0.
    EXPECT_NEAR(std::pow(W(loop, lf::kPrandtl333), 1.0f / 0.333f), 8.0f, 0.2f);
}

TEST_F(Fluids, BlendOfLowAndHighCurves) {
    // Density from LOW-BAND / HIGH-BAND: below 80 the low curve, above 100 the
    // high one, in between linear by position in 80..100.
    const std::int32_t f = fluidRecord("BLEND", {curveNumber("LOW-BAND"), 2, 3, 4, curveNumber("HIGH-BAND"), 0, 0, 0});
    H2OSETUP(rs, f);
    struct Case {
        float t, expected;
    };
    const Case cases[] = {
        {50.0f, 15.0f},                    // low only
        {80.0f, 18.0f},                    // band edge: weight 0 on the high curve
        {90.0f, 0.5f * 19.0f + 0.5f * 30.0f},  // mid-band
        {100.0f, 30.0f},                   // band edge: the high curve
        {150.0f, 30.0f},
    };
    for (const auto& c : cases) {
        float rho, mu, cp, k;
        H2OPROP_RATED(rs, f, c.t, 0.0f, rho, mu, cp, k);
        EXPECT_NEAR(rho, c.expected, 1e-4) << c.t;
    }
    EXPECT_EQ(b.countContaining(b.listing(), "has inconsistent limits"), 0);
}

TEST_F(Fluids, NarrowBandIsWarned) {
    const std::int32_t f =
        fluidRecord("GLYCOL X", {curveNumber("LOW-BAND"), 2, 3, 4, curveNumber("HIGH-NARROW"), 0, 0, 0});
    H2OSETUP(rs, f);
    EXPECT_EQ(rs.status(), 0);
    const auto l = b.listing();
    const std::string ind(kMessageIndent, ' ');
    std::size_t at = 0;
    while (at < l.size() && l[at].find("FLUID: ") == std::string::npos) ++at;
    ASSERT_LT(at + 3, l.size());
    EXPECT_NE(l[at - 1].find("**WARNING**"), std::string::npos);
    EXPECT_EQ(l[at], ind + "FLUID: GLYCOL X" + std::string(24, ' ') + " has inconsistent limits");
    EXPECT_EQ(l[at + 1], ind + "between the low and high temperature curves.");
    EXPECT_EQ(l[at + 2], ind + "The MAX-T of LOW-BAND" + std::string(24, ' ') + " should be at least 2F");
    EXPECT_EQ(l[at + 3], ind + "different than the MIN-T of HIGH-NARROW" + std::string(21, ' '));
}

// ---- friction ---------------------------------------------------------------

// Colebrook in its usual form, solved by bisection on x = 1 / sqrt(f).
double colebrook(double re, double eOverD) {
    double lo = 1.0, hi = 30.0;
    for (int i = 0; i < 200; ++i) {
        const double x = 0.5 * (lo + hi);
        const double g = x + 2.0 * std::log10(eOverD / 3.7 + 2.51 * x / re);
        (g > 0 ? hi : lo) = x;
    }
    const double x = 0.5 * (lo + hi);
    return 1.0 / (x * x);
}

class Friction : public Fluids {
protected:
    // Loop fluid of density 1 and viscosity 1 and a 12-inch tube with rated
    // velocity 1 at rated flow 1: the Reynolds number equals the flow.
    std::int32_t sub = 0;
    void SetUp() override {
        Fluids::SetUp();
        rs.aa.setR(loop + lf::kDensity, 1.0f);
        rs.aa.setR(loop + lf::kViscosity, 1.0f);
        rs.aa.setR(loop + lf::kDensityPerViscosity, 1.0f);
    }
    float frictionAt(float re, float eOverD) {
        sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kTube, 1.0f, 4000.0f, 2000.0f, 0.25f, 0.0f, 100.0f, 12.0f,
                                 eOverD * 12.0f, 0, 0.0f, 60.0f, 1.0f, 0.0f);
        // A 12-inch tube: the roughness e/D x 12 in gives 2 e / D in word 29.
        FLUIDDP_DESIGN(rs, sub, re, 1.0f);
        return W(sub, fs::kFrictionDp);
    }
};

TEST_F(Friction, ColebrookOverTheTurbulentRange) {
    for (float re : {1.0e4f, 3.0e4f, 1.0e5f, 3.0e5f, 1.0e6f})
        for (float e : {0.0f, 1.0e-5f, 1.0e-4f, 1.0e-3f}) {
            const double expected = colebrook(re, e);
            EXPECT_NEAR(frictionAt(re, e), expected, 0.005 * expected) << re << " " << e;
        }
    EXPECT_NEAR(frictionAt(1.0e5f, 1.0e-4f), 0.0185f, 0.0002f);
    EXPECT_NEAR(W(sub, fs::kRelRough), 2.0e-4f, 1e-9f);
}

TEST_F(Friction, LaminarAndTransition) {
    EXPECT_FLOAT_EQ(frictionAt(2000.0f, 0.0f), 64.0f / 2000.0f);
    EXPECT_FLOAT_EQ(frictionAt(1000.0f, 0.0f), 64.0f / 1000.0f);
    // Mid-way between 2000 and 4000: the mean of 64/Re and the Colebrook value
    // of the relation the engine uses (1.74 - 2 log10(2e/D + 18.7 / (Re s))).
    double s = std::sqrt(0.02);
    for (int i = 0; i < 200; ++i) s = 1.0 / (1.74 - 2.0 * std::log10(18.7 / (3000.0 * s)));
    EXPECT_NEAR(frictionAt(3000.0f, 0.0f), 0.5 * 64.0 / 3000.0 + 0.5 * s * s, 2e-5);
    // Exactly re_turbulent is fully turbulent.
    s = std::sqrt(0.02);
    for (int i = 0; i < 200; ++i) s = 1.0 / (1.74 - 2.0 * std::log10(18.7 / (4000.0 * s)));
    EXPECT_NEAR(frictionAt(4000.0f, 0.0f), s * s, 2e-5);
}

// ---- pressure drop and flow -------------------------------------------------

class Drop : public Fluids {
protected:
    std::int32_t sub = 0;
    // A 2-inch circuit of the water loop at 180 F, rated at its own
    // conditions, length derived from a 20 ft design drop at 40 gpm.
    void make(float fixedDp = 0.0f, std::int32_t flag = 0) {
        H2OPROP_FT(rs, loop, 180.0f);
        rs.aa.setI(loop + lf::kModelFlag, flag);
        sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kTube, 4.0f, 4000.0f, 2000.0f, 0.25f, 0.0f, 0.0f, 2.0f,
                                 0.0018f, water, 0.0f, 180.0f, 0.0f, fixedDp);
    }
};

TEST_F(Drop, DesignFlowGivesTheDesignDrop) {
    make();
    const float design = FLUIDDP_DESIGN(rs, sub, 40.0f, 20.0f);
    EXPECT_NEAR(design, 20.0f, 0.02f);
    EXPECT_NEAR(FLUIDDP(rs, sub, 40.0f), 20.0f, 0.02f);
    // Derived length by hand: L = dp D 2g / (f v^2), with the design velocity the rated one.
    const float f = W(sub, fs::kFrictionDp), d = 2.0f / 12.0f;
    EXPECT_NEAR(W(sub, fs::kPipeLength), 20.0f * d * 2.0f * 32.174f / (f * 16.0f), 0.01f * W(sub, fs::kPipeLength));
    EXPECT_NEAR(W(sub, fs::kVelocity), 4.0f, 1e-4f);
}

TEST_F(Drop, FlowInvertsTheDrop) {
    make(3.0f);
    FLUIDDP_DESIGN(rs, sub, 40.0f, 20.0f);
    for (float q : {5.0f, 20.0f, 40.0f, 75.0f}) {
        const float dp = FLUIDDP(rs, sub, q);
        EXPECT_NEAR(FLUIDFLOW(rs, sub, dp), q, 0.001f * q) << q;
    }
}

TEST_F(Drop, PowerLawWithLoopFlag) {
    make(0.0f, lf::kPowerLaws);
    const float design = FLUIDDP_DESIGN(rs, sub, 40.0f, 20.0f);
    EXPECT_NEAR(FLUIDDP(rs, sub, 40.0f), design, 1e-3f * design);
    EXPECT_NEAR(FLUIDDP(rs, sub, 80.0f) / FLUIDDP(rs, sub, 40.0f), std::pow(2.0f, 1.852f), 1e-4f);
    EXPECT_NEAR(FLUIDFLOW(rs, sub, FLUIDDP(rs, sub, 80.0f)), 80.0f, 0.08f);
}

// The kept powers of the power-law drops answer only their own value: every
// answer is the power computed afresh, bit for bit, whether the value was
// asked before, its slot was taken since by another value, or never asked;
// and the powers agree with double precision. Values whose bits share the
// table's slot (found by the slot's rule, bits ^ bits >> 8 ^ bits >> 16 in
// the low 8 bits) are asked in turn, so each finds the other's entry.
TEST(PowerLaw, KeptPowersAnswerOnlyTheirOwnValue) {
    auto slot = [](float x) {
        const auto b = std::bit_cast<std::uint32_t>(x);
        return (b ^ (b >> 8) ^ (b >> 16)) & 255u;
    };
    auto fresh = [](float x) { return std::bit_cast<std::uint32_t>(std::pow(x, 1.852f)); };
    auto kept = [](float x) { return std::bit_cast<std::uint32_t>(plt::powerLawPow(x)); };
    // Two flows in one slot.
    const float a = 40.0f;
    float b = std::nextafter(a, 100.0f);
    while (slot(b) != slot(a)) b = std::nextafter(b, 100.0f);
    ASSERT_NE(a, b);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(kept(a), fresh(a)) << round;
        EXPECT_EQ(kept(a), fresh(a)) << round;
        EXPECT_EQ(kept(b), fresh(b)) << round;
    }
    EXPECT_NEAR(plt::powerLawPow(a), std::pow(40.0, 1.852), 1e-6 * std::pow(40.0, 1.852));
    EXPECT_NEAR(plt::powerLawPow(b), std::pow(static_cast<double>(b), 1.852), 1e-6 * std::pow(40.0, 1.852));
    // Zero of either sign: 0, and a zero slot never answers another value.
    EXPECT_EQ(plt::powerLawPow(0.0f), 0.0f);
    EXPECT_EQ(plt::powerLawPow(-0.0f), 0.0f);
    EXPECT_FALSE(std::signbit(plt::powerLawPow(-0.0f)));
    // Many values, twice over (the second round finds some kept, others
    // overwritten), each against the fresh power and double precision.
    for (int round = 0; round < 2; ++round)
        for (int k = 1; k <= 2000; ++k) {
            const float x = 0.37f * static_cast<float>(k);
            ASSERT_EQ(kept(x), fresh(x)) << x;
            ASSERT_NEAR(plt::powerLawPow(x), std::pow(static_cast<double>(x), 1.852),
                        2e-7 * std::pow(static_cast<double>(x), 1.852) + 1e-30)
                << x;
        }
    EXPECT_EQ(kept(1.0f), fresh(1.0f));
    EXPECT_EQ(plt::powerLawPow(1.0f), 1.0f);
}

// A power-law drop of two flows that share the table's slot, asked in turn:
// each time the drop of its own flow, c q^1.852 with c from the design drop
// (20 ft at 40 gpm), reverse flow negated.
TEST_F(Drop, PowerLawDropOfFlowsSharingAKeptSlot) {
    make(0.0f, lf::kPowerLaws);
    FLUIDDP_DESIGN(rs, sub, 40.0f, 20.0f);
    const double c = 20.0 / std::pow(40.0, 1.852);
    auto slot = [](float x) {
        const auto b = std::bit_cast<std::uint32_t>(x);
        return (b ^ (b >> 8) ^ (b >> 16)) & 255u;
    };
    const float q1 = 25.0f;
    float q2 = std::nextafter(q1, 100.0f);
    while (slot(q2) != slot(q1)) q2 = std::nextafter(q2, 100.0f);
    for (int round = 0; round < 3; ++round) {
        for (float q : {q1, q2, -q1, -q2}) {
            const double want = std::copysign(c * std::pow(std::fabs(static_cast<double>(q)), 1.852), q);
            EXPECT_NEAR(FLUIDDP(rs, sub, q), want, 1e-4 * std::fabs(want)) << q << " round " << round;
        }
    }
}

TEST_F(Drop, ZeroCases) {
    make(3.0f);
    EXPECT_FLOAT_EQ(FLUIDDP_DESIGN(rs, sub, 0.0f, 20.0f), 23.0f);  // zero design flow: design + fixed
    FLUIDDP_DESIGN(rs, sub, 40.0f, 20.0f);
    EXPECT_EQ(FLUIDDP(rs, sub, 0.0f), 0.0f);
    EXPECT_EQ(FLUIDDP(rs, sub, -0.0f), 0.0f);
    EXPECT_EQ(FLUIDFLOW(rs, sub, 3.0f), 0.0f);  // a drop equal to the fixed drop
    EXPECT_EQ(FLUIDFLOW(rs, sub, 1.0f), 0.0f);
    // Reverse flow: the drop of the same flow forwards, negated (fixed drop kept).
    EXPECT_NEAR(FLUIDDP(rs, sub, -20.0f) - 3.0f, -(FLUIDDP(rs, sub, 20.0f) - 3.0f), 1e-4f);
    // Model 0: the design value only.
    const std::int32_t s0 =
        NEWFLUIDPROPERTIES(rs, owner, loop, fs::kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f);
    EXPECT_FLOAT_EQ(FLUIDDP_DESIGN(rs, s0, 10.0f, 5.0f), 6.0f);
}

TEST_F(Drop, RoughnessIsInInches) {
    // The coils' tubes: 0.5 in diameter, 0.0015 in roughness: 2 e / D = 0.006.
    H2OPROP_FT(rs, loop, 45.0f);
    sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kTube, 5.0f, 4000.0f, 2000.0f, 0.25f, 0.0f, 0.0f, 0.5f, 0.0015f,
                             water, 0.0f, 45.0f, 0.0f, 0.0f);
    FLUIDDP_DESIGN(rs, sub, 3.0f, 10.0f);
    EXPECT_NEAR(W(sub, fs::kRelRough), 0.006f, 1e-6f);
    EXPECT_NEAR(W(sub, fs::kDiameter), 0.5f / 12.0f, 1e-6f);
}

TEST_F(Drop, ZeroRatedVelocityIsAnError) {
    H2OPROP_FT(rs, loop, 45.0f);
    sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kTube, 0.0f, 4000.0f, 2000.0f, 0.25f, 0.0f, 0.0f, 0.5f, 0.0015f,
                             water, 0.0f, 45.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(FLUIDDP_DESIGN(rs, sub, 3.0f, 10.0f), 10.0f);
    EXPECT_EQ(rs.status(), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(b.countContaining(b.listing(), "Plant: CIRCUIT A has a fluid side without"), 1);
}

// ---- film -------------------------------------------------------------------

TEST_F(Fluids, TubeFilmAtDesignByHand) {
    H2OPROP_FT(rs, loop, 140.0f);
    const float d = 1.0f / 12.0f;
    // Area factor given (1): resistances left as passed.
    const std::int32_t sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kTube, 3.0f, 4000.0f, 2000.0f, 0.25f, 1.0f, 0.0f,
                                                1.0f, 0.0018f, water, 0.0f, 140.0f, 8.0f, 0.0f);
    float rated = 0.0f, design = 2.0e-4f;
    const float q = 8.0f, heat = 2.0e4f;
    FLUIDFILM_DESIGN(rs, 2, sub, rated, design, q, 140.0f, heat);
    EXPECT_FLOAT_EQ(design, 2.0e-4f);
    // By hand from the shipped curves.
    const auto c = shippedCurves();
    // 140 F and above: the high-temperature curves alone.
    const double rho = poly(c.at("WATER-DENSITY-HIGH"), 140), cp = poly(c.at("WATER-SPECIFIC-HEAT-HIGH"), 140),
                 k = poly(c.at("WATER-CONDUCTIVITY-HIGH"), 140);
    auto mu = [&](double t) { return std::pow(10.0, poly(c.at("WATER-LOG-VISCOSITY-HIGH"), t)) * 0.000671955; };
    const double v = 3.0;  // design flow = rated flow
    const double re = rho * v * d / mu(140), pr = mu(140) * 3600 * cp / k;
    const double bulk = 140 + 0.5 * heat / (q * rho * 0.1338688 * cp * 60), wall = bulk + heat * 2.0e-4;
    const double h = 0.027 * k / d * std::pow(re, 0.8) * std::pow(pr, 0.333) * std::pow(mu(bulk) / mu(wall), 0.14);
    EXPECT_NEAR(FLUIDFILM(rs, sub, q), 1.0 / h, 2e-3 / h);
    EXPECT_FLOAT_EQ(W(sub, fs::kFilmResistance), 2.0e-4f);
    EXPECT_FLOAT_EQ(FLUIDFILM(rs, sub, 0.0f), 2.0e-4f);
}

TEST_F(Fluids, TubeFilmDerivesTheAreaFactor) {
    H2OPROP_FT(rs, loop, 140.0f);
    const std::int32_t sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kTube, 3.0f, 4000.0f, 2000.0f, 0.25f, 0.0f, 0.0f,
                                                1.0f, 0.0018f, water, 0.0f, 140.0f, 8.0f, 0.0f);
    // Mode 1 at rated conditions with no heat: the design resistance is the rated one.
    float rated = 5.0e-4f, design = 0.0f;
    FLUIDFILM_DESIGN(rs, 1, sub, rated, design, 8.0f, 140.0f, 0.0f);
    EXPECT_NEAR(design, 5.0e-4f, 1e-7f);
    EXPECT_NEAR(FLUIDFILM(rs, sub, 8.0f), 5.0e-4f, 1e-6f);
    // Twice the flow (turbulent): the resistance falls by 2^0.8.
    EXPECT_NEAR(FLUIDFILM(rs, sub, 16.0f), 5.0e-4f / std::pow(2.0f, 0.8f), 1e-6f);
}

TEST_F(Fluids, PowerLawFilmFloorsAt30Percent) {
    const std::int32_t sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kPower08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    float rated = 0.01f, design = 0.0f;
    FLUIDFILM_DESIGN(rs, 1, sub, rated, design, 10.0f, 60.0f, 0.0f);
    EXPECT_FLOAT_EQ(design, 0.01f);
    EXPECT_NEAR(FLUIDFILM(rs, sub, 10.0f), 0.01f, 1e-7f);
    EXPECT_NEAR(FLUIDFILM(rs, sub, 5.0f), 0.01f * std::pow(2.0f, 0.8f), 1e-6f);
    const float floor = 0.01f * std::pow(10.0f / 3.0f, 0.8f);
    EXPECT_NEAR(FLUIDFILM(rs, sub, 3.0f), floor, 1e-6f);
    EXPECT_NEAR(FLUIDFILM(rs, sub, 1.0f), floor, 1e-6f);
    // Exponent 0.5.
    const std::int32_t s5 = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kPower05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    FLUIDFILM_DESIGN(rs, 2, s5, rated, design = 0.02f, 10.0f, 60.0f, 0.0f);
    EXPECT_FLOAT_EQ(rated, 0.02f);
    EXPECT_NEAR(FLUIDFILM(rs, s5, 40.0f), 0.01f, 1e-6f);
}

// The film powers kept per exponent answer only their own flow: two films
// (exponents 0.8 and 0.5) asked in turn at flows whose bits share the
// table's slot (bits ^ bits >> 9 ^ bits >> 17 in the low 6 bits), so each
// finds the other's entry, and at flows below the floor: every resistance is
// 1 / (coefficient x flow^n) worked afresh, bit for bit, and the design's
// resistance at the design flow.
TEST_F(Fluids, KeptFilmPowersAnswerOnlyTheirOwnFlow) {
    const std::int32_t s8 = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kPower08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::int32_t s5 = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kPower05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    float rated = 0.01f, design = 0.0f;
    FLUIDFILM_DESIGN(rs, 1, s8, rated, design, 10.0f, 60.0f, 0.0f);
    rated = 0.02f;
    FLUIDFILM_DESIGN(rs, 1, s5, rated, design, 10.0f, 60.0f, 0.0f);
    auto slot = [](float x) {
        const auto b = std::bit_cast<std::uint32_t>(x);
        return (b ^ (b >> 9) ^ (b >> 17)) & 63u;
    };
    const float a = 12.5f;
    float b = std::nextafter(a, 100.0f);
    while (slot(b) != slot(a)) b = std::nextafter(b, 100.0f);
    ASSERT_NE(a, b);
    auto fresh = [&](std::int32_t sub, float q) {
        const float x = std::max(q, rs.aa.r(sub + fs::kMinFilmFlow));
        const float h = rs.aa.r(sub + fs::kFilmCoef) * std::pow(x, rs.aa.r(sub + fs::kFilmExp));
        return std::bit_cast<std::uint32_t>(1.0f / h);
    };
    for (int round = 0; round < 3; ++round)
        for (float q : {a, a, b, 1.0f, a, 2.0f, b, 10.0f}) {
            for (std::int32_t sub : {s8, s5})
                EXPECT_EQ(std::bit_cast<std::uint32_t>(FLUIDFILM(rs, sub, q)), fresh(sub, q)) << sub << " " << q;
        }
    EXPECT_NEAR(FLUIDFILM(rs, s8, 10.0f), 0.01f, 1e-7f);
    EXPECT_NEAR(FLUIDFILM(rs, s5, 10.0f), 0.02f, 1e-7f);
    EXPECT_NE(FLUIDFILM(rs, s8, a), FLUIDFILM(rs, s8, b));
}

TEST_F(Fluids, PowerLawTubeFilmHasNoFloor) {
    H2OPROP_FT(rs, loop, 140.0f);
    rs.aa.setI(loop + lf::kModelFlag, lf::kPowerLaws);
    const std::int32_t sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kTube, 3.0f, 4000.0f, 2000.0f, 0.25f, 0.0f, 0.0f,
                                                1.0f, 0.0018f, water, 0.0f, 140.0f, 8.0f, 0.0f);
    float rated = 5.0e-4f, design = 0.0f;
    FLUIDFILM_DESIGN(rs, 1, sub, rated, design, 8.0f, 140.0f, 0.0f);
    EXPECT_NEAR(FLUIDFILM(rs, sub, 0.8f), design * std::pow(10.0f, 0.8f), 1e-6f);
}

TEST_F(Fluids, ModelZeroFilm) {
    const std::int32_t sub = NEWFLUIDPROPERTIES(rs, owner, loop, fs::kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    float rated = 0.003f, design = 0.0f;
    FLUIDFILM_DESIGN(rs, 1, sub, rated, design, 10.0f, 60.0f, 1000.0f);
    EXPECT_FLOAT_EQ(design, 0.003f);
    EXPECT_FLOAT_EQ(FLUIDFILM(rs, sub, 3.0f), 0.003f);
    EXPECT_EQ(rs.aa.txt(sub, 1), "$Sub");
    EXPECT_EQ(rs.aa.i(sub + fs::kOwner), owner);
}

TEST(SurfaceFilm, ByHand) {
    // ((90 + 70) / 2)^-0.181 x 20^0.266 x sqrt(1 + 1.277 x 10)
    const double expected = std::pow(80.0, -0.181) * std::pow(20.0, 0.266) * std::sqrt(1.0 + 12.77);
    EXPECT_NEAR(SURFACEFILMADJ(90.0f, 70.0f, 10.0f), expected, 1e-5);
    EXPECT_EQ(SURFACEFILMADJ(60.0f, 70.0f, 10.0f), 0.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

namespace lr = plantwords::looprec;

TEST_F(Fluids, LoopDesignProperties) {
    // A chilled-water loop: design 44 F, 10 F range: properties at the 49 F mean.
    rs.aa.setI(loop + plantwords::loop::kType, plantwords::loop::kChw);
    rs.aa.setR(loop + lr::kCoolDesignT, 44.0f);
    rs.aa.setR(loop + lr::kDesignDt, 10.0f);
    std::int32_t r = loop;
    FLUIDPLANT(rs, 110, r);
    EXPECT_FLOAT_EQ(W(loop, lr::kDesignMean), 49.0f);
    EXPECT_FLOAT_EQ(W(loop, lr::kOutletTemp), 44.0f);
    float rho, mu, cp, k;
    H2OPROP_RATED(rs, water, 49.0f, 0.0f, rho, mu, cp, k);
    EXPECT_FLOAT_EQ(W(loop, lf::kDensity), rho);
    EXPECT_FLOAT_EQ(W(loop, lr::kDesignViscosity), mu);
    EXPECT_EQ(b.countContaining(b.listing(), "temperature less than the freezing point."), 0);
    // Water freezes at 32 F: a 30 F design is warned of.
    rs.aa.setR(loop + lr::kCoolDesignT, 30.0f);
    FLUIDPLANT(rs, 110, r);
    const auto l = b.listing();
    EXPECT_EQ(b.countContaining(l, "Plant: HW LOOP" + std::string(25, ' ') + " has a specified design"), 1);
    EXPECT_EQ(b.countContaining(l, "Design/Freeze:    30.0    32.0"), 1);
}

}  // namespace
}  // namespace engine
