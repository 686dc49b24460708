// The plain rules of deleting, renaming and linking and of the component
// libraries, over small tables and a test model whose dump shows every link
// and value.
#include "editing/delete_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using namespace editing;

// Checks the decision functions and RunDeleteSteps without dialogs or the real data model. The
// decision functions take plain counts, modes and lists and return message numbers, new links or
// choices, so many of the tests are tables of cases. The step tests run a plan against TestModel,
// an in-memory DeleteModel: links are changed, then referring values, then the component is
// deleted, and a refusal on the way must leave the model's dump as it was. Fixture() and PlanOf()
// describe the same components and have to agree, since the steps work from both.
TEST(DeleteRules, RefusalsComeInTheirOrder) {
    struct Case {
        const char* what;
        DeleteCounts counts;
        int text;
        int count;
    };
    DeleteCounts all;  // every refusal at once: the first wins
    all.componentChosen = false;
    all.children = 2;
    all.incompatibleRequired = 1;
    all.assignmentResult = 1;
    // Each copy lifts the refusal that won in the one before, so the next in the order shows: 41
    // for nothing chosen, then 11 for children, 31 for incompatible required values, 48 for list
    // result 1 and 49 for result 2.
    DeleteCounts children = all;
    children.componentChosen = true;
    DeleteCounts incompatible = children;
    incompatible.children = 0;
    DeleteCounts full = incompatible;
    full.incompatibleRequired = 0;
    DeleteCounts invalid = full;
    invalid.assignmentResult = 2;
    // Fresh counts raise none of the refusals above, so from here only the list modes matter: an
    // empty list is refused before a missing choice, 43 before 44 for links and 46 before 47 for
    // replacements.
    DeleteCounts noTargets;
    noTargets.linked = 2;
    noTargets.linkMode = kLinkToChosen;
    DeleteCounts noTarget = noTargets;
    noTarget.linkTargets = 3;
    DeleteCounts noReplacements;
    noReplacements.assignments = 4;
    noReplacements.assignMode = kAssignReplaceAll;
    DeleteCounts noReplacement = noReplacements;
    noReplacement.replacements = 2;
    DeleteCounts chosen = noReplacement;
    chosen.replacement = 1;
    DeleteCounts unlinkedChosenMode;  // mode 3 with nothing linked: no list needed
    unlinkedChosenMode.linkMode = kLinkToChosen;
    DeleteCounts oneChild;
    oneChild.children = 1;
    const Case cases[] = {
        {"nothing chosen", all, 41, 0},        {"children", children, 11, 2},
        {"one child", oneChild, 11, 1},        {"incompatible required", incompatible, 31, 1},
        {"list full", full, 48, 0},            {"invalid", invalid, 49, 0},
        {"no link targets", noTargets, 43, 0}, {"no link target chosen", noTarget, 44, 0},
        {"no replacements", noReplacements, 46, 0}, {"no replacement chosen", noReplacement, 47, 0},
        {"all chosen", chosen, 0, 0},          {"mode 3 without linked", unlinkedChosenMode, 0, 0},
    };
    for (const Case& c : cases) {
        const DeleteRefusal r = CheckDeleteRefusals(c.counts);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.count, c.count) << c.what;
    }
    EXPECT_EQ(CheckDeleteRefusals(children).more, (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(CheckDeleteRefusals(incompatible).more, (std::vector<int>{34, 35}));
}

TEST(DeleteRules, TheNewLinkByMode) {
    // mode, candidates, own linkage, chosen, new link
    const std::tuple<int, bool, int, int, int> cases[] = {
        {kLinkToOwnTarget, true, 7, 9, 7}, {kLinkToOwnTarget, false, 7, 9, 0}, {kLinkAskEach, true, 7, 9, -1},
        {kLinkAskEach, false, 7, 9, 0},    {kLinkUnlink, true, 7, 9, 0},       {kLinkToChosen, true, 7, 9, 9},
        {kLinkToChosen, false, 7, 9, 0},
    };
    // An answer of 0 unlinks and -1 means the user has to be asked. Each case without candidates
    // gives 0, so kLinkToChosen with 9 chosen still unlinks.
    for (const auto& [mode, candidates, own, chosen, expected] : cases)
        EXPECT_EQ(PlanNewLink(mode, candidates, own, chosen), expected) << mode << " " << candidates;
}

TEST(DeleteRules, TheActionOnAReferringValue) {
    // mode, required, compatible, action
    const std::tuple<int, bool, bool, ValueAction> cases[] = {
        {kAssignAskEach, true, true, ValueAction::Ask},       {kAssignAskEach, false, true, ValueAction::Ask},
        {kAssignAskEach, false, false, ValueAction::Clear},   {kAssignAskEach, true, false, ValueAction::Ask},
        {kAssignClearAll, true, true, ValueAction::Clear},    {kAssignReplaceAll, true, true, ValueAction::Replace},
        {kAssignReplaceAll, false, false, ValueAction::Clear},
    };
    // A value that is neither required nor compatible is cleared whether the mode asks or
    // replaces; a required one is still asked about in kAssignAskEach even when incompatible.
    for (const auto& [mode, required, compatible, expected] : cases) {
        ReferringValue v;
        v.required = required;
        v.compatible = compatible;
        EXPECT_EQ(PlanValueAction(mode, v), expected) << mode << required << compatible;
    }
}

// A model of links and values whose dump lists everything, with stores that
// can be made to fail.
class TestModel : public DeleteModel {
public:
    // Component to link target, with 0 for no link. Linkage() reads through operator[], which adds
    // a zero entry for an unknown component and would show up as a new line in Dump().
    std::map<int, int> links;
    std::map<std::tuple<int, int, int>, StoredValue> values;
    int deleted = 0;
    int target = 100;  // the component deleted
    // Component, keyword and element of the values StoreValue() refuses. RestoreValue() does not
    // look here, so writing back works even where a store was made to fail.
    std::set<std::tuple<int, int, int>> failStore;
    bool failDelete = false;
    int listResult = 0;

    int Linkage(int c) override { return links[c]; }
    bool SetLinkage(int c, int t) override {
        if (t == -5) return false;
        links[c] = t;
        return true;
    }
    StoredValue Value(int c, int k, int e) override { return values[{c, k, e}]; }
    bool StoreValue(int c, int k, int e, const StoredValue& v) override {
        if (failStore.count({c, k, e})) return false;
        StoredValue s = v;
        // An ordinary store marks the value as edited, whatever status came in. Undoing with
        // StoreValue() would therefore turn the fixture's status 2 into 7 and the dumps would
        // differ; RestoreValue() is what puts the old status back.
        s.status = 7;  // a user edit
        values[{c, k, e}] = s;
        return true;
    }
    void RestoreValue(int c, int k, int e, const StoredValue& v) override { values[{c, k, e}] = v; }
    int LinkedCount() override {
        int n = 0;
        // Counted afresh from the map, so a link moved off the target drops out at once and one
        // the steps left alone is still found.
        for (const auto& l : links) n += l.second == target;
        return n;
    }
    int AssignmentCount(int* result) override {
        *result = listResult;
        int n = 0;
        // Symbol values alone count as references: clearing sets symbol to false and replacing
        // changes the reference, and either takes the value out of the count.
        for (const auto& v : values) n += v.second.symbol && v.second.reference == target;
        return n;
    }
    bool Delete() override {
        if (failDelete) return false;
        deleted = target;
        return true;
    }
    std::string Dump() const {
        std::ostringstream out;
        for (const auto& l : links) out << "link " << l.first << " " << l.second << "\n";
        for (const auto& v : values)
            out << "value " << std::get<0>(v.first) << " " << std::get<1>(v.first) << " " << std::get<2>(v.first) << " "
                << v.second.symbol << " " << v.second.number << " " << v.second.reference << " " << v.second.status
                << "\n";
        out << "deleted " << deleted << "\n";
        return out.str();
    }
};

// B (100) linked by 1 and 2, linked itself to 50; three values refer to it.
TestModel Fixture() {
    TestModel m;
    // B's own link to 50 is what kLinkToOwnTarget hands on to 1 and 2; 3 is unlinked and serves as
    // the chosen target.
    m.links = {{1, 100}, {2, 100}, {3, 0}, {100, 50}};
    for (int c : {10, 11, 12}) m.values[{c, 4, 0}] = StoredValue{true, 0, 100, 2};
    m.values[{13, 4, 0}] = StoredValue{false, 3.5, 0, 1};
    return m;
}

DeletePlan PlanOf(int linkMode, int assignMode) {
    DeletePlan p;
    p.linkMode = linkMode;
    p.hasCandidates = true;
    p.ownLinkage = 50;
    p.chosenTarget = 3;
    p.linked = {1, 2};
    p.assignMode = assignMode;
    p.replacementSymbol = 60;
    for (int c : {10, 11, 12}) p.values.push_back({c, 4, 0, true, true});
    return p;
}

TEST(DeleteSteps, UnlinkAndClearDeletes) {
    TestModel m = Fixture();
    DeleteChangeLog log;
    std::vector<int> prompted;
    DeleteAsk ask;
    ask.promptRequired = [&](int c) { prompted.push_back(c); };
    EXPECT_EQ(RunDeleteSteps(m, log, PlanOf(kLinkUnlink, kAssignClearAll), ask), 0);
    EXPECT_EQ(m.links[1], 0);
    EXPECT_EQ(m.links[2], 0);
    EXPECT_EQ(prompted, (std::vector<int>{1, 2}));
    for (int c : {10, 11, 12}) {
        const StoredValue v = m.values[{c, 4, 0}];
        EXPECT_FALSE(v.symbol);
        EXPECT_EQ(v.number, kUndefinedValue);
    }
    EXPECT_EQ(m.deleted, 100);
    EXPECT_TRUE(log.Changes().empty());
}

TEST(DeleteSteps, ReplaceAndOwnTarget) {
    TestModel m = Fixture();
    DeleteChangeLog log;
    // Neither mode asks, so a DeleteAsk without callbacks is enough. 1 and 2 move from 100 to 50,
    // closing the gap that deleting B would leave.
    EXPECT_EQ(RunDeleteSteps(m, log, PlanOf(kLinkToOwnTarget, kAssignReplaceAll), {}), 0);
    EXPECT_EQ(m.links[1], 50);
    EXPECT_EQ(m.links[2], 50);
    EXPECT_EQ(m.values[std::make_tuple(10, 4, 0)].reference, 60);
    EXPECT_TRUE(m.values[std::make_tuple(10, 4, 0)].symbol);
}

TEST(DeleteSteps, ARefusalInTheValuesWritesBackBothLinks) {
    struct Case {
        const char* what;
        int assignMode;
        std::function<void(TestModel&)> spoil;
        int text;
    };
    // The failing store is the second of three, so one value is already cleared when it refuses;
    // the refused delete comes after links and values have all been changed, which makes the
    // longest write-back.
    const Case cases[] = {
        {"store fails", kAssignClearAll, [](TestModel& m) { m.failStore.insert({11, 4, 0}); }, 42},
        {"list full", kAssignClearAll, [](TestModel& m) { m.listResult = 1; }, 48},
        {"invalid", kAssignReplaceAll, [](TestModel& m) { m.listResult = 2; }, 49},
        {"one left", kAssignAskEach, [](TestModel&) {}, 45},
        {"delete refused", kAssignClearAll, [](TestModel& m) { m.failDelete = true; }, 50},
    };
    for (const Case& c : cases) {
        TestModel m = Fixture();
        c.spoil(m);
        const std::string before = m.Dump();
        DeleteChangeLog log;
        DeleteAsk ask;
        // Mode 0 asks: the answer stores two of the three values (as the
        // bound list does) and leaves the third.
        ask.value = [&m](const ReferringValue& v) {
            // Component 12 keeps naming 100, so one reference is left and the answer is 45. The
            // callback writes to the model itself, not to the log, yet 10 and 11 must also get
            // their old values back.
            if (v.component != 12) m.StoreValue(v.component, v.keyword, v.element, StoredValue{true, 0, 60, 0});
        };
        EXPECT_EQ(RunDeleteSteps(m, log, PlanOf(kLinkToChosen, c.assignMode), ask), c.text) << c.what;
        EXPECT_EQ(m.Dump(), before) << c.what;
        EXPECT_TRUE(log.Changes().empty()) << c.what;
    }
}

TEST(DeleteSteps, AComponentStillLinkedRefusesAndWritesBack) {
    TestModel m = Fixture();
    const std::string before = m.Dump();
    DeleteChangeLog log;
    DeleteAsk ask;
    // Component 1 moves to 3, while -1 leaves 2 on 100; the link count is then 1 and not 0, which
    // refuses with 42 and sends 1 back to 100.
    ask.link = [](int c) { return c == 1 ? 3 : -1; };  // the second is left linked
    EXPECT_EQ(RunDeleteSteps(m, log, PlanOf(kLinkAskEach, kAssignClearAll), ask), 42);
    EXPECT_EQ(m.Dump(), before);
}

TEST(DeleteSteps, ANotRequiredIncompatibleValueIsClearedInModeZero) {
    TestModel m = Fixture();
    DeletePlan p = PlanOf(kLinkUnlink, kAssignAskEach);
    // Value 10 is neither required nor compatible, so it is cleared without a question and the
    // callback sees just 11 and 12.
    p.values = {{10, 4, 0, false, false}, {11, 4, 0, true, true}, {12, 4, 0, true, true}};
    std::vector<int> asked;
    DeleteAsk ask;
    ask.value = [&](const ReferringValue& v) {
        asked.push_back(v.component);
        m.StoreValue(v.component, v.keyword, v.element, StoredValue{true, 0, 60, 0});
    };
    DeleteChangeLog log;
    EXPECT_EQ(RunDeleteSteps(m, log, p, ask), 0);
    EXPECT_EQ(asked, (std::vector<int>{11, 12}));
    EXPECT_EQ(m.values[std::make_tuple(10, 4, 0)].number, kUndefinedValue);
}

TEST(RenameRules, NameChecksByMode) {
    const auto isCommand = [](const std::string& n) { return n == "SPACE"; };
    const auto isUsed = [](const std::string& n) { return n == "Office" || n == "Other"; };
    // mode, name, text
    const std::tuple<int, const char*, int> cases[] = {
        {kRename, "", 19},         {kRename, "   ", 23},     {kRename, "--", 23},   {kRename, "SPACE", 20},
        {kRename, "Other", 21},    {kRename, "Office", 0},   {kRename, "New", 0},   {kLibraryName, "Office", 21},
        {kLibraryName, "   ", 23}, {kLibraryName, "New", 0},
    };
    // Office is the component's present name, so keeping it passes in kRename although isUsed
    // reports it, while kLibraryName refuses it with 21. An empty name gets 19, but one of blanks
    // or dashes 23.
    for (const auto& [mode, name, text] : cases)
        EXPECT_EQ(CheckRenameName(mode, name, "Office", isCommand, isUsed), text) << mode << " '" << name << "'";
}

TEST(RenameRules, TheLinkList) {
    int selected = -1;
    EXPECT_EQ(LinkChoices(kLink, {5, 6, 7}, 6, &selected), (std::vector<int>{0, 5, 6, 7}));
    // A position in the returned list, not a reference: 6 sits at 2 behind the leading 0 entry for
    // no link.
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(LinkChoices(kLink, {5, 6}, 0, &selected), (std::vector<int>{0, 5, 6}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(LinkChoices(kRelink, {5, 6, 7}, 6, &selected), (std::vector<int>{0, 5, 7}));
}

TEST(LibraryRules, CategoryChoiceAndLibraries) {
    EXPECT_EQ(DefaultCategorySelection(0), -1);
    EXPECT_EQ(DefaultCategorySelection(1), 0);
    EXPECT_EQ(DefaultCategorySelection(3), 1);
    EXPECT_EQ(LibrariesToList(0), (std::vector<int>{0}));
    EXPECT_EQ(LibrariesToList(-1), (std::vector<int>{0}));
    EXPECT_EQ(LibrariesToList(2), (std::vector<int>{0, 2}));
}

TEST(LibraryRules, EntriesOfACategoryInLibraryOrder) {
    const auto entriesOf = [](int library) {
        if (library == 0) return std::vector<LibraryEntryInfo>{{3, 1, 11, "Brick"}, {3, 2, 12, "Foam"}, {4, 1, 13, "X"},
                                                              {3, 1, 14, "Stone"}};
        if (library == 2) return std::vector<LibraryEntryInfo>{{3, 1, 21, "Mine"}};
        return std::vector<LibraryEntryInfo>{};
    };
    const auto listed = EntriesOfCategory({0, 2, 5}, 3, 1, entriesOf);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "Brick");
    // The index is the zero-based place in the whole library, not among the matches: Stone is the
    // second match but the fourth entry, so 3. Library 5 has no entries and adds nothing.
    EXPECT_EQ(listed[1].index, 3);
    EXPECT_EQ(listed[1].id, 14);
    EXPECT_EQ(listed[2].library, 2);
    EXPECT_EQ(listed[2].name, "Mine");
}

TEST(LibraryRules, APathIsFittedByItsMeasuredWidth) {
    // Seven pixels a character: 34 units of 5 pixels fit 24 characters.
    const auto width = [](const std::string& t) { return static_cast<int>(t.size()) * 7; };
    const std::string path = "/home/user/termova/kelvo/libraries/standard.lib";
    const std::string fitted = FitPathToWidth(path, 170, width);
    EXPECT_LE(width(fitted), 170);
    // Guards against cutting too much: 24 characters measure 168 and pass, 23 measure 161 and fall
    // below 163.
    EXPECT_GE(width(fitted), 170 - 7);
    EXPECT_NE(fitted.find("..."), std::string::npos);
    EXPECT_EQ(fitted.substr(fitted.size() - 12), "standard.lib");
    EXPECT_EQ(FitPathToWidth("/a/b.lib", 170, width), "/a/b.lib");
}

TEST(LibraryRules, SaveNameChecks) {
    // The padded entry shows that trailing blanks are ignored as well as case, so brick matches
    // it.
    const std::vector<std::string> target = {"Brick   ", "Foam"};
    const std::vector<std::string> mainSame = {"Concrete"};
    const std::tuple<const char*, SaveNameCheck> cases[] = {
        {"", SaveNameCheck::Empty},          {"brick", SaveNameCheck::UsedInTarget},
        {"FOAM", SaveNameCheck::UsedInTarget}, {"Concrete", SaveNameCheck::AskMainLibrary},
        {"Glass", SaveNameCheck::Accept},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(CheckLibrarySaveName(name, target, mainSame), expected) << name;
    // Another command's main-library entry of that name raises no question.
    EXPECT_EQ(CheckLibrarySaveName("Concrete", target, {}), SaveNameCheck::Accept);
}

TEST(LibraryRules, SaveOptionsFromThePreferences) {
    std::map<std::string, int> stored;
    const auto readInt = [&stored](const char* key, int fallback) {
        const auto it = stored.find(key);
        return it == stored.end() ? fallback : it->second;
    };
    // With nothing stored readInt returns the fallback, so this reads the defaults; the second
    // argument is the default for compliance.
    LibrarySaveOptions o = ReadLibrarySaveOptions(readInt, false);
    EXPECT_TRUE(o.library && o.linked && o.reference && o.userData && o.userDef);
    EXPECT_FALSE(o.children);
    EXPECT_FALSE(o.compliance);
    EXPECT_TRUE(ReadLibrarySaveOptions(readInt, true).compliance);
    // A stored 5 counts as on, and the stored 0 for compliance wins over the default of true.
    stored = {{"LibSaveChildren", 5}, {"LibSaveLinked", 0}, {"LibSaveCompliance", 0}};
    o = ReadLibrarySaveOptions(readInt, true);
    EXPECT_TRUE(o.children);
    EXPECT_FALSE(o.linked);
    EXPECT_FALSE(o.compliance);
}

}  // namespace
