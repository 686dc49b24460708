// The SYSTEM and ZONE commands of one air-side system: the wizard values of
// the record's HVACWiz object (at its sub-system) as keywords, with their
// thresholds, unit conversions and code tables.
#include <algorithm>
#include <cmath>

#include "bricolar/hvac_section.h"
#include "bricolar/library_equipment.h"
#include "bricolar/operating_hours.h"
#include "bricolar/wizard_dictionary.h"
#include "hvac_reads.h"

namespace bricolar {

// An empty text counts as not read, so a caller that gets true holds a usable name and one that
// gets false can simply skip the keyword.
bool ReadWizardText(int id, int element, std::string* out) { return hvac::T(id, out, element) && !out->empty(); }

// True when the value can be read and its status is the program default. The capacity steps use it
// to leave a defaulted capacity out of the file. An id of 0 or less, or a failed read, gives
// false, so such a value is not taken for a default here and the caller's own read decides.
bool DataStatusIsOne(int id, int element) {
    if (id <= 0) return false;
    // The error flag starts at 1, so a call that returns without setting it is treated as a
    // failure.
    int type = 0, error = 1;
    if (!ZIV_GetBDData(id + element, &type, nullptr, &error) || error) return false;
    return ZIV_GetBDDataStatus(id, element) == ORLIMO_STATUS_PROGRAM_DEFAULT;
}

namespace {

using hvac::F;
using hvac::I;
using hvac::Iv;

// One row of a code table: the integer the wizard stores and the keyword value written for it. The
// words are string literals, so the pointers handed out by the lookup stay valid for the whole
// run.
struct Code {
    int code;
    const char* word;
};
using Table = std::vector<Code>;
// A linear search in which the first matching row wins. A code without a row gives nullptr, which
// the symbol writer takes as "write nothing"; leaving a code out of a table is therefore how its
// keyword is suppressed.
const char* Lookup(const Table& table, int code) {
    for (const Code& c : table)
        if (c.code == code) return c.word;
    return nullptr;
}

const Table kSizingOption = {{0, "NON-COINCIDENT"}, {1, "COINCIDENT"}};
// The codes matter beyond their words: the SYSTEM writer compares them with 2 for the furnace
// auxiliary and with -3 for the domestic hot water loop. Renumbering a row means changing those
// tests too.
const Table kHeatSource = {{0, "NONE"},     {1, "ELECTRIC"},      {2, "FURNACE"},  {4, "HEAT-PUMP"}, {5, "GAS-HYDRONIC"},
                           {9, "GAS-HEAT-PUMP"}, {-3, "DHW-LOOP"}, {-2, "STEAM"}, {-1, "HOT-WATER"}};
// Shorter than the heat source list on purpose of use: codes 4 and 9 have no row, so a baseboard
// with one of them gets no BASEBOARD-SOURCE and no loop.
const Table kBaseboardSource = {{0, "NONE"},     {1, "ELECTRIC"}, {2, "FURNACE"},  {5, "GAS-HYDRONIC"},
                                {-3, "DHW-LOOP"}, {-2, "STEAM"},   {-1, "HOT-WATER"}};
const Table kReturnAirPath = {{0, "DIRECT"}, {1, "DUCT"}, {2, "PLENUM-ZONES"}};
const Table kEvapType = {{0, "NONE"}, {1, "INDIRECT"}, {2, "INDIRECT-DIRECT"}, {3, "DIRECT"}};
const Table kEvapCoil = {{0, "SEPARATE"}, {1, "TOGETHER"}};
const Table kNoYes = {{0, "NO"}, {1, "YES"}};
// Shared by the supply, return and heating fans, so a changed word changes all three keywords.
const Table kFanControl = {{-1, "DEFAULT-FAN-CTRL"}, {0, "CONSTANT-VOLUME"}, {1, "SPEED"},    {2, "INLET"},
                           {3, "DISCHARGE"},          {4, "CYCLING"},         {10, "TWO-SPEED"}, {11, "FAN-EIR-FPLR"}};
const Table kDDSType = {{0, "DEFAULT-FAN"}, {1, "SINGLE-FAN"}, {2, "DUAL-FAN"}};
const Table kTerminalType = {{1, "SVAV"}, {2, "DDTU"}, {3, "SERIES-PIU"}, {4, "PARALLEL-PIU"}};
const Table kBaseboardCtrl = {{1, "THERMOSTATIC"}, {2, "OUTDOOR-RESET"}};
const Table kThermostatType = {{1, "PROPORTIONAL"}, {2, "TWO-POSITION"}, {3, "REVERSE-ACTION"}};
// The same three codes have different words for the two engine versions; this list serves versions
// other than 1, and the next one serves version 1.
const Table kEconomizer0 = {{0, "FIXED"}, {1, "OA-TEMP"}, {2, "OA-ENTHALPY"}};
const Table kEconomizer1 = {{0, "FIXED"}, {1, "TEMP"}, {2, "ENTHALPY"}};
// Codes 2 and 5 have no row and write no COOL-CONTROL. The tests on the cold deck code further
// down use these same numbers.
const Table kCoolControl = {{1, "CONSTANT"}, {3, "WARMEST"}, {4, "RESET"}, {6, "SCHEDULED"}};
// The heating deck's own list: code 2 is the coldest-zone reset (HEAT-SET-T
// with HEAT-MIN-RESET-T), as code 3 of the cooling deck is the warmest-zone
// reset; code 3 (a cooling word there) gives the same reset.
const Table kHeatControl = {{1, "CONSTANT"}, {2, "COLDEST"}, {3, "COLDEST"}, {4, "RESET"}, {6, "SCHEDULED"}};
const Table kMinOAMethod = {{0, "FRAC-OF-DESIGN-FLOW"}, {1, "FRAC-OF-HOURLY-FLOW"}, {-1, "DCV-RETURN-SENSOR"},
                            {-2, "DCV-ZONE-SENSORS"}};
const Table kFanMode = {{0, "CONTINUOUS"}, {1, "INTERMITTENT"}};
const Table kRecoverType = {{1, "SENSIBLE-HX"}, {2, "ENTHALPY-HX"}, {3, "SENSIBLE-WHEEL"}, {4, "ENTHALPY-WHEEL"},
                            {5, "HEAT-PIPE"}};
const Table kRecoverRun = {{1, "WHEN-FANS-ON"}, {2, "WHEN-MIN-OA"}, {3, "ERV-SCHEDULE"}, {4, "OA-EXHAUST-DT"},
                           {5, "OA-EXHAUST-DH"}};
const Table kRecoverMode = {{0, "OA-HEAT/COOL"}, {1, "OA-HEATING"}, {2, "OA-COOLING"}};
const Table kRecoverTemp = {{0, "FLOAT"}, {1, "FIXED-SETPT"}, {2, "MIXED-AIR-RESET"}};
const Table kRecoverCap = {{1, "TRIM-ECONOMIZER"}, {2, "BYPASS-OA"}, {3, "BYPASS-EXHAUST"}, {4, "MODULATE-HX"}};
const Table kRecoverFrost = {{0, "NONE"}, {1, "PREHEAT-OA"}, {2, "PREHEAT-EXHAUST"}, {3, "USE-CAP-CTRL"}};
const Table kRecoverFans = {{1, "HVAC-SUPPLY/RETURN"}, {2, "SELF-CONTAINED"}};
const Table kVentMethod = {{0, "NONE"}, {1, "AIR-CHANGE"}, {2, "S-G"}};

// The writer of one command for one record: reads at the record's
// sub-system, the omit list of the library keywords and the by-type test.
class Writer {
public:
    // The omit list is borrowed, not copied. Both callers build the writer first and let the
    // library writer fill the list afterwards, so the later keywords see the additions. The list,
    // the file and the command text must outlive this object.
    Writer(CZqTextFile* f, int sub, const char* command, int typeCode, StringList* omit)
        : f_(f), sub_(sub), command_(command), type_(typeCode), omit_(omit) {}

