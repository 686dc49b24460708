// The bookkeeping of a system's hour and of the end of the day: the loads
// and heat sources of the hour, the system report vector with its extremes
// and their times, the building totals, the hour counts of SS-C, SS-K and
// SS-L and the building's of SS-E, the SS-N humidity bins, the SS-J daily profile and its peak days,
// the evaporative/desiccant sums and the system's hourly-report buffer.
//
// The SS-J daily-profile record J (per system, BooksState::profile):
//   J h, J(24 + h), J(48 + h), J(72 + h), J(290 + h)  hour h of the day:
//       cooling load, sensible ratio, heating load, weather key, mark
//   J 97-120, 121-144, 171-194   the day of the run's cooling peak hour
//   J 145-168, 195-218           the day of the run's heating peak hour
//   J 219-242, 243-266, 267-290  the day of the largest daily cooling total
//   J(314 + h)  tens digit: the hour's mark on the cooling-peak day; units
//               digit: on the largest-total day
//   J0 the run's smallest type-17 heating value; J169, J170, J340 dates;
//   J339 the largest daily cooling total; J341, J342 SYSTD word 39 at the
//   run's heating and cooling extremes.
#include <algorithm>
#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/books.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

namespace {

using namespace airrec;

bool selected(const RunState& rs, int k) { return rs.sim.report.i(report::entry(k, 2)) > 0; }

// The small word helpers of the hour's books, inline where they are used
// (tens of calls an hour for each system and the building).

[[gnu::always_inline]] inline void addR(WorkArray& aa, std::int64_t k, float v) { aa.setR(k, aa.r(k) + v); }
[[gnu::always_inline]] inline void addI(WorkArray& aa, std::int64_t k, std::int32_t v = 1) { aa.setI(k, aa.i(k) + v); }

// Month and run pair of word m / r.
[[gnu::always_inline]] inline void addPairR(WorkArray& aa, std::int64_t s, int m, int r, float v) {
    addR(aa, s + m, v);
    addR(aa, s + r, v);
}
[[gnu::always_inline]] inline void countPair(WorkArray& aa, std::int64_t s, int m, int r) {
    addI(aa, s + m);
    addI(aa, s + r);
}

// Moves an extreme toward v: a positive v raises it, a negative one lowers it.
[[gnu::always_inline]] inline void extreme(WorkArray& aa, std::int64_t k, float v) {
    if (v > 0.0f && v > aa.r(k)) aa.setR(k, v);
    if (v < 0.0f && v < aa.r(k)) aa.setR(k, v);
}

// A central furnace serving q with capacity cap: FURNAC leaves the fuel
// input, the standby fuel, the auxiliary electric input and the part-load
// ratio of the call in FFUEL words 1-4 (already times the multiplier 1.0).
FurnaceResult furnace(RunState& rs, float q, float cap, float src) {
    if (rs.sys.books.furnace) return rs.sys.books.furnace(rs, q, cap, src);
    FURNAC(rs, q, cap, src, 1.0f);
    const auto& w = rs.sys.frame.ffuel;
    return {w.r(frame::ffuel::kFuel), w.r(frame::ffuel::kPilot), w.r(frame::ffuel::kAux), w.r(frame::ffuel::kPlr)};
}

// The capacities the central furnace is sized to: the heating coil's for the
// heating coil and the humidifier, the preheat coil's for the preheat.
constexpr int kHeatingCapacity = wordOf(kSystemKeywords, "HEATING-CAPACITY");
constexpr int kPreheatCapacity = wordOf(kSystemKeywords, "PREHEAT-CAPACITY");
constexpr int kHeatingMeter = 372;
constexpr std::int32_t kSpaceHeatSlot = 4;

void component(RunState& rs, std::int64_t s, int systemWord, int word, float delta) {
    const std::int32_t c = rs.aa.i(s + systemWord);
    if (c > 0) addR(rs.aa, c + word, delta);
}

std::int32_t today(const RunState& rs) {
    return rs.sim.time.i(time_::kMonth) * 32 + rs.sim.time.i(time_::kDay);
}

// SUMSYS runs its furnaces zone by zone inside the system routine: a central
// furnace here would burn a second standby fuel. RESYS serves only its zones'
// baseboards and a heat pump's supplemental heat itself; its unit's furnace
// (the heat source of system word 21) is the central one booked here.
bool zoneFurnaces(std::int32_t type) { return type == 1; }

// The packaged terminal units (type 22) heat electrically unit by unit:
// each zone's heat is already in the zone's electric use, the system's
// electric sums and the zone's meter (space heating), so the system's
// heating coil load must not be metered a second time.
bool zoneElectricHeat(std::int32_t type) { return type == 22; }

bool fanOffTypes(std::int32_t type) { return type == 1 || (type >= 6 && type <= 8); }

// The hour's values of the evaporative/desiccant record: total, sensible and
// latent cooling, electric power, regeneration heat, and whether the hour
// counts as an hour on. The desiccant wheel of the component model and the
// evaporative coolers leave them in DSYSTD 25-30 (wheel: regeneration heat,
// electric, total, sensible, latent removal) and 35-38 (pump power, total,
// sensible, latent exchange); an hour on is one with the wheel's latent
// removal. The packaged desiccant system's staged unit writes none of those:
// it leaves the stage (DSYSTD 22), the regeneration heat (DSYSTD 2) and the
// supply state it makes of outside air (DSYSTD 8, 9) at the unit's flow
// (CFMS). Its record takes, in the evaporative and desiccant stages (6 and
// 7), the cooling of the outside air to that supply state, as the unit's
// cooling load is formed (flow x 60 x outdoor density x the enthalpy drop;
// sensible at the supply's humid specific heat, latent the rest), and the
// regeneration heat; it has no wheel or pump power of its own (its fans are
// on SS-L), and an hour on is one in which the wheel regenerates.
struct SupplementaryHour {
    float v[5] = {};
    bool on = false;
};

SupplementaryHour supplementaryHour(const RunState& rs, std::int32_t type) {
    const auto& d = rs.sys.dsystd;
    SupplementaryHour x;
    if (type != 25) {
        const float v[5] = {d.r(28) + d.r(36), d.r(29) + d.r(37), d.r(30) + d.r(38), d.r(26) + d.r(35), d.r(25)};
        std::copy(v, v + 5, x.v);
        x.on = d.r(30) != 0.0f;
        return x;
    }
    const int stage = static_cast<int>(d.r(22) + 0.5f);
    if (stage >= 6) {
        const float to = rs.sim.weath.r(wth::kDryBulb), wo = rs.sim.weath.r(wth::kHumidity);
        const float ts = d.r(8), ws = d.r(9);
        const float m = rs.sys.systd.r(17) * 60.0f * rs.sim.weath.r(wth::kDensity);
        x.v[0] = m * (enthalpy(to, wo) - enthalpy(ts, ws));
        x.v[1] = m * (0.24f + 0.44f * ws) * (to - ts);
        x.v[2] = x.v[0] - x.v[1];
        // A wheel whose regeneration heat leaves the supply above the
        // outdoor enthalpy cools nothing: as the hour's cooling load (below
        // 1 is none), its SUPL cooling is none.
        if (stage == 7 && x.v[0] < 1.0f) x.v[0] = x.v[1] = x.v[2] = 0.0f;
    }
    x.v[4] = d.r(2);
    x.on = d.r(2) != 0.0f;
    return x;
}

}  // namespace

