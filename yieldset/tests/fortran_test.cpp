// Files written with gfortran's unformatted sequential records.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "yieldset/hooks.h"
#include "yieldset/yieldset.h"

using yieldset_test::Path;

TEST(Fortran, SummaryAndHourlyFilesFromGfortran) {
    if (!std::filesystem::exists(Path("fortran.srp"))) GTEST_SKIP() << "gfortran not available";
    // Clears the library's state so that results of earlier tests in the same process do not count
    // here.
    yieldset::ResetState();
    std::string list = Path("list") + "/";
    ASSERT_EQ(KvR_LoadNHRList(list.c_str()), 0);
    ResultQuery q[1] = {};
    q[0].resultId = 2500001;
    float v[13];
    ASSERT_EQ(KvR_GetMultipleResult(list.c_str(), Path("fortran.srp").c_str(), 5, v, 13, 1, q), 13);
    for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(v[i], 1.5f * float(i + 1));
    char version[9];
    // The version text has 8 characters, so a buffer of 9 leaves room for the terminating zero.
    EXPECT_EQ(KvR_GetResultFileKelvoVersion(Path("fortran.srp").c_str(), version, 9), 8);
    EXPECT_STREQ(version, "2.2-F077");

    std::vector<float> h(8760);
    ASSERT_EQ(KvR_GetSingleHourlyResult(list.c_str(), Path("fortran.lin").c_str(), 5, 1153, 1,
                                        h.data(), 8760, "", nullptr, nullptr),
              8760);
    // February has 28 days, which makes 365 days of 24 hours, the 8760 values asked for.
    const int mdays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // k runs through the hours in order. The value encodes its own date: 7 March, hour 5, is
    // 307.05, so a shifted record shows up as mismatches.
    int k = 0, bad = 0;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= mdays[m - 1]; ++d)
            for (int hr = 1; hr <= 24; ++hr, ++k)
                if (h[std::size_t(k)] != float(m * 100 + d) + float(hr) / 100.0f) ++bad;
    EXPECT_EQ(bad, 0);
}
