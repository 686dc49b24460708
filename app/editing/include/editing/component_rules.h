// The rules of the component services as plain functions: how many values a
// required-inputs prompt asks for, the planning of the components a
// creation makes (the component, the children and the components it refers
// to, recreated once each and in an order that lets every referrer point at
// what it needs), the OK checks of the two create dialogs in their order,
// and the two reference lists of the required-inputs prompt.
#pragma once

#include "shell/type_strings.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace editing {

// Names are limited to this many characters.
inline constexpr int kMaxComponentName = 32;

// The values a required-inputs prompt asks for: 1 for a new component;
// with the force-type or dynamic flag the type is read from the component
// (typeOut receives it) and the values still holding the required marker
// (dynamic) or the type's required keywords are counted; otherwise the
// required keywords of the given type.
int CountValuesToPrompt(int command, int typeValue, bool forceType, int component, bool dynamic, bool newComponent,
                        int* typeOut = nullptr);

// The result of a name check: the UI string (group 19) of the first check
// that fails, 0 when the name passes; excess for the length check.
struct NameCheck {
    int text = 0;
    int excess = 0;
};
// Checks 1-5 of the create dialog's OK, in order: empty (25), too long (41),
// used by a component (27), no letter or digit (30), a command name (26).
NameCheck CheckComponentName(const std::string& name, int symbolType);

// The create-parameter dialog's OK checks in order; the text of the first
// that fails, empty when all pass. type: -1 none, 0 numeric value,
// 1 existing symbol, 2 new symbol.
std::string CheckParameterInput(const std::string& name, int type, const std::string& value);

// The warning of a command with parent commands of which no component
// exists: UI (19, 32), the display names of up to 5 parent commands joined
// by ", " with UI (19, 40) before the last, and ".".
std::string ParentWarningText(const std::vector<int>& parentCommands);

// One item of the data model's recreation information.
struct RecreationItem {
    bool child = false;
    int command = 0;
    int source = 0;    // the existing component recreated
    int keyword = 0;   // assignment: the referrer's keyword
    int element = 0;   // and its array index
    int hangsOn = 0;   // the parent (child) or referrer (assignment) reference
};
// The data model's recreation information as loaded for a like component.
std::vector<RecreationItem> ReadRecreationInfo(int count);

// The new-component records of a creation: record 0 for the component (a
// child of parent when parent > 0), one record per recreation item with its
// referrer (the nearest earlier item whose source is its hangsOn) and level,
// and the representative of each source (word 8, -1 for the representative:
// a child item when there is one, else an assignment item, the lowest level
// first).
std::vector<shell::NewComponentRecord> PlanNewComponents(int command, int likeComponent, int parent,
                                                         const std::string& name,
                                                         const std::vector<RecreationItem>& items);
// The order of creation: the representative assignment items from the
// deepest level up to level 0, then the representative child items in list
// order.
std::vector<int> CreationOrder(const std::vector<shell::NewComponentRecord>& records);
// The default names of the representatives (record 0 keeps its name): each
// raises its command's occurrence count by one and takes a unique name from
// the count (the namer may raise it further and answers the number used).
// The counts start from occurrences(command).
void AssignDefaultNames(std::vector<shell::NewComponentRecord>& records, const std::vector<int>& order,
                        const std::function<int(int command)>& occurrences,
                        const std::function<int(std::string& out, int command, int start)>& uniqueName);
// The number of components a plan creates (the representatives).
int CountToCreate(const std::vector<shell::NewComponentRecord>& records);

// Record words by meaning.
enum RecordWord {
    kChild = 0, kCommand = 1, kSource = 2, kKeyword = 3, kElement = 4, kParent = 5, kReferrer = 6,
    kRepresentative = 8, kOccurrence = 9, kNewReference = 10, kSymbol = 11, kLevel = 12,
};

// ---- the reference lists of the required-inputs prompt ----------------------

// The components whose required-inputs dialog is open. Adding one twice shows
// "Component already being checked for dynamic required values." (its title
// the function's name) and answers false.
bool AddRefToCurrentlyGatheringReqKeyValueList(int reference, QWidget* parent);
void RemoveRefFromCurrentlyGatheringReqKeyValueList(int reference);
bool IsInGatheringList(int reference);
// The components whose prompting the user declined in this run.
bool AddRefToSkipRequiredKeywordProcessingList(int reference, QWidget* parent);
void ClearSkipRequiredKeywordProcessingList();
bool IsInSkipList(int reference);
// Removes every reference of the list that is in the skip list; how many.
int RemoveSkippedRefs(std::vector<long>& references);
// Both lists emptied (tests, a new project).
void ResetRequiredInputLists();

}  // namespace editing
