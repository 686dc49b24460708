// The main frame's command table, its enable and check rules (without a
// window) and the menus built from it.
#include "shell/frame_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

// The states the table is walked in.
CommandState InputPlain() { return {}; }
// Changes only the mode and the module, so a difference from the plain input state comes from
// these two.
CommandState ResultsPlain() {
    CommandState s;
    s.programMode = 1;
    s.inputModule = 2;
    return s;
}
// Sets the conditions the rules look at, and leaves the mode, module and interface mode to the
// caller. No handler is registered, so commands that depend on a subsystem's handler stay disabled
// even here.
CommandState Everything(int mode, int module, int interfaceMode) {
    CommandState s;
    s.programMode = mode;
    s.inputModule = module;
    s.largeScreen = s.dataWindowBar = s.showActionButtonWindow = s.enforceInterfaceMode = true;
    s.enableWizards = s.enableComplianceAnalysis = s.vetraDataValid = s.complianceRulesetLoaded = true;
    s.allowWizard = 1;
    s.interfaceMode = interfaceMode;
    // One is enough to enable the polygon dialog, which needs a count above zero.
    s.command40Count = 1;
    s.expDebugFile = true;
    // A bar listed here gets its command checked, whether or not the command is enabled: 32874 is
    // "ec" in input mode and ".c" in results mode.
    s.visibleBars = {32795, 32874, 32875, 32876, 32904, 59392, 59393};
    return s;
}
// Starts from the plain input state and adds a handler for each command in the table. A difference
// between columns A and F is therefore due to the handler alone.
CommandState WithAllHandlers() {
    CommandState s;
    for (const FrameCommand& c : FrameCommandTable()) s.registeredHandlers.insert(c.id);
    return s;
}

// Expected states, one two-letter code per state in the order A (input,
// module 0, nothing set), B (results, module 2), C (input, module 0,
// everything set, wizard edit), D (results, module 5, everything set,
// detailed edit), F (as A with every subsystem's handler registered).
// First letter 'e' enabled, second 'c' checked, '.' otherwise.
struct Row {
    // Both ends belong to the range, and each number between them must be a command in the table,
    // because the walk stops at the first one it cannot find.
    int first, last;
    const char* expected;  // "A B C D F"
};

// Commands that another subsystem carries out: they are enabled once a handler is registered, and
// the mode and the other settings in these states do not matter.
const char* const kForeign = ".. .. .. .. e.";
// Enabled in each of the five states without a handler, and not checked in any.
const char* const kAlways = "e. e. e. e. e.";

// For example, 32772 reads ".c e. .c e. .c": in input mode it is checked and disabled, in results
// mode it can be chosen. 32775 is its mirror image. For 32886 and 32887 the check mark moves with
// the interface mode, from C to D.
const Row kRows[] = {
    {32771, 32771, kForeign},        {32772, 32772, ".c e. .c e. .c"}, {32773, 32774, kForeign},
    {32775, 32775, "e. .c e. .c e."}, {32781, 32782, kForeign},        {32783, 32783, ".. e. .. e. .."},
    {32784, 32784, "e. e. e. e. e."}, {32785, 32785, "e. .. e. e. e."}, {32786, 32787, "e. e. e. e. e."},
    {32788, 32788, "e. e. e. .. e."}, {32795, 32795, "e. .. ec .c e."}, {32810, 32810, kForeign},
    {32816, 32821, kForeign},        {32874, 32874, "e. .. ec .c e."}, {32875, 32875, ".. .. ec .c .."},
    {32876, 32876, ".. e. .c ec .."}, {32885, 32885, kAlways},         {32886, 32886, ".. .. ec e. .."},
    {32887, 32887, ".. .. e. ec .."}, {32890, 32890, kAlways},         {32894, 32894, ".. .. e. e. .."},
    {32895, 32896, kForeign},        {32904, 32904, ".. .. .c ec .."}, {32930, 32930, ".. .. e. .. .."},
    {32932, 32932, ".. .. e. e. .."}, {32933, 32933, kForeign},        {32935, 32935, kForeign},
    {32937, 32937, kForeign},        {32939, 32939, kAlways},          {32940, 32940, kForeign},
    {32960, 32960, "e. e. ec ec e."}, {32972, 32972, kAlways},          {32974, 32974, kAlways},
    {32977, 32977, kAlways},          {32978, 32979, kForeign},        {32980, 32990, kAlways},
    {33019, 33019, kAlways},          {33022, 33022, kForeign},        {33023, 33024, kAlways},
    {33035, 33038, kForeign},        {33039, 33039, kAlways},          {33041, 33042, kForeign},
    {33049, 33049, kAlways},          {33050, 33050, ".. .. e. e. .."}, {33051, 33054, kForeign},
    {33064, 33065, kAlways},          {33068, 33069, kForeign},        {33070, 33072, kAlways},
    {33091, 33091, kAlways},          {33093, 33093, kForeign},        {33095, 33095, kForeign},
    {33096, 33096, kAlways},          {33098, 33098, kForeign},        {31501, 31540, kForeign},
    {1123, 1123, kAlways},            {57604, 57604, kAlways},          {57607, 57609, kAlways},
    {57667, 57667, kAlways},          {57669, 57671, kAlways},
};

