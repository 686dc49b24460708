// Daylighting: packing of the factors, ray geometry and the sky models
// (engine/lds/daylight.h).
#include <algorithm>
#include <cmath>

#include "engine/lds/blocks.h"
#include "engine/lds/daylight.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kKcdPerM2InCdPerFt2 = 92.9f;   // 1 kcd/m2 in cd/ft2

// Hopkinson position factors: rows Y/R = 0 .. 2 by 0.5, columns X/R = 0 .. 3 by 0.5.
constexpr float kPositionFactor[5][7] = {
    {1.000f, 0.492f, 0.226f, 0.128f, 0.081f, 0.061f, 0.057f},
    {0.123f, 0.119f, 0.065f, 0.043f, 0.029f, 0.026f, 0.023f},
    {0.019f, 0.026f, 0.019f, 0.016f, 0.014f, 0.011f, 0.011f},
    {0.008f, 0.008f, 0.008f, 0.008f, 0.008f, 0.006f, 0.006f},
    {0.000f, 0.000f, 0.003f, 0.003f, 0.003f, 0.003f, 0.003f},
};
}  // namespace

// Two values share one integer: a takes the digits from 100000 up, b the five below. With scale
// 1000, 1.234 and 0.5678 become 1234 and 568, packed as 123400568. The flag is only ever set,
// never cleared, so one flag can gather several calls if the caller clears it first; it may be
// null.
std::int32_t IDPAK(float a, float b, float scale, bool* clamped) {
    // A x 100000 must stay below 2^31 and B below 100000.
    auto scaled = [&](float v, float top) {
        // Rounds to the nearest step, so a slightly negative value such as -0.3 after scaling
        // becomes 0 without being flagged.
        float s = std::floor(v * scale + 0.5f);
        // The comparison is negated so that a NaN, which fails every comparison, also ends up as 0
        // and never reaches the integer conversion.
        if (!(s >= 0.0f)) {   // negative or not a number
            if (clamped && s < 0.0f) *clamped = true;
            if (clamped && std::isnan(s)) *clamped = true;
            s = 0.0f;
        }
        if (s > top) {
            if (clamped) *clamped = true;
            s = top;
        }
        return static_cast<std::int32_t>(s);
    };
    return scaled(a, 21474.0f) * 100000 + scaled(b, 99999.0f);
}

// Undoes IDPAK and needs the same non-zero scale. An unclamped value comes back to within about
// half a step, 0.0005 at scale 1000.
void DUNPAK(std::int32_t packed, float scale, float& a, float& b) {
    a = static_cast<float>(packed / 100000) / scale;
    b = static_cast<float>(packed % 100000) / scale;
}

// The products are finished before out is written, so out may be the same array as a or b.
void DCROSS(const float* a, const float* b, float* out) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

