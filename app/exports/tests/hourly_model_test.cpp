// What the hourly export reads from the model (powers, schedules, holidays,
// run year, meters), the Qz_Vis defaulting rules and the Orbx_ calls of the
// building database, on small projects read from Vetra text.
#include "exports/hourly_model.h"
#include "model_fixture.h"
#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"

#include <gtest/gtest.h>

using namespace exports;
using namespace exports_test;

namespace {

constexpr const char* kSchedules = R"(
"OnD" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 1 ) ..
"HalfD" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 0.5 ) ..
"QuarterD" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 0.25 ) ..
"OnW" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( "OnD" ) ..
"HalfW" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( "HalfD" ) ..
"QuarterW" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( "QuarterD" ) ..
"Three" = SCHEDULE TYPE = FRACTION MONTH = ( 3 6 12 ) DAY = ( 31 30 31 )
   WEEK-SCHEDULES = ( "OnW" "HalfW" "QuarterW" ) ..
"Cookq" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( "HalfW" ) ..
)";

class HourlyModel : public ModelTest {};

// Three spaces on the first floor, the middle one without an area, and a
// later floor: 1000 ft2 x 2 with 1.5 / 0.75 W/ft2 and 40 Btu/h-ft2; 500 ft2 with
// 2 / 1 W/ft2 on a floor of multiplier 3.
TEST_F(HourlyModel, PowersSkipTheUnusableSpaceAndKeepTheLaterFloor) {
    Load(std::string(kSchedules) + R"(
"Year" = RUN-PERIOD-PD BEGIN-YEAR = 2003 END-YEAR = 2003 ..
"F1" = FLOOR ..
"S1" = SPACE AREA = 1000 MULTIPLIER = 2 EQUIPMENT-W/AREA = ( 0 0.75 1.5 )
   EQUIP-SCHEDULE = ( "Three" "Cookq" "Three" ) C-SUB-SRC-BTUH = ( 0 40 ) ..
"S2" = SPACE EQUIPMENT-W/AREA = ( 0 9 9 ) ..
"S3" = SPACE AREA = 250 EQUIPMENT-W/AREA = ( 0 0 4 ) ..
"F2" = FLOOR MULTIPLIER = 3 ..
"S4" = SPACE AREA = 500 FLOOR-MULTIPLIER = 3 EQUIPMENT-W/AREA = ( 0 1 2 ) ..
)");
    EXPECT_EQ(ModelRunYear(), 2003);
    const SpacePowers p = ModelSpacePowers();
    // office: 1.5 x 1000 x 2 + 4 x 250 + 2 x 500 x 3 = 3000 + 1000 + 3000 W
    EXPECT_NEAR(p.office, 7.0, 1e-6);
    // cooking electric: 0.75 x 2000 + 1 x 1500 W; fuel 40 x 2000 Btu/h
    EXPECT_NEAR(p.cookElectric, 3.0, 1e-6);
    EXPECT_NEAR(p.cookFuel, 0.08, 1e-9);
    EXPECT_GT(p.officeSchedule, 0);
    EXPECT_GT(p.cookSchedule, 0);
    EXPECT_NE(p.officeSchedule, p.cookSchedule);
    // Three date segments, each with its own week schedule.
    const ExportCalendar c = MakeExportCalendar(2003, {});
    const std::vector<float> f = ExpandSchedule(p.officeSchedule, c);
    ASSERT_EQ(f.size(), 365u * 24u);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[89 * 24 + 23], 1.0f);   // 31 March
    EXPECT_FLOAT_EQ(f[90 * 24], 0.5f);        // 1 April
    EXPECT_FLOAT_EQ(f[180 * 24 + 5], 0.5f);   // 30 June
    EXPECT_FLOAT_EQ(f[181 * 24], 0.25f);      // 1 July
    EXPECT_FLOAT_EQ(f[364 * 24 + 23], 0.25f);
}

TEST_F(HourlyModel, NoSpacesNoRunPeriodAndTheMeters) {
    Load(R"("Elec" = ELEC-METER TYPE = UTILITY ..
"E2" = ELEC-METER TYPE = UTILITY ..
"Gas" = FUEL-METER TYPE = NATURAL-GAS ..
MASTER-METERS MSTR-ELEC-METER = "E2" ..)");
    EXPECT_EQ(ModelRunYear(), 0);
    const SpacePowers p = ModelSpacePowers();
    EXPECT_EQ(p.office + p.cookElectric + p.cookFuel, 0.0);
    EXPECT_EQ(ModelElectricMeter(), "E2");  // the master meter
    EXPECT_EQ(ModelFuelMeter(), "Gas");     // the first fuel meter
}

