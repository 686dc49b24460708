// Auto-plot segment collection and tracing (see auto_plot.h).
#include "geometry/auto_plot.h"

#include "cadmesh/cadmesh.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "util/ini_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <cstdlib>

namespace view2d {

namespace {

// A point matches another when both coordinates differ by less than this.
constexpr double kMatch = 0.005;

// Tests each axis on its own, not the distance, so two points 0.004 apart in both x and y match
// although they lie about 0.0057 apart. Matching is not transitive: a can match b and b match c
// while a and c do not match. Collection passes wider tolerances, 0.01 for duplicate pieces and
// 0.1 for cut points.
bool Matches(const AutoPoint& a, const AutoPoint& b, double tol = kMatch) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

// Distance in raw drawing units. Segment and record lengths come from PlanDistance instead, so the
// two must not be compared with each other.
double Dist(const AutoPoint& a, const AutoPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The sweep key of an angle: hundredths of a degree, truncated.
int AngleKey(double angle) { return static_cast<int>(TruncateDecimals(angle, 2) * 100.0); }

// Reads the three channels from keys made of the stem plus R, G and B. Exact white, stored or
// default, is swapped for the replacement; 255, 255, 254 stays as it is.
void ReadColor(const char* section, const std::string& stem, int (&rgb)[3], int r, int g, int b,
               const int (&whiteReplacement)[3]) {
    rgb[0] = static_cast<int>(util::ReadINIInt(section, stem + "R", r));
    rgb[1] = static_cast<int>(util::ReadINIInt(section, stem + "G", g));
    rgb[2] = static_cast<int>(util::ReadINIInt(section, stem + "B", b));
    if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255) {
        for (int i = 0; i < 3; ++i) rgb[i] = whiteReplacement[i];
    }
}

// Straight-line description used by the gap search and the line marking.
struct LineShape {
    // Both flags can be true at once, for a line shorter than 0.005 on each axis.
    bool vertical = false, horizontal = false;
    // 0 for a vertical line as well as for a level one, so comparing slopes means nothing until
    // the vertical flags have been compared too.
    double slope = 0;
};

// Swapping a and b gives the same shape, as both differences change sign together. The vertical
// test comes first because it keeps the division away from a zero run.
LineShape ShapeOf(const AutoPoint& a, const AutoPoint& b) {
    LineShape s;
    s.vertical = std::fabs(b.x - a.x) < kMatch;
    s.horizontal = std::fabs(b.y - a.y) < kMatch;
    s.slope = s.vertical ? 0.0 : (b.y - a.y) / (b.x - a.x);
    return s;
}

}  // namespace

// Cuts towards zero without rounding: 12.3456 with n = 2 gives 12.34 and -1.239 gives -1.23. The
// whole part is split off first so that only the fraction is scaled.
double TruncateDecimals(double value, int n) {
    const double whole = std::trunc(value);
    const double scale = std::pow(10.0, n);
    return whole + std::trunc((value - whole) * scale) / scale;
}

// The Autoplot section wins over preferences. The default "\x01" tells a missing key from a stored
// one, so a stored 0 in Autoplot still overrides a 1 in preferences. Text that is not a number
// counts as 0.
int ReadMarkDeadEndSetting() {
    const std::string own = util::ReadINIString("Autoplot", "MarkDeadEndSegments", "\x01", false);
    if (own != "\x01") return std::atoi(own.c_str()) != 0 ? 1 : 0;
    return util::ReadINIInt("preferences", "MarkDeadEndSegments", 0) != 0 ? 1 : 0;
}

// Writes to the section ReadMarkDeadEndSetting looks in first, so the preferences value no longer
// counts once this has been stored.
void WriteMarkDeadEndSetting(int value) { util::WriteINIInt("Autoplot", "MarkDeadEndSegments", value ? 1 : 0); }

// --- construction ----------------------------------------------------------------------

C2DAutoPlot::C2DAutoPlot(const CAutoCadData* drawing, IAutoPlotHost* host, bool clockwise)
    : m_drawing(drawing), m_host(host ? host : &m_nullHost) {
    m_clockwise = clockwise ? 1 : 0;
    ReadSettings();
    // Plotted records and start candidates refer to segments by their index in m_segments.
    // Collecting again while such records exist would leave them pointing at other segments.
    CollectSegments();
}

C2DAutoPlot::~C2DAutoPlot() = default;

// Each colour has a default and a separate replacement for white, and the two may differ:
// ColinearDeleteColor defaults to 255, 69, 0, but a stored white turns into magenta.
void C2DAutoPlot::ReadSettings() {
    m_markDeadEnd = ReadMarkDeadEndSetting();
    static const int kDwg[3] = {200, 150, 0};
    static const int kMagenta[3] = {255, 0, 255};
    static const int kOrange[3] = {255, 165, 0};
    static const int kBlue[3] = {0, 0, 255};
    AutoPlotColors& c = m_colors;
    ReadColor("preferences", "DWGLineColor", c.dwgLine, 200, 150, 0, kDwg);
    ReadColor("Autoplot", "FollowColor", c.follow, 255, 0, 255, kMagenta);
    c.followWidth = static_cast<int>(util::ReadINIInt("Autoplot", "FollowEndLineWidth", 2));
    ReadColor("Autoplot", "ColinearDeleteColor", c.colinearDelete, 255, 69, 0, kMagenta);
    ReadColor("Autoplot", "ColinearNoDeleteColor", c.colinearNoDelete, 0, 0, 0, kMagenta);
    ReadColor("Autoplot", "FlashColor", c.flash, 0, 255, 0, kOrange);
    ReadColor("Autoplot", "DeadEndColor", c.deadEnd, 0, 0, 255, kBlue);
    c.deadEndWidth = static_cast<int>(util::ReadINIInt("Autoplot", "DeadEndLineWidth", 1));
    ReadColor("Autoplot", "IgnoreColor", c.ignore, 255, 165, 0, kOrange);
    c.ignoreWidth = static_cast<int>(util::ReadINIInt("Autoplot", "IgnoreLineWidth", 1));
}

// Drops the snapshot along with the records. RestoreState compares the snapshot's size with
// m_segments, so after this it restores nothing while there are segments. The flags on the
// segments themselves are left alone; ResetData clears those.
void C2DAutoPlot::ClearPlotState() {
    m_plotted.clear();
    m_savedPlotted.clear();
    m_savedSegments.clear();
}

// --- numeric functions ---------------------------------------------------------------------

double C2DAutoPlot::SegmentAngle(double x1, double y1, double x2, double y2) {
    // The added 180 turns the angle round: the result is the direction from point 2 back to point
    // 1, in degrees. From (0, 0) to (1, 0) it is 180, and from (0, 0) to (0, 1) it is 270. Callers
    // that want the heading of travel therefore pass the far point first.
    return NormalizeAngle(std::atan2(y2 - y1, x2 - x1) * 45.0 / std::atan(1.0) + 180.0);
}

double C2DAutoPlot::PlanDistance(double x1, double y1, double x2, double y2) const {
    // Plan coordinates straight from the drawing's placement: no window
    // pixels, so lengths and the detour test do not move with the zoom.
    if (!m_drawing) return std::hypot(x2 - x1, y2 - y1);
    // Both ends are converted before subtracting, each axis by its own conversion, so the length
    // comes out in plan units. Without a drawing the raw coordinates are taken as plan units.
    const double dx = m_drawing->AcadXToBldgModel(x2) - m_drawing->AcadXToBldgModel(x1);
    const double dy = m_drawing->AcadYToBldgModel(y2) - m_drawing->AcadYToBldgModel(y1);
    return std::sqrt(dy * dy + dx * dx);
}

// Solves for the fraction along each segment at which the two lines meet, and reports a crossing
// when both fractions lie in 0 to 1. For (0,0)-(10,0) and (5,-5)-(5,5), d is 100 and ua and ub are
// both 50 / 100 = 0.5, so they cross.
int C2DAutoPlot::SegmentsCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4) {
    const double d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    // The determinant is 0 for parallel lines and for a segment of zero length. Returning here
    // keeps the divisions below defined; lines lying on one another are left to IntersectSegments.
    if (d == 0) return 0;
    const double ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / d;
    const double ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
    return ua + 1e-6 >= 0 && ua - 1e-6 <= 1 && ub + 1e-6 >= 0 && ub - 1e-6 <= 1 ? 1 : 0;
}

