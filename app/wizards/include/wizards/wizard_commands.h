// The wizard commands' plain rules: which of the six commands are enabled,
// which file a finished wizard's project is saved to, and the middle
// ellipsis that fits a long file name to its control. Qt-free.
#pragma once

#include <functional>
#include <string>

namespace wizards {

enum WizardCommand : int {
    kCmdSchematicDesignWizard = 32771,
    kCmdDesignDevelopmentWizard = 33036,
    kCmdBuildingComponentWizard = 32781,
    kCmdBuildingEnduseWizard = 32810,
    kCmdReinitWizardScreenData = 32782,
    kCmdConvertSDWizardToDD = 33035,
};

struct WizardCommandState {
    bool wizardsEnabled = true;          // [preferences] EnableWizards
    bool componentWizardEnabled = false; // [preferences] EnableComponentWizard
    bool inputMode = true;               // the frame shows Project Input
    bool hasMainWiz = false;             // a MainWiz object exists
    bool wizardTypeRead = false;         // MainWiz.WizardType could be read
    int wizardType = 0;                  // its value when read
    bool schematicDesignProject = false; // IsSchematicDesignProject
};
// Whether the command's menu item is enabled (false for other commands).
bool WizardCommandEnabled(int command, const WizardCommandState& state);

// The post-wizard file name dialog's answer: 0 the proposed name, 1 the
// current file, 2 the path chosen in its save dialog.
struct PostWizFileNameAnswer {
    int choice = 0;
    std::string chosenPath;
};

struct WizardFileDecision {
    bool askForFile = false;  // nothing decided: the save dialog asks
    std::string file;         // the project file otherwise
    bool exists = false;      // the file is there already (replacement warning)
    bool setMarker = false;   // Project.NotProjFile becomes the name
};
// The project file of a finished wizard run from the cleaned project name,
// the previous-name marker (Project.NotProjFile), the document's current
// path and the proposed <projects>/<name>/<name>.zq2; the dialog is asked
// only when the name changed and the document has another file.
WizardFileDecision DecideWizardProjectFile(
    const std::string& name, const std::string& marker, const std::string& current, const std::string& proposed,
    const std::function<bool(const std::string& path)>& exists,
    const std::function<PostWizFileNameAnswer(const std::string& proposed, const std::string& current)>& dialog);

// Fits text to width (measure gives a text's width): unchanged when it fits,
// else a left part, "..." and a right part, shortened one character a step
// (from the right part while it is longer than three times the left part)
// until it fits or the left part is down to one character.
std::string FitMiddleEllipsis(const std::string& text, int width, const std::function<int(const std::string&)>& measure);

}  // namespace wizards
