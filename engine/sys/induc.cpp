// Induction units INDUC (type IU) and ceiling induction SZCI (type SZCI).
//
// Both take the central air handler's primary air at the deck temperature
// that DKTEMP chose, set each zone's limits for the zone temperature routine,
// split the terminal's air after the zone is solved, serve the terminal's
// heat by its heat source and sum flows, return air and plant loads for
// SDSF, which they call after the zones.
#include <algorithm>

#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/induction.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "system_internal.h"

namespace engine {

namespace {

namespace F = frame;
namespace I = induc;

// Word access for one system's hour. The system's base index is read once, when the object is
// built, so a Ctx is bound to the system that was current then. s, si and setS add that base to
// the offset; sd and zd go to the shared systd and zoned records, where zd sees whichever zone the
// loop is working on.
struct Ctx {
    RunState& rs;
    WorkArray& aa;
    std::int32_t isp;
    explicit Ctx(RunState& r) : rs(r), aa(r.aa), isp(r.sys.ptrsys.i(ptrsys::kCurrentSystem)) {}
    float s(int k) const { return aa.r(isp + k); }
    std::int32_t si(int k) const { return aa.i(isp + k); }
    void setS(int k, float v) { aa.setR(isp + k, v); }
    float sd(int k) const { return rs.sys.systd.r(k); }
    void setSd(int k, float v) { rs.sys.systd.setR(k, v); }
    void addSd(int k, float v) { rs.sys.systd.setR(k, rs.sys.systd.r(k) + v); }
    float zd(int k) const { return rs.sys.zoned.r(k); }
    void setZd(int k, float v) { rs.sys.zoned.setR(k, v); }
};

using sysi::multOf;
using sysi::meterAdd;

// Availability word w of the record at index j; 1.0 without a record.
float recordValue(const WorkArray& aa, std::int32_t j, int w) { return j > 0 ? aa.r(j + w) : 1.0f; }

// Both system routines run this before DKTEMP. An availability word that points at no record
// yields 1.0, so equipment without a schedule counts as available.
void availabilities(Ctx& c) {
    c.setSd(I::systd::kAvHtg, recordValue(c.aa, c.si(F::sysw::kAvHeating), 334));
    c.setSd(I::systd::kAvPre, recordValue(c.aa, c.si(F::sysw::kAvPreheat), 334));
    c.setSd(I::systd::kAvClg, recordValue(c.aa, c.si(F::sysw::kAvCooling), 335));
}


// The zone's exhaust fan: its power into EZONE, the system fan sum and the
// fan meter.
void exhaustFan(Ctx& c, std::int32_t izp, float n) {
    const float pw = c.aa.r(izp + I::zonew::kExhaustFan);
    // The zone's own figure takes the fan once, while the system sum and meter take it times the
    // multiplier: 0.2 with n = 3 adds 0.2 to kEZone and 0.6 to each of the others.
    c.setZd(F::zoned::kEZone, c.zd(F::zoned::kEZone) + pw);
    c.addSd(F::systd::kEFanSys, n * pw);
    meterAdd(c.aa, c.aa.i(izp + F::zonew::kFanMeter), 131, n * pw);
}

// The end of every zone that is not a return plenum: its electric use into
// the system sum, its hourly report and zone report.
void zoneEnd(Ctx& c, std::int32_t izd, std::int32_t izp, float n) {
    // Must come after exhaustFan and before the system sum, because kElectricSum takes kEZone as
    // it stands at that point. The reports follow last so that they see the finished value.
    c.setZd(F::zoned::kEZone, c.zd(F::zoned::kEZone) + c.aa.r(izp + F::zonew::kElectric));
    c.setS(I::sysw::kElectricSum, c.s(I::sysw::kElectricSum) + n * c.zd(F::zoned::kEZone));
    if (c.aa.i(izp + F::zonew::kReportFlag) != 0 && c.rs.sys.hrpsys.i(hrpsys::kActive) != 0) USERZR(c.rs, izd, izp);
    if (c.rs.sys.ptrsys.i(ptrsys::kZoneReports) != 0) RPTZON(c.rs);
}

// izn counts from 1, while izd is the index of the zone's record within the system. The zone's own
// record index is looked up through izd, so both loops call this before any work on the zone.
void setCurrent(RunState& rs, std::int32_t izd, int izn) {
    auto& ps = rs.sys.ptrsys;
    ps.setI(ptrsys::kCurrentZoneInSystem, izd);
    ps.setI(ptrsys::kZoneNumber, izn);
    ps.setI(ptrsys::kCurrentZone, rs.aa.i(izd + F::zisw::kZone));
}

// A nonzero status ends the hour's work: callers return at once and leave their sums unfinished.
bool stopped(const RunState& rs) { return rs.sim.wctrl.i(wctrl::kStatus) != 0; }

}  // namespace

// Spreads the return air over the return plenums by floor area, takes out their exhaust and scales
// what the zones put into the return. It needs kCfmReturn and the zones' latent and infiltration
// sums complete, so both zone loops call it last.
void inductionPlenums(RunState& rs) {
    Ctx c(rs);
    auto& aa = rs.aa;
    const float cfmr = c.sd(F::systd::kCfmReturn);
    const float shares = c.s(I::sysw::kPlenumShares);
    const std::int32_t nzd = rs.sys.ptrsys.i(ptrsys::kZoneInSystemLength);
    const std::int32_t first = c.si(I::sysw::kFirstPlenum);
    float ex = 0.0f, latent = 0.0f, infil = 0.0f;
    // A system without plenums skips the loop. The three plenum sums are then 0 and e below is 1,
    // so the latent and infiltration sums keep their values.
    for (int k = 0; k < c.si(I::sysw::kPlenums) && first > 0; ++k) {
        const std::int32_t izd = first + k * nzd, izp = aa.i(izd + F::zisw::kZone);
        const float n = multOf(aa, izp), z191 = aa.r(izp + F::zonew::kFloorArea);
        // With a return of 1000, shares of 500 and a floor area of 200 the plenum gets 400. The
        // small addend keeps the division defined when the shares are 0, and the exhaust is then
        // capped at this share.
        const float share = cfmr * z191 / (shares + 1.0e-6f);
        const float w1 = std::min(aa.r(izp + I::zonew::kExhaust), share);
        c.setZd(I::zoned::kExhaust, w1);
        ex += w1 * n;
        // The plenum's returned fraction; a plenum without floor area takes no
        // share of the return and has nothing to exhaust.
        const float q = z191 > 0.0f ? 1.0f - w1 * shares / ((cfmr + 1.0e-6f) * z191) : 1.0f;
        latent += n * q * aa.r(izp + F::zonew::kLatent);
        infil += n * q * aa.r(izd + F::zisw::kInfiltration);
    }
    c.setSd(I::systd::kPlenumExhaust, ex);
    c.setSd(I::systd::kPlenumLatent, latent);
    c.setSd(I::systd::kPlenumInfil, infil);
    // The part of the return that survives plenum exhaust. Losing 100 of 1000 leaves 0.9 of the
    // zones' latent heat and infiltration, to which the plenums' own amounts, already reduced by
    // q, are added.
    const float e = 1.0f - ex / (cfmr + 1.0e-6f);
    c.setSd(F::systd::kQLatSys, e * c.sd(F::systd::kQLatSys) + latent);
    c.setSd(F::systd::kCfmInfSys, e * c.sd(F::systd::kCfmInfSys) + infil);
    // Only the exhaust sum grows here; kCfmReturn keeps its value from before the plenums until
    // the callers recompute it after SDSF.
    c.addSd(I::systd::kCfmX, std::min(ex, cfmr));
}

// ---- Induction units --------------------------------------------------------

void inducZones(RunState& rs) {
    // Solves the zones one by one: limits first, then TEMDEV, then the split of the unit's air and
    // the coil load that is left. System sums carry the zone multiplier n; words in the zone's own
    // record do not.
    Ctx c(rs);
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& zd = rs.sys.zoned;
    const float fs = rs.sys.miscd.r(F::kCons1);
    const float fanon = c.sd(F::systd::kFanOn);
    // The loop overwrites both system flags with each zone's own, so the originals are kept to
    // start every zone afresh and to be put back after the loop.
    const float keptHeat = c.sd(F::systd::kHeatOn), keptCool = c.sd(F::systd::kCoolOn);
    const float r = c.s(I::sysw::kInductionRatio);
    const int heatSource = c.si(I::sysw::kReheatSource), bbSource = c.si(I::sysw::kBaseboardSource);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    // The return temperature is summed from 0: what the deck control left
    // in TRET is its own estimate.
    float tretSum = 0.0f;
    for (int izn = 1; izn <= nz; ++izn) {
        const std::int32_t izd = izd1 + (izn - 1) * nzd;
        setCurrent(rs, izd, izn);
        const std::int32_t izp = aa.i(izd + F::zisw::kZone);
        const int type = aa.i(izp + F::zonew::kType);
        // With the fan running, return plenums are left out here and handled by inductionPlenums.
        // With it off they still go through TEMDEV as ordinary spaces, but not through zoneEnd.
        if (fanon > 0.0f && type == 3) continue;
        // 1. Clear.
        zd.clear(1, F::zoned::kCleared);
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        const float n = multOf(aa, izp);
        const bool conditioned = type == 1;
        const float tzone = aa.r(izd + F::zisw::kT), cfmz = aa.r(izd + F::zisw::kCfmZ);
        const float tsup = c.sd(F::systd::kTSup);
        const float w11 = aa.r(izd + I::zisw::kCoolCap), w12 = aa.r(izd + I::zisw::kHeatCap);
        float h = 0.0f, cAv = 0.0f;
        float heaton = keptHeat, coolon = keptCool;
        // Temperature of r parts room air mixed with one part primary air, as it enters the
        // secondary coil. With r = 3, a zone at 75 and primary air at 55 it is (225 + 55) / 4 =
        // 70.
        const float w19 = (r * tzone + tsup) / (r + 1.0f);
        // 2. The secondary coil's limits.
        if (conditioned && fanon > 0.0f) {
            // Heating capacities and loads are negative and cooling ones positive throughout. A
            // capacity of 0 leaves h at 0, which later forces the zone's heating load to 0.
            if (w12 < 0.0f) {
                const std::int32_t rec = aa.i(izp + F::zonew::kHeatAvail);
                h = recordValue(aa, rec, 334);
                // An availability record in any state but heating turns heating off for this zone
                // alone; without a record the system's flag stands. Cooling works the same way
                // below.
                if (rec > 0 && aa.r(rec + 336) != I::kHeatingState) heaton = 0.0f;
            }
            if (w11 > 0.0f) {
                const std::int32_t rec = aa.i(izp + F::zonew::kCoolAvail);
                cAv = recordValue(aa, rec, 335);
                if (rec > 0 && aa.r(rec + 336) != I::kCoolingState) coolon = 0.0f;
            }
            c.setSd(F::systd::kHeatOn, heaton);
            c.setSd(F::systd::kCoolOn, coolon);
            c.setZd(I::zoned::kCoilEntering, w19);
            const float g = fs * cfmz;
            const float tmix = c.sd(F::systd::kTMix);
            float tzlo = w19, tzhi = w19;
            // Without flow both limits stay at the entering temperature. Otherwise, from 70 with g
            // = 1000, a cooling capacity of 10000 gives a low limit of 60 and a heating capacity
            // of -20000 a high limit of 90.
            if (g > 0.0f) {
                tzlo = w19 - w11 / g * coolon * cAv;
                tzhi = w19 - w12 / g * heaton * h;
            }
            // Keeps the coil from cooling below the minimum supply temperature less half the
            // throttling range, or below the mixed air if that is colder still. The next line caps
            // heating at the maximum supply temperature, or at the mixed air if that is warmer.
            tzlo = std::max(tzlo, std::min(tmix, c.s(I::sysw::kMinSupplyT) - aa.r(izp + F::zonew::kHalfRange)));
            tzhi = std::min(tzhi, std::max(tmix, c.s(I::sysw::kMaxSupplyT)));
            c.setZd(F::zoned::kTZLo, tzlo);
            c.setZd(F::zoned::kTZHi, tzhi);
            // With the zone at 75, limits of 60 and 90 and g = 1000 these become 15000 of cooling
            // and -15000 of heating.
            aa.setR(izd + F::zisw::kQCAvl, g * (tzone - tzlo));
            aa.setR(izd + F::zisw::kQHAvl, g * (tzone - tzhi));
            // What the air extracts with the coil idle, so the heating and cooling values are the
            // same: 1000 * (75 - 70) = 5000 in the case above.
            c.setZd(F::zoned::kERMinC, g * (tzone - w19));
            c.setZd(F::zoned::kERMinH, g * (tzone - w19));
        }
        // 3. The zone's hour.
        TEMDEV(rs, 0);
        if (stopped(rs)) return;
        // Cleared here so that an unconditioned zone, or an hour with the fan off, reports no
        // primary air.
        c.setZd(I::zoned::kPrimary, 0.0f);
        // 4. The unit's air and the secondary coil's load.
        if (conditioned) {
            float w4 = 0.0f, w1 = 0.0f;
            if (fanon > 0.0f) {
                // Only one part in r + 1 of the unit's flow is primary: 1000 with r = 3 gives 250.
                // Exhaust cannot exceed it, since the induced air merely circulates within the
                // zone.
                w4 = cfmz / (r + 1.0f);
                w1 = std::min(aa.r(izp + I::zonew::kExhaust), w4);
                c.setZd(I::zoned::kPrimary, w4);
                c.setZd(I::zoned::kExhaust, w1);
                c.addSd(I::systd::kCfmX, n * w1);
                exhaustFan(c, izp, n);
            }
            const float tzmean = 0.5f * (aa.r(izd + F::zisw::kT) + aa.r(izd + 2));
            c.setZd(F::zoned::kTZMean, tzmean);
            const float qext = aa.r(izd + F::zisw::kQExt);
            const float thset = c.zd(F::zoned::kTHSet), tcset = c.zd(F::zoned::kTCSet);
            const float trhalf = c.zd(F::zoned::kTRHalf);
            // The primary air's cooling comes off first and the secondary coil gets the rest. An
            // extraction of 6000 with w4 * fs = 250, the zone at 75 and supply at 55 leaves 6000 -
            // 5000 = 1000.
            float w97 = qext - w4 * fs * (tzmean - tsup);
            // Strictly between the two throttling ranges the coil is idle, whatever the balance
            // above says.
            if (tzmean > thset + trhalf && tzmean < tcset - trhalf) w97 = 0.0f;
            c.setSd(I::systd::kQSecondary, w97);
            // The sign picks the side: a negative remainder can only become heating and a positive
            // one only cooling. With the fan off h and cAv are still 0, so both loads are 0.
            const float qzh = h > 0.0f ? std::min(w97 * heaton, 0.0f) : 0.0f;
            const float qzc = cAv > 0.0f ? std::max(w97 * coolon, 0.0f) : 0.0f;
            c.setZd(F::zoned::kQZH, qzh);
            c.setZd(F::zoned::kQZC, qzc);
            serveZoneHeat(rs, qzh, w12, heatSource, n);
            if (fanon > 0.0f) frameHook(rs, I::hook::kInducHeat, 1.0f);
            if (stopped(rs)) return;
            // Read back from zoned instead of using qzh, so that what the heat service and the
            // hook left there is what enters the results and sums.
            const float qzhNow = c.zd(F::zoned::kQZH), qbb = c.zd(F::zoned::kQBB);
            aa.setR(izd + I::zisw::kResultFlow, cfmz);
            aa.setR(izd + I::zisw::kResultTSup, tsup);
            aa.setR(izd + I::zisw::kResultCode, 65.0f);
            aa.setR(izd + F::zisw::kResultFlag, 1.0f);
            aa.setR(izd + F::zisw::kResultTMean, tzmean);
            aa.setR(izd + F::zisw::kResultLoad, qzhNow + c.zd(F::zoned::kQZC));
            aa.setR(izd + F::zisw::kResultBB, qbb);
            c.addSd(F::systd::kQHSys, n * qzhNow);
            c.addSd(F::systd::kQCSys, n * c.zd(F::zoned::kQZC));
            // Weighted by the flow that returns, primary less exhaust, to match the flow kTRet is
            // divided by after the loop.
            tretSum += n * (w4 - w1) * tzmean;
            c.addSd(F::systd::kCfms, n * w4);
            // A negative source puts the terminal heat on the plant totals. The second total is a
            // temperature times flow product, and the zone's result words then show the coil's
            // entering temperature in place of the primary supply.
            if (heatSource < 0) {
                auto& pd = rs.sys.plantd;
                pd.setR(I::plantd::kZoneHeat, pd.r(I::plantd::kZoneHeat) + n * qzhNow);
                pd.setR(I::plantd::kZoneFlowT, pd.r(I::plantd::kZoneFlowT) + n * w19 * cfmz);
                aa.setR(izd + I::zisw::kResultTSup, w19);
                aa.setR(izd + I::zisw::kResultCode, 60.0f);
            }
            serveZoneHeat(rs, qbb, aa.r(izp + F::zonew::kBaseboard), bbSource, n);
            // Exhausted air takes its share of moisture and infiltration with it: 50 exhausted of
            // 250 primary returns 0.8. Without primary air the fraction is 1, which also avoids
            // dividing by 0.
            const float retfr = w4 > 0.0f ? 1.0f - w1 / w4 : 1.0f;
            c.addSd(F::systd::kQLatSys, n * retfr * aa.r(izp + F::zonew::kLatent));
            c.addSd(F::systd::kQRetSys, n * aa.r(izp + F::zonew::kLights));
            c.addSd(F::systd::kCfmInfSys, n * retfr * aa.r(izd + F::zisw::kInfiltration));
        }
        // 5. Every zone that is not a return plenum.
        if (type != 3) zoneEnd(c, izd, izp, n);
    }
    // Put back before anything later in the hour reads them; otherwise the last zone's flags would
    // stand for the whole system.
    c.setSd(F::systd::kHeatOn, keptHeat);
    c.setSd(F::systd::kCoolOn, keptCool);
    const float cfmr = c.sd(F::systd::kCfms) - c.sd(I::systd::kCfmX);
    c.setSd(F::systd::kCfmReturn, cfmr);
    // The small addend keeps the quotient defined when no air returns; the temperature then comes
    // out as 0.
    c.setSd(F::systd::kTRet, tretSum / (cfmr + 0.01f));
    c.setSd(F::systd::kTHeat, c.s(I::sysw::kHeatSetT));
    inductionPlenums(rs);
}

// The order matters: DKTEMP supplies the primary temperature the zone loop reads, and the loop
// supplies the flows, return air and loads that must be summed before SDSF. Each stage can stop
// the run, so the status is checked after each.
void INDUC(RunState& rs) {
    Ctx c(rs);
    frameHook(rs, I::hook::kInducStart, 0.0f);
    if (stopped(rs)) return;
    availabilities(c);
    DKTEMP(rs);
    if (stopped(rs)) return;
    rs.sys.fzzz5.setR(1, 0.0f);
    inducZones(rs);
    if (stopped(rs)) return;
    SDSF(rs);
    if (stopped(rs)) return;
    // Recomputed because the plenums added their exhaust to kCfmX after the zone loop had set the
    // return flow.
    c.setSd(F::systd::kCfmReturn, c.sd(F::systd::kCfms) - c.sd(I::systd::kCfmX));
    frameHook(rs, I::hook::kInducEnd, 2.0f);
    if (c.si(I::sysw::kReheatSource) < 1) c.setS(I::sysw::kZoneHeat, c.sd(F::systd::kQHSys));
    // The secondary coils' cooling joins the coil total only after SDSF has returned.
    c.addSd(F::systd::kQCCoil, c.sd(F::systd::kQCSys));
}

// ---- Ceiling induction -------------------------------------------------------

void szciZones(RunState& rs) {
    // Follows the same course as inducZones, but the terminal has no cooling coil: it cools by
    // varying the mix of primary and ceiling air, with the ceiling part b between 0 and 0.5. Only
    // the heating flag changes from zone to zone, so only that one is kept and restored.
    Ctx c(rs);
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    auto& zd = rs.sys.zoned;
    const float fs = rs.sys.miscd.r(F::kCons1);
    const float fanon = c.sd(F::systd::kFanOn), flowr = c.sd(F::systd::kFlowRatio);
    const float keptHeat = c.sd(F::systd::kHeatOn);
    const float rise = c.s(I::sysw::kReheatRise);
    const int heatSource = c.si(I::sysw::kReheatSource), bbSource = c.si(I::sysw::kBaseboardSource);
    const int nz = ps.i(ptrsys::kSystemZones);
    const std::int32_t nzd = ps.i(ptrsys::kZoneInSystemLength), izd1 = ps.i(ptrsys::kFirstZoneInSystem);
    float tretSum = 0.0f;
    for (int izn = 1; izn <= nz; ++izn) {
        const std::int32_t izd = izd1 + (izn - 1) * nzd;
        setCurrent(rs, izd, izn);
        const std::int32_t izp = aa.i(izd + F::zisw::kZone);
        const int type = aa.i(izp + F::zonew::kType);
        if (fanon > 0.0f && type == 3) continue;
        // 1. Clear.
        zd.clear(1, F::zoned::kCleared);
        aa.setR(izd + F::zisw::kQHAvl, 0.0f);
        aa.setR(izd + F::zisw::kQCAvl, 0.0f);
        const float n = multOf(aa, izp);
        const bool conditioned = type == 1;
        const float tzone = aa.r(izd + F::zisw::kT), cfmz = aa.r(izd + F::zisw::kCfmZ);
        const float tsup = c.sd(F::systd::kTSup);
        const float f = flowr * cfmz;
        const float exhaust = aa.r(izp + I::zonew::kExhaust);
        const float bbCap = aa.r(izp + F::zonew::kBaseboard);
        // Baseboards count as thermostatic only with control 1 and some capacity, which is
        // negative as all heating is.
        const bool bbThermostat = aa.i(izp + F::zonew::kBaseboardControl) == 1 && bbCap < 0.0f;
        float flag = 0.0f;
        // 2. Limits for the zone solution.
        if (conditioned && fanon > 0.0f) {
            // The zone may heat only if it has a reheat rise or thermostatic baseboards; otherwise
            // its flag stays 0 even when the system's heating is on.
            if (rise > 0.0f || bbThermostat) flag = keptHeat;
            c.setSd(F::systd::kHeatOn, flag);
            const float avail = aa.r(izd + I::zisw::kHeatCap) < 0.0f
                                    ? recordValue(aa, aa.i(izp + F::zonew::kHeatAvail), 334)
                                    : 0.0f;
            // If exhaust would take all the terminal's air, the full flow is used so that the
            // lights' heat is not divided by zero or a negative flow.
            const float fr = f - exhaust > 0.0f ? f - exhaust : f;
            const float tzlo = tsup;
            float tzhi = tsup;
            // The high limit is an even mix of primary air and ceiling air warmed by the lights.
            // Lights of 5000 over fr * fs = 1000 lift a zone at 75 to 80, and with supply at 55
            // the mix is 67.5. The low limit is primary air alone.
            if (fr * fs > 0.0f) tzhi = (aa.r(izp + F::zonew::kLights) / (fr * fs) + tzone + tsup) * 0.5f;
            const float g = fs * f;
            aa.setR(izd + F::zisw::kQCAvl, g * (tzone - tzlo));
            c.setZd(F::zoned::kERMinC, g * (tzone - tzhi));
            c.setZd(F::zoned::kERMinH, g * (tzone - tzhi));
            // Reheat is added only after the two kERMin values are taken, as they describe the
            // unheated mix. With g = 1000 they are 7500; a rise of 30 then lifts the limit to 97.5
            // and gives -22500 of available heating.
            tzhi += flag * rise * avail;
            aa.setR(izd + F::zisw::kQHAvl, g * (tzone - tzhi));
            c.setZd(F::zoned::kTZLo, tzlo);
            c.setZd(F::zoned::kTZHi, tzhi);
        }
        // 3. The zone's hour.
        TEMDEV(rs, 0);
        if (stopped(rs)) return;
        const float tzmean = 0.5f * (aa.r(izd + F::zisw::kT) + aa.r(izd + 2));
        float b = 0.0f, w4 = 0.0f, w1 = 0.0f, w19 = 0.0f;
        if (conditioned) c.setZd(F::zoned::kTZMean, tzmean);
        // 4. The terminal's air.
        if (conditioned && fanon > 0.0f) {
            w1 = std::min(exhaust, f);
            c.setZd(I::zoned::kExhaust, w1);
            c.addSd(I::systd::kCfmX, n * w1);
            exhaustFan(c, izp, n);
            const float lights = aa.r(izd + F::zisw::kLightsReturn);
            // Ceiling temperature for a given flow: zone mean plus the lights' heat spread over
            // what is left after exhaust. If nothing is left it falls back on the full flow f.
            auto ceilingAir = [&](float flow) {
                const float fr = flow - w1 > 0.0f ? flow - w1 : f;
                return fr * fs > 0.0f ? lights / (fr * fs) + tzmean : tzmean;
            };
            w19 = ceilingAir(f);
            const float qext = aa.r(izd + F::zisw::kQExt);
            const float thset = c.zd(F::zoned::kTHSet), tcset = c.zd(F::zoned::kTCSet);
            const float trhalf = c.zd(F::zoned::kTRHalf);
            bool baseboards = true;
            if (tzmean <= thset + trhalf) {
                // Heat the even mix brings relative to the zone, negative when it cools. With w19
                // = 80, supply 55, the zone at 70 and fs * f = 1000 it is -2500, so a zone needing
                // -4000 asks the terminal for -6500.
                const float w20 = ((w19 + tsup) * 0.5f - tzmean) * fs * f;
                c.setZd(I::zoned::kMixHeat, w20);
                // Without a heating flag the terminal has no heat to give.
                c.setZd(F::zoned::kQZH, flag != 0.0f ? std::min(qext + w20, 0.0f) : 0.0f);
                b = 0.5f;
                w4 = 0.5f * f;
            } else if (tzmean < tcset - trhalf) {
                w4 = 0.5f * f;
                b = 0.5f;
                // Worked out again for the halved primary flow, since less air passes the lights
                // and leaves the ceiling warmer. Baseboards stay off between the throttling
                // ranges.
                w19 = ceilingAir(w4);
                baseboards = false;
            } else {
                // Cooling the even mix delivers. If the zone needs less, b stays at its upper
                // limit; the other two tests keep the division below from meeting a zero.
                const float e = (tzmean - (w19 + tsup) * 0.5f) * fs * f;
                if (qext < e || tsup == w19 || fs * f <= 0.0f) {
                    b = 0.5f;
                } else {
                    // Solves qext = fs * f * (tzmean - (1 - b) * tsup - b * w19) for b. With qext
                    // 15000, fs * f = 1000, the zone at 75, supply 55 and ceiling 80, b = (15 + 55
                    // - 75) / -25 = 0.2, so primary air is 0.8 of the flow.
                    b = std::clamp((qext / (fs * f) + tsup - tzmean) / (tsup - w19), 0.0f, 0.5f);
                }
                w4 = (1.0f - b) * f;
            }
            c.setZd(I::zoned::kCoilEntering, w19);
            c.setZd(I::zoned::kPrimary, w4);
            rs.sys.fzzz5.setR(6, b);
            if (baseboards && bbThermostat && flag != 0.0f) {
                const float qzh = c.zd(F::zoned::kQZH), qbb = c.zd(F::zoned::kQBB);
                // Moves heat from the terminal to the baseboards up to their unused capacity; the
                // larger of two negatives is the smaller amount. Capacity -4000 with -1000 in use
                // and a load of -5000 moves -3000, leaving -2000 for the terminal.
                const float t = std::max(bbCap - qbb, qzh);
                c.setSd(I::systd::kQSecondary, t);
                c.setZd(F::zoned::kQZH, qzh - t);
                c.setZd(F::zoned::kQBB, qbb + t);
                c.addSd(F::systd::kQBBSys, n * t);
            }
            if (heatSource < 0) {
                auto& pd = rs.sys.plantd;
                pd.setR(I::plantd::kZoneHeat, pd.r(I::plantd::kZoneHeat) + n * c.zd(F::zoned::kQZH));
                pd.setR(I::plantd::kZoneFlowT,
                        pd.r(I::plantd::kZoneFlowT) + n * ((1.0f - b) * tsup + b * w19) * w4);
            }
        }
        // 5. Heat service, return air and the hour's results.
        if (conditioned) {
            // Comes after the baseboard shift so that each source is asked only for its final
            // share. It also runs with the fan off, when w4 is 0 and the air sums below gain
            // nothing.
            serveZoneHeat(rs, c.zd(F::zoned::kQZH), aa.r(izd + I::zisw::kHeatCap), heatSource, n);
            serveZoneHeat(rs, c.zd(F::zoned::kQBB), bbCap, bbSource, n);
            const float retfr = w4 > 0.0f ? 1.0f - w1 / w4 : 1.0f;
            // Return air leaves through the ceiling, so it carries w19 and with it the lights'
            // heat, not the zone mean that inducZones uses.
            tretSum += n * (w4 - w1) * w19;
            frameHook(rs, I::hook::kSzciZone, 1.0f);
            if (stopped(rs)) return;
            const float qzh = c.zd(F::zoned::kQZH);
            aa.setR(izd + I::zisw::kResultFlow, w4);
            aa.setR(izd + I::zisw::kResultTSup, tsup);
            aa.setR(izd + I::zisw::kResultCode, c.s(I::sysw::kLeavingWb));
            aa.setR(izd + F::zisw::kResultFlag, 1.0f);
            aa.setR(izd + F::zisw::kResultTMean, tzmean);
            aa.setR(izd + F::zisw::kResultLoad, qzh);
            aa.setR(izd + F::zisw::kResultBB, c.zd(F::zoned::kQBB));
            c.addSd(F::systd::kCfms, n * w4);
            c.addSd(F::systd::kQHSys, n * qzh);
            c.addSd(I::systd::kMixHeat, n * c.zd(I::zoned::kMixHeat));
            c.addSd(F::systd::kCfmInfSys, n * retfr * aa.r(izd + F::zisw::kInfiltration));
            c.addSd(F::systd::kQLatSys, n * retfr * aa.r(izp + F::zonew::kLatent));
        }
        // 6. Every zone that is not a return plenum.
        if (type != 3) zoneEnd(c, izd, izp, n);
    }
    // Held at 0 or above, so the divisor on the next lines is at least 0.01.
    const float cfmr = std::max(c.sd(F::systd::kCfms) - c.sd(I::systd::kCfmX), 0.0f);
    c.setSd(F::systd::kCfmReturn, cfmr);
    c.setSd(F::systd::kTRet, tretSum / (cfmr + 0.01f));
    c.setSd(F::systd::kHeatOn, keptHeat);
    inductionPlenums(rs);
}

// Here the availabilities and DKTEMP come before the start hook, so the hook runs with the deck
// temperature already chosen. The plant totals wait until SDSF has returned.
void SZCI(RunState& rs) {
    Ctx c(rs);
    availabilities(c);
    DKTEMP(rs);
    if (stopped(rs)) return;
    frameHook(rs, I::hook::kSzciStart, 0.0f);
    if (stopped(rs)) return;
    szciZones(rs);
    if (stopped(rs)) return;
    SDSF(rs);
    if (stopped(rs)) return;
    const float cfms = c.sd(F::systd::kCfms);
    c.setSd(F::systd::kCfmReturn, cfms - c.sd(I::systd::kCfmX));
    auto& pd = rs.sys.plantd;
    // A negative source puts the coil's load on the plant totals, with the flow and the flow times
    // mixed-air temperature summed beside it so that several systems can be averaged by flow.
    if (c.si(I::sysw::kCoilSource) < 0) {
        pd.setR(I::plantd::kCoilHeat, pd.r(I::plantd::kCoilHeat) + c.sd(F::systd::kQHCoil));
        pd.setR(I::plantd::kCoilFlowT, pd.r(I::plantd::kCoilFlowT) + cfms * c.sd(F::systd::kTMix));
        pd.setR(I::plantd::kCoilFlow, pd.r(I::plantd::kCoilFlow) + cfms);
    }
    if (c.si(I::sysw::kPreheatSource) < 0) {
        pd.setR(I::plantd::kPreheat, pd.r(I::plantd::kPreheat) + c.sd(I::systd::kPreheatLoad));
        // Preheat counts only the outside-air part of the supply: a fraction of 0.3 of 1000 adds
        // 300.
        pd.setR(I::plantd::kPreheatFlow, pd.r(I::plantd::kPreheatFlow) + c.sd(I::systd::kOaFrac) * cfms);
    }
    if (c.si(I::sysw::kReheatSource) < 1) c.setS(I::sysw::kZoneHeat, c.sd(F::systd::kQHSys));
    c.addSd(F::systd::kQCCoil, c.sd(F::systd::kQCSys));
    frameHook(rs, I::hook::kSzciEnd, 2.0f);
}

}  // namespace engine
