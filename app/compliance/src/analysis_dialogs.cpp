// The step, completion, missing-inputs, tree and input details dialogs.
#include "compliance/analysis_dialogs.h"
#include "compliance_common.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "document/zq2_doc.h"
#include "formvane/formvane.h"
#include "orlimo/orlimo.h"
#include "util/ini_settings.h"
#include "util/value_helpers.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/data_dialogs.h"
#include "shell/app_context.h"
#include "shell/frame_services.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "tesmar/tesmar.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

namespace compliance {

namespace {

using detail::UI;

QString Q(const std::string& s) { return QString::fromStdString(s); }

int Box(const std::string& text, unsigned style) { return platform::MessageBox(text, shell::g_strEditionTitle, style); }

// ResultLines asks for this command's first component and number of components before it reads any
// result keyword.
const int kComplianceCommand = 93;

// After defaults were installed: the frame's data-modified message.
void NotifyDataModified() {
    // Without a main frame there is nobody to tell, so the call does nothing. Both dialogs that
    // install defaults come here only after InstallDefaults has returned a count above 0.
    if (shell::CMainFrame* frame = shell::GetMainFrame()) util::SendZqMessage(frame, util::WM_ZQ_DATAMODIFIED, 0, 0);
}

// Turns a button's action code into its caption. ChooseButtons also calls this for positions whose
// code is 0; these get "<error>", which stays unseen because the same loop hides them. Codes 671
// to 673 are the ones OnAction turns into the results 1 to 3, so a new code needs a case in both
// places.
std::string ActionCaption(int code) {
    switch (code) {
    case 580: return UI(10, 239);
    case 588: return UI(10, 240);
    case 671: return UI(10, 242);
    case 672: return UI(10, 243);
    case 673: return UI(10, 244);
    default: return "<error>";
    }
}

// The label of a tree root. The component type string is preferred; when it is null or empty the
// input language's own command name is used. That lookup counts from 0, so command 8 asks for
// number 7. A command of 0 or less gives an empty label.
std::string TypeName(int command) {
    const char* s = shell::GetComponentTypeString(command);
    if (s && *s) return s;
    char name[32] = {0};
    if (command > 0) KLOOMGetCommandName(command - 1, name, 1);
    return name;
}

}  // namespace

// ---- step dialog ---------------------------------------------------------------------

int& CDlgPartialCompliance::RememberedStep() {
    // Lives for the whole run of the program, so the next dialog opened with limit 999 starts on
    // the step chosen last. The starting value 999 equals the limit that switches remembering on.
    static int step = 999;
    return step;
}

// Lists the analysis steps whose number does not exceed the limit and preselects one. Only a limit
// of 999 reads and later writes the remembered step; with a smaller limit, that limit is the step
// looked for and the remembered one stays untouched.
CDlgPartialCompliance::CDlgPartialCompliance(QWidget* parent, int limit) : QDialog(parent), m_limit(limit) {
    setObjectName("CDlgPartialCompliance");
    setWindowTitle("Compliance Analysis");
    m_remember = limit == 999;
    m_step = m_remember ? RememberedStep() : limit;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select the final step of the compliance analysis processing you want performed:", this));
    m_list = new QListWidget(this);
    m_list->setObjectName("1131");
    layout->addWidget(m_list);
    auto* go = new QPushButton("&Continue", this);
    go->setObjectName("1");
    go->setDefault(true);
    layout->addWidget(go, 0, Qt::AlignRight);
    connect(go, &QPushButton::clicked, this, [this] { OnContinue(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnContinue(); });
    int selected = -1;
    for (const auto& [number, text] : CKelvoBaseClass::ComplianceAnalysisSteps()) {
        if (number > m_limit) continue;
        auto* item = new QListWidgetItem(Q(text), m_list);
        item->setData(Qt::UserRole, number);
        if (number == m_step) selected = m_list->count() - 1;
    }
    // If no listed step carries the wanted number, the last listed one is selected, and m_step is
    // then read back from that row so that it names a step that exists. An empty list leaves
    // selected at -1 and skips the block below.
    if (selected < 0) selected = m_list->count() - 1;
    if (selected >= 0) {
        m_list->setCurrentRow(selected);
        // Puts the row five above the selection at the top, so some of the preceding steps stay in
        // view. Row 12 scrolls to row 7; row 3 would give -2 and is held at 0.
        m_list->scrollToItem(m_list->item(std::max(0, selected - 5)), QAbstractItemView::PositionAtTop);
        m_step = m_list->item(selected)->data(Qt::UserRole).toInt();
    }
    resize(420, 360);
}

// Reached from the button and from a double click. Without a current row the step becomes 0. The
// remembered step is written only here, so closing the dialog in another way keeps the earlier
// choice.
void CDlgPartialCompliance::OnContinue() {
    QListWidgetItem* item = m_list->currentItem();
    m_step = item ? item->data(Qt::UserRole).toInt() : 0;
    if (m_remember) RememberedStep() = m_step;
    accept();
}

// ---- completion dialog ---------------------------------------------------------------

std::function<bool(const std::string&)>& CDlgComplianceResult::ReopenHook() {
    // The function returns a reference, so a caller can replace this default. The default reopens
    // the project in the frame's active document and reports false when there is no frame or no
    // document, which ReinitialiseBeforeShowing treats like a failed open.
    static std::function<bool(const std::string&)> hook = [](const std::string& path) {
        shell::CMainFrame* frame = shell::GetMainFrame();
        shell::CZq2Doc* doc = frame ? frame->GetActiveDocument() : nullptr;
        if (!doc) return false;
        return doc->OpenProject(path, 1, 1, 0, 1, 0, -1) != 0;
    };
    return hook;
}

// Collects the literals C-RESULT-1 to C-RESULT-5 of the first compliance component, one per line.
// A keyword the model doesn't know, a failed read, a non-zero reserved value, an empty text and a
// single space are all left out. With only 1 and 3 filled the result is two lines without a gap.
// No component gives an empty string.
std::string CDlgComplianceResult::ResultLines() {
    std::string out;
    const int reference = VetraExpGetFirstCommandReference(kComplianceCommand);
    if (reference <= 0 || VetraExpGetCommandNumOccurences(kComplianceCommand) < 1) return out;
    for (int n = 1; n <= 5; ++n) {
        cindrel::Model* m = cindrel::CurrentModel();
        // The index is looked up in the component's own set, so the set of the reference is passed
        // along with the name. Without a current model the index is 0 and the keyword is skipped.
        const int keyword = m ? m->KeywordIndex(kComplianceCommand, "C-RESULT-" + std::to_string(n),
                                                m->ComponentSet(reference))
                              : 0;
        if (keyword <= 0) continue;
        const int dbid = Extora_ComKeyArrToDBID(kComplianceCommand, keyword, 0);
        std::string text;
        int reserved = 0;
        const int status = Extora_RetrieveLiteral(dbid, &text, &reserved, reference, -1);
        if (status <= 0 || reserved || text.empty() || text == " ") continue;
        if (!out.empty()) out += "\r\n";
        out += text;
    }
    return out;
}

CDlgComplianceResult::CDlgComplianceResult(const std::string& projectPath, bool reinitialise, bool incentive,
                                           QWidget* parent)
    : QDialog(parent), m_path(projectPath), m_reinitialise(reinitialise), m_incentive(incentive) {
    setObjectName("CDlgComplianceResult");
    setWindowTitle(Q(UI(31, 0)));
    auto* layout = new QVBoxLayout(this);
    auto label = [&](const char* id, const std::string& text) {
        auto* l = new QLabel(Q(text), this);
        l->setObjectName(id);
        l->setWordWrap(true);
        layout->addWidget(l);
        return l;
    };
    label("1127", UI(31, 1));
    label("1128", UI(31, 2));
    auto* results = new QPlainTextEdit(this);
    results->setObjectName("1130");
    results->setReadOnly(true);
    // ResultLines separates with "\r\n"; the edit control gets plain "\n" line ends.
    results->setPlainText(Q(ResultLines()).replace("\r\n", "\n"));
    layout->addWidget(results);
    // When a reinitialisation is due, the text pair 5 and 6 stands here first.
    // ReinitialiseBeforeShowing swaps in the pair 7 and 8 once the project has been reopened,
    // which is why the label is kept in a member.
    m_text3 = label("1129", reinitialise ? UI(31, 5) + UI(31, 6) : UI(31, 7) + UI(31, 8));
    auto* row = new QHBoxLayout;
    m_view = new QPushButton(Q(UI(31, 3)), this);
    m_view->setObjectName("1126");
    m_done = new QPushButton(Q(UI(31, 4)), this);
    m_done->setObjectName("1");
    row->addStretch();
    row->addWidget(m_view);
    row->addWidget(m_done);
    layout->addLayout(row);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_view, &QPushButton::clicked, this, [this] {
        if (shell::CMainFrame* frame = shell::GetMainFrame())
            util::PostZqMessage(frame, util::WM_ZQ_VIEWCOMPLIANCEREPORT, m_incentive ? 1 : 0, 0);
        accept();
    });
    resize(460, 320);
}

// Reopens the project at most once successfully: m_reopened makes later calls return true at once.
// A caller may therefore run it before the dialog is shown, and showEvent then skips its own pass.
// A failure leaves m_reopened false and returns false.
bool CDlgComplianceResult::ReinitialiseBeforeShowing() {
    if (!m_reinitialise || m_reopened) return true;
    std::error_code ec;
    // The overload with an error code reports trouble with the path as false instead of throwing.
    // A project that isn't found skips the hook and ends in the same error message as a failed
    // reopening.
    if (std::filesystem::exists(m_path, ec)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_reopened = ReopenHook()(m_path);
        QApplication::restoreOverrideCursor();
    }
    if (!m_reopened) {
        platform::MessageBox("Error Reinitializing Project.", "", platform::MB_OK);
        return false;
    }
    m_text3->setText(Q(UI(31, 7) + UI(31, 8)));
    return true;
}

// The setup must run once, but a show event can come again, hence the m_firstPaint guard. If the
// project still has to be reopened, both buttons are hidden so the user cannot leave through them
// in the meantime.
void CDlgComplianceResult::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_firstPaint) return;
    m_firstPaint = false;
    if (m_reinitialise && !m_reopened) {
        m_view->hide();
        m_done->hide();
        // The zero timer puts the reopening off until control is back in the event loop, so it
        // does not run inside the show event itself.
        QTimer::singleShot(0, this, [this] { OnReinitialise(); });
    } else {
        m_done->setFocus();
    }
}

