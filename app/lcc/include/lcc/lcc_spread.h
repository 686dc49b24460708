// CDlgLCCSpread: the life-cycle cost workbook and its calculation (Qt-free).
//
// A workbook of sheet models: the General sheet (analysis parameters), one
// sheet per alternative (the base design and the runs compared with it),
// the fuel escalation table and the user-defined rates. The seeds in the
// wizard folder carry the labels and the formulas (present values, the
// running sums and the row-43 totals; see data/wizard/README.md for the
// method); this class fills parameters, rates and first-year utility costs
// into the sheets, reads the results back, computes the paybacks and builds
// the 53-entry summary of the reports. It serves hidden (no window: the
// run driver and the results view calculate on the models alone) and, with
// the dialog's views over the same models, interactively.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "lcc/lcc_host.h"
#include "spread/sheet_model.h"
#include "tesmar/sim_results.h"

namespace lcc {

inline constexpr double kUnsetRate = -999.0;
// A value counts as unset strictly between -999.5 and -998.5.
inline bool IsUnset(double v) { return v > -999.5 && v < -998.5; }

inline constexpr int kGeneralSheetId = 1207;
inline constexpr int kFirstAlternativeId = 1208;
inline constexpr int kFuelTableSheetId = 1220;
inline constexpr int kUserRatesSheetId = 1235;
inline constexpr int kRegions = 5, kSectors = 3, kFuels = 6, kRateYears = 30;

// The region texts of the fuel table sheet (0-5).
const char* RegionText(int region);
// "$%.0f" of a money value; a difference: "$%.0f" when 0 or more, else
// "($%.0f)" of its magnitude.
std::string MoneyText(double value);
std::string DifferenceText(double value);
// "%.1f" (C locale).
std::string OneDecimal(double value);

// A line reader over a fuel escalation rate file that counts lines.
struct FuelFileReader {
    FuelFileReader(std::istream& stream, std::string name) : in(stream), path(std::move(name)) {}
    std::istream& in;
    std::string path;
    int line = 0;
    bool reported = false;  // a damaged field was shown
    bool Next(std::string& text);
};

class CDlgLCCSpread {
public:
    CDlgLCCSpread(LccHost& host, std::string caption, bool resultsMode, bool eemMode, bool parametricMode,
                  bool loadFromDatabase, bool incentiveMode);
    ~CDlgLCCSpread();
    CDlgLCCSpread(const CDlgLCCSpread&) = delete;
    CDlgLCCSpread& operator=(const CDlgLCCSpread&) = delete;

    // --- the workbook and the calculation ---------------------------------
    // Builds the sheets (tabs named in Tabs() when withTabs), loads the stored
    // inputs and the first-year utility costs. Hidden unless withTabs.
    bool CreateSpreadsheets(bool withTabs);
    void ReadGeneralInputs();
    void FillSheet(int sheet);
    void ReadGeneralResults();
    void FillUserRateSheet();
    void BuildElectricRateColumn(bool userRates);
    void BuildSecondFuelRateColumn(bool userRates);
    void BuildFuelTableText();
    void FillFirstYearUtilityCosts();
    void CalculateLCC();
    void ComputePaybackVsBase(int sheet);
    double ComputeIncrementalPayback(int sheet);
    void BuildLCCSummary();
    // Recalculates sheet 1 and writes its column 24 rows 15-40 and (23,43)
    // into column 57 rows 15-40 and (57,43) of sheets 2..n (not recalculated):
    // every later sheet compares against the current base.
    void HandBaseToAlternatives();

    // --- storage (.lcr files and the building database) -------------------
    std::string GetLCCResultsFileName(int alternative);
    void DeleteAlternativeResults();
    void ReadLCCResultsFiles();
    void LoadLCCInputs();
    void PostLCCData();

    // --- the fuel escalation rate file -------------------------------------
    bool LoadFuelEscalationTable(bool measureMode, int year);
    int ReadFuelEscalationSeries(FuelFileReader& file, int region, int sector, int fuel);
    // The blocks of an opened file into the table (step 2 of the load):
    // false at a block without its projection year.
    bool ReadFuelEscalationTable(FuelFileReader& file);

