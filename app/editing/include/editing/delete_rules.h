// The rules of deleting, renaming and linking components and of the
// component libraries as plain functions: the delete dialog's refusals in
// their order, the new link of each linked component and the action on each
// referring value, the record of every link and value the delete changes
// (written back when the delete ends in a refusal, so a refused or
// cancelled delete leaves the model as it was), the rename dialog's name
// checks by mode, the library dialog's category and entry choice and the
// save dialog's name checks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace editing {

// ---- Delete ----------------------------------------------------------------

// Link modes of the delete dialog.
enum DeleteLinkMode { kLinkToOwnTarget = 0, kLinkAskEach = 1, kLinkUnlink = 2, kLinkToChosen = 3 };
// Assignment modes.
enum DeleteAssignMode { kAssignAskEach = 0, kAssignClearAll = 1, kAssignReplaceAll = 2 };

// What the delete dialog counted for the chosen component.
struct DeleteCounts {
    bool componentChosen = true;
    int children = 0;
    int linked = 0;               // components linked to this one
    int linkMode = kLinkToOwnTarget;
    int linkTargets = 0;          // entries of the link-target list
    int linkTarget = -1;          // chosen entry, -1 none
    int assignments = 0;          // referring values
    int incompatibleRequired = 0;
    int assignmentResult = 0;     // 0 done, 1 list full, 2 invalid
    int assignMode = kAssignAskEach;
    int replacements = 0;         // entries of the replacement list
    int replacement = -1;         // chosen entry, -1 none
};

// A refusal: the UI strings (group 25) of its message in order and the
// count the first one is formatted with; text 0 when nothing refuses.
struct DeleteRefusal {
    int text = 0;
    int count = 0;
    std::vector<int> more;  // further texts, each on its own line
};
// Refusals 1-6 of the delete dialog's OK, in their order.
DeleteRefusal CheckDeleteRefusals(const DeleteCounts& counts);
// The refusal's message from the UI strings (25/11 and 25/31 formatted
// with the count; 25/11 is followed by a blank line).
std::string DeleteRefusalText(const DeleteRefusal& refusal);

// The new link of a linked component: 0 (unlink) without candidates or in
// the unlink mode, the deleted component's own link target in mode 0, the
// chosen target in mode 3, -1 in mode 1 (ask for each).
int PlanNewLink(int linkMode, bool hasCandidates, int ownLinkage, int chosenTarget);

// One value of another component that refers to the deleted one.
struct ReferringValue {
    int component = 0;
    int keyword = 0;
    int element = 0;
    bool required = false;
    bool compatible = true;
};
enum class ValueAction { Clear, Replace, Ask };
// Cleared in mode 1 and for a value neither required nor compatible;
// otherwise pointed at the replacement in mode 2, asked for in mode 0.
ValueAction PlanValueAction(int assignMode, const ReferringValue& value);

// The value undefined: what a cleared value holds.
inline constexpr double kUndefinedValue = -99999.0;

// A stored value as the delete reads and writes it.
struct StoredValue {
    bool symbol = false;  // a symbol reference (reference) or a plain number
    double number = 0;
    int reference = 0;
    int status = 0;       // the value's data status
    bool operator==(const StoredValue& o) const {
        return symbol == o.symbol && number == o.number && reference == o.reference && status == o.status;
    }
};

// What the delete changes in the model, behind a small interface so that
// the steps run the same over the data model and over a test model.
class DeleteModel {
public:
    virtual ~DeleteModel() = default;
    virtual int Linkage(int component) = 0;
    // Sets the link (0 unlinks); false when it cannot be set.
    virtual bool SetLinkage(int component, int target) = 0;
    virtual StoredValue Value(int component, int keyword, int element) = 0;
    virtual bool StoreValue(int component, int keyword, int element, const StoredValue& value) = 0;
    // Writes a value back exactly as it was (status included).
    virtual void RestoreValue(int component, int keyword, int element, const StoredValue& value) = 0;
    // Recounts for the deleted component: the components still linked to
    // it, and its referring values (result: 0 done, 1 list full, 2 invalid).
    virtual int LinkedCount() = 0;
    virtual int AssignmentCount(int* result) = 0;
    // Deletes the component: false when the data model refuses.
    virtual bool Delete() = 0;
};

// One change made by the delete: a link (keyword -1) or a value, with what
// it held before.
struct DeleteChange {
    int component = 0;
    int keyword = -1;
    int element = 0;
    int oldLinkage = 0;
    StoredValue oldValue;
};

// The record of the delete's changes. Each change is recorded before it is
// made; Undo writes them back in reverse order and empties the record.
class DeleteChangeLog {
public:
    bool SetLinkage(DeleteModel& model, int component, int target);
    bool StoreValue(DeleteModel& model, int component, int keyword, int element, const StoredValue& value);
    // Records a value another step is about to store.
    void RecordValue(DeleteModel& model, int component, int keyword, int element);
    void Undo(DeleteModel& model);
    void Clear() { changes_.clear(); }
    const std::vector<DeleteChange>& Changes() const { return changes_; }

private:
    std::vector<DeleteChange> changes_;
};

