// Floors and spaces, the end-use side file and the meters, on the
// schematic-design box (examples/wizard/sd-box.zqt: one office zone group,
// 200 ft2 a person, 1.1 W/ft2 of lights, 0.75 W/ft2 of equipment, 13 ft floor
// to floor with a 4-ft plenum). Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "bricolar/bricolar.h"
#include "bricolar/conversion.h"
#include "bricolar/schedule_sections.h"
#include "bricolar/envelope.h"
#include "bricolar/space_numbers.h"
#include "bricolar/spaces.h"
#include "bricolar/wizard_dictionary.h"
#include "wizard_fixture.h"

namespace {

using namespace bricolar;
namespace fs = std::filesystem;

TEST(Spaces, MapOccupancyType) {
    const struct {
        int from, occupancy, to, result;
    } cases[] = {
        {0, 0, 2, 0},   {1, 13, 3, 13}, {0, 35, 2, 24}, {1, 35, 2, 24}, {0, 35, 3, 22}, {1, 7, 3, 22},
        {0, 2, 1, 2},   {0, 5, 0, 5},   {0, 39, 1, 5},  {0, 12, 1, 12}, {0, 15, 0, 15}, {0, 20, 1, 20},
        {0, 29, 1, 29}, {0, 30, 1, 29}, {0, 31, 0, 29}, {0, 40, 1, 41}, {0, 41, 0, 41}, {0, 35, 1, 23},
        {1, 2, 0, 2},   {1, 5, 1, 5},   {1, 41, 0, 41}, {1, 39, 0, 42}, {1, 35, 1, 42}, {2, 24, 0, 42},
        {2, 24, 1, 23}, {2, 24, 3, 22}, {3, 22, 0, 42}, {3, 22, 1, 23}, {3, 22, 2, 24}, {2, 24, 2, -1},
        {3, 22, 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapOccupancyType(c.from, c.occupancy, c.to), c.result) << c.from << " " << c.occupancy << " " << c.to;
    EXPECT_STREQ(OccupancyTypeName(42), "Unknown");
    EXPECT_STREQ(OccupancyTypeName(19), "Exercising Centers and Gymansium");
    EXPECT_STREQ(OccupancyTypeName(43), "-- unknown --");
    EXPECT_STREQ(ScheduleTypeText(3), "Residential   ");
    EXPECT_STREQ(ScheduleTypeText(4), "-- unknown -- ");
}

TEST(Spaces, AMixOfOfficeAndGuestRoomsFailsTheReview) {
    // 600 ft2 of office (schedule type 0, occupancy 35), 400 ft2 of guest rooms (2, 24):
    // 400 > 0.1 x 600, so the space is mixed; the guest rooms move to type 0 as 42.
    std::vector<OccupancyEntry> entries{{0, 35, 600}, {2, 24, 400}};
    std::string text = btest::Written([&](util::CZqTextFile* f) { EXPECT_FALSE(ReviewOccupancyTypes(&entries, f)); });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].scheduleType, 0);
    EXPECT_EQ(entries[1].occupancyType, 42);
    EXPECT_EQ(text,
              "$ ----------------------------------------------------------------\r\n"
              "$ OccType Area:   600.0 SqFt  --  Sched Type: Nonresidential   Occup Type: Office\r\n"
              "$ OccType Area:   400.0 SqFt  --  Sched Type: Nonresidential   Occup Type: Unknown\r\n"
              "$ ----------------------------------------------------------------\r\n"
              "$    Area Sum:   1000.0 SqFt\r\n");
    // 950 and 50: 50 is below a tenth; equal occupancy types merge.
    std::vector<OccupancyEntry> small{{0, 35, 950}, {3, 22, 50}, {0, 35, 10}};
    EXPECT_TRUE(ReviewOccupancyTypes(&small, nullptr));
    ASSERT_EQ(small.size(), 2u);
    EXPECT_DOUBLE_EQ(small[0].area, 960);
    EXPECT_EQ(small[1].occupancyType, 42);
}

TEST(Spaces, EndUsePathAndFractions) {
    EXPECT_EQ(EndUsePath("/p/plant.inp"), "/p/plant.xeu");
    EXPECT_EQ(EndUsePath("/p.d/plant"), "/p.d/plant.xeu");
    BuildingTotals t;
    double r = -1, n = -1;
    ResidentialFractions(t, &r, &n);
    EXPECT_DOUBLE_EQ(r, 0);
    EXPECT_DOUBLE_EQ(n, 1);
    t.residentialArea = 300;
    t.nonResidentialArea = 100;
    ResidentialFractions(t, &r, &n);
    EXPECT_DOUBLE_EQ(r, 0.75);
    EXPECT_DOUBLE_EQ(n, 0.25);
}

