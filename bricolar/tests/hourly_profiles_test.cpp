// Season periods, hourly profiles and their schedules: loaded from wizard
// data in a fresh building database, written, passed through the checker,
// read back through the data model and expanded hour by hour by the
// independent Python reading (tests/schedule_expand.py).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "bricolar/hourly_profiles.h"
#include "platform/msgbox.h"
#include "schedule_support.h"

namespace {

using namespace bricolar;
using stest::SetInt;
using stest::SetReal;
using stest::SetRef;

using Range = stest::SeasonRange;
using stest::SetSeasons;

// Three parallel lists: element i of each describes one period by its last month, its last day and
// its season, counted from 0 for the primary season.
struct PeriodTable {
    std::vector<int> month, day, season;
};

// The Python computation of the periods.
PeriodTable PythonPeriods(int seasons, const std::vector<Range>& ranges) {
    std::string command = "\"" + stest::Python() + "\" \"" + btest::Env("BRICOLAR_SCHEDULE_EXPAND") +
                          "\" --periods " + std::to_string(seasons);
    // Ranges count seasons from 1 and the script from 0, and dates are month * 100 + day. The
    // range {2, 1101, 228} becomes the argument 1:1101-228.
    for (const Range& r : ranges)
        command += " " + std::to_string(r.season - 1) + ":" + std::to_string(r.start) + "-" + std::to_string(r.end);
    std::string out;
    // A failed run does not stop here. The output is still parsed, and the caller's comparison of
    // the tables then fails as well.
    EXPECT_EQ(stest::Run(command, &out), 0) << out;
    PeriodTable t;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Output lines have the form NAME=1,2,3. Whatever is named neither MONTH nor DAY goes to
        // the season list, so a new kind of line in the script's output would end up there.
        std::vector<int>* target = line.compare(0, eq, "MONTH") == 0 ? &t.month
                                   : line.compare(0, eq, "DAY") == 0 ? &t.day
                                                                      : &t.season;
        std::istringstream items(line.substr(eq + 1));
        std::string item;
        while (std::getline(items, item, ',')) target->push_back(std::stoi(item));
    }
    return t;
}

// The ranges number the seasons from 1, as the wizard does. The last field counts the overlap
// messages expected, whether a range was shortened or dropped.
struct PeriodCase {
    const char* name;
    int seasons;
    std::vector<Range> ranges;
    int overlapMessages;
};

TEST(SeasonPeriods, TablesAgreeWithThePythonComputation) {
    std::vector<Range> many;
    // Twenty short ranges that never touch, such as 1/3 - 1/8 for season 2 and 1/15 - 1/20 for
    // season 3. With the primary season before, between and after them they make 20 + 21 = 41
    // periods.
    for (int m = 1; m <= 10; ++m) many.push_back({2, m * 100 + 3, m * 100 + 8});
    for (int m = 1; m <= 10; ++m) many.push_back({3, m * 100 + 15, m * 100 + 20});
    // The ignored ranges fail in different ways: 0 is no date, 1301 has a thirteenth month and 230
    // is February 30. The ranges of a season beyond the season count are also expected to have no
    // effect.
    const PeriodCase cases[] = {
        {"one season", 1, {{2, 301, 531}}, 0},
        {"second season over the year end", 2, {{2, 1101, 228}}, 0},
        {"wrapping range", 2, {{2, 1215, 115}}, 0},
        {"ranges outside the year ignored", 2, {{2, 0, 300}, {2, 301, 1301}, {2, 230, 310}}, 0},
        {"two seasons of two ranges", 3, {{2, 301, 331}, {2, 601, 630}, {3, 415, 515}, {3, 1101, 1130}}, 0},
        {"overlapping ranges", 3, {{2, 301, 531}, {3, 401, 630}, {2, 410, 420}}, 2},
        {"more periods than thirteen", 3, many, 0},
        {"third season ranges without a third season", 2, {{2, 301, 331}, {3, 601, 630}}, 0},
        {"a season count of five", 5, {{2, 301, 331}, {3, 601, 630}}, 0},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty database; otherwise ranges set by an earlier case could
        // stay behind and add periods.
        ASSERT_TRUE(stest::FreshWizard());
        SetSeasons(c.seasons, c.ranges);
        CWizSeasonPeriods periods;
        std::string messages;
        // The season count is capped at three, so the case with five seasons loads as three. The
        // script is given the capped count too, but the full list of ranges.
        EXPECT_EQ(periods.Load(nullptr, true, &messages), std::min(c.seasons, 3));
        const PeriodTable expected = PythonPeriods(std::min(c.seasons, 3), c.ranges);
        EXPECT_EQ(periods.m_endMonth, expected.month);
        EXPECT_EQ(periods.m_endDay, expected.day);
        EXPECT_EQ(periods.m_season, expected.season);
        EXPECT_EQ(periods.m_periodCount, static_cast<int>(periods.m_season.size()));
        // Every table covers the year in order and ends on 12/31.
        int last = 0;
        // The period ends must rise strictly, because a period starts on the day after the one
        // before it ends. A repeated or backward end would leave a period without days.
        for (int i = 0; i < periods.m_periodCount; ++i) {
            const int doy = stest::DayOfYear(periods.m_endMonth[i], periods.m_endDay[i]);
            EXPECT_GT(doy, last) << i;
            last = doy;
        }
        EXPECT_EQ(last, 365);
        // The search position moves on by one after each hit, so the same message is not found
        // again.
        size_t found = 0, at = 0;
        while ((at = messages.find("overlaps an earlier range", at)) != std::string::npos) ++found, ++at;
        EXPECT_EQ(static_cast<int>(found), c.overlapMessages) << messages;
    }
}

TEST(SeasonPeriods, TheSecondSeasonOverTheYearEnd) {
    ASSERT_TRUE(stest::FreshWizard());
    SetSeasons(2, {{2, 1101, 228}});
    CWizSeasonPeriods periods;
    ASSERT_EQ(periods.Load(), 2);
    // A range over the year end becomes two periods of the same season: one up to 2/28 and one
    // from 11/1 to 12/31, with the primary season ending 10/31 between them.
    EXPECT_EQ(periods.m_endMonth, (std::vector<int>{2, 10, 12}));
    EXPECT_EQ(periods.m_endDay, (std::vector<int>{28, 31, 31}));
    EXPECT_EQ(periods.m_season, (std::vector<int>{1, 0, 1}));
}

