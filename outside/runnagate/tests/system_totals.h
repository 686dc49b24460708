// The year's totals of the first system's summary reports against the
// hours they sum, for the year runs of the system types: each counted hour
// (from the plant's hour, which follows the bookkeeping, so the hour's words
// are final) the test adds up the values the reports are made of, and at the
// end of the run compares them with the system's run sums:
//   SS-A  cooling (the coils' load, SYSTD 6) and electric (system word 423) against run words 597 and 599; its
//         heating (run word 598) against the twelve months' lines (425);
//   SS-H  fan electric (SYSTD 33), fuel (SYSTD 45), electric heat (SYSTD
//         46), SYSTD 47 and the regeneration fuel (DSYSTD 1) against run
//         words 602, 605, 606, 607 and 610.
// The report vector holds the 14 sums only when a system report is
// selected: the year inputs select SS-A and SS-H.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/blocks.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"

namespace systotals {

struct Totals {
    int hours = 0;
    double cooling = 0, electric = 0;  // SS-A of the hours
    double ssh[5] = {};                // SS-H of the hours: SYSTD 33, 45, 46, 47, DSYSTD 1
    double ssb[4] = {};                // SS-B of the hours: SYSTD 9, 10, 8, 7
    double monthHeating = 0, heatingLines = 0;  // SS-A heating: the month so far, the months' lines
    double run[15] = {};               // run[k] = system word 596 + k at the end
    int month = 0;

    // SS-B's annual line: the run sums of SYSTD 9 (the baseboards), 10, 8
    // (the zones' cooling) and 7 (the zones' heating) of the report vector,
    // run words 600, 601, 603 and 604.
    static constexpr int kSsbWords[4] = {9, 10, 8, 7};
    static constexpr int kSsbRun[4] = {4, 5, 7, 8};

    static std::int64_t firstSystem(const engine::RunState& rs) {
        return rs.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
    }

    // One counted hour, from the plant's hour (mode 31).
    void hour(const engine::RunState& rs) {
        namespace F = engine::frame;
        const auto& aa = rs.aa;
        const auto& sd = rs.sys.systd;
        const auto& ds = rs.sys.dsystd;
        const std::int64_t s = firstSystem(rs);
        ++hours;
        cooling += sd.r(F::systd::kQCCoil);
        electric += aa.r(s + engine::airrec::sys::kHourElectric);
        const float h[5] = {sd.r(F::systd::kEFanSys), sd.r(F::systd::kFuelH), sd.r(F::systd::kElecH), sd.r(47),
                            ds.r(1)};
        for (int k = 0; k < 5; ++k) ssh[k] += h[k];
        for (int k = 0; k < 4; ++k) ssb[k] += sd.r(kSsbWords[k]);
        // The month's SS-A heating line (word 425) as it stands after the
        // month's last hour.
        const int m = rs.sim.time.i(engine::time_::kMonth);
        if (m != month) heatingLines += monthHeating;
        month = m;
        monthHeating = aa.r(s + 425);
    }

    // The end of the run (the plant's statistics, mode 47).
    void end(const engine::RunState& rs) {
        const auto& aa = rs.aa;
        const std::int64_t s = firstSystem(rs);
        for (int k = 1; k <= 14; ++k) run[k] = aa.r(s + 596 + k);
        heatingLines += monthHeating;
        monthHeating = 0;
    }

    static bool near(double got, double want) {
        return std::fabs(got - want) <= 2e-3 * std::max(1.0, std::fabs(want));
    }

    // SS-B's totals against their hours.
    void expectLoadsSummary() const {
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(near(run[kSsbRun[k]], ssb[k])) << "SS-B SYSTD " << kSsbWords[k] << " run " << run[kSsbRun[k]] << " hours " << ssb[k];
    }

    // The comparisons, as test expectations.
    void expectEqual(int countedHours = 8760) const {
        EXPECT_EQ(hours, countedHours);
        EXPECT_TRUE(near(run[1], cooling)) << "SS-A cooling " << run[1] << " hours " << cooling;
        EXPECT_TRUE(near(run[2], heatingLines)) << "SS-A heating " << run[2] << " months " << heatingLines;
        EXPECT_TRUE(near(run[3], electric)) << "SS-A electric " << run[3] << " hours " << electric;
        const int words[5] = {6, 9, 10, 11, 14};
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(near(run[words[k]], ssh[k])) << "SS-H word " << 596 + words[k] << ": " << run[words[k]]
                                                     << " hours " << ssh[k];
    }
};

}  // namespace systotals
