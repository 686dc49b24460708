// Hourly statistics over hand-made hours; the expected records are worked
// out by hand from the folding rules (see the comments at each hour).
#include <gtest/gtest.h>

#include "engine/hourly.h"
#include "engine/messages.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Missing values go into the hour records as they are, but they are left out of the minima,
// maxima, sums and counts.
constexpr float M = hrstat::kMissing;
constexpr std::int64_t kHour0 = 101;  // hour values at 101-103
constexpr std::int64_t kSums = 201;   // summary buffers at 201-227

// Two reports share the three values of an hour: report 1 owns the first two and report 2 the
// third. Each report keeps one count per level, and an average is the value's sum divided by its
// report's count.
struct StatRun : RunFixture {
    std::filesystem::path hourly = dir / "R.lin";
    StatRun() {
        auto& h = rs.hrp.hrpsta;
        h.setI(hrpsta::kReports, 2);
        // The program's report-block pointer and header length (as LOADS
        // sets them) do not move the values.
        h.setI(hrpsta::kFirstBlockOffset, 90000);
        h.setI(hrpsta::kHeaderWords, 47);
        h.setI(hrpsta::kFirstValue, static_cast<std::int32_t>(kHour0));
        // The last address is inclusive: three values from 101 end at 103.
        h.setI(hrpsta::kLastValue, static_cast<std::int32_t>(kHour0 + 2));
        h.setI(hrpsta::kValuesPerHour, 3);
        // The 27 words are three values times three statistics (minimum, maximum, sum) times three
        // levels (day, month, run period). Averages are formed from the sums when a level closes.
        h.setI(hrpsta::kSummaryBuffers, static_cast<std::int32_t>(kSums));
        h.setI(hrpsta::kActive, 1);
        // The reports' value counts, 2 and 1, must add up to the total of 3 set below and to the
        // values per hour set above.
        rs.hrp.nhrshr.setI(nhrshr::valuesWord(1), 2);
        rs.hrp.nhrshr.setI(nhrshr::valuesWord(2), 1);
        rs.hrp.nhrshr.setI(nhrshr::kTotalValues, 3);
        rs.sim.ctrl.setI(ctrl::kProgram, program::kLoads);
        openUnformatted(rs, rs.unitOf(files::kHourly), hourly, fortio::Status::Replace);
        // This comes last, once the layout and the buffer address are set, so that the first hour
        // folds into buffers holding their reset values.
        resetHourlyStatistics(rs);
    }
    // Runs one hour through STATHR. Statistics build up from call to call, so hours must be given
    // in calendar order. Level 1 closes nothing, kDayEnd closes the day, and kPeriodEnd closes
    // day, month and run period together.
    void hour(int m, int d, int h, std::array<float, 3> v, int level) {
        rs.sim.time.setI(time_::kYear, 2026);
        rs.sim.time.setI(time_::kMonth, m);
        rs.sim.time.setI(time_::kDay, d);
        rs.sim.time.setI(time_::kHour, h);
        for (int k = 0; k < 3; ++k) rs.aa.setR(kHour0 + k, v[static_cast<std::size_t>(k)]);
        STATHR(rs, level);
    }
    void twoDays() {
        hour(1, 1, 1, {10, M, M}, 1);
        hour(1, 1, 2, {20, 5, 4}, 1);
        hour(1, 1, 3, {M, 7, 6}, hrlevel::kDayEnd);
        hour(1, 2, 1, {40, 1, M}, 1);
        hour(1, 2, 2, {M, M, 8}, hrlevel::kPeriodEnd);
    }
    // Closes the hourly file before reading it back, so call this only after the last hour.
    std::vector<Words> records() {
        rs.io.close(rs.unitOf(files::kHourly));
        return readRecords(hourly);
    }
};

// Five integer words (year, month, day, hour, number of values) come before the values. The year
// must match the one hour() sets.
Words hourRec(int m, int d, int h, std::array<float, 3> v) {
    return {I(2026), I(m), I(d), I(h), I(3), R(v[0]), R(v[1]), R(v[2])};
}
// Same layout as an hour record, with a code in the hour's place: 25 to 28 for the day's minimum,
// maximum, sum and average, 29 to 32 for the month and 33 to 36 for the run period. The date is
// that of the hour that closed the level.
Words statRec(int m, int d, int code, std::array<float, 3> v) {
    return {I(2026), I(m), I(d), I(code), I(3), R(v[0]), R(v[1]), R(v[2])};
}

