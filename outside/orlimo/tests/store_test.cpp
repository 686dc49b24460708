// Objects, values, statuses, identifiers and the pseudo identifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <fstream>
#include <sstream>

#include "orlimo/orlimo.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "test_definition.h"

namespace {

using OrlimoStore = TestDefinitionStore;

TEST_F(OrlimoStore, IdentifiersBothWays) {
    EXPECT_EQ(ZIV_GetDBComponentID("Drawing"), 2);
    EXPECT_EQ(ZIV_GetDBComponentID("Nothing"), 0);
    EXPECT_EQ(ZIV_GetDatabaseID("Scale", 1), Id(1, 3));
    // Element numbers in the text count from 0: Camera has 3 elements, so [2] is the last,
    // identifier 1005002, and [3] is refused. Blanks around the parts are accepted, a missing
    // bracket is not.
    EXPECT_EQ(ZIV_GetDatabaseID("Project:Camera[2]"), Id(1, 5, 2));
    EXPECT_EQ(ZIV_GetDatabaseID("Project : Camera [1] "), Id(1, 5, 1));
    EXPECT_EQ(ZIV_GetDatabaseID("Project:Camera[3]"), 0);
    EXPECT_EQ(ZIV_GetDatabaseID("Project:Camera[1"), 0);
    // A reference in the path leads on to the class it refers to: Plan refers to Drawing, so the
    // answer is Drawing's Size, 2002000, with no trace of the Plan step.
    EXPECT_EQ(ZIV_GetDatabaseID("Project:Plan:Size"), Id(2, 2));
    EXPECT_EQ(ZIV_GetDatabaseID("Zone:Drawn:Layers[4]"), Id(2, 3, 4));
    EXPECT_EQ(ZIV_GetDatabaseID("Project:Name:Size"), 0);  // Name is no reference
    EXPECT_EQ(ZIV_GetDatabaseID("Project"), 0);
    EXPECT_EQ(ZIV_GetDatabaseID(""), 0);
    std::string text;
    EXPECT_TRUE(ZIV_DBIDToDBCompParamString(Id(1, 5, 2), text));
    EXPECT_EQ(text, "Project:Camera[2]");
    EXPECT_TRUE(ZIV_DBIDToDBCompParamString(Id(2, 1), text));
    EXPECT_EQ(text, "Drawing:FileName");
    // 1000000 has class 1 but property 0, so there is nothing to name, and the failed call empties
    // the text left from the call before.
    EXPECT_FALSE(ZIV_DBIDToDBCompParamString(1000000, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(ZIV_DBIDToDBCompParamString(Id(1, 5, 3), text));
    EXPECT_FALSE(ZIV_DBIDToDBCompParamString(Id(9, 1), text));
}

TEST_F(OrlimoStore, ObjectsKindsCurrentAndChildren) {
    EXPECT_EQ(ZIV_GetCurrentObjectType(1), ORLIMO_NO_OBJECT);
    ASSERT_STREQ(ZIV_CreateObject(1, "Office"), "Office");
    EXPECT_EQ(ZIV_CreateObject(1, "Second"), nullptr);  // one project only
    EXPECT_EQ(ZIV_CanCreateAnotherUserObject(1), 0);
    EXPECT_STREQ(ZIV_CreateObject(2, "Plan A"), "Plan A");
    // A taken name gets a number in brackets; a null name is made from the class name and a
    // number, here 3 for the third drawing. That one is created as kind 1, the other two as kind
    // 0.
    EXPECT_STREQ(ZIV_CreateObject(2, "Plan A"), "Plan A (2)");
    EXPECT_STREQ(ZIV_CreateObject(2, nullptr, 1), "Drawing 3");
    EXPECT_EQ(ZIV_GetNumObjects(2), 3);
    EXPECT_EQ(ZIV_GetNumObjects(2, 0), 2);
    EXPECT_EQ(ZIV_GetNumObjects(2, 1), 1);
    int error = 0, kind = -1;
    // The index counts within the kind asked for: index 0 of kind 1 is the third drawing, and
    // index 1 of kind 1 is past the end, giving null and error 1.
    EXPECT_STREQ(ZIV_GetObject(2, &error, 0, 1, &kind), "Drawing 3");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ZIV_GetObject(2, &error, 1, 1), nullptr);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(ZIV_GetActiveObjectIndex(2), 2);
    EXPECT_EQ(ZIV_GetCurrentObjectType(2), 1);
    // The newest drawing is current at this point. Without this switch to "Plan A" both zones
    // would become children of "Drawing 3".
    ASSERT_TRUE(ZIV_SetActiveObjectIndex(2, 0));
    EXPECT_FALSE(ZIV_SetActiveObjectIndex(2, 3));
    // New zones belong to the current drawing.
    ZIV_CreateObject(3, "Z1");
    ZIV_CreateObject(3, "Z2");
    EXPECT_EQ(ZIV_GetNumChildren(2, 0, 0, 3), 2);
    EXPECT_EQ(ZIV_GetNumChildren(2, 1, 0, 3), 0);
    // Index -1 picks the current object, here the only project.
    EXPECT_EQ(ZIV_GetNumChildren(1, -1, 0, 2), 3);
    EXPECT_EQ(ZIV_CanCreateAnotherChildObject(2, 0, 3), 1);
    EXPECT_EQ(ZIV_CanCreateAnotherChildObject(3, 0, 2), 0);
    int parents[5];
    EXPECT_STREQ(ZIV_GetClass(3, &error, parents), "Zone");
    EXPECT_EQ(parents[0], 2);
    EXPECT_EQ(parents[1], 0);
    EXPECT_EQ(ZIV_GetClass(7, &error), nullptr);
    EXPECT_EQ(error, 1);
}

// The SetData calls read: they fill the caller's variable from the database, while ZIV_SetBDData
// stores. A read answers true when there is a value; a store answers 0 on success and a negative
// number for a value it cannot take.
TEST_F(OrlimoStore, ValuesDefaultsAndStatuses) {
    ZIV_CreateObject(1, "P");
    int i = -1;
    float f = -1;
    std::string s;
    // Definition defaults read with status 1; no value reads nothing.
    EXPECT_TRUE(ZIV_SetDataInteger(Id(1, 2), &i));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 2)), ORLIMO_STATUS_PROGRAM_DEFAULT);
    // Camera has no default, so the read fails and the variable gets the fallback passed in, 9, in
    // place of its old -1.
    EXPECT_FALSE(ZIV_SetDataFloat(Id(1, 5, 1), &f, 9.0f));
    EXPECT_EQ(f, 9.0f);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 5, 1)), ORLIMO_STATUS_NONE);
    // Stores and reads of every type.
    float cam = 2.5f;
    EXPECT_EQ(ZIV_SetBDData(Id(1, 5, 1), orlimo::kReal, &cam), 0);
    // The element may also be passed apart: Id(1, 5) with element 1 is the same value as Id(1, 5,
    // 1). A store without a status counts as user defined.
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 5), 1), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_TRUE(ZIV_SetDataFloat(Id(1, 5, 1), &f));
    EXPECT_EQ(f, 2.5f);
    int metric = 1;
    EXPECT_EQ(ZIV_SetBDData(Id(1, 4), orlimo::kSymbol, &metric, 0, -1, ORLIMO_STATUS_RULE_DEFINED), 0);
    int bad = 7;
    // 7 is not a value in the symbol list, which has 0 and 1; the refused store leaves Metric in
    // place, as the next read shows.
    EXPECT_LT(ZIV_SetBDData(Id(1, 4), orlimo::kSymbol, &bad), 0);
    EXPECT_TRUE(ZIV_SetDataString(Id(1, 4), s));
    EXPECT_EQ(s, "Metric");
    int status = 0, type = -1;
    EXPECT_TRUE(ZIV_SetDataStringAndStatus(Id(1, 4), s, &status, 0, 0, &type));
    EXPECT_EQ(status, ORLIMO_STATUS_RULE_DEFINED);
    EXPECT_EQ(type, orlimo::kSymbol);
    EXPECT_TRUE(ZIV_SetDataStringAndStatus(Id(1, 3), s, &status, 1, 2, &type));
    EXPECT_EQ(s, "1.50");
    EXPECT_EQ(ZIV_SetBDData(Id(1, 1), orlimo::kText, "North wing"), 0);
    EXPECT_LT(ZIV_SetBDData(Id(1, 1), orlimo::kInteger, &metric), 0);
    int dt = -1, err = 1;
    const void* p = ZIV_GetBDData(Id(1, 1), &dt, nullptr, &err);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(static_cast<const char*>(p), "North wing");
    EXPECT_EQ(dt, orlimo::kText);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(ZIV_GetBDData(Id(1, 7, 2), &dt, nullptr, &err), nullptr);
    EXPECT_EQ(err, 1);
    // References name an object of the referred class.
    EXPECT_LT(ZIV_SetBDData(Id(1, 6), orlimo::kText, "Missing"), 0);
    ZIV_CreateObject(2, "Ground floor");
    EXPECT_EQ(ZIV_CanAssignObject(Id(1, 6), "Ground floor"), 1);
    EXPECT_EQ(ZIV_SetBDData(Id(1, 6), orlimo::kText, "Ground floor"), 0);
    EXPECT_EQ(ZIV_GetBDDataType(Id(1, 6)), orlimo::kReference);
    int referred = 0;
    long filter = 1;
    int filterValue = 0;
    EXPECT_EQ(ZIV_GetPropertyTypeFromDBID(Id(1, 6), &referred, &filter, &filterValue), orlimo::kReference);
    EXPECT_EQ(referred, 2);
    // Defaulting puts the definition's default back.
    EXPECT_EQ(ZIV_DefaultProperty(Id(1, 4), &status), 0);
    EXPECT_EQ(status, ORLIMO_STATUS_PROGRAM_DEFAULT);
    EXPECT_EQ(ZIV_DefaultProperty(Id(1, 1), &status), 0);
    EXPECT_EQ(status, ORLIMO_STATUS_NONE);
    // Reads from an object index, and from a class without objects.
    EXPECT_FALSE(ZIV_SetDataFloat(Id(3, 1), &f));
    EXPECT_LT(ZIV_SetBDData(Id(3, 1), orlimo::kReal, &cam), 0);
}

