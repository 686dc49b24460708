// What the hourly export reads from the building model and the building
// database: the run year, the meters, the office and cooking powers with
// their schedules, the holidays and the Qz_Vis site elements.
#include "exports/hourly_export.h"
#include "exports/hourly_model.h"

#include "cindrel/cindrel.h"
#include "exports/model_access.h"
#include "orlimo/orlimo.h"
#include "platform/numbers.h"
#include "quorvel/quorvel.h"

#include <array>

namespace exports {

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The component element (0 the first) of a symbolic keyword names, 0 when none.
int Assigned(int command, int reference, const char* keyword, int element, const char* targetCommand) {
    const int target = CommandNumber(targetCommand);
    long symbol = 0;
    if (target <= 0 || !KeywordSymbol(command, reference, keyword, element, symbol)) return 0;
    const int ref = VetraExpGetRefFromComAndSym(target, static_cast<int>(symbol));
    return ref > 0 ? ref : 0;
}

// The leading defined elements of an integer list keyword.
std::vector<long> IntegerList(int command, int reference, const char* keyword, int maxElements) {
    std::vector<long> out;
    long v = 0;
    for (int e = 0; e < maxElements && KeywordInteger(command, reference, keyword, e, v); ++e) out.push_back(v);
    return out;
}

std::string MeterName(const char* meterCommand, const char* masterKeyword, const char* fallback) {
    const int master = CommandNumber("MASTER-METERS");
    if (master > 0)
        for (int ref : ComponentsOf(master)) {
            const int meter = Assigned(master, ref, masterKeyword, 0, meterCommand);
            if (meter > 0) return ComponentName(CommandNumber(meterCommand), meter);
        }
    const int command = CommandNumber(meterCommand);
    if (command > 0) {
        const std::vector<int> meters = ComponentsOf(command);
        if (!meters.empty()) return ComponentName(command, meters.front());
    }
    return fallback;
}

}  // namespace

int ModelRunYear() {
    const int command = CommandNumber("RUN-PERIOD-PD");
    if (command <= 0) return 0;
    const std::vector<int> periods = ComponentsOf(command);
    if (periods.empty()) return 0;
    long year = 0;
    if (!KeywordInteger(command, periods.front(), "BEGIN-YEAR", year)) return 0;
    return static_cast<int>(year);
}

SpacePowers ModelSpacePowers() {
    SpacePowers p;
    const int floorCommand = CommandNumber("FLOOR");
    const int spaceCommand = CommandNumber("SPACE");
    if (floorCommand <= 0 || spaceCommand <= 0) return p;
    for (int floor : ComponentsOf(floorCommand)) {
        for (int space : ChildrenOf(floorCommand, floor, spaceCommand)) {
            float multiplier = 0, floorMultiplier = 0, area = 0;
            // A space without a usable multiplier or area is left out on its
            // own; the spaces after it and the later floors still count.
            if (!KeywordFloat(spaceCommand, space, "MULTIPLIER", 0, multiplier) || multiplier <= 0 ||
                !KeywordFloat(spaceCommand, space, "FLOOR-MULTIPLIER", 0, floorMultiplier) || floorMultiplier <= 0 ||
                !KeywordFloat(spaceCommand, space, "AREA", 0, area) || area <= 0)
                continue;
            const double f = static_cast<double>(area) * floorMultiplier * multiplier * 0.001;
            float v = 0;
            if (KeywordFloat(spaceCommand, space, "EQUIPMENT-W/AREA", 2, v)) p.office += v * f;
            if (KeywordFloat(spaceCommand, space, "EQUIPMENT-W/AREA", 1, v)) p.cookElectric += v * f;
            // Btu/h per ft2 x ft2 x 0.001 is kBtu/h; the fuel columns are MBtu.
            if (KeywordFloat(spaceCommand, space, "C-SUB-SRC-BTUH", 1, v)) p.cookFuel += v * f * 0.001;
            if (p.officeSchedule == 0) p.officeSchedule = Assigned(spaceCommand, space, "EQUIP-SCHEDULE", 2, "SCHEDULE");
            if (p.cookSchedule == 0) p.cookSchedule = Assigned(spaceCommand, space, "EQUIP-SCHEDULE", 1, "SCHEDULE");
        }
    }
    return p;
}

