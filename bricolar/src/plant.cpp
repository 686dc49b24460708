// The water side of the HVAC section: system meters, loop operation and
// reset schedules, pumps, circulation loops of the eleven kinds, chillers,
// the water-side economizer, boilers, heat rejection, water heaters, the
// ground-loop heat exchanger and the residential-compliance hot water.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bricolar/hourly_profiles.h"
#include "bricolar/hvac_section.h"
#include "bricolar/operating_hours.h"
#include "bricolar/wizard_dictionary.h"
#include "hvac_reads.h"

namespace bricolar {
namespace {

using hvac::F;
using hvac::Fv;
using hvac::I;
using hvac::Iv;
using hvac::T;

// Texts of one loop kind. The first three are bases that BuildLoopNames turns into the final
// names; type is the word that WriteCirculationLoop writes as the loop's TYPE.
struct LoopTexts {
    const char* loop;
    const char* oper;
    const char* pump;
    const char* type;
};
// The index is the loop kind passed through this file, so the order must agree with the switches
// of WriteCirculationLoop and LoopPumpProperties and with the fixed indices such as loopNames[2]
// for the condenser loop. Kinds 8 to 10 have null texts: they get no name here, and the caller
// passes one in LoopOptions. Kind 5 shares the type word of kind 4.
const LoopTexts kLoops[kLoopKinds] = {
    {"Chilled Water Loop", "CHW Loop Oper", "CHW Loop Pump", "CHW"},
    {"Hot Water Loop", "HW Loop Oper", "HW Loop Pump", "HW"},
    {"Condenser Water Loop", "CW Loop Oper", "CW Loop Pump", "CW"},
    {"Pckgd HVAC CW Loop", "DX CW Lp Oper", "DX CW Loop Pump", "CW"},
    {"WLHP Water Loop", "WLHP Lp Oper", "WLHP Loop Pump", "WLHP"},
    {"GSHP Water Loop", "GSHP Lp Oper", "GSHP Loop Pump", "WLHP"},
    {"Domestic Hot Water Loop", "DHW Loop Oper", "DHW Loop Pump", "DHW"},
    {"Res Domestic HW Loop", "Res DHW Lp Oper", "Res DHW Loop Pump", "DHW"},
    {nullptr, nullptr, nullptr, "DHW"},
    {nullptr, nullptr, nullptr, "CHW"},
    {nullptr, nullptr, nullptr, "HW"},
};

// A code of a table, or null.
struct Code {
    // The stored integer, which is matched by value. It is not a position in the table.
    int code;
    const char* word;
};
// Searches by value because the tables start at 0 or at 1 and may have gaps. A code that is not
// listed gives null, which Symbol takes as "write no keyword".
template <size_t N>
const char* Lookup(const Code (&table)[N], int code) {
    for (const Code& c : table)
        if (c.code == code) return c.word;
    return nullptr;
}
// Code 99 has no word here. WritePump treats it as the case where an explicit motor efficiency is
// written in place of a class.
const Code kMotorClass[] = {{1, "STANDARD"}, {2, "HI-EFF"}, {3, "PREMIUM"}};
const Code kPumpCtrl[] = {{1, "ONE-SPEED-PUMP"}, {2, "TWO-SPEED-PUMP"}, {3, "VAR-SPEED-PUMP"}};
// WriteCirculationLoop also branches on these codes: 1 writes a design temperature, 2 a reset
// schedule and 4 a pair of reset limits. A change of code here has to be made there too.
const Code kSetptCtrl[] = {{1, "FIXED"}, {2, "OA-RESET"}, {3, "SCHEDULED"}, {4, "LOAD-RESET"}};
// Code 4 is the one WriteLoopOperSchedules tests to decide whether a loop needs an operation
// schedule.
const Code kLoopOperation[] = {{1, "STANDBY"}, {2, "DEMAND"}, {3, "SNAP"}, {4, "SCHEDULED"}, {5, "SUBHOUR-DEMAND"}};
const Code kSizingOption[] = {{1, "PRIMARY"}, {2, "SECONDARY"}};
// There is no code 3, so that value yields no CONDENSER-TYPE. WriteChillers compares the same
// codes directly: 1 brings in the condenser water loop, 5 the design wet bulb.
const Code kCondenserType[] = {{1, "WATER-COOLED"}, {2, "AIR-COOLED"}, {4, "REMOTE-AIR-COOLED"}, {5, "REMOTE-EVAP-COOLED"}};
const Code kRemoteSetptCtrl[] = {{0, "FIXED"}, {1, "VARIABLE"}, {2, "AMBIENT"}};
const Code kRemoteFanCtrl[] = {{1, "DAMPER-MODULATION"}, {2, "PRESSURE-SWITCHES"}, {3, "TWO-SPEED-FANS"}, {4, "VFD-ON-FANS"}};
const Code kRejCapCtrl[] = {{1, "FLUID-BYPASS"}, {2, "ONE-SPEED-FAN"}, {3, "TWO-SPEED-FAN"}, {4, "VARIABLE-SPEED-FAN"},
                            {5, "DISCHARGE-DAMPER"}};
const Code kCellCtrl[] = {{0, "MIN-CELLS"}, {1, "MAX-CELLS"}};
const Code kFluid[] = {{0, "WATER"}, {1, "PROPYLENE-GLYCOL"}, {2, "ETHYLENE-GLYCOL"}, {3, "METHANOL"}, {4, "ETHANOL"}};

// The TYPE word of a machine, and the short form that goes in parentheses into the names of the
// machine and its pumps.
struct Equipment {
    const char* type;
    const char* abbreviation;
};
// Indexed by the chiller type less one. The positions carry meaning: types 6 to 9, from ABSOR-1 to
// ENGINE, are the ones WriteChillers treats as heat driven. Types 3 and 13 share one TYPE word and
// differ in the abbreviation, so a new row must not shift the others.
const Equipment kChillers[13] = {
    {"ELEC-OPEN-CENT", "ElCentOpen"}, {"ELEC-OPEN-REC", "ElRecipOpen"}, {"ELEC-HERM-CENT", "ElCentHerm"},
    {"ELEC-HERM-REC", "ElRecipHerm"}, {"ELEC-HTREC", "ElHtRecov"},      {"ABSOR-1", "1StageAbs"},
    {"ABSOR-2", "2StageAbs"},         {"GAS-ABSOR", "DirFiredAbs"},     {"ENGINE", "Engine"},
    {"HEAT-PUMP", "HeatPump"},        {"LOOP-TO-LOOP-HP", "LpToLpHtPmp"}, {"ELEC-SCREW", "Screw"},
    {"ELEC-HERM-CENT", "Scroll"}};
// Indexed by the boiler type less one. WriteBoilers relies on types 3 and 6 being the electric
// ones.
const Equipment kBoilers[6] = {{"HW-BOILER", "HWNatDrft"},   {"HW-BOILER-W/DRAFT", "HWFrcdDrft"},
                               {"ELEC-HW-BOILER", "ElecHW"}, {"STM-BOILER", "StmNatDrft"},
                               {"STM-BOILER-W/DRAFT", "StmFrcdDrft"}, {"ELEC-STM-BOILER", "ElecStm"}};
// One kind of heat rejection with a name for each loop that can use it. The name is picked by loop
// kind less two, so the three entries stand for loop kinds 2, 3 and 4.
struct Rejection {
    const char* type;
    const char* names[3];  // primary, packaged condenser, water-loop heat pump
};
// Indexed by the configuration less one. Configurations 2 and 4 are tested again in
// WriteHeatRejection, as they refer to a heat exchanger as well.
const Rejection kRejections[4] = {
    {"OPEN-TWR", {"Open Tower", "DX CW Open Twr", "WLHP Open Twr"}},
    {"OPEN-TWR&HX", {"Open Tower w/ HX", "DX CW Open Twr w/ HX", "WLHP Open Twr w/ HX"}},
    {"FLUID-COOLER", {"Fluid Cooler", "DX CW Fluid Cooler", "WLHP Fluid Cooler"}},
    {"DRYCOOLER", {"Dry Cooler", "DX CW Dry Cooler", "WLHP Dry Cooler"}}};

// The pattern must hold exactly one %s, since one argument is passed. A result longer than 159
// characters is cut by snprintf.
std::string Fill(const char* pattern, const std::string& a) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a.c_str());
    return buffer;
}

// Takes the name by value so that the affixes are applied to a copy and literals can be passed
// directly. A name that is written in one place and referred to in another must go through here
// both times, or be kept, for the two to match.
std::string Affixed(std::string name) {
    ApplyNameAffixes(&name, nullptr, true, true);
    return name;
}

// A null word leaves the keyword out, so the result of Lookup can be passed on without a test.
void Symbol(CZqTextFile* f, const char* keyword, const char* word) {
    if (word) WriteRawKeyword(f, keyword, word);
}
// Used for names of other components and for free text, which go out in double quotes; code words
// go out bare through Symbol.
void Quoted(CZqTextFile* f, const char* keyword, const std::string& text) {
    WriteStringKeyword(f, keyword, text.c_str(), kDoubleQuote);
}
// A keyword from a code table of an integer property.
template <size_t N>
void CodeKeyword(CZqTextFile* f, const char* keyword, int id, const Code (&table)[N], int element = 0) {
    // Nothing is written when the property cannot be read or its code is not in the table. The
    // element picks one entry of an array property, such as the second chiller group.
    int v = 0;
    if (I(id, &v, element)) Symbol(f, keyword, Lookup(table, v));
}
// A real property written when it passes the test.
template <typename Test>
void RealKeyword(CZqTextFile* f, const char* keyword, int id, Test test, int element = 0) {
    // The test guards the written value: a number that fails it leaves the keyword out altogether
    // and is not clamped to the nearest limit.
    float v = 0;
    if (F(id, &v, element) && test(v)) WriteFloatKeyword(f, keyword, v);
}
// For quantities where zero means "not given", such as heads and design temperature differences.
bool Positive(float v) { return v > 0; }
// For quantities where zero is a real entry, such as the loss temperatures of a secondary loop.
bool NotNegative(float v) { return v >= 0; }

}  // namespace

