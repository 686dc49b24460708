// Daylighting: the daylight factors of every daylit space (DCOF), the
// interior surface sums (DAVREF), the inter-reflected part by the split-flux
// method (DREFLT) and the shade test of a ray (DHITSH).
//
// Rulings:
// - Reference points, the view azimuth and the space's interior visible
//   reflectances (space words 135, 142, 143: walls, floor, ceiling) are in
//   the space's own frame; its origin (words 15-17) and azimuth (word 18,
//   clockwise) place them in building coordinates, as the windows' polygons
//   are.
// - Sun positions of the grid are in the site frame (altitude; azimuth from
//   south, positive west) and become building directions the way the hourly
//   sun's direction cosines are formed. The factors use the sky of month 9
//   (they are ratios to the same sky's horizontal illuminance).
// - The inter-reflected part integrates the light reaching the window over
//   its outward hemisphere: 24 bands of 90/24 degrees from the normal by 48
//   bands of 7.5 degrees around it (midpoints); light from above the horizon
//   goes down (floor and lower walls), from the ground up (ceiling and upper
//   walls). The lower walls are the share f of the wall area below the
//   window's centre.
// - The ground's visible reflectance is the parent wall's ground reflectance
//   (wall word 22). A ray through a shade sees the sky times the shade's
//   transmittance (shade word 3); a ray that meets the front face of a
//   building or fixed shade with a visible reflectance (shade word 4) sees,
//   besides, the shade's own luminance (DSHDLU), in the direct part, the
//   window luminance and the light the window passes to the inter-reflection.
// - A shaded window (shade type 1-4) is a perfect diffuser of the light the
//   glass passes: its luminance is the transmitted flux per area over pi,
//   half of the flux going up, half down. Blinds with variable slats use the
//   same one shaded state.
// - Window surfaces count in the room's area with reflectance 0; a space
//   whose surfaces give no floor (ceiling) takes its floor area (word 20) as
//   the floor (ceiling) area.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/lds/blocks.h"
#include "engine/lds/daylight.h"
#include "engine/lds/interior_words.h"
#include "engine/lds/prepare.h"
#include "engine/lds/records.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "engine/blocks.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kFactorMonth = 9;
constexpr int kHemiTheta = 24, kHemiPhi = 48;
namespace DS = dayspace;
namespace wr = window_rec;
namespace gt = glass_type;

