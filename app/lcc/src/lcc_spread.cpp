// The life-cycle cost workbook: building the sheets, the parameters, the
// rate columns, the calculation, the paybacks and the summary.
#include "lcc/lcc_spread.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>

#include "spread/seed_sheet.h"

namespace lcc {

namespace {

// Formats a double with a fixed number of decimals and a point as the decimal mark, whatever the
// locale. A value too long for the buffer gives an empty string, so MoneyText would then return
// just "$".
std::string Fixed(double v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

// For each sector, the fuel indexes of FuelEscalationTable in the order the table sheet shows
// them. The first sector fills four columns, and -1 marks the unused fifth place, which
// BuildFuelTableText skips before it can be used as an index.
const int kSectorFuels[kSectors][5] = {{0, 3, 1, 2, -1}, {0, 3, 4, 1, 5}, {0, 3, 4, 1, 5}};

}  // namespace

// Regions count from 0, while the sheets hold them plus one. 4 is the national average and 5 the
// user's own rates; any other value, including 6 for "not chosen", gives an empty string.
const char* RegionText(int region) {
    static const char* const texts[] = {
        "(Connecticut, Maine, Massachusetts, New Hampshire, New Jersey, New York, Pennsylvania, Rhode Island, "
        "Vermont)",
        "(Illinois, Indiana, Iowa, Kansas, Michigan, Minnesota, Missouri, Nebraska, ND, Ohio, SD, Wisconsin)",
        "(Alabama, Arkansas, Deleware, DC, FL, GA, KY, Louisiana, MD, Mississippi, NC, OK, SC, TN, TX, Virginia, W. "
        "Virginia)",
        "(Alaska, Arizona, California, Colorado, Hawaii, Idaho, Montana, Nevada, New Mexico, Oregon, Utah, WA, "
        "Wyoming)",
        "United States Average",
        "User Defined Rates"};
    return region >= 0 && region <= 5 ? texts[region] : "";
}

std::string MoneyText(double value) { return "$" + Fixed(value, 0); }

// Shows a negative amount in parentheses instead of with a minus sign: -1234 becomes "($1234)".
// The sign is tested before rounding, so -0.3 still prints as "($0)".
std::string DifferenceText(double value) {
    if (value >= 0) return "$" + Fixed(value, 0);
    return "($" + Fixed(-value, 0) + ")";
}

std::string OneDecimal(double value) { return Fixed(value, 1); }

// Strips the carriage return that a file with CR LF line ends leaves behind. The line counter
// moves only after a successful read, so at the end of the file it stays on the last line read.
bool FuelFileReader::Next(std::string& text) {
    if (!std::getline(in, text)) return false;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    ++line;
    return true;
}

CDlgLCCSpread::CDlgLCCSpread(LccHost& host, std::string caption, bool resultsMode, bool eemMode,
                             bool parametricMode, bool loadFromDatabase, bool incentiveMode)
    : ResultsMode(resultsMode),
      EEMMode(eemMode),
      ParametricMode(parametricMode),
      LoadFromDatabase(loadFromDatabase),
      IncentiveMode(incentiveMode),
      host_(host),
      caption_(std::move(caption)) {
    // kUnsetRate marks a year without a user rate. The column builders turn it into an empty cell,
    // so it must not be confused with a real rate of 0.
    for (int i = 0; i < kRateYears; ++i) UserDefElecRates[i] = UserDefSecondFuelRates[i] = kUnsetRate;
    LoadFuelEscalationTable(EEMMode, 0);
    // Starts out pending so that the first FillSheet of the fuel table sheet really pastes the
    // table; that sheet is skipped while the flag is false.
    TableRefreshPending = true;
}

CDlgLCCSpread::~CDlgLCCSpread() { DeleteAlternativeResults(); }

// Maps a sheet's position to its id. Position 0 is the general sheet, 1 to n are the alternatives,
// then come the fuel table and the user rates. With n = 3, position 4 is the fuel table and 5 the
// user rates. CreateSpreadsheets must build the sheets in this same order.
int CDlgLCCSpread::SheetId(int s) const {
    const int n = numAlternatives_;
    if (s == 0) return kGeneralSheetId;
    if (s <= n) return kFirstAlternativeId + s - 1;
    return s == n + 1 ? kFuelTableSheetId : kUserRatesSheetId;
}

// Counts the alternative sheets, the base design included. The mode flags are tested in a fixed
// order, so ResultsMode wins over EEMMode and that over ParametricMode. Compared runs are capped
// at 11, and the extra incentive sheet is added after the cap, which makes 12 possible.
int CDlgLCCSpread::CountAlternatives() {
    int n = 1;
    if (ResultsMode) n = std::min(11, static_cast<int>(host_.ComparedRuns().size()));
    else if (EEMMode) n = host_.Database().NumMeasures() + 1;
    else if (ParametricMode) n = static_cast<int>(host_.ParametricRuns().size()) + 1;
    return n + (IncentiveMode ? 1 : 0);
}

// Gives the short title and the long name of alternative i. Indexes below the offset are the "T24
// Std" sheet, the offset itself is the base, and the ones after it are measures or parametric
// runs, whose own index is i - k - 1. With k = 1, i = 3 becomes "Alt #2" and reads measure 1. A
// failed database read falls back to a generic name.
void CDlgLCCSpread::Title(int i, std::string& title, std::string& name) {
    const int k = Offset();
    if (i < k) {
        title = "T24 Std";
        name = "Base Design (Min T24)";
    } else if (i == k) {
        title = "Base";
        if (!host_.Database().GetText("MainWiz:BaselineEEMName", 0, 0, name)) name = "Base";
    } else if (ParametricMode) {
        const auto runs = host_.ParametricRuns();
        const size_t r = static_cast<size_t>(i - k - 1);
        title = "Alt " + (r < runs.size() ? runs[r].shortLabel : std::string());
        name = r < runs.size() ? runs[r].name : std::string();
    } else {
        title = "Alt #" + std::to_string(i - k);
        name = title;
        if (EEMMode && !host_.Database().GetText("Measure:Name", 0, i - k - 1, name)) name = title;
    }
    // Comparing runs replaces only the long name, and it indexes the runs by i without the offset.
    // The short title set above stays.
    if (ResultsMode) {
        const auto runs = host_.ComparedRuns();
        if (static_cast<size_t>(i) < runs.size()) name = runs[static_cast<size_t>(i)].name;
    }
}

// Fills a sheet from its seed file. The detailed error goes to the log and the given message to
// the host, together with hidden_, so hidden_ has to be set before the first sheet is built.
bool CDlgLCCSpread::LoadSeed(spread::SheetModel& sheet, const std::string& file, const std::string& message) {
    std::string error;
    if (spread::ReadSeedSheet(host_.WizardFolder() + file, sheet, error)) return true;
    host_.Log(error);
    host_.Message(message, hidden_);
    return false;
}

// Builds the sheets in the order General, alternatives, fuel table, user rates. Their position in
// sheets_ is how the other methods address them, so a new sheet in between would shift them all.
// Seeds are loaded first, then the texts are written over them, and the inputs and utility costs
// come last because they need the sheets in place.
bool CDlgLCCSpread::CreateSpreadsheets(bool withTabs) {
    hidden_ = !withTabs;
    sheets_.clear();
    tabs_.clear();
    // Each sheet lives in its own heap object, so the returned reference stays valid while sheets_
    // grows with later calls.
    auto make = [&](const std::string& name, const std::string& tab, const std::string& seed,
                    const std::string& message, int cols, int rows, bool hideHeaders) -> spread::SheetModel& {
        if (withTabs) tabs_.push_back(tab);
        sheets_.push_back(std::make_unique<spread::SheetModel>(name));
        spread::SheetModel& s = *sheets_.back();
        s.SetMessageSink([this](const std::string& m) { host_.Log(m); });
        LoadSeed(s, seed, message);
        if (hideHeaders) {
            s.ShowRow(0, false);
            s.ShowCol(0, false);
        }
        s.SetMaxCols(cols);
        s.SetMaxRows(rows);
        s.SetBool(15, true);
        return s;
    };
    make("General", "General LCC Data", "LCC_General.ss3", "Unable to find seed spreadsheet for the General tab.", 17,
         41, true);
    // The count is fixed here for the whole workbook. Positions, loops and filledYears_ all rely
    // on it matching the number of LCC sheets built below.
    numAlternatives_ = CountAlternatives();
    const bool debug = host_.LCCDebug() != 0;
    for (int i = 0; i < numAlternatives_; ++i) {
        spread::SheetModel& s = make("LCC" + std::to_string(i), "LCC" + std::to_string(i), "LCCx.ss3",
                                     "Unable to find seed spreadsheet for the LCC X tab.", 58, 71, false);
        for (int c : {10, 11, 15, 16}) s.ShowCol(c, false);
        // These rows and columns are working cells: FillSheet writes the shared inputs to rows 59
        // to 68, and WriteBaseValues puts the base figures in column 57. They are shown only when
        // debugging, but the code still uses them when hidden.
        if (!debug) {
            for (int r = 50; r <= 71; ++r) s.ShowRow(r, false);
            for (int c = 42; c <= 58; ++c) s.ShowCol(c, false);
        }
        std::string title, name;
        Title(i, title, name);
        s.SetText(2, 3, title);
        s.SetText(2, 4, name);
    }
    make("DOE Fuel Esc Rates", "DOE Fuel Esc Rates", "LCC_DOEFuel.ss3",
         "Unable to find seed spreadsheet for the DOE Fuel Escalation Rates tab.", 21, 40, true);
    make("User Defined Fuel Esc Rates", "User Defined Fuel Esc Rates", "LCC_UserDefFuel.ss3",
         "Unable to find seed spreadsheet for the User Defined Fuel Escalation Rates tab.", 21, 40, true);
    // No real year or year count is -1, so the first FillSheet of every alternative sees a change
    // and pastes both rate columns.
    filledYears_.assign(static_cast<size_t>(numAlternatives_), {-1, -1});
    ReadLCCResultsFiles();
    LoadLCCInputs();
    FillFirstYearUtilityCosts();
    LoadFromDatabase = false;
    return true;
}

// Copies the general sheet's inputs into the members and notes which ones changed, so that only
// the tables and columns depending on them are rebuilt. A cell that does not hold a readable
// number usually leaves the old value in place; region, sector, second fuel and the uniform rates
// instead treat it as "not chosen" or unset.
void CDlgLCCSpread::ReadGeneralInputs() {
    if (sheets_.empty()) return;
    spread::SheetModel& g = Sheet(0);
    bool yearChanged = false, regionChanged = false, sectorChanged = false, fuelChanged = false;
    bool elecChanged = false, secondChanged = false;
    long year = 0;
    // A year outside 2000 to 2037 is ignored and the previous one stays in force, though the cell
    // itself is not corrected here.
    if (g.GetInteger(8, 10, year) && year != DOEFiscalYear && year >= 2000 && year <= 2037) {
        DOEFiscalYear = static_cast<int>(year);
        yearChanged = true;
        TableRefreshPending = true;
        // In EEMMode the year is also stored in the database, with a range of five years that
        // begins with it: 2010 gives 2010 and 2014.
        if (EEMMode) {
            LccDatabase& db = host_.Database();
            db.SetInt("MainWiz:LCC_FiscalYear", 0, 0, DOEFiscalYear, 7);
            db.SetInt("MainWiz:LCC_FiscalYearRng", 0, 0, DOEFiscalYear, 1);
            db.SetInt("MainWiz:LCC_FiscalYearRng", 1, 0, DOEFiscalYear + 4, 1);
            host_.SetDocumentModified();
        }
    }
    auto readFloat = [&](int c, int r, double& v) {
        double x;
        if (g.GetFloat(c, r, x)) v = x;
    };
    readFloat(8, 12, FederalIncomeTax);
    readFloat(8, 13, StateIncomeTax);
    readFloat(12, 27, GeneralResults[0]);
    if (g.CellValueKind(7, 15) == spread::SheetModel::kValueText) DiscountRateType = g.GetText(7, 15);
    if (g.CellValueKind(8, 15) == spread::SheetModel::kValueText) DiscountRatePrePostTax = g.GetText(8, 15);
    readFloat(8, 16, InflationRate);
    readFloat(8, 17, RealDiscountRate);
    readFloat(12, 28, GeneralResults[1]);
    readFloat(12, 29, GeneralResults[2]);
    long v = 0;
    bool yearsChanged = false;
    if (g.GetInteger(8, 19, v) && v != NumAnalysisYears) {
        NumAnalysisYears = static_cast<int>(v);
        yearsChanged = true;
    }
    // Region, sector and second fuel: a blank region or sector reads as "not chosen".
    const int region = g.GetInteger(8, 21, v) ? static_cast<int>(v) - 1 : 6;
    if (region != DOEFuelPriceRegion) {
        DOEFuelPriceRegion = region;
        regionChanged = true;
        TableRefreshPending = region != 5;
    }
    // Same shift as the region: a blank cell becomes 3, one past the last sector.
    const int sector = g.GetInteger(8, 24, v) ? static_cast<int>(v) - 1 : 3;
    if (sector != AnalysisSector) {
        AnalysisSector = sector;
        sectorChanged = true;
    }
    const int fuel = g.GetInteger(8, 27, v) ? static_cast<int>(v) : 0;
    if (fuel != SecondFuelType) {
        SecondFuelType = fuel;
        fuelChanged = true;
    }
    // A blank cell counts as kUnsetRate, so clearing a uniform rate is noticed as a change.
    // Differences below 0.001 are treated as equal, and the stored rate then stays as it was.
    auto readRate = [&](int r, double& stored, bool& changed) {
        double x = kUnsetRate;
        if (!g.GetFloat(8, r, x)) x = kUnsetRate;
        if (std::fabs(x - stored) >= 0.001) {
            stored = x;
            changed = true;
        }
    };
    readRate(31, UniformElectricRate, elecChanged);
    readRate(32, UniformSecondFuelRate, secondChanged);
    // The table has to be loaded before the text and the columns, since all of them read its rates
    // and the number of years it holds.
    if (yearChanged) LoadFuelEscalationTable(EEMMode, DOEFiscalYear);
    if (yearChanged || regionChanged) BuildFuelTableText();
    // A new number of years also rebuilds the columns: they hold one line a year.
    if (yearChanged || yearsChanged || regionChanged || (DOEFuelPriceRegion != 5 && sectorChanged) || elecChanged)
        BuildElectricRateColumn(false);
    if (yearChanged || yearsChanged || regionChanged || (DOEFuelPriceRegion != 5 && (sectorChanged || fuelChanged)) ||
        secondChanged)
        BuildSecondFuelRateColumn(false);
}

// Fetches the three general results from column 12, rows 27 to 29. FillSheet copies them into each
// alternative, so they must be read before the alternatives are filled.
void CDlgLCCSpread::ReadGeneralResults() {
    if (sheets_.empty()) return;
    for (int k = 0; k < 3; ++k) {
        double v;
        if (Sheet(0).GetFloat(12, 27 + k, v)) GeneralResults[k] = v;
    }
}

// The first year of a column goes to row 16. Clearing covers the longer of the current table and
// kRateYears, so a shorter table leaves no old rates below it.
void CDlgLCCSpread::PasteRateColumns(int s, bool electric, bool secondFuel) {
    spread::SheetModel& a = Sheet(s);
    const int last = 15 + std::max(FuelEscalationYears, kRateYears);
    // Rates of years the columns no longer hold do not linger.
    if (electric) {
        a.ClearRange(9, 16, 9, last);
        a.PasteBlock(9, 16, 9, 15 + FuelEscalationYears, ElectricRateColumn);
    }
    if (secondFuel) {
        a.ClearRange(14, 16, 14, last);
        a.PasteBlock(14, 16, 14, 15 + FuelEscalationYears, SecondFuelRateColumn);
    }
}

// Writes the members into one sheet, by position: the inputs into the general sheet, shared values
// and rate columns into an alternative, or the text into the fuel table. Positions out of range
// are ignored, and the user rate sheet is left to FillUserRateSheet.
void CDlgLCCSpread::FillSheet(int s) {
    if (s < 0 || s >= NumSheets()) return;
    const int n = numAlternatives_;
    spread::SheetModel& sh = Sheet(s);
    if (s == 0) {
        sh.SetInteger(8, 10, DOEFiscalYear);
        sh.SetFloat(8, 12, FederalIncomeTax);
        sh.SetFloat(8, 13, StateIncomeTax);
        sh.SetText(7, 15, DiscountRateType);
        sh.SetText(8, 15, DiscountRatePrePostTax);
        sh.SetFloat(8, 16, InflationRate);
        sh.SetFloat(8, 17, RealDiscountRate);
        sh.SetInteger(8, 19, NumAnalysisYears);
        if (DOEFuelPriceRegion == 6) sh.ClearCell(8, 21);
        else sh.SetInteger(8, 21, DOEFuelPriceRegion + 1);
        if (AnalysisSector == 3) sh.ClearCell(8, 24);
        else sh.SetInteger(8, 24, AnalysisSector + 1);
        sh.SetInteger(8, 27, SecondFuelType);
        if (IsUnset(UniformElectricRate)) sh.ClearCell(8, 31);
        else sh.SetFloat(8, 31, UniformElectricRate);
        if (IsUnset(UniformSecondFuelRate)) sh.ClearCell(8, 32);
        else sh.SetFloat(8, 32, UniformSecondFuelRate);
        // The results are read back after the inputs were written, so that the alternatives filled
        // next get the values belonging to these inputs.
        ReadGeneralResults();
        return;
    }
    if (s <= n) {
        sh.SetInteger(6, 59, DOEFiscalYear);
        sh.SetFloat(6, 60, GeneralResults[1]);
        sh.SetFloat(6, 61, GeneralResults[2]);
        sh.SetInteger(6, 62, NumAnalysisYears);
        // Compare before writing; an empty cell matches a value written as blank.
        auto differsInt = [&](int r, int value, bool blank) {
            long cur = 0;
            if (!sh.GetInteger(6, r, cur)) return !(blank && sh.CellKind(6, r) == spread::SheetModel::kEmpty);
            return blank || cur != value;
        };
        // An empty cell stands for kUnsetRate, while other content that is not a number always
        // counts as different. Changes under 0.005 do not cause a paste.
        auto differsRate = [&](int r, double rate) {
            double cur = kUnsetRate;
            if (!sh.GetFloat(6, r, cur)) {
                if (sh.CellKind(6, r) != spread::SheetModel::kEmpty) return true;
                cur = kUnsetRate;
            }
            return std::fabs(cur - rate) >= 0.005;
        };
        // All comparisons run before the writes below. Once the new values are in the cells,
        // nothing would differ and the rate columns would not be pasted again.
        const bool sector = differsInt(64, AnalysisSector + 1, AnalysisSector == 3);
        const bool fuel = differsInt(65, SecondFuelType, SecondFuelType == 0);
        const bool elec = differsRate(66, IsUnset(UniformElectricRate) ? kUnsetRate : UniformElectricRate);
        const bool second = differsRate(67, IsUnset(UniformSecondFuelRate) ? kUnsetRate : UniformSecondFuelRate);
        const bool region = differsInt(63, DOEFuelPriceRegion + 1, false);
        if (AnalysisSector == 3) sh.ClearCell(6, 64);
        else sh.SetInteger(6, 64, AnalysisSector + 1);
        if (SecondFuelType == 0) sh.ClearCell(6, 65);
        else sh.SetInteger(6, 65, SecondFuelType);
        if (IsUnset(UniformElectricRate)) sh.ClearCell(6, 66);
        else sh.SetFloat(6, 66, UniformElectricRate);
        if (IsUnset(UniformSecondFuelRate)) sh.ClearCell(6, 67);
        else sh.SetFloat(6, 67, UniformSecondFuelRate);
        sh.SetInteger(6, 63, DOEFuelPriceRegion + 1);
        sh.SetFloat(6, 68, GeneralResults[0]);
        // A new fiscal year or number of years alone also brings new columns
        // (otherwise the sheet would keep the old year's rates).
        auto& filled = filledYears_[static_cast<size_t>(s - 1)];
        const bool years = filled.first != DOEFiscalYear || filled.second != NumAnalysisYears;
        filled = {DOEFiscalYear, NumAnalysisYears};
        // The fuel type and the second uniform rate touch only the second column, the electric
        // rate only the first. Region, sector and years affect both.
        PasteRateColumns(s, region || sector || elec || years, region || sector || fuel || second || years);
        sh.RecalcCell(22, 3);
        sh.RecalcCell(22, 4);
        return;
    }
    if (s == n + 1) {
        if (!TableRefreshPending) return;
        // Recalculation is held back while the whole table is pasted, and must be resumed on the
        // way out.
        sh.SuspendRecalc();
        char buf[96];
        std::snprintf(buf, sizeof buf, "DOE-PROJECTED FUEL PRICE ESCALATION (%d Projections)", FuelProjectionYear);
        sh.SetText(11, 3, buf);
        sh.SetText(11, 4, "Census Region " + std::to_string(DOEFuelPriceRegion + 1));
        // Region 6 (not chosen) has no region text: the cell stays empty.
        sh.SetText(11, 5, RegionText(DOEFuelPriceRegion));
        // The sheet has room for 30 years, rows 9 to 38, so a longer table is cut there. Columns 3
        // to 18 match the 16 tab-separated fields per line that BuildFuelTableText writes.
        const int lastRow = FuelEscalationYears > 29 ? 38 : 9 + FuelEscalationYears;
        sh.PasteBlock(3, 9, 18, lastRow, FuelTableText);
        TableRefreshPending = false;
        sh.ResumeRecalc();
    }
}

// Copies the current rate columns into the user rate sheet, the last one in the workbook. It does
// nothing until all sheets exist.
void CDlgLCCSpread::FillUserRateSheet() {
    if (NumSheets() < numAlternatives_ + 3) return;
    spread::SheetModel& u = Sheet(numAlternatives_ + 2);
    u.PasteBlock(3, 9, 3, 38, ElectricRateColumn);
    u.PasteBlock(4, 9, 4, 38, SecondFuelRateColumn);
}

namespace {
// One "%f\r" line per year, or "\r" for an empty cell.
void RateLine(std::string& out, double rate, bool empty) {
    if (!empty) out += Fixed(rate, 6);
    out += '\r';
}
}  // namespace

// Writes one line per year, up to the smallest of the table's years, the analysis years and
// kRateYears. User rates come first, then the uniform rate, then the table, so region 5 ignores
// the uniform rate.
void CDlgLCCSpread::BuildElectricRateColumn(bool userRates) {
    ElectricRateColumn.clear();
    const int r = DOEFuelPriceRegion, s = AnalysisSector;
    for (int y = 0; y < FuelEscalationYears && y < NumAnalysisYears && y < kRateYears; ++y) {
        // This test comes first because it also keeps the table lookup below within its bounds. An
        // unchosen region or sector still gives one empty line per year, so the line count stays
        // the same.
        if (r > 5 || s > 2 || r < 0 || s < 0) RateLine(ElectricRateColumn, 0, true);
        else if (userRates || r == 5) RateLine(ElectricRateColumn, UserDefElecRates[y], IsUnset(UserDefElecRates[y]));
        else if (!IsUnset(UniformElectricRate)) RateLine(ElectricRateColumn, UniformElectricRate, false);
        else RateLine(ElectricRateColumn, FuelEscalationTable[r][s][0][y], false);
    }
}

// Works like the electric column, with the fuel type as the third table index in place of 0. That
// index is therefore checked as well.
void CDlgLCCSpread::BuildSecondFuelRateColumn(bool userRates) {
    SecondFuelRateColumn.clear();
    const int r = DOEFuelPriceRegion, s = AnalysisSector, f = SecondFuelType;
    for (int y = 0; y < FuelEscalationYears && y < NumAnalysisYears && y < kRateYears; ++y) {
        if (r > 5 || s > 2 || f > 5 || r < 0 || s < 0 || f < 0) RateLine(SecondFuelRateColumn, 0, true);
        else if (userRates || r == 5)
            RateLine(SecondFuelRateColumn, UserDefSecondFuelRates[y], IsUnset(UserDefSecondFuelRates[y]));
        else if (!IsUnset(UniformSecondFuelRate)) RateLine(SecondFuelRateColumn, UniformSecondFuelRate, false);
        else RateLine(SecondFuelRateColumn, FuelEscalationTable[r][s][f][y], false);
    }
}

// Builds the pasted text, one line per year, with an empty field between the sectors: 4 + 1 + 5 +
// 1 + 5 fields make 16. The zero line used for an unchosen region must keep this same layout.
void CDlgLCCSpread::BuildFuelTableText() {
    FuelTableText.clear();
    // User-defined rates have no table of their own, so region 5 shows the national average,
    // region 4.
    const int shown = DOEFuelPriceRegion == 5 ? 4 : DOEFuelPriceRegion;
    for (int y = 0; y < FuelEscalationYears && y < kRateYears; ++y) {
        if (shown >= 5 || shown < 0) {
            FuelTableText += "0\t0\t0\t0\t\t0\t0\t0\t0\t0\t\t0\t0\t0\t0\t0\t\r";
            continue;
        }
        for (int s = 0; s < kSectors; ++s) {
            for (int k = 0; k < 5; ++k) {
                const int f = kSectorFuels[s][k];
                if (f < 0) continue;
                FuelTableText += Fixed(FuelEscalationTable[shown][s][f][y], 6);
                FuelTableText += '\t';
            }
            if (s < 2) FuelTableText += '\t';
        }
        FuelTableText += '\r';
    }
}

void CDlgLCCSpread::FillFirstYearUtilityCosts() {
    // Second fuels 1 to 5 map to cost subtypes 4 to 8, following the electric subtype 3 used
    // below. Anything else asks for subtype 0.
    const int subtype = SecondFuelType >= 1 && SecondFuelType <= 5 ? 3 + SecondFuelType : 0;
    for (int i = 0; i < numAlternatives_; ++i) {
        std::string path = GetLCCResultsFileName(i);
        const size_t slash = path.find_last_of('/');
        const size_t dot = path.find_last_of('.');
        // Removes the extension only when the dot belongs to the file name. In "runs.v2/base" the
        // dot sits before the slash, so the path stays whole.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
        const double elec = host_.FirstYearUtilityCost(path, 3);
        const double fuel = host_.FirstYearUtilityCost(path, subtype);
        Sheet(i + 1).SetFloat(8, 15, elec);
        Sheet(i + 1).SetFloat(13, 15, fuel);
    }
}

double CDlgLCCSpread::Cell(int s, int col, int row, double fallback) {
    double v;
    return Sheet(s).GetFloat(col, row, v) ? v : fallback;
}

// Takes the 26 yearly figures of column 24, rows 15 to 40, and the total from the base sheet. They
// are only current after that sheet has been recalculated.
void CDlgLCCSpread::ReadBaseValues(double base[26], double& baseTotal) {
    for (int k = 0; k < 26; ++k) base[k] = Cell(1, 24, 15 + k);
    baseTotal = Cell(1, 23, 43);
}

// Stores the base figures in column 57 on the same rows they came from, so each row of an
// alternative faces the same row of the base.
void CDlgLCCSpread::WriteBaseValues(int s, const double base[26], double baseTotal) {
    for (int k = 0; k < 26; ++k) Sheet(s).SetFloat(57, 15 + k, base[k]);
    Sheet(s).SetFloat(57, 43, baseTotal);
}

// Recalculates the base first and then passes its figures on. The alternatives themselves are not
// recalculated here.
void CDlgLCCSpread::HandBaseToAlternatives() {
    if (numAlternatives_ < 1) return;
    Sheet(1).Recalc();
    double base[26] = {};
    double baseTotal = 0;
    ReadBaseValues(base, baseTotal);
    for (int s = 2; s <= numAlternatives_; ++s) WriteBaseValues(s, base, baseTotal);
}

// Works through the sheets in order, since every alternative needs the base figures before its own
// recalculation. The base is read only after its Recalc, and the payback only after that of its
// own sheet. The summary comes last because it reads the calculated cells and the paybacks.
void CDlgLCCSpread::CalculateLCC() {
    if (numAlternatives_ >= 1) {
        double base[26] = {};
        double baseTotal = 0;
        for (int s = 1; s <= numAlternatives_; ++s) {
            FillSheet(s);
            if (s > 1) WriteBaseValues(s, base, baseTotal);
            Sheet(s).Recalc();
            ComputePaybackVsBase(s);
            if (s == 1) ReadBaseValues(base, baseTotal);
        }
        PostLCCData();
    }
    BuildLCCSummary();
}

namespace {
// x = k + (0 - prev) / (v - prev); equal values (0 and 0 in the first step)
// give the year k itself.
double Interpolate(int k, double prev, double v) { return v == prev ? k : k + (0 - prev) / (v - prev); }
}  // namespace

// Looks in column 25 for the first value that is not negative and writes the payback beside it and
// in row 43. Both are cleared first, so an alternative that never pays back leaves row 43 empty,
// which BuildLCCSummary turns into "n/a". Cells without a number are skipped and the last known
// value is kept for the interpolation.
void CDlgLCCSpread::ComputePaybackVsBase(int s) {
    if (s < 2 || s > numAlternatives_) return;
    spread::SheetModel& a = Sheet(s);
    a.ClearRange(26, 16, 26, 43);
    double prev = 0;
    for (int k = 0; k <= 24; ++k) {
        double v;
        if (!a.GetFloat(25, 16 + k, v)) continue;
        if (v >= 0) {
            const double x = Interpolate(k, prev, v);
            a.SetFloat(26, 16 + k, x);
            a.SetFloat(26, 43, x);
            return;
        }
        prev = v;
    }
}

// Same search as against the base, but on the difference in column 24 between the previous
// alternative and this one. It writes to no sheet and returns -1 when there is no payback or no
// previous alternative. A skipped row still advances the year.
double CDlgLCCSpread::ComputeIncrementalPayback(int s) {
    if (s < 2 || s > numAlternatives_) return -1.0;
    double prev = 0;
    int k = 0;
    for (int r = 16; r <= 40; ++r, ++k) {
        double a, b;
        if (!Sheet(s - 1).GetFloat(24, r, a) || !Sheet(s).GetFloat(24, r, b)) continue;
        const double d = a - b;
        if (d >= 0) return Interpolate(k, prev, d);
        prev = d;
    }
    return -1.0;
}

namespace {

// The position of a name is its entry number in BuildLCCSummary, so the order must not change. 2
// to 8 are costs, 9 to 19 compare with the previous alternative, 20 to 30 with the base, 31 to 40
// are yearly series, 41 is the legend, and 42 to 52 repeat 20 to 30 as plain numbers.
const char* const kSummaryNames[53] = {"ShortDescr",
                                       "LongDescr",
                                       "OneTimeFirstYearCosts",
                                       "OneTimeCostsLCC",
                                       "TotalUtilityFirstYearCosts",
                                       "TotalUtilityLCC",
                                       "RecurringFirstYearCosts",
                                       "RecurringLCC",
                                       "TotalLCC",
                                       "OneTimeCostIncrSavings",
                                       "OneTimeCostsLCCIncrSavings",
                                       "TotalUtilityFirstYearCostsIncrSavings",
                                       "TotalUtilityLCCIncrSavings",
                                       "RecurringCostIncrSavings",
                                       "RecurringLCCIncrSavings",
                                       "NetIncrSavings",
                                       "SimplePaybackIncr",
                                       "DiscPaybackIncr",
                                       "SavingToInvestRatioIncr",
                                       "AdjInternalRateOfReturnIncr",
                                       "OneTimeCostCumSavings",
                                       "OneTimeCostsLCCCumSavings",
                                       "TotalUtilityFirstYearCostsCumSavings",
                                       "TotalUtilityLCCCumSavings",
                                       "RecurringCostCumSavings",
                                       "RecurringLCCCumSavings",
                                       "NetCumSavings",
                                       "SimplePaybackCum",
                                       "DiscPaybackCum",
                                       "SavingToInvestRatioCum",
                                       "AdjInternalRateOfReturnCum",
                                       "Alt1CumSavings",
                                       "Alt2CumSavings",
                                       "Alt3CumSavings",
                                       "Alt4CumSavings",
                                       "Alt5CumSavings",
                                       "Alt6CumSavings",
                                       "Alt7CumSavings",
                                       "Alt8CumSavings",
                                       "Alt9CumSavings",
                                       "Alt10CumSavings",
                                       "LegendEntries",
                                       "OneTimeCostCumSavingsVal",
                                       "OneTimeCostsLCCCumSavingsVal",
                                       "TotalUtilityFirstYearCostsCumSavingsVal",
                                       "TotalUtilityLCCCumSavingsVal",
                                       "RecurringCostCumSavingsVal",
                                       "RecurringLCCCumSavingsVal",
                                       "NetCumSavingsVal",
                                       "SimplePaybackCumVal",
                                       "DiscPaybackCumVal",
                                       "SavingToInvestRatioCumVal",
                                       "AdjInternalRateOfReturnCumVal"};

}  // namespace

// Rebuilds the summary set from the calculated sheets, alternative by alternative. The costs of
// every alternative go in first, because the savings are computed from those stored entries and
// not from the cells.
void CDlgLCCSpread::BuildLCCSummary() {
    CKvRPSimulationResults& set = host_.LCCSummaryResults();
    set.RemoveAll();
    set.Init();
    CKvRPSimComponentResults& comp = set.m_components.Add("LCCSummaryData", 0);
    for (const char* name : kSummaryNames) comp.AddResult(name, "");
    std::vector<CKvRPSimResult>& E = comp.m_results;
    auto value = [&](int k, int i) { return static_cast<double>(E[static_cast<size_t>(k)].GetFloat(i)); };
    const int N = NumAnalysisYears;
    for (int i = 0; i < numAlternatives_; ++i) {
        const int s = i + 1;
        auto A = [&](int c, int r) { return Cell(s, c, r); };
        const std::string shortDescr = Sheet(s).GetText(2, 3).substr(0, 255);
        const std::string longDescr = Sheet(s).GetText(2, 4).substr(0, 255);
        E[0].AddData(shortDescr);
        E[1].AddData(longDescr);
        const double money[7] = {A(3, 15),  A(4, 43) + A(7, 43), A(8, 15) + A(13, 15), A(12, 43) + A(17, 43),
                                 A(18, 15), A(19, 43),           A(23, 43)};
        for (int k = 0; k < 7; ++k) {
            const float f = static_cast<float>(money[k]);
            E[static_cast<size_t>(2 + k)].AddData(f, MoneyText(f));
        }
        // The base has nothing to be compared with. Entries from 9 on therefore hold one value
        // less, and alternative i sits at index i - 1 there, while the costs in 2 to 8 use index
        // i.
        if (i == 0) continue;
        // Savings against the previous alternative (9-15) and against alternative 0 (20-26, 42-48).
        for (int k = 9; k <= 15; ++k) {
            // k - 7 leads from savings entry 9 to 15 to its cost entry 2 to 8. A cheaper
            // alternative gives a positive difference.
            const float d = static_cast<float>(value(k - 7, i - 1) - value(k - 7, i));
            E[static_cast<size_t>(k)].AddData(d, DifferenceText(d));
        }
        auto simplePayback = [&](int firstYearEntry, int oneTimeEntry, double& x) {
            const double u = value(firstYearEntry, i - 1);
            if (u == 0) {
                x = 0;
                return std::string("n/a");
            }
            // A dearer alternative has a negative one-time saving, so the sign is turned: -5000
            // against yearly savings of 1000 gives 5 years. A result of 0 or below prints as
            // "n/a", but x keeps the number for entry 49.
            x = -value(oneTimeEntry, i - 1) / u;
            return x > 0 ? OneDecimal(x) : std::string("n/a");
        };
        double x = 0;
        E[16].AddData(simplePayback(11, 9, x));
        const double incr = ComputeIncrementalPayback(s);
        E[17].AddData(incr >= 0 ? OneDecimal(incr) : std::string("n/a"));
        // Savings-to-investment ratio against a reference sheet, and the AIRR of a ratio.
        auto sir = [&](int ref, std::string& text) {
            const double denominator = A(4, 43) - Cell(ref, 4, 43);
            // Without extra one-time cost there is no investment to measure against. The ratio
            // becomes 0, which airr in turn reports as having no rate.
            if (!(denominator > 0)) {
                text = "n/a";
                return 0.0;
            }
            // Column 7 counts as a saving here, although the one-time life-cycle cost in entry 3
            // adds it to column 4. Extra cost of 10000 with 25000 saved gives a ratio of 2.5.
            const double saved = (Cell(ref, 19, 43) + Cell(ref, 17, 43) + Cell(ref, 12, 43) + Cell(ref, 7, 43)) -
                                 (A(19, 43) + A(17, 43) + A(12, 43) + A(7, 43));
            const double ratio = saved / denominator;
            text = ratio > 0 ? OneDecimal(ratio) : std::string("n/a");
            return ratio;
        };
        // A ratio of 0 or below has no rate of return: "n/a" and -1 (the
        // limit of the rate as the ratio goes to 0), never a fractional
        // power of a negative number.
        auto airr = [&](double ratio, std::string& text) {
            if (!(ratio > 0) || N <= 0) {
                text = "n/a";
                return -1.0;
            }
            // Spreads the ratio over N years and adds the real discount rate. A ratio of 2 over 20
            // years at 3 percent gives 1.0353 * 1.03 - 1, shown as 6.6%. A negative rate prints as
            // "n/a" but is still returned.
            const double r = std::pow(ratio, 1.0 / N) * (1 + RealDiscountRate * 0.01) - 1;
            text = r > 0 ? OneDecimal(r * 100) + "%" : std::string("n/a");
            return r;
        };
        std::string text;
        const double sirIncr = sir(s - 1, text);
        E[18].AddData(text);
        airr(sirIncr, text);
        E[19].AddData(text);
        for (int k = 20; k <= 26; ++k) {
            // k - 18 leads from entries 20 to 26 to the costs 2 to 8, now always against
            // alternative 0. The same number goes without text into k + 22, entries 42 to 48.
            const float d = static_cast<float>(value(k - 18, 0) - value(k - 18, i));
            E[static_cast<size_t>(k)].AddData(d, DifferenceText(d));
            E[static_cast<size_t>(k + 22)].AddData(d);
        }
        double xCum = 0;
        E[27].AddData(simplePayback(22, 20, xCum));
        // No payback against the base: "n/a" and -1.
        double pay;
        if (Sheet(s).GetFloat(26, 43, pay)) {
            E[28].AddData(static_cast<float>(pay), OneDecimal(pay));
            E[50].AddData(static_cast<float>(pay));
        } else {
            E[28].AddData(-1.0f, "n/a");
            E[50].AddData(-1.0f);
        }
        // Sheet 1 holds alternative 0, so this ratio is against the base, while the one above used
        // the sheet just before.
        const double sirCum = sir(1, text);
        E[29].AddData(text);
        const double airrCum = airr(sirCum, text);
        E[30].AddData(text);
        // There are only ten series entries. An eleventh alternative would land on entry 41, the
        // legend, so it gets no series.
        if (i <= 10) {
            CKvRPSimResult& series = E[static_cast<size_t>(30 + i)];
            series.RemoveAll();
            // Unlike the other entries, a series holds one value per year, starting at row 15. It
            // ends at row 40 at the latest, which makes at most 26 points.
            for (int j = 0; j <= N && j <= 25; ++j) series.AddData(static_cast<float>(A(25, 15 + j)));
        }
        E[41].AddData(shortDescr + ":  " + longDescr + "   ");
        E[49].AddData(static_cast<float>(xCum));
        E[51].AddData(static_cast<float>(sirCum));
        E[52].AddData(static_cast<float>(100 * airrCum));
    }
    host_.SetLCCSummaryCurrent(1);
}

// Runs the whole calculation on a temporary workbook without tabs. The workbook is gone on return;
// the summary remains because it was written into the host's result set.
bool CalculateLifeCycleCostsHidden(LccHost& host, bool resultsMode, bool eemMode, bool parametricMode,
                                   bool incentiveMode) {
    CDlgLCCSpread workbook(host, "Life-Cycle Costs", resultsMode, eemMode, parametricMode, false, incentiveMode);
    if (!workbook.CreateSpreadsheets(false)) return false;
    workbook.CalculateLCC();
    return true;
}

}  // namespace lcc
