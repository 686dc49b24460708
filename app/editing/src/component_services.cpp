// The main frame's services every edit goes through: processing the data
// model's modification list, the required-inputs prompts, the refresh of
// the tree, the screens and the geometry, the library-link and type-change
// checks, deleting and linking components, prerequisites.
#include "editing/component_services.h"

#include "editing/component_rules.h"
#include "editing/delete_dialog.h"
#include "editing/library_dialogs.h"
#include "editing/rename_link_dialog.h"
#include "editing/dlg_required.h"
#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "document/diag_data.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "extora/geometry.h"
#include "extora/library.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "screens/screen_services.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "shell/type_strings.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "vaultry/vaultry.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace editing {

// 1 while an edit committed from a screen control is being processed. ProcessVetraMods asks its
// confirmation only then, and ProcessRequiredInputs rebuilds the tree only then; code that changes
// it saves the old value and puts it back.
int g_bUserEdit = 0;
// Depth of running PromptRequiredInputs calls, raised even when a call finds nothing to ask.
int g_nRequiredPromptNesting = 0;
// Set while ProcessRequiredInputs works on a component. ProcessVetraMods then leaves the
// modification list alone, since that loop applies the list itself.
int g_bProcessingRequiredInputs = 0;

// The commands whose predefined symbols the latest ProcessSymbolModifications took into use. It is
// emptied at the start of that call and again after a refresh.
std::vector<int>& TouchedSymbolCommands() {
    static std::vector<int> v;
    return v;
}

namespace {

// Every hook gets a callable default, so callers need no test for an empty function. The tree
// hooks do nothing and report no effect until real ones are installed.
EditingHooks MakeHooks() {
    EditingHooks h;
    h.rebuildTree = [](int) {};
    h.relabelTreeItem = [](int, int) {};
    h.modsAffectTree = [](const std::int32_t*) { return false; };
    h.isDataFormView = [](QWidget*) { return false; };
    h.openProperties = [](int, QWidget*) {};
    h.defaultFloorDiagData = [] { return shell::DefaultFloorDiagData(); };
    h.redrawGeometryViews = [] {};
    // The slot is found by name, so this code needs no knowledge of the view's class. A view
    // without OnCommand(int) is passed over, and a direct connection means the command has run
    // when this returns.
    h.mainViewCommand = [](int id) {
        shell::CMainFrame* f = shell::GetMainFrame();
        QWidget* v = f ? f->EditCommandView() : nullptr;
        if (v && v->metaObject()->indexOfMethod("OnCommand(int)") >= 0)
            QMetaObject::invokeMethod(v, "OnCommand", Qt::DirectConnection, Q_ARG(int, id));
    };
    // The delete dialog deletes on its OK; the rename-and-link dialog
    // renames and links (its mode 3, a new value for a value naming a
    // component being deleted, the delete dialog runs itself).
    h.deleteComponentDialog = [](int command, int component, QWidget* parent) {
        CDlgDeleteComponent d(command, component, parent);
        shell::CMainFrame* f = shell::GetMainFrame();
        // With a frame the dialog goes through RunServiceDialog, so a replacement for running
        // dialogs also covers this one.
        return (f ? f->RunServiceDialog(d) : d.exec()) == QDialog::Accepted;
    };
    h.renameLinkDialog = [](int command, int component, int mode, QWidget* parent) {
        // The dialog takes no component argument and works on the command's active one, so this
        // must come before it is constructed.
        if (component > 0) SetActiveVetraReference(component, 0);
        CDlgRenameLink d(mode, command, parent);
        shell::CMainFrame* f = shell::GetMainFrame();
        return (f ? f->RunServiceDialog(d) : d.exec()) == QDialog::Accepted;
    };
    h.createObject = [](int command, int parent, const char* name) { return CindrelCreateObject(command, parent, name); };
    return h;
}

}  // namespace

