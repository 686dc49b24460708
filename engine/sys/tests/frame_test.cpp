// The system-type frame's services: the furnace, reset schedules, natural
// ventilation, ducts and the Trombe-wall channel. Expected values are worked
// by hand from the model's formulas (written out in each test).
#include <cmath>

#include "engine/drand.h"
#include "frame_fixture.h"

namespace frametest {
namespace {

// ---- FURNAC ---------------------------------------------------------------

class Furnace : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        setS(227, 600.0f);    // standby fuel
        setS(228, 1.25f);     // heat-input ratio
        setSI(229, linearCurve(kFree, 0.0f, 1.0f));  // input proportional to the part-load ratio
        setS(308, 0.4f);      // auxiliary kW at full load
    }
    float ff(int k) { return rs.sys.frame.ffuel.r(k); }
};

TEST_F(Furnace, PartLoadTableByHand) {
    // PLRF = -40000 / -80000 = 0.5; QFUEL = -80000 x 1.25 x 0.5 = -50000 (x2);
    // QPILOT = 0.5 x 600 = 300 (x2); FUELH += (300 + 50000) x 2; EAUXF = 0.2 (x2).
    FURNAC(rs, -40000.0f, -80000.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kPlr), 0.5f);
    EXPECT_FLOAT_EQ(ff(ffuel::kFuel), -100000.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kPilot), 600.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kAux), 0.4f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kFuelH), 100600.0f);
    EXPECT_FLOAT_EQ(S(423), 0.4f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kElecH), 0.4f);
    EXPECT_FLOAT_EQ(rs.sys.shp.r(shpw::kQHPAux), 0.0f);  // not a heat pump
}

TEST_F(Furnace, SmallDemandBurnsStandbyOnly) {
    FURNAC(rs, -5.0f, -80000.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kPlr), 0.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kFuel), 0.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kPilot), 1800.0f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kFuelH), 1800.0f);
    EXPECT_FLOAT_EQ(S(423), 0.0f);
}

TEST_F(Furnace, NoFurnaceNoFuel) {
    FURNAC(rs, -5000.0f, -5.0f, 2.0f, 1.0f);
    FURNAC(rs, -5.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kFuelH), 0.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kPilot), 0.0f);
}

TEST_F(Furnace, DemandBeyondCapacityIsNotClamped) {
    setSI(231, linearCurve(kFree + 100, 0.1f, 0.0f));  // a loss curve of 0.1
    FURNAC(rs, -160000.0f, -80000.0f, 2.0f, 1.0f);
    // The spare capacity is min(CAP - Q, 0) = min(80000, 0) = 0: no loss.
    EXPECT_FLOAT_EQ(ff(ffuel::kPlr), 2.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kFuel), -80000.0f * 1.25f * 2.0f);
    EXPECT_FLOAT_EQ(ff(ffuel::kPilot), -600.0f);
}

TEST_F(Furnace, LossCurveAddsCurveTimesSpareCapacity) {
    setSI(231, linearCurve(kFree + 100, 0.1f, 0.0f));
    FURNAC(rs, -40000.0f, -80000.0f, 2.0f, 1.0f);
    // L = 0.1 x min(-80000 + 40000, 0) = -4000; PLRF = -44000 / -80000.
    EXPECT_FLOAT_EQ(ff(ffuel::kPlr), 0.55f);
}

TEST_F(Furnace, HeatPumpSumsStandbyAndAuxiliary) {
    rs.sys.shp.setR(shpw::kHPFlag, 1.0f);
    FURNAC(rs, -40000.0f, -80000.0f, 2.0f, 1.0f);
    EXPECT_NEAR(rs.sys.shp.r(shpw::kQHPAux), 0.2f * 3412.97f + 300.0f, 0.05f);
}

// ---- DRSVAL ---------------------------------------------------------------

