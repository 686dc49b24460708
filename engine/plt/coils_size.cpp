// Coil sizing in each plant sizing pass: connects or detaches every coil,
// sets the design water flows, loads the coil nodes with the design flow,
// return temperature and head, gives the loops the heating they serve
// without a connection and the baseboard capacity, computes the electric
// design inputs of electric coils, and keeps the coil design report of the
// pass (written once, after the last pass, by mode 119).
#include <cmath>
#include <string>
#include <vector>

#include "coils_internal.h"
#include "engine/fault.h"
#include "engine/blocks.h"
#include "engine/curves.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plt/fluid.h"

namespace engine::plt::coils {

namespace {

namespace n = cw::cnode;
namespace lw = cw::loop;
namespace sw = cw::sys;
namespace zw = cw::zis;
namespace zn = cw::zone;

// State carried through one sizing pass and handed by reference from coil to coil. coilsSizing
// fills it by position, so a change in the order of the members must be made there too. The lines
// belong to the run state, so they outlive the pass.
struct Pass {
    RunState& rs;
    bool report;
    float lastHead = 0.0f;  // the last design head of the pass (two-pipe report lines)
    std::vector<std::string>& lines;
};

// Cuts as well as fills: a string longer than n loses its tail, so the result is exactly n
// characters wide.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Adds three lines for a coil: the owner's name, the heading and the figures. The values must come
// in the order of the kind's heading, because they are set by column alone.
void reportLines(Pass& p, const Coil& c, float capacity, std::initializer_list<float> values) {
    if (!p.report) return;
    const std::int32_t named = c.kind->zone ? c.izp : c.isp;
    p.lines.push_back(" " + padded(p.rs.aa.txt(named, 8), 32));
    p.lines.push_back(std::string(17, ' ') + padded(c.kind->heading, 48));
    // The figures line up under the heading: 25 blanks and a 10-wide capacity end at column 35, as
    // do 17 blanks and the 18 characters that end in CAPACITY. Each further value takes the next
    // 10 columns.
    std::string v = std::string(25, ' ') + fortio::editF(capacity, 10, 0);
    for (float x : values) v += fortio::editF(x, 10, 1);
    p.lines.push_back(v);
}

// Takes a coil out of the plant. Nodes and history are released only when live, and a record
// without a coil block reads as 0 and ignores the writes, so a second call on the same coil finds
// nothing to release.
void detach(RunState& rs, const Coil& c, bool ownNodes = true) {
    if (ownNodes) {
        for (int w : {c.kind->supply, c.kind->ret}) {
            std::int32_t node = c.iRec(rs, w);
            if (isLiveNode(rs, node)) DETACHNODE(rs, node);
            c.setIRec(rs, w, 0);
        }
        std::int32_t h = c.iRec(rs, c.kind->history);
        if (isLiveHistory(rs, h)) DETACHHISTORY(rs, h);
        c.setIRec(rs, c.kind->history, 0);
    } else {
        // The nodes serve the condenser coil as well, so just this coil's pointers to them are
        // dropped; releasing them here would take them from the condenser. The history word is
        // left as it is.
        for (int w : {c.kind->supply, c.kind->ret}) c.setIRec(rs, w, 0);
    }
    // With the loop word at 0, isLoop answers no, so connectable and twoPipe reject this coil from
    // here on, in later passes too, until the word is set again.
    c.setI(rs, c.kind->loop, 0);
}

// The test made before the node and loop words are used as indexes; connect and designFlows do not
// check them again.
bool connectable(const RunState& rs, const Coil& c) {
    return isLoop(rs, c.loop(rs)) && isLiveNode(rs, c.supply(rs)) && isLiveNode(rs, c.ret(rs));
}

// Steps 1-3 of the standard connection: flow, node flows, return temperature.
// Returns the design flow.
float designFlows(RunState& rs, const Coil& c, float capacity, float dt, bool operating) {
    const std::int32_t loop = c.loop(rs), sup = c.supply(rs), ret = c.ret(rs);
    const float cp = R(rs, loop, lw::kCapacityFactor);
    // Capacity and dt carry the same sign, which makes the flow positive: heating of -60000 with a
    // factor of 500 and a dt of -20 gives a flow of 6. A zero product gives no flow instead of a
    // division by zero.
    const float flow = cp * dt != 0.0f ? capacity / (cp * dt) : 0.0f;
    c.setRRec(rs, c.kind->flow, flow);
    setR(rs, sup, n::kTotalFlow, flow);
    setR(rs, ret, n::kTotalFlow, flow);
    setR(rs, ret, n::kCoilFlow, flow);
    if (operating) {
        setR(rs, sup, n::kOperatingFlow, flow);
        setR(rs, ret, n::kOperatingFlow, flow);
    }
    // The return node leaves at the supply temperature plus dt, so a supply of 180 with a dt of
    // -20 returns at 160.
    setR(rs, ret, n::kTemperature, supplyTemperature(rs, sup, loop) + dt);
    return flow;
}

// The standard connection; returns the design head.
float connect(Pass& p, const Coil& c, float capacity) {
    RunState& rs = p.rs;
    const float dt = c.r(rs, c.kind->dt);
    const float flow = designFlows(rs, c, capacity, dt, true);
    // The flow must be known first, as the design head is worked out from it together with the
    // coil's fluid and head words.
    const float h = FLUIDDP_DESIGN(rs, c.iRec(rs, c.kind->fluid), flow, c.r(rs, c.kind->head));
    // The supply node carries the coil's own head plus the head beyond its return node: 8 for the
    // coil and 5 beyond give 13. The caller gets the 8 alone.
    setR(rs, c.supply(rs), n::kHead, h + returnSideHead(rs, c.ret(rs)));
    p.lastHead = h;
    return h;
}

// A heating coil: on a two-pipe loop its capacity is served by the loop
// without a connection; else the standard connection. Then the report.
void heatingCoil(Pass& p, const Coil& c, float capacity) {
    RunState& rs = p.rs;
    const std::int32_t loop = c.loop(rs);
    // Tested before connectable, since a coil on a two-pipe loop needs no live nodes. Capacity is
    // negative for heating, so the loop's sum grows downward. No head is worked out here; the
    // report shows the one last computed in the pass, or 0 if there was none.
    if (twoPipe(rs, loop)) {
        setR(rs, loop, lw::kServedHeat, R(rs, loop, lw::kServedHeat) + capacity);
        reportLines(p, c, capacity, {c.rRec(rs, c.kind->flow), c.kind->desdt ? c.rRec(rs, c.kind->desdt) : 0.0f, p.lastHead});
        return;
    }
    if (!connectable(rs, c)) {
        detach(rs, c);
        return;
    }
    const float h = connect(p, c, capacity);
    // A kind whose desdt word is 0 has no such word, so 0 is printed rather than word 0 of the
    // record being read.
    reportLines(p, c, capacity, {c.rRec(rs, c.kind->flow), c.kind->desdt ? c.rRec(rs, c.kind->desdt) : 0.0f, h});
}

float btuToKw(const RunState& rs) { return rs.sys.miscd.r(miscd::kBtuToKw); }

// Sizes one system: its own coils first, then those of its zones. Capacities must already be in
// the records. Within the system the condenser goes before the economizer, which may add to the
// condenser's head and take over its flow.
void systemPass(Pass& p, std::int32_t isp) {
    RunState& rs = p.rs;
    const std::int64_t s = isp;
    const std::int32_t type = rs.aa.i(s + sw::kType);
    // Both water curves are evaluated once at the minimum air ratio and kept in the record; a
    // system of type 7 gets 0 for hot water without its curve being asked.
    rs.aa.setR(s + sw::kHwCurveAt03, type == 7 ? 0.0f : CURVE(rs, isp, rs.aa.i(s + sw::kHwWaterCurve), cw::kMinAirRatio, 0.0f));
    rs.aa.setR(s + sw::kChwCurveAt03, CURVE(rs, isp, rs.aa.i(s + sw::kChwWaterCurve), cw::kMinAirRatio, 0.0f));
    auto flag = [&] { rs.aa.setI(s + sw::kHasCoils, 1); };
    // Heating coil.
    {
        const Coil c = systemCoil(isp, kHeating);
        const float cap = rs.aa.r(s + sw::kHeatCapacity);
        const std::int32_t src = rs.aa.i(s + sw::kHeatSource);
        // Heating capacities are negative, so a value at or above the threshold means too little
        // heat to size a coil for. Below it a negative source leads to a water coil, and source 1
        // to an electric one.
        if (cap >= cw::kHeatThreshold) {
            detach(rs, c);
        } else if (src < 0) {
            flag();
            heatingCoil(p, c, cap);
        } else if (src == 1) {
            // The sign is turned because the capacity is negative, so the electric input comes out
            // positive.
            rs.aa.setR(s + sw::kElectricHeat, -btuToKw(rs) * cap);
        } else if (src == 4 && rs.aa.i(s + sw::kSupplementarySource) == 1) {
            rs.aa.setR(s + sw::kElectricSupplementary, -btuToKw(rs) * rs.aa.r(s + sw::kSupplementaryCapacity));
        }
    }
    // Preheat coil.
    {
        const Coil c = systemCoil(isp, kPreheat);
        const float cap = rs.aa.r(s + sw::kPreheatCapacity);
        const std::int32_t src = rs.aa.i(s + sw::kPreheatSource);
        if (cap >= cw::kHeatThreshold) {
            detach(rs, c);
        } else if (src < 0) {
            flag();
            heatingCoil(p, c, cap);
        } else if (src == 1) {
            rs.aa.setR(s + sw::kElectricPreheat, -btuToKw(rs) * cap);
        }
    }
    // Desiccant regeneration coil.
    {
        const Coil c = systemCoil(isp, kDesiccant);
        const float cap = rs.aa.r(s + sw::kHeatCapacity);
        // This coil is sized on the same heating capacity as the heating coil, but has its own
        // loop, source and node words. It needs type 25 or a desiccant type of at least 1;
        // otherwise it is detached.
        if ((type == 25 || rs.aa.i(s + sw::kDesiccantType) >= 1) && cap < cw::kHeatThreshold &&
            rs.aa.i(s + sw::kDesiccantSource) < 0) {
            flag();
            heatingCoil(p, c, cap);
        } else {
            detach(rs, c);
        }
    }
    const float coolCap = rs.aa.r(s + sw::kCoolCapacity);
    // Cooling coil.
    {
        const Coil c = systemCoil(isp, kCooling);
        if (coolCap > cw::kCoolThreshold && c.loop(rs) >= 1 && connectable(rs, c)) {
            flag();
            const float h = connect(p, c, coolCap);
            reportLines(p, c, coolCap, {c.rRec(rs, c.kind->flow), c.rRec(rs, c.kind->desdt), h});
        } else {
            detach(rs, c);
        }
    }
    // Condenser and economizer.
    const Coil cond = systemCoil(isp, kCondenser), econ = systemCoil(isp, kEconomizer);
    // Must be asked before either coil is detached: detach clears the loop word, and the two would
    // then no longer compare as sharing a loop.
    const bool shared = sharesCondenser(rs, econ, cond);
    float condHead = 0.0f;
    if (rs.aa.i(s + sw::kWaterCondenser) == 1 && coolCap > 0.0f && connectable(rs, cond)) {
        flag();
        // The condenser gives off the cooling load plus the ratio's share of it: a ratio of 0.25
        // on 100000 makes 125000.
        const float rejected = (rs.aa.r(s + sw::kCondenserRatio) + 1.0f) * coolCap;
        condHead = connect(p, cond, rejected);
        reportLines(p, cond, rejected, {cond.rRec(rs, cond.kind->flow), condHead});
    } else {
        detach(rs, cond);
    }
    if (rs.aa.i(s + sw::kEconomizer) == 1 && coolCap > 0.0f && connectable(rs, econ)) {
        flag();
        const std::int32_t loop = econ.loop(rs);
        const float cp = R(rs, loop, lw::kCapacityFactor), dt = econ.r(rs, econ.kind->dt);
        econ.setRRec(rs, econ.kind->flow, cp * dt != 0.0f ? coolCap / (cp * dt) : 0.0f);
        // The head is taken at the flow the economizer's own load asks for, so this must come
        // before a shared coil's flow word is overwritten below.
        const float h = FLUIDDP_DESIGN(rs, econ.iRec(rs, econ.kind->fluid), econ.rRec(rs, econ.kind->flow),
                                       econ.r(rs, econ.kind->head));
        p.lastHead = h;
        if (shared) {
            econ.setRRec(rs, econ.kind->flow, cond.rRec(rs, cond.kind->flow));
            // Sharing coils are passed one after the other by the same water, so their heads add
            // up on the condenser's supply node: 10 for the condenser, 5 beyond the return and 8
            // for the economizer make 23. The economizer takes the condenser's flow, and the node
            // flows stay as connect set them.
            setR(rs, cond.supply(rs), n::kHead, condHead + returnSideHead(rs, cond.ret(rs)) + h);
        } else {
            const float flow = econ.rRec(rs, econ.kind->flow);
            const std::int32_t sup = econ.supply(rs), ret = econ.ret(rs);
            setR(rs, sup, n::kTotalFlow, flow);
            setR(rs, ret, n::kTotalFlow, flow);
            setR(rs, ret, n::kCoilFlow, flow);
            setR(rs, sup, n::kOperatingFlow, flow);
            setR(rs, ret, n::kOperatingFlow, flow);
            setR(rs, ret, n::kTemperature, supplyTemperature(rs, sup, loop) + dt);
            setR(rs, sup, n::kHead, h + returnSideHead(rs, ret));
        }
        reportLines(p, econ, coolCap, {econ.rRec(rs, econ.kind->flow), h});
    } else {
        // When the nodes are shared, the economizer must not release them, as the condenser may
        // still be connected to them.
        detach(rs, econ, !shared);
    }
    // The zones.
    forEachPair(rs, isp, [&](std::int32_t izd, std::int32_t izp) {
        const std::int64_t d = izd, z = izp;
        // Marks the system record, not the zone's; after the walk this mark also raises the
        // system's own coil flag.
        auto zflag = [&] { rs.aa.setI(s + sw::kZonesHaveCoils, 1); };
        const std::int32_t reheatSrc = rs.aa.i(s + sw::kReheatSource);
        // Reheat coil.
        {
            const Coil c = zoneCoil(isp, izd, izp, kReheat);
            if (type == 8) {
                const float panel = rs.aa.r(d + zw::kPanelCapacity);
                if (panel >= cw::kHeatThreshold) {
                    detach(rs, c);
                } else if (reheatSrc >= 0) {
                    detach(rs, c);
                    if (reheatSrc == 1) rs.aa.setR(d + zw::kElectricReheat, -btuToKw(rs) * panel);
                } else {
                    // Type 8 tests the panel capacity but connects with the zone's heating
                    // capacity. When that is too small it is derived from the panel: a ratio of
                    // 0.25 and a panel of -8000 give -10000. A value at or below the threshold is
                    // kept.
                    if (rs.aa.r(d + zw::kHeatCapacity) > cw::kHeatThreshold)
                        rs.aa.setR(d + zw::kHeatCapacity, (rs.aa.r(z + zn::kReheatRatio) + 1.0f) * panel);
                    zflag();
                    heatingCoil(p, c, rs.aa.r(d + zw::kHeatCapacity));
                }
            } else {
                const float cap = rs.aa.r(d + zw::kHeatCapacity);
                if (cap >= cw::kHeatThreshold) {
                    detach(rs, c);
                } else if (reheatSrc < 0) {
                    zflag();
                    const bool reported = p.report;
                    // The design air flow is set before the report line, which follows the connection.
                    p.report = false;
                    heatingCoil(p, c, cap);
                    p.report = reported;
                    // The zone's largest heating air flow becomes the reheat design air flow,
                    // except for type 23, whose word is left alone.
                    if (type != 23) rs.aa.w(d + zw::kReheatAirDesign) = rs.aa.w(d + zw::kHeatFlowMax);
                    // heatingCoil clears the loop word when it cannot connect, so this test drops
                    // the report lines of a coil just detached. For a connected coil lastHead is
                    // its own head, set by connect a moment before.
                    if (c.loop(rs) >= 1)
                        reportLines(p, c, cap, {c.rRec(rs, c.kind->flow), c.rRec(rs, c.kind->desdt), p.lastHead});
                } else {
                    detach(rs, c);
                    if (reheatSrc == 1) rs.aa.setR(d + zw::kElectricReheat, -btuToKw(rs) * cap);
                }
            }
        }
        // Baseboard.
        {
            const Coil c = zoneCoil(isp, izd, izp, kBaseboard);
            const float cap = rs.aa.r(z + zn::kBaseboard);
            const std::int32_t src = rs.aa.i(s + sw::kBaseboardSource);
            if (cap >= cw::kHeatThreshold) {
                detach(rs, c);
            } else if (src < 0 && connectable(rs, c)) {
                zflag();
                const std::int32_t loop = c.loop(rs);
                // The loop collects baseboard heat for the zone times its multiplier: -5000 with a
                // multiplier of 4 adds -20000. The coil itself is connected below with the
                // capacity of a single zone.
                setR(rs, loop, lw::kBaseboardCapacity,
                     R(rs, loop, lw::kBaseboardCapacity) + cap * rs.aa.r(z + zn::kMultiplier));
                // Design difference from loop water to zone air, negative for heating: 70 in the
                // zone and 180 in the loop give -110. It is stored for the report; the flow is
                // derived from the dt word instead.
                c.setRRec(rs, c.kind->desdt, rs.aa.r(z + zn::kHeatDesignT) - R(rs, loop, lw::kHeatDesignT));
                const float h = connect(p, c, cap);
                reportLines(p, c, cap, {c.rRec(rs, c.kind->flow), c.rRec(rs, c.kind->desdt), h});
            } else {
                detach(rs, c);
                if (src == 1) rs.aa.setR(d + zw::kElectricBaseboard, -btuToKw(rs) * cap);
            }
        }
        const float zcool = rs.aa.r(d + zw::kCoolCapacity);
        // Zone cooling coil (fan coils).
        {
            const Coil c = zoneCoil(isp, izd, izp, kZoneCooling);
            // Only type 9 gets a zone cooling coil; in other types the coil's words are cleared by
            // the detach below.
            if (type == 9 && zcool > cw::kCoolThreshold && connectable(rs, c)) {
                zflag();
                const float h = connect(p, c, zcool);
                rs.aa.w(d + zw::kCoolAirDesign) = rs.aa.w(d + zw::kFlow);
                reportLines(p, c, zcool, {c.rRec(rs, c.kind->flow), c.rRec(rs, c.kind->desdt), h});
            } else {
                detach(rs, c);
            }
        }
        // Zone condenser and economizer.
        const Coil zc = zoneCoil(isp, izd, izp, kZoneCondenser), ze = zoneCoil(isp, izd, izp, kZoneEconomizer);
        // As for the system's pair, sharing is settled while both loop words are still intact.
        const bool zshared = sharesCondenser(rs, ze, zc);
        float zcHead = 0.0f;
        if ((rs.aa.i(s + sw::kWaterCondenser) == 1 || type == 15) && zcool > cw::kCoolThreshold && connectable(rs, zc)) {
            zflag();
            const float rejected = (rs.aa.r(s + sw::kCondenserRatio) + 1.0f) * zcool;
            // Passing false leaves the operating flows of both nodes untouched; only the total
            // flows, the return node's coil flow and its temperature are set.
            designFlows(rs, zc, rejected, zc.r(rs, zc.kind->dt), false);
            zcHead = FLUIDDP_DESIGN(rs, zc.iRec(rs, zc.kind->fluid), zc.rRec(rs, zc.kind->flow), zc.r(rs, zc.kind->head));
            p.lastHead = zcHead;
            if (type == 15) {
                const std::int32_t loop = zc.loop(rs);
                // Type 15 also puts on the loop the part of the zone's heating that the share does
                // not cover: a share of 0.3 on -10000 adds -7000.
                setR(rs, loop, lw::kServedHeat,
                     R(rs, loop, lw::kServedHeat) +
                         (1.0f - rs.aa.r(s + sw::kHeatPumpShare)) * rs.aa.r(d + zw::kHeatCapacity));
            }
            reportLines(p, zc, zcool, {zc.rRec(rs, zc.kind->flow), zcHead});
        } else {
            detach(rs, zc);
        }
        // Type 15 is let in here even with cooling below the threshold, unlike at the condenser
        // above.
        if (rs.aa.i(s + sw::kEconomizer) == 1 && (zcool > cw::kCoolThreshold || type == 15) && connectable(rs, ze)) {
            zflag();
            const std::int32_t loop = ze.loop(rs);
            const float cp = R(rs, loop, lw::kCapacityFactor), dt = ze.r(rs, ze.kind->dt);
            ze.setRRec(rs, ze.kind->flow, cp * dt != 0.0f ? zcool / (cp * dt) : 0.0f);
            const float h = FLUIDDP_DESIGN(rs, ze.iRec(rs, ze.kind->fluid), ze.rRec(rs, ze.kind->flow), ze.r(rs, ze.kind->head));
            p.lastHead = h;
            if (zshared) {
                // Overwritten only after the head was worked out at the economizer's own flow, so
                // the report shows the condenser's flow beside that head.
                ze.setRRec(rs, ze.kind->flow, zc.rRec(rs, zc.kind->flow));
                setR(rs, zc.supply(rs), n::kHead, zcHead + returnSideHead(rs, zc.ret(rs)) + h);
            } else {
                const float flow = ze.rRec(rs, ze.kind->flow);
                const std::int32_t sup = ze.supply(rs), ret = ze.ret(rs);
                setR(rs, sup, n::kTotalFlow, flow);
                setR(rs, ret, n::kTotalFlow, flow);
                setR(rs, ret, n::kCoilFlow, flow);
                setR(rs, sup, n::kOperatingFlow, flow);
                setR(rs, ret, n::kOperatingFlow, flow);
                setR(rs, ret, n::kTemperature, supplyTemperature(rs, sup, loop) + dt);
                setR(rs, sup, n::kHead, h + returnSideHead(rs, ret));
            }
            reportLines(p, ze, zcool, {ze.rRec(rs, ze.kind->flow), h});
        } else {
            detach(rs, ze, !zshared);
        }
    });
    // A system whose coils are all in its zones still counts as having coils. This has to follow
    // the walk over the zones, which sets the mark.
    if (rs.aa.i(s + sw::kZonesHaveCoils) != 0) flag();
}

}  // namespace

// Runs one pass. The loop sums must be cleared before the systems are walked, because the coils
// add to them; without that, each pass would pile its heat on top of the last.
void coilsSizing(RunState& rs) {
    // Each pass starts the loops' unconnected heating and baseboard sums at 0.
    {
        LoopBound bound("circulation loops", wordsInUse(rs));
        // The chain ends at a 0 link or at one that names no loop record, and the bound is ticked
        // at each step against a chain that never ends.
        for (std::int32_t l = firstOf(rs, pw::kind::kLoop); l > 0 && isLoop(rs, l); l = I(rs, l, lw::kNext)) {
            bound.tick();
            setR(rs, l, lw::kBaseboardCapacity, 0.0f);
            setR(rs, l, lw::kServedHeat, 0.0f);
        }
    }
    auto& lines = rs.plt.coilReport;
    // Dropping the previous pass's lines leaves those of the latest pass for coilsReport.
    lines.clear();
    Pass p{rs, plantFlag(rs, cw::kReportFlag), 0.0f, lines};
    forEachSystem(rs, [&](std::int32_t isp) { systemPass(p, isp); });
}

// Emptying the lines after listing them means a second call prints nothing until another pass has
// been run with the report flag on.
void coilsReport(RunState& rs) {
    for (const std::string& l : rs.plt.coilReport) listing(rs, l);
    rs.plt.coilReport.clear();
}

}  // namespace engine::plt::coils
