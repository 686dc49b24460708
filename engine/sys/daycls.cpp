// DAYCLS: one calendar day of the HVAC program. Day set-up (day type,
// daylight saving, schedules, the loads day record), then for each hour the
// zone inputs, the first system pass (availability, fan schedules, set-points,
// optimum start, the fans-off pass), the plant's pre-pass, the second system
// pass (air factors, the hour's blocks, infiltration, precooling, alternate
// operating modes, the system-type dispatch) and the plant's hour; the first
// day of a period runs seven warm-up passes before the pass that counts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "engine/sys/books.h"
#include "engine/sys/dayloop.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace {

using namespace air::loop;
namespace ar = airrec;

constexpr unsigned kErrorBox = 0x2010;
// The type names of the system-type table (codes 1-32).
constexpr const char* kTypeNames[33] = {
    "",      "SUM",   "SZRH",  "MZS",    "DDS",      "SZCI",  "UVT",    "UHT",    "FPH",    "FC",     "",
    "IU",    "",      "VAVS",  "RHFS",   "HP",       "HVSYS", "RESYS",  "CBVAV",  "PSZ",    "PMZS",   "PVAVS",
    "PTAC",  "PIU",   "FNSYS1", "PTSGD", "EVAP-COOL", "RESVVT", "PVVT", "RESYS2", "SYS-30", "SYS-31", "SYS-32"};

// Strips the blanks and NULs that pad the fixed-width name words, so the name joins cleanly into a
// message; a name made of padding alone comes back empty.
std::string trimmedName(const RunState& rs, std::int64_t rec) {
    std::string s = rs.aa.txt(rec, ar::kNameWords);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// A zero hook word means no function is attached. The code tells the function which point of the
// hour called it: DAYCLS passes 1, 2, 5 and 6 once an hour, secondPass passes 3 and 4 once per
// system.
void callHook(RunState& rs, int word, float code) {
    const std::int32_t fp = rs.sys.fnsys.i(word);
    if (fp != 0) FINTS(rs, fp, code);
}
// Takes the hook from a word of a zone or system record instead of the program-wide table. For a
// system, code 0 comes just before its routine and code 1 after the hour's results are in.
void callRecordHook(RunState& rs, std::int64_t word, float code) {
    const std::int32_t fp = rs.aa.i(word);
    if (fp != 0) FINTS(rs, fp, code);
}

// The loop state of system i (PTRSYS), and the record index.
std::int64_t setSystem(RunState& rs, std::int32_t i) {
    // Publishes the system in the shared loop state, which setZone and the system routines depend
    // on, so it must run first in either pass. Systems count from 1: with a first record at 1000
    // and a length of 900, system 3 starts at 2800. The stored type is the dispatch code, so a
    // system of type 29 appears as 19.
    auto& p = rs.sys.ptrsys;
    const std::int64_t sy = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kSystemLength);
    p.setI(ptrsys::kCurrentSystem, static_cast<std::int32_t>(sy));
    p.setI(ptrsys::kSystemNumber, i);
    p.setI(ptrsys::kSystemType, dispatchCode(rs.aa.i(sy + ar::sys::kType)));
    p.setI(ptrsys::kSystemZones, rs.aa.i(sy + ar::sys::kZoneCount));
    p.setI(ptrsys::kFirstZoneInSystem, rs.aa.i(sy + ar::sys::kFirstZoneEntry));
    return sy;
}
// The loop state of zone j of the current system; the zone-in-system index.
std::int64_t setZone(RunState& rs, std::int32_t j) {
    // Needs setSystem first, since it steps from the current system's first zone entry. The zone
    // index it stores can be zero or negative for an entry without a zone, so callers test it
    // before they read zone words.
    auto& p = rs.sys.ptrsys;
    const std::int64_t e = p.i(ptrsys::kFirstZoneInSystem) + static_cast<std::int64_t>(j - 1) * p.i(ptrsys::kZoneInSystemLength);
    p.setI(ptrsys::kCurrentZoneInSystem, static_cast<std::int32_t>(e));
    p.setI(ptrsys::kZoneNumber, j);
    p.setI(ptrsys::kCurrentZone, rs.aa.i(e + ar::zis::kZone));
    return e;
}

bool inList(std::int32_t type, std::initializer_list<int> l) {
    return std::find(l.begin(), l.end(), type) != l.end();
}

// A day record of the loads hourly results file that cannot be read.
void loadsFileError(RunState& rs, const std::string& detail) {
    // The heading and the box are the same for a damaged, missing or short record; the detail line
    // tells the cases apart. The error status set at the end is what makes DAYCLS stop, through
    // the false that readLoadsDay returns.
    MSGSIM(rs, -1);
    listing(rs, " ****** EOF ON LOADS FILE IN SYSTEMS ******");
    if (!detail.empty()) messageLine(rs, detail);
    MESSAGEBOX(rs, "Errors reading LOADS results - ABORTING", "DAYCLS Errors", kErrorBox);
    rs.setStatus(wctrl::kErrors);
}

// 1.4 One day record of the loads program into the building buffer.
bool readLoadsDay(RunState& rs) {
    // Runs once in each pass of DAYCLS, warm-up passes included. On false the error has already
    // been reported and the status set, so the caller just returns.
    auto& s = rs.sys;
    const int unit = rs.unitOf(files::kLoadsHandover);
    const std::int64_t first = s.bufers.i(air::bufers::kBuilding);
    const std::int64_t words = s.bufers.i(air::bufers::kBuildingWords);
    const std::string file = rs.io.fileName(unit).empty() ? "the loads hourly results file" : rs.io.fileName(unit);
    std::vector<Word> rec;
    bool ok = false;
    try {
        // Two failures are kept apart here: an exception means the record is damaged, a plain
        // false means the file has no further record.
        ok = rs.io.readRecord(unit, rec);
    } catch (const fortio::IoError& e) {
        loadsFileError(rs, " Damaged day record of " + file + ": " + e.what());
        return false;
    }
    if (!ok) {
        loadsFileError(rs, " " + file + " ends before this day's record");
        return false;
    }
    // Without a building buffer there is nowhere to copy to, and this counts as success. The test
    // comes after the read, so the record has been taken from the file in this case too.
    if (words <= 0 || first <= 0) return true;
    // A record longer than the buffer is accepted and its tail ignored: with a 500-word buffer,
    // 520 words pass and the first 500 are copied, while 480 words stop the run.
    if (static_cast<std::int64_t>(rec.size()) < words) {
        loadsFileError(rs, " The day record of " + file + " holds " + std::to_string(rec.size()) +
                               " words; the loads buffer needs " + std::to_string(words));
        return false;
    }
    std::copy_n(rec.data(), static_cast<std::size_t>(words), rs.aa.span(first, words));
    return true;
}