class Reset : public Frame {
protected:
    static constexpr std::int32_t kSched = kFree + 200;  // schedule day-pointer word
    static constexpr std::int32_t kDay = kFree + 220;    // the day's 10-word record
    static constexpr std::int32_t kWord = kFree + 240;   // the word naming the schedule
    void reset(float hi, float lo, float vlo, float vhi) {
        aa.setI(kWord, kSched);
        aa.setI(kSched, kDay);
        const float set[10] = {hi, lo, vlo, vhi, 1.0f, 24.0f, hi, lo, vlo, vhi};
        for (int k = 0; k < 10; ++k) aa.setR(kDay + 1 + k, set[k]);
    }
    float at(float tdb) {
        rs.sim.weath.setR(wth::kDryBulb, tdb);
        return DRSVAL(rs, kWord);
    }
};

TEST_F(Reset, FallingResetTable) {
    reset(70.0f, 30.0f, 120.0f, 80.0f);
    const struct { float t, v; } cases[] = {{50.0f, 100.0f}, {20.0f, 120.0f}, {90.0f, 80.0f}, {30.0f, 120.0f}, {70.0f, 80.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(at(c.t), c.v) << c.t;
}

TEST_F(Reset, RisingResetInterpolates) {
    reset(70.0f, 30.0f, 60.0f, 100.0f);
    EXPECT_FLOAT_EQ(at(50.0f), 80.0f);
    EXPECT_FLOAT_EQ(at(10.0f), 60.0f);
    EXPECT_FLOAT_EQ(at(95.0f), 100.0f);
}

TEST_F(Reset, SecondSetOutsideTheHours) {
    reset(70.0f, 30.0f, 120.0f, 80.0f);
    aa.setR(kDay + 5, 1.0f);
    aa.setR(kDay + 6, 6.0f);  // the first set only at hours 1-6
    aa.setR(kDay + 9, 100.0f);
    aa.setR(kDay + 10, 100.0f);
    EXPECT_FLOAT_EQ(at(50.0f), 100.0f);
}

TEST_F(Reset, NoScheduleGivesZero) { EXPECT_FLOAT_EQ(DRSVAL(rs, kWord), 0.0f); }

TEST_F(Reset, EqualOutdoorPointsWarnOnce) {
    reset(50.0f, 50.0f, 120.0f, 80.0f);
    rs.sys.deshrq.setI(air::deshrq::kPass, 1);  // past the start of the run
    EXPECT_FLOAT_EQ(at(40.0f), 120.0f);
    EXPECT_FLOAT_EQ(at(60.0f), 120.0f);
    rs.sys.deshrq.setI(air::deshrq::kPass, 3);
    EXPECT_FLOAT_EQ(at(60.0f), 120.0f);
    const std::string l = listingText();
    std::size_t n = 0;
    for (auto p = l.find("OUTSIDE-HI = OUTSIDE-LO in a RESET-SCHEDULE"); p != std::string::npos;
         p = l.find("OUTSIDE-HI = OUTSIDE-LO", p + 1))
        ++n;
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(rs.sim.wctrl.i(wctrl::kStatus), wctrl::kErrors);
}

// ---- NATVNT ---------------------------------------------------------------

class NatVent : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        setSI(sysw::kVentMethod, 1);
        setS(sysw::kVentAirChanges, 3.0f);
        setSI(sysw::kVentSchedule, 501);
        schedules[501] = 1.0f;
        setZ(1, zonew::kVolume, 8000.0f);
        setZ(1, zonew::kHalfRange, 1.0f);
        setE(1, zisw::kT, 75.0f);
        setE(1, zisw::kHeatSet, 68.0f);
        setE(1, zisw::kCoolSet, 78.0f);
        rs.sim.weath.setR(wth::kDryBulb, 60.0f);
    }
    float flow() { return rs.sys.nvndat.r(nvndat::kFlow); }
};

