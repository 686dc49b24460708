/*
 * Presents the errors of a Vetra run in two dialogs: a short one that offers to continue or exit,
 * and an error manager with a tree of commands, components and messages. PlanErrorTree turns the
 * document's error store into a plain tree without widgets, and Refresh builds the items from it.
 * The leaves carry indexes into the store, so the tree has to be rebuilt when the store changes.
 * OnEdit does this after the component's editor was accepted, its old errors removed and the
 * component evaluated again. InstallErrorDialogs connects both dialogs to a document's services.
 */
#include "editing/error_manager.h"

#include "editing/component_services.h"
#include "editing/value_viewers.h"
#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "cindrel/reader.h"
#include "extora/writer.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/data_dialogs.h"
#include "shell/main_frame.h"
#include "shell/splash_about.h"
#include "shell/type_strings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace editing {

namespace {

constexpr int kErrorTextCut = 50;
// Bounds both the buffer handed to the keyword library and the number of children the walk
// follows.
constexpr int kMaxChildTypes = 10;
constexpr int kColumnWidth = 630;
constexpr int kMargin = 15;

std::string Formatted(const std::string& pattern, int value) {
    // The pattern may take no argument but this one int. A result longer than 511 characters is
    // cut.
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern.c_str(), value);
    return buf;
}

// The store's indexes grouped by command, in store order.
using ErrorsByCommand = std::unordered_map<int, std::vector<int>>;

// The working state of one PlanErrorTree call. It refers to the store and the sources without
// copying them, so it must not outlive them. The visited set and the output are shared by the
// walks from all starting commands.
struct PlanBuilder {
    const std::vector<shell::VetraErrorStore>& store;
    const ErrorTreeSources& sources;
    ErrorsByCommand byCommand;
    std::unordered_set<int> visited;
    int depthLimit = 0;
    std::vector<ErrorTreeCommand> out;

    // A command without errors gets no node. Its components stand in the order of their first
    // error, since the map only gives the position in the vector and the vector keeps the order.
    void AddErrorsOf(int command) {
        const auto found = byCommand.find(command);
        if (found == byCommand.end()) return;
        ErrorTreeCommand node;
        node.command = command;
        // The component nodes of this command by symbol, and the texts each lists.
        std::unordered_map<int, size_t> components;
        // Runs parallel to node.components: both grow in the same branch below and are read with
        // the same position.
        std::vector<std::unordered_set<std::string>> texts;
        for (int i : found->second) {
            const shell::VetraErrorStore& e = store[static_cast<size_t>(i)];
            // The shortened text is also what is compared below, so two long messages that agree
            // in their first 50 characters share one leaf, which keeps the index of the first.
            const std::string shown = ErrorNodeText(e.message);
            auto at = components.find(e.symbol);
            if (at == components.end()) {
                ErrorTreeComponent c;
                c.symbol = e.symbol;
                // The placeholder stands in for a symbol of 0 or less, and also when the sources
                // have no name lookup.
                c.text = e.symbol > 0 && sources.symbolName ? sources.symbolName(e.symbol) : sources.placeholder;
                at = components.emplace(e.symbol, node.components.size()).first;
                node.components.push_back(std::move(c));
                texts.emplace_back();
            }
            if (!texts[at->second].insert(shown).second) continue;  // the same text under this component
            node.components[at->second].errors.push_back({shown, i});
        }
        out.push_back(std::move(node));
    }

    // Adds a command and then its child types, so a parent comes before its children in what is a
    // flat list. The visited set lets a command in once, by the first path that reaches it, and
    // thereby ends cycles among the types; the depth limit bounds the recursion as well.
    void Walk(int command, int depth) {
        if (depth > depthLimit || !visited.insert(command).second) return;
        AddErrorsOf(command);
        if (!sources.childTypes) return;
        std::vector<int> children = sources.childTypes(command);
        // The program's own source stops at 10 by itself; this holds the limit for other sources
        // that are passed in.
        if (children.size() > static_cast<size_t>(kMaxChildTypes)) children.resize(kMaxChildTypes);
        for (int child : children) Walk(child, depth + 1);
    }
};

}  // namespace

