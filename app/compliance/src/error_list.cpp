/*
 * Shows the engine's rule errors, lets the user run a rule list, and connects the compliance
 * commands to the main frame. Evaluating clears the engine's error listing, runs the chosen list
 * and, if errors were counted, opens the error dialog on a fresh copy of the error data. That
 * dialog keeps hidden fields beside its visible rows and uses them to open the screen of a
 * selected error. Registration also gives the document its ruleset loaders and watches for changes
 * to the project's ruleset choice, so rulesets are reloaded without a command.
 */
#include "compliance_common.h"
#include "compliance/error_list.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "cindrel/cindrel.h"
#include "compliance/compliance_rulesets.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "screens/data_dialogs.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "tesmar/tesmar.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

namespace compliance {

namespace {

using detail::Engine;
using detail::RunModal;
using detail::UI;

// The engine fetches the errors with the same selector, 7, that the error counts use, so the count
// that opens this dialog and its rows refer to the same kinds of error. A null column set selects
// the dialog's two default columns.
void ShowErrorList(QWidget* parent) {
    CKelvoBaseClass* base = Engine();
    if (!base) return;
    tesmar::KvVariantArray data;
    base->GetErrorData(7, &data);
    CErrorListDlg dialog(data, nullptr, parent);
    RunModal(dialog);
}

}  // namespace

// ---- CHeaderInfo ------------------------------------------------------------------

int CHeaderInfo::AddColumn(const std::string& title, int width) {
    // Titles and widths are parallel vectors and must grow together. The result is the new column
    // count, not the new column's index.
    m_titles.push_back(title);
    m_widths.push_back(width);
    return GetCount();
}

// A valid index returns the column count; one outside the range returns -1 with the title emptied
// and the width set to 0.
int CHeaderInfo::GetColumn(int i, std::string& title, int& width) const {
    if (i < 0 || i >= GetCount()) {
        title.clear();
        width = 0;
        return -1;
    }
    title = m_titles[static_cast<size_t>(i)];
    width = m_widths[static_cast<size_t>(i)];
    return GetCount();
}

// ---- plain rules --------------------------------------------------------------------

int ErrorColumnWidth(int titleWidth, int widestCell, int frameWidth) {
    // The wider of title and cells sets the width, plus both frame edges and 20 pixels of room. A
    // title of 60, a widest cell of 100 and a frame of 2 give 100 + 4 + 20 = 124.
    return std::max(titleWidth, widestCell) + 2 * frameWidth + 20;
}

// A row leads to a screen only if its block is 0 and both numbers count from 1; a 0 or negative
// number means there is nothing to open.
bool ErrorRowNavigable(int block, long dbid, long reference) { return block == 0 && dbid >= 1 && reference >= 1; }

std::string ElapsedTimeText(long seconds) {
    // A clock set back during a run would give a negative span, which is shown as zero.
    if (seconds < 0) seconds = 0;
    const long minutes = seconds / 60, rest = seconds % 60;
    char b[96];
    // Seconds below ten get a leading zero by hand: 125 seconds split into 2 and 5 and read "
    // 2:05".
    std::snprintf(b, sizeof b, "\n\nTime Elapsed (min:sec):  %2ld:%s%ld", minutes, rest < 10 ? "0" : "", rest);
    return b;
}

// Success and error count are independent: a list can be evaluated successfully and still report
// errors, so both lines are always present.
std::string EvaluationMessage(int result, long errors, long seconds) {
    std::string text = result == 0 ? "Rulelist Evaluated Successfully." : "Rulelist Evaluation Failed.";
    if (errors > 0) text += "\n\n" + std::to_string(errors) + " Errors Reported.";
    else text += "\n\nNo Errors Reported.";
    return text + ElapsedTimeText(seconds);
}

// ---- CErrorListDlg ----------------------------------------------------------------

std::function<void(int, int, int, QWidget*)>& CErrorListDlg::OpenTabDialogHook() {
    // The default opens the real tab dialog modally. The hook is returned by reference, so another
    // function can be put in its place.
    static std::function<void(int, int, int, QWidget*)> hook = [](int dialog, int tab, int subTab, QWidget* parent) {
        screens::CZqTabDialog d(dialog, tab, parent, 0, subTab, false);
        RunModal(d);
    };
    return hook;
}

// The dialog works on its own m_data, and Fill runs at the end of the constructor, once the list,
// the button and the columns it uses exist.
CErrorListDlg::CErrorListDlg(const tesmar::KvVariantArray& data, const CHeaderInfo* columns, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setObjectName("CErrorListDlg");
    setWindowTitle("Rules Evaluation Error List");
    // The caller's columns are copied, so the header object need not outlive the dialog.
    if (columns) {
        m_columns.Copy(*columns);
    } else {
        m_columns.AddColumn("Error Code", 70);
        m_columns.AddColumn("Message", 70);
    }
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("1029");
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);  // full-row selection
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    m_navigate = new QPushButton("&Navigate to Selected Error", this);
    m_navigate->setObjectName("1093");
    auto* done = new QPushButton("Done", this);
    done->setObjectName("1");
    buttons->addWidget(m_navigate);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_navigate, &QPushButton::clicked, this, [this] { OnNavigate(); });
    // The signal is connected before Fill adds rows, which is why OnSelectionChanged checks
    // m_initialised first.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    Fill();
}

