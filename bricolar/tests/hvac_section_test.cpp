// The HVAC section: the SYSTEM and ZONE writers (short form, in-zone units,
// reset schedules, thresholds, converters, capacity conversions), the plant
// writers (chillers, boilers, heat rejection, ground loop, meters, water
// heaters, every loop kind) and the systems-and-zones iteration (names,
// multipliers, outside air, skipped records, heater zones), each checked
// against figures worked out by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <sstream>

#include "bricolar/bricolar.h"
#include "bricolar/conversion.h"
#include "bricolar/hvac_section.h"
#include "bricolar/schedule_sections.h"
#include "bricolar/shells.h"
#include "bricolar/system_types.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "vaultry/vaultry.h"
#include "schedule_support.h"
#include "test_support.h"

namespace {

using namespace bricolar;
using stest::SetInt;
using stest::SetReal;

// A written command: head, command word and keyword values (as written,
// lists as their whole text).
struct Command {
    std::string name, command;
    std::vector<std::pair<std::string, std::string>> keywords;
    std::string Get(const std::string& keyword) const {
        for (const auto& k : keywords)
            if (k.first == keyword) return k.second;
        return std::string();
    }
    bool Has(const std::string& keyword) const {
        for (const auto& k : keywords)
            if (k.first == keyword) return true;
        return false;
    }
    int Count(const std::string& keyword) const {
        int n = 0;
        for (const auto& k : keywords) n += k.first == keyword;
        return n;
    }
    double Number(const std::string& keyword) const { return std::atof(Get(keyword).c_str()); }
};

std::string Unquote(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

std::vector<Command> Parse(const std::string& text) {
    std::vector<Command> out;
    std::istringstream in(text);
    std::string line;
    Command* open = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '$') continue;
        if (line == "   ..") {
            open = nullptr;
            continue;
        }
        if (!open) {
            const size_t eq = line.rfind(" = ");
            Command c;
            if (eq != std::string::npos) {
                c.name = Unquote(line.substr(0, eq));
                c.command = line.substr(eq + 3);
            } else {
                c.command = line;
            }
            out.push_back(c);
            open = &out.back();
            continue;
        }
        const size_t eq = line.find(" = ");
        if (line.rfind("   ", 0) == 0 && eq != std::string::npos) {
            std::string keyword = line.substr(3, eq - 3);
            while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
            open->keywords.emplace_back(keyword, Unquote(line.substr(eq + 3)));
        } else if (!open->keywords.empty()) {
            open->keywords.back().second += line;  // a wrapped value
        }
    }
    return out;
}

const Command* Find(const std::vector<Command>& commands, const std::string& command, const std::string& name) {
    for (const Command& c : commands)
        if (c.command == command && c.name == name) return &c;
    return nullptr;
}
int CountOf(const std::vector<Command>& commands, const std::string& command) {
    int n = 0;
    for (const Command& c : commands) n += c.command == command;
    return n;
}

// A whole input file of the text between the INPUT line and the closing lines.
std::string InputFile(const std::string& name, const std::string& text) {
    const std::string path = btest::FreshDir(name) + "/" + name + ".inp";
    btest::WriteFile(path, "INPUT ..\r\n\r\n" + text + "END ..\r\nCOMPUTE ..\r\nSTOP ..\r\n");
    return path;
}

void SetText(int id, int element, const char* text, int object = -1) {
    ASSERT_GT(id, 0);
    ASSERT_EQ(ZIV_SetBDData(id + element, 3, text, 0, object), 0) << id << "+" << element << " " << text;
}

// The test's space names: the base label, the floor group's code and the
// zone's running number (zone index + 1) as the space writer would give
// them with its own-label form; the zone asks with the zone labels.
std::string TestSpaceName(int shell, int group, int zone, const char* label) {
    const CVetraShellInfo* s = ConversionShells().GetShell(shell);
    if (!s || group < 0 || group >= s->floorGroups.Count()) return std::string();
    const CWizFloorGroup& g = s->floorGroups.groups[static_cast<size_t>(group)];
    if (std::string(label) == "Sys") return " (" + g.code + "." + std::to_string(zone + 1);
    std::string name;
    FormatZoneName(&s->affixes, &name, nullptr, 0, g.code.c_str(), zone + 1, label, true, false, s->bldgAzimuth);
    return name;
}

class Hvac : public ::testing::Test {
protected:
    void Load(const char* fixture = "sd-box.zqt") {
        bricolar::test::ResetWizardDictionary();
        ASSERT_TRUE(btest::LoadShippedDefinition());
        ASSERT_EQ(ZIV_ReadProjectText((btest::SourceDir() + "/examples/wizard/" + fixture).c_str()), 1)
            << ZIV_GetLastError();
        std::string error;
        ASSERT_EQ(EnsureWizardDictionary(&error), 1) << error;
        std::string keyError;
        ASSERT_TRUE(EnsureDataModel(btest::BinDir() + "/VetraKey.bin", &keyError)) << keyError;
        ZIV_SetActiveObjectIndex(Wiz().ShellWiz.type, 0);
        ZIV_SetActiveObjectIndex(Wiz().HVACWiz.type, 0);
        SetSpaceNameProvider(TestSpaceName);
    }
    void TearDown() override {
        SetSpaceNameProvider(nullptr);
        ConversionSystems().Clear();
        ConversionShells().DeleteContents();
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
        GlobalNamePrefix().clear();
        GlobalNameSuffix().clear();
    }
    // The shells and records as the conversion reads them.
    void Records() {
        CVetraShellInfoArray& shells = ConversionShells();
        shells.DeleteContents();
        std::string m;
        int wizardType = 0;
        ZIV_SetDataInteger(Wiz().MainWiz.WizardType, &wizardType);
        ASSERT_GE(shells.InitShellInfoArray(1, m, wizardType != 0 ? 1 : 0), 1) << m;
        ASSERT_GE(ConversionSystems().Load(true, &m, &shells, wizardType, 0), 1) << m;
        for (int s = 0; s < shells.NumShells(); ++s) shells.GetShell(s)->SetUpZoneGroups(0, &ConversionSystems());
        ZIV_SetActiveObjectIndex(Wiz().HVACWiz.type, 0);
    }
    CWizHVACSystem& Record(int i = 0) { return *ConversionSystems().GetAt(i); }
    int Object(int type, const char* name) {
        if (ZIV_GetNumObjects(type) < 1) {
            EXPECT_NE(ZIV_CreateObject(type, name), nullptr) << ZIV_GetLastError();
        }
        ZIV_SetActiveObjectIndex(type, 0);
        return 0;
    }
    std::string WithPlant(int version, const std::function<void(PlantContext&)>& body) {
        return btest::Written([&](CZqTextFile* f) {
            PlantContext plant;
            plant.file = f;
            plant.engineVersion = version;
            plant.collect = true;
            plant.messages = &messages;
            plant.shells = &ConversionShells();
            BuildLoopNames(plant);
            body(plant);
        });
    }
    std::string System(const SystemCall& call, int version = 0) {
        return WithPlant(version, [&](PlantContext& p) { WriteSystem(p, Record(), call); });
    }
    std::string messages;
};

// --- SYSTEM ---------------------------------------------------------------------------------

TEST_F(Hvac, TypeOneWritesTheShortSumForm) {
    Load();
    Records();
    const auto& H = Wiz().HVACWiz;
    SetInt(H.MsrApplicable, 0, 1);
    SetReal(H.DesCoolCapacity, 0, 10);  // ignored by the short form
    Record().m_elecMeter = "Sys Elec";
    Record().m_fuelMeter = "Sys Gas";
    std::vector<int> numbers;
    std::vector<std::string> names;
    std::vector<float> a, b;
    SystemCall call;
    call.name = "Sys1 (PSZ)";
    call.typeNumber = 1;
    call.measureNumbers = &numbers;
    call.measureNames = &names;
    call.ratingsA = &a;
    call.ratingsB = &b;
    EXPECT_EQ(System(call),
              "\"Sys1 (PSZ)\" = SYSTEM\r\n"
              "   TYPE             = SUM\r\n"
              "   HEAT-SOURCE      = NONE\r\n"
              "   SYSTEM-REPORTS   = NO\r\n"
              "   MSTR-ELEC-METER  = \"Sys Elec\"\r\n"
              "   MSTR-FUEL-METER  = \"Sys Gas\"\r\n"
              "   ..\r\n\r\n");
    EXPECT_EQ(numbers, std::vector<int>{48});
    EXPECT_EQ(names, std::vector<std::string>{"Sys1 (PSZ)"});
    // No detailed equipment: -1 and -1.
    EXPECT_EQ(a, std::vector<float>{-1.0f});
    EXPECT_EQ(b, std::vector<float>{-1.0f});
}

TEST_F(Hvac, CapacitiesConvertedScaledAndLeftToTheEngineWhenDefaulted) {
    Load();
    Records();
    const auto& H = Wiz().HVACWiz;
    // 10 tons x 2 x 12,000 = 240,000 Btu/h; 7 tons sensible x 2 x 12,000 = 168,000.
    SetReal(H.DesCoolCapacity, 0, 10);
    SetReal(H.DesCoolSHCapacity, 0, 7);
    SetReal(H.DesHeatCapacity, 0, 50);
    SetReal(H.SysFanFlow, 0, 4000);
    SystemCall call;
    call.name = "S";
    call.typeNumber = 19;
    call.capacityMultiplier = 2;
    struct Case {
        int heatSource;
        double heating;  // 50 x 1000 (kBtu/h) or x 3412 (kW), negated, x 2
    } cases[] = {{1, -100000.0}, {2, -341200.0}};
    for (const Case& c : cases) {
        SetInt(H.HeatSource, 0, c.heatSource);
        const auto commands = Parse(System(call));
        const Command* s = Find(commands, "SYSTEM", "S");
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->Number("COOLING-CAPACITY"), 240000.0);
        EXPECT_DOUBLE_EQ(s->Number("COOL-SH-CAP"), 168000.0);
        EXPECT_DOUBLE_EQ(s->Number("HEATING-CAPACITY"), c.heating) << c.heatSource;
        EXPECT_DOUBLE_EQ(s->Number("SUPPLY-FLOW"), 8000.0);
    }
    // A capacity of program-default status is left to the engine's sizing.
    float ten = 10;
    ASSERT_EQ(ZIV_SetBDData(H.DesCoolCapacity, 1, &ten, 0, -1, ORLIMO_STATUS_PROGRAM_DEFAULT), 0);
    EXPECT_TRUE(DataStatusIsOne(H.DesCoolCapacity));
    EXPECT_FALSE(DataStatusIsOne(H.DesHeatCapacity));
    const Command s = Parse(System(call)).at(0);
    EXPECT_FALSE(s.Has("COOLING-CAPACITY"));
    EXPECT_TRUE(s.Has("HEATING-CAPACITY"));
}

