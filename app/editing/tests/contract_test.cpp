// What the component services rely on of the data model's calls, pinned:
// the creation limit, the name check's three answers, the modification
// records' words, the required-inputs error flag, the recreation list and
// the copy's answer.
#include "editing_fixture.h"

#include "extora/relations.h"

namespace {

// Drives the data model's calls directly and pins the return codes and record layouts that the
// component services decode. Several answers carry two facts in one int: the sign is the verdict
// and the magnitude a maximum or a symbol index. The tests create components through model_ or
// CindrelCreateObject, make one change or query, and check the raw answer, in places beside its
// decoded form from ReadModifications or ReadRecreationInfo. The modification records are shared
// state, so VetraExpResetModStruct has to run before the step whose record is wanted.
class Contract : public edtest::EditingTest {};

TEST_F(Contract, CanCreateAnotherIsMinusTheMaximumAtTheLimit) {
    const int site = Cmd("SITE-PARAMETERS");
    const int max = VetraExpGetCommandMaxOccurences(site);
    ASSERT_GE(max, 1);
    EXPECT_GT(VetraExpCanCreateAnother(site), 0);
    for (int i = 0; i < max; ++i) ASSERT_GT(model_->CreateComponent(site, "Site " + std::to_string(i)), 0);
    // With a maximum of 3, three sites turn the answer from positive to -3, so a caller tests for
    // > 0 and negates the rest to name the limit in a message.
    EXPECT_EQ(VetraExpCanCreateAnother(site), -max);
    EXPECT_EQ(CindrelCreateObject(site, 0, "One More"), 0);
}

TEST_F(Contract, DuplicateNameIsPositiveForAComponentNegativeForAPredefinedSymbol) {
    const int spaceType = VetraExpGetSymbolTypeOfCommand(Cmd("SPACE"));
    NewComponent("SPACE", "South");
    EXPECT_GT(VetraExpIsDuplicateUName("South", spaceType), 0);
    EXPECT_GT(VetraExpIsDuplicateUName("South", 0), 0);
    EXPECT_EQ(VetraExpIsDuplicateUName("Nowhere", spaceType), 0);
    const int predefined = model_->AddPredefinedSymbol("Library Space", spaceType);
    ASSERT_GT(predefined, 0);
    // The sign separates a predefined symbol from a component's name, and the magnitude is the
    // same index the table lookup gives; a caller that tests only for non-zero cannot tell the two
    // apart.
    EXPECT_EQ(VetraExpIsDuplicateUName("Library Space", spaceType), -predefined);
    EXPECT_EQ(VetraExpGetPreDefinedSymbolTableIndex("Library Space", spaceType), predefined);
    EXPECT_TRUE(VetraExpIsCommandName("SPACE"));
    EXPECT_FALSE(VetraExpIsCommandName("South"));
}

TEST_F(Contract, ModificationRecordsCarryCommandKeywordElementAndComponentInWordsOneToFour) {
    const int s = NewComponent("SPACE", "South");
    VetraExpResetModStruct();
    const int space = Cmd("SPACE"), area = Key(space, "AREA");
    ASSERT_TRUE(SetFloat("SPACE", "AREA", 250.0f, s));
    const std::int32_t* mods = VetraExpGetVetraMods();
    ASSERT_NE(mods, nullptr);
    ASSERT_GE(mods[0], 1);
    // Word 0 of the buffer is the record count, so the first record starts at word 1 and its
    // command, keyword, element and component are mods[2] to mods[5].
    const std::int32_t* r = mods + 1;  // the first record
    EXPECT_EQ(r[1], space);
    EXPECT_EQ(r[2], area);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], s);
    const auto read = editing::ReadModifications(mods);
    ASSERT_EQ(static_cast<int>(read.size()), mods[0]);
    EXPECT_EQ(read[0].command, space);
    EXPECT_EQ(read[0].reference, s);
    // A creation is recorded with keyword 0.
    VetraExpResetModStruct();
    // Without an empty buffer here created[0] would still be the AREA edit, not the creation of
    // North.
    EXPECT_EQ(VetraExpGetVetraMods()[0], 0);
    const int other = CindrelCreateObject(space, 0, "North");
    ASSERT_GT(other, 0);
    const auto created = editing::ReadModifications(VetraExpGetVetraMods());
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created[0].keyword, 0);
    EXPECT_EQ(created[0].reference, other);
}

TEST_F(Contract, ANewComponentWithRequiredValuesIsFlaggedTwoOrThree) {
    const int day = CindrelCreateObject(Cmd("DESIGN-DAY"), 0, "Hot");
    ASSERT_GT(day, 0);
    const int flag = GetVetraRefErrorFlag(day);
    EXPECT_TRUE(flag == 2 || flag == 3) << flag;
    VetraRefErrorFlagReset(day);
    EXPECT_EQ(GetVetraRefErrorFlag(day), 0);
}

TEST_F(Contract, TheRecreationListAndTheCopy) {
    const int floor = model_->CreateComponent(Cmd("FLOOR"), "Level");
    SetActiveVetraReference(floor, 0);
    const int space = model_->CreateComponent(Cmd("SPACE"), "Src", floor);
    const int wall = model_->CreateComponent(Cmd("EXTERIOR-WALL"), "W", space);
    int children = 0, assignments = 0;
    // ReadRecreationInfo takes only this total, so children and assignments must add up to it;
    // here one wall gives 1 + 0.
    const int n = VetraLoadChildAndOrAssignmentRecreationInfo(Cmd("SPACE"), space, 1, 1, &children, &assignments);
    EXPECT_EQ(children, 1);
    EXPECT_EQ(n, children + assignments);
    const auto items = editing::ReadRecreationInfo(n);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].child);
    EXPECT_EQ(items[0].command, Cmd("EXTERIOR-WALL"));
    EXPECT_EQ(items[0].source, wall);
    EXPECT_EQ(items[0].hangsOn, space);
    // The copy answers 0 on success, non-zero across commands.
    const int copy = model_->CreateComponent(Cmd("SPACE"), "Copy", floor);
    ASSERT_TRUE(SetFloat("SPACE", "AREA", 321.0f, space));
    EXPECT_EQ(VetraExpCopyComponent(copy, space, 0), 0);
    EXPECT_FLOAT_EQ(GetFloat("SPACE", "AREA", copy), 321.0f);
    EXPECT_NE(VetraExpCopyComponent(copy, wall, 0), 0);
}

}  // namespace