// A message of 50 characters stays whole; one of 51 becomes its first 50 and three dots. The full
// message remains in the store, where ShowSelection reads it.
std::string ErrorNodeText(const std::string& message) {
    if (message.size() <= static_cast<size_t>(kErrorTextCut)) return message;
    return message.substr(0, kErrorTextCut) + "...";
}

// Groups the store's indexes by command and then walks the commands in the given order. A command
// that is neither in that order nor reached as a child type gets no node.
std::vector<ErrorTreeCommand> PlanErrorTree(const std::vector<shell::VetraErrorStore>& store,
                                            const std::vector<int>& commandOrder, const ErrorTreeSources& sources) {
    // The braces follow the order of PlanBuilder's members, so a change there has to be matched
    // here.
    PlanBuilder b{store, sources, {}, {}, 0, {}};
    for (size_t i = 0; i < store.size(); ++i) b.byCommand[store[i].command].push_back(static_cast<int>(i));
    // With 5 commands the walk may go down to depth 5, the starting command being at depth 0.
    b.depthLimit = std::max(1, static_cast<int>(commandOrder.size()));
    for (int command : commandOrder) b.Walk(command, 0);
    return b.out;
}

ErrorTreeSources ProgramErrorTreeSources() {
    ErrorTreeSources s;
    s.childTypes = [](int command) {
        int children[kMaxChildTypes] = {0};
        const int n = KLOOM_LoadChildComponentTypes(command, children, kMaxChildTypes);
        std::vector<int> out;
        // Stops at the buffer's size even if the returned count is higher, and leaves out entries
        // of 0 or less.
        for (int i = 0; i < n && i < kMaxChildTypes; ++i)
            if (children[i] > 0) out.push_back(children[i]);
        return out;
    };
    s.symbolName = [](int symbol) {
        char name[256] = {0};
        // The buffer is used only after a positive result; otherwise the name is empty.
        if (VetraExpSymbolIndexToName(symbol, name) <= 0) return std::string();
        return std::string(name);
    };
    s.placeholder = UI_Text(48, 8);
    return s;
}

std::vector<int> ConfiguredCommandOrder() {
    std::vector<std::uint16_t> commands;
    PopulateVetraCommandArray(&commands);
    // Widened from 16 bits to int, the type the planner and its callbacks work with.
    return std::vector<int>(commands.begin(), commands.end());
}

// Both numbers are needed because OnEdit finds the component by command and symbol. An index
// outside the store gives false, so callers need no range check of their own.
bool IsEditableError(const std::vector<shell::VetraErrorStore>& store, int index) {
    if (index < 0 || index >= static_cast<int>(store.size())) return false;
    const shell::VetraErrorStore& e = store[static_cast<size_t>(index)];
    return e.command > 0 && e.symbol > 0;
}

// ---- CDlgVetraError ----------------------------------------------------------

CDlgVetraError::CDlgVetraError(int errors, bool continueIsDefault, const std::string& logPath, bool wording,
                               QWidget* parent)
    : QDialog(parent), m_continueIsDefault(continueIsDefault) {
    setObjectName("CDlgVetraError");
    setWindowTitle("Vetra Error(s)");
    m_message = new QLabel(QString::fromStdString(Formatted(UI_Text(41, wording ? 1 : 0), errors)), this);
    m_message->setObjectName("1010");
    m_path = new QLabel(QString::fromStdString(logPath), this);
    m_path->setObjectName("1011");
    // Lets the user select the path and copy it.
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_prompt = new QLabel(QString::fromStdString(UI_Text(41, 2)), this);
    m_prompt->setObjectName("1012");
    m_prompt->setWordWrap(true);
    m_continue = new QPushButton("&Continue", this);
    m_continue->setObjectName("1");
    m_exit = new QPushButton("E&xit", this);
    m_exit->setObjectName("2");
    // Continue accepts and Exit rejects. QDialog treats the Escape key as a reject too, so it has
    // the same result as Exit.
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    m_message->setWordWrap(true);
    m_path->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_continue);
    buttons->addWidget(m_exit);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(util::X(10), util::Y(10), util::X(10), util::Y(8));
    column->addWidget(m_message);
    column->addWidget(m_path);
    column->addSpacing(util::Y(6));
    column->addWidget(m_prompt);
    column->addSpacing(util::Y(6));
    column->addLayout(buttons);
    // Wide enough for the log's path on one line where the screen allows.
    const QFontMetrics fm(m_path->font());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int most = screen ? screen->availableGeometry().width() * 3 / 4 : 900;
    // The path's width plus a margin, but at least X(260), and the screen limit has the last word.
    // On a screen with 1920 available pixels that limit is 1440.
    setMinimumWidth(std::min(most, std::max(util::X(260), fm.horizontalAdvance(m_path->text()) + util::X(30))));
}