TEST(SeasonPeriods, AnOverlapIsCutWithAMessageNamingTheSeasonAndTheDates) {
    ASSERT_TRUE(stest::FreshWizard());
    // Earlier ranges win. Season 3 asks for 4/1 - 6/30, but season 2 already holds the days up to
    // 5/31, so it starts on 6/1. The last range lies wholly inside the first and disappears,
    // leaving ends of 2/28, 5/31, 6/30 and 12/31.
    SetSeasons(3, {{2, 301, 531}, {3, 401, 630}, {2, 410, 420}});
    CWizSeasonPeriods periods;
    std::string messages;
    ASSERT_EQ(periods.Load(nullptr, true, &messages), 3);
    EXPECT_EQ(periods.m_endMonth, (std::vector<int>{2, 5, 6, 12}));
    EXPECT_EQ(periods.m_endDay, (std::vector<int>{28, 31, 30, 31}));
    EXPECT_EQ(periods.m_season, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_NE(messages.find("Season 3 date range 04/01 - 06/30 overlaps an earlier range and is taken from 06/01."),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("Season 2 date range 04/10 - 04/20 overlaps an earlier range and is left out."),
              std::string::npos)
        << messages;
}

TEST(SeasonPeriods, NoSeasonsOrNoDataLeaveTheTableUnloaded) {
    ASSERT_TRUE(stest::FreshWizard());
    CWizSeasonPeriods periods;
    EXPECT_EQ(periods.Load(), 0);  // MainWiz.NumSeasons never given
    SetInt(Wiz().MainWiz.NumSeasons, 0, 0);
    EXPECT_EQ(periods.Load(), 0);
    EXPECT_EQ(periods.m_periodCount, 0);
    // A copy takes the source's table.
    CWizSeasonPeriods source;
    // The database still gives zero seasons at this point, so the 2 returned below can come only
    // from the source table.
    source.m_seasonCount = 2;
    source.AddPeriod(6, 30, 1);
    source.AddPeriod(12, 31, 0);
    EXPECT_EQ(periods.Load(&source), 2);
    EXPECT_EQ(periods.m_endMonth, source.m_endMonth);
}

TEST(SeasonPeriods, MoreThanASchedulesPeriodsIsNotWrittenAndNamesOwnerAndSchedule) {
    CWizSeasonPeriods periods;
    periods.m_seasonCount = 2;
    // Only the number of periods matters here. The first 52 entries repeat 1/1 and the last ends
    // the year, which gives 53, too many for one schedule.
    for (int i = 0; i < 53; ++i) periods.AddPeriod(i < 52 ? 1 : 12, i < 52 ? 1 : 31, i % 2);
    CWizHourlyProfile profile;
    // The profile is named by hand because nothing is loaded from the database. The message needs
    // the schedule name, and the owner comes in as the last argument.
    profile.m_baseName = "Bldg Occup";
    profile.m_scheduleName = "Bldg Occup Sch";
    std::string messages;
    const std::string text = btest::Written([&](CZqTextFile* f) {
        EXPECT_EQ(profile.WriteSchedules(periods, nullptr, "FRACTION", f, true, &messages, "Shell 1"), 0);
    });
    // The refusal comes before any output, so no day or week schedules are left in the file
    // without an annual schedule that uses them.
    EXPECT_EQ(text, "");
    EXPECT_NE(messages.find("'Bldg Occup Sch' of 'Shell 1' needs 53 periods"), std::string::npos) << messages;
}

// --- profiles -------------------------------------------------------------------

// The shell models occupancy with one ShapeWiz per season.
void ShellWithOccupancy(const std::vector<const char*>& shapes) {
    // Occupancy is loaded from shapes only when element 7 of ModelEnduse is on and OccModelInputs
    // is 1. Element i of OccShape is the shape of season i, with the primary season first.
    const auto& s = Wiz().ShellWiz;
    SetInt(s.ModelEnduse, 7, 1);
    SetInt(s.OccModelInputs, 0, 1);
    for (size_t i = 0; i < shapes.size(); ++i) SetRef(s.OccShape, static_cast<int>(i), shapes[i]);
}

// The week list has one label for each of the ten day types, Monday to Friday, Saturday, Sunday,
// holiday, then the heating and cooling design days. The days list gives the distinct labels in
// the order they are written.
struct CollapseCase {
    const char* name;
    // Takes the day type and the hour, both counted from 0, and returns percent; the loaded
    // profile holds a hundredth of it.
    std::function<float(int, int)> percent;
    std::vector<std::string> days;   // day schedule labels written
    std::vector<std::string> week;   // the label of each day type
};

TEST(HourlyProfiles, DayTypesCollapseIntoSharedDaySchedules) {
    auto base = [](int, int h) { return 10.0f + h; };
    // Day types with the same 24 values share one day schedule, and the label tells which types
    // share it. Design days join the weekdays when their values match, and get a schedule of their
    // own otherwise. In the fourth case neighbouring day types differ by 3 at every hour, so
    // nothing is shared.
    const CollapseCase cases[] = {
        {"All", base, {"All"}, {"All", "All", "All", "All", "All", "All", "All", "All", "All", "All"}},
        {"WD and WEH, design days as weekdays",
         [&](int t, int h) { return t == kSat || t == kSun || t == kHol ? 5.0f : base(t, h); },
         {"WD", "WEH"},
         {"WD", "WD", "WD", "WD", "WD", "WEH", "WEH", "WEH", "WD", "WD"}},
        {"WE and Hol",
         [&](int t, int h) { return t == kSat || t == kSun ? 5.0f : t == kHol ? 2.0f : base(t, h); },
         {"WD", "WE", "Hol"},
         {"WD", "WD", "WD", "WD", "WD", "WE", "WE", "Hol", "WD", "WD"}},
        {"every day apart",
         [](int t, int h) { return static_cast<float>(t * 3 + h); },
         {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Hol", "HDD", "CDD"},
         {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Hol", "HDD", "CDD"}},
        {"DD", [&](int t, int h) { return t >= kHDD ? 50.0f : t >= kSat ? 5.0f : base(t, h); },
         {"WD", "WEH", "DD"},
         {"WD", "WD", "WD", "WD", "WD", "WEH", "WEH", "WEH", "DD", "DD"}},
    };
    for (const CollapseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stest::FreshWizard());
        SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
        stest::MakeShape("Occ", c.percent);
        ShellWithOccupancy({"Occ"});
        CWizHourlyProfiles set;
        ASSERT_EQ(set.LoadProfiles(nullptr, 0, "Bldg "), 1);
        EXPECT_EQ(set.m_profiles[0].m_scheduleName, "Bldg Occup Sch");
        // The 5 returned is not the number of schedules written: a single annual schedule comes
        // out, as the name checks below show.
        const std::string text = btest::Written([&](CZqTextFile* f) { EXPECT_EQ(set.WriteSchedules(f, nullptr, true, nullptr), 5); });
        std::vector<std::string> expected;
        for (const std::string& d : c.days) expected.push_back("Bldg Occup " + d);
        EXPECT_EQ(stest::CommandNames(text, "DAY-SCHEDULE-ZQ"), expected);
        EXPECT_EQ(stest::CommandNames(text, "WEEK-SCHEDULE-ZQ"), (std::vector<std::string>{"Bldg Occup Wk"}));
        EXPECT_EQ(stest::CommandNames(text, "SCHEDULE-ZQ"), (std::vector<std::string>{"Bldg Occup Sch"}));
        // The week names each day type's schedule (read back through the model).
        const std::string path = stest::WriteScheduleFile("collapse", {}, [&](CZqTextFile* f) {
            // A set writes its schedules only once, and the one above has been written already. A
            // second set is loaded so that this file is not empty.
            CWizHourlyProfiles again;
            again.LoadProfiles(nullptr, 0, "Bldg ");
            again.WriteSchedules(f, nullptr, true, nullptr);
        });
        std::string errors;
        auto m = stest::ReadBack(path, &errors);
        ASSERT_TRUE(m);
        EXPECT_EQ(errors, "");
        const int wk = m->NameToReference("Bldg Occup Wk");
        // The model is asked for WEEK-SCHEDULE, without the suffix the command carries in the
        // text. Each element of the keyword is then compared as a symbol with the day schedule
        // expected for that day type.
        const int days = m->KeywordIndex(m->CommandIndex("WEEK-SCHEDULE"), "DAY-SCHEDULES");
        ASSERT_GT(wk, 0);
        for (int t = 0; t < kDayTypes; ++t)
            EXPECT_EQ(m->Get(wk, days, t).word, m->SymbolOfReference(m->NameToReference("Bldg Occup " + c.week[t])))
                << t;
    }
}

TEST(HourlyProfiles, SeveralSeasonsNameTheSeasonAndTheAnnualScheduleListsEachPeriodsWeek) {
    ASSERT_TRUE(stest::FreshWizard());
    SetSeasons(2, {{2, 1101, 228}});
    stest::MakeShape("Winter", [](int t, int h) { return t >= kSat && t <= kHol ? 5.0f : 20.0f + h; });
    stest::MakeShape("Summer", [](int t, int h) { return t >= kSat && t <= kHol ? 1.0f : 40.0f + h; });
    // The primary season takes the first shape and the season of 11/1 - 2/28 the second, so Summer
    // belongs to S1 and Winter to S2.
    ShellWithOccupancy({"Summer", "Winter"});
    CWizHourlyProfiles set;
    ASSERT_EQ(set.LoadProfiles(nullptr, 0, "Bldg "), 1);
    const std::string text = btest::Written([&](CZqTextFile* f) { set.WriteSchedules(f, nullptr, true, nullptr); });
    EXPECT_EQ(stest::CommandNames(text, "DAY-SCHEDULE-ZQ"),
              (std::vector<std::string>{"Bldg Occup S1 WD", "Bldg Occup S1 WEH", "Bldg Occup S2 WD",
                                        "Bldg Occup S2 WEH"}));
    EXPECT_EQ(stest::CommandNames(text, "WEEK-SCHEDULE-ZQ"),
              (std::vector<std::string>{"Bldg Occup S1 Wk", "Bldg Occup S2 Wk"}));
    // Two week schedules serve three periods. The year starts and ends in season 2, so its week is
    // named twice in the annual schedule, around the week of season 1.
    EXPECT_NE(text.find("MONTH            = ( 2, 10, 12 )"), std::string::npos) << text;
    EXPECT_NE(text.find("DAY              = ( 28, 31, 31 )"), std::string::npos) << text;
    // The list may be broken over several lines, so blanks and line ends are removed before the
    // search. This also closes up the names, which is why the expected text has none of their
    // spaces.
    std::string flat;
    for (char ch : text)
        if (ch != ' ' && ch != '\r' && ch != '\n') flat += ch;
    EXPECT_NE(flat.find("WEEK-SCHEDULES=(\"BldgOccupS2Wk\",\"BldgOccupS1Wk\",\"BldgOccupS2Wk\")"), std::string::npos)
        << text;
}

TEST(HourlyProfiles, AShapeReferenceToNoObjectAndUnmodelledUsesLeaveZerosOrNothing) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    const auto& s = Wiz().ShellWiz;
    SetInt(s.ModelEnduse, 7, 1);
    SetInt(s.OccModelInputs, 0, 1);
    SetInt(s.ModelEnduse, 0, 1);
    SetInt(s.ILtModelInputs, 0, 7);  // handed to the activity-area mixes
    // A reference to no ShapeWiz object is refused by the store, so the
    // property stays unset: shape 0.
    const char* none = "No Such Shape";
    // The store answers a refused reference with a negative value, which confirms that the
    // property was left unset before the profiles are loaded.
    EXPECT_LT(ZIV_SetBDData(s.OccShape, 4, none, 0, -1), 0);
    CWizHourlyProfiles set;
    // Occupancy is modelled, so the load succeeds and the schedule gets its name even though it
    // has no shape. Its values stay zero.
    ASSERT_EQ(set.LoadProfiles(nullptr, 0, "Bldg "), 1);
    EXPECT_EQ(set.m_profiles[0].m_scheduleName, "Bldg Occup Sch");
    for (int t = 0; t < kDayTypes; ++t)
        for (int h = 0; h < kDayHours; ++h) EXPECT_EQ(set.m_profiles[0].m_values[0][t][h], 0.0f);
    EXPECT_EQ(set.m_profiles[1].m_scheduleName, "");  // lights gated away
    EXPECT_EQ(set.m_profiles[2].m_scheduleName, "");  // office equipment not modelled
    // A ShapeWiz deleted after the reference was set reads as shape 0 too.
    ASSERT_NE(ZIV_CreateObject(Wiz().ShapeWiz.type, "Gone"), nullptr);
    SetRef(s.OccShape, 0, "Gone");
    ZIV_DeleteObject(Wiz().ShapeWiz.type, 0);
    CWizHourlyProfiles after;
    ASSERT_EQ(after.LoadProfiles(nullptr, 0, "Bldg "), 1);
    EXPECT_EQ(after.m_profiles[0].m_values[0][0][12], 0.0f);
}

TEST(HourlyProfiles, AnInvalidCategoryShowsTheBoxAndLoadsNothing) {
    ASSERT_TRUE(stest::FreshWizard());
    std::vector<std::string> boxes;
    // The handler answers each box with 1 and keeps its text. The earlier handler is put back
    // before the results are checked, so a failing check cannot leave this one installed for later
    // tests, where its captured list would no longer exist.
    auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return 1;
    });
    CWizHourlyProfiles set;
    EXPECT_EQ(set.LoadProfiles(nullptr, 3, "Bldg "), 0);
    EXPECT_EQ(set.LoadProfiles(nullptr, -1, "Bldg "), 0);
    platform::SetMessageBoxHandler(previous);
    // One box for each of the two bad categories, 3 and -1. A refused load also leaves the
    // category at -1.
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "CWizHourlyProfiles::LoadProfiles() Error:  Invalid Profile Category.")));
    EXPECT_EQ(set.m_category, -1);
    // Writing a set of no category writes nothing and answers the category.
    EXPECT_EQ(btest::Written([&](CZqTextFile* f) { EXPECT_EQ(set.WriteSchedules(f, nullptr, true, nullptr), -1); }), "");
}

