// The wizard dictionary on the shipped definition and on definitions that
// lack a type or properties.
#include <gtest/gtest.h>

#include <set>

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "test_support.h"

namespace {

using bricolar::Wiz;
using bricolar::WizardEntries;
namespace bt = bricolar::test;

constexpr long kEntries = 24 + 1184;
const char* const kHead = "Error loading the following Orlimo IDs:\n";

class WizardDictionary : public testing::Test {
protected:
    void SetUp() override { bt::ResetWizardDictionary(); }
    void TearDown() override {
        bt::ResetWizardDictionary();
        ZIV_CloseOrlimo();
    }
};

TEST_F(WizardDictionary, TheShippedDefinitionHoldsEveryEntry) {
    ASSERT_TRUE(btest::LoadShippedDefinition());
    std::string error;
    ASSERT_EQ(bricolar::LoadWizardDictionary(&error), 1) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(Wiz().loaded, 1);
    ASSERT_EQ(static_cast<long>(WizardEntries().size()), kEntries);
    EXPECT_EQ(bt::WizardLookupCount(), kEntries);
    std::set<std::string> types;
    long properties = 0;
    for (const bricolar::WizardEntry& e : WizardEntries()) {
        ASSERT_GT(*e.value, 0) << e.type << "." << (e.property ? e.property : "");
        if (!e.property) {
            int failed = 1;
            ASSERT_NE(ZIV_GetClass(*e.value, &failed), nullptr) << e.type;
            EXPECT_EQ(std::string(ZIV_GetClass(*e.value, &failed)), e.type);
            types.insert(e.type);
            continue;
        }
        ++properties;
        std::string text;
        ASSERT_EQ(ZIV_DBIDToDBCompParamString(*e.value, text), 1) << e.type << "." << e.property;
        EXPECT_EQ(text, std::string(e.type) + ":" + e.property);
    }
    EXPECT_EQ(types.size(), 24u);
    EXPECT_EQ(properties, 1184);
    // Entries by name stand for the same identifiers.
    EXPECT_EQ(Wiz().ShellWiz.type, ZIV_GetDBComponentID("ShellWiz"));
    EXPECT_EQ(Wiz().MainWiz.VetraInc_First, ZIV_GetDatabaseID("MainWiz:VetraInc_First"));
    EXPECT_EQ(Wiz().HVACWiz.SysBBDLoop, ZIV_GetDatabaseID("HVACWiz:SysBBDLoop"));
    EXPECT_EQ(Wiz().Project.CompNamePfxSfx + 1, ZIV_GetDatabaseID("Project:CompNamePfxSfx[1]"));

    // A second call of an entry point looks nothing up.
    EXPECT_EQ(bricolar::EnsureWizardDictionary(&error), 1);
    EXPECT_EQ(bt::WizardLookupCount(), kEntries);
}

TEST_F(WizardDictionary, MissingTypesAndPropertiesAreAllNamed) {
    const std::string shipped = btest::ShippedSource();
    ASSERT_FALSE(shipped.empty());
    // Without ShapeWiz its references cannot stand either.
    auto withoutShapes = [](std::string source) {
        source = btest::WithoutClass(source, "ShapeWiz");
        size_t at;
        while ((at = source.find("reference[3] ref=ShapeWiz")) != std::string::npos)
            source.replace(at, std::string("reference[3] ref=ShapeWiz").size(), "integer[3]");
        return source;
    };
    struct Row {
        const char* name;
        std::function<std::string()> source;
        std::function<std::string()> expected;
        long lookups;
    };
    auto id = [](const char* type) { return std::to_string(ZIV_GetDBComponentID(type)); };
    const Row rows[] = {
        {"WithoutShapeWiz", [&] { return withoutShapes(shipped); },
         [] { return std::string(kHead) + "   Component: ShapeWiz\n"; }, kEntries - 12},
        {"WithoutWinWizWidth", [&] { return btest::WithoutProperty(shipped, "WinWiz", "Width"); },
         [&] { return std::string(kHead) + "   Property: " + id("WinWiz") + ":Width\n"; }, kEntries},
        {"TwoPropertiesMissing",
         [&] { return btest::WithoutProperty(btest::WithoutProperty(shipped, "WinWiz", "Width"), "DoorWiz", "Height"); },
         [&] { return std::string(kHead) + "   Property: " + id("WinWiz") + ":Width, " + id("DoorWiz") + ":Height\n"; },
         kEntries},
        {"BothKinds", [&] { return btest::WithoutProperty(withoutShapes(shipped), "WinWiz", "Width"); },
         [&] {
             return std::string(kHead) + "   Component: ShapeWiz\n   Property: " + id("WinWiz") + ":Width\n";
         },
         kEntries - 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bt::ResetWizardDictionary();
        ASSERT_TRUE(btest::LoadDefinitionSource(r.source()));
        std::string error;
        EXPECT_EQ(bricolar::LoadWizardDictionary(&error), 0);
        EXPECT_EQ(error, r.expected());
        EXPECT_EQ(Wiz().loaded, 0);
        // Every remaining name was still looked up (a missing type's
        // properties are not).
        EXPECT_EQ(bt::WizardLookupCount(), r.lookups);
        // The next call looks everything up again.
        EXPECT_EQ(bricolar::EnsureWizardDictionary(&error), 0);
        EXPECT_EQ(bt::WizardLookupCount(), 2 * r.lookups);
    }
}

TEST_F(WizardDictionary, LookupsAppendTheirFailures) {
    ASSERT_TRUE(btest::LoadShippedDefinition());
    std::string failures;
    EXPECT_GT(bricolar::LookupWizardObjectType(&failures, "ShellWiz"), 0);
    EXPECT_EQ(failures, "");
    EXPECT_LE(bricolar::LookupWizardObjectType(&failures, "NoSuchWiz"), 0);
    EXPECT_LE(bricolar::LookupWizardProperty(&failures, "NoSuchProperty", 3), 0);
    EXPECT_EQ(failures, "NoSuchWiz, 3:NoSuchProperty");
}

}  // namespace

namespace {

// The symbols whose lists exist only at run time: each source fills every
// property that names it, a stored value is kept whatever the list holds,
// and the text is the list's (none for a value the list lacks). The glazing
// reports come from a folder (base names, values from 99), the library
// schedules and the construction layers' materials from lists the program
// builds; the layers keep their built-in list until the library fills it.
TEST_F(WizardDictionary, SymbolListsFilledAtRunTimeFromTheirSources) {
    ASSERT_TRUE(btest::LoadShippedDefinition());
    const long glazing = ZIV_GetDatabaseID("ShellWiz:GlazingType[0]");
    const long skylight98 = ZIV_GetDatabaseID("ShellWiz:GlazingType[98]");
    const long cooling = ZIV_GetDatabaseID("ZnGrpWiz:CoolTempSchLib");
    const long heating = ZIV_GetDatabaseID("ZnGrpWiz:HeatTempSchLib");
    const long layer = ZIV_GetDatabaseID("ShellWiz:ExtConsLayer[2]");
    const long roofLayer = ZIV_GetDatabaseID("ShellWiz:RoofConsLayer[0]");
    ASSERT_GT(glazing, 0);
    ASSERT_GT(cooling, 0);
    ASSERT_GT(layer, 0);
    EXPECT_STREQ(ZIV_GetSymbolSource(glazing), "WindowReports");
    EXPECT_STREQ(ZIV_GetSymbolSource(cooling), "ScheduleLibrary");
    EXPECT_STREQ(ZIV_GetSymbolSource(layer), "Materials");
    EXPECT_EQ(ZIV_GetSymbolSource(ZIV_GetDatabaseID("ShellWiz:ExtConsNumLayers")), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Wizard"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "Shell"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("ZnGrpWiz"), "Group"), nullptr);
    auto text = [](long id, std::string* out) { return ZIV_SetDataString(id, *out, 0, 0, 0, -1) == 1; };
    auto store = [](long id, int v) { return ZIV_SetBDData(id, 0, &v, 0, -1, ORLIMO_STATUS_USER_DEFINED) >= 0; };
    std::string out;

    // Before any list: the values are kept, they name nothing.
    ASSERT_TRUE(store(glazing, 100));
    ASSERT_TRUE(store(skylight98, 99));
    ASSERT_TRUE(store(cooling, 2));
    EXPECT_FALSE(text(glazing, &out));
    EXPECT_FALSE(text(cooling, &out));
    int value = 0;
    ASSERT_TRUE(ZIV_SetDataInteger(glazing, &value, 0, -1, -1));
    EXPECT_EQ(value, 100);

    // The folder of glazing reports: "a.txt", "b.TXT" and "notes.md" give a
    // (99) and b (100); every element of the property has the list, in
    // ShellWiz and in the measures' ShellEEM that mirrors it.
    const std::string folder = btest::FreshDir("window-report-symbols");
    for (const char* name : {"b.TXT", "a.txt", "notes.md"}) btest::WriteFile(folder + "/" + name, "x\n");
    EXPECT_EQ(ZIV_FillSymbolSourceFromFiles("WindowReports", folder.c_str(), "*.txt", 99), 2 * 3);  // the skylight, window and door reports
    ASSERT_TRUE(text(glazing, &out));
    EXPECT_EQ(out, "b");
    ASSERT_TRUE(text(skylight98, &out));
    EXPECT_EQ(out, "a");
    EXPECT_EQ(ZIV_FillSymbolSourceFromFiles("WindowReports", (folder + "/none").c_str(), "*.txt", 99), -1);
    EXPECT_TRUE(text(glazing, &out));  // a folder that cannot be read leaves the list

    // The schedule library: both thermostat schedules take it.
    const int values[] = {1, 2};
    const char* const schedules[] = {"Office Cool", "Office Heat"};
    EXPECT_EQ(ZIV_FillSymbolSource("schedulelibrary", 2, values, schedules), 2);
    ASSERT_TRUE(text(cooling, &out));
    EXPECT_EQ(out, "Office Heat");
    ASSERT_TRUE(store(heating, 1));
    ASSERT_TRUE(text(heating, &out));
    EXPECT_EQ(out, "Office Cool");
    ASSERT_TRUE(store(cooling, 7));  // not in the list: kept, names nothing
    EXPECT_FALSE(text(cooling, &out));

    // The layers: the built-in materials until the library fills the list,
    // then the library's; every layer property of the source at once.
    ASSERT_TRUE(store(layer, 4));
    ASSERT_TRUE(text(layer, &out));
    EXPECT_EQ(out, "Face Brick 4in");
    const int codes[] = {4, 1010};
    const char* const materials[] = {"Brick - Common 4in", "Resistance"};
    EXPECT_EQ(ZIV_FillSymbolSource("Materials", 2, codes, materials), 2 * 14);  // ShellWiz and ShellEEM
    ASSERT_TRUE(text(layer, &out));
    EXPECT_EQ(out, "Brick - Common 4in");
    ASSERT_TRUE(store(roofLayer, 1010));
    ASSERT_TRUE(text(roofLayer, &out));
    EXPECT_EQ(out, "Resistance");

    // No property of the source, bad arguments.
    EXPECT_EQ(ZIV_FillSymbolSource("NoSuchSource", 2, codes, materials), 0);
    EXPECT_EQ(ZIV_FillSymbolSource("Materials", 2, nullptr, materials), -1);
}

}  // namespace

namespace {

// A project saved while the rate and window-report selections were texts
// loads with the same values: a name the filled list holds becomes that
// entry's symbol; before the list is filled, or when it lacks the name, the
// text is kept, read back and written back unchanged.
TEST_F(WizardDictionary, NamesSavedAsTextsKeepTheirValue) {
    ASSERT_TRUE(btest::LoadShippedDefinition());
    const std::string fixture = btest::SourceDir() + "/bricolar/tests/data/saved-names.zqt";
    const long elecRate = ZIV_GetDatabaseID("MainWiz:ElecRate");
    const long gasRate = ZIV_GetDatabaseID("MainWiz:GasRate");
    const long window = ZIV_GetDatabaseID("ShellWiz:GTC_WindowFile");
    const long door = ZIV_GetDatabaseID("ShellWiz:DGTC_WindowFile");
    ASSERT_GT(elecRate, 0);
    ASSERT_GT(window, 0);
    EXPECT_EQ(ZIV_GetBDDataType(elecRate), orlimo::kSymbol);
    EXPECT_EQ(ZIV_GetBDDataType(window + 1), orlimo::kSymbol);
    auto text = [](long id) {
        std::string out;
        return ZIV_SetDataString(id, out, 0, 0, 0, -1) == 1 ? out : std::string("(none)");
    };
    auto number = [](long id) {
        int v = -12345;
        return ZIV_SetDataInteger(id, &v, 0, -1, -1) == 1 ? v : -12345;
    };
    const std::string folder = btest::FreshDir("saved-names");

    // No list filled yet: the names as saved; a saved number is the value.
    ASSERT_EQ(ZIV_ReadProjectText(fixture.c_str()), 1) << ZIV_GetLastError();
    EXPECT_EQ(text(elecRate), "Summer TOU");
    EXPECT_TRUE(bricolar::WizValueIsText(elecRate));
    EXPECT_EQ(number(elecRate), -12345);
    int code = 0;
    std::string name;
    ASSERT_TRUE(bricolar::ReadRateSelection(elecRate, &code, &name));
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(name, "Summer TOU");
    EXPECT_EQ(number(gasRate), 1);
    EXPECT_EQ(text(window + 1), "south-glass");
    EXPECT_EQ(text(door + 1), "door-glass");

    // Written back unchanged, in the text form and through the project file.
    const std::string asText = folder + "/kept.zqt", asFile = folder + "/kept.zq2";
    ASSERT_EQ(ZIV_WriteProjectText(asText.c_str()), 1);
    const std::string written = btest::ReadFile(asText);
    EXPECT_NE(written.find("ElecRate[0] = \"Summer TOU\""), std::string::npos) << written;
    EXPECT_NE(written.find("GTC_WindowFile[1] = \"south-glass\""), std::string::npos) << written;
    EXPECT_NE(written.find("DGTC_WindowFile[1] = \"door-glass\""), std::string::npos) << written;
    ASSERT_EQ(ZIV_WriteProjectFile(asFile.c_str()), 1);
    ASSERT_EQ(ZIV_ReadProjectFile(asFile.c_str()), 1) << ZIV_GetLastError();
    EXPECT_EQ(text(elecRate), "Summer TOU");
    EXPECT_EQ(text(door + 1), "door-glass");

    // The lists filled: the names they hold become their symbols at once
    // (south-glass is the second report, 100); door-glass stays a text.
    for (const char* report : {"a-glass.txt", "south-glass.txt"}) btest::WriteFile(folder + "/" + report, "x\n");
    EXPECT_GT(ZIV_FillSymbolSourceFromFiles("WindowReports", folder.c_str(), "*.txt", 99), 0);
    const int rateValues[] = {1001};
    const char* const rateNames[] = {"summer tou"};
    EXPECT_EQ(ZIV_FillSymbolSource("ElecRates", 1, rateValues, rateNames), 1);
    EXPECT_EQ(number(window + 1), 100);
    EXPECT_EQ(text(window + 1), "south-glass");
    EXPECT_EQ(number(elecRate), 1001);
    EXPECT_FALSE(bricolar::WizValueIsText(elecRate));
    EXPECT_EQ(text(door + 1), "door-glass");
    EXPECT_TRUE(bricolar::WizValueIsText(door, 1));
    ASSERT_EQ(ZIV_WriteProjectText(asText.c_str()), 1);
    const std::string resolved = btest::ReadFile(asText);
    EXPECT_NE(resolved.find("GTC_WindowFile[1] = 100"), std::string::npos) << resolved;
    EXPECT_NE(resolved.find("ElecRate[0] = 1001"), std::string::npos) << resolved;
    EXPECT_NE(resolved.find("DGTC_WindowFile[1] = \"door-glass\""), std::string::npos) << resolved;

    // Read again with the lists in force: resolved on reading. A name given
    // by the program takes the entry of that name, else it is kept.
    ASSERT_EQ(ZIV_ReadProjectText(fixture.c_str()), 1) << ZIV_GetLastError();
    EXPECT_EQ(number(window + 1), 100);
    EXPECT_EQ(number(elecRate), 1001);
    ASSERT_GE(ZIV_SetBDData(door + 2, orlimo::kText, "A-GLASS", 0, -1, ORLIMO_STATUS_USER_DEFINED), 0);
    EXPECT_EQ(number(door + 2), 99);
    ASSERT_GE(ZIV_SetBDData(door + 2, orlimo::kText, "other", 0, -1, ORLIMO_STATUS_USER_DEFINED), 0);
    EXPECT_EQ(text(door + 2), "other");
}

}  // namespace
