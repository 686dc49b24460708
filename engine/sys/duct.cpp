// Ducts running through a zone (DUCTDT) and the Trombe wall: the wall's hour
// (KELVOTRM), the channel solution (TSOLVE), the buoyant channel flow
// (BERNOU), closed-channel convection (CONCHN) and the surface balance
// (EBAL).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

using namespace frame;

// Treats the duct as air flowing past a constant-temperature zone, so the gap to the zone decays
// exponentially with ntu = ua / (flow * c). With no UA, a flow below 1 or no duct zone the result
// is 0 in every mode. Otherwise mode 0 or less gives the air's temperature change, mode 1 its mean
// temperature along the duct, and a higher mode the heat it picks up, negative when it loses heat.
// The zone temperature used is also left in systd.
float DUCTDT(RunState& rs, float t, float flow, int duct, int kind, int mode) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    const float ua1 = aa.r(isp + sysw::kDuctUa);
    if (ua1 == 0.0f || flow < 1.0f) return 0.0f;
    const float ua = (duct == 1 && aa.i(isp + kSystemTypeWord) == 4) ? aa.r(isp + sysw::kHotDuctUa) : ua1;
    if (ua <= 0.0f) return 0.0f;
    const std::int32_t ductZone = aa.i(isp + sysw::kDuctZone);
    // Without a duct zone the ducts exchange nothing.
    if (ductZone <= 0) return 0.0f;
    const std::int32_t izd = ps.i(ptrsys::kCurrentZoneInSystem);
    const float tz = aa.r(ductZone + zisw::kTZAvg);
    rs.sys.systd.setR(systd::kDuctZoneT, tz);
    ps.setI(ptrsys::kCurrentZoneInSystem, izd);
    const double c = rs.sys.miscd.r(kCons1);
    const double ntu = ua / (flow * c);
    // expm1 keeps precision when ntu is tiny, where 1 - exp(-ntu) would cancel. Air entering at 55
    // beside an 80 degree zone with ntu 0.1 gives e = 0.0952 and dt = 2.38.
    const double e = -std::expm1(-ntu);
    double dt = (tz - t) * e;
    // For kind 2, t is the temperature leaving the duct. The remaining gap is the entering gap
    // times (1 - e), so dividing by that recovers the same inlet-to-outlet change.
    if (kind == 2) dt /= (1.0 - e);
    if (mode <= 0) return static_cast<float>(dt);
    // dt / ntu is the average gap between zone and air over the duct length: 2.38 / 0.1 = 23.8, so
    // a mean of 56.2 in the example above.
    if (mode == 1) return static_cast<float>(tz - dt / ntu);
    return static_cast<float>(ua * dt / ntu);
}

namespace {

float rd(RunState& rs, std::int32_t k) { return rs.aa.r(k); }
void wr(RunState& rs, std::int32_t k, float v) { rs.aa.setR(k, v); }

// The leading " HOUR =" is exactly 7 characters, and BERNOU cuts it off with substr(7); change the
// two together.
std::string when(const RunState& rs) {
    const auto& tm = rs.sim.time;
    return " HOUR =" + fortio::editI(tm.i(time_::kHour), 3) + " DAY =" + fortio::editI(tm.i(time_::kDay), 3) +
           " MONTH =" + fortio::editI(tm.i(time_::kMonth), 3);
}

}  // namespace

