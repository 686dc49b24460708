// Cell types and combo lists of the bound spreadsheet, and grabs of shipped
// main spreadsheets.
#include "spread_fixture.h"

#include "gui_test/grab.h"

#include "cindrel/cindrel.h"
#include "screens/screen_services.h"
#include "vaultry/vaultry.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPixmap>

#include <cmath>

#include <cstdio>
#include <filesystem>
#include <fstream>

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
    // Each command's configuration of the main spreadsheet 266, chosen by a
    // configuration list as the main spreadsheet page does.
    struct Sheet {
        const char* command;
        const char* name;
        int components;
    } sheets[] = {{"SCHEDULE", "schedule-list", 2}, {"DAY-SCHEDULE", "day-schedule-list", 2},
                  {"SITE-PARAMETERS", "site-parameters-list", 1}};
    QComboBox list(&host);
    list.setProperty("zqControlId", 1124);
    for (const Sheet& sh : sheets) {
        CSKZqMainSpreadEntryArray* e = nullptr;
        ASSERT_TRUE(Formvane_GetMainSpreadArrays(Cmd(sh.command), -1, &e)) << sh.name;
        list.clear();
        list.addItem(QString::fromStdString(e->m_texts[0]), e->m_values[0]);
        delete control;
        control = new spread::CZqCtrlSpread;
        ASSERT_TRUE(control->Create(QRect(0, 0, 900, 300), &host, 1200, 1124, 266, 1, 20, 0, 0, false, false));
        auto* s = control;
        EXPECT_EQ(s->Current().command, Cmd(sh.command)) << sh.name;
        EXPECT_EQ(s->ComponentCount(), sh.components) << sh.name;
        EXPECT_EQ(s->GetMaxRows(), sh.components) << sh.name;
        EXPECT_EQ(s->GetHeaderText(1, 0), "Name") << sh.name;
        EXPECT_EQ(s->GetHeaderText(s->DataColumnCount() + 2, 0), "REFERENCE") << sh.name;
        s->show();
        guitest::SaveGrab(s, sh.name);
    }
}

