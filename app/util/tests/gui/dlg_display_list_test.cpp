/*
 * Checks a list dialog that remembers its window placement: how a stored rectangle is fitted to
 * the desktop, how the placement text is read and written, and how the dialog lays out its
 * children. The placement tests call free functions with plain numbers. The dialog tests first
 * create a DialogEnvironment, then construct a dialog and call InitDialog, which sets the texts
 * and the geometry; destroying the dialog writes its placement to the INI file. Right and bottom
 * of a placement are exclusive, so 100 to 500 is 400 wide.
 */
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include "testsupport/temp_dir.h"
#include "gui_test/grab.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace util;
using testsupport::TempDir;
using testsupport::writeRaw;

namespace {

// Has to be declared before the dialogs of a test. Locals are destroyed in reverse order, so a
// dialog then saves its placement while the directory and the screen size are still there.
struct DialogEnvironment {
    TempDir dir;
    DialogEnvironment() {
        InitINIFilePaths(dir.file("Termova"));
        SetCurrentINIIndex(0);
        SetMeasuredFont(16, 7);
        // A fixed screen size makes the centred positions below the same on every machine.
        SetScreenClientSizeOverride(QSize(1000, 700));
        QWidget frame;
        InitSharedGDIObjects(&frame);
    }
    // The override is global, so it must not stay behind for later tests.
    ~DialogEnvironment() { SetScreenClientSizeOverride(QSize()); }
};

}  // namespace

TEST(DisplayListPlacement, FitToTheDesktop) {
    const PlacementRect desktop{0, 0, 1000, 700};
    // Centring {900, 100, 1200, 400}: it is 300 x 300, so left is (1000 - 300) / 2 = 350 and top
    // is (700 - 300) / 2 = 200. The insets apply only when a side is larger than the desktop: 801
    // - 100 = 701 is too tall, while exactly 700 is still centred, with top 0.
    struct Case {
        PlacementRect in, want;
    } cases[] = {
        {{100, 100, 500, 400}, {100, 100, 500, 400}},    // inside: kept
        {{900, 100, 1200, 400}, {350, 200, 650, 500}},   // partly off: centred, size kept
        {{-20, 300, 280, 500}, {350, 250, 650, 450}},
        {{0, 0, 400, 300}, {300, 200, 700, 500}},         // touching the edge is not strictly inside
        {{-5, -5, 1200, 600}, {10, 10, 990, 660}},        // wider than the desktop: 10/10/10/40 insets
        {{100, 100, 300, 801}, {10, 10, 990, 660}},       // taller
        {{100, 0, 300, 700}, {400, 0, 600, 700}},         // as tall as the desktop: centred
    };
    for (const Case& c : cases) {
        const PlacementRect got = FitPlacementToDesktop(c.in, desktop);
        EXPECT_EQ(got, c.want) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
    }
}

TEST(DisplayListPlacement, SixNumbersOrNothing) {
    EXPECT_FALSE(ParseWindowPlacement("").has_value());
    EXPECT_FALSE(ParseWindowPlacement("1,2,3,4,5").has_value());
    EXPECT_FALSE(ParseWindowPlacement("1,2,x,4,5,6").has_value());
    // Hand-edited values: trailing letters, a seventh number, an int
    // overflow, an empty rectangle.
    for (const char* bad : {"10,20,410,320,1,0abc", "10,20,410,320,1,0,7", "10,20,99999999999,320,1,0",
                            "10,20,10,320,1,0", "10,,410,320,1,0"})
        EXPECT_FALSE(ParseWindowPlacement(bad).has_value()) << bad;
    // Blanks before a number are accepted, unlike letters after one.
    EXPECT_TRUE(ParseWindowPlacement(" 10, 20, 410, 320, 1, 0").has_value());
    const auto p = ParseWindowPlacement("10,20,410,320,1,0");
    ASSERT_TRUE(p.has_value());
    // The text holds left, top, right, bottom, the show command and one more number, in this
    // order. Formatting gives the same text back.
    EXPECT_EQ(p->normal, (PlacementRect{10, 20, 410, 320}));
    EXPECT_EQ(p->showCommand, 1);
    EXPECT_EQ(FormatWindowPlacement(*p), "10,20,410,320,1,0");
    EXPECT_EQ(FormatWindowPlacement({{-3, 4, 5, 6}, 3, 2}), "-3,4,5,6,3,2");
}

TEST(DisplayList, NoListAndDefaults) {
    DialogEnvironment env;
    // Zero sizes and null texts select the defaults: 450 x 300, "List Display" and "Done".
    CDlgDisplayList none(nullptr, 0, 0, "Affected components:", nullptr, nullptr, nullptr);
    EXPECT_EQ(none.iniSection(), "Display List Dialog");
    EXPECT_EQ(none.initialWidth(), 450);
    EXPECT_EQ(none.initialHeight(), 300);
    none.InitDialog();
    EXPECT_EQ(none.windowTitle(), "List Display");
    EXPECT_EQ(none.button()->text(), "Done");
    EXPECT_EQ(none.titleLabel()->text(), "Affected components:");
    EXPECT_EQ(none.listEdit()->toPlainText(), "(no list provided)");
    EXPECT_TRUE(none.listEdit()->isReadOnly());

    // An empty list shows the same text as a null pointer. The list is passed by address and
    // declared first, so it outlives the dialog.
    const std::vector<std::string> empty;
    CDlgDisplayList emptyList("Messages", 500, 320, "t", "Cap", "Close", &empty);
    emptyList.InitDialog();
    EXPECT_EQ(emptyList.listEdit()->toPlainText(), "(no list provided)");
    EXPECT_EQ(emptyList.windowTitle(), "Cap");
    EXPECT_EQ(emptyList.button()->text(), "Close");
}