void expectRecords(const std::vector<Words>& got, const std::vector<Words>& want) {
    // A fatal assertion leaves this function at once, so the loops below never index past the
    // shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE("record " + std::to_string(k + 1));
        ASSERT_EQ(got[k].size(), want[k].size());
        for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(got[k][j].i(), want[k][j].i()) << "word " << j + 1;
        // The values are compared with a tolerance of a few units in the last place, because
        // averages such as 70/3 have no exact float.
        for (std::size_t j = 5; j < got[k].size(); ++j) EXPECT_FLOAT_EQ(got[k][j].r(), want[k][j].r()) << "word " << j + 1;
    }
}

// Day 1: report 1 counts hours 1-2 (its first value is missing in hour 3);
// report 2 counts hours 2-3 (hour 1 missing while its count was 0).
//   report 1: v1 10, 20 -> min 10 max 20 sum 30 avg 15; v2 M, 5, 7 -> 5 7 12 avg 6
//   report 2: M, 4, 6 -> 4 6 10 avg 5
// Day 2: report 1 counts hour 1 only: 40 / 1; report 2 counts hour 2: 8.
// Month (= run period): report 1 count 3: min 10, 1; max 40, 7; sum 70, 13;
// averages 70/3, 13/3; report 2 count 3: 4, 8, 18, avg 6.
const std::vector<Words> kDayStats1 = {statRec(1, 1, 25, {10, 5, 4}), statRec(1, 1, 26, {20, 7, 6}),
                                       statRec(1, 1, 27, {30, 12, 10}), statRec(1, 1, 28, {15, 6, 5})};
const std::vector<Words> kDayStats2 = {statRec(1, 2, 25, {40, 1, 8}), statRec(1, 2, 26, {40, 1, 8}),
                                       statRec(1, 2, 27, {40, 1, 8}), statRec(1, 2, 28, {40, 1, 8})};
// Month and run period cover the same five hours here, so only the codes differ: pass 29 for the
// month or 33 for the run period.
std::vector<Words> periodStats(int code) {
    return {statRec(1, 2, code, {10, 1, 4}), statRec(1, 2, code + 1, {40, 7, 8}), statRec(1, 2, code + 2, {70, 13, 18}),
            statRec(1, 2, code + 3, {70.0f / 3.0f, 13.0f / 3.0f, 6})};
}

