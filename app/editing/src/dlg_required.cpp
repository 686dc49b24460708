/*
 * Shows a dialog with a row for each input a component requires. The constructor collects the
 * keywords and elements, makes a bound control per row and records label, position and database
 * identifier in parallel vectors, from which paintEvent draws the texts around the controls. The
 * component stays registered as one whose values are being gathered until Finish or the destructor
 * removes it. Data change messages refresh the check list of a report block's variables. OK and
 * Cancel both have to pass RequiredInputsCheck before Finish closes the dialog.
 */
#include "editing/dlg_required.h"

#include "editing/component_rules.h"
#include "editing/component_services.h"
#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "formvane/defaults.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "screens/report_block_variables.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "tesmar/tesmar.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>
#include "util/ini_settings.h"
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

namespace editing {

// While this is null, a numeric keyword gets a plain edit, as there is no object to ask for a
// symbol list.
const CKelvoBaseClass* g_requiredEngineSupport = nullptr;

namespace {
constexpr int kLabelX = 10, kLabelW = 190, kControlW = 170, kUnitsW = 80, kRowH = 28, kTop = 30;
// The report block's variable list: its identifier and the rows it takes.
constexpr int kVariableListId = 31913;
constexpr int kVariableListRows = 5;

int VariableListKeyword() {
    return KLOOMGetVetraKeywordIndex("VARIABLE-LIST", screens::kReportBlockCommand, 1);
}

// The application's engine-support object (installed by the start-up).
const CKelvoBaseClass* EngineSupport() { return g_requiredEngineSupport; }

// The row's label and help contexts from the keyword's screen default
// (help -1 when there is none: the controls then look for nothing).
std::string RowLabel(int command, int type, int keyword, int& itemHelp, int& topicHelp) {
    // An identifier of 0 in the defaults counts as none and leaves -1. An empty label, like a
    // missing default, falls through to the keyword's own name.
    CVetraDefaultData* d = nullptr;
    itemHelp = topicHelp = -1;
    if (Formvane_GetDefaultData(&d, command, type, keyword) && d) {
        if (d->m_itemHelpID != 0) itemHelp = d->m_itemHelpID;
        if (d->m_topicHelpID != 0) topicHelp = d->m_topicHelpID;
        if (!d->m_label.empty()) return d->m_label;
    }
    char name[64] = {0};
    KLOOMGetKeywordName(keyword, name, 1);
    return name;
}
}  // namespace

// A component of 0 or less stands for the command's active one. m_new also needs the command to
// have a type keyword, because the first row then asks for the type.
CDlgRequired::CDlgRequired(int command, int component, int typeValue, bool dynamic, int rows, QWidget* parent,
                           bool newComponent)
    : CZqDialog(false, screens::kRequiredInputsDialogID, 0, parent), m_command(command),
      m_component(component > 0 ? component : GetActiveVetraReference(command)), m_type(typeValue),
      m_dynamic(dynamic), m_new(newComponent && VetraExpGetTypeCommandKeywordIdx(command) > 0) {
    setObjectName("CDlgRequired");
    m_requiredReference = m_component;
    // The result is kept so that only a registration that succeeded is taken back later.
    m_registered = AddRefToCurrentlyGatheringReqKeyValueList(m_component, parent);
    // Title: the type and the component's name.
    const char* type = shell::GetComponentTypeString(command);
    std::string title = UI_Text(16, 0) + (type ? type : "") + UI_Text(16, 1);
    const char* name = Extora_GetComponentName(command, m_component);
    // A component without a name gets the title without this part. snprintf cuts a long text at
    // 127 characters.
    if (name && *name) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, UI_Text(16, 2).c_str(), name);
        title += buffer;
    }
    setWindowTitle(QString::fromStdString(title));
    // The rows.
    std::vector<std::pair<int, int>> keys;  // keyword, element
    // For a new component with neither a type row nor dynamic rows, the count comes from the
    // type's required keywords; otherwise the caller's count stands.
    if (!m_new && !m_dynamic && newComponent) rows = Extora_GetNumRequiredKeywords(command, m_type);
    for (int n = 0; n < rows; ++n) {
        int keyword = 0, element = 0;
        // The type keyword takes the first row ahead of both lookups. A lookup that leaves the
        // keyword at 0 adds no row.
        if (m_new && n == 0) keyword = VetraExpGetTypeCommandKeywordIdx(command);
        else if (m_dynamic) Extora_GetRequiredValueData(command, m_component, 0, n, &keyword, &element);
        else Extora_GetRequiredKeyword(command, m_type, n, &keyword, &element);
        if (keyword > 0) keys.push_back({keyword, element});
    }
    int row = 0;
    for (const auto& [keyword, element] : keys) {
        // A report block's variable list is one check list for all its
        // elements: a further element of it adds no row (a second list over
        // the first would hide the one that follows the data).
        if (command == screens::kReportBlockCommand && keyword == VariableListKeyword() && m_variableList) continue;
        // The identifier binds the control to its stored value; paintEvent turns it back into the
        // keyword to find the units.
        const int dbid = Extora_ComKeyArrToDBID(command, keyword, element);
        const int dataType = VetraExpGetKeywordType(keyword);
        // Numbered by row position, not by loop count: after a variable list in row 0 the next
        // identifier is kFirstRequiredRowId + 5.
        const int id = kFirstRequiredRowId + row;
        // Row 2, for example, starts at 30 + 2 * 28 = 86 before scaling.
        const QRect r(util::X(kLabelX + kLabelW), util::Y(kTop + row * kRowH), util::X(kControlW), util::Y(22));
        int itemHelp = 0, topicHelp = 0;
        std::string label = RowLabel(command, m_type, keyword, itemHelp, topicHelp);
        int listCount = 0;
        static const CKelvoBaseClass* const noSupport = nullptr;
        const CKelvoBaseClass* support = EngineSupport() ? EngineSupport() : noSupport;
        // A numeric keyword becomes a list only under an active compliance ruleset and if the
        // engine support has symbols for it. The pointer is tested before the call that uses it.
        const bool engineList = util::g_bComplianceRulesetActive && util::IsNumericDataType(dataType, true) &&
                                support && support->HasSymbolList(keyword, listCount);
        if (command == screens::kReportBlockCommand && keyword == VariableListKeyword()) {
            // The report block's variables: a check list of its type's series.
            m_variableList = new QListWidget(this);
            m_variableList->setObjectName(QString::number(kVariableListId));
            m_variableList->setGeometry(r.x(), r.y(), r.width(), util::Y(kRowH * kVariableListRows - 6));
            // Built with element 0 whichever element brought up the row, so event() has one fixed
            // identifier to compare with.
            m_variableListDbid = Extora_ComKeyArrToDBID(command, keyword, 0);
            screens::FillReportBlockVariables(m_variableList, m_component);
            connect(m_variableList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
                const int number = item->data(Qt::UserRole).toInt();
                switch (screens::ToggleReportBlockVariable(m_component, number, item->checkState() == Qt::Checked)) {
                    case screens::VariableToggle::ListFull:
                        platform::MessageBox(UI_Text(10, 115), shell::g_strEditionTitle, platform::MB_OK);
                        break;
                    case screens::VariableToggle::LastVariable:
                        platform::MessageBox(UI_Text(26, 14), shell::g_strEditionTitle, platform::MB_OK);
                        break;
                    default:
                        break;
                }
                // The check mark has already changed on screen when the signal arrives, so the
                // list is filled again from the data, also after a refused toggle.
                screens::FillReportBlockVariables(m_variableList, m_component);
            });
        } else if (util::IsSymbolDataType(dataType, true) || engineList) {
            auto* c = new screens::CZqCtrlComboBox(this);
            c->Create(r, this, id, 0, util::Y(200), label, 1, dbid, dataType, itemHelp, topicHelp, true, element, m_component,
                      VetraExpGetKeywordSymbolType(keyword), 0, 0, false, 0);
            c->setObjectName(QString::number(id));
        } else {
            auto* e = new screens::CZqCtrlEdit(this);
            e->Create(r, this, id, 0, VetraExpGetKeywordValueLength(keyword), label, 1, dbid, dataType, itemHelp, topicHelp,
                      false, true, element, m_component, false);
            e->setObjectName(QString::number(id));
            // An empty edit is an input still missing.
            float value = 0;
            int reserved = 0;
            if (Extora_RetrieveFloat(dbid, &value, &reserved, m_component, -1) <= 0 || reserved != 0) e->clear();
        }
        // Bound controls are found by their number as object name. The variable list is named
        // kVariableListId instead, so it is not what this search looks for.
        if (QWidget* made = findChild<QWidget*>(QString::number(id))) made->installEventFilter(this);
        // The three vectors grow together and share one index, on which paintEvent relies.
        m_rowDbids.push_back(dbid);
        m_labels.push_back(label);
        m_rowY.push_back(kTop + row * kRowH);
        // After a variable list in row 0 the next control starts at 30 + 5 * 28 = 170 before
        // scaling.
        row += command == screens::kReportBlockCommand && keyword == VariableListKeyword() ? kVariableListRows : 1;
    }
    auto* ok = new QPushButton(QString::fromStdString(UI_Text(14, 1)), this);
    ok->setObjectName("1");
    ok->setProperty("zqControlId", 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromStdString(UI_Text(14, 2)), this);
    cancel->setObjectName("2");
    cancel->setProperty("zqControlId", 2);
    // Three single rows put the buttons at 30 + 3 * 28 + 8 = 122; the 40 units added below make
    // the dialog 162 high before scaling.
    const int by = kTop + row * kRowH + 8;
    ok->setGeometry(util::X(kLabelX + kLabelW), util::Y(by), util::X(80), util::Y(24));
    cancel->setGeometry(util::X(kLabelX + kLabelW + 90), util::Y(by), util::X(80), util::Y(24));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    resize(util::X(kLabelX + kLabelW + kControlW + kUnitsW + 20), util::Y(by + 40));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Covers a dialog destroyed without passing through Finish, which clears the flag after removing