// What the OK works on after its refusals passed.
struct DeletePlan {
    int linkMode = kLinkToOwnTarget;
    bool hasCandidates = false;
    int ownLinkage = 0;
    int chosenTarget = 0;
    std::vector<int> linked;  // the components linked to the deleted one
    int assignMode = kAssignAskEach;
    int replacementSymbol = 0;
    std::vector<ReferringValue> values;
};
// The steps the OK asks of its caller.
struct DeleteAsk {
    // Mode 1: the new link of a linked component (CDlgRenameLink mode 2);
    // -1 leaves it.
    std::function<int(int component)> link;
    // Mode 0: a new value for a referring value (CDlgRenameLink mode 3,
    // which stores it itself).
    std::function<void(const ReferringValue&)> value;
    // A component that was unlinked: its required inputs.
    std::function<void(int component)> promptRequired;
};
// Steps 7-9 of the delete's OK: the linked components re-linked or
// unlinked, the referring values cleared, re-pointed or asked for, the
// recounts and the delete. 0 when deleted; otherwise the UI string (group
// 25) of the refusal (42, 45, 48, 49, 50), every link and value changed
// having been written back.
int RunDeleteSteps(DeleteModel& model, DeleteChangeLog& log, const DeletePlan& plan, const DeleteAsk& ask);

// ---- Rename and link -------------------------------------------------------

enum RenameLinkMode { kRename = 0, kLink = 1, kRelink = 2, kRepoint = 3, kLibraryName = 4 };

// The name checks of the rename dialog's OK (modes 0 and 4) in order: the
// UI string (group 18) of the first that fails, 0 when the name passes:
// empty (19), no letter or digit (23), a command name (20), used by another
// component (21; the component's own name does not count in mode 0).
int CheckRenameName(int mode, const std::string& name, const std::string& ownName,
                    const std::function<bool(const std::string&)>& isCommandName,
                    const std::function<bool(const std::string&)>& isUsedName);

// The link list of modes 1 and 2: the no-link entry (0) first, then the
// candidates, without the current target in mode 2. selected receives the
// index of the current target in mode 1 (0 when it is not listed).
std::vector<int> LinkChoices(int mode, const std::vector<int>& candidates, int currentLinkage, int* selected);

// ---- Libraries -------------------------------------------------------------

// The item a list of count items starts with: the second when there are at
// least two, the only one, -1 when empty.
int DefaultCategorySelection(int count);
// The libraries the entry list reads: library 0, then the user library when
// its number is positive and not 0.
std::vector<int> LibrariesToList(int userLibrary);

// One library entry as the dialogs see it.
struct LibraryEntryInfo {
    int command = 0;
    int category = 0;
    int id = 0;
    std::string name;
};
// A listed entry: its library, identifier, index in its library and name.
struct ListedEntry {
    int library = 0;
    int id = 0;
    int index = 0;
    std::string name;
};
// The entries of the chosen command and category in the listed libraries'
// order. entriesOf answers a library's entries (nothing when not loaded).
std::vector<ListedEntry> EntriesOfCategory(const std::vector<int>& libraries, int command, int category,
                                           const std::function<std::vector<LibraryEntryInfo>(int library)>& entriesOf);

// The path shown for a library: shortened with the ellipsis rule until
// its measured width fits maxWidth.
std::string FitPathToWidth(const std::string& path, int maxWidth, const std::function<int(const std::string&)>& width);

// The save dialog's name check.
enum class SaveNameCheck { Accept, Empty, UsedInTarget, AskMainLibrary };
// Empty (38/9); equal to an entry of the target library ignoring case and
// the entry's trailing blanks (38/10); equal to an entry of the same command
// in the main library (ask 38/11); else accepted.
SaveNameCheck CheckLibrarySaveName(const std::string& name, const std::vector<std::string>& targetEntries,
                                   const std::vector<std::string>& mainEntriesOfCommand);
// Field lengths of the save dialog.
inline constexpr int kLibraryCategoryLength = 16;
inline constexpr int kLibraryNameLength = 32;
inline constexpr int kLibraryDescriptionLength = 75;

// The seven boxes of the save-options dialog.
struct LibrarySaveOptions {
    bool library = true, linked = true, children = false, reference = true, userData = true, userDef = true,
         compliance = false;
};
// From [preferences] LibSave* (non-zero checked); the compliance box only
// with a ruleset active.
LibrarySaveOptions ReadLibrarySaveOptions(const std::function<int(const char* key, int fallback)>& readInt,
                                          bool rulesetActive);

}  // namespace editing
