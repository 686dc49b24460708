// The shades of an opening (see standard_shades.h).
#include "standard_shades.h"

#include <algorithm>
#include <cmath>

namespace kelvoparse::shades {

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec mul(double t, Vec a) { return {t * a.x, t * a.y, t * a.z}; }
// The order of the arguments sets the sign. With u = (1,0,0) and v = (0,0,1) the result is
// (0,-1,0); swapped, it would point into the wall.
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

// Builds all corners in wall coordinates p, q, d and maps them through at(). The frame's u and v
// must be perpendicular unit vectors for those to be true lengths.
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
        // The angle is measured from the wall upward: 90 degrees stands straight out, and more
        // slopes down. At 120 degrees a depth of 2 gives up = -1 and outward = 1.73.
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
        // The corners run opposite to the left fin's, so each fin's normal points away from the
        // opening.
        out.shades.push_back({at(x, top - in.rightH, in.rightD), at(x, top - in.rightH, 0), at(x, top, 0), at(x, top, in.rightD)});
    }
    return out;
}

// Cuts the wall into vertical bands at the opening edges. A 10 by 8 wall with a 4 by 3 opening at
// (3, 2) gives four pieces of area 24, 8, 12 and 24, which is 80 less 12.
std::vector<Rect> wallPieces(double width, double height, const std::vector<Rect>& openings) {
    std::vector<double> xs{0.0, width};
    for (const Rect& o : openings)
        for (double x : {o.p, o.p + o.width})
            if (x > 0 && x < width) xs.push_back(x);
    std::sort(xs.begin(), xs.end());
    // Needs the sorted order, and keeps shared edges from making bands of zero width.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Rect> out;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double x0 = xs[i], x1 = xs[i + 1], mid = (x0 + x1) / 2;
        // The heights the openings take from this band, in order.
        std::vector<std::pair<double, double>> cut;
        for (const Rect& o : openings)
            if (o.p < mid && mid < o.p + o.width) cut.push_back({std::max(0.0, o.q), std::min(height, o.q + o.height)});
        std::sort(cut.begin(), cut.end());
        double y = 0;
        for (const auto& [lo, hi] : cut) {
            if (lo > y) out.push_back({x0, y, x1 - x0, lo - y});
            // The maximum handles overlapping openings: after a cut from 1 to 5, one from 2 to 3
            // leaves y at 5.
            y = std::max(y, hi);
        }
        if (y < height) out.push_back({x0, y, x1 - x0, height - y});
    }
    return out;
}

}  // namespace kelvoparse::shades