// Hours count from 1 to 24, so hour 9 is the hour that ends at 9:00 and stands at index 8 of a
// profile.
struct FanCase {
    float on, off;
    std::vector<int> hours;  // running hours 1-24
};

TEST(HourlyProfiles, FanHours) {
    std::vector<int> all;
    for (int h = 1; h <= 24; ++h) all.push_back(h);
    // A fan runs in the hours after its on time up to and including its off time: 8 to 18 gives
    // hours 9 - 18. When on is later than off the run passes midnight, so 22 to 6 gives 23, 24 and
    // 1 - 6. An on time of 25 or equal times mean all day, and an on time of 0 means never.
    const FanCase cases[] = {
        {8, 18, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {22, 6, {1, 2, 3, 4, 5, 6, 23, 24}},
        {25, 0, all},
        {7, 7, all},
        {0, 12, {}},
    };
    for (const FanCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.on) + "/" + std::to_string(c.off));
        ASSERT_TRUE(stest::FreshWizard());
        SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
        ASSERT_NE(ZIV_CreateObject(Wiz().HVACWiz.type, "Air"), nullptr);
        for (int t = 0; t < kDayTypes; ++t) {
            SetReal(Wiz().HVACWiz.Sys1FanOnSeas1, t, c.on);
            SetReal(Wiz().HVACWiz.Sys1FanOffSeas1, t, c.off);
        }
        CWizHourlyProfiles fans;
        // The code 19 and the system index 0 give the name Sys1 (PSZ). The last two flags ask for
        // the non-residential and residential hot water pump, and only the first of them is set.
        ASSERT_EQ(fans.LoadFanProfiles(nullptr, 19, 0, true, 1, true, false), 1);
        EXPECT_EQ(fans.m_category, CWizHourlyProfiles::kFans);
        EXPECT_EQ(fans.m_profiles[0].m_scheduleName, "Sys1 (PSZ) Fan Sch");
        EXPECT_EQ(fans.m_profiles[1].m_scheduleName, "NRes DHW Pump Sch");
        std::vector<int> running;
        for (int h = 1; h <= 24; ++h) {
            const float v = fans.m_profiles[0].m_values[0][kWed][h - 1];
            EXPECT_TRUE(v == 0.0f || v == 1.0f);
            if (v == 1.0f) running.push_back(h);
            // The pump has no hours of its own and must follow the fan hour by hour.
            EXPECT_EQ(fans.m_profiles[1].m_values[0][kWed][h - 1], v);
        }
        EXPECT_EQ(running, c.hours);
    }
}

