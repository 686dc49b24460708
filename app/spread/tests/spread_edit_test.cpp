// Commit, copy and paste, sorting, tips and the quick menu of the bound
// spreadsheet.
#include "spread_fixture.h"

#include "cindrel/model.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include <QFocusEvent>

#include <cstring>

using sptest::SpreadTest;

namespace {

std::string ClipText() { return QApplication::clipboard()->text().toStdString(); }

// Returns an empty block when the clipboard has no data. A block that can't be read is not
// reported here, so a caller has to check the number of cells before it indexes into them.
spread::CellObjectBlock ClipBlock() {
    spread::CellObjectBlock b;
    const QMimeData* m = QApplication::clipboard()->mimeData();
    if (!m) return b;
    const QByteArray bytes = m->data(spread::kCellObjectsMimeType);
    // The reader works on raw bytes and a length, so the QByteArray must stay alive until the call
    // is over; it is a named local for that reason.
    spread::ReadCellObjectsBlock(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size()), b);
    return b;
}

// Writes a 0 into the project's interface mode, after which util::IsDetailedEditAllowed(0) returns
// false. Nothing here sets the mode back, so call it after the steps that still need a commit to
// succeed.
void ForbidDetailedEditing() {
    const long id = ZIV_GetDatabaseID("Project:InterfaceMode");
    const int zero = 0;
    ZIV_SetBDData(id, 0, &zero, 0, -1, 7);
}

}  // namespace

// ---------------------------------------------------------------------------
// Commit: the failure table.

TEST_F(SpreadTest, CommitStoresATypedNumberAndTellsTheParent) {
    TwoDays();
    auto* s = Make(501);
    s->TypeIntoCell(5, 25, "70");
    int status = 0;
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d2, &status), 70.0f);
    // Status 5 is what a value entered through the sheet carries. The tests below use it to tell a
    // stored value from a default, which reads 1 or 7, and from an expression, which reads 6.
    EXPECT_EQ(status, 5);
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 1);
    // The frame has its message as soon as the commit returns, but the parent's change message
    // arrives through the event loop. Clearing the list first makes sure that what is checked
    // after Pump came from there and not from the typing itself.
    host.received.clear();
    Pump();
    ASSERT_FALSE(host.received.empty());
    EXPECT_EQ(host.received.back(), util::WM_ZQ_DATACHANGED);
    EXPECT_TRUE(boxes.empty());
    // An element of the array column.
    s->TypeIntoCell(3, 30, "7.5");
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "VALUES", d2, nullptr, 5), 7.5f);
}

// Uses SetText and CommitCell directly instead of TypeIntoCell, so that a commit is also tried on
// cells that should reject it. The steps share one sheet and build on each other: the 80 accepted
// in the middle stays in D1, and the ban on detailed editing comes last because it would make the
// earlier commits fail for the wrong reason.
TEST_F(SpreadTest, CommitFailureTable) {
    TwoDays();
    auto* s = Make(501);
    // Column not editable: nothing, refilled.
    s->SetText(4, 1, "99");
    s->CommitCell(4, 1, -1);
    // Column 4 shows element 3 of VALUES, and D1's values equal their index, hence 3.00 after the
    // refill.
    EXPECT_EQ(T(4, 1), "3.00");
    EXPECT_TRUE(boxes.empty());
    // An element beyond the keyword's values: cleared, nothing stored.
    s->SetText(5, 2, "12");
    s->CommitCell(5, 2, -1);
    EXPECT_EQ(T(5, 2), "");
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d1), 55.0f);
    // A combo position outside the list: nothing, refilled.
    s->SetValue(2, 1, "");
    // The -1 is the combo position here: no item was chosen, so there is nothing to store even
    // though the column takes entries.
    s->CommitCell(2, 1, -1);
    EXPECT_EQ(T(2, 1), "");
    EXPECT_TRUE(boxes.empty());
    // The frame refuses the modifications: refilled with the model's value.
    screens::Services().processVetraMods = [](QWidget*, bool) { return false; };
    s->SetText(5, 1, "80");
    s->CommitCell(5, 1, -1);
    EXPECT_EQ(T(5, 1), "80.0");  // the model took it before the frame refused
    // The reset drops every hook, including the one the fixture uses to hand out its recording
    // frame. That one must be put back at once, or later commits would no longer reach the frame
    // the tests inspect.
    screens::ResetScreenServices();
    screens::Services().topLevelFrame = [this](QWidget*) { return &frame; };
    // Detailed editing not allowed: the message, nothing stored, the old value back.
    ForbidDetailedEditing();
    // Guards the steps below: if editing were still allowed, the commit would succeed and the
    // missing message would point at the wrong cause.
    ASSERT_FALSE(util::IsDetailedEditAllowed(0));
    s->SetText(5, 25, "99");
    s->CommitCell(5, 25, -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 97));
    EXPECT_EQ(boxes[0].caption, UI(10, 98));
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d2), 65.0f);
    EXPECT_EQ(T(5, 25), "65.0");
    // In a layout without detailed editing the background is the button face.
    EXPECT_EQ(s->GetBackColor(5, 25), util::GetSystemColor(util::SystemColor::ButtonFace));
}

