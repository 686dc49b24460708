/*
 * Decides how a component may be deleted, renamed, linked or saved to a library. A delete first
 * passes the refusal checks; its steps then relink the linked components and clear, replace or ask
 * for the values that refer to the component. Changes to the model go through a log, so a refusal
 * half-way can put the model back with Undo. The functions for names, link choices and library
 * entries work from their arguments and callbacks and keep no state.
 */
#include "editing/delete_rules.h"

#include "util/text_helpers.h"
#include "util/ui_strings.h"

#include <algorithm>
#include <cctype>

namespace editing {

namespace {

// A missing string becomes an empty one, since a std::string must not be built from a null
// pointer.
std::string Ui(int group, int index) {
    const char* text = util::GetUIString(group, index);
    return text ? text : "";
}

// The first "%d" of the text replaced by the count.
std::string WithCount(std::string text, int count) {
    const auto at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return text;
}

std::string Lower(std::string text) {
    // tolower needs a value that fits an unsigned char; a plain char above 127 may be negative.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimTrailing(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

}  // namespace

// The first rule that applies wins, so the order decides which text is shown. Text 0 stands for no
// refusal. With 3 children the result is {11, 3, {12, 13, 14}}, whatever the later counts are.
DeleteRefusal CheckDeleteRefusals(const DeleteCounts& c) {
    if (!c.componentChosen) return {41, 0, {}};
    if (c.children > 0) return {11, c.children, {12, 13, 14}};
    if (c.incompatibleRequired > 0) return {31, c.incompatibleRequired, {34, 35}};
    if (c.assignmentResult == 1) return {48, 0, {}};
    if (c.assignmentResult == 2) return {49, 0, {}};
    if (c.linked > 0 && c.linkMode == kLinkToChosen) {
        // An empty list of targets (43) is told apart from a target not yet chosen (44); 0 counts
        // as chosen.
        if (c.linkTargets <= 0) return {43, 0, {}};
        if (c.linkTarget < 0) return {44, 0, {}};
    }
    if (c.assignments > 0 && c.assignMode == kAssignReplaceAll) {
        if (c.replacements <= 0) return {46, 0, {}};
        if (c.replacement < 0) return {47, 0, {}};
    }
    return {};
}

std::string DeleteRefusalText(const DeleteRefusal& refusal) {
    if (refusal.text == 0) return {};
    std::string text = WithCount(Ui(25, refusal.text), refusal.count);
    // The extra line break leaves a blank line before texts 12 to 14.
    if (refusal.text == 11) text += "\n";
    for (int more : refusal.more) text += "\n" + Ui(25, more);
    return text;
}

// Gives the linkage shared by the linked components, where 0 unlinks them; -1 makes RunDeleteSteps
// ask for each one. Without candidates the mode does not matter and the result is 0.
int PlanNewLink(int linkMode, bool hasCandidates, int ownLinkage, int chosenTarget) {
    if (!hasCandidates || linkMode == kLinkUnlink) return 0;
    switch (linkMode) {
        case kLinkToOwnTarget: return ownLinkage;
        case kLinkToChosen: return chosenTarget;
        default: return -1;
    }
}

// A value that is neither required nor compatible is cleared whatever the mode, even under
// replace-all.
ValueAction PlanValueAction(int assignMode, const ReferringValue& value) {
    if (assignMode == kAssignClearAll || (!value.required && !value.compatible)) return ValueAction::Clear;
    if (assignMode == kAssignReplaceAll) return ValueAction::Replace;
    return ValueAction::Ask;
}

bool DeleteChangeLog::SetLinkage(DeleteModel& model, int component, int target) {
    DeleteChange change;
    change.component = component;
    // The old linkage has to be read before the change. The entry is kept only if the model took
    // the change, so Undo has no failed link to write back.
    change.oldLinkage = model.Linkage(component);
    if (!model.SetLinkage(component, target)) return false;
    changes_.push_back(change);
    return true;
}

bool DeleteChangeLog::StoreValue(DeleteModel& model, int component, int keyword, int element,
                                 const StoredValue& value) {
    // Recorded before the store: a store that fails part-way is written back too.
    RecordValue(model, component, keyword, element);
    return model.StoreValue(component, keyword, element, value);
}

void DeleteChangeLog::RecordValue(DeleteModel& model, int component, int keyword, int element) {
    DeleteChange change;
    change.component = component;
    change.keyword = keyword;
    change.element = element;
    change.oldValue = model.Value(component, keyword, element);
    changes_.push_back(change);
}

// Returns 0 after the delete, or the number of the refusal text once the logged changes are
// undone. The log is emptied first so that Undo covers this run alone.
int RunDeleteSteps(DeleteModel& model, DeleteChangeLog& log, const DeletePlan& plan, const DeleteAsk& ask) {
    log.Clear();
    const auto refuse = [&](int text) {
        log.Undo(model);
        return text;
    };
    // Step 7: the linked components.
    const int common = PlanNewLink(plan.linkMode, plan.hasCandidates, plan.ownLinkage, plan.chosenTarget);
    for (int component : plan.linked) {
        // With no callback, or a negative answer, the component is left as it is for the
        // LinkedCount check to find.
        const int target = common >= 0 ? common : (ask.link ? ask.link(component) : -1);
        if (target < 0) continue;
        if (log.SetLinkage(model, component, target) && target == 0 && ask.promptRequired)
            ask.promptRequired(component);
    }
    if (model.LinkedCount() > 0) return refuse(42);
    // Step 8: the referring values.
    for (const ReferringValue& v : plan.values) {
        const ValueAction action = PlanValueAction(plan.assignMode, v);
        if (action == ValueAction::Ask) {
            // The callback may change the value outside the log, so its old state is recorded
            // before asking.
            log.RecordValue(model, v.component, v.keyword, v.element);
            if (ask.value) ask.value(v);
            continue;
        }
        StoredValue stored;
        if (action == ValueAction::Clear) {
            stored.number = kUndefinedValue;
        } else {
            stored.symbol = true;
            stored.reference = plan.replacementSymbol;
        }
        // A failed store ends the delete, except in ask-each mode, where the count of remaining
        // assignments decides afterwards.
        if (!log.StoreValue(model, v.component, v.keyword, v.element, stored) && plan.assignMode != kAssignAskEach)
            return refuse(42);
    }
    int result = 0;
    const int remaining = model.AssignmentCount(&result);
    if (result == 1) return refuse(48);
    if (result == 2) return refuse(49);
    if (remaining > 0) return refuse(45);
    // Step 9.
    if (!model.Delete()) return refuse(50);
    // Once the delete is done there is nothing left to write back, and the emptied log makes a
    // later Undo do nothing.
    log.Clear();
    return 0;
}

void DeleteChangeLog::Undo(DeleteModel& model) {
    // Newest first: if a value was recorded twice, its oldest state is written last and stays.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (it->keyword < 0)
            model.SetLinkage(it->component, it->oldLinkage);
        else
            model.RestoreValue(it->component, it->keyword, it->element, it->oldValue);
    }
    changes_.clear();
}

// Returns 0 for an acceptable name, else the number of the text to show. A rename may keep its own
// name, which is settled before the used-name test could find it; a command name is refused even
// then.
int CheckRenameName(int mode, const std::string& name, const std::string& ownName,
                    const std::function<bool(const std::string&)>& isCommandName,
                    const std::function<bool(const std::string&)>& isUsedName) {
    if (name.empty()) return 19;
    if (!util::ContainsAlphanumeric(name.c_str())) return 23;
    if (isCommandName && isCommandName(name)) return 20;
    if (mode == kRename && name == ownName) return 0;
    if (isUsedName && isUsedName(name)) return 21;
    return 0;
}

// The first choice is 0, no link. For candidates {4, 7} and a current linkage of 7, kLink gives
// {0, 4, 7} with selected 2, while kRelink leaves out 7 and gives {0, 4} with selected 0.
std::vector<int> LinkChoices(int mode, const std::vector<int>& candidates, int currentLinkage, int* selected) {
    std::vector<int> choices{0};
    if (selected) *selected = 0;
    for (int candidate : candidates) {
        if (mode == kRelink && candidate == currentLinkage) continue;
        if (mode == kLink && candidate == currentLinkage && selected) *selected = static_cast<int>(choices.size());
        choices.push_back(candidate);
    }
    return choices;
}

int DefaultCategorySelection(int count) {
    if (count >= 2) return 1;
    return count == 1 ? 0 : -1;
}

std::vector<int> LibrariesToList(int userLibrary) {
    std::vector<int> libraries{0};
    if (userLibrary > 0) libraries.push_back(userLibrary);
    return libraries;
}

std::vector<ListedEntry> EntriesOfCategory(
    const std::vector<int>& libraries, int command, int category,
    const std::function<std::vector<LibraryEntryInfo>(int library)>& entriesOf) {
    std::vector<ListedEntry> listed;
    for (int library : libraries) {
        const auto entries = entriesOf(library);
        // The position kept is the one in the library's full list, not the one among the matches.
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            if (e.command == command && e.category == category)
                listed.push_back({library, e.id, static_cast<int>(i), e.name});
        }
    }
    return listed;
}

