/*
 * Describes the commands of the main frame, works out whether each can be used at the moment, and
 * lays out the menus. A table built once gives every command its id, text, owner and enable rule.
 * EvaluateCommandUi looks a command up there and applies its rule to a CommandState passed in by
 * the caller, so it keeps no state of its own. The menus take a separate path:
 * MenuResourceForEdition turns an edition into a menu number, and BuildMenu turns that into a tree
 * whose command entries hold bare ids without texts.
 */
#include "shell/frame_commands.h"

#include <algorithm>

namespace shell {

namespace {

using O = CommandOwner;
using R = EnableRule;

// Builds the table in blocks, because runs of consecutive ids are added by loops between the
// written-out lists. Owner decides whether a handler must be registered, and the rule decides the
// state after that. A new command needs both, or EvaluateCommandUi cannot judge it.
std::vector<FrameCommand> MakeTable() {
    std::vector<FrameCommand> t = {
        {ID_SD_WIZARD, "Schematic Design &Wizard", O::Wizards, R::Owner},
        {ID_INPUT_MODE, "Project &Input Mode", O::Frame, R::InResultsMode},
        {ID_PERFORM_SIMULATION, "Perform &Simulation", O::Runs, R::Owner},
        {ID_CHECK_BUILDING, "Check &Building Description", O::Runs, R::Owner},
        {ID_RESULTS_MODE, "Results &Output Mode", O::Frame, R::InInputMode},
        {32781, "Building Component Wizard", O::Wizards, R::Owner},
        {32782, "&Reinit Wizard Screen Data", O::Wizards, R::Always},
    };
    // The last id belongs to the range. These entries have no text, and their rule works out the
    // module from the distance to ID_MODULE_FIRST.
    for (int id = ID_MODULE_FIRST; id <= ID_MODULE_LAST; ++id) t.push_back({id, "", O::Frame, R::Module});
    t.push_back({ID_NAVIGATION_BAR, "&Navigation Bar", O::BarToggle, R::BarInInputMode});
    t.push_back({32810, "Building Enduse Wizard", O::Wizards, R::Owner});
    // Quick menu commands are enabled one by one, as each id needs its own registered handler.
    for (int id = ID_QM_FIRST; id <= ID_QM_LAST; ++id) t.push_back({id, "", O::QuickMenu, R::Owner});
    const FrameCommand rest[] = {
        {ID_PROJECT_TABS_BAR, "&Project Tree", O::BarToggle, R::BarInInputMode},
        {ID_DATA_WINDOW_BAR, "Data &Window", O::BarToggle, R::DataWindowBar},
        {ID_RESULTS_TREES_BAR, "&Reports Tree", O::BarToggle, R::BarInResultsMode},
        {ID_MODE_HELP, "Mode &Help", O::Frame, R::Always},
        {ID_WIZARD_EDIT, "&Wizard Data Edit", O::Frame, R::WizardEdit},
        {ID_DETAILED_EDIT, "&Detailed Data Edit", O::Frame, R::DetailedEdit},
        {ID_REINIT_AIR_DIAGRAMS, "Reinit &Air System Diagrams", O::Frame, R::Always},
        {ID_POLYGON_DIALOG, "Vetra &Polygon Dialog...", O::Frame, R::PolygonDialog},
        {32895, "Evaluate Compliance Rulelist", O::Compliance, R::Owner},
        {32896, "Write Compliance Report", O::Compliance, R::Owner},
        {ID_RESULTS_ACTIONS_BAR, "R&eports Action Window", O::BarToggle, R::ResultsActionsBar},
        {ID_WRITE_INPUT_DETAILS, "Write Input Details", O::Frame, R::WriteInputDetails},
        {ID_WIZARD_HELP, "&Wizard Help", O::Frame, R::EnableWizards},
        {32933, "&Install Compliance Ruleset Defaults", O::Compliance, R::Owner},
        {32935, "Batch Processing...", O::Runs, R::Owner},
        {32937, "&Parametric Runs...", O::Parametric, R::Owner},
        {ID_EXP_DEP_LIST, "Write Expression Dependency List", O::Frame, R::Always},
        {ID_2D_VIEW, "&2-D View...", O::Plan, R::Always},
        {ID_EXP_DEBUG_FILE, "Write Debug Expressions File", O::Frame, R::ExpDebugFile},
        {ID_DUP_PROPERTIES, "Report Duplicate Orlimo Property Names", O::Frame, R::Always},
        {ID_VIEW_SIM_OUTPUT, "View Simulation &Output...", O::Frame, R::Always},
        {ID_WRITE_ORLIMO_DETAILS, "Write Orlimo Details", O::Frame, R::Always},
        {ID_DOOR_WINDOW_PLACEMENT, "C&ustom Door/Window Placement", O::Plan, R::Always},
        {32979, "&Life-Cycle Costing...", O::Parametric, R::Owner},
        {ID_DBID_INFO, "Orlimo ID to Component:Property String", O::Frame, R::Always},
    };
    t.insert(t.end(), std::begin(rest), std::end(rest));
    // The help group needs no handler, since the frame owns it; with R::Always these commands stay
    // enabled in either mode.
    for (int id = ID_HELP_GROUP_FIRST; id <= ID_HELP_GROUP_LAST; ++id) t.push_back({id, "", O::Frame, R::Always});
    const FrameCommand more[] = {
        {ID_KELVO_HELP, "&Kelvo Help", O::Frame, R::Always},
        {33022, "Check for Utility Rate Updates...", O::Parametric, R::Owner},
        {ID_WRITE_KELVO_DETAILS, "Write Kelvo Vetra Details", O::Frame, R::Always},
        {ID_WEATHER_TO_CSV, "Export Weather to CSV", O::Frame, R::Always},
        {33035, "Convert SD Wizard to DD Wizard...", O::Wizards, R::Owner},
        {ID_DD_WIZARD, "&Design Development Wizard", O::Wizards, R::Owner},
        {33037, "Perform Ecowend Analysis", O::Compliance, R::Owner},
        {33038, "Import Paneview/5 Report File...", O::QuickMenu, R::Owner},
        {ID_RANGE_CHECK, "Perform Orlimo Range Check", O::Frame, R::Always},
        {33041, "", O::Compliance, R::Owner},
        {33042, "DEER Processing...", O::Compliance, R::Owner},
        {ID_ELIMINATE_LIKES, "Eliminate All Vetra LIKEs", O::Frame, R::Always},
        {ID_REINIT_DIALOGS, "Reinit Kelvo &Property Dialogs", O::Frame, R::LargeScreen},
        {ID_MEASURE_WIZARD, "&EEM Run Wizard", O::Parametric, R::Owner},
        {ID_COMPLIANCE_ANALYSIS, "Perform &Compliance Analysis", O::Compliance, R::Owner},
        {33053, "&View Error Listing", O::Compliance, R::Owner},
        {33054, "&Geometry Data Listing", O::Runs, R::Owner},
        {ID_SPEED_KELVOVETRA, "Test Speed - KelvoVetra", O::Frame, R::Always},
        {ID_SPEED_CINDREL, "Test Speed - Cindrel", O::Frame, R::Always},
        {33068, "Install Side Daylighting", O::Compliance, R::Owner},
        {33069, "Install Top Daylighting", O::Compliance, R::Owner},
        {ID_HOMEPAGE, "Visit &Termova Homepage", O::Frame, R::Always},
        {ID_SPONSOR_PAGE, "Visit &Pallorum", O::Frame, R::Always},
        {ID_REEVALUATE, "Reevaluate All Components...", O::Frame, R::Always},
        {ID_ORLIMO_CSV, "Write Orlimo CSV Summary", O::Frame, R::Always},
        {33093, "Write PDF Report...", O::Compliance, R::Always},
        {33095, "&Quality Control Reporting...", O::Compliance, R::Owner},
        {ID_HELP_TREE, "Build Help Tree from HHC", O::Frame, R::Always},
        {33098, "Perform Skylight Parametric Analysis", O::Parametric, R::Owner},
    };
    t.insert(t.end(), std::begin(more), std::end(more));
    // The topic commands have the rule Always but belong to the quick menu, so they too stay
    // disabled until a handler is registered for the id.
    for (int id = ID_KEYWORD_TOPIC_FIRST; id <= ID_TOPIC_LAST; ++id) t.push_back({id, "", O::QuickMenu, R::Always});
    const FrameCommand last[] = {
        {ID_RESULTS_ACTION_BUTTON, "", O::Frame, R::Always},
        {ID_FILE_SAVE_AS, "Save &As...", O::Frame, R::Always},
        {ID_FILE_PRINT, "&Print...", O::Frame, R::Always},
        {ID_FILE_PRINT_DIRECT, "&Print...", O::Frame, R::Always},
        {ID_FILE_PRINT_PREVIEW, "Print Pre&view", O::Frame, R::Always},
        {ID_HELP_FINDER, "&Content and Index", O::Frame, R::Always},
        {ID_CONTEXT_HELP, "", O::Frame, R::Always},
        {ID_HELP, "", O::Frame, R::Always},
        {ID_DEFAULT_HELP, "", O::Frame, R::Always},
        {ID_VIEW_TOOLBAR, "&Toolbar", O::BarToggle, R::PlainBar},
        {ID_VIEW_STATUS_BAR, "&Status Bar", O::BarToggle, R::PlainBar},
    };
    t.insert(t.end(), std::begin(last), std::end(last));
    return t;
}

// A bar is known by the id of the command that toggles it, which is why callers pass the command
// id as bar.
bool Visible(const CommandState& s, int bar) { return s.visibleBars.count(bar) != 0; }

}  // namespace

// Built at the first call and never changed afterwards, so the pointers handed out by
// FindFrameCommand stay valid while the program runs.
const std::vector<FrameCommand>& FrameCommandTable() {
    static const std::vector<FrameCommand> table = MakeTable();
    return table;
}

// Searches from the front, so if an id were entered twice the earlier entry would win. An unknown
// id gives null.
const FrameCommand* FindFrameCommand(int id) {
    for (const FrameCommand& c : FrameCommandTable())
        if (c.id == id) return &c;
    return nullptr;
}

// The first value of a result says whether the command is enabled, the second whether its mode,
// bar or option is currently on. An unknown id gives the default result, the same as a command
// without a handler.
CommandUi EvaluateCommandUi(int id, const CommandState& s) {
    const FrameCommand* c = FindFrameCommand(id);
    if (!c) return {};
    // Without a handler a command stays disabled: those of subsystems that
    // are not part of the program yet, until they register one.
    const bool foreign = c->owner != O::Frame && c->owner != O::BarToggle && c->owner != O::Document;
    // This test comes before the rules, so even a command with R::Always, such as 33093 of the
    // compliance owner, needs its handler.
    if (foreign && s.registeredHandlers.count(id) == 0) return {};
    // Mode 0 is input and 1 is results. With any other value both flags are false, and commands
    // tied to a mode are disabled.
    const bool input = s.programMode == 0;
    const bool results = s.programMode == 1;
    switch (c->rule) {
    case R::Always:
    case R::Owner: return {true, false};
    // The command that leads to a mode is available from the other one and marked while its own is
    // active. In input mode, "Project Input Mode" gives false and true, and "Results Output Mode"
    // gives true and false.
    case R::InResultsMode: return {results, input};
    case R::InInputMode: return {input, results};
    // The module already shown cannot be chosen again: with inputModule at 2, the command
    // ID_MODULE_FIRST + 2 is disabled and the others are enabled.
    case R::Module: return {id - ID_MODULE_FIRST != s.inputModule, false};
    case R::BarInInputMode: return {input, Visible(s, id)};
    // Without the data window feature the command is neither enabled nor marked, even if the bar
    // is in the visible set.
    case R::DataWindowBar: return {s.dataWindowBar && input, s.dataWindowBar && Visible(s, id)};
    case R::BarInResultsMode: return {results, Visible(s, id)};
    // The mark follows the bar alone, so it can remain while the command is disabled.
    case R::ResultsActionsBar: return {results && s.showActionButtonWindow, Visible(s, id)};
    case R::PlainBar: return {true, Visible(s, id)};
    // Interface mode 0 is the wizard and 1 the detailed one. Both commands need
    // enforceInterfaceMode and enableWizards to be enabled, but the wizard one also needs
    // allowWizard above 0, and its mark depends on these wizard settings too.
    case R::WizardEdit:
        return {s.enforceInterfaceMode && s.enableWizards && s.allowWizard > 0,
                s.enableWizards && s.allowWizard > 0 && s.interfaceMode == 0};
    case R::DetailedEdit: return {s.enforceInterfaceMode && s.enableWizards, s.interfaceMode == 1};
    case R::PolygonDialog: return {s.command40Count > 0, false};
    case R::WriteInputDetails:
        // All four conditions must hold; leaving input mode is enough to disable the command.
        return {s.vetraDataValid && input && s.complianceRulesetLoaded && s.enableComplianceAnalysis, false};
    case R::EnableWizards: return {s.enableWizards, false};
    case R::ExpDebugFile: return {true, s.expDebugFile};
    case R::LargeScreen: return {s.largeScreen, false};
    }
    // Reached for a rule that has no case above; the command then stays disabled.
    return {};
}

// ---- Menus --------------------------------------------------------------------

namespace {

// The three helpers give the three kinds of entry: a command has an id and no title, a separator
// is a default entry, and a popup has id 0 with a title and children.
MenuEntry Cmd(int id) { return MenuEntry{id, {}, {}}; }
MenuEntry Sep() { return MenuEntry{}; }
MenuEntry Popup(const std::string& title, std::vector<MenuEntry> children) {
    return MenuEntry{0, title, std::move(children)};
}

}  // namespace

// Any edition not listed, 1 and unknown numbers included, gets menu 129, which BuildMenu extends
// with the developer entries.
int MenuResourceForEdition(int edition) {
    switch (edition) {
    case 5: return 133;
    case 6: return 134;
    case 2: case 3: case 4: case 7: case 8: case 9: case 10: return 128;
    default: return 129;
    }
}

// Menu 129 adds the developer entries, 133 and 134 get Spanish titles and no DEER popup, and any
// other number, 128 among them, gives the plain English menu. Entries appear in the order in which
// they are appended, so moving a statement moves its items on screen.
std::vector<MenuEntry> BuildMenu(int menuId) {
    const bool developer = menuId == 129;
    const bool spanish = menuId == 133 || menuId == 134;
    std::vector<MenuEntry> file = {Cmd(57600), Cmd(57601), Cmd(57603), Cmd(57604), Cmd(32938), Cmd(33097), Sep(),
                                   Cmd(57607), Cmd(57609), Cmd(57606), Sep(), Cmd(57616), Sep(), Cmd(57665)};
    std::vector<MenuEntry> edit = {Cmd(57643), Sep(), Cmd(57635), Cmd(57634), Cmd(57637)};
    std::vector<MenuEntry> view = {Cmd(32772), Cmd(32775), Sep(), Cmd(59392), Cmd(32795), Cmd(59393), Sep(),
                                   Cmd(32874), Cmd(32875), Cmd(32904), Cmd(32876), Sep(),
                                   Cmd(32796), Cmd(32797), Cmd(32799), Cmd(32798), Cmd(32936), Cmd(32963), Cmd(33033)};
    std::vector<MenuEntry> mode = {Cmd(32885), Sep(), Cmd(32886), Cmd(32887)};
    std::vector<MenuEntry> tools = {Cmd(32771), Cmd(33036), Cmd(33035), Cmd(33051), Cmd(33072), Cmd(32774),
                                    Cmd(33095), Cmd(33054), Cmd(32937), Sep(),
                                    Cmd(32773), Cmd(33052), Cmd(33037), Cmd(33098), Cmd(33053), Cmd(32935)};
    // Added here and not at the end, so that it stands between 32935 and 32940.
    if (!spanish) tools.push_back(Popup("DEER Analysis", {Cmd(33042), Sep(), Cmd(33068), Cmd(33069)}));
    for (int id : {32940, 32978, 32979, 32974, 33022}) tools.push_back(Cmd(id));
    // The developer part follows the common tools: a separator, single commands, another separator
    // and then a nested popup.
    if (developer) {
        tools.push_back(Sep());
        for (int id : {32781, 32810, 32894, 33038, 32933, 32895, 32930, 32896, 32782, 33050, 32890})
            tools.push_back(Cmd(id));
        tools.push_back(Sep());
        tools.push_back(Popup("Developer Tools",
                              {Cmd(32980), Cmd(32972), Cmd(32977), Cmd(33039), Cmd(33091), Sep(), Cmd(33049),
                               Cmd(32939), Cmd(32960), Cmd(33023), Cmd(33093), Cmd(33024), Cmd(33096), Sep(),
                               Cmd(33064), Cmd(33065)}));
    }
    std::vector<MenuEntry> help = {Cmd(57667), Cmd(32932), Cmd(33019), Sep(), Cmd(33070), Cmd(33071), Sep(),
                                   Cmd(57664)};
    // Just the titles of the six top-level menus differ by language; the lists below them are the
    // same ones used for English.
    if (spanish)
        return {Popup("&Archivo", file), Popup("&Editar", edit), Popup("&Ver", view), Popup("&Mode", mode),
                Popup("&Herramientas", tools), Popup("A&yuda", help)};
    return {Popup("&File", file), Popup("&Edit", edit), Popup("&View", view), Popup("&Mode", mode),
            Popup("&Tools", tools), Popup("&Help", help)};
}

}  // namespace shell
