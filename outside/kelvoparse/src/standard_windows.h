// Window and glass-type words of the standard-file writer that are derived
// from the input rather than copied from one keyword (private to the
// writer).
#pragma once

#include <cstdint>
#include <vector>

namespace kelvoparse::windows {

// Words of a simple glass type (angular-form flag -1) from its shading
// coefficient, conductance (Btu/h ft2 F) and visible transmittance: the
// transmittance polynomial, the absorptance fit and the diffuse values are
// those of a reference clear pane (normal transmittance 0.86, refractive
// index 1.526) scaled by the shading coefficient; emissivity 0.84.
void simpleGlass(float shadingCoef, float conductance, float visTrans, std::vector<std::int32_t>& rec);

}  // namespace kelvoparse::windows