struct V3 {
    float x = 0, y = 0, z = 0;
    const float* p() const { return &x; }
    float* p() { return &x; }
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(float s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float norm(V3 a) { return std::sqrt(dot(a, a)); }

std::string pad(const std::string& s) { return std::string(12, ' ') + s; }
std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}
std::string nameOf(const RunState& rs, std::int64_t rec) {
    std::string n = rs.aa.txt(rec, ldsrec::kNameWords);
    for (char& c : n)
        if (c == '\0') c = ' ';
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

bool undefinedWord(const RunState& rs, std::int64_t p) {
    const float v = rs.aa.r(p);
    return v == ldsrec::kUndefined || v == rs.lds.const_.r(const_::kUndefined);
}

void errorLines(RunState& rs, const std::vector<std::string>& lines) {
    MSGSIM(rs, -1);
    for (const auto& s : lines) listing(rs, pad(s));
}
void warningLines(RunState& rs, const std::vector<std::string>& lines) {
    MSGSIM(rs, -2);
    for (const auto& s : lines) listing(rs, pad(s));
}
void box(RunState& rs, const std::string& text, std::int64_t space) {
    MESSAGEBOX(rs, text, "Daylighting Errors in SPACE " + nameOf(rs, space), 0x2010);
}

// Space frame to building frame.
V3 toBuilding(const RunState& rs, std::int64_t sp, V3 local, bool point) {
    const float a = rs.aa.r(sp + ldsrec::space::kAzimuth) * kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    V3 b{local.x * c + local.y * s, -local.x * s + local.y * c, local.z};
    if (point) b = b + V3{rs.aa.r(sp + ldsrec::space::kX), rs.aa.r(sp + ldsrec::space::kY), rs.aa.r(sp + ldsrec::space::kZ)};
    return b;
}

// Normalised angular visible transmittance of a window's glass at incidence cosine c.
float transmittance(const RunState& rs, std::int64_t win, float c) {
    const std::int64_t g = rs.aa.i(win + wr::kGlassType);
    c = std::clamp(c, 0.0f, 1.0f);
    if (g <= 0) return 1.0f;
    if (rs.aa.i(g + gt::kLayeredFlag) == -1) {
        float a[4], s = 0;
        for (int k = 0; k < 4; ++k) s += (a[k] = rs.aa.r(g + gt::transPoly(k)));
        if (std::fabs(s) < 1e-6f) return 1.0f;
        return std::max(0.0f, (a[0] + a[1] * c + a[2] * c * c + a[3] * c * c * c) / s);
    }
    const float A = rs.aa.r(g + gt::kVisCoefA), B = rs.aa.r(g + gt::kVisCoefB);
    return std::max(0.0f, c * ((2 - c) + (1 - c) * (1 - c) * (A + B * (c + 2))));
}

struct Rect {
    V3 c, e1, e2;
    bool ok = false;
};
Rect rectOf(const RunState& rs, std::int64_t poly) {
    Rect r;
    if (poly <= 0) return r;
    const std::int32_t n = rs.aa.i(poly + polygon::kVertexCount);
    if (n < 3 || n > 1000) return r;
    auto v = [&](int i) {
        const std::int64_t q = poly + polygon::vertex(i);
        return V3{rs.aa.r(q), rs.aa.r(q + 1), rs.aa.r(q + 2)};
    };
    r.c = v(1);
    r.e1 = v(2) - r.c;
    r.e2 = v(n) - r.c;
    r.ok = true;
    return r;
}

// Shades a window's rays can meet: its own (code 1), its wall's (code 2),
// the building shades (code 4).
struct ShadeRef {
    Rect rect;
    float transmittance = 0;
    int code = 0;
    std::int64_t luminance = 0;  // the shade's luminance buffer (building shades), 0 none
};
std::vector<ShadeRef> shadesOf(const RunState& rs, std::int64_t win, std::int64_t wall) {
    std::vector<ShadeRef> out;
    const std::int32_t len = rs.lds.lens.i(lens::kShadeLength) > 0 ? rs.lds.lens.i(lens::kShadeLength) : ldsrec::len::kSurfaceShade;
    auto run = [&](std::int64_t first, std::int32_t count, int code) {
        if (first <= 0 || count <= 0 || count > 100000) return;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int64_t rec = first + static_cast<std::int64_t>(k) * len;
            const Rect r = rectOf(rs, rs.aa.i(rec + shade::kPolygon));
            if (r.ok)
                out.push_back({r, std::clamp(rs.aa.r(rec + shade::kTransmittance), 0.0f, 1.0f), code,
                               code == 4 ? static_cast<std::int64_t>(rs.aa.i(rec + shade::kLuminance)) : 0});
        }
    };
    run(rs.aa.i(win + window::kShades), codeWord(rs.aa.w(win + window::kShadeCount)), 1);
    run(rs.aa.i(wall + extwall::kShades), codeWord(rs.aa.w(wall + extwall::kShadeCount)), 2);
    run(rs.lds.ptrbgn.i(ptrbgn::kFirstShade), rs.lds.size.i(size_::kBuildingShades), 4);
    return out;
}

// First shade the ray meets: its code (0 none, 3 a building shade's back
// face), the light it lets through and, for the front face of a building
// shade with a luminance, that shade's luminance buffer.
int hitShade(const std::vector<ShadeRef>& shades, V3 o, V3 d, float& through, std::int64_t* luminance = nullptr) {
    through = 1.0f;
    if (luminance) *luminance = 0;
    for (const auto& s : shades) {
        const int h = DPIERC(s.rect.c.p(), s.rect.e1.p(), s.rect.e2.p(), o.p(), d.p());
        if (h == 0) continue;
        through = s.transmittance;
        const int code = s.code == 4 && h == -1 ? 3 : s.code;
        if (luminance && code == 4) *luminance = s.luminance;
        return code;
    }
    return 0;
}

// A shade's luminance at grid position pos: the sky-lit part (clear sky),
// the sun-lit part, or (pos beyond the grid) the overcast sky's.
float shadeLuminance(const RunState& rs, std::int64_t buffer, int pos, bool sun) {
    if (buffer <= 0) return 0.0f;
    const int n = rs.lds.dayl.nsun;
    if (pos > n) return sun ? 0.0f : rs.aa.r(buffer + 2 * n);
    return rs.aa.r(buffer + (sun ? n : 0) + pos - 1);
}

// Light reaching a window from the sky, the ground and the sun at one sun
// position, split into what goes down and what goes up once through the
// glass (per unit area).
struct Flux {
    float down = 0, up = 0;
};
struct WindowGeometry {
    Rect r;
    V3 n, u, v, centre;
    float width = 0, height = 0, area = 0;
    float groundView = 0;                     // integral of tau cos domega over the ground seen
    std::vector<V3> dirs;                     // the hemisphere's sky directions
    std::vector<float> weights;               // tau cos domega x shade transmission
    std::vector<ShadeRef> shades;
    // Hemisphere directions that meet a shade with a luminance: tau cos domega,
    // the shade's buffer and whether its light goes down (from above the horizon).
    struct LitShade {
        float weight;
        std::int64_t luminance;
        bool down;
    };
    std::vector<LitShade> litShades;
};

Flux skyFlux(const RunState& rs, const WindowGeometry& g, int type, float extHorizontal, float rhoGround, int pos) {
    Flux f;
    for (std::size_t k = 0; k < g.dirs.size(); ++k) f.down += skyLuminance(rs, type, g.dirs[k].p()) * g.weights[k];
    f.up = extHorizontal * rhoGround / kPi * g.groundView;
    for (const auto& l : g.litShades) (l.down ? f.down : f.up) += shadeLuminance(rs, l.luminance, pos, false) * l.weight;
    return f;
}

}  // namespace

