// Daylighting of the hour: exterior illuminances (DAVAIL, DEXTIL, DLUMEF),
// interior illuminance, glare and shade control of a daylit space (DINTIL,
// DINTRP, DGLARE) and its lighting control (DLTSYS).
//
// Rulings:
// - The hour's sun azimuth comes from the sun's direction cosines (SUND) in
//   the grid's frame (from south, positive west).
// - DAVAIL also sets the hour's values for the calculated skies, split by
//   the clear fraction of the hour's cloud amount as DEXTIL splits them.
// - A switchable window's open condition is taken at its clear-state
//   visible transmittance before the switching scales it.
// - Glare control tries each window at most once in an hour.
// - Statistics (LS-G block of the daylit space): quantities 1-3 point 1
//   (illuminance sum, hours above the set-point, hours with glare above the
//   maximum), 4-6 the same for point 2, counters 3-4 (month, year) count
//   the hours of point 1 and 5-6 of point 2; LS-J: class group 1 point 1,
//   group 2 point 2.
#include <algorithm>
#include <cmath>

#include "engine/drand.h"
#include "engine/lds/blocks.h"
#include "engine/lds/daylight.h"
#include "engine/lds/driver_blocks.h"
#include "engine/lds/prepare.h"
#include "engine/lds/reports.h"
#include "engine/lds/window_words.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kWattsPerBtuh = 0.29307107f;   // radiation in Btu/h ft2 to W/ft2
namespace DS = dayspace;
namespace wr = window_rec;
namespace gt = glass_type;

// A zero or negative function pointer means no hook is attached, so the call is skipped.
void hook(RunState& rs, std::int32_t fp, float value) {
    if (fp > 0) FINTL(rs, fp, value);
}

// Word q + 1 of a schedule holds the index of today's values, and the schedule hour is the offset
// into them. A missing schedule reads as 0, so a caller that wants "no schedule" to mean "on" must
// test the pointer first.
float scheduleAt(const RunState& rs, std::int64_t q) {
    if (q <= 0) return 0.0f;
    const std::int64_t today = rs.aa.i(q + 1);
    return rs.aa.r(today + rs.sim.time.i(time_::kScheduleHour));
}

int hourIndex(const RunState& rs) { return std::clamp(rs.sim.time.i(time_::kHour), 1, 24) - 1; }

// Share of the sky treated as clear. It is 1 up to two tenths of cloud and falls linearly to 0 at
// ten tenths; a cloud amount of 6 gives 1 - 0.4 * 1.25 = 0.5.
float clearFraction(const RunState& rs) {
    const float c = rs.sim.weath.r(wth::kCloudAmount) * 0.1f;
    return c <= 0.2f ? 1.0f : std::clamp(1.0f - (c - 0.2f) * 1.25f, 0.0f, 1.0f);
}

// The hour's sun in the grid's frame (radians; azimuth from south, positive west).
void hourSun(RunState& rs, float& altitude, float& azimuth) {
    const auto& s = rs.lds.sund;
    altitude = rs.lds.daylt.r(daylt::kSolarAltitude);
    const float x = s.r(sund::kCosX), y = s.r(sund::kCosY);
    float sb = rs.lds.locald.r(locald::kSinAzimuth), cb = rs.lds.locald.r(locald::kCosAzimuth);
    // With neither azimuth term set, p and q below would both be 0 for every sun position; this
    // makes it an unrotated building.
    if (sb == 0.0f && cb == 0.0f) cb = 1.0f;
    // Rotates the horizontal part of the sun vector into the grid's frame. With sb = 0 and cb = 1
    // this is p = -y, q = -x, so the direction (0, -1) gives azimuth 0 and (-1, 0) gives +pi/2.
    const float p = x * sb - y * cb, q = -x * cb - y * sb;
    azimuth = (p == 0.0f && q == 0.0f) ? 0.0f : std::atan2(q, p);
}

// The buffer holds one block per window for point 1, then the same run for point 2. The point
// counts from 1 and the window from 0: with three windows, point 2 and window 1 lie 1 * 3 + 1 = 4
// blocks in.
std::int64_t blockOf(const RunState& rs, const DaylitSpace& s, int point, std::size_t window) {
    return s.buffer + (static_cast<std::int64_t>(point - 1) * static_cast<std::int64_t>(s.windows.size()) + static_cast<std::int64_t>(window)) *
                          rs.lds.dayl.blockWords;
}