TEST_F(NatVent, FixedAirChanges) {
    NATVNT(rs);
    EXPECT_FLOAT_EQ(flow(), 3.0f * 8000.0f / 60.0f);
    EXPECT_FLOAT_EQ(rs.sys.ssresy.r(ssresyw::kVentSetPoint), 69.0f);  // Th + R
}

TEST_F(NatVent, ProbabilityBelowTheDrawClosesTheWindows) {
    setSI(sysw::kOpenVentSchedule, 502);
    rs.sys.ssresy.setR(ssresyw::kRandom, 0.37f);
    float x = 0.37f;
    const float draw = DRAND(x);
    schedules[502] = draw - 0.01f;
    NATVNT(rs);
    EXPECT_FLOAT_EQ(rs.sys.nvndat.r(nvndat::kAvailable), 0.0f);
    EXPECT_FLOAT_EQ(flow(), 0.0f);
    EXPECT_FLOAT_EQ(rs.sys.ssresy.r(ssresyw::kRandom), x);
    schedules[502] = DRAND(x) + 0.01f;  // the next draw is below the probability
    NATVNT(rs);
    EXPECT_GT(flow(), 0.0f);
}

TEST_F(NatVent, Method2WindAndStackByHand) {
    setSI(sysw::kVentMethod, 2);
    setZ(1, zonew::kWindCoef, 0.5f);
    setZ(1, zonew::kStackCoef, 0.2f);
    setZ(1, zonew::kOpeningArea, 10.0f);
    rs.lds.locald.setR(18 + 7, 0.8f);
    rs.sim.weath.setR(wth::kWindSpeed, 6.0f);
    NATVNT(rs);
    const double expect = std::sqrt(0.25 * 0.8 * 36.0 + 0.04 * 15.0) * 10.0;
    EXPECT_NEAR(flow(), expect, 1e-4 * expect);
    setS(sysw::kVentMaxAirChanges, 0.1f);  // limited to 0.1 x 8000 / 60
    NATVNT(rs);
    EXPECT_FLOAT_EQ(flow(), 0.1f * 8000.0f / 60.0f);
}

TEST_F(NatVent, AutomaticSetPointAtLeast70) {
    setZI(1, zonew::kHeatSetSchedule, 601);
    setZI(1, zonew::kCoolSetSchedule, 602);
    setSI(sysw::kVentTempSchedule, 503);
    schedules[503] = -2.0f;
    NATVNT(rs);
    EXPECT_FLOAT_EQ(rs.sys.ssresy.r(ssresyw::kVentSetPoint), 70.0f);  // f = 0: Th = 68, raised
    EXPECT_FLOAT_EQ(rs.sys.nvndat.r(nvndat::kMemoryDays), 2.0f);
    setS(sysw::kMemoryHeat, 3000.0f);
    setS(sysw::kMemoryCool, 1000.0f);
    NATVNT(rs);
    EXPECT_NEAR(rs.sys.ssresy.r(ssresyw::kVentSetPoint), 68.0f + 10.0f * 3000.0f / 4000.0001f, 1e-4);
}

TEST_F(NatVent, WarmOutdoorsOrNoScheduleNoFlow) {
    rs.sim.weath.setR(wth::kDryBulb, 80.0f);
    NATVNT(rs);
    EXPECT_FLOAT_EQ(flow(), 0.0f);
    rs.sim.weath.setR(wth::kDryBulb, 60.0f);
    setSI(sysw::kVentSchedule, 0);
    NATVNT(rs);
    EXPECT_FLOAT_EQ(flow(), 0.0f);
}

// ---- DUCTDT ---------------------------------------------------------------

class Duct : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        setS(sysw::kDuctUa, 200.0f);
        setSI(sysw::kDuctZone, entry(1));
        setE(1, zisw::kTZAvg, 85.0f);
    }
};

