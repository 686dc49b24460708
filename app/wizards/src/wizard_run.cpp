// The building wizard's run from the frame, and saving the project it made.
#include "wizards/wizard_run.h"

#include <string>

#include "bd_access.h"
#include "platform/helpers.h"
#include "platform/paths.h"
#include "quorvel/quorvel.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_setup.h"

namespace wizards {

namespace {

constexpr int kUser = ORLIMO_STATUS_USER_DEFINED;
// The dialog answer that means OK; other answers are treated as leaving the dialog.
constexpr int kIdOk = 1;
// The document maps this name to its untitled state.
const char* const kUntitledPath = "C:\\Untitled";

// A non-empty result ends in "/", so callers can append a name directly. An empty setting stays
// empty, since adding the slash would turn it into the root folder.
std::string Folder(const std::string& setting, const char* fallback) {
    std::string folder = platform::ToInternalPath(DrivingHooks().absoluteSetting("paths", setting, fallback));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string Ui(int group, int index) { return DrivingHooks().uiString(group, index); }

int Pref(const char* key, int fallback) { return DrivingHooks().intSetting("preferences", key, fallback); }

// Settings of one edition's prototype screen. The folder is just the fallback used when the
// PrototypePath setting gives none.
struct PrototypeRow {
    const char* inputList;
    const char* postList;
    const char* caption;
    const char* folder;
    int screen;
    int height;
};

// Null for an edition without a row, which RunPrototypeSelection reports as NotRun so that the
// normal wizard goes on.
const PrototypeRow* PrototypeRowOf(int edition) {
    static const PrototypeRow rows[] = {
        {"Qz_ProtoSelectionInput", "Qz_ProtoSelectionPostInput", "Quenza Prototype Selection", "Prototypes\\", 898,
         415},
        {"Gv_ProtoSelectionInput", "Gv_ProtoSelectionPostInput", "Gastrova Prototype Selection", "Restaurants\\", 897,
         340},
    };
    if (edition == 8) return &rows[0];
    if (edition == 9) return &rows[1];
    return nullptr;
}

// NotRun and Opened both let the wizard continue, and Opened also drops the later replace
// question. Stop ends the run.
enum class ProtoResult { NotRun, Opened, Stop };

// Copies the chosen prototype into its own project folder and opens it;
// name becomes the new project's name.
ProtoResult RunPrototypeSelection(int edition, std::string& name, WizardRunState& state, const WizardRunServices& s) {
    const PrototypeRow* row = PrototypeRowOf(edition);
    if (!row) return ProtoResult::NotRun;
    const std::string title = s.applicationTitle();
    const int protoType = bd::TypeOf("QzProto");
    // An existing selection object is used again; one is created only when there are none. The
    // type test comes first because the count and the creation need a valid type.
    if (protoType <= 0 || (ZIV_GetNumObjects(protoType) == 0 && !ZIV_CreateObject(protoType, "Qz Proto Select"))) {
        s.warning("Error creating " + title + " prototype selection component.", title);
        return ProtoResult::Stop;
    }
    bd::SetInt("QzProto:ProductCode", edition, kUser);
    DrivingHooks().setWizardTextColors();
    bd::SetInt("QzProto:DebugID", Pref("QzProtoDebugID", 0), kUser);
    EvalRuleList(row->inputList);
    WizardDialogCall call;
    call.objectType = "QzProto";
    call.screen = row->screen;
    call.inputList = row->inputList;
    call.postList = row->postList;
    call.caption = row->caption;
    call.height = row->height;
    call.width = 370;
    call.buttonText = "&Continue";
    state.modalWizard = true;
    const int answer = s.runDialog(call);
    state.modalWizard = false;
    // A preference other than 0 lets the run go on with the values on the screen even when the
    // dialog was not closed with OK.
    if (answer != kIdOk && Pref("QzProtoBypassOK", 0) == 0) return ProtoResult::Stop;
    std::string protoFile;
    bd::ReadText("QzProto:ProtoFile", protoFile);
    // Built before the name is checked so that the warning can show it; the file is looked up only
    // after the name has passed.
    const std::string source = Folder("PrototypePath", row->folder) + protoFile;
    // The file name comes from project data: a folder part or ".." would
    // reach outside the prototype folder, so it counts as not found.
    if (!IsPlainPrototypeFileName(protoFile) || !DrivingHooks().fileExists(source)) {
        s.warning(title + " Prototype file not found:\n   " + source, title);
        return ProtoResult::Stop;
    }
    std::string projName;
    bd::ReadText("QzProto:ProjName", projName);
    util::StripInvalidPathChars(projName);
    // This does not refuse the project: an emptied name makes MakeUniqueProjectName fall back to
    // its default numbered name.
    if (projName.find("..") != std::string::npos) projName.clear();
    MakeUniqueProjectName(projName);
    int primary = 0, secondary = 0;
    // Read before the prototype opens and written back afterwards, since opening the copy brings
    // in the prototype's own project data. The flags keep a value that could not be read from
    // being written as 0.
    const bool hasPrimary = bd::ReadInt("QzProto:PrimBldgType", &primary);
    const bool hasSecondary = bd::ReadInt("QzProto:SecBldgType", &secondary);
    // Same pattern as the building types: saved before the copy opens, applied after it. Both
    // services are optional and are tested before use.
    if (edition == 9 && s.savePrototypeGasBillInputs) s.savePrototypeGasBillInputs();
    const std::string folder = Folder("ProjectPath", "Projects\\") + projName + "/";
    const std::string target = folder + projName + ".zq2";
    // The copy is tried only once the folder is there, and either failure gives the same warning.
    if (!s.ensureFolder(folder) || !s.copyFile(source, target)) {
        s.warning("Prototype file copy failed copying:\n   " + source + "\nto:\n   " + target, title);
        return ProtoResult::Stop;
    }
    s.openInDocument(target);
    bd::SetText("Project:Name", projName, kUser);
    // Both names are set, so the project and the wizard agree from the start.
    bd::SetText("MainWiz:Name", projName, kUser);
    if (hasPrimary) bd::SetInt("Project:PrimBldgType", primary, kUser);
    if (hasSecondary) bd::SetInt("Project:SecBldgType", secondary, kUser);
    if (edition == 9 && s.applyPrototypeGasBillInputs) s.applyPrototypeGasBillInputs();
    s.setDocumentModified();
    name = projName;
    return ProtoResult::Opened;
}

// Type 1 opens one fixed screen with a Finish button; other types go through a series of screens.
// Both use the same object and rule lists.
WizardDialogCall WizardScreens(int type, const std::string& title) {
    WizardDialogCall call;
    call.objectType = "MainWiz";
    call.inputList = "WizardInput";
    call.postList = "PostWizardInput";
    call.height = 500;
    call.width = 720;
    if (type != 1) {
        call.multiScreen = true;
        call.caption = title + " Schematic Design Wizard";
    } else {
        call.screen = 9;
        call.caption = title + " Design Development Wizard:  Project Navigator";
        call.buttonText = "&Finish";
    }
    return call;
}

}  // namespace

// Refuses ".." anywhere, so "a..b.zq2" fails although it holds no folder step. "Tower.zq2" passes.
bool IsPlainPrototypeFileName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos &&
           !platform::IsAbsolutePath(name);
}

// Goes from refusals through preparation and the dialog to saving. The exits pass through finish,
// so the button comes back on and the result is 1 whether the run was saved, refused or cancelled.
int RunBuildingWizard(int type, const char* pathArg, WizardRunState& state, const WizardRunServices& s) {
    const std::string title = s.applicationTitle();
    // A path of four characters or fewer counts as none.
    const std::string path = pathArg && std::string(pathArg).size() >= 5 ? std::string(pathArg) : std::string();
    s.enableActionButton(kWizardActionButton, false);
    auto finish = [&] {
        s.enableActionButton(kWizardActionButton, true);
        return 1;
    };
    // Taken now because the later steps create MainWiz; it decides on the prototype selection and
    // the first-time screen.
    const bool hadWizardData = bd::Exists("MainWiz");
    // 2-3. Refusals come before any wizard data changes.
    const bool hasProject = bd::Exists("Project");
    if (hasProject) {
        int allow = 1, mode = 0;
        // A project where AllowWizard cannot be read is allowed; only a value read as 0 refuses.
        if (bd::ReadInt("Project:AllowWizard", &allow) && allow == 0) {
            s.warning(Ui(10, 91) + Ui(10, 92), title);
            return finish();
        }
        if (Pref("EnforceInterfaceMode", 1) != 0 && bd::ReadInt("Project:InterfaceMode", &mode) && mode == 1) {
            s.warning(Ui(10, 93), title);
            return finish();
        }
        if (!s.saveModified()) return finish();
        // A caller that names a path is not asked to confirm.
        if (path.empty()) {
            std::string text;
            for (int i = 2; i <= 7; ++i) text += Ui(10, i);
            if (!s.okCancel(text, Ui(10, 1))) return finish();
        }
    }
    std::string name;
    bd::ReadText("Project:Name", name);
    // 5. The editions that start from a prototype project.
    bool prototypeOpened = false;
    if (!hadWizardData) {
        const ProtoResult p = RunPrototypeSelection(DrivingHooks().editionCode(), name, state, s);
        if (p == ProtoResult::Stop) return finish();
        prototypeOpened = p == ProtoResult::Opened;
    }
    // 6-7. The wizard data is prepared once per type and name.
    std::string wizardName = name;
    // Only the wizard gets a made-up name; name itself stays empty, which decides what happens
    // after a cancel.
    if (wizardName.empty()) MakeUniqueProjectName(wizardName);
    // Repeating the same type and name keeps the wizard data as the user left it instead of
    // setting it up again.
    const bool prepared = state.rememberedType == type && state.rememberedName == wizardName;
    if (!prepared) {
        // The last argument skips the WizardInput rules when just the name changed. After a cancel
        // the remembered type is -1, so they run again.
        if (!InitBuildingWizard(wizardName, type, false, type == state.rememberedType)) return finish();
        state.rememberedType = type;
        state.rememberedName = wizardName;
    }
    // 8-9. The dialog.
    const bool setValid = !state.inputDataValid;
    if (setValid) state.inputDataValid = true;
    s.selectProjectTabView(1);
    state.modalWizard = true;
    bool cancelled = false;
    if (type != 1) {
        cancelled = s.runDialog(WizardScreens(type, title)) != kIdOk;
    } else {
        if (!hadWizardData) {
            // The flag is up just for the first screen and goes back to its default before the
            // result is looked at. A result of 0 cancels, and the main dialog is then not shown.
            bd::SetInt("MainWiz:FirstTimeDDWiz", 1, kUser);
            const int shown = s.buttonAction(103);
            bd::RestoreDefault("MainWiz:FirstTimeDDWiz");
            cancelled = shown == 0;
        }
        if (!cancelled) cancelled = s.runDialog(WizardScreens(type, title)) != kIdOk;
    }
    // 10-11.
    state.modalWizard = false;
    // Forgetting type and name makes the next run prepare the data again instead of continuing
    // from abandoned input.
    if (cancelled) {
        state.rememberedType = -1;
        state.rememberedName.clear();
        if (setValid) state.inputDataValid = false;
    }
    // Takes back the value InitBuildingWizard may have set from the preferences.
    bd::RestoreDefault("MainWiz:ShowAllScreens");
    if (!cancelled) EvalRuleList("WizardToProject");
    PerformPostWizardTweaks();
    // 12. The project file, then save and open.
    if (!cancelled) {
        s.setStatusText(Ui(10, 99));
        s.waitCursor(true);
        s.setDocumentModified();
        std::string file = path;
        if (file.empty()) {
            std::string clean;
            bd::ReadText("Project:Name", clean);
            util::StripInvalidPathChars(clean);
            while (!clean.empty() && clean.back() == ' ') clean.pop_back();
            // For the name Tower and the folder Projects/ this gives "Projects/Tower/Tower.zq2".
            const std::string proposed = Folder("ProjectPath", "Projects\\") + clean + "/" + clean + ".zq2";
            std::string marker;
            bd::ReadText("Project:NotProjFile", marker);
            const WizardFileDecision d = DecideWizardProjectFile(
                clean, marker, s.documentPath(), proposed,
                [](const std::string& p) { return DrivingHooks().fileExists(p); }, s.postWizFileName);
            // Storing the name as the marker lets the next run keep the current file without the
            // dialog.
            if (d.setMarker) bd::SetText("Project:NotProjFile", clean, kUser);
            bool ask = d.askForFile;
            bool declined = false;
            file = d.file;
            // A prototype's file was just copied there by this run, so replacing it needs no
            // question. Refusing here leads to the file prompt.
            if (!ask && d.exists && !prototypeOpened && !s.yesNo(file + " already exists.\nDo you want to replace it?")) {
                ask = declined = true;
            }
            // An empty choice asks again, and only a refused prompt cancels. After a declined
            // replace the chosen file gets the marker, so a later run does not propose the old
            // path again.
            while (ask) {
                s.ensureFolder(Folder("ProjectPath", "Projects\\"));
                std::string chosen;
                if (!s.promptForProjectFileName(chosen)) {
                    cancelled = true;
                    break;
                }
                if (chosen.empty()) continue;
                file = chosen;
                if (declined) bd::SetText("Project:NotProjFile", clean, kUser);
                ask = false;
            }
        }
        if (!path.empty() || !cancelled) SaveAndOpenWizardProject(file, true, 1, state, s);
        s.waitCursor(false);
        // Only a cancelled file prompt falls through to the cancel steps below.
        if (!cancelled) return finish();
    }
    // 13. Cancelled.
    if (name.empty()) {
        s.postFileNew(2);
    } else {
        s.selectProjectTabView(0);
    }
    return finish();
}

// Mode 1 also generates the input file, and mode 2 is passed on to saveProject as true. With open
// false the document just takes the new path.
void SaveAndOpenWizardProject(const std::string& path, bool open, int mode, WizardRunState& state,
                              const WizardRunServices& s) {
    const std::string folder = platform::FolderPart(path);
    // Both paths are converted and compared without case, so a different spelling does not hide
    // that the target is the open document.
    if (platform::EqualsNoCase(platform::ToInternalPath(path), platform::ToInternalPath(s.documentPath()))) {
        s.setDocumentPath(kUntitledPath, false);
    } else if (!folder.empty()) {
        s.ensureFolder(folder);
    }
    if (mode == 1) bd::RestoreDefault("Project:DetailedModelEdits");
    EvalRuleList("OpenOrNewProject");
    bd::SetText("Project:LibraryFile", s.userLibraryFile(), kUser);
    s.saveProject(path, mode == 2);
    if (Pref("WritePostWizOrlimoDetails", 0) != 0) {
        s.storeProgramVersion();
        ZIV_WriteProjectFile((path + "d").c_str(), 0);
    }
    const std::string title = s.applicationTitle();
    if (mode == 1) {
        // Lowered while the input is rebuilt; the last line raises it again only if the data
        // proves valid.
        state.inputDataValid = false;
        if (s.maxOccurrences(1) < 1) s.reloadInputFile(path);
        s.setStatusText(Ui(10, 99));
        // Swaps the last three characters, so "Tower.zq2" becomes "Tower.inp". It relies on a
        // three-letter extension; a path shorter than three characters gets ".inp" added.
        const std::string input = path.size() >= 3 ? path.substr(0, path.size() - 3) + "inp" : path + ".inp";
        std::string messages;
        // Run 0 asks for the base building. A failed generation warns, but the saved project is
        // still opened.
        if (GenerateVetraInputFromWizardData(input, &messages, false, 0) == 0) s.warning(Ui(10, 22), title);
    }
    if (open) {
        if (!s.openDocument(path)) s.warning(Ui(10, 23), title);
    } else {
        s.setDocumentPath(path, true);
    }
    if (s.vetraDataValid()) state.inputDataValid = true;
}

}  // namespace wizards
