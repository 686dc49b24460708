// The loads verification report writers of the detailed pages: one report
// per space (LV-C), the exterior surfaces by orientation with the
// orientation summary (LV-D), the schedules (LV-G), the windows (LV-H) and
// the shades (LV-J). They append report data records to the LOADS report
// file from the work array the standard-file reader built.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calendar.h"
#include "engine/lds/later.h"
#include "engine/lds/records.h"
#include "engine/lds/reports.h"
#include "engine/lds/window_words.h"
#include "lv_records.h"

namespace engine {

using namespace ldsrec;
using namespace lvrec;

namespace {

// Space words these pages read that have no other reader.
constexpr int kSpaceInfFlow = 257;      // infiltration flow of the space (cfm)
constexpr int kSgCoefficients = 138;    // words 138-140: the S-G method's coefficients
// Surface films of the two pages: LV-C and LV-H add the outside film
// 0.29872146 to the glass; LV-D adds 0.4 to glass, frames and walls.
constexpr float kGlassFilm = 0.29872146f;
constexpr float kSurfaceFilm = 0.4f;

// The codes for these three tables start at 1 and are looked up through tableText, so the order of
// the entries is part of the data format. An entry inserted in the middle would rename all codes
// after it.
constexpr const char* kSourceTypes[] = {"ELECTRIC", "GAS", "HOT-WATER", "PROCESS"};
constexpr const char* kLightingTypes[] = {"SUS-FLUOR", "REC-FLUOR-RV", "REC-FLUOR-RSV", "INCAND", "REC-FLUOR-NV"};
constexpr const char* kScheduleTypes[] = {"ON/OFF",      "FRACTION",     "MULTIPLIER", "TEMPERATURE",
                                          "RADIATION",   "ON/OFF/TEMP",  "ON/OFF/FLAG", "FRAC/DESIGN",
                                          "EXP-FRACTION", "FLAG",        "RESET-TEMP", "RESET-RATIO"};
// Indexed from 0 by day type, unlike the tables above; the order must match that of the day
// offsets in a week block, which RLVG walks with the same index.
constexpr const char* kDayTypes[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT", "HOL", "HDD", "CDD"};
// Orientation rows: 16-character entries (the surface lines print the first
// 12 characters, the summary rows all 16).
constexpr const char* kRows[] = {"NORTH",     "NORTH-EAST", "EAST",      "SOUTH-EAST",      "SOUTH",
                                 "SOUTH-WEST", "WEST",      "NORTH-WEST", "FLOOR",          "ROOF",
                                 "ALL WALLS", "    WALLS+ROOFS", "    UNDERGRND", "BUILDING"};

// Code 1 is the first entry: source type 2 gives GAS. A code of 0 or past the table gives an empty
// text, so an unset or damaged word leaves a blank field and does not read outside the table.
std::string_view tableText(const char* const* table, int n, std::int32_t code) {
    return code >= 1 && code <= n ? std::string_view(table[code - 1]) : std::string_view();
}

float R(const RunState& rs, std::int64_t k) { return rs.aa.r(k); }
std::int32_t I(const RunState& rs, std::int64_t k) { return rs.aa.i(k); }

// The schedule name of a schedule pointer word's value q (IPTSCH form): the
// schedule record's 16-character name stands 10 words before the pointer;
// printed in 8 words (the last 4 blank). Blank for no schedule.
Rec& scheduleName(Rec& r, const RunState& rs, std::int32_t q) {
    // The test q > 10 keeps q - 10 positive, so a 0 or a tiny value prints blanks. The record is
    // taken by reference and returned for chaining, which is why callers first store their line in
    // a named variable.
    for (int k = 0; k < sched::kNameWords; ++k)
        r.w(q > 10 ? rs.aa.w(q - 10 + k) : Word::fromTxt("    "));
    return r.t("", kNameWords - sched::kNameWords);
}

// The glass values of a window: shading coefficient, panes, U-value with the
// given outside film, visible and normal solar transmittance.
struct GlassValues {
    // The zeros are what a window without a glass type prints, since glassValues then returns the
    // structure untouched.
    float sc = 0;
    std::int32_t panes = 0;
    float u = 0;
    float visible = 0;
    float solar = 0;
};
// The outside film is a parameter because the reports differ in it: LV-C and LV-H pass kGlassFilm,
// LV-D passes kSurfaceFilm. The same window can therefore show different U-values on different
// pages.
GlassValues glassValues(const RunState& rs, std::int64_t window, float film) {
    GlassValues v;
    const std::int64_t g = I(rs, window + window::kGlassType);
    if (g <= 0) return v;
    auto inverse = [](float c) { return c > 0.0f ? 1.0f / c : 0.0f; };
    // A flag of -1 marks glass described by a conductance and polynomial coefficients. Any other
    // value is read as layered glass, whose values stand in other words of the record.
    if (I(rs, g + glass_type::kLayeredFlag) == -1) {
        v.sc = R(rs, g + glass_type::kShadingCoef);
        v.panes = 1;
        const float c = R(rs, g + glass_type::kConductance);
        // Resistances add, so the film is added to 1 / c and the sum inverted: a conductance of 2
        // with a film of 0.3 gives 1 / (0.5 + 0.3) = 1.25. A conductance of 0 or less gives 0 and
        // avoids the division.
        v.u = c > 0.0f ? 1.0f / (1.0f / c + film) : 0.0f;
        v.visible = R(rs, g + glass_type::kVisTrans);
        // The sum of a polynomial's coefficients is its value at 1, the cosine at normal
        // incidence, so adding the four coefficients gives the normal transmittance without
        // evaluating powers.
        for (int k = 0; k < 4; ++k) v.solar += R(rs, g + glass_type::transPoly(k));
    } else {
        // Layered glass: panes and the centre-of-glass conductance (W/m2K)
        // with the inside film; its normal solar transmittance. The record
        // carries no shading coefficient or visible transmittance at normal
        // incidence: they print as 0.
        v.panes = I(rs, g + glass_type::kLayers);
        const float c = R(rs, g + glass_type::kCenterConductance);
        // 5.67826 W/m2K equal 1 Btu/h-ft2-F, so 5.67826 / c is the resistance in the units of the
        // films. For c = 2.83913 that is 2.0, and with films of 0.3 and 0.68 the U-value is 1 /
        // 2.98, about 0.336.
        v.u = c > 0.0f ? 1.0f / (5.67826f * inverse(c) + film + 0.68f) : 0.0f;
        v.solar = R(rs, g + glass_type::kNormalTrans);
    }
    return v;
}

// The floor whose space list holds space record sp (0: none).
std::int64_t floorOf(const RunState& rs, std::int64_t sp) {
    const std::int32_t mz = rs.lds.lens.i(lens::kMzlen);
    for (std::int32_t f = 0; f < count(rs, size_::kNfl); ++f) {
        const std::int64_t fl = record(rs, ptrbgn::kIflb, lens::kMfllen, f);
        if (I(rs, fl + floor_::kHasSpace) == 0) continue;
        const std::int64_t first = I(rs, fl + floor_::kFirstSpace);
        const std::int64_t n = I(rs, fl + floor_::kSpaceCount);
        if (sp >= first && sp < first + n * mz) return fl;
    }
    return 0;
}

float consU(const RunState& rs, std::int64_t c) { return c > 0 ? R(rs, c + cons::kUValue) : 0.0f; }
// This and the next two helpers find the k-th child record of a parent: the pointer to the first
// child plus k record lengths. They check no bounds, so the caller must keep the index below the
// parent's count.
std::int64_t exteriorWall(const RunState& rs, std::int64_t sp, std::int32_t k) {
    return I(rs, sp + space::kFirstWall) + static_cast<std::int64_t>(k) * rs.lds.lens.i(lens::kMxlen);
}
std::int64_t windowOf(const RunState& rs, std::int64_t wall, std::int32_t j) {
    return I(rs, wall + extwall::kFirstWindow) + static_cast<std::int64_t>(j) * rs.lds.lens.i(lens::kMwnlen);
}
std::int64_t undergroundOf(const RunState& rs, std::int64_t sp, std::int32_t k) {
    return I(rs, sp + space::kFirstUg) + static_cast<std::int64_t>(k) * rs.lds.lens.i(lens::kMulen);
}
// Word k of a polygon record (0: the vertex count), 0 without a polygon or
// past its vertices.
float polygonWord(const RunState& rs, std::int64_t polygon, int k) {
    if (polygon <= 0) return 0.0f;
    const std::int32_t n = I(rs, polygon + polygon::kCount);
    // Each vertex takes three words, so a polygon of four has words 1 to 12. Callers ask for words
    // 4, 5 and 6, the second vertex; with a single vertex these lie past the end and print as 0.
    return k >= 1 && k <= 3 * n ? R(rs, polygon + k) : 0.0f;
}

}  // namespace

void RLVC(RunState& rs) {
    const std::int32_t nsp = count(rs, size_::kNsp);
    for (std::int32_t i = 0; i < nsp; ++i) {
        const std::int64_t sp = record(rs, ptrbgn::kIspb, lens::kMzlen, i);
        // Each space is a report of its own with its own key, 1001 for the first, so the title
        // record and the end are written once per space inside the loop.
        const std::int32_t key = 1000 + i + 1;
        const float a = R(rs, sp + space::kFloorArea), v = R(rs, sp + space::kVolume);
        Rec(key, 6).t("LV-C Details of Space", 9).name(rs, sp).t("", 3).write(rs);
        // 1-2: names, position and size.
        {
            Rec l = line(key, 1);
            l.name(rs, sp);
            const std::int64_t fl = floorOf(rs, sp);
            if (fl > 0) l.name(rs, fl);
            else l.t("NO-FLOOR", kNameWords);
            l.writeLine(rs);
        }
        // The two multipliers print as one product, and the height is not stored but derived as
        // volume over floor area: 8000 over 1000 prints as 8.
        line(key, 2).r(R(rs, sp + space::kX)).r(R(rs, sp + space::kY)).r(R(rs, sp + space::kZ))
            .r(R(rs, sp + space::kAzimuth)).r(R(rs, sp + space::kMultiplier) * R(rs, sp + space::kFloorMultiplier))
            .r(ratio(v, a)).r(a).r(v).writeLine(rs);
        // 3-4: surfaces and openings.
        const std::int32_t nWalls = I(rs, sp + space::kWallCount), nUg = I(rs, sp + space::kUgCount);
        const std::int32_t nIw = I(rs, sp + space::kIntWallCount);
        const std::int64_t iwList = I(rs, sp + space::kIntWallList);
        // A daylit space carries its serial among the daylit spaces in word
        // 117 (1, 2, ...), so every positive value is daylit.
        line(key, 3).i(nWalls + nUg + nIw).i(nWalls).i(nIw).i(nUg)
            .t(I(rs, sp + space::kDaylighting) > 0 ? "YES" : "NO", 1).t(I(rs, sp + space::kSunspace) == 1 ? "YES" : "NO", 1)
            .writeLine(rs);
        // Windows and doors are counted before their line is written, and the exterior window
        // count is used again further down to decide whether the window tables appear. Interior
        // windows are kept apart, since those tables list only windows in exterior walls.
        std::int32_t windows = 0, doors = 0, interiorWindows = 0;
        for (std::int32_t k = 0; k < nWalls; ++k) {
            const std::int64_t w = exteriorWall(rs, sp, k);
            windows += I(rs, w + extwall::kWindowCount);
            doors += I(rs, w + extwall::kDoorCount);
        }
        for (std::int32_t k = 0; k < nIw; ++k) {
            const std::int64_t w = I(rs, iwList + k);
            if (w > 0) interiorWindows += I(rs, w + intwall::kWindowCount);
        }
        line(key, 4).i(windows + doors + interiorWindows).i(windows).i(doors).i(interiorWindows).writeLine(rs);
        // The stored temperature is absolute; subtracting 460 turns degrees Rankine into
        // Fahrenheit, so 530 prints as 70.
        line(key, 5).r(R(rs, sp + space::kFloorWeight)).r(R(rs, sp + space::kTemperatures) - 460.0f).writeLine(rs);
        // 7: infiltration.
        const std::int32_t method = I(rs, sp + space::kInfMethod);
        // Each infiltration method has its own line form, because the values differ in number and
        // meaning. Method 0 and codes above 4 write no line. Methods 3 and 4 share a branch: three
        // consecutive coefficients, from a different starting word, without a schedule name.
        if (method != 0) {
            const std::int32_t s = I(rs, sp + space::kInfSchedule);
            const std::string_view text = infiltrationText(method);
            if (method == 1) {
                // Infiltration may be given as a flow or as air changes, and both columns are
                // filled by converting one into the other. For a volume of 8000 and an area of
                // 1000, a flow of 50 is 50 * 60 / 8000 = 0.375 air changes, and 0.3 air changes
                // are 0.3 * 8000 / 60000 = 0.04 per area.
                const float ach = ratio(R(rs, sp + kSpaceInfFlow) * 60.0f, v) + R(rs, sp + space::kAirChanges);
                const float perArea = ratio(R(rs, sp + space::kAirChanges) * v, a * 60.0f) + R(rs, sp + space::kInfFlowPerArea);
                Rec l = line(key, 6);
                scheduleName(l, rs, s).t(text, 3).r(perArea).r(ach).writeLine(rs);
            } else if (method == 2) {
                Rec l = line(key, 25);
                scheduleName(l, rs, s).t(text, 3).r(R(rs, sp + space::kStackHeight)).writeLine(rs);
            } else if (method == 3 || method == 4) {
                const int first = method == 3 ? space::kResInfCoefficients : kSgCoefficients;
                line(key, method == 3 ? 26 : 24).t(text, 3).r(R(rs, sp + first)).r(R(rs, sp + first + 1))
                    .r(R(rs, sp + first + 2)).writeLine(rs);
            }
        }
        // 8: people.
        if (I(rs, sp + space::kPeopleSchedule) != 0) {
            // A schedule can be present with no people, so every per-person value is guarded and
            // prints as 0 then. The heat gains are stored for the whole space and divided here:
            // 2500 for 10 people prints as 250.
            const float n = R(rs, sp + space::kPeople);
            const bool some = n > 0.0f;
            Rec l = line(key, 7);
            scheduleName(l, rs, I(rs, sp + space::kPeopleSchedule)).r(n).r(some ? a / n : 0.0f)
                .r(some ? R(rs, sp + space::kPeopleSensibleTotal) / n : 0.0f)
                .r(some ? R(rs, sp + space::kPeopleLatentTotal) / n : 0.0f)
                .writeLine(rs);
        }
        // 9: lighting entries.
        for (int j = 1; j <= 5; ++j) {
            // The five lighting schedule pointers directly follow the people schedule, so entry j
            // is j words past it, while the power and type arrays start at j - 1. A pointer of 0
            // means the entry is not used.
            const std::int32_t s = I(rs, sp + space::kPeopleSchedule + j);
            if (s == 0) continue;
            if (j == 1) {
                spacing(rs, key, 14);
                format(rs, key, 8);
            }
            const float kw = R(rs, sp + space::kLightingKw + j - 1);
            Rec l = line(key, 27);
            scheduleName(l, rs, s).t(tableText(kLightingTypes, 5, I(rs, sp + space::kLightingTypes + j - 1)), 4)
                .r(ratio(1000.0f * kw, a)).r(kw).r(R(rs, sp + space::kLightingToSpace))
                .writeLine(rs);
        }
        // 10-11: task lighting and the equipment entries.
        if (I(rs, sp + space::kTaskLightSchedule) != 0) {
            spacing(rs, key, 10);
            // The stored task lighting is first scaled by the unit factor to p; the density is
            // then 1000 * p over the floor area, in line with the kW entries above and below.
            const float p = rs.lds.const_.r(const_::kUnitFactor) * R(rs, sp + space::kTaskLighting);
            Rec l = line(key, 9);
            scheduleName(l, rs, I(rs, sp + space::kTaskLightSchedule)).r(ratio(1000.0f * p, a)).r(p).writeLine(rs);
        }
        for (int j = 1; j <= 5; ++j) {
            // The equipment schedules follow the task lighting schedule in the same way as the
            // lighting schedules follow the people schedule, so moving either word in the record
            // would break both lookups.
            const std::int32_t s = I(rs, sp + space::kTaskLightSchedule + j);
            if (s == 0) continue;
            if (j == 1) {
                spacing(rs, key, 14);
                format(rs, key, 10);
            }
            const float kw = R(rs, sp + space::kEquipKw + j - 1);
            Rec l = line(key, 28);
            scheduleName(l, rs, s).r(ratio(1000.0f * kw, a)).r(kw).r(R(rs, sp + space::kEquipSensible + j - 1))
                .r(R(rs, sp + space::kEquipLatent + j - 1))
                .writeLine(rs);
        }
        // 12: source.
        if (I(rs, sp + space::kSourceSchedule) != 0) {
            spacing(rs, key, 10);
            Rec l = line(key, 11);
            scheduleName(l, rs, I(rs, sp + space::kSourceSchedule))
                .t(tableText(kSourceTypes, 4, I(rs, sp + space::kSourceType)), 3)
                .r(R(rs, sp + space::kSourcePower)).r(R(rs, sp + space::kSourceLatent)).r(R(rs, sp + space::kSourceSensible))
                .writeLine(rs);
        }
        // 13: interior walls.
        if (nIw != 0) {
            spacing(rs, key, 8);
            format(rs, key, 12);
            for (std::int32_t k = 0; k < nIw; ++k) {
                const std::int64_t w = I(rs, iwList + k);
                if (w <= 0) continue;
                const std::int64_t c = I(rs, w + intwall::kConstruction);
                float u = consU(rs, c);
                // Only a construction with kTerms set gets the wall's film resistance added;
                // others print their U-value as stored. A U-value of 0.5 with a film of 0.68
                // becomes 1 / (2 + 0.68), about 0.373. The test on u prevents a division by zero.
                if (c > 0 && I(rs, c + cons::kTerms) != 0 && u > 0.0f) u = 1.0f / (1.0f / u + R(rs, w + intwall::kFilm));
                line(key, 13).name(rs, w).r(R(rs, w + intwall::kArea)).name(rs, c).r(u).writeLine(rs);
            }
            spacing(rs, key, 6);
            format(rs, key, 29);
            for (std::int32_t k = 0; k < nIw; ++k) {
                const std::int64_t w = I(rs, iwList + k);
                if (w <= 0) continue;
                const std::int64_t c = I(rs, w + intwall::kConstruction);
                const std::int64_t sa = I(rs, w + intwall::kSpaceA), sb = I(rs, w + intwall::kSpaceB);
                // An interior wall names two spaces in either order, so the one that is not the
                // current space is the neighbour. If neither matches, or both sides are the same
                // space, the result is 0 and no neighbour is named.
                std::int64_t other = sa == sp ? sb : (sb == sp ? sa : 0);
                if (other <= 0 || other == sp) other = 0;
                line(key, 30).name(rs, w).t(constructionKind(rs, c), 2).t(wallTypeText(I(rs, w + intwall::kType)), 3)
                    .name(rs, other).writeLine(rs);
            }
        }
        // 14: exterior walls.
        if (nWalls != 0) {
            spacing(rs, key, 9);
            format(rs, key, 14);
            for (std::int32_t k = 0; k < nWalls; ++k) {
                const std::int64_t w = exteriorWall(rs, sp, k);
                const std::int64_t c = I(rs, w + extwall::kConstruction);
                line(key, 15).name(rs, w).r(R(rs, w + extwall::kMultiplier)).r(R(rs, w + extwall::kGrossArea)).name(rs, c)
                    .r(consU(rs, c)).t(constructionKind(rs, c), 2).writeLine(rs);
            }
            spacing(rs, key, 9);
            format(rs, key, 16);
            for (std::int32_t k = 0; k < nWalls; ++k) {
                const std::int64_t w = exteriorWall(rs, sp, k);
                const std::int64_t g = I(rs, w + extwall::kPolygon);
                line(key, 17).name(rs, w).r(R(rs, w + extwall::kAzimuth)).r(R(rs, w + extwall::kTilt))
                    .r(polygonWord(rs, g, 4)).r(polygonWord(rs, g, 5)).r(polygonWord(rs, g, 6))
                    .r(R(rs, w + extwall::kY)).r(R(rs, w + extwall::kZ)).r(R(rs, w + extwall::kHeight))
                    .writeLine(rs);
            }
        }
        // 15: underground surfaces.
        if (nUg != 0) {
            spacing(rs, key, 10);
            format(rs, key, 18);
            for (std::int32_t k = 0; k < nUg; ++k) {
                const std::int64_t u = undergroundOf(rs, sp, k);
                const std::int64_t c = I(rs, u + ugwall::kConstruction);
                line(key, 19).name(rs, u).r(R(rs, u + ugwall::kArea)).r(R(rs, u + ugwall::kMultiplier)).name(rs, c)
                    .r(consU(rs, c)).writeLine(rs);
            }
        }
        // 16: windows.
        if (nWalls > 0 && windows > 0) {
            spacing(rs, key, 10);
            format(rs, key, 20);
            for (std::int32_t k = 0; k < nWalls; ++k) {
                const std::int64_t w = exteriorWall(rs, sp, k);
                for (std::int32_t j = 0; j < I(rs, w + extwall::kWindowCount); ++j) {
                    const std::int64_t g = windowOf(rs, w, j);
                    const GlassValues gv = glassValues(rs, g, kGlassFilm);
                    line(key, 21).name(rs, g).r(R(rs, g + window::kMultiplier)).r(R(rs, g + window::kArea))
                        .r(R(rs, g + window::kHeight)).r(R(rs, g + window::kWidth)).r(R(rs, g + window::kSetback)).i(gv.panes)
                        .r(gv.u).r(gv.sc).r(gv.visible).r(gv.solar)
                        .writeLine(rs);
                }
            }
            spacing(rs, key, 10);
            format(rs, key, 22);
            for (std::int32_t k = 0; k < nWalls; ++k) {
                const std::int64_t w = exteriorWall(rs, sp, k);
                for (std::int32_t j = 0; j < I(rs, w + extwall::kWindowCount); ++j) {
                    const std::int64_t g = windowOf(rs, w, j);
                    const std::int64_t p = I(rs, g + window::kPolygon);
                    line(key, 23).name(rs, g).name(rs, w).r(polygonWord(rs, p, 4)).r(polygonWord(rs, p, 5))
                        .r(polygonWord(rs, p, 6)).r(R(rs, g + window::kX)).r(R(rs, g + window::kY))
                        .writeLine(rs);
                }
            }
        }
        endOf(rs, key);
    }
}

// Orientation row of an exterior wall's sort value: FLOOR and ROOF for
// classes 1 and 2, else the 45-degree sector centred on its direction.
int orientationRow(float sortValue) {
    if (sortValue == 999.0f) return 9;
    if (sortValue == 9999.0f) return 10;
    // Bounded before it becomes an integer: a damaged record's value (not a
    // number, or far outside a circle) still lands on a row.
    const float sector = sortValue / 45.0f;
    // Written as a negated comparison so that a value that is not a number also takes this branch;
    // a plain sector < 0 would let it through to the integer conversion.
    if (!(sector >= 0.0f)) return 1;
    // A direction just below 360 can round up to exactly 360 when stored as a float. That is
    // sector 8.0, and it still belongs to row 8, NORTH-WEST.
    if (sector >= 8.0f) return 8;
    const int row = static_cast<int>(sector) + 1;
    return row < 1 ? 1 : (row > 8 ? 8 : row);
}

void RLVD(RunState& rs) {
    const std::int32_t key = 4;
    const std::int32_t nsp = count(rs, size_::kNsp), nNew = count(rs, size_::kNew);
    line(key, 1).i(nNew).writeLine(rs);
    // Columns: window area, net wall area, gross area, window UA, wall UA,
    // overall UA.
    float table[14][6] = {};
    // Rows are numbered from 1 as in orientationRow, and one surface is added to several rows.
    // Only areas and UA products are summed; U-values cannot be added and are derived from the
    // sums at the end.
    auto add = [&table](int row, const float v[6]) {
        for (int c = 0; c < 6; ++c) table[row - 1][c] += v[c];
    };
    const float perDegree = rs.lds.const_.r(const_::kRadiansPerDegree);
    const float buildingAz = ratio(rs.lds.locald.r(locald::kBuildingAzimuth), perDegree);
    if (nNew > 0) {
        format(rs, key, 4);
        struct Entry {
            std::int64_t wall, space;
            float value;
        };
        std::vector<Entry> e;
        for (std::int32_t i = 0; i < nsp; ++i) {
            const std::int64_t sp = record(rs, ptrbgn::kIspb, lens::kMzlen, i);
            const std::int64_t fl = floorOf(rs, sp);
            for (std::int32_t k = 0; k < I(rs, sp + space::kWallCount); ++k) {
                const std::int64_t w = exteriorWall(rs, sp, k);
                const std::int32_t cls = I(rs, w + extwall::kClass);
                float value;
                // These two marks lie above any compass value, so the sort places floors after all
                // walls and roofs after the floors. They must stay equal to the numbers
                // orientationRow compares with.
                if (cls == 1) value = 999.0f;
                else if (cls == 2) value = 9999.0f;
                else {
                    // A wall's azimuth is relative to its space, the space's to its floor and the
                    // floor's to the building, so all are added. For 90, 180 and 120 the sum is
                    // 390, which becomes 30, and 52.5 after the shift: row 2, NORTH-EAST. A
                    // negative tilt turns the direction round by 180.
                    double az = R(rs, w + extwall::kAzimuth) + R(rs, sp + space::kAzimuth) + buildingAz;
                    if (fl > 0) az += R(rs, fl + floor_::kAzimuth);
                    if (R(rs, w + extwall::kTilt) < 0.0f) az += 180.0;
                    // Into [0, 360) whatever the sum, then the half-sector shift.
                    az = std::fmod(az, 360.0);
                    if (az < 0.0) az += 360.0;
                    value = static_cast<float>(std::fmod(az + 22.5, 360.0));
                }
                e.push_back({w, sp, value});
            }
        }
        // Sorts the lines by direction, but entries with equal values may change places: with 2a,
        // 2b, 1 the first swap gives 1, 2b, 2a. The report prints in this order, so another sort
        // could reorder its lines.
        for (std::size_t i = 0; i < e.size(); ++i)
            for (std::size_t j = i + 1; j < e.size(); ++j)
                if (e[j].value < e[i].value) std::swap(e[i], e[j]);
        for (const Entry& x : e) {
            const std::int64_t w = x.wall, sp = x.space;
            const float spaceMult = R(rs, sp + space::kFloorMultiplier) * R(rs, sp + space::kMultiplier);
            const float wallMult = R(rs, w + extwall::kMultiplier);
            const float gross = wallMult * spaceMult * R(rs, w + extwall::kGrossArea);
            const std::int32_t cls = I(rs, w + extwall::kClass);
            float wa = 0, winUA = 0;
            if (cls < 3) {
                for (std::int32_t j = 0; j < I(rs, w + extwall::kWindowCount); ++j) {
                    const std::int64_t g = windowOf(rs, w, j);
                    const float wd = R(rs, g + window::kWidth), ht = R(rs, g + window::kHeight), fw = R(rs, g + window::kFrameWidth);
                    // The name frameArea covers the whole opening, glass included, with the frame
                    // on both sides. A pane of 4 by 5 with a frame width of 0.25 has 20 of glass
                    // and 4.5 * 5.5 = 24.75 in all, which leaves 4.75 for the frame itself.
                    const float glassArea = wd * ht, frameArea = (wd + 2 * fw) * (ht + 2 * fw);
                    const float u = glassValues(rs, g, kSurfaceFilm).u;
                    // The small term keeps the inner division finite when the frame conductance is
                    // 0; the U-value is then practically 0.
                    const float frameU = 1.0f / (1.0f / (R(rs, g + window::kFrameConductance) + 0.00001f) + kSurfaceFilm);
                    const float m = R(rs, g + window::kMultiplier) * wallMult * spaceMult;
                    wa += frameArea * m;
                    winUA += (u * glassArea + (frameArea - glassArea) * frameU) * m;
                }
            }
            const float winU = ratio(winUA, wa);
            const float cu = consU(rs, I(rs, w + extwall::kConstruction));
            const float wallU = cu > 0.0f ? 1.0f / (1.0f / cu + kSurfaceFilm) : 0.0f;
            const float net = gross - wa;
            // The overall U-value weights wall and windows by area. With a gross area of 100,
            // windows of 20 at 0.5 and a wall at 0.1, it is (80 * 0.1 + 20 * 0.5) / 100 = 0.18.
            const float overall = ratio(net * wallU + wa * winU, gross);
            const int row = orientationRow(x.value);
            line(key, 5).name(rs, w).r(winU).r(wa).r(wallU).r(net).r(overall).r(gross).t(kRows[row - 1], 3).name(rs, sp)
                .writeLine(rs);
            spacing(rs, key, 4);
            const float v[6] = {wa, net, gross, winU * wa, wallU * net, overall * gross};
            add(row, v);
            // Besides its own row, each surface goes into the group rows: class 0 into ALL WALLS,
            // everything but class 1 (floors) into WALLS+ROOFS, and every surface into BUILDING. A
            // roof thus counts in rows 10, 12 and 14.
            if (cls == 0) add(11, v);
            if (cls != 1) add(12, v);
            add(14, v);
        }
    }
    // Underground surfaces have no direction and are added after the sorted list, even when there
    // are no exterior walls. They have no windows, so net and gross area are equal, and their
    // U-value is used without an outside film.
    for (std::int32_t i = 0; i < nsp; ++i) {
        const std::int64_t sp = record(rs, ptrbgn::kIspb, lens::kMzlen, i);
        for (std::int32_t k = 0; k < I(rs, sp + space::kUgCount); ++k) {
            const std::int64_t u = undergroundOf(rs, sp, k);
            const float uv = consU(rs, I(rs, u + ugwall::kConstruction));
            const float area = R(rs, u + ugwall::kMultiplier) * R(rs, u + ugwall::kArea) * R(rs, sp + space::kFloorMultiplier) *
                               R(rs, sp + space::kMultiplier);
            line(key, 5).name(rs, u).r(0).r(0).r(uv).r(area).r(uv).r(area).t("UNDERGRND", 3).name(rs, sp).writeLine(rs);
            const float v[6] = {0, area, area, 0, uv * area, uv * area};
            add(13, v);
            add(14, v);
        }
    }
    Rec(key, 2).write(rs);
    format(rs, key, 2);
    for (int row = 1; row <= 14; ++row) {
        const float* t = table[row - 1];
        // A row without area is left out of the summary. Because the comparison is negated, a
        // gross area that is not a number is left out too.
        if (!(t[2] > 0.0f)) continue;
        // Each average U-value is the summed UA over the summed area. Two walls of 100 at 0.1 and
        // 300 at 0.2 give 70 / 400 = 0.175, not the plain mean of 0.15.
        line(key, 3).t(kRows[row - 1], 4).r(ratio(t[3], t[0])).r(ratio(t[4], t[1])).r(ratio(t[5], t[2])).r(t[0]).r(t[1]).r(t[2])
            .writeLine(rs);
    }
    endOf(rs, key);
}

void RLVG(RunState& rs) {
    const std::int32_t key = 7;
    const std::int32_t n = count(rs, size_::kNsched);
    line(key, 1).i(n).writeLine(rs);
    // T is the base from which schedule records are located, and B the base for week blocks and
    // day values. Offsets found in the records count from B, so they must not be used as positions
    // by themselves.
    const std::int64_t T = rs.lds.ptrbgn.i(ptrbgn::kIsched), B = rs.lds.ptrbgn.i(ptrbgn::kIwpb);
    for (std::int32_t s = 1; s <= n; ++s) {
        const std::int64_t p = sched::recordPointer(T, s);
        // The schedule type follows the record's day pointer (word 13).
        const std::int32_t type = rs.aa.rec(p, sched::kRecordWords).i();
        spacing(rs, key, 4);
        {
            Rec l = line(key, 2);
            for (int k = 0; k < sched::kNameWords; ++k) l.w(rs.aa.rec(p, sched::kName + k));
            l.t("", kNameWords - sched::kNameWords).t(tableText(kScheduleTypes, 12, type), 3).writeLine(rs);
        }
        // Chooses the line form that suits the number format of the schedule type. For a code
        // outside 1 to 12 it is 0: the week blocks are still walked and their dates printed, but
        // no values.
        const int lineOfType = type == 1 || type == 7                          ? 5
                               : type == 2 || type == 3 || type == 8 || type == 9 ? 4
                               : type == 4 || type == 6                       ? 6
                               : type == 5                                    ? 9
                               : type == 10                                   ? 10
                               : type == 11                                   ? 7
                               : type == 12                                   ? 8
                                                                              : 0;
        // Types 11 and 12 hold ten values per day, the others one for each of the 24 hours. The
        // line form chosen above must have the matching number of fields.
        const int values = type == 11 || type == 12 ? 10 : 24;
        const std::int32_t blocks = rs.aa.rec(p, sched::kBlockCount).i();
        const std::int32_t first = rs.aa.rec(p, sched::kFirstBlockOffset).i();
        for (std::int32_t b = 1; b <= blocks; ++b) {
            const std::int64_t q = B + first + static_cast<std::int64_t>(sched::kWeekBlockWords) * (b - 1);
            spacing(rs, key, 2);
            line(key, 3).i(rs.aa.rec(q, sched::kLastDay).i()).i(rs.aa.rec(q, sched::kLastMonth).i()).writeLine(rs);
            bool grouped[sched::kDayTypes] = {};
            for (int t = 0; t < sched::kDayTypes; ++t) {
                if (grouped[t]) continue;
                // Day types that point to the same day values share one line. If MON to FRI have
                // the same offset, the line starts at MON, takes in the other four and marks them,
                // so that the outer loop passes over them.
                const std::int32_t day = rs.aa.rec(q, sched::kDayTypeOffsets + t).i();
                std::vector<int> group;
                for (int u = t; u < sched::kDayTypes; ++u)
                    if (!grouped[u] && rs.aa.rec(q, sched::kDayTypeOffsets + u).i() == day) {
                        grouped[u] = true;
                        group.push_back(u);
                    }
                spacing(rs, key, 11);
                if (lineOfType == 0) continue;
                Rec l = line(key, lineOfType);
                // Eight label fields are always written, blank past the end of the group, so the
                // values after them begin at the same field on each line.
                for (int k = 0; k < 8; ++k) l.t(k < static_cast<int>(group.size()) ? kDayTypes[group[static_cast<std::size_t>(k)]] : "", 1);
                // The values start one word past the day's offset, hence h counts from 1. They are
                // copied as raw words, and the line form decides how they are shown.
                for (int h = 1; h <= values; ++h) l.w(rs.aa.w(B + day + h));
                l.writeLine(rs);
            }
        }
    }
    endOf(rs, key);
}

void RLVH(RunState& rs) {
    const std::int32_t key = 8;
    const std::int32_t n = count(rs, size_::kNwin);
    line(key, 1).i(n).writeLine(rs);
    if (n > 0) {
        format(rs, key, 2);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int64_t g = record(rs, ptrbgn::kIwinb, lens::kMwnlen, k);
            const float wd = R(rs, g + window::kWidth), ht = R(rs, g + window::kHeight), fw = R(rs, g + window::kFrameWidth);
            // Here frame is the frame alone, with the glass already taken off, unlike frameArea in
            // RLVD. Its U-value also uses the glass film of this page, so the two reports are not
            // expected to agree.
            const float glassArea = wd * ht, frame = (wd + 2 * fw) * (ht + 2 * fw) - glassArea;
            const float frameU = 1.0f / (1.0f / (R(rs, g + window::kFrameConductance) + 0.0001f) + kGlassFilm);
            line(key, 3).name(rs, g).r(R(rs, g + window::kMultiplier)).r(glassArea).r(wd).r(ht).r(R(rs, g + window::kX))
                .r(R(rs, g + window::kY)).r(frame).r(frameU).writeLine(rs);
        }
        spacing(rs, key, 8);
        format(rs, key, 4);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int64_t g = record(rs, ptrbgn::kIwinb, lens::kMwnlen, k);
            const GlassValues gv = glassValues(rs, g, kGlassFilm);
            line(key, 5).name(rs, g).r(R(rs, g + window::kSetback)).r(gv.sc).i(gv.panes).r(gv.u).r(gv.visible).r(gv.solar)
                .writeLine(rs);
        }
    }
    endOf(rs, key);
}

