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
// index 1.526), unscaled: the engine multiplies them by the shading
// coefficient (word 10); emissivity 0.84.
void simpleGlass(float shadingCoef, float conductance, float visTrans, std::vector<std::int32_t>& rec);

// The orientation words of an exterior-wall record that the loads program's
// sun, film and window routines read: azimuth of the outward normal
// (degrees clockwise from the building's y axis, with the space's and the
// floor's azimuths folded in) and tilt (degrees, 0 facing up) as radians in
// words 128-129 and the wind azimuth 130, their sines and cosines in 125-127
// and 95.
void wallOrientation(double azimuthDeg, double tiltDeg, std::vector<std::int32_t>& rec);

}  // namespace kelvoparse::windows
