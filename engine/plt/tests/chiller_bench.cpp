// One pass of a refrigerant-cooled chiller (the capacity offer 25, the hour
// 35 under control 3, end of pass 38) on a chilled-water loop and a
// refrigeration side laid out by hand (refg_side.h).
#include <benchmark/benchmark.h>

#include "engine/csupport/framework.h"
#include "engine/plant.h"
#include "engine/plt/bypass.h"
#include "engine/plt/chiller.h"
#include "engine/plt/loop.h"
#include "engine/plt/process.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "plant_bench.h"
#include "refg_side.h"

using namespace engine;
namespace pw = plantwords;
namespace ch = plantwords::chiller;
namespace pr = plantwords::procrefg;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace rr = rfgwords::refrigerant;
namespace ci = rfgwords::circuit;
namespace sy = rfgwords::system;

namespace {

// Builds a chiller ready to run: the constructor lays the records, fills the chiller's words,
// makes and links the nodes, then sizes. The order matters, as each stage uses indices or values
// left by the one before.
struct Rig {
    test::PlantBench b;
    RunState& rs = b.rs;
    test::RefgSide side;
    std::int32_t chiller = 0;
    Rig() {
        const std::int32_t loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        chiller = b.lay(pw::kind::kSecondaryChiller, 1, ch::kLength);
        b.lay(pw::kind::kMeter, 1, pw::meter::kLength);
        b.layParameters(0.001f, 0.01f, 0.05f);
        b.waterLoop(loop, b.layWater(), 500.4f);
        rs.aa.setI(loop + pw::loop::kType, pw::loop::kChw);
        rs.aa.setR(loop + lr::kOnFraction, 1.0f);
        rs.aa.setR(loop + lr::kCoolDesignDt, 10.0f);
        side.lay(b, 10.0f);
        side.liquid(rs, 120.0f, 37.0f);
        side.suction(rs, 55.0f);
        // Record words hold either a float or an integer, so each must be written with the
        // matching setter: set for floats, seti for codes, modes and references.
        auto set = [&](int w, float v) { rs.aa.setR(chiller + w, v); };
        auto seti = [&](int w, std::int32_t v) { rs.aa.setI(chiller + w, v); };
        seti(pw::component::kFamilyCode, ch::kFamilyCode);
        set(ch::kCapacity, 120000.0f);
        // The loop is referred to by the number 1 that was given to lay, not by the record index
        // that lay returned.
        seti(ch::kLoop, 1);
        seti(ch::kGroupNode, 4);
        seti(ch::kAuxMeter, 1);
        set(ch::kAuxKw, 1.0f);
        seti(ch::kAuxMode, 1);
        set(ch::kDesignHead, 10.0f);
        set(ch::kMaxFlowRatio, 1.5f);
        seti(ch::kRefgControl, 3);
        set(ch::kDesignLeavingTemp, 44.0f);
        seti(ch::kLiquidCircuit, 1);
        seti(ch::kSuctionCircuit, 2);
        set(ch::kApproach, 8.0f);
        set(ch::kDesignSuperheat, 5.0f);
        set(ch::kLiquidLineDp, 10.0f);
        set(ch::kSuctionLineDt, 2.0f);
        set(ch::kHxWaterShare, 0.4f);
        set(ch::kHxRefgShare, 0.4f);
        set(ch::kTubeDiameter, 2.0f);
        set(ch::kRoughness, 0.00015f);
        set(ch::kRatedVelocity, 4.0f);
        set(ch::kReTurbulent, 10000.0f);
        set(ch::kReLaminar, 2000.0f);
        set(ch::kLaminarRatio, 1.0f);
        set(ch::kRatedTemp, 50.0f);
        std::int32_t l = loop;
        // The loop's set-up runs ahead of the chiller's, and LINKNODES follows once both have been
        // through mode 203.
        FLUIDPLANT(rs, 203, l);
        for (int mode : {201, 202, 203}) call(mode);
        LINKNODES(rs);
        // Needs the chiller's refrigerant inlet and outlet nodes, so it cannot come before the
        // set-up modes above.
        side.hang(rs, rs.aa.i(chiller + ch::kRefgInlet), rs.aa.i(chiller + ch::kRefgOutlet));
        for (int mode : {205, 208}) call(mode);
        // The outlet's link leads to the group node, and can be followed only after LINKNODES.
        const std::int32_t group = rs.aa.i(out() + node::kLink);
        rs.aa.setR(group + fn::kTarget, 44.0f);
        // Entering water at 54 against the target of 44 gives the same 10 degree difference as the
        // loop's design value.
        rs.aa.setR(rs.aa.i(chiller + ch::kWaterInlet) + fn::kTemperature, 54.0f);
        rs.aa.setR(rs.aa.i(chiller + ch::kWaterInlet) + fn::kAvailableHead, 100.0f);
        // Sizing comes last, since the temperatures and the available head have to be on the nodes
        // first.
        for (int mode : {110, 111, 119}) call(mode);
    }
    std::int32_t out() const { return rs.aa.i(chiller + ch::kWaterOutlet); }
    void call(int mode) {
        // A local copy is passed, so the rig keeps its chiller index whatever the routine does
        // with its argument.
        std::int32_t r = chiller;
        CHILLER_REFGHX(rs, mode, r);
    }
};

// Times only the hourly modes; building and sizing the rig happen once, outside the measured loop.
void BM_ChillerPass(benchmark::State& state) {
    Rig rig;
    if (rig.rs.status() != 0) {
        // After SkipWithError the function must return without entering the timing loop, so a
        // failed set-up yields an error instead of a meaningless time.
        state.SkipWithError("the chiller did not set up");
        return;
    }
    // This word is not filled by hand in the rig; it is a result of the mode calls in the
    // constructor.
    const float flow = rig.rs.aa.r(rig.chiller + ch::kDesignFlow);
    for (auto _ : state) {
        rig.call(25);
        // The outlet flow is put back to the design flow between the offer and the hour, so mode
        // 35 meets the same flow in each iteration.
        rig.rs.aa.setR(rig.out() + fn::kFlow, flow);
        rig.call(35);
        rig.call(38);
        // Using the load keeps the compiler from treating the pass's result as unused.
        benchmark::DoNotOptimize(rig.rs.aa.r(rig.chiller + ch::kLoad));
    }
}
BENCHMARK(BM_ChillerPass);

}  // namespace

BENCHMARK_MAIN();