std::vector<float> ExpandSchedule(int schedule, const ExportCalendar& calendar) {
    std::vector<float> out(365 * 24, 0.0f);
    const int command = CommandNumber("SCHEDULE");
    if (schedule <= 0 || command <= 0) return out;
    int day = 0;
    // Each MONTH/DAY pair ends a date segment run by its own week schedule.
    for (int segment = 0; segment < 52 && day < 365; ++segment) {
        long month = 0, endDay = 0;
        if (!KeywordInteger(command, schedule, "MONTH", segment, month) ||
            !KeywordInteger(command, schedule, "DAY", segment, endDay))
            break;
        if (month < 1 || month > 12 || endDay < 1 || endDay > kDaysInMonth[month - 1]) break;
        const int last = DayOfYear(static_cast<int>(month), static_cast<int>(endDay));
        const int week = Assigned(command, schedule, "WEEK-SCHEDULES", segment, "WEEK-SCHEDULE");
        // Day schedules left out follow the week rule (Tuesday to Saturday
        // take Monday's, Sunday Saturday's, the holiday Sunday's); hours left
        // out take the hour before.
        std::array<std::vector<float>, 8> dayValues;
        const int weekCommand = CommandNumber("WEEK-SCHEDULE");
        const int dayCommand = CommandNumber("DAY-SCHEDULE");
        if (week > 0)
            for (int t = 0; t < 8; ++t) {
                const int ds = Assigned(weekCommand, week, "DAY-SCHEDULES", t, "DAY-SCHEDULE");
                std::vector<float>& v = dayValues[static_cast<std::size_t>(t)];
                if (ds > 0) {
                    float previous = 0;
                    for (int h = 0; h < 24; ++h) {
                        float x = 0;
                        if (KeywordFloat(dayCommand, ds, "VALUES", h, x)) previous = x;
                        v.push_back(previous);
                    }
                } else if (t > 0) {
                    v = dayValues[static_cast<std::size_t>(t <= 5 ? 0 : t - 1)];
                }
            }
        for (; day <= last && day < 365; ++day) {
            const auto& v = dayValues[static_cast<std::size_t>(calendar.dayType[static_cast<std::size_t>(day)])];
            for (int h = 0; h < 24 && !v.empty(); ++h) out[static_cast<std::size_t>(day * 24 + h)] = v[static_cast<std::size_t>(h)];
        }
    }
    return out;
}

bool ModelHolidays(int year, std::vector<int>& holidays) {
    holidays.clear();
    const int building = CommandNumber("BUILD-PARAMETERS");
    if (building <= 0) return true;
    const std::vector<int> buildings = ComponentsOf(building);
    if (buildings.empty()) return true;
    const int set = Assigned(building, buildings.front(), "HOLIDAYS", 0, "HOLIDAYS");
    if (set <= 0) return true;
    const int command = CommandNumber("HOLIDAYS");
    long type = 0;
    if (!KeywordInteger(command, set, "TYPE", type)) type = 2;
    if (type == 2) {
        holidays = StandardHolidays(year);
        return true;
    }
    if (type == 1) {  // ALTERNATE: the dates of MONTHS and DAYS
        const std::vector<long> months = IntegerList(command, set, "MONTHS", 50);
        const std::vector<long> days = IntegerList(command, set, "DAYS", 50);
        const std::size_t n = std::max(months.size(), days.size());
        for (std::size_t i = 0; i < n; ++i) {
            const long m = i < months.size() ? months[i] : 0;
            const long d = i < days.size() ? days[i] : 0;
            if (m < 1 || m > 12 || d < 1 || d > kDaysInMonth[m - 1]) return false;
            holidays.push_back(DayOfYear(static_cast<int>(m), static_cast<int>(d)));
        }
    }
    return true;
}

// Without meters of its own the run meters everything on the standard file
// writer's default meters, "EM1" and "FM1".
std::string ModelElectricMeter() { return MeterName("ELEC-METER", "MSTR-ELEC-METER", "EM1"); }
std::string ModelFuelMeter() { return MeterName("FUEL-METER", "MSTR-FUEL-METER", "FM1"); }