// Second half of the first showing. On failure the user has already seen the message, so the
// dialog closes with a rejected result; on success the hidden buttons return and the focus goes to
// the one that finishes.
void CDlgComplianceResult::OnReinitialise() {
    if (!ReinitialiseBeforeShowing()) {
        reject();
        return;
    }
    m_view->show();
    m_done->show();
    m_done->setFocus();
    repaint();
}

// ---- missing-inputs dialog -----------------------------------------------------------

std::function<bool()>& CDlgComplianceRequiredKeywords::AfterStoreHook() {
    // Passed to InstallDefaults by this dialog and by the tree dialog, and replaceable through the
    // returned reference. The default lets the frame process the modifications first and refreshes
    // only if that succeeded; false means no frame or failed processing.
    static std::function<bool()> hook = [] {
        shell::CMainFrame* frame = shell::GetMainFrame();
        if (!frame) return false;
        if (!frame->ProcessVetraMods(frame, true)) return false;
        frame->RefreshAfterVetraMods(false, false);
        return true;
    };
    return hook;
}

// Builds the list of missing inputs with its action buttons. The data is held by reference, not
// copied, so it must outlive the dialog, and defaults installed from here act on the caller's
// object.
CDlgComplianceRequiredKeywords::CDlgComplianceRequiredKeywords(CFlaggedKeywordData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setObjectName("CDlgComplianceRequiredKeywords");
    setWindowTitle("Missing Compliance Analysis Inputs");
    const int c1 = static_cast<int>(data.listed[0].size()), c2 = static_cast<int>(data.listed[1].size());
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(Q(MissingInputsHeader(c1, c2)).trimmed(), this);
    header->setObjectName("1269");
    header->setWordWrap(true);
    layout->addWidget(header);
    auto* list = new QPlainTextEdit(this);
    list->setObjectName("1270");
    list->setReadOnly(true);
    list->setPlainText(Q(FlaggedListText(data, util::ReadINIInt("preferences", "DebugCompliance", 0) != 0))
                           .replace("\r\n", "\n")
                           .trimmed());
    layout->addWidget(list);
    m_install = new QCheckBox(Q(UI(10, 249)), this);
    m_install->setObjectName("1030");
    // The checkbox is offered only if at least one input of either list has a default.
    // ChooseButtons and OnAction test its visibility as well as its tick, so a hidden box never
    // counts as a request to install.
    m_install->setVisible(data.withDefault[0] + data.withDefault[1] > 0);
    layout->addWidget(m_install);
    m_warning = new QLabel(Q(UI(10, 250) + UI(10, 251)), this);
    m_warning->setObjectName("1274");
    m_warning->setWordWrap(true);
    m_warning->hide();
    layout->addWidget(m_warning);
    auto* texts = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_explain[i] = new QLabel(this);
        m_explain[i]->setObjectName(QString::number(1271 + i));
        m_explain[i]->setWordWrap(true);
        m_explain[i]->hide();
        texts->addWidget(m_explain[i]);
    }
    // The third explanation is fixed. The first two depend on which actions are offered and are
    // filled in by ChooseButtons.
    m_explain[2]->setText(Q(UI(10, 241)));
    layout->addLayout(texts);
    auto* row = new QHBoxLayout;
    const int ids[4] = {1275, 1277, 1278, 1279};
    for (int p = 0; p < 4; ++p) {
        m_buttons[p] = new QPushButton(this);
        m_buttons[p]->setObjectName(QString::number(ids[p]));
        // The filter lets eventFilter see the mouse enter and leave the buttons, which drives the
        // explanations below them.
        m_buttons[p]->installEventFilter(this);
        row->addWidget(m_buttons[p]);
        if (p == 0) row->addStretch();
        // The position p is captured by value because the loop variable is gone when the click
        // arrives. OnAction looks up the code at that moment, so it follows later changes made by
        // ChooseButtons.
        connect(m_buttons[p], &QPushButton::clicked, this, [this, p] { OnAction(p); });
    }
    layout->addLayout(row);
    connect(m_install, &QCheckBox::toggled, this, [this] { ChooseButtons(); });
    ChooseButtons();
    resize(640, 420);
}

