// Preparing and finishing a run of the building wizard: the project's unique
// name, the zoning identifier records, the wizard components with the
// program's settings, the values set after "WizardToProject", the glass
// check of older wizard data, the simulation libraries and file symbol
// lists. Qt-free; settings, strings and message boxes come through
// WizardDrivingHooks (wizard_driving.h).
#pragma once

#include <functional>
#include <string>

#include "orlimo/shared_types.h"

namespace wizards {

// The name with " N" formats: format holds one "%ld", replaced by the number
// as text (the format comes from a strings file, so it never reaches printf).
std::string FormatWithNumber(const std::string& format, long n);

// The unique-name rule over a predicate telling whether a name is taken: an
// empty name becomes emptyFormat with 1; while the name is taken and the
// counter is at most 9999 the counter goes up and the name becomes
// "<name> <counter>" (or emptyFormat with it), so the first changed name
// ends in " 2". A free non-empty name stays as it is.
std::string UniqueProjectName(const std::string& name, const std::string& emptyFormat,
                              const std::function<bool(const std::string& name)>& taken);
// The same over the projects folder ([paths] ProjectPath): a name is taken
// when <folder>/<name>/<name>.zq2 or .inp exists. The empty name's format is
// UI string (23, 4).
void MakeUniqueProjectName(std::string& name);

// The four zoning identifier records (static storage of the program, never
// moved; the dialogs library and the rule processor keep pointers to them).
struct WizardZoningRecords {
    Orb_WizardZoningData zoning;
    Orb_WizardSkylightData skylight;
    Orb_WizardWindowDoorData windowDoor;
    Orb_WizardDaylightingData daylighting;
};
const WizardZoningRecords& ZoningRecords();
// The field names of each record in order ("1" and "0" are literals; every
// other entry is a ShellWiz property).
const char* const* ZoningFieldNames(int record, int* count);
// Fills the records and hands them to the dialogs library and the rule
// processor on the first call; later calls do nothing. 1.
int InitWizardZoningIDs();
// Forgets that the records were handed over (tests).
void ResetWizardZoningIDs();

// The eight components every wizard run needs, creating what is missing; a
// new Project gets AllowWizard 1, InterfaceMode 0, the units of the
// preferences and the edition code (status 7) and the compliance ruleset.
// False after "Error creating <display name> component." was shown.
bool EnsureWizardComponents();
// Readies MainWiz and the components for a wizard run (see the source for
// the steps).
bool InitBuildingWizard(const std::string& projectName, int wizardType, bool skipCreate, bool skipWizardInput);
// After "WizardToProject": the values the wizard chose become user values.
void PerformPostWizardTweaks();

// A file's title: the path after its last separator ("/" or "\\"), without
// its last four characters when it is longer than four.
std::string ProjectFileTitle(const std::string& path);
// After the project got a new file name: Project.PreviousName keeps the old
// name; a project named like its old file takes the new file's title (and
// the frame hears of it, dataModified(2, id)); then the name screen runs and
// the resulting name goes to Project.NotProjFile and MainWiz.Name.
struct ProjectNameHooks {
    std::function<void(int what, long id)> dataModified;
    // The project-name screen (880) with the modal-wizard flag set.
    std::function<void()> runNameScreen;
};
void PromptNewProjectName(const std::string& newPath, const std::string& documentPath, const ProjectNameHooks& hooks);

// The text of the glass check (empty when nothing violates the rules).
std::string WizardGlassSelectionsText();
// Shows that text, when there is one, as a warning.
void CheckWizardGlassSelections();

// Reads [files] WizSimLibrary1, 2, ... (stops after six missing or empty
// keys in a row, or after 100); always true.
bool LoadWizardSimLibraries();

// Replaces the property's symbol list by a dependency list for
// dependencyValue holding the prompt (when given) at firstValue and then the
// files of folder matching pattern.
bool LoadFileSymbolList(long id, int dependencyValue, int firstValue, const std::string& folder,
                        const std::string& pattern, const char* prompt);

}  // namespace wizards
