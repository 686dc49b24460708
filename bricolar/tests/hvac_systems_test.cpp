// The air-side system records (their reading, the shell and zone-group
// survey, duct losses, detailed equipment and the library pick), the
// detailed and library curves, the library keywords of SYSTEM and ZONE, the
// schedule sections' own rules, and both fixtures converted through step 11
// and step 16.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "bricolar/bricolar.h"
#include "bricolar/conversion.h"
#include "bricolar/library_equipment.h"
#include "bricolar/operating_hours.h"
#include "bricolar/schedule_sections.h"
#include "bricolar/shells.h"
#include "bricolar/system_types.h"
#include "bricolar/wizard_dictionary.h"
#include "cindrel/reader.h"
#include "kelvoparse/standard.h"
#include "orlimo/orlimo.h"
#include "schedule_support.h"
#include "test_support.h"

namespace {

using namespace bricolar;
using stest::SetInt;
using stest::SetReal;
using stest::SetRef;

void SetText(int id, int element, const char* text, int object = -1) {
    ASSERT_GT(id, 0);
    ASSERT_EQ(ZIV_SetBDData(id + element, 3, text, 0, object), 0) << id << "+" << element << " " << text;
}

class AirSide : public ::testing::Test {
protected:
    void Load(const char* fixture) {
        bricolar::test::ResetWizardDictionary();
        ASSERT_TRUE(btest::LoadShippedDefinition());
        ASSERT_EQ(ZIV_ReadProjectText((btest::SourceDir() + "/examples/wizard/" + fixture).c_str()), 1)
            << ZIV_GetLastError();
        std::string error;
        ASSERT_EQ(EnsureWizardDictionary(&error), 1) << error;
        ZIV_SetActiveObjectIndex(Wiz().ShellWiz.type, 0);
        ZIV_SetActiveObjectIndex(Wiz().HVACWiz.type, 0);
    }
    void TearDown() override {
        ConversionSystems().Clear();
        ConversionShells().DeleteContents();
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
        GlobalNamePrefix().clear();
        GlobalNameSuffix().clear();
    }
    // The shells and the records as the conversion reads them.
    int Records(int wizardType, std::string* messages) {
        shells.DeleteContents();
        std::string m;
        if (shells.InitShellInfoArray(1, m, wizardType != 0 ? 1 : 0) < 1) {
            ADD_FAILURE() << m;
            return -1;
        }
        return systems.Load(true, messages, &shells, wizardType, 0);
    }
    // A second HVACWiz that reads (its type and the values every record needs).
    int AddSystem(const char* name, int type) {
        const auto& H = Wiz().HVACWiz;
        EXPECT_NE(ZIV_CreateObject(H.type, name), nullptr) << ZIV_GetLastError();
        const int object = ZIV_GetNumObjects(H.type) - 1;
        ZIV_SetActiveObjectIndex(H.type, object);
        SetText(H.Name, 0, name);
        SetInt(H.HVACSysType, 0, type);
        for (int id : {H.SystemPerWhat, H.VentMethod, H.CoolSource, H.HeatSource, H.EnableDuctLosses,
                       H.ModelDuctLosses, H.CreateCoolTempSch, H.CreateHeatTempSch})
            SetInt(id, 0, id == H.SystemPerWhat ? 3 : 0);
        for (int id : {H.ZoneFanPwrInput, H.ZoneVentAdjFrac}) SetReal(id, 0, 0);
        SetReal(H.OSAMultiplier, 0, 1);
        return object;
    }
    CVetraShellInfoArray shells;
    CWizHVACSystemArray systems;
};

// --- records ----------------------------------------------------------------------------

TEST_F(AirSide, ASchematicDesignSystemGivesOneOrTwoRecords) {
    Load("sd-box.zqt");
    const auto& H = Wiz().HVACWiz;
    struct Case {
        int second;
        size_t records;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 2}}) {
        SetInt(H.HVACSysType, 1, c.second, 0);
        std::string messages;
        EXPECT_EQ(Records(0, &messages), static_cast<int>(c.records)) << messages;
        for (size_t i = 0; i < c.records; ++i) {
            ASSERT_NE(systems.GetAt(static_cast<int>(i)), nullptr);
            EXPECT_EQ(systems.GetAt(static_cast<int>(i))->m_subSystem, static_cast<int>(i));
            EXPECT_EQ(systems.GetAt(static_cast<int>(i))->m_objectIndex, 0);
        }
        EXPECT_EQ(systems.GetAt(static_cast<int>(c.records)), nullptr);
    }
    // Sub-system 0 serves the zone group assigned to it; sub-system 1 exactly
    // those assigned to none.
    EXPECT_EQ(systems.GetAt(0)->m_zoneGroups, std::vector<short>{0});
    EXPECT_TRUE(systems.GetAt(1)->m_zoneGroups.empty());
    SetRef(Wiz().ZnGrpWiz.AssignedSystem, 0, "", 0);
    std::string messages;
    ASSERT_EQ(Records(0, &messages), 2);
    EXPECT_TRUE(systems.GetAt(0)->m_zoneGroups.empty());
    EXPECT_EQ(systems.GetAt(1)->m_zoneGroups, std::vector<short>{0});
    EXPECT_EQ(systems.FindByZoneGroup(0), systems.GetAt(1));
}

TEST_F(AirSide, TwoSystemsInASchematicDesignProjectGiveTheMessageAndNoRecords) {
    Load("sd-box.zqt");
    AddSystem("Second", 1);
    std::string messages;
    EXPECT_EQ(Records(0, &messages), 0);
    EXPECT_NE(messages.find("Schematic Design wizard projects can only have one HVACWiz component."),
              std::string::npos)
        << messages;
    EXPECT_EQ(systems.Count(), 0);
}

TEST_F(AirSide, LongAffixesWarnAndUnreadableTypesDropTheRecord) {
    Load("sd-box.zqt");
    const auto& H = Wiz().HVACWiz;
    struct Case {
        const char* prefix;
        const char* suffix;
        bool warns;
    };
    for (const Case& c : {Case{"AB", "CDE", true}, Case{"AB", "CD", false}, Case{"", "", false}}) {
        SetText(H.NamePrefix, 0, c.prefix, 0);
        SetText(H.NameSuffix, 0, c.suffix, 0);
        std::string messages;
        EXPECT_EQ(Records(0, &messages), 1);
        EXPECT_EQ(messages.find("HVACWiz component name prefix and") != std::string::npos, c.warns)
            << c.prefix << "+" << c.suffix << ": " << messages;
    }
    // A system type the wizard does not have reads as a value; the records
    // the later writers need are made, nothing crashes.
    SetInt(H.HVACSysType, 0, 40, 0);
    std::string messages;
    EXPECT_EQ(Records(1, &messages), 1);
}

