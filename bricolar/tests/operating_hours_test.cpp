// Operating-hours schedules: hour blocks from wizard data in a fresh building
// database, the area-mix, equipment, thermostat and infiltration schedules
// against values worked by hand, and whole years written, passed through the
// checker, read back through the data model and expanded hour by hour by the
// independent Python reading (tests/schedule_expand.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "bricolar/operating_hours.h"
#include "schedule_support.h"

namespace {

using namespace bricolar;
using stest::SetInt;
using stest::SetReal;

// The comparison is exact, which works because 1.0 and 0.5 have exact float forms. v must point at
// kDayHours values.
std::vector<int> Indexes(const float* v, float value) {
    std::vector<int> out;
    for (int h = 0; h < kDayHours; ++h)
        if (v[h] == value) out.push_back(h);
    return out;
}
// Both ends are included, so Range(8, 16) is the nine hours 8 to 16; b below a gives an empty
// list.
std::vector<int> Range(int a, int b) {
    std::vector<int> out;
    for (int h = a; h <= b; ++h) out.push_back(h);
    return out;
}

// One opening and closing pair with the hour indexes expected from it. Both index lists are in
// ascending order, as Indexes returns them.
struct HoursCase {
    float open, close;
    std::vector<int> ones;    // variant 0 indexes at 1
    std::vector<int> halves;  // variant 1 indexes at 0.5
};

TEST(OperatingHours, PatternHoursFromOpeningAndClosing) {
    std::vector<int> none;
    // Hour index h stands for the time from h to h + 1, so 8-17 fills 8 to 16 and puts halves on
    // the hour before opening, 7, and the hour starting at closing, 17. Indexes wrap at midnight:
    // closing at 24 puts its half on 0, and 22-6 fills 22, 23 and 0 to 5. Equal opening and
    // closing means open all day with no halves. An opening of 0 or a time outside the day leaves
    // the pattern empty.
    const HoursCase cases[] = {
        {8, 17, Range(8, 16), {7, 17}},
        {20, 24, Range(20, 23), {0, 19}},
        {22, 6, [] { auto v = Range(0, 5); for (int h = 22; h < 24; ++h) v.push_back(h); return v; }(), {6, 21}},
        {9, 9, Range(0, 23), none},
        {1, 24, Range(1, 23), {0}},  // the hour after closing (index 0) is also the hour before opening
        {0, 17, none, none},
        {8, 25, none, none},
        {-3, 12, none, none},
    };
    for (const HoursCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + "-" + std::to_string(c.close));
        // A fresh block for each case, so hours left by the case before cannot pass for a result.
        OperatingHourBlock block;
        // One call fills both variants of the pattern: hours[0] is full hours only, hours[1] has
        // the half hours at the edges as well.
        CWizOperatingHours::SetPatternHours(block, 1, c.open, c.close);
        EXPECT_EQ(Indexes(block.hours[0][1], 1.0f), c.ones);
        EXPECT_EQ(Indexes(block.hours[1][1], 0.5f), c.halves);
        // Variant 1 is variant 0 apart from the halves.
        for (int h = 0; h < kDayHours; ++h)
            if (block.hours[1][1][h] != 0.5f) {
                EXPECT_EQ(block.hours[1][1][h], block.hours[0][1][h]) << h;
            }
    }
}

// The wizard lists of one kind, by slot and season.
struct KindProps {
    // Property handles, not values; the index of each pair is the season. Slots share one list per
    // property, each slot owning a run of elements: three per slot for flags, hours and
    // percentages, ten per slot for day assignments.
    int flag[2], assign[2], open[2], close[2], occ[2], light[2], equip[2];
    // firstEnd has two elements per slot and secondEnd has five, which is why StoreDates
    // multiplies the slot differently for each.
    int haveSecond, firstEnd, secondEnd;
};
// Kind 0 reads the shell's properties, 1 the air side's and any other value the plant's. The
// handles come from Wiz() on each call.
KindProps Props(int kind) {
    const auto& w = Wiz();
    if (kind == 0) {
        const auto& s = w.ShellWiz;
        return {{s.SchedDayFlag1, s.SchedDayFlag2}, {s.SchedDayAssign1, s.SchedDayAssign2},
                {s.SchedOpen1, s.SchedOpen2}, {s.SchedClose1, s.SchedClose2},
                {s.SchedOccupPct1, s.SchedOccupPct2}, {s.SchedLightPct1, s.SchedLightPct2},
                {s.SchedEquipPct1, s.SchedEquipPct2}, s.SchHaveSecSeas, s.SchSeas1End, s.SchSecSeasEnd};
    }
    // Kinds 1 and 2 have no percentage lists. Their occ, light and equip handles are 0 and must
    // not be written, so StoreSeason touches them for kind 0 only.
    const auto& h = w.HVACWiz;
    const auto& p = w.PrimWiz;
    if (kind == 1)
        return {{h.SchedDayFlag1, h.SchedDayFlag2}, {h.SchedDayAssign1, h.SchedDayAssign2},
                {h.SchedOn1, h.SchedOn2}, {h.SchedOff1, h.SchedOff2}, {0, 0}, {0, 0}, {0, 0},
                h.SchHaveSecSeas, h.SchSeas1End, h.SchSecSeasEnd};
    return {{p.SchedDayFlag1, p.SchedDayFlag2}, {p.SchedDayAssign1, p.SchedDayAssign2},
            {p.SchedOn1, p.SchedOn2}, {p.SchedOff1, p.SchedOff2}, {0, 0}, {0, 0}, {0, 0},
            p.SchHaveSecSeas, p.SchSeas1End, p.SchSecSeasEnd};
}

// One pattern of one slot and season.
struct Pattern {
    // Hours are clock hours and the last three are percentages from 0 to 100; the block holds them
    // as fractions, so 90 loads as 0.9.
    float open, close, occ, light, equip;
};
// Stores a slot's season: patterns (1-3) and the pattern of each day type.
void StoreSeason(int kind, int slot, int season, const std::vector<Pattern>& patterns, const std::vector<int>& days) {
    const KindProps p = Props(kind);
    // The flags at offsets 1 and 2 say that a second and a third pattern exist. The first pattern
    // has no flag, so the element at offset 0 is left alone. Both flags are written even when 0,
    // so a shorter season replaces a longer one properly.
    SetInt(p.flag[season], 3 * slot + 1, patterns.size() > 1 ? 1 : 0);
    SetInt(p.flag[season], 3 * slot + 2, patterns.size() > 2 ? 1 : 0);
    // Ten day types per slot: day type 3 of slot 1 is element 13. Values are pattern indexes from
    // 0, and they are stored unchecked so that a test can pass ones out of range.
    for (size_t i = 0; i < days.size(); ++i) SetInt(p.assign[season], 10 * slot + static_cast<int>(i), days[i]);
    for (size_t i = 0; i < patterns.size(); ++i) {
        // Three patterns per slot, so pattern 2 of slot 1 is element 5.
        const int e = 3 * slot + static_cast<int>(i);
        SetReal(p.open[season], e, patterns[i].open);
        SetReal(p.close[season], e, patterns[i].close);
        if (kind == 0) {
            SetReal(p.occ[season], e, patterns[i].occ);
            SetReal(p.light[season], e, patterns[i].light);
            SetReal(p.equip[season], e, patterns[i].equip);
        }
    }
}
// Season ends of a slot (time values of the dates; month 0: none).
void StoreDates(int kind, int slot, int firstMonth, int firstDay, int secondMonth, int secondDay, int finalMonth,
                int finalDay) {
    const KindProps p = Props(kind);
    const bool second = secondMonth > 0;
    SetInt(p.haveSecond, slot, second ? 1 : 0);
    // The date goes through a float. Near 1.77e9 seconds neighbouring floats are 128 seconds
    // apart, so a value at noon may shift by about a minute but stays on its day.
    SetReal(p.firstEnd, 2 * slot, static_cast<float>(WizardDateValue(2026, firstMonth, firstDay)));
    if (second) {
        // With two seasons the first runs to firstEnd[2 * slot], the second to secondEnd[5 *
        // slot], and the rest of the year returns to the first season. Element 2 * slot + 1 of
        // firstEnd then holds the year's final date; with one season the first end already is that
        // date.
        SetReal(p.secondEnd, 5 * slot, static_cast<float>(WizardDateValue(2026, secondMonth, secondDay)));
        SetReal(p.firstEnd, 2 * slot + 1, static_cast<float>(WizardDateValue(2026, finalMonth, finalDay)));
    }
}

