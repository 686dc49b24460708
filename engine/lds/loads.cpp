// The loads program's driver (LOADS) and day routine (DAYCLC).
#include <cmath>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/entry.h"
#include "engine/fault.h"
#include "engine/lds/blocks.h"
#include "engine/lds/daylight.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/hourly_vars.h"
#include "engine/lds/interior.h"
#include "engine/lds/loads.h"
#include "engine/lds/ls_accumulate.h"
#include "engine/lds/peaks.h"
#include "engine/lds/prepare.h"
#include "engine/lds/readsf.h"
#include "engine/lds/shadow.h"
#include "engine/lds/sun.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace {

namespace P = ldw::space;

// Space history (PTRBGN 19: the word before the first; 60 words per space,
// space-list order): the words the driver keeps for the design file.
namespace spacehist {
inline constexpr int kWords = 60;
inline constexpr int kHeatPeak = 2;      // smallest sensible load (heating, <= 0)
inline constexpr int kCoolPeak = 3;      // largest sensible load (cooling)
inline constexpr int kCoolLatent = 7;    // latent load at the cooling peak
inline constexpr int kHeatLatent = 8;    // latent load at the heating peak
inline constexpr int kHeatReturn = 24;   // lighting heat to the return air at the heating peak
inline constexpr int kCoolReturn = 25;   // at the cooling peak
inline constexpr int kHeatFlow = 42;     // infiltration cfm at the heating peak
inline constexpr int kCoolFlow = 43;     // at the cooling peak
}  // namespace spacehist

std::int64_t spacePointer(const RunState& rs, std::int32_t number) {
    const auto& l = rs.lds;
    return static_cast<std::int64_t>(l.ptrbgn.i(ptrbgn::kIspb)) +
           static_cast<std::int64_t>(l.isplst.i(isplst::kIndex + number - 1)) * l.lens.i(lens::kMzlen);
}

void errorExit(RunState& rs, bool verification) {
    if (verification) {
        MSGSIM(rs, 12);
        MESSAGEBOX(rs, "VERIFICATION is REPORT-ONLY - No Simulation", "LOADS Calculation", 0x2040);
    } else {
        MESSAGEBOX(rs, "Errors during LOADS setup - ABORTING", "LOADS Calculation", 0x2040);
        rs.setStatus(wctrl::kErrors);
    }
}




// The hand-over day buffer: 24 hour blocks, one record per space in
// space-list order (dayRecordWords); BUFERS 3 and 4 its first and last
// word, BUFERS 5 and LENS 14 the length of one hour's block, space word 271
// the offset of the space's record in a block.
void layDayBuffer(RunState& rs) {
    auto& l = rs.lds;
    const std::int32_t nsp = l.size.i(size_::kNsp);
    std::int32_t offset = 0;
    for (std::int32_t k = 0; k < nsp; ++k) {
        const std::int64_t sp = spacePointer(rs, l.isplst.i(isplst::kOrder + k));
        rs.aa.setI(sp + P::kBufferOffset, offset);
        offset += dayRecordWords(rs, sp);
    }
    const std::int32_t block = offset > 0 ? offset : kDayRecordSpaceWords;
    l.lens.setI(lens::kHourBlock, block);
    std::int32_t ip = rs.sim.iax.i(iax::kTop);
    const std::int32_t first = ip + 1;
    GETBUF(rs, 24 * block, ip);
    l.bufers.setI(3, first);
    l.bufers.setI(4, first + 24 * block - 1);
    l.bufers.setI(bufers::kWord5, block);
}

// Design-file record of the site (the third record of the design file).
void writeSiteRecord(RunState& rs) {
    std::vector<Word> rec;
    for (int k = 1; k <= 6; ++k) rec.push_back(rs.sys.beps.w(k));
    for (int k = 37; k <= 60; ++k) rec.push_back(rs.sim.weath.w(k));
    for (int k = 1; k <= locald::kSize; ++k) rec.push_back(rs.lds.locald.w(k));
    for (int k = 1; k <= 244; ++k) rec.push_back(rs.sim.holalt.w(k));
    rs.io.writeRecord(rs.unitOf(files::kDesign), rec);
}