// --- names and meters -----------------------------------------------------------------------

void BuildLoopNames(PlantContext& plant) {
    // Has to run before the writers below, which refer to loops, schedules and pumps through these
    // names. All three are emptied first, so the kinds without texts end up empty even when the
    // context is used again.
    for (int k = 0; k < kLoopKinds; ++k) {
        plant.loopNames[k].clear();
        plant.operScheduleNames[k].clear();
        plant.pumpNames[k].clear();
        // Guards the lines below, since building a std::string from a null pointer is undefined.
        if (!kLoops[k].loop) continue;
        plant.loopNames[k] = Affixed(kLoops[k].loop);
        // The suffix word is added before the affixes, so "CHW Loop Oper" becomes "CHW Loop Oper
        // Sch" and then takes the project's prefix and suffix.
        plant.operScheduleNames[k] = Affixed(std::string(kLoops[k].oper) + " Sch");
        plant.pumpNames[k] = Affixed(kLoops[k].pump);
    }
    plant.resComplianceName = Affixed("Res Compliance DHW");
    // The reset names stay empty until WriteCirculationLoop writes such a schedule for kind 0 or
    // 1, so a name that is not empty means the schedule exists.
    plant.resetSchedule[0].clear();
    plant.resetSchedule[1].clear();
}

// Writes a meter command for each distinct meter name the systems use. Several systems may share a
// meter, and a second command of the same name would define it twice.
void WriteSystemMeters(PlantContext& plant, const CWizHVACSystemArray& systems) {
    // The main routine writes the building's own meters.
    StringList written = {"EM1", "FM1"};
    // One list serves electric and fuel meters, so a name is taken once across both. For two
    // systems on "EM2" the first writes the command and the second finds the name already in the
    // list.
    for (const CWizHVACSystem* s : systems.systems) {
        if (!s) continue;
        if (!s->m_elecMeter.empty() && AddUniqueText(&written, s->m_elecMeter)) {
            WriteCommandHead(plant.file, "ELEC-METER", s->m_elecMeter.c_str(), plant.collect, plant.messages);
            WriteRawKeyword(plant.file, "TYPE", "UTILITY");
            WriteCommandEnd(plant.file);
        }
        if (!s->m_fuelMeter.empty() && AddUniqueText(&written, s->m_fuelMeter)) {
            WriteCommandHead(plant.file, "FUEL-METER", s->m_fuelMeter.c_str(), plant.collect, plant.messages);
            WriteRawKeyword(plant.file, "TYPE", "NATURAL-GAS");
            WriteCommandEnd(plant.file);
        }
    }
}

// --- schedules ---------------------------------------------------------------------------------

void WriteLoopOperSchedules(PlantContext& plant, int enduseDetails, bool* chwScheduled, bool* hwScheduled) {
    const auto& P = Wiz().PrimWiz;
    *chwScheduled = *hwScheduled = false;
    // Both flags are already false here, so the return below leaves them in a defined state when
    // there is neither a chiller nor a boiler.
    const int haveChiller = Iv(P.HaveChiller), haveBoiler = Iv(P.HaveBoiler);
    if (haveChiller <= 0 && haveBoiler <= 0) return;
    *chwScheduled = haveChiller > 0 && Iv(P.CHWSysOperation) == 4;
    *hwScheduled = haveBoiler > 0 && Iv(P.HWSysOperation) == 4;
    // Picks the value that stands for "on" in the schedule. When the loop is controlled by
    // temperature (code 1) and a positive temperature is given, that is the temperature, for
    // example 45; in every other case it is the plain flag 1.
    auto value = [](int controlBy, int temperature) {
        float t = 0;
        return Iv(controlBy) == 1 && F(temperature, &t) && t > 0 ? t : 1.0f;
    };
    const float chwValue = value(P.CHWSysControlBy, P.CHWSysPumpTemp);
    const float hwValue = value(P.HWSysControlBy, P.HWSysPumpTemp);
    // With end-use details the schedules come from hourly profiles, and the function returns
    // before the operating-hours route below. The two routes therefore never write the same
    // schedule name twice.
    if (enduseDetails > 0) {
        CWizHourlyProfiles set;
        set.m_owner = "PrimWiz";
        set.m_collect = plant.collect;
        set.m_messages = plant.messages;
        set.m_category = CWizHourlyProfiles::kHotWaterLoops;
        // The one category serves both loops; the first argument of LoadPlantLoopProfile tells
        // them apart, 1 for chilled and 2 for hot water.
        bool any = false;
        if (*chwScheduled)
            any |= set.LoadPlantLoopProfile(1, chwValue, kLoops[0].oper, plant.operScheduleNames[0].c_str()) != 0;
        if (*hwScheduled)
            any |= set.LoadPlantLoopProfile(2, hwValue, kLoops[1].oper, plant.operScheduleNames[1].c_str()) != 0;
        // The profiles of both loops are gathered first and written in one go, and nothing is
        // written when neither of them loaded.
        if (any) set.WriteSchedules(plant.file, nullptr, plant.collect, plant.messages);
        return;
    }
    CWizOperatingHours hours;
    if (!hours.Load(CWizOperatingHours::kPlant)) return;
    // The slot is both the equipment index given to BuildEquipment and the loop kind: 0 is chilled
    // water, 1 is hot water.
    for (int slot = 0; slot < 2; ++slot) {
        if (!(slot == 0 ? *chwScheduled : *hwScheduled)) continue;
        CWizOperAnnualSchedule schedule;
        schedule.m_owner = "PrimWiz";
        if (schedule.BuildEquipment(nullptr, &hours, slot, kLoops[slot].oper, CWizOperAnnualSchedule::kOnOffTemp,
                                    slot == 0 ? chwValue : hwValue, 0.0f, 0.0f))
            schedule.Write(plant.file, plant.collect, plant.messages);
    }
}

namespace {

// The day, week and annual names of a three-command schedule: the base cut
// to leave room for "-D"/"-W" and the suffixes, then the suffixes only.
void ScheduleNames(const CWizNameAffixes* pair, const std::string& base, std::string* day, std::string* week,
                   std::string* schedule) {
    // The two marker characters come on top of this room. With affixes of 6 characters the base is
    // cut to 24, the day name is 26 and the full name 32. The max keeps long affixes from giving a
    // negative length, which the cast would turn into a huge one.
    const int room = std::max(0, 30 - NameAffixLength(pair));
    // The cut touches the day and week names alone; the annual name keeps the whole base. Two
    // bases used in one project must therefore differ within the part that survives the cut.
    const std::string cut = base.substr(0, std::min(base.size(), static_cast<size_t>(room)));
    *day = cut + "-D";
    *week = cut + "-W";
    *schedule = base;
    // The prefix is left out here, so a caller that wants one has to put it on the base
    // beforehand, as WriteCirculationLoop does.
    for (std::string* n : {day, week, schedule}) {
        if (pair)
            pair->Apply(n, false, true);
        else
            ApplyNameAffixes(n, nullptr, false, true);
    }
}

// Completes a day schedule to a whole year. The day command must have been written already, and
// the week comes before the annual schedule, so that each command refers to a name defined above
// it.
void WriteWeekAndAnnual(CZqTextFile* f, const char* type, const std::string& day, const std::string& week,
                        const std::string& schedule, bool collect, std::string* messages) {
    WriteCommandHead(f, "WEEK-SCHEDULE-ZQ", week.c_str(), collect, messages);
    WriteRawKeyword(f, "TYPE", type);
    const char* days[1] = {day.c_str()};
    // A list of one day schedule, so the same day applies throughout the week.
    WriteQuotedListKeyword(f, "DAY-SCHEDULES", days, 1, kMarkNone);
    WriteCommandEnd(f);
    WriteCommandHead(f, "SCHEDULE-ZQ", schedule.c_str(), collect, messages);
    WriteRawKeyword(f, "TYPE", type);
    // Of the two types written here, only the reset schedule carries a group.
    if (std::string(type) == "RESET-TEMP") WriteRawKeyword(f, "GROUP", "TERMINAL-SYSTEMS");
    // The annual schedule has one period, which ends on December 31, and so one week schedule
    // covers the year.
    const int month = 12, dayOfMonth = 31;
    WriteIntListKeyword(f, "MONTH", &month, 1);
    WriteIntListKeyword(f, "DAY", &dayOfMonth, 1);
    const char* weeks[1] = {week.c_str()};
    WriteQuotedListKeyword(f, "WEEK-SCHEDULES", weeks, 1, kMarkNone);
    WriteCommandEnd(f);
}

}  // namespace

