// The box's chilled water made by a refrigerant-cooled chiller, over a year
// in-process: a single-zone reheat system (electric heat) whose cooling coil
// is on a chilled-water loop with a pump; the loop's only equipment is a
// CHILLER TYPE = REFG-HX whose evaporator is fed from the liquid circuit of a
// refrigeration system (R-22, a suction group of two compressors, an
// air-cooled condenser) and returns its vapour through the group's suction
// circuit. Each counted hour the test keeps the chiller's load, the coil's
// load and the pump's heat, the refrigerant enthalpy flow the chiller's two
// refrigerant nodes carry, the condenser's rejection, the compressors' and
// fans' power and the electric meter, and checks the year's balances.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/chiller.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/rfg/compression_words.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/network.h"
#include "engine/rfg/system.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "plant_records.h"
#include "year_inputs.h"

namespace {

using inproc::named;
using inproc::records;
using inproc::replaced;
namespace pw = engine::plantwords;
namespace pk = pw::kind;
namespace ch = pw::chiller;
namespace nw = rfgwords::node;
namespace sg = rfgwords::suctiongroup;
constexpr double kBtuPerKwh = 3412.14;

// The R-22 saturation table of the example store.
std::string refrigerant() {
    const std::string store = inproc::slurp(inproc::sourcePath("examples/store.inp"));
    const auto a = store.find("\"R-22\" = REFRIGERANT");
    const auto b = store.find("\n   ..", a);
    return store.substr(a, b + 6 - a) + "\n";
}

// The chilled-water loop of the box on the chiller; `chiller` is the
// CHILLER's keywords after its loop and circuits.
std::string inputText(const std::string& chiller = "REPORT-PS-H = YES ..\n") {
    return replaced(
        inproc::boxText(), "END ..",
        inproc::thermostat("Heat", 68) + inproc::thermostat("Cool", 76) +
            "\"Elec\" = ELEC-METER TYPE = UTILITY ..\n"
            "MASTER-METERS MSTR-ELEC-METER = \"Elec\" ..\n"
            "\"ChwPump\" = PUMP REPORT-PS-H = YES ..\n"
            "\"Chw\" = CIRCULATION-LOOP TYPE = CHW LOOP-PUMP = \"ChwPump\" PIPE-HEAD = 20 ..\n" +
            refrigerant() +
            "\"CapFT\" = CURVE-FIT TYPE = BI-QUADRATIC INPUT-TYPE = COEFFICIENTS\n"
            "   COEFFICIENTS = ( 1.255 0.025 0 -0.006 0 0 ) ..\n"
            "\"PowFT\" = CURVE-FIT TYPE = BI-QUADRATIC INPUT-TYPE = COEFFICIENTS\n"
            "   COEFFICIENTS = ( -0.1895 0.003 0 0.0109 0 0 ) ..\n"
            "\"Rack\" = REFG-SYSTEM REFRIGERANT = \"R-22\" DESIGN-COND-T = 105\n"
            "   COND-SETPT-CTRL = FIXED COND-SETPT-T = 90 ELEC-METER = \"Elec\" ..\n"
            "\"Liquid\" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = \"Rack\" ..\n"
            "\"Discharge\" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = \"Rack\" ..\n"
            "\"Group\" = SUCTION-GROUP REFG-SYSTEM = \"Rack\" DISCHARGE-CKT = \"Discharge\"\n"
            "   SUCTION-CTRL = FIXED SUCTION-SETPT-T = 30 THROTTLE-RANGE = 4 CYCLE-LAST-STAGE = YES\n"
            "   AUX-METER = \"Elec\" ..\n"
            "\"Suction\" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = \"Group\" ..\n"
            "\"Comp-1\" = COMPRESSOR SUCTION-GROUP = \"Group\" CAPACITY = 250 POWER = 1.9\n"
            "   RATED-SUCTION-T = 15 RATED-COND-T = 105 RATED-SUPERHEAT = 10\n"
            "   CAP-FT = \"CapFT\" POWER-FT = \"PowFT\" ELEC-METER = \"Elec\" ..\n"
            "\"Comp-2\" = COMPRESSOR SUCTION-GROUP = \"Group\" CAPACITY = 150 POWER = 1.15\n"
            "   RATED-SUCTION-T = 15 RATED-COND-T = 105 RATED-SUPERHEAT = 10\n"
            "   CAP-FT = \"CapFT\" POWER-FT = \"PowFT\" ELEC-METER = \"Elec\" ..\n"
            "\"Condenser\" = CONDENSER TYPE = AIR-COOLED REFG-SYSTEM = \"Rack\" CAPACITY = 90000\n"
            "   RATED-TD = 15 DESIGN-AIR-FLOW = 9000 FAN-KW = 0.75 NUMBER-OF-FANS = 2\n"
            "   FAN-CTRL = VARIABLE-SPEED FAN-METER = \"Elec\" AUX-METER = \"Elec\" ..\n"
            "\"Chiller\" = CHILLER TYPE = REFG-HX CHW-LOOP = \"Chw\" LIQUID-CKT = \"Liquid\"\n"
            "   SUCTION-CKT = \"Suction\" ELEC-INPUT-RATIO = 0.25 ELEC-METER = \"Elec\" " +
            chiller +
            "\"Central\" = SYSTEM TYPE = SZRH SUPPLY-FLOW = 800 HEAT-SOURCE = ELECTRIC\n"
            "   CHW-LOOP = \"Chw\" COOLING-CAPACITY = 24000 COOL-SH-CAP = 18000 HEATING-CAPACITY = -24000 ..\n"
            "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
            "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\n"
            "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-H ) ..\n"
            "END ..");
}

float R(const engine::RunState& r, std::int64_t p, int w) { return r.aa.r(p + w); }
std::int32_t I(const engine::RunState& r, std::int64_t p, int w) { return r.aa.i(p + w); }
double weighted(const engine::RunState& r, std::int32_t n, int w) {
    return n > 0 ? static_cast<double>(R(r, n, w)) * R(r, n, engine::node::kWeight) : 0.0;
}

// Sums over the counted hours of the year.
struct Year {
    int hours = 0, failed = 0, cooling = 0;
    double chillerLoad = 0, chwCoil = 0, pumpHeat = 0, refgGain = 0, rejected = 0, compressorKwh = 0;
    double meter = 0, elecParts = 0, chillerMeterHours = 0, refgFlow = 0;
    double suctionLow = 1e9, suctionHigh = -1e9, midLow = 1e9, midHigh = -1e9;  // hours with suction flow
    int liquidBelowSuction = 0;  // hours the condensing temperature is below the suction temperature
    int offBalance = 0;  // hours whose heat rejected is off the refrigerant gain plus compressor energy by > 1 %
    double worstGain = 0;  // worst hourly |water load - refrigerant gain| / load
    double worstCarried = 0;  // worst hourly |water load - (h vapour - h liquid) x flow| / load
    double worstRejection = 0;  // worst hourly |heat rejected - gain - compressor energy| / (gain + compressor energy)
};
Year& year() {
    static Year y;
    return y;
}

void takeHour(const engine::RunState& r) {
    Year& y = year();
    ++y.hours;
    const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
    y.chwCoil += r.aa.r(s + 978);
    const std::int32_t c = named(r, pk::kSecondaryChiller, "Chiller");
    const double load = R(r, c, ch::kLoad);
    y.chillerLoad += load;
    const double gain = weighted(r, I(r, c, ch::kRefgOutlet), nw::kHeat) - weighted(r, I(r, c, ch::kRefgInlet), nw::kHeat);
    y.refgGain += gain;
    y.refgFlow += R(r, I(r, c, ch::kRefgOutlet), nw::kFlow);
    if (load > 100.0) {
        ++y.cooling;
        y.worstGain = std::max(y.worstGain, std::fabs(load - gain) / load);
        // What the refrigerant carries: its flow times the enthalpy it
        // leaves with less that of the liquid the liquid circuit delivers.
        const std::int32_t out = I(r, c, ch::kRefgOutlet), liquid = I(r, I(r, c, ch::kRefgInlet), engine::node::kLink);
        const double carried = (R(r, out, nw::kEnthalpy) - R(r, liquid, nw::kEnthalpy)) * static_cast<double>(R(r, out, nw::kFlow));
        y.worstCarried = std::max(y.worstCarried, std::fabs(load - carried) / load);
    }
    y.chillerMeterHours += std::fabs(static_cast<double>(R(r, I(r, c, ch::kElecMeter), engine::node::kSecondVar)));
    y.pumpHeat += R(r, named(r, pk::kPump, "ChwPump"), pw::pump::kHeat);
    double rejected = 0, kw = 0;
    for (std::int32_t k : records(r, pk::kCondenser)) {
        rejected += R(r, k, rfgwords::condenser::kRejection);
        y.elecParts += R(r, k, rfgwords::condenser::kFanKwHour) + R(r, k, rfgwords::condenser::kPumpKwHour);
    }
    for (std::int32_t k : records(r, pk::kCompressor)) kw += R(r, k, rfgwords::compressor::kHourKw);
    y.rejected += rejected;
    y.compressorKwh += kw;
    const double hourIn = gain + kw * kBtuPerKwh;
    if (std::fabs(rejected - hourIn) > 0.01 * std::max(hourIn, 1.0)) ++y.offBalance;
    y.worstRejection = std::max(y.worstRejection, std::fabs(rejected - hourIn) / std::max(hourIn, 1.0));
    y.elecParts += kw + r.aa.r(s + 423) + R(r, named(r, pk::kPump, "ChwPump"), pw::pump::kKw);
    for (std::int32_t m : records(r, pk::kMeter))
        if (I(r, m, pw::meter::kType) == pw::meter::kElectric) y.meter += R(r, m, pw::meter::kHourTotal);
    y.failed = r.plt.simdat.i(pw::simdat::kFailedHours);
    const std::int32_t g = named(r, pk::kSuctionGroup, "Group");
    if (R(r, I(r, g, sg::kSuctionNode), nw::kFlow) > 0.0f) {
        const double ts = R(r, g, sg::kSuctionT), mid = R(r, g, sg::kMidpoint);
        y.suctionLow = std::min(y.suctionLow, ts);
        y.suctionHigh = std::max(y.suctionHigh, ts);
        y.midLow = std::min(y.midLow, mid);
        y.midHigh = std::max(y.midHigh, mid);
        const std::int32_t out = I(r, named(r, pk::kRefgSystem, "Rack"), rfgwords::system::kOutletNode);
        if (R(r, out, nw::kPressure) < R(r, I(r, g, sg::kSuctionNode), nw::kPressure)) ++y.liquidBelowSuction;
    }
}

TEST(RefgChillerYear, TheChillerCarriesTheLoopAndTheRefrigerationSystemCarriesTheChiller) {
    inproc::InProcessRun run("refg_chiller_year", inputText());
    year() = {};
    const std::int32_t result = inproc::runTakingPlantHours(run, takeHour);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << inproc::listingTail(listing);
    EXPECT_EQ(listing.find("***ERROR"), std::string::npos);
    const Year& y = year();
    ASSERT_EQ(y.hours, 8760);
    std::printf("year: chiller %.6g Btu, coil %.6g + pump %.6g; refrigerant gain %.6g; rejected %.6g; compressors %.6g kWh; "
                "meter %.6g kWh (parts %.6g); %d off-balance hours; %d cooling hours (worst hourly balance %.3g); %d failed hours\n",
                y.chillerLoad, y.chwCoil, y.pumpHeat, y.refgGain, y.rejected, y.compressorKwh, y.meter, y.elecParts, y.offBalance, y.cooling,
                y.worstGain, y.failed);
    ASSERT_GT(y.chwCoil, 1.0e6);
    // The chiller's load is the coil's plus the pump's heat (the plant's
    // load tolerance, 1 %).
    EXPECT_NEAR(y.chillerLoad, y.chwCoil + y.pumpHeat, 0.01 * y.chwCoil);
    // The refrigeration system carries it: each hour the refrigerant gains
    // between the chiller's two refrigerant nodes what the water loses, and
    // over the year the condenser rejects that plus the compressors'
    // electric energy (1 %; the ratio is recorded).
    EXPECT_LT(y.worstGain, 1e-3);
    EXPECT_NEAR(y.refgGain, y.chillerLoad, 1e-3 * y.chillerLoad);
    const double in = y.refgGain + y.compressorKwh * kBtuPerKwh;
    EXPECT_NEAR(y.rejected / in, 1.0, 0.01);
    // The compressors' electricity is on the electric meter, which carries
    // exactly the system's fans and zone, the pump, the compressors and the
    // condenser's fans; the chiller's own electric node carries nothing in
    // the hours.
    EXPECT_GT(y.compressorKwh, 100.0);
    EXPECT_NEAR(y.meter, y.elecParts, 1e-5 * y.meter);
    EXPECT_EQ(y.chillerMeterHours, 0.0);
    // The plant settles in all but under 1 % of the hours.
    EXPECT_LT(y.failed, 8760 / 100);
    EXPECT_NE(listing.find("REPORT- PS-H Loads and Energy Usage for     Chiller "), std::string::npos);
    EXPECT_NE(listing.find("TYPE REFG-HX                LOOP Chw"), std::string::npos);
    // Its year line: the load (MBtu, three decimals) and the refrigerant
    // (lb, one decimal) the test summed hour by hour.
    const auto line = inproc::yearLine(listing, "Chiller");
    ASSERT_GE(line.size(), 2u);
    EXPECT_NEAR(line[0], y.chillerLoad * 1e-6, 0.0005 + 1e-5 * y.chillerLoad * 1e-6);
    EXPECT_NEAR(line[1], y.refgFlow, 0.05 + 1e-5 * y.refgFlow);
    // And hour by hour: the chiller runs on its loop between the
    // refrigeration system's load and supply passes, and the flow it asks
    // for reaches the compressors and the condenser before the plant's hour
    // settles. The refrigerant flows handed on are settled to 1E-4, the
    // liquid's enthalpy to the plant's 0.1 Btu/lb, about 0.1 % of the
    // 90 Btu/lb the refrigerant gives up in the condenser: no hour is off by
    // 1 %, and none by more than 0.25 %. The refrigerant's own flow and
    // enthalpies carry the chiller's load within 0.1 %.
    std::printf("worst hourly rejection balance %.3g, worst carried load %.3g\n", y.worstRejection, y.worstCarried);
    RecordProperty("off_balance_hours", y.offBalance);
    EXPECT_EQ(y.offBalance, 0) << "hours whose heat rejected is off the refrigerant gain plus compressor energy by > 1 %";
    EXPECT_LT(y.worstRejection, 2.5e-3);
    EXPECT_LT(y.worstCarried, 1e-3);
    // The suction group holds its control range all year. SUCTION-CTRL =
    // FIXED without a MIDPOINT-T: the midpoint is set at design 2 F (half
    // the throttling range) below the saturation temperature of the
    // pressure the chiller asks for, and the chiller is designed for the
    // loop's 44 F supply less its 8 F approach: 36 F, midpoint 34 F, range
    // 32-36 F. Cycling the last stage keeps small loads inside the range.
    std::printf("suction %.3f..%.3f F, midpoint %.3f..%.3f F\n", y.suctionLow, y.suctionHigh, y.midLow, y.midHigh);
    EXPECT_NEAR(y.midLow, 34.0, 1e-3);
    EXPECT_NEAR(y.midHigh, 34.0, 1e-3);
    EXPECT_GE(y.suctionLow, 32.0 - 1e-3);
    EXPECT_LE(y.suctionHigh, 36.0 + 1e-3);
    // The rack has no head-pressure control (no BACKFLOOD-CTRL), so at the
    // small winter loads (the pump's heat) the condenser's fans stay off and
    // it would float down to a little above the outdoor air, in the coldest
    // hours below the suction: a compressor cannot discharge below its
    // suction, so the condensing pressure is held at the suction pressure
    // and the liquid never leaves below it.
    RecordProperty("liquid_below_suction_hours", y.liquidBelowSuction);
    EXPECT_EQ(y.liquidBelowSuction, 0) << "hours with the liquid below the suction pressure";
    RecordProperty("balance_ratio", std::to_string(y.rejected / in));
}

}  // namespace
