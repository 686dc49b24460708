// The 3-D view's colours and light sets: the built-in tables and their INI
// overrides, the rows stored into the project's colour schemes (through the
// building database), the colours applied to the office's pieces, the light
// sets and the colour and lighting submenus. Expected values are the
// tables' own integers / 1000 and the palette entries.
#include <gtest/gtest.h>

#include <QMenu>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "document/command_geometry.h"
#include "document/facet_colors.h"
#include "document/zq2_doc.h"
#include "keyloom/keyloom.h"
#include "orlimo/definition.h"
#include "orlimo/orlimo.h"
#include "view3d/view_colors.h"
#include "office_model.h"

namespace {

using namespace view3d;
using shell::Rgb;

// Checks the colours and light sets in stages: the tables in memory, their storage as database
// objects, then what is read back and applied to pieces, a document and menus. The database, the
// building model and the default tables are shared by the whole process, so the fixtures set them
// up before a test and put them back after it. The second fixture fills the stored objects before
// any piece is coloured. Bin() gives the folder Orlimo.bin is opened from, the working directory
// when the variable is unset.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

// The tolerance absorbs float rounding and is far below one table step of 0.001.
void ExpectRgb(const Rgb& c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, 1e-6);
    EXPECT_NEAR(c.g, g, 1e-6);
    EXPECT_NEAR(c.b, b, 1e-6);
}

TEST(View3dColorTables, BuiltInValuesAreTheIniIntegersScaled) {
    const shell::ColorTables& t = shell::BuiltInColorTables();
    ExpectRgb(t.fillBlack[0], 0.090f, 0.180f, 0.169f);
    ExpectRgb(t.fillWhite[13], 0.698f, 0.486f, 0.0f);
    ExpectRgb(t.borderWhite[13], 0.859f, 0.749f, 0.212f);
    ExpectRgb(t.borderBlack[12], 0.078f, 0.549f, 0.780f);
    // Thicknesses are hundredths, not thousandths like the colours: 20 gives 0.2 and 5 gives 0.05.
    EXPECT_NEAR(t.thickness[4], 0.2, 1e-6);
    EXPECT_NEAR(t.thickness[0], 0.1, 1e-6);
    EXPECT_NEAR(t.thickness[18], 0.05, 1e-6);
    // Background 0 and 1 pick the black and white columns.
    ExpectRgb(t.Fill(0, 0), 0.090f, 0.180f, 0.169f);
    ExpectRgb(t.Fill(0, 1), 0.788f, 1.0f, 1.0f);
    ExpectRgb(t.Border(1, 1), 0.561f, 0.788f, 0.561f);
}

TEST(View3dColorTables, IniKeysOverrideAndMissingKeysKeepTheBuiltInValues) {
    // The default tables outlive a test, so it starts from the built-in values and resets them
    // again at the end.
    shell::ResetDefaultColorTables();
    // A key joins the table, the background letter, the kind and the channel: FillColorB4R is red
    // of kind 4's fill on black. 1000 becomes 1.0, the radius 35 becomes 0.35 and 5 becomes 0.005.
    std::map<std::string, int> ini = {{"FillColorB4R", 1000}, {"BorderThickness7", 35}, {"BorderColorW0G", 5}};
    std::map<std::string, int> defaultsAsked;
    // The reader notes the default it is offered for each key and returns it when the map has no
    // entry, as an INI lookup does.
    shell::ReadDefault3DViewSettings([&](const std::string& key, int d) {
        defaultsAsked[key] = d;
        const auto it = ini.find(key);
        return it == ini.end() ? d : it->second;
    });
    const shell::ColorTables& t = shell::DefaultColorTables();
    ExpectRgb(t.fillBlack[4], 1.0f, 0.600f, 0.580f);
    EXPECT_NEAR(t.thickness[7], 0.35, 1e-6);
    EXPECT_NEAR(t.borderWhite[0].g, 0.005, 1e-6);
    // The override named the black column, so the white column of the same kind keeps its red of
    // 0.639.
    ExpectRgb(t.fillWhite[4], 0.639f, 0.600f, 0.580f);
    // The default handed to the reader is the current value x 1000 (x 100
    // for radii), truncated.
    EXPECT_EQ(defaultsAsked["FillColorB0R"], 90);
    EXPECT_EQ(defaultsAsked["BorderThickness18"], 5);
    // Four colour tables of 3 channels and 20 kinds make 240 keys, and 20 radii bring them to 260.
    // The map holds distinct keys, so a key asked for twice in place of another would show here.
    EXPECT_EQ(defaultsAsked.size(), 4u * 3u * 20u + 20u);
    shell::ResetDefaultColorTables();
}

