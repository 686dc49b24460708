// The central single-duct air handlers through a whole year: a five-zone
// building (the box and four copies of it, the last a space of multiplier 2)
// from its Vetra input through the writer, the loads program and the HVAC
// program on the project's weather year, once with a VAVS system on
// plant-served coils with hot-water reheat (loads only: the coils' loads are
// handed to the plant) and once with a PSZ with packaged (DX) cooling and a
// furnace. The run ends with result 0 after 8,760 counted hours, the fan
// running in most of them; no hour's coil loads, flow, temperatures or fan
// power are other than finite numbers; the plant is handed the year's coil
// cooling and, as heating, the central coil's and the zones' reheat (the
// packaged unit hands it nothing); the year's SS-A, SS-B and SS-H totals are
// the sums of the hours' values; in every fan hour each zone's own
// extraction is what the air the system gave it removes, and the air path's
// sensible balance on the zones' extraction (below) holds within 1 %; an
// HOURLY-REPORT of the coil words read back from the program's hourly file
// (R.sin) carries the hours' values and meets the same balance in every fan
// hour, the hours with the cooling coil off included (counted apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "cli_shell.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/varvol.h"
#include "engine/weather.h"
#include "inprocess_run.h"
#include "lrp_records.h"
#include "system_totals.h"
#include "year_inputs.h"

namespace {

using inproc::boxText;
using inproc::replaced;
using inproc::spaceCopy;
using inproc::thermostat;

// An HOURLY-REPORT of the system's coil words, SYSTD word n at slot n (n up
// to 89): the cooling coil's load (6), the heating coil's (5) with the
// reheat after overcooling put on it (12), the latent load (48), the zones'
// reheat (7), the supply temperature (2) and the fan flag (23).
constexpr int kFileSlots[] = {6, 5, 12, 48, 7, 2, 23};
constexpr int kFileValues = static_cast<int>(std::size(kFileSlots));

std::string hourlyReport() {
    std::string list;
    for (int slot : kFileSlots) list += std::to_string(slot) + " ";
    return "\"CoilHour\" = REPORT-BLOCK VARIABLE-TYPE = \"Air\" VARIABLE-LIST = ( " + list + ") ..\n" +
           thermostat("Always", 1, "FRACTION") +
           "\"CoilHours\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"CoilHour\" ) OPTION = REPORT ..\n";
}

std::string inputText(const std::string& system) {
    const std::string box = boxText();
    std::string copies;
    for (const char* s : {"2", "3", "4", "5"}) copies += spaceCopy(box, s);
    copies = replaced(copies, "\"Box5\" = SPACE", "\"Box5\" = SPACE MULTIPLIER = 2");
    std::string text = replaced(box, "LOADS-REPORT", copies + "LOADS-REPORT");
    std::string zones;
    for (const char* s : {"Box", "Box2", "Box3", "Box4", "Box5"})
        zones += std::string("\"") + s + "-Z\" = ZONE SPACE = \"" + s +
                 "\" ASSIGNED-FLOW = 300 MIN-FLOW-RATIO = 0.3 HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n";
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) + "\"Air\" = SYSTEM " + system +
                        " MIN-SUPPLY-T = 55 MAX-SUPPLY-T = 95 REHEAT-DELTA-T = 30 MIN-OUTSIDE-AIR = 0.2 ..\n" + zones +
                        hourlyReport() + "SYSTEMS-REPORT SUMMARY = ( SS-A SS-B SS-H ) ..\nEND ..");
}