TEST_F(Duct, ModesByHand) {
    const double ntu = 200.0 / (1000.0 * 1.08);
    const double e = 1.0 - std::exp(-ntu);
    const double dt = 30.0 * e;
    EXPECT_NEAR(ntu, 0.185185, 1e-6);
    EXPECT_NEAR(DUCTDT(rs, 55.0f, 1000.0f, 2, 1, 0), dt, 1e-4);
    EXPECT_NEAR(DUCTDT(rs, 55.0f, 1000.0f, 2, 1, 0), 5.0715, 1e-3);
    EXPECT_NEAR(DUCTDT(rs, 55.0f, 1000.0f, 2, 1, 1), 57.614, 1e-3);
    EXPECT_NEAR(DUCTDT(rs, 55.0f, 1000.0f, 2, 1, 2), 5477.2, 0.1);
    EXPECT_NEAR(DUCTDT(rs, 55.0f, 1000.0f, 2, 1, 2), 1000.0 * 1.08 * dt, 0.05);
    EXPECT_NEAR(DUCTDT(rs, 55.0f, 1000.0f, 2, 2, 0), dt / (1.0 - e), 1e-4);
    EXPECT_FLOAT_EQ(rs.sys.systd.r(systd::kDuctZoneT), 85.0f);
}

TEST_F(Duct, SmallFlowOrNoConductance) {
    EXPECT_EQ(DUCTDT(rs, 55.0f, 0.99f, 2, 1, 0), 0.0f);
    setS(sysw::kDuctUa, 0.0f);
    EXPECT_EQ(DUCTDT(rs, 55.0f, 1000.0f, 2, 1, 2), 0.0f);
}

TEST_F(Duct, TinyConductanceMeanIsNearlyTheInlet) {
    setS(sysw::kDuctUa, 0.001f);
    EXPECT_NEAR(DUCTDT(rs, 55.0f, 1000.0f, 2, 1, 1), 55.0f, 1e-3);
}

TEST_F(Duct, HotDuctOfDualDuctUsesItsOwnConductance) {
    aa.setI(kSystem + 20, 4);
    setS(sysw::kHotDuctUa, 100.0f);
    const double ntu = 100.0 / 1080.0;
    EXPECT_NEAR(DUCTDT(rs, 55.0f, 1000.0f, 1, 1, 0), 30.0 * (1.0 - std::exp(-ntu)), 1e-4);
}

// ---- Trombe wall ------------------------------------------------------------

class TrombeWall : public Frame {
protected:
    static constexpr std::int32_t kT = kFree + 400;
    void SetUp() override {
        Frame::SetUp();
        rs.sys.ptrsys.setI(ptrsys::kSunspace, kT);
        aa.setR(kT + 13, 100.0f);   // area
        aa.setR(kT + 15, 10.0f);    // height
        aa.setR(kT + 16, 0.3f);     // gap
        aa.setR(kT + 17, 1.0f);     // glazing conductance
        aa.setR(kT + 18, 2.0f);     // vents
        aa.setR(kT + 19, 2.0f);
        aa.setR(kT + 21, 0.9f);
        aa.setR(kT + 22, 8.0f);
        aa.setI(kT + 23, 1);
        aa.setR(kT + 36, 110.0f);   // wall surface
        aa.setR(kT + 37, 1.0f);     // X1
        aa.setR(kT + 38, 0.5f);     // Y1
        aa.setR(kT + 12, 100.0f);   // inner glass
        rs.sys.frame.tromwl.setR(tromwl::kZoneT, 70.0f);
    }
};

double conchnByHand(double t1, double t2, double p, double h, double gap, double* grOut) {
    const double tm = 0.5 * (t1 + t2);
    const double k = 2.14617e-5 * tm + 0.0133071 - 4.96027e-9 * tm * tm;
    const double g = (4.19174 - 0.0357423 * tm + 0.000130881 * tm * tm - 1.77975e-7 * tm * tm * tm) * 1e6 *
                     std::pow(p * 0.03342135, 2);
    const double gr = g * std::fabs(t1 - t2) * gap * gap * gap;
    if (grOut) *grOut = gr;
    if (gr >= 20000.0) return 0.065 * std::pow(gr, 0.333) * std::pow(h / gap, -0.111) * k / gap;
    if (gr >= 2000.0) return 0.18 * std::pow(gr, 0.25) * std::pow(h / gap, -0.111) * k / gap;
    return k / gap;
}

