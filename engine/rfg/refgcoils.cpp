// The refrigerant side of the air handlers' DX cooling and heat-recovery
// coils: their refrigerant nodes, the design and hourly refrigerant flows,
// energies and demanded pressures, and the heat-recovery flow limit.
#include "engine/rfg/refgcoils.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/system.h"

namespace engine {

namespace aw = rfgwords::airhandler;
namespace nw = rfgwords::node;
namespace ci = rfgwords::circuit;

namespace {

constexpr float kSuperheat = 10.0f;  // F at the coil outlet
// Added to the suction node's pressure limit to give the liquid node's, so the liquid side asks
// for more pressure than the suction side: a suction limit of 70 gives 80.
constexpr float kLiquidMargin = 10.0f;
// Word of the liquid node where flows() leaves the saturation temperature at the circuit's liquid
// pressure.
constexpr int kSatT = 20;

// A view of one air handler's record: s is the record's word index in rs.aa and each k an offset
// from it. Nothing is cached, so a write through one Sys is seen by later modes and by other views
// of the same record.
struct Sys {
    RunState& rs;
    std::int32_t s;
    float r(int k) const { return rs.aa.r(static_cast<std::int64_t>(s) + k); }
    std::int32_t i(int k) const { return rs.aa.i(static_cast<std::int64_t>(s) + k); }
    void set(int k, float v) { rs.aa.setR(static_cast<std::int64_t>(s) + k, v); }
    void setI(int k, std::int32_t v) { rs.aa.setI(static_cast<std::int64_t>(s) + k, v); }
    // A node index of 0 or less reads as 0 here and swallows writes in nset, so callers can pass a
    // node that was never made without testing it first.
    float nr(std::int32_t n, int k) const { return n > 0 ? rs.aa.r(static_cast<std::int64_t>(n) + k) : 0.0f; }
    void nset(std::int32_t n, int k, float v) {
        if (n > 0) rs.aa.setR(static_cast<std::int64_t>(n) + k, v);
    }
    // The circuit's node a coil node is linked to (else the node itself).
    std::int32_t partner(std::int32_t n) const {
        if (n <= 0) return 0;
        const std::int32_t l = rs.aa.i(static_cast<std::int64_t>(n) + node::kLink);
        return l > 0 ? l : n;
    }
    std::int32_t liquidCircuit() const { return i(aw::kLiquidCircuit); }
    // 0 when there is no liquid circuit. Callers test for that before a property lookup, which
    // would otherwise take word 0 as a refrigerant table.
    std::int32_t refg() const {
        const std::int32_t c = liquidCircuit();
        return c > 0 ? rs.aa.i(static_cast<std::int64_t>(c) + ci::kRefrigerant) : 0;
    }
    // The circuit word holds the index of the reference enthalpy, not its value, so each call
    // reads what that word holds now. Without an index the reference is 0.
    float refHeat() const {
        const std::int32_t c = liquidCircuit();
        const std::int32_t ix = c > 0 ? rs.aa.i(static_cast<std::int64_t>(c) + ci::kRefHeat) : 0;
        return ix > 0 ? rs.aa.r(ix) : 0.0f;
    }
    std::int32_t liquid() const { return i(aw::kLiquidNode); }
    std::int32_t suction() const { return i(aw::kSuctionNode); }
};

// Records lie back to back at equal length: with the first at 1000 and a length of 200, the third
// system starts at 1400.
template <typename F>
void eachSystem(RunState& rs, F f) {
    const std::int32_t n = rs.sys.ptrsys.i(ptrsys::kSystems);
    const std::int32_t first = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
    const std::int32_t len = rs.sys.ptrsys.i(ptrsys::kSystemLength);
    for (std::int32_t k = 0; k < n; ++k) {
        Sys y{rs, first + k * len};
        f(y);
    }
}

float tolerance(const RunState& rs, int w, float fallback) {
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    const float v = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + w) : 0.0f;
    // A missing parameter record, a zero and a negative entry all end in the fallback, so a
    // convergence test never gets a tolerance of zero or less.
    return v > 0.0f ? v : fallback;
}

// Flows, energies and the liquid side from the coil load q at the suction
// enthalpy hs; the suction pressure demanded is set by the caller.
void flows(Sys& y, float q, float hs) {
    RunState& rs = y.rs;
    const std::int32_t ln = y.liquid(), sn = y.suction();
    // Enthalpy and pressure come from the circuit's node through partner(), while results go to
    // the coil's own nodes.
    const float hl = y.nr(y.partner(ln), nw::kEnthalpy);
    y.nset(sn, nw::kEnthalpy, hs);
    // A load of 70000 with hs 110 and hl 40 gives a flow of 1000. When hs is not above hl the flow
    // is 0, which avoids a division by zero and a negative flow.
    const float flow = hs > hl ? q / (hs - hl) : 0.0f;
    y.nset(ln, nw::kFlow, flow);
    y.nset(sn, nw::kFlow, flow);
    // Heat is counted from the circuit's reference enthalpy. With flow moving, el + q equals (hs -
    // reference) * flow, so the two nodes differ by exactly the coil load.
    const float el = (hl - y.refHeat()) * flow;
    y.nset(ln, nw::kHeat, el);
    y.nset(sn, nw::kHeat, el + q);
    // Reads the suction limit back from the node, so the caller must have stored it before calling
    // flows().
    y.nset(ln, nw::kPressureLimit, y.nr(sn, nw::kPressureLimit) + kLiquidMargin);
    const float pl = y.nr(y.partner(ln), nw::kPressure);
    if (y.refg() > 0) y.nset(ln, kSatT, REFGT_FP(rs, y.refg(), pl));
}

void design(Sys& y) {
    RunState& rs = y.rs;
    // Written as a negated test so that a load that is not a number is turned away together with
    // loads of 1 or less.
    if (!(y.r(aw::kDesignLoad) > 1.0f) || y.liquidCircuit() <= 0 || y.refg() <= 0) return;
    const std::int32_t sn = y.suction(), ln = y.liquid();
    // The depression lowers the temperature at which the pressure is looked up: an evaporating
    // temperature of 45 with a depression of 2 demands the saturation pressure at 43.
    const float ps = REFGP_FT(rs, y.refg(), y.r(aw::kDesignEvapT) - y.r(aw::kDepression));
    y.nset(sn, nw::kPressureLimit, ps);
    const float hs = REFGH_VAPOR_FSP(rs, y.refg(), kSuperheat, ps);
    flows(y, y.r(aw::kDesignLoad), hs);
    if (y.i(aw::kHistory) > 0) CNVGCHECK(rs, 1, y.i(aw::kHistory));
    // Read back after CNVGCHECK, so the required flows take whatever the node holds once the check
    // is done.
    const float flow = y.nr(sn, nw::kFlow);
    y.nset(ln, nw::kRequiredFlow, flow);
    y.nset(sn, nw::kRequiredFlow, flow);
}

void hour(Sys& y) {
    RunState& rs = y.rs;
    if (y.liquidCircuit() > 0) {
        const std::int32_t list = y.i(aw::kNodeList), h = y.i(aw::kHistory);
        // Either the node list or the history can ask for a new calculation; a system with neither
        // is calculated on every call.
        const bool asks = (list > 0 && ITERREQDNODE(rs, 1, list) != 0) || (h > 0 && ITERREQDHSTY(rs, h) != 0) ||
                          (list <= 0 && h <= 0);
        if (asks) {
            const std::int32_t sn = y.suction(), ln = y.liquid();
            y.nset(ln, node::kVars, y.r(aw::kNodeFraction));
            y.nset(sn, node::kVars, y.r(aw::kNodeFraction));
            const float q = y.r(aw::kHourLoad);
            if (q > 0.0f && y.refg() > 0) {
                // The outlet enthalpy follows the pressure the suction circuit has now, whereas
                // design() uses the pressure it demands itself.
                const float ts = REFGT_FP(rs, y.refg(), y.nr(y.partner(sn), nw::kPressure));
                const float hs = REFGH_VAPOR_FTS(rs, y.refg(), ts, kSuperheat);
                const float design = y.r(aw::kDesignLoad);
                // The depression scales with load: 2 degrees at a design load of 60000 becomes 1
                // at 30000. Without a design load there is none.
                const float d = design > 0.0f ? y.r(aw::kDepression) * q / design : 0.0f;
                y.nset(sn, nw::kPressureLimit, REFGP_FT(rs, y.refg(), y.r(aw::kHourEvapT) - d));
                flows(y, q, hs);
            } else {
                // No load: no refrigerant moves; the demanded pressures stand.
                y.nset(ln, nw::kFlow, 0.0f);
                y.nset(sn, nw::kFlow, 0.0f);
                y.nset(ln, nw::kHeat, 0.0f);
                y.nset(sn, nw::kHeat, 0.0f);
            }
            // Both branches arrive here, so an hour without load also clears the required flows.
            // They are stored before CNVGCHECK because the history tests the suction node's
            // required flow.
            const float flow = y.nr(sn, nw::kFlow);
            y.nset(ln, nw::kRequiredFlow, flow);
            y.nset(sn, nw::kRequiredFlow, flow);
            if (h > 0) CNVGCHECK(rs, 1, h);
        }
    }
    // Outside the liquid circuit test, so a system with heat recovery alone still has its node
    // set.
    if (y.i(aw::kRecoveryNode) > 0) ITERSETNODE(rs, 0, y.i(aw::kRecoveryNode));
}

void recoveryLimit(Sys& y) {
    RunState& rs = y.rs;
    const std::int32_t c = y.i(aw::kRecoveryCircuit);
    if (c <= 0) return;
    // Zero counts as not given and takes the default. The sign is then forced negative whichever
    // way it was entered, so repeating the call changes nothing.
    if (y.r(aw::kRecoveryCapacity) == 0.0f) y.set(aw::kRecoveryCapacity, y.r(aw::kDefaultRecovery));
    y.set(aw::kRecoveryCapacity, -std::fabs(y.r(aw::kRecoveryCapacity)));
    const std::int32_t n = rs.aa.i(static_cast<std::int64_t>(c) + ci::kLoadNode);
    const std::int32_t refg = rs.aa.i(static_cast<std::int64_t>(c) + ci::kRefrigerant);
    if (n <= 0 || refg <= 0) return;
    // Subcooling is 0.66 of the temperature difference, held to 10: a difference of 12 gives 7.92,
    // one of 20 gives 10.
    const float sc = std::min(10.0f, 0.66f * y.r(aw::kRecoveryDt));
    const float dh = REFGH_LIQUID_FSP(rs, refg, sc, y.nr(n, nw::kPressure)) - y.nr(n, nw::kEnthalpy);
    // Capacity is negative, and so is dh when the refrigerant loses enthalpy, which makes the
    // limit positive: 1.5 * -30000 / -75 = 600. A dh of zero gives a limit of 0 instead of a
    // division.
    y.set(aw::kRecoveryFlowLimit, dh != 0.0f ? 1.5f * y.r(aw::kRecoveryCapacity) / dh : 0.0f);
}

// Needs the circuit words already converted by mode 201. Either kind of circuit marks the system
// connected, which mode 31 requires before it calls hour().
void nodes(Sys& y) {
    RunState& rs = y.rs;
    const std::int32_t s = y.s;
    if (y.liquidCircuit() > 0) {
        y.setI(aw::kConnected, 1);
        REFGX(rs, s, y.liquidCircuit(), y.i(aw::kSuctionCircuit), 0);
        y.setI(aw::kLiquidNode, NEWNODE(rs, s, s, s, y.liquidCircuit(), 61, 1, 0, 1.0f));
        y.setI(aw::kSuctionNode, NEWNODE(rs, s, s, s, y.i(aw::kSuctionCircuit), 62, 2, 0, 1.0f));
        for (std::int32_t n : {y.liquid(), y.suction()})
            rs.aa.setI(static_cast<std::int64_t>(n) + node::kEndUse, y.i(aw::kNodeWord3));
    }
    if (y.i(aw::kRecoveryCircuit) > 0) {
        y.setI(aw::kConnected, 1);
        y.setI(aw::kRecoveryNode, NEWNODE(rs, s, s, s, y.i(aw::kRecoveryCircuit), 68, 2, 0, 1.0f));
    }
}

void histories(Sys& y) {
    RunState& rs = y.rs;
    if (y.i(aw::kSuctionCircuit) <= 0 || y.suction() <= 0) return;
    std::int32_t l = 0;
    LISTADD(rs, l, y.liquid());
    LISTADD(rs, l, y.suction());
    LISTXNODES(rs, l, l);
    y.setI(aw::kNodeList, l);
    TestedVars t{};
    const float ql = tolerance(rs, plantwords::params::kLoadTolerance, 0.01f);
    const float qf = tolerance(rs, plantwords::params::kFlowTolerance, 0.01f);
    // Tested variables are absolute word indexes, node plus offset. The suction node is enough for
    // flow, since flows() writes the same flow to both nodes.
    t[0] = TestedVar{y.suction() + nw::kHeat, ql, 2};
    t[1] = TestedVar{y.suction() + nw::kFlow, qf, 2};
    t[2] = TestedVar{y.suction() + nw::kRequiredFlow, qf, 2};
    y.setI(aw::kHistory, NEWHISTORY(rs, y.s, y.s, y.s, l, 0, 0, 0, 1.5f, t));
}

void dump(RunState& rs) {
    bool first = true;
    eachSystem(rs, [&](Sys& y) {
        if (y.i(aw::kSuctionCircuit) <= 0) return;
        // The heading waits for the first system with a suction circuit, so a run without one
        // prints nothing.
        if (first) {
            listing(rs, "");
            listing(rs, " Air Handlers                           NSP       Liq       Suc     HtRec");
            std::string rule = " " + std::string(32, '-');
            for (int k = 0; k < 4; ++k) rule += "  --------";
            listing(rs, rule);
            first = false;
        }
        std::string line = " " + componentName(rs, y.s);
        for (std::int32_t v : {y.s, y.liquid(), y.suction(), y.i(aw::kRecoveryNode)}) {
            std::string n = std::to_string(v);
            // Right-aligns to 10 characters; the size test keeps the unsigned subtraction from
            // wrapping on longer numbers.
            line += std::string(n.size() < 10 ? 10 - n.size() : 0, ' ') + n;
        }
        listing(rs, line);
    });
}

}  // namespace