// Works out which actions the two middle positions offer, from the list sizes, the numbers of
// defaults and the checkbox. During the constructor the checkbox is not visible yet, as its dialog
// isn't shown, so the first pass runs as if nothing were to be installed.
void CDlgComplianceRequiredKeywords::ChooseButtons() {
    const bool install = m_install->isVisible() && m_install->isChecked();
    const int c1 = static_cast<int>(m_data.listed[0].size()), c2 = static_cast<int>(m_data.listed[1].size());
    const ButtonSet set = ChooseButtonSet(m_data.complianceOnly, c1, c2, m_data.withDefault[0], m_data.withDefault[1],
                                          install);
    // Only positions 1 and 2 change; 0 and 3 keep their codes. If both codes are the same as
    // before, captions and explanations are left alone. A code of 0 hides its button, and a text
    // number of 0 gives a blank instead of a UI string.
    if (set.position1 != m_codes[1] || set.position2 != m_codes[2]) {
        m_codes[1] = set.position1;
        m_codes[2] = set.position2;
        m_explain[0]->setText(set.text1 ? Q(UI(10, set.text1)) : QStringLiteral(" "));
        m_explain[1]->setText(set.text2 ? Q(UI(10, set.text2)) : QStringLiteral(" "));
        for (int p = 0; p < 4; ++p) {
            m_buttons[p]->setVisible(m_codes[p] != 0);
            m_buttons[p]->setText(Q(ActionCaption(m_codes[p])));
            m_buttons[p]->setProperty("actionCode", m_codes[p]);
        }
        // An explanation still showing may belong to an action that has just been replaced, so all
        // three are hidden until the mouse enters a button again.
        for (QLabel* l : m_explain) l->hide();
    }
    // The warning concerns defaults in the second list only; without any there it stays hidden
    // whatever the checkbox says.
    if (m_data.withDefault[1] > 0) m_warning->setVisible(install);
}