    // The element of a property at the writer's sub-system. The argument per is the number of
    // values held for each sub-system and k picks one of them, counted from 0: deck temperatures
    // are read with 4, stages with 2, sizing ratios with 3.
    int El(int id, int per = 1, int k = 0) const { return hvac::Sub(id, sub_, per, k); }
    bool Int(int id, int* v, int per = 1, int k = 0) const { return I(id, v, El(id, per, k)); }
    bool Real(int id, float* v, int per = 1, int k = 0) const { return F(id, v, El(id, per, k)); }
    bool Text(int id, std::string* v) const { return ReadWizardText(id, El(id), v); }
    // Without byType a keyword is written whatever the type is. With it, the keyword is dropped
    // when the command and type code given to the constructor make it inapplicable.
    bool Applies(const char* keyword, bool byType) const {
        return !byType || !IsKeywordInapplicable(command_, keyword, type_);
    }
    // A symbol from a converter; the code read (or none) in *code.
    const char* Convert(int id, const Table& table, int* code = nullptr) const {
        // On a failed read *code keeps the caller's value, so callers set a start value that
        // triggers nothing. The code is stored before the lookup: it can be set although nullptr
        // is returned, so a caller that needs the word written must test that as well.
        int v = 0;
        if (!Int(id, &v)) return nullptr;
        if (code) *code = v;
        return Lookup(table, v);
    }
    // The result tells whether the keyword passed the word and type tests and was handed on, and
    // callers use it to decide on dependent keywords. It does not report what the omit list did
    // with it.
    bool Symbol(const char* keyword, const char* word, bool byType = false) {
        if (!word || !Applies(keyword, byType)) return false;
        WriteRawKeyword(f_, keyword, word, omit_);
        return true;
    }
    bool Code(const char* keyword, int id, const Table& table, bool byType = false) {
        return Symbol(keyword, Convert(id, table), byType);
    }
    // Writes the value as given, without a range test. Values that need a conversion or a
    // multiplier are read by the caller, changed, and then passed here.
    bool Real(const char* keyword, float v, bool byType = false) {
        if (!Applies(keyword, byType)) return false;
        WriteFloatKeyword(f_, keyword, v, omit_);
        return true;
    }
    // Reads, tests and writes in that order, stopping at the first failure. The test sees the raw
    // wizard value and the same raw value is written, so this fits keywords that need no unit
    // conversion.
    template <typename Test>
    bool RealIf(const char* keyword, int id, Test test, bool byType = false, int per = 1, int k = 0) {
        float v = 0;
        return Real(id, &v, per, k) && test(v) && Real(keyword, v, byType);
    }
    // Empty text writes nothing and gives false, so callers can pass optional names straight
    // through without testing them first.
    bool Quoted(const char* keyword, const std::string& text, bool byType = false) {
        if (text.empty() || !Applies(keyword, byType)) return false;
        WriteStringKeyword(f_, keyword, text.c_str(), kDoubleQuote, omit_);
        return true;
    }
    bool TextQuoted(const char* keyword, int id, bool byType = false) {
        std::string t;
        return Text(id, &t) && Quoted(keyword, t, byType);
    }
    CZqTextFile* file() const { return f_; }
    StringList* omit() const { return omit_; }

private:
    CZqTextFile* f_;
    int sub_;
    const char* command_;
    int type_;
    StringList* omit_;
};

// The heating capacity in Btu/h, negative (x 3412 from kW for a heat source
// of code 2, else x 1000 from kBtu/h).
float HeatingCapacity(float capacity, int heatSource) { return -capacity * (heatSource == 2 ? 3412.0f : 1000.0f); }

}  // namespace

// --- SYSTEM ---------------------------------------------------------------------------------

void WriteSystem(PlantContext& plant, const CWizHVACSystem& record, const SystemCall& call) {
    // The numbered steps share one open command: reset schedules come before the head because they
    // are commands of their own, and the closing lambda ends the command on both ways out. Later
    // steps rely on codes read earlier, such as the deck controls and heat sources.
    CZqTextFile* f = plant.file;
    const auto& H = Wiz().HVACWiz;
    const auto& P = Wiz().PrimWiz;
    const int type = call.typeNumber;
    const char* word = SystemTypeWord(type);
    // A type number without a word leaves the file untouched, and none of the result lists in the
    // call grows.
    if (!word) return;
    // Activation comes before the first wizard read in this function; keep new reads below it.
    record.Activate();
    StringList omit;
    // A negative sub-system is read as sub-system 0.
    Writer w(f, std::max(record.m_subSystem, 0), "SYSTEM", type, &omit);
    // Scales the capacities and flows of the whole system, for example 10 tons with a multiplier
    // of 3 become 30 tons. Ratios, temperatures and static pressures are written unscaled.
    const float m = call.capacityMultiplier;
    // For in-zone units the capacities and flows are left out here; the ZONE command writes them
    // by each zone's share instead. Writing them in both places would state them twice.
    const bool inZone = IsInZoneUnitSystemType(type);
    const bool packaged = IsPackagedSystemType(type);

    // The common tail of both exits. It closes the command, so it must run exactly once, after a
    // head has been written and after the last keyword.
    auto finish = [&] {
        // 27. Measures.
        int applicable = 0;
        // The number and the name are pushed together, so the two lists stay the same length and
        // entry i of one belongs to entry i of the other.
        if (call.measureNumbers && call.measureNames && w.Int(H.MsrApplicable, &applicable) && applicable != 0) {
            call.measureNumbers->push_back(48);
            call.measureNames->push_back(call.name);
        }
        // 28. Ratings.
        if (call.ratingsA && call.ratingsB) {
            // A system without a detailed unit still adds an entry, -1 in both lists. This keeps
            // the lists in step with the order in which systems are written.
            const bool detailed = !record.m_packagedAbbreviation.empty();
            call.ratingsA->push_back(detailed ? record.m_detSensTotRatio : -1.0f);
            call.ratingsB->push_back(detailed ? record.m_detCFMPerBtuh : -1.0f);
        }
        // 29. Meters.
        w.Quoted("MSTR-ELEC-METER", record.m_elecMeter);
        w.Quoted("MSTR-FUEL-METER", record.m_fuelMeter);
        WriteCommandEnd(f);
    };

    // A type 1 system gets these fixed keywords and the common tail, and none of the wizard's
    // sizing, fan or coil values.
    if (type == 1) {
        WriteCommandHead(f, "SYSTEM", call.name.c_str(), plant.collect, plant.messages);
        WriteRawKeyword(f, "TYPE", "SUM");
        WriteRawKeyword(f, "HEAT-SOURCE", "NONE");
        WriteRawKeyword(f, "SYSTEM-REPORTS", "NO");
        finish();
        return;
    }

    // 1. Reset schedules, named from the system name without its suffixes.
    std::string baseName = call.name;
    {
        // The length test keeps the subtraction from wrapping below zero: a 12-character name with
        // affixes of 3 keeps its first 9, while a name shorter than the affix length stays whole.
        const size_t cut = NameAffixLength(&record.m_affixes);
        if (cut > 0 && baseName.size() >= cut) baseName.resize(baseName.size() - cut);
    }
    // The start value 0 matches none of the deck codes tested below, so an unread deck control
    // gets no reset schedule and no deck temperatures.
    int coldDeck = 0, hotDeck = 0;
    w.Int(H.ColdDeckReset, &coldDeck);
    w.Int(H.HotDeckReset, &hotDeck);
    std::string coolResetSchedule, heatResetSchedule;
    for (int deck = 0; deck < 2; ++deck) {
        // Code 4 is the reset by schedule; other codes need no schedule command, and their names
        // stay empty.
        if ((deck == 0 ? coldDeck : hotDeck) != 4) continue;
        const int temps = deck == 0 ? H.ColdDeckTemps : H.HotDeckTemps;
        float t[4] = {};
        for (int k = 0; k < 4; ++k) w.Real(temps, &t[k], 4, k);
        std::string name = baseName + (deck == 0 ? " CRS" : " HRS");
        // The name goes in by pointer and is stored after the call, so COOL-RESET-SCH and
        // HEAT-RESET-SCH quote it as it came back, not as it was built. The temperatures are
        // passed as elements 2, 3, 1, 0; this is not the order in which they are stored.
        WriteResetSchedule(f, &record.m_affixes, &name, t[2], t[3], t[1], t[0], plant.collect, plant.messages);
        (deck == 0 ? coolResetSchedule : heatResetSchedule) = name;
    }

    // 2. Library heat pump or the plain head.
    if (!WriteLibrarySystemKeywords(f, record, call.name, &omit, plant.collect, plant.messages)) {
        // Runs when the library call reports that it wrote no head; otherwise the command is
        // already open and a second head would start another one.
        WriteCommandHead(f, "SYSTEM", call.name.c_str(), plant.collect, plant.messages);
        WriteRawKeyword(f, "TYPE", word);
    }

    // 3. Sizing.
    w.Code("SIZING-OPTION", H.SysSizingOption, kSizingOption);
    static const char* const kRatios[3] = {"SIZING-RATIO", "COOL-SIZING-RATI", "HEAT-SIZING-RATI"};
    // The three ratios are neighbouring values of one property. A ratio of 1 changes nothing and
    // is left out: 1, 1.15, 1 writes just COOL-SIZING-RATI with 1.15.
    for (int k = 0; k < 3; ++k) w.RealIf(kRatios[k], H.VetraSysSizingRats, [](float v) { return v != 1; }, false, 3, k);

    // 4. Heat sources.
    int heatSourceCode = 0, zoneHeatCode = 0, bbdCode = 0;
    const char* heatSource = w.Convert(H.SysHeatSource, kHeatSource, &heatSourceCode);
    // Kept along with the code because the type test can refuse the keyword; a furnace auxiliary
    // or hot water loop must not be written for a source that is not in the command.
    const bool heatSourceWritten = w.Symbol("HEAT-SOURCE", heatSource, true);
    if (heatSourceWritten && heatSourceCode == 2) w.RealIf("FURNACE-AUX", H.SysFurnaceAux, [](float) { return true; });
    const char* zoneHeat = w.Convert(H.SysZoneHtSource, kHeatSource, &zoneHeatCode);
    const bool zoneHeatWritten = w.Symbol("ZONE-HEAT-SOURCE", zoneHeat, true);
    // Remembers that the baseboard step has used DHW-LOOP, so that step 6 does not write the same
    // keyword again.
    bool dhwLoopWritten = false;
    if (w.Symbol("BASEBOARD-SOURCE", w.Convert(H.SysBBDSource, kBaseboardSource, &bbdCode))) {
        std::string loop;
        if (bbdCode == -1 && w.Text(H.SysBBDLoop, &loop)) {
            // Wizard loop names get the affixes applied before they are quoted, whereas loop names
            // that arrive in the call are used as they stand.
            ApplyNameAffixes(&loop, nullptr, true, true);
            w.Quoted("BBRD-LOOP", loop);
        }
        if (bbdCode == -3) dhwLoopWritten = w.Quoted("DHW-LOOP", call.dhwSpaceHeatLoop);
    }

    // 5. Return air and evaporative cooling.
    w.Code("RETURN-AIR-PATH", H.VetraReturnAirPath, kReturnAirPath);
    // The efficiencies and limits follow only if a type word was written; an unread type or a code
    // outside the table skips them together.
    if (w.Code("EVAP-CL-TYPE", H.SysEvapClType, kEvapType)) {
        auto tenth = [](float v) { return v >= 0.1f && v <= 1.0f; };
        w.RealIf("INDIR-EFF", H.SysEvapIndEff, tenth);
        w.RealIf("DIRECT-EFF", H.SysEvapDirEff, tenth);
        // The small margins let an exact 0 or 1 through even when rounding has pushed it slightly
        // outside the range.
        w.RealIf("EVAP-CL-AIR", H.SysEvapClFracFlow, [](float v) { return v > -0.001f && v < 1.001f; });
        w.RealIf("EVAP-CL-LIMIT-T", H.SysEvapClLimitT, [](float v) { return v > 44.999f && v < 200.01f; });
        w.Code("EVAP-CL+M-SUP", H.SysEvapClCoolCoil, kEvapCoil);
        w.Code("EVAP-CL+REC-RA", H.SysEvapClRecRA, kNoYes);
    }

    // 6. Water loops.
    const bool dhwSource = (heatSourceWritten && heatSourceCode == -3) || (zoneHeatWritten && zoneHeatCode == -3);
    // With space heat from the domestic hot water loop, that loop is written instead of the two
    // hot water loops. If the baseboard step has already written it, control goes to the other
    // branch and the hot water loops are considered.
    if (!dhwLoopWritten && !call.dhwSpaceHeatLoop.empty() && dhwSource) {
        w.Quoted("DHW-LOOP", call.dhwSpaceHeatLoop);
    } else {
        std::string loop;
        bool hw = false;
        if (w.Text(H.SysHWLoop, &loop)) {
            // A secondary loop, when there is one, replaces the loop picked in the wizard. The
            // wizard value then merely decides whether a loop is connected at all.
            if (!call.hwSecondaryLoop.empty())
                loop = call.hwSecondaryLoop;
            else
                ApplyNameAffixes(&loop, nullptr, true, true);
            hw |= w.Quoted("HW-LOOP", loop);
        }
        if (w.Text(H.SysZoneHWLoop, &loop)) {
            if (!call.hwSecondaryLoop.empty())
                loop = call.hwSecondaryLoop;
            else
                ApplyNameAffixes(&loop, nullptr, true, true);
            // Both loops feed one flag, so HW-VALVE-TYPE is written once even if the two keywords
            // are both present.
            hw |= w.Quoted("ZONE-HW-LOOP", loop);
        }
        // Symbols are written as words: a quoted word would name a component.
        if (hw && Iv(P.HWSysLoopFlow) == 1) w.Symbol("HW-VALVE-TYPE", "TWO-WAY");
    }
    {
        std::string loop;
        if (w.Text(H.SysCHWLoop, &loop)) {
            if (!call.chwSecondaryLoop.empty())
                loop = call.chwSecondaryLoop;
            else
                ApplyNameAffixes(&loop, nullptr, true, true);
            // The loop is written first and the flow code is looked at afterwards, so the valve
            // keyword cannot appear without its loop.
            if (w.Quoted("CHW-LOOP", loop) && Iv(P.CHWSysLoopFlow) == 1) w.Symbol("CHW-VALVE-TYPE", "TWO-WAY");
        }
        if (w.Text(H.SysCWLoop, &loop)) {
            ApplyNameAffixes(&loop, nullptr, true, true);
            if (type != 15) w.Symbol("CONDENSER-TYPE", "WATER-COOLED");
            w.Quoted("CW-LOOP", loop);
        }
        int valve = 0;
        if (w.Int(H.Vetra_HasCWValve, &valve) && valve > 0) w.Symbol("CW-VALVE", "YES");
    }

    // 7. Control zone.
    int controlZone = 0;
    // Needs both a zone name from the caller and a positive wizard choice; either one alone writes
    // nothing.
    if (!call.controlZone.empty() && w.Int(H.SysControlZone, &controlZone) && controlZone > 0)
        w.Quoted("CONTROL-ZONE", call.controlZone);

    // 8. Capacities (tons and kBtu/h or kW of the wizard to Btu/h).
    float v = 0;
    if (!inZone) {
        // Tons times 12000 gives Btu/h: 5 tons with a multiplier of 2 write 120000. A defaulted
        // capacity is left out. A total of 0 is written, while the sensible capacity below must be
        // above 0.
        if (!DataStatusIsOne(H.DesCoolCapacity, w.El(H.DesCoolCapacity)) && w.Real(H.DesCoolCapacity, &v) && v >= 0)
            w.Real("COOLING-CAPACITY", v * m * 12000.0f);
        if (w.Real(H.DesCoolSHCapacity, &v) && v > 0) w.Real("COOL-SH-CAP", v * m * 12000.0f);
    }
    if (packaged) w.RealIf("COOLING-EIR", H.SysCoolingEIR, [](float x) { return x > -998; }, true);
    // The heating capacity is written negative: 100 kBtu/h gives -100000, and 10 kW with heat
    // source code 2 gives -34120. The unit choice reads HeatSource, not the SysHeatSource of step
    // 4, so the two must not be swapped.
    if (!inZone && !DataStatusIsOne(H.DesHeatCapacity, w.El(H.DesHeatCapacity)) && w.Real(H.DesHeatCapacity, &v))
        w.Real("HEATING-CAPACITY", HeatingCapacity(v, Iv(H.HeatSource, w.El(H.HeatSource))) * m);
    w.RealIf("HEATING-EIR", H.SysHeatingEIR, [](float x) { return x > -998; });
    w.RealIf("FURNACE-HIR", H.SysHeatingHIR, [](float x) { return x > -998; }, true);

    // 9. Fan schedule.
    // The end-use fan schedule (detailed mode), else the generated one when
    // the file holds it.
    w.Quoted("FAN-SCHEDULE", !record.m_fanScheduleName.empty() ? record.m_fanScheduleName
                             : record.m_generatedWritten    ? record.GeneratedFanScheduleName()
                                                            : std::string());

    // 10. Supply fan.
    const bool kwPerFlow = w.RealIf("SUPPLY-KW/FLOW", H.SysSupKWPerFlow, [](float x) { return x >= 0; });
    w.RealIf("SUPPLY-DELTA-T", H.SysSupplyDeltaT, [](float x) { return x >= 0; });
    // Power per flow and the pair of static pressure and efficiency are two ways to describe the
    // same fan, so the pair is written only when the first was not.
    if (!kwPerFlow) {
        w.RealIf("SUPPLY-STATIC", H.SysSupplyStatic, [](float x) { return x > -998; });
        w.RealIf("SUPPLY-EFF", H.SysSFanMotorEff, [](float x) { return x > 0; });
    }
    // A flow of 10 or less is taken as not given. For example, 2000 with a multiplier of 3 writes
    // 6000.
    if (!inZone && w.Real(H.SysFanFlow, &v) && v > 10) w.Real("SUPPLY-FLOW", v * m);
    w.Code("FAN-CONTROL", H.SysFanControl, kFanControl);
    w.TextQuoted("FAN-EIR-FPLR", H.SysFanEirFplr);
    int collect = 0;
    // The mode is written when the wizard collects it and the user set it; type 28 gets it even
    // when the value is not user-defined.
    if (w.Int(H.CollectFanOnOper, &collect) && collect > 0 &&
        (ZIV_GetBDDataStatus(H.FanOnOperation, w.El(H.FanOnOperation)) == ORLIMO_STATUS_USER_DEFINED || type == 28))
        w.Code("INDOOR-FAN-MODE", H.FanOnOperation, kFanMode);
    // Unlike the fan mode above, no system type is exempt from the user-defined test. Code 0 gives
    // STAY-OFF and other codes give CYCLE-ON-ANY.
    if (w.Int(H.CollectFanNtCycl, &collect) && collect > 0 &&
        ZIV_GetBDDataStatus(H.FanNightCycling, w.El(H.FanNightCycling)) == ORLIMO_STATUS_USER_DEFINED) {
        int cycling = 0;
        if (w.Int(H.FanNightCycling, &cycling)) w.Symbol("NIGHT-CYCLE-CTRL", cycling == 0 ? "STAY-OFF" : "CYCLE-ON-ANY");
    }

    // 11. Return fan.
    w.RealIf("RETURN-STATIC", H.SysRFanStatic, [](float x) { return x > -998; });
    if (!inZone && w.Real(H.SysRFanFlow, &v) && v > 10) w.Real("RETURN-FLOW", v * m);
    w.RealIf("RETURN-EFF", H.SysRFanMotorEff, [](float x) { return x > 0; }, true);
    w.Code("RETURN-FAN-CONTR", H.SysRFanControl, kFanControl);
    w.TextQuoted("RETURN-EIR-FPLR", H.SysReturnEirFplr);

    // 12. Heating fan.
    w.RealIf("HSUPPLY-STATIC", H.SysHFanStatic, [](float x) { return x > -998; });
    if (!inZone && w.Real(H.SysHFanFlow, &v) && v > 10) w.Real("HSUPPLY-FLOW", v * m);
    w.RealIf("HSUPPLY-EFF", H.SysHFanMotorEff, [](float x) { return x > 0; }, true);
    w.Code("HFAN-CONTROL", H.SysHFanControl, kFanControl);
    w.TextQuoted("HFAN-EIR-FPLR", H.SysHSupplyEirFplr);
    w.Code("DDS-TYPE", H.SysDDSType, kDDSType);
    int reheat = 0;
    // The temperature rise is taken without a range test, but only for a positive reheat source
    // code.
    if (w.Int(H.ReheatSource, &reheat) && reheat > 0) w.RealIf("REHEAT-DELTA-T", H.ReheatDeltaT, [](float) { return true; });

    // 13. Duct losses.
    if (!call.ductZone.empty() && (record.m_ductAirLoss >= 0 || record.m_ductAirLossOA >= 0 ||
                                   record.m_ductDeltaT >= 0 || record.m_supplyDuctUA >= 0 ||
                                   record.m_returnDuctUA >= 0)) {
        // In this step a negative field means not given, and 0 is a real value that is written.
        // This loss is a percentage and becomes a fraction, 15 to 0.15; the outside air part below
        // is written unchanged.
        if (record.m_ductAirLoss >= 0) w.Real("DUCT-AIR-LOSS", record.m_ductAirLoss * 0.01f);
        if (record.m_ductAirLossOA >= 0) w.Real("DUCT-AIR-LOSS-OA", record.m_ductAirLossOA);
        if (record.m_ductDeltaT >= 0) w.Real("DUCT-DT", record.m_ductDeltaT);
        if (record.m_supplyDuctUA >= 0) w.Real("DUCT-UA", record.m_supplyDuctUA);
        if (record.m_returnDuctUA >= 0) w.Real("RETURN-UA", record.m_returnDuctUA);
        // Reached only when at least one loss was given, so a duct zone is not named without a
        // loss to put in it.
        w.Quoted("DUCT-ZONE", call.ductZone);
    }

    // 14. Economizer.
    w.Code("OA-CONTROL", H.EconomizerType, plant.engineVersion == 1 ? kEconomizer1 : kEconomizer0, true);
    w.RealIf("DRYBULB-LIMIT", H.EconHighLimit, [](float) { return true; }, true);
    if (packaged) w.Code("ECONO-LOCKOUT", H.EconCompressor, kNoYes, true);

    // 15. Cooling control.
    auto atLeast35 = [](float x) { return x >= 35; };
    w.Code("COOL-CONTROL", H.ColdDeckReset, kCoolControl);
    w.RealIf("MIN-SUPPLY-T", H.MinSupplyTemp, atLeast35);
    // The four deck temperatures change their role with the control code. For a constant deck
    // element 0 is the setpoint; for code 3 below element 2 is the setpoint and element 0 the
    // upper reset limit; for code 4 all four have gone into the reset schedule.
    if (coldDeck == 1) w.RealIf("COOL-SET-T", H.ColdDeckTemps, atLeast35, false, 4, 0);
    if (coldDeck == 3) {
        w.RealIf("COOL-SET-T", H.ColdDeckTemps, atLeast35, false, 4, 2);
        w.RealIf("COOL-MAX-RESET-T", H.ColdDeckTemps, atLeast35, false, 4, 0);
    }
    // The name is empty unless step 1 wrote the schedule, so the reference always follows its
    // definition in the file.
    if (coldDeck == 4) w.Quoted("COOL-RESET-SCH", coolResetSchedule);

    // 16. Heating control.
    w.Code("HEAT-CONTROL", H.HotDeckReset, kHeatControl);
    w.RealIf("MAX-SUPPLY-T", H.MaxSupplyTemp, [](float x) { return x >= 50; });
    if (hotDeck == 1) w.RealIf("HEAT-SET-T", H.HotDeckTemps, [](float) { return true; }, false, 4, 0);
    if (hotDeck == 2) {
        w.RealIf("HEAT-SET-T", H.HotDeckTemps, [](float x) { return x >= 50; }, false, 4, 2);
        w.RealIf("HEAT-MIN-RESET-T", H.HotDeckTemps, [](float x) { return x >= 69; }, false, 4, 0);
    }
    if (hotDeck == 4) w.Quoted("HEAT-RESET-SCH", heatResetSchedule);

    // 17. Crankcase heat.
    int uses = 0, allow = -1;
    // The start value -1 keeps an unread answer apart from a real 0. When the wizard asks about
    // crankcase heat and it is not allowed, an explicit 0 is written; otherwise the keyword is
    // left out.
    if (w.Int(H.UsesCrankcaseHt, &uses) && uses > 0 && w.Int(H.AllowCrankcaseHt, &allow) && allow == 0)
        w.Real("CRANKCASE-HEAT", 0);

    // 18. Stages.
    for (int k = 0; k < 2; ++k) {
        const int id = k == 0 ? H.SysCoolStages : H.SysHeatStages;
        float s[2] = {};
        // The pair is written whole or not at all: 0.5 and 1 give a list, while 0.5 and 1.2 give
        // nothing. The margins of 0.01 admit exact ends after rounding.
        if (w.Real(id, &s[0], 2, 0) && w.Real(id, &s[1], 2, 1) && s[0] > -0.01f && s[0] < 1.01f && s[1] > -0.01f &&
            s[1] < 1.01f)
            WriteFloatListKeyword(f, k == 0 ? "COOL-STAGES" : "HEAT-STAGES", s, 2, false, 4, kNoDefault, &omit);
    }

    // 19. Ratios.
    auto ratio = [](float x) { return x > 0 && x < 1.01f; };
    auto notNegative = [](float x) { return x > -0.01f; };
    w.RealIf("MIN-FLOW-RATIO", H.SysMinFlowRat, ratio);
    w.RealIf("HMIN-FLOW-RATIO", H.SysHMinFlowRat, ratio);
    w.RealIf("MIN-UNLOAD-RATIO", H.SysMinUnloadRat, notNegative);
    w.RealIf("MIN-HGB-RATIO", H.SysMinHGBRatio, notNegative);
    w.RealIf("MIN-OUTSIDE-AIR", H.SysMinOutsideAir, [](float x) { return x > -0.01f && x < 1.01f; });
    w.RealIf("COIL-BF", H.SysCoilBF, notNegative);
    w.RealIf("COOL-CTRL-RANGE", H.SysCoolCtrlRange, notNegative);
    w.RealIf("COOL-CLOSS-MIN", H.SysCoolCycLoss, notNegative);

    // 20. Control words.
    std::string text;
    // These two values are stored in the wizard as the finished keyword words, so they go out as
    // read, without a table or a type test.
    if (w.Text(H.SysAirTempCtrl, &text)) WriteRawKeyword(f, "AIR/TEMP-CONTROL", text.c_str(), &omit);
    if (w.Text(H.SysFanPlacement, &text)) WriteRawKeyword(f, "FAN-PLACEMENT", text.c_str(), &omit);
    w.Code("MIN-OA-METHOD", H.SysMinOAMethod, kMinOAMethod);

    // 21. Curves: the detailed unit's own, else the wizard's names.
    struct CurveKeyword {
        const char* keyword;
        int detailed;  // index into the record's curves, -1 none
        int id;
    };
    // The second column is a position in the record's own curve array, whose order differs from
    // this list: COOL-CLOSS-FPLR takes curve 5 and COIL-BF-FT curve 3. Rows can be reordered
    // freely, but the indices must stay with their keywords.
    const CurveKeyword curves[12] = {
        {"COOL-CAP-FT", 0, H.SysCoolCap_fT},       {"COOL-SH-FT", 1, H.SysCoolSH_fT},
        {"COOL-EIR-FT", 2, H.SysCoolEIR_fT},       {"COOL-CLOSS-FPLR", 5, H.SysCoolCL_fPLR},
        {"COIL-BF-FT", 3, H.SysCoilBF_fT},         {"COIL-BF-FFLOW", 9, H.SysCoilBF_fFlow},
        {"COOL-EIR-FPLR", 4, H.SysCoolEIR_fPLR},   {"HEAT-CAP-FT", 6, H.SysHeatCap_fT},
        {"HEAT-EIR-FT", 7, H.SysHeatEIR_fT},       {"HEAT-EIR-FPLR", 8, H.SysHeatEIR_fPLR},
        {"COIL-BF-FPLR", -1, H.SysCoilBF_fPLR},    {"FURNACE-HIR-FPLR", -1, H.SysFurnHIR_fPLR}};
    // The curves of a detailed unit are used for engine version 0; with another version the
    // wizard's names apply even to a detailed unit.
    const bool detailedCurves = !record.m_packagedAbbreviation.empty() && plant.engineVersion == 0;
    for (const CurveKeyword& c : curves) {
        std::string name;
        if (detailedCurves && c.detailed >= 0) name = record.m_curves[c.detailed].name;
        // Falls back curve by curve, so a detailed unit that lacks one name still gets the
        // wizard's for that keyword.
        if (name.empty()) w.Text(c.id, &name);
        w.Quoted(c.keyword, name, true);
    }
    w.RealIf("HEAT-CLOSS-MIN", H.SysHeatCycLoss, notNegative);

    // 22. Heat recovery.
    if (const char* recover = w.Convert(H.HeatRecType, kRecoverType)) {
        w.Symbol("RECOVER-EXHAUST", "YES");
        w.Symbol("ERV-RECOVER-TYPE", recover);
        w.Code("ERV-RUN-CTRL", H.HeatRecOper, kRecoverRun);
        w.RealIf("ERV-SENSIBLE-EFF", H.HeatRecSensEff, notNegative);
        w.RealIf("ERV-LATENT-EFF", H.HeatRecLatEff, notNegative);
        w.RealIf("ERV-OA-STATIC", H.SupplyDeltaP, notNegative);
        w.RealIf("ERV-EXH-STATIC", H.ExhaustDeltaP, notNegative);
        w.RealIf("ERV-PURGE", H.HeatRecPurge, notNegative);
        w.Code("ERV-RECOVER-MODE", H.HeatRecMode, kRecoverMode);
        w.Code("ERV-TEMP-CTRL", H.HeatRecTempCtrl, kRecoverTemp);
        w.Code("ERV-CAP-CTRL", H.HeatRecCapCtrl, kRecoverCap);
        w.Code("ERV-FROST-CTRL", H.HeatRecFrostCtrl, kRecoverFrost);
        w.Code("ERV-FANS", H.HeatRecFans, kRecoverFans);
    }

    // 23. Outside air.
    if (w.Real(H.EconMaxOSAPercent, &v) && v >= 0 && v <= 100) w.Real("MAX-OA-FRACTION", v * 0.01f);
    w.RealIf("OA-EXHAUST-DT", H.HeatRecOAExhstDT, [](float x) { return x > -0.01f && x < 30.01f; });

    // 24. Natural ventilation.
    int natural = 0, option = -1;
    // The option must have been read as 0; the start value -1 makes a failed read skip the block.
    if (w.Int(H.ModelNaturalVent, &natural) && natural != 0 && w.Int(H.NatVentOption, &option) && option == 0) {
        w.TextQuoted("NATURAL-VENT-SCH", H.NatVentOnVetraSch);
        w.TextQuoted("VENT-TEMP-SCH", H.NatVentTempVetraSch);
        w.TextQuoted("OPEN-VENT-SCH", H.NatVentOpenVetraSch);
        w.Code("VENT-METHOD", H.NatVentMethod, kVentMethod);
        w.RealIf("NATURAL-VENT-AC", H.NatVentRate, [](float x) { return x >= 0 && x < 100; });
        w.RealIf("NATURAL-VENT-KW", H.NatVentKW, [](float x) { return x >= 0; });
    }

    // 25. Refrigeration heat recovery.
    int refg = 0;
    if (plant.engineVersion == 1 && w.Int(H.RefrigHeatRec, &refg) && refg != 0) {
        w.Symbol("REFG-HTREC", "YES");
        w.TextQuoted("REFG-HTREC-CKT", H.RefrigHeatRecCkt);
        // The recovered capacity scales with the multiplier like the other capacities, and a
        // multiplier of 0 or less leaves it out.
        if (m > 0 && w.Real(H.RefrigHeatRecCap, &v) && v > -0.001f) w.Real("REFG-HTREC-CAP", v * m);
        w.RealIf("REFG-HTREC-TD", H.RefrigHeatRecTD, [](float x) { return x > 4.99f && x < 100.01f; });
    }

    // 26. Compliance keywords.
    if (plant.compliance && plant.engineVersion == 0) {
        w.RealIf("C-SUPP-FAN-TYPE", H.SupFanType, [](float x) { return x >= 0; });
        w.RealIf("C-RET-FAN-TYPE", H.RetFanType, [](float x) { return x >= 0; });
        w.Real("C-OSA-DMPR-CTRL", 1);
        w.Real("C-HTG-DUCT-RVAL", 7);
        w.Real("C-CLG-DUCT-RVAL", 7);
        w.Quoted("C-HTG-DUCT-LOCN", call.ductLocation);
        w.Quoted("C-CLG-DUCT-LOCN", call.ductLocation);
        int motor = 0;
        // Motor code 3 becomes 2 and other positive codes become 1; a code of 0 or less writes
        // nothing.
        if (w.Int(H.SFanMotorEff, &motor) && motor > 0) w.Real("C-SF-MTR-TYPE", motor == 3 ? 2.0f : 1.0f);
        if (w.Int(H.RFanMotorEff, &motor) && motor > 0) w.Real("C-RF-MTR-TYPE", motor == 3 ? 2.0f : 1.0f);
        w.RealIf("C-CLG-CAP-CATEG", H.DXCapCategory, [](float x) { return x > 0; });
        int dx = 0, coolUnits = -1, heatUnits = -1;
        float cool = 0, heat = 0;
        const bool haveCool = w.Real(H.DesCoolEff, &cool) && cool > 0;
        const bool haveHeat = w.Real(H.DesHeatEff, &heat) && heat > 0;
        // Units start at -1, which matches none of the codes below, so an efficiency whose unit
        // cannot be read is not written under a wrong name.
        w.Int(H.DesCoolEffUnits, &coolUnits);
        const bool heatUnitsRead = w.Int(H.DesHeatEffUnits, &heatUnits);
        if (w.Int(H.DXSystemType, &dx)) {
            // For system types 1 and 2 the unit code selects the rating keyword: cooling 13 with
            // unit 0 writes C-SEER, with unit 1 C-EER95. The other system types each have fixed
            // rating keywords and ignore the units.
            if (dx == 1 || dx == 2) {
                if (haveCool && coolUnits == 0) w.Real("C-SEER", cool);
                if (haveCool && coolUnits == 1) w.Real("C-EER95", cool);
                if (haveHeat && heatUnits == 2) w.Real("C-HSPF", heat);
                if (haveHeat && heatUnits == 1) w.Real("C-COP47", heat);
            } else if (dx == 3 || dx == 5) {
                if (haveCool) w.Real("C-EER95", cool);
                if (haveHeat) w.Real("C-COP47", heat);
            } else if (dx == 4) {
                if (haveCool) w.Real("C-EER85EWT", cool);
                if (haveHeat) w.Real("C-COP70EWT", heat);
            } else if (dx == 6) {
                if (haveCool) w.Real("C-EER85EWT", cool);
            }
        }
        // Stands outside the choice by system type, so a heating efficiency in these units is
        // written even when no system type could be read.
        if (heatUnitsRead && haveHeat && heatUnits == 4) w.Real("C-AFUE", heat);
        if (heatUnitsRead && haveHeat && heatUnits == 3) w.Real("C-THERM-EFF-MAX", heat);
        if (call.units > 1) w.Real("C-NUM-OF-UNITS", static_cast<float>(call.units));
    }
    finish();
}

// --- ZONE -------------------------------------------------------------------------------------

void WriteZone(PlantContext& plant, const CWizHVACSystem& record, const ZoneCall& call) {
    // The caller passes the zone's areas, names and optional record, while the record supplies the
    // system-wide wizard values. Most airflow and heating keywords are confined to conditioned
    // zones; other types get the head, the design temperatures and a few general keywords.
    CZqTextFile* f = plant.file;
    const auto& H = Wiz().HVACWiz;
    record.Activate();
    // 1. The zone-type code and the heater candidates.
    const int zoneType = call.typeText == "CONDITIONED" ? 1 : call.typeText == "UNCONDITIONED" ? 2
                         : call.typeText == "PLENUM"    ? 3
                                                        : -1;
    // Both arrays must hold at least four entries. Each slot asking for this zone's space receives
    // the zone name, so one zone can fill several slots; empty slots are passed over.
    if (call.heaterSpaces && call.heaterZones)
        for (int i = 0; i < 4; ++i)
            if (!call.heaterSpaces[i].empty() && call.heaterSpaces[i] == call.space) call.heaterZones[i] = call.name;
    StringList omit;
    // The type code here is the zone type, 1 to 3 or -1 for an unknown text, not the system type;
    // the by-type tests of this command depend on it.
    Writer w(f, std::max(record.m_subSystem, 0), "ZONE", zoneType, &omit);

    // 2-3.
    WriteCommandHead(f, "ZONE", call.name.c_str(), plant.collect, plant.messages);
    WriteRawKeyword(f, "TYPE", call.typeText.c_str());
    WriteStringKeyword(f, "SPACE", call.space.c_str(), kDoubleQuote);
    const bool conditioned = zoneType == 1;
    // Must stay ahead of the optional keywords below, since it receives the omit list that they
    // are checked against.
    WriteLibraryZoneKeywords(f, record, conditioned, &omit);
    w.Symbol("SIZING-OPTION", "ADJUST-LOADS");

    // 4. Design temperatures.
    float v = 0;
    // A temperature from the caller wins over the wizard's, and a negative one means not given.
    // The heating temperature follows the same rule.
    if (call.designCool >= 0)
        w.Real("DESIGN-COOL-T", call.designCool);
    else if (w.Real(H.DesignCoolTemp, &v))
        w.Real("DESIGN-COOL-T", v);
    if (call.designHeat >= 0)
        w.Real("DESIGN-HEAT-T", call.designHeat);
    else if (w.Real(H.DesignHeatTemp, &v))
        w.Real("DESIGN-HEAT-T", v);

    // May be null; the steps below test it before use and then rely on the wizard values alone.
    const CZqWizAASpace* z = call.zoneRecord;
    const float area = call.perimArea + call.coreArea;
    bool baseboard = false;
    if (conditioned) {
        // 5. In-zone units carry the system's capacities by the zone's share of its flow.
        if (IsInZoneUnitSystemType(call.typeNumber)) {
            float perimFlow = 0, coreFlow = 0, denominator = 0;
            if (w.Real(H.PerimFlowPerSqFt, &perimFlow) && w.Real(H.CoreFlowPerSqFt, &coreFlow) &&
                w.Real(H.SysFanFlowDenom, &denominator) && denominator > 0) {
                // The zone's share of the system flow. With 1.0 per area on 500 of perimeter, 0.5
                // on 1000 of core and a denominator of 4000, u is 1000 / 4000 = 0.25, so a 10-ton
                // system gives this zone 30000 Btu/h.
                const float u = (perimFlow * call.perimArea + coreFlow * call.coreArea) / denominator;
                // A share outside 0 to 1 is not clamped; all capacities and assigned flows of the
                // zone are then left out.
                if (u >= 0 && u <= 1) {
                    if (!DataStatusIsOne(H.DesCoolCapacity, w.El(H.DesCoolCapacity)) && w.Real(H.DesCoolCapacity, &v) &&
                        v >= 0)
                        w.Real("COOLING-CAPACITY", v * u * 12000.0f);
                    if (w.Real(H.DesCoolSHCapacity, &v) && v > 0) w.Real("COOL-SH-CAP", v * u * 12000.0f);
                    // Uses the same conversion and sign as the SYSTEM command, so the zone values
                    // stay comparable with the system's.
                    if (!DataStatusIsOne(H.DesHeatCapacity, w.El(H.DesHeatCapacity)) && w.Real(H.DesHeatCapacity, &v))
                        w.Real("HEATING-CAPACITY", HeatingCapacity(v, Iv(H.HeatSource, w.El(H.HeatSource))) * u);
                    if (w.Real(H.SysFanFlow, &v) && v > 10) w.Real("ASSIGNED-FLOW", v * u);
                    if (w.Real(H.SysHFanFlow, &v) && v > 10) w.Real("HASSIGNED-FLOW", v * u);
                }
            }
        }
        float minAllowed = 0;
        w.Real(H.MinAllowedAirflow, &minAllowed);
        // The larger of the system's and the zone's minimum holds. An unread or negative system
        // value counts as 0, and if neither is above 0 the keyword is left out.
        const float flowArea = std::max(minAllowed > 0 ? minAllowed : 0.0f, z ? z->m_minAllowedFlow : 0.0f);
        if (flowArea > 0) w.Real("FLOW/AREA", flowArea);
        // Guards the divisions by the total area below, and skips minimum flow and terminal type
        // for a zone without area.
        if (call.perimArea > 0 || call.coreArea > 0) {
            float coreMin = 0, perimMin = 0;
            const bool coreRead = w.Real(H.CoreVAVMinFlow, &coreMin);
            const bool perimRead = w.Real(H.PerimVAVMinFlow, &perimMin);
            const bool read = coreRead || perimRead;
            // An area-weighted mean of percentages turned into a fraction: 20 on 1000 of core and
            // 40 on 500 of perimeter give 40000 / 150000, about 0.27. A minimum that cannot be
            // read counts as 0.
            float ratio = (coreMin * call.coreArea + perimMin * call.perimArea) / (area * 100.0f);
            if (z) {
                // The zone's own minimums are weighted in the same way, and the larger result is
                // kept, so a zone can raise the system's ratio but not lower it.
                const float own = (call.perimArea * z->m_perimMinFlow + call.coreArea * z->m_coreMinFlow) / (area * 100.0f);
                ratio = std::max(ratio, own);
            }
            // Without a minimum flow of the wizard the system's own ratio holds
            // (a zone ratio of 0 would override it).
            if (read || ratio > 0) w.Real("MIN-FLOW-RATIO", ratio);
            int terminal = 0;
            // A zone with both areas takes the perimeter terminal type; the core type applies when
            // there is practically no perimeter.
            const int terminalId = call.perimArea > 0.01f ? H.PerimZoneTermType : H.CoreZoneTermType;
            if (w.Int(terminalId, &terminal)) {
                w.Symbol("TERMINAL-TYPE", Lookup(kTerminalType, terminal));
                // The fan schedule belongs to code 4, the parallel unit, and an empty name writes
                // nothing.
                if (terminal == 4) w.Quoted("ZONE-FAN-T-SCH", call.zoneFanTempSchedule);
            }
        }
        w.Code("THERMOSTAT-TYPE", H.VetraThermostatType, kThermostatType);
    }
    // 6. Outside air per person.
    if (call.oaPerPerson > 0 && call.typeNumber != 7) w.Real("OA-FLOW/PER", call.oaPerPerson, true);
    if (conditioned) {
        // 7. Baseboards.
        if (call.perimArea > 0) {
            int rating = 0;
            if (w.Int(H.ZoneBBDRating, &rating) && rating > 0 && w.Real(H.ZoneBBDRatingBPSF, &v)) {
                // The rating is per area of perimeter, so 50 on 400 writes 20000.
                w.Real("BASEBOARD-RATING", v * call.perimArea);
                baseboard = true;
            }
            // Either the rating or the control marks the zone as having baseboards, which step 8
            // needs to give it a heating schedule.
            baseboard |= w.Code("BASEBOARD-CTRL", H.ZoneBBDControl, kBaseboardCtrl);
        }
        // 8. Thermostat schedules and exhaust.
        if (z) {
            // Picks a schedule name in order of precedence: the zone's own library schedule, then
            // the system's, then the zone's operating schedule. When all are missing the result is
            // empty and no keyword is written.
            auto schedule = [&](bool cooling) {
                const std::string& own = cooling ? z->m_coolTempSchLib : z->m_heatTempSchLib;
                if (!own.empty()) return own;
                const std::string& system = cooling ? record.m_coolScheduleName : record.m_heatScheduleName;
                if (!system.empty()) return system;
                const auto& operating = z->m_operating[cooling ? kZoneCoolThermostat : kZoneHeatThermostat];
                return operating ? operating->m_name : std::string();
            };
            if (record.m_coolSource > 0) w.Quoted("COOL-TEMP-SCH", schedule(true));
            // Baseboards heat the zone even if the system has no heat source, so they too call for
            // a heating schedule.
            if (record.m_heatSource > 0 || baseboard) w.Quoted("HEAT-TEMP-SCH", schedule(false));
            if (z->m_exhaustFans > 0 && z->m_exhaustFlow > 0) {
                if (z->m_exhaustStatic > 0) w.Real("EXHAUST-STATIC", z->m_exhaustStatic);
                // The exhaust of the whole space record is shared by floor area: a zone of 250 in
                // a record of 1000 with a flow of 400 gets 100. The test on the floor area
                // prevents a division by zero.
                if (z->m_floorArea > 0) w.Real("EXHAUST-FLOW", area * z->m_exhaustFlow / z->m_floorArea);
                if (z->m_exhaustEfficiency > 0) w.Real("EXHAUST-EFF", z->m_exhaustEfficiency);
            }
        }
    }
    // 9.
    // Only a record that is written may be named.
    if (call.complianceDHW && plant.engineVersion == 0 && plant.resComplianceWritten)
        w.Quoted("C-COMPLIANCE-DHW", plant.resComplianceName);
    WriteCommandEnd(f);
}

}  // namespace bricolar
