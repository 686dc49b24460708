// The DXF reader on drawings written here by hand from the group-code rules
// (code line, value line; 0 starts an object, 2 names a section, block or
// layer, 8 the layer, 10/20 and 11/21 coordinates, 40 a radius, 50/51
// angles, 42 a bulge, 90 the vertex count, 70 flags) and on the office plan
// written and read back by an independent DXF library (office_test.cpp).
#include "cadmesh/cadmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Tables(const std::string& layers) {
    return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layers + "0\nENDTAB\n0\nENDSEC\n";
}
// Flag 1 makes the layer frozen and a negative colour switches it off; the defaults give a visible
// layer.
std::string Layer(const std::string& name, int flags = 0, int colour = 7) {
    return "0\nLAYER\n2\n" + name + "\n70\n" + std::to_string(flags) + "\n62\n" + std::to_string(colour) + "\n";
}
std::string Entities(const std::string& body) { return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n"; }
std::string Blocks(const std::string& body) { return "0\nSECTION\n2\nBLOCKS\n" + body + "0\nENDSEC\n"; }
// The block's base point is (0, 0), so an insert places the body's coordinates without a shift of
// their own.
std::string Block(const std::string& name, const std::string& body) {
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n" + body + "0\nENDBLK\n8\n0\n";
}
std::string Line(const std::string& layer, double x1, double y1, double x2, double y2) {
    std::ostringstream s;
    s << "0\nLINE\n8\n" << layer << "\n10\n" << x1 << "\n20\n" << y1 << "\n30\n0\n11\n" << x2 << "\n21\n" << y2
      << "\n31\n0\n";
    return s.str();
}
// sx is the x scale alone, the y scale staying 1, so -1 mirrors the block left to right before it
// is turned.
std::string Insert(const std::string& layer, const std::string& block, double x, double y, double angle = 0,
                   double sx = 1) {
    std::ostringstream s;
    s << "0\nINSERT\n8\n" << layer << "\n2\n" << block << "\n10\n" << x << "\n20\n" << y << "\n30\n0\n41\n" << sx
      << "\n42\n1\n50\n" << angle << "\n";
    return s.str();
}
// Kept apart from the sections so that a case can leave it out, as noeof.dxf does.
const std::string kEof = "0\nEOF\n";

class DxfTest : public ::testing::Test {
public:
    void SetUp() override {
        // The process id keeps test programs running side by side from sharing one folder, which
        // TearDown would delete under the other.
        dir_ = fs::path(testing::TempDir()) / ("dxf-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so the text is written out
        // before the path is used. Binary keeps the bytes as given.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(DxfTest, ReadsLayersLinesPolylinesAndCurves) {
    const std::string text =
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n9\n$LUNITS\n70\n4\n0\nENDSEC\n" +
        Tables(Layer("Walls") + Layer("Doors") + Layer("Frozen", 1) + Layer("Off", 0, -7)) +
        Entities(Line("Walls", 0, 0, 30, 0) +
                 "0\nLWPOLYLINE\n8\nWalls\n90\n3\n70\n1\n10\n0\n20\n0\n10\n30\n20\n0\n10\n30\n20\n20\n"
                 "0\nPOLYLINE\n8\nDoors\n66\n1\n10\n0\n20\n0\n30\n0\n"
                 "0\nVERTEX\n8\nDoors\n10\n1.5\n20\n2.5\n30\n0\n0\nVERTEX\n8\nDoors\n10\n4\n20\n2.5\n30\n0\n0\nSEQEND\n" +
                 "0\nCIRCLE\n8\nWalls\n10\n5\n20\n5\n30\n0\n40\n2\n" +
                 "0\nARC\n8\nDoors\n10\n0\n20\n0\n30\n0\n40\n10\n50\n0\n51\n90\n" +
                 "0\nTEXT\n8\nDoors\n10\n1\n20\n1\n30\n0\n40\n1\n1\nDoor\n" + Line("Frozen", 0, 0, 1, 1)) +
        kEof;
    CAutoCadData d;
    ASSERT_TRUE(d.ReadFile(Write("plan.dxf", text), "Plan")) << d.Error();
    ASSERT_EQ(d.GetNumLayers(), 4);
    EXPECT_EQ(d.GetLayer(0)->GetName(), "Walls");
    EXPECT_EQ(d.GetLayer(1)->GetName(), "Doors");
    EXPECT_TRUE(d.GetLayer(0)->IsVisible());
    EXPECT_FALSE(d.GetLayer(2)->IsVisible()) << "frozen";
    EXPECT_FALSE(d.GetLayer(3)->IsVisible()) << "off (negative colour)";
    EXPECT_EQ(d.GetLayer(4), nullptr);
    const CAutoCadLayer& walls = *d.GetLayer(0);
    ASSERT_EQ(walls.GetNumEntities(), 3);
    const CAutoCadEntity& line = *walls.GetEntity(0);
    ASSERT_EQ(line.GetNumPoints(), 2);
    EXPECT_DOUBLE_EQ(line.GetPoint(1)->x, 30);
    // Indexes above and below the range give null instead of reading past the points.
    EXPECT_EQ(line.GetPoint(2), nullptr);
    EXPECT_EQ(line.GetPoint(-1), nullptr);
    const CAutoCadEntity& lw = *walls.GetEntity(1);
    EXPECT_TRUE(lw.GetIsClosed());
    // The closing side is carried by the flag: the first vertex is not repeated as a fourth point.
    ASSERT_EQ(lw.GetNumPoints(), 3);
    EXPECT_DOUBLE_EQ(lw.GetPoint(2)->y, 20);
    // The circle: a closed ring of chords, every point on the circle, every
    // chord's middle within 0.5 % of the radius (2 acos 0.995 a chord: 32 a turn).
    const CAutoCadEntity& circle = *walls.GetEntity(2);
    EXPECT_TRUE(circle.GetIsClosed());
    // 2 acos 0.995 is 0.2001 rad and 2 pi / 0.2001 = 31.4, rounded up to 32 chords.
    EXPECT_EQ(circle.GetNumPoints(), 32);
    for (int i = 0; i < circle.GetNumPoints(); ++i) {
        const Zq3DPoint& p = *circle.GetPoint(i);
        const Zq3DPoint& q = *circle.GetPoint((i + 1) % circle.GetNumPoints());
        EXPECT_NEAR(std::hypot(p.x - 5, p.y - 5), 2, 1e-12);
        // With 32 chords the middle lies at 2 cos(pi / 32) = 1.9904, just above the 1.99 asked
        // for; 31 chords would give 1.9897 and fail.
        EXPECT_GE(std::hypot((p.x + q.x) / 2 - 5, (p.y + q.y) / 2 - 5), 2 * 0.995 - 1e-12);
    }
    const CAutoCadLayer& doors = *d.GetLayer(1);
    ASSERT_EQ(doors.GetNumEntities(), 2);
    EXPECT_DOUBLE_EQ(doors.GetEntity(0)->GetPoint(0)->x, 1.5);
    EXPECT_DOUBLE_EQ(doors.GetEntity(0)->GetPoint(1)->y, 2.5);
    // A quarter arc: 8 chords from (10, 0) to (0, 10).
    const CAutoCadEntity& arc = *doors.GetEntity(1);
    // A quarter turn is 1.571 / 0.2001 = 7.85, so 8 chords; an open curve has one point more than
    // it has chords.
    ASSERT_EQ(arc.GetNumPoints(), 9);
    EXPECT_NEAR(arc.GetPoint(0)->x, 10, 1e-12);
    EXPECT_NEAR(arc.GetPoint(8)->y, 10, 1e-12);
    EXPECT_NEAR(arc.GetPoint(8)->x, 0, 1e-12);
    // TEXT makes no entity; it is only counted under its type name on its layer.
    EXPECT_EQ(doors.m_skipped.at("TEXT"), 1);
    // Frozen hides the layer, but its line is still read and kept.
    EXPECT_EQ(d.GetLayer(2)->GetNumEntities(), 1);
    // Extents computed from the points (no $EXTMIN/$EXTMAX).
    EXPECT_DOUBLE_EQ(d.m_extMinX, 0);
    EXPECT_DOUBLE_EQ(d.m_extMaxX, 30);
    EXPECT_DOUBLE_EQ(d.m_extMaxY, 20);
    EXPECT_EQ(d.m_unitType, 4);
    EXPECT_EQ(d.GetUnits(), 1);
    EXPECT_EQ(d.GetPathFileName(), (dir_ / "plan.dxf").string());
    EXPECT_EQ(d.GetName(), "Plan");
    EXPECT_EQ(d.TotalEntities(), 6);
}

TEST_F(DxfTest, BulgesInsertsArraysAndLayerZero) {
    // A half circle bulge (1: 180 degrees counter-clockwise) from (0, 0) to
    // (2, 0): centre (1, 0), radius 1, passing (1, -1).
    const std::string blocks =
        Blocks(Block("LEAF", Line("0", 0, 0, 1, 0) + Line("Doors", 0, 0, 0, 1)) +
               Block("PAIR", Insert("0", "LEAF", 10, 0) + Insert("0", "LEAF", 20, 0, 90)));
    // LEAF has one line on layer 0 and one on Doors, so each insert shows both rules at once: the
    // first line moves to the insert's layer, the second stays. The last insert is an array of 3
    // columns (70) and 2 rows (71).
    const std::string text = Tables(Layer("0") + Layer("Doors") + Layer("Walls")) + blocks +
                             Entities("0\nLWPOLYLINE\n8\nWalls\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n2\n20\n0\n" +
                                      Insert("Walls", "LEAF", 100, 50, 90, -1) +
                                      Insert("Walls", "PAIR", 0, 100) +
                                      "0\nINSERT\n8\nWalls\n2\nLEAF\n10\n0\n20\n0\n30\n0\n70\n3\n71\n2\n44\n5\n45\n7\n") +
                             kEof;
    CAutoCadData d;
    ASSERT_TRUE(d.ReadFile(Write("b.dxf", text), "B")) << d.Error();
    const CAutoCadLayer& walls = *d.GetLayer(d.FindLayer("Walls"));
    const CAutoCadEntity& bay = *walls.GetEntity(0);
    ASSERT_GT(bay.GetNumPoints(), 3);
    EXPECT_DOUBLE_EQ(bay.GetPoint(0)->x, 0);
    EXPECT_NEAR(bay.GetPoint(bay.GetNumPoints() - 1)->x, 2, 1e-12);
    double lowest = 0;
    for (const Zq3DPoint& p : bay.Points()) {
        EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1, 1e-12);
        lowest = std::min(lowest, p.y);
    }
    // To come within 1e-12 of -1 a chord must end at the very bottom, as it does when the half
    // turn is cut into an even number of equal chords.
    EXPECT_NEAR(lowest, -1, 1e-12) << "counter-clockwise from (0, 0) to (2, 0) passes below";
    // The mirrored, turned leaf: block (1, 0) -> (-1, 0) -> turned 90 -> (0, -1) -> at (100, 49).
    const CAutoCadEntity& leaf = *walls.GetEntity(1);
    EXPECT_NEAR(leaf.GetPoint(0)->x, 100, 1e-12);
    EXPECT_NEAR(leaf.GetPoint(1)->x, 100, 1e-12);
    EXPECT_NEAR(leaf.GetPoint(1)->y, 49, 1e-12);
    // Layer 0 takes the insert's layer, other layers stay: walls has the bay,
    // 1 + 2 (nested) + 6 (array 3 x 2) leaves.
    EXPECT_EQ(walls.GetNumEntities(), 1 + 1 + 2 + 6);
    const CAutoCadLayer& doors = *d.GetLayer(d.FindLayer("Doors"));
    EXPECT_EQ(doors.GetNumEntities(), 1 + 2 + 6);
    // Nested: PAIR at (0, 100), its second LEAF turned 90 at (20, 0): (1, 0) -> (20, 101).
    const CAutoCadEntity& nested = *walls.GetEntity(3);
    EXPECT_NEAR(nested.GetPoint(1)->x, 20, 1e-12);
    EXPECT_NEAR(nested.GetPoint(1)->y, 101, 1e-12);
    // The array: columns 5 apart, rows 7 apart; the last copy at (10, 7).
    const CAutoCadEntity& last = *walls.GetEntity(9);
    EXPECT_NEAR(last.GetPoint(0)->x, 10, 1e-12);
    EXPECT_NEAR(last.GetPoint(0)->y, 7, 1e-12);
    // The layer is in the table, yet its lines inside the blocks all went to Walls, so it stays
    // empty.
    EXPECT_EQ(d.GetLayer(d.FindLayer("0"))->GetNumEntities(), 0);
}

// $INSUNITS and what it proposes; $LUNITS and its text.
TEST(DxfUnits, InsUnitsProposeUnitsAndScale) {
    // index is the unit chosen, scaleValue the value proposed with it, and scale the drawing units
    // in a foot that the two yield. Codes 0, 3 and 14 give the same result as code 2.
    struct Case {
        int insUnits, index;
        double scaleValue, scale;
    } cases[] = {{1, 0, 1, 12}, {2, 1, 1, 1}, {5, 2, 1, 30.48}, {6, 3, 1, 0.3048}, {4, 3, 0.001, 304.8},
                 {0, 1, 1, 1},  {3, 1, 1, 1}, {14, 1, 1, 1}};
    for (const Case& c : cases) {
        // -1 is not among the expected indexes, so a call that leaves it unset fails.
        int index = -1;
        double value = 0;
        CadProposedUnits(c.insUnits, index, value);
        EXPECT_EQ(index, c.index) << c.insUnits;
        EXPECT_DOUBLE_EQ(value, c.scaleValue) << c.insUnits;
        // For millimetres, code 4, the unit is index 3 with 0.3048 to a foot, and 0.3048 / 0.001 =
        // 304.8.
        EXPECT_NEAR(CadUnitsPerFoot(index) / value, c.scale, 1e-9) << c.insUnits;
        CAutoCadData d;
        const std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n" + std::to_string(c.insUnits) +
                                 "\n0\nENDSEC\n" + Entities(Line("A", 0, 0, 1, 1)) + kEof;
        ASSERT_TRUE(d.ReadBuffer(text, "u.dxf", "U")) << d.Error();
        EXPECT_EQ(d.GetUnits(), c.index);
        // The tolerance leaves room for a scale held in a float, where 304.8 can be off by about
        // 1.5e-5.
        EXPECT_NEAR(d.GetScaleFactor(), c.scale, 1e-4) << c.insUnits;
    }
    const char* texts[] = {"Type of Units: Scientific", "Type of Units: Decimal", "Type of Units: Engineering",
                           "Type of Units: Architectural", "Type of Units: Fractional"};
    for (int t = 1; t <= 5; ++t) {
        CAutoCadData d;
        const std::string text = "0\nSECTION\n2\nHEADER\n9\n$LUNITS\n70\n" + std::to_string(t) + "\n0\nENDSEC\n" +
                                 Entities(Line("A", 0, 0, 1, 1)) + kEof;
        ASSERT_TRUE(d.ReadBuffer(text, "u.dxf", "U")) << d.Error();
        EXPECT_EQ(d.m_unitType, t);
        EXPECT_EQ(CadUnitTypeText(d.m_unitType), texts[t - 1]);
    }
    // Numbers outside 1 to 5 give an empty text rather than a neighbour's.
    EXPECT_EQ(CadUnitTypeText(0), "");
    EXPECT_EQ(CadUnitTypeText(6), "");
}

// Damaged files: each refused with a message naming the file (and the line
// where there is one), nothing kept.
TEST_F(DxfTest, DamagedFilesAreRefused) {
    // Without an EOF this is the noeof.dxf case; with one it is the sound drawing read before each
    // damaged one.
    const std::string good = Tables(Layer("A")) + Entities(Line("A", 0, 0, 1, 1));
    std::string nested = "";
    // B0 inserts B1 and so on to B16, which holds the line: 17 blocks deep, one more than the
    // reader takes.
    for (int i = 0; i < 17; ++i)
        nested += Block("B" + std::to_string(i), i < 16 ? Insert("0", "B" + std::to_string(i + 1), 1, 0)
                                                         : Line("0", 0, 0, 1, 0));
    // The same chain with 16 blocks, C0 to C15, is just at the limit and is read at the end of the
    // test.
    std::string nested16 = "";
    for (int i = 0; i < 16; ++i)
        nested16 += Block("C" + std::to_string(i), i < 15 ? Insert("0", "C" + std::to_string(i + 1), 1, 0)
                                                           : Line("0", 0, 0, 1, 0));
    struct Case {
        // The name matters as well as the text: plan.dwg holds a sound DXF text and is refused for
        // its extension, dwg.dxf for what it contains.
        const char* name;
        // A std::string because the binary case contains a zero byte; its length of 22 is given
        // there, as a plain literal would end at that byte.
        std::string text;
        const char* words;  // the reason
        long line;          // 0: none named
    } cases[] = {
        {"cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n10", "ends inside a group", 0},
        {"word.dxf", Entities("0\nLINE\n8\nA\n10\nten\n20\n0\n11\n1\n21\n1\n") + kEof, "finite number", 0},
        {"code.dxf", Entities("0\nLINE\n99999\nA\n") + kEof, "group code", 0},
        {"nan.dxf", Entities("0\nLINE\n8\nA\n10\nnan\n20\n0\n") + kEof, "finite number", 0},
        {"huge.dxf", Entities("0\nLINE\n8\nA\n10\n1e400\n20\n0\n") + kEof, "finite number", 0},
        {"claims.dxf", Entities("0\nLWPOLYLINE\n8\nA\n90\n10000000\n70\n0\n10\n0\n20\n0\n") + kEof, "claims", 0},
        {"self.dxf", Blocks(Block("S", Insert("0", "S", 1, 1))) + Entities(Insert("A", "S", 0, 0)) + kEof,
         "block S inserts itself", 0},
        {"deep.dxf", Blocks(nested) + Entities(Insert("A", "B0", 0, 0)) + kEof, "nested more than 16", 0},
        {"plan.dwg", good + kEof, "DWG", 0},
        {"dwg.dxf", "AC1015\x01\x02\x03garbage", "DWG", 0},
        {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "rest", "binary DXF", 0},
        {"empty.dxf", "", "empty", 0},
        {"byte.dxf", "0", "ends inside a group", 0},
        {"noeof.dxf", good, "without EOF", 0},
        {"count.dxf", Entities("0\nLWPOLYLINE\n8\nA\n90\n3\n70\n0\n10\n0\n20\n0\n10\n1\n20\n0\n") + kEof,
         "claims 3 vertices and has 2", 0},
    };
    // The lines of the first five: the cut pair's code, the value lines.
    cases[0].line = 9;
    cases[1].line = 10;
    // Here the bad line is a code, the body's third, so 4 + 3 = 7.
    cases[2].line = 7;
    cases[3].line = 10;
    cases[4].line = 10;
    // The line named is that of the claimed count after code 90, not the end of the vertices.
    cases[5].line = 10;
    for (const Case& c : cases) {
        CAutoCadData d;
        // A good drawing read first: a failed read keeps none of it.
        ASSERT_TRUE(d.ReadFile(Write("first.dxf", good + kEof), "First")) << d.Error();
        ASSERT_EQ(d.GetNumLayers(), 1);
        const std::string path = Write(c.name, c.text);
        EXPECT_FALSE(d.ReadFile(path, "X")) << c.name;
        EXPECT_NE(d.Error().find(path), std::string::npos) << d.Error();
        EXPECT_NE(d.Error().find(c.words), std::string::npos) << c.name << ": " << d.Error();
        if (c.line > 0) EXPECT_NE(d.Error().find(", line " + std::to_string(c.line) + ":"), std::string::npos) << d.Error();
        EXPECT_EQ(d.GetNumLayers(), 0) << c.name;
        EXPECT_EQ(d.TotalPoints(), 0) << c.name;
    }
    // 16 deep is read.
    CAutoCadData d;
    ASSERT_TRUE(d.ReadBuffer(Blocks(nested16) + Entities(Insert("A", "C0", 0, 0)) + kEof, "ok.dxf", "")) << d.Error();
    ASSERT_EQ(d.GetLayer(d.FindLayer("A"))->GetNumEntities(), 1);
    // Fifteen of the blocks insert the next one 1 further along x, so the line starts at 15.
    EXPECT_NEAR(d.GetLayer(d.FindLayer("A"))->GetEntity(0)->GetPoint(0)->x, 15, 1e-12);
    // A missing file.
    EXPECT_FALSE(d.ReadFile((dir_ / "missing.dxf").string(), ""));
    EXPECT_NE(d.Error().find("missing.dxf"), std::string::npos);
}

TEST_F(DxfTest, MappingsThroughTheViewsConversions) {
    CAutoCadData d;
    ASSERT_TRUE(d.ReadBuffer(Entities(Line("A", 0, 0, 304.8, 609.6)) + kEof, "m.dxf", "M")) << d.Error();
    // 304.8 drawing units make one foot, so x 304.8 maps to 1 + 10 = 11 and y 609.6 to 2 - 5 = -3.
    d.SetScaleFactor(304.8);  // millimetres
    d.SetOriginX(10);
    d.SetOriginY(-5);
    d.SetAzimuth(30);  // kept, not applied
    // (the placement is held in floats)
    EXPECT_NEAR(d.AcadXToBldgModel(304.8), 11, 1e-6);
    EXPECT_NEAR(d.AcadYToBldgModel(609.6), -3, 1e-6);
    // Without the view's conversions the window is the plan.
    EXPECT_NEAR(d.AcadXToWnd(304.8), 11, 1e-6);
    // A view 4 pixels a foot, its left edge at plan x 0, its top at plan y 20.
    d.SetDiagXToWndFunction([](double x) { return 4 * x; });
    d.SetDiagYToWndFunction([](double y) { return (20 - y) * 4; });
    d.SetWndXToDiagFunction([](double x) { return x / 4; });
    d.SetWndYToDiagFunction([](double y) { return 20 - y / 4; });
    // Plan x 11 gives 4 * 11 = 44 and plan y -3 gives (20 + 3) * 4 = 92.
    EXPECT_NEAR(d.AcadXToWnd(304.8), 44, 1e-5);
    EXPECT_NEAR(d.AcadYToWnd(609.6), 92, 1e-5);
    // The way back is 44 / 4 = 11, less the origin 10, times 304.8. An error in feet grows by the
    // same factor, hence the wider tolerance.
    EXPECT_NEAR(d.WndXToAcad(44), 304.8, 1e-4);
    EXPECT_NEAR(d.WndYToAcad(92), 609.6, 1e-4);
    Zq3DPoint p;
    p.x = 304.8, p.y = 609.6;
    // The vertex is at window (44, 92), 2 off in x and in y. Its straight distance of 2.83 is over
    // the range, so the axes are tested separately.
    EXPECT_TRUE(d.VertexWithinRange(p, 46, 90, 2));
    EXPECT_FALSE(d.VertexWithinRange(p, 47, 92, 2));
    d.SetScaleFactor(0);  // a scale of 0 counts as 1
    EXPECT_DOUBLE_EQ(d.AcadXToBldgModel(2), 12);
    d.ClearAcadData();
    EXPECT_EQ(d.GetNumLayers(), 0);
    EXPECT_DOUBLE_EQ(d.GetOriginX(), 10) << "the placement stays";
}

TEST_F(DxfTest, EntityLogBesideTheDrawing) {
    const std::string text = Tables(Layer("Walls") + Layer("Notes")) +
                             Entities(Line("Walls", 0, 0, 1, 0) + Line("Walls", 1, 0, 1, 1) +
                                      "0\nTEXT\n8\nNotes\n10\n1\n20\n1\n30\n0\n40\n1\n1\nA\n") +
                             kEof;
    CAutoCadData d;
    ASSERT_TRUE(d.ReadFile(Write("office plan.v2.dxf", text), "P", 1)) << d.Error();
    // Only the last extension is dropped: the blank and the inner ".v2" stay in the log's name.
    // Binary reading keeps the \r\n pairs for the comparison.
    std::ifstream in(dir_ / "office plan.v2 - Entity Log.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream s;
    s << in.rdbuf();
    const std::string log = s.str();
    EXPECT_NE(log.find("Layer \"Walls\" (visible): 2 entities\r\n    LINE: 2\r\n"), std::string::npos) << log;
    // A type that is not drawn is still listed under its layer, though the entity count stays 0.
    EXPECT_NE(log.find("Layer \"Notes\" (visible): 0 entities\r\n    TEXT (not drawn): 1\r\n"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir_ / "plan - Entity Log.txt"));
}

}  // namespace
