// The zoning of a wizard shell's footprint, the space-polygon shift, the
// skylight layout and the roof zones (orlimo/zoning.h, README.md).
#include "orlimo/zoning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "orlimo/orlimo.h"
#include "state.h"

namespace orlimo {
namespace {

using Point = std::pair<double, double>;
using Ring = std::vector<Point>;

constexpr double kPi = 3.14159265358979323846;
// Serves both as a tolerance on cross products, which are areas, and as slack on coordinates in
// feet, so changing it moves the side tests and the range tests together.
constexpr double kEps = 1e-7;

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// and zero when the three are in line. With o (0, 0), a (1, 0) and b (0, 1) it gives 1. Divided by
// the length of oa it is b's distance from that line, which is how LinkSegments uses it.
double Cross(const Point& o, const Point& a, const Point& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

double Dist(const Point& a, const Point& b) { return std::hypot(b.first - a.first, b.second - a.second); }

// Whether segment ab and cd share any point.
bool SegmentsTouch(const Point& a, const Point& b, const Point& c, const Point& d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // Values within kEps of zero count as in line, so a corner resting on the other segment goes
    // to the range test below and is not decided by rounding noise.
    auto sgn = [](double v) { return v > kEps ? 1 : (v < -kEps ? -1 : 0); };
    const int s1 = sgn(d1), s2 = sgn(d2), s3 = sgn(d3), s4 = sgn(d4);
    // Strictly opposite sides both ways is a plain crossing. What remains is contact through an
    // endpoint or a collinear overlap, and either leaves at least one sign at zero.
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    auto on = [](const Point& p, const Point& q, const Point& r) {  // r on segment pq (collinear known)
        return std::min(p.first, q.first) - kEps <= r.first && r.first <= std::max(p.first, q.first) + kEps &&
               std::min(p.second, q.second) - kEps <= r.second && r.second <= std::max(p.second, q.second) + kEps;
    };
    return (s1 == 0 && on(c, d, a)) || (s2 == 0 && on(c, d, b)) || (s3 == 0 && on(a, b, c)) ||
           (s4 == 0 && on(a, b, d));
}

// Proper crossing: the interiors of the two segments cross at one point.
bool SegmentsCross(const Point& a, const Point& b, const Point& c, const Point& d) {
    // A shared endpoint, a T contact or an overlap along one line leaves some product near zero
    // and so is no crossing. The zone checks depend on that, because neighbouring zones share
    // walls and corners.
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > kEps && d2 < -kEps) || (d1 < -kEps && d2 > kEps)) &&
           ((d3 > kEps && d4 < -kEps) || (d3 < -kEps && d4 > kEps));
}

// 1 strictly inside, 0 on the boundary, -1 outside.
int PointInPolygon(const Ring& v, const Point& p) {
    // An empty ring skips the loop and counts as outside. A ring of two points also works:
    // LinkSegments passes one to ask whether a point lies on a segment, which then answers 0.
    const size_t n = v.size();
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = v[j];
        const Point& b = v[i];
        // The boundary is tested before the ray count, which would put a point on an edge on
        // either side by chance. The tolerance grows with the edge length because the cross
        // product does too; for edges longer than a foot it amounts to a distance of 1e-6 ft.
        if (std::fabs(Cross(a, b, p)) <= 1e-6 * std::max(1.0, Dist(a, b)) &&
            std::min(a.first, b.first) - kEps <= p.first && p.first <= std::max(a.first, b.first) + kEps &&
            std::min(a.second, b.second) - kEps <= p.second && p.second <= std::max(a.second, b.second) + kEps)
            return 0;
        // One end counts as above only when strictly higher, so a ray through a vertex is not
        // counted twice. Horizontal edges never pass this test, which also keeps the division
        // below away from zero.
        if ((a.second > p.second) != (b.second > p.second)) {
            const double x = a.first + (p.second - a.second) * (b.first - a.first) / (b.second - a.second);
            if (p.first < x) inside = !inside;
        }
    }
    return inside ? 1 : -1;
}

// Direction of the edge from a to b in radians, counterclockwise from the x axis and kept in [0, 2
// pi).
double Azimuth(const Point& a, const Point& b) {
    double t = std::atan2(b.second - a.second, b.first - a.first);
    if (t < 0) t += 2 * kPi;
    // A tiny negative angle plus 2 pi can round to exactly 2 pi; this brings it back to 0.
    if (t >= 2 * kPi) t -= 2 * kPi;
    return t;
}

// Drops repeated consecutive points and points on a straight line between
// their neighbours.
Ring Clean(const Ring& in) {
    // Each point is compared with the last one kept, not with its predecessor in the input. The
    // closing loop then removes points at the end that coincide with the first, because rings here
    // are stored without repeating their start.
    Ring out;
    for (const Point& p : in)
        if (out.empty() || Dist(out.back(), p) > 1e-6) out.push_back(p);
    while (out.size() > 1 && Dist(out.front(), out.back()) <= 1e-6) out.pop_back();
    return out;
}

Point Centroid(const Ring& v) {
    double a = 0, cx = 0, cy = 0;
    PolygonAreaAndCentroid(v, &a, &cx, &cy);
    return {cx, cy};
}

// The area keeps its sign, so the vertices must already run counterclockwise for it to be
// positive; callers reverse the ring first where needed. Links to neighbours are not set here but
// later, by LinkSegments.
ZonePolygon MakePolygon(const Ring& vertices) {
    ZonePolygon z;
    z.vertices = vertices;
    BuildSegments(&z);
    z.area = PolygonArea(vertices);
    return z;
}

std::string ShellName(int shellType) {
    std::string name;
    // An id is the component type times 1000000 plus the field, which is also why dividing an id
    // by 1000000 gives the shell type back. The result of the call is not checked, since the name
    // only goes into error texts.
    ZIV_SetDataString(static_cast<long>(shellType) * 1000000L + ORLIMO_PSEUDO_NAME, name);
    return name;
}

// Returns false so that callers can report and leave in one statement. Clearing the polygons,
// outline included, means a failed result holds a message but no half-built zones, and references
// into the list are dead afterwards.
bool Fail(CZoningResult* result, const std::string& shell, const std::string& why) {
    result->error = "Shell '" + shell + "': " + why;
    result->polygons.clear();
    return false;
}

