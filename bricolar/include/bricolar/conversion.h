// The conversion of wizard data into a Vetra input file: the state one
// conversion shares between its sections, the sections the driver writes
// itself (calendar and site, holidays, utility rates, report commands) and the
// table of the section writers the driver calls in order.
#pragma once

#include <string>
#include <vector>

#include "bricolar/text_writer.h"

namespace bricolar {

// Everything one call of the driver holds. Created on entry, gone on return.
struct ConversionState {
    std::string outputPath;     // the input file the caller asked for
    std::string projectFolder;  // the output path up to and including its last separator
    std::string ratesFolder;    // folder of the user's rate files ("" when none)
    std::string windowReports;  // folder of the window program's glazing reports
    std::string includeFolder;  // alternative include folder; empty: no include step runs
    bool hasIncludeFolder = false;
    std::string* messages = nullptr;
    bool collect = false;
    CZqTextFile* file = nullptr;  // the main writer

    // Flags read once (0 when they cannot be read).
    int kelvoVersion = 0;
    int enduseDetails = 0;
    int defaultMechanism = 0;
    int wizardType = 0;
    bool complianceRead = false;
    int compliance = 0;

    // The lists the driver hands to the plant and systems writer unchanged.
    const std::vector<int>* measureNumbers = nullptr;
    const std::vector<std::string>* measureNames = nullptr;
    const std::vector<float>* ratingsA = nullptr;
    const std::vector<float>* ratingsB = nullptr;
    // Filled by the systems writer: the names of the systems written, one
    // hourly demand report block per system (report kind 3).
    std::vector<std::string> systemNames;
    // Spaces whose occupancy type should be reviewed.
    std::vector<std::string> occupancyReview;
    // The spaces a domestic water heater may stand in (non-residential,
    // residential and two alternatives), given by the space writer; the
    // heater goes to the zone of the first one its location code picks.
    std::string heaterSpaces[4];