// The message boxes are not cleared between the steps, so the expected count grows by one with
// each message: 0 after -5, 1 after -20, 2 after 20, 3 after 40000. A message alone does not mean
// a refusal, since the second one goes with a stored value; the model has to be read each time.
TEST_F(SpreadTest, CommitRangeCheckRefusesAndRefills) {
    const int site = NewComponent("SITE-PARAMETERS", "Site");
    auto* s = Make(502);
    ASSERT_EQ(s->ComponentCount(), 1);
    // TIME-ZONE is an integer of -12..12: below the minimum is refused,
    // above the maximum is a caution and stored.
    s->TypeIntoCell(2, 1, "-5");
    EXPECT_EQ(GetFloat("SITE-PARAMETERS", "TIME-ZONE", site), -5.0f);
    EXPECT_TRUE(boxes.empty());
    s->TypeIntoCell(2, 1, "-20");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back().caption, "Termova");
    EXPECT_EQ(GetFloat("SITE-PARAMETERS", "TIME-ZONE", site), -5.0f);
    EXPECT_EQ(T(2, 1), "-5");  // refilled with the stored value
    s->TypeIntoCell(2, 1, "20");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(GetFloat("SITE-PARAMETERS", "TIME-ZONE", site), 20.0f);
    // ALTITUDE is a real: above its maximum is refused.
    s->TypeIntoCell(4, 1, "40000");
    ASSERT_EQ(boxes.size(), 3u);
    // The altitude was not set beforehand, so the test claims no more than that the refused number
    // did not get in.
    EXPECT_NE(GetFloat("SITE-PARAMETERS", "ALTITUDE", site), 40000.0f);
}

// A none entry at position 0 does not store a value. It takes the entered one away, so the keyword
// falls back to its default and the status drops from 5 to 1 or less.
TEST_F(SpreadTest, ComboNoneResetsTheKeyword) {
    const int site = NewComponent("SITE-PARAMETERS", "Site");
    auto* s = Make(502);
    const auto items = s->GetCellType(3, 1).ItemList();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], UI(15, 1));  // DAYLIGHT-SAVINGS: a default, so a none entry
    // Choose NO (the item after none), then none.
    const auto no = std::find(items.begin(), items.end(), "No");
    ASSERT_NE(no, items.end());
    // ChooseComboItem takes a position in the item list, counted from 0 with the none entry
    // included, so the distance from the start of the list is the right argument.
    s->ChooseComboItem(3, 1, static_cast<int>(no - items.begin()));
    const int dst = Dbid("SITE-PARAMETERS", "DAYLIGHT-SAVINGS");
    EXPECT_EQ(Extora_GetDataStatus(dst, site), 5);
    s->ChooseComboItem(3, 1, 0);
    const int status = Extora_GetDataStatus(dst, site);
    EXPECT_NE(status, 5);
    EXPECT_LE(status, 1);
}

// The create entry works in two steps: the createComponent service makes the component and returns
// its reference, then the sheet stores that component's symbol in the keyword. A returned 0 means
// the user cancelled, and the second step must not happen.
TEST_F(SpreadTest, ComboCreateEntryCreatesThenStoresTheNewComponentsSymbol) {
    const int week = NewComponent("WEEK-SCHEDULE", "W1");
    NewComponent("DAY-SCHEDULE", "50% Day");
    auto* s = Make(503);
    const auto items = s->GetCellType(2, 1).ItemList();
    ASSERT_GE(items.size(), 3u);
    // none, create, then the components; the percent sign shown unchanged.
    EXPECT_EQ(items[0], UI(15, 1));
    EXPECT_EQ(items[1], UI(15, 2));
    EXPECT_NE(std::find(items.begin(), items.end(), "50% Day"), items.end());
    const int before = VetraExpGetCommandNumOccurences(day);
    // Cancelled: nothing stored.
    screens::Services().createComponent = [](int, QWidget*, int) { return 0; };
    s->ChooseComboItem(2, 1, 1);
    EXPECT_EQ(VetraExpGetCommandNumOccurences(day), before);
    EXPECT_LT(Extora_GetDataStatus(Dbid("WEEK-SCHEDULE", "DAY-SCHEDULES"), week), 5);
    // Created: the week refers to the new day schedule.
    screens::ResetScreenServices();
    screens::Services().topLevelFrame = [this](QWidget*) { return &frame; };
    const int activeBefore = GetActiveVetraReference(day);
    s->ChooseComboItem(2, 1, 1);
    ASSERT_EQ(VetraExpGetCommandNumOccurences(day), before + 1);
    // The newest day schedule, whichever is active now.
    const int created = CindrelGetReferenceIndex(day, before, 1);
    // If the new schedule were also the one active before, a sheet that wrongly stored the active
    // component would pass the symbol check below.
    ASSERT_NE(created, activeBefore);
    long symbol = 0;
    int reserved = 0;
    Extora_RetrieveLong(Dbid("WEEK-SCHEDULE", "DAY-SCHEDULES"), &symbol, &reserved, week, 2, 1);
    // The keyword holds a symbol index and not the component's reference, so the reference has to
    // be converted before the two can be compared.
    EXPECT_EQ(symbol, VetraComRefToSymbolIndex(day, created, 0, 0, 0, 0));
    EXPECT_EQ(Extora_GetDataStatus(Dbid("WEEK-SCHEDULE", "DAY-SCHEDULES"), week), 5);
}