// Shows the explanation of the button under the mouse. Position p owns label p - 1, so entering
// button 2 shows label 1 and hides labels 0 and 2. Position 0 has no label and is skipped. The
// event is passed on to the base class, so the buttons still react as usual.
bool CDlgComplianceRequiredKeywords::eventFilter(QObject* watched, QEvent* event) {
    for (int p = 1; p < 4; ++p) {
        if (watched != m_buttons[p]) continue;
        if (event->type() == QEvent::Enter) {
            for (int i = 0; i < 3; ++i) m_explain[i]->setVisible(i == p - 1);
        } else if (event->type() == QEvent::Leave) {
            m_explain[p - 1]->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgComplianceRequiredKeywords::OnAction(int position) {
    const int code = m_codes[position];
    if (position == 0) {
        // Help: the dialog's help topic.
        shell::DisplayVetraHelpTopic("Compliance Analysis Missing Inputs");
        return;
    }
    // Codes 671, 672 and 673 become results 1, 2 and 3; any other code gives 0. Defaults are
    // installed only for a non-zero result, but the dialog closes either way.
    m_result = code == 671 ? 1 : code == 672 ? 2 : code == 673 ? 3 : 0;
    if (m_result != 0 && m_install->isVisible() && m_install->isChecked()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // While the defaults are stored, the action buttons disappear and the explanation row
        // serves as a progress line: the outer labels are blanked and the middle one carries the
        // text.
        for (int p = 1; p < 4; ++p) m_buttons[p]->hide();
        m_explain[0]->setText(" ");
        m_explain[2]->setText(" ");
        m_explain[1]->setText(Q(UI(10, 252)));
        m_explain[1]->show();
        // The index -1 stands where the tree dialog passes a single entry's index. The
        // data-modified message goes out only for a count above 0, whereas m_installed is set even
        // if nothing was stored.
        if (m_data.InstallDefaults(AfterStoreHook(), -1) > 0) NotifyDataModified();
        m_installed = true;
        QApplication::restoreOverrideCursor();
    }
    accept();
}

// ---- tree dialog ---------------------------------------------------------------------

std::function<void(int, int, QWidget*)>& CDlgViewCompReqdKeywords::SpecifyHook() {
    // The default way to edit a flagged input: finds the tab dialog that holds the database item
    // and runs it modally. A dialog number of 0 or less, or a negative tab, means there is none
    // and ends in a message.
    static std::function<void(int, int, QWidget*)> hook = [](int dbid, int reference, QWidget* parent) {
        int tab = 0, subTab = 0;
        const int dialog = Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &subTab, dbid);
        if (dialog <= 0 || tab < 0) {
            platform::MessageBox("Unable to navigate to flagged keyword.", "", platform::MB_OK);
            return;
        }
        shell::CMainFrame* frame = shell::GetMainFrame();
        // An input not allowed outside detailed editing needs the frame in that mode while its
        // dialog runs. The flag remembers that this code did the switching, so the wizard mode is
        // restored only in that case.
        const bool switched = frame && !util::IsDetailedEditAllowed(dbid);
        if (switched) frame->SwitchToDetailedEditMode(false);
        screens::CZqTabDialog d(dialog, tab, parent, Extora_DBIDToCommand(dbid), subTab, true);
        detail::RunModal(d);
        if (switched) frame->SwitchToWizardEditMode(false);
        (void)reference;
    };
    return hook;
}

CDlgViewCompReqdKeywords::CDlgViewCompReqdKeywords(CFlaggedKeywordData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setObjectName("CDlgViewCompReqdKeywords");
    setWindowTitle("View/Specify Compliance Analysis Inputs");
    const unsigned r = static_cast<unsigned>(VetraExpGetFirstCommandReference(1));
    // Derives an offset from the thousands of the first reference of command 1: 2001 gives 0, 5001
    // gives 3000, and 100000 is the cap. The arithmetic is unsigned, so a reference below 2000
    // wraps to a huge number and also ends at the cap. Fill uses the same offset when storing and
    // comparing root keys, so grouping doesn't depend on it.
    m_offset = 1000u * std::min((r - 2000u) / 1000u, 100u);
    auto* layout = new QVBoxLayout(this);
    // The first list decides the heading whenever it has entries, even if the second has some too.
    auto* top = new QLabel(data.listed[0].empty()
                               ? (data.listed[1].empty() ? "- ERROR -"
                                                         : "Inputs Flagged as Required for Energy Code Permit Submittal:")
                               : "Inputs Flagged as Required for Energy Code Compliance Analysis:",
                           this);
    top->setObjectName("1281");
    layout->addWidget(top);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("1289");
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    auto* shows = new QHBoxLayout;
    auto* all = new QPushButton("Show &All", this);
    all->setObjectName("1282");
    auto* none = new QPushButton("Show &None", this);
    none->setObjectName("1283");
    shows->addStretch();
    shows->addWidget(all);
    shows->addWidget(none);
    layout->addLayout(shows);
    m_descriptionLabel = new QLabel("Description of Missing Data:", this);
    m_descriptionLabel->setObjectName("1284");
    layout->addWidget(m_descriptionLabel);
    m_description = new QLabel(this);
    m_description->setObjectName("1285");
    m_description->setWordWrap(true);
    layout->addWidget(m_description);
    m_expressionLabel = new QLabel("Default Expression:", this);
    m_expressionLabel->setObjectName("1286");
    layout->addWidget(m_expressionLabel);
    m_expression = new QPlainTextEdit(this);
    m_expression->setObjectName("1287");
    m_expression->setReadOnly(true);
    m_expression->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_expression->setMaximumHeight(60);
    layout->addWidget(m_expression);
    auto* actions = new QHBoxLayout;
    m_specify = new QPushButton("View/Specify Input", this);
    m_specify->setObjectName("1288");
    m_installDefault = new QPushButton("Install Default", this);
    m_installDefault->setObjectName("1290");
    auto* go = new QPushButton("&Continue", this);
    go->setObjectName("1280");
    actions->addWidget(m_specify);
    actions->addWidget(m_installDefault);
    actions->addStretch();
    actions->addWidget(go);
    layout->addLayout(actions);
    connect(all, &QPushButton::clicked, this, [this] { ExpandAll(); });
    connect(none, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = m_tree->topLevelItem(i);
            for (int j = 0; j < root->childCount(); ++j) root->child(j)->setExpanded(false);
            root->setExpanded(false);
        }
        m_tree->setFocus();
    });
    // Both signals are needed: a change of the current item covers the keyboard, while a click on
    // the item that is already current changes nothing and would otherwise not bring its details
    // back.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ShowDetails(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ShowDetails(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only an item with a grandparent is a flagged input; a double click on a root or
        // component does not open the editor.
        if (item && item->parent() && item->parent()->parent()) OnSpecify();
    });
    connect(m_specify, &QPushButton::clicked, this, [this] { OnSpecify(); });
    connect(m_installDefault, &QPushButton::clicked, this, [this] { OnInstallDefault(); });
    connect(go, &QPushButton::clicked, this, [this] { OnContinue(); });
    // Order matters: Fill builds the entries, Refresh drops those whose values have changed since
    // the data was collected, and ExpandAll then selects the first one left. All three run after
    // the widgets exist, because selecting an item calls ShowDetails, which uses them.
    Fill();
    Refresh();
    ExpandAll();
    resize(520, 560);
}