TEST(HourlyProfiles, PumpNamesAndNoFanWanted) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    ASSERT_NE(ZIV_CreateObject(Wiz().HVACWiz.type, "Air"), nullptr);
    CWizHourlyProfiles both, res, none;
    // The three sets differ only in their flags. With both pump flags on, the name joins Res and
    // NRes. With the fan flag off, neither schedule is named, even though both pumps are asked
    // for.
    both.LoadFanProfiles(nullptr, 13, 1, true, 2, true, true);
    res.LoadFanProfiles(nullptr, 13, 1, true, 2, false, true);
    none.LoadFanProfiles(nullptr, 13, 1, false, 2, true, true);
    EXPECT_EQ(both.m_profiles[0].m_scheduleName, "Sys2 (VAVS) Fan Sch");
    EXPECT_EQ(both.m_profiles[1].m_scheduleName, "Res/NRes DHW Pump Sch");
    EXPECT_EQ(res.m_profiles[1].m_scheduleName, "Res DHW Pump Sch");
    EXPECT_EQ(none.m_profiles[0].m_scheduleName, "");
    EXPECT_EQ(none.m_profiles[1].m_scheduleName, "");
}

TEST(HourlyProfiles, ThermostatWithEarlyAndLateShifts) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    const auto& w = Wiz().HVACWiz;
    ASSERT_NE(ZIV_CreateObject(w.type, "Air"), nullptr);
    for (int t = 0; t < kDayTypes; ++t) {
        // As with the fans, an opening time of 25 stands for open all day and 0 for closed all
        // day. The shifts set below must not change these two, as the Saturday and Sunday checks
        // show.
        SetReal(w.OpenSeas1, t, t == kSun ? 0.0f : t == kSat ? 25.0f : 8.0f);
        SetReal(w.CloseSeas1, t, 17);
    }
    // The first shift starts the system two hours before opening and the second keeps it on for
    // one hour after closing. Open 8 to 17 becomes 6 to 18, which is hours 7 - 18.
    SetReal(w.DfltSysSchShift, 0, 2);
    SetReal(w.DfltSysSchShift, 1, 1);
    SetReal(w.CoolOccTemp, 0, 75);
    SetReal(w.CoolUnoccTemp, 0, 85);
    SetReal(w.HeatOccTemp, 0, 70);
    SetReal(w.HeatUnoccTemp, 0, 60);
    // The adjustment is added to both heating set points, 70 to 71.5 and 60 to 61.5. The cooling
    // set points stay as entered.
    SetReal(w.HeatTempAdj, 0, 1.5f);
    CWizHourlyProfiles t;
    // The last two arguments ask for the cooling and the heating schedule. With neither wanted the
    // load returns 0 and the set keeps its empty category.
    EXPECT_EQ(t.LoadThermostatProfiles(nullptr, 19, 0, 1, 0, 0), 0);
    EXPECT_EQ(t.m_category, -1);
    ASSERT_EQ(t.LoadThermostatProfiles(nullptr, 19, 0, 1, 1, 0), 1);
    EXPECT_EQ(t.m_profiles[0].m_scheduleName, "Sys1 (PSZ) Cool Sch");
    EXPECT_EQ(t.m_profiles[1].m_scheduleName, "");  // heating not wanted
    for (int h = 1; h <= 24; ++h) {
        const bool occupied = h >= 7 && h <= 18;
        EXPECT_EQ(t.m_profiles[0].m_values[0][kMon][h - 1], occupied ? 75.0f : 85.0f) << h;
        // The heating values are filled in although heating was not asked for. Only the missing
        // name marks the schedule as unwanted, so the values alone do not tell whether it is
        // written.
        EXPECT_EQ(t.m_profiles[1].m_values[0][kMon][h - 1], occupied ? 71.5f : 61.5f) << h;
        EXPECT_EQ(t.m_profiles[0].m_values[0][kSat][h - 1], 75.0f) << h;  // open 25: all day
        EXPECT_EQ(t.m_profiles[0].m_values[0][kSun][h - 1], 85.0f) << h;  // open 0: never
    }
}

