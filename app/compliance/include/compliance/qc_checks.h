// The quality-control checks (Qt-free): a fixed tree of categories,
// subcategories and checks. A numbered check has a rule list of the project's
// ruleset ("QC%04d_Rules") that leaves, per component of the check's command
// (0: once for the building), a result in "rvQCR%d_Result" and a line for the
// user in "rvQCR%d_TerseInfo". Evaluating a check condenses its results into
// the worst level and a count; the groups roll those up.
//
// Levels: the integer part of (result + 0.1). Below 5 the check passed, 5 to 7
// it needs a look, 8 and above it failed. A result of -0.001 or less, or one
// that cannot be read, is no result.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CKelvoBaseClass;

namespace compliance {

// Input-language commands the checks run over (the dictionary's numbers).
inline constexpr int kQCCommandBuilding = 0;
inline constexpr int kQCCommandSpace = 8;
inline constexpr int kQCCommandSystem = 48;
inline constexpr int kQCCommandZone = 55;

// Result bands as filter bits: 4 passed (below 5), 2 question (5-7), 1 failed
// (8 and above).
inline constexpr int kQCFilterFailed = 1;
inline constexpr int kQCFilterQuestion = 2;
inline constexpr int kQCFilterPassed = 4;

// The level of a result value: int(value + 0.1).
int QCLevelOf(double value);
// The filter bit of a level.
int QCFilterBitOf(int level);
// Whether a filter value lets a level through.
inline bool QCFilterPasses(int filter, int level) { return (filter & QCFilterBitOf(level)) != 0; }
// Whether a read value counts as a result (greater than -0.001).
inline bool QCCountsAsResult(double value) { return value > -0.001; }

// What the checks need of the engine support and the data model.
class QCHost {
public:
    virtual ~QCHost() = default;
    // Evaluates a rule list: true when it ran without a failure; else the
    // reason in error.
    virtual bool EvalRuleList(const std::string& name, std::string& error) = 0;
    virtual bool GetFloat(int command, int reference, const std::string& name, double& value) = 0;
    virtual bool GetString(int command, int reference, const std::string& name, std::string& value) = 0;
    // The command's first component reference and its number of components.
    virtual int FirstReference(int command) = 0;
    virtual int ComponentCount(int command) = 0;
    // Stores a result variable (the evaluation marks every result as none
    // before the rule lists run).
    virtual void SetFloat(int command, int reference, const std::string& name, double value) {
        (void)command, (void)reference, (void)name, (void)value;
    }
};

// The program's host: the engine-support object's rule lists and variables,
// the current input-language model's components. A building-level check
// (command 0, index 1) reads the project's variables, which the rule lists
// keep at command 0, reference 0.
class KelvoQCHost : public QCHost {
public:
    explicit KelvoQCHost(CKelvoBaseClass* base) : base_(base) {}
    bool EvalRuleList(const std::string& name, std::string& error) override;
    bool GetFloat(int command, int reference, const std::string& name, double& value) override;
    bool GetString(int command, int reference, const std::string& name, std::string& value) override;
    int FirstReference(int command) override;
    int ComponentCount(int command) override;
    void SetFloat(int command, int reference, const std::string& name, double value) override;

private:
    CKelvoBaseClass* base_;
};

// The component range of a check's command: command 0 the single index 1,
// else first .. first + count - 1 (empty when the command has none).
struct QCRange {
    int first = 1, last = 0;
};
QCRange QCComponentRange(QCHost& host, int command);

class CQCRule {
public:
    CQCRule(int number, int command, std::string description);

    // Runs the check's rule list and condenses its results; true when error
    // stays empty.
    bool Evaluate(QCHost& host, std::string& error);

    int m_nNumber;
    std::string m_strDescription;
    int m_nCommand;
    std::string m_strRuleListName;  // "QC%04d_Rules"
    int m_nWorstLevel = 0;
    int m_nResultCount = 0;
    int m_bEnabled = 1;
    bool m_bFailed = false;  // the last evaluation's rule list failed
    std::string m_strResultVarName;     // "rvQCR%d_Result"
    std::string m_strTerseInfoVarName;  // "rvQCR%d_TerseInfo"
};

class CQCSubCategory {
public:
    explicit CQCSubCategory(std::string name) : m_strName(std::move(name)) {}
    bool AddRule(int number, int command, const std::string& description);
    bool Evaluate(QCHost& host, std::string& error);

    std::string m_strName;
    int m_nWorstLevel = 0;
    int m_nResultCount = 0;
    int m_bEnabled = 1;
    std::vector<std::unique_ptr<CQCRule>> m_rules;
};

class CQCCategory {
public:
    explicit CQCCategory(std::string name) : m_strName(std::move(name)) {}
    bool Evaluate(QCHost& host, std::string& error);

    std::string m_strName;
    int m_nWorstLevel = 0;
    int m_nResultCount = 0;
    int m_bEnabled = 1;
    std::vector<std::unique_ptr<CQCSubCategory>> m_subCategories;
};

using QCCategories = std::vector<std::unique_ptr<CQCCategory>>;

// Appends the whole tree; false when an object cannot be made (the tree built
// so far stays).
bool BuildQCCategories(QCCategories& categories);

// The outcome of evaluating the tree: every category with a name evaluated in
// order while no rule list failed; the first failure's list and message.
struct QCEvaluation {
    bool ok = true;
    std::string failedList;  // the rule list that failed (empty when none)
    std::string message;
};
// Marks every numbered check's result of every component as none (-1), so
// that a value an earlier evaluation left, which this one's rule list does
// not write again, never counts; then runs "QC_Initialize" (its failure is
// recorded but the checks still run) and the categories. The first rule-list
// failure is what the result names.
QCEvaluation EvaluateQCTree(QCCategories& categories, QCHost& host);

}  // namespace compliance