TEST_F(OrlimoStore, PseudoIdentifiers) {
    // A pseudo identifier keeps the class number, has 0 as its property part and a small code
    // where the element stands, so it cannot collide with the properties here, which are numbered
    // from 1.
    const long current = 2 * 1000000L + ORLIMO_PSEUDO_CURRENT;
    const long name = 2 * 1000000L + ORLIMO_PSEUDO_NAME;
    const long zoneParent = 3 * 1000000L + ORLIMO_PSEUDO_PARENT;
    const long zoneParentChoice = 3 * 1000000L + ORLIMO_PSEUDO_PARENT_CHOICE;
    const long currentChoice = 2 * 1000000L + ORLIMO_PSEUDO_CURRENT_CHOICE;
    std::string s;
    EXPECT_FALSE(ZIV_SetDataString(current, s));
    EXPECT_TRUE(ZIV_SetDataString(currentChoice, s));  // the undefined entry
    EXPECT_EQ(s, "");
    ZIV_CreateObject(2, "A");
    ZIV_CreateObject(2, "B");
    ZIV_CreateObject(3, "Z");  // child of B
    EXPECT_TRUE(ZIV_SetDataString(current, s));
    EXPECT_EQ(s, "B");
    EXPECT_TRUE(ZIV_SetDataString(name, s, 1, 0, -1, 0));
    EXPECT_EQ(s, "A");
    EXPECT_TRUE(ZIV_SetDataString(zoneParent, s));
    EXPECT_EQ(s, "B");
    EXPECT_TRUE(ZIV_SetDataString(zoneParentChoice, s));
    EXPECT_EQ(s, "B");
    EXPECT_EQ(ZIV_GetBDDataType(name), orlimo::kText);
    EXPECT_EQ(ZIV_GetBDDataType(current), orlimo::kReference);
    // Writing the current object's pseudo id makes the named object current.
    EXPECT_EQ(ZIV_SetBDData(current, orlimo::kText, "A"), 0);
    EXPECT_EQ(ZIV_GetActiveObjectIndex(2), 0);
    EXPECT_LT(ZIV_SetBDData(current, orlimo::kText, "C"), 0);
    int index = -1;
    EXPECT_TRUE(ZIV_SetDataInteger(current, &index));
    EXPECT_EQ(index, 0);
    // Renaming follows into parents and references.
    ZIV_SetActiveObjectIndex(3, 0);
    // The zone now points at B twice, as its parent and through Drawn. B is then made current
    // because a name store without an object index goes to the current object.
    ASSERT_EQ(ZIV_SetBDData(Id(3, 3), orlimo::kText, "B"), 0);
    ZIV_SetActiveObjectIndex(2, 1);
    EXPECT_LT(ZIV_SetBDData(name, orlimo::kText, "A"), 0);  // taken
    EXPECT_LT(ZIV_SetBDData(name, orlimo::kText, ""), 0);
    EXPECT_EQ(ZIV_SetBDData(name, orlimo::kText, "Upper"), 0);
    EXPECT_TRUE(ZIV_SetDataString(zoneParent, s));
    EXPECT_EQ(s, "Upper");
    EXPECT_TRUE(ZIV_SetDataString(Id(3, 3), s));
    EXPECT_EQ(s, "Upper");
    // Setting the parent by name; the choices are read only.
    EXPECT_EQ(ZIV_SetBDData(zoneParent, orlimo::kText, "A"), 0);
    // A had no zones before, so the count of 1 shows that the zone moved over from "Upper".
    EXPECT_EQ(ZIV_GetNumChildren(2, 0, 0, 3), 1);
    EXPECT_LT(ZIV_SetBDData(zoneParent, orlimo::kText, "Nobody"), 0);
    EXPECT_LT(ZIV_SetBDData(zoneParentChoice, orlimo::kText, "A"), 0);
    EXPECT_LT(ZIV_SetBDData(currentChoice, orlimo::kText, "A"), 0);
    EXPECT_EQ(ZIV_GetCompIsEditable(zoneParentChoice), 0);
    EXPECT_EQ(ZIV_GetCompIsEditable(name), 1);
    // Property part 0 with k outside 1-5 names nothing.
    EXPECT_FALSE(ZIV_SetDataString(2 * 1000000L + 6, s));
    EXPECT_FALSE(ZIV_SetDataString(2 * 1000000L, s));
}

