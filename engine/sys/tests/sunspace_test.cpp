// Sunspace coupling (SSFCOR) on a hand-built pair: a sunspace S in slot 1
// and the zone Z behind its interior wall in slot 2.
#include <cmath>

#include "frame_fixture.h"

namespace frametest {
namespace {

class Sunspace : public Frame {
protected:
    static constexpr std::int32_t kWall = kFree + 1000;
    static constexpr std::int32_t kListS = kFree + 1100, kListZ = kFree + 1110;
    void SetUp() override {
        Frame::SetUp();
        system(2, 2);
        auto& ps = rs.sys.ptrsys;
        ps.setI(ptrsys::kZones, 2);
        ps.setI(ptrsys::kSystems, 1);
        ps.setI(ptrsys::kFirstSystem, kSystem);
        ps.setI(ptrsys::kSystemLength, 1500);
        aa.setI(kSystem + 15, kEntries);
        for (int k = 1; k <= 2; ++k) {
            setZI(k, zonew::kType, 2);  // no thermostats: the exchange alone
            setZI(k, zonew::kSunspaceRole, k);
            setZI(k, zonew::kSlot, k);
            setZ(k, zonew::kFloorArea, 200.0f);
            setZ(k, 173, 0.5f);
            setZ(k, zonew::kRefT, 70.0f);
            rs.sys.miscd.setR(kSlotZones + k, static_cast<float>(k));
        }
        setZ(2, zonew::kMultiplier, 2.0f);
        setE(1, zisw::kT, 90.0f);
        setE(2, zisw::kT, 70.0f);
        rs.sys.frame.tromwl.setR(tromwl::slotNow(1), 90.0f);
        rs.sys.frame.tromwl.setR(tromwl::slotNow(2), 70.0f);
        aa.setI(kWall + 25, 1);
        aa.setI(kWall + 30, 5);      // a door
        aa.setI(kWall + 34, 1);
        aa.setI(kWall + 35, 2);
        aa.setR(kWall + 3, 50.0f);   // steady UA
        aa.setR(kWall + 13, 100.0f);
        aa.setR(kWall + 16, 0.68f);
        aa.setR(kWall + 17, 0.5f);
        aa.setR(kWall + 20, 6.67f);
        aa.setR(kWall + 21, 3.0f);
        for (std::int32_t l : {kListS, kListZ}) {
            aa.setI(l, 1);
            aa.setR(l + 1, 50.0f);
            aa.setI(l + 2, kWall);
        }
        setZI(1, zonew::kWallList, kListS);
        setZI(1, zonew::kWallCount, 1);
        setZI(2, zonew::kWallList, kListZ);
        setZI(2, zonew::kWallCount, 1);
        current(2);
        rs.sys.zoned.setR(zoned::kG0, 100.0f);
        rs.sys.zoned.setR(zoned::kAZone, 100.0f * 70.0f);
    }
};

TEST_F(Sunspace, DoorExchangeBalancesBetweenTheTwoZones) {
    SSFCOR(rs, 1);
    ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0);
    const double qs = E(1, zisw::kSsHeat), qz = E(2, zisw::kSsHeat);
    EXPECT_GT(qz, 0.0);  // the warm sunspace heats the zone
    EXPECT_NEAR(1.0 * qs + 2.0 * qz, 0.0, 1e-4 * std::fabs(qz));
    EXPECT_GE(rs.sys.frame.lastSubSteps, 20);
    EXPECT_LE(rs.sys.frame.lastSubSteps, 100);
    EXPECT_EQ(E(1, zisw::kSsDone), 1.0f);
    EXPECT_EQ(E(2, zisw::kSsDone), 1.0f);
    // An open door (availability 1) takes the steady conduction away.
    EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kWallSteady), 0.0f);
}

TEST_F(Sunspace, StackPairBalancesToo) {
    aa.setI(kWall + 30, 4);
    aa.setR(kWall + 18, 4.0f);
    aa.setR(kWall + 19, 4.0f);
    aa.setR(kWall + 22, 6.0f);
    SSFCOR(rs, 1);
    const double qs = E(1, zisw::kSsHeat), qz = E(2, zisw::kSsHeat);
    EXPECT_GT(qz, 0.0);
    EXPECT_NEAR(1.0 * qs + 2.0 * qz, 0.0, 1e-4 * std::fabs(qz));
    EXPECT_GE(rs.sys.frame.lastSubSteps, 20);
    EXPECT_LE(rs.sys.frame.lastSubSteps, 100);
}

TEST_F(Sunspace, NoExchangeTypeConductsOnly) {
    aa.setI(kWall + 30, 1);
    SSFCOR(rs, 1);
    // (Tp - Tr) x UA x the partner's multiplier: (90 - 70) x 50 x 1.
    EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kWallSteady), 1000.0f);
    EXPECT_FLOAT_EQ(E(2, zisw::kSsHeat), 0.0f);
}

TEST_F(Sunspace, ExchangeAboveTheSetPointStops) {
    setE(2, zisw::kT, 80.0f);
    rs.sys.frame.tromwl.setR(tromwl::slotNow(2), 80.0f);  // above 74 F (no schedule)
    rs.sys.zoned.setR(zoned::kAZone, 100.0f * 80.0f);     // and staying there
    SSFCOR(rs, 1);
    EXPECT_FLOAT_EQ(E(2, zisw::kSsHeat), 0.0f);
}

