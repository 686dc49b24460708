// Derived window and glass-type words of the standard-file writer (see
// standard_windows.h).
#include "standard_windows.h"

#include <cmath>
#include <cstring>

#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"

namespace kelvoparse::windows {

namespace {

namespace gt = engine::glass_type;

// Reference clear pane: least-squares cubic of the direct transmittance in
// the cosine of incidence (0 at grazing, 0.86 normal), linear absorptance,
// and the hemispherical (diffuse) values of the same pane.
constexpr float kTrans[4] = {-0.028085f, 3.118923f, -3.778359f, 1.556336f};
constexpr float kAbs[2] = {0.073252f, -0.006027f};
constexpr float kDiffuseTrans = 0.784644f;
constexpr float kDiffuseAbs = 0.069289f;
constexpr float kEmissivity = 0.84f;

void put(std::vector<std::int32_t>& rec, int word, float v) {
    if (word < 0 || static_cast<std::size_t>(word) >= rec.size()) return;
    std::int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    rec[static_cast<std::size_t>(word)] = bits;
}

}  // namespace

void simpleGlass(float sc, float conductance, float vis, std::vector<std::int32_t>& rec) {
    if (static_cast<std::size_t>(gt::kLayeredFlag) < rec.size()) rec[gt::kLayeredFlag] = -1;
    put(rec, gt::kShadingCoef, sc);
    put(rec, gt::kConductance, conductance);
    put(rec, gt::kVisTrans, vis);
    put(rec, gt::kEmissivity, kEmissivity);
    // The curves stay those of the reference pane: the engine's readers (the
    // window balance, interior windows) multiply them by the shading
    // coefficient of word 10, so scaling them here would count it twice.
    for (int k = 0; k < 4; ++k) put(rec, gt::transPoly(k), kTrans[k]);
    put(rec, gt::absFit(0), kAbs[0]);
    put(rec, gt::absFit(1), kAbs[1]);
    put(rec, gt::absFit(2), 0.0f);
    put(rec, gt::absFit(3), 0.0f);
    put(rec, gt::kDiffuseTrans, kDiffuseTrans);
    put(rec, gt::kDiffuseAbs, kDiffuseAbs);
}

void wallOrientation(double azimuthDeg, double tiltDeg, std::vector<std::int32_t>& rec) {
    namespace ew = engine::extwall;
    constexpr double kPi = 3.14159265358979323846;
    double az = std::fmod(azimuthDeg, 360.0);
    if (az < 0.0) az += 360.0;
    const double a = az * kPi / 180.0, t = tiltDeg * kPi / 180.0;
    put(rec, ew::kAzimuth, static_cast<float>(a));
    put(rec, ew::kTilt, static_cast<float>(t));
    put(rec, ew::kWindAzimuth, static_cast<float>(a));
    put(rec, ew::kSinAzimuth, static_cast<float>(std::sin(a)));
    put(rec, ew::kCosAzimuth, static_cast<float>(std::cos(a)));
    put(rec, ew::kSinTilt, static_cast<float>(std::sin(t)));
    put(rec, ew::kCosTilt, static_cast<float>(std::cos(t)));
}

}  // namespace kelvoparse::windows
