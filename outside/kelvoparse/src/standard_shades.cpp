// The shades of an opening (see standard_shades.h).
#include "standard_shades.h"

#include <cmath>

namespace kelvoparse::shades {

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec mul(double t, Vec a) { return {t * a.x, t * a.y, t * a.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

OpeningShades openingShades(const OpeningFrame& f, const OpeningShadeInput& in) {
    OpeningShades out;
    const Vec n = cross(f.u, f.v);
    // A point p along the wall, q up the wall from the opening's corner and
    // d out of the outer wall face.
    auto at = [&](double p, double q, double d) { return add(f.origin, add(mul(p, f.u), add(mul(q, f.v), mul(d, n)))); };
    const double w = f.width, h = f.height, s = in.setback > 0 ? in.setback : 0.0;
    out.opening = {at(0, 0, -s), at(w, 0, -s), at(w, h, -s), at(0, h, -s)};
    if (s > 0) {
        out.shades.push_back({at(0, h, -s), at(w, h, -s), at(w, h, 0), at(0, h, 0)});  // head of the recess
        out.shades.push_back({at(0, 0, 0), at(0, 0, -s), at(0, h, -s), at(0, h, 0)});  // left jamb
        out.shades.push_back({at(w, 0, -s), at(w, 0, 0), at(w, h, 0), at(w, h, -s)});  // right jamb
    }
    if (in.overhangW > 0 && in.overhangD > 0) {
        const double a = in.overhangAngle * kPi / 180.0;
        const double up = std::cos(a) * in.overhangD, outward = std::sin(a) * in.overhangD;
        const double x0 = -in.overhangA, x1 = x0 + in.overhangW, y = h + in.overhangB;
        out.shades.push_back({at(x0, y, 0), at(x0, y + up, outward), at(x1, y + up, outward), at(x1, y, 0)});
    }
    if (in.leftH > 0 && in.leftD > 0) {
        const double x = -in.leftA, top = h + in.leftB;
        out.shades.push_back({at(x, top - in.leftH, 0), at(x, top - in.leftH, in.leftD), at(x, top, in.leftD), at(x, top, 0)});
    }
    if (in.rightH > 0 && in.rightD > 0) {
        const double x = w + in.rightA, top = h + in.rightB;
        out.shades.push_back({at(x, top - in.rightH, in.rightD), at(x, top - in.rightH, 0), at(x, top, 0), at(x, top, in.rightD)});
    }
    return out;
}

}  // namespace kelvoparse::shades
