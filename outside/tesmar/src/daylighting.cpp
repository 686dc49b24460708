// The daylighting defaults of a space (CKelvoBaseClass::CalcDaylighting):
// daylit areas from the space's windows and skylights on the geometry
// records of the data model, their union's area, and the space's
// DAYLIGHTING, LIGHT-REF-POINT1 and ZONE-FRACTION1.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "cindrel/model.h"
#include "extora/extora.h"
#include "tesmar/tesmar.h"

namespace {

using P2 = std::pair<double, double>;
using Poly = std::vector<P2>;

// A point in feet in the building's coordinates. DaylightSpace converts metric heights to feet
// before combining them with such points.
struct V3 {
    double x = 0, y = 0, z = 0;
};

// Turns a flat x, y, z list into points. A single coordinate that is not finite discards the whole
// record, and a leftover of one or two numbers is ignored. Callers reject an empty result by their
// test for fewer than 3 points.
std::vector<V3> Record(const cindrel::Model& m, int ref, int item) {
    const std::vector<float> t = m.Geometry(ref, item);
    std::vector<V3> out;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        if (!std::isfinite(t[i]) || !std::isfinite(t[i + 1]) || !std::isfinite(t[i + 2])) return {};
        out.push_back({t[i], t[i + 1], t[i + 2]});
    }
    return out;
}

// The unit normal's z of a polygon (Newell), 0 for a degenerate one.
double NormalZ(const std::vector<V3>& p) {
    // Sums over all edges, so a concave or slightly warped polygon still gets a usable direction.
    // A unit square listed counterclockwise from above gives nz = 2 and length 2, hence 1; listed
    // the other way it gives -1.
    double nx = 0, ny = 0, nz = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const V3& a = p[i];
        const V3& b = p[(i + 1) % p.size()];
        nx += (a.y - b.y) * (a.z + b.z);
        ny += (a.z - b.z) * (a.x + b.x);
        nz += (a.x - b.x) * (a.y + b.y);
    }
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    return len > 0 ? nz / len : 0;
}

// The shoelace sum with its sign dropped, so the direction of listing does not matter. A 2 by 3
// rectangle sums to 12 and returns 6; an empty polygon returns 0.
double Area(const Poly& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const P2& u = p[i];
        const P2& v = p[(i + 1) % p.size()];
        a += u.first * v.second - v.first * u.second;
    }
    return std::fabs(a) / 2;
}

// The subject polygon (any simple polygon) clipped by a convex polygon.
Poly Clip(const Poly& subject, Poly clip) {
    // A clip polygon without area has no inside, so nothing can remain.
    if (Area(clip) <= 0) return {};
    // The clip polygon counterclockwise.
    double s = 0;
    for (std::size_t i = 0; i < clip.size(); ++i)
        s += clip[i].first * clip[(i + 1) % clip.size()].second - clip[(i + 1) % clip.size()].first * clip[i].second;
    // The test below treats the left of each edge as inside, which holds only for a
    // counterclockwise polygon.
    if (s < 0) std::reverse(clip.begin(), clip.end());
    Poly out = subject;
    // Cuts by one clip edge at a time (Sutherland-Hodgman), each pass working on the result of the
    // one before. This is why the clip polygon must be convex. A concave subject may come out as
    // pieces joined by zero-width bridges, which add no area.
    for (std::size_t e = 0; e < clip.size() && !out.empty(); ++e) {
        const P2 a = clip[e], b = clip[(e + 1) % clip.size()];
        auto side = [&](const P2& p) { return (b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first); };
        Poly in = out;
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            const P2 p = in[i], q = in[(i + 1) % in.size()];
            const double sp = side(p), sq = side(q);
            // Points exactly on the edge count as inside, so shapes that share a border keep their
            // corners.
            if (sp >= 0) out.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                // The two sides differ in sign, so the divisor cannot be 0. With sp = 3 and sq =
                // -1 the crossing lies at t = 0.75 of the way from p to q.
                const double t = sp / (sp - sq);
                out.push_back({p.first + t * (q.first - p.first), p.second + t * (q.second - p.second)});
            }
        }
    }
    return out;
}

// One window's or skylight's lit floor area, already clipped to the space's outline.
struct DaylitArea {
    Poly polygon;
    // 0 for a wall window and 2 for a skylight; the value is handed out through the kinds list.
    int kind = 0;
    P2 point;  // where its reference point goes
};

