// The residential variable-volume system through a whole year: the example
// house (examples/house-resvvt.inp: four rooms on one air-source heat pump
// with electric supplemental heat, the living room the control zone, the fan
// off from 23 to 6 h) from its Vetra input on the project's weather year.
// - Through the command (runnagate INPUT.inp WEATHER): result 0, and the
//   summary's cooling and heating energy of the system are the year's SS-A
//   totals of the in-process run of the same input.
// - In-process, every counted hour: in each fan hour the cooling and heating
//   shares of the hour add up to 1 (the fan routine leaves them on the coil
//   hand-over words 965 and 956 times the fan fraction of the last part it
//   ran); the hour's electric input (system word 423) is the fans (SYSTD 33)
//   + the cooling electric (SYSTD 47: compressor, auxiliaries and crankcase
//   heat when it belongs to cooling) + the heating electric (SYSTD 46: the
//   heat pump's input, the supplemental heat and the crankcase heat when it
//   belongs to heating) + the rooms' own electric; in an hour with the unit
//   idle and the outdoor air below CRANKCASE-MAX-T the unit draws only its
//   crankcase heater, CRANKCASE-HEAT = 0.1 kW; and the supplemental heater
//   draws its heat at 3,412.97 Btu per kWh. The year's SS-A and SS-H totals
//   are the sums of the hours' values, and the electric meter's end uses in
//   BEPS are the year's sums of the unit's terms.
// - The control zone given in the input reaches the fan routine: in the
//   fan-off hours the return humidity floats (never above the control
//   zone's saturation) in many more hours than without CONTROL-ZONE, where
//   only the deck control's update of the hour moves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "cli_shell.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/psychro.h"
#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/weather.h"
#include "inprocess_run.h"
#include "system_totals.h"

