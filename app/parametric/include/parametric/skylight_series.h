// The skylight-to-roof-ratio series: up to ten runs of the building with its
// skylight area scaled to 0 .. 300 % of the design, the building's ratio of
// each run kept in the project's properties (Proj:SRR_PR_*), the rule that
// opens the report only when the stored results still match the selected
// runs and their files, and the report's inputs.
//
// The properties, the reporting rule lists and the making of one run go
// through SkylightHost, so that the loop's counters and stores can be tested
// without the engine; the program's host does each step for real.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parametric {

inline constexpr int kSkylightRuns = 10;
// The fraction of the design skylight area of run j (1..10); 0 outside.
double SkylightFraction(int j);
// "%.0fpct Skylt Area" of fraction x 100.
std::string SkylightRunName(double fraction);
// The run's input file: the project path less its extension, " - ", the run
// name, ".inp".
std::string SkylightRunFile(const std::string& projectPath, double fraction);
// The run's files are complete: its base name with ".erp", ".srp" and ".sim"
// (the last in any case: the engine writes ".SIM") all exist. Where the
// program removes each run's listing after the run ([preferences]
// DeleteSIMOutput), listingKept is false and the listing is not asked for:
// else no run could ever count as complete.
bool SkylightRunComplete(const std::string& runBasePath, bool listingKept = true);

// The project's properties of the analysis.
class SkylightProperties {
public:
    virtual ~SkylightProperties() = default;
    // False when the property (or its element) is missing or has no value.
    virtual bool GetInt(const std::string& property, int element, int& out) = 0;
    virtual bool GetFloat(const std::string& property, int element, float& out) = 0;
    virtual bool SetInt(const std::string& property, int element, int value) = 0;
    virtual bool SetFloat(const std::string& property, int element, float value) = 0;
    virtual bool Exists(const std::string& property) = 0;
};
// Over the building database ("Proj:<property>[element]"; element 0 for a
// scalar).
std::unique_ptr<SkylightProperties> MakeOrlimoSkylightProperties();

// The results of the last complete analysis.
struct SkylightResults {
    int numRuns = 0;
    int designRunIndex = 0;
    float designPct = 0;
    std::vector<float> pctDesign, pctRatio;  // numRuns each
};
// False when the run count or the design percentage is not above 0, or an
// element of the runs' values cannot be read.
bool ReadSkylightRunResults(SkylightProperties& props, SkylightResults& out);
// The report is open when every selected run j (in order) has its stored
// area percentage equal to fraction j x 100, its three files, and the count
// of selected runs equals the stored count (and is above 0). complete: a
// run's files are there (SkylightRunComplete with the program's choice).
bool SkylightReportAccess(SkylightProperties& props, const std::string& projectPath,
                          const std::function<bool(const std::string& runBase)>& complete);

// The report's inputs: the runs' ratios, labels ("%.0f" of the area
// percentage) and paths ("<project less extension> - <n>pct Skylt Area").
struct SkylightReportInputs {
    float designPct = 0;
    int designRunIndex = 0;
    std::vector<float> ratios;
    std::vector<std::string> labels, paths;
};
bool MakeSkylightReportInputs(SkylightProperties& props, const std::string& projectPath, SkylightReportInputs& out);

// The run loop's side of the program.
class SkylightHost {
public:
    virtual ~SkylightHost() = default;
    // Sets rvSRR_PERCENTAGE_AREA; false when it cannot be set.
    virtual bool SetAreaFraction(double fraction) = 0;
    // rl_SRRSetupRun then rl_CalcBldgSRR; the building's ratio in percent
    // (false when rvSRR_BldgSRRPct has no value).
    virtual bool SetUpRun(float& ratioPct) = 0;
    // Writes, checks and prepares run k of n from the building as it stands
    // now (its input, standard and report-key files under the run's own base
    // name); false when that failed (the message reported).
    virtual bool PrepareRun(const std::string& runFile, int k, int n) = 0;
    // Simulates the prepared runs (side by side) and waits for them all.
    struct Outcome {
        int status = 1;         // 0 finished, 1 failed or stopped on errors, 2 cancelled
        bool complete = false;  // its ".erp", ".srp" and ".sim" were all there when it ended
    };
    virtual std::vector<Outcome> LaunchRuns(const std::vector<std::string>& runFiles) = 0;
};

struct SkylightSeriesCounts {
    int finished = 0, failed = 0, cancelled = 0, completed = 0;
};
// The loop over the selected runs. designRatioPct is the design building's
// ratio read before the loop (-1 when unavailable). Each selected run is set
// up and prepared in turn on the one building, then all prepared runs are
// launched together. Stores DesRunIdx, RunPctSRR[k] and RunPctDes[k] (a
// finished run whose files are complete), and NumRuns and SRRDesPct only when
// no run failed or was cancelled and the design ratio is above 0.
SkylightSeriesCounts PerformSkylightSeries(SkylightProperties& props, SkylightHost& host, const std::string& projectPath,
                                           float designRatioPct);

}  // namespace parametric