TEST_F(OrlimoStore, UserDefaults) {
    std::string file = testing::TempDir() + "/user-defaults.txt";
    std::ofstream(file) << "; user defaults\r\nProject:Scale = 4.25\r\n\r\nProject:Camera[2] = -1\nProject:Name = \"My project\"\n";
    // The file mixes both line endings, a comment line and a blank line, and all are accepted. It
    // is read before the project is created, and the new project shows its values.
    ASSERT_EQ(ZIV_ReadUserDefaults(file.c_str()), 1);
    ZIV_CreateObject(1, "P");
    float f = 0;
    EXPECT_TRUE(ZIV_SetDataFloat(Id(1, 3), &f));
    EXPECT_EQ(f, 4.25f);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(1, 3)), ORLIMO_STATUS_USER_DEFAULT);
    EXPECT_TRUE(ZIV_SetDataFloat(Id(1, 5, 2), &f));
    EXPECT_EQ(f, -1.0f);
    std::string s;
    EXPECT_TRUE(ZIV_SetDataString(Id(1, 1), s));
    EXPECT_EQ(s, "My project");
    // A faulty line refuses the file and keeps the defaults read before.
    std::ofstream(file) << "Project:Scale = 2\nProject:Nothing = 1\n";
    platform::ScopedMessageBoxCapture capture;
    EXPECT_EQ(ZIV_ReadUserDefaults(file.c_str()), 0);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_NE(capture.requests()[0].text.find("line 2"), std::string::npos);
    EXPECT_TRUE(ZIV_SetDataFloat(Id(1, 3), &f));
    EXPECT_EQ(f, 4.25f);
}

