// The quality-control checks: the fixed tree against a table transcribed by
// hand, the evaluation's levels and counts (a table of cases over a host of
// the test's own, then the engine support with a rule text of the test's), the
// report rules (filters, rows, icons, placement), and the demonstration
// ruleset's checks on examples/office.inp after a real run of the launcher,
// against the run's SS-F pages read from the listing as text.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "compliance/qc_checks.h"
#include "compliance/qc_report_rules.h"
#include "orlimo/orlimo.h"
#include "tesmar/tesmar.h"

#include "listing_hours.h"

namespace fs = std::filesystem;
using namespace compliance;

namespace {

// Without TERMOVA_BIN_DIR the binaries, the launcher and the demonstration ruleset are looked for
// in the working directory.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
// Without TERMOVA_SOURCE_DIR the examples are looked for in the parent of the working directory.
std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}

// A host of the test's own: the results each check's list leaves per
// (command, reference) (written when the list runs), lists that fail by name,
// ranges per command.
class TableHost : public QCHost {
public:
    // Logs the name before looking for a planned failure, so a list that fails still counts as
    // run. A failing list leaves store unchanged, as nothing is copied for it.
    bool EvalRuleList(const std::string& name, std::string& error) override {
        evaluated.push_back(name);
        auto f = failing.find(name);
        if (f != failing.end()) {
            error = f->second;
            return false;
        }
        error.clear();
        int n = 0;
        // The list's number picks the results to publish: "QC0012_Rules" reads as 12 and copies
        // the values named rvQCR12_Result. "QC_Initialize" has no digits after QC, so it succeeds
        // without copying anything.
        if (std::sscanf(name.c_str(), "QC%d_Rules", &n) == 1)
            for (const auto& [key, v] : values)
                if (std::get<2>(key) == "rvQCR" + std::to_string(n) + "_Result") store[key] = v;
        return true;
    }
    // Reads store and not values, so a result is invisible until its check's list has run. On
    // false the caller's value is left untouched.
    bool GetFloat(int command, int reference, const std::string& name, double& value) override {
        auto it = store.find({command, reference, name});
        if (it == store.end()) return false;
        value = it->second;
        return true;
    }
    // Texts are there from the start; unlike the results they do not wait for a list to run.
    bool GetString(int command, int reference, const std::string& name, std::string& value) override {
        auto it = texts.find({command, reference, name});
        if (it == texts.end()) return false;
        value = it->second;
        return true;
    }
    // Writes to the map GetFloat reads. A list run afterwards overwrites the entry only where
    // values has one for that component.
    void SetFloat(int command, int reference, const std::string& name, double value) override {
        store[{command, reference, name}] = value;
    }
    // The count test comes first because operator[] alone would add an empty range for an unknown
    // command.
    int FirstReference(int command) override { return ranges.count(command) ? ranges[command].first : 0; }
    int ComponentCount(int command) override { return ranges.count(command) ? ranges[command].second : 0; }

    // values is what the lists are going to write, store what the code under test can see. Tests
    // fill values and leave store to EvalRuleList and SetFloat.
    std::map<std::tuple<int, int, std::string>, double> values, store;
    std::map<std::tuple<int, int, std::string>, std::string> texts;
    std::map<std::string, std::string> failing;
    std::map<int, std::pair<int, int>> ranges;  // command: first reference, count
    // In the order of the calls, so that a test can ask which list ran first and which never ran.
    std::vector<std::string> evaluated;
};

// Number 0 marks a check that is shown in the tree but has no rule list behind it; command 0 on a
// numbered check means one result for the whole building.
struct TreeCheck {
    int number, command;
    const char* description;
};
struct TreeSub {
    const char* name;
    std::vector<TreeCheck> checks;
};
struct TreeCategory {
    const char* name;
    std::vector<TreeSub> subs;
};