// Finds where line A has to be cut because of line B and returns the number of cut points, 0 to 2.
// Pairs that neither cross nor overlap leave first, a true crossing gives one point, and parallel
// lines give those ends of B that lie inside A. Callers may read just as many entries of x and y
// as the result says, since entries beyond it can be unset or half filled.
int C2DAutoPlot::IntersectSegments(const AutoPoint& a1, const AutoPoint& a2, const AutoPoint& b1,
                                   const AutoPoint& b2, double x[2], double y[2]) {
    if (!SegmentsCross(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y) &&
        !SegmentsCross(a2.x, a2.y, a1.x, a1.y, b1.x, b1.y, b2.x, b2.y)) {
        // Exactly parallel lines never "cross" (the determinant is 0), yet
        // lines lying on one another must still be cut where the other's
        // ends lie: let collinear lines with overlapping boxes through to the
        // overlap search below.
        const double ax = a2.x - a1.x, ay = a2.y - a1.y;
        // The length check comes first in the condition below, so a zero-length A never reaches
        // the division. That division turns the cross product into the distance of b1 from A's
        // line.
        const double len = std::hypot(ax, ay);
        const bool collinear = len > 0 && std::fabs(ax * (b2.y - b1.y) - ay * (b2.x - b1.x)) == 0 &&
                               std::fabs(ax * (b1.y - a1.y) - ay * (b1.x - a1.x)) / len < 1e-9;
        // The comparisons include equality, so boxes that share just an edge or a corner still
        // pass.
        const bool boxes = std::max(a1.x, a2.x) >= std::min(b1.x, b2.x) && std::max(b1.x, b2.x) >= std::min(a1.x, a2.x) &&
                           std::max(a1.y, a2.y) >= std::min(b1.y, b2.y) && std::max(b1.y, b2.y) >= std::min(a1.y, a2.y);
        if (!collinear || !boxes) return 0;
    }
    // Lines within 0.005 of vertical or level are treated as exactly so, and the vertical ones get
    // slope 0 as a placeholder. The branches below must test the vertical flags before they use mA
    // or mB.
    const bool aVert = std::fabs(a2.x - a1.x) < kMatch, aHorz = std::fabs(a2.y - a1.y) < kMatch;
    const bool bVert = std::fabs(b2.x - b1.x) < kMatch, bHorz = std::fabs(b2.y - b1.y) < kMatch;
    const double mA = aVert ? 0.0 : (a2.y - a1.y) / (a2.x - a1.x);
    const double mB = bVert ? 0.0 : (b2.y - b1.y) / (b2.x - b1.x);
    if (!(aVert && bVert) && !(aHorz && bHorz)) {
        // B cannot be vertical here, so mB is a real slope: x is taken from A and y is read off
        // B's line at that x.
        if (aVert) {
            x[0] = a1.x;
            y[0] = mB * a1.x + (b2.y - mB * b2.x);
            return 1;
        }
        if (bVert) {
            x[0] = b1.x;
            y[0] = mA * b1.x + (a2.y - mA * a2.x);
            return 1;
        }
        // Equates the two lines y = m * x + c. For (0,0)-(10,10) and (0,10)-(10,0) the slopes are
        // 1 and -1, so x = (10 - 0) / 2 = 5 and y = 5. Sloped lines whose slopes differ by less
        // than 0.005 skip this, because dividing by so small a difference would throw the point
        // far off, and go to the overlap search.
        if (aHorz || bHorz || std::fabs(mA - mB) >= kMatch) {
            x[0] = ((b2.y - mB * b2.x) - (a2.y - mA * a2.x)) / (mA - mB);
            y[0] = mA * x[0] + (a2.y - mA * a2.x);
            return 1;
        }
    }
    // Parallel: the overlapping part, with A's extent shrunk by 0.005 at both ends.
    const double axLo = std::min(a1.x, a2.x) + kMatch, axHi = std::max(a1.x, a2.x) - kMatch;
    const double ayLo = std::min(a1.y, a2.y) + kMatch, ayHi = std::max(a1.y, a2.y) - kMatch;
    auto inX = [&](double v) { return v >= axLo && v <= axHi; };
    auto inY = [&](double v) { return v >= ayLo && v <= ayHi; };
    // B's range is sorted so that the direction in which B was drawn does not matter.
    const double bxLo = std::min(b1.x, b2.x), bxHi = std::max(b1.x, b2.x);
    const double byLo = std::min(b1.y, b2.y), byHi = std::max(b1.y, b2.y);
    // Both vertical (along y) or both horizontal (along x): B's range on A's
    // line, the other coordinate A's own.
    if ((aVert && bVert) || (aHorz && bHorz)) {
        const bool alongY = aVert && bVert;
        // The two pointers pick the array for the running coordinate and the one for the fixed
        // coordinate, so one piece of code serves vertical and level pairs.
        double* along = alongY ? y : x;
        double* across = alongY ? x : y;
        across[0] = across[1] = alongY ? a1.x : a1.y;
        auto in = [&](double v) { return alongY ? inY(v) : inX(v); };
        const double lo = alongY ? byLo : bxLo, hi = alongY ? byHi : bxHi;
        // With A from 0 to 10, a B from 3 to 7 gives both 3 and 7, and a B from 7 to 15 gives just
        // 7. A B that covers all of A gives no cut, and neither does one that begins at A's end,
        // as the shrunk range stops at 9.995. Two points come in B's drawing order, so the caller
        // has to sort them along A.
        if (in(lo) && in(hi)) {
            along[0] = alongY ? b1.y : b1.x;
            along[1] = alongY ? b2.y : b2.x;
            return 2;
        }
        if (in(lo)) return along[0] = lo, 1;
        if (in(hi)) return along[0] = hi, 1;
        return 0;
    }
    // Sloped parallels: an end of B counts when it is within A's shrunk extent on both axes. That
    // the lines meet at all was settled by the tests at the top.
    const bool b1In = inX(b1.x) && inY(b1.y), b2In = inX(b2.x) && inY(b2.y);
    if (b1In && b2In) {
        x[0] = b1.x, y[0] = b1.y, x[1] = b2.x, y[1] = b2.y;
        return 2;
    }
    if (b1In) return x[0] = b1.x, y[0] = b1.y, 1;
    if (b2In) return x[0] = b2.x, y[0] = b2.y, 1;
    return 0;
}

// --- collection ---------------------------------------------------------------------------

namespace {

// One edge between two neighbouring points of a visible entity, before it is cut. The indices and
// the layer name serve the debug file; closing marks the edge from the last point back to the
// first.
struct RawLine {
    int layer, entity, point;
    bool closing;
    AutoPoint p1, p2;
    std::string layerName;
};

// The caller puts the name between double quotes, so a double quote inside it would end the CSV
// field early; it becomes a single quote.
std::string CsvLayerName(const std::string& name) {
    if (name.empty()) return "(none)";
    std::string s = name;
    std::replace(s.begin(), s.end(), '"', '\'');
    return s;
}

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
    // vsnprintf cuts longer text to 1023 characters and still terminates it.
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

}  // namespace

