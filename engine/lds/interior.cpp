// Interior walls and windows, sunspace set-up and the sunspace solar
// distribution (see engine/lds/interior.h). Units are the loads program's
// English units; areas in ft2, solar in Btu/h.
#include "engine/lds/interior.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/drand.h"
#include "engine/lds/blocks.h"
#include "engine/lds/interior_words.h"
#include "engine/lds/prepare.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "engine/weather.h"
#include "engine/words.h"

namespace engine {

namespace {

namespace gt = glass_type;
namespace wr = window_rec;

constexpr double kFilm = 0.68;             // one surface film, h ft2 F/Btu
constexpr double kSI = 5.67826;            // W/m2K per Btu/h ft2 F
constexpr double kMinCos = 0.02;           // cosine below which a surface does not see the beam
// Limits of sunspaceSubdivisions. The upper one also caps the strip count in IWSHAD, whatever its
// caller asks for.
constexpr int kMinSubdivisions = 20;
constexpr int kMaxSubdivisions = 1000;
constexpr unsigned kBoxStyle = 0x2010;
// This and the two multipliers below are word offsets, added to the position of a wall or door
// record to reach the value.
constexpr int kWallType = 20;              // exterior-wall type (1-2 ordinary, 3-4 gap walls)
constexpr int kWallMultiplier = 31;
constexpr int kDoorMultiplier = 20;

// NUL characters become blanks before the trailing blanks are cut, so a name padded with either
// comes out the same in the messages. A record with a blank name gives an empty string.
std::string nameOf(const RunState& rs, std::int64_t rec) {
    std::string s = textOf(rs.aa.span(rec, 8), 8);
    for (char& ch : s)
        if (ch == '\0') ch = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The format must take exactly one double. Text beyond 31 characters is cut by snprintf and does
// not overrun the buffer.
std::string fixed(const char* fmt, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// A multiplier that is zero or negative counts as 1, so a word that was left at 0 does not wipe
// out an area.
float mult(const RunState& rs, std::int64_t rec, int word) {
    const float m = rs.aa.r(rec + word);
    return m > 0.0f ? m : 1.0f;
}

// Only flag value 1 counts. SPMISC writes 2 into the non-sunspace next to a sunspace and 0 into a
// space it demotes, and both read as non-sunspace here.
bool isSunspace(const RunState& rs, std::int64_t sp) { return sp > 0 && codeWord(rs.aa.w(sp + sunsp::kFlag)) == 1; }

// Accepts a missing neighbour (position 0 or less) and gives 1 for it, so callers can pass the
// result of otherSpace directly.
float spaceMultiplier(const RunState& rs, std::int64_t sp) {
    if (sp <= 0) return 1.0f;
    const float m = rs.aa.r(sp + sunsp::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}

// Length of one window record in words. It is the stride for the windows of interior and of
// exterior walls alike.
std::int32_t windowLength(const RunState& rs) { return rs.lds.lens.i(lens::kMwnlen); }

// The interior walls listed for a space (each wall is listed for both of
// its spaces).
std::vector<std::int64_t> interiorWalls(const RunState& rs, std::int64_t sp) {
    std::vector<std::int64_t> out;
    const std::int32_t n = codeWord(rs.aa.w(sp + sunsp::kIntWallCount));
    // The word leads to a list of record positions and not to the walls themselves, so each wall
    // needs a second lookup. Entries of 0 or less are dropped, and the result can be shorter than
    // the count.
    const std::int64_t list = rs.aa.i(sp + sunsp::kIntWallList);
    if (list <= 0) return out;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int64_t w = rs.aa.i(list + k);
        if (w > 0) out.push_back(w);
    }
    return out;
}

// Windows of one wall lie one after the other, so the first position and the stride give them all.
// A first position of 0 or less yields an empty list whatever the count says.
std::vector<std::int64_t> windowsOfInterior(const RunState& rs, std::int64_t w) {
    std::vector<std::int64_t> out;
    const std::int32_t n = codeWord(rs.aa.w(w + iwall::kWindowCount));
    const std::int64_t first = rs.aa.i(w + iwall::kFirstWindow);
    if (first <= 0) return out;
    for (std::int32_t k = 0; k < n; ++k) out.push_back(first + static_cast<std::int64_t>(k) * windowLength(rs));
    return out;
}

// Exterior walls also lie in sequence, but with their own record length. Gap walls are included
// here; callers that do not want them test the type word.
std::vector<std::int64_t> exteriorWalls(const RunState& rs, std::int64_t sp) {
    std::vector<std::int64_t> out;
    const std::int32_t n = codeWord(rs.aa.w(sp + space::kExteriorWallCount));
    const std::int64_t first = rs.aa.i(sp + space::kFirstExteriorWall);
    for (std::int32_t k = 0; k < n && first > 0; ++k)
        out.push_back(first + static_cast<std::int64_t>(k) * rs.lds.lens.i(lens::kMxlen));
    return out;
}

std::vector<std::int64_t> windowsOfWall(const RunState& rs, std::int64_t wall) {
    std::vector<std::int64_t> out;
    const std::int32_t n = codeWord(rs.aa.w(wall + extwall::kWindowCount));
    const std::int64_t first = rs.aa.i(wall + extwall::kFirstWindow);
    for (std::int32_t k = 0; k < n && first > 0; ++k) out.push_back(first + static_cast<std::int64_t>(k) * windowLength(rs));
    return out;
}

std::vector<std::int64_t> spaces(const RunState& rs) {
    std::vector<std::int64_t> out;
    const std::int32_t n = rs.lds.size.i(size_::kNsp);
    const std::int64_t first = rs.lds.ptrbgn.i(ptrbgn::kIspb);
    for (std::int32_t k = 0; k < n; ++k) out.push_back(first + static_cast<std::int64_t>(k) * rs.lds.lens.i(lens::kMzlen));
    return out;
}

// Expects sp to be one of the wall's two spaces. For any other value it returns side A, with no
// sign of the mismatch.
std::int64_t otherSpace(const RunState& rs, std::int64_t w, std::int64_t sp) {
    const std::int64_t a = rs.aa.i(w + iwall::kSpaceA), b = rs.aa.i(w + iwall::kSpaceB);
    return a == sp ? b : a;
}

// Zero or negative absorptance is treated as not given. Callers in this file pass 0.7 as the
// fallback.
float constructionAbsorptance(const RunState& rs, std::int64_t cons, float fallback) {
    if (cons <= 0) return fallback;
    const float a = rs.aa.r(cons + construction::kAbsorptance);
    return a > 0.0f ? a : fallback;
}

// Absorbed fraction of a glass for the area sums: the sum of its first three
// layers' diffuse absorptances, or the simple glass's diffuse absorptance.
float glassAbsorbed(const RunState& rs, std::int64_t glass) {
    if (glass <= 0) return 0.0f;
    if (codeWord(rs.aa.w(glass + gt::kLayeredFlag)) >= 1) {
        float s = 0.0f;
        for (int i = 1; i <= 3; ++i) s += rs.aa.r(glass + gt::diffuseAbs(i));
        return s;
    }
    return rs.aa.r(glass + gt::kDiffuseAbs);
}

// Two lookups: the word after p holds the position of today's values, and the hour is added to
// that position. The hour counts from 1, not from 0.
float hourValue(const RunState& rs, std::int32_t p, std::int32_t hour) {
    const std::int32_t today = rs.aa.i(static_cast<std::int64_t>(p) + 1);
    return rs.aa.r(static_cast<std::int64_t>(today) + hour);
}

// Keeps the clock's hour within 1 to 24 because it is used as an offset into 24-word hourly
// tables.
std::int32_t currentHour(const RunState& rs) { return std::clamp(rs.sim.time.i(time_::kHour), 1, 24); }

// Writes the message lines first and then shows the box. Callers follow it with their own return
// or continue, so a new caller must do the same to leave the faulty item.
void stop(RunState& rs, const std::vector<std::string>& lines, const char* box, const char* caption) {
    MSGSIM(rs, -1);
    for (const std::string& l : lines) messageLine(rs, l);
    MESSAGEBOX(rs, box, caption, kBoxStyle);
}

// The severity is handed over with its sign reversed: a call with 3 passes -3 to MSGSIM. Unlike
// stop, it shows no box and the caller carries on.
void note(RunState& rs, int severity, const std::vector<std::string>& lines) {
    MSGSIM(rs, -severity);
    for (const std::string& l : lines) messageLine(rs, l);
}

// --- Geometry ------------------------------------------------------------------

struct P3 {
    double x, y, z;
};
P3 sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Vertices are numbered from 1 and take three consecutive words: x, y, z. A missing polygon gives
// an empty list, which callers recognise by a size below 3.
std::vector<P3> polygonOf(const RunState& rs, std::int64_t poly) {
    std::vector<P3> out;
    if (poly <= 0) return out;
    const std::int32_t n = codeWord(rs.aa.w(poly + polygon::kVertexCount));
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int64_t k = poly + polygon::vertex(i);
        out.push_back({rs.aa.r(k), rs.aa.r(k + 1), rs.aa.r(k + 2)});
    }
    return out;
}

// Unit normal (Newell) and area of a polygon.
P3 normalOf(const std::vector<P3>& p, double& area) {
    // The direction follows the vertex order: counterclockwise as seen from the tip of the normal.
    // For the unit square (0,0), (1,0), (1,1), (0,1) at z = 0 only the third edge adds to n.z, (1
    // - 0) * (1 + 1) = 2, so the area is 1 and the normal (0, 0, 1).
    P3 n{0, 0, 0};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const P3& a = p[i];
        const P3& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const double l = std::sqrt(dot(n, n));
    area = 0.5 * l;
    // A degenerate polygon keeps the zero vector and area 0. Its dot product with the sun is then
    // 0, which fails the facing tests of the callers.
    if (l > 0.0) n = {n.x / l, n.y / l, n.z / l};
    return n;
}

// Direction cosines of a vector pointing towards the sun, so a positive dot product with a
// surface's normal means that the surface faces the beam.
P3 sunOf(const RunState& rs) {
    return {rs.lds.sund.r(sund::kCosX), rs.lds.sund.r(sund::kCosY), rs.lds.sund.r(sund::kCosZenith)};
}

// Lengths of the parts of the vertical line u = x inside a 2-D polygon:
// the sorted crossings taken in pairs.
void crossings(const std::vector<double>& u, const std::vector<double>& v, double x, std::vector<double>& out) {
    out.clear();
    const std::size_t n = u.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double u1 = u[i], u2 = u[j];
        // One end is tested with <= and the other with >, so a vertex exactly on the line is not
        // counted twice where the outline passes through it. Edges with u1 equal to u2 never
        // qualify, which keeps the divisor from being zero.
        if ((u1 <= x && u2 > x) || (u2 <= x && u1 > x)) out.push_back(v[i] + (x - u1) * (v[j] - v[i]) / (u2 - u1));
    }
    std::sort(out.begin(), out.end());
}

// Both lists must be sorted, as crossings leaves them, with each pair marking where the line
// enters and leaves. For a = {0, 4} and b = {1, 2, 3, 6} the shared parts are 1 to 2 and 3 to 4,
// giving 2.
double overlap(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i + 1 < a.size(); i += 2)
        for (std::size_t j = 0; j + 1 < b.size(); j += 2) {
            const double lo = std::max(a[i], b[j]), hi = std::min(a[i + 1], b[j + 1]);
            if (hi > lo) s += hi - lo;
        }
    return s;
}

// Shoelace sum, positive when the vertices run counterclockwise in the u-v plane. clippedArea
// relies on the sign to learn which side of an edge is inside.
double signedArea(const std::vector<double>& u, const std::vector<double>& v) {
    double a = 0.0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        const std::size_t j = (i + 1) % u.size();
        a += u[i] * v[j] - u[j] * v[i];
    }
    return 0.5 * a;
}

