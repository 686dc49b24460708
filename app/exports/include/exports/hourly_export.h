// The hourly results export: eleven end uses split out of the run's hourly
// meter series, written as a CSV file (one row per end use and day) and as a
// tagged text file for the Qz-Vis load-shape tool, which is then packed into
// a zip archive beside the run.
#pragma once

#include "exports/result_source.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace exports {

// Export flags: bit 0 the CSV file, bit 1 the Qz-Vis file and its zip.
inline constexpr int kHourlyExportCSV = 1;
inline constexpr int kHourlyExportQzVis = 2;

// One end use: its name and the two meter result indexes it adds (0 none).
struct HourlyEndUse {
    const char* name;
    int first;
    int second;
};
inline constexpr int kHourlyEndUseCount = 11;
extern const HourlyEndUse kHourlyEndUses[kHourlyEndUseCount];

// The meter variable's item that holds result index n: 1-12 are the engine's
// end uses (items 3-14), 20 the metered total (item 1); 0 for other indexes.
int MeterItemOfIndex(int index);

inline constexpr int kElectricMeterVariable = 2085;
inline constexpr int kFuelMeterVariable = 2086;
// The hourly file the meters' series are read from (the HVAC program's).
inline constexpr int kHourlyMeterFileKind = 4;

// What the export takes from the building model.
struct HourlyExportModel {
    int runYear = 0;  // 1900-2050, else nothing is written
    std::string electricMeter = "EM1";
    std::string fuelMeter = "FM1";
    // Powers: kW for the electric ones, MBtu/h for the cooking fuel.
    double officePower = 0;
    double cookElectricPower = 0;
    double cookFuelPower = 0;
    // Hourly fractions of the office and cooking schedules, 365 x 24 by day and
    // schedule hour; empty means 0 everywhere.
    std::vector<float> officeFraction;
    std::vector<float> cookFraction;
    // Days of the year (0-based) that are holidays.
    std::vector<int> holidays;
    // The site elements: tag and text, in tag order.
    std::vector<std::pair<std::string, std::string>> siteElements;
};

// The calendar of a year: day type of each day (Monday 0 .. Sunday 6, holiday 7)
// and the daylight-saving window [first, end) as days of the year, 0-based.
struct ExportCalendar {
    std::array<int, 365> dayType{};
    int dstFirst = 0;
    int dstEnd = 0;
};
ExportCalendar MakeExportCalendar(int year, const std::vector<int>& holidays);
// The fixed holidays of a year (0-based days of the year, ascending).
std::vector<int> StandardHolidays(int year);
// The 0-based day of the year of month (1-12) and day, in the 365-day year.
int DayOfYear(int month, int day);

// Element text with "&", "<" and ">" written as entities.
std::string EscapeExportText(const std::string& text);

// Messages: with log appended to the log text as the run driver does, else a box.
void ReportExportMessage(bool logFlag, std::string& log, const std::string& message);

void ResetVisExportCounts();
void GetVisExportCounts(int* sites, int* lines);

// Writes the files chosen by flags beside runBasePath from the source's hourly
// series and the model. The CSV is "<base>.csv", the tagged file
// "<base> - Qz-Vis.txt", packed into "<base> - Qz-Vis.zip". Each file is first
// written to "<name>.part" and renamed once whole. Answers true when every
// file asked for was written.
bool ExportHourlyResults(ResultSource& source, int flags, const std::string& runBasePath,
                         const HourlyExportModel& model, bool logFlag, std::string& log);

// The whole step on the current building model and the run's result files:
// makes sure a Qz_Vis object exists, fills the model from the input and
// writes the files. The run driver calls this after a finished run.
void ExportHourlyResultFiles(int flags, const std::string& engineFolder, const std::string& runBasePath,
                             bool logFlag, std::string& log);

// Packs the file at textPath into zipPath (level 9) through "<zipPath>.part";
// answers an empty text on success, else the reason.
std::string ZipSingleFile(const std::string& textPath, const std::string& zipPath);

}  // namespace exports
