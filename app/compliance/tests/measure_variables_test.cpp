// The green-building measure variables from a Measures object of the
// building database: groups of required measures, their insertion, text
// cleaning, the recommended measures and their details, and the messages of
// missing symbol lists; every variable read back at its index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "compliance/measure_variables.h"
#include "orlimo/orlimo.h"
#include "tesmar/tesmar.h"

namespace {

// Falls back to the working directory when TERMOVA_BIN_DIR is unset, so the fixture then opens
// ./Orlimo.bin.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

// For an array property this is the ID of its first element; Elements reaches the later ones by
// adding to it.
long Id(const std::string& property) { return ZIV_GetDatabaseID(("Measures:" + property).c_str()); }

// Splits the pairs into the two parallel arrays the call takes. An empty list is passed on with
// count 0, which is how the tests below make a symbol list count as missing.
void Symbols(const std::string& property, const std::vector<std::pair<int, std::string>>& symbols) {
    std::vector<int> values;
    std::vector<const char*> texts;
    // The loop variable must stay a reference: texts keeps pointers into the caller's strings, and
    // a copy's pointer would dangle after its iteration.
    for (const auto& s : symbols) {
        values.push_back(s.first);
        texts.push_back(s.second.c_str());
    }
    ASSERT_EQ(ZIV_SetSymbolList(Id(property), static_cast<int>(symbols.size()), values.data(), texts.data()), 1)
        << property;
}

// Writes values[e] to element e, so index 0 belongs to measure or place 1. Elements past the end
// of the vector are left as they were.
void Elements(const std::string& property, const std::vector<int>& values) {
    for (size_t e = 0; e < values.size(); ++e) {
        int v = values[e];
        // Success is 0 here, while ZIV_SetSymbolList and ZIV_InitOrlimo return 1.
        ASSERT_EQ(ZIV_SetBDData(Id(property) + static_cast<long>(e), orlimo::kInteger, &v), 0) << property << e;
    }
}

class MeasureVariables : public ::testing::Test {
protected:
    // The order matters: the definition has to be open before a component ID can be looked up, and
    // the object has to exist before its properties are set.
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str()), 1);
        ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Measures"), "Measures"));
        int one = 1;
        ASSERT_EQ(ZIV_SetBDData(Id("ActiveMeasure"), orlimo::kInteger, &one), 0);
        // Two categories only: the others of the definition are not walked.
        Symbols("OptMeasureCateg", {{1, "Site"}, {2, "Landscape"}});
    }
    void TearDown() override { ZIV_CloseOrlimo(); }
    // Messages add up over calls, so a test that runs twice has to clear them in between.
    void Run() { compliance::SetupLkComplyMeasureRulesetVars(base, [this](const std::string& m) { messages.push_back(m); }); }
    // "(none)" stands for a variable that was never set at index i, which keeps it apart from one
    // set to an empty text.
    std::string Text(const char* name, int i = 0) {
        std::string s;
        return base.GetRulesetVariableString(93, 0, name, s, i) ? s : "(none)";
    }
    // Gives -1 for a variable not set at index i; the values expected below are 0 or more, so the
    // two cannot be confused.
    float Number(const char* name, int i = 0) {
        float f = -1;
        return base.GetRulesetVariableFloat(93, 0, name, &f, i) ? f : -1;
    }
    CKelvoBaseClass base;
    std::vector<std::string> messages;
};

