// The hourly report and report block dialog.
#include "views/dlg_hourly_report_block.h"

#include "screens/report_block_variables.h"

#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "shell/type_strings.h"
#include "util/active_object.h"
#include "util/image_list.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "screens/bound_controls.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace views {

namespace {

using util::X;
using util::Y;

// Positions are in unscaled layout units and go through X() or Y() at each use. The rest of the
// dialog hangs off kTreeRight: the divider at 255 + 15 = 270, the labels at 255 + 35 = 290 and the
// pane's controls at 255 + 160 = 415.
constexpr int kTreeLeft = 15, kTreeRight = 255, kTreeTop = 32, kTreeBottom = 400;
constexpr const char* kSeparator = "------------------------------";
// The keyword type of texts: a component's name is one.
constexpr int kTextType = 4;
// The model's table of hourly-report symbol types holds 256 words: 128 pairs.

std::string UI(int group, int index) {
    // A null lookup becomes empty text, because building a std::string from a null pointer is
    // undefined.
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// The index is looked up by name on each call. Callers that read or write the model give up when
// it is zero or below.
int ReportBlockKeyword() {
    return KLOOMGetVetraKeywordIndex("REPORT-BLOCK", CDlgHourlyReportBlock::kHourlyReportCommand, 1);
}
int BlockKeyword(const char* name) {
    return KLOOMGetVetraKeywordIndex(name, CDlgHourlyReportBlock::kReportBlockCommand, 1);
}



}  // namespace

namespace {

// Removes element `at` of a list keyword of n elements (the later ones move
// up one place).
void RemoveListElement(cindrel::Model& m, int reference, int keyword, int at, int n, bool symbols) {
    // Works from the gap upwards, so each element is read before it is overwritten. With n = 4 and
    // at = 1, elements 2 and 3 are copied to places 1 and 2, and the count then drops to 3. The
    // status travels with the value, and `symbols` decides whether the word or the number is
    // copied.
    for (int e = at; e + 1 < n; ++e) {
        const cindrel::Value next = m.Get(reference, keyword, e + 1);
        if (symbols)
            m.SetSymbol(reference, keyword, e, next.word, next.status);
        else
            m.SetNumber(reference, keyword, e, next.number, next.status);
    }
    // The count is cut last: until then the final element is still needed as the source of the
    // last copy.
    m.SetListCount(reference, keyword, n - 1);
}

// The list owns the item from construction, so the setters below already raise itemChanged.
// Callers must hold m_bFillingList while adding, or filling the list would be taken for the user
// ticking boxes.
QListWidgetItem* AddCheckItem(QListWidget* list, const std::string& text, int data, bool checked) {
    auto* item = new QListWidgetItem(QString::fromStdString(" " + text), list);
    item->setData(Qt::UserRole, data);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void AddSeparator(QListWidget* list, const char* text) {
    auto* line = new QListWidgetItem(QString::fromLatin1(text), list);
    // Data 0 marks a line that stands for no component, which the toggle handler ignores. Clearing
    // the flags also stops the user from selecting or ticking it.
    line->setData(Qt::UserRole, 0);
    line->setFlags(Qt::NoItemFlags);
}

// Restores the cursor on whichever path leaves the scope. Qt stacks override cursors, so this may
// nest inside another override as long as each set is matched by one restore.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Count and First are used together: the loops below visit a command's components as First + 0 up
// to First + Count - 1, relying on their references being consecutive.
int Count(int command) { return VetraExpGetCommandNumOccurences(command); }
int First(int command) { return VetraExpGetFirstCommandReference(command); }

// The report blocks an hourly report lists, in list order (set elements
// naming a report block only).
std::vector<int> ListedBlocks(int report) {
    // Without a model or the keyword the result is empty, so callers can loop over it unchecked.
    // Duplicates in the keyword's list are not filtered out here.
    std::vector<int> blocks;
    cindrel::Model* m = cindrel::CurrentModel();
    const int kw = ReportBlockKeyword();
    if (!m || kw <= 0) return blocks;
    for (int e = 0; e < m->ListCount(report, kw); ++e) {
        // The list stores symbol indexes, not references, so each word is turned back into a block
        // reference. Unset elements and symbols that resolve to no block are passed over.
        const cindrel::Value v = m->Get(report, kw, e);
        if (v.status <= 0 || v.word <= 0) continue;
        const int block = VetraExpGetRefFromComAndSym(CDlgHourlyReportBlock::kReportBlockCommand, v.word);
        if (block > 0) blocks.push_back(block);
    }
    return blocks;
}

}  // namespace

// The result tells whether the component has a name of its own. On false, `text` still holds
// something usable: the type's name, or nothing when namedOnly is set. The tree ignores the result
// and shows either; the block list asks for names only and skips the rest.
bool CDlgHourlyReportBlock::GetComponentNameOrType(int command, int reference, bool namedOnly, std::string& text) {
    const char* name = Extora_GetComponentName(command, reference);
    if (name && *name) {
        text = name;
        return true;
    }
    text.clear();
    if (!namedOnly) {
        const char* type = shell::GetComponentTypeString(command);
        if (type) text = type;
    }
    return false;
}

CDlgHourlyReportBlock::CDlgHourlyReportBlock(bool hourly, QWidget* parent, bool centre)
    : QDialog(parent), m_bHourly(hourly), m_bCentre(centre) {
    setWindowTitle(QString::fromStdString(UI(26, 0)));
    // The size must be set before the Close button is placed, as that button is positioned from
    // width() and height().
    resize(X(635), Y(470));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(ID_TREE));
    m_tree->setHeaderHidden(true);
    m_tree->setGeometry(X(kTreeLeft), Y(kTreeTop), X(kTreeRight - kTreeLeft), Y(kTreeBottom - kTreeTop));
    if (const QFont* font = util::GetSharedFont(util::kFontNormal)) m_tree->setFont(*font);
    // Moving the selection drives the whole dialog: the handler makes the component active and
    // then builds or refreshes the pane on the right.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    auto button = [this](int id, const std::string& text, int left, int right) {
        auto* b = new QPushButton(QString::fromStdString(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(X(left), Y(405), X(right - left), Y(23));
        if (const QFont* font = util::GetSharedFont(util::kFontNormal)) b->setFont(*font);
        return b;
    };
    m_newReport = button(ID_NEW_REPORT, UI(26, 2), 15, 94);
    m_newBlock = button(ID_NEW_BLOCK, UI(26, 3), 100, 173);
    // The starting caption follows the requested kind; OnActiveObjectChanged sets it again
    // whenever it creates a pane.
    m_delete = button(ID_DELETE, UI(26, hourly ? 4 : 5), 179, 255);
    connect(m_newReport, &QPushButton::clicked, this, [this] { OnNewHourlyReport(); });
    connect(m_newBlock, &QPushButton::clicked, this, [this] { OnNewReportBlock(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    m_close = new QPushButton(QString::fromStdString(UI(14, 0)), this);
    m_close->setObjectName("1");
    m_close->setDefault(true);
    m_close->setGeometry(width() - X(85), height() - Y(56), X(71), Y(23));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after all the buttons exist, because filling the tree enables or disables them, may
    // change the Delete caption and creates the pane.
    FillTree(false);
    // Centres the dialog on the primary screen, shifted down 20 pixels. Without a screen the
    // position is left to the window system.
    if (m_bCentre)
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center() + QPoint(0, 20));
}

CDlgHourlyReportBlock::~CDlgHourlyReportBlock() = default;

// Null gives 0. FillTree depends on this when it asks for the parent of a top-level item, so 0
// means "not under a report".
int CDlgHourlyReportBlock::ReferenceOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Id 1 is the Close button, matching its object name. Unknown ids give null.
QPushButton* CDlgHourlyReportBlock::Button(int id) const {
    switch (id) {
    case ID_NEW_REPORT: return m_newReport;
    case ID_NEW_BLOCK: return m_newBlock;
    case ID_DELETE: return m_delete;
    case 1: return m_close;
    default: return nullptr;
    }
}

void CDlgHourlyReportBlock::FillTree(bool keepSelection) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 1. The component to select (with the hourly report above a block).
    int select = 0, selectParent = 0;
    // The selection has to be read now, since clear() below deletes the items. The parent is kept
    // too, because a block listed by two reports has two items with the same reference.
    if (keepSelection && m_tree->currentItem()) {
        select = ReferenceOf(m_tree->currentItem());
        selectParent = ReferenceOf(m_tree->currentItem()->parent());
    } else {
        select = GetActiveVetraReference(m_bHourly ? kHourlyReportCommand : kReportBlockCommand);
    }
    // 2-4. The hourly reports with their blocks, then the blocks no report lists.
    m_bBuilding = true;
    // m_bBuilding makes OnSelectionChanged ignore current-item changes raised while the tree is
    // emptied and refilled; otherwise a half-built tree could change the active component.
    m_tree->clear();
    std::set<int> listed;
    std::string text;
    // Images 0 and 1 a report block, 2 and 3 an hourly report.
    const QIcon blockIcon = util::ImageListIcon(kTreeBitmap, 0, 1);
    const QIcon reportIcon = util::ImageListIcon(kTreeBitmap, 2, 3);
    auto makeItem = [&](int command, int reference) {
        // The result is ignored on purpose here: an unnamed component appears under its type's
        // name.
        GetComponentNameOrType(command, reference, false, text);
        auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
        item->setData(0, Qt::UserRole, reference);
        item->setIcon(0, command == kHourlyReportCommand ? reportIcon : blockIcon);
        return item;
    };
    for (int i = 0; i < Count(kHourlyReportCommand); ++i) {
        const int report = First(kHourlyReportCommand) + i;
        QTreeWidgetItem* item = makeItem(kHourlyReportCommand, report);
        m_tree->addTopLevelItem(item);
        // A block appears under each report that lists it. The set remembers it so that the second
        // loop adds only blocks no report lists. With blocks A and B and a report listing A, A
        // becomes a child and B a top-level item.
        for (int block : ListedBlocks(report)) {
            item->addChild(makeItem(kReportBlockCommand, block));
            listed.insert(block);
        }
        item->setExpanded(true);
    }
    for (int i = 0; i < Count(kReportBlockCommand); ++i) {
        const int block = First(kReportBlockCommand) + i;
        if (!listed.count(block)) m_tree->addTopLevelItem(makeItem(kReportBlockCommand, block));
    }
    // Must be cleared before the selection is restored, or the handler would return at once and no
    // component would become active.
    m_bBuilding = false;
    // 5. The remembered component's item (under the remembered report), else the first.
    QTreeWidgetItem* found = nullptr;
    QTreeWidgetItem* firstMatch = nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        // A select of zero or below matches nothing and leads to the first top-level item. An
        // exact match needs the same parent as well; failing that, the first item with the
        // reference is taken, which is how an active block found only under a report gets
        // selected.
        if (ReferenceOf(*it) != select || select <= 0) continue;
        if (!firstMatch) firstMatch = *it;
        if (ReferenceOf((*it)->parent()) == selectParent) {
            found = *it;
            break;
        }
    }
    if (!found) found = firstMatch;
    if (!found && m_tree->topLevelItemCount() > 0) found = m_tree->topLevelItem(0);
    if (found) {
        // setCurrentItem raises no signal for an item that is already current, so the handler is
        // then called directly.
        if (m_tree->currentItem() == found)
            OnSelectionChanged();
        else
            m_tree->setCurrentItem(found);
    }
    if (found && m_nCommand != 0) {
        // 6. New reports need a block to list.
        m_newReport->setEnabled(Count(kReportBlockCommand) > 0);
        m_delete->setEnabled(true);
        OnActiveObjectChanged();
    } else if (Count(kHourlyReportCommand) == 0 && Count(kReportBlockCommand) == 0) {
        // 7. Nothing to show.
        m_nCommand = 0;
        // With no blocks there is nothing for a new report to list, and with no components nothing
        // to delete, so the focus goes to New Block.
        m_newReport->setEnabled(false);
        m_delete->setEnabled(false);
        DestroyPane();
        update();
        m_newBlock->setFocus();
    }
    QApplication::restoreOverrideCursor();
}

void CDlgHourlyReportBlock::OnSelectionChanged() {
    // FillTree raises this flag while rebuilding and picks the selection itself once the tree is
    // complete.
    if (m_bBuilding) return;
    const int reference = ReferenceOf(m_tree->currentItem());
    // With no current item the command is 0, and the next test leaves the active component and the
    // pane as they were.
    const int command = reference > 0 ? VetraExpGetCommandFromReference(reference) : 0;
    if (command != kHourlyReportCommand && command != kReportBlockCommand) return;
    // The kind and the active reference are both set before OnActiveObjectChanged, which reads
    // them to decide what to show.
    m_nCommand = command;
    SetActiveVetraReference(reference, 0);
    util::SetActiveDataObject(1, command, reference, screens::Services().topLevelFrame(this), 2);
    OnActiveObjectChanged();
}

void CDlgHourlyReportBlock::OnActiveObjectChanged() {
    if (m_nCommand != kHourlyReportCommand && m_nCommand != kReportBlockCommand) return;
    const int component = GetActiveVetraReference(m_nCommand);
    // Nothing is rebuilt when the same component is already shown in a pane of its kind. This lets
    // a tick or a rename refill the tree while the control that caused it stays alive.
    if (component == m_nShown && m_nameEdit && m_nPaneCommand == m_nCommand) return;
    // Reports and blocks need different controls, so a change of kind discards the pane. Moving
    // between two components of one kind keeps the controls and refreshes their contents.
    if (m_nameEdit && m_nPaneCommand != m_nCommand) DestroyPane();
    m_nShown = component;
    if (m_nameEdit) {
        RefreshPane();
    } else {
        // The caption depends only on the kind, and a change of kind always passes through here
        // because the old pane has just been destroyed.
        m_delete->setText(QString::fromStdString(UI(26, m_nCommand == kHourlyReportCommand ? 4 : 5)));
        CreatePane();
    }
    update();
}

// Builds the controls for the kind in m_nCommand and leaves filling them to RefreshPane at the
// end. The caller must have destroyed any earlier pane, since the member pointers are overwritten.
void CDlgHourlyReportBlock::CreatePane() {
    const int left = X(kTreeRight + 160);
    const int right = width() - X(15);
    // Records which kind the controls belong to. m_nCommand can move on before the pane does, and
    // comparing the two is how OnActiveObjectChanged notices.
    m_nPaneCommand = m_nCommand;
    // The name edit is bound to the active component's name: it commits
    // through the extension layer like any data screen's edit, and the
    // rename's WM_ZQ_DATACHANGED refills the tree.
    const int nameId = m_nCommand == kHourlyReportCommand ? ID_REPORT_NAME : ID_BLOCK_NAME;
    m_nameEdit = new screens::CZqCtrlEdit(this);
    m_nameEdit->setObjectName(QString::number(nameId));
    m_nameEdit->Create(QRect(left, Y(20), right - left, Y(23)), this, nameId, util::kFontNormal, kNameLength,
                       UI(26, m_nCommand == kHourlyReportCommand ? 6 : 10), 1,
                       Extora_ComKeyArrToDBID(m_nCommand, KLOOM_KEY_NAME, 0), kTextType, 0, 0, false, true, 0, -1, true);
    m_nameEdit->show();
    const int labelLeft = X(kTreeRight + 35);
    auto comboRect = [&](int top) { return QRect(left, Y(top), right - left, Y(350)); };
    if (m_nCommand == kHourlyReportCommand) {
        // The schedule and the option, bound to the active hourly report.
        auto bound = [&](int id, const char* keyword, int top) -> QComboBox* {
            // If the keyword is unknown or the control can't be created, the combo is deleted and
            // the member stays null. RefreshPane and paintEvent both test for that, so the pane
            // works without the row.
            const int kw = KLOOMGetVetraKeywordIndex(keyword, kHourlyReportCommand, 1);
            auto* combo = new screens::CZqCtrlComboBox(this);
            combo->setObjectName(QString::number(id));
            if (kw <= 0 || !combo->Create(comboRect(top), this, id, util::kFontNormal, Y(23) + 4, keyword, 1,
                                          Extora_ComKeyArrToDBID(kHourlyReportCommand, kw, 0), -1, 0, 0, true, 0,
                                          -1, GetVetraSymbolType(kHourlyReportCommand, kw), 0, 0, false, 0)) {
                delete combo;
                return nullptr;
            }
            return combo;
        };
        m_schedule = bound(ID_SCHEDULE, "REPORT-SCHEDULE", 51);
        m_option = bound(ID_OPTION, "OPTION", 81);
        m_blockList = new QListWidget(this);
        m_blockList->setObjectName(QString::number(ID_BLOCK_LIST));
        m_blockList->setGeometry(left, Y(131), right - left, Y(400 - 131));
        // itemChanged fires for changes made by code as well as by the user; the flag lets only
        // the user's ticks through.
        connect(m_blockList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (!m_bFillingList) ToggleHourlyReportBlock(item);
        });
        m_blockList->show();
    } else {
        // The variable type and its component are the dialog's own combos:
        // choosing a type restarts the variable list.
        auto plain = [&](int id, int top) {
            auto* combo = new QComboBox(this);
            combo->setObjectName(QString::number(id));
            // comboRect is 350 units high, the size handed to the bound combos. A plain combo
            // needs just its closed height, so the bottom edge is moved up by Y(350) - Y(23),
            // leaving Y(23).
            combo->setGeometry(comboRect(top).adjusted(0, 0, 0, Y(23) - Y(350)));
            if (const QFont* font = util::GetSharedFont(util::kFontNormal)) combo->setFont(*font);
            combo->show();
            return combo;
        };
        m_variableType = plain(ID_VARIABLE_TYPE, 51);
        m_variableSource = plain(ID_VARIABLE_SOURCE, 81);
        // activated is raised only by a user's choice, so refilling these combos or setting their
        // index in code never writes to the model.
        connect(m_variableType, QOverload<int>::of(&QComboBox::activated), this,
                [this](int index) { OnVariableTypeChosen(index); });
        connect(m_variableSource, QOverload<int>::of(&QComboBox::activated), this,
                [this](int index) { OnVariableSourceChosen(index); });
        m_variableList = new QListWidget(this);
        m_variableList->setObjectName(QString::number(ID_VARIABLE_LIST));
        m_variableList->setGeometry(labelLeft, Y(131), right - labelLeft, Y(400 - 131));
        connect(m_variableList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (!m_bFillingList) ToggleReportBlockVariable(item);
        });
        m_variableList->show();
    }
    RefreshPane();
}