// End records of the loads hourly-report files.
void writeEndRecords(RunState& rs) {
    auto& l = rs.lds;
    if (l.size.i(size_::kNhrp) <= 0) return;
    const std::vector<Word> end = {Word::fromI(0), Word::fromI(0), Word::fromI(0), Word::fromI(0), Word::fromI(1), Word::fromI(0)};
    const int u18 = rs.unitOf(files::kHourly);
    if (rs.io.isOpen(u18)) rs.io.writeRecord(u18, end);
    const int u19 = rs.unitOf(files::kHourlyResult1);
    if (l.hreps.i(hreps::kClassCount + 1) > 0 && rs.io.isOpen(u19)) {
        rs.io.writeRecord(u19, end);
        rs.io.close(u19);
    }
    const int u20 = rs.unitOf(files::kHourlyResult2);
    if (l.hreps.i(hreps::kClassCount + 2) > 0 && rs.io.isOpen(u20)) {
        rs.io.writeLine(u20, "           0           0           0");
        rs.io.close(u20);
    }
    hourlyReportsEnd(rs);
}

}  // namespace

void LOADS(RunState& rs, bool* verifyOnly) {
    auto& l = rs.lds;
    auto& drv = l.drv;
    if (verifyOnly) *verifyOnly = false;
    // Set-up.
    drv.hrcntl.clear();
    INIT0(rs, 1024);
    if (rs.status() != 0) return errorExit(rs, false);
    l.clcflg.setI(clc::kFirstHour, 1);
    std::int32_t status = 0;
    READSF(rs, status);
    if (status == 2 && rs.status() == 0) {
        // Verification reports only: the note and the box, the run ends
        // normally so that its report step runs; nothing is chained.
        errorExit(rs, true);
        if (verifyOnly) *verifyOnly = true;
        return;
    }
    if (status != 0 || rs.status() != 0) return errorExit(rs, false);
    hourlyReportsSetUp(rs);
    layDayBuffer(rs);
    lsPrepare(rs);
    // The shading strip area (400 words, it grows as needed) above the top.
    l.shadwf.setI(shadwf::kAreaSize, 0);
    l.shadwf.setI(shadwf::kAreaPointer, 0);
    FFDIF(rs);
    if (rs.status() != 0) return errorExit(rs, false);
    const std::int32_t nd = l.size.i(size_::kNdesdy);
    const std::int32_t np = rs.sim.irunpd.i(irunpd::kCount);
    l.clcflg.setI(clcflg::kDesignDayCountdown, nd + 1);
    const std::int32_t lastValue = nd - np + 1;
    INITLZ(rs, l.clcflg.i(clcflg::kDesignDayCountdown), l.ptrbgn.i(ptrbgn::kIspcdb));
    if (rs.status() != 0) return errorExit(rs, false);
    // 4. The daylight factors of the daylit spaces.
    if (l.daylt.i(daylt::kDaylitSpaces) > 0) {
        DCOF(rs);
        if (rs.status() != 0) return errorExit(rs, false);
    }
    const std::int32_t history = l.ptrbgn.i(ptrbgn::kIspcdb);
    // Space peaks start from 0 (a load of 0 counts as heating).
    if (nd > 0) {
        for (int d = 1; d <= std::min(nd, deshq::kMaxDays); ++d) {
            drv.deshq.setI(deshq::kCurrent, d);
            DESDAY(rs);
        }
        drv.deshq.setI(deshq::kCurrent, 0);
    }

    // Periods.
    bool stopped = false;
    bool designFileWritten = false;
    LoopBound dayBound("loads days", 40'000'000);
    for (std::int32_t k = 1; k <= np && !stopped; ++k) {
        l.clcflg.setI(clc::kFirstDayOfPeriod, 1);
        l.clcflg.setI(clc::kFirstHour, 1);
        rs.sim.irunpd.setI(irunpd::kCurrent, k);
        const int w0 = irunpd::periodWord(k);
        const auto& p = rs.sim.irunpd;
        const std::int32_t bm = p.i(w0), bd = p.i(w0 + 1), by = p.i(w0 + 2), em = p.i(w0 + 3), ed = p.i(w0 + 4),
                           ey = p.i(w0 + 5);
        l.runtim.setI(1, bd);
        l.runtim.setI(2, bm);
        l.runtim.setI(3, by);
        l.runtim.setI(4, ed);
        l.runtim.setI(5, em);
        l.runtim.setI(6, ey);
        l.clcflg.setI(clc::kWarmup, clc::kWarmupPasses);
        l.size.setI(size_::kNsched, -std::abs(l.size.i(size_::kNsched)));
        drv.deshq.setI(deshq::kCurrent, k <= nd ? k : 0);
        l.clcflg.setI(clcflg::kDesignDayCountdown, l.clcflg.i(clcflg::kDesignDayCountdown) - 1);
        // The weather-file pass after the design days reports its own peaks.
        if (nd > 0 && k == nd + 1) lsStartPass(rs);
        // The monthly summaries' headings at the start of each pass.
        {
            const std::int32_t cd = l.clcflg.i(clcflg::kDesignDayCountdown);
            if ((nd > 0 && cd == nd) || cd == 0) lsMonthReports(rs, 1);
        }
        if (by > ey || (by == ey && (bm > em || (bm == em && bd > ed)))) {
            MSGSIM(rs, -1);
            messageLine(rs, "RUN-PERIOD " + std::to_string(k) + " ends before it begins.");
            rs.setStatus(wctrl::kErrors);
            stopped = true;
            break;
        }
        auto& t = rs.sim.time;
        // The clock at the day before the period's first day (each day
        // advances the day counter and the weekday first).
        {
            const std::int32_t doy = IDOYR(rs, bm, bd);
            t.setI(time_::kDayCounter, doy - 1);
            t.setI(time_::kDayOfWeek, IDOWK(by, doy) - 1);
        }
        for (std::int32_t year = by; year <= ey && !stopped; ++year) {
            t.setI(time_::kYear, year);
            const std::int32_t m1 = year == by ? bm : 1, m2 = year == ey ? em : 12;
            for (std::int32_t month = m1; month <= m2 && !stopped; ++month) {
                t.setI(time_::kMonth, month);
                const std::int32_t length = t.i(time_::kDaysPerMonth + month - 1);
                const std::int32_t d1 = (year == by && month == bm) ? bd : 1;
                const std::int32_t d2 = (year == ey && month == em) ? ed : length;
                for (std::int32_t day = d1; day <= d2; ++day) {
                    t.setI(time_::kDay, day);
                    l.clcflg.setI(clc::kFirstDayOfMonth, 1);
                    t.setI(time_::kDayCounter, t.i(time_::kDayCounter) + 1);
                    t.setI(time_::kDayOfWeek, t.i(time_::kDayOfWeek) % 7 + 1);
                    for (;;) {
                        dayBound.tick();
                        const bool designDay = l.clcflg.i(clcflg::kDesignDayCountdown) > 0;
                        if (!designDay && l.clcflg.i(clc::kWarmup) == clc::kWarmupPasses) WTHIN0(rs);
                        DAYCLC(rs, history, 0, 0, 0, 0, 0, 0, 0, 0);
                        l.clcflg.setI(clc::kFirstDayOfMonth, 0);
                        if (rs.status() != 0) {
                            stopped = true;
                            break;
                        }
                        const std::int32_t wu = l.clcflg.i(clc::kWarmup);
                        if (wu == 0) break;
                        l.clcflg.setI(clc::kWarmup, wu - 1);
                        if (wu - 1 == 0 && !designDay) WTHINS(rs);
                        // The same day again (the first-of-month flag stays
                        // set, so the shading is taken again).
                        l.clcflg.setI(clc::kFirstDayOfMonth, 1);
                    }
                    if (stopped) break;
                }
                // The month's lines of the monthly summaries.
                if (!stopped) lsMonthReports(rs, 2);
            }
        }
        if (stopped) break;
        const std::int32_t cd = l.clcflg.i(clcflg::kDesignDayCountdown);
        // The summary reports at the end of each pass.
        if ((cd == 1 && nd > 0) || cd == lastValue) lsFinalReports(rs);
        if (cd == 1 && nd > 0) {
            DESFOU(rs, history, 0, 0);
            designFileWritten = true;
        }
    }
    // End of run: the design file (also after a stop, so that what was
    // written is whole), the site record, the end records.
    if (!designFileWritten) DESFOU(rs, history, 0, 0);
    writeSiteRecord(rs);
    writeEndRecords(rs);
}

