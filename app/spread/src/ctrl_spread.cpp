// The bound spreadsheet control: creation, the fill from a spreadsheet
// definition, cell types and combo lists, the current cell, deferred
// evaluation, selection, tool tips and the quick menu.
#include "spread/ctrl_spread.h"

#include "spread_internal.h"

#include "screens/screen_rules.h"
#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/ini_settings.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "extora/symbols.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "vaultry/vaultry.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace spread {

namespace internal {

// Shared by all controls of the process: BuildComboList sets it when it reports a list that was
// too long, and further long lists stay silent until ResetLongListMessage clears it.
bool g_longListMessageShown = false;

// A null from the lookup becomes an empty string, because constructing a std::string from a null
// pointer is undefined.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : std::string();
}

// Under a valid command the name keywords get -1 in place of the retrieved status, so they are not
// coloured by it. Other keywords keep the status they came with.
int ColourStatus(int status, int command, int keyword) {
    if (Extora_IsValidVetraCommand(command) &&
        (keyword == KLOOM_KEY_NAME || keyword == 9989 || keyword == KLOOM_KEY_NAMEOPT))
        return -1;
    return status;
}

QColor StatusColour(bool notInUse, int status) { return util::ToQColor(util::GetDataStatusTextColor(notInUse, status)); }

// For these types m_numValues is the length of one text, not a number of array elements. The row
// count, the edit length and the clearing of further elements all depend on this distinction.
bool TextType(int type) { return type == 4 || type == 14; }

}  // namespace internal

using namespace internal;

namespace {

constexpr int kParameterCommand = 28;
constexpr int kZoneCommand = 55;
constexpr int kLineBufferBytes = 8192;
// Edit cells that hold a number as text take this many characters.
constexpr int kNumberTextLength = 20;

QColor WindowText() { return QApplication::palette().color(QPalette::Text); }

}  // namespace

void CZqCtrlSpread::ResetLongListMessage() { g_longListMessageShown = false; }

// The header viewports are widgets of their own, so presses on them do not arrive in
// mousePressEvent; the event filter catches them instead. The single-shot timer repaints the sheet
// 20 ms after RestoreSelection starts it.
CZqCtrlSpread::CZqCtrlSpread(QWidget* parent) : TSpread(parent) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(20);
    connect(timer_, &QTimer::timeout, this, &CZqCtrlSpread::OnTimer);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    setProperty("zqSpread", true);
}

// If this control had switched immediate evaluation off, the global flag must go back on here, or
// it would stay off after the control is gone. Only the flag is restored; the evaluation that
// EndDeferredPeriod performs is not run.
CZqCtrlSpread::~CZqCtrlSpread() {
    destroying_ = true;
    if (deferred_ && !util::g_bImmediateEvaluation) util::g_bImmediateEvaluation = 1;
    Cindrel_ClearReferenceList();
}

QWidget* CZqCtrlSpread::Host() const { return parent_ ? parent_.data() : parentWidget(); }

QColor CZqCtrlSpread::Background() const {
    return util::GetSystemColor(editAllowed_ ? util::SystemColor::Window : util::SystemColor::ButtonFace);
}

// ---------------------------------------------------------------------------
// Creation.

bool CZqCtrlSpread::CreateFromDefinition(QWidget* parent, const CSKControl* item, int originX, int originY) {
    // The origin is added as it is, while the item's own position and size pass through DefX and
    // DefY first. The result tells only whether the control was set up: LoadSpreadData returns
    // nothing, so a sheet whose definition is not found still gives true.
    if (!item || !parent) return false;
    setParent(parent);
    parent_ = parent;
    const QRect r(originX + screens::DefX(item->m_x), originY + screens::DefY(item->m_y), screens::DefX(item->m_width),
                  screens::DefY(item->m_height));
    setGeometry(r);
    left_ = r.left();
    top_ = r.top();
    width_ = r.width();
    // The requested height is kept apart from the current one. Each fill fits whole rows into
    // askedHeight_ again; starting from the already fitted height_ could make the control shrink
    // with repeated fills.
    askedHeight_ = height_ = r.height();
    if (zoneListing_) setFrameShape(QFrame::NoFrame);
    else setFocusPolicy(Qt::StrongFocus);
    id_ = item->m_controlID;
    setProperty("zqControlId", id_);
    comboId_ = item->m_firstValue;
    spreadKey_ = item->m_keyword;
    fontCode_ = item->m_fontFlags;
    rowHeight_ = screens::DefY(item->m_decimals);
    helpTopic1_ = ownHelp1_ = item->m_itemHelpID;
    helpTopic2_ = ownHelp2_ = item->m_topicHelpID;
    autoDelete_ = true;
    LoadSpreadData(parent, -1);
    return true;
}

bool CZqCtrlSpread::Create(const QRect& rect, QWidget* parent, int id, int comboId, int spreadKey, int fontCode,
                           int rowHeight, int helpTopic, int secondHelpTopic, bool autoDelete,
                           bool inDefinitionUnits) {
    if (!parent) return false;
    setParent(parent);
    parent_ = parent;
    QRect r = rect;
    // The rectangle and the row height must be converted together, because the fill divides one by
    // the other to find how many rows fit.
    if (inDefinitionUnits) {
        r = QRect(screens::DefX(rect.left()), screens::DefY(rect.top()), screens::DefX(rect.width()),
                  screens::DefY(rect.height()));
        rowHeight = screens::DefY(rowHeight);
    }
    setGeometry(r);
    setFocusPolicy(Qt::StrongFocus);
    left_ = r.left();
    top_ = r.top();
    width_ = r.width();
    askedHeight_ = height_ = r.height();
    id_ = id;
    setProperty("zqControlId", id_);
    comboId_ = comboId;
    spreadKey_ = spreadKey;
    fontCode_ = fontCode;
    rowHeight_ = rowHeight;
    // A help topic of 0 falls back to the control's id. The own topics are stored as well, since
    // SetCurrentColumn overwrites the current ones with a column's topics and needs these to
    // return to.
    helpTopic1_ = ownHelp1_ = helpTopic != 0 ? helpTopic : id;
    helpTopic2_ = ownHelp2_ = secondHelpTopic;
    autoDelete_ = autoDelete;
    LoadSpreadData(parent, -1);
    return true;
}

// ---------------------------------------------------------------------------
// Filling.

void CZqCtrlSpread::LoadSpreadData(QWidget* parent, int reference) {
    // While filling is disabled nothing happens, and even the new parent is not taken over.
    // Otherwise the kind of sheet picks the loader: a zone listing comes before the test for the
    // multiple-name id, and what remains is filled from its definition.
    if (!fillEnabled_) return;
    if (parent) parent_ = parent;
    if (zoneListing_) LoadZoneListing(Host(), reference);
    else if (id_ == kMultipleNameControlId) LoadMultipleNames(Host(), id_);
    else LoadFromDefinition(Host(), reference);
}

std::pair<int, int> CZqCtrlSpread::CellOf(int c, int r) const {
    return transposed_ ? std::make_pair(r, c) : std::make_pair(c, r);
}

