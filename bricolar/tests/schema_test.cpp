// The wizard schema of the shipped definition: a project saved before the
// conversion re-typed its wizard properties reads into the new types.
#include <gtest/gtest.h>

#include <regex>

#include "orlimo/orlimo.h"
#include "test_support.h"

namespace {

// Values are stored under the old property types, saved, and read again under the shipped
// definition. Each check after the reload then covers one kind of change: text to number, integer
// to real, scalar to array, or a value that cannot be carried over.
TEST(WizardSchema, AProjectSavedBeforeTheRetypingReadsIntoTheNewTypes) {
    // The types the definition held before the conversion's reads fixed them.
    const std::vector<btest::OldType> old = {
        {"Project", "KelvoVersion", "text"},   {"MainWiz", "EnduseDetails", "text"},
        {"MainWiz", "ElecUtility", "text"},    {"MainWiz", "GasUtility", "text"},
        {"ShellWiz", "CalcArea", "integer"},   {"ShellWiz", "CalcBldgArea", "integer"},
        {"ShellWiz", "SkyltCoverage", "text"}, {"ShellWiz", "DoorType", "integer"},
        {"ShellWiz", "OverhangDepth", "real"}, {"ShellWiz", "WindowFinDepth", "real"},
        {"ShellWiz", "PercentGlass1", "real"}, {"ShellWiz", "OccShape", "integer"}};
    ASSERT_TRUE(btest::LoadWithOldTypes(old));
    // Ids are looked up by name at each use and not kept, because the definition in force changes
    // halfway through the test.
    const auto id = btest::PropertyId;
    // One element here and four after the reload: this shows that the old definition is really in
    // force before anything is stored.
    ASSERT_EQ(ZIV_GetNumElements(id("ShellWiz", "PercentGlass1")), 1);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Proj"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Wizard"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "Shell 1"), nullptr);
    // ZIV_SetBDData takes the address of a number, so the numeric values need variables of their
    // own.
    const int i1200 = 1200, i3 = 3, i2 = 2;
    const float glass = 35.5f, depth = 2.5f;
    // The second argument names the type of the data passed: 0 for an integer, 1 for a real, 3 for
    // text. It has to follow the property's old type here, not the one it gets after the reload.
    ASSERT_EQ(ZIV_SetBDData(id("Project", "KelvoVersion"), 3, "48"), 0);
    ASSERT_EQ(ZIV_SetBDData(id("MainWiz", "ElecUtility"), 3, "1"), 0);
    ASSERT_EQ(ZIV_SetBDData(id("MainWiz", "GasUtility"), 3, "PG&E"), 0);  // no number: dropped
    ASSERT_EQ(ZIV_SetBDData(id("MainWiz", "EnduseDetails"), 3, "2"), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ShellWiz", "CalcArea"), 0, &i1200), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ShellWiz", "SkyltCoverage"), 3, "4.5"), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ShellWiz", "DoorType"), 0, &i3), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ShellWiz", "PercentGlass1"), 1, &glass), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ShellWiz", "OverhangDepth"), 1, &depth), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ShellWiz", "OccShape"), 0, &i2), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ShellWiz", "Name"), 3, "North"), 0);
    // Everything above was stored under the old types; everything below is read under the new
    // ones.
    ASSERT_TRUE(btest::SaveAndReadWithTheShippedDefinition("schema"));
    int i = 0;
    float f = 0;
    std::string text;
    // Despite its name, ZIV_SetDataInteger fills the caller's variable from the database. It
    // answers 1 when there was a value to give, so the return is checked along with the number.
    EXPECT_EQ(ZIV_SetDataInteger(id("Project", "KelvoVersion"), &i), 1);
    EXPECT_EQ(i, 48);
    EXPECT_EQ(ZIV_SetDataInteger(id("MainWiz", "ElecUtility"), &i), 1);
    EXPECT_EQ(i, 1);
    // A converted value keeps its standing as user input, while the utility text that is not a
    // number leaves its property with no status at all, as if it had never been set.
    EXPECT_EQ(ZIV_GetBDDataStatus(id("MainWiz", "ElecUtility")), ORLIMO_STATUS_USER_DEFINED);
    EXPECT_EQ(ZIV_GetBDDataStatus(id("MainWiz", "GasUtility")), ORLIMO_STATUS_NONE);
    EXPECT_EQ(ZIV_SetDataInteger(id("MainWiz", "EnduseDetails"), &i), 1);
    EXPECT_EQ(i, 2);
    // The type is checked besides the value, since 1200 stored as an integer has to become a real
    // property holding 1200.0.
    EXPECT_EQ(ZIV_GetBDDataType(id("ShellWiz", "CalcArea")), orlimo::kReal);
    EXPECT_EQ(ZIV_SetDataFloat(id("ShellWiz", "CalcArea"), &f), 1);
    EXPECT_FLOAT_EQ(f, 1200.0f);
    EXPECT_EQ(ZIV_SetDataFloat(id("ShellWiz", "SkyltCoverage"), &f), 1);
    EXPECT_FLOAT_EQ(f, 4.5f);
    // A scalar became element 0 of its array.
    EXPECT_EQ(ZIV_GetNumElements(id("ShellWiz", "PercentGlass1")), 4);
    EXPECT_EQ(ZIV_SetDataFloat(id("ShellWiz", "PercentGlass1"), &f), 1);
    EXPECT_FLOAT_EQ(f, 35.5f);
    EXPECT_EQ(ZIV_SetDataFloat(id("ShellWiz", "OverhangDepth"), &f), 1);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_EQ(ZIV_SetDataInteger(id("ShellWiz", "DoorType"), &i), 1);
    EXPECT_EQ(i, 3);
    // An old integer profile index names no object: not kept.
    EXPECT_EQ(ZIV_GetBDDataType(id("ShellWiz", "OccShape")), orlimo::kReference);
    EXPECT_EQ(ZIV_GetBDDataStatus(id("ShellWiz", "OccShape")), ORLIMO_STATUS_NONE);
    // Name is not in the list of old types, so it shows that a property whose type did not change
    // passes through the same reload intact.
    EXPECT_EQ(ZIV_SetDataString(id("ShellWiz", "Name"), text), 1);
    EXPECT_EQ(text, "North");
    // The ZIV calls take no handle and work on one shared database, so each test loads its
    // definition first and closes the database at the end.
    ZIV_CloseOrlimo();
}

