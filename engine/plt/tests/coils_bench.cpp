// The coils' share of a year of plant hours: one system with a hot-water
// heating coil and a chilled-water cooling coil, each hour its coil loads
// (a daily and yearly swing) handed over, then the start of the hour (mode
// 10), the start of the iterations (30) and three coil passes (31), as the
// hourly sequence runs them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/plant.h"
#include "engine/plt/coils.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/services.h"

using namespace engine;
namespace pw = plantwords;
namespace lr = plantwords::looprec;

namespace {

// Set-up runs once in the constructor, and hour() then works on the same run state hour after
// hour, so nodes, lists and design flows carry over and the timed part holds no set-up. No zone
// record is laid.
struct Bench {
    RunState rs{400000};
    std::int32_t sys = 0, loops = 0;
    // Lays one curve record and returns its position, which is what the system words store. The
    // limits are wide enough that the inputs used here stay inside them. Coefficient 4 multiplies
    // the second variable, as the bi-linear curve below needs; linear curves leave it at 0.
    std::int32_t curve(int type, float a, float b, float c4 = 0.0f) {
        const std::int32_t j = NEWRECORD(rs, 60);
        rs.aa.setI(j + curve::kType, type);
        rs.aa.setI(j + curve::kVariables, curve::twoVariables(type) ? 2 : 1);
        rs.aa.setR(j + curve::kXMin, -100.0f);
        rs.aa.setR(j + curve::kXMax, 200.0f);
        for (int w : {curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        rs.aa.setR(j + curve::coefficient(1), a);
        rs.aa.setR(j + curve::coefficient(2), b);
        rs.aa.setR(j + curve::coefficient(4), c4);
        return j;
    }
    Bench() {
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
        const std::int32_t params = NEWRECORD(rs, pw::params::kLength);
        rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, params);
        rs.aa.setR(params + pw::params::kFlowTolerance, 0.01f);
        rs.aa.setR(params + pw::params::kTempTolerance, 0.1f);
        rs.aa.setR(params + pw::params::kHeadTolerance, 0.5f);
        // Both loops lie end to end, so loop k starts at loops + k * kLength. First position,
        // count and length go to the pointer table because the system names its loops by number.
        loops = NEWRECORD(rs, 2 * lr::kLength);
        rs.plt.ptrplt.setI(pw::ptr::first(pw::kind::kLoop), loops);
        rs.plt.ptrplt.setI(pw::ptr::count(pw::kind::kLoop), 2);
        rs.plt.ptrplt.setI(pw::ptr::length(pw::kind::kLoop), lr::kLength);
        for (int k = 0; k < 2; ++k) {
            const std::int32_t l = loops + k * lr::kLength;
            const float t = k == 0 ? 180.0f : 45.0f;
            rs.aa.setI(l + pw::loop::kType, k == 0 ? pw::loop::kHw : pw::loop::kChw);
            rs.aa.setR(l + pw::loopfluid::kCapacityFactor, 500.4f);
            rs.aa.setI(l + lr::kDayState, k == 0 ? 3 : 5);
            rs.aa.setR(l + lr::kOnFraction, 1.0f);
            rs.aa.setR(l + lr::kOutletTemp, t);
            rs.aa.setR(l + lr::kHeatAvailable, 1.0f);
            rs.aa.setR(l + lr::kCoolAvailable, 1.0f);
            // Set-up needs both circuits on a loop that a coil names; the two loop nodes hang on
            // them and are what LINKNODES joins the coil nodes to.
            const std::int32_t sc = NEWRECORD(rs, 20), rc = NEWRECORD(rs, 20);
            rs.aa.setI(l + lr::kSupplyCircuit, sc);
            rs.aa.setI(l + lr::kReturnCircuit, rc);
            const std::int32_t s = NEWNODE(rs, l, 0, sc, 0, 51, 2, 0, 1.0f);
            NEWNODE(rs, l, 0, rc, 0, 52, 1, 0, 1.0f);
            rs.aa.setR(s + 22, t);
        }
        sys = NEWRECORD(rs, 1700);
        rs.aa.setTxt(sys, 8, "AHU-1");
        auto& p = rs.sys.ptrsys;
        p.setI(ptrsys::kSystems, 1);
        p.setI(ptrsys::kFirstSystem, sys);
        p.setI(ptrsys::kSystemLength, 1700);
        p.setI(ptrsys::kZoneInSystemLength, 700);
        const std::int64_t s = sys;
        rs.aa.setI(s + 20, 3);
        // Heating capacities and loads are negative, cooling ones positive.
        rs.aa.setR(s + 214, -500000.0f);
        rs.aa.setI(s + 21, -1);
        // A loop number, not a position; mode 201 turns it into the loop's record position.
        rs.aa.setI(s + 165, 1);
        rs.aa.setR(s + 164, 20.0f);
        rs.aa.setR(s + 162, 10.0f);
        rs.aa.setR(s + 932, -110.0f);
        rs.aa.setR(s + 778, 5000.0f);
        rs.aa.setR(s + 195, 300000.0f);
        rs.aa.setI(s + 173, 2);
        rs.aa.setR(s + 172, 10.0f);
        rs.aa.setR(s + 170, 12.0f);
        rs.aa.setR(s + 74, 10000.0f);
        rs.aa.setI(s + 318, curve(curve::kLinear, 0.2f, 0.8f));
        rs.aa.setI(s + 319, curve(curve::kLinear, 0.5f, 0.5f));
        rs.aa.setI(s + 335, curve(curve::kLinear, 0.2f, 0.8f));
        rs.aa.setI(s + 324, curve(curve::kBiLinear, 0.5f, 0.01f, -0.005f));
        rs.aa.setI(s + 325, curve(curve::kLinear, 0.5f, 0.5f));
        rs.aa.setI(s + 336, curve(curve::kLinear, 0.0f, 1.0f));
        // The order matters: 203 creates the coil nodes, LINKNODES ties them to the loops' nodes,
        // and the later set-up modes and the sizing (111) work on the linked result.
        COILS_OLD(rs, 201);
        COILS_OLD(rs, 203);
        LINKNODES(rs);
        for (int m : {205, 208, 209, 111}) COILS_OLD(rs, m);
    }
    void hour(int h) {
        const std::int64_t s = sys;
        // Has to come before the loads are handed over, since mode 10 zeroes words 971 to 981,
        // which include both loads set below.
        COILS_OLD(rs, 10);
        const float day = std::sin(6.2831853f * static_cast<float>(h % 24) / 24.0f);
        const float year = std::cos(6.2831853f * static_cast<float>(h) / 8760.0f);
        // At hour 0 the yearly term is 1 and the daily one 0, giving 200,000 of heating and no
        // cooling; at hour 4380 the yearly term is -1, giving 250,000 of cooling and no heating.
        rs.aa.setR(s + 975, std::min(0.0f, -200000.0f * (year + 0.3f * day)));
        rs.aa.setR(s + 978, std::max(0.0f, -250000.0f * (year - 0.3f * day)));
        rs.aa.setR(s + 955, 55.0f);
        rs.aa.setR(s + 954, 4000.0f);
        rs.aa.setR(s + 956, 0.8f);
        rs.aa.setR(s + 960, 8000.0f);
        rs.aa.setR(s + 962, 64.0f);
        rs.aa.setR(s + 965, 0.8f);
        for (int w : {780, 983, 984, 985}) rs.aa.setR(s + w, 1.0f);
        COILS_OLD(rs, 30);
        const std::int32_t all = rs.aa.i(s + 1014);
        for (int pass = 0; pass < 3; ++pass) {
            // Repeated before each pass on the list of all coil nodes, as the tests do when they
            // run mode 31 again within an hour.
            ITERSETNODE(rs, 1, all);
            COILS_OLD(rs, 31);
        }
    }
};

void BM_CoilYear(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        // One benchmark iteration is 8760 hours of three passes, 26,280 coil passes in all.
        for (int h = 0; h < 8760; ++h) b.hour(h);
        // Reading a result word out of the store keeps the optimizer from dropping the work.
        benchmark::DoNotOptimize(b.rs.aa.r(b.sys + 931));
    }
}
BENCHMARK(BM_CoilYear)->Unit(benchmark::kMillisecond);

}  // namespace
