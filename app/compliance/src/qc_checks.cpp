// The quality-control check tree. See qc_checks.h.
#include "compliance/qc_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "cindrel/cindrel.h"
#include "tesmar/tesmar.h"

namespace compliance {

// Builds a fixed tree of categories, subcategories and checks, runs the checks and rolls their
// results up. A numbered check runs its rule list through a QCHost, then reads one result per
// component and turns each into a whole level, rounding down after adding 0.1, so 4.95 counts as
// 5. Worst levels and result counts travel from check to subcategory to category.
// BuildQCCategories has to run first; EvaluateQCTree then resets old results, runs the
// initializing list and evaluates each category, keeping the first failure for the caller.
// KelvoQCHost connects the tree to the engine and copes with having none.
int QCLevelOf(double value) { return static_cast<int>(std::floor(value + 0.1)); }

// Levels up to 4 pass, 5 to 7 raise a question, and 8 or more fail.
int QCFilterBitOf(int level) {
    if (level < 5) return kQCFilterPassed;
    if (level < 8) return kQCFilterQuestion;
    return kQCFilterFailed;
}

// ---- The program's host -------------------------------------------------------

bool KelvoQCHost::EvalRuleList(const std::string& name, std::string& error) {
    // Cleared first, so text left from an earlier call cannot be taken for a failure of this one.
    error.clear();
    if (!base_) {
        error = "No engine support is available to evaluate the rule list '" + name + "'.";
        return false;
    }
    const int failed = base_->EvalRuleList(name, 0, error, nullptr, 0, 0, nullptr, 0);
    if (failed && error.empty()) error = "The rule list '" + name + "' failed.";
    return failed == 0;
}

// Command 0 is read under reference 0 whatever reference is passed, which matches the single pass
// QCComponentRange gives it. An infinite or NaN number returns false although value has been
// written, so callers must test the return.
bool KelvoQCHost::GetFloat(int command, int reference, const std::string& name, double& value) {
    if (!base_) return false;
    float v = 0.0f;
    if (!base_->GetRulesetVariableFloat(command, command == 0 ? 0 : reference, name, &v)) return false;
    value = v;
    return std::isfinite(value);
}

bool KelvoQCHost::GetString(int command, int reference, const std::string& name, std::string& value) {
    return base_ && base_->GetRulesetVariableString(command, command == 0 ? 0 : reference, name, value) != 0;
}

// Uses the same reference rule as GetFloat, so a value written for command 0 is read back from the
// same place. Without an engine the call does nothing.
void KelvoQCHost::SetFloat(int command, int reference, const std::string& name, double value) {
    if (base_) base_->SetRulesetVariable(command, command == 0 ? 0 : reference, name, value);
}

int KelvoQCHost::FirstReference(int command) { return VetraExpGetFirstCommandReference(command); }
int KelvoQCHost::ComponentCount(int command) { return VetraExpGetCommandNumOccurences(command); }

// Both ends are inclusive. Three components starting at reference 1 give 1 to 3. With no
// components last is one below first, so loops over the range do not run.
QCRange QCComponentRange(QCHost& host, int command) {
    QCRange r;
    if (command == 0) {
        // Command 0 gets exactly one pass. The 1 is just a counter, since KelvoQCHost replaces it
        // with reference 0.
        r.first = r.last = 1;
        return r;
    }
    const int n = host.ComponentCount(command);
    r.first = host.FirstReference(command);
    r.last = n > 0 ? r.first + n - 1 : r.first - 1;
    return r;
}

// ---- Checks and groups -----------------------------------------------------------

CQCRule::CQCRule(int number, int command, std::string description)
    : m_nNumber(number), m_strDescription(std::move(description)), m_nCommand(command) {
    // Number 7 gives QC0007_Rules, rvQCR7_Result and rvQCR7_TerseInfo; the list name alone is
    // zero-padded. Checks numbered 0 keep empty names, which Evaluate and EvaluateQCTree rely on
    // to pass them over.
    if (number > 0) {
        char b[64];
        std::snprintf(b, sizeof b, "QC%04d_Rules", number);
        m_strRuleListName = b;
        std::snprintf(b, sizeof b, "rvQCR%d_Result", number);
        m_strResultVarName = b;
        std::snprintf(b, sizeof b, "rvQCR%d_TerseInfo", number);
        m_strTerseInfoVarName = b;
    }
}

// Runs the rule list once, then reads its result variable for each component of the command.
// Returns false when the list fails or leaves error text behind.
bool CQCRule::Evaluate(QCHost& host, std::string& error) {
    error.clear();
    // Totals start afresh, so evaluating again does not add to the earlier results.
    m_nWorstLevel = 0;
    m_nResultCount = 0;
    m_bFailed = false;
    // A check without a number is listed only: it has no rules.
    if (m_nNumber < 1 || m_strRuleListName.empty()) return true;
    if (!host.EvalRuleList(m_strRuleListName, error)) {
        if (error.empty()) error = "The rule list '" + m_strRuleListName + "' failed.";
        // The flag lets EvaluateQCTree find out which list failed, since the groups above pass on
        // just the error text.
        m_bFailed = true;
        return false;
    }
    const QCRange range = QCComponentRange(host, m_nCommand);
    for (int i = range.first; i <= range.last && error.empty(); ++i) {
        double value = 0.0;
        // Components without a readable result, or whose value QCCountsAsResult rejects, affect
        // neither the worst level nor the count.
        if (!host.GetFloat(m_nCommand, i, m_strResultVarName, value) || !QCCountsAsResult(value)) continue;
        m_nWorstLevel = std::max(m_nWorstLevel, QCLevelOf(value));
        ++m_nResultCount;
    }
    return error.empty();
}

// Checks are evaluated and listed in the order they are added. When the allocation fails, false is
// returned and the subcategory is unchanged.
bool CQCSubCategory::AddRule(int number, int command, const std::string& description) {
    std::unique_ptr<CQCRule> rule(new (std::nothrow) CQCRule(number, command, description));
    if (!rule) return false;
    m_rules.push_back(std::move(rule));
    return true;
}

namespace {

// The roll-up of a group: children in order while no error; a child that
// evaluates adds its count and may raise the worst level.
template <class Child>
bool RollUp(std::vector<std::unique_ptr<Child>>& children, int enabled, int& worst, int& count, QCHost& host,
            std::string& error) {
    // The totals are reset before the enabled test, so a disabled group reports zero results and
    // success.
    error.clear();
    worst = 0;
    count = 0;
    if (!enabled) return true;
    for (auto& child : children) {
        // The first error ends the walk. Children already evaluated stay in the totals, while
        // later ones are not run.
        if (!error.empty()) break;
        if (!child || !child->m_bEnabled) continue;
        // A child that fails adds nothing, even if some of its own children had results.
        if (child->Evaluate(host, error)) {
            worst = std::max(worst, child->m_nWorstLevel);
            count += child->m_nResultCount;
        }
    }
    return error.empty();
}

}  // namespace

bool CQCSubCategory::Evaluate(QCHost& host, std::string& error) {
    return RollUp(m_rules, m_bEnabled, m_nWorstLevel, m_nResultCount, host, error);
}

// Works one level above the subcategories: each child's Evaluate runs its own roll-up over its
// checks, so an error from a check climbs through both levels and stops both loops.
bool CQCCategory::Evaluate(QCHost& host, std::string& error) {
    return RollUp(m_subCategories, m_bEnabled, m_nWorstLevel, m_nResultCount, host, error);
}

// ---- The fixed tree ----------------------------------------------------------------

namespace {

// A null name marks the end of a subcategory list, so a real entry needs a name.
struct GroupName {
    const char* name;
    int enabled;
};

// The position in this table is the category index used in kSubCategories and in the case numbers
// of AddChecks. Inserting or moving a row means changing all three together.
const GroupName kCategories[] = {
    {"Site Location", 1},
    {"Building Geometry & Envelope", 1},
    {"Internal and Process Loads", 1},
    {"Hours of Operation", 1},
    {"HVAC Equipment Descriptions", 1},
    {"Zone Control and Equipment Sizing", 1},
    {"HVAC Load & Performance Results", 1},
    {"DHW Load & Performance Results", 1},
    {"Energy Results", 1},
    {"Utility Cost Results", 1},
};

// Per category, its subcategories (null-terminated).
const GroupName kSite[] = {{"Weather File Used for Simulation", 1}, {nullptr, 0}};
const GroupName kGeometry[] = {{"Building Exterior Envelope Checks", 1}, {"Internal Surface Assignments", 1}, {nullptr, 0}};
const GroupName kLoads[] = {{"Internal and Process Peak Loads", 1}, {nullptr, 0}};
const GroupName kHours[] = {{"Hours of Operation", 1}, {nullptr, 0}};
const GroupName kEquipment[] = {{"Air-Side Checks", 1}, {"User Input Equipment Performance Curves", 1}, {nullptr, 0}};
const GroupName kSizing[] = {{"Zones Outside Throttling Range", 1},
                             {"Primary Equipment Unable to Meet Loads", 1},
                             {"Circulation Loop Overload", 1},
                             {"Primary Equipment Oversized", 1},
                             {"Packaged Equipment Oversized", 1},
                             {nullptr, 0}};
const GroupName kHvacResults[] = {{"Annual Space Loads by Load Component", 1},
                                  {"Monthly Pattern of HVAC Loads", 1},
                                  {"Primary HVAC Equipment Performance", 1},
                                  {"Packaged HVAC Equipment Performance", 1},
                                  {nullptr, 0}};
const GroupName kDhw[] = {{"Monthly Pattern of DHW Loads", 1}, {nullptr, 0}};
const GroupName kEnergy[] = {{"Annual Energy Use by End Use", 1}, {nullptr, 0}};
const GroupName kCost[] = {{"Utility Costs and Virtual Rates", 1}, {nullptr, 0}};
// Entry c holds the subcategories of kCategories[c], so both tables need the same length and
// order.
const GroupName* const kSubCategories[] = {kSite,    kGeometry,    kLoads, kHours,  kEquipment,
                                           kSizing, kHvacResults, kDhw,   kEnergy, kCost};

// Number 0 means the check is listed without rules; a positive number picks the rule list. The
// command decides which components the results are read from.
struct Check {
    int number, command;
    const char* description;
};

// The checks of one position (category, subcategory).
bool AddChecks(CQCSubCategory& sub, int category, int subCategory) {
    // Stops at the first check that cannot be allocated, leaving those before it in the
    // subcategory.
    auto add = [&sub](std::initializer_list<Check> checks) {
        for (const Check& c : checks)
            if (!sub.AddRule(c.number, c.command, c.description)) return false;
        return true;
    };
    const int B = kQCCommandBuilding, S = kQCCommandSpace, Y = kQCCommandSystem, Z = kQCCommandZone;
    // The case number is the category index times ten plus the subcategory index: category 5,
    // subcategory 2 is case 52. This works while a category has at most ten subcategories.
    switch (category * 10 + subCategory) {
        case 0:
            return add({{0, B, "User input Latitude"}, {0, B, "User input Longitude"}, {0, B, "User input Time Zone"},
                        {0, B, "Weather file Latitude"}, {0, B, "Weather file Longitude"},
                        {0, B, "Weather file Time Zone"}});
        case 10:
            return add({{0, B, "Exterior wall area by orientation"}, {0, B, "Construction assignments"},
                        {0, B, "Roof Energy Code Violations"}, {0, B, "Exterior Wall Energy Code Violations"},
                        {0, B, "Exterior Floor Energy Code Violations"}, {0, B, "Window Energy Code Violations"},
                        {0, B, "Skylight Energy Code Violations"}});
        case 11:
            return add({{0, B, "Spaces on a single floor"}, {0, B, "Spaces above/below"}});
        case 20:
            // The first two checks read one result per space, the others one for the building
            // command.
            return add({{3, S, "Lighting and/or People in Plenums"}, {4, S, "People in Unconditioned Zones"},
                        {5, B, "Electric - Ambient Lighting"}, {6, B, "Electric - Task Lighting"},
                        {7, B, "Electric - Miscellaneous Equipment"}, {8, B, "Electric - Exterior Usage"},
                        {9, B, "Electric - Domestic Hot Water"}, {10, B, "Fuel - Miscellaneous Equipment"},
                        {11, B, "Fuel - Domestic Hot Water"}});
        case 30:
            return add({{15, B, "Fan vs. Occupancy Hours"}, {16, B, "Fan vs. Lighting Operating Hours"},
                        {17, B, "Fan vs. Equipment Operating Hours"}, {18, B, "Fan hours by building type"}});
        case 40:
            return add({{0, B, "Supply cfm/sqft"}, {0, B, "cfm/ton of cooling"}, {0, B, "Total fan power"}});
        case 41:
            return add({{0, B, "Curve coefficients sum to 1"}, {0, B, "<several curve application-specific checks>"}});
        case 50:
            return add({{1, Z, "Insufficient Cooling"}, {2, Z, "Insufficient Heating"}});
        // Both oversizing and unmet loads of primary equipment list the same four kinds of
        // equipment.
        case 51:
        case 53:
            return add({{0, B, "Chillers"}, {0, B, "Cooling Towers"}, {0, B, "Boilers"}, {0, B, "DHW Heaters"}});
        case 52:
            return add({{0, B, "Circulation Loop Overload"}});
        case 54:
            return add({{0, B, "Cooling Oversizing"}, {0, B, "Heating Oversizing"}});
        case 60:
            return add({{0, B, "Walls"}, {0, B, "Roofs"}, {0, B, "Interior Surfaces"}, {0, B, "Underground Surfaces"},
                        {0, B, "Infiltration"}, {0, B, "Window Conduction"}, {0, B, "Window Solar"},
                        {0, B, "Occupancy"}, {0, B, "Lighting"}, {0, B, "Equipment"}, {0, B, "Source"}});
        case 61:
            // The list order, not the number, decides the sequence: 13 and 14 run and appear
            // before 12.
            return add({{13, Y, "Cooling Coil Loads"}, {14, Y, "Heating Coil Loads"}, {12, Y, "Reheat Loads"}});
        case 62:
            return add({{0, B, "Chiller Avg Part Load"}, {0, B, "Average Chiller COP"},
                        {0, B, "Cooling Tower Avg Part Load"}, {0, B, "Average Cooling Tower COP"},
                        {0, B, "Boiler Avg Part Load"}, {0, B, "Average Boiler COP"},
                        {0, B, "DHW Heater Avg Part Load"}});
        case 63:
            return add({{0, B, "Average System Part Load"}, {0, B, "Average System Cooling COP"},
                        {0, B, "Average System Heating COP"}});
        case 70:
            return add({{0, B, "DHW Energy Use"}});
        case 80:
            return add({{0, B, "Whole Building Energy Use by Fuel"}, {0, B, "% Lighting Electric Use"},
                        {0, B, "% Task Lighting Electric Use"}, {0, B, "% Misc. Equipment Energy Use by Fuel"},
                        {0, B, "% Space Heating Energy Use by Fuel"}, {0, B, "% Heat Pump Supplemental Electric Use"},
                        {0, B, "% Space Cooling Energy Use by Fuel"}, {0, B, "% Heat Rejection Electric Use"},
                        {0, B, "% HVAC Pumps & Aux Electric Use"}, {0, B, "% Ventilation Fans Electric Use"},
                        {0, B, "% Refrigeration Display Case Electric Use"},
                        {0, B, "% Domestic Hot Water Use by Fuel"}, {0, B, "% Exterior Use by Fuel"}});
        case 90:
            return add({{0, B, "Energy Use"}, {0, B, "Utility Bills"}});
        default:
            // A position without a case is no error; its subcategory just stays empty.
            return true;
    }
}

}  // namespace

// Appends to the given list without clearing it, so the caller should pass an empty one. On false
// the list holds the part built so far.
bool BuildQCCategories(QCCategories& categories) {
    const int n = static_cast<int>(sizeof kCategories / sizeof kCategories[0]);
    for (int c = 0; c < n; ++c) {
        std::unique_ptr<CQCCategory> category(new (std::nothrow) CQCCategory(kCategories[c].name));
        if (!category) return false;
        category->m_bEnabled = kCategories[c].enabled;
        // The plain pointer stays valid after the move, because the vector takes over the owning
        // pointer and the category itself does not change its address.
        CQCCategory* cat = category.get();
        categories.push_back(std::move(category));
        for (int s = 0; kSubCategories[c][s].name; ++s) {
            std::unique_ptr<CQCSubCategory> sub(new (std::nothrow) CQCSubCategory(kSubCategories[c][s].name));
            if (!sub) return false;
            sub->m_bEnabled = kSubCategories[c][s].enabled;
            CQCSubCategory* raw = sub.get();
            cat->m_subCategories.push_back(std::move(sub));
            if (!AddChecks(*raw, c, s)) return false;
        }
    }
    return true;
}

// Returns the first failure met, with its list name and message, while the results themselves stay
// in the tree nodes.
QCEvaluation EvaluateQCTree(QCCategories& categories, QCHost& host) {
    QCEvaluation out;
    for (auto& category : categories)
        for (auto& sub : category->m_subCategories)
            for (auto& rule : sub->m_rules) {
                // Checks without a number have no result variable to reset.
                if (rule->m_nNumber < 1) continue;
                const QCRange range = QCComponentRange(host, rule->m_nCommand);
                // Results of an earlier evaluation are overwritten with -1 before a list runs, so
                // a component its rules do not touch cannot show an old value.
                for (int i = range.first; i <= range.last; ++i) host.SetFloat(rule->m_nCommand, i, rule->m_strResultVarName, -1.0);
            }
    std::string error;
    // A failure here is recorded but does not stop the categories below. Since ok is then false,
    // their own failures no longer replace this message.
    if (!host.EvalRuleList("QC_Initialize", error)) {
        out.ok = false;
        out.failedList = "QC_Initialize";
        out.message = error;
    }
    for (auto& category : categories) {
        if (!category || category->m_strName.empty()) continue;
        // Evaluate stands first in the condition so that it runs even after a failure. Just the
        // recording below depends on ok.
        if (category->Evaluate(host, error) || !out.ok) continue;
        out.ok = false;
        out.message = error;
        // The categories return text alone, so the failed list is looked up in tree order. The
        // name stays empty if no check was flagged.
        for (auto& sub : category->m_subCategories)
            for (auto& rule : sub->m_rules)
                if (out.failedList.empty() && rule->m_bFailed) out.failedList = rule->m_strRuleListName;
    }
    return out;
}

}  // namespace compliance