// Finds the film coefficient across a sealed gap from the Grashof number gr, with air properties
// at the mean of the two face temperatures. Height and gap must be above zero because both enter
// the aspect ratio.
void CONCHN(RunState& rs, float t1, float t2, float p, float height, float gap, float& h) {
    const double tm = 0.5 * (static_cast<double>(t1) + t2);
    const double k = 2.14617e-5 * tm + 0.0133071 - 4.96027e-9 * tm * tm;
    const double pr = p * 0.03342135;
    const double g = (4.19174 - 0.0357423 * tm + 0.000130881 * tm * tm - 1.77975e-7 * tm * tm * tm) * 1.0e6 * pr * pr;
    const double gr = g * std::fabs(static_cast<double>(t1) - t2) * static_cast<double>(gap) * gap * gap;
    const double aspect = std::pow(static_cast<double>(height) / gap, -0.111);
    double hv;
    // Three regimes by gr; below 2000 the air stands still and only conducts, which also covers
    // equal face temperatures. Faces at 100 and 60 with gap 0.25 and p 29.921 give gr of about 1.3
    // million, the first branch.
    if (gr >= 20000.0)
        hv = 0.065 * std::pow(gr, 0.333) * aspect * k / gap;
    else if (gr >= 2000.0)
        hv = 0.18 * std::pow(gr, 0.25) * aspect * k / gap;
    else
        hv = k / gap;
    h = static_cast<float>(hv);
    // A user function sees the inputs and the computed h, and whatever it leaves in word 31
    // becomes the result.
    if (rs.sys.fnsys.i(hook::kConchn) != 0) {
        auto& u = rs.sys.fzzz1;
        u.setR(30, t1);
        u.setR(26, t2);
        u.setR(17, p);
        u.setR(8, height);
        u.setR(3, gap);
        u.setR(31, h);
        frameHook(rs, hook::kConchn, 2.0f);
        h = u.r(31);
    }
}

// Solves the glass and wall temperatures from three linear heat balances. The radiative
// coefficient and the pick-up shares come from the temperatures stored by the previous call, so
// repeated calls iterate. The convective coefficient, flow estimate, outlet temperature and
// kFluxSum1 must be set beforehand.
void EBAL(RunState& rs) {
    frameHook(rs, hook::kEbalStart, 0.0f);
    // With the flag set the built-in balance is skipped, but the end hook still runs.
    if (rs.sys.fnsys.i(hook::kUserFlag) != 0) {
        frameHook(rs, hook::kEbalEnd, 1.0f);
        return;
    }
    auto& tw = rs.sys.frame.tromwl;
    const std::int32_t t = rs.sys.ptrsys.i(ptrsys::kSunspace);
    const int n = rs.aa.i(t + 23);
    double ug = rd(rs, t + 17);
    // A zero multiplier means no scaling, not a glazing without conductance.
    if (rd(rs, t + 3) != 0.0f) ug *= rd(rs, t + 3);
    const double tgi0 = rd(rs, t + 12), tw0 = rd(rs, t + 36);
    const double tabs = 0.5 * (tgi0 + tw0) + 460.0;
    const double emis = rd(rs, t + 21);
    // Radiation linearised about the mean absolute temperature. Glass at 80 and wall at 100 give
    // tabs 550, and with emis 0.9 hr is about 0.93. A non-positive emis drops radiation and avoids
    // the division.
    const double hr = emis > 0.0 ? 6.848e-9 * tabs * tabs * tabs / (1.0 / emis + 1.111111 - 1.0) : 0.0;
    tw.setR(tromwl::kRadiative, static_cast<float>(hr));
    const double hc = tw.r(tromwl::kConvective) + hr;
    tw.setR(tromwl::kChannelCoef, static_cast<float>(hc));
    const double tz = tw.r(tromwl::kZoneT);
    // Glass colder than the zone counts as being at zone temperature, so its share of the pick-up
    // is zero rather than negative.
    const double tg = std::max(tgi0, tz);
    const double e = tg + tw0 - 2.0 * tz;
    // The vented air's pick-up, shared by the glass and the wall by how far
    // each stands above the zone: the heat per ft2 of wall that the channel
    // air at the flow estimate w6 (lb/h) takes up from the zone temperature
    // to the outlet temperature of the last flow solution. (Taking w6 itself
    // as that heat, a mass flow as a heat flux, left the surfaces out of
    // balance: a glazing forced far below the zone, solar lost.)
    const double area = rd(rs, t + 13);
    const double w6 = area > 0.0 ? tw.r(tromwl::kFlowEstimate) * 0.24 * (tw.r(tromwl::kOutletT) - tz) / area : 0.0;
    // The two shares add up to w6. Zone 70, glass 90 and wall 130 give e = 80, so w6 = 8 splits
    // into 2 for the glass and 6 for the wall.
    const double pg = e != 0.0 ? (tg - tz) * w6 / e : 0.0;
    const double pw = e != 0.0 ? (tw0 - tz) * w6 / e : 0.0;
    tw.setR(tromwl::kPickupGlass, static_cast<float>(pg));
    tw.setR(tromwl::kPickupWall, static_cast<float>(pw));
    const double ho = tw.r(tromwl::kOutsideFilm);
    // The first X factor, which multiplies this hour's still unknown wall temperature; the past
    // hours are already summed in kFluxSum1.
    const double x1 = n >= 1 ? rd(rs, t + 36 + n) : 0.0;
    const double tref = tw.r(tromwl::kRefT);
    const double tdb = rs.sim.weath.r(wth::kDryBulb);
    // Rows: outer glass, inner glass, wall surface; unknowns Tgo, Tgi, Tw.
    double a[3][4] = {
        {ho + ug, -ug, 0.0, ho * tdb + rd(rs, t + 2)},
        {ug, -(ug + hc), hc, pg - rd(rs, t + 1)},
        {0.0, hc, -(hc + x1), -rd(rs, t + 0) + pw - x1 * tref + tw.r(tromwl::kFluxSum1)},
    };
    // Gauss-Jordan elimination with partial pivoting. Clearing the column in the other two rows
    // leaves a diagonal system, so no back substitution is needed. Rows swap but columns do not,
    // so each unknown keeps its index.
    for (int c = 0; c < 3; ++c) {
        int piv = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
        if (a[piv][c] == 0.0) return;  // a degenerate wall keeps its temperatures
        for (int k = 0; k < 4; ++k) std::swap(a[c][k], a[piv][k]);
        for (int r = 0; r < 3; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 4; ++k) a[r][k] -= f * a[c][k];
        }
    }
    wr(rs, t + 36, static_cast<float>(a[2][3] / a[2][2]));
    wr(rs, t + 12, static_cast<float>(a[1][3] / a[1][1]));
    tw.setR(tromwl::kOuterGlassT, static_cast<float>(a[0][3] / a[0][0]));
    frameHook(rs, hook::kEbalEnd, 1.0f);
}