// The tree as the report must show it, written out again by hand.
const std::vector<TreeCategory>& ExpectedTree() {
    // Order is part of the expectation: the test compares categories, subcategories and checks by
    // position. The table is built once, on the first call, and handed out by reference.
    static const std::vector<TreeCategory> t = {
        {"Site Location",
         {{"Weather File Used for Simulation",
           {{0, 0, "User input Latitude"}, {0, 0, "User input Longitude"}, {0, 0, "User input Time Zone"},
            {0, 0, "Weather file Latitude"}, {0, 0, "Weather file Longitude"}, {0, 0, "Weather file Time Zone"}}}}},
        {"Building Geometry & Envelope",
         {{"Building Exterior Envelope Checks",
           {{0, 0, "Exterior wall area by orientation"}, {0, 0, "Construction assignments"},
            {0, 0, "Roof Energy Code Violations"}, {0, 0, "Exterior Wall Energy Code Violations"},
            {0, 0, "Exterior Floor Energy Code Violations"}, {0, 0, "Window Energy Code Violations"},
            {0, 0, "Skylight Energy Code Violations"}}},
          {"Internal Surface Assignments", {{0, 0, "Spaces on a single floor"}, {0, 0, "Spaces above/below"}}}}},
        {"Internal and Process Loads",
         {{"Internal and Process Peak Loads",
           {{3, 8, "Lighting and/or People in Plenums"}, {4, 8, "People in Unconditioned Zones"},
            {5, 0, "Electric - Ambient Lighting"}, {6, 0, "Electric - Task Lighting"},
            {7, 0, "Electric - Miscellaneous Equipment"}, {8, 0, "Electric - Exterior Usage"},
            {9, 0, "Electric - Domestic Hot Water"}, {10, 0, "Fuel - Miscellaneous Equipment"},
            {11, 0, "Fuel - Domestic Hot Water"}}}}},
        {"Hours of Operation",
         {{"Hours of Operation",
           {{15, 0, "Fan vs. Occupancy Hours"}, {16, 0, "Fan vs. Lighting Operating Hours"},
            {17, 0, "Fan vs. Equipment Operating Hours"}, {18, 0, "Fan hours by building type"}}}}},
        {"HVAC Equipment Descriptions",
         {{"Air-Side Checks", {{0, 0, "Supply cfm/sqft"}, {0, 0, "cfm/ton of cooling"}, {0, 0, "Total fan power"}}},
          {"User Input Equipment Performance Curves",
           {{0, 0, "Curve coefficients sum to 1"}, {0, 0, "<several curve application-specific checks>"}}}}},
        {"Zone Control and Equipment Sizing",
         {{"Zones Outside Throttling Range", {{1, 55, "Insufficient Cooling"}, {2, 55, "Insufficient Heating"}}},
          {"Primary Equipment Unable to Meet Loads",
           {{0, 0, "Chillers"}, {0, 0, "Cooling Towers"}, {0, 0, "Boilers"}, {0, 0, "DHW Heaters"}}},
          {"Circulation Loop Overload", {{0, 0, "Circulation Loop Overload"}}},
          {"Primary Equipment Oversized",
           {{0, 0, "Chillers"}, {0, 0, "Cooling Towers"}, {0, 0, "Boilers"}, {0, 0, "DHW Heaters"}}},
          {"Packaged Equipment Oversized", {{0, 0, "Cooling Oversizing"}, {0, 0, "Heating Oversizing"}}}}},
        {"HVAC Load & Performance Results",
         {{"Annual Space Loads by Load Component",
           {{0, 0, "Walls"}, {0, 0, "Roofs"}, {0, 0, "Interior Surfaces"}, {0, 0, "Underground Surfaces"},
            {0, 0, "Infiltration"}, {0, 0, "Window Conduction"}, {0, 0, "Window Solar"}, {0, 0, "Occupancy"},
            {0, 0, "Lighting"}, {0, 0, "Equipment"}, {0, 0, "Source"}}},
          {"Monthly Pattern of HVAC Loads",
           {{13, 48, "Cooling Coil Loads"}, {14, 48, "Heating Coil Loads"}, {12, 48, "Reheat Loads"}}},
          {"Primary HVAC Equipment Performance",
           {{0, 0, "Chiller Avg Part Load"}, {0, 0, "Average Chiller COP"}, {0, 0, "Cooling Tower Avg Part Load"},
            {0, 0, "Average Cooling Tower COP"}, {0, 0, "Boiler Avg Part Load"}, {0, 0, "Average Boiler COP"},
            {0, 0, "DHW Heater Avg Part Load"}}},
          {"Packaged HVAC Equipment Performance",
           {{0, 0, "Average System Part Load"}, {0, 0, "Average System Cooling COP"},
            {0, 0, "Average System Heating COP"}}}}},
        {"DHW Load & Performance Results", {{"Monthly Pattern of DHW Loads", {{0, 0, "DHW Energy Use"}}}}},
        {"Energy Results",
         {{"Annual Energy Use by End Use",
           {{0, 0, "Whole Building Energy Use by Fuel"}, {0, 0, "% Lighting Electric Use"},
            {0, 0, "% Task Lighting Electric Use"}, {0, 0, "% Misc. Equipment Energy Use by Fuel"},
            {0, 0, "% Space Heating Energy Use by Fuel"}, {0, 0, "% Heat Pump Supplemental Electric Use"},
            {0, 0, "% Space Cooling Energy Use by Fuel"}, {0, 0, "% Heat Rejection Electric Use"},
            {0, 0, "% HVAC Pumps & Aux Electric Use"}, {0, 0, "% Ventilation Fans Electric Use"},
            {0, 0, "% Refrigeration Display Case Electric Use"}, {0, 0, "% Domestic Hot Water Use by Fuel"},
            {0, 0, "% Exterior Use by Fuel"}}}}},
        {"Utility Cost Results", {{"Utility Costs and Virtual Rates", {{0, 0, "Energy Use"}, {0, 0, "Utility Bills"}}}}},
    };
    return t;
}

// Returns the first check with that number, or null when there is none. The pointer belongs to the
// tree and is valid only as long as the tree keeps the check. Number 0 is shared by many checks
// and is of no use here.
CQCRule* FindRule(QCCategories& tree, int number) {
    for (auto& c : tree)
        for (auto& s : c->m_subCategories)
            for (auto& r : s->m_rules)
                if (r->m_nNumber == number) return r.get();
    return nullptr;
}

}  // namespace