bool convex(const std::vector<double>& u, const std::vector<double>& v) {
    const std::size_t n = u.size();
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n, k = (i + 2) % n;
        // Cross product of two successive edges: its sign tells whether the outline turns left or
        // right at the vertex between them.
        const double c = (u[j] - u[i]) * (v[k] - v[j]) - (v[j] - v[i]) * (u[k] - u[j]);
        // Vertices on a straight edge turn neither way and are passed over, so an extra point in
        // the middle of a side does not make a rectangle fail.
        if (std::fabs(c) < 1e-12) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    // No turn at all means that the points lie on one line. Returning false sends such a shape to
    // the strip method in IWSHAD instead of the clipping.
    return sign != 0;
}

// Area of the part of polygon a inside the convex polygon c (Sutherland-Hodgman).
double clippedArea(std::vector<double> au, std::vector<double> av, const std::vector<double>& cu,
                   const std::vector<double>& cv) {
    // Lets the clip polygon run in either direction: multiplied by orient, the side test is
    // positive inside for both windings.
    const double orient = signedArea(cu, cv) >= 0.0 ? 1.0 : -1.0;
    const std::size_t n = cu.size();
    std::vector<double> ou, ov;
    // Each edge of c cuts away what lies outside it, and the next edge works on what remains. The
    // loop ends early once nothing is left.
    for (std::size_t e = 0; e < n && !au.empty(); ++e) {
        const double x1 = cu[e], y1 = cv[e], x2 = cu[(e + 1) % n], y2 = cv[(e + 1) % n];
        auto side = [&](double x, double y) { return orient * ((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)); };
        ou.clear();
        ov.clear();
        for (std::size_t i = 0; i < au.size(); ++i) {
            const std::size_t j = (i + 1) % au.size();
            const double si = side(au[i], av[i]), sj = side(au[j], av[j]);
            // A vertex exactly on the edge counts as inside and is kept.
            if (si >= 0.0) {
                ou.push_back(au[i]);
                ov.push_back(av[i]);
            }
            if ((si >= 0.0) != (sj >= 0.0)) {
                // The signs of si and sj differ here, so the divisor cannot be zero. With si = 3
                // and sj = -1, t is 0.75: the cut lies three quarters of the way to the next
                // vertex.
                const double t = si / (si - sj);
                ou.push_back(au[i] + t * (au[j] - au[i]));
                ov.push_back(av[i] + t * (av[j] - av[i]));
            }
        }
        au.swap(ou);
        av.swap(ov);
    }
    // Fewer than three points left means no overlap. The absolute value makes the result
    // independent of the winding of a.
    return au.size() >= 3 ? std::fabs(signedArea(au, av)) : 0.0;
}

}  // namespace

// ------------------------------------------------------------------------------
void IWPRP(RunState& rs, std::int32_t space) {
    auto& aa = rs.aa;
    const float undefined = rs.lds.const_.r(const_::kUndefined);
    for (const std::int64_t w : interiorWalls(rs, space)) {
        // Handles a wall only from its A side. Since the wall is in the lists of both spaces, it
        // would otherwise be reported twice once both spaces are processed.
        if (aa.i(w + iwall::kSpaceA) != space) continue;
        const std::int64_t a = aa.i(w + iwall::kSpaceA), b = aa.i(w + iwall::kSpaceB);
        // True when exactly one of the two sides is a sunspace. Walls between two sunspaces or two
        // ordinary spaces skip the geometry checks but still have their windows set up below.
        const bool one = isSunspace(rs, a) != isSunspace(rs, b);
        if (one && codeWord(aa.w(w + iwall::kType)) == iwall::kStandard) {
            // Either is enough: a polygon, or height and width both above zero.
            const bool hasPolygon = aa.i(w + iwall::kPolygon) > 0;
            const bool sized = aa.r(w + iwall::kHeight) > 0.0f && aa.r(w + iwall::kWidth) > 0.0f;
            if (!hasPolygon && !sized) {
                stop(rs,
                     {"INTERIOR-WALL " + nameOf(rs, w) + ", between a SUNSPACE and a non-",
                      "SUNSPACE, must be a POLYGON or have HEIGHT and WIDTH",
                      "specified for calculation of solar radiation absorbed", "on the SUNSPACE side of this wall."},
                     "WALL missing dimensions - ABORTING", "IWPRP Errors");
                // Leaves this wall's windows without their start values and goes on to the next
                // wall, so further bad walls are reported in the same run.
                continue;
            }
            if (aa.r(w + iwall::kX) == 0.0f && aa.r(w + iwall::kY) == 0.0f)
                note(rs, 4,
                     {"SUNSPACE INTERIOR-WALL " + nameOf(rs, w) + " has X=0, Y=0",
                      "it therefore may not be correctly positioned.", "This may cause an inaccurate calculation of",
                      "solar radiation absorbed by the WALL."});
        }
        for (const std::int64_t g : windowsOfInterior(rs, w)) {
            if (aa.r(g + iwin::kX) == 0.0f && aa.r(g + iwin::kY) == 0.0f)
                note(rs, 2,
                     {"WINDOW " + nameOf(rs, g) + " on INTERIOR-WALL " + nameOf(rs, w) + " has X=0, Y=0 ",
                      "thus may not be cirrectly potioned on the WALL.", "This may cause an inaccurate solar radiation",
                      "transmission calculation."});
            // The hourly values sit at offsets 1 to 24 from kHourly; offset 0 is not touched.
            for (int h = 1; h <= 24; ++h) aa.setR(g + iwin::kHourly + h, 0.0f);
            // A fraction that was never given becomes 1, because IWSOL multiplies the passed solar
            // by it. The exact comparison works as the marker is a stored value and not a computed
            // one.
            if (aa.r(g + iwin::kFraction) == undefined) aa.setR(g + iwin::kFraction, 1.0f);
        }
    }
}

