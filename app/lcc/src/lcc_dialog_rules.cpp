// The life-cycle cost dialog's rules (see lcc/lcc_dialog_rules.h).
#include "lcc/lcc_dialog_rules.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lcc/lcc_spread.h"

namespace lcc {

// Holds the decisions behind the cost dialog apart from its widgets, working on plain numbers and
// cell texts. A tab index is first turned into a kind of sheet, and that kind decides which cells
// may be cleared and how much is printed. Cell checks share one strict number reader and report
// through a result that separates messages from the order to stay. The last part works on fuel
// base years and on measures that refer to a deleted one.
SheetKind KindOfTab(int tab, int n) {
    if (tab <= 0) return SheetKind::General;
    if (tab <= n) return SheetKind::Alternative;
    return tab == n + 1 ? SheetKind::FuelTable : SheetKind::UserRates;
}

// The whole text must be one finite number, with spaces or tabs allowed around it: " 5.5 " is
// read, while "5%", "nan" and an empty text are not. On failure the value is left untouched.
bool ReadCellNumber(const std::string& text, double& value) {
    const char* b = text.c_str();
    while (*b == ' ' || *b == '\t') ++b;
    if (!*b) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(b, &end);
    if (end == b || errno == ERANGE || !std::isfinite(v)) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return false;
    value = v;
    return true;
}

// Whole values pass however they are written, so "25.0" gives 25 and "2.5" fails. The limit of 1e9
// keeps the cast within a 32-bit long.
bool ReadCellInteger(const std::string& text, long& value) {
    double v = 0;
    if (!ReadCellNumber(text, v) || v != std::floor(v) || std::fabs(v) > 1e9) return false;
    value = static_cast<long>(v);
    return true;
}

namespace {

std::string NotEnoughRates(long years) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "There are not enough user defined rates entered in for %ld years.\nPlease reduce the number "
                  "of years or add more rates before performing calculations.",
                  years);
    return buf;
}

void CheckUserRates(long years, const double* rates, int count, LeaveCheck& out) {
    for (long i = 0; i < years && i < count; ++i)
        if (IsUnset(rates[i])) out.messages.push_back(NotEnoughRates(years));
}

bool InRange(const std::string& text, long lo, long hi, long& v) { return ReadCellInteger(text, v) && v >= lo && v <= hi; }

}  // namespace

// Only column 8 is checked. A refusal sets keep, while missing rates only add a message: 30 years
// in row 19 hold the cursor, but 10 years with an unset rate among the first ten warn and let it
// move.
LeaveCheck CheckGeneralLeave(int col, int row, const std::string& text, const std::string& yearsText,
                             const double* rates, int count) {
    LeaveCheck out;
    if (col != 8) return out;
    long v = 0;
    auto refuse = [&out](const char* message) {
        out.keep = true;
        out.messages.push_back(message);
    };
    switch (row) {
    case 17: {
        double d = 0;
        if (!ReadCellNumber(text, d)) refuse("Please enter in a value for the Discount Rate before navigating to another cell.");
        break;
    }
    case 19:
        if (!InRange(text, 1, 25, v)) refuse("Please enter in a number between 1 and 25.");
        else CheckUserRates(v, rates, count, out);
        break;
    case 21:
        // Choice 6 depends on the user rates, so they are checked against the years in the other
        // cell. If that text is not a whole number, there is no count to check against.
        if (!InRange(text, 1, 6, v)) {
            refuse("Please enter in a number between 1 and 6.");
        } else if (v == 6) {
            long years = 0;
            if (ReadCellInteger(yearsText, years)) CheckUserRates(years, rates, count, out);
        }
        break;
    case 24:
        if (!InRange(text, 1, 3, v)) refuse("Please enter in a number between 1 and 3.");
        break;
    case 27:
        if (!InRange(text, 0, 5, v)) refuse("Please enter in a number between 0 and 5.");
        break;
    default:
        break;
    }
    return out;
}

// Rows 9 to 38 map to entries 0 to 29, so both arrays need at least 30 entries. Text that is not a
// number returns false and changes neither array.
bool CaptureUserRate(int col, int row, const std::string& text, double* elec, double* second) {
    if ((col != 3 && col != 4) || row < 9 || row > 38) return false;
    double v = 0;
    if (!ReadCellNumber(text, v)) return false;
    (col == 3 ? elec : second)[row - 9] = v;
    return true;
}

