// The wizard dialogs' start-up records and the building-database CSV summary.
#include "orlimo/orlimo.h"
#include "pondwick/wizard_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The folder from which the fixture loads Orlimo.bin; without the variable it is the working
// directory.
std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

// Binary mode keeps the \r\n line ends, which the tests compare. A file that cannot be opened
// reads as empty text, so the comparison fails.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(PondwickWizardData, KeepsWhatItIsGiven) {
    BDWX_ScreenData("a.txt", "b.txt", "g/", "s/");
    BDWX_SetFloorPlanDatabaseIDs(3001001, 3002001, 3003001, 3004001);
    // Starts filled to show that the call below empties it.
    std::string error = "old";
    BDWX_InitializeComboboxDBIDs(error);
    const BDWXScreenDataRecord& r = BDWX_GetScreenDataRecord();
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(r.comboboxDBIDsInitialised);
    EXPECT_EQ(r.screensFile, "a.txt");
    EXPECT_EQ(r.toolTipsFile, "b.txt");
    EXPECT_EQ(r.graphicsFolder, "g/");
    EXPECT_EQ(r.screensFolder, "s/");
    EXPECT_EQ(r.floorPlanIds[0], 3001001);
    EXPECT_EQ(r.floorPlanIds[3], 3004001);
    // Both lists start with an entry, to prove that they are emptied even though the call returns
    // 0.
    std::vector<long> ids = {1};
    std::vector<std::string> titles = {"x"};
    EXPECT_EQ(BDWX_GetHelpGroupItemInfo(5, ids, titles), 0);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(titles.empty());
}

// Loads the building database anew for each test and gives it a scratch folder, which goes away
// again in TearDown.
class OrlimoCsv : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without its database.
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        // The process id keeps test programs running at the same time out of each other's files.
        dir_ = fs::path(testing::TempDir()) / ("pondwick-csv-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        ZIV_CloseOrlimo();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

// The comma in the object name and the quotes in the property value force CSV quoting: Main "A"
// Office must come out as "Main ""A"" Office", while CZ03.bin stays bare.
TEST_F(OrlimoCsv, OneRowPerObjectWithTheListedColumns) {
    const int project = ZIV_GetDBComponentID("Project");
    ASSERT_GT(project, 0);
    ASSERT_NE(ZIV_CreateObject(project, "Office, North"), nullptr);
    const long nameId = ZIV_GetDatabaseID("Project:Name");
    const long weatherId = ZIV_GetDatabaseID("Project:WeatherFile");
    ASSERT_GT(weatherId, 0);
    ASSERT_GT(nameId, 0);
    const char* name = "Main \"A\" Office";
    // Success is 0 for this call, unlike the 1 expected from ZIV_InitOrlimo and the report.
    ASSERT_EQ(ZIV_SetBDData(nameId, 3, name), 0);
    const char* weather = "CZ03.bin";
    ASSERT_EQ(ZIV_SetBDData(weatherId, 3, weather), 0);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the report reads it. The first line is a remark and gives no column.
    std::ofstream(dir_ / "def.csv") << "; summary\nProject:Name\nProject:WeatherFile\n";
    std::string error;
    // The output name is passed without an extension and .csv is added. Null for both lists asks
    // for a single file.
    ASSERT_EQ(GenerateOrlimoCSVReport((dir_ / "def.csv").c_str(), (dir_ / "out").c_str(), error, nullptr, nullptr),
              1)
        << error;
    EXPECT_EQ(ReadAll(dir_ / "out.csv"),
              "Object,Project:Name,Project:WeatherFile\r\n\"Office, North\",\"Main \"\"A\"\" Office\",CZ03.bin\r\n");
}

TEST_F(OrlimoCsv, OneFilePerTypeWithItsLineCountWhenTheListsAreGiven) {
    const int project = ZIV_GetDBComponentID("Project");
    const int deer = ZIV_GetDBComponentID("DEERProto");
    ASSERT_GT(project, 0);
    ASSERT_GT(deer, 0);
    ASSERT_NE(ZIV_CreateObject(project, "P1"), nullptr);
    ASSERT_NE(ZIV_CreateObject(deer, "D1"), nullptr);
    const char* proto = "Small Office.bin";
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("DEERProto:Prototype"), 3, proto), 0);
    // The DEERProto lines are split by a Project line on purpose: columns are gathered by type,
    // and the types keep the order in which they are first named.
    std::ofstream(dir_ / "def.csv") << "DEERProto:Prototype\nProject:Name\nDEERProto:Measure\n";
    std::string error;
    // The old entries in rows and tabs must be replaced, not added to.
    std::vector<unsigned long> rows{99};
    std::vector<std::string> tabs{"old"};
    ASSERT_EQ(GenerateOrlimoCSVReport((dir_ / "def.csv").c_str(), (dir_ / "Small Office").c_str(), error, &rows, &tabs),
              1)
        << error;
    // DEERProto first (the definition names it first): its header and one object.
    EXPECT_EQ(tabs, (std::vector<std::string>{"DEERProto", "Project"}));
    EXPECT_EQ(rows, (std::vector<unsigned long>{2, 2}));
    // Measure was never set, so the row of D1 ends in a comma with an empty field.
    EXPECT_EQ(ReadAll(dir_ / "Small Office - CSVRpt - DEERProto.csv"),
              "Object,DEERProto:Prototype,DEERProto:Measure\r\nD1,Small Office.bin,\r\n");
    EXPECT_EQ(ReadAll(dir_ / "Small Office - CSVRpt - Project.csv"), "Object,Project:Name\r\nP1,\r\n");
    // With the lists given, the combined file must not be written as well.
    EXPECT_FALSE(fs::exists(dir_ / "Small Office.csv"));
}

