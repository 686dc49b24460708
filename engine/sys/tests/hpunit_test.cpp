// HPUNIT on hand-built curves: capacity, supplemental heat, defrost, heat
// recovery and the sums, checked against values worked out by hand from the
// model's formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/curves.h"
#include "engine/sys/components.h"
#include "engine/sys/heatpump.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace hw = engine::hp;

constexpr double kFactor = 1.0 / 3412.14;  // heat units per kW of the unit table

class HpUnit : public Frame {
protected:
    std::int32_t next = kFree;
    void SetUp() override {
        Frame::SetUp();
        rs.sys.miscd.setR(miscd::kBtuToKw, static_cast<float>(kFactor));
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        rs.sys.systd.setR(systd::kTMix, 70.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.0f);  // a dry day: the frost difference sits at its floor
        // HEAT-CAP-FT = 0.6 + 0.01 x outdoor, HEAT-EIR-FT = 1.2 - 0.005 x outdoor,
        // HEAT-EIR-FPLR = the part-load ratio itself.
        setSI(hw::sysw::kHeatCapFt, biLinear(0.6f, 0.0f, 0.01f));
        setSI(hw::sysw::kHeatEirFt, biLinear(1.2f, 0.0f, -0.005f));
        setSI(hw::sysw::kHeatEirFplr, linearCurve(take(), 0.0f, 1.0f));
        setS(hw::sysw::kHeatEir, 0.32f);
        setS(hw::sysw::kHeatCap, -36000.0f);
        setS(hw::sysw::kSuppCap, -15000.0f);
        setS(hw::sysw::kMinOat, 10.0f);
        setS(hw::sysw::kSuppMaxOat, 40.0f);
        setS(hw::sysw::kDefrostMaxOat, 40.0f);
        setSI(hw::sysw::kDefrostType, 1);
        setSI(hw::sysw::kDefrostControl, 0);
    }
    std::int32_t take() {
        const std::int32_t j = next;
        next += 60;
        return j;
    }
    // c1 + c2 x + c4 y.
    std::int32_t biLinear(float c1, float c2, float c4) {
        const std::int32_t j = linearCurve(take(), c1, c2);
        aa.setI(j + 47, curve::kBiLinear);
        aa.setR(j + 30, c4);
        return j;
    }
    struct Out {
        float elec = 0, supp = 0;
    };
    Out run(float tdb, float load, float cap = -36000.0f) {
        rs.sim.weath.setR(wth::kDryBulb, tdb);
        Out o;
        HPUNIT(rs, load, cap, 1.0f, 1.0f, o.elec, o.supp, 1.0f);
        return o;
    }
    float SD(int w) const { return rs.sys.systd.r(w); }
};

TEST_F(HpUnit, CapacitySupplementalAndInputByHand) {
    struct Case {
        float tdb, load;
        double cap, plr, eir, inputBtu, supp;
    };
    // 47 F: capacity 36000 x 1.07; ratio 30000 / 38520; EIR 0.965 x 0.32 x ratio;
    // input 38520 x EIR = 0.3088 x 30000.
    // 17 F: capacity 36000 x 0.77, supplemental the rest of the load, ratio 1,
    // EIR 1.115 x 0.32. 5 F: below the compressor's limit, supplemental only.
    const Case cases[] = {
        {47.0f, -30000.0f, -38520.0, 0.77882, 0.240498, 9264.0, 0.0},
        {17.0f, -30000.0f, -27720.0, 1.0, 0.3568, 9890.5, -2280.0},
        {5.0f, -30000.0f, 0.0, 0.0, 0.0, 0.0, -15000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tdb);
        const Out o = run(c.tdb, c.load);
        EXPECT_NEAR(SD(hw::systd::kHPCap), c.cap, 0.05);
        if (c.cap != 0.0) {
            EXPECT_NEAR(SD(hw::systd::kHPPlr), c.plr, 2e-5);
            EXPECT_NEAR(SD(hw::systd::kHPEir), c.eir, 2e-6);
        }
        EXPECT_NEAR(o.elec, c.inputBtu * kFactor, 1e-4);
        EXPECT_NEAR(rs.sys.enduse.r(hw::enduse::kHeating), c.inputBtu * kFactor, 1e-4);
        EXPECT_NEAR(o.supp, c.supp, 0.05);
    }
    EXPECT_NEAR(run(47.0f, -30000.0f).elec, 2.7150, 1e-4);
}