// ------------------------------------------------------------------------------
void IWINET(RunState& rs, std::int32_t window, float cosIncidence) {
    auto& aa = rs.aa;
    auto& winv = rs.lds.winv;
    // Kept within 0 to 1, the range in which the angular fits below are evaluated.
    const double c = std::clamp(static_cast<double>(cosIncidence), 0.0, 1.0);
    const std::int64_t g = window;
    const std::int64_t p = aa.i(g + iwin::kGlassType);
    // These values stand when the window has no glass type: the whole beam passes and nothing is
    // absorbed, as through an opening.
    double T = 1.0, passed = 1.0, visible = 1.0, a1 = 0.0, n1 = 0.0;
    if (p > 0 && codeWord(aa.w(p + gt::kLayeredFlag)) >= 1) {
        // Angular factor relative to normal incidence. At c = 1 the term d vanishes and the result
        // is 1, so the normal value is used unchanged; at c = 0 it is 0. With a = b = 0 and c =
        // 0.5 it gives 0.5 * 1.5 = 0.75.
        auto ang = [c](double a, double b) {
            const double d = 1.0 - c;
            return std::max(0.0, c * ((2.0 - c) + d * d * (a + b * (c + 2.0))));
        };
        T = ang(aa.r(p + gt::kTransCoefA), aa.r(p + gt::kTransCoefB)) * aa.r(p + gt::kNormalTrans);
        // Resistance of the glass without films. Dividing kSI by the conductance turns a W/m2K
        // value into h ft2 F/Btu, the unit of kFilm, so that the two can be added below.
        const double rg = kSI / std::max(1e-6, static_cast<double>(aa.r(p + gt::kCenterConductance)));
        const int n = std::clamp(codeWord(aa.w(p + gt::kLayers)), 1, 5);
        passed = T;
        for (int k = 1; k <= n; ++k) {
            // The layer's place in the glass resistance: the outer layer at
            // the outer face, the inner one at the inner face (a single layer
            // in the middle).
            const double at = n > 1 ? (k - 1) * rg / (n - 1) : 0.5 * rg;
            // Share of the heat absorbed in layer k that flows inward: the resistance on its outer
            // side over the total. For two layers and rg = 1 it is 0.68 / 2.36 = 0.29 for the
            // outer layer and 1.68 / 2.36 = 0.71 for the inner one. A single layer gives one half.
            const double inward = (at + kFilm) / (rg + kFilm + kFilm);
            const double a = aa.r(p + gt::normalAbs(k)) * ang(aa.r(p + gt::absCoefA(k)), aa.r(p + gt::absCoefB(k)));
            passed += inward * a;
            // Only the first layer's absorptance and inward fraction are kept for winv; the other
            // layers count just through passed.
            if (k == 1) {
                a1 = a;
                n1 = inward;
            }
        }
        // The visible part is assumed to fall off with angle just as the solar part does, so the
        // normal visible value is scaled by T over the normal transmittance.
        const double t1 = aa.r(p + gt::kNormalTrans);
        visible = t1 > 0.0 ? T * aa.r(p + gt::kVisTrans) / t1 : 0.0;
    } else if (p > 0) {
        const double ug = aa.r(p + gt::kConductance);
        const double sc = aa.r(p + gt::kShadingCoef);
        // Cubic in the cosine, evaluated by Horner's rule and held at 0 or above. It serves twice:
        // at the actual angle for T and at 1.0 for the normal value that scales the visible part.
        auto poly = [&](double cc) {
            return std::max(0.0, ((aa.r(p + gt::transPoly(3)) * cc + aa.r(p + gt::transPoly(2))) * cc +
                                  aa.r(p + gt::transPoly(1))) * cc + aa.r(p + gt::transPoly(0)));
        };
        T = poly(c);
        // Linear in the cosine plus a reciprocal term. The small constant guards the division when
        // the cosine and the fourth coefficient are both 0.
        a1 = std::max(0.0, c * aa.r(p + gt::absFit(1)) + aa.r(p + gt::absFit(0)) +
                               aa.r(p + gt::absFit(2)) / (c + aa.r(p + gt::absFit(3)) + 1e-9));
        // Two cases by conductance: up to 0.7 a fixed 0.075, above it a value that falls as the
        // shading coefficient rises. A coefficient of 0.8 gives (0.7 - 0.44) * 0.33 = 0.086.
        n1 = ug <= 0.7 ? 0.075 : (0.7 - 0.55 * sc) * 0.33;
        passed = T * sc + n1 * a1;
        const double t1 = poly(1.0);
        visible = (t1 > 0.0 ? T * aa.r(p + gt::kVisTrans) / t1 : 0.0) * sc;
        // Adds one film to the glass conductance in series. A conductance of 1.0 becomes 1 / (0.68
        // + 1) = 0.595. This word is written for simple glass only.
        winv.setR(winv::kU, static_cast<float>(1.0 / (kFilm + 1.0 / std::max(ug, 1e-6))));
    }
    // The results go into the window's own record and into winv, and each call overwrites those of
    // the call before. Callers must read them before calling again for the same window.
    aa.setR(g + iwin::kTransmittance, static_cast<float>(T));
    aa.setR(g + iwin::kPassed, static_cast<float>(passed));
    aa.setR(g + iwin::kPassedVisible, static_cast<float>(visible));
    winv.setR(winv::kDirectTrans, static_cast<float>(T));
    winv.setR(winv::kLayer1Abs, static_cast<float>(a1));
    winv.setR(winv::kInwardFraction, static_cast<float>(n1));
}

