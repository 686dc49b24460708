/*
 * Works out what creating or prompting for a component involves: how many values to ask for,
 * whether a name or parameter is acceptable, and which components a copy must create. For a copy,
 * ReadRecreationInfo supplies the children and assignments, PlanNewComponents turns them into
 * linked records, CreationOrder picks the records to create and their sequence, and
 * AssignDefaultNames numbers and names them in that sequence. The records refer to each other by
 * index, so they must not be moved between these steps. Two shared lists of references, one being
 * gathered and one to be skipped, keep the required-input prompts from asking about the same
 * component again.
 */
#include "editing/component_rules.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/relations.h"
#include "platform/msgbox.h"
#include "util/text_helpers.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace editing {

namespace {
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// The component's value of the command's type keyword, as a symbol index.
int ComponentType(int command, int component) {
    // Gives 0 both when there is nothing to look up and when the value cannot be read;
    // ComponentTypeOf in the services tells these two cases apart.
    const int keyword = VetraExpGetTypeCommandKeywordIdx(command);
    if (keyword <= 0 || component <= 0) return 0;
    long value = 0;
    int reserved = 0;
    if (Extora_RetrieveLong(Extora_ComKeyArrToDBID(command, keyword, 0), &value, &reserved, component, -1, 1) <= 0 ||
        reserved != 0)
        return 0;
    return static_cast<int>(value);
}
}  // namespace

// A new component with a type keyword counts as one value, because the type must be known before
// the rest can be counted. With forceType or dynamic the type is read from the component and
// typeValue is ignored; otherwise typeValue decides. typeOut receives the type the caller should
// go on with.
int CountValuesToPrompt(int command, int typeValue, bool forceType, int component, bool dynamic, bool newComponent,
                        int* typeOut) {
    int type = typeValue;
    int count = 0;
    // A command without a type keyword has no type to ask first.
    if (newComponent && VetraExpGetTypeCommandKeywordIdx(command) <= 0) newComponent = false;
    if (newComponent) {
        count = 1;
    } else if (forceType || dynamic) {
        type = ComponentType(command, component);
        int keyword = 0, element = 0;
        // Only the returned count is used; the keyword and element are needed just to make the
        // call.
        count = dynamic ? Extora_GetRequiredValueData(command, component, 1, 0, &keyword, &element)
                        : Extora_GetNumRequiredKeywords(command, type);
    } else {
        count = Extora_GetNumRequiredKeywords(command, type);
    }
    if (typeOut) *typeOut = type;
    // A negative result becomes 0, so callers can test for a count above 0.
    return std::max(count, 0);
}

// The first failing test decides the result: a message index, and for a name that is too long the
// number of characters over. A name three characters past the limit gives {41, 3}.
NameCheck CheckComponentName(const std::string& name, int symbolType) {
    if (name.empty()) return {25, 0};
    if (static_cast<int>(name.size()) > kMaxComponentName)
        return {41, static_cast<int>(name.size()) - kMaxComponentName};
    // A name is unique among all components, whatever their kind.
    (void)symbolType;
    if (VetraExpIsDuplicateUName(name.c_str(), 0) > 0) return {27, 0};
    if (!util::ContainsAlphanumeric(name.c_str())) return {30, 0};
    if (VetraExpIsCommandName(name.c_str())) return {26, 0};
    return {};
}

// An empty result means the input is acceptable. Type 0 needs a number and type 1 the name of an
// existing symbol, while a value of type 2 only has to be non-empty.
std::string CheckParameterInput(const std::string& name, int type, const std::string& value) {
    if (name.empty()) return "You must enter a name in the name field before selecting OK.";
    if (static_cast<int>(name.size()) > kMaxComponentName) {
        char text[256];
        // The interface text serves as the format, so it must hold two integer conversions: the
        // limit first, then the excess. Longer text is cut to fit the buffer.
        std::snprintf(text, sizeof text, UI(19, 41).c_str(), kMaxComponentName,
                      static_cast<int>(name.size()) - kMaxComponentName);
        return text;
    }
    if (VetraExpParameterNameToIndex(name.c_str()) > 0)
        return "This name is already in use, enter a unique name for the parameter.";
    if (type < 0 || type > 2) return "Invalid or no parameter type defined.";
    if (value.empty()) return "Invalid or no parameter value defined.";
    if (type == 0 && !util::IsNumberText(value.c_str())) return "Invalid numeric value entered.";
    if (type == 1 && VetraExpSymbolNameToIndex(value.c_str(), 0, 0) <= 0)
        return "Undefined symbol entered for parameter value.";
    return {};
}