// Rebuilds m_segments in four stages: gather the edges of visible layers, open the optional debug
// file, sort the edges into a grid, then cut each edge where others meet it and store the pieces
// that are not there yet. Without a drawing the list is simply left empty.
void C2DAutoPlot::CollectSegments() {
    m_segments.clear();
    m_debugFileName.clear();
    m_debugFileFailed = false;
    if (!m_drawing) return;

    std::vector<RawLine> lines;
    for (int l = 0; l < m_drawing->GetNumLayers(); ++l) {
        const CAutoCadLayer* layer = m_drawing->GetLayer(l);
        if (!layer || !layer->IsVisible()) continue;
        for (int e = 0; e < layer->GetNumEntities(); ++e) {
            const CAutoCadEntity* ent = layer->GetEntity(e);
            if (!ent) continue;
            const int n = ent->GetNumPoints();
            for (int j = 0; j < n; ++j) {
                int k = j + 1;
                bool closing = false;
                // The last point has no successor: an open entity ends here, a closed one gets an
                // edge back to point 0. A closed entity with a single point makes an edge from the
                // point to itself, which the length test below drops.
                if (k == n) {
                    if (!ent->GetIsClosed()) break;
                    k = 0;
                    closing = true;
                }
                const Zq3DPoint* a = ent->GetPoint(j);
                const Zq3DPoint* b = ent->GetPoint(k);
                if (!a || !b) continue;
                // A NaN or infinite coordinate would spoil the extents the grid is built on, and a
                // NaN passes through the clamp in the cell function, after which its conversion to
                // int is undefined.
                if (!std::isfinite(a->x) || !std::isfinite(a->y) || !std::isfinite(b->x) || !std::isfinite(b->y)) continue;
                // Edges shorter than 0.05 drawing units on both axes are dropped, as they would
                // add ends almost on top of one another.
                if (std::fabs(a->x - b->x) < 0.05 && std::fabs(a->y - b->y) < 0.05) continue;
                lines.push_back({l, e, j, closing, {a->x, a->y}, {b->x, b->y}, layer->GetName()});
            }
        }
    }

    // The debug file.
    std::unique_ptr<util::CZqTextFile> csv;
    if (util::ReadINIInt("preferences", "Debug2DAutoPlot", 0) != 0) {
        std::string name = "2D AutoPlot Segment Data.csv";
        const std::string project = m_host->ProjectPath();
        const std::size_t dot = project.rfind('.');
        const std::size_t slash = project.find_last_of("/\\");
        // The dot has to come after the last slash, or a dotted folder would be taken for an
        // extension. "/jobs/plan.prj" gives "/jobs/plan - 2D AutoPlot Segment Data.csv", while
        // "/jobs/site.v2/plan" keeps the bare file name.
        if (dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash))
            name = project.substr(0, dot) + " - " + name;
        csv = std::make_unique<util::CZqTextFile>();
        if (!csv->Open(name, util::CZqTextFile::modeWrite)) {
            platform::MessageBox("Unable to open output 2D AutoPlot Segment Data CSV file.", "", platform::MB_OK);
            // Nothing has been stored in m_segments at this point, so a debug file that cannot be
            // opened leaves no segments to trace. The flag tells this case from an empty drawing.
            m_debugFileFailed = true;
            return;  // the file exception ends the collection
        }
        // Set after the open succeeded, so a name here means the file was created.
        m_debugFileName = name;
        csv->WriteTextAndBreaks(
            "\"Seg\",\"Lyr\",\"Layer\",\"Ent\",\"Pnt\",\"Int\",\"Start\",,\"End\",,,,,\"Start\",\"End\"", 1);
        csv->WriteTextAndBreaks(
            "\"Idx\",\"Idx\",\"Name\",\"Idx\",\"Idx\",\"Idx\",\"X\",\"Y\",\"X\",\"Y\",\"Dir\",\"Len\",,\"X+Y\",\"X+Y\"", 1);
    }

    // Candidate pairs by a bucket grid over the lines' boxes: the same pairs
    // the all-pairs walk would test, without touching far lines.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const RawLine& r : lines) {
        minX = std::min({minX, r.p1.x, r.p2.x});
        maxX = std::max({maxX, r.p1.x, r.p2.x});
        minY = std::min({minY, r.p1.y, r.p2.y});
        maxY = std::max({maxY, r.p1.y, r.p2.y});
    }
    // As many cells per side as the square root of the line count, so there is about one cell per
    // line: 10,000 lines give a 100 by 100 grid.
    const int cells = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(lines.size()))));
    // The floor of 1e-9 keeps the width above zero when all lines share one x, and also when there
    // are no lines and the extent is negative. The slight enlargement puts the largest coordinate
    // inside the last cell.
    const double cw = std::max((maxX - minX) / cells, 1e-9) * (1 + 1e-9);
    const double ch = std::max((maxY - minY) / cells, 1e-9) * (1 + 1e-9);
    // Widens each box so that lines which touch within the tolerances still share a cell when a
    // cell border runs between them.
    const double pad = 0.01;
    // The cell of a coordinate, clamped before the conversion to int.
    auto cell = [cells](double v, double lo, double w) {
        const double c = std::floor((v - lo) / w);
        return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(cells - 1)));
    };
    // Covers the whole bounding box, so a long diagonal also claims cells it does not pass
    // through. That costs some extra pair tests but loses no pair.
    auto cellRange = [&](const RawLine& r, int& x0, int& x1, int& y0, int& y1) {
        x0 = cell(std::min(r.p1.x, r.p2.x) - pad, minX, cw);
        x1 = cell(std::max(r.p1.x, r.p2.x) + pad, minX, cw);
        y0 = cell(std::min(r.p1.y, r.p2.y) - pad, minY, ch);
        y1 = cell(std::max(r.p1.y, r.p2.y) + pad, minY, ch);
    };
    std::vector<std::vector<int>> grid(static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int x0, x1, y0, y1;
        cellRange(lines[i], x0, x1, y0, y1);
        for (int gx = x0; gx <= x1; ++gx)
            for (int gy = y0; gy <= y1; ++gy) grid[static_cast<std::size_t>(gy * cells + gx)].push_back(static_cast<int>(i));
    }
    // Existing pieces by the grid cell of their start, for the duplicate test.
    std::vector<std::vector<int>> pieceGrid(grid.size());
    // Cells are numbered row by row as y * cells + x. The line grid and the search in duplicate
    // use the same formula, and the three must stay in step.
    auto pieceCell = [&](const AutoPoint& p) {
        return static_cast<std::size_t>(cell(p.y, minY, ch) * cells + cell(p.x, minX, cw));
    };
    // A stored piece is filed under its start, but the new piece may run the other way, so the
    // cells around both of its ends are searched. The neighbouring cells are included because two
    // points within 0.01 can fall on either side of a cell border.
    auto duplicate = [&](const AutoPoint& a, const AutoPoint& b) {
        for (const AutoPoint* p : {&a, &b}) {
            const int gx = cell(p->x, minX, cw), gy = cell(p->y, minY, ch);
            for (int ix = std::max(0, gx - 1); ix <= std::min(cells - 1, gx + 1); ++ix)
                for (int iy = std::max(0, gy - 1); iy <= std::min(cells - 1, gy + 1); ++iy)
                    for (int s : pieceGrid[static_cast<std::size_t>(iy * cells + ix)]) {
                        const SegmentDataStruct& g = m_segments[static_cast<std::size_t>(s)];
                        if ((Matches(g.start, a, 0.01) && Matches(g.end, b, 0.01)) ||
                            (Matches(g.start, b, 0.01) && Matches(g.end, a, 0.01)))
                            return true;
                    }
        }
        return false;
    };

    // Holds for each line the last line i that collected it. A line appears in several cells, and
    // this stamp keeps it from being listed twice without clearing the vector for every i. It
    // starts at -1 because that is no line's index.
    std::vector<int> seen(lines.size(), -1);
    // Rises just when a piece is stored, so a segment's id equals its index in m_segments.
    int nextId = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const RawLine& line = lines[i];
        // A cut point on the current line and its plan distance from the line's start, by which
        // the cuts are sorted.
        struct Kept {
            AutoPoint p;
            double d;
        };
        std::vector<Kept> kept;
        std::vector<int> others;
        int x0, x1, y0, y1;
        cellRange(line, x0, x1, y0, y1);
        for (int gx = x0; gx <= x1; ++gx)
            for (int gy = y0; gy <= y1; ++gy)
                for (int j : grid[static_cast<std::size_t>(gy * cells + gx)]) {
                    if (j == static_cast<int>(i) || seen[static_cast<std::size_t>(j)] == static_cast<int>(i)) continue;
                    seen[static_cast<std::size_t>(j)] = static_cast<int>(i);
                    others.push_back(j);
                }
        std::sort(others.begin(), others.end());  // the all-pairs walk's order
        for (int j : others) {
            const RawLine& o = lines[static_cast<std::size_t>(j)];
            double xs[2], ys[2];
            const int n = IntersectSegments(line.p1, line.p2, o.p1, o.p2, xs, ys);
            for (int q = 0; q < n; ++q) {
                const AutoPoint p{xs[q], ys[q]};
                // Cuts within 0.1 of either end on both axes are dropped, so no slivers arise
                // there. On a level line from 0 to 10, a crossing at 9.95 makes no cut and one at
                // 9.8 does.
                if (Matches(p, line.p1, 0.1) || Matches(p, line.p2, 0.1)) continue;
                bool near = false;
                // Several lines through one junction give nearly the same point. The first one
                // found is kept, so the order in which the other lines are visited decides the
                // exact coordinates.
                for (const Kept& k : kept) near = near || Matches(p, k.p, 0.1);
                if (near) continue;
                kept.push_back({p, PlanDistance(line.p1.x, line.p1.y, p.x, p.y)});
            }
        }
        // Cuts were found in the order of the other lines, not along this one. Unsorted,
        // consecutive points would describe pieces that overlap and run backwards.
        std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.d < b.d; });
        // Taken once from the whole line, so all its pieces carry exactly the same direction, free
        // of the rounding that cut points would bring in.
        const double dir = SegmentAngle(line.p1, line.p2);
        // The line's start, the sorted cuts and its end: n cuts make n + 1 pieces. A line from 0
        // to 10 cut at 3 and 7 becomes 0-3, 3-7 and 7-10.
        std::vector<AutoPoint> pts{line.p1};
        for (const Kept& k : kept) pts.push_back(k.p);
        pts.push_back(line.p2);
        for (std::size_t q = 0; q + 1 < pts.size(); ++q) {
            const AutoPoint& a = pts[q];
            const AutoPoint& b = pts[q + 1];
            // Where two lines lie on one another, both are cut at each other's ends and yield the
            // same shared piece; the second copy is skipped here. The tracer would otherwise find
            // two segments for one edge.
            if (duplicate(a, b)) continue;
            SegmentDataStruct s;
            s.start = a;
            s.end = b;
            // direction changes when a segment is taken or released; collectedDirection keeps the
            // first value for ResetData.
            s.direction = s.collectedDirection = dir;
            s.length = PlanDistance(a.x, a.y, b.x, b.y);
            s.closingEdge = line.closing ? 1 : 0;
            s.id = nextId++;
            // Must run before the push below, since the current size of m_segments is the index
            // this piece is about to get.
            pieceGrid[pieceCell(a)].push_back(static_cast<int>(m_segments.size()));
            m_segments.push_back(s);
            if (csv) {
                csv->WriteTextAndBreaks(
                    Format("%d,%d,\"%s\",%d,%d,%d,%g,%g,%g,%g,%g,%g,,%g,%g", s.id, line.layer,
                           CsvLayerName(line.layerName).c_str(), line.entity, line.point, static_cast<int>(q), a.x, a.y,
                           b.x, b.y, dir, s.length, a.x + a.y, b.x + b.y),
                    1);
            }
        }
    }
    // A failed write is reported, but the collected segments stay usable.
    if (csv && !csv->CloseChecked()) {
        platform::MessageBox("Unknown error writing 2D AutoPlot Segment Data CSV file",
                             "2D AutoPlot Segment Data CSV File Error", platform::MB_OK);
    }
}