TEST(HourlyProfiles, PerimeterInfiltrationRampsWhereOccupancyChanges) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    HourlyValues occupancy = {};
    // Monday: a step of 0.3 between hours 8 and 9 (index 7 to 8); Tuesday a step of 0.175.
    for (int h = 8; h < 24; ++h) {
        // Occupancy is a fraction indexed by season, day type and hour. Index 8 is the first
        // occupied hour, so the change lies between indexes 7 and 8.
        occupancy[0][kMon][h] = 0.3f;
        occupancy[0][kTue][h] = 0.175f;
    }
    occupancy[0][kMon][23] = 0.0f;  // back down before midnight
    occupancy[0][kTue][23] = 0.0f;
    CWizHourlyProfiles inf;
    ASSERT_EQ(inf.LoadInfiltrationProfiles(nullptr, 19, 0, nullptr, &occupancy, 0.5f), 1);
    EXPECT_EQ(inf.m_profiles[0].m_scheduleName, "S1 (PSZ) P-Inf Sch");
    EXPECT_EQ(inf.m_profiles[1].m_scheduleName, "S1 (PSZ) C-Inf Sch");
    const float* mon = inf.m_profiles[0].m_values[0][kMon];
    const float* tue = inf.m_profiles[0].m_values[0][kTue];
    // A ramp raises the hours on both sides of a change. The rise in the morning touches indexes 7
    // and 8 and the drop at night 22 and 23; hours with no change next to them keep 1.0.
    for (int j : {7, 8, 22, 23}) EXPECT_FLOAT_EQ(mon[j], 1.25f) << j;
    for (int j : {0, 5, 12}) EXPECT_FLOAT_EQ(mon[j], 1.0f) << j;
    // A change of 0.175 moves half way to 1.25.
    for (int j : {7, 8}) EXPECT_FLOAT_EQ(tue[j], 1.125f) << j;
    // The second schedule does not react to occupancy, so without a fan set it is 1 throughout.
    for (int t = 0; t < kDayTypes; ++t)
        for (int h = 0; h < kDayHours; ++h) EXPECT_EQ(inf.m_profiles[1].m_values[0][t][h], 1.0f);
    // With a fan set: the multiplier where the fan runs, before the ramp.
    ASSERT_NE(ZIV_CreateObject(Wiz().HVACWiz.type, "Air"), nullptr);
    for (int t = 0; t < kDayTypes; ++t) {
        SetReal(Wiz().HVACWiz.Sys1FanOnSeas1, t, 8);
        SetReal(Wiz().HVACWiz.Sys1FanOffSeas1, t, 18);
    }
    CWizHourlyProfiles fans, withFans;
    fans.LoadFanProfiles(nullptr, 19, 0, true, 1, false, false);
    withFans.LoadInfiltrationProfiles(nullptr, 19, 0, &fans, &occupancy, 0.5f);
    EXPECT_EQ(withFans.m_periods.m_periodCount, 1);
    // Index 12 is hour 13, inside the fan's hours 9 - 18, and takes the multiplier 0.5. Index 3 is
    // hour 4, when the fan is off, and stays at 1.
    EXPECT_FLOAT_EQ(withFans.m_profiles[1].m_values[0][kMon][12], 0.5f);
    EXPECT_FLOAT_EQ(withFans.m_profiles[1].m_values[0][kMon][3], 1.0f);
    // Hour 9 has the fan running and a full occupancy change. The ramp decides the value, which
    // ends at 1.25 and is not scaled down by the 0.5 of the fan.
    EXPECT_FLOAT_EQ(withFans.m_profiles[0].m_values[0][kMon][8], 1.25f);
    // Without occupancy nothing is named.
    CWizHourlyProfiles none;
    none.LoadInfiltrationProfiles(nullptr, 19, 0, nullptr, nullptr, 0.5f);
    EXPECT_EQ(none.m_profiles[0].m_scheduleName, "");
}