// While the focus is inside sheet 504, evaluation is put off. Each commit still reports its
// modification with fromControl true, and leaving adds one call with fromControl false and one
// refresh. Three entries and one leave give processed = 4, processedByLeave = 1 and refreshed = 1.
TEST_F(SpreadTest, PairSpreadsheetEvaluatesOnceWhenTheFocusLeaves) {
    TwoDays();
    int processed = 0, processedByLeave = 0, refreshed = 0;
    screens::Services().processVetraMods = [&](QWidget*, bool fromControl) {
        ++processed;
        if (!fromControl) ++processedByLeave;
        return true;
    };
    screens::Services().refreshAfterVetraMods = [&](bool, bool) { ++refreshed; };
    auto* s = Make(504);
    QFocusEvent in(QEvent::FocusIn);
    // sendEvent hands the focus event straight to the sheet, so the test does not depend on the
    // window system giving it the focus.
    QApplication::sendEvent(s, &in);
    EXPECT_TRUE(s->DeferredPeriodOpen());
    EXPECT_EQ(util::g_bImmediateEvaluation, 0);
    s->TypeIntoCell(2, 1, "56");
    s->TypeIntoCell(2, 2, "66");
    // A second entry in the same cell: the later value must win, and the two entries must not lead
    // to two evaluations.
    s->TypeIntoCell(2, 1, "57");
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(processedByLeave, 0);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(s, &out);
    EXPECT_FALSE(s->DeferredPeriodOpen());
    // The global switch has to come back on when the period closes. Left at 0, it would hold up
    // evaluation outside this sheet too.
    EXPECT_EQ(util::g_bImmediateEvaluation, 1);
    EXPECT_EQ(processedByLeave, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(processed, 4);
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d1), 57.0f);
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d2), 66.0f);
}

// ---------------------------------------------------------------------------
// Copy and paste.

TEST_F(SpreadTest, CopyThreeByTwoGivesTextLinesAndABlock) {
    TwoDays();
    auto* s = Make(501);
    s->SetMultiSelBlocks({{3, 1, 4, 3}});
    EXPECT_EQ(s->CopyCells(), 1);
    EXPECT_EQ(ClipText(), "0.00\t3.00\r\n1.00\t\r\n2.00\t\r\n");
    const QMimeData* m = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(m->hasFormat(spread::kCellObjectsMimeType));
    const QByteArray bytes = m->data(spread::kCellObjectsMimeType);
    ASSERT_GE(bytes.size(), 12);
    std::int32_t counts[3];
    // Copied out with memcpy because the byte array gives no promise of being aligned for 32-bit
    // integers. The three counts are cells, rows and columns, in that order.
    std::memcpy(counts, bytes.constData(), 12);
    EXPECT_EQ(counts[0], 6);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(counts[2], 2);
    const auto b = ClipBlock();
    ASSERT_EQ(b.cells.size(), 6u);
    const int values = Key(day, "VALUES");
    // Cells are stored line by line, so cell (row, col) of the block is at row * 2 + col. Index 1
    // is column 4 of the first line (element 3), index 2 is column 3 of the second line (element
    // 1), and index 4 is column 3 of the third line, whose value is 2.
    EXPECT_EQ(b.cells[0].m_dbid, Extora_ComKeyArrToDBID(day, values, 0));
    EXPECT_EQ(b.cells[1].m_dbid, Extora_ComKeyArrToDBID(day, values, 3));
    EXPECT_EQ(b.cells[2].m_dbid, Extora_ComKeyArrToDBID(day, values, 1));
    EXPECT_EQ(b.cells[4].m_value, 2.0f);
    EXPECT_EQ(b.cells[4].m_reference, d1);
    EXPECT_EQ(b.cells[4].m_dataStatus, 5);
    EXPECT_EQ(b.cells[0].m_cellText, "0.00");
}

TEST_F(SpreadTest, PasteWritesFromTheActiveCellAndCutsAtTheLastRow) {
    TwoDays();
    auto* s = Make(501);
    s->SetMultiSelBlocks({{3, 2, 3, 4}});  // D1 values 1, 2, 3
    ASSERT_EQ(s->CopyCells(), 1);
    s->ClearKitSelection();
    s->SetActiveCell(3, 47);  // D2 hours 23 and 24: the third cell falls off
    EXPECT_EQ(s->PasteCells(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "VALUES", d2, nullptr, 22), 1.0f);
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "VALUES", d2, nullptr, 23), 2.0f);
    // The element just above the target keeps the fixture's 210, which shows that the paste did
    // not start a line too early.
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "VALUES", d2, nullptr, 21), 210.0f);
    EXPECT_EQ(T(3, 47), "1.00");
}

// An expression must travel as its text. Pasting its result, 55, would look the same on screen but
// would leave D2 with a plain number that no longer follows the expression.
TEST_F(SpreadTest, PasteOfAnExpressionFromTheSameKeywordStoresKindSix) {
    TwoDays();
    const int supply = Key(day, "SUPPLY-HI");
    const char* text = "{50 + 5}";
    // The text is stored with kind 6 and its length without the closing zero. Kind 6 comes back as
    // status 6, which is how the copy knows it has an expression.
    ASSERT_TRUE(VetraSetData(day, supply, text, d1, 0, 1, 0, 6, 0, 0, static_cast<int>(std::strlen(text)), 0, 1, 1, 1));
    auto* s = Make(501);
    // With no block selected, the copy takes the active cell, so one cell is expected in the
    // copied list. The tests below copy single cells in the same way.
    s->ClearKitSelection();
    s->SetActiveCell(5, 1);
    ASSERT_EQ(s->CopyCells(), 1);
    ASSERT_EQ(s->CopiedCells().size(), 1u);
    EXPECT_EQ(s->CopiedCells()[0].m_dataStatus, 6);
    EXPECT_EQ(s->CopiedCells()[0].m_expression, text);
    s->SetActiveCell(5, 25);
    s->PasteCells();
    EXPECT_EQ(Extora_GetDataStatus(Dbid("DAY-SCHEDULE", "SUPPLY-HI"), d2), 6);
    char buffer[4096] = {0};
    ASSERT_GT(CindrelGetExpressionText(day, supply, 0, d2, buffer, -1, 5), 0);
    EXPECT_STREQ(buffer, text);
}