std::string ParentWarningText(const std::vector<int>& parentCommands) {
    std::string text = UI(19, 32);
    // At most five parents are named. The last one listed is joined by text 40 instead of a comma,
    // so three parents read as A, comma, B, text 40, C.
    const int n = std::min<int>(static_cast<int>(parentCommands.size()), 5);
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += i == n - 1 ? UI(19, 40) : std::string(", ");
        const char* s = shell::GetComponentTypeString(parentCommands[i]);
        text += s ? s : "";
    }
    return text + ".";
}

std::vector<RecreationItem> ReadRecreationInfo(int count) {
    std::vector<RecreationItem> items;
    for (int n = 0; n < count; ++n) {
        int isChild = 0, item[6] = {0, 0, 0, 0, 0, 0};
        // The first index the data model refuses ends the list, so fewer than count items may come
        // back.
        if (!VetraGetChildAndOrAssignmentRecreationInfo(n, &isChild, item)) break;
        RecreationItem r;
        r.child = isChild != 0;
        r.command = item[0];
        r.source = item[1];
        r.keyword = item[2];
        r.element = item[3];
        r.hangsOn = item[4];
        items.push_back(r);
    }
    return items;
}

// Record 0 is the requested component and record i + 1 stands for item i. Representative and
// referrer are indexes into the same vector, with -1 for none.
std::vector<shell::NewComponentRecord> PlanNewComponents(int command, int likeComponent, int parent,
                                                         const std::string& name,
                                                         const std::vector<RecreationItem>& items) {
    std::vector<shell::NewComponentRecord> records(items.size() + 1);
    shell::ResetNewComponentRecords(records.data(), static_cast<int>(records.size()));
    shell::NewComponentRecord& first = records[0];
    first.values[kChild] = parent > 0 ? 1 : 0;
    first.values[kCommand] = command;
    first.values[kSource] = likeComponent;
    first.values[kParent] = parent;
    first.values[kReferrer] = -1;
    first.values[kLevel] = 0;
    first.name = name;
    for (size_t i = 0; i < items.size(); ++i) {
        shell::NewComponentRecord& r = records[i + 1];
        const RecreationItem& it = items[i];
        r.values[kChild] = it.child ? 1 : 0;
        r.values[kCommand] = it.command;
        r.values[kSource] = it.source;
        r.values[kKeyword] = it.keyword;
        r.values[kElement] = it.element;
        r.values[kParent] = it.hangsOn;
        r.values[kReferrer] = -1;
        // The search runs back from the nearest earlier record, so a referrer has a lower index
        // and its level is already final. An item hanging on record 0 gets level 1, and an item
        // hanging on that one gets level 2. If no earlier record matches, the referrer stays -1.
        for (int j = static_cast<int>(i); j >= 0; --j)
            if (records[j].values[kSource] == it.hangsOn) {
                r.values[kReferrer] = j;
                r.values[kLevel] = records[j].values[kLevel] + 1;
                break;
            }
    }
    // One representative per source: a child item first, then the lowest level.
    for (size_t i = 0; i < records.size(); ++i) {
        int best = -1;
        for (size_t j = 0; j < records.size(); ++j) {
            if (records[j].values[kSource] != records[i].values[kSource]) continue;
            if (best < 0) {
                best = static_cast<int>(j);
                continue;
            }
            const auto& b = records[best].values;
            const auto& c = records[j].values;
            // On equal terms the earlier record stays. If record 2 (not a child, level 1) and
            // record 4 (a child, level 2) share a source, record 4 wins although it is deeper, and
            // record 2 points to it.
            const bool better = (c[kChild] != 0) != (b[kChild] != 0) ? c[kChild] != 0 : c[kLevel] < b[kLevel];
            if (better) best = static_cast<int>(j);
        }
        // Record 0 is always created: it represents its own source.
        if (i == 0 || records[i].values[kSource] == 0) best = static_cast<int>(i);
        else if (records[best].values[kSource] == records[0].values[kSource]) best = 0;
        // -1 marks a record that is created itself; any other value is the record whose new
        // component it shares. Records with source 0 are not merged with one another.
        records[i].values[kRepresentative] = best == static_cast<int>(i) ? -1 : best;
    }
    return records;
}

