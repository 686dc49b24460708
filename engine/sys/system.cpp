// SYSTEM: the HVAC program driver, with INITIALSYS, PLANT_INITIAL, ZEROSYS
// and RUN, and the HVAC section of the design file.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/design_file.h"
#include "engine/fault.h"
#include "engine/hourly.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/psychro.h"
#include "engine/rfg/frame.h"
#include "engine/services.h"
#include "engine/sys/dayloop.h"
#include "engine/sys/books.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

namespace {

using namespace airrec;

constexpr unsigned kInfoBox = 0x2040;

struct Row {
    int row;
    std::int32_t code, slots, pointerWord;
};
constexpr Row kAirRows[] = {{8, 152, 10, summary::kHourlyBuffer}, {9, 114, 59, 0},
                            {10, 10, 291, sys::kHourlyBuffer},   {11, 19, 90, zone::kHourlyBuffer},
                            {13, 151, 0, 0}};
void writeRows(RunState& rs, const Row* rows, std::size_t n) {
    auto& h = rs.sys.hrpsys;
    for (std::size_t k = 0; k < n; ++k) {
        const int w = hrpsys::rowWord(rows[k].row);
        h.setI(w, rows[k].code);
        h.setI(w + 1, rows[k].slots);
        h.setI(w + 2, rows[k].pointerWord);
        h.setI(w + 3, 0);
    }
}

bool selected(const RunState& rs, int k) { return rs.sim.report.i(report::entry(k, 2)) != 0; }

std::int32_t monthLength(const RunState& rs, int m) {
    const std::int32_t n = rs.sim.time.i(time_::kDaysPerMonth + m - 1);
    return n > 0 ? n : time_::kDaysPerMonthTable[static_cast<std::size_t>(m - 1)];
}

void clearWords(RunState& rs, std::int64_t rec, int first, int last) {
    if (rec <= 0 || last < first) return;
    FILLN(rs, Word{}, rec + first, last - first + 1);
}

// The daily plant-load record (FILES word 13): the day tables of the meters
// file (EcoState's dayValues and subHourly, which the meters fill hour by
// hour, METERS mode 42), then cleared for the next day. Per hour the energy
// of each meter of the meter chain in the meter's own unit, then per hour 13
// values of each of the PTRPLT word 95 meters of the electric meter list.
void writePlantLoads(RunState& rs) {
    const auto& pp = rs.plt.ptrplt;
    const std::int32_t c13 = std::max(0, pp.i(ptrplt_air::count(ptrplt_air::kMeterKind)));
    const std::int32_t c95 = std::max(0, pp.i(ptrplt_air::kItems95));
    auto& hourly = rs.eco.dayValues;
    auto& sub = rs.eco.subHourly;
    hourly.resize(static_cast<std::size_t>(24) * static_cast<std::size_t>(c13), 0.0f);
    sub.resize(static_cast<std::size_t>(24) * 13 * static_cast<std::size_t>(c95), 0.0f);
    std::vector<Word> rec;
    rec.reserve(hourly.size() + sub.size());
    for (float v : hourly) rec.push_back(Word::fromR(v));
    for (float v : sub) rec.push_back(Word::fromR(v));
    rs.io.writeRecord(rs.unitOf(files::kPlot), std::span<const Word>(rec));
    std::fill(hourly.begin(), hourly.end(), 0.0f);
    std::fill(sub.begin(), sub.end(), 0.0f);
}

// Once the design is done: the meters of the words that the design reads as
// loop connections (system words 374 and 376, the CHW-LOOP and the CW-LOOP;
// zone words 122-125, the zone's HW-, CHW-, CW- and DHW-LOOP). A system's
// outdoor-unit fans (374) and fans (376) are metered with its auxiliaries
// (375), a zone's lighting, task lighting, equipment and electric source
// (122-125) on its electric meter (126).
void meterLoopWords(RunState& rs) {
    const auto& p = rs.sys.ptrsys;
    auto& aa = rs.aa;
    for (std::int32_t i = 0; i < p.i(ptrsys::kSystems); ++i) {
        const std::int64_t s = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i) * p.i(ptrsys::kSystemLength);
        aa.setI(s + 374, aa.i(s + 375));
        aa.setI(s + 376, aa.i(s + 375));
    }
    for (std::int32_t k = 0; k < p.i(ptrsys::kZones); ++k) {
        const std::int64_t z = p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(k) * p.i(ptrsys::kZoneLength);
        for (int w = 122; w <= 125; ++w) aa.setI(z + w, aa.i(z + zone::kElectricMeter));
    }
}