// Pattern index by day type: Monday to Friday take pattern 0, Saturday, Sunday and holiday pattern
// 1, and the last two day types pattern 0 again.
const std::vector<int> kWeekdaysOpen = {0, 0, 0, 0, 0, 1, 1, 1, 0, 0};

TEST(OperatingHours, BlocksOfTheThreeKindsFromTheirSourceProperties) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        // Each kind starts from an empty database, so properties stored for the kind before cannot
        // load a slot here.
        ASSERT_TRUE(stest::FreshWizard());
        // The air and plant objects have to exist before their properties are set; both are made
        // for every kind to keep the setup the same.
        ASSERT_NE(ZIV_CreateObject(Wiz().HVACWiz.type, "Air"), nullptr);
        ASSERT_NE(ZIV_CreateObject(Wiz().PrimWiz.type, "Plant"), nullptr);
        // Slot 0: one season of two patterns; slot 1: two seasons, the second of three.
        StoreSeason(kind, 0, 0, {{8, 17, 90, 80, 70}, {10, 14, 20, 30, 40}}, kWeekdaysOpen);
        StoreDates(kind, 0, 12, 31, 0, 0, 0, 0);
        // One pattern with assignments 5 and -2 on Tuesday and Wednesday, to test clamping in both
        // directions.
        StoreSeason(kind, 1, 0, {{6, 18, 50, 60, 70}}, {0, 5, -2, 0, 0, 0, 0, 0, 0, 0});
        // Three patterns, with Thursday assigned 9. The third runs from 20 to 24, so its half hour
        // after closing wraps to index 0.
        StoreSeason(kind, 1, 1, {{7, 19, 1, 2, 3}, {9, 12, 4, 5, 6}, {20, 24, 7, 8, 9}},
                    {0, 1, 2, 9, 0, 1, 2, 0, 0, 0});
        StoreDates(kind, 1, 5, 31, 9, 30, 12, 31);
        // What loads slot 1 of each kind.
        if (kind == 0) SetInt(Wiz().ShellWiz.HaveAltSched, 0, 1);
        // An air-side slot loads by its own system type, so both slots need one; a plant slot
        // loads by a season flag of 1.
        if (kind == 1) {
            SetInt(Wiz().HVACWiz.SystemType, 0, 3);
            SetInt(Wiz().HVACWiz.SystemType, 1, 7);
        }
        if (kind == 2) {
            SetInt(Wiz().PrimWiz.SchPrimSeasFlag, 0, 1);
            SetInt(Wiz().PrimWiz.SchPrimSeasFlag, 1, 1);
        }
        CWizOperatingHours hours;
        ASSERT_EQ(hours.Load(kind), 1);
        EXPECT_TRUE(hours.m_slotLoaded[0]);
        EXPECT_TRUE(hours.m_slotLoaded[1]);
        // lastPattern is the index of the last pattern, not a count: two patterns give 1, a single
        // one 0.
        EXPECT_EQ(hours.m_blocks[0][0].lastPattern, 1);
        EXPECT_EQ(hours.m_blocks[1][0].lastPattern, 0);
        EXPECT_EQ(hours.m_blocks[1][1].lastPattern, 2);
        // Assignments: clamped to 0 .. pattern count - 1.
        EXPECT_EQ(hours.DayPattern(0, 0, kSat), 1);
        EXPECT_EQ(hours.DayPattern(0, 0, kMon), 0);
        EXPECT_EQ(hours.DayPattern(1, 0, kTue), 0);  // 5 above the single pattern
        EXPECT_EQ(hours.DayPattern(1, 0, kWed), 0);  // -2 below 1
        EXPECT_EQ(hours.DayPattern(1, 1, kThu), 2);  // 9 above the three
        EXPECT_EQ(hours.DayPattern(1, 1, kWed), 2);
        // A slot or day type outside the block gives -1 rather than a clamped pattern, so callers
        // can tell it from pattern 0.
        EXPECT_EQ(hours.DayPattern(2, 0, 0), -1);
        EXPECT_EQ(hours.DayPattern(0, 0, 10), -1);
        EXPECT_EQ(Indexes(hours.PatternHours(0, 0, 1, 0), 1.0f), Range(10, 13));
        // Slot 1, season 1, pattern 2, variant 1: hours 20-24 leave halves at 19 and, past
        // midnight, 0.
        EXPECT_EQ(Indexes(hours.PatternHours(1, 1, 2, 1), 0.5f), (std::vector<int>{0, 19}));
        // Pattern 3 is past the last one and gives a null pointer, so a caller with an unchecked
        // pattern index has to test the result.
        EXPECT_EQ(hours.PatternHours(0, 0, 3, 0), nullptr);
        // Percentages only for shells.
        EXPECT_FLOAT_EQ(hours.OccupancyPercent(0, 0, 0), kind == 0 ? 0.9f : 0.0f);
        EXPECT_FLOAT_EQ(hours.LightingPercent(1, 1, 2), kind == 0 ? 0.08f : 0.0f);
        EXPECT_FLOAT_EQ(hours.EquipmentPercent(0, 0, 1), kind == 0 ? 0.4f : 0.0f);
        // Season 5 does not exist; a percentage outside the block reads as 0.
        EXPECT_EQ(hours.EquipmentPercent(0, 5, 1), 0.0f);
        // Seasons by date: slot 1 to 5/31 season 0, to 9/30 season 1, then 0.
        EXPECT_EQ(hours.SeasonOfDate(1, WizardDateValue(2026, 5, 31)), 0);
        // An end date belongs to the season it closes: 5/31 is still season 0 and the change falls
        // on 6/1.
        EXPECT_EQ(hours.SeasonOfDate(1, WizardDateValue(2026, 6, 1)), 1);
        EXPECT_EQ(hours.SeasonOfDate(1, WizardDateValue(2026, 9, 30)), 1);
        EXPECT_EQ(hours.SeasonOfDate(1, WizardDateValue(2026, 10, 1)), 0);
        EXPECT_EQ(hours.SeasonOfDate(0, WizardDateValue(2026, 7, 1)), 0);
        // A value of 0 is no date, so it has no season.
        EXPECT_EQ(hours.SeasonOfDate(0, 0), -1);
        // The final date came from slot 0 (no second season: its first end).
        int m = 0, d = 0;
        ASSERT_TRUE(WizardDateMonthDay(hours.m_finalDate, &m, &d));
        EXPECT_EQ(m * 100 + d, 1231);
    }
}