// --- searches -----------------------------------------------------------------------------

int C2DAutoPlot::FindConnectedSegment(double x, double y, int& r, int& entry, int& count) const {
    // r is input and output. Going in, it selects the choice: -1 takes the smallest angle, -99
    // sweeps from the last record's backDirection, and a segment index sweeps from that segment's
    // direction. Coming out, it is the chosen segment, with entry 1 when that segment's start is
    // the end touching the point. If nothing is found, r and entry keep their values, but count is
    // still set to 0.
    const AutoPoint at{x, y};
    struct Cand {
        int s, flag;
        double angle;
    };
    std::vector<Cand> cands;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SegmentDataStruct& s = m_segments[i];
        if (!s.Free()) continue;
        // The angle runs from the segment's far end to the point, because SegmentAngle turns its
        // result round. A segment with both ends at the point is listed once, by its start.
        if (Matches(s.start, at))
            cands.push_back({static_cast<int>(i), 1, SegmentAngle(at, s.end)});
        else if (Matches(s.end, at))
            cands.push_back({static_cast<int>(i), 0, SegmentAngle(at, s.start)});
    }
    count = static_cast<int>(cands.size());
    if (cands.empty()) return 0;
    const Cand* chosen = nullptr;
    if (r == -1) {
        for (const Cand& c : cands)
            if (!chosen || c.angle < chosen->angle) chosen = &c;
    } else {
        double reference = 0;
        if (r == -99)
            reference = m_plotted.empty() ? 0.0 : m_plotted.back().backDirection;
        else if (r >= 0 && r < static_cast<int>(m_segments.size()))
            reference = m_segments[static_cast<std::size_t>(r)].direction;
        // A taken segment's direction is its heading of travel, while candidate angles point back
        // at the joint, so the sweep starts at the edge just travelled. Arriving eastwards gives m
        // = 0; edges going down, straight on and up have keys 9000, 18000 and 27000. The sweep by
        // +1 reaches the downward edge first, the clockwise one the upward edge.
        const int m = AngleKey(reference);
        // The sweep from m by +1 (by -1 clockwise) in hundredths: the first
        // candidate reached is the one with the smallest sweep distance.
        int best = 36001;
        for (const Cand& c : cands) {
            const int key = AngleKey(c.angle);
            int d = m_clockwise ? m - key : key - m;
            // In C++ the remainder keeps the sign of the dividend, so 36000 is added and the
            // remainder taken again: -27000 becomes 9000.
            d = ((d % 36000) + 36000) % 36000;
            // The strict comparison leaves a tie with the candidate of the lower index.
            if (d < best) best = d, chosen = &c;
        }
    }
    if (!chosen) return 0;
    r = chosen->s;
    entry = chosen->flag;
    return r >= 0 && r < static_cast<int>(m_segments.size()) ? 1 : 0;
}

// Looks on from the end of record k, first for a touching segment and then for one further along
// the same straight line. direct is 1 for the first case and 0 for the second; the result is -1
// when neither exists. An invalid k returns before direct is set.
int C2DAutoPlot::FindNextSegment(int k, int& entry, int& direct) const {
    if (k < 0 || k >= static_cast<int>(m_plotted.size())) return -1;
    const PlottedSegmentsDataStruct& p = m_plotted[static_cast<std::size_t>(k)];
    int r = p.segment, count = 0;
    if (FindConnectedSegment(p.end.x, p.end.y, r, entry, count)) {
        direct = 1;
        return r;
    }
    const LineShape ps = ShapeOf(p.start, p.end);
    const AutoPoint& e = p.end;
    const double d = p.backDirection;
    double best = 9999;
    int found = -1;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SegmentDataStruct& s = m_segments[i];
        // Tests used and ignored alone, so the deadEnd flag does not keep a segment out of the gap
        // search.
        if (s.used || s.ignored) continue;
        const LineShape toStart = ShapeOf(e, s.start);
        const LineShape own = ShapeOf(s.start, s.end);
        // The record, the jump from its end to the segment's start, and the segment itself must
        // have equal slopes, which puts all three on one line. The vertical and horizontal flags
        // are compared next because a vertical line also has slope 0.
        if (!(std::fabs(toStart.slope - ps.slope) < 0.001 && std::fabs(toStart.slope - own.slope) < 0.001)) continue;
        if (toStart.vertical != ps.vertical || own.vertical != ps.vertical) continue;
        if (toStart.horizontal != ps.horizontal || own.horizontal != ps.horizontal) continue;
        const bool startNear = Dist(s.start, e) < Dist(s.end, e);
        const AutoPoint& n = startNear ? s.start : s.end;
        bool ahead = false;
        // d points from the record's end back to its start. At 0 the record ran towards smaller x,
        // so a segment ahead of it has n.x below e.x; at 90 it ran towards smaller y. Along an
        // axis one coordinate decides, on a slope both must agree.
        if (d > -0.001 && d < 0.001) ahead = e.x > n.x;
        else if (d > 89.999 && d < 90.001) ahead = e.y > n.y;
        else if (d > 179.999 && d < 180.001) ahead = e.x < n.x;
        else if (d > 269.999 && d < 270.001) ahead = e.y < n.y;
        else if (d > 0 && d < 90) ahead = e.x > n.x && e.y > n.y;
        else if (d > 90 && d < 180) ahead = e.x < n.x && e.y > n.y;
        else if (d > 180 && d < 270) ahead = e.x < n.x && e.y < n.y;
        else if (d > 270 && d < 360) ahead = e.x > n.x && e.y < n.y;
        if (!ahead) continue;
        const double dist = Dist(n, e);
        if (dist < best) {
            best = dist;
            found = static_cast<int>(i);
            // The reverse of the flag for a touching segment: 0 means the start is nearer.
            // TraceStep goes to the start for 0 and to the end for 1, so a gap leads it to the
            // near end of the segment found.
            entry = startNear ? 0 : 1;
        }
    }
    direct = 0;
    return found;
}