// Balances buoyancy against vent and friction losses to get the channel's mass flow, then the
// outlet temperature that flow reaches, repeating until the outlet settles. Glass and wall
// temperatures are inputs and stay fixed here.
void BERNOU(RunState& rs) {
    auto& tw = rs.sys.frame.tromwl;
    const std::int32_t t = rs.sys.ptrsys.i(ptrsys::kSunspace);
    const double tz = tw.r(tromwl::kZoneT);
    const double a18 = rd(rs, t + 18), a19 = rd(rs, t + 19);
    const double area = rd(rs, t + 13), height = rd(rs, t + 15), gap = rd(rs, t + 16);
    const double hv = rd(rs, t + 22);
    // An outlet at zone temperature makes the pick-up in the next EBAL zero.
    auto closed = [&]() {
        tw.setR(tromwl::kChannelHeat, 0.0f);
        tw.setR(tromwl::kVolumeFlow, 0.0f);
        tw.setR(tromwl::kMassFlow, 0.0f);
        tw.setR(tromwl::kOutletT, static_cast<float>(tz));
    };
    // A vent of no area closes the channel.
    if (tw.r(tromwl::kVented) <= 0.0f || a18 <= 0.0 || a19 <= 0.0 || area <= 0.0 || height <= 0.0 || gap <= 0.0 ||
        hv <= 0.0) {
        closed();
        frameHook(rs, hook::kBernou, 1.0f);
        return;
    }
    const double p = rs.sim.weath.r(wth::kPressure);
    const double width = area / height;
    const double dh = 2.0 * gap;
    const double ach = width * gap;
    // Pressure over the gas constant, so rr / absolute temperature is density: p 29.921 at 530
    // degrees absolute gives about 0.075.
    const double rr = p * 0.03342135 * 2116.8 * 0.01876173;
    const double k19 = 2.5 * ach * ach / (a19 * a19), k18 = 2.5 * ach * ach / (a18 * a18);
    const double ld = hv / dh;
    // The two forms nearly meet at ld = 60, where the logarithm gives 17.53.
    const double f1 = ld > 60.0 ? 17.5 : 14.3 * std::log10(ld) - 7.9;
    const double fe = f1 / ld + 1.0;
    double to = 0.5 * (rd(rs, t + 12) + rd(rs, t + 36));
    const double ts = to;
    double toNew = tz, m = 0.0, rho = 0.0;
    bool converged = false;
    for (int outer = 1; outer <= 15; ++outer) {
        const double toa = to + 460.0, tza = tz + 460.0, s = toa + tza, ta = 0.5 * s, tm = ta - 460.0;
        const double nu = (0.129913 + 0.000459699 * tm + 4.24793e-7 * tm * tm) * 0.001 * 29.921 / p;
        const double k = 2.14617e-5 * tm + 0.0133071 - 4.96027e-9 * tm * tm;
        bool turbulent = false;
        double re = 0.0;
        // Each pass starts laminar and is redone with the other friction law if the Reynolds
        // number contradicts the assumption. The cap of 11 stops endless switching near 3000.
        for (int inner = 1; inner <= 11; ++inner) {
            const double ft = turbulent ? 0.05 : 0.0, fl = turbulent ? 0.0 : 64.0;
            const double q = k19 / (a19 * a19) * toa + k18 / (a18 * a18) * tza + hv * ft * 0.5 / dh / (ach * ach) * s;
            const double lt = nu * fl * hv * rr / (dh * dh) / ach;
            const double x = rr * rr * 32.2 * hv * (tza - toa) / (tza * toa);
            const double disc = lt * lt - 4.0 * q * x;
            // Positive root of q*m*m + lt*m + x = 0. x is negative only when the outlet is warmer
            // than the zone; otherwise m comes out zero or negative and the channel is closed
            // below.
            m = disc > 0.0 ? (std::sqrt(disc) - lt) * 0.5 / q : 0.0;
            rho = rr / ta;
            const double v = m / rho / ach;
            re = v * dh / nu;
            const bool next = re > 3000.0;
            if (next == turbulent) break;
            turbulent = next;
        }
        if (m <= 0.0) {  // no buoyancy: nothing flows
            closed();
            frameHook(rs, hook::kBernou, 1.0f);
            return;
        }
        double h;
        if (turbulent) {
            h = 0.0158 * std::pow(re, 0.8) * k / gap * fe;
        } else {
            const double xg = 1.388889 * hv / (re * dh);
            h = (4.9 + 0.0606 * std::pow(xg, -1.2) / (1.0 + 0.0856 * std::pow(xg, -0.7))) * k / gap;
        }
        const double nn = 2.0 * h * area / (m * 0.24 * 3600.0);
        // The air approaches the mean surface temperature ts exponentially: zone 70, ts 110 and nn
        // 0.5 give 85.7.
        toNew = tz + (ts - tz) * (1.0 - std::exp(-nn));
        tw.setR(tromwl::kOutletT, static_cast<float>(toNew));
        if (std::fabs(toNew - to) < 0.1) {
            converged = true;
            break;
        }
        to = toNew;
    }
    if (!converged) listing(rs, " BERNOU DID NOT CONVERGE FOR HOUR =" + when(rs).substr(7));
    // Heat and volume flow are stored per unit of wall area, mass flow as a total; KELVOTRM
    // multiplies the heat by the area again.
    tw.setR(tromwl::kChannelHeat, static_cast<float>((toNew - tz) * m * 0.24 * 3600.0 / area));
    tw.setR(tromwl::kVolumeFlow, static_cast<float>(m * 3600.0 / rho / area));
    tw.setR(tromwl::kMassFlow, static_cast<float>(m * 3600.0));
    tw.setR(tromwl::kDensity, static_cast<float>(rho));
    frameHook(rs, hook::kBernou, 1.0f);
}

