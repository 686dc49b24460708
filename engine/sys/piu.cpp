// Powered induction unit systems PIU (type PIU): a central air handler
// supplies primary air to a box in each zone that throttles it between a
// least and a largest flow and, with its own fan, induces air from the
// return plenum or from a named zone. Series boxes run their fan whenever
// the system runs, parallel boxes below a switch temperature, plain boxes
// have no fan. The routine sets each zone's extraction values for the zone
// solution (TEMDEV, which hands parallel boxes to TDVPIU), then forms the
// box's flows, reheat and fan power, serves the heat and sums the return air
// for SDSF.
#include <algorithm>
#include <cmath>

#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/induction.h"
#include "engine/sys/routines.h"

namespace engine {

namespace {

namespace F = frame;
namespace I = induc;
namespace P = induc::piudat;

// These values are compared with the zone's kBoxKind word. Any kind other than series or parallel
// runs through the plain branches.
inline constexpr int kPlain = 1, kSeries = 3, kParallel = 4;
// Marks a box that draws from the return plenum. A positive kInducedZone word is instead the
// work-array position of the source zone's record, so the marker has to stay negative.
inline constexpr std::int32_t kFromPlenum = -100;

// The result is above 0 in all cases, which matters because piuZones also divides by it.
float multOf(const WorkArray& aa, std::int32_t izp) {
    const float m = aa.r(izp + F::zonew::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}

// Without a record (j of 0 or less) the value is 1, which leaves a capacity multiplied by it
// unreduced.
float recordValue(const WorkArray& aa, std::int32_t j, int w) { return j > 0 ? aa.r(j + w) : 1.0f; }

// A meter position of 0 or less means that no meter is assigned, and the amount is dropped.
void meterAdd(WorkArray& aa, std::int32_t meter, int word, float v) {
    if (meter > 0) aa.setR(meter + word, aa.r(meter + word) + v);
}

// Tested after the calls that may raise the status, so that the hour is not carried on with
// half-formed results.
bool stopped(const RunState& rs) { return rs.sim.wctrl.i(wctrl::kStatus) != 0; }

// The induced-air zone of a box: its temperature J and the share s of the
// box's induced air that it supplies.
struct Induced {
    bool on = false;
    float j = 0.0f, s = 0.0f;
};

// Needs kDrawn, the air drawn from zone z by all its boxes, which DKTEMP sums before piuZones
// runs. Zone z's own turn in the zone loop rewrites kReturnedAir, so the value read here depends
// on whether z comes before or after the box in zone order.
Induced inducedZone(RunState& rs, std::int32_t z, float fs) {
    auto& aa = rs.aa;
    Induced in;
    if (z <= 0 || aa.r(z + I::zisw::kDrawn) <= 0.0f) return in;
    const std::int32_t zp = aa.i(z + F::zisw::kZone);
    const float ret = aa.r(z + I::zisw::kReturnedAir);
    in.j = aa.r(z + F::zisw::kT);
    // Lighting heat carried by the returned air warms it above the zone: 1080 of heat in a flow of
    // 500 with fs = 1.08 adds 2 degrees.
    if (ret > 0.0f && fs > 0.0f) in.j += aa.r(zp + F::zonew::kLights) / (ret * fs);
    // When the boxes ask for more than the zone returns, each gets the same share: 800 returned
    // against 1000 drawn gives 0.8. The box takes the remaining 0.2 at its own zone's temperature.
    in.s = std::min(ret * multOf(aa, zp) / aa.r(z + I::zisw::kDrawn), 1.0f);
    in.on = true;
    return in;
}

}  // namespace

// Makes two passes over the zones. The first solves each zone, books its box's flows and heat, and
// gathers the system sums; the second shares out the return air, which needs those sums complete.
// Heating loads and capacities are negative here, and extraction from the zone is positive when it
// cools.
void piuZones(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& pd = rs.sys.piudat;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    const float fs = rs.sys.miscd.r(F::kCons1);
    const float fanon = sd.r(F::systd::kFanOn), flowr = sd.r(F::systd::kFlowRatio);
    // The system's HEATON is kept while each zone takes its own flag.
    const float keptHeat = sd.r(F::systd::kHeatOn);
    pd.setR(P::kHeatOn, keptHeat);
    pd.setR(P::kPrimarySum, 0.0f);
    pd.setR(P::kInducedSum, 0.0f);
    pd.setR(P::kBoxReturnSum, 0.0f);
    const float tp = sd.r(F::systd::kTSup);
    const bool cycles = aa.i(isp + I::sysw::kNightCycle) == 3;
    const int heatSource = aa.i(isp + I::sysw::kReheatSource), bbSource = aa.i(isp + I::sysw::kBaseboardSource);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    auto add = [&sd](int k, float v) { sd.setR(k, sd.r(k) + v); };
    auto addP = [&pd](int k, float v) { pd.setR(k, pd.r(k) + v); };
    const bool fanRuns = fanon > 0.0f;

    for (int izn = 1; izn <= nz; ++izn) {
        const std::int32_t izd = izd1 + (izn - 1) * nzd;
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kZoneNumber, izn);
        const std::int32_t izp = aa.i(izd + F::zisw::kZone);
        ps.setI(ptrsys::kCurrentZone, izp);
        const int type = aa.i(izp + F::zonew::kType);
        // The return-air pass below repeats this test; the two must agree, or a zone that was not
        // solved this hour would enter the return sums.
        if (fanRuns && type == 3) continue;
        // 1. Clear.
        zd.clear(1, F::zoned::kTRHalf);
        // The three sums set to 0 before the loop have to lie outside these words, or each zone
        // would wipe out what the zones before it added.
        pd.clear(1, 20);
        // These extremes mean no set point. They stay in force for an unconditioned zone, and for
        // a conditioned one that has neither system fan, thermostatic baseboard nor night cycling.
        zd.setR(F::zoned::kTHSet, -999.0f);
        zd.setR(F::zoned::kTCSet, 999.0f);
        pd.setR(P::kTSwitch, -999.0f);
        pd.setR(P::kCycle, cycles ? 1.0f : 0.0f);
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        const float n = multOf(aa, izp);
        const bool conditioned = type == 1;
        const float tzone = aa.r(izd + F::zisw::kT), cfmz = aa.r(izd + F::zisw::kCfmZ);
        const float q = aa.r(izd + I::zisw::kBoxFlow);
        int box = aa.i(izp + I::zonew::kBoxKind);
        // A fan box without fan flow has nothing to induce: it acts as a
        // plain box (the reader stops such input).
        if ((box == kSeries || box == kParallel) && !(q > 0.0f)) box = kPlain;
        const bool fanBox = box == kSeries || box == kParallel;
        const float pmax = flowr * cfmz;
        // The least flow gives way when the system delivers less than design. With a design flow
        // of 1000, a flow ratio of 0.25 and a least ratio of 0.3, both limits become 250, so pmin
        // never exceeds pmax.
        const float pmin = std::min(aa.r(izd + F::zisw::kMinFlowRatio) * cfmz, pmax);
        sd.setR(I::systd::kPmin, pmin);
        const float dT = aa.r(izp + I::zonew::kBoxFanRise);
        const float rAvail = aa.r(izd + I::zisw::kHeatCap) < 0.0f
                                 ? recordValue(aa, aa.i(izp + F::zonew::kHeatAvail), 334)
                                 : 0.0f;
        const float bAvail = recordValue(aa, aa.i(izp + F::zonew::kBaseboardAvail), 334);
        const float bbCap = aa.r(izp + F::zonew::kBaseboard);
        // Capacity is negative for heating, so the product is below 0 only when a baseboard exists
        // and its schedule lets it run.
        const bool bbThermostat = aa.i(izp + F::zonew::kBaseboardControl) == 1 && bAvail * bbCap < 0.0f;
        const std::int32_t from = aa.i(izd + I::zisw::kInducedZone);
        float flag = 0.0f;
        Induced in;
        float fr = 0.0f;
        if (conditioned) {
            // 2. The heating flag and the induced air.
            if (rAvail * aa.r(izp + I::zonew::kBoxReheat) > 0.0f || bbThermostat) flag = keptHeat;
            // The zone's flag replaces the system's before TEMDEV is called. It is 0 for a zone
            // with neither usable reheat nor a thermostatic baseboard, even when the system has
            // heat.
            sd.setR(F::systd::kHeatOn, flag);
            // The reheat temperature rise, which becomes 0 when heating is off or the coil is not
            // available.
            fr = flag * aa.r(izp + I::zonew::kBoxReheat) * rAvail;
            // ti belongs to the least primary flow and ti2 to the largest. They differ for a
            // series box, whose induced flow is q less the primary flow.
            float ti = tzone, ti2 = tzone;
            if (fanRuns) in = inducedZone(rs, from, fs);
            if (in.on) {
                const float mixed = (1.0f - in.s) * tzone + in.s * in.j;
                pd.setR(P::kInducedT, in.j);
                // The mixed temperature applies only where some air is induced. A series box with
                // q = 600, pmin = 200 and pmax = 600 induces 400 at least flow and none at full
                // flow, so ti is mixed and ti2 stays at the zone's temperature.
                if ((box == kSeries ? q - pmin : q) > 0.0f) ti = mixed;
                if (box == kSeries && q - pmax > 0.0f) ti2 = mixed;
            }
            pd.setR(P::kInducedT1, ti);
            pd.setR(P::kInducedT2, ti2);
            // 3. Baseboard, set points and the switch temperature.
            const bool ibbts = bbThermostat && flag != 0.0f;
            pd.setR(P::kIbbts, ibbts ? 1.0f : 0.0f);
            if (ibbts) pd.setR(P::kQbbCap, bbCap);
            float thset = -999.0f, tcset = 999.0f, trhalf = 0.0f, tsw = -999.0f;
            if (fanRuns || ibbts || cycles) {
                thset = aa.r(izd + F::zisw::kHeatSet);
                tcset = aa.r(izd + F::zisw::kCoolSet);
                trhalf = aa.r(izp + F::zonew::kHalfRange);
                if (box == kParallel) {
                    const std::int32_t sch = aa.i(izp + I::zonew::kSwitchSchedule);
                    // Without a schedule the box fan switches at the top of the heating throttling
                    // range: a set point of 70 and a half-width of 1 give 71.
                    tsw = sch >= 1 ? frameSchedule(rs, sch) : thset + trhalf;
                }
                zd.setR(F::zoned::kTHSet, thset);
                zd.setR(F::zoned::kTCSet, tcset);
                zd.setR(F::zoned::kTRHalf, trhalf);
                pd.setR(P::kTSwitch, tsw);
            }
            float tzlo = 0.0f, tzhi = 0.0f, qcavl = 0.0f, qhavl = 0.0f, erminc = 0.0f, erminh = 0.0f;
            float erpoff = 0.0f, erpon = 0.0f;
            if (!fanRuns) {
                // 4. The box fans heat alone while the system fan is off.
                if (cycles && fanBox && tzone <= thset - trhalf) {
                    tzhi = ti + dT + fr;
                    tzlo = ti2 + dT;
                    // The supply air is warmer than the zone when the box heats, so the available
                    // extraction comes out negative.
                    qhavl = fs * q * (tzone - tzhi);
                } else {
                    // Withdraws the night cycle for this zone, so that the test of kCycle after
                    // TEMDEV does not book box air for it.
                    pd.setR(P::kCycle, 0.0f);
                }
            } else if (box == kSeries) {
                // All of a series box's air passes its fan, so dT is added to both streams. With q
                // = 1000, pmax = 800, ti2 = 75, tp = 55 and dT = 1, the mixture is (200 * 76 + 800
                // * 56) / 1000 = 60.
                tzlo = ((q - pmax) * (ti2 + dT) + pmax * (tp + dT)) / q;
                tzhi = ((ti + dT + fr) * (q - pmin) + pmin * (tp + dT)) / q;
                qcavl = fs * q * (tzone - tzlo);
                qhavl = fs * q * (tzone - tzhi);
                // The extraction at least primary flow with no reheat. The total flow of a series
                // box does not change, so one value serves for all four limits.
                erminc = fs * ((tzone - ti - dT) * (q - pmin) + pmin * (tzone - tp - dT));
                erminh = erpon = erpoff = erminc;
                // The hour's mean temperature is half the sum of its start and end values, so a
                // change of one degree at the end moves the extraction by half of fs * q.
                const float k = 0.5f * fs * q;
                pd.setR(P::kCoolK, k);
                pd.setR(P::kCoolKMin, k);
                pd.setR(P::kHeatK, k);
                pd.setR(P::kHeatKMin, k);
                pd.setR(P::kCoolKT, k * tzone);
                pd.setR(P::kHeatKT, k * tzone);
            } else if (box == kParallel) {
                const float tcs = tcset - trhalf;
                // In cooling the primary air arrives alone, while in heating the fan adds q of
                // induced air to the least primary flow. The fan's rise and the reheat therefore
                // enter tzhi but not tzlo.
                tzlo = tp;
                tzhi = ((ti + dT + fr) * q + pmin * tp) / (q + pmin);
                qcavl = fs * pmax * (tzone - tp);
                qhavl = fs * (pmin + q) * (tzone - tzhi);
                erminh = fs * (q * (tzone - ti - dT) + pmin * (tzone - tp));
                // If the switch temperature lies inside the cooling range, the fan still runs at
                // the foot of that range, and its induced air belongs in the least cooling
                // extraction too.
                erminc = tsw <= tcs ? fs * pmin * (tzone - tp) : erminh;
                float psw = pmin;
                // The primary flow at the switch temperature, read from the cooling throttling
                // line. With tcset = 76, trhalf = 1, tsw = 76, pmin = 200 and pmax = 1000 it is
                // halfway up, 600. A range of no width is taken as full flow to avoid dividing by
                // 0.
                if (tsw > tcs)
                    psw = trhalf > 0.0f ? pmin + (pmax - pmin) * (tsw - tcset + trhalf) / (2.0f * trhalf) : pmax;
                // Both values are extractions at the switch temperature: kERPOff includes the box
                // fan's induced flow q, and kERPOn counts the primary air alone.
                erpoff = fs * (psw * (tsw - tp) + q * (tsw - ti - dT));
                erpon = fs * psw * (tsw - tp);
                const float w243 = aa.r(izd + F::zisw::kMinFlowRatio);
                const float k = 0.5f * fs * cfmz;
                const float kh = 0.5f * fs * (cfmz * w243 + q);
                pd.setR(P::kCoolK, k);
                pd.setR(P::kCoolKT, k * tzone);
                // Above tcs the fan's flow takes part at the least cooling flow as well, hence the
                // heating slope in that case.
                pd.setR(P::kCoolKMin, tsw > tcs ? kh : k * w243);
                pd.setR(P::kHeatK, kh);
                pd.setR(P::kHeatKMin, kh);
                pd.setR(P::kHeatKT, kh * tzone);
            } else {
                tzlo = tp;
                tzhi = tp + fr;
                qcavl = fs * pmax * (tzone - tp);
                erminc = fs * pmin * (tzone - tp);
                // A plain box may open beyond its least flow to heat, up to kHeatFlow, but not
                // beyond what the system can deliver this hour.
                qhavl = fs * std::min(aa.r(izd + F::zisw::kHeatFlow), pmax) * (tzone - tzhi);
                erminh = erpon = erpoff = erminc;
                const float w243 = aa.r(izd + F::zisw::kMinFlowRatio);
                const float k = 0.5f * fs * cfmz, kh = 0.5f * fs * aa.r(izd + F::zisw::kHeatFlow);
                pd.setR(P::kCoolK, k);
                pd.setR(P::kCoolKT, k * tzone);
                pd.setR(P::kCoolKMin, k * w243);
                pd.setR(P::kHeatK, kh);
                pd.setR(P::kHeatKT, kh * tzone);
                pd.setR(P::kHeatKMin, k * w243);
            }
            zd.setR(F::zoned::kTZLo, tzlo);
            zd.setR(F::zoned::kTZHi, tzhi);
            zd.setR(F::zoned::kERMinC, erminc);
            zd.setR(F::zoned::kERMinH, erminh);
            pd.setR(P::kERPOff, erpoff);
            pd.setR(P::kERPOn, erpon);
            aa.setR(izd + F::zisw::kQCAvl, qcavl);
            aa.setR(izd + F::zisw::kQHAvl, qhavl);
        }
        // 6. The zone's hour.
        TEMDEV(rs, 0);
        if (stopped(rs)) return;
        // Read after TEMDEV, and meaningful only while the system fan is off; the booking below
        // then treats the box fan as the zone's sole air supply.
        const bool cycling = pd.r(P::kCycle) == 1.0f;
        // The zone record's temperature now holds the solved end of the hour and word 2 its start.
        // The flows below are formed from the mean of the two.
        float p = 0.0f, l = 0.0f, tb = tp, tzmean = 0.5f * (aa.r(izd + F::zisw::kT) + aa.r(izd + 2));
        bool booked = false;
        if (conditioned && fanRuns) {
            // 7. The box's flows.
            booked = true;
            zd.setR(F::zoned::kTZMean, tzmean);
            const float qext = aa.r(izd + F::zisw::kQExt);
            float tip = tzmean;
            // The induced air is mixed again with the solved mean temperature, because ti above
            // was formed before the zone was solved.
            if (fanBox && in.on && aa.r(izd + I::zisw::kInduced) > 0.0f)
                tip = (1.0f - in.s) * tzmean + in.s * in.j;
            if (fanBox) zd.setR(I::zoned::kCoilEntering, tip);
            const float em = tzmean - tp;
            // The part of the hour for which a parallel box's fan counts: it scales q in the flows
            // below and in the fan power.
            const float share = aa.r(izd + I::zisw::kHeatShare);
            const float thset = zd.r(F::zoned::kTHSet), tcset = zd.r(F::zoned::kTCSet);
            const float trhalf = zd.r(F::zoned::kTRHalf);
            // At or below the top of the heating range the box heats, below the foot of the
            // cooling range it idles at least flow, and above that it cools. The heating test
            // comes first, so it wins where the ranges overlap.
            if (tzmean <= thset + trhalf) {
                if (fanBox) {
                    p = pmin;
                    float e = 0.0f;
                    bool formed = false;
                    if (box == kSeries) {
                        l = q;
                        if (flag != 0.0f) {
                            tb = ((q - pmin) * (tip + dT) + pmin * (tp + dT)) / q;
                            e = fs * q * (tzmean - tb);
                            formed = true;
                        }
                    } else {
                        l = pmin + q;
                        if (flag != 0.0f) {
                            tb = (q * (tip + dT) + pmin * tp) / (pmin + q);
                            e = fs * (pmin + q) * (tzmean - tb);
                            formed = true;
                        }
                    }
                    pd.setR(P::kBoxE, e);
                    // e is what the unheated mixture would extract; reheat is needed only if that
                    // exceeds the solved extraction. With e = 2000 and qext = -3000 the coil load
                    // is -5000, of which -2000 merely brings the mixture up to zone temperature.
                    if (formed && e > qext) {
                        zd.setR(F::zoned::kQZH, std::min(qext - e, 0.0f));
                        zd.setR(I::zoned::kMixHeat, std::min(-e, 0.0f));
                    }
                } else {
                    const float d = (em - fr) * fs;
                    // d is the extraction per unit of reheated air. With em = 15, fr = 45 and fs =
                    // 1.08 it is -32.4, so qext = -16200 asks for a flow of 500. A ratio below 0
                    // becomes 0 and leaves the box at pmin.
                    const float want = d != 0.0f ? std::max(qext / d, 0.0f) : pmax;
                    p = std::max(pmin, std::min({want, aa.r(izd + F::zisw::kHeatFlow), pmax}));
                    l = p;
                    tb = tp;
                    if (flag != 0.0f) {
                        // Heat needed to warm the primary air to zone temperature, to which the
                        // zone's own load is added: a flow of 500 that is 15 degrees colder gives
                        // -8100, and with qext = -16200 the coil load is -24300.
                        const float w20 = fs * p * (tp - tzmean);
                        zd.setR(I::zoned::kMixHeat, w20);
                        zd.setR(F::zoned::kQZH, std::min(w20 + qext, 0.0f));
                    }
                }
            } else if (tzmean < tcset - trhalf) {
                p = pmin;
                l = box == kSeries ? q : box == kParallel ? share * q + pmin : pmin;
            } else {
                // Cooling side. A temperature difference of 0 leaves the
                // primary air at its largest flow.
                float pw = pmax;
                if (box == kSeries) {
                    const float d1 = (em - dT) * fs;
                    // First assumes that the box passes primary air alone. Only if that needs less
                    // than q is there room for induced air, and the flow is then solved again from
                    // the heat balance of the two streams.
                    pw = d1 != 0.0f ? qext / d1 : pmax;
                    if (pw < q) {
                        const float d2 = tip - tp;
                        pw = d2 != 0.0f && fs > 0.0f ? qext / (fs * d2) - q * (tzmean - tip - dT) / d2 : pmax;
                    }
                } else if (box == kParallel) {
                    if (em != 0.0f && fs > 0.0f) {
                        const float u = qext / (fs * em);
                        // Averages the flow needed without the fan, u, and the flow needed with
                        // it, weighted by the part of the hour in which the fan runs.
                        pw = (1.0f - share) * u + share * (u - (tzmean - tip - dT) * q / em);
                    }
                } else if (fs > 0.0f) {
                    pw = qext / (fs * (em + 0.00001f));
                }
                // pmin is applied last, so a negative or very small wanted flow still ends at the
                // least flow.
                p = std::max(pmin, std::min(pw, pmax));
                l = box == kSeries ? q : box == kParallel ? share * q + p : p;
            }
        } else if (conditioned && cycling && fanBox) {
            // 8. The box fan and its reheat carry the zone.
            booked = true;
            zd.setR(F::zoned::kTZMean, tzmean);
            p = 0.0f;
            l = q;
            // With no primary air, the whole of the solved extraction falls on the box's reheat.
            zd.setR(F::zoned::kQZH, aa.r(izd + F::zisw::kQExt));
        }
        if (booked) {
            // 9. Air bookkeeping.
            const float x = std::min(aa.r(izp + I::zonew::kExhaust), l);
            // The exhaust is limited to the air the box supplies, so the return flows below do not
            // turn negative through it.
            zd.setR(I::zoned::kExhaust, x);
            add(I::systd::kCfmX, n * x);
            aa.setR(izd + I::zisw::kBoxTotal, l);
            aa.setR(izd + I::zisw::kPrimary, p);
            const float fi = l - p;
            aa.setR(izd + I::zisw::kInduced, fi);
            pd.setR(P::kInducedFlow, fi);
            add(F::systd::kCfms, n * p);
            // A plenum box takes its induced air back out of the plenum, so its net return is the
            // primary air less exhaust. With l = 1000, p = 400 and x = 50 that is 350, against 950
            // for any other box.
            const float ret = from == kFromPlenum ? std::max(p - x, 0.0f) : std::max(l - x, 0.0f);
            aa.setR(izd + I::zisw::kReturnedAir, ret);
            // Starts equal to kReturnedAir. Draws by other boxes and the second pass change this
            // word alone, so the ratio of the two tells how much of the air still reaches the
            // system.
            aa.setR(izd + I::zisw::kReturned, ret);
            if (from == kFromPlenum) {
                addP(P::kInducedSum, n * ret);
                addP(P::kPrimarySum, n * p);
            } else {
                addP(P::kBoxReturnSum, n * ret);
            }
            if (from > 0) {
                const float zm = multOf(aa, aa.i(from + F::zisw::kZone));
                // Flows are stored per single zone, so the draw is taken off the multiplied total
                // and divided back: 500 returned with a multiplier of 2, less a draw of 200,
                // leaves 400.
                aa.setR(from + I::zisw::kReturned, std::max(zm * aa.r(from + I::zisw::kReturned) - n * fi, 0.0f) / zm);
                // The plenum boxes' return sum holds the induced-air zone's
                // return only when that zone's box itself draws from the
                // plenum; taking the draw off in any other case would count
                // the induced air twice in the return books.
                if (aa.i(from + I::zisw::kInducedZone) == kFromPlenum)
                    pd.setR(P::kInducedSum, std::max(pd.r(P::kInducedSum) - n * fi, 0.0f));
            }
            // A series fan runs the whole hour; the share has to be 1 before the fan power below
            // is formed from it.
            if (box == kSeries && fanRuns) aa.setR(izd + I::zisw::kHeatShare, 1.0f);
            // 10. Exhaust and box fans.
            float ez = aa.r(izp + I::zonew::kExhaustFan);
            if (fanBox) ez += aa.r(izp + I::zonew::kBoxFanPower) * aa.r(izd + I::zisw::kHeatShare) * q;
            zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + ez);
            add(F::systd::kEFanSys, n * zd.r(F::zoned::kEZone));
            // Booked before the zone's other electricity joins kEZone at the end of the loop, so
            // the fan meter and the system's fan sum do not take that in.
            meterAdd(aa, aa.i(izp + F::zonew::kFanMeter), 131, n * zd.r(F::zoned::kEZone));
            // 11. The thermostatic baseboard takes the reheat first.
            bool serve = true;
            const float qzh0 = zd.r(F::zoned::kQZH);
            if (qzh0 != 0.0f && !cycling && bbThermostat) {
                if (flag == 0.0f) {
                    serve = false;
                } else {
                    const float qbb = zd.r(F::zoned::kQBB);
                    // Both terms are negative, so max picks the smaller heat. With 5000 available,
                    // 1000 of it already in use and 6000 wanted, t is -4000, and -2000 is left for
                    // the reheat coil.
                    const float t = std::max(bAvail * bbCap - qbb, qzh0);
                    sd.setR(I::systd::kQSecondary, t);
                    zd.setR(F::zoned::kQZH, qzh0 - t);
                    zd.setR(F::zoned::kQBB, qbb + t);
                    add(F::systd::kQBBSys, n * t);
                }
            }
            if (serve) {
                // 12. The hour's results; 13. heat service.
                const float qzh = zd.r(F::zoned::kQZH), qbb = zd.r(F::zoned::kQBB);
                aa.setR(izd + I::zisw::kResultFlow, l);
                aa.setR(izd + I::zisw::kResultTSup, tb);
                aa.setR(izd + F::zisw::kResultFlag, 1.0f);
                aa.setR(izd + F::zisw::kResultTMean, tzmean);
                aa.setR(izd + F::zisw::kResultLoad, qzh);
                aa.setR(izd + F::zisw::kResultBB, qbb);
                serveZoneHeat(rs, qzh, aa.r(izd + I::zisw::kHeatCap), heatSource, n);
                serveZoneHeat(rs, qbb, bbCap, bbSource, n);
                // The sum takes the reheat left after the baseboard's part, which has gone into
                // kQBBSys, so no heat is counted twice.
                add(F::systd::kQHSys, n * qzh);
            }
        }
        // 14. Every zone of the loop.
        zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + aa.r(izp + F::zonew::kElectric));
        aa.setR(isp + I::sysw::kElectricSum, aa.r(isp + I::sysw::kElectricSum) + n * zd.r(F::zoned::kEZone));
        // Copies the box's first ten words into words 24 to 33 of the zone block before USERZR and
        // ZONEHOUR run; the next zone's clearing would otherwise lose them.
        for (int k = 1; k <= 10; ++k) zd.setR(23 + k, pd.r(k));
        if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
    }

    // 3. Return air.
    const float cfms = sd.r(F::systd::kCfms);
    const float cfmr = cfms - sd.r(I::systd::kCfmX);
    sd.setR(F::systd::kCfmReturn, cfmr);
    // What remains of the system's return once the plenum boxes' own return is taken out; the
    // second pass divides it among the other boxes.
    const float plenumReturn = std::max(cfmr - pd.r(P::kInducedSum), 0.0f);
    pd.setR(P::kPlenumReturn, plenumReturn);
    float tretSum = 0.0f;
    for (int izn = 1; izn <= nz; ++izn) {
        const std::int32_t izd = izd1 + (izn - 1) * nzd;
        const std::int32_t izp = aa.i(izd + F::zisw::kZone);
        const int type = aa.i(izp + F::zonew::kType);
        if (fanRuns && type == 3) continue;
        const float n = multOf(aa, izp);
        const bool live = type == 1 && fanRuns;
        const bool plenumBox = aa.i(izd + I::zisw::kInducedZone) == kFromPlenum;
        add(F::systd::kQLatSys, n * aa.r(izp + F::zonew::kLatent));
        add(F::systd::kCfmInfSys, n * aa.r(izd + F::zisw::kInfiltration));
        float qret = aa.r(izd + F::zisw::kLightsReturn);
        // Lighting heat in the return shrinks with the air: if other boxes have drawn half of the
        // zone's returned air, half of the heat reaches the system.
        if (live && plenumBox)
            qret *= aa.r(izd + I::zisw::kReturned) / std::max(aa.r(izd + I::zisw::kReturnedAir), 0.000001f);
        add(F::systd::kQRetSys, n * qret);
        if (live) {
            const float tzmean = 0.5f * (aa.r(izd + F::zisw::kT) + aa.r(izd + 2));
            // Boxes that do not draw from the plenum share plenumReturn in proportion to their
            // returned air. With 1500 to share, a sum of 2000 and a zone returning 400, the zone
            // is given 300.
            if (!plenumBox)
                aa.setR(izd + I::zisw::kReturned, plenumReturn * aa.r(izd + I::zisw::kReturnedAir) /
                                                      std::max(pd.r(P::kBoxReturnSum), 0.000001f));
            tretSum += n * tzmean * aa.r(izd + I::zisw::kReturned);
        }
        zd.setR(34, aa.r(izd + I::zisw::kPrimary));
        zd.setR(35, aa.r(izd + I::zisw::kReturned));
        zd.setR(36, aa.r(izd + I::zisw::kReturnedAir));
        zd.setR(37, aa.r(izd + I::zisw::kBoxTotal));
        zd.setR(38, aa.r(izd + I::zisw::kInduced));
    }
    // With almost no primary air the ratio would be meaningless, so it is set to 1 and leaves the
    // latent and infiltration sums unscaled.
    const float retfr = cfms > 0.001f ? cfmr / cfms : 1.0f;
    sd.setR(I::systd::kRetFr, retfr);
    // Only the part of the latent load and infiltration that comes back with the return air stays
    // in the sums; the rest leaves with the exhaust.
    sd.setR(F::systd::kQLatSys, sd.r(F::systd::kQLatSys) * retfr);
    sd.setR(F::systd::kCfmInfSys, sd.r(F::systd::kCfmInfSys) * retfr);
    // The flow-weighted mean return temperature. The 0.01 keeps the division defined when nothing
    // returns.
    sd.setR(F::systd::kTRet, tretSum / (cfmr + 0.01f));
    // Puts back the system's flag, which the zone loop overwrote, before SDSF runs.
    sd.setR(F::systd::kHeatOn, keptHeat);
}

