// The holiday calendar: every rule over 1971-2030 against an independent
// Python computation, the worked dates, and the HOLIDAYS lists read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "test_support.h"
#include "yieldset/yieldset.h"

namespace {

using namespace bricolar;

TEST(Holidays, EveryRuleOver1971To2030AgainstPython) {
    const std::string dir = btest::FreshDir("holidays");
    std::string lines;
    for (int year = 1971; year <= 2030; ++year)
        for (int i = 0; i < kHolidayCount; ++i) {
            // The pair starts at zero for each rule, so a call that leaves its outputs alone is
            // written as 0 0 and not as the date of the rule before it.
            short m = 0, d = 0;
            GetHolidayDate(&m, &d, year, i);
            lines += std::to_string(year) + " " + std::to_string(i) + " " + std::to_string(m) + " " +
                     std::to_string(d) + "\n";
        }
    btest::WriteFile(dir + "/dates.txt", lines);
    const std::string script = btest::SourceDir() + "/bricolar/tests/check_holidays.py";
    // Both output streams go to out.txt, which becomes the failure text below; the exit status
    // alone would not say what differed.
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + script + "\" \"" + dir + "/dates.txt\" > \"" +
                                dir + "/out.txt\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << btest::ReadFile(dir + "/out.txt");
}

TEST(Holidays, WorkedDatesAndLimits) {
    struct Case {
        int year, index, month, day;
    };
    // 2006: the third Monday of January, the last Monday of May, Thanksgiving
    // and the day after. 2008 (leap): Memorial Day 5/26, Thanksgiving 11/27.
    for (const Case& c : {Case{2006, 2, 1, 16}, Case{2006, 7, 5, 29}, Case{2006, 14, 11, 23}, Case{2006, 15, 11, 24},
                          Case{2008, 7, 5, 26}, Case{2008, 14, 11, 27}, Case{2008, 6, 3, 23}, Case{2011, 18, 12, 26},
                          Case{2010, 18, 12, 24}, Case{2012, 1, 1, 2}}) {
        short m = 0, d = 0;
        ASSERT_EQ(GetHolidayDate(&m, &d, c.year, c.index), 1) << c.year << " " << c.index;
        EXPECT_EQ(m, c.month) << c.year << " " << c.index;
        EXPECT_EQ(d, c.day) << c.year << " " << c.index;
    }
    // Seven is a marker: a refused year must leave both outputs untouched. Rule 6 is Easter, 3/23
    // in 2008 above, and has no date for 1970 or 2035.
    short m = 7, d = 7;
    EXPECT_EQ(GetHolidayDate(&m, &d, 2035, 6), 0);
    EXPECT_EQ(GetHolidayDate(&m, &d, 1970, 6), 0);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(d, 7);
    // Weekday rules need a year the calendar covers; fixed days do not.
    EXPECT_EQ(GetHolidayDate(&m, &d, 3000, 2), 0);
    // The month holds 7 already, so the day going from 7 to 4 is what shows that the call wrote
    // its result.
    EXPECT_EQ(GetHolidayDate(&m, &d, 3000, 9), 1);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(d, 4);
    // The capture starts after the year checks, so the two requests counted below belong to the
    // two bad indexes, 20 and -1.
    platform::ScopedMessageBoxCapture capture;
    EXPECT_EQ(GetHolidayDay(20, 2006), 0);
    EXPECT_EQ(GetHolidayDate(&m, &d, 2006, -1), 0);
    ASSERT_EQ(capture.requests().size(), 2u);
    EXPECT_EQ(capture.requests()[0].text, "GetHolidayDay() Error:  Invalid holiday index.");
}

class HolidayLists : public ::testing::Test {
protected:
    void SetUp() override {
        bricolar::test::ResetWizardDictionary();
        ASSERT_TRUE(btest::LoadShippedDefinition());
        // The ticks are properties of a MainWiz object, so one has to exist before Lists() can
        // store any.
        ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Wizard"), nullptr);
        ASSERT_EQ(LoadWizardDictionary(nullptr), 1);
    }
    void TearDown() override {
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
    }
    // Ticks are set and never cleared, so a second call within one test adds to the ticks of the
    // first. Carriage returns are dropped so that expected texts can use plain newlines.
    std::string Lists(std::initializer_list<int> ticked, int year) {
        for (int i : ticked) {
            const int one = 1;
            ZIV_SetBDData(Wiz().MainWiz.HolidayChecked + i, 0, &one);
        }
        std::string text = btest::Written([&](CZqTextFile* f) { WriteHolidayLists(f, year); });
        std::string out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    }
};

// The arguments are ready-made list lines, already indented and ended with a newline, one line per
// date.
std::string Alternate(const std::string& months, const std::string& days) {
    return "   TYPE             = ALTERNATE\n   MONTHS = (\n" + months + "   )\n   DAYS = (\n" + days + "   )\n";
}

TEST_F(HolidayLists, NothingTickedIsNone) {
    EXPECT_FALSE(HasObservedHolidaySelection());
    EXPECT_EQ(Lists({}, 2006), "   TYPE             = NONE\n");
}

TEST_F(HolidayLists, ChristmasAndItsObservedDay) {
    // December 25 is a Wednesday in 2013 and a Sunday in 2011.
    ASSERT_EQ(KvR_GetDayOfWeek(2013, 12, 25, 1), 4);
    ASSERT_EQ(KvR_GetDayOfWeek(2011, 12, 25, 1), 1);
    // In 2013 the observed day is the 25th itself, and the shared date is listed once. In 2011 it
    // moves to Monday the 26th, so both dates appear.
    EXPECT_EQ(Lists({17, 18}, 2013), Alternate("      12\n", "      25\n"));
    EXPECT_TRUE(HasObservedHolidaySelection());
    EXPECT_EQ(Lists({17, 18}, 2011), Alternate("      12\n      12\n", "      25\n      26\n"));
}

TEST_F(HolidayLists, NewYearOnAMondayAndEasterOutsideTheTable) {
    ASSERT_EQ(KvR_GetDayOfWeek(2007, 1, 1, 1), 2);
    EXPECT_EQ(Lists({0, 1}, 2007), Alternate("      1\n", "      1\n"));
    // Rule 6 has no date in 2035 and is left out of both lists, which keeps months and days
    // paired: 1/1 and 7/4.
    EXPECT_EQ(Lists({0, 1, 6, 9}, 2035), Alternate("      1\n      7\n", "      1\n      4\n"));
}

TEST_F(HolidayLists, RuleSetTicksUseTheStandardList) {
    const int one = 1;
    // The tick is stored with the rule-default status instead of the status the other tests get by
    // default, and such a tick does not count as a selection.
    ZIV_SetBDData(Wiz().MainWiz.HolidayChecked + 3, 0, &one, 0, -1, ORLIMO_STATUS_RULE_DEFAULT);
    EXPECT_FALSE(HasObservedHolidaySelection());
}

}  // namespace