struct Year {
    int hours = 0, fanHours = 0, notFinite = 0, unbalanced = 0, zoneLag = 0, coolingOffHours = 0;
    std::vector<float> heatMinRatio;  // each zone's word 333 in the first counted hour
    double worstLag = 0.0;  // the largest difference of the zones' extraction and their air, Btu/h
    std::string worstLagHour;
    double worst = 0.0;  // the largest imbalance, share of the gross heat
    std::string worstHour;
    // Each counted hour: the file's words as the hour left them, and for a
    // fan hour the heat flows the coils' sensible side must equal.
    std::vector<std::array<float, kFileValues>> words;
    std::vector<double> expected;  // NaN outside fan hours
    std::vector<double> gross;     // the sum of the balance's heat flows' magnitudes
    std::vector<char> coolingOff;  // fan hours with the cooling coil off (COOLON 0)
    double coilCool = 0, coilHeat = 0, zoneHeat = 0, cooling = 0, heating = 0, electric = 0;
    double annual[3] = {};  // the run sums of words 597-599
    systotals::Totals totals;
};
Year& year() {
    static Year y;
    return y;
}

// The hour's sensible balance of the air path: the coils' sensible load
// (heating negative) with the zones' reheat equals the heat the zones hand
// the supply (each zone's own extraction QEXT times its multiplier) + the
// lights' heat to the return + the supply and return fans' heat + the
// outside air's sensible load at the return temperature:
//   cfms c (Tmix - Tleave) = sum m QEXT + Qret + cfms c (dTs + dTr) + f cfms c (To - Tret).
// Each zone's extraction must be what the air it was given removes: its
// flow (word 314 x FANFR) from its supply temperature (315) to its mean
// temperature (318), less its reheat (325); a zone held at its minimum or
// maximum flow, given the reheat its thermostat's band allows, or given the
// mixed air with the cooling coil off, is booked at that air (zoneLag
// counts the fan hours where the sum differs by more than 0.1 % + 10 Btu/h).
void balance(const engine::RunState& rs, Year& y);

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

void balance(const engine::RunState& rs, Year& y) {
    namespace F = engine::frame;
    namespace V = engine::vav;
    const auto& aa = rs.aa;
    const auto& sd = rs.sys.systd;
    const auto& ps = rs.sys.ptrsys;
    const std::int64_t s = ps.i(engine::ptrsys::kCurrentSystem);
    const std::int32_t first = aa.i(s + engine::airrec::sys::kFirstZoneEntry), len = ps.i(engine::ptrsys::kZoneInSystemLength);
    const double cc = rs.sys.miscd.r(F::kCons1), cfms = sd.r(F::systd::kCfms);
    const double fanfr = rs.sys.shp.r(F::shpw::kFanFr);
    double zones = 0.0, zonesModel = 0.0;
    for (int k = 0; k < aa.i(s + engine::airrec::sys::kZoneCount); ++k) {
        const std::int64_t e = first + static_cast<std::int64_t>(k) * len, z = aa.i(e + F::zisw::kZone);
        const float m0 = aa.r(z + F::zonew::kMultiplier);
        const double m = m0 > 0.0f ? m0 : 1.0f;
        // The air the zone was given: its flow (word 314 x FANFR) from its
        // supply temperature (315) to its mean temperature (318), less its reheat (325).
        zones += m * (aa.r(e + 314) * fanfr * cc * (aa.r(e + 318) - aa.r(e + 315)) + aa.r(e + 325));
        zonesModel += m * aa.r(e + F::zisw::kQExt);
    }
    const double lag = std::fabs(zones - zonesModel);
    if (lag > 1e-3 * std::fabs(zones) + 10.0) ++y.zoneLag;
    if (lag > y.worstLag) {
        y.worstLag = lag;
        char b[160];
        std::snprintf(b, sizeof b, "the zones' extraction %.1f, their air %.1f Btu/h", zonesModel, zones);
        y.worstLagHour = b;
    }
    const double fans = cfms * cc * (rs.sys.miscd.r(V::kMiscDtSFan) + rs.sys.miscd.r(V::kMiscDtRFan));
    const double oa = rs.sys.dsystd.r(V::kDsysFoa) * cfms * cc * (rs.sys.dsystd.r(V::kDsysTOa) - sd.r(F::systd::kTRet));
    const double ret = sd.r(F::systd::kQRetSys);
    // The latent load counts the condensed water at 1061 Btu/lb; the vapour
    // it was also carried 0.444 Btu/lb-F x the leaving temperature of
    // sensible heat, which the sensible side of the balance takes.
    const double tleave = sd.r(F::systd::kTSup);
    const double coil = sd.r(V::systd::kQCoil) - sd.r(V::systd::kQLatC) * (1061.0 + 0.444 * tleave) / 1061.0 +
                        sd.r(F::systd::kQHSys);
    const double expect = zonesModel + ret + fans + oa;
    // Within 1 % of the heat flows of the balance.
    const double sensible = coil - sd.r(F::systd::kQHSys);
    const double gross = std::fabs(sensible) + std::fabs(sd.r(F::systd::kQHSys)) + std::fabs(zonesModel) + std::fabs(ret) +
                         std::fabs(fans) + std::fabs(oa);
    y.expected.back() = expect;
    y.gross.back() = gross;
    y.coolingOff.back() = sd.r(F::systd::kCoolOn) == 0.0f;
    if (y.coolingOff.back()) ++y.coolingOffHours;
    const double err = std::fabs(coil - expect);
    if (err > 0.01 * gross + 5.0) {
        ++y.unbalanced;
        if (err / gross > y.worst) {
            y.worst = err / gross;
            char b[400];
            std::snprintf(b, sizeof b,
                          "coil %.0f expect %.0f (zones %.0f ret %.0f fans %.0f oa %.0f) tsup %.2f tmix %.2f tret %.2f "
                          "toa %.2f foa %.3f coolon %.0f",
                          coil, expect, zonesModel, ret, fans, oa, sd.r(F::systd::kTSup), sd.r(F::systd::kTMix),
                          sd.r(F::systd::kTRet), rs.sys.dsystd.r(V::kDsysTOa), rs.sys.dsystd.r(V::kDsysFoa),
                          sd.r(F::systd::kCoolOn));
            y.worstHour = b;
        }
    }
}