// Condition index (0-based) of a window's current state at a point.
int conditionOf(const DaylitWindow& w, int point) { return w.shade == 2 ? point + 1 : point - 1; }

// Rebuilds the space totals from each window's current condition. It has to run again after any
// change to a shade state or to a window's slots, and before glareOf, which reads the background
// set here.
void sumSpace(DaylitSpace& s) {
    for (int p = 0; p < 2; ++p) s.illum[p] = s.background[p] = 0.0f;
    for (const auto& w : s.windows)
        for (int p = 1; p <= s.points; ++p) {
            s.illum[p - 1] += w.illum[conditionOf(w, p)];
            s.background[p - 1] += w.back[conditionOf(w, p)];
        }
}

void glareOf(const RunState& rs, DaylitSpace& s) {
    for (int p = 1; p <= s.points; ++p) {
        // The background used for glare does not drop below the set-point times rhoav, so a dim
        // hour does not inflate the index through a tiny divisor.
        const float bacl = s.rhoav * s.setPoint[p - 1];
        s.glare[p - 1] = DGLARE(rs, s, p, std::max(bacl, s.background[p - 1]));
    }
}

}  // namespace

void DLUMEF(RunState& rs, int hour, float altitude) {
    auto& d = rs.lds.dayl;
    const std::size_t h = static_cast<std::size_t>(std::clamp(hour, 1, 24) - 1);
    // The cap keeps the exponent factor at or below 24 * 0.2 - 8 = -3.2. From a turbidity of 1/3
    // upward it would no longer be negative, and the efficacy would stop rising with altitude.
    const float b = std::min(d.turbidity, 0.2f);
    d.beamEfficacy[h] = (1.0f - std::exp((24.0f * b - 8.0f) * altitude)) * (99.0f + 4.7f * d.waterCm - 52.4f * b);
    d.diffuseEfficacy[h] = 125.4f;
    d.overcastEfficacy[h] = 110.0f;
}

// Fills the hour's slots from the calculated skies, then scales them by the cloud split into the
// three current exterior illuminances that DINTIL reads.
void DAVAIL(RunState& rs) {
    auto& d = rs.lds.dayl;
    const int h = hourIndex(rs);
    const std::size_t k = static_cast<std::size_t>(h);
    if (rs.lds.sund.i(sund::kSunUp) == 0) {
        // The slots are reused for the same hour of later days, so a sunless hour must clear them
        // rather than just return.
        d.hourClear[k] = d.hourDirect[k] = d.hourOvercast[k] = 0.0f;
        d.beamEfficacy[k] = d.diffuseEfficacy[k] = d.overcastEfficacy[k] = 0.0f;
        d.directSun = d.clearDiffuse = d.overcastDiffuse = 0.0f;
        return;
    }
    float alt, az;
    hourSun(rs, alt, az);
    daylightSun(rs, alt, az);
    const int month = rs.sim.time.i(time_::kMonth);
    DZENLM(rs, month);
    DHILL(rs, month, d.hourClear[k], d.hourDirect[k], d.hourOvercast[k]);
    // DLUMEF takes the hour counted from 1, hence h + 1.
    DLUMEF(rs, h + 1, alt);
    const float f = clearFraction(rs);
    d.clearFraction = f;
    d.directSun = d.hourDirect[k] * f;
    d.clearDiffuse = d.hourClear[k] * f;
    d.overcastDiffuse = d.hourOvercast[k] * (1.0f - f);
}

