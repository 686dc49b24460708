// A year of two display fixtures' hours (modes 10, 30 and 31 with their
// coils and convergence histories: one case without defrost, one with
// electric defrost on frost),
// replayed over 8,760 hours of recorded zone conditions and weather, on the
// 40-point refrigerant of bench_refrigerant.h. One iteration is one
// simulated year.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "bench_refrigerant.h"
#include "engine/calendar.h"
#include "engine/csupport/framework.h"
#include "engine/psychro.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/fixture.h"
#include "engine/rfg/fixture_words.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "engine/sys/hvac.h"

using namespace engine;
namespace fw = rfgwords::fixture;
namespace cw = rfgwords::aircoil;
namespace nw = rfgwords::node;

namespace {

// Builds two display fixtures on one refrigerant and steps both through the same year of hourly
// conditions. The year is computed from sine curves before timing starts, so the timed loop only
// copies each hour's values into the weather, time and zone words and calls modes 10, 30 and 31.
// Everything lives in one RunState and is built once, so frost, product and surface states carry
// over from hour to hour.
constexpr float kP = 29.921f;

// Offsets into the RunState's array, not owned objects; they mean nothing with another RunState.
struct Case {
    std::int32_t f = 0, c = 0, zone = 0;
};

// A fixture with every load kind in one zone, its coil's air nodes its own
// and its refrigerant nodes at fixed circuit states.
Case fixture(RunState& rs, std::int32_t refg, bool defrost) {
    Case k;
    const std::int32_t f = NEWRECORD(rs, fw::kLength);
    k.f = f;
    rs.aa.setTxt(f, 8, defrost ? "FROZEN-CASE" : "DAIRY-CASE");
    rs.aa.setI(f + fw::kTypeCode, 1);
    rs.aa.setI(f + fw::kCaseModel, 1);
    rs.aa.setI(f + fw::kCoilCtrl, 1);
    // The first entry spells out std::pair so the list's element type can be deduced; the plain
    // braced entries then convert to it.
    for (auto [w, v] : {std::pair{fw::kSize, 8.0f}, {fw::kMultiplier, 1.0f}, {fw::kRatingDischargeT, 30.0f},
                        {fw::kDischargeT, 30.0f}, {fw::kDesignRise, 8.0f}, {fw::kSizingFactor, 1.1f},
                        {fw::kApproach, 8.0f}, {fw::kAirFraction, 0.6f}, {fw::kDryFactor, 1.0f},
                        {fw::kRefgFraction, 0.2f}, {fw::kSuperheat, 10.0f}, {fw::kDefrostTermT, 50.0f},
                        {fw::kRatingT1, 75.0f}, {fw::kRatingRh1, 55.0f}, {fw::kLightAFixed, 0.1f},
                        {fw::kLightAPerSize, 0.05f}, {fw::kLightAZone1, 0.3f}, {fw::kFanFixed, 0.05f},
                        {fw::kFanPerSize, 0.025f}, {fw::kFanZone1, 0.2f}, {fw::kSweatFixed, 0.1f},
                        {fw::kSweatPerSize, 0.05f}, {fw::kSweatZone1, 0.5f}, {fw::kProductFixed, 300.0f},
                        {fw::kProductPerSize, 100.0f}, {fw::kMoistFixed, 0.01f}, {fw::kMoistPerSize, 0.005f},
                        {fw::kCondFixed1, 400.0f}, {fw::kCondPerSize1, 100.0f}, {fw::kInfFlowFixed1, 5.0f},
                        {fw::kInfFlowPerSize1, 2.5f}, {fw::kAirFlowFixed, 200.0f}, {fw::kAirFlowPerSize, 50.0f},
                        {fw::kValveDp, 5.0f}, {fw::kProductApproach, 0.3f}, {fw::kWetContact, 0.2f},
                        {fw::kFrostContact, 0.1f}, {fw::kSurfMoistFixed, 1.0f}})
        rs.aa.setR(f + w, v);
    // Initiation 2 starts a defrost on frost and termination 2 ends it by melting, so the length
    // of a defrost can differ from hour to hour.
    if (defrost) {
        rs.aa.setI(f + fw::kDefrostType, 1);
        rs.aa.setI(f + fw::kDefrostTermination, 2);
        rs.aa.setI(f + fw::kDefrostInitiation, 2);
        rs.aa.setI(f + fw::kFansOffInDefrost, 1);
        for (auto [w, v] : {std::pair{fw::kDefrostMinutes, 30.0f}, {fw::kDefrostsPerDay, 4.0f},
                            {fw::kDefrostRise, 10.0f}, {fw::kDefrostInfFactor, 1.0f},
                            {fw::kDefrostHeatFixed, 3000.0f}, {fw::kFrostLimitFixed, 0.5f}})
            rs.aa.setR(f + w, v);
    }
    // Mode 201 has to run before the next line, which reads the coil's offset from the fixture
    // record; the coil words below can only be set after that.
    REFGFIXTURE_DISPLAY(rs, 201, f);
    const std::int32_t c = rs.aa.i(f + fw::kCoil);
    k.c = c;
    rs.aa.setI(c + cw::kRefrigerant, refg);
    // Allocates a small record, stores its offset in fixture word w and returns it; callers that
    // only need the node to exist ignore the result.
    auto record = [&](int w) {
        const std::int32_t n = NEWRECORD(rs, 30);
        rs.aa.setI(f + w, n);
        return n;
    };
    const std::int32_t dn = record(fw::kDischargeNode), rn = record(fw::kReturnNode);
    for (int w : {fw::kSens1, fw::kMoist1, fw::kElecHeat1, fw::kElecMeter}) record(w);
    if (defrost)
        for (int w : {fw::kSensDef1, fw::kMoistDef1}) record(w);
    // The coil takes its inlet air from the fixture's return node and delivers to its discharge
    // node. Both sides hold the same record offsets, so what one writes the other reads without
    // copying.
    rs.aa.setI(c + cw::kAirIn, rn);
    rs.aa.setI(c + cw::kAirOut, dn);
    const std::int32_t liq = NEWRECORD(rs, 30), suc = NEWRECORD(rs, 30);
    rs.aa.setI(c + cw::kLiquidNode, liq);
    rs.aa.setI(c + cw::kSuctionNode, suc);
    // The liquid enters at its 90 F saturation pressure with an enthalpy of 10 + 0.3 * 90 = 37.
    // Suction sits at 0 F saturation for the defrosting case and at 20 F for the other, and this
    // benchmark does not change these states again.
    rs.aa.setR(liq + nw::kPressure, REFGP_FT(rs, refg, 90.0f));
    rs.aa.setR(liq + nw::kEnthalpy, 10.0f + 0.3f * 90.0f);
    rs.aa.setR(suc + nw::kPressure, REFGP_FT(rs, refg, defrost ? 0.0f : 20.0f));
    // The convergence histories of a run: the loops stop on the shared
    // tolerances, as in the plant's hour.
    REFGFIXTURE_DISPLAY(rs, 208, f);
    REFGFIXTURE_DISPLAY(rs, 209, f);
    REFGFIXTURE_DISPLAY(rs, 110, f);
    // Each fixture gets its own zone record. The highest word the hourly loop writes is 344, so
    // 400 words are enough, and the zone is attached before mode 119 runs.
    k.zone = NEWRECORD(rs, 400);
    rs.aa.setI(f + fw::kZone1, k.zone);
    REFGFIXTURE_DISPLAY(rs, 119, f);
    return k;
}

// The recorded hours: zone air and barometric pressure of each hour of the year.
struct Hour {
    // The member order matters, because recordedYear fills this struct by position.
    float t, w, dew, p;
};

std::vector<Hour> recordedYear() {
    std::vector<Hour> y(8760);
    for (int h = 0; h < 8760; ++h) {
        // The day keeps its fraction while the hour is a whole number from 0 to 23.
        const double day = h / 24.0, hour = h % 24;
        // The temperature passes 72 F at hour 9, peaks at 74 F at hour 15 and bottoms at 70 F at
        // hour 3. Relative humidity swings yearly between 33 and 57 %, and pressure by 0.2 either
        // way over 5.3 days.
        const float t = static_cast<float>(72.0 + 2.0 * std::sin(2.0 * M_PI * (hour - 9.0) / 24.0));
        const float rh = static_cast<float>(45.0 + 12.0 * std::sin(2.0 * M_PI * (day - 100.0) / 365.0));
        const float p = static_cast<float>(kP + 0.2 * std::sin(2.0 * M_PI * day / 5.3));
        // The humidity ratio comes from this hour's temperature, humidity and pressure, and the
        // dew point from that ratio, so the four stored values agree with each other.
        const float w = WFUNC(t, rh, p);
        y[static_cast<std::size_t>(h)] = {t, w, DEWPT(w, p), p};
    }
    return y;
}

void BM_FixtureYear(benchmark::State& state) {
    RunState rs(120000);
    INITIALSIM(rs);
    // Pressure and unit factors are set before the fixtures are built, as their set-up modes run
    // inside fixture(). The two factors are reciprocals and must be changed together.
    rs.sys.miscd.setR(miscd_air::kBldgP, kP);
    rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
    const std::int32_t refg = rfgbench::refrigerant(rs);
    // Index 1 is the defrosting case, whose coil load is read at the end of each iteration.
    const Case cases[2] = {fixture(rs, refg, false), fixture(rs, refg, true)};
    const std::vector<Hour> year = recordedYear();
    // One check covers the set-up of both fixtures; returning here keeps the loop from timing a
    // failed one.
    if (rs.status() != 0) {
        state.SkipWithError("fixture design failed");
        return;
    }
    // Nothing is reset between iterations, so a later year starts from the state that hour 8759
    // left behind.
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            const Hour& x = year[static_cast<std::size_t>(h)];
            rs.sim.weath.setR(16, x.p);
            // The hour word runs from 1 to 24: h = 23 gives 24 and h = 24 gives 1 again.
            rs.sim.time.setI(time_::kHour, h % 24 + 1);
            for (const Case& k : cases) {
                // The zone temperature goes into two words, 344 and 1; keep both in step.
                rs.aa.setR(k.zone + 344, x.t);
                rs.aa.setR(k.zone + 342, x.w);
                rs.aa.setR(k.zone + 341, x.dew);
                rs.aa.setR(k.zone + 1, x.t);
                // One fixture finishes its three modes, in this order, before the next one starts.
                REFGFIXTURE_DISPLAY(rs, 10, k.f);
                REFGFIXTURE_DISPLAY(rs, 30, k.f);
                REFGFIXTURE_DISPLAY(rs, 31, k.f);
            }
        }
        benchmark::DoNotOptimize(rs.aa.r(cases[1].c + cw::kLoad));
    }
    // Two fixtures over 8,760 hours make 17,520 per iteration; the flag scales this by the
    // iterations and divides by time, giving fixture-hours per second.
    state.counters["hours"] = benchmark::Counter(8760.0 * 2.0, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_FixtureYear)->Unit(benchmark::kMillisecond);
