// The green-building measure variables (see compliance/measure_variables.h).
#include "compliance/measure_variables.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "cindrel/cindrel.h"
#include "compliance_common.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "tesmar/tesmar.h"


namespace compliance {

namespace {

// Publishes the green-building measures of the project as ruleset variables of one command. Symbol
// lists supply the texts, and parallel integer arrays supply display order, availability and check
// marks. Required measures are first gathered into a list grouped by order text, then written out
// with group sizes and a summary. Recommended measures are written directly, category by category,
// with running indexes shared by all categories. Load errors go to a callback, which the overload
// without arguments turns into message boxes.
constexpr int kComplianceCommand = 93;
// Each entry is a property name prefix, so "OSF" leads to "OSFActiveMsr", "OSFOrder" and so on.
// The order matters, because the first prefix without an ActiveMsr property ends the walk.
const char* const kCategories[11] = {"OSF", "OLA", "OTR", "OEN", "OMA", "OWS", "OES", "OHS", "OCS", "OCM", "OCO"};

// Every non-positive ID becomes 0, so callers need one test for a missing property.
long Property(const std::string& name) {
    const long id = ZIV_GetDatabaseID(("Measures:" + name).c_str());
    return id > 0 ? id : 0;
}

// A symbol list of a Measures property (null when the property or its list
// is missing).
struct Symbols {
    explicit Symbols(const std::string& name) {
        const long id = Property(name);
        if (id > 0) list = ZIV_GetSymbolListPointer(&count, id);
        // A null list and an empty one end up in the same state, so a test of list alone covers
        // both.
        if (!list || count <= 0) {
            list = nullptr;
            count = 0;
        }
    }
    // The index counts from 0. A bad index or a missing list gives an empty text and a value of 0,
    // so callers can test the text alone.
    std::string Text(int i, int* value = nullptr) const {
        int v = 0;
        const char* s = list && i >= 0 && i < count ? ZIV_GetSymbolData(&v, list, i) : nullptr;
        if (value) *value = v;
        return s ? s : "";
    }
    const OrlimoSymbolList* list = nullptr;
    int count = 0;
};

// Element e of an integer array property: true when it reads.
bool Element(long id, int e, int& out) {
    out = 0;
    // Array elements have consecutive IDs: element e is read at id + e, with e counting from 0. An
    // ID of 0 from Property fails here before any read.
    return id > 0 && e >= 0 && ZIV_SetDataInteger(id + e, &out) != 0;
}

// An element that cannot be read counts as not above 0, so a missing array means "no" for all its
// measures.
bool Above0(long id, int e) {
    int v = 0;
    return Element(id, e, v) && v > 0;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The equal sizes checked above let one index serve both strings. The casts matter because
    // tolower is undefined for the negative values a plain char may hold.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Formats with a single %d may leave b at its default, since surplus arguments are ignored.
// Results longer than 159 characters are cut off.
std::string Printf(const char* format, int a, int b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// One required measure that passed the filters, held back until its place among the order texts is
// known.
struct Required {
    std::string order, text, doc;
    bool checked = false;
};

}  // namespace

// Halves doubled ampersands and ensures a closing full stop: "Heating && Cooling" becomes "Heating
// & Cooling.". An empty text becomes ".", so callers drop empty texts before calling.
std::string CleanMeasureText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
    }
    if (out.empty() || out.back() != '.') out += '.';
    return out;
}

void SetupLkComplyMeasureRulesetVars(CKelvoBaseClass& base, const std::function<void(const std::string&)>& message) {
    const int command = kComplianceCommand;
    // Without an occurrence of the command, the variables are written under reference 0.
    const int reference =
        VetraExpGetCommandNumOccurences(command) > 0 ? VetraExpGetFirstCommandReference(command) : 0;
    auto setText = [&](const char* name, const std::string& v, int i) { base.SetRulesetVariable(command, reference, name, v, i); };
    auto setFloat = [&](const char* name, double v, int i) { base.SetRulesetVariable(command, reference, name, v, i); };

    // Required measures.
    const long active = Property("ActiveMeasure");
    int activeValue = 0;
    // The value itself is not used further. A failed read skips the whole required part without a
    // message.
    if (active > 0 && ZIV_SetDataInteger(active, &activeValue) != 0) {
        const Symbols measures("ActiveMeasure"), orders("MeasureOrdStr"), docs("MeasureReqdDoc");
        if (!measures.list || !orders.list || !docs.list) {
            message("SetupLkComplyMeasureRulesetVars():  Error loading symbol data");
        } else {
            const long order = Property("Order"), available = Property("IsAvailable"), checkedId = Property("IsChecked");
            std::vector<Required> list;
            int checkedCount = 0;
            for (int i = 0; i < measures.count; ++i) {
                int m = 0;
                // Order holds measure numbers counting from 1, while arrays and symbol lists count
                // from 0. If Order element 0 is 3, the first measure shown is the one at index 2.
                if (!Element(order, i, m) || m <= 0 || !Above0(available, m - 1)) continue;
                Required r;
                r.order = orders.Text(m - 1);
                r.text = measures.Text(m - 1);
                r.doc = docs.Text(m - 1);
                // A measure lacking one of its three texts is left out of the list and of both
                // counts.
                if (r.order.empty() || r.text.empty() || r.doc.empty()) continue;
                r.text = CleanMeasureText(r.text);
                r.checked = Above0(checkedId, m - 1);
                if (r.checked) ++checkedCount;
                // Measures of one order text stay together: a newcomer joins
                // the first run of its order text when another measure
                // follows that run.
                size_t at = list.size();
                // With A and B listed, a second A stops at k = 1 and is inserted there, giving A,
                // A, B. An order text not found yet leaves the position at the end.
                if (list.size() > 1 && !SameNoCase(list.back().order, r.order)) {
                    size_t k = 0;
                    while (k < list.size() && !SameNoCase(list[k].order, r.order)) ++k;
                    if (k < list.size()) {
                        while (k < list.size() && SameNoCase(list[k].order, r.order)) ++k;
                        if (k < list.size()) at = k;
                    }
                }
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), r);
            }
            const int listed = static_cast<int>(list.size());
            const bool all = checkedCount == listed;
            setText("crvReqMeasureStr",
                    all ? Printf("All %d required measures selected.", listed)
                        : Printf("%d out of %d required measures selected.", checkedCount, listed),
                    0);
            setFloat("crvAllReqdMeasuresSelected", all ? 1 : 0, 0);
            setText("crvMainReqMeasureStr",
                    all ? Printf("All %d Required Green Building Measures Selected", listed)
                        : Printf("%d out of %d Required Green Building Measures Selected", checkedCount, listed),
                    0);
            std::string previous = "xxx";
            // size is the length of the run being walked and group the index its length will be
            // stored under. Orders A, A, B show as A, -, B and store the group sizes 2 and 1.
            int group = 0, size = 0;
            for (int i = 0; i < listed; ++i) {
                const Required& r = list[static_cast<size_t>(i)];
                std::string shown = r.order;
                if (i == 0) {
                    ++size;
                } else if (r.order == previous) {
                    ++size;
                    shown = "-";
                } else {
                    setFloat("crvReqOrdGroups", size, group++);
                    size = 1;
                }
                setText("crvReqMsrOrdStr", shown, i);
                setText("crvReqMsrReqStr", r.text, i);
                setFloat("crvReqMsrCheck", r.checked ? 1 : 0, i);
                setText("crvReqMsrDocStr", r.doc, i);
                previous = r.order;
            }
            // The loop stores a size when the next group begins, so the last group has to be
            // stored here. An empty list leaves size at 0 and stores nothing.
            if (size > 0) setFloat("crvReqOrdGroups", size, group);
        }
    }

    // Recommended measures.
    const Symbols categories("OptMeasureCateg");
    if (!categories.list || categories.count <= 0) {
        message("SetupLkComplyMeasureRulesetVars():  Error loading recommended measure category symbol data");
        return;
    }
    // detail runs on across all measures. If the first two selected measures have 2 and 3 detail
    // lines, these take indexes 0 to 1 and 2 to 4, and crvSelRecMsrNumDet tells where to split.
    int total = 0, selected = 0, detail = 0;
    for (int c = 0; c < 11 && c < categories.count; ++c) {
        const std::string prefix = kCategories[c];
        if (Property(prefix + "ActiveMsr") <= 0) break;
        const Symbols measures(prefix + "ActiveMsr"), details(prefix + "MsrDetails");
        // An unreadable category is reported and skipped, so it adds nothing to total, and the
        // later ones still run.
        if (!measures.list || !details.list) {
            message("SetupLkComplyMeasureRulesetVars():  Error loading recommended measure symbol data");
            continue;
        }
        const long order = Property(prefix + "Order"), available = Property(prefix + "IsAvailable"),
                   checkedId = Property(prefix + "IsChecked");
        for (int j = 0; j < measures.count; ++j) {
            // Counted before the filters, so the total includes unavailable and unchecked
            // measures.
            ++total;
            int m = 0;
            if (!Element(order, j, m) || m <= 0 || !Above0(available, m - 1) || !Above0(checkedId, m - 1)) continue;
            int v = 0;
            const std::string text = measures.Text(m - 1, &v);
            if (text.empty()) continue;
            setText("crvSelRecMsrStr", CleanMeasureText(text), selected);
            int count = 0;
            for (int d = 0; d < details.count; ++d) {
                int w = 0;
                const std::string line = details.Text(d, &w);
                // A detail line belongs to the measure whose symbol value is its own value without
                // the last digit: a measure of value 12 takes details 120 to 129.
                if (line.empty() || w < 10 * v || w > 10 * v + 9) continue;
                setText("crvSelRecMsrDetStr", line, detail++);
                ++count;
            }
            setFloat("crvSelRecMsrNumDet", count, selected);
            ++selected;
        }
    }
    setText("crvRecMeasureStr",
            selected == total ? Printf("All %d recommended measures selected.", total)
                              : Printf("%d out of %d recommended measures selected.", selected, total),
            0);
}

// Without an engine nothing is written and no message appears.
void SetupLkComplyMeasureRulesetVars() {
    CKelvoBaseClass* base = detail::Engine();
    if (!base) return;
    SetupLkComplyMeasureRulesetVars(*base, [](const std::string& text) {
        platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    });
}

}  // namespace compliance