TEST(QCTree, TheFixedTreeAndItsNames) {
    QCCategories tree;
    ASSERT_TRUE(BuildQCCategories(tree));
    const auto& expected = ExpectedTree();
    // The sizes are asserted at each level before anything is indexed; a tree that is too short
    // would otherwise be read past its end.
    ASSERT_EQ(tree.size(), expected.size());
    int numbered = 0;
    for (size_t c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(tree[c]->m_strName, expected[c].name);
        EXPECT_EQ(tree[c]->m_bEnabled, 1);
        ASSERT_EQ(tree[c]->m_subCategories.size(), expected[c].subs.size()) << expected[c].name;
        for (size_t s = 0; s < expected[c].subs.size(); ++s) {
            const CQCSubCategory& sub = *tree[c]->m_subCategories[s];
            EXPECT_EQ(sub.m_strName, expected[c].subs[s].name);
            ASSERT_EQ(sub.m_rules.size(), expected[c].subs[s].checks.size()) << sub.m_strName;
            for (size_t k = 0; k < sub.m_rules.size(); ++k) {
                const CQCRule& r = *sub.m_rules[k];
                const TreeCheck& e = expected[c].subs[s].checks[k];
                EXPECT_EQ(r.m_nNumber, e.number) << e.description;
                EXPECT_EQ(r.m_nCommand, e.command) << e.description;
                EXPECT_EQ(r.m_strDescription, e.description);
                // Building the tree evaluates nothing, so level and count start at 0 while every
                // check is enabled.
                EXPECT_EQ(r.m_nWorstLevel, 0);
                EXPECT_EQ(r.m_nResultCount, 0);
                EXPECT_EQ(r.m_bEnabled, 1);
                if (e.number > 0) ++numbered;
                // A check without a number must carry no names, so there is no list to run and no
                // variable to read for it.
                if (e.number == 0) {
                    EXPECT_TRUE(r.m_strRuleListName.empty() && r.m_strResultVarName.empty() &&
                                r.m_strTerseInfoVarName.empty());
                }
            }
        }
    }
    // The numbers 1 to 18, each once: 3 to 11 for loads, 15 to 18 for hours, 1 and 2 for zones, 12
    // to 14 for coil loads.
    EXPECT_EQ(numbered, 18);
    CQCRule* three = FindRule(tree, 3);
    ASSERT_NE(three, nullptr);
    // The list name pads the number to four digits and the variable names do not; check 12 below
    // shows the same with two digits.
    EXPECT_EQ(three->m_strRuleListName, "QC0003_Rules");
    EXPECT_EQ(three->m_strResultVarName, "rvQCR3_Result");
    EXPECT_EQ(three->m_strTerseInfoVarName, "rvQCR3_TerseInfo");
    EXPECT_EQ(FindRule(tree, 12)->m_strRuleListName, "QC0012_Rules");
    EXPECT_EQ(FindRule(tree, 12)->m_strResultVarName, "rvQCR12_Result");
}

// The evaluation's cases, one table: the values a check's list leaves per
// component and the level and count they must give.
TEST(QCTree, LevelsAndCountsOfACheck) {
    // Level and count are what Evaluate must leave in the rule: the highest level among the
    // results that count, and how many of them there are.
    struct Case {
        const char* what;
        int number, command;
        int components;                // of the command (0 for none)
        std::vector<double> values;    // per component; NAN: no variable
        int level, count;
    };
    // NAN marks a component for which the host gets no variable, so that GetFloat returns false
    // for it.
    const double N = std::nan("");
    // The cases pin two borders. A result moves up a level at nine tenths: 7.89 stays 7 and 7.9 is
    // already 8, so the conversion neither truncates nor rounds at one half. A result counts from
    // just above -0.001: -0.0009 gives level 0 with count 1, while -0.001 itself is skipped.
    const std::vector<Case> cases = {
        {"every result 0", 1, 55, 3, {0, 0, 0}, 0, 3},
        {"4.95 is level 5", 1, 55, 1, {4.95}, 5, 1},
        {"7.89 is level 7", 1, 55, 1, {7.89}, 7, 1},
        {"7.9 is level 8", 1, 55, 1, {7.9}, 8, 1},
        {"-0.001 and below are skipped", 1, 55, 3, {-0.001, -5, 2}, 2, 1},
        {"-0.0009 counts", 1, 55, 1, {-0.0009}, 0, 1},
        {"unreadable variables are skipped", 1, 55, 4, {N, 6, N, 3}, 6, 2},
        {"a command without components", 1, 55, 0, {}, 0, 0},
        {"a building-level check reads index 1", 5, 0, 0, {9.2}, 9, 1},
        {"a check without a number", 0, 0, 0, {9}, 0, 0},
    };
    for (const Case& c : cases) {
        TableHost host;
        // A first reference well away from 0 and 1, so that a check counting its components from
        // either would find no values.
        const int first = 40;
        host.ranges[55] = {first, c.components};
        CQCRule rule(c.number, c.command, c.what);
        // Zone results go to references 40, 41 and so on; a building-level result goes to
        // reference 1, where the check must look for it.
        for (size_t i = 0; i < c.values.size(); ++i)
            if (!std::isnan(c.values[i]))
                host.values[{c.command, c.command == 0 ? 1 : first + static_cast<int>(i), rule.m_strResultVarName}] =
                    c.values[i];
        // a value past the range is not read
        host.values[{55, first + c.components, rule.m_strResultVarName}] = 10;
        // Filled beforehand to show that a successful evaluation clears the text.
        std::string error = "left over";
        EXPECT_TRUE(rule.Evaluate(host, error)) << c.what;
        EXPECT_TRUE(error.empty()) << c.what;
        EXPECT_EQ(rule.m_nWorstLevel, c.level) << c.what;
        EXPECT_EQ(rule.m_nResultCount, c.count) << c.what;
        // The list runs once even when the command has no components, and not at all for number 0.
        // Evaluate on its own does not run QC_Initialize either, or the count would be 2.
        EXPECT_EQ(host.evaluated.size(), c.number > 0 ? 1u : 0u) << c.what;
    }
}

