/*
 * Edits a document's parametric runs in one dialog: a tree of runs and their parameters, and
 * beside it a pane rebuilt for the selected item. The selection is an item code plus the run and
 * parameter indices decoded from it; handlers that add or pick an item set the code, refill the
 * tree, decode and then build the pane. Edits go into the run set as they are made, names and
 * labels on focus loss or before the selection moves, grid cells when their edit ends. The last
 * functions open the dialog and register its command.
 */
#include "parametric/dlg_parametric_runs.h"

#include "dialog_helpers.h"

#include "parametric/dlg_param_runs_spread.h"
#include "parametric/prd_file.h"
#include "parametric/run_rules.h"

#include "cindrel/cindrel.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "orlimo/orlimo.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "shell/zq2_app.h"
#include "tesmar/tesmar.h"
#include "spread/grid_ctrl.h"
#include "util/dlg_display_list.h"
#include "util/image_list.h"
#include "util/shared_gdi.h"
#include "util/text_helpers.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <cmath>
#include <cstdint>

namespace parametric {

namespace {

const char* kNotApplicable = "N/A";
constexpr int kTreeBitmap = 507;

// The kind of a new keyword change by its keyword's data type (text, number,
// symbol, tested in this order); a numeric keyword of several values starts
// at index 1.
void TakeKindOfKeyword(CParametricKeyword& k, int keyword, int numValues) {
    const int type = VetraExpGetKeywordType(keyword);
    if (util::IsTextDataType(type, keyword, true)) {
        k.ValueKind = kValueText;
    } else if (util::IsNumericDataType(type, true)) {
        k.ValueKind = kValueNumber;
        // Otherwise ArrayIndex keeps what it held, so a caller that reuses a keyword object must
        // set it to -1 first, as OnGridChoice does. A data type that passes none of the three
        // tests leaves ValueKind unchanged.
        if (numValues >= 2) k.ArrayIndex = 1;
    } else if (util::IsSymbolDataType(type, true)) {
        k.ValueKind = kValueSymbol;
    }
}

void UseSharedFont(QWidget* w) {
    if (const QFont* f = util::GetSharedFont(util::kFontNormal)) w->setFont(*f);
}

}  // namespace

// ---- layout -------------------------------------------------------------------------

RunsDialogLayout ComputeRunsDialogLayout(int a, int edge) {
    using util::X;
    using util::Y;
    // Rectangles pass through Corners, so right and bottom are exclusive. The two bottom buttons
    // are measured up from the dialog's lower edge and raised by the caption allowance a; the pane
    // controls end at E, which leaves room for two frame edges.
    RunsDialogLayout l;
    const int width = X(720), height = Y(560);
    l.dialog = QRect(0, 0, width, height);
    l.tree = Corners(X(15), Y(32), X(255), Y(434));
    l.newRun = Corners(X(15), Y(439), X(255), Y(439 + 23));
    l.newParameter = Corners(X(15), Y(467), X(255), Y(467 + 23));
    l.deleteButton = Corners(X(15), Y(495), X(255), Y(495 + 23));
    l.runsGrid = Corners(width - X(170), height - Y(56) - a, width - X(99), height - Y(33) - a);
    l.done = Corners(width - X(85), height - Y(56) - a, width - X(14), height - Y(33) - a);
    const int R = X(255);
    const int E = X(720 - 15) - 2 * edge;
    l.treeRight = R;
    l.paneRight = E;
    l.label = Corners(R + X(80), Y(20), R + X(120), Y(43));
    l.runName = Corners(R + X(190), Y(20), E, Y(43));
    l.baseRun = Corners(R + X(146), Y(51), E, Y(74));
    l.parameterName = Corners(R + X(145), Y(20), E, Y(43));
    l.kind = Corners(R + X(146), Y(50), E, Y(73));
    // Takes almost the same place as the command combo on the next line. BuildParameterPane makes
    // only one of the two, depending on the parameter's kind.
    l.ruleList = Corners(R + X(146), Y(81), E, Y(104));
    l.command = Corners(R + X(146), Y(80), E, Y(103));
    l.componentType = Corners(R + X(146), Y(110), E, Y(133));
    l.componentList = Corners(R + X(145), Y(140), E, Y(295));
    l.selectAll = Corners(R + X(55), Y(232), R + X(137), Y(255));
    l.clear = Corners(R + X(55), Y(262), R + X(137), Y(285));
    l.keywordGrid = Corners(R + X(35), Y(315), E, Y(490));
    return l;
}

bool ParametricRunsEnabled(bool dataValid, int programMode, int editionFlag) {
    return dataValid && programMode == 0 && editionFlag != 0;
}

// ---- the dialog ---------------------------------------------------------------------

CDlgParametricRuns::CDlgParametricRuns(shell::CZq2Doc* doc, QWidget* parent)
    : screens::CZqDialog(false, kTemplateId, 0, parent), m_doc(doc), m_runs(doc->m_parametricRuns) {
    setObjectName("CDlgParametricRuns");
}

CDlgParametricRuns::~CDlgParametricRuns() {
    // QDialog's destructor hides the dialog, which moves the focus, and the
    // keyword grid then commits an open cell editor: its notifications must
    // not reach this part of the object, which is gone by then.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

// Select All and Clear belong to the parameter pane, so their ids give null while another pane is
// shown or no command is chosen yet.
QPushButton* CDlgParametricRuns::Button(int id) const {
    switch (id) {
    case kIdNewRun: return m_newRun;
    case kIdNewParameter: return m_newParameter;
    case kIdDelete: return m_delete;
    case kIdRunsGrid: return m_runsGrid;
    case 1: return m_done;
    case kIdSelectAll: return m_selectAll;
    case kIdClear: return m_clear;
    default: return nullptr;
    }
}

void CDlgParametricRuns::ShowMessage(const std::string& text, unsigned style) {
    platform::MessageBox(text, shell::g_strEditionTitle, style);
}

bool CDlgParametricRuns::event(QEvent* e) {
    // The screens' commit message: nothing is bound here.
    if (util::ZqMessageEvent* m = util::AsZqMessage(e); m && m->type() == util::WM_ZQ_COMMITCTRL) {
        m->setAnswer(0);
        return true;
    }
    return screens::CZqDialog::event(e);
}

// The controls are made once; a later call only clears m_controlsPending. The order matters: the
// layout comes first, and FillTree uses the three tree buttons, so these must exist before it
// runs.
void CDlgParametricRuns::OnInitDialog() {
    m_controlsPending = false;
    if (m_firstInitDone) return;
    const int a = CaptionAllowance(this);
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    m_layout = ComputeRunsDialogLayout(a, edge);
    // 1. Size and place: centred across, 20 units below the middle.
    const QSize screen = util::GetScreenClientSize();
    const int w = m_layout.dialog.width(), h = m_layout.dialog.height();
    setGeometry((screen.width() - w) / 2, screen.height() / 2 + util::Y(20) - h / 2, w, h);
    setWindowTitle(Latin(UI(39, 0)));
    const bool haveRuns = m_runs.NumRuns() > 0;
    // 2. The tree.
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(kIdTree));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setGeometry(m_layout.tree);
    m_tree->setEnabled(haveRuns);
    m_tree->setIconSize(QSize(16, 16));
    UseSharedFont(m_tree);
    // Connected before the tree is filled, because FillTree may select the first run through this
    // signal when no item matches the stored code.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CDlgParametricRuns::OnTreeSelection);
    // 3. The three tree buttons.
    auto button = [this](int id, const std::string& text, const QRect& r) {
        auto* b = new QPushButton(Latin(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        // An auto-default button would become the default as soon as it had the focus, and Enter
        // would then press it in place of the intended default button.
        b->setAutoDefault(false);
        UseSharedFont(b);
        return b;
    };
    m_newRun = button(kIdNewRun, UI(39, 2), m_layout.newRun);
    m_newParameter = button(kIdNewParameter, UI(39, 3), m_layout.newParameter);
    m_delete = button(kIdDelete, UI(39, 4), m_layout.deleteButton);
    m_newParameter->setEnabled(haveRuns);
    m_delete->setEnabled(haveRuns);
    connect(m_newRun, &QPushButton::clicked, this, &CDlgParametricRuns::OnNewRun);
    connect(m_newParameter, &QPushButton::clicked, this, &CDlgParametricRuns::OnNewParameter);
    connect(m_delete, &QPushButton::clicked, this, &CDlgParametricRuns::OnDelete);
    // 4. The tree's items.
    FillTree();
    // 5. Runs Grid and Done.
    m_runsGrid = button(kIdRunsGrid, UI(39, 32), m_layout.runsGrid);
    m_runsGrid->setEnabled(haveRuns);
    connect(m_runsGrid, &QPushButton::clicked, this, &CDlgParametricRuns::OnRunsGrid);
    m_done = button(1, UI(14, 0), m_layout.done);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, [this] { accept(); });
    if (!haveRuns) {
        m_done->setDefault(false);
        // With no runs yet, Enter starts the first run instead of closing the dialog. OnNewRun
        // hands the default back to Done.
        m_newRun->setDefault(true);
    }
    // Made while the dialog is being shown: shown explicitly.
    for (QWidget* w : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_newRun),
                       static_cast<QWidget*>(m_newParameter), static_cast<QWidget*>(m_delete),
                       static_cast<QWidget*>(m_runsGrid), static_cast<QWidget*>(m_done)})
        w->show();
    // paintEvent draws no captions before this is set, since it needs the layout and the controls.
    m_firstInitDone = true;
    // 6. The pane of the selection.
    BuildPane();
}

