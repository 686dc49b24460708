// The look-up rules: search orders, the DBID match, identifier rules and the
// main-spreadsheet lists.
#include "support.h"

namespace {

using namespace fvtest;

// Four NOTIMP, 0 pairs leave both caption keys of a window record unset, because an unset key
// takes up two pairs. The windows in these tests therefore show their fixed caption text.
const char* kNoCaption = "NOTIMP, 0, NOTIMP, 0, NOTIMP, 0, NOTIMP, 0";

// The language has to be loaded before an index is asked for, and the command index before the
// keyword indexes, because the keyword look-ups take it as their second argument.
class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        LoadLanguage();
        site_ = KLOOMGetVetraCommandIndex("SITE-PARAMETERS", 0);
        groundT_ = KLOOMGetVetraKeywordIndex("GROUND-T", site_, 1);
        lat_ = KLOOMGetVetraKeywordIndex("LATITUDE", site_, 1);
    }
    // The diagram file is read after the dialog file, and only when the test gives one. A failed
    // ASSERT here leaves this helper but not the calling test, so the look-ups that follow would
    // then fail as well.
    void Load(const std::string& dialogs, const std::string& diagrams = "") {
        platform::ScopedMessageBoxCapture boxes;
        const std::string d = scratch_.Write("D.txt", dialogs);
        ASSERT_EQ(Formvane_ReadDialogDefinitions(nullptr, KeyFile().c_str(), d.c_str(), "", 1, 0), 1) << Joined(boxes);
        if (!diagrams.empty()) {
            const std::string g = scratch_.Write("G.txt", diagrams);
            ASSERT_EQ(Formvane_ReadAirSystemDiagramDefinitions(nullptr, KeyFile().c_str(), g.c_str(), "", 1), 1)
                << Joined(boxes);
        }
    }
    // Builds one EDIT record bound to a SITE-PARAMETERS keyword. The element is the array index of
    // the binding, and -1 binds the whole array.
    static std::string Edit(int id, const std::string& keyword, int element) {
        return "  EDIT " + std::to_string(id) + ", 0, 0, 0, SITE-PARAMETERS, 0, " + keyword + ", " + std::to_string(element) +
               ", STD, 10, 10, 18, 80, 0, \"\", LEFT, 0, 0, 0, LEFT, 0, 0, \"\"\n";
    }
    int site_ = 0, groundT_ = 0, lat_ = 0;
    Scratch scratch_;
};

TEST_F(Lookup, DialogWindowComesBeforeATabPage) {
    // The tabbed dialog and its SITE-PARAMETERS page stand first in the file, so the answer 1000
    // shows that the kind of window decides and not the file order.
    Load("MODTABDLG 2000, 0, 0, -1, -1, 400, 600, 0, DESIGN-DAY, \"T\", " + std::string(kNoCaption) +
         "\nTABPAGE 2100, 0, 0, SITE-PARAMETERS, \"Site\"\n"
         "MODDLG 1000, 0, 0, -1, -1, 300, 400, 0, SITE-PARAMETERS, \"Site\", " +
         kNoCaption + "\nEND\n");
    // Starting at 7 proves that the look-up writes the tab: a plain window has no tabs and gives
    // -1.
    int tab = 7;
    EXPECT_EQ(Formvane_GetPropertiesDialogID(&tab, site_), 1000);
    EXPECT_EQ(tab, -1);
    // The sheet's own command gives tab 0.
    EXPECT_EQ(Formvane_GetPropertiesDialogID(&tab, KLOOMGetVetraCommandIndex("DESIGN-DAY", 0)), 2000);
    EXPECT_EQ(tab, 0);
}

TEST_F(Lookup, DbidMatch) {
    // Element 0 of an array answers a whole-array look-up; element 3 does
    // not; a whole-array binding shows every element.
    Load("MODDLG 1000, 0, 0, -1, -1, 300, 400, 0, SITE-PARAMETERS, \"A\", " + std::string(kNoCaption) + "\n" +
         Edit(1001, "GROUND-T", 0) + "MODDLG 1100, 0, 0, -1, -1, 300, 400, 0, SITE-PARAMETERS, \"B\", " + kNoCaption +
         "\n" + Edit(1101, "GROUND-T", 3) + "MODDLG 1200, 0, 0, -1, -1, 300, 400, 0, SITE-PARAMETERS, \"C\", " +
         kNoCaption + "\n" + Edit(1201, "LATITUDE", -1) + "END\n");
    int tab = 0, sub = 0;
    const int whole = Extora_ComKeyArrToDBID(site_, groundT_, -1);
    EXPECT_EQ(Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &sub, whole), 1000);
    EXPECT_EQ(Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &sub, Extora_ComKeyArrToDBID(site_, groundT_, 3)), 1100);
    // No window binds element 5: 1000 has element 0, 1100 has element 3 and 1200 shows another
    // keyword. The look-up then returns 0.
    EXPECT_EQ(Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &sub, Extora_ComKeyArrToDBID(site_, groundT_, 5)), 0);
    EXPECT_EQ(Formvane_DBIDToDlgTabAndSubTabIDs(&tab, &sub, Extora_ComKeyArrToDBID(site_, lat_, 0)), 1200);
    EXPECT_EQ(tab, -1);
    EXPECT_EQ(sub, -1);
    CSKDlgWin* w = nullptr;
    // Tests the match rule directly on the control of window 1100, which is bound to element 3 and
    // so must not answer the whole-array value.
    ASSERT_TRUE(Formvane_GetDialogWindow(&w, 1100));
    const CSKControl& c3 = *w->m_root.m_controls.GetAt(0);
    EXPECT_FALSE(FormvaneControlShowsDBID(c3, whole));
}