// One failing list in the third category must stop its own subcategory but neither the other
// categories nor their totals. The host therefore also holds results for checks before and after
// the failing one.
TEST(QCTree, RollUpAndAFailingList) {
    QCCategories tree;
    ASSERT_TRUE(BuildQCCategories(tree));
    TableHost host;
    host.ranges[55] = {10, 2};
    host.ranges[8] = {3, 2};
    host.ranges[48] = {20, 1};
    host.values[{55, 10, "rvQCR1_Result"}] = 9;     // check 1: failed
    host.values[{55, 11, "rvQCR1_Result"}] = 0;
    // Only the first of the two zones gets a result for check 2, so that check counts 1.
    host.values[{55, 10, "rvQCR2_Result"}] = 5.5;   // check 2: a question
    host.values[{8, 3, "rvQCR3_Result"}] = 0;
    // A result for a check after the failing one: if its list ran, the count of check 5 would be 1
    // and not 0.
    host.values[{0, 1, "rvQCR5_Result"}] = 2;
    host.failing["QC0004_Rules"] = "1 rule failed in rule list 'QC0004_Rules'.";
    // The returned value names the failed list and carries the host's message unchanged, although
    // the walk went on to the later categories.
    const QCEvaluation e = EvaluateQCTree(tree, host);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.failedList, "QC0004_Rules");
    EXPECT_EQ(e.message, "1 rule failed in rule list 'QC0004_Rules'.");
    EXPECT_EQ(host.evaluated.front(), "QC_Initialize");
    // Check 4's failure stops its group: check 5 and later of that
    // subcategory never ran.
    const auto ran = [&](const char* n) {
        return std::find(host.evaluated.begin(), host.evaluated.end(), n) != host.evaluated.end();
    };
    EXPECT_TRUE(ran("QC0003_Rules"));
    EXPECT_FALSE(ran("QC0005_Rules"));
    EXPECT_FALSE(ran("QC0011_Rules"));
    EXPECT_EQ(FindRule(tree, 5)->m_nResultCount, 0);
    // The other categories still ran and rolled up.
    EXPECT_TRUE(ran("QC0015_Rules"));
    // Index 5 is the sixth category, zone control and sizing. Its count of 3 is two zones of check
    // 1 and one of check 2, and its level is the higher of 9 and 5.
    CQCCategory& sizing = *tree[5];
    EXPECT_EQ(sizing.m_nWorstLevel, 9);
    EXPECT_EQ(sizing.m_nResultCount, 3);
    EXPECT_EQ(sizing.m_subCategories[0]->m_nWorstLevel, 9);
    // This subcategory has only checks without numbers, so it stays empty beside a neighbour at
    // level 9.
    EXPECT_EQ(sizing.m_subCategories[1]->m_nResultCount, 0);
    // A category of zero counts has level 0.
    EXPECT_EQ(tree[0]->m_nResultCount, 0);
    EXPECT_EQ(tree[0]->m_nWorstLevel, 0);
    // The failed category keeps what its checks before the failure... and
    // nothing: the roll-up's totals are only those of evaluated children.
    EXPECT_EQ(tree[2]->m_nResultCount, 0);
    EXPECT_TRUE(FindRule(tree, 4)->m_bFailed);
}

// Each level belongs to one bit: 0 to 4 pass (4), 5 to 7 question (2), 8 and up failure (1). A
// filter is the sum of the bits to show, so 7 shows everything.
TEST(QCReport, FilterBitsAndIcons) {
    struct Case {
        int level, bit;
        QCIcon icon;
    };
    for (const Case& c : std::vector<Case>{{0, 4, QCIcon::Check},
                                           {4, 4, QCIcon::Check},
                                           {5, 2, QCIcon::Question},
                                           {7, 2, QCIcon::Question},
                                           {8, 1, QCIcon::Cross},
                                           {10, 1, QCIcon::Cross}}) {
        EXPECT_EQ(QCFilterBitOf(c.level), c.bit) << c.level;
        EXPECT_EQ(QCIconOf(c.level, 1), c.icon) << c.level;
        // With no results there is no icon, whatever the level says; level 0 alone would otherwise
        // look like a pass.
        EXPECT_EQ(QCIconOf(c.level, 0), QCIcon::None) << c.level;
    }
    EXPECT_EQ(QCLevelOf(4.95), 5);
    EXPECT_EQ(QCLevelOf(7.89), 7);
    EXPECT_EQ(QCLevelOf(7.9), 8);
}