// Builds three levels: command, component, flagged input. Roots and components are found again by
// the number in their user role, so several inputs of one component share a node. An entry's user
// role holds its index into the parallel vectors of m_data, which ShowDetails and Refresh rely on;
// the role after it holds 1 or 2 for the list it came from.
void CDlgViewCompReqdKeywords::Fill() {
    for (int k = 0; k < 2; ++k)
        for (int i : m_data.listed[k]) {
            const size_t u = static_cast<size_t>(i);
            const int dbid = static_cast<int>(m_data.dbids[u]);
            const int command = Extora_DBIDToCommand(dbid);
            const long reference = m_data.references[u];
            QTreeWidgetItem* root = nullptr;
            for (int r = 0; r < m_tree->topLevelItemCount(); ++r)
                if (m_tree->topLevelItem(r)->data(0, Qt::UserRole).toLongLong() ==
                    static_cast<long long>(command) + m_offset)
                    root = m_tree->topLevelItem(r);
            if (!root) {
                root = new QTreeWidgetItem(m_tree, QStringList(Q(TypeName(command))));
                root->setData(0, Qt::UserRole, static_cast<long long>(command) + m_offset);
            }
            QTreeWidgetItem* component = nullptr;
            for (int c = 0; c < root->childCount(); ++c)
                if (root->child(c)->data(0, Qt::UserRole).toLongLong() == reference) component = root->child(c);
            if (!component) {
                const char* name = Extora_GetComponentName(command, static_cast<int>(reference));
                component = new QTreeWidgetItem(root, QStringList(name && *name ? Q(name)
                                                                              : QStringLiteral("<unknown/invalid component name>")));
                component->setData(0, Qt::UserRole, static_cast<long long>(reference));
            }
            // An expression of at least two characters wins over a number, and -999 marks the
            // absence of a default. Otherwise the number is printed, so 12.5 reads "(default value
            // = 12.5)". ShowDetails applies the same tests to decide whether a default can be
            // installed.
            std::string defaultPart = m_data.expressions[u].size() >= 2 ? "(default expression provided)"
                                      : m_data.defaults[u] == -999.0f ? "(no default)"
                                                                      : "";
            if (defaultPart.empty()) {
                char v[64];
                std::snprintf(v, sizeof v, "(default value = %g)", m_data.defaults[u]);
                defaultPart = v;
            }
            std::string keyword = KeywordPart(dbid, false, true);
            auto* entry = new QTreeWidgetItem(
                component, QStringList(Q(m_data.shortTexts[u] + (keyword.empty() ? " " : keyword) + defaultPart)));
            entry->setData(0, Qt::UserRole, i);
            entry->setData(0, Qt::UserRole + 1, k + 1);
            ++m_shown;
        }
}