// Finds the free segment with an end closest to the end of record k, in any direction, leaving out
// the record's own segment. entry is 1 when the start is the nearer end, and TraceStep reads it
// together with its nearPoint flag.
int C2DAutoPlot::FindNearestFreeSegment(int k, int& entry, double maxDistance) const {
    if (k < 0 || k >= static_cast<int>(m_plotted.size())) return -1;
    const PlottedSegmentsDataStruct& p = m_plotted[static_cast<std::size_t>(k)];
    double best = maxDistance;
    int found = -1;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SegmentDataStruct& s = m_segments[i];
        if (!s.Free() || static_cast<int>(i) == p.segment) continue;
        const double ds = Dist(s.start, p.end), de = Dist(s.end, p.end);
        const double d = std::min(ds, de);
        // The first hit may lie exactly at maxDistance; later ones must be strictly nearer, so the
        // lower index wins a tie.
        if (d <= maxDistance && (found < 0 ? d <= best : d < best)) {
            best = d;
            found = static_cast<int>(i);
            entry = ds < de ? 1 : 0;
        }
    }
    return found;
}

// Counts segments whatever their flags, each at most once. At a joint of two segments the count is
// 2; a larger one means others meet there, which TraceStep uses to decide whether a colinear
// vertex may be deleted.
int C2DAutoPlot::CountLikeEndpoints(double x, double y) const {
    const AutoPoint at{x, y};
    int n = 0;
    for (const SegmentDataStruct& s : m_segments)
        if (Matches(s.start, at) || Matches(s.end, at)) ++n;
    return n;
}

// Accepts either direction and ignores the flags, so a used segment is found as well. The lowest
// matching index is returned.
int C2DAutoPlot::FindSegmentByEnds(const AutoPoint& a, const AutoPoint& b) const {
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SegmentDataStruct& s = m_segments[i];
        if ((Matches(s.start, a) && Matches(s.end, b)) || (Matches(s.end, a) && Matches(s.start, b)))
            return static_cast<int>(i);
    }
    return -1;
}

int C2DAutoPlot::FindDetour(int i) const {
    if (i <= 1 || i >= static_cast<int>(m_plotted.size())) return -1;
    const double a = m_plotted[static_cast<std::size_t>(i)].backDirection;
    const double b = m_plotted[static_cast<std::size_t>(i - 1)].backDirection;
    if (std::fabs(a - b) < 0.05) return -1;
    double sum = m_plotted[static_cast<std::size_t>(i - 1)].length;
    for (int n = i - 2; n >= 0; --n) {
        const PlottedSegmentsDataStruct& r = m_plotted[static_cast<std::size_t>(n)];
        // The connecting run may consist of several pieces, so records with the same direction are
        // added up before the one in front of them is examined.
        if (std::fabs(r.backDirection - b) < 0.05) {
            sum += r.length;
            continue;
        }
        return std::fabs(r.travelDirection - a) < 0.05 && sum <= 2.0 ? i - 2 : -1;
    }
    return -1;
}

// Gathers the free segments that tie for the nearest end, with a parallel list of flags in which 1
// means the start is nearer. The result is the last index, so -1 means none and 0 means one
// candidate.
int C2DAutoPlot::FindStartCandidates(double x, double y, double maxDistance) {
    const AutoPoint at{x, y};
    double best = maxDistance;
    m_startCandidates.clear();
    m_startCandidateFlags.clear();
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SegmentDataStruct& s = m_segments[i];
        if (!s.Free()) continue;
        const double ds = Dist(at, s.start), de = Dist(at, s.end);
        const double d = std::min(ds, de);
        if (d > maxDistance) continue;
        // A clearly nearer segment restarts both lists. With distances 5, 3 and 3.0005, the 3
        // throws out the 5, and 3.0005 joins it because it is within 0.001, so the result is 1.
        if (d <= best - 0.001) {
            m_startCandidates.clear();
            m_startCandidateFlags.clear();
            best = d;
        }
        if (std::fabs(d - best) < 0.001) {
            m_startCandidates.push_back(static_cast<int>(i));
            m_startCandidateFlags.push_back(ds < de ? 1 : 0);
        }
    }
    if (!m_startCandidates.empty()) {
        const SegmentDataStruct& s = m_segments[static_cast<std::size_t>(m_startCandidates[0])];
        // The trace starts at the segment's own end, not at the given point, because TraceStep
        // later compares against m_start to see whether the outline has closed. With no candidate,
        // m_start keeps its value.
        m_start = m_startCandidateFlags[0] ? s.start : s.end;
    }
    return static_cast<int>(m_startCandidates.size()) - 1;
}

// Takes the nearer end, then the foot of the perpendicular if that falls on the segment. For
// (0,0)-(10,0), the point (5,3) is 5.83 from either end but 3 from its foot, while (12,0) has its
// foot outside and gets 2.
double C2DAutoPlot::PointSegmentDistance(const SegmentDataStruct& s, double px, double py) const {
    const AutoPoint p{px, py};
    double d = std::min(Dist(p, s.start), Dist(p, s.end));
    AutoPoint foot;
    if (std::fabs(s.end.x - s.start.x) < 0.001)
        foot = {s.start.x, py};
    else if (std::fabs(s.end.y - s.start.y) < 0.001)
        foot = {px, s.start.y};
    else {
        const double dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
        // Both spans are at least 0.001 in this branch, so the divisor cannot be zero.
        const double t = ((px - s.start.x) * dx + (py - s.start.y) * dy) / (dx * dx + dy * dy);
        foot = {s.start.x + t * dx, s.start.y + t * dy};
    }
    if (foot.x >= std::min(s.start.x, s.end.x) && foot.x <= std::max(s.start.x, s.end.x) &&
        foot.y >= std::min(s.start.y, s.end.y) && foot.y <= std::max(s.start.y, s.end.y))
        d = std::min(d, Dist(p, foot));
    return d;
}

int C2DAutoPlot::FindNearestSegmentByFlags(double x, double y, double maxDistance, bool deadEnd, bool ignored) const {
    // The small addition makes up for the strict comparison below, so a segment exactly at
    // maxDistance is still found.
    double best = maxDistance + 1e-6;
    int found = -1;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SegmentDataStruct& s = m_segments[i];
        if (s.used) continue;
        // deadEnd takes precedence over ignored when both are passed as true. A segment that
        // carries both marks is found in neither of those two modes; with both false the choice is
        // left to Free().
        if (deadEnd ? !(s.deadEnd && !s.ignored) : ignored ? !(!s.deadEnd && s.ignored) : !s.Free()) continue;
        const double d = PointSegmentDistance(s, x, y);
        if (d < best) best = d, found = static_cast<int>(i);
    }
    return found;
}

// The counterpart of FindNearestFreeSegment for an arbitrary point, without a record whose segment
// is left out. entry is 1 when the start is nearer and stays untouched when nothing is found.
int C2DAutoPlot::FindNearestFreeSegmentToPoint(double x, double y, double maxDistance, int& entry) const {
    const AutoPoint at{x, y};
    double best = maxDistance;
    int found = -1;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SegmentDataStruct& s = m_segments[i];
        if (!s.Free()) continue;
        const double ds = Dist(at, s.start), de = Dist(at, s.end);
        const double d = std::min(ds, de);
        if (d <= maxDistance && (found < 0 ? d <= best : d < best)) {
            best = d;
            found = static_cast<int>(i);
            entry = ds < de ? 1 : 0;
        }
    }
    return found;
}

