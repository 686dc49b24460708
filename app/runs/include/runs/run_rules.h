// The rules of Perform Simulation that need no window: which kind of runs a
// command makes, the progress window's texts for one engine call, and the
// progress bar's step estimate from the building description's counts.
#pragma once

#include <functional>
#include <string>

namespace runs {

// What the command makes of the project's settings and the user's answers.
struct RunKindInput {
    int enforceInterfaceMode = 1;  // [preferences] EnforceInterfaceMode
    int interfaceMode = -1;        // the project's InterfaceMode (-1 unread)
    int measures = 0;              // Measure objects of the project
    int parametricRuns = 0;        // the document's parametric runs
};
struct RunKindChoice {
    int runCount = 1;            // runs handed to the driver
    bool measureRuns = false;    // the measure runs are made
    bool parametricRuns = false; // the parametric runs are made
    int dialogMode = -1;         // CDlgRunSim: -1 not shown, 0 measure mode, 1 parametric mode
    int questionsAsked = 0;
};
// ask(text) answers true for Yes. The first question (both kinds possible)
// and the second (measure runs while EnforceInterfaceMode is 0) are asked
// through it with their texts.
RunKindChoice ChooseRunKind(const RunKindInput& in, const std::function<bool(const std::string&)>& ask,
                            const std::string& kindQuestion, const std::string& singleRunQuestion);
extern const char* const kParametricOrMeasureQuestion;

// The texts and bar advance of one progress call. Stages are the window's
// (-1 key file, 0 aborting, 1 loads, 2 systems, 3 plant, 4 economics, 5
// summary reports, 6 hourly reports); day types 1-8 weekdays and holiday, 9
// heating and 10 cooling design days, 0 initialising.
struct ProgressTexts {
    std::string stage;
    std::string dayType;
    std::string date;
    int advance = 1;  // bar steps; 0 means "the window's step"
};
// previousStage is the text shown before (kept for stages above 6).
// hourlyAdvance is the stage-6 advance of the last estimate.
ProgressTexts SimProgressTexts(int stage, int dayType, int month, int day, int year, bool cancelled,
                               const std::string& previousStage, int hourlyAdvance);

// The engine's call (program 1, 2, 4, 5, 6; day type 0 on design days) as
// the window's stage and day type: programs 1, 2, 4, 5, 6 are stages 1, 2,
// 4, 5, 6 (others 7, "other"); a design day (day type 0 with a date) is a
// heating design day (9) from October to March, a cooling one (10) from
// April to September; day type 0 without a date stays 0 (initialising).
struct EngineCallMapping {
    int stage;
    int dayType;
};
EngineCallMapping MapEngineCall(int program, int dayType, int month, int day);

// The title "%s [%d%%]" for the position in the range.
int ProgressPercent(long position, long lower, long upper);
std::string ProgressTitle(const std::string& title, int percent);

// The step estimate from the counts: run days D of P run periods, design
// days E of Q design-day commands, H hourly reports and B report blocks.
// hourlyAdvance receives the stage-6 advance when H > 0 (left alone else).
struct EstimateCounts {
    int runDays = 0, runPeriods = 0, designDays = 0, designDayCommands = 0, hourlyReports = 0, reportBlocks = 0;
};
long EstimateStepsFromCounts(const EstimateCounts& c, int& hourlyAdvance);
// Day of the year 2003 (1 January = 1); 0 for a date outside the year.
int DayOfYear2003(int month, int day);

}  // namespace runs