// Gives two characters for a state, such as "ec" or "..", in the form used by the rows.
std::string Code(const CommandUi& ui) { return std::string(ui.enabled ? "e" : ".") + (ui.checked ? "c" : "."); }

TEST(FrameCommands, EveryIdAgainstTheStateTable) {
    CommandState d = Everything(1, 5, 1);
    // The order must be that of the columns A, B, C, D and F, since the codes are compared as one
    // string.
    const CommandState states[] = {InputPlain(), ResultsPlain(), Everything(0, 0, 0), d, WithAllHandlers()};
    int walked = 0;
    for (const Row& row : kRows)
        for (int id = row.first; id <= row.last; ++id) {
            // An unknown ID evaluates to disabled and unchecked, which would look like a wrong
            // rule. Stopping here names the missing command instead.
            ASSERT_NE(FindFrameCommand(id), nullptr) << id;
            std::string got;
            // The space goes in front of each code but the first, so the result can be compared
            // with the row directly.
            for (const CommandState& s : states) got += (got.empty() ? "" : " ") + Code(EvaluateCommandUi(id, s));
            EXPECT_EQ(got, row.expected) << "command " << id;
            ++walked;
        }
    // Every row of the table is one the walk expects.
    for (const FrameCommand& c : FrameCommandTable()) {
        // The walk above finds rows without a command; this search finds commands without a row,
        // so a new command cannot be added to the table unnoticed.
        bool listed = false;
        for (const Row& row : kRows) listed = listed || (c.id >= row.first && c.id <= row.last);
        // 59392 and 59393 are let through without a row, so their states are not compared in this
        // test.
        EXPECT_TRUE(listed || c.id == 59392 || c.id == 59393) << c.id;
    }
    // Fails if the rows gave the loops nothing to do, in which case the comparisons would pass
    // without having run.
    EXPECT_GT(walked, 0);
}

TEST(FrameCommands, EditModesNeedEnforcedInterfaceMode) {
    // Both edit commands are enabled in this state, so each change below can be seen to switch
    // them off.
    CommandState s = Everything(0, 0, 0);
    s.enforceInterfaceMode = false;
    EXPECT_FALSE(EvaluateCommandUi(ID_WIZARD_EDIT, s).enabled);
    EXPECT_FALSE(EvaluateCommandUi(ID_DETAILED_EDIT, s).enabled);
    s.enforceInterfaceMode = true;
    s.allowWizard = 0;  // wizard editing not allowed for the project
    EXPECT_FALSE(EvaluateCommandUi(ID_WIZARD_EDIT, s).enabled);
    // The interface mode is still 0, which would check wizard editing; without permission for the
    // project the mark goes too.
    EXPECT_FALSE(EvaluateCommandUi(ID_WIZARD_EDIT, s).checked);
    EXPECT_TRUE(EvaluateCommandUi(ID_DETAILED_EDIT, s).enabled);
    // Detailed editing also depends on the wizards being enabled, although the interface mode is
    // enforced again by now.
    s.enableWizards = false;
    EXPECT_FALSE(EvaluateCommandUi(ID_DETAILED_EDIT, s).enabled);
}

TEST(FrameCommands, PolygonDialogFollowsTheCountOfCommand40) {
    const struct {
        int count;
        // The count is tested for being positive, not for being nonzero: -1 must leave the dialog
        // disabled.
        bool enabled;
    } cases[] = {{0, false}, {1, true}, {7, true}, {-1, false}};
    for (const auto& c : cases) {
        CommandState s;
        s.command40Count = c.count;
        EXPECT_EQ(EvaluateCommandUi(ID_POLYGON_DIALOG, s).enabled, c.enabled) << c.count;
    }
}

TEST(FrameCommands, ReinitDialogsOnlyOnALargeScreen) {
    CommandState s;
    EXPECT_FALSE(EvaluateCommandUi(ID_REINIT_DIALOGS, s).enabled);
    s.largeScreen = true;
    EXPECT_TRUE(EvaluateCommandUi(ID_REINIT_DIALOGS, s).enabled);
}