TEST_F(HpUnit, SupplementalOnlyBelowItsOutdoorLimit) {
    setS(hw::sysw::kSuppMaxOat, 15.0f);
    // 17 F is above the limit: the compressor delivers its capacity, no supplemental heat.
    Out o = run(17.0f, -30000.0f);
    EXPECT_EQ(o.supp, 0.0f);
    EXPECT_NEAR(SD(hw::systd::kHPPlr), 1.0, 1e-6);
    // 5 F with the limit at 0 F: compressor off, supplemental off too.
    setS(hw::sysw::kSuppMaxOat, 0.0f);
    o = run(5.0f, -30000.0f);
    EXPECT_EQ(o.supp, 0.0f);
    EXPECT_EQ(o.elec, 0.0f);
}

TEST_F(HpUnit, LoadEqualToCapacityIsMet) {
    run(40.0f, -50000.0f);
    const float cap = SD(hw::systd::kHPCap);
    const Out o = run(40.0f, cap);
    EXPECT_EQ(SD(hw::systd::kHPPlr), 1.0f);
    EXPECT_EQ(o.supp, 0.0f);
}

TEST_F(HpUnit, NoLoadAndNoCapacity) {
    // A load of -0.5 is no load: nothing computed, the results cleared.
    rs.sys.systd.setR(hw::systd::kHPCap, -5.0f);
    Out o = run(47.0f, -0.5f);
    EXPECT_EQ(o.elec, 0.0f);
    EXPECT_EQ(o.supp, 0.0f);
    EXPECT_EQ(SD(hw::systd::kHPCap), 0.0f);
    // A capacity of 0: the whole load goes to the supplemental heat, the ratio stays 0.
    o = run(30.0f, -30000.0f, 0.0f);
    EXPECT_EQ(SD(hw::systd::kHPPlr), 0.0f);
    EXPECT_FALSE(std::isnan(SD(hw::systd::kHPPlr)));
    EXPECT_EQ(o.supp, -15000.0f);
    EXPECT_EQ(o.elec, 0.0f);
}