// Deleting null does nothing, so one routine serves both kinds of pane and may be called when none
// exists. Each pointer is then cleared, as the other methods take a null m_nameEdit to mean there
// is no pane and use the remaining pointers to tell which controls exist.
void CDlgHourlyReportBlock::DestroyPane() {
    delete m_nameEdit;
    m_nameEdit = nullptr;
    delete m_blockList;
    m_blockList = nullptr;
    delete m_schedule;
    m_schedule = nullptr;
    delete m_option;
    m_option = nullptr;
    delete m_variableType;
    m_variableType = nullptr;
    delete m_variableSource;
    m_variableSource = nullptr;
    delete m_variableList;
    m_variableList = nullptr;
    m_nPaneCommand = 0;
}

void CDlgHourlyReportBlock::RefreshPane() {
    if (!m_nameEdit) return;
    // Bound controls reload their own values when sent this message; the lists and plain combos
    // further down are filled by the dialog.
    util::SendZqMessage(m_nameEdit, util::WM_ZQ_REFRESHCTRL, 0, 0);
    for (QComboBox* combo : {m_schedule, m_option})
        if (combo) util::SendZqMessage(combo, util::WM_ZQ_REFRESHCTRL, 0, 0);
    if (m_blockList) FillHourlyReportBlockList();
    if (m_variableList) {
        FillVariableTypeList();
        FillVariableSourceList();
        FillReportBlockVariableList();
    }
}

