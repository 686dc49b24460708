// Measure runs (see lcc/measure_runs.h).
#include "lcc/measure_runs.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "lcc/lcc_dialog_rules.h"
#include "lcc/lcc_spread.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"

namespace lcc {

// Creates and deletes measure runs as Measure objects in the building database. A new object is
// made before its dialog opens and is removed again unless the dialog is accepted and a type was
// chosen. Deleting first redirects later runs that built on the run, then removes its cost results
// file, and only then the object, because the earlier steps need its index and name.
// LCCDataChanged is raised when the deleted run had cost data to go stale.
bool LCCDataChanged = false;

// The one instance is made on the first call and returned by reference, so callbacks and the title
// set by the program stay in force for later calls.
MeasureRunServices& MeasureServices() {
    static MeasureRunServices services;
    return services;
}

namespace {

int MeasureType() { return ZIV_GetDBComponentID("Measure"); }

// The output is cleared first, so callers that ignore the result see an empty string for an
// unknown property.
bool ReadText(const char* property, int object, std::string& out) {
    const long id = ZIV_GetDatabaseID(property);
    out.clear();
    return id > 0 && ZIV_SetDataString(id, out, 1, 0, -1, object) != 0;
}

int Box(const std::string& text, unsigned flags) {
    return platform::MessageBox(text, MeasureServices().title, flags);
}

}  // namespace

bool CreateEEMRun() {
    const int type = MeasureType();
    if (type <= 0 || !ZIV_CreateObject(type, nullptr)) return false;
    // The new object is taken to be the last of its class.
    const int index = ZIV_GetNumObjects(type) - 1;
    if (RuleProcEvalList("EEMWizard", 0, -1) == 0) {
        Box("Error evaluating EEMWizard rulelist.", platform::MB_OK | platform::MB_ICONERROR);
        ZIV_DeleteObject(type, index);
        return false;
    }
    const auto& dialog = MeasureServices().runCreationDialog;
    if (dialog && dialog(index) == platform::IDOK) {
        std::string abbrev;
        // OK without a type abbreviation counts as a cancel: control falls through to the deletion
        // below.
        if (ReadText("Measure:TypeAbbrev", index, abbrev) && !abbrev.empty()) {
            const std::string name = ZIV_GetDefaultComponentName(type, abbrev.c_str());
            const long id = ZIV_GetDatabaseID("Measure:Name");
            if (id > 0 && !name.empty()) ZIV_SetBDData(id, 3, name.c_str(), 0, index, 7);
            return true;
        }
    }
    ZIV_DeleteObject(type, index);
    return false;
}

// Returns false just when there is no such run. A user who answers No still gets true, since the
// request was handled.
bool DeleteEEMRun(int index, LccHost& host) {
    const int type = MeasureType();
    if (type <= 0) return false;
    // -1: the current measure run.
    if (index < 0) index = ZIV_GetActiveObjectIndex(type);
    int error = 0;
    const char* record = index >= 0 ? ZIV_GetObject(type, &error, index) : nullptr;
    if (!record) return false;
    const std::string deleted = record;
    std::string name;
    ReadText("Measure:Name", index, name);
    if (!name.empty()) {
        const int answer = Box("Are you sure you wish to delete EEM run '" + name + "'?",
                               platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
        if (answer != platform::IDYES) return true;
    }
    // Later runs built on this one build on its own base (or on none).
    const long operateOn = ZIV_GetDatabaseID("Measure:OperateOn");
    const int count = ZIV_GetNumObjects(type);
    std::string base;
    ReadText("Measure:OperateOn", index, base);
    std::vector<std::string> refs(static_cast<size_t>(count));
    std::vector<bool> userSet(static_cast<size_t>(count), false);
    // Only runs after the deleted one are gathered; the slots up to index stay empty and false.
    for (int j = index + 1; j < count; ++j) {
        ReadText("Measure:OperateOn", j, refs[static_cast<size_t>(j)]);
        userSet[static_cast<size_t>(j)] = operateOn > 0 && ZIV_GetBDDataStatus(operateOn, 0, j) == 7;
    }
    for (int j : RepointedMeasures(index, count, refs, userSet, deleted))
        ZIV_SetBDData(operateOn, 4, base.c_str(), 0, j, 7);
    // The run's life-cycle cost results.
    int have = 0;
    const long haveId = ZIV_GetDatabaseID("MainWiz:HaveEEMLCCData");
    if (haveId > 0 && ZIV_SetDataInteger(haveId, &have, 0, -1, 0) != 0 && have > 0) {
        LCCDataChanged = true;
        // Alternative 0 is the baseline, so measure 2 has the file of alternative 3. The name is
        // built while the measure still exists, since it contains Measure:Name.
        const std::string lcr = GetLCCResultsFileName(host, index + 1, true, false, false, false);
        std::error_code ec;
        // The error_code forms do not throw. A missing file is passed over in silence, and a
        // failed removal is shown but does not stop the deletion.
        if (std::filesystem::exists(lcr, ec) && !std::filesystem::remove(lcr, ec)) {
            char text[1200];
            std::snprintf(text, sizeof text, "Error deleting LCC results file:\n   %s\n", lcr.c_str());
            Box(text, platform::MB_OK);
        }
    }
    RuleProcEvalList("EEMWiz_DeleteEEMComponents", type, index);
    ZIV_DeleteObject(type, index);
    if (MeasureServices().evalPostWizardRulelists) MeasureServices().evalPostWizardRulelists(true);
    return true;
}

}  // namespace lcc
