/*
 * Exercises the hourly result reader through its exported calls and its in-memory entry points,
 * comparing values with precomputed fixture series and codes with fixed numbers. The fixture
 * clears library state and supplies a result-list directory and a run path; small builders make
 * queries and filters, and one helper compares floats with a tolerance. A typical test sends a
 * query, perhaps with a filter and a selector series, into a caller-owned buffer, checks the
 * returned count or negative code, then checks the values, including the -99999 left where nothing
 * was read. Some tests build damaged or altered files from the fixtures first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>

#include "fixtures.h"
#include "yieldset/hooks.h"
#include "yieldset/yieldset.h"

using yieldset_test::Expected;
using yieldset_test::FilterWords;
using yieldset_test::Path;

namespace {

class Hourly : public ::testing::Test {
protected:
    // Library state outlives a single call, so it is reset before each test; otherwise files read
    // by one test could change what another sees, such as the hook calls counted while indexing.
    // The list directory carries a trailing slash, while the run path has no file ending.
    void SetUp() override {
        yieldset::ResetState();
        list_ = Path("list") + "/";
        run_ = Path("run");
    }
    std::string list_, run_;
};

HourlySeriesQuery S(int key, int variable, const char* name = "") {
    HourlySeriesQuery q{};
    q.reportKey = key;
    q.variable = variable;
    // Status starts at a value no successful call leaves behind, so a later check for 0 proves
    // that the call wrote it.
    q.status = 77;
    // The size limit cuts an overlong name and still terminates it.
    std::snprintf(q.name, sizeof q.name, "%s", name);
    return q;
}

// Lays the words over the filter as consecutive 32-bit integers beginning at periodKind, so word 0
// is periodKind and word 1 is intervalKind. This depends on the members from periodKind on staying
// contiguous and in order; reordering them changes what every word index in these tests means.
HourlyFilter MakeFilter(const std::vector<int>& words) {
    HourlyFilter f{};
    f.version = 1;
    std::int32_t* w = &f.periodKind;
    // At most 47 words are copied. A shorter list leaves the remaining words at zero from the
    // initialisation above.
    for (std::size_t i = 0; i < words.size() && i < 47; ++i) w[i] = words[i];
    return f;
}

// Compares the first n values. The tolerance is relative for large values and absolute for small
// ones: a wanted 250 allows 0.0025, a wanted 0.2 allows 0.00001. The caller must pass at least n
// values in got, as only the size of want is checked.
void ExpectClose(const std::vector<float>& got, const std::vector<double>& want, int n) {
    // A failed assertion here returns from this helper only; the calling test goes on.
    ASSERT_EQ(int(want.size()), n);
    int bad = 0;
    for (int i = 0; i < n; ++i) {
        double tol = 1e-5 * std::max(1.0, std::fabs(want[std::size_t(i)]));
        if (std::fabs(got[std::size_t(i)] - want[std::size_t(i)]) > tol) {
            // Only the first four mismatches are printed, so a wholly wrong year does not produce
            // 8760 messages; the count is still checked at the end.
            if (++bad < 5) ADD_FAILURE() << "value " << i << ": " << got[std::size_t(i)] << " != " << want[std::size_t(i)];
        }
    }
    EXPECT_EQ(bad, 0);
}

}  // namespace

TEST_F(Hourly, UnfilteredSeries) {
    std::vector<float> v(8760);
    // The return value is the number of values delivered, here a full year of 365 * 24 = 8760
    // hours, though only the first two days are compared with the fixture.
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1070, 5, v.data(), 8760,
                                        "SPACE 2", nullptr, nullptr),
              8760);
    ExpectClose({v.begin(), v.begin() + 48}, Expected("lin_space2_var5"), 48);
    // An empty name finds the building-wide series.
    EXPECT_EQ(KvR_VBGetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1153, 1, v.data(), 24,
                                          "", nullptr),
              24);
    ExpectClose({v.begin(), v.begin() + 24}, Expected("lin_bl_var1_first"), 24);
    // Several series one after another; the status words are set to 0.
    HourlySeriesQuery qs[2] = {S(1114, 3), S(1070, 1, "SPACE 2")};
    // The buffer holds one block of 8760 values per query, in query order, so series 0 fills 0 to
    // 8759 and series 1 starts at 8760.
    std::vector<float> two(2 * 8760);
    EXPECT_EQ(KvR_GetMultipleHourlyResult(list_.c_str(), run_.c_str(), 3, two.data(), 2 * 8760, 2,
                                          qs, nullptr, nullptr),
              2 * 8760);
    EXPECT_EQ(qs[0].status, 0);
    EXPECT_EQ(qs[1].status, 0);
    // These are the last 60 hours of the first block. A second series written too early would
    // overwrite them.
    ExpectClose({two.begin() + 8700, two.begin() + 8760}, Expected("lin_global"), 60);
    // A series that is not in the file gives zeros.
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1070, 9, v.data(), 8760,
                                        "SPACE-1", nullptr, nullptr),
              8760);
    // The buffer still holds values from the calls above, so zeros at both ends show that the call
    // wrote them.
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[8759], 0.0f);
}

TEST_F(Hourly, DataEndingInFebruaryLeavesTheRestUndefined) {
    std::vector<float> v(8760);
    std::string march = Path("march");
    // File kind 5 is given the complete file name with its ending, whereas the calls with kind 3
    // pass the run path without one.
    std::string file = march + ".lin";
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), file.c_str(), 5, 1153, 1, v.data(), 8760, "",
                                        nullptr, nullptr),
              8760);
    ExpectClose({v.begin(), v.begin() + 24}, Expected("lin_bl_var1_first"), 24);
    // January and February have 31 + 28 = 59 days, so index 1415 is the last hour of 28 February
    // and index 1416 the first of 1 March. The returned count is still the whole year: missing
    // hours are marked in the buffer, not subtracted.
    EXPECT_NE(v[59 * 24 - 1], -99999.0f);
    EXPECT_EQ(v[59 * 24], -99999.0f);
    EXPECT_EQ(v[8759], -99999.0f);
}

TEST_F(Hourly, DamagedFilesAreReadErrors) {
    std::vector<float> v(100);
    for (const char* name : {"badyear.lin", "cut.lin", "noseries.lin", "manycomp.lin", "run.srp"}) {
        EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), Path(name).c_str(), 5, 1153, 1, v.data(),
                                            100, "", nullptr, nullptr),
                  -9)
            << name;
        // The buffer starts as zeros, so the undefined value here was put there by the failing
        // call. Callers can therefore not mistake old contents for results.
        EXPECT_EQ(v[0], -99999.0f);
        EXPECT_NE(yieldset::LastErrorText().find(name), std::string::npos) << yieldset::LastErrorText();
    }
    // Argument errors have codes of their own, apart from the -9 of an unreadable file: a null
    // output buffer gives -4.
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1153, 1, nullptr, 10, "",
                                        nullptr, nullptr),
              -4);
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 4, 1153, 1, v.data(), 10, "",
                                        nullptr, nullptr),
              -3);
    // Here the run path is empty and one query is announced with a null array; the call must
    // return -1 without touching the array.
    EXPECT_EQ(KvR_GetMultipleHourlyResult(list_.c_str(), "", 3, v.data(), 10, 1, nullptr, nullptr,
                                          nullptr),
              -1);
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), Path("short.bin").c_str(), 5, 5000, 1,
                                        v.data(), 10, "", nullptr, nullptr),
              -9);
}

TEST_F(Hourly, WaitCursorWhileIndexing) {
    std::vector<bool> calls;
    // The hook captures a local vector by reference, so it must not stay installed after this test
    // ends. Installing a hook returns the one before it, which is kept for putting back.
    auto old = yieldset::SetWaitCursorHook([&](bool busy) { calls.push_back(busy); });
    std::vector<float> v(24);
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1153, 1, v.data(), 24, "",
                                        nullptr, nullptr),
              24);
    // The old hook goes back before the assertions, because a failed ASSERT leaves the test at
    // once and would skip the restore.
    yieldset::SetWaitCursorHook(old);
    // Exactly one pair is expected, busy first and then idle; a missing second call would leave
    // the cursor waiting.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0]);
    EXPECT_FALSE(calls[1]);
}

TEST_F(Hourly, WeatherFileQuantities) {
    std::string bin = Path("weather.bin");
    std::vector<float> v(4 * 8760);
    // Without a filter, report key 5000 stays fixed and the variable number, 1 to 4, selects the
    // quantity.
    for (int q = 1; q <= 4; ++q) {
        EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), bin.c_str(), 5, 5000, q, v.data(), 8760,
                                            "", nullptr, nullptr),
                  8760);
        ExpectClose({v.begin(), v.begin() + 8760}, Expected("weather_q" + std::to_string(q)), 8760);
    }
    // Through a filter the report key selects the quantity: 5003 is the fourth.
    HourlyFilter f = MakeFilter(FilterWords("feb_hourly"));
    // The variable stays at 1 here, so only the key can lead to the fourth quantity.
    HourlySeriesQuery qs[1] = {S(5003, 1)};
    EXPECT_EQ(KvR_GetMultipleHourlyResult(list_.c_str(), bin.c_str(), 5, v.data(), 8760, 1, qs, &f,
                                          nullptr),
              672);
    // One reference is held so that both iterators below come from the same vector.
    const auto& q4 = Expected("weather_q4");
    // February runs from hour 31 * 24 = 744 up to but not including 59 * 24 = 1416, which is 672
    // values. The filtered values are packed from the start of the buffer, not left at their place
    // in the year.
    ExpectClose({v.begin(), v.begin() + 672}, {q4.begin() + 31 * 24, q4.begin() + 59 * 24}, 672);
}

TEST_F(Hourly, FiltersAgreeWithTheIndependentComputation) {
    // Each name stands for three fixtures: the filter's words, the expected values and a .flt
    // file. A new name needs all three.
    for (const char* name : {"feb_hourly", "week_monday", "daily_sum_work", "daily_max", "monthly_avg",
                             "month_max_daily_sum", "month_peak_day_sum", "jan_peak_day",
                             "spring_peak_week", "month_min_daily_sum", "daily_max_via_c"}) {
        SCOPED_TRACE(name);
        const auto& want = Expected(std::string("filter_") + name);
        HourlyFilter f = MakeFilter(FilterWords(name));
        std::vector<float> v(8760);
        int n = KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1153, 1, v.data(), 8760, "",
                                          &f, nullptr);
        // This has to stop the pass on a mismatch, since a negative n would be used as an offset
        // and an index below.
        ASSERT_EQ(n, int(want.size()));
        ExpectClose({v.begin(), v.begin() + n}, want, n);
        // The first slot after the results must be undefined. This reads index n, so each filter
        // listed here has to give fewer than 8760 values.
        EXPECT_EQ(v[std::size_t(n)], -99999.0f);
        // The same filter from its file.
        std::vector<float> w(8760);
        std::string file = Path(std::string(name) + ".flt");
        EXPECT_EQ(KvR_VBGetSingleFilteredHourlyResult(list_.c_str(), run_.c_str(), 3, 1153, 1,
                                                      w.data(), 8760, "", file.c_str(), nullptr),
                  n);
        // The comparison is exact and covers the whole buffer, so the undefined tail must agree as
        // well as the results.
        EXPECT_EQ(v, w);
    }
}

TEST_F(Hourly, CoincidentValuesAtTheSelectorsHours) {
    HourlyFilter f = MakeFilter(FilterWords("coincident"));
    // The selector is the building-wide series. The filter picks hours by its values, and the
    // space's values at those same hours are returned, one for each of the 365 days.
    HourlySeriesQuery selector = S(1153, 1);
    std::vector<float> v(8760);
    int n = KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1070, 1, v.data(), 8760,
                                      "SPACE-1", &f, &selector);
    ASSERT_EQ(n, 365);
    ExpectClose({v.begin(), v.begin() + n}, Expected("coincident_space1"), n);
    // The selector is a query too, and its status is set like that of a requested series.
    EXPECT_EQ(selector.status, 0);
    // Two series with the selector, through the filter file.
    HourlySeriesQuery qs[2] = {S(1070, 1, "SPACE-1"), S(1153, 1)};
    // Blocks stay 8760 apart even when a filter leaves only 365 values in each, so the second
    // series begins at 8760 and not at 365. The return value counts only the results, 2 * 365 =
    // 730.
    std::vector<float> two(2 * 8760);
    std::string file = Path("coincident.flt");
    EXPECT_EQ(KvR_GetMultipleFilteredHourlyResult(list_.c_str(), run_.c_str(), 3, two.data(),
                                                  2 * 8760, 2, qs, file.c_str(), &selector),
              2 * 365);
    ExpectClose({two.begin(), two.begin() + 365}, Expected("coincident_space1"), 365);
    // The second series is the selector itself, so its values at its own chosen hours are simply
    // its daily maxima.
    ExpectClose({two.begin() + 8760, two.begin() + 8760 + 365}, Expected("filter_daily_max"), 365);
}

TEST_F(Hourly, FilterFiles) {
    HourlyFilter f{};
    ASSERT_TRUE(yieldset::ReadHourlyFilterFile(Path("daily_max.flt"), f));
    EXPECT_EQ(f.version, 1);
    EXPECT_STREQ(f.name, "DAILY_MAX");
    EXPECT_EQ(f.intervalKind, 4);
    EXPECT_EQ(f.levelB, 5);
    EXPECT_EQ(f.levelCLastHour, 23);
    // The same structure is read into again. The empty name and interval kind 0 therefore also
    // show that DAILY_MAX and 4 from the previous file do not linger.
    ASSERT_TRUE(yieldset::ReadHourlyFilterFile(Path("v2.flt"), f));
    EXPECT_EQ(f.version, 2);
    EXPECT_EQ(f.name[0], '\0');
    EXPECT_EQ(f.intervalKind, 0);
    ASSERT_TRUE(yieldset::ReadHourlyFilterFile(Path("noname.flt"), f));
    // A file that gives no name is named after its path, cut to 48 characters.
    EXPECT_EQ(std::string(f.name), Path("noname.flt").substr(0, 48));
    EXPECT_EQ(f.month, 1);
    EXPECT_FALSE(yieldset::ReadHourlyFilterFile(Path("cut.flt"), f));
    EXPECT_FALSE(yieldset::ReadHourlyFilterFile(Path("none.flt"), f));
    // A filter file that cannot be read fails the call.
    std::vector<float> v(10);
    std::string cut = Path("cut.flt");
    EXPECT_EQ(KvR_GetSingleFilteredHourlyResult(list_.c_str(), run_.c_str(), 3, 1153, 1, v.data(),
                                                10, "", cut.c_str(), nullptr),
              -9);
    std::string none = Path("none.flt");
    HourlySeriesQuery qs[1] = {S(1153, 1)};
    // The multi-series call fails the same way when the filter file does not exist, and the output
    // is still set to undefined although no series was read.
    EXPECT_EQ(KvR_GetMultipleFilteredHourlyResult(list_.c_str(), run_.c_str(), 3, v.data(), 10, 1,
                                                  qs, none.c_str(), nullptr),
              -9);
    EXPECT_EQ(v[0], -99999.0f);
}

TEST_F(Hourly, FilterDaysOutsideTheYearAreErrors) {
    // Period words: 0 period, 1 interval, 2 placed by month/day, 4 month, 5 day,
    // 18/19 range start month/day, 21/22 range end month/day (days from 0).
    struct Case {
        const char* what;
        // Each pair replaces one word of the base filter built below, counted from periodKind.
        std::vector<std::pair<int, int>> words;  // (word, value) over an hourly day filter
        // The message counts months from 1 but prints the day word as stored: word 4 = 11 with
        // word 5 = 31 reads "day 31 of month 12", while 31 December itself is day word 30. The
        // values near the integer limit would overflow if added to a month's first day before
        // being checked.
        const char* named;                       // in the error; null: no error
    } cases[] = {
        {"the day of a day period", {{0, 4}, {2, 1}, {4, 0}, {5, 2147483647}}, "day 2147483647 of month 1"},
        {"the day after 31 December", {{0, 4}, {2, 1}, {4, 11}, {5, 31}}, "day 31 of month 12"},
        {"31 December itself", {{0, 4}, {2, 1}, {4, 11}, {5, 30}}, nullptr},
        {"the day of a week period", {{0, 3}, {2, 1}, {4, 5}, {5, 400}}, "day 400 of month 6"},
        {"a range start", {{0, 1}, {2, 0}, {18, 0}, {19, 2147483600}, {21, 0}, {22, 30}},
         "range start day 2147483600 of month 1"},
        {"a range start before the year", {{0, 1}, {2, 0}, {18, 0}, {19, -1}, {21, 0}, {22, 30}},
         "range start day -1 of month 1"},
        {"a range end", {{0, 1}, {2, 0}, {18, 0}, {19, 0}, {21, 11}, {22, 2147483647}},
         "range end day 2147483647 of month 12"},
    };
    // Every day and hours 0-23 at each level, hourly output, with the
    // period words given.
    auto filterWith = [](const std::vector<std::pair<int, int>>& given) {
        std::vector<int> words(47, 0);
        words[1] = 5;
        // Three levels each have eight day flags, at words 8-15, 25-32 and 36-43; all are switched
        // on.
        for (int first : {8, 25, 36})
            for (int d = 0; d < 8; ++d) words[std::size_t(first + d)] = 1;
        // These are the last hours of the three levels. The first hours stay 0 from the vector's
        // initial zeros, so the full day passes.
        words[17] = words[34] = words[45] = 23;
        // The case's words go in last so that they win over the defaults.
        for (const auto& [at, value] : given) words[std::size_t(at)] = value;
        return MakeFilter(words);
    };
    std::vector<float> v(8760);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HourlyFilter f = filterWith(c.words);
        int n = KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1153, 1, v.data(), 8760, "", &f,
                                          nullptr);
        if (!c.named) {
            // A single valid day read hourly gives 24 values.
            EXPECT_EQ(n, 24);
            continue;
        }
        EXPECT_EQ(n, YS_ERR_READ);
        EXPECT_NE(yieldset::LastErrorText().find(c.named), std::string::npos) << yieldset::LastErrorText();
        EXPECT_EQ(v[0], -99999.0f);
    }
    // A month period placed by month takes no day: a day word of any size
    // is left alone, April's 30 days read.
    HourlyFilter april = filterWith({{0, 2}, {2, 1}, {4, 3}, {5, 2147483647}});
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1153, 1, v.data(), 8760, "", &april, nullptr),
              30 * 24);
}

// The bytes of a file read from memory give what the file read gives.
TEST_F(Hourly, BytesInMemoryReadAsTheFile) {
    auto bytesOf = [](const std::string& path) {
        std::vector<std::uint8_t> b;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            // The character is kept as an int so that a byte of 0xFF is not taken for EOF.
            int c;
            while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<std::uint8_t>(c));
            std::fclose(f);
        }
        return b;
    };
    HourlyFilter f = MakeFilter(FilterWords("daily_max"));
    HourlySeriesQuery selector = S(1153, 1);
    const HourlyFilter* filters[] = {nullptr, &f};
    for (const HourlyFilter* filter : filters) {
        // The queries are made anew for each filter, since a read writes to their status.
        std::vector<HourlySeriesQuery> qs = {S(1114, 3), S(1070, 1, "SPACE 2")};
        // The exports preset their output with the undefined value; the
        // in-memory read places values only.
        std::vector<float> file(2 * 8760), memory(2 * 8760, YIELDSET_UNDEFINED);
        const int n = KvR_GetMultipleHourlyResult(list_.c_str(), run_.c_str(), 3, file.data(), 2 * 8760, 2, qs.data(),
                                                  filter, nullptr);
        ASSERT_GT(n, 0);
        EXPECT_EQ(yieldset::ReadHourlyFromBytes(run_ + ".lin", bytesOf(run_ + ".lin"), qs, 8760, filter, nullptr,
                                                memory.data(), 2 * 8760),
                  n);
        // Whole buffers are compared, so values put in the wrong place fail as well as wrong
        // values.
        EXPECT_EQ(file, memory);
    }
    std::vector<float> file(8760), memory(8760, YIELDSET_UNDEFINED);
    const int n = KvR_GetSingleHourlyResult(list_.c_str(), run_.c_str(), 3, 1070, 1, file.data(), 8760, "SPACE-1", &f,
                                            &selector);
    // The name passed here is not the name of the source file. Its .lin ending tells how to read
    // the bytes, and the data come from the vector alone.
    EXPECT_EQ(yieldset::ReadHourlyFromBytes("x.lin", bytesOf(run_ + ".lin"), {S(1070, 1, "SPACE-1")}, 8760, &f,
                                            &selector, memory.data(), 8760),
              n);
    EXPECT_EQ(file, memory);
    const std::string bin = Path("weather.bin");
    EXPECT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), bin.c_str(), 5, 5000, 2, file.data(), 8760, "", nullptr, nullptr),
              8760);
    // The buffer is not preset again, because an unfiltered year overwrites all 8760 values.
    EXPECT_EQ(yieldset::ReadHourlyFromBytes(bin, bytesOf(bin), {S(5000, 2)}, 8760, nullptr, nullptr, memory.data(), 8760),
              8760);
    EXPECT_EQ(file, memory);
    // A damaged file's error names it and the place; an unknown ending is refused.
    std::vector<std::uint8_t> cut = bytesOf(bin);
    // A hundred bytes end inside the first record, which is why the error below names record 1 at
    // byte 0.
    cut.resize(100);
    EXPECT_EQ(yieldset::ReadHourlyFromBytes("cut.bin", cut, {S(5000, 1)}, 8760, nullptr, nullptr, memory.data(), 8760),
              YS_ERR_READ);
    EXPECT_NE(yieldset::LastErrorText().find("cut.bin: weather record 1 at byte 0"), std::string::npos)
        << yieldset::LastErrorText();
    // A filter file's text from memory reads as the file.
    HourlyFilter fromFile{}, fromText{};
    ASSERT_TRUE(yieldset::ReadHourlyFilterFile(Path("daily_max.flt"), fromFile));
    std::vector<std::uint8_t> filterBytes = bytesOf(Path("daily_max.flt"));
    ASSERT_TRUE(yieldset::ReadHourlyFilterText("daily_max.flt", std::string(filterBytes.begin(), filterBytes.end()),
                                               fromText));
    // The bytes are compared as a whole, unused ones in the name included, which is why both
    // structures start out zeroed.
    EXPECT_EQ(std::memcmp(&fromFile, &fromText, sizeof fromFile), 0);
    EXPECT_FALSE(yieldset::ReadHourlyFilterText("bad.flt", "1 \"x\" 2 3 zz", fromText));
    EXPECT_NE(yieldset::LastErrorText().find("bad.flt"), std::string::npos) << yieldset::LastErrorText();
    EXPECT_EQ(yieldset::ReadHourlyFromBytes("x.txt", cut, {S(5000, 1)}, 8760, nullptr, nullptr, memory.data(), 8760),
              YS_ERR_READ);
}

TEST_F(Hourly, SeriesListGivesEverySeriesInFileOrderAndTheHoursHeld) {
    HourlySeriesQuery qs[8] = {};
    // The 7 is neither of the two answers, 1 for an hour held and 0 for one missing, so an entry
    // left unwritten would show in the counts.
    std::vector<int> hours(8760, 7);
    ASSERT_EQ(KvR_GetHourlySeriesList(list_.c_str(), run_.c_str(), 3, qs, 8, hours.data()), 6);
    const struct {
        int key, variable;
        const char* name;
    } want[6] = {{1153, 1, "BUILDING-LOADS"}, {1153, 2, "BUILDING-LOADS"}, {1070, 1, "SPACE-1"},
                 {1070, 1, "SPACE 2"},        {1070, 5, "SPACE 2"},        {1114, 3, "GLOBAL"}};
    // The order matters: SPACE-1 precedes SPACE 2 because the file has it so, not through sorting.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(qs[i].reportKey, want[i].key) << i;
        EXPECT_EQ(qs[i].variable, want[i].variable) << i;
        EXPECT_STREQ(qs[i].name, want[i].name) << i;
        EXPECT_EQ(qs[i].status, 0);
    }
    EXPECT_EQ(std::count(hours.begin(), hours.end(), 1), 8760);
    // A short array gets the first series; the answer is still the count.
    HourlySeriesQuery two[2] = {};
    // A caller can compare the answer with its array size to learn that it needs room for 6. The
    // hours pointer may be null when they are not wanted.
    EXPECT_EQ(KvR_GetHourlySeriesList(list_.c_str(), run_.c_str(), 3, two, 2, nullptr), 6);
    EXPECT_EQ(two[1].variable, 2);
    // Data that stop at 1 March hold the first 59 days only.
    const std::string march = Path("march");
    ASSERT_EQ(KvR_GetHourlySeriesList(list_.c_str(), march.c_str(), 3, qs, 8, hours.data()), 6);
    // The ones fill the first 59 * 24 = 1416 entries and the other 7344 must be 0, though the
    // first call had set them to 1.
    EXPECT_EQ(std::count(hours.begin(), hours.begin() + 59 * 24, 1), 59 * 24);
    EXPECT_EQ(std::count(hours.begin() + 59 * 24, hours.end(), 0), 8760 - 59 * 24);
    EXPECT_EQ(KvR_GetHourlySeriesList(list_.c_str(), march.c_str(), 5, qs, 8, hours.data()), YS_ERR_FILE_KIND);
    // Damaged files (copied under a run's name) are read errors naming the file.
    for (const char* name : {"cut", "noseries", "manycomp"}) {
        // File kind 3 takes a path without its ending, so each copy is written with .lin and asked
        // for without it. Overwriting lets the test run again after a run that stopped before the
        // removal.
        const std::string copy = Path(std::string(name) + "_list");
        std::filesystem::copy_file(Path(std::string(name) + ".lin"), copy + ".lin",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(KvR_GetHourlySeriesList(list_.c_str(), copy.c_str(), 3, qs, 8, hours.data()), YS_ERR_READ)
            << name;
        EXPECT_NE(yieldset::LastErrorText().find(copy), std::string::npos) << yieldset::LastErrorText();
        // On failure the hours are cleared, so ones from an earlier list cannot pass for data of
        // the damaged file.
        EXPECT_EQ(std::count(hours.begin(), hours.end(), 0), 8760);
        std::filesystem::remove(copy + ".lin");
    }
    EXPECT_EQ(KvR_GetHourlySeriesList(list_.c_str(), run_.c_str(), 4, qs, 8, nullptr), YS_ERR_OPEN);
}

TEST_F(Hourly, DesignDayRecordsBeforeTheYearGiveWayToIt) {
    // The fixture's hourly file whose data stop at 1 March, with two design
    // days (21 July, then 21 January, every value 999) written between its
    // header and its data: the July day must not stay in the year.
    const std::string march = Path("march");
    std::FILE* f = std::fopen((march + ".lin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    // Each record is framed by its 4-byte length before and after the payload, so the next one
    // starts n + 8 bytes on; a 44-byte payload takes 52 bytes. The length is copied out because a
    // record may start at an unaligned address.
    auto frameEnd = [&](std::size_t at) {
        std::uint32_t n = 0;
        std::memcpy(&n, &bytes[at], 4);
        return at + 8 + n;
    };
    std::size_t at = 0;
    // The nine records skipped are tied to this fixture's layout. If its number of blocks changes,
    // this count must change with it or the design days land in the wrong place.
    for (int r = 0; r < 9; ++r) at = frameEnd(at);  // header, blocks and components
    std::vector<unsigned char> out(bytes.begin(), bytes.begin() + long(at));
    auto put = [&](std::int32_t v) {
        unsigned char b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    };
    for (int month : {7, 1})
        for (int h = 1; h <= 24; ++h) {
            // The payload is 5 integers and 6 floats, 11 words of 4 bytes, hence 44. The same
            // length closes the record below.
            put(44);
            for (std::int32_t w : {2006, month, 21, h, 0}) put(w);
            // One value for each of the six series in the fixture file.
            for (int s = 0; s < 6; ++s) {
                const float v = 999.0f;
                std::int32_t w;
                // Copies the float's bits unchanged; a plain conversion would store the integer
                // 999 instead.
                std::memcpy(&w, &v, 4);
                put(w);
            }
            put(44);
        }
    out.insert(out.end(), bytes.begin() + long(at), bytes.end());
    const std::string design = Path("design_days");
    f = std::fopen((design + ".lin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    std::vector<float> plain(8760), got(8760);
    ASSERT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), march.c_str(), 3, 1153, 1, plain.data(), 8760, "", nullptr,
                                        nullptr),
              8760);
    ASSERT_EQ(KvR_GetSingleHourlyResult(list_.c_str(), design.c_str(), 3, 1153, 1, got.data(), 8760, "", nullptr,
                                        nullptr),
              8760);
    // Removed before the final checks, so a failure there leaves no extra file among the fixtures.
    std::remove((design + ".lin").c_str());
    // January to June have 181 days and 20 more precede 21 July, so its first hour is index 201 *
    // 24 = 4824. The data stop long before it, and only the design day could have filled it.
    EXPECT_EQ(got[(181 + 20) * 24], YIELDSET_UNDEFINED);  // 21 July, hour 1
    // This also covers 21 January: the real data there must have replaced the 999 values.
    EXPECT_EQ(got, plain);
}
