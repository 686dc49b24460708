// The library's exported entry points.
#include "bricolar/bricolar.h"

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"

const char* Dmil_LibraryVersion() { return "Bricolar 1.0"; }

int Dmil_LoadWizardDictionary(std::string* errorText) { return bricolar::EnsureWizardDictionary(errorText); }

int Dmil_WizardToVetraFile(const char* inputFile, const char* ratesFolder, std::string* messages, int collect,
                           const char* windowReports, const char* includeFolder,
                           const std::vector<int>* measureNumbers, const std::vector<std::string>* measureNames,
                           const std::vector<float>* ratingsA, const std::vector<float>* ratingsB) {
    bricolar::ConversionState state;
    state.outputPath = inputFile ? inputFile : "";
    state.ratesFolder = ratesFolder ? ratesFolder : "";
    state.messages = messages;
    state.collect = collect != 0;
    state.windowReports = windowReports ? windowReports : "";
    state.hasIncludeFolder = includeFolder != nullptr;
    state.includeFolder = includeFolder ? includeFolder : "";
    state.measureNumbers = measureNumbers;
    state.measureNames = measureNames;
    state.ratingsA = ratingsA;
    state.ratingsB = ratingsB;
    if (state.outputPath.empty()) {
        state.Message("Error:  No Vetra input file was named.");
        return 0;
    }
    return bricolar::WizardToVetraFile(state);
}