// Marks exterior segments (on an outline edge) and joins interior segments
// with the zone across them. False when a segment is neither.
bool LinkSegments(CZoningResult* result) {
    // Polygon 0 is the floor outline and zone z sits at z + 1. References into the list are held
    // throughout, so nothing may be added to it in this method.
    const ZonePolygon& outline = result->polygons[0];
    const int zones = result->NumZones();
    for (int z = 0; z < zones; ++z) {
        ZonePolygon& zone = result->polygons[static_cast<size_t>(z) + 1];
        double onOutline = 0, total = 0;
        for (ZoneSegment& s : zone.segments) {
            total += s.length;
            const Point a{s.x0, s.y0}, b{s.x1, s.y1};
            // A segment is exterior only if both its ends lie on the same outline edge. The search
            // stops at the first such edge.
            for (size_t e = 0; e < outline.segments.size() && !s.exterior; ++e) {
                const ZoneSegment& o = outline.segments[e];
                const Point p{o.x0, o.y0}, q{o.x1, o.y1};
                const double tol = 1e-6 * std::max(1.0, o.length);
                // The first two tests measure distance from the edge's infinite line, and the
                // two-point rings then limit the match to the edge itself. The cosine asks for the
                // same direction to within about 0.08 degrees, which works because zones and
                // outline both run counterclockwise.
                if (std::fabs(Cross(p, q, a)) / o.length <= tol && std::fabs(Cross(p, q, b)) / o.length <= tol &&
                    PointInPolygon({p, q}, a) == 0 && PointInPolygon({p, q}, b) == 0 &&
                    std::cos(s.azimuth - o.azimuth) > 0.999999) {
                    s.exterior = true;
                    s.outlineEdge = static_cast<int>(e);
                    s.write = true;
                }
            }
            if (s.exterior) {
                onOutline += s.length;
                continue;
            }
            // The zone across: a segment on the same line running the other way that overlaps.
            for (int w = 0; w < zones && s.neighbour < 0; ++w) {
                if (w == z) continue;
                for (const ZoneSegment& t : result->polygons[static_cast<size_t>(w) + 1].segments) {
                    // Two counterclockwise zones walk their common wall in opposite directions, so
                    // the cosine of the angle between the segments must be close to -1.
                    if (std::cos(s.azimuth - t.azimuth) > -0.999999) continue;
                    const Point p{t.x0, t.y0}, q{t.x1, t.y1};
                    // One end is enough here: the segments are already known to be parallel, so if
                    // p is on the line of s, q is too.
                    if (std::fabs(Cross(a, b, p)) / s.length > 1e-6 * std::max(1.0, s.length)) continue;
                    // Overlap along s's direction.
                    const double ux = (b.first - a.first) / s.length, uy = (b.second - a.second) / s.length;
                    // Both ends of t are projected onto s as distances from its start. For s from
                    // (0, 0) to (10, 0) and t from (8, 0) to (4, 0), t0 is 8 and t1 is 4, so lo is
                    // 4, hi is 8 and the walls share 4 ft.
                    const double t0 = (p.first - a.first) * ux + (p.second - a.second) * uy;
                    const double t1 = (q.first - a.first) * ux + (q.second - a.second) * uy;
                    const double lo = std::max(0.0, std::min(t0, t1)), hi = std::min(s.length, std::max(t0, t1));
                    // Segments that only meet end to end have no shared length and are not
                    // neighbours. The first zone with a real overlap is taken, and the search ends
                    // there.
                    if (hi - lo > 1e-6) {
                        s.neighbour = w;
                        break;
                    }
                }
            }
            // A segment neither on the outline nor against another zone borders a gap, and the
            // caller turns this false into an error.
            if (s.neighbour < 0) return false;
            // Of the two sides of an interior wall, the one in the lower-numbered zone is marked
            // for writing. Between zones 0 and 2, zone 0's segment gets true and zone 2's false.
            s.write = z < s.neighbour;
        }
        // Share of the zone's boundary that lies on the outline: a 10 by 10 ft zone with one side
        // on it gets 10 / 40 = 0.25.
        zone.perimShare = total > 0 ? onOutline / total : 0;
        zone.perimeter = onOutline > 1e-6;
    }
    return true;
}