TEST_F(MeasureVariables, RequiredMeasuresInGroups) {
    // The three vectors of shown values go by position in the report, while orders and checked go
    // by measure number. The groups are the sizes of the runs of equal order numbers, so they add
    // up to the four measures.
    struct Case {
        std::vector<std::string> orders;  // order text of measures 1..4
        std::vector<int> checked;
        std::vector<std::string> shownOrders, texts;
        std::vector<float> groups;
        const char* summary;
        const char* main;
    } cases[] = {
        // 1, 2, 2, 3: groups 1, 2, 1; the second 2 shown as "-".
        {{"1", "2", "2", "3"}, {1, 0, 1, 1}, {"1", "2", "-", "3"},
         {"Bike racks & lockers.", "Low-flow fixtures.", "Showers.", "Meters."}, {1, 2, 1},
         "3 out of 4 required measures selected.", "3 out of 4 Required Green Building Measures Selected"},
        // 1, 2, 3 then a 2: inserted after the existing 2.
        {{"1", "2", "3", "2"}, {1, 1, 1, 1}, {"1", "2", "-", "3"},
         {"Bike racks & lockers.", "Low-flow fixtures.", "Meters.", "Showers."}, {1, 2, 1},
         "All 4 required measures selected.", "All 4 Required Green Building Measures Selected"},
    };
    // After the loop base still holds the last case's variables, and the checks that follow it
    // read those.
    for (const Case& c : cases) {
        // A fresh object drops the first case's variables; without it a leftover could pass for a
        // result of the second case.
        base = CKelvoBaseClass();
        messages.clear();
        // The doubled ampersand must come out single, and a full stop is added except to "Low-flow
        // fixtures.", which already ends in one.
        Symbols("ActiveMeasure", {{1, "Bike racks && lockers"}, {2, "Low-flow fixtures."}, {3, "Showers"}, {4, "Meters"}});
        Symbols("MeasureOrdStr", {{1, c.orders[0]}, {2, c.orders[1]}, {3, c.orders[2]}, {4, c.orders[3]}});
        Symbols("MeasureReqdDoc", {{1, "Plan"}, {2, "Schedule"}, {3, "Drawing"}, {4, "Meter sheet"}});
        // Place p shows measure p, so every move in the expected order comes from the order texts
        // alone.
        Elements("Order", {1, 2, 3, 4});
        Elements("IsAvailable", {1, 1, 1, 1});
        Elements("IsChecked", c.checked);
        Run();
        // The streamed front() is evaluated only when the check fails, that is, when there is a
        // message to show.
        EXPECT_TRUE(messages.empty()) << messages.front();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Text("crvReqMsrOrdStr", i), c.shownOrders[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(Text("crvReqMsrReqStr", i), c.texts[static_cast<size_t>(i)]) << i;
        }
        // One past the fourth measure: nothing may be written there.
        EXPECT_EQ(Text("crvReqMsrReqStr", 4), "(none)");
        for (size_t g = 0; g < c.groups.size(); ++g) EXPECT_EQ(Number("crvReqOrdGroups", static_cast<int>(g)), c.groups[g]);
        EXPECT_EQ(Number("crvReqOrdGroups", static_cast<int>(c.groups.size())), -1);
        EXPECT_EQ(Text("crvReqMeasureStr"), c.summary);
        EXPECT_EQ(Text("crvMainReqMeasureStr"), c.main);
        // rfind with position 0 tests for a prefix, so the flag is expected to be 1 only for the
        // case whose summary starts with "All".
        EXPECT_EQ(Number("crvAllReqdMeasuresSelected"), std::string(c.summary).rfind("All", 0) == 0 ? 1 : 0);
    }
    // The documentation and check columns moved with the measures (case 2:
    // measure 4 "Meters" third).
    EXPECT_EQ(Text("crvReqMsrDocStr", 2), "Meter sheet");
    EXPECT_EQ(Number("crvReqMsrCheck", 2), 1);
}

TEST_F(MeasureVariables, UnavailableAndUnorderedMeasuresAreLeftOut) {
    Symbols("ActiveMeasure", {{1, "A"}, {2, "B"}, {3, "C"}});
    Symbols("MeasureOrdStr", {{1, "1"}, {2, "2"}, {3, ""}});
    Symbols("MeasureReqdDoc", {{1, "d"}, {2, "d"}, {3, "d"}});
    Elements("Order", {2, 0, 3});      // place 2 shows none; C has no order text
    // The flags go by measure number, not by place: B is measure 2 shown at place 1, and reading
    // place 1's flag of 0 would drop it.
    Elements("IsAvailable", {0, 1, 1});
    Elements("IsChecked", {0, 0, 0});
    Run();
    EXPECT_EQ(Text("crvReqMsrReqStr", 0), "B.");
    EXPECT_EQ(Text("crvReqMsrReqStr", 1), "(none)");
    // Measures left out do not count in the total either, hence 1 and not 3.
    EXPECT_EQ(Text("crvReqMeasureStr"), "0 out of 1 required measures selected.");
}

TEST_F(MeasureVariables, RecommendedMeasuresAndTheirDetails) {
    Symbols("OSFActiveMsr", {{1, "Near transit"}, {2, "Brownfield && infill"}, {3, "Unavailable"}});
    // A detail's value divided by 10 gives its measure: 10 and 11 belong to measure 1, 20 to
    // measure 2, 35 to the unavailable measure 3, and 5 to measure 0, which does not exist.
    Symbols("OSFMsrDetails", {{10, "transit a"}, {11, "transit b"}, {20, "infill a"}, {35, "third's"}, {5, "nobody's"}});
    Elements("OSFOrder", {1, 2, 3});
    Elements("OSFIsAvailable", {1, 1, 0});
    Elements("OSFIsChecked", {1, 1, 1});
    Symbols("OLAActiveMsr", {{1, "Native plants"}, {2, "Drip irrigation"}});
    Symbols("OLAMsrDetails", {{10, "plants a"}});
    Elements("OLAOrder", {1, 2});
    Elements("OLAIsAvailable", {1, 1});
    // Nothing is checked in the second category, so it adds to the total but not to the selected
    // measures or their details.
    Elements("OLAIsChecked", {0, 0});
    Run();
    EXPECT_EQ(Text("crvSelRecMsrStr", 0), "Near transit.");
    EXPECT_EQ(Text("crvSelRecMsrStr", 1), "Brownfield & infill.");
    EXPECT_EQ(Text("crvSelRecMsrStr", 2), "(none)");
    // The details form one flat list over all selected measures, and these counts divide it: the
    // first two entries belong to measure 0, the next one to measure 1.
    EXPECT_EQ(Number("crvSelRecMsrNumDet", 0), 2);
    EXPECT_EQ(Number("crvSelRecMsrNumDet", 1), 1);
    EXPECT_EQ(Text("crvSelRecMsrDetStr", 0), "transit a");
    EXPECT_EQ(Text("crvSelRecMsrDetStr", 1), "transit b");
    EXPECT_EQ(Text("crvSelRecMsrDetStr", 2), "infill a");
    EXPECT_EQ(Text("crvSelRecMsrDetStr", 3), "(none)");
    // Every symbol of both categories counts, available or not: 3 + 2.
    EXPECT_EQ(Text("crvRecMeasureStr"), "2 out of 5 recommended measures selected.");
}

