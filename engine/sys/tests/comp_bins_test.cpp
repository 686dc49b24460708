// The sub-hourly peak-demand bins and the SS-P values on a hand-built
// system (tests/frame_fixture.h) with a fixture meter record. Expected
// values are worked by hand in the comments; every distribution is also
// checked for bins + unallocated = energy with the unallocated energy taken
// from the capacity alone.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/sys/comp.h"
#include "engine/sys/comp_state.h"
#include "engine/sys/components.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace cw = engine::comp::sysw;
namespace csd = engine::comp::sd;
namespace cds = engine::comp::dsd;
namespace mw = engine::comp::meterw;

constexpr std::int32_t kMeter = 30000;

class Bins : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        system(2, 1);
    }
    std::size_t marked = 0;
    void mark() { marked = fx.listing().size(); }
    bool quiet() { return fx.listing().size() == marked; }
    void setBin(int w, float v) { rs.sys.comp.bin5.setR(w, v); }
    float bin5(int w) const { return rs.sys.comp.bin5.r(w); }
    float meterBin(int i) const { return aa.r(kMeter + mw::kBins + i - 1); }
    float binSum() const {
        float s = 0;
        for (int i = 1; i <= 12; ++i) s += meterBin(i);
        return s;
    }
    void clearMeter() {
        for (int w = 100; w <= 170; ++w) aa.setR(kMeter + w, 0.0f);
    }
    void shape(int first, const std::vector<float>& v) {
        for (int i = 1; i <= 12; ++i) setBin(first + i, v[static_cast<std::size_t>(i - 1)]);
    }
};

const std::vector<float> kFlat(12, 1.0f);
const std::vector<float> kFirst{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<float> kLast{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const std::vector<float> kRamp{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST_F(Bins, FanDistributionFlatShapeOverload) {
    // 12 units at capacity 10: 10/12 in each interval, 2 unallocated.
    shape(engine::bin5::kFlow, std::vector<float>(12, 250.0f));
    PEAKFANDIST(rs, 1, 12.0f, 10.0f, kMeter);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(meterBin(i), 10.0f / 12.0f, 1e-5) << i;
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kHourTotal), 12.0f);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kEndUse + 8), 12.0f);
    const std::string l = listingText();
    EXPECT_NE(l.find(" **WARNING**"), std::string::npos) << l;
    EXPECT_NE(l.find("System: SYS-1 did not successfully"), std::string::npos) << l;
    EXPECT_NE(l.find("allocate all fan energy to the 5-minute bins."), std::string::npos) << l;
    EXPECT_NE(l.find("Mon/Day/Hour:  7/ 4/14 Fan energy:"), std::string::npos) << l;
    EXPECT_NE(l.find("Unallocated:"), std::string::npos) << l;
    EXPECT_NE(l.find("2.00000"), std::string::npos) << l;
}

TEST_F(Bins, DistributionsKeepBinsPlusUnallocatedEqualToTheEnergy) {
    // With the backward pass every interval can be filled, so the bins hold
    // min(E, capacity) and the rest is E - capacity.
    struct Case {
        const std::vector<float>* shape;
        float e, cap;
    };
    const Case cases[] = {{&kFlat, 12, 10}, {&kFirst, 6, 24}, {&kLast, 6, 24}, {&kRamp, 30, 24},
                          {&kRamp, 30, 0},  {&kFirst, 30, 0}, {&kLast, 5, 60}, {&kFlat, 1, 12}};
    for (const auto& c : cases) {
        for (int routine = 0; routine < 3; ++routine) {
            clearMeter();
            mark();
            rs.sys.comp.bin5.clear();
            if (routine == 0) {
                shape(engine::bin5::kFlow, *c.shape);
                PEAKFANDIST(rs, 2, c.e, c.cap, kMeter);
            } else if (routine == 1) {
                std::vector<float> f = *c.shape;
                const float s = std::accumulate(f.begin(), f.end(), 0.0f);
                for (auto& v : f) v /= s;
                shape(engine::bin5::kLoad, f);
                PEAKSYSDIST(rs, 1, 2, c.e, c.cap, 5, kMeter);
            } else {
                std::vector<float> f = *c.shape;
                const float s = std::accumulate(f.begin(), f.end(), 0.0f);
                for (auto& v : f) v /= s;
                shape(engine::bin5::kZone, f);
                PEAKZONEDIST(rs, 1, c.e, c.cap, 4, kMeter);
            }
            const float kept = c.cap > 0 ? std::min(c.e, c.cap) : c.e;
            EXPECT_NEAR(binSum(), kept, 1e-4) << "routine " << routine << " e " << c.e << " cap " << c.cap;
            EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kHourTotal), c.e);
            const bool warned = !quiet();
            EXPECT_EQ(warned, kept < c.e) << "routine " << routine;
            for (int i = 1; i <= 12; ++i)
                if (c.cap > 0) {
                    EXPECT_LE(meterBin(i), c.cap / 12.0f + 1e-5f);
                }
        }
    }
}

