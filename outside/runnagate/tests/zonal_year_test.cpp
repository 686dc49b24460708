// The zonal unit systems through a whole year: a five-zone building (the box
// and four copies of it, the last a space of multiplier 2) from its Vetra
// input through the writer, the loads program and the HVAC program on the
// project's weather year, once each with packaged terminal heat pumps, fan
// coils on plant-served coils (loads only), unit heaters with a furnace and
// unit ventilators with electric heat. The run ends with result 0 after 8,760
// counted hours; every counted hour the test checks that the system's heating
// and cooling sums equal the zones' hour results (zone-in-system word 325)
// times their multipliers, and sums the year both ways; the year's SS-A and
// SS-H totals are the sums of the hours' values, and each packaged unit's
// zone SS-P electric is the sum of its hours' electric.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/zonal.h"
#include "inprocess_run.h"
#include "year_inputs.h"
#include "system_totals.h"

namespace {

using inproc::spaceCopy;
using inproc::thermostat;

using inproc::boxText;
using inproc::replaced;

std::string inputText(const std::string& system, const std::string& zoneWords = "") {
    const std::string box = boxText();
    std::string copies;
    for (const char* s : {"2", "3", "4", "5"}) copies += spaceCopy(box, s);
    copies = replaced(copies, "\"Box5\" = SPACE", "\"Box5\" = SPACE MULTIPLIER = 2");
    std::string text = replaced(box, "LOADS-REPORT", copies + "LOADS-REPORT");
    std::string zones;
    for (const char* s : {"Box", "Box2", "Box3", "Box4", "Box5"})
        zones += std::string("\"") + s + "-Z\" = ZONE SPACE = \"" + s +
                 "\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" " + zoneWords + " ..\n";
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) + "\"Units\" = SYSTEM " + system + " ..\n" +
                        zones + "SYSTEMS-REPORT SUMMARY = ( SS-A SS-F SS-H ) ..\nEND ..");
}

constexpr int kZones = 5;