// Perimeter and core: one zone per run of outline edges, depth deep and
// mitred at the corners, and the core inside them.
bool PerimeterAndCore(CZoningResult* result, const std::string& shell, double depth, double minArea) {
    // A copy, because zones are appended to result->polygons below and that can move the outline
    // in memory.
    const Ring v = result->polygons[0].vertices;
    const size_t n = v.size();
    // Corner points of the core: where the offset lines of neighbouring edges meet.
    std::vector<Point> c(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& prev = v[(i + n - 1) % n];
        const Point& cur = v[i];
        const Point& next = v[(i + 1) % n];
        // Neither length can be zero: the caller has cleaned the outline and checked that it is
        // simple, which rules out edges without length.
        const double l0 = Dist(prev, cur), l1 = Dist(cur, next);
        const double u0x = (cur.first - prev.first) / l0, u0y = (cur.second - prev.second) / l0;
        const double u1x = (next.first - cur.first) / l1, u1y = (next.second - cur.second) / l1;
        // The outline runs counterclockwise, so its inside is on the left of each edge, and (-uy,
        // ux) times depth steps inwards. A clockwise outline would push the core outside the
        // floor.
        const Point p0{cur.first - u0y * depth, cur.second + u0x * depth};  // on offset line of the edge ending here
        const Point p1{cur.first - u1y * depth, cur.second + u1x * depth};  // on offset line of the edge starting here
        // Sine of the turn between the two edges, since both directions have unit length. Close to
        // zero means that the offset lines are parallel and have no single meeting point.
        const double den = u0x * u1y - u0y * u1x;
        if (std::fabs(den) < 1e-9) {
            // On a straight run both offset lines are the same, so the point straight in from the
            // vertex is the corner.
            c[i] = p1;
        } else {
            // Solves for the distance t along the first offset line to where it meets the second.
            // At corner (100, 0) of a 100 by 50 ft floor with depth 15, p0 is (100, 15), p1 is
            // (85, 0), den is 1 and t is -15, which gives the core corner (85, 15).
            const double t = ((p1.first - p0.first) * u1y - (p1.second - p0.second) * u1x) / den;
            c[i] = {p0.first + u0x * t, p0.second + u0y * t};
        }
    }
    const double outlineArea = result->polygons[0].area;
    const std::string swallowed = "the perimeter depth of " + std::to_string(depth) + " ft swallows the floor.";
    // Too great a depth can collapse the core. A 20 by 20 ft floor with depth 10 puts the four
    // corners on (10, 10), and PolygonIsSimple rejects edges without length.
    if (!PolygonIsSimple(c) || PolygonArea(c) <= 1e-6) return Fail(result, shell, swallowed);
    for (size_t i = 0; i < n; ++i) {
        if (PointInPolygon(v, c[i]) != 1) return Fail(result, shell, swallowed);
        // Catches a core that has turned inside out yet still looks valid. With depth 12 on a 20
        // by 20 ft floor the core corners form a proper 4 ft square, but the quad (0, 0), (20, 0),
        // (8, 12), (12, 12) crosses itself at (10, 10).
        const Ring quad = Clean({v[i], v[(i + 1) % n], c[(i + 1) % n], c[i]});
        if (quad.size() < 3 || !PolygonIsSimple(quad) || PolygonArea(quad) <= 1e-9)
            return Fail(result, shell, swallowed);
    }
    // Runs of edges [first, last]; merge the smallest below the least area into a neighbour.
    struct Run {
        size_t first, count;
        double area;
    };
    // Starts with one run per outline edge and stays in cyclic order. A run may wrap past the last
    // edge: with n = 4, first 3 and count 2 cover edges 3 and 0, hence the modulo wherever a run
    // is walked.
    std::vector<Run> runs;
    for (size_t i = 0; i < n; ++i)
        runs.push_back({i, 1, PolygonArea({v[i], v[(i + 1) % n], c[(i + 1) % n], c[i]})});
    // At least two runs remain whatever the least area is. With more than two, the previous and
    // next run are different, so a merge has a real choice. A least area of zero turns merging
    // off.
    while (minArea > 0 && runs.size() > 2) {
        size_t k = 0;
        for (size_t r = 1; r < runs.size(); ++r)
            if (runs[r].area < runs[k].area) k = r;
        // The smallest run is already large enough, so the others are as well.
        if (runs[k].area >= minArea) break;
        const size_t prev = (k + runs.size() - 1) % runs.size(), next = (k + 1) % runs.size();
        // Joining the smaller neighbour keeps the zone sizes closer together; a tie goes to the
        // previous run.
        const size_t into = runs[prev].area <= runs[next].area ? prev : next;
        // Only neighbours are joined, so a run stays one unbroken stretch of edges. Joined to the
        // previous run it merely lengthens it; joined to the next, that run must also start
        // earlier.
        if (into == prev) {
            runs[prev].count += runs[k].count;
            runs[prev].area += runs[k].area;
        } else {
            runs[next].first = runs[k].first;
            runs[next].count += runs[k].count;
            runs[next].area += runs[k].area;
        }
        // The areas and counts must be moved before this, since erasing shifts the indices prev
        // and next refer to.
        runs.erase(runs.begin() + static_cast<long>(k));
    }
    // The run holding edge 0 first.
    std::rotate(runs.begin(),
                std::find_if(runs.begin(), runs.end(),
                             [n](const Run& r) { return r.first == 0 || r.first + r.count > n; }),
                runs.end());
    for (const Run& r : runs) {
        Ring ring;
        // Out along the outline and back along the core gives a counterclockwise ring. A run of
        // count edges has count + 1 corners on either side, so a single edge makes a quad. The
        // second loop tests before it decrements, which lets the unsigned index reach 0.
        for (size_t k = 0; k <= r.count; ++k) ring.push_back(v[(r.first + k) % n]);
        for (size_t k = r.count + 1; k-- > 0;) ring.push_back(c[(r.first + k) % n]);
        ZonePolygon z = MakePolygon(Clean(ring));
        // The ring starts at this outline vertex, and Clean keeps the first point, so vertex 0 of
        // the zone and this index describe the same corner.
        z.firstFloorVertex = static_cast<int>(r.first);
        result->polygons.push_back(std::move(z));
    }
    // The core comes last and is not given a floor vertex, since it has no corner on the outline.
    ZonePolygon core = MakePolygon(Clean(Ring(c.begin(), c.end())));
    result->polygons.push_back(std::move(core));
    double sum = 0;
    for (int z = 0; z < result->NumZones(); ++z) sum += result->Zone(z)->area;
    // The parts were tested one by one; the sum shows whether together they fill the floor once.
    // For 100 by 50 ft and depth 15 it is 2 x 1275 + 2 x 525 for the sides plus 1400 for the core,
    // which is 5000.
    if (std::fabs(sum - outlineArea) > 1e-6 * outlineArea) return Fail(result, shell, swallowed);
    return true;
}

