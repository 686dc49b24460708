// The day routine on hand-built records: a closed box (one response-factor
// wall, heavy weighting factors, no sun, gains or infiltration) under a
// design day repeated thirty times shows no drift, and its day record holds
// 11 words per space and hour.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/lds/design_words.h"
#include "engine/lds/prepare.h"
#include "fixture.h"

namespace engine::loads_test {
namespace {

struct Day : Space {
    static constexpr std::int64_t kBuffer = 40000;
    Day() {
        auto& l = rs.lds;
        auto& aa = rs.aa;
        // A design-day-only site.
        l.locald.setR(locald::kLatitude, 41.98f);
        l.locald.setR(locald::kLongitude, 87.9f);
        l.locald.setI(locald::kTimeZone, 6);
        l.locald.setR(locald::kBuildingAzimuth, 0.0f);
        l.size.setI(size_::kNdesdy, 1);
        rs.sim.irunpd.setI(irunpd::kCount, 1);
        l.const_.setR(const_::kUndefined, const_::kUndefinedValue);
        INITLZ(rs, -100, 0);
        INITLZ(rs, 0, 0);
        l.bldva.setR(bldva::kPressure, 29.92f);
        for (int k = 1; k <= desw::kDayWords; ++k) l.desw.setR(desw::word(1, k), const_::kUndefinedValue);
        l.desw.setR(desw::word(1, desw::kLeading), 2.0f);
        l.desw.setR(desw::word(1, desw::kDryBulbHigh), 35.0f);
        l.desw.setR(desw::word(1, desw::kRange), 20.0f);
        l.desw.setR(desw::word(1, desw::kWindSpeed), 10.0f);
        l.desw.setR(desw::word(1, desw::kMonth), 1.0f);
        l.drv.deshq.setI(deshq::kCurrent, 1);
        DESDAY(rs);
        l.desw.setR(desw::word(1, deswx::kSite1), 0.0f);  // clearness 0: no sun
        l.clcflg.setI(clcflg::kDesignDayCountdown, 1);
        auto& t = rs.sim.time;
        t.setI(time_::kDayCounter, 21);
        t.setI(time_::kMonth, 1);
        t.setI(time_::kDay, 21);
        t.setI(time_::kYear, 2001);
        t.setI(time_::kDayOfWeek, 1);
        // The space list and the day buffer.
        l.size.setI(size_::kNsp, 1);
        l.isplst.setI(isplst::kOrder, 1);
        l.isplst.setI(isplst::kIndex, 0);
        l.ptrbgn.setI(ptrbgn::kIspb, static_cast<std::int32_t>(kSpace));
        l.lens.setI(lens::kHourBlock, kDayRecordSpaceWords);
        l.bufers.setI(3, static_cast<std::int32_t>(kBuffer));
        l.bufers.setI(4, static_cast<std::int32_t>(kBuffer + 24 * kDayRecordSpaceWords - 1));
        aa.setI(kSpace + S::kBufferOffset, 0);
        // A response-factor wall (steady sum U = 0.1) and heavy factors.
        withWall();
        const float X[4] = {0.5f, -0.2f, -0.1f, -0.05f}, Y[4] = {0.01f, 0.04f, 0.03f, 0.01f};
        aa.setI(kCons + C::kTerms, 4);
        aa.setR(kCons + C::kRatio, 0.5f);
        for (int k = 0; k < 4; ++k) {
            aa.setR(kCons + C::outsideFactor(k), X[k]);
            aa.setR(kCons + C::crossFactor(k), Y[k]);
        }
        aa.setI(kWall + W::kHistory, static_cast<std::int32_t>(kWallHistory));
        aa.setR(kWall + W::kEmissivity, 0.9f);
        const float heavy[5][5] = {{0.5f, -0.3f, 0.1f, 0.8f, -0.1f}, {0.5f, -0.3f, 0.1f, 0.8f, -0.1f},
                                   {0.5f, -0.3f, 0.1f, 0.8f, -0.1f}, {0.5f, -0.3f, 0.1f, 0.8f, -0.1f},
                                   {0.5f, -0.3f, 0.1f, 0.8f, -0.1f}};
        weighting(heavy);
        aa.setR(kSpace + S::kConductanceFactor, 1.0f);
        l.clcflg.setI(clc::kFirstHour, 1);
        l.clcflg.setI(clc::kFirstDayOfPeriod, 1);
    }
    std::vector<float> day() {
        DAYCLC(rs, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        std::vector<float> v;
        for (int k = 0; k < 24 * kDayRecordSpaceWords; ++k) v.push_back(rs.aa.r(kBuffer + k));
        return v;
    }
};

TEST(DayLoop, ClosedBoxUnderARepeatedDayShowsNoDrift) {
    Day d;
    std::vector<float> day2, day30;
    for (int n = 1; n <= 30; ++n) {
        auto v = d.day();
        if (n == 2) day2 = v;
        if (n == 30) day30 = v;
    }
    ASSERT_EQ(d.rs.status(), 0);
    // The building's heating sums of the last hour: the folded wall word
    // (quick and delayed conduction together) is the whole sensible load.
    const auto& b = d.rs.lds.drv.bldhrv;
    EXPECT_LT(b.r(bldhrv::kHeating), 0.0f);
    EXPECT_NEAR(b.r(bldhrv::kHeating + 2), b.r(bldhrv::kHeating), std::fabs(b.r(bldhrv::kHeating)) * 1e-5);
    EXPECT_EQ(b.r(bldhrv::kCooling), 0.0f);
    for (int h = 0; h < 24; ++h) {
        const std::size_t k = static_cast<std::size_t>(h) * kDayRecordSpaceWords;
        EXPECT_LT(day2[k], 0.0f) << h + 1;  // a winter day: heating all day
        EXPECT_NEAR(day30[k], day2[k], std::fabs(day2[k]) * 1e-4) << "hour " << h + 1;
        // Nothing but conduction: no latent load, no lighting, no flow.
        EXPECT_EQ(day30[k + 1], 0.0f);
        EXPECT_EQ(day30[k + 3], 0.0f);
        EXPECT_EQ(day30[k + 5], 0.0f);
    }
}

}  // namespace
}  // namespace engine::loads_test
