/*
 * Exports a year of hourly energy use per end use, as CSV rows, as a tagged text file packed into
 * a zip, or both. ExportHourlyResults fetches the meter series, splits the metered miscellaneous
 * use into three end uses with the model's power and hourly fractions, and writes each end use as
 * it is worked out. Fuel blocks of the tagged file wait until the electric ones are written. Both
 * outputs go through PartFile, so a final name appears only for a completed file. The site and
 * line counts stay in two globals for later queries.
 */
#include "exports/hourly_export.h"

#include "exports/model_access.h"
#include "exports/post_run_csv.h"
#include "platform/numbers.h"
#include "yieldset/yieldset.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace exports {

// The numbers are meter indexes that MeterItemOfIndex turns into items; Cool's 5 and 6 become
// items 7 and 8 and are added together. A first of 0 marks an end use computed from the
// miscellaneous meter and the profiles, a second of 0 means there is no second item.
const HourlyEndUse kHourlyEndUses[kHourlyEndUseCount] = {
    {"Cool", 5, 6},  {"Heat", 4, 10},  {"Misc", 0, 0}, {"OffEq", 0, 0}, {"InsLt", 1, 2},  {"Ext", 12, 0},
    {"Refg", 9, 0},  {"Cook", 0, 0},   {"HtWtr", 11, 0}, {"VtAux", 7, 8}, {"Total", 20, 0}};