// The plant's view of the air side (the hooks of rs.plt.airSide a test has
// not installed): schedules (JSCHED, SCHVAL), zones (JZONE), the system
// records, and the zone data records system by system, whose loads the
// meters take every hour.
void installPlantAirSide(RunState& rs) {
    auto& a = rs.plt.airSide;
    if (!a.scheduleIndex) a.scheduleIndex = [](RunState& r, std::int32_t n) { return JSCHED(r, n); };
    if (!a.scheduleValue) a.scheduleValue = [](RunState& r, std::int32_t j) { return SCHVAL(r, j); };
    if (!a.zoneIndex) a.zoneIndex = [](RunState& r, std::int32_t n) { return JZONE(r, n); };
    auto systemRecord = [](const RunState& r, std::int32_t i) {
        const auto& p = r.sys.ptrsys;
        return static_cast<std::int32_t>(p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i) * p.i(ptrsys::kSystemLength));
    };
    if (!a.systems)
        a.systems = [systemRecord](RunState& r) {
            std::vector<std::int32_t> v;
            for (std::int32_t i = 0; i < r.sys.ptrsys.i(ptrsys::kSystems); ++i) v.push_back(systemRecord(r, i));
            return v;
        };
    if (!a.zones)
        a.zones = [systemRecord](RunState& r, std::vector<std::int32_t>& v) {
            const std::int32_t nzd = r.sys.ptrsys.i(ptrsys::kZoneInSystemLength);
            v.clear();
            for (std::int32_t i = 0; i < r.sys.ptrsys.i(ptrsys::kSystems); ++i) {
                const std::int32_t s = systemRecord(r, i);
                const std::int32_t n = r.aa.i(s + sys::kZoneCount), e = r.aa.i(s + sys::kFirstZoneEntry);
                for (std::int32_t j = 0; j < n; ++j) {
                    const std::int32_t z = r.aa.i(e + static_cast<std::int64_t>(j) * nzd + zis::kZone);
                    if (z > 0) v.push_back(z);
                }
            }
        };
}

