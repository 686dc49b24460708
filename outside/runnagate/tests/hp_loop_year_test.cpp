// Water-loop heat pumps through a year, in-process: a two-zone building (the
// box and a copy of it) whose zones each have a water-to-air heat pump on one
// water-loop heat-pump loop with a pump and no primary equipment: the loop's
// purchased supply (a CHW-METER on the loop) holds it at its heating setpoint
// (60 F) when the units take heat and at its cooling setpoint (90 F) when they
// reject it. (The plant meters a purchased supply only on a loop without
// primary equipment and simulates no heat-rejection component, so a boiler
// and a cooler on one loop cannot be run yet.) Each counted hour, after the
// plant's hour, the test sums what the units handed the loop (their heat
// rejected and taken, WCCDAT words 5 and 4, compressor input included), the
// loop's cooling and heating loads and the pump's heat, checks the units'
// heat against their delivered heat and input, and follows the zones' and the
// loop's temperatures. The year's loop balance is then worked out by hand:
//   units' net heat to the loop + pump heat = loop cooling - loop heating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "yieldset/yieldset.h"
#include "engine/plant.h"
#include "engine/plt/loop.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/zonal.h"
#include "inprocess_run.h"
#include "plant_records.h"
#include "year_inputs.h"

namespace {

using inproc::named;
using inproc::records;

using inproc::spaceCopy;
using inproc::thermostat;

using inproc::boxText;
using inproc::replaced;
namespace pw = engine::plantwords;
namespace pk = pw::kind;
namespace mw = pw::meter;
namespace lr = pw::looprec;

constexpr float kHeatSet = 68.0f, kCoolSet = 76.0f;

// The units' capacities are given: the design may size none for this box.
std::string inputText(const std::string& zoneLoop = "CW-LOOP = \"Wl\"") {
    const std::string box = boxText();
    std::string text = replaced(box, "LOADS-REPORT", spaceCopy(box, "2") + "LOADS-REPORT");
    std::string zones;
    for (const char* s : {"Box", "Box2"})
        zones += std::string("\"") + s + "-Z\" = ZONE SPACE = \"" + s +
                 "\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" " + zoneLoop +
                 " ASSIGNED-FLOW = 1100 RATED-FLOW = 1100 COOLING-CAPACITY = 36000 COOL-SH-CAP = 27000 HEATING-CAPACITY = -18000 ..\n";
    return replaced(text, "END ..",
                    thermostat("Heat", static_cast<int>(kHeatSet)) + thermostat("Cool", static_cast<int>(kCoolSet)) +
                        "\"WlPump\" = PUMP ..\n"
                        "\"Wl\" = CIRCULATION-LOOP TYPE = WLHP LOOP-PUMP = \"WlPump\" ..\n"
                        "\"Rejected\" = CHW-METER CIRCULATION-LOOP = \"Wl\" ..\n"
                        "\"Units\" = SYSTEM TYPE = HP COOLING-EIR = 0.3 HEATING-EIR = 0.3 ..\n" +
                        zones + "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nPLANT-REPORT SUMMARY = ( PS-E ) ..\nEND ..");
}

struct Year {
    int hours = 0, failed = 0, outOfBand = 0, loopOutOfRange = 0, heatingHours = 0, coolingHours = 0, takenWrong = 0;
    double rejected = 0, taken = 0, bought = 0, pumpHeat = 0, loopCool = 0, loopHeat = 0, worstRejected = 0;
    float tzMin = 999, tzMax = -999, ewtMin = 999, ewtMax = -999;
};
Year& year() {
    static Year y;
    return y;
}

// One counted hour, after the plant's hour.
void takeHour(const engine::RunState& r) {
    namespace F = engine::frame;
    namespace wc = engine::zonal::wccdat;
    namespace zs = engine::zonal::zisw;
    constexpr double kBtuPerKwh = 3412.14;
    Year& y = year();
    ++y.hours;
    const auto& w = r.sys.zonal.wccdat;
    y.rejected += w.r(wc::kRejected);
    y.taken += w.r(wc::kTaken);
    const auto& ps = r.sys.ptrsys;
    const std::int32_t nzd = ps.i(engine::ptrsys::kZoneInSystemLength);
    const std::int64_t s = ps.i(engine::ptrsys::kFirstSystem);
    const std::int64_t first = r.aa.i(s + engine::airrec::sys::kFirstZoneEntry);
    double coolIn = 0.0, heatIn = 0.0;
    for (int k = 0; k < 2; ++k) {
        const std::int64_t izd = first + k * nzd;
        const float t = r.aa.r(izd + F::zisw::kT);
        y.tzMin = std::min(y.tzMin, t);
        y.tzMax = std::max(y.tzMax, t);
        if (t < kHeatSet - 2.0f || t > kCoolSet + 2.0f) ++y.outOfBand;
        // Zone-in-system words 18 and 19: the unit's heating and cooling compressor input (kW).
        heatIn += r.aa.r(izd + zs::kHeatElec) * kBtuPerKwh;
        coolIn += r.aa.r(izd + zs::kCoolElec) * kBtuPerKwh;
    }
    const auto& sd = r.sys.systd;
    const double qc = sd.r(F::systd::kQCSys), qh = sd.r(F::systd::kQHSys);
    if (qh < -1.0) ++y.heatingHours;
    if (qc > 1.0) ++y.coolingHours;
    // By hand: heat rejected = cooling delivered (sensible + latent) + input;
    // heat taken = heating delivered (negative) + input, per unit and never a
    // gain to the loop, so the hour's sum lies between the heating delivered
    // and min(heating delivered + input, 0).
    y.worstRejected = std::max(y.worstRejected, std::fabs(w.r(wc::kRejected) - (qc + coolIn)) / std::max(1.0, qc + coolIn));
    const double taken = w.r(wc::kTaken), tol = 1.0 + 1e-4 * std::fabs(qh);
    if (taken < qh - tol || taken > std::min(qh + heatIn, 0.0) + tol) ++y.takenWrong;
    const std::int32_t loop = named(r, pk::kLoop, "Wl");
    const float ewt = r.aa.r(loop + lr::kEndOfPass);
    y.ewtMin = std::min(y.ewtMin, ewt);
    y.ewtMax = std::max(y.ewtMax, ewt);
    if (ewt < 40.0f || ewt > 110.0f) ++y.loopOutOfRange;
    // The loop's load of the hour is a positive number either way: cooling
    // in a cooling pass, heating in a heating pass.
    const float load = r.aa.r(loop + pw::loop::kLoad);
    const std::int32_t state = r.aa.i(loop + lr::kLastPassState);
    if (state == 5) y.loopCool += load;
    if (state == 3) y.loopHeat += load;
    y.pumpHeat += r.aa.r(named(r, pk::kPump, "WlPump") + pw::pump::kHeat);
    for (std::int32_t m : records(r, pk::kMeter))
        if (r.aa.i(m + mw::kType) == mw::kChilledWater) y.bought += r.aa.r(m + mw::kHourTotal);
    y.failed = r.plt.simdat.i(pw::simdat::kFailedHours);
}

TEST(WaterLoopHeatPumps, AYearOnAPurchasedSupplyLoopHoldsTheZonesAndBalancesTheLoop) {
    inproc::InProcessRun run("hp_loop_year", inputText());
    year() = {};
    const std::int32_t result = inproc::runTakingPlantHours(run, takeHour);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << inproc::listingTail(listing);
    const Year& y = year();
    ASSERT_EQ(y.hours, 8760);
    std::printf("year: units rejected %.6g taken %.6g Btu; loop cooled %.6g heated %.6g, bought %.6g, pump %.6g; "
                "zones %.1f..%.1f F, loop %.1f..%.1f F; heating %d h, cooling %d h; out of band %d\n",
                y.rejected, y.taken, y.loopCool, y.loopHeat, y.bought, y.pumpHeat, y.tzMin, y.tzMax, y.ewtMin,
                y.ewtMax, y.heatingHours, y.coolingHours, y.outOfBand);
    // Every hour settles, the evening ones too, where the units turn from
    // rejecting heat to taking it and the loop crosses from its cooling to its
    // heating setpoint.
    EXPECT_EQ(y.failed, 0) << listing.substr(listing.size() > 20000 ? listing.size() - 20000 : 0);
    // The units ran both ways: Chicago needs heat in winter, cooling in summer.
    EXPECT_GT(y.heatingHours, 500);
    EXPECT_GT(y.coolingHours, 500);
    EXPECT_LT(y.taken, -1.0e6);
    EXPECT_GT(y.rejected, 1.0e6);
    // The loop held between its heating and cooling setpoints (60 and 90 F),
    // inside the units' limits (40-110 F): never the sawtooth to 0 F.
    EXPECT_EQ(y.loopOutOfRange, 0);
    EXPECT_GE(y.ewtMin, 60.0f - 0.5f);
    EXPECT_LE(y.ewtMax, 90.0f + 0.5f);
    // The zones held within 2 F of their set-point band (68-76 F).
    EXPECT_EQ(y.outOfBand, 0) << y.tzMin << " .. " << y.tzMax;
    // Each hour the units' heat at the loop is their delivered heat with
    // their compressors' input.
    EXPECT_LT(y.worstRejected, 1e-3);
    EXPECT_EQ(y.takenWrong, 0);
    // The loop's year by hand: the heat the units and the pump gave the
    // water left it as the cooling bought, less the heating bought, within
    // the plant's load tolerance (1 %) of the heat that moved through it; the
    // meter bought both.
    const double through = y.rejected - y.taken + y.pumpHeat;
    EXPECT_NEAR(y.rejected + y.taken + y.pumpHeat, y.loopCool - y.loopHeat, 0.01 * through);
    EXPECT_NEAR(y.bought, y.loopCool + y.loopHeat, 1e-4 * y.bought);
    // The chilled-water meter's page read back by the result reader without
    // a name (group 2308, bound to the page titled "CHW Meters" by the
    // list's rule): its year total is what the meter bought hour by hour.
    const std::string list = std::string(INPROC_BIN_DIR) + "/";
    const std::string base = (run.project / "R").string();
    float total = -1.0f, named = -2.0f;
    ASSERT_EQ(KvR_GetSingleResult(list.c_str(), base.c_str(), 2308001, &total, 1, "", ""), 1);
    ASSERT_EQ(KvR_GetSingleResult(list.c_str(), base.c_str(), 2306001, &named, 1, "CHW Meters", ""), 1);
    EXPECT_EQ(total, named);
    EXPECT_NEAR(total, y.bought, 1e-3 * y.bought + 1.0);
}

// A zone of an HP system whose unit has no water loop stops the writer.
TEST(WaterLoopHeatPumps, AZoneWithoutAWaterLoopStopsTheWriter) {
    std::string what;
    try {
        inproc::InProcessRun run("hp_loop_year", inputText(""));
        run.prepare(inproc::chicagoWeather());
    } catch (const std::runtime_error& e) {
        what = e.what();
    }
    EXPECT_EQ(what, "the standard file was not written");
}

}  // namespace