TEST_F(Hvac, InZoneUnitsCarryTheCapacitiesByTheZoneShare) {
    Load();
    Records();
    const auto& H = Wiz().HVACWiz;
    SetReal(H.DesCoolCapacity, 0, 10);
    SetReal(H.DesHeatCapacity, 0, 100);
    SetReal(H.SysFanFlow, 0, 5000);
    SetReal(H.PerimFlowPerSqFt, 0, 1.0f);
    SetReal(H.CoreFlowPerSqFt, 0, 0.5f);
    SetReal(H.SysFanFlowDenom, 0, 5000);
    SetInt(H.HeatSource, 0, 1);
    SystemCall call;
    call.name = "FC";
    call.typeNumber = 9;
    const Command s = Parse(System(call)).at(0);
    for (const char* k : {"COOLING-CAPACITY", "HEATING-CAPACITY", "SUPPLY-FLOW"}) EXPECT_FALSE(s.Has(k)) << k;
    struct Case {
        float perim, core;
        bool written;
        double share;  // (1.0 x perim + 0.5 x core) / 5000
    } cases[] = {{1500, 1000, true, 0.4}, {0, 0, true, 0.0}, {4000, 4000, false, 1.2}};
    for (const Case& c : cases) {
        const std::string text = WithPlant(0, [&](PlantContext& p) {
            ZoneCall z;
            z.name = "Z";
            z.space = "S";
            z.typeText = "CONDITIONED";
            z.perimArea = c.perim;
            z.coreArea = c.core;
            z.typeNumber = 9;
            WriteZone(p, Record(), z);
        });
        const Command zone = Parse(text).at(0);
        EXPECT_EQ(zone.Has("COOLING-CAPACITY"), c.written) << c.share;
        // The flow of the system decides (above 10 cfm), the share scales it.
        EXPECT_EQ(zone.Has("ASSIGNED-FLOW"), c.written) << c.share;
        if (!c.written) continue;
        EXPECT_NEAR(zone.Number("COOLING-CAPACITY"), 10 * c.share * 12000, 0.5);
        EXPECT_NEAR(zone.Number("HEATING-CAPACITY"), -100 * 1000 * c.share, 0.5);
        if (c.share > 0) {
            EXPECT_NEAR(zone.Number("ASSIGNED-FLOW"), 5000 * c.share, 0.01);
        }
    }
}

TEST_F(Hvac, ColdDeckResetSchedulesComeFirstWithTheRecordsAffixes) {
    Load();
    Records();
    const auto& H = Wiz().HVACWiz;
    SetInt(H.ColdDeckReset, 0, 4);
    for (int k = 0; k < 4; ++k) SetReal(H.ColdDeckTemps, k, 50.0f + k);
    Record().m_affixes.m_prefix = "P";
    Record().m_affixes.m_suffix = "Q";
    SystemCall call;
    call.name = "PSys1 (PSZ)Q";
    call.typeNumber = 19;
    const std::string text = System(call);
    const auto commands = Parse(text);
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(commands[0].command, "DAY-SCHEDULE-ZQ");
    EXPECT_EQ(commands[0].name, "PSys1 (PSZ) CRS-DQ");
    // Supply low and high are elements 2 and 3, outside low and high 1 and 0.
    EXPECT_DOUBLE_EQ(commands[0].Number("SUPPLY-LO"), 52);
    EXPECT_DOUBLE_EQ(commands[0].Number("SUPPLY-HI"), 53);
    EXPECT_DOUBLE_EQ(commands[0].Number("OUTSIDE-LO"), 51);
    EXPECT_DOUBLE_EQ(commands[0].Number("OUTSIDE-HI"), 50);
    EXPECT_EQ(commands[1].command, "WEEK-SCHEDULE-ZQ");
    EXPECT_EQ(commands[1].name, "PSys1 (PSZ) CRS-WQ");
    EXPECT_EQ(commands[2].command, "SCHEDULE-ZQ");
    EXPECT_EQ(commands[2].name, "PSys1 (PSZ) CRSQ");
    EXPECT_EQ(commands[3].command, "SYSTEM");
    EXPECT_EQ(commands[3].Get("COOL-CONTROL"), "RESET");
    EXPECT_EQ(commands[3].Get("COOL-RESET-SCH"), "PSys1 (PSZ) CRSQ");
    // The three commands read back through the data model.
    const std::string path = InputFile("crs", text);
    std::string errors;
    auto model = stest::ReadBack(path, &errors);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(errors, "");
}

TEST_F(Hvac, ThresholdsAndTheEngineVersionsEconomizerWords) {
    Load();
    Records();
    const auto& H = Wiz().HVACWiz;
    SetInt(H.SysEvapClType, 0, 1);
    SetInt(H.EconomizerType, 0, 1);
    SystemCall call;
    call.name = "S";
    call.typeNumber = 21;
    struct Case {
        int id;
        float value;
        const char* keyword;
        bool written;
    } cases[] = {
        {H.SysEvapClLimitT, 45.0f, "EVAP-CL-LIMIT-T", true},  {H.SysEvapClLimitT, 44.99f, "EVAP-CL-LIMIT-T", false},
        {H.MinSupplyTemp, 34.9f, "MIN-SUPPLY-T", false},      {H.MinSupplyTemp, 35.0f, "MIN-SUPPLY-T", true},
        {H.MaxSupplyTemp, 49.9f, "MAX-SUPPLY-T", false},      {H.MaxSupplyTemp, 50.0f, "MAX-SUPPLY-T", true},
        {H.SysMinFlowRat, 0.0f, "MIN-FLOW-RATIO", false},     {H.SysMinFlowRat, 1.0f, "MIN-FLOW-RATIO", true},
        {H.EconMaxOSAPercent, 101.0f, "MAX-OA-FRACTION", false},
    };
    for (const Case& c : cases) {
        SetReal(c.id, 0, c.value);
        const Command s = Parse(System(call)).at(0);
        EXPECT_EQ(s.Has(c.keyword), c.written) << c.keyword << " " << c.value;
    }
    SetReal(H.EconMaxOSAPercent, 0, 80);
    EXPECT_NEAR(Parse(System(call)).at(0).Number("MAX-OA-FRACTION"), 0.8, 1e-6);
    EXPECT_EQ(Parse(System(call, 0)).at(0).Get("OA-CONTROL"), "OA-TEMP");
    EXPECT_EQ(Parse(System(call, 1)).at(0).Get("OA-CONTROL"), "TEMP");
}

// Every row of the code-to-symbol converters, each once.
TEST_F(Hvac, EveryConverterRow) {
    Load();
    Records();
    const auto& H = Wiz().HVACWiz;
    struct Row {
        int id;
        int code;
        const char* keyword;
        const char* symbol;
    };
    std::vector<Row> rows;
    auto add = [&](int id, const char* keyword, std::vector<std::pair<int, const char*>> codes) {
        for (const auto& c : codes) rows.push_back({id, c.first, keyword, c.second});
    };
    add(H.SysSizingOption, "SIZING-OPTION", {{0, "NON-COINCIDENT"}, {1, "COINCIDENT"}});
    const std::vector<std::pair<int, const char*>> sources = {
        {0, "NONE"}, {1, "ELECTRIC"}, {2, "FURNACE"}, {4, "HEAT-PUMP"}, {5, "GAS-HYDRONIC"},
        {9, "GAS-HEAT-PUMP"}, {-3, "DHW-LOOP"}, {-2, "STEAM"}, {-1, "HOT-WATER"}};
    add(H.SysHeatSource, "HEAT-SOURCE", sources);
    add(H.SysZoneHtSource, "ZONE-HEAT-SOURCE", sources);
    add(H.SysBBDSource, "BASEBOARD-SOURCE",
        {{0, "NONE"}, {1, "ELECTRIC"}, {2, "FURNACE"}, {5, "GAS-HYDRONIC"}, {-3, "DHW-LOOP"}, {-2, "STEAM"},
         {-1, "HOT-WATER"}});
    add(H.VetraReturnAirPath, "RETURN-AIR-PATH", {{0, "DIRECT"}, {1, "DUCT"}, {2, "PLENUM-ZONES"}});
    add(H.SysEvapClType, "EVAP-CL-TYPE", {{0, "NONE"}, {1, "INDIRECT"}, {2, "INDIRECT-DIRECT"}, {3, "DIRECT"}});
    add(H.SysEvapClCoolCoil, "EVAP-CL+M-SUP", {{0, "SEPARATE"}, {1, "TOGETHER"}});
    add(H.SysEvapClRecRA, "EVAP-CL+REC-RA", {{0, "NO"}, {1, "YES"}});
    const std::vector<std::pair<int, const char*>> fans = {
        {-1, "DEFAULT-FAN-CTRL"}, {0, "CONSTANT-VOLUME"}, {1, "SPEED"}, {2, "INLET"}, {3, "DISCHARGE"},
        {4, "CYCLING"}, {10, "TWO-SPEED"}, {11, "FAN-EIR-FPLR"}};
    add(H.SysFanControl, "FAN-CONTROL", fans);
    add(H.SysRFanControl, "RETURN-FAN-CONTR", fans);
    add(H.SysHFanControl, "HFAN-CONTROL", fans);
    add(H.SysDDSType, "DDS-TYPE", {{0, "DEFAULT-FAN"}, {1, "SINGLE-FAN"}, {2, "DUAL-FAN"}});
    add(H.EconomizerType, "OA-CONTROL", {{0, "FIXED"}, {1, "OA-TEMP"}, {2, "OA-ENTHALPY"}});
    add(H.EconCompressor, "ECONO-LOCKOUT", {{0, "NO"}, {1, "YES"}});
    add(H.ColdDeckReset, "COOL-CONTROL", {{1, "CONSTANT"}, {3, "WARMEST"}, {4, "RESET"}, {6, "SCHEDULED"}});
    // The heating deck by its own list; code 2, the coldest-zone reset, is COLDEST too.
    add(H.HotDeckReset, "HEAT-CONTROL",
        {{1, "CONSTANT"}, {2, "COLDEST"}, {3, "COLDEST"}, {4, "RESET"}, {6, "SCHEDULED"}});
    add(H.SysMinOAMethod, "MIN-OA-METHOD",
        {{0, "FRAC-OF-DESIGN-FLOW"}, {1, "FRAC-OF-HOURLY-FLOW"}, {-1, "DCV-RETURN-SENSOR"}, {-2, "DCV-ZONE-SENSORS"}});
    add(H.FanOnOperation, "INDOOR-FAN-MODE", {{0, "CONTINUOUS"}, {1, "INTERMITTENT"}});
    add(H.FanNightCycling, "NIGHT-CYCLE-CTRL", {{0, "STAY-OFF"}, {1, "CYCLE-ON-ANY"}, {7, "CYCLE-ON-ANY"}});
    add(H.HeatRecType, "ERV-RECOVER-TYPE",
        {{1, "SENSIBLE-HX"}, {2, "ENTHALPY-HX"}, {3, "SENSIBLE-WHEEL"}, {4, "ENTHALPY-WHEEL"}, {5, "HEAT-PIPE"}});
    add(H.HeatRecOper, "ERV-RUN-CTRL",
        {{1, "WHEN-FANS-ON"}, {2, "WHEN-MIN-OA"}, {3, "ERV-SCHEDULE"}, {4, "OA-EXHAUST-DT"}, {5, "OA-EXHAUST-DH"}});
    add(H.HeatRecMode, "ERV-RECOVER-MODE", {{0, "OA-HEAT/COOL"}, {1, "OA-HEATING"}, {2, "OA-COOLING"}});
    add(H.HeatRecTempCtrl, "ERV-TEMP-CTRL", {{0, "FLOAT"}, {1, "FIXED-SETPT"}, {2, "MIXED-AIR-RESET"}});
    add(H.HeatRecCapCtrl, "ERV-CAP-CTRL",
        {{1, "TRIM-ECONOMIZER"}, {2, "BYPASS-OA"}, {3, "BYPASS-EXHAUST"}, {4, "MODULATE-HX"}});
    add(H.HeatRecFrostCtrl, "ERV-FROST-CTRL",
        {{0, "NONE"}, {1, "PREHEAT-OA"}, {2, "PREHEAT-EXHAUST"}, {3, "USE-CAP-CTRL"}});
    add(H.HeatRecFans, "ERV-FANS", {{1, "HVAC-SUPPLY/RETURN"}, {2, "SELF-CONTAINED"}});
    add(H.NatVentMethod, "VENT-METHOD", {{0, "NONE"}, {1, "AIR-CHANGE"}, {2, "S-G"}});
    // What the rows depend on: evaporative cooling, heat recovery, natural
    // ventilation and the fan modes collected from the user.
    SetInt(H.SysEvapClType, 0, 1);
    SetInt(H.HeatRecType, 0, 1);
    SetInt(H.ModelNaturalVent, 0, 1);
    SetInt(H.NatVentOption, 0, 0);
    SetInt(H.CollectFanOnOper, 0, 1);
    SetInt(H.CollectFanNtCycl, 0, 1);
    SystemCall call;
    call.name = "S";
    call.typeNumber = 21;  // a packaged variable-volume system: every keyword applies
    for (const Row& r : rows) {
        SetInt(r.id, 0, r.code);
        const auto commands = Parse(System(call));
        const Command* s = Find(commands, "SYSTEM", "S");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Get(r.keyword), r.symbol) << r.keyword << " " << r.code;
        EXPECT_EQ(s->Count(r.keyword), 1) << r.keyword;
    }
    // An unlisted code leaves the keyword out.
    SetInt(H.VetraReturnAirPath, 0, 7);
    EXPECT_FALSE(Find(Parse(System(call)), "SYSTEM", "S")->Has("RETURN-AIR-PATH"));
    // Zone converters.
    struct ZoneRow {
        int id;
        int code;
        const char* keyword;
        const char* symbol;
    } zoneRows[] = {{H.CoreZoneTermType, 1, "TERMINAL-TYPE", "SVAV"},
                    {H.CoreZoneTermType, 2, "TERMINAL-TYPE", "DDTU"},
                    {H.CoreZoneTermType, 3, "TERMINAL-TYPE", "SERIES-PIU"},
                    {H.CoreZoneTermType, 4, "TERMINAL-TYPE", "PARALLEL-PIU"},
                    {H.ZoneBBDControl, 1, "BASEBOARD-CTRL", "THERMOSTATIC"},
                    {H.ZoneBBDControl, 2, "BASEBOARD-CTRL", "OUTDOOR-RESET"},
                    {H.VetraThermostatType, 1, "THERMOSTAT-TYPE", "PROPORTIONAL"},
                    {H.VetraThermostatType, 2, "THERMOSTAT-TYPE", "TWO-POSITION"},
                    {H.VetraThermostatType, 3, "THERMOSTAT-TYPE", "REVERSE-ACTION"}};
    for (const ZoneRow& r : zoneRows) {
        SetInt(r.id, 0, r.code);
        const std::string text = WithPlant(0, [&](PlantContext& p) {
            ZoneCall z;
            z.name = "Z";
            z.space = "S";
            z.typeText = "CONDITIONED";
            z.perimArea = 100;
            z.typeNumber = 21;
            SetInt(Wiz().HVACWiz.PerimZoneTermType, 0, r.code);
            WriteZone(p, Record(), z);
        });
        EXPECT_EQ(Parse(text).at(0).Get(r.keyword), r.symbol) << r.keyword << " " << r.code;
    }
}