// The shell's slot 0 loads without any setting, while an air-side slot waits for a system type and
// a plant slot for its flag. Nothing is set for the air side here, so neither of its slots loads.
TEST(OperatingHours, SlotsThatAreNotInUseStayUnloaded) {
    ASSERT_TRUE(stest::FreshWizard());
    ASSERT_NE(ZIV_CreateObject(Wiz().HVACWiz.type, "Air"), nullptr);
    ASSERT_NE(ZIV_CreateObject(Wiz().PrimWiz.type, "Plant"), nullptr);
    SetInt(Wiz().PrimWiz.SchPrimSeasFlag, 0, 2);  // only 1 loads
    for (int kind = 0; kind < 3; ++kind) {
        CWizOperatingHours hours;
        hours.Load(kind);
        EXPECT_EQ(hours.m_slotLoaded[0], kind == 0) << kind;
        EXPECT_FALSE(hours.m_slotLoaded[1]) << kind;
    }
}

// --- zones ----------------------------------------------------------------------

struct ZoneFixture {
    // The zone's list points into this array, so the fixture must outlive every use of the zone.
    // It must not be copied either, since the copy's zone would still point at the first fixture's
    // areas.
    CWizActivityArea areas[3];
    CZqWizAASpace zone;
    ZoneFixture() { zone.m_name = "Z1"; }
    // fraction is the area's share in the lighting and equipment mixes, weight its share in the
    // occupancy mix. i must be 0 to 2; slot picks the hour blocks the area follows.
    void Add(int i, int slot, float fraction, float weight, float unoccOcc, float unoccLights, float unoccPlug) {
        areas[i].m_index = i;
        areas[i].m_schedule = slot;
        areas[i].m_unoccOccup = unoccOcc;
        areas[i].m_unoccLights = unoccLights;
        areas[i].m_unoccPlugLoads = unoccPlug;
        zone.m_areas.push_back({&areas[i], fraction, weight});
    }
};

// A shell block by hand (no wizard data): slot 0 one season.
CWizOperatingHours HandHours() {
    // Sets the members Load would fill, so the schedule tests depend on no stored property. Slot 1
    // stays unloaded.
    CWizOperatingHours hours;
    hours.m_kind = 0;
    hours.m_slotLoaded[0] = true;
    hours.m_finalDate = WizardDateValue(2026, 12, 31);
    OperatingHourBlock& b = hours.m_blocks[0][0];
    // Two patterns, though only pattern 0 is given hours and percentages below.
    b.lastPattern = 1;
    CWizOperatingHours::SetPatternHours(b, 0, 8, 17);
    b.occupancy[0] = 0.95f;
    b.lighting[0] = 0.9f;
    b.equipment[0] = 0.8f;
    // Pattern 1: closed with 0 %.
    for (int d = 0; d < kDayTypes; ++d) b.assignment[d] = d == kSun || d == kHol ? 1 : 0;
    return hours;
}

TEST(OperatingSchedules, AreaMixLightingAndAClosedDay) {
    ZoneFixture f;
    // The fraction of 0.5 differs from the weight of 1, so a builder that used the wrong one would
    // miss the expected values.
    f.Add(0, 0, 0.5f, 1.0f, 0.1f, 0.05f, 0.2f);
    const CWizOperatingHours hours = HandHours();
    CWizOperAnnualSchedule lighting, occupancy;
    ASSERT_EQ(lighting.BuildAreaMix(nullptr, &f.zone, &hours, CWizOperAnnualSchedule::kLighting), 1);
    EXPECT_EQ(lighting.m_name, "Z1 Ltg Sch");
    EXPECT_EQ(lighting.m_type, "FRACTION");
    // One slot, one season: one period at the final date.
    ASSERT_EQ(lighting.PeriodCount(), 1);
    EXPECT_EQ(lighting.m_endMonth[0] * 100 + lighting.m_endDay[0], 1231);
    const CWizOperWeekSchedule* week = lighting.m_weeks[0];
    // The pair 1/0 is the season of each slot counted from 1, with 0 for a slot that takes no
    // part. W1 and D1 number weeks and days in the order they are made.
    EXPECT_EQ(week->m_name, "Z1 Ltg 1/0 W1");
    // Ten day types but only two different days: types with the same patterns share one object, so
    // a change through one of them would show in the others.
    ASSERT_EQ(week->m_created.size(), 2u);
    EXPECT_EQ(week->m_days[kMon]->m_name, "Z1 Ltg 1/0 D1");
    EXPECT_EQ(week->m_days[kSun]->m_name, "Z1 Ltg 1/0 D2");
    EXPECT_EQ(week->m_days[kSat], week->m_days[kMon]);
    // 0.5 x (0.05 + 0.85 x H), H of variant 1.
    const float* h = hours.PatternHours(0, 0, 0, 1);
    // 0.85 is the lighting percentage 0.9 less the unoccupied 0.05, so a full hour gives 0.5 x 0.9
    // = 0.45 and a closed one 0.025.
    for (int j = 0; j < kDayHours; ++j) {
        EXPECT_NEAR(week->m_days[kMon]->m_values[j], 0.5 * (0.05 + 0.85 * h[j]), 1e-6) << j;
        EXPECT_NEAR(week->m_days[kSun]->m_values[j], 0.5 * 0.05, 1e-6) << j;  // closed, 0 %: unoccupied all day
    }
    // Hour 7 is the half hour before opening: 0.5 x (0.05 + 0.425) = 0.2375.
    EXPECT_NEAR(week->m_days[kMon]->m_values[7], 0.5 * (0.05 + 0.85 * 0.5), 1e-6);
    // Occupancy takes variant 0 and the occupancy weight.
    ASSERT_EQ(occupancy.BuildAreaMix(nullptr, &f.zone, &hours, CWizOperAnnualSchedule::kOccupancy), 1);
    // Variant 0 has no half hours, so hour 7 is still at the unoccupied 0.1 and hour 8 goes
    // straight to the full 0.95.
    EXPECT_NEAR(occupancy.m_weeks[0]->m_days[kMon]->m_values[7], 0.1, 1e-6);
    EXPECT_NEAR(occupancy.m_weeks[0]->m_days[kMon]->m_values[8], 0.95, 1e-6);
    // No zone or no blocks: nothing.
    EXPECT_EQ(occupancy.BuildAreaMix(nullptr, nullptr, &hours, 0), 0);
    EXPECT_EQ(occupancy.BuildAreaMix(nullptr, &f.zone, nullptr, 0), 0);
}

TEST(OperatingSchedules, AnUnoccupiedFractionAboveThePercentageIsCut) {
    ZoneFixture f;
    f.Add(0, 0, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f);
    CWizOperatingHours hours = HandHours();
    // Below the unoccupied plug fraction of 0.5. Uncut, the formula would give 0.5 at night and
    // 0.3 when open, a load that falls as people arrive; with the cut it is 0.3 all day.
    hours.m_blocks[0][0].equipment[0] = 0.3f;
    CWizOperAnnualSchedule equipment;
    ASSERT_EQ(equipment.BuildAreaMix(nullptr, &f.zone, &hours, CWizOperAnnualSchedule::kEquipment), 1);
    const float* mon = equipment.m_weeks[0]->m_days[kMon]->m_values;
    for (int j = 0; j < kDayHours; ++j) EXPECT_NEAR(mon[j], 0.3, 1e-6) << j;  // U = min(0.5, 0.3)
}

