// The one file dialog of the project-file commands: every open and save
// dialog they show goes through RunFileDialog, which tests replace with a
// hook that answers scripted paths. The dialog gets its start folder
// explicitly; the process's current directory is never changed.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace shell {

struct FileDialogRequest {
    bool open = true;                  // an open dialog, else a save dialog
    std::string title;
    // Entries as (description, patterns), e.g. ("Vetra Input Files (*.inp)", "*.inp").
    std::vector<std::pair<std::string, std::string>> filters;
    std::string defaultSuffix;         // without its dot
    std::string startFolder;           // empty: the dialog's own choice
    std::string initialFile;           // a name (or path) to start with
    bool fileMustExist = false;
    bool overwritePrompt = false;
    QWidget* owner = nullptr;
};

// Answers true with the chosen path, false when cancelled.
using FileDialogHook = std::function<bool(const FileDialogRequest& request, std::string& path)>;
// Installs a hook (null: the real dialog again); returns the previous one.
FileDialogHook SetFileDialogHook(FileDialogHook hook);
bool RunFileDialog(const FileDialogRequest& request, std::string& path);

// "A|*.a|B|*.b||" as (description, patterns) entries.
std::vector<std::pair<std::string, std::string>> ParseFilterString(const std::string& filter);

// The title of the class library's standard string ids (61440 "Open",
// 61441 "Save As", 61442 "Save Copy As"); empty for others.
std::string StandardDialogTitle(int stringId);

}  // namespace shell