// --- plant ----------------------------------------------------------------------------------

TEST_F(Hvac, ChillerGroupsOfSeveralAndTheEfficiencyConversions) {
    Load();
    Records();
    const auto& P = Wiz().PrimWiz;
    Object(P.type, "Plant");
    SetInt(P.ChillerType, 0, 1);
    SetInt(P.ChillerCount, 0, 3);
    SetReal(P.ChillerCapRatio, 0, 1.5f);
    SetReal(P.ChillerEff, 0, 0.6f);
    SetInt(P.ChillerEffUnits, 0, 1);
    SetInt(P.CHWSysPumpConfig, 0, 2);
    SetReal(P.ChlrPumpFlow, 0, 300);
    const auto commands = Parse(WithPlant(0, [](PlantContext& p) { WriteChillers(p); }));
    ASSERT_EQ(CountOf(commands, "CHILLER"), 3);
    for (const char* letter : {"a", "b", "c"}) {
        const Command* c = Find(commands, "CHILLER", std::string("Chiller1") + letter + " (ElCentOpen)");
        ASSERT_NE(c, nullptr) << letter;
        EXPECT_EQ(c->Get("TYPE"), "ELEC-OPEN-CENT");
        EXPECT_NEAR(c->Number("CAPACITY-RATIO"), 0.5, 1e-6);
        // 0.6 kW/ton: COP 12000 / (0.6 x 3413) = 12000 / 2047.8; EIR its inverse.
        EXPECT_NEAR(c->Number("ELEC-INPUT-RATIO"), 2047.8 / 12000.0, 1e-5);
        const Command* pump = Find(commands, "PUMP", std::string("Chlr1") + letter + " (ElCentOpen) Pump");
        ASSERT_NE(pump, nullptr);
        EXPECT_NEAR(pump->Number("FLOW"), 100, 1e-3);  // 300 / 3
        EXPECT_EQ(c->Get("CHW-PUMP"), pump->name);
    }
    // A pump count of 2 with a multiplier of 1/3 is one pump.
    SetInt(P.CHWSysNumPumps, 0, 2);
    const Command pump = Parse(btest::Written([&](CZqTextFile* f) {
                             WritePump(f, "P", P.CHWSysNumPumps, 0, 0, 0, 0, 0, 1.0f / 3.0f, 0, true, &messages);
                         })).at(0);
    EXPECT_DOUBLE_EQ(pump.Number("NUMBER"), 1);
}

TEST_F(Hvac, BoilerEfficiencyUnitsAndGroundLoopTypes) {
    Load();
    Records();
    const auto& P = Wiz().PrimWiz;
    const auto& G = Wiz().GSHPWiz;
    Object(P.type, "Plant");
    SetInt(P.BoilerType, 0, 1);
    SetInt(P.BoilerEffUnits, 0, 1);
    struct Case {
        float percent;
        int units;
        double ratio;  // 1 / (0.875 e + 0.105) from 80 %, 1 / (0.1 e + 0.725) below, 1 / e with units 0
    } cases[] = {{80, 1, 1 / 0.805}, {78, 1, 1 / 0.803}, {80, 0, 1 / 0.8}};
    for (const Case& c : cases) {
        SetReal(P.BoilerCombEff, 0, c.percent);
        SetInt(P.BoilerEffUnits, 0, c.units);
        const auto commands = Parse(WithPlant(0, [](PlantContext& p) { WriteBoilers(p, false); }));
        const Command* b = Find(commands, "BOILER", "Boiler1 (HWNatDrft)");
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->Number("HEAT-INPUT-RATIO"), c.ratio, 1e-5) << c.percent << " " << c.units;
        EXPECT_EQ(b->Get("HW-LOOP"), "Hot Water Loop");
    }
    Object(G.type, "Ground");
    SetInt(G.GHXType, 0, 2);
    EXPECT_EQ(WithPlant(0, [](PlantContext& p) { WriteGroundLoopHX(p); }), "");
    SetInt(G.GHXType, 0, 5);
    SetReal(G.GroundDiffus, 0, 0.96f);
    const Command hx = Parse(WithPlant(0, [](PlantContext& p) { WriteGroundLoopHX(p); })).at(0);
    EXPECT_EQ(hx.command, "GROUND-LOOP-HX");
    EXPECT_EQ(hx.name, "GLHX (VertWell-CM)");
    EXPECT_NEAR(hx.Number("GRND-DIFFUSIVITY"), 0.04, 1e-6);  // 0.96 ft2/day / 24
}

TEST_F(Hvac, OneMeterPerNameAndNoneForTheBuildingsOwn) {
    Load();
    Records();
    CWizHVACSystemArray systems;
    CWizHVACSystem a, b, c;
    a.m_elecMeter = "Sys EM";
    b.m_elecMeter = "Sys EM";
    b.m_fuelMeter = "FM1";
    c.m_elecMeter = "EM1";
    c.m_fuelMeter = "Sys FM";
    systems.systems = {&a, &b, &c};
    const auto commands = Parse(WithPlant(0, [&](PlantContext& p) { WriteSystemMeters(p, systems); }));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].command, "ELEC-METER");
    EXPECT_EQ(commands[0].name, "Sys EM");
    EXPECT_EQ(commands[1].command, "FUEL-METER");
    EXPECT_EQ(commands[1].name, "Sys FM");
    systems.systems.clear();
}

TEST_F(Hvac, WaterHeaterCapacityAndZoneByEngineVersion) {
    Load();
    Records();
    const auto& D = Wiz().DHWWiz;
    Object(D.type, "DHW");
    SetReal(D.DHWInputRating, 0, 40);  // kBtu/h of a gas heater
    SetReal(D.DHWStorageCap, 0, 50);
    SetReal(D.DHWTankInsRVal, 0, 10);
    for (int version : {0, 1}) {
        const Command h = Parse(WithPlant(version, [](PlantContext& p) {
                              WriteWaterHeater(p, 2, 6, 0.5f, std::string(), std::string(), "Core Zn (G.1)");
                          })).at(0);
        EXPECT_EQ(h.name, "Domestic Water Heater");
        EXPECT_EQ(h.Get("TYPE"), version == 1 ? "GAS-STORAGE" : "GAS");
        // (40 / 1,000) MBtu/h x 0.5, a million times larger (Btu/h) with version 1.
        EXPECT_NEAR(h.Number("CAPACITY"), (version == 1 ? 1e6 : 1.0) * 0.02, version == 1 ? 0.5 : 1e-7);
        EXPECT_DOUBLE_EQ(h.Number("TANK-VOLUME"), 25);
        EXPECT_DOUBLE_EQ(h.Number("TANK-UA"), 25 * 0.5 / 10);
        EXPECT_EQ(h.Get("LOCATION"), "ZONE");
        EXPECT_EQ(h.Has("ZONE"), version == 1);
        EXPECT_EQ(h.Has("ZONE-NAME"), version == 0);
    }
    // No fuel: nothing.
    EXPECT_EQ(WithPlant(0, [](PlantContext& p) { WriteWaterHeater(p, 0, 6, 1, "", "", ""); }), "");
}

