// The window-free pieces of shape editing: the shape error texts, the grid
// snap, the statistics and segment texts and the question asked when an
// edit ends.
#pragma once

#include <string>

namespace view2d {

// Shape errors 1-9; the box shows "Error : " + the message, titled
// kShapeErrorTitle.
inline constexpr const char* kShapeErrorTitle = "Shape Data Error";
enum ShapeError {
    kShapeErrorTooFew = 3,
    kShapeErrorCrossing = 6,
    kShapeErrorClockwise = 7,
    kShapeErrorPost = 8,
    kShapeErrorNewZone = 9,
};
const char* ShapeErrorMessage(int code);  // empty for an unknown code

// The grid snap of a plan point: of the four grid points around it (the
// cell's lower-left corner from floor(x / resolution), so negative
// coordinates snap the same way as positive ones), tried lower-left,
// lower-right, upper-left, upper-right, the first whose distance
// sqrt((dx^2 + dy^2) / 2) is at most radius. False (nothing set) when none
// is, or the resolution is not positive.
bool SnapToGridPoint(double x, double y, double resolution, double radius, double& snappedX, double& snappedY);

// "Footprint Stats:   %d Vertices,   %.1f SqFt"
std::string FootprintStatsText(int vertices, double area);
// "Active Zone (%d of %d):   %d Vertices,   %.1f SqFt" (of the larger of the
// zone number and the count) and "Current Number of Zones:  %d".
std::string ZoneStatsText(int zone, int zones, int vertices, double area);
std::string ZoneCountText(int zones);

// The direction of a segment counter-clockwise from +x, -180..180 degrees.
double SegmentAngleDegrees(double x1, double y1, double x2, double y2);
// The two texts of a segment from (sx, sy) to (ex, ey), the turn from the
// previous segment (px, py) -> (sx, sy) when hasPrevious:
// "dX: %.1f      dY: %.1f      dAngle: %.1f°" (or "--.-°" without one) and
// "Length: %.1f      Angle: %.1f°".
struct SegmentTexts {
    std::string delta, length;
};
SegmentTexts ShapeSegmentTexts(bool hasPrevious, double px, double py, double sx, double sy, double ex, double ey);

// The question ending an edit of kind 0-3 with unsaved actions.
const char* EndEditingQuestion(int kind);

}  // namespace view2d