TEST_F(HourlyModel, DefaultMetersWithoutAny) {
    Load(R"("F1" = FLOOR ..)");
    EXPECT_EQ(ModelElectricMeter(), "EM1");
    EXPECT_EQ(ModelFuelMeter(), "FM1");
}

TEST_F(HourlyModel, HolidaySets) {
    Load(R"("Hol" = HOLIDAYS TYPE = ALTERNATE MONTHS = ( 1 7 ) DAYS = ( 2 3 ) ..
"Bldg" = BUILD-PARAMETERS HOLIDAYS = "Hol" ..)");
    std::vector<int> h;
    ASSERT_TRUE(ModelHolidays(2001, h));
    EXPECT_EQ(h, (std::vector<int>{1, 183}));
    Load(R"("Hol" = HOLIDAYS TYPE = OFFICIAL-US ..
"Bldg" = BUILD-PARAMETERS HOLIDAYS = "Hol" ..)");
    ASSERT_TRUE(ModelHolidays(2001, h));
    EXPECT_EQ(h, StandardHolidays(2001));
    // 30 February is no date: the export ends.
    Load(R"("Hol" = HOLIDAYS TYPE = ALTERNATE MONTHS = ( 2 ) DAYS = ( 30 ) ..
"Bldg" = BUILD-PARAMETERS HOLIDAYS = "Hol" ..)");
    EXPECT_FALSE(ModelHolidays(2001, h));
}

class BuildingDatabase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1), 1) << ZIV_GetLastError(); }
};

TEST_F(BuildingDatabase, OrbxContract) {
    const int project = Orbx_GetDBComponentID("Project");
    const int vis = Orbx_GetDBComponentID("Qz_Vis");
    ASSERT_GT(project, 0);
    ASSERT_GT(vis, 0);
    if (Orbx_GetNumObjects(project) == 0) ASSERT_NE(Orbx_CreateObject(project, "Proj"), nullptr);
    const int before = Orbx_GetNumObjects(vis);
    if (before == 0) {
        ASSERT_NE(Orbx_CreateObject(vis, nullptr), nullptr);
        EXPECT_EQ(Orbx_GetNumObjects(vis), 1);
        EXPECT_EQ(Orbx_GetActiveObjectIndex(vis), 0);  // the new object is active
    }
    // A value stored with status 7 reads back through the reading "Set" calls.
    const long fuel = Orbx_GetDatabaseID("Qz_Vis:CoolingFuel");
    const long state = Orbx_GetDatabaseID("Qz_Vis:State");
    const long size = Orbx_GetDatabaseID("Qz_Vis:Size");
    ASSERT_GT(fuel, 0);
    EXPECT_LE(Orbx_GetDatabaseID("Qz_Vis:NoSuchProperty"), 0);
    const int ten = 10;
    const float area = 12.5f;
    EXPECT_EQ(Orbx_SetBDData(fuel, 0, &ten, 0, -1, 7) & 0x8000, 0);
    EXPECT_EQ(Orbx_SetBDData(size, 1, &area, 0, -1, 7) & 0x8000, 0);
    EXPECT_GE(Orbx_SetBDData(state, 3, "IL", 0, -1, 7), 0);
    int i = 0;
    float f = 0;
    std::string s;
    EXPECT_NE(Orbx_SetDataInteger(fuel, &i), 0);
    EXPECT_EQ(i, 10);
    EXPECT_NE(Orbx_SetDataFloat(size, &f), 0);
    EXPECT_FLOAT_EQ(f, 12.5f);
    EXPECT_NE(Orbx_SetDataString(state, s), 0);
    EXPECT_EQ(s, "IL");
    EXPECT_EQ(Orbx_GetBDDataStatus(fuel), 7);
    int status = 0;
    EXPECT_NE(Orbx_SetDataStringAndStatus(state, s, &status), 0);
    EXPECT_EQ(status, 7);
    // A text where a number belongs is refused.
    const int bad = Orbx_SetBDData(fuel, 3, "many", 0, -1, 7);
    EXPECT_TRUE(bad < 0 || (bad & 0x8000) != 0);
    // Lookups by name round trip.
    const char* record = Orbx_GetObjectByName(project, "Proj");
    if (record != nullptr) EXPECT_EQ(Orbx_GetObjectIndex(project, record), 0);
    EXPECT_LT(Orbx_GetChildObjectIndex(project, 0, vis, 1), 0);  // Qz_Vis has no parent
}