// Rebuilds the whole sheet for the chosen configuration. A missing combo box or definition returns
// false before the grid is emptied, so the old contents stay visible. A reference of -1 selects
// the active component at the end.
bool CZqCtrlSpread::LoadFromDefinition(QWidget* parent, int reference) {
    if (parent && parent->property("zqMainSpreadView").toBool()) screens::g_bRefreshMainSpread = 0;
    int config = 0;
    if (comboId_ != 0) {
        QComboBox* combo = nullptr;
        if (parent)
            for (QComboBox* c : parent->findChildren<QComboBox*>())
                if (c->property("zqControlId").toInt() == comboId_) {
                    combo = c;
                    break;
                }
        if (!combo) return false;
        // The combo's item data count from 1 and configurations from 0, so data 3 gives
        // configuration 2. An empty selection converts to 0 and is raised from -1 to configuration
        // 0.
        config = std::max(0, combo->currentData().toInt() - 1);
    }
    configIndex_ = config;
    // The same definition and configuration mean a refill, which keeps the cursor, the scroll
    // position and the sort. With another layout these would point at unrelated columns. Both must
    // be read now, before the grid is cleared.
    const bool sameLayout = configIndex_ == lastConfigIndex_ && spreadKey_ == lastSpreadKey_;
    int activeCol = 0, activeRow = 0, topCol = 1, topRow = 1;
    if (sameLayout) {
        GetActiveCell(activeCol, activeRow);
        // The kit reports the top-left cell exactly, so it is restored as read.
        GetTopLeftCell(topCol, topRow);
    }
    CSKZqSpread* s = nullptr;
    CSKZqSpreadConfig* g = nullptr;
    if (spreadKey_ <= 0 || !Formvane_GetSpread(&s, spreadKey_) || !s) return false;
    if (!Formvane_GetSpreadConfig(&g, spreadKey_, configIndex_) || !g) return false;
    spread_ = s;
    config_ = g;
    ++fillCount_;
    // The failing returns all lie above this point, so the wait cursor set here is matched by the
    // restore at the end. A new early return below it would leave the cursor waiting.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // 1-2: the layout and the components.
    transposed_ = g->m_mode == 1;
    comboLists_.clear();
    itemValues_.clear();
    readOnly_.clear();
    rulesetColumns_.clear();
    const int command = g->m_command;
    // refs_ gives each component its position, which the hidden cells and the combo lists rely on.
    // List mode 1 takes the created list in its order; otherwise it holds the active component
    // alone, or nothing when there is none, and the sheet then has no data lines.
    refs_.clear();
    const int active = GetActiveVetraReference(command);
    if (s->m_listMode == 1) {
        // Type values start at 1: a type value of 0 lists every component.
        const int n = Extora_CreateVetraReferenceList(command, g->m_typeFilter > 0 ? g->m_typeFilter : -1);
        for (int i = 0; i < n; ++i) refs_.push_back(Cindrel_GetReferenceInList(i));
    } else if (active > 0) {
        refs_.push_back(active);
    }
    firstReference_ = refs_.empty() ? 0 : refs_.front();
    const int n = static_cast<int>(refs_.size());
    const int cols = g->m_cols.GetSize();
    dataColumns_ = cols;

    // 3: redraw off while filling.
    SetBool(8, false);
    for (int b : {22, 19, 5, 26, 25}) SetBool(b, true);
    clear();
    SetMaxCols(0);
    SetMaxRows(0);

    // 5: headers.
    ShowRow(0, true);
    ShowCol(0, true);
    if (!transposed_) {
        ShowCol(0, g->m_headerType > 0);
        SetFrozen(g->m_frozen, 0);
    } else {
        ShowRow(0, g->m_headerType > 0);
        SetFrozen(0, g->m_frozen);
    }
    // 6: font and heights.
    if (const QFont* f = util::GetSharedFont(fontCode_)) SetCellFont(*f);
    const int textHeight = screens::DefY(16);
    int headerRowHeight = 0;
    if (g->m_headerRowHeight > 0) {
        const int h = g->m_headerRowHeight;
        // A quarter of the height stays fixed and three quarters follow the scaled text height.
        // With h = 40 and a text height of 20 this is 10 + 30 * 20 / 16 = 10 + 37 = 47 pixels.
        // Multiplying before dividing keeps the precision.
        headerRowHeight = static_cast<int>(std::trunc(h * 0.25)) + static_cast<int>(std::trunc(h * 0.75)) * textHeight / 16;
        SetRowHeightPixels(0, headerRowHeight);
    }
    if (rowHeight_ > 0) SetRowHeightPixels(kAll, rowHeight_);

    // 9: column cell types (also the rows per component).
    rowsPerComponent_ = 1;
    // The kit needs its size before cell types can be assigned to lines.
    const int hiddenFirst = cols + 1;
    for (int c = 1; c <= cols; ++c) {
        const CSKZqSpreadCol* col = g->m_cols.GetAt(c - 1);
        // A column that reads through a second command is judged by that command's array index. An
        // index of -1 means the whole array is listed, one element to a line; any other value
        // picks a single element and needs no extra lines.
        const bool wholeArray = col->m_command2 > 0 ? col->m_arrayIndex2 == -1 : col->m_arrayIndex == -1;
        if (col->m_numValues > rowsPerComponent_ && !TextType(col->m_keywordType) && wholeArray) {
            rowsPerComponent_ = col->m_numValues;
        } else if (col->m_keywordType > 10 && !transposed_) {
            // For these types the length can differ between components, so each one is asked and
            // the largest answer wins. All components then get the same number of lines, and
            // shorter arrays leave lines over.
            for (int p = 0; p < n; ++p)
                rowsPerComponent_ = std::max(rowsPerComponent_,
                                             Extora_ArrayOrListMaxOrNumDefined(command, col->m_keyword, 0, 0, 0,
                                                                               refs_[static_cast<std::size_t>(p)], 0));
        }
    }
    // For this command two lines at most are kept for a component, whatever its columns ask for.
    if (command == 40) rowsPerComponent_ = std::min(rowsPerComponent_, 2);
    const int lines = rowsPerComponent_ * n;

    // 10: sizes.
    if (!transposed_) {
        // The two extra lines behind the data columns hold the sort key and the component's
        // position. They are hidden further down, but must exist before WriteHiddenCells writes to
        // them.
        SetMaxCols(cols + 2);
        SetMaxRows(lines);
    } else {
        SetMaxCols(lines);
        SetMaxRows(cols + 2);
    }
    if (g->m_headerType > 0 || transposed_) SetColWidthPixels(0, screens::DefX(g->m_headerColWidth));
    int contentWidth = 0;
    // In a transposed sheet the components run sideways, so the width is that of the first
    // definition column times the most values times the number of components. With 50 pixels, 2
    // values and 3 components it is 300.
    if (transposed_) {
        int most = 1;
        for (int c = 0; c < cols; ++c) {
            const CSKZqSpreadCol* col = g->m_cols.GetAt(c);
            if (col->m_numValues > 1 && col->m_arrayIndex == -1) most = std::max(most, col->m_numValues);
        }
        contentWidth = (cols > 0 ? screens::DefX(g->m_cols.GetAt(0)->m_width) : 0) * most * n;
    } else {
        for (int c = 0; c < cols; ++c) contentWidth += screens::DefX(g->m_cols.GetAt(c)->m_width);
    }
    if (g->m_headerType > 0 || transposed_) contentWidth += screens::DefX(g->m_headerColWidth);
    const bool wide = contentWidth > width();
    SetBool(10, wide);
    for (int b : {11, 15, 32, 33}) SetBool(b, true);

    // 7: height fitting to whole rows.
    if (rowHeight_ > 0 && askedHeight_ > 0) {
        const int bar = wide ? horizontalScrollBar()->sizeHint().height() : 0;
        // Only whole rows are shown. With 200 pixels asked, a header of 30, no scroll bar and rows
        // of 20, 170 / 20 gives 8 rows and a height of 160 + 30 + 1 = 191.
        int visible = (askedHeight_ - bar - headerRowHeight) / rowHeight_;
        if (transposed_) visible = std::min(visible, cols);
        const int newHeight = rowHeight_ * std::max(0, visible) + bar + headerRowHeight + 1;
        if (newHeight != height()) setGeometry(left_, top_, width_ > 0 ? width_ : width(), newHeight);
        height_ = newHeight;
    }

    // 8: colours and borders.
    editAllowed_ = util::IsDetailedEditAllowed(0);
    SetColor(kAll, kAll, Background(), WindowText());
    SetBorderColor(QColor(128, 128, 128));
    SetHeaderColor(Qt::black);

    // The column types come before the cells: FillCell asks for a cell's type to decide how to
    // write the value, and searches the combo records that are made here.
    for (int c = 1; c <= cols; ++c) SetColumnCellType(c, *g->m_cols.GetAt(c - 1));

    // 11: header texts from a header definition.
    if (g->m_headerType > 1) {
        CSKZqSpreadHeader* h = nullptr;
        if (Formvane_GetSpreadHeader(&h, g->m_headerType) && h) {
            const int texts = static_cast<int>(h->m_texts.size());
            if (transposed_) {
                // Transposed, the texts run once along the lines. Otherwise they are repeated for
                // every component, one text to each of its lines. Texts beyond the available lines
                // are ignored.
                for (int i = 0; i < std::min(lines, texts); ++i)
                    SetHeaderText(i + 1, 0, h->m_texts[static_cast<std::size_t>(i)]);
            } else {
                for (int p = 0; p < n; ++p)
                    for (int e = 0; e < std::min(rowsPerComponent_, texts); ++e)
                        SetHeaderText(0, p * rowsPerComponent_ + e + 1, h->m_texts[static_cast<std::size_t>(e)]);
            }
        }
    }

    // 12: the columns and their cells.
    for (int c = 1; c <= cols; ++c) {
        const CSKZqSpreadCol& col = *g->m_cols.GetAt(c - 1);
        std::string header = col.m_header;
        if (col.m_showUnits && col.m_unitsCode > 0) {
            std::string units;
            Extora_SetUnitsString(col.m_unitsCode, &units, -1);
            if (!units.empty()) header += " (" + units + ")";
        }
        if (!transposed_) {
            SetHeaderText(c, 0, header);
            SetColWidthPixels(c, screens::DefX(col.m_width));
        } else {
            SetHeaderText(0, c, header);
        }
        for (int p = 0; p < n; ++p) {
            for (int e = 0; e < rowsPerComponent_; ++e) FillCell(c, col, p, e);
            // One pass over the components is enough for the hidden cells, so they are written
            // with the first column. A definition without columns never gets here and is handled
            // after the loop.
            if (c == 1) WriteHiddenCells(p);
        }
        if (!col.m_editable) {
            if (!transposed_) Lock(c, kAll, true);
            else Lock(kAll, c, true);
        }
    }
    // A kit column is one line of a component here, not a definition column, so all of them share
    // the first definition column's width.
    if (transposed_ && cols > 0)
        for (int k = 1; k <= lines; ++k) SetColWidthPixels(k, screens::DefX(g->m_cols.GetAt(0)->m_width));
    if (cols == 0)
        for (int p = 0; p < n; ++p) WriteHiddenCells(p);

    // 13: the hidden columns (rows): the sort key a float of 10 digits and 4
    // decimals, the reference an integer.
    {
        CellType key;
        key.kind = kCellFloat;
        key.intDigits = 10;
        key.decimals = 4;
        key.minimum = -99999999.0;
        key.maximum = 999999999.0;
        CellType ref;
        ref.kind = kCellInteger;
        ref.minimum = 0;
        ref.maximum = 9999999;
        if (!transposed_) {
            SetCellType(hiddenFirst, kAll, key);
            SetCellType(hiddenFirst + 1, kAll, ref);
        } else {
            SetCellType(kAll, hiddenFirst, key);
            SetCellType(kAll, hiddenFirst + 1, ref);
        }
    }
    if (!transposed_) {
        SetHeaderText(hiddenFirst, 0, "SortKey");
        SetHeaderText(hiddenFirst + 1, 0, "REFERENCE");
        ShowCol(hiddenFirst, false);
        ShowCol(hiddenFirst + 1, false);
    } else {
        SetHeaderText(0, hiddenFirst, "SortKey");
        SetHeaderText(0, hiddenFirst + 1, "REFERENCE");
        ShowRow(hiddenFirst, false);
        ShowRow(hiddenFirst + 1, false);
    }

    // 14: text tips and restoring.
    SetTextTip(1, 500, QApplication::font("QToolTip"), QApplication::palette().color(QPalette::ToolTipBase),
               QApplication::palette().color(QPalette::ToolTipText));
    SetBool(8, true);
    bool restored = false;
    // The active cell first: making a cell active scrolls it into view.
    if (sameLayout && activeCol > 0 && activeRow > 0) SetActiveCell(activeCol, activeRow);
    if (sameLayout && (topCol > 1 || topRow > 1)) {
        // A wide sheet restores both the row and the column of its scroll position; one that fits
        // its width needs only the row.
        ShowCell(topCol, topRow, wide ? 8 : 7);
        restored = true;
    }

    // 15: sort orders, the current cell, the selection.
    if (!sameLayout) {
        // A new layout forgets its sorting: each order starts at 1 and an index of -1 means that
        // nothing has been sorted, so the refill below leaves the lines in list order.
        sortOrders_.assign(static_cast<std::size_t>((transposed_ ? GetMaxRows() : GetMaxCols()) + 2), 1);
        sortIndex_ = -1;
    }
    lastConfigIndex_ = configIndex_;
    lastSpreadKey_ = spreadKey_;
    show();
    int ac = 0, ar = 0;
    // The kit's active cell starts on the first cell, as a new sheet has one.
    if (!GetActiveCell(ac, ar) && GetMaxCols() > 0 && GetMaxRows() > 0) SetActiveCell(1, 1);
    if (GetActiveCell(ac, ar)) {
        // ResolveCurrentCell reads the column that SetCurrentColumn finds, so the order of these
        // two calls matters.
        SetCurrentColumn(ac, ar);
        ResolveCurrentCell(ac, ar);
    }
    if (sortIndex_ >= 0 && s->m_listMode == 1) {
        SortRecord r;
        r.transposed = transposed_;
        r.key = sortIndex_;
        // The order of the last sort: the stored one is the next click's.
        r.order = sortOrders_[static_cast<std::size_t>(sortIndex_)] == 1 ? 2 : 1;
        r.count = transposed_ ? GetMaxRows() : GetMaxCols();
        SortByKey(r);
    }
    // Selecting a line moves the active cell and could scroll the view, so it is left out when an
    // earlier scroll position has just been put back.
    if (!restored) SelectReference(reference == -1 ? active : reference, false);
    QApplication::restoreOverrideCursor();
    return true;
}

