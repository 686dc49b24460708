// The hourly-profile wizard's plain parts: the profile types, the smoothing
// of a profile line, the day drawing's geometry, the shaded occupied hours,
// the placement of the four edit controls, the week strip's cells and the
// remembered window placement. Qt-free; pixels are integers as drawn.
#pragma once

#include <string>
#include <vector>

namespace wizards {

// One row of the profile types (number 132-144, the end use or -1, the
// shell property over the seasons, the label).
struct ShapeWizProfileType {
    int number;
    int enduse;
    const char* shellProperty;
    const char* label;
};
// The table in its order (13 rows).
const std::vector<ShapeWizProfileType>& ShapeWizProfileTypes();
// The rows offered: end use -1 always, others when
// ShellWiz.ModelEnduse[enduse - 1] > 0 (modelled(e) answers that).
std::vector<int> OfferedProfileTypes(const std::vector<int>& modelEnduse);
// The offered row to select for an initial type number: its row, else the
// first offered one (-1 when none is offered).
int InitialProfileTypeRow(const std::vector<int>& offered, int number);

// The value at the edge of an hour toward a neighbour (a smoothed line).
double ShapeWizHourEdgeValue(double v, double neighbour, double other, double n);

// The day drawing's geometry for a client of W x H pixels; dialog units
// from the dialog font's average character width (4 units) and height
// (8 units).
struct DayPlotGeometry {
    int r = 0;          // hour width
    int rest = 0;       // R
    int x0 = 0, x1 = 0; // plot left (origin) and right
    int b = 0;          // bar width
    int barOffset = 0;
    int y0 = 0, y1 = 0; // plot top and bottom
    double f = 0;       // pixels per percent
};
DayPlotGeometry DayPlot(int width, int height, int charWidth, int charHeight);
// A value's y (rounded by adding 0.49).
int ValueY(const DayPlotGeometry& g, double value);

// The shaded spans [from, to) in hours for open hour A and close hour B.
struct HourSpan {
    int from, to;
    bool operator==(const HourSpan& o) const { return from == o.from && to == o.to; }
};
std::vector<HourSpan> OccupiedSpans(int open, int close);

// The x of hour i's bar (its left) and of a start or end line at hour h.
int BarLeft(const DayPlotGeometry& g, int hour);
int HourLineX(const DayPlotGeometry& g, int hour);

// The extreme controls' vertical centres (the maximum's and the minimum's,
// each the line's y) pushed apart to at least minDistance.
void PushExtremesApart(int& maxCentre, int& minCentre, int minDistance);
// The shift controls' lefts (width w, gap) moved apart when they overlap.
void PushShiftsApart(int& startLeft, int& endLeft, int width, int gap);
// A shift control's left for its hour (1-24), centred on the hour.
int ShiftControlLeft(const DayPlotGeometry& g, int hour, int width);

// The week strip: cell width and scroll width for a client width, gap and
// minimum cell width.
struct WeekStrip {
    int cellWidth = 0;
    int scrollWidth = 0;
    int CellLeft(int k, int gap) const { return gap + k * (gap + cellWidth); }
};
WeekStrip WeekStripCells(int width, int gap, int minCell);
// The day type (0-9) at x (scroll position added), -1 between cells.
int WeekStripHit(const WeekStrip& s, int gap, int x);

// The remembered placement "%d,%d,%d,%d,%d,%d" (left, top, right, bottom,
// show command, flags) read back: false for anything but six numbers.
struct WindowPlacement {
    int left = 0, top = 0, right = 0, bottom = 0, show = 1, flags = 0;
};
bool ParseWindowPlacement(const std::string& text, WindowPlacement& out);
std::string FormatWindowPlacement(const WindowPlacement& p);
// The rectangle to open in for a desktop work area: as remembered when it
// lies strictly inside, else shrunk to the desktop less 10/10/10/40 when it
// is larger, else centred.
WindowPlacement FitPlacement(const WindowPlacement& p, int deskLeft, int deskTop, int deskRight, int deskBottom);

}  // namespace wizards
