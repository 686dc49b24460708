// Fan power of an air handler's supply, hot-deck and return fans for the
// hour, the part-load power-to-flow ratios the callers turn into the fans'
// temperature rise, and in the metering modes the system's fan sums and the
// fans' shares of the 5-minute peak bins.
#include <algorithm>

#include "engine/curves.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"

namespace engine {

using namespace comp;

namespace comp {

float fanPolynomial(int code, float x) {
    // Power fraction c0 + c1 x + c2 x^2 + c3 x^3 of the built-in part-load
    // forms: variable speed, inlet vanes, discharge dampers, cycling.
    static constexpr float kC[4][4] = {
        {0.00153028f, 0.00520806f, 1.108624f, -0.1163556f},
        {0.3507122f, 0.3080535f, -0.5413736f, 0.8719882f},
        {0.3707342f, 0.9725025f, -0.3424076f, 0.0f},
        {0.0f, 1.0f, 0.0f, 0.0f},
    };
    if (code < 1 || code > 4) return 1.0f;
    const float* c = kC[code - 1];
    return c[0] + x * (c[1] + x * (c[2] + x * c[3]));
}

}  // namespace comp

namespace {

struct FanWords {
    int flow, control, maxRatio, minRatio, power, curve;
};
constexpr FanWords kSupply{sysw::kSupplyFlow, sysw::kSupplyControl, sysw::kMaxFlowRatio, sysw::kMinFlowRatio,
                           sysw::kSupplyPower, sysw::kSupplyCurve};
constexpr FanWords kHot{sysw::kHotFlow, sysw::kHotControl, sysw::kHotMaxRatio, sysw::kHotMinRatio, sysw::kHotPower,
                        sysw::kHotCurve};
constexpr FanWords kReturn{sysw::kReturnFlow, sysw::kReturnControl, sysw::kMaxFlowRatio, sysw::kMinFlowRatio,
                           sysw::kReturnPower, sysw::kReturnCurve};

// Power of one fan at the flow of the hour, and its power-to-flow ratio.
void fanAt(RunState& rs, std::int32_t isp, const FanWords& fw, float flow, float fanfr, float& power, float& ratio) {
    const auto& aa = rs.aa;
    const std::int32_t code = aa.i(isp + fw.control);
    const float design = aa.r(isp + fw.power);
    if ((code >= kFanSpeed && code <= kFanCycling) || code == kFanUser) {
        float x = flow / (fanfr * aa.r(isp + fw.flow) + 0.0001f);
        // A zero design flow gives a very large fraction that the highest
        // ratio cuts back (no cut when the ratio is not given).
        const float hi = aa.r(isp + fw.maxRatio);
        if (hi > 0.0f) x = std::min(x, hi);
        x = std::max(x, aa.r(isp + fw.minRatio));
        const float p = code == kFanUser ? CURVE(rs, isp, aa.i(isp + fw.curve), x, x) : fanPolynomial(code, x);
        power = p * design * fanfr;
        ratio = x > 0.0f ? p / x : 1.0f;
    } else {
        power = fanfr * design;
        ratio = 1.0f;
    }
}

}  // namespace

void FANPWR(RunState& rs, int mode, float fsup, float fhot, float fret, float& rsup, float& rhot, float& rret) {
    auto& aa = rs.aa;
    auto& sdb = rs.sys.systd;
    auto& dd = rs.sys.ddsdat;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const float fanfr = rs.sys.shp.r(frame::shpw::kFanFr);

    // 1.
    sdb.setR(sd::kReturnFan, 0.0f);
    rret = 0.0f;
    if (mode != 1) {
        sdb.setR(sd::kSupplyFan, 0.0f);
        dd.setR(kHotFanPower, 0.0f);
        rsup = 0.0f;
        rhot = 0.0f;
    }
    float p = 0.0f;
    // 2. Supply fan.
    if (fsup > 0.0f && mode != 1) {
        fanAt(rs, isp, kSupply, fsup, fanfr, p, rsup);
        sdb.setR(sd::kSupplyFan, p);
    }
    // 3. Hot-deck fan.
    if (aa.i(isp + sysw::kDeck) == 2 && fhot > 0.0f && mode != 1) {
        fanAt(rs, isp, kHot, fhot, fanfr, p, rhot);
        dd.setR(kHotFanPower, p);
    }
    // 4. Return fan.
    if (aa.r(isp + sysw::kReturnFlow) > 0.0f && fret > 0.0f &&
        (aa.i(isp + sysw::kReturnArrangement) != 3 || mode == 1)) {
        fanAt(rs, isp, kReturn, fret, fanfr, p, rret);
        sdb.setR(sd::kReturnFan, p);
    }

    // 5. The residential variable-volume multiplier; the low-run uplift.
    if (mode > 0) {
        const float m = rs.sys.rsvvtd.r(air::rsvvtd::kPartShare);
        sdb.setR(sd::kReturnFan, sdb.r(sd::kReturnFan) * m);
        if (mode == 2) {
            sdb.setR(sd::kSupplyFan, sdb.r(sd::kSupplyFan) * m);
            dd.setR(kHotFanPower, dd.r(kHotFanPower) * m);
        }
    }
    const float below = aa.r(isp + sysw::kLowRunFraction);
    if (fanfr < below) {
        const float h = (1.0f - fanfr / below) * aa.r(isp + sysw::kLowRunUplift);
        // MODE 1 leaves the supply fan's results of the earlier call.
        const float incS = mode != 1 ? sdb.r(sd::kSupplyFan) * h : 0.0f;
        const float incR = sdb.r(sd::kReturnFan) * h;
        sdb.setR(sd::kSupplyFan, sdb.r(sd::kSupplyFan) + incS);
        sdb.setR(sd::kReturnFan, sdb.r(sd::kReturnFan) + incR);
        const float extra = (incS + incR) * rs.sys.miscd.r(miscd::kKwToBtu);
        sdb.setR(sd::kLowRunExtra, mode == 1 ? sdb.r(sd::kLowRunExtra) + extra : extra);
    }

    // 6.
    rs.sys.fzzz1.setR(fz::kSupplyRatio, rsup);
    rs.sys.fzzz1.setR(fz::kReturnRatio, rret);
    frameHook(rs, hook::kFanPower, 0.0f);

    // 7. Metering.
    if (mode == 0) return;
    const std::int32_t meter = aa.i(isp + sysw::kPeakMeter);
    auto addFan = [&](float e) {
        sdb.setR(sd::kFanSum, sdb.r(sd::kFanSum) + e);
        aa.setR(isp + sysw::kHourElectric, aa.r(isp + sysw::kHourElectric) + e);
    };
    const float eret = sdb.r(sd::kReturnFan);
    addFan(eret);
    PEAKFANDIST(rs, 3, eret, aa.r(isp + sysw::kReturnFanCap), meter);
    if (mode == 2) {
        const float esup = sdb.r(sd::kSupplyFan);
        const float ehot = dd.r(kHotFanPower);
        addFan(esup + ehot);
        PEAKFANDIST(rs, 1, esup, aa.r(isp + sysw::kSupplyFanCap), meter);
        if (ehot > 0.0f) PEAKFANDIST(rs, 2, ehot, aa.r(isp + sysw::kHotFanCap), meter);
    }
}

}  // namespace engine