// Space A never had X set, while B has an explicit 12. Copying A's cell must carry over the fact
// that it is a default: B ends with 0 and the default status, where storing a plain 0 would leave
// status 5.
TEST_F(SpreadTest, PasteOfADefaultValueRestoresTheTargetsDefault) {
    const int a = NewComponent("SPACE", "A");
    const int b = NewComponent("SPACE", "B");
    ASSERT_TRUE(SetFloat("SPACE", "X", 12, b));
    auto* s = Make(508);
    ASSERT_EQ(s->ComponentCount(), 2);
    const int x = Dbid("SPACE", "X");
    const int defaultStatus = Extora_GetDataStatus(x, a);
    ASSERT_TRUE(defaultStatus == 1 || defaultStatus == 7) << defaultStatus;
    // The order of the two spaces in the sheet is not taken for granted. A's line is looked up,
    // and 3 - rowA gives the other one: 1 becomes 2 and 2 becomes 1.
    int rowA = s->ReferenceOfLine(1) == a ? 1 : 2;
    s->ClearKitSelection();
    s->SetActiveCell(2, rowA);
    ASSERT_EQ(s->CopyCells(), 1);
    s->SetActiveCell(2, 3 - rowA);
    s->PasteCells();
    EXPECT_EQ(GetFloat("SPACE", "X", b), 0.0f);
    EXPECT_EQ(Extora_GetDataStatus(x, b), defaultStatus);
}

// Each case copies one cell, pastes it where it can't go and expects exactly one message, with the
// target's text unchanged.
TEST_F(SpreadTest, PasteMessagesOnTheirCases) {
    TwoDays();
    NewComponent("SITE-PARAMETERS", "Site");
    // An altitude of 20000 is accepted by its own keyword but lies far above the 12 that Time Zone
    // allows. A paste out of range is refused, unlike a typed value above the maximum, which is
    // stored with a caution.
    ASSERT_TRUE(SetFloat("SITE-PARAMETERS", "ALTITUDE", 20000, GetActiveVetraReference(Cmd("SITE-PARAMETERS"))));
    struct Case {
        int key;
        int fromCol, fromRow, toCol, toRow;
        std::string message;
    };
    const std::vector<Case> cases = {
        {501, 3, 1, 4, 1, "Entry for Hour 4 has been set to not be editable.\nAborting Paste."},
        {501, 1, 1, 1, 25, "Cannot copy a component name to another component name."},
        {501, 3, 1, 2, 1, "Datatype for Type does not match the datatype being pasted."},
        {507, 2, 1, 3, 1, "Symbols can only be paste to the same symbol type."},
        {502, 4, 1, 2, 1, "Numeric data pasted into Time Zone is out of range."},
    };
    for (const Case& c : cases) {
        // Sheet 507 needs a schedule whose TYPE is filled in, otherwise there would be no symbol
        // to copy. The value is stored as a symbol index, an integer, and not as a float.
        if (c.key == 507) {
            const int sch = NewComponent("SCHEDULE", "S1");
            const int typeKw = Key(Cmd("SCHEDULE"), "TYPE");
            std::int32_t fraction = VetraExpSymbolValueAndTypeToIndex(2, 101);
            ASSERT_TRUE(VetraSetData(Cmd("SCHEDULE"), typeKw, &fraction, sch, 0, 1, 0, 5, 0, 0, 0, 0, 1, 1, 1));
        }
        // A new sheet for each case, since a sheet keeps its own list of copied cells and an
        // earlier case must not leave anything behind.
        auto* s = Make(c.key);
        s->ClearKitSelection();
        s->SetActiveCell(c.fromCol, c.fromRow);
        ASSERT_EQ(s->CopyCells(), 1) << c.message;
        const std::string before = T(c.toCol, c.toRow);
        boxes.clear();
        s->SetActiveCell(c.toCol, c.toRow);
        s->PasteCells();
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(T(c.toCol, c.toRow), before) << c.message;
    }
    // Nothing copied in this control before.
    auto* fresh = Make(501);
    boxes.clear();
    fresh->SetActiveCell(1, 1);
    fresh->PasteCells();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please select a cell or group of cells to copy before trying to paste.");
}