std::int32_t dayRecordWords(const RunState& rs, std::int64_t space) {
    std::int32_t n = kDayRecordSpaceWords;
    if (rs.aa.i(space + P::kSunspaceWall) != 0) n += kDayRecordExtraWords;
    n += kDayRecordExtraWords * static_cast<std::int32_t>(dayRecordWalls(rs, space).size());
    return n;
}

void writeDayRecord(RunState& rs, std::int64_t space, std::int32_t hour) {
    auto& aa = rs.aa;
    const auto& l = rs.lds;
    const auto& z = l.drv.znewhr;
    const std::int64_t at = static_cast<std::int64_t>(l.bufers.i(3)) +
                            static_cast<std::int64_t>(hour - 1) * l.lens.i(lens::kHourBlock) +
                            aa.i(space + P::kBufferOffset);
    const float words[kDayRecordSpaceWords] = {
        z.r(znewhr::kSensibleLoad), z.r(znewhr::kLatentLoad), z.r(znewhr::kLightToReturn), z.r(znewhr::kInfFlow),
        z.r(znewhr::kConductance), z.r(znewhr::kLightingPower) - z.r(znewhr::kTaskPart), z.r(znewhr::kTaskPart),
        z.r(znewhr::kEquipPower) - z.r(znewhr::kElectricSource), z.r(znewhr::kElectricSource),
        z.r(znewhr::kSourcePower2), z.r(znewhr::kSourcePower3)};
    std::int64_t q = at;
    for (const float v : words) aa.setR(q++, v);
    // A space with a sunspace-type gap wall: the gap wall's solar and
    // conduction-schedule words of the hour, for the air side's wall balance.
    if (aa.i(space + P::kSunspaceWall) != 0)
        for (int k = 0; k < kDayRecordExtraWords; ++k) aa.setR(q++, l.drv.gapWall[k]);
    const bool sunUp = l.sund.i(sund::kSunUp) == 1;
    for (const std::int64_t w : dayRecordWalls(rs, space))
        for (const float v : dayRecordWallWords(rs, w, sunUp)) aa.setR(q++, v);
}

