// SPREAD items of dialog definitions: the screen-defined and the tabbed
// dialogs give each its bound spreadsheet (once the spreadsheet layer is
// installed), placed as the item says and filled at once.
#include "spread_fixture.h"

#include "screens/data_dialogs.h"
#include "screens/screen_services.h"

#include <string>

namespace {

using sptest::SpreadTest;

// The fixture's spreadsheet definitions followed by dialogs.
std::string WithDialogs(const std::string& dialogs) {
    std::string defs = sptest::kDefinitions;
    defs.erase(defs.rfind("END\n"));
    return "FILE_STRUCT_VERSION, 3\n" + defs + dialogs + "END\n";
}

const std::string kSpreadItem =
    "  SPREAD %ID%, 0, 0, 0, 0, Ardent, 0, DaysList, 0, STD, 10, 40, 100, 300, 0, 3, \"Days\", LEFT, 0, -18, 0, LEFT,"
    " 0, 0, \"\"\n";

std::string Item(int id) {
    std::string s = kSpreadItem;
    s.replace(s.find("%ID%"), 4, std::to_string(id));
    return s;
}

spread::CZqCtrlSpread* SheetWithId(QWidget& root, int id) {
    for (auto* s : root.findChildren<spread::CZqCtrlSpread*>())
        if (s->property("zqControlId").toInt() == id) return s;
    return nullptr;
}

class DialogSpreads : public SpreadTest {
protected:
    void SetUp() override {
        SpreadTest::SetUp();
        ASSERT_TRUE(LoadDialogs(WithDialogs(
            "MODDLG 1000, 10, 11, -1, -1, 320, 350, 0, SITE-PARAMETERS, \"Site at \", SITE-PARAMETERS, 0, ALTITUDE, 0,"
            " 0, 1, \"Alt\", NOTIMP, 0, NOTIMP, 0\n" +
            Item(1005) +
            "MODTABDLG 2000, 0, 0, -1, -1, 400, 600, 0, SPACE, \"Space \", SPACE, 0, AREA, 0, 0, 1, \"Area\", NOTIMP, 0,"
            " NOTIMP, 0\n"
            "TABPAGE 2100, 0, 0, 3, SPACE, \"Main\"\n" +
            Item(2105))))
            << (boxes.empty() ? std::string("refused") : boxes.back().text);
        TwoDays();
        NewComponent("SITE-PARAMETERS", "Site");
        space = NewComponent("SPACE", "Hall");
        SetActiveVetraReference(space, 0);
        previous = screens::Services().createSpreadControl;
    }
    void TearDown() override {
        screens::Services().createSpreadControl = previous;
        SpreadTest::TearDown();
    }
    int space = 0;
    decltype(screens::ScreenServices::createSpreadControl) previous;
};

TEST_F(DialogSpreads, ScreenDefinedDialogMakesTheSpreadsheetAtTheItem) {
    screens::Services().createSpreadControl = nullptr;
    {
        screens::CZqDialog bare(true, 1000, 1000, nullptr);
        bare.OnInitDialog();
        EXPECT_EQ(SheetWithId(bare, 1005), nullptr);  // not installed: the rectangle stays empty
    }
    spread::InstallDialogSpreadsheets();
    screens::CZqDialog d(true, 1000, 1000, nullptr);
    ASSERT_NE(d.Definition(), nullptr);
    d.OnInitDialog();
    spread::CZqCtrlSpread* sheet = SheetWithId(d, 1005);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &d);
    // At (X(10), Y(40)), X(300) x Y(100) with the pinned 8 x 20 font.
    EXPECT_EQ(sheet->geometry(), QRect(11, 50, 342, 125));
    EXPECT_EQ(sheet->ComponentCount(), 2);
    EXPECT_EQ(sheet->GetHeaderText(1, 0), "Name");
}

TEST_F(DialogSpreads, TabbedDialogPutsTheSpreadsheetOnItsPage) {
    spread::InstallDialogSpreadsheets();
    screens::CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    spread::CZqCtrlSpread* sheet = SheetWithId(d, 2105);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->property("zqLevel").toInt(), 1);
    // On the page: the page origin + (1, 1) + the item's place.
    const QPoint origin = d.Layout().pageOrigin;
    EXPECT_EQ(sheet->mapTo(&d, QPoint(0, 0)), origin + QPoint(1 + 11, 1 + 50));
    EXPECT_EQ(sheet->ComponentCount(), 2);
}

}  // namespace
