// One load-side and one supply-side pass of a refrigeration system with one
// liquid, one suction and one discharge circuit (no condensers: the system
// holds its setpoint), on a 40-point table.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/csupport/framework.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "bench_refrigerant.h"

using namespace engine;
namespace sy = rfgwords::system;
namespace cw = rfgwords::circuit;
namespace nw = rfgwords::node;

// Builds one small system once, wires its nodes by hand, and times only the repeated passes.
// Set-up runs system first, then circuits, then links, because each step reads node indices the
// step before it made. In the loop, mode 31 carries flows and requirements from the loads towards
// the system, and mode 32 carries pressure and enthalpy back out. Node values persist between
// iterations, so each iteration starts from the state the last one left.
static void BM_SystemPasses(benchmark::State& state) {
    RunState rs(60000);
    INITIALSIM(rs);
    const std::int32_t r = rfgbench::refrigerant(rs);
    const std::int32_t s = NEWRECORD(rs, 100);
    rs.aa.setI(s + sy::kRefrigerant, r);
    // Code 1 takes kSetptT directly as the setpoint, so the system condenses at 95 F, not at the
    // 100 F design.
    rs.aa.setI(s + sy::kSetptCtrl, 1);
    rs.aa.setR(s + sy::kSetptT, 95);
    rs.aa.setR(s + sy::kDesignCondT, 100);
    // Limits this wide cannot trip; an alarm would set the error status and raise a message box.
    rs.aa.setR(s + sy::kMaxAlarm, 1e10f);
    rs.aa.setR(s + sy::kMinAlarm, -1e10f);
    REFGSYSTEM(rs, 203, s);
    auto circuit = [&](int type, int feed, int feedWord, std::int32_t to) {
        const std::int32_t k = NEWRECORD(rs, 90);
        rs.aa.setI(k + cw::kTypeCode, type);
        rs.aa.setI(k + cw::kSystem, s);
        rs.aa.setI(k + cw::kFeed, feed);
        rs.aa.setI(k + feedWord, to);
        rs.aa.setR(k + cw::kRegulatorT, cw::kNoRegulatorT);
        return k;
    };
    const std::int32_t liq = circuit(11, 1, cw::kFeedSystem, s);
    const std::int32_t dis = circuit(31, 1, cw::kFeedSystem, s);
    const std::int32_t suc = circuit(21, 6, cw::kFeedCircuit, 0);
    for (auto k : {liq, dis, suc}) {
        rs.aa.setR(k + cw::kDesignFlow, 1000);
        // Must stay the reciprocal of kDesignFlow: 1 / 1000 = 0.001. With loads of 1000 the flow
        // ratio is 1, so the liquid run drops exactly its 2 psi design value.
        rs.aa.setR(k + cw::kDesignFlowInv, 0.001f);
        rs.aa.setR(k + cw::kDesignDrop, 2);
        for (int d : {cw::kDensity1, cw::kDensity2, cw::kDensity3}) rs.aa.setR(k + d, 0.5f);
    }
    REFGCIRCUIT_LIQUID(rs, 203, liq);
    REFGCIRCUIT_DISCHARGE(rs, 203, dis);
    REFGCIRCUIT_SUCTION(rs, 203, suc);
    // Mode 205 is not run here, so the refrigerant is written straight into each circuit.
    for (auto k : {liq, dis, suc}) rs.aa.setI(k + cw::kRefrigerant, r);
    // Loads at the far ends: a fixture drawing liquid and returning vapour,
    // the compressors delivering gas.
    auto load = [&](std::int32_t node, float flow, float h, float p) {
        const std::int32_t n = NEWNODE(rs, s, 0, 0, 0, 69, 1, 0, 1.0f);
        rs.aa.setR(n + nw::kFlow, flow);
        rs.aa.setR(n + nw::kRequiredFlow, flow);
        rs.aa.setR(n + nw::kEnthalpy, h);
        rs.aa.setR(n + nw::kPressure, p);
        rs.aa.setR(n + nw::kRequiredTemp, 20);
        rs.aa.setR(n + nw::kPressureLimit, 30);
        rs.aa.setI(node + node::kLink, n);
    };
    load(rs.aa.i(liq + cw::kOutNode), 1000, 40, 0);
    load(rs.aa.i(suc + cw::kLoadNode), 1000, 104, 25);
    // This node stands in for the suction group: it supplies the 24 psia that the supply pass
    // works back from, while the flow comes from the load end.
    load(rs.aa.i(suc + cw::kOutNode), 0, 104, 24);
    load(rs.aa.i(dis + cw::kLoadNode), 1000, 125, 0);
    // Linked both ways, since the system reads the circuit's gas flow and enthalpy and the circuit
    // reads the system's pressure.
    rs.aa.setI(rs.aa.i(dis + cw::kOutNode) + node::kLink, rs.aa.i(s + sy::kDischargeInlet));
    rs.aa.setI(rs.aa.i(s + sy::kDischargeInlet) + node::kLink, rs.aa.i(dis + cw::kOutNode));
    rs.aa.setI(rs.aa.i(liq + cw::kLoadNode) + node::kLink, rs.aa.i(s + sy::kOutletNode));
    rs.aa.setI(rs.aa.i(s + sy::kOutletNode) + node::kLink, rs.aa.i(liq + cw::kLoadNode));
    // Works out the hour's setpoint, which the passes need; once is enough because it is fixed.
    REFGSYSTEM(rs, 10, s);
    for (auto _ : state) {
        REFGCIRCUIT_LIQUID(rs, 31, liq);
        REFGCIRCUIT_SUCTION(rs, 31, suc);
        REFGCIRCUIT_DISCHARGE(rs, 31, dis);
        REFGSYSTEM(rs, 31, s);
        // The supply side starts at the system, so the circuits after it see this iteration's
        // pressures.
        REFGSYSTEM(rs, 32, s);
        REFGCIRCUIT_DISCHARGE(rs, 32, dis);
        REFGCIRCUIT_SUCTION(rs, 32, suc);
        REFGCIRCUIT_LIQUID(rs, 32, liq);
        benchmark::DoNotOptimize(rs.aa.r(s + sy::kRejection));
    }
}
BENCHMARK(BM_SystemPasses);