TEST(FrameCommands, UnknownIdsAreDisabledAndTextsAreTheMenuTexts) {
    // Handlers are registered for the IDs in the table only, so even this fullest set has none for
    // 12345.
    EXPECT_EQ(EvaluateCommandUi(12345, WithAllHandlers()), CommandUi{});
    // The ampersands belong to the expected text: they mark the access key of the menu item.
    EXPECT_STREQ(FindFrameCommand(32894)->text, "Vetra &Polygon Dialog...");
    EXPECT_STREQ(FindFrameCommand(33050)->text, "Reinit Kelvo &Property Dialogs");
    EXPECT_STREQ(FindFrameCommand(57667)->text, "&Content and Index");
    EXPECT_EQ(FindFrameCommand(33023)->owner, CommandOwner::Frame);
    EXPECT_EQ(FindFrameCommand(33052)->owner, CommandOwner::Compliance);
}

// Flattens a popup: ids, "|" for separators, "[title" ... "]" for popups.
std::vector<std::string> Flatten(const std::vector<MenuEntry>& entries) {
    // Calls itself for the children of a popup, so nested popups give nested brackets and the
    // order of the menu is kept.
    std::vector<std::string> out;
    for (const MenuEntry& e : entries) {
        if (e.IsSeparator()) {
            out.push_back("|");
        } else if (e.IsPopup()) {
            out.push_back("[" + e.title);
            for (const std::string& s : Flatten(e.children)) out.push_back(s);
            out.push_back("]");
        } else {
            out.push_back(std::to_string(e.id));
        }
    }
    return out;
}

// Cuts at single spaces. For the last word next is npos, and substr then stops at the end of the
// text; an empty text gives an empty list.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t next = text.find(' ', pos);
        out.push_back(text.substr(pos, next - pos));
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    return out;
}

TEST(FrameMenus, DeveloperMenuHasItsItemsInOrder) {
    const std::vector<MenuEntry> menu = BuildMenu(129);
    // Must stop the test when it fails, because the loop below uses the indexes 0 to 5.
    ASSERT_EQ(menu.size(), 6u);
    const char* const titles[] = {"&File", "&Edit", "&View", "&Mode", "&Tools", "&Help"};
    // Written in the form Flatten produces, with one string per top-level popup. Underscores stand
    // for the spaces inside popup titles, as Split would otherwise cut "[DEER_Analysis" in two.
    const char* const items[] = {
        "57600 57601 57603 57604 32938 33097 | 57607 57609 57606 | 57616 | 57665",
        "57643 | 57635 57634 57637",
        "32772 32775 | 59392 32795 59393 | 32874 32875 32904 32876 | 32796 32797 32799 32798 32936 32963 33033",
        "32885 | 32886 32887",
        "32771 33036 33035 33051 33072 32774 33095 33054 32937 | 32773 33052 33037 33098 33053 32935 "
        "[DEER_Analysis 33042 | 33068 33069 ] 32940 32978 32979 32974 33022 | 32781 32810 32894 33038 32933 "
        "32895 32930 32896 32782 33050 32890 | [Developer_Tools 32980 32972 32977 33039 33091 | 33049 32939 "
        "32960 33023 33093 33024 33096 | 33064 33065 ]",
        "57667 32932 33019 | 33070 33071 | 57664"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(menu[i].title, titles[i]);
        // Split first and put the spaces back afterwards; the other way round a title would fall
        // apart into several entries.
        std::vector<std::string> want = Split(items[i]);
        for (std::string& w : want)
            for (char& c : w)
                if (c == '_') c = ' ';
        EXPECT_EQ(Flatten(menu[i].children), want) << titles[i];
    }
}

TEST(FrameMenus, EditionsGetTheirMenus) {
    EXPECT_EQ(MenuResourceForEdition(3), 128);
    EXPECT_EQ(MenuResourceForEdition(5), 133);
    // The menu number is not the toolbar number: edition 6 has menu 134 but main toolbar 129 in
    // the edition table.
    EXPECT_EQ(MenuResourceForEdition(6), 134);
    EXPECT_EQ(MenuResourceForEdition(0), 129);
    // Entry 4 is the Tools popup. The menu built here is a temporary, but Flatten returns strings
    // of its own, so the list can be used afterwards.
    const std::vector<std::string> main = Flatten(BuildMenu(128)[4].children);
    EXPECT_EQ(std::count(main.begin(), main.end(), "[Developer Tools"), 0);
    EXPECT_EQ(std::count(main.begin(), main.end(), "[DEER Analysis"), 1);
    EXPECT_EQ(std::count(main.begin(), main.end(), "32894"), 0);
    const std::vector<MenuEntry> spanish = BuildMenu(133);
    // The fourth title is expected as "&Mode" in the Spanish menu too.
    const char* const titles[] = {"&Archivo", "&Editar", "&Ver", "&Mode", "&Herramientas", "A&yuda"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(spanish[i].title, titles[i]);
    const std::vector<std::string> tools = Flatten(spanish[4].children);
    // Searches for the exact title with its opening bracket, so this covers the popup itself and
    // not single commands from it.
    EXPECT_EQ(std::count(tools.begin(), tools.end(), "[DEER Analysis"), 0);
}

}  // namespace
}  // namespace shell
