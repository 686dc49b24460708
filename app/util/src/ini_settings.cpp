/*
 * Reads and writes the program's settings in two INI files beside the program, with an optional
 * user copy of each. With the user layer on, a read takes a key from the user's file if it is
 * there and else from the program's, and writes go to the user's file alone. An index of 0 or 1
 * names a file, and another value means the current one. File paths are set up on first use, and
 * the utility settings are a cached set of values read through the same functions.
 */
#include "util/ini_settings.h"

#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace util {
namespace {

struct IniState {
    std::string programFolder;
    std::string iniPaths[2];
    int currentIndex = 0;
    bool initialised = false;
    bool userLayer = false;
};

IniState& state() {
    static IniState s;
    return s;
}

void ensureInitialised() {
    if (!state().initialised) InitINIFilePaths();
}

}  // namespace

// The folder must end in a separator, since file names are appended to it directly; a module named
// Tool.exe gives Tool.INI in that folder. The current index is left as it is.
void InitINIFilePaths(const std::string& moduleFileName) {
    IniState& s = state();
    const std::string module =
        platform::ToInternalPath(moduleFileName.empty() ? platform::ProgramFilePath() : moduleFileName);
    s.programFolder = platform::FolderPart(module);
    if (s.programFolder.empty()) s.programFolder = platform::ProgramFolder();
    s.iniPaths[0] = s.programFolder + platform::StemPart(module) + ".INI";
    s.iniPaths[1] = s.programFolder + "TmRefrig.INI";
    s.initialised = true;
    // Switches the user layer off, so UseUserSettingsFiles(true) has to come after this call,
    // including the automatic one on first use of a path.
    s.userLayer = false;
}

void UseUserSettingsFiles(bool on) { state().userLayer = on; }
bool UsingUserSettingsFiles() { return state().userLayer; }

const std::string& GetProgramFolder() {
    ensureInitialised();
    return state().programFolder;
}

int GetCurrentINIIndex() { return state().currentIndex; }

// Values other than 1 select file 0, which keeps the index within iniPaths.
void SetCurrentINIIndex(int iniIndex) { state().currentIndex = (iniIndex == 1) ? 1 : 0; }

const std::string& GetINIFilePath(int iniIndex) {
    ensureInitialised();
    // Only 0 and 1 exist; anything else (negative included) is the current one.
    if (iniIndex != 0 && iniIndex != 1) iniIndex = state().currentIndex;
    return state().iniPaths[iniIndex];
}

std::string MakeAbsoluteToProgramFolder(const std::string& value) {
    if (platform::IsAbsolutePath(value)) return platform::ToInternalPath(value);
    return GetProgramFolder() + platform::ToInternalPath(value);
}

namespace {

// The user's own copy of an INI file: what the program writes goes there
// (the program folder may be read-only and is shared), and its keys are read
// before the program folder's.
std::string UserINIFile(const std::string& programIni) {
    return platform::UserConfigFolder() + platform::FileNamePart(programIni);
}

// The file the key is read from: the user's file when it holds the key,
// else the program's.
std::string LayerOf(const std::string& section, const std::string& key, int iniIndex) {
    const std::string& ini = GetINIFilePath(iniIndex);
    if (!state().userLayer) return platform::ResolvePathNoCase(ini);
    // An unlikely text passed as the default: getting it back means that the key is absent, while
    // a key present with an empty value still counts as the user's.
    static const std::string kAbsent = "\001absent\001";
    const std::string user = UserINIFile(ini);
    if (platform::GetPrivateProfileString(section, key, kAbsent, user) != kAbsent) return user;
    return platform::ResolvePathNoCase(ini);
}

}  // namespace

// A null default reads as empty text. With makeAbsolute a relative default is placed under the
// program folder just as a stored value is.
std::string ReadINIString(const std::string& section, const std::string& key, const char* defaultValue,
                          bool makeAbsolute, int iniIndex) {
    std::string value = platform::GetPrivateProfileString(section, key, defaultValue ? defaultValue : "",
                                                          LayerOf(section, key, iniIndex));
    return makeAbsolute ? MakeAbsoluteToProgramFolder(value) : value;
}