// Two slots with different season ends, areas on both.
CWizOperatingHours TwoSlotHours() {
    CWizOperatingHours hours;
    hours.m_kind = 0;
    hours.m_finalDate = WizardDateValue(2026, 12, 31);
    // Season ends as month x 100 + day. The second slot's summer, 6/16 to 9/15, lies inside the
    // first slot's, 5/1 to 10/31, so the two change on four different dates.
    const int ends[2][2] = {{430, 1031}, {615, 915}};
    for (int k = 0; k < 2; ++k) {
        hours.m_slotLoaded[k] = true;
        hours.m_secondSeason[k] = true;
        hours.m_firstSeasonEnd[k] = WizardDateValue(2026, ends[k][0] / 100, ends[k][0] % 100);
        hours.m_secondSeasonEnd[k] = WizardDateValue(2026, ends[k][1] / 100, ends[k][1] % 100);
        for (int s = 0; s < 2; ++s) {
            OperatingHourBlock& b = hours.m_blocks[k][s];
            b.lastPattern = 1;
            // Opening moves with slot and season and closing with the slot: slot 0 season 0 is
            // 7-17, slot 1 season 1 is 9-18. No two blocks share hours, so a mixed-up index shows.
            CWizOperatingHours::SetPatternHours(b, 0, static_cast<float>(7 + k + s), static_cast<float>(17 + k));
            CWizOperatingHours::SetPatternHours(b, 1, static_cast<float>(10 + s), 14);
            for (int p = 0; p < 2; ++p) {
                // Each step in slot, season or pattern takes off 0.1. The lowest occupancy, 0.9 -
                // 0.3 = 0.6, stays above the unoccupied fractions the tests use, so the cut at the
                // percentage never acts here.
                b.occupancy[p] = 0.9f - 0.1f * (k + s + p);
                b.lighting[p] = 0.8f - 0.1f * (k + s + p);
                b.equipment[p] = 0.7f - 0.1f * (k + s + p);
            }
            // Comparing two bools with != is an exclusive or: Saturday to holiday take pattern 1,
            // and for slot 1 Friday does too. That Friday is the only day type on which the slots
            // differ.
            for (int d = 0; d < kDayTypes; ++d) b.assignment[d] = (d >= kSat && d <= kHol) != (k == 1 && d == kFri);
        }
    }
    return hours;
}

TEST(OperatingSchedules, TwoSlotsGiveTheUnionOfEndsAndWeeksByThePairOfSeasons) {
    ZoneFixture f;
    f.Add(0, 0, 0.6f, 0.7f, 0.1f, 0.05f, 0.2f);
    f.Add(1, 1, 0.4f, 0.3f, 0.05f, 0.1f, 0.1f);
    const CWizOperatingHours hours = TwoSlotHours();
    CWizOperAnnualSchedule occupancy;
    ASSERT_EQ(occupancy.BuildAreaMix(nullptr, &f.zone, &hours, CWizOperAnnualSchedule::kOccupancy), 1);
    std::vector<int> ends;
    for (int i = 0; i < occupancy.PeriodCount(); ++i) ends.push_back(occupancy.m_endMonth[i] * 100 + occupancy.m_endDay[i]);
    EXPECT_EQ(ends, (std::vector<int>{430, 615, 915, 1031, 1231}));
    // Pairs: (0,0) (1,0) (1,1) (1,0) (0,0): three weeks, the pairs met again share.
    ASSERT_EQ(occupancy.m_created.size(), 3u);
    // Comparing pointers shows that the week is shared, not merely equal. The year begins and ends
    // in the same pair of seasons, so the first and last periods use one week.
    EXPECT_EQ(occupancy.m_weeks[0], occupancy.m_weeks[4]);
    EXPECT_EQ(occupancy.m_weeks[1], occupancy.m_weeks[3]);
    // The number after W counts weeks when first needed, not periods, so the third and last new
    // week is W3 although there are five periods.
    EXPECT_EQ(occupancy.m_weeks[0]->m_name, "Z1 Occ 1/1 W1");
    EXPECT_EQ(occupancy.m_weeks[1]->m_name, "Z1 Occ 2/1 W2");
    EXPECT_EQ(occupancy.m_weeks[2]->m_name, "Z1 Occ 2/2 W3");
    // Days by the pair of patterns: (0,0) Mon-Thu, (0,1) Fri, (1,1) Sat-Hol.
    const CWizOperWeekSchedule* w = occupancy.m_weeks[2];
    ASSERT_EQ(w->m_created.size(), 3u);
    EXPECT_EQ(w->m_days[kMon]->m_name, "Z1 Occ 2/2 D1");
    EXPECT_EQ(w->m_days[kFri]->m_name, "Z1 Occ 2/2 D2");
    EXPECT_EQ(w->m_days[kSat]->m_name, "Z1 Occ 2/2 D3");
    // A day type outside Monday to holiday follows its own assignment, here pattern 0 in both
    // slots, and so shares Monday's day.
    EXPECT_EQ(w->m_days[kHDD], w->m_days[kMon]);
    // Friday of week 3: area 0 on pattern 0 of season 1, area 1 on pattern 1 of season 1.
    const float* h0 = hours.PatternHours(0, 1, 0, 0);
    const float* h1 = hours.PatternHours(1, 1, 1, 0);
    for (int j = 0; j < kDayHours; ++j) {
        // 0.8 is 0.9 less one step for season 1; 0.6 is 0.9 less three steps, for slot, season and
        // pattern. At hour 12 both areas are open: 0.7 x 0.8 + 0.3 x 0.6 = 0.74. At hour 9 only
        // the first is: 0.56 + 0.3 x 0.05 = 0.575.
        const double expected = 0.7 * (0.1 + (0.8 - 0.1) * h0[j]) + 0.3 * (0.05 + (0.6 - 0.05) * h1[j]);
        EXPECT_NEAR(w->m_days[kFri]->m_values[j], expected, 1e-6) << j;
    }
    // An area with no weight leaves its slot out: the ends of slot 0 only.
    f.zone.m_areas[1].weight = 0;
    // Building again on the same object replaces the earlier periods and weeks: three periods
    // remain, not five plus three.
    ASSERT_EQ(occupancy.BuildAreaMix(nullptr, &f.zone, &hours, CWizOperAnnualSchedule::kOccupancy), 1);
    EXPECT_EQ(occupancy.PeriodCount(), 3);
    EXPECT_EQ(occupancy.m_weeks[0]->m_name, "Z1 Occ 1/0 W1");
}

