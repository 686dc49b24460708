// The moist-air functions of the whole engine: the saturation formulation,
// its whole-degree table and the functions built on them.
#include "engine/psychro.h"

#include <cmath>
#include <cstddef>

namespace engine {

float PPWVM1(float t) {
    const double T = (static_cast<double>(t) + 459.7) * 5.0 / 9.0;
    double lp;
    if (T < 273.16) {
        lp = -9.09718 * (273.16 / T - 1.0) - 3.56654 * std::log10(273.16 / T) + 0.876793 * (1.0 - T / 273.16) +
             std::log10(0.0060273);
    } else {
        lp = -7.90298 * (373.16 / T - 1.0) + 5.02808 * std::log10(373.16 / T) -
             1.3816e-7 * (std::pow(10.0, 11.344 * (1.0 - T / 373.16)) - 1.0) +
             0.0081328 * (std::pow(10.0, -3.49149 * (373.16 / T - 1.0)) - 1.0);
    }
    return static_cast<float>(std::pow(10.0, lp) * 29.921);
}

float WBF(float h, float p) {
    if (p == 29.92f && h > 0.0f) {
        const float y = std::log(h);
        if (h > 11.758f) return 30.9185f - 39.682f * y + 20.5841f * y * y - 1.758f * y * y * y;
        return 0.6041f + 3.4841f * y + 1.3601f * y * y + 0.97307f * y * y * y;
    }
    // The search below steps by whole degrees from 150 F, so inside the
    // saturation table (PPWVM1 at every whole degree, to the bit) the
    // pressure is read from it rather than worked out again.
    auto error = [&](float t) {
        const bool whole = t >= static_cast<float>(kSatTableFirst) && t <= static_cast<float>(kSatTableLast) &&
                           t == static_cast<float>(static_cast<int>(t));
        const float pw = whole ? PPWVMS[static_cast<std::size_t>(static_cast<int>(t) - kSatTableFirst)] : PPWVM1(t);
        const float ws = 0.622f * pw / (p - pw);
        return h - ((0.444f * t + 1061.0f) * ws + 0.24f * t);
    };
    float t1 = 150.0f;
    float e1 = error(t1);
    if (e1 == 0.0f) return t1;
    // The saturated enthalpy falls with the temperature, so a sign change is
    // met within a few hundred steps for any air the weather can hold; the
    // bound keeps a nonsense input from searching without end.
    constexpr int kSteps = 400;
    // Where the air's pressure is above the vapour's at 150 F, the
    // saturated enthalpy at whole degrees rises by at least 0.24 Btu/lb a
    // degree, far above its rounding, so the error grows steadily as the
    // temperature falls: the first whole degree whose error is 0 or of the
    // other sign than at 150 F is the same found by halving the steps as by
    // taking them one by one (the same two errors, the same answer).
    if (p > PPWVM1(150.0f) && std::isfinite(h) && std::isfinite(p) && e1 < 0.0f) {
        auto ends = [&](int n) {
            const float e = error(150.0f - static_cast<float>(n));
            return e == 0.0f || !(e < 0.0f);
        };
        if (!ends(kSteps)) return 150.0f - static_cast<float>(kSteps);
        int lo = 0, hi = kSteps;  // ends(hi); not ends(lo) (lo 0: e1 < 0)
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (ends(mid) ? hi : lo) = mid;
        }
        const float t2 = 150.0f - static_cast<float>(hi);
        const float e2 = error(t2);
        if (e2 == 0.0f) return t2;
        t1 = t2 + 1.0f;
        e1 = hi == 1 ? e1 : error(t1);
        const float r = std::fabs(e1 / e2);
        return (t2 * r + t1) / (1.0f + r);
    }
    for (int step = 0; step < kSteps; ++step) {
        const float t2 = t1 - 1.0f;
        const float e2 = error(t2);
        if (e2 == 0.0f) return t2;
        if ((e1 < 0.0f) != (e2 < 0.0f)) {
            const float r = std::fabs(e1 / e2);
            return (t2 * r + t1) / (1.0f + r);
        }
        t1 = t2;
        e1 = e2;
    }
    return t1;
}

namespace {

// PPWVM1 at every whole degree of the table.
std::array<float, 200> saturationTable() {
    std::array<float, 200> t{};
    for (int d = kSatTableFirst; d <= kSatTableLast; ++d)
        t[static_cast<std::size_t>(d - kSatTableFirst)] = PPWVM1(static_cast<float>(d));
    return t;
}

}  // namespace

const std::array<float, 200> PPWVMS = saturationTable();

float PVSAT(float t) {
    if (!(t >= -50.0f)) t = -50.0f;  // NaN too
    if (t > 148.0f) t = 148.0f;
    const int i = static_cast<int>(t);  // toward zero
    const float f = t - static_cast<float>(i);
    const float a = PPWVMS[static_cast<std::size_t>(i + 50)];
    const float b = PPWVMS[static_cast<std::size_t>(i + 51)];
    return a + f * (b - a);
}

float WFUNC(float t, float rh, float p) {
    const float pw = 0.01f * rh * PVSAT(t);
    return 0.622f * pw / (p - pw);
}

float WFDBWB(float db, float wb, float p) {
    const float ps = PVSAT(wb);
    const float ws = 0.62198f * ps / (p - ps);
    return ((1093.0f - 0.556f * wb) * ws - 0.24f * (db - wb)) / (1093.0f + 0.444f * db - wb);
}

float RHFUNC(float t, float w, float p) {
    float rh = 100.0f * w * p / ((0.622f + w) * PVSAT(t));
    if (rh > 100.0f) rh = 100.0f;
    if (!(rh >= 0.0f)) rh = 0.0f;
    return rh;
}

float WBFS(float db, float w, float p) {
    const float h = enthalpy(db, w);
    if (h >= 1.0f && p >= 28.5f && p <= 31.5f) {
        const float l = std::log(h);
        if (h <= 11.758f) return 0.6041f + 3.4841f * l + 1.3601f * l * l + 0.97307f * l * l * l;
        return 30.9185f - 39.682f * l + 20.5841f * l * l - 1.758f * l * l * l;
    }
    if (db > 149.0f) return db;
    float t0 = db;
    if (!(t0 >= -50.0f)) t0 = -50.0f;
    if (t0 > 149.0f) t0 = 149.0f;
    const int i = static_cast<int>(t0 + 0.0001f);
    auto hs = [&](int t) {
        const float ps = PPWVMS[static_cast<std::size_t>(t + 50)];
        const float ws = 0.622f * ps / (p - ps);
        return (0.444f * static_cast<float>(t) + 1061.0f) * ws + 0.24f * static_cast<float>(t);
    };
    for (int t = i - 1; t >= -50; --t) {
        const float ht = hs(t);
        if (ht <= h) {
            if (t + 1 > 149) return static_cast<float>(t);
            return static_cast<float>(t) + (h - ht) / (hs(t + 1) - ht);
        }
    }
    return db;
}

}  // namespace engine