TEST_F(Lookup, UniqueIDRules) {
    CSKControlArray controls;
    for (int id : {3, 3, 8, 12}) {
        auto* c = new CSKControl;
        c->m_controlID = id;
        controls.Add(c);
    }
    // Only the controls' IDs 3, 3, 8 and 12 are in the array, yet 3 and 8 pass as unique. Of the
    // values tried, just 12 is refused, the ID of the control added last.
    for (unsigned id = 0; id < 9; ++id) EXPECT_TRUE(controls.IsUniqueID(id)) << id;
    EXPECT_FALSE(controls.IsUniqueID(12));
    EXPECT_TRUE(controls.IsUniqueID(13));
}

TEST_F(Lookup, BottomOfAComboIsItsListBottom) {
    CSKCase block;
    auto* combo = new CSKControl;
    combo->m_itemType = formvane::kHeadCombo;
    combo->m_y = 10;
    combo->m_decimals = 12;   // the closed box
    combo->m_height = 120;    // box and list
    block.m_controls.Add(combo);
    int y = 0;
    // The list reaches 10 + 120 = 130, while the closed box would end at 10 + 12 = 22. The check
    // is "at least", so extra room below the list is accepted.
    block.GetBottomCtrlY(y);
    EXPECT_GE(y, 130);
}

TEST_F(Lookup, SpreadsDialogStoreFirstThenDiagrams) {
    // Two configurations with one column each. Besides the keyword and its label, the columns
    // differ in one field, the editable flag: 1 for LATITUDE and 0 for ALTITUDE.
    const std::string spread = "SPREAD Sites, 5, ALL, NONE, 2, SITE-PARAMETERS, 0, NORMAL, NONE, STD, 20, 40, 0, 1,"
                               " \"Lat\", 60, 0, 0, 1, 0, LATITUDE, 0, 0, 0, 0, \"\",\n"
                               "  SITE-PARAMETERS, 0, NORMAL, NONE, STD, 20, 40, 0, 1,"
                               " \"Alt\", 60, 0, 0, 0, 0, ALTITUDE, 0, 0, 0, 0, \"\"\n";
    // The same key 5 as in the dialog file, but with another list mode and three configurations
    // that have no columns, so a result shows which store it came from.
    const std::string diagramSpread = "SPREAD Sites, 5, ACTIVE, NONE, 3, SITE-PARAMETERS, 0, NORMAL, NONE, STD, 20, 40, 0, 0,"
                                      " SITE-PARAMETERS, 0, NORMAL, NONE, STD, 20, 40, 0, 0,"
                                      " SITE-PARAMETERS, 0, NORMAL, NONE, STD, 20, 40, 0, 0\n";
    Load(spread + "END\n", "FILE_STRUCT_VERSION, 2\n" + diagramSpread + "DIAGWIN -1, -1, -1, -1\nEND\n");
    CSKZqSpread* s = nullptr;
    ASSERT_TRUE(Formvane_GetSpread(&s, 5));
    EXPECT_EQ(s->m_listMode, 1);  // the dialog file's
    CSKZqSpreadConfig* g = nullptr;
    EXPECT_TRUE(Formvane_GetSpreadConfig(&g, 5, 1));
    // Configuration 2 exists only in the diagram store's definition.
    EXPECT_TRUE(Formvane_GetSpreadConfig(&g, 5, 2));
    // Configuration numbers count from 0, so 3 is beyond both definitions, and the failed look-up
    // sets the output to NULL.
    EXPECT_FALSE(Formvane_GetSpreadConfig(&g, 5, 3));
    EXPECT_EQ(g, nullptr);
    // A column of a value: the editable-only flag skips ALTITUDE.
    int config = 0, column = 0;
    const int alt = KLOOMGetVetraKeywordIndex("ALTITUDE", site_, 1);
    EXPECT_TRUE(Formvane_FindDBIDInSpread(5, &config, &column, Extora_ComKeyArrToDBID(site_, alt, 0), 0));
    EXPECT_EQ(config, 1);
    EXPECT_EQ(column, 0);
    // A failed search resets the configuration to -1, so the 1 from the search before does not
    // survive.
    EXPECT_FALSE(Formvane_FindDBIDInSpread(5, &config, &column, Extora_ComKeyArrToDBID(site_, alt, 0), 1));
    EXPECT_EQ(config, -1);
    // Element 4 is asked for and the LATITUDE column still answers: the column search does not
    // insist on the element.
    EXPECT_TRUE(Formvane_FindDBIDInSpread(5, &config, &column, Extora_ComKeyArrToDBID(site_, lat_, 4), 1));
    EXPECT_FALSE(Formvane_FindDBIDInSpread(6, &config, &column, Extora_ComKeyArrToDBID(site_, lat_, 0), 0));
}

