// The SS-P values of an hour: supply-flow and part-load bin counts, the
// heating and cooling electric sums and their peaks with the peaks' times,
// in two sets of system words that the report generator reads.
#include <algorithm>
#include <cmath>

#include "engine/sys/books.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"

namespace engine {

using namespace comp;

namespace {

// First words (bin k at word + k, k = 1 .. 12, 12 the total) of each count
// in the first and the second set.
struct CountWords {
    int first, second;
};
constexpr CountWords kFanHeating{501, 649};
constexpr CountWords kFanCooling{513, 661};
constexpr CountWords kFanHours{525, 673};
constexpr CountWords kHeatingPlr{537, 685};
constexpr CountWords kCoolingPlr{549, 697};
constexpr int kTotal = 12;

// Sums and peaks: sum (first, second set), peak with day-hour code, peak
// with month-day code.
struct PeakWords {
    int sum1, sum2, peak1, time1, peak2, date2;
};
constexpr PeakWords kHeating{438, 611, 576, 588, 755, 766};
constexpr PeakWords kCooling{439, 612, 577, 589, 756, 767};

// SSPDAT and REPORT words.
constexpr int kCoolPlr = 1, kCoolPower = 2, kHeatPlr = 4, kHeatPower = 5;
// REPORT word 90: the SS-P summaries (word 106, the heat-pump hour counts,
// turns SS-P on in the caller and leaves only the flow counts).
constexpr int kSspReport = 90;

void count(RunState& rs, std::int32_t isp, const CountWords& c, int k) {
    auto& aa = rs.aa;
    for (int b : {k, kTotal}) {
        aa.setI(isp + c.first + b, aa.i(isp + c.first + b) + 1);
        aa.setI(isp + c.second + b, aa.i(isp + c.second + b) + 1);
    }
}

void sumAndPeak(RunState& rs, std::int32_t isp, const PeakWords& w, float e) {
    auto& aa = rs.aa;
    aa.setR(isp + w.sum1, aa.r(isp + w.sum1) + e);
    aa.setR(isp + w.sum2, aa.r(isp + w.sum2) + e);
    // A tie with the peak rewrites its time.
    const float p1 = std::max(aa.r(isp + w.peak1), e);
    aa.setR(isp + w.peak1, p1);
    if (e == p1) aa.setI(isp + w.time1, rs.sys.ptrsys.i(ptrsys::kHourKey));
    const float p2 = std::max(aa.r(isp + w.peak2), e);
    aa.setR(isp + w.peak2, p2);
    if (e == p2) aa.setI(isp + w.date2, rs.sim.time.i(time_::kMonth) * 32 + rs.sim.time.i(time_::kDay));
}

}  // namespace

void REPSSP(RunState& rs) {
    const auto& sdb = rs.sys.systd;
    const auto& ssp = rs.sys.sspReport;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    if (isp <= 0) return;
    const bool summaries = rs.sim.report.i(kSspReport) != 0;

    // 1. Supply-flow bins.
    const float cfms = sdb.r(sd::kCfms);
    if (cfms > 0.0f) {
        const float design = rs.aa.r(isp + sysw::kSupplyFlow);
        const int k = cfms == design ? 11 : books::loadBin(cfms, design);
        count(rs, isp, kFanHours, k);
        if (summaries) {
            if (sdb.r(sd::kQHCoil) < 0.0f) count(rs, isp, kFanHeating, k);
            if (sdb.r(sd::kQCCoil) > 0.0f) count(rs, isp, kFanCooling, k);
        }
    }
    if (!summaries) return;

    // 2. Part-load bins, sums and peaks.
    if (const float plr = ssp.r(kCoolPlr); plr > 0.0f) {
        count(rs, isp, kCoolingPlr, books::loadBin(plr, 1.0f));
        sumAndPeak(rs, isp, kCooling, ssp.r(kCoolPower));
    }
    if (const float plr = ssp.r(kHeatPlr); plr > 0.0f) {
        count(rs, isp, kHeatingPlr, books::loadBin(plr, 1.0f));
        sumAndPeak(rs, isp, kHeating, ssp.r(kHeatPower));
    }
}

}  // namespace engine