// The order of the steps matters: DKTEMP has to come before piuZones, which reads the supply
// temperature and the drawn-air sums, and SDSF follows because it works from the return air that
// piuZones adds up. A raised status ends the hour at once, and the closing hook is then not
// called.
void PIU(RunState& rs) {
    auto& sd = rs.sys.systd;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    frameHook(rs, I::hook::kPiuStart, 0.0f);
    if (stopped(rs)) return;
    auto& aa = rs.aa;
    // Heating and preheat read word 334 of their schedule records and cooling word 335; a coil
    // without a schedule gets 1.
    sd.setR(I::systd::kAvHtg, recordValue(aa, aa.i(isp + F::sysw::kAvHeating), 334));
    sd.setR(I::systd::kAvPre, recordValue(aa, aa.i(isp + F::sysw::kAvPreheat), 334));
    sd.setR(I::systd::kAvClg, recordValue(aa, aa.i(isp + F::sysw::kAvCooling), 335));
    // The deck control sums this hour's induced air drawn from each zone
    // into its word 256: the sums start from 0 every hour.
    {
        const auto& ps = rs.sys.ptrsys;
        const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
        for (int k = 0; k < ps.i(ptrsys::kSystemZones); ++k) aa.setR(izd1 + k * nzd + I::zisw::kDrawn, 0.0f);
    }
    DKTEMP(rs);
    if (stopped(rs)) return;
    piuZones(rs);
    if (stopped(rs)) return;
    SDSF(rs);
    if (stopped(rs)) return;
    // A reheat source below 1 leaves the zones' summed heat in the system record as well; for
    // other sources that word is not written here.
    if (aa.i(isp + I::sysw::kReheatSource) < 1) aa.setR(isp + I::sysw::kZoneHeat, sd.r(F::systd::kQHSys));
    sd.setR(F::systd::kQCCoil, sd.r(F::systd::kQCCoil) + sd.r(F::systd::kQCSys));
    frameHook(rs, I::hook::kPiuEnd, 1.0f);
}

}  // namespace engine
