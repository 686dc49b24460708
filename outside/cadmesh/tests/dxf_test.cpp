// The DXF reader on drawings written here by hand from the group-code rules
// (code line, value line; 0 starts an object, 2 names a section or layer,
// 8 the layer, 10/20 and 11/21 coordinates, 90 the vertex count, 70 flags).
#include "cadmesh/autocad_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kPlan =
    "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWalls\n70\n0\n0\nLAYER\n2\nDoors\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nWalls\n10\n0.0\n20\n0.0\n11\n30.0\n21\n0.0\n"
    "0\nLWPOLYLINE\n8\nWalls\n90\n3\n70\n1\n10\n0\n20\n0\n10\n30\n20\n0\n10\n30\n20\n20\n"
    "0\nPOLYLINE\n8\nDoors\n66\n1\n10\n0\n20\n0\n"
    "0\nVERTEX\n8\nDoors\n10\n1.5\n20\n2.5\n0\nVERTEX\n8\nDoors\n10\n4\n20\n2.5\n0\nSEQEND\n"
    "0\nCIRCLE\n8\nWalls\n10\n5\n20\n5\n40\n1\n"
    "0\nENDSEC\n0\nEOF\n";

class DxfTest : public ::testing::Test {
public:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / ("dxf-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(DxfTest, ReadsLayersLinesAndPolylines) {
    CAutoCadData d;
    ASSERT_TRUE(d.ReadFile(Write("plan.dxf", kPlan), "Plan")) << d.Error();
    EXPECT_EQ(d.Layers(), (std::vector<std::string>{"Walls", "Doors"}));
    ASSERT_EQ(d.Entities().size(), 3u);
    const auto& line = d.Entities()[0];
    EXPECT_EQ(line.layer, "Walls");
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_DOUBLE_EQ(line.points[1].x, 30);
    const auto& lw = d.Entities()[1];
    EXPECT_TRUE(lw.closed);
    ASSERT_EQ(lw.points.size(), 3u);
    EXPECT_DOUBLE_EQ(lw.points[2].y, 20);
    const auto& poly = d.Entities()[2];
    EXPECT_EQ(poly.layer, "Doors");
    ASSERT_EQ(poly.points.size(), 2u);
    EXPECT_DOUBLE_EQ(poly.points[0].x, 1.5);
    EXPECT_DOUBLE_EQ(poly.points[1].y, 2.5);
    EXPECT_EQ(d.GetPathFileName(), (dir_ / "plan.dxf").string());
}

TEST_F(DxfTest, RefusesDamagedDrawingsAndDwg) {
    const std::string plan = kPlan;
    struct Row {
        const char* what;
        std::string text;
    };
    const Row rows[] = {
        {"truncated", plan.substr(0, plan.size() / 2)},
        {"no EOF", plan.substr(0, plan.rfind("0\nEOF"))},
        {"code without value", "0\nSECTION\n2\nENTITIES\n0"},
        {"bad code", "0\nSECTION\n2\nENTITIES\nxx\nLINE\n0\nENDSEC\n0\nEOF\n"},
        {"bad number", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.2.3\n0\nENDSEC\n0\nEOF\n"},
        {"count above vertices",
         "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n4\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n"},
        {"vertices above count",
         "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n1\n10\n0\n20\n0\n10\n1\n20\n1\n0\nENDSEC\n0\nEOF\n"},
        {"huge count", "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n99999999999\n0\nENDSEC\n0\nEOF\n"},
        {"no SEQEND", "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n1\n20\n1\n0\nENDSEC\n0\nEOF\n"},
        {"vertex alone", "0\nSECTION\n2\nENTITIES\n0\nVERTEX\n10\n1\n0\nENDSEC\n0\nEOF\n"},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\x01\x02", 24)},
        {"empty", ""},
    };
    int n = 0;
    for (const Row& r : rows) {
        CAutoCadData d;
        const std::string name = "bad" + std::to_string(n++) + ".dxf";
        EXPECT_FALSE(d.ReadFile(Write(name, r.text), "Plan")) << r.what;
        EXPECT_NE(d.Error().find(name), std::string::npos) << r.what << ": " << d.Error();
        EXPECT_TRUE(d.Entities().empty()) << r.what;
    }
    CAutoCadData dwg;
    EXPECT_FALSE(dwg.ReadFile(Write("plan.DWG", "AC1032"), "Plan"));
    EXPECT_NE(dwg.Error().find("plan.DWG"), std::string::npos);
    CAutoCadData missing;
    EXPECT_FALSE(missing.ReadFile((dir_ / "none.dxf").string(), "Plan"));
    EXPECT_NE(missing.Error().find("none.dxf"), std::string::npos);
}

TEST(CadUnits, UnitsPerFoot) {
    EXPECT_DOUBLE_EQ(CadUnitsPerFoot(0), 12);
    EXPECT_DOUBLE_EQ(CadUnitsPerFoot(1), 1);
    EXPECT_DOUBLE_EQ(CadUnitsPerFoot(2), 30.48);
    EXPECT_DOUBLE_EQ(CadUnitsPerFoot(3), 0.3048);
    EXPECT_DOUBLE_EQ(CadUnitsPerFoot(4), 0);
}

}  // namespace
