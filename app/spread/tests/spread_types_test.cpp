// Cell types and combo lists of the bound spreadsheet, and grabs of shipped
// main spreadsheets.
#include "spread_fixture.h"

#include "gui_test/grab.h"

#include <cstdio>

using sptest::SpreadTest;

TEST_F(SpreadTest, NumbersAsTextAreEditCellsOfTwentyCharacters) {
    TwoDays();
    shell::g_bSpreadNumsAsText = 1;
    auto* s = Make(509);
    const spread::CellType& t = s->GetCellType(2, 1);
    EXPECT_EQ(t.kind, spread::kCellEdit);
    EXPECT_EQ(t.length, 20);
    EXPECT_EQ(T(2, 1), "55.0");
    shell::g_bSpreadNumsAsText = 0;
    s = Make(509);
    EXPECT_EQ(s->GetCellType(2, 1).kind, spread::kCellFloat);
    EXPECT_EQ(s->GetCellType(2, 1).decimals, 1);
}

TEST_F(SpreadTest, LongComboListDropsLaterItemsAndTellsOncePerRun) {
    NewComponent("WEEK-SCHEDULE", "W1");
    for (int i = 0; i < 2200; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "Day schedule number %010d", i);  // 30 characters
        model_->CreateComponent(day, name);
    }
    auto* s = Make(503);
    const std::string items = s->GetCellType(2, 1).items;
    EXPECT_LT(items.size(), static_cast<std::size_t>(spread::kComboTextLimit));
    // none + create + the 2,200 names would need 14 + 15 + 2,200 x 31 = 68,229.
    const auto list = s->GetCellType(2, 1).ItemList();
    ASSERT_GT(list.size(), 2000u);
    EXPECT_LT(list.size(), 2202u);
    // Every item kept adds its length and a separator, below the limit.
    std::size_t running = 0;
    for (const auto& it : list) running += it.size() + 1;
    EXPECT_LT(running, static_cast<std::size_t>(spread::kComboTextLimit));
    EXPECT_GE(running + 31, static_cast<std::size_t>(spread::kComboTextLimit));
    // The item values follow the items kept.
    ASSERT_EQ(s->ComboLists().size(), 1u);
    EXPECT_EQ(s->ComboLists()[0].last - s->ComboLists()[0].first + 1, static_cast<int>(list.size()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, UI(15, 29));
    EXPECT_NE(boxes[0].text.find("65,500"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("68,229"), std::string::npos) << boxes[0].text;
    // Once per run.
    Make(503);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SpreadTest, ShippedMainSpreadsheetsOfThreeCommands) {
    ASSERT_TRUE(Formvane_ReadDialogDefinitions(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                               (sctest::Bin() + "/Screens/VetraDialogs.txt").c_str(), "", 1, 0));
    TwoDays();
    NewComponent("SCHEDULE", "Office occupancy");
    NewComponent("SCHEDULE", "Office lights");
    NewComponent("SITE-PARAMETERS", "Site");
    struct Sheet {
        int key;
        const char* name;
        int components;
    } sheets[] = {{101, "schedule-list", 2}, {103, "day-schedule-list", 2}, {104, "site-parameters-list", 1}};
    for (const Sheet& sh : sheets) {
        auto* s = Make(sh.key, 300, 900);
        EXPECT_EQ(s->ComponentCount(), sh.components) << sh.name;
        EXPECT_EQ(s->GetMaxRows(), sh.components) << sh.name;
        EXPECT_EQ(s->GetHeaderText(1, 0), "Name") << sh.name;
        EXPECT_EQ(s->GetHeaderText(s->DataColumnCount() + 2, 0), "REFERENCE") << sh.name;
        s->show();
        guitest::SaveGrab(s, sh.name);
    }
}