int CErrorListDlg::RowCount() const { return m_list->topLevelItemCount(); }

// Builds one row per error. Fields that fall within the column count become cell text, while
// fields 2 to 6 also go into hidden vectors that are indexed by row.
void CErrorListDlg::Fill() {
    const int columns = m_columns.GetCount();
    QStringList titles;
    for (int c = 0; c < columns; ++c) {
        std::string title;
        int width = 0;
        m_columns.GetColumn(c, title, width);
        titles << QString::fromStdString(title);
    }
    m_list->setHeaderLabels(titles);
    // The vectors must restart empty together with the rows, or their indexes would no longer
    // match.
    m_block.clear();
    m_dbids.clear();
    m_pos4.clear();
    m_references.clear();
    m_pos6.clear();
    if (m_data.isArray) {
        for (int i = 0; i < m_data.rows; ++i) {
            auto* item = new QTreeWidgetItem(m_list);
            for (int j = 0; j < m_data.fields; ++j) {
                const tesmar::KvVariant& v = m_data.At(i, j);
                if (j < columns) item->setText(j, QString::fromStdString(tesmar::VariantText(v)));
                // A vector stays empty when the data has too few fields. With 4 fields there are
                // no references, so OnSelectionChanged finds no entry for the row and navigation
                // stays disabled.
                switch (j) {
                    case 2: m_block.push_back(v.AsInteger()); break;
                    case 3: m_dbids.push_back(v.AsInteger()); break;
                    case 4: m_pos4.push_back(v.AsInteger()); break;
                    case 5: m_references.push_back(v.AsInteger()); break;
                    case 6: m_pos6.push_back(v.AsInteger()); break;
                    default: break;
                }
            }
        }
    }
    // Each column as wide as its title or widest cell in the list's font.
    const QFontMetrics fm(m_list->font());
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    for (int c = 0; c < columns; ++c) {
        int widest = 0;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(m_list->topLevelItem(i)->text(c)));
        m_list->setColumnWidth(c, ErrorColumnWidth(fm.horizontalAdvance(titles.value(c)), widest, frame));
    }
    // Nothing is selected by the user yet, so the button starts disabled. The flag is set last so
    // that selection changes count from here on.
    m_navigate->setEnabled(false);
    m_initialised = true;
}

void CErrorListDlg::OnSelectionChanged() {
    if (!m_initialised) return;
    QTreeWidgetItem* item = m_list->currentItem();
    // The list is flat, so a top-level index is also the index into the hidden vectors. No current
    // item gives -1.
    m_selected = item ? m_list->indexOfTopLevelItem(item) : -1;
    const size_t i = static_cast<size_t>(m_selected);
    // The test for a negative selection comes first because -1 turns into a huge size_t. The size
    // checks then guard each vector before ErrorRowNavigable reads it.
    const bool ok = m_selected >= 0 && i < m_block.size() && i < m_dbids.size() && i < m_references.size() &&
                    ErrorRowNavigable(m_block[i], m_dbids[i], m_references[i]);
    m_navigate->setEnabled(ok);
}