// Every loop kind once with its pump, written and read back together.
TEST_F(Hvac, EveryLoopKindAndItsPump) {
    Load();
    Records();
    const auto& P = Wiz().PrimWiz;
    const auto& X = Wiz().DXCWWiz;
    const auto& W = Wiz().WLHPWiz;
    const auto& G = Wiz().GSHPWiz;
    const auto& D = Wiz().DHWWiz;
    for (int type : {P.type, X.type, W.type, G.type, D.type}) Object(type, "Plant part");
    SetInt(P.CHWSysPumpConfig, 0, 1);
    SetInt(P.HWSysPumpConfig, 0, 3);
    SetInt(W.SysPumpConfig, 0, 1);
    SetInt(G.SysPumpConfig, 0, 1);
    SetReal(D.DHWRecircPercent, 0, 10);
    SetReal(D.ResDHWRecircPercent, 0, 10);
    SetReal(D.DHWProcessFlow, 0, 2);
    SetReal(D.ResDHWProcessFlow, 0, 3);
    SetInt(P.CHWSysControl, 0, 2);
    SetReal(P.CHWSysSetpoint, 0, 44);
    SetReal(P.CHWSysMaxTemp, 0, 54);
    SetReal(P.CHWSysOutside, 0, 60);
    SetReal(P.CHWSysOutside, 1, 80);
    struct Kind {
        int kind;
        const char* loop;
        const char* pump;
        const char* type;
    } kinds[] = {{0, "Chilled Water Loop", "CHW Loop Pump", "CHW"},
                 {1, "Hot Water Loop", "HW Loop Pump", "HW"},
                 {2, "Condenser Water Loop", "CW Loop Pump", "CW"},
                 {3, "Pckgd HVAC CW Loop", "DX CW Loop Pump", "CW"},
                 {4, "WLHP Water Loop", "WLHP Loop Pump", "WLHP"},
                 {5, "GSHP Water Loop", "GSHP Loop Pump", "WLHP"},
                 {6, "Domestic Hot Water Loop", "DHW Loop Pump", "DHW"},
                 {7, "Res Domestic HW Loop", "Res DHW Loop Pump", "DHW"},
                 {8, "DHW Loop Sys1", "DHW Pump Sys1", "DHW"},
                 {9, "CHW 2-Lp Sys1", "CHW 2-Lp Pump", "CHW"},
                 {10, "HW 2-Lp Sys1", "HW 2-Lp Pump", "HW"}};
    const std::string text = WithPlant(0, [&](PlantContext& p) {
        for (const Kind& k : kinds) {
            LoopOptions o;
            if (k.kind >= 8) {
                o.loopName = k.loop;
                o.pumpName = k.pump;
            }
            if (k.kind == 6) o.flowMultiplier = 0.5f;
            if (k.kind == 8) o.recircFlow = 1.5f;
            WriteCirculationLoop(p, k.kind, o);
        }
    });
    const auto commands = Parse(text);
    EXPECT_EQ(CountOf(commands, "CIRCULATION-LOOP"), 11);
    EXPECT_EQ(CountOf(commands, "PUMP"), 11);
    for (const Kind& k : kinds) {
        const Command* loop = Find(commands, "CIRCULATION-LOOP", k.loop);
        ASSERT_NE(loop, nullptr) << k.kind;
        EXPECT_EQ(loop->Get("TYPE"), k.type) << k.kind;
        EXPECT_EQ(loop->Get("LOOP-PUMP"), k.pump) << k.kind;
        EXPECT_NE(Find(commands, "PUMP", k.pump), nullptr) << k.kind;
    }
    // The chilled water's outside-air reset: 44 F at 80 F outside up to 54 F at 60 F.
    const Command* reset = Find(commands, "DAY-SCHEDULE-ZQ", "CHW Lp Cool Reset Sch-D");
    ASSERT_NE(reset, nullptr);
    EXPECT_DOUBLE_EQ(reset->Number("SUPPLY-LO"), 44);
    EXPECT_DOUBLE_EQ(reset->Number("SUPPLY-HI"), 54);
    EXPECT_EQ(Find(commands, "CIRCULATION-LOOP", "Chilled Water Loop")->Get("COOL-RESET-SCH"), "CHW Lp Cool Reset Sch");
    // Hot water: process flow x multiplier, recirculation = percent x flow x
    // multiplier / 100, both in the loop's process load (the engine takes
    // hot-water flows from process loads only).
    const Command* dhw = Find(commands, "CIRCULATION-LOOP", "Domestic Hot Water Loop");
    EXPECT_FALSE(dhw->Has("PROCESS-FLOW"));
    const Command* dhwLoad = Find(commands, "PROCESS-LOAD", "DHW Process Load");
    ASSERT_NE(dhwLoad, nullptr);
    EXPECT_DOUBLE_EQ(dhwLoad->Number("PROCESS-FLOW"), 1.0);
    EXPECT_NEAR(dhwLoad->Number("RECIRC-FLOW"), 10 * 1.0 * 0.5 * 0.01, 1e-6);
    EXPECT_EQ(dhwLoad->Get("CIRCULATION-LOOP"), "Domestic Hot Water Loop");
    EXPECT_NE(Find(commands, "PROCESS-LOAD", "Res DHW Process Load"), nullptr);
    EXPECT_DOUBLE_EQ(Find(commands, "CIRCULATION-LOOP", "DHW Loop Sys1")->Number("LOOP-RECIRC-FLOW"), 1.5);
    EXPECT_EQ(Find(commands, "CIRCULATION-LOOP", "CHW 2-Lp Sys1")->Get("PRIMARY-LOOP"), "Chilled Water Loop");
    EXPECT_EQ(Find(commands, "CIRCULATION-LOOP", "HW 2-Lp Sys1")->Get("LOOP-LOCN"), "OUTDOORS");
    // The whole plant reads back.
    const std::string path = InputFile("loops", text);
    EXPECT_EQ(stest::Check(path), "");
    std::string errors;
    auto model = stest::ReadBack(path, &errors);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(errors, "");
    // Engine version 1 likewise, whatever message the conversion collected before.
    messages = "an earlier message";
    const auto v1 = Parse(WithPlant(1, [](PlantContext& p) { WriteCirculationLoop(p, 6, LoopOptions()); }));
    const Command* load = Find(v1, "PROCESS-LOAD", "DHW Process Load");
    ASSERT_NE(load, nullptr);
    EXPECT_DOUBLE_EQ(load->Number("PROCESS-FLOW"), 2);
    EXPECT_FALSE(Find(v1, "CIRCULATION-LOOP", "Domestic Hot Water Loop")->Has("PROCESS-FLOW"));
}

// --- systems and zones ------------------------------------------------------------------------

TEST(HvacNames, SystemNamesForEverySystemsPerCode) {
    struct Case {
        int code;
        const char* name;
        const char* chw;
    } cases[] = {{3, "Sys (PVAVS)", "CHW %s Sys"},
                 {2, "Sys2 (PVAVS)", "CHW %s Sys2"},
                 {1, "Sys2 (PVAVS) (M1)", "CHW %s Sys2 (M1)"},
                 {0, "Sys2 (PVAVS) (M1.N3)", "CHW %s Sys2 (M1.N3)"}};
    for (const Case& c : cases) {
        const SystemNames n = NameSystem(nullptr, 2, 21, c.code, "M1", " (M1.N3");
        EXPECT_EQ(n.name, c.name) << c.code;
        EXPECT_EQ(n.chwTemplate, c.chw) << c.code;
    }
    CWizNameAffixes pair;
    pair.m_prefix = "A";
    pair.m_suffix = "z";
    EXPECT_EQ(NameSystem(&pair, 1, 19, 2, "", "").name, "ASys1 (PSZ)z");
}

// The box converted: one SYSTEM per shell naming every zone's SPACE.
class HvacConversion : public Hvac {
protected:
    static constexpr const char* kEnd = "$ end of the HVAC section";
    int result = -1;
    std::string Convert(std::string* all = nullptr) {
        const std::string dir = btest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const std::string out = dir + "/f.inp";
        messages.clear();
        // The section's end marked for the test.
        Sections().hvac = [](ConversionState& s) {
            const int r = WriteHVACSection(s);
            s.file->WriteTextAndBreaks(kEnd, 2);
            return r;
        };
        result = Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr);
        Sections().hvac = WriteHVACSection;
        const std::string text = btest::ReadConverted(out);
        if (all) *all = text;
        const size_t from = text.find("$ HVAC");
        const size_t to = text.find(kEnd);
        return from == std::string::npos ? std::string() : text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
};

TEST_F(HvacConversion, TheBoxHasOneSystemPerZone) {
    Load();
    std::string whole;
    const std::string hvac = Convert(&whole);
    EXPECT_EQ(result, 1) << messages;
    EXPECT_EQ(messages.find("plant and system"), std::string::npos) << messages;
    const auto commands = Parse(hvac);
    // Five zones of one floor (four perimeter zones and the core), each with
    // its own packaged single-zone system and its 4-ft plenum after it.
    ASSERT_EQ(CountOf(commands, "SYSTEM"), 5) << hvac;
    std::vector<std::string> order;
    for (const Command& c : commands)
        if (c.command == "SYSTEM" || c.command == "ZONE") order.push_back(c.command + " " + c.name + " " + c.Get("TYPE"));
    // The zones by facade, numbered as the space section numbers their
    // spaces: the five zones 1-5, their plenums 6-10.
    std::vector<std::string> expected;
    const char* const facades[] = {"South Perim", "East Perim", "North Perim", "West Perim", "Core"};
    const char* const letters[] = {"S", "E", "N", "W", "C"};
    for (int z = 0; z < 5; ++z) {
        const std::string zone = std::string(" (G.") + letters[z] + std::to_string(z + 1) + ")";
        const std::string plenum = std::string(" (G.") + letters[z] + std::to_string(z + 6) + ")";
        expected.push_back("SYSTEM Sys1 (PSZ)" + zone + " PSZ");
        expected.push_back(std::string("ZONE ") + facades[z] + " Zn" + zone + " CONDITIONED");
        expected.push_back(std::string("ZONE ") + facades[z] + " Pl Zn" + plenum + " PLENUM");
    }
    EXPECT_EQ(order, expected);
    const auto all = Parse(whole);
    for (const Command& c : commands) {
        if (c.command == "ZONE") {
            std::string space = c.name;
            const bool plenum = space.find(" Pl Zn (") != std::string::npos;
            space.replace(space.find(plenum ? " Pl Zn (" : " Zn ("), plenum ? 8 : 5, plenum ? " Plnm (" : " Spc (");
            EXPECT_EQ(c.Get("SPACE"), space) << c.name;
            EXPECT_NE(Find(all, "SPACE", space), nullptr) << space;
        }
        if (c.command == "SYSTEM") {
            EXPECT_EQ(c.Get("HEAT-SOURCE"), "FURNACE");
            EXPECT_EQ(c.Get("FAN-SCHEDULE"), "Sys1 (PSZ) Fan Sch");
        }
    }
}

TEST_F(HvacConversion, IgnoredRecordsAndAPerZoneSystemWhosFirstZoneIsAPlenum) {
    Load();
    const auto& H = Wiz().HVACWiz;
    SetText(H.Name, 0, "Refrig Systems - Ignore");
    // The record is read (its name is no reason to drop it) but writes nothing.
    std::string hvac = Convert();
    EXPECT_EQ(CountOf(Parse(hvac), "SYSTEM"), 0) << hvac;
    EXPECT_EQ(CountOf(Parse(hvac), "ZONE"), 0);
    SetText(H.Name, 0, "PSZ");
    // One system per zone; the zone group says its zones are plenums.
    SetInt(H.SystemPerWhat, 0, 0);
    const auto& Z = Wiz().ZnGrpWiz;
    ZIV_SetActiveObjectIndex(Z.type, 0);
    SetText(Z.OccZoneType, 0, "PLENUM");
    hvac = Convert();
    const auto commands = Parse(hvac);
    EXPECT_EQ(CountOf(commands, "SYSTEM"), 5) << hvac;
    for (const Command& c : commands)
        if (c.command == "SYSTEM") {
            EXPECT_EQ(c.Get("TYPE"), "SUM") << c.name;
            EXPECT_EQ(c.Get("HEAT-SOURCE"), "NONE");
            EXPECT_EQ(c.Get("SYSTEM-REPORTS"), "NO");
        }
    EXPECT_NE(Find(commands, "SYSTEM", "Sys1 (PSZ) (G.S1)"), nullptr) << hvac;
}