TEST_F(SpreadTest, PasteIntoComplianceDataIsRefused) {
    TwoDays();
    const int supply = Key(day, "SUPPLY-HI");
    const float v = 70;
    // Kind 11 marks D2's value as compliance data. The paste would bring 55 from D1, so the 70
    // read afterwards shows that it was kept out.
    ASSERT_TRUE(VetraSetData(day, supply, &v, d2, 0, 1, 0, 11, 0, 1, 0, 0, 1, 1, 1));
    auto* s = Make(501);
    s->ClearKitSelection();
    s->SetActiveCell(5, 1);
    ASSERT_EQ(s->CopyCells(), 1);
    s->SetActiveCell(5, 25);
    s->PasteCells();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Compliance data cannot be paste into");
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d2), 70.0f);
    // Copying compliance data is refused.
    boxes.clear();
    s->ClearKitSelection();
    s->SetActiveCell(5, 25);
    // This refusal returns 0, whereas a copy without any cell shows its message and returns 1.
    EXPECT_EQ(s->CopyCells(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Compliance data cannot be copied.");
}

// The check goes on after the first failing cell, so the user sees every mismatch at once, and
// nothing is stored if one is found.
TEST_F(SpreadTest, TwoFailingCellsGiveTwoMessagesAndNoChange) {
    const int site = NewComponent("SITE-PARAMETERS", "Site");
    ASSERT_TRUE(SetFloat("SITE-PARAMETERS", "ALTITUDE", 200, site));
    ASSERT_TRUE(SetFloat("SITE-PARAMETERS", "TIME-ZONE", 5, site));
    auto* s = Make(502);
    // Copied from columns 3 and 4 and pasted from column 2, the pair moves one column to the left:
    // the symbol meets Time Zone and the number meets DST, so both types clash.
    s->SetMultiSelBlocks({{3, 1, 4, 1}});  // DST (a symbol), Altitude (a number)
    ASSERT_EQ(s->CopyCells(), 1);
    s->ClearKitSelection();
    s->SetActiveCell(2, 1);  // onto Time Zone (a number) and DST (a symbol)
    s->PasteCells();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Datatype for Time Zone does not match the datatype being pasted.");
    EXPECT_EQ(boxes[1].text, "Datatype for DST does not match the datatype being pasted.");
    EXPECT_EQ(GetFloat("SITE-PARAMETERS", "TIME-ZONE", site), 5.0f);
    EXPECT_EQ(GetFloat("SITE-PARAMETERS", "ALTITUDE", site), 200.0f);
}

TEST_F(SpreadTest, HostileClipboardBlocksAreRefusedWithAMessage) {
    TwoDays();
    auto* s = Make(501);
    s->ClearKitSelection();
    s->SetActiveCell(5, 1);
    // A paste needs an earlier copy in the same sheet. Without this one, the "select a cell"
    // message would appear and the blocks below would never be read.
    ASSERT_EQ(s->CopyCells(), 1);
    const std::vector<std::vector<std::uint8_t>> hostile = {
        {},
        {1, 0, 0, 0},
        {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0},
        {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0},
        {4, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
        // One cell whose cell text claims 200 bytes.
        {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 200,
         'x'},
    };
    for (const auto& bytes : hostile) {
        // The clipboard takes ownership of the mime object in setMimeData, so it must be made with
        // new and must not be deleted here.
        auto* mime = new QMimeData;
        mime->setData(spread::kCellObjectsMimeType,
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
        QApplication::clipboard()->setMimeData(mime);
        boxes.clear();
        s->SetActiveCell(5, 25);
        // The return value is 1 for a refused paste as well. The message and the unchanged 65 are
        // what show the refusal.
        EXPECT_EQ(s->PasteCells(), 1);
        ASSERT_EQ(boxes.size(), 1u) << bytes.size();
        EXPECT_NE(boxes[0].text.find("cannot be pasted"), std::string::npos);
        EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d2), 65.0f);
    }
}

// ---------------------------------------------------------------------------
// Sorting and selection.

TEST_F(SpreadTest, HeaderClicksSortAscendingThenDescendingEmptyAndUnusedLast) {
    shell::g_bSpreadNumsAsText = 1;
    TwoDays();  // D1 55, D2 65
    const int d3 = NewComponent("DAY-SCHEDULE", "D3");  // no value
    const int d4 = NewComponent("DAY-SCHEDULE", "D4");
    // "Not in use" is a reserved float stored like an entered value, so D4 has a value in the
    // model and must be told apart from D3, which has none.
    const float unused = cindrel::ReservedValue(cindrel::kReservedNotInUse);
    ASSERT_TRUE(VetraSetData(day, Key(day, "SUPPLY-HI"), &unused, d4, 0, 1, 0, 5, 0, 1, 0, 0, 1, 1, 1));
    const int d5 = NewComponent("DAY-SCHEDULE", "D5");
    ASSERT_TRUE(SetFloat("DAY-SCHEDULE", "SUPPLY-HI", 60, d5));
    auto* s = Make(509);
    ASSERT_EQ(s->ComponentCount(), 5);
    auto names = [&] {
        std::string out;
        for (int r = 1; r <= 5; ++r) out += T(1, r) + (r < 5 ? "," : "");
        return out;
    };
    QHeaderView* h = s->horizontalHeader();
    // Header sections count from 0, so section 1 is the sheet's column 2, SUPPLY-HI. The middle is
    // well away from both borders, where a click belongs to resizing the column.
    const int mid = h->sectionViewportPosition(1) + h->sectionSize(1) / 2;
    // Within 4 pixels of a border: no sort.
    EXPECT_FALSE(s->HeaderClick(Qt::Horizontal, QPoint(h->sectionViewportPosition(1) + 3, 5)));
    EXPECT_FALSE(s->HeaderClick(Qt::Horizontal, QPoint(h->sectionViewportPosition(1) + h->sectionSize(1) - 4, 5)));
    EXPECT_EQ(names(), "D1,D2,D3,D4,D5");
    // The active component and a selected row follow their components.
    s->SetActiveCell(1, 2);     // D2
    s->SelectRowBlock(5);       // D5
    s->SaveSelection();
    // Set again after the row was selected and saved, so that D2 is the active line when the sort
    // starts, whatever selecting a row does to the active cell.
    s->SetActiveCell(1, 2);
    ASSERT_TRUE(s->HeaderClick(Qt::Horizontal, QPoint(mid, 5)));
    EXPECT_EQ(names(), "D1,D5,D2,D3,D4");
    int c = 0, r = 0;
    s->GetActiveCell(c, r);
    EXPECT_EQ(T(1, r), "D2");
    const auto blocks = s->GetMultiSelBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(T(1, blocks[0].row), "D5");
    // A second click on the same header turns the order round.
    ASSERT_TRUE(s->HeaderClick(Qt::Horizontal, QPoint(mid, 5)));
    EXPECT_EQ(names(), "D2,D5,D1,D4,D3");
    // The visible names could be right while the line's component is wrong, and later commits
    // would then go to another day. Hence the check of the references behind the first and last
    // lines.
    EXPECT_EQ(s->ReferenceOfLine(1), d2);
    EXPECT_EQ(s->ReferenceOfLine(5), d3);
    (void)d4;
}

TEST_F(SpreadTest, SelectReferenceSelectsTheComponentsRow) {
    TwoDays();
    auto* s = Make(509);
    s->SelectReference(d2, false);
    const auto blocks = s->GetMultiSelBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].row, 2);
    EXPECT_EQ(blocks[0].col, 1);
    // A reference that has no line must not clear the selection that is already there.
    s->SelectReference(99999, false);  // not among the rows: unchanged
    EXPECT_EQ(s->GetMultiSelBlocks().size(), 1u);
}