TEST_F(AirSide, TheSurveyListsOnlyItsOwnZoneGroupsAndShells) {
    Load("two-shells.zqt");
    const int vav = AddSystem("Wing VAV", 1);
    SetRef(Wiz().ZnGrpWiz.AssignedSystem, 0, "Wing VAV", 1);  // the wing's zone group
    std::string messages;
    ASSERT_EQ(Records(1, &messages), 2) << messages;
    const CWizHVACSystem* psz = systems.GetAt(0);
    const CWizHVACSystem* wing = systems.GetAt(1);
    EXPECT_EQ(wing->m_objectIndex, vav);
    EXPECT_EQ(psz->m_zoneGroups, std::vector<short>{0});
    EXPECT_EQ(psz->m_shells, std::vector<short>{0});
    EXPECT_EQ(wing->m_zoneGroups, std::vector<short>{1});
    EXPECT_EQ(wing->m_shells, std::vector<short>{1});
    EXPECT_EQ(systems.FindByZoneGroup(1), wing);
    // The shell a system does not serve answers 0 (and -1 for the zone).
    for (int t = -1; t <= 5; ++t) {
        EXPECT_EQ(psz->LevelAreaFraction(t, 1), 0.0f);
        EXPECT_EQ(psz->LevelDHWFraction(t, 1), 0.0f);
        EXPECT_EQ(psz->LevelLargestZone(t, 1), -1);
    }
    EXPECT_EQ(psz->ShellDHWUsage(1), 0.0f);
    EXPECT_EQ(psz->ShellDHWUsagePerOccupant(1), 0.0f);
    EXPECT_EQ(psz->ShellDHWFlowPerArea(1), 0.0f);
    EXPECT_TRUE(psz->ServesWholeLevel(2, 1, nullptr, true));  // not served: the default
    EXPECT_FALSE(psz->ServesWholeLevel(2, 1, nullptr, false));
}