namespace {

// A shade's rectangle: origin (the first vertex), height, width, the
// outward normal's azimuth and tilt, when its polygon is a rectangle (four
// vertices, right angles at the first and third).
struct Rectangle {
    float x, y, z, height, width, azimuth, tilt;
};
// Fills r only when it returns true; on failure r keeps its earlier contents, so callers must test
// the result first. The vertices (0,0,0), (10,0,0), (10,0,8), (0,0,8) give width 10, height 8,
// azimuth 180 and tilt 90.
bool rectangleOf(const RunState& rs, std::int64_t polygon, Rectangle& r) {
    if (polygon <= 0 || I(rs, polygon + polygon::kCount) != 4) return false;
    double v[4][3];
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) v[i][c] = R(rs, polygon + 1 + 3 * i + c);
    double a[3], b[3], c2[3], d[3];
    for (int c = 0; c < 3; ++c) {
        a[c] = v[1][c] - v[0][c];   // along the width
        b[c] = v[3][c] - v[0][c];   // along the height
        c2[c] = v[1][c] - v[2][c];
        d[c] = v[3][c] - v[2][c];
    }
    auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
    const double w = std::sqrt(dot(a, a)), h = std::sqrt(dot(b, b));
    if (w <= 0 || h <= 0) return false;
    // The dot product is compared with the product of the side lengths, so the tolerance does not
    // depend on the size of the shade: a corner may be off by a cosine of 0.001, about 0.06
    // degrees. The zero-length test above keeps this limit positive.
    if (std::fabs(dot(a, b)) > 1e-3 * w * h || std::fabs(dot(c2, d)) > 1e-3 * w * h) return false;
    // The normal is the cross product of width and height, so the order of the vertices decides
    // which way it points. Listing them the other way round turns the azimuth of an upright shade
    // by 180 degrees.
    const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double len = std::sqrt(dot(n, n));
    constexpr double kDeg = 57.29577951308232;
    // With x before y the angle runs clockwise from the y axis: a normal along x gives 90, and one
    // along negative x gives -90, which becomes 270.
    double az = std::atan2(n[0], n[1]) * kDeg;
    if (az < 0) az += 360.0;
    // The tilt is the angle between the normal and the vertical: 0 facing up, 90 upright. The
    // clamp is needed because rounding can push the quotient just past 1, where acos has no
    // result.
    r = {static_cast<float>(v[0][0]), static_cast<float>(v[0][1]), static_cast<float>(v[0][2]), static_cast<float>(h),
         static_cast<float>(w), static_cast<float>(az), static_cast<float>(std::acos(std::clamp(n[2] / len, -1.0, 1.0)) * kDeg)};
    return true;
}

}  // namespace

// The shades are tested twice, since the line with the number of rectangles comes before the
// table. Shades that are not rectangles appear only in that count and get no row.
void RLVJ(RunState& rs) {
    const std::int32_t key = 10;
    const std::int32_t n = count(rs, size_::kNgshad);
    std::int32_t rectangles = 0;
    Rectangle r{};
    for (std::int32_t k = 0; k < n; ++k)
        if (rectangleOf(rs, I(rs, record(rs, ptrbgn::kIshadb, lens::kMshlen, k) + bshade::kPolygon), r)) ++rectangles;
    line(key, 1).i(n).i(rectangles).i(n - rectangles).writeLine(rs);
    if (n > 0) {
        format(rs, key, 2);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int64_t s = record(rs, ptrbgn::kIshadb, lens::kMshlen, k);
            if (!rectangleOf(rs, I(rs, s + bshade::kPolygon), r)) continue;
            line(key, 3).t("", 4).i(I(rs, s + bshade::kScheduleNumber)).r(r.height).r(r.width).r(r.azimuth).r(r.tilt).r(r.x)
                .r(r.y).r(r.z).writeLine(rs);
        }
    }
    endOf(rs, key);
}

}  // namespace engine