// Writes the day, week and annual commands of a reset schedule. The base name is both input and
// output: on return it holds the annual name with its affixes, and that is the name a loop has to
// refer to.
void WriteResetSchedule(CZqTextFile* f, const CWizNameAffixes* pair, std::string* baseName, float supplyLow,
                        float supplyHigh, float outsideLow, float outsideHigh, bool collect, std::string* messages) {
    std::string day, week, schedule;
    ScheduleNames(pair, *baseName, &day, &week, &schedule);
    WriteCommandHead(f, "DAY-SCHEDULE-ZQ", day.c_str(), collect, messages);
    WriteRawKeyword(f, "TYPE", "RESET-TEMP");
    // Low and high are sorted by value and not by role, so the caller has to place the design
    // setpoint at the right end, which differs between chilled and hot water.
    WriteFloatKeyword(f, "SUPPLY-LO", supplyLow);
    WriteFloatKeyword(f, "SUPPLY-HI", supplyHigh);
    WriteFloatKeyword(f, "OUTSIDE-LO", outsideLow);
    WriteFloatKeyword(f, "OUTSIDE-HI", outsideHigh);
    WriteCommandEnd(f);
    WriteWeekAndAnnual(f, "RESET-TEMP", day, week, schedule, collect, messages);
    *baseName = schedule;
}

// The same three commands for a constant temperature, with the same rule for the base name: it
// comes back as the final annual name.
void WriteTempSchedule(CZqTextFile* f, const CWizNameAffixes* pair, std::string* baseName, float temperature,
                       bool collect, std::string* messages) {
    std::string day, week, schedule;
    ScheduleNames(pair, *baseName, &day, &week, &schedule);
    WriteCommandHead(f, "DAY-SCHEDULE-ZQ", day.c_str(), collect, messages);
    WriteRawKeyword(f, "TYPE", "TEMPERATURE");
    // Rounds to one decimal, computed in double: 44.96 becomes 449.6, then 450, then 45.0.
    const float rounded = static_cast<float>(std::round(temperature * 10.0) / 10.0);
    WriteFloatListKeyword(f, "VALUES", &rounded, 1, false, 1, kNoDefault);
    WriteCommandEnd(f);
    WriteWeekAndAnnual(f, "TEMPERATURE", day, week, schedule, collect, messages);
    *baseName = schedule;
}

// --- pumps and loops -------------------------------------------------------------------------------

void WritePump(CZqTextFile* f, const std::string& name, int countId, int capCtrlId, int headId, int flowId,
               int motorClassId, int motorEffId, float multiplier, int element, bool collect, std::string* messages) {
    WriteCommandHead(f, "PUMP", name.c_str(), collect, messages);
    int count = 0;
    if (countId > 0 && I(countId, &count, element) && count > 0) {
        float n = static_cast<float>(count);
        // A share below one reduces the number of pumps too, rounded half up but not below one.
        // With 3 pumps and a share of 0.5 this gives floor(1.5 + 0.5) = 2; with 2 pumps and 0.1 it
        // gives 0, raised to 1. A multiplier above one leaves the number as it is.
        if (multiplier < 1) n = std::max(1.0f, std::floor(multiplier * static_cast<float>(count) + 0.5f));
        WriteFloatKeyword(f, "NUMBER", n);
    }
    if (capCtrlId > 0) CodeKeyword(f, "CAP-CTRL", capCtrlId, kPumpCtrl, element);
    RealKeyword(f, "HEAD", headId, Positive, element);
    float flow = 0;
    // Unlike the number of pumps, the flow follows the multiplier in both directions: 900 with a
    // share of one third becomes 300.
    if (flowId > 0 && F(flowId, &flow, element) && flow > 0) WriteFloatKeyword(f, "FLOW", flow * multiplier);
    int motorClass = 0;
    // Remembered apart from the value, since a class that could not be read leaves motorClass at 0
    // and must still let the efficiency through.
    const bool classRead = motorClassId > 0 && I(motorClassId, &motorClass, element);
    if (classRead) Symbol(f, "MOTOR-CLASS", Lookup(kMotorClass, motorClass));
    float eff = 0;
    // The efficiency is written only when no class was read or the class is 99, so a standard
    // class and an explicit figure do not compete. It is stored in percent: 91.7 goes out as
    // 0.917.
    if (motorEffId > 0 && F(motorEffId, &eff, element) && eff > 0 && (!classRead || motorClass == 99))
        WriteFloatKeyword(f, "MOTOR-EFF", eff * 0.01f);
    WriteCommandEnd(f);
}

namespace {

// Property numbers to hand to WritePump, with 0 where a loop kind has no such property.
struct PumpProperties {
    int count, head, flow, motorClass, motorEff;
};
// The values follow the field order count, head, flow, class, efficiency. Note that the properties
// ending in PumpEff hold the motor class code, while those ending in MtrEff hold the percentage;
// swapping them would compile without complaint.
PumpProperties LoopPumpProperties(int kind) {
    const auto& P = Wiz().PrimWiz;
    const auto& X = Wiz().DXCWWiz;
    const auto& W = Wiz().WLHPWiz;
    const auto& G = Wiz().GSHPWiz;
    const auto& D = Wiz().DHWWiz;
    switch (kind) {
        case 0: return {P.CHWSysNumPumps, P.CHWSysPumpHead, P.CHWSysPumpFlow, P.CHWSysPumpEff, P.CHWSysPumpMtrEff};
        case 1: return {P.HWSysNumPumps, P.HWSysPumpHead, P.HWSysPumpFlow, P.HWSysPumpEff, P.HWSysPumpMtrEff};
        case 2: return {0, P.WCondPumpHead, P.WCondPumpFlow, 0, 0};
        case 3: return {0, X.LoopPumpHead, X.LoopPumpFlow, X.LoopPumpEff, X.LoopPumpMtrEff};
        case 4: return {W.SysNumPumps, W.SysPumpHead, W.SysPumpFlow, W.SysPumpEff, W.SysPumpMtrEff};
        case 5: return {G.SysNumPumps, G.SysPumpHead, G.SysPumpFlow, G.SysPumpEff, G.SysPumpMtrEff};
        // The domestic loops have no flow property for the pump, and the flow they carry is given
        // by the process load.
        case 6: return {0, D.DHWPumpHead, 0, D.DHWPumpEff, D.DHWPumpMtrEff};
        case 7: return {0, D.ResDHWPumpHead, 0, D.ResDHWPumpEff, D.ResDHWPumpMtrEff};
        // Kinds 8 to 10 have no pump properties, so their pump command has little more than the
        // name the caller chose.
        default: return {0, 0, 0, 0, 0};
    }
}

}  // namespace