TEST_F(Bins, ZoneDistributionAllInTheFirstInterval) {
    // 6 units at capacity 24 (2 per interval): 2, 2, 2 forward.
    shape(engine::bin5::kZone, kFirst);
    PEAKZONEDIST(rs, 1, 6.0f, 24.0f, 4, kMeter);
    EXPECT_FLOAT_EQ(meterBin(1), 2.0f);
    EXPECT_FLOAT_EQ(meterBin(2), 2.0f);
    EXPECT_FLOAT_EQ(meterBin(3), 2.0f);
    EXPECT_FLOAT_EQ(meterBin(4), 0.0f);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kEndUse + 4), 6.0f);
    // The zone multiplier scales energy and capacity: 2 x 6 at 2 x 24.
    clearMeter();
    setZ(1, zonew::kMultiplier, 2.0f);
    PEAKZONEDIST(rs, 1, 6.0f, 24.0f, 4, kMeter);
    EXPECT_FLOAT_EQ(meterBin(1), 4.0f);
    EXPECT_FLOAT_EQ(meterBin(3), 4.0f);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kHourTotal), 12.0f);
    // A flag other than 1 books nothing; an unlimited capacity keeps the shape.
    clearMeter();
    PEAKZONEDIST(rs, 0, 6.0f, 24.0f, 4, kMeter);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kHourTotal), 0.0f);
    PEAKZONEDIST(rs, 1, 6.0f, 0.0f, 4, kMeter);
    EXPECT_FLOAT_EQ(meterBin(1), 12.0f);
    // Overload of a zone: the zone's name in the warning.
    clearMeter();
    PEAKZONEDIST(rs, 1, 6.0f, 3.0f, 4, kMeter);
    EXPECT_NEAR(binSum(), 6.0f, 1e-5);
    EXPECT_NE(listingText().find("Zone: ZONE-1 could not successfully"), std::string::npos);
    // A meter pointer of 0 (no meters yet) books nothing.
    PEAKZONEDIST(rs, 1, 6.0f, 6.0f, 4, 0);
}

TEST_F(Bins, SystemDistributionWarnsFromOneInHundredThousandButPassesBackFromOneInTenThousand) {
    // All of the cooling shape in interval 12, energy 1: the carry out of the
    // last interval is 1 - cap / 12.
    shape(engine::bin5::kLoad, kLast);
    // Carry 5e-5 of the energy: warned, not passed back.
    PEAKSYSDIST(rs, 1, 2, 1.0f, 12.0f * 0.99995f, 5, kMeter);
    EXPECT_NEAR(binSum(), 0.99995f, 2e-6);
    EXPECT_NEAR(meterBin(11), 0.0f, 1e-9);
    std::string l = listingText();
    EXPECT_NE(l.find(" **CAUTION**"), std::string::npos) << l;
    EXPECT_NE(l.find("cooling because of an equipment overload.  The peak"), std::string::npos) << l;
    EXPECT_NE(l.find("load used in ECONOMICS will not include the fraction"), std::string::npos) << l;
    // Carry 5e-4: passed back into interval 11, no warning.
    clearMeter();
    mark();
    PEAKSYSDIST(rs, 1, 2, 1.0f, 12.0f * 0.9995f, 5, kMeter);
    EXPECT_NEAR(binSum(), 1.0f, 2e-6);
    EXPECT_NEAR(meterBin(11), 0.0005f, 2e-6);
    EXPECT_TRUE(quiet());
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kEndUse + 5), 1.0f);
    // Kind 1 takes the heating shape.
    clearMeter();
    shape(engine::bin5::kHeating, kFirst);
    PEAKSYSDIST(rs, 1, 1, 3.0f, 0.0f, 4, kMeter);
    EXPECT_FLOAT_EQ(meterBin(1), 3.0f);
    // Energy exactly filling the last interval: no carry, no message.
    clearMeter();
    mark();
    PEAKSYSDIST(rs, 1, 2, 1.0f, 12.0f, 5, kMeter);
    EXPECT_FLOAT_EQ(meterBin(12), 1.0f);
    EXPECT_TRUE(quiet());
    // A shape no routine built this hour spreads the energy evenly.
    clearMeter();
    rs.sys.comp.bin5.clear();
    PEAKSYSDIST(rs, 1, 1, 12.0f, 0.0f, 4, kMeter);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(meterBin(i), 1.0f, 1e-6);
}

