// The layered glass of a GLASS-TYPE of TYPE = GLASS-TYPE-CODE: the words of
// its glass-type record that the window balance's glazing-layer model reads,
// from the GLASS-TYPE-CODE component it names (private to the writer).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvoparse::glass {

// What a GLASS-TYPE-CODE component gives, in the units of the glazing
// library: lengths in mm, conductivities in W/m-K, conductances in W/m2-K,
// the gas coefficients in the record's own scales (conductivity W/m-K and
// its slope in 1e-5 W/m-K per K, viscosity in 1e-5 kg/m-s and its slope in
// 1e-8 kg/m-s per K, density kg/m3 and per K, Prandtl number and per K,
// each at 273 K); the 11 values of TSOL, TVIS and ABS-i are those at
// incidence 0, 10, ..., 90 degrees and the hemispherical value.
struct GlassCode {
    int layers = 1;
    std::array<double, 11> tsol{}, tvis{};
    std::array<std::array<double, 11>, 5> abs{};
    std::array<double, 5> tir{}, emisFront{}, emisBack{}, thickness{}, conductance{};
    std::array<int, 4> fill{};                            // 1 air, 2 argon, 3 krypton
    std::array<double, 4> gapThickness{};
    std::array<std::array<double, 8>, 4> gas{};           // COND DCOND VISC DVISC DENS DDENS PR DPR
    std::array<std::array<bool, 8>, 4> gasGiven{};
    double uCenter = 0;                                   // W/m2-K with the films; 0: not given
    double shadingCoef = -1;                              // -1: not given
    std::array<double, 3> films{};                        // W/m2-K: outside, inside (0: not given)
};

// Reads a component's values: `number(keyword, element, value)` is true
// when the keyword's element is given (U-CENTER already in W/m2-K),
// `symbol(keyword, element)` gives a symbol's value (0 not given).
GlassCode readGlassCode(const std::function<bool(const char*, int, double&)>& number,
                        const std::function<int(const char*, int)>& symbol);

// The layered-glass words of the glass-type record (flag 9 = 1, 10, 12,
// 41-130). An error (keyword and text) when the values cannot make a glass.
struct GlassError {
    std::string keyword, message;
};
std::vector<GlassError> layeredGlass(const GlassCode& code, std::vector<std::int32_t>& rec);

// The two coefficients a, b of T(c) / T(1) = c ((2 - c) + (1 - c)^2 (a + b (c + 2)))
// fitted by least squares to the values at the cosines of 0, 10, ..., 90
// degrees (v[0] the normal value); both 0 when v[0] is 0.
void angularFit(const std::array<double, 11>& v, double& a, double& b);

// Surface-to-surface conductance (W/m2-K) of the layers and gaps at a mean
// temperature of 283 K: layer conductances in series with each gap's gas
// conduction and its long-wave exchange between the facing surfaces.
double layerConductance(const GlassCode& code);

}  // namespace kelvoparse::glass
