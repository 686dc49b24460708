/*
 * Runs one small dialog that renames a component, names one for a library, picks the component it
 * links to, or gives a new value to a keyword that referred to a deleted component. The
 * constructors decide which input control exists, and paintEvent and OnOK branch on the same
 * m_mode, so a new mode has to be handled in all of these places. OnOK checks the input, stores it
 * where the mode calls for that, and leaves the result in m_name or m_chosen before it closes the
 * dialog.
 */
#include "editing/rename_link_dialog.h"

#include "editing/component_rules.h"
#include "editing/component_services.h"
#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/relations.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace editing {

namespace {

constexpr int kRenameLinkDialogID = 32002;
constexpr int kW = 330;

// The last two arguments are a width and a height, not edges: Units(120, 40, 200, 22) ends at 320
// of the dialog's 330 units.
QRect Units(int x, int y, int w, int h) { return QRect(util::X(x), util::Y(y), util::X(w), util::Y(h)); }

// A null name becomes an empty string, so callers can join and compare the result without a test.
std::string NameOf(int command, int reference) {
    const char* n = Extora_GetComponentName(command, reference);
    return n ? n : "";
}

}  // namespace

CDlgRenameLink::CDlgRenameLink(int mode, int command, QWidget* parent, const std::string& initialName)
    : CZqDialog(false, kRenameLinkDialogID, 0, parent), m_mode(mode), m_command(command) {
    setObjectName("CDlgRenameLink");
    m_component = GetActiveVetraReference(command);
    const int titles[5] = {0, 1, 2, 3, 0};
    // A mode outside 0 to 4 takes title 0, which keeps the index inside the array.
    setWindowTitle(QString::fromStdString(UI_Text(18, titles[mode >= 0 && mode <= 4 ? mode : 0])));
    if (mode == kRename || mode == kLibraryName) {
        m_nameEdit = new QLineEdit(this);
        m_nameEdit->setObjectName("31931");
        m_nameEdit->setMaxLength(kMaxComponentName);
        m_nameEdit->setGeometry(Units(120, 40, 200, 22));
        // The caller's name fills the edit only in library mode; a rename starts from the
        // component's present name.
        const bool given = mode == kLibraryName && !initialName.empty();
        m_nameEdit->setText(QString::fromStdString(given ? initialName : NameOf(command, m_component)));
    } else {
        m_linkList = new QComboBox(this);
        m_linkList->setObjectName("31932");
        m_linkList->setGeometry(Units(120, 40, 200, 22));
        CVetraSymTypeArray candidates;
        int count = 0;
        // Besides the candidates this call receives m_currentLinkage, which OnOK compares with the
        // choice so that an unchanged link is not set again.
        Extora_GetNumLinkages(command, m_component, &count, &m_currentLinkage, &candidates, 1);
        std::vector<int> refs;
        for (int i = 0; i < candidates.GetSize(); ++i) refs.push_back(candidates[i].m_value);
        int selected = 0;
        const std::vector<int> choices = LinkChoices(mode, refs, m_currentLinkage, &selected);
        // Each entry carries its component index as item data, and 0 stands for no link. OnOK
        // reads that data, so the row order is free to change.
        for (int c : choices)
            m_linkList->addItem(QString::fromStdString(c == 0 ? UI_Text(15, 0) : NameOf(command, c)), c);
        m_linkList->setCurrentIndex(selected);
    }
    const int buttonsTop = 76;
    if (mode == kRename) {
        auto* ok = new QPushButton(QString::fromStdString(UI_Text(14, 1)), this);
        ok->setObjectName("1");
        ok->setDefault(true);
        ok->setGeometry(Units(kW - 180, buttonsTop, 80, 24));
        auto* cancel = new QPushButton(QString::fromStdString(UI_Text(14, 2)), this);
        cancel->setObjectName("2");
        cancel->setGeometry(Units(kW - 90, buttonsTop, 80, 24));
        connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
        connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    } else {
        // One default button that acts as OK.
        auto* ok = new QPushButton(QString::fromStdString(UI_Text(14, 0)), this);
        ok->setObjectName("1");
        ok->setDefault(true);
        ok->setGeometry(Units(kW - 90, buttonsTop, 80, 24));
        connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    }
    resize(util::X(kW), util::Y(buttonsTop + 34));
}

