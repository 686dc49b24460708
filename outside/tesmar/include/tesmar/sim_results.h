// Result sets: per component a list of named results, each a row of columns
// (a number, a text, or both). Used for the parametric run results (.prr),
// the life-cycle cost results (.lcr) and the analysis results (.ear).
//
// File (WriteRulesetVariables / ReadRulesetVariables), text, lines end CR LF,
// tokens separated by blanks, texts in double quotes with a quote inside
// doubled:
//     "TermovaResultSet" 1
//     <number of components>
//     per component:  "<name>" <reference> <number of results>
//     per result:     "<name>" "<display format>" <number of columns>
//     per column:     N <number> | T "<text>" | B <number> "<text>"
// Numbers are written with 9 significant digits (C locale). The file is
// written to <path>.part and renamed when whole. Reading builds a new set
// that replaces the old only when the whole file was read; a damaged file
// throws CKelvoLibException naming the file and line (callers catch it and
// call RemoveAll and Init).
#pragma once

#include <string>
#include <vector>

#include "tesmar/ruleset_file.h"

class CKvRPSimResult {
public:
    enum ColumnKind : int { kNumber = 1, kText = 2, kBoth = 3 };
    struct Column {
        int kind = kNumber;
        float number = 0;
        std::string text;
        bool operator==(const Column& o) const { return kind == o.kind && number == o.number && text == o.text; }
    };

    CKvRPSimResult() = default;
    CKvRPSimResult(std::string name, std::string format) : m_name(std::move(name)), m_format(std::move(format)) {}
    bool operator==(const std::string& name) const { return m_name == name; }
    bool operator==(const CKvRPSimResult& o) const {
        return m_name == o.m_name && m_format == o.m_format && m_columns == o.m_columns;
    }
    void AddData(float value) { m_columns.push_back({kNumber, value, std::string()}); }
    void AddData(const std::string& text) { m_columns.push_back({kText, 0, text}); }
    void AddData(float value, const std::string& text) { m_columns.push_back({kBoth, value, text}); }
    void RemoveAll() { m_columns.clear(); }
    int GetNumColumns() const { return static_cast<int>(m_columns.size()); }
    // The number / text of column i (0 / "" when the column has none).
    float GetFloat(int i) const { return Valid(i) && m_columns[i].kind != kText ? m_columns[i].number : 0.0f; }
    std::string GetString(int i) const { return Valid(i) && m_columns[i].kind != kNumber ? m_columns[i].text : std::string(); }
    const std::vector<Column>& Columns() const { return m_columns; }

    std::string m_name;
    std::string m_format;  // the display format, e.g. "%.1f"

private:
    bool Valid(int i) const { return i >= 0 && i < GetNumColumns(); }
    std::vector<Column> m_columns;
};

class CKvRPSimComponentResults {
public:
    CKvRPSimComponentResults() = default;
    CKvRPSimComponentResults(std::string name, int reference) : m_name(std::move(name)), m_reference(reference) {}
    // The result of that name (out null when none); true when found.
    bool FindResult(CKvRPSimResult*& out, const std::string& name, int flag = 0);
    CKvRPSimResult& AddResult(const std::string& name, const std::string& format);
    bool operator==(const CKvRPSimComponentResults& o) const {
        return m_name == o.m_name && m_reference == o.m_reference && m_results == o.m_results;
    }

    std::string m_name;
    int m_reference = 0;
    std::vector<CKvRPSimResult> m_results;
};

class CKvRPSimComponentResultsArray {
public:
    CKvRPSimComponentResults* FindCompResult(const std::string& name);
    CKvRPSimComponentResults* GetCompResultByRefIdx(int reference);
    // The smallest reference above 0 (0 when none).
    int GetLowestPositiveRefIdx() const;
    CKvRPSimComponentResults& Add(const std::string& name, int reference);
    int GetSize() const { return static_cast<int>(m_items.size()); }
    void RemoveAll() { m_items.clear(); }
    bool operator==(const CKvRPSimComponentResultsArray& o) const { return m_items == o.m_items; }

    std::vector<CKvRPSimComponentResults> m_items;
};

class CKvRPSimulationResults {
public:
    void Init() { m_initialised = true; }
    void RemoveAll() { m_components.RemoveAll(); }
    bool IsInitialised() const { return m_initialised; }
    // The result of a component (by name); null when none.
    const CKvRPSimResult* GetRulesetVariableData(const std::string& component, const std::string& result);
    // Sets a result of a component (created when missing; the columns of an
    // existing result are replaced by this one value).
    void SetRulesetVariable(const std::string& component, int reference, const std::string& result,
                            const std::string& format, float value);
    void SetRulesetVariable(const std::string& component, int reference, const std::string& result,
                            const std::string& format, const std::string& text);
    // Non-zero when written / read; both may throw CKelvoLibException.
    int WriteRulesetVariables(const std::string& path) const;
    int ReadRulesetVariables(const std::string& path);

    CKvRPSimComponentResultsArray m_components;

private:
    bool m_initialised = false;
};