void writeDesignSection(RunState& rs) {
    namespace hv = design_file::hvac;
    const auto& pp = rs.plt.ptrplt;
    auto& s = rs.sys;
    std::vector<Word> h(static_cast<std::size_t>(hv::kHeaderWords));
    auto at = [&](int w) -> Word& { return h[static_cast<std::size_t>(w - 1)]; };
    at(hv::kKind13Count).setI(pp.i(ptrplt_air::count(ptrplt_air::kMeterKind)));
    at(hv::kKind18Count).setI(pp.i(ptrplt_air::count(ptrplt_air::kKind18)));
    at(hv::kBeps5) = s.beps.w(5);
    at(hv::kBeps6) = s.beps.w(6);
    at(hv::kDesignDayPeriods).setI(s.deshrq.i(air::deshrq::kDesignDays));
    at(hv::kRunPeriods).setI(s.buf.i(air::buf::kPeriodCount));
    for (int k = 0; k < air::buf::kRunPeriodWords; ++k) at(hv::kRunPeriodWords + k) = s.buf.w(1 + k);
    at(hv::kBeps1) = s.beps.w(1);
    at(hv::kBeps2) = s.beps.w(2);
    for (int k = 0; k < holalt::kSize; ++k) at(hv::kHolalt + k) = rs.sim.holalt.w(1 + k);
    at(hv::kTime20) = rs.sim.time.w(time_::kDstOption);
    const int unit = rs.unitOf(files::kDesign);
    rs.io.writeRecord(unit, std::span<const Word>(h));
    // The components of the meter chain, by kind.
    std::int32_t p = pp.i(ptrplt_air::first(ptrplt_air::kMeterKind));
    LoopBound bound("plant component chain of the design file", 1'000'000);
    while (p > 0) {
        bound.tick();
        const std::int32_t kind = rs.aa.i(p + 23);
        if (kind >= 1 && kind <= 5) {
            std::vector<Word> r;
            for (int k = 0; k < 8; ++k) r.push_back(rs.aa.w(p + k));
            const std::int32_t code = kind == 4 ? kind + rs.aa.i(p + 24) - 1 : kind == 5 ? 13 : kind;
            r.push_back(Word::fromI(code));
            // Electric meters (kinds 3 and 5) hold kWh: their factor is the
            // run's Btu-to-kW conversion, whose reciprocal the economics
            // reports as the Btu in one unit of the meter.
            r.push_back(kind == 3 || kind == 5 ? s.miscd.w(miscd::kBtuToKw) : rs.aa.w(p + 26));
            r.push_back(rs.aa.w(p + 27));
            r.push_back(rs.aa.w(p + 28));
            r.push_back(rs.aa.w(p + 25));
            rs.io.writeRecord(unit, std::span<const Word>(r));
        }
        p = rs.aa.i(p + 98);
    }
    const std::int32_t n18 = pp.i(ptrplt_air::count(ptrplt_air::kKind18));
    for (std::int32_t k = 0; k < n18; ++k) {
        const std::int64_t r = pp.i(ptrplt_air::first(ptrplt_air::kKind18)) +
                               static_cast<std::int64_t>(k) * pp.i(ptrplt_air::length(ptrplt_air::kKind18));
        rs.io.writeRecord(unit, std::span<const Word>(rs.aa.span(r, hv::kKind18Words), hv::kKind18Words));
    }
}

// End of the hourly-report output of the program.
void closeHourlyReports(RunState& rs) {
    auto& s = rs.sys;
    const Word end[6] = {Word::fromI(0), Word::fromI(0), Word::fromI(0), Word::fromI(0), Word::fromI(1), Word::fromI(0)};
    rs.io.writeRecord(rs.unitOf(files::kHourly), std::span<const Word>(end, 6));
    if (s.hrpsys.i(hrpsys::kBinaryReports) > 0 && rs.io.isOpen(rs.unitOf(19))) {
        rs.io.writeRecord(rs.unitOf(19), std::span<const Word>(end, 6));
        rs.io.close(rs.unitOf(19));
    }
    if (s.hrpsys.i(hrpsys::kFormattedReports) > 0 && rs.io.isOpen(rs.unitOf(20))) {
        rs.io.writeLine(rs.unitOf(20), " " + fortio::editI(0, 2) + fortio::editI(0, 2) + fortio::editI(0, 2));
        rs.io.close(rs.unitOf(20));
    }
    if (s.hrpsys.i(hrpsys::kLoadsDataOpen) > 0) rs.io.close(rs.unitOf(21));
    const int hp = s.shp.i(air::shp::kHpoutUnit);
    if (s.shp.i(air::shp::kHpoutActive) != 0 && rs.io.isOpen(hp)) {
        rs.io.writeLine(hp, fortio::editI(-1, 5) + fortio::editI(-1, 4) + fortio::editI(-1, 4) + fortio::editI(-1, 4) +
                                fortio::editI(1, 4));
        rs.io.writeLine(hp, " " + fortio::editF(0.0, 13, 2));
    }
}

}  // namespace