TEST_F(OrlimoStore, SymbolsRangesAndChecks) {
    int count = 0;
    const OrlimoSymbolList* list = ZIV_GetSymbolListPointer(&count, Id(1, 4));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 2);
    int value = -1;
    EXPECT_STREQ(ZIV_GetSymbolData(&value, list, 1), "Metric");
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ZIV_GetSymbolData(&value, list, 2), nullptr);
    EXPECT_EQ(ZIV_GetSymbolListPointer(&count, Id(1, 3)), nullptr);
    platform::ScopedMessageBoxCapture capture;
    EXPECT_EQ(ZIV_PerformRangeCheck(Id(1, 3), 10.0), 0);
    EXPECT_EQ(ZIV_PerformRangeCheck(Id(1, 3), 10.5), 1);
    // With 0 as the last argument the failed check shows no message, so of the two failures only
    // the one for 10.5 is captured. The limit 10 itself is in range.
    EXPECT_EQ(ZIV_PerformRangeCheck(Id(1, 3), -1, 0, 0, -1, 0), 1);
    EXPECT_EQ(capture.requests().size(), 1u);
    ZIV_CreateObject(1, "P");
    float big = 11;
    // A store does not check the range: 11 is taken although the maximum is 10, and the error
    // check afterwards answers 1.
    ASSERT_EQ(ZIV_SetBDData(Id(1, 3), orlimo::kReal, &big), 0);
    EXPECT_EQ(ZIV_PerformErrorCheck(1), 1);
}

