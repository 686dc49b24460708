// The project document's roads: open, new, save, reading the input file and
// the camera kept in the project.
#include "document/zq2_doc.h"
#include "parametric/prd_file.h"
#include "wizards/wizard_setup.h"

#include "document/batch_progress.h"
#include "document/command_geometry.h"
#include "document/diag_data.h"
#include "document/facet_colors.h"
#include "document/dlg_vetra_to_project.h"
#include "document/file_commands.h"
#include "document/open_progress.h"

#include "cindrel/cindrel.h"
#include "editing/vetra_help.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "extora/geometry.h"
#include "extora/library.h"
#include "extora/writer.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "shell/type_strings.h"
#include "shell/versions.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "vaultry/vaultry.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <initializer_list>
#include <fstream>
#include <system_error>
#include <tuple>

namespace shell {

namespace fs = std::filesystem;

namespace {

constexpr int kFileOpenCommand = 57601;
constexpr int kExitCommand = 57665;
// Stored as OrlimoVersion after a successful open and before each save. A project that carries a
// lower number goes through the steps of UpgradeFromDatabaseVersion, which test for versions below
// 4 and below 5.
constexpr int kDatabaseVersion = 20;

std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    // A null text becomes an empty one, because building a std::string from a null pointer is
    // undefined and the callers join these texts freely.
    return s ? s : "";
}

std::string Format(const std::string& pattern, const std::string& a) {
    std::string out;
    // Only the first field is filled, and not through printf, so percent signs in a file name
    // given as a are copied unchanged. A pattern without a field comes back as it is.
    const size_t at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    out = pattern.substr(0, at) + a + pattern.substr(at + 2);
    return out;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which plain char can hold for letters outside ASCII.
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    }
    return true;
}

bool SameNoCase(const std::string& a, const std::string& b) { return a.size() == b.size() && EndsWithNoCase(a, b); }

// Identifiers of zero or less mean that the property is unknown; callers test for that before use.
// Elements of an array property follow the first, so element 2 is at the identifier plus 2.
long ProjectID(const char* property) { return OrlimoPropertyID("Project", property); }

// A building-database identifier is class x 1,000,000 + property x 1,000 +
// element: the property's identifier (element 0) and the element.
constexpr long kElementFactor = 1000;
// Example: 12,003,002 splits into the property 12,003,000 and element 2.
long PropertyOfID(long id) { return id - id % kElementFactor; }
int ElementOfID(long id) { return static_cast<int>(id % kElementFactor); }

// A UI string's "%s" and "%d" fields filled in order (texts for %s, the
// number for %d); a field without a value stays as it is.
std::string Fill(const std::string& pattern, const std::vector<std::string>& texts, int number = 0) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A used-up text list leaves later %s fields standing, while each %d takes the same
        // number. Fill("%s: %s %d", {"A"}, 3) gives "A: %s 3".
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next < texts.size()) {
            out += texts[next++];
            ++i;
        } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            out += std::to_string(number);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// ZIV_SetDataInteger fills the caller's variable from the database, in spite of its name;
// ZIV_SetBDData is the call that stores. False means an unknown property or a failed read, so
// callers give value a start before the call.
bool ReadProjectInt(const char* property, int& value) {
    const long id = ProjectID(property);
    return id > 0 && ZIV_SetDataInteger(id, &value, 0) != 0;
}

void SetProjectInt(const char* property, int value, int status = ORLIMO_STATUS_USER_DEFINED) {
    const long id = ProjectID(property);
    // The second argument tells the kind of data behind the pointer: in this code 0 goes with an
    // int, 1 with a float, 3 with a text and 4 with the name of another object.
    if (id > 0) ZIV_SetBDData(id, 0, &value, 0, -1, status);
}

void SetProjectString(const char* property, const std::string& value) {
    const long id = ProjectID(property);
    if (id > 0) ZIV_SetBDData(id, 3, value.c_str(), 0, -1, ORLIMO_STATUS_USER_DEFINED);
}

// The document whose read is running: the data model's error callback adds
// its records there.
CZq2Doc* g_pReadingDocument = nullptr;

std::string TrimmedField(const char* field, size_t size) {
    // strnlen keeps the read inside the array when the text fills it without a terminator; the
    // loop then drops the blanks that pad shorter texts.
    std::string t(field, strnlen(field, size));
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    return t;
}

}  // namespace

VetraErrorStore MakeVetraErrorStore(const ::VetraErrorStruct& s) {
    VetraErrorStore e;
    e.code = s.code;
    e.command = s.command;
    e.word5 = s.keyword;
    e.symbol = s.symbol;
    e.word7 = s.element;
    e.message = TrimmedField(s.message, sizeof s.message);
    e.input = TrimmedField(s.input, sizeof s.input);
    e.underline = TrimmedField(s.underline, sizeof s.underline);
    e.status = s.status;
    e.line = s.line;
    return e;
}

bool ShouldStoreErrorReport(int status, bool haveStructure, bool haveDocument) {
    // Status 2 is a warning: VetraErrorCallback counts it, but the document's error store does not
    // keep it.
    return haveStructure && haveDocument && status != 2;
}

int VetraErrorCallback(int status) {
    const VetraErrorStruct* s = VetraExpGetErrorStruct();
    // Outside a read the global is null and the active document takes the error, which is how
    // errors raised by a later edit reach the store.
    CZq2Doc* doc = g_pReadingDocument;
    if (!doc)
        if (CMainFrame* f = GetMainFrame()) doc = f->GetActiveDocument();
    if (!s) return 0;
    if (doc) {
        // The counters cover errors and warnings alike, while the store takes what
        // ShouldStoreErrorReport admits; ReadInputFile uses the counters when no progress window
        // does the counting.
        if (status == 1) ++doc->m_readErrors;
        if (status == 2) ++doc->m_readWarnings;
    }
    if (ShouldStoreErrorReport(status, true, doc != nullptr)) doc->AddInputError(MakeVetraErrorStore(*s));
    return 0;
}

void RegisterVetraErrorCallback() {
    VetraExpSetErrorStructInfo(VetraErrorCallback,
                               static_cast<int>(util::ReadINIInt("preferences", "MaxVetraErrorStatus", 2)));
}

int CZq2Doc::RemoveInputErrorsOf(int command, int symbol) {
    const size_t before = m_errorStore.size();
    m_errorStore.erase(std::remove_if(m_errorStore.begin(), m_errorStore.end(),
                                      [&](const VetraErrorStore& e) { return e.command == command && e.symbol == symbol; }),
                       m_errorStore.end());
    return static_cast<int>(before - m_errorStore.size());
}

namespace {

long AvailableMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long value = 0, total = 0;
    std::string unit;
    // Each line is read as name, number and unit. The first lines without a unit put the triple
    // out of step, the number then fails to parse and the loop ends; the two wanted names stand
    // before those in the file.
    while (in >> key >> value >> unit) {
        if (key == "MemAvailable:" || key == "SwapFree:") total += value;
    }
    // The kernel gives kB, so 8,388,608 kB in the two lines together return 8,192. Without the
    // file the result is 0, and Load3DGeometry then asks before building any pieces.
    return total / 1024;
}

}  // namespace

// Default paths in this code are written with backslashes, but the searches for the last folder
// look for '/' alone, so paths pass through here before they are taken apart.
std::string SlashPath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::string MakeUniqueProjectName(const std::string& base) {
    const std::string root =
        SlashPath(util::ReadINIString("paths", "ProjectPath", "Projects\\", true));
    const std::string folder = root.empty() || root.back() == '/' ? root : root + "/";
    const char* emptyFormat = util::GetUIString(23, 4);
    // A name counts as taken when its own folder already holds a project or an input file of that
    // name. InitNewProject lays a new project out in the same way, folder/name/name.zq2, and the
    // two must agree.
    return wizards::UniqueProjectName(base, emptyFormat ? emptyFormat : "", [&folder](const std::string& name) {
        const std::string f = folder + name + "/" + name;
        return util::FileExists(f + ".zq2") || util::FileExists(f + ".inp");
    });
}

void DocCamera::ComputeViewPlaneNormal() {
    double d[3];
    double len = 0;
    for (int i = 0; i < 3; ++i) {
        d[i] = position[i] - focalPoint[i];
        len += d[i] * d[i];
    }
    len = std::sqrt(len);
    // Position and focal point in one place give no direction: the old normal stays, and the
    // division by zero is avoided. For the reset camera at (1, 1, 1) the length is 1.732 and each
    // component 0.577.
    if (len <= 0) return;
    for (int i = 0; i < 3; ++i) viewPlaneNormal[i] = d[i] / len;
}

