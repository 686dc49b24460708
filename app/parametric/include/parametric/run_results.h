// The results of a series of parametric runs: one column per run (the base
// design first) of the 242 entries of "ParametricRunData" in the document's
// parametric result set, with the savings texts, written beside the project
// as "<project>.prr"; and the two CSV files of the series (" - Parms.csv",
// " - Parms Mtr.csv"), appended to by every later series.
//
// Every number comes from the runs' result files through RunResultFiles, so
// that tests can answer from a table and the program from the engine's files.
#pragma once

#include "exports/result_source.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKvRPSimComponentResults;
class CKvRPSimulationResults;

namespace parametric {

class CParametricRunSet;

// The result files of the runs.
class RunResultFiles {
public:
    virtual ~RunResultFiles() = default;
    // The reader of one run's files (runPath: the folder and base name of
    // the run's files).
    virtual std::unique_ptr<exports::ResultSource> Source(const std::string& runPath) = 0;
    // Loads the run's hourly-report key file; false when it does not load.
    virtual bool LoadKeyFile(const std::string& runPath) = 0;
    // The names of the loaded key file's components of a key type and
    // subtype (-1 every subtype), with each one's subtype.
    virtual void KeyComponents(int keyType, int subtype, std::vector<std::string>& names, std::vector<int>& subtypes) = 0;
};

// The real files: the result-file reader with the engine folder as the
// result list's folder.
std::unique_ptr<RunResultFiles> MakeYieldsetRunFiles(const std::string& engineFolder);

inline constexpr int kResultEntries = 242;
inline const char* const kResultComponent = "ParametricRunData";

// The entries' names and display formats, in order.
struct ResultEntry {
    std::string name;
    std::string format;
};
const std::vector<ResultEntry>& ResultEntries();

// Run enumeration of a series (run 0 the base design): the parametric runs
// of the set, or (parametric false) the measure runs of the building
// database, run n the Measure n-1: simulated with a Type above 0, a name and
// Simulate above 0 (the base design with MainWiz:SimulateBaseline above 0);
// labelled "n", named and filed by its name, based on the run its OperateOn
// names.
int CountRuns(const CParametricRunSet& runs, bool parametric = true);
bool IsRunToBeSimulated(const CParametricRunSet& runs, int run, bool parametric = true);
struct RunLabels {
    std::string label, name, fileSuffix, baseText;
    int baseColumn = 0;
};
// baseDesignName: the building database's base-design name ("" gives
// "Baseline Design").
RunLabels GetRunLabels(const CParametricRunSet& runs, int run, const std::string& baseDesignName,
                       bool parametric = true);
// For a run (1..N): true when a later run of the series is based on it.
bool IsCarriedForward(const CParametricRunSet& runs, int run, bool parametric = true);

// "--" when value or base is not above 0; else base - value with the
// decimals and digit grouping, and with percent " (p%)" of the reference.
std::string FormatResultDifference(float value, float base, float reference, int decimals, bool percent);
// A number with digit grouping ("12,345.6").
std::string GroupedNumber(double value, int decimals);

// Empties the set and gives it "ParametricRunData" with the 242 entries.
void InitParametricRunResults(CKvRPSimulationResults& set);

// Fills one column per run (the base design and the runs 1..N) and writes
// the set to "<projectPath less extension>.prr". False when the set has no
// "ParametricRunData" or the file could not be written (message set).
// finishedNow (when given) tells whether a run (0 the base design) finished
// in this series: a run that failed or was cancelled is taken as not
// simulated, so result files of an earlier series are never read as its.
// An incentive series (incentive set, IncentiveAnalysis::active): column 0
// is the base design's programme baseline ("Base Design (Min T24)"), column
// 1 the base design's proposed building, run n column n + 1; entries 2-12
// and 230-241 are the values StoreIncentiveRunResults kept, the savings are
// those of each building against its own programme baseline, and every
// run's result files are its incentive pass's proposed run's.
struct IncentiveAnalysis;
bool StoreParametricRunResults(CParametricRunSet& runs, RunResultFiles& files, const std::string& projectPath,
                               const std::string& baseDesignName, std::string* message = nullptr,
                               const std::function<bool(int run)>& finishedNow = {}, bool parametric = true,
                               const IncentiveAnalysis* incentive = nullptr);

// The analysis runs of an incentive series: the ruleset's standard (run 3)
// and proposed (run 1) runs with their code tag ("T24"); the incentive
// pass's runs carry "ECW" in its place (or " - ECW" appended).
struct IncentiveAnalysis {
    bool active = false;
    std::string standardRun = "T24 Standard", proposedRun = "T24 Proposed";
    static std::string IncentiveName(const std::string& codeName);
    // The four analysis runs of a row set, in the files' order: code
    // standard, code proposed, incentive standard, incentive proposed.
    std::vector<std::string> RowRuns() const;
};
// One column's values of an incentive series, kept in the set's
// m_incentiveRunValues: the annual values (entries 2-12 by name) of the
// proposed run's result files and, under "ECWRef_" names, of the reference
// run's; ECW_FloorArea when floorArea is above 0. Column 0 (the programme
// baseline) is its own reference: pass the reference run's path as both.
void StoreIncentiveRunResults(CParametricRunSet& runs, int column, RunResultFiles& files,
                              const std::string& proposedPath, const std::string& referencePath, double floorArea = 0);

// The incentive programme's amounts of a series (its own result set, kept
// beside the parametric results). The seven amounts are the ruleset
// variables "brv" + OwnElecIncenSubtot, OwnFuelIncenSubtot,
// OwnTotalIncentive, DesElecIncenSubtot, DesFuelIncenSubtot,
// DesTotalIncentive, TotalIncentive.
// Initialises the set; gives it the component "ECWResults" (reference 0)
// when it has none; true when it added one.
bool AddIncentiveResultsComponent(CKvRPSimulationResults& set);
// Appends each amount at `column` ("$ " and the value grouped, "--" when the
// variable is missing) to the result of its name, filled with "--" up to
// the column first.
void AppendIncentiveResults(CKvRPSimulationResults& set, int column,
                            const std::function<bool(const std::string& variable, double& value)>& read);
// Entries 209-229 of "ParametricRunData" for `columns` columns from the
// incentive set: per amount found there, entries 209-215 and their
// IncrSavings 216-222 hold "--", the CumSavings 223-229 the amount of each
// column from column 1 on ("--" in column 0 and where the set has none), so
// every entry keeps one value per column. Amounts the set lacks leave their
// entries as they are.
void CopyIncentiveAmounts(CKvRPSimComponentResults& c, CKvRPSimulationResults& incentive, int columns);

// The CSV files of the series. The results index is "<project less
// extension>.zqh"; without it nothing is written. Errors are reported
// through report (title, text); the next file is still attempted.
struct CsvOptions {
    std::string baseDesignName;
    bool meterFile = true;
    std::function<void(const std::string& title, const std::string& text)> report;
    // When given: a run (0 the base design) that did not finish in this
    // series gets no row.
    std::function<bool(int run)> finishedNow;
    // False: the runs are the measure runs of the building database.
    bool parametric = true;
    // An incentive series: " - ECW - Parms.csv" and " - ECW - Parms Mtr.csv",
    // four rows per run (Ref/Alt of the code pass, then of the incentive
    // pass), each of its analysis run's files.
    const IncentiveAnalysis* incentive = nullptr;
};
void WriteParametricResultsCSV(const CParametricRunSet& runs, RunResultFiles& files, const std::string& projectPath,
                               const CsvOptions& options);
// The summary file's five header lines and the meter file's three.
const std::vector<std::string>& SummaryHeaderLines();
const std::vector<std::string>& MeterHeaderLines();
// The values of a run appended to a row (each field with its comma).
void AppendRunSummaryValues(std::string& row, exports::ResultSource& source, RunResultFiles& files,
                            const std::string& runPath);
void AppendRunMeterValues(std::string& row, exports::ResultSource& source, RunResultFiles& files,
                          const std::string& runPath);

}  // namespace parametric