namespace {

struct ClassSums {
    double aw = 0, af = 0, ac = 0, rw = 0, rf = 0, rc = 0;
};
ClassSums classSums(const RunState& rs, const DaylitSpace& s) {
    // The same sums DAVREF forms, by class.
    const auto& aa = rs.aa;
    const std::int64_t sp = s.space;
    // Not given (undefined mark or negative): walls 0.5, floor 0.2, ceiling 0.7.
    auto refl = [&](int w, float dflt) {
        const float v = aa.r(sp + w);
        return undefinedWord(rs, sp + w) || !(v >= 0.0f) ? dflt : std::min(v, 1.0f);
    };
    ClassSums c;
    const float rw = refl(DS::kReflectances, 0.5f), rf = refl(DS::kFloorReflectance, 0.2f), rc = refl(DS::kCeilingReflectance, 0.7f);
    const std::int32_t mx = rs.lds.lens.i(lens::kMxlen), mw = rs.lds.lens.i(lens::kMwnlen), mu = rs.lds.lens.i(lens::kMulen);
    const std::int64_t first = aa.i(sp + ldsrec::space::kFirstWall);
    for (std::int32_t k = 0; k < codeWord(aa.w(sp + ldsrec::space::kWallCount)); ++k) {
        const std::int64_t w = first + static_cast<std::int64_t>(k) * mx;
        const std::int32_t cls = codeWord(aa.w(w + ldsrec::extwall::kClass));
        double openings = 0;
        const std::int64_t fw = aa.i(w + ldsrec::extwall::kFirstWindow);
        for (std::int32_t j = 0; j < codeWord(aa.w(w + ldsrec::extwall::kWindowCount)); ++j) {
            const std::int64_t g = fw + static_cast<std::int64_t>(j) * mw;
            openings += aa.r(g + wr::kHeight) * aa.r(g + wr::kWidth);
        }
        const double opaque = std::max(0.0, aa.r(w + ldsrec::extwall::kGrossArea) - openings);
        (cls == 1 ? c.af : cls == 2 ? c.ac : c.aw) += opaque;
    }
    const std::int64_t ug = aa.i(sp + ldsrec::space::kFirstUg);
    for (std::int32_t k = 0; k < codeWord(aa.w(sp + ldsrec::space::kUgCount)); ++k) {
        const std::int64_t u = ug + static_cast<std::int64_t>(k) * mu;
        (codeWord(aa.w(u + ldsrec::ugwall::kClass)) == 2 ? c.af : c.aw) += aa.r(u + ldsrec::ugwall::kArea);
    }
    const float floorArea = aa.r(sp + ldsrec::space::kFloorArea);
    if (c.af <= 0) c.af = floorArea;
    if (c.ac <= 0) c.ac = floorArea;
    c.rw = rw * c.aw;
    c.rf = rf * c.af;
    c.rc = rc * c.ac;
    return c;
}

}  // namespace

void DAVREF(RunState& rs, DaylitSpace& s) {
    const auto& aa = rs.aa;
    s.windows.clear();
    const std::int32_t mx = rs.lds.lens.i(lens::kMxlen), mw = rs.lds.lens.i(lens::kMwnlen);
    const std::int64_t first = aa.i(s.space + ldsrec::space::kFirstWall);
    double glass = 0;
    for (std::int32_t k = 0; k < codeWord(aa.w(s.space + ldsrec::space::kWallCount)); ++k) {
        const std::int64_t w = first + static_cast<std::int64_t>(k) * mx;
        const std::int32_t cls = codeWord(aa.w(w + ldsrec::extwall::kClass));
        const std::int64_t fw = aa.i(w + ldsrec::extwall::kFirstWindow);
        for (std::int32_t j = 0; j < codeWord(aa.w(w + ldsrec::extwall::kWindowCount)); ++j) {
            const std::int64_t g = fw + static_cast<std::int64_t>(j) * mw;
            const double a = aa.r(g + wr::kHeight) * aa.r(g + wr::kWidth);
            glass += a;
            if (cls <= 2 && a >= 0.1) {
                DaylitWindow dw;
                dw.window = static_cast<std::int32_t>(g);
                dw.wall = static_cast<std::int32_t>(w);
                s.windows.push_back(dw);
            }
        }
    }
    const ClassSums c = classSums(rs, s);
    s.areaTotal = static_cast<float>(c.aw + c.af + c.ac + glass);
    s.rhoav = s.areaTotal > 0 ? static_cast<float>((c.rw + c.rf + c.rc) / s.areaTotal) : 0.0f;
}

