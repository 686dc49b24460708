#include <gtest/gtest.h>

#include <chrono>

#include "fixtures.h"
#include "yieldset/yieldset.h"

using yieldset_test::Expected;

namespace {

struct Ymd {
    int y, m, d;
};

// Calendar dates from 1 March 1900, one per day, in order.
std::vector<Ymd> DatesFromMarch1900(std::size_t count) {
    std::vector<Ymd> out;
    using namespace std::chrono;
    sys_days day = year{1900} / March / 1;
    for (std::size_t i = 0; i < count; ++i, day += days{1}) {
        year_month_day ymd{day};
        out.push_back({int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))});
    }
    return out;
}

}  // namespace

TEST(Dates, DayOfWeekAgreesWithPythonFromMarch1900To2050) {
    const auto& leap = Expected("dow_leap");
    const auto& noleap = Expected("dow_noleap");
    ASSERT_EQ(leap.size(), noleap.size());
    auto dates = DatesFromMarch1900(leap.size());
    int badLeap = 0, badNoLeap = 0;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const Ymd& d = dates[i];
        if (KvR_GetDayOfWeek(d.y, d.m, d.d, 1) != int(leap[i])) ++badLeap;
        if (KvR_GetDayOfWeek(d.y, d.m, d.d, 0) != int(noleap[i])) ++badNoLeap;
    }
    EXPECT_EQ(badLeap, 0);
    EXPECT_EQ(badNoLeap, 0);
    EXPECT_EQ(dates.back().y, 2050);
}

TEST(Dates, EdgeCases) {
    // 1 January 2006 was a Sunday; serial 38,718.
    EXPECT_EQ(KvR_GetDayOfWeek(2006, 1, 1, 0), 1);
    EXPECT_EQ(KvR_GetDayOfWeek(2006, 1, 2, 0), 2);
    EXPECT_EQ(KvR_GetDayOfWeek(2006, 13, 1, 0), 1);
    EXPECT_EQ(KvR_GetDayOfWeek(2006, 0, 1, 0), 1);
    EXPECT_EQ(KvR_GetDayOfWeek(1899, 6, 1, 1), 1);
    EXPECT_EQ(KvR_GetDayOfWeek(2051, 6, 1, 1), 1);
    // Serial 1 (1 January 1900) counts as a Sunday, as in spreadsheets.
    EXPECT_EQ(KvR_GetDayOfWeek(1900, 1, 1, 1), 1);
    // 31 December 2050 is serial 55,153, a Saturday; one day more is out of range.
    EXPECT_EQ(KvR_GetDayOfWeek(2050, 12, 31, 1), 7);
    EXPECT_EQ(KvR_GetDayOfWeek(2050, 12, 32, 1), 1);
    EXPECT_EQ(KvR_MakeJulian(2004, 3, 1, 1), 61);
    EXPECT_EQ(KvR_MakeJulian(2004, 3, 1, 0), 60);
    EXPECT_EQ(KvR_MakeJulian(2003, 12, 31, 0), 365);
    EXPECT_EQ(KvR_MakeJulian(2003, 3, 1, 1), 60);
    // A month outside 1-12 is never used as a table index.
    EXPECT_EQ(KvR_MakeJulian(2003, 0, 5, 0), 5);
    EXPECT_EQ(KvR_MakeJulian(2003, 99, 5, 1), 5);
}
