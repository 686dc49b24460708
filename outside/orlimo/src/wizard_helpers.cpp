// Helpers of the wizard screens: name prefixes of new shells and systems,
// and zoning by activity area.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <cctype>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <locale>

#include "state.h"

namespace {

// Tests only the start of the text: the pattern's characters have to match one for one, with '#'
// standing for a single digit, and whatever follows is ignored. "S12 North" matches "S#" as well
// as "S## ". The cast to unsigned char is needed because isdigit is undefined for negative char
// values.
bool PatternMatches(const std::string& text, const std::string& pattern) {
    if (text.size() < pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i], c = text[i];
        if (p == '#' ? !std::isdigit(static_cast<unsigned char>(c)) : p != c) return false;
    }
    return true;
}

long Id(const char* name) { return ZIV_GetDatabaseID(name); }

// Writes out only on success, so a caller's initial value survives a failed read. The element
// counts from 0 and is checked against the property's element count before it is added to the
// identifier, since a sum past the last element would no longer name this property.
bool ReadReal(const char* name, int element, double& out) {
    const long id = Id(name);
    float v = 0;
    if (id <= 0 || element >= ZIV_GetNumElements(id) || !ZIV_SetDataFloat(id + element, &v, 0, 0, -1)) return false;
    out = v;
    return true;
}

// The same checks as ReadReal, but the library gets the caller's variable directly. Callers
// therefore set it beforehand and use it only after a true result.
bool ReadInt(const char* name, int element, int& out) {
    const long id = Id(name);
    return id > 0 && element < ZIV_GetNumElements(id) && ZIV_SetDataInteger(id + element, &out, 0, -1, -1) != 0;
}

// The footprint outline: the custom vertices, else the plain rectangle of
// the first width and depth.
void FootprintOutline(std::vector<double>& xs, std::vector<double>& ys) {
    // Both vectors come back empty when neither form of the footprint can be read, and Collect
    // takes fewer than three points as having no footprint.
    xs.clear();
    ys.clear();
    int n = 0;
    if (ReadInt("ShellWiz:NumFloorVertices", 0, n) && n >= 3) {
        for (int i = 0; i < n; ++i) {
            double x = 0, y = 0;
            if (!ReadReal("ShellWiz:FloorVertX", i, x) || !ReadReal("ShellWiz:FloorVertY", i, y)) break;
            xs.push_back(x);
            ys.push_back(y);
        }
        // A vertex list counts only when it was read whole. If the read fails at the sixth of
        // eight vertices, the five points so far are dropped and the rectangle is tried instead,
        // so a cut-off outline is never used.
        if (static_cast<int>(xs.size()) == n) return;
        xs.clear();
        ys.clear();
    }
    double w = 0, d = 0;
    if (!ReadReal("ShellWiz:X", 0, w) || !ReadReal("ShellWiz:Y", 0, d) || w <= 0 || d <= 0) return;
    xs = {0, w, w, 0};
    ys = {0, 0, d, d};
}

