// Two refrigeration systems in cascade through a whole year in-process: the
// example store's rack (R-22, two compressors, an air-cooled condenser, the
// dairy and meat cases) also cools the condenser of a low-temperature system
// (a freezer case on its own suction group and compressor). That condenser
// is refrigerant-cooled: its cooling side takes liquid from the rack's
// liquid circuit and returns the evaporated gas through the rack's suction
// circuit. The low system's record comes first in the input, so the order
// the plant visits them in is the sort's, not the file's.
//
// After every counted plant hour the test works out, from the records:
// - the low system's balance: the cascade condenser's heat rejected equals
//   the freezer's coil load plus the low compressor's electric energy
//   (x 3412.14 Btu/kWh);
// - the cascade itself: the heat the rack's refrigerant takes up between the
//   condenser's two cooling nodes ((h - h_ref) x flow out less in) equals
//   that heat rejected: the upper system's load is the lower one's rejection;
// - the rack's balance: its air-cooled condenser rejects the dairy and meat
//   coil loads, the cascade's load and its compressors' electric energy;
// - the rack's suction circuit carries the cases' and the cascade's
//   refrigerant (and its compressors pump it), its liquid circuit supplies
//   the same flows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/compression_words.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/fixture_words.h"
#include "engine/rfg/network.h"
#include "engine/rfg/system.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "plant_records.h"

