// The main frame's handlers of a data screen control's quick menu: keyword
// help, context help, restore default, the range and default viewer, the
// user-default editor in its two forms, and the item's help topics.
#include "editing/value_viewers.h"

#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "orlimo/orlimo.h"
#include "shell/app_context.h"
#include "shell/frame_commands.h"
#include "shell/frame_services.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "platform/zq_text_file.h"
#include "pondwick/wizard_dialog.h"
#include "util/ini_settings.h"
#include "util/zq_messages.h"

#include <QApplication>
#include <QPointer>
#include <QThread>


namespace editing {

namespace {

// Set once a help topic window was opened from the quick menu: the next
// topic closes it first.
bool g_helpTopicWindowsOpen = false;

// The control that had the focus gets it back when the command is done.
struct FocusReturn {
    QPointer<QWidget> control = QApplication::focusWidget();
    ~FocusReturn() {
        if (control) control->setFocus();
    }
};

// The data dialog that holds a control (its nearest ancestor marked as one),
// else its parent.
QWidget* ControlParent(QWidget* control) {
    QWidget* p = control ? control->parentWidget() : nullptr;
    for (QWidget* w = p; w; w = w->parentWidget())
        if (w->property("zqDataDialog").toBool()) return w;
    return p;
}

// The component of the quick menu's item: the command's first component plus
// the offset, or the command's active component.
int QuickMenuComponent() {
    const shell::QuickMenuState& q = shell::g_quickMenu;
    const int command = Extora_DBIDToCommand(q.dbid);
    const bool valid = Extora_IsValidVetraCommand(command) != 0;
    if (q.reference >= 0 && valid) return VetraExpGetFirstCommandReference(command) + q.reference;
    return valid ? GetActiveVetraReference(command) : 0;
}

int RunDialog(QDialog& dialog) {
    shell::CMainFrame* f = shell::GetMainFrame();
    return f ? f->RunServiceDialog(dialog) : dialog.exec();
}

}  // namespace

// The items' enabling is the quick menu's own (the frame's OnQuickMenu sets
// each item from the record when it builds the menu); registering a handler
// makes the frame's commands available.
void RegisterQuickMenuCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    using shell::g_quickMenu;
    // A wizard screen's data control: the frame's quick menu of its
    // building-database item, with the control's own topic and the screen's
    // context; an enabled control's value may have its default restored.
    QPointer<shell::CMainFrame> frameRef(f);
    BDWX_SetQuickMenuCall([frameRef](QWidget* control, const BDWXQuickMenuItem& item) {
        if (!frameRef || !control) return;
        control->setFocus(Qt::MouseFocusReason);
        util::ControlHelpRecord record;
        const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
        record.left = r.left();
        record.top = r.top();
        record.right = r.right() + 1;
        record.itemHelpId = static_cast<int>(item.itemHelpId);
        record.topicHelpId = static_cast<int>(item.screenHelpId);
        record.dbid = static_cast<int>(item.id);
        record.reference = static_cast<std::int16_t>(item.object);
        record.itemName = item.property;
        record.editable = control->isEnabled() && ZIV_GetCompIsEditable(item.id) != 0;
        util::SendZqMessage(frameRef.data(), util::WM_ZQ_QUICKMENU, 0, reinterpret_cast<util::ZqLParam>(&record));
    });
    // 32816: the keyword's help topic.
    frame.RegisterCommandHandler(shell::ID_QM_KEYWORD_HELP, [f] {
        FocusReturn back;
        f->ShowHelp(static_cast<unsigned long>(g_quickMenu.keywordHelpId), 1, true);
    });
    // 32817: the context help (during a wizard mapped, or the overview document).
    frame.RegisterCommandHandler(shell::ID_QM_COMMAND_HELP, [f] {
        FocusReturn back;
        unsigned long id = static_cast<unsigned long>(g_quickMenu.commandHelpId);
        if (f->m_bWizardScreenRunning) {
            if (shell::g_nEdition == 9 && id > 100000) {
                const std::string pdf = util::MakeAbsoluteToProgramFolder(
                    util::ReadINIString("files", "OverviewPDFFile", "Rest_Lds_Overview.pdf", true, -1));
                if (util::FileExists(pdf)) {
                    // Opened in its own folder with the shell's "open" verb.
                    f->m_services.openDocument(pdf);
                    return;
                }
            }
            shell::MapHelpContextID(id);
        }
        f->ShowHelp(id, 1, false);
    });
    // 32818: restore default, by the control's dialog.
    frame.RegisterCommandHandler(shell::ID_QM_RESTORE_DEFAULT, [] {
        FocusReturn back;
        QWidget* control = back.control;
        if (!control || g_quickMenu.dbid <= 0) return;
        // A wizard screen restores its own item (its object's value).
        for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
            if (auto* wizard = dynamic_cast<CSolvaneDlg*>(w)) {
                wizard->RestoreDefault(g_quickMenu.dbid, g_quickMenu.reference);
                return;
            }
        if (QWidget* parent = ControlParent(control))
            util::PostZqMessage(parent, util::WM_ZQ_QMRESTOREDEFAULT, g_quickMenu.reference + 1, g_quickMenu.dbid);
    });
    // 32819: the range and default viewer.
    frame.RegisterCommandHandler(shell::ID_QM_RANGE, [f] {
        FocusReturn back;
        CDlgViewRangeDefault viewer(g_quickMenu.dbid, QuickMenuComponent(), g_quickMenu.dataMode, g_quickMenu.itemName,
                                    f, false);
        RunDialog(viewer);
    });
    // 32820 and 32821: the user default and the user expression.
    for (int mode = 0; mode <= 1; ++mode)
        frame.RegisterCommandHandler(mode == 0 ? shell::ID_QM_USER_DEFAULT : shell::ID_QM_EXPRESSION, [f, mode] {
            FocusReturn back;
            QWidget* parent = back.control ? ControlParent(back.control) : nullptr;
            CDlgViewUserDefault editor(g_quickMenu.dbid, QuickMenuComponent(), mode == 1, g_quickMenu.dataMode,
                                       parent ? parent : f, false);
            RunDialog(editor);
        });
    // 31501-31540: the n-th keyword or command topic of the menu.
    for (int id = shell::ID_KEYWORD_TOPIC_FIRST; id <= shell::ID_TOPIC_LAST; ++id)
        frame.RegisterCommandHandler(id, [f, id] {
            const bool keyword = id < shell::ID_COMMAND_TOPIC_FIRST;
            const size_t n = static_cast<size_t>(id - (keyword ? shell::ID_KEYWORD_TOPIC_FIRST : shell::ID_COMMAND_TOPIC_FIRST));
            const std::vector<std::string>& targets = keyword ? f->m_keywordHelpTargets : f->m_commandHelpTargets;
            if (n >= targets.size()) return;
            if (g_helpTopicWindowsOpen) {
                ++f->m_nHelpWindowsClosed;
                QThread::msleep(10);
            }
            shell::DisplayVetraHelpTopic(targets[n]);
            g_helpTopicWindowsOpen = true;
        });
}

}  // namespace editing