namespace {

// The set-up checks of one daylit space; false on an error.
bool checkSpace(RunState& rs, DaylitSpace& s) {
    auto& aa = rs.aa;
    const std::int64_t sp = s.space;
    const std::string name = nameOf(rs, sp);
    bool ok = true;
    int given1 = 0, given2 = 0;
    for (int k = 0; k < 3; ++k) {
        given1 += undefinedWord(rs, sp + DS::kPoint1 + k) ? 0 : 1;
        given2 += undefinedWord(rs, sp + DS::kPoint2 + k) ? 0 : 1;
    }
    if (given1 < 3) {
        errorLines(rs, {"DAYLIGHTING CALCULATION WAS REQUESTED FOR SPACE " + name, "BUT THE COORDINATES OF THE FIRST REFERENCE POINT",
                        "IN THIS SPACE HAVE NOT BEEN FULLY SPECIFIED.", "CHECK VALUES OF LIGHT-REF-POINT1 KEYWORD."});
        ok = false;
    }
    s.points = 1;
    if (given2 == 3) {
        s.points = 2;
    } else if (given2 > 0) {
        errorLines(rs, {"DAYLIGHTING CALCULATION WAS REQUESTED FOR SPACE " + name, "BUT THE COORDINATES OF THE SECOND REFERENCE POINT",
                        "IN THIS SPACE HAVE BEEN ONLY PARTIALLY SPECIFIED.", "CHECK VALUES OF LIGHT-REF-POINT2 KEYWORD."});
        ok = false;
    }
    aa.setI(sp + DS::kPoints, s.points);
    if (undefinedWord(rs, sp + DS::kZoneFraction)) aa.setR(sp + DS::kZoneFraction, 1.0f);
    float sum = aa.r(sp + DS::kZoneFraction);
    if (s.points == 2) {
        if (undefinedWord(rs, sp + DS::kZoneFraction + 1)) {
            errorLines(rs, {"A daylighting calculation was requested for SPACE " + name,
                            "but the SPACE area fraction for the second reference point", "in this SPACE was not specified."});
            box(rs, "Missing area fraction for the second reference point.", sp);
            ok = false;
        } else {
            sum += aa.r(sp + DS::kZoneFraction + 1);
        }
    }
    if (sum > 1.0f + 1e-6f) {
        errorLines(rs, {"A daylighting calculation was requested for SPACE" + name, "but the sum of the ZONE-FRACTIONS for this SPACE is ",
                        fmt("%8.2f", sum) + ".  It cannot exceed 1.0."});
        box(rs, "Sum of ZONE-FRACTIONS for this SPACE exceeds 1.0.", sp);
        ok = false;
    }
    DAVREF(rs, s);
    if (s.windows.empty()) {
        errorLines(rs, {"A daylighting calculation was requested for SPACE " + name, "This SPACE has no WINDOWs with AREA more than 0.1 SQFT.",
                        "Add WINDOWs to this SPACE of turn off DAYLIGHTING."});
        box(rs, "Must have at least one WINDOW with AREA greater than 0.1 SQFT.", sp);
        ok = false;
    }
    for (auto& w : s.windows) {
        const bool shading = aa.i(w.window + wr::kShadingSchedule) > 0, vis = aa.i(w.window + wr::kVisTransSchedule) > 0;
        const std::int32_t type = codeWord(aa.w(w.window + wr::kDeviceType));
        w.shade = type >= 1 && type <= 4 && (shading || type >= 3) ? 1 : 0;
        if (shading && !vis) {
            errorLines(rs, {"Daylighting calculation cannot be done for SPACE " + name,
                            "since WINDOW " + nameOf(rs, w.window) + " has a SHADING-SCHEDULE ", "but no VIS-TRANS-SCH."});
            box(rs, "Required VIS-TRANS-SCH is missing for WINDOW " + nameOf(rs, w.window), sp);
            ok = false;
        } else if (vis && !shading && type < 3) {
            warningLines(rs, {"WINDOW " + nameOf(rs, w.window) + ", IN DAYLIT SPACE" + name,
                              "HAS A VIS-TRANS-SCH BUT NO CORRESPONDING SHADING-SCHEDULE.  ",
                              "The DAYLIGHTING calculation for this WINDOW will be done without a shading device."});
            w.shade = 0;
        }
    }
    return ok;
}

// Window geometry and its hemisphere of incoming light; false without a polygon.
bool windowGeometry(RunState& rs, const DaylitSpace& s, const DaylitWindow& w, int point, WindowGeometry& g) {
    auto& aa = rs.aa;
    g.r = rectOf(rs, aa.i(w.window + wr::kPolygon));
    if (!g.r.ok) return false;
    g.width = norm(g.r.e1);
    g.height = norm(g.r.e2);
    if (g.width <= 0 || g.height <= 0) return false;
    g.area = g.width * g.height;
    g.u = (1.0f / g.width) * g.r.e1;
    g.v = (1.0f / g.height) * g.r.e2;
    V3 n = cross(g.u, g.v);
    const float nn = norm(n);
    if (nn > 0) n = (1.0f / nn) * n;
    if (std::fabs(n.x) > 1.0f || std::fabs(n.y) > 1.0f || std::fabs(n.z) > 1.0f) {
        warningLines(rs, {"Daylighting coefficient calculation for SPACE " + nameOf(rs, s.space),
                          "for reference point " + std::to_string(point) + " encountered an ERROR.",
                          "The unit normal for the contribution from WINDOW " + nameOf(rs, w.window),
                          "had a length greater than 1.0. WNORM was: " + fmt("%10.7f", n.x) + fmt("%10.7f", n.y) + fmt("%10.7f", n.z),
                          "One or more WNORM components have been reset to 1.0 to correct the problem."});
        n.x = std::clamp(n.x, -1.0f, 1.0f);
        n.y = std::clamp(n.y, -1.0f, 1.0f);
        n.z = std::clamp(n.z, -1.0f, 1.0f);
    }
    g.n = n;
    g.centre = g.r.c + 0.5f * g.r.e1 + 0.5f * g.r.e2;
    g.shades = shadesOf(rs, w.window, w.wall);
    // The hemisphere in front of the window.
    g.dirs.clear();
    g.weights.clear();
    g.litShades.clear();
    g.groundView = 0;
    const float dt = (kPi / 2) / kHemiTheta, dp = 2 * kPi / kHemiPhi;
    for (int i = 0; i < kHemiTheta; ++i) {
        const float th = (static_cast<float>(i) + 0.5f) * dt;
        const float ct = std::cos(th), st = std::sin(th);
        const float tau = transmittance(rs, w.window, ct);
        for (int j = 0; j < kHemiPhi; ++j) {
            const float ph = (static_cast<float>(j) + 0.5f) * dp;
            const V3 d = (st * std::cos(ph)) * g.u + (st * std::sin(ph)) * g.v + ct * g.n;
            float through = 1.0f;
            std::int64_t lit = 0;
            hitShade(g.shades, g.centre, d, through, &lit);
            if (lit > 0) g.litShades.push_back({tau * ct * st * dt * dp, lit, d.z > 0});
            const float wgt = tau * ct * st * dt * dp * through;
            if (d.z > 0) {
                g.dirs.push_back(d);
                g.weights.push_back(wgt);
            } else {
                g.groundView += wgt;
            }
        }
    }
    return true;
}

float groundReflectance(const RunState& rs, const DaylitWindow& w) {
    const float r = rs.aa.r(w.wall + extwall::kGroundReflectance);
    return r >= 0.0f && r <= 1.0f ? r : 0.2f;
}

struct Element {
    V3 dir;
    float omega = 0, tau = 0, through = 1, pf = 0;
    bool sky = true;   // sees the sky (false: the ground)
    std::int64_t luminance = 0;  // the lit shade the element sees, 0 none
};

// Factors of one reference point and window into its block.
int windowFactors(RunState& rs, DaylitSpace& s, DaylitWindow& w, int point, std::int64_t block, bool& clamped) {
    auto& aa = rs.aa;
    auto& d = rs.lds.dayl;
    const std::int64_t sp = s.space;
    const std::string sname = nameOf(rs, sp), wname = nameOf(rs, w.window);
    WindowGeometry g;
    if (!windowGeometry(rs, s, w, point, g)) {
        errorLines(rs, {"Daylighting calculation cannot be done for SPACE " + sname, "since WINDOW " + wname + " has no rectangle."});
        return 1;
    }
    const int pw = point == 1 ? DS::kPoint1 : DS::kPoint2;
    const V3 P = toBuilding(rs, sp, V3{aa.r(sp + pw), aa.r(sp + pw + 1), aa.r(sp + pw + 2)}, true);
    const float D = std::fabs(dot(g.n, g.centre - P));
    int mx = 40, my = 40;
    if (D > 0.5f) {
        mx = static_cast<int>(4.0f * g.width / D);
        my = static_cast<int>(4.0f * g.height / D);
        if (my > 80)
            warningLines(rs, {"An inaccurate daylight illuminance calculation may result",
                              "for SPACE " + sname + " since the HEIGHT (" + fmt("%10.1f", g.height) + " FT) of WINDOW",
                              wname + " is more than 20 times the distance (" + fmt("%10.1f", D) + " FT)",
                              "from REFERENCE POINT # " + fmt("%2.0f", point) + " to the WINDOW PLANE.",
                              "Check REFERENCE POINT.  If properly located, divide WINDOW ", "into two pieces along its Y-axis."});
        if (mx > 80)
            warningLines(rs, {"An inaccurate daylight illuminance calculation may result",
                              "for SPACE " + sname + " since the WIDTH (" + fmt("%10.1f", g.width) + " FT)",
                              "of WINDOW " + wname + " is more than 20 times the distance",
                              "(" + fmt("%10.1f", D) + " FT) from REFERENCE POINT # " + fmt("%2.0f", point) + " to the WINDOW",
                              "PLANE. Check REFERENCE POINT. If properly located, divide ", "WINDOW into two pieces along its X-axis."});
    } else {
        const V3 q = P - g.r.c;
        const float a = dot(q, g.u), b = dot(q, g.v);
        if (a >= 0 && a <= g.width && b >= 0 && b <= g.height) {
            errorLines(rs, {"Daylighting calculation was requested for SPACE " + sname,
                            "but reference point " + fmt("%3.0f", point) + " is only " + fmt("%7.4f", D),
                            "feet from WINDOW " + wname + ".  This is too close."});
            MESSAGEBOX(rs, "Reference point" + fmt("%3.0f", point) + " is too close to WINDOW " + wname,
                       "Daylighting Errors in SPACE " + sname, 0x2010);
            rs.setStatus(1);
            return 2;
        }
    }
    auto divisions = [&](int word, int minimum) {
        const std::int32_t given = codeWord(aa.w(w.window + word));
        return std::clamp(std::max(given, minimum), 1, 40);
    };
    const int nx = divisions(daywin::kXDivisions, mx), ny = divisions(daywin::kYDivisions, my);
    // View direction and the horizontal across it.
    const float va = aa.r(sp + DS::kViewAzimuth) * kPi / 180.0f;
    const V3 view = toBuilding(rs, sp, V3{std::sin(va), std::cos(va), 0.0f}, false);
    const V3 across{view.y, -view.x, 0.0f};
    // Window elements seen from the point.
    std::vector<Element> el;
    el.reserve(static_cast<std::size_t>(nx * ny));
    const float dA = g.area / static_cast<float>(nx * ny);
    float omega = 0, omegaPF = 0;
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            const V3 e = g.r.c + ((static_cast<float>(i) - 0.5f) / static_cast<float>(nx)) * g.r.e1 +
                         ((static_cast<float>(j) - 0.5f) / static_cast<float>(ny)) * g.r.e2;
            const V3 ray = e - P;
            const float r = norm(ray);
            if (r <= 0) continue;
            Element x;
            x.dir = (1.0f / r) * ray;
            const float cw = dot(x.dir, g.n);
            if (cw <= 0) continue;
            x.omega = cw * dA / (r * r);
            x.tau = transmittance(rs, w.window, cw);
            x.sky = x.dir.z > 0;
            hitShade(g.shades, e, x.dir, x.through, &x.luminance);
            const float ahead = dot(x.dir, view);
            x.pf = ahead > 0 ? DPFAC(std::fabs(dot(x.dir, across)) / ahead, std::fabs(x.dir.z) / ahead) : 0.0f;
            omega += x.omega;
            omegaPF += x.omega * x.pf;
            el.push_back(x);
        }
    w.omega[point - 1] = omega;
    w.omegaPF[point - 1] = omegaPF;
    // Split-flux reflectances.
    const ClassSums cs = classSums(rs, s);
    const float vol = aa.r(sp + ldsrec::space::kVolume);
    const float f = vol > 0 ? std::clamp((g.centre.z - aa.r(sp + ldsrec::space::kZ)) * aa.r(sp + ldsrec::space::kFloorArea) / vol, 0.0f, 1.0f)
                            : 0.5f;
    const double rhoFW = (cs.rw * f + cs.rf) / (cs.aw * f + cs.af + 1e-5);
    const double rhoCW = (cs.rw * (1 - f) + cs.rc) / (cs.aw * (1 - f) + cs.ac + 1e-9);
    const double reflScale = g.area / ((1.0 - s.rhoav) * std::max(1e-6f, s.areaTotal));
    const float rhoG = groundReflectance(rs, w);
    const bool shaded = w.shade != 0;
    const int states = shaded ? 2 : 1;