std::string UI_Text(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// Qt keeps override cursors on a stack, so scopes may nest, and each needs its destructor to take
// its own cursor off again.
WaitScope::WaitScope() {
    if (qApp) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
WaitScope::~WaitScope() {
    if (qApp) QGuiApplication::restoreOverrideCursor();
}

bool DetailedEditAllowedChecked() {
    if (util::IsDetailedEditAllowed(0)) return true;
    platform::MessageBox(UI_Text(10, 97), UI_Text(10, 98), platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

// 0 means the command has no type keyword or no component was given; -1 means the type exists but
// has no usable value. ProcessRequiredInputs relies on the difference to decide whether to ask for
// the type first.
int ComponentTypeOf(int command, int component) {
    const int keyword = VetraExpGetTypeCommandKeywordIdx(command);
    if (keyword <= 0 || component <= 0) return 0;
    return SymbolIndexOf(command, keyword, 0, component);
}

// Gives -1 for a failed read, a non-zero reserved result and a value of 0 or less, so any positive
// result is a usable index.
int SymbolIndexOf(int command, int keyword, int element, int component) {
    long value = 0;
    int reserved = 0;
    if (Extora_RetrieveLong(Extora_ComKeyArrToDBID(command, keyword, element), &value, &reserved, component, -1, 1) <=
            0 ||
        reserved != 0 || value <= 0)
        return -1;
    return static_cast<int>(value);
}

// Asked after a prompt to learn whether the component is still there. The reference must still
// belong to the command and, if the command has a symbol type, its symbol must still have a value.
bool StillHasSymbolValue(int command, int reference) {
    if (reference <= 0) return false;
    if (VetraExpGetCommandFromReference(reference) != command) return false;
    if (VetraExpGetSymbolTypeOfCommand(command) <= 0) return true;
    const int symbol = VetraComRefToSymbolIndex(command, reference, 0, 0, 0, 0);
    return symbol > 0 && VetraExpSymbolIndexToValue(symbol) > 0;
}

void ApplyModifications() {
    // Without a ruleset the data model installs the modified values itself.
    util::ApplyValueModifications(util::g_bComplianceRulesetActive ? "" : nullptr);
}

// Draws nothing itself: it only clears the loaded mark, and only while module 3 is active.
// InvalidateGeometry clears both marks whatever the module.
void RedrawDocument(shell::CMainFrame* frame) {
    if (!frame || !frame->GetActiveDocument()) return;
    // In the 2-D module the plan is drawn again.
    if (frame->NavBar() && util::IsActiveModule(3)) frame->GetActiveDocument()->m_2DLoaded = false;
}

void RefreshProject(shell::CMainFrame* frame, int commandToSelect) {
    Hooks().rebuildTree(commandToSelect);
    RedrawDocument(frame);
}

EditingHooks& Hooks() {
    static EditingHooks h = MakeHooks();
    return h;
}
// Assigns over the existing table, so references obtained from Hooks() stay valid and see the
// defaults again.
void ResetEditingHooks() { Hooks() = MakeHooks(); }

std::vector<Modification> ReadModifications(const std::int32_t* mods) {
    std::vector<Modification> out;
    if (!mods || mods[0] <= 0) return out;
    out.reserve(static_cast<size_t>(mods[0]));
    for (int i = 0; i < mods[0]; ++i) {
        // The list starts with its count, followed by records of seven integers. Record 1
        // therefore begins at index 8, and the four fields copied from it are at 9 to 12.
        const std::int32_t* r = mods + 1 + 7 * i;
        out.push_back({r[1], r[2], r[3], r[4]});
    }
    return out;
}

// Connects the screens' service functions to the frame. The frame is looked up at each call, so
// the services may be installed before it exists. Without a frame, edits and checks pass,
// creations give 0 and required inputs report that nothing was asked.
void InstallComponentServices() {
    screens::ScreenServices& s = screens::Services();
    auto frame = [] { return shell::GetMainFrame(); };
    s.processVetraMods = [frame](QWidget* parent, bool fromControl) {
        shell::CMainFrame* f = frame();
        if (!f) return true;
        // An edit committed from a control is the user's own edit.
        const int saved = g_bUserEdit;
        // Only raised here, never lowered: a call that does not come from a control keeps the
        // value of the edit it is nested in.
        if (fromControl) g_bUserEdit = 1;
        const bool stands = f->ProcessVetraMods(parent, fromControl);
        g_bUserEdit = saved;
        return stands;
    };
    s.refreshAfterVetraMods = [frame](bool geometry, bool tree) {
        if (shell::CMainFrame* f = frame()) f->RefreshAfterVetraMods(geometry, tree);
    };
    s.confirmLibraryLinkBreak = [frame](QWidget* parent, int component) {
        shell::CMainFrame* f = frame();
        return f ? f->ConfirmLibraryLinkBreak(parent, component) != 0 : true;
    };
    s.clearLibraryLinkBreak = [frame](int component) {
        if (shell::CMainFrame* f = frame()) f->ClearLibraryLinkBreak(component);
    };
    s.createComponent = [frame](int command, QWidget* parent, int) {
        shell::CMainFrame* f = frame();
        if (!f || f->CreateComponent(command, parent, false, 0, 0) != 1) return 0;
        // CreateComponent reports only success, so the new component is read back as the command's
        // active one.
        return GetActiveVetraReference(command);
    };
    s.createComponentFromLibrary = [frame](int command, QWidget* parent, int) {
        shell::CMainFrame* f = frame();
        if (!f || f->CreateComponentFromLibrary(command, parent, false, 0) != 1) return 0;
        return GetActiveVetraReference(command);
    };
    s.checkComponentTypeChange = [frame](int command, int type, QWidget* parent, int component) {
        shell::CMainFrame* f = frame();
        return f ? f->CheckComponentTypeChange(command, type, parent, component) : true;
    };
    s.processRequiredInputs = [frame](QWidget* parent, int component) {
        shell::CMainFrame* f = frame();
        return f ? f->ProcessRequiredInputs(parent, component, true) != 0 : false;
    };
    s.ensurePrerequisiteComponents = [frame](int command, QWidget* parent) {
        shell::CMainFrame* f = frame();
        return f ? f->EnsurePrerequisiteComponents(command, parent) != 0 : true;
    };
}

}  // namespace editing

// ---------------------------------------------------------------------------
// The frame's members.

namespace shell {

using editing::Hooks;

int CMainFrame::RunServiceDialog(QDialog& dialog) {
    // When set, runModal replaces the dialog's own event loop, and its result is taken as the
    // dialog's.
    if (m_services.runModal) return m_services.runModal(dialog);
    return dialog.exec();
}

// Returns 1 when the dialog was run, however it was closed, and 0 when there was nothing to ask.
// Callers that need to know whether the component survived must check that themselves.
int CMainFrame::PromptRequiredInputs(int command, int typeValue, QWidget* parent, bool forceType, int component,
                                     bool dynamic, bool newComponent) {
    int type = typeValue;
    const int count =
        editing::CountValuesToPrompt(command, typeValue, forceType, component, dynamic, newComponent, &type);
    ++editing::g_nRequiredPromptNesting;
    const int savedEdit = editing::g_bUserEdit;
    // Cleared so that work done under the dialog is not taken for part of the user's edit that led
    // here; the saved value returns at the end.
    editing::g_bUserEdit = 0;
    int ran = 0;
    // A component already being gathered gets no second dialog, which stops a prompt from opening
    // itself again through its own edits.
    if (count > 0 && !(component > 0 && editing::IsInGatheringList(component))) {
        ran = 1;
        if ((newComponent || dynamic || component > 0) && component > 0) SetActiveVetraReference(component, 0);
        // The dialog needs detailed edit mode. The mode is switched back only if it was switched
        // here, so a user already in detailed mode stays there.
        const bool switched = !util::IsDetailedEditAllowed(0);
        if (switched) SwitchToDetailedEditMode(false);
        editing::CDlgRequired dialog(command, component, type, dynamic, count, parent, newComponent);
        RunServiceDialog(dialog);
        if (switched) SwitchToWizardEditMode(false);
    }
    --editing::g_nRequiredPromptNesting;
    editing::g_bUserEdit = savedEdit;
    return ran;
}

// An OK is remembered for the component, so further edits do not ask again until
// ClearLibraryLinkBreak forgets it. A Cancel is not remembered, and the next edit asks once more.
int CMainFrame::ConfirmLibraryLinkBreak(QWidget*, int component) {
    if (std::find(m_libraryLinkAnswers.begin(), m_libraryLinkAnswers.end(), component) != m_libraryLinkAnswers.end())
        return 1;
    std::string text;
    // The question is stored in four pieces that are joined without separators, so any spacing has
    // to be in the texts themselves.
    for (int i = 103; i <= 106; ++i) text += editing::UI_Text(10, i);
    if (platform::MessageBox(text, editing::UI_Text(10, 18), platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
        platform::IDOK)
        return 0;
    m_libraryLinkAnswers.push_back(component);
    return 1;
}

void CMainFrame::ClearLibraryLinkBreak(int component) {
    m_libraryLinkAnswers.erase(std::remove(m_libraryLinkAnswers.begin(), m_libraryLinkAnswers.end(), component),
                               m_libraryLinkAnswers.end());
}

// A linked component, or one tied to a library entry, may not change type. Otherwise the inputs
// the new type lacks are asked for first, and the change is refused if the component is gone
// afterwards.
bool CMainFrame::CheckComponentTypeChange(int command, int newType, QWidget* parent, int component) {
    if (Extora_ObjectIsLinked(command, component, 0) > 0 || Extora_GetLibLinkIndex(command, component) > 0) {
        platform::MessageBox(editing::UI_Text(10, 16), editing::UI_Text(10, 17), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    if (Extora_AreAnyRequiredDataUndefined(command, newType, component) > 0) {
        screens::g_bGatheringTypeChangeInputs = 1;
        // With forceType off, the count and the dialog use newType and not the type the component
        // still has stored.
        PromptRequiredInputs(command, newType, parent, false, component, false, false);
        screens::g_bGatheringTypeChangeInputs = 0;
        if (!editing::StillHasSymbolValue(command, component)) return false;
    }
    return true;
}

// Looks through the modified values for names of predefined symbols, takes those symbols into use
// and notes the commands that own them. The list is only read, so this must run before it is
// reset.
void CMainFrame::ProcessSymbolModifications(const std::int32_t* mods) {
    std::vector<int>& touched = editing::TouchedSymbolCommands();
    touched.clear();
    for (const editing::Modification& m : editing::ReadModifications(mods)) {
        // Records without a keyword name no value, and values of other data types cannot refer to
        // a symbol.
        if (m.keyword <= 0 || !util::IsSymbolDataType(VetraExpGetKeywordType(m.keyword), true)) continue;
        const int symbolType = VetraExpGetKeywordSymbolType(m.keyword);
        if (symbolType < 1 || symbolType > 99) continue;
        const int symbol = editing::SymbolIndexOf(m.command, m.keyword, m.element, m.reference);
        if (symbol <= 0) continue;
        // A value naming a predefined symbol of the model takes it into use.
        char name[64] = {0};
        if (!VetraExpSymbolIndexToName(symbol, name)) continue;
        const int predefined = VetraExpGetPreDefinedSymbolTableIndex(name, symbolType);
        if (predefined <= 0) continue;
        util::NegatePreDefinedSymbol(predefined);
        const int owner = VetraExpGetCommandFromSymbolType(symbolType);
        // Each owner is noted once, however many of its symbols were taken into use.
        if (std::find(touched.begin(), touched.end(), owner) == touched.end()) touched.push_back(owner);
    }
    if (!touched.empty()) {
        editing::WaitScope wait;
        // One evaluation after the loop serves all the symbols taken into use, and none is made
        // when there were none.
        util::EvaluateCommand4();
    }
}

// Works through a queue of components. With -1 the queue is filled from the modifications that
// left values undefined, a positive number queues just that component, and anything else does
// nothing. Returns 1 if at least one dialog was run.
int CMainFrame::ProcessRequiredInputs(QWidget* parent, int component, bool refreshTree) {
    platform::CLongArray gathered;
    std::vector<long> refs;
    // Adds to the queue without duplicates and keeps its order: a queue of 12 with 12, 15, 15
    // gathered becomes 12, 15.
    auto gather = [&] {
        gathered.RemoveAll();
        util::CollectModsNowUndefined(gathered);
        for (int i = 0; i < gathered.GetSize(); ++i)
            if (std::find(refs.begin(), refs.end(), gathered.GetAt(i)) == refs.end()) refs.push_back(gathered.GetAt(i));
    };
    if (component == -1) gather();
    else if (component > 0) refs.push_back(component);
    if (refs.empty()) return 0;
    const int savedEdit = editing::g_bUserEdit;
    editing::g_bUserEdit = 0;
    // Skips last for one run only, so a component passed over earlier can be asked about again
    // now.
    editing::ClearSkipRequiredKeywordProcessingList();
    bool prompted = false, treeAffected = false;
    while (!refs.empty()) {
        const int ref = static_cast<int>(refs.front());
        const int command = VetraExpGetCommandFromReference(ref);
        bool promptedThis = false;
        if (command > 0) {
            const int remembered = GetActiveVetraReference(command);
            SetActiveVetraReference(ref, 0);
            editing::g_bProcessingRequiredInputs = 1;
            const int type = editing::ComponentTypeOf(command, ref);
            // Pass 0 asks for the type and pass 1 for the values that depend on it. A type of -1
            // runs both; a known type, or a command without a type keyword, runs only pass 1.
            const int firstPass = type < 0 && VetraExpGetTypeCommandKeywordIdx(command) > 0 ? 0 : 1;
            bool gone = false;
            for (int pass = firstPass; pass <= 1 && !gone; ++pass) {
                const int ran = pass == 0 ? PromptRequiredInputs(command, 0, parent, false, ref, false, true)
                                          : PromptRequiredInputs(command, 0, parent, true, ref, true, false);
                if (!ran) continue;
                prompted = promptedThis = true;
                // The user may have given up the component in the dialog; evaluating it or asking
                // pass 1 would then work on something that no longer exists.
                if (!editing::StillHasSymbolValue(command, ref)) {
                    gone = true;
                    break;
                }
                const std::int32_t* mods = VetraExpGetVetraMods();
                if (mods && mods[0] > 0) {
                    // This has to be asked before the list is reset below. The rebuild itself
                    // waits until the queue is empty, so several prompts cost one rebuild.
                    if (refreshTree && savedEdit == 1 && Hooks().modsAffectTree(mods)) treeAffected = true;
                    ProcessSymbolModifications(mods);
                    editing::ApplyModifications();
                    VetraExpResetModStruct();
                }
                editing::WaitScope wait;
                // Evaluated inside the loop so that pass 1 counts its required values from data
                // that already include the answers of pass 0.
                VetraExpEvaluateEntireCommand(command, ref, 0, 0, 0, 0);
                VetraRecalcGeometryObject(command, ref);
            }
            editing::g_bProcessingRequiredInputs = 0;
            int back = remembered;
            if (gone && remembered > ref && VetraExpGetCommandFromReference(ref) != command) --back;
            if (back > 0) SetActiveVetraReference(back, 0);
        }
        // Taken off before gathering, so a component that is still undefined can be queued again.
        // The skip list is what keeps out those that should not return.
        refs.erase(refs.begin());
        if (component == -1 || promptedThis) gather();
        editing::RemoveSkippedRefs(refs);
    }
    if (prompted && refreshTree && savedEdit == 1 && treeAffected) Hooks().rebuildTree(0);
    editing::g_bUserEdit = savedEdit;
    return prompted ? 1 : 0;
}

// Returns whether the edit stands. Input errors are put to the user first; then, outside a
// required-inputs run, come the optional confirmation, the prompts for values the edit left
// undefined and the installing of the modified values.
bool CMainFrame::ProcessVetraMods(QWidget* parent, bool confirm) {
    bool stands = true;
    const int errors = VetraExpGetNumVetraErrors();
    if (errors > 0) {
        char count[32];
        std::snprintf(count, sizeof count, "%d", errors);
        std::string messages;
        util::AppendInputErrorMessages(messages);
        const std::string text = editing::UI_Text(10, 10) + count + editing::UI_Text(10, 11) + messages +
                                 editing::UI_Text(10, 100);
        // OK undoes the change; only Cancel keeps it.
        stands = platform::MessageBox(text, g_strEditionTitle, platform::MB_OKCANCEL | platform::MB_ICONWARNING) ==
                 platform::IDCANCEL;
    }
    // Within a required-inputs run the caller's loop applies and resets the list, so only the
    // error question above is handled here.
    if (!editing::g_bProcessingRequiredInputs) {
        const std::int32_t* mods = VetraExpGetVetraMods();
        const int count = mods ? mods[0] : 0;
        if (stands && count > 0) {
            // The prompts get the nearest living window as parent: the one given, the remembered
            // view, the edit view, and at last the frame.
            QWidget* owner = parent ? parent : m_pRememberedView ? m_pRememberedView.data() : EditCommandView();
            if (!owner) owner = this;
            // Asked only if the preference is on, the edit came from the user and it changed more
            // than one value. A lone change is never questioned.
            if (util::ReadINIInt("preferences", "ConfirmVetraMods", 0) != 0 && count > 1 && editing::g_bUserEdit &&
                confirm) {
                stands = platform::MessageBox(editing::UI_Text(10, 12) + editing::UI_Text(10, 13),
                                              editing::UI_Text(10, 55),
                                              platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDOK;
            }
            if (stands) {
                ProcessRequiredInputs(owner, -1, true);
                // The list is fetched again because the prompts may have applied and reset it in
                // the meantime.
                ProcessSymbolModifications(VetraExpGetVetraMods());
            }
        }
        editing::ApplyModifications();
        if (stands) SetDocumentModified(true);
    }
    return stands;
}

void CMainFrame::RefreshDataScreens() {
    // The remembered view is preferred only while it is a data form; otherwise the current edit
    // view is told.
    QWidget* view = m_pRememberedView && Hooks().isDataFormView(m_pRememberedView) ? m_pRememberedView.data()
                                                                                   : EditCommandView();
    if (view) util::PostZqMessage(view, util::WM_ZQ_REFRESHDATA);
    for (QPointer<QWidget>& w : screens::OpenDataDialogs())
        if (w) util::PostZqMessage(w, util::WM_ZQ_REFRESHDATA);
}

// Brings tree, geometry and screens in line with the modification list. A null list ends it even
// when a refresh is forced, while an empty list goes on only if one is.
void CMainFrame::RefreshAfterVetraMods(bool forceGeometry, bool forceTree) {
    const std::int32_t* mods = VetraExpGetVetraMods();
    if (!mods) return;
    const int count = mods[0];
    if (count <= 0 && !forceGeometry && !forceTree) return;
    // Only a message: the refresh continues afterwards with the whole list.
    if (count > editing::kManyModifications)
        platform::MessageBox(editing::UI_Text(10, 56), g_strEditionTitle, platform::MB_OK | platform::MB_ICONERROR);
    // The document learns which commands changed, so the plant diagram
    // rebuilds itself after an edit of a plant-related component.
    if (CZq2Doc* doc = GetActiveDocument())
        for (const editing::Modification& m : editing::ReadModifications(mods)) doc->NoteComponentEdit(m.command);
    bool geometry = false;
    {
        editing::WaitScope wait;
        if (forceTree || Hooks().modsAffectTree(mods)) {
            Hooks().rebuildTree(0);
            editing::RedrawDocument(this);
        } else {
            // When no rebuild is needed, only components with a record for keyword 0 get a new
            // label, which leaves the rest of the tree as it is.
            for (const editing::Modification& m : editing::ReadModifications(mods))
                if (m.keyword == 0 && m.command > 0 && m.reference > 0) Hooks().relabelTreeItem(m.command, m.reference);
        }
        // The first matching case wins. A recalculation must precede InvalidateGeometry, because
        // that call loads the 2-D geometry at once and would otherwise pick up the old results.
        // The middle case reloads without recalculating.
        if (forceGeometry || Extora_VetraModRequiresGeometryRecalc(mods)) {
            VetraRecalcGeometry();
            InvalidateGeometry(nullptr, true);
            geometry = true;
        } else if (Extora_VetraModRequiresGeometryRefresh(mods)) {
            InvalidateGeometry(nullptr, true);
            geometry = true;
        } else if (Extora_VetraModRequiresDaylightGeometryRefresh(mods)) {
            VetraRecalcGeometry();
            InvalidateGeometry(nullptr, true);
            geometry = true;
        }
    }
    // The building description now holds detailed edits: the project says so
    // until the wizard writes the description again (which restores the
    // property's default).
    if (const long id = ZIV_GetDatabaseID("Project:DetailedModelEdits"); id > 0) {
        const int edited = 1;
        ZIV_SetBDData(id, 0, &edited);
    }
    editing::TouchedSymbolCommands().clear();
    RefreshDataScreens();
    // Views are redrawn only if one of the geometry cases applied, and after the new geometry has
    // been loaded.
    if (geometry) Hooks().redrawGeometryViews();
    Hooks().mainViewCommand(editing::kMainViewRefreshCommand);
}

// Marks both geometries as not loaded; with reload the 2-D one is loaded again straight away,
// while the 3-D one stays marked. The result is 0 in every case.
int CMainFrame::InvalidateGeometry(const void*, bool reload) {
    CZq2Doc* doc = GetActiveDocument();
    if (!doc) return 0;
    doc->m_2DLoaded = false;
    doc->m_3DLoaded = false;
    if (reload) doc->Load2DGeometry(false);
    return 0;
}

namespace {
// The flagged components still waiting for their required inputs, counted
// over the commands a creation touched (the marker of the walk below).
int g_nFlaggedPending = 0;

// Counts back from the command's last component and stops at the first whose flag is neither 2 nor
// 3. Flags 0, 2, 0, 3, 2 therefore give 2: the flagged one before the gap is not counted.
int CountFlagged(int command) {
    const int first = VetraExpGetFirstCommandReference(command);
    int n = 0;
    for (int i = VetraExpGetCommandNumOccurences(command) - 1; i >= 0 && first > 0; --i) {
        const int flag = GetVetraRefErrorFlag(first + i);
        if (flag != 2 && flag != 3) break;
        ++n;
    }
    return n;
}
}  // namespace

// Walks the same tail of the command as CountFlagged, so the two must agree on which flags count.
// Returns how many components were handled, whether or not they had anything to ask.
int CMainFrame::ProcessFlaggedComponents(QWidget* parent, int command, bool) {
    const int first = VetraExpGetFirstCommandReference(command);
    const int n = VetraExpGetCommandNumOccurences(command);
    int processed = 0;
    for (int i = n - 1; i >= 0 && first > 0; --i) {
        const int ref = first + i;
        const int flag = GetVetraRefErrorFlag(ref);
        if (flag != 2 && flag != 3) break;
        // Reset before prompting, so a nested walk started by the prompt does not take up the same
        // component again.
        VetraRefErrorFlagReset(ref);
        ++processed;
        if (g_nFlaggedPending > 0) --g_nFlaggedPending;
        // Tree refresh is turned off here. The modified values are installed only if a dialog was
        // run, as otherwise nothing was entered.
        if (ProcessRequiredInputs(parent, ref, false)) editing::ApplyModifications();
    }
    return processed;
}

void CMainFrame::ProcessFlaggedComponentsOfCommands(QWidget* parent, int command, const std::vector<int>& commands,
                                                    bool refresh) {
    if (!util::InitLibraryTablePointers()) return;
    std::vector<int> list;
    // The main command goes first, and each further command is added once, so no flagged component
    // is counted twice.
    if (command > 0) list.push_back(command);
    for (int c : commands)
        if (c > 0 && std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    g_nFlaggedPending = 0;
    // The total is taken before any prompt runs, because processing resets the flags that
    // CountFlagged looks at.
    for (int c : list) g_nFlaggedPending += CountFlagged(c);
    for (int c : list) ProcessFlaggedComponents(parent, c, refresh);
    // Then, while flagged components of this call still wait, every command
    // with a symbol type; the walk ends when the count reaches 0.
    const int all = KLOOMGetNumCommands();
    for (int c = 1; c <= all && g_nFlaggedPending > 0; ++c)
        if (VetraExpGetSymbolTypeOfCommand(c) > 0) ProcessFlaggedComponents(parent, c, refresh);
    g_nFlaggedPending = 0;
}

// The hook's dialog does the deleting; this method adds the permission checks, the modified mark
// and the refresh. A component of 0 or less stands for the command's active one.
bool CMainFrame::DeleteComponent(int command, int component) {
    if (!editing::DetailedEditAllowedChecked()) return false;
    // Parameters are refused with a message before a dialog opens.
    if (command == KLOOMGetVetraCommandIndex("PARAMETER", 0)) {
        platform::MessageBox(editing::UI_Text(10, 190), editing::UI_Text(10, 191), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    const int ref = component > 0 ? component : GetActiveVetraReference(command);
    if (!Hooks().deleteComponentDialog(command, ref, this)) return false;
    SetDocumentModified(true);
    editing::RefreshProject(this, 0);
    return true;
}

int CMainFrame::EditComponentLink(int command, int component) {
    if (!editing::DetailedEditAllowedChecked()) return 0;
    const int ref = component > 0 ? component : GetActiveVetraReference(command);
    if (ref > 0) SetActiveVetraReference(ref, 0);
    // A component that cannot be linked ends this without a message, and the caller gets 0.
    if (!Extora_IsComponentLinkable(command, ref)) return 0;
    if (!Hooks().renameLinkDialog(command, ref, 1, this)) return 0;
    SetDocumentModified(true);
    editing::RefreshProject(this, 0);
    return 1;
}

// The result is 1 on every path, including a cancelled dialog or no user library, so it says
// nothing about whether a save took place.
int CMainFrame::SaveComponentToLibrary(int command, int component) {
    CZq2Doc* doc = GetActiveDocument();
    if (!doc) return 1;
    std::string path, name;
    doc->GetUserLibraryPath(path, name);
    if (path.empty()) return 1;
    CVetraLibrary* library = nullptr;
    const int number = Vaultry_GetLibraryByFilename(&library, path.c_str(), "");
    if (number < 0 || !library) return 1;
    const int ref = component > 0 ? component : GetActiveVetraReference(command);
    editing::CDlgLibrarySaveOptions options(command, ref, this);
    if (RunServiceDialog(options) != QDialog::Accepted) return 1;
    editing::LibrarySave save;
    save.library = number;
    save.file = library->m_fileName;
    save.options = options.Options();
    editing::WriteComponentToLibrary(save, command, ref, this);
    // The component is first written into the library, and only then is the library saved, so the
    // file receives the new entry.
    Vaultry_SaveLibraryBinFile(1, "");
    return 1;
}

// Returns 1 when nothing is missing or everything missing was created, and 0 when the user
// declines or a creation fails. A command without a prerequisite list passes at once.
int CMainFrame::EnsurePrerequisiteComponents(int command, QWidget* parent) {
    const int* list = GetPrerequisiteCommands(command);
    if (!list) return 1;
    std::vector<int> missing;
    std::string names;
    // The list ends with 0, and the sign of an entry tells how to create it. With 12, -30, 0 and
    // both missing, 12 goes through CreateComponent and 30 through CreateDefaultComponent.
    for (const int* p = list; *p != 0; ++p) {
        const int c = *p < 0 ? -*p : *p;
        if (VetraExpGetCommandNumOccurences(c) > 0) continue;
        // Stored with its sign, which the creation loop below still needs; the lookup and the name
        // use the number without it.
        missing.push_back(*p);
        if (!names.empty()) names += ", ";
        const char* s = GetComponentTypeString(c);
        names += s ? s : "";
    }
    if (missing.empty()) return 1;
    const std::string text = editing::UI_Text(10, 109) + names + "\n" + editing::UI_Text(10, 110);
    if (platform::MessageBox(text, g_strEditionTitle + editing::UI_Text(10, 111),
                             platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
        return 0;
    for (int c : missing) {
        const bool created = c < 0 ? CreateDefaultComponent(-c, parent) : CreateComponent(c, parent, false, 0, 0) == 1;
        // The first failure stops the loop, and components created before it are kept.
        if (!created) return 0;
    }
    return 1;
}

// Also changes the caller's command to the one found. With a sheet command of 8, a tab whose own
// command is 15 gives 15, and a tab with 0 gives 8.
int CMainFrame::EnsureTabbedDialogPrerequisites(int& command, int dialogId, int tab, QWidget* parent) {
    // The command of the tab of the screen-defined tabbed dialog, else the
    // dialog's own command.
    CSKTabDlgSheet* sheet = nullptr;
    if (Formvane_GetTabbedDialog(&sheet, dialogId) && sheet) {
        command = sheet->m_command;
        // A tab number outside the sheet is allowed and leaves the sheet's command in force.
        if (tab >= 0 && tab < sheet->m_pages.GetSize() && sheet->m_pages.GetAt(tab)->m_command > 0)
            command = sheet->m_pages.GetAt(tab)->m_command;
    }
    // An invalid command has no prerequisites to look up, so it counts as satisfied.
    if (!Extora_IsValidVetraCommand(command)) return 1;
    return EnsurePrerequisiteComponents(command, parent);
}

}  // namespace shell