bool CustomZones(CZoningResult* result, const std::string& shell, int shellType) {
    const int zoneType = ZIV_GetDBComponentID("CustomZone");
    const int shellIndex = ZIV_GetActiveObjectIndex(shellType);
    const long base = static_cast<long>(zoneType) * 1000000L;
    const long numVerts = ZIV_GetDatabaseID("NumVerts", zoneType), xs = ZIV_GetDatabaseID("X", zoneType),
               ys = ZIV_GetDatabaseID("Y", zoneType), ml = ZIV_GetDatabaseID("MultiLevel", zoneType),
               open = ZIV_GetDatabaseID("MLOpenToBelow", zoneType);
    (void)base;
    // An unknown component type gives a count of zero and so ends in the error below, without
    // asking for children.
    const int count = zoneType > 0 ? ZIV_GetNumChildren(shellType, shellIndex, 0, zoneType) : 0;
    if (count < 1) return Fail(result, shell, "custom zoning without CustomZone components.");
    const ZonePolygon outline = MakePolygon(result->polygons[0].vertices);  // a copy: the list grows below
    double sum = 0;
    for (int k = 1; k <= count; ++k) {
        // Children are numbered from 1, and so are the zones in the error texts.
        const int index = ZIV_GetChildObjectIndex(shellType, shellIndex, zoneType, k);
        int nv = 0;
        // The count is checked before the loop because it decides how many ids after X and Y are
        // read.
        if (index < 0 || !ZIV_SetDataInteger(numVerts, &nv, 0, -1, index) || nv < 3 || nv > 100)
            return Fail(result, shell, "custom zone " + std::to_string(k) + " has no outline of 3-100 vertices.");
        Ring ring;
        for (int i = 0; i < nv; ++i) {
            float x = 0, y = 0;
            if (!ZIV_SetDataFloat(xs + i, &x, 0, 0, index) || !ZIV_SetDataFloat(ys + i, &y, 0, 0, index))
                return Fail(result, shell, "custom zone " + std::to_string(k) + " has an unreadable vertex.");
            // Must come before the geometry: comparisons with a NaN are false, so the later tests
            // could not be relied on to reject it.
            if (!std::isfinite(x) || !std::isfinite(y))
                return Fail(result, shell, "custom zone " + std::to_string(k) + " has a vertex out of range.");
            ring.emplace_back(x, y);
        }
        // Repeated points have to go first, since PolygonIsSimple refuses edges without length.
        ring = Clean(ring);
        if (ring.size() < 3 || !PolygonIsSimple(ring))
            return Fail(result, shell, "the outline of custom zone " + std::to_string(k) + " crosses itself.");
        // LinkSegments recognises outline edges by equal direction and shared walls by opposite
        // direction, so a zone drawn clockwise has to be turned round here.
        if (PolygonArea(ring) < 0) std::reverse(ring.begin(), ring.end());
        for (const Point& p : ring)
            if (PointInPolygon(outline.vertices, p) < 0)
                return Fail(result, shell, "custom zone " + std::to_string(k) + " reaches outside the floor.");
        ZonePolygon z = MakePolygon(ring);
        int flag = 0;
        // The flag is true only when the field exists, can be read and is not zero; otherwise it
        // is false and the zone is still accepted.
        z.multiLevel = ml > 0 && ZIV_SetDataInteger(ml, &flag, 0, -1, index) && flag != 0;
        flag = 0;
        z.mlOpenToBelow = open > 0 && ZIV_SetDataInteger(open, &flag, 0, -1, index) && flag != 0;
        const char* name = ZIV_GetObject(zoneType, &flag, index);
        if (name) z.label = name;
        // Start at an outline vertex where the zone has one.
        for (size_t i = 0; i < z.vertices.size() && z.firstFloorVertex < 0; ++i)
            for (size_t o = 0; o < outline.vertices.size(); ++o)
                if (Dist(z.vertices[i], outline.vertices[o]) <= 1e-6) {
                    // Rotation keeps the order of the corners but moves the start, so the segments
                    // are rebuilt to keep segment k beginning at vertex k. Setting
                    // firstFloorVertex ends the outer loop as well.
                    std::rotate(z.vertices.begin(), z.vertices.begin() + static_cast<long>(i), z.vertices.end());
                    BuildSegments(&z);
                    z.firstFloorVertex = static_cast<int>(o);
                    break;
                }
        sum += z.area;
        result->polygons.push_back(std::move(z));
    }
    // A tiling: no zone reaches into another and the areas add up.
    for (int a = 0; a < count; ++a) {
        const ZonePolygon& za = *result->Zone(a);
        for (int b = a + 1; b < count; ++b) {
            const ZonePolygon& zb = *result->Zone(b);
            bool overlap = PointInPolygon(zb.vertices, Centroid(za.vertices)) == 1 ||
                           PointInPolygon(za.vertices, Centroid(zb.vertices)) == 1;
            // Only a strict 1 counts. Corners lying on the other zone's wall give 0, as they do in
            // any ordinary tiling.
            for (const Point& p : za.vertices) overlap = overlap || PointInPolygon(zb.vertices, p) == 1;
            for (const Point& p : zb.vertices) overlap = overlap || PointInPolygon(za.vertices, p) == 1;
            // Needed for zones that cut through each other without a corner of one inside the
            // other, such as two long bars laid as a plus.
            for (const ZoneSegment& s : za.segments)
                for (const ZoneSegment& t : zb.segments)
                    overlap = overlap || SegmentsCross({s.x0, s.y0}, {s.x1, s.y1}, {t.x0, t.y0}, {t.x1, t.y1});
            if (overlap)
                return Fail(result, shell,
                            "custom zones " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " overlap.");
        }
    }
    // Allows a difference of 0.1 percent, or 5 ft2 on a floor of 5000 ft2, for corners entered
    // with limited precision.
    if (std::fabs(sum - outline.area) > 0.001 * outline.area)
        return Fail(result, shell, "the custom zones cover " + std::to_string(sum) + " ft2 of a floor of " +
                                       std::to_string(outline.area) + " ft2.");
    return true;
}

