// Help, the help-group popup and the quick menu.
#include "frame_test_support.h"

#include <sstream>

namespace frametest {
namespace {

using shell::CMainFrame;
using shell::PopupItem;

// Checks which help page, message box or popup a frame gives for a context id, a control's record,
// a help group or a quick-menu record. The fixture lays small help sets under dir_, each set being
// a contents page and, for two of the three, a map file that pairs ids with pages. The tests enter
// through ShowHelp, RunCommand, OnQuickMenu or a message and then read back what was recorded in
// opened, boxes and the frame's m_lastPopup members. Lambdas put into m_services take the place of
// database lookups. The shell globals steer much of the behaviour, so tests set them before the
// call they examine.
class FrameHelp : public FrameTest {
public:
    void SetUp() override {
        FrameTest::SetUp();
        // Makes Help and Help/main in one step; the output streams below do not create directories
        // and would write nothing without them.
        fs::create_directories(dir_ / "Help/main");
        // The page content plays no part, as the tests compare paths only. Kelvo gets a contents
        // page but no map.
        for (const char* f : {"Termova.html", "Tm_Wiz.html", "Kelvo.html", "main/site.html", "Wiz1.html"})
            std::ofstream(dir_ / "Help" / f) << "<html></html>";
        // The first line shows that a semicolon starts a remark. Two ids lead to the same page, so
        // the plain id 2 and an id mapped to 100063 can both be checked against main/site.html.
        std::ofstream(dir_ / "Help/Termova.map") << "; main help\n100063 main/site.html\n2 main/site.html\n";
        // Only 5001 has a topic; other ids handed to the wizard help find nothing here.
        std::ofstream(dir_ / "Help/Tm_Wiz.map") << "5001 Wiz1.html\n";
        // The settings name .chm files while the tests expect the .html pages beside them, so the
        // extension is exchanged on the way: Help\Tm_Wiz.chm becomes Help/Tm_Wiz.html under dir_.
        WriteIni("[files]\nWizardHelpFile=Help\\Tm_Wiz.chm\nKelvoHelpFile=Help\\Kelvo.chm\n");
        util::LoadUtilitySettings();
        // The main help file is not taken from the ini text above but set directly, as a full
        // path.
        shell::g_strHelpFile = (dir_ / "Help/Termova.html").string();
    }
    std::string H(const char* f) { return (dir_ / "Help" / f).string(); }
};

TEST_F(FrameHelp, MapHelpContextID) {
    // Pairs of given and expected id. Neighbours do not behave alike: 100065 and 100067 fold into
    // 100063, while 100066 between them stays as it is. Ids without a rule, such as 42 and 0, come
    // back unchanged.
    const std::pair<unsigned long, unsigned long> cases[] = {{100065, 100063}, {100067, 100063}, {100100, 100090},
                                                             {100160, 100150}, {100063, 100063}, {0, 0},
                                                             {100066, 100066}, {42, 42}};
    for (const auto& c : cases) {
        // The mapping overwrites its argument, so it works on a copy and c.first remains for the
        // failure text.
        unsigned long id = c.first;
        shell::MapHelpContextID(id);
        EXPECT_EQ(id, c.second) << c.first;
    }
}

TEST_F(FrameHelp, HelpFilesAndContextMaps) {
    EXPECT_EQ(shell::HelpFileOfKind(1), H("Tm_Wiz.html"));
    EXPECT_EQ(shell::HelpFileOfKind(0), H("Kelvo.html"));
    EXPECT_EQ(shell::HelpFileOfKind(2), H("Termova.html"));
    EXPECT_EQ(shell::HelpTopicOfContext(H("Termova.html"), 100063), H("main/site.html"));
    // An id missing from an existing map and a help file that has no map at all both give an empty
    // string, so callers test for emptiness.
    EXPECT_EQ(shell::HelpTopicOfContext(H("Termova.html"), 7), "");
    EXPECT_EQ(shell::HelpTopicOfContext(H("Nothing.html"), 7), "");
}

TEST_F(FrameHelp, ShowHelpByKind) {
    CMainFrame& f = MakeFrame();
    // Id 0 in a wizard screen: the wizard contents.
    f.m_bWizardScreenRunning = true;
    // The running wizard screen selects the wizard help, and id 0 asks for its contents page
    // instead of a topic from the map.
    f.ShowHelp(0, 0, false);
    EXPECT_EQ(opened, std::vector<std::string>({H("Tm_Wiz.html")}));
    EXPECT_EQ(f.m_nHelpFileKind, 1);
    EXPECT_EQ(f.m_nHelpWindowsClosed, 1);  // from the main help of creation
    // 5001 is looked up in Tm_Wiz.map, which gives Wiz1.html.
    f.ShowHelp(5001, 0, false);
    EXPECT_EQ(opened.back(), H("Wiz1.html"));
    EXPECT_EQ(f.m_nHelpWindowsClosed, 1);  // same kind: nothing closed
    // Main help: switching closes the others first.
    f.m_bWizardScreenRunning = false;
    f.ShowHelp(100063, 0, false);
    EXPECT_EQ(opened.back(), H("main/site.html"));
    EXPECT_EQ(f.m_nHelpFileKind, 2);
    // The counter follows changes of kind, not calls: 2 to 1 made it 1, the second wizard topic
    // left it alone, and 1 to 2 makes it 2.
    EXPECT_EQ(f.m_nHelpWindowsClosed, 2);
    // No message has come up so far, so the next check can count exactly one box.
    EXPECT_TRUE(boxes.empty());
    // A context without a topic: 10/266.
    f.ShowHelp(777, 0, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 266));
    // A missing main help: 10/267 followed by the name.
    shell::g_strHelpFile = H("Missing.html");
    f.ShowHelp(100063, 0, false);
    EXPECT_EQ(boxes.back().text, UI(10, 267) + H("Missing.html"));
    // A missing wizard help: the name followed by 10/266.
    fs::remove(dir_ / "Help/Tm_Wiz.html");
    f.m_bWizardScreenRunning = true;
    f.ShowHelp(5001, 0, false);
    EXPECT_EQ(boxes.back().text, H("Tm_Wiz.html") + UI(10, 266));
}

TEST_F(FrameHelp, DisplayHelpIDsShowsTheDiagnosticBoxFirst) {
    CMainFrame& f = MakeFrame();
    shell::g_bDisplayHelpIDs = 1;
    f.ShowHelp(100063, 0, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Termova Help BDID: 100063");
    // The box comes in addition to the help page and does not replace it.
    EXPECT_EQ(opened.size(), 1u);
    f.m_bWizardScreenRunning = true;
    f.ShowHelp(5001, 0, false);
    EXPECT_EQ(boxes[1].text, "Wizard Help BDID: 5001");
}

TEST_F(FrameHelp, ContentsCommands) {
    CMainFrame& f = MakeFrame();
    // These commands carry no context id, so they open the contents pages.
    f.RunCommand(shell::ID_HELP_FINDER);
    f.RunCommand(shell::ID_KELVO_HELP);
    EXPECT_EQ(opened, std::vector<std::string>({H("Termova.html"), H("Kelvo.html")}));
    EXPECT_EQ(f.m_nHelpFileKind, 0);
    // Wizard help only with EnableWizards; it marks and unmarks the wizard screen.
    shell::g_bEnableWizards = 0;
    f.RunCommand(shell::ID_WIZARD_HELP);
    // Still the two pages from above: with the switch off the command opens nothing.
    EXPECT_EQ(opened.size(), 2u);
    shell::g_bEnableWizards = 1;
    f.RunCommand(shell::ID_WIZARD_HELP);
    EXPECT_EQ(opened.back(), H("Tm_Wiz.html"));
    EXPECT_FALSE(f.m_bWizardScreenRunning);
    // A missing contents page does nothing.
    fs::remove(dir_ / "Help/Kelvo.html");
    f.RunCommand(shell::ID_KELVO_HELP);
    // The third page was the wizard help; the Kelvo command adds no fourth and, unlike ShowHelp
    // with a missing page, shows no message.
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameHelp, ShowHelpMessageTellsItsTwoForms) {
    CMainFrame& f = MakeFrame();
    // Id 2 (the start-up options' overview) is a context id.
    util::SendZqMessage(&f, util::WM_ZQ_SHOWHELP, 2, 0);
    EXPECT_EQ(opened, std::vector<std::string>({H("main/site.html")}));
    // Ids are mapped before the help opens.
    f.m_bWizardScreenRunning = false;
    f.m_bSkylightSetupRunning = true;  // the skylight set-up uses the main help
    // 100065 has no entry in Termova.map. It reaches the page only because it is turned into
    // 100063 first.
    util::SendZqMessage(&f, util::WM_ZQ_SHOWHELP2, 100065, 0);
    EXPECT_EQ(opened.back(), H("main/site.html"));
    f.m_bSkylightSetupRunning = false;
    // A control's record: its help topics as a popup, without a separator.
    f.m_services.dbidToCommand = [](int) { return 5; };
    f.m_services.dbidToKeyword = [](int) { return 12; };
    f.m_services.keywordHelpTopics = [](int, int) {
        return std::vector<shell::FrameServices::HelpTopic>{{"AREA", "kw/area.html"}};
    };
    f.m_services.commandHelpTopics = [](int) {
        return std::vector<shell::FrameServices::HelpTopic>{{"SPACE", "cmd/space.html"},
                                                            {"Spaces", "cmd/spaces.html"}};
    };
    util::ControlHelpRecord record;
    record.dbid = 5012000;
    // The popup is expected at the control's right edge and top, so 60 and 20 return as its
    // position below.
    record.left = 10;
    record.top = 20;
    record.right = 60;
    record.inputLanguageItem = true;
    util::PostShowHelp(&f, record);
    // The record form is posted, so the popup exists only after the event queue has run.
    QApplication::processEvents();
    ASSERT_EQ(f.m_lastPopup.size(), 2u);
    EXPECT_EQ(f.m_lastPopup[0].text, UI(10, 58));
    ASSERT_EQ(f.m_lastPopup[0].children.size(), 1u);
    // Keyword topics are numbered from 31501 and command topics from 31521, so the second command
    // topic is 31522. The ranges touch, which leaves room for twenty keyword topics.
    EXPECT_EQ(f.m_lastPopup[0].children[0].id, 31501);
    EXPECT_EQ(f.m_lastPopup[1].text, UI(10, 59));
    ASSERT_EQ(f.m_lastPopup[1].children.size(), 2u);
    EXPECT_EQ(f.m_lastPopup[1].children[1].id, 31522);
    // The targets hold the page of each entry in submenu order, kept apart by kind.
    EXPECT_EQ(f.m_keywordHelpTargets, std::vector<std::string>({"kw/area.html"}));
    EXPECT_EQ(f.m_commandHelpTargets, std::vector<std::string>({"cmd/space.html", "cmd/spaces.html"}));
    EXPECT_FALSE(f.m_lastPopupRightAligned);
    EXPECT_EQ(f.m_lastPopupPos, QPoint(60, 20));
    // A pseudo keyword gets no keyword help; an item without topics shows nothing.
    f.m_services.dbidToKeyword = [](int) { return 9999; };
    // Cleared before each post, because an item without topics leaves m_lastPopup untouched and
    // the earlier popup would still be found there.
    f.m_lastPopup.clear();
    util::PostShowHelp(&f, record);
    QApplication::processEvents();
    ASSERT_EQ(f.m_lastPopup.size(), 1u);
    // With the keyword submenu gone, the command submenu moves up to index 0.
    EXPECT_EQ(f.m_lastPopup[0].text, UI(10, 59));
    f.m_services.commandHelpTopics = [](int) { return std::vector<shell::FrameServices::HelpTopic>(); };
    f.m_lastPopup.clear();
    util::PostShowHelp(&f, record);
    QApplication::processEvents();
    EXPECT_TRUE(f.m_lastPopup.empty());
}

TEST_F(FrameHelp, TwentyTopicsAtMost) {
    CMainFrame& f = MakeFrame();
    f.m_services.dbidToCommand = [](int) { return 5; };
    f.m_services.dbidToKeyword = [](int) { return 12; };
    f.m_services.keywordHelpTopics = [](int, int) {
        // Twenty-five equal topics, five more than the id range takes.
        return std::vector<shell::FrameServices::HelpTopic>(25, {"t", "x.html"});
    };
    QMenu menu;
    shell::QuickMenuRecord r;
    r.help.dbid = 5012000;
    util::SendZqMessage(&f, util::WM_ZQ_QUICKMENU, 0, reinterpret_cast<util::ZqLParam>(&r.help));
    ASSERT_FALSE(f.m_lastPopup.empty());
    EXPECT_EQ(f.m_lastPopup[0].children.size(), 20u);
    // 31501 plus 19 gives 31520, the last id before the command topics begin.
    EXPECT_EQ(f.m_lastPopup[0].children.back().id, 31520);
    EXPECT_EQ(f.m_keywordHelpTargets.size(), 20u);
    // Outside wizard screens a separator follows the help submenus.
    ASSERT_GE(f.m_lastPopup.size(), 3u);
    // A separator is an entry with id 0 and no text; Items below relies on the same rule.
    EXPECT_EQ(f.m_lastPopup[1].id, 0);
    EXPECT_TRUE(f.m_lastPopup[1].text.empty());
}

TEST_F(FrameHelp, HelpGroups) {
    CMainFrame& f = MakeFrame();
    f.m_bWizardScreenRunning = true;
    int count = 1;
    // count is captured by reference, so the test changes the size of the group later without
    // replacing the service. Ids run on from 5001 and titles from "Topic 1".
    f.m_services.helpGroupItems = [&](int, std::vector<long>& ids, std::vector<std::string>& titles) {
        for (int i = 0; i < count; ++i) {
            ids.push_back(5001 + i);
            titles.push_back("Topic " + std::to_string(i + 1));
        }
        return count;
    };
    QWidget button;
    button.setGeometry(0, 0, 40, 20);
    // No button: nothing.
    EXPECT_EQ(util::SendZqMessage(&f, util::WM_ZQ_HELPGROUPMENU, 3, 0), 1);
    EXPECT_TRUE(opened.empty());
    // One item opens directly.
    util::SendZqMessage(&f, util::WM_ZQ_HELPGROUPMENU, 3, reinterpret_cast<util::ZqLParam>(&button));
    EXPECT_EQ(opened, std::vector<std::string>({H("Wiz1.html")}));
    EXPECT_TRUE(f.m_lastPopup.empty());
    // Eleven items give ten.
    count = 11;
    util::SendZqMessage(&f, util::WM_ZQ_HELPGROUPMENU, 3, reinterpret_cast<util::ZqLParam>(&button));
    // The eleventh item is dropped; ten entries take the ids 32981 to 32990.
    ASSERT_EQ(f.m_lastPopup.size(), 10u);
    EXPECT_EQ(f.m_lastPopup[0].id, 32981);
    EXPECT_EQ(f.m_lastPopup[9].id, 32990);
    EXPECT_EQ(f.m_lastPopup[9].text, "Topic 10");
    // The items' commands show the n-th item; outside 1..count nothing.
    opened.clear();
    f.RunCommand(32981);
    EXPECT_EQ(opened, std::vector<std::string>({H("Wiz1.html")}));
    // Positions count from 1 and the group holds eleven items, so 0 lies below the range and 12
    // above it.
    f.ShowHelpGroupItem(0);
    f.ShowHelpGroupItem(12);
    EXPECT_EQ(opened.size(), 1u);
    // With DisplayHelpIDs the ids follow the titles.
    shell::g_bDisplayHelpIDs = 1;
    count = 2;
    util::SendZqMessage(&f, util::WM_ZQ_HELPGROUPMENU, 3, reinterpret_cast<util::ZqLParam>(&button));
    // The second item has id 5001 + 1, appended after three spaces.
    EXPECT_EQ(f.m_lastPopup[1].text, "Topic 2   (5002)");
}

// ---- the quick menu ----

struct QuickCase {
    const char* name;
    int dataMode;       // 1 input-language keyword
    int command;        // of the DBID
    bool wizard;        // a wizard screen runs
    // The answer of the isDetailedEditAllowed service.
    bool detailedAllowed;
    bool restorable;
    // Passed on in the record; the value 1 disables 32818 in the keyword row that sets it.
    int lastFlag;
    // The answer of the itemDataStatus service. For the database item 7 enables 32818 and 1
    // disables it.
    int status;
    int interfaceMode;  // the project's; -1 no project
    // Goes into g_bQuickMenuRestoreDefault; when off, 32818 is shown but disabled.
    bool restoreSwitch;
    const char* items;  // id + 'e'/'d' per item, "|" separator
};

// Each row differs from a base row in one input: the database and wizard rows from the first, the
// keyword rows from "keyword, detailed mode". A changed letter therefore belongs to that input.
// Command 28, for example, turns 32820e and 32821e into 32820d and 32821d.
const QuickCase kQuick[] = {
    {"database item, status 7", 0, 0, false, true, true, 0, 7, -1, true, "32818e"},
    {"database item, status 1", 0, 0, false, true, true, 0, 1, -1, true, "32818d"},
    {"database item, not restorable", 0, 0, false, true, false, 0, 7, -1, true, "32818d"},
    {"keyword, detailed mode", 1, 5, false, true, true, 0, 3, 1, true, "32819e 32818e 32820e 32821e"},
    {"keyword, wizard data mode", 1, 5, false, true, true, 0, 3, 0, true, "32819e 32818e 32820e 32821d"},
    {"keyword, last flag set", 1, 5, false, true, true, 1, 3, 1, true, "32819e 32818d 32820e 32821e"},
    {"parameter", 1, 28, false, true, true, 0, 3, 1, true, "32819e 32818e 32820d 32821d"},
    {"no detailed editing", 1, 5, false, false, true, 0, 3, 1, true, "32819e 32818d 32820e 32821e"},
    {"restore switch off", 1, 5, false, true, true, 0, 3, 1, false, "32819e 32818d 32820e 32821e"},
    {"wizard screen", 0, 0, true, true, true, 0, 7, -1, true, "32816e 32817d | 32818e"},
};

// Writes the top level of a popup as text, leaving out submenu entries. Ids 32816 enabled, 32817
// disabled, a separator and 32818 enabled give "32816e 32817d | 32818e".
std::string Items(const std::vector<PopupItem>& popup) {
    std::string s;
    for (const PopupItem& i : popup) {
        if (!s.empty()) s += " ";
        s += i.id == 0 ? std::string("|") : std::to_string(i.id) + (i.enabled ? "e" : "d");
    }
    return s;
}

TEST_F(FrameHelp, QuickMenuItemsAndStates) {
    shell::g_bShowQMRangeDefault = 1;
    shell::g_bShowQMUserDefault = 1;
    shell::g_bAllowInputExpressions = 1;
    for (const QuickCase& c : kQuick) {
        SCOPED_TRACE(c.name);
        // The database is closed and opened afresh for each row, since the last row expects no
        // project but follows rows that create one.
        ZIV_CloseOrlimo();
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        if (c.interfaceMode >= 0) {
            CreateProject();
            SetProjectInt("InterfaceMode", c.interfaceMode);
        }
        // The frame is made after the project, so the interface mode is already in place.
        CMainFrame& f = MakeFrame();
        f.m_bWizardScreenRunning = c.wizard;
        shell::g_bQuickMenuRestoreDefault = c.restoreSwitch ? 1 : 0;
        f.m_services.dbidToCommand = [&c](int) { return c.command; };
        f.m_services.dbidToKeyword = [](int) { return 3; };
        f.m_services.isDetailedEditAllowed = [&c](int) { return c.detailedAllowed; };
        f.m_services.canRestoreDefaultValue = [](int, int, int, int) { return true; };
        f.m_services.itemDataStatus = [&c](int, int, int, int&) { return c.status; };
        shell::QuickMenuRecord r;
        r.help.dbid = c.dataMode == 1 ? 5003000 : 2005000;  // a property number above 0
        // An item id but no topic id: this gives the wizard row its enabled 32816 and disabled
        // 32817.
        r.help.itemHelpId = 123;
        r.help.topicHelpId = 0;
        r.dataMode = c.dataMode;
        r.restorable = c.restorable;
        r.lastFlag = c.lastFlag;
        EXPECT_EQ(f.OnQuickMenu(&r), 1);
        EXPECT_EQ(Items(f.m_lastPopup), c.items);
        EXPECT_EQ(shell::g_quickMenu.dbid, r.help.dbid);
        EXPECT_EQ(shell::g_quickMenu.keywordHelpAvailable, 1);
        // Stays 0 in every row, also in those with command 5 or 28.
        EXPECT_EQ(shell::g_quickMenu.commandHelpAvailable, 0);
        EXPECT_EQ(shell::g_quickMenu.parameterFlag, c.command == 28 ? 1 : 0);
    }
}

TEST_F(FrameHelp, QuickMenuEdges) {
    CMainFrame& f = MakeFrame();
    f.m_services.dbidToCommand = [](int) { return 0; };
    f.m_services.dbidToKeyword = [](int) { return 0; };
    // No record or a negative DBID: the state is reset and nothing is shown.
    shell::g_quickMenu.dbid = 77;
    shell::QuickMenuRecord r;
    r.help.dbid = -1;
    f.OnQuickMenu(&r);
    EXPECT_EQ(shell::g_quickMenu.dbid, 0);
    // The array index resets to -1, not to 0 like the DBID.
    EXPECT_EQ(shell::g_quickMenu.arrayIndex, -1);
    EXPECT_TRUE(f.m_lastPopup.empty());
    f.OnQuickMenu(nullptr);
    EXPECT_TRUE(f.m_lastPopup.empty());
    // Diagnostic ids in the wizard items; right-aligned beyond half the screen width.
    shell::g_bDisplayHelpIDs = 1;
    f.m_bWizardScreenRunning = true;
    r.help.dbid = 2005000;
    r.help.itemHelpId = 4711;
    r.help.topicHelpId = 815;
    // Far to the right, so the menu has to extend leftwards and its position must lie left of the
    // control.
    r.help.left = 5000;
    r.help.right = 5100;
    f.OnQuickMenu(&r);
    ASSERT_GE(f.m_lastPopup.size(), 2u);
    EXPECT_EQ(f.m_lastPopup[0].text, UI(10, 58) + "   (4711)");
    EXPECT_EQ(f.m_lastPopup[1].text, UI(10, 59) + "   (815)");
    EXPECT_TRUE(f.m_lastPopupRightAligned);
    EXPECT_LT(f.m_lastPopupPos.x(), 5000);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// Every entry of the shipped context maps names an existing page, and the
// contexts the frame maps to are there.
TEST(FrameHelpData, ContextMapsNameExistingPages) {
    // Reads the help set in the source tree, without the fixture's small files and without a
    // frame.
    const fs::path help = fs::path(SourceDir()) / "data/help";
    for (const char* set : {"Termova", "Tm_Wiz", "Kelvo"}) {
        SCOPED_TRACE(set);
        ASSERT_TRUE(fs::exists(help / (std::string(set) + ".html")));
        std::ifstream map(help / (std::string(set) + ".map"));
        ASSERT_TRUE(map.good());
        std::string line;
        // Counts the entries, because a map holding only remarks would pass the loop without one
        // check.
        int entries = 0;
        while (std::getline(map, line)) {
            if (line.empty() || line[0] == ';') continue;
            std::istringstream in(line);
            unsigned long id = 0;
            std::string page;
            // Stops at a malformed line, since id and page would be unusable in the checks below.
            ASSERT_TRUE(static_cast<bool>(in >> id >> page)) << line;
            EXPECT_TRUE(fs::exists(help / page)) << page;
            // Compares the lookup with this reading of the map. An id listed twice with different
            // pages fails on one of its lines, as the lookup returns a single page.
            EXPECT_EQ(shell::HelpTopicOfContext((help / (std::string(set) + ".html")).string(), id),
                      (help / page).string());
            ++entries;
        }
        EXPECT_GT(entries, 0);
    }
    // 100063, 100090 and 100150 are the targets of MapHelpContextID, and 2 is the start-up
    // options' overview. A target without a page would break each id folded into it.
    for (unsigned long id : {2ul, 100063ul, 100090ul, 100150ul})
        EXPECT_FALSE(shell::HelpTopicOfContext((help / "Termova.html").string(), id).empty()) << id;
}

}  // namespace
}  // namespace frametest