// Reads a number and reports through ok whether one was really set. A missing keyword, an unset
// value and a reserved word all give 0 with ok false, so a caller that ignores ok works with 0.
float Number(const cindrel::Model& m, int ref, int k, int e, bool& ok) {
    ok = false;
    if (k <= 0) return 0;
    const cindrel::Value v = m.Get(ref, k, e);
    if (v.status == 0 || cindrel::ReservedKindOf(v.word) != cindrel::kReservedNone) return 0;
    ok = true;
    return v.number;
}

}  // namespace

// Two 2 by 2 squares at (0,0) and (1,1) give the heights 0, 1, 2 and 3 and slab lengths 2, 3 and
// 2, so the result is 7, which is 4 + 4 less the shared 1.
double CKelvoBaseClass::UnionArea(const std::vector<std::vector<std::pair<double, double>>>& polygons) {
    // Between two neighbouring critical heights (vertices and crossings of
    // edges) each cross-section's length is linear in y, so the midpoint's
    // length times the slab's height is exact.
    struct Edge {
        P2 a, b;
    };
    std::vector<Edge> edges;
    std::vector<double> ys;
    for (const auto& p : polygons) {
        // Skipped here and again in the slab loop; the two tests must agree, or a slab would meet
        // edges whose heights were never collected.
        if (p.size() < 3) continue;
        for (std::size_t i = 0; i < p.size(); ++i) {
            edges.push_back({p[i], p[(i + 1) % p.size()]});
            ys.push_back(p[i].second);
        }
    }
    // Compares each pair of edges, so the work grows with the square of their number.
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const P2 p = edges[i].a, r = {edges[i].b.first - p.first, edges[i].b.second - p.second};
            const P2 q = edges[j].a, s = {edges[j].b.first - q.first, edges[j].b.second - q.second};
            const double den = r.first * s.second - r.second * s.first;
            // Parallel edges need no extra height: where they overlap, the overlap begins and ends
            // at vertices that are already listed.
            if (std::fabs(den) < 1e-12) continue;
            const double t = ((q.first - p.first) * s.second - (q.second - p.second) * s.first) / den;
            const double u = ((q.first - p.first) * r.second - (q.second - p.second) * r.first) / den;
            // Strictly inside both edges, because a meeting at an end point is a vertex and
            // already in the list.
            if (t > 0 && t < 1 && u > 0 && u < 1) ys.push_back(p.second + t * r.second);
        }
    std::sort(ys.begin(), ys.end());
    // Removes exact duplicates only. Heights that differ by rounding leave a very thin slab, which
    // adds next to nothing.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    double total = 0;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const double y = (ys[k] + ys[k + 1]) / 2, h = ys[k + 1] - ys[k];
        if (h <= 0) continue;
        std::vector<P2> spans;
        for (const auto& p : polygons) {
            if (p.size() < 3) continue;
            std::vector<double> xs;
            for (std::size_t i = 0; i < p.size(); ++i) {
                const P2 a = p[i], b = p[(i + 1) % p.size()];
                // Counts an edge only if its ends lie on different sides of y, so a level edge is
                // left out and the division never meets a zero height difference.
                if ((a.second <= y) != (b.second <= y)) xs.push_back(a.first + (y - a.second) / (b.second - a.second) * (b.first - a.first));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up as entry and exit, so a concave polygon can yield several
            // spans at one height.
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) spans.push_back({xs[i], xs[i + 1]});
        }
        std::sort(spans.begin(), spans.end());
        double length = 0, from = 0, to = 0;
        bool open = false;
        for (const P2& s : spans) {
            // Merges the sorted spans so that overlaps count once: [0,4], [3,6] and [8,9] give 6 +
            // 1 = 7.
            if (!open || s.first > to) {
                if (open) length += to - from;
                from = s.first;
                to = s.second;
                open = true;
            } else {
                to = std::max(to, s.second);
            }
        }
        // The loop adds a run only when the next one begins, so the last run has to be added here.
        if (open) length += to - from;
        total += length * h;
    }
    return total;
}