// Records that are not children come first, deepest level first, so that what a component refers
// to exists before it. Children follow in record order. With record 0 at level 0, assignment 1 and
// child 2 at level 1, and assignment 3 at level 2, the order is 3, 1, 0, 2.
std::vector<int> CreationOrder(const std::vector<shell::NewComponentRecord>& records) {
    std::vector<int> order;
    int deepest = 0;
    for (const auto& r : records) deepest = std::max(deepest, r.values[kLevel]);
    for (int level = deepest; level >= 0; --level)
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].values[kRepresentative] < 0 && records[i].values[kChild] == 0 &&
                records[i].values[kLevel] == level)
                order.push_back(static_cast<int>(i));
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].values[kRepresentative] < 0 && records[i].values[kChild] != 0) order.push_back(static_cast<int>(i));
    return order;
}

void AssignDefaultNames(std::vector<shell::NewComponentRecord>& records, const std::vector<int>& order,
                        const std::function<int(int command)>& occurrences,
                        const std::function<int(std::string& out, int command, int start)>& uniqueName) {
    std::vector<std::pair<int, int>> counts;  // command -> count so far
    // The reference may dangle once another command is added to the vector, so each pass of the
    // loop below fetches its own and uses it only within that pass.
    auto countOf = [&](int command) -> int& {
        for (auto& c : counts)
            if (c.first == command) return c.second;
        counts.push_back({command, occurrences(command)});
        return counts.back().second;
    };
    for (int i : order) {
        shell::NewComponentRecord& r = records[i];
        int& count = countOf(r.values[kCommand]);
        ++count;
        r.values[kOccurrence] = count;
        // Record 0 keeps the name it was given, but it has already been counted above, so later
        // records of its command are numbered after it.
        if (i == 0) continue;
        std::string name;
        const int used = uniqueName(name, r.values[kCommand], count);
        // The count moves up to the number actually used. If 4 and 5 are taken and the call
        // returns 6, the next record of this command starts at 7.
        if (used > count) count = used;
        // A name planned for an earlier record of this creation is not free.
        while (shell::IsNewComponentNameTaken(records.data(), static_cast<int>(records.size()), i, name)) {
            ++count;
            const int again = uniqueName(name, r.values[kCommand], count);
            if (again > count) count = again;
        }
        r.name = name;
    }
}

int CountToCreate(const std::vector<shell::NewComponentRecord>& records) {
    int n = 0;
    for (const auto& r : records) n += r.values[kRepresentative] < 0 ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------

namespace {
// Lives for the whole process, so entries stay until one of the clearing functions runs.
std::vector<long>& SkipList() {
    static std::vector<long> list;
    return list;
}
bool Contains(const std::vector<long>& list, int reference) {
    return std::find(list.begin(), list.end(), reference) != list.end();
}
}  // namespace

// False means the component is already being gathered, and the caller must not start on it a
// second time. A successful add needs a matching removal, because PromptRequiredInputs opens no
// dialog for a listed component.
bool AddRefToCurrentlyGatheringReqKeyValueList(int reference, QWidget*) {
    std::vector<long>& list = util::CurrentlyGatheringReqKeyValueList();
    if (Contains(list, reference)) {
        platform::MessageBox("Component already being checked for dynamic required values.",
                             "AddRefToCurrentlyGatheringReqKeyValueList()", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    list.push_back(reference);
    return true;
}

void RemoveRefFromCurrentlyGatheringReqKeyValueList(int reference) {
    std::vector<long>& list = util::CurrentlyGatheringReqKeyValueList();
    list.erase(std::remove(list.begin(), list.end(), reference), list.end());
}

bool IsInGatheringList(int reference) { return util::IsRefInCurrentlyGatheringReqKeyValueList(reference) != 0; }

// A duplicate gives false either way; the message appears only when there is a parent, so a null
// parent makes a quiet attempt.
bool AddRefToSkipRequiredKeywordProcessingList(int reference, QWidget* parent) {
    if (Contains(SkipList(), reference)) {
        if (parent)
            platform::MessageBox("Component already being skipped in terms of dynamic required value collection.",
                                 "AddRefToSkipRequiredKeywordProcessingList()",
                                 platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    SkipList().push_back(reference);
    return true;
}

void ClearSkipRequiredKeywordProcessingList() { SkipList().clear(); }
bool IsInSkipList(int reference) { return Contains(SkipList(), reference); }

// Returns how many entries were dropped. ProcessRequiredInputs calls it after each component, so
// one skipped during a prompt is not asked about again in that run.
int RemoveSkippedRefs(std::vector<long>& references) {
    const size_t before = references.size();
    references.erase(std::remove_if(references.begin(), references.end(),
                                    [](long r) { return Contains(SkipList(), static_cast<int>(r)); }),
                     references.end());
    return static_cast<int>(before - references.size());
}

void ResetRequiredInputLists() {
    util::CurrentlyGatheringReqKeyValueList().clear();
    SkipList().clear();
}

}  // namespace editing
