// The humidity solvers of the central air handlers on hand-built zones. The
// expected values come from the zone moisture balance solved directly (the
// balance is linear in the supply humidity when no items are attached).
#include <cmath>
#include <string>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/varvol.h"
#include "frame_fixture.h"

namespace frametest {
namespace {

constexpr float kP = 29.92f;

class Humidity : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        rs.sim.weath.setR(wth::kDryBulb, 90.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.012f);
        zones(1);
    }
    void zones(int n) {
        system(13, n);
        setSI(9, n);
        setSI(15, entry(1));
        setS(sysw::kCoolCoilTMix, 55.0f);
        setS(sysw::kZoneHumidity, 0.009f);
        setS(964, 0.008f);
        for (int k = 1; k <= n; ++k) {
            setZ(k, zonew::kVolume, 8000.0f);
            setZ(k, zonew::kLatent, 3000.0f * k);
            setE(k, 2, 75.0f);
            setE(k, 341, 0.0095f);
            setE(k, zisw::kInfiltration, 50.0f);
            setE(k, zisw::kCoilZoneFlow, 1000.0f);
            setE(k, 339, 900.0f);
        }
    }
    static double v(double t, double w) { return 0.754 * (t + 459.7) * (1.0 + 1.605 * w) / kP; }
    // The zone balance W = a + b Ws of zone k (no items).
    void line(int k, double& a, double& b) const {
        const double ms = 60.0 / v(55.0, 0.0) * E(k, zisw::kCoilZoneFlow);  // Ws-dependence of v is ignored here
        const double mi = 60.0 / v(90.0, 0.012) * E(k, zisw::kInfiltration);
        const double ma = Z(k, zonew::kVolume) / v(E(k, 2), E(k, 341));
        const double d = ms + mi + ma;
        a = (mi * 0.012 + ma * E(k, 341) + Z(k, zonew::kLatent) / 1061.0) / d;
        b = ms / d;
    }
    // The exact balance at supply humidity ws.
    double zoneW(int k, double ws) const {
        const double ms = 60.0 / v(55.0, ws) * E(k, zisw::kCoilZoneFlow);
        const double mi = 60.0 / v(90.0, 0.012) * E(k, zisw::kInfiltration);
        const double ma = Z(k, zonew::kVolume) / v(E(k, 2), E(k, 341));
        return (ms * ws + mi * 0.012 + ma * E(k, 341) + Z(k, zonew::kLatent) / 1061.0) / (ms + mi + ma);
    }
    void pastDesignDays(bool past) {
        rs.sys.deshrq.setI(air::deshrq::kWarmups, 7);
        rs.sys.deshrq.setI(air::deshrq::kPass, past ? 8 : 3);
    }
};

TEST_F(Humidity, OneZoneWithoutItemsIsNOverDAtOnce) {
    const std::int64_t before = rs.sys.varvol.humidityPasses;
    const float wr = WRETURN_FWSUPPLY(rs, 0.007f);
    EXPECT_NEAR(wr, zoneW(1, 0.007), 1e-7);
    EXPECT_NEAR(E(1, 342), zoneW(1, 0.007), 1e-7);
    EXPECT_FLOAT_EQ(E(1, 343), 0.0f);
    EXPECT_EQ(rs.sys.varvol.humidityPasses - before, 1);
}

TEST_F(Humidity, ReturnIsTheReturnFlowWeightedMean) {
    zones(2);
    setE(2, 339, 300.0f);
    const float wr = WRETURN_FWSUPPLY(rs, 0.007f);
    const double expect = (900.0 * zoneW(1, 0.007) + 300.0 * zoneW(2, 0.007)) / 1200.0;
    EXPECT_NEAR(wr, expect, 1e-7);
}

TEST_F(Humidity, NoReturnAirGivesTheAirMassWeightedMean) {
    zones(2);
    setE(1, 339, 0.0f);
    setE(2, 339, 0.0f);
    setZ(2, zonew::kVolume, 24000.0f);
    const float wr = WRETURN_FWSUPPLY(rs, 0.007f);
    const double m1 = 8000.0 / v(75.0, 0.0095), m2 = 24000.0 / v(75.0, 0.0095);
    EXPECT_NEAR(wr, (m1 * zoneW(1, 0.007) + m2 * zoneW(2, 0.007)) / (m1 + m2), 1e-7);
}

