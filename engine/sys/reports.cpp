// The HVAC report file (".srp"): the report instances, their selection
// records and, after the design calculations, their heading records.
#include <string>
#include <vector>

#include "engine/lds/readsf.h"
#include "engine/sys/records.h"
#include "readss_steps.h"

namespace engine {

namespace {

using namespace airrec;

// Title indexes this array, so a new report needs its text here and its name in the enum at the
// same position. Entry 0 is the blank title that the SV-A and SV-B instances carry. Each text goes
// out in nine words of four characters, so anything past 36 characters has no room.
constexpr const char* kTitles[] = {
    "",
    "SS-D Building HVAC Load Summary",
    "SS-E Building HVAC Load Hours",
    "SS-M Building HVAC Fan Elec Energy",
    "SS-A System Loads Summary for",
    "SS-B System Loads Summary for",
    "SS-C System Load Hours for",
    "SS-H System Utility Energy Use for",
    "SS-I Sensible/Latent Summary for",
    "SS-J Peak Heating and Cooling for",
    "SS-K Space Temperature Summary for",
    "SS-R Zone Performance Summary for",
    "SS-L Fan Electric Energy Use for",
    "SS-N Relative Humidity Summary for",
    "REFG Refrigeration Equipment for",
    "SUPL Evap/Desiccant Cooling for",
    "SS-P Heating Performance Summary of",
    "SS-P Cooling Performance Summary of",
    "SS-Q Heat Pump Cooling Summary for",
    "SS-Q Heat Pump Heating Summary for",
    "SS-G Zone Loads Summary for",
    "SS-F Zone Demand Summary for",
    "SS-O Space Temperature Summary for",
};
// The values start at 1 to match kTitles. kSsO has to stay last, because reportTitle takes it as
// the highest valid index.
enum Title {
    kSsD = 1, kSsE, kSsM, kSsA, kSsB, kSsC, kSsH, kSsI, kSsJ, kSsK, kSsR, kSsL, kSsN, kRefg, kSupl,
    kSsPHeat, kSsPCool, kSsQCool, kSsQHeat, kSsG, kSsF, kSsO
};
// Heading kinds.
constexpr int kNone = 0, kFormat1 = 1, kFormat21 = 2, kValues2 = 3;
// Command codes, written as the word after the key, telling a selection record from a line of
// values or a title.
constexpr int kSelectionCommand = 4, kLineCommand = 1, kTitleCommand = 6;

// The first 8 characters of the system types' names.
constexpr const char* kTypeNames[] = {"",      "SUM",   "SZRH",     "MZS",     "DDS",    "SZCI",   "UVT",    "UHT",
                                      "FPH",   "FC",    "SYS-10",   "IU",      "SYS-12", "VAVS",   "RHFS",   "HP",
                                      "HVSYS", "RESYS", "CBVAV",    "PSZ",     "PMZS",   "PVAVS",  "PTAC",   "PIU",
                                      "FNSYS1", "PTGSD", "EVAP-COO", "RESVVT", "PVVT",   "RESYS2", "SYS-30", "SYS-31",
                                      "SYS-32"};

// Column 2 of a report entry holds the selection value. It is copied as the flag into most
// instances, and any value above zero means selected.
std::int32_t col(const RunState& rs, int k) { return rs.sim.report.i(report::entry(k, 2)); }
bool sel(const RunState& rs, int k) { return col(rs, k) > 0; }

// Puts the number of following words in front of the data. The count leaves itself out, so a
// selection record of four words starts with 4.
void writeData(RunState& rs, const std::vector<Word>& words) {
    std::vector<Word> rec;
    rec.reserve(words.size() + 1);
    rec.push_back(Word::fromI(static_cast<std::int32_t>(words.size())));
    rec.insert(rec.end(), words.begin(), words.end());
    rs.io.writeRecord(rs.unitOf(files::kReport), std::span<const Word>(rec));
}

// Appends exactly nwords words whatever the length of the text, so the fields after it keep their
// positions in the record.
void textWords(std::vector<Word>& out, const std::string& s, int nwords) {
    std::vector<Word> w(static_cast<std::size_t>(nwords));
    setText(w.data(), nwords, s);
    out.insert(out.end(), w.begin(), w.end());
}

}  // namespace

// An index outside the table gives an empty string, not a null pointer, so callers can pass the
// result straight on as text.
const char* reportTitle(int index) { return index >= 1 && index <= kSsO ? kTitles[index] : ""; }

// The result is a tally of selections, not the number of instances, since an entry can be counted
// by more than one loop. With entry 15 off, only entry 25 selected and design days present, the
// first loop adds 1 and the system loop adds 2: the function returns 3 and stores 2 as the system
// report count.
std::int32_t reportCount(RunState& rs) {
    std::int32_t n = 0;
    // With entry 15 selected the first loop stops before it, but the loops below still count their
    // own entries.
    const int last = sel(rs, 15) ? 14 : 30;
    for (int k = 1; k <= last; ++k)
        if (k != 15 && sel(rs, k)) ++n;
    for (int k : {19, 20, 28})
        if (sel(rs, k)) ++n;
    const bool designDays = rs.sys.deshrq.i(air::deshrq::kDesignDays) > 0;
    std::int32_t systemReports = 0;
    // Entry 25 weighs two when there are design days, because reportInstances then makes a
    // design-day instance as well as the ordinary one.
    for (int k : {17, 18, 23, 24, 25, 26, 27, 29})
        if (sel(rs, k)) systemReports += (k == 25 && designDays) ? 2 : 1;
    n += systemReports;
    if (rs.sys.reprt1.i(1) != 0) ++n;
    for (int k : {21, 22, 30})
        if (sel(rs, k)) ++n;
    // The plant's pages (PS-B, PS-E, PS-F, PS-H, PS-I, BEPS, BEPU) go to the
    // same report file: a run that asks for them alone still needs the file's
    // header and the report step.
    if (!sel(rs, 15))
        for (int k : {17, 20, 21, 23, 24, 26, 27})
            if (rs.sim.report.i(report::entry(k, 3)) != 0) ++n;
    rs.sys.ptrsys.setI(ptrsys::kSystemReportCount, systemReports);
    return n;
}

// Builds the list from the current selections and record flags, and also changes state: it may
// select SV-B, flag the building reports, set the supplementary pointer and reset the next key.
// REPOUT calls it again to find the same keys, so nothing that decides an instance or its order
// may change between the selection records and the data records.
std::vector<ReportInstance> reportInstances(RunState& rs) {
    std::vector<ReportInstance> out;
    auto& aa = rs.aa;
    const auto& p = rs.sys.ptrsys;
    const std::int32_t nsys = p.i(ptrsys::kSystems);
    auto sysRec = [&](int i) { return p.i(ptrsys::kFirstSystem) + (i - 1) * p.i(ptrsys::kSystemLength); };
    // SV-A and SV-B.
    if (sel(rs, 1) || sel(rs, 2)) {
        // SV-A counts down from 0 and SV-B from -1000, clear of the positive keys of the other
        // reports. With three systems of which the second is type 23, SV-A gets 0, -1 and -2 and
        // SV-B gets -1000. SVA and SVB count the same way on their own, so the two must be changed
        // together.
        std::int32_t k = 0, m = -1000;
        for (int i = 1; i <= nsys; ++i) {
            const std::int32_t s = sysRec(i);
            if (sel(rs, 1)) out.push_back({38, k--, col(rs, 1), 0, 0, s, s});
            if (aa.i(s + sys::kType) == 23) {
                // A type 23 system (PIU) switches SV-B on even when only SV-A was asked for.
                rs.sim.report.setI(report::entry(2, 2), 1);
                out.push_back({57, m--, 1, 0, 0, s, s});
            }
        }
    }
    // Set before the early return, so a run with entry 15 selected still leaves a valid next key
    // behind.
    rs.sys.reprt1.setI(reprt1::kNextKey, 1);
    if (sel(rs, 15)) return out;
    const std::int32_t summaryRec = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    // writeHeadings and REPOUT test this flag before they write a building instance. Without a
    // summary record there is nowhere to set it, and those instances get no headings and no data.
    if (summaryRec > 0) aa.setI(summaryRec + summary::kBuildingReports, 1);
    std::int32_t key = 1;
    // A key is used up only when the report is selected, so the order of the calls below fixes the
    // numbering. Moving one call shifts the keys of what follows it.
    auto add = [&](bool when, int lib, std::int32_t flag, int title, int kind, std::int32_t obj, std::int32_t sy, int head,
                   bool design = false) {
        if (!when) return;
        out.push_back({lib, key++, flag, title, kind, obj, sy, design, head});
    };
    // Building: SS-D always takes key 1.
    if (sel(rs, 19)) out.push_back({45, 1, col(rs, 19), kSsD, 1, 0, 0, false, kFormat21});
    // Key 1 stays reserved for SS-D even when it is not selected, so the others start at 2.
    key = 2;
    add(sel(rs, 20), 46, col(rs, 20), kSsE, 1, 0, 0, kFormat1);
    add(sel(rs, 28), 51, col(rs, 28), kSsM, 1, 0, 0, kFormat1);
    const bool designDays = rs.sys.deshrq.i(air::deshrq::kDesignDays) > 0;
    const bool heatPumps = rs.sys.shp.i(air::shp::kHeatPumpFlag) != 0;
    for (int i = 1; i <= nsys; ++i) {
        const std::int32_t s = sysRec(i);
        const std::int32_t type = aa.i(s + sys::kType);
        // This flag governs the system's own reports. The zone loop below runs regardless and
        // tests a flag of the zone.
        if (aa.i(s + sys::kReportFlag) != 0) {
            add(sel(rs, 16), 44, col(rs, 16), kSsA, 2, s, s, kFormat21);
            add(sel(rs, 17), 28, col(rs, 17), kSsB, 2, s, s, kFormat1);
            add(sel(rs, 18), 29, col(rs, 18), kSsC, 2, s, s, kFormat1);
            add(sel(rs, 23), 31, col(rs, 23), kSsH, 2, s, s, kFormat1);
            add(sel(rs, 24), 35, col(rs, 24), kSsI, 2, s, s, kFormat1);
            if (sel(rs, 25)) {
                // Both cases take two keys for SS-J. If the next key is 5, the ordinary instance
                // gets 6 with or without design days.
                if (designDays)
                    add(true, 36, col(rs, 25), kSsJ, 2, s, s, kNone, true);
                else
                    ++key;  // the design-day instance's key is used up
            }
            add(sel(rs, 25), 36, col(rs, 25), kSsJ, 2, s, s, kNone);
            add(sel(rs, 26), 52, col(rs, 26), kSsK, 2, s, s, kFormat1);
            // SS-R has no entry of its own here: it comes along with SS-K and has a fixed flag of
            // 1.
            add(sel(rs, 26), 72, 1, kSsR, 2, s, s, kFormat1);
            add(sel(rs, 27), 50, col(rs, 27), kSsL, 2, s, s, kFormat1);
            add(sel(rs, 29), 54, col(rs, 29), kSsN, 2, s, s, kFormat1);
            add(aa.i(s + sys::kRefrigeration) != 0, 56, 1, kRefg, 2, s, s, kFormat1);
            if (aa.i(s + sys::kSupplementary) > 0) {
                // One word shared by all systems, so after the loop it points at the record of the
                // last reported system that has one.
                rs.sys.ptrsys.setI(ptrsys::kSupplementary, aa.i(s + sys::kSupplementary));
                add(true, 58, 1, kSupl, 2, s, s, kFormat1);
            }
            // These types are RESYS, PSZ, PVAVS, RESVVT and PVVT. The pair follows entry 23, the
            // one that selects SS-H.
            const bool ssp = (type == 17 || type == 19 || type == 21 || type == 27 || type == 28) && sel(rs, 23);
            add(ssp, 62, col(rs, 23), kSsPHeat, 2, s, s, kValues2);
            add(ssp, 63, col(rs, 23), kSsPCool, 2, s, s, kValues2);
            const std::int32_t src = aa.i(s + sys::kHeatSource);
            // SS-Q hangs on the SS-A entry and needs both the run's heat-pump flag and a heat
            // source of 2, 4 or 9.
            const bool ssq = heatPumps && sel(rs, 16) && (src == 2 || src == 4 || src == 9);
            add(ssq, 65, col(rs, 16), kSsQCool, 2, s, s, kFormat1);
            add(ssq, 66, col(rs, 16), kSsQHeat, 2, s, s, kFormat1);
        }
        const std::int32_t nz = aa.i(s + sys::kZoneCount);
        for (int j = 1; j <= nz; ++j) {
            // e is the zone's entry within the system and z the zone record it points to. Zone
            // instances carry e as their object, so readers must go through the entry to reach the
            // zone's name.
            const std::int32_t e = aa.i(s + sys::kFirstZoneEntry) + (j - 1) * p.i(ptrsys::kZoneInSystemLength);
            const std::int32_t z = aa.i(e + zis::kZone);
            if (aa.i(z + zone::kReportFlag) == 0) continue;
            add(sel(rs, 22), 47, col(rs, 22), kSsG, 3, e, s, kFormat21);
            add(sel(rs, 21), 30, col(rs, 21), kSsF, 3, e, s, kFormat1);
            add(sel(rs, 30), 55, col(rs, 30), kSsO, 3, e, s, kFormat1);
            // UVT, UHT, FC, HP and PTAC get SS-P zone by zone instead of for the system as a
            // whole.
            const bool zt = type == 6 || type == 7 || type == 9 || type == 15 || type == 22;
            const bool zssp = zt && aa.i(z + zone::kType) == 1 && (sel(rs, 23) || sel(rs, 27));
            const std::int32_t h = col(rs, 23), l = col(rs, 27);
            // Joins two selection values into one flag. A 1 in either wins; otherwise the bits are
            // combined, so 2 and 4 give 6, and 2 and 0 give 2.
            const std::int32_t flag = (h == 1 || l == 1) ? 1 : (h | l);
            add(zssp, 62, flag, kSsPHeat, 3, e, s, kValues2);
            add(zssp, 63, flag, kSsPCool, 3, e, s, kValues2);
        }
    }
    rs.sys.reprt1.setI(reprt1::kNextKey, key);
    return out;
}

// The file header must be the first record. SV-A and SV-B get selection records here too, although
// writeHeadings skips them.
void writeSelections(RunState& rs, const std::vector<ReportInstance>& instances) {
    const std::vector<Word> head = resultFileHeader(rs, 0);
    rs.io.writeRecord(rs.unitOf(files::kReport), std::span<const Word>(head));
    for (const ReportInstance& r : instances)
        writeData(rs, {Word::fromI(r.key), Word::fromI(kSelectionCommand), Word::fromI(r.library), Word::fromI(r.flag)});
}

// Runs after the design calculations because the SS-P lines quote capacities and flows from the
// system and zone entries.
void writeHeadings(RunState& rs, const std::vector<ReportInstance>& instances) {
    auto& aa = rs.aa;
    const std::int32_t summaryRec = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    const bool building = summaryRec > 0 && aa.i(summaryRec + summary::kBuildingReports) != 0;
    // The closing 0 is the number of values: such a line consists of its layout alone.
    auto line = [&](std::int32_t key, int format) {
        writeData(rs, {Word::fromI(key), Word::fromI(kLineCommand), Word::fromI(format), Word::fromI(0)});
    };
    for (const ReportInstance& r : instances) {
        if (r.kind == 0) continue;  // SV-A and SV-B have no heading records
        if (r.kind == 1 && !building) continue;
        std::vector<Word> t{Word::fromI(r.key), Word::fromI(kTitleCommand)};
        textWords(t, reportTitle(r.title), 9);
        if (r.kind == 1) {
            textWords(t, "", 11);
        } else {
            // A zone instance points at the zone's entry in the system, so the name has to be
            // fetched from the zone record behind it. Both kinds of record begin with their name
            // words.
            const std::int32_t obj = r.kind == 3 ? aa.i(r.object + zis::kZone) : r.object;
            for (int k = 0; k < kNameWords; ++k) t.push_back(aa.w(obj + k));
            textWords(t, r.designDay ? "  DESIGN DAY" : "", 3);
        }
        writeData(rs, t);
        switch (r.headings) {
        case kFormat1: line(r.key, 1); break;
        case kFormat21:
            line(r.key, 2);
            line(r.key, 1);
            break;
        case kValues2: {
            const std::int32_t type = aa.i(r.system + sys::kType);
            // The 5 is the count of values that follow: two words of type name and three numbers.
            // It must change with them.
            std::vector<Word> v{Word::fromI(r.key), Word::fromI(kLineCommand), Word::fromI(1), Word::fromI(5)};
            textWords(v, type >= 1 && type <= 32 ? kTypeNames[type] : "", 2);
            if (r.kind == 2) {
                v.push_back(aa.w(r.system + sys::kSsP1));
                v.push_back(aa.w(r.system + sys::kSsP2));
                v.push_back(aa.w(r.system + sys::kSupplyFlow));
            } else {
                v.push_back(aa.w(r.object + zis::kCapacity12));
                // The zone entry supplies the first and third values, but the middle one still
                // comes from the system record.
                v.push_back(aa.w(r.system + sys::kSsP2));
                v.push_back(aa.w(r.object + zis::kFlow));
            }
            writeData(rs, v);
            line(r.key, 2);
            break;
        }
        default: break;
        }
    }
}

}  // namespace engine