// ------------------------------------------------------------------------------
void SPMISC(RunState& rs) {
    // Three passes in a fixed order. The first settles the sunspace flags, the common walls and
    // the window counts, the second sizes and reserves the transfer table from them, and the third
    // fills it. Anything that changes a flag or a count has to happen in the first.
    auto& aa = rs.aa;
    const std::vector<std::int64_t> all = spaces(rs);
    const bool debug = rs.sim.report.i(report::entry(35, 1)) != 0;
    // First pass.
    for (const std::int64_t sp : all) {
        std::int32_t windows = 0;
        for (const std::int64_t wall : exteriorWalls(rs, sp)) {
            // Gap walls are left out here, and the third pass leaves out the same ones. The two
            // tests must agree, since the table is sized from this count and filled from that
            // pass.
            if (codeWord(aa.w(wall + kWallType)) >= 3) continue;
            const std::int32_t nw = codeWord(aa.w(wall + extwall::kWindowCount));
            windows += nw;
            const float m = mult(rs, wall, kWallMultiplier);
            if (isSunspace(rs, sp) && nw > 0 && m != 1.0f) {
                stop(rs,
                     {"EXTERIOR-WALL " + nameOf(rs, wall) + ", in SUNSPACE " + nameOf(rs, sp) + ",",
                      ", has a MULTIPLIER of " + fixed("%8.1f", m) + ".  The MULTIPLIER on an",
                      "EXTERIOR-WALL (with WINDOWS) in a SUNSPACE should be 1.0."},
                     "Error of MULTIPLIER not 1.0 on SUNSPACE wall -  ABORTING", "SPMISC Errors");
                return;
            }
        }
        aa.setI(sp + sunsp::kWindows, windows);
        const std::vector<std::int64_t> iws = interiorWalls(rs, sp);
        if (isSunspace(rs, sp)) {
            int standard = 0;
            // Counts the standard walls that lead to something other than a sunspace. Flags
            // changed for spaces earlier in the list already count, so a space demoted before this
            // one is an ordinary neighbour here.
            for (const std::int64_t w : iws)
                if (codeWord(aa.w(w + iwall::kType)) == iwall::kStandard && !isSunspace(rs, otherSpace(rs, w, sp))) ++standard;
            if (standard == 0) {
                // The demotion takes effect at once: the wall loop below already sees this space
                // as a non-sunspace.
                aa.setI(sp + sunsp::kFlag, 0);
                note(rs, 3,
                     {"SPACE " + nameOf(rs, sp) + ", which was input as a SUNSPACE, has no",
                      "STANDARD INTERIOR-WALLs, will be changed to a", "NON-SUNSPACE.  (A SPACE must have at least one",
                      "STANDARD INTERIOR-WALL to be considered a SUNSPACE.)"});
            }
        }
        int convective = 0;
        for (const std::int64_t w : iws) {
            const std::int64_t a = aa.i(w + iwall::kSpaceA), b = aa.i(w + iwall::kSpaceB);
            // True when this space is side A of the wall. It keeps actions that are meant once per
            // wall from running at the visits from both sides.
            const bool mine = a == sp;
            const bool sa = isSunspace(rs, a), sb = isSunspace(rs, b);
            const bool standard = codeWord(aa.w(w + iwall::kType)) == iwall::kStandard;
            // Cleared at the visit from side A and decided anew just below, so no mark from an
            // earlier call survives.
            if (mine) aa.setI(w + iwall::kSunspaceWall, 0);
            if (standard && sa != sb && b > 0) {
                aa.setI(w + iwall::kSunspaceWall, 1);
                // Records on which side the sunspace lies: 1 for side A, 2 for side B. The third
                // pass uses it to pick the walls that face the space in hand.
                aa.setI(w + iwall::kKind, sa ? 1 : 2);
                const std::int64_t non = sa ? b : a;
                // Marks the ordinary space as the neighbour of a sunspace. isSunspace still
                // answers false for the value 2.
                if (codeWord(aa.w(non + sunsp::kFlag)) != 1) aa.setI(non + sunsp::kFlag, 2);
                // Counted for the space in hand at each visit, so the limit of one convective
                // common wall applies to the sunspace and to its neighbour separately.
                if (aa.i(w + iwall::kSunspaceWall) == 1 && codeWord(aa.w(w + iwall::kAirFlow)) >= 1) ++convective;
                const std::int64_t sun = sa ? a : b;
                // Said once, from side A, and only when side A is the ordinary space, that is,
                // when the wall was defined outside the sunspace.
                if (mine && !sa) {
                    note(rs, 3,
                         {"INTERIOR-WALL " + nameOf(rs, w) + " is between SUNSPACE " + nameOf(rs, sun),
                          "and SPACE " + nameOf(rs, sp), "Since the INTERIOR-WALL was defined in " + nameOf(rs, sp) + " it",
                          "is important that SPACE be correctly positioned with",
                          "respect to the SUNSPACE to obtain an accurate calculation",
                          "of solar radiation incident on the WALL from exterior", "WINDOWS in the SUNSPACE."});
                }
                if (sp == non && spaceMultiplier(rs, sp) != 1.0f)
                    note(rs, 2,
                         {"SPACE " + nameOf(rs, sp) + ", which is NEXT-TO SUNSPACE " + nameOf(rs, sun) + ",",
                          "has a MULTIPLIER of " + fixed("%5.1f", spaceMultiplier(rs, sp)) + ".",
                          "A MULTIPLIER different from 1.0 may cause an inaccurate",
                          "calculation of heat transfer from the SUNSPACE."});
            } else if (mine && codeWord(aa.w(w + iwall::kWindowCount)) > 0) {
                static const char* kTypes[] = {"STANDARD", "AIR", "ADIABATIC", "INTERNAL"};
                const std::int32_t t = codeWord(aa.w(w + iwall::kType));
                for (const std::int64_t g : windowsOfInterior(rs, w)) {
                    if (!standard)
                        note(rs, 3,
                             {"WINDOW " + nameOf(rs, g) + " is on an INTERIOR WALL " + nameOf(rs, w),
                              std::string("of TYPE = ") + (t >= 1 && t <= 4 ? kTypes[t - 1] : "UNKNOWN"),
                              "thus, this WINDOW will be ignored."});
                    else if (sa && sb)
                        note(rs, 3,
                             {"WINDOW " + nameOf(rs, g) + " is on INTERIOR WALL " + nameOf(rs, w),
                              "which is between two SUNSPACES.", "As a result this WINDOW will be ignored."});
                    else
                        note(rs, 3,
                             {"WINDOW " + nameOf(rs, g) + " is on INTERIOR WALL " + nameOf(rs, w),
                              "which is between two non-SUNSPACES.  As a result",
                              "this WINDOW will be ignored.  Heat transfer will",
                              "be calculated only for WINDOWS in a STANDARD-TYPE",
                              "INTERIOR-WALL between a SUNSPACE and a non-SUNSPACE"});
                }
            }
        }
        // Ends the whole set-up before any table space has been reserved.
        if (convective > 1) {
            char n[16];
            std::snprintf(n, sizeof n, "%3d", convective);
            stop(rs,
                 {"SPACE " + nameOf(rs, sp) + " has " + n + " SUNSPACE common WALLs with",
                  "convective heat transfer (AIR-FLOW-TYPE=FORCED-RECIRC,",
                  "FORCED-OA-PREHT,FREE-RECIRC or FREE-DOORWAY).  At most one",
                  "common WALL with convective transfer is allowed in a SPACE."},
                 "Two walls with convection in SUNSPACE   ABORTING", "SPMISC Errors");
            return;
        }
    }

    // Second pass: the size of the solar-transfer table.
    std::int64_t total = 0;
    for (const std::int64_t sp : all) {
        // Zero marks a space without a table. IWSTF and IWSOL both test these words, so clearing
        // them first makes ordinary spaces drop out there.
        aa.setI(sp + sunsp::kTransferBlock, 0);
        aa.setI(sp + sunsp::kTransferEntries, 0);
        if (!isSunspace(rs, sp) || codeWord(aa.w(sp + sunsp::kWindows)) <= 0) continue;
        std::int32_t inner = 0;
        // A common wall without windows takes one entry of its own: the
        // beam it absorbs.
        for (const std::int64_t w : interiorWalls(rs, sp))
            if (aa.i(w + iwall::kSunspaceWall) == 1) inner += std::max(1, codeWord(aa.w(w + iwall::kWindowCount)));
        // One entry for each pairing of an exterior window with an inner target. A sunspace with 3
        // exterior windows and two common walls, one with 2 windows and one with none, has 2 + 1 =
        // 3 targets and 9 entries.
        const std::int64_t entries = static_cast<std::int64_t>(inner) * codeWord(aa.w(sp + sunsp::kWindows));
        aa.setI(sp + sunsp::kTransferEntries, static_cast<std::int32_t>(entries));
        total += entries * stf::kLength;
    }
    // Length in words, not in entries. A start position of 0 means that there is no table.
    rs.lds.lstft = static_cast<std::int32_t>(total);
    rs.lds.istfb = 0;
    if (total > 0) {
        std::int32_t ip = rs.sim.iax.i(iax::kTop);
        // The old top is kept before ip is handed to GETBUF, because the table begins at the word
        // just after it.
        const std::int32_t start = ip;
        GETBUF(rs, rs.lds.lstft, ip);
        rs.lds.istfb = start + 1;
        // The shading strips keep their area just above the top: it moves
        // above the table at its next use.
        rs.lds.shadwf.setI(shadwf::kAreaPointer, 0);
        rs.lds.shadwf.setI(shadwf::kAreaSize, 0);
    }

    // Third pass: area sums and the transfer entries.
    std::int64_t next = rs.lds.istfb;
    for (const std::int64_t sp : all) {
        const bool sun = isSunspace(rs, sp);
        // s246 gathers plain area and s247 area times absorptance over the whole space. s248 and A
        // gather the same two quantities over a narrower set of surfaces, and their quotient is
        // the mean absorptance.
        double s246 = 0.0, s247 = 0.0, s248 = 0.0, A = 0.0;
        std::vector<std::pair<std::int64_t, std::int64_t>> exterior;  // window, wall
        for (const std::int64_t wall : exteriorWalls(rs, sp)) {
            const std::int32_t type = codeWord(aa.w(wall + kWallType));
            if (type >= 3) continue;
            // Walls of type 2 fail this test. They and their windows and doors still count in s246
            // and s247 but stay out of the mean absorptance.
            const bool opaque = type <= 1;
            const double m = mult(rs, wall, kWallMultiplier);
            const double absorb = constructionAbsorptance(rs, aa.i(wall + extwall::kConstruction), 0.7f);
            // The gross area covers the openings too, so windows and doors below add nothing
            // further to s246.
            s246 += aa.r(wall + extwall::kGrossArea) * m;
            const double net = aa.r(wall + extwall::kNetArea) * m;
            s247 += net * absorb;
            if (opaque) {
                s248 += net * absorb;
                A += net;
            }
            for (const std::int64_t g : windowsOfWall(rs, wall)) {
                exterior.push_back({g, wall});
                const float wm = mult(rs, g, wr::kMultiplier);
                const std::int64_t glass = aa.i(g + wr::kGlassType);
                if (sun && wm != 1.0f)
                    note(rs, 3,
                         {"WINDOW " + nameOf(rs, g) + ", in SUNSPACE EXTERIOR-WALL " + nameOf(rs, wall),
                          "has MULTIPLIER = " + fixed("%8.1f", wm),
                          "A MULTIPLIER different from 1.0 may cause an inaccurate",
                          "calculation of the amount of solar radiation from this",
                          "WINDOW which strikes the INTERIOR-WALLs of the SUNSPACE."});
                if (sun && (glass <= 0 || codeWord(aa.w(glass + gt::kLayeredFlag)) < 1))
                    note(rs, 2,
                         {"WINDOW " + nameOf(rs, g) + ", in SUNSPACE EXTERIOR-WALL " + nameOf(rs, wall),
                          "has SHADING-COEF specified rather than GLASS-TYPE-CODE.",
                          "This may cause an inaccurate calculation of the solar",
                          "radiation distribution in the SUNSPACE."});
                // A maximum-solar schedule on a sunspace window is accepted only together with a
                // shading schedule. The return ends the set-up for the remaining spaces as well.
                if (sun && aa.i(g + wr::kMaxSolarSchedule) != 0 && aa.i(g + wr::kShadingSchedule) == 0) {
                    stop(rs,
                         {"WINDOW " + nameOf(rs, g) + ", IN SUNSPACE EXTERIOR-WALL " + nameOf(rs, wall),
                          "HAS A SOL-TRANS-SCH BUT NO SHADING-SCHEDULE.", "SPECIFY A SHADING-SCHEDULE FOR THIS WINDOW."},
                         "Missing SHADING-SCHEDULE on SUNSPACE WINDOW -  ABORTING", "SPMISC Errors");
                    return;
                }
                // Both multipliers apply, the window's and its wall's. Only the part absorbed in
                // the glass counts as absorbing area.
                const double wa = aa.r(g + wr::kArea) * wm * m * glassAbsorbed(rs, glass);
                s247 += wa;
                if (opaque) {
                    s248 += wa;
                    // The full window area enters A although only its absorbed part entered s248.
                    // Glass that lets much of the light out therefore lowers the mean absorptance.
                    A += aa.r(g + wr::kArea) * wm * m;
                }
            }
            const std::int32_t nd = codeWord(aa.w(wall + extwall::kDoorCount));
            const std::int64_t fd = aa.i(wall + extwall::kFirstDoor);
            for (std::int32_t k = 0; k < nd && fd > 0; ++k) {
                const std::int64_t d = fd + static_cast<std::int64_t>(k) * rs.lds.lens.i(lens::kMdrlen);
                const double da = aa.r(d + door::kArea) * mult(rs, d, kDoorMultiplier) * m;
                const double dabs = da * constructionAbsorptance(rs, aa.i(d + door::kConstruction), 0.7f);
                s247 += dabs;
                if (opaque) {
                    s248 += dabs;
                    A += da;
                }
            }
        }
        for (const std::int64_t w : interiorWalls(rs, sp)) {
            const std::int64_t other = otherSpace(rs, w, sp);
            // Multiplier of the space beyond the wall: a 100 ft2 wall to a neighbour with
            // multiplier 3 counts as 300 ft2, since it stands for three such walls.
            const double m = spaceMultiplier(rs, other);
            const double area = aa.r(w + iwall::kArea);
            const double absorb = constructionAbsorptance(rs, aa.i(w + iwall::kConstruction), 0.7f);
            s246 += m * area;
            s247 += absorb * area * m;
            const std::int32_t kind = codeWord(aa.w(w + iwall::kKind));
            // True when the kind word names the side on which this space lies. Other interior
            // walls have already entered s246 and s247 but do not affect the mean.
            const bool facing = (aa.i(w + iwall::kSpaceA) == sp && kind == 1) || (aa.i(w + iwall::kSpaceB) == sp && kind == 2);
            if (!facing) continue;
            A += m * area;
            s248 += absorb * area * m;
            if (!sun || aa.i(w + iwall::kSunspaceWall) != 1) continue;
            // Entries of the wall's first target carry the wall flag, one for each exterior
            // window. With 2 inner and 3 exterior windows the first 3 of 6 entries are flagged, so
            // the beam on the bare wall is counted once per exterior window and not twice.
            bool firstOfWall = true;
            std::vector<std::int64_t> targets = windowsOfInterior(rs, w);
            // Position 0 stands for no inner window. IWSTF and IWSOL test for it before they read
            // a window record.
            if (targets.empty()) targets.push_back(0);  // the wall alone
            for (const std::int64_t iw : targets) {
                const float im = iw > 0 ? mult(rs, iw, iwin::kMultiplier) : 1.0f;
                if (im != 1.0f)
                    note(rs, 2,
                         {"WINDOW " + nameOf(rs, iw) + " on INTERIOR WALL " + nameOf(rs, w) + " has",
                          "MULTIPLIER =" + fixed("%5.1f", im) + ".  A MULTIPLIER different from 1.0 may",
                          "cause inaccurate solar radiation transmission calculation."});
                for (const auto& [g, wall] : exterior) {
                    if (codeWord(aa.w(sp + sunsp::kTransferEntries)) <= 0 || next <= 0) break;
                    // The first entry written becomes the start of the space's block. Later
                    // readers step from there by kLength for as many entries as the second pass
                    // counted.
                    if (aa.i(sp + sunsp::kTransferBlock) == 0) aa.setI(sp + sunsp::kTransferBlock, static_cast<std::int32_t>(next));
                    aa.setI(next + stf::kExteriorWindow, static_cast<std::int32_t>(g));
                    aa.setI(next + stf::kExteriorWall, static_cast<std::int32_t>(wall));
                    aa.setI(next + stf::kInteriorWindow, static_cast<std::int32_t>(iw));
                    aa.setI(next + stf::kInteriorWall, static_cast<std::int32_t>(w));
                    aa.setI(next + stf::kWallEntry, firstOfWall ? 1 : 0);
                    if (debug) {
                        char b[160];
                        std::snprintf(b, sizeof b, "%10lld%10lld%10lld%10lld", static_cast<long long>(sp),
                                      static_cast<long long>(g), static_cast<long long>(iw), static_cast<long long>(next));
                        listing(rs, " SPMISC -- INT WINDOW " + (iw > 0 ? nameOf(rs, iw) : std::string(8, ' ')) + b);
                    }
                    next += stf::kLength;
                }
                firstOfWall = false;
            }
        }
        aa.setR(sp + sunsp::kInteriorArea, static_cast<float>(s246));
        aa.setR(sp + sunsp::kAbsorbingArea, static_cast<float>(s247));
        // With no area gathered the mean falls back to 0.7. The small addition to A hardly matters
        // otherwise: 600 over 1000 still gives 0.6.
        aa.setR(sp + sunsp::kMeanAbsorptance, A > 0.0 ? static_cast<float>(s248 / (A + 0.0001)) : 0.7f);
    }
}