TEST_F(OrlimoStore, DuplicatePropertyNamesAndLog) {
    std::string file = testing::TempDir() + "/dups.txt";
    EXPECT_EQ(ZIV_WriteDuplicatePropertyNamesToFile(file.c_str()), 0);  // no name is shared
    std::string log = testing::TempDir() + "/project.zql";
    {
        platform::ScopedFixedTime at(1781654400);  // 2026-06-17 00:00:00 UTC
        // The last argument 1 starts the file anew and 0 adds to it. A line break inside an entry
        // becomes a blank, so an entry stays one line and two entries give two line ends.
        ASSERT_EQ(ZIV_WriteLogFile("Project created", log.c_str(), 1), 1);
        ASSERT_EQ(ZIV_WriteLogFile("Saved\nagain", log.c_str(), 0), 1);
    }
    // Binary mode keeps the carriage returns as written; text mode would drop them on some
    // platforms.
    std::ifstream in(log, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_NE(text.find("  Project created\r\n"), std::string::npos);
    EXPECT_NE(text.find("  Saved again\r\n"), std::string::npos);
    ASSERT_EQ(ZIV_WriteLogFile("New", log.c_str(), 1), 1);
    std::ifstream again(log, std::ios::binary);
    std::stringstream s2;
    s2 << again.rdbuf();
    std::string fresh = s2.str();
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 1);
}

TEST_F(OrlimoStore, DuplicateObjectNamesAreFixed) {
    ZIV_CreateObject(2, "A");
    ZIV_CreateObject(2, "B");
    EXPECT_EQ(ZIV_CheckAndFixUserSymbolsWithDuplicateStrings(), 0);
}

}  // namespace