TEST(OperatingSchedules, FansOnOffValuesAndTheMinimum) {
    CWizOperatingHours hours = TwoSlotHours();
    CWizOperAnnualSchedule fans, control;
    // The slot index 1 becomes Sys2 in the name. The last three numbers are the value when on, the
    // value when off and the minimum.
    ASSERT_EQ(fans.BuildEquipment(nullptr, &hours, 1, "PSZ", CWizOperAnnualSchedule::kFans, 1, 0, 0), 1);
    EXPECT_EQ(fans.m_name, "Sys2 (PSZ) Fan Sch");
    EXPECT_EQ(fans.m_type, "ON/OFF/FLAG");
    std::vector<int> ends;
    for (int i = 0; i < fans.PeriodCount(); ++i) ends.push_back(fans.m_endMonth[i] * 100 + fans.m_endDay[i]);
    // Equipment follows its own slot only, so slot 0's 4/30 and 10/31 do not appear.
    EXPECT_EQ(ends, (std::vector<int>{615, 915, 1231}));
    // Three periods but two weeks, since the last period returns to season 0 and reuses the first
    // week.
    ASSERT_EQ(fans.m_created.size(), 2u);
    EXPECT_EQ(fans.m_weeks[0]->m_name, "Sys2 (PSZ) Fans W1");
    EXPECT_EQ(fans.m_weeks[1]->m_name, "Sys2 (PSZ) Fans W2");
    // Equipment days are named by week and day, D2-1 being the first day of the second week.
    EXPECT_EQ(fans.m_weeks[1]->m_days[kMon]->m_name, "Sys2 (PSZ) Fans D2-1");
    EXPECT_EQ(fans.m_weeks[1]->m_days[kFri]->m_name, "Sys2 (PSZ) Fans D2-2");
    const float* h = hours.PatternHours(1, 1, 0, 0);
    for (int j = 0; j < kDayHours; ++j) EXPECT_EQ(fans.m_weeks[1]->m_days[kMon]->m_values[j], h[j] > 0 ? 1.0f : 0.0f);
    // On 55, off 40, minimum 45 (kind 2: the text names it).
    ASSERT_EQ(control.BuildEquipment(nullptr, &hours, 0, "HW Loop", CWizOperAnnualSchedule::kOnOffTemp, 55, 40, 45),
              1);
    EXPECT_EQ(control.m_name, "HW Loop Sch");
    EXPECT_EQ(control.m_type, "ON/OFF/TEMP");
    EXPECT_EQ(control.m_weeks[0]->m_name, "HW Loop W1");
    EXPECT_EQ(control.m_weeks[0]->m_days[kMon]->m_name, "HW Loop D1-1");
    const float* c = control.m_weeks[0]->m_days[kMon]->m_values;
    // Hour 3 is closed, so the off value 40 applies and the minimum lifts it to 45. Hour 12 is
    // open and its 55 is already above the minimum.
    EXPECT_EQ(c[3], 45.0f);
    EXPECT_EQ(c[12], 55.0f);
    CWizOperAnnualSchedule infiltration;
    // The on value 0.5 is below the off value 1: the multiplier is lower in the hours the slot is
    // open.
    ASSERT_EQ(infiltration.BuildEquipment(nullptr, &hours, 0, "VAV", CWizOperAnnualSchedule::kInfiltration, 0.5f,
                                          1, 0),
              1);
    EXPECT_EQ(infiltration.m_name, "Sys1 (VAV) Inf Sch");
    EXPECT_EQ(infiltration.m_type, "MULTIPLIER");
    EXPECT_EQ(infiltration.m_weeks[0]->m_days[kMon]->m_name, "Sys1 (VAV) Inf D1-1");
    EXPECT_EQ(infiltration.BuildEquipment(nullptr, nullptr, 0, "x", 0, 1, 0, 0), 0);
}

TEST(OperatingSchedules, ThermostatsFollowTheOccupancyWeeksAndDays) {
    ASSERT_TRUE(stest::FreshWizard());
    const auto& w = Wiz().HVACWiz;
    ASSERT_NE(ZIV_CreateObject(w.type, "Air"), nullptr);
    ZoneFixture f;
    f.Add(0, 0, 0.6f, 1.0f, 0.1f, 0.05f, 0.2f);
    f.Add(1, 1, 0.4f, 0.0f, 0.05f, 0.1f, 0.1f);  // no occupants: its hours do not count
    const CWizOperatingHours hours = TwoSlotHours();
    // The schedule belongs to the zone and FillZoneThermostats takes its periods, weeks and days
    // from it, so occupancy has to be built there before the thermostats are filled.
    CWizOperAnnualSchedule* occupancy = ZoneOperatingSchedules(&f.zone, kZoneOccupancy);
    ASSERT_EQ(occupancy->BuildAreaMix(nullptr, &f.zone, &hours, CWizOperAnnualSchedule::kOccupancy), 1);
    // Temperatures not given: nothing.
    EXPECT_EQ(FillZoneThermostats(&f.zone, nullptr, &hours, 1), 0);
    // Element 1 is the system passed as the last argument of FillZoneThermostats, which the names
    // show as Sys2.
    SetReal(w.CoolOccTemp, 1, 75);
    SetReal(w.CoolUnoccTemp, 1, 85);
    SetReal(w.HeatOccTemp, 1, 70);
    SetReal(w.HeatUnoccTemp, 1, 60);
    // The adjustment is added to both heating temperatures: 70 - 2 = 68 occupied and 60 - 2 = 58
    // unoccupied. Cooling has none set and stays at 75 and 85.
    SetReal(w.HeatTempAdj, 1, -2);
    // Returns the number of schedules filled, one for cooling and one for heating.
    EXPECT_EQ(FillZoneThermostats(&f.zone, nullptr, &hours, 1), 2);
    const CWizOperAnnualSchedule* cool = f.zone.m_operating[kZoneCoolThermostat].get();
    const CWizOperAnnualSchedule* heat = f.zone.m_operating[kZoneHeatThermostat].get();
    EXPECT_EQ(cool->m_name, "Z1 Sys2 Cool Sch");
    EXPECT_EQ(heat->m_type, "TEMPERATURE");
    ASSERT_EQ(cool->PeriodCount(), occupancy->PeriodCount());
    ASSERT_EQ(cool->m_created.size(), occupancy->m_created.size());
    EXPECT_EQ(cool->m_weeks[1]->m_name, "Z1 Sys2 Cool 2/0 W2");
    EXPECT_EQ(heat->m_weeks[1]->m_days[kSat]->m_name, "Z1 Sys2 Heat 2/0 D2");
    for (int p = 0; p < cool->PeriodCount(); ++p) {
        EXPECT_EQ(cool->m_endMonth[p], occupancy->m_endMonth[p]);
        for (int t = 0; t < kDayTypes; ++t) {
            const CWizOperDaySchedule* occ = occupancy->m_weeks[p]->m_days[t];
            // A day keeps the keys it was made from: m_keys[0] is slot 0's season and m_keys[2]
            // its pattern. They lead back to the hours that decide occupied or unoccupied.
            const float* h = hours.PatternHours(0, occ->m_keys[0], occ->m_keys[2], 0);
            for (int j = 0; j < kDayHours; ++j) {
                EXPECT_EQ(cool->m_weeks[p]->m_days[t]->m_values[j], h[j] > 0 ? 75.0f : 85.0f);
                EXPECT_EQ(heat->m_weeks[p]->m_days[t]->m_values[j], h[j] > 0 ? 68.0f : 58.0f);
            }
        }
    }
}

