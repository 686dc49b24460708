// The example store's air handler reclaiming the refrigeration rack's heat,
// through a year in-process: the store's SUM system becomes a PSZ with
// electric heat whose heating coil takes hot gas from the rack's discharge
// circuit (REFG-HTREC = YES, REFG-HTREC-CKT). From the Vetra input through
// the writer, the loads program and the HVAC program with its plant. Every
// counted hour the test keeps the heat the coil reclaimed, the coil's load
// left to the electric heat, the refrigerant flow the coil took and its
// enthalpies in and out, and the rack's balance (heat rejected at the
// condenser against the cases' coil loads plus the compressors' electric
// energy); over the year the heat reclaimed must show up as heat the
// condenser no longer rejects.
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
#include "engine/rfg/refgcoils.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/varvol.h"
#include "inprocess_run.h"
#include "plant_records.h"

namespace {

namespace pw = engine::plantwords;
namespace nw = rfgwords::node;
namespace aw = rfgwords::airhandler;
namespace rv = engine::vav::recovery;
constexpr double kBtuPerKwh = 3412.14;

float R(const engine::RunState& rs, std::int64_t p, int w) { return rs.aa.r(p + w); }
std::int32_t I(const engine::RunState& rs, std::int64_t p, int w) { return rs.aa.i(p + w); }
double weighted(const engine::RunState& rs, std::int32_t n, int w) {
    return n > 0 ? static_cast<double>(R(rs, n, w)) * R(rs, n, engine::node::kWeight) : 0.0;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

struct Year {
    int hours = 0, recovering = 0;
    int coilCools = 0;         // hours the coil's load left after the recovery is heat taken from the air
    int heatGivenBack = 0;     // hours the reclaimed heat is heat taken from the air
    int flowOff = 0;           // hours the flow x enthalpy drop is off the reclaimed heat by > 1 %
    int overLimit = 0;         // hours the coil's flow is above word 1055
    double reclaimed = 0, coilLeft = 0, rejected = 0, caseLoads = 0, compressorKwh = 0;
    double flowLimit = 0, worstFlow = 0;
};
Year& year() {
    static Year y;
    return y;
}

void takeHour(const engine::RunState& rs) {
    namespace sd = engine::frame::systd;
    Year& y = year();
    ++y.hours;
    const std::int64_t s = rs.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
    const double q = rs.sys.systd.r(engine::vav::systd::kReclaimed);
    const double left = rs.sys.systd.r(sd::kQHCoil);
    y.reclaimed += q;
    y.coilLeft += left;
    if (left > 1e-3) ++y.coilCools;
    if (q > 1e-3) ++y.heatGivenBack;
    const std::int32_t a = I(rs, s, rv::kRecordA), b = I(rs, s, rv::kRecordB);
    y.flowLimit = R(rs, s, rv::kFlowLimit);
    if (q < -1.0 && a > 0 && b > 0) {
        ++y.recovering;
        const std::int32_t c = I(rs, b, rv::b::kRecordC);
        const double flow = R(rs, a, rv::a::kFlow);
        const double drop = static_cast<double>(R(rs, a, rv::a::kLeavingEnthalpy)) - R(rs, c, rv::c::kEnthalpy);
        const double off = std::fabs(flow * drop - q) / std::fabs(q);
        y.worstFlow = std::max(y.worstFlow, off);
        if (off > 0.01) ++y.flowOff;
        if (flow > y.flowLimit * 1.0001) ++y.overLimit;
    }
    for (std::int32_t k : inproc::records(rs, pw::kind::kCondenser)) y.rejected += R(rs, k, rfgwords::condenser::kRejection);
    for (std::int32_t k : inproc::records(rs, pw::kind::kCompressor)) y.compressorKwh += R(rs, k, rfgwords::compressor::kHourKw);
    for (std::int32_t f : inproc::records(rs, pw::kind::kFixture)) {
        const std::int32_t c = I(rs, f, rfgwords::fixture::kCoil);
        y.caseLoads += weighted(rs, I(rs, c, rfgwords::aircoil::kSuctionNode), nw::kHeat) -
                       weighted(rs, I(rs, c, rfgwords::aircoil::kLiquidNode), nw::kHeat);
    }
}

std::string storeWith(const std::string& system) {
    return inproc::replaced(inproc::slurp(inproc::sourcePath("examples/store.inp")),
                            "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..", system);
}

std::int32_t runYear(inproc::InProcessRun& run) {
    run.prepare(inproc::chicagoWeather());
    run.rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
        engine::MECHEQUIP_SIM(st, mode);
        if (mode == 31 && counting(st)) takeHour(st);
    };
    return engine::runSim(*run.rs);
}

TEST(RefgRecoveryYear, TheHeatingCoilTakesTheRacksHeatAndTheCondenserRejectsLess) {
    inproc::InProcessRun run("refg_recovery_year",
                             storeWith("\"Air\" = SYSTEM TYPE = PSZ HEAT-SOURCE = ELECTRIC SUPPLY-FLOW = 1500\n"
                                       "   REFG-HTREC = YES REFG-HTREC-CKT = \"Discharge\" REFG-HTREC-CAP = 40000\n"
                                       "   REFG-HTREC-TD = 20 .."));
    year() = {};
    const std::int32_t result = runYear(run);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << inproc::listingTail(listing);
    EXPECT_EQ(listing.find("***ERROR"), std::string::npos);
    const Year& y = year();
    std::printf("year: %d hours, %d recovering; reclaimed %.6g Btu, coil left %.6g; rejected %.6g, cases %.6g, "
                "compressors %.6g kWh; flow limit %.6g lb/h\n",
                y.hours, y.recovering, y.reclaimed, y.coilLeft, y.rejected, y.caseLoads, y.compressorKwh, y.flowLimit);
    ASSERT_EQ(y.hours, 8760);
    // The input reaches the coil: it reclaims heat in the heating hours.
    EXPECT_GT(y.recovering, 100);
    // (The store's lights, people and cases leave it little heating.)
    EXPECT_LT(y.reclaimed, -1.0e5);
    // The reclaimed heat is heat given to the air, never more than the
    // coil's load (what is left is never a cooling load).
    EXPECT_EQ(y.heatGivenBack, 0);
    EXPECT_EQ(y.coilCools, 0);
    // The refrigerant carries it: flow x (leaving - entering enthalpy),
    // within the plant's 1 % (the hot gas's state settles with the rest of
    // the refrigeration side after the coil's pass).
    EXPECT_EQ(y.flowOff, 0) << "worst " << y.worstFlow;
    // The largest flow: 1.5 x the capacity over the enthalpy drop with
    // the design subcooling, a flow of refrigerant.
    EXPECT_GT(y.flowLimit, 0.0);
    EXPECT_EQ(y.overLimit, 0);
    // Energy: the rack's heat goes to the condenser or to the air handler.
    const double in = y.caseLoads + y.compressorKwh * kBtuPerKwh;
    EXPECT_NEAR((y.rejected - y.reclaimed) / in, 1.0, 0.01);
}

}  // namespace