// Opens every node and selects the first input of the first component. If that component has no
// inputs left, the root is selected instead and the details show the prompt.
void CDlgViewCompReqdKeywords::ExpandAll() {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = m_tree->topLevelItem(i);
        root->setExpanded(true);
        for (int j = 0; j < root->childCount(); ++j) root->child(j)->setExpanded(true);
    }
    if (m_tree->topLevelItemCount() > 0) {
        QTreeWidgetItem* root = m_tree->topLevelItem(0);
        QTreeWidgetItem* first = root->childCount() > 0 && root->child(0)->childCount() > 0 ? root->child(0)->child(0)
                                                                                            : root;
        m_tree->scrollToItem(root);
        m_tree->setCurrentItem(first);
        // Called explicitly because setCurrentItem sends no signal when the item was current
        // already.
        ShowDetails(first);
    } else {
        ShowDetails(nullptr);
    }
    m_tree->setFocus();
}

// Keeps m_selected in step with the tree: the data index for an input, or -1 for a root, a
// component or null. OnSpecify and OnInstallDefault act on m_selected and not on the tree, so
// every change of selection has to pass through here.
void CDlgViewCompReqdKeywords::ShowDetails(QTreeWidgetItem* item) {
    const bool entry = item && item->parent() && item->parent()->parent();
    if (!entry) {
        m_selected = -1;
        for (QWidget* w : {static_cast<QWidget*>(m_descriptionLabel), static_cast<QWidget*>(m_expressionLabel),
                           static_cast<QWidget*>(m_expression), static_cast<QWidget*>(m_specify),
                           static_cast<QWidget*>(m_installDefault)})
            w->hide();
        m_description->setText("Select a flagged input parameter from the tree above to view it's details here.");
        m_expression->setPlainText(QString());
        return;
    }
    m_selected = item->data(0, Qt::UserRole).toInt();
    const size_t u = static_cast<size_t>(m_selected);
    m_description->setText(Q(m_data.longTexts[u]));
    m_expression->setPlainText(Q(m_data.expressions[u]));
    m_descriptionLabel->show();
    m_specify->show();
    const bool expression = m_data.expressions[u].size() >= 2;
    m_expressionLabel->setVisible(expression);
    m_expression->setVisible(expression);
    m_installDefault->setVisible(expression || m_data.defaults[u] != -999.0f);
}

// Opens the editor for the selected input, then lets Refresh remove the entry if its value has
// changed. An index outside the data returns silently; an invalid command or reference gives a
// message.
void CDlgViewCompReqdKeywords::OnSpecify() {
    if (m_selected < 0 || m_selected >= m_data.Count()) return;
    const size_t u = static_cast<size_t>(m_selected);
    const int dbid = static_cast<int>(m_data.dbids[u]);
    const int reference = static_cast<int>(m_data.references[u]);
    if (Extora_DBIDToCommand(dbid) < 1 || reference < 1) {
        platform::MessageBox("Invalid command and/or reference table indices.", "", platform::MB_OK);
        return;
    }
    // Has to come before the hook: the default hook ignores the reference it is given, so the
    // component to edit is conveyed by making it the active one.
    SetActiveVetraReference(reference, 0);
    SpecifyHook()(dbid, reference, this);
    Refresh();
}

