// Activity areas, zone area mixes and their schedules, checked against values
// worked out here and against the independent Python expansion of the
// written text.
#include <gtest/gtest.h>

#include <cmath>

#include "bricolar/activity_areas.h"
#include "schedule_support.h"

namespace {

using namespace bricolar;
using stest::SetInt;
using stest::SetReal;

// Hourly percent of day shape k (1-based), distinct per shape, day type and hour.
float ShapePercent(int k, int t, int h) { return static_cast<float>(k * 9 + (t >= kSat ? 3 : 0) + (h * 7 % 13)); }

// Day shapes 1..count, one season, and the occupancy and lighting end uses
// handed to the area mixes.
void AreaWizard(int shapes) {
    ASSERT_TRUE(stest::FreshWizard());
    // With a single season, index 0 of a profile's m_values is the one the tests read.
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    // Shapes are created in ascending order so that number k in a shape list means "Shape k".
    for (int k = 1; k <= shapes; ++k)
        stest::MakeShape(("Shape " + std::to_string(k)).c_str(), [k](int t, int h) { return ShapePercent(k, t, h); });
}

// Element g of each list belongs to area type g: occShapes {1, 2} gives type 0 shape 1 and type 1
// shape 2. An empty list leaves its property unset.
void ShellAreas(const std::vector<int>& occShapes, const std::vector<int>& litShapes, const std::vector<float>& density) {
    const auto& s = Wiz().ShellWiz;
    SetInt(s.ModelEnduse, 7, 1);
    SetInt(s.ModelEnduse, 0, 1);
    SetInt(s.OccModelInputs, 0, 7);
    SetInt(s.ILtModelInputs, 0, 7);
    for (size_t g = 0; g < occShapes.size(); ++g) SetInt(s.AAOccShape, static_cast<int>(g), occShapes[g]);
    for (size_t g = 0; g < litShapes.size(); ++g) SetInt(s.AAILShape, static_cast<int>(g), litShapes[g]);
    for (size_t g = 0; g < density.size(); ++g) SetReal(s.OccupDensity, static_cast<int>(g), density[g]);
}

// A zone group of the current shell with the percentages of the area types.
int ZoneGroup(const char* name, const std::vector<float>& percents) {
    const int type = Wiz().ZnGrpWiz.type;
    // EXPECT is used because the ASSERT macros need a function returning void, and this one
    // returns the index.
    EXPECT_NE(ZIV_CreateObject(type, name), nullptr);
    // The new object is the last of its type, so its index is the count less one. Passing it to
    // SetReal below makes the writes independent of the active object.
    const int k = ZIV_GetNumObjects(type) - 1;
    for (size_t i = 0; i < percents.size(); ++i) SetReal(Wiz().ZnGrpWiz.ActAreaPct, static_cast<int>(i), percents[i], k);
    return k;
}

// Two zones with equal percentages must end up sharing one schedule per end use, whose hours are
// then recomputed from the day shapes.
TEST(ActivityAreas, OccupancyWeightsAndAMixNamedAsAMix) {
    AreaWizard(4);
    ShellAreas({1, 2}, {3, 4}, {200, 0});
    CWizAreaList list;
    ASSERT_NE(list.CreateArea(0, 0, 60, 1000, 1), nullptr);
    ASSERT_NE(list.CreateArea(1, 0, 40, 1000, 1), nullptr);
    CZqWizAASpace zone, twin;
    ASSERT_EQ(zone.LoadZoneGroup(ZoneGroup("ZG A", {60, 40}), 1000, list), 1);
    ASSERT_EQ(twin.LoadZoneGroup(ZoneGroup("ZG B", {60, 40}), 1000, list), 1);
    EXPECT_EQ(zone.m_name, "Dmil-ZG1");  // no short name given
    ASSERT_EQ(zone.ComputeOccupancyWeights(), 2);
    twin.ComputeOccupancyWeights();
    EXPECT_FLOAT_EQ(zone.m_occupants, 3.0f);  // 600 ft2 at 200 ft2 a person
    // Weights are shares of people, fractions are shares of floor. Area 1 has 40 % of the floor
    // but no occupant density, so all 3 people are in area 0 and the weights are 3/3 and 0/3.
    EXPECT_FLOAT_EQ(zone.Area(0)->weight, 1.0f);
    EXPECT_FLOAT_EQ(zone.Area(1)->weight, 0.0f);
    EXPECT_FLOAT_EQ(zone.Area(1)->fraction, 0.4f);
    EXPECT_EQ(zone.Area(2), nullptr);
    CWizAreaProfileSet set;
    ASSERT_EQ(set.Load(nullptr, &list, nullptr), 1);
    EXPECT_EQ(set.m_used[0], 1);
    EXPECT_EQ(set.m_used[1], 1);
    // Slots 0 and 1 are occupancy and lighting, the two end uses ShellAreas switches on; slot 2
    // stays unused.
    EXPECT_EQ(set.m_used[2], 0);
    EXPECT_EQ(set.m_profiles[0][0].m_scheduleName, "Occ-1 Sch");
    EXPECT_EQ(set.m_profiles[1][1].m_scheduleName, "ILt-2 Sch");
    // The holiday given here, 7/5, must agree with the date that the hourly check below treats as
    // kHol.
    const std::string path = stest::WriteScheduleFile("mixes", {{7, 5}}, [&](CZqTextFile* f) {
        set.WriteZoneMixes(&zone, nullptr, 0, 0, f, nullptr, true, nullptr);
        // The twin comes second and has the same hourly values, so it takes over the names of the
        // first zone's mixes and adds no command to the text.
        set.WriteZoneMixes(&twin, nullptr, 0, 1, f, nullptr, true, nullptr);
    });
    EXPECT_EQ(zone.m_mix[0].m_scheduleName, "Occ-C1 Sch");
    EXPECT_EQ(twin.m_mix[0].m_scheduleName, "Occ-C1 Sch");
    EXPECT_EQ(zone.m_mix[1].m_scheduleName, "ILt-C1 Sch");
    EXPECT_EQ(twin.m_mix[1].m_scheduleName, "ILt-C1 Sch");
    const std::string text = btest::ReadFile(path);
    EXPECT_EQ(stest::CommandNames(text, "SCHEDULE-ZQ"), (std::vector<std::string>{"Occ-C1 Sch", "ILt-C1 Sch"}));
    EXPECT_EQ(stest::Check(path), "");
    std::string errors;
    ASSERT_TRUE(stest::ReadBack(path, &errors));
    EXPECT_EQ(errors, "");
    // Every hour of the mixes is the weighted sum of the area profiles:
    // occupancy 1 x shape 1, lighting 0.6 x shape 3 + 0.4 x shape 4.
    const int year = 2022;
    for (int slot = 0; slot < 2; ++slot) {
        std::string problem;
        const std::vector<double> hours = stest::Expand(path, slot == 0 ? "Occ-C1 Sch" : "ILt-C1 Sch", year, &problem);
        ASSERT_EQ(problem, "");
        int wrong = 0;
        // Stops after three wrong days, and each wrong day reports only its first wrong hour,
        // which keeps a general mismatch readable.
        for (int doy = 1; doy <= 365 && wrong < 3; ++doy) {
            const auto md = stest::MonthDay(doy);
            const int t = md.first == 7 && md.second == 5 ? kHol : stest::Weekday(year, md.first, md.second);
            for (int h = 0; h < 24; ++h) {
                // On a weekday at h = 2 shapes 1, 3 and 4 hold 10, 28 and 37 %. Occupancy is then
                // 0.10, and lighting 0.6 x 0.28 + 0.4 x 0.37 = 0.316.
                const double expected = slot == 0 ? ShapePercent(1, t, h) * 0.01
                                                  : 0.6 * ShapePercent(3, t, h) * 0.01 + 0.4 * ShapePercent(4, t, h) * 0.01;
                // The tolerance lies just above 0.00005, the largest error of rounding to four
                // decimals. The index counts hours from the start of the year: day 2, hour 0 is
                // element 24.
                if (std::fabs(hours[static_cast<size_t>((doy - 1) * 24 + h)] - expected) > 0.00006) {
                    ADD_FAILURE() << "slot " << slot << " day " << doy << " hour " << h + 1;
                    ++wrong;
                    break;
                }
            }
        }
    }
}

// Reuse depends on the hourly values, not on the percentages. Zone A mixes two areas, but all its
// people are in the one with shape 1; zone B is a single area with shape 1. Both occupancy
// profiles are therefore the same.
TEST(ActivityAreas, AZoneOfALaterShellReusesAnEarlierShellsSchedule) {
    AreaWizard(2);
    ShellAreas({1, 2}, {}, {200, 0});
    CWizAreaList first;
    first.CreateArea(0, 0, 60, 1000, 1);
    first.CreateArea(1, 0, 40, 1000, 1);
    CZqWizAASpace a;
    ASSERT_EQ(a.LoadZoneGroup(ZoneGroup("A", {60, 40}), 1000, first), 1);
    a.ComputeOccupancyWeights();
    CWizAreaProfileSet one;
    one.Load(nullptr, &first, nullptr);
    // The second shell: one area type whose shape is the first shell's type 1.
    ASSERT_NE(ZIV_CreateObject(Wiz().ShellWiz.type, "Shell 2"), nullptr);
    ShellAreas({1}, {}, {100});
    CWizAreaList second;
    second.CreateArea(0, 0, 100, 500, 1);
    CZqWizAASpace b;
    ASSERT_EQ(b.LoadZoneGroup(ZoneGroup("B", {100}), 500, second), 1);
    b.ComputeOccupancyWeights();
    CWizAreaProfileSet two;
    two.Load(nullptr, &second, &one.m_periods);
    // The outer index is the shell and the inner one the zone, matching the 0, 0 and 1, 0 passed
    // to WriteZoneMixes. The lists hold plain pointers, so a and b must outlive them.
    ShellZoneLists shells = {{&a}, {&b}};
    std::string written;
    written = btest::Written([&](CZqTextFile* f) {
        // The first shell's zone has to be written first, because the later zone can only take
        // over a schedule that already has a name.
        one.WriteZoneMixes(&a, &shells, 0, 0, f, nullptr, true, nullptr);
        const size_t before = f->GetPosition();
        two.WriteZoneMixes(&b, &shells, 1, 0, f, nullptr, true, nullptr);
        EXPECT_EQ(f->GetPosition(), before);  // nothing written for the later zone
    });
    EXPECT_EQ(a.m_mix[0].m_scheduleName, "Occ-C1 Sch");
    EXPECT_EQ(b.m_mix[0].m_scheduleName, "Occ-C1 Sch");
    // Without the list of shells the later zone writes its own (a single area
    // takes the area profile's name).
    CWizAreaProfileSet three;
    three.Load(nullptr, &second, &one.m_periods);
    CZqWizAASpace c;
    c.LoadZoneGroup(ZoneGroup("C", {100}), 500, second);
    c.ComputeOccupancyWeights();
    btest::Written([&](CZqTextFile* f) { three.WriteZoneMixes(&c, nullptr, 1, 0, f, nullptr, true, nullptr); });
    EXPECT_EQ(c.m_mix[0].m_scheduleName, "Occ-1 Sch");
}

// Checks each code against a sum worked out here from the areas' properties, then the lower limit,
// unknown codes and a zone without areas.
TEST(ActivityAreas, WeightedSumOfEveryCode) {
    AreaWizard(0);
    CWizAreaList list;
    CZqWizAASpace zone;
    // The areas are created without percentages or floor area, since the loop below fills in the
    // properties the sums need.
    for (int g = 0; g < 3; ++g) ASSERT_NE(list.CreateArea(g, 0, 0, 0, 0), nullptr);
    ASSERT_EQ(zone.LoadZoneGroup(ZoneGroup("Z", {50, 30, 20}), 2000, list), 1);
    // Occupant densities 100, 200 and none; area 1 alone has a residential ventilation area.
    const float density[3] = {100, 200, 0};
    for (int g = 0; g < 3; ++g) {
        CWizActivityArea* area = list.FindArea(g);
        // Area 1 gets 20 + 0.5 x code, so its property 4 is 22.
        for (int code = 0; code < kAreaPropertyCodes; ++code) area->m_property[code] = (g + 1) * 10.0f + code * 0.5f;
        // Replaces the patterned value of property 0 by the occupant density. This has to happen
        // before ComputeOccupancyWeights, which derives the people from it.
        area->m_property[0] = density[g];
        area->m_resVentCalcArea = g == 1 ? 400.0f : 0.0f;
    }
    zone.ComputeOccupancyWeights();
    // 1000 ft2 at 100 = 10 people, 600 at 200 = 3: weights 10/13, 3/13, 0.
    const double weight[3] = {10.0 / 13, 3.0 / 13, 0}, fraction[3] = {0.5, 0.3, 0.2};
    EXPECT_NEAR(zone.m_occupants, 13.0, 1e-5);
    for (int code = 0; code <= 37; ++code) {
        // These codes are weighted by people, the others by floor share. Code 4, for example,
        // gives 0.5 x 12 + 0.3 x 22 + 0.2 x 32 = 19.
        const bool byOccupancy = code == 0 || code == 1 || code == 5 || code == 6 || code == 7 || code == 36 ||
                                 code == 37;
        double expected = 0;
        for (int g = 0; g < 3; ++g) {
            // Codes 36 and 37 repeat properties 1 and 0, counting only areas with a residential
            // ventilation area. With area 1 alone, code 36 gives 3/13 x 20.5, about 4.73, and code
            // 37 gives 3/13 x 200, about 46.15.
            if ((code == 36 || code == 37) && g != 1) continue;
            const int property = code == 36 ? 1 : code == 37 ? 0 : code;
            const double value = property == 0 ? density[g] : (g + 1) * 10.0 + property * 0.5;
            expected += (byOccupancy ? weight[g] : fraction[g]) * value;
        }
        EXPECT_NEAR(zone.WeightedSum(code, 0), expected, 1e-4) << code;
        // The second argument is a lower limit: 1e6 exceeds every sum here and is returned in its
        // place.
        EXPECT_EQ(zone.WeightedSum(code, 1e6), 1e6) << code;
    }
    // An unknown code sums to 0, so the limit decides: -5 leaves 0, while 2 is returned as it is.
    // A zone without areas behaves the same way.
    EXPECT_EQ(zone.WeightedSum(38, -5), 0.0);
    EXPECT_EQ(zone.WeightedSum(-1, 2), 2.0);
    CZqWizAASpace empty;
    EXPECT_EQ(empty.WeightedSum(1, -3), 0.0);
    EXPECT_EQ(empty.WeightedSum(1, 3), 3.0);
}

// Seventy zones split their floor from 10/90 to 79/21 between two shapes, so no two lighting mixes
// are equal and none may be merged with another.
TEST(ActivityAreas, MoreThanSixtyThreeMixesEachKeepTheirOwnSchedule) {
    AreaWizard(2);
    ShellAreas({}, {1, 2}, {});
    CWizAreaList list;
    list.CreateArea(0, 0, 50, 1000, 1);
    list.CreateArea(1, 0, 50, 1000, 1);
    CWizAreaProfileSet set;
    set.Load(nullptr, &list, nullptr);
    ASSERT_EQ(set.m_used[1], 1);
    constexpr int kZones = 70;
    std::vector<CZqWizAASpace> zones(kZones);
    const std::string text = btest::Written([&](CZqTextFile* f) {
        for (int i = 0; i < kZones; ++i) {
            const float p = 10.0f + i;
            // An ASSERT that fails here leaves only the lambda; the checks after it still run.
            ASSERT_EQ(zones[i].LoadZoneGroup(ZoneGroup(("Z" + std::to_string(i)).c_str(), {p, 100 - p}), 100, list), 1);
            zones[i].ComputeOccupancyWeights();
            set.WriteZoneMixes(&zones[i], nullptr, 0, i, f, nullptr, true, nullptr);
        }
    });
    // Every lighting mix is written (the occupancy mix, no occupants in any
    // zone, once as all zeros).
    std::vector<std::string> lighting;
    // A match of rfind at position 0 is a prefix test, which keeps the shared occupancy schedule
    // out of the count.
    for (const std::string& name : stest::CommandNames(text, "SCHEDULE-ZQ"))
        if (name.rfind("ILt-", 0) == 0) lighting.push_back(name);
    EXPECT_EQ(lighting.size(), static_cast<size_t>(kZones));
    EXPECT_EQ(set.m_mixes[0].size(), 1u);
    EXPECT_EQ(set.m_mixes[1].size(), static_cast<size_t>(kZones));
    for (int i = 0; i < kZones; ++i) {
        // Mixes are numbered from 1 in the order written, so the last zone has "ILt-C70 Sch".
        EXPECT_EQ(zones[i].m_mix[1].m_scheduleName, "ILt-C" + std::to_string(i + 1) + " Sch");
        const float p = (10.0f + i) * 0.01f;
        // For zone 0 at hour 0 the shapes hold 9 and 18 %, so the mix is 0.1 x 0.09 + 0.9 x 0.18 =
        // 0.171.
        for (int h : {0, 9, 17})
            EXPECT_NEAR(zones[i].m_mix[1].m_values[0][kMon][h],
                        p * ShapePercent(1, kMon, h) * 0.01f + (1 - p) * ShapePercent(2, kMon, h) * 0.01f, 1e-5)
                << i;
    }
}

// Only b has its flag set, and the list holds a null entry that both lookups must pass over.
TEST(ActivityAreas, ZoneLookups) {
    CZqWizAASpace a, b, c;
    a.m_zoneGroup = 4;
    a.m_occupants = 10;
    b.m_zoneGroup = 7;
    b.m_occupants = 30;
    b.m_flag = 1;
    c.m_zoneGroup = 9;
    c.m_occupants = 20;
    const std::vector<CZqWizAASpace*> zones = {&a, &b, nullptr, &c};
    EXPECT_EQ(FindZoneByZoneGroup(zones, 7), &b);
    EXPECT_EQ(FindZoneByZoneGroup(zones, 5), nullptr);
    // Selector 0 considers all zones, 1 only those without the flag and 2 only those with it. Zone
    // b leads with 30 occupants; without it, c with 20 beats a with 10.
    EXPECT_EQ(FindLargestOccupancyZone(zones, 0), &b);
    EXPECT_EQ(FindLargestOccupancyZone(zones, 1), &c);
    EXPECT_EQ(FindLargestOccupancyZone(zones, 2), &b);
    EXPECT_EQ(FindLargestOccupancyZone({&a, &c}, 2), nullptr);
    EXPECT_EQ(FindLargestOccupancyZone({}, 0), nullptr);
}

// Bad input must not stop the conversion of the rest: a missing shape reads as zeros and a
// negative share is dropped, while an unknown zone group or area type makes the load return 0.
TEST(ActivityAreas, BadWizardValuesGiveZerosOrSkips) {
    AreaWizard(1);
    ShellAreas({99, 1}, {}, {100, 100});  // shape 99 names no ShapeWiz object
    CWizAreaList list;
    EXPECT_EQ(list.CreateArea(8, 0, 50, 100, 1), nullptr);
    EXPECT_EQ(list.CreateArea(1000, 0, 50, 100, 1), nullptr);
    // Index -1 is accepted and gives an empty area with zero properties, unlike the too large
    // indices above, which give null.
    CWizActivityArea* empty = list.CreateArea(-1, 0, 50, 100, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_index, -1);
    EXPECT_EQ(empty->m_property[0], 0.0f);
    list.CreateArea(0, 0, 250, 100, 1);
    list.CreateArea(1, 0, -10, 100, 1);
    CZqWizAASpace zone, missing, badType;
    // -10 % is no share; 250 % is taken as given.
    ASSERT_EQ(zone.LoadZoneGroup(ZoneGroup("Z", {250, -10}), 100, list), 1);
    // Only the 250 % area counts, and its fraction of 2.5 shows that shares are not scaled back to
    // 1.
    EXPECT_EQ(zone.AreaCount(), 1);
    EXPECT_FLOAT_EQ(zone.Area(0)->fraction, 2.5f);
    EXPECT_EQ(missing.LoadZoneGroup(57, 100, list), 0);
    EXPECT_EQ(missing.LoadZoneGroup(-1, 100, list), 0);
    // An area type the shell does not have.
    EXPECT_EQ(badType.LoadZoneGroup(ZoneGroup("Y", {0, 0, 40}), 100, list), 0);
    zone.ComputeOccupancyWeights();
    CWizAreaProfileSet set;
    ASSERT_EQ(set.Load(nullptr, &list, nullptr), 1);
    // Type 0 names the missing shape 99, so its profile is loaded with zeros in every hour and
    // Load still succeeds.
    for (int h = 0; h < kDayHours; ++h) EXPECT_EQ(set.m_profiles[0][0].m_values[0][kMon][h], 0.0f);
    btest::Written([&](CZqTextFile* f) { set.WriteZoneMixes(&zone, nullptr, 0, 0, f, nullptr, true, nullptr); });
    // With one area left, the zone takes the area profile's name instead of a numbered mix name.
    EXPECT_EQ(zone.m_mix[0].m_scheduleName, "Occ-1 Sch");
    // Without an area list there is nothing to load, and the result is 0.
    EXPECT_EQ(set.Load(nullptr, nullptr, nullptr), 0);
}

}  // namespace