// Row 10 already has the last entry, and row 11 repeats it instead of wrapping round to blue.
TEST(View3dColorTables, PaletteRowsFromTenOnTakeTheLastEntry) {
    ExpectRgb(shell::PaletteColor(0), 0, 0, 1);
    ExpectRgb(shell::PaletteColor(6), 0.6f, 0, 0.8f);
    ExpectRgb(shell::PaletteColor(10), 0.4f, 0.2f, 0.2f);
    ExpectRgb(shell::PaletteColor(11), 0.4f, 0.2f, 0.2f);
}

// The building database with the shipped definition and the office's model.
class FacetColorStore : public ::testing::Test {
protected:
    // The database is opened before the office is loaded. A failed ASSERT here keeps the test body
    // from running, but TearDown() still runs.
    void SetUp() override {
        shell::ResetDefaultColorTables();
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1);
        ASSERT_TRUE(view3dtest::LoadOffice());
    }
    // Undoes the setup in full, so that the next test does not inherit this model, database or
    // changed tables.
    void TearDown() override {
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
        shell::ResetDefaultColorTables();
    }
    // Turns the command's name into its index and lists the components the loaded model has for
    // it; the office must be loaded first.
    static std::vector<std::string> Names(const char* command) {
        return shell::CommandComponentNames(KLOOMGetVetraCommandIndex(command, 0));
    }
    // The names are read from the model on each call, so storing again also refreshes the
    // construction and glass type rows.
    void Store(const shell::ColorTables& tables, const double lights[5]) {
        shell::StoreFacetColorSettings(tables, lights, Names("CONSTRUCTION"), Names("GLASS-TYPE"));
    }
    void StoreDefaults() {
        // Fractions of full intensity, stored as whole percentages: 1.0 becomes 100 and 0.4
        // becomes 40.
        const double lights[5] = {1.0, 0.4, 0.4, 0.4, 0.4};
        Store(shell::DefaultColorTables(), lights);
    }
    // Finds a scheme by what it colours, so the tests need not know its position. Type 0 is opaque
    // surfaces with options 0 (surface type) and 1 (construction); type 1 is windows with options
    // 10 (window element) and 11 (glass type).
    static int Object(int type, int option) { return shell::FindFacetColorObject(type, option); }
    // The twelve ids run red, green, blue through the fill on black, the frame on black, the fill
    // on white and the frame on white, so 4 is the frame's green on black. Adding a row number to
    // an id addresses that row's value.
    static long Color(int i) { return shell::GetFacetColorIds().colors[i]; }
};

TEST_F(FacetColorStore, TheFourSchemesAndThreeLightSetsAreMadeOnce) {
    // Four schemes and three light sets make 7. The second call finds them all present and must
    // add none.
    EXPECT_EQ(shell::CreateMissingFacetColorObjects(), 7);
    EXPECT_EQ(shell::CreateMissingFacetColorObjects(), 0);
    EXPECT_EQ(shell::FacetColorObjectCount(), 4);
    EXPECT_EQ(shell::LightSetObjectCount(), 3);
    int type = -1;
    ASSERT_TRUE(shell::ReadLightSetType(0, type));
    EXPECT_EQ(type, 0) << "the read-only set is the first object";
    EXPECT_EQ(shell::LightSetText(0), "Default");
    EXPECT_EQ(shell::FacetTypeText(Object(1, 11)), "Windows");
    EXPECT_EQ(shell::ColorOptionText(Object(1, 11)), "Glass Type");
    EXPECT_EQ(shell::ColorOptionText(Object(0, 1)), "Construction");
}

