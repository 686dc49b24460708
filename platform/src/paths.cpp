/*
 * Takes paths apart, joins them and finds files whose names differ in case, accepting both slash
 * and backslash as separators. It also works out where the program file and the user's settings
 * lie. Most of the functions only handle text; ResolvePathNoCase looks at the disk and reads
 * directories. The one piece of shared state is the replacement program path, which is read and
 * set under a mutex.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::mutex g_mutex;
std::string g_programFileOverride;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isSep(char c) { return c == '/' || c == '\\'; }

bool exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

bool IsAbsolutePath(std::string_view path) {
    if (path.empty()) return false;
    if (isSep(path.front())) return true;
    // A colon anywhere makes the path absolute, so "C:\data" counts, and so does "a:b".
    return path.find(':') != std::string_view::npos;
}

std::string ToInternalPath(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    // An absolute name replaces the folder altogether, and an empty folder adds no slash, so the
    // name stays relative.
    if (IsAbsolutePath(name) || folder.empty()) return ToInternalPath(name);
    std::string out = ToInternalPath(folder);
    if (out.back() != '/') out.push_back('/');
    std::string n = ToInternalPath(name);
    std::size_t i = 0;
    while (i < n.size() && n[i] == '/') ++i;
    return out + n.substr(i);
}

std::string FileNamePart(std::string_view path) {
    std::size_t k = path.find_last_of("/\\");
    return std::string(k == std::string_view::npos ? path : path.substr(k + 1));
}

std::string FolderPart(std::string_view path) {
    std::size_t k = path.find_last_of("/\\");
    // The separator stays on the folder, so "a/b.txt" splits into "a/" and "b.txt" and the two
    // parts simply add up to the path.
    return k == std::string_view::npos ? std::string() : std::string(path.substr(0, k + 1));
}

std::string ExtensionPart(std::string_view path) {
    std::string name = FileNamePart(path);
    std::size_t k = name.rfind('.');
    // The last dot decides and is kept: "a.tar.gz" gives ".gz". A name such as ".profile" is all
    // extension and has an empty stem.
    return k == std::string::npos ? std::string() : name.substr(k);
}

std::string StemPart(std::string_view path) {
    std::string name = FileNamePart(path);
    std::size_t k = name.rfind('.');
    return k == std::string::npos ? name : name.substr(0, k);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool HasExtensionNoCase(std::string_view path, std::string_view ext) {
    if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    std::string have = ExtensionPart(path);
    if (have.empty()) return ext.empty();
    return EqualsNoCase(std::string_view(have).substr(1), ext);
}

std::string ResolvePathNoCase(std::string_view pathIn) {
    std::string path = ToInternalPath(pathIn);
    // A path that exists as written wins over other spellings and needs no directory reading.
    if (path.empty() || exists(path)) return path;
    // Walk the components; where one does not exist as written, look for a
    // directory entry that differs only in case.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t k = path.find('/', start);
        if (k == std::string::npos) k = path.size();
        parts.push_back(path.substr(start, k - start));
        start = k + 1;
    }
    std::string current;
    bool absolute = path.front() == '/';
    std::size_t first = 0;
    if (absolute) {
        current = "/";
        // Splitting "/a/b" gives an empty first part, which the root already stands for.
        first = 1;
    }
    for (std::size_t i = first; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty()) continue;
        std::string candidate = current.empty() ? part
                                : (current.back() == '/' ? current + part : current + "/" + part);
        if (!exists(candidate)) {
            std::string dirName = current.empty() ? "." : current;
            DIR* d = ::opendir(dirName.c_str());
            // If a folder can't be read or holds no match, the path comes back as written with
            // forward slashes, so the caller can still create it or report it by that name.
            if (!d) return path;
            std::string found;
            while (dirent* e = ::readdir(d)) {
                if (EqualsNoCase(e->d_name, part)) {
                    found = e->d_name;
                    break;
                }
            }
            ::closedir(d);
            if (found.empty()) return path;
            candidate = current.empty() ? found : (current.back() == '/' ? current + found : current + "/" + found);
        }
        current = candidate;
    }
    // Empty parts are skipped in the walk, which drops a closing slash, so it is put back here.
    if (!path.empty() && path.back() == '/' && (current.empty() || current.back() != '/')) current.push_back('/');
    return current;
}

std::string ProgramFilePath() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_programFileOverride.empty()) return g_programFileOverride;
    }
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    // readlink adds no terminating zero, so the length it returns sets the end of the text.
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string ProgramFolder() { return FolderPart(ToInternalPath(ProgramFilePath())); }

void SetProgramFileForTesting(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_programFileOverride = path;
}

std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative XDG_CONFIG_HOME is passed over, because the folder would then depend on the
    // current directory.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    if (base.back() != '/') base.push_back('/');
    return base + "termova/";
}

std::string UserSettingsFile() { return UserConfigFolder() + "settings.ini"; }

}  // namespace platform
