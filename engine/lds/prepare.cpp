#include "engine/lds/prepare.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fortio/format.h"
#include "engine/lds/blocks.h"
#include "engine/lds/shadow.h"
#include "engine/lds/surface_words.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "engine/weather.h"

namespace engine {

std::int32_t codeWordOfReal(Word w) { return static_cast<std::int32_t>(std::lround(w.r())); }

namespace {

constexpr float kRankineOffset = 460.0f;

bool undefined(const RunState& rs, Word w) {
    return w.i() == rs.lds.const_.i(const_::kUndefined) || w.i() == -66666;
}

// Sequence of the records of one kind: count, first pointer and length.
struct Run {
    std::int64_t first;
    std::int32_t count;
    std::int32_t length;
    std::int64_t at(std::int32_t k) const { return first + static_cast<std::int64_t>(k) * length; }
};

Run windowsOf(RunState& rs, std::int64_t wall) {
    return {rs.aa.i(wall + extwall::kFirstWindow), codeWord(rs.aa.w(wall + extwall::kWindowCount)),
            rs.lds.lens.i(lens::kWindowLength)};
}
Run doorsOf(RunState& rs, std::int64_t wall) {
    return {rs.aa.i(wall + extwall::kFirstDoor), codeWord(rs.aa.w(wall + extwall::kDoorCount)),
            rs.lds.lens.i(lens::kDoorLength)};
}
Run wallsOf(RunState& rs, std::int64_t sp) {
    return {rs.aa.i(sp + space::kFirstExteriorWall), codeWord(rs.aa.w(sp + space::kExteriorWallCount)),
            rs.lds.lens.i(lens::kExteriorWallLength)};
}

// A pair of form factors of which only one is given: the other is its
// complement.
void completePair(RunState& rs, std::int64_t sky, std::int64_t ground) {
    const bool noSky = undefined(rs, rs.aa.w(sky));
    const bool noGround = undefined(rs, rs.aa.w(ground));
    if (noSky && !noGround) rs.aa.setR(sky, 1.0f - rs.aa.r(ground));
    if (noGround && !noSky) rs.aa.setR(ground, 1.0f - rs.aa.r(sky));
}

void clearHours(RunState& rs, std::int64_t firstHourWord) {
    for (int h = 1; h <= 24; ++h) rs.aa.setR(firstHourWord + h, 0.0f);
}

// The weather file's latitude, longitude (degrees, west positive) and time
// zone from the block header of its first record; false when the file or
// the record is missing.
bool weatherLocation(RunState& rs, float& lat, float& lon, std::int32_t& tz) {
    const int unit = rs.unitOf(files::kWeather);
    if (!rs.io.isOpen(unit)) return false;
    std::vector<Word> rec;
    try {
        rs.io.rewind(unit);
        const bool ok = rs.io.readRecord(unit, rec);
        rs.io.rewind(unit);
        if (!ok) return false;
    } catch (const fortio::IoError&) {
        return false;
    }
    if (rec.size() < static_cast<std::size_t>(wthhdr::kWords)) return false;
    lat = rec[6].r();
    lon = rec[7].r();
    tz = rec[8].i();
    return true;
}

std::string deg(float x) { return fortio::editF(x, 8, 2); }

// Compares the building's site with the weather file's and, for files whose
// solar data the loads program takes (format 5 and above), adopts the file's.
void checkLocation(RunState& rs) {
    auto& l = rs.lds.locald;
    float lat = 0, lon = 0;
    std::int32_t tz = 0;
    if (!weatherLocation(rs, lat, lon, tz)) return;
    if (undefined(rs, l.w(locald::kLatitude))) l.setR(locald::kLatitude, lat);
    if (undefined(rs, l.w(locald::kLongitude))) l.setR(locald::kLongitude, lon);
    if (undefined(rs, l.w(locald::kTimeZone))) l.setI(locald::kTimeZone, tz);
    const float blat = l.r(locald::kLatitude), blon = l.r(locald::kLongitude);
    const std::int32_t btz = l.i(locald::kTimeZone);
    if (std::fabs(blat - lat) > 5.0f || std::fabs(blon - lon) > 5.0f || btz != tz) {
        const bool adopt = rs.sim.weath.i(wth::kFormat) >= 5;
        MSGSIM(rs, -2);
        messageLine(rs, "BUILDING LATITUDE (" + deg(blat) + "), LONGITUDE (" + deg(blon) + "), OR TIME ZONE (" +
                            fortio::editI(btz, 3) + ") DISAGREES WITH WEATHER FILE,");
        const std::string second = "WHICH HAS LATITUDE" + deg(lat) + ", LONGITUDE" + deg(lon) + ", AND TIME ZONE" +
                                   fortio::editI(tz, 3) + ".";
        if (adopt) {
            messageLine(rs, second + "  VALUES FROM WEATHER FILE WILL");
            messageLine(rs, "BE USED TO ASSURE CONSISTENCY BETWEEN CALCULATED");
            messageLine(rs, "");
            messageLine(rs, "SUN POSITION AND SOLAR DATA FROM WEATHER FILE.");
            l.setR(locald::kLatitude, lat);
            l.setR(locald::kLongitude, lon);
            l.setI(locald::kTimeZone, tz);
        } else {
            messageLine(rs, second);
            messageLine(rs, "THIS MAY CAUSE INCONSISTENCY BETWEEN TEMPERATURES FROM");
            messageLine(rs, "THE WEATHER FILE AND CALCULATED SOLAR QUANTITIES.");
            messageLine(rs, "USE WEATHER FILE THAT IS CLOSER TO BUILDING LOCATION OR "
                            "ADJUST INPUT LATITUDE, LONGITUDE, AND");
            messageLine(rs, "TIME ZONE TO CORRESPOND TO WEATHER FILE.");
        }
    }
    // The clock at the first hour of the first weather period, and that
    // day's weather.
    const std::int32_t nd = rs.lds.size.i(size_::kDesignDays);
    const auto& p = rs.sim.irunpd;
    const int w0 = irunpd::periodWord(nd + 1);
    auto& t = rs.sim.time;
    t.setI(time_::kMonth, p.i(w0));
    t.setI(time_::kDay, p.i(w0 + 1));
    t.setI(time_::kHour, 1);
    rs.io.rewind(rs.unitOf(files::kWeather));
    rs.sim.weath.setI(wth::kBlock, 0);
    WEATHI(rs);
}

}  // namespace

void INITLZ(RunState& rs, std::int32_t mode, std::int32_t area) {
    auto& l = rs.lds.locald;
    auto& c = rs.lds.const_;
    if (mode == -100) {
        // Start of the loads program. The per-space accumulators at `area`
        // come zeroed from GETBUF. The building peaks start at 0 (their
        // hour windows, words 61-64, come from the standard file).
        (void)area;
        rs.lds.bldpk.clear(1, bldpk::kLastPeakWord);
        rs.lds.psydes.clear();
        const float az = l.r(locald::kBuildingAzimuth) * c.r(const_::kRadiansPerDegree);
        l.setR(locald::kBuildingAzimuth, az);
        l.setR(locald::kSinAzimuth, std::sin(az));
        l.setR(locald::kCosAzimuth, std::cos(az));
        // The design-day hourly values and codes and the daylighting random
        // state belong to the design-day and daylighting records, which set
        // themselves up with their own code.
        const float film = 1.0f / (1.0f / 0.68f - 0.9f);
        c.setR(const_::kFilmConstant1, film);
        c.setR(const_::kFilmConstant2, film - 0.68f);
        // Monthly ground temperatures given in the input: F to Rankine.
        auto& w = rs.sim.weath;
        for (int m = 1; m <= 12; ++m)
            if (!undefined(rs, w.w(wth::kInputGround + m)))
                w.setR(wth::kInputGround + m, w.r(wth::kInputGround + m) + kRankineOffset);
        // The unit factor of energy reports: 1 Btu in the run's metric unit.
        // The reports print it beside the English value and the reader
        // divides kW inputs by it, so it is the converted factor in every run.
        Word f = Word::fromR(1.0f);
        KDIV(rs, &f, 80, 1, 0);
        c.w(const_::kUnitFactor) = f;
        return;
    }

    // Before the first period: the weather file's location (runs with
    // weather periods).
    const bool designOnly = rs.sim.irunpd.i(irunpd::kCount) <= rs.lds.size.i(size_::kDesignDays);
    if (!designOnly) checkLocation(rs);

    if (undefined(rs, l.w(locald::kLatitude)) || undefined(rs, l.w(locald::kLongitude))) {
        MSGSIM(rs, -1);
        messageLine(rs, "THE LATITUDE AND LONGITUDE OF THE BUILDING");
        messageLine(rs, "HAVE TO BE SPECIFIED IF YOU ARE USING ONLY");
        messageLine(rs, "DESIGN DAY.");
        MESSAGEBOX(rs, "Latitude and Longitude are required - ABORTING", "INITLZ Errors");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("INITLZ: latitude and longitude not given");
    }
    // The starting outdoor temperature of a design-day run is the design
    // days' own set-up.

    const float rad = c.r(const_::kRadiansPerDegree);
    const float lat = l.r(locald::kLatitude) * rad;
    l.setR(locald::kLatitude, lat);
    l.setR(locald::kLongitude, l.r(locald::kLongitude) * rad);
    l.setR(locald::kSinLatitude, std::sin(lat));
    l.setR(locald::kCosLatitude, std::cos(lat));
    l.setR(locald::kTanLatitude, std::tan(lat));

    // Monthly wind ratios (read by the infiltration and natural-ventilation
    // flows at word 18 + month): (reference / month's value)^(2 x exponent),
    // relative to the first month when no reference is given; a given
    // reference makes every month's ratio 1.
    Word ref = l.w(locald::kWindReference);
    if (undefined(rs, ref))
        ref = l.w(locald::monthWord(1));
    else
        for (int m = 1; m <= 12; ++m) l.w(locald::monthWord(m)) = ref;
    const float exponent = l.r(locald::kStationTerrainExponent);
    l.setR(locald::monthWord(1), 1.0f);
    for (int m = 2; m <= 12; ++m) {
        const float v = l.r(locald::monthWord(m));
        // A month without a usable value keeps the reference.
        l.setR(locald::monthWord(m), v > 0.0f && ref.r() > 0.0f ? std::pow(ref.r() / v, 2.0f * exponent) : 1.0f);
    }
}

namespace {

float filmTilt(float tilt) { return std::fabs(std::cos(std::fabs(tilt))); }

float filmForced(float v, std::int32_t leeward) {
    return leeward == 0 ? 0.289f * std::pow(v, 0.89f) : 0.391f * std::pow(v, 0.614f);
}

void film(float surfaceT, float airT, float tilt, float emissivity, float& radiative, std::int32_t roughness,
          float& convective, float cphi, float hf) {
    const float sum = surfaceT + airT;
    radiative = emissivity * 8.57e-10f * sum * sum * sum;
    const float dt = std::fabs(surfaceT - airT);
    const float phi = std::fabs(tilt);
    const float halfPi = 1.5707963f;
    float hn;
    if ((surfaceT >= airT && phi <= halfPi) || (surfaceT <= airT && phi >= halfPi))
        hn = 1.375f * std::pow(dt, 0.33f) / (7.238f - cphi);
    else
        hn = 0.263f * std::pow(dt, 0.33f) / (1.381f + cphi);
    float hc = std::sqrt(hn * hn + hf * hf);
    static constexpr float kRoughness[5] = {2.10f, 1.67f, 1.52f, 1.13f, 1.11f};
    if (roughness >= 1 && roughness <= 5) hc = hn + (hc - hn) * kRoughness[roughness - 1];
    convective = hc;
}

std::uint32_t bitsOf(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

}  // namespace

void FILM2(float surfaceT, float airT, float tilt, float emissivity, float& radiative, float windSpeed,
           std::int32_t leeward, std::int32_t roughness, float& convective) {
    film(surfaceT, airT, tilt, emissivity, radiative, roughness, convective, filmTilt(tilt),
         filmForced(std::max(0.0f, windSpeed), leeward));
}

void FILM2(float surfaceT, float airT, float tilt, float emissivity, float& radiative, float windSpeed,
           std::int32_t leeward, std::int32_t roughness, float& convective, LdsState::FilmMemo& memo) {
    const std::uint32_t tb = bitsOf(tilt);
    if (!memo.tiltKept || memo.tiltBits != tb) {
        memo.cosTilt = filmTilt(tilt);
        memo.tiltBits = tb;
        memo.tiltKept = true;
    }
    const float v = std::max(0.0f, windSpeed);
    const std::uint32_t vb = bitsOf(v);
    if (!memo.windKept || memo.speedBits != vb || memo.leeward != leeward) {
        memo.forced = filmForced(v, leeward);
        memo.speedBits = vb;
        memo.leeward = leeward;
        memo.windKept = true;
    }
    film(surfaceT, airT, tilt, emissivity, radiative, roughness, convective, memo.cosTilt, memo.forced);
}

void EXTPRP(RunState& rs, std::int32_t sp) {
    auto& aa = rs.aa;
    const float tOut = rs.sim.weath.r(wth::kDryBulbR);
    const Run walls = wallsOf(rs, sp);
    for (std::int32_t iw = 0; iw < walls.count; ++iw) {
        const std::int64_t wall = walls.at(iw);
        completePair(rs, wall + extwall::kSkyFormFactor, wall + extwall::kGroundFormFactor);
        clearHours(rs, wall + extwall::kHourly);
        const Run wins = windowsOf(rs, wall);
        for (std::int32_t k = 0; k < wins.count; ++k) {
            const std::int64_t win = wins.at(k);
            completePair(rs, win + window::kSkyFormFactor, win + window::kGroundFormFactor);
            clearHours(rs, win + window::kHourly);
            aa.setR(win + window::kGlassTemperature, tOut);
        }
        const Run doors = doorsOf(rs, wall);
        for (std::int32_t k = 0; k < doors.count; ++k) {
            const std::int64_t d = doors.at(k);
            completePair(rs, d + door::kSkyFormFactor, d + door::kGroundFormFactor);
            clearHours(rs, d + door::kHourly);
        }

        // A response-factor wall starts in the steady state of the outdoor
        // temperature against 75 F inside: its history holds the outdoor
        // temperature, and the kept sums are those a constant history gives
        // (the rest term R = S + d X_(N-1) / (1 - r) solves R = S + d X_(N-1)
        // + r (R - S) for a constant difference d).
        const std::int64_t cons = aa.i(wall + extwall::kConstruction);
        if (cons <= 0) continue;
        const std::int32_t n = codeWord(aa.w(cons + construction::kTerms));
        if (n < 2) continue;
        const std::int64_t hist = aa.i(wall + extwall::kHistory);
        if (hist > 0)
            for (std::int32_t k = 1; k <= n - 1; ++k) aa.setR(hist + k, tOut);
        const float dT = tOut - 535.0f;
        const float r = aa.r(cons + construction::kRatio);
        float sx = 0.0f, sy = 0.0f;
        for (std::int32_t k = 1; k <= n - 2; ++k) {
            sx += aa.r(cons + construction::outsideFactor(k));
            sy += aa.r(cons + construction::crossFactor(k));
        }
        const float xl = aa.r(cons + construction::outsideFactor(n - 1));
        const float yl = aa.r(cons + construction::crossFactor(n - 1));
        // A ratio of 1 or more has no steady state; the last term then counts once.
        const float g = r < 1.0f ? 1.0f / (1.0f - r) : 1.0f;
        aa.setR(wall + extwall::kSumX, sx * dT);
        aa.setR(wall + extwall::kSumY, sy * dT);
        aa.setR(wall + extwall::kRestX, (xl * g + sx) * dT);
        aa.setR(wall + extwall::kRestY, (yl * g + sy) * dT);
    }
}

void INFPRP(RunState& rs, std::int32_t sp) {
    auto& aa = rs.aa;
    const std::int32_t method = codeWord(aa.w(sp + space::kInfiltrationMethod));
    const float area = aa.r(sp + space::kFloorArea);
    const float volume = aa.r(sp + space::kVolume);
    if (method == 1) {
        aa.setR(sp + space::kAirChangeCoefficient, volume * 0.001922f * aa.r(sp + space::kAirChanges));
        aa.setR(sp + space::kFlowCoefficient, aa.r(sp + space::kFlowPerArea) * area);
    } else if (method == 4) {
        // The stack height is the space's own height (volume / floor area).
        const float height = area > 0.0f ? volume / area : 0.0f;
        const float r = aa.r(sp + space::kVentAreaFraction);
        const float x = std::clamp(aa.r(sp + space::kUpperFraction), 0.0f, 1.0f);
        aa.setR(sp + space::kLeakageArea, aa.r(sp + space::kLeakageFraction) * area);
        aa.setR(sp + space::kWindCoefficient, aa.r(sp + space::kWindFactor) * 88.0f * 1.153f *
                                                  rs.lds.locald.r(locald::kSiteWindFactor) * std::cbrt(1.0f - r));
        const float sx = std::sqrt(x), s1x = std::sqrt(1.0f - x);
        const float shape = std::sqrt(8.0f * x) * s1x / (sx + s1x);
        aa.setR(sp + space::kStackCoefficient,
                shape * (1.0f + r * 0.5f) * 60.0f / 3.0f * std::sqrt(height * 32.0f * 0.0018832391f));
    }
}

void UGPRP(RunState& rs, std::int32_t sp, float& sum1, float& sum2) {
    auto& aa = rs.aa;
    sum1 = 0.0f;
    sum2 = 0.0f;
    const std::int64_t first = aa.i(sp + space::kFirstUnderground);
    const std::int32_t count = codeWord(aa.w(sp + space::kUndergroundCount));
    const std::int32_t len = rs.lds.lens.i(lens::kUndergroundLength);
    // The space's start value of the exterior conductance takes every
    // underground surface, not only the last one.
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int64_t u = first + static_cast<std::int64_t>(k) * len;
        if (aa.r(u + ugwall::kUValue) < 0.0f) {
            const std::int64_t cons = aa.i(u + ugwall::kConstruction);
            aa.setR(u + ugwall::kUValue, aa.r(cons + construction::kUValue));
        }
        const float uam = aa.r(u + ugwall::kUValue) * aa.r(u + ugwall::kArea) * aa.r(u + ugwall::kMultiplier);
        aa.setR(sp + space::kConductanceStart, aa.r(sp + space::kConductanceStart) + uam);
        const std::int32_t kind = codeWord(aa.w(u + ugwall::kKind));
        if (kind == ugwall::kFloor)
            sum2 += uam;
        else if (kind < ugwall::kFloor)
            sum1 += uam;
    }
}

namespace {

// Shading of the current sun direction (SUND words 9-11) for every exterior
// surface: the shading calculation leaves each surface's shadowed fraction
// in its first hourly word (wall word 65, window word 92, door word 54).
void shadeDirection(RunState& rs, const Run&) { SHADOW(rs, 1); }

}  // namespace

void FFDIF(RunState& rs) {
    auto& aa = rs.aa;
    auto& s = rs.lds.sund;
    const Run walls{rs.lds.ptrbgn.i(ptrbgn::kFirstExteriorWall), rs.lds.size.i(size_::kExteriorWalls),
                    rs.lds.lens.i(lens::kExteriorWallLength)};
    const bool trace = rs.sim.report.i(report::entry(35, 1)) != 0;  // the debug trace
    rs.lds.cffdif.setI(cffdif::kRunning, 1);
    s.setI(sund::kSunUp, 1);
    for (std::int32_t iw = 0; iw < walls.count; ++iw) {
        const std::int64_t wall = walls.at(iw);
        for (int k : {extwall::kSkyUnshaded, extwall::kSkyShaded, extwall::kGroundUnshaded, extwall::kGroundShaded})
            aa.setR(wall + k, 0.0f);
        const Run wins = windowsOf(rs, wall);
        for (std::int32_t k = 0; k < wins.count; ++k) {
            aa.setR(wins.at(k) + window::kSkyShaded, 0.0f);
            aa.setR(wins.at(k) + window::kGroundShaded, 0.0f);
        }
        const Run doors = doorsOf(rs, wall);
        for (std::int32_t k = 0; k < doors.count; ++k) {
            aa.setR(doors.at(k) + door::kSkyShaded, 0.0f);
            aa.setR(doors.at(k) + door::kGroundShaded, 0.0f);
        }
    }
    constexpr int kBands = 12;
    const double dAlt = 3.14159265358979 / kBands, dAz = 3.14159265358979 / 6.0;
    auto add = [&](std::int64_t word, float v) { aa.setR(word, aa.r(word) + v); };
    for (int ip = 1; ip <= kBands; ++ip) {
        const double alt = -3.14159265358979 / 2.0 + (ip - 0.5) * dAlt;
        const bool sky = alt > 0.0;
        for (int it = 1; it <= kBands; ++it) {
            const double az = (it - 0.5) * dAz;
            const float dx = static_cast<float>(std::cos(alt) * std::sin(az));
            const float dy = static_cast<float>(std::cos(alt) * std::cos(az));
            const float dz = static_cast<float>(std::sin(alt));
            s.setR(sund::kCosX, dx);
            s.setR(sund::kCosY, dy);
            s.setR(sund::kCosZenith, dz);
            shadeDirection(rs, walls);
            const float weight0 = static_cast<float>(std::cos(alt) * dAlt * dAz);
            for (std::int32_t iw = 0; iw < walls.count; ++iw) {
                const std::int64_t wall = walls.at(iw);
                const float sinT = aa.r(wall + extwall::kSinTilt);
                const float eta = (aa.r(wall + extwall::kSinAzimuth) * dx + aa.r(wall + extwall::kCosAzimuth) * dy) *
                                      sinT +
                                  aa.r(wall + extwall::kCosTilt) * dz;
                if (eta <= 0.0092f) continue;
                const float w = eta * weight0;
                const float f = aa.r(wall + extwall::kShadowed);
                add(wall + (sky ? extwall::kSkyUnshaded : extwall::kGroundUnshaded), w);
                add(wall + (sky ? extwall::kSkyShaded : extwall::kGroundShaded), w * (1.0f - f));
                if (trace) {
                    std::string line = " FFEXT--IP,IT,IE,P,T,ETA,F1,UN,XG=" + fortio::editI(ip, 4) +
                                       fortio::editI(it, 4) + fortio::editI(iw + 1, 5);
                    for (double x : {alt, az, static_cast<double>(eta), static_cast<double>(f),
                                     static_cast<double>(w), static_cast<double>(w * (1.0f - f))})
                        line += fortio::editF(x, 10, 5);
                    listing(rs, line);
                }
                const Run wins = windowsOf(rs, wall);
                for (std::int32_t k = 0; k < wins.count; ++k) {
                    const float fw = aa.r(wins.at(k) + window::kShadowed);
                    add(wins.at(k) + (sky ? window::kSkyShaded : window::kGroundShaded), w * (1.0f - fw));
                    if (trace) {
                        std::string line = " FFWIN--IP,IT,IE,P,T,ETA,F1,UN,WG=" + fortio::editI(ip, 4) +
                                           fortio::editI(it, 4) + fortio::editI(k + 1, 5);
                        for (double x : {alt, az, static_cast<double>(eta), static_cast<double>(fw),
                                         static_cast<double>(w), static_cast<double>(w * (1.0f - fw))})
                            line += fortio::editF(x, 10, 5);
                        listing(rs, line);
                    }
                }
                const Run doors = doorsOf(rs, wall);
                for (std::int32_t k = 0; k < doors.count; ++k) {
                    const float fd = aa.r(doors.at(k) + door::kShadowed);
                    add(doors.at(k) + (sky ? door::kSkyShaded : door::kGroundShaded), w * (1.0f - fd));
                }
            }
        }
    }
    // Form factors: shaded over unshaded sums. A factor given in the input
    // is the user's and stays.
    auto setIfUndefined = [&](std::int64_t word, float v) {
        if (undefined(rs, aa.w(word))) aa.setR(word, v);
    };
    for (std::int32_t iw = 0; iw < walls.count; ++iw) {
        const std::int64_t wall = walls.at(iw);
        const float sky0 = aa.r(wall + extwall::kSkyUnshaded) + 1e-6f;
        const float gnd0 = aa.r(wall + extwall::kGroundUnshaded) + 1e-6f;
        setIfUndefined(wall + extwall::kSkyFormFactor, aa.r(wall + extwall::kSkyShaded) / sky0);
        setIfUndefined(wall + extwall::kGroundFormFactor, aa.r(wall + extwall::kGroundShaded) / gnd0);
        if (trace) {
            std::string line = " FFDIF-- SKYSH,SKY0,GNDSH,GND0,(EWSKYFF),(EWGNDFF)=";
            for (int k : {extwall::kSkyShaded, extwall::kSkyUnshaded, extwall::kGroundShaded,
                          extwall::kGroundUnshaded, extwall::kSkyFormFactor, extwall::kGroundFormFactor})
                line += fortio::editF(aa.r(wall + k), 10, 5);
            listing(rs, line);
        }
        const Run wins = windowsOf(rs, wall);
        for (std::int32_t k = 0; k < wins.count; ++k) {
            setIfUndefined(wins.at(k) + window::kSkyFormFactor, aa.r(wins.at(k) + window::kSkyShaded) / sky0);
            setIfUndefined(wins.at(k) + window::kGroundFormFactor, aa.r(wins.at(k) + window::kGroundShaded) / gnd0);
        }
        const Run doors = doorsOf(rs, wall);
        for (std::int32_t k = 0; k < doors.count; ++k) {
            setIfUndefined(doors.at(k) + door::kSkyFormFactor, aa.r(doors.at(k) + door::kSkyShaded) / sky0);
            setIfUndefined(doors.at(k) + door::kGroundFormFactor, aa.r(doors.at(k) + door::kGroundShaded) / gnd0);
        }
    }
    s.setI(sund::kSunUp, 0);
    s.clear(sund::kCosX, sund::kCosZenith);
    rs.lds.cffdif.setI(cffdif::kRunning, 0);
}

}  // namespace engine