TEST_F(OrlimoCsv, ADefinitionNamingNothingIsAnErrorWithItsLine) {
    std::ofstream(dir_ / "def.csv") << "Project:Name\nProject:NoSuchThing\n";
    std::string error;
    EXPECT_EQ(GenerateOrlimoCSVReport((dir_ / "def.csv").c_str(), (dir_ / "out").c_str(), error, nullptr, nullptr),
              0);
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
    // A definition file that does not exist also gives 0, with its name in the message.
    EXPECT_EQ(GenerateOrlimoCSVReport((dir_ / "none.csv").c_str(), (dir_ / "out").c_str(), error, nullptr, nullptr),
              0);
    EXPECT_NE(error.find("none.csv"), std::string::npos);
}

}  // namespace

TEST(PondwickWizardIds, KeepsTheRecordsByReferenceAndTheMeasureIds) {
    // The record is shared by the whole process; the count of one zoning call below holds only
    // after a reset.
    BDWX_ResetWizardIdsRecord();
    // Static because the record keeps the addresses of these objects, not copies, so they must
    // outlive the call.
    static Orb_WizardZoningData zoning;
    static Orb_WizardSkylightData skylight;
    static Orb_WizardWindowDoorData windowDoor;
    static Orb_WizardDaylightingData daylighting;
    BDWX_SetZoningDatabaseIDs(zoning, skylight, windowDoor, daylighting);
    const BDWXWizardIdsRecord& r = BDWX_GetWizardIdsRecord();
    EXPECT_EQ(r.zoning, &zoning);
    EXPECT_EQ(r.skylight, &skylight);
    EXPECT_EQ(r.windowDoor, &windowDoor);
    EXPECT_EQ(r.daylighting, &daylighting);
    EXPECT_EQ(r.zoningCalls, 1);
    // Later changes to the records are seen through the kept references.
    zoning.ids[57] = 9001;
    EXPECT_EQ(r.zoning->ids[57], 9001);
    // The four counts must add up to 160, so a change to a single one shows here.
    EXPECT_EQ(Orb_WizardZoningData::kCount + Orb_WizardSkylightData::kCount + Orb_WizardWindowDoorData::kCount +
                  Orb_WizardDaylightingData::kCount,
              58 + 26 + 48 + 28);

    BDWX_SetEEMDatabaseIDs(1, 2, 3);
    EXPECT_EQ(r.eemIds[0], 1);
    EXPECT_EQ(r.eemIds[2], 3);
    BDWX_AddAutoSymbolListRefreshDBIDs(10, 11, 12, 13, 0);
    BDWX_AddAutoSymbolListRefreshDBIDs(20, 21, 22, 23, 24);
    // The first id is the key: 10 is already listed, so its entry is replaced in place. The size
    // stays 2, the order stays 10 then 20, and the zeros are kept.
    BDWX_AddAutoSymbolListRefreshDBIDs(10, 31, 0, 0, 0);  // replaces the first entry
    ASSERT_EQ(r.autoRefresh.size(), 2u);
    EXPECT_EQ(r.autoRefresh[0], (std::vector<long>{10, 31, 0, 0, 0}));
    EXPECT_EQ(r.autoRefresh[1], (std::vector<long>{20, 21, 22, 23, 24}));
    // Leaves no ids or addresses from this test for others in the same process.
    BDWX_ResetWizardIdsRecord();
}
