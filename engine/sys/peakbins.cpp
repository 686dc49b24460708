// Sub-hourly peak-demand bins: the hour's 5-minute shapes of the zones'
// demand, of the fan flow and of the system's coil loads (BIN5), and the
// distribution of an hour's energy into a meter's twelve 5-minute bins
// without letting any interval exceed the equipment's capacity.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"

namespace engine {

using namespace comp;
using fortio::editG;
using fortio::editI;

namespace {

constexpr int kN = bin5::kIntervals;
constexpr float kTwelfth = 1.0f / 12.0f;
constexpr float kUnlimited = 1.0e10f;

float B(const RunState& rs, int w) { return rs.sys.comp.bin5.r(w); }
void setB(RunState& rs, int w, float v) { rs.sys.comp.bin5.setR(w, v); }

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Divides the 12 words from word first + 1 by their sum; 1/12 each when the
// sum is not positive.
void normalise(RunState& rs, int first) {
    float sum = 0.0f;
    for (int i = 1; i <= kN; ++i) sum += B(rs, first + i);
    for (int i = 1; i <= kN; ++i) setB(rs, first + i, sum > 0.0f ? B(rs, first + i) / sum : kTwelfth);
}

// The 12 fractions from word first + 1. A shape that no routine built this
// hour (all 0) spreads the energy evenly rather than losing it from the bins.
void shapeOf(const RunState& rs, int first, float* shape) {
    float sum = 0.0f;
    for (int i = 0; i < kN; ++i) sum += B(rs, first + i + 1);
    for (int i = 0; i < kN; ++i) shape[i] = sum > 0.0f ? B(rs, first + i + 1) : kTwelfth;
}

// Puts e along shape (12 fractions) into the bins of meter p; returns the
// energy that found no room.
float distribute(RunState& rs, float e, const float* shape, float cap, float backThreshold, std::int32_t p) {
    auto& aa = rs.aa;
    const float limit = cap > 0.0f ? cap / 12.0f : kUnlimited;
    float carry = 0.0f;
    float kept[kN];
    for (int i = 0; i < kN; ++i) {
        float s = e * shape[i] + carry;
        carry = std::max(s - limit, 0.0f);
        s -= carry;
        aa.setR(p + meterw::kBins + i, aa.r(p + meterw::kBins + i) + s);
        kept[i] = s;
    }
    if (carry / e > backThreshold) {
        // The last interval is full: move the rest back into earlier ones.
        for (int i = kN - 2; i >= 0 && carry > 0.0f; --i) {
            if (kept[i] < limit) {
                const float m = std::min(carry, limit - kept[i]);
                aa.setR(p + meterw::kBins + i, aa.r(p + meterw::kBins + i) + m);
                carry -= m;
            }
        }
    }
    return carry;
}

void warn(RunState& rs, int severity, const std::string& first, const char* const* lines, int n,
          const char* energyLabel, float e, float rest) {
    const auto& t = rs.sim.time;
    MSGSIM(rs, severity);
    messageLine(rs, first);
    for (int k = 0; k < n; ++k) messageLine(rs, lines[k]);
    messageLine(rs, "Mon/Day/Hour:" + editI(t.i(time_::kMonth), 3) + "/" + editI(t.i(time_::kDay), 2) + "/" +
                        editI(t.i(time_::kHour), 2) + energyLabel + editG(e, 14, 6) + "  Unallocated:" +
                        editG(rest, 14, 6));
}

void book(RunState& rs, std::int32_t p, std::int32_t slot, float e) {
    auto& aa = rs.aa;
    aa.setR(p + meterw::kHourTotal, aa.r(p + meterw::kHourTotal) + e);
    aa.setR(p + meterw::kEndUse + slot, aa.r(p + meterw::kEndUse + slot) + e);
}

// Heating-side and cooling-side positions of a temperature in the
// throttling range.
// Position in a throttling range of half-width half (0 at its idle end, 1 at
// full output). A range of no width is a step at the set point (the
// division gave infinities, and NaN where two of them were subtracted).
float rangePos(float beyond, float half) {
    if (half > 0.0f) return beyond / (2.0f * half) + 0.5f;
    return beyond > 0.0f ? 1.0f : beyond < 0.0f ? 0.0f : 0.5f;
}
float heatPos(float th, float t, float half) { return rangePos(th - t, half); }
float coolPos(float tc, float t, float half) { return rangePos(t - tc, half); }

}  // namespace

void PEAKSUPPLYTEMPS(RunState& rs, int, float tcool, float tnc, float theat, float tnh) {
    const auto& aa = rs.aa;
    const std::int32_t izd = rs.sys.ptrsys.i(ptrsys::kCurrentZoneInSystem);
    const std::int32_t izp = rs.sys.ptrsys.i(ptrsys::kCurrentZone);
    const float half = aa.r(izp + frame::zonew::kHalfRange);
    const float th = aa.r(izd + frame::zisw::kHeatSet);
    const float tc = aa.r(izd + frame::zisw::kCoolSet);
    auto supply = [&](float t) {
        if (th + half > t) {
            const float f = std::min(heatPos(th, t, half), 1.0f);
            return (1.0f - f) * tnh + f * theat;
        }
        if (tc - half >= t) return tnc;
        const float f = std::min(coolPos(tc, t, half), 1.0f);
        return (1.0f - f) * tnc + f * tcool;
    };
    setB(rs, bin5::kSupplyStart, supply(aa.r(izd + 2)));
    setB(rs, bin5::kSupplyEnd, supply(aa.r(izd + frame::zisw::kT)));
}

void PEAKZONEBINS(RunState& rs, int mode, float fmin, float fmax) {
    const auto& aa = rs.aa;
    const auto& z = rs.sys.zoned;
    const std::int32_t izd = rs.sys.ptrsys.i(ptrsys::kCurrentZoneInSystem);
    const std::int32_t izp = rs.sys.ptrsys.i(ptrsys::kCurrentZone);
    const float m = aa.r(izp + frame::zonew::kMultiplier);
    const float half = z.r(frame::zoned::kTRHalf);
    const float ths = z.r(frame::zoned::kTHSet);
    const float tcs = z.r(frame::zoned::kTCSet);
    const float t2 = aa.r(izd + 2);               // start of the hour
    const float t1 = aa.r(izd + frame::zisw::kT);  // end of the hour

    // 1. Positions in the throttling range at both ends.
    enum Side { Heat, Cool, Dead };
    auto sideOf = [&](float t) { return ths + half > t ? Heat : (t > tcs - half ? Cool : Dead); };
    const Side sa = sideOf(t2), sb = sideOf(t1);
    float xa = 0.0f, xb = 0.0f;
    Side side = sb;
    if (sb == Heat) {
        xb = heatPos(ths, t1, half);
        xa = heatPos(ths, t2, half);
    } else if (sb == Cool) {
        xb = coolPos(tcs, t1, half);
        xa = coolPos(tcs, t2, half);
    } else if (sa == Heat) {
        side = Heat;
        xa = heatPos(ths, t2, half);
        xb = heatPos(ths, t1, half);
    } else if (sa == Cool) {
        side = Cool;
        xa = coolPos(tcs, t2, half);
        xb = coolPos(tcs, t1, half);
    } else {
        xa = xb = 1.0f;
    }

    // 2. The zone's flow at both ends.
    float fa = fmin, fb = fmin;
    if (mode == 1) {
        const bool modulates = side == Cool || (side == Heat && aa.i(izp + 64) == 3);
        if (modulates) {
            fa = fmin + xa * (fmax - fmin);
            fb = fmin + xb * (fmax - fmin);
        }
        if (sa == Heat && B(rs, bin5::kSupplyStart) == 0.0f) {
            setB(rs, bin5::kSupplyStart, rs.sys.systd.r(frame::systd::kTSup));
            setB(rs, bin5::kSupplyEnd, rs.sys.systd.r(frame::systd::kTSup));
        }
    }

    // 3. The demand shape.
    float sum = 0.0f;
    for (int i = 1; i <= kN; ++i) {
        const float v = std::clamp(xa + static_cast<float>(i) * (xb - xa) / 12.0f, 0.0f, 1.0f);
        setB(rs, bin5::kZone + i, v);
        sum += v;
    }
    if (!(sum > 0.0f)) {
        for (int i = 1; i <= kN; ++i) setB(rs, bin5::kZone + i, 0.0f);
        if (xa > 0.0f) setB(rs, bin5::kZone + 1, 1.0f);
        else if (xb > 0.0f) setB(rs, bin5::kZone + kN, 1.0f);
        else
            for (int i = 1; i <= kN; ++i) setB(rs, bin5::kZone + i, kTwelfth);
    }
    normalise(rs, bin5::kZone);

    // 4. The flow and load shapes of the system.
    if (mode != 1) return;
    const float cons1 = rs.sys.miscd.r(frame::kCons1);
    const float s0 = B(rs, bin5::kSupplyStart), s1 = B(rs, bin5::kSupplyEnd);
    const float lo = std::min(fmin, fmax), hi = std::max(fmin, fmax);
    for (int i = 1; i <= kN; ++i) {
        const float r = static_cast<float>(i) / 12.0f;
        const float fi = std::clamp(fa + r * (fb - fa), lo, hi) * m;
        const float si = s0 + r * (s1 - s0);
        const float zi = t2 + r * (t1 - t2);
        setB(rs, bin5::kFlow + i, B(rs, bin5::kFlow + i) + fi);
        setB(rs, bin5::kLoad + i, B(rs, bin5::kLoad + i) + fi * cons1 * (zi - si));
    }
}

void PEAKSYSBINS(RunState& rs, float hmix, float hsup) {
    const auto& sdb = rs.sys.systd;
    const auto& dsb = rs.sys.dsystd;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const float qh = sdb.r(sd::kQHCoil), qc = sdb.r(sd::kQCCoil);
    if (qh == 0.0f && qc == 0.0f) return;
    if (isp > 0 && rs.aa.i(isp + sysw::kDeck) != 0) return;

    // 1.
    const float toa = dsb.r(dsd::kOutdoorT), woa = dsb.r(dsd::kOutdoorW), foa = dsb.r(dsd::kOaFraction);
    const float ho = 0.24f * toa + woa * (1061.0f + 0.444f * toa);
    float heat[kN], cool[kN];
    if (foa > 0.99f) {
        // 2. All outside air: both shapes follow the fan flow.
        float sum = 0.0f;
        for (int i = 1; i <= kN; ++i) sum += B(rs, bin5::kFlow + i);
        for (int i = 0; i < kN; ++i) heat[i] = cool[i] = sum > 0.0f ? B(rs, bin5::kFlow + i + 1) / sum : kTwelfth;
    } else {
        // 3. The zones' heating and cooling loads.
        float sc = 0.0f, sh = 0.0f;
        for (int i = 1; i <= kN; ++i) {
            const float v = B(rs, bin5::kLoad + i);
            if (v < 0.0f) sc += v;
            else if (v > 0.0f) sh += v;
        }
        for (int i = 0; i < kN; ++i) {
            const float v = B(rs, bin5::kLoad + i + 1);
            heat[i] = sc < 0.0f ? v / sc : kTwelfth;
            cool[i] = sh > 0.0f ? v / sh : kTwelfth;
        }
    }
    // 4. The outside air's part of the coil load is spread evenly.
    float x;
    if (hmix == hsup) x = ho == hmix ? 1.0f : 0.0f;
    else x = (ho - hsup) * foa / (hmix - hsup);
    for (int i = 0; i < kN; ++i) {
        heat[i] = (1.0f - x) * heat[i] + x * kTwelfth;
        cool[i] = (1.0f - x) * cool[i] + x * kTwelfth;
    }
    // 5, 6. Cut at 0 and scaled to a sum of 1.
    auto finish = [](float* f, bool present, bool uniform) {
        float sum = 0.0f;
        for (int i = 0; i < kN; ++i) {
            f[i] = std::max(f[i], 0.0f);
            sum += f[i];
        }
        for (int i = 0; i < kN; ++i) f[i] = (!present || uniform || !(sum > 0.0f)) ? kTwelfth : f[i] / sum;
    };
    // An hour with both heating and cooling spreads the heating evenly.
    finish(heat, qh < 0.0f, qc > 0.0f);
    finish(cool, qc > 0.0f, false);
    for (int i = 1; i <= kN; ++i) {
        setB(rs, bin5::kHeating + i, heat[i - 1]);
        setB(rs, bin5::kLoad + i, cool[i - 1]);
    }
}

void PEAKFANDIST(RunState& rs, int mode, float e, float cap, std::int32_t meter) {
    if (meter <= 0 || e == 0.0f) return;
    if (mode >= 1 && mode <= 3) {
        float shape[kN];
        float sum = 0.0f;
        for (int i = 1; i <= kN; ++i) sum += B(rs, bin5::kFlow + i);
        for (int i = 0; i < kN; ++i) shape[i] = sum > 0.0f ? B(rs, bin5::kFlow + i + 1) / sum : kTwelfth;
        const float rest = distribute(rs, e, shape, cap, 1.0e-5f, meter);
        if (rest / e > 1.0e-5f) {
            static const char* const lines[] = {"allocate all fan energy to the 5-minute bins."};
            const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
            warn(rs, -2, "System: " + trimmed(rs.aa.txt(isp, 8)) + " did not successfully", lines, 1,
                 " Fan energy:", e, rest);
        }
    }
    book(rs, meter, meterw::kFanSlot, e);
}

void PEAKSYSDIST(RunState& rs, int flag, int kind, float e, float cap, std::int32_t slot, std::int32_t meter) {
    if (flag != 1 || meter <= 0 || e == 0.0f) return;
    const int first = kind == 1 ? bin5::kHeating : bin5::kLoad;
    float shape[kN];
    shapeOf(rs, first, shape);
    const float rest = distribute(rs, e, shape, cap, 1.0e-4f, meter);
    if (rest / e > 1.0e-5f) {
        const char* const lines[] = {"allocate all energy to the 5-minute bins during",
                                     kind == 1 ? "heating because of an equipment overload.  The peak"
                                               : "cooling because of an equipment overload.  The peak",
                                     "load used in ECONOMICS will not include the fraction",
                                     "due to the overload, but the PLANT reports will."};
        const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
        warn(rs, -3, "System: " + trimmed(rs.aa.txt(isp, 8)) + " could not successfully", lines, 4, "  Energy:", e,
             rest);
    }
    book(rs, meter, slot, e);
}

void PEAKZONEDIST(RunState& rs, int flag, float e, float cap, std::int32_t slot, std::int32_t meter) {
    if (flag != 1 || meter <= 0) return;
    const std::int32_t izp = rs.sys.ptrsys.i(ptrsys::kCurrentZone);
    const float m = rs.aa.r(izp + frame::zonew::kMultiplier);
    const float em = e * m;
    if (em == 0.0f) return;
    float shape[kN];
    shapeOf(rs, bin5::kZone, shape);
    const float rest = distribute(rs, em, shape, cap * m, 1.0e-5f, meter);
    if (rest / em > 1.0e-5f) {
        static const char* const lines[] = {"allocate all equipment energy to the 5-minute bins",
                                            "because of an equipment overload.  The peak load",
                                            "used in ECONOMICS will not include the fraction due",
                                            "to the overload, but the PLANT reports will."};
        warn(rs, -2, "Zone: " + trimmed(rs.aa.txt(izp, 8)) + " could not successfully", lines, 4, "  Energy:", em,
             rest);
    }
    book(rs, meter, slot, em);
}

}  // namespace engine