CZq2Doc::CZq2Doc(QObject* parent) : QObject(parent) {
    InstallGeometryRecords();
    // LIBRARY-ENTRY names of an input file the library table does not hold
    // resolve through the component libraries (Standard.lib and the index's).
    cindrel::SetLibraryEntrySource([](const std::string& entry, const std::string& command, std::string* body) {
        return vaultry::FindEntryText(entry, command, body);
    });
    // What the plan's objects ask of the program (kept when already given).
    GeoServices& geo = GeometryServices();
    if (!geo.helpId) geo.helpId = [](int command) { return static_cast<int>(GetComponentTypeHelpID(command)); };
    if (!geo.showHelp)
        geo.showHelp = [](unsigned id) {
            if (CMainFrame* f = GetMainFrame()) f->ShowHelp(id, 1, false);
        };
    if (!geo.setDocumentModified)
        geo.setDocumentModified = [](QObject*) {
            if (CMainFrame* f = GetMainFrame()) f->SetDocumentModified(true);
        };
    if (!geo.enableDaylightDefaulting)
        geo.enableDaylightDefaulting = [] { return util::ReadINIInt("preferences", "EnableDaylightDefaulting", 1) != 0; };
    if (!geo.wizardDataEditMode)
        geo.wizardDataEditMode = [] {
            int mode = 1;
            return util::GetUtilitySettings().enforceInterfaceMode && ReadProjectInt("InterfaceMode", mode) && mode == 0;
        };
    // This order, camera, right, left, bottom, top, is the index order of m_lights;
    // Store3DColorAndLightSettings rearranges it. The settings are percentages, so 40 becomes an
    // intensity of 0.4.
    static const char* const keys[5] = {"CameraLightIntensityPercent", "RightLightIntensityPercent",
                                        "LeftLightIntensityPercent", "BottomLightIntensityPercent",
                                        "TopLightIntensityPercent"};
    static const int defaults[5] = {100, 40, 40, 40, 40};
    for (int i = 0; i < 5; ++i)
        m_lights[i].intensity =
            static_cast<int>(util::ReadINIInt("Default3DGeometryViewSettings", keys[i], defaults[i])) * 0.01;
    // The help index of the input language lives as long as the document.
    m_pVetraHelp = MakeVetraHelp();
    // The services given a function here may be called without a test. Others, such as
    // chooseDrawing or clearInstalledMeasureRun, have none until something else sets them, so each
    // call checks them first.
    m_services.writeProjectFile = [](const std::string& p) { return ZIV_WriteProjectFile(p.c_str(), 1); };
    m_services.writeLogFile = [](const std::string& t, const std::string& p, int n) {
        return ZIV_WriteLogFile(t.c_str(), p.c_str(), n);
    };
    m_services.writeInputFile = [](const std::string& p, int lib, int all) {
        return WriteVetraToFile(p.c_str(), lib, all);
    };
    m_services.readInputFile = [](int units, int noFile, int maxDeps, int readerFlag) {
        // The load-progress window of the read, when the document made one.
        return ReadKelvoVetraInputFile(units, noFile, maxDeps, g_nInputReaderFlag, readerFlag,
                                       g_pActiveOpenProgressWnd ? ReadProgressCallback : nullptr);
    };
    m_services.loadLibrary = [](const std::string& path, const std::string& name) {
        return LoadVetraLibraryInfo(path.c_str(), nullptr, name.c_str());
    };
    m_services.createProjectDialog = RunCreateProjectDialog;
    m_services.inputErrorDialog = [](int errors, bool, const std::string& listing, bool) {
        const std::string text = std::to_string(errors) + " errors were found in the input file.\nThey are listed in\n   " +
                                 listing + "\n\nKeep the building description read?";
        return platform::MessageBox(text, g_strEditionTitle, platform::MB_OKCANCEL | platform::MB_ICONSTOP) ==
               platform::IDOK;
    };
    m_services.showErrorManager = [](const std::vector<VetraErrorStore>& errors) {
        std::string text;
        for (const VetraErrorStore& e : errors)
            text += "line " + std::to_string(e.line) + ": " + e.message + "\n";
        platform::MessageBox(text, UI(48, 0), platform::MB_OK);
    };
    m_services.postCommand = [](int id) {
        if (CMainFrame* f = GetMainFrame()) f->PostCommand(id);
    };
    m_services.addToRecentFiles = [](const std::string&) {};
    m_services.availableMemoryMB = AvailableMemoryMB;
    m_services.readParametricRunFile = [this](const std::string& p) { ReadParametricRunFile(p); };
    m_services.writeParametricRunFile = [this](const std::string& p) { return WriteParametricRunFile(p.c_str()); };
    ResetCamera();
}

CZq2Doc::~CZq2Doc() {
    // The error callback would otherwise write into a document that no longer exists.
    if (g_pReadingDocument == this) g_pReadingDocument = nullptr;
    DeleteParametricRuns();
    ResetAnalysisRunResults();
    ResetLCCResults();
}

std::string CZq2Doc::GetParametricRunFilePath(const char* path) const {
    return parametric::GetParametricRunFilePath(path ? std::string(path) : m_path);
}

bool CZq2Doc::ReadParametricRunFile(const std::string& path) {
    return parametric::ReadParametricRunFile(m_parametricRuns, path.empty() ? GetParametricRunFilePath(nullptr) : path);
}

bool CZq2Doc::WriteParametricRunFile(const char* path) {
    return parametric::WriteParametricRunFile(m_parametricRuns, path ? std::string(path) : m_path);
}

std::unique_ptr<editing::CVetraHelp> CZq2Doc::MakeVetraHelp() {
    if (g_strHelpConfigFile.empty()) return nullptr;
    std::string folder = util::ReadINIString("paths", "HelpPath", "Help\\", true, -1);
    const bool refrigeration = g_strHelpConfigFile.find("KelvoR-") != std::string::npos;
    editing::HelpFiles files =
        editing::HelpFiles::InFolder(folder, g_strHelpConfigFile, KeywordFilePath(), refrigeration);
    return std::make_unique<editing::CVetraHelp>(files, editing::HelpDictionary::FromKeyloom(),
                                                 [](const std::string& text) {
                                                     platform::MessageBox(text, g_strEditionTitle, platform::MB_OK);
                                                 });
}

int CZq2Doc::Report(const std::string& text, unsigned style) {
    // During a batch run the text goes to the log and the answer is OK, so no message box holds up
    // the run. A question that needs a real answer cannot go through here.
    if (g_pActiveBatchProgressWnd) {
        LogBatchProgress(text);
        return platform::IDOK;
    }
    return platform::MessageBox(text, g_strEditionTitle, style);
}

void CZq2Doc::Status(const std::string& text) { SetMainFrameStatusText(text.c_str()); }

bool CZq2Doc::HasProject() const {
    const int type = OrlimoTypeID("Project");
    return type > 0 && ZIV_GetNumObjects(type) > 0;
}

// --- path and the class library's roles ---------------------------------------

void CZq2Doc::SetPathName(const std::string& path, bool addToRecent) {
    // An input file does not become the document's path; CreateProjectFromInputFile makes a .zq2
    // beside its copy, and that path is set instead.
    if (EndsWithNoCase(path, ".inp")) return;
    m_path = path;
    // The log stands beside the project: Tower.zq2 gives Tower.zql. A path of four characters or
    // fewer has no stem and leaves the log name empty, which switches the log off in
    // InitNewProject.
    m_logFile = path.size() > 4 ? path.substr(0, path.size() - 4) + ".zql" : std::string();
    if (addToRecent && !path.empty() && m_services.addToRecentFiles) m_services.addToRecentFiles(path);
}

bool CZq2Doc::OpenDocumentFile(const std::string& path) { return OnOpenDocument(path); }

