// The plain rules: planning a creation, the create dialogs' OK checks and
// the required-inputs lists.
#include <set>

#include "editing/component_rules.h"
#include "editing/window_report_import.h"

#include "screens_fixture.h"

namespace {

using editing::RecreationItem;
using namespace editing;

// Calls the editing rules with small literal inputs and compares what they return. The planning
// tests turn items into records with PlanNewComponents and pass these on to CountToCreate,
// CreationOrder and AssignDefaultNames, which needs no fixture. The name, parameter, parent
// warning and list checks use the fixture for its model, interface texts and collected message
// boxes. The two reference lists keep their contents between calls, so their test resets the first
// before use and clears the second at the end.
class EditingRules : public sctest::ScreensTest {};

TEST(PlanRules, ASharedScheduleIsCreatedOnceAndChildrenFirstOrder) {
    // A space (source 10) with two children (20, 21) that both refer to
    // schedule 30; the schedule comes through both children's assignments.
    const std::vector<RecreationItem> items = {
        {true, 7, 20, 0, 0, 10},    // child 1
        {true, 7, 21, 0, 0, 10},    // child 2
        {false, 3, 30, 55, 0, 20},  // schedule referred to by child 1
        {false, 3, 30, 55, 0, 21},  // the same schedule by child 2
    };
    // Record 0 is the new component itself and record i + 1 comes from item i. An item's last
    // field is the source that refers to it, which is looked up among the records: 10 gives
    // referrer 0, 20 gives 1 and 21 gives 2. The level is one more than the referrer's, so both
    // schedule records get 2.
    auto records = PlanNewComponents(5, 10, 99, "New Space", items);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].values[kChild], 1);
    EXPECT_EQ(records[0].values[kLevel], 0);
    EXPECT_EQ(records[1].values[kReferrer], 0);
    EXPECT_EQ(records[1].values[kLevel], 1);
    EXPECT_EQ(records[3].values[kReferrer], 1);
    EXPECT_EQ(records[4].values[kReferrer], 2);
    EXPECT_EQ(records[3].values[kLevel], 2);
    // One representative for the schedule: the first at the lowest level.
    EXPECT_EQ(records[3].values[kRepresentative], -1);
    // Record 4 repeats source 30 and points to record 3, whose -1 means that it stands for itself.
    // Only the latter kind is counted and ordered: five records less one gives 4, and index 4 is
    // absent from the creation order.
    EXPECT_EQ(records[4].values[kRepresentative], 3);
    EXPECT_EQ(CountToCreate(records), 4);
    // Assignments from the deepest level, then the children in list order.
    EXPECT_EQ(CreationOrder(records), (std::vector<int>{3, 0, 1, 2}));
}

TEST(PlanRules, AChildItemRepresentsASourceBeforeAnAssignment) {
    const std::vector<RecreationItem> items = {
        {false, 3, 40, 55, 0, 10},  // the component refers to 40 (level 1)
        {true, 7, 20, 0, 0, 10},
        {true, 3, 40, 0, 0, 20},    // 40 is also a child of 20 (level 2)
    };
    auto records = PlanNewComponents(5, 10, 0, "X", items);
    // Source 40 is in record 1 as an assignment at level 1 and in record 3 as a child at level 2.
    // The child wins although it lies deeper, so the lowest level decides only between
    // assignments.
    EXPECT_EQ(records[1].values[kRepresentative], 3);
    EXPECT_EQ(records[3].values[kRepresentative], -1);
    // The third argument is 0 here, so record 0 is no child; the test above passes 99 and gets 1.
    EXPECT_EQ(records[0].values[kChild], 0);
}

