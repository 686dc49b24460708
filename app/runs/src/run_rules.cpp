/*
 * Decides which kind of simulation run to make and works out the texts, steps and percentages of
 * its progress display. Nothing is kept between calls, so a caller passes in the previous stage
 * text and the hourly advance. MapEngineCall yields stage and day type numbers in the ranges that
 * SimProgressTexts reads, and EstimateStepsFromCounts computes the hourly advance that
 * SimProgressTexts returns for stage 6. Questions to the user go through a callback, which leaves
 * the rules free of any window.
 */
#include "runs/run_rules.h"

#include <cstdio>

namespace runs {

const char* const kParametricOrMeasureQuestion = "Select 'Yes' to perform Parametric Runs, or\n'No' to perform EEM Runs.";

// With enforceInterfaceMode 0 both kinds are open; otherwise interfaceMode 0 allows only measures
// and 1 only parametric runs. If neither kind remains, the choice is returned with its defaults,
// apart from the count of questions.
RunKindChoice ChooseRunKind(const RunKindInput& in, const std::function<bool(const std::string&)>& ask,
                            const std::string& kindQuestion, const std::string& singleRunQuestion) {
    RunKindChoice c;
    bool measures = (in.enforceInterfaceMode == 0 || in.interfaceMode == 0) && in.measures > 0;
    bool parametric = (in.enforceInterfaceMode == 0 || in.interfaceMode == 1) && in.parametricRuns > 0;
    if (measures && parametric) {
        ++c.questionsAsked;
        // Yes means parametric runs, so it drops the measures, in keeping with
        // kParametricOrMeasureQuestion.
        if (ask(kindQuestion))
            measures = false;
        else
            parametric = false;
    }
    if (measures && in.measures + 1 > 1) {
        if (in.enforceInterfaceMode == 0) {
            ++c.questionsAsked;
            if (ask(singleRunQuestion)) measures = false;
        }
        if (measures) {
            c.measureRuns = true;
            // One run more than there are measures: 4 measures give 5 runs.
            c.runCount = in.measures + 1;
            c.dialogMode = 0;
            return c;
        }
    }
    if (parametric) {
        c.parametricRuns = true;
        c.dialogMode = 1;
    }
    return c;
}

namespace {
const char* const kStageTexts[] = {"Aborting Simulation",
                                   "Performing Loads Calculations for",
                                   "Simulating HVAC Equipment for",
                                   "Simulating HVAC Plant for",
                                   "Calculating Utility Costs for",
                                   "Producing Summary and Verification Reports",
                                   "Producing Hourly Reports"};
// Indexed by stage like kStageTexts, so the two tables must stay in step.
const int kStageAdvance[] = {1, 5, 20, 10, 2, 50, 300};
const char* const kDayTypes[] = {"Sunday, ", "Monday, ", "Tuesday, ", "Wednesday, ",
                                 "Thursday, ", "Friday, ", "Saturday, ", "Holiday, "};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

// Cancelling overrides the stage with 0. Stages above 6 keep the previous text and advance by 0,
// and only stages 1 to 4 carry a day type or date.
ProgressTexts SimProgressTexts(int stage, int dayType, int month, int day, int year, bool cancelled,
                               const std::string& previousStage, int hourlyAdvance) {
    ProgressTexts t;
    if (cancelled) stage = 0;
    if (stage >= 0 && stage <= 6)
        t.stage = kStageTexts[stage];
    else if (stage == -1)
        t.stage = "Writing Non-Hourly Results Key File";
    else if (stage > 6)
        t.stage = previousStage;
    if (stage >= 1 && stage <= 4) {
        if (dayType >= 1 && dayType <= 8) {
            // Day types count from 1 and the table from 0, so 1 is Sunday and 8 is Holiday.
            t.dayType = kDayTypes[dayType - 1];
            if (month >= 1 && month <= 12) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s %ld, %ld", kMonths[month - 1], static_cast<long>(day),
                              static_cast<long>(year));
                t.date = buf;
            }
        } else if (dayType == 0) {
            t.date = "- initializing -";
        } else if (dayType == 9) {
            t.date = "Heating Design Day(s)";
        } else if (dayType == 10) {
            t.date = "Cooling Design Day(s)";
        }
    }
    if (stage >= 0 && stage <= 6)
        t.advance = stage == 6 ? hourlyAdvance : kStageAdvance[stage];
    else
        t.advance = 0;
    return t;
}

// Programs other than 1, 2, 4, 5 and 6 become stage 7, which leaves the shown stage text as it is.
// Day type 0 with a real date is a design day: April to September gives 10 (cooling), other months
// 9 (heating). Without a date it stays 0 and shows as initializing.
EngineCallMapping MapEngineCall(int program, int dayType, int month, int day) {
    EngineCallMapping m{7, dayType};
    if (program == 1 || program == 2 || program == 4 || program == 5 || program == 6) m.stage = program;
    if (dayType == 0 && month >= 1 && month <= 12 && day >= 1) m.dayType = (month >= 4 && month <= 9) ? 10 : 9;
    return m;
}

int ProgressPercent(long position, long lower, long upper) {
    // An empty or reversed range gives 0 instead of a division by zero.
    return upper > lower ? static_cast<int>(position * 100 / (upper - lower)) : 0;
}

std::string ProgressTitle(const std::string& title, int percent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " [%d%%]", percent);
    return title + buf;
}

// Uses a year of 365 days, so 1 March is 1 + 31 + 28 = 60 and 29 February is rejected. An invalid
// date returns 0.
int DayOfYear2003(int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1]) return 0;
    int n = day;
    for (int m = 0; m < month - 1; ++m) n += kMonthDays[m];
    return n;
}

long EstimateStepsFromCounts(const EstimateCounts& c, int& hourlyAdvance) {
    // These repeat the kStageAdvance entries for stages 1, 2, 4 and 5; change both together or the
    // bar drifts from the estimate.
    const long w1 = 5, w2 = 20, w4 = 2, w5 = 50;
    // For 365 days in one period: 373 * 25 + 2 * 365 + 150 = 10205, and the final 1/300 adds 34,
    // giving 10239.
    long steps = (c.runDays + 8L * c.runPeriods) * (w1 + w2) + w4 * c.runDays + 3 * w5;
    if (c.designDayCommands > 0) steps += (c.designDays + 8L * c.designDayCommands) * (w1 + w2);
    if (c.hourlyReports > 0) {
        // Written only when there are hourly reports; otherwise the caller's value stays, so it
        // must be initialized. Two reports and three blocks give 500.
        hourlyAdvance = 100 * (c.hourlyReports + c.reportBlocks);
        steps += hourlyAdvance;
    }
    return steps + steps / 300;
}

}  // namespace runs