TEST_F(Bins, FanDistributionModeZeroOnlyTotals) {
    shape(engine::bin5::kFlow, kFlat);
    PEAKFANDIST(rs, 0, 6.0f, 1.0f, kMeter);
    EXPECT_FLOAT_EQ(binSum(), 0.0f);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kHourTotal), 6.0f);
    PEAKFANDIST(rs, 4, 6.0f, 1.0f, kMeter);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kEndUse + 8), 12.0f);
    EXPECT_TRUE(quiet());
}

TEST_F(Bins, SystemShapesAllOutsideAirFollowTheFanFlow) {
    // FOA 1, outside enthalpy equal to the supply's (x = 0): both shapes are
    // the flow shape i / 78.
    shape(engine::bin5::kFlow, kRamp);
    auto& ds = rs.sys.dsystd;
    ds.setR(cds::kOaFraction, 1.0f);
    ds.setR(cds::kOutdoorT, 60.0f);
    ds.setR(cds::kOutdoorW, 0.008f);
    const float ho = 0.24f * 60.0f + 0.008f * (1061.0f + 0.444f * 60.0f);
    rs.sys.systd.setR(csd::kQCCoil, 1000.0f);
    rs.sys.systd.setR(csd::kQHCoil, -500.0f);
    PEAKSYSBINS(rs, ho + 5.0f, ho);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_NEAR(bin5(i), i / 78.0f, 1e-6) << i;
        // Heating and cooling in one hour: the heating shape is uniform.
        EXPECT_NEAR(bin5(12 + i), 1.0f / 12.0f, 1e-6) << i;
    }
    rs.sys.comp.bin5.clear();
    shape(engine::bin5::kFlow, kRamp);
    rs.sys.systd.setR(csd::kQCCoil, 0.0f);
    PEAKSYSBINS(rs, ho + 5.0f, ho);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_NEAR(bin5(12 + i), i / 78.0f, 1e-6) << i;
        EXPECT_NEAR(bin5(i), 1.0f / 12.0f, 1e-6) << i;  // no cooling
    }
}

TEST_F(Bins, SystemShapesFromTheZoneLoads) {
    // Loads -6, -3, 0, 3, 6, 9, 0 ...; FOA 0.2 with x = 0.
    auto& ds = rs.sys.dsystd;
    ds.setR(cds::kOaFraction, 0.2f);
    ds.setR(cds::kOutdoorT, 60.0f);
    ds.setR(cds::kOutdoorW, 0.008f);
    const float ho = 0.24f * 60.0f + 0.008f * (1061.0f + 0.444f * 60.0f);
    const std::vector<float> loads{-6, -3, 0, 3, 6, 9, 0, 0, 0, 0, 0, 0};
    shape(engine::bin5::kLoad, loads);
    rs.sys.systd.setR(csd::kQHCoil, -500.0f);
    PEAKSYSBINS(rs, ho + 5.0f, ho);
    // Heating only: -6 / -9, -3 / -9; the cooling entries are cut; cooling
    // itself uniform.
    EXPECT_NEAR(bin5(13), 2.0f / 3.0f, 1e-6);
    EXPECT_NEAR(bin5(14), 1.0f / 3.0f, 1e-6);
    for (int i = 15; i <= 24; ++i) EXPECT_NEAR(bin5(i), 0.0f, 1e-7) << i;
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(bin5(i), 1.0f / 12.0f, 1e-6);
    // Cooling only with half of the coil load from the outside air: x =
    // (ho - hsup) x 0.2 / (hmix - hsup) = 0.5 with hsup = ho - 5, hmix = ho - 3.
    shape(engine::bin5::kLoad, loads);
    rs.sys.systd.setR(csd::kQHCoil, 0.0f);
    rs.sys.systd.setR(csd::kQCCoil, 800.0f);
    PEAKSYSBINS(rs, ho - 3.0f, ho - 5.0f);
    // fraction = 0.5 x shape + 0.5 / 12; shape 3/18, 6/18, 9/18 at 4-6 and
    // -6/18, -3/18 at 1-2 (cut to 0 after blending when negative).
    const float raw[12] = {-6 / 18.0f, -3 / 18.0f, 0, 3 / 18.0f, 6 / 18.0f, 9 / 18.0f, 0, 0, 0, 0, 0, 0};
    float f[12], sum = 0;
    for (int i = 0; i < 12; ++i) {
        f[i] = std::max(0.5f * raw[i] + 0.5f / 12.0f, 0.0f);
        sum += f[i];
    }
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(bin5(i), f[i - 1] / sum, 1e-6) << i;
    // Nothing without coil loads, nothing for a dual-deck system.
    rs.sys.comp.bin5.clear();
    shape(engine::bin5::kLoad, loads);
    setSI(cw::kDeck, 1);
    PEAKSYSBINS(rs, ho - 3.0f, ho - 5.0f);
    EXPECT_FLOAT_EQ(bin5(1), -6.0f);
}