// Writes the pump, the reset schedule, the loop itself and, for domestic hot water, a process
// load. The order matters: a pump or a schedule is a command of its own and has to be complete
// before the loop's head is written, and the process load has to wait until the loop is closed.
void WriteCirculationLoop(PlantContext& plant, int kind, const LoopOptions& o) {
    // Protects the kLoops and context arrays, which are indexed by kind below.
    if (kind < 0 || kind >= kLoopKinds) return;
    CZqTextFile* f = plant.file;
    const auto& P = Wiz().PrimWiz;
    const auto& X = Wiz().DXCWWiz;
    const auto& W = Wiz().WLHPWiz;
    const auto& G = Wiz().GSHPWiz;
    const auto& D = Wiz().DHWWiz;

    // 1. The loop pump.
    bool pump = false;
    // Holds a property number and not a control code. It stays 0, and CAP-CTRL is left out, unless
    // the loop's flow option allows pump control.
    int capCtrl = 0;
    switch (kind) {
        case 0:
        case 1: {
            // Configurations 1 and 3 put a pump on the loop, while WriteChillers and WriteBoilers
            // add pumps at the machines for 2 and 3. So 3 means both places have pumps.
            const int config = Iv(kind == 0 ? P.CHWSysPumpConfig : P.HWSysPumpConfig);
            pump = config == 1 || config == 3;
            if (Iv(kind == 0 ? P.CHWSysLoopFlow : P.HWSysLoopFlow) == 1) capCtrl = kind == 0 ? P.CHWSysPumpCtrl : P.HWSysPumpCtrl;
            break;
        }
        case 2: pump = true; break;
        case 3: pump = true; capCtrl = X.LoopPumpCtrl; break;
        case 4:
        case 5:
            // Here any positive configuration brings a loop pump, unlike the chilled- and
            // hot-water loops above.
            pump = Iv(kind == 4 ? W.SysPumpConfig : G.SysPumpConfig) > 0;
            if (Iv(kind == 4 ? W.SysLoopFlow : G.SysLoopFlow) == 1) capCtrl = kind == 4 ? W.SysPumpCtrl : G.SysPumpCtrl;
            break;
        case 6:
        // A domestic loop has a pump only when part of its flow recirculates.
        case 7: pump = Fv(kind == 6 ? D.DHWRecircPercent : D.ResDHWRecircPercent) > 0; break;
        // The remaining kinds have no default pump name, so a pump exists exactly when the caller
        // names one.
        default: pump = !o.pumpName.empty(); break;
    }
    std::string pumpName;
    if (pump) {
        // A name from the caller wins, which allows several loops of one kind with pumps of their
        // own. The name is used again for LOOP-PUMP below.
        pumpName = !o.pumpName.empty() ? o.pumpName : plant.pumpNames[kind];
        const PumpProperties p = LoopPumpProperties(kind);
        WritePump(f, pumpName, p.count, capCtrl, p.head, kind >= 6 ? 0 : p.flow, p.motorClass, p.motorEff,
                  o.flowMultiplier, 0, plant.collect, plant.messages);
    }

    // 2. The reset schedule of the chilled- and hot-water loops.
    int control = 0;
    float setpoint = 0, limit = 0;
    bool haveControl = false;
    if (kind == 0 || kind == 1) {
        // Both the control and the setpoint must be readable; otherwise the temperature keywords
        // further down are all left out.
        haveControl = I(kind == 0 ? P.CHWSysControl : P.HWSysControl, &control) &&
                      F(kind == 0 ? P.CHWSysSetpoint : P.HWSysSetpoint, &setpoint);
        // Cleared on each call, so that a loop without a reset schedule cannot refer to the name
        // left by an earlier one.
        plant.resetSchedule[kind].clear();
        if (haveControl && control > 1) {
            // The far end of the reset range: the highest supply temperature for chilled water,
            // the lowest for hot water. Control 4 uses it as well, without a schedule.
            F(kind == 0 ? P.CHWSysMaxTemp : P.HWSysMinTemp, &limit);
            float outside[2] = {0, 0};
            const int outsideId = kind == 0 ? P.CHWSysOutside : P.HWSysOutside;
            // A schedule needs both outside temperatures, element 0 as the low one and element 1
            // as the high one. If either is missing, no schedule is written and the loop refers to
            // none.
            if (control == 2 && F(outsideId, &outside[0], 0) && F(outsideId, &outside[1], 1)) {
                std::string name = kind == 0 ? "CHW Lp Cool Reset Sch" : "HW Lp Heat Reset Sch";
                // The prefix goes on here because WriteResetSchedule applies just the suffix.
                AddNameAffix(&name, GlobalNamePrefix(), true);
                // The setpoint is the cold end for chilled water and the hot end for hot water.
                // With a setpoint of 44 and a limit of 54 the supply runs from 44 to 54; with 180
                // and 150 it runs from 150 to 180, which is why the two arguments change places.
                if (kind == 0)
                    WriteResetSchedule(f, nullptr, &name, setpoint, limit, outside[0], outside[1], plant.collect,
                                       plant.messages);
                else
                    WriteResetSchedule(f, nullptr, &name, limit, setpoint, outside[0], outside[1], plant.collect,
                                       plant.messages);
                plant.resetSchedule[kind] = name;
            }
        }
    }

    // 3-4. The comment and the head.
    char comment[96];
    // A multiplier of 0.25 gives "$ Represents 25.00% of total flow".
    std::snprintf(comment, sizeof comment, "$ Represents %.2f%% of total flow", o.flowMultiplier * 100.0);
    f->WriteTextAndBreaks(comment, 1);
    const std::string loopName = !o.loopName.empty() ? o.loopName : plant.loopNames[kind];
    WriteCommandHead(f, "CIRCULATION-LOOP", loopName.c_str(), plant.collect, plant.messages);
    WriteRawKeyword(f, "TYPE", kLoops[kind].type);
    // The pump's schedule hangs on the pump: one given for a loop without a pump is ignored.
    if (pump) {
        Quoted(f, "LOOP-PUMP", pumpName);
        if (!o.pumpSchedule.empty()) Quoted(f, "PUMP-SCHEDULE", o.pumpSchedule);
    }

    // 5. The kind's own keywords.
    float v = 0;
    // The hot-water figures are collected inside the switch and used after the loop's command has
    // ended, since the process load is a separate command.
    bool processLoad = false;
    // The negative start value of recirc means that no recirculation flow is known. The writers
    // test for values above zero.
    float processFlow = 0, recirc = -1;
    std::string processSchedule;
    switch (kind) {
        case 0:
        case 1: {
            const bool chw = kind == 0;
            CodeKeyword(f, "SIZING-OPTION", chw ? P.CHWSysSizingOpt : P.HWSysSizingOpt, kSizingOption);
            CodeKeyword(f, chw ? "COOL-SETPT-CTRL" : "HEAT-SETPT-CTRL", chw ? P.CHWSysControl : P.HWSysControl,
                        kSetptCtrl);
            // A fixed setpoint becomes the design temperature of the loop.
            if (haveControl && control == 1) WriteFloatKeyword(f, chw ? "DESIGN-COOL-T" : "DESIGN-HEAT-T", setpoint);
            // Load reset needs no schedule but two limits. The setpoint is the lower one for
            // chilled water and the upper one for hot water, with the limit read above at the
            // other end, for example 44 and 54 for chilled water.
            if (haveControl && control == 4) {
                WriteFloatKeyword(f, chw ? "MIN-RESET-T" : "MAX-RESET-T", setpoint);
                WriteFloatKeyword(f, chw ? "MAX-RESET-T" : "MIN-RESET-T", limit);
            }
            if (haveControl && control == 2 && !plant.resetSchedule[kind].empty())
                Quoted(f, chw ? "COOL-RESET-SCH" : "HEAT-RESET-SCH", plant.resetSchedule[kind]);
            CodeKeyword(f, "LOOP-OPERATION", chw ? P.CHWSysOperation : P.HWSysOperation, kLoopOperation);
            // The name was made by BuildLoopNames, and WriteLoopOperSchedules writes the schedule
            // under it. The caller sets this option to tie the two together.
            if (o.scheduled) Quoted(f, chw ? "COOLING-SCHEDULE" : "HEATING-SCHEDULE", plant.operScheduleNames[kind]);
            RealKeyword(f, "LOOP-DESIGN-DT", chw ? P.CHWLoopDeltaT : P.HWLoopDeltaT, Positive);
            RealKeyword(f, "PIPE-HEAD", chw ? P.CHWLoopHead : P.HWLoopHead, Positive);
            break;
        }
        case 2:
        case 3: {
            const int ctrlId = kind == 2 ? P.WCondTempCtrl : X.WCondTempCtrl;
            CodeKeyword(f, "COOL-SETPT-CTRL", ctrlId, kSetptCtrl);
            // One property serves two purposes: with fixed control (code 1) it is the setpoint
            // itself, otherwise the lowest temperature the reset may reach.
            if (F(kind == 2 ? P.WCondTemperature : X.WCondTemperature, &v))
                WriteFloatKeyword(f, Iv(ctrlId) == 1 ? "COOL-SETPT-T" : "MIN-RESET-T", v);
            CodeKeyword(f, "LOOP-OPERATION", kind == 2 ? P.WCondLpOperation : X.WCondLpOperation, kLoopOperation);
            RealKeyword(f, "PIPE-HEAD", kind == 2 ? P.WCondLoopHead : X.WCondLoopHead, Positive);
            // The packaged condenser loop, kind 3, gets no design temperature difference here.
            if (kind == 2) RealKeyword(f, "LOOP-DESIGN-DT", P.WCondLoopDesignDT, Positive);
            break;
        }
        case 4:
        case 5: {
            const int ctrlId = kind == 4 ? W.Control : G.Control;
            CodeKeyword(f, "COOL-SETPT-CTRL", ctrlId, kSetptCtrl);
            const int c = Iv(ctrlId);
            // The limits are read once and written under names that depend on the control. A limit
            // that cannot be read drops its own keywords and leaves the other's in place.
            float mx = 0, mn = 0;
            const bool haveMax = F(kind == 4 ? W.MaxLoopTemp : G.MaxLoopTemp, &mx);
            const bool haveMin = F(kind == 4 ? W.MinLoopTemp : G.MinLoopTemp, &mn);
            // With fixed control the limits are the design temperatures. The ground-source loop,
            // kind 5, repeats them as alarm temperatures, so a maximum of 90 is written as both
            // DESIGN-COOL-T and MAX-ALARM-T.
            if (c == 1) {
                if (haveMax) WriteFloatKeyword(f, "DESIGN-COOL-T", mx);
                if (haveMax && kind == 5) WriteFloatKeyword(f, "MAX-ALARM-T", mx);
                if (haveMin) WriteFloatKeyword(f, "DESIGN-HEAT-T", mn);
                if (haveMin && kind == 5) WriteFloatKeyword(f, "MIN-ALARM-T", mn);
            } else if (c == 4) {
                if (haveMin) WriteFloatKeyword(f, "MIN-RESET-T", mn);
                if (haveMax) WriteFloatKeyword(f, "MAX-RESET-T", mx);
            }
            CodeKeyword(f, "LOOP-OPERATION", kind == 4 ? W.Operation : G.Operation, kLoopOperation);
            break;
        }
        case 6:
        case 7:
        case 8: {
            const bool res = kind == 7;
            processFlow = Fv(res ? D.ResDHWProcessFlow : D.DHWProcessFlow) * o.flowMultiplier;
            float percent = 0;
            if (kind != 8 && F(res ? D.ResDHWRecircPercent : D.DHWRecircPercent, &percent) && percent > 0)
                recirc = percent * processFlow * o.flowMultiplier * 0.01f;
            else if (o.recircFlow >= 0)
                recirc = o.recircFlow;
            // A schedule from the caller has priority. Otherwise one is looked for in the zones.
            processSchedule = o.processSchedule;
            if (processSchedule.empty() && plant.shells) {
                // Key 1 asks for the residential zone and key 0, in compliance runs, for the zone
                // of the other domestic loop. With -1 the search below goes through the zones of
                // all shells instead.
                const int key = kind == 7 ? 1 : (kind == 6 && plant.compliance) ? 0 : -1;
                // The hot water of the zone of most occupants follows its occupancy.
                const CZqWizAASpace* z = key >= 0 ? plant.shells->GetMaxOccupancyAASpacePtr(key) : nullptr;
                // Keeps the zone with the most occupants. The comparison is strict, so the first
                // of several equal zones wins and the result does not depend on later ones.
                if (key < 0)
                    for (const auto& shell : plant.shells->shells)
                        for (const auto& record : shell->zoneRecords)
                            if (!z || record->m_occupants > z->m_occupants) z = record.get();
                // No zone at all is possible, for instance when there are no shells with records.
                // The schedule name then stays empty and PROCESS-SCH is left out.
                if (z) {
                    // The schedule of the zone's first mix entry goes before its occupancy
                    // schedule, which is the fallback and may itself be null.
                    if (!z->m_mix[0].m_scheduleName.empty())
                        processSchedule = z->m_mix[0].m_scheduleName;
                    else if (z->m_operating[kZoneOccupancy])
                        processSchedule = z->m_operating[kZoneOccupancy]->m_name;
                }
            }
            // The engine draws hot water through process loads only (flows
            // on the loop give it no design flow), so the domestic loops
            // carry theirs in a PROCESS-LOAD with either engine version.
            processLoad = kind != 8;
            // Kind 8 is the one that carries its flows on the loop itself, so they are written
            // here while the command is still open.
            if (!processLoad) {
                if (processFlow > 0) WriteFloatKeyword(f, "PROCESS-FLOW", processFlow);
                if (recirc > 0) WriteFloatKeyword(f, "LOOP-RECIRC-FLOW", recirc);
                if (!processSchedule.empty()) Quoted(f, "PROCESS-SCH", processSchedule);
            }
            RealKeyword(f, "PIPE-HEAD", res ? D.ResDHWLoopHead : D.DHWLoopHead, Positive);
            // The test accepts any number, so the supply temperature is written whenever it can be
            // read, zero included.
            RealKeyword(f, "DESIGN-HEAT-T", res ? D.ResDHWSupplyTemp : D.DHWSupplyTemp, [](float) { return true; });
            // The inlet temperature is used only when its option is set to 1.
            if (Iv(res ? D.ResDHWInletTemp : D.DHWInletTemp) == 1)
                RealKeyword(f, "DHW-INLET-T", res ? D.ResDHWInletTempVal : D.DHWInletTempVal, [](float) { return true; });
            // The first branch covers runs without compliance and other engine versions, and
            // within it version 1 alone gets FLUID. The second is reached only for compliance with
            // version 0, where a residential loop with a pump is marked by its type.
            if (!plant.compliance || plant.engineVersion != 0) {
                if (plant.engineVersion == 1) WriteRawKeyword(f, "FLUID", "WATER");
            } else if (kind == 7 && pump) {
                WriteFloatKeyword(f, "C-RES-DHW-TYPE", 7);
            }
            break;
        }
        case 9:
        case 10: {
            const bool chw = kind == 9;
            WriteRawKeyword(f, "SUBTYPE", "SECONDARY");
            // A secondary loop draws from the primary loop of its own medium, kind 0 for chilled
            // and kind 1 for hot water, by the name BuildLoopNames gave it. A primary loop written
            // under a name of the caller's would not be found this way.
            Quoted(f, "PRIMARY-LOOP", plant.loopNames[chw ? 0 : 1]);
            // A zone name places the pipes in that zone, which takes up their losses; without one
            // they are set outdoors.
            if (!o.lossZone.empty()) {
                WriteRawKeyword(f, "LOOP-LOCN", "ZONE");
                Quoted(f, "LOOP-LOSS-ZONE", o.lossZone);
            } else {
                WriteRawKeyword(f, "LOOP-LOCN", "OUTDOORS");
            }
            CodeKeyword(f, "LOOP-OPERATION", chw ? P.CHWSecLpOperation : P.HWSecLpOperation, kLoopOperation);
            CodeKeyword(f, chw ? "COOL-SETPT-CTRL" : "HEAT-SETPT-CTRL", chw ? P.CHWSecLpControl : P.HWSecLpControl,
                        kSetptCtrl);
            // Heads below 1 count as not given, and so do design temperature differences below 2.5
            // a few lines down.
            RealKeyword(f, "PIPE-HEAD", chw ? P.CHWSecLpHead : P.HWSecLpHead, [](float x) { return x >= 1; });
            RealKeyword(f, "SUPPLY-LOSS-DT", chw ? P.CHWSecLpSuppDT : P.HWSecLpSuppDT, NotNegative);
            RealKeyword(f, "RETURN-LOSS-DT", chw ? P.CHWSecLpRetDT : P.HWSecLpRetDT, NotNegative);
            RealKeyword(f, chw ? "COOL-SETPT-T" : "HEAT-SETPT-T", chw ? P.CHWSecLpSetpoint : P.HWSecLpSetpoint,
                        NotNegative);
            RealKeyword(f, "LOOP-DESIGN-DT", chw ? P.CHWSecLpDesignDT : P.HWSecLpDesignDT,
                        [](float x) { return x >= 2.5f; });
            // The reset limit is the upper end for chilled water and the lower end for hot water,
            // opposite to the setpoint.
            RealKeyword(f, chw ? "MAX-RESET-T" : "MIN-RESET-T", chw ? P.CHWSecLpResetT : P.HWSecLpResetT, NotNegative);
            break;
        }
        default: break;
    }
    WriteCommandEnd(f);
    // 6. The hot water's flows go to a process load whenever there is a
    // flow to carry (a message of an unrelated step must not drop it).
    if (processLoad && (processFlow > 0 || recirc > 0))
        WriteProcessLoad(plant, kind, processFlow, processSchedule, loopName, recirc);
}