TEST_F(FacetColorStore, RowsOfEverySchemeFromTheTablesAndTheProject) {
    shell::CreateMissingFacetColorObjects();
    StoreDefaults();
    const int surfaces = Object(0, 0);
    ASSERT_GE(surfaces, 0);
    ASSERT_EQ(shell::ReadRowCount(surfaces), 8);
    const char* labels[8] = {"Exterior Walls",  "Interior Walls",  "Roofs",    "Underground Walls",
                             "Exterior Floors", "Interior Floors", "Ceilings", "Underground Floors"};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(shell::ReadRowLabel(surfaces, r), labels[r]);
    Rgb fill, frame;
    // The row number is not the kind: row 2 holds roofs, whose colours come from entry 7 of the
    // tables.
    ASSERT_TRUE(shell::ReadRowColors(surfaces, 2, 0, fill, frame));  // roofs, kind 7
    ExpectRgb(fill, 0.310f, 0.251f, 0.220f);
    ExpectRgb(frame, 0.612f, 0.529f, 0.451f);
    ASSERT_TRUE(shell::ReadRowColors(surfaces, 3, 1, fill, frame));  // underground walls on white
    ExpectRgb(fill, 0.471f, 0.471f, 0.0f);
    ExpectRgb(frame, 0.671f, 0.671f, 0.0f);
    // The office's constructions and its glass type, palette coloured.
    const int byConstruction = Object(0, 1);
    ASSERT_EQ(shell::ReadRowCount(byConstruction), 3);
    EXPECT_EQ(shell::ReadRowLabel(byConstruction, 0), "Wall");
    EXPECT_EQ(shell::ReadRowLabel(byConstruction, 1), "Roof");
    EXPECT_EQ(shell::ReadRowLabel(byConstruction, 2), "Slab");
    // Row 1 takes palette entry 1, cyan, for both fill and frame; unlike the surface rows, it does
    // not come from the tables.
    ASSERT_TRUE(shell::ReadRowColors(byConstruction, 1, 1, fill, frame));
    ExpectRgb(fill, 0, 1, 1);
    ExpectRgb(frame, 0, 1, 1);
    ASSERT_EQ(shell::ReadRowCount(Object(1, 10)), 3);
    EXPECT_EQ(shell::ReadRowLabel(Object(1, 10), 1), "Window Overhangs");
    // Row 0 of the window elements is the window itself, with the black-background fill of kind
    // 12.
    ASSERT_TRUE(shell::ReadRowColors(Object(1, 10), 0, 0, fill, frame));
    ExpectRgb(fill, 0.200f, 0.741f, 1.0f);
    ASSERT_EQ(shell::ReadRowCount(Object(1, 11)), 1);
    EXPECT_EQ(shell::ReadRowLabel(Object(1, 11), 0), "Glass");
    // Counts and labels carry status 1.
    EXPECT_EQ(ZIV_GetBDDataStatus(shell::GetFacetColorIds().numGridRows, 0, surfaces), 1);
    EXPECT_EQ(ZIV_GetBDDataStatus(shell::GetFacetColorIds().gridRowLabel, 0, surfaces), 1);
}

TEST_F(FacetColorStore, TwelveConstructionsGiveTwelveRowsTheLastTwoOfTheLastPaletteEntry) {
    shell::CreateMissingFacetColorObjects();
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("C" + std::to_string(i));
    const double lights[5] = {1, 0.4, 0.4, 0.4, 0.4};
    // The names are passed by hand because the office has just three constructions, too few to run
    // past the palette's end.
    shell::StoreFacetColorSettings(shell::DefaultColorTables(), lights, names, {});
    const int o = Object(0, 1);
    ASSERT_EQ(shell::ReadRowCount(o), 12);
    Rgb fill, frame;
    for (int r : {10, 11}) {
        ASSERT_TRUE(shell::ReadRowColors(o, r, 0, fill, frame));
        ExpectRgb(fill, 0.4f, 0.2f, 0.2f);
        ExpectRgb(frame, 0.4f, 0.2f, 0.2f);
    }
    // An empty glass type list gives a scheme with no rows, not a missing scheme.
    EXPECT_EQ(shell::ReadRowCount(Object(1, 11)), 0);
}