    auto store = [&](int position, int state, float df1, float df2, float wl1, float wl2, float bl1, float bl2) {
        const std::int64_t at = block + dayblock::word(position, state, 0);
        aa.setI(at, IDPAK(df1, df2, dayblock::kScaleIlluminance, &clamped));
        aa.setI(at + 1, IDPAK(wl1, wl2, dayblock::kScaleLuminance, &clamped));
        aa.setI(at + 2, IDPAK(bl1, std::min(bl2, 99.0f), dayblock::kScaleBackground, &clamped));
    };
    // One sky: direct and inter-reflected illuminance and window luminance,
    // bare and shaded, per unit of the sky's horizontal illuminance.
    struct Part {
        float direct = 0, refl = 0, lum = 0, shDirect = 0, shRefl = 0, shLum = 0;
    };
    float sumUp = 0;  // omega x max(sin altitude, 0) over the unblocked elements
    for (const auto& x : el) sumUp += x.omega * std::max(0.0f, x.dir.z);
    auto part = [&](int type, float eh, bool sunPart, float sunNormal, int pos) {
        Part p;
        Flux fl;
        float lumSum = 0, direct = 0;
        if (!sunPart) {
            fl = skyFlux(rs, g, type, eh, rhoG, pos);
            for (const auto& x : el) {
                const float L = x.sky ? skyLuminance(rs, type, x.dir.p()) : eh * rhoG / kPi;
                const float seen = (L * x.through + shadeLuminance(rs, x.luminance, pos, false)) * x.tau;
                lumSum += seen * x.omega;
                if (x.sky) direct += seen * x.omega * x.dir.z;
            }
        } else {
            const float cs2 = dot(g.n, V3{d.sunDir[0], d.sunDir[1], d.sunDir[2]});
            const V3 sun{d.sunDir[0], d.sunDir[1], d.sunDir[2]};
            if (cs2 > 0 && sunNormal > 0) {
                float through = 1.0f;
                hitShade(g.shades, g.centre, sun, through);
                fl.down = sunNormal * cs2 * transmittance(rs, w.window, cs2) * through;
                if (DPIERC(g.r.c.p(), g.r.e1.p(), g.r.e2.p(), P.p(), sun.p()) != 0) {
                    const V3 q = P - g.r.c;
                    const float sp2 = dot(g.n, sun);
                    const float t = -dot(q, g.n) / sp2;
                    const V3 hit = P + t * sun;
                    float th2 = 1.0f;
                    hitShade(g.shades, hit, sun, th2);
                    direct = sunNormal * sun.z * transmittance(rs, w.window, cs2) * th2;
                }
            }
            fl.up = eh * rhoG / kPi * g.groundView;
            for (const auto& l : g.litShades) (l.down ? fl.down : fl.up) += shadeLuminance(rs, l.luminance, pos, true) * l.weight;
            for (const auto& x : el) {
                if (!x.sky) lumSum += eh * rhoG / kPi * x.tau * x.through * x.omega;
                const float lit = shadeLuminance(rs, x.luminance, pos, true) * x.tau;
                lumSum += lit * x.omega;
                if (x.sky) direct += lit * x.omega * x.dir.z;
            }
        }
        const float den = eh + (sunPart ? 0.0001f : 0.0f);
        if (den <= 0) return p;
        p.direct = direct / den;
        p.refl = static_cast<float>((rhoCW * fl.up + rhoFW * fl.down) * reflScale) / den;
        p.lum = omega > 0 ? lumSum / omega / den : 0.0f;
        const float total = fl.up + fl.down;   // through the glass onto the shade
        p.shLum = total / kPi / den;
        p.shDirect = total / kPi * sumUp / den;
        p.shRefl = static_cast<float>((rhoCW + rhoFW) * 0.5 * total * reflScale) / den;
        return p;
    };
    const bool keepRows = rs.sim.report.i(report::entry(12, 1)) != 0;
    auto& rows = w.rows[point - 1];
    rows.clear();
    w.xDivisions[point - 1] = nx;
    w.yDivisions[point - 1] = ny;
    // An LV-L row; its glare index from the absolute luminances of the row's sky.
    auto row = [&](int pos, int dayType, int st, float alt, float az, float e1, float e2, float dir1, float ref1, float dir2,
                   float ref2, float wl1, float wl2, float bl1, float bl2) {
        DaylightRow r;
        r.position = pos;
        r.dayType = dayType;
        r.state = st;
        r.altitude = alt * 180.0f / kPi;
        r.azimuth = std::fmod(az * 180.0f / kPi, 360.0f);
        r.extSky = e1;
        r.extSun = e2;
        r.dirSky = dir1 * e1;
        r.reflSky = ref1 * e1;
        r.dirSun = dir2 * e2;
        r.reflSun = ref2 * e2;
        r.dfSky = dir1 + ref1;
        r.dfSun = dir2 + ref2;
        r.wlSky = wl1;
        r.wlSun = wl2;
        r.blSky = bl1;
        r.blSun = bl2;
        const float lw = wl1 * e1 + wl2 * e2, lb = bl1 * e1 + bl2 * e2;
        const float gi = 10.0f * std::log10((std::pow(omegaPF, 0.8f) * std::pow(lw, 1.6f) + 1e-4f) / (lb + 0.07f * std::sqrt(omega) * lw + 1e-4f));
        r.glare = std::max(0.0f, gi);
        rows.push_back(r);
    };
    for (int pos = 1; pos <= d.nsun + 1; ++pos) {
        float alt, az;
        // The overcast sky is taken at the sun of position 1, as its horizontal illuminance.
        gridSun(rs, pos <= d.nsun ? pos : 1, alt, az);
        daylightSun(rs, alt, az);
        DZENLM(rs, kFactorMonth);
        if (pos <= d.nsun) {
            const std::size_t k = static_cast<std::size_t>(pos - 1);
            const float dn = DNSOL(rs, kFactorMonth);
            const Part sky = part(1, d.extSky[k], false, 0, pos);
            const Part sun = part(1, d.extSun[k], true, dn, pos);
            for (int st = 1; st <= states; ++st) {
                const bool sh = st == 2;
                const float dir1 = sh ? sky.shDirect : sky.direct, ref1 = sh ? sky.shRefl : sky.refl;
                const float dir2 = sh ? sun.shDirect : sun.direct, ref2 = sh ? sun.shRefl : sun.refl;
                const float df1 = dir1 + ref1, df2 = dir2 + ref2;
                const float wl1 = sh ? sky.shLum : sky.lum, wl2 = sh ? sun.shLum : sun.lum;
                store(pos, st, df1, df2, wl1, wl2, s.rhoav * df1 / kPi, s.rhoav * df2 / kPi);
                if (keepRows)
                    row(pos, 1, st, alt, az, d.extSky[k], d.extSun[k], dir1, ref1, dir2, ref2, wl1, wl2, s.rhoav * df1 / kPi,
                        std::min(99.0f, s.rhoav * df2 / kPi));
            }
        } else {
            const Part ov = part(2, d.extOvercast, false, 0, pos);
            for (int st = 1; st <= states; ++st) {
                const bool sh = st == 2;
                const float dir = sh ? ov.shDirect : ov.direct, ref = sh ? ov.shRefl : ov.refl, df = dir + ref;
                store(pos, st, df, 0.0f, sh ? ov.shLum : ov.lum, 0.0f, s.rhoav * df / kPi, 0.0f);
                if (keepRows)
                    row(pos, 2, st, alt, az, d.extOvercast, 0.0f, dir, ref, 0.0f, 0.0f, sh ? ov.shLum : ov.lum, 0.0f, s.rhoav * df / kPi, 0.0f);
            }
        }
    }
    return 0;
}

}  // namespace