TEST(PlanRules, DefaultNamesCountUpPerCommand) {
    const std::vector<RecreationItem> items = {{true, 7, 20, 0, 0, 10}, {true, 7, 21, 0, 0, 10}};
    auto records = PlanNewComponents(5, 10, 1, "Mine", items);
    const auto order = CreationOrder(records);
    // The first callback gives how many components of a command exist, and numbering starts one
    // above that. With 4 of command 7, record 1 asks for 5 and gets it; record 2 asks for 6, and
    // the namer returns 7 as the number it really used.
    AssignDefaultNames(records, order, [](int c) { return c == 7 ? 4 : 2; },
                       [](std::string& out, int c, int start) {
                           // 6 is taken: the namer moves on.
                           if (start == 6) start = 7;
                           out = "C" + std::to_string(c) + " " + std::to_string(start);
                           return start;
                       });
    EXPECT_EQ(records[0].name, "Mine");
    // The given name "Mine" is kept, but the occurrence is still numbered: 2 existing plus 1.
    EXPECT_EQ(records[0].values[kOccurrence], 3);
    EXPECT_EQ(records[1].name, "C7 5");
    EXPECT_EQ(records[2].name, "C7 7");
}

TEST_F(EditingRules, CreateDialogNameChecksInOrder) {
    // This has to exist before the table runs, or "South" would not be refused as a name in use.
    NewComponent("SPACE", "South");
    const int spaceType = VetraExpGetSymbolTypeOfCommand(Cmd("SPACE"));
    // A text of 0 means the name is accepted. The excess is the number of characters over 32, so
    // 33 characters give 1 and exactly 32 pass.
    struct Row {
        std::string name;
        int text, excess;
    } rows[] = {
        {"", 25, 0},
        {std::string(32, 'a'), 0, 0},
        {std::string(33, 'a'), 41, 1},
        {"South", 27, 0},
        {" .-,; ", 30, 0},
        {"SPACE", 26, 0},
        {"North", 0, 0},
    };
    for (const Row& r : rows) {
        const NameCheck c = CheckComponentName(r.name, spaceType);
        EXPECT_EQ(c.text, r.text) << "'" << r.name << "'";
        EXPECT_EQ(c.excess, r.excess) << "'" << r.name << "'";
    }
}