// Inside or on the outline.
bool PointInside(double x, double y, const std::vector<double>& xs, const std::vector<double>& ys) {
    // An even-odd test: each edge that a level ray from the point towards larger x crosses flips
    // the result. Edges are tested first because the ray count alone is unreliable for a point on
    // the outline, and areas flush with a wall depend on that case being inside. The cross product
    // equals distance times edge length, so its tolerance tightens as edges get longer.
    const size_t n = xs.size();
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = xs[i], yi = ys[i], xj = xs[j], yj = ys[j];
        // On an edge counts as inside.
        const double cross = (xj - xi) * (y - yi) - (yj - yi) * (x - xi);
        if (std::abs(cross) < 1e-6 && x >= std::min(xi, xj) - 1e-6 && x <= std::max(xi, xj) + 1e-6 &&
            y >= std::min(yi, yj) - 1e-6 && y <= std::max(yi, yj) + 1e-6)
            return true;
        // The first condition fails for a level edge, which keeps the division by yj - yi away
        // from zero. Its strict comparison on one side also makes a corner shared by two edges
        // count once when the outline passes through it.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Reads the outline and the activity areas and gathers every problem rather than stopping at the
// first, one line each. The result is true only when no problem was noted, so a single bad area
// refuses the whole input even though the good ones are in polys.areas. Elements with a type of 0
// or less are unused slots and are passed over in silence.
bool Collect(CZoneByAreaPolys& polys, std::string& problems) {
    problems.clear();
    polys.areas.clear();
    FootprintOutline(polys.outlineX, polys.outlineY);
    if (polys.outlineX.size() < 3) {
        problems = "The shell has no footprint to place activity areas in.\n";
        return false;
    }
    const auto [minX, maxX] = std::minmax_element(polys.outlineX.begin(), polys.outlineX.end());
    const auto [minY, maxY] = std::minmax_element(polys.outlineY.begin(), polys.outlineY.end());
    const double x0 = *minX, y0 = *minY, w = *maxX - *minX, d = *maxY - *minY;
    const long typeId = Id("ShellWiz:ActAreaType");
    const int count = typeId > 0 ? ZIV_GetNumElements(typeId) : 0;
    char line[200];
    for (int e = 0; e < count; ++e) {
        int type = 0;
        if (!ReadInt("ShellWiz:ActAreaType", e, type) || type <= 0) continue;
        double px = 0, py = 0, pw = 0, pd = 0;
        if (!ReadReal("ShellWiz:ActAreaX", e, px) || !ReadReal("ShellWiz:ActAreaY", e, py) ||
            !ReadReal("ShellWiz:ActAreaWidth", e, pw) || !ReadReal("ShellWiz:ActAreaDepth", e, pd)) {
            std::snprintf(line, sizeof line, "Activity area %d has no placement.\n", e + 1);
            problems += line;
            continue;
        }
        // Position and size are percentages of the outline's bounding box, so the far side may
        // reach 100 but not pass it. The 1e-9 lets sums such as 33.3 + 66.7 through when rounding
        // puts them a hair above 100.
        if (pw <= 0 || pd <= 0 || px < 0 || py < 0 || px + pw > 100 + 1e-9 || py + pd > 100 + 1e-9) {
            std::snprintf(line, sizeof line, "Activity area %d does not lie within the footprint's extents.\n", e + 1);
            problems += line;
            continue;
        }
        CZoneByAreaPolys::Area a;
        a.element = e;
        // With an outline from x = 10 to x = 60, w is 50; an area at 20 percent with a width of 40
        // percent runs from 10 + 50 * 20 / 100 = 20 to 10 + 50 * 60 / 100 = 40.
        a.x0 = x0 + w * px / 100;
        a.y0 = y0 + d * py / 100;
        a.x1 = x0 + w * (px + pw) / 100;
        a.y1 = y0 + d * (py + pd) / 100;
        const double cx[4] = {a.x0, a.x1, a.x1, a.x0}, cy[4] = {a.y0, a.y0, a.y1, a.y1};
        bool inside = true;
        // The bounding box check above is not enough for an outline that does not fill its box, so
        // the corners are tested against the outline itself. Corners on the outline pass.
        for (int k = 0; k < 4; ++k) inside = inside && PointInside(cx[k], cy[k], polys.outlineX, polys.outlineY);
        if (!inside) {
            std::snprintf(line, sizeof line, "Activity area %d does not lie inside the footprint.\n", e + 1);
            problems += line;
            continue;
        }
        polys.areas.push_back(a);
    }
    for (size_t i = 0; i < polys.areas.size(); ++i)
        for (size_t j = i + 1; j < polys.areas.size(); ++j) {
            const auto& a = polys.areas[i];
            const auto& b = polys.areas[j];
            // The overlap along each axis is negative when there is a gap and zero when the areas
            // touch. Areas from 0 to 5 and from 5 to 8 give 0 and are accepted; both axes have to
            // exceed the tolerance for an overlap. RestOfAnyFloor relies on this when it stacks
            // areas by height.
            const double ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const double oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            if (ox > 1e-6 && oy > 1e-6) {
                std::snprintf(line, sizeof line, "Activity areas %d and %d overlap.\n", a.element + 1, b.element + 1);
                problems += line;
            }
        }
    // This message is for input with no area in use. When areas were refused above, their own
    // messages already explain the empty list.
    if (polys.areas.empty() && problems.empty()) problems = "No activity area is defined.\n";
    return problems.empty();
}

// The rest of the floor around the areas, as custom-zone outlines (each a
// simple polygon, counter-clockwise): the footprint and the rectangles cut
// it into a grid of cells at their corners' x and y; the cells inside the
// footprint and outside every area, taken by connected pieces, give one
// outline each; a piece that has a hole or touches itself at a corner (one
// outline cannot hold it) goes as rectangles. Only for a footprint whose
// edges run along x and y (it cuts into whole cells).
using Outline = std::vector<std::pair<double, double>>;

// The corners of a closed border: its points less those where it runs
// straight on.
Outline Corners(const Outline& loop) {
    // A point stays when the cross product of the edges before and after it is not zero. In (0,0),
    // (5,0), (10,0), (10,4), (0,4) the point (5,0) gives 5 * 0 - 0 * 5 = 0 and is dropped, leaving
    // four corners. Neighbouring points have to differ, since an edge of no length also gives 0 at
    // both its ends.
    Outline corners;
    const size_t m = loop.size();
    for (size_t k = 0; k < m; ++k) {
        const auto& a = loop[(k + m - 1) % m];
        const auto& b = loop[k];
        const auto& c = loop[(k + 1) % m];
        const double cross = (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
        const double scale =
            std::hypot(b.first - a.first, b.second - a.second) * std::hypot(c.first - b.first, c.second - b.second);
        // The threshold grows with the edge lengths so that long edges are judged by their angle
        // and not by their size; for short ones it stays at 1e-9.
        if (std::fabs(cross) > 1e-9 * std::max(scale, 1.0)) corners.push_back(b);
    }
    return corners;
}

// Expects an outline whose edges run along x or y, which RestOfFloor checks before calling. Cells
// are marked free, gathered into pieces by a flood fill, and each piece's border is traced into
// one outline or, failing that, split into rectangles.
void RestOfAlignedFloor(const CZoneByAreaPolys& polys, std::vector<Outline>& pieces) {
    pieces.clear();
    const std::vector<double>& ox = polys.outlineX;
    const std::vector<double>& oy = polys.outlineY;
    std::vector<double> gx(ox), gy(oy);
    for (const auto& a : polys.areas) {
        gx.insert(gx.end(), {a.x0, a.x1});
        gy.insert(gy.end(), {a.y0, a.y1});
    }
    // Coordinates that differ only by rounding are merged, as they would otherwise make sliver
    // columns or rows of cells. The index of a value in the sorted vector is the grid coordinate
    // used from here on.
    auto unique = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](double p, double q) { return std::fabs(p - q) <= 1e-6; }), v.end());
    };
    unique(gx);
    unique(gy);
    const int cx = static_cast<int>(gx.size()) - 1, cy = static_cast<int>(gy.size()) - 1;
    if (cx < 1 || cy < 1) return;
    // 1 for a cell of the rest, then the piece number (from 2) it belongs to.
    std::vector<int> cell(static_cast<size_t>(cx * cy), 0);
    auto at = [&](int i, int j) -> int& { return cell[static_cast<size_t>(j * cx + i)]; };
    for (int j = 0; j < cy; ++j)
        for (int i = 0; i < cx; ++i) {
            // Grid lines run through every outline corner and area side, so no border passes
            // through the inside of a cell and its middle decides for the whole of it.
            const double mx = (gx[static_cast<size_t>(i)] + gx[static_cast<size_t>(i) + 1]) / 2;
            const double my = (gy[static_cast<size_t>(j)] + gy[static_cast<size_t>(j) + 1]) / 2;
            bool free = PointInside(mx, my, ox, oy);
            for (const auto& a : polys.areas) free = free && !(mx > a.x0 && mx < a.x1 && my > a.y0 && my < a.y1);
            at(i, j) = free ? 1 : 0;
        }
    int piece = 1;
    for (int j0 = 0; j0 < cy; ++j0)
        for (int i0 = 0; i0 < cx; ++i0) {
            // 0 is a cell outside the rest and 2 or more one that already belongs to a piece, so
            // only untouched free cells start a new one.
            if (at(i0, j0) != 1) continue;
            ++piece;
            std::vector<std::pair<int, int>> stack{{i0, j0}}, cells;
            // Cells get their number when they are pushed, not when they are popped. Otherwise a
            // cell with two neighbours in the piece could be pushed twice and its sides counted
            // double.
            at(i0, j0) = piece;
            while (!stack.empty()) {
                // The pair is copied out, since pop_back destroys the entry and the pushes below
                // may move the vector's storage.
                const auto [i, j] = stack.back();
                stack.pop_back();
                cells.emplace_back(i, j);
                // Only cells sharing a side are joined; two that meet at a corner become separate
                // pieces.
                const int next[4][2] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
                for (const auto& q : next)
                    if (q[0] >= 0 && q[0] < cx && q[1] >= 0 && q[1] < cy && at(q[0], q[1]) == 1) {
                        at(q[0], q[1]) = piece;
                        stack.emplace_back(q[0], q[1]);
                    }
            }
            auto inPiece = [&](int i, int j) { return i >= 0 && i < cx && j >= 0 && j < cy && at(i, j) == piece; };
            // The piece's border as grid edges, counter-clockwise round it.
            std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> from;
            size_t edges = 0;
            for (const auto& [i, j] : cells) {
                // The sides run bottom, right, top, left, which keeps the cell on the left hand of
                // each edge, and open lists the neighbours in the same order. Two cells side by
                // side have three open sides each: six edges, with their common side in neither
                // set.
                const std::pair<std::pair<int, int>, std::pair<int, int>> sides[4] = {
                    {{i, j}, {i + 1, j}}, {{i + 1, j}, {i + 1, j + 1}}, {{i + 1, j + 1}, {i, j + 1}}, {{i, j + 1}, {i, j}}};
                const bool open[4] = {!inPiece(i, j - 1), !inPiece(i + 1, j), !inPiece(i, j + 1), !inPiece(i - 1, j)};
                for (int k = 0; k < 4; ++k)
                    if (open[k]) {
                        from[sides[k].first].push_back(sides[k].second);
                        ++edges;
                    }
            }
            bool single = true;
            // A grid point where two edges start is one where the piece touches itself, and the
            // trace could not tell which edge to follow.
            for (const auto& e : from) single = single && e.second.size() == 1;
            std::vector<std::pair<int, int>> loop;
            if (single) {
                const std::pair<int, int> start = from.begin()->first;
                std::pair<int, int> p = start;
                do {
                    loop.push_back(p);
                    // The lookup finds an entry at each step because cell borders are closed:
                    // where one open edge ends, another begins. The size limit in the loop
                    // condition ends the trace even if it should not come back to its start.
                    p = from[p].front();
                } while (p != start && loop.size() <= edges);
                // A trace shorter than the edge count means there is a second border, that is, a
                // hole. A ring of eight cells around one has 12 outer and 4 inner edges; the trace
                // finds 12 of 16, so the ring goes as rectangles.
                single = loop.size() == edges;
            }
            if (single) {
                Outline border;
                for (const auto& p : loop)
                    border.emplace_back(gx[static_cast<size_t>(p.first)], gy[static_cast<size_t>(p.second)]);
                Outline o = Corners(border);
                // An outline with more than 100 corners also falls through to the rectangles,
                // which have four corners each.
                if (o.size() <= 100) {
                    pieces.push_back(std::move(o));
                    continue;
                }
            }
            // Rectangles: each row's runs, a run stacked on the same run of
            // the rows above.
            std::vector<std::array<int, 4>> rects;  // i0, i1, j0, j1 (exclusive ends)
            for (int j = 0; j < cy; ++j)
                for (int i = 0; i < cx;) {
                    if (!inPiece(i, j)) {
                        ++i;
                        continue;
                    }
                    int e = i;
                    while (e < cx && inPiece(e, j)) ++e;
                    bool grown = false;
                    // A run extends a rectangle only if it has the same ends and the rectangle
                    // stops exactly at this row. The ring of eight cells gives one rectangle for
                    // the bottom row, two for the middle and one for the top: the top run matches
                    // the bottom's ends, but that rectangle stopped a row earlier.
                    for (auto& r : rects)
                        if (r[0] == i && r[1] == e && r[3] == j) {
                            r[3] = j + 1;
                            grown = true;
                            break;
                        }
                    if (!grown) rects.push_back({i, e, j, j + 1});
                    i = e;
                }
            for (const auto& r : rects) {
                const double x0 = gx[static_cast<size_t>(r[0])], x1 = gx[static_cast<size_t>(r[1])];
                const double y0 = gy[static_cast<size_t>(r[2])], y1 = gy[static_cast<size_t>(r[3])];
                pieces.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
            }
        }
}