void INITIALSYS(RunState& rs) {
    auto& s = rs.sys;
    s.beps.clear(1, 6);
    s.bufers.clear(3, 12);
    s.buf.clear();
    s.desdat.clear();
    s.deshrq.clear();
    s.dhwdat.clear();
    s.dsctrl.clear();
    s.dsystd.clear();
    s.enduse.clear();
    s.farray.clear();
    s.fzzz1.clear();
    s.fzzz2.clear();
    s.fzzz3.clear();
    s.fzzz4.clear();
    s.fzzz5.clear();
    s.hrcnt.clear();
    s.hrpsys.clear();
    s.sumbuf.clear();
    s.ssresy.clear();
    rs.lds.locald.clear();
    s.miscd.clear(1, 800);
    s.nvndat.clear();
    s.piudat.clear();
    s.plantd.clear();
    s.ptrsys.clear();
    s.rsvvtd.clear();
    s.reprt1.clear(1, 1);
    s.shp.clear();
    s.shpz.clear();
    s.sspReport.clear();
    s.systd.clear();
    s.ddsdat.clear();
    s.rqlsch.clear();
    s.tromwl.clear();
    s.zoned.clear();
    s.wsedat.clear();
    s.hourlyReportHours.clear();
    s.duplicateZones = 0;
    writeRows(rs, kAirRows, std::size(kAirRows));
    s.hrpsys.setI(hrpsys::kLoadsDataSlots, 0);
    s.hrpsys.setI(hrpsys::kLoadsDataOpen, 0);
}

void RUN(RunState& rs) {
    auto& t = rs.sim.time;
    const auto& r = rs.sys.runtim;
    const std::int32_t d = IDOYR(rs, r.i(air::runtim::kBeginMonth), r.i(air::runtim::kBeginDay));
    t.setI(time_::kDayCounter, d);
    t.setI(time_::kDayOfWeek, IDOWK(r.i(air::runtim::kBeginYear), d));
}

