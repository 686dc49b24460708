// bricolar-convert: converts a wizard project into a Vetra input file.
//
//   bricolar-convert [--rates DIR] [--window-reports DIR] [--include-dir DIR]
//                    [--sim-library FILE]... [--placement FILE.csv] [--quiet]
//                    PROJECT OUTPUT.inp
//
// The building database is opened with the program folder's Orlimo.bin, the
// project read (.zq2 project file or .zqt project text), the data model given
// a fresh empty model on the program folder's VetraKey.bin, and the project
// converted with the messages collected and printed. Exit status 0 when the
// whole file was written, 1 when it was not (or the project cannot be read),
// 64 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bricolar/bricolar.h"
#include "cindrel/model.h"
#include "orlimo/orlimo.h"

namespace {

// Kept apart from 0 and 1 so that a script can tell a mistyped command line from a conversion that
// failed.
constexpr int kUsageStatus = 64;

const char* const kUsage =
    "usage: bricolar-convert [options] PROJECT OUTPUT.inp\n"
    "\n"
    "Converts the wizard description of a building (PROJECT: a .zq2 project file or\n"
    "a .zqt project text) into the Vetra input file OUTPUT.inp.\n"
    "\n"
    "options:\n"
    "  --rates DIR            folder of the user's rate files (*.ert, *.grt)\n"
    "  --window-reports DIR   folder of the window program's glazing reports\n"
    "  --include-dir DIR      folder the wizard's include files are taken from; without\n"
    "                         it no include file is written\n"
    "  --sim-library FILE     a simulation library to read (may be repeated)\n"
    "  --placement FILE.csv   write every shell's facets, doors, windows and ground-floor\n"
    "                         windows (shell, zone, segment, direction, kind, x, y,\n"
    "                         width, height) to FILE.csv for review\n"
    "  --quiet                print no conversion messages\n"
    "  --help                 print this text\n"
    "\n"
    "Exit status: 0 converted, 1 not converted (the messages say why; the previous\n"
    "output is kept and the text written lies in OUTPUT.inp.partial), 64 wrong usage.\n";

// Asks the system for the path of the running program, so the folder is found even when the
// program was started through the search path. Only if that link cannot be read is argv[0]
// resolved against the current folder. The slash at the end is part of the result: main appends
// "Orlimo.bin" and "VetraKey.bin" directly to it.
std::string ProgramFolder(const char* argv0) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) p = std::filesystem::absolute(argv0, ec);
    return p.parent_path().string() + "/";
}