// ------------------------------------------------------------------------------
int sunspaceSubdivisions(double distance, double windowHeight, double windowWidth, double surfaceHeight,
                         double surfaceWidth) {
    // The largest ratio belongs to the smallest of the four sizes, so the smallest surface sets
    // the fineness. A distance of 12 and a smallest size of 3 give 40; a distance of 5 and a size
    // of 4 give 10, raised to 20. The sizes must be above zero.
    const double ratio = std::max({distance / windowHeight, distance / windowWidth, distance / surfaceHeight,
                                   distance / surfaceWidth});
    // Ten per unit of the ratio, counted before the limits so that a huge
    // ratio cannot overflow the integer.
    const double n = 10.0 * std::floor(std::min(ratio, 1e6));
    return static_cast<int>(std::clamp(n, static_cast<double>(kMinSubdivisions), static_cast<double>(kMaxSubdivisions)));
}

float IWSHAD(RunState& rs, std::int32_t window, std::int32_t target, std::int32_t subdivisions) {
    // window is a window record, from which the polygon is looked up, while target is already the
    // position of a polygon. The result is an area in the target's plane, not yet reduced by the
    // angle of incidence; IWSTF applies the cosine.
    const std::vector<P3> win = polygonOf(rs, window > 0 ? rs.aa.i(static_cast<std::int64_t>(window) + wr::kPolygon) : 0);
    const std::vector<P3> tgt = polygonOf(rs, target);
    if (win.size() < 3 || tgt.size() < 3) return 0.0f;
    double area = 0.0;
    const P3 n = normalOf(tgt, area);
    const P3 sun = sunOf(rs);
    const double sn = dot(sun, n);
    // Rays parallel to the target plane would never reach it, and the projection below divides by
    // sn. The sign of sn is not tested: whether the surfaces face the sun is for the caller to
    // check.
    if (std::fabs(sn) < 1e-9 || area <= 0.0) return 0.0f;
    // Local frame of the target plane.
    const P3 o = tgt[0];
    // The first edge of the target gives the u axis, so its first two vertices must differ. v is
    // perpendicular to it within the plane, and lengths and areas in u-v are true ones.
    P3 u = sub(tgt[1], tgt[0]);
    const double lu = std::sqrt(dot(u, u));
    if (lu <= 0.0) return 0.0f;
    u = {u.x / lu, u.y / lu, u.z / lu};
    const P3 v = cross(n, u);
    // The window projected along the rays onto the target plane.
    std::vector<double> wu, wv, tu, tv;
    for (const P3& p : win) {
        // With a target in the plane x = 0, the sun at (0.8, 0, 0.6) and a window corner at (4, 0,
        // 8), t is 4 / 0.8 = 5 and the corner lands at (0, 0, 5).
        const double t = dot(sub(p, o), n) / sn;  // distance along the sun direction to the plane
        const P3 q{p.x - t * sun.x, p.y - t * sun.y, p.z - t * sun.z};
        wu.push_back(dot(sub(q, o), u));
        wv.push_back(dot(sub(q, o), v));
    }
    for (const P3& p : tgt) {
        tu.push_back(dot(sub(p, o), u));
        tv.push_back(dot(sub(p, o), v));
    }
    // Convex target and window (the usual rectangles): the exact overlap by
    // clipping; otherwise strips across the target.
    const std::int32_t hour = currentHour(rs);
    // The hourly word is the shaded fraction of the exterior window, read for the clock's hour and
    // not for one passed in. A value of 0.25 leaves 0.75 of the beam.
    const double unshaded = 1.0 - std::clamp(static_cast<double>(rs.aa.r(static_cast<std::int64_t>(window) + window::kHourly + hour)), 0.0, 1.0);
    if (convex(tu, tv) && convex(wu, wv)) return static_cast<float>(clippedArea(wu, wv, tu, tv) * unshaded);
    // Strips cover the target's extent in u only; parts of the projected window beyond it could
    // not overlap anyway.
    const double lo = *std::min_element(tu.begin(), tu.end()), hi = *std::max_element(tu.begin(), tu.end());
    const int strips = std::clamp(subdivisions, 1, kMaxSubdivisions);
    const double width = (hi - lo) / strips;
    std::vector<double> a, b;
    double sum = 0.0;
    for (int k = 0; k < strips; ++k) {
        // Sampled in the middle of each strip. The line cuts both polygons, and the length that
        // they share, times the strip width, is the lit area of the strip.
        const double x = lo + (k + 0.5) * width;
        crossings(tu, tv, x, a);
        crossings(wu, wv, x, b);
        sum += overlap(a, b);
    }
    // The exterior shades of the window take their part of the beam.
    return static_cast<float>(sum * width * unshaded);
}

