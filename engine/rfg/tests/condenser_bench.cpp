// One hour of a variable-speed air-cooled condenser: the capacity estimate
// and the supply-side solution (modulating inside the band), on a 40-point
// table.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/csupport/framework.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "engine/sys/hvac.h"
#include "bench_refrigerant.h"

using namespace engine;
namespace sy = rfgwords::system;
namespace cw = rfgwords::condenser;
namespace nw = rfgwords::node;

// Sizes one system and condenser outside the timed loop, so that the benchmark measures only the
// hourly estimate and solution. The condenser keeps its state from one iteration to the next.
static void BM_AirCooledHour(benchmark::State& state) {
    RunState rs(60000);
    INITIALSIM(rs);
    const std::int32_t r = rfgbench::refrigerant(rs);
    rs.sys.miscd.setR(miscd_air::kDbtMax, 95.0f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
    const std::int32_t s = NEWRECORD(rs, sy::kLength + 10);
    rs.aa.setI(s + sy::kRefrigerant, r);
    rs.aa.setR(s + sy::kDesignCondT, 110);
    // Setpoint control 1 is the FIXED strategy; the half throttle of 5 F then puts the band 5 F
    // either side of the setpoint.
    rs.aa.setI(s + sy::kSetptCtrl, 1);
    rs.aa.setR(s + sy::kHalfThrottle, 5);
    REFGSYSTEM(rs, 203, s);
    const std::int32_t c = NEWRECORD(rs, cw::kLength + 1);
    rs.aa.setI(c + cw::kTypeCode, cw::kAirCooled);
    rs.aa.setR(c + cw::kSubcoolRatio, 0.2f);
    rs.aa.setR(c + cw::kAirPerUa, 4.0f);
    rs.aa.setR(c + cw::kFanPerUa, 0.2f);
    rs.aa.setR(c + cw::kOffAirFraction, 0.1f);
    rs.aa.setR(c + cw::kMinSpeed, 0.3f);
    rs.aa.setI(c + cw::kFanCtrl, 3);
    CONDENSERALGS(rs, 201, c);
    rs.aa.setI(c + cw::kOwnSystem, s);
    CONDENSERALGS(rs, 203, c);
    LINKNODES(rs);
    CONDENSERALGS(rs, 205, c);
    const std::int32_t ci = rs.aa.i(s + sy::kCondInlet), co = rs.aa.i(s + sy::kCondOutlet);
    const std::int32_t out = rs.aa.i(c + cw::kOutlet);
    // Design conditions must stand in the nodes before the sizing calls: condensing at 110 F
    // against 95 F outdoor air gives a TD of 15 F.
    rs.aa.setR(ci + nw::kEnthalpy, 120);
    rs.aa.setR(ci + nw::kFlow, 1000);
    rs.aa.setR(co + nw::kRequiredTemp, 110);
    CONDENSERALGS(rs, 111, c);
    CONDENSERALGS(rs, 119, c);
    rs.sim.weath.setR(15, 70);
    rs.sim.weath.setR(14, 60);
    // The hour's setpoint of 95 F makes the band 90 to 100 F; fan speed rises across it from 0.3
    // to 1.0, so 95 F means 0.65.
    rs.aa.setR(co + nw::kRequiredTemp, 95);
    rs.aa.setR(ci + nw::kFlow, 1200);
    for (auto _ : state) {
        CONDENSERALGS(rs, 25, c);
        rs.aa.setR(out + nw::kFlow, 1200);
        CONDENSERALGS(rs, 32, c);
        benchmark::DoNotOptimize(rs.aa.r(c + cw::kCondT));
    }
    // State 5 is modulation inside the band; ending in another state would mean the timing covered
    // a different solution path.
    if (rs.aa.i(c + cw::kFanState) != 5) state.SkipWithError("the condenser did not modulate");
}
BENCHMARK(BM_AirCooledHour);

BENCHMARK_MAIN();
