// The geometry records of the data model (kelvoparse/geometry.h).
#include "kelvoparse/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model_values.h"
#include "placement.h"
#include "opening_input.h"
#include "standard_shades.h"

namespace kelvoparse {
namespace {

using place::kPi;
using place::Vec3;
using Outline = std::vector<std::pair<double, double>>;

// Copies the float's bit pattern into an integer word without converting the value: 1.0f becomes
// 1065353216, not 1. Needed for the items that are stored as words through putWords.
std::int32_t bits(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// Walks the model from floors to spaces, surfaces and openings, passing each level's placement
// down, and then places the free shades. Input is read through the ModelValues base and results
// are stored through w_. Items are cleared before or instead of being written, so a shape that no
// longer applies does not leave its old polygon behind. An instance serves for one run, because
// the count is not reset.
class Builder : ModelValues {
public:
    explicit Builder(cindrel::Model& m) : ModelValues(m, m.InputUnits() != 0, nullptr), w_(m) {}
    int run();

private:
    cindrel::Model& w_;
    // Counts the records the model accepted; clearing an item does not raise it.
    int written_ = 0;

    int cmd(const char* name) const { return m_.CommandIndex(name); }
    // Flattens the polygon to x, y, z floats, so four vertices give twelve values. An empty
    // polygon clears the item instead, which lets callers pass on a failed placement without
    // testing it first.
    void put(int ref, int item, const std::vector<Vec3>& polygon) {
        std::vector<float> t;
        t.reserve(polygon.size() * 3);
        for (const Vec3& p : polygon)
            for (double c : {p.x, p.y, p.z}) t.push_back(static_cast<float>(c));
        if (t.empty()) {
            clear(ref, item);
            return;
        }
        if (w_.SetGeometry(ref, item, t)) ++written_;
    }
    void putWords(int ref, int item, const std::vector<std::int32_t>& words) {
        if (w_.SetGeometryWords(ref, item, words)) ++written_;
    }
    // Writes an empty record only where the component has data and the item's slot is in use, so
    // clearing an item that was never set leaves the model untouched.
    void clear(int ref, int item) {
        const auto& r = t_.reference(ref);
        if (r.dataStart > 0 && t_.data()[r.dataStart + cindrel::kCompGeometryFirst + item] != 0) w_.SetGeometryWords(ref, item, {});
    }
    // Reads V1, V2 and so on up to the first vertex that is not given: with V1, V2 and V4 present
    // the outline has two points. A reference of 0 gives an empty outline, which callers treat as
    // no shape.
    Outline outlineOf(int poly) const {
        Outline outline;
        for (int v = 1; poly && v <= 120; ++v) {
            const std::string kw = "V" + std::to_string(v);
            cindrel::Value a;
            if (!given(poly, kw.c_str(), 0, a)) break;
            outline.push_back({num(poly, kw.c_str(), 15, 0, 0), num(poly, kw.c_str(), 15, 0, 1)});
        }
        return outline;
    }
    void opening(int g, const Vec3& corner, double az, double tilt, bool exterior);
    void space(int s, int f, std::vector<Vec3>& footprint);
    void shades();
};

// One window's or door's records on its wall: the wall's first corner, its
// azimuth (building terms) and tilt.
void Builder::opening(int g, const Vec3& corner, double az, double tilt, bool exterior) {
    // All six items go first, because the branches below write just those that apply now; an
    // overhang removed since the last run would otherwise stay in the view.
    for (int item = 0; item <= 5; ++item) clear(g, item);
    const float x = num(g, "X", 15, 0), y = num(g, "Y", 15, 0), h = num(g, "HEIGHT", 15, 0), wd = num(g, "WIDTH", 15, 0);
    if (h <= 0 || wd <= 0) return;
    // The first rectangle spans from the wall's corner to the opening's X and Y, so its third
    // vertex is the opening's own starting corner in the wall's plane, whatever the wall's azimuth
    // and tilt. The second rectangle starts there.
    const auto base = place::rectangle(corner, az, tilt, x, y);
    const auto rect = place::rectangle(base[2], az, tilt, wd, h);
    // Openings in interior and underground walls get their plain rectangle; setback, overhang and
    // fins are left cleared.
    if (!exterior) {
        put(g, 0, rect);
        return;
    }
    const shades::OpeningFrame f = shades::FrameOf(rect, wd, h);
    const shades::OpeningShadeInput in = shades::ShadeInputOf(*this, g);
    const shades::OpeningShades s = shades::openingShades(f, in);
    auto conv = [](const shades::Polygon& p) {
        std::vector<Vec3> v;
        for (const auto& q : p) v.push_back(Vec3{q.x, q.y, q.z});
        return v;
    };
    put(g, 0, conv(s.opening));
    // The shades come in the order recess (three faces), overhang, left
    // fin, right fin, each only when it has a size.
    std::size_t k = 0;
    if (in.setback > 0) {
        put(g, 1, rect);
        std::vector<std::int32_t> words;
        // Each face is stored as its vertex count followed by the coordinates, 1 + 4 x 3 = 13
        // words for four vertices and 39 for the three faces. The loop also moves k past the
        // recess, so that it points at the first overhang or fin.
        for (int face = 0; face < 3 && k < s.shades.size(); ++face, ++k) {
            words.push_back(static_cast<std::int32_t>(s.shades[k].size()));
            for (const auto& p : s.shades[k])
                for (double c : {p.x, p.y, p.z}) words.push_back(bits(static_cast<float>(c)));
        }
        putWords(g, 5, words);
    }
    // These conditions must match the ones under which openingShades adds a shade, since k is the
    // only link between a polygon and its meaning. With a setback and a left fin but no overhang,
    // the recess takes 0 to 2 and the fin is at 3; a differing test would store it under the wrong
    // item.
    if (in.overhangW > 0 && in.overhangD > 0 && k < s.shades.size()) put(g, 2, conv(s.shades[k++]));
    if (in.leftH > 0 && in.leftD > 0 && k < s.shades.size()) put(g, 3, conv(s.shades[k++]));
    if (in.rightH > 0 && in.rightD > 0 && k < s.shades.size()) put(g, 4, conv(s.shades[k++]));
}

// A space's records and its surfaces' (the floor f, 0 none); its outline's
// vertices join the footprint.
void Builder::space(int s, int f, std::vector<Vec3>& footprint) {
    for (int item : {0, 8, 9}) clear(s, item);
    const double fx = f ? num(f, "X", 15, 0) : 0, fy = f ? num(f, "Y", 15, 0) : 0, fz = f ? num(f, "Z", 15, 0) : 0;
    const double faz = f ? num(f, "AZIMUTH", 7, 0) : 0;
    double sx = num(s, "X", 15, 0), sy = num(s, "Y", 15, 0);
    const double sz = num(s, "Z", 15, 0);
    // LOCATION = FLOOR-V<n>: the origin at vertex n of the floor's polygon.
    if (const int n = code(s, "LOCATION", 0); n > 0 && f) {
        const Outline floorOutline = outlineOf(target(f, "POLYGON"));
        if (static_cast<std::size_t>(n) <= floorOutline.size()) {
            sx += floorOutline[static_cast<std::size_t>(n - 1)].first;
            sy += floorOutline[static_cast<std::size_t>(n - 1)].second;
        }
    }
    // Plain names, not a structured binding: the lambdas below capture them.
    const std::pair<double, double> origin = place::toBuilding(sx, sy, fx, fy, faz * kPi / 180);
    const double ox = origin.first, oy = origin.second;
    const double oz = fz + sz;
    double height = num(s, "HEIGHT", 15, 0);
    // A space without a height of its own takes the floor's SPACE-HEIGHT, then its FLOOR-HEIGHT.
    // The result places the top surfaces and is the default height of walls on the outline.
    if (height <= 0 && f) height = num(f, "SPACE-HEIGHT", 15, 0);
    if (height <= 0 && f) height = num(f, "FLOOR-HEIGHT", 15, 0);
    const double spaceAz = num(s, "AZIMUTH", 7, 0);
    // The space's axes are turned by the floor's azimuth plus its own. The origin was turned by
    // the floor's azimuth alone, because it is given in floor coordinates.
    const double sa = (faz + spaceAz) * kPi / 180;
    const int shape = code(s, "SHAPE", 2);
    Outline outline;
    if (shape == 1) {
        const double w = num(s, "WIDTH", 15, 0), d = num(s, "DEPTH", 15, 0);
        if (w > 0 && d > 0) outline = {{0, 0}, {w, 0}, {w, d}, {0, d}};
    } else if (shape == 2) {
        outline = outlineOf(target(s, "POLYGON"));
    }
    double area = 0;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const auto& a = outline[k];
        const auto& b = outline[(k + 1) % outline.size()];
        area += a.first * b.second - b.first * a.second;
    }
    (void)area;
    // Outline vertex k in building coordinates at the space's floor level; the index wraps around.
    // The outline must not be empty when this is called.
    auto vertex = [&](std::size_t k) {
        const auto& p = outline[k % outline.size()];
        const auto [bx, by] = place::toBuilding(p.first, p.second, ox, oy, sa);
        return Vec3{bx, by, oz};
    };
    std::vector<Vec3> own;
    for (std::size_t k = 0; k < outline.size(); ++k) own.push_back(vertex(k));
    // Fewer than three vertices make no polygon: item 0 stays cleared and the space adds nothing
    // to the floor's bounding rectangle.
    if (outline.size() >= 3) {
        put(s, 0, own);
        footprint.insert(footprint.end(), own.begin(), own.end());
    }
    // The light reference points, in the space's coordinates.
    const char* points[2] = {"LIGHT-REF-POINT1", "LIGHT-REF-POINT2"};
    const char* views[2] = {"VIEW-AZIMUTH", "VIEW-AZIMUTH2"};
    for (int p = 0; p < 2; ++p) {
        if (!has(s, points[p]) || kwOf(s, points[p]) <= 0) continue;
        cindrel::Value a, b, c;
        // A point needs all three coordinates; with one missing its item stays cleared rather than
        // being placed with a default.
        if (!given(s, points[p], 0, a) || !given(s, points[p], 1, b) || !given(s, points[p], 2, c)) continue;
        const double lx = num(s, points[p], 15, 0, 0), ly = num(s, points[p], 15, 0, 1), lz = num(s, points[p], 15, 0, 2);
        const auto [bx, by] = place::toBuilding(lx, ly, ox, oy, sa);
        // The view is given relative to the space, so both azimuths are added: a view of 90 in a
        // space turned 30 on an unturned floor is stored as 120 degrees, 2.094 radians.
        const double view = (kwOf(s, views[p]) > 0 ? num(s, views[p], 7, 0) : 0) + faz + spaceAz;
        putWords(s, 8 + p, {bits(static_cast<float>(bx)), bits(static_cast<float>(by)), bits(static_cast<float>(oz + lz)),
                            bits(static_cast<float>(view * kPi / 180))});
    }
    // A surface's polygon and its azimuth (building terms) and tilt.
    auto surface = [&](int w, double& az, double& tilt) {
        std::vector<Vec3> corners;
        const int loc = code(w, "LOCATION", 0);
        az = num(w, "AZIMUTH", 7, 0);
        tilt = num(w, "TILT", 7, 90);
        double width = num(w, "WIDTH", 15, 0), ht = num(w, "HEIGHT", 15, 0);
        if (loc == 1 || loc == 2) {
            if (outline.size() < 3) return corners;
            for (std::size_t k = 0; k < outline.size(); ++k) {
                // A bottom surface takes the outline backwards, vertices 3, 2, 1, 0 of a box, so
                // that it faces down while the top, in outline order and raised by the height,
                // faces up.
                Vec3 v = vertex(loc == 1 ? k : outline.size() - 1 - k);
                if (loc == 1) v.z += height;
                corners.push_back(v);
            }
            tilt = loc == 1 ? 0.0 : 180.0;
            az = (loc == 1 ? 180.0 : 0.0) + faz + spaceAz;
            return corners;
        }
        double lx = num(w, "X", 15, 0), ly = num(w, "Y", 15, 0), lz = num(w, "Z", 15, 0);
        if (loc >= 11) {
            // Code 11 is the wall starting at the first vertex, so code 13 runs from vertex index
            // 2 to 3. The last wall closes the outline through the modulo below.
            const std::size_t k = static_cast<std::size_t>(loc - 11);
            if (k >= outline.size()) return corners;
            const auto& a = outline[k];
            const auto& b = outline[(k + 1) % outline.size()];
            const double dx = b.first - a.first, dy = b.second - a.second;
            // Given a WIDTH, HEIGHT or Z, a piece of the wall (as the standard file takes it).
            width = has(w, "WIDTH") ? width : static_cast<float>(std::hypot(dx, dy));
            ht = has(w, "HEIGHT") ? ht : height;
            tilt = 90;
            // Azimuth of the wall's outward side, clockwise from the y axis, for an outline that
            // runs counterclockwise. A box's first edge has dx = w, dy = 0 and gives 180; the
            // second has dx = 0, dy = d and gives 90; the fourth gives -90, which becomes 270.
            float fa = static_cast<float>(std::atan2(dy, -dx) * 180 / kPi);
            if (fa < 0) fa += 360;
            az = fa;
            // The wall starts at its vertex, so a given X or Y is replaced; Z is kept and raises
            // the piece above the floor.
            lx = static_cast<float>(a.first);
            ly = static_cast<float>(a.second);
        }
        // The writer keeps these in single precision; so do the records.
        const float fw = static_cast<float>(width), fh = static_cast<float>(ht);
        const float flx = static_cast<float>(lx), fly = static_cast<float>(ly), flz = static_cast<float>(lz);
        const auto [bx, by] = place::toBuilding(flx, fly, ox, oy, sa);
        // From here the azimuth is in building terms, which is what the placement calls below and
        // the openings need.
        az = static_cast<float>(az) + faz + spaceAz;
        // A surface outlined by a POLYGON in its own plane, as the standard
        // file places it.
        if (const int poly = loc < 11 ? target(w, "POLYGON") : 0) {
            const Outline shape = outlineOf(poly);
            if (shape.size() < 3) return corners;
            return place::placed(Vec3{bx, by, oz + flz}, az, static_cast<float>(tilt), shape);
        }
        if (fw <= 0 || fh <= 0) return corners;
        return place::rectangle(Vec3{bx, by, oz + flz}, az, static_cast<float>(tilt), fw, fh);
    };
    const int cWin = cmd("WINDOW"), cDoor = cmd("DOOR");
    for (const char* wall : {"EXTERIOR-WALL", "INTERIOR-WALL", "UNDERGROUND-WALL"}) {
        const int c = cmd(wall);
        if (c <= 0) continue;
        const bool exterior = std::strcmp(wall, "EXTERIOR-WALL") == 0;
        for (int w : m_.Children(s, c)) {
            clear(w, 0);
            double az = 0, tilt = 90;
            const auto corners = surface(w, az, tilt);
            put(w, 0, corners);
            for (int child : {cWin, cDoor}) {
                if (child <= 0) continue;
                for (int g : m_.Children(w, child)) {
                    // Without a wall polygon there is no corner to measure from, so the openings
                    // lose their records too and do not hang in the air where the wall used to be.
                    if (corners.empty()) {
                        for (int item = 0; item <= 5; ++item) clear(g, item);
                        continue;
                    }
                    opening(g, corners[0], az, tilt, exterior);
                }
            }
        }
    }
}

// Places the shades that belong to no space. Both kinds end up in building coordinates, but fixed
// shades are given in site coordinates and first have to be turned by the building's azimuth,
// taken from the first BUILD-PARAMETERS or 0 without one.
void Builder::shades() {
    const auto params = components("BUILD-PARAMETERS");
    const double b = params.empty() ? 0.0 : num(params.front(), "AZIMUTH", 7, 0) * kPi / 180;
    // A POLYGON wins over WIDTH and HEIGHT where the kind of shade allows one. Without a usable
    // size the outline is empty, and the shade's record is then cleared.
    auto outlineOrRectangle = [&](int ref, bool polygonAllowed) {
        const int poly = polygonAllowed ? target(ref, "POLYGON") : 0;
        if (poly) return outlineOf(poly);
        const double w = num(ref, "WIDTH", 15, 0), h = num(ref, "HEIGHT", 15, 0);
        if (w <= 0 || h <= 0) return Outline{};
        return Outline{{0, 0}, {w, 0}, {w, h}, {0, h}};
    };
    auto shade = [&](int ref, const std::vector<Vec3>& polygon) {
        if (polygon.size() < 3) clear(ref, 0);
        else put(ref, 0, polygon);
    };
    for (int r : components("BUILDING-SHADE")) {
        const Vec3 o{num(r, "X", 15, 0), num(r, "Y", 15, 0), num(r, "Z", 15, 0)};
        shade(r, place::placed(o, num(r, "AZIMUTH", 7, 0), num(r, "TILT", 7, 90), outlineOrRectangle(r, true)));
    }
    for (int r : components("FIXED-SHADE")) {
        // Site (east, north) to building coordinates.
        const double e = num(r, "X-REF", 15, 0), n = num(r, "Y-REF", 15, 0);
        // With a building azimuth of 90, a point 10 ft east of the site origin (e = 10, n = 0)
        // becomes x = 0, y = 10: the building's y axis points east. The shade's own azimuth is
        // reduced by the same angle below, so position and direction turn together.
        const Vec3 o{e * std::cos(b) - n * std::sin(b), e * std::sin(b) + n * std::cos(b), num(r, "Z-REF", 15, 0)};
        shade(r, place::placed(o, num(r, "AZIMUTH", 7, 0) - b * 180 / kPi, num(r, "TILT", 7, 90), outlineOrRectangle(r, false)));
    }
}

// Handles each floor's spaces before the floor itself, because a floor without an outline is drawn
// around the vertices its spaces have collected. Returns the number of records written, 0 when the
// model knows no SPACE command.
int Builder::run() {
    const int cSpace = cmd("SPACE");
    if (cSpace <= 0) return 0;
    std::vector<bool> placedSpace;
    // Spaces already placed on a floor. The later pass over all spaces skips them; otherwise it
    // would overwrite their records with a placement that ignores the floor.
    std::map<int, bool> seen;
    for (int f : components("FLOOR")) {
        clear(f, 0);
        std::vector<Vec3> footprint;
        for (int s : m_.Children(f, cSpace)) {
            seen[s] = true;
            space(s, f, footprint);
        }
        const double fx = num(f, "X", 15, 0), fy = num(f, "Y", 15, 0), fz = num(f, "Z", 15, 0);
        const double fa = num(f, "AZIMUTH", 7, 0) * kPi / 180;
        Outline outline;
        // A floor without a SHAPE counts as a box, whereas a space without one counts as a
        // polygon.
        const int shape = code(f, "SHAPE", 1);
        if (shape == 1) {
            const double w = num(f, "WIDTH", 15, 0), d = num(f, "DEPTH", 15, 0);
            if (w > 0 && d > 0) outline = {{0, 0}, {w, 0}, {w, d}, {0, d}};
        } else if (shape == 2) {
            outline = outlineOf(target(f, "POLYGON"));
        }
        std::vector<Vec3> own;
        if (outline.size() >= 3) {
            for (const auto& [p, q] : outline) {
                const auto [bx, by] = place::toBuilding(p, q, fx, fy, fa);
                own.push_back(Vec3{bx, by, fz});
            }
        } else if (!footprint.empty()) {
            // No outline of its own: the bounding rectangle of its spaces.
            double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
            for (const Vec3& v : footprint) {
                x0 = std::min(x0, v.x);
                x1 = std::max(x1, v.x);
                y0 = std::min(y0, v.y);
                y1 = std::max(y1, v.y);
            }
            // The rectangle follows the building's axes, not the floor's azimuth, since the
            // collected vertices are already in building coordinates. It lies at the floor's Z
            // even when a space has a Z of its own.
            own = {{x0, y0, fz}, {x1, y0, fz}, {x1, y1, fz}, {x0, y1, fz}};
        }
        if (!own.empty()) put(f, 0, own);
    }
    std::vector<Vec3> unused;
    // Spaces under no floor are placed straight in building coordinates, with no floor to supply
    // an origin, an azimuth or a default height.
    for (int s : components("SPACE"))
        if (!seen.count(s)) space(s, 0, unused);
    shades();
    return written_;
}

struct Hook : cindrel::GeometryHook {
    // The component that changed is ignored and the whole model is redone.
    int Recalculate(cindrel::Model& model, int) override { return RecalculateGeometryRecords(model); }
};

}  // namespace

// A new Builder for each call keeps the count to this run's records.
int RecalculateGeometryRecords(cindrel::Model& model) { return Builder(model).run(); }

cindrel::GeometryHook& GeometryRecordsHook() {
    // Created on the first call and kept until the program ends, so the pointer handed out by the
    // C function stays valid. It holds no data of its own.
    static Hook hook;
    return hook;
}

}  // namespace kelvoparse

// The data model declares it weak and calls it when present.
extern "C" __attribute__((visibility("default"))) void* Kelvoparse_GeometryHook(void);
extern "C" __attribute__((visibility("default"))) void* Kelvoparse_GeometryHook(void) {
    // The address is that of the GeometryHook base, so a receiver has to cast the void* back to
    // exactly that type.
    return &kelvoparse::GeometryRecordsHook();
}