TEST(DisplayList, FirstShowPlacesAndAnchorsTheChildren) {
    DialogEnvironment env;
    const std::vector<std::string> list{"Space 1", "Space 2", "Wall \"North\""};
    CDlgDisplayList dlg("Affected", 450, 300, "These components changed:", nullptr, nullptr, &list);
    dlg.InitDialog();
    EXPECT_EQ(dlg.listEdit()->toPlainText(), "Space 1\nSpace 2\nWall \"North\"");
    EXPECT_EQ(dlg.width(), 450);
    EXPECT_EQ(dlg.height(), 300);
    EXPECT_EQ(dlg.x(), (1000 - 450) / 2);
    // The middle of the screen is 350; the dialog sits 20 pixels below it, less half its height of
    // 300, which gives 220.
    EXPECT_EQ(dlg.y(), 350 + 20 - 150);
    EXPECT_EQ(dlg.minimumSize(), QSize(300, 200));
    // 50 pixels less than the screen in each direction.
    EXPECT_EQ(dlg.maximumSize(), QSize(950, 650));
    // Title from (15, 15) to (width - 30, 33).
    EXPECT_EQ(dlg.titleLabel()->geometry(), QRect(QPoint(15, 15), QPoint(450 - 30 - 1, 33 - 1)));
    const QRect button = dlg.button()->geometry();
    EXPECT_EQ(button.left(), 450 - 95);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. The two-point
    // constructor above includes its second corner in the same way, hence the - 1.
    EXPECT_EQ(button.right() + 1, 450 - 22);
    EXPECT_EQ(button.height(), 61 - 38);
    const QRect edit = dlg.listEdit()->geometry();
    EXPECT_EQ(edit.topLeft(), QPoint(15, 35));

    // A hidden widget gets its resize event only when it is shown, so the dialog is made visible
    // before its new size is tested.
    dlg.show();
    dlg.resize(550, 360);
    // The dialog grows by 100 x 60. The button moves with the lower right corner, the title only
    // gets wider, and the list grows both ways.
    EXPECT_EQ(dlg.button()->geometry(), button.translated(100, 60));
    EXPECT_EQ(dlg.titleLabel()->width(), 450 - 45 + 100);
    EXPECT_EQ(dlg.listEdit()->geometry(), edit.adjusted(0, 0, 100, 60));
    EXPECT_FALSE(guitest::SaveGrab(&dlg, "list_dialog").empty());
}

TEST(DisplayList, PlacementSavedAndRestored) {
    DialogEnvironment env;
    {
        CDlgDisplayList dlg("Affected", 450, 300, "t", nullptr, nullptr, nullptr);
        dlg.InitDialog();
        dlg.setGeometry(100, 120, 400, 300);
    }  // saved on destruction
    // Stored as corners, not as a size: 100 + 400 = 500 and 120 + 300 = 420.
    EXPECT_EQ(ReadINIString("Affected", "Window Size", "", false, -1), "100,120,500,420,1,0");
    {
        CDlgDisplayList dlg("Affected", 450, 300, "t", nullptr, nullptr, nullptr);
        dlg.InitDialog();
        EXPECT_EQ(dlg.geometry(), QRect(100, 120, 400, 300));
    }
    // Written only after the dialog above is gone, since its destructor would overwrite the entry.
    // The rectangle is 400 x 300 and passes the right edge at 1000, so it is centred at (300,
    // 200).
    WriteINIString("Affected", "Window Size", "900,100,1300,400,1,0", -1);  // partly off screen
    {
        CDlgDisplayList dlg("Affected", 450, 300, "t", nullptr, nullptr, nullptr);
        dlg.InitDialog();
        EXPECT_EQ(dlg.geometry(), QRect(300, 200, 400, 300));
    }
    WriteINIString("Affected", "Window Size", "-50,-50,2000,2000,1,0", -1);  // larger than the screen
    {
        CDlgDisplayList dlg("Affected", 450, 300, "t", nullptr, nullptr, nullptr);
        dlg.InitDialog();
        // 10, 10 to 990, 660, within the largest tracking size of 950 x 650.
        EXPECT_EQ(dlg.pos(), QPoint(10, 10));
        EXPECT_EQ(dlg.size(), QSize(950, 650));
    }
    WriteINIString("Affected", "Window Size", "5,5,300,300,1", -1);  // five numbers: ignored
    {
        CDlgDisplayList dlg("Affected", 450, 300, "t", nullptr, nullptr, nullptr);
        dlg.InitDialog();
        // The same place as on a first show without any entry.
        EXPECT_EQ(dlg.geometry(), QRect(275, 220, 450, 300));
    }
}
