// The weather-file generator procedure (proto/sky_weather_generation.h).
#include "proto/sky_weather_generation.h"

#include <cstdio>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "platform/zq_text_file.h"

namespace proto {

namespace {

long Id(const char* name) { return ZIV_GetDatabaseID(name); }

// Clears the output first, so a failed lookup leaves no old text behind. Callers also test for
// empty text, since a successful read may still find nothing.
bool ReadText(const char* name, std::string& out) {
    out.clear();
    const long id = Id(name);
    return id > 0 && ZIV_SetDataString(id, out, 1, 0, -1, -1) != 0;
}

// Stores into the first MainWiz object (status: the program's).
void StoreFirst(const char* name, int type, const void* value) {
    const long id = Id(name);
    if (id > 0) ZIV_SetBDData(id, type, value, 0, 0, 1, 0, 1);
}

}  // namespace

// Folder "/w/" and number 2 give "/w/SkyCalc Wthr 2.wea3"; the folder must end with its separator.
std::string DefaultSkyWeatherName(const std::string& folder, int n) {
    char number[16];
    std::snprintf(number, sizeof number, "%d.wea3", n);
    return folder + "SkyCalc Wthr " + (n == 1 ? std::string("1.wea3") : std::string(number));
}

// Returns false only on the early exits, before the ruleset is loaded; once the loop has been
// entered the result is true and closeProgram has been called if set. Callbacks tested before use
// may be left unset, but box, generatorDialog, weatherMissing and generate are called directly and
// must be supplied when reached.
bool GenerateSkyCalcWeatherFiles(SkyWeatherServices& s) {
    using namespace platform;
    if (s.enableActionButton) s.enableActionButton(1119, false);
    // A cancelled save prompt returns to the project as it was (the program
    // stays open with its edits).
    if (s.saveModified && !s.saveModified()) return false;
    if (!util::FileExists(s.prototypeFile)) {
        s.box("The weather generator's prototype building file was not found:\n   " + s.prototypeFile, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!util::DirectoryExists(s.processingFolder)) {
        s.box("The weather generator's processing folder was not found:\n   " + s.processingFolder, MB_OK | MB_ICONWARNING);
        return false;
    }
    // The ruleset is loaded on the first pass alone; later passes work on the same database,
    // including what the user entered before.
    bool repeat = true, first = true;
    while (repeat) {
        repeat = false;
        if (first) {
            first = false;
            if (s.waitCursor) s.waitCursor(true);
            if (s.status) s.status("Initializing weather generation database and ruleset...");
            if (s.loadRuleset) s.loadRuleset();
            if (s.initBuildingWizard) s.initBuildingWizard();
            if (s.status) s.status("");
            if (s.waitCursor) s.waitCursor(false);
        }
        std::string question = "Generate another SkyCalc Weather File?";
        bool allowed = true;
        if (s.setWizardTextColors) s.setWizardTextColors();
        // Stored ahead of the rule list below, which forms the default file name.
        if (util::DirectoryExists(s.generatedFolder)) StoreFirst("MainWiz:SWG_DfltWthrPath", 3, s.generatedFolder.c_str());
        // A name the rule list formed on an earlier pass (not the user's) is
        // formed again with the next free number.
        {
            const long id = Id("MainWiz:SWG_GenWeatherFile");
            if (id > 0 && ZIV_GetBDDataStatus(id, 0, 0) > 0 && ZIV_GetBDDataStatus(id, 0, 0) < ORLIMO_STATUS_USER_DEFINED) {
                // The name and its number are reset together, since the rule list forms the name
                // from the number.
                StoreFirst("MainWiz:SWG_GenWeatherFile", 3, "");
                int status = 0;
                const long index = Id("MainWiz:SWG_MinUnqWFIdx");
                if (index > 0) ZIV_DefaultProperty(index, &status, 0, 0);
            }
        }
        RuleProcEvalList("SkyCalcWeatherInput", 0, 0, -1, nullptr, nullptr);
        std::string target;
        if (!ReadText("MainWiz:SWG_GenWeatherFile", target) || target.empty()) {
            // Looks for the lowest free number: with files 1 and 2 present, 3 is stored and the
            // rule list runs again. If all 999 are taken, nothing is stored and the dialog opens
            // without a name. The new name is not read here but after the dialog.
            for (int n = 1; n <= 999; ++n) {
                if (util::FileExists(DefaultSkyWeatherName(s.generatedFolder, n))) continue;
                StoreFirst("MainWiz:SWG_MinUnqWFIdx", 0, &n);
                // The rule list names the file from the number.
                RuleProcEvalList("SkyCalcWeatherInput", 0, 0, -1, nullptr, nullptr);
                break;
            }
        }
        if (s.wizardActive) s.wizardActive(true);
        bool generate = false;
        std::string source;
        // Each continue reopens the dialog and each break leaves it; only the break after generate
        // is set leads to a run. The guard bounds the number of reopenings.
        for (int guard = 0; guard < 10000; ++guard) {
            if (s.generatorDialog() != IDOK) break;
            int inputError = 0;
            const long errorId = Id("MainWiz:SWG_InputError");
            // Stays 0 when the property is unknown, which is then treated as no input error.
            if (errorId > 0) ZIV_SetDataInteger(errorId, &inputError, 0, -1, -1);
            std::string message;
            if (inputError > 0) {
                ReadText("MainWiz:SWG_InputErrMsg", message);
                if (message.empty()) ReadText("MainWiz:SWG_InputError", message);
            } else {
                std::string weatherName;
                if (!ReadText("Project:WeatherFile", weatherName) || weatherName.empty()) {
                    message = "Error:  Unable to access Kelvo weather filename";
                } else if (!ReadText("MainWiz:SWG_GenWeatherFile", target) || target.empty()) {
                    message = "Error:  Unable to access path & filename of SkyCalc Weather File to Generate";
                } else {
                    source = s.weatherFolder + weatherName;
                    // A missing source file does not end the attempt by itself: answering OK goes
                    // on with the same path, while another answer reopens the dialog.
                    if (!util::FileExists(source) && s.weatherMissing(source) != IDOK) continue;
                }
            }
            if (!message.empty()) {
                message += "\n\nWould you like to go back and fix this error?";
                if (s.box(message, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) continue;
                break;
            }
            // Reached with an input error only when neither property gave a message; the dialog
            // then reopens without a box.
            if (inputError > 0) continue;
            if (util::FileExists(target)) {
                // Declining the replacement returns to the dialog, where another name can be
                // entered.
                if (s.box("SkyCalc Weather File '" + target + "' already exists.\nDo you want to replace it?",
                          MB_YESNO | MB_ICONWARNING) != IDYES)
                    continue;
            }
            generate = true;
            break;
        }
        if (s.wizardActive) s.wizardActive(false);
        if (generate) {
            std::string setupError;
            int errors = 0;
            if (s.initLauncher) s.initLauncher();
            if (s.status) s.status("Generating SkyCalc Weather File...");
            s.generate(source, setupError, errors);
            if (s.status) s.status("");
            if (!setupError.empty()) {
                s.box("Error loading the following ruleset processing Orlimo ID(s):  " + setupError, MB_OK);
                // A setup failure also suppresses the closing question, so repeat stays false and
                // the procedure goes on to close the program. Errors counted during generation
                // still let the user try again.
                allowed = false;
            } else if (errors == 0) {
                question = "Generate Another SkyCalc Weather File?";
            } else {
                char text[96];
                std::snprintf(text, sizeof text, "%d Errors Encountered Generating SkyCalc Weather File.", errors);
                s.box(text, MB_OK);
            }
        }
        question += "\n(choosing 'No' will exit " + s.title + ")";
        // The test of allowed comes first, so the box is not shown at all after a setup failure.
        // No is the default button.
        if (allowed && s.box(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) repeat = true;
    }
    if (s.closeProgram) s.closeProgram();
    return true;
}

}  // namespace proto