// The zones of the current system examined by the fans-off pass.
void fansOffPass(RunState& rs, std::int64_t sy) {
    // Decides whether an hour with both fans off must run them after all. It estimates where each
    // examined zone would drift without system air and turns the result into cooling demand (1),
    // heating demand (-1) and fan words, which firstPass then stores in the system record.
    auto& aa = rs.aa;
    auto& s = rs.sys;
    const std::int32_t nc = aa.i(sy + ar::sys::kNightCycle);
    // The reset value has to be in place before the zone loop, because freeFloating reads it for
    // zones with heating kind 2. It stays zero when heating is unavailable.
    s.systd.setR(systd::kReset, 0.0f);
    if (aa.i(sy + ar::sys::kBaseboardResetSchedule) > 0 && s.systd.r(systd::kHeat) != 0.0f)
        s.systd.setR(systd::kReset, DRSVAL(rs, static_cast<std::int32_t>(sy + ar::sys::kBaseboardResetSchedule)));
    // Night-cycle option 2 lets the first zone decide for the whole system; option 1 looks at all
    // its zones. A system without zones gives an empty loop and so no demand.
    const std::int32_t nz = nc == 2 ? std::min(1, s.ptrsys.i(ptrsys::kSystemZones)) : s.ptrsys.i(ptrsys::kSystemZones);
    for (std::int32_t j = 1; j <= nz; ++j) {
        const std::int64_t e = setZone(rs, j);
        const std::int64_t z = aa.i(e + ar::zis::kZone);
        if (z <= 0 || aa.i(z + ar::zone::kType) != 1) continue;
        bool heated = false;
        // The first estimate leaves out heating of kind 1. A zone that is too warm asks for
        // cooling and is done, so one zone cannot ask for both: with a cooling set-point of 78 and
        // a half range of 1, a drift to 79.5 exceeds 79 and sets the demand.
        float tf = freeFloating(rs, false, heated);
        s.zoned.setR(zoned::kFloating, tf);
        const float half = aa.r(z + zd::kHalfRange);
        if (tf > aa.r(e + ar::zis::kCoolingSetPoint) + half) {
            s.systd.setR(systd::kCoolDemand, 1.0f);
            continue;
        }
        // Before the cold test, a zone with heating kind 1 is estimated again with that heating
        // counted in, so the fan is not started for a zone its own heater can hold.
        if (aa.i(z + zd::kHeatingKind) == 1) tf = freeFloating(rs, true, heated);
        if (tf < aa.r(e + ar::zis::kHeatingSetPoint) - half) s.ddsdat.setR(ddsdat::kHeatDemand, -1.0f);
    }
    // A fan word of -1 means the fan may not be cycled on, so the demand that would start it is
    // dropped before the fans are decided. With two fans, each word blocks its own demand.
    float fan = s.systd.r(systd::kFan), fan2 = s.ddsdat.r(ddsdat::kFan);
    if (fan == -1.0f) s.systd.setR(systd::kCoolDemand, 0.0f);
    if (fan2 == -1.0f) s.ddsdat.setR(ddsdat::kHeatDemand, 0.0f);
    const float cd = s.systd.r(systd::kCoolDemand), hd = s.ddsdat.r(ddsdat::kHeatDemand);
    // With two separate fans, heating demand starts the second fan and cooling demand the main
    // one.
    if (aa.i(sy + ar::sys::kKind) == 2 && aa.i(sy + sysw::kTwoFanRule) != 2) {
        if (hd != 0.0f) fan2 = 1.0f;
        if (cd != 0.0f) fan = 1.0f;
    } else {
        // Here either demand starts both fan words together, which keeps them equal for a system
        // with a single fan.
        if (cd != 0.0f || hd != 0.0f) {
            fan = 1.0f;
            fan2 = fan;
        }
        // Without cooling demand this word takes over the heating demand, so its sign alone tells
        // the need: 1 for cooling, -1 for heating, 0 for neither.
        if (cd == 0.0f) s.systd.setR(systd::kCoolDemand, hd);
    }
    // The -1 marker has done its work once the demands are settled; it becomes a plain 0 so that
    // the fan reads as off from here on.
    if (fan == -1.0f) fan = 0.0f;
    if (fan2 == -1.0f) fan2 = 0.0f;
    s.systd.setR(systd::kFan, fan);
    s.ddsdat.setR(ddsdat::kFan, fan2);
}