TEST(OperatingSchedules, InfiltrationAroundOccupancyStepsAndRunningFans) {
    // The two system types differ in the multiplier while fans run: 0.5 for type 3, 1.0 for type
    // 7.
    for (int systemType : {3, 7}) {
        SCOPED_TRACE(systemType);
        ASSERT_TRUE(stest::FreshWizard());
        ASSERT_NE(ZIV_CreateObject(Wiz().HVACWiz.type, "Air"), nullptr);
        SetInt(Wiz().HVACWiz.SystemType, 0, systemType);
        // Occupancy stepping from 0.1 to 0.9 between hours 7 and 8, and back at 17.
        ZoneFixture f;
        f.Add(0, 0, 1.0f, 1.0f, 0.1f, 0.05f, 0.2f);
        CWizOperatingHours hours = HandHours();
        // Lowered from 0.95 so that occupancy jumps from 0.1 to 0.9, a step of 0.8 at opening and
        // closing.
        hours.m_blocks[0][0].occupancy[0] = 0.9f;
        CWizOperAnnualSchedule occupancy, fans, infiltration;
        ASSERT_EQ(occupancy.BuildAreaMix(nullptr, &f.zone, &hours, CWizOperAnnualSchedule::kOccupancy), 1);
        ASSERT_NEAR(occupancy.m_weeks[0]->m_days[kMon]->m_values[7], 0.1, 1e-6);
        ASSERT_NEAR(occupancy.m_weeks[0]->m_days[kMon]->m_values[8], 0.9, 1e-6);
        ASSERT_EQ(fans.BuildEquipment(nullptr, &hours, 0, "PSZ", CWizOperAnnualSchedule::kFans, 1, 0, 0), 1);
        // Without a fan schedule nothing is built and the result is 0, so the fans must be built
        // before this call.
        EXPECT_EQ(infiltration.BuildInfiltration(nullptr, &f.zone, &hours, 0, &occupancy, nullptr, 0), 0);
        ASSERT_EQ(infiltration.BuildInfiltration(nullptr, &f.zone, &hours, 0, &occupancy, &fans, 0), 1);
        EXPECT_EQ(infiltration.m_name, "Z1 Sys1 Infil Sch");
        EXPECT_EQ(infiltration.m_type, "MULTIPLIER");
        const CWizOperWeekSchedule* week = infiltration.m_weeks[0];
        EXPECT_EQ(week->m_name, "Z1 Sys1 Infil 1/0 W1");
        EXPECT_EQ(week->m_days[kMon]->m_name, "Z1 Sys1 Inf 1/0/1 D1");
        const float* mon = week->m_days[kMon]->m_values;
        const float running = systemType == 7 ? 1.0f : 0.5f;
        for (int j = 0; j < kDayHours; ++j) {
            // A step marks the hours on both sides of it: 7 and 8 at opening, 16 and 17 at
            // closing. The step value wins over running fans, which are on from 8 to 16, so only 9
            // to 15 show the fan multiplier; other hours stay at 1.
            const float expected = j == 7 || j == 8 || j == 16 || j == 17 ? 1.25f : j > 8 && j < 16 ? running : 1.0f;
            EXPECT_EQ(mon[j], expected) << j;
        }
        // Sunday: closed all day, no steps, no fans.
        for (int j = 0; j < kDayHours; ++j) EXPECT_EQ(week->m_days[kSun]->m_values[j], 1.0f);
        // A minimum raises every hour.
        ASSERT_EQ(infiltration.BuildInfiltration(nullptr, &f.zone, &hours, 0, &occupancy, &fans, 0.8f), 1);
        // At hour 12 the 0.8 replaces type 3's 0.5, while type 7 is already at 1.0 and keeps it.
        EXPECT_EQ(infiltration.m_weeks[0]->m_days[kMon]->m_values[12], std::max(running, 0.8f));
    }
}

// --- whole years ----------------------------------------------------------------

// The objects' own value for every hour of the year.
std::vector<double> OwnHours(const CWizOperAnnualSchedule& s, int year, const std::vector<stest::Holiday>& holidays) {
    std::vector<double> out;
    // Day by day, then hour by hour, so hour j of day doy is at index (doy - 1) * 24 + j, the
    // order in which Expand's values are compared. A year here has 365 days, so leap years do not
    // fit.
    for (int doy = 1; doy <= 365; ++doy) {
        const auto md = stest::MonthDay(doy);
        // The weekday number serves directly as a day type index; a holiday then replaces it,
        // whatever weekday it falls on.
        int t = stest::Weekday(year, md.first, md.second);
        for (const auto& h : holidays)
            if (h.month == md.first && h.day == md.second) t = kHol;
        const CWizOperWeekSchedule* w = s.WeekOfDay(doy);
        // A day that no period covers gives -1, which no schedule here holds, so a gap shows as a
        // mismatch instead of passing as 0.
        for (int j = 0; j < kDayHours; ++j) out.push_back(w ? w->m_days[t]->m_values[j] : -1);
    }
    return out;
}

// Builds the two-slot zone's six schedules and the fans, writes them into a file.
std::string WriteZoneYear(const std::string& name, const std::vector<stest::Holiday>& holidays,
                          std::vector<const CWizOperAnnualSchedule*>* written, CZqWizAASpace* zone,
                          CWizOperAnnualSchedule* fans, const CWizOperatingHours& hours, std::string* messages) {
    // The zone's first three schedules have the same numbers as the area-mix kinds, so one index
    // picks both. This loop must come first, because the thermostats and the infiltration below
    // read the occupancy.
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(ZoneOperatingSchedules(zone, kind)->BuildAreaMix(nullptr, zone, &hours, kind), 1);
    EXPECT_EQ(FillZoneThermostats(zone, nullptr, &hours, 0), 2);
    EXPECT_EQ(fans->BuildEquipment(nullptr, &hours, 1, "PSZ", CWizOperAnnualSchedule::kFans, 1, 0, 0), 1);
    // Needs both the zone's occupancy and the fans, hence its place after them. The fans follow
    // slot 1 while the occupancy mixes both slots, so the period ends of the two are merged.
    EXPECT_EQ(ZoneOperatingSchedules(zone, kZoneInfiltration)
                  ->BuildInfiltration(nullptr, zone, &hours, 0, zone->m_operating[kZoneOccupancy].get(), fans, 0),
              1);
    // A system's infiltration and a loop's on/off/temperature control beside them.
    static CWizOperAnnualSchedule infiltration, control;
    // These two objects are static because written keeps pointers to them after the function
    // returns. A second call rebuilds the same objects, so pointers from an earlier call then show
    // the newer schedules.
    EXPECT_EQ(infiltration.BuildEquipment(nullptr, &hours, 0, "PSZ", CWizOperAnnualSchedule::kInfiltration, 0.4f,
                                          1, 0),
              1);
    // Off is 120 but the minimum is 130, so closed hours are written as 130.
    EXPECT_EQ(control.BuildEquipment(nullptr, &hours, 1, "HW Loop", CWizOperAnnualSchedule::kOnOffTemp, 180, 120,
                                     130),
              1);
    written->clear();
    // These are pointers into the zone, which must therefore live as long as the list is used.
    for (int k = 0; k < 6; ++k) written->push_back(zone->m_operating[k].get());
    written->push_back(fans);
    written->push_back(&infiltration);
    written->push_back(&control);
    return stest::WriteScheduleFile(name, holidays, [&](CZqTextFile* f) {
        fans->Write(f, true, messages);
        infiltration.Write(f, true, messages);
        control.Write(f, true, messages);
        // The area mixes are written one by one here; the thermostats and the zone's infiltration
        // come with the WriteZoneOperatingSchedules call that follows.
        for (int kind = 0; kind < 3; ++kind) zone->m_operating[kind]->Write(f, true, messages);
        WriteZoneOperatingSchedules(zone, f, true, messages);
    });
}