// Carries the flows of a domestic loop to the engine. The loop's final name comes as an argument,
// because it may be the caller's own name and not the one in the context.
void WriteProcessLoad(PlantContext& plant, int kind, float processFlow, const std::string& processSchedule,
                      const std::string& loopName, float recircFlow) {
    // Kinds 6 and 7 each have a command name below; any other kind writes nothing.
    if (kind != 6 && kind != 7) return;
    CZqTextFile* f = plant.file;
    WriteCommandHead(f, "PROCESS-LOAD", kind == 6 ? "DHW Process Load" : "Res DHW Process Load", plant.collect,
                     plant.messages);
    WriteRawKeyword(f, "TYPE", "DOM-HOT-WATER");
    // Either flow may be missing on its own, and the recirculation may arrive as -1 for "unknown",
    // which this kind of test drops too.
    if (processFlow > 0) WriteFloatKeyword(f, "PROCESS-FLOW", processFlow);
    if (!processSchedule.empty()) Quoted(f, "PROCESS-SCH", processSchedule);
    if (recircFlow > 0) WriteFloatKeyword(f, "RECIRC-FLOW", recircFlow);
    WriteRawKeyword(f, "BALANCE-VALVE", "MANUAL");
    // The process temperature is a fixed 120 here and does not follow the loop's supply
    // temperature.
    WriteFloatKeyword(f, "PROCESS-T", 120);
    if (!loopName.empty()) Quoted(f, "CIRCULATION-LOOP", loopName);
    WriteCommandEnd(f);
}

// --- chillers, economizer, boilers -------------------------------------------------------------------

