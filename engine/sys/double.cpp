// The hourly routine of the two-deck systems (multizone, dual duct,
// packaged multizone): coil availability from the plant loops, the deck
// temperatures of the hour, each zone's heating and cooling from its hot
// and cold flows, the mix of the two decks that delivers the zone's
// extraction, the zone heat sources, the deck and return sums, then the air
// handler (DDSF), the plant-served heat and the SS-P values.
#include <algorithm>

#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/dualduct.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"

namespace engine {

namespace {

namespace F = frame;
namespace DK = deck;
using namespace dual;

float multOf(const WorkArray& aa, std::int32_t izp) {
    const float m = aa.r(izp + F::zonew::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}

void meterAdd(WorkArray& aa, std::int32_t meter, int word, float v) {
    if (meter > 0) aa.setR(meter + word, aa.r(meter + word) + v);
}

// Availability word w of the loop at index j (1.0 without a loop).
float loopAvailability(const WorkArray& aa, std::int32_t j, int w) { return j != 0 ? aa.r(j + w) : 1.0f; }

}  // namespace

DeckMix deckMix(float qext, float t, float theat, float tsup, float hmin, float cmin, float least, float hmax,
                float cmax, float hotFan, float fanOn, float cons1) {
    const float dth = t - theat, dtc = t - tsup;
    float h = hmin, c = cmin;
    const float r = qext - (h * dth + c * dtc) * cons1;
    // Both decks see the same uncovered extraction; only the deck whose air
    // helps is raised (a zone needing cooling gets extra cold air only).
    if (dth < -1.0e-6f) h += std::max(r / (dth * cons1), 0.0f);
    if (dtc > 1.0e-6f) c += std::max(r / (dtc * cons1), 0.0f);
    if (h + c < least) {
        // The shortfall arrives mixed to the zone temperature; half and half
        // when the decks cannot bracket it.
        const float s = least - (h + c);
        float f = 0.5f;
        if (theat - tsup > 0.0f && theat - t > 0.0f) f = std::clamp((theat - t) / (theat - tsup), 0.0f, 1.0f);
        c += s * f;
        h += s * (1.0f - f);
    }
    DeckMix m;
    m.hot = std::min(h, hmax) * hotFan;
    m.cold = std::min(c, cmax) * fanOn;
    return m;
}

void DOUBLE(RunState& rs) {
    auto& aa = rs.aa;
    auto& sd = rs.sys.systd;
    auto& dd = rs.sys.ddsdat;
    auto& zd = rs.sys.zoned;
    auto& ps = rs.sys.ptrsys;
    auto& ssp = rs.sys.sspReport;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    auto S = [&](int k) { return aa.r(isp + k); };
    auto SI = [&](int k) { return aa.i(isp + k); };
    auto add = [&](int k, float v) { sd.setR(k, sd.r(k) + v); };
    const float cons1 = rs.sys.miscd.r(F::kCons1);

    // 1. Start.
    frameHook(rs, hook::kDoubleStart, 0.0f);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    const bool sspOn = rs.sim.report.i(90) != 0 || rs.sim.report.i(106) != 0;
    ssp.setR(DK::sspdat::kCollect, sspOn ? 1.0f : 0.0f);
    // 2. Coil availability from the loops.
    sd.setR(DK::systd::kAvHtg, loopAvailability(aa, SI(F::sysw::kAvHeating), 334));
    sd.setR(DK::systd::kAvPre, loopAvailability(aa, SI(F::sysw::kAvPreheat), 334));
    sd.setR(DK::systd::kAvClg, loopAvailability(aa, SI(F::sysw::kAvCooling), 335));
    // 3. Deck temperatures, flows and ratios of the hour.
    DKTEMP(rs);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;

    // 4. The zone loop. Its sums start from 0 whatever the deck control
    // left in them as estimates.
    for (int k : {F::systd::kCfmHot, F::systd::kCfmCold, DK::systd::kCfmX, F::systd::kTRet, F::systd::kQLatSys,
                  F::systd::kQRetSys, F::systd::kCfmInfSys})
        sd.setR(k, 0.0f);
    const float fanon = sd.r(F::systd::kFanOn), hotFan = dd.r(DK::ddsdat::kHotDeckFan);
    const bool fanRuns = fanon != 0.0f || hotFan != 0.0f;
    const float theat = sd.r(F::systd::kTHeat), tsup = sd.r(F::systd::kTSup);
    const float frath = dd.r(DK::ddsdat::kFrath), flowr = sd.r(F::systd::kFlowRatio);
    const float exfac = sd.r(DK::systd::kExFac);
    const int decks = SI(sysw::kDecks);
    const int zoneSource = SI(sysw::kBaseboardSource);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    for (int izn = 1; izn <= nz; ++izn) {
        const std::int32_t izd = izd1 + (izn - 1) * nzd;
        const std::int32_t izp = aa.i(izd + F::zisw::kZone);
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kZoneNumber, izn);
        ps.setI(ptrsys::kCurrentZone, izp);
        zd.clear(1, F::zoned::kCleared);
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        const int ztype = aa.i(izp + F::zonew::kType);
        if (fanRuns && ztype == 3) continue;  // return plenums: DDSF runs them with the return air
        const float m = multOf(aa, izp);
        const float exhaust = exfac * aa.r(izp + DK::zonew::kExhaust);
        const float cfmz = aa.r(izd + F::zisw::kCfmZ), w241 = aa.r(izd + F::zisw::kHeatFlow);
        float H = 0.0f, C = 0.0f, M = 0.0f;
        const bool served = ztype == 1 && fanRuns;
        // 4.1 Heating and cooling the decks can give the zone.
        if (served) {
            H = w241 * aa.r(izd + zisw::kHotFraction) * frath * hotFan;
            C = cfmz * aa.r(izd + zisw::kColdFraction) * flowr * fanon;
            if (decks == 2) C = std::max(C, exhaust * fanon);
            float h1 = H, c1 = C;
            if (aa.r(izd + zisw::kLeastRatio) > 0.0f) {
                const int rule = aa.i(izp + zonew::kMinFlowRule);
                const bool byHot = (aa.i(izd + zisw::kMode) == 1 && rule == 0) || rule == 1;
                const float least =
                    std::max(aa.r(izd + zisw::kLeastFraction) * aa.r(izd + zisw::kLeastRatio), exhaust);
                if (byHot) {
                    if (hotFan > 0.0f) {
                        M = least;
                        h1 = std::max(H, (M - C) * frath);
                    }
                } else if (fanon > 0.0f) {
                    M = least;
                    c1 = std::max(C, (M - H) * flowr);
                }
            }
            h1 *= hotFan;
            c1 *= fanon;
            dd.setR(ddsdat::kZoneHotMin, H);
            dd.setR(ddsdat::kZoneColdMin, C);
            dd.setR(ddsdat::kZoneHotLeast, h1);
            dd.setR(ddsdat::kZoneColdLeast, c1);
            dd.setR(ddsdat::kZoneLeast, M);
            const float tz = aa.r(izd + F::zisw::kT);
            const float dth = std::min(tz - theat, 0.0f), dtc = std::max(tz - tsup, 0.0f);
            aa.setR(izd + F::zisw::kQHAvl, (frath * w241 * dth * hotFan + C * dtc) * cons1);
            aa.setR(izd + F::zisw::kQCAvl, (flowr * cfmz * dtc * fanon + H * dth) * cons1);
            const float ermin = (h1 * dth + c1 * dtc) * cons1;
            zd.setR(F::zoned::kERMinC, ermin);
            zd.setR(F::zoned::kERMinH, ermin);
            zd.setR(zoned::kTSupCopy, tsup);
            zd.setR(zoned::kTHeatCopy, theat);
        }
        // 4.2 The zone temperature and extraction.
        TEMDEV(rs, 0);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
        const float tzmean = (aa.r(izd + F::zisw::kT) + aa.r(izd + zisw::kPrevT)) * 0.5f;
        zd.setR(F::zoned::kTZMean, tzmean);
        // 4.3 The mix of the two decks that delivers the extraction.
        if (served) {
            const DeckMix mix = deckMix(aa.r(izd + F::zisw::kQExt), tzmean, theat, tsup, H, C, M, frath * w241,
                                        flowr * cfmz, hotFan, fanon, cons1);
            const float h = mix.hot, c = mix.cold;
            zd.setR(zoned::kHotFlow, h);
            zd.setR(zoned::kColdFlow, c);
            add(F::systd::kCfmHot, h * m);
            add(F::systd::kCfmCold, c * m);
            const float e = std::min(exhaust, h + c);
            zd.setR(zoned::kExhaust, e);
            add(DK::systd::kCfmX, e * m);
            const float fanPower = aa.r(izp + DK::zonew::kExhaustFan);
            zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + fanPower);
            add(F::systd::kEFanSys, fanPower * m);
            meterAdd(aa, aa.i(izp + F::zonew::kFanMeter), 131, fanPower * m);
            add(F::systd::kTRet, (h + c - e) * tzmean * m);
        }
        // 4.4 The zone heat source.
        if (ztype == 1) {
            const float qbb = zd.r(F::zoned::kQBB);
            if (zoneSource < 0) {
                aa.setR(izd + F::zisw::kResultTMean, tzmean);
                aa.setR(izd + F::zisw::kResultBB, qbb);
            } else if (zoneSource == 2 || zoneSource == F::kElectric) {
                serveZoneHeat(rs, qbb, aa.r(izp + F::zonew::kBaseboard), zoneSource, m);
            }
            const float flow = zd.r(zoned::kHotFlow) + zd.r(zoned::kColdFlow);
            const float retfr = flow > 0.0f ? 1.0f - zd.r(zoned::kExhaust) / flow : 1.0f;
            sd.setR(DK::systd::kRetFr, retfr);
            add(F::systd::kQLatSys, retfr * aa.r(izp + DK::zonew::kLatent) * m);
            add(F::systd::kQRetSys, m * aa.r(izd + F::zisw::kLightsReturn));
            add(F::systd::kCfmInfSys, retfr * aa.r(izd + F::zisw::kInfiltration) * m);
        }
        // 4.5 Every zone but a return plenum.
        if (ztype != 3) {
            zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + aa.r(izp + DK::zonew::kElectric));
            aa.setR(isp + sysw::kHourElectric, S(sysw::kHourElectric) + zd.r(F::zoned::kEZone) * m);
            if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0)
                USERZR(rs, izd, izp);
            ZONEHOUR(rs);
        }
    }

    // 5. Return air.
    const float cfms = sd.r(F::systd::kCfmHot) + sd.r(F::systd::kCfmCold);
    sd.setR(F::systd::kCfms, cfms);
    const float cfmr = cfms - sd.r(DK::systd::kCfmX);
    sd.setR(F::systd::kCfmReturn, cfmr);
    sd.setR(F::systd::kTRet, sd.r(F::systd::kTRet) / (cfmr + 0.01f));

    // 6. The air handler.
    frameHook(rs, hook::kDoubleCoils, 1.0f);
    DDSF(rs);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    sd.setR(F::systd::kCfmReturn, sd.r(F::systd::kCfms) - sd.r(DK::systd::kCfmX));

    // 7. Heat the plant serves.
    auto& pd = rs.sys.plantd;
    const float cfmsNow = sd.r(F::systd::kCfms);
    if (SI(sysw::kCoilSource) < 0) {
        pd.setR(1, pd.r(1) + sd.r(F::systd::kQHCoil));
        pd.setR(2, pd.r(2) + sd.r(F::systd::kTMix) * cfmsNow);
        pd.setR(3, pd.r(3) + cfmsNow);
    }
    if (SI(sysw::kPreheatSource) < 0) {
        pd.setR(4, pd.r(4) + sd.r(DK::systd::kQPreheat));
        pd.setR(5, pd.r(5) + sd.r(DK::systd::kOaFrac) * cfmsNow);
    }

    // 8. SS-P values (not on design days).
    const auto& dq = rs.sys.deshrq;
    if (ssp.r(DK::sspdat::kCollect) == 1.0f && dq.i(air::deshrq::kPass) > dq.i(air::deshrq::kWarmups)) REPSSP(rs);
}

}  // namespace engine