void ZEROSYS(RunState& rs, int mode) {
    auto& aa = rs.aa;
    auto& s = rs.sys;
    const auto& p = s.ptrsys;
    const bool run = mode == 3 || mode == 4;
    // 1-2. The building HVAC summary record.
    const std::int32_t sum = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    clearWords(rs, sum, summary::kMonthFirst, run ? summary::kRunLast : summary::kMonthLast);
    if (run) {
        clearWords(rs, sum, summary::kRunExtra, summary::kRunExtra + 1);
        s.ssresy.setR(air::ssresy::kRandom, 0.5f);
        if (mode == 3) clearWords(rs, sum, summary::kFirstRunExtra, summary::kFirstRunExtra);
        // The run's unmet-load hours lie past the run words: without this the
        // design days' hours were counted into the year.
        clearWords(rs, sum, books::building::kRunUnmetHours, books::building::kRunUnmetHours);
    }
    const float pressure = s.miscd.r(miscd_air::kBldgP) > 0.0f ? s.miscd.r(miscd_air::kBldgP) : 29.92f;
    const std::int32_t nsys = p.i(ptrsys::kSystems);
    for (int i = 1; i <= nsys; ++i) {
        const std::int64_t sy = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kSystemLength);
        const std::int32_t sub1 = aa.i(sy + sys::kSubRecord1), sub2 = aa.i(sy + sys::kSubRecord2);
        // 3. The system.
        clearWords(rs, sy, sys::kMonthFirst, run ? sys::kRunLast : sys::kMonthLast);
        if (sub1 > 0) {
            const std::int32_t len = s.bufers.i(air::bufers::kBuildingLength);
            const int lead = std::max(0, len / 2 - 1);
            const int total = std::min(len, lead + (run ? 4 : 2));
            if (total > 0) clearWords(rs, sub1, 0, total - 1);
        }
        // The evaporative/desiccant record: month words 0-5, and at a run's
        // start the run words 6-11 too.
        if (const std::int32_t u = aa.i(sy + sys::kSupplementary); u > 0)
            clearWords(rs, u, 0, run ? sys::kSupplementaryLength - 1 : 5);
        if (run && sub2 > 0) clearWords(rs, sub2, 0, 7 + 14 * 24 + (selected(rs, 25) ? 1 : 0) - 1);
        if (run && selected(rs, 29)) {
            clearWords(rs, sy, sys::kSsn, sys::kSsn + sys::kSsnWords - 1);
            const float d[8] = {70, 45, 80, 67, 54, 80, 65, 54};
            for (int k = 0; k < 8; ++k) aa.setR(sy + sys::kSsnDefaults + k, d[k]);
        }
        // 4-5. Its zones.
        const std::int32_t nz = aa.i(sy + sys::kZoneCount);
        for (int j = 1; j <= nz; ++j) {
            const std::int64_t e = aa.i(sy + sys::kFirstZoneEntry) + static_cast<std::int64_t>(j - 1) * p.i(ptrsys::kZoneInSystemLength);
            const std::int64_t z = aa.i(e + zis::kZone);
            if (mode >= 2) {
                if (run && selected(rs, 30)) clearWords(rs, e, zis::kSso, zis::kSso + zis::kSsoWords - 1);
                const float ti = aa.r(z + zone::kInitialTemperature);
                const std::int32_t storage = aa.i(e + zis::kStorage);
                const std::int32_t links = aa.i(e + zis::kWallLinkCount), list = aa.i(e + zis::kWallLinks);
                if (storage > 0) {
                    clearWords(rs, storage, 0, 7);
                    for (int k = 8; k <= 12; ++k) aa.setR(storage + k, ti);
                } else if (links > 0 && list > 0) {
                    for (int k = 0; k < links; ++k) {
                        const std::int32_t r = aa.i(list + k);
                        if (r <= 0) continue;
                        clearWords(rs, r, 0, 3);
                        for (int w = 4; w <= 6; ++w) aa.setR(r + w, ti);
                    }
                } else {
                    clearWords(rs, e, zis::kHeatFlows, zis::kHeatFlows + 11);
                    clearWords(rs, e, zis::kHistory, zis::kHistory + 2);
                }
                for (int k = 0; k < 5; ++k) aa.setR(e + zis::kTemperatures + k, ti);
                // The zone temperature the hour's load line starts from (now
                // and two hours back): a period starts from the initial
                // temperature, not from where the last period left the zone
                // (a summer design day's sunspace carried 100 F into the
                // winter design day's first night).
                for (int k = 0; k < 3; ++k) aa.setR(e + zis::kTemperature + k, ti);
                // The sunspace correction's conduction term three hours back.
                aa.setR(e + frame::zisw::kSsBack3, 0.0f);
                const float w = WFUNC(ti, 50.0f, pressure);
                aa.setR(e + zis::kHumidity, w);
                aa.setR(e + zis::kHumidity + 1, w);
                for (int k = 1; k <= 16; ++k) s.tromwl.setR(k, ti);
                aa.setR(e + zis::kPeak80, 80.0f);
                aa.setR(e + zis::kPeak67, 67.0f);
                clearWords(rs, e, zis::kCleared, zis::kCleared + 1);
                aa.setR(sy + sys::kHumidityRatio, 0.008f);
                aa.setR(sy + sys::kSetPoint, 78.0f);
                aa.setR(e + zis::kFractions, 1.0f);
                aa.setR(e + zis::kFractions + 1, 1.0f);
                clearWords(rs, e, zis::kFlags, zis::kFlags + 1);
            }
            clearWords(rs, e, zis::kMonthFirst, run ? zis::kRunLast : zis::kMonthLast);
            aa.setR(e + zis::kMinTracker, -888.0f);
            aa.setR(e + zis::kMaxTracker, 888.0f);
        }
        // 6. System state at a period start.
        // The plant's coils and the refrigerant coils own words 1013-1055
        // from their set-up on (connection flag, node lists, refrigerant
        // nodes, flow limit): a period start leaves them alone, or an air
        // handler would lose its coils' nodes after the set-up made them.
        if (mode >= 2) {
            auto own = [](int w) { return w < sys::kPlantCoilFirst || w > sys::kPlantCoilLast; };
            auto setR = [&](int w, float v) {
                if (own(w)) aa.setR(sy + w, v);
            };
            auto clear = [&](int first, int last) {
                for (int w = first; w <= last; ++w)
                    if (own(w)) clearWords(rs, sy, w, w);
            };
            setR(sys::kFraction, 1.0f);
            setR(sys::kHumidity, 0.008f);
            setR(sys::kHumidity + 1, 0.008f);
            clear(sys::kControlWords, sys::kControlWords + 7);
            if (own(sys::kStateFlag)) aa.setI(sy + sys::kStateFlag, 1);
            clear(sys::kStateFlag + 1, sys::kStateFlag + sys::kStateWords);
        }
    }
    // The sunspace slots' published temperatures, the coupled zones'
    // correction histories and the common walls start each period at rest.
    if (mode >= 2) sunspaceAtRest(rs);
    booksZero(rs, mode);
    // 7.
    s.rsvvtd.setR(air::rsvvtd::kCoolingShare, 1.0f);
    s.rsvvtd.setR(air::rsvvtd::kHeatingShare, 1.0f);
}

