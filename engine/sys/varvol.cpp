// The hourly routine of the central single-duct air handlers (VARVOL):
// set-up, supply-temperature control, the zone loop with its control
// sequences (control zone, variable flow, reheat, deadband, fan cycling,
// economizer alone, PVVT flow fraction, ceiling bypass), the return-air and
// plenum totals, the fan and coil loads, the heat pumps and the central
// heat sources.
#include <algorithm>
#include <cmath>

#include "engine/sys/components.h"
#include "engine/sys/routines.h"
#include "varvol_internal.h"

namespace engine {

namespace vavi {

// The zone model solved the hour against the capacities of the zone's
// limits at the start of the hour; the control sequence then settles the
// flow and supply temperature from that solution, clamped to the box's
// minimum and maximum flows, at the hour's mean temperature, or with reheat
// not available. Where the air removes other than the extraction the zone
// was solved at, the hour is solved again on the zone's load line of the
// hour (A - G0 T, word 254 and 255, the baseboard's heat included) with that
// air: the zone's temperature and extraction then agree with the air, and
// the next hour's zone history starts from them. Zones whose heat depends on
// their average temperature in other ways (a duct zone, attached terminals,
// a single-zone system's sunspace) or held at their reference temperature
// keep the zone model's solution.
bool settleZoneHour(RunState& rs, std::int32_t izd, std::int32_t izp, float flow, float tsup, float reheat, float qbb) {
    // Returns true when the zone was solved again and its temperature, extraction and averages
    // were rewritten. Each false return comes before the first write, so a refused zone keeps the
    // zone model's numbers untouched.
    auto& aa = rs.aa;
    auto& sd = rs.sys.systd;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    if (aa.i(izp + zw::kType) != 1 || aa.i(isp + frame::sysw::kZoneTemperatureSwitch) < 1) return false;
    const int type = rs.sys.ptrsys.i(ptrsys::kSystemType);
    if (aa.i(izp + zw::kSunspaceRole) == 1 && (type == 2 || type == 19 || type == 28)) return false;
    if (izd == aa.i(isp + frame::sysw::kDuctZone) || aa.i(izd + ew::kTerminals) >= 1 ||
        aa.r(izd + ew::kQDuct) != 0.0f)
        return false;
    if (rs.sys.ssresy.r(frame::ssresyw::kNatVentHeld) == 1.0f) return false;
    const float a = aa.r(izd + ew::kHourA), g0 = aa.r(izd + ew::kHourG0);
    // The tests are written as negated comparisons so that a NaN slope or flow is refused too. A
    // positive g0 with a non-negative flow also keeps the divisor g0 + k/2 of the solution above
    // zero.
    if (!(g0 > 0.0f) || !(flow >= 0.0f)) return false;
    const float cc = rs.sys.miscd.r(frame::kCons1);
    const float t0 = aa.r(izd + 2);  // the zone's temperature at the start of the hour
    const float t1 = aa.r(izd + ew::kT);
    const float qext = aa.r(izd + ew::kQExt);
    const float k = flow * cc;
    // Extraction is positive when heat leaves the zone, so reheat comes in as a negative number.
    // With k = 1080, a mean of 75, a supply of 55 and reheat of -5000, the air removes 21600 -
    // 5000 = 16600.
    const float given = k * (0.5f * (t0 + t1) - tsup) + reheat;
    // The tolerance is one unit plus a ten-thousandth of the load: at an extraction of 10000, a
    // difference of up to 2 counts as agreement and the zone is left alone.
    if (std::fabs(given - qext) <= 1.0f + 1.0e-4f * std::fabs(qext)) return false;
    // a - g0 T = k ((t0 + T) / 2 - tsup) + reheat + qbb.
    const float t = (a - qbb - reheat - k * (0.5f * t0 - tsup)) / (g0 + 0.5f * k);
    // This equals a - g0 t - qbb, the load line at the new temperature. With a = 11500, g0 = 100,
    // k = 200, t0 = 75, a supply of 55 and no reheat or baseboard heat, t = 15000 / 200 = 75, and
    // both sides give 4000.
    const float er = k * (0.5f * (t0 + t) - tsup) + reheat;
    aa.setR(izd + ew::kERNew, er);
    aa.setR(izd + ew::kTZNew, t);
    aa.setR(izd + ew::kQExt, er);
    // The zone's history of the hour is what it was given: the air's
    // extraction above and the baseboard's heat it was solved with.
    aa.setR(izd + ew::kBB1, qbb);
    // Word izd + 2, the start temperature, is left as it was. Callers form the new mean from it
    // and kT, and a later settling of the same hour starts from the same t0.
    aa.setR(izd + ew::kT, t);
    aa.setR(izd + ew::kTZAvg, 0.5f * (t0 + t));
    const int slot = aa.i(izp + zw::kSlot);
    if (slot >= 1 && slot <= frame::tromwl::kMaxSlots) rs.sys.frame.tromwl.setR(frame::tromwl::slotNow(slot), t);
    // The cooling load not met (above the cooling set point's range by more
    // than a degree) at the temperature the zone now reaches.
    const float limit = aa.r(izd + ew::kCoolSet) + aa.r(izp + zw::kHalfRange) + 1.0f;
    // The system's sum is corrected by difference, using the temperature held on entry and the new
    // one, so settling twice does not count the zone twice. With g0 = 500 and a limit of 78, going
    // from 80 to 79 takes out 1000 and adds 500.
    const float before = t1 > limit ? g0 * (t1 - limit) : 0.0f;
    const float now = t > limit ? g0 * (t - limit) : 0.0f;
    if (before > 1.0f) sd.setR(frame::systd::kQNMSys, sd.r(frame::systd::kQNMSys) - before);
    if (now > 1.0f) {
        aa.setR(isp + frame::sysw::kLoadNotMet, 1.0f);
        sd.setR(frame::systd::kQNMSys, sd.r(frame::systd::kQNMSys) + now);
    }
    return true;
}


float settleZonesAtSupply(RunState& rs, float rise) {
    // Shifts the supply air of the conditioned zones by rise, settles their hours again at
    // unchanged flow and returns the resulting change in return-air temperature, weighted by
    // return flow. It needs the per-zone results that the VARVOL zone loop stores. The rise is
    // added to the stored supply temperature, so repeated calls accumulate and the argument must
    // be an increment.
    Sys c(rs);
    auto& aa = c.aa;
    const float fanfr = c.fanfr();
    float sum = 0.0f, returned = 0.0f;
    std::int32_t e = c.firstEntry();
    for (int k = 1; k <= c.zones(); ++k, e += c.entryLength()) {
        const std::int32_t izp = aa.i(e + ew::kZone);
        if (aa.i(izp + zw::kType) != 1) continue;
        const float m = c.mult(izp);
        // VARVOL stores the flow divided by the fan fraction when that is positive. Multiplying
        // here restores the hour's average flow: 600 stored at a fraction of 0.5 is 300.
        const float cfmzon = fanfr > 0.0f ? aa.r(e + ew::kCoilZoneFlow) * fanfr : aa.r(e + ew::kCoilZoneFlow);
        const float ts = aa.r(e + ew::kCoilZoneTSup), tm = aa.r(e + ew::kResultTMean);
        // The heat the zone's terminal added to that air (its reheat,
        // central reheat for humidity control included): the zone's hour
        // was booked at exactly that air.
        const float reheat = aa.r(e + ew::kQExt) - cfmzon * c.cc * (tm - ts);
        // The new supply temperature is stored even if the zone then refuses to be settled. The
        // reheat above had to be worked out first, from the old supply temperature and extraction.
        aa.setR(e + ew::kCoilZoneTSup, ts + rise);
        if (settleZoneHour(rs, e, izp, cfmzon, ts + rise, reheat, aa.r(e + ew::kResultBB))) {
            const float now = 0.5f * (aa.r(e + ew::kT) + aa.r(e + 2));
            aa.setR(e + ew::kResultTMean, now);
            // Word 339 is the zone's flow less its exhaust, so a zone counts by the air it sends
            // back. A zone that was not settled adds nothing here but still dilutes the average
            // through the flow summed below.
            sum += m * (now - tm) * aa.r(e + 339);
        }
        returned += m * aa.r(e + 339);
        if (c.type == 18) {
            // The ceiling bypass returns at the supply temperature.
            const float bypass = aa.r(e + ew::kCfmZ) * c.sd(fsd::kFanOn) - cfmzon;
            sum += m * bypass * rise;
            returned += m * bypass;
        }
    }
    // The small addition keeps the quotient finite when no air returns.
    return sum / (returned + 0.01f);
}

}  // namespace vavi

using namespace vavi;

namespace {

// The branch of the control sequence still to be worked out for a zone. kEnd means that its flow
// and supply temperature are already settled and that exhaust and reheat booking can follow.
enum class Step { kCool, kHeat, kDead, kEnd };

}  // namespace

// Zones are taken one at a time: limits are prepared, TEMDEV solves the temperature, the control
// sequence picks the flow, and the results go to the zone's entry and to the system sums in systd.
// VARVOL_SDSF needs those sums complete, and the heat sources need the coil load that stands after
// it. A non-zero status after the early routines ends the hour at once, leaving the sums partly
// formed.
void VARVOL(RunState& rs) {
    Sys c(rs);
    auto& aa = c.aa;
    auto& ps = rs.sys.ptrsys;
    auto& zd = rs.sys.zoned;
    auto& vs = rs.sys.varvol;
    auto& ssp = rs.sys.sspReport;
    namespace zn = frame::zoned;
    // The fallback keeps the many divisions by cc below finite when the system carries no positive
    // value.
    const float cc = c.cc > 0.0f ? c.cc : 1.08f;
    const float cons3 = c.misc(vav::kCons3);

    // Set-up of the hour.
    frameHook(rs, vav::hook::kVvStart, 0.0f);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    float reheatSum = 0.0f, baseboardSum = 0.0f;
    vs.heatMult = {1.0f, 1.0f, 1.0f, 1.0f};
    // The zone loop overwrites the system's heating flag zone by zone. This copy decides each
    // zone's own heating and is put back after the loop.
    const float heatonSaved = c.sd(fsd::kHeatOn);
    ssp.setR(22, 0.0f);
    // Word 177 is used as an index, so it must be tested for at least 1 before the word behind it
    // is read.
    if (c.packagedCondenser() && c.si(177) >= 1 && aa.r(c.si(177) + 336) == -1.0f) c.setSd(fsd::kCoolOn, 0.0f);
    const bool sspOn = rs.sim.report.i(90) != 0 || rs.sim.report.i(106) != 0;
    ssp.setR(21, sspOn ? 1.0f : 0.0f);
    c.setSd(vsd::kAvHtg, c.avail(c.si(frame::sysw::kAvHeating)));
    c.setSd(vsd::kAvPre, c.avail(c.si(frame::sysw::kAvPreheat)));
    c.setSd(vsd::kAvClg, c.avail(c.si(frame::sysw::kAvCooling), 335));
    {
        // The return plenums among the system's zones: their count, the sum
        // of their shares (floor areas) and the zones supplied.
        int plenums = 0;
        float shares = 0.0f;
        c.forPlenums([&](std::int32_t, std::int32_t izp) {
            ++plenums;
            shares += aa.r(izp + zw::kFloorArea);
        });
        aa.setI(c.isp + 11, plenums);
        aa.setI(c.isp + 9, c.zones() - plenums);
        // Without plenums the stored area keeps its previous value, which does no harm because the
        // plenum pass after the zone loop then has nothing to visit.
        if (plenums > 0) c.setS(frame::sysw::kFloorArea, shares);
    }
    VARVOL_DKTEMP(rs);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    NATVNT(rs);
    // The control supply temperature is copied now because the control zone replaces kTSup inside
    // the loop.
    c.setSd(vsd::kTsCtl, c.sd(fsd::kTSup));

    const float tslo = c.sd(fsd::kTSLo), tshi = c.sd(fsd::kTSHi), tneut = c.sd(vsd::kTNeut);
    const float tsctl = c.sd(vsd::kTsCtl), tecon = rs.sys.dsystd.r(vav::kDsysTEcon);
    const float flowr = c.sd(fsd::kFlowRatio) > 0.0f ? c.sd(fsd::kFlowRatio) : 1.0f;
    const float exfac = c.sd(vsd::kExFac);
    const bool cycling = c.si(131) == 1;
    const float s43 = c.s(43), s145 = c.s(145);
    // A zero in word 43 means no upper limit on the supply. With a limit of 105, a wanted 120
    // becomes 105.
    auto maxSupply = [&](float t) { return s43 != 0.0f ? std::min(s43, t) : t; };
    float retSum = 0.0f;

    // The zone loop.
    const std::int32_t nzd = c.entryLength();
    std::int32_t izd = c.firstEntry();
    // The entry index advances in the loop header, so the continue for plenums still moves on to
    // the next entry.
    for (int izn = 1; izn <= c.zones(); ++izn, izd += nzd) {
        // The routines called below receive only the run state, so the current zone has to be
        // published here before any of them runs.
        ps.setI(ptrsys::kCurrentZoneInSystem, izd);
        ps.setI(ptrsys::kZoneNumber, izn);
        const std::int32_t izp = aa.i(izd + ew::kZone);
        ps.setI(ptrsys::kCurrentZone, izp);
        // 1. The control zone.
        const bool ctl = izn == 1 && c.singleZone();
        const bool evap = izn == 1 && c.type == 26;
        bool humctl = false;
        if (ctl) {
            humctl = c.sd(fsd::kTSup) > 0.0f && c.humiditySet();
            if ((c.type == 19 || c.type == 28) && c.s(208) > 0.0f) humctl = false;
        }
        c.setShp(vav::shpw::kCtlZone, ctl ? 1.0f : 0.0f);
        rs.sys.fzzz4.setR(vav::kFz4HumCtl, humctl ? 1.0f : 0.0f);
        // 2. Clear.
        zd.clear(1, zn::kCleared);
        const float m = c.mult(izp);
        // Zero capacities are what TEMDEV finds when the fan is off or the zone is not
        // conditioned, since the preparation below is then skipped.
        aa.setR(izd + ew::kQHAvl, 0.0f);
        aa.setR(izd + ew::kQCAvl, 0.0f);
        const int ztype = aa.i(izp + zw::kType);
        const bool fanRuns = c.sd(fsd::kFanOn) != 0.0f && c.fanfr() != 0.0f;
        if (ztype == 3 && fanRuns) continue;  // return plenums: solved with the return air
        const float cfmz = aa.r(izd + ew::kCfmZ);
        float H = 0.0f, R = 0.0f;
        // 3. Preparation.
        if (aa.i(izp + zw::kBaseboardControl) == 1 && aa.r(izp + zw::kBaseboard) < 0.0f) H = heatonSaved;
        float tb = c.sd(fsd::kTSup);
        if (fanRuns && ztype == 1) {
            const float fanfr = c.fanfr();
            if (s145 > 0.0f) H = heatonSaved;
            // For an ordinary zone the system's heating flag becomes the zone's own. The control
            // zone and the type 26 first zone keep the system's flag.
            if (!ctl && !evap) c.setSd(fsd::kHeatOn, H);
            R = aa.r(izd + 12) >= 0.0f ? 0.0f : c.avail(aa.i(izp + zw::kHeatAvail));
            const float tzone = aa.r(izd + ew::kT);
            const float half = aa.r(izp + zw::kHalfRange);
            const float heaton = c.sd(fsd::kHeatOn);
            float tzlo, tzhi;
            if (ctl) {
                tzlo = std::max(tslo, c.s(49) - half);
                // The control zone is prepared at the coldest supply it may get. The control
                // sequence replaces this with the temperature the hour really needs before the
                // next zone reads it.
                c.setSd(fsd::kTSup, tzlo);
                if (humctl && c.s(214) >= -1.0f) {
                    tzhi = maxSupply(heaton * s145 * R + tsctl);
                    tb = tsctl;
                } else {
                    tzhi = tshi;
                    tb = tneut;
                }
                // Setting tb to the zone temperature makes the minimum extraction zero: a cycling
                // fan can stop, so no air is forced on the zone.
                if (cycling) tb = tzone;
            } else if (evap) {
                tzlo = tslo;
                tzhi = tshi;
                tb = cycling ? tzone : tneut;
            } else {
                const float tsup = c.sd(fsd::kTSup);
                tzlo = tsup;
                // The two flags switch the reheat rise on or off. With a supply of 55 and a rise
                // of 50 the warmest air is 105, or 95 if word 43 holds 95.
                tzhi = maxSupply(heaton * s145 * R + tsup);
                tb = tsup;
            }
            float cfmzmn;
            // The minimum flow depends on whether the zone is below the top of its heating range.
            // A design flow of 1000, a heating minimum of 0.5, a flow ratio of 1 and a fan
            // fraction of 0.8 give 400.
            if (aa.r(izd + ew::kHeatSet) + half > tzone)
                cfmzmn = cfmz * aa.r(izd + ew::kHeatMinFlow) * flowr * fanfr;
            else
                cfmzmn = fanfr * std::min(cfmz * aa.r(izd + ew::kMinFlowRatio), flowr * cfmz);
            // Cooling capacity comes out positive and heating capacity negative. At cc = 1.08, a
            // zone at 75 and full fan, 1000 of air at 55 can remove 21600, a minimum of 300 at 55
            // removes at least 6480, and 500 at 95 gives -10800.
            float qcavl = cc * cfmz * flowr * (tzone - tzlo) * fanfr;
            float ermin = (tzone - tb) * cfmzmn * cc;
            float qhavl = cc * std::min(aa.r(izd + ew::kHeatFlow), flowr * cfmz) * (tzone - tzhi) * fanfr;
            // Zones behind a type 28 control zone do not modulate on their own. Their flow is the
            // fraction in kVvtFr, so the minimum, cooling and heating figures all rest on that one
            // flow and differ only in air temperature.
            if (c.type == 28 && !ctl) {
                cfmzmn = fanfr * std::min(c.shp(vav::shpw::kVvtFr) * cfmz, flowr * cfmz);
                qcavl = (tzone - tzlo) * cfmzmn * cc;
                ermin = (tzone - tb) * cfmzmn * cc;
                qhavl = (tzone - tzhi) * cfmzmn * cc;
            }
            c.setSd(vsd::kCfmZMin, cfmzmn);
            zd.setR(zn::kTZLo, tzlo);
            zd.setR(zn::kTZHi, tzhi);
            zd.setR(zn::kERMinC, ermin);
            zd.setR(zn::kERMinH, ermin);
            aa.setR(izd + ew::kQCAvl, qcavl);
            aa.setR(izd + ew::kQHAvl, qhavl);
        }
        // 4. The zone temperature.
        TEMDEV(rs, 0);
        if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
        // Word izd + 2 holds the temperature at the start of the hour, so this is the mean over
        // the hour. It is formed again if the zone is settled later.
        float tzmean = 0.5f * (aa.r(izd + ew::kT) + aa.r(izd + 2));
        float cfmzon = 0.0f, cfmzx = 0.0f, humReheat = 0.0f;
        if (ztype == 1) {
            zd.setR(zn::kTZMean, tzmean);
            const float tzone = aa.r(izd + ew::kT);
            const float qext = aa.r(izd + ew::kQExt);
            const float ths = zd.r(zn::kTHSet), tcs = zd.r(zn::kTCSet), trh = zd.r(zn::kTRHalf);
            const float cfmzmn = c.sd(vsd::kCfmZMin);
            const float limitFlow = flowr * cfmz;
            const float heatLimit = std::min(aa.r(izd + ew::kHeatFlow), limitFlow);
            float tsup = c.sd(fsd::kTSup);
            bool toEnd3 = !fanRuns;
            Step step = Step::kEnd;
            const bool pvvtCtlNoCyc = c.type == 28 && ctl && !cycling;
            if (!toEnd3) {
                const bool special = ctl || evap;
                // Heating is tested first and wins if the two bands overlap. With set points of 70
                // and 76 and a half range of 1, a mean up to 71 heats, from 75 it cools, and
                // between them the box stays at its minimum flow.
                auto ordinary = [&]() {
                    if (ths + trh >= tzmean) return Step::kHeat;
                    if (tzmean >= tcs - trh) return Step::kCool;
                    cfmzon = cfmzmn;
                    return Step::kEnd;
                };
                if (!special) {
                    step = ordinary();
                } else {
                    cfmzon = cfmzmn;
                    // Here the end or the mean temperature is enough to choose a mode, and cooling
                    // is tested first. The supply goes to its coldest or warmest limit, and the
                    // flow or the fan's running time is adjusted instead. Inside the band a
                    // cycling system still runs if the extraction is beyond one unit either way.
                    if (c.type == 28 || cycling) {
                        if (tzone >= tcs - trh || tzmean >= tcs - trh) {
                            tsup = tslo;
                            step = Step::kCool;
                        } else if (tzone <= ths + trh || tzmean <= ths + trh) {
                            tsup = tshi;
                            step = Step::kHeat;
                        } else if (!cycling) {
                            step = Step::kDead;
                        } else if (qext > 1.0f) {
                            tsup = tslo;
                            step = Step::kCool;
                        } else if (qext < -1.0f) {
                            tsup = tshi;
                            step = Step::kHeat;
                        } else {
                            // Nothing to do this hour: the fan stays off.
                            c.setShp(frame::shpw::kFanFr, 0.0f);
                            cfmzon = 0.0f;
                            step = Step::kEnd;
                        }
                    } else {
                        // The supply temperature that carries the whole load at design flow. With
                        // a mean of 75, an extraction of 10800, a flow of 1000 and cc = 1.08 it is
                        // 65; an extraction of -10800 gives 85. The inner max keeps the clamp's
                        // bounds in order, as std::clamp requires.
                        tsup = std::clamp(tzmean - qext / (cc * std::max(cfmz, 1.0e-6f)), tslo, std::max(tslo, tshi));
                        PEAKSUPPLYTEMPS(rs, 1, tslo, tneut, tshi, tneut);
                        if (humctl && c.s(214) >= -1.0f) {
                            // Humidity control may ask for colder air than the load does. The heat
                            // needed to make up for it is found in the heating step and booked as
                            // humidity reheat.
                            tsup = std::min(tsup, tsctl);
                            step = ordinary();
                        } else {
                            const bool inBand = [&]() {
                                return tzone > ths + trh && tzone < tcs - trh && tzmean > ths + trh &&
                                       tzmean < tcs - trh;
                            }();
                            // Both the end and the mean temperature must lie strictly inside the
                            // band. Otherwise kEnd keeps the minimum flow and the supply
                            // temperature solved above.
                            step = inBand ? Step::kDead : Step::kEnd;
                        }
                    }
                }
                if (step == Step::kDead) {
                    const float oafmin = c.sd(vsd::kOafMin);
                    // With the coil idle, the supply is zone air plus a temperature rise, mixed
                    // with the minimum outdoor air. With 72 in the zone, a rise of 1, a fraction
                    // of 0.2 and 42 outside it is 73 x 0.8 + 8.4 = 66.8.
                    tsup = (c.s(107) * cons3 + tzmean) * (1.0f - oafmin) + oafmin * c.tdb();
                    if (c.sd(fsd::kHeatOn) * c.sd(vsd::kAvPre) != 0.0f) tsup = std::max(tsup, c.s(61));
                    tsup += c.s(100) * cons3;
                    const float exh = exfac * aa.r(izp + 40);
                    // The lights' heat is carried by the air that remains after the exhaust, so
                    // the test also keeps the divisor above zero.
                    if (c.si(frame::sysw::kReturnPath) == 1 && exh < cfmzon)
                        tsup += (1.0f - oafmin) * aa.r(izd + ew::kLightsReturn) / ((cfmzon - exh) * cc);
                    // The duct's change depends on the temperature entering it, so it comes after
                    // the other rises.
                    tsup += DUCTDT(rs, tsup, c.s(frame::sysw::kCoolCoilFlow), 2, 1, 0);
                    if ((c.si(frame::sysw::kReturnPath) == 2 && c.si(11) != 0) || c.si(9) > 1) tsup = tneut;
                    if (!(c.s(55) > 0.0f && c.s(55) <= 99.0f)) c.setSd(fsd::kCoolOn, 0.0f);
                    step = Step::kEnd;
                } else if (step == Step::kCool) {
                    // The flow that carries the extraction at this supply: 10800 at 75 less 55 is
                    // 500 for cc = 1.08. The tiny term avoids a division by zero at equal
                    // temperatures, and the next line limits an extreme or negative result.
                    float fz = qext / ((tzmean - tsup + 1.0e-5f) * cc);
                    fz = std::max(std::min(fz, limitFlow), 0.0f);
                    cfmzon = std::max(fz, cfmzmn);
                    if (special && !pvvtCtlNoCyc) {
                        // A cycling fan meets a load below the minimum flow by running part of the
                        // hour. With 300 needed and a minimum of 600, the fan fraction is 0.5 and
                        // the average flow 300.
                        if (cycling && fz < cfmzon) {
                            c.setShp(frame::shpw::kFanFr, cfmzon > 0.0f ? fz / cfmzon : 0.0f);
                            cfmzon = fz;
                        }
                        // The margin of 0.1 keeps the economizer's air colder than the zone and
                        // the divisor below away from zero. If 400 of that air is enough against a
                        // minimum of 800, the fan runs half the hour, the coil is off, and this
                        // result replaces the cycling one above.
                        if (c.s(263) > 0.0f && c.type != 26 && c.si(265) == 0 && tecon + 0.1f < tzmean) {
                            const float fe = std::clamp(qext / ((tzmean - tecon) * cc), 0.0f, limitFlow);
                            const float ratio = fe / std::max({fe, cfmzmn, 1.0e-6f});
                            if (ratio < 0.99f) {
                                // The economizer alone serves the zone.
                                c.setShp(frame::shpw::kFanFr, ratio);
                                cfmzon = ratio * cfmzmn;
                                c.setSd(fsd::kCoolOn, 0.0f);
                                tsup = tecon;
                            }
                        }
                    } else if (pvvtCtlNoCyc) {
                        // The first zone's opening becomes the flow fraction of the zones that
                        // follow in this loop.
                        c.setShp(vav::shpw::kVvtFr, cfmz > 0.0f ? cfmzon / cfmz : 1.0f);
                        // The minimum flow is more than the load needs, so the supply is warmed
                        // until that flow removes just the extraction: 5400 at a flow of 500 and a
                        // mean of 75 gives 65.
                        if (fz < cfmzon && cfmzon > 0.0f) tsup = tzmean - qext / (cfmzon * cc);
                    }
                    // If the economizer can already deliver air within 0.1 of the wanted supply,
                    // the coil is switched off.
                    if (c.si(265) == 0 && c.type != 26 && tsup + 0.1f > tecon) c.setSd(fsd::kCoolOn, 0.0f);
                    step = Step::kEnd;
                } else if (step == Step::kHeat) {
                    const float dtrh = pvvtCtlNoCyc ? 0.0f : R * s145;
                    c.setSd(vsd::kDtRh, dtrh);
                    float fh;
                    if (ctl && cycling) {
                        const int src = c.si(21);
                        const float thp = rs.sys.rsvvtd.r(vav::kRsvThp);
                        const float theat = (src == 4 || src == 9) ? thp : tsup;
                        c.setSd(fsd::kTHeat, theat);
                        // In heating, both the extraction and this temperature difference are
                        // negative, which makes the flow positive. If the heated supply is no
                        // warmer than the zone, no flow can meet the load and the limit is used.
                        if (theat + dtrh > tzmean) {
                            fh = qext / ((tzmean - theat - dtrh) * cc);
                            if (fh > heatLimit) {
                                fh = heatLimit;
                                // At the flow limit the supply temperature has to make up the
                                // rest: -21600 at a flow of 500 in a zone at 70 needs 110.
                                if (fh > 0.0f) tsup = tzmean - qext / (fh * cc);
                            } else {
                                tsup = thp;
                            }
                        } else {
                            fh = heatLimit;
                        }
                    } else {
                        // A supply no warmer than the zone cannot heat it:
                        // the flow is the limit (the control zone too).
                        const float d = tzmean - tsup - dtrh;
                        fh = d < 0.0f ? qext / (d * cc) : heatLimit;
                    }
                    fh = std::min({std::max(fh, 0.0f), aa.r(izd + ew::kHeatFlow), limitFlow});
                    cfmzon = std::max(fh, cfmzmn);
                    // Ordinary zones may use their own reheat. The control zone is heated by the
                    // supply itself and gets reheat only under humidity control.
                    bool reheat = !special;
                    if (special) {
                        if (pvvtCtlNoCyc) {
                            c.setShp(vav::shpw::kVvtFr, cfmz > 0.0f ? cfmzon / cfmz : 1.0f);
                            if (fh < cfmzon && cfmzon > 0.0f) tsup = tzmean - qext / (cfmzon * cc);
                        } else if (cycling && fh < cfmzon) {
                            c.setShp(frame::shpw::kFanFr, cfmzon > 0.0f ? fh / cfmzon : 0.0f);
                            cfmzon = fh;
                        }
                        reheat = humctl;
                    }
                    if (reheat && H * R != 0.0f && ths + trh >= tzmean) {
                        // Reheat first lifts the air to the zone's temperature and then meets the
                        // loss. A flow of 300 at 55 into a zone at 70 gives -4860, which with an
                        // extraction of -5000 makes -9860. The min drops any positive result, so
                        // reheat cannot turn into cooling.
                        const float qrhair = cfmzon * cc * (tsup - tzmean);
                        zd.setR(20, qrhair);
                        float qzh = std::min(qrhair + qext, 0.0f);
                        if (humctl) {
                            // Humidity reheat goes to the system's own total and is taken out of
                            // the zone's reheat, so it is not booked twice. humReheat keeps it for
                            // the zone's heat balance at the settling.
                            c.addSd(vsd::kQRhHum, qzh * m);
                            humReheat = qzh;
                            qzh = 0.0f;
                        }
                        zd.setR(zn::kQZH, qzh);
                    }
                    step = Step::kEnd;
                }
                // Later zones read this value as their supply. For type 28 zones other than the
                // first, tsup was not changed above, so the same number is written back.
                if (special || c.type == 28) c.setSd(fsd::kTSup, tsup);
                // E1. Exhaust.
                const float fanfr = c.fanfr();
                // The fan fraction is read again because the control sequence may have changed it.
                // Exhaust cannot exceed the air supplied, which keeps the zone's return flow from
                // going negative.
                cfmzx = std::min(exfac * aa.r(izp + 40) * fanfr, cfmzon);
                c.addSd(vsd::kCfmX, cfmzx * m);
                const float p = exfac * aa.r(izp + 43) * fanfr;
                zd.setR(zn::kEZone, zd.r(zn::kEZone) + p);
                c.addSd(fsd::kEFanSys, p * m);
                // E2. Baseboard share of the reheat.
                float qzh = zd.r(zn::kQZH);
                const float bbcap = aa.r(izp + zw::kBaseboard);
                if (qzh != 0.0f && bbcap < 0.0f && aa.i(izp + zw::kBaseboardControl) == 1 && H != 0.0f) {
                    // Both numbers are negative, so the max picks the smaller amount of heat. With
                    // a capacity of -5000 and -2000 already used, a reheat of -4000 gives the
                    // baseboard -3000 and leaves -1000 to the coil.
                    const float d = std::max(qzh, bbcap - zd.r(zn::kQBB));
                    c.setSd(vsd::kQCoil, d);
                    qzh -= d;
                    zd.setR(zn::kQZH, qzh);
                    zd.setR(zn::kQBB, zd.r(zn::kQBB) + d);
                    c.addSd(fsd::kQBBSys, d * m);
                }
                // The zone's hour at the air it was given.
                if (settleZoneHour(rs, izd, izp, cfmzon, c.sd(fsd::kTSup), zd.r(zn::kQZH) + humReheat, zd.r(zn::kQBB))) {
                    tzmean = 0.5f * (aa.r(izd + ew::kT) + aa.r(izd + 2));
                    zd.setR(zn::kTZMean, tzmean);
                }
            }
            (void)toEnd3;
            // E3-E6.
            PEAKZONEBINS(rs, 1, c.sd(vsd::kCfmZMin), cfmz);
            const float qzh = zd.r(zn::kQZH), qbb = zd.r(zn::kQBB);
            if (H != 0.0f) {
                const int s22 = c.si(22), s24 = c.si(24);
                serveZoneHeat(rs, qzh, aa.r(izd + 12), s22, m);
                serveZoneHeat(rs, qbb, aa.r(izp + zw::kBaseboard), s24, m);
                // These two sums are kept positive, unlike the loads, and include only zones whose
                // source code is at most 1. They are added to the heat pump's totals near the end.
                if (s22 <= 1) reheatSum -= qzh * m;
                if (s24 <= 1) baseboardSum -= qbb * m;
            }
            c.addSd(fsd::kQHSys, qzh * m);
            // The share of the zone's air that goes back to the system. Latent heat and
            // infiltration are scaled by it; without flow the share is 1 and they count in full.
            const float retfr = cfmzon > 0.0f ? 1.0f - cfmzx / cfmzon : 1.0f;
            c.setSd(vsd::kRetFr, retfr);
            c.addSd(fsd::kQLatSys, retfr * aa.r(izp + zw::kLatent) * m);
            c.addSd(fsd::kQRetSys, m * aa.r(izd + ew::kLightsReturn));
            c.addSd(fsd::kCfmInfSys, m * retfr * aa.r(izd + ew::kInfiltration));
            if (c.type == 18) {
                // For type 18 the fan moves the whole design flow whatever the zone takes. The
                // difference is returned at supply temperature and the rest, less exhaust, at the
                // zone's mean.
                c.addSd(fsd::kCfms, m * cfmz * c.sd(fsd::kFanOn));
                retSum += m * ((cfmz - cfmzon) * c.sd(fsd::kTSup) + tzmean * (cfmzon - cfmzx));
            } else {
                c.addSd(fsd::kCfms, m * cfmzon);
                retSum += m * tzmean * (cfmzon - cfmzx);
            }
        }
        zd.setR(zn::kCfmZon, cfmzon);
        // After each zone.
        const auto& ss = rs.sys.ssresy;
        zd.setR(26, ss.r(1));
        zd.setR(30, ss.r(69));
        zd.setR(34, rs.sys.nvndat.r(2));
        const float vol = aa.r(izp + zw::kVolume);
        zd.setR(35, vol > 0.0f ? rs.sys.nvndat.r(2) * 60.0f / vol : 0.0f);
        zd.setR(37, rs.sys.nvndat.r(1));
        zd.setR(38, ss.r(68));
        frameHook(rs, vav::hook::kVvZone, 1.0f);
        const float fanfr = c.fanfr();
        // The flow is stored as that of a running fan, so settleZonesAtSupply must multiply by the
        // same fraction. With the fan stopped the flow is stored undivided.
        aa.setR(izd + ew::kCoilZoneFlow, fanfr > 0.0f ? cfmzon / fanfr : cfmzon);
        aa.setR(izd + ew::kCoilZoneTSup, c.sd(fsd::kTSup));
        aa.setR(izd + ew::kResultFlag, fanfr);
        aa.setR(izd + ew::kResultTMean, tzmean);
        aa.setR(izd + ew::kResultLoad, zd.r(zn::kQZH));
        aa.setR(izd + ew::kResultBB, zd.r(zn::kQBB));
        aa.setR(izd + 339, cfmzon - cfmzx);
        aa.setR(izd + 340, cfmzx);
        zd.setR(zn::kEZone, zd.r(zn::kEZone) + aa.r(izp + zw::kElectric));
        c.setS(423, c.s(423) + zd.r(zn::kEZone) * m);
        if (aa.i(izp + zw::kReportFlag) != 0 && rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(rs, izd, izp);
        ZONEHOUR(rs);
    }

    // After the zone loop.
    float cfmr = c.sd(fsd::kCfms) - c.sd(vsd::kCfmX);
    c.setSd(fsd::kCfmReturn, cfmr);
    // retSum is temperature times return flow, so the quotient is the flow-weighted mean. The
    // small addition prevents division by zero when nothing returns.
    c.setSd(fsd::kTRet, retSum / (cfmr + 0.01f));
    c.setSd(fsd::kHeatOn, heatonSaved);
    {
        float s = 0.0f, lat = 0.0f, inf = 0.0f;
        const float shares = c.s(frame::sysw::kFloorArea);
        c.forPlenums([&](std::int32_t jp, std::int32_t izp) {
            const float share = aa.r(izp + zw::kFloorArea);
            const float m = c.mult(izp);
            // A plenum can exhaust no more than its area's share of the return air. With 1000
            // returning and 400 of 1000 in area, the limit is 400.
            const float xp = std::min(exfac * aa.r(izp + 40), cfmr * share / (shares + 1.0e-6f));
            s += xp * m;
            // The weight is the part of the plenum's air that is not exhausted: 100 taken out of
            // 400 leaves 0.75 of its latent heat and infiltration to reach the system.
            const float w = m * (1.0f - xp * shares / ((cfmr + 1.0e-6f) * std::max(share, 1.0e-6f)));
            lat += aa.r(izp + zw::kLatent) * w;
            inf += aa.r(jp + ew::kInfiltration) * w;
        });
        c.setSd(vsd::kPlenumExhaust, s);
        c.setSd(vsd::kPlenumLatent, lat);
        c.setSd(vsd::kPlenumInf, inf);
        // The zones' latent heat and infiltration pass through the plenums, so they lose the
        // fraction exhausted there before the plenums' own contributions are added.
        const float f = 1.0f - s / (cfmr + 1.0e-6f);
        c.setSd(fsd::kQLatSys, c.sd(fsd::kQLatSys) * f + lat);
        c.setSd(fsd::kCfmInfSys, f * c.sd(fsd::kCfmInfSys) + inf);
        c.addSd(vsd::kCfmX, std::min(s, cfmr));
    }
    VARVOL_SDSF(rs);
    if (rs.sim.wctrl.i(wctrl::kStatus) != 0) return;
    {
        const float cfms = c.sd(fsd::kCfms);
        // The exhaust now includes the plenums'. It is limited to the supply again, so the return
        // flow formed from the two cannot fall below zero.
        const float cfmx = std::min(c.sd(vsd::kCfmX), cfms);
        c.setSd(vsd::kCfmX, cfmx);
        c.setSd(fsd::kCfmReturn, cfms - cfmx);
        c.setSd(fsd::kQCSys, rs.sys.ssresy.r(68));
    }
    // Hourly humidity report values.
    if (rs.sys.hrpsys.i(hrpsys::kActive) != 0) {
        std::int32_t e = c.firstEntry();
        for (int k = 0; k < c.zones(); ++k, e += nzd) {
            const std::int32_t izp = aa.i(e + ew::kZone);
            const std::int32_t rec = aa.i(izp + zw::kReportFlag);
            if (rec < 1) continue;
            // Values 71-73 of the zone's hourly-report buffer (value n at
            // word rec + n - 1, as USERZR numbers them).
            aa.setR(rec + 70, aa.r(e + 342));
            aa.setR(rec + 71, RHFUNC(aa.r(e + ew::kT), aa.r(e + 342), c.pressure()));
            aa.setR(rec + 72, aa.r(e + 343));
        }
    }
    // This stands ahead of the tests and reads of kQHCoil below, so any change it makes to the
    // coil load reaches them.
    if (c.si(vav::recovery::kPresent) == 1) varvolRefrigerationRecovery(rs);
    // Heat-pump multipliers.
    if (c.si(213) == 1 && c.sd(vsd::kQhpAvl) * c.s(115) <= c.sd(fsd::kQHCoil))
        vs.heatMult = {c.s(113), c.s(114), c.s(115), c.s(116)};

    // Heat pumps and central heat sources.
    frameHook(rs, vav::hook::kVvTotals, 2.0f);
    const int src = c.si(21);
    const float btuToKw = c.misc(miscd::kBtuToKw), kwToBtu = c.misc(miscd::kKwToBtu);
    const float qhcoil = c.sd(fsd::kQHCoil), tmix = c.sd(fsd::kTMix), cfms = c.sd(fsd::kCfms);
    float hpplr = 0.0f;
    // Adds up the baseboard, reheat, preheat and humidifier loads whose source code matches, so a
    // heat pump can carry them besides the main coil.
    auto zoneLoadsOf = [&](int code) {
        float sum = 0.0f;
        if (c.si(24) == code) sum += c.sd(fsd::kQBBSys);
        if (c.si(22) == code) sum += c.sd(fsd::kQHSys);
        if (c.si(23) == code) sum += c.sd(vsd::kQPreh);
        if (c.si(30) == code) sum += c.sd(vsd::kQHumid);
        return sum;
    };
    const float wb = c.wbfs(tmix, c.sd(fsd::kWMix));
    if (src == 4 && c.si(213) <= 1) {
        float elec = 0.0f, supp = 0.0f;
        HPUNIT(rs, qhcoil, c.s(214), vs.heatMult[0], vs.heatMult[1], elec, supp, 1.0f);
        c.setSd(vsd::kQSupp, supp);
        if (elec > 0.0f) {
            PEAKSYSDIST(rs, 1, 1, elec, elec, 4, c.si(372));
            c.addSd(fsd::kElecH, elec);
            c.setS(423, c.s(423) + elec);
        }
        // Load and capacity are both negative, which makes the part load positive. It stays zero
        // for the other sources, and the crankcase split below relies on that.
        if (c.s(214) < 0.0f) hpplr = std::clamp(qhcoil / c.s(214), 0.0f, 1.0f);
        const int s220 = c.si(220);
        // The heat the pump could not supply goes to a furnace, to electric resistance, or to the
        // plant, according to word 220. For electric heat and the plant, a remainder of one unit
        // or less is ignored.
        if (s220 == 2 || s220 == 3) {
            FURNAC(rs, supp, c.s(219), static_cast<float>(s220), 1.0f);
            c.setShp(16, -rs.sys.frame.ffuel.r(1));
        } else if (supp < -1.0f) {
            if (s220 == 1) {
                const float kw = -supp * btuToKw;
                c.addSd(fsd::kElecH, kw);
                c.setS(423, c.s(423) + kw);
                PEAKSYSDIST(rs, 1, 1, kw, c.s(998), 10, c.si(378));
                c.setShp(16, -supp);
            } else if (s220 < 1) {
                c.setSd(vsd::kSuppPlant, supp);
                if (s220 < 0) {
                    auto& pd = rs.sys.plantd;
                    pd.setR(1, pd.r(1) + supp);
                    pd.setR(2, pd.r(2) + tmix * cfms);
                    pd.setR(3, pd.r(3) + cfms);
                }
            }
        }
    } else if (src == 9) {
        float sum = zoneLoadsOf(5);
        if ((c.si(311) == 1 || c.si(311) == 3) && c.shp(1) > 0.0f && sum <= 0.0f) {
            // Both terms are heating loads, so the max moves the smaller amount: with -3000 wanted
            // and -1000 available, -1000 is credited and -2000 is left for the heat pump.
            const float part = std::max(sum, c.shp(7));
            c.setShp(8, c.shp(8) + part);
            sum -= part;
        }
        c.setShp(59, sum);
        GHPPWR(rs, qhcoil, tmix, wb, cfms, 2);
    } else if (src == 4 && c.si(213) == 2) {
        VHPPWR(rs, qhcoil + zoneLoadsOf(4), tmix, wb, cfms, 2);
    }
    // Crankcase heat, booked once and shared between the cooling and the
    // heating auxiliaries by their part-load values.
    if (c.packagedCondenser() && c.si(39) != 3 && c.tdb() <= c.s(237) && c.s(209) > 0.0f) {
        const float plrCool = c.misc(vav::kMiscPlrCool);
        float fr;
        if (src == 9) {
            fr = c.shp(1) + c.shp(11);
            // plrCool was read beforehand, so the split below still works with the earlier value.
            c.setMisc(vav::kMiscPlrCool, c.sd(vsd::kPlrc));
        } else {
            fr = plrCool * c.fanfr();
            if (src == 4) fr += c.fanfr() * hpplr;
            // Below the fraction in word 207 the running time is scaled up in proportion: 0.1
            // against 0.25 counts as 0.4, and from 0.25 upwards as the full hour. The crankcase
            // heater draws for what remains.
            if (c.s(207) > 0.0f) fr = c.s(207) <= fr ? 1.0f : fr / c.s(207);
        }
        const float pc = c.s(209) * std::clamp(1.0f - fr, 0.0f, 1.0f);
        c.setS(423, c.s(423) + pc);
        float coolShare;
        // The whole draw goes to cooling when there was no heat-pump heating, half to each side
        // when a heat-pump source did neither, and all to heating when only heating ran. Otherwise
        // it follows the part loads: 0.6 and 0.2 give cooling 0.75.
        if (src < 4 || hpplr <= 0.0f)
            coolShare = (src > 3 && plrCool <= 0.0f && hpplr <= 0.0f) ? 0.5f : 1.0f;
        else if (plrCool <= 0.0f)
            coolShare = 0.0f;
        else
            coolShare = plrCool / (plrCool + hpplr);
        c.addSd(vsd::kElecCool, pc * coolShare);
        c.setShp(4, c.shp(4) + pc * coolShare * kwToBtu);
        c.addSd(fsd::kElecH, pc * (1.0f - coolShare));
        c.setShp(frame::shpw::kQHPAux, c.shp(frame::shpw::kQHPAux) + pc * (1.0f - coolShare) * kwToBtu);
    }
    if (c.shp(frame::shpw::kHPFlag) != 0.0f) {
        if (c.si(22) != 9) {
            c.setShp(15, c.shp(15) + c.sd(fsd::kQHSys));
            c.setShp(16, c.shp(16) + reheatSum);
        }
        if (c.si(24) != 9) {
            c.setShp(15, c.shp(15) + c.sd(fsd::kQBBSys));
            c.setShp(16, c.shp(16) + baseboardSum);
        }
    }
    {
        auto& pd = rs.sys.plantd;
        if (src < 0) {
            // QHCOIL is already net of the heat reclaimed from refrigeration.
            pd.setR(1, pd.r(1) + c.sd(fsd::kQHCoil));
            // The temperature is added multiplied by its flow, and the flow is summed beside it,
            // so that a mean over several systems can be formed from the two.
            pd.setR(2, pd.r(2) + tmix * cfms);
            pd.setR(3, pd.r(3) + cfms);
        }
        if (c.si(23) < 0) {
            pd.setR(4, pd.r(4) + c.sd(vsd::kQPreh));
            pd.setR(5, pd.r(5) + rs.sys.dsystd.r(vav::kDsysFoa) * cfms);
        }
        if (c.si(22) < 1) c.setS(422, c.sd(fsd::kQHSys));
    }
    // The windows-open state of the hour for the next hour's venting.
    c.setS(frame::sysw::kProbabilityOff, rs.sys.ssresy.r(1));
    // The zones' cooling joins the coil load only when the windows-open value is zero.
    if (rs.sys.ssresy.r(1) == 0.0f) c.setSd(fsd::kQCCoil, c.sd(fsd::kQCCoil) + c.sd(fsd::kQCSys));
    // This call comes after the crankcase and plant bookings and repeats the arguments of the
    // heating call, apart from the last, which selects another mode.
    if (c.si(41) >= 1 && src == 9) GHPPWR(rs, qhcoil, tmix, wb, cfms, 3);
    frameHook(rs, vav::hook::kVvEnd, 3.0f);
    const auto& dq = rs.sys.deshrq;
    // The report is held back until the pass count exceeds the warm-up count, so warm-up hours do
    // not enter it.
    if (sspOn && dq.i(air::deshrq::kPass) > dq.i(air::deshrq::kWarmups)) REPSSP(rs);
}

}  // namespace engine
