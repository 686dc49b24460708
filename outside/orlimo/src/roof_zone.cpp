// A roof zone from its RoofZone object and RoofWall children: the outline,
// one surface per roof wall, and the figures computed from the surfaces'
// planes (README.md, "Roof zones").
//
// A sloped surface (tilt below 89.99 degrees) rises from its eave edge, the
// outline edge from vertex RoofZoneVert to the next, into the zone at the
// slope tan(tilt); the roof over a point is the lowest of those planes there.
// A vertical surface stands on its edge and closes the roof there (a gable).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "orlimo/zoning.h"

namespace {

constexpr double kDegrees = 0.017453292519943295;

struct Plane {  // height = a x + b y + c
    double a = 0, b = 0, c = 0;
    double At(double x, double y) const { return a * x + b * y + c; }
};

using Ring = std::vector<std::pair<double, double>>;

// The part of the polygon where f(p) = a x + b y + c <= 0 (or < 0 when strict).
Ring ClipHalfPlane(const Ring& in, double a, double b, double c) {
    // Goes round the ring edge by edge: a corner on the kept side is copied, and a crossing point
    // is added where the two ends lie strictly on opposite sides. A corner exactly on the line is
    // kept once as itself and makes no crossing. An empty ring stays empty.
    Ring out;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& p = in[i];
        const auto& q = in[(i + 1) % n];
        const double fp = a * p.first + b * p.second + c, fq = a * q.first + b * q.second + c;
        if (fp <= 0) out.push_back(p);
        if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
            // The share of the edge at which f becomes 0. With fp = -1 and fq = 3, t is -1 / -4 =
            // 0.25, a quarter of the way from p to q.
            const double t = fp / (fp - fq);
            out.emplace_back(p.first + t * (q.first - p.first), p.second + t * (q.second - p.second));
        }
    }
    return out;
}

bool SamePlane(const Plane& p, const Plane& q) {
    return std::fabs(p.a - q.a) < 1e-9 && std::fabs(p.b - q.b) < 1e-9 && std::fabs(p.c - q.c) < 1e-9;
}

}  // namespace

