// Heating and ventilating units HVUNIT (type HVSYS): one central unit with a
// supply fan, outside air through the economizer, a heating coil and a
// humidifier, no cooling coil. All zones take air at the heating supply
// temperature the deck control chose; zones may add reheat and baseboards.
// The routine forms the return air, the return plenums, the fans, the mixed
// air, the humidity balance and the coil load itself.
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

// FNSYS hook words of the routine.
constexpr int kHookStart = 45, kHookZone = 46, kHookCoil = 47, kHookEnd = 48;

using sysi::multOf;
using sysi::meterAdd;

// Simulates one hour of a heating and ventilating system, zones first and central unit second,
// because the return air is built from sums over the zones. The deck control sets fan state and
// supply temperature, the zone loop finds reheat and gathers flow, heat and moisture, and the
// central part turns these into return air, mixed air, humidity and coil load. Heating is carried
// as negative numbers. Zone and system routines share state through pointer words and common
// blocks, so those words must be set before the calls. After hooks and routines that can stop the
// run the status is tested, and a stop returns at once, leaving later results unwritten.
float availability(const WorkArray& aa, std::int32_t j) { return j > 0 ? aa.r(j + 334) : 1.0f; }


}  // namespace

void HVUNIT(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& sd = rs.sys.systd;
    auto& zd = rs.sys.zoned;
    auto& ds = rs.sys.dsystd;
    auto& md = rs.sys.miscd;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    // These read the record at the moment of the call and keep no copy, so a sum such as the
    // hour's electricity sees what earlier zones added.
    auto s = [&](int k) { return aa.r(isp + k); };
    auto si = [&](int k) { return aa.i(isp + k); };
    auto stopped = [&]() { return rs.sim.wctrl.i(wctrl::kStatus) != 0; };
    const float fs = md.r(F::kCons1), fl = md.r(W::miscd::kCons2), cons3 = md.r(W::miscd::kCons3);
    const float p = rs.sim.weath.r(wth::kPressure) > 0.0f ? rs.sim.weath.r(wth::kPressure) : 29.921f;
    const float wo = rs.sim.weath.r(wth::kHumidity);
    // A recovered humidity of zero means none was set, and outdoor humidity stands in for it.
    const float woRec = ds.r(W::dsd::kRecoveredW) != 0.0f ? ds.r(W::dsd::kRecoveredW) : wo;
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);

    // Start: a heating-only unit.
    sd.setR(F::systd::kCoolOn, 0.0f);
    frameHook(rs, kHookStart, 0.0f);
    if (stopped()) return;
    // A schedule word of zero or below gives an availability of 1, so a system without a schedule
    // counts as available.
    sd.setR(W::sd::kAvHtg, availability(aa, si(F::sysw::kAvHeating)));
    sd.setR(W::sd::kAvPre, availability(aa, si(F::sysw::kAvPreheat)));
    // Must run before the fan state, heating flag and supply temperature are read below, since the
    // deck control chooses them for this hour.
    DKTEMP(rs);
    if (stopped()) return;
    const bool fanOn = sd.r(F::systd::kFanOn) != 0.0f;
    const float heatOn = sd.r(F::systd::kHeatOn);
    float theat = sd.r(F::systd::kTHeat);
    const float tfirst = nz > 0 ? aa.r(izd1 + F::zisw::kT) : 0.0f;
    // A limit of zero or less means no limit; the huge number lets the later min pass the supply
    // temperature through.
    const float maxSupply = s(W::sysw::kMaxSupplyT) > 0.0f ? s(W::sysw::kMaxSupplyT) : 1.0e10f;
    const int reheatSource = si(airrec::sys::kHeatSource22);
    const int zoneSource = si(airrec::sys::kBaseboardSource);

    // The zones.
    float cfmx = 0.0f, tsum = 0.0f, qhsys = 0.0f, qlat = 0.0f, qret = 0.0f, infil = 0.0f;
    for (int k = 0; k < nz; ++k) {
        const std::int32_t izd = izd1 + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        // TEMDEV and ZONEHOUR are given no zone argument, so the current zone has to be set here
        // before they run.
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kZoneNumber, k + 1);
        ps.setI(ptrsys::kCurrentZone, izp);
        const int type = aa.i(izp + F::zonew::kType);
        // With the fan off the plenum loop further down does not run, so plenums are then handled
        // here like other zones.
        if (fanOn && type == 3) continue;  // return plenums follow the unit
        zd.clear(1, F::zoned::kCleared);
        // Cleared for fan-off hours as well, so that capacities from an earlier hour do not stay
        // in the record.
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        const float n = multOf(aa, izp);
        const float cfmz = aa.r(izd + W::zis::kCfmZ);
        if (fanOn) {
            float r = 0.0f;
            // Capacities are negative, so a word below zero means the zone has reheat; otherwise r
            // stays zero and the highest supply temperature equals the deck's, within the limit.
            if (aa.r(izd + W::zis::kReheatCapacity) < 0.0f) r = availability(aa, aa.i(izp + F::zonew::kHeatAvail));
            const float tz = aa.r(izd + F::zisw::kT);
            // For a supply at 70, a rise of 30 and full availability, the result is 100, cut to 95
            // if that is the limit.
            const float tzhi = std::min(theat + heatOn * s(W::sysw::kHeatingRise) * r, maxSupply);
            zd.setR(F::zoned::kTZLo, theat);
            zd.setR(F::zoned::kTZHi, tzhi);
            // Positive when the supply air is cooler than the zone. The same value serves as
            // cooling available and as both minimum rates, because the flow is fixed and this much
            // exchange happens whether or not the zone wants it.
            const float qc = fs * cfmz * (tz - theat);
            aa.setR(izd + F::zisw::kQCAvl, qc);
            zd.setR(F::zoned::kERMinC, qc);
            zd.setR(F::zoned::kERMinH, qc);
            // Uses the reheated supply temperature, so it is negative when that air is warmer than
            // the zone. A zone at 72 with supply at 65 and 95 after reheat gets 7 and -23 times fs
            // * cfmz.
            aa.setR(izd + F::zisw::kQHAvl, fs * cfmz * (tz - tzhi));
        }
        TEMDEV(rs, 0);
        if (stopped()) return;
        if (type == 1) {
            const float tzm = 0.5f * (aa.r(izd + F::zisw::kT) + aa.r(izd + W::zis::kPrevT));
            zd.setR(F::zoned::kTZMean, tzm);
            float flow = 0.0f, ex = 0.0f, qzh = 0.0f;
            if (fanOn) {
                flow = cfmz;
                // Exhaust is held to the zone's supply flow, so the part going to the return
                // cannot be negative.
                ex = std::min(aa.r(izp + deck::zonew::kExhaust), cfmz);
                zd.setR(W::zoned::kExhaust, ex);
                cfmx += n * ex;
                const float efan = aa.r(izp + deck::zonew::kExhaustFan);
                zd.setR(F::zoned::kEZone, efan);
                sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + n * efan);
                meterAdd(aa, aa.i(izp + F::zonew::kFanMeter), W::meter::kFans, n * efan);
                // Reheat makes up what the supply air lacks. With fs * cfmz = 1000, supply at 65,
                // a mean of 70 and kQExt = 3000, it is -5000 + 3000 = -2000; a positive result
                // means no reheat is needed.
                qzh = std::min(fs * cfmz * (theat - tzm) + aa.r(izd + F::zisw::kQExt), 0.0f);
                // A zone already above its heating band gets no reheat, even if the balance above
                // asks for some.
                if (tzm > zd.r(F::zoned::kTHSet) + zd.r(F::zoned::kTRHalf)) qzh = 0.0f;
            }
            zd.setR(F::zoned::kQZH, qzh);
            // Share of the zone's air that reaches the return: exhaust of 100 from a flow of 400
            // leaves 0.75. Moisture and infiltration are scaled by it below. With no flow or no
            // fan it is 1, which also avoids dividing by zero.
            const float retfr = cfmz > 0.0f && fanOn ? 1.0f - ex / cfmz : 1.0f;
            serveZoneHeat(rs, qzh, aa.r(izd + W::zis::kReheatCapacity), reheatSource, n);
            serveZoneHeat(rs, zd.r(F::zoned::kQBB), aa.r(izp + F::zonew::kBaseboard), zoneSource, n);
            frameHook(rs, kHookZone, 1.0f);
            if (stopped()) return;
            aa.setR(izd + F::zisw::kCoilZoneFlow, flow);
            aa.setR(izd + F::zisw::kCoilZoneTSup, theat);
            aa.setR(izd + F::zisw::kResultFlag, 1.0f);
            aa.setR(izd + F::zisw::kResultTMean, tzm);
            // The local reheat value is stored, while the baseboard value is read back from the
            // common block after the hook. The same qzh feeds the system total.
            aa.setR(izd + F::zisw::kResultLoad, qzh);
            aa.setR(izd + F::zisw::kResultBB, zd.r(F::zoned::kQBB));
            qhsys += n * qzh;
            qlat += n * retfr * aa.r(izp + F::zonew::kLatent);
            qret += n * aa.r(izp + F::zonew::kLights);
            zd.setR(F::zoned::kCfmZon, flow);
            // Weights the temperature by the flow that returns, to match the division by return
            // flow in the central part.
            tsum += n * (flow - ex) * tzm;
            infil += n * retfr * aa.r(izd + F::zisw::kInfiltration);
        }
        if (type != 3) {
            zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + aa.r(izp + F::zonew::kElectric));
            aa.setR(isp + W::sysw::kHourElectric, s(W::sysw::kHourElectric) + n * zd.r(F::zoned::kEZone));
        }
        if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
    }
    // Written before the central part, which reads these words again for the return temperature,
    // the plenums and the humidity balance.
    sd.setR(F::systd::kQLatSys, sd.r(F::systd::kQLatSys) + qlat);
    sd.setR(F::systd::kQRetSys, sd.r(F::systd::kQRetSys) + qret);
    sd.setR(F::systd::kCfmInfSys, sd.r(F::systd::kCfmInfSys) + infil);

    // The central unit.
    float cfms = 0.0f, cfmr = 0.0f, tret = 0.0f, tmix = 0.0f, wmix = 0.0f, coil = 0.0f, w89 = 0.0f;
    if (fanOn) {
        cfms = s(W::sysw::kFlow);
        cfmr = cfms - cfmx;
        float kept = 0.0f;
        if (s(F::sysw::kSupplyLeak) > 0.0f) {
            // Leak path 2 counts as exhaust, which raises the least outside air below but not the
            // return flow already computed. Other paths hold the leak aside and add it to the
            // return after the plenums.
            if (si(F::sysw::kLeakPath) == 2)
                cfmx += s(F::sysw::kSupplyLeak);
            else
                kept = s(F::sysw::kSupplyLeak);
        }
        // Return temperature.
        if (cfmr <= 1.0f) {
            tret = tfirst;
        } else {
            tret = tsum / cfmr;
            if (s(F::sysw::kReturnPath) != 0.0f) tret += sd.r(F::systd::kQRetSys) / (cfmr * fs);
        }
        tmix = tret;
        sd.setR(W::sd::kDWCoil, 0.0f);
        // Outside air, never less than the zones' exhaust.
        float oflow = cfms * s(W::sysw::kMinOutside);
        if (si(W::sysw::kMinOutsideSchedule) > 0) {
            const float v = frameSchedule(rs, si(W::sysw::kMinOutsideSchedule));
            // The value -999 means the schedule gives nothing and the fixed share stays. For a
            // flow of 2000, a scheduled 0.25 gives 500; zone exhaust of 600 then raises it to 600,
            // and f becomes 0.3.
            if (v != -999.0f) oflow = cfms * std::clamp(v, 0.0f, 1.0f);
        }
        oflow = std::max(oflow, cfmx);
        const float f = cfms > 0.0f ? std::min(oflow / cfms, 1.0f) : 0.0f;
        md.setR(W::miscd::kOaShare, f);
        // Fans.
        float rsup = 0.0f, rhot = 0.0f, rret = 0.0f;
        // The ratios come back through the last three arguments and scale the design temperature
        // rises of the supply and return fans.
        FANPWR(rs, 2, cfms, 0.0f, cfmr, rsup, rhot, rret);
        const float dtsfan = rsup * s(W::sysw::kFanRise) * cons3;
        const float dtrfan = rret * s(W::sysw::kReturnFanRise) * cons3;
        md.setR(deck::miscw::kDtSFan, dtsfan);
        md.setR(deck::miscw::kDtRFan, dtrfan);
        // Return plenums.
        sd.setR(W::sd::kPlenumExhaust, 0.0f);
        sd.setR(W::sd::kPlenumInfil, 0.0f);
        sd.setR(W::sd::kPlenumLatent, 0.0f);
        const int np = si(11);
        const std::int32_t first = si(17);
        if (np > 0 && first > 0) {
            const float total = s(F::sysw::kFloorArea);
            float tp = 0.0f, a = 0.0f, b = 0.0f, pl = 0.0f, pi = 0.0f;
            for (int k = 0; k < np; ++k) {
                const std::int32_t izd = first + k * nzd, izp = aa.i(izd + F::zisw::kZone);
                ps.setI(ptrsys::kCurrentZoneInSystem, izd);
                ps.setI(ptrsys::kCurrentZone, izp);
                zd.clear(1, F::zoned::kCleared);
                TEMDEV(rs, 0);
                if (stopped()) return;
                const float n = multOf(aa, izp), z191 = aa.r(izp + deck::zonew::kPlenumShare);
                // Return air is split among the plenums by their share of the total; the small
                // terms here and below keep a zero total or zero flow from dividing by zero.
                const float sh = z191 / (total + 1.0e-6f);
                const float w4 = sh * cfmr;
                zd.setR(F::zoned::kCfmZon, w4);
                const float e = std::min(aa.r(izp + deck::zonew::kExhaust), w4);
                zd.setR(W::zoned::kExhaust, e);
                w89 += e;
                tp += z191 * n * aa.r(izd + F::zisw::kT);
                // The part of the plenum's air that is not exhausted, the same as 1 - e / w4. It
                // reduces the moisture and infiltration passed on to the return.
                const float q = z191 > 0.0f ? 1.0f - e * total / ((cfmr + 1.0e-6f) * z191) : 1.0f;
                pl += n * q * aa.r(izp + F::zonew::kLatent);
                pi += n * q * aa.r(izd + F::zisw::kInfiltration);
                const float g = e / (w4 + 1.0e-6f);
                // Sums a and b gather the heat and the flow share that stay in the return. One
                // plenum taking the whole return without exhaust gives b = 1, so its temperature
                // rise is simply kQExt / (cfmr * fs).
                a += (1.0f - g) * n * aa.r(izd + F::zisw::kQExt);
                b += sh * (1.0f - g) * n;
                const float efan = e * aa.r(izp + deck::zonew::kExhaustFan);
                zd.setR(F::zoned::kEZone, zd.r(F::zoned::kEZone) + aa.r(izp + F::zonew::kElectric) + efan);
                sd.setR(F::systd::kEFanSys, sd.r(F::systd::kEFanSys) + n * efan);
                aa.setR(isp + W::sysw::kHourElectric, s(W::sysw::kHourElectric) + n * zd.r(F::zoned::kEZone));
                meterAdd(aa, aa.i(izp + F::zonew::kFanMeter), W::meter::kFans, n * efan);
                if (aa.i(izp + F::zonew::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0)
                    USERZR(rs, izd, izp);
                ZONEHOUR(rs);
            }
            tp /= std::max(total, 1.0e-6f);
            sd.setR(W::sd::kPlenumExhaust, w89);
            sd.setR(W::sd::kPlenumInfil, pi);
            sd.setR(W::sd::kPlenumLatent, pl);
            // The zones' moisture and infiltration lose what leaves through plenum exhaust before
            // the plenums' own parts are added: exhaust of 100 from a return of 1000 keeps 0.9.
            const float e2 = 1.0f - w89 / (cfmr + 1.0e-6f);
            sd.setR(F::systd::kQLatSys, e2 * sd.r(F::systd::kQLatSys) + pl);
            sd.setR(F::systd::kCfmInfSys, e2 * sd.r(F::systd::kCfmInfSys) + pi);
            // Without real return flow the share-weighted mean of the plenum temperatures is used.
            // The result is recorded either way, but it becomes the return temperature only for
            // return path 2.
            const float t600 = cfmr > 1.0f ? a / ((b + 1.0e-6f) * cfmr * fs) + tret : tp;
            md.setR(W::miscd::kPlenumT, t600);
            if (si(F::sysw::kReturnPath) == 2) tret = t600;
        }
        cfmr += kept;
        // Fans, supply duct, mixed air.
        tret += dtrfan;
        float duct = 0.0f;
        if (s(F::sysw::kDuctUa) > 0.0f) {
            duct = s(F::sysw::kDuctHeat) / ((cfms + 1.0e-6f) * fs);
            rs.sys.ddsdat.setR(deck::ddsdat::kColdDuct, duct);
        }
        // From here theat is the temperature leaving the coil, not the supply the zones received:
        // 95 with a fan rise of 2 and a duct term of 1 leaves 92. Moving this above the zone loop
        // would change the zone loads.
        theat -= dtsfan + duct;
        sd.setR(F::systd::kTRet, tret);
        {
            float to = ds.r(deck::dsystd::kToa);
            // Temperature and humidity both at zero mean no treated outside air was set, so the
            // weather's dry bulb is used.
            if (to == 0.0f && ds.r(deck::dsystd::kWoa) == 0.0f) to = rs.sim.weath.r(wth::kDryBulb);
            // A first mix at the least outside air, written before ECONO runs. The mixed
            // temperature and outside share are read back afterwards, and the steps below must use
            // those values.
            sd.setR(F::systd::kTMix, (1.0f - f) * tret + f * to);
            sd.setR(W::sd::kOaFrac, f);
            ds.setR(W::dsd::kOutsideShare, f);
        }
        ECONO(rs, 2, theat, f);
        if (stopped()) return;
        tmix = sd.r(F::systd::kTMix);
        const float x = ds.r(W::dsd::kOutsideShare);
        aa.setR(isp + F::sysw::kCoolCoilTMix, tmix);
        // Humidity balance of return and mixed air.
        const float dflow = std::max(cfmr, s(W::sysw::kLowestReturn));
        const float w93 = dflow > 0.0f && fl != 0.0f ? sd.r(F::systd::kQLatSys) / (fl * dflow) : 0.0f;
        const float av = dflow > 0.0f ? sd.r(F::systd::kCfmInfSys) / dflow : 0.0f;
        sd.setR(W::sd::kLatentRise, w93);
        // Starting value for the case with neither infiltration nor outside air, where the balance
        // below would divide by zero; it is capped at saturation.
        float wret = std::min(woRec + w93, WFUNC(tret, 100.0f, p));
        wmix = wret;
        sd.setR(W::sd::kWMin, 0.0f);
        if (av + x > 0.0f) {
            // Steady balance of moisture gained and carried out. With av = 0.05, x = 0.2, both
            // outdoor humidities 0.004 and a rise of 0.0005, the return is 0.0015 / 0.25 = 0.006
            // and the mix 0.0056.
            wret = (av * wo + w93 + x * woRec) / (av + x);
            wmix = (1.0f - x) * wret + x * woRec;
            const float wmin = WFUNC(tret, s(W::sysw::kMinHumidity), p);
            sd.setR(W::sd::kWMin, wmin);
            if (wret < wmin) {
                // The humidifier holds the return at its minimum.
                const float wn = std::min((1.0f + av) * wmin - w93 - av * wo, WFUNC(theat, 90.0f, p));
                wmix = x * woRec + (1.0f - x) * wmin;
                wret = wmin;
                // Negative means moisture is added, here -0.0005; the min with zero keeps the
                // humidifier from being credited with drying.
                const float dw = std::min(wmix - wn, 0.0f);
                sd.setR(W::sd::kDWCoil, dw);
                sd.setR(W::sd::kQHumid, dw * fl * cfms);
            }
        }
        sd.setR(W::sd::kWRet, wret);
        sd.setR(F::systd::kWMix, wmix);
        // Coil load; mixed air warmer than the coil's leaving air relieves
        // the zones' reheat.
        const float dh = enthalpy(tmix, wmix) - enthalpy(theat, wmix);
        md.setR(W::miscd::kEnthalpyDrop, dh);
        aa.setR(isp + W::sysw::kReturnHumidity, wret);
        aa.setR(isp + W::sysw::kRecoveredW, woRec);
        coil = dh * cfms * md.r(W::miscd::kMassFactor);
        sd.setR(W::sd::kBaseboardShare, coil);
        // Zone reheat of -8000 with a coil surplus of 3000 becomes -5000. The min with zero stops
        // a larger surplus from turning the heating total positive.
        if (coil > 0.0f) qhsys = std::min(qhsys + coil, 0.0f);
        aa.setR(isp + W::sysw::kMixT, tmix);
        aa.setR(isp + W::sysw::kMixT + 2, wmix);
        if (s(W::sysw::kHumidityRelax) < 0.0f) {
            aa.setR(isp + W::sysw::kMixT + 1, tmix);
            aa.setR(isp + W::sysw::kMixT + 3, wmix);
        }
    }
    // There is no cooling coil, so a positive load gives zero here; the heating flag also removes
    // the coil's heat when heating is off.
    const float qhcoil = heatOn * std::min(coil, 0.0f);
    sd.setR(F::systd::kQHCoil, qhcoil);
    sd.setR(F::systd::kQHSys, sd.r(F::systd::kQHSys) + qhsys);
    sd.setR(F::systd::kTHeat, theat);
    frameHook(rs, kHookCoil, 2.0f);
    if (stopped()) return;
    // Written with the fan off too, when flow, mixed temperature and coil heat are zero, so an
    // earlier hour's values do not remain.
    aa.setR(isp + F::sysw::kCoilFlow, cfms);
    aa.setR(isp + F::sysw::kCoilTMix, tmix);
    aa.setR(isp + F::sysw::kCoilFlag, 1.0f);
    aa.setR(isp + F::sysw::kCoilHeat, qhcoil);
    // The plenums' exhaust leaves with the zones'; the return is what the
    // supply brings back.
    cfmx += std::min(w89, std::max(cfmr, 0.0f));
    // Formed anew from the supply flow, replacing the working value that included a retained leak.
    // A supply of 2000 with 400 exhausted in total returns 1600.
    cfmr = std::max(cfms - cfmx, 0.0f);
    sd.setR(F::systd::kCfms, cfms);
    sd.setR(F::systd::kCfmReturn, cfmr);
    sd.setR(W::sd::kCfmX, cfmx);
    // Must follow the addition of this hour's zone heat to the system total, which is the value
    // copied here when reheat has no source of 1 or above.
    if (reheatSource < 1) aa.setR(isp + 422, sd.r(F::systd::kQHSys));
    sd.setR(F::systd::kQCCoil, 0.0f);
    if (!fanOn) sd.setR(F::systd::kTRet, 0.0f);
    frameHook(rs, kHookEnd, 3.0f);
}

}  // namespace engine
