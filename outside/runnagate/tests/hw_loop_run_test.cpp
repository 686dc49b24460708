// The box heated by hot water: a residential system whose heating coil is on
// a hot-water loop with a gas boiler and a loop pump, from the Vetra input
// through the writer, the loads program, the HVAC program and the plant, over
// a January week on the project's weather year. The plant reads the loop,
// its water record and the coil's loop reference, connects the coil and
// sizes the loop from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/words.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "inprocess_run.h"

namespace {

using inproc::boxText;
using inproc::replaced;
namespace lr = engine::plantwords::looprec;

constexpr double kCoilCapacity = 24000.0;  // Btu/h, the system's HEATING-CAPACITY
constexpr double kLoopDt = 10.0;           // F, the loop's default LOOP-DESIGN-DT

std::string thermostat(const std::string& name, int t) {
    std::string v;
    for (int h = 0; h < 24; ++h) v += std::to_string(t) + " ";
    std::string days;
    for (int d = 0; d < 10; ++d) days += "\"" + name + "D\" ";
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = TEMPERATURE VALUES = ( " + v + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = TEMPERATURE DAY-SCHEDULES = ( " + days + ") ..\n\"" + name +
           "\" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

std::string inputText() {
    std::string text = replaced(boxText(), "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) +
                        "\"Gas\" = FUEL-METER TYPE = NATURAL-GAS ..\n"
                        "\"HwPump\" = PUMP ..\n"
                        "\"Hw\" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = \"HwPump\" ..\n"
                        "\"Boiler\" = BOILER TYPE = HW-BOILER HW-LOOP = \"Hw\" FUEL-METER = \"Gas\" ..\n"
                        "\"House\" = SYSTEM TYPE = RESYS SUPPLY-FLOW = 800 COOLING-CAPACITY = 24000 "
                        "COOL-SH-CAP = 18000 COOLING-EIR = 0.3 HEATING-CAPACITY = -24000 "
                        "HEAT-SOURCE = HOT-WATER HW-LOOP = \"Hw\" ..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
                        "END ..");
}

struct Design {
    bool seen = false;
    int hours = 0, loopHours = 0, boilerHours = 0;  // plant hours; hours the loop swept and the boiler closed its pass
    bool boilerThisHour = false;
    std::int32_t loopIndex = 0, systemLoopWord = 0;
    double loopFlow = 0, coilFlow = 0, capacityFactor = 0, meanT = 0;
};
Design& design() {
    static Design d;
    return d;
}

TEST(HotWaterLoop, ThePlantConnectsTheCoilAndSizesTheLoop) {
    inproc::InProcessRun run("hw_loop", inputText());
    run.prepare(inproc::chicagoWeather());
    design() = {};
    run.rs->sys.plant.mechequipDesign = [](engine::RunState& r) {
        engine::MECHEQUIP_DESIGN(r);
        const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
        const std::int32_t loop = r.aa.i(s + 165);  // the heating coil's loop
        auto& d = design();
        d.seen = true;
        d.systemLoopWord = loop;
        d.loopIndex = r.plt.ptrplt.i(engine::plantwords::ptr::first(engine::plantwords::kind::kLoop));
        if (loop <= 0) return;
        d.loopFlow = r.aa.r(loop + lr::kDesignFlow);
        d.capacityFactor = r.aa.r(loop + engine::plantwords::loopfluid::kCapacityFactor);
        d.meanT = r.aa.r(loop + lr::kDesignMean);
        const std::int32_t out = r.aa.i(loop + lr::kOutletNode);
        d.coilFlow = out > 0 ? r.aa.r(out + engine::plantwords::fluidnode::kFlow) : 0.0;
    };
    // Count the plant's hours and the hours its loop and boiler take part in.
    run.rs->sys.plant.mechequipRead = [](engine::RunState& r, int mode) {
        if (mode == 1) {
            auto loop = r.plt.families.loop, boiler = r.plt.families.boiler;
            r.plt.families.loop = [loop](engine::RunState& s, std::int32_t m, std::int32_t& rec) {
                if (m == 31) design().loopHours += s.plt.simdat.i(engine::plantwords::simdat::kPass) == 1 ? 1 : 0;
                loop(s, m, rec);
            };
            r.plt.families.boiler = [boiler](engine::RunState& s, std::int32_t m, std::int32_t& rec) {
                if ((m == 38 || m == 39) && s.plt.simdat.i(engine::plantwords::simdat::kPass) == 1) design().boilerThisHour = true;
                boiler(s, m, rec);
            };
        }
        engine::MECHEQUIP_READ(r, mode);
    };
    run.rs->sys.plant.mechequipSim = [](engine::RunState& r, int mode) {
        if (mode == 31) ++design().hours;
        design().boilerThisHour = false;
        engine::MECHEQUIP_SIM(r, mode);
        if (mode == 31 && design().boilerThisHour) ++design().boilerHours;
    };
    const std::int32_t result = engine::runSim(*run.rs);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << listing.substr(listing.size() > 6000 ? listing.size() - 6000 : 0);
    const Design& d = design();
    ASSERT_TRUE(d.seen);
    // The system's heating-coil word names the plant's (only) loop record.
    EXPECT_EQ(d.systemLoopWord, d.loopIndex);
    // The design mean of a hot-water loop: 180 F less half its 10 F difference.
    EXPECT_NEAR(d.meanT, 175.0, 1e-3);
    // Water at 175 F from published tables: 60.685 lb/ft3 (between 60.80 at
    // 170 F and 60.57 at 180 F), specific heat 1.0025 Btu/lb-F; 7.48052
    // gallons per cubic foot and 60 minutes an hour give Btu/h per gpm per F.
    const double factor = 60.685 / 7.48052 * 60.0 * 1.0025;
    EXPECT_NEAR(d.capacityFactor, factor, 0.005 * factor);
    // The loop's design flow is the coil's: capacity / (factor x difference).
    EXPECT_NEAR(d.loopFlow, kCoilCapacity / (factor * kLoopDt), 0.005 * kCoilCapacity / (factor * kLoopDt));
    EXPECT_NEAR(d.loopFlow, d.coilFlow, 1e-4 * d.coilFlow);
    // Every plant hour sweeps the loop and its boiler.
    EXPECT_GT(d.hours, 0);
    EXPECT_EQ(d.loopHours, d.hours);
    EXPECT_EQ(d.boilerHours, d.hours);
}

}  // namespace