namespace {

// The building shades' luminance buffers: 2 NSUN + 1 words for each shade
// with a visible reflectance (shade word 6; 0 for the others).
void shadeBuffers(RunState& rs) {
    const std::int64_t first = rs.lds.ptrbgn.i(ptrbgn::kFirstShade);
    const std::int32_t count = rs.lds.size.i(size_::kBuildingShades);
    const std::int32_t len = rs.lds.lens.i(lens::kShadeLength) > 0 ? rs.lds.lens.i(lens::kShadeLength) : ldsrec::len::kSurfaceShade;
    if (first <= 0 || count <= 0 || count > 100000 || len <= shade::kLuminance) return;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int64_t rec = first + static_cast<std::int64_t>(k) * len;
        rs.aa.setI(rec + shade::kLuminance, 0);
        if (!(rs.aa.r(rec + shade::kReflectance) > 0.0f) || !rectOf(rs, rs.aa.i(rec + shade::kPolygon)).ok) continue;
        std::int32_t ip = rs.sim.iax.i(iax::kTop);
        const std::int32_t at = ip + 1;
        GETBUF(rs, 2 * rs.lds.dayl.nsun + 1, ip);
        rs.aa.setI(rec + shade::kLuminance, at);
    }
}

// Sky seen by a surface of unit normal n: the sum over the altitude bands of
// the sky (pi/2 over the band count) and, within each band, over the
// azimuths the surface faces (DTHLIM; the azimuth band count between the
// limits) of the sky luminance x cosine of incidence x solid angle.
float skySeen(const RunState& rs, int type, V3 n) {
    const auto& d = rs.lds.dayl;
    const int na = std::max(1, d.altitudeBands), nz = std::max(1, d.azimuthBands);
    const float da = (kPi / 2) / static_cast<float>(na);
    const float tilt = std::asin(std::clamp(n.z, -1.0f, 1.0f));
    const float centre = std::atan2(n.x, n.y);
    float sum = 0;
    for (int i = 0; i < na; ++i) {
        const float phi = (static_cast<float>(i) + 0.5f) * da;
        float lo, hi;
        DTHLIM(phi, centre, tilt, lo, hi);
        const float dz = (hi - lo) / static_cast<float>(nz);
        for (int j = 0; j < nz; ++j) {
            const float th = lo + (static_cast<float>(j) + 0.5f) * dz;
            const V3 dir{std::cos(phi) * std::sin(th), std::cos(phi) * std::cos(th), std::sin(phi)};
            const float c = dot(n, dir);
            if (c > 0) sum += skyLuminance(rs, type, dir.p()) * c * std::cos(phi) * da * dz;
        }
    }
    return sum;
}

}  // namespace

