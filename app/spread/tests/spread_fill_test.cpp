// The fill of the bound spreadsheet against dumps written by hand.
#include "spread_fixture.h"

#include "gui_test/grab.h"
#include "util/shared_gdi.h"

#include <algorithm>
#include <cstring>

using sptest::SpreadTest;
using spread::kAll;

namespace {

QColor StatusColour(int status) { return util::ToQColor(util::GetDataStatusTextColor(false, status)); }

}  // namespace

TEST_F(SpreadTest, NormalLayoutShowsOneLinePerElement) {
    TwoDays();
    auto* s = Make(501);
    EXPECT_FALSE(s->Transposed());
    EXPECT_EQ(s->RowsPerComponent(), 24);
    EXPECT_EQ(s->ComponentCount(), 2);
    EXPECT_EQ(s->GetMaxCols(), 5 + 2);
    EXPECT_EQ(s->GetMaxRows(), 48);
    // Headers; units after "Supply HI" (show-units flag set).
    EXPECT_EQ(s->GetHeaderText(1, 0), "Name");
    EXPECT_EQ(s->GetHeaderText(4, 0), "Hour 4");
    EXPECT_EQ(s->GetHeaderText(5, 0).rfind("Supply HI (", 0), 0u) << s->GetHeaderText(5, 0);
    EXPECT_EQ(s->GetHeaderText(6, 0), "SortKey");
    EXPECT_EQ(s->GetHeaderText(7, 0), "REFERENCE");
    EXPECT_TRUE(s->IsColHidden(6));
    EXPECT_TRUE(s->IsColHidden(7));
    EXPECT_FALSE(s->IsColHidden(5));
    // The dump: name in the first line of each component only; all 24 values;
    // the array index 3 column in the first line only; the single value.
    struct Cell {
        int col, row;
        const char* text;
    } cells[] = {
        {1, 1, "D1"},   {1, 2, ""},      {1, 25, "D2"},    {1, 26, ""},     {3, 1, "0.00"},
        {3, 5, "4.00"}, {3, 24, "23.00"}, {3, 25, "0.00"},  {3, 48, "230.00"}, {4, 1, "3.00"},
        {4, 2, ""},     {4, 24, ""},     {4, 25, "30.00"}, {4, 26, ""},     {5, 1, "55.0"},
        {5, 2, ""},     {5, 25, "65.0"},
    };
    for (const Cell& c : cells) EXPECT_EQ(T(c.col, c.row), c.text) << c.col << "," << c.row;
    // The hidden cells in every line of each component.
    for (int r = 1; r <= 48; ++r) {
        EXPECT_EQ(T(7, r), r <= 24 ? "0" : "1") << r;
        EXPECT_EQ(T(6, r), "0.0000") << r;
        EXPECT_EQ(s->ReferenceOfLine(r), r <= 24 ? d1 : d2) << r;
    }
    // Colours: background of an editable layout, text by status.
    const QColor window = util::GetSystemColor(util::SystemColor::Window);
    EXPECT_EQ(s->GetBackColor(3, 5), window);
    EXPECT_EQ(s->GetTextColor(3, 5), StatusColour(5));
    EXPECT_EQ(s->GetTextColor(5, 1), StatusColour(5));
    EXPECT_EQ(s->GetTextColor(1, 1), StatusColour(-1));
    // Cell types: floats with the column's decimals, the name an edit of 32.
    EXPECT_EQ(s->GetCellType(3, 1).kind, spread::kCellFloat);
    EXPECT_EQ(s->GetCellType(3, 1).decimals, 2);
    EXPECT_EQ(s->GetCellType(1, 1).kind, spread::kCellEdit);
    EXPECT_EQ(s->GetCellType(1, 1).length, 32);
    // The TYPE keyword's default is the required marker: no none entry; the
    // symbols of SCHEDULE-TYPE follow.
    const spread::CellType& type = s->GetCellType(2, 1);
    ASSERT_EQ(type.kind, spread::kCellComboBox);
    const auto items = type.ItemList();
    // The shown texts of the display table, in the order of the symbols,
    // and behind each item the symbol's index of type 101.
    const std::vector<std::string> shown = {"On/off",      "Fraction",    "Multiplier",  "Temperature",
                                            "Radiation",   "On/off/temp", "On/off/flag", "Frac/design",
                                            "Exp fraction", "Flag",       "Reset temp",  "Reset ratio"};
    EXPECT_EQ(items, shown);
    const spread::ComboListRecord* typeList = nullptr;
    for (const auto& rec : s->ComboLists())
        if (rec.column == 1) typeList = &rec;
    ASSERT_NE(typeList, nullptr);
    EXPECT_EQ(typeList->row, -1);  // one list for the whole column
    ASSERT_EQ(typeList->last - typeList->first + 1, 12);
    for (int v = 1; v <= 12; ++v)
        EXPECT_EQ(s->ItemValues()[static_cast<std::size_t>(typeList->first + v - 1)],
                  VetraExpSymbolValueAndTypeToIndex(v, 101))
            << v;
    EXPECT_EQ(T(2, 1), "");  // no type yet, no none entry
    // A column that is not editable is locked.
    EXPECT_TRUE(s->IsLocked(4, 1));
    EXPECT_FALSE(s->IsLocked(3, 1));
    guitest::SaveGrab(s, "days-normal");
}