void varvolAndCheck(engine::RunState& rs) {
    namespace F = engine::frame;
    engine::VARVOL(rs);
    if (!counting(rs)) return;
    auto& y = year();
    ++y.hours;
    if (y.heatMinRatio.empty()) {
        const auto& aa = rs.aa;
        const auto& ps = rs.sys.ptrsys;
        const std::int64_t s = ps.i(engine::ptrsys::kCurrentSystem);
        const std::int32_t first = aa.i(s + engine::airrec::sys::kFirstZoneEntry), len = ps.i(engine::ptrsys::kZoneInSystemLength);
        for (int k = 0; k < aa.i(s + engine::airrec::sys::kZoneCount); ++k)
            y.heatMinRatio.push_back(aa.r(first + static_cast<std::int64_t>(k) * len + F::zisw::kHeatMinFlow));
    }
    const auto& sd = rs.sys.systd;
    const float values[] = {sd.r(F::systd::kQCCoil), sd.r(F::systd::kQHCoil), sd.r(F::systd::kCfms), sd.r(F::systd::kTSup),
                            sd.r(F::systd::kTRet), sd.r(F::systd::kEFanSys)};
    for (float v : values)
        if (!std::isfinite(v)) ++y.notFinite;
    y.coilCool += sd.r(F::systd::kQCCoil);
    y.coilHeat += sd.r(F::systd::kQHCoil);
    y.zoneHeat += sd.r(F::systd::kQHSys);
    y.expected.push_back(std::nan(""));
    y.gross.push_back(0.0);
    y.coolingOff.push_back(0);
    if (sd.r(F::systd::kCfms) > 1.0f && sd.r(F::systd::kFanOn) != 0.0f) {
        ++y.fanHours;
        balance(rs, y);
    }
}