namespace {

// The lighting controls an installation stores beside the daylit area.
struct Controls {
    int type = 0;  // 1 continuous, 2 stepped, 3 continuous/off
    // InstallDEERDaylighting_Space overwrites every field, so these defaults matter only to
    // another user of the struct. The set point is in footcandles; metric models get it converted
    // to lux.
    float steps = 1, setPoint = 50, minPower = 0.3f, minLight = 0.2f;
};

// The daylighting of a space from its side-lit areas (side) and its
// skylights (top): the union's area, -1 without geometry, -2 without a
// window of those kinds. The values go into the space when it has some area
// (always when controls is null, the defaulting's way).
double DaylightSpace(int space, bool side, bool top, int evalFlag, int status, const Controls* controls,
                     std::vector<float>& x, std::vector<float>& y, std::vector<int>& kinds) {
    // Emptied before any test, so that no early return leaves polygons of a previous call behind.
    x.clear();
    y.clear();
    kinds.clear();
    cindrel::Model* m = cindrel::CurrentModel();
    if (m == nullptr) return -1;
    const int cSpace = m->CommandIndex("SPACE"), cFloor = m->CommandIndex("FLOOR");
    const int cWall = m->CommandIndex("EXTERIOR-WALL"), cWin = m->CommandIndex("WINDOW");
    if (cSpace <= 0 || cWall <= 0 || cWin <= 0) return -1;
    int ref = space;
    // The argument may be a component reference or a zero-based position among the spaces. With
    // the first space at reference 40, a 2 that is not itself a space's reference means 42. A
    // number that already refers to a space is taken as the reference.
    if (m->CommandOfReference(ref) != cSpace) ref = m->tables().command(cSpace).firstReference + space;
    if (space < 0 || m->CommandOfReference(ref) != cSpace) return -1;
    const int set = m->ComponentSet(ref);
    // Keywords of the space are looked up in its own component set, those of other commands in set
    // 1.
    auto K = [&](int command, const char* name) { return m->KeywordIndex(command, name, command == cSpace ? set : 1); };
    // The outline (building plan coordinates, at the floor level) and the height.
    const std::vector<V3> outline3 = Record(*m, ref, 0);
    bool ok = false;
    double height = Number(*m, ref, K(cSpace, "HEIGHT"), 0, ok);
    const int floor = m->Parent(ref);
    // The space's own height comes first, then the floor's SPACE-HEIGHT, then its FLOOR-HEIGHT; a
    // value of 0 or below counts as missing.
    if ((!ok || height <= 0) && floor > 0 && m->CommandOfReference(floor) == cFloor) {
        height = Number(*m, floor, K(cFloor, "SPACE-HEIGHT"), 0, ok);
        if (!ok || height <= 0) height = Number(*m, floor, K(cFloor, "FLOOR-HEIGHT"), 0, ok);
    }
    // Written as a negated comparison so that a height that is not a number is refused as well.
    if (outline3.size() < 3 || !(height > 0)) return -1;
    const bool metric = m->InputUnits() != 0;
    // The lengths below, such as the window's 2 on each side, are in feet, so a metric height has
    // to be converted before it is used.
    if (metric) height /= 0.3048;
    // Window heads are measured from this level, taken from the outline's first vertex.
    const double floorZ = outline3[0].z;
    Poly outline;
    for (const V3& v : outline3) outline.push_back({v.x, v.y});
    std::vector<DaylitArea> areas;
    // Kept apart from the areas list, so that a space without matching windows (-2) differs from
    // one whose windows light no floor (0).
    bool anyWindow = false;
    for (int wall : m->Children(ref, cWall)) {
        const std::vector<V3> w = Record(*m, wall, 0);
        if (w.size() < 3) continue;
        const double nz = NormalZ(w);
        for (int win : m->Children(wall, cWin)) {
            std::vector<V3> g = Record(*m, win, 1);
            // Item 1 of the window's geometry is preferred, with item 0 as the fallback when item
            // 1 holds no polygon.
            if (g.size() < 3) g = Record(*m, win, 0);
            if (g.size() < 3) continue;
            // The square root of 0.5 is the cosine of 45 degrees: a surface whose normal points up
            // within 45 degrees of vertical makes its windows skylights.
            const bool skylight = nz > std::sqrt(0.5);
            // Windows in surfaces that face mostly downwards pass this filter whatever the flags
            // are. They count as windows below but then reach the last branch and light nothing.
            if (skylight ? !top : (nz > -std::sqrt(0.5) && !side)) continue;
            anyWindow = true;
            DaylitArea area;
            if (skylight) {
                // A skylight: its footprint grown by 0.7 of the height.
                double x0 = g[0].x, x1 = g[0].x, y0 = g[0].y, y1 = g[0].y;
                for (const V3& v : g) {
                    x0 = std::min(x0, v.x);
                    x1 = std::max(x1, v.x);
                    y0 = std::min(y0, v.y);
                    y1 = std::max(y1, v.y);
                }
                // Grows the bounding box on all four sides, parallel to the building's axes. With
                // a height of 10, a 4 by 4 skylight covers 18 by 18 before clipping.
                const double grow = 0.7 * height;
                area.kind = 2;
                area.polygon = Clip(outline, {{x0 - grow, y0 - grow}, {x1 + grow, y0 - grow}, {x1 + grow, y1 + grow}, {x0 - grow, y1 + grow}});
                area.point = {(x0 + x1) / 2, (y0 + y1) / 2};
            } else if (nz > -std::sqrt(0.5)) {
                // A window of a wall: the wall's bottom edge and the way in.
                // The bottom edge: the side between the two lowest corners,
                // taken in the polygon's own order (counterclockwise seen
                // from outside, so the room lies to its left).
                double low = w[0].z;
                for (const V3& v : w) low = std::min(low, v.z);
                V3 a = w[0], b = w[1];
                bool found = false;
                for (std::size_t i = 0; i < w.size() && !found; ++i) {
                    const V3& p = w[i];
                    const V3& q = w[(i + 1) % w.size()];
                    // Takes the first edge whose two ends are both at the lowest level and which
                    // has some length in plan. Its direction decides which way is inwards.
                    if (std::fabs(p.z - low) < 1e-4 && std::fabs(q.z - low) < 1e-4 && std::hypot(q.x - p.x, q.y - p.y) > 0) {
                        a = p;
                        b = q;
                        found = true;
                    }
                }
                // A wall that touches its lowest level at a single corner has no such edge, so its
                // windows light no area.
                if (!found) continue;
                const double ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
                if (!(length > 0)) continue;
                const double ux = ex / length, uy = ey / length;
                // The outward normal of a wall listed counterclockwise from
                // outside lies to the right of its bottom edge; inwards is left.
                const double ix = -uy, iy = ux;
                // Projects the window onto the bottom edge: tmin and tmax are its ends along the
                // wall, head its highest point above the floor.
                double tmin = 1e30, tmax = -1e30, head = -1e30;
                for (const V3& v : g) {
                    const double t = (v.x - a.x) * ux + (v.y - a.y) * uy;
                    tmin = std::min(tmin, t);
                    tmax = std::max(tmax, t);
                    head = std::max(head, v.z - floorZ);
                }
                if (!(head > 0)) continue;
                // Adds 2 feet on each side without leaving the wall. On a wall 20 long a window
                // from 5 to 9 gives 3 to 11, and one from 1 to 5 gives 0 to 7.
                const double t0 = std::max(0.0, tmin - 2), t1 = std::min(length, tmax + 2);
                if (!(t1 > t0)) continue;
                // The lit rectangle reaches as far into the room as the window's head is high: 3
                // to 11 with a head of 7 is 8 by 7, or 56 square feet before clipping.
                const Poly rect = {{a.x + ux * t0, a.y + uy * t0},
                                   {a.x + ux * t1, a.y + uy * t1},
                                   {a.x + ux * t1 + ix * head, a.y + uy * t1 + iy * head},
                                   {a.x + ux * t0 + ix * head, a.y + uy * t0 + iy * head}};
                area.kind = 0;
                area.polygon = Clip(outline, rect);
                // The reference point lies halfway along the rectangle and two thirds of its depth
                // into the room, at about 4.67 for a head of 7. It comes from the unclipped
                // rectangle.
                const double mid = (t0 + t1) / 2, in = head * 2 / 3;
                area.point = {a.x + ux * mid + ix * in, a.y + uy * mid + iy * in};
            } else {
                continue;
            }
            // Clipping may leave nothing or a shape without area; dropping those here means that
            // each stored area can be exported and compared.
            if (area.polygon.size() >= 3 && Area(area.polygon) > 0) areas.push_back(std::move(area));
        }
    }
    if (!anyWindow) return -2;
    std::vector<Poly> polygons;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        polygons.push_back(areas[i].polygon);
        // A strict comparison, so the first of several equally large areas supplies the reference
        // point.
        if (Area(areas[i].polygon) > Area(areas[largest].polygon)) largest = i;
        for (std::size_t v = 0; v < areas[i].polygon.size(); ++v) {
            x.push_back(static_cast<float>(areas[i].polygon[v].first));
            y.push_back(static_cast<float>(areas[i].polygon[v].second));
            // The flat lists carry no polygon lengths. The kind at a polygon's first vertex and -1
            // at the others mark where each begins: a window and a skylight of four corners each
            // give 0, -1, -1, -1, 2, -1, -1, -1.
            kinds.push_back(v == 0 ? areas[i].kind : -1);
        }
    }
    const double daylit = CKelvoBaseClass::UnionArea(polygons);
    // With no lit area nothing is written to the space, whether or not controls were given, and
    // the result is 0. The code below relies on this when it indexes the largest area.
    if (areas.empty()) return daylit;
    // The reference point in the space's own coordinates: from its outline's
    // first vertex (its origin's place in the building is unknown here),
    // turned back by the floor's and the space's azimuths.
    double azimuth = Number(*m, ref, K(cSpace, "AZIMUTH"), 0, ok);
    // An azimuth that is not set adds 0, which is why ok is not looked at here.
    if (floor > 0 && m->CommandOfReference(floor) == cFloor) azimuth += Number(*m, floor, K(cFloor, "AZIMUTH"), 0, ok);
    const double rad = azimuth * 3.14159265358979323846 / 180;
    // The outline's first vertex is the space's origin plus its first local
    // vertex turned; the local vertex comes from its shape.
    double lx0 = 0, ly0 = 0;
    const int shape = K(cSpace, "POLYGON");
    if (shape > 0) {
        const cindrel::Value pv = m->Get(ref, shape, 0);
        const auto& tb = m->tables();
        // The stored word is used as a symbol number, so its range is checked before the symbol
        // table is read.
        if (pv.status != 0 && pv.word > 0 && pv.word <= tb.symbolCounts()[0]) {
            const int poly = tb.symbol(pv.word).reference;
            const int cPoly = m->CommandIndex("POLYGON");
            if (poly > 0 && m->CommandOfReference(poly) == cPoly) {
                const int v1 = m->KeywordIndex(cPoly, "V1");
                bool okx = false, oky = false;
                const float px = Number(*m, poly, v1, 0, okx), py = Number(*m, poly, v1, 1, oky);
                const int shapeKw = K(cSpace, "SHAPE");
                const cindrel::Value sv = m->Get(ref, shapeKw, 0);
                const bool isPolygon = sv.status != 0 && sv.word > 0 && sv.word <= tb.symbolCounts()[0] && tb.symbol(sv.word).value == 2;
                // Otherwise the local vertex stays at (0, 0), and the outline's first vertex is
                // itself taken as the space's origin.
                if (isPolygon && okx && oky) {
                    lx0 = metric ? px / 0.3048 : px;
                    ly0 = metric ? py / 0.3048 : py;
                }
            }
        }
    }
    const double c = std::cos(rad), s = std::sin(rad);
    // Building = origin + R(l), R(l) = (lx c + ly s, -lx s + ly c).
    const double ox = outline[0].first - (lx0 * c + ly0 * s), oy = outline[0].second - (-lx0 * s + ly0 * c);
    const double dx = areas[largest].point.first - ox, dy = areas[largest].point.second - oy;
    // The inverse of the turn given above. With an azimuth of 90 degrees, an offset of (0, -5) in
    // the building becomes (5, 0) in the space.
    const double px = dx * c - dy * s, py = dx * s + dy * c;
    const double floorArea = Area(outline);
    const double unit = metric ? 0.3048 : 1.0;
    // The point is placed 2.5 feet above the floor, which is stored as 0.762 in a metric model.
    // The coordinates are turned back into the model's input units as well.
    const float point[3] = {static_cast<float>(px * unit), static_cast<float>(py * unit), static_cast<float>(2.5 * unit)};
    // Held to 1 at most, since rounding could push the union just past the floor area. A lit area
    // of 56 on a floor of 400 gives 0.14.
    const float fraction = static_cast<float>(floorArea > 0 ? std::min(1.0, daylit / floorArea) : 0.0);
    const int kDay = K(cSpace, "DAYLIGHTING"), kPoint = K(cSpace, "LIGHT-REF-POINT1"), kFraction = K(cSpace, "ZONE-FRACTION1");
    if (kDay > 0) {
        const std::int32_t yes = m->EnumSymbol(m->tables().keyword(kDay).symbolType, "YES");
        VetraSetData(cSpace, kDay, &yes, ref, 0, evalFlag, 0, status, 0, 0, 0, 0, 1, 1, 1);
    }
    // The coordinates are elements 0 to 2 of one keyword. Numbers are passed with a 1 in the tenth
    // argument where the symbol values have a 0; keep this difference when adding a value.
    for (int e = 0; e < 3 && kPoint > 0; ++e) VetraSetData(cSpace, kPoint, &point[e], ref, 0, evalFlag, e, status, 0, 1, 0, 0, 1, 1, 1);
    if (kFraction > 0) VetraSetData(cSpace, kFraction, &fraction, ref, 0, evalFlag, 0, status, 0, 1, 0, 0, 1, 1, 1);
    if (controls) {
        // A keyword or symbol that the model does not know is passed over silently, so the
        // remaining settings are still stored.
        auto symbol = [&](const char* keyword, const char* text) {
            const int k = K(cSpace, keyword);
            if (k <= 0) return;
            const std::int32_t v = m->EnumSymbol(m->tables().keyword(k).symbolType, text);
            if (v > 0) VetraSetData(cSpace, k, &v, ref, 0, evalFlag, 0, status, 0, 0, 0, 0, 1, 1, 1);
        };
        auto number = [&](const char* keyword, float v) {
            const int k = K(cSpace, keyword);
            if (k > 0) VetraSetData(cSpace, k, &v, ref, 0, evalFlag, 0, status, 0, 1, 0, 0, 1, 1, 1);
        };
        // Rounded only to choose the method name: 1.6 picks the two-level switch, while
        // LIGHT-CTRL-STEPS still receives 1.6.
        const int steps = static_cast<int>(std::lround(controls->steps));
        // A type other than 1, 2 or 3 leaves the control type and method as they are; the numbers
        // below are written in any case.
        if (controls->type == 1) {
            symbol("LTG-CTRL-TYPE1", "CONTINUOUS");
            symbol("LTG-CTRL-METHOD1", "Fluor:Dimming:10%Light");
        } else if (controls->type == 2) {
            symbol("LTG-CTRL-TYPE1", "STEPPED");
            symbol("LTG-CTRL-METHOD1", steps == 1   ? "On/Off"
                                       : steps == 2 ? "Switch:2Level+Off"
                                       : steps == 3 ? "Switch:3Level+Off"
                                                    : "DefaultOrSpecified");
        } else if (controls->type == 3) {
            symbol("LTG-CTRL-TYPE1", "CONTINUOUS/OFF");
            symbol("LTG-CTRL-METHOD1", "Fluor:Dimming:5%Light");
        }
        // One footcandle is 10.7639 lux, so a set point of 50 is stored as about 538.2 in a metric
        // model.
        number("LIGHT-SET-POINT1", controls->setPoint * static_cast<float>(metric ? 10.7639 : 1.0));
        number("LIGHT-CTRL-STEPS", controls->steps);
        number("MIN-POWER-FRAC", controls->minPower);
        number("MIN-LIGHT-FRAC", controls->minLight);
    }
    return daylit;
}

}  // namespace

