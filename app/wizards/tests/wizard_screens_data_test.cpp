// The shipped wizard screens: the file reads whole, every property a screen
// names is in the building-database definition, every tool tip names one,
// and every screen the schematic-design list pages through is defined.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bricolar/conversion.h"
#include "orlimo/orlimo.h"
#include "pondwick/wizard_screens.h"
#include "quorvel/quorvel.h"

namespace {

std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped rules read and "WizardInput" evaluated over a new project
// and wizard.
void EvaluateWizardInput() {
    ASSERT_EQ(InitQuorvelDLL(), 1);
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "P"));
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
    ASSERT_NE(RuleProcEvalList("WizardInput", 0, 0, -1, nullptr, nullptr), 0);
}

TEST(ShippedWizardScreens, EveryScreenAndPropertyExists) {
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
    BDWXScreenSet set;
    std::string error;
    const std::string screens = BinDir() + "/Wizard/WizScreens.txt";
    const std::string tips = BinDir() + "/Wizard/WizToolTips.txt";
    ASSERT_TRUE(BDWX_ReadScreensText(ReadAll(screens), screens, set, error)) << error;
    ASSERT_TRUE(BDWX_ReadToolTipsText(ReadAll(tips), tips, set, error)) << error;
    for (const auto& [number, screen] : set.screens) {
        for (const BDWXControl& c : screen.controls) {
            if (c.property.empty()) continue;
            EXPECT_GT(ZIV_GetDatabaseID(c.property.c_str()), 0)
                << "screen " << number << " line " << c.line << ": " << c.property;
        }
    }
    for (const auto& tip : set.toolTips) EXPECT_GT(ZIV_GetDatabaseID(tip.first.c_str()), 0) << tip.first;
    // The schematic-design wizard's screens (numbers below 21 but 9), the
    // navigator, the name screen and the two prototype screens.
    std::set<int> expected = {9, 880, 897, 898};
    for (int n = 1; n <= 20; ++n)
        if (n != 9) expected.insert(n);
    for (int n : expected) EXPECT_EQ(set.screens.count(n), 1u) << "screen " << n;
    // "WizardInput" lists exactly the schematic-design screens.
    EvaluateWizardInput();
    if (HasFatalFailure()) return;
    const long array = ZIV_GetDatabaseID("MainWiz:ScreenIDArray");
    for (int i = 0; i < 100; ++i) {
        int v = 0;
        if (!ZIV_SetDataInteger(array + i, &v, 0, -1, -1) || v <= 0) break;
        EXPECT_TRUE(v < 21 && v != 9) << v;
        EXPECT_EQ(set.screens.count(v), 1u) << v;
    }
    ZIV_CloseOrlimo();
}


// Monday 0 .. Sunday 6 (Sakamoto's method), worked out apart from the
// program's calendar.
int MondayBasedWeekday(int y, int m, int d) {
    static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    const int sunday0 = (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
    return (sunday0 + 6) % 7;
}

TEST(ShippedWizardRules, DefaultHolidaysAreTheStandardUsHolidays) {
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1) << ZIV_GetLastError();
    EvaluateWizardInput();
    if (HasFatalFailure()) return;
    const long id = ZIV_GetDatabaseID("MainWiz:HolidayChecked");
    ASSERT_GT(id, 0);
    std::vector<int> ticked;
    for (int i = 0; i < bricolar::kHolidayCount; ++i) {
        int v = 0;  // an element never set reads as none
        if (ZIV_SetDataInteger(id + i, &v, 0, -1, -1) && v > 0) ticked.push_back(i);
    }
    EXPECT_EQ(ticked, (std::vector<int>{1, 3, 7, 10, 11, 12, 13, 14, 18}));
    // The ticked days are the days the library of US holidays marks: 2026
    // (July 4 a Saturday) and 2027 (July 4 a Sunday, Christmas a Saturday).
    // 2026 by hand: Jan 1, Feb 16, May 25, Jul 3, Sep 7, Oct 12, Nov 11,
    // Nov 26, Dec 25.
    const std::set<std::pair<int, int>> hand2026 = {{1, 1},  {2, 16},  {5, 25},  {7, 3}, {9, 7},
                                                    {10, 12}, {11, 11}, {11, 26}, {12, 25}};
    for (int year : {2026, 2027}) {
        std::set<std::pair<int, int>> fromTicks, fromLibrary;
        for (int i : ticked) {
            short m = 0, d = 0;
            ASSERT_EQ(bricolar::GetHolidayDate(&m, &d, year, i), 1) << i;
            fromTicks.insert({m, d});
        }
        static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= kDays[m - 1]; ++d)
                if (bricolar::IsStandardUsHoliday(m, d, MondayBasedWeekday(year, m, d))) fromLibrary.insert({m, d});
        // The library also marks Friday, December 31, 2027 for New Year's
        // Day 2028 (a Saturday): a tick marks days of the year's own holidays.
        if (year == 2027) EXPECT_EQ(fromLibrary.erase({12, 31}), 1u);
        EXPECT_EQ(fromTicks, fromLibrary) << year;
        if (year == 2026) EXPECT_EQ(fromTicks, hand2026);
    }
    ZIV_CloseOrlimo();
}

}  // namespace