namespace {

// The Qz_Vis properties in tag order.
struct VisProperty {
    const char* property;
    const char* tag;
};
constexpr VisProperty kVisProperties[] = {
    {"QzVisName", "NAME"},
    {"Sector", "SECTOR"},
    {"Description", "DESCRIPTION"},
    {"Segment", "SEGMENT"},
    {"SegmentDetail", "SEGMENT_DETAIL"},
    {"Weather", "WEATHER"},
    {"Region", "REGION"},
    {"WeatherStation", "WEATHER_STATION"},
    {"State", "STATE"},
    {"Country", "COUNTRY"},
    {"FuelMixAvgFctr", "FUEL_MIXTURE_AVERAGE_FACTOR"},
    {"EstabWeight", "ESTABLISHMENT_WEIGHT"},
    {"SqFtWeight", "SQUARE_FOOTAGE_WEIGHT"},
    {"Size", "SIZE"},
    {"HeatSysType", "HEATING_SYSTEM_TYPE"},
    {"HeatingFuel", "HEATING_FUEL"},
    {"CoolSysType", "COOLING_SYSTEM_TYPE"},
    {"CoolingFuel", "COOLING_FUEL"},
    {"NumEmployees", "NUMBER_OF_EMPLOYEES"},
    {"HouseholdSize", "HOUSEHOLD_SIZE"},
    {"IncomeLevel", "INCOME_LEVEL"},
    {"Intensity", "INTENSITY"},
    {"StartDate", "START_DATE"},
    {"EndDate", "END_DATE"},
};

// 10 both, 1 electric only, 2 fuel only, 0 neither.
int FuelCode(bool electric, bool fuel) { return electric && fuel ? 10 : electric ? 1 : fuel ? 2 : 0; }

std::vector<float> AnnualEndUses(ResultSource& source, int id, const std::string& meter) {
    std::vector<float> v;
    if (source.Single(id, meter, "", 13, v) < 13 && source.Single(id, "", "", 13, v) < 13) v.assign(13, 0.0f);
    return v;
}

// Makes sure a Qz_Vis object exists, runs its defaulting rules, stores the
// fuel codes and reads the site elements. False (message given) on failure.
bool PrepareQzVis(ResultSource& source, const HourlyExportModel& model, std::vector<std::pair<std::string, std::string>>& elements,
                  bool logFlag, std::string& log) {
    const int type = Orbx_GetDBComponentID("Qz_Vis");
    if (type <= 0 || (Orbx_GetNumObjects(type) < 1 && Orbx_CreateObject(type, nullptr) == nullptr)) {
        ReportExportMessage(logFlag, log, "Error creating Qz_Vis component.");
        return false;
    }
    if (RuleProcEvalList("Qz_VisExportDefaulting") == 0) {
        ReportExportMessage(logFlag, log, "Error evaluating 'Qz_VisExportDefaulting' rulelist.");
        return false;
    }
    const std::vector<float> e = AnnualEndUses(source, 2305005, model.electricMeter);
    const std::vector<float> f = AnnualEndUses(source, 2306005, model.fuelMeter);
    // End uses: 3 space heating, 4 space cooling, 9 supplemental heat pump.
    const int cooling = FuelCode(e[4] > 0, f[4] > 0);
    const int heating = FuelCode(e[3] > 0 || e[9] > 0, f[3] > 0 || f[9] > 0);
    Orbx_SetBDData(Orbx_GetDatabaseID("Qz_Vis:CoolingFuel"), 0, &cooling, 0, -1, 7);
    Orbx_SetBDData(Orbx_GetDatabaseID("Qz_Vis:HeatingFuel"), 0, &heating, 0, -1, 7);
    elements.clear();
    for (const VisProperty& p : kVisProperties) {
        std::string text;
        int status = 0;
        const long id = Orbx_GetDatabaseID((std::string("Qz_Vis:") + p.property).c_str());
        if (id > 0 && Orbx_SetDataStringAndStatus(id, text, &status) != 0 && status > 0 && !text.empty())
            elements.emplace_back(p.tag, text);
    }
    return true;
}

}  // namespace

bool ReadHourlyExportModel(int flags, ResultSource& source, HourlyExportModel& model, bool logFlag, std::string& log) {
    model.electricMeter = ModelElectricMeter();
    model.fuelMeter = ModelFuelMeter();
    if ((flags & kHourlyExportQzVis) != 0 && !PrepareQzVis(source, model, model.siteElements, logFlag, log)) return false;
    model.runYear = ModelRunYear();
    if (model.runYear < 1900 || model.runYear > 2050) return true;  // the writer reports it
    const SpacePowers p = ModelSpacePowers();
    model.officePower = p.office;
    model.cookElectricPower = p.cookElectric;
    model.cookFuelPower = p.cookFuel;
    if (!ModelHolidays(model.runYear, model.holidays)) {
        ReportExportMessage(logFlag, log, "Invalid holiday date in the building's HOLIDAYS list.");
        return false;
    }
    const ExportCalendar calendar = MakeExportCalendar(model.runYear, model.holidays);
    model.officeFraction = ExpandSchedule(p.officeSchedule, calendar);
    model.cookFraction = ExpandSchedule(p.cookSchedule, calendar);
    return true;
}

void ExportHourlyResultFiles(int flags, const std::string& engineFolder, const std::string& runBasePath, bool logFlag,
                             std::string& log) {
    if ((flags & (kHourlyExportCSV | kHourlyExportQzVis)) == 0) return;
    // Whatever goes wrong part way, the part files are removed by their
    // owners and the files of the previous run stay.
    try {
        YieldsetResultSource source(engineFolder, runBasePath);
        HourlyExportModel model;
        if (!ReadHourlyExportModel(flags, source, model, logFlag, log)) return;
        ExportHourlyResults(source, flags, runBasePath, model, logFlag, log);
    } catch (...) {
        ReportExportMessage(logFlag, log, "Unknown error writing Hourly Results Storage file.");
    }
}

}  // namespace exports
