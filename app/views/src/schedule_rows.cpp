// Row actions of a bound spreadsheet (93 insert after, 94 insert before, 95
// delete the active row): the lists of its columns move together, a
// schedule's seasons keep their end dates in order, and a refused step puts
// every column back as it was.
#include "views/schedule_rows.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "spread/ctrl_spread.h"
#include "util/ui_strings.h"
#include "wizards/button_actions.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <array>
#include <vector>

namespace views {
namespace {

// The schedule command: its seasons are parallel lists of week schedules
// and end dates.
constexpr int kScheduleCommand = 1;

// A defined value of an element (what the data model counts as defined).
bool Defined(int status) { return (status >= 3 && status <= 6) || (status >= 9 && status <= 15); }

// Lets wizards::ScheduleRowAction work on the lists of one component, reference_, with elements
// counted from 0. Save has to run before Restore, which can only put back what saved_ holds.
class SheetColumns : public wizards::SeasonColumns {
public:
    SheetColumns(int command, std::vector<int> keywords, int reference, QWidget* parent)
        : command_(command), keywords_(std::move(keywords)), reference_(reference), parent_(parent) {
        month_ = KLOOMGetVetraKeywordIndex("MONTH", command, 0);
        day_ = KLOOMGetVetraKeywordIndex("DAY", command, 0);
    }
    bool Shift(int start, int offset, int count) override {
        // Stops at the first list that refuses. The lists before it have already moved by then, so
        // only Restore brings the columns level again.
        for (int k : keywords_)
            if (!Extora_ShiftOptionalList(command_, k, start, offset, count, reference_, 0)) return false;
        return true;
    }
    bool ProcessMods() override {
        // Without a processVetraMods service the step counts as accepted.
        return !screens::Services().processVetraMods || screens::Services().processVetraMods(parent_, true);
    }
    bool GetEnd(int element, int& month, int& day) const override {
        float m = 0, d = 0;
        // The results are written only after both reads succeed, so a false return leaves the
        // caller's month and day untouched. Months are 0-based for the caller: a stored 12 comes
        // back as 11, while the day is passed on unchanged.
        if (month_ < 0 || day_ < 0 ||
            !Extora_RetrieveFloat(Extora_ComKeyArrToDBID(command_, month_, element), &m, nullptr, reference_, -1) ||
            !Extora_RetrieveFloat(Extora_ComKeyArrToDBID(command_, day_, element), &d, nullptr, reference_, -1))
            return false;
        month = static_cast<int>(m) - 1;
        day = static_cast<int>(d);
        return true;
    }
    bool SetEnd(int element, int month, int day) override {
        // Stored 1-based.
        const float m = static_cast<float>(month + 1), d = static_cast<float>(day);
        // A negative keyword index refuses before anything is written. If the month is stored and
        // the day then fails, the new month stays until Restore is called.
        return month_ >= 0 && day_ >= 0 &&
               VetraSetData(command_, month_, &m, reference_, 0, 0, element, 5, 0, 1, 0, 0, 1, 1, 1) != 0 &&
               VetraSetData(command_, day_, &d, reference_, 0, 0, element, 5, 0, 1, 0, 0, 1, 1, 1) != 0;
    }
    bool SetCount(int count) override {
        // An array's count is its last defined element: the ones past the
        // new count take their defaults again.
        for (int k : keywords_) {
            // With a new count of 3 and 5 defined elements, elements 3 and 4 are reset. A count at
            // or above the defined number changes nothing.
            const int defined = Extora_ArrayOrListMaxOrNumDefined(command_, k, 0, 0, 0, reference_, 0);
            for (int e = count; e < defined; ++e) Extora_RestoreDefault(Extora_ComKeyArrToDBID(command_, k, e), 0, reference_);
        }
        return true;
    }
    void Save() override {
        saved_.clear();
        for (int k : keywords_) {
            const int max = Extora_ArrayOrListMaxOrNumDefined(command_, k, 1, 0, 0, reference_, 0);
            for (int e = 0; e < max; ++e) {
                Element s;
                s.keyword = k;
                s.element = e;
                // The status is kept beside the raw value, because Restore needs it to tell a
                // defined element from one that held its default.
                s.status = VetraRetrieveData(command_, k, s.value.data(), reference_, e, 0, -1, -1, -1, 0, 2);
                saved_.push_back(s);
            }
        }
    }
    void Restore() override {
        for (const Element& s : saved_) {
            // A defined element is written back with its old status. Any other one is reset
            // instead, since writing its value would turn a default into a defined entry.
            if (Defined(s.status))
                VetraSetData(command_, s.keyword, s.value.data(), reference_, 0, 0, s.element, s.status, 0, 0, 0, 0, 0,
                             0, 0);
            else
                Extora_RestoreDefault(Extora_ComKeyArrToDBID(command_, s.keyword, s.element), 0, reference_);
        }
        ProcessMods();
    }

private:
    struct Element {
        int keyword = 0, element = 0, status = 0;
        // Untyped storage that VetraRetrieveData fills; the alignment suits 8-byte values as well
        // as floats.
        alignas(8) std::array<unsigned char, 256> value{};
    };
    int command_ = 0;
    std::vector<int> keywords_;
    int reference_ = -1;
    QWidget* parent_ = nullptr;
    int month_ = -1, day_ = -1;
    std::vector<Element> saved_;
};

// The search starts at the top-level window, so parent may be any widget inside it. The first
// sheet whose ControlId or zqControlId property matches wins.
spread::CZqCtrlSpread* SheetOf(QWidget* parent, int control) {
    QWidget* root = parent ? parent->window() : nullptr;
    if (!root) return nullptr;
    for (auto* s : root->findChildren<spread::CZqCtrlSpread*>())
        if (s->ControlId() == control || s->property("zqControlId").toInt() == control) return s;
    return nullptr;
}

}  // namespace

// A result of 0 or more is the index of the message shown, in UI string group 10. -1 means either
// that no message was needed or that the action could not start.
int SpreadsheetRowAction(int action, int control, QWidget* parent) {
    if (action < 93 || action > 95) return -1;
    spread::CZqCtrlSpread* sheet = SheetOf(parent, control);
    const CSKZqSpreadConfig* config = sheet ? sheet->Config() : nullptr;
    if (!config || config->m_cols.GetSize() < 1) return -1;
    const int command = config->m_command;
    std::vector<int> keywords;
    for (int c = 0; c < config->m_cols.GetSize(); ++c) {
        const CSKZqSpreadCol* col = config->m_cols.GetAt(c);
        // Columns of the spreadsheet's own command, whole arrays.
        if (col && col->m_command2 <= 0 && col->m_arrayIndex == -1) keywords.push_back(col->m_keyword);
    }
    int col = 1, row = 1;
    sheet->GetActiveCell(col, row);
    const int reference = sheet->ReferenceOfLine(row);
    if (keywords.empty() || reference < 0) return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The first column's count stands for all of them, as the columns are moved together.
    const int n = Extora_ArrayOrListMaxOrNumDefined(command, keywords.front(), 0, 0, 0, reference, 0);
    // Sheet rows count from 1 and run on through the components. With 12 rows per component, row
    // 15 is element (15 - 1) % 12 = 2.
    int r = sheet->RowsPerComponent() > 0 ? (row - 1) % sheet->RowsPerComponent() : 0;
    int message = -1;
    // A row past the defined ones stands for the last.
    if (n > 0) {
        if (r > n - 1) r = n - 1;
        SheetColumns columns(command, keywords, reference, parent);
        message = wizards::ScheduleRowAction(action, r, n, command == kScheduleCommand, columns);
    }
    sheet->LoadSpreadData(parent, reference);
    // Returns to the same component's block of rows: with 12 rows each, row 15 and r = 2 give 2 +
    // 1 + 14 / 12 * 12 = 15. The max keeps the division valid when there are no rows per
    // component.
    sheet->SetActiveCell(col, r + 1 + (row - 1) / std::max(1, sheet->RowsPerComponent()) * sheet->RowsPerComponent());
    // Restored before the message box, so the user answers it with a normal pointer. No return
    // lies between the two cursor calls.
    QApplication::restoreOverrideCursor();
    if (message >= 0) {
        const char* text = util::GetUIString(10, message);
        platform::MessageBox(text ? text : "", shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONWARNING);
    } else {
        sheet->setFocus();
    }
    return message;
}

}  // namespace views
