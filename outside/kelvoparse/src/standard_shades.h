// The shades an opening (window or door) brings along: its overhang, its
// two fins and, with a setback, the faces of its recess. Private to the
// standard-file writer.
#pragma once

#include <vector>

namespace kelvoparse::shades {

struct Vec {
    double x = 0, y = 0, z = 0;
};
using Polygon = std::vector<Vec>;

// The opening on its wall: the lower-left corner seen from outside, on the
// outer face of the wall; unit axes along the wall to the right (u) and up
// the wall (v), the outward normal n = u x v; width and height (ft).
struct OpeningFrame {
    Vec origin, u, v;
    double width = 0, height = 0;
};

// The keywords (ft, degrees). Overhang: its left end A to the left of the
// opening's left edge, B above the opening's top, W wide, D deep, ANGLE
// between the wall above it and the overhang (90: horizontal). Left fin: A
// to the left of the left edge, its top B above the opening's top, H high,
// D deep; the right fin likewise, A to the right of the right edge. SETBACK:
// the glass lies that far behind the outer wall face.
struct OpeningShadeInput {
    double setback = 0;
    double overhangA = 0, overhangB = 0, overhangW = 0, overhangD = 0, overhangAngle = 90;
    double leftA = 0, leftB = 0, leftH = 0, leftD = 0;
    double rightA = 0, rightB = 0, rightH = 0, rightD = 0;
};

// The opening's polygon (moved back by the setback) and its shades, each
// counter-clockwise seen from outside: the top, left and right faces of the
// recess when there is a setback, the overhang when it has width and depth,
// each fin when it has height and depth.
struct OpeningShades {
    Polygon opening;
    std::vector<Polygon> shades;
};
OpeningShades openingShades(const OpeningFrame& f, const OpeningShadeInput& in);

// A rectangle in a wall's own coordinates: p along the wall from its first
// corner, q up it (ft).
struct Rect {
    double p = 0, q = 0, width = 0, height = 0;
};
// The wall (width x height) less its openings as rectangles that cover it
// without overlap: vertical bands between the openings' side edges, each cut
// where openings cross it. A wall that shades the building's other surfaces
// is written as these pieces, so that light still passes its openings.
std::vector<Rect> wallPieces(double width, double height, const std::vector<Rect>& openings);

}  // namespace kelvoparse::shades
