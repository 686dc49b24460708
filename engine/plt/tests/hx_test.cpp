// Heat exchangers: the effectiveness of every arrangement at N = 2, Cr = 0.5
// against values evaluated independently (Python, double precision), the
// Cr = 0 limit, the evaluation and its inverse modes by energy balance, the
// UA of a design duty and the design pass, and the bad-input messages.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/words.h"
#include "platform/msgbox.h"
#include "plant_bench.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace hw = plantwords::hx;
namespace hd = plantwords::hxdat;
using test::PlantBench;

// Checks the exchanger routines from the bottom up. eff() drives HX_EFF alone, putting its inputs
// into the shared hxdat words and reading the effectiveness back from them. The Hx fixture lays an
// owner and a parameter record, builds exchangers with NEWHX and runs HX, HX_UA and HX_DESIGN on
// them. Mode 1 is held against a closed-form effectiveness, modes 2 and 4 are checked by feeding
// their temperatures back to mode 1, and mode 3 by evaluating the flow it finds. hxdat keeps the
// latest evaluation, so a test reads it before its next call.
float eff(RunState& rs, int code, float ua, float cs, float cd) {
    auto& d = rs.plt.hxdat;
    d.setI(hd::kCode, code);
    d.setR(hd::kUa, ua);
    d.setR(hd::kCs, cs);
    d.setR(hd::kCd, cd);
    HX_EFF(rs);
    return d.r(hd::kEff);
}

TEST(HxEff, EveryArrangementAtN2Cr05) {
    PlantBench b;
    struct Case {
        int code;
        float cs, cd;  // UA 2000: N = 2 with Cmin 1000
        double expected;
    };
    // With e = exp(-2 x 0.5) = 0.36788, counterflow gives (1 - e) / (1 - 0.5 e) = 0.77460. The
    // one-side-mixed codes appear twice with the rates swapped, because it matters whether the
    // mixed stream is the smaller one: mixed Cmin gives 1 - exp(-2 (1 - e)) = 0.71755, mixed Cmax
    // gives 2 (1 - exp(-0.5 (1 - exp(-2)))) = 0.70201.
    const Case cases[] = {
        {hw::kCounterflow, 1000, 2000, 0.77460},      {hw::kParallel, 1000, 2000, 0.63348},
        {hw::kCrossUnmixed, 1000, 2000, 0.73876},     {hw::kCrossMixed, 1000, 2000, 0.69084},
        {hw::kCrossDemandMixed, 2000, 1000, 0.71755}, {hw::kCrossDemandMixed, 1000, 2000, 0.70201},
        {hw::kCrossSupplyMixed, 1000, 2000, 0.71755}, {hw::kCrossSupplyMixed, 2000, 1000, 0.70201},
        {hw::kShellTube, 1000, 2000, 0.69309},        {hw::kUniform, 1000, 2000, 1.0 - std::exp(-2.0)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(eff(b.rs, c.code, 2000.0f, c.cs, c.cd), c.expected, 2e-5) << c.code << " " << c.cs;
        EXPECT_FLOAT_EQ(b.rs.plt.hxdat.r(hd::kCmin), 1000.0f);
    }
}

TEST(HxEff, LimitsAndConductance) {
    PlantBench b;
    // Cr = 0: a stream of (near) infinite capacity; every code gives 1 - exp(-N).
    for (int code = 0; code <= 7; ++code) {
        EXPECT_NEAR(eff(b.rs, code, 2000.0f, 1000.0f, 1.0e20f), 1.0 - std::exp(-2.0), 1e-5) << code;
        EXPECT_TRUE(std::isfinite(eff(b.rs, code, 2000.0f, 1000.0f, 1.0e20f)));
    }
    // Counterflow at Cr = 1: N / (1 + N).
    EXPECT_NEAR(eff(b.rs, hw::kCounterflow, 2000.0f, 1000.0f, 1000.0f), 2.0 / 3.0, 1e-6);
    // Cr = 0.99995 leaves 1 - e near 1e-4 and 1 - Cr e near 1.5e-4, small differences that lose
    // digits in float, so the tolerance is wider than at exactly 1.
    EXPECT_NEAR(eff(b.rs, hw::kCounterflow, 2000.0f, 1000.0f, 1000.05f), 2.0 / 3.0, 1e-4);
    // Code -1: the effectiveness is N, so the heat rate is UA x dT.
    EXPECT_NEAR(eff(b.rs, hw::kConductance, 2000.0f, 1000.0f, 3000.0f), 2.0, 1e-6);
    // No flow on a side: nothing exchanged, no division by zero.
    EXPECT_EQ(eff(b.rs, hw::kCounterflow, 2000.0f, 0.0f, 3000.0f), 0.0f);
}

class Hx : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t owner = 0, params = 0;
    void SetUp() override {
        owner = b.lay(pw::kind::kProcessLoad, 1, 80);
        params = b.lay(pw::kind::kParameters, 1, pw::params::kLength);
        rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, params);
        rs.aa.setR(params + pw::params::kLoadTolerance, 0.01f);
    }
    // An exchanger of conductance ua (all in the wall) with capacity factors 500 and 400.
    std::int32_t make(int code, float ua) {
        const std::int32_t h = NEWHX(rs, owner, code, 0.0f, 0, 0.0f, 0, 0.0f);
        // With both film shares 0 the wall is the whole resistance, so UA = 1 / wall = ua.
        rs.aa.setR(h + hw::kWall, 1.0f / ua);
        // A capacity rate is flow x factor: the flows of 10 and 20 used below give Cs = 5000 and
        // Cd = 8000.
        rs.aa.setR(h + hw::kSupplyFactor, 500.0f);
        rs.aa.setR(h + hw::kDemandFactor, 400.0f);
        return h;
    }
    float R(std::int32_t h, int w) const { return rs.aa.r(h + w); }
};

