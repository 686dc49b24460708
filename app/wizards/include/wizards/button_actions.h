// The wizard screens' button actions (WM_ZQ_BUTTONACTION at the main frame):
// which screen each action shows and with which arguments, the components
// the design-development navigator creates, the season dates of schedule
// rows, the file choices and the heat-pump library selection. Qt-free: the
// dialogs, boxes and the document come in as services.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wizards {

// The arguments of one wizard screen dialog as the program passes them.
struct ScreenCall {
    std::string objectType;        // "ShellWiz", "MainWiz", ...
    std::string indexProperty;     // "Type:Property" or empty
    std::string screenProperty;    // the property holding the screen, or empty
    std::string screenArrayProperty;
    int screen = 0;                // the screen shown when no screen property
    std::string inputList = "WizardInput";
    std::string postList;
    std::string caption;
    int height = 0, width = 0;     // dialog units
    int icon = 371;
    bool multiScreen = false;
    int mode = 1;
    std::string buttonText = "&Done";
    int buttonWidth = 80;
};

// The closing button's width for its text: 85 "&Finish", 90 "&Continue",
// 105 "&Return to Navigator", 120 "&Continue to Navigator", else 80.
int ClosingButtonWidth(const std::string& text);

// The building-creation screens (actions 21, 32-34, 74, 96, 97, 113-118,
// 122, 129, 131, 152, 153, 158-162, 884-887); false for another action.
bool BuildingCreationScreen(int action, const std::string& appTitle, const std::string& measureCaption,
                            ScreenCall& call);

// The design-development component screens 103-111: firstTime is
// MainWiz.FirstTimeDDWiz > 0 (action 103 only), name the active shell's or
// system's name (104, 105). False for another action.
bool DDComponentScreen(int action, const std::string& appTitle, bool firstTime, const std::string& name,
                       ScreenCall& call);

// The default name of the n-th (from 1) new shell or air-side system, the
// prefix its zone-group names take and the prefix patterns ("#" a digit).
struct DDNewComponentName {
    std::string name, prefix;
    std::vector<std::string> patterns;
};
DDNewComponentName DDDefaultComponentName(bool shell, int n);

// ---- schedule seasons ------------------------------------------------------

// The parallel lists of a schedule's seasons (week schedules, end month and
// end day) as the row actions see them. Months are 0-11 here.
class SeasonColumns {
public:
    virtual ~SeasonColumns() = default;
    // Every column's list moved by offset (+1 or -1) from element start;
    // false when a list refuses.
    virtual bool Shift(int start, int offset, int count) = 0;
    virtual bool ProcessMods() = 0;
    virtual bool GetEnd(int element, int& month, int& day) const = 0;
    virtual bool SetEnd(int element, int month, int day) = 0;
    // Every column's defined element count.
    virtual bool SetCount(int count) = 0;
    // The columns' values and counts kept, and put back after a refusal.
    virtual void Save() = 0;
    virtual void Restore() = 0;
};

// Inserts a season before (insertBefore) or after row r; newCount is the
// element count after the insert. -1 on success, else the UI string
// (10, n) explaining the failure: 116 a shift, 117 before, 118 after.
int InsertScheduleSeason(bool insertBefore, int r, int newCount, SeasonColumns& columns);
// Deletes row r of n seasons (n > 1): the last row makes the season before
// end on December 31; others shift the lists back. False when refused.
bool DeleteScheduleSeason(int r, int n, bool isSchedule, SeasonColumns& columns);

// A spreadsheet row action (93 insert after, 94 insert before, 95 delete)
// on row *activeRow of n defined elements; isSchedule: the lists are a
// schedule's seasons. -1 on success (the active row moved), else the UI
// string (10, n) to show; a refused step leaves every column as it was
// (values, order and counts).
int ScheduleRowAction(int action, int& activeRow, int n, bool isSchedule, SeasonColumns& columns);

// ---- file choices ----------------------------------------------------------

// Where a chosen file lies against its folder: the path below the folder
// (normalised, case ignored, the folder taken with a final separator), or
// false when it does not lie inside (a sibling folder whose name only starts
// like the folder's is outside).
bool PathBelowFolder(const std::string& path, const std::string& folder, std::string& below);