// Fills system 0. Call it after FreshWizard, since it creates the air object whose properties it
// sets. No heating adjustment is set.
void SetWizardTemperatures() {
    const auto& w = Wiz().HVACWiz;
    ASSERT_NE(ZIV_CreateObject(w.type, "Air"), nullptr);
    SetReal(w.CoolOccTemp, 0, 75);
    SetReal(w.CoolUnoccTemp, 0, 85);
    SetReal(w.HeatOccTemp, 0, 70);
    SetReal(w.HeatUnoccTemp, 0, 60);
    SetInt(w.SystemType, 0, 3);
}

TEST(OperatingScheduleYears, EveryHourOfTheWrittenTextIsTheObjectsValueAndTheHandValue) {
    const int year = 2026;
    // All five fall on weekdays in 2026, for example 7/3 on a Friday, so a reading that ignored
    // holidays would pick a different day for slot 0 and fail.
    const std::vector<stest::Holiday> holidays = {{1, 1}, {5, 25}, {7, 3}, {11, 26}, {12, 25}};
    ASSERT_TRUE(stest::FreshWizard());
    SetWizardTemperatures();
    ZoneFixture f;
    f.Add(0, 0, 0.6f, 0.7f, 0.1f, 0.05f, 0.2f);
    f.Add(1, 1, 0.4f, 0.3f, 0.05f, 0.1f, 0.1f);
    const CWizOperatingHours hours = TwoSlotHours();
    CWizOperAnnualSchedule fans;
    std::vector<const CWizOperAnnualSchedule*> all;
    std::string messages;
    const std::string path = WriteZoneYear("zone-year", holidays, &all, &f.zone, &fans, hours, &messages);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(stest::Check(path), "");
    std::string errors;
    auto model = stest::ReadBack(path, &errors);
    ASSERT_TRUE(model);
    EXPECT_EQ(errors, "");
    for (const CWizOperAnnualSchedule* s : all) {
        SCOPED_TRACE(s->m_name);
        std::string problem;
        // Expand finds the schedule by name in the written file, so its values come from the text
        // alone and not from the objects.
        const std::vector<double> text = stest::Expand(path, s->m_name, year, &problem);
        ASSERT_EQ(problem, "");
        const std::vector<double> own = OwnHours(*s, year, holidays);
        ASSERT_EQ(own.size(), text.size());
        for (size_t i = 0; i < own.size(); ++i)
            if (std::fabs(own[i] - text[i]) > 0.00006) {
                // Reports the first differing hour of a schedule and moves on to the next, since
                // one wrong period would otherwise give thousands of failures.
                ADD_FAILURE() << "hour " << i << ": text " << text[i] << ", objects " << own[i];
                break;
            }
    }
    // The occupancy by hand: each area's season by the date against its
    // slot's ends, its pattern by the day type, its hours from opening and
    // closing.
    const int ends[2][2] = {{stest::DayOfYear(4, 30), stest::DayOfYear(10, 31)},
                            {stest::DayOfYear(6, 15), stest::DayOfYear(9, 15)}};
    // From here on expected values use no library object, so an error shared by the builder and
    // the writer cannot hide behind its own result.
    std::string problem;
    const std::vector<double> text = stest::Expand(path, "Z1 Occ Sch", year, &problem);
    ASSERT_EQ(problem, "");
    int wrong = 0;
    for (int doy = 1; doy <= 365 && wrong < 3; ++doy) {
        const auto md = stest::MonthDay(doy);
        int t = stest::Weekday(year, md.first, md.second);
        for (const auto& h : holidays)
            if (h.month == md.first && h.day == md.second) t = kHol;
        for (int j = 0; j < 24; ++j) {
            double expected = 0;
            for (int k = 0; k < 2; ++k) {
                // Season 1 starts the day after the first end and includes the second end; the
                // days before and after it are both season 0.
                const int s = doy > ends[k][0] && doy <= ends[k][1] ? 1 : 0;
                const bool weekend = t >= kSat && t <= kHol;
                // The same exclusive or as in TwoSlotHours. Numbers here repeat that function and
                // the Add calls above, so a change in either has to be made here too.
                const int p = weekend != (k == 1 && t == kFri) ? 1 : 0;
                const int open = p == 0 ? 7 + k + s : 10 + s, close = p == 0 ? 17 + k : 14;
                const double hour = j >= open && j < close ? 1 : 0;
                const double percent = 0.9 - 0.1 * (k + s + p);
                const double w = k == 0 ? 0.7 : 0.3, u = k == 0 ? 0.1 : 0.05;
                // On a working Monday in March at hour 12 both slots are open: 0.7 x 0.9 + 0.3 x
                // 0.8 = 0.87. At hour 7 only slot 0 is: 0.63 + 0.3 x 0.05 = 0.645.
                expected += w * (u + (percent - u) * hour);
            }
            if (std::fabs(text[static_cast<size_t>((doy - 1) * 24 + j)] - expected) > 0.00006) {
                ADD_FAILURE() << md.first << "/" << md.second << " hour " << j << ": " << text[(doy - 1) * 24 + j]
                              << " expected " << expected;
                // One failure per day, and the outer loop ends after three such days.
                ++wrong;
                break;
            }
        }
    }
}

