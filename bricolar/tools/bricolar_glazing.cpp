// bricolar-glazing: turns glazing reports of the window program into Vetra
// glass-type entries.
//
//   bricolar-glazing REPORT.txt [--output FILE.inc] [--number N] [--unique]
//   bricolar-glazing --library LIB.txt --name NAME --units UNITS
//                    --entry CODE:NAME[:COMMENT[:COMMENT]]... REPORTS.txt
//
// The first form writes one include file holding the report's glass type
// (REPORT.inc unless --output names another); the second a glass-type
// library with one entry per --entry, taken from the reports of REPORTS.txt
// in order (progress on standard output, errors on standard error).
// Exit status 0 done, 1 not done (the messages say why), 64 wrong usage.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bricolar/bricolar.h"

namespace {

// Differs from the 1 of a failed report, so a caller can tell wrong usage from a report that was
// not converted.
constexpr int kUsageStatus = 64;

const char* const kUsage =
    "usage: bricolar-glazing REPORT.txt [--output FILE.inc] [--number N] [--unique]\n"
    "       bricolar-glazing --library LIB.txt --name NAME --units UNITS\n"
    "                        --entry CODE:NAME[:COMMENT[:COMMENT]]... REPORTS.txt\n"
    "\n"
    "Turns a glazing report of the window program into an include file holding one\n"
    "GLASS-TYPE-CODE entry (REPORT.inc unless --output names the file; the glass-type\n"
    "name is the report's description numbered with N, 1 by default; --unique raises\n"
    "N past names the model already uses), or a file of several reports into a\n"
    "glass-type library with one entry per --entry, in the order of the reports.\n"
    "\n"
    "Exit status: 0 written, 1 not written (the messages say why), 64 wrong usage.\n";

// Hands back the usage status so that main can write "return Usage(...)" at each check.
int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "bricolar-glazing: %s\n", problem);
    std::fputs(kUsage, stderr);
    return kUsageStatus;
}

// Passed to the library generator as its callback. Code 10 marks ordinary progress and goes to
// standard output; every other code is sent to standard error.
void Progress(const char* text, int code) { std::fprintf(code == 10 ? stdout : stderr, "%s\n", text); }

// Empty parts are kept, so positions stay meaningful: "A:B::x" gives "A", "B", "" and "x", which
// leaves the first comment empty and sets the second. A text without a colon gives one part. There
// is no escape, so a part cannot contain a colon.
std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output, library, name, units;
    bool hasLibrary = false, hasName = false, hasUnits = false, unique = false;
    int number = 1;
    std::vector<std::string> codes, entries, comments1, comments2, positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the following argument by advancing i; without one it returns false and changes
        // nothing.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--output") {
            if (!value(&output) || output.empty()) return Usage("--output needs a file");
        } else if (a == "--number") {
            if (!value(&v)) return Usage("--number needs a number");
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // Each test catches a different input. Empty text would otherwise parse as 0, since
            // end then points at the terminator. A nonzero *end means trailing characters, as in
            // "12x". Overflow makes strtol return its largest or smallest value, which the range
            // test refuses. The range also ensures that the cast to int loses nothing.
            if (v.empty() || *end || n < 0 || n > 1000000) return Usage("--number needs a whole number 0-1000000");
            number = static_cast<int>(n);
        } else if (a == "--unique") {
            unique = true;
        } else if (a == "--library") {
            if (!value(&library) || library.empty()) return Usage("--library needs a file");
            hasLibrary = true;
        } else if (a == "--name") {
            if (!value(&name)) return Usage("--name needs a text");
            hasName = true;
        } else if (a == "--units") {
            if (!value(&units)) return Usage("--units needs a text");
            hasUnits = true;
        } else if (a == "--entry") {
            if (!value(&v)) return Usage("--entry needs CODE:NAME");
            const std::vector<std::string> parts = SplitColons(v);
            // Code and name must have text, while the comments may be empty. "7:Clear" passes with
            // two parts; "7:" also has two parts but is refused for its empty name, and a fifth
            // part is refused too.
            if (parts.size() < 2 || parts.size() > 4 || parts[0].empty() || parts[1].empty())
                return Usage("--entry takes CODE:NAME[:COMMENT[:COMMENT]]");
            // The four lists run in parallel: index i in each belongs to the same --entry. Each
            // entry therefore adds to all of them, with an empty text standing in for a comment
            // not given.
            codes.push_back(parts[0]);
            entries.push_back(parts[1]);
            comments1.push_back(parts.size() > 2 ? parts[2] : "");
            comments2.push_back(parts.size() > 3 ? parts[3] : "");
        } else if (!a.empty() && a[0] == '-') {
            return Usage(("unknown option " + a).c_str());
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1) return Usage("one report file is needed");
    const std::string& report = positional[0];

    // The form is chosen only after the whole command line is read, so the options may come in any
    // order. Options that belong to the other form are refused rather than ignored.
    if (hasLibrary) {
        if (!hasName || !hasUnits || entries.empty()) return Usage("--library needs --name, --units and an --entry");
        if (!output.empty() || unique) return Usage("--output and --unique are for the single-report form");
        const int n = Dmil_GenerateWindowLibrary(&report, &library, &name, &units, &codes, &entries, &comments1,
                                                 &comments2, Progress);
        // A negative result is failure; otherwise n is the number of entries reported to the user.
        if (n < 0) return 1;
        std::printf("%d entries written to %s\n", n, library.c_str());
        return 0;
    }
    if (hasName || hasUnits || !entries.empty()) return Usage("--name, --units and --entry need --library");
    // A copy, because the call below receives its address and the closing message prints it as the
    // file written. The report name itself stays unchanged for the error message.
    std::string path = report, glassName;
    std::vector<std::string> messages;
    // A null output name leaves the choice of file to the call, which gives the default described
    // in the usage text.
    const int ok = Dmil_ParseWindowReportFile(nullptr, &path, &messages, number, unique ? 1 : 0, &glassName, 0,
                                              output.empty() ? nullptr : output.c_str());
    // Printed whether or not the conversion succeeded, since a written report can have messages
    // too.
    for (const std::string& m : messages) std::fprintf(stderr, "%s\n", m.c_str());
    if (!ok) {
        // Ensures that a failure without messages still tells the user which report was concerned.
        if (messages.empty()) std::fprintf(stderr, "The report was not converted: '%s'\n", report.c_str());
        return 1;
    }
    std::printf("\"%s\" written to %s\n", glassName.c_str(), path.c_str());
    return 0;
}
