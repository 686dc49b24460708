// Measure runs: the checks of their error codes and names.
#include "wizards/measure_runs.h"

#include "orlimo/orlimo.h"
#include "wizards/wizard_driving.h"
#include "wizards/wizard_setup.h"

namespace wizards {

namespace {

int MeasureType() { return ZIV_GetDBComponentID("Measure"); }

int MeasureCount() {
    const int type = MeasureType();
    return type > 0 ? ZIV_GetNumObjects(type) : 0;
}

std::string MeasureName(int run) {
    std::string name;
    const long id = ZIV_GetDatabaseID("Measure:Name");
    if (id > 0) ZIV_SetDataString(id, name, 1, 0, -1, run);
    return name;
}

}  // namespace

bool InitEEMWizard() {
    WizardDrivingHooks& h = DrivingHooks();
    if (!EnsureWizardComponents()) return false;
    const long product = ZIV_GetDatabaseID("MainWiz:ProductCode");
    const int edition = h.editionCode();
    if (product > 0) ZIV_SetBDData(product, 0, &edition, 0, -1, ORLIMO_STATUS_USER_DEFINED);
    if (!EvalPostWizardRulelists(false)) return false;
    auto id = [](const char* p) { return ZIV_GetDatabaseID(p); };
    h.setEEMDatabaseIDs(id("Measure:Name"), id("Measure:Type"), id("MainWiz:BaselineEEMName"));
    h.addAutoSymbolListRefresh(id("Measure:Category"), id("Measure:NumCategs"), id("Measure:CategNames"),
                               id("Measure:AllowCateg"), 0);
    h.addAutoSymbolListRefresh(id("Measure:Type"), id("Measure:NumEEMs"), id("Measure:EEMNames"),
                               id("Measure:AllowEEM"), id("Measure:EEMValue"));
    h.setWizardTextColors();
    return true;
}

std::string FormatEEMRunNameList(const std::vector<int>& runs) {
    std::string text;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string quoted = "'" + MeasureName(runs[i]) + "'";
        if (i == 0) text = quoted;
        else if (i + 1 == runs.size()) text += " & " + quoted;
        else text += ", " + quoted;
    }
    return text;
}

bool ValidateEEMRuns(std::string& text) {
    static const char* const kHeadings[4] = {
        "\n   Invalid ErrorCode for EEM run(s) ", "\n   Invalid Measure Type selection for EEM run(s) ",
        "\n   Measure Type undefined for EEM run(s) ", "\n   Measure Type not allowed for EEM run(s) "};
    std::vector<int> lists[4];
    const long id = ZIV_GetDatabaseID("Measure:ErrorCode");
    const int runs = MeasureCount();
    for (int i = 0; i < runs; ++i) {
        int code = 0;
        if (id <= 0 || ZIV_SetDataInteger(id, &code, 0, -1, i) == 0) lists[0].push_back(i);
        else if (code >= 1 && code <= 3) lists[code].push_back(i);
    }
    text.clear();
    bool any = false;
    for (const auto& list : lists) any = any || !list.empty();
    if (!any) return true;
    text = "Errors in EEM run(s):";
    for (int k = 0; k < 4; ++k)
        if (!lists[k].empty()) text += kHeadings[k] + FormatEEMRunNameList(lists[k]);
    return false;
}

std::string CheckEEMRunNames() {
    std::string listed;
    const int runs = MeasureCount();
    for (int i = 0; i < runs; ++i) {
        const std::string name = MeasureName(i);
        if (name.empty() || name.find_first_of("*?|/\\:<>\".") == std::string::npos) continue;
        listed += (listed.empty() ? "" : ", ") + std::to_string(i);
    }
    if (listed.empty()) return std::string();
    return "The following EEM Run(s) have invalid names:  " + listed +
           "\n\nEEM Run names cannot contain the following characters:\n   ?  \"  /  \\  <  >  *  |  :  .";
}

}  // namespace wizards