QString CDlgVetraError::MessageText() const { return m_message->text(); }
QString CDlgVetraError::PathText() const { return m_path->text(); }
QString CDlgVetraError::PromptText() const { return m_prompt->text(); }

void CDlgVetraError::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_firstPaint) return;
    m_firstPaint = false;
    QPushButton* chosen = m_continueIsDefault ? m_continue : m_exit;
    QPushButton* other = m_continueIsDefault ? m_exit : m_continue;
    // Qt makes the push buttons of a dialog auto-default, and such a button can become the default
    // when it gets the focus. The other button therefore loses both properties before the chosen
    // one is set. The flag above limits this to the first show.
    other->setDefault(false);
    other->setAutoDefault(false);
    chosen->setDefault(true);
    chosen->setFocus();
}

// ---- CDlgVetraErrors ----------------------------------------------------------

namespace {

// Qt takes the Selected pixmap for a highlighted row by itself, so the items need no icon change
// when the selection moves.
QIcon TwoStateIcon(int normal, int selected) {
    QIcon icon;
    icon.addPixmap(shell::LoadProgramBitmap(normal), QIcon::Normal);
    icon.addPixmap(shell::LoadProgramBitmap(selected), QIcon::Selected);
    return icon;
}

// Falls back from the type string to the command's name in the keyword library, which is asked
// with the number less one: command 7 looks up 6. If neither has a text, the result is empty.
std::string CommandDisplayName(int command) {
    if (const char* t = shell::GetComponentTypeString(command)) return t;
    char name[32] = {0};
    return KLOOMGetCommandName(command - 1, name, 1) ? std::string(name) : std::string();
}

}  // namespace

