// The wizard commands' plain rules.
#include "wizards/wizard_commands.h"

#include "platform/paths.h"


namespace wizards {

// The answer depends on the command and the flags in s alone. The schematic command is the
// strictest: once a main wizard exists, its type must have been read and be 0, so a stored type of
// 1 turns this command off while design development stays on.
bool WizardCommandEnabled(int command, const WizardCommandState& s) {
    switch (command) {
        case kCmdSchematicDesignWizard:
            return s.wizardsEnabled && s.inputMode && (!s.hasMainWiz || (s.wizardTypeRead && s.wizardType == 0));
        case kCmdDesignDevelopmentWizard: return s.wizardsEnabled && s.inputMode;
        case kCmdBuildingComponentWizard: return s.componentWizardEnabled && s.inputMode;
        case kCmdBuildingEnduseWizard: return false;
        case kCmdReinitWizardScreenData: return true;
        case kCmdConvertSDWizardToDD: return s.wizardsEnabled && s.inputMode && s.schematicDesignProject;
        default: return false;
    }
}


// Changes no project data itself: exists and dialog are its only outside calls, and the caller
// acts on the returned decision.
WizardFileDecision DecideWizardProjectFile(
    const std::string& name, const std::string& marker, const std::string& current, const std::string& proposed,
    const std::function<bool(const std::string& path)>& exists,
    const std::function<PostWizFileNameAnswer(const std::string& proposed, const std::string& current)>& dialog) {
    WizardFileDecision d;
    if (name.empty() && current.empty()) {
        d.askForFile = true;
        return d;
    }
    // A marker equal to the name means the user already settled on a file that differs from the
    // proposed one, so the dialog is skipped and the current file wins.
    if (!name.empty() && !platform::EqualsNoCase(name, marker)) {
        if (current.empty() || platform::EqualsNoCase(current, proposed)) {
            d.file = proposed;
            // When current equals proposed, exists stays false, because saving over the document's
            // own file needs no replace question.
            d.exists = current.empty() && exists(proposed);
            return d;
        }
        const PostWizFileNameAnswer a = dialog(proposed, current);
        if (a.choice == 1) {
            d.file = current;
            d.setMarker = true;
        } else if (a.choice == 2 && !a.chosenPath.empty()) {
            d.file = a.chosenPath;
            d.setMarker = !platform::EqualsNoCase(a.chosenPath, name);
        } else {
            d.file = proposed;
            d.exists = exists(proposed);
        }
        return d;
    }
    if (!current.empty()) {
        d.file = current;
    } else {
        d.file = proposed;
        d.exists = exists(proposed);
    }
    return d;
}

std::string FitMiddleEllipsis(const std::string& text, int width,
                              const std::function<int(const std::string&)>& measure) {
    if (measure(text) <= width) return text;
    const size_t quarter = text.size() / 4;
    std::string left = text.substr(0, quarter);
    const size_t rightLength = text.size() > quarter + 1 ? text.size() - quarter - 1 : 0;
    std::string right = text.substr(text.size() - rightLength);
    std::string shown = left + "..." + right;
    // Shrinks from both ends at about 1 to 3. A text of 20 starts as 5 and 14 characters, then 4
    // and 14, 4 and 13, 4 and 12, 3 and 12. It stops at one left character even if the text is
    // still too wide.
    while (left.size() > 1) {
        if (right.size() > 3 * left.size()) right.erase(0, 1);
        else left.pop_back();
        shown = left + "..." + right;
        if (measure(shown) <= width) break;
    }
    return shown;
}

}  // namespace wizards