TEST_F(Sunspace, MissingPartnerStopsTheRun) {
    rs.sys.miscd.setR(kSlotZones + 1, 0.0f);
    SSFCOR(rs, 1);
    EXPECT_EQ(rs.sim.wctrl.i(wctrl::kStatus), wctrl::kErrors);
    EXPECT_NE(listingText().find("No ZP1-ZP2NXT match in subroutine SSFCOR"), std::string::npos);
    ASSERT_FALSE(boxes.requests().empty());
    EXPECT_EQ(boxes.requests().back().text, "Cannot find ZONE pointers - ABORTING");
    EXPECT_EQ(boxes.requests().back().caption, "SSFCOR Errors");
}

TEST_F(Sunspace, AirFlowTypeOutsideTheCodesIsAnError) {
    aa.setI(kWall + 30, 7);
    SSFCOR(rs, 1);
    EXPECT_EQ(rs.sim.wctrl.i(wctrl::kStatus), wctrl::kErrors);
    const std::string l = listingText();
    EXPECT_NE(l.find("ZONE ZONE-2"), std::string::npos);
    EXPECT_NE(l.find("word 30 (air-flow type) is 7, not 1-6"), std::string::npos);
}

// The pair on a summation system in the run's first hour, the sunspace the
// system's first zone. The sunspace (G 1,000,000 Btu/h-F, its line at 90 F)
// starts at 90 F; the room (G 10,000, its line at 30 F: a loss
// of 400,000 Btu/h against its 70 F) would fall 40 F in the hour but has a
// heating capacity of 10,000,000 Btu/h and a set point of 69.95 F with a
// half range of 0.05 F. In each sub-step the room's thermostat meets the
// step's loss on its line, N e = MH + SH (T - TH) with MH = -5,000,000 and
// SH = 10,000,000 / 0.1: T = 69.95 + (-378,700 + 5,000,000) / 1e8 = 69.996 F.
// So the door (H 6.67 ft, W 3 ft: F0 = 4.6 x 3 x 6.67^1.5 = 237.72) passes
// F0 x dT^1.5 into the room (the multiplier of the sunspace is 1), and the
// sunspace loses twice that (the room's multiplier is 2): some 42,500 Btu/h,
// which takes the sunspace down 0.0425 F in the hour, so the mean
// difference is dT = 90 - 0.021 - 69.996 = 19.983 F and the room gains
// 237.72 x 19.983^1.5 = 21,235 Btu/h. The sub-steps read the room's capacity of this hour before the
// room's own turn: read as the word stood (0 before the run's first hour),
// the room fell freely through the hour and the door passed some three
// times as much.
TEST_F(Sunspace, TheRoomOnASummationSystemKeepsItsThermostatInTheSubSteps) {
    setSI(sysw::kZoneTemperatureSwitch, 1);
    rs.sys.miscd.setR(kTrefBase + 1, 90.0f);
    rs.sys.miscd.setR(kTrefBase + 2, 70.0f);
    const float g[2] = {5000.0f, 50.0f}, tref[2] = {90.0f, 70.0f}, load[2] = {0.0f, -400000.0f};
    for (int k = 1; k <= 2; ++k) {
        setZ(k, 173, g[k - 1]);  // x 200 ft2
        setZ(k, zonew::kRefT, tref[k - 1]);
        for (int w = 1; w <= 3; ++w) setE(k, w, tref[k - 1]);
        for (int w = 297; w <= 299; ++w) setE(k, w, load[k - 1]);
        setE(k, zisw::kHeatSet, -999.0f);
        setE(k, zisw::kCoolSet, 999.0f);
    }
    setZI(2, zonew::kType, 1);
    setZ(2, zonew::kHalfRange, 0.05f);
    setE(2, zisw::kHeatSet, 69.95f);
    setE(2, zisw::kHeatCapacity, -1.0e7f);
    setE(2, zisw::kCoolCapacity, 1.0e7f);
    ASSERT_EQ(E(2, zisw::kQHAvl), 0.0f);  // the run's first hour
    SUMSYS(rs);
    ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0) << listingText();
    const double f0 = 4.6 * 3.0 * std::pow(6.67, 1.5), q = f0 * std::pow(90.0 - 0.021 - 69.996, 1.5);
    EXPECT_NEAR(E(2, zisw::kSsHeat), q, 0.001 * q);
    EXPECT_NEAR(E(1, zisw::kSsHeat), -2.0 * E(2, zisw::kSsHeat), 1e-5 * q);
    EXPECT_EQ(rs.sys.frame.lastSubSteps, 20);  // the room's 40 F drift over 2 F steps
}

TEST(Rshftw, MovesUpOnePlace) {
    float a[4] = {1, 2, 3, 4};
    RSHFTW(a, 4);
    EXPECT_EQ(a[1], 1.0f);
    EXPECT_EQ(a[2], 2.0f);
    EXPECT_EQ(a[3], 3.0f);
}

}  // namespace
}  // namespace frametest