CDlgVetraErrors::CDlgVetraErrors(shell::CZq2Doc* document, const std::string& title, QWidget* parent)
    : QDialog(parent), m_document(document) {
    setObjectName("CDlgVetraErrors");
    setWindowTitle(QString::fromStdString(UI_Text(48, 0)));
    // 1. The fixed-pitch font.
    m_fixed = NewFixedPitchFont(14);
    // 2. The controls.
    m_title = new QLabel(QString::fromStdString(title), this);
    m_title->setObjectName("1255");
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("1254");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_inputLabel = new QLabel("Vetra Input/Underline:", this);
    m_inputLabel->setObjectName("1258");
    m_errorLabel = new QLabel("Vetra Error:", this);
    m_errorLabel->setObjectName("1259");
    m_input = new QLabel(this);
    m_input->setObjectName("1256");
    m_input->setFont(*m_fixed);
    // Otherwise QLabel could take input with characters such as < for rich text and not show it as
    // written.
    m_input->setTextFormat(Qt::PlainText);
    m_input->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_error = new QLabel(this);
    m_error->setObjectName("1257");
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_collapse = new QPushButton(QString::fromStdString(UI_Text(48, 9)), this);
    m_collapse->setObjectName("1260");
    m_edit = new QPushButton(QString::fromStdString(UI_Text(48, 6)), this);
    m_edit->setObjectName("1252");
    m_close = new QPushButton(QString::fromStdString(UI_Text(48, 5)), this);
    m_close->setObjectName("1253");
    // If a shared font is missing, the controls keep the font they have.
    if (const QFont* f2 = util::GetSharedFont(2)) {
        m_title->setFont(*f2);
        m_inputLabel->setFont(*f2);
        m_errorLabel->setFont(*f2);
    }
    if (const QFont* f1 = util::GetSharedFont(1)) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_tree, m_collapse, m_edit, m_close, m_error}) w->setFont(*f1);
    }
    ShowDetails(false);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ShowSelection(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        ShowSelection(item);
        // Command and component nodes carry -1, so a double click on them does not open the
        // editor.
        if (item && item->data(0, Qt::UserRole).toInt() >= 0) OnEdit();
    });
    connect(m_collapse, &QPushButton::clicked, this, [this] { OnCollapseAll(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Kept in a member, through which OnEdit calls it, so that another function can be put in its
    // place.
    m_openEditor = EditComponentOfError;
    // 3. The column, 4. the command order and the tree.
    Layout();
    // Has to come before Refresh, which plans the tree from m_commands.
    m_commands = ConfiguredCommandOrder();
    Refresh();
}

CDlgVetraErrors::~CDlgVetraErrors() { delete m_fixed; }

void CDlgVetraErrors::Layout() {
    const int left = util::X(kMargin);
    const int width = util::X(kColumnWidth);
    const int gap = util::Y(kMargin);
    int y = util::Y(7);
    // Gives a control the full column width and moves y past it and one gap, so the order of the
    // calls is the order on screen.
    auto place = [&](QWidget* w, int height) {
        w->setGeometry(left, y, width, height);
        y += height + gap;
    };
    place(m_title, util::Y(12));
    place(m_tree, util::Y(170));
    const int rowHeight = util::Y(14);
    // The label and the collapse button share one line, so both are set directly and y moves on
    // once for the two.
    m_inputLabel->setGeometry(left, y, util::X(200), util::Y(12));
    m_collapse->setGeometry(left + width - util::X(90), y - util::Y(2), util::X(90), rowHeight);
    y += rowHeight + gap;
    place(m_input, util::Y(26));
    place(m_errorLabel, util::Y(12));
    place(m_error, util::Y(36));
    m_edit->setGeometry(left + (width - util::X(110)) / 2, y, util::X(110), rowHeight);
    m_close->setGeometry(left + width - util::X(75), y, util::X(75), rowHeight);
    y += rowHeight + gap;
    resize(width + 2 * left, y);
    // 20 units from the left and 20 above the bottom of the work area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // If the dialog is taller than the space above its bottom margin, its top edge stays at
        // the top of the work area.
        move(area.left() + util::X(20), std::max(area.top(), area.bottom() - util::Y(20) - height()));
    }
}

void CDlgVetraErrors::ShowDetails(bool shown) {
    m_edit->setVisible(shown);
    m_inputLabel->setVisible(shown);
    m_errorLabel->setVisible(shown);
}

QString CDlgVetraErrors::ErrorText() const { return m_error->text(); }
QString CDlgVetraErrors::InputText() const { return m_input->text(); }

void CDlgVetraErrors::Refresh() {
    m_tree->clear();
    // clear() deletes the items, so the old pointer must not be kept.
    m_firstItem = nullptr;
    static const std::vector<shell::VetraErrorStore> kNone;
    // Without a document the empty store is used, which ends in the branch for an empty tree
    // below.
    const std::vector<shell::VetraErrorStore>& store = m_document ? m_document->m_errorStore : kNone;
    m_plan = PlanErrorTree(store, m_commands, ProgramErrorTreeSources());
    const QIcon commandIcon = TwoStateIcon(188, 189);
    const QIcon errorIcon = TwoStateIcon(668, 669);
    for (const ErrorTreeCommand& c : m_plan) {
        auto* commandItem = new QTreeWidgetItem(m_tree, QStringList(QString::fromStdString(CommandDisplayName(c.command))));
        commandItem->setIcon(0, commandIcon);
        // Marks a node that is not an error; ShowSelection returns early for it and leaves the
        // details as they are.
        commandItem->setData(0, Qt::UserRole, -1);
        if (!m_firstItem) m_firstItem = commandItem;
        const QIcon componentIcon = Hooks().componentIcon ? Hooks().componentIcon(c.command) : QIcon();
        for (const ErrorTreeComponent& k : c.components) {
            auto* componentItem = new QTreeWidgetItem(commandItem, QStringList(QString::fromStdString(k.text)));
            componentItem->setIcon(0, componentIcon);
            componentItem->setData(0, Qt::UserRole, -1);
            for (const ErrorTreeError& e : k.errors) {
                auto* errorItem = new QTreeWidgetItem(componentItem, QStringList(QString::fromStdString(e.text)));
                errorItem->setIcon(0, errorIcon);
                // The error's position in the document's store, which is how ShowSelection and
                // OnEdit get back to the full entry.
                errorItem->setData(0, Qt::UserRole, e.index);
            }
        }
    }
    if (m_tree->topLevelItemCount() > 0) {
        m_collapse->setVisible(true);
        // The expand state applied as it stands (toggled twice).
        m_expand = m_expand == 2 ? 1 : 2;
        const bool focus = m_tree->hasFocus();
        OnCollapseAll();
        // OnCollapseAll ends by giving the tree the focus. Before the dialog is shown this is
        // taken back, unless the tree had the focus already.
        if (!focus && !isVisible()) m_tree->clearFocus();
    } else {
        ShowDetails(false);
        m_collapse->setVisible(false);
        m_input->clear();
        m_error->setText(QString::fromStdString(UI_Text(48, 7)));
    }
}

void CDlgVetraErrors::ShowSelection(QTreeWidgetItem* item) {
    const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
    if (index < 0) return;  // a command or component node
    const std::vector<shell::VetraErrorStore>* store = m_document ? &m_document->m_errorStore : nullptr;
    if (store && IsEditableError(*store, index)) {
        const shell::VetraErrorStore& e = (*store)[static_cast<size_t>(index)];
        m_error->setText(QString::fromStdString(e.message));
        m_input->setText(QString::fromStdString(e.input + "\n" + e.underline));
        m_edit->setText(QString::fromStdString(UI_Text(48, 3)));
        ShowDetails(true);
        // OnEdit works on this index, not on the tree's current item.
        m_selected = index;
    } else {
        // An error without a command or symbol gets a fixed text in place of its message, and the
        // edit button is hidden.
        m_error->setText(QString::fromStdString(UI_Text(48, 4)));
        m_input->clear();
        ShowDetails(false);
    }
}

void CDlgVetraErrors::SelectError(int index) {
    // Errors are the leaves on the third level, hence the tests for no children and for a parent's
    // parent.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == index && (*it)->childCount() == 0 && (*it)->parent() &&
            (*it)->parent()->parent()) {
            m_tree->setCurrentItem(*it);
            ShowSelection(*it);
            return;
        }
}