// The number stored under REFERENCE is the component's position in refs_, counted from 0, and not
// the reference itself. ReferenceOfLine translates it back, so refs_ must keep its order as long
// as these cells are in use.
void CZqCtrlSpread::WriteHiddenCells(int p) {
    // Every line of the component carries both, so that commit, copy and
    // sort find the component in whichever line they work on.
    const int hidden = dataColumns_ + 1;
    for (int e = 0; e < rowsPerComponent_; ++e) {
        const int line = p * rowsPerComponent_ + e + 1;
        const auto sk = CellOf(hidden, line);
        const auto rf = CellOf(hidden + 1, line);
        SetText(sk.first, sk.second, "0.0000");
        SetText(rf.first, rf.second, std::to_string(p));
    }
}

// True for columns whose choices can depend on the component of the row, so that one list for the
// whole column would not do. SetColumnCellType then leaves the column's type unset and FillCell
// builds a list for each cell; both must get the same answer.
bool CZqCtrlSpread::UsesPerCellList(const CSKZqSpreadCol& col) const {
    if (!config_) return false;
    const int space = KLOOMGetVetraKeywordIndex("SPACE", kZoneCommand, 1);
    if (config_->m_command == kZoneCommand && col.m_keyword == space && space > 0) return true;
    if (col.m_keywordType == 10) return true;
    const bool ruleset = std::find(rulesetColumns_.begin(), rulesetColumns_.end(), col.m_keyword) != rulesetColumns_.end();
    return ruleset && spread_ && spread_->m_listMode == 1;
}

