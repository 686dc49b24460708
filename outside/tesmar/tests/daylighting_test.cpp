// Daylighting defaults of a space, against areas worked by hand: a 30 x 20
// ft space, 10 ft high, its south wall along x from the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "kelvoparse/geometry.h"
#include "tesmar/tesmar.h"

namespace {

std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

// The space with the given windows and walls (input-language text).
std::string Room(const std::string& surfaces, const std::string& spaceExtra = "") {
    return "INPUT Vetra INPUT-UNITS ENGLISH ..\n"
           "\"Quick\" = CONSTRUCTION TYPE = U-VALUE U-VALUE = 0.1 ..\n"
           "\"Clear\" = GLASS-TYPE SHADING-COEF = 1 ..\n"
           "\"F1\" = FLOOR X = 0 Y = 0 Z = 0 AZIMUTH = 0 FLOOR-HEIGHT = 12 ..\n"
           "\"Room\" = SPACE SHAPE = BOX WIDTH = 30 DEPTH = 20 HEIGHT = 10 ZONE-TYPE = CONDITIONED " +
           spaceExtra + " ..\n" + surfaces + "END ..\n";
}
const std::string kSouth = "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n";
std::string Window(const std::string& name, double x, double y, double w, double h) {
    char b[256];
    std::snprintf(b, sizeof b, "\"%s\" = WINDOW GLASS-TYPE = \"Clear\" X = %g Y = %g WIDTH = %g HEIGHT = %g ..\n", name.c_str(), x, y, w, h);
    return b;
}

class Daylighting : public ::testing::Test {
protected:
    void Open(const std::string& text) {
        const auto dir = std::filesystem::temp_directory_path() / ("tesmar-daylight-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "room.inp", std::ios::binary) << text;
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", (dir / "room.inp").string(), o, &r);
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(m);
        model = m.get();
        cindrel::InstallModel(std::move(m));
        kelvoparse::RecalculateGeometryRecords(*model);
        room = model->NameToReference("Room");
        ASSERT_GT(room, 0);
    }
    void TearDown() override { cindrel::InstallModel(nullptr); }
    double Run() { return CKelvoBaseClass::CalcDaylighting(room, 0, 1, -1, 1, 1, 5, 1, nullptr, nullptr, x, y, kinds); }
    float Value(const char* keyword, int element = 0) const {
        return model->Get(room, model->KeywordIndex(model->CommandOfReference(room), keyword, model->ComponentSet(room)), element).number;
    }
    cindrel::Model* model = nullptr;
    int room = 0;
    std::vector<float> x, y;
    std::vector<int> kinds;
};

TEST_F(Daylighting, OneWindowLightsItsWidthAndTwoFeetEachSideAsDeepAsItsHead) {
    // The window from x 10 to 20, sill 3 ft, head 8 ft: 14 ft x 8 ft.
    Open(Room(kSouth + Window("W", 10, 3, 10, 5)));
    EXPECT_NEAR(Run(), 112.0, 1e-6);
    ASSERT_EQ(kinds, (std::vector<int>{0, -1, -1, -1}));
    const float wantX[4] = {8, 22, 22, 8}, wantY[4] = {0, 0, 8, 8};
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(x[static_cast<std::size_t>(v)], wantX[v], 1e-4) << v;
        EXPECT_NEAR(y[static_cast<std::size_t>(v)], wantY[v], 1e-4) << v;
    }
    // The reference point: the middle of the area, two thirds in, 2.5 ft up;
    // 112 of 600 ft2 daylit.
    const cindrel::Value day = model->Get(room, model->KeywordIndex(model->CommandOfReference(room), "DAYLIGHTING"), 0);
    EXPECT_EQ(model->tables().symbol(day.word).value, 1);
    EXPECT_NEAR(Value("LIGHT-REF-POINT1", 0), 15.0f, 1e-4);
    EXPECT_NEAR(Value("LIGHT-REF-POINT1", 1), 16.0f / 3, 1e-4);
    EXPECT_NEAR(Value("LIGHT-REF-POINT1", 2), 2.5f, 1e-4);
    EXPECT_NEAR(Value("ZONE-FRACTION1"), 112.0f / 600, 1e-6);
}

TEST_F(Daylighting, AreasAreClippedToTheWallAndTheirOverlapCountsOnce) {
    const struct {
        const char* what;
        std::string windows;
        double area;
        float pointX;
    } cases[] = {
        // From x 1: the area would start at -1, the wall at 0: 13 x 8.
        {"by the corner", Window("W", 1, 3, 10, 5), 104, 6.5f},
        // x 0-10 and 7-19 overlap by 3 ft: 19 x 8; the larger is the second.
        {"two windows", Window("A", 2, 3, 6, 5) + Window("B", 9, 3, 8, 5), 152, 13.0f},
        // A head 26 ft above the floor would light 26 ft deep: the room is 20 deep.
        {"deep", Window("T", 10, 14, 10, 12), 14 * 20, 15.0f},
    };
    for (const auto& c : cases) {
        Open(Room(kSouth + c.windows));
        EXPECT_NEAR(Run(), c.area, 1e-6) << c.what;
        EXPECT_NEAR(Value("LIGHT-REF-POINT1", 0), c.pointX, 1e-4) << c.what;
        cindrel::InstallModel(nullptr);
    }
}

TEST_F(Daylighting, ASkylightLightsItsFootprintGrownBySevenTenthsOfTheHeight) {
    // A 4 x 4 ft skylight at (13, 8) of the roof: 13-17 x 8-12, grown by 7 ft
    // each side: 6-24 x 1-19, 18 x 18 = 324 ft2.
    Open(Room("\"Top\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n" + Window("Sky", 13, 8, 4, 4)));
    EXPECT_NEAR(Run(), 324.0, 1e-6);
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0], 2);
    EXPECT_NEAR(Value("LIGHT-REF-POINT1", 0), 15.0f, 1e-4);
    EXPECT_NEAR(Value("LIGHT-REF-POINT1", 1), 10.0f, 1e-4);
}

