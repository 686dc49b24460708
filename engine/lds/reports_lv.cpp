// The loads verification report writers: report data records of the run
// periods and site (LV-A), the spaces by floor (LV-B), the underground
// surfaces (LV-E), the interior surfaces (LV-F) and the constructions
// (LV-I), read from the work array the standard-file reader built; and the
// coordinate-geometry page LV-N, printed on the listing. The detailed pages
// LV-C, LV-D, LV-G, LV-H and LV-J are in reports_lv_details.cpp.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calendar.h"
#include "engine/fortio/units.h"
#include "engine/lds/later.h"
#include "engine/lds/records.h"
#include "engine/lds/reports.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "lv_records.h"

namespace engine {

using namespace ldsrec;
using namespace lvrec;

// Writes one line per run period and then the site line. The loop is bounded both by the stored
// count and by kMaxPeriods, so a count larger than the table cannot lead past its last period.
// Each period is six consecutive words: begin month, day and year, then end month, day and year.
void RLVA(RunState& rs) {
    const std::int32_t key = 1;
    emptyLine(rs, key, 1);
    const auto& p = rs.sim.irunpd;
    for (std::int32_t r = 1; r <= p.i(irunpd::kCount) && r <= irunpd::kMaxPeriods; ++r) {
        const int w = irunpd::periodWord(r);
        const std::int32_t bm = p.i(w), bd = p.i(w + 1), by = p.i(w + 2), em = p.i(w + 3), ed = p.i(w + 4), ey = p.i(w + 5);
        // Month numbers start at 1, so month 1 reads the first name word. A number outside 1 to 12
        // gives four blanks and never indexes the names.
        auto month = [&](std::int32_t m) { return m >= 1 && m <= 12 ? rs.sim.time.w(time_::kMonthNames + m - 1) : Word::fromTxt("    "); };
        // Days of the period; a period running into a later year counts 365
        // days per year passed (the calendar's years have 365 days).
        // Counted wide: a damaged file's years must not overflow; a count that
        // does not fit is shown as 0.
        std::int32_t days = 0;
        if (bm >= 1 && bm <= 12 && em >= 1 && em <= 12) {
            // Both end days belong to the period, hence the + 1. January 1 to December 31 of one
            // year gives 365 - 1 + 1 = 365; November 1 to March 31 of the next year gives 90 - 305
            // + 1 + 365 = 151.
            const std::int64_t n = std::int64_t(IDOYR(rs, em, ed)) - IDOYR(rs, bm, bd) + 1 + 365 * (std::int64_t(ey) - by);
            if (n >= INT32_MIN && n <= INT32_MAX) days = std::int32_t(n);
        }
        line(key, 2).i(bd).w(month(bm)).i(by).i(ed).w(month(em)).i(ey).i(days).writeLine(rs);
    }
    emptyLine(rs, key, 3);
    const auto& l = rs.lds.locald;
    const float perDegree = rs.lds.const_.r(const_::kRadiansPerDegree);
    Rec s = line(key, 4);
    for (int k = 0; k < weath::kStationWords; ++k) s.w(rs.sim.weath.w(weath::kStation + k));
    const std::int32_t tz = l.i(locald::kTimeZone);
    // The table of zone names begins at time zone 5: tz = 5 gives zone 1 and entry 0, tz = 8 gives
    // entry 3. Outside 5 to 16 the name stays empty and only the number is printed.
    const std::int32_t zone = tz - 4;
    // The verification reports are written while the standard file is read:
    // the set-up has turned the building azimuth to radians by then, while
    // latitude and longitude stay in degrees until the first period starts.
    s.r(l.r(locald::kLatitude)).r(l.r(locald::kLongitude)).r(l.r(locald::kAltitude)).i(tz)
        .t(zone >= 1 && zone <= 12 ? kTimeZones[zone - 1] : "", 1)
        .r(ratio(l.r(locald::kBuildingAzimuth), perDegree))
        .writeLine(rs);
    endOf(rs, key);
}

// The rows and the totals both follow the floor records, not the space records. A space that no
// floor's list holds is therefore counted on the first line but gets no row and adds nothing to
// the totals.
void RLVB(RunState& rs) {
    const std::int32_t key = 2;
    const std::int32_t nsp = count(rs, size_::kNsp);
    std::int32_t exterior = 0;
    for (std::int32_t i = 0; i < nsp; ++i)
        if (rs.aa.i(record(rs, ptrbgn::kIspb, lens::kMzlen, i) + space::kWallCount) > 0) ++exterior;
    line(key, 1).i(nsp).i(exterior).i(nsp - exterior).writeLine(rs);
    format(rs, key, 2);
    float people = 0, area = 0, volume = 0;
    for (std::int32_t f = 0; f < count(rs, size_::kNfl); ++f) {
        const std::int64_t fl = record(rs, ptrbgn::kIflb, lens::kMfllen, f);
        line(key, 5).name(rs, fl).writeLine(rs);
        if (rs.aa.i(fl + floor_::kHasSpace) == 0) continue;
        const std::int64_t first = rs.aa.i(fl + floor_::kFirstSpace);
        const std::int32_t n = rs.aa.i(fl + floor_::kSpaceCount);
        // The spaces of a floor lie one after another, so space k starts k record lengths past the
        // first. The second bound caps the walk at the number of spaces in the building, whatever
        // the floor's own count says.
        for (std::int32_t k = 0; k < n && k < nsp; ++k) {
            const std::int64_t sp = first + static_cast<std::int64_t>(k) * rs.lds.lens.i(lens::kMzlen);
            const float m = rs.aa.r(sp + space::kMultiplier) * rs.aa.r(sp + space::kFloorMultiplier);
            const float a = rs.aa.r(sp + space::kFloorArea), v = rs.aa.r(sp + space::kVolume);
            float lights = 0, equip = 0;
            for (int j = 0; j < 5; ++j) lights += rs.aa.r(sp + space::kLightingKw + j);
            lights += rs.aa.r(sp + 82);
            for (int j = 0; j < 5; ++j) equip += rs.aa.r(sp + space::kEquipKw + j);
            // Lighting is summed in kW, so 1000 times the sum over the floor area is watts per
            // unit area: 1.5 kW over 1000 gives 1.5. Task lighting is already stored per area and
            // is added after the division.
            const float lDensity = ratio(1000.0f * lights, a) + rs.aa.r(sp + space::kTaskLightWPerArea);
            const float eDensity = ratio(1000.0f * equip, a);
            const std::int32_t method = rs.aa.i(sp + space::kInfMethod);
            // Form 3 has a field for air changes and form 6 has none. This test and the one that
            // appends the value below must stay the same, or the fields after it would shift by
            // one.
            Rec l = line(key, method == 0 || method == 1 ? 3 : 6);
            l.name(rs, sp).r(m).t(rs.aa.i(sp + space::kWallCount) > 0 ? "EXT" : "INT", 1).r(rs.aa.r(sp + space::kAzimuth))
                .r(lDensity).r(rs.aa.r(sp + space::kPeople)).r(eDensity).t(infiltrationText(method), 3);
            // A flow per floor area and minute becomes air changes per hour: 0.05 over 1000 of
            // floor and 8000 of volume is 0.05 * 60 * 1000 / 8000 = 0.375. Air changes stored
            // directly are added to it.
            if (method == 0 || method == 1)
                l.r(rs.aa.r(sp + space::kAirChanges) + ratio(rs.aa.r(sp + space::kInfFlowPerArea) * 60.0f * a, v));
            l.r(a).r(v).writeLine(rs);
            spacing(rs, key, 4);
            // Rows show one space as stored, while the totals are weighted with both multipliers.
            // An area of 1000 with a multiplier of 2 on a floor with multiplier 3 prints as 1000
            // and adds 6000.
            people += m * rs.aa.r(sp + space::kPeople);
            area += m * a;
            volume += m * v;
        }
    }
    line(key, 4).r(people).r(area).r(volume).writeLine(rs);
    endOf(rs, key);
}

// Without underground surfaces only the count line and the end are written, with no headings. A
// construction pointer that is not positive prints a U-value of 0 instead of reading a word near
// the start of the work array.
void RLVE(RunState& rs) {
    const std::int32_t key = 5;
    const std::int32_t n = count(rs, size_::kNug);
    line(key, 1).i(n).writeLine(rs);
    if (n > 0) {
        format(rs, key, 2);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int64_t u = record(rs, ptrbgn::kIugb, lens::kMulen, k);
            const std::int64_t c = rs.aa.i(u + ugwall::kConstruction);
            line(key, 3).name(rs, u).r(rs.aa.r(u + ugwall::kArea)).r(rs.aa.r(u + ugwall::kMultiplier)).name(rs, c)
                .r(c > 0 ? rs.aa.r(c + cons::kUValue) : 0.0f)
                .writeLine(rs);
        }
    }
    endOf(rs, key);
}

