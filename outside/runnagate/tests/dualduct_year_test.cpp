// The two-deck systems through a whole year: a five-zone building (the box
// and four copies of it) with a multizone system on hot water (the plant's
// coils take the loads), a dual-duct system with a separate hot-deck fan,
// and a packaged multizone system with DX cooling and a furnace, from their
// Vetra input through the writer, the loads program and the HVAC program on
// the project's weather year. The run ends with result 0 after 8,760
// counted hours; the year's SS-A and SS-H totals of the system record and
// the SS-L fan lines (supply, hot-deck, return) of its months equal the sums
// of the hourly values; in every hour with air the zones' deck flows add up to the
// decks' flows; and in every hour with air through the coils the
// air handler's sensible balance holds: cooling coil less heating and
// preheat coils = the zones' extraction + the heat to return air + fan heat
// + the outside air's sensible load, and so does its latent balance: the
// water the cooling coil takes out = the zones' latent gains + the moisture
// of the outside air and infiltration above the return air's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/psychro.h"
#include "engine/runstate.h"
#include "engine/sys/deck.h"
#include "engine/sys/dualduct.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/weather.h"
#include "inprocess_run.h"
#include "system_totals.h"

namespace {

using inproc::boxText;
using inproc::replaced;

std::string spaceCopy(const std::string& box, const std::string& suffix) {
    const auto a = box.find("\"Box\" = SPACE");
    const auto b = box.find("LOADS-REPORT");
    std::string s = box.substr(a, b - a);
    for (const char* n : {"Box", "South", "East", "North", "West", "Top", "Slab"})
        s = replaced(s, std::string("\"") + n + "\"", std::string("\"") + n + suffix + "\"");
    return s;
}

std::string thermostat(const std::string& name, int t, const char* type = "TEMPERATURE") {
    std::string v;
    for (int h = 0; h < 24; ++h) v += std::to_string(t) + " ";
    std::string days;
    for (int d = 0; d < 10; ++d) days += "\"" + name + "D\" ";
    const std::string ty(type);
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = " + ty + " VALUES = ( " + v + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = " + ty + " DAY-SCHEDULES = ( " + days + ") ..\n\"" + name +
           "\" = SCHEDULE TYPE = " + ty + " MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

const char* const kSpaces[] = {"Box", "Box2", "Box3", "Box4", "Box5"};

std::string inputText(const std::string& system) {
    const std::string box = boxText();
    std::string copies;
    for (int k = 2; k <= 5; ++k) copies += spaceCopy(box, std::to_string(k));
    std::string text = replaced(box, "LOADS-REPORT", copies + "LOADS-REPORT");
    std::string zones;
    for (const char* s : kSpaces)
        zones += std::string("\"") + s + "-Z\" = ZONE SPACE = \"" + s +
                 "\" ASSIGNED-FLOW = 200 HASSIGNED-FLOW = 200 HMIN-FLOW-RATIO = 0.1 CMIN-FLOW-RATIO = 0.2 HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n";
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) + thermostat("Fans", 1, "ON/OFF") +
                        "\"Air\" = SYSTEM FAN-SCHEDULE = \"Fans\" HEAT-SET-T = 105 COOL-SET-T = 55 SUPPLY-FLOW = 1000 MIN-OUTSIDE-AIR = 0.2 HEATING-CAPACITY = -60000 SUPPLY-DELTA-T = 2 " + system + " ..\n" + zones +
                        "SYSTEMS-REPORT SUMMARY = ( SS-A SS-H SS-L ) ..\nEND ..");
}

struct Year {
    int hours = 0, airHours = 0, unbalanced = 0, deckSumsWrong = 0;
    int latentHours = 0, latentWrong = 0, wetHours = 0;  // hours the latent balance was checked, failed, with a wet coil
    double worstLatent = 0.0;        // largest relative latent imbalance of an hour
    double worstDeck = 0.0;          // largest difference of the zones' deck flows from the deck sums
    double worst = 0.0;              // largest relative imbalance of an hour
    double cooling = 0, heating = 0, electric = 0;  // system words 421-423 after the bookkeeping
    double coilCool = 0, coilHeat = 0;
    double annual[3] = {};           // the run sums of words 597-599
    double fans[3] = {};             // supply, hot-deck and return fan power of the hours
    double annualFans[3] = {};       // the SS-L fan lines (words 633-635) of the months summed
    double monthFans[3] = {};        // the lines of the month so far
    double hotFanPower = 0;          // the hot-deck fan's design power (word 127)
    systotals::Totals totals;        // SS-A and SS-H against the hours
};
Year& year() {
    static Year y;
    return y;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

// The air handler's latent balance of an hour, from the zones' and decks'
// words: the water the cooling coil takes out of the cold deck (its flow x
// the humidity drop from the coil's entering to its leaving air, times
// 1061 Btu/lb) equals the zones' latent gains plus the moisture that the
// outside air and the infiltration bring in above the return air's
//   1061 x m x (CFMINF x (Wo - Wret) + FOA x Fo x (Wo' - Wret)),
// m the air's mass per unit flow and hour and Fo the flow the outside
// fraction applies to (the cold deck with a separate hot-deck fan, which
// draws return air, the whole supply with one fan). The hours in which a
// humidity is held at a limit (saturation, the minimum humidity with its
// humidifier, the maximum humidity with its overcooling) are not steady
// balances and are left out, as are hours without outside air or
// infiltration; so are hours in which the coil's load is below
// the one-unit floor that drops it.
void latentBalance(engine::RunState& rs) {
    namespace F = engine::frame;
    namespace D = engine::deck;
    const auto& sd = rs.sys.systd;
    const auto& md = rs.sys.miscd;
    const auto& aa = rs.aa;
    const std::int64_t isp = rs.sys.ptrsys.i(engine::ptrsys::kCurrentSystem);
    const bool two = aa.i(isp + engine::dual::sysw::kDecks) == 2;
    const double cfms = sd.r(F::systd::kCfms), cold = sd.r(F::systd::kCfmCold);
    const double wret = sd.r(D::systd::kWRet), wmix = sd.r(F::systd::kWMix), wcoil = sd.r(D::systd::kWCoil);
    const double tret = sd.r(F::systd::kTRet), p = rs.sim.weath.r(engine::wth::kPressure);
    const double wo = rs.sim.weath.r(engine::wth::kHumidity);
    const double woa = rs.sys.dsystd.r(D::dsystd::kWoa), x = rs.sys.dsystd.r(D::dsystd::kOaAfterPrecool);
    if (sd.r(D::systd::kQHumid) != 0.0f || sd.r(D::systd::kQReheatHum) != 0.0f) return;
    if (wret >= 0.999 * engine::WFUNC(static_cast<float>(tret), 100.0f, static_cast<float>(p))) return;
    // No outside air and no infiltration: the return humidity has no steady
    // state to balance (the model floats it at Wo + the zones' rise).
    if (x <= 0.0 && sd.r(F::systd::kCfmInfSys) <= 0.0f) return;
    const double qc = sd.r(F::systd::kQCCoil);
    const bool wet = wmix > wcoil + 1e-7;
    if (wet && qc < 1.0) return;
    auto& y = year();
    ++y.latentHours;
    if (wet) ++y.wetHours;
    const double mass = md.r(D::miscw::kMassFactor);
    const double removed = wet ? 1061.0 * mass * cold * (wmix - wcoil) : 0.0;
    const double fo = two ? cold : cfms;
    const double want = sd.r(F::systd::kQLatSys) +
                        1061.0 * mass * (sd.r(F::systd::kCfmInfSys) * (wo - wret) + x * fo * (woa - wret));
    const double scale = std::max({std::fabs(want), std::fabs(removed), static_cast<double>(sd.r(F::systd::kQLatSys)), 100.0});
    const double err = std::fabs(removed - want) / scale;
    y.worstLatent = std::max(y.worstLatent, err);
    if (err > 0.01 || std::fabs(sd.r(D::systd::kQLatCoil) - removed) > 1e-3 * scale) ++y.latentWrong;
}

// The dispatch entry of the two-deck types: the engine's routine, then the
// air handler's sensible balance of the hour.
void doubleAndCheck(engine::RunState& rs) {
    namespace F = engine::frame;
    namespace D = engine::deck;
    engine::DOUBLE(rs);
    if (!counting(rs)) return;
    auto& y = year();
    ++y.hours;
    const auto& sd = rs.sys.systd;
    const auto& md = rs.sys.miscd;
    const auto& aa = rs.aa;
    const std::int64_t isp = rs.sys.ptrsys.i(engine::ptrsys::kCurrentSystem);
    const float cfms = sd.r(F::systd::kCfms), cold = sd.r(F::systd::kCfmCold), hot = sd.r(F::systd::kCfmHot);
    y.coilCool += sd.r(F::systd::kQCCoil);
    y.fans[0] += sd.r(D::systd::kSupplyFanPower);
    y.fans[1] += rs.sys.ddsdat.r(2);
    y.fans[2] += sd.r(D::systd::kReturnFanPower);
    y.coilHeat += sd.r(F::systd::kQHCoil);
    if (cfms <= 1.0f || sd.r(F::systd::kCfmReturn) <= 1.0f) return;
    ++y.airHours;
    // Each zone's hot and cold flows from its words (minimum positions,
    // minimum total by its rule, the mix that delivers its extraction at its
    // mean temperature) add up, times the multipliers, to the decks' flows.
    {
        namespace U = engine::dual;
        const auto& dd = rs.sys.ddsdat;
        const float fanon = sd.r(F::systd::kFanOn), hotFan = dd.r(D::ddsdat::kHotDeckFan);
        const float frath = dd.r(D::ddsdat::kFrath), flowr = sd.r(F::systd::kFlowRatio);
        const float exfac = sd.r(D::systd::kExFac);
        // The deck temperatures at the zones (the last zone's copies).
        const float tsupZ = rs.sys.zoned.r(U::zoned::kTSupCopy), theatZ = rs.sys.zoned.r(U::zoned::kTHeatCopy);
        const int nz = aa.i(isp + engine::airrec::sys::kZoneCount);
        const std::int64_t first = aa.i(isp + engine::airrec::sys::kFirstZoneEntry);
        const std::int32_t nzd = rs.sys.ptrsys.i(engine::ptrsys::kZoneInSystemLength);
        const bool twoFans = aa.i(isp + U::sysw::kDecks) == 2;
        double hs = 0, cs = 0;
        for (int k = 0; k < nz; ++k) {
            const std::int64_t e = first + static_cast<std::int64_t>(k) * nzd, z = aa.i(e);
            if (aa.i(z + F::zonew::kType) != 1) continue;
            const float m = std::max(1.0f, aa.r(z + F::zonew::kMultiplier));
            const float cfmz = aa.r(e + F::zisw::kCfmZ), w241 = aa.r(e + F::zisw::kHeatFlow);
            const float ex = exfac * aa.r(z + D::zonew::kExhaust);
            const float h = w241 * aa.r(e + U::zisw::kHotFraction) * frath * hotFan;
            float c = cfmz * aa.r(e + U::zisw::kColdFraction) * flowr * fanon;
            if (twoFans) c = std::max(c, ex * fanon);
            float least = 0.0f;
            if (aa.r(e + U::zisw::kLeastRatio) > 0.0f) {
                const int rule = aa.i(z + U::zonew::kMinFlowRule);
                const bool byHot = (aa.i(e + U::zisw::kMode) == 1 && rule == 0) || rule == 1;
                if ((byHot ? hotFan : fanon) > 0.0f)
                    least = std::max(aa.r(e + U::zisw::kLeastFraction) * aa.r(e + U::zisw::kLeastRatio), ex);
            }
            const float tmean = 0.5f * (aa.r(e + F::zisw::kT) + aa.r(e + U::zisw::kPrevT));
            const auto mix = engine::deckMix(aa.r(e + F::zisw::kQExt), tmean, theatZ, tsupZ, h, c, least,
                                             frath * w241, flowr * cfmz, hotFan, fanon, static_cast<float>(md.r(F::kCons1)));
            hs += m * mix.hot;
            cs += m * mix.cold;
        }
        const double d = std::max(std::fabs(hs - hot), std::fabs(cs - cold));
        y.worstDeck = std::max(y.worstDeck, d);
        if (d > 1e-3 * cfms + 0.01) ++y.deckSumsWrong;
    }
    const bool two = aa.i(isp + engine::dual::sysw::kDecks) == 2;
    const double c1 = md.r(F::kCons1), mass = md.r(D::miscw::kMassFactor);
    const double tret = sd.r(F::systd::kTRet), r = md.r(D::miscw::kPlenumTrend), dtr = md.r(D::miscw::kDtRFan);
    const double dts = md.r(D::miscw::kDtSFan);
    const double t0 = tret - r - dtr;  // the zones' mixed return
    const double theat = sd.r(F::systd::kTHeat), tsup = sd.r(F::systd::kTSup);
    // The zones' extraction from the deck flows and temperatures.
    const double ext = c1 * (cfms * t0 - hot * theat - cold * tsup);
    const double lights = sd.r(F::systd::kQRetSys);
    const double fo = two ? cold : cfms;
    // Fan heat: the supply fan before the coils warms the air they see (after
    // them its rise is in the cold deck's leaving temperature), the return
    // fan the return air, the hot-deck fan before its coil the hot deck.
    const bool blowThrough = aa.i(isp + engine::dual::sysw::kFanAfterCoil) == 0;
    const bool hotBefore = aa.r(isp + engine::dual::sysw::kHotFanAfterCoil) == 0.0f;
    double fan = c1 * dtr * sd.r(F::systd::kCfmReturn);
    if (blowThrough) fan += c1 * dts * fo;
    if (two && hotBefore) fan += c1 * hot * rs.sys.ddsdat.r(engine::dual::ddsdat::kHotFanRise);
    double oa = 0.0;
    if (!(two && sd.r(F::systd::kFanOn) == 0.0f))
        oa = c1 * rs.sys.dsystd.r(31) * fo * (rs.sys.dsystd.r(23) - tret);
    // The coils: cooling sensible from the cold deck's temperatures, heating
    // from the coil load (moist-air enthalpy back to flow x degrees).
    const double tin = aa.r(isp + F::sysw::kCoolCoilTMix);
    // Cold-deck air warmed on its way (a cold deck warmer than the air
    // entering it) is in the heating coil's load, not here.
    const double cool = two && sd.r(F::systd::kFanOn) == 0.0f ? 0.0 : c1 * cold * std::max(tin - tsup, 0.0);
    const double w = two ? sd.r(D::systd::kWRet) : sd.r(F::systd::kWMix);
    const double qh = sd.r(F::systd::kQHCoil) + rs.sys.shp.r(D::shp::kRecovered) + sd.r(D::systd::kQReheatHum);
    // The heating load holds the cold deck's warming too, as the enthalpy
    // change from the coil's entering air (mixed-air humidity) to the cold
    // deck's (the coil's leaving humidity): that part is taken out at its own
    // humidities and counted as the cold deck's flow x its temperature rise;
    // the rest is the hot deck's, at the hot deck's humidity.
    const double coldWarm = qh < 0.0 ? mass * cold * std::min<double>(engine::enthalpy(tin, sd.r(F::systd::kWMix)) -
                                                                   engine::enthalpy(tsup, sd.r(D::systd::kWCoil)),
                                                               0.0)
                                     : 0.0;
    const double heat = -(qh - coldWarm) * c1 / ((0.24 + 0.444 * w) * mass) + (coldWarm < 0.0 ? c1 * cold * (tsup - tin) : 0.0);
    const double pre = -sd.r(D::systd::kQPreheat);
    const double net = cool - heat - pre;
    const double want = ext + lights + fan + oa;
    const double scale = std::max({std::fabs(want), std::fabs(cool), std::fabs(heat), 1000.0});
    const double err = std::fabs(net - want) / scale;
    y.worst = std::max(y.worst, err);
    if (err > 0.01) ++y.unbalanced;
    latentBalance(rs);
}

struct DualRun : inproc::InProcessRun {
    explicit DualRun(const std::string& text) : InProcessRun("dualduct_year", text) {}
    std::int32_t run() {
        prepare(inproc::chicagoWeather());
        for (int code : {3, 4, 20}) rs->sys.systemTypes[static_cast<std::size_t>(code)] = &doubleAndCheck;
        rs->sys.plant.mechequipSim = [](engine::RunState& r, int mode) {
            engine::MECHEQUIP_SIM(r, mode);
            if (mode != 31 || !counting(r)) return;
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            auto& y = year();
            y.cooling += r.aa.r(s + engine::airrec::sys::kHourCooling);
            y.heating += r.aa.r(s + engine::airrec::sys::kHourHeating);
            y.electric += r.aa.r(s + engine::airrec::sys::kHourElectric);
            y.totals.hour(r);
            // The SS-L fan lines are the month's: a line smaller than the
            // hour before means a new month began.
            for (int k = 0; k < 3; ++k) {
                const double now = r.aa.r(s + 633 + k);
                if (now < y.monthFans[k]) y.annualFans[k] += y.monthFans[k];
                y.monthFans[k] = now;
            }
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& r, int mode) {
            engine::PLANT_STATISTICS(r, mode);
            if (mode != 47) return;
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            for (int k = 0; k < 3; ++k) year().annual[k] = r.aa.r(s + 597 + k);
            for (int k = 0; k < 3; ++k) year().annualFans[k] += year().monthFans[k];
            year().hotFanPower = r.aa.r(s + 127);
            year().totals.end(r);
        };
        return engine::runSim(*rs);
    }
};

struct Case {
    const char* name;
    const char* system;
    bool plant;  // the coils are served by plant loops
};

class DualDuctYear : public ::testing::TestWithParam<Case> {};

TEST_P(DualDuctYear, RunsTheYearInBalance) {
    DualRun run(inputText(GetParam().system));
    year() = {};
    ASSERT_EQ(run.run(), 0) << run.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    EXPECT_GT(y.airHours, 0);
    EXPECT_EQ(y.unbalanced, 0) << "of " << y.airHours << " hours with air; largest " << y.worst;
    EXPECT_GT(y.wetHours, 0);
    RecordProperty("latent_hours", y.latentHours);
    RecordProperty("wet_hours", y.wetHours);
    EXPECT_EQ(y.latentWrong, 0) << "of " << y.latentHours << " hours checked; largest " << y.worstLatent;
    EXPECT_EQ(y.deckSumsWrong, 0) << "of " << y.airHours << " hours with air; largest " << y.worstDeck;
    auto near = [](double got, double want) { return std::fabs(got - want) <= 2e-3 * std::max(1.0, std::fabs(want)); };
    // SS-A: the year's cooling and heating are the coils' hourly loads
    // summed, its electric the hours' electric power summed.
    EXPECT_GT(y.coilCool, 0.0);
    EXPECT_LT(y.coilHeat, 0.0);
    EXPECT_TRUE(near(y.annual[0], y.coilCool)) << y.annual[0] << " " << y.coilCool;
    EXPECT_TRUE(near(y.annual[1], y.coilHeat)) << y.annual[1] << " " << y.coilHeat;
    EXPECT_TRUE(near(y.annual[2], y.electric)) << y.annual[2] << " " << y.electric;
    EXPECT_GT(y.electric, 0.0);
    // SS-A and SS-H: the year's totals are the hours' values summed.
    y.totals.expectEqual();
    // SS-L: the fans' lines are the hours' fan power summed; the hot-deck
    // fan's line only with a separate hot-deck fan.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(near(y.annualFans[k], y.fans[k])) << k << " " << y.annualFans[k];
    EXPECT_GT(y.fans[0], 0.0);
    if (std::string(GetParam().system).find("DUAL-FAN") != std::string::npos) {
        EXPECT_GT(y.hotFanPower, 0.0);
        EXPECT_GT(y.fans[1], 0.0);
    } else {
        EXPECT_EQ(y.fans[1], 0.0);
    }
    if (GetParam().plant) {
        // The plant's coils take the loads: the hour words handed over.
        EXPECT_TRUE(near(y.cooling, y.coilCool)) << y.cooling << " " << y.coilCool;
        EXPECT_TRUE(near(y.heating, y.coilHeat)) << y.heating << " " << y.coilHeat;
    } else {
        EXPECT_EQ(y.cooling, 0.0);
        EXPECT_EQ(y.heating, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, DualDuctYear,
    ::testing::Values(Case{"MultizoneHotWater", "TYPE = MZS HEAT-SOURCE = HOT-WATER", true},
                      Case{"DualDuctHotDeckFan", "TYPE = DDS DDS-TYPE = DUAL-FAN HSUPPLY-FLOW = 1000 HSUPPLY-DELTA-T = 1.5 HEAT-SOURCE = HOT-WATER",
                           true},
                      Case{"PackagedMultizoneFurnace", "TYPE = PMZS HEAT-SOURCE = FURNACE", false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
