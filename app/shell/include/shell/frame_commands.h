// The main frame's command vocabulary: one table of command identifiers with
// their menu texts, the subsystem that carries each command out and the rule
// that enables (and checks) it, and the menus of the editions built from that
// table. Everything here is plain data and plain functions, so the enable
// rules are tested without a window; the frame applies them to its QActions.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace shell {

// Command identifiers the frame names in code.
enum FrameCommandId : int {
    ID_FILE_NEW = 57600, ID_FILE_OPEN = 57601, ID_FILE_SAVE = 57603, ID_FILE_SAVE_AS = 57604,
    ID_FILE_PAGE_SETUP = 57605, ID_FILE_PRINT_SETUP = 57606, ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608, ID_FILE_PRINT_PREVIEW = 57609, ID_FILE_MRU_FILE1 = 57616,
    ID_APP_EXIT = 57665, ID_APP_ABOUT = 57664, ID_EDIT_UNDO = 57643, ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634, ID_EDIT_PASTE = 57637, ID_HELP_FINDER = 57667, ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670, ID_DEFAULT_HELP = 57671, ID_VIEW_TOOLBAR = 59392, ID_VIEW_STATUS_BAR = 59393,
    ID_SD_WIZARD = 32771, ID_INPUT_MODE = 32772, ID_PERFORM_SIMULATION = 32773,
    ID_CHECK_BUILDING = 32774, ID_RESULTS_MODE = 32775, ID_MODULE_FIRST = 32783, ID_MODULE_LAST = 32788,
    ID_NAVIGATION_BAR = 32795, ID_PROJECT_TABS_BAR = 32874, ID_DATA_WINDOW_BAR = 32875,
    ID_RESULTS_TREES_BAR = 32876, ID_RESULTS_ACTIONS_BAR = 32904, ID_MODE_HELP = 32885,
    ID_WIZARD_EDIT = 32886, ID_DETAILED_EDIT = 32887, ID_REINIT_AIR_DIAGRAMS = 32890,
    ID_POLYGON_DIALOG = 32894, ID_WRITE_INPUT_DETAILS = 32930, ID_WIZARD_HELP = 32932,
    ID_EXP_DEP_LIST = 32939, ID_2D_VIEW = 32940, ID_EXP_DEBUG_FILE = 32960, ID_DUP_PROPERTIES = 32972,
    ID_VIEW_SIM_OUTPUT = 32974, ID_WRITE_ORLIMO_DETAILS = 32977, ID_DOOR_WINDOW_PLACEMENT = 32978,
    ID_DBID_INFO = 32980, ID_HELP_GROUP_FIRST = 32981, ID_HELP_GROUP_LAST = 32990,
    ID_KELVO_HELP = 33019, ID_WRITE_KELVO_DETAILS = 33023, ID_WEATHER_TO_CSV = 33024,
    ID_DD_WIZARD = 33036, ID_RANGE_CHECK = 33039, ID_ELIMINATE_LIKES = 33049,
    ID_REINIT_DIALOGS = 33050, ID_MEASURE_WIZARD = 33051, ID_COMPLIANCE_ANALYSIS = 33052,
    ID_SPEED_KELVOVETRA = 33064, ID_SPEED_CINDREL = 33065, ID_HOMEPAGE = 33070, ID_SPONSOR_PAGE = 33071,
    ID_REEVALUATE = 33072, ID_ORLIMO_CSV = 33091, ID_HELP_TREE = 33096,
    ID_QM_FIRST = 32816, ID_QM_KEYWORD_HELP = 32816, ID_QM_COMMAND_HELP = 32817,
    ID_QM_RESTORE_DEFAULT = 32818, ID_QM_RANGE = 32819, ID_QM_USER_DEFAULT = 32820,
    ID_QM_EXPRESSION = 32821, ID_QM_LAST = 32821,
    ID_KEYWORD_TOPIC_FIRST = 31501, ID_COMMAND_TOPIC_FIRST = 31521, ID_TOPIC_LAST = 31540,
    ID_RESULTS_ACTION_BUTTON = 1123,
};