// Runs only after zoning has succeeded and the sizes have been checked. A field whose id is not
// positive is skipped, and array elements are reached by adding the index to the id of the first
// one.
void StoreBack(const CZoningResult& result, long xId, long numVertsId, long vertXId, long vertYId) {
    const int shellType = static_cast<int>(xId / 1000000L);
    auto id = [shellType](const char* name) { return ZIV_GetDatabaseID(name, shellType); };
    // A shape's outline becomes the shell's floor vertices (a custom outline already is).
    if (result.footprint != 999 && numVertsId > 0 && vertXId > 0 && vertYId > 0) {
        const auto& outline = result.polygons[0].vertices;
        int n = static_cast<int>(outline.size());
        ZIV_SetBDData(numVertsId, 0, &n, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
        for (int i = 0; i < n; ++i) {
            float x = static_cast<float>(outline[static_cast<size_t>(i)].first),
                  y = static_cast<float>(outline[static_cast<size_t>(i)].second);
            ZIV_SetBDData(vertXId + i, 1, &x, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
            ZIV_SetBDData(vertYId + i, 1, &y, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
        }
    }
    const long numZones = id("NumZones"), isPerim = id("ZoneIsPerim"), area = id("ZoneArea"),
               first = id("FirstVertIdx"), vx = id("ZoneVertX"), vy = id("ZoneVertY");
    int zones = result.NumZones();
    if (numZones > 0) ZIV_SetBDData(numZones, 0, &zones, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
    // Running total over the zones. FirstVertIdx gets one entry more than there are zones: with 4,
    // 4 and 6 vertices it holds 0, 4, 8, 14, so zone z owns the entries from its own value up to,
    // but not including, the next.
    int vertex = 0;
    if (first > 0) ZIV_SetBDData(first, 0, &vertex, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
    for (int z = 0; z < zones; ++z) {
        const ZonePolygon& zone = *result.Zone(z);
        int perim = zone.perimeter ? 1 : 0;
        float a = static_cast<float>(zone.area);
        if (isPerim > 0) ZIV_SetBDData(isPerim + z, 0, &perim, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
        if (area > 0) ZIV_SetBDData(area + z, 1, &a, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
        for (const Point& p : zone.vertices) {
            // Adding the position undoes a shift, so the stored vertices are in floor coordinates
            // either way.
            float x = static_cast<float>(p.first + zone.posX), y = static_cast<float>(p.second + zone.posY);
            if (vx > 0) ZIV_SetBDData(vx + vertex, 1, &x, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
            if (vy > 0) ZIV_SetBDData(vy + vertex, 1, &y, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
            ++vertex;
        }
        if (first > 0) ZIV_SetBDData(first + z + 1, 0, &vertex, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT);
    }
}

}  // namespace

// Signed area: positive for counterclockwise rings, negative for clockwise ones, and zero for an
// empty one. A 10 by 5 ft rectangle from the origin sums to 0 + 50 + 50 + 0 and returns 50.
// Callers use the sign to decide whether to reverse a ring.
double PolygonArea(const std::vector<std::pair<double, double>>& v) {
    double a = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const Point& p = v[i];
        const Point& q = v[(i + 1) % v.size()];
        a += p.first * q.second - q.first * p.second;
    }
    return a / 2;
}

void PolygonAreaAndCentroid(const std::vector<std::pair<double, double>>& v, double* area, double* cx, double* cy) {
    double a = 0, x = 0, y = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const Point& p = v[i];
        const Point& q = v[(i + 1) % v.size()];
        // Twice the signed area of the triangle formed with the origin, used as the weight for
        // that triangle's centroid.
        const double k = p.first * q.second - q.first * p.second;
        a += k;
        x += (p.first + q.first) * k;
        y += (p.second + q.second) * k;
    }
    *area = a / 2;
    // Without area the division below would fail, so the first vertex stands in for the centroid,
    // or 0, 0 if there is none. Otherwise a is twice the area, which makes the usual divisor of
    // six areas 3 * a.
    const bool flat = std::fabs(a) < 1e-12;
    *cx = flat ? (v.empty() ? 0 : v[0].first) : x / (3 * a);
    *cy = flat ? (v.empty() ? 0 : v[0].second) : y / (3 * a);
}

// Compares each pair of edges, so the time grows with the square of the vertex count. Stricter
// than a crossing test: an outline that merely touches itself at one point is refused too.
bool PolygonIsSimple(const std::vector<std::pair<double, double>>& v) {
    const size_t n = v.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        if (Dist(v[i], v[(i + 1) % n]) <= 1e-9) return false;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // The last edge and the first are neighbours as well, and they meet at vertex 0 rather
            // than at the end of edge i.
            if (j == i + 1 || (i == 0 && j == n - 1)) {
                // Neighbours share a vertex; they must not fold back over each other.
                const Point& a = v[i];
                const Point& b = v[(i + 1) % n];
                const Point& c = v[j];
                const Point& d = v[(j + 1) % n];
                const Point shared = j == i + 1 ? b : a;
                const Point other1 = j == i + 1 ? a : b;
                const Point other2 = j == i + 1 ? d : c;
                // In line and pointing the same way from the shared vertex means the outline
                // doubles back on itself as a spike. A vertex halfway along a straight wall gives
                // a negative product and is accepted.
                if (std::fabs(Cross(shared, other1, other2)) <= kEps &&
                    (other1.first - shared.first) * (other2.first - shared.first) +
                            (other1.second - shared.second) * (other2.second - shared.second) >
                        0)
                    return false;
                continue;
            }
            if (SegmentsTouch(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n])) return false;
        }
    }
    return true;
}

// The outlines run counterclockwise for dimensions that fit the shape, but the dimensions are not
// checked here; the caller tests the result. With out null the call only tells whether the code is
// known, and an unknown code leaves out untouched.
bool FootprintOutline(int code, const double X[3], const double Y[3], std::vector<std::pair<double, double>>* out) {
    const double X1 = X[0], X2 = X[1], X3 = X[2], Y1 = Y[0], Y2 = Y[1], Y3 = Y[2];
    Ring v;
    switch (code) {
    case 0:  // triangle: base X1, apex at (X2, Y1)
        v = {{0, 0}, {X1, 0}, {X2, Y1}};
        break;
    case 1:  // rectangle
        v = {{0, 0}, {X1, 0}, {X1, Y1}, {0, Y1}};
        break;
    case 2:  // trapezoid: base X1, top X2 long starting at x = X3
        v = {{0, 0}, {X1, 0}, {X3 + X2, Y1}, {X3, Y1}};
        break;
    case 3:  // L: bottom wing Y2 deep, left wing X2 wide
        v = {{0, 0}, {X1, 0}, {X1, Y2}, {X2, Y2}, {X2, Y1}, {0, Y1}};
        break;
    case 4: {  // T: top bar Y2 deep, stem X2 wide and centred
        // With X1 = 60, X2 = 20, Y1 = 50 and Y2 = 15 the stem runs from x = 20 to 40 and the bar
        // starts at y = 35.
        const double a = (X1 - X2) / 2, b = a + X2, s = Y1 - Y2;
        v = {{a, 0}, {b, 0}, {b, s}, {X1, s}, {X1, Y1}, {0, Y1}, {0, s}, {a, s}};
        break;
    }
    case 5:  // U: wings X2 wide, Y1 (left) and Y2 (right) long, base Y3 deep
        v = {{0, 0}, {X1, 0}, {X1, Y2}, {X1 - X2, Y2}, {X1 - X2, Y3}, {X2, Y3}, {X2, Y1}, {0, Y1}};
        break;
    case 6: {  // plus: vertical bar X2 wide, horizontal bar Y2 deep, both centred
        // With X1 = 60, X2 = 20, Y1 = 50 and Y2 = 10 the vertical bar lies between x = 20 and 40
        // and the horizontal one between y = 20 and 30.
        const double a = (X1 - X2) / 2, b = a + X2, c = (Y1 - Y2) / 2, d = c + Y2;
        v = {{a, 0}, {b, 0}, {b, c}, {X1, c}, {X1, d}, {b, d}, {b, Y1}, {a, Y1}, {a, d}, {0, d}, {0, c}, {a, c}};
        break;
    }
    case 7:  // rectangle with its upper right corner cut from (X1, Y2) to (X2, Y1)
        v = {{0, 0}, {X1, 0}, {X1, Y2}, {X2, Y1}, {0, Y1}};
        break;
    case 8: {  // H: legs X2 wide, cross bar Y2 deep and centred
        const double c = (Y1 - Y2) / 2, d = c + Y2;
        v = {{0, 0},       {X2, 0},       {X2, c},  {X1 - X2, c}, {X1 - X2, 0}, {X1, 0},
             {X1, Y1},     {X1 - X2, Y1}, {X1 - X2, d}, {X2, d},  {X2, Y1},     {0, Y1}};
        break;
    }
    case 9:  // rectangle with its upper right corner cut by three steps X2 wide and Y2 high
        // With X1 = 100, Y1 = 60, X2 = 10 and Y2 = 5 the right wall ends at y = 45 and the steps
        // climb through (90, 45), (90, 50), (80, 50), (80, 55) and (70, 55) to (70, 60).
        v = {{0, 0},
             {X1, 0},
             {X1, Y1 - 3 * Y2},
             {X1 - X2, Y1 - 3 * Y2},
             {X1 - X2, Y1 - 2 * Y2},
             {X1 - 2 * X2, Y1 - 2 * Y2},
             {X1 - 2 * X2, Y1 - Y2},
             {X1 - 3 * X2, Y1 - Y2},
             {X1 - 3 * X2, Y1},
             {0, Y1}};
        break;
    default:
        return false;
    }
    (void)X3;
    if (out) *out = v;
    return true;
}

// Segment k runs from vertex k to the next, the last one back to vertex 0. Call it again whenever
// vertices are reordered, and before LinkSegments, because rebuilding discards the exterior and
// neighbour marks.
void BuildSegments(ZonePolygon* polygon) {
    polygon->segments.clear();
    const size_t n = polygon->vertices.size();
    for (size_t k = 0; k < n; ++k) {
        const Point& a = polygon->vertices[k];
        const Point& b = polygon->vertices[(k + 1) % n];
        ZoneSegment s;
        s.x0 = a.first;
        s.y0 = a.second;
        s.x1 = b.first;
        s.y1 = b.second;
        s.length = Dist(a, b);
        s.azimuth = Azimuth(a, b);
        polygon->segments.push_back(s);
    }
}

}  // namespace orlimo

using orlimo::ZonePolygon;

// Builds the outline, divides it by the pattern, links the walls and, if asked, stores the zones
// on the shell. Returns 1 on success. On failure it returns 0 with the message in result and in
// the shared last error; only a null result fails without a message.
int ZIV_PerformZoning(CZoningResult* result, long xId, long yId, long footprintId, long depthId, long minAreaId,
                      long patternId, int storeBack, long numVertsId, long vertXId, long vertYId, int, int) {
    if (!result) return 0;
    result->Clear();
    const int shellType = static_cast<int>(xId / 1000000L);
    const std::string shell = orlimo::ShellName(shellType);
    // Copies the message written by orlimo::Fail, so that call has to come first.
    auto fail = [&]() {
        orlimo::detail::S().lastError = result->error;
        return 0;
    };
    // The ZIV_SetData calls fill the variable passed to them and so read from the model; writing
    // goes through ZIV_SetBDData in StoreBack.
    int footprint = -1;
    if (footprintId <= 0 || !ZIV_SetDataInteger(footprintId, &footprint, -1)) {
        orlimo::Fail(result, shell, "the footprint cannot be read.");
        return fail();
    }
    result->footprint = footprint;
    orlimo::Ring outline;
    if (footprint == 999) {
        // The count is checked before any vertex is read, because it sets how far past the first X
        // and Y ids the loop goes.
        int count = 0;
        if (numVertsId <= 0 || !ZIV_SetDataInteger(numVertsId, &count, 0) || count < 3 ||
            count > ORLIMO_MAX_FLOOR_VERTICES) {
            orlimo::Fail(result, shell, "the custom footprint needs 3-120 vertices.");
            return fail();
        }
        for (int i = 0; i < count; ++i) {
            float x = 0, y = 0;
            if (!ZIV_SetDataFloat(vertXId + i, &x, 0) || !ZIV_SetDataFloat(vertYId + i, &y, 0)) {
                orlimo::Fail(result, shell, "footprint vertex " + std::to_string(i + 1) + " cannot be read.");
                return fail();
            }
            outline.emplace_back(x, y);
        }
    } else {
        double X[3] = {0, 0, 0}, Y[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            float v = 0;
            // A dimension that cannot be read stays 0. If the shape needs it, the outline usually
            // collapses and the checks below refuse it; if not, it does no harm.
            if (ZIV_SetDataFloat(xId + i, &v, 0)) X[i] = v;
            v = 0;
            if (ZIV_SetDataFloat(yId + i, &v, 0)) Y[i] = v;
        }
        if (!orlimo::FootprintOutline(footprint, X, Y, &outline)) {
            orlimo::Fail(result, shell, "footprint shape " + std::to_string(footprint) + " is not known.");
            return fail();
        }
    }
    // Coordinates beyond a few hundred miles or not numbers at all are no floor.
    for (const auto& v : outline)
        if (!std::isfinite(v.first) || !std::isfinite(v.second) || std::fabs(v.first) > 1e7 ||
            std::fabs(v.second) > 1e7) {
            orlimo::Fail(result, shell, "the floor outline has a vertex out of range.");
            return fail();
        }
    // Cleaning comes first because some dimensions make corners of a shape coincide, and
    // PolygonIsSimple would refuse the edge without length between them.
    outline = orlimo::Clean(outline);
    if (!orlimo::PolygonIsSimple(outline) || std::fabs(orlimo::PolygonArea(outline)) < 1e-6) {
        orlimo::Fail(result, shell, "the floor outline crosses itself.");
        return fail();
    }
    // From here on the outline runs counterclockwise. The inward offset in PerimeterAndCore and
    // the direction tests in LinkSegments both rest on this.
    if (orlimo::PolygonArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    // The outline has to be polygon 0, with the zones after it.
    result->polygons.push_back(orlimo::MakePolygon(outline));

    int pattern = 1;
    if (patternId > 0) ZIV_SetDataInteger(patternId, &pattern, 1);
    result->pattern = pattern;
    float depth = 0, minArea = 0;
    if (depthId > 0) ZIV_SetDataFloat(depthId, &depth, 0);
    if (minAreaId > 0) ZIV_SetDataFloat(minAreaId, &minArea, 0);
    if (!std::isfinite(depth)) depth = 0;
    if (!std::isfinite(minArea)) minArea = 0;
    bool ok = true;
    // Custom patterns are sorted out before the depth is looked at, so a depth of zero does not
    // turn them into one zone.
    if (pattern == ORLIMO_ZONING_CUSTOM || pattern == 998 || pattern == 6) {
        ok = orlimo::CustomZones(result, shell, shellType);
    } else if (pattern == ORLIMO_ZONING_ONE_ZONE || depth <= 0) {
        // Also reached by other patterns when the depth is zero, missing or not finite. The zone
        // is the outline itself, so each wall links as exterior.
        ZonePolygon z = orlimo::MakePolygon(outline);
        z.firstFloorVertex = 0;
        result->polygons.push_back(std::move(z));
    } else {
        ok = orlimo::PerimeterAndCore(result, shell, depth, minArea);
    }
    if (ok && !orlimo::LinkSegments(result))
        ok = orlimo::Fail(result, shell, "the zones do not cover the floor without gaps.");
    // The limits belong to the shell's arrays, so a larger zoning is still valid when it is not
    // stored.
    if (ok && storeBack) {
        // The shell's arrays hold 240 zones and 999 zone vertices.
        size_t vertices = 0;
        for (int z = 0; z < result->NumZones(); ++z) vertices += result->Zone(z)->vertices.size();
        if (result->NumZones() > 240 || vertices > 999)
            ok = orlimo::Fail(result, shell, "the zones (" + std::to_string(result->NumZones()) + " with " +
                                                 std::to_string(vertices) + " vertices) are too many to store.");
    }
    if (!ok) return fail();
    // The last step, after each check has passed, so a failed zoning leaves the shell's stored
    // zones as they were.
    if (storeBack) orlimo::StoreBack(*result, xId, numVertsId, vertXId, vertYId);
    return 1;
}

// Moves zones into coordinates of their own, with vertex 0 at the origin. Floor position is then
// vertex plus posX, posY: a zone starting at (100, 0) gets posX 100 and a first vertex of (0, 0).
int ZIV_ShiftSpacePolygons(CZoningResult* result) {
    if (!result || result->polygons.empty()) return 0;
    // Starts at 1 so that the outline stays in floor coordinates.
    for (size_t p = 1; p < result->polygons.size(); ++p) {
        ZonePolygon& z = result->polygons[p];
        // Zones without a corner on the outline stay where they are. One that already has a
        // position is skipped, so a second call does not lose the first offset.
        if (z.firstFloorVertex < 0 || z.vertices.empty() || z.posX != 0 || z.posY != 0) continue;
        // Copied before the loop, which sets vertex 0 itself to zero.
        const double dx = z.vertices[0].first, dy = z.vertices[0].second;
        for (auto& v : z.vertices) {
            v.first -= dx;
            v.second -= dy;
        }
        // Segments hold their own copies of the corners and must move too; length and azimuth do
        // not change with position.
        for (auto& s : z.segments) {
            s.x0 -= dx;
            s.x1 -= dx;
            s.y0 -= dy;
            s.y1 -= dy;
        }
        z.posX = dx;
        z.posY = dy;
        // The result as a whole records the offset of the first zone moved; later zones keep
        // theirs only in posX and posY.
        if (!result->shifted) {
            result->shiftX = dx;
            result->shiftY = dy;
        }
        result->shifted = true;
    }
    return 1;
}

namespace {

constexpr double kMaxSkylightsPerZone = 5000;
// Bounds the work of one layout attempt, where each cell is tested against the whole zone outline,
// and keeps the row and column counts within int.
constexpr double kMaxGridCells = 20000;

// Corners inside are not enough in a zone with notches, so it also looks for zone corners within
// the rectangle and for walls passing through it. Touching a wall is allowed.
bool RectangleInside(const orlimo::Ring& zone, double x, double y, double w, double h) {
    const orlimo::Ring r = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (const auto& p : r)
        if (orlimo::PointInPolygon(zone, p) < 0) return false;
    for (size_t i = 0; i < zone.size(); ++i) {
        const auto& a = zone[i];
        const auto& b = zone[(i + 1) % zone.size()];
        // Finds a narrow notch that pokes into the rectangle between its corners.
        if (orlimo::PointInPolygon(r, a) == 1) return false;
        for (size_t k = 0; k < 4; ++k)
            if (orlimo::SegmentsCross(a, b, r[k], r[(k + 1) % 4])) return false;
    }
    return true;
}

// Lower-left corners of count skylights w x h on a centred square grid
// inside the zone; false when the zone cannot hold them.
bool LaySkylights(const orlimo::Ring& zone, double area, int count, double w, double h,
                  std::vector<std::pair<double, double>>* out) {
    // The zone must have at least one vertex, and count must be above zero for the division below.
    double minX = zone[0].first, maxX = minX, minY = zone[0].second, maxY = minY;
    for (const auto& p : zone) {
        minX = std::min(minX, p.first);
        maxX = std::max(maxX, p.first);
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    // Starts with square cells of the area each skylight would have to itself: 10 skylights on
    // 1000 ft2 give a pitch of 10 ft.
    double pitch = std::sqrt(area / count);
    // Tightens the grid by 3 percent at a time until enough cells fit. In a 40 by 25 ft zone, 10
    // skylights of 4 by 4 ft start with 4 x 2 cells at 10 ft; the seventh attempt, at about 8.33
    // ft, has 4 x 3 and succeeds.
    for (int attempt = 0; attempt < 200; ++attempt, pitch *= 0.97) {
        // Cells are never smaller than the skylight plus 2 percent, which keeps neighbours from
        // touching.
        const double px = std::max(pitch, w * 1.02), py = std::max(pitch, h * 1.02);
        const double fc = std::floor((maxX - minX) / px), fr = std::floor((maxY - minY) / py);
        // Tested on doubles before the casts, as a huge value would not fit an int. Written as a
        // negation so that a NaN is refused as well.
        if (!(fc * fr <= kMaxGridCells)) return false;
        const int cols = static_cast<int>(fc), rows = static_cast<int>(fr);
        if (cols < 1 || rows < 1) continue;
        if (static_cast<double>(cols) * rows > kMaxGridCells) return false;
        // Both directions are at their least pitch and the cells are still too few, so further
        // attempts would give the same grid.
        if (px > pitch && py > pitch && static_cast<long>(cols) * rows < count) break;
        // Half of what the cells leave over goes on each side: a width of 50 ft with four cells of
        // 12 ft starts 1 ft in.
        const double x0 = minX + ((maxX - minX) - cols * px) / 2, y0 = minY + ((maxY - minY) - rows * py) / 2;
        std::vector<std::pair<double, double>> placed;
        // Rows fill from the lowest y and stop once count is reached, so spare cells are left at
        // the end of the grid.
        for (int r = 0; r < rows && static_cast<int>(placed.size()) < count; ++r)
            for (int c = 0; c < cols && static_cast<int>(placed.size()) < count; ++c) {
                const double x = x0 + c * px + (px - w) / 2, y = y0 + r * py + (py - h) / 2;
                if (RectangleInside(zone, x, y, w, h)) placed.emplace_back(x, y);
            }
        if (static_cast<int>(placed.size()) == count) {
            *out = placed;
            return true;
        }
        if (px > pitch && py > pitch) break;  // the grid cannot grow denser
    }
    return false;
}

int Hundredths(double feet) { return static_cast<int>(std::lround(feet * 100.0)); }

}  // namespace

// Adds one entry per zone, in zone order, even where nothing is placed. Returns 0 if any zone
// failed, but the layouts of the others are still in data.
int ZIV_PositionSkylights(const CZoningResult* zoning, CSkylightData* data, long zonesId, long coverageId,
                          long dimensionsId, int, long, long optionId) {
    if (!zoning || !data) return 0;
    data->Clear();
    int option = 1;
    if (optionId > 0) ZIV_SetDataInteger(optionId, &option, 1);
    float coverage = 0, w = 0, h = 0;
    if (coverageId > 0) ZIV_SetDataFloat(coverageId, &coverage, 0);
    if (dimensionsId > 0) {
        // Width and height are two neighbouring fields, so the second is read at the next id.
        ZIV_SetDataFloat(dimensionsId, &w, 0);
        ZIV_SetDataFloat(dimensionsId + 1, &h, 0);
    }
    bool ok = true;
    for (int z = 0; z < zoning->NumZones(); ++z) {
        const ZonePolygon& zone = *zoning->Zone(z);
        CSkylightZone sz;
        // The corners of all zones share one list; first is where this zone's begin and count how
        // many follow.
        sz.first = static_cast<int>(data->xy.size());
        // The corners are in the zone's own coordinates, so after ZIV_ShiftSpacePolygons the
        // origin has to be added to find them on the floor.
        sz.originX = Hundredths(zone.posX);
        sz.originY = Hundredths(zone.posY);
        int flagged = 0;
        // With option 0, or without the zone field, the flag stays 0 and the zone gets no
        // skylights.
        if (option != 0 && zonesId > 0) ZIV_SetDataInteger(zonesId + z, &flagged, 0);
        if (flagged && coverage > 0 && w > 0 && h > 0 && std::isfinite(coverage) && std::isfinite(w) &&
            std::isfinite(h)) {
            // Skylights cover at most the whole roof; their number stays countable.
            const double wanted = std::min(static_cast<double>(coverage), 100.0) * 0.01 * zone.area / (w * h);
            // The entry is still pushed before moving on, so that zones[z] keeps matching zone z.
            // The negation refuses a NaN too.
            if (!(wanted < kMaxSkylightsPerZone)) {
                ok = false;
                data->zones.push_back(sz);
                continue;
            }
            // Rounds to the nearest whole skylight: 5 percent of 1000 ft2 with 4 by 4 ft skylights
            // is 3.125, so 3. Below one half the count is 0, which is not an error.
            const int count = static_cast<int>(std::lround(wanted));
            std::vector<std::pair<double, double>> placed;
            // A zone that cannot hold its skylights ends up with none rather than some, since
            // LaySkylights fills placed only on success.
            if (count > 0 && !LaySkylights(zone.vertices, zone.area, count, w, h, &placed)) ok = false;
            sz.count = static_cast<int>(placed.size());
            sz.width = Hundredths(w);
            sz.height = Hundredths(h);
            for (const auto& p : placed) data->xy.emplace_back(Hundredths(p.first), Hundredths(p.second));
        }
        data->zones.push_back(sz);
    }
    return ok ? 1 : 0;
}

int DumpOrb_SkylightData(const char* file, const CSkylightData* data) {
    if (!file || !data) return 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return 0;
    out << "skylight layout (hundredths of a foot): " << data->zones.size() << " zones, " << data->xy.size()
        << " skylights\n";
    for (size_t z = 0; z < data->zones.size(); ++z) {
        const CSkylightZone& s = data->zones[z];
        out << "zone " << z << ": count " << s.count << " first " << s.first << " size " << s.width << " x "
            << s.height << " origin " << s.originX << ", " << s.originY << "\n";
        for (int k = 0; k < s.count; ++k) {
            const auto& p = data->xy[static_cast<size_t>(s.first + k)];
            out << "   skylight " << (s.first + k) << ": " << p.first << ", " << p.second << "\n";
        }
    }
    // Closing flushes the buffer, so a write that fails only at the end still shows in the stream
    // state returned below.
    out.close();
    return out ? 1 : 0;
}