namespace books {

int loadBin(float v, float r) {
    const float d = std::fabs(r) >= 1.0e-6f ? std::fabs(r) : 1.0e-6f;
    const double x = 10.0 * std::fabs(static_cast<double>(v)) / d;
    if (!(x < 10.0)) return 11;  // also NaN
    return std::clamp(static_cast<int>(x) + 1, 1, 11);
}

int humidityBin(float rh) {
    const int ip = static_cast<int>(rh - 0.5f);  // toward zero
    return std::clamp(ip / 10 + 1, 1, 10);
}

int systemNumber(const RunState& rs, std::int64_t s) {
    const auto& p = rs.sys.ptrsys;
    const std::int32_t len = std::max(1, p.i(ptrsys::kSystemLength));
    return static_cast<int>((s - p.i(ptrsys::kFirstSystem)) / len) + 1;
}

std::int32_t* ssnOf(RunState& rs, std::int64_t s) {
    auto& v = rs.sys.books.ssn;
    const int n = std::max(1, systemNumber(rs, s));
    if (static_cast<int>(v.size()) <= n) v.resize(static_cast<std::size_t>(n) + 1, {});
    return v[static_cast<std::size_t>(n)].data();
}

Word* profileOf(RunState& rs, std::int64_t s) {
    auto& v = rs.sys.books.profile;
    const int n = std::max(1, systemNumber(rs, s));
    if (static_cast<int>(v.size()) <= n) v.resize(static_cast<std::size_t>(n) + 1, {});
    return v[static_cast<std::size_t>(n)].data();
}

}  // namespace books