struct VavRun : inproc::InProcessRun {
    explicit VavRun(const std::string& text) : InProcessRun("vav_year", text) {}
    std::int32_t run() {
        prepare(inproc::chicagoWeather());
        for (int code : {13, 19}) rs->sys.systemTypes[static_cast<std::size_t>(code)] = &varvolAndCheck;
        rs->sys.plant.mechequipSim = [](engine::RunState& r, int mode) {
            engine::MECHEQUIP_SIM(r, mode);
            if (mode != 31 || !counting(r)) return;
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            auto& y = year();
            y.cooling += r.aa.r(s + engine::airrec::sys::kHourCooling);
            y.heating += r.aa.r(s + engine::airrec::sys::kHourHeating);
            y.electric += r.aa.r(s + engine::airrec::sys::kHourElectric);
            y.totals.hour(r);
            std::array<float, kFileValues> w{};
            for (int k = 0; k < kFileValues; ++k) w[static_cast<std::size_t>(k)] = r.sys.systd.r(kFileSlots[k]);
            y.words.push_back(w);
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& r, int mode) {
            engine::PLANT_STATISTICS(r, mode);
            if (mode != 47) return;
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            for (int k = 0; k < 3; ++k) year().annual[k] = r.aa.r(s + 597 + k);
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

class VavYear : public ::testing::TestWithParam<Case> {};

TEST_P(VavYear, RunsTheYearAndItsTotalsAddUp) {
    VavRun run(inputText(GetParam().system));
    year() = {};
    ASSERT_EQ(run.run(), 0) << run.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    EXPECT_GT(y.fanHours, 8760 / 2);  // no FAN-SCHEDULE: the fan runs most hours
    EXPECT_EQ(y.notFinite, 0);
    // The zones' minimum flow on the heating side: the input gives no
    // HMIN-FLOW-RATIO, so it is the box's minimum ratio, the MIN-FLOW-RATIO
    // 0.3, and 1.0 for a PSZ's control zone (a constant-volume zone): never
    // 0, which would leave a zone below its heating set point without air.
    ASSERT_EQ(y.heatMinRatio.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(y.heatMinRatio[k], !GetParam().plant && k == 0 ? 1.0f : 0.3f, 1e-6f) << "zone " << k + 1;
    EXPECT_EQ(y.zoneLag, 0) << "largest: " << y.worstLagHour;
    EXPECT_EQ(y.unbalanced, 0) << y.worstHour;
    auto near = [](double got, double want) { return std::fabs(got - want) <= 2e-3 * std::max(1.0, std::fabs(want)); };
    EXPECT_GT(y.coilCool, 0.0);
    EXPECT_TRUE(near(y.annual[0], y.coilCool)) << y.annual[0] << " " << y.coilCool;
    EXPECT_TRUE(near(y.annual[2], y.electric)) << y.annual[2] << " " << y.electric;
    EXPECT_GT(y.electric, 0.0);
    y.totals.expectEqual();
    y.totals.expectLoadsSummary();
    // The hourly file: the header, the report's descriptor records, then per
    // reported hour year, month, day, hour, the value count and the values:
    // the two design days past their warm-ups first, then the year. Its
    // values are the hours' words, and in each of its fan hours the coils'
    // sensible load with the reheat, formed from the file's values alone,
    // meets the balance's heat flows of that hour within 1 %: the hours with
    // the cooling coil off too, where the file's cooling coil carries
    // nothing and the supply is the mixed air (counted apart).
    const auto recs = lrp::readFramed(run.project / "R.sin");
    std::vector<std::array<float, kFileValues>> file;
    for (const auto& w : recs) {
        if (w.size() != 5 + kFileValues || w[3] < 1 || w[3] > 24 || w[4] != static_cast<std::uint32_t>(kFileValues)) continue;
        std::array<float, kFileValues> v{};
        std::memcpy(v.data(), &w[5], sizeof(float) * kFileValues);
        file.push_back(v);
    }
    ASSERT_EQ(file.size(), 8760u + 2 * 24);
    ASSERT_EQ(y.words.size(), 8760u);
    ASSERT_EQ(y.expected.size(), 8760u);
    int differ = 0, fileFan = 0, fileUnbalanced = 0, fileCoolingOff = 0, fileCoolingOffUnbalanced = 0;
    for (std::size_t h = 0; h < 8760; ++h) {
        const auto& v = file[h + 2 * 24];
        if (v != y.words[h]) ++differ;
        if (std::isnan(y.expected[h])) continue;
        ++fileFan;
        const double tleave = v[5];
        const double coil = v[0] + v[1] - v[2] - v[3] * (1061.0 + 0.444 * tleave) / 1061.0 + v[4];
        const bool off = std::fabs(coil - y.expected[h]) > 0.01 * y.gross[h] + 5.0;
        if (off) ++fileUnbalanced;
        if (y.coolingOff[h]) {
            ++fileCoolingOff;
            if (off) ++fileCoolingOffUnbalanced;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(fileFan, y.fanHours);
    EXPECT_EQ(fileUnbalanced, 0);
    // The fan hours with the cooling coil off: the packaged unit's cold-
    // weather lockout in the PSZ's year (the VAVS's chilled-water coil is
    // never off); each balanced with the supply at the mixed air.
    EXPECT_EQ(fileCoolingOff, y.coolingOffHours);
    EXPECT_EQ(fileCoolingOffUnbalanced, 0);
    ::testing::Test::RecordProperty("coolingOffFanHours", fileCoolingOff);
    if (GetParam().plant)
        EXPECT_EQ(fileCoolingOff, 0);
    else
        EXPECT_GT(fileCoolingOff, 0);
    if (GetParam().plant) {
        EXPECT_TRUE(near(y.cooling, y.coilCool)) << y.cooling << " " << y.coilCool;
        // The plant serves the central coil and the zones' reheat.
        EXPECT_LT(y.zoneHeat, 0.0);
        EXPECT_TRUE(near(y.heating, y.coilHeat + y.zoneHeat)) << y.heating << " " << y.coilHeat << " " << y.zoneHeat;
    } else {
        EXPECT_EQ(y.cooling, 0.0);
        EXPECT_EQ(y.heating, 0.0);
    }
    // The same input through the command (runnagate INPUT.inp WEATHER):
    // result 0, and its summary's cooling and heating energy of the system
    // are the SS-A totals of the run in-process (MBtu, two decimals).
    const double cooling = y.totals.run[1], heating = y.totals.run[2];
    EXPECT_GT(cooling, 1.0e6);
    EXPECT_LT(heating, -1.0e5);
    const std::filesystem::path dir = run.root / "cli";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "air.inp") << inputText(GetParam().system);
    const clitest::Shell c = clitest::sh(std::string(RUNNAGATE_CLI) + " --engine-dir " + MAIN_BIN_DIR + " --no-progress " +
                                         (dir / "air.inp").string() + " " + inproc::chicagoWeather());
    ASSERT_EQ(c.rc, 0) << c.out;
    EXPECT_NE(c.out.find("finished (0)"), std::string::npos) << c.out;
    EXPECT_NEAR(clitest::summaryValue(c.out, "\"Air\" cooling energy"), cooling / 1.0e6, 0.01) << c.out;
    EXPECT_NEAR(clitest::summaryValue(c.out, "\"Air\" heating energy"), std::fabs(heating) / 1.0e6, 0.01) << c.out;
}

INSTANTIATE_TEST_SUITE_P(Systems, VavYear,
                         ::testing::Values(Case{"VavsHotWaterReheat",
                                                "TYPE = VAVS HEAT-SOURCE = HOT-WATER ZONE-HEAT-SOURCE = HOT-WATER", true},
                                           Case{"PszDxFurnace", "TYPE = PSZ HEAT-SOURCE = FURNACE", false}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