// Goes through the interior surfaces twice in the same order, because the report has two tables:
// first area, construction and U-value, then the spaces on either side. A second space that is not
// positive is passed on as 0.
void RLVF(RunState& rs) {
    const std::int32_t key = 6;
    const std::int32_t n = count(rs, size_::kNiw);
    line(key, 1).i(n).writeLine(rs);
    if (n > 0) {
        format(rs, key, 2);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int64_t w = record(rs, ptrbgn::kIiwb, lens::kMiwlen, k);
            const std::int64_t c = rs.aa.i(w + intwall::kConstruction);
            line(key, 3).name(rs, w).r(rs.aa.r(w + intwall::kArea)).name(rs, c).t(constructionKind(rs, c), 2)
                .t(wallTypeText(rs.aa.i(w + intwall::kType)), 4).r(c > 0 ? rs.aa.r(c + cons::kUValue) : 0.0f)
                .writeLine(rs);
        }
        spacing(rs, key, 10);
        format(rs, key, 4);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int64_t w = record(rs, ptrbgn::kIiwb, lens::kMiwlen, k);
            const std::int64_t b = rs.aa.i(w + intwall::kSpaceB);
            line(key, 5).name(rs, w).name(rs, rs.aa.i(w + intwall::kSpaceA)).name(rs, b > 0 ? b : 0).writeLine(rs);
        }
    }
    endOf(rs, key);
}