void booksZero(RunState& rs, int mode) {
    if (mode != 3 && mode != 4) return;
    for (auto& a : rs.sys.books.ssn) a.fill(0);
    for (auto& a : rs.sys.books.profile) a.fill(Word{});
}

void bookSystemHour(RunState& rs) {
    auto& aa = rs.aa;
    auto& s_ = rs.sys;
    auto& sd = s_.systd;
    const auto& p = s_.ptrsys;
    const std::int64_t s = p.i(ptrsys::kCurrentSystem);
    if (s <= 0) return;
    const std::int32_t type = aa.i(s + sys::kType);
    const std::int32_t sum = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    const float f = s_.miscd.r(miscd::kBtuToKw);

    // 1. Loads of the hour.
    if (sd.r(6) < 1.0f) sd.setR(6, 0.0f);
    // The packaged terminal units add each zone's cooling to both QCCOIL and
    // QCSYS, so word 6 alone is the system's cooling (adding word 8 would
    // count it twice).
    const float qc = sd.r(6);
    const bool ownCooling = !(type == 17 || (type >= 19 && type <= 22) || (type >= 25 && type <= 28));
    if (ownCooling) aa.setR(s + sys::kHourCooling, sd.r(6));
    sd.setR(11, sd.r(11) * sd.r(24));
    float qh = sd.r(5) + aa.r(s + sys::kHourHeating) + sd.r(9) + sd.r(11) - sd.r(84);
    if (type != 17) qh += sd.r(10);
    // The packaged terminal units add each zone's heating to both QHCOIL and
    // QHSYS, as their cooling: word 5 alone is the system's heating.
    if (aa.i(s + sys::kHeatSource22) > 0 && type != 22) qh += sd.r(7);
    if (qh > -1.0f) qh = 0.0f;

    // 2. Heat sources.
    const bool heatPump = s_.shp.i(air::shp::kHeatPumpFlag) != 0 && type != 22;
    auto& shp = s_.shp;
    auto electric = [&](float t) {
        addR(aa, s + sys::kHourElectric, -t);
        sd.setR(46, sd.r(46) - t);
    };
    auto fuelFired = [&](int kindWord, int capacityWord, float q) {
        const float cap = aa.r(s + capacityWord);
        const FurnaceResult r = furnace(rs, q, cap, static_cast<float>(aa.i(s + kindWord)));
        component(rs, s, 375, 130, r.aux);
        component(rs, s, 382, 127, -r.fuel);
        component(rs, s, 382, 130, r.standby);
        return r;
    };
    {  // SYSTD 5, kind in system word 21.
        const float q = sd.r(5);
        const std::int32_t kind = aa.i(s + sys::kHeatSource);
        if (kind <= 0) {
            addR(aa, s + sys::kHourHeating, q);
        } else if (kind == 1 && !zoneElectricHeat(type)) {
            const float t = q * f;
            electric(t);
            // The hour's electric heat and its 5-minute bins on the heating
            // electric meter, heating shape, end use 4 (space heating).
            PEAKSYSDIST(rs, 1, 1, -t, std::fabs(aa.r(s + kHeatingCapacity)) * f, kSpaceHeatSlot,
                        aa.i(s + kHeatingMeter));
        } else if ((kind == 2 || kind == 3) && !zoneFurnaces(type)) {
            const FurnaceResult r = fuelFired(sys::kHeatSource, kHeatingCapacity, q);
            if (heatPump && kind == 2) {
                shp.setR(12, q);
                shp.setR(11, r.word4);
                shp.setR(13, -r.fuel);
            }
        }
    }
    {  // SYSTD 9 and 81: only the plain source adds to the heating load.
        if (aa.i(s + sys::kBaseboardSource) <= 0) addR(aa, s + sys::kHourHeating, sd.r(9));
        if (aa.i(s + sys::kSupplementarySource) <= 0) addR(aa, s + sys::kHourHeating, sd.r(81));
    }
    if (type != 17) {  // SYSTD 10, kind in system word 23.
        const float q = sd.r(10);
        const std::int32_t kind = aa.i(s + sys::kPreheatSource);
        float fuel = q;
        if (kind <= 0) {
            addR(aa, s + sys::kHourHeating, q);
        } else if (kind == 1) {
            const float t = q * f;
            electric(t);
            component(rs, s, 372, 127, -t);
        } else if (kind == 2 || kind == 3) {
            fuel = fuelFired(sys::kPreheatSource, kPreheatCapacity, q).fuel;
        }
        if (heatPump && kind != 9) {
            shp.setR(15, shp.r(15) + q);
            shp.setR(16, shp.r(16) - fuel);
        }
    }
    {  // SYSTD 11, kind in system word 30.
        const float q = sd.r(11);
        const std::int32_t kind = aa.i(s + 30);
        float fuel = q;
        if (kind <= 0) {
            addR(aa, s + sys::kHourHeating, q);
            aa.setR(s + 977, q);
        } else if (kind == 1) {
            const float t = q * f;
            electric(t);
            component(rs, s, 375, 130, -t);
        } else if (kind == 2 || kind == 3) {
            const FurnaceResult r = furnace(rs, q, aa.r(s + kHeatingCapacity), static_cast<float>(kind));
            component(rs, s, 375, 130, r.aux);
            component(rs, s, 382, 130, r.standby - r.fuel);
            fuel = r.fuel;
        }
        if (heatPump && kind != 9) {
            shp.setR(15, shp.r(15) + q);
            shp.setR(16, shp.r(16) - fuel);
        }
    }
    if (heatPump && type >= 6 && type <= 10 && f != 0.0f) {
        const float x = (sd.r(49) + sd.r(50)) / f;
        const bool both0 = shp.r(1) == 0.0f && shp.r(11) == 0.0f;
        if (shp.r(1) > 0.0f) shp.setR(10, x);
        if (shp.r(11) > 0.0f) shp.setR(20, x);
        if (both0) {
            shp.setR(10, 0.5f * x);
            shp.setR(20, 0.5f * x);
        }
    }
    {
        const float r = std::clamp((qc - sd.r(48)) / (qc + 1.0f), 0.1f, 1.0f);
        sd.setR(110, sd.r(110) / r);
        if (aa.r(s + sys::kHourCooling) > 0.0f && sum > 0)
            addR(aa, sum + 367, aa.r(s + sys::kHourCooling) + sd.r(110));
    }

    // 3. The system report vector.
    const std::int32_t systemReports = p.i(ptrsys::kSystemReportCount);
    const int n = systemReports > 0 ? 14 : 3;
    const float v[15] = {0.0f,        qc,          qh,          aa.r(s + sys::kHourElectric),
                         sd.r(9),     sd.r(10),    sd.r(33),    sd.r(8),
                         sd.r(7),     sd.r(45),    sd.r(46),    sd.r(47),
                         sd.r(48),    0.0f,        s_.dsystd.r(1)};
    const std::int32_t hourKey = p.i(ptrsys::kHourKey), weatherKey = p.i(ptrsys::kWeatherKey);
    const std::int32_t date = today(rs);
    for (int k = 1; k <= n; ++k) {
        addPairR(aa, s, 423 + k, 596 + k, v[k]);
        extreme(aa, s + 561 + k, v[k]);
        extreme(aa, s + 740 + k, v[k]);
        const bool atMonth = v[k] == aa.r(s + 561 + k), atRun = v[k] == aa.r(s + 740 + k);
        switch (k) {
        case 1:
            if (atMonth) {
                aa.setI(s + 584, hourKey);
                aa.setI(s + 586, weatherKey);
                aa.setR(s + 595, qh);
                aa.setR(s + 596, aa.r(s + sys::kHourElectric));
                aa.setR(s + 583, sd.r(48));
            }
            if (atRun) {
                aa.setR(s + 762, sd.r(48));
                aa.setI(s + 765, date);
            }
            break;
        case 2:
            if (atMonth) {
                aa.setI(s + 585, hourKey);
                aa.setI(s + 587, weatherKey);
            }
            if (atRun) aa.setI(s + 764, date);
            break;
        case 6:
            if (atMonth) aa.setI(s + 592, hourKey);
            if (atRun) aa.setI(s + 770, date);
            break;
        case 10:
            if (atMonth) aa.setI(s + 590, hourKey);
            if (atRun) aa.setI(s + 768, date);
            break;
        case 11:
            if (atMonth) aa.setI(s + 591, hourKey);
            if (atRun) aa.setI(s + 769, date);
            break;
        default: break;
        }
    }
    addPairR(aa, s, 470, 649, sd.r(11));
    for (int k = 1; k <= 20; ++k) {
        addR(aa, s + 481 + k, shp.r(k));
        if (sum > 0) addR(aa, sum + 110 + k, shp.r(k));
    }

    // 4. Building totals of the hour.
    if (sum > 0) {
        addR(aa, sum + 1, qc);
        addR(aa, sum + 2, qh);
        addR(aa, sum + 3, aa.r(s + sys::kHourElectric));
        addR(aa, sum + 4, sd.r(45));
        addR(aa, sum + 5, sd.r(46));
        addR(aa, sum + 6, sd.r(47));
        addR(aa, sum + 7, sd.r(33));
        addR(aa, sum + 9, s_.dsystd.r(1));
        addR(aa, sum + books::building::kUnmetCooling, sd.r(110));
        addR(aa, sum + books::building::kNotMetSystems, aa.r(s + 779));
        addR(aa, sum + books::building::kFanSystems, aa.r(s + 780));
    }

    // 5. Hour counts, fan energies and zone temperatures.
    const float db = rs.sim.weath.r(wth::kDryBulb);
    double tw = 0.0, twSum = 0.0, tPlain = 0.0;
    int nCond = 0;
    {
        const std::int32_t nz = aa.i(s + sys::kZoneCount);
        const std::int32_t nzd = p.i(ptrsys::kZoneInSystemLength);
        for (int j = 1; j <= nz; ++j) {
            const std::int64_t e = aa.i(s + sys::kFirstZoneEntry) + static_cast<std::int64_t>(j - 1) * nzd;
            const std::int64_t z = aa.i(e + zis::kZone);
            if (z <= 0 || aa.i(z + zone::kType) != 1) continue;
            const double w = static_cast<double>(aa.r(z + 192)) * aa.r(z + zone::kMultiplier);
            tw += w;
            twSum += w * aa.r(e + zis::kTemperature);
            tPlain += aa.r(e + zis::kTemperature);
            ++nCond;
        }
    }
    // Zones without weights take the plain mean; no conditioned zone, the outdoor air.
    const float tm = tw > 0.0 ? static_cast<float>(twSum / tw)
                     : nCond > 0 ? static_cast<float>(tPlain / nCond)
                                 : db;
    const bool fanOn = sd.r(23) != 0.0f;
    const bool altMode = s_.fzzz2.i(3) == 1;
    // The building's hour counts (SS-E) take what any system had this hour.
    const bool buildingCounts = sum > 0 && selected(rs, 20);
    if (systemReports > 0 || buildingCounts) {
        auto available = [&](int word, bool cooling) {
            const std::int32_t j = aa.i(s + word);
            if (j == 0) return true;
            const float x = SCHVAL(rs, j);
            return x == 1.0f || (x > 1.0f && (cooling ? db > x : x > db));
        };
        namespace hf = books::hourFlag;
        std::uint32_t f = 0;
        if (fanOn) f |= hf::kFan;
        if (sd.r(23) == 1.0f) f |= hf::kFanFull;
        if (available(sys::kHeatingSchedule, false)) f |= hf::kHeatAvailable;
        if (available(sys::kCoolingSchedule, true)) f |= hf::kCoolAvailable;
        if (sd.r(51) != 0.0f) f |= hf::kNightCycle;
        if (altMode) f |= hf::kAltMode;
        if (buildingCounts) s_.books.buildingHour |= f;
        if (systemReports > 0) {
            if (f & hf::kFanFull) countPair(aa, s, 446, 622);
            if (f & hf::kCoolAvailable) countPair(aa, s, 447, 623);
            if (f & hf::kHeatAvailable) countPair(aa, s, 448, 624);
            if (f & hf::kNightCycle) countPair(aa, s, 449, 625);
            if (f & hf::kAltMode) countPair(aa, s, 450, 626);
        }
    }
    if (systemReports > 0) {
        const float e = sd.r(33);
        countPair(aa, s, fanOn ? 457 : 458, fanOn ? 636 : 637);
        addPairR(aa, s, 459, 638, tm);
        addPairR(aa, s, fanOn ? 460 : 461, fanOn ? 639 : 640, tm);
        addPairR(aa, s, 462, 641, db - tm);
        addPairR(aa, s, fanOn ? 463 : 464, fanOn ? 642 : 643, db - tm);
        if (!fanOffTypes(type)) addPairR(aa, s, 465, 644, rs.sim.weath.r(wth::kHumidity) - aa.r(s + 773));
        addPairR(aa, s, 468, 647, std::fabs(db - tm));
        const bool c = qc > 0.0f, h = qh < 0.0f;
        if (c) {
            countPair(aa, s, 479, 619);
            addPairR(aa, s, 453, 629, e);
            addPairR(aa, s, 466, 645, tm);
        }
        if (h) {
            countPair(aa, s, 480, 620);
            addPairR(aa, s, 454, 630, e);
            addPairR(aa, s, 467, 646, tm);
            addPairR(aa, s, 469, 648, std::fabs(tm - db));
        }
        if (c && h) {
            countPair(aa, s, 481, 621);
            addPairR(aa, s, 455, 631, e);
        }
        if (!c && !h) {
            countPair(aa, s, 451, 627);
            addPairR(aa, s, 456, 632, e);
            if (fanOn) countPair(aa, s, 452, 628);
        }
        if (sum > 0) {
            if (c) addPairR(aa, sum, 191, 335, e);
            if (h) addPairR(aa, sum, 192, 336, e);
            if (c && h) addPairR(aa, sum, 193, 337, e);
            if (!c && !h) addPairR(aa, sum, 194, 338, e);
        }
        addR(aa, s + 633, sd.r(49));
        addR(aa, s + 634, s_.ddsdat.r(2));
        addR(aa, s + 635, sd.r(50));
        const float w = aa.r(s + 773);
        aa.setR(s + 593, std::max(aa.r(s + 593), w));
        if (fanOn) aa.setR(s + 594, std::min(aa.r(s + 594), w));

        // 6. SS-N humidity bins.
        if (!fanOffTypes(type) && selected(rs, 29) && sd.r(23) == 1.0f && sd.r(51) == 0.0f &&
            aa.r(s + 781) == 0.0f && !altMode) {
            const float pr = s_.miscd.r(miscd_air::kBldgP) > 0.0f ? s_.miscd.r(miscd_air::kBldgP) : 29.92f;
            const int b = books::humidityBin(RHFUNC(tm, w, pr));
            const int hr = std::clamp(rs.sim.time.i(time_::kHour), 1, 24);
            std::int32_t* bins = books::ssnOf(rs, s);
            ++bins[books::ssnWord(hr, b)];
            ++bins[11 * hr];
            ++bins[books::ssnWord(25, b)];
            ++bins[11 * 25];
        }
    }

    // 7. SS-J daily profile.
    if (selected(rs, 25)) {
        Word* j = books::profileOf(rs, s);
        const int h = std::clamp(rs.sim.time.i(time_::kHour), 1, 24);
        j[h].setR(qc);
        j[24 + h].setR(qc > 0.0f ? (qc - sd.r(48)) / (qc + 1.0f) : 0.0f);
        if (type == 17) {
            const float q17 = sd.r(5) + sd.r(9);
            j[48 + h].setR(q17);
            j[0].setR(std::min(j[0].r(), q17));
        } else {
            j[48 + h].setR(qh);
        }
        j[72 + h].setI(weatherKey);
        j[290 + h].setI(qc > 0.0f && sd.r(110) > 0.0f ? 1 : 0);
        if (qc == aa.r(s + 741)) j[books::kCoolWord39].setR(sd.r(39));
        if (qh == aa.r(s + 742)) j[books::kHeatWord39].setR(sd.r(39));
    }

    // 8. The evaporative/desiccant record.
    const std::int64_t u = aa.i(s + sys::kSupplementary);
    if (u > 0) {
        const SupplementaryHour x = supplementaryHour(rs, type);
        for (int k = 0; k < 5; ++k) {
            addR(aa, u + k, x.v[k]);
            addR(aa, u + 6 + k, x.v[k]);
        }
        if (x.on) {
            addI(aa, u + 5);
            addI(aa, u + 11);
        }
    }

    // 9. The hourly-report buffer.
    if (aa.i(s + sys::kHourlyBuffer) > 0 && s_.hrpsys.i(hrpsys::kActive) != 0)
        USERSR(rs, static_cast<std::int32_t>(s));
}