void CZqCtrlSpread::SetColumnCellType(int c, const CSKZqSpreadCol& col) {
    const int command = config_->m_command;
    if (!transposed_) ShowCol(c, true);
    else ShowRow(c, true);
    const int kw = col.m_keyword;
    CellType t;
    // A cell type named in the definition wins over the data type. Without one, the name and
    // parameter keywords are tested before the numeric and symbol types, since they get plain edit
    // cells whatever their type is.
    if (col.m_cellType == "BUTTON") {
        t.kind = kCellButton;
    } else if (col.m_cellType == "CHECK_BOX") {
        t.kind = kCellCheckBox;
        t.style = 0x20000;
    } else if (!col.m_cellType.empty()) {
        // A word the kit has no cell type for: edit cells that show the value
        // as text. The diagram store's own words are expected; any other is
        // logged.
        if (col.m_cellType != "TEXT" && col.m_cellType != "COMBO" && col.m_cellType != "NUMBER")
            qWarning("spreadsheet %d column %d: cell type '%s' unknown; edit cells used", spreadKey_, c,
                     col.m_cellType.c_str());
        t.kind = kCellEdit;
        t.style = 128;
        t.length = TextType(col.m_keywordType)                           ? col.m_numValues
                   : util::IsNumericDataType(col.m_keywordType, true) ? kNumberTextLength
                                                                       : col.m_length;
    } else {
        const bool numeric = util::IsNumericDataType(col.m_keywordType, true);
        const bool symbol = util::IsSymbolDataType(col.m_keywordType, true);
        if (kw == KLOOM_KEY_NAME || kw == KLOOM_KEY_PARAM_VALUE || kw == KLOOM_KEY_PARAM_TYPE) {
            t.kind = kCellEdit;
            t.style = 128;
            t.length = col.m_length;
        } else if (numeric) {
            // With numbers kept as text the cell is an edit cell, and FillCell must format the
            // value itself. Otherwise it is a float cell whose decimals come from the column's
            // length.
            if (shell::g_bSpreadNumsAsText) {
                t.kind = kCellEdit;
                t.style = 0x400080;
                t.length = kNumberTextLength;
            } else {
                t.kind = kCellFloat;
                t.style = 0x2002;
                t.intDigits = 11;
                t.decimals = col.m_length;
                t.minimum = -99999999.9;
                t.maximum = 999999999.9;
            }
        } else if (symbol && col.m_editable) {
            if (UsesPerCellList(col)) return;  // lists are built per cell during the fill
            t.kind = kCellComboBox;
            t.items = BuildComboList(c, -1, col, -1);
        } else {
            t.kind = kCellEdit;
            t.style = 128;
            t.length = TextType(col.m_keywordType) ? col.m_numValues : col.m_length;
        }
    }
    (void)command;
    if (!transposed_) SetCellType(c, kAll, t);
    else SetCellType(kAll, c, t);
}

// Works on column_, so BuildComboList points that at its own column for the duration of the call.
// The library entry is offered only where a new item can be created, and the command is returned
// even when creation is not possible.
void CZqCtrlSpread::GetComboSpecialEntries(bool& none, bool& create, bool& fromLibrary, int& command) const {
    none = create = fromLibrary = false;
    command = 0;
    if (!config_ || !column_) return;
    const int cmd = config_->m_command;
    const int kw = column_->m_keyword;
    none = !(Extora_DefaultEqualsRequired(cmd, kw, 0, -1, 0, 1) || kw == KLOOM_KEY_PARENT);
    command = VetraExpGetCommandFromSymbolType(column_->m_symbolType);
    create = command > 0 && VetraExpCanCreateAnother(command) > 0;
    fromLibrary = create && VetraLib_GetNumLibCategories(command) > 0;
}

