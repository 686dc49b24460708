// The screen definitions the program ships (Screens/ and ScreensR/ of the
// program folder): they load without a message in both editions, from the
// text and again from the cache, every command a user edits has a properties
// screen with a control for each of its keywords, and control identifiers
// are unique within each dialog.
#include <functional>
#include <map>
#include <set>

#include "support.h"

namespace {

using namespace fvtest;

// Commands of the refrigeration edition only (dictionary 10-refrigeration).
const std::set<int> kRefrigerationCommands = {30, 50, 51, 52, 53, 54, 56, 57, 80};

// Keywords deliberately not shown on any screen: the dictionary's hidden
// keywords (names starting with '*', the fillers of typed commands' keyword
// sets). No other keyword is left off.
bool DeliberatelyHidden(const std::string& name) { return !name.empty() && name[0] == '*'; }

// Command numbers in these tests run from 1 while the dictionary call takes an index from 0, so
// command 1 asks for index 0. The zeroed buffer makes the result an empty string if the call
// writes nothing.
std::string CommandName(int command) {
    char name[32] = {0};
    KLOOMGetCommandName(command - 1, name, 1);
    return name;
}

// Keyword numbers run from 1 too, including those returned by KLOOMGetFirstKeywordIdx, which
// callers pass here unchanged. The shift to the index from 0 happens only in the call below.
std::string KeywordName(int keyword) {
    char name[32] = {0};
    KLOOMGetKeywordName(keyword - 1, name, 1);
    return name;
}

// Commands a user creates and edits: components may exist, not an alternate
// form, not a reserved number.
bool UserCommand(int command) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: a name with "RESERVED-" further in still counts as a user command.
    return KLOOM_GetMaxCommandOccurrences(command) > 0 && CommandName(command).rfind("RESERVED-", 0) != 0;
}

// Visits the controls of a block first, then goes down into each nested block, depth first. The
// recursion ends at blocks whose case list is empty; m_cases itself must point to a list at every
// level.
void ForEachControl(const CSKCase& block, const std::function<void(const CSKControl&)>& f) {
    for (const CSKControl* c : block.m_controls.m_items) f(*c);
    for (const CSKCase* b : block.m_cases->m_items) ForEachControl(*b, f);
}

// Each test runs against one screens folder, named by the test parameter. The dictionary and the
// stores outlive a single test, whereas the scratch folder and the message capture are made anew
// for each one.
class Shipped : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { LoadLanguage(); }
    std::string Screens() const { return BinDir() + "/" + GetParam(); }
    // The folder name doubles as the edition switch, so a renamed folder must be changed here and
    // in the instantiation at the end as well.
    bool Refrigeration() const { return GetParam() == "ScreensR"; }

    // Reads the four definition files into the global stores, with their caches in this test's
    // scratch folder. Passing 1 forces the text to be read; passing 0 after that lets the caches
    // written by the first load be used.
    int LoadAll(int always) {
        const std::string key = KeyFile();
        // Results are combined with a bitwise and, not a short-circuiting one, so all four readers
        // run even after one fails and the captured messages cover every file. One return of 0
        // turns the total to 0.
        int ok = 1;
        ok &= Formvane_ReadAirSystemDiagramDefinitions(nullptr, key.c_str(), (Screens() + "/VetraAirSystemDiagrams.txt").c_str(),
                                                       scratch_.Path("Diagrams.bin").c_str(), always);
        ok &= Formvane_ReadDialogDefinitions(nullptr, key.c_str(), (Screens() + "/VetraDialogs.txt").c_str(),
                                             scratch_.Path("Dialogs.bin").c_str(), always, 1);
        ok &= Formvane_ReadPictureIDDefinitions(nullptr, key.c_str(), (Screens() + "/PictureIDs.txt").c_str(),
                                                scratch_.Path("Pictures.bin").c_str(), always);
        ok &= Formvane_ReadDefaultsFile(nullptr, key.c_str(), (Screens() + "/VetraDefaults.txt").c_str(),
                                        scratch_.Path("Defaults.bin").c_str(), always);
        return ok;
    }

    // A fresh folder per test means that no test picks up a cache left by another, while two loads
    // within one test share their caches.
    Scratch scratch_;
    platform::ScopedMessageBoxCapture boxes_;
};

