// The main frame's program modes, input modules and the exchange of the main view.
#include "orlimo/orlimo.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "shell/zq2_app.h"
#include "util/ini_settings.h"
#include "util/value_helpers.h"
#include "util/ui_strings.h"

#include <QApplication>

namespace shell {

// Returns 1 and writes value only when the property and the Project type both resolve to positive
// ids, a Project object exists and the fetch succeeds. On any failure it returns 0 and leaves
// value alone.
int CMainFrame::ReadProjectInt(const char* property, int& value) const {
    const int id = OrlimoPropertyID("Project", property);
    const int type = OrlimoTypeID("Project");
    if (id <= 0 || type <= 0 || ZIV_GetNumObjects(type) <= 0) return 0;
    int v = 0;
    // In spite of its name the call is used to fetch: it fills v from the project. The local copy
    // keeps a failed fetch from touching the caller's variable.
    if (!ZIV_SetDataInteger(id, &v)) return 0;
    value = v;
    return 1;
}

// Has the same guards as ReadProjectInt and gives -1 when there is no Project object to write to.
// SetProgramMode and SetInputModule take a result of zero or more as stored, and only then mark
// the document modified.
int CMainFrame::StoreProjectInt(const char* property, int value) {
    const int id = OrlimoPropertyID("Project", property);
    const int type = OrlimoTypeID("Project");
    if (id <= 0 || type <= 0 || ZIV_GetNumObjects(type) <= 0) return -1;
    return ZIV_SetBDData(id, 0, &value, 0, -1, 7);
}

// Mode 1 brings up the results view, mode 0 the input views; a negative mode means the one stored
// in the project. The module and force arguments matter only in mode 0, where they are passed on
// to SetInputModule.
void CMainFrame::SetProgramMode(int mode, int module, bool force) {
    // Noted before mode is overwritten, because only a mode the caller named is written back.
    // Restoring the stored mode must not mark the document as modified.
    const bool explicitMode = mode >= 0;
    if (mode < 0) {
        int stored = 0;
        mode = ReadProjectInt("ActiveMode", stored) ? stored : 0;
        // A stored value other than 1 falls back to input mode, so a stored 3 gives 0.
        if (mode != 1) mode = 0;
    }
    const bool changes = mode != g_nProgramMode;
    // Coming back from the results view, the module number may equal g_nInputModule although the
    // central widget is still the results view. Forcing makes SetInputModule build the input view
    // in that case too.
    force = force || changes;
    g_bViewSwitchInProgress = 1;
    if (mode == 1) {
        EndTabViewEditing(true, nullptr);
        // Visibility is sampled only on a real change. On a repeated call in mode 1 the bars are
        // already hidden, and sampling them again would lose the state to restore later. The first
        // switch counts them as shown without asking.
        if (changes) {
            m_bNavBarShown = g_bFirstModeSwitch || IsBarVisible(kNavigationBarId);
            m_bProjectTabsShown = g_bFirstModeSwitch || IsBarVisible(kProjectTabsBarId);
        }
        SendToActiveView(util::WM_ZQ_REDRAWFORM, 0, 0);
        ShowBar(kNavigationBarId, false);
        ShowBar(kProjectTabsBarId, false);
        if (g_bDataWindowBar) {
            if (changes) m_bDataWindowShown = g_bFirstModeSwitch || IsBarVisible(kDataWindowBarId);
            ShowBar(kDataWindowBarId, false);
        }
        if (m_pRunsTree) {
            const QString path = m_document ? QString::fromStdString(m_document->PathName()) : QString();
            QMetaObject::invokeMethod(m_pRunsTree, "RefreshRunTree", Qt::DirectConnection, Q_ARG(QString, path));
        }
        // The results bars return only if they were noted as shown when results mode was last
        // left.
        if (m_bResultsActionsShown && g_bShowActionButtonWindow) ShowBar(kResultsActionsBarId, true);
        if (m_bResultsTreesShown) ShowBar(kResultsTreesBarId, true);
    } else {
        // g_nProgramMode still holds the mode being left, so the results bars are sampled only on
        // the way out of results mode, and before they are hidden below.
        if (g_nProgramMode != 0) {
            m_bResultsActionsShown =
                g_bShowActionButtonWindow && (g_bFirstModeSwitch || IsBarVisible(kResultsActionsBarId));
            m_bResultsTreesShown = g_bFirstModeSwitch || IsBarVisible(kResultsTreesBarId);
        }
        ShowBar(kResultsActionsBarId, false);
        ShowBar(kResultsTreesBarId, false);
        if (m_bNavBarShown) ShowBar(kNavigationBarId, true);
        if (m_bProjectTabsShown) ShowBar(kProjectTabsBarId, true);
        if (g_bDataWindowBar && m_bDataWindowShown) ShowBar(kDataWindowBarId, true);
        EnableActionButton(1121, true);
    }
    // Cleared only here, since the sampling in both branches above still reads it.
    g_bFirstModeSwitch = 0;
    g_nProgramMode = mode;
    if (explicitMode && StoreProjectInt("ActiveMode", mode) >= 0) SetDocumentModified(true);
    if (mode == 0) {
        SetInputModule(module, force);
    } else {
        ShowResultsView();
        util::SendZqMessage(this, util::WM_ZQ_SWITCHPROJECTRUN, 0, 0);
    }
    g_bViewSwitchInProgress = 0;
    UpdateCommandUi();
}

// A negative module means the one stored in the project, with values outside 0 to 5 replaced by 0,
// so a stored 7 opens module 0. The current module and the project change only after the new view
// has been created; if creation fails, the old view stays.
void CMainFrame::SetInputModule(int module, bool force) {
    const bool explicitModule = module >= 0;
    if (module < 0) {
        int stored = 0;
        module = ReadProjectInt("InputModule", stored) ? stored : 0;
        if (module < 0 || module > 5) module = 0;
    }
    // The requested module is already on screen, so nothing is rebuilt. The flag has to be cleared
    // here as well, because SetProgramMode sets it before calling.
    if (!force && module == g_nInputModule && centralWidget()) {
        g_bViewSwitchInProgress = 0;
        return;
    }
    g_bViewSwitchInProgress = 1;
    QWidget* old = m_pMainView ? m_pMainView.data() : centralWidget();
    if (old) old->setProperty("controlId", ID_MODULE_FIRST + module);
    EndTabViewEditing(true, old);
    // The module state the lower layers ask (util::IsActiveModule) follows
    // the frame's.
    g_nModuleBeingCreated = module;
    // During creation the new module is announced as the one being made while the old one still
    // counts as current. The reset to -1 comes before the null check, so a failed creation also
    // leaves the former state behind.
    util::SetModuleState(module, g_nInputModule);
    QWidget* view = CreateWindowOf(g_bMainViewTabbed ? "CViewMainTab" : "CViewBlank");
    g_nModuleBeingCreated = -1;
    util::SetModuleState(-1, g_nInputModule);
    if (!view) {
        g_bViewSwitchInProgress = 0;
        return;
    }
    g_nInputModule = module;
    util::SetModuleState(-1, module);
    if (explicitModule && StoreProjectInt("InputModule", module) >= 0) SetDocumentModified(true);
    view->setProperty("module", module);
    ReplaceMainView(view);
    g_bViewSwitchInProgress = 0;
    // The direct connection runs RebuildTree at once, so the tree already matches the new module
    // when the commands are updated.
    if (m_pProjectTree)
        QMetaObject::invokeMethod(m_pProjectTree, "RebuildTree", Qt::DirectConnection, Q_ARG(int, module));
    UpdateCommandUi();
}

// Unlike SetInputModule this leaves g_nInputModule alone. If the results view cannot be created,
// the old view remains in place.
void CMainFrame::ShowResultsView() {
    g_bViewSwitchInProgress = 1;
    QWidget* old = m_pMainView ? m_pMainView.data() : centralWidget();
    if (old) old->setProperty("controlId", ID_RESULTS_MODE);
    QWidget* view = CreateWindowOf("CResultsView");
    g_bViewSwitchInProgress = 0;
    if (view) ReplaceMainView(view);
}

// Starts the configured external results program if a window class is named and its executable
// exists; otherwise the built-in results view is shown through mode 1.
void CMainFrame::OnResultsOutputMode() {
    const std::string& windowClass = g_strResultsModule[kRMWindowClass];
    const std::string exe = g_strResultsModule[kRMEXEFile].empty()
                                ? std::string()
                                : util::MakeAbsoluteToProgramFolder(g_strResultsModule[kRMEXEFile]);
    if (windowClass.empty() || exe.empty() || !util::FileExists(exe)) {
        SetProgramMode(1, -1, true);
        return;
    }
    const std::string ini = g_strResultsModule[kRMINIFile].empty()
                                ? std::string()
                                : util::MakeAbsoluteToProgramFolder(g_strResultsModule[kRMINIFile]);
    // The project path and the window class name go into the INI file before the program starts,
    // so that it can find them there. Each is written only if both its section and its entry are
    // configured, and a missing INI file is not created.
    if (!ini.empty() && util::FileExists(ini)) {
        const std::string& s1 = g_strResultsModule[kRMINIActiveProjectSection];
        const std::string& e1 = g_strResultsModule[kRMINIActiveProjectEntry];
        if (!s1.empty() && !e1.empty())
            platform::WritePrivateProfileString(s1, e1, m_document ? m_document->PathName().c_str() : "", ini);
        const std::string& s2 = g_strResultsModule[kRMINIAppRegNameSection];
        const std::string& e2 = g_strResultsModule[kRMINIAppRegNameEntry];
        if (!s2.empty() && !e2.empty()) platform::WritePrivateProfileString(s2, e2, g_strWindowClassName.c_str(), ini);
    }
    // Another program's window cannot be looked up here: the program is started.
    if (!m_services.startProgram(exe, {})) Message(UIText(10, 157), platform::MB_OK);
    EnableActionButton(1121, true);
}

void CMainFrame::OnResultsActionButton() {
    // The button stays disabled while the switch runs, so it cannot be pressed a second time in
    // the middle of it.
    EnableActionButton(1123, false);
    OnInputMode();
    EnableActionButton(1123, true);
}

namespace {

bool ProjectHoldsMeasures() {
    const int type = OrlimoTypeID("Measure");
    return type > 0 && ZIV_GetNumObjects(type) > 0;
}

}  // namespace

// Does nothing unless interface modes are enforced and the project's InterfaceMode is 1, which it
// turns into 0. With ask set it always puts a question, worded by whether the project holds
// measures; SwitchToDetailedEditMode asks only if there are measures.
void CMainFrame::SwitchToWizardEditMode(bool ask) {
    int mode = -1;
    if (!g_bEnforceInterfaceMode || !ReadProjectInt("InterfaceMode", mode) || mode != 1) return;
    if (ask) {
        const std::string text = ProjectHoldsMeasures()
                                     ? UIText(10, 85) + UIText(10, 86) + UIText(10, 87)
                                     : UIText(10, 82) + UIText(10, 83) + UIText(10, 84) + UIText(10, 87);
        // No is the default button, and any answer but Yes leaves the project as it was.
        if (Message(text, platform::MB_YESNO | platform::MB_DEFBUTTON2) != platform::IDYES) return;
    }
    StoreProjectInt("InterfaceMode", 0);
    SetDocumentModified(true);
    // The views are told only after the new mode is stored, so that whatever they read from the
    // project is up to date.
    SelectProjectTabView(nullptr);
    SendToActiveView(util::WM_ZQ_DATACHANGED, 0, 0);
}

void CMainFrame::SwitchToDetailedEditMode(bool ask) {
    int mode = -1;
    if (!g_bEnforceInterfaceMode || !ReadProjectInt("InterfaceMode", mode) || mode != 0) return;
    if (ask && ProjectHoldsMeasures()) {
        const std::string text = UIText(10, 88) + UIText(10, 89) + UIText(10, 90);
        if (Message(text, platform::MB_YESNO | platform::MB_DEFBUTTON2) != platform::IDYES) return;
    }
    StoreProjectInt("InterfaceMode", 1);
    SetDocumentModified(true);
    SelectProjectTabView(nullptr);
    SendToActiveView(util::WM_ZQ_DATACHANGED, 0, 0);
}

void CMainFrame::OnModeHelp() { Message("Display Mode Help", platform::MB_OK); }

}  // namespace shell