// All lists share itemValues_, and each record marks its own stretch of it. With 12 values stored
// and 5 items added, first is 12 and last is 16. A line of -1 makes the record valid for the whole
// column; otherwise it belongs to one line, counted from 0.
std::string CZqCtrlSpread::BuildComboList(int c, int line, const CSKZqSpreadCol& col, int reference) {
    const CSKZqSpreadCol* saved = column_;
    column_ = &col;
    bool none = false, create = false, library = false;
    int createCommand = 0;
    GetComboSpecialEntries(none, create, library, createCommand);
    column_ = saved;
    const int command = config_->m_command;
    ComboListRecord rec;
    rec.column = c - 1;
    rec.row = line;
    rec.first = static_cast<int>(itemValues_.size());
    rec.command = createCommand;
    std::vector<std::pair<std::string, int>> items;
    // The special entries go in front of the symbols, the empty choice first of all. FillCell
    // depends on this when it selects index 0 for a cell without a value.
    if (none) items.emplace_back(UI(15, 1), kComboNone);
    if (create) items.emplace_back(UI(15, 2), kComboCreate);
    if (library) items.emplace_back(UI(15, 3), kComboFromLibrary);
    CVetraSymTypeArray local;
    const CVetraSymTypeArray* list = nullptr;
    if (col.m_symbolType >= 100) {
        CVetraSymTypeArray* table = nullptr;
        if (Extora_GetSymbolTypeArray(&table, col.m_symbolType)) list = table;
    } else if (col.m_symbolType > 0) {
        const int space = KLOOMGetVetraKeywordIndex("SPACE", kZoneCommand, 1);
        const bool zoneSpace = command == kZoneCommand && col.m_keyword == space && space > 0;
        if (line < 0) VetraLoadSymbolList(&local, col.m_symbolType, 1, col.m_keyword, command, -1, 0, 0, 1, 0);
        else VetraLoadSymbolList(&local, col.m_symbolType, 1, col.m_keyword, command, reference, 0, 0, 1, zoneSpace);
        list = &local;
    }
    if (list)
        for (int i = 0; i < list->GetSize(); ++i) {
            const CVetraSymbol& s = (*list)[i];
            // Symbols whose text starts with an asterisk are not offered as choices.
            if (!s.m_text.empty() && s.m_text[0] == '*') continue;
            int value = s.m_value;
            if (col.m_symbolType >= 100) {
                const int index = VetraExpSymbolValueAndTypeToIndex(s.m_value, col.m_symbolType);
                // The index replaces the symbol's value when the lookup gives a positive one;
                // otherwise the value itself is kept. FillCell later compares the retrieved word
                // with what is stored here.
                if (index > 0) value = index;
            }
            items.emplace_back(s.m_text, value);
        }
    // The item text is one buffer of at most 65,500 characters, each item
    // counted with its separator.
    std::string text;
    long needed = 0, running = 0;
    bool dropped = false;
    for (const auto& it : items) {
        const long add = static_cast<long>(it.first.size()) + 1;
        needed += add;
        // An item that does not fit is skipped, but a shorter one after it may still go in. The
        // value is stored only with its text, so the item index and the offset from rec.first stay
        // the same. The total needed goes on counting skipped items for the message.
        if (running + add >= kComboTextLimit) {
            dropped = true;
            continue;
        }
        // Testing the running count as well keeps the separator after a first item with an empty
        // text; without it the later items would move up by one index.
        if (!text.empty() || running > 0) text += '\t';
        text += it.first;
        running += add;
        itemValues_.push_back(it.second);
    }
    if (dropped && !g_longListMessageShown) {
        g_longListMessageShown = true;
        std::string limit, need;
        Extora_FloatToString(&limit, static_cast<float>(kComboTextLimit), 0, 1);
        Extora_FloatToString(&need, static_cast<float>(needed), 0, 1);
        char buffer[1024];
        std::snprintf(buffer, sizeof buffer, UI(15, 28).c_str(), limit.c_str(), need.c_str());
        platform::MessageBox(buffer, UI(15, 29), platform::MB_OK | platform::MB_ICONERROR);
    }
    // An empty list ends one before it starts, so loops from first to last do nothing.
    rec.last = static_cast<int>(itemValues_.size()) - 1;
    comboLists_.push_back(rec);
    // This word is shown without a matching entry in itemValues_, so a search through the record
    // finds no value for it.
    if (running == 0 && line < 0) return "Undefined";
    return text;
}

// Returns the first record that covers the cell, either one for its whole column or one for its
// own line. Records count both from 0 and the kit from 1, hence the subtractions. Null means that
// the cell has no list.
const ComboListRecord* CZqCtrlSpread::ComboRecordFor(int col, int row) const {
    const int c = DataColumnOf(col, row) - 1;
    const int line = LineOf(col, row) - 1;
    for (const ComboListRecord& r : comboLists_)
        if (r.column == c && (r.row == -1 || r.row == line)) return &r;
    return nullptr;
}