TEST_F(TrombeWall, ClosedChannelConvectionAtTheGrashofBounds) {
    // Temperature differences that put Gr at 1,999, 2,000 and 20,000.
    const double tm = 80.0, p = 29.92, gap = 0.1, h = 8.0;
    double gr1 = 0.0;
    conchnByHand(tm + 0.5, tm - 0.5, p, h, gap, &gr1);  // Gr per degree
    for (double target : {1999.0, 2000.0 * 1.000001, 20000.0 * 1.000001, 1.0e6}) {
        const double dt = target / gr1;
        const float t1 = static_cast<float>(tm + dt / 2), t2 = static_cast<float>(tm - dt / 2);
        float hv = 0.0f;
        CONCHN(rs, t1, t2, static_cast<float>(p), static_cast<float>(h), static_cast<float>(gap), hv);
        double gr = 0.0;
        const double expect = conchnByHand(t1, t2, p, h, gap, &gr);
        EXPECT_NEAR(hv, expect, 1e-4 * expect) << target;
    }
    // Below 2,000 the coefficient is conduction alone, k / gap.
    float hv = 0.0f;
    CONCHN(rs, 80.0f, 80.0f, 29.92f, 8.0f, 0.1f, hv);
    EXPECT_NEAR(hv, (2.14617e-5 * 80 + 0.0133071 - 4.96027e-9 * 6400) / 0.1, 1e-5);
}

TEST_F(TrombeWall, NoVentScheduleIsAClosedChannel) {
    TSOLVE(rs);
    EXPECT_EQ(rs.sys.frame.tromwl.r(tromwl::kVented), 0.0f);
    EXPECT_EQ(rs.sys.frame.tromwl.r(tromwl::kChannelHeat), 0.0f);
    EXPECT_EQ(rs.sys.frame.tromwl.r(tromwl::kMassFlow), 0.0f);
}

TEST_F(TrombeWall, NineDegreesWarmerDoesNotVent) {
    setZI(1, zonew::kTrombeVentSchedule, 701);
    schedules[701] = 1.0f;
    rs.sys.fnsys.setI(hook::kUserFlag, 1);  // the balance left as it is
    aa.setR(kT + 36, 80.0f);
    aa.setR(kT + 12, 78.0f);  // mean 79 = zone + 9
    TSOLVE(rs);
    EXPECT_EQ(rs.sys.frame.tromwl.r(tromwl::kVented), 0.0f);
    EXPECT_EQ(rs.sys.frame.tromwl.r(tromwl::kChannelHeat), 0.0f);
}