// the entry.
CDlgRequired::~CDlgRequired() {
    if (m_registered) RemoveRefFromCurrentlyGatheringReqKeyValueList(m_component);
}

void CDlgRequired::paintEvent(QPaintEvent* e) {
    // The base class paints first, so the texts and lines drawn below are not covered by its
    // painting.
    CZqDialog::paintEvent(e);
    QPainter p(this);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(util::X(kLabelX), util::Y(6), util::X(kLabelW), util::Y(20)), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(UI_Text(45, 0)));
    p.drawText(QRect(util::X(kLabelX + kLabelW), util::Y(6), util::X(kControlW), util::Y(20)),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(UI_Text(45, 1)));
    p.drawText(QRect(util::X(kLabelX + kLabelW + kControlW + 6), util::Y(6), util::X(kUnitsW), util::Y(20)),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(UI_Text(45, 7)));
    // Ends the bold face of the column headings before the rows are drawn.
    p.setFont(font());
    for (size_t i = 0; i < m_labels.size(); ++i) {
        p.drawText(QRect(util::X(kLabelX), util::Y(m_rowY[i]), util::X(kLabelW - 6), util::Y(22)),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_labels[i]));
        std::string units;
        const int keyword = Extora_DBIDToKeyword(m_rowDbids[i]);
        const int code = KLOOMGetKeywordUnits(keyword);
        // Codes up to 2 leave the units column blank.
        if (code > 2) Extora_SetUnitsString(code, &units, -1);
        p.drawText(QRect(util::X(kLabelX + kLabelW + kControlW + 6), util::Y(m_rowY[i]), util::X(kUnitsW), util::Y(22)),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(units));
        // The etched line under the row.
        const int y = util::Y(m_rowY[i] + 25);
        p.setPen(palette().mid().color());
        p.drawLine(util::X(kLabelX), y, width() - util::X(10), y);
        p.setPen(palette().light().color());
        p.drawLine(util::X(kLabelX), y + 1, width() - util::X(10), y + 1);
        // Without this the next row's label would be drawn in the light colour of the line.
        p.setPen(palette().text().color());
    }
}

