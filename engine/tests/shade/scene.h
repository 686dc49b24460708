// A loads run state holding one or more exterior walls with windows, their
// polygons and shades laid out in the work array as the standard file does,
// and the JSON form of the same geometry for the Python reference.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/lds/blocks.h"
#include "engine/lds/shadow.h"
#include "engine/lds/surface_words.h"
#include "engine/messages.h"
#include "engine/runstate.h"

namespace engine::shade_test {

using V3 = std::array<double, 3>;
using Poly = std::vector<V3>;

inline constexpr double kPi = 3.14159265358979323846;
inline double rad(double d) { return d * kPi / 180.0; }

// Rotation about the vertical by `deg` degrees (counter-clockwise seen from above).
inline V3 rotZ(V3 p, double deg) {
    const double c = std::cos(rad(deg)), s = std::sin(rad(deg));
    return {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
}
inline Poly rotZ(const Poly& p, double deg) {
    Poly out;
    for (const V3& v : p) out.push_back(rotZ(v, deg));
    return out;
}

// Sun direction (towards the sun) of an altitude and a compass azimuth
// (degrees clockwise from the building's y axis).
inline V3 sunDir(double altDeg, double azDeg) {
    return {std::cos(rad(altDeg)) * std::sin(rad(azDeg)), std::cos(rad(altDeg)) * std::cos(rad(azDeg)),
            std::sin(rad(altDeg))};
}

inline std::string json(const Poly& p) {
    std::ostringstream o;
    o.precision(12);
    o << "[";
    for (std::size_t i = 0; i < p.size(); ++i)
        o << (i ? "," : "") << "[" << p[i][0] << "," << p[i][1] << "," << p[i][2] << "]";
    o << "]";
    return o.str();
}

struct Scene {
    static constexpr std::int64_t kWalls = 1000;     // exterior walls, kWallLen words each
    static constexpr std::int32_t kWallLen = 140;
    static constexpr std::int64_t kWindows = 3000;
    static constexpr std::int32_t kWinLen = 160;
    static constexpr std::int64_t kBuildingShades = 6000;
    static constexpr std::int32_t kShadeLen = 4;
    static constexpr std::int64_t kOwnShades = 7000;  // the windows' and walls' own shade records
    static constexpr std::int64_t kPolygons = 10000;
    static constexpr std::int32_t kTop = 40000;       // the strip-entry area starts above this

    RunState rs{200000};
    std::int64_t nextPolygon = kPolygons;
    std::int64_t nextOwnShade = kOwnShades;
    std::int32_t walls = 0;

    Scene() {
        rs.sim.wctrl.setI(wctrl::kQuiet, 1);
        rs.sim.iax.setI(iax::kTop, kTop);
        rs.sim.iax.setI(iax::kCapacity, rs.aa.capacity());
        rs.sim.iax.setI(iax::kLimit, rs.aa.capacity());
        rs.lds.lens.setI(lens::kExteriorWallLength, kWallLen);
        rs.lds.lens.setI(lens::kWindowLength, kWinLen);
        rs.lds.lens.setI(lens::kShadeLength, kShadeLen);
        rs.lds.ptrbgn.setI(ptrbgn::kFirstExteriorWall, static_cast<std::int32_t>(kWalls));
        rs.lds.ptrbgn.setI(ptrbgn::kFirstShade, static_cast<std::int32_t>(kBuildingShades));
    }
    std::int64_t polygon(const Poly& p) {
        const std::int64_t at = nextPolygon;
        rs.aa.setI(at, static_cast<std::int32_t>(p.size()));
        for (std::size_t i = 0; i < p.size(); ++i)
            for (int k = 0; k < 3; ++k) rs.aa.setR(at + 1 + 3 * static_cast<std::int64_t>(i) + k, static_cast<float>(p[i][k]));
        nextPolygon += 1 + 3 * static_cast<std::int64_t>(p.size()) + 1;
        return at;
    }
    std::int64_t wall(std::int32_t k) const { return kWalls + static_cast<std::int64_t>(k) * kWallLen; }
    std::int64_t window(std::int32_t k) const { return kWindows + static_cast<std::int64_t>(k) * kWinLen; }
    // A wall (gross area given) with `strips` strips; its windows follow.
    std::int64_t addWall(const Poly& p, float gross, std::int32_t strips) {
        const std::int64_t w = wall(walls++);
        rs.lds.size.setI(size_::kExteriorWalls, walls);
        rs.aa.setI(w + extwall::kPolygon, static_cast<std::int32_t>(polygon(p)));
        rs.aa.setR(w + extwall::kGrossArea, gross);
        rs.aa.setR(w + extwall::kNetArea, gross);
        rs.aa.setI(w + extwall::kStripCount, strips);
        return w;
    }
    // A window of the last wall, at the given window slot (slots of all
    // walls are consecutive).
    std::int64_t addWindow(std::int32_t slot, const Poly& p, float area) {
        const std::int64_t w = wall(walls - 1);
        const std::int64_t win = window(slot);
        if (rs.aa.i(w + extwall::kWindowCount) == 0) rs.aa.setI(w + extwall::kFirstWindow, static_cast<std::int32_t>(win));
        rs.aa.setI(w + extwall::kWindowCount, rs.aa.i(w + extwall::kWindowCount) + 1);
        rs.aa.setI(win + window::kPolygon, static_cast<std::int32_t>(polygon(p)));
        rs.aa.setR(win + window::kArea, area);
        rs.aa.setR(w + extwall::kNetArea, rs.aa.r(w + extwall::kNetArea) - area);
        return win;
    }
    // Own shades of a wall or window (its shade pointer word and the count after it).
    void addOwnShade(std::int64_t rec, int shadesWord, const Poly& p, float t) {
        if (rs.aa.i(rec + shadesWord + 1) == 0) rs.aa.setI(rec + shadesWord, static_cast<std::int32_t>(nextOwnShade));
        rs.aa.setI(rec + shadesWord + 1, rs.aa.i(rec + shadesWord + 1) + 1);
        rs.aa.setI(nextOwnShade + shade::kPolygon, static_cast<std::int32_t>(polygon(p)));
        rs.aa.setR(nextOwnShade + shade::kTransmittance, t);
        nextOwnShade += kShadeLen;
    }
    void addBuildingShade(const Poly& p, float t) {
        const std::int32_t n = rs.lds.size.i(size_::kBuildingShades);
        const std::int64_t rec = kBuildingShades + static_cast<std::int64_t>(n) * kShadeLen;
        rs.aa.setI(rec + shade::kPolygon, static_cast<std::int32_t>(polygon(p)));
        rs.aa.setR(rec + shade::kTransmittance, t);
        rs.lds.size.setI(size_::kBuildingShades, n + 1);
    }
    void sun(V3 d) {
        rs.lds.sund.setI(sund::kSunUp, 1);
        rs.lds.sund.setR(sund::kCosX, static_cast<float>(d[0]));
        rs.lds.sund.setR(sund::kCosY, static_cast<float>(d[1]));
        rs.lds.sund.setR(sund::kCosZenith, static_cast<float>(d[2]));
    }
};

// A south-facing wall 20 x 10 ft in the plane y = 0 (outward -y), its
// window 6 x 5 ft, the window's overhang and two fins, and a building shade
// standing in front of the wall; vertices counter-clockwise seen from
// outside.
struct Facade {
    Poly wall{{0, 0, 0}, {20, 0, 0}, {20, 0, 10}, {0, 0, 10}};
    Poly window{{6, 0, 3}, {12, 0, 3}, {12, 0, 8}, {6, 0, 8}};
    Poly overhang{{5, 0, 8.5}, {13, 0, 8.5}, {13, -3, 8.5}, {5, -3, 8.5}};
    Poly leftFin{{5.5, 0, 2.5}, {5.5, -2, 2.5}, {5.5, -2, 8.5}, {5.5, 0, 8.5}};
    Poly rightFin{{12.5, 0, 2.5}, {12.5, 0, 8.5}, {12.5, -2, 8.5}, {12.5, -2, 2.5}};
    Poly building{{-4, -12, 0}, {14, -12, 0}, {14, -9, 6}, {-4, -9, 6}};
    void rotate(double deg) {
        for (Poly* p : {&wall, &window, &overhang, &leftFin, &rightFin, &building}) *p = rotZ(*p, deg);
    }
};

}  // namespace engine::shade_test