// ------------------------------------------------------------------------------
void IWSTF(RunState& rs, std::int32_t hour) {
    auto& aa = rs.aa;
    if (hour < 1 || hour > 24) return;
    // Taken once for the whole call, as the sun is the same for each space and entry.
    const bool sunUp = rs.lds.sund.i(sund::kSunUp) == 1;
    const P3 sun = sunOf(rs);
    // The spaces by position (spaces() would make a list every hour).
    const std::int32_t nsp = rs.lds.size.i(size_::kNsp);
    const std::int64_t firstSpace = rs.lds.ptrbgn.i(ptrbgn::kIspb);
    for (std::int32_t k = 0; k < nsp; ++k) {
        const std::int64_t sp = firstSpace + static_cast<std::int64_t>(k) * rs.lds.lens.i(lens::kMzlen);
        const std::int64_t block = aa.i(sp + sunsp::kTransferBlock);
        const std::int32_t n = aa.i(sp + sunsp::kTransferEntries);
        if (block <= 0 || n <= 0) continue;
        for (std::int32_t e = 0; e < n; ++e) {
            const std::int64_t en = block + static_cast<std::int64_t>(e) * stf::kLength;
            // At the first hour the whole day is cleared, so hours not yet computed do not show
            // the values of the day before.
            if (hour == 1)
                for (int h = 1; h <= 24; ++h) {
                    aa.setR(en + stf::kWindowFraction + h, 0.0f);
                    aa.setR(en + stf::kWallFraction + h, 0.0f);
                }
            // Zeroed before the tests, so each continue below leaves a valid 0 for this hour: sun
            // down, gap wall, missing polygon or a surface turned away.
            aa.setR(en + stf::kWindowFraction + hour, 0.0f);
            aa.setR(en + stf::kWallFraction + hour, 0.0f);
            if (!sunUp || !isSunspace(rs, sp)) continue;
            const std::int64_t g = aa.i(en + stf::kExteriorWindow), wall = aa.i(en + stf::kExteriorWall);
            const std::int64_t iw = aa.i(en + stf::kInteriorWindow), w = aa.i(en + stf::kInteriorWall);
            if (codeWord(aa.w(wall + kWallType)) >= 3) continue;
            double ga = 0.0;
            const std::vector<P3> gp = polygonOf(rs, aa.i(g + wr::kPolygon));
            if (gp.size() < 3) continue;
            const P3 gn = normalOf(gp, ga);
            // The exterior window must face the sun, or no beam enters through it.
            if (dot(gn, sun) <= kMinCos) continue;
            // The side of the interior wall towards the sunspace.
            const std::vector<P3> wp = polygonOf(rs, aa.i(w + iwall::kPolygon));
            if (wp.size() < 3) continue;
            double wa = 0.0;
            P3 wn = normalOf(wp, wa);
            // The polygon's normal is taken to point from side A to side B. Reversed when the
            // sunspace is side A, it points into the sunspace in both cases.
            if (aa.i(w + iwall::kSpaceA) == sp) wn = {-wn.x, -wn.y, -wn.z};
            const double cw = dot(wn, sun);
            if (cw <= kMinCos) continue;
            // Subdivisions from the depth of the sunspace over the sizes.
            double ia = 0.0;
            // An entry for the wall alone has no inner window; ip stays empty and ia 0, and the
            // window part below is skipped.
            const std::vector<P3> ip = iw > 0 ? polygonOf(rs, aa.i(iw + iwin::kPolygon)) : std::vector<P3>{};
            if (ip.size() >= 3) normalOf(ip, ia);
            // Vertical height and greatest horizontal distance between vertices. Both are at least
            // 0.001, as sunspaceSubdivisions divides by them.
            auto extent = [](const std::vector<P3>& p) {
                double zmin = 1e30, zmax = -1e30, hmax = 0.0;
                for (const P3& a : p) {
                    zmin = std::min(zmin, a.z);
                    zmax = std::max(zmax, a.z);
                    for (const P3& b : p) hmax = std::max(hmax, std::hypot(a.x - b.x, a.y - b.y));
                }
                return std::pair<double, double>{std::max(zmax - zmin, 1e-3), std::max(hmax, 1e-3)};
            };
            P3 gc{0, 0, 0}, wc{0, 0, 0};
            // The average of the vertices serves as the centre. The distance between the two
            // centres stands for the depth of the sunspace.
            for (const P3& a : gp) gc = {gc.x + a.x / gp.size(), gc.y + a.y / gp.size(), gc.z + a.z / gp.size()};
            for (const P3& a : wp) wc = {wc.x + a.x / wp.size(), wc.y + a.y / wp.size(), wc.z + a.z / wp.size()};
            const P3 d = sub(wc, gc);
            const double dist = std::sqrt(dot(d, d));
            const auto [gh, gw] = extent(gp);
            const auto [wh, ww] = extent(wp);
            const int subdivisions = sunspaceSubdivisions(dist, gh, gw, wh, ww);
            float litWindow = 0.0f;
            if (ip.size() >= 3 && ia > 0.0) {
                litWindow = IWSHAD(rs, static_cast<std::int32_t>(g), aa.i(iw + iwin::kPolygon), subdivisions);
                // Beam per ft2 of inner window for a unit beam at normal incidence. With 10 ft2
                // lit out of 20 and a cosine of 0.6 the fraction is 10 * 0.6 / 20 = 0.3. IWSOL
                // multiplies the area back in.
                aa.setR(en + stf::kWindowFraction + hour, static_cast<float>(cw * litWindow / ia));
            }
            if (aa.i(en + stf::kWallEntry) == 1 && wa > 0.0) {
                float litWall = IWSHAD(rs, static_cast<std::int32_t>(g), aa.i(w + iwall::kPolygon), subdivisions);
                double windowsArea = 0.0;
                for (const std::int64_t other : windowsOfInterior(rs, w)) {
                    const std::int32_t pp = aa.i(other + iwin::kPolygon);
                    // Light that falls on the wall's windows is taken off, because the wall
                    // polygon includes them. What is left falls on the opaque part.
                    if (pp > 0) litWall -= IWSHAD(rs, static_cast<std::int32_t>(g), pp, subdivisions);
                    windowsArea += aa.r(other + iwin::kArea);
                }
                // Kept above zero for the division, even when the windows fill the wall.
                const double net = std::max(wa - windowsArea, 1e-6);
                aa.setR(en + stf::kWallFraction + hour, static_cast<float>(cw * std::max(0.0f, litWall) / net));
            }
        }
    }
}