namespace {

// A tree evaluated over a host with: check 1 zones 9 and 0, check 2 a
// question, check 3 a pass, check 5 at the building a pass; every component
// with its line.
struct Evaluated {
    QCCategories tree;
    TableHost host;
    // The host must be complete before the last call, since the evaluation copies the results as
    // it goes. Checks given no values here still run their lists and end with count 0.
    Evaluated() {
        BuildQCCategories(tree);
        host.ranges[55] = {10, 2};
        host.ranges[8] = {3, 1};
        // Sets a component's result and its text line together, under the same command and
        // reference.
        auto put = [this](int cmd, int ref, int n, double v, const std::string& text) {
            host.values[{cmd, ref, "rvQCR" + std::to_string(n) + "_Result"}] = v;
            host.texts[{cmd, ref, "rvQCR" + std::to_string(n) + "_TerseInfo"}] = text;
        };
        put(55, 10, 1, 9, "Z1 fails cooling");
        // A pass beside a failure in one check: the check's level is 9, but this component keeps
        // its own level when the rows are filtered.
        put(55, 11, 1, 0, "Z2 cools");
        put(55, 10, 2, 6, "Z1 heating is a question");
        put(55, 11, 2, 0, "x");  // one character: no line
        put(8, 3, 3, 0, "S1 not a plenum");
        put(0, 1, 5, 1, "lighting fine");
        EvaluateQCTree(tree, host);
    }
};

// Turns each row into "kind|height|text", with "|grey" at the end where it applies, so whole
// reports compare as lists. The kinds appear as numbers: 3 category, 4 subcategory, 5 check, 6
// component; renumbering the enumeration changes the expected texts.
std::vector<std::string> Lines(const std::vector<QCDetailRow>& rows) {
    std::vector<std::string> out;
    for (const QCDetailRow& r : rows)
        out.push_back(std::to_string(static_cast<int>(r.kind)) + "|" + std::to_string(r.height) + "|" + r.text +
                      (r.grey ? "|grey" : ""));
    return out;
}

}  // namespace

TEST(QCReport, DetailRowsUnderTheFilters) {
    Evaluated ev;
    // Replaces the measuring of text. Only component rows depend on it: a height of 24 gives a row
    // of 25, and 0 gives the least height of 10.
    auto height = [](const std::string& t) { return t == "Z1 fails cooling" ? 24 : 0; };
    // Filter 0: the category rows only, grey where the count is 0.
    const auto none = Lines(BuildQCDetailRows(ev.tree, ev.host, 0, height));
    EXPECT_EQ(none, (std::vector<std::string>{"3|13|1) Site Location|grey", "3|13|2) Building Geometry & Envelope|grey",
                                              "3|13|3) Internal and Process Loads",
                                              "3|13|4) Hours of Operation|grey",
                                              "3|13|5) HVAC Equipment Descriptions|grey",
                                              "3|13|6) Zone Control and Equipment Sizing",
                                              "3|13|7) HVAC Load & Performance Results|grey",
                                              "3|13|8) DHW Load & Performance Results|grey",
                                              "3|13|9) Energy Results|grey", "3|13|10) Utility Cost Results|grey"}));
    // Filter 1: below the only failing category, its failing subcategory,
    // check and component.
    const auto failed = Lines(BuildQCDetailRows(ev.tree, ev.host, 1, height));
    // Built from the unfiltered list to show that a filter only adds rows below a category and
    // never removes or greys one.
    std::vector<std::string> expected1 = none;
    const auto at = std::find(expected1.begin(), expected1.end(), "3|13|6) Zone Control and Equipment Sizing");
    // "Z2 cools" is missing because its own level 0 is a pass, and check 2 because its level 6 is
    // a question; filter 1 takes failures only.
    expected1.insert(at + 1, {"4|11|Zones Outside Throttling Range", "5|10|Insufficient Cooling",
                              "6|25|Z1 fails cooling"});
    EXPECT_EQ(failed, expected1);
    // Filter 7: everything, the number-0 checks too (grey), every line of
    // more than one character.
    const auto all = BuildQCDetailRows(ev.tree, ev.host, 7, height);
    std::vector<std::string> components;
    int checks = 0;
    for (const QCDetailRow& r : all) {
        if (r.kind == QCDetailRow::Component) components.push_back(r.text + "/" + std::to_string(r.height));
        if (r.kind == QCDetailRow::Check) ++checks;
    }
    // The order is the tree's and not the check numbers': checks 3 and 5 of the third category
    // come before 1 and 2 of the sixth. The one-character line "x" leaves no row, though its
    // result was counted.
    EXPECT_EQ(components, (std::vector<std::string>{"S1 not a plenum/10", "lighting fine/10", "Z1 fails cooling/25",
                                                    "Z2 cools/10", "Z1 heating is a question/10"}));
    // One term for each subcategory in tree order, 86 checks in all. A check added to the tree has
    // to be added here as well as in ExpectedTree.
    EXPECT_EQ(checks, 6 + 7 + 2 + 9 + 4 + 3 + 2 + 2 + 4 + 1 + 4 + 2 + 11 + 3 + 7 + 3 + 1 + 13 + 2);
    // Filter 2 (questions) under the failing category: its subcategory's
    // level is 9, so nothing below the category shows.
    const auto questions = Lines(BuildQCDetailRows(ev.tree, ev.host, 2, height));
    // The filter works from the top down: the question of check 2 stays hidden because the
    // subcategory above it is a failure and is dropped first.
    EXPECT_EQ(questions, none);
}

// Each category gives one row, with the icon of its worst level. The third has only passes, the
// sixth a failure, and the first no results at all, so it is grey and has no icon.
TEST(QCReport, SummaryRows) {
    Evaluated ev;
    const auto rows = BuildQCSummaryRows(ev.tree);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[2].number, "3)");
    EXPECT_EQ(rows[2].icon, QCIcon::Check);
    EXPECT_FALSE(rows[2].grey);
    EXPECT_EQ(rows[5].icon, QCIcon::Cross);
    EXPECT_EQ(rows[0].icon, QCIcon::None);
    EXPECT_TRUE(rows[0].grey);
    EXPECT_EQ(rows[9].name, "Utility Cost Results");
    for (const auto& r : rows) EXPECT_EQ(r.height, 20);
}