bool IsDeletableCell(SheetKind kind, int col, int row) {
    switch (kind) {
    case SheetKind::General:
        if (col == 8) {
            for (int r : {12, 13, 16, 17, 19, 21, 24, 27, 31, 32})
                if (row == r) return true;
        } else if (col == 13) {
            for (int r : {18, 19, 22, 23})
                if (row == r) return true;
        }
        return false;
    case SheetKind::Alternative:
        if (col == 18 && row == 15) return true;
        return (col == 2 || col == 3 || col == 5 || col == 6) && row >= 15 && row <= 40;
    case SheetKind::UserRates:
        // The same cells that CaptureUserRate accepts; the two ranges have to change together.
        return (col == 3 || col == 4) && row >= 9 && row <= 38;
    case SheetKind::FuelTable:
        return false;
    }
    return false;
}

PrintRange PrintRangeOf(SheetKind kind) {
    switch (kind) {
    case SheetKind::General: return {17, 33};
    case SheetKind::Alternative: return {41, 44};
    case SheetKind::FuelTable: return {25, 44};
    case SheetKind::UserRates: return {12, 44};
    }
    return {};
}

// Each rectangle is left, top, right, bottom, and c lifts the bottom row. With 800 x 600 and c =
// 0, Done spans 705,544 to 776,567 and the sheets 20,50 to 760,514.
DialogControlRects ComputeDialogControlRects(int W, int H, int c) {
    DialogControlRects r;
    r.done = {W - 95, H - 56 - c, W - 24, H - 33 - c};
    r.print = {W - 196, H - 56 - c, W - 125, H - 33 - c};
    r.formula = {10, H - 56 - c, W - 226, H - 33 - c};
    r.tabs = {10, 10, W - 20, H - 66 - c};
    r.sheets = {20, 50, W - 40, H - 86 - c};
    return r;
}

// A caption of 30 with a metric of 16 gives 30 - 19.04 = 10.96, rounded to 11. A low caption gives
// a negative result, which moves the controls down.
int CaptionCorrection(int captionHeight, int metric) {
    return static_cast<int>(std::lround(captionHeight - 1.19 * metric));
}

}  // namespace lcc

#include "lcc/lcc_host.h"

namespace lcc {

// The range covers five years from y. With y = 2010, a stored 2012 that has a status is kept; 2016
// is replaced by the analysis year if that lies in 2010 to 2014, else by 2010. For a y outside
// 1970 to 2037 both limits become 0 and the fiscal year is not touched.
void SetFuelBaseYearRange(LccDatabase& db, int y, bool fiscalYearHasStatus) {
    if (y < 1970 || y > 2037) {
        db.SetInt("MainWiz:LCC_FiscalYearRng", 0, 0, 0, 1);
        db.SetInt("MainWiz:LCC_FiscalYearRng", 1, 0, 0, 1);
        return;
    }
    int fiscal = 0, analysis = 0;
    const bool keep = fiscalYearHasStatus && db.GetInt("MainWiz:LCC_FiscalYear", 0, 0, fiscal) && fiscal >= y &&
                      fiscal <= y + 4;
    if (!keep) {
        const bool useAnalysis = db.GetInt("MainWiz:AnalysisYear", 0, 0, analysis) && analysis >= y && analysis <= y + 4;
        db.SetInt("MainWiz:LCC_FiscalYear", 0, 0, useAnalysis ? analysis : y, 1);
    }
    db.SetInt("MainWiz:LCC_FiscalYearRng", 0, 0, y, 1);
    db.SetInt("MainWiz:LCC_FiscalYearRng", 1, 0, y + 4, 1);
}

// Looks only at measures after the given index and returns those set by the user that operate on
// the deleted name. After index 1, with entry 2 naming "A" and entry 3 naming "B", deleting "A"
// gives 2. An empty name matches nothing.
std::vector<int> RepointedMeasures(int index, int count, const std::vector<std::string>& operateOn,
                                   const std::vector<bool>& userSet, const std::string& deletedName) {
    std::vector<int> out;
    for (int j = index + 1; j < count && j < static_cast<int>(operateOn.size()); ++j)
        if (!deletedName.empty() && operateOn[static_cast<size_t>(j)] == deletedName &&
            j < static_cast<int>(userSet.size()) && userSet[static_cast<size_t>(j)])
            out.push_back(j);
    return out;
}

}  // namespace lcc
