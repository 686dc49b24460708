// A window's or door's own shades as the model gives them: the frame of the
// opening on its wall and the overhang, fin and setback keywords in feet and
// degrees. Shared by the standard-file writer and the geometry records.
#pragma once

#include <vector>

#include "model_values.h"
#include "placement.h"
#include "standard_shades.h"

namespace kelvoparse::shades {

// The opening's frame from its rectangle on the wall (corners counter-
// clockwise seen from outside, the first the lower left), width and height.
inline OpeningFrame FrameOf(const std::vector<place::Vec3>& rect, float wd, float h) {
    OpeningFrame f;
    const double w = wd > 0 ? wd : 1.0, hh = h > 0 ? h : 1.0;
    f.origin = {rect[0].x, rect[0].y, rect[0].z};
    f.u = {(rect[1].x - rect[0].x) / w, (rect[1].y - rect[0].y) / w, (rect[1].z - rect[0].z) / w};
    f.v = {(rect[3].x - rect[0].x) / hh, (rect[3].y - rect[0].y) / hh, (rect[3].z - rect[0].z) / hh};
    f.width = wd;
    f.height = h;
    return f;
}

inline OpeningShadeInput ShadeInputOf(const ModelValues& v, int g) {
    OpeningShadeInput in;
    in.setback = v.num(g, "SETBACK", 15, 0);
    in.overhangA = v.num(g, "OVERHANG-A", 15, 0);
    in.overhangB = v.num(g, "OVERHANG-B", 15, 0);
    in.overhangW = v.num(g, "OVERHANG-W", 15, 0);
    in.overhangD = v.num(g, "OVERHANG-D", 15, 0);
    in.overhangAngle = v.num(g, "OVERHANG-ANGLE", 7, 90);
    in.leftA = v.num(g, "LEFT-FIN-A", 15, 0);
    in.leftB = v.num(g, "LEFT-FIN-B", 15, 0);
    in.leftH = v.num(g, "LEFT-FIN-H", 15, 0);
    in.leftD = v.num(g, "LEFT-FIN-D", 15, 0);
    in.rightA = v.num(g, "RIGHT-FIN-A", 15, 0);
    in.rightB = v.num(g, "RIGHT-FIN-B", 15, 0);
    in.rightH = v.num(g, "RIGHT-FIN-H", 15, 0);
    in.rightD = v.num(g, "RIGHT-FIN-D", 15, 0);
    return in;
}

}  // namespace kelvoparse::shades