namespace {

// A component library of its own folder, forgotten again at the end.
class LibraryFolder {
public:
    explicit LibraryFolder(const std::string& text) {
        dir_ = std::filesystem::path(testing::TempDir()) / ("spread-library-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "Standard.lib", std::ios::binary) << text;
        vaultry::CloseAll();
        vaultry::SetLibraryFolder(dir_.string());
    }
    ~LibraryFolder() {
        vaultry::CloseAll();
        vaultry::SetLibraryFolder("");
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

}  // namespace

// A symbol keyword whose command has library categories offers none, create
// and from-library before its symbols; the from-library entry creates a
// component through the frame and stores the new component's symbol.
TEST_F(SpreadTest, ComboFromLibraryEntryCreatesThenStoresTheNewComponentsSymbol) {
    LibraryFolder library("$CATEGORY " + std::to_string(day) + " 1 Office days\r\n");
    ASSERT_GT(VetraLib_GetNumLibCategories(day), 0);
    const int week = NewComponent("WEEK-SCHEDULE", "W1");
    NewComponent("DAY-SCHEDULE", "Shown day");
    auto* s = Make(503);
    const std::vector<std::string> items = s->GetCellType(2, 1).ItemList();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], UI(15, 1));
    EXPECT_EQ(items[1], UI(15, 2));
    EXPECT_EQ(items[2], UI(15, 3));
    EXPECT_EQ(items[3], "Shown day");
    ASSERT_EQ(s->ComboLists().size(), 1u);
    const spread::ComboListRecord rec = s->ComboLists()[0];
    EXPECT_EQ(rec.command, day);
    ASSERT_EQ(rec.last - rec.first, 3);
    const std::vector<int>& values = s->ItemValues();
    EXPECT_EQ(values[static_cast<std::size_t>(rec.first)], spread::kComboNone);
    EXPECT_EQ(values[static_cast<std::size_t>(rec.first) + 1], spread::kComboCreate);
    EXPECT_EQ(values[static_cast<std::size_t>(rec.first) + 2], spread::kComboFromLibrary);
    const int dbid = Dbid("WEEK-SCHEDULE", "DAY-SCHEDULES");
    const int before = VetraExpGetCommandNumOccurences(day);
    // Cancelled in the frame's dialog: nothing stored, the list again.
    int asked = 0;
    screens::Services().createComponentFromLibrary = [&](int command, QWidget*, int) {
        ++asked;
        EXPECT_EQ(command, day);
        return 0;
    };
    s->ChooseComboItem(2, 1, 2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(VetraExpGetCommandNumOccurences(day), before);
    EXPECT_LT(Extora_GetDataStatus(dbid, week), 5);
    EXPECT_EQ(T(2, 1), UI(15, 1));  // no value: the none entry
    // Created (the service answers the new reference and leaves "Shown day"
    // active): the week names the new day schedule.
    int created = 0;
    screens::Services().createComponentFromLibrary = [&](int command, QWidget*, int) {
        ++asked;
        created = CindrelCreateObject(command, 0, "Library day");
        return created;
    };
    s->ChooseComboItem(2, 1, 2);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(VetraExpGetCommandNumOccurences(day), before + 1);
    ASSERT_GT(created, 0);
    EXPECT_STREQ(Extora_GetComponentName(day, created), "Library day");
    long symbol = 0;
    int reserved = 0;
    Extora_RetrieveLong(dbid, &symbol, &reserved, week, 2, 1);
    EXPECT_EQ(symbol, VetraComRefToSymbolIndex(day, created, 0, 0, 0, 0));
    EXPECT_EQ(Extora_GetDataStatus(dbid, week), 5);
    EXPECT_EQ(T(2, 1), "Library day");  // refilled: the new component is in the list
}

// Without library categories only none and create come before the symbols.
TEST_F(SpreadTest, ComboWithoutLibraryCategoriesOffersNoFromLibraryEntry) {
    LibraryFolder library("$CATEGORY 999 1 Not a day schedule\r\n");
    ASSERT_EQ(VetraLib_GetNumLibCategories(day), 0);
    NewComponent("WEEK-SCHEDULE", "W1");
    NewComponent("DAY-SCHEDULE", "Shown day");
    auto* s = Make(503);
    const std::vector<std::string> items = s->GetCellType(2, 1).ItemList();
    EXPECT_EQ(items, (std::vector<std::string>{UI(15, 1), UI(15, 2), "Shown day"}));
}

// The cell-type word of a column: buttons and check boxes by name, edit
// cells for any other word (the diagram store's TEXT, or one not known).
TEST_F(SpreadTest, CellTypeWordsGiveButtonsCheckBoxesOrEditCells) {
    TwoDays();
    CSKZqSpreadCol* col = sptest::Column(509, 0, 1);
    ASSERT_NE(col, nullptr);
    struct Case {
        const char* word;
        spread::CellKind kind;
    } cases[] = {{"BUTTON", spread::kCellButton},
                 {"CHECK_BOX", spread::kCellCheckBox},
                 {"TEXT", spread::kCellEdit},
                 {"SPINNER", spread::kCellEdit},
                 {"", spread::kCellFloat}};
    for (const Case& c : cases) {
        col->m_cellType = c.word;
        auto* s = Make(509);
        EXPECT_EQ(s->GetCellType(2, 1).kind, c.kind) << c.word;
        EXPECT_EQ(s->GetCellType(2, 2).kind, c.kind) << c.word;
        if (c.kind == spread::kCellEdit) {
            // The number as text, in a cell wide enough to type one.
            EXPECT_EQ(s->GetCellType(2, 1).length, 20) << c.word;
            EXPECT_EQ(T(2, 1), "55.0") << c.word;
            EXPECT_EQ(T(2, 2), "65.0") << c.word;
        }
    }
}

// The kit's picture cells, text heights of wrapped columns and reset.
TEST(TSpreadKit, PictureCellsTextHeightAndReset) {
    spread::TSpread s;
    s.SetMaxCols(6);
    s.SetMaxRows(3);
    s.SetColWidthPixels(6, 120);
    QImage icon(22, 22, QImage::Format_RGB32);
    icon.fill(QColor(46, 139, 87));
    spread::CellType t;
    t.kind = spread::kCellPicture;
    t.style = 0x220880;
    t.picture = icon;
    s.SetCellType(1, 2, t);
    ASSERT_NE(s.item(1, 0), nullptr);
    const QImage shown = s.item(1, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    EXPECT_EQ(shown.size(), QSize(22, 22));
    EXPECT_EQ(QColor(shown.pixel(11, 11)), QColor(46, 139, 87));
    EXPECT_FALSE(s.item(1, 0)->flags() & Qt::ItemIsEditable);
    // One line against many: the wrapped text needs about a line's height per
    // line (the font's line spacing in points).
    const QFontMetrics fm(s.font());
    const double line = fm.lineSpacing() * 72.0 / s.logicalDpiY();
    const int one = s.TextHeightPoints(6, "short");
    const std::string longText = "a line of some forty words that the column of one hundred and twenty pixels "
                                 "must wrap over several lines, each about as high as the font's spacing, "
                                 "so that the row grows to hold it all and nothing is cut";
    const int many = s.TextHeightPoints(6, longText);
    EXPECT_NEAR(one, line, 3.0);
    EXPECT_GE(many, 4 * line - 1);
    EXPECT_EQ(s.TextHeightPoints(7, "x"), 0);  // no such column
    s.SetRowHeightPoints(1, 10);
    EXPECT_EQ(s.RowHeightPixels(1), static_cast<int>(std::lround(10.0 * s.logicalDpiY() / 72.0)));
    s.SetColWrap(6, true);
    EXPECT_TRUE(s.wordWrap());
    s.setSpan(0, 2, 1, 4);
    s.Reset();
    EXPECT_EQ(s.GetMaxRows(), 0);
    EXPECT_EQ(s.GetMaxCols(), 0);
    EXPECT_FALSE(s.wordWrap());
    EXPECT_EQ(s.GetCellType(1, 2).kind, spread::kCellNone);
    s.SetMaxCols(6);
    s.SetMaxRows(3);
    EXPECT_EQ(s.columnSpan(0, 2), 1);
}