void CDlgHourlyReportBlock::FillHourlyReportBlockList() {
    if (!m_blockList) return;
    // Stays set for the whole fill, since adding items raises itemChanged and would otherwise
    // toggle the blocks being listed.
    m_bFillingList = true;
    m_blockList->clear();
    const int report = GetActiveVetraReference(kHourlyReportCommand);
    std::set<int> listed;
    std::string name;
    for (int block : ListedBlocks(report)) {
        if (!GetComponentNameOrType(kReportBlockCommand, block, true, name)) continue;
        // The item carries the block's symbol index, because that is what the report's keyword
        // stores and what the toggle writes or searches for.
        AddCheckItem(m_blockList, name, VetraExpGetSymbolIndexOfReference(block), true);
        listed.insert(block);
    }
    // Starting as true when no listed block was added keeps a separator off the top of the list.
    // If the report lists B out of A, B and C, the rows are B ticked, the separator, then A and C
    // unticked.
    bool separated = m_blockList->count() == 0;
    for (int i = 0; i < Count(kReportBlockCommand); ++i) {
        const int block = First(kReportBlockCommand) + i;
        if (listed.count(block) || !GetComponentNameOrType(kReportBlockCommand, block, true, name)) continue;
        if (!separated) {
            AddSeparator(m_blockList, kSeparator);
            separated = true;
        }
        AddCheckItem(m_blockList, name, VetraExpGetSymbolIndexOfReference(block), false);
    }
    m_bFillingList = false;
}