std::vector<Words> join(std::initializer_list<std::vector<Words>> parts) {
    std::vector<Words> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(Stathr, HourRecordsAndEveryLevelsStatistics) {
    StatRun f;
    f.twoDays();
    // With the level word left unset the file holds everything, 21 records in all. A day's
    // statistics follow the record of the hour that closed it, and the last hour writes day, month
    // and run period in that order.
    auto want = join({{hourRec(1, 1, 1, {10, M, M}), hourRec(1, 1, 2, {20, 5, 4}), hourRec(1, 1, 3, {M, 7, 6})},
                      kDayStats1,
                      {hourRec(1, 2, 1, {40, 1, M}), hourRec(1, 2, 2, {M, M, 8})},
                      kDayStats2, periodStats(29), periodStats(33)});
    expectRecords(f.records(), want);
    // Averages were formed three times per report (day 1, day 2, month, run period = 4).
    EXPECT_EQ(f.rs.hrp.nhrshr.i(nhrshr::averagesWord(1)), 4);
    EXPECT_EQ(f.rs.hrp.nhrshr.i(nhrshr::averagesWord(2)), 4);
    // Every level is back at its reset values.
    EXPECT_EQ(f.rs.aa.r(kSums), hrstat::kMinimumReset);
    // Each statistic takes one word per value, so the minima start at 201, the maxima at 204 and
    // the sums at 207.
    EXPECT_EQ(f.rs.aa.r(kSums + 3), hrstat::kMaximumReset);
    EXPECT_EQ(f.rs.aa.r(kSums + 6), 0.0f);
    EXPECT_EQ(f.rs.hrp.nhrshr.i(nhrshr::countWord(1, 3)), 0);
}

// Each step of the level word drops the finest level still written: 1 leaves out the hours, 2 also
// the days, and 3 keeps the run period alone.
TEST(Stathr, LevelWordSelectsWhatTheFileHolds) {
    struct C { int w; std::vector<Words> want; };
    const std::vector<C> cases = {
        {1, join({kDayStats1, kDayStats2, periodStats(29), periodStats(33)})},
        {2, join({periodStats(29), periodStats(33)})},
        {3, periodStats(33)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level word " + std::to_string(c.w));
        StatRun f;
        // The word is chosen by program number, so it must match the program the fixture sets.
        f.rs.sim.report.setI(140 + program::kLoads, c.w);
        f.twoDays();
        expectRecords(f.records(), c.want);
    }
}

// Zero is a real value and is counted, unlike a missing one. Report 2 sees 3, missing and 5, so
// its average is 8 / 2 = 4; counting the missing hour would give 8 / 3.
TEST(Stathr, ZeroSumsGiveZeroAveragesAndMissingHoursLeaveAPeriodAlone) {
    StatRun f;
    f.rs.sim.report.setI(140 + program::kLoads, 1);
    f.hour(2, 1, 1, {0, 0, 3}, 1);
    f.hour(2, 1, 2, {0, 0, M}, 1);  // missing after a value: ignored
    f.hour(2, 1, 3, {0, 0, 5}, hrlevel::kDayEnd);
    expectRecords(f.records(), {statRec(2, 1, 25, {0, 0, 3}), statRec(2, 1, 26, {0, 0, 5}), statRec(2, 1, 27, {0, 0, 8}),
                                statRec(2, 1, 28, {0, 0, 4})});
}

// The run ends on 10 March, which closes the month early. The month's records must appear once,
// followed by the run period's with the same figures.
TEST(Stathr, RunPeriodEndingMidMonthWritesEachLevelOnce) {
    StatRun f;
    f.rs.sim.report.setI(140 + program::kLoads, 2);
    f.hour(3, 10, 1, {1, 2, 3}, 1);
    f.hour(3, 10, 2, {3, 4, 5}, hrlevel::kPeriodEnd);
    const std::vector<Words> month = {statRec(3, 10, 29, {1, 2, 3}), statRec(3, 10, 30, {3, 4, 5}),
                                      statRec(3, 10, 31, {4, 6, 8}), statRec(3, 10, 32, {2, 3, 4})};
    std::vector<Words> run = month;
    // Index 3 is the code word, the only one in which the run period's records differ from the
    // month's.
    for (int k = 0; k < 4; ++k) run[static_cast<std::size_t>(k)][3] = I(33 + k);
    expectRecords(f.records(), join({month, run}));
}

// The export does not depend on the reports: with none defined the hourly file stays empty, yet
// the hour's export record is written.
TEST(Stathr, NoReportsWritesOnlyTheExportRecord) {
    StatRun f;
    f.rs.hrp.hrpsta.setI(hrpsta::kReports, 0);
    f.rs.hrp.hrpsta.setI(hrpsta::kExportOn, 1);
    f.rs.hrp.hrpsta.setI(hrpsta::kExportFirst, 101);
    // The range is inclusive, so 101 to 102 exports two values and the hour's third value, 9, must
    // not appear.
    f.rs.hrp.hrpsta.setI(hrpsta::kExportLast, 102);
    f.rs.hrp.hrpsta.setI(hrpsta::kExportCode, 55);
    f.rs.hrp.nhrshr.setI(nhrshr::kExportHead, 9);
    auto exportFile = f.dir / "EXPORT.BIN";
    openUnformatted(f.rs, f.rs.unitOf(files::kHourlyResult1), exportFile, fortio::Status::Replace);
    f.hour(4, 5, 6, {1.5f, 2.5f, 9}, 1);
    EXPECT_TRUE(f.records().empty());
    f.rs.io.close(f.rs.unitOf(files::kHourlyResult1));
    auto ex = readRecords(exportFile);
    ASSERT_EQ(ex.size(), 1u);
    // The export record starts with the head word and carries no year; month, day, hour and code
    // come before the values.
    Words want{I(9), I(4), I(5), I(6), I(55), R(1.5f), R(2.5f)};
    EXPECT_EQ(ex[0], want);
}

TEST(Stathr, DebugWordListsTheHourAndTheAverages) {
    StatRun f;
    f.rs.sim.report.setI(128 + program::kLoads, 1);
    f.hour(1, 1, 1, {1, 2, 3}, hrlevel::kDayEnd);
    auto l = f.listing();
    EXPECT_NE(std::find(l.begin(), l.end(), " IYR = 2026   IMO =  1   IDAY =  1   IHR =  1"), l.end());
    // The day's statistics are listed with their code, 25, in the hour's place.
    EXPECT_NE(std::find(l.begin(), l.end(), " IYR = 2026   IMO =  1   IDAY =  1   IHR = 25"), l.end());
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& s) { return s.find("HR REP AVERAGES") != std::string::npos; }));
}