int C2DAutoPlot::FindNearestPlotted(double x, double y, double maxDistance) const {
    double best = maxDistance + 1e-6;
    int found = -1;
    for (std::size_t i = 0; i < m_plotted.size(); ++i) {
        const AutoPoint& s = m_plotted[i].start;
        // The squared sum is halved, so the value is the distance divided by the square root of 2:
        // offsets of 3 and 4 give 3.54. A maxDistance of 10 thus reaches record starts up to about
        // 14.1 away.
        const double d = std::sqrt(((x - s.x) * (x - s.x) + (y - s.y) * (y - s.y)) * 0.5);
        if (d < best) best = d, found = static_cast<int>(i);
    }
    return found;
}

// --- taking and releasing -------------------------------------------------------------------

void C2DAutoPlot::Take(int s, int entry, const AutoPoint& entryPoint, const AutoPoint& exitPoint) {
    // Records drawn by hand carry -99 as their segment; such an index is ignored here and in
    // Release.
    if (s < 0 || s >= static_cast<int>(m_segments.size())) return;
    SegmentDataStruct& g = m_segments[static_cast<std::size_t>(s)];
    g.used = 1;
    g.forward = entry;
    // The exit point goes first because SegmentAngle turns its result round, which makes direction
    // the heading from entry to exit. FindConnectedSegment takes its sweep reference from this
    // value.
    g.direction = SegmentAngle(exitPoint, entryPoint);
}

// Frees a segment and points its direction along its own ends again. It also clears ignored. The
// caller decides on the dead-end mark: 1 when tracing backs out, m_markDeadEnd when steps are
// taken back, 0 when vertices are merged.
void C2DAutoPlot::Release(int s, int deadEnd) {
    if (s < 0 || s >= static_cast<int>(m_segments.size())) return;
    SegmentDataStruct& g = m_segments[static_cast<std::size_t>(s)];
    g.used = 0;
    g.forward = 1;
    g.ignored = 0;
    g.deadEnd = deadEnd;
    g.direction = SegmentAngle(g.start, g.end);
}

// Brings the last index and the heading in line with the last record, with tiny angles set to
// exactly 0. It does not move m_current or m_currentSegment, and with no records it changes
// nothing.
void C2DAutoPlot::SetFromLastRecord() {
    if (m_plotted.empty()) return;
    m_lastPlotted = static_cast<int>(m_plotted.size()) - 1;
    const double t = NormalizeAngle(m_plotted.back().travelDirection);
    m_currentDirection = std::fabs(t) < 0.0001 ? 0.0 : t;
}

// --- start ------------------------------------------------------------------------------------

int C2DAutoPlot::StartFromSegment(int s, int entry) {
    // m_start must already be the end of segment s that entry names, as FindStartCandidates leaves
    // it: entry 1 starts at the segment's start and runs to its end.
    if (s < 0 || s >= static_cast<int>(m_segments.size())) return 0;
    const SegmentDataStruct& g = m_segments[static_cast<std::size_t>(s)];
    const AutoPoint farPt = entry ? g.end : g.start;
    Take(s, entry, m_start, farPt);
    PlottedSegmentsDataStruct r;
    r.start = m_start;
    r.end = farPt;
    r.segment = s;
    r.length = g.length;
    r.backDirection = SegmentAngle(m_start, farPt);
    r.travelDirection = SegmentAngle(farPt, m_start);
    r.likeEndpointCount = CountLikeEndpoints(farPt.x, farPt.y);
    m_plotted.push_back(r);
    m_currentDirection = r.travelDirection;
    m_lastPlotted = static_cast<int>(m_plotted.size()) - 1;
    m_current = farPt;
    m_currentSegment = s;
    m_host->UpdateVertexCount();
    return FlashNextCandidate(farPt.x, farPt.y, s);
}

// r is passed by value, so the caller's segment index is untouched while the copy receives the
// segment found and is handed on for flashing.
int C2DAutoPlot::FlashNextCandidate(double x, double y, int r) {
    int entry = 0, count = 0;
    const int found = FindConnectedSegment(x, y, r, entry, count);
    if (found && !m_plotted.empty()) SetFlashing(true, r, true, false, entry != 0);
    return found;
}

// --- tracing ----------------------------------------------------------------------------------

int C2DAutoPlot::Step(int& segment) {
    // Taken before anything changes, so RestoreState undoes the whole step, including all records
    // a long trace adds or removes.
    SaveState();
    if (!m_host->Running()) {
        const bool flags[10] = {false, false, false, false, true, true, true, false, false, false};
        m_host->EnableControls(flags);
        m_host->SetOKMode(2);
        m_host->SetMessage(5);
    }
    const int r = TraceStep(m_current.x, m_current.y, segment);
    m_host->Redraw();
    return r;
}

// Follows segments in a loop, adding one record per connected segment, until the outline closes,
// the step count is used up, a gap or jump turns up, or nothing is left. A gap or jump stops
// without a record: segment and near end are handed back through o and m_current. The count
// applies while the host is running; otherwise the loop goes on until one of the other events.
int C2DAutoPlot::TraceStep(double x, double y, int& o) {
    SetFlashing(false);
    m_remainingSteps = m_host->ForwardStepCount();
    int c = m_currentSegment;
    AutoPoint cur{x, y};
    AutoPoint next = cur;
    bool detourUndone = false;
    int result = kNothing;
    for (;;) {
        int entry = 0, count = 0, direct = 0;
        bool nearPoint = false;  // the next point is the found segment's near end
        // From the end of record k: a connected or colinear segment ahead,
        // else a free segment end within the jump radius; false for none.
        auto continueFrom = [&](int k, double jumpRadius) {
            int s = FindNextSegment(k, entry, direct);
            if (s >= 0) {
                c = o = s;
                result = direct ? 0 : kGap;
                return true;
            }
            if ((s = FindNearestFreeSegment(k, entry, jumpRadius)) >= 0) {
                c = o = s;
                result = kJump;
                nearPoint = true;
                return true;
            }
            return false;
        };
        // After a detour was cut off, the search goes on from the last kept record and accepts a
        // free end at practically any distance.
        if (detourUndone && !m_plotted.empty()) {
            detourUndone = false;
            const int k = static_cast<int>(m_plotted.size()) - 1;
            cur = m_plotted[static_cast<std::size_t>(k)].end;
            if (!continueFrom(k, 99999999.0)) {
                result = kNothing;
                o = -1;
            }
        } else {
            // The search works on a copy, so c keeps the current segment when nothing is
            // connected.
            int r = c;
            if (FindConnectedSegment(cur.x, cur.y, r, entry, count)) {
                result = 0;
                c = r;
            } else if (m_plotted.empty()) {
                result = kNothing;
                o = -1;
            } else {
                const int k = static_cast<int>(m_plotted.size()) - 1;
                SetFromLastRecord();
                // No continuation within 0.5 drawing units: the last record is taken back and its
                // segment marked as a dead end, and the loop tries again from the record before
                // it. The value 2 stands for this inside the loop.
                if (!continueFrom(k, 0.5)) {
                    RemovePlotted(k, 1);
                    result = 2;
                }
            }
        }

        if (result == 2) {
            // Tracing resumes where the removed record began.
            next = m_plotted.empty() ? m_start : m_plotted.back().end;
            // The previous record's segment becomes the reference for the next sweep, so the
            // search at that joint starts from the edge by which it was reached.
            if (!m_plotted.empty()) c = m_plotted.back().segment;
        } else if (c >= 0 && c < static_cast<int>(m_segments.size())) {
            const SegmentDataStruct& g = m_segments[static_cast<std::size_t>(c)];
            if (nearPoint)
                next = entry ? g.start : g.end;  // the jump lands on the nearer end
            else
                next = entry ? g.end : g.start;
        }

        bool appended = false;
        if (result == 0) {
            // The closing edge is still taken and recorded below, so the outline includes it; the
            // changed result then ends the loop.
            if (Matches(next, m_start)) result = kClosed;
            // Has to come before the record is filled in, because travelDirection is read from the
            // direction that Take sets.
            Take(c, entry, cur, next);
            const double back = SegmentAngle(cur, next);
            if (!m_plotted.empty()) {
                PlottedSegmentsDataStruct& last = m_plotted.back();
                // The previous record ends where this one starts and runs the same way, so the
                // vertex between them lies on a straight line. Mark 2 means at most two segments
                // end there and SelectColinearVertices may pick it; mark 1 means others meet
                // there.
                if (std::fabs(last.end.x - cur.x) < 0.001 && std::fabs(last.end.y - cur.y) < 0.001 &&
                    std::fabs(last.backDirection - back) < 0.001)
                    last.colinearMark = last.likeEndpointCount <= 2 ? 2 : 1;
            }
            PlottedSegmentsDataStruct r;
            r.start = cur;
            r.end = next;
            r.segment = c;
            r.travelDirection = NormalizeAngle(m_segments[static_cast<std::size_t>(c)].direction);
            r.backDirection = back;
            r.length = m_segments[static_cast<std::size_t>(c)].length;
            r.candidateCount = count;
            r.likeEndpointCount = CountLikeEndpoints(next.x, next.y);
            m_plotted.push_back(r);
            m_host->UpdateVertexCount();
            appended = true;
        }

        if (appended && result == 0) {
            const int v = FindDetour(static_cast<int>(m_plotted.size()) - 1);
            if (v >= 0) {
                // Keeps records 0 to v. The removed segments are released as dead ends so that the
                // trace does not walk into the same detour again.
                while (static_cast<int>(m_plotted.size()) > v + 1) {
                    Release(m_plotted.back().segment, 1);
                    m_plotted.pop_back();
                }
                m_host->Redraw();
                detourUndone = true;
            }
            SetFromLastRecord();
            c = m_plotted.back().segment;
            // The position must follow the removal, or the loop would carry on from the end of a
            // record that is gone.
            if (detourUndone) next = m_plotted.back().end;
        }

        // Taking back a record counts as a normal step from here on: the loop continues, and a
        // running count is lowered by it. Cutting off a detour does not lower the count.
        if (result == 2) result = 0;
        if (result == 0) {
            if (m_host->Running() && !detourUndone) {
                // A count of 3 stops after three steps. A count of 0 stops after the first one,
                // and a negative count never reaches 0, so it sets no limit.
                if (m_remainingSteps > 0) --m_remainingSteps;
                if (m_remainingSteps == 0) {
                    result = kCountUsed;
                    m_host->SetRunning(false);
                    break;
                }
            }
            cur = next;
            continue;
        }
        SetFromLastRecord();
        break;
    }
    // Stored so that the next Step takes up from this point and segment.
    m_current = next;
    m_currentSegment = c;
    return result;
}

