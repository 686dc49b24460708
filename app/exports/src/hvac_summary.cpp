/*
 * Builds the HVAC summary CSV of a finished run from two sources: the building model gives
 * component names, types and links, and the engine's result file gives capacities, flows and
 * powers. Each kind of component has a record class whose Read fills one record and answers false
 * to leave the component out of its list. The lists are filled before anything is written, because
 * the building totals are summed from them yet stand first in the file. After the totals comes one
 * section per non-empty list, with a heading and numbered rows. Messages about failed result
 * queries go to the run log through the shared read context.
 */
#include "exports/hvac_summary.h"

#include "cindrel/cindrel.h"
#include "exports/model_access.h"
#include "exports/post_run_csv.h"
#include "platform/numbers.h"
#include "shell/type_strings.h"

#include <algorithm>
#include <cmath>

namespace exports {

namespace {

// The zone batches in CHVACSystemSummary::Read are sized to stay within this limit, so raising the
// ids per zone there means lowering the zones per call.
constexpr int kMaxValues = 12;       // air-side queries
// The longest water-side question is the pump's, with seven values.
constexpr int kMaxWaterValues = 10;  // water-side records

// The values come back in the order of the asks, so the order of ids decides which field each
// value lands in. The second name is used for the zone in system queries and for the component
// itself in tower and pump queries.
std::vector<ResultAsk> Asks(const std::vector<int>& ids, const std::string& name, const std::string& second = "") {
    std::vector<ResultAsk> asks;
    for (int id : ids) asks.push_back({id, name, second});
    return asks;
}

// The format must hold exactly one %d, which takes the count the result query returned.
void Message(HVACReadContext& ctx, const char* format, int count) {
    AppendRunMessage(ctx.logFlag, ctx.log, platform::FormatC(format, count));
}

// The value or 0 when the file lacks it.
float Value(const std::vector<float>& v, std::size_t i) {
    // Covers both a list that is too short and an entry that holds the missing marker, so the
    // marker never reaches a sum or a cell.
    return i < v.size() && v[i] != kMissingValue ? v[i] : 0.0f;
}

// Used where values are added up over zones: a missing entry is skipped there.
bool Present(const std::vector<float>& v, std::size_t i) { return i < v.size() && v[i] != kMissingValue; }

// A missing link does not drop the component; the placeholder is printed in its row instead.
std::string AssignedText(int command, int reference, const char* keyword) {
    std::string text;
    if (!KeywordText(command, reference, keyword, text) || text.empty()) return "(assignment missing)";
    return text;
}

// Name and TYPE text, the two things every record but the pump's needs.
bool NameAndType(int command, int reference, std::string& name, std::string& typeText) {
    // Results are looked up by component name, so a component without one cannot be queried and is
    // left out.
    name = ComponentName(command, reference);
    if (name.empty()) return false;
    return KeywordText(command, reference, "TYPE", typeText) && !typeText.empty();
}

// For these types the capacities and the supply fan's flow and power are summed from per-zone
// results; for the others they are read at system level.
bool IsZonalType(long type) {
    return type == 6 || type == 7 || type == 9 || type == 11 || type == 15 || type == 22;
}

// The ids must come in the order delta-T, static pressure, total efficiency, mechanical
// efficiency, flow, power. When the count does not match, the fan stays at zeros without a
// message, and the system is still listed.
void ReadFan(HVACReadContext& ctx, const std::string& name, const std::vector<int>& ids, bool zonal, HVACFan& fan) {
    fan = HVACFan{};
    std::vector<int> asked = ids;
    // Drops the flow and power ids. Their fields stay 0 here, and the caller adds the zones'
    // values to them afterwards.
    if (zonal) asked.resize(4);
    std::vector<float> v;
    if (ctx.source.Multiple(1, Asks(asked, name), kMaxValues, v) != static_cast<int>(asked.size())) return;
    fan.deltaT = Value(v, 0);
    fan.staticPressure = Value(v, 1);
    fan.totalEff = Value(v, 2);
    fan.mechEff = Value(v, 3);
    if (!zonal) {
        fan.flow = Value(v, 4);
        fan.power = Value(v, 5);
    }
}

// These six cells must keep the order of the last six headings in CHVACSystemSummary::WriteHeader,
// from fan capacity to mechanical efficiency.
void FanCells(CsvLine& line, const HVACFan& f) {
    line.Number("%.0f", f.flow).Number("%.3f", f.power).Number("%.2f", f.deltaT).Number("%.1f", f.staticPressure)
        .Number("%.2f", f.totalEff).Number("%.2f", f.mechEff);
}

// A water-side heading: three lines (title and first-line headings; second-line
// headings; "#", texts and units) or two (title and first-line headings; "#",
// texts and units). Each number column has its headings top to bottom.
void WaterHeader(CsvOutput& out, const char* title, const char* c, const char* e, const char* g,
                 const std::vector<std::vector<const char*>>& columns, int lines) {
    // The title and seven empty cells span the eight leading cells that WaterRow fills, so the
    // first number column is the ninth on heading and data lines alike.
    CsvLine l1, l2, l3;
    l1.Text(title).Empty(7);
    if (lines == 3) l2.Empty(8);
    // The line with "#" and the units is the third or the second, depending on the layout. With
    // two lines l3 is neither filled nor written.
    CsvLine& last = lines == 3 ? l3 : l2;
    last.Empty().Text("#").Text(c).Empty();
    // An empty text heading still takes a cell, or the columns after it would shift left. The pump
    // section relies on this for its last text column.
    if (e[0] != '\0')
        last.Text(e);
    else
        last.Empty();
    last.Empty();
    if (g[0] != '\0')
        last.Text(g);
    else
        last.Empty();
    last.Empty();
    for (const auto& col : columns) {
        // Null and empty headings both become an empty cell, which lets a column leave its upper
        // lines blank.
        auto cell = [](CsvLine& l, const char* t) {
            if (t == nullptr || t[0] == '\0')
                l.Empty();
            else
                l.Text(t);
        };
        cell(l1, col[0]);
        // A column needs as many entries as there are heading lines: col[2] is read in the
        // three-line layout and does not have to exist in the two-line one.
        if (lines == 3) {
            cell(l2, col[1]);
            cell(l3, col[2]);
        } else {
            cell(l2, col[1]);
        }
    }
    out.Write(l1);
    out.Write(l2);
    if (lines == 3) out.Write(l3);
}

// One water-side record's question: the values go to outs in order; a count
// other than the number asked adds the record's message and answers false.
bool AskRecord(HVACReadContext& ctx, const std::vector<int>& ids, const std::string& name,
               const std::string& second, const char* message, std::initializer_list<float*> outs) {
    std::vector<float> v;
    const int got = ctx.source.Multiple(1, Asks(ids, name, second), kMaxWaterValues, v);
    // The outputs are left untouched on a mismatch. The Read methods that call this then answer
    // false, so the record and its unset fields are discarded.
    if (got != static_cast<int>(ids.size())) {
        Message(ctx, message, got);
        return false;
    }
    // Outputs and ids are paired by position: the third id fills the third pointer. A missing
    // value within a complete answer becomes 0.
    std::size_t i = 0;
    for (float* out : outs) *out = Value(v, i++);
    return true;
}

// Fills exactly eight cells, the same number WaterHeader puts before its number columns. A change
// to one needs the same change to the other.
CsvLine WaterRow(int row, const std::string& name, const std::string& e, const std::string& g) {
    CsvLine line;
    line.Empty().Number("%.0f", row).Text(name).Empty().Text(e).Empty().Text(g).Empty();
    return line;
}

}  // namespace

// ---- Systems ---------------------------------------------------------------------

bool CHVACSystemSummary::Read(HVACReadContext& ctx, int reference) {
    // Any false answer from here on leaves the system out of the list, and so out of the building
    // totals too.
    if (!NameAndType(kSystemCommand, reference, name, typeText)) return false;
    if (!KeywordInteger(kSystemCommand, reference, "TYPE", type) || type <= 0) return false;
    zonal = IsZonalType(type);

    std::vector<int> general = {2201003, 2201009, 2201010, 2201011, 2201005, 2201006, 2201008};
    // Keeps the first five ids and drops the two system capacities, which a zonal system gets from
    // its zones further down.
    if (zonal) general.resize(5);
    std::vector<float> v;
    const int got = ctx.source.Multiple(1, Asks(general, name), kMaxValues, v);
    // The count must match in full, since the values are assigned by position below.
    if (got != static_cast<int>(general.size())) {
        Message(ctx, "Error retrieving General HVAC System results for HVAC Summary CSV file (returned %d).", got);
        return false;
    }
    floorArea = Value(v, 0);
    coolEIR = Value(v, 1);
    heatEIR = Value(v, 2);
    // The factor 1000 brings the value to the Btu/h of the heading: a stored 120.5 is printed as
    // 120500. The sign is removed later, after the zones are added.
    suppHeat = Value(v, 3) * 1000.0f;
    oaRatio = Value(v, 4);
    // Zonal systems start from 0 because the zone loop adds to these two fields.
    coolCap = zonal ? 0.0f : Value(v, 5) * 1000.0f;
    heatCap = zonal ? 0.0f : Value(v, 6) * 1000.0f;
    zoneReheat = 0;
    baseboard = 0;

    // This has to run before the zone loop: ReadFan clears the fan first, which would wipe out the
    // zones' flow and power. The return and hot deck fans are read at system level for zonal
    // systems as well.
    ReadFan(ctx, name, {2201015, 2201016, 2201017, 2201018, 2201012, 2201014}, zonal, supply);
    ReadFan(ctx, name, {2201026, 2201027, 2201028, 2201029, 2201023, 2201025}, false, ret);
    ReadFan(ctx, name, {2201037, 2201038, 2201039, 2201040, 2201034, 2201036}, false, hotDeck);

    std::vector<std::string> zones;
    // Zones are asked for by name, so an unnamed one is left out.
    for (int z : ChildrenOf(kSystemCommand, reference, kZoneCommand)) {
        const std::string zn = ComponentName(kZoneCommand, z);
        if (!zn.empty()) zones.push_back(zn);
    }
    // The order here fixes the offsets b + 0 to b + 4 used below. The first id counts as heating
    // capacity for a zonal system but as zone reheat for the others.
    const std::vector<int> perZone = zonal ? std::vector<int>{2201053, 2201050, 2201045, 2201047, 2201063}
                                           : std::vector<int>{2201053, 2201063};
    // Chosen to fit kMaxValues: 2 zones with 5 ids make 10 values, and 6 zones with 2 ids make 12.
    const std::size_t perCall = zonal ? 2 : 6;
    // A system with 8 zones that is not zonal is asked in two calls, zones 0 to 5 and then 6 and
    // 7. Without zones the loop does not run and the sums stay as they are.
    for (std::size_t first = 0; first < zones.size(); first += perCall) {
        std::vector<ResultAsk> asks;
        const std::size_t last = std::min(zones.size(), first + perCall);
        for (std::size_t z = first; z < last; ++z)
            for (int id : perZone) asks.push_back({id, name, zones[z]});
        std::vector<float> zv;
        ctx.source.Multiple(1, asks, kMaxValues, zv);  // the count is not checked: missing values add nothing
        for (std::size_t z = 0; z < last - first; ++z) {
            // Start of this zone's block in the answer. For the second zone of a zonal batch b is
            // 5, so its values are 5 to 9.
            const std::size_t b = z * perZone.size();
            if (zonal) {
                if (Present(zv, b + 0)) heatCap += zv[b + 0] * 1000.0f;
                if (Present(zv, b + 1)) coolCap += zv[b + 1] * 1000.0f;
                if (Present(zv, b + 2)) supply.flow += zv[b + 2];
                if (Present(zv, b + 3)) supply.power += zv[b + 3];
                if (Present(zv, b + 4)) baseboard += zv[b + 4] * 1000.0f;
            } else {
                if (Present(zv, b + 0)) zoneReheat += zv[b + 0] * 1000.0f;
                if (Present(zv, b + 1)) baseboard += zv[b + 1] * 1000.0f;
            }
        }
    }

    // Decided after the zone loop because a zonal supply fan gets its flow and power there. The
    // flag controls both the extra fan rows and the fan totals.
    for (HVACFan* f : {&supply, &ret, &hotDeck}) f->present = f->flow > 0.0f || f->power > 0.0f;
    // Heating values may carry a minus sign. The magnitude is taken once the signed zone values
    // are added, and before the capacity is passed on to the furnace, heat pump or other field.
    heatCap = std::fabs(heatCap);
    suppHeat = std::fabs(suppHeat);
    zoneReheat = std::fabs(zoneReheat);
    baseboard = std::fabs(baseboard);

    // Cooling counts as DX only when the system has an electric input ratio of its own. Otherwise
    // its capacity is shown in the row but stays out of the DX total.
    dxCool = coolEIR > 0.0f ? coolCap : 0.0f;
    hpSupp = suppHeat;
    furnace = heatPump = otherHeat = 0;
    long source = 0;
    // The zone heat source is consulted only when the system's own is missing or not positive.
    bool have = KeywordInteger(kSystemCommand, reference, "HEAT-SOURCE", source) && source > 0;
    if (!have) have = KeywordInteger(kSystemCommand, reference, "ZONE-HEAT-SOURCE", source) && source > 0;
    if (have) {
        // The whole heating capacity goes to a single field, so the building totals count it once.
        // With any other source code it appears in the system's row but in none of the heating
        // totals.
        if (source == 2)
            furnace = heatCap;
        else if (source == 4)
            heatPump = heatCap;
        else if (source == 1 || source == 5 || source == 9)
            otherHeat = heatCap;
    }
    return true;
}

// The three heading lines each have 22 cells, matching the 16 cells up to the fan type and the six
// from FanCells.
void CHVACSystemSummary::WriteHeader(CsvOutput& out) {
    out.Write(CsvLine().Text("Air-Side System Summaries (SV-A):").Empty(5).Text("Floor").Text("Cooling").Text("Cooling")
                  .Text("Heating").Text("Heating").Text("Heat Pump").Text("Baseboard").Text("Zone").Text("Outside")
                  .Text("Fan Information:").Empty(3).Text("Static").Text("Total").Text("Mechanical"));
    out.Write(CsvLine().Empty(6).Text("Area").Text("Capacity").Text("EIR").Text("Capacity").Text("EIR")
                  .Text("Supp Heat").Text("Heating").Text("Reheat").Text("Air").Text("Fan").Text("Capacity")
                  .Text("Power").Text("Delta-T").Text("Pressure").Text("Efficiency").Text("Efficiency"));
    // The degree literal is split before the F because F is a hex digit and would be taken into
    // the escape. The escapes are single bytes, not UTF-8 sequences.
    out.Write(CsvLine().Empty().Bare("#").Text("System Name").Empty().Text("Type").Empty().Text("(ft\xB2)")
                  .Text("(Btu/h)").Text("(Btu/Btu)").Text("(Btu/h)").Text("(Btu/Btu)").Text("(Btu/h)").Text("(Btu/h)")
                  .Text("(Btu/h)").Text("Ratio").Text("Type").Text("(CFM)").Text("(kW)").Text("(\xB0" "F)")
                  .Text("(in. water)").Text("(frac)").Text("(frac)"));
}

// One system takes up to three lines. Only the first carries the row number, and the supply fan is
// printed there even when its values are 0.
void CHVACSystemSummary::WriteRow(CsvOutput& out, int row) const {
    CsvLine line;
    line.Empty().Number("%.0f", row).Text(name).Empty().Text(typeText).Empty().Number("%.0f", floorArea)
        .Number("%.0f", coolCap).Number("%.3f", coolEIR).Number("%.0f", heatCap).Number("%.3f", heatEIR)
        .Number("%.0f", suppHeat).Number("%.0f", baseboard).Number("%.0f", zoneReheat).Number("%.3f", oaRatio)
        .Text("Supply");
    FanCells(line, supply);
    out.Write(line);
    // Fifteen empty cells put the fan type under "Supply", which is the 16th cell of the main
    // line.
    if (ret.present) {
        CsvLine r;
        r.Empty(15).Text("Return");
        FanCells(r, ret);
        out.Write(r);
    }
    if (hotDeck.present) {
        CsvLine h;
        h.Empty(15).Text("Hot Deck");
        FanCells(h, hotDeck);
        out.Write(h);
    }
}

// ---- Circulation loops ---------------------------------------------------------------

bool CHVACLoopSummary::Read(HVACReadContext& ctx, int reference) {
    // Subtype problems below only change the text shown for the primary loop; a missing name or
    // type, or a failed result query, drops the loop.
    if (!NameAndType(kLoopCommand, reference, name, typeText)) return false;
    long subtype = 0;
    if (!KeywordInteger(kLoopCommand, reference, "SUBTYPE", subtype) || subtype < 1)
        primaryText = "(subtype undefined)";
    else if (subtype == 1)
        primaryText = "---";
    else if (subtype == 2)
        primaryText = AssignedText(kLoopCommand, reference, "PRIMARY-LOOP");
    else
        primaryText = "(invalid subtype)";
    // A loop without a readable TYPE is kept and uses the ordinary record numbers.
    if (!KeywordInteger(kLoopCommand, reference, "TYPE", type)) type = 0;
    // Type 7 loops have their values in a different block with the same layout: flow, for example,
    // is 2320003 instead of 2317003.
    const int base = type == 7 ? 2320000 : 2317000;
    if (!AskRecord(ctx, {base + 1, base + 2, base + 3, base + 4, base + 9, base + 10}, name, "",
                   "Error retrieving Circulation Loop results for HVAC Summary CSV file (returned %d).",
                   {&heatCap, &coolCap, &flow, &head, &volume, &fluidCp}))
        return false;
    // The magnitude is printed for heating; cooling keeps the sign it was stored with.
    heatCap = std::fabs(heatCap);
    return true;
}

void CHVACLoopSummary::WriteHeader(CsvOutput& out) {
    // Three entries per column because of the three-line layout; the degree sign and the F are
    // split for the same reason as in the air-side heading.
    WaterHeader(out, "Circulation Loop(s) (PS-H):", "Loop Name", "Type", "Attached to Primary Loop",
                {{"Heating", "Capacity", "(Btu/h)"},
                 {"Cooling", "Capacity", "(Btu/h)"},
                 {"Loop", "Flow", "(gal/min)"},
                 {"Total", "Head", "(ft)"},
                 {"Loop", "Volume", "(gal)"},
                 {"Fluid Heat", "Capacity", "(Btu/lb-\xB0" "F)"}},
                3);
}

void CHVACLoopSummary::WriteRow(CsvOutput& out, int row) const {
    CsvLine line = WaterRow(row, name, typeText, primaryText);
    line.Number("%.0f", heatCap).Number("%.0f", coolCap).Number("%.1f", flow).Number("%.1f", head)
        .Number("%.1f", volume).Number("%.2f", fluidCp);
    out.Write(line);
}

// ---- Chillers ----------------------------------------------------------------------

bool CHVACChillerSummary::Read(HVACReadContext& ctx, int reference) {
    if (!NameAndType(kChillerCommand, reference, name, typeText)) return false;
    // An unassigned loop puts the placeholder in the row and does not stop the read.
    loopText = AssignedText(kChillerCommand, reference, "CHW-LOOP");
    if (!KeywordInteger(kChillerCommand, reference, "TYPE", type)) type = 0;
    // Types 6 to 9 are read from their own record block. The last id ends in 7 there and in 6 for
    // the others, so the lists cannot be formed by shifting a base number.
    const bool absorption = type >= 6 && type <= 9;
    const std::vector<int> ids = absorption ? std::vector<int>{2319003, 2319004, 2319005, 2319007}
                                            : std::vector<int>{2318003, 2318004, 2318005, 2318006};
    std::vector<float> v;
    int got = ctx.source.Multiple(1, Asks(ids, name), kMaxWaterValues, v);
    if (got == 4) {
        capacity = Value(v, 0);
        flow = Value(v, 1);
        eir = Value(v, 2);
        aux = Value(v, 3);
        return true;
    }
    // A chiller whose record carries no electric input ratio (the
    // refrigerant-cooled one) is still listed, with an EIR of 0.
    if (!absorption) {
        // A separate list and count are used, so the message below still reports what the first,
        // four-value question returned.
        std::vector<float> w;
        // The question leaves out 2318005, the ratio, so the auxiliary power moves up from index 3
        // to index 2.
        if (ctx.source.Multiple(1, Asks({2318003, 2318004, 2318006}, name), kMaxWaterValues, w) == 3) {
            capacity = Value(w, 0);
            flow = Value(w, 1);
            eir = 0.0f;
            aux = Value(w, 2);
            return true;
        }
    }
    Message(ctx, "Error retrieving Chiller results for HVAC Summary CSV file (returned %d).", got);
    return false;
}

void CHVACChillerSummary::WriteHeader(CsvOutput& out) {
    WaterHeader(out, "Chiller(s) (PS-H):", "Chiller Name", "Type", "CHW Loop",
                {{"Capacity", "(Btu/h)"}, {"Flow", "(gal/min)"}, {"EIR", "(frac)"}, {"Auxiliary", "(kW)"}}, 2);
}

void CHVACChillerSummary::WriteRow(CsvOutput& out, int row) const {
    CsvLine line = WaterRow(row, name, typeText, loopText);
    line.Number("%.0f", capacity).Number("%.1f", flow).Number("%.3f", eir).Number("%.3f", aux);
    out.Write(line);
}

// ---- Boilers -----------------------------------------------------------------------

bool CHVACBoilerSummary::Read(HVACReadContext& ctx, int reference) {
    if (!NameAndType(kBoilerCommand, reference, name, typeText)) return false;
    loopText = AssignedText(kBoilerCommand, reference, "HW-LOOP");
    // The five ids match the five outputs one for one; both lists have to be changed together.
    if (!AskRecord(ctx, {2315003, 2315004, 2315005, 2315006, 2315007}, name, "",
                   "Error retrieving Boiler results for HVAC Summary CSV file (returned %d).",
                   {&capacity, &flow, &eir, &hir, &aux}))
        return false;
    // Shown and totalled as a magnitude, like the heating capacities of systems and loops.
    capacity = std::fabs(capacity);
    return true;
}

void CHVACBoilerSummary::WriteHeader(CsvOutput& out) {
    WaterHeader(out, "Boiler(s) (PS-H):", "Boiler Name", "Type", "HW Loop",
                {{"Capacity", "(Btu/h)"}, {"Flow", "(gal/min)"}, {"EIR", "(frac)"}, {"HIR", "(frac)"},
                 {"Auxiliary", "(kW)"}},
                2);
}

void CHVACBoilerSummary::WriteRow(CsvOutput& out, int row) const {
    CsvLine line = WaterRow(row, name, typeText, loopText);
    line.Number("%.0f", capacity).Number("%.1f", flow).Number("%.3f", eir).Number("%.3f", hir).Number("%.3f", aux);
    out.Write(line);
}

// ---- Heat rejection ------------------------------------------------------------------

bool CHVACTowerSummary::Read(HVACReadContext& ctx, int reference) {
    if (!NameAndType(kHeatRejectionCommand, reference, name, typeText)) return false;
    loopText = AssignedText(kHeatRejectionCommand, reference, "CW-LOOP");
    // The component's name goes in the second name field; the first carries it
    // too, as the result list keys these records by their block title.
    return AskRecord(ctx, {2401021, 2401022, 2401023, 2401024, 2401025, 2401026}, name, name,
                     "Error retrieving Cooling Tower results for HVAC Summary CSV file (returned %d).",
                     {&capacity, &flow, &cells, &fanPerCell, &sprayPerCell, &aux});
}

void CHVACTowerSummary::WriteHeader(CsvOutput& out) {
    // Blank upper entries keep short headings at the bottom, next to their units.
    WaterHeader(out, "Cooling Tower(s) (PV-A):", "Cooling Tower Name", "Type", "CW Loop",
                {{"", "Capacity", "(Btu/h)"},
                 {"", "Flow", "(gal/min)"},
                 {"", "Number", "of Cells"},
                 {"Fan Power", "per Cell", "(kW)"},
                 {"Spray Power", "per Cell", "(kW)"},
                 {"", "Auxiliary", "(kW)"}},
                3);
}

void CHVACTowerSummary::WriteRow(CsvOutput& out, int row) const {
    CsvLine line = WaterRow(row, name, typeText, loopText);
    line.Number("%.0f", capacity).Number("%.1f", flow).Number("%.0f", cells).Number("%.3f", fanPerCell)
        .Number("%.3f", sprayPerCell).Number("%.3f", aux);
    out.Write(line);
}

// ---- Pumps -------------------------------------------------------------------------

namespace {

// The result is an index into the pump totals, with its label in CHVACBuildingTotals::Write: type
// 1 goes to 0, "Chilled Water Loops", and type 2 to 12, "2-Pipe Loops". The answer -1 keeps the
// pump out of the totals.
int LoopCategory(long loopType) {
    switch (loopType) {
    case 1: return 0;
    case 2: return 12;
    case 4: return 2;
    case 7: return 11;
    case 8: return 9;
    case 9: return 6;
    default: return -1;
    }
}

// Tells which of the chiller's circuits the pump serves. The order matters if one pump is named
// twice: as both CHW-PUMP and CW-PUMP it gets category 1, and its power is counted once.
int ChillerCategory(int chiller, int pump) {
    struct Link {
        const char* keyword;
        int category;
    };
    static const Link kLinks[4] = {{"CHW-PUMP", 1}, {"CW-PUMP", 8}, {"HW-PUMP", 4}, {"HTREC-PUMP", 5}};
    for (const Link& l : kLinks) {
        long symbol = 0;
        if (KeywordSymbol(kChillerCommand, chiller, l.keyword, symbol) &&
            VetraExpGetRefFromComAndSym(kPumpCommand, static_cast<int>(symbol)) == pump)
            return l.category;
    }
    return -1;
}

// A pump is a component of its own in the input language: the loop or the
// equipment it serves names it in one of its pump keywords instead of holding
// it as a child. The first component whose pump keyword names this pump (in
// the order below) stands for its parent; 0 when none does.
int AttachingComponent(int pump) {
    // Each entry pairs a command with a pump keyword. Chillers appear four times because they can
    // name a different pump for each circuit.
    struct Link {
        int command;
        const char* keyword;
    };
    static const Link kLinks[] = {
        {kLoopCommand, "LOOP-PUMP"},       {kChillerCommand, "CHW-PUMP"}, {kChillerCommand, "CW-PUMP"},
        {kChillerCommand, "HW-PUMP"},      {kChillerCommand, "HTREC-PUMP"}, {kBoilerCommand, "HW-PUMP"},
        {kDWHeaterCommand, "DHW-PUMP"},    {kHeatRejectionCommand, "CW-PUMP"}, {72, "HX-PUMP"},
        {kGroundLoopHxCommand, "HX-PUMP"}, {80, "LIQUID-PUMP"}};
    for (const Link& l : kLinks) {
        for (int ref : ComponentsOf(l.command)) {
            long symbol = 0;
            // The keyword holds a symbol, which has to be turned into a pump reference before it
            // can be compared.
            if (KeywordSymbol(l.command, ref, l.keyword, symbol) &&
                VetraExpGetRefFromComAndSym(kPumpCommand, static_cast<int>(symbol)) == pump)
                return ref;
        }
    }
    return 0;
}

}  // namespace

bool CHVACPumpSummary::Read(HVACReadContext& ctx, int reference) {
    // NameAndType is not used because the pump's second text column shows what it is attached to,
    // not a TYPE.
    name = ComponentName(kPumpCommand, reference);
    if (name.empty()) return false;
    // Stays -1 unless a case below sets it. Such a pump is still listed with its values, but
    // Compute passes over it.
    category = -1;
    // A parent recorded by the model takes precedence; the search through pump keywords is the
    // fallback.
    int parent = VetraExpGetParentReference(reference);
    if (parent <= 0) parent = AttachingComponent(reference);
    if (parent <= 0) {
        attachedTo = "(not assigned)";
        parentName = "n/a";
    } else {
        const int command = VetraExpGetCommandFromReference(parent);
        const char* typeString = command > 0 ? shell::GetComponentTypeString(command) : nullptr;
        // A parent whose command cannot be found still gives a row, marked as an invalid
        // assignment.
        if (command <= 0) {
            attachedTo = "(invalid assignment)";
            parentName = "n/a";
        } else {
            attachedTo = typeString != nullptr ? typeString : "";
            parentName = ComponentName(command, parent);
        }
        long loopType = 0;
        // Boilers, water heaters, heat rejection and ground loop exchangers have one category
        // each. Loops and chillers need a closer look, at the loop's type or at the keyword that
        // names the pump.
        switch (command) {
        case kLoopCommand:
            if (KeywordInteger(kLoopCommand, parent, "TYPE", loopType)) category = LoopCategory(loopType);
            break;
        case kChillerCommand: category = ChillerCategory(parent, reference); break;
        case kBoilerCommand: category = 3; break;
        case kDWHeaterCommand: category = 10; break;
        case kHeatRejectionCommand: category = 7; break;
        case kGroundLoopHxCommand: category = 13; break;
        default: break;
        }
    }
    // The query comes last, so a pump with an incomplete answer is dropped whatever its
    // attachment.
    return AskRecord(ctx, {2401001, 2401002, 2401003, 2401004, 2401005, 2401006, 2401007}, name, name,
                     "Error retrieving Pump results for HVAC Summary CSV file (returned %d).",
                     {&count, &flow, &head, &headSetpoint, &power, &mechEff, &motorEff});
}

void CHVACPumpSummary::WriteHeader(CsvOutput& out) {
    // The empty third text leaves the column with the parent's name without a heading.
    WaterHeader(out, "Pump(s) (PV-A):", "Pump Name", "Attached To", "",
                {{"", "Number", "of Pumps"},
                 {"", "Flow", "(gal/min)"},
                 {"", "Head", "(ft)"},
                 {"Head", "Setpoint", "(ft)"},
                 {"", "Power", "(kW)"},
                 {"Mechanical", "Efficiency", "(frac)"},
                 {"Motor", "Efficiency", "(frac)"}},
                3);
}

void CHVACPumpSummary::WriteRow(CsvOutput& out, int row) const {
    CsvLine line = WaterRow(row, name, attachedTo, parentName);
    line.Number("%.0f", count).Number("%.1f", flow).Number("%.1f", head).Number("%.1f", headSetpoint)
        .Number("%.3f", power).Number("%.3f", mechEff).Number("%.3f", motorEff);
    out.Write(line);
}

// ---- Building totals --------------------------------------------------------------------

void CHVACBuildingTotals::Reset() { *this = CHVACBuildingTotals(); }

namespace {

// Adds up one value per meter and scales it by a million to Btu/h: 1.2 becomes 1200000. With
// positive set, each meter's magnitude is taken before adding, so meters of opposite sign do not
// cancel. Unnamed meters, failed queries and zeros add nothing.
double MeterPeak(ResultSource& source, int command, int resultId, bool positive) {
    double sum = 0.0;
    for (int ref : ComponentsOf(command)) {
        const std::string name = ComponentName(command, ref);
        if (name.empty()) continue;
        std::vector<float> v;
        if (source.Single(resultId, name, "", 1, v) != 1 || v.empty() || v[0] == 0.0f) continue;
        sum += (positive ? std::fabs(v[0]) : v[0]) * 1000000.0;
    }
    return sum;
}

}  // namespace

// Adds to the fields without clearing them, so the totals must be reset first; a second call on
// the same object would count everything twice.
void CHVACBuildingTotals::Compute(const HVACSummaryLists& lists, ResultSource& source) {
    for (const auto& s : lists.systems) {
        // The heating capacity enters through the furnace, heat pump and other fields that Read
        // has set, not through heatCap itself.
        dx += s->dxCool;
        furnaces += s->furnace;
        heatPumps += s->heatPump;
        hpSupp += s->hpSupp;
        baseboards += s->baseboard;
        zoneReheat += s->zoneReheat;
        airOther += s->otherHeat;
        if (s->supply.present) {
            supplyPower += s->supply.power;
            supplyFlow += s->supply.flow;
        }
        if (s->ret.present) {
            returnPower += s->ret.power;
            returnFlow += s->ret.flow;
        }
        if (s->hotDeck.present) {
            hotDeckPower += s->hotDeck.power;
            hotDeckFlow += s->hotDeck.flow;
        }
    }
    for (const auto& c : lists.chillers) chillers += c->capacity;
    for (const auto& t : lists.towers) towers += t->capacity;
    for (const auto& b : lists.boilers) boilers += b->capacity;
    for (const auto& p : lists.pumps) {
        // The category indexes the two pump arrays, so values outside 0 to 13 must be skipped
        // before that.
        if (p->category < 0 || p->category > 13) continue;
        pumpPower[static_cast<std::size_t>(p->category)] += p->power;
        pumpFlow[static_cast<std::size_t>(p->category)] += p->flow;
    }
    // Purchased energy is not in the lists and is queried from the meters here, which is why
    // Compute needs the result source as well.
    purchasedChw += MeterPeak(source, kChwMeterCommand, 2312025, false);
    purchasedSteam += MeterPeak(source, kSteamMeterCommand, 2311024, true);
}

void CHVACBuildingTotals::Write(CsvOutput& out) const {
    // The label is followed by 3 - indent empty cells, so the value is in the fifth cell at any
    // depth: indent 1 gives 1 + 1 + 2 cells before it, indent 3 gives 3 + 1 + 0. The indent must
    // not exceed 3.
    auto capacity = [&](int indent, const char* label, double value) {
        CsvLine l;
        l.Empty(indent).Text(label).Empty(3 - indent).Number("%.0f", value).Text("Btu/h");
        out.Write(l);
    };
    auto heading = [&](int indent, const char* label) { out.Write(CsvLine().Empty(indent).Text(label)); };
    // Power lands in the fifth cell and flow in the sixth, under the two headings of the pump
    // summary.
    auto pump = [&](const char* label, int category) {
        out.Write(CsvLine().Empty(3).Text(label).Number("%.1f", pumpPower[static_cast<std::size_t>(category)])
                      .Number("%.0f", pumpFlow[static_cast<std::size_t>(category)]));
    };
    heading(0, "HVAC Building Summary:");
    heading(1, "Sum of Cooling Capacities:");
    capacity(2, "DX Equipment:", dx);
    capacity(2, "Chillers:", chillers);
    capacity(2, "Cooling Towers:", towers);
    capacity(2, "Purchased CHW:", purchasedChw);
    out.WriteEmpty();
    heading(1, "Sum of Heating Capacities:");
    heading(2, "Air-Side Systems:");
    capacity(3, "Furnaces:", furnaces);
    capacity(3, "Heat Pumps:", heatPumps);
    capacity(3, "Heat Pump Supplement:", hpSupp);
    capacity(3, "Baseboards:", baseboards);
    capacity(3, "Zone Reheat:", zoneReheat);
    capacity(3, "Air-Side (other than above):", airOther);
    capacity(2, "Boilers:", boilers);
    capacity(2, "Purchased Steam:", purchasedSteam);
    out.WriteEmpty();
    out.Write(CsvLine().Empty().Text("Fan Summary:").Empty(2).Text("Power").Text("Air Flow"));
    out.Write(CsvLine().Empty(2).Text("(by fan type)").Empty().Text("(kW)").Text("(CFM)"));
    out.Write(CsvLine().Empty(3).Text("Supply:").Number("%.1f", supplyPower).Number("%.0f", supplyFlow));
    out.Write(CsvLine().Empty(3).Text("Return:").Number("%.1f", returnPower).Number("%.0f", returnFlow));
    out.Write(CsvLine().Empty(3).Text("Hot Deck:").Number("%.1f", hotDeckPower).Number("%.0f", hotDeckFlow));
    out.WriteEmpty();
    out.Write(CsvLine().Empty().Text("Pump Summary:").Empty(2).Text("Power").Text("Flow"));
    out.Write(CsvLine().Empty(2).Text("(by connected equipment type)").Empty().Text("(kW)").Text("(gal/min)"));
    // The category numbers run in the order of these groups. A new or moved category has to be
    // changed here, in LoopCategory, ChillerCategory and the pump's Read, and in the range check
    // in Compute.
    heading(2, "Chilled Water:");
    pump("Chilled Water Loops:", 0);
    pump("Chiller CHW Pumps:", 1);
    heading(2, "Hot Water:");
    pump("Hot Water Loops:", 2);
    pump("Boilers:", 3);
    pump("Chiller HW Pumps:", 4);
    pump("Chiller Ht Recovery Pumps:", 5);
    heading(2, "Condenser Water:");
    pump("Condenser Water Loops:", 6);
    pump("Cooling Towers:", 7);
    pump("Chiller CW Pumps:", 8);
    heading(2, "Domestic Hot Water:");
    pump("DHW Loops:", 9);
    pump("Domestic Water Heater:", 10);
    heading(2, "Combined Uses:");
    pump("Water Loop HP Loops:", 11);
    pump("2-Pipe Loops:", 12);
    pump("Ground Loop Heat Exch:", 13);
    out.WriteEmpty();
}

// ---- The file -----------------------------------------------------------------------------

namespace {

// Keeps the model's component order and leaves out records whose Read answers false. One failed
// component does not stop the ones after it.
template <class Record>
void ReadList(HVACReadContext& ctx, int command, std::vector<std::unique_ptr<Record>>& list) {
    for (int ref : ComponentsOf(command)) {
        auto r = std::make_unique<Record>();
        if (r->Read(ctx, ref)) list.push_back(std::move(r));
    }
}

// An empty list writes nothing at all, neither heading nor blank lines. Row numbers count the
// records that were kept, so a dropped component leaves no gap.
template <class Record>
void WriteSection(CsvOutput& out, const std::vector<std::unique_ptr<Record>>& list) {
    if (list.empty()) return;
    for (int i = 0; i < 3; ++i) out.WriteEmpty();
    Record::WriteHeader(out);
    int row = 0;
    for (const auto& r : list) r->WriteRow(out, ++row);
}

}  // namespace

// The lists do not depend on each other, since a pump finds its equipment in the model and not in
// these lists. The order does decide the order of messages in the log.
HVACSummaryLists ReadHVACSummaryLists(HVACReadContext& ctx) {
    HVACSummaryLists lists;
    ReadList(ctx, kSystemCommand, lists.systems);
    ReadList(ctx, kLoopCommand, lists.loops);
    ReadList(ctx, kChillerCommand, lists.chillers);
    ReadList(ctx, kBoilerCommand, lists.boilers);
    ReadList(ctx, kHeatRejectionCommand, lists.towers);
    ReadList(ctx, kPumpCommand, lists.pumps);
    return lists;
}

void WriteHVACSummaryCSV(ResultSource& source, const std::string& runBasePath, std::int64_t runTime, bool logFlag,
                         std::string& log) {
    WriteGuardedFile(runBasePath + " - HVAC Summary.csv", kHVACFailures, logFlag, log, [&](CsvOutput& out) {
        HVACReadContext ctx{source, logFlag, log};
        // Must be complete before the first Write, because the totals at the top of the file need
        // the systems, chillers, boilers, towers and pumps.
        const HVACSummaryLists lists = ReadHVACSummaryLists(ctx);
        CHVACBuildingTotals totals;
        totals.Reset();
        totals.Compute(lists, source);
        totals.Write(out);
        WriteSection(out, lists.systems);
        WriteSection(out, lists.loops);
        WriteSection(out, lists.chillers);
        WriteSection(out, lists.boilers);
        WriteSection(out, lists.towers);
        WriteSection(out, lists.pumps);
        for (int i = 0; i < 3; ++i) out.WriteEmpty();
        WriteFileTail(out, runBasePath, runTime);
    });
}

void WriteHVACSummaryCSV(const std::string& engineFolder, const std::string& runBasePath, std::int64_t runTime,
                         bool logFlag, std::string& log) {
    // The source is a local that lives until the call below has returned, which covers the reading
    // and writing done there.
    YieldsetResultSource source(engineFolder, runBasePath);
    WriteHVACSummaryCSV(source, runBasePath, runTime, logFlag, log);
}

}  // namespace exports