namespace {

namespace F = engine::frame;

struct Year {
    int hours = 0, fanHours = 0, badShares = 0, badElectric = 0, idleHours = 0, badIdle = 0, badSupp = 0;
    int fanOffHours = 0, floated = 0, aboveSaturation = 0;
    int floatChecked = 0, badFloat = 0;  // fan-off hours with the control zone: the float by hand
    double worstFloat = 0.0;
    double worstShares = 0.0, worstElectric = 0.0;
    std::string worstElectricHour;
    int badTerms = 0, cycledHours = 0, sharedHours = 0, suppHours = 0, heatPumpHours = 0;
    std::string worstTermsHour;
    float lastReturnW = -1.0f;
    // The year's unit input by end use (kWh), from the hours' terms.
    double fanKwh = 0.0, coolKwh = 0.0, heatKwh = 0.0, suppKwh = 0.0, crankKwh = 0.0;
    systotals::Totals totals;
};
Year& year() {
    static Year y;
    return y;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

void resvvtAndCheck(engine::RunState& rs) {
    auto& aa = rs.aa;
    const auto& ps = rs.sys.ptrsys;
    const std::int64_t s = ps.i(engine::ptrsys::kCurrentSystem);
    // The shares are read from the coil hand-over words the fan routine
    // writes in an hour with coil loads: cleared before, put back after
    // when the hour did not write them (they are kept for the next hour).
    const float kept956 = aa.r(s + F::sysw::kCoilFlag), kept965 = aa.r(s + F::sysw::kCoolCoilFlag);
    aa.setR(s + F::sysw::kCoilFlag, 0.0f);
    aa.setR(s + F::sysw::kCoolCoilFlag, 0.0f);
    const float before = aa.r(s + engine::airrec::sys::kHourElectric);
    const float w773 = aa.r(s + 773);
    // Off by the fan schedule before the hour (not only for want of demand).
    const bool scheduledOff = rs.sys.systd.r(F::systd::kFanOn) == 0.0f;
    engine::RESVVT(rs);
    const float h956 = aa.r(s + F::sysw::kCoilFlag), h965 = aa.r(s + F::sysw::kCoolCoilFlag);
    const bool written = h956 != 0.0f || h965 != 0.0f;
    if (!written) {
        aa.setR(s + F::sysw::kCoilFlag, kept956);
        aa.setR(s + F::sysw::kCoolCoilFlag, kept965);
    }
    if (!counting(rs)) return;
    auto& y = year();
    ++y.hours;
    const auto& sd = rs.sys.systd;
    const bool fan = sd.r(F::systd::kFanOn) != 0.0f;
    if (fan && written) {
        ++y.fanHours;
        const float fanfr = rs.sys.shp.r(F::shpw::kFanFr);
        const double sum = (h956 + h965) / fanfr;
        y.worstShares = std::max(y.worstShares, std::fabs(sum - 1.0));
        if (std::fabs(sum - 1.0) > 1e-4) ++y.badShares;
    }
    // The rooms' own electric (no exhaust fans in the house).
    const std::int32_t first = aa.i(s + engine::airrec::sys::kFirstZoneEntry), len = ps.i(engine::ptrsys::kZoneInSystemLength);
    double rooms = 0.0;
    for (int k = 0; k < aa.i(s + engine::airrec::sys::kZoneCount); ++k) {
        const std::int64_t z = aa.i(first + static_cast<std::int64_t>(k) * len + F::zisw::kZone);
        const float m = aa.r(z + F::zonew::kMultiplier);
        rooms += aa.r(z + 273) * (m > 0.0f ? m : 1.0f);
    }
    const double unit = aa.r(s + engine::airrec::sys::kHourElectric) - before - rooms;
    const double parts = sd.r(F::systd::kEFanSys) + sd.r(F::systd::kElecH) + sd.r(47);
    const double err = std::fabs(unit - parts);
    if (err > 1e-3 + 1e-4 * std::fabs(parts)) {
        ++y.badElectric;
        if (err > y.worstElectric) {
            y.worstElectric = err;
            char b[200];
            std::snprintf(b, sizeof b, "unit %.4f fans %.4f heating %.4f cooling %.4f", unit, sd.r(F::systd::kEFanSys),
                          sd.r(F::systd::kElecH), sd.r(47));
            y.worstElectricHour = b;
        }
    }
    // The unit's input term by term, each from the hour's own values by the
    // system's rules, and its split between the cooling and the heating
    // electric:
    // - cooling compressor: the coil model's compressor power of the
    //   cooling part (SHP w3, Btu/h over the part's share; the house has no
    //   condenser auxiliaries);
    // - heat-pump compressor: the heat pump's input at the heating part's
    //   rate (its heating and defrost end uses, kW) times the heating share;
    // - supplemental: its heat of the hour (SYSTD 99, heat share applied)
    //   at 3,412.97 Btu per kWh;
    // - crankcase: CRANKCASE-HEAT x (1 - R) while the outdoor air is at most
    //   CRANKCASE-MAX-T, R = cooling share x PLRc x FANFR + heating share x
    //   HPPLR x FANFR; to cooling when the compressor cooled, to heating
    //   when it heated, by the shares when it did both, half to each when
    //   it did neither.
    // The shares are the coil hand-over words over the fan fraction.
    {
        const double toKw = 1.0 / 3412.97;
        const float fanfr = rs.sys.shp.r(F::shpw::kFanFr);
        const double cs = written && fanfr > 0.0f ? h965 / fanfr : 0.0;
        const double hs = written && fanfr > 0.0f ? h956 / fanfr : 0.0;
        if (written && fanfr != 1.0f) ++y.cycledHours;
        const double compC = rs.sys.shp.r(3) * toKw;
        const double compH = hs * (rs.sys.enduse.r(engine::hp::enduse::kHeating) + rs.sys.enduse.r(engine::hp::enduse::kDefrost));
        const double suppKw = std::max(-static_cast<double>(sd.r(engine::hp::systd::kQSupp)), 0.0) * toKw;
        const float plrc = rs.sys.miscd.r(24596), hpplr = sd.r(engine::hp::systd::kHPPlr);
        double crank = 0.0, crankC = 0.0;
        if (rs.sim.weath.r(engine::wth::kDryBulb) <= aa.r(s + 237)) {
            double r = (cs > 0.0 ? cs * plrc * fanfr : 0.0) + hs * hpplr * fanfr;
            const double minRun = aa.r(s + 207);
            if (minRun > 0.0) r = r >= minRun ? 1.0 : r / minRun;
            crank = aa.r(s + 209) * std::clamp(1.0 - r, 0.0, 1.0);
            const bool cooled = plrc > 0.0f, heated = hpplr > 0.0f;
            crankC = cooled && heated && cs > 0.0 && hs > 0.0 ? crank * cs / (cs + hs)
                     : cooled                                   ? crank
                     : heated                                   ? 0.0
                                                                : 0.5 * crank;
        }
        const double terms = sd.r(F::systd::kEFanSys) + compC + compH + suppKw + crank;
        if (counting(rs)) {
            auto& y = year();
            y.fanKwh += sd.r(F::systd::kEFanSys);
            y.coolKwh += compC;
            y.heatKwh += hs * rs.sys.enduse.r(engine::hp::enduse::kHeating);
            y.suppKwh += hs * rs.sys.enduse.r(engine::hp::enduse::kDefrost) + suppKw;
            y.crankKwh += crank;
        }
        const double coolWant = compC + crankC, heatWant = compH + suppKw + crank - crankC;
        auto off = [](double a, double b) { return std::fabs(a - b) > 1e-3 + 1e-4 * std::fabs(b); };
        if (off(unit, terms) || off(sd.r(47), coolWant) || off(sd.r(F::systd::kElecH), heatWant)) {
            ++y.badTerms;
            if (y.worstTermsHour.empty()) {
                char b[300];
                std::snprintf(b, sizeof b,
                              "unit %.4f terms %.4f (fans %.4f compC %.4f compH %.4f supp %.4f crank %.4f); cooling %.4f "
                              "want %.4f; heating %.4f want %.4f; shares %.3f %.3f",
                              unit, terms, sd.r(F::systd::kEFanSys), compC, compH, suppKw, crank, sd.r(47), coolWant,
                              sd.r(F::systd::kElecH), heatWant, cs, hs);
                y.worstTermsHour = b;
            }
        }
        if (fan && written && cs > 0.0 && hs > 0.0) ++y.sharedHours;
        if (fan && written && hs > 0.0 && suppKw > 0.0) ++y.suppHours;
        if (compH > 0.0) ++y.heatPumpHours;
    }
    // The supplemental heater: its heat (SYSTD kQSupp, Btu, negative) at
    // 3,412.97 Btu per kWh is at most the heating electric.
    const double supp = -sd.r(engine::hp::systd::kQSupp) / 3412.97;
    if (supp > sd.r(F::systd::kElecH) + 1e-3) ++y.badSupp;
    const float tdb = rs.sim.weath.r(engine::wth::kDryBulb);
    const bool idle = !(sd.r(F::systd::kQHCoil) < -1.0f) && !(sd.r(F::systd::kQCCoil) > 1.0f) && !fan;
    if (idle && tdb <= aa.r(s + 237)) {
        ++y.idleHours;
        if (std::fabs(unit - 0.1) > 1e-4) ++y.badIdle;
    }
    // The fan-off hours' return humidity.
    if (!fan) {
        ++y.fanOffHours;
        const float w = aa.r(s + 773);
        if (std::fabs(w - w773) > 1e-7f) ++y.floated;
        const std::int32_t ctl = aa.i(s + engine::airrec::sys::kRefrigeration);
        const float p = rs.sim.weath.r(engine::wth::kPressure);
        const float wsat = ctl > 0 ? engine::WFUNC(aa.r(ctl + F::zisw::kT), 100.0f, p) : 0.0f;
        if (ctl > 0 && w > wsat + 1e-6f) ++y.aboveSaturation;
        // The float by hand: the house's air (the four rooms, 9 ft high:
        // 600 + 225 + 180 + 144 ft2, 10,341 ft3) turned over once an hour,
        // V = 172.35 cfm; the rooms' infiltration I and latent gain L (no
        // moisture items): a = I / V, dW = L / (V x CONS(2)),
        // W = (a Wo + W(last hour) + dW) / (1 + a), at most saturated; in
        // the hours the fan schedule has the fan off.
        if (ctl > 0 && !written && scheduledOff) {
            double inf = 0.0, lat = 0.0;
            for (int k = 0; k < aa.i(s + engine::airrec::sys::kZoneCount); ++k) {
                const std::int64_t e = first + static_cast<std::int64_t>(k) * len;
                const std::int64_t z = aa.i(e + F::zisw::kZone);
                const float m = aa.r(z + F::zonew::kMultiplier);
                inf += aa.r(e + F::zisw::kInfiltration) * (m > 0.0f ? m : 1.0f);
                lat += aa.r(z + F::zonew::kLatent) * (m > 0.0f ? m : 1.0f);
            }
            const double v = 10341.0 / 60.0, a = inf / v;
            const double dw = lat / (v * rs.sys.miscd.r(engine::miscd_air::kCons2));
            const double wo = rs.sim.weath.r(engine::wth::kHumidity);
            const double want = std::min((a * wo + w773 + dw) / (1.0 + a), static_cast<double>(wsat));
            ++y.floatChecked;
            const double off = std::fabs(w - want);
            y.worstFloat = std::max(y.worstFloat, off);
            if (off > 1e-6 + 1e-4 * want) ++y.badFloat;
        }
    }
}

struct HouseRun : inproc::InProcessRun {
    explicit HouseRun(const std::string& text) : InProcessRun("resvvt_year", text) {}
    std::int32_t run() {
        prepare(inproc::chicagoWeather());
        rs->sys.systemTypes[27] = &resvvtAndCheck;
        rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
            engine::MECHEQUIP_SIM(st, mode);
            if (mode == 31 && counting(st)) year().totals.hour(st);
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& st, int mode) {
            engine::PLANT_STATISTICS(st, mode);
            if (mode == 47) year().totals.end(st);
        };
        return engine::runSim(*rs);
    }
};

std::string houseText() { return inproc::slurp(inproc::sourcePath("examples/house-resvvt.inp")); }

TEST(ResvvtYear, TheExampleHouseRunsTheYear) {
    year() = {};
    HouseRun r(houseText());
    ASSERT_EQ(r.run(), 0) << r.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    // The fan runs 17 hours a day; most of them move air through a coil.
    EXPECT_GT(y.fanHours, 3000);
    EXPECT_EQ(y.badShares, 0) << "largest |sum - 1| " << y.worstShares;
    EXPECT_EQ(y.badElectric, 0) << y.worstElectricHour;
    EXPECT_EQ(y.badSupp, 0);
    EXPECT_EQ(y.badTerms, 0) << "first: " << y.worstTermsHour;
    EXPECT_EQ(y.cycledHours, 0);
    EXPECT_GT(y.heatPumpHours, 500);
    std::printf("fan hours %d, shared %d, heat pump %d, supplemental %d\n", y.fanHours, y.sharedHours, y.heatPumpHours,
                y.suppHours);
    EXPECT_GT(y.idleHours, 100);
    EXPECT_EQ(y.badIdle, 0);
    y.totals.expectEqual();
    // The fan is off at night and in the scheduled hours no room asks for air.
    EXPECT_GE(y.fanOffHours, 8760 - 17 * 365);
    EXPECT_EQ(y.aboveSaturation, 0);
    EXPECT_GT(y.floatChecked, 1000);
    EXPECT_EQ(y.badFloat, 0) << "worst |W - hand| " << y.worstFloat;
    const double cooling = y.totals.run[1], heating = y.totals.run[2];
    EXPECT_GT(cooling, 1.0e6);
    EXPECT_LT(heating, -1.0e5);

    // The same input through the command.
    const std::filesystem::path dir = r.root / "cli";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "house.inp") << houseText();
    const clitest::Shell c = clitest::sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + MAIN_BIN_DIR + " --no-progress " +
                                         (dir / "house.inp").string() + " " + inproc::chicagoWeather());
    ASSERT_EQ(c.rc, 0) << c.out;
    EXPECT_NE(c.out.find("finished (0)"), std::string::npos) << c.out;
    EXPECT_NEAR(clitest::summaryValue(c.out, "\"House\" cooling energy"), cooling / 1.0e6, 0.01) << c.out;
    EXPECT_NEAR(clitest::summaryValue(c.out, "\"House\" heating energy"), std::fabs(heating) / 1.0e6, 0.01) << c.out;
    // The unit's electricity reaches the meter by end use: the heat pump's
    // compressor is space heating, its defrost and the supplemental heater
    // the supplemental heat, the cooling compressor space cooling, the
    // crankcase heater pumps & auxiliaries, the fans ventilation fans; and
    // the meter's year is the system's (the rooms' lights and equipment on
    // the same meter).
    struct Use { const char* line; double kwh; };
    for (const Use& u : {Use{"electricity: space heating", y.heatKwh}, Use{"electricity: ht pump supplem", y.suppKwh},
                         Use{"electricity: space cooling", y.coolKwh}, Use{"electricity: pumps & aux", y.crankKwh},
                         Use{"electricity: ventilation fans", y.fanKwh}}) {
        ASSERT_GT(u.kwh, 10.0) << u.line;
        EXPECT_NEAR(clitest::summaryValue(c.out, u.line), u.kwh, 1e-3 * u.kwh + 0.01) << u.line << "\n" << c.out;
    }
    const double systemKwh = clitest::summaryValue(c.out, "\"House\" electric energy");
    EXPECT_NEAR(clitest::summaryValue(c.out, "electricity: total"), systemKwh, 1e-4 * systemKwh) << c.out;
}

TEST(ResvvtYear, TheControlZoneMakesTheFanOffReturnHumidityFloat) {
    int floated[2] = {};
    for (int given : {1, 0}) {
        year() = {};
        const std::string text = houseText();
        HouseRun r(given ? text : inproc::replaced(text, "CONTROL-ZONE = \"Living-Z\"", ""));
        ASSERT_EQ(r.run(), 0) << r.listing();
        EXPECT_GE(year().fanOffHours, 8760 - 17 * 365);
        EXPECT_EQ(year().aboveSaturation, 0);
        floated[given] = year().floated;
    }
    // Without a control zone only the deck control's own update of the hour
    // moves the return humidity of a fan-off hour; with one the fan routine
    // floats it on the rooms' moisture in the hours the fan is off though
    // scheduled to run.
    EXPECT_GT(floated[1], floated[0] + 100) << floated[1] << " " << floated[0];
}

}  // namespace