TEST_F(MeasureVariables, MissingSymbolListsAreReported) {
    const char* required = "SetupLkComplyMeasureRulesetVars():  Error loading symbol data";
    const char* category = "SetupLkComplyMeasureRulesetVars():  Error loading recommended measure category symbol data";
    const char* measure = "SetupLkComplyMeasureRulesetVars():  Error loading recommended measure symbol data";
    Symbols("MeasureOrdStr", {});
    Symbols("OSFMsrDetails", {});  // the first category skipped, the second walked
    Elements("OLAOrder", {1});
    Elements("OLAIsAvailable", {1});
    Elements("OLAIsChecked", {1});
    Run();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], required);
    EXPECT_EQ(messages[1], measure);
    EXPECT_EQ(Text("crvReqMeasureStr"), "(none)");
    // The test sets no symbols for OLAActiveMsr, so the text is the definition's own and the check
    // asks only that there is one.
    EXPECT_NE(Text("crvSelRecMsrStr", 0), "(none)");  // the second category's first measure
    messages.clear();
    // Without the category list no category is walked, so the second message is now the category's
    // instead of the measure's.
    Symbols("OptMeasureCateg", {});
    Run();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], category);
}

// A definition whose Measures class has the first two categories only: the
// third category listed ends the walk, quietly.
TEST(MeasureVariablesDefinition, AnUndefinedCategoryEndsTheLoop) {
    const std::string dir = ::testing::TempDir();
    const std::string odl = dir + "/measures-two.odl", bin = dir + "/measures-two.bin";
    {
        // The inner block closes the stream, so the text is fully on disk before the compiler
        // reads it.
        std::ofstream f(odl);
        f << "class Measures 16 max=1\n";
        // Numbers the properties in sequence: 1 to 5 for OSF, 6 to 10 for OLA, 11 for the category
        // list.
        int n = 1;
        for (const char* c : {"OSF", "OLA"})
            for (const char* p : {"ActiveMsr integer", "IsAvailable integer[50]", "IsChecked integer[50]",
                                  "Order integer[50]", "MsrDetails text"})
                f << "    " << n++ << " " << c << p << "\n";
        f << "    " << n++ << " OptMeasureCateg integer symbols=\"1:Site|2:Landscape|3:Transport\"\n";
        f << "end\n";
    }
    ASSERT_EQ(std::system(("'" MEASURES_ORLIMOC "' -o '" + bin + "' '" + odl + "' >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(ZIV_InitOrlimo(bin.c_str()), 1) << ZIV_GetLastError();
    ASSERT_TRUE(ZIV_CreateObject(ZIV_GetDBComponentID("Measures"), "Measures"));
    Symbols("OSFActiveMsr", {{1, "One"}});
    Symbols("OSFMsrDetails", {{10, "one's"}});
    Symbols("OLAActiveMsr", {{1, "Two"}, {2, "Three"}});
    Symbols("OLAMsrDetails", {{10, "two's"}});
    Elements("OSFOrder", {1});
    Elements("OSFIsAvailable", {1});
    Elements("OSFIsChecked", {1});
    CKelvoBaseClass base;
    std::vector<std::string> messages;
    compliance::SetupLkComplyMeasureRulesetVars(base, [&](const std::string& m) { messages.push_back(m); });
    // Closed before the checks, since a failing ASSERT leaves the test at once; base keeps its
    // variables without the database.
    ZIV_CloseOrlimo();
    EXPECT_TRUE(messages.empty()) << messages.front();  // no ActiveMeasure: required measures skipped quietly
    std::string text;
    ASSERT_TRUE(base.GetRulesetVariableString(93, 0, "crvRecMeasureStr", text));
    // One checked measure in the first category, out of 1 + 2 symbols; the third category adds
    // nothing.
    EXPECT_EQ(text, "1 out of 3 recommended measures selected.");
}

// Two rules: each pair of ampersands becomes one, and a full stop is added unless the text ends in
// one. "&&&&" gives "&&." because the result of a replacement is not replaced again, and an empty
// text still gets its stop.
TEST(MeasureText, Cleaning) {
    const std::pair<const char*, const char*> cases[] = {
        {"A && B", "A & B."}, {"Done.", "Done."}, {"&&&&", "&&."}, {"", "."}, {"a&b", "a&b."}};
    for (const auto& c : cases) EXPECT_EQ(compliance::CleanMeasureText(c.first), c.second) << c.first;
}

}  // namespace
