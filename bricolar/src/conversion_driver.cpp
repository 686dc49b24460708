// The conversion driver: the steps that turn the wizard data of the building
// database into a Vetra input file, in the order the reader meets them.
//
// The file is written to a temporary file beside the output and renamed over
// it only when every step was written: a conversion that stops (or meets a
// section not built yet) leaves the previous output as it was and the text
// written so far in "<output>.partial".
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bricolar/conversion.h"
#include "bricolar/hvac_section.h"
#include "bricolar/shells.h"
#include "bricolar/space_numbers.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

const char* const kAffixWarning =
    "Warning:  The sum of the lengths of the component name prefix and\n"
    "suffix strings exceeds 4 characters.  This may cause some component names\n"
    "to exceed their maximum length of 32 characters.";

// The folder of the output, ending in its separator; an output named without
// a folder lies in the current one (the project's reports and includes are
// then looked for and written there).
std::string FolderOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, ec);
    const std::string full = ec || path.empty() ? path : absolute.string();
    const size_t slash = full.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

// Runs a section writer; a section not built yet is named and passed over.
bool RunSection(ConversionState& state, SectionWriter writer, const char* section) {
    if (writer) return writer(state) != 0;
    state.Message(std::string("Error:  ") + section + " is not converted yet.");
    return false;
}

void IncludeStep(ConversionState& state, long property, bool writeLines) {
    if (!state.hasIncludeFolder) return;
    WriteIncludeFiles(property, writeLines, state.includeFolder.c_str(), state.projectFolder.c_str(),
                      writeLines ? state.file : nullptr, state.messages, state.collect);
}

// Where the text goes while it is written: beside the output, so the rename is
// within one folder.
std::string TemporaryPath(const std::string& output) {
    for (int n = 0; n < 1000; ++n) {
        const std::string path = output + ".writing" + (n ? std::to_string(n) : std::string());
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return path;
    }
    return output + ".writing";
}

}  // namespace

SectionWriters& Sections() {
    static SectionWriters writers;
    return writers;
}

