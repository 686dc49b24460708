// The main frame's help: the three help sets (HTML topic folders with a
// contents page and a context map), help for a context id, the help-group
// popup of the wizard screens and the data items' quick menu.
#include "extora/extora.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "shell/zq2_app.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace shell {

// Turns a help request into a document handed to the m_services.openDocument callback, and builds
// the popup menus that lead to help or to item commands. A context id enters through OnShowHelp,
// where a few ids are folded onto a neighbour (100065 becomes 100063), and then passes through
// ShowHelp and HtmlHelp, which look up the page in a text map. Menus are built by OnHelpGroupMenu,
// OnShowHelp and OnQuickMenu, and all of them end in ShowPopup, which runs the chosen entry before
// it returns. The frame's members and g_quickMenu carry the state between building a menu and
// acting on it, so they must be filled before ShowPopup is called.
void MapHelpContextID(unsigned long& id) {
    if (id == 100065 || id == 100067)
        id = 100063;
    else if (id == 100100)
        id = 100090;
    else if (id == 100160)
        id = 100150;
}

// Kind 2 is the main help file, kind 1 the wizard's, and any other value falls back to the kelvo
// file. The result may be empty or name a file that does not exist, so callers test both.
std::string HelpFileOfKind(int kind) {
    std::string file = kind == 2   ? g_strHelpFile
                       : kind == 1 ? util::GetUtilitySettings().wizardHelpFile
                                   : util::GetUtilitySettings().kelvoHelpFile;
    // Compiled help is not on this platform: the HTML contents page of the same name.
    if (file.size() > 4) {
        // The extension is compared in lower case, so "Guide.CHM" also becomes "Guide.html". The
        // size test above requires at least one character before the extension.
        std::string ext = file.substr(file.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".chm") file = file.substr(0, file.size() - 4) + ".html";
    }
    return file;
}

// Returns the page's path in the help file's own folder, or an empty string when the map is
// missing or lacks the id. For "help/guide.html" the map is "help/guide.map", and its line "100063
// intro.html" yields "help/intro.html".
std::string HelpTopicOfContext(const std::string& helpFile, unsigned long id) {
    // The context map beside the contents page: "<id> <page>" per line.
    const size_t dot = helpFile.find_last_of('.');
    const size_t slash = helpFile.find_last_of("/\\");
    // A dot counts as the start of an extension only after the last slash. In "docs.v2/guide" the
    // dot belongs to the folder, so the whole name is kept as the base.
    const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? helpFile.substr(0, dot)
                                 : helpFile;
    std::ifstream map(base + ".map");
    if (!map) return {};
    const std::string folder = slash == std::string::npos ? std::string() : helpFile.substr(0, slash + 1);
    std::string line;
    int lines = 0;
    // Reading stops after 100000 lines, which bounds the work on an oversized map.
    while (std::getline(map, line) && ++lines <= 100000) {
        if (line.empty() || line[0] == ';') continue;
        std::istringstream in(line);
        unsigned long key = 0;
        std::string page;
        // Lines that do not start with a number followed by a page are skipped. The page ends at
        // the first white space, and the first line with a matching id wins over later duplicates.
        if (in >> key >> page && key == id) return folder + page;
    }
    return {};
}

// Id 0 stands for the contents page itself and needs no map. False means the help file, the map
// entry or the page was not found, or that openDocument reported failure; callers turn it into a
// message.
bool CMainFrame::HtmlHelp(int kind, unsigned long id) {
    const std::string file = HelpFileOfKind(kind);
    if (file.empty() || !util::FileExists(file)) return false;
    std::string page = file;
    if (id != 0) {
        page = HelpTopicOfContext(file, id);
        if (page.empty() || !util::FileExists(page)) return false;
    }
    return m_services.openDocument(page);
}

namespace {

void CloseOtherHelp(CMainFrame& frame, int kind) {
    // Nothing stays open here that could be closed; the count tells that
    // another kind of help was chosen.
    if (frame.m_nHelpFileKind != kind) ++frame.m_nHelpWindowsClosed;
    frame.m_nHelpFileKind = kind;
}

}  // namespace

// Picks the help set from the frame's state: the wizard set while a wizard screen runs without the
// skylight setup, otherwise the main set. The last two parameters are not used.
void CMainFrame::ShowHelp(unsigned long id, unsigned, bool) {
    if (g_bDisplayHelpIDs) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s Help BDID: %lu",
                      m_bWizardScreenRunning ? "Wizard" : g_strEditionTitle.c_str(), id);
        platform::MessageBox(buf, "", platform::MB_OK);
    }
    // Override cursors stack up in Qt, so this call must be paired with the restore at the end. An
    // early return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_bWizardScreenRunning && !m_bSkylightSetupRunning) {
        CloseOtherHelp(*this, 1);
        const std::string file = HelpFileOfKind(1);
        if (!file.empty() && util::FileExists(file)) {
            if (!HtmlHelp(1, id)) Message(UIText(10, 266), platform::MB_OK);
        } else {
            Message(file + UIText(10, 266), platform::MB_OK);
        }
    } else {
        const std::string file = HelpFileOfKind(2);
        if (!file.empty() && util::FileExists(file)) {
            CloseOtherHelp(*this, 2);
            if (!HtmlHelp(2, id)) Message(UIText(10, 266), platform::MB_OK);
        } else {
            Message(UIText(10, 267) + file, platform::MB_OK);
        }
    }
    QApplication::restoreOverrideCursor();
}