TEST_F(EditingRules, ParameterChecksInOrder) {
    ASSERT_GT(CindrelCreateParameter("Taken", 1, "3"), 0);
    // An empty message means the input is accepted. Type 0 wants a number and type 1 an existing
    // symbol, while type 2 takes "Anything"; -1 stands for no type chosen. The empty value with
    // type 0 is no number either, yet it gets the missing value message, so that check comes
    // before the numeric one.
    struct Row {
        std::string name;
        int type;
        std::string value, message;
    } rows[] = {
        {"", 0, "1", "You must enter a name in the name field before selecting OK."},
        {std::string(33, 'p'), 0, "1", "Names are limited to 32 characters: this one is 1 too long."},
        {"Taken", 0, "1", "This name is already in use, enter a unique name for the parameter."},
        {"P1", -1, "1", "Invalid or no parameter type defined."},
        {"P1", 0, "", "Invalid or no parameter value defined."},
        {"P1", 0, "abc", "Invalid numeric value entered."},
        {"P1", 1, "NoSuchSymbol", "Undefined symbol entered for parameter value."},
        {"P1", 0, "2.5", ""},
        {"P1", 2, "Anything", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(CheckParameterInput(r.name, r.type, r.value), r.message) << r.name;
}

TEST_F(EditingRules, ParentWarningNamesUpToFiveTypes) {
    const int floor = Cmd("FLOOR"), space = Cmd("SPACE");
    const std::string f = shell::GetComponentTypeString(floor), s = shell::GetComponentTypeString(space);
    EXPECT_EQ(ParentWarningText({floor}), util::GetUIString(19, 32) + f + ".");
    EXPECT_EQ(ParentWarningText({floor, space}), util::GetUIString(19, 32) + f + util::GetUIString(19, 40) + s + ".");
    // Seven types go in and the last two are dropped without a trace in the text. Repeated types
    // are not merged: floor is named four times.
    const std::string seven = ParentWarningText({floor, floor, floor, floor, space, space, space});
    // Five names: ", " between the first four, 19/40 before the fifth.
    EXPECT_EQ(seven, util::GetUIString(19, 32) + f + ", " + f + ", " + f + ", " + f + util::GetUIString(19, 40) + s + ".");
}

TEST_F(EditingRules, ListsRefuseADuplicateWithTheirFixedTexts) {
    // The list outlives a single test, so a reference left by an earlier one could make the first
    // add fail.
    ResetRequiredInputLists();
    EXPECT_TRUE(AddRefToCurrentlyGatheringReqKeyValueList(7, nullptr));
    EXPECT_TRUE(util::IsRefInCurrentlyGatheringReqKeyValueList(7));
    EXPECT_FALSE(util::IsRefInCurrentlyGatheringReqKeyValueList(0));
    // The refused add leaves no second entry behind: a single removal below is enough to take 7
    // out of the list.
    EXPECT_FALSE(AddRefToCurrentlyGatheringReqKeyValueList(7, nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Component already being checked for dynamic required values.");
    EXPECT_EQ(boxes[0].caption, "AddRefToCurrentlyGatheringReqKeyValueList()");
    RemoveRefFromCurrentlyGatheringReqKeyValueList(7);
    EXPECT_FALSE(util::IsRefInCurrentlyGatheringReqKeyValueList(7));

    QWidget owner;
    EXPECT_TRUE(AddRefToSkipRequiredKeywordProcessingList(9, &owner));
    EXPECT_FALSE(AddRefToSkipRequiredKeywordProcessingList(9, &owner));
    // The boxes are not cleared in between, so this refusal's message is the second one, at index
    // 1.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Component already being skipped in terms of dynamic required value collection.");
    EXPECT_EQ(boxes[1].caption, "AddRefToSkipRequiredKeywordProcessingList()");
    std::vector<long> refs = {3, 9, 4, 9};
    // Both occurrences of 9 are removed and counted, and the remaining references keep their
    // order.
    EXPECT_EQ(RemoveSkippedRefs(refs), 2);
    EXPECT_EQ(refs, (std::vector<long>{3, 4}));
    ClearSkipRequiredKeywordProcessingList();
    EXPECT_FALSE(IsInSkipList(9));
}

// The glass type made for an imported glass-type code: its first 26
// characters without trailing blanks and " GT", numbered from the glass types
// before the import plus one while the name is taken.
TEST(WindowReportImport, GlassTypeNames) {
    // The count before the import matters only once the plain name is taken: 5 makes the first try
    // GT6, and if that is taken too, GT7. The cut at 26 characters plus " GT" gives at most 29
    // before a number is added. In the last row the 26th character is a blank, so 25 remain.
    struct Case {
        std::string code;
        int before;
        std::set<std::string> taken;
        std::string name;
    } cases[] = {
        {"Wing Double Argon", 0, {}, "Wing Double Argon GT"},
        {"Wing Double Argon", 5, {"Wing Double Argon GT"}, "Wing Double Argon GT6"},
        {"Wing Double Argon", 5, {"Wing Double Argon GT", "Wing Double Argon GT6"}, "Wing Double Argon GT7"},
        // 30 characters: the first 26, the blank at the cut removed.
        {"Triple Low-e Krypton 4mm Clr", 0, {}, "Triple Low-e Krypton 4mm C GT"},
        {"Double Clear Air 6mm 12mm ab", 0, {}, "Double Clear Air 6mm 12mm GT"},
    };
    for (const Case& c : cases) {
        // The rule asks this callback whether a name is in use, so the set replaces a model here.
        const std::string name = ImportedGlassTypeName(c.code, c.before, [&](const std::string& n) { return c.taken.count(n) > 0; });
        EXPECT_EQ(name, c.name) << c.code;
    }
}

}  // namespace