TEST_F(Humidity, RemovalItemsLowerTheZoneOnlyWithSupplyAir) {
    // A list of one kind-1 item removing 2 lb/h: the supply balance takes it,
    // the fans-off balance does not.
    const std::int32_t list = kFree, item = kFree + 10;
    aa.setI(list + 1, 1);
    aa.setI(list + 2, item);
    aa.setI(item + 1, 1);
    aa.setR(item + 15, 2.0f);
    setEI(1, 346, list);
    WRETURN_FWSUPPLY(rs, 0.007f);
    const double ms = 60.0 / v(55.0, 0.007) * 1000.0;
    const double mi = 60.0 / v(90.0, 0.012) * 50.0, ma = 8000.0 / v(75.0, 0.0095);
    const double n = ms * 0.007 + mi * 0.012 + ma * 0.0095 + 3000.0 / 1061.0;
    EXPECT_NEAR(E(1, 342), (n - 2.0) / (ms + mi + ma), 1e-7);
    EXPECT_NEAR(E(1, 343), -2.0, 1e-5);
    WZONES_FLOAT(rs);
    EXPECT_NEAR(E(1, 342), (mi * 0.012 + ma * 0.0095 + 3000.0 / 1061.0) / (mi + ma), 1e-7);
}

TEST_F(Humidity, CoilIterationsConvergeToTheLinearBalance) {
    // Wm = (1 - Fo) Wr + Fo Wo, Ws = B Wm + (1 - B) Wc (Wc below Wm), Wr = a + b Ws.
    double a, b;
    line(1, a, b);
    const double fo = 0.25, wo = 0.012, bf = 0.15, wc = 0.006;
    // The v of the supply stream depends weakly on Ws: solve with the exact
    // balance by fixed point on the closed form.
    double ws = (bf * ((1 - fo) * a + fo * wo) + (1 - bf) * wc) / (1 - bf * (1 - fo) * b);
    for (int k = 0; k < 50; ++k) ws = bf * ((1 - fo) * zoneW(1, ws) + fo * wo) + (1 - bf) * wc;
    const double wr = zoneW(1, ws);
    EXPECT_NEAR(WRETURN_FCOIL(rs, fo, wo, bf, wc), wr, 1e-3 * wr);
    EXPECT_NEAR(WSUPPLY_FCOIL(rs, fo, wo, bf, wc), ws, 1e-3 * ws);
}

TEST_F(Humidity, SupplyForAReturnTargetAndTheFloatingReturn) {
    double a, b;
    line(1, a, b);
    const double wt = 0.0105;
    double ws = (wt - a) / b;
    for (int k = 0; k < 50; ++k) ws += wt - zoneW(1, ws);
    EXPECT_NEAR(WSUPPLY_FWRETURN(rs, wt), ws, 1e-3 * ws);
    const double fo = 0.3, wo = 0.012;
    double wsf = ((1 - fo) * a + fo * wo) / (1 - (1 - fo) * b);
    for (int k = 0; k < 50; ++k) wsf = (1 - fo) * zoneW(1, wsf) + fo * wo;
    // The float stops when the correction is below 0.5 % of the supply; with
    // the loop gain g = (1 - Fo) b the supply is then within 0.005 Ws / (1 - g).
    const double g = (1 - fo) * b;
    EXPECT_NEAR(WRETURN_FLOAT(rs, fo, wo, 900.0f), zoneW(1, wsf), b * 0.005 * wsf / (1 - g) + 1e-7);
}

TEST_F(Humidity, ZeroReturnFlowEndsTheFloatAfterOneBalance) {
    const std::int64_t before = rs.sys.varvol.humidityPasses;
    const float ws = (1.0f - 0.3f) * 0.009f + 0.3f * 0.012f;
    EXPECT_NEAR(WRETURN_FLOAT(rs, 0.3f, 0.012f, 0.0f), zoneW(1, ws), 1e-7);
    EXPECT_EQ(rs.sys.varvol.humidityPasses - before, 1);
}

TEST_F(Humidity, SlowTargetSearchStopsAtItsLimitWithAWarningPastTheDesignDays) {
    // Almost no supply air: the return barely follows the supply, so 30 full
    // steps cannot reach the target.
    setE(1, zisw::kCoilZoneFlow, 0.5f);
    pastDesignDays(false);
    const std::int64_t before = rs.sys.varvol.humidityPasses;
    WSUPPLY_FWRETURN(rs, 0.016f);
    EXPECT_EQ(rs.sys.varvol.humidityPasses - before, 30);
    EXPECT_EQ(listingText().find("Wsupply_fWreturn failure"), std::string::npos);
    pastDesignDays(true);
    const float got = WSUPPLY_FWRETURN(rs, 0.016f);
    const std::string text = listingText();
    EXPECT_NE(text.find("Wsupply_fWreturn failure: SYS-1"), std::string::npos) << text << got;
}

TEST_F(Humidity, TargetBelowReachDrivesTheSupplyToItsFloorWithoutAWarning) {
    setE(1, zisw::kCoilZoneFlow, 0.5f);
    pastDesignDays(true);
    EXPECT_FLOAT_EQ(WSUPPLY_FWRETURN(rs, 0.002f), 1.0e-5f);
    EXPECT_EQ(listingText().find("failure"), std::string::npos);
}

}  // namespace
}  // namespace frametest
