// The model reads of the hourly export (current building model).
#pragma once

#include "exports/hourly_export.h"

#include <vector>

namespace exports {

// BEGIN-YEAR of the first run period; 0 when missing.
int ModelRunYear();

// Office-equipment and cooking powers over every floor's spaces (kW, and
// MBtu/h for the cooking fuel) and the schedules of the first space that
// assigns them (0 none). A space whose multiplier, floor multiplier or area is
// missing or not above 0 is left out; the others still count.
struct SpacePowers {
    double office = 0;
    double cookElectric = 0;
    double cookFuel = 0;
    int officeSchedule = 0;
    int cookSchedule = 0;
};
SpacePowers ModelSpacePowers();

// A schedule's hourly values over the 365 days (day x 24 + hour): each
// MONTH/DAY end date closes a segment run by its own week schedule.
std::vector<float> ExpandSchedule(int schedule, const ExportCalendar& calendar);

// The holidays of the building's holiday set (days of the year, 0-based):
// OFFICIAL-US the fixed ones of the year, ALTERNATE the MONTHS/DAYS pairs.
// False when a pair is not a date of the year.
bool ModelHolidays(int year, std::vector<int>& holidays);

// The meters: MASTER-METERS' electric / fuel meter, else the first of each
// command, else "EM1" / "FM1".
std::string ModelElectricMeter();
std::string ModelFuelMeter();

// Fills the whole model for the export. False, with the message given, when the
// holiday dates are not valid.
bool ReadHourlyExportModel(int flags, ResultSource& source, HourlyExportModel& model, bool logFlag, std::string& log);

}  // namespace exports
