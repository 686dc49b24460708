// Loop bypasses: record, nodes, history, sizing and the hourly flow.
#include "engine/plt/bypass.h"

#include <algorithm>
#include <cmath>

#include "engine/messages.h"
#include "engine/plt/fluid.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace bp = plantwords::bypassrec;
namespace ls = plantwords::loopstate;
namespace fn = plantwords::fluidnode;
namespace lf = plantwords::loopfluid;

namespace {

// Large enough that the std::min in the hourly flow never binds, so kinds 0 and 1 run without a
// cap.
constexpr float kNoLimit = 1.0e20f;

// The loop node a bypass node hangs on (0 before the framework links it).
std::int32_t hungOn(const RunState& rs, std::int32_t n) { return n > 0 ? I(rs, n, node::kLink) : 0; }
// A missing node or link reads as 0, which lets callers chain through hungOn without testing.
float nodeR(const RunState& rs, std::int32_t n, int k) { return n > 0 ? R(rs, n, k) : 0.0f; }

void setFlows(RunState& rs, std::int32_t n, float flow, float minimum) {
    if (n <= 0) return;
    setR(rs, n, fn::kFlow, flow);
    setR(rs, n, fn::kFlowScaled, flow);
    setR(rs, n, fn::kMinFlow, minimum);
}

// Both nodes for a flow: the outlet carries the from-point temperature and
// the heat flow against the loop's outlet temperature, the inlet the head
// the from point must offer.
void writeNodes(RunState& rs, std::int32_t b, float flow, float minimum, float lawHead) {
    // Modes 111 and 30/31 both come through here, so design and hourly values land in the same
    // node words.
    const std::int32_t in = I(rs, b, bp::kInletNode), out = I(rs, b, bp::kOutletNode);
    const std::int32_t loop = I(rs, b, bp::kLoop);
    const float tf = nodeR(rs, hungOn(rs, in), fn::kTemperature);
    const float ht = nodeR(rs, hungOn(rs, out), fn::kAvailableHead);
    // Without a loop, to equals tf and the heat flow is 0.
    const float to = loop > 0 ? R(rs, loop, ls::kOutletTemp) : tf;
    const float c = loop > 0 ? R(rs, loop, lf::kCapacityFactor) : 0.0f;
    setFlows(rs, out, flow, minimum);
    if (out > 0) {
        setR(rs, out, fn::kTemperature, tf);
        // Positive when the from point is warmer than the loop's outlet: flow 100, factor 500, 54
        // against 44 gives 500000.
        setR(rs, out, fn::kHeatFlow, flow * c * (tf - to));
    }
    setFlows(rs, in, flow, minimum);
    // Head at the to point plus the law head: 20 there and a law head of 15 ask the from point for
    // 35.
    if (in > 0) setR(rs, in, fn::kRequiredHead, ht + lawHead);
}

// Head difference between the from and to points.
float headDifference(const RunState& rs, std::int32_t b) {
    return nodeR(rs, hungOn(rs, I(rs, b, bp::kInletNode)), fn::kAvailableHead) -
           nodeR(rs, hungOn(rs, I(rs, b, bp::kOutletNode)), fn::kAvailableHead);
}

void debugPrint(RunState& rs, std::int32_t b) {
    // The column heads are printed once, for the bypass at the start of the chain.
    if (b == rs.plt.ptrplt.i(pw::ptr::kBypasses)) {
        listing(rs, "");
        listing(rs, " RECIRCULATION" + std::string(19, ' ') + "       Kfb       Kfi       Kfo");
        listing(rs, " " + std::string(32, '-') + "  --------  --------  --------");
    }
    listing(rs, " " + nameOf(rs, I(rs, b, bp::kOwner)) + fortio::editI(b, 10) +
                    fortio::editI(I(rs, b, bp::kInletNode), 10) + fortio::editI(I(rs, b, bp::kOutletNode), 10));
}

}  // namespace

std::int32_t NEWFLUIDBYPASS(RunState& rs, std::int32_t owner, std::int32_t loop, std::int32_t kind, float designFlow,
                            float designHead, std::int32_t from, std::int32_t to) {
    const std::int32_t b = NEWRECORD(rs, bp::kWords);
    // Nothing is linked when no record could be made; the caller gets 0.
    if (b == 0) return 0;
    rs.aa.setTxt(b + bp::kTag, 1, "$Kfb");
    setI(rs, b, bp::kOwner, owner);
    setI(rs, b, bp::kKind, kind);
    setR(rs, b, bp::kDesignFlow, designFlow);
    setR(rs, b, bp::kDesignHead, designHead);
    setI(rs, b, bp::kLoop, loop);
    setI(rs, b, bp::kFrom, from);
    setI(rs, b, bp::kTo, to);
    // New records go to the tail, so the chain keeps the order of creation; lastBypass must follow
    // every append.
    auto& head = rs.plt.ptrplt;
    if (head.i(pw::ptr::kBypasses) == 0 || rs.plt.lastBypass <= 0) head.setI(pw::ptr::kBypasses, b);
    else setI(rs, rs.plt.lastBypass, bp::kNext, b);
    rs.plt.lastBypass = b;
    return b;
}