// Adds an edge from the end of the last record, or from m_start when there is none, to the given
// point. If a segment joins the two points, it is taken as if it had been traced.
void C2DAutoPlot::AddManualSegment(double x, double y) {
    const AutoPoint from = m_plotted.empty() ? m_start : m_plotted.back().end;
    const AutoPoint to{x, y};
    const int s = FindSegmentByEnds(from, to);
    PlottedSegmentsDataStruct r;
    if (s >= 0) {
        Take(s, 1, from, to);
        r.length = m_segments[static_cast<std::size_t>(s)].length;
        r.segment = s;
    } else {
        // -99 is no index: Take and Release ignore it, RemoveLastPlotted recognises the hand-drawn
        // edge by it, and FindConnectedSegment then sweeps from the last record's direction.
        r.segment = -99;
        r.length = PlanDistance(from.x, from.y, to.x, to.y);
        // Segments lying under the new edge are marked as used, so the trace does not pick them up
        // again.
        MarkSegmentsOnLine(from, to, false);
    }
    r.start = from;
    r.end = to;
    r.backDirection = SegmentAngle(from, to);
    r.travelDirection = SegmentAngle(to, from);
    r.likeEndpointCount = CountLikeEndpoints(x, y);
    m_plotted.push_back(r);
    m_currentDirection = r.travelDirection;
    m_lastPlotted = static_cast<int>(m_plotted.size()) - 1;
    m_current = to;
    m_currentSegment = r.segment;
    m_host->UpdateVertexCount();
}

// Sets or clears used on the segments that lie along the line a-b. A segment must have the same
// shape, lie on the line, and have its start within the extent of a-b, with 0.001 to spare.
void C2DAutoPlot::MarkSegmentsOnLine(const AutoPoint& a, const AutoPoint& b, bool unmark) {
    const LineShape line = ShapeOf(a, b);
    for (SegmentDataStruct& s : m_segments) {
        const LineShape own = ShapeOf(s.start, s.end);
        if (std::fabs(own.slope - line.slope) >= 0.001 || own.vertical != line.vertical ||
            own.horizontal != line.horizontal)
            continue;
        bool along;
        if (line.vertical)
            along = std::fabs(s.start.x - a.x) < kMatch && std::fabs(s.end.x - a.x) < kMatch;
        else if (line.horizontal)
            along = std::fabs(s.start.y - a.y) < kMatch && std::fabs(s.end.y - a.y) < kMatch;
        else
            along = true;
        // Extent is measured in x, except on a vertical line, where all x are alike and y has to
        // serve.
        if (!line.vertical)
            along = along && s.start.x >= std::min(a.x, b.x) - 0.001 && s.start.x <= std::max(a.x, b.x) + 0.001;
        else
            along = along && s.start.y >= std::min(a.y, b.y) - 0.001 && s.start.y <= std::max(a.y, b.y) + 0.001;
        if (!line.vertical && !line.horizontal) {
            // A sloped line: the start must lie on it, not only beside it.
            const double yOn = a.y + line.slope * (s.start.x - a.x);
            along = along && std::fabs(yOn - s.start.y) < kMatch;
        }
        if (along) s.used = unmark ? 0 : 1;
    }
}

// --- removing -----------------------------------------------------------------------------------

void C2DAutoPlot::RemovePlotted(int k, int deadEndValue) {
    // Takes one record out and joins its neighbours: the record before it is stretched to the
    // start of the one after it. The closing up below relies on records being stored in drawing
    // order.
    SetFlashing(false);
    if (k < 0 || k >= static_cast<int>(m_plotted.size())) return;
    // A copy, because the erase below would invalidate a reference to it.
    const PlottedSegmentsDataStruct removed = m_plotted[static_cast<std::size_t>(k)];
    m_plotted.erase(m_plotted.begin() + k);
    Release(removed.segment, deadEndValue);
    // Has to be worked out before m_start may move to the next record further down.
    const bool endedAtStart = Matches(removed.end, m_start);
    const int count = static_cast<int>(m_plotted.size());
    m_host->SetLastIndex(count - 1);
    // With the last record gone, m_start and m_current keep their values, and TraceStep resumes
    // from m_start.
    if (count == 0) return;
    if (k > 0 && k <= count - 1)
        m_plotted[static_cast<std::size_t>(k - 1)].end = m_plotted[static_cast<std::size_t>(k)].start;
    if (k == 0) m_start = m_plotted[0].start;
    // If the removed record led back to the start, the new last record takes over that end.
    // Removing the fourth edge of a closed square makes the third end at m_start, which leaves a
    // triangle.
    if (endedAtStart) m_plotted.back().end = m_start;
    m_current = m_plotted.back().end;
    const bool flags[10] = {true, true, true, true, true, true, true, false, false, false};
    m_host->EnableControls(flags);
    m_host->SetOKMode(2);
    m_host->Redraw();
    m_host->UpdateVertexCount();
}

int C2DAutoPlot::RemoveLastPlotted(int n) {
    if (m_plotted.empty()) return -1;
    // At least one record remains, so the uses of back() below are valid. With 3 records and n = 5
    // two are removed; a negative n removes none.
    const int remove = std::max(0, std::min(static_cast<int>(m_plotted.size()) - 1, n));
    for (int i = 0; i < remove; ++i) {
        const PlottedSegmentsDataStruct r = m_plotted.back();
        m_plotted.pop_back();
        // A hand-drawn edge has no segment of its own to release; what it did was mark the
        // segments beneath it, so that marking is taken back.
        if (r.segment == -99)
            MarkSegmentsOnLine(r.start, r.end, true);
        else
            Release(r.segment, m_markDeadEnd);
    }
    m_host->Redraw();
    m_host->UpdateVertexCount();
    SetFromLastRecord();
    m_current = m_plotted.back().end;
    m_currentSegment = m_plotted.back().segment;
    FlashNextCandidate(m_current.x, m_current.y, m_currentSegment);
    return static_cast<int>(m_plotted.size()) - 1;
}