// Modes build on each other: 201 resolves circuits, 203 makes nodes, 208 makes the histories over
// those nodes, and 30 and 31 then use them. Unlisted modes do nothing.
void refgCoilsOld(RunState& rs, std::int32_t mode) {
    switch (mode) {
        case 201:
            eachSystem(rs, [](Sys& y) {
                // Each word is overwritten in place with what JCOMPONENT returns, and later modes
                // use it as a record index. A second pass would feed it converted values.
                for (int w : {aw::kLiquidCircuit, aw::kSuctionCircuit, aw::kRecoveryCircuit})
                    y.setI(w, JCOMPONENT(y.rs, plantwords::kind::kRefgCircuit, y.i(w)));
            });
            break;
        case 203: eachSystem(rs, nodes); break;
        case 208: eachSystem(rs, histories); break;
        case 30:
            eachSystem(rs, [](Sys& y) {
                if (y.i(aw::kConnected) <= 0 || y.i(aw::kHistory) <= 0) return;
                ITERSETNODE(y.rs, 0, y.i(aw::kNodeList));
                HSTYCLEARFLAG(y.rs, y.i(aw::kHistory));
                if (y.i(aw::kRecoveryNode) > 0) ITERSETNODE(y.rs, 0, y.i(aw::kRecoveryNode));
            });
            break;
        case 31:
            eachSystem(rs, [](Sys& y) {
                if (y.i(aw::kConnected) != 0) hour(y);
            });
            break;
        case 111: eachSystem(rs, design); break;
        case 119: eachSystem(rs, recoveryLimit); break;
        case 210: dump(rs); break;
        default: break;
    }
}

void installRefgCoilsRoutine(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table) {
    table[static_cast<std::size_t>(RfgRoutine::kCoilsOld)] = [](RunState& rs, std::int32_t mode, std::int32_t) {
        refgCoilsOld(rs, mode);
    };
}

}  // namespace engine
