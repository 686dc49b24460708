// The evaporative condenser on real collectors with straight-line curves
// (capacity ratio 0.04 (T - T_wb), capacity fraction 0.2 + 0.8 x air
// fraction), values worked by hand.
#include "condenser_rig.h"
#include "engine/curves.h"
#include "engine/plt/fluid.h"

namespace engine::condtest {
namespace {

// The film factor of a wetted surface: ((Ts + Ta)/2)^-0.181 (Ts - Ta)^0.266
// (1 + 1.277 v)^0.5.
double film(double ts, double ta, double v) {
    // The temperature difference is raised to a fractional power, so ts must be above ta or the
    // result is NaN. The surface temperature goes first, and the sign of the heat flow has to come
    // from a separate (Ta - Ts) factor.
    return std::pow((ts + ta) / 2, -0.181) * std::pow(ts - ta, 0.266) * std::sqrt(1 + 1.277 * v);
}

// SetUp fills in only the system's design temperatures. A test calls build() itself, so it can
// change the system record before the design runs.
class EvapRig : public CondRig {
protected:
    std::int32_t c = 0;
    // Writes a curve straight into the record store and returns its index. The limits of +/-1e10
    // keep the straight lines unclipped at the temperatures used here.
    std::int32_t curveRecord(int type, std::vector<float> coef) {
        const std::int32_t j = NEWRECORD(rs, 60);
        rs.aa.setI(j + curve::kType, type);
        rs.aa.setI(j + curve::kVariables, curve::twoVariables(type) ? 2 : 1);
        for (int w : {curve::kXMin, curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kXMax, curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        // Coefficients are numbered from 1, so element k of the vector goes to coefficient k + 1.
        for (std::size_t k = 0; k < coef.size(); ++k) rs.aa.setR(j + curve::coefficient(static_cast<int>(k) + 1), coef[k]);
        return j;
    }
    std::int32_t evap(const std::string& name, std::vector<std::pair<int, float>> extra = {}) {
        // The rating points are 103 - 78 = 25 F apart, where the capacity curve reads 0.04 x 25 =
        // 1. The nominal capacity then depends on the design ratio alone.
        std::vector<std::pair<int, float>> w = {
            {cw::kSubcoolRatio, 0.1f},     {cw::kPressureDrop, 2.0f},  {cw::kRatingWetBulb, 78},
            {cw::kRatingCondT, 103},       {cw::kPowerRatingWetBulb, 78}, {cw::kPowerRatingCondT, 103},
            {cw::kFanPerCapacity, 0.01f},  {cw::kPumpKw, 0.5f},        {cw::kOffAirFraction, 0.1f}};
        for (auto& e : extra) w.push_back(e);
        const std::int32_t x = condenser(name, cw::kEvaporative, w);
        return x;
    }
    // Set-up with the curves put in after 201 (which turns numbers to pointers).
    void build(std::vector<std::pair<int, float>> extra = {}, std::int32_t fanCtrl = 1, bool doDesign = true) {
        c = evap("EVAP-1", extra);
        // Written as an integer, apart from the word list above, which carries floats.
        setI(c, cw::kFanCtrl, fanCtrl);
        CONDENSERALGS(rs, 201, c);
        // Slot 2 multiplies the condensing temperature and slot 4 the wet-bulb. Slots 1 and 3 stay
        // zero, which leaves 0.04 (T - T_wb).
        setI(c, cw::kCapacityCurve, curveRecord(curve::kBiLinear, {0.0f, 0.04f, 0.0f, -0.04f}));
        setI(c, cw::kAirFlowCurve, curveRecord(curve::kLinear, {0.2f, 0.8f}));
        rs.aa.setI(c + cw::kOwnSystem, s);
        CONDENSERALGS(rs, 203, c);
        LINKNODES(rs);
        CONDENSERALGS(rs, 205, c);
        CONDENSERALGS(rs, 208, c);
        if (doDesign) design({c});
    }
    void SetUp() override {
        // The base set-up comes first because the next lines write into the system record s.
        CondRig::SetUp();
        rs.aa.setR(s + sy::kDesignCondT, 105);
        rs.aa.setR(s + sy::kDesignWetBulb, 78);
    }
    // Heat to condense m lb/hr from 120 Btu/lb to saturated liquid, without subcooling: at 100 F
    // hl is 40, so 800 lb/hr gives 64000 Btu/hr.
    float load(float t, float m) const { return (120.0f - hl(t)) * m; }
};

TEST_F(EvapRig, DesignByHand) {
    build();
    // rating ratio 0.04 x 25 = 1, design ratio 0.04 x 27 = 1.08; subcooling
    // 2.7 F: leaving 41.5 - 0.81, dh 79.31; nominal 79310 / 1.08.
    const double nominal = 79310.0 / 1.08;
    EXPECT_NEAR(R(c, cw::kDesignUa), nominal, 0.5);
    EXPECT_NEAR(R(out(c), nw::kFlow), 1000.0f, 0.02);
    // The rated flow goes with the nominal capacity, not the design load: 73435 / 79.31 = 925.9
    // lb/hr, against a design flow of 1000.
    EXPECT_NEAR(R(c, cw::kRatedFlowInv), 79.31 / nominal, 1e-8);
    const double mr = nominal / 79.31;
    // The subcooling share, 0.3 x 2.7 = 0.81 Btu/lb at 925.9 lb/hr, is taken off and leaves about
    // 72685 Btu/hr. The hourly tests multiply the capacity curve by this figure.
    EXPECT_NEAR(R(c, cw::kNominalCondQ), nominal - mr * 0.3 * 2.7, 0.5);
    EXPECT_NEAR(R(c, cw::kFanPower), nominal * 0.01 / kBtuPerKw, 1e-5);
    EXPECT_FLOAT_EQ(R(c, cw::kPumpPower), 0.5f);
    EXPECT_NEAR(R(I(c, cw::kFanMeter), node::kSecondVar), R(c, cw::kFanPower) + 0.5f, 1e-6);
    EXPECT_NEAR(R(c, cw::kOffFraction), 0.28f, 1e-6);  // 0.2 + 0.8 x 0.1
    EXPECT_FLOAT_EQ(R(c, cw::kDesignPower), R(c, cw::kFanPower) + 0.5f);
    // 125 psia is saturation at 105 F (T + 20). The 2 psi drop belongs to the rated flow, so at
    // 1000 lb/hr it grows by 1.08^1.87 to about 2.31 psi.
    EXPECT_NEAR(R(in(c), nw::kPressure), 125.0 + 2.0 * std::pow(1000.0 / mr, 1.87), 1e-3);
}

TEST_F(EvapRig, UnrealisticDesignIsCautionedAndRaised) {
    // Set before build(), which runs the design. At 2 F over the wet-bulb the curve gives just
    // 0.08, which would inflate the nominal capacity; the reset lands at 78 + 5 = 83 F.
    rs.aa.setR(s + sy::kDesignCondT, 80);
    build();
    EXPECT_FLOAT_EQ(R(c, cw::kSetpoint), 83.0f);
    const std::string t = listingText();
    EXPECT_NE(t.find("Condenser: " + padded("EVAP-1") + " has design wetbulb"), std::string::npos) << t;
    EXPECT_NE(t.find("and condensing temperatures of:  78.0  80.0 which are"), std::string::npos) << t;
    EXPECT_NE(t.find("be reset to:  83.0"), std::string::npos);
}

TEST_F(EvapRig, WetBulbLimitsAndTheEstimate) {
    build();
    const float w126 = R(c, cw::kNominalCondQ);
    struct Case {
        float wb, treq, avail;
    };
    // Expected capacity is the curve at the limited wet-bulb times the nominal condensing heat.
    // The first case gives 0.04 x (40 - 20) = 0.8, about 58150 Btu/hr.
    const Case cases[] = {
        {15, 40, 0.04f * 20 * w126},  // 15 F counts as 20 F
        {95, 100, 0.04f * 10 * w126}, // 95 F counts as 90 F
        {60, 61, 0.04f * 2 * w126},   // 1 F above: estimated at T_wb + 2
        {60, 60, 0},                  // at the wet-bulb: nothing
    };
    for (const auto& k : cases) {
        weather(k.wb + 10, k.wb);
        setR(ci(), nw::kFlow, 500);
        setR(co(), nw::kRequiredTemp, k.treq);
        CONDENSERALGS(rs, 25, c);
        EXPECT_NEAR(R(c, cw::kAvailable), k.avail, 0.5) << k.wb << " " << k.treq;
        // Repeats the floor of 2 F over the limited wet-bulb: for 60 and 61 F it gives 62 F. The
        // flow is the capacity over the condensing heat per pound at that temperature, so the
        // first case gives 58150 / 98 = 593 lb/hr.
        const float t = std::max(k.treq, std::clamp(k.wb, 20.0f, 90.0f) + 2);
        EXPECT_NEAR(R(out(c), nw::kCapacityFlow), k.avail > 0 ? k.avail / (120 - hl(t)) : 0.0f, 0.01);
    }
    // The subcooling takes the wet-bulb unlimited.
    rs.aa.setI(s + sy::kSetptCtrl, 0);
    // With the full air fraction the air-flow curve reads 0.2 + 0.8 = 1, so the capacity curve
    // acts alone.
    setR(c, cw::kStagedFraction, 1.0f);
    weather(30, 15);
    solve(c, 500, 60);
    // Uses 15 F where the capacity uses 20 F; condensing at 60 F would give 4.5 F of subcooling
    // rather than 4.0.
    EXPECT_NEAR(R(c, cw::kSubcool), (R(c, cw::kCondT) - 15) * 0.1f, 1e-4);
}

TEST_F(EvapRig, FloatInvertsTheCapacityCurve) {
    build();
    rs.aa.setI(s + sy::kSetptCtrl, 0);
    setR(c, cw::kStagedFraction, 1.0f);
    weather(80, 70);
    const float m = 800;
    solve(c, m, 95);
    // (110 - 0.3 T) m = 0.04 (T - 70) w126.
    const double g = 0.04 * R(c, cw::kNominalCondQ);
    // Both sides are linear in T, so the balance solves directly. With g about 2907 Btu/hr per F,
    // T = (88000 + 203500) / 3147, or about 92.6 F.
    const double t = (110.0 * m + g * 70) / (g + 0.3 * m);
    EXPECT_NEAR(R(c, cw::kCondT), t, 0.05);
    EXPECT_FLOAT_EQ(R(c, cw::kPumpKwHour), 0.5f);
    EXPECT_NEAR(R(I(c, cw::kFanMeter), node::kSecondVar), R(c, cw::kFanKwHour) + 0.5f, 1e-6);
    // Rejection includes the subcooling, at 0.3 Btu/lb per F, although the balance for T above
    // leaves it out.
    EXPECT_NEAR(R(c, cw::kRejection), (120 - (hl(R(c, cw::kCondT)) - 0.3f * R(c, cw::kSubcool))) * m, 0.5);
}

TEST_F(EvapRig, BandBelowTheWetBulbRunsTheFansFull) {
    build();
    weather(85, 78);
    solve(c, 800, 70);  // band 65..75 below 78 F
    EXPECT_EQ(I(c, cw::kFanState), 4);
    EXPECT_FLOAT_EQ(R(c, cw::kPowerFraction), 1.0f);
    const float tc = R(c, cw::kCondT);
    // No fan setting can bring the condenser below the wet-bulb, so the temperature settles where
    // full-fan capacity meets the load, here near 100 F.
    EXPECT_NEAR(0.04 * (tc - 78) * R(c, cw::kNominalCondQ), load(tc, 800), 0.005 * load(tc, 800));
}

TEST_F(EvapRig, VariableSpeedModulatesToTheLoad) {
    build({{cw::kMinSpeed, 0.3f}}, 3);
    weather(80, 70);
    solve(c, 700, 95);
    // The speed formula below holds only while the fan modulates, so any other state ends the test
    // here.
    ASSERT_EQ(I(c, cw::kFanState), 5);
    // Speed runs linearly across the 90..100 F band, from the minimum 0.3 at the bottom to 1 at
    // the top; at 95 F it is 0.65.
    const float t = R(c, cw::kCondT), sp = 0.3f + 0.7f * (t - 90) / 10;
    EXPECT_GE(t, 90.0f);
    EXPECT_LE(t, 100.0f);
    EXPECT_NEAR(R(c, cw::kAirFraction), sp, 1e-4);
    // Capacity follows the air-flow curve, not the speed itself: at speed 0.65 the factor is 0.2 +
    // 0.52 = 0.72.
    EXPECT_NEAR(0.04 * (t - 70) * R(c, cw::kNominalCondQ) * (0.2 + 0.8 * sp), load(t, 700), 0.005 * load(t, 700));
}

// LOAD-RESET holds the maximum setpoint less half the band (the air-cooled
// kind holds the maximum itself).
TEST_F(EvapRig, LoadResetHoldsInsideTheSetpointLimits) {
    build({{cw::kMinSpeed, 0.3f}}, 3);
    rs.aa.setI(s + sy::kSetptCtrl, 8);
    const float map[4] = {1.0f, 1.0f, 0.3f, 0.1f};  // speed 1 at ratio 1, 0.3 at 0.1
    for (int k = 0; k < 4; ++k) setR(s, sy::kLoadResetMap + k, map[k]);
    setR(s, sy::kMaxSetpt, 90);
    setR(s, sy::kMinSetpt, 60);
    weather(80, 70);
    solve(c, 500, 95);  // floats near 90 F at the mapped fan speed
    // The 95 F passed to solve() does not become the setpoint. It is 90 - 5 = 85 F, which keeps
    // the whole 80..90 F band at or below the maximum.
    EXPECT_FLOAT_EQ(R(c, cw::kSetpoint), 85.0f);
    const float t = R(c, cw::kCondT);
    EXPECT_GE(t, 80.0f - 1e-3f);
    EXPECT_LE(t, 90.0f + 1e-3f);
}

TEST_F(EvapRig, PanDesignAtTheSetpointStopsTheRun) {
    // The pan factor is the design loss divided by a term in (design outdoor T - pan setpoint).
    // With both at 40 F that term is zero and no factor exists.
    build({{cw::kPanLoss, 5000}, {cw::kPanSetpoint, 40}, {cw::kPanDesignT, 40}, {cw::kPanHeater, 1}});
    EXPECT_EQ(rs.status(), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Pan loss design parameters are inconsistent");
    EXPECT_EQ(boxes.requests()[0].caption, "CONDENSER Errors");
    const std::string t = listingText();
    EXPECT_NE(t.find("pan losses, but the design outdoor temperature is "), std::string::npos) << t;
    EXPECT_NE(t.find("Outdoor T:  40.0 Pan setpoint:  40.0"), std::string::npos) << t;
}

TEST_F(EvapRig, PanLossIsALossWhateverTheSignOfItsInput) {
    for (float perCapacity : {0.05f, -0.05f}) {
        build({{cw::kPanLossPerCapacity, perCapacity}, {cw::kPanSetpoint, 40}, {cw::kPanDesignT, 0},
               {cw::kPanDesignWind, 10}, {cw::kPanHeater, 1}});
        const double stored = -0.05 * R(c, cw::kDesignUa);
        EXPECT_NEAR(R(c, cw::kPanLoss), stored, 0.01) << perCapacity;
        // Loss and temperature difference are both negative, so the factor comes out positive for
        // either input sign.
        EXPECT_NEAR(R(c, cw::kPanFactor), stored / (film(40, 0, 10) * -40.0), 1e-3);
        // The next round's build() overwrites c, so this condenser is retired first.
        retire(c);
    }
}

TEST_F(EvapRig, ElectricPanHeaterAddsItsLossAsPower) {
    build({{cw::kPanLoss, 5000}, {cw::kPanSetpoint, 40}, {cw::kPanDesignT, 0}, {cw::kPanDesignWind, 10},
           {cw::kPanHeater, 1}});
    const double factor = -5000.0 / (film(40, 0, 10) * -40.0);
    EXPECT_NEAR(R(c, cw::kPanLoss), -5000.0f, 1e-3);
    // Weather word 28 supplies the wind speed, the 5 given to film() below.
    rs.sim.weath.setR(28, 5);
    weather(20, 18);
    // Zero refrigerant flow keeps fans and pump off, so the meter shows the pan heater alone.
    solve(c, 0, 95);
    // The factor fixed at 0 F and wind 10 is reused at 20 F and wind 5, and the loss falls from
    // 5000 to about 1415 Btu/hr. q is negative, hence the sign change for the meter.
    const double q = (20.0 - 40.0) * film(40, 20, 5) * factor;
    EXPECT_NEAR(R(I(c, cw::kFanMeter), node::kSecondVar), -q / kBtuPerKw, 1e-5);
    // A warm hour leaves the heater off.
    weather(50, 40);
    solve(c, 0, 95);
    EXPECT_FLOAT_EQ(R(I(c, cw::kFanMeter), node::kSecondVar), 0.0f);
}

// The evaporative kind writes its design records as lines 1 and 2 (the
// air-cooled kind as lines 8 and 9); its hourly block holds the approach
// over the wet-bulb in use, that wet-bulb (limited to 20..90 F) and the
// spray pump's power where the air-cooled kind has -88888, the dry-bulb and
// -888.
TEST_F(EvapRig, DesignRecordsAndHourlyBlock) {
    build({{cw::kReportFlag, 1}});
    std::int32_t key = 0;
    const auto recs = designRecords(c, key);
    ASSERT_GT(key, 0);
    EXPECT_EQ(rs.aa.i(I(c, cw::kReportBlock) + rph::kFormat), 132);
    ASSERT_EQ(recs.size(), 2u);
    // The first word counts the words after it, and the fifth counts those after the five-word
    // header: 4 and 0 here, 25 and 21 in the next record.
    EXPECT_EQ(recs[0], (std::vector<std::int32_t>{4, key, 1, 1, 0}));
    ASSERT_EQ(recs[1].size(), 26u);
    EXPECT_EQ((std::vector<std::int32_t>(recs[1].begin(), recs[1].begin() + 5)),
              (std::vector<std::int32_t>{25, key, 1, 2, 21}));
    EXPECT_EQ(asText(recs[1], 5, 8), padded("SYS"));
    // Nominal capacity, design flow, fan power, fans + pump, 105 F (see
    // DesignByHand).
    const double nominal = 79310.0 / 1.08, fan = nominal * 0.01 / kBtuPerKw;
    EXPECT_NEAR(asReal(recs[1][21]), nominal, 0.5);
    EXPECT_NEAR(asReal(recs[1][22]), 1000.0f, 0.02);
    EXPECT_NEAR(asReal(recs[1][23]), fan, 1e-5);
    EXPECT_NEAR(asReal(recs[1][24]), fan + 0.5, 1e-5);
    EXPECT_FLOAT_EQ(asReal(recs[1][25]), 105.0f);

    const std::int32_t b = NEWRECORD(rs, 16);
    rs.aa.setI(c + cw::kHourlyBlock, b);
    rs.aa.setI(s + sy::kSetptCtrl, 0);
    setR(c, cw::kStagedFraction, 1.0f);
    // The last two hours lie outside the wet-bulb limits, so the block must show 20 and 90 F
    // rather than the weather's 15 and 95 F.
    const struct {
        float db, wb, used;
    } hours[] = {{80, 70, 70}, {30, 15, 20}, {100, 95, 90}};
    for (const auto& h : hours) {
        weather(h.db, h.wb);
        solve(c, 800, 95);
        CONDENSERALGS(rs, 62, c);
        // Guards against a condenser that is off, where the comparison could pass on zeros.
        ASSERT_GT(R(c, cw::kRejection), 0.0f);
        const float want[13] = {R(c, cw::kRejection),     R(c, cw::kAvailable), 800,
                                R(c, cw::kSetpoint),      R(c, cw::kCondT),     R(c, cw::kSubcool),
                                R(c, cw::kCondT) - h.used, h.used,              R(c, cw::kPowerFraction),
                                R(c, cw::kFanKwHour),     0.5f,                 120,
                                R(out(c), nw::kEnthalpy)};
        for (int k = 0; k < 13; ++k) EXPECT_FLOAT_EQ(R(b, k), want[k]) << h.wb << " word " << k;
    }
}

}  // namespace
}  // namespace engine::condtest
