// The frame's reactions to a changed building-database value
// (WM_ZQ_DATAMODIFIED with wParam 2 and the value's identifier): custom
// footprint and zoning, zoning by activity area, window reports chosen as
// glazing, rate consistency, the heat-pump library state, the 3-D settings,
// the project's name, weather file and compliance ruleset. Qt-free.
#pragma once

#include <functional>
#include <string>

namespace wizards {

enum class DataReaction {
    None,
    Render3D,          // the 3-D view redrawn without reloading
    ProjectName,       // the project tree's item relabelled
    WeatherFile,       // the question about the design days
    Manip3D,           // the frame's 3-D manipulation method
    ComplianceRules,   // the ruleset loaded
    Footprint,
    ZoningPattern,
    WindowReport,
    Rate,              // MainWiz.ElecRate / GasRate
    RateComponent,     // any ERateWiz / FRateWiz property
    HeatPumpLibrary,
    SkylightRun,
};

// The reaction to a change of identifier id (the first matching case).
DataReaction ClassifyDataModified(long id);

struct DataModifiedServices {
    std::function<void(bool modified)> setDocumentModified;
    std::function<std::string()> applicationTitle;
    std::function<std::string(int group, int index)> uiString;
    std::function<void(const std::string& text, const std::string& caption, int icon)> message;
    std::function<bool(const std::string& text, const std::string& caption, bool defaultNo, int icon)> yesNo;
    std::function<void(bool on)> waitCursor;
    std::function<void()> invalidateGeometry;
    std::function<void()> updateProjectItemText;
    std::function<void(int method)> setManip3DMethod;
    std::function<void()> loadComplianceRuleset;
    // The weather question's Yes: the design-day tab dialog.
    std::function<void()> openDesignDayDialog;
    std::function<void()> updateSkylightReportAccess;
    // The initialisation dialogs: false for Cancel; choice out.
    std::function<bool(int& choice)> footprintInit;
    std::function<bool(int customZones, int& choice)> zoningInit;
    std::function<void(int mode, const std::string& caption)> polygonEditor;
    // Button action 119 (the zone by activity area screen).
    std::function<void(int action)> buttonAction;
    std::function<std::string(const std::string& section, const std::string& key, const std::string& fallback)>
        absolutePathSetting;
    std::function<bool(const std::string& path)> fileExists;
    // The window report import: true when imported, errors out.
    std::function<bool(const std::string& path, std::string& errors, int& errorCount)> importWindowReport;
    std::function<void(const std::string& title, const std::string& text, const std::string& list)> showErrorList;
};

// The footprint initialisation choices and the zoning ones.
enum { kFootprintFromCurrent = 0, kFootprintBlank = 1 };
enum { kZoningFromPattern = 0, kZoningBlank = 1, kZoningKeep = 2 };

// The frame's WM_ZQ_DATAMODIFIED: the document marked modified, then the
// reaction for wParam 2.
long OnDataModified(unsigned long wParam, long id, const DataModifiedServices& s);

// The custom footprint dropped: the outline's user elements reset, the flag
// cleared, with restoreLast the previous footprint and widths back; a
// custom zoning pattern (p 999, or the current one for -1) is cleared too.
void ClearCustomFootprint(bool restoreLast, int pattern);
void ClearCustomZoning(bool restore);
// Passes to the rule processor's custom-zone maintenance.
void CreateChildZones(int flag, int existing);
// Every element of the 23 activity-area properties back to its default.
void DefaultActivityAreaData();

}  // namespace wizards