TEST_F(FacetColorStore, UserColoursSurviveReloadsAndUntouchedRowsFollowTheIni) {
    shell::CreateMissingFacetColorObjects();
    StoreDefaults();
    const int o = Object(0, 0);
    // The user's interior-wall fill red (row 1), status 7.
    const float mine = 0.5f;
    // The id plus 1 addresses row 1, and just its red value gets status 7.
    ASSERT_EQ(ZIV_SetBDData(Color(0) + 1, orlimo::kReal, &mine, 0, o, 7), 0);
    // The edition's INI now makes exterior walls' and interior walls' fills red 1.0.
    shell::ReadDefault3DViewSettings([](const std::string& key, int d) {
        return key == "FillColorB4R" || key == "FillColorB5R" ? 1000 : d;
    });
    // The changed tables reach the database only through a second store, and this is where the
    // user's value could be lost.
    StoreDefaults();
    Rgb fill, frame;
    ASSERT_TRUE(shell::ReadRowColors(o, 0, 0, fill, frame));
    EXPECT_FLOAT_EQ(fill.r, 1.0f) << "an untouched row follows the INI";
    ASSERT_TRUE(shell::ReadRowColors(o, 1, 0, fill, frame));
    EXPECT_FLOAT_EQ(fill.r, 0.5f) << "the user's colour survives";
    // The store must leave the status at 7 as well, or the following store would take the colour
    // for its own and replace it.
    EXPECT_EQ(ZIV_GetBDDataStatus(Color(0) + 1, 0, o), 7);
}

TEST_F(FacetColorStore, LightSetsTakeTheLightsTruncatedUnlessTheUserSetThem) {
    shell::CreateMissingFacetColorObjects();
    const long ambient = shell::GetFacetColorIds().ambientLight;
    const int mine = 70;
    // Written before the store, so the store meets a user's value in set 1 while set 0 has none.
    ASSERT_EQ(ZIV_SetBDData(ambient + 1, orlimo::kInteger, &mine, 0, 1, 7), 0);  // set 1's top light
    const double lights[5] = {0.999, 0.29, 0.405, 0.4, 0.0};
    Store(shell::DefaultColorTables(), lights);
    int p[5];
    ASSERT_TRUE(shell::ReadLightSetIntensities(0, p));
    // 0.999 gives 99, where rounding would give 100.
    EXPECT_EQ(p[0], 99);
    // In double arithmetic 0.29 x 100 comes out just below 29, so plainly truncating that product
    // would give 28 and fail here.
    EXPECT_EQ(p[1], 29);
    EXPECT_EQ(p[2], 40);
    EXPECT_EQ(p[3], 40);
    EXPECT_EQ(p[4], 0);
    ASSERT_TRUE(shell::ReadLightSetIntensities(1, p));
    // The store offered 29 for this light, but the user's 70 stays.
    EXPECT_EQ(p[1], 70);
    // Protection goes value by value: the first light of the same set was written by the store and
    // has status 1.
    EXPECT_EQ(ZIV_GetBDDataStatus(ambient, 0, 1), 1);
}