// Counterflow effectiveness in double precision.
double counterflow(double ua, double cs, double cd) {
    const double cmin = std::min(cs, cd), cmax = std::max(cs, cd), n = ua / cmin, cr = cmin / cmax;
    // Equal rates make e = 1 and the result 0 / 0, so the two have to differ. For UA 3000 with
    // 5000 and 8000: n = 0.6, cr = 0.625, e = 0.7985, effectiveness 0.4022.
    const double e = std::exp(-n * (1.0 - cr));
    return (1.0 - e) / (1.0 - cr * e);
}

TEST_F(Hx, NewHxChainsAndSetsTheTolerance) {
    const std::int32_t a = make(1, 1000.0f), c = make(2, 1000.0f);
    EXPECT_EQ(rs.plt.ptrplt.i(pw::ptr::kHxChain), a);
    EXPECT_EQ(rs.aa.i(a + hw::kNext), c);
    EXPECT_EQ(rs.aa.i(c + hw::kPrev), a);
    EXPECT_EQ(rs.aa.txt(a, 1), "$Sub");
    // This word holds the place of the capacity factor, not its value. It starts out pointing at
    // the exchanger's own word, which is why make() can set the factor there.
    EXPECT_EQ(rs.aa.i(a + hw::kSupplyFactorAt), a + hw::kSupplyFactor);
    // A quarter of the 0.01 load tolerance given in SetUp.
    EXPECT_FLOAT_EQ(rs.plt.hxdat.r(hd::kTolerance), 0.0025f);
}