TEST_P(Shipped, LoadWithoutMessagesFromTextAndFromCache) {
    // The load log is shared by the whole process, so entries from earlier tests have to go before
    // the check further down that it is empty.
    formvane::ClearLoadLog();
    ASSERT_EQ(LoadAll(1), 1) << Joined(boxes_);
    EXPECT_TRUE(boxes_.requests().empty()) << Joined(boxes_);
    // The dumps are taken as strings now because the second load refills the same stores.
    // Comparing them afterwards shows that the cache gives back the same field values as the text.
    const std::string dialogs = DumpDialogs(), diagrams = DumpDiagrams(), defaults = DumpDefaults();
    ASSERT_EQ(LoadAll(0), 1) << Joined(boxes_);
    EXPECT_TRUE(boxes_.requests().empty()) << Joined(boxes_);
    EXPECT_TRUE(formvane::LoadLog().empty());
    EXPECT_EQ(DumpDialogs(), dialogs);
    EXPECT_EQ(DumpDiagrams(), diagrams);
    EXPECT_EQ(DumpDefaults(), defaults);
}

TEST_P(Shipped, EveryUserCommandHasAScreenShowingEachKeyword) {
    ASSERT_EQ(LoadAll(1), 1) << Joined(boxes_);
    for (int command = 1; command <= KLOOMGetNumCommands(); ++command) {
        // The plain edition skips the refrigeration commands, since its screens need not cover
        // them; the other edition checks them like any other command.
        if (!UserCommand(command) || (!Refrigeration() && kRefrigerationCommands.count(command))) continue;
        SCOPED_TRACE(CommandName(command) + " (run scripts/draft_screens.py after adding keywords)");
        int tab = 0;
        // The call yields two results: the dialog's identifier, and through tab the page within
        // it. A tab of -1 means a plain dialog window, and any other value is a page index from 0
        // in a tabbed dialog.
        const int id = Formvane_GetPropertiesDialogID(&tab, command);
        ASSERT_NE(id, 0);
        // The keywords bound by the controls of the command's screen.
        std::set<int> bound;
        // A screen may hold controls that belong to another command, so only keywords bound for
        // the command under test are collected.
        auto collect = [&](const CSKControl& c) {
            if (c.m_command == command) bound.insert(c.m_keyword);
        };
        if (tab == -1) {
            CSKDlgWin* w = nullptr;
            ASSERT_TRUE(Formvane_GetDialogWindow(&w, id));
            ForEachControl(w->m_root, collect);
        } else {
            CSKTabDlgSheet* s = nullptr;
            ASSERT_TRUE(Formvane_GetTabbedDialog(&s, id));
            ASSERT_LT(tab, s->m_pages.GetSize());
            const CSKTabDlgPage* p = s->m_pages.GetAt(tab);
            EXPECT_EQ(p->m_command, command);
            ForEachControl(p->m_root, collect);
            // Controls on sub-pages count as shown on the page, so their keywords are added to the
            // same set.
            for (const CSKSubTabDlgPage* sub : p->m_subTabs.m_items) ForEachControl(sub->m_root, collect);
        }
        const int sets = GetVetraNumKeywordSets(command);
        const int perSet = KLOOMGetNumKeywords(command - 1, 0);
        // Set 1 is the reference for keywords that several sets share. Keywords at the same offset
        // k in two sets are compared by name.
        const int first1 = KLOOMGetFirstKeywordIdx(command - 1, 1);
        for (int s = 1; s <= sets; ++s) {
            const int first = KLOOMGetFirstKeywordIdx(command - 1, s);
            for (int k = 0; k < perSet; ++k) {
                const std::string name = KeywordName(first + k);
                if (DeliberatelyHidden(name)) continue;
                // A keyword common to every set is shown once, as in set 1.
                const bool common = s > 1 && KeywordName(first1 + k) == name && bound.count(first1 + k);
                // With set 1 starting at 10 and set 2 at 40, offset 3 of set 2 is keyword 43. It
                // passes if 43 has a control, or if keyword 13 has the same name and is itself
                // bound.
                EXPECT_TRUE(bound.count(first + k) || common) << "keyword " << name << " of set " << s;
            }
        }
        // Its main spreadsheet lists every component: the configuration its
        // list names (numbered from 1) of the main spreadsheet 266 is one of
        // the command.
        CSKZqMainSpreadEntryArray* e = nullptr;
        ASSERT_TRUE(Formvane_GetMainSpreadArrays(command, -1, &e));
        ASSERT_FALSE(e->m_texts.empty());
        // The list numbers configurations from 1 and the lookup below takes an index from 0, so a
        // value of 3 fetches index 2. A value of 0 would give index -1, hence the check first.
        ASSERT_GE(e->m_values[0], 1);
        CSKZqSpreadConfig* g = nullptr;
        ASSERT_TRUE(Formvane_GetSpreadConfig(&g, 266, e->m_values[0] - 1));
        EXPECT_EQ(g->m_command, command);
        CSKZqSpread* sp = nullptr;
        ASSERT_TRUE(Formvane_GetSpread(&sp, 266));
        EXPECT_EQ(sp->m_listMode, 1);
    }
    for (int type : {2, 3, 4, 5, 6}) {
        CSKZqSpreadHeader* h = nullptr;
        EXPECT_TRUE(Formvane_GetSpreadHeader(&h, type)) << type;
    }
}