void CDlgVetraErrors::OnCollapseAll() {
    // 2 means expanded. A value other than 2 becomes 2, so the next call after a collapse expands
    // again.
    m_expand = m_expand == 2 ? 1 : 2;
    const bool expanded = m_expand == 2;
    m_collapse->setText(QString::fromStdString(UI_Text(48, expanded ? 9 : 10)));
    // Collapsing hides the error leaves, so the details of the selected one are emptied along with
    // them.
    if (!expanded) {
        m_error->setText(QString::fromStdString(UI_Text(48, 11)));
        m_input->clear();
        ShowDetails(false);
    }
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* command = m_tree->topLevelItem(i);
        command->setExpanded(expanded);
        for (int j = 0; j < command->childCount(); ++j) command->child(j)->setExpanded(expanded);
    }
    // Runs at the first expansion after a Refresh: the first error is selected and its details
    // shown. Dropping the pointer then lets later expansions leave the user's selection alone. If
    // the tree was refreshed while collapsed, the pointer waits for the next expansion.
    if (expanded && m_firstItem) {
        m_tree->scrollToItem(m_firstItem);
        if (m_firstItem->childCount() > 0 && m_firstItem->child(0)->childCount() > 0) {
            QTreeWidgetItem* first = m_firstItem->child(0)->child(0);
            m_tree->setCurrentItem(first);
            ShowSelection(first);
        }
        m_firstItem = nullptr;
    }
    m_tree->setFocus();
}