// Mode 1 with the demand film worked apart (HX_DEMANDFILM) gives, to the
// bit, every result and word mode 1 gives: heat, both outlets, the
// exchanger's last heat and capacity factors, the evaluation words. Both
// sides have power-law films (0.5 on the supply side, 0.8 on the demand
// side, held at their floors), then neither has one (the design films); a
// film worked at one flow is not the film of another. Without an exchanger
// nothing is written.
TEST_F(Hx, GivenDemandFilmIsModeOneToTheBit) {
    namespace fs = plantwords::fluidsub;
    // Comparing bit patterns tells -0 from +0 and lets equal NaNs match, which == on floats does
    // not.
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    // A film whose resistance is 1 / (coef x max(flow, floor)^exponent). The record is made as one
    // model and then overwritten with the test's own numbers.
    const auto sub = [&](float coef, float exponent, float floor) {
        const std::int32_t p = NEWFLUIDPROPERTIES(rs, owner, 0, fs::kPower08b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        rs.aa.setI(p + fs::kModel, exponent == 0.5f ? fs::kPower05 : fs::kPower08b);
        rs.aa.setR(p + fs::kFilmCoef, coef);
        rs.aa.setR(p + fs::kFilmExp, exponent);
        rs.aa.setR(p + fs::kMinFilmFlow, floor);
        rs.aa.setR(p + fs::kFilmResistance, 0.001f);
        return p;
    };
    const std::int32_t withFilms = NEWHX(rs, owner, hw::kUniform, 0.0f, sub(900.0f, 0.5f, 0.3f), 0.4f,
                                         sub(40.0f, 0.8f, 150.0f), 0.3f);
    rs.aa.setR(withFilms + hw::kWall, 1.0f / 6000.0f);
    rs.aa.setR(withFilms + hw::kSupplyFactor, 20000.0f);
    // A near-infinite demand capacity rate keeps the demand stream at its inlet temperature, so
    // the demand flow acts on the heat only through its film.
    rs.aa.setR(withFilms + hw::kDemandFactor, 1.0e20f);
    const std::int32_t plain = make(hw::kCounterflow, 3000.0f);
    rs.aa.setR(plain + hw::kSupplyFilm, 1.0e-4f);
    rs.aa.setR(plain + hw::kDemandFilm, 2.0e-4f);
    const int words[] = {hd::kCode, hd::kUa, hd::kCs, hd::kCd, hd::kCmin, hd::kEff, hd::kEffCmin};
    for (const std::int32_t h : {withFilms, plain}) {
        // 800 comes twice so that a repeated flow is tried too; 100 lies under the demand film's
        // floor of 150.
        for (const float fd : {800.0f, 800.0f, 100.0f, 1400.0f}) {
            // 0.2 lies under the supply film's floor of 0.3. Inside this loop fs is the flow and
            // hides the namespace alias.
            for (const float fs : {0.2f, 0.65f, 1.0f}) {
                float q1 = 0, s1 = fs, si1 = 70, so1 = 0, d1 = fd, di1 = 105, do1 = 0;
                HX(rs, 1, h, q1, s1, si1, so1, d1, di1, do1);
                std::uint32_t want[7];
                for (int k = 0; k < 7; ++k) want[k] = rs.plt.hxdat.w(words[k]).bits;
                const float lastQ = R(h, hw::kLastQ);
                // Overwrites what mode 1 left, so a word the second path fails to write shows up
                // as a mismatch. Neither exchanger has code -1, so kCode is caught too.
                for (int k = 0; k < 7; ++k) rs.plt.hxdat.setI(words[k], -1);
                rs.aa.setR(h + hw::kLastQ, -1.0f);
                float q2 = 0, so2 = 0, do2 = 0;
                HX_GIVENDEMANDFILM(rs, h, HX_DEMANDFILM(rs, h, fd), q2, fs, 70, so2, fd, 105, do2);
                EXPECT_EQ(bits(q2), bits(q1)) << h << " " << fd << " " << fs;
                EXPECT_EQ(bits(so2), bits(so1));
                EXPECT_EQ(bits(do2), bits(do1));
                EXPECT_EQ(bits(R(h, hw::kLastQ)), bits(lastQ));
                for (int k = 0; k < 7; ++k) EXPECT_EQ(rs.plt.hxdat.w(words[k]).bits, want[k]) << words[k];
                EXPECT_GT(q1, 0.0f);
            }
        }
    }
    // The demand film by hand: 1 / (40 x max(flow, 150)^0.8); the plain
    // exchanger's design film.
    EXPECT_NEAR(HX_DEMANDFILM(rs, withFilms, 800.0f), 1.0 / (40.0 * std::pow(800.0, 0.8)), 1e-9);
    // 100 is raised to 150, so the resistance is about 4.5e-4 where 800 gives about 1.2e-4.
    EXPECT_NEAR(HX_DEMANDFILM(rs, withFilms, 100.0f), 1.0 / (40.0 * std::pow(150.0, 0.8)), 1e-9);
    EXPECT_FLOAT_EQ(HX_DEMANDFILM(rs, plain, 800.0f), 2.0e-4f);
    // A film of another flow gives another heat.
    float qa = 0, qb = 0, so = 0, dout = 0;
    HX_GIVENDEMANDFILM(rs, withFilms, HX_DEMANDFILM(rs, withFilms, 800.0f), qa, 1.0f, 70, so, 800.0f, 105, dout);
    // The flows are those of the call before and only the film handed in differs, so a change in
    // heat shows that the film is used as given and not worked again from the flow.
    HX_GIVENDEMANDFILM(rs, withFilms, HX_DEMANDFILM(rs, withFilms, 1400.0f), qb, 1.0f, 70, so, 800.0f, 105, dout);
    EXPECT_NE(qa, qb);
    // No exchanger: nothing computed, nothing written.
    rs.plt.hxdat.setR(hd::kEffCmin, 12.5f);
    float q0 = 3, so0 = 4, do0 = 5;
    HX_GIVENDEMANDFILM(rs, 0, 1.0f, q0, 1.0f, 70, so0, 800.0f, 105, do0);
    EXPECT_EQ(q0, 3.0f);
    EXPECT_EQ(so0, 4.0f);
    EXPECT_EQ(do0, 5.0f);
    EXPECT_EQ(rs.plt.hxdat.r(hd::kEffCmin), 12.5f);
    EXPECT_EQ(HX_DEMANDFILM(rs, 0, 800.0f), 0.0f);
}

TEST_F(Hx, Mode1Balances) {
    const std::int32_t h = make(hw::kCounterflow, 3000.0f);
    float q = 0, fs = 10, ts = 50, tso = 0, fd = 20, td = 120, tdo = 0;
    HX(rs, 1, h, q, fs, ts, tso, fd, td, tdo);
    const double cs = 5000, cd = 8000;
    // 0.4022 x 5000 x 70 is about 140,780, which warms the supply by 28.2 degrees and cools the
    // demand by 17.6.
    EXPECT_NEAR(q, counterflow(3000, cs, cd) * cs * 70.0, 0.5);
    EXPECT_NEAR(q, cs * (tso - ts), 0.5);
    EXPECT_NEAR(q, cd * (td - tdo), 0.5);
    EXPECT_FLOAT_EQ(R(h, hw::kLastQ), q);
    EXPECT_NEAR(rs.plt.hxdat.r(hd::kEffCmin), counterflow(3000, cs, cd) * cs, 0.05);
}

TEST_F(Hx, Mode2ThenMode1GivesBackQ) {
    const std::int32_t h = make(hw::kCrossMixed, 3000.0f);
    float q = 150000, fs = 10, ts = 0, tso = 0, fd = 20, td = 120, tdo = -1;
    // Mode 2 takes the duty and solves for the supply inlet and outlet. The balance fixes the rise
    // at 150,000 / 5000 = 30 degrees; whether the inlet is right for that duty is tested by the
    // mode 1 call below.
    HX(rs, 2, h, q, fs, ts, tso, fd, td, tdo);
    EXPECT_FLOAT_EQ(tdo, -1.0f);  // the demand outlet is left alone
    EXPECT_NEAR(tso - ts, 150000.0 / 5000.0, 1e-3);
    float q1 = 0, tso1 = 0, tdo1 = 0;
    HX(rs, 1, h, q1, fs, ts, tso1, fd, td, tdo1);
    EXPECT_NEAR(q1, 150000.0, 1.0);
}

TEST_F(Hx, Mode4ThenMode1GivesBackQ) {
    const std::int32_t h = make(hw::kShellTube, 3000.0f);
    float q = 150000, fs = 10, ts = 50, tso = -1, fd = 20, td = 0, tdo = 0;
    // The mirror of mode 2: the supply inlet is known, and the demand inlet and outlet are solved,
    // 150,000 / 8000 = 18.75 degrees apart.
    HX(rs, 4, h, q, fs, ts, tso, fd, td, tdo);
    EXPECT_FLOAT_EQ(tso, -1.0f);  // supply temperatures untouched
    EXPECT_FLOAT_EQ(ts, 50.0f);
    EXPECT_NEAR(td - tdo, 150000.0 / 8000.0, 1e-3);
    float q1 = 0, tso1 = 0, tdo1 = 0;
    HX(rs, 1, h, q1, fs, ts, tso1, fd, td, tdo1);
    EXPECT_NEAR(q1, 150000.0, 1.0);
}

TEST_F(Hx, Mode3FindsTheSupplyFlow) {
    // fs goes in with this value and comes out as the flow found. Despite its name, limit does not
    // cap the answer, which is near 5.7 gpm and has to meet the target from each of the three
    // starts.
    for (float limit : {0.0f, 3.0f, 40.0f}) {
        const std::int32_t h = make(hw::kCounterflow, 3000.0f);
        rs.aa.setR(h + hw::kDesignSupplyFlow, 2.0f);
        const float target = 120000.0f;
        float q = target, fs = limit, ts = 50, tso = 0, fd = 20, td = 120, tdo = -7;
        HX(rs, 3, h, q, fs, ts, tso, fd, td, tdo);
        EXPECT_FLOAT_EQ(q, target);
        EXPECT_FLOAT_EQ(tdo, -7.0f);  // the demand side is not changed
        EXPECT_FLOAT_EQ(td, 120.0f);
        const double found = counterflow(3000, fs * 500.0, 8000) * std::min(fs * 500.0, 8000.0) * 70.0;
        // The factor 1.01 leaves room for checking a float search in double precision.
        EXPECT_LT(std::fabs(1.0 - found / target), rs.plt.hxdat.r(hd::kTolerance) * 1.01) << limit;
        EXPECT_NEAR(tso, 50.0 + found / (fs * 500.0), 0.01) << limit;
    }
}

TEST_F(Hx, UaThenHxReturnsTheDuty) {
    const std::int32_t h = make(hw::kCrossUnmixed, 1.0f);
    const float ua = HX_UA(rs, h, 100000.0f, 10, 500, 50, 20, 400, 120);
    ASSERT_GT(ua, 0.0f);
    rs.aa.setR(h + hw::kWall, 1.0f / ua);
    float q = 0, fs = 10, ts = 50, tso = 0, fd = 20, td = 120, tdo = 0;
    HX(rs, 1, h, q, fs, ts, tso, fd, td, tdo);
    EXPECT_LT(std::fabs(1.0 - q / 100000.0), 0.1 * 0.01);
    // Code -1: UA = Q / dT at once.
    const std::int32_t g = make(hw::kConductance, 1.0f);
    EXPECT_NEAR(HX_UA(rs, g, 7000.0f, 10, 500, 50, 20, 400, 120), 100.0f, 1e-3);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(Hx, DesignWithoutAndWithRatedUa) {
    // Without a rated UA: the UA of the duty; the rated UA takes it (films equal to their rated values).
    const std::int32_t h = NEWHX(rs, owner, hw::kCounterflow, 0.0f, 0, 0.3f, 0, 0.2f);
    float q = 100000.0f;
    HX_DESIGN(rs, h, q, 10, 500, 50, 20, 400, 120);
    EXPECT_FLOAT_EQ(q, 100000.0f);
    EXPECT_FLOAT_EQ(R(h, hw::kDesignQ), 100000.0f);
    EXPECT_FLOAT_EQ(R(h, hw::kDesignDt), 70.0f);
    const float ua = R(h, hw::kUaDesign);
    // The duty needs an effectiveness of 100,000 / (5000 x 70) = 0.2857, which a UA of about 1863
    // gives.
    EXPECT_NEAR(counterflow(ua, 5000, 8000) * 5000 * 70, 100000.0, 100000.0 * 0.001);
    EXPECT_NEAR(R(h, hw::kUaRated), ua, ua * 0.001);
    // Film shares of 0.3 and 0.2 leave 0.5 of the resistance for the wall; the three add up to 1 /
    // UA.
    EXPECT_NEAR(R(h, hw::kSupplyFilm) + R(h, hw::kWall) + R(h, hw::kDemandFilm), 1.0 / ua, 0.001 / ua);
    EXPECT_NEAR(R(h, hw::kSupplyFilm) / (1.0 / R(h, hw::kUaRated)), 0.3, 1e-4);
    // With a rated UA: the duty the exchanger gives at design conditions.
    const std::int32_t g = NEWHX(rs, owner, hw::kCounterflow, 3000.0f, 0, 0.3f, 0, 0.2f);
    float qg = 1.0f;
    // Here q is an output: the rated UA decides the duty, about 140,780, and the 1.0 passed in is
    // replaced.
    HX_DESIGN(rs, g, qg, 10, 500, 50, 20, 400, 120);
    EXPECT_NEAR(qg, counterflow(3000, 5000, 8000) * 5000 * 70, 1.0);
    EXPECT_FLOAT_EQ(R(g, hw::kUaRated), 3000.0f);
    EXPECT_NEAR(R(g, hw::kUaDesign), 3000.0f, 0.5f);
    EXPECT_FLOAT_EQ(R(g, hw::kDesignQ), qg);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(Hx, SharesAboveOne) {
    // Shares of 0.6 + 0.5 = 1.1 would leave the wall a negative resistance.
    const std::int32_t h = NEWHX(rs, owner, hw::kCounterflow, 0.0f, 0, 0.6f, 0, 0.5f);
    float q = 1000.0f;
    HX_DESIGN(rs, h, q, 10, 500, 50, 20, 400, 120);
    EXPECT_EQ(rs.status(), 1);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "Heat-Exchanger supply-side and demand-side film"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "resistances are inconsistent.  Component: PROCESS 1"), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "HT-EXCH design error - ABORTING");
    EXPECT_EQ(boxes.requests()[0].caption, "HT-EXCHD Errors");
}

TEST_F(Hx, InconsistentDesignConditions) {
    struct Case {
        float q, fs, ts, fd, td;
        const char* line;
    };
    // Cs = 10 x 500 = 5000, Cd = 20 x 400 = 8000.
    const Case cases[] = {
        {1000.0f, 10, 50, 20, 50, "Qhx has wrong sign for inlet temperatures."},
        {1000.0f, 10, 60, 20, 50, "Qhx has wrong sign for inlet temperatures."},
        {100000.0f, 10, 50, 20, 60, "Supply inlet T is greater than or equal to demand outlet T."},
        {60000.0f, 10, 50, 20, 60, "Supply outlet T is greater than or equal to demand inlet T."},
        {-100000.0f, 10, 60, 20, 50, "Supply inlet T is less than or equal to demand outlet T."},
        {-60000.0f, 10, 60, 20, 50, "Supply outlet T is less than demand inlet T."},
        {1000.0f, 0, 50, 20, 60, "Supply or demand flow is zero."},
    };
    const std::int32_t h = make(hw::kCounterflow, 1.0f);
    // The outlets follow from the duty: 100,000 cools the demand by 12.5 to 47.5, below the supply
    // inlet of 50; 60,000 cools it just to 52.5 but warms the supply by 12 to 62, above the demand
    // inlet of 60. The negative duties mirror these: 62.5 against 60, then 48 against 50.
    for (const auto& c : cases) {
        // Status, boxes and listing carry over from the case before. The first two are cleared,
        // and the listing length is noted so that older lines can be cut off.
        rs.setStatus(0);
        boxes.clear();
        const std::size_t before = b.listing().size();
        EXPECT_EQ(HX_UA(rs, h, c.q, c.fs, 500, c.ts, c.fd, 400, c.td), 0.0f) << c.line;
        EXPECT_EQ(rs.status(), 1) << c.line;
        auto l = b.listing();
        l.erase(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(before));
        // The name is padded to 32 columns: 9 characters and 23 blanks.
        EXPECT_EQ(PlantBench::countContaining(l, "Heat-Exchanger: PROCESS 1" + std::string(23, ' ') + " has inconsistent"), 1);
        EXPECT_EQ(PlantBench::countContaining(l, " QhxDesign  Sup Flow    Sup Ti    Sup To"), 1);
        EXPECT_EQ(PlantBench::countContaining(l, "  Dem Flow    Dem Ti    Dem To"), 1);
        EXPECT_EQ(PlantBench::countContaining(l, c.line), 1) << c.line;
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "Inconsistent input parameters - cannot calc UA");
        EXPECT_EQ(boxes.requests()[0].caption, "Heat-Exchanger errors");
    }
}

TEST_F(Hx, ZeroFlowInTheInverseModes) {
    const std::int32_t h = make(hw::kCounterflow, 3000.0f);
    float q = 1000, fs = 0, ts = 50, tso = 51, fd = 20, td = 120, tdo = 110;
    // With Cs = 0 the rise q / Cs has no answer, so the call has to leave both supply temperatures
    // as they came in.
    HX(rs, 2, h, q, fs, ts, tso, fd, td, tdo);
    EXPECT_FLOAT_EQ(ts, 50.0f);
    EXPECT_FLOAT_EQ(tso, 51.0f);
    HX(rs, 4, h, q, fs, ts, tso, fd, td, tdo);
    EXPECT_FLOAT_EQ(td, 120.0f);
    EXPECT_TRUE(std::isfinite(tdo));
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "has no flow;"), 2);
}

}  // namespace
}  // namespace engine