void bookBuildingHour(RunState& rs) {
    auto& aa = rs.aa;
    const std::int64_t b = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    if (b <= 0) return;
    using namespace books::building;
    for (int k = 1; k <= kHourValues; ++k) {
        const float v = aa.r(b + k);
        addPairR(aa, b, kMonthSums + k, kRunSums + k, v);
        extreme(aa, b + kMonthExtremes + k, v);
        extreme(aa, b + kRunExtremes + k, v);
    }
    // The heat-pump words the systems add each hour are the hour's alone:
    // summed, they start again for the next hour.
    for (int k = 1; k <= 20; ++k) {
        addPairR(aa, b, kFurtherMonth + k, kFurtherRun + k, aa.r(b + kFurtherHour + k));
        aa.setR(b + kFurtherHour + k, 0.0f);
    }
    // The hour that equals the month's cooling or heating extreme (also 0 = 0
    // before any load) keeps its hour and weather keys; the cooling one also
    // its electric use.
    const auto& p = rs.sys.ptrsys;
    if (aa.r(b + 1) == aa.r(b + kMonthExtremes + 1)) {
        aa.setI(b + kCoolHourKey, p.i(ptrsys::kHourKey));
        aa.setI(b + kCoolWeatherKey, p.i(ptrsys::kWeatherKey));
        aa.setR(b + kCoolPeakElectric, aa.r(b + 3));
    }
    if (aa.r(b + 2) == aa.r(b + kMonthExtremes + 2)) {
        aa.setI(b + kHeatHourKey, p.i(ptrsys::kHourKey));
        aa.setI(b + kHeatWeatherKey, p.i(ptrsys::kWeatherKey));
    }
    // An hour with a load not met: either unmet-load word positive.
    if (aa.r(b + kUnmetCooling) > 0.0f || aa.r(b + kNotMetSystems) > 0.0f) {
        addI(aa, b + kMonthUnmetHours);
        addI(aa, b + kRunUnmetHours);
    }
    // The hour counts of SS-E, by the building's loads of the hour and what
    // any system had.
    auto& flags = rs.sys.books.buildingHour;
    if (selected(rs, 20)) {
        namespace hf = books::hourFlag;
        auto count = [&](CountPair c) { countPair(aa, b, c.month, c.run); };
        const bool c = aa.r(b + 1) > 0.0f, h = aa.r(b + 2) < 0.0f;
        if (c) count(kCool);
        if (h) count(kHeat);
        if (c && h) count(kBoth);
        if (!c && !h) {
            count(kFloat);
            if (flags & hf::kFan) count(kFloatFanOn);
        }
        if (flags & hf::kFanFull) count(kFanOn);
        if (flags & hf::kHeatAvailable) count(kHeatAvailable);
        if (flags & hf::kCoolAvailable) count(kCoolAvailable);
        if (flags & hf::kNightCycle) count(kNightCycle);
        if (flags & hf::kAltMode) count(kAltMode);
    }
    flags = 0;
}