void CDlgVetraErrors::OnEdit() {
    if (!m_document) return;
    std::vector<shell::VetraErrorStore>& store = m_document->m_errorStore;
    if (m_selected < 0 || m_selected >= static_cast<int>(store.size())) return;
    // A copy, not a reference: the store changes below when the component's errors are removed,
    // while the entry is still needed.
    const shell::VetraErrorStore e = store[static_cast<size_t>(m_selected)];
    // 1. The component's reference.
    const int reference = e.command > 0 ? VetraExpGetRefFromComAndSym(e.command, e.symbol) : 0;
    if (e.command <= 0 || reference <= 0) {
        platform::MessageBox(UI_Text(48, 1), UI_Text(48, 0), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // 2.-3. The component active, its editor.
    SetActiveVetraReference(reference, 0);
    const int result = m_openEditor ? m_openEditor(e.command, this) : 0;
    if (result == -2) {
        platform::MessageBox(UI_Text(48, 2), UI_Text(48, 0), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // After a cancelled edit the store and the tree stay as they are.
    if (result != 1) return;
    // 4. Only the edited component's errors go; the component is evaluated
    // again and its new errors come in through the callback.
    m_document->RemoveInputErrorsOf(e.command, e.symbol);
    shell::RegisterVetraErrorCallback();
    VetraExpEvaluateEntireCommand(e.command, reference, 1, 1, 1, 0);
    VetraRangeCheckComponent(e.command, reference);
    if (e.code >= 2000000 && e.code <= 2999999) WriteVetraStdFile();
    // The old index no longer fits the changed store. If the tree is expanded, Refresh selects its
    // first error and sets the index anew.
    m_selected = 0;
    Refresh();
}

// ---- The editor of an error's component -----------------------------------------

int EditComponentOfError(int command, QWidget* parent) {
    shell::CMainFrame* frame = shell::GetMainFrame();
    const int reports = KLOOMGetVetraCommandIndex("REPORT-BLOCK", 0);
    const int hourly = KLOOMGetVetraCommandIndex("HOURLY-REPORT", 0);
    const bool report = command == reports || command == hourly;
    int tab = 0;
    // The two report commands skip the lookup. Their 1 only carries them past the test for a
    // missing dialog, as they are edited through a hook and not by dialog number.
    const int dialogId = report ? 1 : Formvane_GetPropertiesDialogID(&tab, command);
    if (!report && tab < 0) return -2;
    if (dialogId <= 0) return 0;
    // Remembered so that the mode is switched back after the dialog, whatever its result, and left
    // alone if it was not switched here.
    const bool switchMode = frame && !util::IsDetailedEditAllowed(0);
    if (switchMode) frame->SwitchToDetailedEditMode(false);
    int result = 0;
    if (report) {
        // One hook serves both report commands; its flag is true for the hourly report. Without
        // the hook the result is 0, the same as a cancel.
        result = Hooks().hourlyReportDialog ? Hooks().hourlyReportDialog(command == hourly, parent) : 0;
    } else {
        screens::CZqTabDialog dialog(dialogId, tab, parent, command, 0, true);
        result = frame ? frame->RunServiceDialog(dialog) : dialog.exec();
    }
    if (switchMode) frame->SwitchToWizardEditMode(false);
    return result == QDialog::Accepted ? 1 : 0;
}

// Sets the two handlers through which the document opens these dialogs. Either one runs through
// the main frame if there is one and by its own exec otherwise.
void InstallErrorDialogs(shell::CZq2Doc& document) {
    shell::CZq2Doc* doc = &document;
    document.m_services.inputErrorDialog = [](int errors, bool continueIsDefault, const std::string& listing, bool) {
        shell::CMainFrame* frame = shell::GetMainFrame();
        CDlgVetraError dialog(errors, continueIsDefault, listing, false, frame);
        const int result = frame ? frame->RunServiceDialog(dialog) : dialog.exec();
        // True means that the user chose to continue.
        return result == QDialog::Accepted;
    };
    // The vector passed in is not used. The dialog reads the store through the document, because
    // OnEdit has to change that same store, so the captured document must still exist when the
    // handler is called.
    document.m_services.showErrorManager = [doc](const std::vector<shell::VetraErrorStore>&) {
        shell::CMainFrame* frame = shell::GetMainFrame();
        CDlgVetraErrors dialog(doc, UI_Text(48, 0), frame);
        if (frame)
            frame->RunServiceDialog(dialog);
        else
            dialog.exec();
    };
}

}  // namespace editing