// The file is checked first, so a missing help set is ignored silently and the remembered kind
// stays as it was.
void CMainFrame::OnHelpContents(int kind) {
    const std::string file = HelpFileOfKind(kind);
    if (file.empty() || !util::FileExists(file)) return;
    CloseOtherHelp(*this, kind);
    if (!HtmlHelp(kind, 0)) Message(UIText(10, 266), platform::MB_OK);
}

void CMainFrame::OnWizardHelp() {
    // ShowHelp reads this flag to choose the wizard help set, so it has to be set until that call
    // has returned.
    m_bWizardScreenRunning = true;
    ShowHelp(0, 11, false);
    m_bWizardScreenRunning = false;
}

void CMainFrame::OnBuildHelpTree() {
    if (m_services.writeHelpIndexDump) m_services.writeHelpIndexDump();
}

namespace {

// Takes a plain copy of the menu, submenus included, that outlives the QMenu. A separator becomes
// a default PopupItem, which keeps the positions in step with the menu's actions.
std::vector<PopupItem> Describe(const QMenu* menu) {
    std::vector<PopupItem> items;
    for (QAction* a : menu->actions()) {
        PopupItem item;
        if (a->menu()) {
            item.text = a->menu()->title().toStdString();
            item.children = Describe(a->menu());
        } else if (!a->isSeparator()) {
            item.id = a->data().toInt();
            item.text = a->text().toStdString();
            item.enabled = a->isEnabled();
        }
        items.push_back(std::move(item));
    }
    return items;
}

QAction* AppendItem(QMenu* menu, int id, const std::string& text) {
    QAction* a = menu->addAction(QString::fromStdString(text));
    // The command id travels in the action's data, where ShowPopup and Describe read it back.
    a->setData(id);
    return a;
}

}  // namespace

void CMainFrame::ShowPopup(QMenu* menu, int left, int top, int right) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A control whose right edge lies beyond the middle gets its menu on the left side. On a 1920
    // wide screen the middle is 960, so a right edge of 1200 makes the menu end at the control's
    // left edge, while one of 500 makes it start there.
    const int halfWidth = screen ? screen->geometry().width() / 2 : 0;
    m_lastPopupRightAligned = right > halfWidth;
    m_lastPopupPos = m_lastPopupRightAligned ? QPoint(left - menu->sizeHint().width(), top) : QPoint(right, top);
    // The position and contents are recorded before the m_bShowPopups test, so they are available
    // even when no menu is displayed.
    m_lastPopup = Describe(menu);
    if (!m_bShowPopups) return;
    // exec blocks until the menu closes and gives null when it is dismissed. Callers can therefore
    // keep the menu on their stack.
    if (QAction* chosen = menu->exec(m_lastPopupPos)) {
        const int id = chosen->data().toInt();
        // Help group ids are turned into the 1-based position that ShowHelpGroupItem expects; the
        // first id gives 1. An action without an id reads as 0 and runs nothing.
        if (id >= ID_HELP_GROUP_FIRST && id <= ID_HELP_GROUP_LAST)
            ShowHelpGroupItem(id - ID_HELP_GROUP_FIRST + 1);
        else if (id > 0)
            RunCommand(id);
    }
}

util::ZqResult CMainFrame::OnShowHelp(util::ZqWParam w, util::ZqLParam l, const util::ControlHelpRecord* record) {
    // 1. The restaurant-loads edition's overview document for its wizard screens.
    if (g_nEdition == 9 && m_bWizardScreenRunning && w > 100000) {
        const std::string pdf = util::ReadINIString("files", "OverviewPDFFile", "Rest_Lds_Overview.pdf", true, -1);
        // If the document is missing, the request goes on to the context id handling below.
        if (util::FileExists(pdf)) {
            m_services.openDocument(pdf);
            return 1;
        }
    }
    // 2. A help context id.
    if (m_bWizardScreenRunning || m_bSkylightSetupRunning || w == 2) {
        unsigned long id = static_cast<unsigned long>(w);
        MapHelpContextID(id);
        ShowHelp(id, 1, l > 0);
        return 1;
    }
    // 3. A data-screen control's record: its help topics as a popup.
    if (record && record->dbid >= 0) {
        QMenu menu(this);
        // AddHelpMenus takes the item from this member and only tests its record for null, so the
        // member must be set before the call.
        m_nQuickMenuDBID = record->dbid;
        m_nQuickMenuRight = record->right;
        m_nQuickMenuLeft = record->left;
        m_nQuickMenuTop = record->top;
        QuickMenuRecord q;
        q.help = *record;
        q.dataMode = record->inputLanguageItem ? 1 : 0;
        if (AddHelpMenus(&menu, &q, true)) ShowPopup(&menu, record->left, record->top, record->right);
    }
    return 1;
}