TEST_F(FacetColorStore, AProjectSavedBeforeTheRetypingReadsBack) {
    // The classes as they were: single integer colours, one light set with
    // a real intensity.
    namespace fs = std::filesystem;
    // SetUp() opened the database with the shipped definition; it is closed so that the old
    // classes can be installed instead.
    ZIV_CloseOrlimo();
    std::string now;
    {
        std::ifstream in(std::string(ORLIMO_CLASSES_FILE));
        now.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string before = now;
    // The cut runs from FacetColor up to the start of Qz_Vis, so the replacement text has to
    // supply both FacetColor and Light3D.
    const auto from = before.find("class FacetColor 19");
    const auto to = before.find("class Qz_Vis 21");
    ASSERT_NE(from, std::string::npos);
    std::string old = "class FacetColor 19\n    1 FacetType integer\n    2 ColorOption integer\n"
                      "    3 ColorScheme symbol symbols=\"0:Black background|1:White background\"\n"
                      "    4 NumGridRows integer\n    5 GridRowLabel text[20]\n";
    const char* names[12] = {"FacetBlkR", "FacetBlkG", "FacetBlkB", "FrameBlkR", "FrameBlkG", "FrameBlkB",
                             "FacetWhtR", "FacetWhtG", "FacetWhtB", "FrameWhtR", "FrameWhtG", "FrameWhtB"};
    // The colours are numbered after the five properties above: i = 0 writes 6 for FacetBlkR and i
    // = 11 writes 17 for FrameWhtB, leaving 18 for DisplayLegend.
    for (int i = 0; i < 12; ++i) old += "   " + std::to_string(6 + i) + " " + names[i] + " integer\n";
    old += "   18 DisplayLegend integer\nend\n\nclass Light3D 20 max=1\n    1 Type integer\n    2 AmbientLight real\nend\n\n";
    before.replace(from, to - from, old);
    // Parses and finishes a definition, then opens the database with it. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    auto init = [](const std::string& source) {
        orlimo::Definition def;
        std::string error;
        EXPECT_TRUE(def.parseSource(source, "10-classes.odl", error)) << error;
        EXPECT_TRUE(def.finish(error)) << error;
        return orlimo::InitFromDefinition(def);
    };
    const fs::path dir = fs::path(testing::TempDir()) / "facet-retyped";
    // A run that stopped at a failed ASSERT never reached the cleanup at the end, so its folder
    // may still be there.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "old.zq2").string();
    ASSERT_EQ(init(before), 1);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("FacetColor"), "Scheme"), nullptr);
    const int zero = 0, three = 3, one = 1;
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("FacetColor:FacetType"), 0, &zero), 0);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("FacetColor:ColorOption"), 0, &zero), 0);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("FacetColor:NumGridRows"), 0, &three), 0);
    // The old property is an integer, so the red is stored as a whole 1 and has to come back as
    // the real 1.0.
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("FacetColor:FacetBlkR"), 0, &one), 0);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Light3D"), "Lights"), nullptr);
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Light3D:Type"), 0, &one), 0);
    const float sixty = 60;
    // The second argument changes with the value's type: 1 for this float, 0 for the integers
    // above.
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Light3D:AmbientLight"), 1, &sixty), 0);
    ASSERT_EQ(ZIV_WriteProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    // The old database must be gone before the current classes are installed; from here on the
    // data exists only in the file.
    ZIV_CloseOrlimo();

    ASSERT_EQ(init(now), 1);
    ASSERT_EQ(ZIV_ReadProjectFile(file.c_str(), 1), 1) << ZIV_GetLastError();
    int type = -1, option = -1;
    ASSERT_TRUE(shell::ReadFacetTypeAndOption(0, type, option));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(option, 0);
    EXPECT_EQ(shell::FacetTypeText(0), "Opaque Surfaces");
    EXPECT_EQ(shell::ReadRowCount(0), 3);
    float red = 0;
    // Read as a float through the current id of the first colour, which shows that the old single
    // value landed in row 0.
    EXPECT_TRUE(ZIV_SetDataFloat(Color(0), &red, 0, 0, 0));
    EXPECT_FLOAT_EQ(red, 1.0f);
    ASSERT_TRUE(shell::ReadLightSetType(0, type));
    EXPECT_EQ(type, 1);
    // The old single real intensity, a whole number, reads into the first of
    // the five integers as the user's value; the store keeps it.
    const long ambient = shell::GetFacetColorIds().ambientLight;
    EXPECT_EQ(ZIV_GetBDDataStatus(ambient, 0, 0), 7);
    // The missing schemes and sets are made beside those kept.
    EXPECT_EQ(shell::CreateMissingFacetColorObjects(), 3 + 2);
    const double lights[5] = {1, 0.4, 0.4, 0.4, 0.4};
    shell::StoreFacetColorSettings(shell::DefaultColorTables(), lights, {}, {});
    int p[5];
    ASSERT_TRUE(shell::ReadLightSetIntensities(0, p));
    // The store was given 1.0 for this light, so 100 here would mean the user's 60 had been
    // overwritten.
    EXPECT_EQ(p[0], 60);
    // The row count is not held back in the same way: the 3 from the file becomes the 8 surface
    // types.
    EXPECT_EQ(shell::ReadRowCount(0), 8);
    fs::remove_all(dir);
}