// 2.8 The first system pass for system i at hour `hour`.
void firstPass(RunState& rs, std::int32_t i) {
    // Works out availability, fans and zone set-points for one system and leaves them in its
    // records. The shared blocks are reused by the next system, so what secondPass needs must be
    // stored in the record at the end. The hour's weather and schedule hour must already be set.
    auto& aa = rs.aa;
    auto& s = rs.sys;
    const std::int64_t sy = setSystem(rs, i);
    const float db = rs.sim.weath.r(wth::kDryBulb);
    // Everything starts available with no demand, so a system without schedules runs freely and
    // the tests below need to handle just the cases that switch something off.
    s.systd.setR(systd::kFan, 1.0f);
    s.systd.setR(systd::kHeat, 1.0f);
    s.systd.setR(systd::kCool, 1.0f);
    s.ddsdat.setR(ddsdat::kFan, 1.0f);
    s.systd.setR(systd::kCoolDemand, 0.0f);
    s.ddsdat.setR(ddsdat::kHeatDemand, 0.0f);
    // A schedule value of 0 turns heating off, 1 leaves it on, and a value above 1 is an outdoor
    // temperature limit: with 65, heating is off at 70 outdoors and on at 60.
    if (const std::int32_t j = aa.i(sy + ar::sys::kHeatingSchedule); j > 0) {
        const float v = SCHVAL(rs, j);
        if (v == 0.0f || (v > 1.0f && db > v)) s.systd.setR(systd::kHeat, 0.0f);
    }
    // The mirror of the heating rule: with a value of 55, cooling is off at 50 outdoors and on at
    // 60.
    if (const std::int32_t j = aa.i(sy + ar::sys::kCoolingSchedule); j > 0) {
        const float v = SCHVAL(rs, j);
        if (v == 0.0f || (v > 1.0f && db < v)) s.systd.setR(systd::kCool, 0.0f);
    }
    const std::int32_t fs = aa.i(sy + ar::sys::kFanSchedule);
    const float fv = fs > 0 ? SCHVAL(rs, fs) : 1.0f;
    if (fs > 0) {
        // While the start flag is set, the schedule cannot switch the fan off. The first hour in
        // which the schedule itself is positive clears the flag, and from that hour the zones
        // return to their normal set-points below.
        if (aa.i(sy + sysw::kStartFlag) != 0) {
            if (fv > 0.0f) aa.setI(sy + sysw::kStartFlag, 0);
        } else if (fv <= 0.0f) {
            // A value of -1 is kept as it is, because fansOffPass reads it as a ban on cycling.
            // Other values at or below zero, -999 included, become a plain 0.
            s.systd.setR(systd::kFan, fv == -1.0f ? -1.0f : 0.0f);
            if (fv == -999.0f) {
                // Look ahead from the next hour, at most six hours, before hour 24.
                const std::int32_t sh = rs.sim.time.i(time_::kScheduleHour);
                // The value -999 asks for an optimum start. At schedule hour 5 the loop looks at
                // hours 6 to 11; if hour 7 is the first with a positive value, OPSTRT gets 2, the
                // hours left until then. At hour 20 it stops after hour 23.
                for (int k = 1; k <= 6 && sh + k < 24; ++k) {
                    if (aa.r(static_cast<std::int64_t>(aa.i(fs)) + sh + k) > 0.0f) {
                        OPSTRT(rs, k);
                        break;
                    }
                }
            }
        }
    }
    // The second fan.
    if (aa.i(sy + ar::sys::kKind) == 2) {
        const std::int32_t hs = aa.i(sy + sysw::kSecondFanSchedule);
        const float v = hs > 0 ? SCHVAL(rs, hs) : 1.0f;
        float m;
        // A second-fan value of -999 follows the main fan's optimum start: it gives 1 if the main
        // schedule also reads -999 and that fan has been turned on. Values 0, 1 and -1 are used
        // directly; others are an outdoor limit, so 60 gives off at 65 and on at 55.
        if (v == -999.0f) m = (fs > 0 && fv == -999.0f && s.systd.r(systd::kFan) == 1.0f) ? 1.0f : 0.0f;
        else if (v == 0.0f || v == 1.0f || v == -1.0f) m = v;
        else m = db > v ? 0.0f : 1.0f;
        s.ddsdat.setR(ddsdat::kFan, m);
    } else {
        // A system with one fan carries the same word twice, so tests on both fans, such as the
        // one for the fans-off pass, work for either kind of system.
        s.ddsdat.setR(ddsdat::kFan, s.systd.r(systd::kFan));
    }
    // Zone set-points of the hour.
    const bool starting = aa.i(sy + sysw::kStartFlag) != 0;
    const std::int32_t nz = s.ptrsys.i(ptrsys::kSystemZones);
    for (std::int32_t j = 1; j <= nz; ++j) {
        const std::int64_t e = setZone(rs, j);
        const std::int64_t z = aa.i(e + ar::zis::kZone);
        if (z <= 0) continue;
        const float off = aa.r(z + zd::kHalfRange);
        float h, c;
        // During an early start the targets are moved inward by half the range: a heating target
        // of 70 with a half range of 1 gives 71, so the band around the set-point begins at the
        // target itself.
        if (starting) {
            h = aa.r(e + zw::kHeatTarget) + off;
            c = aa.r(e + zw::kCoolTarget) - off;
        } else {
            const std::int32_t hs = aa.i(z + zd::kHeatSchedule), cs = aa.i(z + zd::kCoolSchedule);
            // A missing schedule gives a set-point far outside real temperatures, so that side
            // makes no demand.
            h = hs > 0 ? SCHVAL(rs, hs) : -999.0f;
            c = cs > 0 ? SCHVAL(rs, cs) : 999.0f;
        }
        // The heating and cooling bands may not overlap. With set-points 72 and 73 and a half
        // range of 1, 73 < 72 fails, so both are spread around the middle, 72.5, to 71.5 and 73.5,
        // and the bands just touch.
        if (!(h + off < c - off)) {
            const float mid = 0.5f * (h + c);
            h = mid - off;
            c = mid + off;
        }
        aa.setR(e + ar::zis::kHeatingSetPoint, h);
        aa.setR(e + ar::zis::kCoolingSetPoint, c);
    }
    // The fans-off pass.
    const std::int32_t nc = aa.i(sy + ar::sys::kNightCycle);
    // This must follow the zone loop, since it compares the drift with the set-points just stored.
    // Both fan words have to be at or below zero, so one running fan is enough to skip it.
    if (s.systd.r(systd::kFan) <= 0.0f && s.ddsdat.r(ddsdat::kFan) <= 0.0f && (nc == 1 || nc == 2)) fansOffPass(rs, sy);
    // These words are the hand-over to secondPass. By the time that runs, the shared blocks have
    // been overwritten by the other systems' first passes.
    aa.setR(sy + ar::sys::kHeatOn, s.systd.r(systd::kHeat));
    aa.setR(sy + ar::sys::kCoolOn, s.systd.r(systd::kCool));
    aa.setR(sy + ar::sys::kFanOn, s.systd.r(systd::kFan));
    aa.setR(sy + ar::sys::kHotDeckFan, s.ddsdat.r(ddsdat::kFan));
    aa.setR(sy + sysw::kCoolDemand, s.systd.r(systd::kCoolDemand));
    aa.setR(sy + sysw::kHeatDemand, s.ddsdat.r(ddsdat::kHeatDemand));
}

// Words of mode (a) saved around the hourly routine.
constexpr int kModeWords[] = {74, 75, 76, 77, 98, 100, 103, 107, 109, 142, 147, 778, 895};
// An undo log for words of the big array. It copies raw words, so integers and reals survive
// alike, and each save must come before the write it protects.
struct Saved {
    std::vector<std::pair<std::int64_t, Word>> words;
    void save(const RunState& rs, std::int64_t w) { words.emplace_back(w, rs.aa.w(w)); }
    void restore(RunState& rs) {
        // Going backwards matters when a word was saved twice: the oldest copy is written last and
        // wins. Clearing the list makes a second restore do nothing.
        for (auto it = words.rbegin(); it != words.rend(); ++it) rs.aa.w(it->first) = it->second;
        words.clear();
    }
};

// Decides mode (a) for the current system; 0 none, else the mode word.
int modeA(RunState& rs, std::int64_t sy, std::int32_t type) {
    // Besides choosing the mode, this can turn the fan on and return 0, as mode 4 does for a zone
    // out of range. The caller therefore has to call it before testing the fan word for mode (b).
    auto& aa = rs.aa;
    auto& s = rs.sys;
    // A running fan rules these modes out. The type compared is the dispatch code, so a system of
    // type 29 is judged as 19 and is not among those excluded.
    if (s.systd.r(systd::kFan) != 0.0f || inList(type, {1, 8, 17, 25})) return 0;
    const std::int32_t mode = aa.i(sy + ar::sys::kFansOffMode);
    const std::int32_t nz = s.ptrsys.i(ptrsys::kSystemZones), e1 = s.ptrsys.i(ptrsys::kFirstZoneInSystem);
    const std::int32_t nzd = s.ptrsys.i(ptrsys::kZoneInSystemLength);
    const float db = rs.sim.weath.r(wth::kDryBulb);
    // The first zone stands for the whole system: it must be warmer than outdoors by the required
    // difference while the schedule is non-zero. With 78 indoors, 65 outdoors and a difference of
    // 10, 13 >= 10 holds.
    auto condition = [&]() {
        if (nz < 1) return false;
        const float t1 = aa.r(e1 + ar::zis::kTemperature);
        return SCHVAL(rs, aa.i(sy + sysw::kFansOffSchedule)) != 0.0f && t1 - db >= aa.r(sy + sysw::kFansOffDt);
    };
    switch (mode) {
    case 3:
        return 3;
    case 1:
        return condition() ? 1 : 0;
    case 2: {
        if (!condition()) return 0;
        const std::int32_t js = aa.i(sy + sysw::kModeZoneSchedule);
        // With no zone schedule, or one that reads -999 this hour, the limit falls back to the top
        // of each zone's heating band. One zone above its limit is enough to choose the mode, and
        // if all are below it the system stays off.
        const float sv = js > 0 ? SCHVAL(rs, js) : -999.0f;
        for (std::int32_t j = 1; j <= nz; ++j) {
            const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
            const std::int64_t z = aa.i(e);
            if (z <= 0 || aa.i(z + ar::zone::kType) != 1) continue;
            const float t = aa.r(e + ar::zis::kTemperature);
            if (sv != -999.0f) {
                if (t > sv) return 2;
            } else if (aa.i(z + zd::kHeatLimited) != 0 &&
                       t > aa.r(e + ar::zis::kHeatingSetPoint) + aa.r(z + zd::kHalfRange)) {
                return 2;
            }
        }
        return 0;
    }
    // Mode 4 holds while the checked zones stay within their bands. The first zone outside turns
    // the fan on for a normal hour instead, with the demand limited to the kinds of conditioning
    // the zone is flagged for.
    case 4: {
        for (std::int32_t j = 1; j <= nz; ++j) {
            const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
            const std::int64_t z = aa.i(e);
            if (z <= 0 || aa.i(z + ar::zone::kType) != 1) continue;
            const float t = aa.r(e + ar::zis::kTemperature), half = aa.r(z + zd::kHalfRange);
            if ((aa.i(z + zd::kHeatLimited) != 0 && t < aa.r(e + ar::zis::kHeatingSetPoint) - half) ||
                (aa.i(z + zd::kCoolLimited) != 0 && t > aa.r(e + ar::zis::kCoolingSetPoint) + half)) {
                s.systd.setR(systd::kFan, 1.0f);
                return 0;
            }
        }
        return 4;
    }
    default:
        return 0;
    }
}