// Sets the same three exterior illuminances as DAVAIL, but from the weather record's radiation
// multiplied by luminous efficacies. Only the diffuse part is split by the clear fraction; the
// direct part is used whole.
void DEXTIL(RunState& rs) {
    auto& d = rs.lds.dayl;
    const auto& w = rs.sim.weath;
    const int h = hourIndex(rs);
    const std::size_t k = static_cast<std::size_t>(h);
    const float f = clearFraction(rs);
    d.clearFraction = f;
    if (rs.lds.sund.i(sund::kSunUp) == 0) {
        d.directSun = d.clearDiffuse = d.overcastDiffuse = 0.0f;
        return;
    }
    const float a = rs.lds.daylt.r(daylt::kSolarAltitude);
    // The sine of the altitude turns direct normal radiation into its horizontal component;
    // negative readings count as zero.
    const float direct = std::max(0.0f, w.r(wth::kDirectNormal)) * std::sin(a) * kWattsPerBtuh;
    const float diffuse = std::max(0.0f, w.r(wth::kDiffuseHorizontal)) * kWattsPerBtuh;
    const float tdew = w.r(wth::kDewPoint);
    const int m = std::clamp(rs.sim.time.i(time_::kMonth), 1, 12) - 1;
    // Atmospheric water in cm is estimated from the dew point in degrees F: 50 F gives exp(0.7 -
    // 0.075), about 1.87. A dew point of -1000 or lower is not used, and the monthly moisture
    // value, converted from inches, takes its place.
    const float water = tdew > -1000.0f ? std::exp(0.07f * (tdew - 32.0f) * 5.0f / 9.0f - 0.075f)
                                        : rs.lds.daylt.r(daylt::kMoisture + m) * 2.54f;
    const float b = std::min(rs.lds.daylt.r(daylt::kTurbidity + m), 0.2f);
    // For a solar altitude below zero the first bracket turns negative; the floor then makes the
    // efficacy, and with it the direct illuminance, zero.
    const float beam = std::max(0.0f, (1.0f - std::exp((24.0f * b - 8.0f) * a)) * (99.0f + 4.7f * water - 52.4f * b));
    d.beamEfficacy[k] = beam;
    d.diffuseEfficacy[k] = 125.4f;
    d.overcastEfficacy[k] = 110.0f;
    d.clearDiffuse = diffuse * f * 125.4f;
    d.overcastDiffuse = diffuse * (1.0f - f) * 125.4f;
    d.directSun = direct * beam;
}

// Interpolates a pair of packed values bilinearly at the sun position. It relies on the row,
// column and fractions that DINTIL stores in the daylight block beforehand.
void DINTRP(const RunState& rs, std::int64_t blockWord, float scale, float& a, float& b) {
    const auto& d = rs.lds.dayl;
    auto at = [&](int row, int col, float& x, float& y) {
        // Positions run through all azimuths of one altitude before the next altitude starts.
        const int pos = d.azimuths * (row - 1) + col;
        DUNPAK(rs.aa.i(blockWord + static_cast<std::int64_t>(pos - 1) * dayblock::kPerPosition), scale, x, y);
    };
    const int r = d.row, c = d.column;
    // The top row and last column have no neighbour beyond them, so the cases below interpolate in
    // one direction or not at all instead of reading outside the grid.
    const bool top = r >= d.altitudes, last = c >= d.azimuths;
    float a1, b1;
    at(r, c, a1, b1);
    if (top && last) {
        a = a1;
        b = b1;
        return;
    }
    const float fa = d.azimuthFraction, fh = d.altitudeFraction;
    if (top) {
        float a2, b2;
        at(r, c + 1, a2, b2);
        a = a1 + fa * (a2 - a1);
        b = b1 + fa * (b2 - b1);
        return;
    }
    if (last) {
        float a3, b3;
        at(r + 1, c, a3, b3);
        a = a1 + fh * (a3 - a1);
        b = b1 + fh * (b3 - b1);
        return;
    }
    float a2, b2, a3, b3, a4, b4;
    at(r, c + 1, a2, b2);
    at(r + 1, c, a3, b3);
    at(r + 1, c + 1, a4, b4);
    // Azimuth first, then altitude. Corners 10 and 14 below, 20 and 24 above, with fractions 0.25
    // and 0.5, give 11 and 21, and finally 16.
    const float lowA = a1 + fa * (a2 - a1), highA = a3 + fa * (a4 - a3);
    const float lowB = b1 + fa * (b2 - b1), highB = b3 + fa * (b4 - b3);
    a = lowA + fh * (highA - lowA);
    b = lowB + fh * (highB - lowB);
}