TEST_F(TrombeWall, VentedFlowSolvesTheQuadratic) {
    rs.sys.frame.tromwl.setR(tromwl::kVented, 1.0f);
    BERNOU(rs);
    auto& tw = rs.sys.frame.tromwl;
    // The flow is that of the last outlet estimate To, which lies within 0.1
    // of the outlet temperature returned: the residual of Q m^2 + Lt m + X
    // changes sign across [To' - 0.1, To' + 0.1].
    const double p = 29.92, tz = 70.0;
    const double width = 10.0, gap = 0.3, dh = 0.6, hv = 8.0, ach = width * gap, a = 2.0;
    const double rr = p * 0.03342135 * 2116.8 * 0.01876173;
    const double k = 2.5 * ach * ach / (a * a);
    const double m = tw.r(tromwl::kMassFlow) / 3600.0;
    ASSERT_GT(m, 0.0);
    auto residual = [&](double to) {
        const double toa = to + 460, tza = tz + 460, s = toa + tza, tm = s / 2 - 460;
        const double nu = (0.129913 + 0.000459699 * tm + 4.24793e-7 * tm * tm) * 0.001 * 29.921 / p;
        const double re = m / (rr / (s / 2)) / ach * dh / nu;
        const bool turbulent = re > 3000.0;
        const double q = k / (a * a) * toa + k / (a * a) * tza + (turbulent ? hv * 0.05 * 0.5 / dh / (ach * ach) * s : 0.0);
        const double lt = turbulent ? 0.0 : nu * 64.0 * hv * rr / (dh * dh) / ach;
        const double x = rr * rr * 32.2 * hv * (tza - toa) / (tza * toa);
        return q * m * m + lt * m + x;
    };
    const double to = tw.r(tromwl::kOutletT);
    EXPECT_LE(residual(to - 0.1) * residual(to + 0.1), 0.0);
    EXPECT_NEAR(tw.r(tromwl::kChannelHeat), (to - tz) * m * 0.24 * 3600.0 / 100.0, 1e-3 * tw.r(tromwl::kChannelHeat));
    EXPECT_NEAR(tw.r(tromwl::kMassFlow), m * 3600.0, 1e-6);
}

TEST_F(TrombeWall, ZeroVentAreaIsAClosedChannel) {
    rs.sys.frame.tromwl.setR(tromwl::kVented, 1.0f);
    aa.setR(kT + 18, 0.0f);
    BERNOU(rs);
    EXPECT_EQ(rs.sys.frame.tromwl.r(tromwl::kMassFlow), 0.0f);
    EXPECT_EQ(rs.sys.frame.tromwl.r(tromwl::kOutletT), 70.0f);
}

TEST_F(TrombeWall, SurfaceBalanceHoldsAfterEbal) {
    auto& tw = rs.sys.frame.tromwl;
    tw.setR(tromwl::kConvective, 0.8f);
    tw.setR(tromwl::kOutsideFilm, 4.0f);
    tw.setR(tromwl::kRefT, 70.0f);
    aa.setR(kT + 0, 60.0f);
    aa.setR(kT + 1, 5.0f);
    aa.setR(kT + 2, 3.0f);
    EBAL(rs);
    const double tw0 = aa.r(kT + 36), tgi = aa.r(kT + 12), tgo = tw.r(tromwl::kOuterGlassT);
    const double hc = tw.r(tromwl::kChannelCoef);
    EXPECT_NEAR((4.0 + 1.0) * tgo - tgi, 4.0 * 50.0 + 3.0, 1e-3);
    EXPECT_NEAR(1.0 * (tgo - tgi) + hc * (tw0 - tgi) + 5.0 - tw.r(tromwl::kPickupGlass), 0.0, 1e-3);
    EXPECT_NEAR(hc * (tgi - tw0) + 60.0 - tw.r(tromwl::kPickupWall) - (1.0 * (tw0 - 70.0)), 0.0, 1e-3);
}