TEST_F(HvacConversion, WithoutAProviderTheSectionStopsWithAMessage) {
    Load();
    Records();
    auto section = [this] {
        messages.clear();
        return btest::Written([&](CZqTextFile* f) {
            ConversionState state;
            state.file = f;
            state.messages = &messages;
            state.collect = true;
            EXPECT_EQ(WriteHVACSection(state), 0);
        });
    };
    SetSpaceNameProvider(nullptr);
    section();
    EXPECT_NE(messages.find("Error:  The plant and system section has no space names to give its zones."),
              std::string::npos)
        << messages;
    // A provider that knows no space stops it as well, naming the zone.
    SetSpaceNameProvider([](int, int, int, const char*) { return std::string(); });
    section();
    EXPECT_NE(messages.find("Error:  No space is known for the HVAC zone"), std::string::npos) << messages;
    // The conversion gives the section the space section's names.
    SetSpaceNameProvider(nullptr);
    Convert();
    EXPECT_EQ(result, 1) << messages;
}

}  // namespace

namespace {

// The campus converted whole: the HVAC section's systems and zones name the
// spaces the space section wrote, the file checks and reads back.
TEST_F(HvacConversion, TheCampusHvacSectionChecksAndReadsBack) {
    Load("dd-campus.zqt");
    std::string all;
    const std::string hvac = Convert(&all);
    EXPECT_EQ(result, 1) << messages;
    EXPECT_EQ(messages.find("plant and system"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("No space is known"), std::string::npos) << messages;
    const auto commands = Parse(hvac);
    const auto whole = Parse(all);
    // One packaged variable-volume system for all of Main's upper floors,
    // one packaged single-zone system per Annex zone, one set of terminal
    // units for Main's basement.
    std::vector<std::string> systems;
    for (const Command& c : commands)
        if (c.command == "SYSTEM") systems.push_back(c.name + " " + c.Get("TYPE"));
    EXPECT_EQ(systems, (std::vector<std::string>{"Sys (PVAVS) PVAVS", "Sys2 (PSZ) (G.S1) PSZ", "Sys2 (PSZ) (G.E2) PSZ",
                                                 "Sys2 (PSZ) (G.N3) PSZ", "Sys2 (PSZ) (G.W4) PSZ", "Sys2 (PSZ) (G.C5) PSZ",
                                                 "Sys3 (PTAC) PTAC"}))
        << hvac;
    // Every ZONE names a SPACE of the file; every SPACE has one zone.
    std::map<std::string, int> zonesOfSpace;
    for (const Command& c : commands)
        if (c.command == "ZONE") ++zonesOfSpace[c.Get("SPACE")];
    int spaces = 0;
    for (const Command& c : whole)
        if (c.command == "SPACE") {
            ++spaces;
            EXPECT_EQ(zonesOfSpace[c.name], 1) << c.name;
        }
    EXPECT_EQ(static_cast<int>(zonesOfSpace.size()), spaces);
    EXPECT_EQ(spaces, 66);  // Main's four floors of seven zones and plenums, the Annex's five zones and attics
    // The Annex's attic zones are unconditioned with the attic's design temperatures.
    int attics = 0;
    for (const Command& c : commands)
        if (c.command == "ZONE" && c.name.rfind("A", 0) == 0 && c.name.find(" At Zn (") != std::string::npos) {
            ++attics;
            EXPECT_EQ(c.Get("TYPE"), "UNCONDITIONED");
            EXPECT_DOUBLE_EQ(c.Number("DESIGN-COOL-T"), 95);
            EXPECT_DOUBLE_EQ(c.Number("DESIGN-HEAT-T"), 50);
            EXPECT_NE(Find(whole, "SPACE", c.Get("SPACE")), nullptr) << c.name;
        }
    EXPECT_EQ(attics, 5);
    // The boiler on the hot-water loop the variable-volume system's reheat names.
    const Command* boiler = Find(commands, "BOILER", "Boiler1 (HWNatDrft)");
    ASSERT_NE(boiler, nullptr);
    EXPECT_NEAR(boiler->Number("HEAT-INPUT-RATIO"), 1 / 0.8, 1e-5);
    EXPECT_EQ(Find(commands, "SYSTEM", "Sys (PVAVS)")->Get("ZONE-HW-LOOP"), "Hot Water Loop");
    const Command* heater = Find(commands, "DW-HEATER", "Domestic Water Heater");
    ASSERT_NE(heater, nullptr);
    EXPECT_EQ(heater->Get("TYPE"), "GAS");
    EXPECT_NEAR(heater->Number("CAPACITY"), 0.04, 1e-6);  // 40 kBtu/h as MBtu/h
    EXPECT_EQ(heater->Get("DHW-LOOP"), "Domestic Hot Water Loop");
    // The heater (location code 1) stands in the zone of the first
    // conditioned SPACE of the file: Main's first zone, written first.
    const Command* firstSpace = nullptr;
    for (const Command& c : whole)
        if (c.command == "SPACE" && c.Get("ZONE-TYPE") != "PLENUM" && c.Get("ZONE-TYPE") != "UNCONDITIONED") {
            firstSpace = &c;
            break;
        }
    ASSERT_NE(firstSpace, nullptr);
    const std::string zoneName = heater->Has("ZONE-NAME") ? heater->Get("ZONE-NAME") : heater->Get("ZONE");
    const Command* heaterZone = Find(commands, "ZONE", zoneName);
    ASSERT_NE(heaterZone, nullptr) << zoneName;
    EXPECT_EQ(heater->Get("LOCATION"), "ZONE");
    EXPECT_EQ(heaterZone->Get("SPACE"), firstSpace->name);
    EXPECT_EQ(heaterZone->Get("TYPE"), "CONDITIONED");
    // The whole file passes the checker and reads back without an error.
    const std::string path = btest::FreshDir("campus-read-back") + "/campus.inp";
    btest::WriteFile(path, all);
    btest::WriteFile(btest::BinDir() + "/bricolar-test/campus-hvac.inp", all);
    EXPECT_EQ(stest::Check(path), "");
    cindrel::SetLibraryEntrySource([](const std::string& entry, const std::string& command, std::string* body) {
        return vaultry::FindEntryText(entry, command, body);
    });
    std::string errors;
    auto model = stest::ReadBack(path, &errors);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(errors, "");
}

}  // namespace

namespace {

struct EngineRun {
    int status = -1;
    std::string output, listing, summary;
};
EngineRun Runnagate(const std::string& input) {
    EngineRun r;
    const std::string csv = input + ".csv";
    std::string out;
    r.status = stest::Run(std::string(BRICOLAR_RUNNAGATE) + " --quiet --summary-csv \"" + csv + "\" \"" + input +
                              "\" \"" + BRICOLAR_CHICAGO_EPW + "\" 2>&1",
                          &r.output);
    std::string sim = input;
    sim.replace(sim.size() - 4, 4, ".SIM");
    r.listing = btest::ReadFile(sim);
    r.summary = btest::ReadFile(csv);
    return r;
}
double SummaryValue(const std::string& csv, const std::string& section, const std::string& name) {
    std::istringstream in(csv);
    std::string line;
    const std::string head = section + "," + name + ",";
    while (std::getline(in, line))
        if (line.rfind(head, 0) == 0) return std::atof(line.substr(line.rfind(',') + 1).c_str());
    return -1;
}


// The box converted whole simulates the Chicago year: status 0, no ERROR
// box, every system heats and cools.
TEST_F(HvacConversion, TheBoxsSystemsRunTheYear) {
    Load("sd-box.zqt");
    std::string all;
    ASSERT_FALSE(Convert(&all).empty()) << messages;
    const std::string path = btest::FreshDir("box-year") + "/box.inp";
    btest::WriteFile(path, all);
    btest::WriteFile(btest::BinDir() + "/bricolar-test/box-hvac.inp", all);
    const EngineRun run = Runnagate(path);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.listing.find("***ERROR***"), std::string::npos);
    // Every system heats and cools (the zone groups' thermostats of the simple
    // mode from the set points 70/60 F and 75/82 F).
    for (const char* zone : {"S1", "E2", "N3", "W4", "C5"}) {
        const std::string system = std::string("\"Sys1 (PSZ) (G.") + zone + ")\"";
        EXPECT_GT(SummaryValue(run.summary, "system", system + " cooling energy"), 0) << system;
        EXPECT_GT(SummaryValue(run.summary, "system", system + " heating energy"), 0) << system;
    }
    EXPECT_GT(SummaryValue(run.summary, "site", "electricity: space cooling"), 0);
}

// The campus likewise; the plenums and the attic (summation zones) are in no
// system's conditioned list.
TEST_F(HvacConversion, TheCampusSystemsRunTheYear) {
    Load("dd-campus.zqt");
    std::string all;
    const std::string hvac = Convert(&all);
    ASSERT_FALSE(hvac.empty()) << messages;
    const std::string path = btest::FreshDir("campus-year") + "/campus.inp";
    btest::WriteFile(path, all);
    const EngineRun run = Runnagate(path);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.listing.find("***ERROR***"), std::string::npos);
    for (const char* system : {"Sys (PVAVS)", "Sys2 (PSZ) (G.S1)", "Sys2 (PSZ) (G.E2)", "Sys2 (PSZ) (G.N3)",
                               "Sys2 (PSZ) (G.W4)", "Sys2 (PSZ) (G.C5)", "Sys3 (PTAC)"}) {
        EXPECT_GT(SummaryValue(run.summary, "system", std::string("\"") + system + "\" cooling energy"), 0) << system;
        EXPECT_GT(SummaryValue(run.summary, "system", std::string("\"") + system + "\" heating energy"), 0) << system;
    }
    // SV-A: every conditioned zone is supplied with air; the plenums and the
    // attic (summation zones) get none and no heating.
    int conditioned = 0, summation = 0;
    for (const Command& z : Parse(hvac)) {
        if (z.command != "ZONE") continue;
        const size_t at = run.listing.find("\n" + z.name + "  ");
        ASSERT_NE(at, std::string::npos) << z.name;
        std::istringstream row(run.listing.substr(at + 1 + z.name.size(), 120));
        double supply = -1, exhaust = 0, fan = 0, minimum = 0, outside = 0, cooling = 0, shr = 0, extract = 0,
               heating = 0;
        row >> supply >> exhaust >> fan >> minimum >> outside >> cooling >> shr >> extract >> heating;
        if (z.Get("TYPE") == "CONDITIONED") {
            ++conditioned;
            EXPECT_GT(supply, 0) << z.name;
        } else {
            ++summation;
            EXPECT_EQ(supply, 0) << z.name;
            EXPECT_EQ(heating, 0) << z.name;
        }
    }
    EXPECT_EQ(conditioned, 33);  // Main's four floors of seven zones, the Annex's five
    EXPECT_EQ(summation, 33);    // their plenums and attics
    // Cooling draws electricity (the packaged units' EIR 0.31 reached the engine).
    EXPECT_GT(SummaryValue(run.summary, "site", "electricity: space cooling"), 0);
    // The hot water: gas, through its process load.
    EXPECT_GT(SummaryValue(run.summary, "site", "fuel: domest hot wtr"), 0);
    // The site's balance: its end uses add up to its total, and the total is
    // the electricity (kWh x 3,412.14 Btu) plus the fuel.
    std::istringstream in(run.summary);
    std::string line;
    double endUses = 0;
    while (std::getline(in, line)) {
        if (line.rfind("site,", 0) != 0 || line.rfind(",MBtu,") == std::string::npos) continue;
        const std::string name = line.substr(5, line.find(',', 5) - 5);
        if (name != "total" && name.find(':') == std::string::npos) endUses += std::atof(line.substr(line.rfind(',') + 1).c_str());
    }
    const double total = SummaryValue(run.summary, "site", "total");
    const double electricity = SummaryValue(run.summary, "site", "electricity: total");
    const double fuel = SummaryValue(run.summary, "site", "fuel: total");
    ASSERT_GT(total, 0);
    EXPECT_NEAR(endUses, total, 1e-3 * total);
    EXPECT_NEAR(electricity * 3412.14e-6 + fuel, total, 1e-3 * total);
}