// Coordinates closer than this count as equal in the slab method and in the alignment test.
constexpr double kSlabEps = 1e-6;

// Points closer than kSlabEps on a grid of their own, for matching shared edges.
std::pair<long long, long long> Key(double x, double y) { return {std::llround(x * 1e4), std::llround(y * 1e4)}; }

// The rest of any simple footprint: vertical slabs between the x of every
// footprint corner and area side. No corner lies inside a slab, so the
// footprint's edges that cross it run from side to side without meeting,
// and sorted by height they bound the floor in pairs (a trapezoid each); an
// area spanning the slab lies inside one trapezoid and cuts it into the part
// below and the part above. The cells are then joined: a shared piece of a
// slab line is inner, the rest of the cells' sides are the border, and each
// connected set of cells whose border is one loop turning one way goes as
// that outline; another (a hole, a touch at a corner) goes cell by cell.
// False with the problem when an area crosses the footprint's edge.
bool RestOfAnyFloor(const CZoneByAreaPolys& polys, std::vector<Outline>& pieces, std::string& problem) {
    // The outlines are added only in the last loop, so both false returns leave pieces empty.
    pieces.clear();
    const std::vector<double>& ox = polys.outlineX;
    const std::vector<double>& oy = polys.outlineY;
    const size_t n = ox.size();
    std::vector<double> lines(ox);
    for (const auto& a : polys.areas) lines.insert(lines.end(), {a.x0, a.x1});
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end(), [](double p, double q) { return std::fabs(p - q) <= kSlabEps; }),
                lines.end());
    struct Cell {
        Outline points;
        int line = 0;  // the slab's left line
    };
    std::vector<Cell> cells;
    // Points that coincide are merged first, which turns a slab end where two footprint edges meet
    // into a triangle's tip. Cells without area are then dropped: for an area standing on a level
    // lower edge, the part below it shrinks to two points and vanishes.
    auto addCell = [&](int line, Outline pts) {
        Outline clean;
        for (const auto& p : pts)
            if (clean.empty() || std::fabs(p.first - clean.back().first) > kSlabEps ||
                std::fabs(p.second - clean.back().second) > kSlabEps)
                clean.push_back(p);
        while (clean.size() > 1 && std::fabs(clean.front().first - clean.back().first) <= kSlabEps &&
               std::fabs(clean.front().second - clean.back().second) <= kSlabEps)
            clean.pop_back();
        // Twice the signed area, positive for a counter-clockwise cell. Keeping only positive
        // cells gives all of them the same turning direction, which the matching of shared sides
        // further down depends on.
        double twice = 0;
        for (size_t i = 0, j = clean.size() - 1; i < clean.size(); j = i++)
            twice += clean[j].first * clean[i].second - clean[i].first * clean[j].second;
        if (clean.size() >= 3 && twice > kSlabEps) cells.push_back({std::move(clean), line});
    };
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        const double xa = lines[k], xb = lines[k + 1], xm = (xa + xb) / 2;
        // The edges crossing the slab: their heights at both sides.
        struct Crossing {
            double ya, yb, ym;
        };
        std::vector<Crossing> crossings;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double x0 = ox[j], y0 = oy[j], x1 = ox[i], y1 = oy[i];
            // Upright edges lie on a slab line and bound nothing from above or below. Every
            // corner's x is a slab line, so an edge that remains spans the slab from side to side.
            if (std::fabs(x1 - x0) <= kSlabEps || std::min(x0, x1) > xa + kSlabEps || std::max(x0, x1) < xb - kSlabEps) continue;
            auto at = [&](double x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
            crossings.push_back({at(xa), at(xb), at(xm)});
        }
        // Sorted by the height in the middle because two edges may meet at a side of the slab,
        // where their heights are equal and give no order.
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) { return p.ym < q.ym; });
        if (crossings.size() % 2 != 0) {
            problem = "The footprint's outline is not a simple polygon.\n";
            return false;
        }
        for (size_t t = 0; t + 1 < crossings.size(); t += 2) {
            const Crossing lo = crossings[t], hi = crossings[t + 1];
            std::vector<const CZoneByAreaPolys::Area*> inside;
            for (const auto& a : polys.areas) {
                if (a.x0 > xa + kSlabEps || a.x1 < xb - kSlabEps) continue;
                // An area wholly below or above this trapezoid belongs to another pair of edges in
                // the same slab.
                if (a.y1 <= std::min(lo.ya, lo.yb) + kSlabEps || a.y0 >= std::max(hi.ya, hi.yb) - kSlabEps) continue;
                // The area has to clear the highest point of the lower edge and the lowest point
                // of the upper one. With a lower edge rising from 0 to 2 across the slab, an area
                // whose bottom is at 1 is refused, because the edge cuts off one of its corners.
                if (a.y0 < std::max(lo.ya, lo.yb) - kSlabEps || a.y1 > std::min(hi.ya, hi.yb) + kSlabEps) {
                    char line[120];
                    std::snprintf(line, sizeof line, "Activity area %d does not lie inside the footprint.\n",
                                  a.element + 1);
                    problem = line;
                    return false;
                }
                inside.push_back(&a);
            }
            std::sort(inside.begin(), inside.end(), [](const auto* p, const auto* q) { return p->y0 < q->y0; });
            // From the lower edge up: below each area, then above the last.
            double ba = lo.ya, bb = lo.yb;
            for (const auto* a : inside) {
                addCell(static_cast<int>(k), {{xa, ba}, {xb, bb}, {xb, a->y0}, {xa, a->y0}});
                // The next cell starts at the flat top of this area; only the first one has the
                // footprint's possibly slanted edge as its bottom.
                ba = bb = a->y1;
            }
            addCell(static_cast<int>(k), {{xa, ba}, {xb, bb}, {xb, hi.yb}, {xa, hi.ya}});
        }
    }
    // The cells' sides on each slab line split at every corner on that line,
    // so shared pieces match end for end.
    std::map<int, std::vector<double>> cuts;
    // A cell's points lie on its slab's left or right line, so a point not on the left one is on
    // the next.
    auto lineOf = [&](const Cell& c, double x) {
        return std::fabs(x - lines[static_cast<size_t>(c.line)]) <= kSlabEps ? c.line : c.line + 1;
    };
    for (const Cell& c : cells)
        for (const auto& p : c.points) cuts[lineOf(c, p.first)].push_back(p.second);
    struct Edge {
        std::pair<double, double> from, to;
        size_t cell;
    };
    std::vector<Edge> edges;
    for (size_t ci = 0; ci < cells.size(); ++ci) {
        const Outline& pts = cells[ci].points;
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto a = pts[i], b = pts[(i + 1) % pts.size()];
            if (std::fabs(a.first - b.first) > kSlabEps) {
                edges.push_back({a, b, ci});
                continue;
            }
            // The heights between the ends are sorted in the direction of travel. A side from 0 up
            // to 6 with other corners at 2 and 4 becomes 0 to 2, 2 to 4 and 4 to 6; a side going
            // down gets them in reverse.
            std::vector<double> ys{a.second};
            for (double y : cuts[lineOf(cells[ci], a.first)])
                if (y > std::min(a.second, b.second) + kSlabEps && y < std::max(a.second, b.second) - kSlabEps) ys.push_back(y);
            ys.push_back(b.second);
            if (b.second > a.second) std::sort(ys.begin() + 1, ys.end() - 1);
            else std::sort(ys.begin() + 1, ys.end() - 1, std::greater<double>());
            // A height that several cells put into cuts gives an edge of no length here. Its
            // reverse has the same key as itself, so it is found below as inner and stays out of
            // the border.
            for (size_t m = 0; m + 1 < ys.size(); ++m) edges.push_back({{a.first, ys[m]}, {a.first, ys[m + 1]}, ci});
        }
    }
    // Inner pieces: an edge met the other way round; they join their cells.
    std::vector<size_t> group(cells.size());
    // Each cell starts as its own group; root follows the links to a group's representative and
    // shortens the path on the way.
    for (size_t i = 0; i < group.size(); ++i) group[i] = i;
    auto root = [&](size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    std::map<std::pair<std::pair<long long, long long>, std::pair<long long, long long>>, size_t> byEnds;
    for (size_t e = 0; e < edges.size(); ++e)
        byEnds.emplace(std::make_pair(Key(edges[e].from.first, edges[e].from.second),
                                      Key(edges[e].to.first, edges[e].to.second)),
                       e);
    std::vector<bool> inner(edges.size(), false);
    for (size_t e = 0; e < edges.size(); ++e) {
        // Since all cells turn the same way, a shared piece is walked upwards by one and downwards
        // by the other: (5,0) to (5,3) in the left cell is (5,3) to (5,0) in the right. Comparing
        // rounded keys hides small differences in the computed heights.
        const auto back = byEnds.find(std::make_pair(Key(edges[e].to.first, edges[e].to.second),
                                                     Key(edges[e].from.first, edges[e].from.second)));
        if (back == byEnds.end()) continue;
        inner[e] = true;
        group[root(edges[e].cell)] = root(edges[back->second].cell);
    }
    // The groups are gathered only after all joins are made, because root may change with each
    // join.
    std::map<size_t, std::vector<size_t>> members, border;
    for (size_t c = 0; c < cells.size(); ++c) members[root(c)].push_back(c);
    for (size_t e = 0; e < edges.size(); ++e)
        if (!inner[e]) border[root(edges[e].cell)].push_back(e);
    for (const auto& [g, cellList] : members) {
        const std::vector<size_t>& own = border[g];
        std::map<std::pair<long long, long long>, std::vector<size_t>> from;
        for (size_t e : own) from[Key(edges[e].from.first, edges[e].from.second)].push_back(e);
        bool single = !own.empty();
        for (const auto& f : from) single = single && f.second.size() == 1;
        Outline loop;
        if (single) {
            size_t e = own.front();
            do {
                loop.push_back(edges[e].from);
                const auto next = from.find(Key(edges[e].to.first, edges[e].to.second));
                if (next == from.end()) {
                    single = false;
                    break;
                }
                e = next->second.front();
            } while (e != own.front() && loop.size() <= own.size());
            // As with the grid, a closed walk that leaves border edges over means a hole, and the
            // group goes cell by cell.
            single = single && loop.size() == own.size();
        }
        if (single) {
            Outline corners = Corners(loop);
            if (corners.size() >= 3 && corners.size() <= 100) {
                pieces.push_back(std::move(corners));
                continue;
            }
        }
        for (size_t c : cellList) pieces.push_back(cells[c].points);
    }
    return true;
}