TEST_F(BuildingDatabase, DefaultingRulesFillNameAndWeather) {
    ASSERT_NE(RuleProcRead((std::string(EXPORTS_SOURCE_DIR) + "/data/rules/Startup.rul").c_str(), 1), 0)
        << RuleProcGetLastError();
    const int project = Orbx_GetDBComponentID("Project");
    const int vis = Orbx_GetDBComponentID("Qz_Vis");
    if (Orbx_GetNumObjects(project) == 0) ASSERT_NE(Orbx_CreateObject(project, "Proj"), nullptr);
    if (Orbx_GetNumObjects(vis) == 0) ASSERT_NE(Orbx_CreateObject(vis, nullptr), nullptr);
    const long nameId = Orbx_GetDatabaseID("Project:Name");
    const long weatherId = Orbx_GetDatabaseID("Project:WeatherFile");
    ASSERT_GE(Orbx_SetBDData(nameId, 3, "Office A&B", 0, -1, 7), 0);
    ASSERT_GE(Orbx_SetBDData(weatherId, 3, "Chicago_IL.bin", 0, -1, 7), 0);
    ASSERT_NE(RuleProcEvalList("Qz_VisExportDefaulting"), 0) << RuleProcGetLastError();
    std::string s;
    ASSERT_NE(Orbx_SetDataString(Orbx_GetDatabaseID("Qz_Vis:QzVisName"), s), 0);
    EXPECT_EQ(s, "Office A&B");
    ASSERT_NE(Orbx_SetDataString(Orbx_GetDatabaseID("Qz_Vis:Weather"), s), 0);
    EXPECT_EQ(s, "Chicago_IL.bin");
}

// The Qz-Vis step creates the missing Qz_Vis object, stores the fuel codes
// from the annual end uses and reads the site elements; a ruleset without
// the defaulting list gives its message and stops the export.
class AnnualSource : public ResultSource {
public:
    int Multiple(int, const std::vector<ResultAsk>&, int, std::vector<float>&) override { return -1; }
    int Single(int id, const std::string&, const std::string&, int maxValues, std::vector<float>& v) override {
        v.assign(static_cast<std::size_t>(maxValues), 0.0f);
        if (id == 2305005) v[4] = 100;            // electric space cooling
        if (id == 2306005) v[3] = v[4] = 5;       // fuel space heating and cooling
        return maxValues;
    }
};

TEST_F(BuildingDatabase, QzVisStepCreatesTheObjectAndStoresFuelCodes) {
    const int vis = Orbx_GetDBComponentID("Qz_Vis");
    while (Orbx_GetNumObjects(vis) > 0) Orbx_DeleteObject(vis, 0);
    ASSERT_NE(RuleProcRead((std::string(EXPORTS_SOURCE_DIR) + "/data/rules/Startup.rul").c_str(), 1), 0);
    AnnualSource source;
    HourlyExportModel model;
    std::string log;
    ASSERT_TRUE(ReadHourlyExportModel(kHourlyExportQzVis, source, model, true, log)) << log;
    EXPECT_EQ(Orbx_GetNumObjects(vis), 1);
    int code = -1;
    ASSERT_NE(Orbx_SetDataInteger(Orbx_GetDatabaseID("Qz_Vis:CoolingFuel"), &code), 0);
    EXPECT_EQ(code, 10);
    ASSERT_NE(Orbx_SetDataInteger(Orbx_GetDatabaseID("Qz_Vis:HeatingFuel"), &code), 0);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(Orbx_GetBDDataStatus(Orbx_GetDatabaseID("Qz_Vis:HeatingFuel")), 7);
    bool heating = false;
    for (const auto& e : model.siteElements) heating = heating || (e.first == "HEATING_FUEL" && e.second == "2");
    EXPECT_TRUE(heating);

    // A ruleset without the list.
    const std::string other = ::testing::TempDir() + "/other.rul";
    std::ofstream(other) << "RuleList \"Other\"\nEndList\n";
    ASSERT_NE(RuleProcRead(other.c_str(), 1), 0) << RuleProcGetLastError();
    log.clear();
    EXPECT_FALSE(ReadHourlyExportModel(kHourlyExportQzVis, source, model, true, log));
    EXPECT_EQ(log, "Error evaluating 'Qz_VisExportDefaulting' rulelist.");
}

}  // namespace