// Decides first whether the cell has an element at all, then retrieves the value and writes it in
// the form its type needs, and last sets colour and editability. The early returns skip those last
// steps, so each branch that returns must do what it needs of them itself.
void CZqCtrlSpread::FillCell(int c, const CSKZqSpreadCol& col, int p, int e) {
    const int command = config_->m_command;
    const int line = p * rowsPerComponent_ + e + 1;
    const auto cell = CellOf(c, line);
    const int kc = cell.first, kr = cell.second;
    const int kw = col.m_keyword;
    const int ref = refs_[static_cast<std::size_t>(p)];
    // 1: the element.
    int element = e;
    if (col.m_arrayIndex != -1) {
        // A column with a fixed array index has one value for each component. It stands on the
        // component's first line and the others stay empty.
        if (e > 0) {
            ClearCell(kc, kr);
            return;
        }
        element = col.m_arrayIndex;
    }
    const QColor back = Background();
    // Per-cell combo lists follow the row's component.
    const bool perCell = util::IsSymbolDataType(col.m_keywordType, true) && col.m_editable && col.m_cellType.empty() &&
                         UsesPerCellList(col);
    if (perCell) {
        CellType t;
        t.kind = kCellComboBox;
        // The record is stored with the line counted from 0, because ComboRecordFor subtracts 1
        // from the kit's line before comparing.
        t.items = BuildComboList(c, line - 1, col, ref);
        SetCellType(kc, kr, t);
    }
    // 3: a pseudo command or keyword.
    if (command == 10000 || kw == 10000) {
        // A pseudo entry has no data behind it, so the cell gets dashes and nothing is retrieved.
        SetText(kc, kr, "---");
        SetColor(kc, kr, back, StatusColour(false, ColourStatus(0, command, kw)));
        return;
    }
    // 4: cells without a value of their own.
    if ((kw == KLOOM_KEY_NAME && element > 0) ||
        (command != kParameterCommand && !TextType(col.m_keywordType) && col.m_keywordType < 11 &&
         col.m_command2 <= 0 && col.m_numValues < element + 1)) {
        // Lines past the end of a short array stay empty: with 3 values, element 3 on the fourth
        // line gives 3 < 4 and is cleared. A name likewise appears only on the component's first
        // line.
        ClearCell(kc, kr);
        return;
    }
    if (TextType(col.m_keywordType) && element > 0) {
        ClearCell(kc, kr);
        return;
    }
    // 5: the value.
    char buffer[kLineBufferBytes];
    // The buffer receives a text, an integer or a float depending on the keyword. Zeroing it first
    // keeps leftover stack bytes out of the cell when the call writes little or nothing.
    std::memset(buffer, 0, sizeof buffer);
    const int status = VetraRetrieveData(command, kw, buffer, ref, element, 0, col.m_command2, col.m_keyword2,
                                         col.m_command2 > 0 ? col.m_arrayIndex2 : 0, 0, 2);
    // The reserved markers are looked for only in a retrieved value that is not a text or a name,
    // since the characters of a text could be mistaken for one.
    const int reserved = status >= 1 && !TextType(col.m_keywordType) && kw != KLOOM_KEY_NAME ? IsVetraReservedValue(buffer) : 0;
    const CellType& type = GetCellType(kc, kr);
    const bool combo = type.kind == kCellComboBox;
    const bool typed = !col.m_cellType.empty();
    std::int32_t word = 0;
    float real = 0;
    // The first four bytes are copied out both as an integer and as a float; the branches below
    // use the one that fits the column's type. Copying avoids reading a char buffer through a
    // pointer of another type.
    std::memcpy(&word, buffer, 4);
    std::memcpy(&real, buffer, 4);
    auto put = [&](const std::string& text) {
        if (typed) SetValue(kc, kr, text);
        else SetText(kc, kr, text);
    };
    const QColor text = StatusColour(false, ColourStatus(status, command, kw));
    bool readOnly = false;
    if (reserved == 2) {
        // The not-in-use marker.
        readOnly = true;
        // The marker is not one of the list's items, so the combo cell becomes a plain edit cell
        // that can show it.
        if (combo) {
            CellType edit;
            edit.kind = kCellEdit;
            edit.length = 20;
            SetCellType(kc, kr, edit);
        }
        if (shell::g_bSpreadNumsAsText || combo) SetText(kc, kr, UI(15, 4));
        else ClearCell(kc, kr);
        SetColor(kc, kr, util::GetSystemColor(util::SystemColor::ButtonFace), StatusColour(true, 0));
        readOnly_.insert({kc, kr});
        return;
    }
    if (status < 1 || reserved != 0) {
        const ComboListRecord* rec = combo ? ComboRecordFor(kc, kr) : nullptr;
        // Where the list starts with the empty choice, a cell without a value selects it by index
        // 0. A symbol cell without such a list shows the same words as text if its type belongs to
        // a command, and any other cell is emptied.
        if (rec && rec->last >= rec->first && itemValues_[static_cast<std::size_t>(rec->first)] == kComboNone) {
            SetValue(kc, kr, "0");
        } else if (util::IsSymbolDataType(col.m_keywordType, true) &&
                   VetraExpGetCommandFromSymbolType(col.m_symbolType) > 0) {
            SetText(kc, kr, UI(15, 1));
        } else {
            ClearCell(kc, kr);
        }
    } else if (command == kParameterCommand && kw == KLOOM_KEY_PARAM_TYPE) {
        // The parameter type is stored as a number and shown as a word: 0 and 1 have texts of
        // their own, and all other values share the third.
        put(UI(15, word == 0 ? 5 : (word == 1 ? 6 : 7)));
    } else if (command == kParameterCommand && kw == KLOOM_KEY_PARAM_VALUE && col.m_keywordType == 5) {
        char t[64];
        std::snprintf(t, sizeof t, "%.4f", static_cast<double>(real));
        put(t);
    } else if (util::IsNumericDataType(col.m_keywordType, true) && kw != KLOOM_KEY_NAME) {
        if (col.m_cellType == "CHECK_BOX") {
            put(real != 0.0f ? "1" : "0");
        } else if (typed || shell::g_bSpreadNumsAsText) {
            std::string t;
            Extora_FloatToString(&t, real, col.m_length, 1);
            put(t);
        } else {
            SetFloat(kc, kr, real);
        }
    } else if (util::IsSymbolDataType(col.m_keywordType, true) && kw != KLOOM_KEY_NAME) {
        if (combo) {
            const ComboListRecord* rec = ComboRecordFor(kc, kr);
            // A combo cell takes the item's index, not its stored value. If the record starts at
            // 12 and the value is found at 14, the cell gets 2. A value missing from the list
            // empties the cell rather than showing a wrong choice.
            int found = -1;
            if (rec)
                for (int i = rec->first; i <= rec->last; ++i)
                    if (itemValues_[static_cast<std::size_t>(i)] == word) {
                        found = i - rec->first;
                        break;
                    }
            if (found >= 0) SetValue(kc, kr, std::to_string(found));
            else ClearCell(kc, kr);
        } else {
            std::string name;
            char symbol[256] = {0};
            // Types up to 99 are looked up by symbol index first. If that gives no name, or the
            // type is higher, the name comes from the symbol string instead.
            if (col.m_symbolType <= 99 && VetraExpSymbolIndexToName(word, symbol) > 0) name = symbol;
            else Extora_GetSymbolString(word, col.m_symbolType, &name);
            put(name);
        }
    } else {
        // Forces an end within the buffer, so a text that fills it completely cannot be read
        // beyond it.
        buffer[sizeof buffer - 1] = 0;
        put(buffer);
    }
    SetColor(kc, kr, back, text);
    // A value that is not the user's own symbol still shows normally, but its cell goes on the
    // read-only list that IsCellEditable consults.
    if (!Extora_IsVetraUserSymbol(command, ref, 0, col.m_command2, kw, element)) readOnly = true;
    if (readOnly) readOnly_.insert({kc, kr});
}

bool CZqCtrlSpread::ReadOnlyListed(int col, int row) const { return readOnly_.count({col, row}) != 0; }

bool CZqCtrlSpread::IsCellEditable(int col, int row) const {
    // While evaluation is deferred, the read-only list built by the last fill is not applied and
    // every cell counts as editable.
    if (deferred_) return true;
    return !ReadOnlyListed(col, row);
}

// ---------------------------------------------------------------------------
// The current cell.

int CZqCtrlSpread::PositionOfLine(int line) const {
    // The position is read from the hidden cell instead of being worked out from the line number,
    // so it still fits after a sort has moved the lines. Sheets that do not list several
    // components give -1, as does a line without a readable number.
    if (!spread_ || spread_->m_listMode != 1 || rowsPerComponent_ < 1) return -1;
    const int hidden = dataColumns_ + 2;
    const auto cell = CellOf(hidden, line);
    long v = -1;
    if (!GetInteger(cell.first, cell.second, v)) return -1;
    return static_cast<int>(v);
}

// A sheet for a single component gives that component for any line. In a list the hidden position
// is looked up in refs_, and one outside its range gives -1 instead of reading past the end.
int CZqCtrlSpread::ReferenceOfLine(int line) const {
    if (spread_ && spread_->m_listMode != 1) return refs_.empty() ? -1 : refs_.front();
    const int p = PositionOfLine(line);
    if (p < 0 || p >= static_cast<int>(refs_.size())) return -1;
    return refs_[static_cast<std::size_t>(p)];
}

void CZqCtrlSpread::SetCurrentColumn(int col, int row) {
    // Cleared first, so a failed lookup below leaves no column rather than the previous one.
    // ResolveCurrentCell and EndDeferredPeriod test for that.
    column_ = nullptr;
    if (spreadKey_ <= 0) {
        spread_ = nullptr;
        config_ = nullptr;
        helpTopic1_ = ownHelp1_;
        helpTopic2_ = ownHelp2_;
        return;
    }
    CSKZqSpread* s = nullptr;
    CSKZqSpreadConfig* g = nullptr;
    if (!Formvane_GetSpread(&s, spreadKey_) || !Formvane_GetSpreadConfig(&g, spreadKey_, configIndex_) || !g) return;
    spread_ = s;
    config_ = g;
    // Definition columns count from 0 and lie along the kit's rows in a transposed sheet. The
    // hidden lines fall outside the range, so they have no column and use the control's own help
    // topics.
    const int c = (transposed_ ? row : col) - 1;
    if (c >= 0 && c < g->m_cols.GetSize()) {
        column_ = g->m_cols.GetAt(c);
        helpTopic1_ = column_->m_helpTopic1 ? column_->m_helpTopic1 : ownHelp1_;
        helpTopic2_ = column_->m_helpTopic2 ? column_->m_helpTopic2 : ownHelp2_;
    } else {
        helpTopic1_ = ownHelp1_;
        helpTopic2_ = ownHelp2_;
    }
}