// Per-level fractions, hot-water fractions and largest zones by hand from
// the zone groups' values.
TEST_F(AirSide, LevelFractionsAndLargestZonesEqualTheHandCalculation) {
    Load("two-shells.zqt");
    const auto& Z = Wiz().ZnGrpWiz;
    const auto& S = Wiz().ShellWiz;
    // Shell 1: CalcArea 6,000 ft2; its zone group covers 6,000 ft2 of the
    // ground level and 1,500 of the top. The wing: 8,000 ft2, a ground
    // level of 4,000 of which the group covers 3,000.
    SetReal(S.CalcArea, 0, 6000, 0);
    SetReal(S.CalcArea, 0, 8000, 1);
    SetReal(Z.AreaByLevel, 0, 0, 0);
    SetReal(Z.AreaByLevel, 2, 6000, 0);
    SetReal(Z.AreaByLevel, 4, 1500, 0);
    SetReal(Z.AreaByLevel, 0, 0, 1);
    SetReal(Z.AreaByLevel, 2, 3000, 1);
    SetReal(Z.DHWSpcHtFracByLvl, 2, 0.4f, 0);
    SetReal(Z.DHWSpcHtFracByLvl, 2, -1, 1);  // not above 0: not added
    // Largest zones: a core zone wins over a larger perimeter zone; without a
    // core the perimeter zone is named; a core id below 0 is not taken.
    SetReal(Z.MxCoreZoneArByLvl, 2, 2100, 0);
    SetReal(Z.MxCoreZoneIdByLvl, 2, 4, 0);
    SetReal(Z.MxPerimZoneArByLvl, 2, 2500, 0);
    SetReal(Z.MxPerimZoneIdByLvl, 2, 1, 0);
    SetReal(Z.MxPerimZoneArByLvl, 4, 900, 0);
    SetReal(Z.MxPerimZoneIdByLvl, 4, 3, 0);
    SetReal(Z.MxCoreZoneArByLvl, 2, 800, 1);
    SetReal(Z.MxCoreZoneIdByLvl, 2, -1, 1);
    SetReal(Z.MxPerimZoneArByLvl, 2, 700, 1);
    SetReal(Z.MxPerimZoneIdByLvl, 2, 2, 1);
    // Hot water: 30 % of the box's use for 60 occupants; the wing's count 0.
    SetReal(S.DHWSpcHtUsageFrac, 0, 0.3f, 0);
    SetReal(S.DHWSpcHtTotOccup, 0, 60, 0);
    SetReal(S.DHWSpcHtUsageFrac, 0, 0.2f, 1);
    SetReal(S.DHWSpcHtTotOccup, 0, 0, 1);
    std::string messages;
    ASSERT_EQ(Records(1, &messages), 1) << messages;
    const CWizHVACSystem* s = systems.GetAt(0);
    EXPECT_EQ(s->m_shells, (std::vector<short>{0, 1}));
    EXPECT_FLOAT_EQ(s->LevelAreaFraction(2, 0), 1.0f);     // 6000 / 6000
    EXPECT_FLOAT_EQ(s->LevelAreaFraction(4, 0), 0.25f);    // 1500 / 6000
    EXPECT_FLOAT_EQ(s->LevelAreaFraction(2, 1), 0.375f);   // 3000 / 8000
    EXPECT_FLOAT_EQ(s->LevelAreaFraction(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(s->LevelDHWFraction(2, 0), 0.4f);
    EXPECT_FLOAT_EQ(s->LevelDHWFraction(2, 1), 0.0f);
    EXPECT_EQ(s->LevelLargestZone(2, 0), 4);
    EXPECT_EQ(s->LevelLargestZone(4, 0), 3);
    EXPECT_EQ(s->LevelLargestZone(2, 1), 2);
    EXPECT_EQ(s->LevelLargestZone(0, 1), -1);
    EXPECT_FLOAT_EQ(s->ShellDHWUsage(0), 0.3f);
    EXPECT_FLOAT_EQ(s->ShellDHWUsagePerOccupant(0), 0.005f);  // 0.3 / 60
    EXPECT_FLOAT_EQ(s->ShellDHWUsagePerOccupant(1), 0.0f);
    EXPECT_FLOAT_EQ(s->TotalDHWUsage(), 0.5f);
    // The whole ground level of the box is served; a quarter of its top is not.
    EXPECT_TRUE(s->ServesWholeLevel(2, 0, shells.GetShell(0), false));
    EXPECT_FALSE(s->ServesWholeLevel(4, 0, shells.GetShell(0), true));
    EXPECT_TRUE(systems.ServesWholeLevel(2, 0, shells.GetShell(0)));
    EXPECT_FALSE(systems.ServesWholeLevel(2, 1, shells.GetShell(1)));
    // A multi-level zone polygon in the shell, or one system per zone: never whole.
    shells.GetShell(0)->multiLevelPolys = 1;
    EXPECT_FALSE(s->ServesWholeLevel(2, 0, shells.GetShell(0), true));
    EXPECT_FALSE(systems.ServesWholeLevel(2, 0, shells.GetShell(0)));
    shells.GetShell(0)->multiLevelPolys = 0;
    SetInt(Wiz().HVACWiz.SystemPerWhat, 0, 0, 0);
    ASSERT_EQ(Records(1, &messages), 1);
    EXPECT_FALSE(systems.GetAt(0)->ServesWholeLevel(2, 0, nullptr, true));
}

TEST_F(AirSide, DuctLossesAndTheirLocation) {
    Load("two-shells.zqt");
    const auto& H = Wiz().HVACWiz;
    SetInt(H.EnableDuctLosses, 0, 1, 0);
    SetInt(H.ModelDuctLosses, 0, 1, 0);
    SetReal(H.DuctAirLoss, 0, 0.05f, 0);
    SetReal(H.DuctAirLossOA, 0, 0.02f, 0);
    SetReal(H.DuctDeltaT, 0, 3, 0);
    SetReal(H.SupplyDuctUA, 0, 40, 0);
    SetReal(H.ReturnDuctUA, 0, 25, 0);
    struct Case {
        int per;
        const char* shell;  // DuctLossShell; null: left unset
        int floorType, zone;
        int known, knownShell;
    };
    const Case cases[] = {
        {1, nullptr, -1, -1, 1, -1},     // one per floor group: kept without a floor type or zone
        {2, nullptr, 2, 4, 1, -1},       // one per shell: floor type and zone read
        {2, nullptr, -1, 4, 0, -1},      // a floor type below 0 clears the flag
        {3, "Wing", 2, 4, 1, 1},         // one for all: the shell too
        {3, nullptr, 2, 4, 0, -1},       // the shell missing
    };
    for (const Case& c : cases) {
        SetInt(H.SystemPerWhat, 0, c.per, 0);
        SetInt(H.DuctLossZone, 0, c.floorType, 0);
        SetInt(H.DuctLossZoneIdx, 0, c.zone, 0);
        SetRef(H.DuctLossShell, 0, c.shell ? c.shell : "", 0);
        std::string messages;
        ASSERT_EQ(Records(1, &messages), 1) << messages;
        const CWizHVACSystem* s = systems.GetAt(0);
        EXPECT_EQ(s->m_ductLossKnown, c.known) << c.per << " " << (c.shell ? c.shell : "-");
        EXPECT_FLOAT_EQ(s->m_ductAirLoss, 0.05f);
        EXPECT_FLOAT_EQ(s->m_supplyDuctUA, 40);
        if (c.known && c.per >= 2) {
            EXPECT_EQ(s->m_ductLossFloorType, c.floorType);
            EXPECT_EQ(s->m_ductLossZone, c.zone);
        }
        if (c.known && c.per == 3) EXPECT_EQ(s->m_ductLossShell, c.knownShell);
    }
}

// --- detailed curves ------------------------------------------------------------------------

TEST(Curves, TypeSymbols) {
    EXPECT_STREQ(CurveTypeSymbol(1), "LINEAR");
    EXPECT_STREQ(CurveTypeSymbol(8), "BI-QUADRATIC-T");
    EXPECT_STREQ(CurveTypeSymbol(14), "BI-QUADRATIC-RATIO&DT");
    EXPECT_EQ(CurveTypeSymbol(0), nullptr);
    EXPECT_EQ(CurveTypeSymbol(15), nullptr);
}

TEST_F(AirSide, DetailedEquipmentReadsTenCurvesOnlyAbove10000) {
    Load("two-shells.zqt");
    const auto& H = Wiz().HVACWiz;
    SetText(H.DetDXEquipAbrev, 0, "PK", 0);
    SetInt(H.DetDXEquipType, 0, 10000, 0);
    std::string messages;
    ASSERT_EQ(Records(1, &messages), 1);
    EXPECT_TRUE(systems.GetAt(0)->m_packagedAbbreviation.empty());
    SetInt(H.DetDXEquipType, 0, 10001, 0);
    SetReal(H.DetDXCoolCapFTCoef, 2, 0.5f, 0);    // curve 1: only its third coefficient
    SetReal(H.DetDXBFFFlowCoef, 2, 0.7f, 0);      // curve 10: a third slot past its two
    SetReal(H.DetDXClEIRFPLRCoef, 0, 0.1f, 0);    // curve 5
    SetReal(H.DetDXCoilBFFTCoef, 1, 0.2f, 0);     // curve 4 with bounds -999 and -998
    SetReal(H.DetDXCoilBFFTMin, 0, -999, 0);
    SetReal(H.DetDXCoilBFFTMax, 0, -998, 0);
    ASSERT_EQ(Records(1, &messages), 1);
    const CWizHVACSystem* s = systems.GetAt(0);
    EXPECT_EQ(s->m_packagedAbbreviation, "PK");
    EXPECT_EQ(s->m_curves[0].name, "PK - Cool Cap f(T)");
    EXPECT_EQ(s->m_curves[0].count, 6);
    EXPECT_FLOAT_EQ(s->m_curves[0].coefficients[2], 0.5f);
    EXPECT_FLOAT_EQ(s->m_curves[0].coefficients[0], -1.0f);
    EXPECT_EQ(s->m_curves[9].name, "");  // both coefficients unset
    EXPECT_EQ(s->m_curves[1].name, "");  // nothing set

    // Two systems of the same abbreviation: each curve once.
    const int second = AddSystem("Second", 1);
    SetInt(H.DetDXEquipType, 0, 10001, second);
    SetText(H.DetDXEquipAbrev, 0, "PK", second);
    SetReal(H.DetDXCoolCapFTCoef, 0, 0.9f, second);
    ASSERT_EQ(Records(1, &messages), 2);
    StringList written;
    const std::string text = btest::Written([&](util::CZqTextFile* f) {
        WriteDetailedCurves(f, systems, 0, &written, true, &messages);
        WriteDetailedCurves(f, systems, 1, &written, true, &messages);  // other engine versions: nothing
    });
    EXPECT_EQ(written, (StringList{"PK - Cool Cap f(T)", "PK - Coil BF f(T)", "PK - EIR f(PLR)"}));
    EXPECT_EQ(stest::CommandNames(text, "CURVE-FIT"), written);
    const size_t cap = text.find("\"PK - Cool Cap f(T)\" = CURVE-FIT");
    ASSERT_NE(cap, std::string::npos) << text;
    EXPECT_NE(text.find("TYPE             = BI-QUADRATIC-T", cap), std::string::npos);
    EXPECT_NE(text.find("INPUT-TYPE       = COEFFICIENTS", cap), std::string::npos);
    const size_t bf = text.find("\"PK - Coil BF f(T)\"");
    const size_t eir = text.find("\"PK - EIR f(PLR)\"");
    ASSERT_LT(bf, eir);
    const std::string bfText = text.substr(bf, eir - bf);
    EXPECT_EQ(bfText.find("OUTPUT-MIN"), std::string::npos) << bfText;
    EXPECT_NE(bfText.find("OUTPUT-MAX       = -998"), std::string::npos) << bfText;

    // Every written curve reads back and the model holds the coefficients.
    const std::string dir = btest::FreshDir("curves");
    btest::WriteFile(dir + "/curves.inp", "INPUT ..\r\n" + text + "END ..\r\nCOMPUTE ..\r\nSTOP ..\r\n");
    EXPECT_EQ(stest::Check(dir + "/curves.inp"), "");
    std::string errors;
    auto model = stest::ReadBack(dir + "/curves.inp", &errors);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(errors, "");
    // The model holds the coefficients as given and the one bound written.
    const int command = model->CommandIndex("CURVE-FIT");
    const int coefficients = model->KeywordIndex(command, "COEFFICIENTS");
    const int outputMax = model->KeywordIndex(command, "OUTPUT-MAX");
    const int capRef = model->NameToReference("PK - Cool Cap f(T)");
    const int bfRef = model->NameToReference("PK - Coil BF f(T)");
    ASSERT_GT(capRef, 0);
    ASSERT_GT(bfRef, 0);
    EXPECT_EQ(model->ListCount(capRef, coefficients), 6);
    const float expected[6] = {-1, -1, 0.5f, -1, -1, -1};
    for (int e = 0; e < 6; ++e) EXPECT_FLOAT_EQ(model->Get(capRef, coefficients, e).number, expected[e]) << e;
    EXPECT_FLOAT_EQ(model->Get(bfRef, outputMax, 0).number, -998);
    EXPECT_FLOAT_EQ(model->Get(bfRef, coefficients, 1).number, 0.2f);

    // The standard file's curve records (the air-side part after the 42
    // records of the loads part: schedules, week blocks, then the curves'
    // header and words), read by their word layout: the name in words 0-7,
    // the output maximum in word 21, coefficients from word 27, 60 words a curve.
    const kelvoparse::StandardFile standard = kelvoparse::BuildStandardFile(*model);
    ASSERT_GT(standard.records.size(), 47u);
    const std::vector<std::int32_t>& header = standard.records[46];
    const std::vector<std::int32_t>& words = standard.records[47];
    ASSERT_GE(header.size(), 2u);
    const size_t length = 60;  // the curve record length of the file
    auto real = [&](size_t at) {
        float v;
        std::memcpy(&v, &words[at], 4);
        return v;
    };
    auto curveAt = [&](const std::string& name) -> long {
        for (size_t r = 0; r + length <= words.size(); r += length) {
            std::string n;
            for (size_t w = 0; w < 8; ++w)
                for (int c = 0; c < 4; ++c)
                    n += static_cast<char>((static_cast<std::uint32_t>(words[r + w]) >> (8 * c)) & 0xff);
            while (!n.empty() && (n.back() == ' ' || n.back() == 0)) n.pop_back();
            if (n == name) return static_cast<long>(r);
        }
        return -1;
    };
    const long capAt = curveAt("PK - Cool Cap f(T)");
    const long bfAt = curveAt("PK - Coil BF f(T)");
    ASSERT_GE(capAt, 0) << words.size();
    ASSERT_GE(bfAt, 0);
    for (int e = 0; e < 6; ++e) EXPECT_FLOAT_EQ(real(static_cast<size_t>(capAt) + 27 + e), expected[e]) << e;
    EXPECT_FLOAT_EQ(real(static_cast<size_t>(bfAt) + 28), 0.2f);
    EXPECT_FLOAT_EQ(real(static_cast<size_t>(bfAt) + 21), -998);
}

TEST_F(AirSide, ACurveWithTooManyCoefficientsWritesNothing) {
    Load("two-shells.zqt");
    CWizHVACSystem s;
    s.m_packagedAbbreviation = "X";
    s.m_curves[0].name = "X - Cool Cap f(T)";
    s.m_curves[0].type = 8;
    s.m_curves[0].count = 12;
    s.m_curves[0].coefficients[0] = 1;
    CWizHVACSystemArray array;
    array.systems = {&s};
    StringList written;
    std::string messages;
    const std::string text =
        btest::Written([&](util::CZqTextFile* f) { WriteDetailedCurves(f, array, 0, &written, true, &messages); });
    EXPECT_EQ(text.find("CURVE-FIT"), std::string::npos) << text;
    EXPECT_TRUE(written.empty());
}

// --- library equipment ----------------------------------------------------------------------

class Library : public AirSide {
protected:
    void SetUp() override {
        Load("two-shells.zqt");
        std::string error;
        ASSERT_TRUE(EnsureDataModel(btest::BinDir() + "/VetraKey.bin", &error)) << error;
        ASSERT_EQ(ZIV_ReadOrbSimLibraryFile((btest::SourceDir() + "/data/wizard/HeatPumps.simlib").c_str()), 2)
            << ZIV_GetLastError();
        ResetWrittenCurves();
    }
};

TEST_F(Library, TheFixturesSystemPicksALibraryHeatPump) {
    std::string messages;
    ASSERT_EQ(Records(1, &messages), 1) << messages;
    const CWizHVACSystem* s = systems.GetAt(0);
    EXPECT_EQ(s->m_libraryHeatPumpValid, 1);
    EXPECT_EQ(s->m_libraryCopySizes, 0);
    EXPECT_EQ(s->m_libraryName, "Wizard Heat Pumps");
    EXPECT_EQ(s->m_libraryItem, "HP 5 Ton");
    // An item missing from its library: no pick.
    SetText(Wiz().HVACWiz.Lib_HP_SelItem, 0, "HP 9 Ton", 0);
    SetText(Wiz().HVACWiz.Lib_HP_Name, 0, "HP 9 Ton", 0);
    ASSERT_EQ(Records(1, &messages), 1);
    EXPECT_EQ(systems.GetAt(0)->m_libraryHeatPumpValid, 0);
    StringList omit;
    const std::string text = btest::Written([&](util::CZqTextFile* f) {
        EXPECT_FALSE(WriteLibrarySystemKeywords(f, *systems.GetAt(0), "PSZ", &omit, true, &messages));
    });
    EXPECT_EQ(text, "");
}

TEST_F(Library, SystemKeywordsCurvesFirstSizesOnlyWhenCopied) {
    std::string messages;
    for (int copy : {0, 1}) {
        SetInt(Wiz().HVACWiz.SpecifyCoolCap, 0, copy, 0);
        ASSERT_EQ(Records(1, &messages), 1) << messages;
        ResetWrittenCurves();
        StringList omit;
        const std::string text = btest::Written([&](util::CZqTextFile* f) {
            ASSERT_TRUE(WriteLibrarySystemKeywords(f, *systems.GetAt(0), "PSZ", &omit, true, &messages));
            WriteCommandEnd(f);
        });
        // The four curves, then the system.
        EXPECT_EQ(stest::CommandNames(text, "CURVE-FIT"),
                  (std::vector<std::string>{"Lib HP Cool Cap f(T)", "Lib HP Cool EIR f(T)", "Lib HP Heat Cap f(T)",
                                            "Lib HP Heat EIR f(T)"}));
        const size_t system = text.find("\"PSZ\" = SYSTEM");
        ASSERT_NE(system, std::string::npos) << text;
        EXPECT_LT(text.rfind("CURVE-FIT", system), system);
        const std::string head = text.substr(system);
        EXPECT_NE(head.find("TYPE             = HP"), std::string::npos) << head;
        EXPECT_NE(head.find("COOLING-EIR      = 0.29"), std::string::npos) << head;
        EXPECT_NE(head.find("COOL-CAP-FT      = \"Lib HP Cool Cap f(T)\""), std::string::npos) << head;
        // Elements 1 and 3 with 2 missing: value, &D, value.
        EXPECT_NE(head.find("FANS-OFF-RATIOS  = ( 0.5, &D, 0.3 )"), std::string::npos) << head;
        EXPECT_EQ(head.find("COOLING-CAPACITY") != std::string::npos, copy == 1) << head;
        EXPECT_EQ(head.find("HEATING-CAPACITY") != std::string::npos, copy == 1) << head;
        // Every SYSTEM keyword is in the omit list, sizes too; no ZONE keyword.
        for (const char* k : {"TYPE", "COOLING-CAPACITY", "COOL-SH-CAP", "COOLING-EIR", "COOL-CAP-FT", "FANS-OFF-RATIOS"})
            EXPECT_NE(std::find(omit.begin(), omit.end(), k), omit.end()) << k;
        EXPECT_EQ(std::find(omit.begin(), omit.end(), "FLOW/AREA"), omit.end());
        // The curves' own keywords: coefficients as a list, n/a bounds left out.
        const size_t eir = text.find("\"Lib HP Cool EIR f(T)\" = CURVE-FIT");
        const std::string eirText = text.substr(eir, text.find("..", eir) - eir);
        EXPECT_NE(eirText.find("OUTPUT-MIN       = 0.5"), std::string::npos) << eirText;
        EXPECT_EQ(eirText.find("OUTPUT-MAX"), std::string::npos) << eirText;
        // The text reads back through the data model with no error.
        const std::string dir = btest::FreshDir("library-system");
        btest::WriteFile(dir + "/hp.inp", "INPUT ..\r\n" + text + "END ..\r\nCOMPUTE ..\r\nSTOP ..\r\n");
        std::string errors;
        auto model = stest::ReadBack(dir + "/hp.inp", &errors);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(errors, "") << text;
    }
    // The curves are written once per conversion: a second system's call in
    // the same conversion writes none, the next conversion writes them again.
    StringList omit;
    std::string again = btest::Written(
        [&](util::CZqTextFile* f) { WriteLibrarySystemKeywords(f, *systems.GetAt(0), "PSZ 2", &omit, true, &messages); });
    EXPECT_EQ(again.find("CURVE-FIT"), std::string::npos);
    ResetWrittenCurves();
    again = btest::Written(
        [&](util::CZqTextFile* f) { WriteLibrarySystemKeywords(f, *systems.GetAt(0), "PSZ 3", &omit, true, &messages); });
    EXPECT_EQ(stest::CommandNames(again, "CURVE-FIT").size(), 4u);
}

// The list of written library curves lives for the process and every
// conversion empties it: two conversions in one process both get the curves.
TEST_F(Library, EveryConversionWritesTheLibraryCurvesAgain) {
    const std::string dir = btest::FreshDir("two-conversions");
    for (int run = 0; run < 2; ++run) {
        std::string messages;
        // A name left from an earlier conversion is gone after this one.
        AddUniqueText(&WrittenLibraryCurves(), "Left From Before");
        Dmil_WizardToVetraFile((dir + "/f.inp").c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr,
                               nullptr);
        for (const std::string& name : WrittenLibraryCurves()) EXPECT_NE(name, "Left From Before");
        ResetWrittenCurves();
        ASSERT_EQ(Records(1, &messages), 1);
        StringList omit;
        const std::string text = btest::Written([&](util::CZqTextFile* f) {
            WriteLibrarySystemKeywords(f, *systems.GetAt(0), "PSZ", &omit, true, &messages);
        });
        EXPECT_EQ(stest::CommandNames(text, "CURVE-FIT").size(), 4u) << "run " << run;
        EXPECT_EQ(WrittenLibraryCurves().size(), 4u);
    }
}

TEST_F(Library, ArraysNotApplicableUnknownKeywordsAndZones) {
    ASSERT_EQ(orlimo::ReadOrbSimLibraryText("test.simlib",
                                            "library \"T\" type HeatPump\n"
                                            "  property 2 SYSTEM FANS-OFF-RATIOS[1]\n"
                                            "  property 2 SYSTEM FANS-OFF-RATIOS[2]\n"
                                            "  property 2 SYSTEM FANS-OFF-RATIOS[3]\n"
                                            "  property 2 SYSTEM NO-SUCH-KEYWORD\n"
                                            "  property 2 SYSTEM COOLING-EIR\n"
                                            "  property 2 ZONE FLOW/AREA\n"
                                            "  property 2 ZONE ASSIGNED-FLOW size\n"
                                            "  item \"A\"\n"
                                            "    FANS-OFF-RATIOS[1] = 0.5\n"
                                            "    FANS-OFF-RATIOS[2] = 0.4\n"
                                            "    FANS-OFF-RATIOS[3] = N/A\n"
                                            "    NO-SUCH-KEYWORD = 3\n"
                                            "    COOLING-EIR = n/a\n"
                                            "    FLOW/AREA = 1.2\n"
                                            "    ASSIGNED-FLOW = 400\n"
                                            "  end\n"
                                            "end\n"),
              1)
        << ZIV_GetLastError();
    CWizHVACSystem s;
    s.m_libraryHeatPumpValid = 1;
    s.m_libraryName = "T";
    s.m_libraryItem = "A";
    StringList omit;
    std::string messages;
    const std::string text = btest::Written([&](util::CZqTextFile* f) {
        ASSERT_TRUE(WriteLibrarySystemKeywords(f, s, "S", &omit, true, &messages));
    });
    EXPECT_NE(text.find("FANS-OFF-RATIOS  = ( 0.5, 0.4 )"), std::string::npos) << text;
    EXPECT_EQ(text.find("NO-SUCH-KEYWORD"), std::string::npos) << text;
    EXPECT_EQ(text.find("COOLING-EIR"), std::string::npos) << text;  // n/a writes nothing
    // ZONE keywords: values only in a conditioned zone, sizes only when copied.
    for (bool conditioned : {true, false}) {
        StringList zoneOmit;
        const std::string zone = btest::Written(
            [&](util::CZqTextFile* f) { ASSERT_TRUE(WriteLibraryZoneKeywords(f, s, conditioned, &zoneOmit)); });
        EXPECT_EQ(zone.find("FLOW/AREA        = 1.2") != std::string::npos, conditioned) << zone;
        EXPECT_EQ(zone.find("ASSIGNED-FLOW"), std::string::npos) << zone;
        EXPECT_EQ(zoneOmit, (StringList{"FLOW/AREA", "ASSIGNED-FLOW"}));
    }
    // Single values: a command index of 0 or a missing type writes nothing and succeeds.
    const std::string none = btest::Written([&](util::CZqTextFile* f) {
        OrbSimLibraryValue v;
        v.kind = 2;
        v.f = 1;
        OrbSimLibraryPropertyType t;
        t.keyword = "COOLING-EIR";
        EXPECT_TRUE(WriteLibraryKeyword(f, 0, &t, &v));
        EXPECT_TRUE(WriteLibraryKeyword(f, 5, nullptr, &v));
    });
    EXPECT_EQ(none, "");
    EXPECT_EQ(LibraryKeywordBase("CAP-FT[2]"), "CAP-FT");
    EXPECT_EQ(LibraryKeywordBase("[2]"), "[2]");
}

// --- schedule-section rules -----------------------------------------------------------------

TEST(ScheduleSections, GasAndElectricBlends) {
    struct Case {
        float a, b, c;
        bool gas;
        int count;
        const char* label;
        float w0, w1, w2;
    };
    const Case cases[] = {
        // gas: misc, cooking, process; weights cooking, misc, process
        {3, 0, 1, true, 2, "MscPrc Gas", 0, 0.75f, 0.25f},
        {0, 2, 0, true, 1, "", 1, 0, 0},
        {1, 1, 2, true, 3, "MsCkPrc Gas", 0.25f, 0.25f, 0.5f},
        {0, 1, 3, true, 2, "CookPrc Gas", 0.25f, 0, 0.75f},
        {1, 1, 0, true, 2, "MscCook Gas", 0.5f, 0.5f, 0},
        {0, 0, 0, true, 0, "", 0, 0, 0},
        // electric: compressors, motors, process
        {1, 1, 2, false, 3, "ACMtPrc Elc", 0.25f, 0.25f, 0.5f},
        {0, 1, 1, false, 2, "MtrsPrc Elc", 0, 0.5f, 0.5f},
        {1, 0, 3, false, 2, "ACmpPrc Elc", 0.25f, 0, 0.75f},
        {1, 3, 0, false, 2, "ACmpMtr Elc", 0.25f, 0.75f, 0},
    };
    for (const Case& c : cases) {
        const ProcessBlend b = c.gas ? ChooseGasBlend(c.a, c.b, c.c) : ChooseElectricBlend(c.a, c.b, c.c);
        EXPECT_EQ(b.count, c.count) << c.a << " " << c.b << " " << c.c;
        EXPECT_STREQ(b.label, c.label);
        EXPECT_FLOAT_EQ(b.weights[0], c.w0);
        EXPECT_FLOAT_EQ(b.weights[1], c.w1);
        EXPECT_FLOAT_EQ(b.weights[2], c.w2);
    }
}

TEST(ScheduleSections, SystemNumbers) {
    CWizHVACSystem a, b;
    a.m_objectIndex = 3;
    b.m_objectIndex = 7;
    EXPECT_EQ(SystemScheduleNumber(0, 2, a), 1);
    EXPECT_EQ(SystemScheduleNumber(1, 2, b), 2);
    EXPECT_EQ(SystemScheduleNumber(0, 1, b), 8);
}

TEST_F(AirSide, HotWaterPumpsCoupleToTheNamedSystemOnce) {
    Load("two-shells.zqt");
    const auto& D = Wiz().DHWWiz;
    ASSERT_NE(ZIV_CreateObject(D.type, "DHW"), nullptr) << ZIV_GetLastError();
    const int second = AddSystem("Second", 1);
    SetRef(Wiz().ZnGrpWiz.AssignedSystem, 0, "Second", 1);
    SetInt(D.DHWPumpTimeclock, 0, 1);
    SetRef(D.DHWPumpTimeclkSys, 0, "Second");
    SetReal(D.DHWUsage, 0, 100);
    SetInt(D.DHWFuel, 0, 1);
    SetInt(D.ResDHWPumpTimeclock, 0, 1);
    SetRef(D.ResDHWPumpTimeclkSys, 0, "PSZ");
    SetReal(D.ResDHWUsage, 0, 50);
    SetInt(D.ResDHWFuel, 0, 0);  // no fuel: not coupled
    std::string messages;
    ASSERT_EQ(Records(1, &messages), 2);
    const CWizHVACSystem& first = *systems.GetAt(0);
    const CWizHVACSystem& other = *systems.GetAt(1);
    EXPECT_EQ(other.m_objectIndex, second);
    EXPECT_FALSE(PumpCoupledToSystem(false, first, false));
    EXPECT_TRUE(PumpCoupledToSystem(false, other, false));
    EXPECT_FALSE(PumpCoupledToSystem(false, other, true));  // given to an earlier system
    EXPECT_FALSE(PumpCoupledToSystem(true, first, false));
    SetInt(D.ResDHWFuel, 0, 2);
    EXPECT_TRUE(PumpCoupledToSystem(true, first, false));
    CWizHVACSystem none;  // serves no zones
    none.m_objectIndex = 0;
    EXPECT_FALSE(PumpCoupledToSystem(true, none, false));
}

// --- the fixtures converted -----------------------------------------------------------------

// Steps 11 and 16 for both fixtures: no message for them, the schedules
// pass the checker and read back, and the system's fan schedule expands to
// its operating hours (7 to 19) on every day of the year.
TEST_F(AirSide, BothFixturesConvertTheirRecordsAndSchedules) {
    for (const char* fixture : {"sd-box.zqt", "two-shells.zqt", "dd-two-shells.zqt"}) {
        Load(fixture);
        const std::string dir = btest::FreshDir(std::string("schedules-") + fixture);
        const std::string out = dir + "/f.inp";
        std::string messages;
        Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(messages.find("No HVACWiz components exist."), std::string::npos) << fixture << messages;
        std::string text = btest::ReadConverted(out);
        EXPECT_NE(text.find("$ SCHEDULE (space & zone) commands for ShellWiz component 'Shell 1'"), std::string::npos);
        EXPECT_NE(text.find("$ SCHEDULE (system) commands for HVACWiz component 'PSZ'"), std::string::npos);
        const std::string fan = "Sys1 (PSZ) Fan Sch";
        EXPECT_NE(text.find("\"" + fan + "\" = SCHEDULE-ZQ"), std::string::npos) << text;
        if (std::string(fixture) == "dd-two-shells.zqt")
            for (const char* name : {"ABldg Occup Sch", "ABldg InsLt Sch", "BBldg OffEq Sch", "Ext Lighting Sch",
                                     "Remote Refrig Sch", "ZG0-S1 (PSZ) P-Inf Sch", "ZG1-S1 (PSZ) C-Inf Sch"})
                EXPECT_NE(text.find("\"" + std::string(name) + "\" = SCHEDULE-ZQ"), std::string::npos) << name;
        // Only the schedule commands, to check and read back on their own.
        const size_t from = text.find("$ SCHEDULE (space & zone)");
        const size_t to = text.find("$ SCHEDULE (system)");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        const size_t fanAt = text.find("\"" + fan + "\" = SCHEDULE-ZQ");
        ASSERT_NE(fanAt, std::string::npos);
        // Simple mode: the system's generated infiltration multipliers follow
        // its fan schedule.
        const bool simple = std::string(fixture) != "dd-two-shells.zqt";
        const std::string inf = "Sys1 (PSZ) Inf Sch";
        const size_t lastAt = simple ? text.find("\"" + inf + "\" = SCHEDULE-ZQ") : fanAt;
        ASSERT_NE(lastAt, std::string::npos) << fixture;
        if (!simple) EXPECT_EQ(text.find("\"" + inf + "\" = SCHEDULE-ZQ"), std::string::npos);
        const size_t end = text.find("..\r\n", lastAt) + 4;
        const std::string schedules = text.substr(from, end - from);
        btest::WriteFile(dir + "/s.inp", "INPUT ..\r\n" + schedules + "\r\nEND ..\r\nCOMPUTE ..\r\nSTOP ..\r\n");
        EXPECT_EQ(stest::Check(dir + "/s.inp"), "") << schedules;
        std::string errors;
        auto model = stest::ReadBack(dir + "/s.inp", &errors);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(errors, "") << fixture;
        std::string problem;
        // A schedule at `on` in the fan hours 7 to 19 of every day, else `off`.
        const auto expectFanHours = [&](const std::string& name, double on, double off) {
            const std::vector<double> hours = stest::Expand(dir + "/s.inp", name, 2006, &problem);
            ASSERT_EQ(hours.size(), 8760u) << name << problem;
            for (int day = 0; day < 365; ++day)
                for (int h = 0; h < 24; ++h)
                    ASSERT_DOUBLE_EQ(hours[static_cast<size_t>(day * 24 + h)], h >= 7 && h < 19 ? on : off)
                        << fixture << " " << name << " day " << day << " hour " << h;
        };
        expectFanHours(fan, 1.0, 0.0);
        if (simple) expectFanHours(inf, 0.5, 1.0);
        // Simple mode: the zone groups' lighting and equipment from the
        // shell's operating hours 8 to 18 (lighting 80 %, half of it the hour
        // before opening and the hour after closing; equipment 70 %), every day.
        const std::vector<std::string> zones = std::string(fixture) == "sd-box.zqt"
                                                   ? std::vector<std::string>{"Dmil-ZG1"}
                                                   : std::string(fixture) == "two-shells.zqt"
                                                         ? std::vector<std::string>{"ADmil-ZG1", "BDmil-ZG2"}
                                                         : std::vector<std::string>{};
        for (const std::string& zone : zones) {
            const std::vector<double> lighting = stest::Expand(dir + "/s.inp", zone + " Ltg Sch", 2006, &problem);
            const std::vector<double> equipment = stest::Expand(dir + "/s.inp", zone + " Eqp Sch", 2006, &problem);
            ASSERT_EQ(lighting.size(), 8760u) << zone << problem;
            ASSERT_EQ(equipment.size(), 8760u) << zone << problem;
            for (int day = 0; day < 365; ++day)
                for (int h = 0; h < 24; ++h) {
                    const size_t i = static_cast<size_t>(day * 24 + h);
                    const bool open = h >= 8 && h < 18;
                    ASSERT_NEAR(lighting[i], open ? 0.8 : (h == 7 || h == 18) ? 0.4 : 0.0, 1e-6) << zone << " " << i;
                    ASSERT_NEAR(equipment[i], open ? 0.7 : 0.0, 1e-6) << zone << " " << i;
                }
        }
        if (std::string(fixture) == "dd-two-shells.zqt") {
            // The building occupancy from its day shape: 90 % from 8 to 17 on
            // weekdays, 5 % else (2006 begins on a Sunday; no holidays in the
            // schedule text alone).
            const std::vector<double> occupancy = stest::Expand(dir + "/s.inp", "ABldg Occup Sch", 2006, &problem);
            ASSERT_EQ(occupancy.size(), 8760u) << problem;
            for (int day = 0; day < 365; ++day) {
                const bool weekday = (day + 6) % 7 < 5;
                for (int h = 0; h < 24; ++h)
                    ASSERT_NEAR(occupancy[static_cast<size_t>(day * 24 + h)], weekday && h >= 8 && h < 17 ? 0.9 : 0.05,
                                1e-6)
                        << "day " << day << " hour " << h;
            }
        }
        TearDown();
    }
}

// Simple mode: reading a record generates the system's fan schedule (on in
// the fan hours 7 to 19 of the box) and its infiltration multipliers (half
// while the fan runs); a wizard system without a fan gets multipliers of 1
// and no fan schedule, as does a residential system its whole multipliers;
// the detailed mode generates neither.
TEST_F(AirSide, ReadingARecordGeneratesItsFanAndInfiltrationSchedules) {
    Load("sd-box.zqt");
    struct Case {
        const char* what;
        int wizardType;
        float residentialShare;
        int enduseDetails;
        bool fan;
        double fanOn;  // the infiltration multiplier while the fan hours run
    };
    const Case cases[] = {{"packaged", 1, 0.0f, 0, true, 0.5},
                          {"no fan", 0, 0.0f, 0, false, 1.0},
                          {"residential", 1, 0.6f, 0, true, 1.0},
                          {"detailed", 1, 0.0f, 1, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetInt(Wiz().HVACWiz.HVACSysType, 0, c.wizardType, 0);
        SetReal(Wiz().ZnGrpWiz.ResVentAreaFrac, 0, c.residentialShare, 0);
        shells.DeleteContents();
        std::string m;
        ASSERT_GE(shells.InitShellInfoArray(1, m, 0), 1) << m;
        ASSERT_EQ(systems.Load(true, &m, &shells, 0, c.enduseDetails), 1) << m;
        const CWizHVACSystem* record = systems.GetAt(0);
        EXPECT_EQ(record->m_residential, c.residentialShare > 0 ? 1 : 0);
        EXPECT_EQ(record->GeneratedFanScheduleName(), c.fan ? "Sys1 (PSZ) Fan Sch" : "");
        if (c.fanOn < 0) {
            EXPECT_EQ(record->m_infiltrationSchedules->PeriodCount(), 0);
            continue;
        }
        const std::string text = btest::Written([&](util::CZqTextFile* f) {
            record->m_fanSchedules->Write(f, true, &m);
            record->m_infiltrationSchedules->Write(f, true, &m);
        });
        const std::string dir = btest::FreshDir(std::string("generated-") + c.what);
        btest::WriteFile(dir + "/g.inp", "INPUT ..\r\n" + text + "\r\nEND ..\r\nCOMPUTE ..\r\nSTOP ..\r\n");
        EXPECT_EQ(stest::Check(dir + "/g.inp"), "") << text;
        std::string problem;
        const std::vector<double> inf = stest::Expand(dir + "/g.inp", "Sys1 (PSZ) Inf Sch", 2006, &problem);
        ASSERT_EQ(inf.size(), 8760u) << problem << text;
        for (int day = 0; day < 365; ++day)
            for (int h = 0; h < 24; ++h)
                ASSERT_DOUBLE_EQ(inf[static_cast<size_t>(day * 24 + h)], h >= 7 && h < 19 ? c.fanOn : 1.0)
                    << "day " << day << " hour " << h;
        // The SYSTEM names the generated fan schedule only once it is written.
        EXPECT_FALSE(record->m_generatedWritten);
    }
}

TEST_F(AirSide, WithoutSystemRecordsStep11StopsAfterTheBaselineLine) {
    Load("sd-box.zqt");
    ZIV_DeleteAllObjects(Wiz().HVACWiz.type);
    const std::string dir = btest::FreshDir("no-systems");
    const std::string out = dir + "/f.inp";
    std::string messages;
    EXPECT_EQ(Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_NE(messages.find("Error:  No HVACWiz components exist."), std::string::npos) << messages;
    const std::string text = btest::ReadConverted(out);
    const std::string baseline = "\"Baseline Data\" = BASELINE\r\n   ..\r\n\r\n";
    ASSERT_GE(text.size(), baseline.size());
    EXPECT_EQ(text.substr(text.size() - baseline.size()), baseline);
}

// Detailed mode: remote refrigeration by month gives a schedule whose month
// sums stand to each other as the months' uses (the size cancels); an
// unknown refrigeration setting is a collected message and the conversion
// goes on to the system schedules.
TEST_F(AirSide, EndUseRefrigerationByMonthAndTheUnknownSetting) {
    const auto& S = Wiz().ShellWiz;
    for (int setting : {3, 2}) {
        Load("sd-box.zqt");
        SetInt(Wiz().MainWiz.EnduseDetails, 0, 1);
        SetInt(S.ModelEnduse, 4, 1, 0);
        SetInt(S.RRfModelInputs, 0, setting, 0);
        // Running from 8 to 18 on every day type at 50 %.
        const int shape = stest::MakeShape("Refrig", [](int, int h) { return h >= 8 && h < 18 ? 50.0f : 0.0f; });
        ZIV_SetActiveObjectIndex(S.type, 0);
        SetRef(S.RFShape, 0, "Refrig", 0);
        (void)shape;
        for (int m = 0; m < 12; ++m) SetReal(S.RFUseByMonth, m, 100.0f + 10.0f * m, 0);
        const std::string dir = btest::FreshDir("refrig-" + std::to_string(setting));
        const std::string out = dir + "/f.inp";
        std::string messages;
        Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr);
        const std::string text = btest::ReadConverted(out);
        EXPECT_NE(text.find("$ SCHEDULE (system) commands for HVACWiz component 'PSZ'"), std::string::npos);
        if (setting == 2) {
            EXPECT_NE(messages.find("Unknown refrigeration modeling setting: 2."), std::string::npos) << messages;
            // Hot water likewise.
            SetInt(S.ModelEnduse, 6, 1, 0);
            SetInt(S.DHWModelInputs, 0, 4, 0);
            std::string again;
            Dmil_WizardToVetraFile(out.c_str(), "", &again, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr);
            EXPECT_NE(again.find("Unknown DHW modeling setting: 4."), std::string::npos) << again;
            EXPECT_NE(btest::ReadConverted(out).find("$ SCHEDULE (system) commands for HVACWiz"),
                      std::string::npos);
            EXPECT_EQ(text.find("Remote Refrig Sch"), std::string::npos);
            TearDown();
            continue;
        }
        const size_t at = text.find("\"Remote Refrig Sch\" = SCHEDULE-ZQ");
        ASSERT_NE(at, std::string::npos) << messages;
        size_t from = text.rfind("\r\n\r\n\"Remote Refrig W", at);
        from = text.find("\"Remote Refrig", from == std::string::npos ? 0 : from);
        const size_t first = text.find("\"Remote Refrig");
        const std::string part = text.substr(first, text.find("..\r\n", at) + 4 - first);
        btest::WriteFile(dir + "/r.inp", "INPUT ..\r\n" + part + "\r\nEND ..\r\nCOMPUTE ..\r\nSTOP ..\r\n");
        EXPECT_EQ(stest::Check(dir + "/r.inp"), "");
        std::string problem;
        const std::vector<double> hours = stest::Expand(dir + "/r.inp", "Remote Refrig Sch", 2006, &problem);
        ASSERT_EQ(hours.size(), 8760u) << problem;
        static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        double sums[12] = {};
        int h = 0;
        for (int m = 0; m < 12; ++m)
            for (int d = 0; d < kDays[m] * 24; ++d) sums[m] += hours[static_cast<size_t>(h++)];
        for (int m = 1; m < 12; ++m)
            EXPECT_NEAR(sums[m] / sums[0], (100.0 + 10.0 * m) / 100.0, 1e-3) << "month " << m + 1;
        // The schedule's size (the refrigeration power the meter takes, entry
        // 1 of the six end uses) times each month's hours gives the month's
        // use: (100 + 10 m) per ft2 over the box's 6,000 ft2.
        const double size = ConversionEndUseTotal(1);
        for (int m = 0; m < 12; ++m)
            EXPECT_NEAR(sums[m] * size, (100.0 + 10.0 * m) * 6000.0, 1e-3 * (100.0 + 10.0 * m) * 6000.0)
                << "month " << m + 1;
        TearDown();
    }
}

// A system type number outside 1-32 writes no system schedules in the
// detailed mode, and the zone groups' infiltration schedules refuse it.
TEST_F(AirSide, AnUnknownSystemTypeWritesNoSystemSchedules) {
    Load("dd-two-shells.zqt");
    SetInt(Wiz().HVACWiz.SystemType, 0, 40, 0);
    const std::string dir = btest::FreshDir("type-40");
    std::string messages;
    Dmil_WizardToVetraFile((dir + "/f.inp").c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    const std::string text = btest::ReadConverted(dir + "/f.inp");
    EXPECT_NE(text.find("$ SCHEDULE (system) commands for HVACWiz component 'PSZ'"), std::string::npos);
    EXPECT_EQ(text.find("Fan Sch\" = SCHEDULE-ZQ"), std::string::npos);
    EXPECT_EQ(text.find("P-Inf Sch"), std::string::npos);
    std::string m;
    ASSERT_EQ(Records(1, &m), 1);
    CWizHourlyProfiles fans;
    const std::string none = btest::Written([&](util::CZqTextFile* f) {
        EXPECT_FALSE(systems.GetAt(0)->WriteZoneGroupInfSchedules(f, &fans, &shells, &m, true));
    });
    EXPECT_EQ(none, "");
}

// Reading the records of ten shells and twenty systems and writing their
// schedule sections.
TEST_F(AirSide, BenchmarkTenShellsTwentySystems) {
    Load("two-shells.zqt");
    for (int i = 0; i < 19; ++i) AddSystem(("S" + std::to_string(i)).c_str(), 1);
    const std::string dir = btest::FreshDir("bench-systems");
    std::string messages;
    ConversionState state;
    state.messages = &messages;
    state.collect = true;
    state.wizardType = 1;
    CZqTextFile file;
    ASSERT_TRUE(file.Open(dir + "/b.inp", CZqTextFile::modeWrite));
    state.file = &file;
    std::string m;
    ASSERT_GE(ConversionShells().InitShellInfoArray(1, m, 1, &state), 1) << m;
    // The ten shells: the fixture's two read five times over.
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < 2; ++s) {
            auto shell = std::make_unique<CVetraShellInfo>();
            ASSERT_TRUE(shell->Load(s, &state, true, &m)) << m;
            ConversionShells().shells.push_back(std::move(shell));
        }
    ASSERT_EQ(ConversionShells().NumShells(), 10);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(ReadAirSideSystems(state), 1) << messages;
    EXPECT_EQ(ConversionSystems().Count(), 20);
    WriteScheduleSections(state);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    file.Close();
    RecordProperty("milliseconds", std::to_string(ms));
    std::printf("records and schedule sections: %.1f ms\n", ms);
}

}  // namespace