    // --- the sheets ---------------------------------------------------------
    int NumAlternatives() const { return numAlternatives_; }
    int NumSheets() const { return static_cast<int>(sheets_.size()); }
    spread::SheetModel& Sheet(int s) { return *sheets_.at(static_cast<size_t>(s)); }
    int SheetId(int s) const;
    const std::vector<std::string>& Tabs() const { return tabs_; }
    const std::string& Caption() const { return caption_; }
    // The alternatives' result sets, in alternative order.
    std::vector<std::unique_ptr<CKvRPSimulationResults>>& AlternativeResults() { return results_; }
    bool Hidden() const { return hidden_; }

    // --- parameters ---------------------------------------------------------
    int DOEFiscalYear = 2001;
    double FederalIncomeTax = 34.0;
    double StateIncomeTax = 8.84;
    std::string DiscountRateType = "Nominal";
    std::string DiscountRatePrePostTax = "After Tax";
    double InflationRate = 1.75;
    double RealDiscountRate = 10.0;
    int NumAnalysisYears = 25;
    int DOEFuelPriceRegion = 6;
    int AnalysisSector = 3;
    int SecondFuelType = 0;
    double UniformElectricRate = kUnsetRate;
    double UniformSecondFuelRate = kUnsetRate;
    double GeneralResults[3] = {0, 0, 0};

    // --- rate sources -------------------------------------------------------
    double FuelEscalationTable[kRegions][kSectors][kFuels][kRateYears] = {};
    int FuelEscalationYears = 0;
    int FuelProjectionYear = 2001;
    double UserDefElecRates[kRateYears];
    double UserDefSecondFuelRates[kRateYears];
    bool TableRefreshPending = true;
    std::string ElectricRateColumn, SecondFuelRateColumn, FuelTableText;

    bool ResultsMode, EEMMode, ParametricMode, LoadFromDatabase, IncentiveMode;
    int LCCFilesRead = 0;

private:
    int Offset() const { return IncentiveMode ? 1 : 0; }
    int CountAlternatives();
    void Title(int i, std::string& title, std::string& name);
    bool LoadSeed(spread::SheetModel& sheet, const std::string& file, const std::string& message);
    void PasteRateColumns(int s, bool electric, bool secondFuel);
    double Cell(int s, int col, int row, double fallback = 0.0);
    void ReadBaseValues(double base[26], double& baseTotal);
    void WriteBaseValues(int s, const double base[26], double baseTotal);
    void ReportFileProblem(const std::string& text);
    void PostGeneralProperties();

    LccHost& host_;
    std::string caption_;
    std::vector<std::unique_ptr<spread::SheetModel>> sheets_;
    std::vector<std::string> tabs_;
    std::vector<std::unique_ptr<CKvRPSimulationResults>> results_;
    int numAlternatives_ = 0;
    bool hidden_ = true;
    // The year and number of years each alternative sheet was last filled
    // with (a change of either alone pastes new rate columns).
    std::vector<std::pair<int, int>> filledYears_;
};

// The hidden calculation the run driver makes after a parametric or measure
// series (and the results view over the compared runs): the workbook built
// without tabs, calculated and stored, the summary set rebuilt. False when
// the workbook could not be built.
bool CalculateLifeCycleCostsHidden(LccHost& host, bool resultsMode, bool eemMode, bool parametricMode,
                                   bool incentiveMode);

// The results file of an alternative with explicit flags (the measure run
// deletion and the first-year costs use it too).
std::string GetLCCResultsFileName(LccHost& host, int alternative, bool eemMode, bool parametricMode,
                                  bool resultsMode, bool incentiveMode);

// The fuel escalation rate file: finding it, the newest one, its year.
// OpenFuelEscalationFile answers the path it opened (false after the
// message "Unable to open DOE Fuel Escalation Rate file:\n   <path>").
bool OpenFuelEscalationFile(LccHost& host, std::ifstream& file, std::string& path, bool measureMode, int year);
bool FindRecentFuelEscalationFile(const std::string& folder, std::string& path);
int ReadFuelEscalationFileYear(LccHost& host, bool measureMode);

}  // namespace lcc