bool CZq2Doc::OnOpenDocument(const std::string& path) {
    if (path.empty()) return false;
    if (!EndsWithNoCase(path, ".inp") && !util::FileExists(path)) {
        platform::MessageBox("The file could not be opened:\n   " + path, g_strEditionTitle,
                             platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    // The path becomes the document's only when the road succeeded.
    const std::string previousPath = m_path;
    const std::string previousLog = m_logFile;
    if (!EndsWithNoCase(path, ".inp")) {
        // Set before the read because StoreCADFilePath, reached through LoadCADDrawings, falls
        // back on m_path as the base of a drawing's relative path.
        m_path = path;
        m_logFile = path.size() > 4 ? path.substr(0, path.size() - 4) + ".zql" : std::string();
    }
    const int ok = OpenProject(path, 1, 0, 1, 1, -1, -1);
    if (!ok) {
        // Restored only while m_path is still the failed one: when no project could be made from
        // an input file, OpenProject has set its own untitled path, and that one stays.
        if (m_path == path) {
            m_path = previousPath;
            m_logFile = previousLog;
        }
        return false;
    }
    // m_path and not path: after an input file was opened it names the project made from it.
    if (m_services.addToRecentFiles) m_services.addToRecentFiles(m_path);
    return true;
}

bool CZq2Doc::OnNewDocument() {
    if (!g_bStartupComplete) return true;
    CMainFrame* frame = GetMainFrame();
    if (frame) frame->m_nProjectReady = 0;
    // Read before InitNewProject and reset after it, so the wizard choice serves one new project
    // and the next call starts without it.
    const bool wizard = g_nNewProjectChoice == 1;
    const int result = InitNewProject(nullptr, nullptr, false);
    g_nNewProjectChoice = 0;
    if (!frame) return true;
    // Non-zero is ReadInputFile's request to abandon the project; the exit command is then posted
    // to the frame and no geometry is loaded.
    if (result != 0) {
        m_services.postCommand(kExitCommand);
        return true;
    }
    if (wizard) {
        // A project made for the wizard is edited through it: a detailed-mode
        // project would have the wizard refuse it at once.
        SetProjectInt("InterfaceMode", 0);
        frame->m_nProjectReady = 1;
        util::PostZqMessage(frame, util::WM_ZQ_STARTWIZARD, 0, g_nNewProjectWizardKind);
        return true;
    }
    // The two loaders return at once while their flags are set, so clearing them is what makes the
    // new project's geometry replace the old.
    m_2DLoaded = m_3DLoaded = false;
    Load2DGeometry(false);
    Load3DGeometry(false);
    ReadCameraData();
    frame->m_nProjectReady = 1;
    frame->SetProgramMode(-1, -1, true);
    frame->SelectProjectTabView(nullptr);
    return true;
}

bool CZq2Doc::OnSaveDocument(const std::string& path) { return SaveProject(path, true); }

bool CZq2Doc::SaveModified() { return PromptSaveModified(false); }

bool CZq2Doc::DoSave(const std::string& path, bool replace) {
    std::string target = path;
    // An empty path, as SaveProjectAs passes it, or the untitled placeholder means that the user
    // has yet to choose a file.
    if (target.empty() || SameNoCase(target, "C:\\Untitled")) {
        // Ask for the file: the project's name cut at the first character a
        // file name cannot carry, with the project extension.
        std::string name = SlashPath(m_path);
        name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
        if (name.size() > 4 && EndsWithNoCase(name, ".zq2")) name = name.substr(0, name.size() - 4);
        if (name.empty() || SameNoCase(name, "C:\\Untitled") || SameNoCase(name, "Untitled")) name = UI(12, 1);
        // Pump House.zq2 loses its extension and is then cut at the blank, so the dialog proposes
        // Pump.zq2.
        const size_t cut = name.find_first_of(" #%;/\\");
        if (cut != std::string::npos) name = name.substr(0, cut);
        target = name + ".zq2";
        if (!PromptFileName(target, replace ? 61441 : 61442, kOfnHideReadOnly | kOfnPathMustExist, false, this,
                            nullptr) ||
            target.empty())
            return false;
    }
    if (!OnSaveDocument(target)) return false;  // nothing deleted: the writers leave old files as they were
    // With replace false a copy is saved and the document keeps its own path.
    if (replace) SetPathName(target, true);
    return true;
}

bool CZq2Doc::PromptSaveModified(bool okCancel) {
    // The result tells the caller whether to go on: a document without changes and the answer No
    // give true, Cancel gives false. With okCancel there is no No, and OK leads to the save.
    if (!m_modified) return true;
    std::string name = m_path.empty() ? UI(12, 1) : m_path;
    int answer;
    if (okCancel) {
        answer = platform::MessageBox(UI(12, 18) + name + UI(12, 19) + UI(12, 20), g_strEditionTitle,
                                      platform::MB_OKCANCEL | platform::MB_ICONQUESTION);
    } else {
        answer = platform::MessageBox("Save changes to " + name + "?", g_strEditionTitle,
                                      platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    }
    if (answer == platform::IDCANCEL) return false;
    if (answer == platform::IDNO) return true;
    FileSave();
    return true;
}

bool CZq2Doc::FileSave() { return DoSave(m_path, true); }

bool CZq2Doc::SaveProjectAs(int flag) {
    // The flag is set just for the duration of DoSave, and the empty path makes DoSave ask for a
    // file name.
    m_saveAsFlag = flag;
    const std::string before = m_path;
    const bool ok = DoSave(std::string(), true);
    m_saveAsFlag = 0;
    if (ok && m_path != before && m_services.refreshLCCFiles) m_services.refreshLCCFiles();
    return ok;
}

// --- camera ---------------------------------------------------------------------

void CZq2Doc::ResetCamera() {
    m_camera.viewAngle = 30;
    m_camera.perspective = true;
    m_camera.parallelScale = 1;
    for (int i = 0; i < 3; ++i) {
        m_camera.position[i] = 1;
        m_camera.focalPoint[i] = 0;
        m_camera.viewUp[i] = i == 2 ? 1 : 0;
    }
    m_camera.ComputeViewPlaneNormal();
}

// Copies the live camera into the float members that WriteCameraData puts into the project.
// Clearing m_cameraIsDefault matters as much as the copy, because WriteCameraData stores nothing
// for a default camera.
void CZq2Doc::SaveCameraState() {
    for (int i = 0; i < 2; ++i) m_clippingRange[i] = static_cast<float>(m_camera.clippingRange[i]);
    for (int i = 0; i < 3; ++i) {
        m_position[i] = static_cast<float>(m_camera.position[i]);
        m_focalPoint[i] = static_cast<float>(m_camera.focalPoint[i]);
        m_viewUp[i] = static_cast<float>(m_camera.viewUp[i]);
    }
    m_viewAngle = static_cast<float>(m_camera.viewAngle);
    m_cameraIsDefault = false;
    m_modified = true;
}

void CZq2Doc::ApplyCameraState() {
    // A default camera is left as ResetCamera set it; the saved members may still hold the view of
    // an earlier project.
    if (!m_cameraIsDefault) {
        for (int i = 0; i < 2; ++i) m_camera.clippingRange[i] = m_clippingRange[i];
        for (int i = 0; i < 3; ++i) {
            m_camera.focalPoint[i] = m_focalPoint[i];
            m_camera.position[i] = m_position[i];
        }
        m_camera.ComputeViewPlaneNormal();
        for (int i = 0; i < 3; ++i) m_camera.viewUp[i] = m_viewUp[i];
        m_camera.viewAngle = m_viewAngle;
    }
    for (int i = 0; i < 3; ++i) {
        // Light 0 travels with the camera, and all the lights aim at the camera's focal point.
        m_lights[0].position[i] = m_camera.position[i];
        for (DocLight& l : m_lights) l.focalPoint[i] = m_camera.focalPoint[i];
    }
}

void CZq2Doc::ReadCameraData() {
    ++m_cameraGeneration;
    // The default stands until all twelve numbers have been read, so a partly stored view is
    // dropped as a whole instead of mixing with the default.
    m_cameraIsDefault = true;
    int use = 0;
    if (HasProject() && ReadProjectInt("UseCameraData", use) && use > 0) {
        float values[12];
        const long ids[5] = {ProjectID("ClippingRange"), ProjectID("FocalPoint"), ProjectID("Position"),
                             ProjectID("ViewUpVector"), ProjectID("ViewAngle")};
        const int counts[5] = {2, 3, 3, 3, 1};
        bool all = true;
        int k = 0;
        for (int p = 0; p < 5 && all; ++p)
            for (int e = 0; e < counts[p] && all; ++e) {
                // k runs on across the properties, 2 + 3 + 3 + 3 + 1 = 12: clipping range in 0-1,
                // focal point in 2-4, position in 5-7, up vector in 8-10 and view angle in 11. The
                // first element without a value ends both loops.
                all = ids[p] > 0 && ZIV_GetBDDataStatus(ids[p] + e) > 0 && ZIV_SetDataFloat(ids[p] + e, &values[k++]) != 0;
            }
        if (all) {
            m_clippingRange[0] = values[0];
            m_clippingRange[1] = values[1];
            for (int i = 0; i < 3; ++i) {
                m_focalPoint[i] = values[2 + i];
                m_position[i] = values[5 + i];
                m_viewUp[i] = values[8 + i];
            }
            m_viewAngle = values[11];
            m_cameraIsDefault = false;
        }
    }
    if (m_cameraIsDefault) ResetCamera();
    ApplyCameraState();
}

void CZq2Doc::WriteCameraData() {
    // Nothing is written for a default camera, so such a project goes on opening with the default
    // view.
    if (m_cameraIsDefault || !HasProject()) return;
    SetProjectInt("UseCameraData", 1);
    auto put = [](const char* property, const float* v, int n) {
        const long id = ProjectID(property);
        if (id <= 0) return;
        for (int i = 0; i < n; ++i) ZIV_SetBDData(id + i, 1, &v[i], 0, -1, ORLIMO_STATUS_USER_DEFINED);
    };
    put("ClippingRange", m_clippingRange, 2);
    put("FocalPoint", m_focalPoint, 3);
    put("Position", m_position, 3);
    put("ViewUpVector", m_viewUp, 3);
    put("ViewAngle", &m_viewAngle, 1);
}

// --- reading the input file ---------------------------------------------------------

void CZq2Doc::SplitProjectPath(std::string& folder, std::string& engineFolder, std::string& name, const char* path,
                               bool inputName) const {
    // Jobs\Tower\Tower.zq2 with inputName gives the folder Jobs/Tower/ and the name Tower.inp. A
    // null path means the document's own; an empty one yields just the engine folder, which is
    // what GetUserLibraryPath needs.
    const std::string p = SlashPath(path ? std::string(path) : m_path);
    engineFolder = SlashPath(util::ReadINIString("paths", "KelvoPath", "", true));
    if (!engineFolder.empty() && engineFolder.back() != '/') engineFolder += '/';
    const size_t slash = p.rfind('/');
    folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (inputName && name.size() >= 4) name = name.substr(0, name.size() - 4) + ".inp";
}

void CZq2Doc::GetUserLibraryPath(std::string& fullPath, std::string& name) const {
    fullPath.clear();
    name.clear();
    std::string value;
    const long id = ProjectID("LibraryFile");
    if (id <= 0 || ZIV_GetBDDataStatus(id) <= 0 || !ZIV_SetDataString(id, value) || value.empty()) return;
    std::string folder, engine, n;
    SplitProjectPath(folder, engine, n, "", false);
    name = value;
    // The project stores the library relative to the engine folder. When the file is not there the
    // user is told and fullPath comes back empty, which LoadUserLibrary takes as no library, while
    // name keeps the stored value.
    fullPath = engine + SlashPath(value);
    if (!util::FileExists(fullPath)) {
        platform::MessageBox(Format(UI(12, 4), fullPath), g_strEditionTitle, platform::MB_OK);
        fullPath.clear();
    }
}

bool CZq2Doc::LoadUserLibrary() {
    m_userLibrary = 0;
    Status(UI(12, 3));
    std::string fullPath, name;
    GetUserLibraryPath(fullPath, name);
    if (!fullPath.empty()) {
        const int handle = m_services.loadLibrary(fullPath, name);
        // False is reserved for a named library that exists but does not load. A project without
        // one returns true with m_userLibrary at 0, and SaveProject passes that number on to the
        // input file writer.
        if (handle < 0) {
            platform::MessageBox(Format(UI(12, 5), fullPath), g_strEditionTitle, platform::MB_OK);
            return false;
        }
        m_userLibrary = handle;
        util::WriteINIString("paths", "LastUserLib", name.c_str());
    }
    return true;
}

// Returns 0 to go on and non-zero to abandon the project, unless keepResult asks for the reader's
// own error count. A missing input file is no error: the reader then runs with its no-file
// argument set, as for a new project.
int CZq2Doc::ReadInputFile(int inputUnits, bool noFile, const std::string& path, bool keepResult, bool readerFlag,
                           int pauseErrors, int pauseWarnings) {
    std::string folder, engine, name;
    SplitProjectPath(folder, engine, name, path.c_str(), true);
    // The model takes the folders and the file name from here, not from the read call, so this has
    // to come first.
    CindrelInitFileDirInfo(folder.c_str(), engine.c_str(), name.c_str(), 0);
    m_readFolder = folder;
    m_readName = name;
    if (!util::FileExists(folder + name)) noFile = true;
    int maxDeps = 12;
    const long depsId = ProjectID("MaxExpDeps");
    if (depsId > 0) ZIV_SetDataInteger(depsId, &maxDeps, 12);
    ClearInputErrors();
    if (!VetraExpSetMirrorPolyStrings(UI(20, 0).c_str(), UI(20, 1).c_str()))
        platform::MessageBox(UI(20, 2), UI(4, 0), platform::MB_OK | platform::MB_ICONINFORMATION);
    RegisterVetraErrorCallback();
    m_readErrors = m_readWarnings = 0;
    // From here to the reset after the read, VetraErrorCallback adds its records to this document
    // even when the frame's active document is another. The store and counters are cleared just
    // before, so that they describe this read alone.
    g_pReadingDocument = this;
    int result = 0;
    int errors = 0, warnings = 0;
    if (!noFile && util::ReadINIInt("preferences", "ShowVetraReadProgress", 1) != 0) {
        // The load-progress window with its read log beside the input file.
        const std::string stem = name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
        const int lines = CountTextLines(folder + name);
        // Tower.inp is logged in Tower Vetra Read.log in the same folder.
        COpenProgressWnd window(nullptr, true, folder + stem + " Vetra Read.log");
        window.SetRange(0, lines > 0 ? lines : 0, 1);
        COpenProgressWnd* previous = g_pActiveOpenProgressWnd;
        // The default read service passes the progress callback on only while this pointer is set.
        // The earlier window is put back afterwards, since this one is a local that ends with the
        // block.
        g_pActiveOpenProgressWnd = &window;
        result = m_services.readInputFile(inputUnits, 0, maxDeps, readerFlag ? 1 : 0);
        g_pActiveOpenProgressWnd = previous;
        errors = window.m_errors;
        warnings = window.m_warnings;
        // Errors outrank warnings: with 0 errors and 3 warnings the pause is pauseWarnings, with
        // neither it is 0. The branch without a window applies the same rule to the document's own
        // counters.
        m_lastPause = errors > 0 ? pauseErrors : warnings > 0 ? pauseWarnings : 0;
        if (window.m_bShowDetails && m_lastPause != 0) window.Pause(m_lastPause);
        window.Hide();
    } else {
        result = m_services.readInputFile(inputUnits, noFile ? 1 : 0, maxDeps, readerFlag ? 1 : 0);
        errors = m_readErrors;
        warnings = m_readWarnings;
        m_lastPause = errors > 0 ? pauseErrors : warnings > 0 ? pauseWarnings : 0;
    }
    g_pReadingDocument = nullptr;
    // The read's errors are the document's now (its error store); the
    // model forgets them, so that the review after the next edit lists only
    // what that edit raised.
    VetraExpResetVetraErrors();
    m_inputErrors = result;
    m_plantChanged = true;  // the plant diagram is built afresh
    if (keepResult) return result;
    if (result < 1) return 0;
    const int action = static_cast<int>(util::ReadINIInt("preferences", "VetraErrorAction", 2));
    const std::string full = folder + name;
    // Drops the three letters of inp and keeps the dot, so Jobs/Tower.inp is listed in
    // Jobs/Tower.Vetra.
    const std::string listing = full.substr(0, full.size() >= 3 ? full.size() - 3 : 0) + "Vetra";
    // A batch run has nobody to ask: errors are logged when the setting is above 1, and the
    // project goes on in any case.
    if (g_pActiveBatchProgressWnd) {
        if (action > 1) {
            char buf[2048];
            std::snprintf(buf, sizeof buf, UI(10, 218).c_str(), result, listing.c_str());
            LogBatchProgress(buf);
        }
        return 0;
    }
    // 4 abandons the project without asking, other values above 1 ask with the dialog, and 1 or
    // less goes on silently. The dialog's true means keep, hence the swap to 0.
    if (action == 4) return 1;
    if (action > 1) return m_services.inputErrorDialog(result, action == 2, listing, noFile) ? 0 : 1;
    return 0;
}

// Reads the model again without an input file: the second argument of the reader is 1, the
// position of the no-file argument. The result is 0 as well when the user library fails to load.
int CZq2Doc::ReloadInputFile(const std::string& path) {
    Status(UI(12, 7));
    int result = 0;
    if (LoadUserLibrary()) {
        std::string folder, engine, name;
        SplitProjectPath(folder, engine, name, path.c_str(), true);
        // When the path has no existing folder, the projects folder and the name temp.inp stand in
        // for it, so that the model is given a directory.
        if (folder.empty() || !util::DirectoryExists(folder)) {
            folder = SlashPath(util::ReadINIString("paths", "ProjectPath", "Projects\\", true));
            if (!folder.empty() && folder.back() != '/') folder += '/';
            name = "temp.inp";
        }
        CindrelInitFileDirInfo(folder.c_str(), engine.c_str(), name.c_str(), 0);
        m_readFolder = folder;
        m_readName = name;
        result = ReadKelvoVetraInputFile(0, 1, 12, g_nInputReaderFlag, 0, nullptr);
    }
    Status("");
    return result;
}

void CZq2Doc::InitActiveRefs(bool full) {
    Cindrel_InitializeActiveRefs();
    // Every floor names diagram data the plan can use.
    if (full) DefaultFloorDiagData();
    if (m_services.createRateUpdateComponents) m_services.createRateUpdateComponents();
}

// --- open road --------------------------------------------------------------------

int CZq2Doc::OpenProject(const std::string& pathIn, int updateViews, int readOption, int readRuns, int checkRates,
                         int pauseErrors, int pauseWarnings) {
    std::string path = pathIn;
    if (path.empty()) return 0;
    CMainFrame* frame = GetMainFrame();
    if (path.size() > 4 && EndsWithNoCase(path, ".inp")) {
        // Declining either question, or a failure to create the project, ends in the same branch
        // below: the document becomes untitled and the file-open command is posted so that another
        // file can be picked. A batch run is not asked about an existing project.
        bool create = true;
        const std::string project = path.substr(0, path.size() - 4) + ".zq2";
        if (util::FileExists(project) && !g_pActiveBatchProgressWnd) {
            create = platform::MessageBox(
                         "A corresponding project file already exists for this Vetra input.\n\nPress 'OK' to create a new "
                         "project based on this Vetra input file, or\n'Cancel' to select another file to open.",
                         g_strEditionTitle, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDOK;
        }
        CreateProjectAnswers answers;
        if (create && m_services.createProjectDialog(path, answers) && CreateProjectFromInputFile(answers)) {
            path = SlashPath(answers.projectsFolder + answers.newProjectFile);
            SetPathName(path, true);
        } else {
            SetPathName("C:\\Untitled", false);
            m_services.postCommand(kFileOpenCommand);
            return 0;
        }
    }
    // After the branch above an input file has turned into its .zq2, so this test sees a project
    // in both cases. It also guarantees the dot at which the later .prd and .srp names are cut.
    if (!EndsWithNoCase(path, ".zq2")) {
        Report(UI(12, 12), platform::MB_OK | platform::MB_ICONSTOP);
        return 0;
    }
    LoadRulesetFile();
    m_wizardType = -1;
    m_wizardProjectName.clear();
    if (m_services.clearInstalledMeasureRun) m_services.clearInstalledMeasureRun();
    if (frame) frame->m_nProjectReady = 0;
    Status(UI(12, 13));
    int result = 0;
    bool abandon = false;
    // The read reports files it could not find in these arrays, up to the 100 entries passed along
    // with them: identifier, object index and name at the same position. ReportMissingFiles turns
    // them into messages.
    std::vector<long> ids(100, 0);
    std::vector<int> indexes(100, -1);
    std::vector<std::string> names;
    int missingCount = 0;
    const int read = ZIV_ReadProjectFile(path.c_str(), 1, readOption, 0, ".zql", 0, ProjectID("OrlimoVersion"), 100,
                                         ids.data(), 0, OrlimoVersion5TypeMap(), OrlimoVersion5PropertyMap(), 0,
                                         indexes.data(), &names, &missingCount);
    if (!read) {
        // The building database's own message, naming the file.
        const char* why = ZIV_GetLastError();
        std::string text = why && *why ? std::string(why) : std::string();
        // The database's message may leave out which file failed, so the path is put in front when
        // it is not already there.
        if (text.find(path) == std::string::npos)
            text = "The project file could not be read:\n   " + path + (text.empty() ? "" : "\n\n" + text);
        Report(text, platform::MB_OK | platform::MB_ICONSTOP);
    } else {
        bool unitsOk = true;
        int units = 0;
        // A project without a stored unit type adopts the program's. One stored with another type
        // is refused before its input file is read, since the numbers would be taken in the wrong
        // units.
        if (!ReadProjectInt("InputUnitsType", units) || ZIV_GetBDDataStatus(ProjectID("InputUnitsType")) <= 0)
            SetProjectInt("InputUnitsType", g_nVetraInputUnitsType);
        else
            unitsOk = units == g_nVetraInputUnitsType;
        if (ZIV_GetBDDataStatus(ProjectID("OutputUnitsType")) <= 0)
            SetProjectInt("OutputUnitsType", g_nVetraOutputUnitsType);
        if (!unitsOk) {
            Report(UI(12, 21), platform::MB_OK | platform::MB_ICONSTOP);
        } else {
            const bool rulesetMissing = ReportMissingFiles(ids, indexes, names, missingCount);
            const int wizType = OrlimoTypeID("MainWiz");
            const bool hasWizard = wizType > 0 && ZIV_GetNumObjects(wizType) > 0;
            if (hasWizard) {
                const long ratesId = OrlimoPropertyID("MainWiz", "UserRateFilePath");
                const std::string rates = util::ReadINIString("paths", "CustomVetraRatesPath", "Rates\\", true, -1);
                if (ratesId > 0) ZIV_SetBDData(ratesId, 3, rates.c_str(), 0, -1, 1);
            }
            Status(UI(12, 14));
            RuleProcEvalList("OpenOrNewProject");
            // Asked after the rule list, which may set the property itself, and before
            // LoadUserLibrary, which reads it. The program's default fills in only when the
            // property is still without a value.
            if (ZIV_GetBDDataStatus(ProjectID("LibraryFile")) <= 0 && !g_strUserLibraryFile.empty())
                SetProjectString("LibraryFile", g_strUserLibraryFile);
            if (!LinkSecondaryMeasureRuns()) Report(UI(12, 15), platform::MB_OK | platform::MB_ICONSTOP);
            // Interface flags of projects that lack them.
            auto needsSetting = [](const char* property) {
                const int s = ZIV_GetBDDataStatus(ProjectID(property));
                // No status, or a status of 9 and above, counts as not decided by the project;
                // values from 1 to 8 are left alone.
                return s <= 0 || s >= 9;
            };
            bool set = false;
            if (needsSetting("InterfaceMode")) {
                // 0 is the wizard interface and 1 the detailed one, so a project that contains
                // wizard data opens in the wizard's mode and allows it.
                SetProjectInt("InterfaceMode", hasWizard ? 0 : 1);
                set = true;
            }
            if (needsSetting("AllowWizard")) {
                SetProjectInt("AllowWizard", hasWizard ? 1 : 0);
                set = true;
            }
            if (set) m_modified = true;
            RunWizardPasses();
            Status(UI(12, 24));
            LoadCADDrawings(path);
            Status("");
            // The library comes before the input file that may refer to its entries. If it fails
            // to load, the input file is not read but the project still opens.
            if (LoadUserLibrary()) {
                Status(UI(12, 16));
                if (ReadInputFile(g_nVetraInputUnitsType, false, path, false, true, pauseErrors, pauseWarnings) != 0)
                    abandon = true;
            }
            if (!abandon) {
                Status(UI(12, 17));
                InitActiveRefs(true);
                result = 1;
                m_2DLoaded = m_3DLoaded = false;
                Load2DGeometry(true);
                Load3DGeometry(true);
                ReadCameraData();
                if (m_services.loadComplianceRuleset) m_services.loadComplianceRuleset(rulesetMissing);
                if (m_services.retrieveSimulationResults) {
                    Status(UI(12, 39));
                    m_services.retrieveSimulationResults(LastRunResultsFile(path));
                    Status("");
                }
                int version = 0;
                // The variable stays 0 when the project has no version, so all upgrade steps
                // apply. The new number may be stored only after the upgrade has looked at the old
                // one; a later open skips these steps once the project is saved.
                ReadProjectInt("OrlimoVersion", version);
                UpgradeFromDatabaseVersion(version);
                SetProjectInt("OrlimoVersion", kDatabaseVersion);
                if (m_inputErrors > 0 && !g_pActiveBatchProgressWnd) m_services.showErrorManager(m_errorStore);
            }
        }
        if (readRuns && m_services.readParametricRunFile) {
            const size_t dot = path.rfind('.');
            m_services.readParametricRunFile(path.substr(0, dot) + ".prd");
        }
    }
    Status("");
    if (frame) frame->m_nProjectReady = 1;
    if (abandon) {
        m_services.postCommand(kExitCommand);
    } else if (updateViews && frame) {
        // While the program is still starting the views are not switched here; the flag leaves
        // word that a project is already open.
        if (g_bStartupComplete) {
            frame->SetProgramMode(-1, -1, true);
            frame->SelectProjectTabView(nullptr);
            if (checkRates && !g_pActiveBatchProgressWnd) frame->CheckForUtilityRateUpdates(path.c_str(), true);
        } else {
            g_bProjectOpenedDuringStartup = 1;
        }
    }
    return result;
}

void CZq2Doc::UpgradeFromDatabaseVersion(int version) {
    // An object of the type whose window element k (0-2) has a category above
    // 0 and any of the window properties set by the user (status 7).
    auto userWindowValues = [](const char* type, std::initializer_list<const char*> properties) {
        const int typeId = OrlimoTypeID(type);
        const long category = OrlimoPropertyID(type, "GTCCategory");
        if (typeId <= 0 || category <= 0) return false;
        for (int object = 0; object < ZIV_GetNumObjects(typeId); ++object)
            for (int k = 0; k < 3; ++k) {
                int value = 0;
                // An element whose category is 0 or unreadable is passed over, so user values left
                // there do not raise the message.
                if (!ZIV_SetDataInteger(category + k, &value, 0, -1, object) || value <= 0) continue;
                for (const char* property : properties) {
                    const long id = OrlimoPropertyID(type, property);
                    if (id > 0 && ZIV_GetBDDataStatus(id, k, object) == ORLIMO_STATUS_USER_DEFINED) return true;
                }
            }
        return false;
    };
    // This step changes nothing in the project: it tells the user which parts, shells, runs or
    // both, hold window values set by hand.
    if (version < 4) {
        const bool shells = userWindowValues("ShellWiz", {"WindowHeight", "WinSillHeight", "WinFrameWidth",
                                                          "PercentGlass1", "PercentGlass2", "PercentGlass3",
                                                          "PercentGlass4", "PercentGlass5"});
        const bool runs = userWindowValues("EEMRun", {"WindowHeight", "WinSillHeight", "PercentGlass1",
                                                      "PercentGlass2", "PercentGlass3", "PercentGlass4",
                                                      "PercentGlass5"});
        if (shells || runs) {
            const std::string part = shells && runs ? UI(12, 37) : shells ? UI(12, 35) : UI(12, 36);
            Report(UI(12, 27) + part + UI(12, 28) + UI(12, 29) + g_strEditionTitle + UI(12, 30) + UI(12, 31) +
                       UI(12, 32) + UI(12, 33) + UI(12, 34),
                   platform::MB_OK | platform::MB_ICONSTOP);
        }
    }
    const int primType = OrlimoTypeID("PrimWiz");
    // For versions below 5 the flags that say a capacity was specified are derived from the sizes:
    // a BoilerElecDem set by the user for element 1 sets SpecifyBlrCap for element 1, and sizes
    // not set by the user leave the flag alone.
    if (version < 5 && primType > 0 && ZIV_GetNumObjects(primType) > 0) {
        auto userSet = [](const char* property, int element) {
            const long id = OrlimoPropertyID("PrimWiz", property);
            return id > 0 && ZIV_GetBDDataStatus(id, element) == ORLIMO_STATUS_USER_DEFINED;
        };
        auto setFlag = [](const char* property, int element) {
            const long id = OrlimoPropertyID("PrimWiz", property);
            const int one = 1;
            if (id > 0) ZIV_SetBDData(id + element, 0, &one, 0, -1, ORLIMO_STATUS_USER_DEFINED);
        };
        for (int element = 0; element < 2; ++element) {
            if (userSet("ChillerSize", element)) setFlag("SpecifyChlrCap", element);
            if (userSet("BoilerSize", element) || userSet("BoilerElecDem", element)) setFlag("SpecifyBlrCap", element);
        }
    }
}

int CZq2Doc::RunWizardPasses() {
    const int wizType = OrlimoTypeID("MainWiz");
    const int measureType = OrlimoTypeID("Measure");
    const bool hasWizard = wizType > 0 && ZIV_GetNumObjects(wizType) > 0;
    const bool hasMeasures = measureType > 0 && ZIV_GetNumObjects(measureType) > 0;
    Status(UI(12, 38));
    // Pass 1 sets the wizard up and later passes only evaluate its rules again. A further pass is
    // needed while the duplicate check had symbol texts to fix, since the rules then have to see
    // the changed ones. A project without a wizard still goes through the check.
    int pass = 1;
    for (;; ++pass) {
        if (hasWizard && pass == 1) {
            int wizardType = 0;
            const long typeId = OrlimoPropertyID("MainWiz", "WizardType");
            if (typeId > 0) ZIV_SetDataInteger(typeId, &wizardType, 0);
            std::string name;
            const long nameId = ZIV_GetDatabaseID("Project:Name");
            if (nameId > 0) ZIV_SetDataString(nameId, name);
            if (name.empty()) {  // the project object's own name while the property has none
                int error = 0;
                const int projectType = OrlimoTypeID("Project");
                const char* own = projectType > 0 && ZIV_GetNumObjects(projectType) > 0
                                      ? ZIV_GetObject(projectType, &error, 0)
                                      : nullptr;
                if (own) name = own;
            }
            if (name.empty() && m_services.makeUniqueProjectName) name = m_services.makeUniqueProjectName();
            if (m_services.initBuildingWizard && m_services.initBuildingWizard(name, wizardType)) {
                m_wizardType = wizardType;
                m_wizardProjectName = name;
                if (hasMeasures && m_services.evalPostWizardRulelists) m_services.evalPostWizardRulelists(1);
            }
        } else if (hasWizard) {
            if (m_services.evalWizardInputRulelist && m_services.evalWizardInputRulelist() && hasMeasures) {
                RuleProcEvalList("PostWizardInput");
                RuleProcEvalList("EEMWizard");
            }
        }
        // The cap of 49 passes ends the loop if the check keeps finding something to fix.
        if (ZIV_CheckAndFixUserSymbolsWithDuplicateStrings() <= 0 || pass >= 49) break;
    }
    if (hasWizard && m_services.checkWizardGlassSelections) m_services.checkWizardGlassSelections();
    return pass;
}

std::string CZq2Doc::LastRunResultsFile(const std::string& projectPath) {
    std::string run = "Baseline Design";
    const int wizType = OrlimoTypeID("MainWiz");
    const long baselineId = OrlimoPropertyID("MainWiz", "BaselineEEMName");
    std::string baseline;
    if (wizType > 0 && ZIV_GetNumObjects(wizType) > 0 && baselineId > 0 && ZIV_GetBDDataStatus(baselineId) > 0 &&
        ZIV_SetDataString(baselineId, baseline) && !baseline.empty())
        run = baseline;
    // Jobs/Tower.zq2 gives Jobs/Tower - Baseline Design.srp; a baseline name stored in the wizard
    // data takes the place of Baseline Design.
    const size_t dot = projectPath.rfind('.');
    return projectPath.substr(0, dot) + (run.empty() ? std::string() : " - " + run) + ".srp";
}

bool CZq2Doc::ReportMissingFiles(const std::vector<long>& ids, const std::vector<int>& indexes,
                                 const std::vector<std::string>& names, int count) {
    const unsigned stop = platform::MB_OK | platform::MB_ICONSTOP;
    // count may exceed what the lists hold, so it is cut to the shortest of the three before they
    // are indexed together.
    count = std::min({count, static_cast<int>(ids.size()), static_cast<int>(indexes.size()),
                      static_cast<int>(names.size())});
    bool complianceMissing = false;
    std::string electric, gas;
    struct WindowEntry {
        int shell;
        const char* kind;
        int element;
        std::string file;
    };
    std::vector<WindowEntry> windows;
    // The category of the entry's object (element given) is 98: a window
    // report file is named.
    auto category98 = [](const char* type, const char* property, int element, int object) {
        const long id = OrlimoPropertyID(type, property);
        int value = 0;
        return id > 0 && ZIV_SetDataInteger(id + element, &value, 0, -1, object) != 0 && value == 98;
    };
    for (int i = 0; i < count; ++i) {
        const long id = ids[static_cast<size_t>(i)];
        const long property = PropertyOfID(id);
        const int element = ElementOfID(id);
        const int object = indexes[static_cast<size_t>(i)];
        const std::string& file = names[static_cast<size_t>(i)];
        if (property <= 0) continue;
        // Tested before the file name, because missing compliance rules count even when no name
        // came with them.
        if (property == ProjectID("ComplianceRules")) {
            complianceMissing = true;
            continue;
        }
        if (file.empty()) continue;
        for (const auto& [rate, utility, missing] :
             {std::tuple<const char*, const char*, std::string*>{"ElecRate", "ElecUtility", &electric},
              std::tuple<const char*, const char*, std::string*>{"GasRate", "GasUtility", &gas}}) {
            // A rate file is reported only while its utility reads 0; with another value the
            // missing file is passed over. When several entries match, the last name stays.
            if (property != OrlimoPropertyID("MainWiz", rate)) continue;
            int value = 0;
            const long utilityId = OrlimoPropertyID("MainWiz", utility);
            // A utility that cannot be read counts as 0 (the read's default).
            if (utilityId > 0) ZIV_SetDataInteger(utilityId, &value, 0, -1, -1);
            if (utilityId > 0 && value == 0) *missing = file;
        }
        // The entry matters only when the category of that same element is 98. Elements count from
        // 0 and the message from 1, so element 0 is shown as window 1.
        if (element <= 2 && property == OrlimoPropertyID("ShellWiz", "GTC_WindowFile") &&
            category98("ShellWiz", "GTCCategory", element, object))
            windows.push_back({object, "Window", element + 1, file});
        if (element <= 2 && property == OrlimoPropertyID("ShellWiz", "DGTC_WindowFile") &&
            category98("ShellWiz", "DGTCCategory", element, object))
            windows.push_back({object, "Door", element + 1, file});
        if (property == OrlimoPropertyID("ShellWiz", "GlazingType") &&
            category98("ShellWiz", "GlazingCategory", 0, object))
            windows.push_back({object, "Skylight", 1, file});
    }
    if (complianceMissing) Report(UI(10, 108), stop);
    if (!electric.empty() || !gas.empty()) {
        std::string text = !electric.empty() && !gas.empty() ? Fill(UI(10, 222), {electric, gas})
                           : !electric.empty()                ? Fill(UI(10, 221), {"Electric", electric})
                                                              : Fill(UI(10, 221), {"Gas", gas});
        Report(text + UI(10, 223), stop);
    }
    if (!windows.empty()) {
        const int shellType = OrlimoTypeID("ShellWiz");
        const bool severalShells = shellType > 0 && ZIV_GetNumObjects(shellType) > 1;
        std::string text = UI(10, 224);
        for (const WindowEntry& w : windows) {
            if (severalShells) {
                std::string shell;
                ZIV_SetDataString(OrlimoPropertyID("ShellWiz", "Name"), shell, 1, 0, -1, w.shell);
                text += Fill(UI(10, 225), {shell, w.kind, w.file}, w.element);
            } else {
                text += Fill(UI(10, 226), {w.kind, w.file}, w.element);
            }
        }
        Report(text + UI(10, 223), stop);
    }
    return complianceMissing;
}

bool CZq2Doc::LinkSecondaryMeasureRuns() {
    const int mainType = OrlimoTypeID("EEMRun"), secondType = OrlimoTypeID("EEMRun2");
    if (mainType <= 0 || secondType <= 0) return true;
    const int runs = ZIV_GetNumObjects(mainType);
    if (ZIV_GetNumObjects(secondType) >= runs) return true;
    const long secondaryId = OrlimoPropertyID("EEMRun", "SecondaryRun");
    const long mainRunId = OrlimoPropertyID("EEMRun2", "MainRun");
    // The object name of a run: the class's name pseudo-property.
    const long nameId = static_cast<long>(mainType) * 1000000 + ORLIMO_PSEUDO_NAME;
    for (int run = 0; run < runs; ++run) {
        std::string name;
        if (!ZIV_SetActiveObjectIndex(mainType, run) || !ZIV_SetDataString(nameId, name, 1, 0, -1, run) ||
            name.empty())
            return false;
        if (!ZIV_CreateObject(secondType)) return false;
        const int second = ZIV_GetActiveObjectIndex(secondType);
        // The pair refers to each other in two ways: the main run stores the index of its new
        // partner, the partner stores the main run by name. A failure stops at once and leaves the
        // pairs made so far.
        if (second < 0 || secondaryId <= 0 || mainRunId <= 0 ||
            ZIV_SetBDData(secondaryId, 0, &second, 0, run, ORLIMO_STATUS_USER_DEFINED) < 0 ||
            ZIV_SetBDData(mainRunId, 4, name.c_str(), 0, second, ORLIMO_STATUS_USER_DEFINED) < 0)
            return false;
    }
    return true;
}

bool CZq2Doc::CreateProjectFromInputFile(const CreateProjectAnswers& answers) {
    std::string folder = SlashPath(answers.projectsFolder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string relative = SlashPath(answers.newProjectFile);
    std::string error;
    size_t slash;
    // newProjectFile may bring folders of its own: Tower/Tower.zq2 moves Tower/ over to folder and
    // leaves Tower.zq2. Each level is created when missing; a leading slash ends the loop.
    while ((slash = relative.find('/')) != std::string::npos && slash > 0) {
        folder += relative.substr(0, slash + 1);
        relative = relative.substr(slash + 1);
        if (!util::DirectoryExists(folder)) util::CreateAndEnterDirectory(folder);
    }
    if (!util::DirectoryExists(folder)) {
        error = "Error creating new project directory:\n\n   " + folder;
    } else {
        Status("Creating new project.");
        const std::string target = folder + (relative.size() >= 4 ? relative.substr(0, relative.size() - 4) : relative) + ".inp";
        std::error_code ec;
        // The input file is copied beside the new project under the project's name, replacing an
        // earlier one there. The error_code form reports a failure through ec instead of throwing.
        fs::copy_file(SlashPath(answers.inputFile), target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "Error copying Vetra input file from:\n   " + answers.inputFile + "\nto:\n   " + target;
        } else {
            LoadRulesetFile();
            m_wizardType = -1;
            m_wizardProjectName.clear();
            // The Project object must exist before the properties below can be stored, and they
            // must be stored before the file is written. OpenProject then reads the finished file
            // back like any other project.
            if (!ZIV_CreateObject(OrlimoTypeID("Project"), answers.projectName.c_str(), 0, 0, 1, 1)) {
                error = "Error creating new project component.";
            } else {
                SetProjectInt("InputUnitsType", g_nVetraInputUnitsType);
                SetProjectInt("OutputUnitsType", g_nVetraOutputUnitsType);
                SetProjectInt("ProductCode", g_nEdition);
                SetProjectInt("InterfaceMode", 1);
                SetProjectInt("AllowWizard", 0);
                SetProjectString("WeatherFile", answers.weatherFile);
                SetProjectString("LibraryFile", answers.libraryFile);
                StoreProgramVersion();
                const std::string project = folder + relative;
                if (!m_services.writeProjectFile(project)) error = "Error writing project file:\n\n   " + project;
            }
        }
        Status("");
    }
    // Each failed step leaves its text in error and skips the rest, so one message is shown at the
    // end.
    if (!error.empty()) {
        platform::MessageBox(error, g_strEditionTitle, platform::MB_OK);
        return false;
    }
    return true;
}

// --- new and save roads --------------------------------------------------------------

int ClearUserObjects() {
    int deleted = 0;
    // Objects are deleted from the last index down, because a deletion moves the ones behind it
    // forward. Kind 0 marks the user's objects; the others are left in place.
    for (const orlimo::ClassDef& c : orlimo::CurrentDefinition().classes())
        for (int i = ZIV_GetNumObjects(c.id) - 1; i >= 0; --i) {
            int error = 0, kind = -1;
            if (ZIV_GetObject(c.id, &error, i, ORLIMO_ANY_KIND, &kind) && !error && kind == 0 &&
                ZIV_DeleteObject(c.id, i))
                ++deleted;
        }
    return deleted;
}

int CZq2Doc::InitNewProject(const char* nameIn, const char* folderIn, bool batch) {
    if (m_services.clearInstalledMeasureRun) m_services.clearInstalledMeasureRun();
    DeleteCADDrawings();
    DeleteParametricRuns();
    // The project open so far leaves the building database: one Project (and
    // its objects) at a time. The libraries' objects stay.
    ClearUserObjects();
    m_wizardType = -1;
    m_wizardProjectName.clear();
    LoadRulesetFile();
    const std::string name = nameIn ? std::string(nameIn) : MakeUniqueProjectName();
    if (!ZIV_CreateObject(OrlimoTypeID("Project"), name.c_str(), 0, 0, 1, 1)) {
        platform::MessageBox(UI(12, 6), g_strEditionTitle, platform::MB_OK);
        return 0;
    }
    SetProjectInt("InputUnitsType", g_nVetraInputUnitsType);
    SetProjectInt("OutputUnitsType", g_nVetraOutputUnitsType);
    SetProjectInt("ProductCode", g_nEdition);
    RuleProcEvalList("OpenOrNewProject");
    if (ZIV_GetBDDataStatus(ProjectID("LibraryFile")) <= 0 && !g_strUserLibraryFile.empty())
        SetProjectString("LibraryFile", g_strUserLibraryFile);
    // A batch project starts in wizard mode with the wizard allowed. Otherwise the detailed
    // interface is the start, and OnNewDocument changes it back to 0 when the wizard was chosen.
    SetProjectInt("InterfaceMode", batch ? 0 : 1);
    if (batch) SetProjectInt("AllowWizard", 1);
    m_modified = true;
    std::string folder;
    // With no folder given the project gets one named after itself; a given folder is used
    // directly.
    if (folderIn) {
        folder = SlashPath(folderIn);
        if (!folder.empty() && folder.back() != '/') folder += '/';
    } else {
        folder = SlashPath(util::ReadINIString("paths", "ProjectPath", "Projects\\", true));
        if (!folder.empty() && folder.back() != '/') folder += '/';
        folder += name + "/";
    }
    const std::string project = folder + name + ".zq2";
    util::CreateAndEnterDirectory(project);
    SetPathName(project, false);
    if (LoadUserLibrary()) {
        Status(UI(12, 7));
        // noFile is true: a new project has no input file, but the reader still has to run, as it
        // also does for a project whose input file is missing. A non-zero result is handed on as
        // the request to abandon.
        const int r = ReadInputFile(g_nVetraInputUnitsType, true, project, false, true, -1, -1);
        if (r != 0) {
            Status("");
            return r;
        }
    }
    if (!m_logFile.empty()) m_services.writeLogFile(UI(12, 8), m_logFile, 1);
    if (m_inputErrors > 0 && !batch) m_services.showErrorManager(m_errorStore);
    Status("");
    if (m_services.loadNewProjectRuleset) m_services.loadNewProjectRuleset();
    return 0;
}

bool CZq2Doc::SaveProject(const std::string& pathIn, bool writeInputFile) {
    const std::string path = SlashPath(pathIn);
    {
        // The file must be creatable; an existing one is left as it is.
        const bool existed = util::FileExists(path);
        // Opening for append tests the right to write without truncating an existing project. If
        // the file was not there, the empty one the probe made is removed again.
        std::ofstream probe(path, std::ios::app);
        if (!probe) {
            platform::MessageBox("The project file cannot be written:\n   " + path, g_strEditionTitle,
                                 platform::MB_OK | platform::MB_ICONSTOP);
            return false;
        }
        probe.close();
        if (!existed) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
    // Version, camera and drawing paths are values in the database, so they have to be stored
    // before writeProjectFile puts it on disk.
    SetProjectInt("OrlimoVersion", kDatabaseVersion);
    StoreProgramVersion();
    if (writeInputFile) WriteCameraData();
    StoreCADFilePaths(path);
    Status(UI(12, 9));
    bool result = false;
    // The measure run is taken out for the write so that the file gets the project without it, and
    // put back before the write is judged, so a failed save restores it too. -1 means there was
    // none.
    const int installedRun = m_services.uninstallMeasureRunForSave ? m_services.uninstallMeasureRunForSave() : -1;
    const bool written = m_services.writeProjectFile(path) != 0;
    if (installedRun >= 0 && m_services.reinstallMeasureRun) m_services.reinstallMeasureRun(installedRun);
    if (written) {
        const std::string log = path.size() > 4 ? path.substr(0, path.size() - 4) + ".zql" : std::string();
        m_logFile = log;
        // A failed log does not stop the save: the input file is still written, and the document
        // merely stays modified.
        bool ok = true;
        if (!log.empty() && !m_services.writeLogFile(UI(12, 10), log, 0)) {
            platform::MessageBox("The project log could not be written:\n   " + log, g_strEditionTitle,
                                 platform::MB_OK | platform::MB_ICONSTOP);
            ok = false;
        }
        // The parametric runs go beside the project, after its log and
        // before its input file.
        if (m_services.writeParametricRunFile) m_services.writeParametricRunFile(path);
        if (writeInputFile) {
            Status(UI(12, 11));
            const std::string input = path.substr(0, path.size() - 3) + "inp";
            if (!m_services.writeInputFile(input, m_userLibrary, 0)) {
                platform::MessageBox(Format(UI(12, 40), input), g_strEditionTitle,
                                     platform::MB_OK | platform::MB_ICONSTOP);
                ok = false;
            }
        }
        // Cleared only when project, log and requested input file were written, so otherwise the
        // user is still asked about unsaved changes.
        if (ok) m_modified = false;
        result = ok;
    }
    Status("");
    return result;
}

}  // namespace shell

// --- CAD drawings -------------------------------------------------------------------

namespace shell {

std::string RelativeDrawingPath(const std::string& drawingIn, const std::string& baseIn, int& levels) {
    const std::string drawing = SlashPath(drawingIn);
    std::string base = SlashPath(baseIn);
    levels = 0;
    std::string relative = drawing;
    auto startsNoCase = [](const std::string& s, const std::string& head) {
        if (s.size() < head.size()) return false;
        for (size_t i = 0; i < head.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(head[i])))
                return false;
        return true;
    };
    if (base.size() > 4 && !SameNoCase(SlashPath(base), "C:/Untitled")) {
        int count = 0;
        size_t slash;
        // The base climbs one folder per round until the drawing lies below it. Drawing
        // Jobs/Cad/plan.dwg with base Jobs/Tower/Tower.zq2: Jobs/Tower/ does not match, Jobs/
        // does, so levels is 2 and the result Cad/plan.dwg. A slash at position 0 ends the climb,
        // so sharing the root alone keeps the full path with levels 0.
        while (levels == 0 && (slash = base.rfind('/')) != std::string::npos && slash > 0) {
            base = base.substr(0, slash + 1);
            ++count;
            if (base.size() < drawing.size() && startsNoCase(drawing, base)) {
                levels = count;
                relative = drawing.substr(base.size());
            }
            base.pop_back();
        }
    }
    return relative;
}

std::string ResolveDrawingPath(const std::string& storedIn, const std::string& baseIn, int levels) {
    const std::string stored = SlashPath(storedIn);
    std::string base = SlashPath(baseIn);
    // Level 0 marks a path stored in full, as RelativeDrawingPath returns it when nothing is
    // shared.
    if (levels <= 0 || base.empty()) return stored;
    int climbed = 0;
    // The reverse climb: from Jobs/Tower/Tower.zq2 two levels lead to Jobs, and Cad/plan.dwg
    // becomes Jobs/Cad/plan.dwg. A project moved together with its drawings finds them again this
    // way. If the base runs out first, the stored path is returned as it is.
    while (climbed < levels && !base.empty()) {
        const size_t slash = base.rfind('/');
        base = slash == std::string::npos ? std::string() : base.substr(0, slash);
        if (!base.empty()) ++climbed;
    }
    if (!base.empty() && climbed == levels) return base + "/" + stored;
    return stored;
}

double DrawingScaleFactor(int scaleUnits, float scaleValue) {
    const double perFoot = CadUnitsPerFoot(scaleUnits);
    // An unknown unit or a scale of 0 gives the neutral factor 1 and keeps the division defined.
    // With 12 units per foot and a scale value of 48 the factor is 0.25.
    if (perFoot <= 0 || scaleValue == 0) return 1;
    return perFoot / scaleValue;
}

void CZq2Doc::LoadCADDrawings(const std::string& projectPath) {
    DeleteCADDrawings();
    const int type = OrlimoTypeID("CADFile");
    if (type <= 0) return;
    const long fileId = OrlimoPropertyID("CADFile", "FileName");
    const long offsetId = OrlimoPropertyID("CADFile", "FilePathOffset");
    const int count = ZIV_GetNumObjects(type);
    for (int i = 0; i < count; ++i) {
        int error = 0;
        const char* n = ZIV_GetObject(type, &error, i);
        const std::string name = n && !error ? n : "";
        std::string file;
        int offset = 0;
        // An entry needs a name, a file and a level count; the file cannot be resolved without the
        // last, so an incomplete entry is skipped.
        if (fileId <= 0 || offsetId <= 0 || ZIV_GetBDDataStatus(fileId, 0, i) <= 0 ||
            !ZIV_SetDataString(fileId, file, 1, 0, -1, i) || ZIV_GetBDDataStatus(offsetId, 0, i) <= 0 ||
            !ZIV_SetDataInteger(offsetId, &offset, 0, -1, i) || file.empty() || name.empty())
            continue;
        auto drawing = std::make_unique<CAutoCadData>();
        // The index ties the drawing to its database entry; positions in m_drawings differ from it
        // once an entry has been skipped.
        drawing->SetOrlimoCADFileComponentIndex(i);
        const std::string stored = file;
        file = ResolveDrawingPath(file, projectPath, offset);
        bool changed = false;
        // Three places are tried in turn: the path resolved against the project, the stored path
        // as it stands, and a file the user picks. Any but the first marks the entry as changed,
        // so its new location is stored below.
        if (!util::FileExists(file)) {
            changed = true;
            if (util::FileExists(SlashPath(stored))) {
                file = SlashPath(stored);
            } else {
                const std::string missing = file;
                file.clear();
                if (platform::MessageBox(Format(UI(12, 25), missing), g_strEditionTitle,
                                         platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES &&
                    m_services.chooseDrawing) {
                    std::string chosen;
                    if (m_services.chooseDrawing(chosen)) file = chosen;
                }
            }
        }
        if (file.empty() || !util::FileExists(file)) continue;
        if (!drawing->ReadFile(file, name, 0)) {
            platform::MessageBox(Format(UI(12, 26), file) + "\n\n" + drawing->Error(), g_strEditionTitle,
                                 platform::MB_OK);
            continue;
        }
        drawing->CloseFile();
        m_drawings.push_back(std::move(drawing));
        CAutoCadData& d = *m_drawings.back();
        if (changed) StoreCADFilePath(file, nullptr, static_cast<int>(m_drawings.size()) - 1);
        int units = 0;
        float scale = 0, x = 0, y = 0, azimuth = 0;
        auto readFloat = [i](const char* p, float& v) {
            const long id = OrlimoPropertyID("CADFile", p);
            return id > 0 && ZIV_GetBDDataStatus(id, 0, i) > 0 && ZIV_SetDataFloat(id, &v, 0, 0, i) != 0;
        };
        const long unitsId = OrlimoPropertyID("CADFile", "ScaleUnits");
        // All five values must be present; with one missing the drawing keeps the scale, origin
        // and rotation it was read with.
        if (unitsId > 0 && ZIV_GetBDDataStatus(unitsId, 0, i) > 0 && ZIV_SetDataInteger(unitsId, &units, 0, -1, i) &&
            readFloat("ScaleValue", scale) && readFloat("OriginX", x) && readFloat("OriginY", y) &&
            readFloat("Azimuth", azimuth)) {
            if (CadUnitsPerFoot(units) <= 0)
                std::fprintf(stderr, "Drawing %s: scale units %d unknown; the drawing keeps its own scale.\n",
                             file.c_str(), units);
            d.SetUnits(units);
            d.SetScaleFactor(DrawingScaleFactor(units, scale));
            d.SetOriginX(x);
            d.SetOriginY(y);
            d.SetAzimuth(azimuth);
        }
    }
}

void CZq2Doc::StoreCADFilePath(const std::string& drawingPath, const char* basePath, int drawing) {
    if (drawingPath.empty() || !util::FileExists(drawingPath)) return;
    // A null base means the current project, as during a load; a save passes the path being
    // written, which can be a new one.
    const std::string base = basePath ? std::string(basePath) : m_path;
    int levels = 0;
    const std::string relative = RelativeDrawingPath(drawingPath, base, levels);
    if (drawing < 0 || drawing >= static_cast<int>(m_drawings.size()) || !m_drawings[drawing]) return;
    const int component = m_drawings[drawing]->GetOrlimoCADFileComponentIndex();
    if (component < 0) return;
    const long fileId = OrlimoPropertyID("CADFile", "FileName");
    const long offsetId = OrlimoPropertyID("CADFile", "FilePathOffset");
    // File name and level count belong together: ResolveDrawingPath can use one only with the
    // other, so both are stored from the same call.
    if (fileId > 0) ZIV_SetBDData(fileId, 3, relative.c_str(), 0, component, ORLIMO_STATUS_USER_DEFINED);
    if (offsetId > 0) ZIV_SetBDData(offsetId, 0, &levels, 0, component, ORLIMO_STATUS_USER_DEFINED);
}

// Run on each save, because after a save under another path the old relative part and level count
// no longer fit.
void CZq2Doc::StoreCADFilePaths(const std::string& projectPath) {
    for (size_t i = 0; i < m_drawings.size(); ++i) {
        const std::string& p = m_drawings[i]->GetPathFileName();
        if (!p.empty() && util::FileExists(p)) StoreCADFilePath(p, projectPath.c_str(), static_cast<int>(i));
    }
}

// The comparison is exact, so the path must be spelled with the same case and slashes as the
// drawing's own.
int CZq2Doc::FindCADDrawing(const std::string& path) const {
    for (size_t i = 0; i < m_drawings.size(); ++i)
        if (m_drawings[i]->GetPathFileName() == path) return static_cast<int>(i);
    return -1;
}

}  // namespace shell

// --- geometry caches and picking ------------------------------------------------------


namespace shell {

namespace {
constexpr long long kBytesPerPiece = 143360;  // page file per piece of 3-D geometry
}

void CZq2Doc::Delete2DGeometry() {
    m_floors.clear();
    m_selected2D = nullptr;
}

void CZq2Doc::Delete3DGeometry() {
    m_3DObjects.clear();
    // The picks and the selection are plain pointers to pieces owned by m_3DObjects, so they have
    // to go whenever the objects do.
    m_pickedComponents.clear();
    m_geometryErrors.clear();
    m_geometryErrorRecords.clear();
    m_selectedComponent = nullptr;
}

void CZq2Doc::CollectGeometryErrors(int kind) {
    // Kinds 0-13 are the components' own polygons (item 0); overhangs, fins
    // and recesses (14-19) exist only where their sizes are given.
    if (kind < 0 || kind > 13) return;
    std::vector<int> refs, items;
    if (Extora_GetGeometryRefsAndOffsets(kind, &refs, &items) <= 0) return;
    for (size_t i = 0; i < refs.size() && i < items.size(); ++i) {
        // A component has an error when its reference is listed for the kind but no geometry
        // record can be had for item 0.
        if (items[i] != 0 || Extora_GetGeometryByRefIdx(kind, refs[i], 0) != nullptr) continue;
        auto record = std::make_unique<CVtkComponentData>();
        record->kind = kind;
        record->reference = refs[i];
        const char* name = Extora_GetComponentName(VetraExpGetCommandFromReference(refs[i]), refs[i]);
        record->name = name ? name : "";
        // This list holds bare pointers; m_geometryErrorRecords owns the records, and moving the
        // unique_ptr does not move the record itself.
        m_geometryErrors.push_back(record.get());
        m_geometryErrorRecords.push_back(std::move(record));
    }
}

void CZq2Doc::Load2DGeometry(bool showStatus) {
    if (m_2DLoaded) return;
    m_2DLoaded = true;
    Delete2DGeometry();
    if (showStatus) Status(UI(12, 0));
    m_floors = BuildFloorObjects(m_background3D);
    // The current floor survives a reload while its index is still valid; otherwise the index
    // returns to 0, also when there are no floors.
    if (m_currentFloor < 0 || m_currentFloor >= static_cast<int>(m_floors.size())) m_currentFloor = 0;
    if (showStatus) Status("");
}

void CZq2Doc::Store3DColorAndLightSettings() {
    CreateMissingFacetColorObjects();
    // The lights in the light sets' order: camera, top, bottom, left, right.
    const double lights[5] = {m_lights[0].intensity, m_lights[4].intensity, m_lights[3].intensity,
                              m_lights[2].intensity, m_lights[1].intensity};
    StoreFacetColorSettings(DefaultColorTables(), lights,
                            CommandComponentNames(KLOOMGetVetraCommandIndex("CONSTRUCTION", 0)),
                            CommandComponentNames(KLOOMGetVetraCommandIndex("GLASS-TYPE", 0)));
}

bool CZq2Doc::Load3DGeometry(bool showStatus) {
    // False means that no new load took place or that a kind failed. The flag is set before the
    // work, so a failed load is not repeated until someone clears it.
    if (m_3DLoaded) return false;
    m_3DLoaded = true;
    ++m_3DGeneration;
    Delete3DGeometry();
    if (showStatus) Status(UI(12, 1));
    int v = 0;
    if (ReadProjectInt("Render3DMethod", v)) m_render3DMethod = v;
    if (ReadProjectInt("Manip3DMethod", v)) m_manip3DMethod = v;
    if (ReadProjectInt("Background3D", v)) m_background3D = v;
    Store3DColorAndLightSettings();
    bool shown[20] = {};
    const long kindsId = ProjectID("Render3DObjtype");
    long long total = 0;
    for (int k = 0; k < 20; ++k) {
        int on = 0;
        // A kind is shown only when its element has a value and that value is above 0; the
        // identifiers of the twenty kinds follow one another.
        shown[k] = kindsId > 0 && ZIV_GetBDDataStatus(kindsId + k) > 0 && ZIV_SetDataInteger(kindsId + k, &on) && on > 0;
        if (shown[k]) total += Extora_GetNumObjects(k);
    }
    // Of this load's project and kinds: a project opened after one with 3-D
    // geometry, or with every kind unmarked since, has none.
    m_has3DObjects = total > 0;
    bool build = true;
    const long availableMB = m_services.availableMemoryMB ? m_services.availableMemoryMB() : 0;
    // 10,000 pieces take 1,433,600,000 bytes, or 1,367 MB; with less available the user decides.
    // The 64-bit type is needed because the product passes the 32-bit range at about 15,000
    // pieces.
    if (total * kBytesPerPiece > static_cast<long long>(availableMB) * 1024 * 1024) {
        char text[512];
        std::snprintf(text, sizeof text, (UI(12, 22) + UI(12, 23)).c_str(),
                      static_cast<int>(total * kBytesPerPiece / (1024 * 1024)), static_cast<int>(availableMB));
        build = m_services.confirmMemory
                    ? m_services.confirmMemory(text)
                    : platform::MessageBox(text, g_strEditionTitle, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) ==
                          platform::IDOK;
    }
    if (build) {
        for (int k = 0; k < 20; ++k) {
            // Kinds 4 and 7 are built even when not marked and are only hidden, so their pieces
            // can be found without being shown.
            if (!shown[k] && k != 4 && k != 7) continue;
            auto object = std::make_unique<CVetraObjectData>();
            object->kind = k;
            object->hidden = !shown[k];
            if (m_services.buildObject) {
                object->success = m_services.buildObject(*object);
            } else {
                // One piece per geometry record of the kind, in one pass over
                // its components (asking for the n-th object one by one
                // walked the kind again for each).
                std::vector<std::int32_t> refs;
                std::vector<const std::int32_t*> records;
                std::vector<unsigned> flags;
                const int n = CollectCommandGeometry(k, refs, records, flags, m_render3DMethod == 0);
                for (int i = 0; i < n; ++i) {
                    const std::size_t at = static_cast<std::size_t>(i);
                    auto piece = std::make_unique<CVtkComponentData>();
                    piece->kind = k;
                    piece->reference = refs[at];
                    piece->flags = static_cast<int>(flags[at]);
                    const char* name = Extora_GetComponentName(VetraExpGetCommandFromReference(refs[at]), refs[at]);
                    piece->name = name ? name : "";
                    object->pieces.push_back(std::move(piece));
                }
            }
            const bool ok = object->success;
            m_3DObjects.push_back(std::move(object));
            if (ok) CollectGeometryErrors(k);
            // One failing kind discards what was already built, so no half-built set of objects
            // stays in the document.
            if (!ok) {
                Delete3DGeometry();
                if (showStatus) Status("");
                return false;
            }
        }
    }
    if (!m_geometryErrors.empty() && m_services.showGeometryErrors) m_services.showGeometryErrors();
    if (showStatus) Status("");
    return true;
}

int CZq2Doc::CollectPickedComponents(const std::vector<PickedActor>& picked, const double p[3]) {
    m_pickedComponents.clear();
    std::vector<double> distances;
    int count = 0;
    for (const auto& object : m_3DObjects)
        for (const auto& piece : object->pieces) {
            // Pieces with bit 0 of their flags clear, or without an actor, cannot be picked.
            if (!(piece->flags & 1) || !piece->actor) continue;
            for (const PickedActor& a : picked) {
                if (a.actor != piece->actor) continue;
                double d = 0;
                for (int i = 0; i < 3; ++i) d += (a.position[i] - p[i]) * (a.position[i] - p[i]);
                size_t at = 0;
                while (at < distances.size() && !(distances[at] > d)) ++at;
                // The two lists grow in step, nearest first: distances 4, 9 and 1 arrive in this
                // order and end as 1, 4, 9. Equal distances keep the order in which they were
                // found.
                distances.insert(distances.begin() + static_cast<long>(at), d);
                m_pickedComponents.insert(m_pickedComponents.begin() + static_cast<long>(at), piece.get());
                ++count;
                // A piece enters the list once, even if its actor was picked several times.
                break;
            }
        }
    return count;
}

// The return value speaks of the 3-D pieces alone; the result in the floors comes through
// foundIn2D. Both are searched on each call, so the plan and the 3-D selection follow the same
// choice.
bool CZq2Doc::SelectGeometryObject(bool* foundIn2D, int reference, int kind) {
    bool found = false;
    auto select = [this, &found](C2DGeoData& g, int floor) {
        // The old selection has to be undone first, since one plan object at most is selected.
        // m_currentFloor changes too, so that the floor with the new one is current.
        if (m_selected2D) m_selected2D->Deselect();
        g.selected = true;
        m_selected2D = &g;
        m_currentFloor = floor;
        found = true;
    };
    for (size_t f = 0; f < m_floors.size() && !found; ++f) {
        C2DFloorGeoData& floor = *m_floors[f];
        if (floor.kind == kind && floor.reference == reference) {
            select(floor, static_cast<int>(f));
            break;
        }
        for (auto& space : floor.children) {
            if (found) break;
            // A space of the wanted kind with another reference is not searched further, since
            // what lies inside it is of other kinds. The walls below follow the same rule.
            if (space->kind == kind) {
                if (space->reference == reference) select(*space, static_cast<int>(f));
                continue;
            }
            for (auto& wall : space->children) {
                if (found) break;
                if (wall->kind == kind) {
                    if (wall->reference == reference) select(*wall, static_cast<int>(f));
                    continue;
                }
                for (auto* list : {&wall->doors, &wall->windows})
                    for (auto& g : *list)
                        if (!found && g->kind == kind && g->reference == reference) select(*g, static_cast<int>(f));
            }
        }
    }
    if (foundIn2D) *foundIn2D = found;
    for (const auto& object : m_3DObjects) {
        // A negative kind accepts pieces of each kind here, but the search of the floors above
        // compares it exactly.
        if (kind >= 0 && object->kind != kind) continue;
        for (const auto& piece : object->pieces)
            if (piece->reference == reference) {
                if (m_selectedComponent && m_selectedComponent != piece.get()) m_selectedComponent->Unhighlight();
                m_selectedComponent = piece.get();
                return true;
            }
    }
    return false;
}

CVetraObjectData* CZq2Doc::FindObjectByKind(int kind) const {
    for (const auto& object : m_3DObjects)
        if (object->kind == kind) return object.get();
    return nullptr;
}

CVtkComponentData* CZq2Doc::FindComponentPiece(int command, int reference) const {
    for (const auto& object : m_3DObjects) {
        if (GeometryKindCommand(object->kind) != command) continue;
        for (const auto& piece : object->pieces)
            if (piece->reference == reference) return piece.get();
    }
    return nullptr;
}

bool CZq2Doc::DoPickedComponentCommand(int id, QObject* window) {
    const int object = util::GetPopupMenuIDObject(id), entry = util::GetPopupMenuIDEntry(id);
    // Menu objects count from 1, the list from 0: object 1 stands for the nearest pick. Commands
    // of another group, or for a pick no longer in the list, return false as not handled.
    if (util::GetPopupMenuIDGroup(id) != 0 || object < 1 || object > static_cast<int>(m_pickedComponents.size())) return false;
    SelectPickedComponent(object - 1);
    if (m_services.executeMenuItem && m_selectedComponent) m_services.executeMenuItem(*m_selectedComponent, entry, window);
    return true;
}

void CZq2Doc::SelectPickedComponent(int n) {
    if (n < 0 || n >= static_cast<int>(m_pickedComponents.size())) return;
    CVtkComponentData* piece = m_pickedComponents[static_cast<size_t>(n)];
    if (m_selectedComponent && m_selectedComponent != piece) m_selectedComponent->Unhighlight();
    m_selectedComponent = piece;
}

}  // namespace shell