// A null value is passed on as nullopt, which keeps it distinct from writing an empty text.
bool WriteINIString(const std::string& section, const std::string& key, const char* value, int iniIndex) {
    const std::string path = state().userLayer ? UserINIFile(GetINIFilePath(iniIndex))
                                               : platform::ResolvePathNoCase(GetINIFilePath(iniIndex));
    // The user's folder may not exist yet. A failure here is not reported by itself; the result is
    // that of the write.
    std::error_code ignored;
    std::filesystem::create_directories(platform::FolderPart(path), ignored);
    return platform::WritePrivateProfileString(section, key,
                                               value ? std::optional<std::string>(value) : std::nullopt, path);
}

// The result is unsigned, so a stored -1 comes back as 4294967295 and callers that expect
// negatives cast it to int, as LoadUtilitySettings does.
unsigned ReadINIInt(const std::string& section, const std::string& key, int defaultValue, int iniIndex) {
    return platform::GetPrivateProfileInt(section, key, defaultValue, LayerOf(section, key, iniIndex));
}

bool WriteINIInt(const std::string& section, const std::string& key, int value, int iniIndex) {
    const std::string text = platform::FormatC("%d", value);
    return WriteINIString(section, key, text.c_str(), iniIndex);
}

namespace {
UtilitySettings& settings() {
    static UtilitySettings s;
    return s;
}
}  // namespace

// Builds a fresh set and replaces the cached one at the end, so values given to SetUtilitySettings
// are lost. The settings can then be read without touching the files again.
void LoadUtilitySettings() {
    UtilitySettings s;
    const char* p = "preferences";
    auto readInt = [&](const char* key, int def) { return static_cast<int>(ReadINIInt(p, key, def, -1)); };
    static const char* const kRgb = "RGB";
    // Appends R, G and B to the key stem, as in WizBackgroundZoneColorG; a missing key keeps the
    // value that UtilitySettings starts with.
    for (int i = 0; i < 3; ++i) {
        s.wizBackgroundFootprintColor[i] = readInt(
            (std::string("WizBackgroundFootprintColor") + kRgb[i]).c_str(), s.wizBackgroundFootprintColor[i]);
        s.wizBackgroundZoneColor[i] =
            readInt((std::string("WizBackgroundZoneColor") + kRgb[i]).c_str(), s.wizBackgroundZoneColor[i]);
    }
    s.reportHeaderLineThickness = readInt("ReportHeaderLineThickness", 12);
    s.reportFooterLineThickness = readInt("ReportFooterLineThickness", 12);
    // Switches are stored as numbers, and a nonzero one counts as on.
    s.showDataStatusInToolTip = readInt("ShowDataStatusInToolTip", 1) != 0;
    s.showWizardStatusInToolTip = readInt("ShowWizardStatusInToolTip", 0) != 0;
    s.showVetraComKeyInToolTip = readInt("ShowVetraComKeyInToolTip", 0) != 0;
    s.enforceInterfaceMode = readInt("EnforceInterfaceMode", 1) != 0;
    s.displayHelpIDs = readInt("DisplayHelpIDs", 0) != 0;
    s.displayRangeCautions = readInt("DisplayRangeCautions", 1) != 0;
    s.wizardHelpFile = ReadINIString("files", "WizardHelpFile", "Help\\Tm_Wiz.chm", true, -1);
    s.kelvoHelpFile = ReadINIString("files", "KelvoHelpFile", "Help\\Kelvo.chm", true, -1);
    settings() = s;
}

// Refers to the cached set itself, so a later load or SetUtilitySettings shows through a reference
// kept by the caller.
const UtilitySettings& GetUtilitySettings() { return settings(); }

void SetUtilitySettings(const UtilitySettings& s) { settings() = s; }

}  // namespace util