// Keeps records 0 to k: with 5 records and k = 2, 5 - 2 - 1 = 2 are removed. An index outside the
// list changes nothing.
void C2DAutoPlot::StepBackTo(int k) {
    const int count = static_cast<int>(m_plotted.size());
    if (k < 0 || k > count - 1) return;
    RemoveLastPlotted(count - k - 1);
    m_current = m_plotted[static_cast<std::size_t>(k)].end;
    m_host->SetOKMode(2);
    m_host->UpdateVertexCount();
}

// --- colinear vertices ------------------------------------------------------------------------

void C2DAutoPlot::SelectColinearVertices() {
    // Picks the vertices with mark 2, where no further segment joins; those with mark 1 stay
    // unselected.
    bool any = false;
    for (PlottedSegmentsDataStruct& r : m_plotted)
        if (r.colinearMark == 2) r.selected = 1, any = true;
    if (any) SetFlashing(true, -1, false, true, true);
}

int C2DAutoPlot::UnselectPlotted(int k) {
    if (k < 0 || k >= static_cast<int>(m_plotted.size())) return 0;
    m_plotted[static_cast<std::size_t>(k)].selected = 0;
    // Flashing is stopped first and started again if other records are still selected, which is
    // also what the result reports.
    SetFlashing(false);
    const bool remain = std::any_of(m_plotted.begin(), m_plotted.end(), [](const auto& r) { return r.selected != 0; });
    if (remain) SetFlashing(true, -1, false, true, true);
    return remain ? 1 : 0;
}

// The vertex meant is the end of record k. It disappears by merging the following record into k:
// (0,0)-(4,0) and (4,0)-(10,0) become (0,0)-(10,0). Running from the back means that erasing
// record k + 1 does not shift the records still to be visited.
void C2DAutoPlot::DeleteSelectedVertices() {
    for (int k = static_cast<int>(m_plotted.size()) - 1; k >= 0; --k) {
        if (k >= static_cast<int>(m_plotted.size()) || !m_plotted[static_cast<std::size_t>(k)].selected) continue;
        // The last record has no successor to merge with; it just loses its selection and its
        // mark.
        const bool last = k + 1 >= static_cast<int>(m_plotted.size());
        // Saved now because RemovePlotted erases the successor and may also change the end of
        // record k.
        const AutoPoint successorEnd = last ? m_plotted[static_cast<std::size_t>(k)].end : m_plotted[static_cast<std::size_t>(k) + 1].end;
        // The successor goes; its segment stays part of the outline.
        const int successorSegment = last ? -1 : m_plotted[static_cast<std::size_t>(k) + 1].segment;
        if (!last) {
            RemovePlotted(k + 1, 0);
            // RemovePlotted has just released this segment. It is marked as used again, or a later
            // trace could take an edge that the merged record already covers. Hand-drawn
            // successors have -99 and are skipped.
            if (successorSegment >= 0) m_segments[static_cast<std::size_t>(successorSegment)].used = 1;
            m_plotted[static_cast<std::size_t>(k)].end = successorEnd;
            m_plotted[static_cast<std::size_t>(k)].length = PlanDistance(
                m_plotted[static_cast<std::size_t>(k)].start.x, m_plotted[static_cast<std::size_t>(k)].start.y,
                successorEnd.x, successorEnd.y);
        }
        m_plotted[static_cast<std::size_t>(k)].selected = 0;
        m_plotted[static_cast<std::size_t>(k)].colinearMark = 0;
    }
    m_host->UpdateVertexCount();
    SetFlashing(false);
}

// Returns the number of records, not how many had been selected, and leaves any flashing as it is.
int C2DAutoPlot::ClearPlottedSelection() {
    for (PlottedSegmentsDataStruct& r : m_plotted) r.selected = 0;
    return static_cast<int>(m_plotted.size());
}

// --- save and restore -------------------------------------------------------------------------

void C2DAutoPlot::SaveState() {
    // There is one level of undo: each call replaces the snapshot before it. For segments just the
    // changing fields are stored, in index order, as their geometry stays fixed after collection.
    m_savedSegments.clear();
    m_savedPlotted.clear();
    for (const SegmentDataStruct& s : m_segments)
        m_savedSegments.push_back({s.used, s.forward, s.deadEnd, s.ignored, s.direction});
    m_savedPlotted = m_plotted;
    m_savedDirection = m_currentDirection;
    m_savedCurrent = m_current;
    m_savedLastPlotted = m_lastPlotted;
}

void C2DAutoPlot::RestoreState() {
    SetFlashing(false);
    // The snapshot is matched to the segments by index, so one of another size, or one dropped by
    // ClearPlotState, is not applied. The flashing has been stopped by then in any case.
    if (m_savedSegments.size() != m_segments.size()) return;
    m_plotted = m_savedPlotted;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const SavedSegmentsStateDataStruct& v = m_savedSegments[i];
        SegmentDataStruct& s = m_segments[i];
        s.used = v.used, s.forward = v.forward, s.deadEnd = v.deadEnd, s.ignored = v.ignored, s.direction = v.direction;
    }
    m_currentDirection = m_savedDirection;
    m_current = m_savedCurrent;
    m_lastPlotted = m_savedLastPlotted;
    m_host->UpdateVertexCount();
    m_host->SetAutoPlotStage(3);
}

// Returns to the state right after collection without reading the drawing again: segments keep
// their geometry and ids and get their collected direction back.
void C2DAutoPlot::ResetData() {
    SetFlashing(false);
    for (SegmentDataStruct& s : m_segments) {
        s.used = s.ignored = s.deadEnd = 0;
        s.forward = 1;
        s.direction = s.collectedDirection;
    }
    ClearPlotState();
    m_start = {0, 0};
    m_current = {0, 0};
    m_currentSegment = 0;
    m_flashPhase = 0;
    m_remainingSteps = 0;
    m_currentDirection = 0;
    m_lastPlotted = 0;
    m_startCandidates.clear();
    m_startCandidateFlags.clear();
}

void C2DAutoPlot::CommitPolygon() {
    SetFlashing(false);
    // With nothing plotted, the polygon already in the view is left in place.
    if (!m_plotted.empty()) m_host->ClearViewPolygon();
    // Each record contributes its start. The end of the last record is not sent; in a closed
    // outline it is the same point as the first start.
    for (const PlottedSegmentsDataStruct& r : m_plotted) {
        const double wx = m_drawing ? m_drawing->AcadXToWnd(r.start.x) : r.start.x;
        const double wy = m_drawing ? m_drawing->AcadYToWnd(r.start.y) : r.start.y;
        // The plan point straight from the placement, decimals kept in both
        // modes (the polygon snaps it as any inserted vertex).
        const double px = m_drawing ? m_drawing->AcadXToBldgModel(r.start.x) : r.start.x;
        const double py = m_drawing ? m_drawing->AcadYToBldgModel(r.start.y) : r.start.y;
        m_host->CommitVertex(px, py, wx, wy);
    }
    m_host->Redraw();
    m_host->RefreshVertexLists();
}

// --- flashing ---------------------------------------------------------------------------------

void C2DAutoPlot::SetFlashing(bool on, int s, bool line, bool plotted, bool atStart) {
    // The remaining arguments matter just for switching on.
    if (!on) {
        m_host->StopFlash();
        return;
    }
    m_flashPhase = 1;
    m_host->StartFlash(s, line, plotted, atStart);
}

// Stops flashing through the same host call as SetFlashing, so either method ends what the other
// one started.
void C2DAutoPlot::FlashStartCandidates(bool on) {
    if (on) {
        m_flashPhase = 1;
        m_host->StartCandidateFlash();
    } else {
        m_host->StopFlash();
    }
}

// More than a lookup: it moves m_current to the chosen end, which is where the next Step begins.
// An index outside the list, such as -1, returns m_current unchanged.
AutoPoint C2DAutoPlot::FlashPoint(int s, bool atStart) {
    if (s < 0 || s >= static_cast<int>(m_segments.size())) return m_current;
    const SegmentDataStruct& g = m_segments[static_cast<std::size_t>(s)];
    m_current = atStart ? g.start : g.end;
    return m_current;
}

}  // namespace view2d