// The central plant converts and reads back; the engine's plant does not
// simulate the chiller type, the tower or the ground loop yet and says so
// before the run.
TEST_F(HvacConversion, ThePlantConvertsReadsBackAndNamesWhatTheEngineLacks) {
    Load("dd-plant.zqt");
    std::string all;
    const std::string hvac = Convert(&all);
    EXPECT_EQ(messages.find("plant and system"), std::string::npos) << messages;
    const auto commands = Parse(hvac);
    for (const auto& c : std::vector<std::pair<const char*, const char*>>{
             {"CHILLER", "Chiller1 (ElCentOpen)"}, {"CHILLER", "Water Economizer"},
             {"HEAT-REJECTION", "Open Tower"},     {"GROUND-LOOP-HX", "GLHX (VertWell-CM)"},
             {"BOILER", "Boiler1 (HWNatDrft)"},    {"CIRCULATION-LOOP", "Chilled Water Loop"},
             {"CIRCULATION-LOOP", "Condenser Water Loop"}, {"CIRCULATION-LOOP", "GSHP Water Loop"},
             {"CIRCULATION-LOOP", "Hot Water Loop"},       {"PUMP", "Chlr1 (ElCentOpen) CW Pmp"}})
        EXPECT_NE(Find(commands, c.first, c.second), nullptr) << c.first << " " << c.second;
    // 0.6 kW/ton: ELEC-INPUT-RATIO = 2047.8 / 12000.
    EXPECT_NEAR(Find(commands, "CHILLER", "Chiller1 (ElCentOpen)")->Number("ELEC-INPUT-RATIO"), 2047.8 / 12000, 1e-5);
    // The variable-volume system on the secondary loop of the chilled water.
    const Command* vav = Find(commands, "SYSTEM", "Sys1 (VAVS)");
    ASSERT_NE(vav, nullptr) << hvac;
    const Command* secondary = Find(commands, "CIRCULATION-LOOP", vav->Get("CHW-LOOP"));
    ASSERT_NE(secondary, nullptr) << vav->Get("CHW-LOOP");
    EXPECT_EQ(secondary->Get("SUBTYPE"), "SECONDARY");
    EXPECT_EQ(secondary->Get("PRIMARY-LOOP"), "Chilled Water Loop");
    // The heat pump of the core on the ground loop.
    const Command* hp = Find(commands, "SYSTEM", "Sys2 (HP) (G.C5)");
    ASSERT_NE(hp, nullptr) << hvac;
    EXPECT_EQ(hp->Get("CW-LOOP"), "GSHP Water Loop");
    // Read back through the data model.
    const std::string path = btest::FreshDir("plant-read-back") + "/plant.inp";
    const std::string file = all;
    btest::WriteFile(path, file);
    std::string errors;
    auto model = stest::ReadBack(path, &errors);
    ASSERT_NE(model, nullptr);
    std::istringstream read(errors);
    std::string line, findings;
    while (std::getline(read, line))
        if (line.find("LIBRARY") == std::string::npos && line.find("library entry") == std::string::npos)
            findings += line + "\n";
    EXPECT_EQ(findings, "");
    // The engine stops before the run, naming each piece it lacks. When the
    // plant simulates them, this becomes a full year's run.
    const EngineRun run = Runnagate(path);
    EXPECT_NE(run.status, 0);
    for (const char* expected :
         {"the plant simulates only CHILLER TYPE = REFG-HX; \"Chiller1 (ElCentOpen)\" is another type",
          "the plant simulates only CHILLER TYPE = REFG-HX; \"Water Economizer\" is another type",
          "the plant does not simulate HEAT-REJECTION components; remove \"Open Tower\"",
          "the plant does not simulate GROUND-LOOP-HX components; remove \"GLHX (VertWell-CM)\""})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
}

}  // namespace

namespace {

// The conversion run with the state the test gives (heater candidates).
std::string ConvertWith(ConversionState& state, const std::string& name) {
    const std::string out = btest::FreshDir(name) + "/f.inp";
    state.outputPath = out;
    WizardToVetraFile(state);
    const std::string text = btest::ReadConverted(out);
    const size_t from = text.find("$ HVAC");
    return from == std::string::npos ? std::string() : text.substr(from);
}

TEST_F(Hvac, TheWaterHeaterStandsInTheFirstKnownCandidateOfItsLocation) {
    Load();
    const auto& D = Wiz().DHWWiz;
    Object(D.type, "Hot Water");
    SetReal(D.DHWUsage, 0, 1);
    SetInt(D.DHWFuel, 0, 2);
    SetReal(D.DHWNonSpcHtFrac, 0, 1);
    SetReal(D.DHWProcessFlow, 0, 0.5f);
    struct Case {
        int location;
        const char* zone;  // 1 -> 0,1,2,3; 2 -> 1,3,0,2; 3 -> 2,3,1,0 over candidates 0 and 2 only
    } cases[] = {{1, "South Perim Zn (G.S1)"}, {2, "South Perim Zn (G.S1)"}, {3, "North Perim Zn (G.N3)"}, {0, ""}};
    for (const Case& c : cases) {
        SetInt(D.DHWLocation, 0, c.location);
        ConversionState state;
        std::string m;
        state.messages = &m;
        state.collect = true;
        state.heaterSpaces[0] = "South Perim Spc (G.S1)";
        state.heaterSpaces[2] = "North Perim Spc (G.N3)";
        const auto commands = Parse(ConvertWith(state, "heater"));
        const Command* heater = Find(commands, "DW-HEATER", "Domestic Water Heater");
        ASSERT_NE(heater, nullptr) << m;
        EXPECT_EQ(heater->Get("ZONE-NAME"), c.zone) << c.location;
        EXPECT_EQ(heater->Has("LOCATION"), *c.zone != 0);
    }
}

// The capacity multiplier of each systems-per code, from the wizard figures:
// the Annex is one storey of 100 x 60 ft (6,000 ft2, shell multiplier 2),
// zoned 15 ft deep into two 100-ft perimeter zones of (100 + 70) / 2 x 15 =
// 1,275 ft2, two 60-ft ones of (60 + 30) / 2 x 15 = 675 ft2 and a core of
// 70 x 30 = 2,100 ft2; 2 tons a system.
TEST_F(HvacConversion, SystemNamesAndMultipliersOfEverySystemsPerCode) {
    Load("dd-campus.zqt");
    const auto& H = Wiz().HVACWiz;
    const auto& S = Wiz().ShellWiz;
    const auto& Z = Wiz().ZnGrpWiz;
    ZIV_SetActiveObjectIndex(S.type, 0);  // the Annex
    SetReal(S.ShellMult, 0, 2);
    ZIV_SetActiveObjectIndex(Z.type, 0);  // the Annex's "Office", the first zone group
    for (int t = 0; t < 5; ++t) SetReal(Z.AreaByLevel, t, 6000);
    ZIV_SetActiveObjectIndex(H.type, 1);  // "Annex PSZ", the second record
    SetReal(H.DesCoolCapacity, 0, 2);
    SetReal(H.CondSqFtPerSystem, 0, 1500);
    SetReal(H.PerimFlowPerSqFt, 0, 1.2f);
    SetReal(H.CoreFlowPerSqFt, 0, 0.8f);
    SetReal(H.SysFanFlowDenom, 0, 2000);
    struct Case {
        int code;
        std::vector<std::string> names;
        std::vector<double> capacities;  // Btu/h: 2 tons x 12,000 x multiplier
    } cases[] = {
        // One system: multiplier 1.
        {3, {"Sys (PSZ)"}, {24000}},
        // Per shell and per floor group: 6,000 ft2 served x 2 / 1,500 = 8.
        {2, {"Sys2 (PSZ)"}, {24000 * 8.0}},
        {1, {"Sys2 (PSZ) (G)"}, {24000 * 8.0}},
        // Per zone: 2 x flow per ft2 x zone area / 2,000.
        {0,
         {"Sys2 (PSZ) (G.S1)", "Sys2 (PSZ) (G.E2)", "Sys2 (PSZ) (G.N3)", "Sys2 (PSZ) (G.W4)", "Sys2 (PSZ) (G.C5)"},
         {24000 * 2 * 1.2 * 1275 / 2000, 24000 * 2 * 1.2 * 1275 / 2000, 24000 * 2 * 1.2 * 675 / 2000,
          24000 * 2 * 1.2 * 675 / 2000, 24000 * 2 * 0.8 * 2100 / 2000}},
    };
    for (const Case& c : cases) {
        ZIV_SetActiveObjectIndex(H.type, 1);
        SetInt(H.SystemPerWhat, 0, c.code);
        const auto commands = Parse(Convert());
        std::vector<std::string> names;
        std::vector<double> capacities;
        for (const Command& s : commands)
            if (s.command == "SYSTEM" && s.name.find("(PSZ)") != std::string::npos) {
                names.push_back(s.name);
                capacities.push_back(s.Number("COOLING-CAPACITY"));
            }
        EXPECT_EQ(names, c.names) << c.code;
        std::vector<double> expected = c.capacities;
        std::sort(expected.begin(), expected.end());
        std::sort(capacities.begin(), capacities.end());
        ASSERT_EQ(capacities.size(), expected.size()) << c.code;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(capacities[i], expected[i], 0.5) << c.code;
    }
}

// Outside air per person: the areas' ventilation x the system's multiplier,
// and for a residential zone (its residential share 0.6 reaching the
// shell's 0.5) the non-residential part of its ventilation: (1 - 0.6) x 15
// cfm a person (one area type, so the weighted sums are its own values).
TEST_F(HvacConversion, OutsideAirPerPersonByHand) {
    Load();
    const auto& S = Wiz().ShellWiz;
    const auto& Z = Wiz().ZnGrpWiz;
    const auto& H = Wiz().HVACWiz;
    SetReal(S.MinResVentFrac, 0, 0.5f);
    SetReal(S.Ventilation, 0, 15);
    SetReal(S.OccupDensity, 0, 5);
    SetReal(S.ResVentCalcArea, 0, 1);
    SetReal(H.OSAMultiplier, 0, 1.2f);
    for (const auto& c : std::vector<std::pair<float, double>>{{0.0f, 15 * 1.2}, {0.6f, 0.4 * 15}}) {
        ZIV_SetActiveObjectIndex(Z.type, 0);
        SetReal(Z.ResVentAreaFrac, 0, c.first);
        int zones = 0;
        for (const Command& z : Parse(Convert()))
            if (z.command == "ZONE" && z.Get("TYPE") == "CONDITIONED") {
                ++zones;
                EXPECT_NEAR(z.Number("OA-FLOW/PER"), c.second, 1e-4) << z.name << " " << c.first;
            }
        EXPECT_EQ(zones, 5);
    }
}

}  // namespace