// --- applying -----------------------------------------------------------------

class FacetColorApply : public FacetColorStore {
protected:
    // The order matters: the base opens the database and the model, the objects are created, and
    // only then can the store fill their rows. The pieces are gathered last, from the loaded
    // office.
    void SetUp() override {
        FacetColorStore::SetUp();
        shell::CreateMissingFacetColorObjects();
        StoreDefaults();
        for (int kind = 0; kind < 20; ++kind) {
            std::vector<std::int32_t> refs;
            std::vector<const std::int32_t*> records;
            std::vector<unsigned> flags;
            const int n = shell::CollectCommandGeometry(kind, refs, records, flags, true);
            // A piece is kept as its kind and model reference, which is what the colouring needs
            // to find its row.
            for (int i = 0; i < n; ++i) pieces.push_back({kind, refs[i]});
        }
        // The tests loop over the pieces, and with an empty list those loops would check nothing
        // and pass.
        ASSERT_FALSE(pieces.empty());
    }
    // Gives each piece its default colour first, so a piece that no row matches keeps it. The
    // colours run parallel to the pieces. The 55 is the shade factor in percent.
    std::vector<PieceColor> Apply(const FacetState& s, int background) {
        std::vector<PieceColor> colors(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) colors[i] = DefaultPieceColor(pieces[i].kind, background);
        ApplyFacetColors(s, background, pieces, colors, 55, ModelPieceKeyName, ModelParentPiece);
        return colors;
    }
    std::string Name(int reference) const { return cindrel::CurrentModel()->Name(reference); }
    std::vector<PieceRef> pieces;
};

TEST_F(FacetColorApply, TheInitialStateListsBothFacetTypesWithTheirFirstOptions) {
    const FacetState s = InitialFacetState();
    ASSERT_EQ(s.types, (std::vector<int>{0, 1}));
    // The options run parallel to the types: 0 is the surface type for opaque surfaces, 10 the
    // window element for windows.
    EXPECT_EQ(s.options, (std::vector<int>{0, 10}));
    EXPECT_EQ(s.legendShown, (std::vector<bool>{true, true}));
    EXPECT_EQ(s.lightSet, 0);
    EXPECT_EQ(s.axisMode, 0);
}

TEST_F(FacetColorApply, BySurfaceTypeEachKindTakesItsRow) {
    const int o = Object(0, 0);
    const float v[3] = {0.25f, 0.5f, 0.75f};
    // Row 2 is roofs, and k runs through the three fill channels on black. The frame is left
    // alone, so below it still has its table colour.
    for (int k = 0; k < 3; ++k) ZIV_SetBDData(Color(k) + 2, orlimo::kReal, &v[k], 0, o, 7);  // roofs' fill
    const std::vector<PieceColor> c = Apply(InitialFacetState(), 0);
    int roofs = 0, walls = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind == 7) {
            ++roofs;
            ExpectRgb(c[i].fill, 0.25f, 0.5f, 0.75f);
            ExpectRgb(c[i].frame, 0.612f, 0.529f, 0.451f);
        } else if (pieces[i].kind == 4) {
            ++walls;
            ExpectRgb(c[i].fill, 0.639f, 0.600f, 0.580f);
        } else if (pieces[i].kind == 12) {
            ExpectRgb(c[i].fill, 0.200f, 0.741f, 1.0f);
        }
    }
    // The counts prove that the loop met these kinds; without them a missing kind would pass
    // unnoticed.
    EXPECT_EQ(roofs, 5);
    EXPECT_EQ(walls, 8);
    // On white the white columns.
    const std::vector<PieceColor> w = Apply(InitialFacetState(), 1);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kind == 0) ExpectRgb(w[i].fill, 0.788f, 1.0f, 1.0f);
}

