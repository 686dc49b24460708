// The component services' program-wide state, the replaceable steps they
// take outside this area (the project tree, the properties screens, the
// plan-diagram defaults and the dialogs of deleting, linking and the
// component libraries), and the installation that makes the data screens,
// the spreadsheets and the project tree go through the frame's services.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QIcon>

class QWidget;

namespace editing {

// Set while a user's edit is committed from a data screen.
extern int g_bUserEdit;
// Raised by one for the duration of every required-inputs prompt.
extern int g_nRequiredPromptNesting;
// Set while one component's required inputs are processed (ProcessVetraMods
// then only reports errors).
extern int g_bProcessingRequiredInputs;
// The commands whose symbol types a modification touched.
std::vector<int>& TouchedSymbolCommands();

struct EditingHooks {
    // The project tree of the current module rebuilt (selecting the command
    // when positive), one component's item relabelled, and whether a
    // modification list places or moves components in the tree.
    std::function<void(int commandToSelect)> rebuildTree;
    std::function<void(int command, int reference)> relabelTreeItem;
    std::function<bool(const std::int32_t* mods)> modsAffectTree;
    // Whether a window is a data form view (it gets the data refresh).
    std::function<bool(QWidget* view)> isDataFormView;
    // The properties of the command's active component: the hourly-report
    // dialog for report blocks, else the command's properties screen.
    std::function<void(int command, QWidget* parent)> openProperties;
    // Every floor given a diagram-data component; false when none could be.
    std::function<bool()> defaultFloorDiagData;
    // The geometry views redrawn (the frame's redraw-geometry message).
    std::function<void()> redrawGeometryViews;
    // A command sent to the main view (32777: its refresh).
    std::function<void(int id)> mainViewCommand;
    // The dialogs of deleting and linking components, each run through the
    // frame's runModal: true on OK.
    std::function<bool(int command, int component, QWidget* parent)> deleteComponentDialog;
    std::function<bool(int command, int component, int mode, QWidget* parent)> renameLinkDialog;
    // The data model's creation of one component (CindrelCreateObject);
    // tests inject a refusal.
    std::function<int(int command, int parent, const char* name)> createObject;
    // The hourly report (hourly set) or report block dialog of the active
    // component, run modally: its result (1 OK).
    std::function<int(bool hourly, QWidget* parent)> hourlyReportDialog;
    // The icon of a command's components in the project tree.
    std::function<QIcon(int command)> componentIcon;
};
EditingHooks& Hooks();
void ResetEditingHooks();

// The frame's main-view refresh command (what RefreshAfterVetraMods and the
// required-inputs dialog send).
inline constexpr int kMainViewRefreshCommand = 32777;
// More modifications than this show a warning before the refresh.
inline constexpr int kManyModifications = 4999;

// The data screens' entries (processing after an edit, the refresh, the
// link-break question, creation, the type-change check, required inputs
// and prerequisites) go to the main frame's services; the frame's list of
// confirmed link breaks becomes the one list. Called at start-up.
void InstallComponentServices();

// The modification records of a list (count first; seven words a record,
// words 1-4 the command, keyword, array index and component).
struct Modification {
    int command = 0, keyword = 0, element = 0, reference = 0;
};
std::vector<Modification> ReadModifications(const std::int32_t* mods);

}  // namespace editing