TEST(QCReport, WhereTheWindowOpens) {
    // The margins are 10 at the left, top and right and 40 at the bottom, which leaves 10 to 1270
    // across and 10 to 984 down.
    const QCRect desktop{0, 0, 1280, 1024};
    struct Case {
        const char* stored;
        bool placed;
        QCRect rect;
    };
    // An empty entry gives a 700 by 450 window in the lower right corner of that area. The 400 by
    // 400 window ending at 1300 is past the desktop's 1280 and moves to the same corner. The one
    // 1275 wide fits the desktop but not the 1260 between the margins, so it gets the whole area.
    // Entries that are not six numbers give no placement.
    const std::vector<Case> cases = {
        {"", true, {1280 - 10 - 700, 1024 - 40 - 450, 1270, 984}},                  // no entry
        {"100,100,900,700,1,0", true, {100, 100, 900, 700}},                        // inside: stays
        {"900,100,1300,500,1,0", true, {1270 - 400, 984 - 400, 1270, 984}},         // overlaps: moved, size kept
        {"-50,-50,2000,2000,1,0", true, {10, 10, 1270, 984}},                       // larger: the desktop less margins
        {"0,0,1275,500,1,0", true, {10, 10, 1270, 984}},                            // does not fit with its margins
        {"5,5,300,300,1", false, {}},                                               // five numbers
        {"a,b,c,d,e,f", false, {}},
    };
    for (const Case& c : cases) {
        const auto p = PlaceQCReport(c.stored, desktop);
        ASSERT_EQ(p.has_value(), c.placed) << c.stored;
        if (p) {
            EXPECT_EQ(p->normal, c.rect) << c.stored;
        }
    }
    QCPlacement p;
    p.normal = {1, 2, 3, 4};
    p.showCommand = 3;
    // Left, top, right and bottom, then the show command, then a closing 0: the same six numbers
    // PlaceQCReport reads back on the next line.
    EXPECT_EQ(FormatQCPlacement(p), "1,2,3,4,3,0");
    EXPECT_EQ(PlaceQCReport("1,2,3,4,3,0", {0, 0, 100, 100})->showCommand, 3);
    // The rectangles hang together: the tabs end 10 above the close button (381 and 391), the
    // sheets end 5 above the combo box (331 and 336), and these two share the right edge 667. A
    // changed margin therefore moves several of them.
    const QCControlRects r = ComputeQCControlRects(700, 450, 3);
    EXPECT_EQ(r.close, (QCRect{605, 391, 676, 414}));
    EXPECT_EQ(r.tabs, (QCRect{10, 10, 680, 381}));
    EXPECT_EQ(r.sheets, (QCRect{22, 50, 667, 331}));
    EXPECT_EQ(r.combo, (QCRect{497, 336, 667, 431}));
}

// ---- The engine support with rule texts of the test and the demonstration
// ruleset over the office's data model ------------------------------------------

class QCOnTheOffice : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name together keep tests that run at the same time out of each
        // other's files.
        dir = fs::path(testing::TempDir()) / ("qc-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same number would bring old results into
        // the test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str()), 1);
        Load(Source() + "/examples/office.inp");
    }
    // The model is uninstalled here, so the fixture's model pointer must not be used afterwards.
    void TearDown() override {
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
        fs::remove_all(dir);
    }
    void Load(const std::string& input) {
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", input, o, &r);
        ASSERT_TRUE(m);
        // Taken before the move, which leaves m empty; the tests read component names through this
        // pointer.
        model = m.get();
        cindrel::InstallModel(std::move(m));
    }
    void Rules(const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the whole text is
        // in the file before the engine support reads it.
        std::ofstream(dir / "test.rul") << text;
        int ok = 0;
        ASSERT_EQ(base.Kv_RuleProcRead((dir / "test.rul").string(), 1, &ok), 1) << base.GetLastRulesetError();
    }
    fs::path dir;
    // Does not own the model; it refers to the one handed to InstallModel.
    cindrel::Model* model = nullptr;
    CKelvoBaseClass base;
};

