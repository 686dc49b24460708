#include "engine/wetbulb.h"

#include <cmath>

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
    auto error = [&](float t) {
        const float pw = PPWVM1(t);
        const float ws = 0.622f * pw / (p - pw);
        return h - ((0.444f * t + 1061.0f) * ws + 0.24f * t);
    };
    float t1 = 150.0f;
    float e1 = error(t1);
    if (e1 == 0.0f) return t1;
    // The saturated enthalpy falls with the temperature, so a sign change is
    // met within a few hundred steps for any air the weather can hold; the
    // bound keeps a nonsense input from searching without end.
    for (int step = 0; step < 400; ++step) {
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

}  // namespace engine
