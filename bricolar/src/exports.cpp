// The library's exported entry points.
#include "bricolar/bricolar.h"

#include "bricolar/conversion.h"
#include "bricolar/facets.h"
#include "bricolar/glazing_report.h"
#include "bricolar/wizard_dictionary.h"

// Forms the library's public surface: thin functions that adapt loosely typed arguments to the
// code in namespace bricolar. They turn null strings and vectors into empty ones and integer flags
// into bools, then pass on the inner function's result. A placement file path set here is kept
// between calls, whereas the conversion state lives for a single call.
const char* Dmil_LibraryVersion() { return "Bricolar 1.0"; }

int Dmil_LoadWizardDictionary(std::string* errorText) { return bricolar::EnsureWizardDictionary(errorText); }

int Dmil_WizardToVetraFile(const char* inputFile, const char* ratesFolder, std::string* messages, int collect,
                           const char* windowReports, const char* includeFolder,
                           const std::vector<int>* measureNumbers, const std::vector<std::string>* measureNames,
                           const std::vector<float>* ratingsA, const std::vector<float>* ratingsB) {
    bricolar::ConversionState state;
    // A std::string must not be built from a null pointer, so each C string is checked first and
    // null becomes empty.
    state.outputPath = inputFile ? inputFile : "";
    state.ratesFolder = ratesFolder ? ratesFolder : "";
    // This pointer and the four vector pointers below are stored as given, null included, so the
    // caller's objects must outlive the call.
    state.messages = messages;
    state.collect = collect != 0;
    state.windowReports = windowReports ? windowReports : "";
    // Null and "" both leave includeFolder empty, so this flag is what keeps the two cases apart.
    state.hasIncludeFolder = includeFolder != nullptr;
    state.includeFolder = includeFolder ? includeFolder : "";
    state.measureNumbers = measureNumbers;
    state.measureNames = measureNames;
    state.ratingsA = ratingsA;
    state.ratingsB = ratingsB;
    // A null or empty name ends the call with a message and 0 before any conversion work starts.
    if (state.outputPath.empty()) {
        state.Message("Error:  No Vetra input file was named.");
        return 0;
    }
    return bricolar::WizardToVetraFile(state);
}

int Dmil_ParseWindowReportFile(void* parent, std::string* path, std::vector<std::string>* messages, int number,
                               int unique, std::string* glassTypeName, int askOverwrite, const char* outputPath) {
    return bricolar::ParseWindowReportFile(parent, path, messages, number, unique != 0, glassTypeName,
                                           askOverwrite != 0, outputPath);
}

int Dmil_GenerateWindowLibrary(const std::string* reportFile, const std::string* libraryFile,
                               const std::string* libraryName, const std::string* units,
                               const std::vector<std::string>* codes, const std::vector<std::string>* entries,
                               const std::vector<std::string>* comments1, const std::vector<std::string>* comments2,
                               Dmil_GlazingCallback callback) {
    static const std::vector<std::string> none;
    static const std::string empty;
    return bricolar::GenerateWindowLibrary(reportFile ? *reportFile : empty, libraryFile ? *libraryFile : empty,
                                           libraryName ? *libraryName : empty, units ? *units : empty,
                                           codes ? *codes : none, entries ? *entries : none,
                                           comments1 ? *comments1 : none, comments2 ? *comments2 : none, callback);
}

// Null clears the path, which makes WriteShellFacets skip the CSV file. The path persists until
// the next call, so set it before the shells are placed.
void Dmil_SetPlacementFile(const char* path) { bricolar::PlacementCsvPath() = path ? path : ""; }