// Counts both windows and skylights and passes no controls, so only the daylighting switch, the
// reference point and the fraction are written. The unnamed parameters have no effect, and the
// codes -1 and -2 reach the caller unchanged.
double CKelvoBaseClass::CalcDaylighting(int space, int, int, int, int, int evalFlag, int status, int, CKelvoBaseClass*,
                                        const char*, std::vector<float>& x, std::vector<float>& y, std::vector<int>& kinds) {
    return DaylightSpace(space, true, true, evalFlag, status, nullptr, x, y, kinds);
}

double CKelvoBaseClass::InstallDEERDaylighting_Space(int space, int mode, int controlType, float steps, float setPoint,
                                                     float minPowerFraction, float minLightFraction, int evalFlag,
                                                     int status, std::vector<float>& x, std::vector<float>& y,
                                                     std::vector<int>& kinds) {
    // Cleared here too, because a refused mode returns before DaylightSpace could do it.
    x.clear();
    y.clear();
    kinds.clear();
    // Mode 2 takes wall windows, 3 skylights and 4 both; any other mode gives -3 and changes
    // nothing in the model.
    if (mode < 2 || mode > 4) return -3;
    Controls c;
    c.type = controlType;
    c.steps = steps;
    c.setPoint = setPoint;
    c.minPower = minPowerFraction;
    c.minLight = minLightFraction;
    const bool side = mode == 2 || mode == 4, top = mode == 3 || mode == 4;
    const double area = DaylightSpace(space, side, top, evalFlag, status, &c, x, y, kinds);
    // No window of the mode's kind (or none that lights any floor): no
    // daylighting, and an area of 0.
    if (area == -2) return 0;
    // Either the lit area in square feet, also for a metric model, or -1 when the space or its
    // geometry could not be used.
    return area;
}
