#include "engine/lds/sun.h"

#include "engine/lds/loads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/calendar.h"
#include "engine/fortio/format.h"
#include "engine/lds/blocks.h"
#include "engine/lds/surface_words.h"
#include "engine/messages.h"
#include "engine/weather.h"

namespace engine {

namespace {

constexpr float kHourAngleStep = 0.2618f;  // one hour of hour angle (15 degrees)
constexpr float kHalfHourAngle = 0.1309f;
constexpr float kPi = 3.14159265f;

// Air mass term of a low sun: cos Z + 0.15 (93.885 - Z in degrees)^-1.253.
// One exponent serves the clear-sky model and the sky model (the published
// air-mass fit has -1.253).
float lowSunAirMassDenominator(float cosZ, float zenithDeg) {
    return cosZ + 0.15f * std::pow(93.885f - zenithDeg, -1.253f);
}

float clampUnit(float x) { return std::max(-1.0f, std::min(1.0f, x)); }

// The weather of a design-day hour comes from the design-day generator
// (DESWTH), which fills WEATH for TIME word 9 like the weather reader does.
void designDayWeather(RunState& rs) { DESWTH(rs); }

}  // namespace

void SUN1(RunState& rs) {
    auto& s = rs.lds.sund;
    const auto& l = rs.lds.locald;
    const float x = 0.01721f * static_cast<float>(rs.sim.time.i(time_::kDayCounter));
    float c1 = std::cos(x), s1 = std::sin(x);
    const float c2 = c1 * c1 - s1 * s1, s2 = 2.0f * s1 * c1;
    float c3 = c1 * c2 - s1 * s2, s3 = c1 * s2 + s1 * c2;
    const float decl = 0.00527f - 0.4001f * c1 - 0.003996f * c2 - 0.00424f * c3 + 0.0672f * s1;
    s.setR(sund::kTanDeclination, std::tan(decl));
    s.setR(sund::kEquationOfTime,
           0.0000696f + 0.00706f * c1 - 0.0533f * c2 - 0.00157f * c3 - 0.122f * s1 - 0.156f * s2 - 0.00556f * s3);
    s.setR(sund::kClearA, 368.44f + 24.52f * c1 - 1.14f * c2 - 1.09f * c3 + 0.58f * s1 - 0.18f * s2 + 0.28f * s3);
    // South of the equator the seasons of the atmosphere run half a year
    // later: the odd harmonics change sign.
    if (l.r(locald::kLatitude) < 0.0f) {
        c1 = -c1;
        s1 = -s1;
        c3 = -c3;
        s3 = -s3;
    }
    s.setR(sund::kClearB, 0.1717f - 0.0344f * c1 + 0.0032f * c2 + 0.0024f * c3 - 0.0043f * s1 - 0.0008f * s3);
    s.setR(sund::kClearC,
           0.0905f - 0.041f * c1 + 0.0073f * c2 + 0.0015f * c3 - 0.0034f * s1 + 0.0004f * s2 - 0.0006f * s3);
    const float t = l.r(locald::kTanLatitude) * s.r(sund::kTanDeclination);
    float hs;
    if (t <= -1.0f)
        hs = 0.0f;  // polar night: no sunrise
    else if (t >= 1.0f)
        hs = kPi;   // polar day: no sunset
    else
        hs = std::acos(-t);
    s.setR(sund::kSunsetHourAngle, hs);
    const float d = std::atan(s.r(sund::kTanDeclination));
    s.setR(sund::kDeclination, d);
    s.setR(sund::kCosDeclination, std::cos(d));
    s.setR(sund::kSinDeclination, std::sin(d));
}

void SKYEM(RunState& rs) {
    auto& w = rs.sim.weath;
    const float tc = (w.r(wth::kDewPoint) - 32.0f) * 0.5556f;
    const float n = w.r(wth::kCloudAmount);
    const float clear = 0.787f + 0.764f * std::log((tc + 273.0f) / 273.0f);
    w.setR(wth::kSkyEmissivity, clear * (1.0f + 0.0224f * n - 0.0035f * n * n + 0.00028f * n * n * n));
}

void CCM(RunState& rs) {
    auto& w = rs.sim.weath;
    const float c = w.r(wth::kCloudAmount);
    const bool high = rs.lds.sund.r(sund::kCosZenith) > 0.707f;
    const std::int32_t type = w.i(wth::kCloudType);
    float a0, a1, a2, a3;
    if (type <= 0) {
        if (high) { a0 = 1.01f; a1 = -0.01394f; a2 = 0.00553f; a3 = -0.00068f; }
        else { a0 = 0.849f; a1 = -0.01277f; a2 = 0.0036f; a3 = -0.00059f; }
    } else if (type == 1) {
        if (high) { a0 = 0.908f; a1 = -0.03214f; a2 = 0.0102f; a3 = -0.00114f; }
        else { a0 = 0.598f; a1 = 0.00026f; a2 = 0.00021f; a3 = -0.00035f; }
    } else {
        if (high) { a0 = 0.959f; a1 = -0.02304f; a2 = 0.00787f; a3 = -0.00091f; }
        else { a0 = 0.724f; a1 = -0.00625f; a2 = 0.00191f; a3 = -0.00047f; }
    }
    w.setR(wth::kCloudModifier, a0 + c * (a1 + c * (a2 + c * a3)));
}

void WDTSUN(RunState& rs) {
    auto& w = rs.sim.weath;
    auto& s = rs.lds.sund;
    const auto& l = rs.lds.locald;
    const bool designDay = rs.lds.clcflg.i(clcflg::kDesignDayCountdown) > 0;

    // 1. The hour's weather.
    if (designDay) {
        designDayWeather(rs);
    } else {
        WEATHI(rs);
        w.setR(wth::kDewPoint, DEWPT(w.r(wth::kHumidity), w.r(wth::kPressure)));
    }
    SKYEM(rs);

    // 2. Wind.
    w.setR(wth::kWindDir, static_cast<float>(w.i(wth::kWindDirCode)) * 0.3927f);
    const float v = w.r(wth::kWindSpeed);
    rs.lds.infpar.setR(infpar::kWindPressure, 0.000638f * v * v);

    // 3. Hour angle of the middle of the hour (west positive longitude and
    // time zone), kept within one turn of noon, and of the end of the hour
    // nearer to noon. The hour angle is periodic: an hour whose angle lies
    // past half a turn (a site far from its zone's meridian) is the same hour
    // seen from the other side of midnight, which matters on a polar day.
    const float hour = static_cast<float>(rs.sim.time.i(time_::kHour));
    float h = (hour - 12.0f + static_cast<float>(l.i(locald::kTimeZone)) + s.r(sund::kEquationOfTime) - 0.5f) *
                  kHourAngleStep -
              l.r(locald::kLongitude);
    if (h > kPi) h -= 2.0f * kPi;
    if (h < -kPi) h += 2.0f * kPi;
    const float towardNoon = h < 0.0f ? 1.0f : -1.0f;
    const float hNear = h + towardNoon * kHalfHourAngle;
    const float hs = s.r(sund::kSunsetHourAngle);

    auto sunDown = [&] {
        s.setI(sund::kSunUp, 0);
        s.setR(sund::kSunUpFraction, 0.0f);
        s.clear(sund::kCosZenith, sund::kClearDiffuse);
        for (int k : {wth::kWord24, wth::kSolarB, wth::kSolarA, wth::kCloudModifier, wth::kDirectNormal,
                      wth::kDiffuseHorizontal})
            w.setR(k, 0.0f);
    };

    // 4. Sun down for the whole hour.
    if (std::fabs(hNear) > hs) {
        s.setR(sund::kHourAngle, h);
        sunDown();
        return;
    }
    // 5. Sun up for the whole hour or a part of it: a rising or setting sun
    // is taken at the middle of its sunlit part.
    s.setI(sund::kSunUp, 1);
    float fraction = 1.0f;
    // On a polar day (no sunset) every hour is a whole sunlit hour, the one
    // around midnight too.
    const float d = hs - std::fabs(hNear);
    if (d < kHourAngleStep && hs < kPi) {
        h += towardNoon * (kHourAngleStep - d) * 0.5f;
        fraction = d * 3.8197f;
    }
    s.setR(sund::kSunUpFraction, fraction);
    s.setR(sund::kHourAngle, h);

    // 6. Direction cosines of the sun in building coordinates.
    const float cosH = std::cos(h), sinH = std::sin(h);
    const float cosD = s.r(sund::kCosDeclination), sinD = s.r(sund::kSinDeclination);
    const float sinL = l.r(locald::kSinLatitude), cosL = l.r(locald::kCosLatitude);
    const float p = cosH * cosD * sinL - sinD * cosL;
    const float q = sinH * cosD;
    const float l9 = l.r(locald::kSinAzimuth), l10 = l.r(locald::kCosAzimuth);
    s.setR(sund::kCosX, p * l9 - q * l10);
    s.setR(sund::kCosY, -p * l10 - q * l9);
    const float cosZ = sinL * sinD + cosL * cosH * cosD;
    s.setR(sund::kCosZenith, cosZ);
    if (cosZ < 0.001f) {
        sunDown();
        return;
    }

    // 7. Radiation from the weather file. The diffuse is the total horizontal
    // less the direct part for every kind of file: the reader has no diffuse
    // word of its own (word 24 is always 0), so taking it would give no
    // diffuse at all.
    if (w.i(wth::kFormat) >= 5 && !designDay) {
        const float dn = w.r(wth::kSolarB);
        w.setR(wth::kDirectNormal, dn);
        w.setR(wth::kDiffuseHorizontal, std::max(0.0f, w.r(wth::kSolarA) - dn * cosZ));
        s.setR(sund::kClearDirect, 0.0f);
        s.setR(sund::kClearDiffuse, 0.0f);
        return;
    }

    // 8. Clear-sky model with the month's clearness number, then clouds.
    const float b = s.r(sund::kClearB);
    float e = -b / cosZ;
    if (cosZ < 0.2588f) e = -b / lowSunAirMassDenominator(cosZ, 57.296f * std::acos(clampUnit(cosZ)));
    const float cn = w.r(wth::kClearness);
    float direct = 0.0f, diffuse = 0.0f;
    if (e >= -50.0f && cn > 0.0f) {
        direct = s.r(sund::kClearA) * cn * std::exp(e);
        // A clearness number of 0 (no sky at all) gives no diffuse either.
        diffuse = direct * s.r(sund::kClearC) / (cn * cn);
    }
    s.setR(sund::kClearDirect, direct);
    s.setR(sund::kClearDiffuse, diffuse);
    const float cloud = w.r(wth::kCloudAmount);
    if (cloud <= 0.001f)
        w.setR(wth::kCloudModifier, 1.0f);
    else
        CCM(rs);
    const float total = (direct * cosZ + diffuse) * w.r(wth::kCloudModifier) * fraction;
    w.setR(wth::kSolarA, total);
    const float dn = fraction * direct * (1.0f - 0.1f * cloud);
    w.setR(wth::kDirectNormal, dn);
    w.setR(wth::kDiffuseHorizontal, std::max(0.0f, total - dn * cosZ));
}

void storeSolarAltitude(RunState& rs) {
    auto& dl = rs.lds.daylt;
    const float a = 1.5708f - std::acos(clampUnit(rs.lds.sund.r(sund::kCosZenith)));
    dl.setR(daylt::kSolarAltitude, a);
    dl.setR(daylt::kSinAltitude, std::sin(a));
    dl.setR(daylt::kCosAltitude, std::cos(a));
    dl.setR(daylt::kSolarAltitudeDeg, a / rs.lds.const_.r(const_::kRadiansPerDegree));
}

const std::array<std::array<float, 6>, 8> kSkyCoefficients = {{
    {-0.011f, 0.748f, -0.080f, -0.048f, 0.073f, -0.024f},
    {-0.038f, 1.115f, -0.109f, -0.023f, 0.106f, -0.037f},
    {0.166f, 0.909f, -0.179f, 0.062f, -0.021f, -0.050f},
    {0.419f, 0.646f, -0.262f, 0.140f, -0.167f, -0.042f},
    {0.710f, 0.025f, -0.290f, 0.243f, -0.511f, -0.004f},
    {0.857f, -0.370f, -0.279f, 0.267f, -0.792f, 0.076f},
    {0.734f, -0.073f, -0.228f, 0.231f, -1.180f, 0.199f},
    {0.421f, -0.661f, 0.097f, 0.119f, -2.125f, 0.446f},
}};
const std::array<float, 7> kClearnessLimits = {1.056f, 1.253f, 1.586f, 2.134f, 3.23f, 5.98f, 10.08f};

namespace {

// The hour's part of the sky factor: the circumsolar and horizon
// coefficients F1, F2 of the sky's clearness bin and brightness, and the
// horizon band's fade xh and divisor b.
void skyHour(float z, float zd, float dh, float th, float altitudeFt, LdsState::SkyMemo& h) {
    constexpr float k25 = 0.43633f, k50 = 0.87266f, k65 = 1.1345f, k115 = 2.00713f;
    const float cosZ = std::cos(z);
    const float pressure = 1.0f - altitudeFt * 0.1f * 0.000304785f;
    const float m = zd > 75.0f ? pressure / lowSunAirMassDenominator(cosZ, zd) : pressure / cosZ;
    const float dn = (th - dh) / cosZ;
    const float clearness = (dn + dh) / dh;
    const float brightness = dh * m / 434.0f;
    int bin = 7;
    for (int k = 0; k < 7; ++k)
        if (clearness < kClearnessLimits[static_cast<std::size_t>(k)]) {
            bin = k;
            break;
        }
    const auto& f = kSkyCoefficients[static_cast<std::size_t>(bin)];
    h.f1 = f[0] + f[1] * brightness + f[2] * z;
    h.f2 = f[3] + f[4] * brightness + f[5] * z;
    // Horizon band: a sun low in the sky and a surface seeing the sun
    // near its edge fade out smoothly.
    h.xh = 1.0f;
    h.b = cosZ;
    if (z >= k65) {
        h.xh = (k115 - z) / k50;
        h.b = h.xh * std::sin(k25 * h.xh);
    }
}

// The surface's part: its incidence and tilt with the hour's part.
float skySurface(const LdsState::SkyMemo& h, float cosIncidence, float cosTilt, float sinTilt) {
    constexpr float k25 = 0.43633f, k50 = 0.87266f, k65 = 1.1345f, k115 = 2.00713f;
    const float incidence = std::acos(clampUnit(cosIncidence));
    float a;
    if (incidence > k115) {
        a = 0.0f;
    } else if (incidence > k65) {
        const float xc = (k115 - incidence) / k50;
        a = h.xh * xc * std::sin(k25 * xc);
    } else {
        a = h.xh * std::cos(incidence);
    }
    return (1.0f + cosTilt) * 0.5f * (1.0f - h.f1) + a * h.f1 / h.b + h.f2 * std::fabs(sinTilt);
}

std::uint32_t bitsOf(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

}  // namespace

float skyDiffuseFactor(float z, float zd, float cosIncidence, float cosTilt, float sinTilt, float dh, float th,
                       float altitudeFt) {
    LdsState::SkyMemo h;
    skyHour(z, zd, dh, th, altitudeFt, h);
    return skySurface(h, cosIncidence, cosTilt, sinTilt);
}

float skyDiffuseFactor(float z, float zd, float cosIncidence, float cosTilt, float sinTilt, float dh, float th,
                       float altitudeFt, LdsState::SkyMemo& memo) {
    const std::uint32_t key[5] = {bitsOf(z), bitsOf(zd), bitsOf(dh), bitsOf(th), bitsOf(altitudeFt)};
    if (!memo.kept || std::memcmp(key, memo.key, sizeof key) != 0) {
        skyHour(z, zd, dh, th, altitudeFt, memo);
        std::memcpy(memo.key, key, sizeof key);
        memo.kept = true;
    }
    return skySurface(memo, cosIncidence, cosTilt, sinTilt);
}

void SUN3(RunState& rs, std::int64_t wall) {
    auto& aa = rs.aa;
    auto& v = rs.lds.wallv;
    const auto& w = rs.sim.weath;
    const auto& s = rs.lds.sund;
    const float cosZ = s.r(sund::kCosZenith);
    const float dn = w.r(wth::kDirectNormal);
    const float dh = w.r(wth::kDiffuseHorizontal);
    const float rho = aa.r(wall + extwall::kGroundReflectance);

    // 1. Ground-reflection base.
    if (w.i(wth::kFormat) >= 7)
        v.setR(wallv::kGroundBase, w.r(wth::kSolarA) * rho);
    else
        v.setR(wallv::kGroundBase, (dn * cosZ + dh) * rho);

    // 2. Tilt and azimuth; the four compass directions and the two main
    // tilts take exact sines and cosines.
    constexpr float kTol = 0.002f;
    const float tilt = aa.r(wall + extwall::kTilt);
    float cosT, sinT;
    if (std::fabs(tilt) <= kTol) {
        cosT = 1.0f;
        sinT = 0.0f;
    } else if (std::fabs(tilt - 1.5708f) <= kTol) {
        cosT = 0.0f;
        sinT = 1.0f;
    } else {
        cosT = aa.r(wall + extwall::kCosTilt);
        sinT = aa.r(wall + extwall::kSinTilt);
    }
    const float az = aa.r(wall + extwall::kAzimuth);
    float sinA = aa.r(wall + extwall::kSinAzimuth), cosA = aa.r(wall + extwall::kCosAzimuth);
    if (std::fabs(az) <= kTol) { sinA = 0.0f; cosA = 1.0f; }
    else if (std::fabs(az - 1.5708f) <= kTol) { sinA = 1.0f; cosA = 0.0f; }
    else if (std::fabs(az - 3.1416f) <= kTol) { sinA = 0.0f; cosA = -1.0f; }
    else if (std::fabs(az - 4.7124f) <= kTol) { sinA = -1.0f; cosA = 0.0f; }

    // 3. Incidence and direct radiation.
    const float cosI = sinT == 0.0f && cosT == 1.0f
                           ? cosZ
                           : (sinA * s.r(sund::kCosX) + cosA * s.r(sund::kCosY)) * sinT + cosT * cosZ;
    v.setR(wallv::kCosIncidence, cosI);
    v.setR(wallv::kDirect, cosI > 0.0f ? dn * cosI : 0.0f);

    // 4. Sky and ground factors.
    float sky = 0.0f;
    if (dh != 0.0f) {
        const auto& dl = rs.lds.daylt;
        const float z = rs.lds.const_.r(const_::kHalfPi) - dl.r(daylt::kSolarAltitude);
        const float zd = 90.0f - dl.r(daylt::kSolarAltitudeDeg);
        sky = skyDiffuseFactor(z, zd, cosI, cosT, sinT, dh, w.r(wth::kSolarA), rs.lds.locald.r(locald::kAltitude),
                               rs.lds.sky);
    }
    v.setR(wallv::kSkyFactor, sky);
    v.setR(wallv::kGroundView, (1.0f - cosT) * 0.5f);

    // 5. The wall's own view of sky and ground.
    v.setR(wallv::kSkyPart, sky * aa.r(wall + extwall::kSkyFormFactor));
    v.setR(wallv::kGroundPart, v.r(wallv::kGroundView) * aa.r(wall + extwall::kGroundFormFactor));
    v.setR(wallv::kDiffuse, v.r(wallv::kSkyPart) * dh + v.r(wallv::kGroundPart) * v.r(wallv::kGroundBase));

    // 6. Trace on the listing (report 35 with LV-F).
    const auto& rep = rs.sim.report;
    if (rep.i(report::entry(35, 1)) != 0 && rep.i(report::entry(6, 1)) != 0) {
        listing(rs, " SUN3--IHR,-SKY-,-GND-,FS0,FG0,FFS,FFG,GM,BSCC,BG,RDIF,RDIR ");
        std::string line = fortio::editI(rs.sim.time.i(time_::kHour), 3);
        for (float x : {aa.r(wall + extwall::kSkyFormFactor), aa.r(wall + extwall::kGroundFormFactor),
                        v.r(wallv::kSkyFactor), v.r(wallv::kGroundView), v.r(wallv::kSkyPart),
                        v.r(wallv::kGroundPart), cosT, dh, v.r(wallv::kGroundBase), v.r(wallv::kDiffuse),
                        v.r(wallv::kDirect)})
            line += fortio::editF(x, 10, 3);
        listing(rs, line);
    }
}

void TCYCLE(float tmin, float tmax, float hmin, float hmax, float t[24]) {
    constexpr float pi = 3.14159f;
    const float a = (tmax - tmin) * 0.5f;
    const float m = (tmax + tmin) * 0.5f;
    for (int k = 1; k <= 24; ++k) {
        const float h = static_cast<float>(k);
        float v;
        if (std::fabs(a) <= 0.001f)
            v = m;
        else if (h > hmax)
            v = m + a * std::cos((h - hmax) * pi / (24.0f - hmax + hmin));
        else if (h > hmin)
            v = m - a * std::cos((h - hmin) * pi / (hmax - hmin));
        else
            v = m + a * std::cos((h + 24.0f - hmax) * pi / (24.0f - hmax + hmin));
        t[k - 1] = v;
    }
}

void SWITCH(float& a, float& b, float& c, float& d) {
    std::swap(a, b);
    std::swap(c, d);
}

void TIMPRP(const RunState& rs, std::int32_t packed, Word text[6]) {
    for (int k = 0; k < 6; ++k) text[k].setTxt("    ");
    if (packed == 0) return;
    const std::int32_t month = packed / 1024;
    const std::int32_t day = (packed % 1024) / 32;
    std::int32_t hour = packed % 32;
    if (month >= 1 && month <= 12) text[0] = rs.sim.time.w(time_::kMonthNames + month - 1);
    auto digits = [&](std::int32_t v, int at) {
        const std::int32_t tens = v / 10, units = v % 10;
        if (tens != 0) text[at].setTxt(std::string(1, static_cast<char>('0' + tens % 10)));
        text[at + 1].setTxt(std::string(1, static_cast<char>('0' + units)));
    };
    digits(day, 1);
    std::string_view tag = "    ";
    if (hour >= 1 && hour <= 11) {
        tag = "AM  ";
    } else if (hour == 12) {
        tag = "NOON";
    } else if (hour >= 13 && hour <= 23) {
        tag = "PM  ";
        hour -= 12;
    } else if (hour == 24) {
        tag = "MDNT";
        hour = 12;
    }
    digits(hour, 3);
    text[5].setTxt(tag);
}

float TOTL(const float* a, std::int32_t n) {
    float sum = 0.0f;
    for (std::int32_t k = 0; k < n; ++k) sum += a[k];
    return sum;
}

}  // namespace engine