void SYSTEM(RunState& rs) {
    auto& s = rs.sys;
    auto& t = rs.sim.time;
    auto& ctrl = rs.sim.ctrl;
    // 1.
    INIT0(rs, 1024);
    if (rs.status() != 0) {
        MESSAGEBOX(rs, "Errors during HVAC simulation setup - ABORTING", "HVAC Errors", kInfoBox);
        return;
    }
    // 2.
    INITIALSYS(rs);
    PLANT_INITIAL(rs);
    REFRIGERATION_INITIAL(rs);
    XFC_INITIAL(rs);
    installSystemTypes(rs);
    installPlantAirSide(rs);
    // The refrigeration components' schedules (defrost, auxiliary power,
    // set-points, resets) read the run's schedules of the hour.
    installRefrigerationSchedules(rs);
    READSS(rs);
    if (rs.status() != 0) {
        MESSAGEBOX(rs, "Errors during HVAC simulation setup - ABORTING", "HVAC Errors", kInfoBox);
        return;
    }
    meterLoopWords(rs);
    // 3.
    XFC_STATISTICS(rs, 119);
    XFC_REPORTS(rs, 54);
    if (rs.sim.report.i(report::entry(1, 2)) == 1) SVA(rs);
    if (rs.sim.report.i(report::entry(2, 2)) > 0) SVB(rs);
    // 4.
    if (rs.sim.report.i(report::entry(15, 2)) == 1) {
        ctrl.setI(ctrl::kReportFlag, s.ptrsys.i(ptrsys::kReportCount));
        return;
    }
    // 5.
    auto& hs = rs.hrp.hrpsta;
    hs.clear(1, 20);
    const auto& h = s.hrpsys;
    hs.setI(1, s.ptrsys.i(ptrsys::kFirstHourlyReport));
    hs.setI(2, h.i(208));
    hs.setI(3, s.ptrsys.i(ptrsys::kHourlyReportLength));
    // Per destination class: the first and last word of its value area and
    // its number of values (the hour record's count), as the set-up of the
    // hourly reports left them.
    hs.setI(hrpsta::kFirstValue, h.i(hrpsys::kClassFirst));
    hs.setI(hrpsta::kLastValue, h.i(hrpsys::kClassLast));
    hs.setI(hrpsta::kValuesPerHour, h.i(hrpsys::kClassValues));
    hs.setI(hrpsta::kSummaryBuffers, s.sumbuf.i(air::sumbuf::kFirst));
    hs.setI(10, h.i(hrpsys::kStatistics));
    hs.setI(11, h.i(hrpsys::kBinaryReports));
    hs.setI(hrpsta::kExportFirst, h.i(hrpsys::kClassFirst + 1));
    hs.setI(hrpsta::kExportLast, h.i(hrpsys::kClassLast + 1));
    hs.setI(hrpsta::kExportCode, h.i(hrpsys::kClassValues + 1));
    hs.setI(16, h.i(hrpsys::kFormattedReports));
    hs.setI(17, h.i(hrpsys::kClassFirst + 2));
    hs.setI(18, h.i(hrpsys::kClassLast + 2));
    hs.setI(19, h.i(hrpsys::kClassValues + 2));
    rs.sim.weath.w(16) = s.miscd.w(miscd_air::kBldgP);
    // A system type without a routine in this build stops the run here.
    if (!checkSystemTypes(rs)) return;
    // 6.
    const std::int32_t nrun = s.buf.i(air::buf::kPeriodCount);
    const std::int32_t nd = s.deshrq.i(air::deshrq::kDesignDays);
    const std::int32_t nhrp = s.ptrsys.i(ptrsys::kHourlyReports);
    LoopBound days("HVAC simulation days", 15LL * 400 * 200);
    for (std::int32_t period = 1; period <= nrun && rs.status() == 0; ++period) {
        s.buf.setI(air::buf::kCurrentPeriod, period);
        auto f = [&](int k) { return s.buf.i(air::buf::periodWord(period, k)); };
        s.runtim.setI(air::runtim::kBeginMonth, f(0));
        s.runtim.setI(air::runtim::kBeginDay, f(1));
        s.runtim.setI(air::runtim::kBeginYear, f(2));
        s.runtim.setI(air::runtim::kEndMonth, f(3));
        s.runtim.setI(air::runtim::kEndDay, f(4));
        s.runtim.setI(air::runtim::kEndYear, f(5));
        s.deshrq.setI(air::deshrq::kPass, 0);
        s.deshrq.setI(air::deshrq::kWarmups, 7);
        if (nhrp > 0) {
            const std::int32_t n = rs.hrp.nhrshr.i(97);
            std::int64_t w = s.sumbuf.i(air::sumbuf::kFirst);
            if (w > 0 && n > 0)
                for (int level = 0; level < 3; ++level) {
                    FILLN(rs, Word::fromR(9.0e15f), w, n);
                    FILLN(rs, Word::fromR(-9.0e15f), w + n, n);
                    FILLN(rs, Word::fromR(0.0f), w + 2LL * n, n);
                    w += 3LL * n;
                }
        }
        const bool design = period <= nd;
        s.deshrq.setI(air::deshrq::kDesignPeriod, design ? period : 0);
        s.ptrsys.setI(ptrsys::kSchedules, -std::abs(s.ptrsys.i(ptrsys::kSchedules)));
        RUN(rs);
        const int zmode = period == 1 ? 3 : period == nd + 1 ? 4 : 2;
        ZEROSYS(rs, zmode);
        if (zmode >= 3) s.hrcnt.setI(air::hrcnt::kRunHours, 0);
        const std::int32_t y0 = s.runtim.i(air::runtim::kBeginYear), y1 = s.runtim.i(air::runtim::kEndYear);
        bool stop = false;
        for (std::int32_t y = y0; y <= y1 && !stop; ++y) {
            t.setI(time_::kYear, y);
            const int m0 = y == y0 ? s.runtim.i(air::runtim::kBeginMonth) : 1;
            const int m1 = y == y1 ? s.runtim.i(air::runtim::kEndMonth) : 12;
            for (int m = m0; m <= m1 && !stop; ++m) {
                t.setI(time_::kMonth, m);
                s.hrcnt.setI(air::hrcnt::kMonthHours, 0);
                const int d0 = (y == y0 && m == m0) ? s.runtim.i(air::runtim::kBeginDay) : 1;
                const int d1 = (y == y1 && m == m1) ? s.runtim.i(air::runtim::kEndDay) : monthLength(rs, m);
                s.hrcnt.setI(air::hrcnt::kFirstDay, d0);
                s.hrcnt.setI(air::hrcnt::kLastDay, d1);
                s.hrcnt.setI(air::hrcnt::kFirstMonth, m0);
                s.hrcnt.setI(air::hrcnt::kLastMonth, m1);
                for (int d = d0; d <= d1; ++d) {
                    days.tick();
                    t.setI(time_::kDay, d);
                    DAYCLS(rs);
                    if (rs.status() != 0) {
                        stop = true;
                        break;
                    }
                    if (!design && ctrl.i(ctrl::kSaveFiles) == 1) writePlantLoads(rs);
                    t.setI(time_::kDayCounter, t.i(time_::kDayCounter) + 1);
                    t.setI(time_::kDayOfWeek, t.i(time_::kDayOfWeek) % 7 + 1);
                }
                // 6.7 End of month.
                REPOUT(rs, 0, design ? 1 : 0);
                if (rs.status() != 0) {
                    stop = true;
                    break;
                }
                ZEROSYS(rs, 1);
                if (!design) {
                    plantStatistics(rs, 45);
                    XFC_STATISTICS(rs, 45);
                    XFC_REPORTS(rs, 55);
                    XFC_STATISTICS(rs, 44);
                }
            }
        }
        if (!stop && period == nd) REPOUT(rs, 1, 1);
    }
    // 7. End of run (also after an error or a cancel in the day loop).
    const std::int32_t status = rs.status();
    rs.setStatus(0);
    REPOUT(rs, 1, 0);
    allComponents(rs, 47);
    plantStatistics(rs, 47);
    XFC_STATISTICS(rs, 47);
    // BEPS: the shares of the run's hours with some zone outside its
    // throttling range and with some plant load not satisfied, in per cent.
    {
        const auto& m = s.books.missed;
        const float hours = static_cast<float>(std::max(m.hours, 1));
        s.beps.setR(beps::kCopied1, 100.0f * static_cast<float>(m.zoneHours) / hours);
        s.beps.setR(beps::kCopied2, 100.0f * static_cast<float>(m.plantHours) / hours);
    }
    XFC_REPORTS(rs, 57);
    XFC_REPORTS(rs, 58);
    XFC_STATISTICS(rs, 46);
    XFC_REPORTS(rs, 59);
    if (rs.status() == 0) rs.setStatus(status);
    // 8.
    std::int64_t total = 0;
    s.hourlyReportHours.clear();
    if (nhrp > 0) {
        closeHourlyReports(rs);
        std::int64_t r = s.ptrsys.i(ptrsys::kFirstHourlyReport);
        const std::int32_t len = s.ptrsys.i(ptrsys::kHourlyReportLength);
        for (std::int32_t k = 0; k < nhrp; ++k) {
            // The reports of the program's hourly file: the printed ones and
            // those kept for the result reader only.
            const std::int32_t destination = rs.aa.i(r + 8);
            if (destination < 3 || destination == airrec::kHourlyReportResultFileOnly) {
                s.hourlyReportHours.push_back(rs.aa.i(r + 2));
                total += rs.aa.i(r + 2);
            }
            r += len + rs.aa.i(r + 46);
        }
        if (selected(rs, 34)) DUMPIT(rs, "NHRSHR", &rs.hrp.nhrshr.w(1), nhrshr::kSize);
    }
    // 9.
    writeDesignSection(rs);
    // 10.
    std::int32_t hourly = (nhrp == 0 || total == 0) ? 0 : s.hrpsys.i(hrpsys::kStepFlag);
    if (s.shp.i(air::shp::kHpoutActive) != 0 && s.hrpsys.i(hrpsys::kStepFlag) == 1 && nhrp > 0 &&
        rs.aa.i(s.ptrsys.i(ptrsys::kFirstHourlyReport) + 2) == 0)
        hourly = 0;
    ctrl.setI(ctrl::kHourlyFlag, hourly);
    ctrl.setI(ctrl::kReportFlag, s.ptrsys.i(ptrsys::kReportCount));
}

}  // namespace engine
