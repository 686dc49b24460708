// Life-cycle cost storage: the ".lcr" result files of the alternatives and
// the inputs kept in the building database for measure runs.
#include <cmath>
#include <exception>

#include "lcc/lcc_spread.h"
#include "tesmar/ruleset_file.h"

namespace lcc {

namespace {

// Moves the life-cycle cost inputs between the workbook's sheets, one results file per alternative
// and the building database. ReadLCCResultsFiles has to run before LoadLCCInputs, which needs one
// set in results_ for each alternative and then picks either the database or the files as its
// source. PostLCCData goes the other way: it drops the sets, rebuilds them from the sheets, writes
// each to its file and, for measure runs outside incentive mode, posts the rows to the database
// too. Both directions name the files through GetLCCResultsFileName, and their row and index
// layouts must stay in step.
const char* const kEntryNames[24] = {"DOEFiscalYear",     "RealDiscountRate",       "NumAnalysisYears",
                                     "DOEFuelPriceRegion", "AnalysisSector",        "SecondFuelType",
                                     "UniformElectricRate", "UniformSecondFuelRate", "ShortDescr",
                                     "LongDescr",          "InvestmentCostDescr",   "InvestmentCosts",
                                     "OpersationCostDescr", "OperationCosts",       "ElectricCosts",
                                     "SecondFuelCosts",    "RecurringCosts",        "UserDefElecRates",
                                     "UserDefSecondFuelRates", "FederalIncomeTax",  "StateIncomeTax",
                                     "DiscountRateType",   "DiscountRatePrePostTax", "InflationRate"};

const char* const kMainWiz = "MainWiz:";
const char* const kMeasure = "Measure:";

// The separator is kept, so a file name can be appended directly: "runs/a.x" gives "runs/". A path
// with no separator gives an empty string, and the name joined to it stays relative.
std::string FolderOf(const std::string& path) {
    const size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// The path less its extension (the last '.' of the file name).
std::string WithoutExtension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder: "proj.v2/model" comes back whole
    // instead of being cut to "proj".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// A name from the project (a run's label, a measure's name, a results
// index's file base) as one file name: a '/' or '\\' in it would put the file
// in another folder, so each becomes '_'.
std::string FileNamePart(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return name;
}

// Tests by opening for reading, so a file that is present but cannot be opened counts as absent.
// ReadLCCResultsFiles then leaves that alternative's set empty without a message.
bool FileExists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

// Compared runs take their folder and base name from the run itself. The other modes build the
// name from the document path, and so does results mode when the alternative is outside the list
// of runs.
std::string GetLCCResultsFileName(LccHost& host, int alternative, bool eemMode, bool parametricMode,
                                  bool resultsMode, bool incentiveMode) {
    if (resultsMode) {
        const auto runs = host.ComparedRuns();
        if (alternative >= 0 && static_cast<size_t>(alternative) < runs.size()) {
            const ComparedRun& run = runs[static_cast<size_t>(alternative)];
            return FolderOf(run.resultsIndexPath) + FileNamePart(run.fileBase) + ".lcr";
        }
    }
    // Incentive mode has one more leading alternative that is not a measure or parametric run, so
    // k shifts the numbering. Alternative 2 is measure 1 when k is 0, and measure 0 when k is 1.
    const int k = incentiveMode ? 1 : 0;
    std::string name = "Baseline Design";
    if (eemMode) {
        name.clear();
        if (alternative <= k) {
            // The baseline run never named is simulated as "Baseline
            // Design": its costs sit beside its run files.
            host.Database().GetText("MainWiz:BaselineEEMName", 0, 0, name);
            if (name.empty()) name = "Baseline Design";
        } else {
            host.Database().GetText("Measure:Name", 0, alternative - k - 1, name);
        }
    } else if (parametricMode && alternative > k) {
        const auto runs = host.ParametricRuns();
        const size_t r = static_cast<size_t>(alternative - k - 1);
        // An alternative past the last run gets an empty label, and the path below then carries no
        // " - " part for it.
        name = r < runs.size() ? runs[r].shortLabel : std::string();
    }
    // For the document "C:/p/Shop.x" and the name "Roof/Wall" the result is "C:/p/Shop -
    // Roof_Wall.lcr". The extension goes first, so the label follows the bare project name.
    std::string path = WithoutExtension(host.DocumentPath());
    if (!name.empty()) path += " - " + FileNamePart(name);
    if (incentiveMode) path += alternative == 0 ? " - ECW Standard Building" : " - ECW Proposed Building";
    return path + ".lcr";
}

std::string CDlgLCCSpread::GetLCCResultsFileName(int alternative) {
    return lcc::GetLCCResultsFileName(host_, alternative, EEMMode, ParametricMode, ResultsMode, IncentiveMode);
}

void CDlgLCCSpread::DeleteAlternativeResults() {
    for (auto& r : results_) r->RemoveAll();
    results_.clear();
}

void CDlgLCCSpread::ReportFileProblem(const std::string& text) {
    host_.Log(text);
    host_.Message(text, hidden_);
}

// Pushes a set for each alternative, also when its file is missing or unreadable, so that
// results_[i] belongs to alternative i. LCCFilesRead counts just the files that were read, and
// LoadLCCInputs uses it to choose its source.
void CDlgLCCSpread::ReadLCCResultsFiles() {
    DeleteAlternativeResults();
    LCCFilesRead = 0;
    for (int i = 0; i < numAlternatives_; ++i) {
        const std::string path = GetLCCResultsFileName(i);
        auto set = std::make_unique<CKvRPSimulationResults>();
        set->Init();
        if (FileExists(path)) {
            try {
                // A false return is turned into an exception so that both kinds of failure share
                // the handler below, with its report and its reset of a half-filled set.
                if (set->ReadRulesetVariables(path)) ++LCCFilesRead;
                else throw CKelvoLibException(path + ": the file could not be read");
            } catch (const std::exception& e) {
                // Reported with its path and cause; the set is emptied.
                set->RemoveAll();
                set->Init();
                ReportFileProblem("Unable to read the life-cycle cost results file " + path + ": " + e.what());
            }
        }
        results_.push_back(std::move(set));
    }
}

// Fills the general inputs first and the sheets of the alternatives after them, since the number
// of rows copied depends on NumAnalysisYears.
void CDlgLCCSpread::LoadLCCInputs() {
    // Without one set per alternative the indexing of results_ below would run out of range, so
    // the sets are dropped and the inputs and sheets stay as they were.
    if (static_cast<int>(results_.size()) != numAlternatives_) {
        DeleteAlternativeResults();
        return;
    }
    LccDatabase& db = host_.Database();
    int have = 0;
    const bool haveData = db.GetInt("MainWiz:HaveEEMLCCData", 0, 0, have) && have != 0;
    // The database is the source on request, or when no file could be read and the project is
    // flagged as holding cost data. A single file read is enough to select the files unless
    // LoadFromDatabase is set.
    const bool fromDatabase = LoadFromDatabase || (LCCFilesRead == 0 && haveData);
    // These three helpers read into a local and assign on success, so a property that cannot be
    // read leaves the member's current value in place.
    auto mainInt = [&](const char* p, int& out) {
        int v;
        if (db.GetInt(std::string(kMainWiz) + p, 0, 0, v)) out = v;
    };
    auto mainFloat = [&](const char* p, double& out) {
        double v;
        if (db.GetFloat(std::string(kMainWiz) + p, 0, 0, v)) out = v;
    };
    auto mainText = [&](const char* p, std::string& out) {
        std::string v;
        if (db.GetText(std::string(kMainWiz) + p, 0, 0, v)) out = v;
    };
    if (fromDatabase) {
        mainInt("LCC_FiscalYear", DOEFiscalYear);
        mainFloat("LCC_FederalIncTax", FederalIncomeTax);
        mainFloat("LCC_StateIncTax", StateIncomeTax);
        mainText("LCC_DiscRateType", DiscountRateType);
        mainText("LCC_DiscPrePostTax", DiscountRatePrePostTax);
        mainFloat("LCC_InflationRate", InflationRate);
        mainFloat("LCC_DiscountRate", RealDiscountRate);
        mainInt("LCC_NumYears", NumAnalysisYears);
        mainInt("LCC_DOEFPERegion", DOEFuelPriceRegion);
        mainInt("LCC_AnalSector", AnalysisSector);
        mainInt("LCC_SecondFuel", SecondFuelType);
        double* uniform[2] = {&UniformElectricRate, &UniformSecondFuelRate};
        for (int k = 0; k < 2; ++k) {
            int flag;
            if (!db.GetInt("MainWiz:LCC_UserDefRates", k, 0, flag)) continue;
            double rate;
            // A flag of 0 means no uniform rate, whatever rate is stored beside it. A nonzero flag
            // takes the stored rate, and an unreadable flag skips that fuel, leaving its member
            // unchanged.
            if (flag == 0) *uniform[k] = kUnsetRate;
            else if (db.GetFloat("MainWiz:LCC_UniformRates", k, 0, rate)) *uniform[k] = rate;
        }
    } else {
        // The general inputs come from the first alternative's set alone. With no component there
        // comp is null, each entry lookup fails and the fallbacks apply.
        CKvRPSimComponentResults* comp =
            results_.empty() || results_[0]->m_components.m_items.empty() ? nullptr : &results_[0]->m_components.m_items[0];
        const bool mainWiz = db.HasMainWizard();
        auto entry = [&](const char* name) -> CKvRPSimResult* {
            CKvRPSimResult* r = nullptr;
            if (comp && comp->FindResult(r, name)) return r;
            return nullptr;
        };
        // The order of preference is the file's entry, then the main wizard's property, then the
        // fixed default. With neither an entry nor a stored value, the federal tax becomes 34.0.
        // The integer and text helpers below follow the same order.
        auto number = [&](const char* name, const char* property, double fallback, double& out) {
            double v;
            if (CKvRPSimResult* r = entry(name)) out = r->GetFloat(0);
            else if (mainWiz && property && db.GetFloat(std::string(kMainWiz) + property, 0, 0, v)) out = v;
            else out = fallback;
        };
        auto integer = [&](const char* name, const char* property, int fallback, int& out) {
            int v;
            if (CKvRPSimResult* r = entry(name)) out = static_cast<int>(r->GetFloat(0));
            else if (mainWiz && db.GetInt(std::string(kMainWiz) + property, 0, 0, v)) out = v;
            else out = fallback;
        };
        auto text = [&](const char* name, const char* property, const char* fallback, std::string& out) {
            std::string v;
            if (CKvRPSimResult* r = entry(name)) out = r->GetString(0);
            else if (mainWiz && db.GetText(std::string(kMainWiz) + property, 0, 0, v)) out = v;
            else out = fallback;
        };
        // The fiscal year has no fixed default: with neither source available it keeps the value
        // it already has.
        if (CKvRPSimResult* r = entry("DOEFiscalYear")) DOEFiscalYear = static_cast<int>(r->GetFloat(0));
        else if (mainWiz) mainInt("LCC_FiscalYear", DOEFiscalYear);
        number("FederalIncomeTax", "LCC_FederalIncTax", 34.0, FederalIncomeTax);
        number("StateIncomeTax", "LCC_StateIncTax", 8.84, StateIncomeTax);
        text("DiscountRateType", "LCC_DiscRateType", "Nominal", DiscountRateType);
        text("DiscountRatePrePostTax", "LCC_DiscPrePostTax", "After Tax", DiscountRatePrePostTax);
        number("InflationRate", "LCC_InflationRate", 1.75, InflationRate);
        number("RealDiscountRate", "LCC_DiscountRate", 10.0, RealDiscountRate);
        integer("NumAnalysisYears", "LCC_NumYears", 25, NumAnalysisYears);
        integer("DOEFuelPriceRegion", "LCC_DOEFPERegion", 4, DOEFuelPriceRegion);
        integer("AnalysisSector", "LCC_AnalSector", 1, AnalysisSector);
        integer("SecondFuelType", "LCC_SecondFuel", 1, SecondFuelType);
        CKvRPSimResult* ue = entry("UniformElectricRate");
        // The uniform rates are not looked up in the database on this path. A file without the
        // entry leaves the rate unset.
        UniformElectricRate = ue ? ue->GetFloat(0) : kUnsetRate;
        CKvRPSimResult* us = entry("UniformSecondFuelRate");
        UniformSecondFuelRate = us ? us->GetFloat(0) : kUnsetRate;
        // The user-defined rates when both entries are there.
        CKvRPSimResult* rates[2] = {entry("UserDefElecRates"), entry("UserDefSecondFuelRates")};
        double* arrays[2] = {UserDefElecRates, UserDefSecondFuelRates};
        if (rates[0] && rates[1])
            for (int k = 0; k < 2; ++k)
                for (int y = 0; y < rates[k]->GetNumColumns() && y < kRateYears; ++y) arrays[k][y] = rates[k]->GetFloat(y);
    }
    // The escalation table is loaded before the rate columns and the fuel table text are built
    // below.
    if (DOEFiscalYear < FuelProjectionYear) {
        LoadFuelEscalationTable(EEMMode, DOEFiscalYear);
        TableRefreshPending = true;
    }
    BuildSecondFuelRateColumn(true);
    BuildElectricRateColumn(true);
    FillUserRateSheet();
    FillSheet(0);
    BuildSecondFuelRateColumn(false);
    BuildElectricRateColumn(false);
    BuildFuelTableText();

    // Pass 0 fills these and the later passes read them, so the base alternative has to be handled
    // first.
    double base[26] = {};
    double baseTotal = 0;
    for (int i = 0; i < numAlternatives_; ++i) {
        const int s = i + 1;
        spread::SheetModel& a = Sheet(s);
        CKvRPSimComponentResults* comp =
            results_[static_cast<size_t>(i)]->m_components.m_items.empty()
                ? nullptr
                : &results_[static_cast<size_t>(i)]->m_components.m_items[0];
        // When loading from files, an alternative with nothing stored keeps its sheet unfilled.
        // This test also lets the entry lookup below use comp without checking it for null.
        if (!fromDatabase && (!comp || comp->m_results.empty())) continue;
        FillSheet(s);
        if (fromDatabase) {
            const bool measure = i > 0;
            // Alternative 0 is the main wizard's object 0, and alternative i is measure i - 1, so
            // alternative 3 reads measure 2.
            const int object = measure ? i - 1 : 0;
            const std::string cls = measure ? kMeasure : kMainWiz;
            std::string t;
            double v;
            if (db.GetText(measure ? "Measure:Name" : "MainWiz:BaselineEEMName", 0, object, t)) a.SetText(2, 4, t);
            if (db.GetFloat(cls + (measure ? "LCC_CFirstCost" : "LCC_BR_FirstCost"), 0, object, v)) a.SetFloat(3, 15, v);
            for (int y = 0; y < NumAnalysisYears; ++y) {
                // Row 15 holds the first cost and the yearly costs follow from row 16. With 25
                // years, element 0 goes to row 16 and element 24 to row 40.
                const int row = 16 + y;
                if (db.GetText(cls + (measure ? "LCC_InvestDesc" : "LCC_BR_InvestDesc"), y, object, t)) a.SetText(2, row, t);
                if (db.GetFloat(cls + (measure ? "LCC_CInvestCost" : "LCC_BR_InvestCost"), y, object, v))
                    a.SetFloat(3, row, v);
                if (db.GetText(cls + (measure ? "LCC_OperDesc" : "LCC_BR_OperDesc"), y, object, t)) a.SetText(5, row, t);
                if (db.GetFloat(cls + (measure ? "LCC_COperCost" : "LCC_BR_OperCost"), y, object, v))
                    a.SetFloat(6, row, v);
            }
            if (db.GetFloat(cls + (measure ? "LCC_CAnnMaint" : "LCC_BR_AnnMaint"), 0, object, v)) a.SetFloat(18, 15, v);
        } else {
            auto entry = [&](const char* name) -> CKvRPSimResult* {
                CKvRPSimResult* r = nullptr;
                return comp->FindResult(r, name) ? r : nullptr;
            };
            auto putText = [&](CKvRPSimResult* r, int index, int col, int row) {
                // An entry that is missing or shorter than the analysis period leaves the cell as
                // FillSheet set it.
                if (r && index < r->GetNumColumns()) a.SetText(col, row, r->GetString(index));
            };
            auto putNumber = [&](CKvRPSimResult* r, int index, int col, int row) {
                if (r && index < r->GetNumColumns()) a.SetFloat(col, row, r->GetFloat(index));
            };
            putText(entry("ShortDescr"), 0, 2, 3);
            putText(entry("LongDescr"), 0, 2, 4);
            CKvRPSimResult* investDescr = entry("InvestmentCostDescr");
            CKvRPSimResult* invest = entry("InvestmentCosts");
            CKvRPSimResult* operDescr = entry("OpersationCostDescr");
            CKvRPSimResult* oper = entry("OperationCosts");
            putText(investDescr, 0, 2, 15);
            putNumber(invest, 0, 3, 15);
            // The investment lists start with the first cost and the operating lists do not, hence
            // the two offsets. Row 16 takes investment element 1 but operating element 0, which is
            // how PostLCCData writes them.
            for (int row = 16; row <= 15 + NumAnalysisYears; ++row) {
                putText(investDescr, row - 15, 2, row);
                putNumber(invest, row - 15, 3, row);
                putText(operDescr, row - 16, 5, row);
                putNumber(oper, row - 16, 6, row);
            }
            putNumber(entry("RecurringCosts"), 0, 18, 15);
        }
        if (i == 0) {
            // The base sheet is recalculated before its values are read. The other sheets get
            // those values before their own recalculation, and the payback is computed from the
            // recalculated sheet.
            a.Recalc();
            ReadBaseValues(base, baseTotal);
        } else {
            WriteBaseValues(s, base, baseTotal);
            a.Recalc();
            ComputePaybackVsBase(s);
        }
    }
}

// Writes a property only if it cannot be read or differs from the member, so unchanged inputs keep
// the value and status they have in the database.
void CDlgLCCSpread::PostGeneralProperties() {
    LccDatabase& db = host_.Database();
    auto postInt = [&](const char* p, int value) {
        int cur;
        if (!db.GetInt(std::string(kMainWiz) + p, 0, 0, cur) || cur != value)
            db.SetInt(std::string(kMainWiz) + p, 0, 0, value, 7);
    };
    auto postFloat = [&](const char* p, double value) {
        double cur;
        // The tolerance absorbs single-precision storage: 8.84 comes back from a float as about
        // 8.8400002, which must not count as a change.
        if (!db.GetFloat(std::string(kMainWiz) + p, 0, 0, cur) || std::fabs(cur - value) >= 0.0005)
            db.SetFloat(std::string(kMainWiz) + p, 0, 0, value, 7);
    };
    auto postText = [&](const char* p, const std::string& value) {
        std::string cur;
        if (!db.GetText(std::string(kMainWiz) + p, 0, 0, cur) || cur != value)
            db.SetText(std::string(kMainWiz) + p, 0, 0, value, 7);
    };
    postInt("LCC_FiscalYear", DOEFiscalYear);
    postInt("LCC_NumYears", NumAnalysisYears);
    postInt("LCC_DOEFPERegion", DOEFuelPriceRegion);
    postInt("LCC_AnalSector", AnalysisSector);
    postInt("LCC_SecondFuel", SecondFuelType);
    postFloat("LCC_DiscountRate", RealDiscountRate);
    postFloat("LCC_FederalIncTax", FederalIncomeTax);
    postFloat("LCC_StateIncTax", StateIncomeTax);
    postFloat("LCC_InflationRate", InflationRate);
    postText("LCC_DiscRateType", DiscountRateType);
    postText("LCC_DiscPrePostTax", DiscountRatePrePostTax);
    const double rates[2] = {UniformElectricRate, UniformSecondFuelRate};
    for (int k = 0; k < 2; ++k) {
        int flag = 0;
        const bool haveFlag = db.GetInt("MainWiz:LCC_UserDefRates", k, 0, flag);
        // An unset rate is stored as flag 0 with the rate property put back to its default.
        // LoadLCCInputs turns that flag into kUnsetRate again.
        if (IsUnset(rates[k])) {
            if (haveFlag && flag > 0) db.SetInt("MainWiz:LCC_UserDefRates", k, 0, 0, 7);
            db.DefaultProperty("MainWiz:LCC_UniformRates", k, 0);
            continue;
        }
        double stored = 0;
        const bool haveRate = db.GetFloat("MainWiz:LCC_UniformRates", k, 0, stored);
        // Flag and rate are written as a pair, because a rate without its flag would be ignored on
        // loading.
        if (!haveFlag || flag == 0 || !haveRate || std::fabs(stored - rates[k]) >= 0.005) {
            db.SetInt("MainWiz:LCC_UserDefRates", k, 0, 1, 7);
            db.SetFloat("MainWiz:LCC_UniformRates", k, 0, rates[k], 7);
        }
    }
}

// The old sets are dropped at once because the sheets are the source here. Each alternative gets a
// new set, which is kept in results_ even if writing its file fails, so the count still matches
// numAlternatives_.
void CDlgLCCSpread::PostLCCData() {
    DeleteAlternativeResults();
    LccDatabase& db = host_.Database();
    // Just measure runs outside incentive mode have a database object for each alternative's rows.
    // The other modes write files alone.
    const bool postRows = EEMMode && !IncentiveMode;
    for (int i = 0; i < numAlternatives_; ++i) {
        const int s = i + 1;
        spread::SheetModel& a = Sheet(s);
        const std::string path = GetLCCResultsFileName(i);
        auto set = std::make_unique<CKvRPSimulationResults>();
        set->Init();
        CKvRPSimComponentResults& comp = set->m_components.Add("LCCData", 0);
        // The entries are added in the order of kEntryNames and reached by position afterwards, so
        // E[11] is InvestmentCosts and E[23] is InflationRate. Inserting or moving a name there
        // means renumbering the indices here.
        for (const char* name : kEntryNames) comp.AddResult(name, "");
        std::vector<CKvRPSimResult>& E = comp.m_results;
        auto cell = [&](int c, int r) { return static_cast<float>(Cell(s, c, r)); };
        E[0].AddData(static_cast<float>(DOEFiscalYear));
        E[1].AddData(static_cast<float>(RealDiscountRate));
        E[2].AddData(static_cast<float>(NumAnalysisYears));
        E[3].AddData(static_cast<float>(DOEFuelPriceRegion));
        E[4].AddData(static_cast<float>(AnalysisSector));
        E[5].AddData(static_cast<float>(SecondFuelType));
        E[6].AddData(static_cast<float>(UniformElectricRate));
        E[7].AddData(static_cast<float>(UniformSecondFuelRate));
        E[19].AddData(static_cast<float>(FederalIncomeTax));
        E[20].AddData(static_cast<float>(StateIncomeTax));
        E[21].AddData(DiscountRateType);
        E[22].AddData(DiscountRatePrePostTax);
        E[23].AddData(static_cast<float>(InflationRate));
        // The general properties are shared by the alternatives, so one posting on the first pass
        // is enough.
        if (EEMMode && i == 0) PostGeneralProperties();
        // Descriptions are cut to 255 characters in the file; the sheet keeps the full text.
        E[8].AddData(a.GetText(2, 3).substr(0, 255));
        E[9].AddData(a.GetText(2, 4).substr(0, 255));
        const bool measure = i > 0;
        const int object = measure ? i - 1 : 0;
        // The rows go to the "_UI_" properties, not to those LoadLCCInputs reads, such as
        // LCC_CFirstCost. The rule lists below run once the alternative's values are all in place.
        const std::string prefix = measure ? "Measure:LCC_UI_" : "MainWiz:LCC_BR_UI_";
        // Year 0 is the first cost in row 15 and has no operating part. With 25 years the
        // investment lists get 26 values and the operating lists 25.
        for (int y = 0; y <= NumAnalysisYears; ++y) {
            const int row = 15 + y;
            E[10].AddData(a.GetText(2, row));
            E[11].AddData(cell(3, row));
            if (y > 0) {
                E[12].AddData(a.GetText(5, row));
                E[13].AddData(cell(6, row));
            }
            if (!postRows) continue;
            if (y == 0) {
                db.SetFloat(prefix + "FirstCost", 0, object, Cell(s, 3, row), 1);
            } else {
                db.SetText(prefix + "InvestDesc", y - 1, object, a.GetText(2, row), 1);
                db.SetFloat(prefix + "InvestCost", y - 1, object, Cell(s, 3, row), 1);
                db.SetText(prefix + "OperDesc", y - 1, object, a.GetText(5, row), 1);
                db.SetFloat(prefix + "OperCost", y - 1, object, Cell(s, 6, row), 1);
            }
        }
        E[14].AddData(cell(8, 15));
        E[15].AddData(cell(13, 15));
        E[16].AddData(cell(18, 15));
        if (postRows) {
            db.SetFloat(prefix + "AnnMaint", 0, object, Cell(s, 18, 15), 1);
            // The measure's list needs the object it works on, while the main wizard's runs
            // without a class or index. The cumulative list follows each of them, so it sees the
            // values just posted.
            if (measure) db.EvalRuleList("EEMWiz_LCC_Measure_PostUIDataToOrlimo", "Measure", object);
            else db.EvalRuleList("EEMWiz_LCC_MainWiz_PostUIDataToOrlimo", "", -1);
            db.EvalRuleList("EEMWiz_LCC_UpdateCumulativeCosts", "", -1);
        }
        // The full rate arrays are written whatever the analysis period, and loading reads back as
        // many columns up to kRateYears.
        for (int y = 0; y < kRateYears; ++y) {
            E[17].AddData(static_cast<float>(UserDefElecRates[y]));
            E[18].AddData(static_cast<float>(UserDefSecondFuelRates[y]));
        }
        try {
            if (!set->WriteRulesetVariables(path)) throw CKelvoLibException(path + ": the file could not be written");
        } catch (const std::exception& e) {
            // Reported with its path and cause; the set is emptied.
            set->RemoveAll();
            set->Init();
            ReportFileProblem("Unable to write the life-cycle cost results file " + path + ": " + e.what());
        }
        results_.push_back(std::move(set));
    }
}

}  // namespace lcc