TEST_F(Bins, ZoneShapesAndSupplyTemperatures) {
    // Heating set point 70, cooling 76, half range 1 (zone word 65 and
    // TRHALF), supply temperatures: full cooling 55, neutral 65, full heating 95.
    setZ(1, zonew::kHalfRange, 1.0f);
    setE(1, zisw::kHeatSet, 70.0f);
    setE(1, zisw::kCoolSet, 76.0f);
    auto& z = rs.sys.zoned;
    z.setR(zoned::kTRHalf, 1.0f);
    z.setR(zoned::kTHSet, 70.0f);
    z.setR(zoned::kTCSet, 76.0f);
    // Deadband at both ends: w49 = w50 = Tnc; uniform shape.
    setE(1, 2, 73.0f);
    setE(1, zisw::kT, 73.5f);
    PEAKSUPPLYTEMPS(rs, 0, 55.0f, 65.0f, 95.0f, 65.0f);
    EXPECT_FLOAT_EQ(bin5(49), 65.0f);
    EXPECT_FLOAT_EQ(bin5(50), 65.0f);
    PEAKZONEBINS(rs, 1, 100.0f, 500.0f);
    for (int i = 37; i <= 48; ++i) EXPECT_NEAR(bin5(i), 1.0f / 12.0f, 1e-6);
    // Flow Fmin, load Fmin x 1.08 x (Z - 65) with Z from 73 to 73.5.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_FLOAT_EQ(bin5(24 + i), 100.0f);
        EXPECT_NEAR(bin5(i), 100.0f * 1.08f * (73.0f + i * 0.5f / 12.0f - 65.0f), 1e-3) << i;
    }
    // Cooling side: start 76 (x = 0.5), end 77 (x = 1): supply 60 and 55.
    rs.sys.comp.bin5.clear();
    setE(1, 2, 76.0f);
    setE(1, zisw::kT, 77.0f);
    PEAKSUPPLYTEMPS(rs, 0, 55.0f, 65.0f, 95.0f, 65.0f);
    EXPECT_FLOAT_EQ(bin5(49), 60.0f);
    EXPECT_FLOAT_EQ(bin5(50), 55.0f);
    setZ(1, zonew::kMultiplier, 2.0f);
    PEAKZONEBINS(rs, 1, 100.0f, 500.0f);
    float vs = 0;
    for (int i = 1; i <= 12; ++i) vs += 0.5f + i * 0.5f / 12.0f;
    for (int i = 1; i <= 12; ++i) {
        const float r = i / 12.0f;
        EXPECT_NEAR(bin5(36 + i), (0.5f + r * 0.5f) / vs, 1e-6) << i;
        const float fi = (300.0f + r * 200.0f) * 2.0f;
        EXPECT_NEAR(bin5(24 + i), fi, 1e-3) << i;
        EXPECT_NEAR(bin5(i), fi * 1.08f * ((76.0f + r) - (60.0f - 5.0f * r)), 0.05) << i;
    }
    // Heating at the end only (start in the deadband at 71.5, end 69.5):
    // xA = (70 - 71.5) / 2 + 0.5 = -0.25, xB = 0.75; shape max(0, -0.25 + i / 12).
    rs.sys.comp.bin5.clear();
    setE(1, 2, 71.5f);
    setE(1, zisw::kT, 69.5f);
    PEAKZONEBINS(rs, 2, 100.0f, 500.0f);
    float hs = 0;
    for (int i = 1; i <= 12; ++i) hs += std::max(0.0f, -0.25f + i / 12.0f);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(bin5(36 + i), std::max(0.0f, -0.25f + i / 12.0f) / hs, 1e-6) << i;
    EXPECT_FLOAT_EQ(bin5(25), 0.0f);  // mode 2 leaves the flow shape

    // A throttling range of no width (before the hour loop sets one) is a
    // step at the set point: cooling from 76.5 to 77 is full cooling over the
    // hour, the flow Fmax and the shape uniform; nothing is NaN.
    rs.sys.comp.bin5.clear();
    z.setR(zoned::kTRHalf, 0.0f);
    setZ(1, zonew::kMultiplier, 1.0f);
    setE(1, 2, 76.5f);
    setE(1, zisw::kT, 77.0f);
    PEAKSUPPLYTEMPS(rs, 0, 55.0f, 65.0f, 95.0f, 65.0f);
    PEAKZONEBINS(rs, 1, 100.0f, 500.0f);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_NEAR(bin5(36 + i), 1.0f / 12.0f, 1e-6) << i;
        EXPECT_FLOAT_EQ(bin5(24 + i), 500.0f) << i;
        EXPECT_FALSE(std::isnan(bin5(i))) << i;
    }
}

