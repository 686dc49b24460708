// CZqCtrlSpread: the bound spreadsheet control of the data screens. Each cell
// is bound to (command, keyword, array element, component) through a
// spreadsheet definition of the screen-definition library; the control fills
// itself from the data model, commits edits back, copies and pastes blocks of
// cells (text and the private "Kelvo-CellObjects" block), sorts by a header
// click and keeps its selection with its components.
//
// Layout: configuration column c (1-based) and data line r (1-based over all
// components, `RowsPerComponent()` lines each) are kit cell (c, r) in a
// NORMAL configuration and (r, c) in a TRANSPOSE one. Two hidden columns
// (rows) follow the data columns: "SortKey" and "REFERENCE" (the component's
// position in the reference list the fill built), written in every line of
// a component.
#pragma once

#include "spread/tspread.h"

#include "screens/cell_data.h"
#include "shell/type_strings.h"
#include "util/zq_messages.h"

#include <QPointer>

#include <set>
#include <string>
#include <utility>
#include <vector>

class CSKControl;
class CSKZqSpread;
class CSKZqSpreadConfig;
class CSKZqSpreadCol;
class QTimer;

namespace spread {

inline constexpr int kComboNone = 29997;
inline constexpr int kComboCreate = 29998;
inline constexpr int kComboFromLibrary = 29999;
// The combo item text is limited to this many characters.
inline constexpr int kComboTextLimit = 65500;

// A combo list: the data column (0-based) and data line (0-based, -1 the
// whole column) it serves, its values' first and last position in the
// item-value list and the command its create entries create.
struct ComboListRecord {
    int column = 0;
    int row = -1;
    int first = 0;
    int last = -1;
    int command = 0;
};

// The current-cell binding.
struct CurrentCell {
    int command = 0;
    int keyword = 0;
    int listMode = 0;
    int symbolType = 0;
    int position = -1;  // component position in the reference list, -1 the active one
    int element = -1;
    int status = -1;
    std::string text;
    int length = 0;
    int numValues = 0;
};

struct SortRecord {
    bool transposed = false;
    int key = 0;    // column (row when transposed)
    int order = 1;  // 1 ascending, 2 descending
    int count = 0;
    int flag = 1;
};

class CZqCtrlSpread : public TSpread {
    Q_OBJECT
public:
    explicit CZqCtrlSpread(QWidget* parent = nullptr);
    ~CZqCtrlSpread() override;

    // Creation: from a SPREAD item of a screen definition (position and size
    // in definition units added to the origin in pixels), or from explicit
    // values. Both fill at once. False when nothing could be created.
    bool CreateFromDefinition(QWidget* parent, const CSKControl* item, int originX, int originY);
    bool Create(const QRect& rect, QWidget* parent, int id, int comboId, int spreadKey, int fontCode, int rowHeight,
                int helpTopic, int secondHelpTopic, bool autoDelete, bool inDefinitionUnits);

    void LoadSpreadData(QWidget* parent, int reference);
    void SetCurrentColumn(int col, int row);
    void ResolveCurrentCell(int col, int row);
    bool IsCellEditable(int col, int row) const;
    void CommitCell(int col, int row, int changeKind);
    // 1, or 0 after the compliance refusal.
    int CopyCells();
    int PasteCells();
    void FillTextTip(TextTipRecord& record);
    void SelectReference(int reference, bool byClickedReference);
    void SaveSelection();
    void RestoreSelection(bool startTimer);
    void ClearSelectionBlocks();
    void SelectRowBlock(int row);
    void SelectColumnBlock(int col);
    void SortByKey(const SortRecord& record);
    // A left click on the header at a point of the header's viewport: sorts
    // when it falls on a column (row) more than 4 pixels inside its borders.
    bool HeaderClick(Qt::Orientation header, const QPoint& point);
    // The quick menu of a cell (cell rectangle in the control's coordinates).
    void ShowQuickMenu(const QRect& cellRect, int col, int row);
    void ShowQuickMenuAt(int col, int row);
    // Help (F1) for the cell at a viewport point: the cell becomes active and
    // current; with a database ID the help record goes to the parent.
    void HelpAt(const QPoint& viewportPoint);
    void GetComboSpecialEntries(bool& none, bool& create, bool& fromLibrary, int& command) const;
    int GetFirstHelpTopic() const { return helpTopic1_; }
    int GetSecondHelpTopic() const { return helpTopic2_; }