// ---------------------------------------------------------------------------
// Tool tips and the quick menu.

TEST_F(SpreadTest, ToolTipHoldsTitleStatusAndCommandKeyword) {
    TwoDays();
    auto* s = Make(509);
    util::UtilitySettings u = util::GetUtilitySettings();
    u.showDataStatusInToolTip = true;
    u.showVetraComKeyInToolTip = true;
    util::SetUtilitySettings(u);
    spread::TextTipRecord r;
    r.col = 2;
    r.row = 1;
    s->FillTextTip(r);
    ASSERT_TRUE(r.show);
    // rfind with start 0 matches at the beginning of the text and nowhere else, so this says that
    // the tip begins with the title between two spaces.
    EXPECT_EQ(r.text.rfind(" Supply HI ", 0), 0u) << r.text;
    const auto statusText = util::GetDataStatusString(5, true);
    ASSERT_TRUE(statusText.has_value());
    EXPECT_NE(r.text.find(*statusText), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("SUPPLY-HI"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.back(), ' ');
    // An empty title and no status or keyword: two characters, not shown.
    u.showDataStatusInToolTip = false;
    u.showVetraComKeyInToolTip = false;
    util::SetUtilitySettings(u);
    // A new record, so that the text and the show flag from the first tip can't leak into this
    // result.
    r = {};
    r.col = 3;
    r.row = 1;
    s->FillTextTip(r);
    EXPECT_FALSE(r.show);
    // Tips off.
    shell::g_bShowToolTips = 0;
    r = {};
    r.col = 2;
    r.row = 1;
    s->FillTextTip(r);
    EXPECT_FALSE(r.show);
    // The utility settings are global to the process and are put back to their defaults for the
    // tests that follow.
    util::SetUtilitySettings(util::UtilitySettings{});
}

TEST_F(SpreadTest, QuickMenuRecordIsTheCellMovedFourPixels) {
    TwoDays();
    host.show();
    auto* s = Make(501);
    s->show();
    s->ShowQuickMenuAt(5, 25);
    const auto* e = frame.Last(util::WM_ZQ_QUICKMENU);
    ASSERT_NE(e, nullptr);
    const QRect cell = s->GetCellRect(5, 25);
    const QPoint tl = s->mapToGlobal(cell.topLeft());
    const util::ControlHelpRecord& h = s->HelpRecord();
    EXPECT_EQ(h.left, tl.x() + 4);
    EXPECT_EQ(h.top, tl.y() + 4);
    // Adds the width instead of using QRect::right(), which is one pixel less than left plus
    // width.
    EXPECT_EQ(h.right, tl.x() + cell.width() + 4);
    EXPECT_EQ(h.itemHelpId, 71);
    EXPECT_EQ(h.topicHelpId, 72);
    EXPECT_EQ(h.dbid, Dbid("DAY-SCHEDULE", "SUPPLY-HI"));
    EXPECT_EQ(h.itemName, "Supply high");
    EXPECT_TRUE(h.editable);
    EXPECT_TRUE(h.inputLanguageItem);
}

// The question comes before anything is stored. Whatever the answer, clearLibraryLinkBreak is
// called once per commit, so cleared holds one entry after the refusal and two after the
// acceptance.
TEST_F(SpreadTest, CommitAsksBeforeBreakingALibraryLink) {
    TwoDays();
    ASSERT_EQ(Extora_StoreLibLinkData(day, d1, "Library day", 1, 0), 1);
    ASSERT_GT(Extora_GetLibLinkIndex(day, d1), 0);
    int asked = 0;
    bool answer = false;
    std::vector<int> cleared;
    // The lambda captures answer by reference, so changing the variable later changes the reply
    // without installing the service again.
    screens::Services().confirmLibraryLinkBreak = [&](QWidget*, int) {
        ++asked;
        return answer;
    };
    screens::Services().clearLibraryLinkBreak = [&](int ref) { cleared.push_back(ref); };
    auto* s = Make(501);
    // Refused: nothing stored, the old value back.
    s->TypeIntoCell(5, 1, "60");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d1), 55.0f);
    EXPECT_EQ(T(5, 1), "55.0");
    EXPECT_EQ(cleared, std::vector<int>{d1});
    // Accepted: stored and the link broken.
    answer = true;
    s->TypeIntoCell(5, 1, "60");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d1), 60.0f);
    // Index 0 means no link: storing the value also removed the link to the library entry.
    EXPECT_EQ(Extora_GetLibLinkIndex(day, d1), 0);
    EXPECT_EQ(cleared.size(), 2u);
}