TEST_F(FacetColorApply, ByConstructionWallsAndRoofsTakeTheirConstructionsRow) {
    FacetState s = InitialFacetState();
    // Switches opaque surfaces from surface type to construction; windows keep their first option.
    s.options[0] = 1;
    const std::vector<PieceColor> c = Apply(s, 0);
    int walls = 0, roofs = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(Name(pieces[i].reference));
        if (pieces[i].kind == 4) {
            ++walls;
            // The colour follows the name of the piece's construction, so walls take row 0's
            // palette blue whatever their surface row holds.
            ExpectRgb(c[i].fill, 0, 0, 1);  // "Wall", row 0
        } else if (pieces[i].kind == 7) {
            ++roofs;
            ExpectRgb(c[i].fill, 0, 1, 1);  // "Roof", row 1
        }
    }
    EXPECT_EQ(walls, 8);
    EXPECT_EQ(roofs, 5);
    // Two rows of one label (any case): both match, the later wins.
    const int o = Object(0, 1);
    // This overwrites "Slab", the label of row 2, so a wall now matches both row 0 (blue) and row
    // 2 (green).
    ZIV_SetBDData(shell::GetFacetColorIds().gridRowLabel + 2, orlimo::kText, "WALL", 0, o, 1);
    const std::vector<PieceColor> twice = Apply(s, 0);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kind == 4) ExpectRgb(twice[i].fill, 0, 1, 0);  // row 2's palette colour
}

TEST_F(FacetColorApply, ByGlassTypeOverhangsAndFinsAtTheShadeFactor) {
    FacetState s = InitialFacetState();
    s.options[1] = 11;
    const int o = Object(1, 11);
    const float yellow[3] = {1, 1, 0};
    // The remainder repeats 1, 1, 0 over the twelve values, making row 0 yellow for fill and frame
    // on both backgrounds.
    for (int c = 0; c < 12; ++c) ZIV_SetBDData(Color(c), orlimo::kReal, &yellow[c % 3], 0, o, 7);
    // A window, its overhang and fin, and a window quadrilateral whose parent
    // is the window (the office has no shades: names given by hand).
    const std::vector<PieceRef> mine = {{12, 1}, {14, 1}, {15, 1}, {18, 2}, {4, 3}};
    std::vector<PieceColor> colors(mine.size());
    // The two callbacks stand in for the model. The first names a glass type only for reference 1,
    // in lower case against the row's "Glass"; the second gives the piece at index 3 the parent at
    // index 0, and -1 means no parent.
    ApplyFacetColors(
        s, 0, mine, colors, 55, [](const PieceRef& p, const char* key) {
            return std::string(key) == "GLASS-TYPE" && p.reference == 1 ? "glass" : "";
        },
        [](const std::vector<PieceRef>&, int index) { return index == 3 ? 0 : -1; });
    ExpectRgb(colors[0].fill, 1, 1, 0);
    // The overhang has the window's glass type, but its colour is multiplied by 55 %: 1 becomes
    // 0.55 and 0 stays 0.
    ExpectRgb(colors[1].fill, 0.55f, 0.55f, 0);
    ExpectRgb(colors[2].frame, 0.55f, 0.55f, 0);
    ExpectRgb(colors[3].fill, 1, 1, 0);  // the quadrilateral copies its parent's piece
    ExpectRgb(colors[4].fill, 0.639f, 0.600f, 0.580f);  // a wall: by its surface row, not by glass
    // The office's windows through the data model.
    const std::vector<PieceColor> c = Apply(s, 0);
    int windows = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kind == 12) {
            ++windows;
            ExpectRgb(c[i].fill, 1, 1, 0);
        }
    // Guards the loop above, which would pass with no windows at all.
    EXPECT_GT(windows, 0);
}

TEST_F(FacetColorApply, AnUnreadableRowIsSkipped) {
    const int o = Object(0, 0);
    const float red = 1;
    ZIV_SetBDData(Color(0), orlimo::kReal, &red, 0, o, 7);  // exterior walls' fill red
    int status = 0;
    // Only one value of the row is cleared, and it belongs to the frame, while the check below
    // looks at the fill.
    ZIV_DefaultProperty(Color(4), &status, 0, o);  // its frame green no longer has a value
    ASSERT_EQ(ZIV_GetBDDataStatus(Color(4), 0, o), 0);
    const std::vector<PieceColor> c = Apply(InitialFacetState(), 0);
    // A row is applied whole or not at all: the stored red of 1 can be read, yet the walls keep
    // the default 0.639.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kind == 4) ExpectRgb(c[i].fill, 0.639f, 0.600f, 0.580f);  // kept
}