TEST(HourlyProfiles, PlantLoopHoursAndEqualHoursOffAllDay) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    const auto& p = Wiz().PrimWiz;
    ASSERT_NE(ZIV_CreateObject(p.type, "Plant"), nullptr);
    for (int t = 0; t < kDayTypes; ++t) {
        SetReal(p.CHWOnSeas1, t, 7);
        // Equal times mean the opposite of what they mean for a fan: a plant loop stays off, where
        // a fan would run all day.
        SetReal(p.CHWOffSeas1, t, 7);  // equal: off all day
        SetReal(p.HWOnSeas1, t, t == kSun ? 25.0f : 6.0f);
        SetReal(p.HWOffSeas1, t, 18);
    }
    CWizHourlyProfiles loops;
    // The first argument is the profile slot and the second the value held while the loop runs, so
    // slot 1 carries 44 and slot 2 carries 180. Off hours are 0. A slot such as 9 is refused with
    // 0.
    ASSERT_EQ(loops.LoadPlantLoopProfile(1, 44, "CHW Loop", "CHW Loop Sch"), 1);
    ASSERT_EQ(loops.LoadPlantLoopProfile(2, 180, "HW Loop", "HW Loop Sch"), 1);
    EXPECT_EQ(loops.LoadPlantLoopProfile(9, 1, "x", "x"), 0);
    for (int h = 1; h <= 24; ++h) {
        EXPECT_EQ(loops.m_profiles[1].m_values[0][kMon][h - 1], 0.0f) << h;
        EXPECT_EQ(loops.m_profiles[2].m_values[0][kMon][h - 1], h >= 7 && h <= 18 ? 180.0f : 0.0f) << h;
        EXPECT_EQ(loops.m_profiles[2].m_values[0][kSun][h - 1], 180.0f) << h;
    }
}

TEST(HourlyProfiles, CategoryTypesRefrigNeverAndASharedSetWritesOnce) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    stest::MakeShape("Flat", [](int, int) { return 50.0f; });
    const auto& s = Wiz().ShellWiz;
    // Each use needs both its ModelEnduse element and a shape. All three are given here, so the
    // refrigeration schedule cannot be missing from the text for want of input.
    for (int e : {1, 4, 6}) SetInt(s.ModelEnduse, e, 1);
    SetRef(s.ELShape, 0, "Flat");
    SetRef(s.RFShape, 0, "Flat");
    SetRef(s.DHWShape, 0, "Flat");
    ASSERT_NE(ZIV_CreateObject(Wiz().PrimWiz.type, "Plant"), nullptr);
    CWizHourlyProfiles exterior, water;
    ASSERT_EQ(exterior.LoadProfiles(nullptr, 2, "Bldg "), 1);
    EXPECT_EQ(exterior.m_profiles[1].m_scheduleName, "Bldg Refrig Sch");  // loaded, never written
    ASSERT_EQ(water.LoadProfiles(nullptr, 6, "Bldg "), 1);
    // The loops are added to the set that already holds the hot water profile. They take slots 1
    // and 2 beside it, so one write call puts out all three schedules.
    water.LoadPlantLoopProfile(1, 1, "CHW Loop", "CHW Loop Sch");
    water.LoadPlantLoopProfile(2, 1, "HW Loop", "HW Loop Sch");
    const std::string text = btest::Written([&](CZqTextFile* f) {
        // The 4 returned again says nothing about the output: of this set only the exterior
        // lighting schedule is written.
        EXPECT_EQ(exterior.WriteSchedules(f, nullptr, true, nullptr), 4);
        EXPECT_EQ(water.WriteSchedules(f, nullptr, true, nullptr), 3);
        // A second caller of the same sets writes nothing more.
        exterior.WriteSchedules(f, nullptr, true, nullptr);
        water.WriteSchedules(f, nullptr, true, nullptr);
    });
    EXPECT_EQ(stest::CommandNames(text, "SCHEDULE-ZQ"),
              (std::vector<std::string>{"Bldg ExtLt Sch", "Bldg DHW Sch", "CHW Loop Sch", "HW Loop Sch"}));
    EXPECT_EQ(text.find("Refrig"), std::string::npos);
    // Finds the annual schedule by name, then the first TYPE after it. The keyword is padded so
    // that its value starts 19 characters on, and the value runs to the carriage return. A change
    // in the column layout would break this offset.
    auto typeOf = [&](const std::string& name) {
        const size_t at = text.find("\"" + name + "\" = SCHEDULE-ZQ");
        const size_t type = text.find("TYPE", at);
        return text.substr(type + 19, text.find('\r', type) - type - 19);
    };
    EXPECT_EQ(typeOf("Bldg DHW Sch"), "FRACTION");
    EXPECT_EQ(typeOf("CHW Loop Sch"), "ON/OFF/TEMP");
    EXPECT_EQ(typeOf("HW Loop Sch"), "ON/OFF/TEMP");
    EXPECT_EQ(typeOf("Bldg ExtLt Sch"), "FRACTION");
}

TEST(HourlyProfiles, NamesTakeTheAffixes) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    stest::MakeShape("Occ", [](int, int h) { return static_cast<float>(h); });
    ShellWithOccupancy({"Occ"});
    CWizNameAffixes affixes;
    // The affixes enclose the whole name, before Bldg and after Sch or Wk. The load and the write
    // both receive them, so the annual, week and day names carry the same ones.
    affixes.m_prefix = "N-";
    affixes.m_suffix = "-2";
    CWizHourlyProfiles set;
    set.LoadProfiles(&affixes, 0, "Bldg ");
    EXPECT_EQ(set.m_profiles[0].m_scheduleName, "N-Bldg Occup Sch-2");
    const std::string text = btest::Written([&](CZqTextFile* f) { set.WriteSchedules(f, &affixes, true, nullptr); });
    EXPECT_EQ(stest::CommandNames(text, "DAY-SCHEDULE-ZQ"), (std::vector<std::string>{"N-Bldg Occup All-2"}));
    EXPECT_EQ(stest::CommandNames(text, "WEEK-SCHEDULE-ZQ"), (std::vector<std::string>{"N-Bldg Occup Wk-2"}));
}

// --- whole years --------------------------------------------------------------------

// The season of a day of the year for non-overlapping ranges (0 primary).
int SeasonOfDay(int doy, const std::vector<Range>& ranges) {
    for (const Range& r : ranges) {
        // Dates are month * 100 + day, so 1215 splits into 12 and 15. A range whose end lies
        // before its start passes over the year end: 12/15 - 1/15 covers day 349 onward and days 1
        // - 15, but not day 100.
        const int a = stest::DayOfYear(r.start / 100, r.start % 100), b = stest::DayOfYear(r.end / 100, r.end % 100);
        if ((a <= b && doy >= a && doy <= b) || (b < a && (doy >= a || doy <= b))) return r.season - 1;
    }
    return 0;
}

struct YearCase {
    const char* name;
    int seasons;
    std::vector<Range> ranges;
};