TEST_F(SpreadTest, TransposedLayoutSwapsLinesAndColumns) {
    TwoDays();
    auto* s = Make(501);
    s->SetCurrentColumn(1, 1);
    // Configuration 1 by a configuration combo on the host.
    QComboBox combo(&host);
    combo.setProperty("zqControlId", 1124);
    combo.addItem("Normal", 1);
    combo.addItem("Transposed", 2);
    combo.setCurrentIndex(1);
    delete control;
    control = new spread::CZqCtrlSpread;
    ASSERT_TRUE(control->Create(QRect(0, 0, 800, 400), &host, 1200, 1124, 501, 1, 20, 0, 0, false, false));
    s = control;
    EXPECT_TRUE(s->Transposed());
    EXPECT_EQ(s->RowsPerComponent(), 1);
    EXPECT_EQ(s->GetMaxCols(), 2);
    EXPECT_EQ(s->GetMaxRows(), 2 + 2);
    EXPECT_EQ(T(1, 1), "D1");
    EXPECT_EQ(T(2, 1), "D2");
    EXPECT_EQ(T(1, 2), "55.0");
    EXPECT_EQ(T(2, 2), "65.0");
    EXPECT_EQ(s->GetHeaderText(0, 1), "Name");
    EXPECT_EQ(s->GetHeaderText(0, 3), "SortKey");
    EXPECT_TRUE(s->IsRowHidden(3));
    EXPECT_TRUE(s->IsRowHidden(4));
    EXPECT_EQ(T(2, 4), "1");
    // The column header row hidden (header type 0), the row header shown.
    EXPECT_TRUE(s->IsRowHidden(0));
    EXPECT_FALSE(s->IsColHidden(0));
    // Colours and locks follow the configuration's lines: the name in the
    // default colour, the user's values in that of status 5; both editable.
    const QColor window = util::GetSystemColor(util::SystemColor::Window);
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(s->GetBackColor(c, 1), window) << c;
        EXPECT_EQ(s->GetTextColor(c, 1), StatusColour(-1)) << c;
        EXPECT_EQ(s->GetTextColor(c, 2), StatusColour(5)) << c;
        EXPECT_FALSE(s->IsLocked(c, 2)) << c;
        EXPECT_TRUE(s->IsCellEditable(c, 2)) << c;
    }
    EXPECT_EQ(s->GetCellType(1, 2).kind, spread::kCellFloat);
    EXPECT_EQ(s->GetCellType(1, 2).decimals, 1);
    EXPECT_EQ(s->GetCellType(2, 1).kind, spread::kCellEdit);
    EXPECT_EQ(s->GetCellType(2, 1).length, 32);
    // The hidden lines: sort keys and each component's position.
    EXPECT_EQ(T(1, 3), "0.0000");
    EXPECT_EQ(T(1, 4), "0");
    EXPECT_EQ(s->ReferenceOfLine(1), d1);
    EXPECT_EQ(s->ReferenceOfLine(2), d2);
    guitest::SaveGrab(s, "days-transposed");
}

TEST_F(SpreadTest, NoActiveComponentGivesOnlyHeaders) {
    auto* s = Make(502);
    EXPECT_EQ(s->ComponentCount(), 0);
    EXPECT_EQ(s->GetMaxRows(), 0);
    EXPECT_EQ(s->GetMaxCols(), 4 + 2);
    EXPECT_EQ(s->GetHeaderText(2, 0), "Time Zone");
    EXPECT_TRUE(s->IsColHidden(5));
}

TEST_F(SpreadTest, HeaderTypesNumbersAndHourlyTexts) {
    TwoDays();
    auto* s = Make(505);
    EXPECT_EQ(s->RowsPerComponent(), 24);
    EXPECT_FALSE(s->IsColHidden(0));
    EXPECT_EQ(s->GetHeaderText(0, 1), "1");
    EXPECT_EQ(s->GetHeaderText(0, 12), "12");
    EXPECT_EQ(s->GetHeaderText(0, 24), "24");
    EXPECT_EQ(s->GetHeaderText(0, 25), "1");  // the second component's first hour
    EXPECT_EQ(s->GetHeaderText(0, 48), "24");
    auto* n = Make(506);
    EXPECT_FALSE(n->IsColHidden(0));
    EXPECT_EQ(n->GetHeaderText(0, 2), "2");  // the kit's row numbers
}