util::ZqResult CMainFrame::OnHelpGroupMenu(int group, QWidget* button) {
    if (!button) return 1;
    // The ids stay in the member after the menu is built, because ShowHelpGroupItem looks up the
    // chosen entry there.
    m_helpGroupIds.clear();
    m_helpGroupTitles.clear();
    const int count = m_services.helpGroupItems(group, m_helpGroupIds, m_helpGroupTitles);
    if (count == 1 && !m_helpGroupIds.empty()) {
        OnShowHelp(static_cast<util::ZqWParam>(m_helpGroupIds[0]), 0, nullptr);
    } else if (count > 1) {
        QMenu menu(this);
        // The menu is limited to ten entries and to the ids actually delivered: a count of 12 with
        // 12 ids gives 10. A missing title leaves the entry's text empty.
        const int n = std::min({count, 10, static_cast<int>(m_helpGroupIds.size())});
        for (int i = 0; i < n; ++i) {
            std::string title = i < static_cast<int>(m_helpGroupTitles.size()) ? m_helpGroupTitles[i] : std::string();
            if (g_bDisplayHelpIDs) {
                char buf[300];
                std::snprintf(buf, sizeof buf, "%s   (%ld)", title.c_str(), m_helpGroupIds[i]);
                title = buf;
            }
            AppendItem(&menu, ID_HELP_GROUP_FIRST + i, title);
        }
        // ShowPopup needs screen coordinates. QRect::right() is left + width - 1, so a button at
        // 100 that is 80 wide gives 179.
        const QRect r(button->mapToGlobal(QPoint(0, 0)), button->size());
        ShowPopup(&menu, r.left(), r.top(), r.right());
    }
    return 1;
}

void CMainFrame::ShowHelpGroupItem(int n) {
    if (n < 1 || n > static_cast<int>(m_helpGroupIds.size())) return;
    OnShowHelp(static_cast<util::ZqWParam>(m_helpGroupIds[n - 1]), 0, nullptr);
}

// Adds up to two submenus, one for the keyword's topics and one for the command's, and tells
// whether anything was added. The target lists are emptied first, even when nothing follows, so no
// targets of an earlier item remain.
bool CMainFrame::AddHelpMenus(QMenu* popup, const QuickMenuRecord* record, bool noSeparator) {
    m_keywordHelpTargets.clear();
    m_commandHelpTargets.clear();
    if (!m_document || !record || m_nQuickMenuDBID < 0) return false;
    const int command = m_services.dbidToCommand(m_nQuickMenuDBID);
    const int keyword = m_services.dbidToKeyword(m_nQuickMenuDBID);
    bool added = false;
    constexpr int kMaxTopics = 20;  // 31501-31520 and 31521-31540
    // Keywords 9999 and 10000 get no keyword submenu, but the command's topics below are still
    // offered.
    if (command >= 1 && keyword >= 1 && keyword != 9999 && keyword != 10000) {
        const auto topics = m_services.keywordHelpTopics(command, keyword);
        if (!topics.empty()) {
            QMenu* sub = popup->addMenu(QString::fromStdString(UIText(10, 58)));
            for (int i = 0; i < static_cast<int>(topics.size()) && i < kMaxTopics; ++i) {
                AppendItem(sub, ID_KEYWORD_TOPIC_FIRST + i, topics[i].title);
                // Target i belongs to menu id ID_KEYWORD_TOPIC_FIRST + i, so both must be added in
                // the same step. The command topics below follow the same rule.
                m_keywordHelpTargets.push_back(topics[i].target);
            }
            added = true;
        }
    }
    if (command >= 1) {
        const auto topics = m_services.commandHelpTopics(command);
        if (!topics.empty()) {
            QMenu* sub = popup->addMenu(QString::fromStdString(UIText(10, 59)));
            for (int i = 0; i < static_cast<int>(topics.size()) && i < kMaxTopics; ++i) {
                AppendItem(sub, ID_COMMAND_TOPIC_FIRST + i, topics[i].title);
                m_commandHelpTargets.push_back(topics[i].target);
            }
            added = true;
        }
    }
    if (added && !noSeparator) popup->addSeparator();
    return added;
}

