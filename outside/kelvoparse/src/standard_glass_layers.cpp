// Layered glass of the standard-file writer (see standard_glass_layers.h).
//
// Record words (engine/lds/window_words.h `glass_type::`): 9 = 1 (layered),
// 10 SHDCOF, 12 the normal visible transmittance, 41 NLAYER, 44 the
// surface-to-surface conductance of the glazing (U-CENTER less the outside
// and inside films of FILMS-COND, 26 and 8.35 W/m2-K when not given; without
// U-CENTER the layers' own estimate, layerConductance), 47-50 GAPS-THICK
// (mm), 51-55 PANES-TIR, 56-60 PANES-EMIS-B (room-side faces), 61-65
// PANES-EMIS-F (outdoor-side faces), 66-96 the gap gases (the GAPS- values
// given, else those of the GAPS-FILL gas), 98-102 PANES-COND (each pane's
// conductance, W/m2-K; without it 1 W/m-K over PANES-THICK),
// 103-112 the angular fits of each layer's absorptance, 113-117 and 118-122
// its hemispherical and normal values, 123-124 the hemispherical and normal
// solar transmittance, 126-129 the angular fits of the solar and visible
// transmittances, 130 the hemispherical visible transmittance.
#include "standard_glass_layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/lds/window_words.h"

namespace kelvoparse::glass {

namespace {

namespace gt = engine::glass_type;

void put(std::vector<std::int32_t>& rec, int word, double v) {
    if (word < 0 || static_cast<std::size_t>(word) >= rec.size()) return;
    const float f = static_cast<float>(v);
    std::int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    rec[static_cast<std::size_t>(word)] = bits;
}

// The gases of GAPS-FILL at 273 K in the record's scales (see GlassCode):
// conductivity and viscosity straight lines in the temperature, density of
// the ideal gas at one atmosphere and its slope -rho / T, Prandtl number
// mu cp / k.
constexpr double kGases[3][8] = {
    {0.0241, 7.6, 1.72, 4.9, 1.292, -0.00473, 0.711, -0.00008},  // air
    {0.0163, 5.15, 2.10, 6.45, 1.782, -0.00653, 0.670, 0.0},     // argon
    {0.0087, 2.83, 2.35, 7.78, 3.739, -0.0137, 0.672, 0.0},      // krypton
};

constexpr double kOutsideFilm = 26.0;  // W/m2-K
constexpr double kInsideFilm = 8.35;   // W/m2-K, the loads program's 0.68 h-ft2-F/Btu
constexpr double kSigma = 5.6697e-8;

const char* const kAbsKeywords[5] = {"ABS-1", "ABS-2", "ABS-3", "ABS-4", "ABS-5"};
const char* const kGasKeywords[8] = {"GAPS-COND", "GAPS-DCOND", "GAPS-VISC", "GAPS-DVISC",
                                     "GAPS-DENS", "GAPS-DDENS", "GAPS-PR", "GAPS-DPR"};

}  // namespace

GlassCode readGlassCode(const std::function<bool(const char*, int, double&)>& number,
                        const std::function<int(const char*, int)>& symbol) {
    GlassCode c;
    double v = 0;
    if (number("NLAYER", 0, v)) c.layers = static_cast<int>(std::lround(v));
    auto eleven = [&](const char* kw, std::array<double, 11>& out) {
        for (int k = 0; k < 11; ++k)
            if (number(kw, k, v)) out[static_cast<std::size_t>(k)] = v;
    };
    eleven("TSOL", c.tsol);
    eleven("TVIS", c.tvis);
    for (int i = 0; i < 5; ++i) eleven(kAbsKeywords[i], c.abs[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        c.tir[k] = number("PANES-TIR", i, v) ? v : 0.0;
        c.emisFront[k] = number("PANES-EMIS-F", i, v) ? v : 0.84;
        c.emisBack[k] = number("PANES-EMIS-B", i, v) ? v : 0.84;
        c.thickness[k] = number("PANES-THICK", i, v) ? v : 3.0;
        // PANES-COND is the pane's conductance (W/m2-K, the window program's
        // "Cond" row); without it a glass of 1 W/m-K over the pane's thickness.
        c.conductance[k] = number("PANES-COND", i, v) ? v : (c.thickness[k] > 0 ? 1.0 / (c.thickness[k] * 0.001) : 0.0);
    }
    for (int j = 0; j < 4; ++j) {
        const auto k = static_cast<std::size_t>(j);
        c.fill[k] = symbol("GAPS-FILL", j);
        c.gapThickness[k] = number("GAPS-THICK", j, v) ? v : 12.7;
        for (int q = 0; q < 8; ++q)
            if (number(kGasKeywords[q], j, v)) {
                c.gas[k][static_cast<std::size_t>(q)] = v;
                c.gasGiven[k][static_cast<std::size_t>(q)] = true;
            }
    }
    if (number("U-CENTER", 0, v)) c.uCenter = v;
    if (number("SHDCOF", 0, v)) c.shadingCoef = v;
    for (int k = 0; k < 2; ++k)
        if (number("FILMS-COND", k, v)) c.films[static_cast<std::size_t>(k)] = v;
    return c;
}

void angularFit(const std::array<double, 11>& v, double& a, double& b) {
    a = b = 0;
    if (!(v[0] > 0)) return;
    // r = y - (2 - c) c = a (1 - c)^2 c + b (1 - c)^2 c (c + 2), over the ten angles.
    double s11 = 0, s12 = 0, s22 = 0, r1 = 0, r2 = 0;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 10; ++k) {
        const double c = std::cos(k * 10.0 * pi / 180.0);
        const double y = v[static_cast<std::size_t>(k)] / v[0];
        const double x1 = (1 - c) * (1 - c) * c, x2 = x1 * (c + 2), r = y - (2 - c) * c;
        s11 += x1 * x1;
        s12 += x1 * x2;
        s22 += x2 * x2;
        r1 += x1 * r;
        r2 += x2 * r;
    }
    const double det = s11 * s22 - s12 * s12;
    if (std::fabs(det) < 1e-30) return;
    a = (r1 * s22 - r2 * s12) / det;
    b = (s11 * r2 - s12 * r1) / det;
}

double layerConductance(const GlassCode& code) {
    const int n = std::clamp(code.layers, 1, 5);
    double r = 0;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        r += 1.0 / std::max(code.conductance[k], 1e-6);
    }
    const double tm = 283.0;
    for (int j = 0; j + 1 < n; ++j) {
        const auto k = static_cast<std::size_t>(j);
        const int fill = code.fill[k] >= 1 && code.fill[k] <= 3 ? code.fill[k] : 1;
        const double ka = code.gasGiven[k][0] ? code.gas[k][0] : kGases[fill - 1][0];
        const double kb = code.gasGiven[k][1] ? code.gas[k][1] : kGases[fill - 1][1];
        const double gas = (ka + kb * 1e-5 * (tm - 273.0)) / std::max(code.gapThickness[k] * 0.001, 1e-6);
        const double e1 = std::max(code.emisBack[k], 1e-3), e2 = std::max(code.emisFront[k + 1], 1e-3);
        const double rad = 4 * kSigma * tm * tm * tm / (1 / e1 + 1 / e2 - 1);
        r += 1.0 / (gas + rad);
    }
    return r > 0 ? 1.0 / r : 0.0;
}