// Scales the system's and zones' flow words for an hour run in mode (a), saving the old values
// first. The system routine then works on the scaled words, and secondPass restores them right
// after it.
void runModeA(RunState& rs, std::int64_t sy, std::int32_t type, int mode, Saved& saved) {
    auto& aa = rs.aa;
    auto& s = rs.sys;
    for (int w : kModeWords) saved.save(rs, sy + w);
    auto S = [&](int n) { return aa.r(sy + n); };
    auto set = [&](int n, float v) { aa.setR(sy + n, v); };
    // The floor of 0.01 keeps the divisions by f further down finite when the flow fraction is
    // zero.
    const float f = std::max(S(sysw::kFansOffFlow), 0.01f);
    const bool family = inList(type, {2, 3, 4, 5, 11, 12, 13, 14, 16, 18, 19, 20, 21, 23, 24});
    const std::int32_t sched77 = aa.i(sy + sysw::kModeFlowSchedule);
    const float v77 = (mode == 3 || mode == 4) && sched77 > 0 ? SCHVAL(rs, sched77) : -999.0f;
    set(74, S(74) * f);
    set(75, S(75) * S(124));
    set(103, S(103) * S(122) * (family ? S(121) : 1.0f));
    set(100, S(100) * S(123));
    set(109, S(109) * S(125) * (family ? S(124) : 1.0f));
    set(107, S(107) * S(126));
    set(147, 1.0f);
    set(76, 1.0f);
    set(895, 1.0f);
    set(98, 0.0f);
    set(142, 0.0f);
    set(77, 0.0f);
    // Has to follow the scaling of word 74, since S reads the array live and the reduced value is
    // wanted here.
    if (aa.i(sy + ar::sys::kKind) != 2) set(778, S(74));
    if (mode == 3 || mode == 4) {
        // The fraction is relative to the reduced flow: a schedule value of 0.3 with f = 0.5 gives
        // 0.3 / 0.5 = 0.6. Without a schedule value, S(76) has just been set to 1 above, so the
        // result is capped at 1.
        const float v = v77 != -999.0f ? v77 : S(76);
        set(76, std::min(v / f, 1.0f));
    }
    // The fan word is not saved, so it stays on after the restore. Unless the system routine
    // changes it, the fan-run counter then counts this hour as run.
    s.systd.setR(systd::kFan, 1.0f);
    const std::int32_t nz = s.ptrsys.i(ptrsys::kSystemZones), e1 = s.ptrsys.i(ptrsys::kFirstZoneInSystem);
    const std::int32_t nzd = s.ptrsys.i(ptrsys::kZoneInSystemLength);
    for (std::int32_t j = 1; j <= nz; ++j) {
        const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
        const std::int64_t z = aa.i(e);
        if (z <= 0 || aa.i(z + ar::zone::kType) != 1) continue;
        for (int w : {7, 8, 241, 243}) saved.save(rs, e + w);
        const float f7 = aa.r(e + 7) * f * S(sysw::kZoneFlowFactor);
        aa.setR(e + 7, f7);
        aa.setR(e + 243, 1.0f);
        aa.setR(e + 241, f7);
        aa.setR(e + 8, f7);
        // Applies the same conversion per zone: a schedule value of 0.3 with f = 0.5 leaves 0.6 of
        // f7. A negative value counts as 0 and a large one is held at f7.
        if (v77 != -999.0f) aa.setR(e + 8, f7 * std::min(1.0f, std::max(v77, 0.0f) / f));
        saved.save(rs, z + 40);
        saved.save(rs, z + 43);
        // The old value is needed after word 40 is overwritten, because word 43 shrinks in the
        // same ratio: when word 40 goes from 200 to 150, a word 43 of 60 becomes 45. The tiny term
        // avoids a division by zero when word 40 was 0.
        const float old40 = aa.r(z + 40);
        aa.setR(z + 40, std::min(old40, f7));
        aa.setR(z + 43, aa.r(z + 43) * aa.r(z + 40) / (old40 + 1.0e-8f));
    }
}

// Applies the zones' own flow schedules for an hour in which the fan runs normally. A value of
// -999 leaves the zone's word as it stands, and values above 1 are cut to 1.
void runModeB(RunState& rs, Saved& saved) {
    auto& aa = rs.aa;
    auto& s = rs.sys;
    const std::int32_t nz = s.ptrsys.i(ptrsys::kSystemZones), e1 = s.ptrsys.i(ptrsys::kFirstZoneInSystem);
    const std::int32_t nzd = s.ptrsys.i(ptrsys::kZoneInSystemLength);
    for (std::int32_t j = 1; j <= nz; ++j) {
        const std::int64_t e = e1 + static_cast<std::int64_t>(j - 1) * nzd;
        const std::int64_t z = aa.i(e);
        if (z <= 0 || aa.i(z + ar::zone::kType) != 1) continue;
        saved.save(rs, e + 241);
        saved.save(rs, e + 243);
        if (const std::int32_t js = aa.i(z + ar::zone::kFlowSchedule); js > 0) {
            const float v = SCHVAL(rs, js);
            if (v != -999.0f) aa.setR(e + 243, std::min(v, 1.0f));
        }
        if (const std::int32_t js = aa.i(z + ar::zone::kHeatingFlowSchedule); js > 0) {
            const float v = SCHVAL(rs, js);
            if (v != -999.0f) aa.setR(e + 333, std::min(v, 1.0f));
        }
    }
}

