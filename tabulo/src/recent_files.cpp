/*
 * Keeps the recently opened paths, newest first, as numbered keys in one ini file section that
 * every call reads afresh through RecentFiles.
 */
#include "tabulo/recent_files.h"

#include "platform/ini.h"
#include "platform/paths.h"

#include <filesystem>

namespace tabulo {

namespace {

const char kSection[] = "Recent File List";

std::string IniPath() { return platform::UserConfigFolder() + "tabulo.ini"; }

}  // namespace

QStringList RecentFiles() {
    QStringList files;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string value = platform::GetPrivateProfileString(kSection, "File" + std::to_string(i), "", IniPath());
        // An empty slot is skipped, so the entries after it move up and the next AddRecentFile
        // stores them closed up.
        if (!value.empty()) files << QString::fromStdString(value);
    }
    return files;
}

void AddRecentFile(const QString& path) {
    if (path.isEmpty()) return;
    QStringList files = RecentFiles();
    // Taking the path out first moves a reopened file to the front; the comparison is exact, so
    // spellings differing in case stay separate.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFileCount) files.removeLast();
    std::error_code error;
    std::filesystem::create_directories(platform::UserConfigFolder(), error);
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::optional<std::string> value =
            i < files.size() ? std::optional<std::string>(files[i].toStdString()) : std::nullopt;
        platform::WritePrivateProfileString(kSection, "File" + std::to_string(i + 1), value, IniPath());
    }
}

}  // namespace tabulo