void CZqCtrlSpread::ResolveCurrentCell(int col, int row) {
    // The record is emptied before anything else, so a cell without a column leaves no details of
    // the previous cell behind.
    current_ = CurrentCell{};
    if (!config_ || !column_) return;
    current_.command = config_->m_command;
    current_.keyword = column_->m_keyword;
    current_.symbolType = column_->m_symbolType;
    current_.listMode = spread_ ? spread_->m_listMode : 0;
    const int line = LineOf(col, row);
    current_.position = current_.listMode == 1 && rowsPerComponent_ > 0 ? PositionOfLine(line) : -1;
    const int rem = rowsPerComponent_ > 0 ? (line - 1) % rowsPerComponent_ : 0;
    if (column_->m_arrayIndex == -1) current_.element = rem;
    else current_.element = rem == 0 ? column_->m_arrayIndex : -1;
    if (current_.element >= 0) {
        const int ref = ReferenceOfLine(line);
        current_.status = CindrelGetVetraDataType(current_.command, current_.keyword, current_.element,
                                                  ref > 0 ? ref : GetActiveVetraReference(current_.command), 0);
    }
    current_.text = column_->m_text;
    current_.length = column_->m_length;
    current_.numValues = column_->m_numValues;
}

// ---------------------------------------------------------------------------
// Notifications and deferred evaluation.

long CZqCtrlSpread::OnEditModeOff(int col, int row, bool changed) {
    // An edit that changed nothing is not committed, and a zone listing never commits from here.
    // Otherwise the control's id decides between the name commit and the normal one.
    if (!changed || zoneListing_) return 1;
    if (id_ == kMultipleNameControlId) CommitNameCell(col, row);
    else CommitCell(col, row, -1);
    return 1;
}

void CZqCtrlSpread::focusInEvent(QFocusEvent* e) {
    TSpread::focusInEvent(e);
    if (destroying_) return;
    int c = 0, r = 0;
    if (!GetActiveCell(c, r)) c = r = 1;
    SetCurrentColumn(c, r);
    // Key types 3 and 4 collect changes and evaluate them together once the focus leaves. The
    // change record is reset before evaluation is switched off, so the period starts empty. The
    // test of deferred_ keeps a repeated focus event from discarding changes already collected.
    if (spread_ && (spread_->m_keyType == 3 || spread_->m_keyType == 4) && !deferred_) {
        VetraExpResetModStruct();
        util::g_bImmediateEvaluation = 0;
        deferred_ = true;
    }
}

long CZqCtrlSpread::OnLeaveCell(int col, int row, int newCol, int newRow) {
    // A target of 0 or less means the focus is leaving the control, which ends the deferred
    // period. Moving between cells keeps it open and only changes the current column. Both answers
    // are 0, so the move is never refused.
    if (newCol <= 0 || newRow <= 0) {
        if (deferred_) EndDeferredPeriod();
        return 0;
    }
    SetCurrentColumn(newCol, newRow);
    (void)col;
    (void)row;
    return 0;
}

// Immediate evaluation is switched on again before the evaluation starts. One evaluation of the
// whole command then stands in for those put off, and the host processes the changes before its
// refresh. The geometry flag is passed to that refresh and cleared only afterwards.
void CZqCtrlSpread::EndDeferredPeriod() {
    util::g_bImmediateEvaluation = 1;
    deferred_ = false;
    if (config_ && column_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        VetraExpEvaluateEntireCommand(config_->m_command, GetActiveVetraReference(config_->m_command), 1, 1, 1, 0);
        QApplication::restoreOverrideCursor();
        screens::Services().processVetraMods(Host(), false);
        screens::Services().refreshAfterVetraMods(geometryChanged_, false);
    }
    geometryChanged_ = false;
}

// ---------------------------------------------------------------------------
// Selection.

void CZqCtrlSpread::SelectReference(int reference, bool byClickedReference) {
    // Looks for the first line that belongs to the component and selects that line whole. When
    // called for a clicked reference, the line's position is compared with clickedReference_ and
    // the argument only has to be non-negative. If no line matches, the selection stays as it was.
    if (!config_ || reference < 0 || !fillEnabled_) return;
    const int lines = transposed_ ? GetMaxCols() : GetMaxRows();
    for (int line = 1; line <= lines; ++line) {
        const int p = PositionOfLine(line);
        bool match = false;
        if (byClickedReference) match = p == clickedReference_;
        else if (spread_ && spread_->m_listMode == 1) match = p >= 0 && p < static_cast<int>(refs_.size()) && refs_[static_cast<std::size_t>(p)] == reference;
        else match = !refs_.empty() && refs_.front() == reference;
        if (!match) continue;
        ClearKitSelection();
        if (transposed_) SelectColumnBlock(line);
        else SelectRowBlock(line);
        // Stored so that RestoreSelection can bring the same blocks back later.
        SaveSelection();
        return;
    }
}

void CZqCtrlSpread::SelectRowBlock(int row) {
    SetMultiSelBlocks({{1, row, GetMaxCols(), row}});
    int c = 0, r = 0;
    GetActiveCell(c, r);
    // The cursor follows to the selected row but stays in its column; without an active cell it
    // goes to column 1.
    SetActiveCell(std::max(1, c), row);
}
void CZqCtrlSpread::SelectColumnBlock(int col) {
    SetMultiSelBlocks({{col, 1, col, GetMaxRows()}});
    int c = 0, r = 0;
    GetActiveCell(c, r);
    SetActiveCell(col, std::max(1, r));
}
void CZqCtrlSpread::SaveSelection() { savedBlocks_ = GetMultiSelBlocks(); }
void CZqCtrlSpread::RestoreSelection(bool startTimer) {
    SetMultiSelBlocks(savedBlocks_);
    // The delayed repaint comes after the selection has been set, through OnTimer.
    if (startTimer) timer_->start();
}
void CZqCtrlSpread::ClearSelectionBlocks() { savedBlocks_.clear(); }

void CZqCtrlSpread::OnTimer() { viewport()->update(); }

void CZqCtrlSpread::paintEvent(QPaintEvent* e) { TSpread::paintEvent(e); }

// ---------------------------------------------------------------------------
// Tool tips, quick menu, help.

long CZqCtrlSpread::OnTextTipQuery(TextTipRecord& record) {
    FillTextTip(record);
    return 0;
}

