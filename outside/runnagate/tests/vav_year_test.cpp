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
// packaged unit hands it nothing); the year's SS-A and SS-H totals are the
// sums of the hours' values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "inprocess_run.h"
#include "system_totals.h"
#include "year_inputs.h"

namespace {

using inproc::boxText;
using inproc::replaced;
using inproc::spaceCopy;
using inproc::thermostat;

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
                        "SYSTEMS-REPORT SUMMARY = ( SS-A SS-B SS-H ) ..\nEND ..");
}

struct Year {
    int hours = 0, fanHours = 0, notFinite = 0;
    double coilCool = 0, coilHeat = 0, zoneHeat = 0, cooling = 0, heating = 0, electric = 0;
    double annual[3] = {};  // the run sums of words 597-599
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

void varvolAndCheck(engine::RunState& rs) {
    namespace F = engine::frame;
    engine::VARVOL(rs);
    if (!counting(rs)) return;
    auto& y = year();
    ++y.hours;
    const auto& sd = rs.sys.systd;
    const float values[] = {sd.r(F::systd::kQCCoil), sd.r(F::systd::kQHCoil), sd.r(F::systd::kCfms), sd.r(F::systd::kTSup),
                            sd.r(F::systd::kTRet), sd.r(F::systd::kEFanSys)};
    for (float v : values)
        if (!std::isfinite(v)) ++y.notFinite;
    y.coilCool += sd.r(F::systd::kQCCoil);
    y.coilHeat += sd.r(F::systd::kQHCoil);
    y.zoneHeat += sd.r(F::systd::kQHSys);
    if (sd.r(F::systd::kCfms) > 1.0f && sd.r(F::systd::kFanOn) != 0.0f) ++y.fanHours;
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
    auto near = [](double got, double want) { return std::fabs(got - want) <= 2e-3 * std::max(1.0, std::fabs(want)); };
    EXPECT_GT(y.coilCool, 0.0);
    EXPECT_TRUE(near(y.annual[0], y.coilCool)) << y.annual[0] << " " << y.coilCool;
    EXPECT_TRUE(near(y.annual[2], y.electric)) << y.annual[2] << " " << y.electric;
    EXPECT_GT(y.electric, 0.0);
    y.totals.expectEqual();
    if (GetParam().plant) {
        EXPECT_TRUE(near(y.cooling, y.coilCool)) << y.cooling << " " << y.coilCool;
        // The plant serves the central coil and the zones' reheat.
        EXPECT_LT(y.zoneHeat, 0.0);
        EXPECT_TRUE(near(y.heating, y.coilHeat + y.zoneHeat)) << y.heating << " " << y.coilHeat << " " << y.zoneHeat;
    } else {
        EXPECT_EQ(y.cooling, 0.0);
        EXPECT_EQ(y.heating, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, VavYear,
                         ::testing::Values(Case{"VavsHotWaterReheat",
                                                "TYPE = VAVS HEAT-SOURCE = HOT-WATER ZONE-HEAT-SOURCE = HOT-WATER", true},
                                           Case{"PszDxFurnace", "TYPE = PSZ HEAT-SOURCE = FURNACE", false}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
