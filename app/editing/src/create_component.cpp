// Creating components: plain, by copy or link of a like component with its
// children and the components it refers to, with a default or a given name.
// A creation that fails part-way removes what it made.
#include "editing/component_rules.h"
#include "editing/component_services.h"
#include "editing/create_dialogs.h"
#include "editing/library_dialogs.h"
#include "editing/rename_link_dialog.h"
#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/geometry.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/value_helpers.h"

#include <algorithm>

namespace editing {
namespace {

// The index is looked up by name on each call, so the tests for ZONE, PARAMETER and POLYGON
// further down depend on no fixed command numbers.
int Command(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }

// Stores a type value keeping the component's error flag as it was.
void StoreType(int command, int keyword, int component, int typeValue) {
    // Zero or less in either argument means there is nothing to store, so a caller can pass the
    // dialog's values on without testing them first.
    if (keyword <= 0 || typeValue <= 0) return;
    // The flag has to be read before the store. It is reset afterwards only if it was 0 here, so a
    // component that was already flagged stays flagged.
    const int flag = GetVetraRefErrorFlag(component);
    const std::int32_t word = typeValue;
    VetraSetData(command, keyword, &word, component, 0, util::g_bImmediateEvaluation, 0, 5, 0, 0, 0, 0, 1, 1, 1);
    if (flag == 0) VetraRefErrorFlagReset(component);
}

// Takes (command, reference) pairs in creation order and deletes them from the last to the first,
// so a component made under an earlier one goes before it. The list is emptied too, so a second
// call would delete nothing.
void RemoveCreated(std::vector<std::pair<int, int>>& created) {
    for (auto it = created.rbegin(); it != created.rend(); ++it) Extora_DeleteComponent(it->first, it->second);
    created.clear();
    VetraExpResetModStruct();
}

}  // namespace
}  // namespace editing

