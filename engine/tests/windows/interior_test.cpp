// Interior walls and windows, the sunspace set-up and its solar
// distribution, on a small box sunspace laid out in the work array. The
// beam fractions are checked against the exact projection of the window
// rectangle through the sun direction, worked out here; the solar
// distribution against its energy balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../test_util.h"
#include "engine/lds/blocks.h"
#include "engine/lds/interior.h"
#include "engine/lds/interior_words.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"
#include "engine/weather.h"
#include "engine/words.h"
#include "platform/msgbox.h"

using namespace engine;

namespace {

namespace gt = glass_type;
namespace wr = window_rec;

// Start indices of the record regions in the work array. The gaps keep the regions apart: the
// interior window, fifth slot from kWins, ends at 12000 + 5 x 332 = 13660, below kIw, and the
// second glass record at kGlass + 200 stays below kCons. A record added here has to fit its gap.
constexpr std::int64_t kSpaces = 10000, kWalls = 11000, kWins = 12000, kIw = 14000, kLists = 15000;
constexpr std::int64_t kPolys = 16000, kGlass = 17000, kCons = 17500;
// Record lengths in words. Box writes the same numbers into the lens block, so the strides used to
// place the records and those the engine reads there agree.
constexpr int kMz = 280, kMx = 140, kMwn = 332, kMd = 90;

// A ready-made sunspace input that each test builds afresh and then spoils or adjusts in one or
// two words before calling the engine. The public indices (sun, room, wall, win1, iwin, iw) are
// record starts, and a field is reached by adding its word offset. Because rs refers into the
// Box's own fixture, f must stay declared before it.
struct Box {
    test::RunFixture f{100000};
    RunState& rs = f.rs;
    std::int64_t polyNext = kPolys;
    std::int64_t sun = kSpaces, room = kSpaces + kMz;
    // The interior window takes the fifth window slot, which leaves the first two to the exterior
    // windows whether a test asks for one or two.
    std::int64_t wall = kWalls, win1 = kWins, win2 = kWins + kMwn, iwin = kWins + 4 * kMwn, iw = kIw;