TEST_F(HpUnit, DefrostAtTheFrostFloor) {
    struct Case {
        int control, type;
        float tdb;
        double f, cm, im;
    };
    const double onDemand = 1.0 / (1.0 + 0.01446 / 1e-6);
    const Case cases[] = {
        {1, 1, 30.0f, 0.058333, 0.909 - 107.33e-6, 0.9 - 36.45e-6},
        {2, 1, 30.0f, onDemand, 0.875 * (1 - onDemand), 0.954 * (1 - onDemand)},
        {1, 2, 30.0f, 0.058333, 0.909 - 107.33e-6, 0.9 - 36.45e-6},
        {1, 2, 45.0f, 0.058333, 0.909 - 107.33e-6, 0.9 - 36.45e-6},
    };
    EXPECT_NEAR(onDemand, 0.0000692, 1e-7);
    setS(hw::sysw::kDefrostCapRatio, 0.1f);
    setS(hw::sysw::kDefrostMaxOat, 50.0f);
    setS(hw::sysw::kSuppMaxOat, -100.0f);  // no supplemental heat: the compressor's share alone
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control * 10 + c.type);
        rs.sys.systd.setR(hw::systd::kQDefrost, 0.0f);
        rs.sys.shp.clear();
        rs.sys.shp.setR(hw::shp::kFlag, 1.0f);
        setSI(hw::sysw::kDefrostControl, c.control);
        setSI(hw::sysw::kDefrostType, c.type);
        const double capFt = 0.6 + 0.01 * c.tdb;
        const double hpcap = -36000.0 * capFt;
        // Reverse cycle: the extra load 0.01 (45 - T) F x rated x 0.9836034; its input
        // rate the cooling EIR curve (none: 1.0) x rated x 0.9836034. Heater: rated x 0.1.
        const double extra = c.type == 2 ? 0.01 * (45.0 - c.tdb) * c.f * -36000.0 * 0.9836034 : 0.0;
        const double d = c.type == 2 ? -36000.0 * 0.9836034 : -3600.0;
        const double q = -20000.0 + extra;
        const double cap = hpcap * c.cm;
        const double plr = q / cap;
        const double eir = (1.2 - 0.005 * c.tdb) * 0.32 * plr;
        const double input = -(hpcap * eir * c.im + d * c.f);
        const Out o = run(c.tdb, -20000.0f);
        EXPECT_NEAR(SD(hw::systd::kHPPlr), plr, 1e-5);
        EXPECT_NEAR(o.elec, input * kFactor, 2e-4);
        EXPECT_NEAR(rs.sys.enduse.r(hw::enduse::kDefrost), -d * c.f * kFactor, 1e-5);
        EXPECT_NEAR(rs.sys.shp.r(hw::shp::kDefrostInput), d * c.f, 0.01);
        EXPECT_NEAR(SD(hw::systd::kQDefrost), d * c.f, 0.01);
        EXPECT_NEAR(rs.sys.shp.r(hw::shp::kDefrostLoad), extra, 0.01);
        EXPECT_NEAR(rs.sys.shp.r(hw::shp::kHeat), q, 0.1);
        EXPECT_NEAR(rs.sys.shp.r(hw::shp::kInput), input, 0.1);
        // Reverse-cycle hours count the defrost time as run time.
        EXPECT_NEAR(rs.sys.shp.r(hw::shp::kHours), plr + (c.type == 2 ? c.f : 0.0), 1e-5);
    }
    EXPECT_EQ(rs.sys.shp.r(hw::shp::kDefrostLoad), 0.0f);  // 45 F: reverse cycle adds no load
    // Above the defrost limit nothing is charged.
    setS(hw::sysw::kDefrostMaxOat, 20.0f);
    run(30.0f, -20000.0f);
    EXPECT_EQ(rs.sys.enduse.r(hw::enduse::kDefrost), 0.0f);
}

TEST_F(HpUnit, BadDefrostTypeIsReportedOnceAndRunsAsAHeater) {
    setSI(hw::sysw::kDefrostControl, 1);
    setSI(hw::sysw::kDefrostType, 3);
    setS(hw::sysw::kDefrostCapRatio, 0.1f);
    run(30.0f, -20000.0f);
    EXPECT_EQ(rs.sys.enduse.r(hw::enduse::kDefrost), 0.0f);
    run(30.0f, -20000.0f);
    EXPECT_NEAR(rs.sys.enduse.r(hw::enduse::kDefrost), 3600.0 * 0.058333 * kFactor, 1e-6);
    const std::string text = listingText();
    const std::string line = " HPUNIT -- bad DEFROST-TYPE =3 in SYS-1";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);
    EXPECT_EQ(aa.i(kSystem + hw::sysw::kDefrostType), 3);  // the record keeps what was read
}

TEST_F(HpUnit, RecoveringHeaterTakesPartOfTheCapacity) {
    const std::int32_t heater = take();
    setSI(hw::sysw::kRecoveryHeater, heater);
    setS(hw::sysw::kHeatRecoveryRatio, 0.2f);
    aa.setR(heater + hw::kHeaterDemand, -5000.0f);
    // Offered before the zones: 38520 x 0.2 = 7704, limited to the demand 5000;
    // the compressor then has 33520 for the zones. Served: 30000 x 0.2 = 6000
    // offered, 5000 taken.
    run(47.0f, -30000.0f);
    EXPECT_NEAR(SD(hw::systd::kHPPlr), 30000.0 / 33520.0, 1e-5);
    EXPECT_NEAR(rs.sys.shpz.r(hw::shpz::kRecovery), -6000.0, 0.01);
    EXPECT_NEAR(rs.sys.shpz.r(hw::shpz::kRecovered), -5000.0, 0.01);
    EXPECT_NEAR(rs.sys.shp.r(hw::shp::kRecoveryOffered), -6000.0, 0.01);
    EXPECT_NEAR(rs.sys.shp.r(hw::shp::kRecoveryTaken), -5000.0, 0.01);
    EXPECT_NEAR(aa.r(heater + hw::kHeaterReclaimed), -6000.0, 0.01);
}