struct Year {
    int hours = 0, mismatched = 0, heating = 0, cooling = 0;
    double systemSum = 0.0, zoneSum = 0.0, worst = 0.0;
    systotals::Totals totals;  // SS-A and SS-H against the hours
    // Each zone's unit: its heating and cooling electric power of the hours
    // summed, and the zone's SS-P run sums of them at the end.
    double unitHeat[kZones] = {}, unitCool[kZones] = {}, sspHeat[kZones] = {}, sspCool[kZones] = {};
    double heatCap[kZones] = {};  // each unit's heating capacity (zone-in-system word 12)
};
Year& year() {
    static Year y;
    return y;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

template <engine::SystemRoutine R>
void runAndCheck(engine::RunState& rs) {
    namespace F = engine::frame;
    R(rs);
    if (!counting(rs) || rs.status() != 0) return;
    auto& y = year();
    const auto& sd = rs.sys.systd;
    const auto& ps = rs.sys.ptrsys;
    const int type = ps.i(engine::ptrsys::kSystemType);
    ++y.hours;
    // The system's sums: heating for the heating-only units and the packaged
    // units' heating, heating and cooling for the fan coils.
    const double sys = sd.r(F::systd::kQHSys) + (type == 9 ? sd.r(F::systd::kQCSys) : 0.0f);
    double zones = 0.0;
    const int nz = ps.i(engine::ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(engine::ptrsys::kZoneInSystemLength);
    for (int k = 0; k < nz; ++k) {
        const std::int32_t izd = ps.i(engine::ptrsys::kFirstZoneInSystem) + k * nzd;
        const std::int32_t izp = rs.aa.i(izd + F::zisw::kZone);
        const float m = rs.aa.r(izp + F::zonew::kMultiplier);
        zones += (m > 0.0f ? m : 1.0f) * rs.aa.r(izd + engine::zonal::zisw::kResult);
        if (k < kZones) {
            y.unitHeat[k] += rs.aa.r(izd + engine::zonal::zisw::kHeatElec);
            y.unitCool[k] += rs.aa.r(izd + engine::zonal::zisw::kCoolElec);
        }
    }
    if (sd.r(F::systd::kQHSys) < -1.0f) ++y.heating;
    if (sd.r(F::systd::kQCSys) > 1.0f) ++y.cooling;
    y.systemSum += sys;
    y.zoneSum += zones;
    const double err = std::fabs(sys - zones);
    y.worst = std::max(y.worst, err);
    if (err > 1.0 + 1e-4 * std::fabs(sys)) ++y.mismatched;
}

struct ZonalRun : inproc::InProcessRun {
    explicit ZonalRun(const std::string& text) : InProcessRun("zonal_year", text) {}
    std::int32_t run(int type, engine::SystemRoutine r) {
        prepare(inproc::chicagoWeather());
        rs->sys.systemTypes[type] = r;
        // The plant's hour follows the bookkeeping: the hour's words are final there.
        rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
            engine::MECHEQUIP_SIM(st, mode);
            if (mode == 31 && counting(st)) year().totals.hour(st);
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& st, int mode) {
            engine::PLANT_STATISTICS(st, mode);
            if (mode != 47) return;
            auto& y = year();
            y.totals.end(st);
            const std::int64_t s = st.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            const std::int64_t first = st.aa.i(s + engine::airrec::sys::kFirstZoneEntry);
            const std::int32_t nzd = st.sys.ptrsys.i(engine::ptrsys::kZoneInSystemLength);
            for (int k = 0; k < kZones; ++k) {
                y.sspHeat[k] = st.aa.r(first + k * nzd + 125);
                y.sspCool[k] = st.aa.r(first + k * nzd + 126);
                y.heatCap[k] = st.aa.r(first + k * nzd + engine::zonal::zisw::kHeatCap);
            }
        };
        return engine::runSim(*rs);
    }
};

struct Case {
    const char* name;
    int type;
    engine::SystemRoutine routine;
    const char* system;
    const char* zoneWords;  // the units' capacities where the input gives them
};


class ZonalYear : public ::testing::TestWithParam<Case> {};

TEST_P(ZonalYear, RunsTheYear) {
    ZonalRun r(inputText(GetParam().system, GetParam().zoneWords));
    year() = {};
    ASSERT_EQ(r.run(GetParam().type, GetParam().routine), 0) << r.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    EXPECT_GT(y.heating, 0);
    EXPECT_EQ(y.mismatched, 0) << "largest difference " << y.worst;
    EXPECT_NEAR(y.systemSum, y.zoneSum, 1e-4 * std::fabs(y.systemSum) + 1.0);
    // SS-A and SS-H: every total is its hours' values summed.
    y.totals.expectEqual();
    // The heating-only units take the capacity the design sized from each
    // zone's peak heating load (none is given in the input).
    if (GetParam().type == 6 || GetParam().type == 7) {
        for (int k = 0; k < kZones; ++k) EXPECT_LT(y.heatCap[k], -1000.0) << k;
    }
    // The packaged units' zone SS-P: each unit's heating and cooling
    // electric of the year is its hours' electric summed.
    if (GetParam().type == 22) {
        for (int k = 0; k < kZones; ++k) {
            EXPECT_NEAR(y.sspHeat[k], y.unitHeat[k], 2e-3 * std::max(1.0, y.unitHeat[k])) << k;
            EXPECT_NEAR(y.sspCool[k], y.unitCool[k], 2e-3 * std::max(1.0, y.unitCool[k])) << k;
            EXPECT_GT(y.unitHeat[k], 0.0) << k;
            EXPECT_GT(y.unitCool[k], 0.0) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buildings, ZonalYear,
    ::testing::Values(Case{"PackagedHeatPumps", 22, &runAndCheck<engine::PTAC>,
                           "TYPE = PTAC HEAT-SOURCE = HEAT-PUMP HP-SUPP-SOURCE = ELECTRIC "
                           "HP-SUPP-CAPACITY = -15000 COOLING-EIR = 0.3 HEATING-EIR = 0.3", ""},
                      Case{"FanCoilsLoadsOnly", 9, &runAndCheck<engine::FCOIL>, "TYPE = FC HEAT-SOURCE = HOT-WATER", ""},
                      Case{"UnitHeatersFurnace", 7, &runAndCheck<engine::UNITH>,
                           "TYPE = UHT HEAT-SOURCE = FURNACE FURNACE-HIR = 1.25 MAX-SUPPLY-T = 120", ""},
                      Case{"UnitVentilatorsElectric", 6, &runAndCheck<engine::UNITV>,
                           "TYPE = UVT HEAT-SOURCE = ELECTRIC MAX-SUPPLY-T = 120", ""}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
