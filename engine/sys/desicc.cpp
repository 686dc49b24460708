// The packaged desiccant system DESICC (type PTSGD): one packaged unit with
// a desiccant wheel, an indirect and a direct evaporative stage and a heating
// coil serves its zones in one of seven stages. The control zone (the
// system's first conditioned zone) chooses the hour's stage, the staged unit
// model gives the supply state, the unit's flow is spread over the zones by
// their design shares, the zones' baseboards are served, and the single-duct
// fan and coil routine closes the hour.
#include <algorithm>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/desiccant_unit.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "system_internal.h"

namespace engine {

namespace {

namespace F = frame;
namespace W = desiccant_unit;

using sysi::multOf;
using sysi::meterAdd;

// A record index of zero or less means no record is attached, and the answer is then 1.0, so an
// absent schedule leaves the equipment fully available.
float availability(const WorkArray& aa, std::int32_t j, int word) { return j > 0 ? aa.r(j + word) : 1.0f; }


}  // namespace

// The caller must already have set the system's record index, zone count, first zone entry and
// entry length in ptrsys. Results go back through the shared arrays, not a return value. A nonzero
// kStatus after DKTEMP, TEMDEV, DSCPF1 or SDSF ends the routine at once, leaving whatever was
// written so far.
void DESICC(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& ds = rs.sys.dsystd;
    auto& md = rs.sys.miscd;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    auto s = [&](int k) { return aa.r(isp + k); };
    auto si = [&](int k) { return aa.i(isp + k); };
    auto stopped = [&]() { return rs.sim.wctrl.i(wctrl::kStatus) != 0; };
    const float fs = md.r(F::kCons1), cons3 = md.r(W::miscd::kCons3);
    const float to = rs.sim.weath.r(wth::kDryBulb);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    const float design = s(W::sysw::kFlow);
    const float dt = s(W::sysw::kFanRise) * cons3;
    const int bbSource = si(airrec::sys::kBaseboardSource);

    // Start.
    sd.setR(W::sd::kAvHtg, availability(aa, si(F::sysw::kAvHeating), 334));
    sd.setR(W::sd::kAvPre, availability(aa, si(F::sysw::kAvPreheat), 334));
    sd.setR(W::sd::kAvClg, availability(aa, si(F::sysw::kAvCooling), 335));
    DKTEMP(rs);
    if (stopped()) return;
    // Word 1 carries the stage between this routine and DSCPF1. It starts at zero because stages
    // run from 1 to 7, so zero can stand for an hour in which none was chosen.
    rs.sys.dsctrl.setR(1, 0.0f);
    const bool fanOn = sd.r(F::systd::kFanOn) != 0.0f;
    const float heatOn = sd.r(F::systd::kHeatOn);
    int stage = 0;
    bool controlDone = false;

    // Both totals count zone multipliers: tsum is return flow times mean zone temperature, cfmx is
    // exhausted flow. Their quotient and difference give the return state after the loop.
    float tsum = 0.0f, cfmx = 0.0f;
    for (int k = 0; k < nz; ++k) {
        const std::int32_t izd = izd1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        // These pointers must be set before TEMDEV and ZONEHOUR, whose arguments do not say which
        // zone is meant.
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kZoneNumber, k + 1);
        ps.setI(ptrsys::kCurrentZone, izp);
        const int type = aa.i(izp + F::zonew::kType);
        if (fanOn && type == 3) continue;  // return plenums follow the zones
        zd.clear(1, F::zoned::kCleared);
        // Cleared first so that a zone the fan does not serve offers no heating or cooling left
        // from an earlier hour.
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        const float n = multOf(aa, izp);
        const float f = aa.r(izd + W::zis::kCfmZ);
        // controlDone is set only in the served branch, so with the fan off this can be true for
        // several zones. That does no harm, since control is consulted only where served holds.
        const bool control = type == 1 && !controlDone;
        const bool served = type == 1 && fanOn;
        // Limits of the zone's supply.
        if (served) {
            const float tz = aa.r(izd + F::zisw::kT);
            const float tsup = sd.r(F::systd::kTSup);
            // The control zone is bounded by two temperatures because its stage is not yet chosen.
            // Later zones use the supply temperature that stage produced, so both their limits are
            // the same.
            const float tzhi = control ? sd.r(F::systd::kTSHi) : tsup;
            zd.setR(F::zoned::kTZLo, tsup);
            zd.setR(F::zoned::kTZHi, tzhi);
            const float fmin = f * aa.r(izd + W::zis::kMinFraction);
            sd.setR(W::sd::kUnitMinFlow, fmin);
            // Extraction is positive when the supply is cooler than the zone and negative when it
            // heats. With fs at 1.08, 1000 of flow, a zone at 75 and supply at 55, the cooling
            // limit is 21600; supply at 105 would give a negative figure.
            aa.setR(izd + F::zisw::kQCAvl, fs * f * (tz - tsup));
            aa.setR(izd + F::zisw::kQHAvl, fs * std::min(aa.r(izd + W::zis::kMinFlow), f) * (tz - tzhi));
            const float tneutral = control ? sd.r(W::sd::kTNeut) : tsup;
            sd.setR(F::systd::kTMix, tneutral);
            zd.setR(F::zoned::kERMinC, fs * fmin * (tz - tneutral));
            zd.setR(F::zoned::kERMinH, fs * fmin * (tz - tneutral));
        }
        TEMDEV(rs, 0);
        if (stopped()) return;
        float w4 = 0.0f, ex = 0.0f;
        if (type == 1) {
            const float tzm = 0.5f * (aa.r(izd + F::zisw::kT) + aa.r(izd + W::zis::kPrevT));
            zd.setR(F::zoned::kTZMean, tzm);
            const float qext = aa.r(izd + F::zisw::kQExt);
            // Upper edge of the heating band. With a heating set point of 70, a cooling one of 76
            // and a half range of 1, means up to 71 heat, those between 71 and 75 take stage 3,
            // and 75 or more goes to the cooling tests.
            const float heatBand = zd.r(F::zoned::kTHSet) + zd.r(F::zoned::kTRHalf);
            if (served) {
                // The control zone chooses the stage of the hour.
                if (control) {
                    controlDone = true;
                    if (tzm <= heatBand) {
                        stage = sd.r(W::sd::kVentilation) == -1.0f ? 2 : 1;
                    } else if (tzm < zd.r(F::zoned::kTCSet) - zd.r(F::zoned::kTRHalf)) {
                        stage = 3;
                    } else {
                        // The tests run in order and the first extraction strictly above qext
                        // wins. If qext is 12000, a minimum-flow result of 9000 fails and a
                        // full-flow result of 15000 gives stage 5. Equality falls through to the
                        // next test, and stage 7 takes what remains.
                        const float w241 = aa.r(izd + W::zis::kMinFlow);
                        const float tv = to + dt;
                        const float t19 = tv + DUCTDT(rs, tv, w241, 1, 1, 0);
                        const float t20 = tv + DUCTDT(rs, tv, f, 1, 1, 0);
                        ds.setR(W::dsd::kMinFlowTest, (tzm - t19) * fs * w241);
                        ds.setR(W::dsd::kFullFlowTest, (tzm - t20) * fs * f);
                        float ti = 0, twi = 0, wi = 0, eff = 0, te = 0, twe = 0;
                        // The indirect stage must run first, because its ti and twi are the
                        // entering conditions handed to the direct stage.
                        EVINDR(rs, design, dt, ti, twi, wi);
                        EVAPDR(rs, design, s(W::sysw::kDirectEff), design, ti, twi, eff, te, twe);
                        const float t21 = te + DUCTDT(rs, te, f, 2, 1, 0);
                        ds.setR(W::dsd::kEvaporativeTest, (tzm - t21) * fs * f);
                        if (ds.r(W::dsd::kMinFlowTest) > qext)
                            stage = 4;
                        else if (ds.r(W::dsd::kFullFlowTest) > qext)
                            stage = 5;
                        else if (ds.r(W::dsd::kEvaporativeTest) > qext)
                            stage = 6;
                        else
                            stage = 7;
                    }
                    // The stage goes in through this word and is read back after the call, so the
                    // value DSCPF1 leaves there is the one kept.
                    rs.sys.dsctrl.setR(1, static_cast<float>(stage));
                    DSCPF1(rs, 2);
                    if (stopped()) return;
                    stage = static_cast<int>(rs.sys.dsctrl.r(1));
                    // Zones later in the loop read this as their supply temperature, so the
                    // control zone has to be handled before them.
                    sd.setR(F::systd::kTSup, ds.r(W::dsd::kSupplyT));
                    sd.setR(W::sd::kWCoil, ds.r(W::dsd::kSupplyW));
                    // The sums can be zeroed here because only conditioned zones add to them, and
                    // this is the first of those.
                    sd.setR(F::systd::kQLatSys, 0.0f);
                    sd.setR(F::systd::kCfmInfSys, 0.0f);
                    cfmx = 0.0f;
                }
                // The zone's share of the unit's flow; its exhaust.
                w4 = design > 0.0f ? f / design * sd.r(F::systd::kCfms) : 0.0f;
                // A zone designed for 500 out of 2000 gets 400 when the unit moves 1600. A zero
                // design flow yields zero instead of a division.
                zd.setR(F::zoned::kCfmZon, w4);
                // Capping exhaust at the zone's supply keeps its return flow from going negative.
                ex = std::min(aa.r(izp + deck::zonew::kExhaust), w4);
                zd.setR(W::zoned::kExhaust, ex);
                cfmx += n * ex;
                const float efan = aa.r(izp + deck::zonew::kExhaustFan);
                zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + efan);
                sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + n * efan);
                meterAdd(aa, aa.i(izp + F::zonew::kFanMeter), W::meter::kFans, n * efan);
            }
            // Heating side: the supply's heat, the rest to the zone; the
            // baseboards first where they are set to.
            float qzh = 0.0f;
            if (served && tzm <= heatBand) {
                const float w20 = w4 * fs * (sd.r(F::systd::kTSup) - tzm);
                zd.setR(W::zoned::kMinAirExtraction, w20);
                // Heating loads are negative. Supply heat of 5000 against a qext of -8000 leaves
                // -3000 for the zone; against -4000 the surplus is cut to zero.
                qzh = heatOn == 0.0f ? 0.0f : std::min(w20 + qext, 0.0f);
                const float bbCap = aa.r(izp + F::zonew::kBaseboard);
                if (qzh != 0.0f && bbCap < 0.0f && aa.i(izp + F::zonew::kBaseboardControl) == 1) {
                    // Both arguments are negative in heating, so the maximum is the smaller duty.
                    // With a capacity of -2000, -500 already used and -3000 needed, t is -1500 and
                    // qzh keeps the other -1500.
                    const float t = std::max(bbCap - zd.r(F::zoned::kQBB), qzh);
                    sd.setR(W::sd::kBaseboardShare, t);
                    qzh -= t;
                    zd.setR(F::zoned::kQBB, zd.r(F::zoned::kQBB) + t);
                    sd.setR(F::systd::kQBBSys, sd.r(F::systd::kQBBSys) + n * t);
                }
            }
            zd.setR(F::zoned::kQZH, qzh);
            // The baseboards by their source; the unit's own burners are
            // taken at 85 per cent.
            const float qbb = zd.r(F::zoned::kQBB);
            if (bbSource == F::kElectric) {
                serveZoneHeat(rs, qbb, aa.r(izp + F::zonew::kBaseboard), bbSource, n);
            } else if (F::isFurnace(bbSource)) {
                // Heat is negative here, so fuel is too; subtracting it raises the system's fuel
                // use, and the meter receives the reversed sign.
                const float fuel = n * qbb * W::kFuelPerHeat;
                sd.setR(F::systd::kFuelH, sd.r(F::systd::kFuelH) - fuel);
                meterAdd(aa, aa.i(izp + F::zonew::kFuelMeter), W::meter::kHeatingFuel, -fuel);
            }
            // The hour's results of every conditioned zone.
            aa.setR(izd + F::zisw::kCoilZoneFlow, w4);
            aa.setR(izd + F::zisw::kCoilZoneTSup, sd.r(F::systd::kTSup));
            aa.setR(izd + F::zisw::kCoilZoneW, s(F::sysw::kSupplyHumidity));
            aa.setR(izd + F::zisw::kResultFlag, 1.0f);
            aa.setR(izd + F::zisw::kResultTMean, tzm);
            aa.setR(izd + F::zisw::kResultLoad, qzh);
            aa.setR(izd + F::zisw::kResultBB, qbb);
            // Return air and the loads it carries.
            const float retfr = w4 > 0.0f ? 1.0f - ex / w4 : 1.0f;
            // Only the part of a zone's latent load and infiltration that travels with the return
            // air reaches the system. Exhausting 100 of 400 leaves a factor of 0.75.
            sd.setR(F::systd::kQLatSys, sd.r(F::systd::kQLatSys) + n * retfr * aa.r(izp + F::zonew::kLatent));
            sd.setR(F::systd::kQRetSys, sd.r(F::systd::kQRetSys) + n * aa.r(izd + F::zisw::kLightsReturn));
            sd.setR(F::systd::kCfmInfSys,
                    sd.r(F::systd::kCfmInfSys) + n * retfr * aa.r(izd + F::zisw::kInfiltration));
            tsum += n * (w4 - ex) * tzm;
        }
        if (type != 3) {
            zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + aa.r(izp + F::zonew::kElectric));
            // kEZone holds one zone's use, exhaust fan included, so the multiplier is applied only
            // here.
            aa.setR(isp + W::sysw::kHourElectric, s(W::sysw::kHourElectric) + n * zd.r(F::zoned::kEZone));
        }
        if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
    }

    // After the zones: return air, the plenums' shares, the unit's hour.
    const float cfms = fanOn ? sd.r(F::systd::kCfms) : 0.0f;
    float cfmr = cfms - cfmx;
    // The 0.01 prevents division by zero when nothing returns; with the fan off tsum is also zero,
    // so the result is zero.
    sd.setR(F::systd::kTRet, tsum / (cfmr + 0.01f));
    sd.setR(W::sd::kPlenumExhaust, 0.0f);
    const int np = si(11);
    const std::int32_t first = si(17);
    if (fanOn && np > 0 && first > 0) {
        const float total = s(F::sysw::kFloorArea);
        float w89 = 0.0f, pl = 0.0f, pi = 0.0f;
        for (int k = 0; k < np; ++k) {
            const std::int32_t izd = first + k * nzd, izp = aa.i(izd + F::zisw::kZone);
            const float n = multOf(aa, izp), z191 = aa.r(izp + deck::zonew::kPlenumShare);
            // Return flow is split by z191 over the system's total: 1500 with 400 of 2000 gives
            // 300. Exhaust of 60 from that share leaves q at 0.8.
            const float share = cfmr * z191 / (total + 1.0e-6f);
            const float e = std::min(aa.r(izp + deck::zonew::kExhaust), share);
            w89 += e * n;
            const float q = z191 > 0.0f ? 1.0f - e * total / ((cfmr + 1.0e-6f) * z191) : 1.0f;
            pl += n * q * aa.r(izp + F::zonew::kLatent);
            pi += n * q * aa.r(izd + F::zisw::kInfiltration);
        }
        sd.setR(W::sd::kPlenumExhaust, w89);
        sd.setR(W::sd::kPlenumLatent, pl);
        sd.setR(W::sd::kPlenumInfil, pi);
        const float e = 1.0f - w89 / (cfmr + 1.0e-6f);
        // The zones' sums are reduced by the plenum exhaust, while pl and pi are added whole
        // because q has already scaled them.
        sd.setR(F::systd::kQLatSys, e * sd.r(F::systd::kQLatSys) + pl);
        sd.setR(F::systd::kCfmInfSys, e * sd.r(F::systd::kCfmInfSys) + pi);
        // cfmr deliberately stays at its value before plenum exhaust, since the shares above were
        // based on it; a negative cfmr adds nothing.
        cfmx += std::min(w89, std::max(cfmr, 0.0f));
    }
    sd.setR(F::systd::kCfmReturn, cfmr);
    sd.setR(W::sd::kCfmX, cfmx);
    SDSF(rs);
    if (stopped()) return;
    // Return flow is formed again from the flows standing after SDSF, this time net of plenum
    // exhaust as well.
    sd.setR(F::systd::kCfmReturn, sd.r(F::systd::kCfms) - sd.r(W::sd::kCfmX));
    const int last = static_cast<int>(rs.sys.dsctrl.r(1));
    // The stage is used as an offset, stage 5 marking kStageFlag + 5, so the range test keeps the
    // write within the seven flag words.
    if (fanOn && last >= 1 && last <= 7) {
        ds.setR(W::dsd::kStageFlag + last, 1.0f);
        ds.setR(W::dsd::kStage, static_cast<float>(last));
    }
}

}  // namespace engine