TEST_F(Bins, FanPowerHandsEachFanToTheBins) {
    // Supply 10 kW and return 4 kW at design power; the meter of word 376
    // takes both along the flat flow shape, end use 8; the supply fan's
    // capacity 6 (word 1000) leaves 4 unallocated.
    setS(cw::kSupplyFlow, 1000.0f);
    setS(cw::kSupplyPower, 10.0f);
    setS(cw::kReturnFlow, 800.0f);
    setS(cw::kReturnPower, 4.0f);
    setSI(cw::kPeakMeter, kMeter);
    shape(engine::bin5::kFlow, kFlat);
    float rsup = 0, rhot = 0, rret = 0;
    FANPWR(rs, 2, 1000.0f, 0.0f, 800.0f, rsup, rhot, rret);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kHourTotal), 14.0f);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kEndUse + 8), 14.0f);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(meterBin(i), 14.0f / 12.0f, 1e-5) << i;
    clearMeter();
    setS(cw::kSupplyFanCap, 6.0f);
    FANPWR(rs, 2, 1000.0f, 0.0f, 800.0f, rsup, rhot, rret);
    EXPECT_NEAR(binSum(), 4.0f + 6.0f, 1e-4);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kHourTotal), 14.0f);
    // MODE 0 books nothing.
    clearMeter();
    FANPWR(rs, 0, 1000.0f, 0.0f, 800.0f, rsup, rhot, rret);
    EXPECT_FLOAT_EQ(aa.r(kMeter + mw::kHourTotal), 0.0f);
}

// ---- REPSSP -----------------------------------------------------------------

class Ssp : public Bins {
protected:
    void SetUp() override {
        Bins::SetUp();
        setS(cw::kSupplyFlow, 1000.0f);
        rs.sim.report.setI(90, 1);
        rs.sys.ptrsys.setI(ptrsys::kHourKey, 185 * 32 + 14);
    }
    std::int32_t N(int w) const { return aa.i(kSystem + w); }
};

