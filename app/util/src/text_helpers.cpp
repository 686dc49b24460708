/*
 * Trims, shortens, parses and tags text, and answers a few system requests: the OS version,
 * registry defaults kept in the user settings file, and opening an HTML file in another program.
 * Most functions work on their arguments alone. The opener name and the input details writer are
 * shared state behind one mutex. Its lock lasts just long enough to copy or replace them, so no
 * process is started and no callback runs while it is held.
 */
#include "util/text_helpers.h"

#include "extora/numeric_text.h"

#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace util {
namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::mutex g_mutex;
std::string g_opener;
std::function<void(int)> g_inputDetailsWriter;

// The search string must not be empty, since an empty one is found at every position and the loop
// would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Moving past the inserted text keeps it from being searched again, so a replacement that
        // contains the search string cannot loop.
        pos += to.size();
    }
}

}  // namespace

void ShortenPathWithEllipsis(std::string& text, int maxLength) {
    const int length = static_cast<int>(text.size());
    if (maxLength >= length) return;
    const int prefix = (text.find(':') != std::string::npos && length >= 16) ? 3 : 0;
    // A 30-character path with a colon and a maximum of 20 keeps 3 leading and 14 trailing
    // characters around the dots, 20 in all. Without the clamp at 0 the start of the tail could
    // lie beyond the end of the text, and substr would throw.
    const int tail = std::max(0, maxLength - prefix - 3);  // a very small maximum keeps no tail
    text = text.substr(0, static_cast<std::size_t>(prefix)) + "..." +
           text.substr(static_cast<std::size_t>(length - tail));
}

void ExpandEscapeSequences(std::string& text) {
    static const struct { const char* from; const char* to; } kSeq[] = {
        {"\\a", "\a"}, {"\\b", "\b"}, {"\\f", "\f"}, {"\\n", "\n"}, {"\\r", "\r"}, {"\\t", "\t"},
        {"\\v", "\v"}, {"\\?", "?"},  {"\\'", "'"},  {"\\\"", "\""}, {"\\\\", "\\"},
    };
    for (const auto& s : kSeq) replaceAll(text, s.from, s.to);
}

void AppendLastErrorText(std::string& text) {
    // errno is saved before any other call can change it.
    const int err = errno;
    char buf[256];
    // This form of strerror_r returns the message, which need not have been written to buf, so the
    // returned pointer is the one to use.
    const char* msg = strerror_r(err, buf, sizeof buf);
    text += msg;
}

bool ContainsAlphanumeric(const char* text) {
    if (!text) return false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

void CopyTrimTrailingBlanks(const char* source, char* dest, int n) {
    if (!dest || n < 0) return;
    // Exactly n bytes are copied whatever they hold, so source needs n readable bytes and dest
    // room for n + 1. With a null source the text already in dest is trimmed in place.
    if (source) std::memcpy(dest, source, static_cast<std::size_t>(n));
    dest[n] = '\0';
    for (int i = n - 1; i >= 0 && dest[i] == ' '; --i) dest[i] = '\0';
}

std::string CopyTrimTrailingBlanks(const std::string& field) {
    std::size_t e = field.size();
    while (e > 0 && field[e - 1] == ' ') --e;
    return field.substr(0, e);
}

bool ParseNumberText(const char* text, double& value) {
    if (!text) return false;
    const char* p = text;
    while (isBlankOrTab(*p)) ++p;
    char* end = nullptr;
    value = platform::StrtodC(p, &end);
    // A zero result counts only if the text starts with the digit 0, which tells a written "0.0"
    // from text that is no number. Note that value has been overwritten even when false is
    // returned.
    if (value == 0.0 && *p != '0') return false;
    p = end;
    while (isBlankOrTab(*p)) ++p;
    // Only blanks and tabs may follow the number: " 12 " is accepted, "12 kW" is not.
    return *p == '\0';
}

void ReplaceOrAppendNameTag(std::string& text, const std::string& oldTag, const std::string& newTag) {
    // An empty tag would be found at position 0, so it is sent to the appending branch instead.
    // Only the first occurrence of a tag is replaced.
    const std::size_t k = oldTag.empty() ? std::string::npos : text.find(oldTag);
    if (k != std::string::npos) {
        text = text.substr(0, k) + newTag + text.substr(k + oldTag.size());
    } else {
        text += " - " + newTag;
    }
}

int GetOSVersionValue(int field) {
    if (field == 3) return 2;
    if (field < 0 || field > 2) return 0;
    struct utsname u {};
    if (::uname(&u) != 0) return 0;
    // "6.1.0-18-amd64": major, minor, patch.
    int parts[3] = {0, 0, 0};
    // Reading stops at the first part not followed by a point, and the rest stay 0: "5.15-rc1"
    // gives 5, 15 and 0.
    const char* p = u.release;
    for (int i = 0; i < 3 && *p; ++i) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p) break;
        parts[i] = static_cast<int>(v);
        p = end;
        if (*p != '.') break;
        ++p;
    }
    return parts[field];
}

std::string RegistrySectionName(RegistryRoot root, const std::string& subKey) {
    static const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                         "HKEY_USERS"};
    // A root outside the table falls back to HKEY_CURRENT_USER.
    const int r = (root >= 0 && root <= 3) ? root : 1;
    return std::string(kRoots[r]) + "\\" + subKey;
}

int ReadRegistryDefaultValue(RegistryRoot root, const std::string& subKey, std::string& value) {
    const std::string file = platform::UserSettingsFile();
    const std::string section = RegistrySectionName(root, subKey);
    // A key exists when its section does; its default value may be empty.
    bool found = false;
    for (const std::string& s : platform::GetPrivateProfileSectionNames(file))
        if (platform::EqualsNoCase(s, section)) found = true;
    if (!found) return 2;  // the home platform's "file not found"
    // The default value is stored under the key "@" in the section. The value argument is left
    // alone when the section is not found.
    value = platform::GetPrivateProfileString(section, "@", "", file, 261);
    return 0;
}

void SetHtmlOpenerForTesting(const std::string& program) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_opener = program;
}

bool ShellOpenHtmlFile(const std::string& path) {
    std::string opener;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        opener = g_opener.empty() ? "xdg-open" : g_opener;
    }
    std::string file = platform::ToInternalPath(path);
    char* argv[] = {opener.data(), file.data(), nullptr};
    pid_t pid = 0;
    // The program is looked up on the PATH. True means only that the opener was started, not that
    // it could show the file.
    if (::posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // The opener hands the file to the browser and ends; reap it without
    // making the caller wait.
    std::thread([pid] {
        int status = 0;
        // A wait broken off by a signal is repeated; otherwise the ended child would stay behind
        // as a zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void SetMainFrameInputDetailsWriter(std::function<void(int)> writer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_inputDetailsWriter = std::move(writer);
}

void WriteInputDetailsFromMainFrame(int flag) {
    std::function<void(int)> writer;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The writer is called from a copy after the lock is released, so it may itself set
        // another writer without a deadlock.
        writer = g_inputDetailsWriter;
    }
    if (writer) writer(flag);
}

}  // namespace util
