// The example store (examples/store.inp) with two refrigerant heat
// exchangers added, through a whole year in-process: a mechanical subcooler
// on the liquid line (the condensed liquid passes it on the way to the cases;
// its coolant is liquid of the same line, evaporating into the cases'
// suction circuit) and an injection desuperheater between the suction
// circuit and the suction group (liquid of the line injected into the suction
// gas). Both exchangers move heat within the system, so the year's heat
// rejected is still the cases' coil loads plus the compressors' electric
// energy; each hour the subcooler's load is what its coolant takes up and
// what its liquid gives, and the desuperheater's gas leaves with the gas and
// liquid that entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/compression_words.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/exchanger_words.h"
#include "engine/rfg/fixture_words.h"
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
namespace sw = rfgwords::subcooler;
namespace dw = rfgwords::desuperheater;
constexpr double kBtuPerKwh = 3412.14;

std::string inputText() {
    std::string s = inproc::slurp(inproc::sourcePath("examples/store.inp"));
    // The cases take their liquid after the subcooler.
    for (int i = 0; i < 2; ++i)
        s = replaced(s, "LIQUID-CKT = \"Liquid\" SUCTION-CKT", "LIQUID-CKT = \"Cold-Liquid\" SUCTION-CKT");
    // The suction circuit leads to the desuperheater, which feeds the group.
    s = replaced(s, "\"Suction\" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = \"Group\"",
                 "\"Suction\" = REFG-CIRCUIT TYPE = SUCTION DESUPERHEATER = \"Desup\"");
    return replaced(
        s, "$ A dairy case",
        "\"Cold-Liquid\" = REFG-CIRCUIT TYPE = LIQUID SUBCOOLER = \"Subcooler\" REPORT-PS-H = YES ..\n"
        "\"Subcooler\" = SUBCOOLER TYPE = MECHANICAL LIQUID-CKT = \"Liquid\" DESIGN-LEAVING-T = 60\n"
        "   DESIGN-APPROACH = 40 COOLANT-SUPERHT = 20 CONTROL = 1 VAPOR-CKT = \"Suction\" FEED-CKT = \"Liquid\"\n"
        "   LIQUID-RES-FRAC = 0.5 LIQUID-RES-EXP = 0.8 COOLANT-RES-FRAC = 0.3 REPORT-PS-H = YES ..\n"
        "\"Desup\" = DESUPERHEATER TYPE = INJECTION SUCTION-GROUP = \"Group\" GAS-SUCTION-GRP = \"Group\"\n"
        "   LIQUID-CKT = \"Liquid\" LEAVING-SUPERHT = 10 REPORT-PS-H = YES ..\n"
        "$ A dairy case");
}

float R(const engine::RunState& r, std::int64_t p, int w) { return r.aa.r(p + w); }
std::int32_t I(const engine::RunState& r, std::int64_t p, int w) { return r.aa.i(p + w); }
float nodeR(const engine::RunState& r, std::int32_t n, int w) { return n > 0 ? r.aa.r(static_cast<std::int64_t>(n) + w) : 0.0f; }
std::int32_t partnerOf(const engine::RunState& r, std::int32_t n) { return n > 0 ? I(r, n, engine::node::kLink) : 0; }
double weighted(const engine::RunState& r, std::int32_t n, int w) {
    return n > 0 ? static_cast<double>(R(r, n, w)) * R(r, n, engine::node::kWeight) : 0.0;
}

struct Year {
    int hours = 0, failed = 0, unsettled = 0;
    double rejected = 0, coilLoads = 0, compressorKwh = 0;
    // Subcooler: hours with a load, hours whose coolant or liquid side is
    // off the load by more than 1 %, the worst of them, the year's load.
    int subcooling = 0, coolantOff = 0, liquidOff = 0;
    double worstCoolant = 0, worstLiquid = 0, subcoolerLoad = 0;
    // Desuperheater: hours injecting, settled hours whose gas out is not the
    // gas in or whose second outlet does not carry the injected liquid (within
    // the plant's flow tolerance, 1 %), the year's injected liquid.
    int injecting = 0, massOff = 0;
    double injected = 0, gasIn = 0, gasOut = 0, worstMass = 0;
};
Year& year() {
    static Year y;
    return y;
}