    WorkArray& aa() { return rs.aa; }
    void name(std::int64_t rec, const std::string& n) { setText(aa().span(rec, 8), 8, n); }
    // Stores a vertex count followed by x, y, z triples and returns the index of the count, which
    // is what the records keep. polyNext then moves past the block: four vertices take 1 + 12 = 13
    // words, so the first polygon lies at 16000 and the next at 16013.
    std::int32_t polygon(const std::vector<std::array<double, 3>>& v) {
        const std::int64_t p = polyNext;
        aa().setI(p, static_cast<std::int32_t>(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i)
            for (int c = 0; c < 3; ++c) aa().setR(p + 1 + 3 * static_cast<std::int64_t>(i) + c, static_cast<float>(v[i][c]));
        polyNext += 1 + 3 * static_cast<std::int64_t>(v.size());
        return static_cast<std::int32_t>(p);
    }
    // A 10 x 5 x 8 ft sunspace: a south wall (y = 0) with one or two windows,
    // its back wall (y = 5) shared with the room behind, with one window.
    explicit Box(int exteriorWindows = 1) {
        // The top lies well above the records placed here, so what the set-up adds to the work
        // array does not overwrite them; the transfer table is expected at the next word, 50001.
        rs.sim.iax.setI(iax::kTop, 50000);
        rs.lds.lens.setI(lens::kMzlen, kMz);
        rs.lds.lens.setI(lens::kMxlen, kMx);
        rs.lds.lens.setI(lens::kMwnlen, kMwn);
        rs.lds.lens.setI(lens::kMdrlen, kMd);
        rs.lds.size.setI(size_::kNsp, 2);
        rs.lds.ptrbgn.setI(ptrbgn::kIspb, static_cast<std::int32_t>(kSpaces));
        // The marker for a value that was not input. The IWPRP test writes the same number into a
        // window fraction to see the default filled in.
        rs.lds.const_.setR(const_::kUndefined, -66666.0f);
        name(sun, "SUN ROOM");
        name(room, "LIVING");
        aa().setI(sun + sunsp::kFlag, 1);
        aa().setR(sun + sunsp::kMultiplier, 1.0f);
        aa().setR(room + sunsp::kMultiplier, 1.0f);
        aa().setI(sun + space::kExteriorWallCount, 1);
        aa().setI(sun + space::kFirstExteriorWall, static_cast<std::int32_t>(wall));
        name(wall, "SOUTH");
        aa().setI(wall + 20, 1);
        // Word 31 is the wall's multiplier. In a sunspace it has to be 1.0; the "multiplier" stop
        // case sets it to 2.0 and the run ends.
        aa().setR(wall + 31, 1.0f);
        aa().setR(wall + extwall::kGrossArea, 80.0f);
        // The net area is 80 less 24 per window: 56 with one window and 32 with two. The area sums
        // in the SPMISC test start from the 32.
        aa().setR(wall + extwall::kNetArea, 80.0f - 24.0f * exteriorWindows);
        aa().setI(wall + extwall::kConstruction, static_cast<std::int32_t>(kCons));
        aa().setR(kCons + construction::kAbsorptance, 0.6f);
        aa().setI(wall + extwall::kWindowCount, exteriorWindows);
        aa().setI(wall + extwall::kFirstWindow, static_cast<std::int32_t>(win1));
        for (int k = 0; k < exteriorWindows; ++k) {
            const std::int64_t g = win1 + k * kMwn;
            name(g, "SOUTH GLASS " + std::to_string(k + 1));
            aa().setR(g + wr::kMultiplier, 1.0f);
            aa().setR(g + wr::kArea, 24.0f);
            // The exterior windows and the interior one share this glass record, so a change to it
            // alters both the sunspace's absorbing area and what the interior window passes.
            aa().setI(g + wr::kGlassType, static_cast<std::int32_t>(kGlass));
            aa().setR(g + wr::kDirectTransmittance, 0.8f);
        }
        // Exterior window: x 2 .. 8, z 2 .. 6, counter-clockwise seen from the south.
        aa().setI(win1 + wr::kPolygon, polygon({{2, 0, 2}, {8, 0, 2}, {8, 0, 6}, {2, 0, 6}}));
        // The second window lies exactly on the first. It gives the set-up a second record to
        // count without changing the geometry.
        if (exteriorWindows > 1) aa().setI(win2 + wr::kPolygon, polygon({{2, 0, 2}, {8, 0, 2}, {8, 0, 6}, {2, 0, 6}}));
        aa().setI(kGlass + gt::kLayeredFlag, 2);
        aa().setI(kGlass + gt::kLayers, 2);
        aa().setR(kGlass + gt::kNormalTrans, 0.6f);
        aa().setR(kGlass + gt::kCenterConductance, 2.8f);
        aa().setR(kGlass + gt::normalAbs(1), 0.1f);
        aa().setR(kGlass + gt::normalAbs(2), 0.06f);
        aa().setR(kGlass + gt::diffuseAbs(1), 0.12f);
        aa().setR(kGlass + gt::diffuseAbs(2), 0.07f);
        aa().setR(kGlass + gt::kVisTrans, 0.7f);
        // The back wall, defined in the sunspace (its normal points to the room).
        name(iw, "BACK");
        // Space A is the one the wall is defined in. One of the note cases swaps A and B to have
        // the wall defined in the room instead.
        aa().setI(iw + iwall::kSpaceA, static_cast<std::int32_t>(sun));
        aa().setI(iw + iwall::kSpaceB, static_cast<std::int32_t>(room));
        aa().setI(iw + iwall::kType, 1);
        aa().setR(iw + iwall::kArea, 80.0f);
        aa().setR(iw + iwall::kHeight, 8.0f);
        aa().setR(iw + iwall::kWidth, 10.0f);
        aa().setR(iw + iwall::kX, 10.0f);
        aa().setI(iw + iwall::kConstruction, static_cast<std::int32_t>(kCons));
        // The vertex order fixes the normal: from (10,5,0) to (0,5,0) and then up gives +y, away
        // from the sunspace. Reversing the order would turn the wall round.
        aa().setI(iw + iwall::kPolygon, polygon({{10, 5, 0}, {0, 5, 0}, {0, 5, 8}, {10, 5, 8}}));
        aa().setI(iw + iwall::kFirstWindow, static_cast<std::int32_t>(iwin));
        aa().setI(iw + iwall::kWindowCount, 1);
        name(iwin, "DOOR GLASS");
        aa().setI(iwin + iwin::kPolygon, polygon({{7, 5, 1}, {3, 5, 1}, {3, 5, 5}, {7, 5, 5}}));
        aa().setR(iwin + iwin::kArea, 16.0f);
        aa().setR(iwin + iwin::kMultiplier, 1.0f);
        aa().setR(iwin + iwin::kFraction, 1.0f);
        // Position of the window within its wall, measured from the wall's own corner at x = 10
        // and running towards x = 0. 10 - 3 = 7 and z = 1 are the first vertex of the window
        // polygon, so the two descriptions agree and must be changed together.
        aa().setR(iwin + iwin::kX, 3.0f);
        aa().setR(iwin + iwin::kY, 1.0f);
        aa().setI(iwin + iwin::kGlassType, static_cast<std::int32_t>(kGlass));
        for (std::int64_t sp : {sun, room}) {
            aa().setI(sp + sunsp::kIntWallCount, 1);
            // Both spaces list the same wall record, each in its own list. The lists are four
            // words apart, which leaves the sunspace room for the second wall that a stop case
            // enters at kLists + 1.
            const std::int64_t list = sp == sun ? kLists : kLists + 4;
            aa().setI(sp + sunsp::kIntWallList, static_cast<std::int32_t>(list));
            aa().setI(list, static_cast<std::int32_t>(iw));
        }
        // The sun at altitude 30, compass azimuth 160 (building y north).
        setSun(30.0, 160.0);
        rs.sim.time.setI(time_::kHour, 12);
    }
    // Sets the direction cosines of the vector towards the sun, x east, y north and z up. Altitude
    // 30 and azimuth 160 give about (0.296, -0.814, 0.5); the negative y puts the sun on the side
    // of the south window.
    void setSun(double alt, double az) {
        const double r = 3.14159265358979 / 180.0;
        rs.lds.sund.setI(sund::kSunUp, 1);
        rs.lds.sund.setR(sund::kCosX, static_cast<float>(std::cos(alt * r) * std::sin(az * r)));
        rs.lds.sund.setR(sund::kCosY, static_cast<float>(std::cos(alt * r) * std::cos(az * r)));
        rs.lds.sund.setR(sund::kCosZenith, static_cast<float>(std::sin(alt * r)));
    }
};

// The window rectangle x 2 .. 8, z 2 .. 6 shifted through the sun onto y = 5,
// overlapped with the rectangle [x0, x1] x [z0, z1].
double projectedOverlap(double alt, double az, double x0, double x1, double z0, double z1) {
    // Needs the sun south of the wall, that is sy below 0, or t is negative or infinite. For
    // altitude 30, azimuth 160, t is about 6.14 and the shift is -1.82 in x and -3.07 in z, so the
    // patch covers x 0.18 .. 6.18, z -1.07 .. 2.93. Its overlap with the interior window, x 3 ..
    // 7, z 1 .. 5, is 3.18 x 1.93 = 6.13.
    const double r = 3.14159265358979 / 180.0;
    const double sx = std::cos(alt * r) * std::sin(az * r), sy = std::cos(alt * r) * std::cos(az * r), sz = std::sin(alt * r);
    const double t = 5.0 / -sy;  // the beam runs along -s from y = 0 to y = 5
    const double dx = -t * sx, dz = -t * sz;
    // Each side is held at 0 on its own; otherwise two negative overlaps would multiply to a
    // positive area for rectangles that do not touch.
    const double wx = std::max(0.0, std::min(8.0 + dx, x1) - std::max(2.0 + dx, x0));
    const double wz = std::max(0.0, std::min(6.0 + dz, z1) - std::max(2.0 + dz, z0));
    return wx * wz;
}

TEST(Iwinet, NormalIncidenceGivesTheGlassNormalValuesAndAnOpeningPassesAll) {
    Box b;
    // The last argument is the cosine of the incidence angle, so 1 is normal incidence and the 0.5
    // further down is 60 degrees.
    IWINET(b.rs, static_cast<std::int32_t>(b.iwin), 1.0f);
    EXPECT_NEAR(b.aa().r(b.iwin + iwin::kTransmittance), 0.6, 1e-6);
    // Inward shares with Rg = 5.67826 / 2.8: (0 + 0.68) / (Rg + 1.36) and (Rg + 0.68) / (Rg + 1.36).
    const double rg = 5.67826 / 2.8;
    // Absorbed heat is split by resistance: with Rg about 2.028, the outer layer sends 0.2007 of
    // its 0.1 inwards and the inner layer 0.7993 of its 0.06. The total passed is 0.6 + 0.0201 +
    // 0.0480 = 0.668. The factor 5.67826 turns the metric conductance into the units of the 0.68
    // film resistance.
    const double passed = 0.6 + 0.1 * 0.68 / (rg + 1.36) + 0.06 * (rg + 0.68) / (rg + 1.36);
    EXPECT_NEAR(b.aa().r(b.iwin + iwin::kPassed), passed, 1e-6);
    EXPECT_NEAR(b.aa().r(b.iwin + iwin::kPassedVisible), 0.7, 1e-6);
    // At 60 degrees: ((2 - c) + (1 - c)^2 (0)) c = 0.75 of the normal value.
    IWINET(b.rs, static_cast<std::int32_t>(b.iwin), 0.5f);
    EXPECT_NEAR(b.aa().r(b.iwin + iwin::kTransmittance), 0.6 * 0.75, 1e-6);
    // Glass type 0 means there is no glass record, so the window counts as an opening. Both values
    // are then exactly 1 whatever the angle, hence the exact comparisons.
    b.aa().setI(b.iwin + iwin::kGlassType, 0);
    IWINET(b.rs, static_cast<std::int32_t>(b.iwin), 0.3f);
    EXPECT_EQ(b.aa().r(b.iwin + iwin::kTransmittance), 1.0f);
    EXPECT_EQ(b.aa().r(b.iwin + iwin::kPassed), 1.0f);
}

TEST(Iwinet, SimpleGlassByHand) {
    Box b;
    const std::int64_t p = kGlass + 200;
    // A flag of -1 selects the description by shading coefficient and fitted polynomials in place
    // of the layered one. Only the constant and linear coefficients are set, so the hand
    // calculation stops at the linear term.
    b.aa().setI(p + gt::kLayeredFlag, -1);
    b.aa().setR(p + gt::kConductance, 1.1f);
    b.aa().setR(p + gt::kShadingCoef, 0.8f);
    b.aa().setR(p + gt::transPoly(0), 0.1f);
    b.aa().setR(p + gt::transPoly(1), 0.6f);
    b.aa().setR(p + gt::absFit(0), 0.05f);
    b.aa().setR(p + gt::absFit(1), 0.02f);
    b.aa().setI(b.iwin + iwin::kGlassType, static_cast<std::int32_t>(p));
    IWINET(b.rs, static_cast<std::int32_t>(b.iwin), 0.5f);
    // With cosine 0.5 these are T = 0.4, a = 0.06 and N = (0.7 - 0.44) x 0.33 = 0.0858, so the
    // window passes 0.4 x 0.8 + 0.0858 x 0.06 = 0.3251.
    const double T = 0.1 + 0.6 * 0.5, a = 0.02 * 0.5 + 0.05, N = (0.7 - 0.55 * 0.8) * 0.33;
    EXPECT_NEAR(b.aa().r(b.iwin + iwin::kTransmittance), T, 1e-6);
    EXPECT_NEAR(b.aa().r(b.iwin + iwin::kPassed), T * 0.8 + N * a, 1e-6);
    EXPECT_NEAR(b.rs.lds.winv.r(winv::kU), 1.0 / (0.68 + 1.0 / 1.1), 1e-6);
}

TEST(Iwprp, MissingDimensionsStopTheRunAndPositionsAreNoted) {
    Box b;
    // Both edits are needed: a wall is accepted with either a polygon or a height and width, so
    // removing the polygon alone would not stop the run.
    b.aa().setI(b.iw + iwall::kPolygon, 0);
    b.aa().setR(b.iw + iwall::kHeight, 0.0f);
    platform::ScopedMessageBoxCapture cap;
    IWPRP(b.rs, static_cast<std::int32_t>(b.sun));
    EXPECT_EQ(b.rs.status(), 1);
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "WALL missing dimensions - ABORTING");
    EXPECT_EQ(cap.requests()[0].caption, "IWPRP Errors");
    std::string text;
    // Lines are joined with a newline so that an expected text ending in one also checks where the
    // listing breaks the line.
    for (const auto& l : b.f.listing()) text += l + "\n";
    EXPECT_NE(text.find("***ERROR***"), std::string::npos);
    EXPECT_NE(text.find("INTERIOR-WALL BACK, between a SUNSPACE and a non-\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SUNSPACE, must be a POLYGON or have HEIGHT and WIDTH\n"), std::string::npos);
    EXPECT_NE(text.find("on the SUNSPACE side of this wall."), std::string::npos);