// Who carries a command out. Commands of a subsystem that is not built yet
// have no handler: they stay disabled until their subsystem registers one.
enum class CommandOwner {
    Frame,          // the frame itself (modes, help, tools, saving, printing)
    BarToggle,      // showing and hiding a bar
    Document,       // the document and application commands (outside the frame's table)
    QuickMenu,      // the quick-menu and help-topic items (input-language help)
    Wizards,        // project and component wizards
    Runs,           // simulation, checks, batch processing
    Results,        // results output
    Plan,           // 2-D plan geometry
    Parametric,     // parametric and measure runs, rate updates
    Compliance,     // compliance analysis and its reports
};

// How a command enables itself.
enum class EnableRule {
    Always,              // no rule of its own
    Owner,               // the owning subsystem's rule (enabled once it has a handler)
    InResultsMode,       // 32772: enabled in results mode, checked in input mode
    InInputMode,         // 32775: enabled in input mode, checked in results mode
    Module,              // 32783-32788: unless it is the current module
    BarInInputMode,      // 32795, 32874
    DataWindowBar,       // 32875
    BarInResultsMode,    // 32876
    ResultsActionsBar,   // 32904
    PlainBar,            // 59392, 59393: always, checked while shown
    WizardEdit,          // 32886
    DetailedEdit,        // 32887
    PolygonDialog,       // 32894: a component of input-language command 40 exists
    WriteInputDetails,   // 32930
    EnableWizards,       // 32932
    ExpDebugFile,        // 32960: always, checked while the debug file is on
    LargeScreen,         // 33050
};

struct FrameCommand {
    int id;
    const char* text;  // menu text (accelerator marks kept); empty for unnamed items
    CommandOwner owner;
    EnableRule rule;
};

// The frame's command table, in ascending order of identifier where the
// identifiers are single; ranges (modules, help-group items, quick-menu items,
// help topics) have one row per identifier.
const std::vector<FrameCommand>& FrameCommandTable();
// The row of an identifier, or null.
const FrameCommand* FindFrameCommand(int id);

// What the rules look at.
struct CommandState {
    int programMode = 0;   // 0 project input, 1 results output
    int inputModule = 0;   // 0-5
    bool largeScreen = false;  // the edition's property dialogs (read on every screen)
    bool dataWindowBar = false;        // g_bDataWindowBar
    bool showActionButtonWindow = false;
    bool enforceInterfaceMode = false;
    bool enableWizards = false;
    bool enableComplianceAnalysis = false;
    int allowWizard = -1;    // the project's AllowWizard; -1 when it cannot be read
    int interfaceMode = -1;  // the project's InterfaceMode; -1 when it cannot be read
    bool vetraDataValid = false;
    bool complianceRulesetLoaded = false;
    int command40Count = 0;  // components of input-language command 40
    bool expDebugFile = false;
    std::set<int> visibleBars;       // bar ids (32795, 32874, 32875, 32876, 32904, 59392, 59393) shown
    std::set<int> registeredHandlers;  // commands of other subsystems that have a handler
};

struct CommandUi {
    bool enabled = false;
    bool checked = false;
    bool operator==(const CommandUi& o) const { return enabled == o.enabled && checked == o.checked; }
};

// The enabled and checked state of a command in a state; an identifier not
// in the table is disabled.
CommandUi EvaluateCommandUi(int id, const CommandState& state);

// ---- Menus --------------------------------------------------------------------

// One menu entry: a command (id > 0), a separator (id 0, no title) or a popup
// (id 0, a title and children).
struct MenuEntry {
    int id = 0;
    std::string title;
    std::vector<MenuEntry> children;
    bool IsSeparator() const { return id == 0 && title.empty(); }
    bool IsPopup() const { return id == 0 && !title.empty(); }
};

// The menu resource an edition runs with: 129 for the developer edition (any
// code outside the table of editions), 133 for edition 5, 134 for edition 6,
// 128 for every other edition.
int MenuResourceForEdition(int edition);
// The popups of a menu resource (128, 129, 133, 134; any other id gives 128).
// Menu 129 is the fullest; 128 lacks the "Developer Tools" popup and the
// developer block of Tools; 133 and 134 are 128 with the Spanish popup titles
// and without the "DEER Analysis" popup.
std::vector<MenuEntry> BuildMenu(int menuId);

}  // namespace shell
