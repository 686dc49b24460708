// Placing plane figures in building coordinates: the arithmetic the
// standard-file writer and the geometry records share, so that the engine,
// the plan and the 3-D view see one building.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

namespace kelvoparse::place {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// A plane figure placed on a surface: origin, azimuth (outward normal,
// clockwise from north) and tilt; each (p, q) of the outline lies p along the
// surface to the right (seen from outside) and q up it.
inline std::vector<Vec3> placed(Vec3 o, double azDeg, double tiltDeg, const std::vector<std::pair<double, double>>& outline) {
    const double a = azDeg * kPi / 180, t = tiltDeg * kPi / 180;
    const Vec3 u{-std::cos(a), std::sin(a), 0};
    const Vec3 v{-std::cos(t) * std::sin(a), -std::cos(t) * std::cos(a), std::sin(t)};
    std::vector<Vec3> out;
    for (const auto& [p, q] : outline) out.push_back(Vec3{o.x + p * u.x + q * v.x, o.y + p * u.y + q * v.y, o.z + p * u.z + q * v.z});
    return out;
}

// Rectangle of a surface: width and height; corners counterclockwise seen
// from outside.
inline std::vector<Vec3> rectangle(Vec3 o, double azDeg, double tiltDeg, double width, double height) {
    return placed(o, azDeg, tiltDeg, {{0, 0}, {width, 0}, {width, height}, {0, height}});
}

// A local (x, y) of a frame turned by azimuth a (radians, clockwise) about
// its base point, in the enclosing frame.
inline std::pair<double, double> toBuilding(double lx, double ly, double baseX, double baseY, double a) {
    return {baseX + lx * std::cos(a) + ly * std::sin(a), baseY - lx * std::sin(a) + ly * std::cos(a)};
}

}  // namespace kelvoparse::place
