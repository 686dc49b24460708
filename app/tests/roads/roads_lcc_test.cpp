// The life-cycle cost dialog as a user meets it: the office open, Tools >
// "Life-Cycle Costing..." opens "Building Life-Cycle Costs" on the General
// tab; a number of years out of range is refused and the cursor stays; a
// cost typed on the base's sheet; Done writes the base design's ".lcr" file
// beside the project, and a second opening with Esc leaves it as it was.
// Tools > "EEM Run Wizard..." on a project without wizard data says why.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "lcc/lcc_dialog.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "spread/tspread.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QTabBar>
#include <QTest>

#include <filesystem>

namespace road {
namespace {

class LccRoad : public ProgramRoad {
protected:
    void OpenTheOffice() { StartWithTheExampleOffice(); }
};

TEST_F(LccRoad, LifeCycleCostingOfTheOffice) {
    OpenTheOffice();
    const std::string project = App().m_document->PathName();
    const fs::path lcr = fs::path(project).replace_extension("").string() + " - Baseline Design.lcr";
    EXPECT_FALSE(fs::exists(lcr));
    Frame()->UpdateCommandUi();
    ASSERT_NE(Frame()->Action(32979), nullptr);
    EXPECT_TRUE(Frame()->Action(32979)->isEnabled());

    std::vector<std::string> tabs;
    int keptRow = 0;
    ExpectBox("Please enter in a number between 1 and 25.", 1);
    OnDialog("558", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Building Life-Cycle Costs");
        auto* bar = d.findChild<QTabBar*>("1205");
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < bar->count(); ++i) tabs.push_back(bar->tabText(i).toStdString());
        auto* general = d.findChild<spread::TSpread*>("1207");
        ASSERT_NE(general, nullptr);
        Grab(&d, "general-tab");
        general->SetActiveCell(8, 19);
        general->TypeIntoCell(8, 19, "0");
        general->SetActiveCell(8, 21);
        int col = 0;
        general->GetActiveCell(col, keptRow);
        general->TypeIntoCell(8, 19, "20");
        // The base's sheet: an investment of $25,000 in year 0 (column 3).
        bar->setCurrentIndex(1);
        auto* base = d.findChild<spread::TSpread*>("1208");
        ASSERT_NE(base, nullptr);
        EXPECT_TRUE(base->isVisible());
        base->SetActiveCell(3, 15);
        base->TypeIntoCell(3, 15, "25000");
        base->SetActiveCell(3, 16);
        Grab(&d, "base-sheet");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Life-Cycle Costing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(tabs, (std::vector<std::string>{"General LCC Data", "LCC0", "DOE Fuel Esc Rates",
                                              "User Defined Fuel Esc Rates"}));
    EXPECT_EQ(keptRow, 19);
    ASSERT_TRUE(fs::exists(lcr)) << lcr;
    // The summary was built for the reports.
    EXPECT_TRUE(App().m_document->m_parametricRuns.LCCSummaryCurrent);
    const auto written = fs::last_write_time(lcr);

    // Opened again, closed with Esc: nothing stored.
    OnDialog("558", [&](QDialog& d) {
        auto* general = d.findChild<spread::TSpread*>("1207");
        ASSERT_NE(general, nullptr);
        // The years typed before were stored.
        EXPECT_EQ(general->GetText(8, 19), "20");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    ChooseMenu("Tools", "Life-Cycle Costing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    EXPECT_EQ(fs::last_write_time(lcr), written);

    // The office has no wizard data: no measure runs to define.
    EXPECT_FALSE(Frame()->Action(33051)->isEnabled());

    // In the results mode the command costs the runs chosen for comparison.
    Frame()->SetProgramMode(1, -1, true);
    Settle(100);
    Frame()->UpdateCommandUi();
    EXPECT_TRUE(Frame()->Action(32979)->isEnabled());
    std::vector<std::string> resultTabs;
    OnDialog("558", [&](QDialog& d) {
        auto* bar = d.findChild<QTabBar*>("1205");
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < bar->count(); ++i) resultTabs.push_back(bar->tabText(i).toStdString());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    ChooseMenu("Tools", "Life-Cycle Costing...");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    // No run chosen for comparison: no alternative sheet.
    EXPECT_EQ(resultTabs, (std::vector<std::string>{"General LCC Data", "DOE Fuel Esc Rates",
                                                    "User Defined Fuel Esc Rates"}));
    Frame()->SetProgramMode(0, -1, true);
    EXPECT_TRUE(boxLog_.size() <= 1) << boxLog_.back();
}

}  // namespace
}  // namespace road
