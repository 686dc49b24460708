// Shape editing's window-free pieces (see the header).
#include "geometry/shape_edit.h"

#include "geometry/kv_polygon.h"

#include <cmath>
#include <QString>

namespace view2d {

// Turns shape-editing state into user-visible text and does the small geometry behind it, with no
// stored state. Codes and kinds are mapped to fixed messages, while counts, areas and segment
// measures go through one printf-style helper. Segment texts draw on the angle functions, which
// turn a clockwise angle in radians into counter-clockwise degrees. Grid snapping stands apart and
// reports through its return value and two output arguments.
const char* ShapeErrorMessage(int code) {
    switch (code) {
    case 1: return "Invalid shape vertex.";
    case 2: return "Maximum number of vertices already defined.";
    case 3: return "Cannot allow less than three vertices.";
    case 4: return "User must provide coordinates for the new vertex.";
    case 5: return "This vertex already in shape.";
    case 6: return "This vertex causes an intersection with another shape segment.";
    case 7: return "Shape vertices must be ordered in a counter-clockewise direction.";
    case 8: return "Unable to post data to Vetra.";
    case 9: return "Unable to create new wizard zone.";
    default: return "";
    }
}

// Tests the four corners of the grid cell around the point and takes the first within reach, in
// array order, not the nearest. The outputs are written only when true is returned.
bool SnapToGridPoint(double x, double y, double r, double radius, double& snappedX, double& snappedY) {
    // Writing the test as !(r > 0) also rejects a NaN spacing, which r <= 0 would let through.
    if (!(r > 0) || !std::isfinite(x) || !std::isfinite(y)) return false;
    const double g = r * std::floor(x / r), e = r * std::floor(y / r);
    const double candidates[4][2] = {{g, e}, {g + r, e}, {g, e + r}, {g + r, e + r}};
    for (const auto& c : candidates) {
        const double dx = x - c[0], dy = y - c[1];
        // The measure is the root mean square of the two offsets: offsets of 0.4 and 0.3 give
        // sqrt(0.25 / 2), about 0.354, not 0.5.
        if (std::sqrt((dx * dx + dy * dy) / 2) <= radius) {
            snappedX = c[0];
            snappedY = c[1];
            return true;
        }
    }
    return false;
}

namespace {
// printf formatting into a std::string (the texts are UTF-8).
template <typename... Args>
std::string Format(const char* format, Args... args) {
    // The arguments pass through C varargs, so each must match its conversion in the format: an
    // int for %d, a double for %.1f.
    return QString::asprintf(format, args...).toStdString();
}
constexpr double kDegrees = 57.29577951308232;
// 360 - the clockwise angle in degrees: the counter-clockwise direction,
// not yet folded into -180..180.
double Unfolded(double x1, double y1, double x2, double y2) {
    return 360.0 - ClockwiseSegmentAngle(x1, y1, x2, y2) * kDegrees;
}
}  // namespace

std::string FootprintStatsText(int vertices, double area) {
    return Format("Footprint Stats:   %d Vertices,   %.1f SqFt", vertices, area);
}

std::string ZoneStatsText(int zone, int zones, int vertices, double area) {
    // The total is never shown below the active number: zone 3 with a count of 2 reads "3 of 3".
    return Format("Active Zone (%d of %d):   %d Vertices,   %.1f SqFt", zone, zone > zones ? zone : zones, vertices,
                  area);
}

std::string ZoneCountText(int zones) { return Format("Current Number of Zones:  %d", zones); }

double SegmentAngleDegrees(double x1, double y1, double x2, double y2) {
    const double a = Unfolded(x1, y1, x2, y2);
    // Only values above 180 are folded: a clockwise 90 unfolds to 270 and becomes -90, while 180
    // stays 180.
    return a > 180 ? a - 360 : a;
}

SegmentTexts ShapeSegmentTexts(bool hasPrevious, double px, double py, double sx, double sy, double ex, double ey) {
    const double dx = ex - sx, dy = ey - sy;
    const double angle = SegmentAngleDegrees(sx, sy, ex, ey);
    SegmentTexts t;
    if (hasPrevious) {
        // A folded angle minus an unfolded one can fall below -180, hence the correction that
        // follows. With a previous direction of 350 and a new one of 10, the turn is -340, which
        // becomes 20.
        double turn = angle - Unfolded(px, py, sx, sy);
        if (turn < -180) turn += 360;
        t.delta = Format("dX: %.1f      dY: %.1f      dAngle: %.1f\u00b0", dx, dy, turn);
    } else {
        t.delta = Format("dX: %.1f      dY: %.1f      dAngle: --.-\u00b0", dx, dy);
    }
    t.length = Format("Length: %.1f      Angle: %.1f\u00b0", std::sqrt(dx * dx + dy * dy), angle);
    return t;
}

const char* EndEditingQuestion(int kind) {
    switch (kind) {
    case 1: return "Save footprint shape changes?";
    case 2: return "Save thermal zone shape changes?";
    default: return "Save changes to current polygon?";
    }
}

}  // namespace view2d