class SpacesOnTheBox : public btest::WizardProjectTest {
protected:
    void SetUp() override {
        btest::WizardProjectTest::SetUp();
        dir_ = btest::FreshDir("spaces-box");
    }
    void TearDown() override {
        ConversionShells().DeleteContents();
        ConversionSystems().Clear();
        btest::WizardProjectTest::TearDown();
    }
    // The whole conversion's text (the partial file while a section is missing).
    std::string Convert(const std::string& name = "box.inp") {
        out_ = dir_ + "/" + name;
        messages_.clear();
        const int r = Dmil_WizardToVetraFile(out_.c_str(), "", &messages_, 1, "", nullptr, nullptr, nullptr, nullptr,
                                             nullptr);
        return btest::ReadFile(r == 1 ? out_ : out_ + ".partial");
    }
    static std::string Command(const std::string& text, const std::string& head) {
        const size_t at = text.find(head);
        if (at == std::string::npos) return std::string();
        const size_t end = text.find("   ..", at);
        return text.substr(at, end == std::string::npos ? std::string::npos : end + 5 - at);
    }
    long Id(const char* cls, const char* prop) { return btest::PropertyId(cls, prop); }

    std::string dir_, out_, messages_;
};

TEST_F(SpacesOnTheBox, TheFloorAndASpaceAsWritten) {
    const std::string text = Convert();
    EXPECT_EQ(Command(text, "\"Ground Flr\" = FLOOR"),
              "\"Ground Flr\" = FLOOR\r\n   SHAPE            = POLYGON\r\n   POLYGON          = \"Floor Polygon\"\r\n"
              "   FLOOR-HEIGHT     = 13\r\n   SPACE-HEIGHT     = 9\r\n   ..");
    // The south perimeter zone: a trapezoid of (100 + 70) / 2 x 15 = 1,275 ft2; 0.038 cfm/ft2.
    EXPECT_NE(text.find("$ ActArea 1: 100.00% of Space,  21.25% of ActArea, or  1275.0 SqFt\r\n"
                        "$ ----------------------------------------------------------------\r\n"
                        "$ AA Sum   : 100.00%                                   1275.0 SqFt\r\n"),
              std::string::npos);
    EXPECT_EQ(Command(text, "\"South Perim Spc (G.S1)\" = SPACE"),
              "\"South Perim Spc (G.S1)\" = SPACE\r\n   SHAPE            = POLYGON\r\n"
              "   POLYGON          = \"Space Polygon 1\"\r\n   C-ACTIVITY-DESC  = \"Office\"\r\n"
              "   LOCATION         = FLOOR-V1\r\n   HEIGHT           = 9\r\n   AREA/PERSON      = 200\r\n"
              "   PEOPLE-HG-SENS   = 250\r\n   PEOPLE-HG-LAT    = 200\r\n"
              "   PEOPLE-SCHEDULE  = \"Dmil-ZG1 Occ Sch\"\r\n   LIGHTING-W/AREA  = 1.1\r\n"
              "   EQUIPMENT-W/AREA = 0.75\r\n   LIGHTING-SCHEDUL = \"Dmil-ZG1 Ltg Sch\"\r\n"
              "   EQUIP-SCHEDULE   = \"Dmil-ZG1 Eqp Sch\"\r\n   INF-FLOW/AREA    = 0.038\r\n"
              "   INF-METHOD       = AIR-CHANGE\r\n   INF-SCHEDULE     = \"Dmil-ZG1 Sys1 Infil Sch\"\r\n   ..");
    // The core has no floor vertex: placed by its own position (0, 0), nothing written.
    const std::string core = Command(text, "\"Core Spc (G.C5)\" = SPACE");
    EXPECT_EQ(core.find("LOCATION"), std::string::npos) << core;
    // The plenums above, and the shell's summary.
    EXPECT_NE(Command(text, "\"South Perim Plnm (G.S6)\" = SPACE").find("   Z                = 9\r\n   HEIGHT           = 4\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("$ Activity Area Summary:\r\n$    ActArea 1: 100.0% of Bldg, or   6000 SqFt\r\n"
                        "$    ActArea 2:   0.0% of Bldg, or      0 SqFt\r\n"),
              std::string::npos);
    // Simple mode without residential ventilation: no meter, the master meters still.
    EXPECT_EQ(text.find("= ELEC-METER"), std::string::npos);
    EXPECT_NE(text.find("MASTER-METERS\r\n   MSTR-ELEC-METER = EM1\r\n   MSTR-FUEL-METER = FM1\r\n   ..\r\n\r\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ + "/box.xeu"));
}

TEST_F(SpacesOnTheBox, MultipliersTemperatureAndDescriptions) {
    const auto& S = Wiz().ShellWiz;
    ZIV_SetActiveObjectIndex(Wiz().ZnGrpWiz.type, 0);
    // Five storeys in a shell of multiplier 2: the ground floor (1 x 2), the
    // three middle floors as one group (3 x 2 = 6) and the top floor.
    SetI(S.FlrsAboveGrade, 5);
    SetI(S.UseFloorMults, 1);
    SetI(S.AllowFloorMults, 1);
    SetF(S.ShellMult, 2);
    SetF(Id("ZnGrpWiz", "Temperature"), 72);
    std::string text = Convert();
    EXPECT_NE(Command(text, "\"Ground Flr\" = FLOOR").find("   MULTIPLIER       = 2\r\n"), std::string::npos);
    EXPECT_NE(text.find("   MULTIPLIER       = 6\r\n"), std::string::npos);
    EXPECT_NE(Command(text, "\"South Perim Spc (G.S1)\" = SPACE").find("   TEMPERATURE      = 72\r\n"),
              std::string::npos);
    // -99 writes no temperature.
    SetF(Id("ZnGrpWiz", "Temperature"), -99);
    SetF(S.ShellMult, 1);
    SetI(S.FlrsAboveGrade, 1);
    text = Convert();
    for (size_t at = text.find("\" = SPACE\r\n"); at != std::string::npos; at = text.find("\" = SPACE\r\n", at + 1))
        EXPECT_EQ(Command(text.substr(at), "\" = SPACE").find("TEMPERATURE"), std::string::npos) << text.substr(at, 80);
    EXPECT_EQ(Command(text, "\"Ground Flr\" = FLOOR").find("MULTIPLIER"), std::string::npos);
    // 80 % office and 20 % of a second area: "Office (80%)".
    SetF(S.Percent, 80);
    SetI(S.ActAreaType + 1, 2);
    SetF(S.Percent + 1, 20);
    SetT(S.ActAreaAbrev + 1, "Storage");
    SetF(Id("ZnGrpWiz", "ActAreaPct"), 80);
    SetF(Id("ZnGrpWiz", "ActAreaPct") + 1, 20);
    text = Convert();
    EXPECT_NE(Command(text, "\"South Perim Spc (G.S1)\" = SPACE").find("   C-ACTIVITY-DESC  = \"Office (80%)\"\r\n"),
              std::string::npos)
        << Command(text, "\"South Perim Spc (G.S1)\" = SPACE");
    // 96 %: the area's own text.
    SetF(Id("ZnGrpWiz", "ActAreaPct"), 96);
    SetF(Id("ZnGrpWiz", "ActAreaPct") + 1, 4);
    text = Convert();
    EXPECT_NE(Command(text, "\"South Perim Spc (G.S1)\" = SPACE").find("   C-ACTIVITY-DESC  = \"Office\"\r\n"),
              std::string::npos);
}

TEST_F(SpacesOnTheBox, InfiltrationAndTheResidentialVentilation) {
    ConversionShells().DeleteContents();
    std::string messages;
    ASSERT_EQ(ConversionShells().InitShellInfoArray(1, messages, 1), 1) << messages;
    CVetraShellInfo& shell = *ConversionShells().GetShell(0);
    orlimo::ZonePolygon zone;
    zone.infiltrationMethod = 0;
    zone.infiltration = 0.5;
    // 0.5 air changes in 1,000 ft2 of 10 ft: 0.5 x 10,000 / 60 / 1,000.
    std::string text = btest::Written([&](util::CZqTextFile* f) {
        WriteSpaceInfiltration(f, &zone, shell, nullptr, nullptr, 1000, 10000, 0, "Inf Sch", false, nullptr);
    });
    EXPECT_EQ(text, "   INF-FLOW/AREA    = 0.0833333\r\n   INF-METHOD       = AIR-CHANGE\r\n"
                    "   INF-SCHEDULE     = \"Inf Sch\"\r\n");
    // Method 2: per exterior wall area, 0.1 cfm/ft2 x 400 ft2 / 1,000 ft2.
    zone.infiltrationMethod = 2;
    zone.infiltration = 0.1f;
    text = btest::Written([&](util::CZqTextFile* f) {
        WriteSpaceInfiltration(f, &zone, shell, nullptr, nullptr, 1000, 10000, 400, "", false, nullptr);
    });
    EXPECT_EQ(text, "   INF-FLOW/AREA    = 0.04\r\n   INF-METHOD       = AIR-CHANGE\r\n");
    // A residential record (its whole area): 0.35 air changes of ventilation
    // give 0.35 x 10,000 / 60 = 58.33 cfm (above the 50 minimum); with a
    // system of ventilation kind 1 at 0.25 W/cfm and factor 0.5 the added
    // air changes are 58.33 x 60 / 10,000 x 0.5 = 0.175, the flow per area
    // grows by 10,000 x 0.175 / 60 / 1,000 = 0.029167 and the fans take 14.58 W.
    zone.infiltrationMethod = 0;
    zone.infiltration = 0.5;
    shell.minResVentFrac = 0.5f;
    shell.minResVentArea = 100;
    shell.resVentACH = 0.35f;
    CZqWizAASpace record;
    record.m_resVentAreaFraction = 1;
    CWizHVACSystem system;
    system.m_ventilationMethod = 1;
    system.m_zoneFanPowerInput = 0.25f;
    system.m_ventilationAdjustment = 0.5f;
    double fan = -1;
    text = btest::Written([&](util::CZqTextFile* f) {
        WriteSpaceInfiltration(f, &zone, shell, &record, &system, 1000, 10000, 0, "", false, &fan);
    });
    EXPECT_EQ(text, "$ Adjusting INF-FLOW/AREA by 0.029 (0.175 ACH) to account for residential zone ventilation\r\n"
                    "   INF-FLOW/AREA    = 0.1125\r\n   INF-METHOD       = AIR-CHANGE\r\n");
    EXPECT_NEAR(fan, 0.35 * 10000 / 60 * 0.25, 1e-4);
    // Ventilation kind 3: no fan power of its own.
    system.m_ventilationMethod = 3;
    btest::Written([&](util::CZqTextFile* f) {
        WriteSpaceInfiltration(f, &zone, shell, &record, &system, 1000, 10000, 0, "", false, &fan);
    });
    EXPECT_DOUBLE_EQ(fan, 0);
}

TEST_F(SpacesOnTheBox, CrawlSpacesUnderTheGroundFloor) {
    SetI(Wiz().ShellWiz.ModelCrawlSpaces, 1);
    for (int k = 0; k < 3; ++k) SetT(Wiz().ShellWiz.CrawlSpaceCons + k, "Crawl");
    const std::string text = Convert();
    EXPECT_EQ(Command(text, "\"South Perim Crawl (G.S11)\" = SPACE"),
              "\"South Perim Crawl (G.S11)\" = SPACE\r\n   SHAPE            = POLYGON\r\n"
              "   POLYGON          = \"Space Polygon 1\"\r\n   ZONE-TYPE        = UNCONDITIONED\r\n"
              "   HEIGHT           = 3\r\n   Z                = -3\r\n   LOCATION         = FLOOR-V1\r\n"
              "   INF-FLOW/AREA    = 0.075\r\n   INF-METHOD       = AIR-CHANGE\r\n   ..");
    // The space above it has its floor next to it.
    EXPECT_NE(Command(text, "\"Flr (G.S1.I1)\"").find("NEXT-TO          = \"South Perim Crawl (G.S11)\""),
              std::string::npos);
}

TEST_F(SpacesOnTheBox, ASurfaceWithoutItsConstructionStopsTheFileBeingWhole) {
    // No exterior-wall construction: neither layers nor a U-value.
    SetF(Wiz().ShellWiz.ExtConsRValue, 0);
    const SectionWriter hvac = Sections().hvac;
    Sections().hvac = [](ConversionState&) { return 1; };
    Convert();
    Sections().hvac = hvac;
    EXPECT_FALSE(fs::exists(out_));
    EXPECT_TRUE(fs::exists(out_ + ".partial"));
    const std::string message = "Error:  Shell 'Shell 1' has no exterior-wall construction (ShellWiz.ExtConsNumLayers, "
                                "ShellWiz.ExtConsRValue):";
    ASSERT_NE(messages_.find(message), std::string::npos) << messages_;
    EXPECT_EQ(messages_.find(message), messages_.rfind(message));  // once
}

TEST_F(SpacesOnTheBox, BadWizardValues) {
    const auto& S = Wiz().ShellWiz;
    ZIV_SetActiveObjectIndex(Wiz().ZnGrpWiz.type, 0);
    // A zone mapped to no zone group, an activity area of -20 %: written
    // without loads, with the comment line.
    ASSERT_EQ(ZIV_SetBDData(S.GroundZnGrp, 4, ""), 0);
    std::string text = Convert();
    std::string south = Command(text, "\"South Perim Spc (G.S1)\" = SPACE");
    EXPECT_EQ(south.find("LIGHTING-W/AREA"), std::string::npos) << south;
    EXPECT_NE(text.find("$ Error retrieving Activity Area info!\r\n\"South Perim Spc (G.S1)\" = SPACE"),
              std::string::npos);
    SetF(Id("ZnGrpWiz", "ActAreaPct"), -20);
    text = Convert();
    EXPECT_NE(text.find("$ Error retrieving Activity Area info!\r\n\"East Perim Spc (G.E2)\" = SPACE"),
              std::string::npos);
    // A plenum higher than the floor-to-floor height: the shell's spaces are
    // not written and the file is not presented as whole.
    SetF(Id("ZnGrpWiz", "ActAreaPct"), 100);
    SetF(S.PlenumHeight, 20);
    fs::remove(out_);
    const SectionWriter hvac = Sections().hvac;
    Sections().hvac = [](ConversionState&) { return 1; };
    text = Convert();
    Sections().hvac = hvac;
    EXPECT_FALSE(fs::exists(out_));
    EXPECT_EQ(text.find("= SPACE"), std::string::npos);
    EXPECT_NE(messages_.find("Error:  Shell 'Shell 1': the plenum height (20 ft) leaves no space below the "
                             "floor-to-floor height (13 ft); its floors and spaces are not written."),
              std::string::npos)
        << messages_;
}

TEST_F(SpacesOnTheBox, AMultiLevelCoreIsWrittenOnceAndItsNeighboursNameItsParts) {
    // Two storeys; the core a multi-level zone 20 ft high with a 2-ft plenum.
    SetI(Wiz().ShellWiz.FlrsAboveGrade, 2);
    ConversionShells().DeleteContents();
    std::string messages;
    ASSERT_EQ(ConversionShells().InitShellInfoArray(1, messages, 1), 1) << messages;
    CVetraShellInfo& shell = *ConversionShells().GetShell(0);
    ASSERT_TRUE(shell.SetUpZoneGroups(1));
    ASSERT_EQ(shell.floorGroups.Count(), 2);
    orlimo::ZonePolygon& core = shell.zoning.polygons[5];
    core.multiLevel = true;
    core.mlHeights[0] = 20;
    core.plenumHeight = 2;
    core.plenumElevation = 20;
    shell.mlOwnSpaces = shell.mlOwnPlenums = shell.multiLevelPolys = 1;
    // The multi-level space and plenum take 1 and 2; the other zones from 3.
    EXPECT_EQ(SpaceName(shell, 0, 4, kLabelMultiLevelSpace), "Core ML Spc (G.C1)");
    EXPECT_EQ(SpaceName(shell, 1, 4, kLabelMultiLevelPlenum), "Core ML Plnm (G.C2)");
    EXPECT_EQ(SpaceName(shell, 1, 0, kLabelSpace), "South Perim Spc (T.S3)");
    EXPECT_EQ(SpaceName(shell, 1, 4, kLabelSpace), "");
    EXPECT_EQ(SpaceName(shell, 0, 0, kLabelPlenum), "South Perim Plnm (G.S7)");
    const std::string text = btest::Written([&](util::CZqTextFile* f) {
        ConversionState state;
        state.file = f;
        state.collect = true;
        state.messages = &messages;
        WriteFloorsAndSpaces(state);
    });
    EXPECT_EQ(Command(text, "\"Core ML Spc (G.C1)\" = SPACE").find("   ZONE-TYPE        = CONDITIONED\r\n"),
              Command(text, "\"Core ML Spc (G.C1)\" = SPACE").find("   ZONE-TYPE"));
    EXPECT_NE(Command(text, "\"Core ML Plnm (G.C2)\" = SPACE").find("   ZONE-TYPE        = PLENUM\r\n"),
              std::string::npos);
    EXPECT_NE(Command(text, "\"Core ML Plnm (G.C2)\" = SPACE").find("   Z                = 20\r\n   HEIGHT           = 2\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("\"Core Spc ("), std::string::npos);
    // The air wall between the space and its plenum names a construction of the file.
    EXPECT_LT(text.find("\"Default Air Wall Construction\" = CONSTRUCTION"), text.find("\"MLCeilg (G.C1.I"));
    EXPECT_NE(Command(text, "\"MLCeilg (G.C1.I").find("   CONSTRUCTION     = \"Default Air Wall Construction\"\r\n"
                                                     "   INT-WALL-TYPE    = AIR\r\n   LOCATION         = TOP\r\n"
                                                     "   NEXT-TO          = \"Core ML Plnm (G.C2)\"\r\n"),
              std::string::npos)
        << Command(text, "\"MLCeilg (G.C1.I");
    // The ground floor's south zone (0 to 9 ft) meets the multi-level space alone.
    EXPECT_EQ(Command(text, "\"North Wall (G.S3.I3)\""),
              "\"North Wall (G.S3.I3)\" = INTERIOR-WALL\r\n   LOCATION         = SPACE-V3\r\n"
              "   CONSTRUCTION     = \"IWall Construction\"\r\n   NEXT-TO          = \"Core ML Spc (G.C1)\"\r\n   ..");
    // The top floor's (13 to 22 ft) meets the space up to 20 ft and the plenum above.
    const size_t top = text.find("\"South Perim Spc (T.S3)\" = SPACE");
    ASSERT_NE(top, std::string::npos);
    const std::string upper = text.substr(top);
    EXPECT_NE(upper.find("\"North Wall (T.S3.I3)\" = INTERIOR-WALL\r\n   LOCATION         = SPACE-V3\r\n"
                         "   CONSTRUCTION     = \"IWall Construction\"\r\n   HEIGHT           = 7\r\n"
                         "   NEXT-TO          = \"Core ML Spc (G.C1)\"\r\n   ..\r\n"),
              std::string::npos)
        << upper.substr(0, 1500);
    EXPECT_NE(upper.find("\"North Wall (T.S3.I4)\" = INTERIOR-WALL\r\n   LOCATION         = SPACE-V3\r\n"
                         "   CONSTRUCTION     = \"IWall Construction\"\r\n   Z                = 7\r\n"
                         "   HEIGHT           = 2\r\n   NEXT-TO          = \"Core ML Plnm (G.C2)\"\r\n   ..\r\n"),
              std::string::npos);
}

TEST_F(SpacesOnTheBox, TheOccupancyReviewWithComplianceKeywords) {
    const auto& S = Wiz().ShellWiz;
    ZIV_SetActiveObjectIndex(Wiz().ZnGrpWiz.type, 0);
    SetI(Wiz().MainWiz.Compliance, 1);
    // 60 % office (schedule type 0, occupancy 35), 40 % guest rooms (2, 24).
    SetF(S.Percent, 60);
    SetI(S.AAOccType, 35);
    SetI(S.ActAreaType + 1, 2);
    SetF(S.Percent + 1, 40);
    SetI(S.AASchedType + 1, 2);
    SetI(S.AAOccType + 1, 24);
    SetF(Id("ZnGrpWiz", "ActAreaPct"), 60);
    SetF(Id("ZnGrpWiz", "ActAreaPct") + 1, 40);
    SetI(S.IFlrConsNumLayers, 0);
    SetF(S.IFlrConsRValue, 0.25f);
    // The review's message follows a whole conversion: the systems as if written.
    const SectionWriter hvac = Sections().hvac;
    Sections().hvac = [](ConversionState&) { return 1; };
    std::string text = Convert();
    // The south zone's 1,275 ft2: 765 of office, 510 of guest rooms moved to type 0 as "Unknown".
    EXPECT_NE(text.find("$ OccType Area:   765.0 SqFt  --  Sched Type: Nonresidential   Occup Type: Office\r\n"
                        "$ OccType Area:   510.0 SqFt  --  Sched Type: Nonresidential   Occup Type: Unknown\r\n"),
              std::string::npos);
    EXPECT_NE(Command(text, "\"South Perim Spc (G.S1)\" = SPACE").find("   C-SCHEDULE-TYPE  = 0\r\n"),
              std::string::npos);
    EXPECT_NE(messages_.find("The following space(s) should be reviewed for appropriate Title 24 occupancy type "
                             "selections:\r\n"),
              std::string::npos)
        << messages_;
    EXPECT_NE(messages_.find("South Perim Spc (G.S1)"), std::string::npos);
    // Twenty spaces to review (four storeys): the one general message.
    SetI(S.FlrsAboveGrade, 4);
    for (const char* group : {"MidAboveZnGrp", "TopAboveZnGrp"})
        for (int j = 0; j < 5; ++j) ASSERT_EQ(ZIV_SetBDData(Id("ShellWiz", group) + j, 4, "Office"), 0);
    Convert();
    EXPECT_NE(messages_.find("All spaces should be reviewed for appropriate Title 24 occupancy type selections."),
              std::string::npos)
        << messages_;
    EXPECT_EQ(messages_.find("The following space(s)"), std::string::npos);
    Sections().hvac = hvac;
}

TEST_F(SpacesOnTheBox, OnlyVentilationFansGiveTheElectricMeter) {
    CZqTextFile file;
    const std::string path = dir_ + "/meters.txt";
    ASSERT_TRUE(file.Open(path, CZqTextFile::modeWrite));
    ConversionState state;
    state.file = &file;
    state.outputPath = dir_ + "/m.inp";
    for (int k = 0; k < 6; ++k) ConversionEndUseTotal(k) = 0;
    ConversionBuildingTotals().Clear();
    ConversionBuildingTotals().ventilationFanKW = 1.234;
    ASSERT_EQ(WriteBuildingMeters(state), 1);
    file.Close();
    const std::string text = btest::ReadFile(path);
    EXPECT_NE(text.find("\"EM1\" = ELEC-METER\r\n   TYPE             = UTILITY\r\n"
                        "   INTERIOR-POWER   = ( 1.23 )\r\n   INTERIOR-SCH     = ( \"Schedule FRACTION\" )\r\n"
                        "   INTERIOR-EU      = ( VENT-FANS )\r\n   ..\r\n"),
              std::string::npos)
        << text;
    // The schedule it names is in the file, before it.
    EXPECT_LT(text.find("\"Schedule FRACTION\" = SCHEDULE"), text.find("\"EM1\" = ELEC-METER"));
    EXPECT_EQ(text.find("= FUEL-METER"), std::string::npos);
    ConversionBuildingTotals().Clear();
}

TEST_F(SpacesOnTheBox, TheEndUseFileBesideTheInputFile) {
    SetI(Wiz().MainWiz.EnduseDetails, 1);
    // A conversion that does not finish (its last section fails) leaves no side file.
    const SectionWriter hvac = Sections().hvac;
    Sections().hvac = [](ConversionState&) { return 0; };
    Convert("plant.inp");
    Sections().hvac = hvac;
    EXPECT_FALSE(fs::exists(dir_ + "/plant.xeu"));
    EXPECT_FALSE(fs::exists(dir_ + "/plant.xeu.writing"));
    // The whole conversion leaves it beside plant.inp.
    Convert("plant.inp");
    ASSERT_TRUE(fs::exists(dir_ + "/plant.xeu")) << messages_;
    const std::string xeu = btest::ReadFile(dir_ + "/plant.xeu");
    EXPECT_EQ(xeu.substr(0, 12), "; Format:\r\n;");
    // One line per space with activity-area data (five spaces; plenums have none), no
    // process loads, "none" for the schedules not named.
    EXPECT_NE(xeu.find("SPACE,   \"South Perim Spc (G.S1)\",   0, 0, 0,   0, 0, 0,   \"none\", \"none\", \"none\",   "
                       "\"none\", \"none\", \"none\"\r\n"),
              std::string::npos)
        << xeu;
    size_t lines = 0;
    for (size_t at = xeu.find("SPACE,"); at != std::string::npos; at = xeu.find("SPACE,", at + 1)) ++lines;
    EXPECT_EQ(lines, 6u);  // the format line names SPACE too
    EXPECT_EQ(xeu.substr(xeu.size() - 13), "END-OF-FILE\r\n");
}

}  // namespace
