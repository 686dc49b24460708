/*
 * Converts between dry bulb, wet bulb, relative humidity and humidity ratio of moist air, in
 * degrees F, percent and inHg. The routines rest on one constant table of saturation pressures:
 * PVSAT interpolates in it for the three humidity functions, while WBFS reads whole-degree entries
 * directly when its curve fit does not apply. WFUNC and RHFUNC are inverses of each other within
 * the table range, apart from the clamping of RHFUNC. There is no mutable state, so calls may come
 * in any order.
 */
#include "engine/psychro.h"

#include <cmath>

namespace engine {

// Saturation pressures (inHg) by whole degree F from -50 to 149: over ice
// below 32 F, over water above, from the Hyland-Wexler equations, adjusted
// (by a factor interpolated between them) to pass exactly through the values
// -50 F 0.0019918, 0 F 0.0376636, 32 F 0.18045, 70 F 0.739459,
// 100 F 1.934073, 148 F 7.20768 and 149 F 7.389366.
const std::array<float, 200> PPWVMS = {
    0.0019918f, 0.002127268f, 0.002271225f, 0.002424158f, 0.002586575f,
    0.002759015f, 0.002942039f, 0.00313624f, 0.003342239f, 0.00356069f,
    0.003792277f, 0.004037719f, 0.004297771f, 0.004573223f, 0.004864904f,
    0.005173685f, 0.005500477f, 0.005846233f, 0.006211954f, 0.006598687f,
    0.007007527f, 0.007439623f, 0.007896174f, 0.008378436f, 0.008887723f,
    0.009425408f, 0.009992926f, 0.01059178f, 0.01122353f, 0.01188982f,
    0.01259236f, 0.01333294f, 0.01411341f, 0.01493572f, 0.01580191f,
    0.01671408f, 0.01767445f, 0.01868532f, 0.01974909f, 0.02086825f,
    0.02204542f, 0.02328331f, 0.02458475f, 0.02595267f, 0.02739015f,
    0.02890037f, 0.03048665f, 0.03215245f, 0.03390136f, 0.03573712f,
    0.0376636f, 0.03968476f, 0.04180488f, 0.04402831f, 0.04635958f,
    0.0488034f, 0.05136466f, 0.05404841f, 0.05685995f, 0.05980471f,
    0.06288839f, 0.06611686f, 0.06949622f, 0.0730328f, 0.07673317f,
    0.08060413f, 0.08465273f, 0.08888628f, 0.09331235f, 0.09793877f,
    0.1027737f, 0.1078255f, 0.1131029f, 0.1186149f, 0.1243709f,
    0.1303805f, 0.1366537f, 0.1432008f, 0.1500326f, 0.15716f,
    0.1645945f, 0.1723479f, 0.18045f, 0.1878643f, 0.1955474f,
    0.2035077f, 0.2117537f, 0.2202943f, 0.2291384f, 0.2382953f,
    0.2477745f, 0.2575855f, 0.2677384f, 0.2782433f, 0.2891107f,
    0.3003512f, 0.3119757f, 0.3239954f, 0.3364217f, 0.3492664f,
    0.3625414f, 0.3762589f, 0.3904316f, 0.4050723f, 0.4201939f,
    0.4358101f, 0.4519343f, 0.4685808f, 0.4857637f, 0.5034978f,
    0.5217979f, 0.5406793f, 0.5601577f, 0.580249f, 0.6009694f,
    0.6223355f, 0.6443644f, 0.6670734f, 0.69048f, 0.7146024f,
    0.739459f, 0.7650648f, 0.7914425f, 0.8186115f, 0.8465919f,
    0.8754038f, 0.9050681f, 0.9356057f, 0.9670384f, 0.9993879f,
    1.032677f, 1.066927f, 1.102164f, 1.138408f, 1.175686f,
    1.214022f, 1.25344f, 1.293966f, 1.335626f, 1.378446f,
    1.422453f, 1.467675f, 1.514138f, 1.561873f, 1.610907f,
    1.661269f, 1.71299f, 1.7661f, 1.820629f, 1.87661f,
    1.934073f, 1.993053f, 2.053582f, 2.115692f, 2.179419f,
    2.244796f, 2.311859f, 2.380643f, 2.451185f, 2.523522f,
    2.597691f, 2.67373f, 2.751678f, 2.831574f, 2.913459f,
    2.997372f, 3.083354f, 3.171448f, 3.261695f, 3.354139f,
    3.448823f, 3.545792f, 3.64509f, 3.746763f, 3.850857f,
    3.95742f, 4.066497f, 4.178139f, 4.292393f, 4.40931f,
    4.528939f, 4.651331f, 4.776539f, 4.904614f, 5.03561f,
    5.169581f, 5.30658f, 5.446663f, 5.589887f, 5.736308f,
    5.885983f, 6.03897f, 6.195329f, 6.355119f, 6.518401f,
    6.685235f, 6.855685f, 7.029812f, 7.20768f, 7.389366f,
};

// Linear interpolation between whole degrees, with the input held to -50 ... 148 so that the upper
// index i + 51 stays within the 200 entries. At 148 it reads entries 198 and 199 with a fraction
// of 0.
float PVSAT(float t) {
    if (!(t >= -50.0f)) t = -50.0f;  // NaN too
    if (t > 148.0f) t = 148.0f;
    const int i = static_cast<int>(t);  // toward zero
    // Below zero the fraction is negative: -10.5 gives i = -10 and f = -0.5, so the line through
    // -10 and -9 is extended half a degree down.
    const float f = t - static_cast<float>(i);
    const float a = PPWVMS[static_cast<std::size_t>(i + 50)];
    const float b = PPWVMS[static_cast<std::size_t>(i + 51)];
    return a + f * (b - a);
}

// The pressure p must exceed the vapor pressure pw. At 70 F, 50 % and 29.92 inHg, pw is 0.3697 and
// the result about 0.00778.
float WFUNC(float t, float rh, float p) {
    const float pw = 0.01f * rh * PVSAT(t);
    return 0.622f * pw / (p - pw);
}

// With db equal to wb the sensible term vanishes and the factors cancel, leaving the saturated
// ratio ws. The result is not clamped and turns negative for a wet bulb far below the dry bulb.
float WFDBWB(float db, float wb, float p) {
    const float ps = PVSAT(wb);
    const float ws = 0.62198f * ps / (p - ps);
    return ((1093.0f - 0.556f * wb) * ws - 0.24f * (db - wb)) / (1093.0f + 0.444f * db - wb);
}

float RHFUNC(float t, float w, float p) {
    float rh = 100.0f * w * p / ((0.622f + w) * PVSAT(t));
    if (rh > 100.0f) rh = 100.0f;
    // The negated comparison also turns NaN into 0.
    if (!(rh >= 0.0f)) rh = 0.0f;
    return rh;
}

float WBFS(float db, float w, float p) {
    const float h = enthalpy(db, w);
    // Near sea-level pressure a cubic in ln(h) replaces the search. Its two pieces meet near 32 F:
    // at h = 11.758 they give 32.02 and 31.83.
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
    // Walks down from just below the dry bulb to the first whole degree whose saturated enthalpy
    // does not exceed h, then interpolates towards the next degree up. If none is found, the dry
    // bulb is returned.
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