void WriteChillers(PlantContext& plant) {
    CZqTextFile* f = plant.file;
    const auto& P = Wiz().PrimWiz;
    const int pumpConfig = Iv(P.CHWSysPumpConfig), loopFlow = Iv(P.CHWSysLoopFlow);
    const int cwPumpConfig = Iv(P.CWSysPumpConfig);
    // There are two chiller groups, and g is the element under which their properties are stored.
    // A group stands for one or more equal machines, each of which gets its own command.
    for (int g = 0; g < 2; ++g) {
        int type = 0;
        // The range check also protects the index into kChillers; a group without a type is
        // skipped.
        if (!I(P.ChillerType, &type, g) || type < 1 || type > 13) continue;
        const Equipment& eq = kChillers[type - 1];
        // Decides which input ratio the efficiency is written to and whether its units are
        // converted.
        const bool heatDriven = type >= 6 && type <= 9;
        int n = Iv(P.ChillerCount, g, 1);
        if (n < 1) n = 1;
        // The part of the group's flow that each machine's pumps carry: with 3 chillers it is a
        // third, so a group flow of 900 gives 300 for each pump.
        const float share = n > 1 ? 1.0f / static_cast<float>(n) : 1.0f;
        const int assignHW = Iv(P.AssignHWToChlr, g, 0);
        const float size = Fv(P.ChillerSize, g, 0);
        const int specifyCap = Iv(P.SpecifyChlrCap, g, 0);
        // The default -1 matches no condenser type, so an unread property brings neither condenser
        // water nor remote condenser keywords.
        const int condenser = Iv(P.CondenserType, g, -1);
        // Stays null, and leaves VARIABLE-SPEED out, when the compressor type is unread or zero.
        // Otherwise a second property decides between YES and NO.
        const char* variableSpeed = nullptr;
        int compType = 0;
        if (I(P.ChillerCompType, &compType, g) && compType != 0)
            variableSpeed = Iv(P.ShowChlrCompType, g) == 1 ? "YES" : "NO";
        // A ratio of 1 is the default, means "no ratio" and is not divided. Any other value covers
        // the whole group and is split: 0.9 over 2 chillers gives 0.45 each.
        float ratio = Fv(P.ChillerCapRatio, g, 1);
        if (ratio != 1) ratio /= static_cast<float>(n);
        float eff = Fv(P.ChillerEff, g, 0);
        // Units code 1 gives the efficiency as input per output, so it is turned over into output
        // per input: 0.6 becomes 12000 / (0.6 * 3413) = 5.86. The keyword below then writes 1 /
        // 5.86 = 0.171. Heat-driven types are not converted.
        if (!heatDriven && Iv(P.ChillerEffUnits, g) == 1 && eff > 0) eff = 12000.0f / (eff * 3413.0f);
        const float absEIR = Fv(P.AbsChillerEIR, g, -1);
        for (int c = 0; c < n; ++c) {
            // A single chiller is named "Chiller1 (Screw)". Of several, the first is "Chiller1a
            // (Screw)" and the next "Chiller1b (Screw)", so the letter is what keeps the names in
            // a group apart.
            char letter[8] = " ";
            if (n > 1) std::snprintf(letter, sizeof letter, "%c ", 'a' + (c % 26));
            char buffer[96];
            std::string chwPump, cwPump;
            // The pump's command has to be finished before the chiller's begins. The name is kept,
            // and an empty name later means that there is no pump to refer to.
            if (pumpConfig == 2 || pumpConfig == 3) {
                std::snprintf(buffer, sizeof buffer, "Chlr%d%s(%s) Pump", g + 1, letter, eq.abbreviation);
                chwPump = Affixed(buffer);
                // No count property is passed, so NUMBER is left out: each chiller has its own
                // pump, and only the flow is shared out.
                WritePump(f, chwPump, 0, loopFlow == 1 ? P.ChlrPumpCtrl : 0, P.ChlrPumpHead,
                          P.ChlrPumpFlow, P.ChlrPumpEff, P.ChlrPumpMtrEff, share, g, plant.collect, plant.messages);
            }
            // Condenser pumps make sense only for a water-cooled machine, so both the condenser
            // type and the pump configuration have to agree.
            if (condenser == 1 && (cwPumpConfig == 2 || cwPumpConfig == 3)) {
                std::snprintf(buffer, sizeof buffer, "Chlr%d%s(%s) CW Pmp", g + 1, letter, eq.abbreviation);
                cwPump = Affixed(buffer);
                WritePump(f, cwPump, 0, 0, P.ChlrCWPumpHead, P.ChlrCWPumpFlow, P.ChlrCWPumpEff,
                          P.ChlrCWPumpMtrEff, share, g, plant.collect, plant.messages);
            }
            std::snprintf(buffer, sizeof buffer, "Chiller%d%s(%s)", g + 1, letter, eq.abbreviation);
            WriteCommandHead(f, "CHILLER", Affixed(buffer).c_str(), plant.collect, plant.messages);
            WriteRawKeyword(f, "TYPE", eq.type);
            Quoted(f, "CHW-LOOP", plant.loopNames[0]);
            if (assignHW > 0) Quoted(f, "HW-LOOP", plant.loopNames[1]);
            if (!chwPump.empty()) Quoted(f, "CHW-PUMP", chwPump);
            // The size is used only when the capacity is marked as specified. A size of 500 is
            // written as 6.
            if (specifyCap > 0 && size > 0) WriteFloatKeyword(f, "CAPACITY", size * 0.012f);
            if (ratio > 0 && ratio != 1) WriteFloatKeyword(f, "CAPACITY-RATIO", ratio);
            // Both keywords want input per output, hence the inverse. The test for a positive
            // value also avoids a division by zero.
            if (eff > 0) WriteFloatKeyword(f, heatDriven ? "HEAT-INPUT-RATIO" : "ELEC-INPUT-RATIO", 1.0f / eff);
            // A heat-driven machine has its fuel or heat input in the keyword above, and its own
            // use of electricity comes from a separate property.
            if (heatDriven && absEIR > 0) WriteFloatKeyword(f, "ELEC-INPUT-RATIO", absEIR);
            Symbol(f, "CONDENSER-TYPE", Lookup(kCondenserType, condenser));
            if (variableSpeed) WriteRawKeyword(f, "VARIABLE-SPEED", variableSpeed);
            RealKeyword(f, "CHW-HEAD", P.ChillerEvapHead, Positive, g);
            if (condenser == 1) {
                Quoted(f, "CW-LOOP", plant.loopNames[2]);
                if (!cwPump.empty()) Quoted(f, "CW-PUMP", cwPump);
                RealKeyword(f, "CW-HEAD", P.ChillerCondHead, Positive, g);
            } else if (condenser > 2) {
                // Starts at -1 because 0 is a valid code (FIXED); an unread control must not bring
                // in the fixed setpoint below.
                int ctrl = -1;
                if (I(P.RemCondSetptCtrl, &ctrl, g)) Symbol(f, "COND-SETPT-CTRL", Lookup(kRemoteSetptCtrl, ctrl));
                // A fixed control takes a temperature and a variable one a difference. Values
                // outside 60 to 130, or 0 to 30, leave the keyword out.
                if (ctrl == 0)
                    RealKeyword(f, "COND-SETPT-T", P.RemCondSetptTemp, [](float x) { return x >= 60 && x <= 130; }, g);
                if (ctrl == 1)
                    RealKeyword(f, "COND-SETPT-DT", P.RemCondSetptDT, [](float x) { return x >= 0 && x <= 30; }, g);
                CodeKeyword(f, "COND-FAN-CTRL", P.RemCondFanCtrl, kRemoteFanCtrl, g);
                if (condenser == 5)
                    RealKeyword(f, "DESIGN-WETBULB", P.RemCondDesignWB, [](float x) { return x >= 65 && x <= 80; }, g);
            }
            if (plant.compliance && plant.engineVersion == 0) {
                // The TYPE word of type 13 is the same as that of type 3, so this number is what
                // tells the two apart in compliance runs.
                if (type == 13) WriteFloatKeyword(f, "C-TYPE", 3);
                // Uses the efficiency after the conversion of units above, as output per input.
                if (eff > 0) WriteFloatKeyword(f, "C-COP", eff);
            }
            WriteCommandEnd(f);
        }
    }
}

void WriteWaterEconomizer(PlantContext& plant) {
    CZqTextFile* f = plant.file;
    const auto& P = Wiz().PrimWiz;
    std::string chwPump, cwPump;
    // The two pumps are independent of each other, and each is written before the economizer that
    // names it. They get no head or flow property, just the motor data.
    if (Iv(P.WtrEconCHWPump) > 0) {
        chwPump = Affixed("Water Econo CHW Pump");
        WritePump(f, chwPump, 0, 0, 0, 0, P.WtrEconCHWPumpEff, P.WtrEconCHWPumpMtrEff, 1, 0, plant.collect,
                  plant.messages);
    }
    if (Iv(P.WtrEconCWPump) > 0) {
        cwPump = Affixed("Water Econo CW Pump");
        WritePump(f, cwPump, 0, 0, 0, 0, P.WtrEconCWPumpEff, P.WtrEconCWPumpMtrEff, 1, 0, plant.collect,
                  plant.messages);
    }
    // The economizer goes out as a CHILLER command with its own type. It sits between the
    // chilled-water loop, kind 0, and the condenser loop, kind 2, so both loops have to be present
    // in the input.
    WriteCommandHead(f, "CHILLER", Affixed("Water Economizer").c_str(), plant.collect, plant.messages);
    WriteRawKeyword(f, "TYPE", "WATER-ECONOMIZER");
    float capacity = 0;
    if (F(P.WtrEconCapacity, &capacity) && capacity > 0) WriteFloatKeyword(f, "CAPACITY", capacity * 0.012f);
    Quoted(f, "CHW-LOOP", plant.loopNames[0]);
    if (!chwPump.empty()) Quoted(f, "CHW-PUMP", chwPump);
    RealKeyword(f, "CHW-HEAD", P.WtrEconCHWHead, Positive);
    Quoted(f, "CW-LOOP", plant.loopNames[2]);
    if (!cwPump.empty()) Quoted(f, "CW-PUMP", cwPump);
    RealKeyword(f, "CW-HEAD", P.WtrEconCWHead, Positive);
    WriteCommandEnd(f);
}

