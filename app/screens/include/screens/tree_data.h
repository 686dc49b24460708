// Display conditions and the project-tree definition.
//
// A display condition tests one numeric value of a component against a
// constant; a condition list joins several with AND or OR. The tree
// definition file describes, per input module, which input-language commands
// the project tree lists, under which headings, how the components of one
// command hang under those of another and which conditions filter them.
// Both are read with the shared text token reader (util::CZqTextFile) and are
// free of Qt.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace util {
class CZqTextFile;
}

namespace screens {

// One comparison of a value with a constant.
class CZqCondition {
public:
    enum Source { kSourceNone = 0, kSourceVetra = 1, kSourceOrlimo = 2 };
    enum Operator { kEqual = 0, kLess = 1, kGreater = 2, kLessEqual = 3, kGreaterEqual = 4, kNotEqual = 5 };

    CZqCondition() { Reset(); }
    void Reset();

    // Reads one condition of a node of the given source kind and command
    // (keyword name, operator, number). Only source 1 reads beyond the
    // keyword name; other sources answer false with the name consumed. A
    // keyword the command does not hold raises error 42.
    bool Read(util::CZqTextFile& file, int source, int command);
    // Whether the condition holds for the component reference. A value that
    // cannot be read shows a message and counts as false.
    bool ConditionTrue(int reference) const;

    int m_nSource;
    int m_lDBID;
    int m_nKeywordType;
    int m_nOperator;
    int m_lDBID2;
    int m_nKeywordType2;
    float m_fValue;
};

// The comparison of two floats by operator code (codes above 5: false).
bool CompareConditionValues(float value, int op, float constant);

// A list of conditions, all of which (AND) or any one of which (OR) must hold.
class CZqConditionArray {
public:
    enum Mode { kAnd = 0, kOr = 1 };

    CZqConditionArray() = default;
    CZqConditionArray(const CZqConditionArray&) = delete;
    CZqConditionArray& operator=(const CZqConditionArray&) = delete;

    // Reads count conditions (the caller has read the count). With two or
    // more the list begins with "AND" or "OR" (anything else: error 42). A
    // condition that is not made ends the read with false, its slot and the
    // later ones left empty.
    bool Read(int count, util::CZqTextFile& file, int source, int command);
    bool ConditionsTrue(int reference) const;
    void RemoveAll() { m_conditions.clear(); }

    int GetSize() const { return static_cast<int>(m_conditions.size()); }
    // The condition of a slot, null for an empty slot or out of range.
    const CZqCondition* GetAt(int n) const {
        return n >= 0 && n < GetSize() ? m_conditions[static_cast<size_t>(n)].get() : nullptr;
    }

    int m_nMode = kAnd;

private:
    std::vector<std::unique_ptr<CZqCondition>> m_conditions;
};

// One node of a module's tree.
class CZqTreeNode {
public:
    enum Kind { kHeading = 0, kVetra = 1, kOrb = 2 };
    enum Relation { kAll = 0, kChild = 1, kParentKey = 2, kChildKey = 3, kFolder = 4, kNoRelation = 5 };

    CZqTreeNode() = default;
    CZqTreeNode(const CZqTreeNode&) = delete;
    CZqTreeNode& operator=(const CZqTreeNode&) = delete;

    void Reset();
    // Reads the fields after "LEVEL n" (label, kind, command, relation, keys,
    // conditions). parentCommand is the command of the node one level up;
    // folderNumber the next folder number, increased for a FOLDER. Format
    // errors are raised as util::CZqFileException.
    bool Read(int level, util::CZqTextFile& file, int parentCommand, int& folderNumber);

    CZqTreeNode* GetChild(int n) const {
        return n >= 0 && n < GetNumChildren() ? m_children[static_cast<size_t>(n)].get() : nullptr;
    }
    int GetNumChildren() const { return static_cast<int>(m_children.size()); }
    CZqTreeNode* AddChild(std::unique_ptr<CZqTreeNode> node);

    int m_lLevel = 0;
    std::string m_strLabel;
    int m_lSource = kHeading;
    int m_lCommand = 0;
    int m_lRelation = kNoRelation;
    std::vector<int> m_keys;  // whole-keyword DBIDs (array index 999)
    CZqConditionArray m_conditions;

private:
    std::vector<std::unique_ptr<CZqTreeNode>> m_children;
};

// The trees of the six modules.
class CZqTreeData {
public:
    static constexpr int kMaxLevels = 10;  // levels 0 (module) to 9

    CZqTreeData() = default;
    CZqTreeData(const CZqTreeData&) = delete;
    CZqTreeData& operator=(const CZqTreeData&) = delete;

    // Replaces the content with the file's. False without a message when the
    // file cannot be opened or ends before its END; a format error is shown
    // titled "Tree Data Error" with the file's place.
    bool ReadFile(const std::string& path);
    void DeleteContents();
    CZqTreeNode* GetModuleNode(int module) const {
        return module >= 0 && module < GetNumModules() ? m_modules[static_cast<size_t>(module)].get() : nullptr;
    }
    int GetNumModules() const { return static_cast<int>(m_modules.size()); }
    bool IsLoaded() const { return m_bLoaded; }

private:
    bool m_bLoaded = false;
    std::vector<std::unique_ptr<CZqTreeNode>> m_modules;
};

}  // namespace screens