// Opens the screen that holds the faulty item or, if no dialog is known for it, shows a message
// that names the item. The indexes and numbers are checked again here; the block is checked only
// when the button is enabled.
void CErrorListDlg::OnNavigate() {
    const size_t i = static_cast<size_t>(m_selected);
    if (m_selected < 0 || i >= m_dbids.size() || i >= m_references.size() || m_dbids[i] < 1 || m_references[i] < 1)
        return;
    const int dbid = static_cast<int>(m_dbids[i]);
    const int reference = static_cast<int>(m_references[i]);
    int tab = 0, subTab = 0;
    const int dialog = Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &subTab, dbid);
    if (dialog > 0) {
        // The component must be made active before the dialog opens, so that the dialog can show
        // the one the error refers to.
        SetActiveVetraReference(reference, 0);
        OpenTabDialogHook()(dialog, tab, subTab, this);
        return;
    }
    const int command = Extora_DBIDToCommand(dbid);
    const int keyword = Extora_DBIDToKeyword(dbid);
    std::string text;
    if (const char* name = Extora_GetComponentName(command, reference)) text = name;
    // The message takes the form "component  ->  command:keyword". A part that cannot be found is
    // left out, and the arrow stays.
    text += "  ->  ";
    char commandName[32] = {0}, keywordName[32] = {0};
    // Ids count from 1 and the name lookup takes them less one, so an id of 0 or below is skipped
    // and not passed on as a negative index.
    if (command > 0 && KLOOMGetCommandName(command - 1, commandName, 1)) text += commandName;
    if (keyword > 0 && KLOOMGetKeywordName(keyword - 1, keywordName, 1)) text += std::string(":") + keywordName;
    platform::MessageBox(text, "", platform::MB_OK);
}

// ---- CDlgEvaluateRulelist ----------------------------------------------------------

std::function<long()>& CDlgEvaluateRulelist::Clock() {
    // Whole seconds are enough for the elapsed text. The clock is replaceable through the
    // reference, which makes the measured time predictable.
    static std::function<long()> clock = [] { return static_cast<long>(std::time(nullptr)); };
    return clock;
}