// The rest of the floor around the areas, as custom-zone outlines; false
// with the problem when it cannot be cut.
bool RestOfFloor(const CZoneByAreaPolys& polys, std::vector<Outline>& pieces, std::string& problem) {
    // An edge is aligned when its x or its y stays the same within the tolerance; one slanted edge
    // sends the whole footprint to the slab method. Only that method can fail, so problem stays as
    // it was for an aligned footprint.
    const std::vector<double>& ox = polys.outlineX;
    const std::vector<double>& oy = polys.outlineY;
    bool aligned = true;
    for (size_t i = 0, j = ox.size() - 1; i < ox.size(); j = i++)
        aligned = aligned && (std::fabs(ox[i] - ox[j]) <= kSlabEps || std::fabs(oy[i] - oy[j]) <= kSlabEps);
    if (!aligned) return RestOfAnyFloor(polys, pieces, problem);
    RestOfAlignedFloor(polys, pieces);
    return true;
}

}  // namespace

// The first pattern that matches decides, so the order of the list matters. "S1 North" with the
// prefix "S2 " and the pattern "S# " loses three characters and becomes "S2 North". Without a
// match the prefix is put in front of the whole text, and an empty text stays empty.
std::string ZIV_ReplaceStringPrefix(const std::string& text, const std::string& prefix,
                                    const std::vector<std::string>& patterns) {
    if (text.empty()) return std::string();
    for (const std::string& p : patterns)
        if (!p.empty() && PatternMatches(text, p)) return prefix + text.substr(p.size());
    return prefix + text;
}