// 2.10 The second system pass for system i; false when the run must stop.
bool secondPass(RunState& rs, std::int32_t i, std::int32_t hour, bool counting) {
    // Simulates one system's hour from what firstPass stored. The order is fixed: clear the shared
    // blocks, infiltration, availability, mode changes, the system routine, restore, then booking.
    // On false DAYCLS returns at once, so nothing is tidied up on those paths.
    auto& aa = rs.aa;
    auto& s = rs.sys;
    const std::int64_t sy = setSystem(rs, i);
    const std::int32_t code = s.ptrsys.i(ptrsys::kSystemType);
    const auto& w = rs.sim.weath;
    const float db = w.r(wth::kDryBulb), wb = w.r(wth::kWetBulb), wo = w.r(wth::kHumidity);
    // Air factors.
    {
        // The air factors live in a block shared by all systems, so each system sets its own
        // before anything here uses them. The humidity word depends on whether the system has a
        // supply flow.
        const float t = aa.r(sy + sysw::kAirT);
        const float hw = aa.r(sy + (aa.r(sy + ar::sys::kSupplyFlow) > 0.0f ? sysw::kAirWFlow : sysw::kAirWNoFlow));
        airFactors(rs, t, hw, s.miscd.r(miscd_air::kBldgP));
    }
    const std::int32_t nz = s.ptrsys.i(ptrsys::kSystemZones);
    for (std::int32_t j = 1; j <= nz; ++j) {
        const std::int64_t e = setZone(rs, j);
        const std::int64_t z = aa.i(e + ar::zis::kZone);
        if (z > 0) callRecordHook(rs, z + ar::zone::kHooks, 0.0f);
        aa.setR(e + ar::zis::kSunspaceDone, 0.0f);
    }
    // The hour's blocks.
    s.systd.clear(1, systd::kCleared);
    // These blocks still hold the previous system's hour. Clearing them keeps its results out of
    // this one; the words that must start at 1 or at outdoor conditions are set afterwards, since
    // the clears would wipe them.
    s.ddsdat.clear(1, std::min<int>(ddsdat::kCleared, air::ddsdat::kSize));
    s.dsystd.clear(1, 39);
    s.shp.clear(1, 60);
    s.shpz.clear(1, 20);
    s.sspReport.clear(1, 24);
    s.comp.bin5.clear();
    s.wsedat.clear(1, 15);
    // The water-loop hand-over words of the hour: a system without water-loop
    // units or economizer reports none, not another system's.
    s.zonal.wccdat.clear();
    for (int k = 946; k <= 949; ++k) aa.setR(sy + k, 0.0f);
    s.shp.setR(air::shp::kFanFraction, 1.0f);
    s.shp.setR(58, 1.0f);
    s.rsvvtd.setR(air::rsvvtd::kPartShare, 1.0f);
    s.systd.setR(systd::kFlowRatio, 1.0f);
    s.ddsdat.setR(ddsdat::kFlowRatio, 1.0f);
    s.dsystd.setR(dsystd::kOutdoorT, db);
    s.dsystd.setR(dsystd::kOutdoorW, wo);
    s.dsystd.setR(dsystd::kEconomizerT, 199.0f);
    s.nvndat.clear(1, air::nvndat::kSize);
    s.ssresy.setR(1, 0.0f);
    s.ssresy.setR(68, 0.0f);
    s.ssresy.setR(69, 0.0f);
    // The hook comes after the clears and before CFMINF, so what it puts into the hour's blocks is
    // still there when infiltration is worked out.
    callHook(rs, hook::kBeforeInfiltration, 3.0f);
    CFMINF(rs);
    if (rs.status() != 0) return false;
    // The availability of the first pass.
    s.systd.setR(systd::kHeat, aa.r(sy + ar::sys::kHeatOn));
    // Taken from the record because the shared words last held another system's values or were
    // cleared above.
    s.systd.setR(systd::kCool, aa.r(sy + ar::sys::kCoolOn));
    s.systd.setR(systd::kFan, std::fabs(aa.r(sy + ar::sys::kFanOn)));
    s.ddsdat.setR(ddsdat::kFan, std::fabs(aa.r(sy + ar::sys::kHotDeckFan)));
    s.systd.setR(systd::kFanMode, s.systd.r(systd::kFan));
    s.systd.setR(systd::kCoolDemand, aa.r(sy + sysw::kCoolDemand));
    s.ddsdat.setR(ddsdat::kHeatDemand, aa.r(sy + sysw::kHeatDemand));
    if (const std::int32_t js = aa.i(sy + ar::sys::kCoolSetSchedule); js > 0)
        aa.setR(sy + ar::sys::kCoolSupplyT, SCHVAL(rs, js));
    s.systd.setR(systd::kReset, 0.0f);
    if (aa.i(sy + ar::sys::kBaseboardResetSchedule) > 0 && s.systd.r(systd::kHeat) != 0.0f)
        s.systd.setR(systd::kReset, DRSVAL(rs, static_cast<std::int32_t>(sy + ar::sys::kBaseboardResetSchedule)));
    // Evaporative precooling of the outdoor air.
    if (aa.i(sy + ar::sys::kPrecoolType) == 2) {
        // Precooling runs between two outdoor limits. A schedule value of 0 switches it off, a
        // negative one moves the lower limit (-70 means from 70 up), one above 1 sets the upper
        // limit (95 means up to 95), and 1 leaves both as they are.
        const float tmin = aa.r(sy + ar::sys::kPrecoolMinT);
        float lo = tmin + 2.0f, hi = 999.0f;
        bool on = true;
        if (const std::int32_t js = aa.i(sy + ar::sys::kPrecoolSchedule); js > 0) {
            const float v = SCHVAL(rs, js);
            if (v == 0.0f) on = false;
            else if (v < 0.0f) lo = -v;
            else if (v > 1.0f) hi = v;
        }
        float t = std::max(db, tmin);
        if (on && db >= lo && db <= hi) {
            // The outlet approaches the wet bulb by the effectiveness but stays at least 2 degrees
            // above it. At 95 dry bulb, 65 wet bulb and 0.8, it is 65 + 0.2 x 30 = 71; at 0.95 the
            // 1.5 is raised to 2, giving 67. It never exceeds the dry bulb unless the minimum
            // temperature does.
            t = std::max(tmin, std::min(db, wb + std::max(2.0f, (1.0f - aa.r(sy + ar::sys::kPrecoolEff)) * (db - wb))));
            s.sspReport.setR(23, 1.0f);
        }
        s.shp.setR(air::shp::kPrecooledCondenser, t);
    }
    if (inList(code, {2, 9, 10}) && aa.i(sy + ar::sys::kFanModeSchedule) > 0)
        s.systd.setR(systd::kFanMode,
                     s.systd.r(systd::kFan) != 0.0f && SCHVAL(rs, aa.i(sy + ar::sys::kFanModeSchedule)) != 0.0f ? 1.0f : 0.0f);
    for (int k : {ar::sys::kHourCooling, ar::sys::kHourHeating, ar::sys::kHourElectric, 779}) aa.setR(sy + k, 0.0f);
    // The added 0.1 keeps a fan word slightly under 1, such as 0.99999, from being cut to 0.
    aa.setR(sy + sysw::kFanWordCopy, static_cast<float>(static_cast<int>(s.systd.r(systd::kFan) + 0.1f)));
    aa.setR(sy + sysw::kHotDeckCopy, static_cast<float>(static_cast<int>(s.ddsdat.r(ddsdat::kFan) + 0.1f)));
    aa.setR(sy + ar::sys::kHeatOn, s.systd.r(systd::kHeat));
    aa.setR(sy + ar::sys::kCoolOn, s.systd.r(systd::kCool));
    s.piudat.clear(1, 20);
    // Alternate operating modes, the system's own hook and the dispatch.
    Saved saved;
    // Tells the system routine which mode applies: 0 for a normal hour, 1 for mode (a), 2 for mode
    // (b). It is reset per system so that no earlier system's mode remains.
    s.fzzz2.setI(3, 0);
    const int ma = modeA(rs, sy, code);
    if (ma != 0) {
        runModeA(rs, sy, code, ma, saved);
        s.fzzz2.setI(3, 1);
    } else if (s.systd.r(systd::kFan) != 0.0f && aa.i(sy + ar::sys::kZoneFlowSchedules) != 0) {
        runModeB(rs, saved);
        s.fzzz2.setI(3, 2);
    }
    // Runs after the mode changes, so the system's hook sees the scaled words, and what it writes
    // to saved words is undone by the restore below.
    callRecordHook(rs, sy + ar::sys::kHook, 0.0f);
    if (rs.status() != 0) return false;
    // A code outside the table or without a routine is passed over silently here; checkSystemTypes
    // is the place that reports such a system.
    if (code >= 1 && code <= 32) {
        if (SystemRoutine r = s.systemTypes[static_cast<std::size_t>(code)]) r(rs);
    }
    // Must come before the next hour, or the scaling would build on itself: a flow factor of 0.5
    // would give 0.5, then 0.25. It also undoes changes the system routine made to the saved
    // words.
    saved.restore(rs);
    if (rs.status() != 0) return false;
    // The fan-run counter: hours the fan has run (positive) or stood (negative)
    // in a row. A REAL, as the system routines read it (-0.2 x the counter
    // weighs the return humidity); held as an integer, a negative count read
    // as NaN.
    const float runs = aa.r(sy + ar::sys::kFanRunCounter);
    // Either fan counts as running. A change of state restarts the count: -5 becomes max(-5, 0) +
    // 1 = 1 when a fan runs, a further hour makes it 2, and the first hour off gives min(2, 0) - 1
    // = -1.
    const bool ran = s.systd.r(systd::kFan) > 0.0f || s.ddsdat.r(ddsdat::kFan) > 0.0f;
    aa.setR(sy + ar::sys::kFanRunCounter, ran ? std::max(runs, 0.0f) + 1.0f : std::min(runs, 0.0f) - 1.0f);
    if (s.systd.r(systd::kFan) != 0.0f && aa.i(sy + sysw::kTracked) != 0) learnRecovery(rs, hour);
    callRecordHook(rs, sy + ar::sys::kHookEnd, 1.0f);
    if (s.systd.r(systd::kPeak) > 0.0f) aa.setR(sy + sysw::kPeak, s.systd.r(systd::kPeak));
    // Booking waits until the saved words are back and is left out in warm-up passes, so these
    // shape the starting state without entering the totals.
    if (counting) bookSystemHour(rs);
    callHook(rs, hook::kAfterSystem, 4.0f);
    return rs.status() == 0;
}

}  // namespace

