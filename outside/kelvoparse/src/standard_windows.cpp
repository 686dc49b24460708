// Derived window and glass-type words of the standard-file writer (see
// standard_windows.h).
#include "standard_windows.h"

#include <cstring>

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
    for (int k = 0; k < 4; ++k) put(rec, gt::transPoly(k), kTrans[k] * sc);
    put(rec, gt::absFit(0), kAbs[0] * sc);
    put(rec, gt::absFit(1), kAbs[1] * sc);
    put(rec, gt::absFit(2), 0.0f);
    put(rec, gt::absFit(3), 0.0f);
    put(rec, gt::kDiffuseTrans, kDiffuseTrans * sc);
    put(rec, gt::kDiffuseAbs, kDiffuseAbs * sc);
}

}  // namespace kelvoparse::windows