TEST(OperatingScheduleYears, TheSameTextInEveryTimeZone) {
    const char* before = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer only tells whether TZ was set at all.
    const std::string saved = before ? before : "";
    std::vector<std::string> texts;
    // POSIX forms: "<-10>10" is UTC-10, "<+14>-14" UTC+14.
    for (const char* zone : {"<-10>10", "UTC0", "<+14>-14"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ before any date is computed or written.
        tzset();
        ASSERT_TRUE(stest::FreshWizard());
        SetWizardTemperatures();
        // The hours from the wizard's own lists, season ends as stored dates.
        StoreSeason(0, 0, 0, {{8, 17, 90, 80, 70}, {0, 0, 0, 0, 0}}, kWeekdaysOpen);
        // The second season has a single pattern although the weekend is assigned 1. Loading
        // clamps that to 0, so weekends follow 7-19 in this season.
        StoreSeason(0, 0, 1, {{7, 19, 60, 50, 40}}, kWeekdaysOpen);
        StoreDates(0, 0, 3, 31, 10, 31, 12, 31);
        CWizOperatingHours hours;
        ASSERT_EQ(hours.Load(0), 1);
        ZoneFixture f;
        f.Add(0, 0, 1.0f, 1.0f, 0.1f, 0.05f, 0.2f);
        CWizOperAnnualSchedule fans;
        std::vector<const CWizOperAnnualSchedule*> all;
        std::string messages;
        // WriteZoneYear builds the fans and the loop control from slot 1, which Load leaves
        // unloaded here, so it is filled by hand with slot 0's blocks and season ends.
        hours.m_slotLoaded[1] = true;  // fans of slot 1 follow slot 0's copy
        hours.m_blocks[1][0] = hours.m_blocks[0][0];
        hours.m_blocks[1][1] = hours.m_blocks[0][1];
        hours.m_firstSeasonEnd[1] = hours.m_firstSeasonEnd[0];
        hours.m_secondSeasonEnd[1] = hours.m_secondSeasonEnd[0];
        hours.m_secondSeason[1] = true;
        // The project's text form holds the season ends as dates and reads them back.
        const std::string project = orlimo::ProjectText();
        EXPECT_NE(project.find("SchSeas1End[0] = 2026-03-31"), std::string::npos) << project;
        EXPECT_NE(project.find("SchSecSeasEnd[0] = 2026-10-31"), std::string::npos);
        // Element 1 is slot 0's final date, the odd element StoreDates fills when there is a
        // second season.
        EXPECT_NE(project.find("SchSeas1End[1] = 2026-12-31"), std::string::npos);
        // Reads the text back as the project, so the second Load takes its dates from the text
        // form and not from the values stored above.
        ASSERT_EQ(orlimo::ReadProjectTextFrom("tz.zqt", project), 1) << ZIV_GetLastError();
        CWizOperatingHours again;
        ASSERT_EQ(again.Load(0), 1);
        // Compared exactly: the date written as text and read back must give the same stored
        // number in each zone, not just the same day.
        EXPECT_EQ(again.m_firstSeasonEnd[0], hours.m_firstSeasonEnd[0]);
        EXPECT_EQ(again.m_secondSeasonEnd[0], hours.m_secondSeasonEnd[0]);
        EXPECT_EQ(again.m_finalDate, hours.m_finalDate);
        const std::string path = WriteZoneYear("zone-tz", {}, &all, &f.zone, &fans, hours, &messages);
        texts.push_back(btest::ReadFile(path));
        // The first season's end, the second's and the final date, as months and days of the
        // written periods. A date shifted by the local zone would change a day or a month here.
        EXPECT_NE(texts.back().find("MONTH            = ( 3, 10, 12 )"), std::string::npos) << texts.back();
        EXPECT_NE(texts.back().find("DAY              = ( 31, 31, 31 )"), std::string::npos);
    }
    // A TZ that was not set is removed again rather than set to an empty string, which the C
    // library treats differently from no variable.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(texts[1], texts[2]);
}

TEST(OperatingScheduleYears, MoreThanTenPeriodEndsAreWrittenWholeAndPastASchedulesLimitNothing) {
    ASSERT_TRUE(stest::FreshWizard());
    SetWizardTemperatures();
    ZoneFixture f;
    f.Add(0, 0, 1.0f, 1.0f, 0.1f, 0.05f, 0.2f);
    const CWizOperatingHours hours = HandHours();
    CWizOperAnnualSchedule occupancy, fans, infiltration;
    ASSERT_EQ(occupancy.BuildAreaMix(nullptr, &f.zone, &hours, CWizOperAnnualSchedule::kOccupancy), 1);
    ASSERT_EQ(fans.BuildEquipment(nullptr, &hours, 0, "PSZ", CWizOperAnnualSchedule::kFans, 1, 0, 0), 1);
    // Cut both into many periods on different days (the same weeks each time).
    auto split = [](CWizOperAnnualSchedule& s, int first) {
        // Taken before the vectors are cleared. m_weeks holds plain pointers, so clearing it does
        // not destroy the week.
        CWizOperWeekSchedule* week = s.m_weeks[0];
        s.m_endMonth.clear();
        s.m_endDay.clear();
        s.m_weeks.clear();
        for (int m = 1; m <= 12; ++m) {
            s.m_endMonth.push_back(m);
            // The last period has to end on 12/31 to cover the whole year; the other eleven end on
            // the given day.
            s.m_endDay.push_back(m == 12 ? 31 : first);
            s.m_weeks.push_back(week);
        }
    };
    split(occupancy, 10);
    split(fans, 20);
    // Built after both are split, since it reads their period ends as they stand at the call.
    ASSERT_EQ(infiltration.BuildInfiltration(nullptr, &f.zone, &hours, 0, &occupancy, &fans, 0), 1);
    // Eleven ends on the 10th, eleven on the 20th and the shared 12/31: 11 + 11 + 1 = 23.
    EXPECT_EQ(infiltration.PeriodCount(), 23);
    std::string messages;
    const std::string path = stest::WriteScheduleFile("many", {}, [&](CZqTextFile* file) {
        occupancy.Write(file, true, &messages);
        fans.Write(file, true, &messages);
        EXPECT_EQ(infiltration.Write(file, true, &messages), 1);
    });
    EXPECT_EQ(messages, "");
    EXPECT_EQ(stest::Check(path), "");
    std::string errors;
    ASSERT_TRUE(stest::ReadBack(path, &errors));
    EXPECT_EQ(errors, "");
    std::string problem;
    // 365 x 24 = 8760 hours, so no day is lost between the many periods.
    EXPECT_EQ(stest::Expand(path, "Z1 Sys1 Infil Sch", 2026, &problem).size(), 8760u) << problem;
    // 53 periods: a message naming the schedule and nothing written.
    CWizOperAnnualSchedule big;
    big.m_name = "Big Sch";
    big.m_type = "FRACTION";
    // The owner appears in the message beside the schedule's name, so a user can find the zone
    // concerned.
    big.m_owner = "Z1";
    for (int i = 0; i < 53; ++i) {
        big.m_endMonth.push_back(12);
        big.m_endDay.push_back(31);
        big.m_weeks.push_back(occupancy.m_weeks[0]);
    }
    messages.clear();
    // Write returns 0 and the captured text is empty, so not even the start of a schedule reaches
    // the file.
    EXPECT_EQ(btest::Written([&](CZqTextFile* file) { EXPECT_EQ(big.Write(file, true, &messages), 0); }), "");
    EXPECT_NE(messages.find("'Big Sch' of 'Z1' needs 53 periods"), std::string::npos) << messages;
    // Nothing without a name.
    CWizOperAnnualSchedule unnamed;
    EXPECT_EQ(btest::Written([&](CZqTextFile* file) { EXPECT_EQ(unnamed.Write(file, true, &messages), 0); }), "");
}

TEST(OperatingHours, WizardDatesAreDaysInUtc) {
    struct Case {
        int y, m, d;
    };
    // The first day of the epoch, a leap day, a plain year end, a date just past the largest
    // signed 32-bit second count, which is reached on 2038-01-19, and a later one.
    for (const Case c : {Case{1970, 1, 1}, Case{2000, 2, 29}, Case{2026, 12, 31}, Case{2038, 1, 20}, Case{2050, 6, 30}}) {
        int m = 0, d = 0;
        // Noon is as far as possible from both midnights. Float spacing reaches 256 seconds for
        // the 2050 date, far less than the twelve hours to spare on each side.
        const double v = WizardDateValue(c.y, c.m, c.d);
        // Stored as a real of the building database (float) it still reads the day.
        ASSERT_TRUE(WizardDateMonthDay(static_cast<float>(v), &m, &d)) << c.y;
        EXPECT_EQ(m * 100 + d, c.m * 100 + c.d) << c.y;
        // 12:00 UTC: the day's seconds from midnight.
        EXPECT_EQ(std::fmod(v, 86400.0), 43200.0);
    }
    int m = 0, d = 0;
    // Zero and negative values are rejected as no date. 1970-01-01 still works because its noon is
    // 43200.
    EXPECT_FALSE(WizardDateMonthDay(0, &m, &d));
    EXPECT_FALSE(WizardDateMonthDay(-5, &m, &d));
    EXPECT_EQ(WizardDateValue(2026, 1, 1), 1767268800.0);  // date -u -d '2026-01-01 12:00' +%s
}

}  // namespace
