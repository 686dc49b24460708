// The fuel escalation rate files "ENCOSTnn.txt": finding the file, reading
// the price index series and turning them into yearly escalation rates.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "lcc/lcc_spread.h"
#include "platform/clock.h"

namespace lcc {

namespace {

// Finds a rate file, cuts its lines into fields of six characters and stores the year-to-year
// change of each price index as a percentage. Opening tries several candidate paths in turn and
// leaves the chosen one in the caller's string. The table reader then walks the regions and
// sectors, calling the series reader once per fuel; they share one line reader, so each step must
// consume its exact number of lines. The full load finally picks the workbook's fiscal year from
// the projection year read and the stored one.
bool Exists(const std::string& path) {
    if (path.empty() || path.back() == '/') return false;
    std::ifstream f(path, std::ios::binary);
    return static_cast<bool>(f);
}

std::string YearFile(const std::string& folder, long year) {
    char buf[32];
    // Adding 100 before the second remainder keeps a negative year within 00-99: 2001 gives
    // ENCOST01.txt, and -1 gives 99 rather than a minus sign in the name.
    std::snprintf(buf, sizeof buf, "ENCOST%02ld.txt", ((year % 100) + 100) % 100);
    return folder + buf;
}

// The whole number in the first 6 characters (blanks around it allowed); 0
// when there is none.
int YearField(const std::string& line) {
    std::string f = line.substr(0, 6);
    size_t b = f.find_first_not_of(' ');
    if (b == std::string::npos) return 0;
    size_t e = f.find_last_not_of(' ');
    int v = 0;
    auto r = std::from_chars(f.data() + b, f.data() + e + 1, v);
    // The number must fill the field between its blanks: "  2001" reads as 2001, while "20x1"
    // gives 0, which callers take as no year.
    return r.ec == std::errc() && r.ptr == f.data() + e + 1 ? v : 0;
}

}  // namespace

bool FindRecentFuelEscalationFile(const std::string& folder, std::string& path) {
    // The search starts at next year's two digits and counts down to 00 without wrapping: in 2024
    // it tries 25, 24 and so on to 00. On failure, path is left at the 00 name.
    int n = (platform::LocalNow().year + 1) % 100;
    path = YearFile(folder, n);
    while (n >= 1 && !Exists(path)) {
        --n;
        path = YearFile(folder, n);
    }
    return Exists(path);
}

bool OpenFuelEscalationFile(LccHost& host, std::ifstream& file, std::string& path, bool measureMode, int year) {
    const std::string folder = host.WizardFolder();
    // With no setting the path is the folder itself; its final '/' makes Exists answer false, so
    // the search moves on to the year files.
    path = folder + host.FuelEscRatesSetting("");
    if (!Exists(path) && year >= 2000) path = YearFile(folder, year);
    if (!Exists(path) && measureMode) {
        int stored = 0;
        if (host.Database().GetInt("MainWiz:LCC_FiscalYear", 0, 0, stored)) {
            path = YearFile(folder, stored);
            // A stored year without a file is not just skipped: the property is put back to its
            // default in the database, so a lookup in measure mode can change the project.
            if (!Exists(path)) host.Database().DefaultProperty("MainWiz:LCC_FiscalYear", 0, 0);
        }
    }
    if (!Exists(path)) FindRecentFuelEscalationFile(folder, path);
    // This replaces the 00 name left by the failed search, so the error message names the
    // configured file or ENCOST01.txt.
    if (!Exists(path)) path = folder + host.FuelEscRatesSetting("ENCOST01.txt");
    file.open(path, std::ios::binary);
    if (!file) {
        host.Message("Unable to open DOE Fuel Escalation Rate file:\n   " + path, false);
        return false;
    }
    return true;
}

int ReadFuelEscalationFileYear(LccHost& host, bool measureMode) {
    std::ifstream file;
    std::string path;
    // Year 0 is below 2000 and so skips the step that looks for a given year's file.
    if (!OpenFuelEscalationFile(host, file, path, measureMode, 0)) return 0;
    FuelFileReader reader{file, path};
    std::string line;
    if (!reader.Next(line) || !reader.Next(line)) return 0;
    return YearField(line);
}

int CDlgLCCSpread::ReadFuelEscalationSeries(FuelFileReader& file, int region, int sector, int fuel) {
    std::string line;
    // A series takes two lines, the first of which is skipped. Both are consumed even when the
    // second proves too short or damaged, which keeps the following series aligned.
    if (!file.Next(line) || !file.Next(line)) return 0;
    if (line.size() < 6) return 0;
    double previous = 0;
    int fields = 0;
    // One more index than rates is read, since a rate needs two: 31 indices fill entries 0-29. A
    // trailing piece shorter than six characters is ignored.
    for (size_t p = 0; p + 6 <= line.size() && fields < kRateYears + 1; p += 6, ++fields) {
        const std::string f = line.substr(p, 6);
        const size_t b = f.find_first_not_of(' ');
        const size_t e = f.find_last_not_of(' ');
        double v = 0;
        bool ok = b != std::string::npos;
        if (ok) {
            auto r = std::from_chars(f.data() + b, f.data() + e + 1, v);
            ok = r.ec == std::errc() && r.ptr == f.data() + e + 1 && std::isfinite(v) && v != 0;
        }
        // An index that is empty, zero or not a number ends the series: a
        // rate through it would divide by zero or mean nothing.
        if (!ok) {
            // The first damaged field of a read is shown, the others logged.
            const std::string text = file.path + "(" + std::to_string(file.line) + "), column " +
                                     std::to_string(p + 1) + ": the price index \"" + f +
                                     "\" is not a number above zero; the series ends there.";
            host_.Log(text);
            // The flag lives in the reader, so one message is shown per opened file, not per
            // series.
            if (!file.reported) host_.Message(text, hidden_);
            file.reported = true;
            return fields > 0 ? fields - 1 : 0;
        }
        // The first index only sets the base. Indices 1.00, 1.03 and 1.05 give rates of 3.0 and
        // about 1.94 percent, and the method returns 2.
        if (fields >= 1)
            FuelEscalationTable[region][sector][fuel][fields - 1] = (v / previous - 1) * 100;
        previous = v;
    }
    return fields > 0 ? fields - 1 : 0;
}

bool CDlgLCCSpread::LoadFuelEscalationTable(bool measureMode, int year) {
    std::ifstream file;
    std::string path;
    if (!OpenFuelEscalationFile(host_, file, path, measureMode, year)) return false;
    FuelFileReader reader{file, path};
    if (!ReadFuelEscalationTable(reader)) return false;
    int have = 0, stored = 0;
    LccDatabase& db = host_.Database();
    // The stored fiscal year counts only when measure cost data exists and the year lies within
    // the projection year and the four after it: for 2001, a stored 2005 stays but 2006 becomes
    // 2001.
    if (!db.GetInt("MainWiz:HaveEEMLCCData", 0, 0, have) || have <= 0) {
        DOEFiscalYear = FuelProjectionYear;
    } else if (db.GetInt("MainWiz:LCC_FiscalYear", 0, 0, stored) && stored >= FuelProjectionYear &&
               stored <= FuelProjectionYear + 4) {
        DOEFiscalYear = stored;
    } else {
        DOEFiscalYear = FuelProjectionYear;
    }
    return true;
}

bool CDlgLCCSpread::ReadFuelEscalationTable(FuelFileReader& reader) {
    const std::string& path = reader.path;
    // Table index of each series in file order, per sector. The -1 marks a series the first sector
    // lacks, and no lines are read for it; the table's column 2 is filled for that sector alone,
    // columns 4 and 5 for the other two.
    static const int order[kSectors][5] = {{0, 3, 1, 2, -1}, {0, 3, 4, 1, 5}, {0, 3, 4, 1, 5}};
    std::string line;
    for (int r = 0; r < kRegions; ++r) {
        for (int s = 0; s < kSectors; ++s) {
            // This result needs no check: if the line is missing, the next read fails too and the
            // block is rejected there.
            reader.Next(line);
            const bool read = reader.Next(line);
            FuelProjectionYear = read ? YearField(line) : 0;
            if (FuelProjectionYear == 0) {
                host_.Message(path + "(" + std::to_string(reader.line + (read ? 0 : 1)) +
                                  "): no projection year in the first 6 characters.",
                              hidden_);
                return false;
            }
            for (int k = 0; k < 5; ++k) {
                const int fuel = order[s][k];
                if (fuel < 0) continue;
                const int rates = ReadFuelEscalationSeries(reader, r, s, fuel);
                // Each block overwrites the count, so it ends as the length of series 0 in the
                // last block read.
                if (fuel == 0) FuelEscalationYears = rates;
            }
            reader.Next(line);
        }
        reader.Next(line);
    }
    return true;
}

}  // namespace lcc