TEST_F(FacetColorApply, LightSetsSetTheFiveLightsAndAMissingSetLeavesThem) {
    const long ambient = shell::GetFacetColorIds().ambientLight;
    // In the order of the stored set: camera, top, bottom, left, right. The document numbers them
    // differently, so the five values are distinct and a swapped pair shows up.
    const int values[5] = {90, 10, 20, 30, 50};
    for (int i = 0; i < 5; ++i) ZIV_SetBDData(ambient + i, orlimo::kInteger, &values[i], 0, 2, 7);  // set 2
    shell::CZq2Doc doc;
    ASSERT_TRUE(ApplyLightSet(2, doc));
    // Percentages become fractions, 90 giving 0.9.
    EXPECT_DOUBLE_EQ(doc.m_lights[0].intensity, 0.9);   // camera
    EXPECT_DOUBLE_EQ(doc.m_lights[4].intensity, 0.1);   // top
    EXPECT_DOUBLE_EQ(doc.m_lights[3].intensity, 0.2);   // bottom
    EXPECT_DOUBLE_EQ(doc.m_lights[2].intensity, 0.3);   // left
    EXPECT_DOUBLE_EQ(doc.m_lights[1].intensity, 0.5);   // right
    // There are just three sets, so 7 finds nothing: the call returns false and the camera light
    // stays at 0.9.
    EXPECT_FALSE(ApplyLightSet(7, doc));
    EXPECT_DOUBLE_EQ(doc.m_lights[0].intensity, 0.9);
}

TEST_F(FacetColorApply, SubmenusCarryTheirIdsAndChecks) {
    FacetState s = InitialFacetState();
    // These differ from the initial state, so a menu that ignored the state would show the wrong
    // check marks.
    s.options[0] = 1;
    s.legendShown[1] = false;
    s.lightSet = 1;
    QMenu menu;
    AppendFacetColorMenus(menu, s);
    AppendLightingMenu(menu, s);
    AppendAxisMenu(menu, s);
    const QList<QAction*> top = menu.actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), "Opaque Surfaces");
    EXPECT_EQ(top[1]->text(), "Windows");
    EXPECT_EQ(top[2]->text(), "Lighting");
    EXPECT_EQ(top[3]->text(), "Axis");
    struct Want {
        QString text;
        int id;
        bool checked;
    };
    // Compares a submenu's entries in order, leaving out separators. The sizes are asserted before
    // indexing, and a failed ASSERT leaves only this lambda, so the other submenus are still
    // checked.
    auto check = [](QMenu* m, const std::vector<Want>& want) {
        ASSERT_NE(m, nullptr);
        std::vector<QAction*> items;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) items.push_back(a);
        ASSERT_EQ(items.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(items[i]->text(), want[i].text);
            EXPECT_EQ(items[i]->data().toInt(), want[i].id) << want[i].text.toStdString();
            EXPECT_EQ(items[i]->isChecked(), want[i].checked) << want[i].text.toStdString();
        }
    };
    // An option's id is the submenu's base plus 2 plus the option: 4000 + 2 + 1 is 4003 for
    // construction. The base itself is "Define..." and the next id is the legend.
    check(top[0]->menu(), {{"Surface Type", 4002, false}, {"Construction", 4003, true}, {"Define...", 4000, false},
                           {"ShowLegend", 4001, true}});
    // The same rule with base 5000: option 10 gives 5012 and option 11 gives 5013.
    check(top[1]->menu(), {{"Window Element", 5012, true}, {"Glass Type", 5013, false}, {"Define...", 5000, false},
                           {"ShowLegend", 5001, false}});
    // Light sets start one above the base, so set 1 is 3002.
    check(top[2]->menu(), {{"Default", 3001, false}, {"Bright", 3002, true}, {"Soft", 3003, false},
                           {"Define...", 3000, false}});
    // The axis ids start at the base itself, so mode 0 is 2000 and is checked in the initial
    // state.
    check(top[3]->menu(), {{"Center Origin", 2000, true}, {"None", 2001, false}, {"Building Origin", 2002, false}});
}

}  // namespace