struct FileChoice {
    const char* pathKey;
    const char* pathDefault;
    const char* filter;
    const char* extension;
    const char* property;
    bool save;          // a save dialog with the current text as its name
    bool mustBeInside;  // refused outside the folder (weather files)
    bool stripFolder;   // the folder taken off the stored path
};
// Actions 90, 150 and 502; null for another action.
const FileChoice* FileChoiceOf(int action);

// ---- the handler ----------------------------------------------------------

struct ButtonActionServices {
    std::function<std::string()> applicationTitle;
    std::function<std::string(int group, int index)> uiString;
    // Runs the screen modally: 1 (IDOK) when closed with its button.
    std::function<int(const ScreenCall& call)> runScreen;
    // The small name dialog; false when declined, else the object made
    // (and current).
    std::function<bool(const std::string& type, const std::string& defaultName, const std::string& prefix,
                       const std::vector<std::string>& patterns)>
        createComponent;
    // Boxes: OK with an icon (0 information, 1 warning), Yes/No with the
    // default and icon (true for Yes).
    std::function<void(const std::string& text, const std::string& caption, int icon)> message;
    std::function<bool(const std::string& text, const std::string& caption, bool defaultNo, int icon)> yesNo;
    std::function<void(bool on)> waitCursor;
    std::function<void(const std::string& text)> setStatusText;
    std::function<void()> setDocumentModified;
    std::function<bool(const std::string& list)> evalRuleList;
    // A program setting ([section] key) made absolute.
    std::function<std::string(const std::string& section, const std::string& key, const std::string& fallback)>
        absolutePathSetting;
    std::function<bool(const std::string& folder)> folderExists;
    // The file dialog over the folder: false when cancelled.
    std::function<bool(const FileChoice& choice, const std::string& folder, const std::string& initial,
                       std::string& chosen)>
        fileDialog;
    // WM_ZQ_DATACHANGED (0, id) to the parent of the button's parent.
    std::function<void(long id)> postDataChanged;
    // The full-screen work area in pixels.
    std::function<void(int& width, int& height)> workArea;
    // Measure runs shown and stored (display mode).
    std::function<bool()> installMeasureRunForDisplay;
    std::function<void()> storeMeasureRunChanges;
    // Commands posted to the frame (the custom door/window dialog, 32978).
    std::function<void(int command)> postCommand;
    // The polygon editor: mode 1 footprint, 2 zoning, 3 door/window placement.
    std::function<void(int mode, const std::string& caption)> polygonEditor;
    // The hourly profiles dialog of the action (132-144).
    std::function<void(int action)> hourlyProfiles;
    // Spreadsheet rows of the control in the high word (93-95).
    std::function<void(int action, int control)> spreadsheetRows;
    // A save dialog for a rate file: false when cancelled.
    std::function<bool(bool electric, const std::string& initial, std::string& chosen)> rateFileDialog;
    // The schedule-items dialog (166-168) of the type, selected screen.
    std::function<void(const std::string& type, int screen)> scheduleItems;
    // The tabbed dialog of a tab identifier (92).
    std::function<void(int tab)> tabbedDialog;
    std::function<void()> lifeCycleCostChanged;
    // Measure runs created and deleted (123, 124), the database details
    // file with a suffix (126).
    std::function<void()> createMeasureRun;
    std::function<void()> deleteMeasureRun;
    std::function<void(const std::string& suffix)> writeDatabaseDetails;
};

// The frame's WM_ZQ_BUTTONACTION: wParam's low word the action, its high
// word the value; parent the button's dialog (null does nothing).
long OnButtonAction(unsigned long wParam, const void* parent, const ButtonActionServices& s);

// The heat-pump library choice of system k (0 or 1) after its screen:
// the old item's values put back to their defaults, the new item's written
// into element (id + half the element count x k) with status 7.
void ApplyHeatPumpLibraryChoice(int k, const std::string& oldLibrary, const std::string& oldItem,
                                const std::string& newLibrary, const std::string& newItem);

// "Weather file must reside under ..." and the other texts of the actions.
std::string WeatherFolderRefusal(const std::string& folder);

}  // namespace wizards