TEST_F(Lookup, DiagramWindowsAndInstallRules) {
    // The dialog file needs a record before END, because a file that starts with END is refused.
    // The header line serves just for that.
    Load("SPREADHEADER HOURLY, 0\nEND\n",
         "ICONINSTALL 2, 0, NONE, 0, 1, 1, AND, SYSTEM, 1, TYPE, 0, =, VALUE, 1\n"
         "ICONINSTALL 1, 0, NONE, 0, 1, 1, AND, SYSTEM, 1, TYPE, 0, =, VALUE, 2\n"
         "ICONINSTALL 3, 0, NONE, 0, 1, 1, AND, SYSTEM, 1, TYPE, 0, =, VALUE, 3\n"
         "ICONINSTALL -4, 0, NONE, 0, 1, 1, AND, SYSTEM, 1, TYPE, 0, =, VALUE, 4\n"
         "DIAGWIN 1, 0, 0, 5\n"
         "DIAGWIN 2, 0, 0, -1\n"
         "DIAGWIN 3, 0, 0, 7\n"
         "END\n");
    // Position ID - 1 holds another rule: the search finds the right one.
    struct Case {
        int id;
        float value;
    };
    // ID 1 is the second record and has value 2, ID 2 is the first and has value 1. ID -4 could
    // not be a position at all.
    for (const Case& c : std::vector<Case>{{1, 2.0f}, {2, 1.0f}, {3, 3.0f}, {-4, 4.0f}}) {
        CBtnInstallInfo* b = nullptr;
        ASSERT_TRUE(Formvane_GetBtnInstallInfo(&b, c.id)) << c.id;
        EXPECT_EQ(b->m_values[0], c.value) << c.id;
    }
    CBtnInstallInfo* none = nullptr;
    EXPECT_FALSE(Formvane_GetBtnInstallInfo(&none, 0));
    // The first window whose key matches or is -1.
    struct WinCase {
        int key;
        int id;
    };
    // The keys in file order are 5, -1 and 7. Key 7 gives window 2, because the -1 window comes
    // before the exact match in window 3.
    for (const WinCase& c : std::vector<WinCase>{{5, 1}, {7, 2}, {99, 2}}) {
        CSKDiagWin* w = nullptr;
        ASSERT_TRUE(Formvane_GetDiagWindow(&w, c.key));
        EXPECT_EQ(w->m_ID, c.id) << c.key;
    }
}

TEST_F(Lookup, MainSpreadsheetLists) {
    Load("MAINSPREAD SITE-PARAMETERS, 3, \"Typed\", 2\n"
         "MAINSPREAD SITE-PARAMETERS, -1, \"All\", 0\n"
         "MAINSPREAD SITE-PARAMETERS, -1, \"Again\", 1\n"
         "END\n");
    CSKZqMainSpreadEntryArray* e = nullptr;
    ASSERT_TRUE(Formvane_GetMainSpreadArrays(site_, 3, &e));
    EXPECT_EQ(e->m_key, 3);
    EXPECT_EQ(e->m_values, (std::vector<int>{2}));
    // Another type: the command's first list, which always has type -1.
    ASSERT_TRUE(Formvane_GetMainSpreadArrays(site_, 8, &e));
    EXPECT_EQ(e->m_key, -1);
    // The two records of type -1 are joined into one list, in file order.
    EXPECT_EQ(e->m_texts, (std::vector<std::string>{"All", "Again"}));
    // No lists for the command: FALSE and NULL; an invalid command leaves
    // the output as it was.
    EXPECT_FALSE(Formvane_GetMainSpreadArrays(KLOOMGetVetraCommandIndex("TITLE", 0), -1, &e));
    EXPECT_EQ(e, nullptr);
    // A local array stands in as the old output, so a write by the look-up would show.
    CSKZqMainSpreadEntryArray marker;
    e = &marker;
    EXPECT_FALSE(Formvane_GetMainSpreadArrays(0, -1, &e));
    EXPECT_FALSE(Formvane_GetMainSpreadArrays(KLOOMGetNumCommands() + 1, -1, &e));
    EXPECT_EQ(e, &marker);
    CSKZqMainSpreadArray lists;
    EXPECT_EQ(lists.GetMainSpreadEntry(4), nullptr);
    // -999 is the key of a fresh array, distinct from the real type -1.
    EXPECT_EQ(marker.m_key, -999);
}

TEST(LookupCase, UnconditionalConditionsNameNoCommand) {
    CSKExpression e;
    EXPECT_TRUE(e.IsUnconditional());  // command 0
    // 10000 is the command index a NOTIMP field is read as.
    e.m_command = 10000;
    EXPECT_TRUE(e.IsUnconditional());
    e.m_command = 4;
    EXPECT_FALSE(e.IsUnconditional());
    e.m_command = 0;
    e.m_else = 1;
    EXPECT_FALSE(e.IsUnconditional());  // an ELSE block is the default branch
}

}  // namespace