int WizardToVetraFile(ConversionState& state) {
    // 1. The dictionary.
    std::string error;
    if (!EnsureWizardDictionary(&error)) {
        state.Message(error.empty() ? "Error loading the wizard dictionary." : error);
        return 0;
    }
    const WizardDictionary& d = Wiz();
    const SectionWriters& sections = Sections();
    // The glazing reports' symbol list from their folder: the reports' base
    // names, values from 99 (an unreadable folder leaves the list as it is;
    // the glass import names the missing file).
    if (!state.windowReports.empty())
        ZIV_FillSymbolSourceFromFiles("WindowReports", state.windowReports.c_str(), "*.txt", 99);

    // 2. The component-name affixes.
    std::string prefix, suffix;
    ReadWizText(d.Project.CompNamePfxSfx, &prefix, 0);
    ReadWizText(d.Project.CompNamePfxSfx, &suffix, 1);
    GlobalNamePrefix() = prefix;
    GlobalNameSuffix() = suffix;
    if (prefix.size() + suffix.size() > 4) state.Message(kAffixWarning);

    // 3. The project folder and the main writer.
    state.projectFolder = FolderOf(state.outputPath);
    const std::string writing = TemporaryPath(state.outputPath);
    CZqTextFile file;
    if (!file.Open(writing, CZqTextFile::modeWrite)) {
        state.Message("Error:  Unable to open the Vetra input file for writing:\n   " + state.outputPath);
        return 0;
    }
    state.file = &file;
    bool complete = true;
    // Library curves are written once per conversion.
    ResetWrittenCurves();

    // 4. Flags read once.
    state.kelvoVersion = 0;
    ReadWizInt(d.Project.KelvoVersion, &state.kelvoVersion);
    state.enduseDetails = 0;
    ReadWizInt(d.MainWiz.EnduseDetails, &state.enduseDetails);
    ReadWizInt(d.MainWiz.DefaultMechanism, &state.defaultMechanism);
    state.complianceRead = ReadWizInt(d.MainWiz.Compliance, &state.compliance);
    ReadWizInt(d.MainWiz.WizardType, &state.wizardType);
    if (state.enduseDetails > 0) complete &= RunSection(state, sections.enduseFile, "The end-use details file");

    // 5. Input line.
    int units = 0;
    if (!ReadWizInt(d.MainWiz.InputUnitsType, &units)) units = 0;
    if (units == 0)
        file.WriteTextAndBreaks("INPUT ..", 1);
    else if (units == 1)
        file.WriteTextAndBreaks("INPUT Vetra INPUT-UNITS METRIC ..", 1);

    // 6. Listing line.
    std::string option;
    if (!ReadWizText(d.MainWiz.VetraListOption, &option) || option.empty()) option = "COMMENTS";
    file.WriteTextAndBreaks("LIST " + option + " ..", 2);

    // 7-8. Macro lines and the first include files.
    WriteMacroLines(&file, state.messages, state.collect);
    IncludeStep(state, d.MainWiz.VetraInc_First, true);

    // 9. Title.
    std::string title;
    ReadWizText(d.Project.Name, &title);
    WriteCommandHead(&file, "TITLE", nullptr, state.collect, state.messages);
    WriteStringKeyword(&file, "LINE-1", title.c_str(), kAsterisk);
    WriteCommandEnd(&file);

    // 10. Calendar and site.
    WriteCalendarAndSiteSections(state);

    // 11. Shells and air-side systems: without either there is no building to convert.
    const bool stop = [&] {
        if (d.ShellWiz.type <= 0 || ZIV_GetNumObjects(d.ShellWiz.type) < 1) {
            state.Message("Error:  No ShellWiz components exist.");
            return true;
        }
        if (d.HVACWiz.type <= 0 || ZIV_GetNumObjects(d.HVACWiz.type) < 1) {
            state.Message("Error:  No HVACWiz components exist.");
            return true;
        }
        return false;
    }();
    // Without shell records nothing of the building can be written.
    ConversionConstructions().libraryMaterials.clear();
    bool noShells = !stop && sections.shellInfo && !sections.shellInfo(state);
    if (!stop && !sections.shellInfo) complete &= RunSection(state, nullptr, "The shell information");
    // Without air-side system records neither.
    if (!stop && !noShells && sections.airSideSystems && !sections.airSideSystems(state)) noShells = true;
    if (!stop && !noShells) {
        // 12-17. The envelope, schedules and spaces.
        complete &= RunSection(state, sections.glassAndConstructions, "The glass-type and construction section");
        complete &= RunSection(state, sections.consWizConstructions, "The ConsWiz construction section");
        complete &= RunSection(state, sections.skylightsPolygonsShades,
                               "The skylight, polygon and shade section");
        complete &= RunSection(state, sections.facetsAndSchedules, "The facet and schedule section");
        if (sections.schedules) complete &= sections.schedules(state) != 0;
        complete &= RunSection(state, sections.spaces, "The floor and space section");
        // 18. Meters (with the end-use file's closing line).
        complete &= RunSection(state, sections.meters, "The meter section");
        // 19-21. Plant and systems between their include files.
        IncludeStep(state, d.MainWiz.VetraInc_PreHVAC, true);
        // The zones name the spaces the space section wrote, by its numbers.
        if (sections.spaces == WriteFloorsAndSpaces) SetSpaceNameProvider(ConversionZoneWriterName);
        complete &= RunSection(state, sections.hvac, "The plant and system section");
        IncludeStep(state, d.MainWiz.VetraInc_PostHVAC, true);
        // 22. Rates and reports.
        WriteRatesAndReports(state);
        // 23. The closing lines.
        file.WriteTextAndBreaks("END ..", 1);
        file.WriteTextAndBreaks("COMPUTE ..", 1);
        file.WriteTextAndBreaks("STOP ..", 1);
    }
    complete &= !stop && !noShells;
    ConversionSystems().Clear();
    ConversionShells().DeleteContents();
    state.file = nullptr;
    if (!file.CloseChecked()) {
        state.Message("Error:  Writing the Vetra input file failed:\n   " + state.outputPath);
        complete = false;
    }

    // The whole file replaces the output; a partial one lies beside it. The
    // end-use side file follows the input file.
    std::error_code ec;
    if (complete) {
        std::filesystem::rename(writing, state.outputPath, ec);
        if (ec) {
            state.Message("Error:  Unable to replace the Vetra input file:\n   " + state.outputPath);
            std::filesystem::remove(writing, ec);
            FinishEndUseFile(false);
            return 0;
        }
        FinishEndUseFile(true);
        std::filesystem::remove(state.outputPath + ".partial", ec);
    } else {
        FinishEndUseFile(false);
        std::filesystem::rename(writing, state.outputPath + ".partial", ec);
        if (ec) std::filesystem::remove(writing, ec);
        return 0;
    }

    // 24. Further include files, copied into the project folder only.
    IncludeStep(state, d.MainWiz.VetraInc_Others, false);

    // 25. Occupancy review.
    if (state.occupancyReview.size() > 15) {
        state.Message("All spaces should be reviewed for appropriate Title 24 occupancy type selections.");
    } else if (!state.occupancyReview.empty()) {
        std::string list = "The following space(s) should be reviewed for appropriate Title 24 occupancy type selections:";
        for (const std::string& s : state.occupancyReview) list += "\n   " + s;
        state.Message(list);
    }
    return 1;
}

}  // namespace bricolar