// Adds the ticked block to the end of the active report's list or takes an unticked one out, then
// refills the tree to show it. Separators carry symbol 0 and are ignored.
void CDlgHourlyReportBlock::ToggleHourlyReportBlock(QListWidgetItem* item) {
    const int symbol = item ? item->data(Qt::UserRole).toInt() : 0;
    if (!item || symbol == 0 || item->checkState() == Qt::PartiallyChecked) return;
    cindrel::Model* m = cindrel::CurrentModel();
    const int report = GetActiveVetraReference(kHourlyReportCommand);
    const int kw = ReportBlockKeyword();
    if (!m || report <= 0 || kw <= 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = m->ListCount(report, kw);
    if (item->checkState() == Qt::Checked) {
        // Elements count from 0, so index n is the first free place: a list of 3 gets its new
        // symbol at element 3. A full list, or a write that returns no positive status, counts as
        // refused.
        if (n < m->ListCapacity(report, kw) && m->SetSymbol(report, kw, n, symbol) > 0) {
            DataModified();
        } else {
            platform::MessageBox(UI(10, 115), shell::g_strEditionTitle, platform::MB_OK);
            // Refilling from the model takes back the tick that could not be stored.
            FillHourlyReportBlockList();
        }
    } else {
        int at = -1;
        // Stops at the first element holding the symbol; a symbol that isn't in the list leaves
        // the model unmodified.
        for (int e = 0; e < n && at < 0; ++e)
            if (m->Get(report, kw, e).word == symbol) at = e;
        if (at >= 0) {
            RemoveListElement(*m, report, kw, at, n, true);
            DataModified();
        }
    }
    QApplication::restoreOverrideCursor();
    // The same report remains selected, so the pane isn't rebuilt: the ticked row keeps its place
    // until the list is next filled.
    FillTree(true);
}

// Offers the kinds of variable a block can report. A type below 100 gives one entry for a whole
// command; a type of 100 or more gives an entry for each symbol in its group. The stored value is
// then matched against the entries to set the current one.
void CDlgHourlyReportBlock::FillVariableTypeList() {
    if (!m_variableType) return;
    const QSignalBlocker block(m_variableType);
    m_variableType->clear();
    std::set<int> seen;
    for (const auto& pair : screens::HourlyReportSymTypes()) {
        const int type = pair.first;
        // A type can occur in several pairs of the table; insert() reports false for a repeat, so
        // each type is handled once.
        if (type <= 0 || !seen.insert(type).second) continue;
        if (type < 100) {
            const int command = VetraExpGetCommandFromSymbolType(type);
            if (command < 1 || command > KLOOMGetNumCommands()) continue;
            const char* name = shell::GetComponentTypeString(command);
            // The offset keeps command entries apart from symbol values: type 12 is stored as
            // kCommandTypeEntry + 12, and OnVariableTypeChosen subtracts the offset again.
            m_variableType->addItem(QString::fromStdString(name ? name : ""), kCommandTypeEntry + type);
            m_variableType->setItemData(m_variableType->count() - 1, type, Qt::UserRole + 1);
        } else {
            CVetraSymTypeArray* symbols = nullptr;
            if (!Extora_GetSymbolTypeArray(&symbols, type) || !symbols) continue;
            for (int i = 0; i < symbols->GetSize(); ++i) {
                const CVetraSymbol& sym = (*symbols)[i];
                if (!sym.m_text.empty() && sym.m_text[0] == '*') continue;
                m_variableType->addItem(QString::fromStdString(sym.m_text), sym.m_value);
                // The type goes in a second role because the same symbol value may occur in more
                // than one group; value and type together identify the symbol.
                m_variableType->setItemData(m_variableType->count() - 1, type, Qt::UserRole + 1);
            }
        }
    }
    // The current value: its command's entry, or the fixed symbol's own entry
    // of its group.
    int current = -1;
    if (const int symbol = screens::ReportBlockVariableTypeSymbol(GetActiveVetraReference(kReportBlockCommand))) {
        const int type = VetraExpSymbolIndexToType(symbol);
        // Builds the data the same way as the entries above, so both roles can be compared
        // directly. If nothing matches, current stays -1 and the combo shows no choice.
        const int data = type < 100 ? kCommandTypeEntry + type : VetraExpSymbolIndexToValue(symbol);
        for (int i = 0; i < m_variableType->count() && current < 0; ++i)
            if (m_variableType->itemData(i).toInt() == data && m_variableType->itemData(i, Qt::UserRole + 1).toInt() == type)
                current = i;
    }
    m_variableType->setCurrentIndex(current);
}

// Lists the components of the kind chosen in the first combo, so that the block can report on a
// particular one.
void CDlgHourlyReportBlock::FillVariableSourceList() {
    if (!m_variableSource) return;
    const QSignalBlocker block(m_variableSource);
    m_variableSource->clear();
    const int symbol = screens::ReportBlockVariableTypeSymbol(GetActiveVetraReference(kReportBlockCommand));
    const int type = symbol > 0 ? VetraExpSymbolIndexToType(symbol) : 0;
    // No stored symbol, or a fixed symbol of type 100 or more, leaves no component to pick. Hiding
    // the combo also makes paintEvent leave out its label.
    if (type <= 0 || type >= 100) {
        m_variableSource->hide();
        return;
    }
    CVetraSymTypeArray components;
    VetraLoadSymbolList(&components, type, 1, BlockKeyword("VARIABLE-TYPE"), kReportBlockCommand, 0, 0, 0, 1, 0);
    for (int i = 0; i < components.GetSize(); ++i) {
        const CVetraSymbol& c = components[i];
        if (!c.m_text.empty() && c.m_text[0] == '*') continue;
        m_variableSource->addItem(QString::fromStdString(c.m_text), c.m_value);
    }
    // findData gives -1 when the stored symbol isn't among the entries, which clears the combo's
    // selection.
    m_variableSource->setCurrentIndex(m_variableSource->findData(symbol));
    m_variableSource->show();
}

void CDlgHourlyReportBlock::FillReportBlockVariableList() {
    if (!m_variableList) return;
    // Keeps the ticks set during the fill from coming back as user toggles.
    m_bFillingList = true;
    screens::FillReportBlockVariables(m_variableList, GetActiveVetraReference(kReportBlockCommand));
    m_bFillingList = false;
}

void CDlgHourlyReportBlock::ToggleReportBlockVariable(QListWidgetItem* item) {
    // Rows without a variable number of at least 1, such as a heading or separator, are ignored.
    const int number = item ? item->data(Qt::UserRole).toInt() : 0;
    if (!item || number < 1 || item->checkState() == Qt::PartiallyChecked) return;
    const int block = GetActiveVetraReference(kReportBlockCommand);
    WaitCursor wait;
    switch (screens::ToggleReportBlockVariable(block, number, item->checkState() == Qt::Checked)) {
        case screens::VariableToggle::Added:
        case screens::VariableToggle::Removed:
            DataModified();
            break;
        case screens::VariableToggle::ListFull:
            platform::MessageBox(UI(10, 115), shell::g_strEditionTitle, platform::MB_OK);
            break;
        case screens::VariableToggle::LastVariable:
            platform::MessageBox(UI(26, 14), shell::g_strEditionTitle, platform::MB_OK);
            break;
        case screens::VariableToggle::Nothing:
            break;
    }
    // Refilled after each outcome, so a refused tick or untick goes back to what the block really
    // holds.
    FillReportBlockVariableList();
}

void CDlgHourlyReportBlock::ResetReportBlockVariableList() {
    screens::ResetReportBlockVariables(GetActiveVetraReference(kReportBlockCommand));
    FillReportBlockVariableList();
}

// Stores the chosen kind in element 0 of the block's VARIABLE-TYPE. A command entry names only a
// kind, while the keyword needs a symbol, so the command's active component supplies one.
void CDlgHourlyReportBlock::OnVariableTypeChosen(int index) {
    if (!m_variableType || index < 0 || index >= m_variableType->count()) return;
    cindrel::Model* m = cindrel::CurrentModel();
    const int block = GetActiveVetraReference(kReportBlockCommand);
    const int kw = BlockKeyword("VARIABLE-TYPE");
    if (!m || block <= 0 || kw <= 0) return;
    const int data = m_variableType->itemData(index).toInt();
    const int type = m_variableType->itemData(index, Qt::UserRole + 1).toInt();
    // Types in the list are above zero, so a command entry's data is strictly greater than the
    // offset.
    const bool command = data > kCommandTypeEntry;
    int symbol = 0;
    if (command) {
        // The command's active component stands for the kind.
        const int active = GetActiveVetraReference(VetraExpGetCommandFromSymbolType(data - kCommandTypeEntry));
        symbol = active > 0 ? VetraExpGetSymbolIndexOfReference(active) : 0;
    } else {
        symbol = VetraExpSymbolValueAndTypeToIndex(data, type);
    }
    // Fails when the chosen command has no active component or when the model refuses the symbol.
    // Only a command entry gets a message, built around its name; in both cases the refill returns
    // the combo to the stored value.
    if (symbol <= 0 || m->SetSymbol(block, kw, 0, symbol) <= 0) {
        if (command)
            platform::MessageBox(UI(26, 16) + m_variableType->itemText(index).toStdString() + UI(26, 17),
                                 shell::g_strEditionTitle, platform::MB_OK);
        FillVariableTypeList();
        return;
    }
    DataModified();
    FillVariableTypeList();
    // Follows the model write because it reads the stored symbol to decide whether to list
    // components or hide itself. The update() after it redraws the labels to match.
    FillVariableSourceList();
    update();
    // A new kind reports other variables: the list starts again from variable 1.
    ResetReportBlockVariableList();
}

void CDlgHourlyReportBlock::OnVariableSourceChosen(int index) {
    if (!m_variableSource || index < 0 || index >= m_variableSource->count()) return;
    cindrel::Model* m = cindrel::CurrentModel();
    const int block = GetActiveVetraReference(kReportBlockCommand);
    const int kw = BlockKeyword("VARIABLE-TYPE");
    const int symbol = m_variableSource->itemData(index).toInt();
    if (!m || block <= 0 || kw <= 0) return;
    // On refusal the combo is refilled from the stored symbol. On success the kind is unchanged,
    // so the type combo and the variable list are left alone.
    if (symbol == 0 || m->SetSymbol(block, kw, 0, symbol) <= 0) {
        platform::MessageBox(UI(26, 18), shell::g_strEditionTitle, platform::MB_OK);
        FillVariableSourceList();
        return;
    }
    DataModified();
}

void CDlgHourlyReportBlock::CreateOf(int command) {
    screens::ScreenServices& s = screens::Services();
    // Without the service, or when it returns no positive reference, nothing was created and the
    // dialog stays as it is.
    const int reference = s.createComponent ? s.createComponent(command, this, 0) : 0;
    if (reference <= 0) return;
    // The new component is made active and its kind recorded before FillTree(false), which looks
    // up the active component of the m_bHourly kind to select it.
    SetActiveVetraReference(reference, 0);
    m_nCommand = command;
    m_bHourly = command == kHourlyReportCommand;
    DataModified();
    FillTree(false);
}

void CDlgHourlyReportBlock::OnDelete() {
    if (m_nCommand == 0) return;
    const int reference = GetActiveVetraReference(m_nCommand);
    if (reference > 0) Extora_DeleteComponent(m_nCommand, reference);
    DataModified();
    // After the last component of a kind is gone, the dialog turns to the other kind if it has
    // any. Deleting the only report while two blocks remain selects among the blocks; with nothing
    // left it falls back to hourly reports.
    if (Count(m_nCommand) == 0) {
        const int other = m_nCommand == kHourlyReportCommand ? kReportBlockCommand : kHourlyReportCommand;
        m_nCommand = Count(other) > 0 ? other : kHourlyReportCommand;
    }
    m_bHourly = m_nCommand == kHourlyReportCommand;
    // The pane still shows the deleted component. Dropping it and clearing m_nShown makes the next
    // selection build a new one, even if its reference equals the old number.
    DestroyPane();
    m_nShown = 0;
    FillTree(false);
}

// The message is posted, not sent, so the frame handles it after the current handler has finished.
// Without a frame nothing is posted.
void CDlgHourlyReportBlock::DataModified() {
    if (QObject* frame = screens::Services().topLevelFrame ? screens::Services().topLevelFrame(this) : nullptr)
        util::PostZqMessage(frame, util::WM_ZQ_DATAMODIFIED, 0, 0);
}

// Handles three application messages and answers each with 1; everything else goes on to QDialog.
bool CDlgHourlyReportBlock::event(QEvent* e) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
            OnActiveObjectChanged();
            m->setAnswer(1);
            return true;
        }
        if (m->type() == util::WM_ZQ_QMRESTOREDEFAULT) {
            // The quick menu's restore default of a pane control: only for an
            // input-language component, then the edits' processing and the pane.
            m->setAnswer(1);
            if (util::GetActiveDataObject().kind != 1) return true;
            screens::ScreenServices& s = screens::Services();
            util::RestoreDefaultValue(static_cast<int>(m->lParam()), -1);
            // The restored value is processed before RefreshPane, so the controls reload the
            // result of that processing. Each service is optional and skipped when not set.
            if (s.processVetraMods) s.processVetraMods(this, false);
            if (util::g_bImmediateEvaluation && s.refreshAfterVetraMods) s.refreshAfterVetraMods(false, false);
            RefreshPane();
            return true;
        }
        if (m->type() == util::WM_ZQ_DATACHANGED) {
            // A bound control wrote its value: a rename shows in the tree.
            const int dbid = static_cast<int>(m->lParam());
            const int command = Extora_DBIDToCommand(dbid);
            // Only a change to the name of a report or block affects the tree. Other bound values,
            // such as the schedule, are acknowledged without a refill.
            if ((command == kHourlyReportCommand || command == kReportBlockCommand) &&
                Extora_DBIDToKeyword(dbid) == KLOOM_KEY_NAME)
                FillTree(true);
            m->setAnswer(1);
            return true;
        }
    }
    return QDialog::event(e);
}

void CDlgHourlyReportBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (const QFont* font = util::GetSharedFont(util::kFontNormal)) p.setFont(*font);
    const int lineX = X(kTreeRight + 15);
    // A dark line with a light one a pixel to its right gives the divider an etched look.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(lineX, Y(15), lineX, height() - Y(15));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(lineX + 1, Y(15), lineX + 1, height() - Y(15));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(X(15), Y(15) + p.fontMetrics().ascent() - Y(8), QString::fromStdString(UI(26, 1)));
    // Without a pane there are no controls to label, so only the divider and the tree's heading
    // are drawn.
    if (!m_nameEdit) return;
    // Each kind has four consecutive strings: 6 to 9 for a report, 10 to 13 for a block. Row i
    // takes string labels + i, so the order of rows below must match the order of the strings.
    const int labels = m_nPaneCommand == kHourlyReportCommand ? 6 : 10;
    const int x = X(kTreeRight + 35);
    // The labels of the pane's visible controls, one row each.
    const QWidget* rows[4] = {m_nameEdit, m_schedule ? m_schedule : m_variableType,
                              m_option ? m_option : m_variableSource,
                              m_blockList ? static_cast<QWidget*>(m_blockList) : m_variableList};
    // Labels start at 25, 55, 85 and 115 units. The first three sit beside their controls, and the
    // last stands above the list, which begins at 131. A missing or hidden control loses its
    // label, but the rows below do not move up.
    for (int i = 0; i < 4; ++i)
        if (rows[i] && !rows[i]->isHidden())
            p.drawText(x, Y(25 + 30 * i) + p.fontMetrics().ascent(), QString::fromStdString(UI(26, labels + i)));
}

}  // namespace views