// Rebuilds the zone in this order: the outline, then one surface per wall with its roof plane or
// gable edge, then volume and peak from the planes, and last the gable areas, which need all
// planes. Returns 0 for a bad index, corner count or outline. The volume is added to running when
// that is given.
int CRoofZone::PopulateFromOrlimo(int roofZoneIndex, double* running) {
    const int zoneType = ZIV_GetDBComponentID("RoofZone"), wallType = ZIV_GetDBComponentID("RoofWall");
    if (zoneType <= 0 || roofZoneIndex < 0 || roofZoneIndex >= ZIV_GetNumObjects(zoneType)) return 0;
    auto id = [](const char* name, int type) { return ZIV_GetDatabaseID(name, type); };
    int count = 0;
    ZIV_SetDataInteger(id("NumVerts", zoneType), &count, 0, -1, roofZoneIndex);
    if (count < 3 || count > 100) return 0;
    // From here on a return of 0 leaves the zone without its former outline and surfaces.
    m_vertices.clear();
    m_polyVertices.clear();
    m_surfaces.clear();
    Ring outline;
    for (int i = 0; i < count; ++i) {
        float x = 0, y = 0;
        // The id of an array property plus i addresses its element i.
        if (!ZIV_SetDataFloat(id("X", zoneType) + i, &x, 0, 0, roofZoneIndex) ||
            !ZIV_SetDataFloat(id("Y", zoneType) + i, &y, 0, 0, roofZoneIndex))
            return 0;
        outline.emplace_back(x, y);
    }
    // A negative area means a clockwise outline. The direction matters because the roof planes
    // below take the left side of each edge as the inside.
    if (orlimo::PolygonArea(outline) < 0) return 0;  // outlines run counter-clockwise
    for (const auto& p : outline) {
        Roof3DPoint v;
        v.x = p.first;
        v.y = p.second;
        AddVertex(v);
        AddPolyVertex(v);
    }
    std::vector<Plane> planes;
    std::vector<int> gableEdges;
    const int walls = wallType > 0 ? ZIV_GetNumChildren(zoneType, roofZoneIndex, 0, wallType) : 0;
    // Children are numbered from 1, unlike the objects and vertices.
    for (int k = 1; k <= walls; ++k) {
        const int w = ZIV_GetChildObjectIndex(zoneType, roofZoneIndex, wallType, k);
        if (w < 0) continue;
        int vert = 0, nv = 0;
        float tilt = 0, azimuth = 0;
        ZIV_SetDataInteger(id("RoofZoneVert", wallType), &vert, 0, -1, w);
        ZIV_SetDataInteger(id("NumVerts", wallType), &nv, 0, -1, w);
        ZIV_SetDataFloat(id("Tilt", wallType), &tilt, 0, 0, w);
        ZIV_SetDataFloat(id("Azimuth", wallType), &azimuth, 0, 0, w);
        // The vertex indexes the outline below, so a wall that points outside it is passed over.
        if (vert < 0 || vert >= count) continue;
        auto* surface = new CRoofSurface(m_name + " Wall " + std::to_string(k));
        surface->RoofZoneVert(vert);
        surface->Azimuth(azimuth);
        // The tilt is the only entry of m_values; the gable step at the end finds the vertical
        // surfaces by it.
        surface->m_values = {tilt};
        surface->m_edges.clear();
        for (int i = 0; i < std::min(nv, 100); ++i) {
            float x = 0, y = 0, hx = 0, hy = 0;
            ZIV_SetDataFloat(id("X", wallType) + i, &x, 0, 0, w);
            ZIV_SetDataFloat(id("Y", wallType) + i, &y, 0, 0, w);
            ZIV_SetDataFloat(id("XHorz", wallType) + i, &hx, 0, 0, w);
            ZIV_SetDataFloat(id("YHorz", wallType) + i, &hy, 0, 0, w);
            Roof3DPoint plane, projection;
            plane.x = x;
            plane.y = y;
            projection.x = hx;
            projection.y = hy;
            surface->PolyVertices().push_back(plane);
            surface->m_edges.push_back(projection);
        }
        const auto& a = outline[static_cast<size_t>(vert)];
        // The edge after the last vertex goes back to the first: with 4 vertices, vertex 3 starts
        // the edge from 3 to 0.
        const auto& b = outline[static_cast<size_t>((vert + 1) % count)];
        Roof3DPoint p1, p2;
        p1.x = a.first;
        p1.y = a.second;
        p2.x = b.first;
        p2.y = b.second;
        surface->m_lines.push_back({p1, p2});
        AddSurface(surface);
        // A vertical surface gives no plane, as the tangent grows without bound towards 90
        // degrees. Its edge is noted and its area worked out once all planes are known.
        if (tilt >= 89.99f) {
            gableEdges.push_back(vert);
            continue;
        }
        // Inward distance from the eave line times the slope.
        const double len = std::hypot(b.first - a.first, b.second - a.second);
        // An edge without length has no direction to rise in, so it adds no plane, though its
        // surface stays in the zone.
        if (len <= 0) continue;
        // The unit normal to the left of the edge, which is inwards for a counter-clockwise
        // outline. For the edge (0,0) to (10,0) it is (0,1); at a tilt of 45 degrees the plane's
        // height is then simply y, and the constant term makes it 0 along the eave.
        const double nx = -(b.second - a.second) / len, ny = (b.first - a.first) / len;
        const double slope = std::tan(tilt * kDegrees);
        planes.push_back({nx * slope, ny * slope, -(nx * a.first + ny * a.second) * slope});
    }

    double area = 0, cx = 0, cy = 0;
    orlimo::PolygonAreaAndCentroid(outline, &area, &cx, &cy);
    SetPolyArea(area);
    double volume = 0, peak = 0;
    // For each plane the outline is cut down to the part where no other plane is lower. On a 10 by
    // 10 outline with 45 degree planes from y = 0 and y = 10, the heights are y and 10 - y, so the
    // first keeps y <= 5.
    for (size_t s = 0; s < planes.size(); ++s) {
        Ring region = outline;
        bool empty = false;
        for (size_t t = 0; t < planes.size() && !region.empty(); ++t) {
            if (t == s) continue;
            // Two equal planes have a difference of 0 everywhere and would both keep the same
            // region. Only the first of them counts, so that its volume is not added twice.
            if (SamePlane(planes[s], planes[t])) {
                if (t < s) empty = true;
                continue;
            }
            region = ClipHalfPlane(region, planes[s].a - planes[t].a, planes[s].b - planes[t].b,
                                   planes[s].c - planes[t].c);
        }
        if (empty || region.size() < 3) continue;
        double ra = 0, rx = 0, ry = 0;
        orlimo::PolygonAreaAndCentroid(region, &ra, &rx, &ry);
        // A plane's mean height over a region is its height at the centroid, so this product is
        // exact. In the 10 by 10 example each half gives 50 * 2.5 = 125, together 250.
        volume += ra * planes[s].At(rx, ry);
        // A plane is highest at a corner of its region, so testing the corners is enough; the
        // example peaks at 5.
        for (const auto& p : region) peak = std::max(peak, planes[s].At(p.first, p.second));
    }
    // The roof's height along a gable edge is piecewise linear between the
    // points where two planes cross over it.
    auto height = [&planes](double x, double y) {
        double h = planes.empty() ? 0 : planes[0].At(x, y);
        for (const Plane& p : planes) h = std::min(h, p.At(x, y));
        return std::max(h, 0.0);
    };
    double gables = 0;
    for (int e : gableEdges) {
        const auto& a = outline[static_cast<size_t>(e)];
        const auto& b = outline[static_cast<size_t>((e + 1) % count)];
        const double len = std::hypot(b.first - a.first, b.second - a.second);
        // Positions along the edge as shares of its length; the ends are always in, and each
        // crossing of two planes over the edge adds one.
        std::vector<double> cuts = {0, 1};
        for (size_t s = 0; s < planes.size(); ++s)
            for (size_t t = s + 1; t < planes.size(); ++t) {
                // The difference of the two planes at either end: opposite signs mean a crossing
                // between. In the example the gable edge from (10,0) to (10,10) has -10 and 10, so
                // the cut is at 0.5.
                const double f0 = planes[s].At(a.first, a.second) - planes[t].At(a.first, a.second);
                const double f1 = planes[s].At(b.first, b.second) - planes[t].At(b.first, b.second);
                if ((f0 < 0 && f1 > 0) || (f0 > 0 && f1 < 0)) cuts.push_back(f0 / (f0 - f1));
            }
        std::sort(cuts.begin(), cuts.end());
        double g = 0;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const double u0 = cuts[i], u1 = cuts[i + 1];
            const double h0 = height(a.first + u0 * (b.first - a.first), a.second + u0 * (b.second - a.second));
            const double h1 = height(a.first + u1 * (b.first - a.first), a.second + u1 * (b.second - a.second));
            // Each piece is a trapezoid. With heights 0, 5 and 0 at the cuts, both halves of the
            // example give 2.5 * 0.5 * 10 = 12.5, a gable of 25.
            g += (h0 + h1) / 2 * (u1 - u0) * len;
        }
        for (int k = 0; k < NumSurfaces(); ++k)
            if (GetSurface(k)->RoofZoneVert() == e && GetSurface(k)->m_values.size() == 1 &&
                GetSurface(k)->m_values[0] >= 89.99)
                GetSurface(k)->m_gableArea = g;
        gables += g;
    }
    SetVolumeUnderRoofZone(volume);
    SetPeakHeight(peak);
    SetSumOfGableAreas(gables);
    if (running) *running += volume;
    return 1;
}