namespace {

// A project saved while the area values, day shapes and opening hours were
// single values reads them as element 0 of the lists they are now.
TEST(ActivityAreas, AProjectSavedWithSingleValuesReadsThemAsTheFirstElement) {
    // The definition and the wizard dictionary have to be in place before the project text is
    // read, since the text refers to their object types and properties.
    ASSERT_TRUE(btest::LoadShippedDefinition());
    std::string error;
    ASSERT_TRUE(bricolar::EnsureWizardDictionary(&error)) << error;
    const std::string path = btest::FreshDir("single-values") + "/old.zqt";
    btest::WriteFile(path,
                     "# Orlimo project text\n"
                     "object MainWiz \"Wizard\"\n   NumSeasons[0] = 1\nend\n"
                     "object ShellWiz \"Shell 1\" parent MainWiz \"Wizard\"\n"
                     "   OccupDensity[0] = 250\n   ModelEnduse[0] = 1\nend\n"
                     "object HVACWiz \"Air\" parent MainWiz \"Wizard\"\n   OpenSeas1[0] = 8\n   CoolOccTemp[0] = 75\nend\n"
                     "object ShapeWiz \"Occ\"\n   FinalMon[0] = 40\nend\n");
    ASSERT_EQ(ZIV_ReadProjectText(path.c_str()), 1) << ZIV_GetLastError();
    float v = 0;
    // A property identifier without an offset addresses element 0, and adding n addresses element
    // n.
    ASSERT_TRUE(ZIV_SetDataFloat(Wiz().ShellWiz.OccupDensity, &v));
    EXPECT_EQ(v, 250.0f);
    ASSERT_TRUE(ZIV_SetDataFloat(Wiz().HVACWiz.OpenSeas1, &v));
    EXPECT_EQ(v, 8.0f);
    ASSERT_TRUE(ZIV_SetDataFloat(Wiz().HVACWiz.CoolOccTemp, &v));
    EXPECT_EQ(v, 75.0f);
    ASSERT_TRUE(ZIV_SetDataFloat(Wiz().ShapeWiz.FinalMon, &v, 0, 0, 0));
    EXPECT_EQ(v, 40.0f);
    EXPECT_FALSE(ZIV_SetDataFloat(Wiz().ShapeWiz.FinalMon + 1, &v, 0, 0, 0));  // no value, no default
    // The element count comes from the property's definition, so it is 24 although the project
    // sets only one value.
    EXPECT_EQ(ZIV_GetNumElements(Wiz().ShapeWiz.FinalMon), 24);
    EXPECT_EQ(ZIV_GetNumElements(Wiz().ShellWiz.AAOccShape), 30);
}

}  // namespace