void RLVI(RunState& rs) {
    const std::int32_t key = 9;
    const std::int32_t n = count(rs, size_::kNcons);
    // The totals line comes before the rows, so the constructions are counted in a pass of their
    // own. A positive kTerms word makes a construction delayed; the remainder n - delayed is the
    // third number on the line.
    std::int32_t delayed = 0;
    for (std::int32_t k = 0; k < n; ++k)
        if (rs.aa.i(record(rs, ptrbgn::kIconsb, lens::kMrlen, k) + cons::kTerms) > 0) ++delayed;
    line(key, 1).i(n).i(delayed).i(n - delayed).writeLine(rs);
    if (n > 0) {
        format(rs, key, 2);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int64_t c = record(rs, ptrbgn::kIconsb, lens::kMrlen, k);
            // The layer count follows the record's other values; a U-VALUE
            // construction (no layers record) has none.
            const std::int64_t layers = rs.aa.i(c + cons::kLayer);
            line(key, 3).name(rs, c).r(rs.aa.r(c + cons::kUValue)).r(rs.aa.r(c + cons::kAbsorptance))
                .w(rs.aa.w(c + cons::kRoughness)).t(constructionKind(rs, c), 2).w(rs.aa.w(c + cons::kTerms))
                .i(layers > 0 ? rs.aa.i(layers + layer::kCount) : 0)
                .writeLine(rs);
        }
    }
    endOf(rs, key);
}

// The number k is the report's place in the alphabet, so 1 is LV-A and 10 is LV-J. A number with
// no case, such as 11, gets a message naming LV-K; one outside 1 to 14 is shown with the letter Z.
void RLV(RunState& rs, int k) {
    switch (k) {
    case 1: RLVA(rs); return;
    case 2: RLVB(rs); return;
    case 3: RLVC(rs); return;
    case 4: RLVD(rs); return;
    case 5: RLVE(rs); return;
    case 6: RLVF(rs); return;
    case 7: RLVG(rs); return;
    case 8: RLVH(rs); return;
    case 9: RLVI(rs); return;
    case 10: RLVJ(rs); return;
    default:
        // The other verification reports are not written yet: say so on the
        // listing rather than leave the selected report silently empty.
        messageLine(rs, "verification report LV-" + std::string(1, static_cast<char>('A' + (k >= 1 && k <= 14 ? k - 1 : 25))) +
                            " is not written by this version");
        return;
    }
}

// Builds the 24-character label that indents a name by its level. Level must be 0, 1 or 2, since
// the last name word goes to level + 3 and there are six words. At level 1 the name WALL-1 gives
// four blanks, WALL-1, two blanks and twelve dots.
std::string RLVN2(const RunState& rs, std::int64_t record, int level) {
    // Six words: the first 16 characters of the name in words level + 1 ..
    // level + 4, the rest blank; trailing blank words become dots.
    std::string w[6] = {"    ", "    ", "    ", "    ", "    ", "    "};
    const std::string name = rs.aa.txt(record, 4);
    for (int k = 0; k < 4; ++k) {
        std::string part = name.substr(static_cast<std::size_t>(4 * k), 4);
        for (char& c : part)
            if (c == '\0') c = ' ';
        w[level + k] = part;
    }
    // Working from the end and stopping at the first word with text leaves the indent and any gap
    // inside the name blank. A completely blank name turns into dots throughout, indent included.
    for (int k = 5; k >= 0 && w[k] == "    "; --k) w[k] = "....";
    std::string out;
    for (const auto& x : w) out += x;
    return out;
}