// Installs the default of the selected input alone, with the same temporary change of edit mode as
// the default SpecifyHook. The earlier mode is back before the tree is refreshed, and a count of 0
// or less leaves the tree as it is.
void CDlgViewCompReqdKeywords::OnInstallDefault() {
    if (m_selected < 0) return;
    shell::CMainFrame* frame = shell::GetMainFrame();
    const bool switched =
        frame && !util::IsDetailedEditAllowed(static_cast<int>(m_data.dbids[static_cast<size_t>(m_selected)]));
    if (switched) frame->SwitchToDetailedEditMode(false);
    const int installed = m_data.InstallDefaults(CDlgComplianceRequiredKeywords::AfterStoreHook(), m_selected);
    if (switched) frame->SwitchToWizardEditMode(false);
    if (installed > 0) {
        NotifyDataModified();
        Refresh();
    }
}

// Removes the inputs that have been dealt with. An entry counts as dealt with when its status,
// reserved value or text differs from the copy taken when it was flagged; any difference is
// enough, whatever the new value. Each removal raises m_specified, which OnContinue compares with
// m_shown.
void CDlgViewCompReqdKeywords::Refresh() {
    QTreeWidgetItem* current = m_tree->currentItem();
    std::vector<QTreeWidgetItem*> entries;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        for (int j = 0; j < m_tree->topLevelItem(i)->childCount(); ++j)
            for (int k = 0; k < m_tree->topLevelItem(i)->child(j)->childCount(); ++k)
                entries.push_back(m_tree->topLevelItem(i)->child(j)->child(k));
    int currentAt = -1;
    for (size_t n = 0; n < entries.size(); ++n)
        if (entries[n] == current) currentAt = static_cast<int>(n);
    std::vector<bool> gone(entries.size(), false);
    for (size_t n = 0; n < entries.size(); ++n) {
        const int i = entries[n]->data(0, Qt::UserRole).toInt();
        // An index the data does not accept cannot be compared, so its entry stays in the tree.
        if (!m_data.Valid(i)) continue;
        const size_t u = static_cast<size_t>(i);
        std::string text;
        int st = 0, res = 0;
        Extora_RetrieveStringAndStatus(static_cast<int>(m_data.dbids[u]), &text, &st, &res, -1, 1, 6, -1,
                                       static_cast<int>(m_data.references[u]), 1, nullptr);
        if (st == m_data.status[u] && res == m_data.reserved[u] && text == m_data.texts[u]) continue;
        gone[n] = true;
        ++m_specified;
    }
    // Chooses the new selection: the current entry if it stays, else the next one that stays, else
    // the nearest before it. With entries 0 to 4 and 2 current, losing 2 and 3 selects 4; losing
    // 2, 3 and 4 selects 1. If no input was current, the search starts at entry 0.
    QTreeWidgetItem* next = nullptr;
    if (currentAt >= 0 && !gone[static_cast<size_t>(currentAt)]) next = current;
    for (size_t n = currentAt < 0 ? 0 : static_cast<size_t>(currentAt); !next && n < entries.size(); ++n)
        if (!gone[n]) next = entries[n];
    for (int n = currentAt; !next && n >= 0; --n)
        if (!gone[static_cast<size_t>(n)]) next = entries[static_cast<size_t>(n)];
    // Deleting an item also takes it out of the tree and can move the current item, so this waits
    // until the next selection is settled. Only inputs are deleted; emptied components and roots
    // remain.
    for (size_t n = 0; n < entries.size(); ++n)
        if (gone[n]) delete entries[n];
    if (next) {
        m_tree->scrollToItem(next);
        m_tree->setCurrentItem(next);
        ShowDetails(next);
    }
}

// Asks for confirmation while inputs are left. With 5 shown and 3 specified the box appears, and
// any answer but OK keeps the dialog open.
void CDlgViewCompReqdKeywords::OnContinue() {
    if (m_specified < m_shown &&
        Box(UI(10, 253) + UI(10, 254), platform::MB_OKCANCEL | platform::MB_ICONERROR) != platform::IDOK)
        return;
    accept();
}

// ---- input details dialog ------------------------------------------------------------

std::function<CKelvoBaseClass*(int)>& CDlgDebugWriteInput::EngineHook() {
    // The default supplies no engine. OnOK then reports that the details could not be written, so
    // a caller that wants output has to install a hook first.
    static std::function<CKelvoBaseClass*(int)> hook = [](int) -> CKelvoBaseClass* { return nullptr; };
    return hook;
}