// ---- the tree -----------------------------------------------------------------------

void CDlgParametricRuns::FillTree() {
    // Clearing and filling the tree can change its current item; with this flag up OnTreeSelection
    // ignores that, so no commit or pane change happens halfway through.
    m_filling = true;
    m_tree->clear();
    QTreeWidgetItem* match = nullptr;
    const QIcon runIcon = util::ImageListIcon(kTreeBitmap, 2, 3);
    const QIcon parameterIcon = util::ImageListIcon(kTreeBitmap, 0, 1);
    for (int r = 0; r < m_runs.NumRuns(); ++r) {
        const CParametricRun& run = *m_runs.Run(r);
        auto* item = new QTreeWidgetItem(m_tree, QStringList(Latin(run.ShortLabel + " - " + run.Name)));
        item->setIcon(0, runIcon);
        item->setData(0, Qt::UserRole, RunItemCode(r));
        if (RunItemCode(r) == m_itemCode) match = item;
        for (int p = 0; p < run.NumComponents(); ++p) {
            auto* child = new QTreeWidgetItem(item, QStringList(Latin(run.Component(p)->Name)));
            child->setIcon(0, parameterIcon);
            child->setData(0, Qt::UserRole, ParameterItemCode(r, p));
            if (ParameterItemCode(r, p) == m_itemCode) match = child;
        }
        item->setExpanded(true);
    }
    // An item with the stored code is selected silently, with the flag still up. The caller must
    // then build the pane itself if the selection has changed.
    if (match) {
        m_tree->setCurrentItem(match);
        DecodeItemCode(m_itemCode, m_selectedRun, m_selectedParameter);
    } else {
        // Here the flag is lowered first, so that selecting the first run passes through
        // OnTreeSelection and builds its pane. With both indices at -1, BeforeSelectionChange has
        // nothing to commit or refuse.
        m_filling = false;
        m_selectedRun = m_selectedParameter = -1;
        if (m_tree->topLevelItemCount() > 0) m_tree->setCurrentItem(m_tree->topLevelItem(0));
    }
    m_newRun->setEnabled(true);
    if (m_runs.NumRuns() > 0) {
        m_newParameter->setEnabled(true);
        m_delete->setEnabled(true);
    } else {
        m_newRun->setFocus();
    }
    m_filling = false;
    m_refillTree = false;
    update();
}

// No selection, or an index out of range, counts as complete, so it never blocks a command.
bool CDlgParametricRuns::SelectionIsIncomplete() const {
    if (m_selectedRun < 0 || m_selectedRun >= m_runs.NumRuns()) return false;
    const CParametricRun& run = *m_runs.Run(m_selectedRun);
    if (m_selectedParameter < 0) return RunIsIncomplete(run);
    if (m_selectedParameter >= run.NumComponents()) return false;
    return run.Component(m_selectedParameter)->IsIncomplete();
}

// Returns false when the selection must stay where it is. A refused name does not stop the move,
// because CommitName has already put the stored name back; a refused label does.
bool CDlgParametricRuns::BeforeSelectionChange() {
    if (m_selectedRun >= 0) {
        if (m_selectedParameter < 0) {
            CommitName(false);
            if (m_label && m_label->isModified() && !CommitLabel(false)) return false;
        } else {
            CommitName(false);
        }
    }
    // Tested after the commits, so that it judges the values just typed.
    if (SelectionIsIncomplete()) {
        ShowMessage(UI(39, 22), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    return true;
}

void CDlgParametricRuns::OnTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (m_filling || !current) return;
    if (!BeforeSelectionChange()) {
        // Refused: the previous item stays selected.
        m_filling = true;
        // Done with the flag up; otherwise going back would run the same checks and show the
        // message a second time.
        if (previous) m_tree->setCurrentItem(previous);
        m_filling = false;
        return;
    }
    m_itemCode = current->data(0, Qt::UserRole).toInt();
    DecodeItemCode(m_itemCode, m_selectedRun, m_selectedParameter);
    BuildPane();
    // The commits made on the way here only ask for a refill. Clearing the tree inside them would
    // delete the item that current points to before its code is read. The refill finds the new
    // code and keeps the new selection.
    if (m_refillTree) FillTree();
    update();
}

// Goes through OnTreeSelection like a click, so the move can be refused; m_itemCode then keeps the
// old code and the result is false. An unknown code also gives false.
bool CDlgParametricRuns::SelectItemCode(int code) {
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == code) {
            m_tree->setCurrentItem(*it);
            return m_itemCode == code;
        }
    return false;
}

// Null when a run itself is selected, when nothing is, or when an index is out of range. The
// handlers rely on this test before they touch the model.
CParametricComponent* CDlgParametricRuns::SelectedComponent() const {
    if (m_selectedRun < 0 || m_selectedRun >= m_runs.NumRuns() || m_selectedParameter < 0) return nullptr;
    CParametricRun& run = *m_runs.Run(m_selectedRun);
    return m_selectedParameter < run.NumComponents() ? run.Component(m_selectedParameter) : nullptr;
}

// ---- commands -----------------------------------------------------------------------