// Serves two loops: the water-loop heat pump has one boiler with properties of its own, the
// hot-water loop has up to two, stored by element.
void WriteBoilers(PlantContext& plant, bool wlhp) {
    CZqTextFile* f = plant.file;
    const auto& P = Wiz().PrimWiz;
    const auto& W = Wiz().WLHPWiz;
    const int pumpConfig = Iv(wlhp ? W.SysPumpConfig : P.HWSysPumpConfig);
    const int loopFlow = Iv(wlhp ? W.SysLoopFlow : P.HWSysLoopFlow);
    (void)pumpConfig;
    for (int b = 0; b < (wlhp ? 1 : 2); ++b) {
        int type = 0;
        // Skips a boiler without a type and keeps the index into kBoilers in range.
        if (!I(wlhp ? W.BoilerType : P.BoilerType, &type, b) || type < 1 || type > 6) continue;
        const Equipment& eq = kBoilers[type - 1];
        char buffer[96];
        std::string pump;
        // The heat pump loop has a plain yes-or-no property for the boiler's pump, while the
        // hot-water loop derives it from the pump configuration, where 2 and 3 mean pumps at the
        // boilers.
        if (wlhp) {
            if (Iv(W.HaveBoilerPump) > 0) {
                pump = Affixed(Fill("WLHP Blr (%s) Pump", eq.abbreviation));
                // The control property is passed only when the loop's flow option is 1; the 0
                // otherwise leaves CAP-CTRL out. The multiplier of 1 means the pump carries its
                // flow undivided.
                WritePump(f, pump, 0, loopFlow == 1 ? W.BoilerPumpCtrl : 0, W.BoilerPumpHead, W.BoilerPumpFlow,
                          W.BoilerPumpEff, W.BoilerPumpMtrEff, 1, 0, plant.collect, plant.messages);
            }
        } else if (pumpConfig == 2 || pumpConfig == 3) {
            std::snprintf(buffer, sizeof buffer, "Boiler%d (%s) Pump", b + 1, eq.abbreviation);
            pump = Affixed(buffer);
            WritePump(f, pump, 0, loopFlow == 1 ? P.BoilerPumpCtrl : 0, P.BoilerPumpHead, P.BoilerPumpFlow,
                      P.BoilerPumpEff, P.BoilerPumpMtrEff, 1, b, plant.collect, plant.messages);
        }
        if (wlhp)
            std::snprintf(buffer, sizeof buffer, "WLHP Blr (%s)", eq.abbreviation);
        else
            std::snprintf(buffer, sizeof buffer, "Boiler%d (%s)", b + 1, eq.abbreviation);
        WriteCommandHead(f, "BOILER", Affixed(buffer).c_str(), plant.collect, plant.messages);
        WriteRawKeyword(f, "TYPE", eq.type);
        Quoted(f, "HW-LOOP", plant.loopNames[wlhp ? 4 : 1]);
        if (!pump.empty()) Quoted(f, "HW-PUMP", pump);
        // Stays 0 unless a capacity is given, and 0 drops both CAPACITY and the electric ratio of
        // a fuel boiler further down. The hot-water boilers need the "specify" property as well;
        // the heat pump loop's boiler does not.
        float size = 0;
        if (wlhp)
            size = Fv(W.BoilerSize);
        else if (Iv(P.SpecifyBlrCap, b) >= 1)
            size = Fv(P.BoilerSize, b);
        // Heating capacity is written with a negative sign: a size of 500 becomes -0.5.
        if (size > 0) WriteFloatKeyword(f, "CAPACITY", size * -0.001f);
        float ratio = 0;
        if (F(P.BoilerCapRatio, &ratio, b) && ratio > 0 && ratio != 1) WriteFloatKeyword(f, "CAPACITY-RATIO", ratio);
        // The efficiency is stored in percent and used as a fraction from here on, so 80 becomes
        // 0.8.
        const float e = Fv(wlhp ? W.BoilerCombEff : P.BoilerCombEff, wlhp ? 0 : b) * 0.01f;
        const int units = wlhp ? 0 : Iv(P.BoilerEffUnits, b);
        // Types 3 and 6 are electric, so the whole input is electricity. The other types burn fuel
        // and split their input between a heat ratio and an electric one.
        if (type == 3 || type == 6) {
            if (e > 0) WriteFloatKeyword(f, "ELEC-INPUT-RATIO", 1.0f / e);
        } else {
            // The electric demand is related to the boiler's size, so without a size there is
            // nothing to divide by and the ratio is left out. A demand of 2 with a size of 1000
            // gives 2 * 3.413 / 1000 = 0.0068.
            if (size > 0) {
                const float eir = Fv(wlhp ? W.BoilerElecDem : P.BoilerElecDem, wlhp ? 0 : b) * 3.413f / size;
                if (eir != 0) WriteFloatKeyword(f, "ELEC-INPUT-RATIO", eir);
            }
            // Under units 1 an efficiency of 0.75 gives 0.1 * 0.75 + 0.725 = 0.8 and a ratio of
            // 1.25. The two lines meet at 0.8, where both give 0.805, so the result has no jump
            // there.
            if (e > 0) {
                // Units 1: the efficiency is a steady-state figure; the
                // combustion efficiency follows from it linearly.
                const float hir = units == 1 ? 1.0f / (e >= 0.8f ? 0.875f * e + 0.105f : 0.1f * e + 0.725f) : 1.0f / e;
                if (hir != 0) WriteFloatKeyword(f, "HEAT-INPUT-RATIO", hir);
            }
        }
        if (!wlhp) RealKeyword(f, "HW-HEAD", P.BoilerHWHead, Positive, b);
        WriteCommandEnd(f);
    }
}

// --- heat rejection, water heaters, ground loop ------------------------------------------------------

void WriteHeatRejection(PlantContext& plant, int kind) {
    // The kinds 2 to 4 are the loops that reject heat. The limits also keep the name index, kind
    // less two, within its three entries.
    if (kind < 2 || kind > 4) return;
    CZqTextFile* f = plant.file;
    const auto& P = Wiz().PrimWiz;
    const auto& X = Wiz().DXCWWiz;
    const auto& W = Wiz().WLHPWiz;
    // Property numbers of one loop, chosen once so that the rest of the function need not ask
    // which section they come from. The heat pump loop has zeros for the last four, which are read
    // only in the branch for the other loops.
    struct Ids {
        int config, capCtrl, cellCtrl, minFlow, wetbulb, eir, head, staticHead;
    };
    const Ids ids = kind == 2   ? Ids{P.WCondConfig, P.WCondCapControl, P.WCondCellCtrl, P.WCondMinFlowPCell,
                                      P.WCondDesWetbulb, P.WCondEIR, P.WCondHead, P.WCondStaticHead}
                    : kind == 3 ? Ids{X.WCondConfig, X.WCondCapControl, X.WCondCellCtrl, X.WCondMinFlowPCell,
                                      X.WCondDesWetbulb, X.WCondEIR, X.WCondHead, X.WCondStaticHead}
                                : Ids{W.WCondConfig, W.WCondCapControl, W.WCondCellCtrl, W.WCondMinFlowPCell, 0, 0, 0, 0};
    int config = 0;
    // Without a valid configuration nothing is written, not even the pump, since this comes before
    // it.
    if (!I(ids.config, &config) || config < 1 || config > 4) return;
    std::string pump;
    // Only the heat pump loop gets a tower pump written here. It has to come before the
    // HEAT-REJECTION head.
    if (kind == 4 && Iv(W.HaveTowerPump) > 0) {
        pump = Affixed("WLHP HtRej Pump");
        WritePump(f, pump, 0, Iv(W.SysLoopFlow) == 1 ? W.WCondPumpCtrl : 0, W.WCondPumpHead, W.WCondPumpFlow,
                  W.WCondPumpEff, W.WCondPumpMtrEff, 1, 0, plant.collect, plant.messages);
    }
    const Rejection& r = kRejections[config - 1];
    WriteCommandHead(f, "HEAT-REJECTION", Affixed(r.names[kind - 2]).c_str(), plant.collect, plant.messages);
    WriteRawKeyword(f, "TYPE", r.type);
    Quoted(f, "CW-LOOP", plant.loopNames[kind]);
    CodeKeyword(f, "CAPACITY-CTRL", ids.capCtrl, kRejCapCtrl);
    CodeKeyword(f, "CELL-CTRL", ids.cellCtrl, kCellCtrl);
    RealKeyword(f, "MIN-FLOW/CELL", ids.minFlow, [](float x) { return x >= 0.01f; });
    if (kind == 4) {
        if (!pump.empty()) Quoted(f, "CW-PUMP", pump);
        // An open tower with a heat exchanger needs a pump on the tower side. If none was written
        // above, a fixed name is used. The fixed names in this part are plain references: the
        // components have to be defined under exactly these names.
        if (config == 2) {
            if (pump.empty()) Quoted(f, "CW-PUMP", "WLHP Tower Pump");
            Quoted(f, "CW-HX", "WLHP OpenTwr-HX");
        }
        if (config == 4) Quoted(f, "DRY-HX", "WLHP DryCooler-HX");
    } else {
        if (config == 2) {
            Quoted(f, "CW-PUMP", kind == 2 ? "DEFAULT-TWR-PUMP" : "DX CW Tower Pump");
            Quoted(f, "CW-HX", kind == 2 ? "OpenTwr-HX" : "DX CW OpenTwr-HX");
        }
        if (config == 4) Quoted(f, "DRY-HX", kind == 2 ? "DryCooler-HX" : "DX CW DryCooler-HX");
        RealKeyword(f, "DESIGN-WETBULB", ids.wetbulb, Positive);
        RealKeyword(f, "ELEC-INPUT-RATIO", ids.eir, Positive);
        RealKeyword(f, "CW-HEAD", ids.head, Positive);
        RealKeyword(f, "CW-STATIC-HEAD", ids.staticHead, Positive);
    }
    WriteCommandEnd(f);
}