namespace shell {

using namespace editing;

// The empty name makes CreateNamedComponent build one itself. The name it settles on is dropped
// here, and with no keywords and no type value the prompts run in their plain form.
bool CMainFrame::CreateDefaultComponent(int command, QWidget* parent) {
    std::string name;
    return CreateNamedComponent(command, parent, name, 0, {}, {}, {}, {}) == 1;
}

// The name is both input and output: it comes back changed when it was empty or already used. The
// four vectors run in parallel, one position per value to store. Returns 1 when a component was
// created, otherwise 0.
int CMainFrame::CreateNamedComponent(int command, QWidget* parent, std::string& name, int typeValue,
                                     const std::vector<int>& keywords, const std::vector<float>& values,
                                     const std::vector<int>& arrayIndexes, const std::vector<int>& kinds) {
    if (!DetailedEditAllowedChecked() || VetraExpCanCreateAnother(command) <= 0) return 0;
    // An empty or used name: the command's display name (or the default
    // prefix and its keyword name), numbered while that is used.
    const int symbolType = VetraExpGetSymbolTypeOfCommand(command);
    if (name.empty() || VetraExpIsDuplicateUName(name.c_str(), symbolType) != 0) {
        std::string base;
        if (const char* s = GetComponentTypeString(command)) base = s;
        else {
            char keyword[64] = {0};
            // The name lookup is given command - 1, one less than the index used by the other
            // calls here.
            KLOOMGetCommandName(command - 1, keyword, 0);
            base = UI_Text(10, 141) + keyword;
        }
        name = base;
        // The bare base is tried first and numbers come only if it is used. With two components
        // present and the base "Wall" taken, n starts at 3, giving "Wall 3", then "Wall 4" if that
        // is used as well.
        for (int n = VetraExpGetCommandNumOccurences(command) + 1;
             VetraExpIsDuplicateUName(name.c_str(), symbolType) != 0; ++n)
            name = base + " " + std::to_string(n);
    }
    const int ref = Hooks().createObject(command, 0, name.c_str());
    if (ref > 0) {
        // The given values, keeping the component's error flag as it was.
        const int flag = GetVetraRefErrorFlag(ref);
        // The shorter of keywords and values sets the number of stores. The other two vectors may
        // be shorter still: a missing array index means element 0, and a missing kind means 1, a
        // real value.
        for (size_t i = 0; i < keywords.size() && i < values.size(); ++i) {
            const int element = i < arrayIndexes.size() ? arrayIndexes[i] : 0;
            const bool real = (i < kinds.size() ? kinds[i] : 1) == 1;
            const float v = values[i];
            // The cast drops the fraction, so 2.9 is stored as 2 for a value that is not real.
            const std::int32_t w = static_cast<std::int32_t>(values[i]);
            // The data goes in through an untyped pointer, so the choice between v and w must
            // agree with the 1 or 0 passed as the tenth argument.
            VetraSetData(command, keywords[i], real ? static_cast<const void*>(&v) : static_cast<const void*>(&w), ref,
                         0, util::g_bImmediateEvaluation, element, 5, 0, real ? 1 : 0, 0, 0, 1, 1, 1);
        }
        if (!keywords.empty() && flag == 0) VetraRefErrorFlagReset(ref);
        VetraExpResetModStruct();
        // The last argument is true only for a creation with neither given values nor a type
        // value.
        PromptRequiredInputs(command, typeValue, parent, false, ref, false, keywords.empty() && typeValue == 0);
        SetDocumentModified(true);
        // Tested again after the prompts: activation and evaluation are only for a component that
        // still has its symbol value.
        if (StillHasSymbolValue(command, ref)) {
            SetActiveVetraReference(ref, 0);
            VetraExpEvaluateEntireCommand(command, ref, 0, 0, 0, 0);
            ProcessVetraMods(parent, false);
            Hooks().defaultFloorDiagData();
            VetraRecalcGeometryObject(command, ref);
        }
    }
    // Runs after a failed creation too, which gives no message here and just returns 0.
    Hooks().rebuildTree(command);
    return ref > 0 ? 1 : 0;
}

// The sign of nameUsed picks the path: negative takes a predefined symbol into use, zero creates
// under the entry's own name, and positive asks for another name before creating.
int CMainFrame::CreateComponentFromLibrary(int command, QWidget* parent, bool, int) {
    if (!DetailedEditAllowedChecked()) return 0;
    CDlgLibrary dialog(command, parent, 0);
    if (RunServiceDialog(dialog) != QDialog::Accepted) return 0;
    const LibraryChoice& choice = dialog.Result();
    int component = 0;
    bool created = false;
    if (choice.nameUsed < 0) {
        // The entry is one of the model's predefined symbols: that one is
        // taken into use.
        if (util::NegatePreDefinedSymbolAndEvaluate(choice.nameUsed) > 0)
            component = VetraExpGetRefFromComAndSym(command, -choice.nameUsed);
    } else {
        std::string name = choice.name;
        if (choice.nameUsed > 0) {
            // The entry's name is taken: another one is asked for.
            CDlgRenameLink rename(kLibraryName, command, parent, name);
            if (RunServiceDialog(rename) != QDialog::Accepted) return 0;
            name = rename.Name();
        }
        component = Hooks().createObject(command, dialog.ParentReference(), name.c_str());
        // Keeps a new component apart from a predefined one, because only a new one gets the
        // library entry's values loaded below.
        created = component > 0;
        if (!created) {
            std::string messages;
            util::AppendInputErrorMessages(messages);
            platform::MessageBox(messages.empty() ? UI_Text(19, 35) : messages, g_strEditionTitle,
                                 platform::MB_OK | platform::MB_ICONERROR);
            Hooks().rebuildTree(0);
            return 0;
        }
    }
    if (component <= 0) return 0;
    if (g_bUserEdit) VetraExpResetModStruct();
    SetDocumentModified(true);
    SetActiveVetraReference(component, 0);
    // Loading comes before the prompts, and the type handed to them is read from the component
    // after the load.
    if (created && choice.Chosen()) LoadLibraryEntryInto(command, component, choice);
    PromptRequiredInputs(command, ComponentTypeOf(command, component), parent, false, component, false, true);
    VetraExpEvaluateEntireCommand(command, component, 0, 0, 0, 0);
    ProcessVetraMods(parent, false);
    Hooks().defaultFloorDiagData();
    VetraRecalcGeometryObject(command, component);
    if (Extora_CommandHasGeometry(command)) InvalidateGeometry(nullptr, false);
    RefreshProject(this, command);
    return 1;
}

// Runs in stages: checks, dialog, planning and naming of records, creation in order, filling by
// library entry, prompts, link or copy, then evaluation. Up to the creation loop a cancelled
// dialog can simply return, as nothing has been made yet.
int CMainFrame::CreateComponent(int command, QWidget* parent, bool openProperties, int dialogOption1, int) {
    if (!DetailedEditAllowedChecked()) return 0;
    if (command == Command("ZONE") && CountSpacesWithoutZone() == 0) {
        platform::MessageBox(UI_Text(10, 173), g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    // Parameters are handled wholly by their own dialog, and this branch returns 0 whether it is
    // accepted or cancelled.
    if (command == Command("PARAMETER")) {
        CDlgCreateParameter dialog(parent);
        if (RunServiceDialog(dialog) == QDialog::Accepted) {
            Hooks().rebuildTree(openProperties ? command : 0);
            if (openProperties) Hooks().openProperties(command, parent);
        }
        return 0;
    }
    // A component that needs a parent of which none exists: the parent is
    // offered first.
    {
        int parents[10] = {0};
        const int n = KLOOM_LoadParentComponentTypes(command, parents, 10);
        // No listed parent types means no parent is needed. Otherwise one existing component of
        // one listed type is enough, and if there is none, only the first type in the list is
        // offered.
        bool any = n <= 0;
        for (int i = 0; i < n; ++i) any = any || (parents[i] > 0 && VetraExpGetCommandNumOccurences(parents[i]) > 0);
        if (!any && parents[0] > 0 && !EnsurePrerequisiteComponents(parents[0], parent)) return 0;
    }
    CDlgCreateComponent dialog(command, dialogOption1, parent, 0);
    if (RunServiceDialog(dialog) != QDialog::Accepted) return 0;
    // The records: the component, then the items of its like component.
    std::vector<RecreationItem> items;
    // Mode 1 links to the like component and mode 2 copies it. Without a like component in one of
    // these modes, the plan is made from an empty item list.
    if (dialog.m_like > 0 && (dialog.m_mode == 1 || dialog.m_mode == 2))
        items = ReadRecreationInfo(dialog.m_childrenCount + dialog.m_assignmentsCount);
    std::vector<NewComponentRecord> records =
        PlanNewComponents(command, dialog.m_like, dialog.m_parent, dialog.m_name, items);
    // Holds indexes into records, not the records themselves, and serves both the naming and the
    // creation loop.
    const std::vector<int> order = CreationOrder(records);
    AssignDefaultNames(records, order, [](int c) { return VetraExpGetCommandNumOccurences(c); },
                       [](std::string& out, int c, int start) { return MakeUniqueComponentName(out, c, start); });
    // A single component already has its name from the first dialog, so the second dialog appears
    // only for two or more.
    if (CountToCreate(records) >= 2) {
        CDlgMultCreateName names(static_cast<int>(order.size()), records, parent);
        if (RunServiceDialog(names) != QDialog::Accepted) return 0;
    }
    // Create the representatives in order; a failure removes what was made.
    std::vector<std::pair<int, int>> created;
    for (int i : order) {
        NewComponentRecord& r = records[i];
        // Only a child record passes on its parent; others are created with parent 0.
        const int parentRef = r.values[kChild] ? r.values[kParent] : 0;
        const int ref = Hooks().createObject(r.values[kCommand], parentRef, r.name.c_str());
        if (ref <= 0) {
            // The messages are collected straight after the failed creation, before the removal
            // does further work on the model.
            std::string messages;
            util::AppendInputErrorMessages(messages);
            RemoveCreated(created);
            platform::MessageBox(messages.empty() ? UI_Text(19, 35) : messages, g_strEditionTitle,
                                 platform::MB_OK | platform::MB_ICONERROR);
            Hooks().rebuildTree(0);
            return 0;
        }
        created.push_back({r.values[kCommand], ref});
        // Records that name this one as referrer receive the new reference as their parent below.
        // If record 0 gets reference 12, a record with referrer 0 has parent 12 when its own turn
        // comes, so a referrer must precede its children in the order.
        r.values[kNewReference] = ref;
        r.values[kSymbol] = VetraComRefToSymbolIndex(r.values[kCommand], ref, 0, 0, 0, 0);
        for (NewComponentRecord& other : records)
            if (other.values[kReferrer] == i) other.values[kParent] = ref;
    }
    for (NewComponentRecord& r : records)
        if (r.values[kRepresentative] >= 0) {
            // Such a record was not created itself and shares its representative's component. With
            // representative 2, it takes the reference and symbol of records[2], which is why this
            // waits until the creation loop is done.
            r.values[kNewReference] = records[r.values[kRepresentative]].values[kNewReference];
            r.values[kSymbol] = records[r.values[kRepresentative]].values[kSymbol];
        }
    const int component = records[0].values[kNewReference];
    SetActiveVetraReference(component, 0);
    // A library entry chosen in the dialog: its values into the new component.
    bool loaded = false;
    if (dialog.UsesLibraryEntry()) {
        LibraryChoice choice;
        choice.library = dialog.m_libraryNumber;
        choice.identifier = dialog.m_libraryIdentifier;
        choice.index = dialog.m_libraryIndex;
        choice.category = dialog.m_libraryCategory;
        choice.name = dialog.m_libraryEntry;
        loaded = LoadLibraryEntryInto(command, component, choice);
        dialog.m_loaded = loaded;
    }
    VetraExpResetModStruct();
    // From here on the flag may change, and it is restored only just before the final return. A
    // return added in between would have to restore it as well.
    const int savedEdit = g_bUserEdit;
    // A library entry takes precedence: with one chosen, the like component is not linked or
    // copied.
    const bool like = !dialog.UsesLibraryEntry() && dialog.m_like > 0 && (dialog.m_mode == 1 || dialog.m_mode == 2);
    if (loaded) {
        ProcessRequiredInputs(parent, component, false);
    } else if (!like) {
        const bool typed = VetraExpGetTypeCommandKeywordIdx(command) > 0;
        // The type is stored before the prompts, which are given the same type value if the
        // command has a type keyword.
        if (dialog.m_typeValue > 0) StoreType(command, dialog.m_typeKeyword, component, dialog.m_typeValue);
        PromptRequiredInputs(command, typed ? dialog.m_typeValue : 0, parent, false, component, false, false);
    } else {
        if (command == Command("POLYGON")) g_bUserEdit = 1;
        for (size_t i = 0; i < records.size(); ++i) {
            NewComponentRecord& r = records[i];
            // Sharing records are skipped, so each source is linked or copied once into its
            // representative.
            if (r.values[kRepresentative] < 0) {
                if (dialog.m_mode == 1) {
                    Extora_GetSetLinkage(r.values[kCommand], r.values[kSource], r.values[kNewReference]);
                } else if (VetraExpCopyComponent(r.values[kNewReference], r.values[kSource], 0) != 0) {
                    platform::MessageBox(UI_Text(10, 57), g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
                    break;
                }
            }
        }
        // Each referrer points at the new component in place of its source:
        // the referrer of an assignment item, and every other created item
        // that referred to the same source (the recreation lists a shared
        // component once).
        std::vector<std::pair<int, int>> renamed;  // source symbol -> new symbol
        // Children, sharing records, records without a source and the main component are left out.
        // The last is recognised by its address, so r has to stay a reference and not become a
        // copy.
        for (const NewComponentRecord& r : records)
            if (!r.values[kChild] && r.values[kRepresentative] < 0 && r.values[kSource] > 0 && &r != &records[0])
                renamed.push_back({VetraComRefToSymbolIndex(r.values[kCommand], r.values[kSource], 0, 0, 0, 0),
                                   r.values[kSymbol]});
        for (const NewComponentRecord& r : records) {
            if (r.values[kRepresentative] >= 0 || renamed.empty()) continue;
            const int c = r.values[kCommand], ref = r.values[kNewReference];
            // The keywords form one run from first to first + n - 1. A first of 0 or less skips
            // the component.
            const int first = VetraExpGetFirstKeyword(c, ref), n = VetraExpGetNumKeywords(c, ref);
            for (int k = first; k < first + n && first > 0; ++k) {
                if (!util::IsSymbolDataType(VetraExpGetKeywordType(k), true)) continue;
                // A count below 1 is raised to 1, so a keyword that is not an array is still
                // visited at element 0.
                const int elements = std::max(1, VetraExpGetNumArrayElems(k));
                for (int e = 0; e < elements; ++e) {
                    // Read once, before the pairs are tried, so replacements do not chain. With
                    // pairs 5 to 20 and 20 to 31, an element holding 5 becomes 20 and is not moved
                    // on to 31.
                    const int symbol = SymbolIndexOf(c, k, e, ref);
                    for (const auto& [from, to] : renamed)
                        if (symbol == from && to > 0) {
                            const std::int32_t word = to;
                            VetraSetData(c, k, &word, ref, 0, util::g_bImmediateEvaluation, e, 5, 0, 0, 0, 0, 1, 1, 1);
                        }
                }
            }
        }
    }
    Hooks().defaultFloorDiagData();
    g_bUserEdit = 1;
    SetDocumentModified(true);
    // Each command is listed once, in order of first creation, however many of its components were
    // made.
    std::vector<int> commands;
    for (const auto& c : created)
        if (std::find(commands.begin(), commands.end(), c.first) == commands.end()) commands.push_back(c.first);
    ProcessFlaggedComponentsOfCommands(parent, 0, commands, false);
    {
        WaitScope wait;
        // All new components are tagged first and evaluated in one pass afterwards. The block ends
        // the wait scope before the input prompts that follow.
        for (const auto& c : created)
            if (StillHasSymbolValue(c.first, c.second)) VetraExpTagCompForReEval(c.first, c.second);
        VetraExpEvalTaggedDependencies();
    }
    for (const auto& c : created)
        if (StillHasSymbolValue(c.first, c.second)) ProcessRequiredInputs(parent, c.second, false);
    bool geometry = false;
    // Checked over every created command, since a copied child may have geometry where the main
    // component has none.
    for (int c : commands) geometry = geometry || Extora_CommandHasGeometry(c);
    if (StillHasSymbolValue(command, component)) {
        VetraRecalcGeometryObject(command, component);
        SetActiveVetraReference(component, 0);
    }
    if (geometry) InvalidateGeometry(nullptr, false);
    RefreshProject(this, command);
    if (openProperties && StillHasSymbolValue(command, component)) Hooks().openProperties(command, parent);
    g_bUserEdit = savedEdit;
    // The result tells whether the main component still has its symbol value after all the steps,
    // not merely that it was created.
    return StillHasSymbolValue(command, component) ? 1 : 0;
}

}  // namespace shell