// Adds up the windows' glare terms using the luminance of their current shade condition, then
// converts the sum to a logarithmic index. A sum of 100 gives about 20; sums below 1 are held at
// 0.
float DGLARE(const RunState& rs, const DaylitSpace& s, int point, float background) {
    float sum = 0.0f;
    for (const auto& w : s.windows) {
        if (rs.aa.r(w.window + wr::kArea) < 0.1f && rs.aa.r(w.window + wr::kHeight) * rs.aa.r(w.window + wr::kWidth) < 0.1f) continue;
        const float lw = std::max(0.0f, w.lum[conditionOf(w, point)]);
        const float om = w.omega[point - 1], opf = w.omegaPF[point - 1];
        // The small constant keeps the division defined when both background and luminance are
        // zero; the one inside the logarithm below does the same for a zero sum.
        sum += std::pow(lw, 1.6f) * std::pow(std::max(0.0f, opf), 0.8f) / (background + 0.07f * std::sqrt(std::max(0.0f, om)) * lw + 1e-6f);
    }
    return std::max(0.0f, 10.0f * std::log10(sum + 1e-6f));
}

// Works out the hour's interior illuminance and glare, then switches glazing and closes shades as
// needed. The exterior illuminances must already be set, and DLTSYS must run afterwards because it
// reads the illuminances stored here. A space without a prepared buffer is left untouched.
void DINTIL(RunState& rs, std::int64_t sp, const DaylightStats& stats) {
    DaylitSpace* sPtr = daylitSpace(rs, sp);
    if (!sPtr || sPtr->buffer <= 0) return;
    DaylitSpace& s = *sPtr;
    auto& aa = rs.aa;
    auto& d = rs.lds.dayl;
    // 1.
    hook(rs, aa.i(sp + DS::kHookBefore), 0.0f);
    for (int p = 0; p < 2; ++p) {
        s.illum[p] = s.background[p] = s.glare[p] = 0.0f;
        s.setPoint[p] = aa.r(sp + DS::kSetPoint + p);
    }
    for (auto& w : s.windows)
        for (int k = 0; k < 4; ++k) w.illum[k] = w.back[k] = w.lum[k] = 0.0f;
    // 2. The sun in the grid.
    float alt, az;
    hourSun(rs, alt, az);
    float azd = az * 180.0f / kPi, altd = alt * 180.0f / kPi;
    // South of the equator the sun passes through north, where azimuth from south jumps between
    // -180 and 180. Adding 360 makes the range continuous: -150 becomes 210. This must precede the
    // clamp.
    if (rs.lds.locald.r(locald::kLatitude) < 0.0f && azd < 0.0f) azd += 360.0f;
    azd = std::clamp(azd, d.firstAzimuth, d.lastAzimuth);
    altd = std::clamp(altd, d.lowAltitude, d.highAltitude);
    // A zero step means a single grid position, which takes ratio 0 and avoids a division by zero.
    const float thrat = d.azimuthStep > 0 ? (azd - d.firstAzimuth) / d.azimuthStep : 0.0f;
    const float phrat = d.altitudeStep > 0 ? (altd - d.lowAltitude) / d.altitudeStep : 0.0f;
    // With a first azimuth of -60, a step of 30 and the sun at 15, the ratio is 2.5, giving column
    // 3 and a fraction of 0.5 towards column 4.
    d.column = std::min(d.azimuths, static_cast<int>(thrat) + 1);
    d.row = std::min(d.altitudes, static_cast<int>(phrat) + 1);
    d.position = d.azimuths * (d.row - 1) + d.column;
    d.azimuthFraction = thrat - std::trunc(thrat);
    d.altitudeFraction = phrat - std::trunc(phrat);
    const bool overcastOnly = rs.sim.weath.r(wth::kCloudAmount) >= 9.9f && d.directSun <= 20.0f;
    // 3. Each window's values for both conditions.
    for (std::size_t k = 0; k < s.windows.size(); ++k) {
        DaylitWindow& w = s.windows[k];
        hook(rs, aa.i(w.window + wr::kHookStart), 4.0f);
        const std::int32_t type = codeWord(aa.w(w.window + wr::kDeviceType));
        if (w.shade != 0) {
            // Device types 3 and up count as shaded whatever their stored state; lower types
            // follow it. A shade value of 0 is never changed.
            if (type >= 3) w.shade = 2;
            else w.shade = aa.i(w.window + wr::kDeviceState) == 2 ? 2 : 1;
        }
        const float visMult = w.shade != 0 ? scheduleAt(rs, aa.i(w.window + wr::kVisTransSchedule)) : 1.0f;
        float glazing = aa.r(w.window + wr::kVisValue);
        const bool switchable = codeWord(aa.w(w.window + wr::kSwitchControl)) == 8;
        // The switching step overwrites kVisValue with the switched transmittance, so starting
        // from that word would carry one hour's switching into the next.
        if (switchable) {
            const std::int64_t g = aa.i(w.window + wr::kGlassType);
            glazing = g > 0 ? aa.r(g + gt::kVisTrans) : 1.0f;
        }
        for (int p = 1; p <= s.points; ++p) {
            const std::int64_t block = blockOf(rs, s, p, k);
            for (int cond = 0; cond < 2; ++cond) {
                // The shaded slots of such a window keep the zeros set in step 1.
                if (cond == 1 && w.shade == 0) continue;
                const int state = cond + 1;
                float v[3];
                const float scales[3] = {dayblock::kScaleIlluminance, dayblock::kScaleLuminance, dayblock::kScaleBackground};
                for (int q = 0; q < 3; ++q) {
                    float sky, sun, ov, dummy;
                    DINTRP(rs, block + dayblock::word(1, state, q), scales[q], sky, sun);
                    // The overcast factor does not depend on the sun, so it is stored once, in the
                    // position after the nsun sun positions.
                    DUNPAK(aa.i(block + dayblock::word(d.nsun + 1, state, q)), scales[q], ov, dummy);
                    if (overcastOnly) sky = sun = 0.0f;
                    v[q] = d.clearDiffuse * sky + d.directSun * sun + d.overcastDiffuse * ov;
                }
                const float mult = cond == 0 ? glazing : (type <= 2 ? visMult : 1.0f);
                const int c = cond == 0 ? p - 1 : p + 1;
                w.illum[c] = v[0] * mult;
                w.lum[c] = v[1] * mult;
                w.back[c] = v[2] * mult;
            }
        }
    }
    // 4.
    sumSpace(s);
    // 5. Switchable glazing against the set-point of point 1.
    {
        float eSwitch = 0.0f;
        bool any = false;
        for (const auto& w : s.windows) {
            if (codeWord(aa.w(w.window + wr::kSwitchControl)) != 8) continue;
            const std::int64_t q = aa.i(w.window + wr::kSwitchSchedule);
            if (q > 0 && scheduleAt(rs, q) <= 0.0f) continue;
            any = true;
            eSwitch += w.illum[conditionOf(w, 1)];
        }
        if (any && s.illum[0] > s.setPoint[0]) {
            const float other = s.illum[0] - eSwitch;
            // The share of its present light the switchable glazing should still pass. With a
            // set-point of 50, a total of 80 and 60 of it from switchable windows, this is (50 -
            // 20) / 60 = 0.5.
            const float asetil = (s.setPoint[0] - other) / (eSwitch + 1e-5f);
            if (asetil < 1.0f)
                for (auto& w : s.windows) {
                    if (codeWord(aa.w(w.window + wr::kSwitchControl)) != 8) continue;
                    const std::int64_t q = aa.i(w.window + wr::kSwitchSchedule);
                    if (q > 0 && scheduleAt(rs, q) <= 0.0f) continue;
                    const std::int64_t g1 = aa.i(w.window + wr::kGlassType), g2 = aa.i(w.window + wr::kAltGlassType);
                    const float t1 = g1 > 0 ? aa.r(g1 + gt::kVisTrans) : 1.0f, t2 = g2 > 0 ? aa.r(g2 + gt::kVisTrans) : t1;
                    float vt, frac;
                    // The other windows alone already reach the set-point, so the glazing goes
                    // fully to its alternate transmittance.
                    if (asetil <= 0.0f) {
                        vt = t2;
                        frac = 0.0f;
                    } else {
                        // The alternate glass is the lower bound. For a share of 0.5 with t1 = 0.6
                        // and t2 = 0.1, vt is about 0.3, the unswitched fraction about 0.4 and the
                        // scale about 0.5.
                        vt = std::max(asetil * t1, t2) + 0.0001f;
                        frac = (vt - t2) / (t1 - t2 + 1e-5f);
                    }
                    const float scale = vt / (t1 + 1e-5f);
                    for (int p = 1; p <= s.points; ++p) {
                        w.illum[p - 1] *= scale;
                        w.back[p - 1] *= scale;
                        w.lum[p - 1] *= scale;
                    }
                    aa.setR(w.window + wr::kVisValue, vt);
                    aa.setR(w.window + wr::kUnswitched, frac);
                }
            sumSpace(s);
        }
    }
    // 6.
    glareOf(rs, s);
    // 7. Glare control: each window at most once.
    const float maxGlare = aa.r(sp + DS::kMaxGlare);
    auto exceeds = [&](int p) { return p <= s.points && s.glare[p - 1] > maxGlare; };
    for (auto& w : s.windows) {
        if (!exceeds(1) && !exceeds(2)) break;
        if (w.shade != 1 || aa.i(w.window + wr::kShadingSchedule) <= 0) continue;
        const float prob = aa.r(w.window + wr::kManualProbability);
        // The comparison with 1 comes first so that a certain action draws no random number;
        // reordering these tests would change the random sequence for everything after them.
        if (prob != 1.0f && DRAND(rs.lds.drv.randomState) > prob) continue;
        // The state before the trial has to be saved here, since sumSpace and glareOf overwrite
        // it.
        const bool was[2] = {exceeds(1), exceeds(2)};
        const float before[2] = {s.glare[0], s.glare[1]};
        const float illum[2] = {s.illum[0], s.illum[1]}, back[2] = {s.background[0], s.background[1]};
        w.shade = 2;
        sumSpace(s);
        glareOf(rs, s);
        bool worse = false;
        // A rise in glare at point 1 always rejects the trial, at point 2 only if it was already
        // above the maximum. With a maximum of 20, going from 22 to 19 at point 1 and from 15 to
        // 17 at point 2 is accepted.
        for (int p = 1; p <= s.points; ++p)
            if ((p == 1 || was[p - 1]) && s.glare[p - 1] > before[p - 1]) worse = true;
        if (worse) {
            w.shade = 1;
            for (int p = 0; p < 2; ++p) {
                s.glare[p] = before[p];
                s.illum[p] = illum[p];
                s.background[p] = back[p];
            }
        } else {
            // The stored device state changes only once the closed shade is kept, so a rejected
            // trial leaves no trace in it.
            aa.setI(w.window + wr::kDeviceState, 2);
        }
    }
    // The illuminances are stored before the statistics returns below, so DLTSYS has them in
    // warm-up and unscheduled hours too.
    for (int p = 0; p < 2; ++p) aa.setR(sp + DS::kIlluminance + p, p < s.points ? s.illum[p] : 0.0f);
    // 8.
    hook(rs, aa.i(sp + DS::kHookAfter), 1.0f);
    // 9. Statistics.
    if (rs.lds.clcflg.i(clc::kWarmup) > 0) return;   // a warm-up pass
    const std::int64_t sched = aa.i(sp + DS::kSchedule);
    if (sched > 0 && scheduleAt(rs, sched) < 0.5f) return;
    const std::int32_t serial = aa.i(sp + DS::kDaylit);
    if (serial < 1) return;
    const std::size_t base = static_cast<std::size_t>(serial - 1) * lsrep::kDaylightBlock;
    // The size check skips the summary when the caller supplies no room for this space's block.
    if (stats.summary.size() >= base + lsrep::kDaylightBlock && rs.lds.sund.i(sund::kSunUp) != 0) {
        float* b = stats.summary.data() + base;
        // A maximum of 100 or more is replaced by 22 for counting only; the shade control above
        // still uses the original value.
        const float glareLimit = maxGlare >= 100.0f ? 22.0f : maxGlare;
        for (int p = 1; p <= s.points; ++p) {
            const int q0 = 3 * (p - 1);
            const float add[3] = {s.illum[p - 1], s.illum[p - 1] > s.setPoint[p - 1] ? 1.0f : 0.0f,
                                  s.glare[p - 1] > glareLimit ? 1.0f : 0.0f};
            for (int q = 0; q < 3; ++q) {
                // Month and year values sit side by side, month first. Hours above the set-point
                // at point 2 have q0 = 3 and q = 1, so they go to words 8 and 9.
                b[2 * (q0 + q)] += add[q];
                b[2 * (q0 + q) + 1] += add[q];
            }
            b[lsrep::kDaylightCounters + 2 * p] += 1.0f;
            b[lsrep::kDaylightCounters + 2 * p + 1] += 1.0f;
        }
    }
    const std::size_t fbase = static_cast<std::size_t>(serial - 1) * lsrep::kFrequencyBlock;
    if (stats.frequency.size() >= fbase + lsrep::kFrequencyBlock && rs.lds.sund.i(sund::kSunUp) != 0) {
        float* f = stats.frequency.data() + fbase;
        for (int p = 1; p <= s.points; ++p) {
            // Classes are 10 wide and the last is open-ended: 45 falls in class 5, and 80 or more
            // in class 9.
            const int bin = std::min(static_cast<int>(s.illum[p - 1] * 0.1f) + 1, 9);
            f[(p - 1) * lsrep::kClassGroup + bin - 1] += 1.0f;
            f[lsrep::kClassCounters + (p - 1) * lsrep::kClassGroup + bin - 1] += 1.0f;
        }
    }
}

