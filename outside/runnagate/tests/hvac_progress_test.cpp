// The HVAC program of a whole run through the launcher's in-process path:
// the one-zone box with a SUM system for January. The progress callback
// names the HVAC program (2) once for each day pass: the first day of each
// period runs eight passes (seven warm-up passes and the counted one), every
// further day one; the two design days are periods of one day each; the
// run's end calls it once more. A
// cancel during the HVAC program ends the run with result 2, and the end of
// the run still writes the reports of the hours done.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "year_inputs.h"

namespace {

using inproc::boxText;
using inproc::replaced;
using inproc::thermostat;

std::string januaryBox() {
    std::string text = replaced(boxText(), "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 31");
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) +
                        "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
                        "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

// Records of an engine file, by the framing alone.
std::vector<std::vector<std::int32_t>> records(const std::string& bytes) {
    std::vector<std::vector<std::int32_t>> out;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        std::int32_t n = 0;
        std::memcpy(&n, bytes.data() + at, 4);
        if (n < 0 || at + 8 + static_cast<std::size_t>(n) > bytes.size()) break;
        std::vector<std::int32_t> r(static_cast<std::size_t>(n / 4));
        std::memcpy(r.data(), bytes.data() + at + 4, static_cast<std::size_t>(n));
        out.push_back(r);
        at += 8 + static_cast<std::size_t>(n);
    }
    return out;
}

TEST(HvacProgress, EachDayPassNamesTheHvacProgram) {
    inproc::InProcessRun r("hvac_progress", januaryBox());
    std::map<int, int> perProgram;
    std::vector<std::array<int, 3>> hvacDays;  // month, day, year of each HVAC call
    const std::int32_t rc = r.run(inproc::chicagoWeather(), [&](int p, int, int m, int d, int y) {
        ++perProgram[p];
        if (p == 2) hvacDays.push_back({m, d, y});
        return 0;
    });
    ASSERT_EQ(rc, 0) << r.listing();
    // Two design days of 8 passes (21 July, 21 January), then 1 January's 8
    // passes and 30 more days, and the closing call of the run's end with
    // its last day (the loads program ends the same way).
    ASSERT_EQ(perProgram[2], 8 + 8 + 8 + 30 + 1);
    EXPECT_EQ(perProgram[1], perProgram[2]);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(hvacDays[static_cast<std::size_t>(k)][0], k < 8 ? 7 : 1) << k;
        EXPECT_EQ(hvacDays[static_cast<std::size_t>(k)][1], 21) << k;
    }
    // The January period: 1 January eight times, then 2 ... 31 January once each.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(hvacDays[static_cast<std::size_t>(16 + k)][0], 1) << k;
        EXPECT_EQ(hvacDays[static_cast<std::size_t>(16 + k)][1], 1) << k;
    }
    for (int d = 2; d <= 31; ++d) {
        EXPECT_EQ(hvacDays[static_cast<std::size_t>(22 + d)][0], 1) << d;
        EXPECT_EQ(hvacDays[static_cast<std::size_t>(22 + d)][1], d) << d;
    }
    EXPECT_EQ(hvacDays.back()[1], 31);
    EXPECT_EQ(hvacDays.back()[2], 2001);
}

// A cancel during the HVAC program returns 2 and the run keeps only its
// listing, which says where it stopped: the results of a partial run never
// take their names (those of an earlier whole run stay as they were).
TEST(HvacProgress, ACancelDuringTheHvacProgramReturnsTwoAndKeepsOnlyItsListing) {
    inproc::InProcessRun r("hvac_cancel", januaryBox());
    const std::int32_t rc = r.run(inproc::chicagoWeather(), [&](int p, int, int m, int d, int) {
        return p == 2 && m == 1 && d == 10 ? 1 : 0;
    });
    EXPECT_EQ(rc, 2) << r.listing();
    EXPECT_TRUE(inproc::fs::exists(r.project / "R.SIM"));
    for (const char* ext : {".srp", ".lrp", ".hrp"}) EXPECT_FALSE(inproc::fs::exists(r.project / (std::string("R") + ext))) << ext;
    for (const auto& e : inproc::fs::directory_iterator(r.project))
        EXPECT_NE(e.path().extension(), ".tmp") << "a temporary file is left: " << e.path();
}

}  // namespace