// The office fixture, written as a project file by the build from its text,
// reads back to the same text; read from the text and saved, too.
TEST(WizardSchema, TheOfficeFixtureRoundTripsThroughItsProjectFile) {
    const std::string text = btest::ReadFile(btest::SourceDir() + "/bricolar/tests/data/office.zqt");
    // An empty expected text would make the comparisons below meaningless, so the fixture must
    // have been read.
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(btest::LoadShippedDefinition());
    const std::string built = btest::BinDir() + "/bricolar-test/office.zq2";
    ASSERT_EQ(ZIV_ReadProjectFile(built.c_str()), 1) << ZIV_GetLastError();
    EXPECT_EQ(orlimo::ProjectText(), text);
    // The second route starts from the text instead of the built file, replacing the project that
    // was just compared.
    ASSERT_EQ(orlimo::ReadProjectTextFrom("office.zqt", text), 1) << ZIV_GetLastError();
    const std::string saved = btest::FreshDir("office") + "/office.zq2";
    ASSERT_EQ(ZIV_WriteProjectFile(saved.c_str()), 1);
    // The saved file is read in again before the comparison; otherwise ProjectText would only show
    // what was already in memory.
    ASSERT_EQ(ZIV_ReadProjectFile(saved.c_str()), 1);
    EXPECT_EQ(orlimo::ProjectText(), text);
    // A per-season profile reference reads as the shape's index.
    int index = -1;
    // The index starts at -1, so the 0 expected below must have been written by this call.
    EXPECT_EQ(ZIV_SetDataObject(ZIV_GetDatabaseID("ShellWiz:OccShape[1]"), &index), 1);
    EXPECT_EQ(index, 0);
    ZIV_CloseOrlimo();
}

// A reference is stored by object name and read back as the object's index within its class, which
// follows the order of creation.
TEST(WizardSchema, ProfilesArePerSeasonReferencesToShapes) {
    ASSERT_TRUE(btest::LoadShippedDefinition());
    const int shell = ZIV_GetDBComponentID("ShellWiz"), shape = ZIV_GetDBComponentID("ShapeWiz");
    ASSERT_NE(ZIV_CreateObject(shell, "Shell 1"), nullptr);
    // More than one profile: the class holds several objects.
    ASSERT_NE(ZIV_CreateObject(shape, "Occ Summer"), nullptr);
    // Created second, so its index is 1, and "Occ Summer" has 0.
    ASSERT_NE(ZIV_CreateObject(shape, "Occ Winter"), nullptr);
    const long occ = ZIV_GetDatabaseID("OccShape", shell);
    EXPECT_EQ(ZIV_GetNumElements(occ), 3);
    // The references are crossed on purpose: element 0 names the object with index 1 and element 1
    // the object with index 0. A read that answered the element number instead would fail both
    // checks.
    ASSERT_EQ(ZIV_SetBDData(occ + 0, 4, "Occ Winter"), 0);
    ASSERT_EQ(ZIV_SetBDData(occ + 1, 4, "Occ Summer"), 0);
    int index = -1;
    EXPECT_EQ(ZIV_SetDataObject(occ + 0, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ZIV_SetDataObject(occ + 1, &index), 1);
    EXPECT_EQ(index, 0);
    // The third element was never set, so the call answers 0.
    EXPECT_EQ(ZIV_SetDataObject(occ + 2, &index), 0);
    // The day shape's 24 hours read as one array.
    const int day = ZIV_GetDBComponentID("DayShape");
    ASSERT_NE(ZIV_CreateObject(day, "Wd"), nullptr);
    const long hours = ZIV_GetDatabaseID("Shape", day);
    for (int h = 0; h < 24; ++h) {
        // Every hour gets a different value, from 0 up to 23 * 0.5 = 11.5, so the last element
        // shows that the array read reached the end in order.
        const float v = static_cast<float>(h) * 0.5f;
        ASSERT_EQ(ZIV_SetBDData(hours + h, 1, &v), 0);
    }
    float out[24] = {};
    EXPECT_EQ(ZIV_SetDataFloatArray(hours, out, 24, 0), 1);
    EXPECT_FLOAT_EQ(out[23], 11.5f);
    ZIV_CloseOrlimo();
}

}  // namespace