TEST_F(Daylighting, ASpaceWithoutWindowsOrWithoutGeometryFails) {
    Open(Room(kSouth));
    EXPECT_EQ(Run(), -2);
    EXPECT_TRUE(kinds.empty());
    cindrel::InstallModel(nullptr);
    Open("INPUT Vetra INPUT-UNITS ENGLISH ..\n\"F1\" = FLOOR FLOOR-HEIGHT = 10 ..\n\"Room\" = SPACE SHAPE = NO-SHAPE AREA = 100 HEIGHT = 10 ..\nEND ..\n");
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(CKelvoBaseClass::CalcDaylighting(999999, 0, 1, -1, 1, 1, 5, 1, nullptr, nullptr, x, y, kinds), -1);
}

// Measure-analysis daylighting by mode: side (2), top (3), both (4) on a
// room with the 10 x 5 ft south window (112 ft2 by hand) and the 4 x 4 ft
// skylight (324 ft2); their union: the skylight's 6-24 x 1-19 and the
// window's 8-22 x 0-8 overlap in 8-22 x 1-8 (98 ft2): 324 + 112 - 98 = 338.
TEST_F(Daylighting, InstallByModeTakesOnlyThatKindOfWindowAndStoresTheControls) {
    const std::string both = kSouth + Window("W", 10, 3, 10, 5) +
                             "\"Top\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n" + Window("Sky", 13, 8, 4, 4);
    const struct {
        int mode;
        std::string surfaces;
        double area;
        bool daylit;
    } cases[] = {
        {2, both, 112, true},
        {3, both, 324, true},
        {4, both, 338, true},
        // No window of the mode's kind: nothing stored, an area of 0.
        {3, kSouth + Window("W", 10, 3, 10, 5), 0, false},
        {2, "\"Top\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n" + Window("Sky", 13, 8, 4, 4), 0, false},
    };
    for (const auto& c : cases) {
        Open(Room(c.surfaces));
        const double area =
            CKelvoBaseClass::InstallDEERDaylighting_Space(room, c.mode, 2, 2, 40, 0.25f, 0.15f, 1, 5, x, y, kinds);
        EXPECT_NEAR(area, c.area, 1e-6) << c.mode;
        const int command = model->CommandOfReference(room), set = model->ComponentSet(room);
        const cindrel::Value day = model->Get(room, model->KeywordIndex(command, "DAYLIGHTING", set), 0);
        // The symbol's code in its list (0 for none): DAYLIGHT-CONTROL STEPPED 2,
        // LIGHTING-CONTROL-METHOD Switch:2Level+Off 3.
        const auto symbolCode = [&](const char* keyword) {
            const cindrel::Value v = model->Get(room, model->KeywordIndex(command, keyword, set), 0);
            return v.status != 0 && v.word > 0 ? model->tables().symbol(v.word).value : 0;
        };
        if (c.daylit) {
            EXPECT_EQ(model->tables().symbol(day.word).value, 1) << c.mode;
            EXPECT_NEAR(Value("ZONE-FRACTION1"), c.area / 600, 1e-6);
            EXPECT_EQ(symbolCode("LTG-CTRL-TYPE1"), 2);
            EXPECT_EQ(symbolCode("LTG-CTRL-METHOD1"), 3);
            EXPECT_FLOAT_EQ(Value("LIGHT-SET-POINT1"), 40);
            EXPECT_FLOAT_EQ(Value("LIGHT-CTRL-STEPS"), 2);
            EXPECT_FLOAT_EQ(Value("MIN-POWER-FRAC"), 0.25f);
            EXPECT_FLOAT_EQ(Value("MIN-LIGHT-FRAC"), 0.15f);
        } else {
            // The dictionary's defaults stand (DAYLIGHTING NO, status below 5).
            EXPECT_NE(day.word > 0 ? model->tables().symbol(day.word).value : 0, 1) << c.mode;
            EXPECT_LT(day.status, 5) << c.mode;
            EXPECT_LT(model->Get(room, model->KeywordIndex(command, "LTG-CTRL-TYPE1", set), 0).status, 5) << c.mode;
        }
        cindrel::InstallModel(nullptr);
    }
    Open(Room(both));
    EXPECT_EQ(CKelvoBaseClass::InstallDEERDaylighting_Space(room, 1, 1, 1, 50, 0.3f, 0.2f, 1, 5, x, y, kinds), -3);
    EXPECT_EQ(CKelvoBaseClass::InstallDEERDaylighting_Space(room, 5, 1, 1, 50, 0.3f, 0.2f, 1, 5, x, y, kinds), -3);
}

TEST(UnionArea, OverlappingAndTurnedPolygonsWorkedByHand) {
    using Poly = std::vector<std::pair<double, double>>;
    const Poly a = {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, b = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    // Two 4 x 4 squares sharing a 2 x 2 corner: 16 + 16 - 4.
    EXPECT_NEAR(CKelvoBaseClass::UnionArea({a, b}), 28, 1e-9);
    // A square and its copy turned 45 degrees about the centre: the square
    // and four corners of the turned one standing out by r - 2 (r = 2 sqrt2,
    // half its diagonal), each a right triangle of area (r - 2)^2.
    const double r = 2 * std::sqrt(2.0);
    const Poly d = {{2, 2 - r}, {2 + r, 2}, {2, 2 + r}, {2 - r, 2}};
    EXPECT_NEAR(CKelvoBaseClass::UnionArea({a, d}), 16 + 4 * (r - 2) * (r - 2), 1e-9);
    EXPECT_NEAR(CKelvoBaseClass::UnionArea({a, a}), 16, 1e-9);
    EXPECT_NEAR(CKelvoBaseClass::UnionArea({}), 0, 1e-12);
}

}  // namespace