// Turns the stored illuminances into one lighting power multiplier for the space: each point's
// dimming level weighted by its zone fraction, plus full power for the area no point controls.
void DLTSYS(RunState& rs, std::int64_t sp) {
    DaylitSpace* sPtr = daylitSpace(rs, sp);
    if (!sPtr) return;
    DaylitSpace& s = *sPtr;
    auto& aa = rs.aa;
    hook(rs, aa.i(sp + DS::kControlHookBefore), 0.0f);
    float m = 0.0f;
    float z = aa.r(sp + DS::kZoneFraction);
    if (s.points == 2) z += aa.r(sp + DS::kZoneFraction + 1);
    const float sunUp = std::clamp(rs.lds.sund.r(sund::kSunUpFraction), 0.0f, 1.0f);
    const float pMin = aa.r(sp + DS::kMinPower), lMin = aa.r(sp + DS::kMinLight);
    const std::int32_t steps = std::max(1, codeWord(aa.w(sp + DS::kSteps)));
    const float prob = aa.r(sp + DS::kManualProbability);
    for (int p = 1; p <= s.points; ++p) {
        const float e = aa.r(sp + DS::kIlluminance + p - 1), set = aa.r(sp + DS::kSetPoint + p - 1);
        const float zf = aa.r(sp + DS::kZoneFraction + p - 1);
        // Share of the set-point that daylight leaves unmet: a set-point of 50 with 20 of daylight
        // gives 0.6. A zero set-point asks for no electric light.
        const float frac = set > 0.0f && e <= set ? (set - e) / set : 0.0f;
        const std::int32_t type = codeWord(aa.w(sp + DS::kControlType + p - 1));
        float fl;
        if (type == 2) {
            const float n = static_cast<float>(steps);
            if (e >= set) fl = 0.0f;
            else if (e == 0.0f) fl = 1.0f;
            else fl = std::min(1.0f, (std::trunc(frac * n) + 1.0f) / n);
            // A failed draw leaves the lights one step higher than needed. The draw is made even
            // when they are already at full, so the random sequence does not depend on the light
            // level.
            if (prob != 1.0f && DRAND(rs.lds.drv.randomState) >= prob && fl < 1.0f) fl = std::min(1.0f, fl + 1.0f / n);
        } else {
            if (frac <= lMin) fl = type == 3 ? 0.0f : pMin;
            else if (frac < 1.0f) fl = ((1.0f - frac) * pMin + frac - lMin) / (1.0f - lMin);
            else fl = 1.0f;
        }
        // The part of the hour without sun runs at full power: a level of 0.4 with the sun up half
        // the hour becomes 0.7.
        const float flp = fl * sunUp + (1.0f - sunUp);
        s.control[p - 1] = flp;
        m += flp * zf;
    }
    // The uncontrolled remainder counts at full power: one point with zone fraction 0.5 at level
    // 0.4 gives 0.2 + 0.5 = 0.7.
    m += 1.0f - z;
    aa.setR(sp + DS::kLightingMultiplier, m);
    hook(rs, aa.i(sp + DS::kControlHookAfter), 1.0f);
}

}  // namespace engine