util::ZqResult CMainFrame::OnQuickMenu(const QuickMenuRecord* record) {
    QuickMenuState& q = g_quickMenu;
    // The shared state is reset before the record is checked, so a refused request leaves defaults
    // and not the previous item's values.
    q = QuickMenuState{};
    if (!record || record->help.dbid < 0) return 1;
    QMenu menu(this);
    const util::ControlHelpRecord& h = record->help;
    q.keywordHelpId = h.itemHelpId;
    q.commandHelpId = h.topicHelpId;
    q.dbid = h.dbid;
    q.arrayIndex = record->arrayIndex;
    q.dataMode = record->dataMode;
    q.itemName = h.itemName;
    q.reference = h.reference;
    q.recordFlag = record->lastFlag;
    // 3. Outside wizard screens the item's help topics come first.
    if (!m_bWizardScreenRunning) {
        m_nQuickMenuDBID = h.dbid;
        AddHelpMenus(&menu, record, false);
    }
    // 4.-5.
    q.parameterFlag = q.dataMode == 1 && m_services.dbidToCommand(q.dbid) == 28 ? 1 : 0;
    if (int mode = 0; ReadProjectInt("InterfaceMode", mode)) q.interfaceMode = mode;
    // 6. The item's data status.
    int reference = q.reference;
    // The call works on a local copy of the reference. It is taken back only in data mode 1 with
    // an array index of zero or more; otherwise the record's value stays.
    const int status = q.dbid > 0 ? m_services.itemDataStatus(q.dbid, q.dataMode, q.arrayIndex, reference) : 0;
    if (q.dataMode == 1 && q.arrayIndex >= 0) q.reference = reference;
    // 7. What the items may offer.
    q.keywordHelpAvailable = q.keywordHelpId != 0 ? 1 : 0;
    q.commandHelpAvailable = q.commandHelpId != 0 ? 1 : 0;
    bool restore = q.dbid > 0 && g_bQuickMenuRestoreDefault && record->restorable;
    // Without detailed editing, restoring is ruled out for data mode 1 and for items of the
    // Project class. The class is the id divided by 1000000, so 5012003 has class 5.
    if (restore && !m_services.isDetailedEditAllowed(0)) {
        const int projectClass = OrlimoTypeID("Project");
        if (q.dataMode == 1 || (projectClass > 0 && q.dbid / 1000000 == projectClass)) restore = false;
    }
    if (restore) {
        // Data mode 1 leaves the decision to canRestoreDefaultValue, provided the record's last
        // flag is 0. Otherwise status 7 is required and the thousands part of the id must not be
        // zero: 5012003 gives 12 and passes, 5000003 gives 0 and does not.
        if (q.dataMode == 1)
            restore = record->lastFlag == 0 && m_services.canRestoreDefaultValue(q.dbid, status, q.reference, 0);
        else
            restore = status == 7 && (q.dbid % 1000000) / 1000 > 0;
    }
    q.restoreDefaultAvailable = restore ? 1 : 0;
    // 8. The items.
    auto withId = [](const std::string& text, long id) {
        if (!g_bDisplayHelpIDs) return text;
        char buf[300];
        std::snprintf(buf, sizeof buf, "%s   (%ld)", text.c_str(), id);
        return std::string(buf);
    };
    // Wizard screens get two single help entries in place of the topic submenus. An entry whose
    // help id is 0 is shown but disabled.
    if (m_bWizardScreenRunning) {
        AppendItem(&menu, ID_QM_KEYWORD_HELP, withId(UIText(10, 58), q.keywordHelpId))
            ->setEnabled(q.keywordHelpAvailable != 0);
        AppendItem(&menu, ID_QM_COMMAND_HELP, withId(UIText(10, 59), q.commandHelpId))
            ->setEnabled(q.commandHelpAvailable != 0);
        menu.addSeparator();
    }
    if (g_bShowQMRangeDefault && q.dataMode == 1) AppendItem(&menu, ID_QM_RANGE, UIText(10, 145));
    // This entry is present in both data modes and is greyed out when restoring is not possible,
    // whereas the entries around it appear only in data mode 1 with their global switch on.
    AppendItem(&menu, ID_QM_RESTORE_DEFAULT, UIText(10, 60))->setEnabled(q.restoreDefaultAvailable != 0);
    if (g_bShowQMUserDefault && q.dataMode == 1)
        AppendItem(&menu, ID_QM_USER_DEFAULT, UIText(10, 146))->setEnabled(!q.parameterFlag);
    if (g_bAllowInputExpressions && q.dataMode == 1)
        AppendItem(&menu, ID_QM_EXPRESSION, UIText(10, 172))
            ->setEnabled(!q.parameterFlag && !(g_bEnforceInterfaceMode && q.interfaceMode != 1));
    ShowPopup(&menu, h.left, h.top, h.right);
    return 1;
}

}  // namespace shell
