// The envelope writer and its helpers on the schematic-design box
// (examples/wizard/sd-box.zqt: 100 x 60 ft, perimeter zones 15 ft deep, 13 ft
// floor to floor with a 4-ft plenum, so spaces 9 ft high). The expected
// texts and numbers are worked out by hand from the box's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "bricolar/conversion.h"
#include "bricolar/envelope.h"
#include "bricolar/space_numbers.h"
#include "bricolar/wizard_dictionary.h"
#include "wizard_fixture.h"

namespace {

using namespace bricolar;

std::string G(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// --- helpers as tables -----------------------------------------------------------------

TEST(EnvelopeHelpers, WrapAngle180) {
    const struct {
        float in, out;
    } cases[] = {{0, 0}, {180, 180}, {181, -179}, {-181, 179}, {540, 180}, {-450, -90}, {725, 5}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(WrapAngle180(c.in), c.out) << c.in;
}

TEST(EnvelopeHelpers, LightingControlWords) {
    EXPECT_EQ(LightingControlWord(0), nullptr);
    EXPECT_STREQ(LightingControlWord(8), "Fluor:Dimming:5%Light");
    EXPECT_STREQ(LightingControlWord(25), "HPS:LowBay:3-LevelBallast");
    EXPECT_EQ(LightingControlWord(26), nullptr);
    EXPECT_STREQ(SpaceVertexWord(1), "SPACE-V1");
    EXPECT_STREQ(SpaceVertexWord(120), "SPACE-V120");
    EXPECT_EQ(SpaceVertexWord(121), nullptr);
}

TEST(EnvelopeHelpers, RoofZoneLabels) {
    const struct {
        const char* name;
        const char* label;
    } cases[] = {{"Roof Space 1", " (Roof Space 1"}, {"Attic (R.1)", " (R.1"}, {"(R.2)", "(R.2"}, {"", " ("}};
    for (const auto& c : cases) EXPECT_EQ(RoofZoneLabel(c.name), c.label) << c.name;
    char buf[64];
    std::snprintf(buf, sizeof buf, "Gable%s.E%d)", RoofZoneLabel("Roof Space 1").c_str(), 1);
    EXPECT_STREQ(buf, "Gable (Roof Space 1.E1)");
}

TEST(EnvelopeHelpers, FitOpeningInFacet) {
    // A facet 0..20 along the wall, 0..9 up; margins as the writer gives them.
    const struct {
        float x, y, w, h, margin;
        int kept;
        float rx, ry, rw, rh;
    } cases[] = {
        {5, 3, 4, 5, 0.5f, 1, 5, 3, 4, 5},        // wholly inside: made relative only
        {18, 3, 4, 5, 0.5f, 1, 18, 3, 2, 5},      // half outside on the right: width cut to 2
        {-2, 3, 4, 5, 0.5f, 1, 0, 3, 2, 5},       // half outside on the left: x 0, width 2
        {19.7f, 3, 4, 5, 0.5f, 0, 0, 0, 0, 0},    // overlaps by 0.3 ft, less than the margin: dropped
        {5, 8, 4, 5, 0.5f, 1, 5, 8, 4, 1},        // the top cut at 9: height 1
        {5, 8.6f, 4, 5, 0.5f, 0, 0, 0, 0, 0},     // 0.4 ft left, below the margin
    };
    for (const auto& c : cases) {
        float x = c.x, y = c.y, w = c.w, h = c.h;
        const int kept = FitOpeningInFacet(&x, &y, &w, &h, c.margin, 0, 20, 0, 9);
        EXPECT_EQ(kept, c.kept) << c.x << "," << c.y;
        if (!kept || !c.kept) continue;
        EXPECT_NEAR(x, c.rx, 1e-5) << c.x;
        EXPECT_NEAR(y, c.ry, 1e-5) << c.x;
        EXPECT_NEAR(w, c.rw, 1e-5) << c.x;
        EXPECT_NEAR(h, c.rh, 1e-5) << c.x;
    }
    // Relative to the bounds' corner.
    float x = 12, y = 4, w = 2, h = 2;
    ASSERT_EQ(FitOpeningInFacet(&x, &y, &w, &h, 1, 10, 20, 3, 9), 1);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(y, 1);
}

TEST(EnvelopeHelpers, CollinearOverlap) {
    const float a[4] = {0, 0, 10, 0}, b[4] = {5, 0, 20, 0};
    float sx = -1, sy = -1, ex = -1, ey = -1;
    ASSERT_EQ(CollinearOverlap(a, b, &sx, &sy, &ex, &ey), 1);
    EXPECT_FLOAT_EQ(sx, 5);
    EXPECT_FLOAT_EQ(sy, 0);
    EXPECT_FLOAT_EQ(ex, 10);
    EXPECT_FLOAT_EQ(ey, 0);
    const float c[4] = {5, 0.02f, 20, 0.02f};
    EXPECT_EQ(CollinearOverlap(a, c, &sx, &sy, &ex, &ey), 0);
    // Vertical segments match by direction only.
    const float up1[4] = {3, 0, 3, 10}, up2[4] = {3, 4, 3, 20}, down[4] = {3, 20, 3, 4};
    EXPECT_EQ(CollinearOverlap(up1, up2, &sx, &sy, &ex, &ey), 1);
    EXPECT_FLOAT_EQ(sy, 4);
    EXPECT_FLOAT_EQ(ey, 10);
    EXPECT_EQ(CollinearOverlap(up1, down, &sx, &sy, &ex, &ey), 0);
    // A sloped line and its mirror do not match.
    const float s1[4] = {0, 0, 10, 10}, s2[4] = {0, 10, 10, 0};
    EXPECT_EQ(CollinearOverlap(s1, s2, &sx, &sy, &ex, &ey), 0);
}

// --- on the box ---------------------------------------------------------------------------

class Envelope : public btest::WizardProjectTest {
protected:
    void SetUp() override {
        btest::WizardProjectTest::SetUp();
        ConversionShells().DeleteContents();
        std::string messages;
        ASSERT_EQ(ConversionShells().InitShellInfoArray(1, messages, 1), 1) << messages;
        shell_ = ConversionShells().GetShell(0);
        ASSERT_NE(shell_, nullptr);
        ASSERT_GE(shell_->floorGroups.Count(), 1);
        ASSERT_EQ(shell_->zoning.NumZones(), 5);
        // The box's footprint shape stores no outline edges: one band slot per edge here.
        shell_->floorGroups.groups[0].bands.assign(4, CWizEdgeBand());
    }
    void TearDown() override {
        ConversionShells().DeleteContents();
        btest::WizardProjectTest::TearDown();
    }

    // The input for zone k (0-based) of the ground floor as the space writer gives it.
    SpaceEnvelopeInput Input(int k, const char* label = kLabelSpace) {
        SpaceEnvelopeInput in;
        in.zone = shell_->zoning.Zone(k);
        in.zoneNumber = k + 1;
        in.floorGroup = &shell_->floorGroups.groups[0];
        in.floorGroupIndex = 0;
        in.ownName = SpaceName(*shell_, 0, k, label, &in.suffix);
        in.spaceHeight = 9;
        in.skylightRoofZ = 13.1f;
        in.shell = shell_;
        in.constructions = &ConversionConstructions();
        in.messages = &messages_;
        in.collect = true;
        return in;
    }
    std::string Write(SpaceEnvelopeInput in) {
        return btest::Written([&](util::CZqTextFile* f) {
            in.file = f;
            SurfaceCounters counters;
            WriteSpaceEnvelope(in, counters);
        });
    }
    // One command of a text, from its head to its "..".
    static std::string Command(const std::string& text, const std::string& head) {
        const size_t at = text.find(head);
        if (at == std::string::npos) return std::string();
        const size_t end = text.find("   ..", at);
        return text.substr(at, end == std::string::npos ? std::string::npos : end + 5 - at);
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    CVetraShellInfo* shell_ = nullptr;
    std::string messages_;
};

TEST_F(Envelope, SpaceNamesAndNumbersRunPerFloorGroup) {
    // Five zones: spaces 1-5, plenums 6-10, crawl spaces 11-15.
    const struct {
        int zone;
        const char* label;
        const char* name;
    } cases[] = {{0, kLabelSpace, "South Perim Spc (G.S1)"},  {1, kLabelSpace, "East Perim Spc (G.E2)"},
                 {4, kLabelSpace, "Core Spc (G.C5)"},         {0, kLabelPlenum, "South Perim Plnm (G.S6)"},
                 {4, kLabelAttic, "Core Attc (G.C10)"},       {2, kLabelCrawl, "North Perim Crawl (G.N13)"},
                 {0, kLabelMultiLevelSpace, ""},              {5, kLabelSpace, ""}};
    for (const auto& c : cases) EXPECT_EQ(ConversionSpaceName(0, 0, c.zone, c.label), c.name) << c.zone << c.label;
    EXPECT_EQ(ConversionSpaceName(1, 0, 0, kLabelSpace), "");
    EXPECT_EQ(ConversionSpaceName(0, 7, 0, kLabelSpace), "");
    std::string suffix;
    SpaceName(*shell_, 0, 3, kLabelSpace, &suffix);
    EXPECT_EQ(suffix, " (G.W4");
}

TEST_F(Envelope, AWallBetweenTwoZonesIsWrittenOnceAsAnInteriorWallNextToTheOther) {
    const std::string south = Write(Input(0)), east = Write(Input(1));
    // The south zone's second segment runs from (100, 0) to (85, 15): 21.2 ft at 135 degrees.
    EXPECT_EQ(Command(south, "\"NE Wall (G.S1.I2)\""),
              "\"NE Wall (G.S1.I2)\" = INTERIOR-WALL\r\n"
              "   LOCATION         = SPACE-V2\r\n"
              "   CONSTRUCTION     = \"IWall Construction\"\r\n"
              "   NEXT-TO          = \"East Perim Spc (G.E2)\"\r\n"
              "   ..");
    EXPECT_EQ(east.find("South Perim Spc"), std::string::npos) << east;
    EXPECT_EQ(Count(south, "= INTERIOR-WALL"), 4);  // floor, three walls
}

TEST_F(Envelope, AnAdiabaticBandInTheMiddleThirdLeavesPiecesZeroTwoAndFour) {
    CWizEdgeBand& band = shell_->floorGroups.groups[0].bands.at(0);  // the south edge, (0, 0)-(100, 0)
    band.left = 100.0 / 3;
    band.right = 200.0 / 3;
    band.bottom = 0;
    band.top = 13;
    band.kind = 1;
    const std::string text = Write(Input(0));
    EXPECT_EQ(Command(text, "\"South Wall (G.S1.E1)\""),
              "\"South Wall (G.S1.E1)\" = EXTERIOR-WALL\r\n"
              "   CONSTRUCTION     = \"EWall Construction\"\r\n"
              "   LOCATION         = SPACE-V1\r\n"
              "   WIDTH            = 33.3333\r\n"
              "   ..");
    // (The adiabatic floor took I1.)
    EXPECT_EQ(Command(text, "\"South Wall (G.S1.I2)\""),
              "\"South Wall (G.S1.I2)\" = INTERIOR-WALL\r\n"
              "   INT-WALL-TYPE    = ADIABATIC\r\n"
              "   CONSTRUCTION     = \"EWall Construction\"\r\n"
              "   X                = 33.3333\r\n"
              "   Y                = 0\r\n"
              "   AZIMUTH          = 180\r\n"
              "   Z                = 0\r\n"
              "   HEIGHT           = 9\r\n"
              "   WIDTH            = 33.3333\r\n"
              "   ..");
    EXPECT_EQ(Command(text, "\"South Wall (G.S1.E2)\""),
              "\"South Wall (G.S1.E2)\" = EXTERIOR-WALL\r\n"
              "   CONSTRUCTION     = \"EWall Construction\"\r\n"
              "   X                = 66.6667\r\n"
              "   Y                = 0\r\n"
              "   AZIMUTH          = 180\r\n"
              "   WIDTH            = 33.3333\r\n"
              "   HEIGHT           = 9\r\n"
              "   ..");
    EXPECT_EQ(text.find("South Wall (G.S1.E3)"), std::string::npos);
}

TEST_F(Envelope, ASharedBandIsWrittenBySecondSpaceNextToTheFirst) {
    CWizEdgeBand& band = shell_->floorGroups.groups[0].bands.at(0);
    band = CWizEdgeBand();
    band.left = 40;
    band.right = 60;
    band.top = 13;
    band.kind = 2;
    band.shell = 0;
    band.edge = 0;
    band.adjShell = 0;
    band.adjWall = 2;
    band.construction = "IWall Construction";
    SpaceEnvelopeInput first = Input(0);
    first.sharedWalls = &ConversionShells().sharedWalls;
    first.ownName = "First Space";
    const std::string one = Write(first);
    // The first writes the pieces around the band only.
    EXPECT_EQ(one.find("= INTERIOR-WALL\r\n   NEXT-TO"), std::string::npos) << one;
    EXPECT_NE(one.find("\"South Wall (G.S1.E2)\" = EXTERIOR-WALL"), std::string::npos);
    // The other side (registered crossed: shell 0 wall 2 against shell 0 wall 0).
    CWizEdgeBand& other = shell_->floorGroups.groups[0].bands.at(0);
    other.edge = 2;
    other.adjWall = 0;
    SpaceEnvelopeInput second = Input(0);
    second.sharedWalls = &ConversionShells().sharedWalls;
    const std::string two = Write(second);
    EXPECT_EQ(Command(two, "\"South Wall (G.S1.I2)\""),
              "\"South Wall (G.S1.I2)\" = INTERIOR-WALL\r\n"
              "   NEXT-TO          = \"First Space\"\r\n"
              "   CONSTRUCTION     = \"IWall Construction\"\r\n"
              "   X                = 40\r\n"
              "   Y                = 0\r\n"
              "   AZIMUTH          = 180\r\n"
              "   Z                = 0\r\n"
              "   HEIGHT           = 9\r\n"
              "   WIDTH            = 20\r\n"
              "   ..");
}

TEST_F(Envelope, FloorsByExposure) {
    const struct {
        int exposure;
        const char* text;
    } cases[] = {
        {1, "\"Flr (G.S1.I1)\" = INTERIOR-WALL\r\n   INT-WALL-TYPE    = ADIABATIC\r\n"
            "   CONSTRUCTION     = \"GFlr Construction\"\r\n   LOCATION         = BOTTOM\r\n   .."},
        {2, "\"Flr (G.S1.I1)\" = EXTERIOR-WALL\r\n"
            "   CONSTRUCTION     = \"GFlr Construction\"\r\n   LOCATION         = BOTTOM\r\n   .."},
        {0, "\"Flr (G.S1.U1)\" = UNDERGROUND-WALL\r\n"
            "   CONSTRUCTION     = \"GFlr Construction\"\r\n   LOCATION         = BOTTOM\r\n   .."},
    };
    for (const auto& c : cases) {
        shell_->grndFlrExposure = c.exposure;
        const std::string text = Write(Input(0));
        EXPECT_EQ(Command(text, "\"Flr (G.S1."), c.text) << c.exposure;
    }
    // A space below: the floor is an interior wall next to it.
    SpaceEnvelopeInput in = Input(0);
    in.belowName = "Below";
    EXPECT_EQ(Command(Write(in), "\"Flr (G.S1."),
              "\"Flr (G.S1.I1)\" = INTERIOR-WALL\r\n   LOCATION         = BOTTOM\r\n"
              "   NEXT-TO          = \"Below\"\r\n   ..");
}

TEST_F(Envelope, AFourByFiveWindowWithATwoInchFrame) {
    CZqWizFacetList facets;
    CZqWizFacet* facet = facets.AddFacet(0, 0, 0, 100, 9, 0, 0, 100, 0, 0);
    facet->m_groundWindows.push_back(std::make_unique<CZqWizWindow>(0, 3.0f, 4.0f, 2.0f, 5.0f, 10.0f));
    SpaceEnvelopeInput in = Input(0);
    in.facets = &facets;
    const std::string text = Write(in);
    EXPECT_EQ(Command(text, "\"South Win (G.S1.E1.W1)\""),
              "\"South Win (G.S1.E1.W1)\" = WINDOW\r\n"
              "   GLASS-TYPE       = \"Window Type #1 GT\"\r\n"
              "   X                = 10.1667\r\n"
              "   Y                = 3.16667\r\n"
              "   HEIGHT           = 3.66667\r\n"
              "   WIDTH            = 4.66667\r\n"
              "   FRAME-WIDTH      = 0.166667\r\n"
              "   ..");
    // The window follows its wall.
    EXPECT_LT(text.find("\"South Wall (G.S1.E1)\""), text.find("\"South Win (G.S1.E1.W1)\""));
    // A plenum's wall takes no copy of the windows below it.
    SpaceEnvelopeInput plenum = Input(0, kLabelPlenum);
    plenum.occupied = false;
    plenum.facets = &facets;
    plenum.spaceHeight = 4;
    EXPECT_EQ(Write(plenum).find("= WINDOW"), std::string::npos);
}

TEST_F(Envelope, TheTopFloorCeilingByItsPercentage) {
    orlimo::ZonePolygon& zone = shell_->zoning.polygons[1];
    SpaceEnvelopeInput in = Input(0);
    in.topFloor = true;
    in.aboveName = "Attic Above";
    zone.ceilingPercent = 100;
    EXPECT_EQ(Write(in).find("Ceiling"), std::string::npos);
    zone.ceilingPercent = 99.99;
    EXPECT_EQ(Command(Write(in), "\"Ceiling (G.S1."),
              "\"Ceiling (G.S1.I5)\" = INTERIOR-WALL\r\n   CONSTRUCTION     = \"Ceilg Construction\"\r\n"
              "   LOCATION         = TOP\r\n   NEXT-TO          = \"Attic Above\"\r\n   ..");
    // Without a space above: the roof.
    in.aboveName.clear();
    EXPECT_EQ(Command(Write(in), "\"Roof (G.S1."),
              "\"Roof (G.S1.E2)\" = EXTERIOR-WALL\r\n   CONSTRUCTION     = \"Roof Construction\"\r\n"
              "   LOCATION         = TOP\r\n   ..");
}

TEST_F(Envelope, EmissivityIsWrittenOutsideItsDefault) {
    const struct {
        float value;
        bool written;
    } cases[] = {{0.9f, false}, {0.9005f, false}, {0.95f, true}, {0.899f, true}, {0.901f, true}, {-1, false}};
    for (const auto& c : cases) {
        SetF(Wiz().ShellWiz.VertExtEmiss, c.value);
        const std::string wall = Command(Write(Input(0)), "\"South Wall (G.S1.E1)\"");
        EXPECT_EQ(wall.find("OUTSIDE-EMISS") != std::string::npos, c.written) << c.value << wall;
    }
}

TEST_F(Envelope, SlabEdgesUseTheWallsNumber) {
    shell_->grndFlrPTSlabHt = 1;
    const std::string text = Write(Input(0));
    EXPECT_EQ(Command(text, "\"South Slab (G.S1.S1)\""),
              "\"South Slab (G.S1.S1)\" = EXTERIOR-WALL\r\n   HEIGHT           = 1\r\n"
              "   LOCATION         = SPACE-V1\r\n   ..");
    EXPECT_LT(text.find("South Slab (G.S1.S1)"), text.find("South Wall (G.S1.E1)"));
    // Not on a plenum.
    SpaceEnvelopeInput plenum = Input(0, kLabelPlenum);
    plenum.occupied = false;
    EXPECT_EQ(Write(plenum).find("Slab"), std::string::npos);
}

TEST_F(Envelope, BelowGradeWallsAndTheirSplits) {
    // A lower floor group: the shell gets one floor below grade.
    CWizFloorGroup below = shell_->floorGroups.groups[0];
    below.type = kOtherBelow;
    below.elevation = -13;
    below.code = "B";
    shell_->floorGroups.groups.insert(shell_->floorGroups.groups.begin(), below);
    shell_->flrsBelowGrade = 1;
    SetI(Wiz().ShellWiz.UndWConsNumLayers, -1);
    SetF(Wiz().ShellWiz.UndWConsF2, 0.2f);
    SetF(Wiz().ShellWiz.UndWConsRComb, 3);
    SpaceEnvelopeInput in = Input(0);
    in.floorGroup = &shell_->floorGroups.groups[0];
    in.spaceHeight = 10;
    in.suffix = " (B.S1";
    // An ordinary below-grade space: wholly below grade, a layer of 10 / 0.2 - 3 = 47.
    std::string text = Write(in);
    EXPECT_EQ(Command(text, "\"UWMat (B.S1.U1.M1)\""),
              "\"UWMat (B.S1.U1.M1)\" = MATERIAL\r\n   TYPE             = RESISTANCE\r\n"
              "   RESISTANCE       = 47\r\n   ..");
    EXPECT_EQ(Command(text, "\"South Wall (B.S1.U1)\""),
              "\"South Wall (B.S1.U1)\" = UNDERGROUND-WALL\r\n   CONSTRUCTION     = \"UWCons (B.S1.U1)\"\r\n"
              "   U-EFFECTIVE      = 0.2\r\n   LOCATION         = SPACE-V1\r\n   ..");
    EXPECT_EQ(text.find("= EXTERIOR-WALL"), std::string::npos);
    // A multi-level space from -13 ft, 20 ft high: 13 ft below grade, 7 above.
    in.spaceKind = kMultiLevelSpace;
    in.spaceHeight = 20;
    text = Write(in);
    const std::string under = Command(text, "\"South Wall (B.S1.U1)\"");
    EXPECT_NE(under.find("   HEIGHT           = 13\r\n"), std::string::npos) << under;
    EXPECT_EQ(Command(text, "\"South Wall (B.S1.E1)\""),
              "\"South Wall (B.S1.E1)\" = EXTERIOR-WALL\r\n   CONSTRUCTION     = \"EWall Construction\"\r\n"
              "   LOCATION         = SPACE-V1\r\n   Z                = 13\r\n   HEIGHT           = 7\r\n   ..");
    // A multi-level plenum whose base lies 1 ft above grade: exterior walls only.
    in.spaceKind = kMultiLevelPlenum;
    in.occupied = false;
    in.baseOffset = 14;
    in.spaceHeight = 4;
    text = Write(in);
    EXPECT_EQ(text.find("UNDERGROUND-WALL"), std::string::npos) << text;
    EXPECT_NE(text.find("\"South Wall (B.S1.E1)\" = EXTERIOR-WALL"), std::string::npos);
}

TEST_F(Envelope, GroundContactConstructions) {
    // A 20 x 50 ft slab (1,000 ft2) with its two long sides exterior: 100 ft of perimeter.
    orlimo::ZonePolygon slab;
    slab.vertices = {{0, 0}, {50, 0}, {50, 20}, {0, 20}};
    orlimo::BuildSegments(&slab);
    slab.segments[0].exterior = slab.segments[2].exterior = true;
    SetI(Wiz().ShellWiz.GFlrConsNumLayers, -1);
    SetF(Wiz().ShellWiz.GFlrConsF2, 0.5f);
    SetF(Wiz().ShellWiz.GFlrConsRValue, 2);
    const struct {
        int type;
        float below;
        float resistance, effective;
    } slabs[] = {{kGround, 0, 18, 0.5f}, {kGround, 1, 100, 0.0001f}};
    for (const auto& c : slabs) {
        std::string name;
        float effective = -1;
        const std::string text = btest::Written([&](util::CZqTextFile* f) {
            WriteGroundContactConstruction(f, &name, &effective, " (G.S1", 1, 5, c.type, c.below, &slab, 9, true,
                                           &messages_, *shell_);
        });
        EXPECT_NE(text.find("   RESISTANCE       = " + G(c.resistance) + "\r\n"), std::string::npos) << text;
        EXPECT_FLOAT_EQ(effective, c.effective);
        EXPECT_EQ(name, "UFCons (G.S1.U1)");
    }
    // Underground walls 10 ft high, F2 0.2, combined resistance 3.
    SetI(Wiz().ShellWiz.UndWConsNumLayers, -1);
    SetF(Wiz().ShellWiz.UndWConsF2, 0.2f);
    SetF(Wiz().ShellWiz.UndWConsRComb, 3);
    const struct {
        int type;
        float below;
        float resistance, effective;
    } walls[] = {{kOtherBelow, 1, 47, 0.2f}, {kOtherBelow, 4, 47, 0.2f / 3}, {kBottomBelow, 4, 100, 0.0001f}};
    for (const auto& c : walls) {
        std::string name;
        float effective = -1;
        const std::string text = btest::Written([&](util::CZqTextFile* f) {
            WriteGroundContactConstruction(f, &name, &effective, " (B.S1", 2, 6, c.type, c.below, nullptr, 10, true,
                                           &messages_, *shell_);
        });
        EXPECT_NE(text.find("   RESISTANCE       = " + G(c.resistance) + "\r\n"), std::string::npos) << text;
        EXPECT_FLOAT_EQ(effective, c.effective) << c.type << " " << c.below;
        EXPECT_EQ(name, "UWCons (B.S1.U2)");
    }
    // F2 of 0: the layer is 100, with a message naming shell and entry.
    SetF(Wiz().ShellWiz.UndWConsF2, 0);
    messages_.clear();
    std::string name;
    float effective = -1;
    const std::string text = btest::Written([&](util::CZqTextFile* f) {
        WriteGroundContactConstruction(f, &name, &effective, " (B.S1", 1, 6, kOtherBelow, 1, nullptr, 10, true,
                                       &messages_, *shell_);
    });
    EXPECT_NE(text.find("   RESISTANCE       = 100\r\n"), std::string::npos);
    EXPECT_NE(messages_.find("ShellWiz.UndWConsF2 of shell 'Shell 1'"), std::string::npos) << messages_;
    // Three layers asked, the library layer unreadable: left out of the list, with the message.
    SetI(Wiz().ShellWiz.UndWConsNumLayers, -2);
    SetF(Wiz().ShellWiz.UndWConsF2, 0.2f);
    messages_.clear();
    const std::string layers = btest::Written([&](util::CZqTextFile* f) {
        WriteGroundContactConstruction(f, &name, &effective, " (B.S1", 1, 6, kOtherBelow, 1, nullptr, 10, true,
                                       &messages_, *shell_);
    });
    EXPECT_NE(layers.find("   MATERIAL         = ( \"UWMat (B.S1.U1.M1)\" )\r\n"), std::string::npos) << layers;
    EXPECT_NE(messages_.find("Error Loading Undergound Construction Layer!"), std::string::npos);
    // A layer count of 0: the shell's U-value construction, no effective value claimed.
    SetI(Wiz().ShellWiz.GFlrConsNumLayers, 0);
    SetF(Wiz().ShellWiz.GFlrConsRValue, 0.1f);
    name.clear();
    effective = -1;
    EXPECT_EQ(btest::Written([&](util::CZqTextFile* f) {
                  WriteGroundContactConstruction(f, &name, &effective, " (G.S1", 1, 5, kGround, 0, &slab, 9, true,
                                                 &messages_, *shell_);
              }),
              "");
    EXPECT_EQ(name, "GFlr Construction");
    EXPECT_FLOAT_EQ(effective, 0);
}

TEST_F(Envelope, SkylightsWithAndWithoutASpaceAbove) {
    SetI(Wiz().ShellWiz.GlazingCategory, 99);
    SetT(Wiz().ShellWiz.SkyltGlassType, "Sky Glass");
    shell_->skylights.zones.assign(5, CSkylightZone());
    CSkylightZone& core = shell_->skylights.zones[4];
    core.count = 2;
    core.first = 0;
    core.width = core.height = 400;  // 4 ft
    core.originX = core.originY = 0;
    shell_->skylights.xy = {{2800, 2800}, {6800, 2800}};  // lower-left corners in the zone's coordinates
    SpaceEnvelopeInput in = Input(4);
    in.topFloor = true;
    std::string text = Write(in);
    EXPECT_EQ(Command(text, "\"Skylt (G.C5.E1.S1)\""),
              "\"Skylt (G.C5.E1.S1)\" = WINDOW\r\n   GLASS-TYPE       = \"Sky Glass\"\r\n"
              "   X                = 28\r\n   Y                = 28\r\n   HEIGHT           = 4\r\n"
              "   WIDTH            = 4\r\n   WINDOW-TYPE      = SKYLIGHT-FLAT\r\n"
              "   DIFFUSING-GLASS  = NO\r\n   ..");
    EXPECT_NE(text.find("\"Skylt (G.C5.E1.S2)\" = WINDOW"), std::string::npos);
    EXPECT_LT(text.find("\"Roof (G.C5.E1)\""), text.find("\"Skylt (G.C5.E1.S1)\""));
    // With a plenum above: a skylight roof above the plenum carries them.
    in.aboveName = "Core Plnm (G.C10)";
    text = Write(in);
    EXPECT_EQ(Command(text, "\"Skylt Roof (G.C5.E1)\""),
              "\"Skylt Roof (G.C5.E1)\" = EXTERIOR-WALL\r\n   CONSTRUCTION     = \"Roof Construction\"\r\n"
              "   LOCATION         = TOP\r\n   Z                = 13.1\r\n   ..");
    // Named by the interior counter less 1: floor I1, ceiling I2.
    EXPECT_NE(text.find("\"Skylt (G.C5.I2.S1)\" = WINDOW"), std::string::npos) << text;
    // A layout pointing past its skylight list writes what it holds and stops.
    core.count = 5;
    text = Write(in);
    EXPECT_EQ(Count(text, "= WINDOW"), 2);
}

TEST_F(Envelope, BadValuesAreSkipped) {
    // A band with its left above its right, a door wider than its facet.
    CWizEdgeBand& band = shell_->floorGroups.groups[0].bands.at(0);
    band.left = 60;
    band.right = 40;
    band.top = 13;
    band.kind = 1;
    CZqWizFacetList facets;
    CZqWizFacet* facet = facets.AddFacet(0, 0, 0, 100, 9, 0, 0, 100, 0, 0);
    facet->m_doors.push_back(std::make_unique<CZqWizDoor>(0, 1, 7.0f, 300.0f, 0.0f, -100.0f));
    SpaceEnvelopeInput in = Input(0);
    in.facets = &facets;
    const std::string text = Write(in);
    EXPECT_EQ(text.find("INT-WALL-TYPE    = ADIABATIC\r\n   CONSTRUCTION     = \"EWall"), std::string::npos);
    EXPECT_NE(text.find("\"South Wall (G.S1.E1)\" = EXTERIOR-WALL\r\n   CONSTRUCTION     = \"EWall Construction\"\r\n"
                        "   LOCATION         = SPACE-V1\r\n   .."),
              std::string::npos)
        << text;
    // The door overlaps the facet wholly: clipped to the 100-ft wall.
    EXPECT_NE(text.find("   WIDTH            = 100\r\n"), std::string::npos);
    // A negative slab-edge height writes no slab edge.
    shell_->grndFlrPTSlabHt = -2;
    EXPECT_EQ(Write(Input(0)).find("Slab"), std::string::npos);
    // A neighbour index outside the zones writes nothing for that segment.
    shell_->zoning.polygons[1].segments[1].neighbour = 99;
    EXPECT_EQ(Write(Input(0)).find("NE Wall"), std::string::npos);
}

}  // namespace

namespace {

// The box with openings the user placed on the south zone's south facet,
// listed for the ground and the top floor: a 5 x 4 ft window with a 2-inch
// frame, a window whose top the 9-ft facet cuts by 0.5 ft, an opaque door
// and a glass door for the ground floor only, and a plain window flagged for
// the ground floor only (which windows ignore).
const char* const kPlacedOpenings =
    "object FacetWiz \"F1\" parent ShellWiz \"Shell 1\"\n"
    "   ParentZoneIdx[0] = 0\n   SegmentNumber[0] = 0\nend\n"
    "object WinWiz \"W1\" parent FacetWiz \"F1\"\n"
    "   X[0] = 10\n   Y[0] = 3\n   Width[0] = 5\n   Height[0] = 4\n   FrameWidth[0] = 2\n"
    "   IsDoor[0] = 0\n   GlassTypeIdx[0] = 0\n   GroundFlrOnly[0] = 0\nend\n"
    "object WinWiz \"W2\" parent FacetWiz \"F1\"\n"
    "   X[0] = 30\n   Y[0] = 6\n   Width[0] = 4\n   Height[0] = 3.5\n   FrameWidth[0] = 0\n"
    "   IsDoor[0] = 0\n   GlassTypeIdx[0] = 0\n   GroundFlrOnly[0] = 1\nend\n"
    "object WinWiz \"G1\" parent FacetWiz \"F1\"\n"
    "   X[0] = 60\n   Y[0] = 0\n   Width[0] = 6\n   Height[0] = 7\n   FrameWidth[0] = 0\n"
    "   IsDoor[0] = 1\n   GlassTypeIdx[0] = 0\n   GroundFlrOnly[0] = 1\nend\n"
    "object DoorWiz \"D1\" parent FacetWiz \"F1\"\n"
    "   X[0] = 50\n   Y[0] = 0\n   Width[0] = 3\n   Height[0] = 7\n   FrameWidth[0] = 0\n"
    "   DoorTypeIdx[0] = 0\n   GroundFlrOnly[0] = 0\nend\n";

class PlacedOpenings : public ::testing::Test {
protected:
    void SetUp() override {
        bricolar::test::ResetWizardDictionary();
        ASSERT_TRUE(btest::LoadShippedDefinition());
        std::string text = btest::ReadFile(btest::SourceDir() + "/examples/wizard/sd-box.zqt");
        // The facet lists of the ground and top floors name the facet.
        const std::string shellEnd = "   RoofEmiss[0] = 0.9\n";
        ASSERT_NE(text.find(shellEnd), std::string::npos);
        text.replace(text.find(shellEnd), shellEnd.size(),
                     shellEnd + "   GroundExtFacets[0] = \"F1\"\n   TopAboveExtFacets[0] = \"F1\"\n");
        text += kPlacedOpenings;
        ASSERT_EQ(orlimo::ReadProjectTextFrom("placed.zqt", text), 1) << ZIV_GetLastError();
        std::string error;
        ASSERT_EQ(EnsureWizardDictionary(&error), 1) << error;
        ZIV_SetActiveObjectIndex(Wiz().ShellWiz.type, 0);
        ConversionShells().DeleteContents();
        std::string messages;
        ASSERT_EQ(ConversionShells().InitShellInfoArray(1, messages, 1), 1) << messages;
        shell_ = ConversionShells().GetShell(0);
        facet_ = facets_.AddFacet(0, 0, 0, 100, 9, 0, 0, 100, 0, 0);
        projections_.overhangDepth[0] = 2;
        projections_.overhangDist = 0.25f;
        projections_.finDepth[0] = 1;
        projections_.overhangPresent[0] = projections_.finsPresent[0] = 1;
    }
    void TearDown() override {
        ConversionShells().DeleteContents();
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
    }
    std::string Write(int floorKind, int* result) {
        return btest::Written([&](util::CZqTextFile* f) {
            *result = WritePlacedOpenings(f, 1, *shell_, facet_, 0, floorKind, 1, 8, projections_, 0, " (G.S1", 0, 100,
                                          0, 9, false, nullptr);
        });
    }
    CVetraShellInfo* shell_ = nullptr;
    CZqWizFacetList facets_;
    CZqWizFacet* facet_ = nullptr;
    ProjectionRecord projections_;
};

TEST_F(PlacedOpenings, OnTheGroundFloor) {
    int result = 0;
    const std::string text = Write(2, &result);
    EXPECT_EQ(result, 1);
    EXPECT_NE(text.find("\"South Door (G.S1.E1.D1)\" = DOOR\r\n   CONSTRUCTION     = \"EWall Construction\"\r\n"
                        "   X                = 50\r\n   HEIGHT           = 7\r\n   WIDTH            = 3\r\n   ..\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"South Win (G.S1.E1.W1)\" = WINDOW\r\n   GLASS-TYPE       = \"Window Type #1 GT\"\r\n"
                        "   X                = 10.1667\r\n   Y                = 3.16667\r\n"
                        "   HEIGHT           = 3.66667\r\n   WIDTH            = 4.66667\r\n"
                        "   FRAME-WIDTH      = 0.166667\r\n   OVERHANG-D       = 2\r\n   OVERHANG-B       = 0.25\r\n"
                        "   LEFT-FIN-D       = 1\r\n   RIGHT-FIN-D      = 1\r\n   ..\r\n"),
              std::string::npos)
        << text;
    // Its top cut 0.5 ft by the facet: the overhang 0.5 + 0.25 above it, the
    // fins from 0.5 ft above its new top, as high as it was.
    EXPECT_NE(text.find("\"South Win (G.S1.E1.W2)\" = WINDOW\r\n   GLASS-TYPE       = \"Window Type #1 GT\"\r\n"
                        "   X                = 30\r\n   Y                = 6\r\n   HEIGHT           = 3\r\n"
                        "   WIDTH            = 4\r\n   FRAME-WIDTH      = 0\r\n   OVERHANG-D       = 2\r\n"
                        "   OVERHANG-B       = 0.75\r\n   LEFT-FIN-D       = 1\r\n   RIGHT-FIN-D      = 1\r\n"
                        "   LEFT-FIN-B       = -0.5\r\n   RIGHT-FIN-B      = -0.5\r\n   LEFT-FIN-H       = 3.5\r\n"
                        "   RIGHT-FIN-H      = 3.5\r\n   ..\r\n"),
              std::string::npos)
        << text;
    // The glass door shares the doors' numbers.
    EXPECT_NE(text.find("\"South Door (G.S1.E1.D2)\" = WINDOW"), std::string::npos) << text;
    int found = 0;
    EXPECT_EQ(FacetHasPlacedWindow(&found, facet_, 0, 2), 1);
    EXPECT_EQ(found, 1);
}

TEST_F(PlacedOpenings, OnTheTopFloorTheGroundOnlyGlassDoorIsLeftOut) {
    int result = 0;
    const std::string text = Write(4, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text.find("South Door (G.S1.E1.D2)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"South Win (G.S1.E1.W2)\" = WINDOW"), std::string::npos);  // a window ignores the flag
    // No list for the middle floors: the facet is not found there.
    EXPECT_EQ(Write(3, &result), "");
    EXPECT_EQ(result, 0);
    // A facet of another segment is not the user's.
    CZqWizFacet* other = facets_.AddFacet(0, 1, 1, 30, 9, 0, 0, 30, 0, 0);
    int found = 0;
    EXPECT_EQ(FacetHasPlacedWindow(&found, other, 1, 2), 0);
    EXPECT_EQ(found, 0);
}

TEST_F(PlacedOpenings, TheZoneHasGlazingFromPlacedGeneratedAndSkylightGlass) {
    const CWizFloorGroup& ground = shell_->floorGroups.groups[0];
    const orlimo::ZonePolygon& south = *shell_->zoning.Zone(0);
    const orlimo::ZonePolygon& core = *shell_->zoning.Zone(4);
    // Placed: the south zone's facet holds the user's windows.
    EXPECT_EQ(ZoneHasGlazing(south, ground, 1, 0, 1, &facets_, shell_->skylights, *shell_, shell_->zoning.Outline()), 1);
    // Generated: the east zone's facet with a generated ground-floor window.
    CZqWizFacet* east = facets_.AddFacet(1, 0, 1, 60, 9, 100, 0, 100, 60, 0);
    const orlimo::ZonePolygon& eastZone = *shell_->zoning.Zone(1);
    EXPECT_EQ(ZoneHasGlazing(eastZone, ground, 1, 0, 2, &facets_, shell_->skylights, *shell_, shell_->zoning.Outline()),
              0);
    east->m_groundWindows.push_back(std::make_unique<CZqWizWindow>(0, 3.0f, 5.0f, 0.0f, 6.0f, 10.0f));
    EXPECT_EQ(ZoneHasGlazing(eastZone, ground, 1, 0, 2, &facets_, shell_->skylights, *shell_, shell_->zoning.Outline()),
              1);
    // Skylights: the core on the top floor with a skylight of 4 x 4 ft.
    CSkylightData sky;
    sky.zones.assign(5, CSkylightZone());
    EXPECT_EQ(ZoneHasGlazing(core, ground, 1, 1, 5, &facets_, sky, *shell_, nullptr), 0);
    sky.zones[4].count = 1;
    sky.zones[4].width = sky.zones[4].height = 400;
    EXPECT_EQ(ZoneHasGlazing(core, ground, 1, 1, 5, &facets_, sky, *shell_, nullptr), 1);
    EXPECT_EQ(ZoneHasGlazing(core, ground, 1, 0, 5, &facets_, sky, *shell_, nullptr), 0);  // not the top floor
}

TEST_F(PlacedOpenings, DaylightingKeywords) {
    const auto& S = Wiz().ShellWiz;
    const CWizFloorGroup& ground = shell_->floorGroups.groups[0];
    // The ground floor is level 0: zone entry 0 x 240 + 0; two controls, the
    // second with no zone fraction.
    ASSERT_EQ(ZIV_SetBDData(S.DayltZones, 0, &(const int&)2), 0);
    const float values[][2] = {{50, 30}, {2.5f, 2.5f}};
    for (int e = 0; e < 2; ++e) {
        ASSERT_EQ(ZIV_SetBDData(S.DesignLtLevel + e, 1, &values[0][e]), 0);
        ASSERT_EQ(ZIV_SetBDData(S.ControlHeight + e, 1, &values[1][e]), 0);
    }
    const float controls = 2, f1 = 0.6f, x1 = 10, y1 = 5, f2 = 0, x2 = 20, y2 = 5;
    for (const auto& [id, v] : std::vector<std::pair<long, float>>{{S.VetraNumDayltCtrls, controls},
                                                                   {S.VetraDayltZoneFrac1, f1},
                                                                   {S.VetraDayltCtrl1X, x1},
                                                                   {S.VetraDayltCtrl1Y, y1},
                                                                   {S.VetraDayltZoneFrac2, f2},
                                                                   {S.VetraDayltCtrl2X, x2},
                                                                   {S.VetraDayltCtrl2Y, y2}})
        ASSERT_EQ(ZIV_SetBDData(id, 1, &v), 0) << id;
    const struct {
        int method;
        const char* line;
    } methods[] = {{0, nullptr}, {8, "   LTG-CTRL-METHOD1 = Fluor:Dimming:5%Light\r\n"}, {26, nullptr}};
    for (const auto& m : methods) {
        ASSERT_EQ(ZIV_SetBDData(S.LtgControlMethod, 0, &m.method), 0);
        std::string messages;
        const std::string text = btest::Written(
            [&](util::CZqTextFile* f) { WriteDaylightingKeywords(f, ground, 0, 0, true, &messages, 240); });
        EXPECT_EQ(text.substr(0, text.find("   LTG")),
                  "   DAYLIGHTING      = YES\r\n   LIGHT-REF-POINT1 = ( 10, 5, 2.5 )\r\n"
                  "   ZONE-FRACTION1   = 0.6\r\n   LIGHT-SET-POINT1 = 50\r\n")
            << text;
        EXPECT_EQ(text.find("LTG-CTRL-METHOD1") != std::string::npos, m.line != nullptr) << m.method;
        if (m.line) EXPECT_NE(text.find(m.line), std::string::npos) << text;
        EXPECT_EQ(text.find("POINT2"), std::string::npos);  // the second control has no zone fraction
        EXPECT_TRUE(messages.empty()) << messages;
    }
    // A zone whose entry is not daylit writes nothing.
    EXPECT_EQ(btest::Written([&](util::CZqTextFile* f) { WriteDaylightingKeywords(f, ground, 0, 1, true, nullptr, 240); }),
              "");
}

}  // namespace

namespace {

class GlazingRatings : public btest::WizardProjectTest {};

TEST_F(GlazingRatings, EachKeywordOnlyWhenItsTestPasses) {
    const auto& S = Wiz().ShellWiz;
    // Glass type 0 is element 1: a method of 0 is written, -1 is not; a
    // centre SHGC of 0 is not, a U-factor of 0.45 is; the SHGC is unread.
    SetI(S.GP_T24UFctrMethod + 1, 0);
    SetI(S.GP_T24SHGCMethod + 1, -1);
    SetF(S.GP_T24SHGCCenter + 1, 0);
    SetF(S.GP_T24UFactor + 1, 0.45f);
    EXPECT_EQ(btest::Written([](util::CZqTextFile* f) { WriteWindowGlassRatings(f, false, nullptr, 0); }),
              "   C-UFACTOR-METHOD = 0\r\n   C-UFACTOR        = 0.45\r\n");
    // Another glass type reads nothing; one outside 0-2 is not asked.
    EXPECT_EQ(btest::Written([](util::CZqTextFile* f) { WriteWindowGlassRatings(f, false, nullptr, 1); }), "");
    EXPECT_EQ(btest::Written([](util::CZqTextFile* f) { WriteWindowGlassRatings(f, false, nullptr, 3); }), "");
    // Skylights: the one set at element 0.
    SetI(S.SGP_T24SHGCMethod, 2);
    SetF(S.SGP_T24SHGC, 0.3f);
    EXPECT_EQ(btest::Written([](util::CZqTextFile* f) { WriteSkylightGlassRatings(f, false, nullptr); }),
              "   C-SHGC-METHOD    = 2\r\n   C-SHGC           = 0.3\r\n");
    SetF(S.DGP_T24SHGCCenter + 3, 0.5f);
    EXPECT_EQ(btest::Written([](util::CZqTextFile* f) { WriteDoorGlassRatings(f, false, nullptr, 2); }),
              "   C-SHGC-CENTER    = 0.5\r\n");
}

}  // namespace
