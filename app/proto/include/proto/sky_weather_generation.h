// The weather-file generator procedure (start-up choice "Generate a weather
// file with sky calculations"): the generator dialog over the MainWiz
// inputs, the checks of the source and target files, the generation by the
// engine support, and the repeat question; at its end the program closes.
// Qt-free: the windows and the frame come in through SkyWeatherServices.
#pragma once

#include <functional>
#include <string>

namespace proto {

struct SkyWeatherServices {
    std::string title;           // the program title (message boxes)
    std::string programText;     // "<title> v<version>"
    std::string prototypeFile;   // [files] SkyWthrGenVetraFile
    std::string processingFolder;  // [paths] SkyWthrGenProcessingPath
    std::string generatedFolder;   // [paths] SkyWthrGenWeatherPath
    std::string weatherFolder;     // [paths] WeatherPath
    std::string engineFolder;      // the engine folder of the running edition's INI
    int debugFlag = 0;             // [preferences] WizardDebugID above 0

    std::function<void(int button, bool enable)> enableActionButton;
    // Asks to save a modified project; false when the user cancelled.
    std::function<bool()> saveModified;
    std::function<void(const std::string&)> status;
    std::function<void(bool on)> waitCursor;
    std::function<bool()> loadRuleset;          // LoadRulesetFile (default key)
    std::function<bool()> initBuildingWizard;   // InitBuildingWizard("SkyCalc Wthr Gen", 0, 0, 0)
    std::function<void()> setWizardTextColors;
    std::function<void(bool)> wizardActive;     // the frame's wizard-active flag
    // The generator dialog (872): platform::IDOK when accepted.
    std::function<int()> generatorDialog;
    // The weather-missing dialog for the source file: IDOK when installed.
    std::function<int(const std::string& source)> weatherMissing;
    // A message box with the program title: the answer.
    std::function<int(const std::string& text, unsigned style)> box;
    // The launcher's initialisation once per process (status UI string (10, 32)).
    std::function<void()> initLauncher;
    // The generation on a local engine-support object: its set-up error text
    // (empty when none) and error count.
    std::function<void(const std::string& source, std::string& setupError, int& errors)> generate;
    // The ending: the wizard-running flag set, the document unmodified, the
    // application-exit command posted.
    std::function<void()> closeProgram;
};

// The default file name of number n (1-999) in the generated-files folder.
std::string DefaultSkyWeatherName(const std::string& folder, int n);

// The whole procedure. Returns true when it ended by closing the program;
// false when it returned to the program (a cancelled save prompt, a missing
// prototype file or processing folder).
bool GenerateSkyCalcWeatherFiles(SkyWeatherServices& s);

}  // namespace proto