namespace {

// Copies: a whole object with its children, one property, free names.
TEST(OrlimoCopies, AnObjectWithItsChildrenOnePropertyAndAFreeName) {
    ASSERT_EQ(orlimo::InitFromDefinition(TestDefinition()), 1);
    ZIV_CreateObject(1, "P");
    ZIV_CreateObject(2, "Plan A");
    int layers[3] = {1, 0, 7};
    for (int e = 0; e < 3; ++e) ZIV_SetBDData(Id(2, 3, e), 0, &layers[e]);
    ZIV_SetBDData(Id(2, 1), 3, "a.dxf", 0, -1, 3);
    ZIV_CreateObject(3, "Zone 1");  // a child of Plan A
    float area = 12;
    ZIV_SetBDData(Id(3, 1), 1, &area);
    ZIV_CreateObject(2, "Plan B");
    EXPECT_EQ(ZIV_GetDefaultComponentName(2, "Plan A"), "Plan A (2)");
    EXPECT_EQ(ZIV_GetDefaultComponentName(2, "Plan C"), "Plan C");
    EXPECT_EQ(ZIV_GetDefaultComponentName(99, "X"), "");
    // The target index comes before the source: Plan A (0) is copied onto Plan B (1). Statuses and
    // zones come along, so a second zone object is made under Plan B.
    ASSERT_EQ(ZIV_CopyComponent(2, 1, 0), 1);
    std::string s;
    EXPECT_TRUE(ZIV_SetDataString(Id(2, 1), s, 1, 0, -1, 1));
    EXPECT_EQ(s, "a.dxf");
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(2, 1), 0, 1), 3);
    int v = 0;
    EXPECT_TRUE(ZIV_SetDataInteger(Id(2, 3, 2), &v, 0, -1, 1));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(ZIV_GetNumChildren(2, 1, 0, 3), 1);
    ASSERT_EQ(ZIV_GetNumObjects(3), 2);
    float a = 0;
    EXPECT_TRUE(ZIV_SetDataFloat(Id(3, 1), &a, 0, 0, 1));
    EXPECT_FLOAT_EQ(a, 12);
    EXPECT_EQ(ZIV_CopyComponent(2, 0, 0), 0);
    EXPECT_EQ(ZIV_CopyComponent(2, 5, 0), 0);
    // One element: the value and its status; a missing value is removed.
    int nine = 9;
    ZIV_SetBDData(Id(2, 3, 1), 0, &nine, 0, 1, 5);
    // Here the source index comes first, the reverse of ZIV_CopyComponent: the 9 stored in Plan B
    // goes to Plan A.
    ASSERT_EQ(ZIV_CopyProperty(Id(2, 3, 1), 1, 0), 1);
    EXPECT_TRUE(ZIV_SetDataInteger(Id(2, 3, 1), &v, 0, -1, 0));
    EXPECT_EQ(v, 9);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(2, 3, 1), 0, 0), 5);
    ZIV_CreateObject(2, "Plan C");
    // The new Plan C has no layers, so copying from it clears Plan A's 9 and leaves status 0.
    ASSERT_EQ(ZIV_CopyProperty(Id(2, 3, 1), 2, 0), 1);
    EXPECT_EQ(ZIV_GetBDDataStatus(Id(2, 3, 1), 0, 0), 0);
    EXPECT_EQ(ZIV_CopyProperty(Id(2, 3, 9), 2, 0), 0);
    EXPECT_EQ(ZIV_CopyProperty(Id(2, 3, 1), 7, 0), 0);
    ZIV_CloseOrlimo();
}

}  // namespace