TEST_P(Shipped, ControlIDsAreUniqueWithinEachDialog) {
    ASSERT_EQ(LoadAll(1), 1) << Joined(boxes_);
    const CScrnKeyData& d = formvane::ScreenKeyStore();
    // One map serves all the roots passed in a call, so identifiers are compared across every
    // block of one dialog, while separate dialogs may reuse the same numbers.
    auto check = [](const std::vector<const CSKCase*>& roots, int dialog) {
        std::map<int, int> seen;
        for (const CSKCase* r : roots)
            ForEachControl(*r, [&](const CSKControl& c) {
                // Static items and identifiers below 9 are exempt and may repeat within a dialog.
                if (c.m_itemType == formvane::kHeadStatic || c.m_controlID < 9) return;
                // The count is raised before the comparison: the first use of an identifier gives
                // 1 and passes, the second gives 2 and fails.
                EXPECT_EQ(++seen[c.m_controlID], 1) << "control " << c.m_controlID << " of dialog " << dialog;
            });
    };
    for (const CSKDlgWin* w : d.m_dlgWins.m_items) check({&w->m_root}, w->m_ID);
    for (const CSKTabDlgSheet* s : d.m_tabDlgs.m_items) {
        // The sheet, its pages and their sub-pages are checked together as one dialog, so a number
        // used on one page may not appear on another.
        std::vector<const CSKCase*> roots = {&s->m_root};
        for (const CSKTabDlgPage* p : s->m_pages.m_items) {
            roots.push_back(&p->m_root);
            for (const CSKSubTabDlgPage* sub : p->m_subTabs.m_items) roots.push_back(&sub->m_root);
        }
        check(roots, s->m_ID);
    }
}