    // State the hosts and tests read.
    int ControlId() const { return id_; }
    int SpreadKey() const { return spreadKey_; }
    int RowsPerComponent() const { return rowsPerComponent_; }
    int ComponentCount() const { return static_cast<int>(refs_.size()); }
    bool Transposed() const { return transposed_; }
    int DataColumnCount() const { return dataColumns_; }
    // Kit cell of configuration column c and data line r (both 1-based).
    std::pair<int, int> CellOf(int c, int r) const;
    const CurrentCell& Current() const { return current_; }
    // The main view forgets the shown command when nothing is shown (-1).
    void SetCurrentCommand(int command) { current_.command = command; }
    // The detailed-edit permission the last fill found.
    bool EditAllowed() const { return editAllowed_; }
    // The number of fills that found their configuration (a refill counts).
    int FillCount() const { return fillCount_; }
    const std::vector<ComboListRecord>& ComboLists() const { return comboLists_; }
    const std::vector<int>& ItemValues() const { return itemValues_; }
    bool DeferredPeriodOpen() const { return deferred_; }
    int SortIndex() const { return sortIndex_; }
    const std::vector<int>& SortOrders() const { return sortOrders_; }
    const std::vector<screens::CZqVetraSpreadCellData>& CopiedCells() const { return copied_; }
    const util::ControlHelpRecord& HelpRecord() const { return help_; }
    void SetFillEnabled(bool on) { fillEnabled_ = on; }
    // The component reference of a line's "REFERENCE" value.
    int ReferenceOfLine(int line) const;
    // The configuration the last fill used (its command and columns); null
    // before a fill found one.
    const CSKZqSpreadConfig* Config() const { return config_; }
    void SetZoneListing(bool on) { zoneListing_ = on; }
    // The symbol index of the system the zone listing's bar shows.
    void SetZoneListingSystem(int systemSymbol) { zoneSystemSymbol_ = systemSymbol; }
    // The zone listing: one column of the zones, a check cell on the left
    // (18 definition units) assigns a zone to the bar's system.
    void LoadZoneListing(QWidget* parent, int reference);
    // A left or right click of the zone listing at a point of the viewport.
    void ZoneListingClick(const QPoint& point, bool right);
    // The multiple-name layout (control id 31618) over the program-wide
    // new-component records handed to Create.
    void LoadMultipleNames(QWidget* parent, int controlId);
    void CommitNameCell(int col, int row);
    static void SetMultipleNameRecords(int rowsToShow, int recordCount, shell::NewComponentRecord* records);
    static const std::vector<int>& MultipleNameOrder();
    // The combo-list message is shown once per program run (tests reset it).
    static void ResetLongListMessage();

protected:
    long OnEditModeOff(int col, int row, bool changed) override;
    long OnLeaveCell(int col, int row, int newCol, int newRow) override;
    long OnTextTipQuery(TextTipRecord& record) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool LoadFromDefinition(QWidget* parent, int reference);
    void SetColumnCellType(int c, const CSKZqSpreadCol& col);
    bool UsesPerCellList(const CSKZqSpreadCol& col) const;
    std::string BuildComboList(int c, int line, const CSKZqSpreadCol& col, int reference);
    void FillCell(int c, const CSKZqSpreadCol& col, int p, int e);
    void WriteHiddenCells(int p);
    const ComboListRecord* ComboRecordFor(int col, int row) const;
    int PositionOfLine(int line) const;
    int LineOf(int col, int row) const { return transposed_ ? col : row; }
    int DataColumnOf(int col, int row) const { return transposed_ ? row : col; }
    bool ReadOnlyListed(int col, int row) const;
    void EndDeferredPeriod();
    void OnTimer();
    QWidget* Host() const;
    QColor Background() const;

    // Binding.
    int id_ = 0;
    int comboId_ = 0;
    int spreadKey_ = 0;
    int width_ = 0;
    int fontCode_ = 1;
    int rowHeight_ = 0;
    int configIndex_ = 0;
    int lastConfigIndex_ = -1, lastSpreadKey_ = -1;
    bool fillEnabled_ = true;
    bool editAllowed_ = true;
    int askedHeight_ = 0, height_ = 0;
    int left_ = 0, top_ = 0;
    int rowsPerComponent_ = 1;
    bool transposed_ = false;
    int dataColumns_ = 0;
    std::vector<int> rulesetColumns_;
    std::vector<ComboListRecord> comboLists_;
    std::vector<int> itemValues_;
    std::set<std::pair<int, int>> readOnly_;
    bool deferred_ = false;
    bool geometryChanged_ = false;
    bool autoDelete_ = false;
    CSKZqSpread* spread_ = nullptr;
    CSKZqSpreadConfig* config_ = nullptr;
    const CSKZqSpreadCol* column_ = nullptr;
    CurrentCell current_;
    bool zoneListing_ = false;
    std::vector<int> sortOrders_;
    int sortIndex_ = -1;
    int clickedReference_ = -1;
    std::vector<CellBlock> savedBlocks_;
    std::vector<screens::CZqVetraSpreadCellData> copied_;
    int copiedColumns_ = 0;
    std::string pastedExpression_;
    int helpTopic1_ = 0, helpTopic2_ = 0, ownHelp1_ = 0, ownHelp2_ = 0;
    util::ControlHelpRecord help_;
    bool destroying_ = false;
    QPointer<QWidget> parent_;
    std::vector<int> refs_;  // the references of the fill's components, by position
    int firstReference_ = 0;
    QTimer* timer_ = nullptr;
    int zoneSystemSymbol_ = 0;
    int fillCount_ = 0;
};

// The indexes of the new-component record values the multiple-name layout
// reads: the words the creation code fills (its command 1, source 2,
// representative 8 and level 12).
inline constexpr int kNewRecordCommand = 1;
inline constexpr int kNewRecordSource = 2;   // the component it is made from
inline constexpr int kNewRecordMarker = 8;   // negative: the record is created, so listed
inline constexpr int kNewRecordDepth = 12;   // depth in the parent chain
inline constexpr int kMultipleNameControlId = 31618;

// Gives the screen-defined and tabbed dialogs their bound spreadsheets: a
// SPREAD item of a dialog definition becomes a CZqCtrlSpread (installed in
// screens::Services() by the program's start).
void InstallDialogSpreadsheets();

}  // namespace spread
