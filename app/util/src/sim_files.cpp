// The listing files of a project's runs.
#include "util/sim_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace util {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The three lists are filled in step, so entry i of each describes the same file. They are emptied
// first, so an unreadable folder yields 0 and empty lists.
int ListProjectSimFiles(const std::string& projectPath, std::vector<std::string>& paths,
                        std::vector<std::string>& runNames, std::vector<std::time_t>& fileTimes) {
    namespace fs = std::filesystem;
    paths.clear();
    runNames.clear();
    fileTimes.clear();
    const std::size_t slash = projectPath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : projectPath.substr(0, slash);
    const std::string file = slash == std::string::npos ? projectPath : projectPath.substr(slash + 1);
    // The run name rule: a name less its last extension (a name that starts
    // with its only point keeps it).
    const std::size_t dot = file.rfind('.');
    // For "runs/Tower.abc" the folder is "runs" and the prefix "tower - ", so "Tower - Base.SIM"
    // is listed with the run name "Base".
    const std::string prefix = Lower((dot == std::string::npos || dot == 0 ? file : file.substr(0, dot)) + " - ");
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // This must come before the compares: a name shorter than four characters would make
        // low.size() - 4 wrap around.
        if (name.size() < prefix.size() + 4) continue;
        const std::string low = Lower(name);
        if (low.compare(low.size() - 4, 4, ".sim") != 0 || low.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        names.push_back(name);
    }
    // A directory iterator promises no order. The sort is by byte value, so capitals come before
    // small letters.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string full = folder.empty() ? name : folder + "/" + name;
        struct stat st {};
        // A file that is gone by now is skipped before anything is stored, which keeps the lists
        // equally long.
        if (::stat(full.c_str(), &st) != 0) continue;
        paths.push_back(full);
        runNames.push_back(name.substr(prefix.size(), name.size() - prefix.size() - 4));
        fileTimes.push_back(st.st_mtime);
    }
    return static_cast<int>(paths.size());
}

}  // namespace util
