// Process loads: the dispatcher, the steps the fluid and domestic-hot-water
// kinds share (references, meter and zone-gain nodes, histories, gain
// fraction checks, auxiliary electricity, zone gains, statistics, the PS-H
// block and its records, the hourly values, the overload warning, the
// listing), the fluid kind through its heat exchanger, and the DHW kind
// with its mixing valve.
#include "engine/plt/process.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/fwstate.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/loop.h"
#include "engine/rfg/network.h"
#include "../rfg/compression_reports.h"
#include "internal.h"
#include "process_internal.h"

namespace engine {

using namespace plt;
namespace pl = plantwords::procload;
namespace pn = plantwords::procnode;
namespace pr = plantwords::procrefg;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;

namespace plt::proc {

const char* const kCaption = "Process-Load Errors";
// The slack lets fractions that add up to one in decimal pass even if single-precision rounding
// lifts their sum a few units in the last place above 1. A sum of 1.001 still fails.
constexpr float kFractionLimit = 1.000001f;
// Word offsets into the loop record. fluid202 reads the first two to describe the loop's fluid,
// and fluid119 reads the third as a multiplier on the heat exchanger's design flow.
constexpr int kSumLoopFluid = 35, kSumLoopConc = 36, kLoopSizing = 73;

std::int32_t loopOf(const RunState& rs, std::int32_t p) { return I(rs, p, pl::kLoop); }
// Heat carried per unit of flow and degree, so that load = factor * flow * temperature change. The
// fallback covers a missing loop as well as a loop whose factor is still zero, which keeps the
// divisions in fluid111 and fluidSimulate away from a zero factor.
float capacityFactor(const RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    const float c = loop > 0 ? R(rs, loop, lf::kCapacityFactor) : 0.0f;
    return c > 0.0f ? c : 500.4f;
}
// A multiplier that was left at zero or is negative counts as 1, so the nodes made from it never
// get a zero weight.
float multiplier(const RunState& rs, std::int32_t p) {
    const float m = R(rs, p, pl::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}
std::int32_t inletNode(const RunState& rs, std::int32_t p) { return I(rs, p, pl::kInletNode); }
std::int32_t outletNode(const RunState& rs, std::int32_t p) { return I(rs, p, pl::kOutletNode); }
// The tag test lets callers pass an index of zero or one that does not point at a node record.
// nodeR, nodeSet and linkOf all rest on it, which is why the hourly code can use optional nodes
// without checking them first.
bool live(const RunState& rs, std::int32_t n) { return n > 0 && isTagged(rs, n, idents::kNode); }
// Follows a node to the one it is linked to, and returns 0 unless both ends are nodes. Callers can
// hand the result straight to nodeR, which then reads 0.
std::int32_t linkOf(const RunState& rs, std::int32_t n) {
    const std::int32_t l = live(rs, n) ? I(rs, n, node::kLink) : 0;
    return live(rs, l) ? l : 0;
}
float nodeR(const RunState& rs, std::int32_t n, int w) { return live(rs, n) ? R(rs, n, w) : 0.0f; }
void nodeSet(RunState& rs, std::int32_t n, int w, float v) {
    if (live(rs, n)) setR(rs, n, w, v);
}
// Temperature of the loop node a node draws from (the loop's outlet when unlinked).
float supplyTemp(const RunState& rs, std::int32_t p) {
    // The linked node carries the temperature at this load's connection, so it takes precedence
    // over the loop-wide outlet temperature. With neither a link nor a loop the result is 0.
    const std::int32_t s = linkOf(rs, inletNode(rs, p));
    if (s > 0) return R(rs, s, fn::kTemperature);
    const std::int32_t loop = loopOf(rs, p);
    return loop > 0 ? R(rs, loop, lr::kOutletTemp) : 0.0f;
}
// Reads a plant-wide parameter. A value of zero or below counts as not given, so a tolerance
// cannot be switched off by entering 0: the caller's fallback is used instead.
float paramWord(const RunState& rs, int w, float fallback) {
    const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
    const float v = params > 0 ? R(rs, params, w) : 0.0f;
    return v > 0.0f ? v : fallback;
}
float kwToBtu(const RunState& rs) {
    const float f = rs.sys.miscd.r(miscd::kKwToBtu);
    return f > 0.0f ? f : 3412.14f;
}
// The head at design flow is the sum of three separately entered parts. dhw202 uses the third part
// alone for its recirculation bypass.
float headSum(const RunState& rs, std::int32_t p) {
    return R(rs, p, pl::kHead1) + R(rs, p, pl::kHead2) + R(rs, p, pl::kHead3);
}
std::string f53(float v) { return fortio::editF(v, 5, 3); }
std::string f101(float v) { return fortio::editF(v, 10, 1); }

// ---- shared set-up -----------------------------------------------------------

void references201(RunState& rs, std::int32_t p) {
    // The routines keep their state in words up to 101: a shorter record
    // would let them write into the next one.
    const std::int32_t len = lengthOf(rs, pw::kind::kProcessLoad);
    if (len < pl::kLength) {
        errorBox(rs, {"Process-Load: " + trimmed(nameOf(rs, p)) + " has a record of " + std::to_string(len) + " words;",
                      "the process-load routines need " + std::to_string(pl::kLength) + "."},
                 "The PLANT standard file is damaged", kCaption);
        return;
    }
    // The refrigeration kind refers to two circuits instead of a loop, so kLoop is resolved for
    // the other kinds only.
    const bool refg = I(rs, p, pl::kKind) == pl::kRefrigeration;
    if (refg) {
        resolveComponent(rs, p, pr::kLiquidCircuit, rfgwords::circuit::kKind);
        resolveComponent(rs, p, pr::kSuctionCircuit, rfgwords::circuit::kKind);
    } else {
        resolveComponent(rs, p, pl::kLoop, pw::kind::kLoop);
    }
    resolveComponent(rs, p, pl::kMeter, pw::kind::kMeter);
    resolveComponent(rs, p, pl::kEconomics, pw::kind::kEconomics);
    // An unresolved reference may already have raised an error; stopping here keeps the index
    // conversions and attachment messages below from working on bad words.
    if (rs.status() != 0) return;
    // From here on these words hold indexes in place of the references read from the input;
    // scheduleValue and sharedNodes use them in that form.
    setI(rs, p, pl::kSchedule, scheduleIndex(rs, I(rs, p, pl::kSchedule)));
    setI(rs, p, pl::kAuxSchedule, scheduleIndex(rs, I(rs, p, pl::kAuxSchedule)));
    setI(rs, p, pl::kZone, zoneIndex(rs, I(rs, p, pl::kZone)));
    if (refg) {
        if (I(rs, p, pr::kLiquidCircuit) <= 0 || I(rs, p, pr::kSuctionCircuit) <= 0)
            errorBox(rs,
                     {"Process-Load: " + trimmed(nameOf(rs, p)) + " is attached to no",
                      "refrigerant liquid or suction circuit."},
                     "Process load has no refrigerant circuits", kCaption);
    } else if (loopOf(rs, p) <= 0) {
        errorBox(rs, {"Process-Load: " + trimmed(nameOf(rs, p)) + " is attached to no", "circulation loop."},
                 "Process load has no loop", kCaption);
    }
}

// The meter node and the zone-gain nodes, after the kind's own nodes; key is
// the loop (or refrigeration system) the nodes are filed under.
void sharedNodes(RunState& rs, std::int32_t p, std::int32_t key) {
    const std::int32_t loop = key;
    const float mult = multiplier(rs, p);
    const std::int32_t m = I(rs, p, pl::kMeter);
    // The word changes meaning here: it comes in as the meter component and leaves as the load's
    // own node on that meter, or 0. Later code, such as auxiliary and hourly62, expects the node,
    // so this must run after references201 and only once per load.
    setI(rs, p, pl::kMeter, m > 0 ? NEWNODE(rs, loop, 0, p, m, pw::meter::kNodeType, 2, 7, mult) : 0);
    const std::int32_t z = I(rs, p, pl::kZone);
    if (z <= 0) return;
    // A gain node is made when either the process or the auxiliary fraction is positive, since
    // zoneGains adds both into the same node. If both are zero no node is needed, and nodeSet
    // later ignores the missing one.
    auto gainNode = [&](int word, int type, int frac, int auxFrac) {
        if (R(rs, p, frac) > 0.0f || R(rs, p, auxFrac) > 0.0f) setI(rs, p, word, NEWNODE(rs, z, 0, p, z, type, 1, 0, mult));
    };
    gainNode(pl::kConvNode, 31, pl::kConvFrac, pl::kAuxConvFrac);
    gainNode(pl::kRadNode, 33, pl::kRadFrac, pl::kAuxRadFrac);
    gainNode(pl::kLatNode, 32, pl::kLatFrac, pl::kAuxLatFrac);
}

// Collects the nodes that belong to this load. It has to follow the creation of the nodes in mode
// 203 and come before history208, which gives up when the list is empty.
void nodes205(RunState& rs, std::int32_t p) {
    std::int32_t list = 0;
    LISTNODES(rs, list, 0, 0, p, 0, 0, 0);
    setI(rs, p, pl::kNodeList, list);
}

// Sets up the convergence history that CNVGCHECK uses in the design and hourly passes. The DHW
// kind has no outlet node, so it is tested on the two inlet flows alone and the remaining entries
// stay zero. If a needed node or the list is missing, kHistory is not set here and the callers
// skip the check.
void history208(RunState& rs, std::int32_t p, bool fluid) {
    std::int32_t list = I(rs, p, pl::kNodeList);
    const std::int32_t in = inletNode(rs, p), out = outletNode(rs, p);
    if (list <= 0 || !live(rs, in) || (fluid && !live(rs, out))) return;
    std::int32_t cross = 0;
    LISTXNODES(rs, list, cross);
    if (rs.status() != 0) return;
    const float ft = paramWord(rs, pw::params::kFlowTolerance, 0.01f);
    const float tt = paramWord(rs, pw::params::kTempTolerance, 0.1f);
    const float ht = paramWord(rs, pw::params::kHeadTolerance, 0.5f);
    TestedVars t{};
    // Each entry holds an absolute position in the AA array, node index plus word offset, then the
    // tolerance and a test type. Flows use type 2, heads and temperatures type 1.
    t[0] = TestedVar{in + pn::kVariableFlow, ft, 2};
    t[1] = TestedVar{in + pn::kWantedFlow, ft, 2};
    if (fluid) {
        t[2] = TestedVar{in + fn::kRequiredHead, ht, 1};
        t[3] = TestedVar{in + fn::kTarget, tt, 1};
        t[4] = TestedVar{out + fn::kFlow, ft, 2};
        t[5] = TestedVar{out + fn::kTemperature, tt, 1};
    }
    setI(rs, p, pl::kHistory, NEWHISTORY(rs, loopOf(rs, p), 0, p, cross, list, 3, 5, 1.5f, t));
}

void histories209(RunState& rs, std::int32_t p) {
    std::int32_t list = 0;
    LISTHSTYS(rs, list, 0, 0, p);
    setI(rs, p, pl::kHistoryList, list);
}

void listing210(RunState& rs, std::int32_t p) {
    // The load with no predecessor is the first in the chain, so it alone prints the heading. Six
    // columns of eight characters account for the 48 dashes.
    if (I(rs, p, pl::kPrev) == 0) {
        messageLine(rs, " PROCESS-LOADs");
        messageLine(rs, std::string(33, ' ') + "     Jpq     Kfi     Kfo   Qconv    Qrad    Qlat");
        messageLine(rs, std::string(33, ' ') + std::string(48, '-'));
    }
    std::string line = nameOf(rs, p) + " ";
    for (std::int32_t v : {p, inletNode(rs, p), outletNode(rs, p), I(rs, p, pl::kConvNode), I(rs, p, pl::kRadNode),
                           I(rs, p, pl::kLatNode)})
        line += fortio::editI(v, 8);
    messageLine(rs, line);
}

// ---- shared hourly steps -------------------------------------------------------

// False (after the message, status 1) when either set of gain fractions sums above 1.
bool fractionsOk(RunState& rs, std::int32_t p) {
    const std::string first = "Process-Load: " + trimmed(nameOf(rs, p)) + " has a sum of convective";
    const char* second = "radiative, and latent fractions greater than 1.0";
    const float sum = R(rs, p, pl::kConvFrac) + R(rs, p, pl::kRadFrac) + R(rs, p, pl::kLatFrac);
    if (sum > kFractionLimit) {
        errorBox(rs, {first, second, "Total: " + f53(sum)}, "Invalid heat gain fraction", kCaption);
        return false;
    }
    const float aux = R(rs, p, pl::kAuxConvFrac) + R(rs, p, pl::kAuxRadFrac) + R(rs, p, pl::kAuxLatFrac);
    if (aux > kFractionLimit) {
        errorBox(rs, {first, second, "Auxiliary Total: " + f53(aux)}, "Invalid aux heat gain fraction", kCaption);
        return false;
    }
    return true;
}

// The hour's auxiliary electricity on the meter node; returns its heat (Btu/h).
float auxiliary(RunState& rs, std::int32_t p, bool running, bool design) {
    const float kw = R(rs, p, pl::kAuxKw);
    // With no auxiliary power the meter node is left untouched and no iteration flag is raised.
    if (kw == 0.0f) return 0.0f;
    const std::int32_t mn = I(rs, p, pl::kMeter);
    float aux = kw;
    // The design pass takes the full power whatever the mode, and does not ask the meter to
    // iterate. In the hourly pass mode 2 runs with the load, mode 3 only while the load is idle,
    // and mode 4 follows the auxiliary schedule.
    if (!design) {
        switch (I(rs, p, pl::kAuxMode)) {
        case 1: aux = kw; break;
        case 2: aux = running ? kw : 0.0f; break;
        case 3: aux = running ? 0.0f : kw; break;
        case 4: aux = kw * scheduleValue(rs, I(rs, p, pl::kAuxSchedule)); break;
        default: aux = kw; break;  // an unknown mode runs always
        }
        if (live(rs, mn)) {
            // The old power must be read before nodeSet overwrites it below. The change is
            // relative to the new value: going from 10 to 10.05 kW gives |1 - 10/10.05| = 0.005,
            // inside the fallback tolerance of 0.01. When the new value is zero that ratio cannot
            // be formed, so any earlier positive power counts as a change.
            const float old = R(rs, mn, pn::kMeterPower);
            const float tol = paramWord(rs, pw::params::kLoadTolerance, 0.01f);
            const bool changed = aux > 0.0f ? std::fabs(1.0f - old / aux) > tol : old > 0.0f;
            const std::int32_t meterNode = linkOf(rs, mn);
            // Flags the meter's node with this load's index, so the meter side can see that its
            // power changed and which load caused it.
            if (changed && meterNode > 0) setI(rs, meterNode, node::kIterFlag, p);
        }
    }
    nodeSet(rs, mn, pn::kMeterPower, aux);
    return aux * kwToBtu(rs);
}

// Splits the met load and the auxiliary heat over the zone's nodes. Heating loads are negative
// here, so the positive auxiliary heat is subtracted to give it the same sign: met = -1000 with
// fraction 0.2 and auxiliary heat 100 with fraction 0.5 give -200 - 50 = -250. The latent part is
// negated and converted, so heating adds positive moisture.
void zoneGains(RunState& rs, std::int32_t p, float met, float auxHeat) {
    if (I(rs, p, pl::kZone) <= 0) return;
    nodeSet(rs, I(rs, p, pl::kConvNode), pn::kGain,
            met * R(rs, p, pl::kConvFrac) - auxHeat * R(rs, p, pl::kAuxConvFrac));
    nodeSet(rs, I(rs, p, pl::kRadNode), pn::kGain, met * R(rs, p, pl::kRadFrac) - auxHeat * R(rs, p, pl::kAuxRadFrac));
    nodeSet(rs, I(rs, p, pl::kLatNode), pn::kMoisture,
            -(met * R(rs, p, pl::kLatFrac) - auxHeat * R(rs, p, pl::kAuxLatFrac)) * pl::kLatentPerBtu);
}

// Node whose flow the statistics, records and hourly values carry.
std::int32_t flowNode(const RunState& rs, std::int32_t p) {
    // dhw203 makes only an inlet node, so that kind has no outlet flow to read.
    return I(rs, p, pl::kKind) == pl::kDhw ? inletNode(rs, p) : outletNode(rs, p);
}

void statistics50(RunState& rs, std::int32_t p) {
    const std::int32_t fnode = flowNode(rs, p), mn = I(rs, p, pl::kMeter);
    const std::int32_t s1 = NEWSTAT2(rs, p, pl::kLoad, 0, 1.0f);
    // The PS-H page needs both the load's own request and the plant-wide flag.
    const bool page = I(rs, p, pl::kReportPsH) >= 1 && plantFlag(rs, 23);
    // The page expects a fixed set of statistics. When it is wanted but the load has no such node,
    // node 0 is passed so that the position is still filled; without a page the statistic is
    // dropped.
    const std::int32_t s2 = live(rs, fnode) || page ? pageStat2(rs, live(rs, fnode) ? fnode : 0, fn::kFlow) : 0;
    const std::int32_t s3 = live(rs, mn) || page ? pageStat2(rs, live(rs, mn) ? mn : 0, pn::kMeterPower) : 0;
    const std::int32_t s4 = NEWSTAT2(rs, p, pl::kUnmetLoad, 0, 1.0f);
    const std::int32_t s5 = NEWSTAT5(rs, p, pl::kLoad, 0, 1.0f);
    const std::int32_t s6 = live(rs, fnode) || page ? pageStat5(rs, live(rs, fnode) ? fnode : 0, fn::kFlow) : 0;
    if (page)
        setI(rs, p, pl::kReportBlock,
             NEWREPORT_H(rs, p, I(rs, p, pl::kKind) == pl::kRefrigeration ? pl::kPshFormatRefg : pl::kPshFormat, 4, 5, 6,
                         {s1, s2, s3, s4}, {s5, s6, 0}, 0, 0, 0));
}

// The design load, flow and temperature of the summary record.
void summary54(RunState& rs, std::int32_t p) {
    const std::int32_t block = I(rs, p, pl::kReportBlock);
    // No report block means statistics50 found no page wanted for this load, so there is nothing
    // to attach the records to.
    if (block <= 0) return;
    const std::int32_t fnode = flowNode(rs, p);
    // The fluid kinds report the wanted supply temperature, the refrigerant
    // kind the liquid temperature of its inlet node.
    const bool refg = I(rs, p, pl::kKind) == pl::kRefrigeration;
    compression::attachmentRecords(
        rs, p, block,
        {R(rs, p, pl::kSignedDesignLoad), nodeR(rs, fnode, fn::kFlow),
         nodeR(rs, inletNode(rs, p), refg ? pr::kNodeTemperature : fn::kTarget)});
}

// Writes the count kept by endOfHour42 as one record filed under the report block's key. It does
// nothing if the load has no page or the report file is not open.
void overload58(RunState& rs, std::int32_t p) {
    const std::int32_t block = I(rs, p, pl::kReportBlock);
    if (block <= 0) return;
    const int unit = rs.unitOf(files::kReport);
    if (!rs.io.isOpen(unit)) return;
    rs.io.writeRecord(unit, std::vector<Word>{Word::fromI(5), Word::fromI(I(rs, block, rph::kKey)), Word::fromI(1), Word::fromI(7),
                             Word::fromI(1), Word::fromI(I(rs, p, pl::kOverloadHours))});
}

void hourly62(RunState& rs, std::int32_t p) {
    const std::int32_t b1 = I(rs, p, pl::kHourlyBlock);
    if (b1 <= 0) return;
    // The block position counts from 1, so b + n is the n-th hourly value of the block.
    const std::int64_t b = static_cast<std::int64_t>(b1) - 1;
    const bool refg = I(rs, p, pl::kKind) == pl::kRefrigeration;
    rs.aa.setR(b + 1, R(rs, p, pl::kLoad));
    // The refrigerant kind reports its flow as the second value and the other kinds as the third.
    // The position that is not used is not written here.
    rs.aa.setR(b + (refg ? 2 : 3), nodeR(rs, flowNode(rs, p), fn::kFlow));
    rs.aa.setR(b + 4, nodeR(rs, I(rs, p, pl::kMeter), pn::kMeterPower));
    rs.aa.setR(b + 5, R(rs, p, pl::kUnmetLoad));
    rs.aa.setR(b + 6, refg ? R(rs, p, pr::kEvapTemp) : nodeR(rs, inletNode(rs, p), fn::kTarget));
}

// An overloaded hour: load left unmet; for the refrigerant kind, less
// refrigerant drawn than the load asked for.
bool overloaded(const RunState& rs, std::int32_t p) {
    if (I(rs, p, pl::kKind) == pl::kRefrigeration) {
        const std::int32_t out = outletNode(rs, p);
        return nodeR(rs, out, fn::kFlow) < nodeR(rs, out, pr::kNodeRequiredFlow);
    }
    // An exact comparison with zero, which is why dhwSimulate clears tiny remainders before
    // storing the unmet load.
    return R(rs, p, pl::kUnmetLoad) != 0.0f;
}

void endOfHour42(RunState& rs, std::int32_t p) {
    if (!overloaded(rs, p)) return;
    // Set for each overloaded hour, before the early return below, so the plant-wide count of
    // missed hours does not depend on whether the message was already printed.
    rs.sys.books.missed.plant = true;  // a plant load not satisfied this hour
    // The counter doubles as the "already warned" mark: zero means that this is the first
    // overload, which prints the message and starts the count at 1. Later hours only add to it.
    const std::int32_t n = I(rs, p, pl::kOverloadHours);
    if (n != 0) {
        setI(rs, p, pl::kOverloadHours, n + 1);
        return;
    }
    const auto& t = rs.sim.time;
    MSGSIM(rs, -2);
    messageLine(rs, "Process-Load: " + trimmed(nameOf(rs, p)) + " has a required supply");
    messageLine(rs, "temperature lower than available.  Not all of the process");
    messageLine(rs, "load will be satisfied.  See report PS-H for a summary of");
    messageLine(rs, "overloads.  First occurrence:" + fortio::editI(t.i(time_::kMonth), 2) + "/" +
                        fortio::editI(t.i(time_::kDay), 2) + "/" + fortio::editI(t.i(time_::kHour), 2));
    setI(rs, p, pl::kOverloadHours, 1);
}

// Modes every kind handles alike; true when the mode was one of them.
bool shared(RunState& rs, std::int32_t mode, std::int32_t p) {
    switch (mode) {
    case 201: references201(rs, p); return true;
    case 205: nodes205(rs, p); return true;
    case 209: histories209(rs, p); return true;
    case 210: listing210(rs, p); return true;
    case 42: endOfHour42(rs, p); return true;
    case 50: statistics50(rs, p); return true;
    case 52: REPORT_H(rs, mode, I(rs, p, pl::kReportBlock)); return true;
    case 54: summary54(rs, p); return true;
    case 58: overload58(rs, p); return true;
    case 62: hourly62(rs, p); return true;
    default: return false;
    }
}

// Sets both words together so that a node is never active with an idle status. A missing node is
// ignored, so kinds without an outlet can share this.
void activate(RunState& rs, std::int32_t n, bool on) {
    nodeSet(rs, n, pn::kActive, on ? 1.0f : 0.0f);
    nodeSet(rs, n, pn::kStatus, on ? 2.0f : 0.0f);
}

}  // namespace plt::proc

namespace {

using namespace plt::proc;

// ---- fluid kind ------------------------------------------------------------------

bool heating(const RunState& rs, std::int32_t p) { return I(rs, p, pl::kService) == 1; }

// Makes the process-side fluid, the fluid link to the loop, and the heat exchanger between them.
// The link takes its fluid and concentration from the loop, so it can only be made once the loop
// is resolved.
void fluid202(RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    if (loop <= 0) return;
    const std::int32_t proc = NEWFLUIDPROPERTIES(rs, p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Properties are taken halfway through the temperature change: a supply of 45 with a change of
    // 10 gives 50.
    const float mean = R(rs, p, pl::kDesignSupplyTemp) + 0.5f * R(rs, p, pl::kDesignDt);
    const std::int32_t link = NEWFLUIDPROPERTIES(rs, p, loop, plantwords::fluidsub::kTube, 5.0f, 4000.0f, 2000.0f,
                                                 0.25f, 0.0f, 0.0f, 0.5f, 0.0015f, I(rs, loop, kSumLoopFluid),
                                                 R(rs, loop, kSumLoopConc), mean, 0.0f, 0.0f);
    setI(rs, p, pl::kProcessFluid, proc);
    setI(rs, p, pl::kLinkFluid, link);
    setI(rs, p, pl::kHx, NEWHX(rs, p, I(rs, p, pl::kHxType), 0.0f, link, 0.4f, proc, 0.4f));
}

void fluid203(RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    if (loop <= 0) return;
    const std::int32_t sc = I(rs, loop, lr::kSupplyCircuit), rc = I(rs, loop, lr::kReturnCircuit);
    if (sc <= 0 || rc <= 0) {
        errorBox(rs, {"Process-Load: " + trimmed(nameOf(rs, p)) + " names loop " + trimmed(nameOf(rs, loop)) + ",",
                      "which has no supply or return circuit."},
                 "Process load's loop has no circuits", kCaption);
        return;
    }
    const std::int32_t eu = I(rs, p, pl::kEndUse);
    const float mult = multiplier(rs, p);
    // The inlet node draws from the loop's supply circuit and the outlet node returns to its
    // return circuit. Their links are what later give supply temperature and available head.
    setI(rs, p, pl::kInletNode, NEWNODE(rs, loop, 0, p, sc, 51, 1, eu, mult));
    setI(rs, p, pl::kOutletNode, NEWNODE(rs, loop, 0, p, rc, 52, 2, eu, mult));
    sharedNodes(rs, p, loop);
}

// Fixes the sign convention that the rest of the kind relies on: heating makes load, temperature
// change and process slope negative, cooling makes the load positive. Flow is load / (factor *
// change), so matching signs give a positive flow. With a factor of 500.4, a load of -100080 and a
// change of -20 the flow is 10.
void fluid110(RunState& rs, std::int32_t p) {
    const float d = std::fabs(R(rs, p, pl::kDesignLoad));
    switch (I(rs, p, pl::kLoopService)) {
    case 1:
    case 2:
        setI(rs, p, pl::kService, 1);
        setR(rs, p, pl::kSignedDesignLoad, -d);
        setR(rs, p, pl::kDesignDt, -std::fabs(R(rs, p, pl::kDesignDt)));
        setR(rs, p, pl::kProcessTempSlope, -std::fabs(R(rs, p, pl::kProcessTempSlope)));
        break;
    case 3:
        setI(rs, p, pl::kService, 2);
        // Only the load's sign is forced for this service; the temperature change and the slope
        // are used as entered.
        setR(rs, p, pl::kSignedDesignLoad, d);
        break;
    default: break;
    }
    // The design flow divides by the temperature change: a load needs one.
    if (R(rs, p, pl::kSignedDesignLoad) != 0.0f && R(rs, p, pl::kDesignDt) == 0.0f) {
        errorBox(rs,
                 {"Process-Load: " + trimmed(nameOf(rs, p)) + " has a design load but a", "design temperature change of 0."},
                 "Process load has no design temperature change", kCaption);
        return;
    }
    // The design load stands in for the hour's load so that the zone gains below are sized at full
    // load.
    setR(rs, p, pl::kLoad, R(rs, p, pl::kSignedDesignLoad));
    if (!fractionsOk(rs, p)) return;
    zoneGains(rs, p, R(rs, p, pl::kLoad), auxiliary(rs, p, true, true));
}

// One design pass: flow from load and temperature change, then outlet temperature and heat flow
// downstream and required head upstream. It reads the linked nodes' current values, so its result
// depends on the passes already made around the loop; CNVGCHECK follows the changes.
void fluid111(RunState& rs, std::int32_t p) {
    const std::int32_t in = inletNode(rs, p), out = outletNode(rs, p);
    if (!live(rs, in) || !live(rs, out)) return;
    const std::int32_t s = linkOf(rs, in), r = linkOf(rs, out);
    const float cp = capacityFactor(rs, p), dt = R(rs, p, pl::kDesignDt);
    const float flow = dt != 0.0f ? R(rs, p, pl::kSignedDesignLoad) / (cp * dt) : 0.0f;
    setR(rs, out, fn::kFlow, flow);
    // Valve type 2 throttles, so its flow counts as variable. The other types pass their flow at
    // all loads, so it counts as constant.
    const bool twoWay = I(rs, p, pl::kValveType) == 2;
    setR(rs, out, pn::kVariableFlow, twoWay ? flow : 0.0f);
    setR(rs, out, pn::kConstantFlow, twoWay ? 0.0f : flow);
    setR(rs, out, pn::kWantedFlow, flow);
    setR(rs, out, fn::kTemperature, nodeR(rs, s, fn::kTemperature) + dt);
    // Copies the raw words of the whole range from outlet to inlet, as both carry the same stream.
    // It must come before the inlet's own head, target and heat flow are set, since one of those
    // lying inside the range would be overwritten. The range depends on the order of the node
    // words.
    for (int w = fn::kFlow; w <= pn::kWantedFlow; ++w) rs.aa.w(static_cast<std::int64_t>(in) + w) = rs.aa.w(out + w);
    const float dp = FLUIDDP_DESIGN(rs, I(rs, p, pl::kLinkFluid), flow, headSum(rs, p));
    setR(rs, p, pl::kDesignDp, dp);
    // Required head adds up against the flow: what the return side needs plus this load's own
    // drop.
    setR(rs, in, fn::kRequiredHead, nodeR(rs, r, fn::kRequiredHead) + dp);
    setR(rs, in, fn::kTarget, R(rs, p, pl::kDesignSupplyTemp));
    setR(rs, in, fn::kHeatFlow, nodeR(rs, s, fn::kHeatFlow));
    setR(rs, out, fn::kHeatFlow, R(rs, in, fn::kHeatFlow) + R(rs, p, pl::kSignedDesignLoad));
    const std::int32_t h = I(rs, p, pl::kHistory);
    if (h > 0) CNVGCHECK(rs, 1, h);
}

// Turns the converged design pass into fixed sizes: the heat exchanger, its design flow, the spare
// head, the flow limit and the final design pressure drop.
void fluid119(RunState& rs, std::int32_t p) {
    const std::int32_t in = inletNode(rs, p), out = outletNode(rs, p);
    if (!live(rs, in) || !live(rs, out)) return;
    const std::int32_t loop = loopOf(rs, p), link = I(rs, p, pl::kLinkFluid);
    const float design = R(rs, out, fn::kFlow);
    setR(rs, p, pl::kDesignFlow, design);
    // A floor of 1 keeps an idle load from sizing the heat exchanger and the pressure drop at zero
    // flow.
    const float f = std::max(design, 1.0f);
    const float slope = R(rs, p, pl::kProcessTempSlope);
    // The process temperature at full load, the same value fluid10 gives for a schedule of 1.
    setR(rs, p, pl::kProcessTempNow, R(rs, p, pl::kProcessTemp) + slope);
    // The heat rate per degree of process temperature change. Load and slope share a sign in
    // heating, so -100000 over -20 gives 5000. A zero slope means the process temperature does not
    // move, which is expressed as a practically unlimited rate instead of a division by zero.
    const float c = slope != 0.0f ? R(rs, p, pl::kSignedDesignLoad) / slope : pl::kNoLimit;
    float q = R(rs, p, pl::kSignedDesignLoad);
    HX_DESIGN(rs, I(rs, p, pl::kHx), q, f, capacityFactor(rs, p), R(rs, p, pl::kDesignSupplyTemp), 1.0f, c,
              R(rs, p, pl::kProcessTempNow));
    const float sizing = loop > 0 ? R(rs, loop, kLoopSizing) : 0.0f;
    setR(rs, p, pl::kHxDesignFlow, sizing > 0.0f ? f * sizing : f);
    // The head check: FLUIDDP_DESIGN at a unit flow and head rewrites the
    // sub-record's design words; the last call below restores them.
    float h = headSum(rs, p);
    // At unit flow and unit head the result is the factor that the link applies to a head.
    // Dividing the loop's head difference by it puts that difference on the same basis as the
    // entered heads: 30 over a factor of 1.2 leaves 25.
    const float unit = FLUIDDP_DESIGN(rs, link, 1.0f, 1.0f);
    const float span = nodeR(rs, linkOf(rs, in), fn::kAvailableHead) - nodeR(rs, linkOf(rs, out), fn::kAvailableHead);
    const float available = unit > 0.0f ? span / unit : span;
    // One percent of slack avoids a message over rounding: against 25 available, a head of 25.2
    // passes (24.95) and 26 does not (25.74). The run goes on either way.
    if (h * 0.99f > available) {
        MSGSIM(rs, -2);
        messageLine(rs, "Process-Load: " + trimmed(nameOf(rs, p)) + " has a design head");
        messageLine(rs, "higher than available from the plant");
        messageLine(rs, "Required, Available:" + f101(h) + f101(available));
    }
    setR(rs, p, pl::kSpareHead, std::max(available - h, 0.0f));
    switch (I(rs, p, pl::kFlowLimitMode)) {
    case 1:
        setR(rs, p, pl::kMaxFlow, pl::kNoLimit);
        // In this mode the design drop is raised to take up all the head available, so the link is
        // sized to hold the flow near design without a separate limit.
        h = std::max(available, h);
        break;
    // Caps the flow at 110 percent of design in place of absorbing the spare head.
    case 2: setR(rs, p, pl::kMaxFlow, 1.1f * f); break;
    default: setR(rs, p, pl::kMaxFlow, pl::kNoLimit); break;
    }
    setR(rs, p, pl::kDesignDp, FLUIDDP_DESIGN(rs, link, f, h));
}

// Starts the hour: the schedule scales the design load and the process temperature offset, and
// switches both nodes. Negative schedule values count as off. An idle hour leaves a load of zero,
// which is what makes fluidSimulate skip its heat exchanger calls.
void fluid10(RunState& rs, std::int32_t p) {
    setR(rs, p, pl::kLoad, 0.0f);
    setR(rs, p, pl::kUnmetLoad, 0.0f);
    const float s = std::max(scheduleValue(rs, I(rs, p, pl::kSchedule)), 0.0f);
    setR(rs, p, pl::kScheduleValue, s);
    const bool on = s > 0.0f;
    activate(rs, inletNode(rs, p), on);
    activate(rs, outletNode(rs, p), on);
    if (!on) return;
    setR(rs, p, pl::kLoad, R(rs, p, pl::kSignedDesignLoad) * s);
    const float slope = R(rs, p, pl::kProcessTempSlope);
    setR(rs, p, pl::kProcessTempNow, R(rs, p, pl::kProcessTemp) + (slope != 0.0f ? slope * s : 0.0f));
}

// Wraps the three ways HX is solved, each for a different unknown. HX works through reference
// arguments, so each method gives it local copies and returns only the solved one. The process
// side runs at unit flow, matching the unit flow given to HX_DESIGN in fluid119.
struct HxCall {
    RunState& rs;
    std::int32_t hx;
    float processT;
    // Supply inlet temperature that delivers q at this loop flow.
    float requiredSupply(float q, float flow) {
        float fs = flow, ti = 0.0f, to = 0.0f, fd = 1.0f, di = processT, dout = 0.0f;
        HX(rs, 2, hx, q, fs, ti, to, fd, di, dout);
        return ti;
    }
    // Loop flow that delivers q from supply temperature ts.
    float flowFor(float q, float ts) {
        float fs = 0.0f, ti = ts, to = 0.0f, fd = 1.0f, di = processT, dout = 0.0f;
        HX(rs, 3, hx, q, fs, ti, to, fd, di, dout);
        return fs;
    }
    // Heat delivered at this flow and supply temperature.
    float delivered(float flow, float ts) {
        float q = 0.0f, fs = flow, ti = ts, to = 0.0f, fd = 1.0f, di = processT, dout = 0.0f;
        HX(rs, 1, hx, q, fs, ti, to, fd, di, dout);
        return q;
    }
};

// One hourly pass. It finds the flow the head allows, decides whether that flow and the supply
// temperature can carry the load, then sets the outlet, copies the stream to the inlet and asks
// the loop for flow, head and temperature. It may run several times an hour, so the unmet load is
// cleared at the start.
void fluidSimulate(RunState& rs, std::int32_t p) {
    const std::int32_t in = inletNode(rs, p), out = outletNode(rs, p), loop = loopOf(rs, p);
    if (!live(rs, in) || !live(rs, out)) return;
    const std::int32_t s = linkOf(rs, in), r = linkOf(rs, out), link = I(rs, p, pl::kLinkFluid);
    const float ts = nodeR(rs, s, fn::kTemperature), cp = capacityFactor(rs, p);
    const float load = R(rs, p, pl::kLoad), design = R(rs, p, pl::kDesignFlow), hxDesign = R(rs, p, pl::kHxDesignFlow);
    const float tp = R(rs, p, pl::kProcessTempNow);
    const bool heat = heating(rs, p);
    HxCall hx{rs, I(rs, p, pl::kHx), tp};
    // Heating can be met if the supply needed is no hotter than the one available, cooling if it
    // is no colder.
    auto deliverable = [&](float tr) { return heat ? tr <= ts : tr >= ts; };
    setR(rs, p, pl::kUnmetLoad, 0.0f);
    float flow = 0.0f, outFlow = 0.0f, wanted = 0.0f;
    if (load != 0.0f) {
        // A negative head difference gives no reverse flow; it counts as no head at all.
        const float dp = std::max(nodeR(rs, s, fn::kAvailableHead) - nodeR(rs, r, fn::kAvailableHead), 0.0f);
        flow = std::min(FLUIDFLOW(rs, link, dp), R(rs, p, pl::kMaxFlow));
        // The temperature asked of the loop is worked out at the heat exchanger's design flow, not
        // the flow of the moment. A temporary shortage of flow therefore does not show up as a
        // demand for a more extreme supply temperature.
        setR(rs, in, fn::kTarget, hx.requiredSupply(load, hxDesign));
        // No flow means the whole load is unmet, but the load still asks for its design flow so
        // that the loop has a reason to deliver some.
        if (!(flow > 0.0f)) {
            setR(rs, p, pl::kUnmetLoad, load);
            wanted = std::max(0.0f, hxDesign);
        } else if (deliverable(hx.requiredSupply(load, flow))) {
            // With capacity to spare, a throttling valve draws just the flow that carries the
            // load.
            outFlow = wanted = hx.flowFor(load, ts);
        } else if (heat ? ts > tp : ts < tp) {
            // Part of the load can be carried. Both values have the load's sign: a load of -100000
            // with -80000 delivered leaves -20000 unmet.
            const float q = hx.delivered(flow, ts);
            setR(rs, p, pl::kUnmetLoad, load - q);
            outFlow = flow;
            // Already at or above the exchanger's design flow, so no more is asked for. Below it,
            // if design flow would do, the request is the exact flow plus the tolerance; at 0.01,
            // 10 becomes 10.1. Otherwise the request is the exchanger's design flow.
            if (flow >= hxDesign) wanted = flow;
            else if (deliverable(hx.requiredSupply(load, design)))
                wanted = hx.flowFor(load, ts) * (1.0f + paramWord(rs, pw::params::kFlowTolerance, 0.01f));
            else wanted = hxDesign;
        } else {
            // The supply is on the wrong side of the process temperature, so no useful heat can
            // pass and the whole load is unmet, though the available flow still runs.
            setR(rs, p, pl::kUnmetLoad, load);
            outFlow = flow;
            wanted = std::max(flow, hxDesign);
        }
        // An inactive node asks for no flow, and the test also avoids dividing by zero.
        const float active = R(rs, out, pn::kActive);
        wanted = active > 0.0f ? wanted / active : 0.0f;
    }
    setR(rs, out, pn::kWantedFlow, wanted);
    if (I(rs, p, pl::kValveType) == 2) {
        setR(rs, out, pn::kVariableFlow, outFlow * R(rs, out, pn::kActive));
        setR(rs, out, pn::kConstantFlow, 0.0f);
    } else {
        setR(rs, out, pn::kVariableFlow, 0.0f);
        // A constant-flow load passes all the flow its head allows, reduced to the share of the
        // hour the loop runs, however little of it the load needs.
        setR(rs, out, pn::kConstantFlow, flow * (loop > 0 ? R(rs, loop, lr::kOnFraction) : 1.0f));
    }
    const float total = R(rs, out, pn::kVariableFlow) + R(rs, out, pn::kConstantFlow);
    setR(rs, out, fn::kFlow, total);
    const float met = load - R(rs, p, pl::kUnmetLoad);
    // The met load is spread over the total flow, so for a constant-flow load this is the mixed
    // return temperature. With a supply of 180, -100080 met, a factor of 500.4 and a flow of 20,
    // the result is 170. Without flow the supply temperature is passed on.
    const float to = total > 0.0f ? ts + met / (cp * total) : ts;
    setR(rs, out, fn::kTemperature, to);
    const float ref = loop > 0 ? R(rs, loop, lr::kOutletTemp) : 0.0f;
    // Heat flow is measured from the loop's outlet temperature, so a stream returning at that
    // temperature carries none.
    setR(rs, out, fn::kHeatFlow, total * cp * (to - ref));
    for (int w : {fn::kFlow, pn::kVariableFlow, pn::kConstantFlow, fn::kHeatFlow, pn::kWantedFlow})
        rs.aa.w(static_cast<std::int64_t>(in) + w) = rs.aa.w(static_cast<std::int64_t>(out) + w);
    // Head is requested for the wanted flow, not the actual one, so a short load can ask for
    // enough head to get more. It reads the inlet's wanted flow, so the copy above has to come
    // first.
    setR(rs, in, fn::kRequiredHead, FLUIDDP(rs, link, R(rs, in, pn::kWantedFlow)) + nodeR(rs, r, fn::kRequiredHead));
    const std::int32_t h = I(rs, p, pl::kHistory);
    if (h > 0) CNVGCHECK(rs, 1, h);
    zoneGains(rs, p, met, auxiliary(rs, p, load != 0.0f, false));
}

// ---- domestic hot water ----------------------------------------------------------

bool loopIsOff(const RunState& rs, std::int32_t loop) {
    return loop <= 0 || I(rs, loop, lr::kPassState) == plantwords::loopstate::kOff;
}

// Only a positive recirculation flow needs a bypass between the loop's supply and return circuits;
// a load without one draws water and returns none.
void dhw202(RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    if (loop <= 0 || !(R(rs, p, pl::kRecircFlow) > 0.0f)) return;
    NEWFLUIDBYPASS(rs, p, loop, I(rs, p, pl::kFlowLimitMode), R(rs, p, pl::kRecircFlow), R(rs, p, pl::kHead3),
                   I(rs, loop, lr::kSupplyCircuit), I(rs, loop, lr::kReturnCircuit));
}

// Hot water is used up at the fixture, so just an inlet node is made and no return circuit is
// required. Code shared with the fluid kind has to cope with the missing outlet.
void dhw203(RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    if (loop <= 0) return;
    const std::int32_t sc = I(rs, loop, lr::kSupplyCircuit);
    if (sc <= 0) {
        errorBox(rs, {"Process-Load: " + trimmed(nameOf(rs, p)) + " names loop " + trimmed(nameOf(rs, loop)) + ",",
                      "which has no supply circuit."},
                 "Process load's loop has no circuits", kCaption);
        return;
    }
    setI(rs, p, pl::kInletNode, NEWNODE(rs, loop, 0, p, sc, 51, 1, I(rs, p, pl::kEndUse), multiplier(rs, p)));
    sharedNodes(rs, p, loop);
}

void dhw110(RunState& rs, std::int32_t p) {
    // For this kind kDesignLoad is a flow of water at the use temperature, not a heat rate. It
    // becomes heat here, and a use temperature at or below the design rise gives a design load of
    // zero.
    const float d = R(rs, p, pl::kDesignLoad) * pl::kDhwDesignFactor *
                    std::max(R(rs, p, pl::kProcessTemp) - pl::kDhwDesignRise, 0.0f);
    setR(rs, p, pl::kSignedDesignLoad, d);
    setR(rs, p, pl::kLoad, d);
    if (!fractionsOk(rs, p)) return;
    zoneGains(rs, p, d, auxiliary(rs, p, true, true));
}

// Hot water of a use flow at the use temperature tu, from a supply at ts and
// cold water at tm.
float hotFlow(float use, float tu, float ts, float tm) {
    // Mixing valve balance: use 10 at 110, from a supply at 140 and cold water at 60, needs 10 *
    // 50 / 80 = 6.25 of hot water. Cold water already warm enough needs none. The test ts > tu
    // also keeps the divisor positive, because tm is below tu when the division is reached.
    if (ts > tu) return tm >= tu ? 0.0f : use * (tu - tm) / (ts - tm);
    // A supply no hotter than the use temperature leaves nothing to mix down, so the whole use
    // flow is drawn from the loop.
    return use;
}

// The design pass takes the full use flow with the loop's design inlet temperature as cold water.
// The three flow words are equal because the load draws just what it wants, and the target asks
// the loop for the use temperature itself.
void dhw111(RunState& rs, std::int32_t p) {
    const std::int32_t in = inletNode(rs, p), loop = loopOf(rs, p);
    if (!live(rs, in)) return;
    const float tu = R(rs, p, pl::kProcessTemp);
    const float h = hotFlow(R(rs, p, pl::kDesignLoad), tu, supplyTemp(rs, p), loop > 0 ? R(rs, loop, lr::kDhwDesignInlet) : 0.0f);
    setR(rs, in, pn::kVariableFlow, h);
    setR(rs, in, fn::kFlow, h);
    setR(rs, in, pn::kWantedFlow, h);
    setR(rs, in, fn::kTarget, tu);
    const std::int32_t hist = I(rs, p, pl::kHistory);
    if (hist > 0) CNVGCHECK(rs, 1, hist);
}

void dhw10(RunState& rs, std::int32_t p) {
    setR(rs, p, pl::kLoad, 0.0f);
    setR(rs, p, pl::kUnmetLoad, 0.0f);
    const float s = std::max(scheduleValue(rs, I(rs, p, pl::kSchedule)), 0.0f);
    setR(rs, p, pl::kScheduleValue, s);
    // Only the flow at the use temperature is known at the start of the hour. The heat load
    // depends on supply and makeup temperatures, so dhwSimulate works it out on each pass.
    setR(rs, p, pl::kUseFlow, R(rs, p, pl::kDesignLoad) * s);
    activate(rs, inletNode(rs, p), s > 0.0f);
}

void dhwSimulate(RunState& rs, std::int32_t p) {
    const std::int32_t in = inletNode(rs, p), loop = loopOf(rs, p);
    if (!live(rs, in)) return;
    setR(rs, p, pl::kLoad, 0.0f);
    setR(rs, p, pl::kUnmetLoad, 0.0f);
    const float cp = capacityFactor(rs, p), tu = R(rs, p, pl::kProcessTemp);
    if (R(rs, p, pl::kUseFlow) == 0.0f || loopIsOff(rs, loop)) {
        // Clearing the use flow as well as the node flows makes the auxiliaries below see the load
        // as idle when the loop is off.
        setR(rs, p, pl::kUseFlow, 0.0f);
        for (int w : {fn::kFlow, pn::kVariableFlow, pn::kWantedFlow}) setR(rs, in, w, 0.0f);
    } else {
        const float use = R(rs, p, pl::kUseFlow), ts = supplyTemp(rs, p), tm = R(rs, loop, lr::kMakeupTemp);
        const float h = hotFlow(use, tu, ts, tm);
        setR(rs, in, pn::kWantedFlow, h);
        setR(rs, in, pn::kVariableFlow, h);
        setR(rs, in, fn::kFlow, h);
        // Heat taken from the loop by the hot water drawn, negative as for other heating. With
        // 6.25 drawn at 140, makeup at 60 and a factor of 500.4 it is -250200. The limit at 0
        // keeps makeup warmer than the supply from turning this into a positive load.
        const float load = h * cp * std::min(tm - ts, 0.0f);
        setR(rs, p, pl::kLoad, load);
        // The heat the full use flow needs to reach the use temperature. In the same case 10 *
        // 500.4 * -50 is again -250200, so nothing is unmet. With a supply of only 100 the load is
        // -200160 and -50040 remains unmet.
        const float need = use * cp * std::min(tm - tu, 0.0f);
        if (need < 0.0f) {
            float unmet = std::min(need - load, 0.0f);
            // Both values are negative, so the ratio is positive. A shortage under 0.01 percent of
            // the need is rounding, and is cleared so that overloaded does not count the hour.
            if (unmet / need < 0.0001f) unmet = 0.0f;
            setR(rs, p, pl::kUnmetLoad, unmet);
        }
    }
    setR(rs, in, fn::kHeatFlow, R(rs, p, pl::kLoad));
    const std::int32_t hist = I(rs, p, pl::kHistory);
    if (hist > 0) CNVGCHECK(rs, 1, hist);
    const float met = R(rs, p, pl::kLoad) - R(rs, p, pl::kUnmetLoad);
    zoneGains(rs, p, met, auxiliary(rs, p, R(rs, p, pl::kUseFlow) != 0.0f, false));
}

}  // namespace

// Dispatches a plant mode to the routine for the load's kind. Modes both kinds below handle alike
// are caught by shared first.
void PROCESSALGS(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t p = plantOwner(rs, rec);
    if (p <= 0) return;
    // Mode 201 is let through because references201 reports the short record. The other modes stop
    // here, since they would read and write words beyond it.
    if (mode != 201 && lengthOf(rs, pw::kind::kProcessLoad) < pl::kLength) return;  // refused at set-up
    switch (I(rs, p, pl::kKind)) {
    case pl::kFluid: PROCESS_FLUID(rs, mode, rec); break;
    case pl::kDhw: PROCESS_DHW(rs, mode, rec); break;
    case pl::kRefrigeration: PROCESS_REFG(rs, mode, rec); break;
    default: break;  // unknown kinds: nothing here
    }
}

void PROCESS_FLUID(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t p = plantOwner(rs, rec);
    // shared runs first and ends the call when it handles the mode, so a case added below for one
    // of its modes would never be reached.
    if (p <= 0 || shared(rs, mode, p)) return;
    switch (mode) {
    case 202: fluid202(rs, p); break;
    case 203: fluid203(rs, p); break;
    case 208: history208(rs, p, true); break;
    case 110: fluid110(rs, p); break;
    case 111: fluid111(rs, p); break;
    case 119: fluid119(rs, p); break;
    case 10: fluid10(rs, p); break;
    // Both hourly modes run the same full pass, which starts from the hour's load and works
    // everything out afresh.
    case 30:
    case 31: fluidSimulate(rs, p); break;
    default: break;
    }
}

void PROCESS_DHW(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t p = plantOwner(rs, rec);
    if (p <= 0 || shared(rs, mode, p)) return;
    switch (mode) {
    case 202: dhw202(rs, p); break;
    case 203: dhw203(rs, p); break;
    case 208: history208(rs, p, false); break;
    case 110: dhw110(rs, p); break;
    case 111: dhw111(rs, p); break;
    case 119:
        // Keeps the flow of the last design pass. This kind has no heat exchanger or link to size,
        // so the mode needs nothing more.
        if (live(rs, inletNode(rs, p))) setR(rs, p, pl::kDesignFlow, R(rs, inletNode(rs, p), fn::kFlow));
        break;
    case 10: dhw10(rs, p); break;
    case 30:
    case 31: dhwSimulate(rs, p); break;
    default: break;
    }
}

}  // namespace engine