void CZqCtrlSpread::FillTextTip(TextTipRecord& record) {
    // Switched off first, so each early return below means that no tip appears.
    record.show = false;
    if (!shell::g_bShowToolTips || !config_) return;
    const int c = (transposed_ ? record.row : record.col) - 1;
    const int other = transposed_ ? record.col : record.row;
    if (c < 0 || c >= config_->m_cols.GetSize() || other < 1) return;
    const CSKZqSpreadCol& col = *config_->m_cols.GetAt(c);
    std::string text = " " + col.m_header;
    const int rem = rowsPerComponent_ > 0 ? (other - 1) % rowsPerComponent_ : 0;
    int element = col.m_arrayIndex == -1 ? rem : (rem == 0 ? col.m_arrayIndex : -1);
    int reference = GetActiveVetraReference(config_->m_command);
    if (spread_ && spread_->m_listMode == 1) {
        const int p = rowsPerComponent_ > 0 ? (other - 1) / rowsPerComponent_ : -1;
        reference = p >= 0 && p < static_cast<int>(refs_.size()) ? refs_[static_cast<std::size_t>(p)] : -1;
    }
    // A line without an element has -1, which is raised to 0 to get a usable identifier. The
    // status text still tests the original value and is left out for such a line.
    const int dbid = Extora_ComKeyArrToDBID(config_->m_command, col.m_keyword, std::max(0, element));
    if (util::GetUtilitySettings().showDataStatusInToolTip && element >= 0 && reference > 0) {
        const int status = Extora_GetDataStatus(dbid, reference);
        if (status >= -998)
            if (auto s = util::GetDataStatusString(status, true)) text += " " + *s;
    }
    if (util::GetUtilitySettings().showVetraComKeyInToolTip) {
        text += " - ";
        Extora_AppendComKeyString(dbid, &text);
    }
    text += " ";
    // The two surrounding spaces alone make a length of 2, so a column without a header and
    // without further details shows no tip. Neither does a text above 1024 characters.
    if (text.size() <= 2 || text.size() > 1024) return;
    record.text = text;
    record.show = true;
    record.width = rowHeight_;
}

void CZqCtrlSpread::ShowQuickMenu(const QRect& cellRect, int col, int row) {
    QObject* frame = screens::Services().topLevelFrame ? screens::Services().topLevelFrame(this) : nullptr;
    if (!frame || !cellRect.isValid()) return;
    const QPoint topLeft = mapToGlobal(cellRect.topLeft());
    const QPoint topRight = mapToGlobal(cellRect.topRight() + QPoint(1, 0));
    // The record is a member and its address is sent with the message. It is rebuilt from
    // current_, so ResolveCurrentCell must already have run for this cell.
    help_ = util::ControlHelpRecord{};
    help_.left = topLeft.x() + 4;
    help_.top = topLeft.y() + 4;
    help_.right = topRight.x() + 4;
    help_.itemHelpId = helpTopic1_;
    help_.topicHelpId = helpTopic2_;
    help_.dbid = Extora_ComKeyArrToDBID(current_.command, current_.keyword, std::max(0, current_.element));
    help_.reference = static_cast<std::int16_t>(current_.position);
    help_.editable = util::IsValidComKey(current_.command, current_.keyword) && IsCellEditable(col, row);
    help_.creatableList = VetraExpGetCommandFromSymbolType(current_.symbolType) > 0;
    help_.inputLanguageItem = true;
    help_.itemName = current_.text;
    help_.extra = current_.length;
    help_.fixedKeyword = false;
    util::SendZqMessage(frame, util::WM_ZQ_QUICKMENU, 0, reinterpret_cast<util::ZqLParam>(&help_));
}

void CZqCtrlSpread::ShowQuickMenuAt(int col, int row) {
    if (col < 1 || row < 1) return;
    // The cell becomes current before the menu opens, because the menu's record takes its help
    // topics and keyword from the current column and cell.
    SetActiveCell(col, row);
    SetCurrentColumn(col, row);
    ResolveCurrentCell(col, row);
    const QRect r = GetCellRect(col, row);
    setFocus();
    ShowQuickMenu(r, col, row);
}

void CZqCtrlSpread::mousePressEvent(QMouseEvent* e) {
    // A zone listing handles its clicks itself. Only a left press within the first 18 definition
    // units also reaches the kit's own handling.
    if (zoneListing_ && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
        ZoneListingClick(e->pos(), e->button() == Qt::RightButton);
        if (e->button() == Qt::LeftButton && e->pos().x() <= screens::DefX(18)) TSpread::mousePressEvent(e);
        return;
    }
    // A right press opens the quick menu for the cell under it and stops there, so the kit does
    // not treat it as a selection click.
    if (e->button() == Qt::RightButton) {
        int col = 0, row = 0;
        if (GetCellFromPixel(e->pos(), col, row)) ShowQuickMenuAt(col, row);
        return;
    }
    // An ordinary press forgets the clicked reference before the kit handles the new cell.
    clickedReference_ = -1;
    TSpread::mousePressEvent(e);
}

void CZqCtrlSpread::HelpAt(const QPoint& viewportPoint) {
    if (zoneListing_) return;
    int col = 0, row = 0;
    if (!GetCellFromPixel(viewportPoint, col, row)) return;
    // Asking for help also makes the cell current, since the topics sent to the host are those of
    // the current column. A cell without a valid identifier or column sends nothing.
    SetActiveCell(col, row);
    SetCurrentColumn(col, row);
    ResolveCurrentCell(col, row);
    const int dbid = Extora_ComKeyArrToDBID(current_.command, current_.keyword, std::max(0, current_.element));
    if (dbid <= 0 || !column_) return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    help_ = util::ControlHelpRecord{};
    help_.left = topLeft.x();
    help_.top = topLeft.y();
    help_.right = topLeft.x() + width();
    help_.itemHelpId = helpTopic1_;
    help_.topicHelpId = helpTopic2_;
    help_.dbid = dbid;
    help_.reference = static_cast<std::int16_t>(current_.position);
    help_.inputLanguageItem = true;
    help_.itemName = current_.text;
    util::SendZqMessage(Host(), util::WM_ZQ_SETHELPCONTEXT, reinterpret_cast<util::ZqWParam>(&help_), 0);
}

void CZqCtrlSpread::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        int c = 0, r = 0;
        // Alt with F1 opens the quick menu and F1 alone asks for help. GetCellRect answers in the
        // control's coordinates while HelpAt expects those of the viewport, so the viewport's
        // offset is taken off. The key goes no further even without an active cell.
        if (GetActiveCell(c, r)) {
            if (e->modifiers() & Qt::AltModifier) ShowQuickMenuAt(c, r);
            else HelpAt(GetCellRect(c, r).center() - viewport()->pos());
        }
        return;
    }
    TSpread::keyPressEvent(e);
}

bool CZqCtrlSpread::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) {
            if (watched == horizontalHeader()->viewport()) HeaderClick(Qt::Horizontal, m->pos());
            else if (watched == verticalHeader()->viewport()) HeaderClick(Qt::Vertical, m->pos());
            // Left presses on a header end here, so the header's own selecting and resizing do not
            // start. Other buttons pass on to the base class.
            return true;
        }
    }
    return TSpread::eventFilter(watched, e);
}

void InstallDialogSpreadsheets() {
    // Registers the function through which dialogs create their spreadsheets without knowing this
    // class. The parent owns a sheet that was set up; one that failed is deleted at once, so it
    // does not remain as an empty child, and the caller gets null.
    screens::Services().createSpreadControl = [](QWidget* surface, const CSKControl* item, int originX,
                                                 int originY) -> QWidget* {
        auto* sheet = new CZqCtrlSpread(surface);
        if (sheet->CreateFromDefinition(surface, item, originX, originY)) return sheet;
        delete sheet;
        return nullptr;
    };
}

}  // namespace spread