// Finds the channel flow at which EBAL's temperatures and BERNOU's flow agree. A shut vent, or
// surfaces averaging no more than 10 degrees above the zone, falls back to the sealed-channel
// solution.
void TSOLVE(RunState& rs) {
    frameHook(rs, hook::kTsolveStart, 0.0f);
    auto& tw = rs.sys.frame.tromwl;
    const std::int32_t t = rs.sys.ptrsys.i(ptrsys::kSunspace);
    const std::int32_t izp = rs.sys.ptrsys.i(ptrsys::kCurrentZone);
    const float tz = tw.r(tromwl::kZoneT);
    auto closedCase = [&]() {
        tw.setR(tromwl::kVented, 0.0f);
        tw.setR(tromwl::kChannelHeat, 0.0f);
        for (int k = 6; k <= 9; ++k) tw.setR(k, 0.0f);
        float h = 0.0f;
        CONCHN(rs, rd(rs, t + 36), rd(rs, t + 12), rs.sim.weath.r(wth::kPressure), rd(rs, t + 15), rd(rs, t + 16), h);
        tw.setR(tromwl::kConvective, h);
        EBAL(rs);
        frameHook(rs, hook::kTsolveEnd, 1.0f);
    };
    const std::int32_t vent = rs.aa.i(izp + zonew::kTrombeVentSchedule);
    if (vent <= 0 || frameSchedule(rs, vent) <= 0.0f) return closedCase();
    tw.setR(tromwl::kVented, 1.0f);
    const float fmin = tw.r(tromwl::kFlowMin);
    // Must precede EBAL, which computes the pick-up from this estimate.
    tw.setR(tromwl::kFlowEstimate, fmin);
    EBAL(rs);
    auto mean = [&]() { return 0.5f * (rd(rs, t + 36) + rd(rs, t + 12)); };
    if (mean() <= tz + 10.0f) return closedCase();
    if (rd(rs, t + 36) < tz) wr(rs, t + 36, tz + 5.0f);
    if (rd(rs, t + 12) < tz) wr(rs, t + 12, tz + 5.0f);
    BERNOU(rs);
    const float f0 = tw.r(tromwl::kMassFlow);
    // Starts 60 percent of the way to the first flow: fmin 100 and f0 200 give 160.
    tw.setR(tromwl::kFlowEstimate, fmin + 0.6f * (f0 - fmin));
    const float lo = std::min(fmin, f0), hi = std::max(fmin, f0);
    int corrections = 0;
    float prevEst = 0.0f, prevRes = 0.0f;
    bool converged = false;
    int iter = 0;
    for (iter = 1; iter <= 20; ++iter) {
        EBAL(rs);
        if (mean() <= tz + 10.0f) {
            // Lifts the cooler surface until the mean is just over the limit. Zone 70, wall 100
            // and glass 50 give a target sum of 160.02, so the glass becomes 60.02. A sixth such
            // correction closes the channel.
            const float target = 2.0f * (tz + 10.01f);
            if (rd(rs, t + 36) >= rd(rs, t + 12))
                wr(rs, t + 12, target - rd(rs, t + 36));
            else
                wr(rs, t + 36, target - rd(rs, t + 12));
            if (++corrections > 5) return closedCase();
        }
        BERNOU(rs);
        const float f = tw.r(tromwl::kMassFlow);
        const float est = tw.r(tromwl::kFlowEstimate);
        if (std::fabs(f - est) < std::fabs(est * 0.01f)) {
            converged = true;
            break;
        }
        float next;
        // prevRes holds the previous computed flow, not a residual; gp is the previous residual.
        const float g = f - est, gp = prevRes - prevEst;
        if (iter == 1 || g == gp)
            next = est + 0.5f * (f - est);
        else
            next = est - g * (est - prevEst) / (g - gp);
        prevEst = est;
        prevRes = f;
        // Keeps a wild secant step between the minimum flow and the first computed flow.
        tw.setR(tromwl::kFlowEstimate, std::clamp(next, lo, hi));
    }
    if (!converged)
        listing(rs, " NO CONVERGENCE AFTER ITER =" + fortio::editI(20, 3) + when(rs));
    frameHook(rs, hook::kTsolveEnd, 1.0f);
}

