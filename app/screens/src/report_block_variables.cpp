/*
 * Reads and edits the list of hourly variables that a report block in the current model reports,
 * and shows it as a checkable list. The block's variable type symbol is turned into a series type,
 * which selects the series whose variables are offered; the block's own list then decides which of
 * them are ticked. Ticking and unticking go back to the model one number at a time, and the list
 * there stays without gaps and is not emptied by unticking. Functions that need the model take the
 * current one on each call, and without a model or a valid block they return nothing or change
 * nothing.
 */
#include "screens/report_block_variables.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "keyloom/keyloom.h"

#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace screens {

namespace {

constexpr const char* kSeparator = "---------------------------------------------";
// The hourly-report symbol-type pairs the model holds, at most.
constexpr int kMaxHourlyTypePairs = 128;

// The index can be zero or less when the name is not found, so callers test it before they touch
// the model.
int BlockKeyword(const char* name) { return KLOOMGetVetraKeywordIndex(name, kReportBlockCommand, 1); }

// A positive status alone is not enough: a word of a reserved kind also counts as not set.
bool IsSetValue(const cindrel::Value& v) { return v.status > 0 && cindrel::ReservedKindOf(v.word) == 0; }

// The variable's number travels in the user role, so the displayed text, with its leading space,
// need not be parsed. Passing the list to the constructor already appends the item.
void AddCheckItem(QListWidget* list, const std::string& text, int data, bool checked) {
    auto* item = new QListWidgetItem(QString::fromStdString(" " + text), list);
    item->setData(Qt::UserRole, data);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// The hourly-report symbol types of the model: pairs of a symbol type and
// the report-block type its hourly series are filed under.
std::vector<std::pair<int, int>> HourlyReportSymTypes() {
    std::vector<std::pair<int, int>> pairs;
    int n = 0;
    const int* table = Extora_GetNumHourlyReportSymTypes(&n) ? Extora_GetPtrHourlyReportSymTypes() : nullptr;
    if (!table) return pairs;
    n = std::min(n, kMaxHourlyTypePairs);
    // The table is flat, two integers to a pair: pair 3 is read from elements 6 and 7.
    for (int i = 0; i < n; ++i) pairs.emplace_back(table[2 * i], table[2 * i + 1]);
    return pairs;
}

int ReportBlockVariableTypeSymbol(int block) {
    cindrel::Model* m = cindrel::CurrentModel();
    const int kw = BlockKeyword("VARIABLE-TYPE");
    if (!m || kw <= 0 || block <= 0) return 0;
    const cindrel::Value v = m->Get(block, kw, 0);
    return IsSetValue(v) && v.word > 0 ? v.word : 0;
}

// Values 1, 2 and 3 have report-block types of their own; any other value is already the type and
// passes through.
int FixedVariableTypeBlockType(int value) {
    switch (value) {
        case 1: return 114;
        case 2: return 153;
        case 3: return 152;
        default: return value;
    }
}

// A symbol type of 100 or more takes its block type from the symbol's value; a lower one is looked
// up in the model's pairs. The result is 0 when neither gives one.
int ReportBlockSeriesType(int symbol) {
    const int type = VetraExpSymbolIndexToType(symbol);
    if (type <= 0) return 0;
    if (type >= 100) return FixedVariableTypeBlockType(VetraExpSymbolIndexToValue(symbol));
    for (const auto& [symbolType, blockType] : HourlyReportSymTypes())
        if (symbolType == type) return blockType;
    return 0;
}

// Unset entries are left out, so a position in the result need not be the position in the model's
// list. Numbers are stored as floats and are rounded, not cut.
std::vector<int> ReportBlockListedVariables(int block) {
    std::vector<int> numbers;
    cindrel::Model* m = cindrel::CurrentModel();
    const int kw = BlockKeyword("VARIABLE-LIST");
    if (!m || kw <= 0 || block <= 0) return numbers;
    for (int e = 0; e < m->ListCount(block, kw); ++e) {
        const cindrel::Value v = m->Get(block, kw, e);
        if (IsSetValue(v) && v.number > 0) numbers.push_back(static_cast<int>(std::lround(v.number)));
    }
    return numbers;
}

void FillReportBlockVariables(QListWidget* list, int block) {
    if (!list) return;
    // Clearing and filling would otherwise emit the list's change signals as if the user had
    // ticked the entries.
    const QSignalBlocker blocker(list);
    // Cleared before the early return below, so a block without a series shows an empty list and
    // not the previous block's.
    list->clear();
    const int symbol = ReportBlockVariableTypeSymbol(block);
    CVetraSymTypeArray* series = nullptr;
    if (symbol > 0) Extora_GetHourlyResultSeriesArray(&series, ReportBlockSeriesType(symbol));
    if (!series) return;
    const std::vector<int> listed = ReportBlockListedVariables(block);
    auto isListed = [&](int n) { return std::find(listed.begin(), listed.end(), n) != listed.end(); };
    // Variables whose text starts with an asterisk are not offered, even when the block lists
    // them.
    auto shown = [](const CVetraSymbol& v) { return v.m_text.empty() || v.m_text[0] != '*'; };
    for (int i = 0; i < series->GetSize(); ++i) {
        const CVetraSymbol& v = (*series)[i];
        if (shown(v) && isListed(v.m_value)) AddCheckItem(list, v.m_text, v.m_value, true);
    }
    // The separator is added just before the first unticked entry, and only with ticked ones above
    // it: 3 listed and 5 other variables make 9 rows.
    bool separated = list->count() == 0;
    for (int i = 0; i < series->GetSize(); ++i) {
        const CVetraSymbol& v = (*series)[i];
        if (!shown(v) || isListed(v.m_value)) continue;
        if (!separated) {
            auto* line = new QListWidgetItem(QString::fromLatin1(kSeparator), list);
            // Number 0 and no flags keep the separator from being ticked, and
            // ToggleReportBlockVariable refuses numbers below 1.
            line->setData(Qt::UserRole, 0);
            line->setFlags(Qt::NoItemFlags);
            separated = true;
        }
        AddCheckItem(list, v.m_text, v.m_value, false);
    }
}

VariableToggle ToggleReportBlockVariable(int block, int number, bool checked) {
    cindrel::Model* m = cindrel::CurrentModel();
    const int kw = BlockKeyword("VARIABLE-LIST");
    if (!m || block <= 0 || kw <= 0 || number < 1) return VariableToggle::Nothing;
    const int n = m->ListCount(block, kw);
    if (checked) {
        // The list has no gaps, so index n is the first free place after the last entry.
        if (n < m->ListCapacity(block, kw) && m->SetNumber(block, kw, n, static_cast<float>(number)) > 0)
            return VariableToggle::Added;
        return VariableToggle::ListFull;
    }
    // A report block reports at least one variable.
    if (n < 2) return VariableToggle::LastVariable;
    int at = -1;
    for (int e = 0; e < n && at < 0; ++e) {
        const cindrel::Value v = m->Get(block, kw, e);
        if (IsSetValue(v) && std::lround(v.number) == number) at = e;
    }
    if (at < 0) return VariableToggle::Nothing;
    // Later entries move down one place and the count is cut afterwards: removing 5 from 2, 5, 7
    // gives 2, 7, 7 and then 2, 7. Each status moves with its number.
    for (int e = at; e + 1 < n; ++e) {
        const cindrel::Value next = m->Get(block, kw, e + 1);
        m->SetNumber(block, kw, e, next.number, next.status);
    }
    m->SetListCount(block, kw, n - 1);
    return VariableToggle::Removed;
}

// Leaves the block with variable 1 alone, which keeps the list from being empty.
void ResetReportBlockVariables(int block) {
    cindrel::Model* m = cindrel::CurrentModel();
    const int kw = BlockKeyword("VARIABLE-LIST");
    if (!m || block <= 0 || kw <= 0) return;
    m->SetListCount(block, kw, 1);
    m->SetNumber(block, kw, 0, 1.0f);
}

}  // namespace screens
