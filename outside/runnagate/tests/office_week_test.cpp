// The office example (examples/office.inp) over a January week, hour by
// hour, in-process: a packaged variable-volume system with hot-water reheat
// and a hot-water baseboard in each of its five zones on a loop with a gas
// boiler and its pump, and a gas domestic water heater on a service loop.
// Checked against the balance of the loop: the heat the boiler and the pump
// give equals what the five reheat coils and the five baseboards take (their
// returned loads), the boiler's fuel follows its
// curves by hand, and the gas meter carries the boiler's and the heater's
// fuel; no plant hour fails to converge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/boiler.h"
#include "engine/plt/bypass.h"
#include "engine/plt/circuit.h"
#include "engine/plt/coils.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/runstate.h"
#include "inprocess_run.h"

namespace {

using inproc::replaced;
namespace lr = engine::plantwords::looprec;
namespace bo = engine::plantwords::boiler;
namespace dw = engine::plantwords::dwheater;
namespace pu = engine::plantwords::pump;
namespace fn = engine::plantwords::fluidnode;
namespace cr = engine::plantwords::circuitrec;
namespace pk = engine::plantwords::kind;
namespace mw = engine::plantwords::meter;

struct Hour {
    int passes = 0, failed = 0, coils = 0;
    double returned = 0, boilerLoad = 0, pumpHeat = 0, fuel = 0, capacity = 0, tout = 0, tin = 0, inFlow = 0, cp = 0;
    double boilerMeter = 0, heaterMeter = 0, gasMeter = 0;
};
std::vector<Hour>& hours() {
    static std::vector<Hour> h;
    return h;
}

double nodeValue(const engine::RunState& r, std::int32_t n) { return n > 0 ? r.aa.r(n + engine::node::kSecondVar) : 0.0; }

TEST(OfficeExample, AJanuaryWeekHourByHour) {
    const std::string text = replaced(inproc::slurp(inproc::sourcePath("examples/office.inp")),
                                      "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
    inproc::InProcessRun run("office_week", text);
    run.prepare(inproc::chicagoWeather());
    hours().clear();
    run.rs->sys.plant.mechequipSim = [](engine::RunState& r, int mode) {
        engine::MECHEQUIP_SIM(r, mode);
        if (mode != 31) return;
        Hour h;
        h.passes = r.plt.simdat.i(engine::plantwords::simdat::kPass);
        h.failed = r.plt.simdat.i(engine::plantwords::simdat::kFailedHours);
        // The hot-water loop is the first loop of the input.
        const std::int32_t loop = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kLoop));
        const std::int32_t boiler = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kBoiler));
        const std::int32_t pump = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kPump));
        const std::int32_t heater = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kWaterHeater));
        // The coils' returned loads, on the nodes hanging on the return
        // circuit's inlet (each weighted by its zone multiplier).
        const std::int32_t in = r.aa.i(r.aa.i(loop + lr::kReturnCircuit) + cr::kInletNode);
        const std::int32_t list = r.aa.i(in + engine::node::kLink);
        for (std::int32_t k = 1; list > 0 && k <= engine::listCount(r, list); ++k) {
            const std::int32_t n = engine::listItem(r, list, k);
            h.returned += r.aa.r(n + engine::node::kWeight) * r.aa.r(n + engine::plantwords::coil::cnode::kLoad);
            ++h.coils;
        }
        h.boilerLoad = r.aa.r(boiler + bo::kLoad);
        h.fuel = r.aa.r(boiler + bo::kFuelInput);
        h.capacity = r.aa.r(boiler + bo::kDesignCapacity);
        h.pumpHeat = r.aa.r(pump + pu::kHeat);
        h.tout = r.aa.r(r.aa.i(loop + lr::kOutletNode) + fn::kTemperature);
        h.inFlow = r.aa.r(r.aa.i(loop + lr::kInletNode) + fn::kFlow);
        h.tin = r.aa.r(r.aa.i(loop + lr::kInletNode) + fn::kTemperature);
        h.cp = r.aa.r(loop + engine::plantwords::loopfluid::kCapacityFactor);
        h.boilerMeter = nodeValue(r, r.aa.i(boiler + bo::kFuelMeter));
        h.heaterMeter = nodeValue(r, r.aa.i(heater + dw::kFuelMeter));
        for (std::int32_t m = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kMeter)); m > 0; m = r.aa.i(m + mw::kNext))
            if (r.aa.i(m + mw::kType) == mw::kFuelMeter) h.gasMeter += r.aa.r(m + mw::kHourTotal);
        hours().push_back(h);
    };
    const std::int32_t result = engine::runSim(*run.rs);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << listing.substr(listing.size() > 6000 ? listing.size() - 6000 : 0);
    EXPECT_EQ(listing.find("convergence failure"), std::string::npos);
    const auto& hs = hours();
    ASSERT_GT(hs.size(), 168u);
    double taken = 0, given = 0, boilerFuel = 0, heaterFuel = 0, gas = 0;
    int heating = 0;
    for (std::size_t k = 0; k < hs.size(); ++k) {
        const Hour& h = hs[k];
        const std::string at = "plant call " + std::to_string(k);
        EXPECT_EQ(h.coils, 10) << at;  // a reheat coil and a baseboard in each zone
        EXPECT_LE(h.passes, 20) << at;
        EXPECT_EQ(h.failed, 0) << at;
        // The heat into the loop against what its coils take, in hours the
        // loop's supply and return held (no heat stored in or taken from the
        // water: the office's return circuit holds some 45 gallons, and a
        // morning start that cools its return by 7.5 F gives up about
        // 2,800 Btu of it; 0.5 F is some 190 Btu), within the plant's load
        // (1 %) and temperature (0.1 F) tolerances.
        const bool steady =
            k > 0 && std::fabs(hs[k - 1].tout - h.tout) < 0.01 && std::fabs(hs[k - 1].tin - h.tin) < 0.5;
        if (h.returned < 0.0 && steady) {
            ++heating;
            const double tolerance = 0.01 * -h.returned + h.inFlow * h.cp * 0.1;
            EXPECT_NEAR(h.boilerLoad + h.pumpHeat, -h.returned, tolerance) << at;
            taken += -h.returned;
            given += h.boilerLoad + h.pumpHeat;
        }
        // Fuel by hand: the boiler's given 150,000 Btu/h, heat-input ratio
        // 1.25, HIR-FPLR (x + 0.025) / 1.025, cycling below 0.25.
        EXPECT_NEAR(h.capacity, 150000.0, 1.0);
        const double ratio = h.boilerLoad / h.capacity;
        double expected = 0.0;
        if (ratio > 0.0) {
            const double plr = std::max(ratio, 0.25), rf = std::min(1.0, ratio / 0.25);
            expected = h.capacity * 1.25 * (plr + 0.025) / 1.025 * rf;
        }
        EXPECT_NEAR(h.fuel, expected, 1.0 + 0.001 * expected) << at;
        // The boiler's meter node holds the fuel of its last accepted pass
        // (a return sweep that changes it by less than the plant's 1 % load
        // tolerance restores it), so it may differ from the last pass's fuel
        // by that much.
        EXPECT_NEAR(h.boilerMeter, h.fuel, 1.0 + 0.01 * h.fuel) << at;
        // The gas meter: the boiler's fuel and the water heater's (its
        // total, like the boiler's node, is that of the last accepted pass:
        // within 0.1 %).
        EXPECT_NEAR(h.gasMeter, h.boilerMeter + h.heaterMeter, 1.0 + 1e-3 * h.gasMeter) << at;
        boilerFuel += h.boilerMeter;
        heaterFuel += h.heaterMeter;
        gas += h.gasMeter;
    }
    EXPECT_GT(heating, 50);
    EXPECT_NEAR(given, taken, 0.005 * taken);
    EXPECT_GT(heaterFuel, 0.0);
    EXPECT_NEAR(gas, boilerFuel + heaterFuel, 1e-5 * gas);
    std::printf("office, January week: %zu plant calls, %d heating hours at a steady supply, coils %.4g Btu, "
                "boiler and pump %.4g Btu, boiler fuel %.4g Btu, water heater fuel %.4g Btu\n",
                hs.size(), heating, taken, given, boilerFuel, heaterFuel);
}

}  // namespace
