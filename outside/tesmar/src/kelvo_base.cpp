/*
 * Starts the engine support and locates the libraries it needs. InitKelvo settles the engine
 * folder and keyword file path, builds and installs the input-language model, starts the extension
 * layer and checks that both libraries exist, stopping at the first failure with a message box and
 * a return of 0. The installed model is shared state of the program: EliminateAllVetraLikes
 * reaches it through cindrel::CurrentModel, so it has an effect only once a model is installed.
 */
#include "tesmar/tesmar.h"

#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty folder stays empty; adding a slash would turn it into the root directory.
std::string WithSlash(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string ProgramFolder() {
    char buffer[4096];
    // readlink does not terminate the buffer, so the string is built from the returned length. The
    // result keeps its trailing slash and is empty when the link cannot be read.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    std::string self(buffer, static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/') + 1);
}

void Report(const std::string& text) {
    platform::MessageBox(text, "Engine Support Initialization", platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace

// "Engine.DLL" is looked for as libengine.so, and "EngineR.dll" as libenginer.so and then
// libengine.so. Folders are tried in the given order, each with all candidates, so an earlier
// folder wins. Returns an empty string when nothing matches.
std::string CKelvoBaseClass::FindLibrary(const std::string& name, const std::vector<std::string>& folders) {
    std::string base = name;
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return std::tolower(c); });
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".dll") == 0) base.resize(base.size() - 4);
    std::vector<std::string> candidates = {"lib" + base + ".so"};
    // The refrigeration variants ("...R.dll") use the same library.
    if (base.size() > 1 && base.back() == 'r') candidates.push_back("lib" + base.substr(0, base.size() - 1) + ".so");
    for (const std::string& folder : folders)
        for (const std::string& c : candidates)
            if (IsFile(WithSlash(folder) + c)) return WithSlash(folder) + c;
    return std::string();
}

int CKelvoBaseClass::InitKelvo(std::string& engineFolder, const std::string& keywordFile,
                               const std::string& /*engineKeywordFile*/, const std::string& processorLibrary,
                               const std::string& engineLibrary, const std::string& extensionIni) {
    // The caller's string is changed too, and stays normalized even when a later step fails.
    engineFolder = WithSlash(engineFolder);
    std::string keyPath = keywordFile;
    std::replace(keyPath.begin(), keyPath.end(), '\\', '/');
    // A path with a colon, such as one with a drive letter, counts as absolute and is not put
    // under the engine folder.
    if (keyPath.empty() || (keyPath[0] != '/' && keyPath.find(':') == std::string::npos))
        keyPath = engineFolder + keyPath;
    keyPath = std::filesystem::path(keyPath).lexically_normal().string();
    if (!IsFile(keyPath)) {
        Report("The keyword file of the input language was not found:\n" + keyPath);
        return 0;
    }
    std::string error;
    auto model = cindrel::Model::Create(keyPath, &error, std::string(), "Vetra");
    if (!model) {
        Report("The keyword file of the input language could not be loaded:\n" + keyPath + "\n" + error);
        return 0;
    }
    cindrel::InstallModel(std::move(model));
    if (!Extora_Init(extensionIni.c_str())) {
        Report("The extension layer could not be started with " +
               (extensionIni.empty() ? std::string("Extora.INI") : extensionIni) + ".");
        return 0;
    }
    // The program's own folder comes before the engine folder. Only the presence of the files is
    // checked; nothing is loaded here.
    const std::vector<std::string> folders = {ProgramFolder(), engineFolder};
    for (const std::string* library : {&processorLibrary, &engineLibrary}) {
        if (FindLibrary(*library, folders).empty()) {
            Report("The library " + *library + " was not found in " + ProgramFolder() + " or " + engineFolder +
                   ".");
            return 0;
        }
    }
    return 1;
}

int CKelvoBaseClass::EliminateAllVetraLikes() {
    cindrel::Model* model = cindrel::CurrentModel();
    return model ? model->EliminateLikes() : 0;
}