// Prints the label and then n points of three coordinates each. With n of 0 or less the label
// stands alone and xyz is not read, so the pointer may be that of an empty vector.
void RLVN1(RunState& rs, const std::string& field, const float* xyz, std::int32_t n) {
    const bool metric = rs.sim.ctrl.i(ctrl::kUnitsSwitch) != 0;
    const float f = metric ? rs.sim.unitt.r(unitt::kFactors + 15 - 1) : 1.0f;
    // A number too wide for its column is replaced by asterisks so that the columns stay aligned:
    // 123456.7 needs eight characters and prints in a width of 7 as seven asterisks.
    auto fixed = [](float v, int width) {
        char b[32];
        std::snprintf(b, sizeof b, "%*.1f", width, static_cast<double>(v));
        std::string s = b;
        return s.size() > static_cast<std::size_t>(width) ? std::string(static_cast<std::size_t>(width), '*') : s;
    };
    std::string line = " " + field;
    if (n <= 0) {
        listing(rs, line);
        return;
    }
    for (std::int32_t v = 0; v < n; ++v) {
        // Four points fit on a line. The fifth starts a new one, indented by 25 blanks, the width
        // of the leading blank and the label, so the points stay in their columns. Exactly four
        // points give one line, because the test runs before a point is added.
        if (v > 0 && v % 4 == 0) {
            listing(rs, line);
            line = " " + std::string(24, ' ');
        }
        line += " (" + fixed(xyz[3 * v] * f, 7) + fixed(xyz[3 * v + 1] * f, 8) + fixed(xyz[3 * v + 2] * f, 8) + ")";
    }
    listing(rs, line);
}

namespace {

// A polygon record: word 0 the vertex count, then x, y, z per vertex.
void polygonEntry(RunState& rs, std::int64_t owner, int level, std::int64_t polygon) {
    std::vector<float> xyz;
    std::int32_t n = polygon > 0 ? rs.aa.i(polygon + polygon::kCount) : 0;
    // The count comes straight from the record and sets how many words are read. A negative count
    // or one above 1000 is treated as no polygon, and only the name is listed.
    if (n < 0 || n > 1000) n = 0;
    for (std::int32_t k = 0; k < 3 * n; ++k) xyz.push_back(rs.aa.r(polygon + 1 + k));
    RLVN1(rs, RLVN2(rs, owner, level), xyz.data(), n);
}

}  // namespace

void RLVN(RunState& rs) {
    setReportTitle(rs, "LV-N Building Coordinate Geometry");
    NEWPAG(rs, false);
    listing(rs, " SPACE................... (SPACE ORIGIN)");
    listing(rs, "     WALL................ (VERTEX1) (VERTEX2) (...)");
    listing(rs, "         WINDOW.......... (VERTEX1) (VERTEX2) (...)");
    listing(rs, ruleLine());
    listing(rs, "");
    const std::int32_t mw = rs.lds.lens.i(lens::kMwnlen), mx = rs.lds.lens.i(lens::kMxlen);
    for (std::int32_t i = 0; i < count(rs, size_::kNsp); ++i) {
        const std::int64_t sp = record(rs, ptrbgn::kIspb, lens::kMzlen, i);
        // The origin goes through the same routine as a polygon with a single vertex, so it gets
        // the same units and column widths.
        const float origin[3] = {rs.aa.r(sp + space::kX), rs.aa.r(sp + space::kY), rs.aa.r(sp + space::kZ)};
        RLVN1(rs, RLVN2(rs, sp, 0), origin, 1);
        const std::int64_t firstWall = rs.aa.i(sp + space::kFirstWall);
        for (std::int32_t k = 0; k < rs.aa.i(sp + space::kWallCount); ++k) {
            // Exterior walls and windows are stored as consecutive records and are reached by
            // record length. Interior walls, further down, are reached through a list of pointers,
            // where an entry that is not positive is skipped.
            const std::int64_t w = firstWall + static_cast<std::int64_t>(k) * mx;
            polygonEntry(rs, w, 1, rs.aa.i(w + extwall::kPolygon));
            const std::int64_t firstWin = rs.aa.i(w + extwall::kFirstWindow);
            for (std::int32_t j = 0; j < rs.aa.i(w + extwall::kWindowCount); ++j) {
                const std::int64_t g = firstWin + static_cast<std::int64_t>(j) * mw;
                polygonEntry(rs, g, 2, rs.aa.i(g + window::kPolygon));
            }
        }
        const std::int64_t list = rs.aa.i(sp + space::kIntWallList);
        for (std::int32_t k = 0; k < rs.aa.i(sp + space::kIntWallCount); ++k) {
            const std::int64_t w = rs.aa.i(list + k);
            if (w <= 0) continue;
            polygonEntry(rs, w, 1, rs.aa.i(w + intwall::kPolygon));
            const std::int64_t firstWin = rs.aa.i(w + intwall::kWindow);
            for (std::int32_t j = 0; j < rs.aa.i(w + intwall::kWindowCount); ++j) {
                const std::int64_t g = firstWin + static_cast<std::int64_t>(j) * mw;
                polygonEntry(rs, g, 2, rs.aa.i(g + window::kPolygon));
            }
        }
    }
}

}  // namespace engine
