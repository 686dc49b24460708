// Shading geometry: the strip method against the exact projection of each
// shade along the sun's rays, clipped to the receiving polygon, with the
// union of the shadows by inclusion and exclusion (shade_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fault.h"
#include "engine/lds/prepare.h"
#include "scene.h"

namespace engine {
namespace {

using namespace shade_test;

// Runs the Python reference on a JSON list of cases; one number per case.
std::vector<double> reference(const std::string& cases) {
    const std::string path = ::testing::TempDir() + "shade_cases_" + std::to_string(::getpid()) + ".json";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        if (!f) return {};
        std::fputs(cases.c_str(), f);
        std::fclose(f);
    }
    const std::string cmd = std::string(SHADE_PYTHON) + " " + SHADE_REFERENCE_PY + " < " + path;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    if (p) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0) << out;
    }
    std::remove(path.c_str());
    std::vector<double> v;
    std::istringstream in(out);
    double x;
    while (in >> x) v.push_back(x);
    return v;
}

struct Shade {
    Poly poly;
    float t;
};

std::string caseJson(const Poly& recv, const std::vector<Shade>& shades, const V3& sun) {
    std::ostringstream o;
    o.precision(12);
    o << "{\"recv\":" << json(recv) << ",\"shades\":[";
    for (std::size_t i = 0; i < shades.size(); ++i)
        o << (i ? "," : "") << "{\"t\":" << shades[i].t << ",\"poly\":" << json(shades[i].poly) << "}";
    o << "],\"sun\":[" << sun[0] << "," << sun[1] << "," << sun[2] << "]}";
    return o.str();
}

enum class Config { Overhang, Fins, Both, BuildingShade, HalfTransparentOverhang };

TEST(Shadow, FractionsAgreeWithExactProjection) {
    const double alts[] = {10, 25, 40, 55, 70, 80};
    const double offsets[] = {-80, -50, -20, 0, 30, 60, 80};
    struct Got {
        std::string what;
        float wall, window;
    };
    std::vector<Got> got;
    std::string cases = "[";
    for (double rot : {0.0, 30.0}) {
        for (Config c : {Config::Overhang, Config::Fins, Config::Both, Config::BuildingShade,
                         Config::HalfTransparentOverhang}) {
            Facade f;
            f.rotate(rot);
            Scene s;
            // The strip count is the writer's default.
            const std::int64_t wall = s.addWall(f.wall, 200.0f, 0);
            const std::int64_t win = s.addWindow(0, f.window, 30.0f);
            std::vector<Shade> shades;
            auto own = [&](const Poly& p, float t) {
                s.addOwnShade(win, window::kShades, p, t);
                shades.push_back({p, t});
            };
            if (c == Config::Overhang || c == Config::Both) own(f.overhang, 0.0f);
            if (c == Config::HalfTransparentOverhang) own(f.overhang, 0.5f);
            if (c == Config::Fins || c == Config::Both) {
                own(f.leftFin, 0.0f);
                own(f.rightFin, 0.0f);
            }
            if (c == Config::BuildingShade) {
                s.addBuildingShade(f.building, 0.0f);
                shades.push_back({f.building, 0.0f});
            }
            for (double alt : alts)
                for (double off : offsets) {
                    const V3 sun = rotZ(sunDir(alt, 180.0 + off), rot);
                    s.sun(sun);
                    SHADOW(s.rs, 1);
                    got.push_back({"rotation " + std::to_string(rot) + " config " + std::to_string(static_cast<int>(c)) +
                                       " altitude " + std::to_string(alt) + " azimuth offset " + std::to_string(off),
                                   s.rs.aa.r(wall + extwall::kHourly + 1), s.rs.aa.r(win + window::kHourly + 1)});
                    cases += (cases.size() > 1 ? "," : "") + caseJson(f.wall, shades, sun) + "," +
                             caseJson(f.window, shades, sun);
                }
        }
    }
    const std::vector<double> ref = reference(cases + "]");
    ASSERT_EQ(ref.size(), 2 * got.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        const double litWall = ref[2 * k], litWin = ref[2 * k + 1];
        const double wallFraction = std::max(0.0, (170.0 - (litWall - litWin)) / 170.0);
        const double winFraction = (30.0 - litWin) / 30.0;
        EXPECT_NEAR(got[k].wall, wallFraction, 0.01) << got[k].what;
        EXPECT_NEAR(got[k].window, winFraction, 0.01) << got[k].what;
    }
}