// ------------------------------------------------------------------------------
float absorbedShare(const RunState& rs, std::int32_t wall, std::int32_t space) {
    const auto& aa = rs.aa;
    const std::int64_t w = wall;
    const float a = aa.r(w + iwall::kSolarToA), b = aa.r(w + iwall::kSolarToB);
    // Given shares win over computed ones as soon as either is above zero. A side whose own word
    // is 0 then gets nothing, even though the other side is set.
    if (a > 0.0f || b > 0.0f) return std::clamp(aa.i(w + iwall::kSpaceA) == space ? a : b, 0.0f, 1.0f);
    const std::int64_t cons = aa.i(w + iwall::kConstruction);
    const double uc = cons > 0 ? aa.r(cons + construction::kUValue) : 0.0;
    // No conducting wall: all of it stays on the sunspace side.
    const double toFar = uc > 0.0 ? std::clamp(kFilm / (1.0 / uc + std::max(0.0f, aa.r(w + iwall::kFilm))), 0.0, 1.0) : 0.0;
    const bool sunSide = isSunspace(rs, space);
    return static_cast<float>(sunSide ? 1.0 - toFar : toFar);
}

float sunspaceSolarInto(const RunState& rs, std::int32_t space) {
    // Reads the absorbed and passed solar that IWSOL stores when it is run for the sunspace, so
    // that call has to come first within the hour.
    double s = 0.0;
    const bool sunSide = isSunspace(rs, space);
    for (const std::int64_t w : interiorWalls(rs, space)) {
        if (rs.aa.i(w + iwall::kSunspaceWall) != 1) continue;
        const std::int64_t other = otherSpace(rs, w, space);
        const double absorbed = rs.aa.r(w + iwall::kAbsorbedSolar) * absorbedShare(rs, static_cast<std::int32_t>(w), space);
        if (sunSide) {
            // The sunspace's own share of what its common wall absorbed.
            if (!isSunspace(rs, other)) s += absorbed;
            // Solar passed by the windows is not added on the sunspace side: it has left for the
            // neighbour.
            continue;
        }
        if (!isSunspace(rs, other)) continue;
        double passed = 0.0;
        for (const std::int64_t g : windowsOfInterior(rs, w)) passed += rs.aa.r(g + iwin::kSolarPassed);
        // Here other is the sunspace, and its multiplier counts how many of them deliver solar to
        // this space.
        s += spaceMultiplier(rs, other) * (passed + absorbed);
    }
    return static_cast<float>(s);
}

std::vector<std::int64_t> dayRecordWalls(const RunState& rs, std::int64_t space) {
    std::vector<std::int64_t> out;
    // Lists a common wall under its A side only, so going through the spaces yields it once.
    for (const std::int64_t w : interiorWalls(rs, space))
        if (rs.aa.i(w + iwall::kSunspaceWall) == 1 && rs.aa.i(w + iwall::kSpaceA) == space) out.push_back(w);
    return out;
}

std::array<float, 4> dayRecordWallWords(const RunState& rs, std::int64_t wall, bool sunUp) {
    double passed = 0.0;
    for (const std::int64_t g : windowsOfInterior(rs, wall)) passed += rs.aa.r(g + iwin::kSolarPassed);
    // Solar words are forced to 0 when the sun is down. The window conductance is given day and
    // night.
    const float up = sunUp ? 1.0f : 0.0f;
    return {static_cast<float>(passed) * up, rs.aa.r(wall + iwall::kWindowConductance),
            rs.aa.r(wall + iwall::kAbsorbedSolar) * up, 0.0f};
}