TEST(ScheduleYears, EveryHourOfTheYearIsTheProfilesValueForThatDay) {
    const int year = 2021;  // January 1 a Friday
    // Several of these are observed days: in 2021 July 4 is a Sunday, so 7/5 is listed, and
    // December 25 a Saturday, so 12/24 is listed.
    const std::vector<stest::Holiday> holidays = {{1, 1}, {5, 31}, {7, 5}, {9, 6}, {11, 25}, {12, 24}};
    const YearCase cases[] = {
        {"one season", 1, {}},
        {"two seasons", 2, {{2, 1101, 228}}},
        {"three seasons", 3, {{2, 601, 831}, {3, 1215, 115}, {3, 320, 410}}},
    };
    // Distinct values by season, day type and hour.
    auto percent = [](int season) {
        // For example season 1, Wednesday and hour index 2 give 31 + 7 + (74 % 11 = 8) + 0.5 =
        // 46.5 percent, which must come back as 0.465. The remainder makes neighbouring hours
        // differ, so values shifted by an hour show up.
        return [season](int t, int h) {
            const int kind = t <= kFri ? (t == kWed ? 1 : 0) : t - 4;  // Wed apart, Sat, Sun, Hol, HDD, CDD
            return static_cast<float>(season * 31 + kind * 7 + (h * 37 % 11)) + 0.5f;
        };
    };
    for (const YearCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stest::FreshWizard());
        SetSeasons(c.seasons, c.ranges);
        std::vector<const char*> shapes = {"S1", "S2", "S3"};
        for (int s = 0; s < c.seasons; ++s) stest::MakeShape(shapes[static_cast<size_t>(s)], percent(s));
        // The list is cut to the season count so that the shell refers only to shapes that were
        // created.
        shapes.resize(static_cast<size_t>(c.seasons));
        ShellWithOccupancy(shapes);
        CWizHourlyProfiles set;
        ASSERT_EQ(set.LoadProfiles(nullptr, 0, "Bldg "), 1);
        // A blended schedule of the occupancy and a flat profile beside it.
        CWizHourlyProfile flat;
        for (auto& season : flat.m_values)
            for (auto& day : season)
                for (float& v : day) v = 0.8f;
        // A null pointer ends the list of profiles, while the weights have no end mark and must
        // supply one value for each profile before it.
        const CWizHourlyProfile* list[3] = {&set.m_profiles[0], &flat, nullptr};
        const float weights[2] = {0.25f, 0.5f};
        std::string blendName;
        const std::string path = stest::WriteScheduleFile("year", holidays, [&](CZqTextFile* f) {
            set.WriteSchedules(f, nullptr, true, nullptr);
            // The blend uses the periods of the loaded set, so its seasons change on the same
            // dates. It also returns the name it made from the owner, the use and the ending Sch.
            EXPECT_EQ(WriteBlendedSchedule(nullptr, "Zone 1", "MsCkPrc Gas", &blendName, set.m_periods, weights,
                                           list, f, true, nullptr),
                      1);
        });
        EXPECT_EQ(blendName, "Zone 1 MsCkPrc Gas Sch");
        EXPECT_EQ(stest::Check(path), "");
        std::string errors;
        auto model = stest::ReadBack(path, &errors);
        ASSERT_TRUE(model);
        EXPECT_EQ(errors, "");
        for (const std::string& schedule : {std::string("Bldg Occup Sch"), blendName}) {
            std::string problem;
            // The year is expanded in two separate ways, from the written text and from the
            // standard file of the model. They are compared with each other first and with the
            // profiles afterwards.
            const std::vector<double> hours = stest::Expand(path, schedule, year, &problem);
            ASSERT_EQ(problem, "") << schedule;
            // The standard file of the read-back model holds the same hours.
            const std::vector<double> engine = stest::StandardFileHours(*model, schedule, year, holidays, &problem);
            ASSERT_EQ(problem, "") << schedule;
            ASSERT_EQ(engine.size(), hours.size());
            // Only the first difference is reported, since one shifted period could otherwise fail
            // for thousands of hours.
            for (size_t i = 0; i < hours.size(); ++i)
                if (std::fabs(engine[i] - hours[i]) > 1e-6) {
                    ADD_FAILURE() << schedule << " hour " << i << ": standard file " << engine[i] << ", text "
                                  << hours[i];
                    break;
                }
            int wrong = 0;
            // At most five days are reported for each schedule, and each of them by its first
            // wrong hour only.
            for (int doy = 1; doy <= 365 && wrong < 5; ++doy) {
                const auto [month, day] = stest::MonthDay(doy);
                // A listed holiday replaces the weekday. The two design day types do not occur in
                // a calendar year, so their values are not checked by this loop.
                int dayType = stest::Weekday(year, month, day);
                for (const stest::Holiday& h : holidays)
                    if (h.month == month && h.day == day) dayType = kHol;
                const int season = SeasonOfDay(doy, c.ranges);
                for (int h = 0; h < 24; ++h) {
                    double expected = percent(season)(dayType, h) * 0.01;
                    // The weights are applied as they stand and not scaled to a sum of 1. A
                    // profile value of 0.465 gives 0.25 * 0.465 + 0.5 * 0.8 = 0.51625.
                    if (schedule != "Bldg Occup Sch") expected = 0.25 * expected + 0.5 * 0.8;
                    // The hours lie in one row from January 1. February 1 is day 32, so its first
                    // hour is at 31 * 24 = 744.
                    const double got = hours[static_cast<size_t>((doy - 1) * 24 + h)];
                    // The margin is just over half of the fourth decimal place, enough for values
                    // rounded to four decimals.
                    if (std::fabs(got - expected) > 0.00006) {
                        ADD_FAILURE() << schedule << " " << month << "/" << day << " hour " << h + 1 << ": " << got
                                      << " expected " << expected;
                        ++wrong;
                        break;
                    }
                }
            }
        }
    }
}