CDlgEvaluateRulelist::CDlgEvaluateRulelist(QWidget* parent) : QDialog(parent) {
    setObjectName("CDlgEvaluateRulelist");
    setWindowTitle("Evaluate Compliance Rulelist");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Available Rulelist(s):", this));
    m_list = new QListWidget(this);
    m_list->setObjectName("1071");
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* evaluate = new QPushButton("&Evaluate", this);
    evaluate->setObjectName("1072");
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("1");
    buttons->addWidget(evaluate);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(evaluate, &QPushButton::clicked, this, [this] { OnEvaluate(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnEvaluate(); });
    Services().waitCursor(true);
    // The list stays empty when no ruleset is active or there is no engine. Evaluate then finds no
    // current item and does nothing.
    if (RulesetActive())
        if (CKelvoBaseClass* base = Engine())
            for (const std::string& name : base->GetRuleListNames())
                if (!name.empty()) m_list->addItem(QString::fromStdString(name));
    Services().waitCursor(false);
}

// Runs from the button and from a double click on a list entry, and does nothing without a current
// item and an engine.
void CDlgEvaluateRulelist::OnEvaluate() {
    QListWidgetItem* item = m_list->currentItem();
    CKelvoBaseClass* base = Engine();
    if (!item || !base) return;
    m_selected = item->text().toStdString();
    Services().waitCursor(true);
    const long start = Clock()();
    // Must come before the evaluation, otherwise errors of an earlier run would be counted and
    // listed with the new ones.
    base->ResetErrorListing();
    std::string message;
    const int result = base->EvalRuleList(m_selected, 1, message, nullptr, 0, 0, nullptr, 0);
    // The time is taken before any message box opens, so the user's reading time is not counted.
    const long end = Clock()();
    Services().waitCursor(false);
    long errors = 0;
    base->GetErrorCount(7, &errors);
    platform::MessageBox(EvaluationMessage(result, errors, end - start), "", platform::MB_OK);
    // The error list opens after the summary is closed and depends on the count alone, so it also
    // appears when the evaluation itself failed.
    if (errors > 0) ShowErrorList(this);
}

// ---- commands ------------------------------------------------------------------------

void OnViewErrorListing(QWidget* parent) {
    CKelvoBaseClass* base = Engine();
    // The count stays 0 without an engine, so that case gives the same "no errors" path as an
    // empty listing.
    long n = 0;
    if (base) base->GetErrorCount(7, &n);
    if (n < 1) {
        platform::MessageBox(UI(10, 54), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    ShowErrorList(parent);
}

void OnEvaluateComplianceRulelist(QWidget* parent) {
    CDlgEvaluateRulelist dialog(parent);
    RunModal(dialog);
}

// The handlers capture the frame's address, so the frame must live as long as they can be called.
// The document loaders are installed on the document that is active at this moment, so one must be
// active for them to be set.
void RegisterComplianceCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    auto active = [] { return ComplianceCommandsEnabled(); };
    frame.RegisterCommandHandler(33053, [f] { OnViewErrorListing(f); });
    frame.SetCommandUpdateRule(33053, active);
    frame.RegisterCommandHandler(32895, [f] { OnEvaluateComplianceRulelist(f); });
    frame.SetCommandUpdateRule(32895, active);
    frame.RegisterCommandHandler(32933, [] { InstallComplianceRulesetDefaults(); });
    frame.SetCommandUpdateRule(32933, active);
    frame.m_services.setupComplianceRulesetSymbolList = [] { return SetupComplianceRulesetSymbolList(); };
    frame.m_services.complianceRulesetLoaded = [] { return RulesetActive(); };
    // The value helpers' ruleset reactions (symbol defaults after a restored
    // default) go to the application's engine-support object.
    util::SetValueHelperEngineSupport(Services().engineSupport ? Services().engineSupport() : nullptr);
    if (shell::CZq2Doc* doc = frame.GetActiveDocument()) {
        // The list is rebuilt before the project's choice is read.
        doc->m_services.loadComplianceRuleset = [](bool takeDefault) {
            // Setup replaces the whole list and loading then turns the stored number into a file
            // through it; in the other order the number would be looked up in an outdated list.
            // Mode 1 selects the file-open rules, and the new-project loader below uses mode 0 and
            // the default ruleset.
            SetupComplianceRulesetSymbolList();
            LoadComplianceRuleset(false, takeDefault, 1);
        };
        doc->m_services.loadNewProjectRuleset = [] {
            SetupComplianceRulesetSymbolList();
            LoadComplianceRuleset(false, true, 0);
        };
    }
    // A change of the project's ComplianceRules on a screen loads the chosen
    // ruleset (the screens send (2, DBID) for a building-database item).
    auto previous = frame.MessageHandler(util::WM_ZQ_DATAMODIFIED);
    // The earlier handler is kept and called first, since this registration takes its place.
    // Without one, the document is marked modified here and the result is 1.
    frame.RegisterMessageHandler(util::WM_ZQ_DATAMODIFIED, [f, previous](util::ZqWParam w, util::ZqLParam l) {
        util::ZqResult r = previous ? previous(w, l) : util::ZqResult(1);
        if (!previous) f->SetDocumentModified(true);
        // The check that l is above 0 keeps a failed id lookup from matching an empty message
        // parameter.
        if (w == 2 && static_cast<long>(l) == ZIV_GetDatabaseID("Project:ComplianceRules", 0) && l > 0) {
            Services().waitCursor(true);
            // Mode 2 leaves out the file-new and file-open rules, and useDefault is false so that
            // the choice the user just made is not overwritten by the preferred ruleset.
            LoadComplianceRuleset(true, false, 2);
            Services().waitCursor(false);
        }
        return r;
    });
}

}  // namespace compliance