// The length test must come first: size() - n is unsigned and would wrap for a text shorter than
// the tail. The comparison is case-sensitive, so "house.ZQT" does not end with ".zqt".
bool EndsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Returns the status itself, so that main can report a problem and leave with a single return
// statement.
int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "bricolar-convert: %s\n", problem);
    std::fputs(kUsage, stderr);
    return kUsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
    std::string rates, windows, includeDir, placement;
    bool hasInclude = false, quiet = false;
    std::vector<std::string> libraries, positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option or a file. The value is not inspected and may itself begin
        // with a dash. On the last argument it returns false and leaves out untouched.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        // Acts as soon as it is reached: a wrong option further left has already ended the run
        // with 64, and anything further right is never looked at.
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--rates") {
            if (!value(&rates)) return Usage("--rates needs a folder");
        } else if (a == "--window-reports") {
            if (!value(&windows)) return Usage("--window-reports needs a folder");
        } else if (a == "--include-dir") {
            if (!value(&includeDir)) return Usage("--include-dir needs a folder");
            // Remembers that the option was given, whatever its value, because the conversion call
            // distinguishes a folder from a null pointer.
            hasInclude = true;
        } else if (a == "--sim-library") {
            std::string file;
            if (!value(&file)) return Usage("--sim-library needs a file");
            libraries.push_back(file);
        } else if (a == "--placement") {
            if (!value(&placement) || placement.empty()) return Usage("--placement needs a file");
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" has size 1 and therefore falls through to the positional arguments.
            return Usage(("unknown option " + a).c_str());
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return Usage("a project and an output file are needed");
    const std::string& project = positional[0];
    const std::string& output = positional[1];
    // Checked before anything is opened. The reading step below relies on it: a name that does not
    // end in .zqt must be a .zq2 file.
    if (!EndsWith(project, ".zq2") && !EndsWith(project, ".zqt"))
        return Usage("the project must be a .zq2 project file or a .zqt project text");

    const std::string folder = ProgramFolder(argv[0]);
    // Must succeed before the project is read. Once the database is open, every early return below
    // calls ZIV_CloseOrlimo first, and a new exit has to do the same.
    if (ZIV_InitOrlimo((folder + "Orlimo.bin").c_str(), 1) != 1) {
        std::fprintf(stderr, "bricolar-convert: %sOrlimo.bin: %s\n", folder.c_str(), ZIV_GetLastError());
        return 1;
    }
    std::error_code ec;
    // With the error code overload a path that cannot be examined gives false instead of an
    // exception, so it ends in the same message as a missing file or a folder.
    if (!std::filesystem::is_regular_file(project, ec)) {
        std::fprintf(stderr, "bricolar-convert: %s: no such project file\n", project.c_str());
        ZIV_CloseOrlimo();
        return 1;
    }
    const int read = EndsWith(project, ".zqt") ? ZIV_ReadProjectText(project.c_str())
                                                : ZIV_ReadProjectFile(project.c_str(), 1);
    if (read != 1) {
        std::fprintf(stderr, "bricolar-convert: %s: %s\n", project.c_str(), ZIV_GetLastError());
        ZIV_CloseOrlimo();
        return 1;
    }
    // Read after the project, in command line order. A result of zero counts as failure just like
    // a negative one, and the first library that fails ends the run.
    for (const std::string& library : libraries) {
        if (ZIV_ReadOrbSimLibraryFile(library.c_str(), 0) <= 0) {
            std::fprintf(stderr, "bricolar-convert: %s: %s\n", library.c_str(), ZIV_GetLastError());
            ZIV_CloseOrlimo();
            return 1;
        }
    }
    std::string error;
    auto model = cindrel::Model::Create(folder + "VetraKey.bin", &error);
    if (!model) {
        std::fprintf(stderr, "bricolar-convert: %sVetraKey.bin: %s\n", folder.c_str(), error.c_str());
        ZIV_CloseOrlimo();
        return 1;
    }
    // Ownership moves to the installed model, so the local pointer must not be used after this
    // line.
    cindrel::InstallModel(std::move(model));

    // The output's folder is made when it does not exist yet, so a conversion
    // into a fresh folder needs no separate step.
    const std::filesystem::path outFolder = std::filesystem::path(output).parent_path();
    // A bare name such as "house.inp" has an empty parent and means the current folder, so there
    // is nothing to make.
    if (!outFolder.empty() && !std::filesystem::is_directory(outFolder, ec)) {
        std::filesystem::create_directories(outFolder, ec);
        // The second check gets its own code so that ec still holds the result of
        // create_directories for the message. If ec is clear and the path is still no folder, the
        // message says "not a folder".
        std::error_code isDirError;
        if (ec || !std::filesystem::is_directory(outFolder, isDirError)) {
            std::fprintf(stderr, "bricolar-convert: %s: the output folder cannot be made (%s)\n",
                         outFolder.string().c_str(), ec ? ec.message().c_str() : "not a folder");
            ZIV_CloseOrlimo();
            return 1;
        }
    }

    std::string messages;
    // Has to be set before the conversion starts, since the path is not among the arguments of the
    // call below.
    Dmil_SetPlacementFile(placement.c_str());
    // Only a result of 1 counts as converted. Messages are collected in the string instead of
    // being printed during the run, which is what lets --quiet drop them afterwards.
    const int result = Dmil_WizardToVetraFile(output.c_str(), rates.c_str(), &messages, 1, windows.c_str(),
                                              hasInclude ? includeDir.c_str() : nullptr, nullptr, nullptr, nullptr,
                                              nullptr);
    if (!quiet && !messages.empty()) std::fprintf(stderr, "%s\n", messages.c_str());
    // Printed even with --quiet, so a failed conversion is never silent.
    if (result != 1) std::fprintf(stderr, "bricolar-convert: %s was not converted\n", output.c_str());
    // Takes the model out before the database is closed, the reverse of the order in which they
    // were set up.
    cindrel::InstallModel(nullptr);
    ZIV_CloseOrlimo();
    return result == 1 ? 0 : 1;
}
