// The file dialog of the project-file commands.
#include "document/file_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace shell {

namespace {

// Holds an empty function until a hook is set, and RunFileDialog takes that as the sign to show
// the real dialog.
FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// "Name (*.x)" with the patterns the dialog filters by ("*.*" is every file).
QString QtFilter(const std::pair<std::string, std::string>& entry) {
    std::string description = entry.first;
    const size_t open = description.rfind(" (");
    // The bracketed part is dropped only when it closes the text, because the patterns are
    // appended again below. "Vetra Input Files (*.inp)" is cut to "Vetra Input Files" and then
    // rebuilt.
    if (open != std::string::npos && !description.empty() && description.back() == ')')
        description = description.substr(0, open);
    std::string patterns = entry.second;
    // Qt separates patterns by spaces, so a list such as "*.a;*.b" is rewritten as "*.a *.b".
    for (size_t at; (at = patterns.find(';')) != std::string::npos;) patterns[at] = ' ';
    if (patterns == "*.*") patterns = "*";
    return QString::fromStdString(description + " (" + patterns + ")");
}

}  // namespace

// Returns the hook that was in force, so a caller can put it back afterwards.
FileDialogHook SetFileDialogHook(FileDialogHook hook) {
    FileDialogHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

// Splits at the bars and joins the parts in pairs. "A|*.a|B | *.*||" gives the parts A, *.a, B,
// *.* and an empty one. The first four make two filters, and the last has no partner and is
// ignored.
std::vector<std::pair<std::string, std::string>> ParseFilterString(const std::string& filter) {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> parts;
    std::string current;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string d = Trim(parts[i]), p = Trim(parts[i + 1]);
        if (d.empty() && p.empty()) break;
        out.emplace_back(d, p);
    }
    return out;
}

std::string StandardDialogTitle(int stringId) {
    if (stringId == 61440) return "Open";
    if (stringId == 61441) return "Save As";
    if (stringId == 61442) return "Save Copy As";
    return std::string();
}

bool RunFileDialog(const FileDialogRequest& request, std::string& path) {
    // A hook replaces the dialog entirely and decides both the result and the path.
    if (Hook()) return Hook()(request, path);
    QFileDialog dialog(request.owner, QString::fromStdString(request.title),
                       QString::fromStdString(request.startFolder));
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open request can demand an existing file. Otherwise a name may be typed that isn't
    // there yet.
    dialog.setFileMode(request.open && request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    if (!request.overwritePrompt) options |= QFileDialog::DontConfirmOverwrite;
    dialog.setOptions(options);
    QStringList filters;
    for (const auto& f : request.filters) filters << QtFilter(f);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    if (!request.initialFile.empty()) dialog.selectFile(QString::fromStdString(request.initialFile));
    // The path is written only after an accepted dialog with a selection, so a cancel leaves the
    // caller's value as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

}  // namespace shell
