// The hourly-profile wizard's plain parts.
#include "wizards/shape_wiz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wizards {

// Other functions refer to these entries by position, so reordering them changes what a row number
// means. The table is built once and the returned reference stays valid.
const std::vector<ShapeWizProfileType>& ShapeWizProfileTypes() {
    static const std::vector<ShapeWizProfileType> kTypes = {
        {132, -1, "ShellWiz:OccShape", "Occupancy Profiles"},
        {133, 1, "ShellWiz:ILShape", "Ambient Lighting Profiles"},
        {140, 13, "ShellWiz:TLShape", "Task Lighting Profiles"},
        {135, 3, "ShellWiz:OEShape", "Office Equipment Profiles"},
        {136, 4, "ShellWiz:CEShape", "Cooking Equipment Profiles"},
        {137, 6, "ShellWiz:MiscShape", "Miscellaneous Equip. Profiles"},
        {144, 12, "ShellWiz:SCRShape", "Self-Contained Refrig. Profiles"},
        {143, 11, "ShellWiz:PrcShape", "Process Loads Profiles"},
        {142, 10, "ShellWiz:MtrShape", "Motors Profiles"},
        {141, 9, "ShellWiz:ACShape", "Air Compressors Profiles"},
        {134, 2, "ShellWiz:ELShape", "Exterior Lighting Profiles"},
        {138, 5, "ShellWiz:RFShape", "Remote Refrigeration Profiles"},
        {139, 7, "ShellWiz:DHWShape", "Domestic Hot Water Profiles"},
    };
    return kTypes;
}

// Returns table positions, not profile numbers. Enduse numbers count from 1 and -1 is offered
// regardless of the model: with {0, 1} the result is rows 0 and 10. Enduses beyond the end of the
// vector are left out.
std::vector<int> OfferedProfileTypes(const std::vector<int>& modelEnduse) {
    std::vector<int> rows;
    const auto& types = ShapeWizProfileTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        const int e = types[i].enduse;
        if (e == -1 || (e >= 1 && e <= static_cast<int>(modelEnduse.size()) && modelEnduse[static_cast<size_t>(e - 1)] > 0))
            rows.push_back(static_cast<int>(i));
    }
    return rows;
}

// Falls back to the first offered row when the number is not on offer, and to -1 when nothing is.
int InitialProfileTypeRow(const std::vector<int>& offered, int number) {
    for (int row : offered)
        if (ShapeWizProfileTypes()[static_cast<size_t>(row)].number == number) return row;
    return offered.empty() ? -1 : offered.front();
}

double ShapeWizHourEdgeValue(double v, double neighbour, double other, double n) {
    // Equal neighbours keep a flat edge whatever the other side does. Otherwise the slope from
    // both sides counts: v 50, neighbour 80, other 20 and n 2 give 50 + 5 + 15 = 70.
    if (v < neighbour + 1e-6 && v > neighbour - 1e-6) return v;
    return v + (v - other) / (3 * n) + (neighbour - v) / n;
}

DayPlotGeometry DayPlot(int width, int height, int cw, int ch) {
    // Converts dialog units to pixels, a quarter of the character width across and an eighth of
    // its height down. Multiplying first keeps the precision.
    auto ux = [cw](int units) { return units * cw / 4; };
    auto uy = [ch](int units) { return units * ch / 8; };
    DayPlotGeometry g;
    // Whole pixels per hour keep the 24 columns equal, and the remainder moves into the margins.
    // For width 600 and cw 8, r is 420 / 24 = 17, rest is 132 and x0 is 60 + 24 = 84.
    g.r = (width - ux(60) - ux(30)) / 24;
    g.rest = width - 24 * g.r - ux(30);
    g.x0 = ux(30) + g.rest * 10 / 55;
    g.x1 = g.x0 + 24 * g.r + 1;
    g.b = g.r * 6 / 10;
    g.barOffset = static_cast<int>((g.r - g.b) / 2.0 + 0.5);
    g.y0 = uy(30);
    g.y1 = height - uy(60);
    g.f = (g.y1 - g.y0) * 0.01;
    return g;
}

// Screen y grows downwards, so the value is subtracted from the base line. Since f is a hundredth
// of the plot height, 100 reaches y0.
int ValueY(const DayPlotGeometry& g, double value) { return g.y1 - static_cast<int>(value * g.f + 0.49); }

// Equal hours or a start of 25 mean the whole day, and values out of range give no span. Hours 8
// and 17 give 8 to 17, while 22 and 6 run past midnight and give 0 to 6 and 22 to 24.
std::vector<HourSpan> OccupiedSpans(int a, int b) {
    if (a < 1 || a > 25 || b < 1 || b > 24) return {};
    if (a == 25 || a == b) return {{0, 24}};
    const int d = a == 24 ? 0 : a;
    if (a < b) return {{d, b}};
    return {{0, b}, {d, 24}};
}

