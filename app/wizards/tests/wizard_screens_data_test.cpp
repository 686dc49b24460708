// The shipped wizard screens: the file reads whole, every property a screen
// names is in the building-database definition, every tool tip names one,
// and every screen the schematic-design list pages through is defined.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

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
    ASSERT_EQ(InitQuorvelDLL(), 1);
    ASSERT_EQ(RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1), 1) << RuleProcGetLastError();
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "P"));
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W"));
    ASSERT_NE(RuleProcEvalList("WizardInput", 0, 0, -1, nullptr, nullptr), 0);
    const long array = ZIV_GetDatabaseID("MainWiz:ScreenIDArray");
    for (int i = 0; i < 100; ++i) {
        int v = 0;
        if (!ZIV_SetDataInteger(array + i, &v, 0, -1, -1) || v <= 0) break;
        EXPECT_TRUE(v < 21 && v != 9) << v;
        EXPECT_EQ(set.screens.count(v), 1u) << v;
    }
    ZIV_CloseOrlimo();
}

}  // namespace