CDlgRenameLink::CDlgRenameLink(int command, int keyword, int element, int referrer, const std::string& deletedName,
                               QWidget* parent)
    : CZqDialog(false, kRenameLinkDialogID, 0, parent), m_mode(kRepoint), m_command(command), m_component(referrer),
      m_keyword(keyword) {
    // Here m_component is the component that held the reference, not the deleted one. m_linkList
    // and m_nameEdit are not created in this form, so OnOK has to finish repoint mode before it
    // reaches them.
    setObjectName("CDlgRenameLink");
    setWindowTitle(QString::fromStdString(UI_Text(18, 3)));
    const int dbid = Extora_ComKeyArrToDBID(command, keyword, element);
    auto* list = new screens::CZqCtrlComboBox(this);
    list->setObjectName("31932");
    if (!list->Create(Units(120, 40, 200, 200), this, 31932, 0, util::Y(200), UI_Text(18, 10), 1, dbid,
                      VetraExpGetKeywordType(keyword), 0, 0, true, element, referrer,
                      VetraExpGetKeywordSymbolType(keyword), 0, 0, false, 0)) {
        delete list;
        list = nullptr;
    }
    // When Create fails the dialog still opens, with a null m_valueList and just the OK button.
    if (list) {
        list->setGeometry(Units(120, 40, 200, 22));
        // Signals stay blocked to the end of this block, so that removing rows and setting the
        // index do not pass for a choice by the user. The loop runs from the last row up because a
        // removal shifts the rows behind it.
        const QSignalBlocker block(list);
        // The deleted component is no choice; the empty entry leads.
        for (int i = list->count() - 1; i >= 0; --i)
            if (list->itemText(i).toStdString() == deletedName) list->removeItem(i);
        // The list's own undefined entry goes first; the one inserted at row 0 has the same data
        // but this dialog's text.
        const int undefined = list->findData(screens::kEntryUndefined);
        if (undefined >= 0) list->removeItem(undefined);
        list->insertItem(0, QString::fromStdString(UI_Text(18, 15)), screens::kEntryUndefined);
        list->setCurrentIndex(0);
    }
    m_valueList = list;
    auto* ok = new QPushButton(QString::fromStdString(UI_Text(14, 0)), this);
    ok->setObjectName("1");
    ok->setDefault(true);
    ok->setGeometry(Units(kW - 90, 76, 80, 24));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    resize(util::X(kW), util::Y(76 + 34));
}

void CDlgRenameLink::paintEvent(QPaintEvent* e) {
    CZqDialog::paintEvent(e);
    QPainter p(this);
    const auto label = [&p](int y, const std::string& text) {
        p.drawText(Units(10, y, 106, 22), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
    };
    const char* type = shell::GetComponentTypeString(m_command);
    p.drawText(Units(10, 10, kW - 20, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(UI_Text(18, 4) + " " + (type ? type : "") + ": " + NameOf(m_command, m_component)));
    if (m_mode == kRename || m_mode == kLibraryName) {
        label(40, UI_Text(18, 7));
    } else if (m_mode == kRepoint) {
        label(40, UI_Text(18, 10));
        // m_keyword counts from 1 and the name lookup from 0. The zeroed buffer reads as an empty
        // name if nothing is written to it.
        char keyword[17] = {0};
        KLOOMGetKeywordName(m_keyword - 1, keyword, 1);
        p.drawText(Units(10, 62, kW - 20, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(UI_Text(18, 6) + " " + keyword + "   " + UI_Text(18, 12)));
    } else {
        label(40, UI_Text(18, m_mode == kRelink ? 9 : 8));
    }
}

void CDlgRenameLink::OnOK() {
    if (m_mode == kRename || m_mode == kLibraryName) {
        const std::string name = m_nameEdit->text().toStdString();
        // An index into text group 18, where 0 means no error; a failed check and a failed store
        // share the message below.
        int text = 0;
        {
            WaitScope wait;
            const std::string own = NameOf(m_command, m_component);
            text = CheckRenameName(
                m_mode, name, own, [](const std::string& n) { return VetraExpIsCommandName(n.c_str()) != 0; },
                [](const std::string& n) { return VetraExpIsDuplicateUName(n.c_str(), 0) > 0; });
            // Only a rename writes to the model, and only when the name differs. Library mode just
            // hands the checked name back in m_name.
            if (text == 0 && m_mode == kRename && name != own) {
                // The flag must enclose just the store; a return added before it is cleared would
                // leave later edits marked as the user's.
                g_bUserEdit = 1;
                const bool stored =
                    VetraSetData(m_command, 0, name.c_str(), m_component, 0, 1, 0, 5, 0, 0, 0, 0, 1, 1, 1) != 0;
                g_bUserEdit = 0;
                if (!stored) text = 22;
            }
        }
        if (text != 0) {
            platform::MessageBox(UI_Text(18, text), shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
            // The dialog stays open with the rejected name, so the user can correct it.
            m_nameEdit->setFocus();
            return;
        }
        m_name = name;
        QDialog::accept();
        return;
    }
    // Mode 3: the bound list stored the value when it was chosen.
    if (m_mode == kRepoint) {
        QDialog::accept();
        return;
    }
    // A list without a current row counts as 0, the same as choosing no link.
    m_chosen = m_linkList->currentIndex() >= 0 ? m_linkList->currentData().toInt() : 0;
    if (m_mode == kLink && m_chosen != m_currentLinkage) {
        // A link that cannot be set closes the dialog without a change.
        if (Extora_GetSetLinkage(m_command, m_chosen, m_component) == 0) {
            QDialog::reject();
            return;
        }
        shell::CMainFrame* f = shell::GetMainFrame();
        // Required inputs are asked for only when the link was taken away, and after the linkage
        // call has succeeded.
        if (m_chosen == 0 && f)
            f->PromptRequiredInputs(m_command, ComponentTypeOf(m_command, m_component), this, true, m_component, true,
                                    false);
    }
    QDialog::accept();
}

void CDlgRenameLink::OnCancel() { QDialog::reject(); }

}  // namespace editing
