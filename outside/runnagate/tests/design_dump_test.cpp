// The design calculations of a building with a VAVS (two zones, electric
// reheat), a PSZ with a DX coil and an FC system, from its Vetra input
// through the writer, the loads program and the HVAC program on the
// project's weather for a week, with the design dump asked for (report 33 of
// the SYSTEMS column; no keyword selects it, so the test sets it while the
// standard file is read). The listing's labelled design values are checked
// against the sizing formulas worked in the test from the inputs and from
// the other values the dump shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/design.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "inprocess_run.h"
#include "year_inputs.h"

namespace {

using inproc::boxText;
using inproc::replaced;
using inproc::spaceCopy;
using inproc::thermostat;

// The box and three copies of it (spaces Box .. Box4), run for a week of January.
std::string fourBoxWeek() {
    const std::string box = boxText();
    std::string copies;
    for (const char* s : {"2", "3", "4"}) copies += spaceCopy(box, s);
    const std::string text = replaced(box, "LOADS-REPORT", copies + "LOADS-REPORT");
    return replaced(text, "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
}

std::string inputText() {
    const std::string sched = "HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\"";
    return replaced(
        fourBoxWeek(), "END ..",
        thermostat("Heat", 68) + thermostat("Cool", 76) +
            "\"Flat\" = CURVE-FIT TYPE = QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1 0 0 ) ..\n"
            "\"Vav\" = SYSTEM TYPE = VAVS HEAT-SOURCE = ELECTRIC ZONE-HEAT-SOURCE = ELECTRIC MIN-SUPPLY-T = 55\n"
            "   MAX-SUPPLY-T = 100 SUPPLY-STATIC = 3 SUPPLY-EFF = 0.53 ..\n"
            "\"Box-Z\" = ZONE SPACE = \"Box\" DESIGN-COOL-LOAD = 20000 DESIGN-HEAT-LOAD = -5000 DESIGN-COOL-T = 76\n"
            "   DESIGN-HEAT-T = 72 REHEAT-DELTA-T = 30 " + sched + " ..\n"
            "\"Box2-Z\" = ZONE SPACE = \"Box2\" DESIGN-COOL-LOAD = 12000 DESIGN-HEAT-LOAD = -3000 DESIGN-COOL-T = 76\n"
            "   DESIGN-HEAT-T = 72 REHEAT-DELTA-T = 30 " + sched + " ..\n"
            "\"Psz\" = SYSTEM TYPE = PSZ HEAT-SOURCE = ELECTRIC MIN-SUPPLY-T = 55 MAX-SUPPLY-T = 105\n"
            "   COOL-CAP-FT = \"Flat\" ..\n"
            "\"Box3-Z\" = ZONE SPACE = \"Box3\" DESIGN-COOL-LOAD = 15000 DESIGN-HEAT-LOAD = -6000 DESIGN-COOL-T = 75\n"
            "   DESIGN-HEAT-T = 70 " + sched + " ..\n"
            "\"Fc\" = SYSTEM TYPE = FC HEAT-SOURCE = HOT-WATER MIN-SUPPLY-T = 56 MAX-SUPPLY-T = 110 ..\n"
            "\"Box4-Z\" = ZONE SPACE = \"Box4\" DESIGN-COOL-LOAD = 9000 DESIGN-HEAT-LOAD = -4000 DESIGN-COOL-T = 77\n"
            "   DESIGN-HEAT-T = 70 " + sched + " ..\n"
            "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

// Sets the design-dump flag (report 33 of the SYSTEMS column, which no
// keyword selects) as the plant is read, before the design reads it.
void askForTheDesignDump(engine::RunState& rs) {
    rs.sys.plant.mechequipRead = [](engine::RunState& r, int mode) {
        r.sim.report.setI(engine::report::entry(33, 2), 1);
        if (r.plt.mechequipRead) r.plt.mechequipRead(r, mode);
        else engine::MECHEQUIP_READ(r, mode);
    };
}

struct DumpRun : inproc::InProcessRun {
    explicit DumpRun(const std::string& text = inputText()) : InProcessRun("design_dump", text) {}
    std::int32_t go() {
        prepare(inproc::chicagoWeather());
        askForTheDesignDump(*rs);
        // The sized words as the plant's sizing finds them (the programs
        // after HVAC reuse the work array).
        rs->sys.plant.mechequipDesign = [this](engine::RunState& r) {
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            const std::int64_t n = engine::airrec::kSystemLength;
            vavKw = r.aa.r(s + engine::dsn::sysw::kSupplyKw);
            vavSupply = r.aa.r(s + engine::airrec::sys::kSupplyFlow);
            pszHeating = r.aa.r(s + n + engine::airrec::sys::kHeatingCapacity);
            engine::MECHEQUIP_DESIGN(r);
        };
        return engine::runSim(*rs);
    }
    float vavKw = 0.0f, vavSupply = 0.0f, pszHeating = 0.0f;
};

// The value printed under `label` in the first dump block at or after the
// line holding `after` (labels are padded to 11 characters, then "=").
double dumped(const std::string& listing, const std::string& after, const std::string& label) {
    std::istringstream in(listing);
    bool on = false;
    std::string key = label;
    key.resize(11, ' ');
    key += "=";
    for (std::string l; std::getline(in, l);) {
        if (!on && l.find(after) != std::string::npos) on = true;
        if (!on) continue;
        for (std::size_t at = l.find(key); at != std::string::npos; at = l.find(key, at + 1))
            if (at == 0 || l[at - 1] == ' ') return std::strtod(l.c_str() + at + key.size(), nullptr);
    }
    return std::nan("");
}

// v = 0.754 (T + 459.7) (1 + 1.6078 W) / p, ft3 per lb of dry air.
double volume(double t, double w, double p) { return 0.754 * (t + 459.7) * (1.0 + 1.6078 * w) / p; }

TEST(DesignDump, TheListedDesignValuesFollowTheSizingFormulas) {
    DumpRun r;
    ASSERT_EQ(r.go(), 0) << r.listing();
    const std::string l = r.listing();
    auto near = [](double got, double want, double rel) { return std::fabs(got - want) <= rel * std::max(1.0, std::fabs(want)); };
    // The pressure ratio from the site's design pressure: int(100 x 29.921 /
    // BLDGP + 0.5) x 0.01 (673 ft: 1.03).
    const double bldgp = dumped(l, "DESIGN CALCULATIONS FOR PLANT", "BLDGP");
    ASSERT_TRUE(bldgp > 28.0 && bldgp < 29.921) << bldgp;
    const double pr = std::floor(100.0 * 29.921 / bldgp + 0.5) * 0.01;
    EXPECT_NEAR(pr, 1.03, 1e-9);
    // Zone flows: the given cooling load over C1 = 1.08 x (DESIGN-COOL-T -
    // MIN-SUPPLY-T), at PR; the cooling rate is the given load.
    const struct {
        const char* zone;
        double load, dct, minSupply;
    } zones[] = {{"Box-Z", 20000, 76, 55}, {"Box2-Z", 12000, 76, 55}, {"Box3-Z", 15000, 75, 55}, {"Box4-Z", 9000, 77, 56}};
    double vavFlow = 0.0;
    for (const auto& z : zones) {
        const std::string head = std::string("ZONE Design Values Summary   ") + z.zone;
        const double cfm = z.load / (1.08 * (z.dct - z.minSupply)) * pr;
        EXPECT_TRUE(near(dumped(l, head, "CFMAX"), cfm, 2e-5)) << z.zone << " " << dumped(l, head, "CFMAX") << " " << cfm;
        EXPECT_NEAR(dumped(l, head, "D-C-T"), z.dct, 1e-4) << z.zone;
        if (std::string(z.zone) != "Box4-Z") { EXPECT_TRUE(near(dumped(l, head, "ERMAXD"), z.load, 1e-6)) << z.zone; }
        if (std::string(z.zone) == "Box-Z" || std::string(z.zone) == "Box2-Z") vavFlow += cfm;
    }
    // 20000 / 22.68 x 1.03 = 908.289, 12000 / 22.68 x 1.03 = 544.974.
    EXPECT_NEAR(vavFlow, 1453.263, 0.01);
    // The VAVS supply fan: pressure over efficiency 3 / 0.53 = 5.66038 in.,
    // its temperature rise x CONS(3) = 0.363 at design, its power the flow x
    // 5.66038 / (PR x 8520) = 0.93741 kW.
    const std::string vav = "DESIGN CALCULATION FOR SYSTEM = Vav";
    EXPECT_NEAR(dumped(l, vav, "CONS(1)"), 1.08, 1e-6);
    EXPECT_NEAR(dumped(l, vav, "SUP-D-T"), 3.0 / 0.53 * 0.363, 1e-4);
    EXPECT_NEAR(dumped(l, vav, "CFMS"), vavFlow, 0.01);
    EXPECT_NEAR(r.vavKw, vavFlow * (3.0 / 0.53) / (pr * 8520.0), 2e-4);
    EXPECT_NEAR(r.vavSupply, vavFlow, 0.01);
    // The PSZ heating coil: QH = CONS1 x CFMH x (TMIN - TH) with CONS1 =
    // 14.4 / v(TMIN, 0) and TH = MAX-SUPPLY-T = 105; HEATING-CAPACITY = QH
    // (QHM1 = 1).
    const std::string psz = "DESIGN CALCULATION FOR SYSTEM = Psz";
    const double tmin = dumped(l, psz, "TMIN"), cfmh = dumped(l, psz, "CFMH");
    EXPECT_NEAR(cfmh, 15000.0 / 21.6 * pr, 0.01);
    EXPECT_NEAR(dumped(l, psz, "TH"), 105.0, 1e-4);
    const double cons1 = 14.4 / volume(tmin, 0.0, bldgp);
    EXPECT_TRUE(near(dumped(l, psz, "CONS1"), cons1, 1e-4)) << dumped(l, psz, "CONS1") << " " << cons1;
    const double qh = cons1 * cfmh * (tmin - 105.0);
    EXPECT_TRUE(near(dumped(l, psz, "QH"), qh, 2e-4)) << dumped(l, psz, "QH") << " " << qh;
    EXPECT_TRUE(near(r.pszHeating, qh, 2e-4)) << r.pszHeating;
    // The FC unit's heating: the same form on the unit's flow and mixed air,
    // THZ = MAX-SUPPLY-T = 110.
    const std::string fcHeat = "ZONE UNIT HEATING CALCULATION";
    const double tmz = dumped(l, fcHeat, "TMZ"), cfmz = dumped(l, fcHeat, "CFMAX");
    EXPECT_NEAR(cfmz, 9000.0 / 22.68 * pr, 0.01);
    EXPECT_NEAR(dumped(l, fcHeat, "THZ"), 110.0, 1e-4);
    const double cons1z = 14.4 / volume(tmz, 0.0, bldgp);
    EXPECT_TRUE(near(dumped(l, fcHeat, "CONS1"), cons1z, 1e-4));
    EXPECT_TRUE(near(dumped(l, fcHeat, "QH"), cons1z * cfmz * (tmz - 110.0), 2e-4));
    // Nothing in the dumps is not a number.
    EXPECT_EQ(l.find("NaN"), std::string::npos);
    EXPECT_EQ(l.find("nan"), std::string::npos);
}

// The box with 30 % of its lighting to the return air (70 % to the space),
// the lighting on all hours (1.5 W/ft2 x 1000 ft2 = 1500 W), on a PSZ sized
// from a given cooling load, for a week.
std::string returnLightText() {
    std::string text = replaced(boxText(), "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
    text = replaced(text, "\"Quick\" = CONSTRUCTION", thermostat("On", 1, "FRACTION") + "\"Quick\" = CONSTRUCTION");
    text = replaced(text, "LIGHTING-SCHEDUL = ( \"Occ\" )",
                    "LIGHTING-SCHEDUL = ( \"On\" ) LIGHT-TO-SPACE = 0.7 LIGHT-TO-RETURN = 0.3");
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) +
                        "\"Psz\" = SYSTEM TYPE = PSZ HEAT-SOURCE = ELECTRIC MIN-SUPPLY-T = 55 MAX-SUPPLY-T = 105 ..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" DESIGN-COOL-LOAD = 15000 DESIGN-HEAT-LOAD = -6000 DESIGN-COOL-T = 75\n"
                        "   DESIGN-HEAT-T = 70 HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
                        "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

struct ReturnLightRun : inproc::InProcessRun {
    ReturnLightRun() : InProcessRun("design_return_light", returnLightText()) {}
    std::int32_t go() {
        prepare(inproc::chicagoWeather());
        askForTheDesignDump(*rs);
        return engine::runSim(*rs);
    }
};

TEST(DesignDump, TheReturnAirCarriesTheLightingToReturnOfThePeaks) {
    ReturnLightRun r;
    ASSERT_EQ(r.go(), 0) << r.listing();
    const std::string l = r.listing();
    // The heat to the return at either peak is 0.3 of the lighting of that
    // hour, 1500 W x 3.41214 Btu/h per W (the lighting is on at every hour).
    const double toReturn = 0.3 * 1500.0 * 3.41214;
    const std::string head = "ZONE Design Values Summary   Box-Z";
    EXPECT_NEAR(dumped(l, head, "QPPEAKC"), toReturn, 2e-3 * toReturn);
    EXPECT_NEAR(dumped(l, head, "QPPEAKH"), toReturn, 2e-3 * toReturn);
    // The whole peak loads stay their own values, well above the lighting's
    // share.
    EXPECT_GT(dumped(l, head, "QMAX"), 3.0 * toReturn);
    EXPECT_LT(dumped(l, head, "QMIN"), 0.0);
    // The design's return air in cooling: the zone's design temperature
    // plus that heat over the return flow, TRMAX = 75 + QPPEAKC / (1.08 x
    // CFMAX), with CFMAX = 15000 / (1.08 x (75 - 55)) x PR.
    const double bldgp = dumped(l, "DESIGN CALCULATIONS FOR PLANT", "BLDGP");
    const double pr = std::floor(100.0 * 29.921 / bldgp + 0.5) * 0.01;
    const double cfm = 15000.0 / (1.08 * 20.0) * pr;
    EXPECT_NEAR(dumped(l, head, "CFMAX"), cfm, 2e-5 * cfm);
    const double trmax = dumped(l, "MAIN AIR-HANDLER SIZING VARIABLES", "TRMAX");
    EXPECT_NEAR(trmax, 75.0 + toReturn / (1.08 * cfm), 0.01) << trmax;
}

// A PSZ whose water-side economizer coil is on a water-loop heat-pump loop
// (with a pump and a purchased supply, as the plant runs such a loop), its
// coil's power and pressure given, for a week: the writer's economizer code
// reaches the design and the plant.
std::string economizerText() {
    std::string text = replaced(boxText(), "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) +
                        "\"WlPump\" = PUMP ..\n"
                        "\"Wl\" = CIRCULATION-LOOP TYPE = WLHP LOOP-PUMP = \"WlPump\" ..\n"
                        "\"Bought\" = CHW-METER CIRCULATION-LOOP = \"Wl\" ..\n"
                        "\"Psz\" = SYSTEM TYPE = PSZ HEAT-SOURCE = ELECTRIC MIN-SUPPLY-T = 55 MAX-SUPPLY-T = 105\n"
                        "   SUPPLY-STATIC = 3 SUPPLY-EFF = 0.53 WSE-LOOP = \"Wl\" WSE-COIL-DP = 0.5\n"
                        "   WSE-COIL-KW/FLOW = 0.0002 ..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" DESIGN-COOL-LOAD = 15000 DESIGN-HEAT-LOAD = -6000 DESIGN-COOL-T = 75\n"
                        "   DESIGN-HEAT-T = 70 HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
                        "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

struct EconomizerRun : inproc::InProcessRun {
    EconomizerRun() : InProcessRun("design_economizer", economizerText()) {}
    std::int32_t go() {
        prepare(inproc::chicagoWeather());
        askForTheDesignDump(*rs);
        rs->sys.plant.mechequipDesign = [this](engine::RunState& r) {
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            code = r.aa.i(s + engine::airrec::sys::kWaterEconomizer);
            supplyKw = r.aa.r(s + engine::airrec::sys::kSupplyPower);
            rise = r.aa.r(s + 100);
            engine::MECHEQUIP_DESIGN(r);
            coolCap = r.aa.r(s + engine::airrec::sys::kCoolingCapacity);
            coilFlow = r.aa.r(s + 938);  // the economizer coil's design water flow
        };
        return engine::runSim(*rs);
    }
    std::int32_t code = 0;
    float supplyKw = 0.0f, rise = 0.0f, coolCap = 0.0f, coilFlow = 0.0f;
};

// By hand, at the site's PR (1.03) with CONS(3) = 0.363: the zone flow
// 15000 / (1.08 x 20) x PR = 694.444 x PR cfm; the fan 694.444 x PR x (3 /
// 0.53) / (PR x 8520) = 0.461357 kW; the coil 0.0002 / PR x 694.444 x PR =
// 0.138889 kW, on the supply fan: 0.600246 kW. The fan's heat value (motor in
// the air, the default) 3 / 0.53 + 0.5 / (PR x 0.363). The economizer coil
// is sized by the plant on the cooling capacity: its water flow is the
// capacity over (500 x the loop's 10 F design difference), in gpm.
TEST(DesignDump, WaterSideEconomizerThroughTheWriterAndTheDesign) {
    EconomizerRun r;
    ASSERT_EQ(r.go(), 0) << r.listing();
    const std::string l = r.listing();
    const double bldgp = dumped(l, "DESIGN CALCULATIONS FOR PLANT", "BLDGP");
    const double pr = std::floor(100.0 * 29.921 / bldgp + 0.5) * 0.01;
    EXPECT_NEAR(pr, 1.03, 1e-9);
    EXPECT_EQ(r.code, 1);
    EXPECT_NEAR(dumped(l, "ZONE Design Values Summary   Box-Z", "CFMAX"), 694.444 * pr, 0.01);
    EXPECT_NEAR(r.supplyKw, 0.461357 + 0.138889, 2e-4);
    EXPECT_NEAR(r.rise, 3.0 / 0.53 + 0.5 / (pr * 0.363), 1e-4);
    // One caution, after its tag, naming the system.
    const auto at = l.find("Fan power for system: Psz");
    ASSERT_NE(at, std::string::npos) << l;
    EXPECT_EQ(l.find("Fan power for system: ", at + 1), std::string::npos);
    EXPECT_NE(l.find("has been increased for water-side economizer coil.", at), std::string::npos);
    const auto tag = l.rfind("**CAUTION**", at);
    ASSERT_NE(tag, std::string::npos);
    EXPECT_LT(std::count(l.begin() + static_cast<long>(tag), l.begin() + static_cast<long>(at), '\n'), 2);
    ASSERT_GT(r.coolCap, 0.0f);
    EXPECT_NEAR(r.coilFlow, r.coolCap / (500.0 * 10.0), 0.02 * r.coolCap / 5000.0);
}

// Bad input of the design, through the writer, the loads program and the
// HVAC program: a VAVS whose given duct temperature changes have no finite
// conductance (DUCT-DT 4 F to a duct zone at 54 F from a 55 F supply: d =
// 4 / (54 - 51) = 1.33; HOT-DUCT-DT 20 F to 90 F from 100 F: d = 20 / (90 -
// 80) = 2.0, which passes the 1/d check), a VAVS with a given SUPPLY-FLOW
// over a plenum only (zone totals of 0 under the ratios of the supply to
// them), and a VAVS whose only zone is unconditioned (no supply flow). The
// run stops on the named findings; no design word of a system, zone or zone
// entry, and nothing in the listing, is a NaN or an infinity. (A dual-fan
// system with zero heating flow cannot come this way: the reader refuses a
// dual-fan system without its HSUPPLY-FLOW before the design.)
std::string badText() {
    const std::string sched = "HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\"";
    return replaced(
        fourBoxWeek(), "END ..",
        thermostat("Heat", 68) + thermostat("Cool", 76) +
            "\"Duct\" = SYSTEM TYPE = VAVS HEAT-SOURCE = ELECTRIC MIN-SUPPLY-T = 55 MAX-SUPPLY-T = 100\n"
            "   DUCT-DT = 4 HOT-DUCT-DT = 20 DUCT-ZONE = \"Box2-Z\" ..\n"
            "\"Box-Z\" = ZONE SPACE = \"Box\" DESIGN-COOL-LOAD = 20000 DESIGN-HEAT-LOAD = -5000 " + sched + " ..\n"
            "\"Box2-Z\" = ZONE SPACE = \"Box2\" TYPE = PLENUM DESIGN-COOL-T = 54 DESIGN-HEAT-T = 90 ..\n"
            "\"Plenums\" = SYSTEM TYPE = VAVS SUPPLY-FLOW = 1000 ..\n"
            "\"Box3-Z\" = ZONE SPACE = \"Box3\" TYPE = PLENUM ..\n"
            "\"Empty\" = SYSTEM TYPE = VAVS ..\n"
            "\"Box4-Z\" = ZONE SPACE = \"Box4\" TYPE = UNCONDITIONED ..\n"
            "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

struct BadRun : inproc::InProcessRun {
    BadRun() : InProcessRun("design_bad", badText()) {}
    std::int32_t go() {
        prepare(inproc::chicagoWeather());
        askForTheDesignDump(*rs);
        // The records as the design leaves them to the plant's sizing.
        rs->sys.plant.mechequipDesign = [this](engine::RunState& r) {
            namespace ar = engine::airrec;
            const auto& p = r.sys.ptrsys;
            systems = p.i(engine::ptrsys::kSystems);
            auto check = [&](const std::string& what, std::int64_t at) {
                ++words;
                if (!std::isfinite(r.aa.r(at))) bad.push_back(what);
            };
            for (int i = 0; i < systems; ++i) {
                const std::int64_t s = p.i(engine::ptrsys::kFirstSystem) + static_cast<std::int64_t>(i) * p.i(engine::ptrsys::kSystemLength);
                const std::string name = "system " + std::to_string(i + 1) + " word ";
                for (int w = engine::dsn::sysw::kFirst; w <= engine::dsn::sysw::kLast; ++w) check(name + std::to_string(w), s + w);
                for (const auto& k : ar::kSystemKeywords)
                    if (k.field == ar::Field::Real)
                        for (int e = 0; e < k.count; ++e) check(name + k.keyword, s + k.word + e);
                for (int w : {ar::sys::kSupplyPower, ar::sys::kReturnPower, ar::sys::kHotPower, ar::sys::kSupplementaryHeat,
                              ar::sys::kFloorArea, 100, 107, 128})
                    check(name + std::to_string(w), s + w);
                for (int k = 0; k < r.aa.i(s + ar::sys::kZoneCount); ++k) {
                    const std::int64_t e = r.aa.i(s + ar::sys::kFirstZoneEntry) + static_cast<std::int64_t>(k) * p.i(engine::ptrsys::kZoneInSystemLength);
                    const std::string en = "system " + std::to_string(i + 1) + " entry " + std::to_string(k + 1) + " word ";
                    for (int w = engine::dsn::zisw::kFirst; w <= engine::dsn::zisw::kLast; ++w) check(en + std::to_string(w), e + w);
                    for (int w : {ar::zis::kDesignFlow, ar::zis::kDesignOutsideAir, ar::zis::kCoolingCapacity, ar::zis::kHeatingCapacity,
                                  ar::zis::kHeatingRate, ar::zis::kCoolingRate, ar::zis::kDesignHeatFlow, ar::zis::kSensibleCapacity,
                                  ar::zis::kDesignMinFlowRatio, ar::zis::kDesignRatedFlow})
                        check(en + std::to_string(w), e + w);
                    const std::int64_t z = r.aa.i(e + ar::zis::kZone);
                    for (const auto& kw : ar::kZoneKeywords)
                        if (kw.field == ar::Field::Real)
                            for (int j = 0; j < kw.count; ++j) check(en + "zone " + kw.keyword, z + kw.word + j);
                }
            }
            engine::MECHEQUIP_DESIGN(r);
        };
        return engine::runSim(*rs);
    }
    int systems = 0, words = 0;
    std::vector<std::string> bad;
};

TEST(DesignDump, BadInputGivesNamedFindingsAndNoNaNOrInfinity) {
    BadRun r;
    EXPECT_EQ(r.go(), 1);
    const std::string l = r.listing();
    ASSERT_EQ(r.systems, 3) << l;
    EXPECT_GT(r.words, 3 * 300);
    EXPECT_TRUE(r.bad.empty()) << r.bad.front();
    auto count = [&](const std::string& needle) {
        int n = 0;
        for (auto at = l.find(needle); at != std::string::npos; at = l.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("losses based on the DUCT-DT, MIN-SUPPLY-T, and"), 1) << l;
    EXPECT_EQ(count("losses based on the HOT-DUCT-DT, MIN-SUPPLY-T, and"), 1) << l;
    EXPECT_EQ(count("NO SUPPLY FAN CFM FOR SYSTEM"), 1) << l;
    // Once (the listing's page control takes the line's leading "1").
    EXPECT_EQ(count("****** FATAL DESIGN ERRORS IN SYSTEMS ******"), 1) << l;
    // No number of the listing is a NaN or an infinity (the Fortran edit
    // descriptors print them as "NaN", "Inf" and "Infinity").
    EXPECT_FALSE(std::regex_search(l, std::regex(R"(\bNaN\b|\bnan\b|[+-]?\bInf(inity)?\b|\binf\b)"))) << l;
}

// Zone sizing that adjusts the loads (the zones' default, taken when a zone
// gives no design loads) counts each interior wall at the two zones' design
// temperatures: QHINT += ((DHT of the other - DHT) - (TLOADS of the other -
// TLOADS)) x U A. Box and Box2 (both at 72 F in the loads) share a wall of
// 100 ft2 of the U-value construction (U = 0.1, films included: U A = 10
// Btu/h-F); Box is designed at 70 F, Box2 at 60 F: Box's QHINT is (60 - 70) x
// 10 = -100 Btu/h and Box2's +100, and their cooling terms (both at 76 F) 0.
// The sizing once read the wall's space numbers as REAL words, found no wall
// and left both at 0.
TEST(DesignDump, AdjustedLoadsCountTheInteriorWallsAtTheDesignTemperatures) {
    const std::string box = boxText();
    const std::string wall = "\"Party\" = INTERIOR-WALL NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" AREA = 100 ..\n";
    std::string text = replaced(box, "LOADS-REPORT", spaceCopy(box, "2") + wall + "LOADS-REPORT");
    text = replaced(text, "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
    const std::string sched = "HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\"";
    text = replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) +
                        "\"Sum\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" DESIGN-HEAT-T = 70 DESIGN-COOL-T = 76 " + sched + " ..\n"
                        "\"Box2-Z\" = ZONE SPACE = \"Box2\" DESIGN-HEAT-T = 60 DESIGN-COOL-T = 76 " + sched + " ..\n"
                        "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
    DumpRun r(text);
    ASSERT_EQ(r.go(), 0) << r.listing();
    const std::string l = r.listing();
    EXPECT_NEAR(dumped(l, "ADJUST-LOADS FOR ZONE Box-Z", "QHINT"), -100.0, 1e-3) << l;
    EXPECT_NEAR(dumped(l, "ADJUST-LOADS FOR ZONE Box2-Z", "QHINT"), 100.0, 1e-3);
    EXPECT_NEAR(dumped(l, "ADJUST-LOADS FOR ZONE Box-Z", "QCINT"), 0.0, 1e-3);
    EXPECT_NEAR(dumped(l, "ADJUST-LOADS FOR ZONE Box2-Z", "QCINT"), 0.0, 1e-3);
}

}  // namespace