namespace {

// Stores with the rule-default status never replace a value the user
// entered (status 7); a user's store replaces anything; the program's own
// default stores (status 1) are the callers' to check.
TEST_F(OrlimoStore, ARuleDefaultNeverReplacesAUsersValue) {
    ASSERT_TRUE(ZIV_CreateObject(1, "P"));
    const long scale = Id(1, 3);
    struct Store {
        float value;
        int status;
        // 0 when the value was stored, 1 when the held value was kept; this refusal is not a
        // negative error.
        int answer;  // of ZIV_SetBDData
        float held;  // afterwards
        int heldStatus;
    };
    // The rows run in order on one property, so each starts from what the row before left. 3.0
    // with status 7 blocks 4.0 and 5.0 with status 2. 7.0 with status 1 does get through, and
    // since the held status is then 1, 8.0 with status 2 is taken again. Status 5 gives no such
    // protection: 9.5 replaces 9.0.
    for (const Store& s : {Store{2.0f, 2, 0, 2.0f, 2}, Store{3.0f, 7, 0, 3.0f, 7}, Store{4.0f, 2, 1, 3.0f, 7},
                           Store{5.0f, 2, 1, 3.0f, 7}, Store{6.0f, 7, 0, 6.0f, 7}, Store{7.0f, 1, 0, 7.0f, 1},
                           Store{8.0f, 2, 0, 8.0f, 2}, Store{9.0f, 5, 0, 9.0f, 5}, Store{9.5f, 2, 0, 9.5f, 2}}) {
        EXPECT_EQ(ZIV_SetBDData(scale, orlimo::kReal, &s.value, 0, -1, s.status), s.answer) << s.value;
        float f = 0;
        ASSERT_TRUE(ZIV_SetDataFloat(scale, &f));
        EXPECT_EQ(f, s.held) << s.value;
        EXPECT_EQ(ZIV_GetBDDataStatus(scale), s.heldStatus) << s.value;
    }
}

TEST_F(OrlimoStore, DeleteAllObjectsEmptiesEveryClass) {
    ASSERT_TRUE(ZIV_CreateObject(1, "P"));
    ASSERT_TRUE(ZIV_CreateObject(2, "D1"));
    ASSERT_TRUE(ZIV_CreateObject(2, "D2"));
    ASSERT_TRUE(ZIV_CreateObject(3, "Z"));
    EXPECT_EQ(ZIV_DeleteAllObjects(2, 1), 2);
    EXPECT_EQ(ZIV_GetNumObjects(2), 0);
    EXPECT_EQ(ZIV_GetNumObjects(1), 1);
    // Two objects are left, the project and the zone: deleting the drawings did not delete their
    // child. Type -1 covers every class.
    EXPECT_EQ(ZIV_DeleteAllObjects(-1, 1), 2);
    for (int type : {1, 2, 3}) EXPECT_EQ(ZIV_GetNumObjects(type), 0) << type;
    EXPECT_EQ(ZIV_GetActiveObjectIndex(1), -1);
}

TEST_F(OrlimoStore, DefaultNamesAndSymbolListsBuiltInOrder) {
    ASSERT_TRUE(ZIV_CreateObject(2, "Plan"));
    ASSERT_TRUE(ZIV_CreateObject(2, "Plan (2)"));
    EXPECT_EQ(ZIV_GetDefaultComponentName(2, "Plan"), "Plan (3)");
    EXPECT_EQ(ZIV_GetDefaultComponentName(2, "Other"), "Other");
    const long units = Id(1, 4);
    // The old list is dropped and a new one opened before symbols are added; the count of 3
    // afterwards shows that English and Metric are gone.
    ASSERT_EQ(ZIV_OverwriteSymbolList(units, 1), 1);
    ASSERT_EQ(ZIV_AddSymbolDepList(units, 0, -1.0, -1.0), 1);
    ZIV_AddSymbol(units, 0, "- none -");
    ZIV_AddSymbol(units, 1, "First (a.bin)");
    ZIV_AddSymbol(units, 2, "Second (a.bin)");
    int count = 0;
    const OrlimoSymbolList* read = ZIV_GetSymbolListPointer(&count, units);
    ASSERT_EQ(count, 3);
    const char* expected[] = {"- none -", "First (a.bin)", "Second (a.bin)"};
    for (int i = 0; i < 3; ++i) {
        int value = -1;
        EXPECT_STREQ(ZIV_GetSymbolData(&value, read, i), expected[i]);
        EXPECT_EQ(value, i);
    }
}

}  // namespace

namespace {

// A definition that cannot be read leaves the database as it was; one that
// reads replaces the definition and drops every object.
TEST_F(OrlimoStore, ReInitSwapsTheDefinitionOnlyWhenItReads) {
    ASSERT_TRUE(ZIV_CreateObject(1, "P"));
    EXPECT_EQ(ZIV_ReInitOrlimo("/nonexistent/Orlimo.bin", 1, 0, 0), 0);
    EXPECT_NE(std::string(ZIV_GetLastError()).find("/nonexistent/Orlimo.bin"), std::string::npos);
    EXPECT_EQ(ZIV_GetNumObjects(1), 1);
    EXPECT_EQ(ZIV_GetDBComponentID("Drawing"), 2);
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    // The rest needs the environment variable to name the folder that holds Orlimo.bin; without it
    // the test fails here instead of building a string from null.
    ASSERT_NE(bin, nullptr);
    ASSERT_EQ(ZIV_ReInitOrlimo((std::string(bin) + "/Orlimo.bin").c_str(), 1, 0, 0), 1) << ZIV_GetLastError();
    EXPECT_EQ(ZIV_GetDBComponentID("Drawing"), 0);
    EXPECT_GT(ZIV_GetDBComponentID("MainWiz"), 0);
    // The class number is looked up again, since numbers from the old definition need not fit the
    // new one.
    EXPECT_EQ(ZIV_GetNumObjects(ZIV_GetDBComponentID("Project")), 0);
}

}  // namespace
