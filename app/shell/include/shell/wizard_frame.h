// The building wizard's commands on the main frame: the schematic-design and
// design-development wizards (32771, 33036), the screen data reload (32782)
// and the enable rules of the six wizard commands.
#pragma once

#include <functional>
#include <string>

class QWidget;
struct BDWXProgramCalls;

namespace shell {

class CMainFrame;

void RegisterWizardCommands(CMainFrame& frame);

// What the wizard dialogs ask of the frame: a change told to it (data
// modified), a push button's action through its button actions (over the
// dialog), a rule list evaluated.
BDWXProgramCalls WizardDialogCalls(CMainFrame* frame);

// What the wizard's actions and reactions ask of the views, given by the
// program where the views are built: the polygon editor (1 footprint,
// 2 zoning, 3 door and window placement), the project tree's item, the 3-D
// manipulation method, the design-day dialog of the weather question and
// the 3-D view's redraw.
struct WizardViewHooks {
    using PolygonEditor = std::function<void(int mode, const std::string& caption, QWidget* parent)>;
    PolygonEditor polygonEditor;
    std::function<void()> updateProjectItemText;
    std::function<void(int method)> setManip3DMethod;
    std::function<void()> openDesignDays;
    // The 3-D view redrawn without reloading.
    std::function<void()> invalidateGeometry;
    // A screen-defined tabbed dialog (its definition's dialog, tab and
    // sub-tab): the frame readies the command's component, then a window of
    // that dialog already open is brought forward, else it runs modally.
    std::function<void(int dialog, int tab, int subTab, QWidget* parent)> tabbedDialog;
    // The wizard screens' New and Delete measure-run buttons (the measure
    // runs live with the life-cycle costs, above the frame).
    std::function<void(QWidget* parent)> createMeasureRun;
    std::function<void(QWidget* parent)> deleteMeasureRun;
    // A spreadsheet's row action (93 insert after, 94 insert before, 95
    // delete) on the spreadsheet control of that identifier in the parent's
    // window (the spreadsheets live above the frame).
    std::function<void(int action, int control, QWidget* parent)> spreadsheetRows;
    // The skylight analysis's buttons (500 the runs, 501 the report, 503 the
    // runs' listings) and the report's access after a changed run selection
    // (the analysis lives above the frame).
    std::function<void(int action, QWidget* parent)> skylightAction;
    std::function<void()> updateSkylightReportAccess;
};
WizardViewHooks& WizardHooks();

}  // namespace shell