TEST_F(HpUnit, SsPValuesAndSumsFollowTheirFlags) {
    run(47.0f, -30000.0f);
    EXPECT_EQ(rs.sys.shp.r(hw::shp::kHeat), 0.0f);
    EXPECT_EQ(rs.sys.sspReport.r(hw::ssp::kHeatLoad), 0.0f);
    rs.sys.shp.setR(hw::shp::kFlag, 1.0f);
    rs.sys.sspReport.setR(hw::ssp::kOn, 1.0f);
    run(47.0f, -30000.0f);
    EXPECT_NEAR(rs.sys.shp.r(hw::shp::kHeat), -30000.0, 0.01);
    EXPECT_NEAR(rs.sys.shp.r(hw::shp::kInput), 9264.0, 0.05);
    EXPECT_NEAR(rs.sys.shp.r(hw::shp::kHours), 0.77882, 1e-5);
    EXPECT_NEAR(rs.sys.sspReport.r(hw::ssp::kHeatPlr), 0.77882, 1e-5);
    EXPECT_NEAR(rs.sys.sspReport.r(hw::ssp::kHeatElec), 9264.0 * kFactor, 1e-4);
    EXPECT_NEAR(rs.sys.sspReport.r(hw::ssp::kHeatLoad), -30000.0, 0.01);
    // Below the compressor's limit only the supplemental sum moves.
    run(5.0f, -30000.0f);
    EXPECT_NEAR(rs.sys.shp.r(hw::shp::kSupp), -15000.0, 0.01);
}

}  // namespace

namespace {

using namespace frametest;
namespace hw = engine::hp;

class UnitWords : public Frame {};

TEST_F(UnitWords, ReaderRejectsWordsOutsideTheirCodes) {
    struct Case {
        int word;
        float value;
        bool isInt;
        const char* found;  // "" when the record is sound
    };
    const Case cases[] = {
        {hw::sysw::kDefrostType, 2, true, ""},
        {hw::sysw::kDefrostType, 3, true, "word 223 (DEFROST-TYPE) = 3"},
        {hw::sysw::kKind, 5, true, "word 213 (HP-KIND) = 5"},
        {hw::sysw::kSuppSource, 0, true, ""},
        {hw::sysw::kSuppSource, 4, true, "word 220 (HP-SUPP-SOURCE) = 4"},
        {hw::sysw::kSuppSource, 9, true, "word 220 (HP-SUPP-SOURCE) = 9"},
        {hw::sysw::kSuppSource, -1, true, ""},
        {hw::sysw::kHeatMinSpeed, 4000.0f, false, "word 313 (HEAT-MIN-SPEED) = 4000"},
        {hw::sysw::kCoolMinSpeed, 4000.0f, false, "word 315 (COOL-MIN-SPEED) = 4000"},
        {hw::sysw::kCoolMinSpeed, 1200.0f, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        setSI(21, 4);
        setSI(hw::sysw::kSuppSource, 1);
        setSI(hw::sysw::kDefrostType, 1);
        setSI(hw::sysw::kKind, 0);
        setS(hw::sysw::kHeatMaxSpeed, 3600.0f);
        setS(hw::sysw::kHeatMinSpeed, 1200.0f);
        setS(hw::sysw::kCoolMaxSpeed, 3600.0f);
        setS(hw::sysw::kCoolMinSpeed, 1200.0f);
        if (c.isInt) setSI(c.word, static_cast<int>(c.value));
        else setS(c.word, c.value);
        const std::string e = hw::unitWordError(rs, kSystem);
        if (*c.found == '\0') EXPECT_EQ(e, "");
        else EXPECT_NE(e.find(c.found), std::string::npos) << e;
    }
    // Another system's word 220 is its baseboard source: not checked.
    setSI(21, 1);
    setSI(hw::sysw::kSuppSource, 0);
    EXPECT_EQ(hw::unitWordError(rs, kSystem), "");
}

}  // namespace