// The program's host over a test list: per zone results by the zone's place,
// a building-level result kept as the project's variable.
TEST_F(QCOnTheOffice, TheEngineSupportsVariablesReachTheChecks) {
    // By place the zones get 4.95, 7.9, -0.001, 0 and 0. Check 5 writes one value for the project,
    // and check 3 reads a variable nobody sets, so its list fails. There is no QC0002_Rules on
    // purpose.
    Rules("RuleList \"QC_Initialize\"\nEndList\n"
          "RuleList \"QC0001_Rules\" FOR ZONE\n"
          "   rvQCR1_Result = 0\n"
          "   If ComponentIndex() = 1\n      rvQCR1_Result = 4.95\n   EndIf\n"
          "   If ComponentIndex() = 2\n      rvQCR1_Result = 7.9\n   EndIf\n"
          "   If ComponentIndex() = 3\n      rvQCR1_Result = -0.001\n   EndIf\n"
          "   rvQCR1_TerseInfo = CompName(\"ZONE\", ComponentIndex())\n"
          "EndList\n"
          "RuleList \"QC0005_Rules\"\n   Project rvQCR5_Result = 7.89\nEndList\n"
          "RuleList \"QC0003_Rules\" FOR SPACE\n   rvQCR3_Result = rvNeverSet\nEndList\n");
    // The host works through this pointer, so base has to outlive it.
    KelvoQCHost host(&base);
    // The range includes both ends, hence the + 1 for the office's five zones.
    EXPECT_EQ(QCComponentRange(host, 55).last - QCComponentRange(host, 55).first + 1, 5);
    CQCRule one(1, 55, "Insufficient Cooling"), five(5, 0, "Electric - Ambient Lighting"), three(3, 8, "Plenums");
    std::string error;
    EXPECT_TRUE(one.Evaluate(host, error)) << error;
    // The level comes from the second zone, whose 7.9 counts as 8; the 4.95 of the first gives
    // only 5.
    EXPECT_EQ(one.m_nWorstLevel, 8);
    EXPECT_EQ(one.m_nResultCount, 4);  // five zones, one at -0.001
    EXPECT_TRUE(five.Evaluate(host, error)) << error;
    EXPECT_EQ(five.m_nWorstLevel, 7);
    EXPECT_EQ(five.m_nResultCount, 1);
    // A failing list leaves the count at 0, and the error names the list so that the user can find
    // it.
    EXPECT_FALSE(three.Evaluate(host, error));
    EXPECT_NE(error.find("QC0003_Rules"), std::string::npos) << error;
    EXPECT_EQ(three.m_nResultCount, 0);
    // A list the ruleset lacks fails with its name.
    CQCRule two(2, 55, "Insufficient Heating");
    EXPECT_FALSE(two.Evaluate(host, error));
    EXPECT_NE(error.find("QC0002_Rules"), std::string::npos) << error;
    // The lines read back by component reference.
    std::string text;
    // The third zone's own result, -0.001, was skipped, but its text line can still be read.
    ASSERT_TRUE(host.GetString(55, QCComponentRange(host, 55).first + 2, "rvQCR1_TerseInfo", text));
    EXPECT_EQ(text, "North-Z");
    // No engine support: a clear failure, no crash.
    KelvoQCHost none(nullptr);
    EXPECT_FALSE(one.Evaluate(none, error));
    EXPECT_FALSE(error.empty());
}

class QCDemonstrationRuleset : public QCOnTheOffice {
protected:
    // The office run by the real launcher; its results given to the engine
    // support.
    void RunAndLoad(const std::string& input) {
        // The run directory lies inside the test's own directory, so TearDown removes the results
        // too. Each path is in single quotes so that spaces in it do not split the command.
        const std::string command = "'" + Bin() + "/runnagate' --engine-dir '" + Bin() + "' --no-progress --quiet --run-dir '" +
                                    (dir / "run").string() + "' '" + input + "' '" + Bin() +
                                    "/weather/Chicago_IL_TMY3.bin' > '" + (dir / "run.log").string() + "' 2>&1";
        // A failing ASSERT leaves only this helper and not the test that called it; that test
        // stops at its own check of the listing.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int ok = 0;
        ASSERT_EQ(base.Kv_RuleProcRead(Bin() + "/Compliance/DemoCode.bin", 1, &ok), 1) << base.GetLastRulesetError();
        // The path has no extension: the input's stem is the base name of the run's files, so
        // office.inp gives run/office.
        base.SetSimulationResultFiles(Bin(), (dir / "run" / fs::path(input).stem()).string());
        base.SetRulesetVariable(0, 0, "rvQCResultsAvailable", 1.0);
    }
};