std::vector<std::int32_t> spaceCalculationOrder(const RunState& rs) {
    const std::int32_t nsp = rs.lds.size.i(size_::kNsp);
    std::vector<std::int32_t> first, rest;
    for (std::int32_t k = 0; k < nsp; ++k) {
        const std::int64_t sp = spacePointer(rs, rs.lds.isplst.i(isplst::kOrder + k));
        (codeWord(rs.aa.w(sp + P::kSunspace)) == 1 ? first : rest).push_back(k);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

void DAYCLC(RunState& rs, std::int32_t history, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
            std::int32_t, std::int32_t, std::int32_t) {
    auto& l = rs.lds;
    auto& drv = l.drv;
    auto& aa = rs.aa;
    auto& t = rs.sim.time;
    auto& z = drv.znewhr;
    ++drv.daysSimulated;
    // Day set-up.
    DSTIM(rs);
    const std::int32_t dd = drv.deshq.i(deshq::kCurrent);
    std::int32_t designType = 0;
    if (dd > 0) {
        // The design-day number the holiday routine takes: 1 heating, 2
        // cooling (the day's leading value); another value takes the day's
        // own number.
        const float v = drv.deshq.r(deshq::leadingWord(std::min(dd, deshq::kMaxDays)));
        designType = (v == 1.0f || v == 2.0f) ? static_cast<std::int32_t>(v) : std::min(dd, 2);
    }
    // The building's holiday set; 0 (not given) is the first set.
    std::int32_t holidaySet = l.locald.i(locald::kHolidaySet);
    if (holidaySet < 1 || holidaySet > 2) holidaySet = 1;
    HOLIDA(rs, holidaySet, designType);
    SUN1(rs);
    std::int32_t n = l.size.i(size_::kNsched);
    SCHINC(rs, n, l.ptrbgn.i(ptrbgn::kIsched), l.ptrbgn.i(ptrbgn::kIwpb));
    l.size.setI(size_::kNsched, n);
    if (rs.status() != 0) return;

    const bool real = l.clcflg.i(clc::kWarmup) == 0;
    const std::int32_t nsp = l.size.i(size_::kNsp);
    const std::vector<std::int32_t> order = spaceCalculationOrder(rs);
    for (std::int32_t hour = 1; hour <= 24; ++hour) {
        t.setI(time_::kHour, hour);
        // 1-2.
        drv.bldhrv.clear(1, bldhrv::kHourSums);
        l.sund.clear(sund::kReportFirst, sund::kReportLast);
        std::int32_t sh = hour + t.i(time_::kDst);
        if (sh == 25) sh = 1;
        t.setI(time_::kScheduleHour, sh);
        // 4. The hourly reports due this hour.
        if (real) hourlyReportsDue(rs);
        // 3. Weather and sun.
        WDTSUN(rs);
        storeSolarAltitude(rs);
        // Daylighting: the hour's exterior illuminances (calculated skies on design days).
        if (!l.dayl.spaces.empty()) {
            if (drv.deshq.i(deshq::kCurrent) > 0) DAVAIL(rs);
            else DEXTIL(rs);
        }
        // 5. Building FUNCTION, point 1.
        if (l.bldfn.i(bldfn::kPointers) > 0) FINTL(rs, l.bldfn.i(bldfn::kPointers), 0.0f);
        // 6. Shading and the sunspaces' beam fractions (IWSTF after SHADOW:
        // it takes the exterior windows' shaded fractions of the hour) when
        // the day's flag asks for them; the hourly values stand until the
        // next such day.
        if (l.clcflg.i(clc::kFirstDayOfMonth) != 0) {
            SHADOW(rs, hour);
            IWSTF(rs, hour);
        }
        // 7.
        for (std::int32_t w = 1; w <= nsp; ++w) aa.setR(spacePointer(rs, w) + P::kLightReceived, 0.0f);
        // 8. The spaces in calculation order.
        for (const std::int32_t k : order) {
            const std::int32_t number = l.isplst.i(isplst::kOrder + k);
            const std::int64_t sp = spacePointer(rs, number);
            z.setR(znewhr::kAirTemp, aa.r(sp + P::kTemperature));
            z.setI(znewhr::kInfMethod, codeWord(aa.w(sp + P::kInfMethod)));
            const auto& w = rs.sim.weath;
            l.infpar.setR(infpar::kStack, w.r(wth::kPressure) * 0.255f * (1.0f / w.r(wth::kDryBulbR) - 0.001872659f) *
                                               aa.r(sp + P::kStackValue));
            z.clear(3, 35);
            z.clear(37, 39);
            l.lsacc.hour = {};
            z.setR(znewhr::kWind, w.r(wth::kWindSpeed) * aa.r(sp + P::kWindFactor));
            z.setR(znewhr::kConductance, aa.r(sp + P::kConductanceStart));
            if (aa.i(sp + P::kFunctions) > 0) FINTL(rs, aa.i(sp + P::kFunctions), 0.0f);
            if (codeWord(aa.w(sp + P::kWallCount)) > 0) {
                CALEXT(rs, sp);
                if (rs.status() != 0) return;
            }
            // d. The solar a sunspace passes through its interior windows and
            // absorbs in its common walls leaves its own gain.
            if (codeWord(aa.w(sp + P::kSunspace)) != 0) {
                float solar = z.r(znewhr::kSolar);
                IWSOL(rs, static_cast<std::int32_t>(sp), hour, solar);
                z.setR(znewhr::kSolar, solar);
            }
            aa.setR(sp + P::kLightMultiplier, 1.0f);
            // Daylighting: the points' illuminance and the lighting multiplier.
            if (daylitSpace(rs, sp) != nullptr) {
                DINTIL(rs, sp, lsDaylightStats(rs));
                DLTSYS(rs, sp);
            }
            CALOTH(rs, sp);
            if (rs.status() != 0) return;
            if (real) hourlySpaceValues(rs, sp);
            const float load = z.r(znewhr::kSensibleLoad);
            if (real) {
                // The components as the reports take them: delayed into the
                // wall and roof words, solar and infiltration in their place,
                // the underground surfaces together, the lighting loads.
                auto fold = [&](int to, float v) { z.setR(to, v); };
                fold(znewhr::kWallConduction, z.r(znewhr::kWallConduction) + z.r(znewhr::kWallDelayed));
                fold(znewhr::kRoofConduction, z.r(znewhr::kRoofConduction) + z.r(znewhr::kRoofDelayed));
                fold(znewhr::kFoldedSolar, z.r(znewhr::kSolar));
                fold(znewhr::kFoldedInfiltration, z.r(znewhr::kInfSensible));
                fold(znewhr::kFoldedUnderground, z.r(znewhr::kUgWall) + z.r(znewhr::kUgFloor));
                fold(znewhr::kFoldedLighting, z.r(znewhr::kLightingLoad) + z.r(znewhr::kTaskLighting));
                lsSpaceHour(rs, number, aa.r(sp + P::kMultiplier) * aa.r(sp + P::kFloorMultiplier),
                            codeWord(aa.w(sp + P::kType)) < 2);
                // Space peaks (a load of 0 counts as heating; ties take the
                // later hour).
                const std::int64_t hs = history + 1 + static_cast<std::int64_t>(spacehist::kWords) * k - 1;
                const auto& pk = l.bldpk;
                auto inWindow = [&](int a, int b) {
                    const std::int32_t lo = pk.i(a), hi = pk.i(b);
                    return (lo == 0 && hi == 0) || (sh >= lo && sh <= hi);
                };
                if (load <= 0.0f) {
                    if (inWindow(bldpk::kHeatFirstHour, bldpk::kHeatLastHour) && load <= aa.r(hs + spacehist::kHeatPeak)) {
                        aa.setR(hs + spacehist::kHeatPeak, load);
                        aa.setR(hs + spacehist::kHeatLatent, z.r(znewhr::kLatentLoad));
                        aa.setR(hs + spacehist::kHeatReturn, z.r(znewhr::kLightToReturn));
                        aa.setR(hs + spacehist::kHeatFlow, z.r(znewhr::kInfFlow));
                    }
                } else if (inWindow(bldpk::kCoolFirstHour, bldpk::kCoolLastHour) && aa.r(hs + spacehist::kCoolPeak) <= load) {
                    aa.setR(hs + spacehist::kCoolPeak, load);
                    aa.setR(hs + spacehist::kCoolLatent, z.r(znewhr::kLatentLoad));
                    aa.setR(hs + spacehist::kCoolReturn, z.r(znewhr::kLightToReturn));
                    aa.setR(hs + spacehist::kCoolFlow, z.r(znewhr::kInfFlow));
                }
            }
            // h. The building sums.
            const float m = aa.r(sp + P::kMultiplier) * aa.r(sp + P::kFloorMultiplier);
            auto& b = drv.bldhrv;
            auto addB = [&](int word, float v) { b.setR(word, b.r(word) + v); };
            addB(bldhrv::kInternalPower, m * z.r(znewhr::kInternalPower));
            addB(bldhrv::kSource2, m * z.r(znewhr::kSourcePower2));
            addB(bldhrv::kSource3, m * z.r(znewhr::kSourcePower3));
            addB(bldhrv::kEquip, m * z.r(znewhr::kEquipPower));
            addB(bldhrv::kLighting, m * z.r(znewhr::kLightingPower));
            if (codeWord(aa.w(sp + P::kType)) < 2) {
                const int base = load < 0.0f ? bldhrv::kHeating : bldhrv::kCooling;
                addB(base, m * load);
                addB(base + 1, m * z.r(znewhr::kLatentLoad));
                for (int c = 3; c <= 18; ++c) addB(base + c - 1, m * z.r(c));
            }
            // j. The space's hour in the day buffer.
            writeDayRecord(rs, sp, hour);
        }
        // 9.
        if (l.bldfn.i(bldfn::kPointers + 1) > 0) FINTL(rs, l.bldfn.i(bldfn::kPointers + 1), 0.0f);
        l.clcflg.setI(clc::kFirstHour, 0);
        l.clcflg.setI(clc::kFirstDayOfPeriod, 0);
        // 10. Building peaks.
        if (real) {
            const auto& b = drv.bldhrv;
            float heat[2] = {b.r(bldhrv::kHeating), b.r(bldhrv::kHeating + 1)};
            float cool[2] = {b.r(bldhrv::kCooling), b.r(bldhrv::kCooling + 1)};
            float hc[16], cc[16];
            for (int c = 0; c < 16; ++c) {
                hc[c] = b.r(bldhrv::kHeating + 2 + c);
                cc[c] = b.r(bldhrv::kCooling + 2 + c);
            }
            if (heat[0] < 0.0f) PEAKCK(rs, heat, hc);
            PEAKCK(rs, cool, cc);
            lsBuildingHour(rs);
            // 11-12. The hourly reports' values and statistics.
            hourlyReportsHour(rs);
            if (l.clcflg.i(clcflg::kDesignDayCountdown) <= 0) {
                drv.annualHeating += heat[0];
                drv.annualCooling += cool[0];
                drv.annualEndUse += b.r(bldhrv::kInternalPower);
            }
            // 13.
            drv.hrcntl.setI(hrcntl::kHours1, drv.hrcntl.i(hrcntl::kHours1) + 1);
            drv.hrcntl.setI(hrcntl::kHours2, drv.hrcntl.i(hrcntl::kHours2) + 1);
        }
    }
    // End of day: the day record, on warm-up passes too.
    if (rs.sim.ctrl.i(ctrl::kSaveFiles) != 0) {
        const std::int64_t first = l.bufers.i(3), last = l.bufers.i(4);
        if (last >= first && first > 0) {
            rs.io.writeRecord(rs.unitOf(files::kLoadsHandover), aa.span(first, last - first + 1),
                              static_cast<std::size_t>(last - first + 1) * sizeof(Word));
            ++drv.dayRecords;
        }
    }
    if (drv.onDayRecord) {
        const std::int64_t first = l.bufers.i(3), last = l.bufers.i(4);
        if (last >= first && first > 0)
            drv.onDayRecord(drv.daysSimulated, aa.span(first, last - first + 1), static_cast<std::size_t>(last - first + 1));
    }
}

}  // namespace engine
