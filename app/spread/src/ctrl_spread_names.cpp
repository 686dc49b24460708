// The two special layouts of the bound spreadsheet: the air-side system's
// zone listing and the multiple-name layout of the creation dialogs.
#include "spread/ctrl_spread.h"

#include "spread_internal.h"

#include "screens/screen_rules.h"
#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "shell/type_strings.h"
#include "util/shared_gdi.h"
#include "util/text_helpers.h"
#include "util/value_helpers.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QScrollBar>

#include <cstring>

namespace spread {

using namespace internal;

namespace {

// The command under which ZoneListingClick stores the new parent.
constexpr int kZoneCommand = 55;

// The multiple-name layout's program-wide values: only one such layout is
// filled at a time.
int g_nameRows = 0;
// Counts the records in g_nameRecords, while g_nameRows is the number of rows to display; the two
// can differ.
int g_nameRecordCount = 0;
// Borrowed from the caller, not owned. CommitNameCell writes accepted names straight into these
// records, so they must outlive the layout.
shell::NewComponentRecord* g_nameRecords = nullptr;
// Maps a row to a record index: entry r - 1 belongs to row r. LoadMultipleNames rebuilds it and
// CommitNameCell depends on it.
std::vector<int> g_nameOrder;

// Returns -1 when the setting is absent or can't be read; LoadZoneListing then falls back to the
// system colours.
int ColorScheme() {
    const long id = ZIV_GetDatabaseID("FacetColor:ColorScheme");
    if (id <= 0) return -1;
    int type = 0, error = 0;
    const void* p = ZIV_GetBDData(id, &type, nullptr, &error);
    if (!p || error) return -1;
    int v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// Must run before LoadMultipleNames, which does nothing while the count is zero or the pointer is
// null. The records are not copied.
void CZqCtrlSpread::SetMultipleNameRecords(int rowsToShow, int recordCount, shell::NewComponentRecord* records) {
    g_nameRows = rowsToShow;
    g_nameRecordCount = recordCount;
    g_nameRecords = records;
}

// A reference to the shared list, not a snapshot: the next LoadMultipleNames changes what the
// caller sees.
const std::vector<int>& CZqCtrlSpread::MultipleNameOrder() { return g_nameOrder; }

// ---------------------------------------------------------------------------
// The zone listing.

void CZqCtrlSpread::LoadZoneListing(QWidget* parent, int reference) {
    (void)parent;
    CSKZqSpread* s = nullptr;
    CSKZqSpreadConfig* g = nullptr;
    // Both lookups finish before any member or cell is changed, so a failed one leaves the present
    // content alone.
    if (spreadKey_ <= 0 || !Formvane_GetSpread(&s, spreadKey_) || !s) return;
    if (!Formvane_GetSpreadConfig(&g, spreadKey_, 0) || !g) return;
    spread_ = s;
    config_ = g;
    configIndex_ = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    transposed_ = false;
    rowsPerComponent_ = 1;
    // These belong to the previous fill; itemValues_ is addressed through comboLists_, so they are
    // emptied together.
    comboLists_.clear();
    itemValues_.clear();
    readOnly_.clear();
    const int command = g->m_command;
    refs_.clear();
    const int active = GetActiveVetraReference(command);
    if (s->m_listMode == 1) {
        // Type values start at 1: a type value of 0 lists every component.
        const int n = Extora_CreateVetraReferenceList(command, g->m_typeFilter > 0 ? g->m_typeFilter : -1);
        for (int i = 0; i < n; ++i) refs_.push_back(Cindrel_GetReferenceInList(i));
    } else if (active > 0) {
        refs_.push_back(active);
    }
    const int n = static_cast<int>(refs_.size());
    // Setting 8 is off during the rebuild and comes back on just before show(); LoadMultipleNames
    // brackets its work in the same way.
    SetBool(8, false);
    clear();
    SetMaxCols(2);
    SetMaxRows(n);
    // No sort key: "REFERENCE" is column 2, right after the one data column.
    dataColumns_ = 0;
    ShowCol(0, g->m_headerType > 0);
    ShowRow(0, false);
    SetFrozen(g->m_frozen, 0);
    if (const QFont* f = util::GetSharedFont(fontCode_)) SetCellFont(*f);
    if (rowHeight_ > 0) SetRowHeightPixels(kAll, rowHeight_);
    int w = width();
    // Leaves room for the vertical scroll bar when the rows don't fit. With 30 rows of 20 pixels
    // in a height of 400, a bar 16 wide takes off 12, the whole part of 12.8.
    if (n * rowHeight_ > height()) w -= static_cast<int>(0.8 * verticalScrollBar()->sizeHint().width());
    SetColWidthPixels(1, w);
    QColor back, text;
    switch (ColorScheme()) {
    case 0:
        back = Qt::black;
        text = Qt::white;
        break;
    case 1:
        back = Qt::white;
        text = Qt::black;
        break;
    default:
        back = util::GetSystemColor(util::SystemColor::Window);
        text = QApplication::palette().color(QPalette::Text);
    }
    SetColor(kAll, kAll, back, text);
    SetBool(23, true);
    for (int b : {11, 15, 32, 33}) SetBool(b, true);
    if (g->m_cols.GetSize() > 0) {
        const CSKZqSpreadCol& col = *g->m_cols.GetAt(0);
        SetHeaderText(1, 0, col.m_header);
        CellType t;
        if (col.m_cellType == "CHECK_BOX") t.kind = kCellCheckBox;
        else if (col.m_cellType == "BUTTON") t.kind = kCellButton;
        else t.kind = kCellEdit;
        SetCellType(1, kAll, t);
        CellType ref;
        ref.kind = kCellInteger;
        ref.maximum = 9999999;
        SetCellType(2, kAll, ref);
        // The values as a non-editable column shows them.
        CSKZqSpreadCol shown = col;
        shown.m_editable = 0;
        for (int p = 0; p < n; ++p) {
            FillCell(1, shown, p, 0);
            // FillCell sets the cell up first; this then puts the list's background back and keeps
            // the text colour FillCell chose.
            SetColor(1, p + 1, back, GetTextColor(1, p + 1));
            SetText(2, p + 1, std::to_string(p));
        }
    }
    Lock(kAll, kAll, true);
    SetHeaderText(2, 0, "REFERENCE");
    ShowCol(2, false);
    SetBool(8, true);
    show();
    (void)reference;
    QApplication::restoreOverrideCursor();
}

// Assigns the clicked zone to the system in zoneSystemSymbol_. It can only add: a row that already
// shows an assignment is refused with a message. Right clicks just select the cell and raise the
// window.
void CZqCtrlSpread::ZoneListingClick(const QPoint& point, bool right) {
    int col = 0, row = 0;
    const bool onCell = GetCellFromPixel(point, col, row);
    QWidget* frame = window();
    if (right) {
        if (onCell) SetActiveCell(col, row);
        if (frame) frame->raise();
        return;
    }
    // Only the strip at the left, up to DefX(18), makes an assignment. Clicks beyond it raise the
    // window and set the active cell again.
    if (point.x() > screens::DefX(18)) {
        if (frame) frame->raise();
        int ac = 0, ar = 0;
        if (GetActiveCell(ac, ar)) SetActiveCell(ac, ar);
        return;
    }
    if (!onCell) return;
    if (!util::IsDetailedEditAllowed(0)) {
        platform::MessageBox(UI(10, 97), UI(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    const std::string shown = GetText(1, row);
    // Empty or "0" means not assigned; other content means the zone is already taken and can't be
    // released here.
    if (!shown.empty() && shown != "0") {
        platform::MessageBox("You cannot unassign a zone from this system here.Please go to the\nPoperties dialog of "
                             "the particular zone and perform the desired\naction there or make the zone assignment "
                             "change from the system that\nyou want to become the parent.",
                             "", platform::MB_OK);
        return;
    }
    // The row's position is resolved through the list the fill built: with a
    // type-filtered list the first zone plus the position can be another zone.
    const int zone = ReferenceOfLine(row);
    if (zone <= 0) return;
    const std::int32_t system = zoneSystemSymbol_;
    // The store comes first in the condition, so the row is marked "1" and the refresh started
    // only after it succeeded.
    if (VetraSetData(kZoneCommand, KLOOM_KEY_PARENT, &system, zone, 0, 1, -1, 5, 0, 0, 0, 0, 1, 1, 1) &&
        screens::Services().topLevelFrame && screens::Services().topLevelFrame(this)) {
        SetText(1, row, "1");
        screens::Services().refreshAfterVetraMods(false, true);
    }
}

// ---------------------------------------------------------------------------
// The multiple-name layout.

void CZqCtrlSpread::LoadMultipleNames(QWidget* parent, int controlId) {
    (void)parent;
    if (controlId != kMultipleNameControlId || g_nameRecordCount <= 0 || !g_nameRecords) return;
    // Read before clear() and the new dimensions, and set again at the end, so a reload doesn't
    // move the user to another cell.
    int activeCol = 0, activeRow = 0;
    GetActiveCell(activeCol, activeRow);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetBool(8, false);
    for (int b : {22, 19, 29, 5, 26, 25}) SetBool(b, true);
    clear();
    transposed_ = false;
    rowsPerComponent_ = 1;
    dataColumns_ = 3;
    const int widths[3] = {140, 170, 170};
    const int lengths[3] = {100, 32, 32};
    // Starts with the row header's width, so content is the full width the layout needs and
    // decides whether a horizontal bar is allowed for.
    int content = screens::DefX(30);
    for (int w : widths) content += screens::DefX(w);
    ShowCol(0, true);
    ShowRow(0, true);
    SetFrozen(2, 0);
    if (const QFont* f = util::GetSharedFont(fontCode_)) SetCellFont(*f);
    if (rowHeight_ > 0) SetRowHeightPixels(kAll, rowHeight_);
    const int headerHeight = screens::DefY(15) + 5;
    SetRowHeightPixels(0, headerHeight);
    if (rowHeight_ > 0 && askedHeight_ > 0) {
        const bool wide = content > width();
        const int bar = wide ? horizontalScrollBar()->sizeHint().height() : 0;
        // Shrinks the control to whole rows. With an asked height of 200, no bar, a header of 25
        // and rows of 20, 175 / 20 gives 8 rows and a height of 160 + 25 + 1 = 186. The max covers
        // a height too small for the header.
        const int visible = std::max(0, (askedHeight_ - bar - headerHeight) / rowHeight_);
        const int h = rowHeight_ * visible + bar + headerHeight + 1;
        if (h != height()) setGeometry(left_, top_, width_ > 0 ? width_ : width(), h);
    }
    editAllowed_ = util::IsDetailedEditAllowed(0);
    const QColor back = Background();
    SetMaxCols(3);
    SetMaxRows(g_nameRows);
    SetBool(10, content > width());
    for (int b : {11, 15, 32, 33}) SetBool(b, true);
    SetColWidthPixels(0, screens::DefX(30));
    g_nameOrder.clear();
    // Only records with a negative marker get a row. Markers -1, 4, -1 give the order {0, 2}, so
    // row 2 edits record 2.
    for (int i = 0; i < g_nameRecordCount; ++i)
        if (g_nameRecords[i].values[kNewRecordMarker] < 0) g_nameOrder.push_back(i);
    for (int c = 1; c <= 3; ++c) {
        SetHeaderText(c, 0, UI(15, 17 + c));
        SetColWidthPixels(c, screens::DefX(widths[c - 1]));
        CellType t;
        t.kind = kCellEdit;
        t.style = 128;
        t.length = lengths[c - 1];
        SetCellType(c, kAll, t);
        // Stops at the shorter of the two counts: surplus rows stay blank and surplus records
        // aren't shown.
        for (int r = 1; r <= g_nameRows && r <= static_cast<int>(g_nameOrder.size()); ++r) {
            const shell::NewComponentRecord& rec = g_nameRecords[g_nameOrder[static_cast<std::size_t>(r - 1)]];
            SetColor(c, r, back, StatusColour(false, -1));
            const int command = rec.values[kNewRecordCommand];
            if (c == 1) {
                const char* type = shell::GetComponentTypeString(command);
                // Six spaces for each level of depth, so depth 2 gives 12. Negative depths count
                // as 0, because the cast to size_t would turn them into a huge length.
                SetText(c, r, std::string(static_cast<std::size_t>(6 * std::max(0, rec.values[kNewRecordDepth])), ' ') +
                                  (type ? type : ""));
            } else if (c == 2) {
                const char* name = Extora_GetComponentName(command, rec.values[kNewRecordSource]);
                SetText(c, r, name ? name : "");
            } else {
                SetText(c, r, rec.name);
            }
        }
        // Column 3 stays open for typing, matching the only column CommitNameCell accepts.
        if (c < 3) Lock(c, kAll, true);
    }
    SetBool(8, true);
    if (activeCol > 0 && activeRow > 0) SetActiveCell(activeCol, activeRow);
    show();
    QApplication::restoreOverrideCursor();
}

// Checks a typed name and stores it in the caller's record, not in the database. A refused name
// leaves the record as it was, and the sheet is reloaded after the message.
void CZqCtrlSpread::CommitNameCell(int col, int row) {
    if (col != 3 || row < 1 || row > static_cast<int>(g_nameOrder.size()) || !g_nameRecords) return;
    const int index = g_nameOrder[static_cast<std::size_t>(row - 1)];
    // The order was built by an earlier fill, and the records may have been replaced by a shorter
    // set since, so the index is checked again.
    if (index < 0 || index >= g_nameRecordCount) return;
    const std::string name = GetText(col, row);
    int message = 0;
    // The first rule broken decides the message: no letter or digit, then a name already in use,
    // then a command's name, then a name taken among the new records.
    if (name.empty() || !util::ContainsAlphanumeric(name.c_str())) message = 21;
    else if (VetraExpIsDuplicateUName(name.c_str(), -1) > 0) message = 22;
    else if (VetraExpIsCommandName(name.c_str())) message = 23;
    else if (shell::IsNewComponentNameTaken(g_nameRecords, g_nameRecordCount, index, name)) message = 24;
    if (message == 0) {
        g_nameRecords[index].name = name;
        return;
    }
    platform::MessageBox(UI(15, message), shell::g_strEditionTitle, platform::MB_OK);
    LoadSpreadData(Host(), -1);
}

}  // namespace spread