// A square wall 10 x 10 ft (outward -y) as the only receiving polygon,
// 40 strips of 0.25 ft.
struct Square : Scene {
    std::int64_t w = addWall({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, 100.0f, 40);
    float lit() {
        SHDWIN(rs, rs.aa.i(w + extwall::kPolygon), 40);
        EXPECT_EQ(rs.lds.shadwf.i(shadwf::kFacesSun), 1);
        SHDWS(rs, kBuildingShades, rs.lds.size.i(size_::kBuildingShades), kShadeLen, rs.aa.i(w + extwall::kPolygon));
        return SHDWAR(rs);
    }
};

TEST(Shadow, TransmittanceLetsThroughItsShare) {
    for (float t : {0.0f, 0.5f}) {
        Square s;
        // A plate at 5 ft from the wall's foot to 100 ft out; the sun at 45
        // degrees straight in front: its shadow is the lower half.
        s.addBuildingShade({{-5, 0, 5}, {15, 0, 5}, {15, -100, 5}, {-5, -100, 5}}, t);
        s.sun({0, -std::sqrt(0.5), std::sqrt(0.5)});
        EXPECT_NEAR(s.lit(), 100.0f - (1.0f - t) * 50.0f, 0.05f) << t;
        SHADOW(s.rs, 3);
        EXPECT_NEAR(s.rs.aa.r(s.w + extwall::kHourly + 3), (1.0f - t) * 0.5f, 1e-3f) << t;
    }
}

TEST(Shadow, TransmittanceScheduleGivesTheHoursValue) {
    Square s;
    s.addBuildingShade({{-5, 0, 5}, {15, 0, 5}, {15, -100, 5}, {-5, -100, 5}}, 0.0f);
    // Schedule pointer word P (word P + 1 points at today's values, hour h at + h).
    const std::int64_t p = 30000, day = 30100;
    s.rs.aa.setI(Scene::kBuildingShades + shade::kSchedule, static_cast<std::int32_t>(p));
    s.rs.aa.setI(p + 1, static_cast<std::int32_t>(day));
    s.rs.aa.setR(day + 3, 0.5f);
    s.rs.aa.setR(day + 4, 1.0f);
    s.sun({0, -std::sqrt(0.5), std::sqrt(0.5)});
    SHADOW(s.rs, 3);
    EXPECT_NEAR(s.rs.aa.r(s.w + extwall::kHourly + 3), 0.5f * 0.5f, 1e-3f);
    SHADOW(s.rs, 4);
    EXPECT_NEAR(s.rs.aa.r(s.w + extwall::kHourly + 4), 0.0f, 1e-3f);
}

TEST(Shadow, ParallelShadeProjectsCongruently) {
    Square s;
    // A 4 x 4 ft square 2 ft in front; the sun direction (1, -1, 0.5) moves
    // its shadow by 2 ft towards -x and 1 ft down: x -1 .. 3, z 1 .. 5, of
    // which 3 x 4 ft fall on the wall.
    s.addBuildingShade({{1, -2, 2}, {5, -2, 2}, {5, -2, 6}, {1, -2, 6}}, 0.0f);
    s.sun({2.0 / 3.0, -2.0 / 3.0, 1.0 / 3.0});
    EXPECT_NEAR(s.lit(), 88.0f, 0.01f);
    EXPECT_NEAR(s.rs.lds.shdwc.r(shdwc::kSlopeX) * s.rs.lds.shdwc.r(shdwc::kSlopeX) +
                    s.rs.lds.shdwc.r(shdwc::kSlopeY) * s.rs.lds.shdwc.r(shdwc::kSlopeY),
                1.25f, 1e-5f);
}

TEST(Shadow, StraddlingShadeCountsItsFrontPart) {
    Square s;
    // A plate at 5 ft through the wall, 3 ft behind it and 5 ft in front;
    // with the sun at 45 degrees only the front 5 ft cast a shadow (5 ft
    // down the wall); the part behind would reach 3 ft higher.
    s.addBuildingShade({{0, 3, 5}, {0, -5, 5}, {10, -5, 5}, {10, 3, 5}}, 0.0f);
    s.sun({0, -std::sqrt(0.5), std::sqrt(0.5)});
    EXPECT_NEAR(s.lit(), 50.0f, 0.01f);
}

TEST(Shadow, VerticalEdgesStayFinite) {
    Square s;
    s.sun({0, -1, 0});
    SHDWIN(s.rs, s.rs.aa.i(s.w + extwall::kPolygon), 40);
    // Local coordinates: a rectangle from 0.5 to 3.125 (a strip centre), 2
    // to 6, with exactly vertical sides and a nearly vertical one.
    const float x[] = {0.5f, 3.125f, 3.125f, 0.5f}, y[] = {2.0f, 2.0f, 6.0f, 6.0f};
    SHDWUN(s.rs, x, y, 4, 0.0f);
    const float a = SHDWAR(s.rs);
    EXPECT_TRUE(std::isfinite(a));
    // Strips 3 .. 13 (centres 0.625 .. 3.125) are shaded over 4 ft.
    EXPECT_NEAR(a, 100.0f - 11 * 0.25f * 4.0f, 0.01f);
    const float x2[] = {4.0f, 6.0f, 6.0000005f, 4.0f}, y2[] = {2.0f, 2.0f, 6.0f, 6.0f};
    SHDWUN(s.rs, x2, y2, 4, 0.0f);
    const float b = SHDWAR(s.rs);
    EXPECT_TRUE(std::isfinite(b));
    EXPECT_NEAR(b, a - 8.0f, 0.01f);
}

TEST(Shadow, HeightsBelowAHundredthCountNothing) {
    Square s;
    s.sun({0, -1, 0});
    SHDWIN(s.rs, s.rs.aa.i(s.w + extwall::kPolygon), 40);
    const float x[] = {0.0f, 10.0f, 10.0f, 0.0f}, y[] = {5.0f, 5.0f, 5.005f, 5.005f};
    SHDWUN(s.rs, x, y, 4, 0.0f);
    // The sliver counts neither as sunlit nor as shaded.
    EXPECT_NEAR(SHDWAR(s.rs), 100.0f - 10 * 0.005f, 1e-3f);
}

TEST(Shadow, SurfacesWithoutPolygonOrFacingAwayStoreZero) {
    Facade f;
    Scene s;
    const std::int64_t wall = s.addWall(f.wall, 200.0f, 40);
    const std::int64_t win = s.addWindow(0, f.window, 30.0f);
    s.addOwnShade(win, window::kShades, f.overhang, 0.0f);
    s.rs.aa.setI(wall + extwall::kPolygon, 0);
    s.rs.aa.setR(wall + extwall::kHourly + 5, 7.0f);
    s.sun(sunDir(60, 180));
    SHADOW(s.rs, 5);
    EXPECT_EQ(s.rs.aa.r(wall + extwall::kHourly + 5), 0.0f);
    EXPECT_GT(s.rs.aa.r(win + window::kHourly + 5), 0.1f);  // the window keeps its own polygon
    // Facing away, and the sun down.
    s.sun(sunDir(30, 0));
    SHADOW(s.rs, 6);
    EXPECT_EQ(s.rs.aa.r(win + window::kHourly + 6), 0.0f);
    s.sun(sunDir(60, 180));
    s.rs.lds.sund.setI(sund::kSunUp, 0);
    s.rs.aa.setR(win + window::kHourly + 7, 7.0f);
    SHADOW(s.rs, 7);
    EXPECT_EQ(s.rs.aa.r(win + window::kHourly + 7), 0.0f);
    // No shades at all: nothing is shaded.
    Scene bare;
    const std::int64_t w2 = bare.addWall(f.wall, 200.0f, 40);
    const std::int64_t win2 = bare.addWindow(0, f.window, 30.0f);
    bare.sun(sunDir(60, 180));
    SHADOW(bare.rs, 1);
    EXPECT_EQ(bare.rs.aa.r(w2 + extwall::kHourly + 1), 0.0f);
    EXPECT_EQ(bare.rs.aa.r(win2 + window::kHourly + 1), 0.0f);
}

// The strips of the receiving polygon last set up: per strip its (height,
// factor) entries in order.
using StripEntries = std::vector<std::vector<std::pair<float, float>>>;
StripEntries stripEntries(const RunState& rs) {
    const std::int32_t p = rs.lds.shdwc.i(shdwc::kStrips);
    const std::int64_t base = rs.lds.shadwf.i(shadwf::kAreaPointer);
    StripEntries out(static_cast<std::size_t>(p));
    for (std::int32_t i = 1; i <= p; ++i)
        for (std::int32_t k = 1; k <= rs.lds.shdwc.i(shdwc::entryCount(i)); ++k) {
            const std::int64_t at = base + 2 * ((static_cast<std::int64_t>(k) - 1) * p + (i - 1));
            out[static_cast<std::size_t>(i - 1)].push_back({rs.aa.r(at), rs.aa.r(at + 1)});
        }
    return out;
}

// The sunlit area of the strips worked from their entries: per strip, each
// height from the entry below (0 under 0.01 ft) times the product of the
// factors below it, from s (1 in the interior-solar mode), times the width.
double areaOfEntries(const RunState& rs, const StripEntries& strips) {
    const double start = rs.lds.intsun.i(intsun::kInteriorMode) != 0 ? 1.0 : 1e-9f;
    double sum = 0.0;
    for (const auto& strip : strips) {
        double m = start, y = rs.lds.shdwc.r(shdwc::kYMin);
        for (std::size_t k = 1; k < strip.size(); ++k) {
            const double dy = strip[k].first - y;
            if (std::fabs(dy) >= 0.01) sum += m * dy;
            y = strip[k].first;
            m *= strip[k].second;
        }
    }
    return sum * rs.lds.shdwc.r(shdwc::kStripWidth);
}

TEST(Shadow, ReceivingRectangleHoldsWhatItsEdgesInsert) {
    // The square wall as a rectangle, and as the same square with a fifth
    // vertex halfway along its side at y' = 0, whose two halves cross the
    // strips edge by edge. With an odd and an even strip count, both modes,
    // and a shade over part of the strips (neighbouring strips of unequal
    // counts), the strips hold the same entries and the area is the one the
    // entries give.
    const Poly square{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    const Poly fivefold{{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {10, 0, 10}, {0, 0, 10}};
    const Poly shade{{1, -2, 2}, {5.3, -2, 2}, {5.3, -2, 6.7}, {1, -2, 6.7}};
    for (std::int32_t strips : {37, 40})
        for (std::int32_t interior : {0, 1}) {
            StripEntries got[2];
            float area[2];
            for (int k = 0; k < 2; ++k) {
                Scene s;
                const std::int64_t poly = s.polygon(k == 0 ? square : fivefold);
                s.addBuildingShade(shade, 0.0f);
                s.sun({2.0 / 3.0, -2.0 / 3.0, 1.0 / 3.0});
                s.rs.lds.intsun.setI(intsun::kOrientation, 1);
                s.rs.lds.intsun.setI(intsun::kInteriorMode, interior);
                SHDWIN(s.rs, poly, strips);
                ASSERT_EQ(s.rs.lds.shadwf.i(shadwf::kFacesSun), 1);
                SHDWS(s.rs, Scene::kBuildingShades, 1, Scene::kShadeLen, poly);
                got[k] = stripEntries(s.rs);
                area[k] = SHDWAR(s.rs);
                EXPECT_FLOAT_EQ(area[k], static_cast<float>(areaOfEntries(s.rs, got[k])))
                    << strips << " strips, mode " << interior << ", polygon " << k;
            }
            EXPECT_EQ(got[0], got[1]) << strips << " strips, mode " << interior;
            EXPECT_EQ(area[0], area[1]);
            // The shade covers some strips only.
            std::size_t most = 0;
            for (const auto& strip : got[0]) most = std::max(most, strip.size());
            EXPECT_GT(most, got[0].front().size());
        }
    // Outside the interior-solar mode the shade's shadow falls on x 0 ..
    // 3.3, z 1 .. 5.7 of the wall: the strips (along z, 0.25 ft) whose
    // centres lie in it, 1.125 .. 5.625, are shaded over 3.3 ft.
    Square s;
    s.addBuildingShade(shade, 0.0f);
    s.sun({2.0 / 3.0, -2.0 / 3.0, 1.0 / 3.0});
    EXPECT_NEAR(s.lit(), 100.0f - 19 * 0.25f * 3.3f, 0.01f);
}

TEST(Shadow, ProjectionsMissingTheReceivingPolygonChangeNothing) {
    // Local rectangles beside, above and below the square (x' and y' 0 ..
    // 10), and one reaching 1 ft into it from above.
    struct Case {
        const char* what;
        float x0, x1, y0, y1;
        float lit;
        bool entries;  // whether the strips take its crossings
    };
    const Case cases[] = {
        {"beside, low x", -3.0f, -0.5f, 2.0f, 6.0f, 100.0f, false},
        {"beside, high x", 10.5f, 13.0f, 2.0f, 6.0f, 100.0f, false},
        {"above", 2.0f, 6.0f, 10.5f, 12.0f, 100.0f, false},
        {"below", 2.0f, 6.0f, -4.0f, -0.5f, 100.0f, false},
        {"into the top", -1.0f, 11.0f, 9.0f, 12.0f, 90.0f, true},
    };
    for (const Case& c : cases) {
        Square s;
        s.sun({0, -1, 0});
        SHDWIN(s.rs, s.rs.aa.i(s.w + extwall::kPolygon), 40);
        const StripEntries before = stripEntries(s.rs);
        const float x[] = {c.x0, c.x1, c.x1, c.x0}, y[] = {c.y0, c.y0, c.y1, c.y1};
        SHDWUN(s.rs, x, y, 4, 0.0f);
        EXPECT_EQ(stripEntries(s.rs) != before, c.entries) << c.what;
        EXPECT_NEAR(SHDWAR(s.rs), c.lit, 0.01f) << c.what;
    }
}

TEST(Shadow, FarOffVerticesStillCrossTheirStrips) {
    // An opaque band from 1e20 ft on one side to 1e20 ft on the other
    // (strip coordinates far past any integer) over y' 2 .. 4 shades the
    // whole width; one lying wholly 1e20 ft off shades nothing.
    Square s;
    s.sun({0, -1, 0});
    SHDWIN(s.rs, s.rs.aa.i(s.w + extwall::kPolygon), 40);
    const float x[] = {-1e20f, 1e20f, 1e20f, -1e20f}, y[] = {2.0f, 2.0f, 4.0f, 4.0f};
    SHDWUN(s.rs, x, y, 4, 0.0f);
    EXPECT_NEAR(SHDWAR(s.rs), 80.0f, 0.01f);
    const float xf[] = {1e20f, 2e20f, 2e20f, 1e20f};
    SHDWUN(s.rs, xf, y, 4, 0.0f);
    EXPECT_NEAR(SHDWAR(s.rs), 80.0f, 0.01f);
}

// A comb of 30 teeth in front of the square wall (parallel, sun along the
// normal): every strip under the teeth holds 62 crossings, past the 400
// words reserved at the start.
Poly comb(int teeth) {
    // Local frame of the square: x' = z, y' = 10 - x; the comb in local
    // terms runs x' 1 .. 9, its spine at x' 1 .. 1.5, teeth 0.15 high
    // every 0.3 from y' 0.5.
    std::vector<std::pair<double, double>> loc;
    const double h = 0.15, step = 0.3, y0 = 0.5;
    loc.push_back({1.0, y0});
    for (int k = 0; k < teeth; ++k) {
        const double yb = y0 + k * step;
        if (k > 0) loc.push_back({1.5, yb});
        loc.push_back({9.0, yb});
        loc.push_back({9.0, yb + h});
        if (k + 1 < teeth) loc.push_back({1.5, yb + h});
    }
    loc.push_back({1.0, y0 + (teeth - 1) * step + h});
    Poly p;
    for (auto [xl, yl] : loc) p.push_back({10.0 - yl, -1.0, xl});
    return p;
}

TEST(Shadow, ManyVerticesGrowTheStripArea) {
    Square s;
    const int teeth = 30;
    s.addBuildingShade(comb(teeth), 0.0f);
    s.sun({0, -1, 0});
    const double combArea = 0.5 * ((teeth - 1) * 0.3 + 0.15) + teeth * 7.5 * 0.15;
    EXPECT_NEAR(s.lit(), 100.0 - combArea, 0.02);
    const auto& f = s.rs.lds.shadwf;
    // Two boundary entries, two of the wall itself, two per tooth.
    EXPECT_EQ(f.i(shadwf::kCapacity), 2 * teeth + 4);
    EXPECT_EQ(f.i(shadwf::kAreaSize), 2 * (2 * teeth + 4) * 40);
    EXPECT_EQ(f.i(shadwf::kAreaPointer), Scene::kTop + 1);
    EXPECT_GE(s.rs.sim.iax.i(iax::kHighWater), Scene::kTop + f.i(shadwf::kAreaSize));

    // With the limit just above the reserved words the growth stops the run
    // before a word past the limit is written.
    Square t;
    t.addBuildingShade(comb(teeth), 0.0f);
    t.sun({0, -1, 0});
    const std::int32_t limit = Scene::kTop + 1000;
    t.rs.sim.iax.setI(iax::kLimit, limit);
    for (std::int64_t k = limit; k < limit + 6000; ++k) t.rs.aa.setI(k, 12345);
    EXPECT_THROW(t.lit(), RunAborted);
    EXPECT_EQ(t.rs.status(), wctrl::kErrors);
    for (std::int64_t k = limit; k < limit + 6000; ++k) ASSERT_EQ(t.rs.aa.i(k), 12345) << k;
}

TEST(Shadow, AreaOutsideTheWorkArrayIsRefused) {
    // No CKAA limit set (a bare run state): the work array's own bounds stop
    // the growth.
    Square s;
    s.rs.sim.iax.setI(iax::kCapacity, 0);
    s.rs.sim.iax.setI(iax::kTop, s.rs.aa.capacity() - 500);
    s.addBuildingShade(comb(30), 0.0f);
    s.sun({0, -1, 0});
    EXPECT_THROW(s.lit(), BadPointer);
}

TEST(Shdpar, SignedArea) {
    const float x[] = {0, 4, 4, 0}, y[] = {0, 0, 3, 3};
    EXPECT_FLOAT_EQ(SHDPAR(x, y, 4), 12.0f);
    const float xr[] = {0, 0, 4, 4}, yr[] = {0, 3, 3, 0};
    EXPECT_FLOAT_EQ(SHDPAR(xr, yr, 4), -12.0f);
}

// The form factors with an overhang: the window's sky form factor against
// the cosine-weighted sky integral of its exact sunlit fraction.
TEST(Ffdif, OverhangSkyFormFactor) {
    Facade f;
    Scene s;
    const std::int64_t wall = s.addWall(f.wall, 200.0f, 40);
    const std::int64_t win = s.addWindow(0, f.window, 30.0f);
    s.addOwnShade(win, window::kShades, f.overhang, 0.0f);
    auto& aa = s.rs.aa;
    aa.setR(wall + extwall::kSinTilt, 1.0f);
    aa.setR(wall + extwall::kCosTilt, 0.0f);
    aa.setR(wall + extwall::kSinAzimuth, 0.0f);
    aa.setR(wall + extwall::kCosAzimuth, -1.0f);
    for (auto w : {wall + extwall::kSkyFormFactor, wall + extwall::kGroundFormFactor, win + window::kSkyFormFactor,
                   win + window::kGroundFormFactor})
        aa.setR(w, const_::kUndefinedValue);
    FFDIF(s.rs);
    const std::string shades = ",\"shades\":[{\"t\":0,\"poly\":" + json(f.overhang) + "}],\"sky\":[60,240]}";
    const std::vector<double> ref = reference("[{\"recv\":" + json(f.window) + shades + "]");
    ASSERT_EQ(ref.size(), 1u);
    EXPECT_LT(ref[0], 0.9);  // the overhang hides a good part of the sky
    EXPECT_NEAR(aa.r(win + window::kSkyFormFactor), ref[0], 0.02 * ref[0]);
    // The window's overhang shades the wall around it too, less than the window.
    EXPECT_LT(aa.r(wall + extwall::kSkyFormFactor), 0.99f);
    EXPECT_GT(aa.r(wall + extwall::kSkyFormFactor), aa.r(win + window::kSkyFormFactor));
}

}  // namespace
}  // namespace engine