void FLUIDBYPASS(RunState& rs, std::int32_t mode, std::int32_t b) {
    if (b <= 0) return;
    const std::int32_t loop = I(rs, b, bp::kLoop);
    // Both design values are re-read on each call, since the record is the only state kept between
    // modes.
    const float design = R(rs, b, bp::kDesignFlow), designHead = R(rs, b, bp::kDesignHead);
    switch (mode) {
    case 203:
        setI(rs, b, bp::kInletNode, NEWNODE(rs, loop, 0, b, I(rs, b, bp::kFrom), 51, 1, 0, 1.0f));
        setI(rs, b, bp::kOutletNode, NEWNODE(rs, loop, 0, b, I(rs, b, bp::kTo), 52, 2, 0, 1.0f));
        break;
    case 205: {
        std::int32_t list = 0;
        LISTNODES(rs, list, 0, 0, b, 0, 0, 0);
        setI(rs, b, bp::kNodeList, list);
        break;
    }
    case 208: {
        std::int32_t watched = 0;
        for (int w : {bp::kInletNode, bp::kOutletNode}) {
            // Only nodes that are already linked are watched, so the links must be in place before
            // mode 208.
            const std::int32_t n = hungOn(rs, I(rs, b, w));
            if (n > 0) LISTADD(rs, watched, n);
        }
        const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
        // Falls back to 0.1 when there is no parameter record.
        const float tempTol = params > 0 ? R(rs, params, pw::params::kTempTolerance) : 0.1f;
        TestedVars t{};
        t[0] = TestedVar{I(rs, b, bp::kInletNode) + fn::kFlow, 0.05f, 2};
        t[1] = TestedVar{I(rs, b, bp::kOutletNode) + fn::kTemperature, tempTol, 1};
        setI(rs, b, bp::kHistory, NEWHISTORY(rs, loop, 0, b, watched, I(rs, b, bp::kNodeList), 3, 5, 1.5f, t));
        break;
    }
    case 210:
        debugPrint(rs, b);
        break;
    case 111:
        // The design head stands in for the law head, which is not set until mode 119.
        writeNodes(rs, b, design, design, designHead);
        CNVGCHECK(rs, 1, I(rs, b, bp::kHistory));
        break;
    case 119: {
        const float dh = headDifference(rs, b);
        // The 1 % margin keeps rounding from raising the message: a design head of 20 is reported
        // only when less than 19.8 is available.
        if (0.99f * designHead > dh) {
            MSGSIM(rs, -2);
            messageLine(rs, "Recirculation flow: " + nameOf(rs, I(rs, b, bp::kOwner)) + " has a design");
            messageLine(rs, "head higher than available from the plant");
            messageLine(rs, "Required, Available:" + fortio::editF(designHead, 10, 1) + fortio::editF(dh, 10, 1));
        }
        switch (I(rs, b, bp::kKind)) {
        case 0:
            setR(rs, b, bp::kMaxFlow, kNoLimit);
            setR(rs, b, bp::kLawHead, designHead);
            break;
        case 1:
            setR(rs, b, bp::kMaxFlow, kNoLimit);
            // Kind 1 takes the larger head, so surplus head at design does not push the flow above
            // the design flow.
            setR(rs, b, bp::kLawHead, std::max(dh, designHead));
            break;
        case 2:
            setR(rs, b, bp::kMaxFlow, 1.1f * design);
            setR(rs, b, bp::kLawHead, designHead);
            break;
        default:
            break;
        }
        const float law = R(rs, b, bp::kLawHead);
        // The coefficient makes the hourly law return the design flow at the law head. A law head
        // of 0 or less gives 0, which avoids the division and leaves the hour at its 1 % floor.
        setR(rs, b, bp::kFlowCoef, law > 0.0f ? std::pow(design, 1.852f) / law : 0.0f);
        break;
    }
    case 30:
    case 31: {
        const float on = loop > 0 ? R(rs, loop, ls::kOnFraction) : 0.0f;
        // The minimum is cut to a whole number: 125.5 at an on fraction of 0.5 gives 62, not
        // 62.75.
        float minimum = std::trunc(design * on);
        float flow = 0.0f;
        if (loop <= 0 || I(rs, loop, ls::kAllowed) == ls::kOff) {
            minimum = 0.0f;
        } else {
            // The floor keeps the base of the power from going negative, which would yield NaN
            // when the to point has the higher head.
            const float h = std::max(headDifference(rs, b), 0.1f);
            // The exponent is 1/1.852, the inverse of the one used in mode 119. A quarter of the
            // law head gives about 0.47 of the design flow.
            flow = std::pow(h * R(rs, b, bp::kFlowCoef), 0.5399568f);
            flow = std::min(flow, R(rs, b, bp::kMaxFlow));
            flow = std::max(flow, 0.01f * design);
            // Scaled after both limits, so these apply to the flow while running and the node
            // carries the average for the hour.
            flow *= on;
        }
        writeNodes(rs, b, flow, minimum, R(rs, b, bp::kLawHead));
        CNVGCHECK(rs, 1, I(rs, b, bp::kHistory));
        break;
    }
    default:
        break;
    }
}

}  // namespace engine