namespace {

// The year has 365 days here even when runYear is a leap year, which matches kHours = 365 * 24.
constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kHours = 8760;
constexpr const char* kFuelName[2] = {"Electricity", "Natural Gas"};
constexpr const char* kUnits[2] = {"kWh", "MBTU"};

int g_visSites = 0;
int g_visLines = 0;

// A text file of CR LF lines written through "<path>.part": Commit renames it
// over the final name, destruction without Commit removes the part file.
class PartFile {
public:
    explicit PartFile(std::string path) : path_(std::move(path)), part_(path_ + ".part") {
        // Binary mode keeps the CR LF written by Line as it is on every platform.
        file_ = std::fopen(part_.c_str(), "wb");
        created_ = file_ != nullptr;
    }
    ~PartFile() {
        if (file_ != nullptr) std::fclose(file_);
        // Only a part file this writer made is removed.
        if (created_ && !committed_) std::remove(part_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    bool Open() const { return file_ != nullptr; }
    void Line(const std::string& text) {
        if (file_ == nullptr) return;
        // A failed write is only remembered here; Commit reports it, so callers need not check
        // each line.
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fputs("\r\n", file_) < 0)
            failed_ = true;
        ++lines_;
    }
    int Lines() const { return lines_; }
    bool Commit() {
        if (file_ == nullptr) return false;
        // Closing flushes the buffer, so a full disk may show up only now. After any false answer
        // committed_ stays false and the destructor removes the part file.
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (failed_ || !closed) return false;
        if (std::rename(part_.c_str(), path_.c_str()) != 0) return false;
        committed_ = true;
        return true;
    }

private:
    std::string path_;
    std::string part_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool committed_ = false;
    bool created_ = false;
    int lines_ = 0;
};

// One end use's hourly values of the two fuels.
struct EndUseSeries {
    // Index 0 is electricity and 1 natural gas, as in kFuelName and kUnits.
    std::vector<double> fuel[2];
    double annual[2] = {0, 0};
};

void WriteTag(PartFile& f, const char* tag, const std::string& text) {
    f.Line(std::string("<") + tag + ">" + EscapeExportText(text) + "</" + tag + ">");
}

// A precision of 0 to 6 gives fixed decimals; any other value, such as the -1 used for day totals,
// gives %g with its six significant digits.
void WriteNumberTag(PartFile& f, const char* tag, double value, int precision) {
    if (precision >= 0 && precision <= 6)
        f.Line(platform::FormatC("<%s>%.*f</%s>", tag, precision, value, tag));
    else
        f.Line(platform::FormatC("<%s>%g</%s>", tag, value, tag));
}

// Needs all 8760 values in hourly. Days and hours are numbered from 1 in the output, so hour 1 of
// day 2 is element 24.
void WriteSiteBlock(PartFile& f, const char* endUse, int fuel, const std::vector<double>& hourly, double annual,
                    const HourlyExportModel& model) {
    f.Line("<SITE>");
    WriteTag(f, "END_USE", endUse);
    WriteTag(f, "FUEL_TYPE", kFuelName[fuel]);
    WriteTag(f, "USAGE_UNITS", kUnits[fuel]);
    WriteNumberTag(f, "ANNUAL_USAGE", annual, 0);
    // Elements without text are left out; only the text is escaped, so the names must already be
    // valid tags.
    for (const auto& e : model.siteElements)
        if (!e.second.empty()) WriteTag(f, e.first.c_str(), e.second);
    f.Line("<DAYS>");
    for (int d = 0; d < 365; ++d) {
        f.Line("<DAY>");
        WriteNumberTag(f, "NUMBER", d + 1, 0);
        double total = 0;
        for (int h = 0; h < 24; ++h) {
            const double v = hourly[static_cast<std::size_t>(d * 24 + h)];
            total += v;
            f.Line(platform::FormatC("<HOUR_%d_LOAD>%g</HOUR_%d_LOAD>", h + 1, v, h + 1));
        }
        WriteNumberTag(f, "DAY_TOTAL", total, -1);
        f.Line("</DAY>");
    }
    f.Line("</DAYS>");
    f.Line("</SITE>");
}

void WriteCSVRows(PartFile& f, int year, const char* name, const EndUseSeries& s) {
    int d = 0;
    for (int m = 0; m < 12; ++m) {
        // d runs on across the months: 1 February is d = 31, and its values start at element 744.
        for (int day = 1; day <= kDaysInMonth[m]; ++day, ++d) {
            std::string row = platform::FormatC("%d,%d,%d,%s", year, m + 1, day, name);
            // Each row holds the four leading cells and then, for either fuel, a day total and 24
            // hours: 54 cells in all.
            for (int fuel = 0; fuel < 2; ++fuel) {
                const double* h = s.fuel[fuel].data() + d * 24;
                double total = 0;
                for (int k = 0; k < 24; ++k) total += h[k];
                // A blank before each day total and before each first hour.
                row += platform::FormatC(", %.3f, %.3f", total, h[0]);
                for (int k = 1; k < 24; ++k) row += platform::FormatC(",%.3f", h[k]);
            }
            f.Line(row);
        }
    }
}

// Hours beyond the end of the profile count as 0, so an empty profile means no load instead of a
// bad read.
double Fraction(const std::vector<float>& fractions, int day, int hour) {
    const std::size_t i = static_cast<std::size_t>(day * 24 + hour);
    return i < fractions.size() ? fractions[i] : 0.0;
}

// Weekday of a date, Monday 0 .. Sunday 6, from the result reader's calendar
// (1 Sunday .. 7 Saturday). The reader's day serials count a 29 February 1900
// as spreadsheets do; from 1 March 1900 on they are the true days, before it
// one day early, which is put right here.
int Weekday(int year, int month, int day) {
    // Shifts the reader's numbering: Sunday 1 becomes 6, Monday 2 becomes 0 and Saturday 7 becomes
    // 5.
    int w = (KvR_GetDayOfWeek(year, month, day, 1) + 5) % 7;
    if (year == 1900 && month < 3) w = (w + 1) % 7;
    return w;
}

}  // namespace

// Index 3 gives item 5 and index 20 gives item 1; indexes outside 1 to 12 and 20 give 0.
int MeterItemOfIndex(int index) {
    if (index >= 1 && index <= 12) return index + 2;
    if (index == 20) return 1;
    return 0;
}

// Counts from 0 without a leap day: 1 March is 31 + 28 + 1 - 1 = 59.
int DayOfYear(int month, int day) {
    int d = 0;
    for (int m = 1; m < month; ++m) d += kDaysInMonth[m - 1];
    return d + day - 1;
}

std::vector<int> StandardHolidays(int year) {
    std::vector<int> days;
    auto wd = [year](int m, int d) { return Weekday(year, m, d); };
    auto add = [&days](int m, int d) { days.push_back(DayOfYear(m, d)); };
    // Callers pass windows of seven dates, which hold each weekday exactly once: 15 to 21 February
    // contains the third Monday, 22 to 28 November the fourth Thursday.
    auto weekdayIn = [&](int m, int from, int to, int want) {
        for (int d = from; d <= to; ++d)
            if (wd(m, d) == want) add(m, d);
    };
    // Fixed dates moved off a weekend: the day before for Saturday (when the
    // rule allows it), the day after for Sunday.
    auto fixed = [&](int m, int d, bool fridayBefore) {
        const int w = wd(m, d);
        if (w < 5)
            add(m, d);
        else if (w == 5 && fridayBefore)
            add(m, d - 1);
        else if (w == 6)
            add(m, d + 1);
    };
    // No move to the Friday before, since that day would belong to the previous year.
    fixed(1, 1, false);
    weekdayIn(2, 15, 21, 0);
    weekdayIn(5, 25, 31, 0);
    fixed(7, 4, true);
    weekdayIn(9, 1, 7, 0);
    weekdayIn(10, 8, 14, 0);
    fixed(11, 11, true);
    weekdayIn(11, 22, 28, 3);
    fixed(12, 25, true);
    // A Friday 31 December comes before a Saturday 1 January, so next year's holiday is observed
    // in this year.
    if (wd(12, 31) == 4) add(12, 31);
    std::sort(days.begin(), days.end());
    return days;
}

// Day types are 0 for Monday to 6 for Sunday, and 7 for a holiday, which overrides the weekday.
ExportCalendar MakeExportCalendar(int year, const std::vector<int>& holidays) {
    ExportCalendar c;
    int d = 0;
    for (int m = 1; m <= 12; ++m) {
        // Taken anew for each month, so weekdays from March on are right in leap years although 29
        // February has no slot.
        const int first = Weekday(year, m, 1);
        for (int day = 1; day <= kDaysInMonth[m - 1]; ++day, ++d) c.dayType[static_cast<std::size_t>(d)] = (first + day - 1) % 7;
    }
    for (int h : holidays)
        if (h >= 0 && h < 365) c.dayType[static_cast<std::size_t>(h)] = 7;
    // Daylight time runs from the first Sunday in April up to, but not including, the last Sunday
    // in October. For 2006 these are 2 April, day 91, and 29 October, day 301.
    for (int day = 1; day <= 7; ++day)
        if (Weekday(year, 4, day) == 6) c.dstFirst = DayOfYear(4, day);
    for (int day = 25; day <= 31; ++day)
        if (Weekday(year, 10, day) == 6) c.dstEnd = DayOfYear(10, day);
    return c;
}

// Works character by character, so the ampersands it adds are not escaped again. Quotes stay as
// they are, because the text goes between tags and not into attributes.
std::string EscapeExportText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

void ReportExportMessage(bool logFlag, std::string& log, const std::string& message) {
    AppendRunMessage(logFlag, log, message);
}

void ResetVisExportCounts() { g_visSites = g_visLines = 0; }

void GetVisExportCounts(int* sites, int* lines) {
    if (sites != nullptr) *sites = g_visSites;
    if (lines != nullptr) *lines = g_visLines;
}

// Answers an empty string on success and otherwise the reason. The archive is built under a
// ".part" name, so zipPath is touched only by the final rename.
std::string ZipSingleFile(const std::string& textPath, const std::string& zipPath) {
    std::ifstream in(textPath, std::ios::binary);
    if (!in) return "cannot read " + textPath;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string part = zipPath + ".part";
    zipFile z = zipOpen64(part.c_str(), APPEND_STATUS_CREATE);
    if (z == nullptr) return "cannot create " + part;
    const std::size_t slash = textPath.find_last_of('/');
    // Only the name after the last slash goes into the archive, without the folder.
    const std::string entry = slash == std::string::npos ? textPath : textPath.substr(slash + 1);
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip64(z, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9,
                                    data.size() >= 0xffffffffu ? 1 : 0) == ZIP_OK;
    if (ok) ok = zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    if (ok) ok = zipCloseFileInZip(z) == ZIP_OK;
    // zipClose comes first in the condition so that it runs, and releases the handle, even after
    // an earlier step failed.
    ok = zipClose(z, nullptr) == ZIP_OK && ok;
    if (!ok) {
        std::remove(part.c_str());
        return "cannot write " + part;
    }
    if (std::rename(part.c_str(), zipPath.c_str()) != 0) {
        // Taken before the remove, which may change errno.
        const std::string why = std::strerror(errno);
        std::remove(part.c_str());
        return why;
    }
    return {};
}

bool ExportHourlyResults(ResultSource& source, int flags, const std::string& runBasePath,
                         const HourlyExportModel& model, bool logFlag, std::string& log) {
    const bool csv = (flags & kHourlyExportCSV) != 0;
    const bool vis = (flags & kHourlyExportQzVis) != 0;
    if (!csv && !vis) return true;
    // Done before the first check that can fail, so a run that stops early does not show the
    // counts of the one before.
    if (vis) ResetVisExportCounts();
    if (model.runYear < 1900 || model.runYear > 2050) {
        ReportExportMessage(logFlag, log, "StoreHourlyResults() Error:  Unable to retrieve Run Year.");
        return false;
    }
    const std::string meters[2] = {model.electricMeter, model.fuelMeter};
    const int variables[2] = {kElectricMeterVariable, kFuelMeterVariable};

    std::vector<float> misc;
    // Both series come back in one vector: electricity in elements 0 to 8759, fuel from 8760 on.
    // Any other count ends the export before a file is opened.
    if (source.Hourly(kHourlyMeterFileKind,
                      {{variables[0], MeterItemOfIndex(3), meters[0]}, {variables[1], MeterItemOfIndex(3), meters[1]}},
                      kHours, misc) != 2 * kHours) {
        ReportExportMessage(logFlag, log, "Error retrieving Misc Hourly data.");
        return false;
    }
    const ExportCalendar calendar = MakeExportCalendar(model.runYear, model.holidays);

    const std::string csvPath = runBasePath + ".csv";
    const std::string txtPath = runBasePath + " - Qz-Vis.txt";
    std::unique_ptr<PartFile> csvFile;
    std::unique_ptr<PartFile> visFile;
    bool allWritten = true;
    if (csv) {
        csvFile = std::make_unique<PartFile>(csvPath);
        if (!csvFile->Open()) {
            ReportExportMessage(logFlag, log, "Unable to open output CSV file.");
            csvFile.reset();
            // One output failing to open does not stop the other; the failure only makes the final
            // answer false.
            allWritten = false;
        }
    }
    if (vis) {
        visFile = std::make_unique<PartFile>(txtPath);
        if (!visFile->Open()) {
            ReportExportMessage(logFlag, log, "Unable to open output Qz-Vis export file.");
            visFile.reset();
            allWritten = false;
        } else {
            visFile->Line("<SIM_EXPORT>");
        }
    }
    if (!csvFile && !visFile) return false;

    struct Kept {
        const char* name;
        EndUseSeries series;
    };
    // Holds the fuel series until the loop ends, because the tagged file lists all electric sites
    // before the fuel ones.
    std::vector<Kept> keptFuel;
    int sites = 0;
    for (const HourlyEndUse& use : kHourlyEndUses) {
        EndUseSeries s;
        s.fuel[0].assign(kHours, 0.0);
        s.fuel[1].assign(kHours, 0.0);
        std::vector<float> values;
        const bool meterUse = use.first > 0;
        int count = 0;
        if (meterUse) {
            // The answer holds one block of 8760 values per ask, in this order: electricity, fuel,
            // then the second item of each. The offsets used in the hour loop depend on it.
            std::vector<HourlyAsk> asks = {{variables[0], MeterItemOfIndex(use.first), meters[0]},
                                           {variables[1], MeterItemOfIndex(use.first), meters[1]}};
            if (use.second > 0) {
                asks.push_back({variables[0], MeterItemOfIndex(use.second), meters[0]});
                asks.push_back({variables[1], MeterItemOfIndex(use.second), meters[1]});
            }
            count = static_cast<int>(asks.size());
            if (source.Hourly(kHourlyMeterFileKind, asks, kHours, values) != count * kHours) {
                ReportExportMessage(logFlag, log, platform::FormatC("Error retrieving hourly %s results.", use.name));
                continue;
            }
        }
        const std::string name = use.name;
        for (int d = 0; d < 365; ++d) {
            const bool dst = d >= calendar.dstFirst && d < calendar.dstEnd;
            for (int h = 0; h < 24; ++h) {
                const int i = d * 24 + h;
                // During daylight time the profiles are read one hour ahead, so hour 8 uses
                // fraction 9, and hour 23 uses fraction 0 of the same day. Meter values are not
                // shifted.
                const int fh = dst ? (h == 23 ? 0 : h + 1) : h;
                double e = 0;
                double f = 0;
                if (meterUse) {
                    e = values[static_cast<std::size_t>(i)];
                    f = values[static_cast<std::size_t>(kHours + i)];
                    if (count == 4) {
                        e += values[static_cast<std::size_t>(2 * kHours + i)];
                        f += values[static_cast<std::size_t>(3 * kHours + i)];
                    }
                } else {
                    const double office = model.officePower * Fraction(model.officeFraction, d, fh);
                    const double cookFrac = Fraction(model.cookFraction, d, fh);
                    if (name == "Misc") {
                        // What remains of the metered use once office and cooking are taken out:
                        // with 10 metered, office 8 * 0.5 = 4 and cooking 2 * 0.5 = 1, Misc gets
                        // 5.
                        e = misc[static_cast<std::size_t>(i)] - office - model.cookElectricPower * cookFrac;
                        f = misc[static_cast<std::size_t>(kHours + i)] - model.cookFuelPower * cookFrac;
                    } else if (name == "OffEq") {
                        e = office;
                    } else {
                        e = model.cookElectricPower * cookFrac;
                        f = model.cookFuelPower * cookFrac;
                    }
                }
                // The profiles can claim more than the meter shows, for instance 4 of office use
                // against 3 metered; the remainder is then 0 instead of negative.
                if (e < 0) e = 0;
                if (f < 0) f = 0;
                s.fuel[0][static_cast<std::size_t>(i)] = e;
                s.fuel[1][static_cast<std::size_t>(i)] = f;
                s.annual[0] += e;
                s.annual[1] += f;
            }
        }
        // The CSV gets rows for an end use even when its values are all zero, while the tagged
        // file takes only fuels with a positive annual sum.
        if (csvFile) WriteCSVRows(*csvFile, model.runYear, use.name, s);
        if (visFile) {
            if (s.annual[0] > 0) {
                if (sites > 0) visFile->Line(" ");
                WriteSiteBlock(*visFile, use.name, 0, s.fuel[0], s.annual[0], model);
                ++sites;
            }
            // Moves s away, so it has to stay the last use of s in this pass.
            if (s.annual[1] > 0) keptFuel.push_back({use.name, std::move(s)});
        }
    }
    // A failed CSV commit does not stop the tagged file, which is still completed and zipped.
    if (csvFile && !csvFile->Commit()) {
        ReportExportMessage(logFlag, log, "Unknown error writing Hourly Results Storage file.");
        allWritten = false;
    }
    if (visFile) {
        for (const Kept& k : keptFuel) {
            if (sites > 0) visFile->Line(" ");
            WriteSiteBlock(*visFile, k.name, 1, k.series.fuel[1], k.series.annual[1], model);
            ++sites;
        }
        visFile->Line("</SIM_EXPORT>");
        g_visSites = sites;
        // Read after the closing tag so that it is counted, and before the commit, so the counts
        // stand even if that fails.
        g_visLines = visFile->Lines();
        if (!visFile->Commit()) {
            ReportExportMessage(logFlag, log, "Unknown error writing Hourly Results Storage file.");
            return false;
        }
        visFile.reset();
        // Replaces the last three characters, "txt", and keeps the dot.
        const std::string zipPath = txtPath.substr(0, txtPath.size() - 3) + "zip";
        // The new archive replaces the old one only once whole (rename), so a
        // failure keeps both the previous archive and the new text file.
        const std::string why = ZipSingleFile(txtPath, zipPath);
        if (!why.empty()) {
            ReportExportMessage(logFlag, log, "Error creating Qz-Vis output (.zip) file:\n   " + why + "\n");
            return false;
        }
        // The text file goes only after the archive has its final name, so the data exists in at
        // least one of them throughout.
        if (std::remove(txtPath.c_str()) != 0) {
            ReportExportMessage(logFlag, log,
                                "Error deleting Qz-Vis output (.txt) file:\n   " + std::string(std::strerror(errno)) + "\n");
            return false;
        }
    }
    return allWritten;
}

}  // namespace exports