void DSHDLU(RunState& rs, int pos) {
    const auto& d = rs.lds.dayl;
    const std::int64_t first = rs.lds.ptrbgn.i(ptrbgn::kFirstShade);
    const std::int32_t count = rs.lds.size.i(size_::kBuildingShades);
    const std::int32_t len = rs.lds.lens.i(lens::kShadeLength) > 0 ? rs.lds.lens.i(lens::kShadeLength) : ldsrec::len::kSurfaceShade;
    if (first <= 0 || count <= 0 || count > 100000 || len <= shade::kLuminance || pos < 1 || pos > d.nsun) return;
    const std::size_t k = static_cast<std::size_t>(pos - 1);
    for (std::int32_t s = 0; s < count; ++s) {
        const std::int64_t rec = first + static_cast<std::int64_t>(s) * len;
        const std::int64_t buf = rs.aa.i(rec + shade::kLuminance);
        if (buf <= 0) continue;
        rs.aa.setR(buf + pos - 1, 0.0f);
        rs.aa.setR(buf + d.nsun + pos - 1, 0.0f);
        if (pos == 1) rs.aa.setR(buf + 2 * d.nsun, 0.0f);
        const float rho = rs.aa.r(rec + shade::kReflectance);
        if (!(rho > 0.0f)) continue;
        const Rect r = rectOf(rs, rs.aa.i(rec + shade::kPolygon));
        if (!r.ok || norm(r.e1) <= 0 || norm(r.e2) <= 0) continue;
        V3 n = cross((1.0f / norm(r.e1)) * r.e1, (1.0f / norm(r.e2)) * r.e2);
        const float nn = norm(n);
        if (nn < 0.001f) continue;
        n = (1.0f / nn) * n;
        const float rhoG = std::clamp(rs.aa.r(rec + shade::kGroundReflectance), 0.0f, 1.0f);
        const float groundView = 0.5f * (1.0f - n.z) * rhoG;
        const V3 sun{d.sunDir[0], d.sunDir[1], d.sunDir[2]};
        const float cs = dot(n, sun);
        const float direct = cs > 0 ? DNSOL(rs, kFactorMonth) * cs : 0.0f;
        rs.aa.setR(buf + pos - 1, (skySeen(rs, 1, n) + groundView * d.extSky[k]) * rho / kPi);
        rs.aa.setR(buf + d.nsun + pos - 1, (groundView * d.extSun[k] + direct) * rho / kPi);
        if (pos == 1) rs.aa.setR(buf + 2 * d.nsun, (skySeen(rs, 2, n) + groundView * d.extOvercast) * rho / kPi);
    }
}

