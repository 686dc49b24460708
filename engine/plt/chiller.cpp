// Secondary chillers cooled by refrigerant (family code 3206): set-up
// (references, fluid and exchanger sub-records, water, refrigerant and meter
// nodes, histories), sizing from the loop and the refrigerant design state,
// the capacity offer of the group start, the hour under the three
// refrigerant controls (inner iterations on the evaporating temperature and
// the refrigerant flow, the pressure-limited flow), the end of each pass
// (auxiliary meter, the refrigerant inlet's state), statistics, the PS-H
// record and the hourly-report values.
#include "engine/plt/chiller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/loop.h"
#include "engine/plt/process.h"
#include "engine/plt/pump.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "internal.h"
#include "process_internal.h"

namespace engine {

using namespace plt;
namespace ch = plantwords::chiller;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;
namespace pu = plantwords::pump;
namespace hw = plantwords::hx;
namespace pr = plantwords::procrefg;  // the refrigerant node words and limits
namespace rr = rfgwords::refrigerant;

namespace {

using proc::linkOf;
using proc::live;
using proc::nodeR;
using proc::nodeSet;
using proc::paramWord;

// Written as the capacity by groupStart23; being far below zero, it cannot be mistaken for a real
// offer of 0.
constexpr float kNoFlowOffered = -88888888.0f;
// A lower bound for the evaporating temperature that does not bind, used where the refrigerant
// control sets no floor.
constexpr float kNoLowest = -88888.0f;
constexpr const char* kCaption = "CHILLER Errors";
constexpr const char* kLabel = "Chiller_RefgHX";

// Falls back to 3412.14 Btu/h per kW when the stored factor is not positive, so 12000 Btu/h
// becomes about 3.52 kW.
float btuToKw(const RunState& rs) {
    const float f = rs.sys.miscd.r(miscd::kBtuToKw);
    return f > 0.0f ? f : 1.0f / 3412.14f;
}

// The chiller's view of its record, its nodes and its refrigerant.
struct Chiller {
    // The struct holds no copies of record words: each accessor reads the record again, so a value
    // written by set() is seen by the next r() or i().
    RunState& rs;
    std::int32_t p;
    float r(int w) const { return R(rs, p, w); }
    std::int32_t i(int w) const { return I(rs, p, w); }
    void set(int w, float v) { setR(rs, p, w, v); }
    std::int32_t loop() const { return i(ch::kLoop); }
    std::int32_t pump() const { return i(ch::kPump); }
    // True when the loop has a pump of its own; the chiller's pump then has to overcome only the
    // chiller's drop.
    bool loopPump() const { return loop() > 0 && I(rs, loop(), lr::kPump) > 0; }
    std::int32_t win() const { return i(ch::kWaterInlet); }
    std::int32_t wout() const { return i(ch::kWaterOutlet); }
    // The loop node the water outlet hangs on, which carries the supply target and the loop's
    // required head.
    std::int32_t sout() const { return linkOf(rs, wout()); }
    std::int32_t rin() const { return i(ch::kRefgInlet); }
    std::int32_t rout() const { return i(ch::kRefgOutlet); }
    std::int32_t hx() const { return i(ch::kHx); }
    std::int32_t refg() const { return i(ch::kRefrigerant); }
    // Heat per unit of flow and degree. With the fallback of 500.4, a flow of 100 cooled by 10
    // degrees gives 500400.
    float cp() const {
        const float c = loop() > 0 ? R(rs, loop(), lf::kCapacityFactor) : 0.0f;
        return c > 0.0f ? c : 500.4f;
    }
    // The liquid and suction states come from the circuit nodes behind the chiller's own
    // refrigerant nodes, so they are what the circuits offer and not what the chiller last wrote.
    float hL() const { return nodeR(rs, linkOf(rs, rin()), pr::kNodeEnthalpy); }
    float pL() const { return nodeR(rs, linkOf(rs, rin()), pr::kNodePressure); }
    float pV() const { return nodeR(rs, linkOf(rs, rout()), pr::kNodePressure); }
    float hV() const { return nodeR(rs, linkOf(rs, rout()), pr::kNodeEnthalpy); }
    float href() const {
        // The word holds an address in the AA array, not the enthalpy itself; without one the
        // reference is 0.
        const std::int32_t k = i(ch::kRefEnthalpy);
        return k > 0 ? rs.aa.r(k) : 0.0f;
    }
    float psat(float t) const { return REFGP_FT(rs, refg(), t); }
    float tsat(float pressure) const { return REFGT_FP(rs, refg(), pressure); }
    float hVapour(float t, float s) const { return REFGH_VAPOR_FTS(rs, refg(), t, s); }
    float volume(float pressure, float h) const { return REFGV_FPH(rs, refg(), pressure, h); }
    float tableLowT() const { return R(rs, refg(), rr::kTempLow); }
    float tableLowP() const { return R(rs, refg(), rr::kPressLow); }
    float tableHighP() const { return R(rs, refg(), rr::kPressHigh); }
    // Suction-line drop at refrigerant flow m and vapour volume v.
    float dps(float m, float v) const {
        // Both factors are ratios to the reference flow and the design volume. Their inverses are
        // set in design119, so this must not be relied on before then.
        return refgRunDrop(r(ch::kSuctionLineDp), m * r(ch::kInvRefFlow), v * r(ch::kInvDesignVolume));
    }
    // The refrigerant flow the pressure differentials let through at pe.
    float flowLimit(float pe) const {
        // Uses the inverse drops from design119 and the circuit pressures of the moment; pe is the
        // evaporator pressure between them.
        return proc::refgFlowLimit(r(ch::kRefFlow), pL(), pV(), pe, r(ch::kInvTotalDp), r(ch::kInvLiquidDp));
    }
    float onode(int w) const { return nodeR(rs, rout(), w); }
    void oset(int w, float v) { nodeSet(rs, rout(), w, v); }
    void iset(int w, float v) { nodeSet(rs, rin(), w, v); }
    EquipWater water() const {
        // Built afresh for each call, so it picks up the minimum flow that design119 stores.
        return EquipWater{loop(), win(), wout(), sout(), pump(), i(ch::kWaterFluid), r(ch::kDesignFlow),
                          r(ch::kMinFlow), i(ch::kPumpFlowMode) == 1};
    }
    void callPump(std::int32_t mode) {
        // A chiller without a pump skips the call, so callers need not test for one.
        if (pump() <= 0) return;
        std::int32_t rec = pump();
        PUMPALGS(rs, mode, rec);
    }
    // The exchanger sees water warmed by this rise; it is added to the inlet node's temperature
    // wherever entering water is needed.
    float pumpRise() const { return pump() > 0 ? R(rs, pump(), pu::kRise) : 0.0f; }
    std::int32_t system() const {
        // The chiller's own word wins; otherwise the system is found through the liquid circuit.
        // setup203 stores the result for later use.
        if (i(ch::kRefgSystem) > 0) return i(ch::kRefgSystem);
        const std::int32_t c = i(ch::kLiquidCircuit);
        return c > 0 ? I(rs, c, rfgwords::circuit::kSystem) : 0;
    }
};

void setMeter(RunState& rs, std::int32_t meterNode, float v) { nodeSet(rs, meterNode, node::kSecondVar, v); }

// Film resistance of one side of the exchanger at a flow; the design
// resistance when the side has no fluid sub-record.
float film(RunState& rs, std::int32_t hx, int fluidWord, int designWord, float flow) {
    // With neither side's sub-record the sum of resistances would stay at its design value
    // whatever the flows.
    const std::int32_t sub = I(rs, hx, fluidWord);
    return sub > 0 ? FLUIDFILM(rs, sub, flow) : R(rs, hx, designWord);
}

// Refrigerant flow that carries q with the enthalpy rise dh (the least flow
// when the rise cannot carry heat).
float flowFor(float q, float dh) { return dh > 0.0f ? std::max(q / dh, pr::kMinFlow) : pr::kMinFlow; }

// ---- set-up --------------------------------------------------------------------

void setup201(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t p = c.p;
    // References are resolved before anything else, since the checks and sub-records below read
    // the resolved words.
    resolveComponent(rs, p, ch::kPump, pw::kind::kPump);
    resolveComponent(rs, p, ch::kLoop, pw::kind::kLoop);
    resolveComponent(rs, p, ch::kRatedFluid, pw::kind::kFluid);
    for (int w : {ch::kAuxMeter, ch::kElecMeter}) resolveComponent(rs, p, w, pw::kind::kMeter);
    for (int w : {ch::kLiquidCircuit, ch::kSuctionCircuit}) resolveComponent(rs, p, w, rfgwords::circuit::kKind);
    resolveComponent(rs, p, ch::kSuctionGroup, pw::kind::kSuctionGroup);
    resolveComponent(rs, p, ch::kRefgSystem, pw::kind::kRefgSystem);
    resolveComponent(rs, p, ch::kKind18, 18);
    // Stops here on an unresolved reference, so that the messages below do not report its
    // consequences as further errors.
    if (rs.status() != 0) return;
    // Turns the reference into a schedule index, which auxiliary mode 4 reads in endOfPass.
    setI(rs, p, ch::kAuxSchedule, scheduleIndex(rs, c.i(ch::kAuxSchedule)));
    const std::string name = trimmed(nameOf(rs, p));
    if (c.loop() <= 0) {
        errorBox(rs, {"Chiller: " + name + " is attached to no", "chilled-water loop."}, "Chiller has no loop", kCaption);
        return;
    }
    if (c.i(ch::kLiquidCircuit) <= 0 || c.i(ch::kSuctionCircuit) <= 0) {
        errorBox(rs, {"Chiller: " + name + " is attached to no", "refrigerant liquid or suction circuit."},
                 "Chiller has no refrigerant circuits", kCaption);
        return;
    }
    // A rated fluid that was not given is taken from the loop; this must precede the water
    // sub-record, which is built from it.
    if (c.i(ch::kRatedFluid) <= 0) setI(rs, p, ch::kRatedFluid, I(rs, c.loop(), lf::kFluid));
    setI(rs, p, ch::kWaterFluid,
         NEWFLUIDPROPERTIES(rs, p, c.loop(), plantwords::fluidsub::kTube, c.r(ch::kRatedVelocity), c.r(ch::kReTurbulent),
                            c.r(ch::kReLaminar), c.r(ch::kLaminarRatio), 0.0f, 0.0f, c.r(ch::kTubeDiameter),
                            c.r(ch::kRoughness), c.i(ch::kRatedFluid), c.r(ch::kRatedConc), c.r(ch::kRatedTemp),
                            c.r(ch::kRatedFlow), c.r(ch::kFixedDp)));
    // The refrigerant side is given no geometry or rated state, only the kind of its film law.
    setI(rs, p, ch::kRefgFluid,
         NEWFLUIDPROPERTIES(rs, p, c.i(ch::kRefgSystem), plantwords::fluidsub::kPower08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0));
    // Both fluid sub-records must exist by now. The refrigerant is passed first and acts as the
    // supply side, the water as the demand side; film() and the HX calls keep to that order.
    setI(rs, p, ch::kHx,
         NEWHX(rs, p, hw::kUniform, c.r(ch::kHxRatedUa), c.i(ch::kRefgFluid), c.r(ch::kHxRefgShare),
               c.i(ch::kWaterFluid), c.r(ch::kHxWaterShare)));
}

void setup203(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t p = c.p, loop = c.loop();
    // Without a loop there is nothing to hang the nodes on; setup201 has already reported it.
    if (loop <= 0) return;
    const std::int32_t out = NEWNODE(rs, loop, 0, p, loop, pw::connection::kEquipNodeType, c.i(ch::kGroupNode), 0, 1.0f);
    setI(rs, p, ch::kWaterOutlet, out);
    REFGX(rs, p, c.i(ch::kLiquidCircuit), c.i(ch::kSuctionCircuit), 0);
    if (rs.status() != 0) return;
    // Filled in after REFGX so that later modes find the system in the chiller's own word.
    if (c.i(ch::kRefgSystem) <= 0) setI(rs, p, ch::kRefgSystem, c.system());
    // The inlet hangs on the liquid circuit and the outlet on the suction circuit; hL, pL, pV and
    // hV read through these links.
    setI(rs, p, ch::kRefgInlet, NEWNODE(rs, loop, 0, p, c.i(ch::kLiquidCircuit), 61, 1, loop, 1.0f));
    setI(rs, p, ch::kRefgOutlet, NEWNODE(rs, loop, 0, p, c.i(ch::kSuctionCircuit), 62, 2, loop, 1.0f));
    // These start at a value no real state has. design111 later writes both required pressures and
    // the inlet's temperature.
    for (std::int32_t n : {c.rin(), c.rout()}) {
        nodeSet(rs, n, pr::kNodeTemperature, -88888.0f);
        nodeSet(rs, n, pr::kNodeRequiredPressure, -88888.0f);
    }
    for (int w : {ch::kElecMeter, ch::kAuxMeter}) {
        // The word changes its meaning here: it held the meter and from now on holds the chiller's
        // node on that meter, or 0. setMeter writes through that node, so this mode must run only
        // once per chiller.
        const std::int32_t m = c.i(w);
        setI(rs, p, w, m > 0 ? NEWNODE(rs, loop, 0, p, m, pw::meter::kNodeType, 2, loop, 1.0f) : 0);
    }
    if (out > 0)
        setI(rs, p, ch::kStat8,
             NEWSTAT8(rs, p, out + fn::kHeatFlow, 1, c.i(ch::kStat8Word6), c.r(ch::kStat8Fraction)));
}

void setup205(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t p = c.p, sys = c.system(), loop = c.loop();
    // Without a system the refrigerant word is not set here, and the design and hourly routines
    // skip their refrigerant part while it is 0.
    if (sys > 0) {
        setI(rs, p, ch::kRefrigerant, I(rs, sys, rfgwords::system::kRefrigerant));
        setI(rs, p, ch::kRefEnthalpy, IA_REFGHREF(rs, sys));
        if (rs.status() != 0) return;
    }
    std::int32_t list = 0;
    LISTNODES(rs, list, 0, 0, p, 0, 0, 0);
    setI(rs, p, ch::kNodeList, list);
    // The inlet is the loop node at the outlet of the group before this one, looked up by the
    // negated number of that group: group 3 searches for -2.
    setI(rs, p, ch::kWaterInlet,
         loop > 0 ? LOCATENODE(rs, loop, 0, loop, 0, pw::connection::kEquipNodeType, 1 - c.i(ch::kGroupNode)) : 0);
    // Reported here because the entering temperature would otherwise read as 0 through nodeR in
    // each hour.
    if (loop > 0 && c.win() == 0)
        errorBox(rs,
                 {"Chiller: " + trimmed(nameOf(rs, p)) + " has no loop node upstream",
                  "of its equipment group " + std::to_string(c.i(ch::kGroupNode)) + "."},
                 "Chiller has no inlet node", kCaption);
}

void setup208(Chiller& c) {
    RunState& rs = c.rs;
    std::int32_t list = c.i(ch::kNodeList);
    // LISTXNODES fills this from the chiller's own node list, so setup205 must have run.
    std::int32_t cross = 0;
    if (list > 0) LISTXNODES(rs, list, cross);
    const std::int32_t o = c.rout(), w = c.wout();
    // Both histories stay unset when a node is not live. The users of the histories therefore test
    // for a positive index, and innerIterations then does a single step.
    if (!live(rs, o) || !live(rs, w)) return;
    namespace pp = plantwords::params;
    // The last argument is the tolerance taken when the parameter record offers none.
    const float ft = paramWord(rs, pp::kFlowTolerance, 0.01f), et = paramWord(rs, pp::kEnthalpyTolerance, 0.1f);
    const float pt = paramWord(rs, pp::kHeadTolerance, 0.1f);
    TestedVars t{};
    t[0] = TestedVar{o + pr::kNodeFlow, kRefrigerantFlowTolerance * ft, 2};
    t[1] = TestedVar{o + pr::kNodeEnthalpy, et, 1};
    t[2] = TestedVar{o + pr::kNodeRequiredFlow, kRefrigerantFlowTolerance * ft, 2};
    // The required pressure is given twice the head tolerance, wider than the other tests.
    t[3] = TestedVar{o + pr::kNodeRequiredPressure, 2.0f * pt, 1};
    setI(rs, c.p, ch::kHistory, NEWHISTORY(rs, c.system(), 0, c.p, cross, list, 6, 6, 1.5f, t));
    TestedVars inner{};
    // The inner iteration is held five times tighter than the plain flow tolerance: 0.01 becomes
    // 0.002. It tests the flow words in the nodes themselves, so its steps must write their flows
    // there and not in local variables.
    inner[0] = TestedVar{o + pr::kNodeFlow, 0.2f * ft, 2};
    inner[1] = TestedVar{w + fn::kFlow, 0.2f * ft, 2};
    setI(rs, c.p, ch::kInnerHistory, NEWHISTORY(rs, c.system(), 0, c.p, 0, 0, 0, 3, 1.5f, inner));
}

void listing210(Chiller& c) {
    RunState& rs = c.rs;
    // Only the chiller with no predecessor in the chain prints the column heads.
    if (c.i(ch::kPrev) == 0) {
        messageLine(rs, " CHILLERS (secondary)");
        messageLine(rs, std::string(33, ' ') + "     Jch     Khx     Kfi     Kfo     Kri     Kro    Prop");
        messageLine(rs, std::string(33, ' ') + std::string(56, '-'));
    }
    std::string line = nameOf(rs, c.p) + " ";
    for (std::int32_t v : {c.p, c.hx(), c.win(), c.wout(), c.rin(), c.rout(), c.i(ch::kRefgFluid)})
        line += fortio::editI(v, 8);
    messageLine(rs, line);
}

// ---- design ----------------------------------------------------------------------

void design110(Chiller& c) {
    // Only a chiller without a pump puts its head on the loop here. This is a first value from the
    // input; design111 replaces it with the drop at the sized flow.
    if (live(c.rs, c.wout()) && c.pump() <= 0)
        setR(c.rs, c.wout(), fn::kRequiredHead, c.r(ch::kDesignHead) + c.r(ch::kFixedDp));
}

// The inlet's liquid temperature: 105 F while the liquid pressure is unknown.
float liquidTemp(const Chiller& c) { return c.pL() > 0.0f ? c.tsat(c.pL()) : pr::kUnknownLiquidTemp; }

void design111(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t loop = c.loop(), out = c.wout(), s = c.sout();
    if (loop <= 0 || !live(rs, out)) return;
    // The sign of the input capacity is dropped, and exactly 0 asks for sizing from the loop.
    const float given = std::fabs(c.r(ch::kCapacity));
    const float loopLoad = R(rs, loop, lr::kCoolDesignLoad);
    float cap = given;
    if (given == 0.0f) {
        const float share = c.r(ch::kSizingRatio);
        if (share > 0.0f) {
            cap = loopLoad * share;
        } else {
            // With neither capacity nor share, the loop load is split evenly over the nodes on the
            // same loop connection: a load of 3000000 over three nodes gives 1000000 each.
            // Anything other than a node list counts as one.
            const std::int32_t list = s > 0 ? I(rs, s, node::kLink) : 0;
            const std::int32_t n = list > 0 && isTagged(rs, list, idents::kNodeList) ? listCount(rs, list) : 1;
            cap = loopLoad / static_cast<float>(std::max(n, 1));
        }
    }
    // Not given: the loop's wanted supply temperature, which at design is its
    // design supply temperature (the loop node's hourly target is not set
    // before the hours begin, and an evaporator sized for 0 F water would
    // ask the suction group for a far too low pressure).
    const float leaving =
        c.r(ch::kDesignLeavingTemp) != ch::kLoopSupplyTemp ? c.r(ch::kDesignLeavingTemp) : R(rs, loop, lr::kCoolDesignT);
    c.set(ch::kLeavingTempUsed, leaving);
    float dt = c.r(ch::kDesignDeltaT);
    // A temperature drop of 0 means not given and takes the loop's.
    if (dt == 0.0f) dt = R(rs, loop, lr::kCoolDesignDt);
    c.set(ch::kDeltaTUsed, dt);
    // A capacity of 500400 with a factor of 500.4 and a drop of 10 gives a flow of 100. The pump
    // heat added below does not change this flow.
    const float flow = dt > 0.0f ? cap / (c.cp() * dt) : 0.0f;
    c.set(ch::kDesignFlow, flow);
    const std::int32_t sub = c.i(ch::kWaterFluid);
    const float dp = sub > 0 ? FLUIDDP_DESIGN(rs, sub, flow, c.r(ch::kDesignHead)) : c.r(ch::kDesignHead);
    if (rs.status() != 0) return;
    const std::int32_t pump = c.pump();
    if (pump <= 0) {
        // A chiller without a pump asks the loop for its drop at the design flow.
        setR(rs, out, fn::kRequiredHead, dp);
    } else if (flow > 0.0f) {
        setR(rs, pump, pu::kFlow, flow);
        // The pump covers the chiller's drop, and the whole loop's head as well when the loop has
        // no pump of its own.
        setR(rs, pump, pu::kHeadWanted, dp + (c.loopPump() ? 0.0f : R(rs, loop, lr::kDesignHead)));
        // Sizes the pump from the two words just written. Its heat and design head are read right
        // after, so the order matters.
        c.callPump(111);
        if (rs.status() != 0) return;
        // A sized chiller also removes the heat its pump puts in.
        if (given == 0.0f) cap += R(rs, pump, pu::kHeat);
        // What the loop has left after the chiller's own drop, offered only when this pump drives
        // the loop.
        if (!c.loopPump()) setR(rs, out, fn::kAvailableHead, R(rs, pump, pu::kDesignHead) - dp);
    }
    c.set(ch::kDesignCapacity, cap);
    c.set(ch::kDesignElec, cap * c.r(ch::kDesignEir));
    // The meters carry kW; the compressors' energy is the refrigeration
    // system's, so this design value is the electric meter's only entry.
    setMeter(rs, c.i(ch::kElecMeter), c.r(ch::kDesignElec) * btuToKw(rs));
    setMeter(rs, c.i(ch::kAuxMeter), c.r(ch::kAuxKw));
    setR(rs, out, fn::kHeatFlow, cap);
    setR(rs, out, fn::kFlow, flow);
    // The refrigerant's design state.
    if (c.refg() <= 0 || !live(rs, c.rout()) || !live(rs, c.rin())) return;
    // Leaving water of 44 and an approach of 6 give an evaporating temperature of 38.
    const float te = leaving - c.r(ch::kApproach);
    c.set(ch::kEvapTemp, te);
    const float pe = c.psat(te);
    c.set(ch::kEvapPressure, pe);
    const float hOut = REFGH_VAPOR_FSP(rs, c.refg(), c.r(ch::kDesignSuperheat), pe);
    // Heat taken up per unit of refrigerant, from the liquid offered by the circuit to the vapour
    // at design superheat.
    const float dh = hOut - c.hL();
    const float m = dh > 0.0f ? cap / dh : 0.0f;  // mode 119 refuses a rise of 0 or less
    c.oset(pr::kNodeEnthalpy, hOut);
    c.oset(pr::kNodeFlow, m);
    // Kept above 0 so that the suction side always sees a demand at design.
    c.oset(pr::kNodeRequiredFlow, std::max(m, 1.0e-6f));
    const float rated = c.r(ch::kRatedRefgFlow);
    // Without a rated refrigerant flow the design flow itself becomes the reference, and the
    // scaling of the line drops is 1.
    const float ref = rated > 0.0f ? rated : m;
    c.set(ch::kRefFlow, ref);
    // Both line drops are given at the reference flow; the design pressures
    // take them at the design flow.
    auto scale = [&](float flowNow) { return rated > 0.0f && flowNow > 0.0f ? std::pow(flowNow / rated, 1.87f) : 1.0f; };
    // The input gives the suction line's drop as a temperature difference; this turns it into
    // pressure. At 38 with a line difference of 2 it is the saturation pressure at 38 less that at
    // 36.
    const float suctionRef = pe - c.psat(te - c.r(ch::kSuctionLineDt));
    c.set(ch::kSuctionLineDp, suctionRef);
    // The suction group must hold the evaporator pressure less the line drop. With a rated flow of
    // 1000 and a design flow of 800, the drop is 0.8 to the power 1.87, about 0.66 of the
    // reference drop.
    c.oset(pr::kNodeRequiredPressure, pe - suctionRef * scale(std::max(m, 1.0e-6f)));
    // Heat streams are counted from the system's reference enthalpy; the outlet carries the
    // inlet's stream plus the chiller's capacity.
    const float inHeat = (c.hL() - c.href()) * m;
    c.iset(pr::kNodeHeat, inHeat);
    c.oset(pr::kNodeHeat, inHeat + cap);
    c.iset(pr::kNodeFlow, m);
    c.iset(pr::kNodeRequiredFlow, m);
    // The liquid side must reach the evaporator pressure after its own line drop.
    c.iset(pr::kNodeRequiredPressure, pe + c.r(ch::kLiquidLineDp) * scale(m));
    c.iset(pr::kNodeTemperature, liquidTemp(c));
    // Done last, when all the node words that the history tests hold their design values.
    if (c.i(ch::kHistory) > 0) CNVGCHECK(rs, 1, c.i(ch::kHistory));
}

void design119(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t out = c.wout();
    if (!live(rs, out)) return;
    // Everything here derives from the flow and capacity that design111 left in the record, so
    // mode 119 must follow 111.
    const float design = c.r(ch::kDesignFlow);
    c.set(ch::kMinFlow, design * c.r(ch::kMinFlowRatio));
    if (design > 0.0f) c.set(ch::kInvDesignFlow, 1.0f / design);
    setR(rs, out, pw::connection::kNominal, design);
    // Gives the hourly load word a starting value at full load.
    c.set(ch::kLoad, c.r(ch::kDesignCapacity));
    c.set(ch::kMaxFlow, design * c.r(ch::kMaxFlowRatio));
    if (c.refg() <= 0 || !live(rs, c.rout())) return;
    const float hOut = c.onode(pr::kNodeEnthalpy);
    // Written as a negated comparison so that an enthalpy rise that is NaN is refused along with
    // one of 0 or less.
    if (c.r(ch::kDesignCapacity) > 0.0f && !(hOut - c.hL() > 0.0f)) {
        errorBox(rs,
                 {"Chiller: " + trimmed(nameOf(rs, c.p)) + " gets liquid refrigerant whose enthalpy",
                  "is not below that of its leaving vapour: no refrigerant flow can",
                  "carry its load.  Liquid, vapour enthalpy:" + proc::f101(c.hL()) + proc::f101(hOut)},
                 "Chiller cannot be sized", kCaption);
        return;
    }
    const float liq = c.r(ch::kLiquidLineDp), suc = c.r(ch::kSuctionLineDp), ref = c.r(ch::kRefFlow);
    // The inverses are stored only for positive values, which avoids dividing by 0. The hourly
    // drop and flow-limit formulas multiply by them.
    if (liq > 0.0f) c.set(ch::kInvLiquidDp, 1.0f / liq);
    if (liq + suc > 0.0f) c.set(ch::kInvTotalDp, 1.0f / (liq + suc));
    if (ref > 0.0f) c.set(ch::kInvRefFlow, 1.0f / ref);
    c.set(ch::kMaxRefgFlow, ref);
    // Taken at the suction circuit's pressure, the same point at which the hour evaluates the
    // volume before forming its ratio.
    const float v = c.volume(c.pV(), hOut);
    c.set(ch::kDesignVolume, v);
    if (v > 0.0f) c.set(ch::kInvDesignVolume, 1.0f / v);
    // Under control 2 the evaporating temperature may fall only as far below the setpoint as the
    // design approach; other controls get an offset of 0.
    c.set(ch::kMinEvapOffset, c.i(ch::kRefgControl) == 2 ? c.r(ch::kApproach) : 0.0f);
    // Water entering the exchanger at design, after the pump: 44 leaving, a drop of 10 and a pump
    // rise of 0.5 give 54.5.
    const float tin = c.r(ch::kLeavingTempUsed) + c.r(ch::kDeltaTUsed) + c.pumpRise();
    // The exchanger is not sized on less than one unit of refrigerant flow, and the outlet node is
    // raised to match.
    const float m = std::max(c.onode(pr::kNodeFlow), 1.0f);
    c.oset(pr::kNodeFlow, m);
    float q = c.r(ch::kDesignCapacity);
    HX_DESIGN(rs, c.hx(), q, m, plantwords::procload::kNoLimit, c.r(ch::kEvapTemp), design, c.cp(), tin);
    float tmin = 0.0f, tmax = 0.0f;
    // The exchanger keeps the temperature range of the refrigerant's tables as its own limits.
    REFGT_LIMITS(rs, c.refg(), tmin, tmax);
    setR(rs, c.hx(), pr::kHxTempLow, tmin);
    setR(rs, c.hx(), pr::kHxTempHigh, tmax);
}

// ---- group start -----------------------------------------------------------------

void groupStart21(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t out = c.wout();
    if (!live(rs, out)) return;
    // Uses the water-side drop left by the last hour calculation.
    const float fa = equipFlowAvailable(rs, c.water(), c.r(ch::kDpNow));
    setR(rs, out, pw::connection::kCapacity, std::min(fa, c.r(ch::kMaxFlow)));
    // Repeats the capacity found by the last groupStart25 instead of running the refrigerant side
    // again.
    setR(rs, out, pw::connection::kAuxiliary, c.r(ch::kOfferedCapacity));
}

void groupStart23(Chiller& c) {
    const std::int32_t out = c.wout();
    if (!live(c.rs, out)) return;
    // Withdraws the offer; groupStart21 or groupStart25 puts a real flow back.
    setR(c.rs, out, pw::connection::kCapacity, kNoFlowOffered);
    setR(c.rs, out, pw::connection::kAuxiliary, 0.0f);
}

// Runs the inner iteration: step() computes one step from the flows in the
// nodes and writes the new ones; the inner history damps and tests them.
template <typename Step>
void innerIterations(Chiller& c, int code, Step step) {
    RunState& rs = c.rs;
    const std::int32_t h = c.i(ch::kInnerHistory);
    // Cleared at the start, so that flows from an earlier hour or an earlier call do not enter the
    // damping.
    if (h > 0) HISTORYINIT(rs, h);
    for (int k = 1; k <= pr::kIterations; ++k) {
        step();
        if (h <= 0) return;
        // The check may replace the flows in the nodes by damped ones, which is why step() must
        // read them from there each time.
        CNVGCHECK(rs, 2, h);
        if (ITERREQDHSTY(rs, h) == 0) return;
        // Reaching the limit is only reported; the caller goes on with the last values. The code
        // tells the capacity offer (1) from iterations A (2) and B (3).
        if (k == pr::kIterations) CNVGMSG2(rs, code, kLabel, c.p);
    }
}

// The capacity offer: what the chiller can take from the entering water at
// the suction pressure of the hour, limited by what the refrigerant side
// can pass.
void groupStart25(Chiller& c) {
    // The iteration borrows the outlet nodes' flow words, so the flows they held before this mode
    // are lost.
    RunState& rs = c.rs;
    const std::int32_t out = c.wout(), hx = c.hx();
    if (!live(rs, out) || !live(rs, c.rout()) || c.refg() <= 0) return;
    const float tin = nodeR(rs, c.win(), fn::kTemperature) + c.pumpRise();
    const float sp = nodeR(rs, c.sout(), fn::kTarget);
    c.set(ch::kSetpoint, sp);
    const float pv = c.pV(), tsuc = c.tsat(pv);
    // A suction temperature at or above the setpoint cannot cool the water to it: 45 against a
    // setpoint of 44 offers nothing.
    if (tsuc >= sp) {
        setR(rs, out, pw::connection::kCapacity, 0.0f);
        setR(rs, out, pw::connection::kAuxiliary, 0.0f);
        c.set(ch::kOfferedCapacity, 0.0f);
        return;
    }
    // Starts from the flows of the last offer to save iterations; the floor keeps the first step
    // from running with no flow.
    c.oset(pr::kNodeFlow, std::max(c.r(ch::kOfferedRefgFlow), pr::kMinFlow));
    setR(rs, out, fn::kFlow, std::max(c.r(ch::kOfferedWaterFlow), pr::kMinFlow));
    const float cw = rs.aa.r(I(rs, hx, hw::kDemandFactorAt));
    const float dTw = tin - sp;
    // Control 2 holds the evaporator at or above this: a setpoint of 44 and an offset of 6 give
    // 38.
    const float lowest = c.i(ch::kRefgControl) == 2 ? sp - c.r(ch::kMinEvapOffset) : kNoLowest;
    const float hL = c.hL(), superMax = c.r(ch::kDesignSuperheat);
    float hOut = c.onode(pr::kNodeEnthalpy), pe = pv, q = 0.0f;
    innerIterations(c, 1, [&] {
        const float m = c.onode(pr::kNodeFlow), fw = R(rs, out, fn::kFlow);
        // The evaporator sits above the suction pressure by the line drop, which itself depends on
        // the flow sought; hence the iteration.
        pe = pv + c.dps(m, c.volume(pv, hOut));
        // Held between the control's floor and the setpoint, as a warmer evaporator could not
        // reach the setpoint.
        const float te = std::min(std::max(c.tsat(pe), lowest), sp);
        // Film, wall and film act in series, so the resistances add; the two films change with
        // their flows.
        const float rt = film(rs, hx, hw::kSupplyFluid, hw::kSupplyFilm, m) + R(rs, hx, hw::kWall) +
                         film(rs, hx, hw::kDemandFluid, hw::kDemandFilm, fw);
        const float ua = rt > 0.0f ? 1.0f / rt : 0.0f;
        const float cap = cw * fw;
        // Effectiveness with one side at a constant temperature: a ua equal to cap gives 1 - 1/e,
        // about 0.63.
        const float e = cap > 0.0f ? 1.0f - std::exp(-ua / cap) : 0.0f;
        q = e * cap * (tin - te);
        // The vapour cannot leave warmer than the entering water, so the superheat is the smaller
        // of that difference and the design value, and not below 0.
        hOut = c.hVapour(te, std::max(std::min(tin - te, superMax), 0.0f));
        c.oset(pr::kNodeFlow, flowFor(q, hOut - hL));
        // The water flow that gives the wanted drop with this heat; with no
        // drop wanted the flow stays.
        if (dTw > 0.0f && cap > 0.0f) setR(rs, out, fn::kFlow, std::max((q / cap) * fw / dTw, pr::kMinFlow));
    });
    c.set(ch::kOfferedCapacity, q);
    c.set(ch::kOfferedRefgFlow, c.onode(pr::kNodeFlow));
    c.set(ch::kOfferedWaterFlow, R(rs, out, fn::kFlow));
    float offered = R(rs, out, fn::kFlow);
    // Evaluated at the evaporator pressure of the last step.
    const float mMax = c.flowLimit(pe);
    c.set(ch::kMaxRefgFlow, mMax);
    const float refgSide = (hOut - hL) * mMax;
    c.set(ch::kRefgSideCapacity, refgSide);
    // When the refrigerant cannot carry the exchanger's heat, water flow and capacity shrink
    // together: 300000 of 400000 leaves 75 % of the flow. A negative limit counts as 0.
    if (q > refgSide) {
        offered *= q > 0.0f ? std::max(refgSide, 0.0f) / q : 0.0f;
        c.set(ch::kOfferedCapacity, std::max(refgSide, 0.0f));
    }
    const float fa = equipFlowAvailable(rs, c.water(), c.r(ch::kDpNow));
    // The smallest of the flow that can be cooled, the flow the water side can pass and the
    // chiller's maximum.
    setR(rs, out, pw::connection::kCapacity, std::min({offered, fa, c.r(ch::kMaxFlow)}));
    setR(rs, out, pw::connection::kAuxiliary, c.r(ch::kOfferedCapacity));
}

// ---- the hour ----------------------------------------------------------------------

// Off for the hour (after the water side ran): no heat, the water leaves as it
// entered, no refrigerant drawn.
void off(Chiller& c, float tin) {
    // Clears a run of adjacent record words, so a word placed between kLoad and kDpNow is zeroed
    // here as well.
    for (int w = ch::kLoad; w <= ch::kDpNow; ++w) c.set(w, 0.0f);
    setR(c.rs, c.wout(), fn::kTemperature, tin);
    setR(c.rs, c.wout(), fn::kHeatFlow, 0.0f);
    c.oset(pr::kNodeFlow, 0.0f);
    // Also drops the demand on the suction group; a caller that still wants cooling must call
    // pullDown after off, not before.
    c.oset(pr::kNodeRequiredFlow, 0.0f);
}

void simulate(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t out = c.wout(), hx = c.hx(), loop = c.loop();
    if (!live(rs, out) || !live(rs, c.rout()) || c.refg() <= 0) return;
    // The loop has already set this flow on the outlet node; it is read here and not changed.
    const float f = R(rs, out, fn::kFlow);
    const float tinNode = nodeR(rs, c.win(), fn::kTemperature);
    // Also catches a flow that is NaN. No pump rise is added, as no water moves through the pump.
    if (!(f > 0.0f)) {
        off(c, tinNode);
        c.callPump(30);
        return;
    }
    const float on = loop > 0 ? R(rs, loop, lr::kOnFraction) : 1.0f;
    const float dpNow = equipWaterHour(rs, c.water(), f, on);
    const float tin = tinNode + c.pumpRise();
    const float cp = c.cp(), pv = c.pV(), hL = c.hL(), superMax = c.r(ch::kDesignSuperheat);
    // Starts from the flow endOfPass saved, since groupStart25 may have left its own trial flow in
    // the node.
    c.oset(pr::kNodeFlow, std::max(c.r(ch::kLastRefgFlow), pr::kMinFlow));
    const float sp = nodeR(rs, c.sout(), fn::kTarget);
    c.set(ch::kSetpoint, sp);
    const float tsuc = c.tsat(pv);
    const int control = c.i(ch::kRefgControl);
    // Starting values: evaporator at the suction temperature and water leaving as it entered.
    float lowest = tsuc, te = tsuc, leaving = tin, hOut = c.onode(pr::kNodeEnthalpy), v = c.volume(pv, hOut);
    float lastDrop = 0.0f;
    auto pullDown = [&] {
        // While the chiller is off for want of a cold enough suction, this still posts the flow
        // and pressure it would need, so the suction group has a reason to pull down. The
        // temperature is kept within the refrigerant's tables.
        const float dh = c.hV() - hL;
        c.oset(pr::kNodeRequiredFlow, dh > 0.0f ? f * cp * (tin - sp) / dh : 0.0f);
        c.oset(pr::kNodeRequiredPressure, c.psat(std::max(sp - ch::kPullDownOffset, c.tableLowT())));
    };
    // Iteration A: the heat the suction conditions let the chiller take.
    auto iterationA = [&] {
        innerIterations(c, 2, [&] {
            const float m = c.onode(pr::kNodeFlow);
            v = c.volume(pv, hOut);
            lastDrop = c.dps(m, v);
            // Saturation at suction pressure plus line drop, but no colder than the floor the
            // control has put in lowest.
            te = std::max(lowest, c.tsat(pv + lastDrop));
            float q = 0.0f, fs = m, ti = te, to = 0.0f, fd = f, di = tin, dout = 0.0f;
            // Called with both entering temperatures and flows; the heat and the leaving water
            // temperature come back in q and dout.
            HX(rs, 1, hx, q, fs, ti, to, fd, di, dout);
            c.set(ch::kLoad, q);
            leaving = dout;
            hOut = c.hVapour(te, std::max(std::min(tin - te, superMax), 0.0f));
            // The new flow follows from the heat just found and is tested against the one read at
            // the top of the step.
            c.oset(pr::kNodeFlow, flowFor(q, hOut - hL));
        });
        c.set(ch::kEvapTemp, te);
    };
    // Iteration B: the evaporating temperature that meets the setpoint.
    auto iterationB = [&] {
        // The heat that brings the water exactly to the setpoint: flow 100, factor 500.4 and 54 to
        // 44 give 500400.
        const float load = f * cp * (tin - sp);
        c.set(ch::kLoad, load);
        innerIterations(c, 3, [&] {
            const float m = c.onode(pr::kNodeFlow);
            float q = load, fs = m, ti = 0.0f, to = 0.0f, fd = f, di = tin, dout = 0.0f;
            // The reverse of the call in iteration A: the heat goes in and the evaporating
            // temperature comes back in ti.
            HX(rs, 2, hx, q, fs, ti, to, fd, di, dout);
            te = ti;
            hOut = c.hVapour(te, std::max(std::min(tin - te, superMax), 0.0f));
            c.oset(pr::kNodeFlow, flowFor(load, hOut - hL));
        });
        // Holds by construction, since the load was computed from the setpoint; if the refrigerant
        // falls short, the limit further down corrects it.
        leaving = sp;
        const float m = c.onode(pr::kNodeFlow);
        c.oset(pr::kNodeRequiredFlow, m);
        c.set(ch::kEvapTemp, te);
        v = c.volume(pv, hOut);
        // Pressure wanted at the suction circuit: evaporator pressure less the line drop, but not
        // below the tables' lowest.
        c.oset(pr::kNodeRequiredPressure, std::max(c.psat(te) - c.dps(m, v), c.tableLowP()));
    };
    switch (control) {
    case 1:
        // With the suction no colder than the entering water there is no heat to take.
        if (tsuc >= tin) {
            off(c, tin);
            return;
        }
        iterationA();
        c.oset(pr::kNodeRequiredFlow, c.onode(pr::kNodeFlow));
        // Keeps the present difference between leaving water and evaporator and shifts it to the
        // setpoint: leaving 46, evaporator 40 and setpoint 44 ask for the pressure at 38.
        c.oset(pr::kNodeRequiredPressure, c.psat(sp - (leaving - te)));
        break;
    case 2:
        // Must be set before iteration A, which reads it as the floor of the evaporating
        // temperature.
        lowest = sp - c.r(ch::kMinEvapOffset);
        if (sp >= tin || tsuc >= tin) {
            off(c, tin);
            // Water already at or below the setpoint needs no cooling; otherwise the suction was
            // too warm and pull-down is requested.
            if (sp < tin) pullDown();
            return;
        }
        iterationA();
        c.oset(pr::kNodeRequiredFlow, c.onode(pr::kNodeFlow));
        // Asks for the suction pressure that puts the evaporator at its floor, given the line drop
        // of the last step.
        c.oset(pr::kNodeRequiredPressure, std::max(c.psat(lowest) - lastDrop, c.tableLowP()));
        break;
    case 3:
        if (sp >= tin || tsuc >= tin) {
            off(c, tin);
            if (sp < tin) pullDown();
            return;
        }
        iterationB();
        // The setpoint needs a lower suction pressure than there is, so the chiller takes what it
        // can at the actual suction. Iteration A leaves the required flow and pressure alone, so
        // the nodes still ask for what iteration B found.
        if (c.onode(pr::kNodeRequiredPressure) < pv) {
            lowest = tsuc;
            iterationA();
        }
        break;
    default:
        return;  // no refrigerant-side calculation
    }
    // The flow the pressure differentials let through.
    float load = c.r(ch::kLoad);
    // Not below the suction temperature, as refrigerant would otherwise have to flow against the
    // pressure.
    const float pe = c.psat(std::max(te, tsuc));
    c.set(ch::kEvapPressure, pe);
    const float m = c.onode(pr::kNodeFlow);
    if (m > 0.0f) {
        const float mMax = c.flowLimit(pe);
        c.set(ch::kMaxRefgFlow, mMax);
        c.set(ch::kRefgSideCapacity, (hOut - hL) * mMax);
        if (m > mMax) {
            // No refrigerant can pass at all, and the divisions by mMax below would fail.
            if (mMax == 0.0f) {
                off(c, tin);
                return;
            }
            c.oset(pr::kNodeFlow, mMax);
            // Less flow means less line drop, so the evaporator settles at a lower pressure and
            // temperature than iterated above.
            const float pLim = pv + c.dps(mMax, v);
            c.set(ch::kEvapPressure, pLim);
            te = c.tsat(pLim);
            // The floor of control 2 holds for the limited flow too.
            if (control == 2) te = std::max(te, lowest);
            c.set(ch::kEvapTemp, te);
            // Superheat up to the entering water temperature, without the design cap, gives the
            // most heat this flow can carry.
            hOut = c.hVapour(te, tin - te);
            const float qmax = (hOut - hL) * mMax;
            if (qmax >= load) {
                // The limited flow can still carry the load, so only the vapour enthalpy is
                // adjusted to balance it: 300000 over 5000 is a rise of 60, and liquid at 40
                // leaves at 100.
                hOut = load / mMax + hL;
            } else {
                // The water's drop shrinks with the heat: entering 54, leaving 44 and 80 % of the
                // load give 46.
                if (load != 0.0f) leaving = tin + (leaving - tin) * qmax / load;
                load = qmax;
                c.set(ch::kLoad, load);
                // The exchanger's stored heat is brought into line with the reduced load.
                setR(rs, hx, hw::kLastQ, qmax);
            }
        }
    }
    // Stored only now, because the flow limit may have changed it; the tested history and
    // endOfPass read this word.
    c.oset(pr::kNodeEnthalpy, hOut);
    c.set(ch::kDpNow, dpNow);
    setR(rs, out, fn::kTemperature, leaving);
    // Counted from the node temperature and not from the pump-warmed one, so pump heat is netted
    // off. Cooling gives a negative value.
    setR(rs, out, fn::kHeatFlow, cp * f * (leaving - tinNode));
}

void endOfPass(Chiller& c, std::int32_t mode) {
    RunState& rs = c.rs;
    // Without a loop the chiller counts as running all the time.
    const float rf = c.loop() > 0 ? R(rs, c.loop(), lr::kOnFraction) : 1.0f;
    c.set(ch::kRunFraction, rf);
    const float aux = c.r(ch::kAuxKw);
    if (aux > 0.0f) {
        const std::int32_t m = c.i(ch::kAuxMeter);
        // With 2 kW and a run fraction of 0.75, mode 1 meters 2, mode 2 meters 1.5 and mode 3,
        // which follows the off time, meters 0.5. Mode 4 follows the schedule.
        switch (c.i(ch::kAuxMode)) {
        case 1: setMeter(rs, m, aux); break;
        case 2: setMeter(rs, m, aux * rf); break;
        case 3: setMeter(rs, m, (1.0f - rf) * aux); break;
        case 4: setMeter(rs, m, scheduleValue(rs, c.i(ch::kAuxSchedule)) * aux); break;
        default: break;
        }
    }
    // The compressors' energy is metered by the refrigeration system.
    setMeter(rs, c.i(ch::kElecMeter), 0.0f);
    // The history tests only outlet words, which are final here, so it can run before the inlet is
    // filled in.
    if (c.i(ch::kHistory) > 0) CNVGCHECK(rs, mode == 38 ? 1 : 0, c.i(ch::kHistory));
    if (!live(rs, c.rin()) || c.refg() <= 0) return;
    const float flow = c.onode(pr::kNodeFlow);
    // What leaves the evaporator must have entered it, so the inlet takes the outlet's actual and
    // required flows.
    c.iset(pr::kNodeFlow, flow);
    const float inHeat = (c.hL() - c.href()) * flow;
    c.iset(pr::kNodeHeat, inHeat);
    c.oset(pr::kNodeHeat, inHeat + c.r(ch::kLoad));
    const float req = c.onode(pr::kNodeRequiredFlow);
    c.iset(pr::kNodeRequiredFlow, req);
    // Uses the required flow, not the actual one, so the liquid side is asked for the pressure
    // that the wanted flow needs.
    const float dpl = refgRunDrop(c.r(ch::kLiquidLineDp), req * c.r(ch::kInvRefFlow), 0.0f);
    // Capped at the highest pressure of the refrigerant tables.
    c.iset(pr::kNodeRequiredPressure, std::min(dpl + c.r(ch::kEvapPressure), c.tableHighP()));
    c.iset(pr::kNodeTemperature, c.tsat(c.pL()));
    // Kept in the record because the node's flow word is overwritten by the next capacity offer;
    // simulate starts from this.
    c.set(ch::kLastRefgFlow, flow);
}

// ---- reports -----------------------------------------------------------------

void statistics50(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t p = c.p, o = c.rout(), am = c.i(ch::kAuxMeter);
    // A source of 0, such as an auxiliary meter that was not given, yields no statistic instead of
    // one on a wrong address.
    auto s2 = [&](std::int32_t src, int off) { return src > 0 ? NEWSTAT2(rs, src, off, 0, 1.0f) : 0; };
    auto s5 = [&](std::int32_t src, int off) { return src > 0 ? NEWSTAT5(rs, src, off, 0, 1.0f) : 0; };
    const std::int32_t load2 = s2(p, ch::kLoad), flow2 = s2(o, pr::kNodeFlow);
    const std::int32_t load5 = s5(p, ch::kLoad), flow5 = s5(o, pr::kNodeFlow);
    const std::int32_t aux2 = s2(am, node::kSecondVar);
    // The block is made only when the chiller asks for the report and the plant flag allows it.
    // Modes 54 and 58 do nothing without it.
    if (c.i(ch::kReportPsH) >= 1 && plantFlag(rs, ch::kPshReport))
        setI(rs, p, ch::kReportBlock, NEWREPORT_H(rs, p, ch::kPshFormat, 3, 4, 5, {load2, flow2, aux2, 0}, {load5, flow5, 0}, 0, 0, 0));
    const std::int32_t out = c.wout();
    const float throttle = c.loop() > 0 ? R(rs, c.loop(), lr::kThrottling) : 0.0f;
    // Compares the outlet temperature with the setpoint within half the throttling range plus a
    // small margin: a range of 4 gives 2.001.
    if (live(rs, out) && live(rs, o))
        setI(rs, p, ch::kStat10,
             NEWSTAT10(rs, p, p + ch::kSetpoint, out + fn::kTemperature, 0.5f * throttle + 0.001f, 1, o + pr::kNodeRequiredFlow));
}

void summary54(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t block = c.i(ch::kReportBlock);
    if (block <= 0) return;
    const int unit = rs.unitOf(files::kReport);
    // Without an open report file the record is skipped silently.
    if (!rs.io.isOpen(unit)) return;
    // The record has 21 words in fixed order: 5 leading integers, 4 of label, 8 of loop name and 4
    // design or flow values.
    std::vector<Word> r = {Word::fromI(20), Word::fromI(I(rs, block, rph::kKey)), Word::fromI(1), Word::fromI(2),
                           Word::fromI(16)};
    const std::string label = "REFG-HX         ";
    for (int w = 0; w < 4; ++w) r.push_back(Word::fromTxt(label.substr(static_cast<std::size_t>(4 * w), 4)));
    const std::string name = c.loop() > 0 ? nameOf(rs, c.loop()) : std::string(32, ' ');
    for (int w = 0; w < 8; ++w) r.push_back(Word::fromTxt(name.substr(static_cast<std::size_t>(4 * w), 4)));
    for (float v : {c.r(ch::kDesignCapacity), c.r(ch::kDesignFlow), c.onode(pr::kNodeFlow), c.r(ch::kAuxKw)})
        r.push_back(Word::fromR(v));
    rs.io.writeRecord(unit, r);
}

void hourly62(Chiller& c) {
    RunState& rs = c.rs;
    const std::int32_t b1 = c.i(ch::kHourlyBlock);
    if (b1 <= 0) return;
    // Shifted by one so that put(1, ...) writes the first word of the block.
    const std::int64_t b = static_cast<std::int64_t>(b1) - 1;
    auto put = [&](int k, float v) { rs.aa.setR(b + k, v); };
    put(1, nodeR(rs, c.wout(), fn::kFlow));
    // Copies a run of record words in record order into slots 2 and up. The run must not exceed 19
    // words, or slot 21 would overwrite its tail.
    for (int w = ch::kLoad; w <= ch::kSetpoint; ++w) put(2 + w - ch::kLoad, c.r(w));
    put(21, nodeR(rs, c.i(ch::kAuxMeter), node::kSecondVar));
    put(22, nodeR(rs, c.win(), fn::kTemperature));
    put(23, nodeR(rs, c.win(), fn::kAvailableHead));
    put(24, nodeR(rs, c.wout(), fn::kTemperature));
    put(25, nodeR(rs, c.wout(), fn::kAvailableHead));
    put(26, nodeR(rs, c.sout(), fn::kTarget));
    put(27, nodeR(rs, c.sout(), fn::kRequiredHead));
}

void clearOwnFlags(Chiller& c) {
    const std::int32_t list = c.i(ch::kNodeList);
    // The tag test guards against a word that does not point at a node list.
    if (list > 0 && isTagged(c.rs, list, idents::kNodeList)) ITERREQDNODE(c.rs, 1, list);
}

}  // namespace

void CHILLER_REFGHX(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    // The record passed in is mapped to the plant component that owns it; nothing is done when
    // there is none.
    const std::int32_t p = plantOwner(rs, rec);
    if (p <= 0) return;
    Chiller c{rs, p};
    switch (mode) {
    case 201: setup201(c); break;
    case 202:
        // The pump learns whom it serves and on which loop before design111 sizes it.
        if (c.pump() > 0) {
            setI(rs, c.pump(), pu::kServed, p);
            setI(rs, c.pump(), pu::kLoop, c.loop());
        }
        break;
    case 203: setup203(c); break;
    case 205: setup205(c); break;
    case 208: setup208(c); break;
    case 210: listing210(c); break;
    case 110: design110(c); break;
    case 111: design111(c); break;
    case 119: design119(c); break;
    case 21:
    case 23:
    case 25:
        // The loop calls its equipment ungated: each pass it runs, the flags
        // that asked for it are done.
        clearOwnFlags(c);
        if (mode == 21) groupStart21(c);
        else if (mode == 23) groupStart23(c);
        else groupStart25(c);
        break;
    case 38:
    case 39: endOfPass(c, mode); break;
    case 50: statistics50(c); break;
    case 52:
        // The pump gets this mode as well, since it is reached through its chiller.
        REPORT_H(rs, mode, c.i(ch::kReportBlock));
        c.callPump(mode);
        break;
    case 54: summary54(c); break;
    case 58:
        // Needs the block made in mode 50, whose key identifies the report.
        if (c.i(ch::kReportBlock) > 0) REPORT_S10(rs, c.i(ch::kStat10), 6, I(rs, c.i(ch::kReportBlock), rph::kKey));
        break;
    case 62: hourly62(c); break;
    default:
        // Only mode 30 clears the flags, but modes 30 to 37 all run the same hour calculation.
        // Modes not named in the switch and outside that range are ignored.
        if (mode == 30) clearOwnFlags(c);
        if (mode >= 30 && mode <= 37) simulate(c);
        break;
    }
}

}  // namespace engine