    // Compliance keywords are written only for engine version 0 with a
    // compliance flag read and above 0.
    bool ComplianceOn() const { return complianceRead && compliance > 0 && kelvoVersion == 0; }
    void Message(const std::string& text) const { AddConversionMessage(collect, messages, text); }
};

// --- reading wizard values (the current object of the property's type) ------------------

bool ReadWizInt(long id, int* value, int element = 0);
bool ReadWizFloat(long id, float* value, int element = 0);
bool ReadWizText(long id, std::string* value, int element = 0);
// Whether the value read is a text: a text property's, or a name a symbol
// property keeps as it was saved (its list not filled yet, or lacking it).
bool WizValueIsText(long id, int element = 0);
// A rate selection (MainWiz.ElecRate, MainWiz.GasRate): a number is its code; any
// other text names a rate file of the user and counts as code 1001 with the text.
bool ReadRateSelection(long id, int* code, std::string* text);

// --- sections the driver writes itself --------------------------------------------------

// Run period, design days, holidays, compliance data, site and building
// parameters and the baseline line.
void WriteCalendarAndSiteSections(ConversionState& state);
// Electric and gas rates, the four report commands and the hourly report.
void WriteRatesAndReports(ConversionState& state);
// "NO-SAVE", "BINARY", "FORMATTED" for MainWiz.HrlyRptFormat 0, 1, 2; null otherwise.
const char* HourlyDataSaveWord();

// --- holidays ---------------------------------------------------------------------------

inline constexpr int kHolidayCount = 20;
// Day of month of holiday index (0-19) in the year; 0 after a message.
short GetHolidayDay(int index, int year);
// 1 with the holiday's month and day in the year; 0 when no date is known
// (Easter outside 1971-2030, weekday rules outside 1901-2050), outputs untouched.
int GetHolidayDate(short* month, short* day, int year, int index);
// Easter Sunday of the years 1971-2030 from the built-in table.
bool EasterSunday(int year, short* month, short* day);
// True when some element of MainWiz.HolidayChecked was set by the user (status 7).
bool HasObservedHolidaySelection();
// TYPE and the MONTHS and DAYS lists of the ticked holidays for the year.
void WriteHolidayLists(CZqTextFile* file, int year);
// Whether a date is one of the standard United States holidays the file
// names when the user ticked none (the library entry "US", TYPE OFFICIAL-US):
// New Year's, Independence, Veterans' and Christmas Day (on a Saturday the
// Friday before, on a Sunday the Monday after), Presidents' Day, Memorial
// Day, Labor Day, Columbus Day and Thanksgiving. weekday is 0 Monday .. 6
// Sunday.
bool IsStandardUsHoliday(int month, int day, int weekday);

// --- custom utility rates ---------------------------------------------------------------

// Month fraction of season 1 for month 1-12 with L the day before the second
// season and E its last day (MMDD); 1 without a valid second season.
double SeasonOneFraction(int month, int L, int E);
// The MMDD day before the date (0101 gives 1231).
void DayBefore(int* mmdd);
// A second season is valid when both dates lie in 101..1231 and differ.
bool IsValidMonthDay(int mmdd);

struct RateBlocks {
    std::vector<int> types;
    std::vector<float> sizes;
    std::vector<float> costs;
};
// The blocks of three list properties of the current rate object (up to 10);
// the count to write (negative: nothing positive, nothing written).
int ReadRateBlocks(long typeId, long sizeId, long costId, RateBlocks* blocks, int blocksAre);
int WriteBlockCharge(ConversionState& state, const std::string& name, const std::string& schedule, float flag,
                     const RateBlocks& blocks, int count, int blocksAre);
void WriteSeasonFlagSchedule(ConversionState& state, const std::string& schedule, const std::string& base,
                             bool secondSeason, int L, int E);
// Hour counts per period 1-5 of seasons 1 and 2 (index 0 unused).
struct PeriodHours {
    int season[2][6] = {{0}};
};
void WriteTimeOfUseSchedule(ConversionState& state, const std::string& schedule, const std::string& base,
                            bool secondSeason, int L, int E, PeriodHours* hours, bool onOffMode);
// The custom electric rates of the ERateWiz objects; answers their number.
int WriteCustomElectricRates(ConversionState& state);
// The custom gas rate of the current FRateWiz object.
void WriteCustomGasRate(ConversionState& state);
// The hourly demand reports of DEERProto for report kind 1-3 and rate index.
void WriteDemandReports(ConversionState& state, int kind, int rateIndex, const std::vector<std::string>& names);

// --- the sections other writers build -----------------------------------------------------

using SectionWriter = int (*)(ConversionState& state);
// Step 11: the shell records (stops the conversion when none is built).
int WriteShellInformation(ConversionState& state);
// Step 13: the ConsWiz constructions.
int WriteConsWizSection(ConversionState& state);
// Step 14: skylight positioning, the shells' polygons and the building shades.
int WriteSkylightsPolygonsShades(ConversionState& state);
// Step 12: the glass types, then the constructions, of every shell.
int WriteGlassTypesAndConstructions(ConversionState& state);
// A glass of a glazing report (kind 1 window, 2 door, 3 skylight; shell and
// glass from 0): the report of the wizard's file name in the report folder
// becomes an include file in the project folder, named in the main file by
// an "##include" line; *code receives its glass-type name. False after a
// conversion message naming shell and glass.
bool ImportReportGlass(std::string* code, int kind, int shellIndex, int glassIndex, const std::string& reportFolder,
                       const std::string& projectFolder, CZqTextFile* file, std::string* messages, bool collect);
// Step 15: every shell's facets with their doors and windows (facets.h).
int WriteShellFacets(ConversionState& state);
// Step 11, second half: the air-side system records (0 stops the conversion).
int ReadAirSideSystems(ConversionState& state);
// Step 16: the space and zone schedules of every shell, the end-use
// schedules and the system schedules.
int WriteScheduleSections(ConversionState& state);
// Step 4: the end-use side file of the detailed mode (spaces.h).
int OpenEndUseFile(ConversionState& state);
// Step 17: the floors and spaces of every shell with their surfaces.
int WriteFloorsAndSpaces(ConversionState& state);
// Step 18: the building's meters and the master meters.
int WriteBuildingMeters(ConversionState& state);
// After the conversion: the end-use file takes its name when the input file
// was written whole, else it is removed.
void FinishEndUseFile(bool complete);
// Step 21: the plant, the systems and their zones, the water heaters (hvac_section.h).
int WriteHVACSection(ConversionState& state);
// The writers of the steps the driver hands on, in the driver's order. A null
// writer is a section not built yet: the driver adds
// "Error:  <section> is not converted yet.", passes over it and returns 0.
struct SectionWriters {
    SectionWriter enduseFile = OpenEndUseFile;  // end-use file header lines (step 4)
    SectionWriter shellInfo = WriteShellInformation;  // the shell records (step 11)
    SectionWriter airSideSystems = ReadAirSideSystems;  // the air-side system records (step 11)
    SectionWriter glassAndConstructions = WriteGlassTypesAndConstructions;
    SectionWriter consWizConstructions = WriteConsWizSection;
    SectionWriter skylightsPolygonsShades = WriteSkylightsPolygonsShades;
    SectionWriter facetsAndSchedules = WriteShellFacets;  // step 15, shell by shell
    SectionWriter schedules = WriteScheduleSections;  // step 16: the schedules after the facets
    SectionWriter spaces = WriteFloorsAndSpaces;
    SectionWriter meters = WriteBuildingMeters;
    SectionWriter hvac = WriteHVACSection;
};
SectionWriters& Sections();

// The conversion (the body of Dmil_WizardToVetraFile).
int WizardToVetraFile(ConversionState& state);

}  // namespace bricolar