std::vector<GlassError> layeredGlass(const GlassCode& code, std::vector<std::int32_t>& rec) {
    std::vector<GlassError> errors;
    const int n = code.layers;
    if (n < 1 || n > 5) {
        errors.push_back({"NLAYER", "a glazing has 1 to 5 layers"});
        return errors;
    }
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!(code.thickness[k] > 0) || !(code.conductance[k] > 0))
            errors.push_back({"PANES-THICK", "layer " + std::to_string(i + 1) + " needs a thickness and a conductance above 0"});
    }
    for (int j = 0; j + 1 < n; ++j)
        if (!(code.gapThickness[static_cast<std::size_t>(j)] > 0))
            errors.push_back({"GAPS-THICK", "gap " + std::to_string(j + 1) + " needs a width above 0"});
    for (int k = 0; k < 11; ++k)
        if (code.tsol[static_cast<std::size_t>(k)] < 0 || code.tsol[static_cast<std::size_t>(k)] > 1)
            errors.push_back({"TSOL", "a solar transmittance lies outside 0-1"});
    if (!errors.empty()) return errors;

    rec[static_cast<std::size_t>(gt::kLayeredFlag)] = 1;
    rec[static_cast<std::size_t>(gt::kLayers)] = n;
    put(rec, gt::kShadingCoef, code.shadingCoef >= 0 ? code.shadingCoef : 0.0);
    put(rec, gt::kConductance, 0.0);
    put(rec, gt::kVisTrans, code.tvis[0]);
    // The surface-to-surface conductance.
    double glass = 0;
    if (code.uCenter > 0) {
        const double ho = code.films[0] > 0 ? code.films[0] : kOutsideFilm;
        const double hi = code.films[1] > 0 ? code.films[1] : kInsideFilm;
        const double r = 1.0 / code.uCenter - 1.0 / ho - 1.0 / hi;
        if (r > 1e-3) glass = 1.0 / r;
    }
    if (!(glass > 0)) glass = layerConductance(code);
    put(rec, gt::kCenterConductance, glass);
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        put(rec, gt::layerLongTrans(i), code.tir[k]);
        put(rec, gt::insideEmissivity(i), code.emisBack[k]);
        put(rec, gt::outsideEmissivity(i), code.emisFront[k]);
        put(rec, gt::layerConductance(i), code.conductance[k]);
        double a, b;
        angularFit(code.abs[k], a, b);
        put(rec, gt::absCoefA(i), a);
        put(rec, gt::absCoefB(i), b);
        put(rec, gt::diffuseAbs(i), code.abs[k][10]);
        put(rec, gt::normalAbs(i), code.abs[k][0]);
    }
    for (int j = 1; j < n; ++j) {
        const auto k = static_cast<std::size_t>(j - 1);
        put(rec, gt::gapWidthMm(j), code.gapThickness[k]);
        const int fill = code.fill[k] >= 1 && code.fill[k] <= 3 ? code.fill[k] : 1;
        auto g = [&](int q) {
            return code.gasGiven[k][static_cast<std::size_t>(q)] ? code.gas[k][static_cast<std::size_t>(q)] : kGases[fill - 1][q];
        };
        put(rec, gt::conductivityA(j), g(0));
        put(rec, gt::conductivityB(j), g(1));
        put(rec, gt::viscosityA(j), g(2));
        put(rec, gt::viscosityB(j), g(3));
        put(rec, gt::densityA(j), g(4));
        put(rec, gt::densityB(j), g(5));
        put(rec, gt::prandtlA(j), g(6));
        put(rec, gt::prandtlB(j), g(7));
    }
    double a, b;
    angularFit(code.tsol, a, b);
    put(rec, gt::kNormalTrans, code.tsol[0]);
    put(rec, gt::kStackDiffuseTrans, code.tsol[10]);
    put(rec, gt::kTransCoefA, a);
    put(rec, gt::kTransCoefB, b);
    angularFit(code.tvis, a, b);
    put(rec, gt::kVisCoefA, a);
    put(rec, gt::kVisCoefB, b);
    put(rec, gt::kStackDiffuseVis, code.tvis[10]);
    return errors;
}

}  // namespace kelvoparse::glass