// These two wrappers give code outside this unit access to a single pass; the passes themselves
// are local to it. The caller must keep to the order, first pass before second.
void dayFirstPass(RunState& rs, std::int32_t system) { firstPass(rs, system); }
bool daySecondPass(RunState& rs, std::int32_t system, std::int32_t hour, bool counting) {
    return secondPass(rs, system, hour, counting);
}

// Packs day and hour into one number. Hours stay below 32, so two different pairs cannot collide:
// day 3, hour 5 gives 101.
std::int32_t hourKey(std::int32_t day, std::int32_t scheduleHour) { return day * 32 + scheduleHour; }
// Packs both temperatures, cut to whole degrees, into one number. Adding 128 keeps values down to
// -128 from going negative, and the extra 0.1 guards whole degrees against rounding down: 75 and
// 62 give 203 x 256 + 190 = 52158.
std::int32_t weatherKey(float dryBulb, float wetBulb) {
    return static_cast<std::int32_t>(dryBulb + 128.1f) * 256 + static_cast<std::int32_t>(wetBulb + 128.1f);
}

// Turns temperature in F, humidity ratio and pressure in inches of mercury into the factors that
// convert an air flow into heat. At 70, dry air and 29.921, the volume is about 13.35 cubic feet
// per pound, the mass factor 4.495, kCons1 about 1.079 and kCons2 about 4769.
void airFactors(RunState& rs, float t, float w, float p) {
    auto& m = rs.sys.miscd;
    // Written as a negated test so that a NaN pressure, like zero or a negative one, is replaced
    // by standard sea-level pressure.
    if (!(p > 0.0f)) p = 29.921f;
    const float v = 0.754f * (t + 459.7f) * (1.0f + 1.605f * w) / p;
    if (!(v > 0.0f) || !std::isfinite(v)) return;  // an unset record keeps the last factors
    const float mass = 60.0f / v;
    m.setR(miscd_air::kMassFactor, mass);
    m.setR(miscd_air::kCons1, (0.24f + 0.44f * w) * mass);
    m.setR(miscd_air::kCons2, 1061.0f * mass);
    // Reads kCons1 back from the block, so it has to stay after the line that sets it.
    m.setR(miscd_air::kCons3, 0.3996f / m.r(miscd_air::kCons1));
}

// Type 29 shares the routine of type 19. setSystem and checkSystemTypes both go through here, so
// the check covers the routine that is later called.
int dispatchCode(std::int32_t type) {
    if (type == 29) return 19;
    return type;
}

// Stops at the first system without a routine, reports it and sets the error status; systems after
// it are not examined.
bool checkSystemTypes(RunState& rs) {
    const auto& p = rs.sys.ptrsys;
    const std::int32_t nsys = p.i(ptrsys::kSystems);
    for (std::int32_t i = 1; i <= nsys; ++i) {
        const std::int64_t sy = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kSystemLength);
        const std::int32_t type = rs.aa.i(sy + ar::sys::kType);
        const int code = dispatchCode(type);
        if (code >= 1 && code <= 32 && rs.sys.systemTypes[static_cast<std::size_t>(code)]) continue;
        // Uses the type as entered, not the dispatch code, so the message shows the user's own
        // type. Numbers outside 1 to 32, or with a blank table entry such as 10, are printed as
        // numbers.
        const std::string name = type >= 1 && type <= 32 && kTypeNames[type][0] ? kTypeNames[type] : std::to_string(type);
        MSGSIM(rs, -1);
        messageLine(rs, " SYSTEM " + trimmedName(rs, sy) + " of SYSTEM-TYPE " + name +
                            " cannot be simulated: this build has no routine for that type.");
        MESSAGEBOX(rs, "SYSTEM " + trimmedName(rs, sy) + " of SYSTEM-TYPE " + name + " cannot be simulated - ABORTING",
                   "HVAC Errors", kErrorBox);
        rs.setStatus(wctrl::kErrors);
        return false;
    }
    return true;
}