// The fan, pump, infiltration, thermostat and plant-loop sets of two seasons
// written into one file: every schedule passes the checker, reads back, and
// expands to the profile's value of each hour.
TEST(ScheduleYears, EquipmentSchedulesOverTheYear) {
    const int year = 2023;
    const std::vector<stest::Holiday> holidays = {{1, 2}, {7, 4}, {12, 25}};
    // Season 2 runs from 5/1 to 9/30, so the primary season is in force at both ends of the year.
    const std::vector<Range> ranges = {{2, 501, 930}};
    ASSERT_TRUE(stest::FreshWizard());
    SetSeasons(2, ranges);
    const auto& w = Wiz().HVACWiz;
    const auto& p = Wiz().PrimWiz;
    ASSERT_NE(ZIV_CreateObject(w.type, "Air"), nullptr);
    ASSERT_NE(ZIV_CreateObject(p.type, "Plant"), nullptr);
    for (int t = 0; t < kDayTypes; ++t) {
        const bool weekend = t == kSat || t == kSun || t == kHol;
        // The two seasons get different hours, and weekends differ from weekdays. In the primary
        // season the weekend fan never runs; in season 2 it runs from 9 to 21. A mix-up of season
        // or day type therefore changes the result.
        SetReal(w.Sys1FanOnSeas1, t, weekend ? 0.0f : 6.0f);
        SetReal(w.Sys1FanOffSeas1, t, 19);
        SetReal(w.Sys1FanOnSeas2, t, weekend ? 9.0f : 5.0f);
        SetReal(w.Sys1FanOffSeas2, t, 21);
        SetReal(w.OpenSeas1, t, weekend ? 0.0f : 7.0f);
        SetReal(w.CloseSeas1, t, 18);
        SetReal(w.OpenSeas2, t, 6);
        SetReal(w.CloseSeas2, t, weekend ? 12.0f : 20.0f);
        // The chilled water loop gets hours for season 2 only and the hot water loop for the
        // primary season only, which also covers loops with no hours entered for a season.
        SetReal(p.CHWOnSeas2, t, 6);
        SetReal(p.CHWOffSeas2, t, 20);
        SetReal(p.HWOnSeas1, t, 25);
    }
    for (int e = 0; e < 4; ++e) {
        // The four elements all differ, so a set point read from the wrong element would show.
        // Cooling while occupied runs 74, 75, 76, 77, and season 2 of the first system uses the
        // third, 76.
        SetReal(w.CoolOccTemp, e, 74.0f + e);
        SetReal(w.CoolUnoccTemp, e, 82.0f + e);
        SetReal(w.HeatOccTemp, e, 70.0f - e);
        SetReal(w.HeatUnoccTemp, e, 58.0f - e);
    }
    HourlyValues occupancy = {};
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < kDayTypes; ++t)
            for (int h = 8; h < 17; ++h) occupancy[s][t][h] = t == kSat || t == kSun ? 0.1f : 0.9f;
    CWizHourlyProfiles fans, infiltration, thermostats, loops;
    // The fans are loaded first because the infiltration profiles are built from their running
    // hours.
    fans.LoadFanProfiles(nullptr, 21, 0, true, 1, true, true);
    infiltration.LoadInfiltrationProfiles(nullptr, 21, 0, &fans, &occupancy, 0.4f);
    thermostats.LoadThermostatProfiles(nullptr, 21, 0, 1, 1, 1);
    loops.LoadPlantLoopProfile(1, 44, "CHW Loop", "CHW Loop Sch");
    loops.LoadPlantLoopProfile(2, 180, "HW Loop", "HW Loop Sch");
    const std::string path = stest::WriteScheduleFile("equipment", holidays, [&](CZqTextFile* f) {
        for (CWizHourlyProfiles* set : {&fans, &infiltration, &thermostats, &loops})
            set->WriteSchedules(f, nullptr, true, nullptr);
    });
    EXPECT_EQ(stest::Check(path), "");
    std::string errors;
    auto model = stest::ReadBack(path, &errors);
    ASSERT_TRUE(model);
    EXPECT_EQ(errors, "");
    // Names one profile by its set and its slot. The loops start at slot 1 because that is where
    // the chilled water loop was loaded.
    struct Written {
        const CWizHourlyProfiles* set;
        int slot;
    };
    const Written all[] = {{&fans, 0}, {&fans, 1}, {&infiltration, 0}, {&infiltration, 1},
                           {&thermostats, 0}, {&thermostats, 1}, {&loops, 1}, {&loops, 2}};
    for (const Written& item : all) {
        // The expected values come from the loaded profile itself, so this loop checks writing and
        // reading back but not the loading. The fixed values at the end of the test cover some of
        // that.
        const CWizHourlyProfile& profile = item.set->m_profiles[item.slot];
        SCOPED_TRACE(profile.m_scheduleName);
        std::string problem;
        const std::vector<double> hours = stest::Expand(path, profile.m_scheduleName, year, &problem);
        ASSERT_EQ(problem, "");
        for (int doy = 1; doy <= 365; ++doy) {
            const auto md = stest::MonthDay(doy);
            int t = stest::Weekday(year, md.first, md.second);
            for (const stest::Holiday& h : holidays)
                if (h.month == md.first && h.day == md.second) t = kHol;
            const int season = SeasonOfDay(doy, ranges);
            bool same = true;
            // The comparison stops at the first wrong hour, and the schedule is left after its
            // first wrong day, so one fault gives one failure for each schedule.
            for (int h = 0; h < 24 && same; ++h)
                same = std::fabs(hours[static_cast<size_t>((doy - 1) * 24 + h)] - profile.m_values[season][t][h]) <
                       0.00006;
            if (!same) {
                ADD_FAILURE() << "day " << md.first << "/" << md.second;
                break;
            }
        }
    }
    // Sanity of the loaded values themselves: the second season's cooling
    // set point while occupied, and the chilled-water loop off in winter.
    EXPECT_EQ(thermostats.m_profiles[0].m_values[1][kMon][12], 76.0f);
    EXPECT_EQ(loops.m_profiles[1].m_values[0][kMon][12], 0.0f);
    EXPECT_EQ(loops.m_profiles[1].m_values[1][kMon][12], 44.0f);
}

TEST(ScheduleYears, AnEmptyBlendListWritesNothing) {
    CWizSeasonPeriods periods;
    periods.m_seasonCount = 1;
    // The single period makes the season table complete, so nothing but the empty list can be the
    // reason for writing nothing.
    periods.AddPeriod(12, 31, 0);
    std::string name = "old";
    // The list holds only its end mark, which is how a caller with nothing to blend would pass it.
    const CWizHourlyProfile* list[1] = {nullptr};
    const float weights[1] = {1};
    EXPECT_EQ(btest::Written([&](CZqTextFile* f) {
                  EXPECT_EQ(WriteBlendedSchedule(nullptr, "", "X", &name, periods, weights, list, f, true, nullptr), 0);
              }),
              "");
    // The name is emptied even though nothing was written, so the caller cannot go on to refer to
    // a schedule by the old name.
    EXPECT_EQ(name, "");
}

}  // namespace