float DDOT(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Tests whether the ray from p along d meets the rectangle with corner c and edges e1 and e2.
// Returns 0 for a miss, 1 when the ray runs against the normal e1 x e2 and -1 when it runs with
// it, so swapping the edges swaps the sign. The edges must be perpendicular; d need not have unit
// length.
int DPIERC(const float* c, const float* e1, const float* e2, const float* p, const float* d) {
    float n[3];
    DCROSS(e1, e2, n);
    const float den = DDOT(d, n);
    // The ray is parallel to the plane, or an edge has no length; dividing by den would fail.
    if (den == 0.0f) return 0;
    const float cp[3] = {c[0] - p[0], c[1] - p[1], c[2] - p[2]};
    const float s = DDOT(cp, n) / den;
    // The plane lies behind the start point or passes through it.
    if (s <= 0.0f) return 0;
    const float h[3] = {p[0] + s * d[0] - c[0], p[1] + s * d[1] - c[1], p[2] + s * d[2] - c[2]};
    const float u = DDOT(h, e1), v = DDOT(h, e2);
    // The projections are compared with squared edge lengths to save a division: on an edge 4
    // long, a hit 3 along it gives u = 12 against 16. Hits on the border count.
    if (u < 0.0f || u > DDOT(e1, e1) || v < 0.0f || v > DDOT(e2, e2)) return 0;
    return den > 0.0f ? -1 : 1;
}

float DPFAC(float x, float y) {
    if (!(x >= 0.0f && x < 3.0f && y >= 0.0f && y < 2.0f)) return 0.0f;
    const float fx = x / 0.5f, fy = y / 0.5f;
    // The limits keep ix + 1 and iy + 1 inside the 5 by 7 table.
    const int ix = std::min(5, static_cast<int>(fx)), iy = std::min(3, static_cast<int>(fy));
    const float dx = fx - static_cast<float>(ix), dy = fy - static_cast<float>(iy);
    const float a = kPositionFactor[iy][ix] + dx * (kPositionFactor[iy][ix + 1] - kPositionFactor[iy][ix]);
    const float b = kPositionFactor[iy + 1][ix] + dx * (kPositionFactor[iy + 1][ix + 1] - kPositionFactor[iy + 1][ix]);
    return a + dy * (b - a);
}

void DTHLIM(float altitude, float centre, float tilt, float& low, float& high) {
    if (std::fabs(tilt) < 0.035f) {
        low = centre - kPi / 2;
        high = centre + kPi / 2;
        return;
    }
    const float t = kPi / 2 - tilt;
    // Above this altitude the whole circle is in front of the plane.
    if (altitude > t || std::fabs(altitude) > kPi - t) {
        low = -kPi;
        high = kPi;
        return;
    }
    const float q = std::clamp(-std::tan(altitude) / std::tan(t), -1.0f, 1.0f);
    const float half = std::fabs(std::acos(q));
    low = centre - half;
    high = centre + half;
}

// The result is the multiplier times the cosine between the sun and the plane's normal, negative
// when the sun is behind the plane. It reads sunDir, so daylightSun must have run for this sun
// position.
float DCANG(const RunState& rs, float multiplier, float azimuth, float tilt) {
    constexpr float kTol = 0.002f;
    auto exact = [&](float a, float& s, float& c) {
        s = std::sin(a);
        c = std::cos(a);
        const float q[4] = {0.0f, kPi / 2, kPi, 3 * kPi / 2};
        const float qs[4] = {0, 1, 0, -1}, qc[4] = {1, 0, -1, 0};
        for (int k = 0; k < 4; ++k)
            if (std::fabs(a - q[k]) <= kTol) {
                s = qs[k];
                c = qc[k];
            }
    };
    float sa, ca, st, ct;
    exact(azimuth, sa, ca);
    exact(tilt, st, ct);
    const auto& d = rs.lds.dayl.sunDir;
    // Building frame: azimuth clockwise from the y axis, tilt 0 facing up.
    return multiplier * ((sa * d[0] + ca * d[1]) * st + ct * d[2]);
}

// The fitted curve c (2 - c) + A g + B g (c + 2) is 0 at c = 0 and 1 at c = 1 whatever A and B
// are, because g vanishes there. Samples at those two ends therefore add nothing to the sums.
void QIKFT4(int n, const float* c, const float* t, float& a, float& b) {
    // Least squares of r(c) = t - c (2 - c) against A g + B g (c + 2), g = c (1 - c)^2.
    double s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
    for (int k = 0; k < n; ++k) {
        const double x = c[k], g = x * (1 - x) * (1 - x), h = g * (x + 2), r = t[k] - x * (2 - x);
        s11 += g * g;
        s12 += g * h;
        s22 += h * h;
        r1 += g * r;
        r2 += h * r;
    }
    const double det = s11 * s22 - s12 * s12;
    // One useful sample cannot settle two coefficients, so A alone is fitted and B is 0. With no
    // useful sample both are 0.
    if (std::fabs(det) < 1e-20) {
        a = s11 > 0 ? static_cast<float>(r1 / s11) : 0.0f;
        b = 0.0f;
        return;
    }
    a = static_cast<float>((r1 * s22 - r2 * s12) / det);
    b = static_cast<float>((s11 * r2 - s12 * r1) / det);
}

void skyDirection(const RunState& rs, float altitude, float azimuth, float* dir) {
    // Site components: south p, west q; into the building's x and y axes as the sun's.
    const float p = std::cos(altitude) * std::cos(azimuth), q = std::cos(altitude) * std::sin(azimuth);
    const float sb = rs.lds.locald.r(locald::kSinAzimuth), cb = rs.lds.locald.r(locald::kCosAzimuth);
    // Sine and cosine cannot both be 0 for a real angle, so that means the building azimuth is not
    // set. The y axis then points north, and a point due south on the horizon becomes (0, -1, 0).
    const bool set = sb != 0.0f || cb != 0.0f;
    const float s = set ? sb : 0.0f, c = set ? cb : 1.0f;
    dir[0] = p * s - q * c;
    dir[1] = -p * c - q * s;
    dir[2] = std::sin(altitude);
}

// Call this before DZENLM, DNSOL, DHILL, DCANG or a clear-sky luminance, which read the sun stored
// here. The sun goes through the same rotation as the sky points, so their dot product gives the
// true angle between them.
void daylightSun(RunState& rs, float altitude, float azimuth) {
    auto& d = rs.lds.dayl;
    d.sunAltitude = altitude;
    d.sunAzimuth = azimuth;
    skyDirection(rs, altitude, azimuth, d.sunDir);
}

float extraterrestrialIlluminance(int month) {
    // The month is placed at an approximate day of the year, 1 + 30.5 (month - 1), which gives 184
    // for July.
    const double x = 2 * 3.14159265358979 * (1 + 30.5 * (month - 1)) / 366;
    return static_cast<float>(92.9 * (126.82 + 4.248 * std::cos(x) + 0.0825 * std::cos(2 * x) - 0.00043 * std::cos(3 * x) +
                                      0.1691 * std::sin(x) + 0.00914 * std::sin(2 * x) + 0.01726 * std::sin(3 * x)));
}

namespace {
// Months outside 1 to 12 take the nearest end: 0 reads January, 13 December.
int monthIndex(int month) { return std::clamp(month, 1, 12) - 1; }
}  // namespace

// Stores the month's turbidity, moisture and Linke factor, which DNSOL reads, and the zenith
// luminance that scales the clear sky. Run it again whenever the sun or the month changes.
void DZENLM(RunState& rs, int month) {
    auto& d = rs.lds.dayl;
    const int m = monthIndex(month);
    d.turbidity = rs.lds.daylt.r(daylt::kTurbidity + m);
    d.waterCm = rs.lds.daylt.r(daylt::kMoisture + m) * 2.54f;
    const float h = d.sunAltitude * 180.0f / kPi;
    float tl = (39.5f * std::exp(-d.waterCm) + 47.4f) / (h + 85.0f) + 0.1f + (16.0f + 0.22f * d.waterCm) * d.turbidity;
    d.linke = std::min(tl, 7.5f);
    // The zenith formula has its own lower limit of 3, since its slope 1.34 tlc - 3.46 turns
    // negative below about 2.6. The stored Linke factor has only the upper limit.
    const float tlc = std::clamp(tl, 3.0f, 7.5f);
    float lz = (1.34f * tlc - 3.46f) * std::tan(std::min(h, 60.0f) * kPi / 180.0f) + 0.10f * tlc + 0.9f;
    // The tangent is held at 60 degrees because it grows without limit towards 90. The correction
    // above that is 3.7528 sin 60 / 3.25 = 1 at the joint, so the curve has no jump.
    if (h > 60.0f) {
        const float x = h - 60.0f;
        lz = 3.7528f * std::sin(d.sunAltitude) * lz / (3.25f - 0.105f * x + 0.001f * x * x);
    }
    d.zenith = lz;
}

// Type 2 is the overcast sky; other types give the clear sky, which needs daylightSun and DZENLM
// first. The direction must have unit length.
float skyLuminance(const RunState& rs, int type, const float* dir) {
    const auto& d = rs.lds.dayl;
    // Keeps the division by sinPhi finite at the horizon; directions below it count as being on
    // it.
    const float sinPhi = std::max(dir[2], 1e-6f);
    const float sinH = std::sin(d.sunAltitude);
    if (type == 2) return kKcdPerM2InCdPerFt2 * (8.6f * sinH + 0.123f) * (1.0f + 2.0f * sinPhi) / 3.0f;
    const float cg = std::clamp(DDOT(dir, d.sunDir), -1.0f, 1.0f);
    const float g = std::acos(cg);
    const float z = kPi / 2 - d.sunAltitude;
    const float num = (0.91f + 10.0f * std::exp(-3.0f * g) + 0.45f * cg * cg) * (1.0f - std::exp(-0.32f / sinPhi));
    // This is the numerator taken at the zenith, where 1 - exp(-0.32) = 0.27385, so the ratio is 1
    // straight up and the result is the stored zenith luminance.
    const float den = 0.27385f * (0.91f + 10.0f * std::exp(-3.0f * z) + 0.45f * sinH * sinH);
    return d.zenith * kKcdPerM2InCdPerFt2 * num / den;
}

float DSKYLU(const RunState& rs, int type, float azimuth, float altitude) {
    float dir[3];
    skyDirection(rs, altitude, azimuth, dir);
    return skyLuminance(rs, type, dir);
}

// Direct normal illuminance, 0 with the sun at or below the horizon. It needs the values stored by
// DZENLM and the monthly table filled by daylightGrid.
float DNSOL(const RunState& rs, int month) {
    const auto& d = rs.lds.dayl;
    const float h = d.sunAltitude, hd = h * 180.0f / kPi;
    if (hd <= 0.0f) return 0.0f;
    const float zkm = rs.lds.locald.r(locald::kAltitude) * 0.00030478512f;
    // The site altitude, turned from feet to kilometres, cuts the air mass by a tenth per
    // kilometre.
    const float am = (1.0f - 0.1f * zkm) / (std::sin(h) + 0.15f * std::pow(hd + 3.885f, -1.253f));
    const float a = 1.4899f - 2.1099f * std::cos(h) + 0.6322f * std::cos(2 * h) + 0.0252f * std::cos(3 * h) -
                    1.0022f * std::sin(h) + 1.0077f * std::sin(2 * h) - 0.2606f * std::sin(3 * h);
    const float b = std::min(d.turbidity, 0.2f);
    const float k = (1.0f - std::exp((24.0f * b - 8.0f) * h)) * (99.4f + 4.7f * d.waterCm - 52.4f * b);
    return d.extraterrestrial[static_cast<std::size_t>(monthIndex(month))] * 0.010668943f * k * std::exp(-am * d.linke * a);
}

void DHILL(RunState& rs, int month, float& clearDiffuse, float& directSun, float& overcast) {
    const auto& d = rs.lds.dayl;
    const int na = std::max(1, d.altitudeBands), nz = std::max(1, d.azimuthBands);
    const float da = (kPi / 2) / static_cast<float>(na), dz = 2 * kPi / static_cast<float>(nz);
    float sum = 0.0f;
    // Sums luminance times sin(phi) cos(phi) over the hemisphere, taking each patch at its middle.
    // More bands cost more calls but follow the bright area near the sun better.
    for (int i = 0; i < na; ++i) {
        const float phi = (static_cast<float>(i) + 0.5f) * da;
        for (int j = 0; j < nz; ++j) {
            const float th = (static_cast<float>(j) + 0.5f) * dz;
            sum += DSKYLU(rs, 1, th, phi) * std::sin(phi) * std::cos(phi) * da * dz;
        }
    }
    clearDiffuse = sum;
    directSun = DNSOL(rs, month) * std::sin(d.sunAltitude);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    // The overcast sky needs no sum: luminance growing as (1 + 2 sin(phi)) / 3 integrates to 7 pi
    // / 9 = 2.44346 times the zenith value.
    overcast = 2.44346f * skyLuminance(rs, 2, up);
}

// The counts altitudes and azimuths must be set first, with at least one azimuth for gridSun.
void daylightGrid(RunState& rs) {
    auto& d = rs.lds.dayl;
    const float lat = rs.lds.locald.r(locald::kLatitude) * 180.0f / kPi;
    d.nsun = d.altitudes * d.azimuths;
    d.blockWords = dayblock::kPerPosition * (d.nsun + 1);
    d.lowAltitude = std::fabs(lat) >= 48.0f ? 5.0f : 10.0f;
    // Azimuth 0 is south. Five steps run from -110 to 110 in the north and from 70 to 290, centred
    // on 180, in the south.
    d.firstAzimuth = lat < 0.0f ? 70.0f : -110.0f;
    d.azimuthStep = 55.0f;
    d.lastAzimuth = d.firstAzimuth + static_cast<float>(d.azimuths - 1) * d.azimuthStep;
    // At latitude 40 the top altitude is 73.5 degrees; below 23.5 it stops at 90.
    d.highAltitude = std::min(90.0f, 113.5f - std::fabs(lat));
    d.altitudeStep = d.altitudes > 1 ? (d.highAltitude - d.lowAltitude) / static_cast<float>(d.altitudes - 1) : 0.0f;
    for (int m = 1; m <= 12; ++m) d.extraterrestrial[static_cast<std::size_t>(m - 1)] = extraterrestrialIlluminance(m);
}

// Positions count from 1 with the azimuth running fastest: with five azimuths, position 7 is row
// 1, column 1. The angles come out in radians, as daylightSun takes them.
void gridSun(const RunState& rs, int position, float& altitude, float& azimuth) {
    const auto& d = rs.lds.dayl;
    const int row = (position - 1) / d.azimuths, col = (position - 1) % d.azimuths;
    altitude = (d.lowAltitude + static_cast<float>(row) * d.altitudeStep) * kPi / 180.0f;
    azimuth = (d.firstAzimuth + static_cast<float>(col) * d.azimuthStep) * kPi / 180.0f;
}

}  // namespace engine