namespace {

// Timings (one core, timed inside the test): the campus converted whole,
// and the HVAC section of ten shells (the campus's two read five times:
// 330 zones of which 165 conditioned) with its three systems; targets 50 ms and 0.5 s.
TEST_F(HvacConversion, BenchmarkTheCampusAndTenShells) {
    Load("dd-campus.zqt");
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Convert();
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    RecordProperty("campus_milliseconds", std::to_string(runs[2]));
    std::printf("the campus converted: %.1f ms\n", runs[2]);

    const std::string dir = btest::FreshDir("bench-hvac");
    std::string m;
    ConversionState state;
    state.messages = &m;
    state.collect = true;
    state.wizardType = 1;
    state.enduseDetails = 1;
    CZqTextFile file;
    ASSERT_TRUE(file.Open(dir + "/b.inp", CZqTextFile::modeWrite));
    state.file = &file;
    ASSERT_GE(ConversionShells().InitShellInfoArray(1, m, 1, &state), 1) << m;
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < 2; ++s) {
            auto shell = std::make_unique<CVetraShellInfo>();
            ASSERT_TRUE(shell->Load(s, &state, true, &m)) << m;
            ConversionShells().shells.push_back(std::move(shell));
        }
    ASSERT_EQ(ReadAirSideSystems(state), 1) << m;
    WriteScheduleSections(state);
    int zones = 0;
    SetSpaceNameProvider([&zones](int shell, int group, int zone, const char* label) {
        const std::string l = label;
        zones += l == "Zn" || l == "Pl Zn" || l == "At Zn";
        return TestSpaceName(shell, group, zone, label);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WriteHVACSection(state), 1) << m;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    file.Close();
    EXPECT_GT(zones, 300);
    RecordProperty("ten_shells_milliseconds", std::to_string(ms));
    std::printf("the HVAC section of ten shells (%d zones): %.1f ms\n", zones, ms);
}

}  // namespace

namespace {

// Duct losses of a system per zone go to that zone's plenum: 5 % of the air
// (DUCT-AIR-LOSS 0.05) and the duct's temperature difference.
TEST_F(Hvac, APerZoneSystemLosesItsDuctAirToItsZonesPlenum) {
    Load();
    Records();
    CWizHVACSystem& r = Record();
    r.m_ductLossKnown = 1;
    r.m_ductAirLoss = 5;
    r.m_ductDeltaT = 2;
    std::string m;
    const std::string text = btest::Written([&](CZqTextFile* f) {
        ConversionState state;
        state.file = f;
        state.messages = &m;
        state.collect = true;
        EXPECT_EQ(WriteHVACSection(state), 1) << m;
    });
    const auto commands = Parse(text);
    int systems = 0;
    for (const Command& c : commands) {
        if (c.command != "SYSTEM") continue;
        ++systems;
        // "Sys1 (PSZ) (G.k)": its zone's plenum "Pl Zn (G.k)".
        const std::string zone = c.name.substr(c.name.rfind(" ("));
        EXPECT_EQ(c.Get("DUCT-ZONE"), "Pl Zn" + zone) << c.name;
        EXPECT_NEAR(c.Number("DUCT-AIR-LOSS"), 0.05, 1e-6);
        EXPECT_DOUBLE_EQ(c.Number("DUCT-DT"), 2);
        EXPECT_NE(Find(commands, "ZONE", "Pl Zn" + zone), nullptr) << zone;
    }
    EXPECT_EQ(systems, 5);
}

}  // namespace

namespace {

// A multi-level zone polygon with its own space comes first, on the first
// floor group, under the "ML" labels; the ordinary zone and its plenum follow.
TEST_F(HvacConversion, AMultiLevelZoneComesFirstUnderItsOwnLabels) {
    Load();
    const auto& S = Wiz().ShellWiz;
    const int zoneType = ZIV_GetDBComponentID("CustomZone");
    // The box in two custom zones: the west half multi-level, the east half not.
    const std::vector<std::vector<std::pair<float, float>>> parts = {{{0, 0}, {50, 0}, {50, 60}, {0, 60}},
                                                                     {{50, 0}, {100, 0}, {100, 60}, {50, 60}}};
    for (size_t p = 0; p < parts.size(); ++p) {
        ASSERT_NE(ZIV_CreateObject(zoneType, ("Half " + std::to_string(p + 1)).c_str()), nullptr);
        ZIV_SetBDData(zoneType * 1000000L + ORLIMO_PSEUDO_PARENT, 3, "Shell 1");
        SetInt(ZIV_GetDatabaseID("NumVerts", zoneType), 0, static_cast<int>(parts[p].size()));
        SetInt(ZIV_GetDatabaseID("MultiLevel", zoneType), 0, p == 0 ? 1 : 0);
        for (size_t i = 0; i < parts[p].size(); ++i) {
            SetReal(ZIV_GetDatabaseID("X", zoneType), static_cast<int>(i), parts[p][i].first);
            SetReal(ZIV_GetDatabaseID("Y", zoneType), static_cast<int>(i), parts[p][i].second);
        }
    }
    ZIV_SetActiveObjectIndex(S.type, 0);
    SetInt(S.ZoningPattern, 0, 999);
    std::string all;
    const std::string hvac = Convert(&all);
    EXPECT_EQ(result, 1) << messages;
    const auto whole = Parse(all);
    std::vector<std::string> zones;
    for (const Command& c : Parse(hvac))
        if (c.command == "ZONE") {
            zones.push_back(c.name + " / " + c.Get("SPACE"));
            EXPECT_NE(Find(whole, "SPACE", c.Get("SPACE")), nullptr) << c.name;
        }
    // The multi-level zone takes no ordinary plenum (its own needs a plenum
    // height of its polygon above 0.1 ft; none here). Numbers: the
    // multi-level space 1, the east half's space 2 and its plenum 3; the
    // facade of each half its longest outside edge (west, east).
    EXPECT_EQ(zones, (std::vector<std::string>{"West Perim ML Zn (G.W1) / West Perim ML Spc (G.W1)",
                                               "East Perim Zn (G.E2) / East Perim Spc (G.E2)",
                                               "East Perim Pl Zn (G.E3) / East Perim Plnm (G.E3)"}))
        << hvac << messages;
    // A system per zone (the box's): the multi-level zone's takes its space's number.
    std::vector<std::string> systems;
    for (const Command& c : Parse(hvac))
        if (c.command == "SYSTEM") systems.push_back(c.name);
    EXPECT_EQ(systems, (std::vector<std::string>{"Sys1 (PSZ) (G.W1)", "Sys1 (PSZ) (G.E2)"}));
}

}  // namespace

