// The two glazing-report imports: one report into an include file holding
// one glass-type entry, and a file of reports into a glass-type library.
#include <cstdio>
#include <fstream>

#include "bricolar/glazing_report.h"
#include "bricolar/wizard_dictionary.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"

namespace bricolar {
namespace {

// The format must hold exactly one %s. A text longer than the buffer is cut off, not overrun.
std::string Named(const char* format, const std::string& path) {
    char buf[4200];
    std::snprintf(buf, sizeof buf, format, path.c_str());
    return buf;
}

// The report path with its extension (from the last '.') replaced by ".inc".
std::string IncludePathFor(const std::string& report) {
    // A dot counts as the start of an extension only when it comes after the last slash. "a/b.txt"
    // becomes "a/b.inc", but "a.b/report" becomes "a.b/report.inc", since that dot belongs to the
    // folder.
    const size_t dot = report.find_last_of('.');
    const size_t slash = report.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return report + ".inc";
    return report.substr(0, dot) + ".inc";
}

}  // namespace

// Returns 1 on success and 0 otherwise. On success *path is changed from the report to the file
// written. The messages list must be empty on entry, because any text in it stops the output, even
// one left by an earlier call. With a null path or list it returns 0 and reports nothing.
int ParseWindowReportFile(void* /*parent*/, std::string* path, std::vector<std::string>* messages, int number,
                          bool unique, std::string* glassTypeName, bool askOverwrite, const char* outputPath) {
    if (!path || !messages) return 0;
    EnsureWizardDictionary(nullptr);
    const std::string report = *path;
    if (!util::FileExists(report)) {
        messages->push_back(Named("Window Report File Not Found: '%s'", report));
        return 0;
    }
    CGlazingReportReader reader;
    if (!reader.Open(report)) {
        messages->push_back(Named("Error Opening Window Report File: '%s'", report));
        return 0;
    }
    CZqGlazingSystem system;
    std::vector<std::string> lines;
    int result = 0;
    if (reader.ReadGlazingReport(&system, &lines, messages, number, unique)) {
        if (lines.empty()) {
            messages->push_back(Named("No records found in Window Report File: '%s'", report));
            return 0;
        }
        result = ValidateGlazingSystem(system, messages) ? 1 : 0;
    }
    // Nothing has been written up to this point, so a report that fails to read or to validate
    // leaves an existing output file untouched.
    if (result != 1 || !messages->empty()) return 0;

    const std::string output = outputPath && *outputPath ? std::string(outputPath) : IncludePathFor(report);
    // The question is asked only on request; the shell import passes false, so a conversion is not
    // held up by it. A refusal counts as a failure and leaves a message.
    if (askOverwrite && util::FileExists(output)) {
        const int answer = platform::MessageBox(Named("OK to overwrite file:\n   %s", output), "Overwrite?",
                                                platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer != platform::IDYES) {
            messages->push_back(Named("User chose not to overwrite file: '%s'", output));
            return 0;
        }
    }
    std::string text;
    // Each line of the report is kept above the entry as a $ comment, so the original values can
    // still be looked up in the include file.
    for (const std::string& line : lines) text += "$ " + line + "\n";
    text += " \n \n";
    text += GlassTypeEntryText(system, false);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out) {
        messages->push_back(Named("Error Opening Window Report File: '%s'", output));
        return 0;
    }
    out << text;
    out.close();
    // Buffered text may reach the disk only at close, so a full disk can show up here and not at
    // the write itself.
    if (!out) {
        messages->push_back(Named("Error Writing Window Report File: '%s'", output));
        return 0;
    }
    if (glassTypeName) *glassTypeName = system.name;
    *path = output;
    return 1;
}

// Returns the number of entries written, or -1 on failure. Entry i takes the i-th report of the
// file, because the one reader goes on from where it stopped, so the entries must be listed in the
// order of the reports. The library is emptied and given its header before the report file is
// opened, so a failure leaves a partial library behind.
int GenerateWindowLibrary(const std::string& reportFile, const std::string& libraryFile,
                          const std::string& libraryName, const std::string& units,
                          const std::vector<std::string>& codes, const std::vector<std::string>& entries,
                          const std::vector<std::string>& comments1, const std::vector<std::string>& comments2,
                          GlazingCallback callback) {
    const auto say = [callback](const std::string& text, int code) {
        if (callback) callback(text.c_str(), code);
    };
    std::ofstream out(libraryFile, std::ios::binary | std::ios::trunc);
    if (!out) {
        say(Named("    Error Opening Vetra Window Library File: '%s'", libraryFile), 0);
        return -1;
    }
    out << "$LIBRARY-NAME " << libraryName << "\n$UNITS " << units << "\n\n";
    out.flush();
    CGlazingReportReader reader;
    if (!reader.Open(reportFile)) {
        say(Named("    Error Opening Window Report File: '%s'", reportFile), 0);
        return -1;
    }
    // The code and comment lists may be shorter than the entry list; a missing item is passed on
    // as an empty text.
    const auto item = [](const std::vector<std::string>& list, size_t i) {
        return i < list.size() ? list[i] : std::string();
    };
    int result = 0;
    for (size_t i = 0; i < entries.size() && result >= 0; ++i) {
        say("----------", 0);
        say("Processing window library entry:  " + entries[i], 10);
        // A new system for each entry, so values missing from one report are not filled in from
        // the one before.
        CZqGlazingSystem system;
        std::vector<std::string> lines, messages;
        // The library form takes the report as read: the range table is the
        // single-report import's.
        if (!reader.ReadGlazingReport(&system, &lines, &messages, 0, false, false) || !messages.empty()) {
            for (const std::string& m : messages) say("    " + m, 0);
            say(Named("    Error Parsing Window Report File: '%s'", reportFile), 0);
            return -1;
        }
        out << GlassTypeEntryText(system, true, item(codes, i), entries[i], item(comments1, i), item(comments2, i));
        // Flushing after each entry makes a write error show at the entry that caused it and
        // leaves the finished entries in the file.
        out.flush();
        if (!out) {
            say(Named("    Error Writing Vetra Window Library File: '%s'", libraryFile), 0);
            return -1;
        }
        ++result;
    }
    out.close();
    if (!out) {
        say(Named("    Error Writing Vetra Window Library File: '%s'", libraryFile), 0);
        return -1;
    }
    return result;
}

}  // namespace bricolar