// Solves the current zone's heat balance, b0 x T = n, for the temperature it would reach without
// system air. setZone and the air factors must be set beforehand. The coefficients are also left
// in the shared zone block, and heated reports whether heating of kind 1 was included.
float freeFloating(RunState& rs, bool withHeating, bool& heated) {
    auto& aa = rs.aa;
    auto& s = rs.sys;
    const std::int64_t e = s.ptrsys.i(ptrsys::kCurrentZoneInSystem);
    const std::int64_t z = aa.i(e + ar::zis::kZone);
    auto Z = [&](int n) { return aa.r(z + n); };
    auto E = [&](int n) { return aa.r(e + n); };
    // kCons1 turns the air-flow words into heat per degree, so that they can be added to the
    // conductances in b0, b1 and b2.
    const float c1 = s.miscd.r(miscd_air::kCons1);
    const float T = E(1);
    const float g = Z(zd::kGFactor);
    const float g0 = Z(173) * g, g1 = Z(174) * g, g2 = Z(175) * g, g3 = Z(176) * g;
    float a1, a2, a3;
    wallSums(rs, z, a1, a2, a3);
    const float b0 = c1 * E(300) + Z(276) + g0;
    const float b1 = (c1 * E(301) + Z(226)) * Z(zd::kHistory1) + g1;
    const float b2 = (c1 * E(302) + Z(227)) * Z(zd::kHistory2) + g2;
    const float sum = b0 + b1 + b2 + g3;
    const float wsum = a1 + Z(zd::kHistory1) * a2 + Z(zd::kHistory2) * a3;
    s.zoned.setR(zoned::kB0, b0);
    s.zoned.setR(zoned::kB1, b1);
    s.zoned.setR(zoned::kB2, b2);
    s.zoned.setR(zoned::kG3, g3);
    s.zoned.setR(zoned::kSum, sum);
    s.zoned.setR(zoned::kWalls, wsum);
    float h = 0.0f;
    const float bb = Z(ar::zone::kBaseboard);
    // Baseboard output is held as a negative number, so zero means none. Its multiplier is 1 when
    // the zone has no linked record or when the word would lie beyond the end of the array.
    if (bb < 0.0f) {
        const std::int64_t r = indexIn(rs, z + 153);
        h = r == 0 || r + 334 > aa.capacity() ? 1.0f : aa.r(r + 334);
    }
    const float reset = s.systd.r(systd::kReset);
    float ext = 0.0f;
    // Heating of kind 2 follows the reset value and is counted whether or not withHeating is set.
    // Since ext is negative, subtracting it in n raises the temperature.
    if (bb < 0.0f && aa.i(z + zd::kHeatingKind) == 2 && reset * h > 0.01f) ext = reset * bb * h;
    s.zoned.setR(zoned::kHeating, ext);
    // Gathers the terms that do not depend on the new temperature: the current gains, the two
    // history steps with their weights, and the earlier temperatures E(1), E(2) and E(3), taken
    // out through b1, b2 and g3.
    float n = sum * Z(zd::kReferenceT) + E(297) + Z(274) - ext - E(235) +
              Z(zd::kHistory1) * (E(298) + E(245) - E(5) - E(233) - E(236)) +
              Z(zd::kHistory2) * (E(299) + E(246) - E(6) - E(234) - E(237)) - b1 * T - b2 * E(2) - g3 * E(3) +
              Z(270) * wsum;
    if (aa.i(z + zd::kInteriorKind) != 0) {
        // Both words are zeroed first, so a term that SSFCOR leaves alone adds nothing from
        // another zone.
        s.zoned.setR(zoned::kSunspace1, 0.0f);
        s.zoned.setR(zoned::kSunspace2, 0.0f);
        SSFCOR(rs, 2);
        const float sc = s.zoned.r(zoned::kSunspace1) + s.zoned.r(zoned::kSunspace2);
        // Ignores a sunspace correction that would shift the temperature by 20 degrees or more:
        // with b0 = 100, a correction of 1500 adds 15 degrees, while 2500 is dropped.
        if (std::fabs(sc) < 20.0f * std::fabs(b0)) n += sc;
    }
    heated = false;
    if (std::fabs(b0) < 1.0e-6f) return T;  // no air or conductance: the zone keeps its temperature
    // Full baseboard output is assumed when heating is available. With n = 6000, b0 = 100 and an
    // output of -1000, the result rises from 60 to (6000 + 1000) / 100 = 70.
    if (withHeating && aa.i(z + zd::kHeatingKind) == 1 && s.systd.r(systd::kHeat) * h > 0.0f) {
        const float e2 = h * bb;
        s.zoned.setR(zoned::kHeating, e2);
        heated = true;
        return (n - e2) / b0;
    }
    return n / b0;
}