// Runs the wall's hour by conduction transfer functions: sums the effect of past temperatures,
// lets TSOLVE find the present one, then completes the fluxes and ages the history. The order
// matters, since EBAL reads kFluxSum1.
void KELVOTRM(RunState& rs) {
    frameHook(rs, hook::kKelvoStart, 0.0f);
    auto& tw = rs.sys.frame.tromwl;
    auto& aa = rs.aa;
    const std::int32_t t = rs.sys.ptrsys.i(ptrsys::kSunspace);
    const int n = aa.i(t + 23);
    const float r = aa.r(t + 24);
    // Three consecutive blocks of n words: surface temperatures with the newest first, X factors,
    // Y factors.
    const std::int32_t th = t + 36, xs = t + 36 + n, ys = t + 36 + 2 * n;
    tw.setI(tromwl::kHistoryPtr, th);
    tw.setI(tromwl::kXPtr, xs);
    const float wind = rs.sim.weath.r(wth::kWindSpeed);
    const float tr = rs.sim.weath.r(wth::kDryBulbR);
    // A negative wind speed would make the fractional power NaN, so it is held at zero.
    tw.setR(tromwl::kOutsideFilm,
            static_cast<float>(0.2062 * std::pow(std::max(wind, 0.0f), 0.917) + 7.1988e-10 * std::pow(2.0 * tr, 3)));
    const float tref = tw.r(tromwl::kRefT);
    double s1 = 0.0, s2 = 0.0;
    for (int k = 2; k <= n; ++k) {
        const double d = aa.r(th + k - 1) - tref;
        s1 += (aa.r(xs + k - 1) - r * aa.r(xs + k - 2)) * d;
        s2 += (aa.r(ys + k - 1) - r * aa.r(ys + k - 2)) * d;
    }
    // The previous hour's flux times the common ratio r stands for the history older than the n
    // stored terms.
    s1 += r * aa.r(t + 11);
    s2 += r * aa.r(t + 10);
    tw.setR(tromwl::kFluxSum1, static_cast<float>(s1));
    tw.setR(tromwl::kFluxSum2, static_cast<float>(s2));
    TSOLVE(rs);
    if (n >= 1) {
        // Adds the term left out above, now that the head of the history holds this hour's solved
        // temperature.
        const float d = aa.r(th) - tref;
        aa.setR(t + 11, d * aa.r(xs) + static_cast<float>(s1));
        aa.setR(t + 10, d * aa.r(ys) + static_cast<float>(s2));
        // Shifts from the oldest end so no value is overwritten before it is copied: 120, 110, 105
        // becomes 120, 120, 110. The head keeps its value as the next hour's starting guess.
        for (int k = n; k >= 2; --k) aa.setR(th + k - 1, aa.r(th + k - 2));
    }
    const float area = aa.r(t + 13);
    tw.setR(tromwl::kChannelToZone, tw.r(tromwl::kChannelHeat) * area);
    tw.setR(tromwl::kConduction, aa.r(t + 10) * area);
    frameHook(rs, hook::kKelvoEnd, 1.0f);
}

}  // namespace engine