void bookDayEnd(RunState& rs) {
    auto& aa = rs.aa;
    const std::int32_t sum = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    if (sum > 0) {
        aa.setR(sum + 366, std::max(aa.r(sum + 366), aa.r(sum + 367)));
        aa.setR(sum + 367, 0.0f);  // the next day's total starts at hour 1
    }
    if (!selected(rs, 25)) return;
    const auto& p = rs.sys.ptrsys;
    const std::int32_t date = today(rs);
    for (int i = 1; i <= p.i(ptrsys::kSystems); ++i) {
        const std::int64_t s = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kSystemLength);
        Word* j = books::profileOf(rs, s);
        double total = 0.0;
        for (int h = 1; h <= 24; ++h) total += j[h].r();
        auto setDigit = [&](int h, bool tens) {
            const std::int32_t m = j[314 + h].i(), mark = j[290 + h].i() != 0 ? 1 : 0;
            j[314 + h].setI(tens ? (m % 10) + 10 * mark : (m / 10) * 10 + mark);
        };
        if (static_cast<float>(total) >= j[books::kDayCoolTotal].r()) {
            j[books::kDayCoolTotal].setR(static_cast<float>(total));
            j[books::kDayCoolDate].setI(date);
            for (int h = 1; h <= 24; ++h) {
                j[218 + h] = j[h];
                j[242 + h] = j[24 + h];
                j[266 + h] = j[72 + h];
                setDigit(h, false);
            }
        }
        const float runCool = aa.r(s + 741), runHeat = aa.r(s + 742);
        bool coolPeak = false, heatPeak = false;
        for (int h = 1; h <= 24; ++h) {
            coolPeak = coolPeak || j[h].r() >= runCool;
            heatPeak = heatPeak || j[48 + h].r() <= (aa.i(s + sys::kType) == 17 ? j[0].r() : runHeat);
        }
        if (coolPeak) {
            j[books::kPeakCoolDate].setI(date);
            for (int h = 1; h <= 24; ++h) {
                j[96 + h] = j[h];
                j[120 + h] = j[24 + h];
                j[170 + h] = j[72 + h];
                setDigit(h, true);
            }
        }
        if (heatPeak) {
            j[books::kPeakHeatDate].setI(date);
            for (int h = 1; h <= 24; ++h) {
                j[144 + h] = j[48 + h];
                j[194 + h] = j[72 + h];
            }
        }
    }
}

}  // namespace engine