std::string FitPathToWidth(const std::string& path, int maxWidth,
                           const std::function<int(const std::string&)>& width) {
    std::string text = path;
    // Shortening starts from the full path on each pass, not from an already shortened text. A
    // path of 30 characters is tried with limits 29, 28 and so on down to 3, and that last text is
    // returned even if it is still too wide.
    for (int length = static_cast<int>(path.size()); length > 3 && width(text) > maxWidth; --length) {
        text = path;
        util::ShortenPathWithEllipsis(text, length - 1);
    }
    return text;
}

// Trailing blanks do not make a name different. In the target library case does not either, so
// "Wall " clashes with "wall"; among the main library's entries case counts, and a match leads to
// a question instead.
SaveNameCheck CheckLibrarySaveName(const std::string& name, const std::vector<std::string>& targetEntries,
                                   const std::vector<std::string>& mainEntriesOfCommand) {
    if (name.empty()) return SaveNameCheck::Empty;
    const std::string wanted = Lower(TrimTrailing(name));
    for (const auto& entry : targetEntries)
        if (Lower(TrimTrailing(entry)) == wanted) return SaveNameCheck::UsedInTarget;
    for (const auto& entry : mainEntriesOfCommand)
        if (TrimTrailing(entry) == TrimTrailing(name)) return SaveNameCheck::AskMainLibrary;
    return SaveNameCheck::Accept;
}

LibrarySaveOptions ReadLibrarySaveOptions(const std::function<int(const char* key, int fallback)>& readInt,
                                          bool rulesetActive) {
    LibrarySaveOptions o;
    o.library = readInt("LibSaveLibrary", 1) != 0;
    o.linked = readInt("LibSaveLinked", 1) != 0;
    o.children = readInt("LibSaveChildren", 0) != 0;
    o.reference = readInt("LibSaveReference", 1) != 0;
    o.userData = readInt("LibSaveUserData", 1) != 0;
    o.userDef = readInt("LibSaveUserDef", 1) != 0;
    // Without an active ruleset the option is off and its setting is not read.
    o.compliance = rulesetActive && readInt("LibSaveCompliance", 1) != 0;
    return o;
}

}  // namespace editing