std::string CDlgRequired::ToolTipText(QWidget* control) const {
    return screens::BoundControlToolTip(screens::BindingOf(control));
}

bool CDlgRequired::event(QEvent* e) {
    // A change of the variable list's value (the element's identifier, or
    // that identifier + 999 for the whole list) resets it first; every data
    // change shows the list anew.
    if (util::ZqMessageEvent* m = util::AsZqMessage(e); m && m->type() == util::WM_ZQ_DATACHANGED && m_variableList) {
        const long changed = static_cast<long>(m->lParam());
        // With an identifier of 5000, the changes 5000 and 5999 reset the variables. Other changes
        // only refill the list, and the message goes on to the base class in either case.
        if (m_variableListDbid > 0 && (changed == m_variableListDbid || changed == m_variableListDbid + 999))
            screens::ResetReportBlockVariables(m_component);
        screens::FillReportBlockVariables(m_variableList, m_component);
    }
    return CZqDialog::event(e);
}

// The text is fetched when the tooltip is requested, so it can follow the control's present state.
// Returning true keeps the control from handling the request itself; an empty text hides a tooltip
// still on screen.
bool CDlgRequired::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* w = qobject_cast<QWidget*>(watched);
        const std::string text = w ? ToolTipText(w) : std::string();
        if (text.empty()) QToolTip::hideText();
        else QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), QString::fromStdString(text), w);
        return true;
    }
    return CZqDialog::eventFilter(watched, e);
}

// The entry is removed before the main view refreshes, so the component no longer counts as being
// gathered by then. Clearing the flag keeps the destructor from removing it a second time.
// QDialog::done is called directly, past CZqDialog.
void CDlgRequired::Finish(int result) {
    if (m_registered) {
        RemoveRefFromCurrentlyGatheringReqKeyValueList(m_component);
        m_registered = false;
    }
    Hooks().mainViewCommand(kMainViewRefreshCommand);
    QDialog::done(result);
}

void CDlgRequired::OnOK() {
    // A failed check leaves the dialog open and the component registered.
    if (!RequiredInputsCheck(platform::IDOK)) return;
    Finish(QDialog::Accepted);
}

void CDlgRequired::OnCancel() {
    // Cleared before the check, so a skip left over from an earlier, refused attempt does not
    // count; the flag is read again only after the check has passed.
    m_requiredSkip = false;
    if (!RequiredInputsCheck(platform::IDCANCEL)) return;
    if (m_requiredSkip) AddRefToSkipRequiredKeywordProcessingList(m_component, this);
    Finish(QDialog::Rejected);
}

}  // namespace editing