// A whole hour of the wall (KELVOTRM) with the sun on it: the solar the
// wall, the glazing's inner and outer layers absorb (150, 5 and 3 Btu/h ft2)
// leaves as conduction into the wall X1 (Tw - Tref), as the loss through the
// outer glass to the outdoor air ho (Tgo - Tdb), ho = 0.2062 V^0.917 +
// 7.1988e-10 (2 Tdb_R)^3, and as the vented air's pick-up from the glass
// and the wall, which together are the heat the vented air brings the zone.
// The wall's face balances on its own: its solar = the conduction in +
// the channel coefficient x (Tw - Tgi) + the air's pick-up from the wall.
class TrombeHour : public TrombeWall {
protected:
    void check(bool open) {
        auto& tw = rs.sys.frame.tromwl;
        if (open) {
            setZI(1, zonew::kTrombeVentSchedule, 701);
            schedules[701] = 1.0f;
        }
        rs.sim.weath.setR(wth::kWindSpeed, 10.0f);
        rs.sim.weath.setR(wth::kDryBulb, 50.0f);
        rs.sim.weath.setR(wth::kDryBulbR, 510.0f);
        tw.setR(tromwl::kRefT, 70.0f);
        aa.setR(kT + 0, 150.0f);
        aa.setR(kT + 1, 5.0f);
        aa.setR(kT + 2, 3.0f);
        KELVOTRM(rs);
        const double ho = 0.2062 * std::pow(10.0, 0.917) + 7.1988e-10 * std::pow(1020.0, 3);
        EXPECT_NEAR(tw.r(tromwl::kOutsideFilm), ho, 1e-4 * ho);
        const double tWall = aa.r(kT + 36), tgi = aa.r(kT + 12), tgo = tw.r(tromwl::kOuterGlassT);
        const double conduction = 1.0 * (tWall - 70.0);  // X1 (Tw - Tref), no history
        const double pickup = tw.r(tromwl::kPickupGlass) + tw.r(tromwl::kPickupWall);
        EXPECT_NEAR(150.0 + 5.0 + 3.0, conduction + ho * (tgo - 50.0) + pickup, 2e-3 * 158.0);
        EXPECT_NEAR(150.0, conduction + tw.r(tromwl::kChannelCoef) * (tWall - tgi) + tw.r(tromwl::kPickupWall), 2e-3 * 150.0);
        // The fluxes of the hour: into the wall at its face, and at the
        // inner face into the zone Y1 (Tw - Tref), times the 100 ft2.
        EXPECT_NEAR(aa.r(kT + 11), conduction, 1e-3);
        EXPECT_NEAR(aa.r(kT + 10), 0.5 * (tWall - 70.0), 1e-3);
        EXPECT_NEAR(tw.r(tromwl::kConduction), 100.0 * 0.5 * (tWall - 70.0), 0.1);
        if (open) {
            // A sunlit wall far above the zone's 70 F vents: a flow, the
            // air's heat into the zone, and the pick-up of the last balance.
            ASSERT_EQ(tw.r(tromwl::kVented), 1.0f);
            EXPECT_GT(0.5 * (tWall + tgi), 80.0);
            EXPECT_GT(tw.r(tromwl::kMassFlow), 0.0f);
            EXPECT_GT(tw.r(tromwl::kChannelHeat), 0.0f);
            EXPECT_NEAR(tw.r(tromwl::kChannelToZone), 100.0 * tw.r(tromwl::kChannelHeat), 1e-3 * tw.r(tromwl::kChannelToZone));
            // What the surfaces gave the air is the heat the vented air
            // brings the zone, per ft2: within 3 %, as the last balance takes
            // the flow and outlet temperature of the pass before the last.
            EXPECT_NEAR(pickup, tw.r(tromwl::kChannelHeat), 0.03 * tw.r(tromwl::kChannelHeat));
        } else {
            // Closed vents: no flow, no air's heat, no pick-up.
            EXPECT_EQ(tw.r(tromwl::kVented), 0.0f);
            EXPECT_EQ(tw.r(tromwl::kMassFlow), 0.0f);
            EXPECT_EQ(tw.r(tromwl::kChannelHeat), 0.0f);
            EXPECT_EQ(tw.r(tromwl::kChannelToZone), 0.0f);
            EXPECT_EQ(pickup, 0.0);
        }
    }
};

TEST_F(TrombeHour, VentsOpen) { check(true); }
TEST_F(TrombeHour, VentsClosedGiveNoVentedFlow) { check(false); }

TEST(FrameDispatch, SummationCodes) {
    RunState rs(1000);
    installSystemTypes(rs);
    for (int code : {1, 10, 12, 30, 31, 32}) EXPECT_EQ(rs.sys.systemTypes[code], &SUMSYS) << code;
    EXPECT_EQ(rs.sys.systemTypes[24], &FNSYS1);
    EXPECT_EQ(rs.sys.systemTypes[29], nullptr);
}

}  // namespace
}  // namespace frametest