void takeHour(const engine::RunState& r) {
    Year& y = year();
    ++y.hours;
    // An hour whose plant iteration ran out of passes (the count grew).
    const std::int32_t failedSoFar = r.plt.simdat.i(pw::simdat::kFailedHours);
    const bool settled = failedSoFar == y.failed;
    y.failed = failedSoFar;
    if (!settled) ++y.unsettled;
    for (std::int32_t c : records(r, pk::kCondenser)) y.rejected += R(r, c, rfgwords::condenser::kRejection);
    for (std::int32_t k : records(r, pk::kCompressor)) y.compressorKwh += R(r, k, rfgwords::compressor::kHourKw);
    for (std::int32_t f : records(r, pk::kFixture)) {
        const std::int32_t c = I(r, f, rfgwords::fixture::kCoil);
        y.coilLoads += weighted(r, I(r, c, rfgwords::aircoil::kSuctionNode), nw::kHeat) -
                       weighted(r, I(r, c, rfgwords::aircoil::kLiquidNode), nw::kHeat);
    }
    // The subcooler: coolant flow x (vapour out - feed liquid) every hour and
    // liquid flow x (liquid in - liquid out) in the settled hours, both
    // against its load.
    const std::int32_t s = named(r, pk::kSubcooler, "Subcooler");
    const double q = R(r, s, sw::kLoad);
    y.subcoolerLoad += q;
    if (q > 1.0) {
        ++y.subcooling;
        const std::int32_t vap = I(r, s, sw::kVaporOut), feed = I(r, s, sw::kFeedIn);
        const std::int32_t in = I(r, s, sw::kLiquidIn), out = I(r, s, sw::kLiquidOut);
        const double coolant = nodeR(r, vap, nw::kFlow) *
                               (nodeR(r, vap, nw::kEnthalpy) - nodeR(r, partnerOf(r, feed), nw::kEnthalpy));
        const double liquid = nodeR(r, in, nw::kFlow) *
                              (nodeR(r, partnerOf(r, in), nw::kEnthalpy) - nodeR(r, out, nw::kEnthalpy));
        const double dc = std::fabs(coolant - q) / q, dl = std::fabs(liquid - q) / q;
        if (dc > 0.01) ++y.coolantOff;
        y.worstCoolant = std::max(y.worstCoolant, dc);
        if (settled) {
            if (dl > 0.01) ++y.liquidOff;
            y.worstLiquid = std::max(y.worstLiquid, dl);
        }
    }
    // The desuperheater: the gas leaves as it entered, and the liquid it
    // injects leaves by its second outlet into the group's suction.
    const std::int32_t d = named(r, pk::kDesuperheater, "Desup");
    const double gasIn = nodeR(r, I(r, d, dw::kGasIn), nw::kFlow), gasOut = nodeR(r, I(r, d, dw::kGasOut), nw::kFlow),
                 liq = nodeR(r, I(r, d, dw::kLiquidIn), nw::kFlow), injected = nodeR(r, I(r, d, dw::kSecondOut), nw::kFlow);
    if (liq > 0.01) {
        ++y.injecting;
        y.injected += liq;
    }
    y.gasIn += gasIn;
    y.gasOut += gasOut;
    if (settled) y.worstMass = std::max(y.worstMass, std::fabs(gasOut - gasIn) / std::max(1.0, gasIn));
    if (settled && (std::fabs(gasOut - gasIn) > 0.01 * std::max(1.0, gasIn) || std::fabs(injected - liq) > 0.01 * std::max(0.01, liq)))
        ++y.massOff;
}

TEST(StoreExchangersYear, TheSubcoolerAndDesuperheaterKeepTheStoreInBalance) {
    inproc::InProcessRun run("store_exchangers_year", inputText());
    year() = {};
    const std::int32_t result = inproc::runTakingPlantHours(run, takeHour);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << inproc::listingTail(listing);
    EXPECT_EQ(listing.find("***ERROR"), std::string::npos);
    const Year& y = year();
    ASSERT_EQ(y.hours, 8760);
    std::printf("year: rejected %.6g Btu, coils %.6g, compressors %.6g kWh; subcooler %.6g Btu in %d hours "
                "(coolant off %d, worst %.3g; liquid off %d, worst %.3g); desuperheater injected %.6g lb in %d hours "
                "(mass off %d, worst %.3g); %d failed hours, %d unsettled\n",
                y.rejected, y.coilLoads, y.compressorKwh, y.subcoolerLoad, y.subcooling, y.coolantOff, y.worstCoolant,
                y.liquidOff, y.worstLiquid, y.injected, y.injecting, y.massOff, y.worstMass, y.failed, y.unsettled);
    ASSERT_GT(y.coilLoads, 0.0);
    ASSERT_GT(y.compressorKwh, 0.0);
    // The year's heat rejected: the coil loads plus the compressors' energy
    // within 0.5 % (both exchangers move heat within the system).
    const double in = y.coilLoads + y.compressorKwh * kBtuPerKwh;
    EXPECT_NEAR(y.rejected / in, 1.0, 0.005);
    // The subcooler works every hour (the cases always draw liquid), and
    // each hour its coolant takes up its load within 1 %.
    EXPECT_EQ(y.subcooling, 8760);
    EXPECT_EQ(y.coolantOff, 0) << "worst " << y.worstCoolant;
    // The desuperheater injects in most hours; over the year the gas that
    // leaves is the gas that entered (0.1 %).
    EXPECT_GT(y.injecting, 8760 / 2);
    EXPECT_NEAR(y.gasOut, y.gasIn, 1e-3 * y.gasIn);
    // The plant settles every hour; in every hour the subcooler's liquid
    // side gives up its load, and the desuperheater's gas leaves as it
    // entered and the liquid it injects leaves by its second outlet, each
    // within 1 %.
    EXPECT_EQ(y.unsettled, 0);
    EXPECT_EQ(y.liquidOff, 0) << "worst " << y.worstLiquid;
    EXPECT_EQ(y.massOff, 0) << "worst " << y.worstMass;
    // The PS-H pages' year lines: the subcooler's load (Btu, one decimal)
    // and the desuperheater's injected liquid (lb, one decimal) are the
    // year's hourly sums.
    const auto sub = inproc::yearLine(listing, "Subcooler"), desup = inproc::yearLine(listing, "Desup");
    ASSERT_GE(sub.size(), 1u);
    ASSERT_GE(desup.size(), 3u);
    EXPECT_NEAR(sub[0], y.subcoolerLoad, 0.05 + 1e-5 * y.subcoolerLoad);
    EXPECT_NEAR(desup[2], y.injected, 0.05 + 1e-4 * y.injected);
    RecordProperty("balance_ratio", std::to_string(y.rejected / in));
}

}  // namespace