TEST_F(Ssp, FlowBinsAndBothSets) {
    struct Case {
        float cfms;
        int bin;
    };
    // 0.95 -> bin 10; exactly the design flow and anything above -> 11; 0.05 -> 1.
    const Case cases[] = {{950.0f, 10}, {1000.0f, 11}, {1200.0f, 11}, {50.0f, 1}, {999.9f, 10}};
    for (const auto& c : cases) {
        for (int w = 400; w <= 780; ++w) aa.setI(kSystem + w, 0);
        rs.sys.systd.setR(csd::kCfms, c.cfms);
        rs.sys.systd.setR(csd::kQHCoil, -10.0f);
        rs.sys.systd.setR(csd::kQCCoil, 0.0f);
        REPSSP(rs);
        for (int k = 1; k <= 11; ++k) {
            const int want = k == c.bin ? 1 : 0;
            EXPECT_EQ(N(525 + k), want) << c.cfms << " bin " << k;
            EXPECT_EQ(N(673 + k), want) << c.cfms << " bin " << k;
            EXPECT_EQ(N(501 + k), want) << c.cfms << " bin " << k;
            EXPECT_EQ(N(649 + k), want) << c.cfms << " bin " << k;
            EXPECT_EQ(N(513 + k), 0);
            EXPECT_EQ(N(661 + k), 0);
        }
        EXPECT_EQ(N(537), 1);  // the total, word 525 + 12
        EXPECT_EQ(N(685), 1);
    }
    // Zero flow counts nothing.
    for (int w = 400; w <= 780; ++w) aa.setI(kSystem + w, 0);
    rs.sys.systd.setR(csd::kCfms, 0.0f);
    REPSSP(rs);
    EXPECT_EQ(N(537), 0);
}

TEST_F(Ssp, PartLoadSumsPeaksAndTies) {
    rs.sys.systd.setR(csd::kCfms, 500.0f);
    auto& ssp = rs.sys.sspReport;
    ssp.setR(1, 0.95f);  // cooling part load: bin 10
    ssp.setR(2, 3.0f);
    ssp.setR(4, 0.3f);   // heating part load: bin 4
    ssp.setR(5, 2.0f);
    REPSSP(rs);
    EXPECT_EQ(N(549 + 10), 1);
    EXPECT_EQ(N(697 + 10), 1);
    EXPECT_EQ(N(561), 1);
    EXPECT_EQ(N(709), 1);
    EXPECT_EQ(N(537 + 4), 1);
    EXPECT_EQ(N(685 + 4), 1);
    EXPECT_EQ(N(549), 1);  // heating total
    EXPECT_EQ(N(697), 1);
    EXPECT_FLOAT_EQ(S(439), 3.0f);
    EXPECT_FLOAT_EQ(S(612), 3.0f);
    EXPECT_FLOAT_EQ(S(438), 2.0f);
    EXPECT_FLOAT_EQ(S(611), 2.0f);
    EXPECT_FLOAT_EQ(S(577), 3.0f);
    EXPECT_EQ(N(589), 185 * 32 + 14);
    EXPECT_FLOAT_EQ(S(756), 3.0f);
    EXPECT_EQ(N(767), 7 * 32 + 4);
    EXPECT_FLOAT_EQ(S(576), 2.0f);
    EXPECT_EQ(N(588), 185 * 32 + 14);
    EXPECT_EQ(N(766), 7 * 32 + 4);
    // A lower hour keeps the peak's time; a tie rewrites it.
    rs.sys.ptrsys.setI(ptrsys::kHourKey, 186 * 32 + 9);
    rs.sim.time.setI(time_::kDay, 5);
    ssp.setR(2, 1.0f);
    REPSSP(rs);
    EXPECT_EQ(N(589), 185 * 32 + 14);
    EXPECT_FLOAT_EQ(S(439), 4.0f);
    ssp.setR(2, 3.0f);
    REPSSP(rs);
    EXPECT_EQ(N(589), 186 * 32 + 9);
    EXPECT_EQ(N(767), 7 * 32 + 5);
    EXPECT_EQ(N(561), 3);
}

TEST_F(Ssp, OnlyTheHeatPumpReportCountsTheFanHours) {
    rs.sim.report.setI(90, 0);
    rs.sim.report.setI(106, 1);
    rs.sys.systd.setR(csd::kCfms, 500.0f);
    rs.sys.systd.setR(csd::kQHCoil, -10.0f);
    rs.sys.sspReport.setR(1, 0.5f);
    rs.sys.sspReport.setR(2, 3.0f);
    REPSSP(rs);
    EXPECT_EQ(N(525 + 6), 1);
    EXPECT_EQ(N(673 + 6), 1);
    EXPECT_EQ(N(501 + 6), 0);
    EXPECT_EQ(N(549 + 6), 0);
    EXPECT_FLOAT_EQ(S(439), 0.0f);
    EXPECT_FLOAT_EQ(S(577), 0.0f);
}

}  // namespace