void CDlgParametricRuns::OnNewRun() {
    if (SelectionIsIncomplete()) {
        ShowMessage(UI(39, 22), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (!CanAddRun(m_runs)) {
        // The tree's item codes hold run numbers below 1000.
        ShowMessage(TooManyRunsMessage(), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const bool wasEmpty = m_runs.NumRuns() == 0;
    // Name and label are both worked out before the run is added, so the new run does not count
    // among the existing ones.
    const std::string name = NextRunName(m_runs);
    const std::string label = NextRunLabel(m_runs);
    m_runs.AddRun(std::make_unique<CParametricRun>(&m_runs, name, label, 1));
    // The new run is the last one. Setting its code before FillTree makes the refill select it
    // silently, which is why the indices are decoded and the pane built by hand afterwards.
    m_itemCode = RunItemCode(m_runs.NumRuns() - 1);
    if (wasEmpty || !m_tree->isEnabled()) {
        m_tree->setEnabled(true);
        m_newParameter->setEnabled(true);
        m_delete->setEnabled(true);
        m_runsGrid->setEnabled(true);
        m_newRun->setDefault(false);
        m_done->setDefault(true);
    }
    FillTree();
    DecodeItemCode(m_itemCode, m_selectedRun, m_selectedParameter);
    BuildPane();
    if (m_name) m_name->setFocus();
}

void CDlgParametricRuns::OnNewParameter() {
    if (m_selectedRun < 0) {
        ShowMessage(UI(39, 21), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (SelectionIsIncomplete()) {
        ShowMessage(UI(39, 22), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    CParametricRun& run = *m_runs.Run(m_selectedRun);
    auto c = std::make_unique<CParametricComponent>(&run);
    // Numbered by position: a run with two parameters gets "Parameter #3".
    c->Name = "Parameter #" + std::to_string(run.NumComponents() + 1);
    c->m_kind = 1;
    const int count = run.AddComponent(std::move(c));
    // The thousands hold the parameter's number counted from 1 and the rest holds the run: run 2
    // with a count of 3 gives 3002. This is why run numbers must stay below 1000.
    m_itemCode = m_selectedRun + count * 1000;
    FillTree();
    DecodeItemCode(m_itemCode, m_selectedRun, m_selectedParameter);
    BuildPane();
    if (m_name) m_name->setFocus();
}

// A parameter is removed at once; a whole run is removed only after the user says yes.
void CDlgParametricRuns::OnDelete() {
    if (m_selectedRun < 0 || m_selectedRun >= m_runs.NumRuns()) return;
    if (m_selectedParameter >= 0) {
        m_runs.Run(m_selectedRun)->RemoveComponent(m_selectedParameter);
    } else {
        if (platform::MessageBox(UI(39, 33), shell::g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
            return;
        DeleteRun(m_runs, m_selectedRun);
    }
    // The pane goes before the tree is refilled, because its editors still show the deleted item
    // and must not commit into whichever item takes its index.
    DestroyPane();
    m_selectedRun = m_selectedParameter = -1;
    // m_itemCode still holds the deleted item's code, which goes by position. Deleting run 1 of
    // runs 0 to 2 therefore selects the former run 2; deleting the last run finds no match, and
    // FillTree takes the first run.
    FillTree();
    if (m_runs.NumRuns() > 0) {
        if (m_selectedRun < 0 && m_tree->currentItem()) {
            m_itemCode = m_tree->currentItem()->data(0, Qt::UserRole).toInt();
            DecodeItemCode(m_itemCode, m_selectedRun, m_selectedParameter);
        }
        BuildPane();
        if (m_name) m_name->setFocus();
    } else {
        // With the last run gone the dialog returns to its empty state: New Run becomes the
        // default and the controls that need a run are disabled until OnNewRun enables them.
        m_delete->setDefault(false);
        m_done->setDefault(false);
        m_newRun->setDefault(true);
        m_newRun->setFocus();
        DestroyPane();
        m_tree->setEnabled(false);
        m_newParameter->setEnabled(false);
        m_delete->setEnabled(false);
        m_runsGrid->setEnabled(false);
        update();
    }
}

void CDlgParametricRuns::OnRunsGrid() {
    if (SelectionIsIncomplete()) {
        ShowMessage(UI(39, 22), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    CDlgParamRunsSpread grid(m_runs, this);
    if (m_runModal) m_runModal(grid);
    else grid.exec();
    // The grid was closed without a double-click on a run's column, so selection and pane stay as
    // they are.
    if (grid.m_resultRun < 0) return;
    // A cell with the run's own value leads to that parameter. An inherited or project value has
    // no parameter in the run, so the run itself is selected.
    m_itemCode = grid.m_resultParameter >= 0 ? ParameterItemCode(grid.m_resultRun, grid.m_resultParameter)
                                             : RunItemCode(grid.m_resultRun);
    DestroyPane();
    FillTree();
    DecodeItemCode(m_itemCode, m_selectedRun, m_selectedParameter);
    BuildPane();
    if (m_name) m_name->setFocus();
}

// ---- name and label commits -----------------------------------------------------------

bool CDlgParametricRuns::CommitName(bool fromFocusLoss) {
    // True means that nothing stands in the way: no name field, no typing since the last commit,
    // or no run. Putting text in with setText clears the modified mark, so only the user's typing
    // is committed.
    if (!m_name || !m_name->isModified() || m_selectedRun < 0) return true;
    const std::string text = Text(m_name->text());
    CParametricRun& run = *m_runs.Run(m_selectedRun);
    bool unique = false;
    std::string* stored = nullptr;
    if (m_selectedParameter < 0) {
        unique = RunNameIsUnique(m_runs, m_selectedRun, text);
        stored = &run.Name;
    } else if (CParametricComponent* c = SelectedComponent()) {
        unique = ParameterNameIsUnique(run, m_selectedParameter, text);
        stored = &c->Name;
    }
    if (!stored) return true;
    // Cleared before the message is shown. The message box can take the focus from the field, and
    // the focus-out would otherwise commit the same text again and repeat the message.
    m_name->setModified(false);
    if (!unique) {
        ShowMessage(FillOne(UI(39, 30), text), platform::MB_OK | platform::MB_ICONWARNING);
        m_name->setText(Latin(*stored));
        m_name->setFocus();
        return false;
    }
    *stored = text;
    // On focus loss the tree is refilled at once. During a selection change only this request is
    // left, and OnTreeSelection refills the tree when it has finished with its items.
    m_refillTree = true;
    if (fromFocusLoss) FillTree();
    return true;
}

bool CDlgParametricRuns::CommitLabel(bool fromFocusLoss) {
    if (!m_label || !m_label->isModified() || m_selectedRun < 0 || m_selectedParameter >= 0) return true;
    // Cleared first for the same reason as in CommitName: a message box may cause another
    // focus-out while this commit is still running.
    m_label->setModified(false);
    const std::string text = Text(m_label->text());
    CParametricRun& run = *m_runs.Run(m_selectedRun);
    if (text == run.ShortLabel) return true;
    const std::string refusal = CheckLabelChange(m_runs, m_selectedRun, text);
    if (!refusal.empty()) {
        ShowMessage(refusal, platform::MB_OK | platform::MB_ICONWARNING);
        m_label->setText(Latin(run.ShortLabel));
        m_label->setFocus();
        return false;
    }
    // The run's index may differ after a label change, so the selection takes the returned index
    // and the item code is made from it. The base-run combo is filled again because it lists the
    // runs before this one.
    m_selectedRun = ApplyLabelChange(m_runs, m_selectedRun, text);
    m_itemCode = RunItemCode(m_selectedRun);
    m_refillTree = true;
    if (fromFocusLoss) FillTree();
    FillBaseRunCombo();
    return true;
}

// Watches the name and label fields for focus loss. The refusal result is not needed here, since
// the commits restore the text and the focus themselves; the event goes on to the base class in
// either case.
bool CDlgParametricRuns::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (watched == m_name && m_name) CommitName(true);
        else if (watched == m_label && m_label) CommitLabel(true);
    }
    return screens::CZqDialog::eventFilter(watched, e);
}

// ---- the panes ------------------------------------------------------------------------

void CDlgParametricRuns::DestroyPane() {
    // Lists the controls of both panes, with null for those not made. A control added to a pane
    // must be added here and reset below, or it would stay on screen after the pane changes.
    QWidget* controls[] = {m_name, m_label, m_baseRun, m_kind, m_ruleList, m_selectAll, m_clear,
                           m_command, m_componentType, m_componentList, m_grid};
    for (QWidget* w : controls)
        if (w) {
            // Removed before the control is hidden: hiding moves the focus, and the focus-out
            // would commit a field of a pane that is being given up.
            w->removeEventFilter(this);
            w->hide();
            // Deleted later and not at once, because BuildPane is often called from a signal of
            // one of these controls, which must outlive its own handler.
            w->deleteLater();
            w->disconnect(this);
        }
    // Null pointers tell the other methods which pane is up, so paintEvent and the handlers test
    // them instead of a separate flag.
    m_name = m_label = nullptr;
    m_baseRun = m_kind = m_ruleList = m_command = m_componentType = nullptr;
    m_selectAll = m_clear = nullptr;
    m_componentList = nullptr;
    m_grid = nullptr;
}

// The pane is remade from the model each time, so a handler that changes the model's shape need
// only call this. Control pointers taken before the call are stale after it.
void CDlgParametricRuns::BuildPane() {
    DestroyPane();
    if (m_selectedRun < 0 || m_selectedRun >= m_runs.NumRuns()) {
        update();
        return;
    }
    if (m_selectedParameter < 0) BuildRunPane();
    else BuildParameterPane();
    update();
}

void CDlgParametricRuns::BuildRunPane() {
    CParametricRun& run = *m_runs.Run(m_selectedRun);
    m_label = new QLineEdit(Latin(run.ShortLabel), this);
    m_label->setObjectName(QString::number(kIdLabel));
    m_label->setMaxLength(4);
    m_label->setGeometry(m_layout.label);
    m_name = new QLineEdit(Latin(run.Name), this);
    m_name->setObjectName(QString::number(kIdName));
    m_name->setGeometry(m_layout.runName);
    m_baseRun = new QComboBox(this);
    m_baseRun->setObjectName(QString::number(kIdBaseRun));
    m_baseRun->setGeometry(m_layout.baseRun);
    for (QWidget* w : {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_baseRun)}) {
        UseSharedFont(w);
        w->show();
    }
    // The filter turns focus loss into a commit. It is installed on these two fields only; the
    // combo reports its choice by signal.
    m_label->installEventFilter(this);
    m_name->installEventFilter(this);
    FillBaseRunCombo();
    connect(m_baseRun, QOverload<int>::of(&QComboBox::activated), this, &CDlgParametricRuns::OnBaseRunChosen);
}

// Offers only the runs before the selected one, so no run can be based on itself or on a later run
// and the chain of bases always ends. For run 2 the entries are the no-base text, run 0 and run 1.
void CDlgParametricRuns::FillBaseRunCombo() {
    if (!m_baseRun || m_selectedRun < 0) return;
    const CParametricRun& run = *m_runs.Run(m_selectedRun);
    m_baseRun->blockSignals(true);
    m_baseRun->clear();
    m_baseRun->addItem(Latin(UI(39, 20)), -1);
    int selected = 0;
    for (int i = 0; i < m_selectedRun; ++i) {
        m_baseRun->addItem(Latin(m_runs.Run(i)->Name), i);
        // The item just added is the last, hence count less one. If the base is not found, the
        // first entry, no base, stays selected.
        if (run.BaseRun == m_runs.Run(i)) selected = m_baseRun->count() - 1;
    }
    m_baseRun->setCurrentIndex(selected);
    m_baseRun->blockSignals(false);
}

void CDlgParametricRuns::OnBaseRunChosen(int index) {
    if (!m_baseRun || m_selectedRun < 0) return;
    const int run = m_baseRun->itemData(index).toInt();
    CParametricRun& r = *m_runs.Run(m_selectedRun);
    // The no-base entry carries -1 and so gives null. The upper limit repeats the combo's rule
    // that a base comes before its run.
    r.BaseRun = run >= 0 && run < m_selectedRun ? m_runs.Run(run) : nullptr;
    BuildPane();
    // BuildPane has replaced the combo that sent the signal, so the focus goes to the new one.
    if (m_baseRun) m_baseRun->setFocus();
}

// Builds as much of the pane as the parameter allows: name and kind first, then a rule list or a
// command combo, and the component and keyword controls only once a command is chosen. Each choice
// that opens the next stage calls BuildPane again.
void CDlgParametricRuns::BuildParameterPane() {
    CParametricComponent* c = SelectedComponent();
    if (!c) return;
    m_name = new QLineEdit(Latin(c->Name), this);
    m_name->setObjectName(QString::number(kIdName));
    m_name->setGeometry(m_layout.parameterName);
    m_name->installEventFilter(this);
    UseSharedFont(m_name);
    m_name->show();
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QString::number(kIdKind));
    m_kind->setGeometry(m_layout.kind);
    m_kind->addItem(Latin(UI(39, 17)), 1);
    m_kind->setCurrentIndex(0);
    UseSharedFont(m_kind);
    m_kind->show();
    connect(m_kind, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        CParametricComponent* comp = SelectedComponent();
        const int kind = m_kind ? m_kind->itemData(index).toInt() : -1;
        // Choosing the single entry for a rule-list parameter sets its kind to 1, and the rebuilt
        // pane then shows the command controls.
        if (comp && (kind == 0 || kind == 1)) comp->m_kind = kind;
        BuildPane();
    });
    if (c->m_kind == 0) {
        // A rule-list change from a run file: its rule list shown.
        m_ruleList = new QComboBox(this);
        m_ruleList->setObjectName(QString::number(kIdRuleList));
        m_ruleList->setGeometry(m_layout.ruleList);
        // The rule lists of the main engine-support object, when it has a
        // ruleset loaded; the parameter's own rule list is shown in any case.
        if (shell::CZq2App* app = shell::GetZq2App(); app && app->m_pKelvoBase)
            for (const std::string& name : app->m_pKelvoBase->GetRuleListNames())
                if (!name.empty()) m_ruleList->addItem(Latin(name));
        int at = m_ruleList->findText(Latin(c->RuleListName), Qt::MatchExactly);
        if (at < 0 && !c->RuleListName.empty()) {
            m_ruleList->addItem(Latin(c->RuleListName));
            at = m_ruleList->count() - 1;
        }
        m_ruleList->setCurrentIndex(at);
        UseSharedFont(m_ruleList);
        m_ruleList->show();
        connect(m_ruleList, QOverload<int>::of(&QComboBox::activated), this, [this](int) { BuildPane(); });
        return;
    }
    // 1. The commands with components.
    m_command = new QComboBox(this);
    m_command->setObjectName(QString::number(kIdCommand));
    m_command->setGeometry(m_layout.command);
    UseSharedFont(m_command);
    const int commands = KLOOMGetNumCommands();
    for (int n = 1; n <= commands; ++n) {
        // Commands without a component in the project are left out, since there would be nothing
        // to change.
        if (VetraExpGetCommandNumOccurences(n) < 1) continue;
        if (n != kParameterCommand && VetraExpGetSymbolTypeOfCommand(n) <= 0) continue;
        const std::string text = CommandTypeString(n);
        if (text.empty()) continue;
        // The command number travels as item data, because skipped commands make the entry index
        // differ: with commands 1 and 2 skipped, entry 0 carries 3.
        m_command->addItem(Latin(text), n);
    }
    m_command->setCurrentIndex(m_command->findText(Latin(c->CommandTypeName), Qt::MatchExactly));
    m_command->show();
    connect(m_command, QOverload<int>::of(&QComboBox::activated), this, &CDlgParametricRuns::OnCommandChosen);
    // A new parameter has no command yet; the rest appears when OnCommandChosen rebuilds the pane.
    if (c->Command < 1) return;
    // 2. The component type.
    if (c->HasMultipleKeywordTables) FillComponentTypeCombo(*c);
    // 3. The components, the two buttons and the keyword grid.
    m_componentList = new QListWidget(this);
    m_componentList->setObjectName(QString::number(kIdComponentList));
    m_componentList->setGeometry(m_layout.componentList);
    UseSharedFont(m_componentList);
    m_componentList->show();
    FillComponentList(*c);
    connect(m_componentList, &QListWidget::itemChanged, this, &CDlgParametricRuns::OnComponentChecked);
    m_selectAll = new QPushButton(Latin(UI(39, 18)), this);
    m_selectAll->setObjectName(QString::number(kIdSelectAll));
    m_selectAll->setGeometry(m_layout.selectAll);
    m_selectAll->setAutoDefault(false);
    m_clear = new QPushButton(Latin(UI(39, 19)), this);
    m_clear->setObjectName(QString::number(kIdClear));
    m_clear->setGeometry(m_layout.clear);
    m_clear->setAutoDefault(false);
    for (QPushButton* b : {m_selectAll, m_clear}) {
        UseSharedFont(b);
        b->show();
    }
    connect(m_selectAll, &QPushButton::clicked, this, &CDlgParametricRuns::OnSelectAll);
    connect(m_clear, &QPushButton::clicked, this, &CDlgParametricRuns::OnClear);
    m_grid = new spread::CZqGridCtrl(this);
    m_grid->setObjectName(QString::number(kIdKeywordGrid));
    m_grid->setGeometry(m_layout.keywordGrid);
    m_grid->setFrameShape(QFrame::StyledPanel);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    UseSharedFont(m_grid);
    m_grid->show();
    FillKeywordGrid(*c);
    // Connected after the grid is filled, so the first filling does not reach the handlers. Later
    // refills rely on FillKeywordGrid blocking the signals.
    connect(m_grid, &spread::CGridCtrl::cellChoice, this, &CDlgParametricRuns::OnGridChoice);
    connect(m_grid, &spread::CGridCtrl::cellNotify, this, [this](int, int, int row, int col) { OnGridEndEdit(row, col); });
}

// Lists each component type found in the project once, under the text read from the first
// component that has it. Components of types 2, 2 and 5 give two entries, with 2 and 5 as their
// data.
void CDlgParametricRuns::FillComponentTypeCombo(CParametricComponent& c) {
    m_componentType = new QComboBox(this);
    m_componentType->setObjectName(QString::number(kIdComponentType));
    m_componentType->setGeometry(m_layout.componentType);
    UseSharedFont(m_componentType);
    const int typeKeyword = VetraExpGetTypeCommandKeywordIdx(c.Command);
    std::vector<int> seen;
    const int first = VetraExpGetFirstCommandReference(c.Command);
    for (const CommandComponent& cc : CommandComponents(c.Command)) {
        if (std::find(seen.begin(), seen.end(), cc.type) != seen.end()) continue;
        seen.push_back(cc.type);
        std::string text;
        int status = 0, reserved = 0;
        Extora_RetrieveStringAndStatus(Extora_ComKeyArrToDBID(c.Command, typeKeyword, 0), &text, &status, &reserved,
                                       VetraExpGetKeywordType(typeKeyword), 0, 0, 0, first + cc.index, 1, "");
        if (text.empty()) continue;
        m_componentType->addItem(Latin(text), cc.type);
    }
    // No type chosen yet: the first entry is written into the model as well. This must happen
    // before FillComponentList, which filters by ComponentType, and before the keyword grid, which
    // looks names up by KeywordSet.
    if (c.ComponentType < 1) {
        if (m_componentType->count() > 0) {
            c.ComponentType = c.KeywordSet = m_componentType->itemData(0).toInt();
            m_componentType->setCurrentIndex(0);
        }
    } else {
        m_componentType->setCurrentIndex(m_componentType->findData(c.ComponentType));
    }
    m_componentType->show();
    connect(m_componentType, QOverload<int>::of(&QComboBox::activated), this,
            &CDlgParametricRuns::OnComponentTypeChosen);
}

void CDlgParametricRuns::FillComponentList(CParametricComponent& c) {
    // Adding items and setting their check marks would otherwise be reported as user changes, and
    // OnComponentChecked would edit the name list while it is being read here.
    m_componentList->blockSignals(true);
    m_componentList->clear();
    std::vector<std::string> listed;
    for (const CommandComponent& cc : CommandComponents(c.Command)) {
        if (c.HasMultipleKeywordTables && cc.type != c.ComponentType) continue;
        auto* item = new QListWidgetItem(Latin(cc.name), m_componentList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(c.AppliesTo(cc.name) ? Qt::Checked : Qt::Unchecked);
        listed.push_back(cc.name);
    }
    // For a parameter that applies to all components, the stored names are replaced by the ones
    // just listed, so they follow the project and the chosen type.
    if (c.AllComponents) c.ComponentNames = listed;
    m_componentList->blockSignals(false);
}

void CDlgParametricRuns::OnCommandChosen(int index) {
    CParametricComponent* c = SelectedComponent();
    if (!c || !m_command) return;
    c->Command = m_command->itemData(index).toInt();
    const std::string text = Text(m_command->itemText(index));
    // Keyword changes belong to one command, so a different command drops them. Choosing the same
    // command again keeps them, though the fields below are still reset.
    if (text != c->CommandTypeName) {
        c->DeleteKeywords();
        c->CommandTypeName = text;
    }
    c->HasMultipleKeywordTables = VetraExpHasMultipleKeywordTables(c->Command) ? 1 : 0;
    // Zero makes FillComponentTypeCombo choose the first type when the pane is rebuilt.
    c->ComponentType = c->KeywordSet = 0;
    // The parameter command starts without "all", so its parameters are ticked one by one; other
    // commands start with every listed component.
    c->AllComponents = c->Command == kParameterCommand ? 0 : 1;
    BuildPane();
    if (m_command) m_command->setFocus();
}

void CDlgParametricRuns::OnComponentTypeChosen(int index) {
    CParametricComponent* c = SelectedComponent();
    if (!c || !m_componentType) return;
    const int type = m_componentType->itemData(index).toInt();
    // Choosing the current type again must not cost the user the keyword changes, which are
    // deleted below because another type has its own keyword table.
    if (type == c->ComponentType) return;
    c->DeleteKeywords();
    c->ComponentType = c->KeywordSet = type;
    c->AllComponents = 1;
    BuildPane();
    if (m_componentList) m_componentList->setFocus();
}

void CDlgParametricRuns::OnComponentChecked(QListWidgetItem* item) {
    CParametricComponent* c = SelectedComponent();
    if (!c || !item) return;
    const std::string name = Text(item->text());
    const int at = c->FindComponentName(name);
    if (item->checkState() == Qt::Checked) {
        // The name may be stored already, for example when the item is reported again for some
        // other change, and must not be listed twice.
        if (at < 0) c->ComponentNames.push_back(name);
        if (c->Command == kParameterCommand && m_grid) {
            // The first listed parameter gives the type and current value.
            for (const CommandComponent& cc : CommandComponents(kParameterCommand)) {
                // First means first in the project's order, not first ticked. The loop ends after
                // one parameter, so the grid's single row shows that one's type and value.
                if (c->FindComponentName(cc.name) < 0) continue;
                std::int32_t kind = -1;
                VetraRetrieveData(kParameterCommand, kParamTypeKeyword, &kind, cc.index + 1, 0, 0, -1, -1, -1, 0, 0);
                // The data model's numeric parameters are kind 1: the type
                // name the run file reads, never a display text.
                const std::string type = kind == 1 ? "Numeric" : "Symbolic";
                m_grid->SetItemText(1, 0, type);
                // The type name is kept as the keyword's name. FillKeywordGrid shows it in the
                // read-only first cell, and OnGridEndEdit reads that cell to decide how a value is
                // parsed.
                if (c->NumKeywords() > 0) c->Keyword(0)->Name = type;
                // The data model writes either a float or a text here, and kind tells which member
                // to read. The text is measured with strnlen, so it needs no terminator within its
                // 64 bytes.
                union {
                    float f;
                    char text[64];
                } value{};
                VetraRetrieveData(kParameterCommand, kParamValueKeyword, &value, cc.index + 1, 0, 0, -1, -1, -1, 0, 0);
                m_grid->SetItemText(1, 1, kind == 1 ? platform::FormatC("%.4f", static_cast<double>(value.f))
                                                    : std::string(value.text, strnlen(value.text, sizeof value.text)));
                m_grid->viewport()->update();
                break;
            }
        }
    } else if (at >= 0) {
        c->RemoveComponentName(at);
    }
}

void CDlgParametricRuns::OnSelectAll() {
    CParametricComponent* c = SelectedComponent();
    if (!c || !m_componentList) return;
    // With the signals held back OnComponentChecked does not run for each item, so the missing
    // names are added here.
    m_componentList->blockSignals(true);
    for (int i = 0; i < m_componentList->count(); ++i) {
        QListWidgetItem* item = m_componentList->item(i);
        item->setCheckState(Qt::Checked);
        const std::string name = Text(item->text());
        if (c->FindComponentName(name) < 0) c->ComponentNames.push_back(name);
    }
    m_componentList->blockSignals(false);
    // With this set, a later filling of the list ticks everything, and applying the run no longer
    // compares component names.
    c->AllComponents = 1;
}

void CDlgParametricRuns::OnClear() {
    CParametricComponent* c = SelectedComponent();
    if (!c || !m_componentList) return;
    // Held back so that unticking does not remove the names one at a time; they are cleared
    // together below.
    m_componentList->blockSignals(true);
    for (int i = 0; i < m_componentList->count(); ++i) m_componentList->item(i)->setCheckState(Qt::Unchecked);
    m_componentList->blockSignals(false);
    c->ClearComponentNames();
}

// ---- the keyword grid -----------------------------------------------------------------

int CDlgParametricRuns::GridKeywordSet(const CParametricComponent& c) const {
    // A command with a single table uses set 1, and so does a negative KeywordSet. Other values
    // pass through, zero included.
    if (!c.HasMultipleKeywordTables) return 1;
    return c.KeywordSet < 0 ? 1 : c.KeywordSet;
}

int CDlgParametricRuns::KeywordIndexOf(const CParametricComponent& c, const std::string& name) const {
    // The -1 asks for no particular set when the command has a single table. The result may be
    // KLOOM_NOT_FOUND, so callers test it before they ask for keyword data.
    return KLOOMGetVetraKeywordIndex(name.c_str(), c.Command, c.HasMultipleKeywordTables ? c.KeywordSet : -1);
}

void CDlgParametricRuns::SetColumnWidths() {
    if (!m_grid || m_grid->GetColumnCount() != 3) return;
    int W = 0;
    for (int i = 0; i < 3; ++i) W += m_grid->columnWidth(i);
    // Shares the present total as two fifths, one fifth and two fifths, with the rounding left to
    // the middle column: 503 pixels become 201, 101 and 201.
    const int w0 = 2 * W / 5;
    m_grid->SetColumnWidthPx(0, w0);
    m_grid->SetColumnWidthPx(1, W - 2 * w0);
    m_grid->SetColumnWidthPx(2, w0);
}

void CDlgParametricRuns::FillKeywordGrid(CParametricComponent& c) {
    m_grid->blockSignals(true);
    // Dropping all rows first also drops the old cells with their combo types and read-only marks,
    // so nothing of the previous contents shows through.
    m_grid->setRowCount(0);
    if (c.Command == kParameterCommand) {
        m_grid->SetColumnCount(2);
        m_grid->SetRowCount(2);
        m_grid->SetFixedRowCount(1);
        m_grid->SetItemText(0, 0, UI(39, 13));
        m_grid->SetItemText(0, 1, UI(39, 15));
        // The parameter command has one row for one keyword. It is made here if missing, because
        // Keyword(0) is read just below and OnGridEndEdit accepts only rows that have a keyword.
        if (c.NumKeywords() == 0) c.AddKeyword(std::make_unique<CParametricKeyword>(&c));
        const CParametricKeyword& k = *c.Keyword(0);
        m_grid->SetItemText(1, 0, k.Name);
        m_grid->SetItemText(1, 1, k.GetValueText());
        // The type follows from the ticked parameter, so only the value may be edited.
        m_grid->SetItemState(1, 0, spread::GVIS_READONLY);
        m_grid->SetItemState(1, 1, 0);
        m_grid->ExpandToFit();
        for (int r = 0; r < 2; ++r) m_grid->SetRowHeightPx(r, util::Y(19));
        m_grid->blockSignals(false);
        return;
    }
    const int count = c.NumKeywords();
    m_grid->SetColumnCount(3);
    // One row for the header, one per change and one for adding. Three changes give five rows,
    // with the adding row at index 4.
    m_grid->SetRowCount(count + 2);
    m_grid->SetFixedRowCount(1);
    m_grid->SetItemText(0, 0, UI(39, 13));
    m_grid->SetItemText(0, 1, UI(39, 14));
    m_grid->SetItemText(0, 2, UI(39, 15));
    for (int r = 0; r < count + 2; ++r) m_grid->SetRowHeightPx(r, util::Y(19));
    // The keyword-name choices: the no-keyword entry, then the set's keywords.
    c.m_keywordChoices.clear();
    c.m_keywordChoices.push_back(UI(39, 26));
    const int set = GridKeywordSet(c);
    const int first = KLOOMGetFirstKeywordIdx(c.Command - 1, set);
    const int number = KLOOMGetNumKeywords(c.Command - 1, 0);
    for (int i = first; i < first + number; ++i) {
        char name[40] = {0};
        // Keywords without a name, and names that begin with an asterisk, are not offered.
        if (!KLOOMGetKeywordName(i - 1, name, 1) || name[0] == 0 || name[0] == '*') continue;
        c.m_keywordChoices.push_back(name);
    }
    // Keyword i stands in row i + 1. The handlers depend on this when they turn a row back into a
    // keyword with row - 1.
    for (int i = 0; i < count; ++i) SetKeywordCells(c, *c.Keyword(i), i + 1, false);
    // The last row: a keyword to add.
    auto* last = m_grid->SetCellType<spread::CGridComboCell>(count + 1, 0);
    last->m_choices = c.m_keywordChoices;
    // Index and value stay closed in the adding row until a keyword is chosen; the refill after
    // that choice makes it an ordinary row.
    m_grid->SetItemState(count + 1, 1, spread::GVIS_READONLY);
    m_grid->SetItemState(count + 1, 2, spread::GVIS_READONLY);
    m_grid->ExpandToFit();
    // Set a second time so that each row ends at this height whatever ExpandToFit did to it.
    for (int r = 0; r < count + 2; ++r) m_grid->SetRowHeightPx(r, util::Y(19));
    SetColumnWidths();
    m_grid->blockSignals(false);
}

void CDlgParametricRuns::SetKeywordCells(CParametricComponent& c, CParametricKeyword& k, int row, bool newChange) {
    const int keyword = KeywordIndexOf(c, k.Name);
    VetraInfo info{};
    info.commandIndex = c.Command;
    info.keywordIndex = keyword;
    if (keyword == KLOOM_NOT_FOUND || !GetVetraInfoFromKeyIdx(&info)) return;  // left blank
    auto* name = m_grid->SetCellType<spread::CGridComboCell>(row, 0);
    name->m_choices = c.m_keywordChoices;
    m_grid->SetItemText(row, 0, k.Name);
    const int type = VetraExpGetKeywordType(keyword);
    if (newChange) {
        TakeKindOfKeyword(k, keyword, info.numValues);
        k.ValueDBID = Extora_ComKeyArrToDBID(c.Command, keyword, 0);
    }
    // A negative index means the change has no array position, so the cell shows the
    // not-applicable text and cannot be edited.
    if (k.ArrayIndex < 0) {
        m_grid->SetItemText(row, 1, kNotApplicable);
        m_grid->SetItemState(row, 1, spread::GVIS_READONLY);
    } else {
        auto* index = m_grid->SetCellType<spread::CGridComboCell>(row, 1);
        // At least one choice is offered, even if the keyword reports no values. The numbers count
        // from 1: three values give 1, 2 and 3, while the database position that OnGridEndEdit
        // stores counts from 0.
        for (int i = 1; i <= std::max(1, info.numValues); ++i) index->m_choices.push_back(std::to_string(i));
        m_grid->SetItemText(row, 1, std::to_string(k.ArrayIndex));
        m_grid->SetItemState(row, 1, 0);
    }
    if (util::IsSymbolDataType(type, true) && type != 10) {
        // Drawing the row also settles the kind in the model, so a symbol keyword that arrived
        // with another kind counts as a symbol from here on.
        k.ValueKind = kValueSymbol;
        auto* symbols = m_grid->SetCellType<spread::CGridComboCell>(row, 2);
        CVetraSymTypeArray list;
        const int zoneSpace = c.Command == 55 && keyword == KLOOMGetVetraKeywordIndex("SPACE", 55, -1) ? 1 : 0;
        VetraLoadSymbolList(&list, VetraExpGetKeywordSymbolType(keyword), 1, keyword, c.Command, -1, 0, 0, 1, zoneSpace);
        for (int i = 0; i < list.GetSize(); ++i) symbols->m_choices.push_back(list[i].m_text);
    }
    m_grid->SetItemText(row, 2, k.GetValueText());
    m_grid->SetItemState(row, 2, 0);
}

void CDlgParametricRuns::OnGridChoice(int row, int col, const QString& chosenText) {
    CParametricComponent* c = SelectedComponent();
    // While one choice is being handled, and until the queued refill has run, further choices are
    // ignored: rows and keywords may not match in between.
    if (!c || !m_grid || c->Command == kParameterCommand || m_handlingGrid) return;
    const std::string chosen = Text(chosenText);
    const int count = c->NumKeywords();
    if (col == 2) {
        // A value chosen for TYPE in the first row changes which keyword table applies, so the
        // other keywords are resolved again in the new set. Other value choices need nothing here;
        // OnGridEndEdit stores them.
        if (row == 1 && c->HasMultipleKeywordTables && count > 0 && c->Keyword(0)->Name == "TYPE") {
            const int typeKeyword = VetraExpGetTypeCommandKeywordIdx(c->Command);
            const int symbol = VetraExpSymbolNameToIndex(chosen.c_str(), VetraExpGetKeywordSymbolType(typeKeyword), 0);
            // An unknown symbol name gives 0, and the test below then leaves the keyword set
            // alone.
            const int value = symbol > 0 ? VetraExpSymbolIndexToValue(symbol) : 0;
            if (value > 0 && value != c->KeywordSet) {
                c->KeywordSet = value;
                c->ResolveKeywords();
            }
        }
        return;
    }
    if (col != 0) return;
    const std::string none = UI(39, 26);
    if (chosen.empty()) return;
    // TYPE is accepted in the first row only, where the code above looks for it. Elsewhere the
    // cell gets its old keyword back, or the no-keyword text in the adding row.
    if (c->HasMultipleKeywordTables && chosen == "TYPE" && row != 1) {
        m_grid->SetItemText(row, 0, row <= count ? c->Keyword(row - 1)->Name : none);
        return;
    }
    if (row > count && chosen != none) {
        // A keyword the parameter already changes: the choice is undone and
        // the focus goes to that row, as in a keyword row (two changes of one
        // keyword would contradict each other).
        if (const int other = c->FindKeyword(chosen); other >= 0) {
            m_grid->SetItemText(row, 0, none);
            m_grid->setCurrentCell(other + 1, 0);
            return;
        }
    }
    m_handlingGrid = true;
    if (row > count) {
        if (chosen != none) {
            auto k = std::make_unique<CParametricKeyword>(c);
            k->Name = chosen;
            const int keyword = KeywordIndexOf(*c, chosen);
            k->ValueDBID = Extora_ComKeyArrToDBID(c->Command, keyword, 0);
            // Ownership moves into the parameter on the next line; the object itself stays where
            // it is, so this pointer can still be used to set its kind.
            CParametricKeyword* raw = k.get();
            c->AddKeyword(std::move(k));
            VetraInfo info{};
            info.commandIndex = c->Command;
            info.keywordIndex = keyword;
            if (keyword != KLOOM_NOT_FOUND && GetVetraInfoFromKeyIdx(&info))
                TakeKindOfKeyword(*raw, keyword, info.numValues);
        }
    } else {
        CParametricKeyword& k = *c->Keyword(row - 1);
        if (c->HasMultipleKeywordTables && k.Name == "TYPE" && chosen != "TYPE") {
            // Without TYPE the component's own type decides the keyword table again. This comes
            // before the new keyword is looked up below, so the lookup uses the restored set.
            c->KeywordSet = c->ComponentType;
            c->ResolveKeywords();
        }
        if (chosen == none) {
            // Choosing the no-keyword entry in an existing row removes that change; the refill
            // closes the gap.
            c->DetachKeyword(row - 1);
        } else if (SameText(chosen, k.Name)) {
            // The same keyword again: nothing changes.
        } else if (const int other = c->FindKeyword(chosen); other >= 0) {
            m_grid->SetItemText(row, 0, k.Name);
            m_grid->setCurrentCell(other + 1, 0);
            // No refill is queued on this path, so the flag must be lowered here or the grid would
            // take no further choices.
            m_handlingGrid = false;
            return;
        } else {
            k.Name = chosen;
            const int keyword = KeywordIndexOf(*c, chosen);
            k.ValueDBID = Extora_ComKeyArrToDBID(c->Command, keyword, 0);
            // Index and value belonged to the old keyword. The index must go back to -1 before
            // TakeKindOfKeyword, which sets it to 1 only for a numeric keyword with several
            // values.
            k.ArrayIndex = -1;
            k.SetValueText("");
            k.NumericValue = kUnsetNumber;
            k.TextValue.clear();
            k.SymbolName.clear();
            VetraInfo info{};
            info.commandIndex = c->Command;
            info.keywordIndex = keyword;
            if (keyword != KLOOM_NOT_FOUND && GetVetraInfoFromKeyIdx(&info))
                TakeKindOfKeyword(k, keyword, info.numValues);
        }
    }
    // The grid is filled again from the model once the kit's own handling of
    // the choice is over.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Runs from the event loop, when the pane may already be a different one, so component
            // and grid are looked up again and not captured. The flag is lowered even if there is
            // no grid left to fill.
            m_handlingGrid = false;
            if (CParametricComponent* comp = SelectedComponent(); comp && m_grid) FillKeywordGrid(*comp);
        },
        Qt::QueuedConnection);
}

void CDlgParametricRuns::OnGridEndEdit(int row, int col) {
    CParametricComponent* c = SelectedComponent();
    // Only rows that stand for a keyword are stored. The header and the adding row end here; a
    // keyword chosen in the adding row is handled by OnGridChoice.
    if (!c || !m_grid || row < 1 || row > c->NumKeywords()) return;
    CParametricKeyword& k = *c->Keyword(row - 1);
    const std::string t = m_grid->GetItemText(row, col);
    if (c->Command == kParameterCommand) {
        if (col != 1) return;
        const std::string type = m_grid->GetItemText(row, 0);
        double number = 0;
        bool ok = false;
        if (SameText(type, "Numeric")) {
            k.ValueKind = kValueNumber;
            ok = util::ParseNumberText(t.c_str(), number);
            if (!ok) ShowMessage(FillOne(UI(39, 29), t), platform::MB_OK | platform::MB_ICONWARNING);
        } else {
            k.ValueKind = kValueSymbol;
            // Symbol indices count from 1, so a smaller result means the name is unknown.
            ok = VetraExpSymbolNameToIndex(t.c_str(), 0, 0) >= 1;
            if (!ok) ShowMessage(FillOne(UI(39, 28), t), platform::MB_OK | platform::MB_ICONWARNING);
        }
        if (!ok) {
            // The refused text stays in the cell and the cell is made current again for
            // correction, while the keyword's stored value is not replaced.
            m_grid->setCurrentCell(row, 1);
            return;
        }
        k.SetValueText(t);
        k.Name = SameText(type, "Numeric") ? "Numeric" : "Symbolic";
        k.ValueDBID = Extora_ComKeyArrToDBID(kParameterCommand, kParamValueKeyword, 0);
        return;
    }
    if (col == 2) {
        // During a pending refill the row may already stand for another keyword, so its text must
        // not be stored.
        if (m_handlingGrid) return;
        k.SetValueText(t);
        return;
    }
    if (col == 1) {
        double number = 0;
        // The not-applicable text and anything that is not a number both mean no index. A fraction
        // is cut off, so 2.7 becomes 2.
        if (SameText(t, kNotApplicable)) k.ArrayIndex = -1;
        else if (util::ParseNumberText(t.c_str(), number)) k.ArrayIndex = static_cast<int>(number);
        else k.ArrayIndex = -1;
        const int keyword = KeywordIndexOf(*c, k.Name);
        // The index shown counts from 1 and the database position from 0: index 3 is stored as
        // position 2, and no index as position 0.
        k.ValueDBID = Extora_ComKeyArrToDBID(c->Command, keyword, k.ArrayIndex == -1 ? 0 : k.ArrayIndex - 1);
    }
}

// ---- painting -------------------------------------------------------------------------

void CDlgParametricRuns::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    if (!m_firstInitDone) return;
    QPainter p(this);
    if (const QFont* f = util::GetSharedFont(util::kFontNormal)) p.setFont(*f);
    p.setBackgroundMode(Qt::TransparentMode);
    const int x = m_layout.treeRight + util::X(15);
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    util::DrawEtchedLine(p, x, util::Y(15), x, height() - util::Y(15) - 2 * edge - caption);
    // The given y is the top of the text, while drawText wants the baseline, so the ascent is
    // added: a top at 25 with an ascent of 12 draws at 37.
    auto label = [&](int lx, int ly, const std::string& text) {
        p.drawText(QPoint(lx, ly + p.fontMetrics().ascent()), Latin(text));
    };
    label(util::X(15), util::Y(15), UI(39, 1));
    const int R = m_layout.treeRight;
    // The label field exists only in the run pane and the kind combo only in the parameter pane,
    // so these two pointers decide which captions are drawn. The positions must follow
    // ComputeRunsDialogLayout by hand.
    if (m_label && m_label->isVisible()) {
        label(R + util::X(35), util::Y(25), UI(39, 7));
        label(R + util::X(140), util::Y(25), UI(39, 6));
        label(R + util::X(35), util::Y(55), UI(39, 9));
        return;
    }
    if (m_kind && m_kind->isVisible()) {
        label(R + util::X(35), util::Y(25), UI(39, 10));
        label(R + util::X(35), util::Y(55), UI(39, 23));
        if (m_ruleList) label(R + util::X(35), util::Y(85), UI(39, 25));
        if (m_command) label(R + util::X(35), util::Y(85), UI(39, 12));
        // The caption names the chosen command, so it is drawn only while the command combo has a
        // selection.
        if (m_componentType && m_command && m_command->currentIndex() >= 0)
            label(R + util::X(35), util::Y(115), FillOne(UI(39, 35), Text(m_command->currentText())));
        if (m_componentList) label(R + util::X(35), util::Y(142), UI(39, 11));
        if (m_grid) label(R + util::X(35), m_layout.keywordGrid.top() - util::Y(16), UI(39, 24));
    }
}

// ---- the command --------------------------------------------------------------------

void OnParametricRuns(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc) return;
    // The project's interface mode, when the project holds one.
    int mode = 1;
    bool haveMode = false;
    const long id = ZIV_GetDatabaseID("Project:InterfaceMode");
    // The id without its last six digits is the number whose objects are counted: 12003004 gives
    // 12. With no such object, the mode is not read at all.
    if (id > 0 && ZIV_GetNumObjects(static_cast<int>(id / 1000000)) > 0)
        haveMode = ZIV_SetDataInteger(id, &mode, 0, -1, -1) != 0;
    // Refuses only when a mode of 0 was really read. The mode starts at 1 and haveMode stays false
    // after a failed read, so a project without the value still opens the dialog.
    if (shell::g_bEnforceInterfaceMode && haveMode && mode == 0) {
        platform::MessageBox(UI(10, 158), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Taken before the dialog opens, so that deleting every run still marks the document as
    // modified. The mark is also set when runs exist and nothing was edited; only a project
    // without runs before and after stays unmarked.
    const bool hadRuns = doc->m_parametricRuns.NumRuns() > 0;
    CDlgParametricRuns dialog(doc, &frame);
    if (frame.m_services.runModal) frame.m_services.runModal(dialog);
    else dialog.exec();
    if (hadRuns || doc->m_parametricRuns.NumRuns() > 0) frame.SetDocumentModified(true);
}

void RegisterParametricCommands(shell::CMainFrame& frame) {
    // The handler copies this pointer, so the frame must live as long as its registered command.
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(32937, [f] { OnParametricRuns(*f); });
    frame.SetCommandUpdateRule(32937, [] {
        return ParametricRunsEnabled(VetraDataValid() != 0, shell::g_nProgramMode, shell::g_bEnableParametricRuns);
    });
    // The run file's issues in the list dialog, owned by the main window.
    SetIssuesDisplay([](const std::string& title, const std::string& text, const std::vector<std::string>& issues) {
        // Looked up each time issues are shown, not at registration. Without a main window the
        // dialog has no parent and runs by its own exec.
        shell::CMainFrame* main = shell::GetMainFrame();
        util::CDlgDisplayList dialog(title.c_str(), util::X(580), util::Y(300), text, title.c_str(), "OK", &issues,
                                     main);
        if (main && main->m_services.runModal) main->m_services.runModal(dialog);
        else dialog.exec();
    });
}

}  // namespace parametric