// Writes one heater for the domestic loops, kinds 6 to 8. Fuel 1 is electric and any higher number
// is gas; below 1 there is no heater. The multiplier is this heater's share of the rating and of
// the tank.
void WriteWaterHeater(PlantContext& plant, int fuel, int kind, float multiplier, const std::string& name,
                      const std::string& loopName, const std::string& zoneName) {
    if (fuel < 1 || kind < 6 || kind > 8) return;
    CZqTextFile* f = plant.file;
    const auto& D = Wiz().DHWWiz;
    const auto& M = Wiz().MainWiz;
    const bool res = kind == 7;
    const int typeId = res ? D.ResDHWType : D.DHWType;
    const int ratingId = res ? D.ResDHWInputRating : D.DHWInputRating;
    const int storageId = res ? D.ResDHWStorageCap : D.DHWStorageCap;
    const int rvalId = res ? D.ResDHWTankInsRVal : D.DHWTankInsRVal;
    // Kind 8 has none of these four properties. The zero makes the direct tank loss, the electric
    // ratio and the curve drop out.
    const int uaId = kind == 7 ? D.ResVetraTankUA : kind == 6 ? D.NResVetraTankUA : 0;
    const int hirId = kind == 7 ? D.ResVetraHIR : kind == 6 ? D.NResVetraHIR : 0;
    const int eirId = kind == 7 ? D.ResVetraEIR : kind == 6 ? D.NResVetraEIR : 0;
    const int curveId = kind == 7 ? D.ResDHWHIRfPLRCurve : kind == 6 ? D.DHWHIRfPLRCurve : 0;
    // Compliance with engine version 0 has its own set of keywords, marked by C-, and is the only
    // case where a heat pump type can be written.
    const bool compliance0 = plant.compliance && plant.engineVersion == 0;

    // 1-3.
    std::string heaterName = !name.empty() ? name : Affixed(kind == 6 ? "Domestic Water Heater" : "Res Domestic Water Htr");
    WriteCommandHead(f, "DW-HEATER", heaterName.c_str(), plant.collect, plant.messages);
    const bool electric = fuel == 1;
    if (!compliance0)
        WriteRawKeyword(f, "TYPE", plant.engineVersion == 1 ? (electric ? "ELEC-STORAGE" : "GAS-STORAGE")
                                                             : (electric ? "ELEC" : "GAS"));
    else
        WriteRawKeyword(f, "TYPE", Iv(typeId) == 3 ? "HEAT-PUMP" : electric ? "ELEC" : "GAS");
    Quoted(f, "DHW-LOOP", !loopName.empty() ? loopName : plant.loopNames[kind]);
    // 4. Capacity in MBtu/h (the rating in W for electric, Btu/h otherwise).
    float rating = 0;
    // For example, an electric rating of 4500 is divided by 293 to give 15.36, and a gas rating of
    // 40000 by 1000 to give 40.
    if (F(ratingId, &rating) && rating > 0) {
        const float divisor = electric ? 293.0f : 1000.0f;
        const float factor = plant.engineVersion == 1 ? 1000000.0f : 1.0f;
        WriteFloatKeyword(f, "CAPACITY", factor * (rating / divisor) * multiplier);
    }
    // 5. Tank.
    bool uaWritten = false;
    float ua = 0;
    // A tank loss given directly goes first. The flag keeps the estimate below from writing
    // TANK-UA a second time.
    if (uaId > 0 && F(uaId, &ua) && ua > 0) {
        WriteFloatKeyword(f, "TANK-UA", ua);
        uaWritten = true;
    }
    float storage = 0;
    if (F(storageId, &storage) && storage >= 1) {
        WriteFloatKeyword(f, "TANK-VOLUME", storage * multiplier);
        float r = 0;
        if (F(rvalId, &r) && r > 0) {
            // Estimates the loss from volume and insulation: 50 gallons with an R-value of 12.5
            // give 50 * 0.5 / 12.5 = 2. It follows the multiplier as the volume does.
            if (!uaWritten) WriteFloatKeyword(f, "TANK-UA", storage * multiplier * 0.5f / r);
            if (compliance0) WriteFloatKeyword(f, "C-TANK-EXT-RVAL", r);
        }
    }
    // 6.
    RealKeyword(f, "HEAT-INPUT-RATIO", hirId, Positive);
    float eir = 0;
    // Kept because the compliance part below may derive the same keyword from the COP, and it must
    // be written once.
    const bool eirWritten = eirId > 0 && F(eirId, &eir) && eir > 0;
    if (eirWritten) WriteFloatKeyword(f, "ELEC-INPUT-RATIO", eir);
    // 7.
    if (zoneName.size() > 1) {
        WriteRawKeyword(f, "LOCATION", "ZONE");
        Quoted(f, plant.engineVersion == 1 ? "ZONE" : "ZONE-NAME", zoneName);
    }
    // 8.
    if (compliance0) {
        // The compliance arrays hold the nonresidential entry first and the residential one
        // second.
        const int element = kind == 6 ? 0 : 1;
        const bool nonRes = kind == 6;
        float v = 0;
        if (F(M.DHWVetraType, &v, element) && v > 0) WriteFloatKeyword(f, "C-TYPE", v);
        if (F(M.DHWVetraCategory, &v, element) && v > 0) WriteFloatKeyword(f, "C-CATEGORY", v);
        RealKeyword(f, "C-ENERGY-FACTOR", nonRes ? D.DHWEnergyFactor : D.ResDHWEnergyFactor, Positive);
        // The fallback for a heater without an electric ratio of its own: a COP of 2.5 becomes
        // 0.4.
        if (!eirWritten && F(nonRes ? D.DHWCOP : D.ResDHWCOP, &v) && v > 0) WriteFloatKeyword(f, "ELEC-INPUT-RATIO", 1.0f / v);
        RealKeyword(f, "C-RECOV-EFF", nonRes ? D.DHWEfficiency : D.ResDHWEfficiency, Positive);
        RealKeyword(f, "C-STBY-LOSS-FRAC", nonRes ? D.DHWStandbyLoss : D.ResDHWStandbyLoss, Positive);
    }
    // 9.
    std::string curve;
    if (curveId > 0 && T(curveId, &curve) && !curve.empty()) Quoted(f, "HIR-FPLR", curve);
    WriteCommandEnd(f);
}

void WriteGroundLoopHX(PlantContext& plant) {
    const auto& G = Wiz().GSHPWiz;
    // Only exchanger type 5 is written here; any other type, or none, leaves the command out.
    if (Iv(G.GHXType) != 5) return;
    CZqTextFile* f = plant.file;
    WriteCommandHead(f, "GROUND-LOOP-HX", Affixed("GLHX (VertWell-CM)").c_str(), plant.collect, plant.messages);
    WriteRawKeyword(f, "TYPE", "VERT-WELL-NEW");
    // Kind 5 is the ground-source loop. The name is the one from BuildLoopNames, so the loop must
    // be written under it.
    Quoted(f, "CIRCULATION-LOOP", plant.loopNames[5]);
    // Starts at -1 because 0 has a meaning of its own: 1 takes the ground temperature as entered,
    // 0 an adjustment to it, and an unread property writes neither.
    int specify = -1;
    float v = 0;
    if (I(G.SpecifyGrndTemp, &specify)) {
        if (specify == 1 && F(G.UndistGrndTemp, &v) && v >= 35) WriteFloatKeyword(f, "REF-GRND-TEMP", v);
        if (specify == 0 && F(G.GrndTempAdjFactor, &v)) WriteFloatKeyword(f, "REF-GRND-ADJ", v);
    }
    RealKeyword(f, "NUM-OF-YEARS", G.YearsPrevOper, NotNegative);
    // The factor is 1/24, which turns a figure per day into one per hour: 0.6 becomes 0.025. The
    // lower limit applies to the value as entered.
    if (F(G.GroundDiffus, &v) && v >= 0.24f) WriteFloatKeyword(f, "GRND-DIFFUSIVITY", v * 0.041666668f);
    // Each of these limits marks the smallest figure that counts as an entry. A smaller one leaves
    // its keyword out and does not stop the others.
    RealKeyword(f, "GRND-COND", G.GroundConduct, [](float x) { return x >= 0.2f; });
    RealKeyword(f, "GROUT-COND", G.GroutConduct, [](float x) { return x >= 0.2f; });
    RealKeyword(f, "PIPE-COND", G.PipeConduct, [](float x) { return x >= 0.01f; });
    RealKeyword(f, "PIPE-INSIDE-DIA", G.PipeDiameterIn, [](float x) { return x >= 0.4f; });
    RealKeyword(f, "PIPE-OUTSIDE-DIA", G.PipeDiameterOut, [](float x) { return x >= 0.5f; });
    std::string config;
    if (T(G.GHXConfig_Sim, &config) && !config.empty()) Quoted(f, "CONFIGURATION", config);
    RealKeyword(f, "FIELD-MULTIPLIER", G.GHXMult, Positive);
    RealKeyword(f, "DEPTH", G.GHXDepth, [](float x) { return x >= 10; });
    RealKeyword(f, "SPACING", G.GHXSpacing, [](float x) { return x >= 1; });
    RealKeyword(f, "U-TUBE-LEG-SEP", G.GHXSeparation, [](float x) { return x >= 0.1f; });
    RealKeyword(f, "HX-HEAD", G.GHXPipeHead, NotNegative);
    RealKeyword(f, "BOREHOLE-DIAM", G.GHXBoreDiam, [](float x) { return x >= 0.5f; });
    // Code 0 is water, so the start value of -1 keeps "unread" apart from it.
    int fluid = -1;
    if (I(G.FluidType, &fluid)) Symbol(f, "FLUID", Lookup(kFluid, fluid));
    // A concentration goes only with an antifreeze, so it is skipped both for water and for a
    // fluid that could not be read.
    if (fluid > 0 && F(G.AntiFrzConcen, &v) && v >= 0) WriteFloatKeyword(f, "ANTI-FREEZE-CONC", v);
    WriteCommandEnd(f);
}

}  // namespace bricolar
