// The wizard dictionary on the shipped definition and on definitions that
// lack a type or properties.
#include <gtest/gtest.h>

#include <set>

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