namespace {

using inproc::named;
using inproc::records;
using inproc::replaced;
namespace pw = engine::plantwords;
namespace pk = pw::kind;
namespace nw = rfgwords::node;
namespace cw = rfgwords::condenser;
constexpr double kBtuPerKwh = 3412.14;

// The store with the low-temperature system added. Its compressor curves are
// rated at -20 F suction and 30 F condensing (1.0 there), so capacity and
// power stay positive over the condensing range the cascade gives it.
std::string inputText() {
    std::string s = inproc::slurp(inproc::sourcePath("examples/store.inp"));
    s = replaced(s, "\"Rack\" = REFG-SYSTEM",
                 "\"Low\" = REFG-SYSTEM REFRIGERANT = \"R-22\" DESIGN-COND-T = 50\n"
                 "   ELEC-METER = \"Refg\" REPORT-PS-H = YES ..\n"
                 "\"Rack\" = REFG-SYSTEM");
    return replaced(
        s, "SYSTEMS-REPORT",
        "\"LowCapFT\" = CURVE-FIT TYPE = BI-QUADRATIC INPUT-TYPE = COEFFICIENTS\n"
        "   COEFFICIENTS = ( 1.68 0.025 0 -0.006 0 0 ) ..\n"
        "\"LowPowFT\" = CURVE-FIT TYPE = BI-QUADRATIC INPUT-TYPE = COEFFICIENTS\n"
        "   COEFFICIENTS = ( 0.6 0.01 0 0.02 0 0 ) ..\n"
        "\"L-Liquid\" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = \"Low\" ..\n"
        "\"L-Discharge\" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = \"Low\" ..\n"
        "\"L-Group\" = SUCTION-GROUP REFG-SYSTEM = \"Low\" DISCHARGE-CKT = \"L-Discharge\"\n"
        "   SUCTION-CTRL = FIXED SUCTION-SETPT-T = -20 THROTTLE-RANGE = 4 CYCLE-LAST-STAGE = YES\n"
        "   AUX-METER = \"Refg\" ..\n"
        "\"L-Suction\" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = \"L-Group\" ..\n"
        "\"L-Comp\" = COMPRESSOR SUCTION-GROUP = \"L-Group\" CAPACITY = 150 POWER = 1.2\n"
        "   RATED-SUCTION-T = -20 RATED-COND-T = 30 RATED-SUPERHEAT = 10\n"
        "   CAP-FT = \"LowCapFT\" POWER-FT = \"LowPowFT\" ELEC-METER = \"Refg\" ..\n"
        "\"Cascade\" = CONDENSER TYPE = REFG-COOLED REFG-SYSTEM = \"Low\" DESIGN-APPROACH = 10\n"
        "   LEAVING-SUPERHT = 5 SUPPLY-CKT = \"Liquid\" RETURN-CKT = \"Suction\" COOLING-CTRL = SUCTION\n"
        "   AUX-METER = \"Refg\" REPORT-PS-H = YES ..\n"
        "\"Freezer\" = REFG-FIXTURE ZONE = \"Box-Z\" LIQUID-CKT = \"L-Liquid\" SUCTION-CKT = \"L-Suction\"\n"
        "   SIZE = 16 RATED-CASE-T = -10 CASE-T = -10 RATING-T = 75 RATING-RH = 55\n"
        "   COND-LOAD/SIZE = 100 INF-LOAD/SIZE = 450 LIGHT-A-KW/SIZE = 0.02 LIGHT-A-ZONE-FR = 0.5\n"
        "   FAN-KW/SIZE = 0.01 PRODUCT-CAP/SIZE = 200 PRODUCT-APPROACH = 0.2\n"
        "   DEFROST-TYPE = 1 DEFROST-Q/SIZE = 1500 DEFROST-INIT = 1 DEFROST-SCH = \"Defrost\"\n"
        "   DEFROST-TERM = 1 DEFROST-DURATION = 30 DEFROSTS/DAY = 4 FANS-OFF-DEF = NO\n"
        "   ELEC-METER = \"Refg\" AUX-METER = \"Refg\" REPORT-PS-H = YES ..\n"
        "SYSTEMS-REPORT");
}

float R(const engine::RunState& r, std::int64_t p, int w) { return r.aa.r(p + w); }
std::int32_t I(const engine::RunState& r, std::int64_t p, int w) { return r.aa.i(p + w); }
double weighted(const engine::RunState& r, std::int32_t n, int w) {
    return n > 0 ? static_cast<double>(R(r, n, w)) * R(r, n, engine::node::kWeight) : 0.0;
}

// The coil's load on the refrigerant: suction heat less liquid heat.
double coilLoad(const engine::RunState& r, std::int32_t fixture) {
    const std::int32_t c = I(r, fixture, rfgwords::fixture::kCoil);
    return weighted(r, I(r, c, rfgwords::aircoil::kSuctionNode), nw::kHeat) -
           weighted(r, I(r, c, rfgwords::aircoil::kLiquidNode), nw::kHeat);
}
double coilFlow(const engine::RunState& r, std::int32_t fixture) {
    return weighted(r, I(r, I(r, fixture, rfgwords::fixture::kCoil), rfgwords::aircoil::kSuctionNode), nw::kFlow);
}
double compressorKw(const engine::RunState& r, const char* name) {
    return R(r, named(r, pk::kCompressor, name), rfgwords::compressor::kHourKw);
}
double compressorFlow(const engine::RunState& r, const char* name) {
    return weighted(r, I(r, named(r, pk::kCompressor, name), rfgwords::compressor::kOutletNode), nw::kFlow);
}
double circuitFlow(const engine::RunState& r, const char* name) {
    return weighted(r, I(r, named(r, pk::kRefgCircuit, name), rfgwords::circuit::kOutNode), nw::kFlow);
}

// A hourly balance kept over the year: its two sides summed, the settled
// hours off by more than 1 % and the worst of them.
struct Balance {
    double left = 0, right = 0, worst = 0;
    int off = 0, firstOff = 0;
    void take(double a, double b, bool settled, int hour, double floor = 1.0) {
        left += a;
        right += b;
        const double d = std::fabs(a - b) / std::max(std::fabs(b), floor);
        if (!settled) return;
        worst = std::max(worst, d);
        if (d > 0.01 && off++ == 0) firstOff = hour;
    }
};

struct Year {
    int hours = 0, unsettled = 0, failedSeen = 0, cascadeHours = 0;
    Balance lowBalance, cascadeBalance, rackBalance;
    // Flows: settled hours whose circuit or compressors are off the loads'
    // flows by more than 0.01 lb/hr + 1 %.
    int badSuction = 0, badLiquid = 0, badCompressors = 0, badLowFlow = 0;
    double cascadeFlow = 0, lowKwh = 0, rackKwh = 0, freezer = 0, cases = 0, cascadeLoad = 0;
    double lowestLowCondT = 1e30, highestLowCondT = -1e30;
    // The sort, as the plant's hours see it: the systems in file order, the
    // systems of the two condensers, their levels and the list the plant
    // visits them in.
    std::vector<std::int32_t> systemsInFile, order;
    std::int32_t low = 0, rack = 0, lowLevel = 0, rackLevel = 0;
};
Year& year() {
    static Year y;
    return y;
}

// Flows of two systems that exchange refrigerant settle together within the
// plant's flow tolerance (0.01 of the flow): each system's pass takes the
// other's last flow once the change is within it.
bool near(double a, double b) { return std::fabs(a - b) <= 0.01 + 0.01 * std::fabs(b); }

void takeHour(const engine::RunState& r) {
    Year& y = year();
    const int failed = r.plt.simdat.i(pw::simdat::kFailedHours);
    const bool settled = failed == y.failedSeen;
    y.failedSeen = failed;
    if (!settled) ++y.unsettled;
    ++y.hours;
    const int hour = y.hours;
    const std::int32_t cascade = named(r, pk::kCondenser, "Cascade"), air = named(r, pk::kCondenser, "Condenser");
    const std::int32_t freezer = named(r, pk::kFixture, "Freezer");
    if (hour == 1) {
        // The systems' records carry no name: each is its condenser's system.
        y.systemsInFile = records(r, pk::kRefgSystem);
        y.low = I(r, cascade, cw::kOwnSystem);
        y.rack = I(r, air, cw::kOwnSystem);
        y.lowLevel = I(r, y.low, rfgwords::system::kLevel);
        y.rackLevel = I(r, y.rack, rfgwords::system::kLevel);
        const std::int32_t list = r.rfg.listsr.i(engine::listsr::kSystems);
        for (std::int32_t k = 1; k <= engine::listCount(r, list); ++k) y.order.push_back(engine::listItem(r, list, k));
    }
    // The low system.
    const double lowKw = compressorKw(r, "L-Comp");
    const double rejectedLow = R(r, cascade, cw::kRejection);
    const double freezerLoad = coilLoad(r, freezer);
    y.lowBalance.take(rejectedLow, freezerLoad + lowKw * kBtuPerKwh, settled, hour);
    // The cascade: the rack's refrigerant takes up what the low system rejects.
    const std::int32_t in = I(r, cascade, cw::kCoolIn), out = I(r, cascade, cw::kCoolOut);
    const double gain = weighted(r, out, nw::kHeat) - weighted(r, in, nw::kHeat);
    y.cascadeBalance.take(gain, rejectedLow, settled, hour);
    if (gain > 0.0) ++y.cascadeHours;
    // The rack.
    const double rackKw = compressorKw(r, "Comp-1") + compressorKw(r, "Comp-2");
    const double cases = coilLoad(r, named(r, pk::kFixture, "Dairy")) + coilLoad(r, named(r, pk::kFixture, "Meat"));
    y.rackBalance.take(R(r, air, cw::kRejection), cases + gain + rackKw * kBtuPerKwh, settled, hour);
    // Flows of the rack: the cases' coils and the cascade's cooling side.
    const double coolFlow = weighted(r, out, nw::kFlow);
    const double loads = coilFlow(r, named(r, pk::kFixture, "Dairy")) + coilFlow(r, named(r, pk::kFixture, "Meat")) + coolFlow;
    const double pumped = compressorFlow(r, "Comp-1") + compressorFlow(r, "Comp-2");
    if (settled) {
        if (!near(circuitFlow(r, "Suction"), loads)) ++y.badSuction;
        if (!near(circuitFlow(r, "Liquid"), weighted(r, in, nw::kFlow) + loads - coolFlow)) ++y.badLiquid;
        if (!near(pumped, loads)) ++y.badCompressors;
        if (!near(compressorFlow(r, "L-Comp"), coilFlow(r, freezer))) ++y.badLowFlow;
    }
    y.cascadeFlow += coolFlow;
    y.lowKwh += lowKw;
    y.rackKwh += rackKw;
    y.freezer += freezerLoad;
    y.cases += cases;
    y.cascadeLoad += gain;
    const double tc = R(r, cascade, cw::kCondT);
    y.lowestLowCondT = std::min(y.lowestLowCondT, tc);
    y.highestLowCondT = std::max(y.highestLowCondT, tc);
}

TEST(RefgCascadeYear, TheRackCarriesTheLowSystemsRejection) {
    inproc::InProcessRun run("refg_cascade_year", inputText());
    year() = {};
    const std::int32_t result = inproc::runTakingPlantHours(run, takeHour);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << inproc::listingTail(listing);
    EXPECT_EQ(listing.find("***ERROR"), std::string::npos);
    const Year& y = year();
    ASSERT_EQ(y.hours, 8760);
    std::printf("year: freezer %.6g Btu, low compressor %.6g kWh, cascade %.6g Btu (%.6g lb), cases %.6g Btu, "
                "rack compressors %.6g kWh; low condensing %.2f..%.2f F; %d unsettled hours\n",
                y.freezer, y.lowKwh, y.cascadeLoad, y.cascadeFlow, y.cases, y.rackKwh, y.lowestLowCondT,
                y.highestLowCondT, y.unsettled);

    // The sort: the low system (first in the file) is cooled by the rack, so
    // it comes one level after it and the plant visits the rack first.
    EXPECT_EQ(y.systemsInFile, (std::vector<std::int32_t>{y.low, y.rack})) << "the low system's record is first";
    EXPECT_EQ(y.rackLevel, 1);
    EXPECT_EQ(y.lowLevel, 2);
    EXPECT_EQ(y.order, (std::vector<std::int32_t>{y.rack, y.low}));

    // The cascade works all year: every hour the freezer's heat reaches the
    // rack through it, and the low system condenses above the 15 F the rack
    // holds its suction at (heat flows from the condensing to the
    // evaporating refrigerant), far below its 50 F design: its condenser,
    // sized for a 10 F approach at the design load, floats down to the
    // suction it is given.
    EXPECT_EQ(y.cascadeHours, 8760);
    ASSERT_GT(y.freezer, 1.0e7);
    ASSERT_GT(y.lowKwh, 100.0);
    EXPECT_GT(y.lowestLowCondT, 15.0);
    EXPECT_LT(y.highestLowCondT, 50.0);

    // Each balance, hour by hour in every settled hour (1 %) and over the
    // year (0.5 %).
    EXPECT_EQ(y.lowBalance.off, 0) << "first hour " << y.lowBalance.firstOff << ", worst " << y.lowBalance.worst;
    EXPECT_EQ(y.cascadeBalance.off, 0) << "first hour " << y.cascadeBalance.firstOff << ", worst " << y.cascadeBalance.worst;
    EXPECT_EQ(y.rackBalance.off, 0) << "first hour " << y.rackBalance.firstOff << ", worst " << y.rackBalance.worst;
    EXPECT_NEAR(y.lowBalance.left / y.lowBalance.right, 1.0, 0.005);
    EXPECT_NEAR(y.cascadeBalance.left / y.cascadeBalance.right, 1.0, 0.005);
    EXPECT_NEAR(y.rackBalance.left / y.rackBalance.right, 1.0, 0.005);
    // The two balances chained: the rack rejects every case's coil load and
    // both systems' compressor energy.
    EXPECT_NEAR(y.rackBalance.left, y.cases + y.freezer + (y.rackKwh + y.lowKwh) * kBtuPerKwh,
                0.005 * y.rackBalance.left);
    // The rack's suction circuit carries the cases' and the cascade's flows,
    // its compressors pump them, its liquid circuit supplies them; the low
    // compressor pumps the freezer's.
    EXPECT_EQ(y.badSuction, 0);
    EXPECT_EQ(y.badLiquid, 0);
    EXPECT_EQ(y.badCompressors, 0);
    EXPECT_EQ(y.badLowFlow, 0);
    EXPECT_LT(y.unsettled, 8760 / 100);
    EXPECT_NE(listing.find("PS-H Loads and Energy Usage for     Cascade"), std::string::npos);
    EXPECT_NE(listing.find("PS-H Loads and Energy Usage for     Freezer"), std::string::npos);
}

}  // namespace