    Box c;
    c.aa().setR(c.iw + iwall::kX, 0.0f);
    c.aa().setR(c.iwin + iwin::kX, 0.0f);
    c.aa().setR(c.iwin + iwin::kY, 0.0f);
    // An undefined fraction is to become 1.0, and the stray hourly value set next is to be cleared
    // to 0.
    c.aa().setR(c.iwin + iwin::kFraction, -66666.0f);
    c.aa().setR(c.iwin + iwin::kHourly + 5, 0.3f);
    IWPRP(c.rs, static_cast<std::int32_t>(c.sun));
    EXPECT_EQ(c.rs.status(), 0);
    const auto l2 = c.f.listing();
    std::string all;
    for (const auto& l : l2) all += l + "\n";
    EXPECT_NE(all.find("SUNSPACE INTERIOR-WALL BACK has X=0, Y=0"), std::string::npos);
    EXPECT_NE(all.find("thus may not be cirrectly potioned on the WALL."), std::string::npos);
    EXPECT_FLOAT_EQ(c.aa().r(c.iwin + iwin::kFraction), 1.0f);
    EXPECT_EQ(c.aa().r(c.iwin + iwin::kHourly + 5), 0.0f);
    // Walls between two ordinary spaces get no sunspace checks.
    Box d;
    // The dimensions are missing just as in the first part, but with the sunspace flag off the run
    // has to go on.
    d.aa().setI(d.sun + sunsp::kFlag, 0);
    d.aa().setI(d.iw + iwall::kPolygon, 0);
    d.aa().setR(d.iw + iwall::kHeight, 0.0f);
    IWPRP(d.rs, static_cast<std::int32_t>(d.sun));
    EXPECT_EQ(d.rs.status(), 0);
}

TEST(Spmisc, TransferTableSizeAreaSumsAndFlags) {
    Box b(2);
    platform::ScopedMessageBoxCapture cap;
    SPMISC(b.rs);
    EXPECT_EQ(b.rs.status(), 0);
    // Two exterior windows x one window in the common wall.
    EXPECT_EQ(b.rs.lds.lstft, 2 * 1 * stf::kLength);
    // The table begins one word past the top set in Box, 50000 + 1.
    EXPECT_EQ(b.rs.lds.istfb, 50001);
    EXPECT_EQ(b.aa().i(b.sun + sunsp::kWindows), 2);
    EXPECT_EQ(b.aa().i(b.iw + iwall::kSunspaceWall), 1);
    EXPECT_EQ(b.aa().i(b.room + sunsp::kFlag), 2);
    EXPECT_EQ(b.aa().i(b.sun + sunsp::kTransferEntries), 2);
    const std::int64_t e = b.aa().i(b.sun + sunsp::kTransferBlock);
    EXPECT_EQ(b.aa().i(e + stf::kExteriorWindow), b.win1);
    EXPECT_EQ(b.aa().i(e + stf::kInteriorWindow), b.iwin);
    // Entries follow one another at a stride of stf::kLength, one for each pair of exterior and
    // interior window, here in the order of the exterior windows.
    EXPECT_EQ(b.aa().i(e + stf::kLength + stf::kExteriorWindow), b.win2);
    // Sums of the sunspace by hand: 246 = 80 (south) + 80 (back); 247 = 32 x 0.6
    // + 2 x 24 x 0.19 + 80 x 0.6; 248 = (32 x 0.6 + 2 x 24 x 0.19 + 80 x 0.6) / (32 + 48 + 80).
    EXPECT_NEAR(b.aa().r(b.sun + sunsp::kInteriorArea), 160.0, 1e-4);
    // 19.2 + 9.12 + 48 = 76.32, a mean absorptance of about 0.477 over 160. The 0.19 is the sum of
    // the two diffuse layer absorptances, 0.12 + 0.07. The back wall enters with its whole 80; its
    // window is not deducted.
    const double absorbed = 32 * 0.6 + 48 * 0.19 + 80 * 0.6;
    EXPECT_NEAR(b.aa().r(b.sun + sunsp::kAbsorbingArea), absorbed, 1e-3);
    EXPECT_NEAR(b.aa().r(b.sun + sunsp::kMeanAbsorptance), absorbed / (160.0 + 0.0001), 1e-5);
    // The room behind counts nothing towards its absorbing area: 0.7.
    EXPECT_FLOAT_EQ(b.aa().r(b.room + sunsp::kMeanAbsorptance), 0.7f);
    EXPECT_TRUE(cap.requests().empty());
}

TEST(Spmisc, SunspaceWithoutStandardWallBecomesOrdinary) {
    Box b;
    // Type 2 is reported as AIR. As this is the only wall between the two spaces, the sunspace has
    // no standard wall left: its flag drops to 0 and no transfer table is made.
    b.aa().setI(b.iw + iwall::kType, 2);
    SPMISC(b.rs);
    EXPECT_EQ(b.rs.status(), 0);
    EXPECT_EQ(b.aa().i(b.sun + sunsp::kFlag), 0);
    EXPECT_EQ(b.rs.lds.lstft, 0);
    std::string all;
    for (const auto& l : b.f.listing()) all += l + "\n";
    EXPECT_NE(all.find("**CAUTION**"), std::string::npos);
    EXPECT_NE(all.find("SPACE SUN ROOM, which was input as a SUNSPACE, has no"), std::string::npos);
    EXPECT_NE(all.find("STANDARD INTERIOR-WALL to be considered a SUNSPACE.)"), std::string::npos);
    EXPECT_NE(all.find("WINDOW DOOR GLASS is on an INTERIOR WALL BACK"), std::string::npos);
    EXPECT_NE(all.find("of TYPE = AIR"), std::string::npos);
}

struct StopCase {
    const char* name;
    // Selects the edit made in the test body: 0 the wall multiplier, 1 a solar transmittance
    // schedule without a shading schedule, 2 a second common wall with convection.
    int which;
    const char* line;
    const char* box;
};
class SpmiscStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(SpmiscStops, LinesBoxAndStatusOne) {
    const StopCase c = GetParam();
    Box b;
    if (c.which == 0) b.aa().setR(b.wall + 31, 2.0f);
    if (c.which == 1) b.aa().setI(b.win1 + wr::kMaxSolarSchedule, 4000);
    if (c.which == 2) {
        // A second common wall, both with convection.
        const std::int64_t w2 = kIw + 200;
        // The copy goes word by word through the raw accessor, so integer and real fields both
        // arrive unchanged. The copy's window count is then zeroed, or both walls would claim the
        // same interior window.
        for (int k = 0; k < 90; ++k) b.aa().w(w2 + k) = b.aa().w(b.iw + k);
        b.aa().setI(w2 + iwall::kWindowCount, 0);
        // Two different nonzero air flow codes, 1 and 3, both count as convection.
        b.aa().setI(b.iw + iwall::kAirFlow, 1);
        b.aa().setI(w2 + iwall::kAirFlow, 3);
        b.aa().setI(b.sun + sunsp::kIntWallCount, 2);
        b.aa().setI(kLists + 1, static_cast<std::int32_t>(w2));
    }
    platform::ScopedMessageBoxCapture cap;
    SPMISC(b.rs);
    EXPECT_EQ(b.rs.status(), 1) << c.name;
    ASSERT_EQ(cap.requests().size(), 1u);
    // The box text is compared whole, including its double blanks, while the listing text only has
    // to occur somewhere.
    EXPECT_EQ(cap.requests()[0].text, c.box);
    EXPECT_EQ(cap.requests()[0].caption, "SPMISC Errors");
    std::string all;
    for (const auto& l : b.f.listing()) all += l + "\n";
    EXPECT_NE(all.find(c.line), std::string::npos) << all;
    EXPECT_NE(all.find("***ERROR***"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sunspace, SpmiscStops,
    ::testing::Values(StopCase{"multiplier", 0, "EXTERIOR-WALL SOUTH, in SUNSPACE SUN ROOM,",
                               "Error of MULTIPLIER not 1.0 on SUNSPACE wall -  ABORTING"},
                      StopCase{"sol-trans", 1, "HAS A SOL-TRANS-SCH BUT NO SHADING-SCHEDULE.",
                               "Missing SHADING-SCHEDULE on SUNSPACE WINDOW -  ABORTING"},
                      StopCase{"convection", 2, "SPACE SUN ROOM has   2 SUNSPACE common WALLs with",
                               "Two walls with convection in SUNSPACE   ABORTING"}));

TEST(Spmisc, CautionsOfMultipliers) {
    Box b;
    // 1.01 is printed with one decimal as 1.0 and still draws the caution, so the check works on
    // the stored value and not on the printed one.
    b.aa().setR(b.win1 + wr::kMultiplier, 1.01f);
    b.aa().setR(b.room + sunsp::kMultiplier, 3.0f);
    SPMISC(b.rs);
    EXPECT_EQ(b.rs.status(), 0);
    std::string all;
    for (const auto& l : b.f.listing()) all += l + "\n";
    EXPECT_NE(all.find("has MULTIPLIER =      1.0"), std::string::npos);
    EXPECT_NE(all.find("SPACE LIVING, which is NEXT-TO SUNSPACE SUN ROOM,"), std::string::npos);
    EXPECT_NE(all.find("has a MULTIPLIER of   3.0."), std::string::npos);
    // An unedited Box gives an empty listing, which shows that the cautions above come from the
    // edits.
    Box c;
    SPMISC(c.rs);
    EXPECT_EQ(c.f.listing().size(), 0u);
}

// The notes of the set-up: each input made to cause one gives its lines on
// the listing and lets the run go on.
struct NoteCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; each gets at the input
    // through the Box passed to it.
    void (*edit)(Box&);
    std::vector<const char*> lines;
};

TEST(Spmisc, NotesAppearWithTheirTexts) {
    const NoteCase cases[] = {
        {"window between two non-sunspaces", [](Box& b) { b.aa().setI(b.sun + sunsp::kFlag, 0); },
         {"WINDOW DOOR GLASS is on INTERIOR WALL BACK", "which is between two non-SUNSPACES.  As a result",
          "be calculated only for WINDOWS in a STANDARD-TYPE"}},
        {"window on a wall of another type", [](Box& b) { b.aa().setI(b.iw + iwall::kType, 2); },
         {"WINDOW DOOR GLASS is on an INTERIOR WALL BACK", "of TYPE = AIR", "thus, this WINDOW will be ignored."}},
        {"wall defined in the space behind",
         [](Box& b) {
             b.aa().setI(b.iw + iwall::kSpaceA, static_cast<std::int32_t>(b.room));
             b.aa().setI(b.iw + iwall::kSpaceB, static_cast<std::int32_t>(b.sun));
         },
         {"INTERIOR-WALL BACK is between SUNSPACE SUN ROOM", "and SPACE LIVING",
          "Since the INTERIOR-WALL was defined in LIVING it", "is important that SPACE be correctly positioned with"}},
        {"window given by shading coefficient", [](Box& b) { b.aa().setI(b.win1 + wr::kGlassType, 0); },
         {"WINDOW SOUTH GLASS 1, in SUNSPACE EXTERIOR-WALL SOUTH",
          "has SHADING-COEF specified rather than GLASS-TYPE-CODE.", "radiation distribution in the SUNSPACE."}},
        {"interior window multiplier", [](Box& b) { b.aa().setR(b.iwin + iwin::kMultiplier, 2.0f); },
         {"WINDOW DOOR GLASS on INTERIOR WALL BACK has", "MULTIPLIER =  2.0.  A MULTIPLIER different from 1.0 may",
          "cause inaccurate solar radiation transmission calculation."}},
    };
    for (const auto& c : cases) {
        // A new Box for each case keeps the edits and the listing of one from reaching the next.
        Box b;
        c.edit(b);
        SPMISC(b.rs);
        EXPECT_EQ(b.rs.status(), 0) << c.name;
        std::string all;
        for (const auto& l : b.f.listing()) all += l + "\n";
        for (const char* l : c.lines) EXPECT_NE(all.find(l), std::string::npos) << c.name << ": " << l << "\n" << all;
    }
}

struct SunCase {
    double alt, az;
};
class Iwstf : public ::testing::TestWithParam<SunCase> {};

TEST_P(Iwstf, FractionsMatchTheExactProjection) {
    const SunCase s = GetParam();
    Box b;
    // SPMISC has to run first, because it builds the transfer table whose entries IWSTF fills for
    // the given hour. The sun can be set afterwards, as here.
    SPMISC(b.rs);
    b.setSun(s.alt, s.az);
    IWSTF(b.rs, 12);
    const double r = 3.14159265358979 / 180.0;
    const double cw = std::cos(s.alt * r) * -std::cos(s.az * r);  // cosine on the back wall (normal -y)
    const std::int64_t e = b.aa().i(b.sun + sunsp::kTransferBlock);
    const double litWin = projectedOverlap(s.alt, s.az, 3, 7, 1, 5);
    // The wall's share leaves out the patch on the window, so the two together make up what falls
    // on the back wall. Beam that lands below z = 0 or beyond the wall's ends is in neither.
    const double litWall = projectedOverlap(s.alt, s.az, 0, 10, 0, 8) - litWin;
    // The fraction is the cosine times the lit area over the receiving area: for altitude 30,
    // azimuth 160, 0.814 x 6.13 / 16 = 0.312. The tolerance is 2 % of the beam through the whole
    // 24 sq ft window and not of the result, so it still works where the lit area is small or
    // zero.
    EXPECT_NEAR(b.aa().r(e + stf::kWindowFraction + 12), cw * litWin / 16.0, 0.02 * cw * 24.0 / 16.0);
    EXPECT_NEAR(b.aa().r(e + stf::kWallFraction + 12), cw * litWall / 64.0, 0.02 * cw * 24.0 / 64.0);
}

// The cases cover different clippings. At 45 and 210 the patch tops out at z = 0.23, below the
// interior window, whose fraction is then 0, and it runs past the wall's end at x = 10. At 20 and
// 180 there is no sideways shift.
INSTANTIATE_TEST_SUITE_P(Sunspace, Iwstf,
                         ::testing::Values(SunCase{30, 160}, SunCase{20, 180}, SunCase{45, 210}, SunCase{35, 150},
                                           SunCase{10, 200}));

// Ten strips per unit of the largest distance-over-size ratio, within
// 20 .. 1000.
TEST(Iwstf, SubdivisionsFollowTheDepthWithinTheirLimits) {
    struct Case { double d, gh, gw, wh, ww; int n; };
    const Case cases[] = {
        {5, 4, 6, 8, 10, 20},         // shallow: 5 / 4 = 1.25 -> 10, raised to 20
        {30, 4, 6, 8, 10, 70},        // 30 / 4 = 7.5 -> 70
        {30, 8, 6, 3, 10, 100},       // the surface's height rules: 30 / 3 = 10 -> 100
        {500, 0.4, 1, 1, 1, 1000},    // very deep: 1250 -> 12500, capped at 1000
        {1e9, 1e-3, 1, 1, 1, 1000},   // a ratio beyond any integer stays at the cap
    };
    // The last case gives 1e9 / 1e-3 x 10 = 1e13, more than a 32-bit int holds, so the limit has
    // to be applied before the conversion to an integer.
    for (const Case& c : cases) EXPECT_EQ(sunspaceSubdivisions(c.d, c.gh, c.gw, c.wh, c.ww), c.n) << c.d << " / " << c.gh;
}

TEST(Iwstf, AWindowFacingAwayTransfersNothing) {
    Box b;
    SPMISC(b.rs);
    b.setSun(30, 20);  // sun in the north
    IWSTF(b.rs, 12);
    const std::int64_t e = b.aa().i(b.sun + sunsp::kTransferBlock);
    // Exact zeros are expected, since nothing is to be accumulated when the sun is behind the
    // window. projectedOverlap cannot serve here because its t would be negative.
    EXPECT_EQ(b.aa().r(e + stf::kWindowFraction + 12), 0.0f);
    EXPECT_EQ(b.aa().r(e + stf::kWallFraction + 12), 0.0f);
}

TEST(Iwsol, WhatLeavesTheSunspaceIsWhatTheRoomAndWallGet) {
    Box b;
    SPMISC(b.rs);
    IWSTF(b.rs, 12);
    b.rs.sim.weath.setR(wth::kDirectNormal, 250.0f);
    float gain = 4000.0f;
    // gain is passed by reference and comes back reduced by what leaves the sunspace. SPMISC and
    // IWSTF must have run for the same hour, as the fractions are read from the transfer table.
    IWSOL(b.rs, static_cast<std::int32_t>(b.sun), 12, gain);
    const double passed = sunspaceSolarInto(b.rs, static_cast<std::int32_t>(b.room));
    const double wallAbsorbed = b.aa().r(b.iw + iwall::kAbsorbedSolar);
    // Both parts must be positive first, or a result in which nothing moved would satisfy the
    // balance as 0 = 0.
    EXPECT_GT(passed, 0.0);
    EXPECT_GT(wallAbsorbed, 0.0);
    EXPECT_NEAR(4000.0 - gain, passed + wallAbsorbed, 1e-3 * 4000.0);
    // The room side sees nothing of its own.
    float roomGain = 10.0f;
    IWSOL(b.rs, static_cast<std::int32_t>(b.room), 12, roomGain);
    EXPECT_EQ(roomGain, 10.0f);
    // The interior window's conductance sum: area x U'' with U' from the
    // centre-of-glass value.
    const double u1 = 1.0 / (5.67826 / (2.8 + 0.0001) + 0.68);
    // The film resistance of 0.68 is added once for each side of the glass: u1 is about 0.369 and
    // u2 about 0.295, which over 16 sq ft gives about 4.72. The small terms 0.0001 and 1e-5 follow
    // the engine's arithmetic.
    const double u2 = 1.0 / (1.0 / (u1 + 1e-5) + 0.68);
    EXPECT_NEAR(b.aa().r(b.iw + iwall::kWindowConductance), 16.0 * u2, 1e-4);
    // A small gain never goes below 0.
    Box c;
    SPMISC(c.rs);
    IWSTF(c.rs, 12);
    c.rs.sim.weath.setR(wth::kDirectNormal, 250.0f);
    float small = 1.0f;
    // The beam would take out more than the 1.0 available, so the gain stops at exactly 0. The
    // balance checked above does not apply in this case.
    IWSOL(c.rs, static_cast<std::int32_t>(c.sun), 12, small);
    EXPECT_EQ(small, 0.0f);
}

// The room behind takes what leaves one sunspace times the sunspace's
// multiplier (word 22): the same sunspace counted twice passes twice the
// solar into the room, while what leaves each copy is unchanged.
TEST(Iwsol, TheRoomTakesWhatLeavesTimesTheSunspacesMultiplier) {
    double passed[2] = {}, left[2] = {};
    for (int m = 0; m < 2; ++m) {
        Box b;
        // The only difference between the two runs. It is set before SPMISC, like the rest of the
        // input.
        b.aa().setR(b.sun + sunsp::kMultiplier, m == 0 ? 1.0f : 2.0f);
        SPMISC(b.rs);
        IWSTF(b.rs, 12);
        b.rs.sim.weath.setR(wth::kDirectNormal, 250.0f);
        float gain = 4000.0f;
        IWSOL(b.rs, static_cast<std::int32_t>(b.sun), 12, gain);
        left[m] = 4000.0 - gain;
        passed[m] = sunspaceSolarInto(b.rs, static_cast<std::int32_t>(b.room));
    }
    // Without this, two runs that pass nothing would meet the factor of two below.
    ASSERT_GT(passed[0], 0.0);
    EXPECT_NEAR(left[1], left[0], 1e-6 * left[0]);
    EXPECT_NEAR(passed[1], 2.0 * passed[0], 1e-6 * passed[0]);
}

}  // namespace
