// The rules of Perform Simulation without a window: the run kind, the
// progress texts and the step estimate, each against values worked by hand.
#include "runs/run_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runs {
namespace {

// One line of the table: the settings, the answer given to each question, and the expected choice.
// A dialogMode of -1 goes with the single run.
struct KindRow {
    int enforce, mode, measures, parametric;
    bool answer;  // every question answered so
    int runCount;
    bool measureRuns, parametricRuns;
    int dialogMode, questions;
};

TEST(RunKind, TableOfSettingsAndAnswers) {
    // Two measures give 3 runs, one more than the measures. Parametric runs leave the count at 1,
    // so the flag and dialogMode 1 are what sets them apart from a single run.
    const std::vector<KindRow> rows = {
        // Nothing to vary: the single run, no question.
        {1, -1, 0, 0, true, 1, false, false, -1, 0},
        {0, -1, 0, 0, false, 1, false, false, -1, 0},
        // Enforced interface mode: measures only in mode 0, parametric only in mode 1.
        {1, -1, 2, 0, true, 1, false, false, -1, 0},
        {1, 0, 2, 0, true, 3, true, false, 0, 0},
        {1, 1, 2, 0, true, 1, false, false, -1, 0},
        {1, 1, 0, 2, true, 1, false, true, 1, 0},
        {1, 0, 0, 2, true, 1, false, false, -1, 0},
        {1, -1, 2, 2, true, 1, false, false, -1, 0},
        {1, 0, 2, 2, false, 3, true, false, 0, 0},
        {1, 1, 2, 2, false, 1, false, true, 1, 0},
        // Not enforced: both possible, the kind question; measure runs also
        // ask whether the single run is meant.
        {0, -1, 2, 2, true, 1, false, true, 1, 1},
        {0, -1, 2, 2, false, 3, true, false, 0, 2},  // No: measure runs; the second No keeps them
        {0, 1, 2, 0, true, 1, false, false, -1, 1},
        {0, 1, 2, 0, false, 3, true, false, 0, 1},
        {0, 0, 0, 2, false, 1, false, true, 1, 0},
    };
    for (const KindRow& r : rows) {
        RunKindInput in{r.enforce, r.mode, r.measures, r.parametric};
        std::vector<std::string> asked;
        const RunKindChoice c = ChooseRunKind(
            in,
            [&](const std::string& q) {
                // Keeps each question, so the reported number can be checked against those really
                // asked.
                asked.push_back(q);
                return r.answer;
            },
            kParametricOrMeasureQuestion, "single?");
        const std::string where = "row enforce " + std::to_string(r.enforce) + " mode " + std::to_string(r.mode) +
                                  " measures " + std::to_string(r.measures) + " parametric " +
                                  std::to_string(r.parametric) + " answer " + (r.answer ? "Yes" : "No");
        EXPECT_EQ(c.runCount, r.runCount) << where;
        EXPECT_EQ(c.measureRuns, r.measureRuns) << where;
        EXPECT_EQ(c.parametricRuns, r.parametricRuns) << where;
        EXPECT_EQ(c.dialogMode, r.dialogMode) << where;
        EXPECT_EQ(c.questionsAsked, r.questions) << where;
        EXPECT_EQ(static_cast<int>(asked.size()), c.questionsAsked) << where;
        // When both kinds are possible the kind question has to come first, before the one about
        // the single run.
        if (!asked.empty() && r.measures > 0 && r.parametric > 0) EXPECT_EQ(asked[0], kParametricOrMeasureQuestion);
    }
}

// Each row gives a stage, day type and month with the three texts and the step they should
// produce. Day types 9 and 10 replace the date with a design day text, day type 0 shows
// initializing, and months 0 and 13 give no date.
TEST(ProgressTexts, StagesDayTypesAndMonths) {
    struct Row {
        int stage, dayType, month;
        const char *stageText, *dayText, *date;
        int advance;
    };
    const std::vector<Row> rows = {
        {-2, 3, 5, "", "", "", 0},
        {-1, 3, 5, "Writing Non-Hourly Results Key File", "", "", 0},
        {0, 3, 5, "Aborting Simulation", "", "", 1},
        {1, 1, 1, "Performing Loads Calculations for", "Sunday, ", "January 7, 2001", 5},
        {1, 0, 1, "Performing Loads Calculations for", "", "- initializing -", 5},
        {2, 8, 12, "Simulating HVAC Equipment for", "Holiday, ", "December 7, 2001", 20},
        {2, 9, 1, "Simulating HVAC Equipment for", "", "Heating Design Day(s)", 20},
        {3, 10, 7, "Simulating HVAC Plant for", "", "Cooling Design Day(s)", 10},
        {4, 4, 0, "Calculating Utility Costs for", "Wednesday, ", "", 2},
        {4, 4, 13, "Calculating Utility Costs for", "Wednesday, ", "", 2},
        {4, 11, 6, "Calculating Utility Costs for", "", "", 2},
        {5, 3, 5, "Producing Summary and Verification Reports", "", "", 50},
        {6, 3, 5, "Producing Hourly Reports", "", "", 300},
        {7, 3, 5, "previous", "", "", 0},
    };
    for (const Row& r : rows) {
        // Day 7 of 2001 is fixed for all rows. "previous" comes back as the text of stage 7, which
        // changes nothing, and 300 comes back as the step of stage 6.
        const ProgressTexts t = SimProgressTexts(r.stage, r.dayType, r.month, 7, 2001, false, "previous", 300);
        const std::string where = "stage " + std::to_string(r.stage) + " day type " + std::to_string(r.dayType) +
                                  " month " + std::to_string(r.month);
        EXPECT_EQ(t.stage, r.stageText) << where;
        EXPECT_EQ(t.dayType, r.dayText) << where;
        EXPECT_EQ(t.date, r.date) << where;
        EXPECT_EQ(t.advance, r.advance) << where;
    }
    // Day and date texts only for stages 1-4, over every day type and month.
    for (int stage = -2; stage <= 7; ++stage)
        for (int dayType = 0; dayType <= 11; ++dayType)
            for (int month = 0; month <= 13; ++month) {
                const ProgressTexts t = SimProgressTexts(stage, dayType, month, 3, 2001, false, "x", 300);
                // Outside stages 1 to 4 both texts stay empty, whatever the day type and month.
                if (stage < 1 || stage > 4) EXPECT_TRUE(t.dayType.empty() && t.date.empty());
                if (dayType > 10) EXPECT_TRUE(t.dayType.empty() && t.date.empty());
            }
    // Once cancelled every call is the aborting stage, one step.
    const ProgressTexts a = SimProgressTexts(2, 3, 6, 1, 2001, true, "x", 300);
    // Stage 2 would otherwise give the HVAC text and a step of 20.
    EXPECT_EQ(a.stage, "Aborting Simulation");
    EXPECT_EQ(a.advance, 1);
    EXPECT_TRUE(a.date.empty());
}

// A nonzero day type passes through unchanged. Day type 0 is turned into a design day by its
// month: April to September gives 10, the other months 9, and month 0 stays 0. The rows for 31
// March, 1 April, 30 September and 1 October pin both borders. Program 3 maps to stage 7, which
// keeps the text shown before.
TEST(ProgressTexts, EngineCallsMappedOntoTheStages) {
    struct Row {
        int program, dayType, month, day, stage, windowDay;
    };
    const std::vector<Row> rows = {{1, 0, 1, 21, 1, 9},  {2, 0, 7, 21, 2, 10}, {1, 0, 0, 0, 1, 0},
                                   {4, 3, 5, 2, 4, 3},   {5, 0, 0, 0, 5, 0},   {6, 0, 0, 0, 6, 0},
                                   {3, 2, 1, 1, 7, 2},   {1, 0, 10, 1, 1, 9},  {2, 0, 3, 31, 2, 9},
                                   {2, 0, 4, 1, 2, 10},  {2, 0, 9, 30, 2, 10}};
    for (const Row& r : rows) {
        const EngineCallMapping m = MapEngineCall(r.program, r.dayType, r.month, r.day);
        EXPECT_EQ(m.stage, r.stage) << r.program << " " << r.month;
        EXPECT_EQ(m.dayType, r.windowDay) << r.program << " " << r.month;
    }
}

TEST(ProgressTexts, PercentAndTitle) {
    EXPECT_EQ(ProgressPercent(0, 0, 200), 0);
    // 199 of 200 is 99.5 percent and is cut to 99, so 100 is not shown early.
    EXPECT_EQ(ProgressPercent(199, 0, 200), 99);
    EXPECT_EQ(ProgressPercent(250, 0, 200), 125);  // more calls than estimated
    // A total of zero gives 0 percent instead of a division by zero.
    EXPECT_EQ(ProgressPercent(5, 0, 0), 0);
    EXPECT_EQ(ProgressTitle("Simulation Progress", 42), "Simulation Progress [42%]");
}

// Checks the estimate for a full year, first without and then with hourly reports. The total gets
// one 300th of itself on top, in whole numbers: 10655 / 300 is 35, which makes 10690.
TEST(Estimate, OneYearAndTwoDesignDays) {
    // (365 + 8) x 25 + 2 x 365 + 3 x 50 + (2 + 16) x 25 = 10655; + 10655 / 300 = 35.
    EstimateCounts c;
    c.runDays = 365;
    c.runPeriods = 1;
    c.designDays = 2;
    c.designDayCommands = 2;
    // Passed in and out: the estimate may replace the step used for the hourly report stage.
    int hourly = 300;
    EXPECT_EQ(EstimateStepsFromCounts(c, hourly), 10690);
    EXPECT_EQ(hourly, 300) << "no hourly reports: the advance stays";
    // With 2 hourly reports and 3 report blocks: + 500, advance 500.
    c.hourlyReports = 2;
    c.reportBlocks = 3;
    // 11155 / 300 is 37, so 11192 is expected. The divisor stays 300 even though the step itself
    // rises to 500.
    EXPECT_EQ(EstimateStepsFromCounts(c, hourly), (10655 + 500) + (10655 + 500) / 300);
    EXPECT_EQ(hourly, 500);
    EXPECT_EQ(DayOfYear2003(12, 31) - DayOfYear2003(1, 1) + 1, 365);
    // 31 days of January and 28 of February put 1 March at day 60.
    EXPECT_EQ(DayOfYear2003(3, 1), 60);
    // 2003 is not a leap year, so 29 February does not exist and gives 0.
    EXPECT_EQ(DayOfYear2003(2, 29), 0);
}

}  // namespace
}  // namespace runs