// A trial run of the checks and the cutting that ZIV_InstallZoneByActivityAreaInputs does before
// it changes objects; the outlines are thrown away. Returns 1 when the input can be used, else 0
// with the reasons in problems.
int ZIV_ZoneByActivityAreaInputsOK(std::string& problems) {
    CZoneByAreaPolys polys;
    if (!Collect(polys, problems)) return 0;
    std::vector<Outline> rest;
    return RestOfFloor(polys, rest, problems) ? 1 : 0;
}

// Replaces the active shell's custom zones with one for each activity area and one for each piece
// of the remaining floor. The input, the active shell and the cutting are checked before the first
// deletion, so a refusal at those points leaves the project as it was.
int ZIV_InstallZoneByActivityAreaInputs(CZoneByAreaPolys& polys, std::string& problems) {
    if (!Collect(polys, problems)) return 0;
    const int shell = ZIV_GetDBComponentID("ShellWiz"), zone = ZIV_GetDBComponentID("CustomZone");
    const int active = ZIV_GetActiveObjectIndex(shell);
    int error = 0;
    const char* shellName = active >= 0 ? ZIV_GetObject(shell, &error, active) : nullptr;
    if (!shellName) {
        problems = "No shell is active.\n";
        return 0;
    }
    // Copied, because the pointer comes from the library and objects are deleted and created
    // before the name is last used.
    const std::string owner = shellName;
    const long verts = Id("CustomZone:NumVerts"), xs = Id("CustomZone:X"), ys = Id("CustomZone:Y");
    // The rest of the floor, when the areas leave any; refused before
    // anything changes when it cannot be outlined.
    std::vector<Outline> rest;
    if (!RestOfFloor(polys, rest, problems)) return 0;
    // The shell's earlier custom zones go first (from the last).
    for (int n = ZIV_GetNumChildren(shell, active, 0, zone); n >= 1; --n) {
        // Child numbers count from 1. Going down from the last leaves the numbers of the children
        // still to be deleted unchanged.
        const int child = ZIV_GetChildObjectIndex(shell, active, zone, n);
        if (child >= 0) ZIV_DeleteObject(zone, child);
    }
    // Identifiers are the class number times 1,000,000 plus the property's part, the same factor
    // as kClassFactor.
    const long parent = static_cast<long>(zone) * 1000000 + ORLIMO_PSEUDO_PARENT;
    for (const auto& a : polys.areas) {
        char name[96];
        // The number is the area's element plus 1 and not a running count: areas in elements 0 and
        // 2 are named "Area 1" and "Area 3", matching the numbers in the problem texts.
        std::snprintf(name, sizeof name, "%s Area %d", owner.c_str(), a.element + 1);
        if (!ZIV_CreateObject(zone, name)) {
            problems = std::string("The custom zone '") + name + "' could not be created.\n";
            return 0;
        }
        // The second argument goes with the type behind the pointer: 3 for text, 1 for float, 0
        // for int. Changing a variable's type means changing this code as well.
        ZIV_SetBDData(parent, 3, owner.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
        int four = 4;
        ZIV_SetBDData(verts, 0, &four, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        // Converted to float because the values are passed by address and type 1 is written from a
        // float. The corners go counter-clockwise from the lower left, the direction the remaining
        // pieces have too.
        const float cx[4] = {float(a.x0), float(a.x1), float(a.x1), float(a.x0)};
        const float cy[4] = {float(a.y0), float(a.y0), float(a.y1), float(a.y1)};
        for (int k = 0; k < 4; ++k) {
            ZIV_SetBDData(xs + k, 1, &cx[k], 0, -1, ORLIMO_STATUS_USER_DEFINED);
            ZIV_SetBDData(ys + k, 1, &cy[k], 0, -1, ORLIMO_STATUS_USER_DEFINED);
        }
    }
    for (size_t r = 0; r < rest.size(); ++r) {
        // A single piece is named "Rest" without a number; several are numbered from 1.
        const std::string name = owner + (rest.size() == 1 ? " Rest" : " Rest " + std::to_string(r + 1));
        if (!ZIV_CreateObject(zone, name.c_str())) {
            problems = "The custom zone '" + name + "' could not be created.\n";
            return 0;
        }
        ZIV_SetBDData(parent, 3, owner.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
        const int count = static_cast<int>(rest[r].size());
        ZIV_SetBDData(verts, 0, &count, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        // The count is at most 100, since both cutting methods replace longer outlines with
        // rectangles or cells. Vertex k is written at the property's identifier plus k.
        for (int k = 0; k < count; ++k) {
            const float x = static_cast<float>(rest[r][static_cast<size_t>(k)].first);
            const float y = static_cast<float>(rest[r][static_cast<size_t>(k)].second);
            ZIV_SetBDData(xs + k, 1, &x, 0, -1, ORLIMO_STATUS_USER_DEFINED);
            ZIV_SetBDData(ys + k, 1, &y, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        }
    }
    // The index taken at the start still fits, as the deletions and creations above are all in the
    // zone class.
    ZIV_SetActiveObjectIndex(shell, active);
    return 1;
}

// Judges one character without its position, so signs pass anywhere and "3-4" is accepted
// character by character. Bit 2 of flags adds the characters of real numbers: '.' gives 0 with
// flags 1 and 1 with flags 3.
int ZIV_IsNumericChar(int c, int flags) {
    if (c >= '0' && c <= '9') return 1;
    if (c == '-' || c == '+') return 1;
    if ((flags & 2) && (c == '.' || c == 'e' || c == 'E')) return 1;
    return 0;
}

// Reads the number at the start and ignores the rest: "12abc" gives 12. Null, text without a
// leading number and a value too large for long all give 0, which a caller cannot tell from a real
// 0.
long ZIV_StringToLong(const char* text) {
    if (!text) return 0;
    std::istringstream in(text);
    // The classic locale keeps digit grouping from the program's global locale out of the reading.
    in.imbue(std::locale::classic());
    long v = 0;
    return in >> v ? v : 0;
}

// Always takes the point as decimal sign, so "1.5" gives 1.5 under any global locale while "1,5"
// stops at the comma and gives 1. Unreadable text gives 0.
float ZIV_StringToFloat(const char* text) {
    if (!text) return 0;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    // Reading as double and refusing magnitudes above 3.0e38, just under the largest float, keeps
    // the conversion below in range.
    if (!(in >> v) || !std::isfinite(v) || std::fabs(v) > 3.0e38) return 0;
    return static_cast<float>(v);
}