TEST_F(SpreadTest, CommitOfTheTypeKeywordAsksTheFrame) {
    const int loopCommand = Cmd("CIRCULATION-LOOP");
    const int loop = NewComponent("CIRCULATION-LOOP", "Loop");
    // The question to the frame depends on the keyword being the command's type keyword, so this
    // is made sure of before the sheet is built.
    ASSERT_EQ(VetraExpGetTypeCommandKeywordIdx(loopCommand), Key(loopCommand, "TYPE"));
    bool allow = false;
    int asked = 0;
    screens::Services().checkComponentTypeChange = [&](int, int, QWidget*, int component) {
        ++asked;
        EXPECT_EQ(component, loop);
        return allow;
    };
    auto* s = Make(511);
    // A type value of 0 lists every loop, also one without a type yet.
    ASSERT_EQ(s->ComponentCount(), 1);
    const int type = Dbid("CIRCULATION-LOOP", "TYPE");
    ASSERT_GE(s->ComboItemCount(2, 1), 2);
    // With the cell editable and unlocked, a refusal below can come from the frame's answer and
    // not from the cell itself.
    ASSERT_TRUE(s->IsCellEditable(2, 1));
    ASSERT_FALSE(s->IsLocked(2, 1));
    s->ChooseComboItem(2, 1, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_NE(Extora_GetDataStatus(type, loop), 5);
    // The loop had no type before, so the refill after the refusal gives an empty cell and the
    // chosen item disappears again.
    EXPECT_EQ(T(2, 1), "");
    allow = true;
    s->ChooseComboItem(2, 1, 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Extora_GetDataStatus(type, loop), 5);
    EXPECT_EQ(T(2, 1), s->ComboItemText(2, 1, 1));
}

TEST_F(SpreadTest, HelpSendsTheCellsRecordToTheParent) {
    TwoDays();
    host.show();
    auto* s = Make(501);
    s->show();
    Pump();
    const QRect cell = s->GetCellRect(5, 1);
    host.received.clear();
    // The cell's rectangle is in the sheet's coordinates while HelpAt expects those of the
    // viewport, which starts below and beside the headers. Subtracting the viewport's position
    // converts one into the other.
    s->HelpAt(cell.center() - s->viewport()->pos());
    ASSERT_FALSE(host.received.empty());
    // No Pump follows HelpAt, so the parent has to receive this message before the call returns.
    EXPECT_EQ(host.received.back(), util::WM_ZQ_SETHELPCONTEXT);
    EXPECT_EQ(s->HelpRecord().dbid, Dbid("DAY-SCHEDULE", "SUPPLY-HI"));
    // The help record starts at the left edge of the sheet. The quick menu record, by contrast, is
    // placed at the cell.
    EXPECT_EQ(s->HelpRecord().left, s->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(s->HelpRecord().itemHelpId, 71);
    int c = 0, r = 0;
    // Asking for help on a cell also makes it the active one.
    s->GetActiveCell(c, r);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(r, 1);
}

TEST_F(SpreadTest, SymbolsBeginningWithAStarAreNotListed) {
    NewComponent("WEEK-SCHEDULE", "W1");
    NewComponent("DAY-SCHEDULE", "Shown day");
    const int hidden = model_->CreateComponent(day, "*Hidden day");
    auto* s = Make(503);
    const auto items = s->GetCellType(2, 1).ItemList();
    EXPECT_NE(std::find(items.begin(), items.end(), "Shown day"), items.end());
    // Makes sure the starred component really exists; otherwise its absence from the list would
    // prove nothing.
    ASSERT_GT(hidden, 0);
    EXPECT_EQ(std::find(items.begin(), items.end(), "*Hidden day"), items.end());
    for (const auto& it : items) EXPECT_NE(it.rfind('*', 0), 0u) << it;
}

TEST_F(SpreadTest, ValueTheDataModelRefusesIsNotKeptOnScreen) {
    TwoDays();
    auto* s = Make(509);
    // A second component of the same name: the data model refuses the rename.
    s->TypeIntoCell(1, 1, "D2");
    EXPECT_STREQ(Extora_GetComponentName(day, d1), "D1");
    EXPECT_EQ(T(1, 1), "D1");
    // A refused rename must not be announced, or the frame would treat the project as modified
    // without a change.
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 0);
    // A fresh name is stored.
    s->TypeIntoCell(1, 1, "Weekday");
    EXPECT_STREQ(Extora_GetComponentName(day, d1), "Weekday");
}

// ---------------------------------------------------------------------------
// A component reference (keyword type 10) must name a component without a
// parent. The dictionary has no keyword of that type, so the fixture's
// CONTROL-ZONE column (zones, which have systems as parents) is given it
// before the fill.

TEST_F(SpreadTest, ReferenceToAComponentThatHasAParentIsRefused) {
    const int system = Cmd("SYSTEM");
    const int s1 = model_->CreateComponent(system, "S1");
    const int z1 = model_->CreateComponent(Cmd("ZONE"), "Z1", s1);
    ASSERT_GT(z1, 0);
    ASSERT_EQ(VetraExpGetParentReference(z1), s1);
    CSKZqSpreadCol* col = sptest::Column(512, 0, 1);
    ASSERT_NE(col, nullptr);
    // Must be set before Make, because the combo lists are built while the sheet is filled.
    col->m_keywordType = 10;
    auto* s = Make(512);
    ASSERT_EQ(s->ComponentCount(), 1);
    // A list of the row's own (keyword type 10 lists are built per cell).
    ASSERT_EQ(s->ComboLists().size(), 1u);
    EXPECT_EQ(s->ComboLists()[0].row, 0);
    const auto items = s->GetCellType(2, 1).ItemList();
    const auto it = std::find(items.begin(), items.end(), "Z1");
    ASSERT_NE(it, items.end());
    const int dbid = Dbid("SYSTEM", "CONTROL-ZONE");
    const int before = Extora_GetDataStatus(dbid, s1);
    const std::string shown = T(2, 1);
    // The item is offered in the list, so the refusal happens in the commit and not by leaving the
    // zone out.
    s->ChooseComboItem(2, 1, static_cast<int>(it - items.begin()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(15, 17));
    EXPECT_EQ(boxes[0].caption, "Termova");
    EXPECT_EQ(Extora_GetDataStatus(dbid, s1), before);
    EXPECT_EQ(T(2, 1), shown);  // refilled with what the model holds
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 0);
    // A zone deleted after the fill (its item still listed) names no
    // component: refused the same way.
    ASSERT_EQ(CindrelDeleteObject(z1), 1);
    boxes.clear();
    s->ChooseComboItem(2, 1, static_cast<int>(it - items.begin()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(15, 17));
    EXPECT_EQ(Extora_GetDataStatus(dbid, s1), before);
}

// ---------------------------------------------------------------------------
// Copy without a cell, and tips at the length limits.

TEST_F(SpreadTest, CopyWithoutACellAsksForOneAndLeavesTheClipboard) {
    // Puts a known text on the clipboard, so that a failed copy which emptied or replaced it would
    // be noticed.
    QApplication::clipboard()->setText("before");
    auto* s = Make(502);  // no site: no data lines, so no active cell
    ASSERT_EQ(s->GetMaxRows(), 0);
    EXPECT_EQ(s->CopyCells(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please select a cell or group of cells to copy.");
    EXPECT_TRUE(s->CopiedCells().empty());
    EXPECT_EQ(ClipText(), "before");
    // Nothing was copied, so a paste is refused too.
    boxes.clear();
    EXPECT_EQ(s->PasteCells(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please select a cell or group of cells to copy before trying to paste.");
}

TEST_F(SpreadTest, ToolTipsOfMoreThan1024OrAtMostTwoCharactersAreNotShown) {
    TwoDays();
    util::UtilitySettings u = util::GetUtilitySettings();
    u.showDataStatusInToolTip = false;
    u.showVetraComKeyInToolTip = false;
    util::SetUtilitySettings(u);
    CSKZqSpreadCol* col = sptest::Column(509, 0, 1);
    ASSERT_NE(col, nullptr);
    // The tip is " " + title + " ": two characters more than the title.
    struct Case {
        std::size_t title;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {1022, true}, {1023, false}, {4000, false}};
    for (const Case& c : cases) {
        // The title is changed before the sheet is made. A tip is shown from 3 to 1024 characters:
        // a title of 1022 gives exactly 1024 and is shown, one of 1023 gives 1025 and is not.
        col->m_header = std::string(c.title, 'h');
        auto* s = Make(509);
        spread::TextTipRecord r;
        r.col = 2;
        r.row = 1;
        s->FillTextTip(r);
        EXPECT_EQ(r.show, c.shown) << c.title;
        if (c.shown) EXPECT_EQ(r.text, " " + col->m_header + " ");
        else EXPECT_TRUE(r.text.empty()) << c.title;
    }
    util::SetUtilitySettings(util::UtilitySettings{});
}

// A block that would reach the hidden columns is cut at the last data
// column, as it is cut at the last line: the sort key and the position stay.
TEST_F(SpreadTest, PasteIsCutAtTheLastDataColumn) {
    TwoDays();
    auto* s = Make(501);
    s->SetMultiSelBlocks({{3, 2, 4, 2}});  // D1 hour 2 (1.00) and the empty Hour 4 cell beside it
    ASSERT_EQ(s->CopyCells(), 1);
    ASSERT_EQ(s->CopiedCells().size(), 2u);
    s->ClearKitSelection();
    s->SetActiveCell(5, 25);  // D2's SUPPLY-HI, the last data column
    // The two copied cells lie side by side, but column 5 has no data column to its right. The
    // first is stored as 1.0 and the second is dropped without a message.
    EXPECT_EQ(s->PasteCells(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "SUPPLY-HI", d2), 1.0f);
    // Columns 6 and 7 are the hidden ones. If the second cell had been written there, sorting and
    // the link from the line to its component could be lost.
    EXPECT_EQ(T(6, 25), "0.0000");
    EXPECT_EQ(T(7, 25), "1");
    EXPECT_EQ(s->ReferenceOfLine(25), d2);
}

// A line of a fixed-element column past its first has no element: typing
// there stores nothing, shows nothing and the refill clears the cell again.
TEST_F(SpreadTest, CommitOnALineWithoutAnElementStoresNothing) {
    TwoDays();
    CSKZqSpreadCol* col = sptest::Column(501, 0, 3);  // "Hour 4": VALUES, array index 3
    ASSERT_NE(col, nullptr);
    // Made editable before the sheet is filled, so that the commit gets past the lock and the
    // missing element is what stops it.
    col->m_editable = 1;
    auto* s = Make(501);
    ASSERT_FALSE(s->IsLocked(4, 2));
    s->TypeIntoCell(4, 2, "5");
    EXPECT_EQ(T(4, 2), "");
    EXPECT_TRUE(boxes.empty());
    // Goes through all 24 elements, because a wrongly computed index would put the 5 into some
    // other hour without a message.
    for (int h = 0; h < 24; ++h) EXPECT_EQ(GetFloat("DAY-SCHEDULE", "VALUES", d1, nullptr, h), static_cast<float>(h)) << h;
    EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 0);
    // Its first line is element 3.
    s->TypeIntoCell(4, 1, "8");
    EXPECT_EQ(GetFloat("DAY-SCHEDULE", "VALUES", d1, nullptr, 3), 8.0f);
}