namespace {

// The whole road as a user takes it: bricolar-convert on the wizard example,
// then runnagate on the converted file over the Chicago year: the whole
// file, every zone naming a space written, and the year.
class WizardExampleYear : public ::testing::TestWithParam<const char*> {};

TEST_P(WizardExampleYear, ConvertsWholeAndRunsTheChicagoYear) {
    const std::string fixture = GetParam();
    const std::string dir = btest::FreshDir("example-year-" + fixture);
    const std::string out = dir + "/" + fixture + ".inp";
    std::string output;
    const int status = stest::Run("\"" + btest::BinDir() + "/bricolar-convert\" --window-reports \"" +
                                      btest::SourceDir() + "/examples/wizard/\" \"" + btest::SourceDir() +
                                      "/examples/wizard/" + fixture + ".zqt\" \"" + out + "\" 2>&1",
                                  &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    EXPECT_EQ(stest::Check(out), "");
    cindrel::SetLibraryEntrySource([](const std::string& entry, const std::string& command, std::string* body) {
        return vaultry::FindEntryText(entry, command, body);
    });
    std::string errors;
    auto model = stest::ReadBack(out, &errors);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(errors, "");
    const std::string text = btest::ReadFile(out);
    const auto commands = Parse(text);
    // Every ZONE names a SPACE written, every conditioned space has its one zone.
    std::map<std::string, int> zonesOfSpace;
    for (const Command& c : commands)
        if (c.command == "ZONE") ++zonesOfSpace[c.Get("SPACE")];
    for (const auto& z : zonesOfSpace) EXPECT_NE(Find(commands, "SPACE", z.first), nullptr) << z.first;
    for (const Command& c : commands)
        if (c.command == "SPACE") {
            EXPECT_EQ(zonesOfSpace[c.name], 1) << c.name;
        }
    const EngineRun run = Runnagate(out);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.listing.find("***ERROR***"), std::string::npos);
    const double total = SummaryValue(run.summary, "site", "total");
    EXPECT_NEAR(SummaryValue(run.summary, "site", "electricity: total") * 3412.14e-6 +
                    std::max(0.0, SummaryValue(run.summary, "site", "fuel: total")),
                total, 1e-3 * total);
    EXPECT_GT(SummaryValue(run.summary, "site", "space heating"), 0);
    EXPECT_GT(SummaryValue(run.summary, "site", "space cooling"), 0);
    // A guard against unit slips: 20 to 400 kBtu/ft2 a year.
    const size_t at = run.listing.find("TOTAL SITE ENERGY");
    ASSERT_NE(at, std::string::npos);
    std::istringstream line(run.listing.substr(at + 17, 80));
    double mbtu = 0, perArea = 0;
    std::string unit;
    line >> mbtu >> unit >> perArea;
    EXPECT_GT(perArea, 20);
    EXPECT_LT(perArea, 400);
}

INSTANTIATE_TEST_SUITE_P(Examples, WizardExampleYear, ::testing::Values("sd-box", "dd-campus"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace

namespace {

// The words of a run's hourly results (sequential unformatted records: a
// 4-byte length before and after each).
std::vector<std::vector<std::uint32_t>> FramedRecords(const std::string& path) {
    const std::string s = btest::ReadFile(path);
    std::vector<std::vector<std::uint32_t>> out;
    size_t at = 0;
    while (at + 8 <= s.size()) {
        std::int32_t n = 0, tail = -1;
        std::memcpy(&n, s.data() + at, 4);
        if (n < 0 || at + 8 + static_cast<size_t>(n) > s.size()) break;
        std::memcpy(&tail, s.data() + at + 4 + n, 4);
        if (tail != n) break;
        std::vector<std::uint32_t> w(static_cast<size_t>(n) / 4);
        std::memcpy(w.data(), s.data() + at + 4, w.size() * 4);
        out.push_back(std::move(w));
        at += 8 + static_cast<size_t>(n);
    }
    return out;
}

// An hourly report of every conditioned zone's temperature beside its
// system's fan flag (an include file of the wizard's include road,
// MainWiz.VetraInc_PostHVAC and the include folder), and the check of a
// run's hours: in every hour a system's fan runs, each of its zones lies
// between its heating set point - 2 F and its cooling set point + 2 F, the
// set points expanded hour by hour from the written thermostat schedules by
// the independent schedule reader.
struct ZoneHours {
    struct System {
        std::string name;
        std::vector<std::string> zones, heating, cooling;
    };
    std::vector<System> systems;

    explicit ZoneHours(const std::vector<Command>& commands) {
        for (const Command& c : commands) {
            if (c.command == "SYSTEM") systems.push_back({c.name, {}, {}, {}});
            if (c.command == "ZONE" && c.Get("TYPE") == "CONDITIONED" && !systems.empty()) {
                systems.back().zones.push_back(c.name);
                systems.back().heating.push_back(c.Get("HEAT-TEMP-SCH"));
                systems.back().cooling.push_back(c.Get("COOL-TEMP-SCH"));
            }
        }
    }
    std::string IncludeText() const {
        std::string t = "\"Always On D\" = DAY-SCHEDULE-ZQ\r\n   TYPE = FRACTION\r\n   VALUES = ( 1 )\r\n   ..\r\n"
                        "\"Always On W\" = WEEK-SCHEDULE-ZQ\r\n   TYPE = FRACTION\r\n"
                        "   DAY-SCHEDULES = ( \"Always On D\", &D, &D, &D, &D, &D, &D, &D, &D, &D )\r\n   ..\r\n"
                        "\"Always On\" = SCHEDULE-ZQ\r\n   TYPE = FRACTION\r\n   MONTH = ( 12 )\r\n   DAY = ( 31 )\r\n"
                        "   WEEK-SCHEDULES = ( \"Always On W\" )\r\n   ..\r\n";
        for (size_t k = 0; k < systems.size(); ++k) {
            const std::string n = std::to_string(k + 1);
            t += "\"Fan " + n + "\" = REPORT-BLOCK\r\n   VARIABLE-TYPE = \"" + systems[k].name +
                 "\"\r\n   VARIABLE-LIST = ( 23 )\r\n   ..\r\n";
            std::string blocks = "\"Fan " + n + "\"";
            for (size_t z = 0; z < systems[k].zones.size(); ++z) {
                const std::string b = "T" + n + "-" + std::to_string(z + 1);
                t += "\"" + b + "\" = REPORT-BLOCK\r\n   VARIABLE-TYPE = \"" + systems[k].zones[z] +
                     "\"\r\n   VARIABLE-LIST = ( 6 )\r\n   ..\r\n";
                blocks += ", \"" + b + "\"";
            }
            t += "\"Zone Hours " + n + "\" = HOURLY-REPORT\r\n   REPORT-SCHEDULE = \"Always On\"\r\n"
                 "   REPORT-BLOCK = ( " + blocks + " )\r\n   OPTION = REPORT\r\n   ..\r\n";
        }
        return t;
    }
    size_t Values() const {
        size_t n = 0;
        for (const System& s : systems) n += 1 + s.zones.size();
        return n;
    }
    // The year's hours of the run's hourly file: one record an hour with
    // every report's values in order; the year's 8,760 come last (after the
    // design days and their passes). Empty when they are not there.
    std::vector<std::vector<float>> Year(const std::string& sin) const {
        std::vector<std::vector<float>> hours;
        const size_t values = Values();
        for (const auto& w : FramedRecords(sin))
            if (w.size() == 5 + values && w[3] >= 1 && w[3] <= 24 && w[4] == values) {
                std::vector<float> v(values);
                std::memcpy(v.data(), &w[5], sizeof(float) * values);
                hours.push_back(std::move(v));
            }
        if (hours.size() < 8760) return {};
        hours.erase(hours.begin(), hours.end() - 8760);
        return hours;
    }
    // Hours of a zone outside its band while its fan runs (the first few
    // named in *where), and the hours checked; the hours its heating set
    // point rises are not checked.
    int OutsideTheBand(const std::vector<std::vector<float>>& hours, const std::string& schedules, int* checked,
                       std::string* where) const {
        std::map<std::string, std::vector<double>> expanded;
        std::string problem;
        std::map<std::string, int> cold, warm;  // hours outside the band per zone
        int outside = 0;
        *checked = 0;
        for (size_t h = 0; h < hours.size(); ++h) {
            size_t at = 0;
            // The run's hours are standard time, the schedules' clock time
            // (daylight time from April 2 to October 28, 2006).
            const size_t day = h / 24, clock = std::min<size_t>(h + (day >= 91 && day <= 300 ? 1 : 0), 8759);
            for (const System& s : systems) {
                const bool fan = hours[h][at] > 0;
                for (size_t z = 0; z < s.zones.size() && fan; ++z) {
                    for (const std::string& name : {s.heating[z], s.cooling[z]})
                        if (!expanded.count(name)) expanded[name] = stest::Expand(schedules, name, 2006, &problem);
                    const auto& heat = expanded[s.heating[z]];
                    const auto& cool = expanded[s.cooling[z]];
                    if (heat.size() != 8760 || cool.size() != 8760) {
                        *where += s.zones[z] + ": set points not expanded: " + problem + "\n";
                        return -1;
                    }
                    // The hour the heating set point rises, the zone is still
                    // coming back from its set-back.
                    if (clock > 0 && heat[clock] > heat[clock - 1]) continue;
                    const float t = hours[h][at + 1 + z];
                    ++*checked;
                    if (t < heat[clock] - 2 || t > cool[clock] + 2) {
                        ++(t < heat[clock] - 2 ? cold : warm)[s.zones[z]];
                        if (++outside <= 5)
                            *where += s.zones[z] + " hour " + std::to_string(h) + ": " + std::to_string(t) + " F\n";
                    }
                }
                at += 1 + s.zones.size();
            }
        }
        for (const auto& [zone, n] : cold) *where += zone + ": " + std::to_string(n) + " hours too cold\n";
        for (const auto& [zone, n] : warm) *where += zone + ": " + std::to_string(n) + " hours too warm\n";
        return outside;
    }
};

// The schedules of a converted text up to its first SYSTEM (the schedule
// sections and the thermostat schedules the HVAC section writes before its
// systems), as a file the schedule reader takes.
std::string ScheduleFile(const std::string& all, const std::string& path) {
    const size_t system = all.find("\" = SYSTEM\r\n");
    const size_t from = all.find("$ SCHEDULE"), to = system == std::string::npos ? system : all.rfind('\n', system);
    if (from == std::string::npos || to == std::string::npos || to < from) return std::string();
    btest::WriteFile(path, "INPUT ..\r\n" + all.substr(from, to + 1 - from) + "END ..\r\nCOMPUTE ..\r\nSTOP ..\r\n");
    return path;
}

// The include road on the whole conversion: the report follows the HVAC
// section and comes back hour by hour, each system's fan running from 7
// to 19 by the clock (its operating hours) and, but for the variable-volume
// system's night cycling, off otherwise. (The band itself is checked below.)
TEST_F(HvacConversion, TheZoneHoursComeThroughTheIncludeRoad) {
    Load("dd-campus.zqt");
    const ZoneHours report(Parse(Convert()));
    // The VAV system, five PSZ units (one per Annex zone) and the PTAC set.
    ASSERT_EQ(report.systems.size(), 7u);
    const std::string folder = btest::FreshDir("campus-hours-include");
    btest::WriteFile(folder + "/zone-hours.inc", report.IncludeText());
    const std::string dir = btest::FreshDir("campus-hours");
    ConversionState state;
    std::string m;
    state.messages = &m;
    state.collect = true;
    state.hasIncludeFolder = true;
    state.includeFolder = folder + "/";
    state.outputPath = dir + "/campus.inp";
    WizardToVetraFile(state);
    const std::string all = btest::ReadConverted(state.outputPath);
    const size_t line = all.find("##include zone-hours.inc");
    ASSERT_NE(line, std::string::npos) << m;
    EXPECT_GT(line, all.find("$ HVAC"));
    const std::string path = dir + "/campus-run.inp";
    btest::WriteFile(path, all);
    const EngineRun run = Runnagate(path);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto hours = report.Year(dir + "/campus-run.sin");
    ASSERT_EQ(hours.size(), 8760u);
    // The hours are standard time; from April 2 to October 28, 2006 (days
    // 91-300 from 0) the clock's 7 to 19 are the standard 6 to 18.
    // The variable-volume system cycles on at night to hold the set-back (the
    // fixture asks for night cycling), so its fan may also run outside those
    // hours, and does on some winter nights.
    int wrong = 0, cycled = 0;
    for (size_t h = 0; h < hours.size(); ++h) {
        size_t at = 0;
        const int day = static_cast<int>(h / 24), hour = static_cast<int>(h % 24);
        const int shift = day >= 91 && day <= 300 ? 1 : 0;
        for (const auto& s : report.systems) {
            const bool on = hours[h][at] > 0, expected = hour >= 7 - shift && hour < 19 - shift;
            const bool cycling = s.name == "Sys (PVAVS)" && on && !expected;
            cycled += cycling ? 1 : 0;
            if (on != expected && !cycling && ++wrong <= 5)
                ADD_FAILURE() << s.name << " hour " << h << " fan " << hours[h][at];
            for (size_t z = 0; z < s.zones.size(); ++z) EXPECT_TRUE(std::isfinite(hours[h][at + 1 + z]));
            at += 1 + s.zones.size();
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(cycled, 0);
    // The band's set points expand for every zone (the count itself belongs
    // to the whole conversion's test below).
    int checked = 0;
    std::string where;
    const int outside = report.OutsideTheBand(hours, ScheduleFile(all, dir + "/schedules.inp"), &checked, &where);
    EXPECT_GE(outside, 0) << where;
    EXPECT_GT(checked, 10000);
    RecordProperty("stand_in_hours_outside_the_band", std::to_string(outside));
}

}  // namespace

namespace {

// The band on the user's road: the example converted whole by bricolar-convert,
// converted again with the zone-hours report in its include folder, and run
// over the Chicago year: in every hour a system's fan runs, each of its
// zones lies within 2 F of its set points.
class ZonesHoldTheirSetPoints : public HvacConversion, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZonesHoldTheirSetPoints, WhileTheFansRun) {
    const std::string fixture = GetParam();
    const std::string dir = btest::FreshDir(fixture + "-band");
    const std::string convert = "\"" + btest::BinDir() + "/bricolar-convert\" --window-reports \"" +
                                btest::SourceDir() + "/examples/wizard/\" ";
    const std::string project = "\"" + btest::SourceDir() + "/examples/wizard/" + fixture + ".zqt\" ";
    std::string output;
    const int status = stest::Run(convert + project + "\"" + dir + "/names.inp\" 2>&1", &output);
    ASSERT_EQ(status, 0) << output;
    const ZoneHours report(Parse(btest::ReadFile(dir + "/names.inp")));
    ASSERT_FALSE(report.systems.empty());
    const std::string folder = btest::FreshDir(fixture + "-band-include");
    btest::WriteFile(folder + "/zone-hours.inc", report.IncludeText());
    ASSERT_EQ(stest::Run(convert + "--include-dir \"" + folder + "/\" " + project + "\"" + dir + "/campus.inp\" 2>&1",
                         &output),
              0)
        << output;
    const std::string all = btest::ReadFile(dir + "/campus.inp");
    ASSERT_NE(all.find("##include zone-hours.inc"), std::string::npos);
    const EngineRun run = Runnagate(dir + "/campus.inp");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto hours = report.Year(dir + "/campus.sin");
    ASSERT_EQ(hours.size(), 8760u);
    int checked = 0;
    std::string where;
    EXPECT_EQ(report.OutsideTheBand(hours, ScheduleFile(all, dir + "/schedules.inp"), &checked, &where), 0) << where;
    EXPECT_GT(checked, 10000);
}

// The box holds its set points with its systems sized 50 % above the design
// peak (the wizard's sizing ratio), but in the hour its heating set point
// rises: sized to the peak hour alone, its core's supply air removes 10.6
// kBtu/h against an 11.0 kBtu/h peak, floats above 75 F while the fans are off
// and never comes back (78 to 81 F on every fan hour). The design loads take
// the plenums at their loads temperatures, but the plenums follow the roof
// (about 50 F on January mornings, 80 F on July afternoons): sized 25 % above
// the peak, the perimeter zones stay 2-3 F under 70 F in the first occupied
// hours of cold days and the core reaches 77.4 F in July.
// The campus holds its band with one packaged single-zone unit per Annex
// zone (one unit per floor group follows one zone's thermostat and leaves the
// others thousands of hours outside), and a variable-volume system that
// cycles on at night and whose boxes reheat enough: sized twice the design
// peak, at a 0.8 minimum flow with a 60 F rise. At a 0.3 minimum flow with a
// 30 F rise its top-floor north zones stay under 62 F all day in January
// (the boxes' reheat is the only heat: flow x rise); without night cycling
// they start occupied hours at about 50 F and some still miss by 8 AM.
std::string FixtureTestName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}
INSTANTIATE_TEST_SUITE_P(Examples, ZonesHoldTheirSetPoints, ::testing::Values("sd-box", "dd-campus"), FixtureTestName);

}  // namespace