// Holds two routes from the same run against each other: the results as the ruleset reads them,
// and the listing's SS-F pages read as text by ZoneHoursFromListing.
TEST_F(QCDemonstrationRuleset, ChecksOfTheOfficeAfterItsRun) {
    const std::string input = Source() + "/examples/office.inp";
    RunAndLoad(input);
    const auto hours = qctest::ZoneHoursFromListing(dir / "run" / "office.SIM");
    // A listing that could not be opened gives an empty map, so a failed run stops the test here
    // and not in the zone loop.
    ASSERT_EQ(hours.size(), 5u);
    QCCategories tree;
    ASSERT_TRUE(BuildQCCategories(tree));
    KelvoQCHost host(&base);
    const QCEvaluation e = EvaluateQCTree(tree, host);
    EXPECT_TRUE(e.ok) << e.failedList << ": " << e.message;
    // Checks 1 and 2 per zone follow the listing's hours by the thresholds.
    const QCRange zones = QCComponentRange(host, kQCCommandZone);
    int worst1 = 0, worst2 = 0;
    for (int ref = zones.first; ref <= zones.last; ++ref) {
        // The name links the two sources: the model's name for the reference must be spelled as in
        // the listing's page title.
        const std::string name = model->Name(ref);
        ASSERT_TRUE(hours.count(name)) << name;
        // The pair holds the heating hours first and the cooling hours second, while check 1 is
        // cooling and check 2 heating. So check 1 goes with over and check 2 with under.
        const auto [under, over] = hours.at(name);
        double r1 = -1, r2 = -1;
        ASSERT_TRUE(host.GetFloat(55, ref, "rvQCR1_Result", r1)) << name;
        ASSERT_TRUE(host.GetFloat(55, ref, "rvQCR2_Result", r2)) << name;
        // For example 49 hours give 0, 50 give 6 and 300 give 9. These are whole numbers, so the
        // tree's levels below must equal the worst of them exactly.
        EXPECT_EQ(r1, qctest::HoursLevel(over)) << name << " " << over;
        EXPECT_EQ(r2, qctest::HoursLevel(under)) << name << " " << under;
        worst1 = std::max(worst1, qctest::HoursLevel(over));
        worst2 = std::max(worst2, qctest::HoursLevel(under));
        std::string t1, t2;
        ASSERT_TRUE(host.GetString(55, ref, "rvQCR1_TerseInfo", t1));
        ASSERT_TRUE(host.GetString(55, ref, "rvQCR2_TerseInfo", t2));
        EXPECT_EQ(t1, name + ": " + std::to_string(over) + " hours above the cooling throttling range");
        EXPECT_EQ(t2, name + ": " + std::to_string(under) + " hours below the heating throttling range");
    }
    EXPECT_EQ(FindRule(tree, 1)->m_nWorstLevel, worst1);
    EXPECT_EQ(FindRule(tree, 1)->m_nResultCount, 5);
    EXPECT_EQ(FindRule(tree, 2)->m_nWorstLevel, worst2);
    // Every numbered check gave results (spaces 5, systems 1, building 1).
    const std::map<int, int> counts = {{1, 5},  {2, 5},  {3, 5},  {4, 5},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 1},
                                       {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}};
    // Checks 1 and 2 count zones, 3 and 4 spaces, 12 to 14 systems; the rest have one result for
    // the building. A smaller count means a list left a component without a result.
    for (const auto& [n, count] : counts) EXPECT_EQ(FindRule(tree, n)->m_nResultCount, count) << n;
    // The intensities from the listing's BEPS line (MBtu, 6,000 ft2 of
    // floor): lights 57.9 MBtu = 2.83 kWh/ft2, domestic hot water 109.3 MBtu
    // = 18.2 kBtu/ft2 (a question: above 10).
    std::ifstream listing(dir / "run" / "office.SIM");
    std::vector<double> beps;
    for (std::string line; std::getline(listing, line);)
        if (line.rfind("     TOTAL ", 0) == 0 && beps.empty()) {
            // The prefix is eleven characters long; cutting at 10 leaves its last blank, which the
            // stream skips. Only the first such line is taken, as beps is no longer empty after
            // it.
            std::istringstream w(line.substr(10));
            for (double v; w >> v;) beps.push_back(v);
        }
    // Asserted before the columns are used by index; column 10 is read below.
    ASSERT_EQ(beps.size(), 13u);
    // Takes the number after the first ": " of the check's line; stod stops at the unit that
    // follows it. A missing line or colon gives -1, which no intensity matches.
    auto number = [&](int check) {
        std::string text;
        host.GetString(0, 1, "rvQCR" + std::to_string(check) + "_TerseInfo", text);
        const auto colon = text.find(": ");
        return colon == std::string::npos ? -1.0 : std::stod(text.substr(colon + 2));
    };
    // From MBtu to Btu by 1e6, to kWh by 3412.14, then over the floor area: 57.9 gives 16,969 kWh
    // and 2.83 for each square foot.
    EXPECT_NEAR(number(5), beps[0] * 1e6 / 3412.14 / 6000.0, 0.01);
    EXPECT_NEAR(number(7), beps[2] * 1e6 / 3412.14 / 6000.0, 0.01);
    // Stays in heat units, so the factor is only 1000 from MBtu to kBtu: 109.3 gives 18.2. The
    // wider tolerance goes with the larger number.
    EXPECT_NEAR(number(11), beps[10] * 1000.0 / 6000.0, 0.1);
    EXPECT_EQ(FindRule(tree, 11)->m_nWorstLevel, 6);
    EXPECT_EQ(FindRule(tree, 5)->m_nWorstLevel, 0);
}

// A second evaluation whose list writes no result for a component (no run any
// more): the first evaluation's value does not count again.
TEST_F(QCOnTheOffice, AnEarlierEvaluationsResultsDoNotCountAgain) {
    // The list writes its result only while rvQCWrite is above 0, so one ruleset can play both the
    // run with results and the one without.
    Rules("RuleList \"QC_Initialize\"\nEndList\n"
          "RuleList \"QC0001_Rules\" FOR ZONE\n   If rvQCWrite > 0\n      rvQCR1_Result = 9\n   EndIf\nEndList\n");
    KelvoQCHost host(&base);
    QCCategories tree;
    ASSERT_TRUE(BuildQCCategories(tree));
    base.SetRulesetVariable(0, 0, "rvQCWrite", 1.0);
    EvaluateQCTree(tree, host);
    EXPECT_EQ(FindRule(tree, 1)->m_nResultCount, 5);
    EXPECT_EQ(FindRule(tree, 1)->m_nWorstLevel, 9);
    base.SetRulesetVariable(0, 0, "rvQCWrite", 0.0);
    // Same tree, host and variables as before, and the list now writes nothing. The nines of the
    // first evaluation must not be read again, and the check's own level and count must start over
    // from 0.
    EvaluateQCTree(tree, host);
    EXPECT_EQ(FindRule(tree, 1)->m_nResultCount, 0);
    EXPECT_EQ(FindRule(tree, 1)->m_nWorstLevel, 0);
}