// Repeats the same day until a pass counts, then returns. The pass number is kept between calls:
// starting at 0 with seven warm-ups, the eighth pass counts, and a later day goes on from 8 and
// counts at once. An error status ends the routine wherever it is noticed.
void DAYCLS(RunState& rs) {
    auto& s = rs.sys;
    auto& t = rs.sim.time;
    auto& p = s.ptrsys;
    const std::int32_t nsys = p.i(ptrsys::kSystems);
    const std::int32_t warmups = s.deshrq.i(air::deshrq::kWarmups) > 0 ? s.deshrq.i(air::deshrq::kWarmups) : 7;
    // At most the warm-up passes and the pass that counts.
    for (int guard = 0; guard <= warmups + 1; ++guard) {
        // 1. Day set-up.
        const std::int32_t d = s.deshrq.i(air::deshrq::kDesignPeriod);
        // A period number outside the valid range gives day type 0, which also keeps the table
        // read within its bounds.
        const std::int32_t designType = d > 0 && d <= air::deshrq::kMaxDesignDays ? s.deshrq.i(air::deshrq::kDayTypes + d - 1) : 0;
        if (d <= 0 && s.deshrq.i(air::deshrq::kPass) == 0) WTHIN0(rs);
        if (rs.status() != 0) return;
        // The design-day types are day types (9, 10 ...); the holiday routine
        // takes the design-day number.
        HOLIDA(rs, 1, designType > 8 ? designType - 8 : designType);
        DSTIM(rs);
        // The count is handed over in a local and written back, so a change made by SCHINC is
        // kept.
        std::int32_t n = p.i(ptrsys::kSchedules);
        SCHINC(rs, n, p.i(ptrsys::kFirstSchedule) - 1, p.i(ptrsys::kWeekBlocks));
        p.setI(ptrsys::kSchedules, n);
        if (rs.status() != 0) return;
        if (!readLoadsDay(rs)) return;
        const std::int32_t pass = s.deshrq.i(air::deshrq::kPass) + 1;
        s.deshrq.setI(air::deshrq::kPass, pass);
        if (pass > warmups) WTHINS(rs);
        const bool counting = pass > warmups;
        // 2. The hours.
        for (std::int32_t hour = 1; hour <= 24; ++hour) {
            t.setI(time_::kHour, hour);
            if (counting) {
                s.hrcnt.setI(air::hrcnt::kMonthHours, s.hrcnt.i(air::hrcnt::kMonthHours) + 1);
                s.hrcnt.setI(air::hrcnt::kRunHours, s.hrcnt.i(air::hrcnt::kRunHours) + 1);
            }
            // Daylight saving moves the schedule hour ahead of the clock of the loop. Hour 24
            // would become 25 and wraps to hour 1 of the same day's schedules.
            std::int32_t sh = hour + t.i(time_::kDst);
            if (sh == 25) sh = 1;
            t.setI(time_::kScheduleHour, sh);
            HOURIN(rs);
            if (rs.status() != 0) return;
            const auto& w = rs.sim.weath;
            p.setI(ptrsys::kHourKey, hourKey(t.i(time_::kDay), sh));
            p.setI(ptrsys::kWeatherKey, weatherKey(w.r(wth::kDryBulb), w.r(wth::kWetBulb)));
            s.hrpsys.setI(hrpsys::kActive, 0);
            const std::int32_t nhrp = p.i(ptrsys::kHourlyReports);
            if (nhrp > 0 && counting) {
                // Word 2 collects the total of the reports due this hour and words 3 to 6 split it
                // by destination type 1 to 4. A report whose schedule value is 0 adds nothing.
                s.hrpsys.clear(2, 6);
                std::int64_t r = p.i(ptrsys::kFirstHourlyReport);
                const std::int32_t len = p.i(ptrsys::kHourlyReportLength);
                for (std::int32_t k = 0; k < nhrp; ++k) {
                    const auto v = static_cast<std::int32_t>(SCHVAL(rs, rs.aa.i(r + 45)));
                    // A report kept for the result reader only counts as a
                    // printed one: its values go to the same hourly file.
                    const std::int32_t destination = rs.aa.i(r + 8);
                    const std::int32_t type = destination == airrec::kHourlyReportResultFileOnly ? 1 : destination;
                    s.hrpsys.setI(2, s.hrpsys.i(2) + v);
                    if (type >= 1 && type <= 4) s.hrpsys.setI(2 + type, s.hrpsys.i(2 + type) + v);
                    // Report records vary in length, since word 46 adds to the fixed part, so they
                    // must be walked in order and cannot be indexed directly.
                    r += len + rs.aa.i(r + 46);
                }
                rs.hrp.nhrshr.setI(98, rs.hrp.nhrshr.i(98) + 1);
            }
            callHook(rs, hook::kHourStart, 1.0f);
            allComponents(rs, 10);
            XFC_STATISTICS(rs, 10);
            plantLoadManagement(rs, 10);
            if (rs.status() != 0) return;
            // 7. Heat-storage histories; the summary record's hour words.
            {
                std::int32_t elements = 0;
                const std::int32_t nze = p.i(ptrsys::kZoneEntries), nzd = p.i(ptrsys::kZoneInSystemLength);
                for (std::int32_t k = 0; k < nze; ++k)
                    if (rs.aa.i(p.i(ptrsys::kFirstZoneEntry) + static_cast<std::int64_t>(k) * nzd + ar::zis::kStorage) > 0)
                        ++elements;
                // Caps the storage elements at four histories of four words. Element k starts at
                // word 4k + 1, so the second one uses words 5 to 8.
                elements = std::min(elements, 4);
                for (std::int32_t k = 0; k < elements; ++k) {
                    const int b = 4 * k + 1;
                    // The oldest value is overwritten first. In the opposite order the newest
                    // would be copied through all four words and the history lost.
                    s.tromwl.w(b + 3) = s.tromwl.w(b + 2);
                    s.tromwl.w(b + 2) = s.tromwl.w(b + 1);
                    s.tromwl.w(b + 1) = s.tromwl.w(b);
                }
                const std::int32_t sum = rs.plt.ptrplt.i(ptrplt_air::kSummary);
                if (sum > 0) {
                    // Words 1-10 and the hour's two flags (the systems with
                    // a load not met, the systems with the fan on); left to
                    // sum over the run, the flags would make every hour after
                    // the first with a load not met count as one.
                    FILLN(rs, Word{}, sum + 1, 10);
                    rs.aa.setR(sum + books::building::kNotMetSystems, 0.0f);
                    rs.aa.setR(sum + books::building::kFanSystems, 0.0f);
                    // Cleared in the first hour alone, so this word can carry a value through the
                    // day, unlike the ones above.
                    if (hour == 1) rs.aa.setR(sum + 367, 0.0f);
                }
                s.books.buildingHour = 0;
                // The flags start false each hour, so an hour adds at most one to the zone count
                // and one to the plant count, however many systems miss their load.
                s.books.missed.zone = s.books.missed.plant = false;
            }
            // 8. The first system pass.
            for (std::int32_t i = 1; i <= nsys; ++i) {
                // All systems finish their first pass before any starts its second, so the plant's
                // pre-pass in between finds the availability of the whole building settled.
                firstPass(rs, i);
                if (rs.status() != 0) return;
            }
            // 9.
            callHook(rs, hook::kFirstPassEnd, 2.0f);
            ITERSETNODE(rs, 99999, 1);
            if (rs.plt.ptrplt.i(ptrplt::kRefrigeration) > 0) plantSim(rs, 30);
            if (rs.status() != 0) return;
            // 10. The second system pass.
            for (std::int32_t i = 1; i <= nsys; ++i)
                if (!secondPass(rs, i, hour, counting)) return;
            // 11.
            plantSim(rs, 31);
            if (rs.status() != 0) return;
            // 12. The building's hour into its sums and extremes.
            if (counting) bookBuildingHour(rs);
            // 13.
            if (counting && d <= 0) {
                allComponents(rs, 42);
                plantStatistics(rs, 42);
                XFC_STATISTICS(rs, 42);
                if (s.hrpsys.i(hrpsys::kActive) != 0) allComponents(rs, 62);
                auto& m = s.books.missed;
                ++m.hours;
                if (m.zone) ++m.zoneHours;
                if (m.plant) ++m.plantHours;
            }
            // 15.
            callHook(rs, hook::kHourEnd, 5.0f);
            if (counting) bookHourEnd(rs);
            callHook(rs, hook::kAfterReports, 6.0f);
            if (rs.status() != 0) return;
        }
        // 3. End of the day.
        if (counting) bookDayEnd(rs);
        // A warm-up pass falls through to the next round of the loop and repeats the day from the
        // state it leaves behind; the pass that counts ends the routine.
        if (rs.status() != 0 || counting) return;
    }
}

}  // namespace engine