DaylitSpace* daylitSpace(RunState& rs, std::int64_t space) {
    const std::int32_t serial = rs.aa.i(space + DS::kDaylit);
    auto& v = rs.lds.dayl.spaces;
    if (serial < 1 || static_cast<std::size_t>(serial) > v.size() || v[static_cast<std::size_t>(serial - 1)].space != space) return nullptr;
    return &v[static_cast<std::size_t>(serial - 1)];
}

void DCOF(RunState& rs) {
    auto& l = rs.lds;
    auto& d = l.dayl;
    auto& aa = rs.aa;
    d.spaces.clear();
    const std::int32_t nsp = l.size.i(size_::kNsp);
    const std::int64_t ispb = l.ptrbgn.i(ptrbgn::kIspb);
    const std::int32_t mz = l.lens.i(lens::kMzlen);
    daylightGrid(rs);
    shadeBuffers(rs);
    // The grid's exterior illuminances and the building shades' luminances.
    d.extSky.assign(static_cast<std::size_t>(d.nsun), 0.0f);
    d.extSun.assign(static_cast<std::size_t>(d.nsun), 0.0f);
    for (int pos = 1; pos <= d.nsun; ++pos) {
        float alt, az;
        gridSun(rs, pos, alt, az);
        daylightSun(rs, alt, az);
        DZENLM(rs, kFactorMonth);
        float sky, sun, ov;
        DHILL(rs, kFactorMonth, sky, sun, ov);
        d.extSky[static_cast<std::size_t>(pos - 1)] = sky;
        d.extSun[static_cast<std::size_t>(pos - 1)] = sun;
        if (pos == 1) d.extOvercast = ov;
        DSHDLU(rs, pos);
    }
    bool errors = false;
    std::int32_t serial = 0;
    for (std::int32_t i = 0; i < nsp; ++i) {
        const std::int64_t sp = ispb + static_cast<std::int64_t>(i) * mz;
        if (codeWord(aa.w(sp + DS::kDaylit)) == 0) continue;
        DaylitSpace s;
        s.space = static_cast<std::int32_t>(sp);
        aa.setI(sp + DS::kDaylit, ++serial);
        if (!checkSpace(rs, s)) {
            errors = true;
            d.spaces.push_back(std::move(s));
            continue;
        }
        const std::int32_t words = d.blockWords * static_cast<std::int32_t>(s.windows.size()) * s.points;
        std::int32_t ip = rs.sim.iax.i(iax::kTop);
        s.buffer = ip + 1;
        GETBUF(rs, words, ip);
        aa.setI(sp + DS::kBuffer, s.buffer);
        d.spaces.push_back(std::move(s));
    }
    if (!errors) {
        for (auto& s : d.spaces) {
            d.current = aa.i(s.space + DS::kDaylit);
            bool clamped = false;
            for (int pt = 1; pt <= s.points && !errors; ++pt)
                for (std::size_t k = 0; k < s.windows.size() && !errors; ++k) {
                    const std::int64_t block =
                        s.buffer + (static_cast<std::int64_t>(pt - 1) * static_cast<std::int64_t>(s.windows.size()) + static_cast<std::int64_t>(k)) *
                                       d.blockWords;
                    const int r = windowFactors(rs, s, s.windows[k], pt, block, clamped);
                    if (r == 2) return;   // a point too close to a window stops the run at once
                    errors = r != 0;
                }
            if (clamped)
                warningLines(rs, {"Daylight factors of SPACE " + nameOf(rs, s.space) + " beyond the range the factor buffer keeps",
                                  "were set to the nearest value it keeps."});
            if (errors) break;
        }
    }
    if (errors) {
        MESSAGEBOX(rs, "Errors during daylighting factors calc - ABORTING", "DCOF Errors", 0x2010);
        rs.setStatus(1);
        return;
    }
    // LV-L when the report list asks for it.
    if (rs.sim.report.i(report::entry(12, 1)) != 0)
        for (const auto& s : d.spaces) RLVL(rs, s);
}

}  // namespace engine