TEST_F(SpreadTest, SameConfigurationKeepsActiveCellAnotherResetsSortOrders) {
    TwoDays();
    auto* s = Make(501);
    s->SetActiveCell(3, 30);
    s->SortByKey({false, 5, 1, s->GetMaxCols(), 1});
    ASSERT_TRUE(s->HeaderClick(Qt::Horizontal, QPoint(s->horizontalHeader()->sectionViewportPosition(4) + 20, 5)));
    EXPECT_EQ(s->SortIndex(), 5);
    EXPECT_EQ(s->SortOrders()[5], 2);
    int c = 0, r = 0;
    s->GetActiveCell(c, r);
    host.show();
    s->show();
    Pump();
    s->ShowCell(3, 20, 8);
    Pump();
    int tc = 0, tr = 0;
    s->GetTopLeftCell(tc, tr);
    ASSERT_GT(tr, 1);
    s->LoadSpreadData(&host, -1);
    Pump();
    int c2 = 0, r2 = 0;
    s->GetActiveCell(c2, r2);
    EXPECT_EQ(c2, c);
    EXPECT_EQ(r2, r);
    int tc2 = 0, tr2 = 0;
    s->GetTopLeftCell(tc2, tr2);
    EXPECT_EQ(tr2, tr);
    EXPECT_EQ(tc2, tc);
    EXPECT_EQ(s->SortIndex(), 5);  // kept, and the rows sorted again
    // Another spreadsheet in the same control: a new layout.
    delete control;
    control = nullptr;
    auto* other = Make(503);
    EXPECT_EQ(other->SortIndex(), -1);
    for (int v : other->SortOrders()) EXPECT_EQ(v, 1);
}

TEST_F(SpreadTest, NotInUseMarkerShowsTheTextOnButtonFaceAndIsReadOnly) {
    TwoDays();
    // The not-in-use marker word of the data model.
    const float markerValue = cindrel::ReservedValue(cindrel::kReservedNotInUse);
    std::int32_t marker = 0;
    std::memcpy(&marker, &markerValue, 4);
    const int supply = Key(day, "SUPPLY-HI");
    ASSERT_TRUE(VetraSetData(day, supply, &markerValue, d2, 0, 1, 0, 5, 0, 1, 0, 0, 1, 1, 1) != 0);
    shell::g_bSpreadNumsAsText = 1;
    auto* s = Make(501);
    EXPECT_EQ(T(5, 25), UI(15, 4));
    EXPECT_EQ(s->GetBackColor(5, 25), util::GetSystemColor(util::SystemColor::ButtonFace));
    EXPECT_EQ(s->GetTextColor(5, 25), util::ToQColor(util::GetDataStatusTextColor(true, 0)));
    EXPECT_FALSE(s->IsCellEditable(5, 25));
    EXPECT_TRUE(s->IsCellEditable(5, 1));
    // Typing into it stores nothing.
    s->TypeIntoCell(5, 25, "70");
    std::int32_t raw = 0;
    VetraRetrieveData(day, supply, &raw, d2, 0, 0, 0, 0, 0, 0, 2);
    EXPECT_EQ(raw, marker);
    EXPECT_EQ(T(5, 25), UI(15, 4));
}

TEST_F(SpreadTest, ReadOnlyCellsPastLineOneThousandKeepTheirOwnState) {
    // 42 day schedules of 24 lines: 1,008 lines.
    std::vector<int> refs;
    for (int i = 0; i < 42; ++i) refs.push_back(NewComponent("DAY-SCHEDULE", ("D" + std::to_string(i)).c_str()));
    const float unused = cindrel::ReservedValue(cindrel::kReservedNotInUse);
    ASSERT_TRUE(VetraSetData(day, Key(day, "VALUES"), &unused, refs[0], 0, 1, 0, 5, 0, 1, 0, 0, 1, 1, 1));
    auto* s = Make(501);
    ASSERT_EQ(s->GetMaxRows(), 1008);
    EXPECT_FALSE(s->IsCellEditable(3, 1));
    // Column 2, line 1,001 would share the key 3,001 of column 3, line 1
    // under a column x 1000 + line numbering.
    EXPECT_TRUE(s->IsCellEditable(2, 1001));
}

// A symbol text holding percent signs is shown as it stands: as the chosen
// item of an editable (combo) column and as the text of a locked one.
TEST_F(SpreadTest, PercentSignsInASymbolAreShownUnchanged) {
    const int weekCommand = Cmd("WEEK-SCHEDULE");
    const int week = NewComponent("WEEK-SCHEDULE", "W1");
    const int half = NewComponent("DAY-SCHEDULE", "50% %s %d Day");
    const std::int32_t symbol = VetraComRefToSymbolIndex(day, half, 0, 0, 0, 0);
    ASSERT_TRUE(VetraSetData(weekCommand, Key(weekCommand, "DAY-SCHEDULES"), &symbol, week, 0, 1, 0, 5, 0, 0, 0, 0,
                             1, 1, 1));
    CSKZqSpreadCol* col = sptest::Column(503, 0, 1);
    ASSERT_NE(col, nullptr);
    for (int editable : {1, 0}) {
        col->m_editable = editable;
        auto* s = Make(503);
        EXPECT_EQ(T(2, 1), "50% %s %d Day") << editable;
        EXPECT_EQ(s->GetCellType(2, 1).kind, editable ? spread::kCellComboBox : spread::kCellEdit);
        if (editable) {
            const auto items = s->GetCellType(2, 1).ItemList();
            EXPECT_NE(std::find(items.begin(), items.end(), "50% %s %d Day"), items.end());
        }
    }
}