void IWSOL(RunState& rs, std::int32_t space, std::int32_t hour, float& solarGain) {
    auto& aa = rs.aa;
    const std::int64_t sp = space;
    // The hour indexes the schedules and the 24-word tables of the transfer entries.
    hour = std::clamp(hour, 1, 24);
    const std::vector<std::int64_t> iws = interiorWalls(rs, sp);
    // 1. Conductance of the interior windows of the space's common walls.
    for (const std::int64_t w : iws) {
        // Done from side A only, whether that is the sunspace or its neighbour, so the sum is
        // formed once per wall.
        if (aa.i(w + iwall::kSunspaceWall) != 1 || aa.i(w + iwall::kSpaceA) != sp) continue;
        double sum = 0.0;
        for (const std::int64_t g : windowsOfInterior(rs, w)) {
            const std::int64_t p = aa.i(g + iwin::kGlassType);
            // Used when there is no glass: two films, 1 / 1.36 = 0.735. The further film added
            // below brings it to 0.49.
            double u1 = 1.0 / (2.0 * kFilm);
            if (p > 0 && codeWord(aa.w(p + gt::kLayeredFlag)) >= 1)
                u1 = 1.0 / (kSI / (aa.r(p + gt::kCenterConductance) + 0.0001) + kFilm);
            else if (p > 0)
                u1 = aa.r(p + gt::kConductance);
            const std::int32_t sched = aa.i(g + iwin::kShadingSchedule);
            // The schedule scales the conductance before the last film is added, so halving the
            // value less than halves the result. The small constant in u2 allows a schedule value
            // of 0.
            if (sched > 0) u1 *= hourValue(rs, sched, hour);
            const double u2 = 1.0 / (1.0 / (u1 + 1e-5) + kFilm);
            sum += aa.r(g + iwin::kArea) * mult(rs, g, iwin::kMultiplier) * u2;
        }
        aa.setR(w + iwall::kWindowConductance, static_cast<float>(sum));
    }
    // The common walls' absorbed solar and the windows' passed solar start at 0.
    if (!isSunspace(rs, sp)) return;
    for (const std::int64_t w : iws) {
        if (aa.i(w + iwall::kSunspaceWall) != 1) continue;
        // Cleared before the sun test so that night hours read 0, and because the beam and diffuse
        // parts below both add to these words.
        aa.setR(w + iwall::kAbsorbedSolar, 0.0f);
        for (const std::int64_t g : windowsOfInterior(rs, w)) aa.setR(g + iwin::kSolarPassed, 0.0f);
    }
    if (rs.lds.sund.i(sund::kSunUp) != 1) return;
    const P3 sun = sunOf(rs);
    const double dn = rs.sim.weath.r(wth::kDirectNormal);
    // 2a. Beam through the exterior windows onto the common walls and their windows.
    double beamOnSurfaces = 0.0, reflected = 0.0, out = 0.0;
    const std::int64_t block = aa.i(sp + sunsp::kTransferBlock);
    const std::int32_t n = aa.i(sp + sunsp::kTransferEntries);
    // Cosine on the sunspace side of the wall, with the normal turned as in IWSTF. An inner window
    // uses the cosine of its wall.
    auto cosOn = [&](std::int64_t w) {
        double a = 0.0;
        P3 wn = normalOf(polygonOf(rs, aa.i(w + iwall::kPolygon)), a);
        if (aa.i(w + iwall::kSpaceA) == sp) wn = {-wn.x, -wn.y, -wn.z};
        return std::max(0.0, dot(wn, sun));
    };
    for (std::int32_t e = 0; e < n && block > 0; ++e) {
        const std::int64_t en = block + static_cast<std::int64_t>(e) * stf::kLength;
        const std::int64_t g = aa.i(en + stf::kExteriorWindow);
        const std::int64_t iw = aa.i(en + stf::kInteriorWindow), w = aa.i(en + stf::kInteriorWall);
        const double tau = aa.r(g + wr::kDirectTransmittance) * mult(rs, g, wr::kMultiplier);
        const double im = iw > 0 ? mult(rs, iw, iwin::kMultiplier) : 0.0;
        // With a beam of 250, a transmittance of 0.8, a fraction of 0.3 and 20 ft2, 250 * 0.8 *
        // 0.3 * 20 = 1200 Btu/h reach the inner window.
        const double onWindow = iw > 0 ? dn * tau * aa.r(en + stf::kWindowFraction + hour) * aa.r(iw + iwin::kArea) * im : 0.0;
        if (onWindow > 0.0) {
            // Must come before the next lines, which read the transmittance and passed fraction
            // that it has just stored for this angle.
            IWINET(rs, static_cast<std::int32_t>(iw), static_cast<float>(cosOn(w)));
            double pass = onWindow * aa.r(iw + iwin::kPassed) * aa.r(iw + iwin::kFraction);
            const std::int32_t maxSolar = aa.i(iw + iwin::kMaxSolarSchedule);
            // The shade closes when the solar transmitted per ft2 of window exceeds the scheduled
            // limit.
            if (maxSolar > 0 && aa.r(iw + iwin::kArea) > 0.0f &&
                onWindow * aa.r(iw + iwin::kTransmittance) / (aa.r(iw + iwin::kArea) * im) > hourValue(rs, maxSolar, hour)) {
                bool close = true;
                const float prob = aa.r(iw + iwin::kManualProbability);
                // A probability of exactly 1 closes the shade without drawing a random number;
                // otherwise one draw decides.
                if (prob != 1.0f) close = DRAND(rs.lds.drv.randomState) <= prob;
                // The state stays in the window record, so the diffuse part further down finds the
                // shade closed too.
                if (close) aa.setI(iw + iwin::kShadeState, 2);
            }
            const std::int32_t shade = aa.i(iw + iwin::kShadingSchedule);
            const std::int32_t st = aa.i(iw + iwin::kShadeState);
            if ((st == 2 || st == 3) && shade > 0) pass *= hourValue(rs, shade, hour);
            aa.setR(iw + iwin::kSolarPassed, static_cast<float>(aa.r(iw + iwin::kSolarPassed) + pass));
            out += pass;
            beamOnSurfaces += onWindow;
            // What the inner window does not pass on returns to the sunspace and joins the diffuse
            // light below.
            reflected += std::max(0.0, onWindow - pass);
        }
        if (aa.i(en + stf::kWallEntry) == 1) {
            double net = aa.r(w + iwall::kArea);
            for (const std::int64_t other : windowsOfInterior(rs, w)) net -= aa.r(other + iwin::kArea);
            // Uses the bare wall area, the one to which the wall fraction refers. Several exterior
            // windows may light the same wall, so the absorbed part is added to what is there.
            const double onWall = dn * tau * aa.r(en + stf::kWallFraction + hour) * std::max(0.0, net);
            const double absorb = constructionAbsorptance(rs, aa.i(w + iwall::kConstruction), 0.7f);
            aa.setR(w + iwall::kAbsorbedSolar, static_cast<float>(aa.r(w + iwall::kAbsorbedSolar) + onWall * absorb));
            out += onWall * absorb;
            beamOnSurfaces += onWall;
            reflected += onWall * (1.0 - absorb);
        }
    }
    // 2b. The rest is diffuse in the sunspace, shared by area.
    const double total = aa.r(sp + sunsp::kInteriorArea);
    if (total > 0.0) {
        const double mean = aa.r(sp + sunsp::kMeanAbsorptance);
        // The incoming gain includes the beam already dealt with, so that is taken off, and the
        // remainder is not allowed to fall below 0.
        const double pool = std::max(0.0, static_cast<double>(solarGain) - beamOnSurfaces);
        // Of the remaining gain the reflected part spreads out, together with the reflected beam,
        // evenly over the total area. A pool of 3000, a mean of 0.6, 500 reflected and 1000 ft2
        // give (1200 + 500) / 1000 = 1.7 Btu/h ft2.
        const double flux = (pool * (1.0 - mean) + reflected) / total;
        for (const std::int64_t w : iws) {
            if (aa.i(w + iwall::kSunspaceWall) != 1) continue;
            double net = aa.r(w + iwall::kArea);
            for (const std::int64_t g : windowsOfInterior(rs, w)) {
                const double area = aa.r(g + iwin::kArea) * mult(rs, g, iwin::kMultiplier);
                net -= aa.r(g + iwin::kArea);
                // Diffuse light has no single angle, so one fixed cosine is used. The call
                // overwrites the beam values in the window record, which is why the beam loop has
                // to be finished first.
                IWINET(rs, static_cast<std::int32_t>(g), 0.5403f);
                double pass = flux * area * aa.r(g + iwin::kPassed) * aa.r(g + iwin::kFraction);
                const std::int32_t shade = aa.i(g + iwin::kShadingSchedule);
                const std::int32_t st = aa.i(g + iwin::kShadeState);
                // Shade states 2 and 3 apply the schedule, as for the beam, including a closing
                // decided a moment ago.
                if ((st == 2 || st == 3) && shade > 0) pass *= hourValue(rs, shade, hour);
                aa.setR(g + iwin::kSolarPassed, static_cast<float>(aa.r(g + iwin::kSolarPassed) + pass));
                out += pass;
            }
            const double absorb = constructionAbsorptance(rs, aa.i(w + iwall::kConstruction), 0.7f);
            const double q = flux * std::max(0.0, net) * absorb;
            aa.setR(w + iwall::kAbsorbedSolar, static_cast<float>(aa.r(w + iwall::kAbsorbedSolar) + q));
            // Absorbed heat is taken from the gain in full here. The share that stays on the
            // sunspace side is worked out in sunspaceSolarInto.
            out += q;
        }
    }
    // 3. What leaves the sunspace's own gain.
    solarGain = std::max(0.0f, static_cast<float>(solarGain - out));
}

}  // namespace engine