// The hour counts from 0 here, but from 1 in HourLineX and ShiftControlLeft.
int BarLeft(const DayPlotGeometry& g, int hour) { return g.x0 + hour * g.r + g.barOffset + 1; }

int HourLineX(const DayPlotGeometry& g, int hour) {
    return g.x0 + (hour - 1) * g.r + static_cast<int>(g.r / 2.0 + 0.5) + 1;
}

void PushExtremesApart(int& maxCentre, int& minCentre, int minDistance) {
    // A centre of 0 or less stands for no label, so there is nothing to separate.
    if (maxCentre <= 0 || minCentre <= 0) return;
    const int shortfall = minDistance - (minCentre - maxCentre);
    if (shortfall <= 0) return;
    // The maximum moves up and the minimum down by half each: centres 100 and 106 with a distance
    // of 20 become 93 and 113.
    maxCentre -= shortfall / 2;
    minCentre += shortfall / 2;
}

void PushShiftsApart(int& startLeft, int& endLeft, int width, int gap) {
    if (endLeft >= startLeft && endLeft <= startLeft + width + gap) {
        // The added 1 rounds the move up, so an odd overlap still clears the gap. Lefts 100 and
        // 111 with width 30 and gap 4 move by 12 to 88 and 123.
        const int move = (startLeft + width + gap - endLeft + 1) / 2;
        startLeft -= move;
        endLeft += move;
    } else if (startLeft >= endLeft && startLeft <= endLeft + width + gap) {
        const int move = (endLeft + width + gap - startLeft + 1) / 2;
        endLeft -= move;
        startLeft += move;
    }
}

int ShiftControlLeft(const DayPlotGeometry& g, int hour, int width) {
    return g.x0 + (hour - 1) * g.r + static_cast<int>(g.r / 2.0 + 0.5) - width / 2 + 1;
}

WeekStrip WeekStripCells(int width, int gap, int minCell) {
    WeekStrip s;
    // Ten cells have eleven gaps, counting both ends. Below this width the cells stay at the
    // minimum and the strip scrolls instead of shrinking.
    const int least = 11 * gap + 10 * minCell;
    if (width < least) {
        s.cellWidth = minCell;
        s.scrollWidth = least;
    } else {
        s.cellWidth = (width - 11 * gap) / 10;
        s.scrollWidth = width;
    }
    return s;
}

// A point in a gap or outside the strip belongs to no cell and gives -1.
int WeekStripHit(const WeekStrip& s, int gap, int x) {
    for (int k = 0; k < 10; ++k) {
        const int left = s.CellLeft(k, gap);
        if (x >= left && x < left + s.cellWidth) return k;
    }
    return -1;
}

bool ParseWindowPlacement(const std::string& text, WindowPlacement& out) {
    int v[6];
    const char* p = text.c_str();
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        // The limits also catch numbers too large for strtol and keep the cast to int exact. The
        // output is assigned after the last check, so a failed parse leaves it unchanged.
        if (end == p || n < -1000000 || n > 1000000) return false;
        v[i] = static_cast<int>(n);
        p = end;
        while (*p == ' ') ++p;
        if (i < 5) {
            if (*p != ',') return false;
            ++p;
        }
    }
    if (*p != 0) return false;
    out = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

std::string FormatWindowPlacement(const WindowPlacement& p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%d,%d", p.left, p.top, p.right, p.bottom, p.show, p.flags);
    return buffer;
}

WindowPlacement FitPlacement(const WindowPlacement& p, int dl, int dt, int dr, int db) {
    // A window that touches an edge does not count as inside and is placed again.
    if (p.left > dl && p.top > dt && p.right < dr && p.bottom < db) return p;
    WindowPlacement out = p;
    const int w = p.right - p.left, h = p.bottom - p.top;
    // A window larger than the area is shrunk to it with margins. One that fits keeps its size and
    // is centred: 300 wide in an area from 0 to 1000 gets left 350. Show and flags carry over in
    // both cases.
    if (w > dr - dl || h > db - dt) {
        out.left = dl + 10;
        out.top = dt + 10;
        out.right = dr - 10;
        out.bottom = db - 40;
        return out;
    }
    out.left = dl + (dr - dl - w) / 2;
    out.top = dt + (db - dt - h) / 2;
    out.right = out.left + w;
    out.bottom = out.top + h;
    return out;
}

}  // namespace wizards
