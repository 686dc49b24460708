// What the data screens call of the component services, the main frame and
// the compliance analysis, as replaceable functions. The defaults are the
// least forms those services must have, for the data screens' own tests;
// the program installs the main frame's component services over them at
// start-up (editing::InstallComponentServices); tests record and script them.
#pragma once

#include "util/zq_messages.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QDialog;
class CSKControl;
class QWidget;

namespace screens {

struct ScreenServices {
    // The window bound controls tell about modified data (the main frame).
    std::function<QObject*(QWidget* from)> topLevelFrame;
    // Lists the errors the edit raised (OK keeps, Cancel refuses): true when
    // the modifications are accepted.
    std::function<bool(QWidget* parent, bool fromControl)> processVetraMods;
    // Posts WM_ZQ_REFRESHDATA to the data form view and to every data dialog.
    std::function<void(bool refreshTree, bool recalcGeometry)> refreshAfterVetraMods;
    // Asks once per component whether to break its library link.
    std::function<bool(QWidget* parent, int component)> confirmLibraryLinkBreak;
    std::function<void(int component)> clearLibraryLinkBreak;
    // Creates a component (unique default name); its reference, 0 when none.
    std::function<int(int command, QWidget* parent, int parentReference)> createComponent;
    // Creates one from the component library; its reference, 0 when cancelled.
    std::function<int(int command, QWidget* parent, int component)> createComponentFromLibrary;
    // False when a type change is refused (a linked component).
    std::function<bool(int command, int newType, QWidget* parent, int component)> checkComponentTypeChange;
    // True when required inputs were gathered (the caller applies the mods).
    std::function<bool(QWidget* parent, int component)> processRequiredInputs;
    // False when the user cancels creating missing prerequisite components.
    std::function<bool(int command, QWidget* parent)> ensurePrerequisiteComponents;
    // The frame's queued active-object change (WM_ZQ_APPLYACTIVEOBJECT applies it).
    std::function<void(int kind, int objectClass, int index, QObject* notify, int code)> queueActiveObject;
    // The space's schedule-type change question (Yes/No, default No).
    std::function<bool(QWidget* parent)> confirmScheduleTypeChange;
    // Every refused key press.
    std::function<void()> beep;
    // With a compliance ruleset active: whether the ruleset shows an item
    // (editable set from its answer). Without a ruleset nothing asks.
    std::function<bool(int dbid, bool& editable)> complianceDisplay;
    // Posts to the main frame's main or active view.
    std::function<void(QEvent::Type type, util::ZqWParam w, util::ZqLParam l)> postToMainView;
    // Runs a modal dialog (tests close it themselves); its result.
    std::function<int(QDialog* dialog)> runModal;
    // The bound spreadsheet of a SPREAD item of a dialog definition, placed
    // at the origin (pixels) on the surface; null when it cannot be made.
    // The spreadsheet layer installs it (spread::InstallDialogSpreadsheets);
    // unset, a SPREAD item leaves its rectangle empty.
    std::function<QWidget*(QWidget* surface, const CSKControl* item, int originX, int originY)> createSpreadControl;
};

// The services in use, and the least forms.
ScreenServices& Services();
void ResetScreenServices();

// The confirmed library-link breaks: the main frame's list when there is a
// frame (the component services keep it), else the least form's own.
std::vector<long>& ConfirmedLinkBreaks();

// Restores the defaults of a space's C-SUB-AREA and C-OCC-TYPE elements 1-10
// and sets C-SUB-AREA[1] from C-AREA (as a user value), then the ruleset's
// symbol defaults that follow the schedule type. With immediate evaluation
// on, the changes are one modification record of their own, processed
// (processVetraMods with the window) before a fresh record starts.
void ResetSpaceSubAreas(QWidget* window, int component);

// Installs the frame's handlers the data screens need (WM_ZQ_DATAMODIFIED
// marks the project modified) on the program's main frame, when there is one.
void InstallFrameHandlers();

// The open data dialogs (screen-defined and tabbed) of the thread, for the
// refresh after modifications.
std::vector<QPointer<QWidget>>& OpenDataDialogs();

// The program-wide count of open tabbed dialogs and the main spreadsheet's
// refresh flag that the last one sets when it closes.
extern int g_nOpenTabbedDialogs;
extern int g_bRefreshMainSpread;
// The flag the component services set while they gather the required
// inputs of a component-type change.
extern int g_bGatheringTypeChangeInputs;

}  // namespace screens
