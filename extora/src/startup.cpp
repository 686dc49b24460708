// Library start-up: the library's own folder, its INI file, the data model
// and its tables.
#include <dlfcn.h>

#include <string>

#include "extora/extora.h"
#include "extora/settings.h"
#include "internal.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace extora {

// Holds the one data model pointer that the library reads through, and gives bounds-checked access
// to the records of its tables. Extora_Init picks the model and the INI file and reports whether
// usable tables exist. The lookups ask the caller for a table reference from CurrentTables and
// return null for an index out of range. Settings come from an INI file whose path is built from
// the library folder on first use and then kept.
DataModel* CindrelDataModel();

namespace {

// Not owned here: the pointer is replaced but never deleted in this code.
DataModel* g_model = nullptr;
// The tables kept by Extora_Init; CurrentTables asks the model again so a
// model that rebuilds its tables is always read as it stands.
bool g_initialised = false;

// Empty means no override, and the folder of the library file is used.
std::string g_libraryFolderOverride;
// Empty until IniPath or Extora_Init fills it; emptied again when the folder override changes.
std::string g_iniPath;

// Asks the loader which file contains Extora_Init and takes that file's folder.
std::string LibraryFileFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&Extora_Init), &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] != '\0') {
        std::string file = platform::ToInternalPath(info.dli_fname);
        // A relative name would depend on the current directory, so it is passed over for the
        // program's folder.
        if (platform::IsAbsolutePath(file)) return platform::FolderPart(file);
    }
    return platform::ProgramFolder();
}

}  // namespace

void SetDataModel(DataModel* model) { g_model = model; }
DataModel* GetDataModel() { return g_model; }
DataModel* Model() { return g_model; }

const ModelTables* CurrentTables() {
    if (g_model == nullptr) return nullptr;
    const ModelTables* t = g_model->Tables();
    // Tables without commands count as no tables. A caller holding a non-null result may therefore
    // index commands from 0 to numCommands - 1 without a further test.
    if (t == nullptr || t->commands == nullptr || t->numCommands <= 0) return nullptr;
    return t;
}

// Command numbers start at 1, so command 1 is commands[0]; keywords, symbols and references follow
// the same rule.
const CommandRecord* CommandAt(const ModelTables& t, int command) {
    if (command < 1 || command > t.numCommands) return nullptr;
    return &t.commands[command - 1];
}
const KeywordRecord* KeywordAt(const ModelTables& t, int keyword) {
    if (t.keywords == nullptr || keyword < 1 || keyword > t.numKeywords) return nullptr;
    return &t.keywords[keyword - 1];
}
SymbolRecord* SymbolAt(const ModelTables& t, int symbol) {
    // The first entry of symbolCounts is the number of symbols, the upper bound for a symbol
    // index.
    if (t.symbols == nullptr || t.symbolCounts == nullptr || symbol < 1 || symbol > t.symbolCounts[0])
        return nullptr;
    return &t.symbols[symbol - 1];
}
ReferenceRecord* ReferenceAt(const ModelTables& t, int reference) {
    if (t.references == nullptr || reference < 1 || reference > t.numReferences) return nullptr;
    return &t.references[reference - 1];
}
// Takes a 0-based index, unlike the record lookups above. The long long parameter lets computed
// positions arrive whole and be rejected here.
std::int32_t* DataAt(const ModelTables& t, long long index) {
    if (t.data == nullptr || index < 0 || index >= t.numDataWords) return nullptr;
    return &t.data[index];
}

std::string LibraryFolder() {
    // Tested before the static, so an override works even after the real folder has been worked
    // out and kept.
    if (!g_libraryFolderOverride.empty()) return g_libraryFolderOverride;
    static const std::string folder = LibraryFileFolder();
    return folder;
}

void SetLibraryFolderForTesting(const std::string& folder) {
    g_libraryFolderOverride = folder.empty() ? std::string() : platform::JoinPath(folder, "");
    // Makes the next IniPath call build from the new folder. An INI name given earlier to
    // Extora_Init is dropped too.
    g_iniPath.clear();
}

std::string IniPath() {
    if (g_iniPath.empty()) g_iniPath = platform::JoinPath(LibraryFolder(), "Extora.INI");
    return g_iniPath;
}

std::string IniString(const std::string& section, const std::string& key, bool makeAbsolute,
                      const std::string& defaultValue) {
    std::string value = platform::GetPrivateProfileString(section, key, defaultValue, IniPath(), 260);
    // A relative folder or file name is taken within the library folder.
    // Absolute means a Linux path ("/..."), a network path or a drive letter.
    if (makeAbsolute && !platform::IsAbsolutePath(value)) value = platform::JoinPath(LibraryFolder(), value);
    else if (makeAbsolute) value = platform::ToInternalPath(value);
    return value;
}

int IniInt(const std::string& section, const std::string& key, int defaultValue) {
    return static_cast<int>(platform::GetPrivateProfileInt(section, key, defaultValue, IniPath()));
}

std::string KelvoPath() { return platform::JoinPath(IniString("paths", "KelvoPath", true, ""), ""); }
// Kept as a bare name, because Extora_LoadSymbolData joins it to its own data folder and also
// compares it with the name stored in the cache.
std::string VetraKeyFile() { return IniString("files", "VetraKeyFile", false, "VetraKey.bin"); }

bool IsInitialised() { return g_initialised; }

}  // namespace extora

using namespace extora;

extern "C" {

EXTORA_API int Extora_Init(const char* iniName) {
    // The data model that calls this is cindrel's, unless one is installed.
    if (g_model == nullptr) g_model = CindrelDataModel();
    // Set before the tables are tested, so the chosen INI file stays in force even when
    // initialising fails.
    if (iniName != nullptr && iniName[0] != '\0') g_iniPath = platform::JoinPath(LibraryFolder(), iniName);
    if (CurrentTables() == nullptr) {
        // A failing call also undoes an earlier successful one.
        g_initialised = false;
        platform::MessageBox("Extora_Init(): Error initializing VetraStruct pointers.", "Extora Error",
                             platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    g_initialised = true;
    return 1;
}

// Depends on the model having tables, not on g_initialised.
EXTORA_API int Extora_IsValidVetraCommand(int command) {
    const ModelTables* t = CurrentTables();
    return t != nullptr && command >= 1 && command <= t->numCommands ? 1 : 0;
}

}  // extern "C"