TEST_P(Shipped, DiagramCoversTheAirSideComponents) {
    ASSERT_EQ(LoadAll(1), 1) << Joined(boxes_);
    CSKDiagWin* w = nullptr;
    ASSERT_TRUE(Formvane_GetDiagWindow(&w, 12345));
    EXPECT_EQ(w->m_key, -1);
    std::set<std::string> bitmaps;
    std::set<int> statuses;
    int spreads = 0;
    ForEachControl(w->m_root, [&](const CSKControl& c) {
        // Icon buttons carry their bitmap name in m_text8, and their command must have
        // installation data in the diagram store.
        if (c.m_itemType == formvane::kHeadIconButton) {
            bitmaps.insert(c.m_text8);
            CBtnInstallInfo* b = nullptr;
            EXPECT_TRUE(Formvane_GetBtnInstallInfo(&b, c.m_command)) << c.m_text8;
        }
        if (c.m_itemType == formvane::kHeadSpread) {
            ++spreads;
            CSKZqSpread* s = nullptr;
            // For a spreadsheet control, m_keyword holds the spreadsheet's identifier, not a
            // keyword number.
            EXPECT_TRUE(Formvane_GetSpread(&s, c.m_keyword));
        }
    });
    // These bitmaps are the required minimum; further icons on the diagram do not fail the test.
    for (const char* b : {"BS_SFAN", "BS_RFAN", "BS_CLCL", "BS_HTCL", "BS_OAEC", "BS_HUMH", "BS_ZBX1"})
        EXPECT_TRUE(bitmaps.count(b)) << b;
    EXPECT_EQ(spreads, 1);
    for (const CBtnInstallInfo* b : formvane::DiagramStore().m_installInfo.m_items)
        for (int k = 0; k < b->m_numConditions; ++k) statuses.insert(b->m_statuses[k]);
    // The comparison is exact: a missing status fails, and so does a new one such as 7. Statuses
    // come from the whole installation store, not just from buttons on this diagram.
    EXPECT_EQ(statuses, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    CIconCaseArray* ic = nullptr;
    EXPECT_TRUE(Formvane_GetIconCase(&ic, 4));
}

TEST_P(Shipped, EveryKeywordHasAReadableDefaultLabel) {
    ASSERT_EQ(LoadAll(1), 1) << Joined(boxes_);
    for (int command = 1; command <= KLOOMGetNumCommands(); ++command) {
        // There is no edition filter here, so the refrigeration commands need default labels in
        // both folders.
        if (!UserCommand(command)) continue;
        const int sets = GetVetraNumKeywordSets(command);
        const int perSet = KLOOMGetNumKeywords(command - 1, 0);
        for (int s = 1; s <= sets; ++s) {
            const int first = KLOOMGetFirstKeywordIdx(command - 1, s);
            for (int k = first; k < first + perSet; ++k) {
                if (DeliberatelyHidden(KeywordName(k))) continue;
                CVetraDefaultData* d = nullptr;
                // Commands with a single keyword set are looked up under set 0; those with several
                // use the set number from 1. Here k is the keyword number itself, not an offset.
                ASSERT_TRUE(Formvane_GetDefaultData(&d, command, sets > 1 ? s : 0, k));
                // Generated labels carry the command name and a colon.
                EXPECT_EQ(d->m_label.find(':'), std::string::npos) << CommandName(command) << " " << d->m_label;
                EXPECT_GT(d->m_itemHelpID, 0);
            }
        }
    }
}

TEST_P(Shipped, PicturesNamedExist) {
    ASSERT_EQ(LoadAll(1), 1) << Joined(boxes_);
    // Without this check an empty picture store would let the loop below pass without testing
    // anything.
    ASSERT_GT(formvane::PictureStore().GetSize(), 0);
    for (const CPictureData* p : formvane::PictureStore().m_items)
        EXPECT_TRUE(fs::exists(Screens() + "/" + p->m_fileName)) << p->m_fileName;
    // Every picture control of the dialogs names a listed picture.
    for (const CSKDlgWin* w : formvane::ScreenKeyStore().m_dlgWins.m_items)
        ForEachControl(w->m_root, [&](const CSKControl& c) {
            // For picture controls m_itemValue is the picture's identifier; other item types are
            // passed over.
            if (c.m_itemType != formvane::kHeadPicture) return;
            CPictureData* p = nullptr;
            EXPECT_TRUE(Formvane_GetPictureData(&p, c.m_itemValue)) << c.m_itemValue;
        });
}

// The independent decoder reads the caches back and counts what the text
// files hold.
TEST_P(Shipped, IndependentDecoderCountsWhatTheTextHolds) {
    // Loading from text first writes the cache files that the decoder reads next.
    ASSERT_EQ(LoadAll(1), 1) << Joined(boxes_);
    // The arguments go in pairs, each cache followed by the text it was made from. The defaults
    // cache is not among them.
    const std::string command = std::string(TERMOVA_PYTHON) + " " + FORMVANE_TESTS_DIR + "/decode_cache.py " +
                                scratch_.Path("Dialogs.bin") + " " + Screens() + "/VetraDialogs.txt " +
                                scratch_.Path("Diagrams.bin") + " " + Screens() + "/VetraAirSystemDiagrams.txt " +
                                scratch_.Path("Pictures.bin") + " " + Screens() + "/PictureIDs.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Every test above runs once per value, and each value must be a folder under the program folder.
INSTANTIATE_TEST_SUITE_P(Editions, Shipped, ::testing::Values("Screens", "ScreensR"));

}  // namespace