// An empty output path selects the debugging form, which only collects flags; otherwise OK writes
// the details. The flags are the caller's vector, held by reference, with command n at index n -
// 1. It is enlarged to flagsLength if shorter and never shortened, and it must outlive the dialog.
CDlgDebugWriteInput::CDlgDebugWriteInput(const std::string& outputPath, std::vector<int>& flags, int flagsLength,
                                         bool& firstUse, bool includeWithoutComponents, int selector, QWidget* parent)
    : QDialog(parent), m_path(outputPath), m_flags(flags), m_length(flagsLength), m_selector(selector) {
    setObjectName("CDlgDebugWriteInput");
    if (static_cast<int>(m_flags.size()) < m_length) m_flags.resize(static_cast<size_t>(m_length), 0);
    const bool debugging = outputPath.empty();
    setWindowTitle(debugging ? "Compliance Analysis Debugging" : "Write Input Details");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(debugging ? "Vetra Commands to write following the evaluation of each primary rulelist:"
                                           : "Vetra COMMANDs to Write:",
                                 this));
    m_list = new QListWidget(this);
    m_list->setObjectName("1091");
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton("Select &All", this);
    all->setObjectName("1092");
    auto* none = new QPushButton("Select &None", this);
    none->setObjectName("1093");
    auto* ok = new QPushButton(debugging ? "&OK" : "&Write", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // The smallest of the command count, the flags' length and 150 bounds the loop, so index n - 1
    // stays within the vector. With 120 commands and a length of 150, 120 are considered.
    const int commands = std::min(KLOOMGetNumCommands(), std::min(m_length, 150));
    int lastTable = -1;
    for (int n = 1; n <= commands; ++n) {
        if (VetraExpGetSymbolTypeOfCommand(n) <= 0 || VetraExpGetNumKeywords(n, 0) <= 0) continue;
        const int table = VetraExpGetCommandDefaultTableStart(n);
        // Neighbouring commands that share a default table are listed once, by the first that
        // qualifies. lastTable changes only when a command is listed, so one skipped for its name
        // or for lack of components doesn't suppress the next with the same table.
        if (n != 1 && table == lastTable) continue;
        char name[32] = {0};
        if (!KLOOMGetCommandName(n - 1, name, 1) || !name[0] || name[0] == '*') continue;
        if (!includeWithoutComponents && VetraExpGetCommandNumOccurences(n) < 1) {
            // A flag left from an earlier use is cleared here, because a command that is not
            // listed could not be unticked by the user.
            m_flags[static_cast<size_t>(n - 1)] = 0;
            continue;
        }
        lastTable = table;
        auto* item = new QListWidgetItem(Q(" " + std::to_string(n) + ")  " + name), m_list);
        item->setData(Qt::UserRole, n);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The caller's firstUse is cleared here, so later dialogs keep the flags as they were left.
    // The first time, the writing form starts with every listed command chosen and the debugging
    // form with none.
    if (firstUse) {
        firstUse = false;
        if (!debugging) {
            std::fill(m_flags.begin(), m_flags.end(), 0);
            for (int i = 0; i < m_list->count(); ++i)
                m_flags[static_cast<size_t>(m_list->item(i)->data(Qt::UserRole).toInt() - 1)] = 1;
        } else {
            std::fill(m_flags.begin(), m_flags.end(), 0);
        }
    }
    WriteList();
    connect(all, &QPushButton::clicked, this, [this] {
        // Clearing the whole vector first keeps commands that are not in the list at 0; only the
        // listed ones are then set.
        std::fill(m_flags.begin(), m_flags.end(), 0);
        for (int i = 0; i < m_list->count(); ++i)
            m_flags[static_cast<size_t>(m_list->item(i)->data(Qt::UserRole).toInt() - 1)] = 1;
        WriteList();
    });
    connect(none, &QPushButton::clicked, this, [this] {
        std::fill(m_flags.begin(), m_flags.end(), 0);
        WriteList();
    });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 480);
}

// Carries the ticks into the flags and counts them. Everything is cleared first, so the flags
// afterwards name exactly the ticked rows. Ticks set by hand reach the flags only through this
// method, which is why OnOK calls it before anything else.
void CDlgDebugWriteInput::ReadList() {
    std::fill(m_flags.begin(), m_flags.end(), 0);
    m_ticked = 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked) {
            m_flags[static_cast<size_t>(m_list->item(i)->data(Qt::UserRole).toInt() - 1)] = 1;
            ++m_ticked;
        }
}

// The reverse of ReadList: sets the ticks and the count from the flags. It has to follow each
// change of the flags made in code, or the next ReadList would overwrite them with the old ticks.
void CDlgDebugWriteInput::WriteList() {
    m_ticked = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        const bool on = m_flags[static_cast<size_t>(m_list->item(i)->data(Qt::UserRole).toInt() - 1)] != 0;
        m_list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        if (on) ++m_ticked;
    }
}

// In the debugging form the flags are the whole outcome and the dialog just closes. In the writing
// form an empty choice shows a message and keeps the dialog open; any other attempt closes it
// after reporting success or failure.
void CDlgDebugWriteInput::OnOK() {
    ReadList();
    if (!m_path.empty()) {
        if (m_ticked == 0) {
            Box(UI(10, 128), platform::MB_OK);
            return;
        }
        std::string text = UI(10, 125);
        const int commands = KLOOMGetNumCommands();
        // More than the flags hold: nothing can be written, which is said.
        if (commands > 150) {
            text += UI(10, 127);
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Only selectors 0 and 1 ask the hook for an engine. Another selector, or a hook that
            // returns null, leaves base null and gives the failure text, as does any return from
            // the write other than 1.
            CKelvoBaseClass* base = m_selector == 0 || m_selector == 1 ? EngineHook()(m_selector) : nullptr;
            const bool ok = base && base->WriteVetraDetails(m_path, m_flags.data(), commands) == 1;
            QApplication::restoreOverrideCursor();
            text += UI(10, ok ? 126 : 127);
        }
        Box(text, platform::MB_OK);
    }
    accept();
}

}  // namespace compliance
