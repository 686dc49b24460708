// Bills of hand-built tariffs on synthetic hourly meters. Every expected
// value is worked out by hand from the tariff's rules; the arithmetic is in
// the comments and in the small formulas beside them.
#include <gtest/gtest.h>

#include <cmath>

#include "eco_fixture.h"
#include "platform/msgbox.h"

namespace engine::eco::test {
namespace {

constexpr float kCent = 0.005f;

// Meter 1: 10 + m units every hour of month m. Meter 2: 10 every hour.
// Meter 3: 1 every hour.
Input baseInput() {
    Input in;
    in.meters = {{"EM1 GROWING"}, {"EM2 FLAT"}, {"EM3 SMALL"}};
    in.hourly = [](int k, int m, int, int) { return k == 0 ? 10.0f + static_cast<float>(m) : (k == 1 ? 10.0f : 1.0f); };
    // Day schedules: 0 all ones, 1 all zeros, 2 ones in hours 13-18.
    std::array<float, 24> ones{}, zeros{}, peak{};
    ones.fill(1.0f);
    for (int h = 13; h <= 18; ++h) peak[static_cast<std::size_t>(h - 1)] = 1.0f;
    std::array<float, 24> apr30{};
    in.days = {ones, zeros, peak, apr30};
    in.schedules = {{"SEASON", {{{6, 15, 0}}, {{12, 31, 1}}}},
                    {"PEAK", {{{12, 31, 2}}}},
                    {"APR30", {{{4, 29, 1}}, {{4, 30, 0}}, {{12, 31, 1}}}}};
    in.reports[rpt::kRate] = 1;
    in.reports[rpt::kBlocks] = 1;
    return in;
}

TEST(Bills, IncrementalThreeBlockEnergyAndDemandStructureWithFixedCharge) {
    Input in = baseInput();
    Record r = rate("BLOCKS", 3);
    r.i(ur::kMeters, 1).i(ur::kBlockCharges, 1).months(ur::fixedCharge(1), 25.0f);
    in.rates = {r};
    Record b = blockCharge("TIERS");
    b.i(bc::blockKind(1), 1).r(bc::size(1, 1), 1000).r(bc::size(1, 2), 2000).r(bc::size(1, 3), 3000);
    b.r(bc::price(1, 1), 0.10f).r(bc::price(1, 2), 0.08f).r(bc::price(1, 3), 0.06f);
    b.i(bc::blockKind(2), 4).r(bc::size(2, 1), 10).r(bc::size(2, 2), 100).r(bc::price(2, 1), 5.0f).r(bc::price(2, 2), 4.0f);
    in.blocks = {b};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    // January: E = 24 x 31 x 11 = 8184. Energy blocks 1000 x 0.10 + 2000 x 0.08
    // + 3000 x 0.06 = 440, tail (8184 - 6000) x 0.06 = 131.04: 571.04.
    // Demand 11: 10 x 5 + 1 x 4 = 54. Fixed 25. Total 650.04.
    EXPECT_NEAR(run.rateR(1, ur::energyCharge(1)), 571.04f, kCent);
    EXPECT_NEAR(run.rateR(1, ur::demandCharge(1)), 54.0f, kCent);
    EXPECT_NEAR(run.rateR(1, ur::total(1)), 650.04f, kCent);
    // February: E = 24 x 28 x 12 = 8064: 440 + 2064 x 0.06 = 563.84; demand
    // 12: 50 + 8 = 58; total 646.84.
    EXPECT_NEAR(run.rateR(1, ur::total(2)), 646.84f, kCent);
    double year = 0.0;
    for (int m = 1; m <= 12; ++m) {
        const double E = 24.0 * daysIn(m) * (10 + m);
        const double bill = 440.0 + (E - 6000.0) * 0.06 + 50.0 + 4.0 * m + 25.0;
        EXPECT_NEAR(run.rateR(1, ur::total(m)), bill, kCent) << "month " << m;
        year += bill;
    }
    EXPECT_NEAR(run.rateR(1, ur::kYearTotal), year, 0.05);
    // A block without schedule is active every hour and is yearly.
    EXPECT_EQ(run.blockI(1, bc::kFormat), bc::kYearly);
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(run.blockI(1, bc::scheduleChanges(m)), 0);
    EXPECT_FLOAT_EQ(run.blockR(1, bc::ratio(3)), 1.0f);
}

TEST(Bills, Kind12HighestRatchetAndKind1RatchetFromZero) {
    Input in = baseInput();
    Record a = rate("RATCH12", 3);
    a.i(ur::kMeters, 1).months(ur::monthDemandPrice(1), 10.0f).i(ur::kRatchets, 1);
    Record b = rate("RATCH1", 3);
    b.i(ur::kMeters, 1).months(ur::monthDemandPrice(1), 10.0f).i(ur::kRatchets, 2);
    in.rates = {a, b};
    in.ratchets = {ratchet("YEARPEAK", 12.0f, 0.8f), ratchet("HALF", 1.0f, 0.5f)};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    // The year's peak is 22 (December): 0.8 x 22 = 17.6 for every month;
    // months 8-12 have their own larger demand 18-22.
    double y1 = 0.0, y2 = 0.0;
    for (int m = 1; m <= 12; ++m) {
        const double d = std::max(10.0 + m, 17.6);
        EXPECT_NEAR(run.rateR(1, ur::billedDemand(m)), d, 1e-4) << m;
        EXPECT_NEAR(run.rateR(1, ur::total(m)), 10.0 * d, kCent) << m;
        y1 += 10.0 * d;
        // Kind 1 from 0: the demand is 0.5 x (10 + m), below the metered one.
        EXPECT_NEAR(run.rateR(2, ur::total(m)), 5.0 * (10 + m), kCent) << m;
        y2 += 5.0 * (10 + m);
    }
    EXPECT_NEAR(run.rateR(1, ur::total(1)), 176.0f, kCent);  // 10 x 17.6
    EXPECT_NEAR(y1, 2232.0, 1e-9);                             // 7 x 176 + 180 + 190 + 200 + 210 + 220
    EXPECT_NEAR(run.rateR(1, ur::kYearTotal), 2232.0f, 0.01f);
    EXPECT_NEAR(y2, 990.0, 1e-9);  // 5 x (120 + 78)
    EXPECT_NEAR(run.rateR(2, ur::kYearTotal), 990.0f, 0.01f);
    EXPECT_EQ(run.rateI(2, ur::kKind1First), 1);
}

TEST(Bills, SeasonalBlockProratedAndTimeOfUseLinkedBlocks) {
    Input in = baseInput();
    Record s = rate("SEASONAL", 3);
    s.i(ur::kMeters, 2).i(ur::kBlockCharges, 1);
    Record t = rate("TOU", 3);
    t.i(ur::kMeters, 2).i(ur::kBlockCharges, 2).i(ur::kBlockCharges + 1, 3);
    in.rates = {s, t};
    Record winter = blockCharge("WINTER");
    winter.i(bc::kSchedule, 1).i(bc::blockKind(1), 1).r(bc::size(1, 1), 1.0e6f).r(bc::price(1, 1), 0.10f);
    Record on = blockCharge("ONPEAK");
    on.i(bc::kSchedule, 2).i(bc::blockKind(1), 1).r(bc::size(1, 1), 1.0e6f).r(bc::price(1, 1), 0.20f);
    Record off = blockCharge("OFFPEAK");
    off.i(bc::kSchedule, 2).r(bc::kScheduleValue, 0.0f).i(bc::blockKind(1), 1).r(bc::size(1, 1), 1.0e6f).r(bc::price(1, 1), 0.05f);
    in.blocks = {winter, on, off};
    in.links = {{0, 0}, {3, 0}, {2, 0}};
    platform::ScopedMessageBoxCapture boxes;
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    // WINTER is on from 1 January to 15 June: June has 360 of its 720 hours,
    // so June bills 7200 x 0.10 x 0.5 = 360 and counts one prorated month.
    EXPECT_EQ(run.blockI(1, bc::kFormat), bc::kSeasonal);
    EXPECT_FLOAT_EQ(run.blockR(1, bc::hours(6)), 360.0f);
    EXPECT_FLOAT_EQ(run.blockR(1, bc::ratio(6)), 0.5f);
    EXPECT_NEAR(run.rateR(1, ur::total(6)), 360.0f, kCent);
    EXPECT_NEAR(run.rateR(1, ur::total(1)), 744.0f, kCent);  // 7440 x 0.10
    EXPECT_NEAR(run.rateR(1, ur::total(7)), 0.0f, kCent);
    EXPECT_EQ(run.blockI(1, bc::kProratedMonths), 1);
    // 0.1 x 240 x (31 + 28 + 31 + 30 + 31) + 360 = 3984.
    EXPECT_NEAR(run.rateR(1, ur::kYearTotal), 3984.0f, 0.01f);
    // ONPEAK and OFFPEAK change schedule value twice a day: time of use.
    // Each bills the whole month's energy 240 d at its price, times its
    // share of the hours: 240 d x 0.20 x 6/24 + 240 d x 0.05 x 18/24 = 21 d.
    EXPECT_EQ(run.blockI(2, bc::kFormat), bc::kTimeOfUse);
    EXPECT_EQ(run.blockI(3, bc::kFormat), bc::kTimeOfUse);
    EXPECT_FLOAT_EQ(run.blockR(2, bc::ratio(1)), 0.25f);
    EXPECT_NEAR(run.rateR(2, ur::total(1)), 21.0f * 31.0f, kCent);
    EXPECT_NEAR(run.rateR(2, ur::kYearTotal), 21.0f * 365.0f, 0.01f);
    // Twelve shared months are more than the usual 0, 1, 2 or 4.
    const auto l = run.listing();
    EXPECT_TRUE(listed(l, "BLOCK-CHARGE ONPEAK")) << "SHARES warning";
    EXPECT_TRUE(listed(l, "SHARES 12 BILLING PERIODS WITH OTHER"));
    EXPECT_FALSE(listed(l, "IS USED IN A TIME-OF-USE"));
}

TEST(Bills, MinimumBillTaxesBeforeSurchargePowerFactorAndSale) {
    Input in = baseInput();
    Record mb = rate("MINBILL", 3);
    mb.i(ur::kMeters, 3).r(ur::kEnergyPrice, 0.10f).r(ur::kPriceCap, 0.05f).months(ur::fixedCharge(1), 10.0f).months(ur::minCharge(1), 60.0f);
    Record tx = rate("TAXES", 3);
    tx.i(ur::kMeters, 2).r(ur::kEnergyPrice, 0.10f);
    tx.r(ur::kTaxWidth, 500).r(ur::kTaxWidth + 1, 100).r(ur::kTaxPct, 5).r(ur::kTaxPct + 1, 10).r(ur::kTaxBase, 1);
    tx.r(ur::kSurchargeWidth, 1.0e6f).r(ur::kSurchargePct, 2).r(ur::kSurchargeBase, 1).r(ur::kSurchargeBase + 1, 4);
    Record pf = rate("PF", 3);
    pf.i(ur::kMeters, 2).r(ur::kEnergyPrice, 0.01f).r(ur::kPowerFactor, 0.85f).r(ur::kReactiveRatio, 0.4f).r(ur::kReactivePrice, 2.0f);
    Record sale = rate("SALE", 13);
    sale.i(ur::kMeters, 2).r(ur::kEnergyPrice, 0.05f);
    in.rates = {mb, tx, pf, sale};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    // MINBILL, January: E = 744; 74.40 capped at 744 x 0.05 = 37.20, + 10
    // fixed = 47.20, below the minimum bill of 60.
    for (int m = 1; m <= 12; ++m) {
        EXPECT_NEAR(run.rateR(1, ur::total(m)), 60.0f, kCent) << m;
        EXPECT_NEAR(run.rateR(1, ur::minCharge(m)), 60.0f, kCent);
    }
    // TAXES, January: S = 7440 x 0.10 = 744. Taxes first (a surcharge base
    // is 4): 500 x 5 % + the rest 244 x 10 % = 49.40; surcharge 2 % of
    // (744 + 49.40) = 15.868; total 809.268.
    EXPECT_NEAR(run.rateR(2, ur::taxes(1)), 49.40f, kCent);
    EXPECT_NEAR(run.rateR(2, ur::surcharges(1)), 15.868f, kCent);
    EXPECT_NEAR(run.rateR(2, ur::total(1)), 809.268f, kCent);
    // February: S = 672; taxes 25 + 17.2 = 42.2; surcharge 14.284; 728.484.
    EXPECT_NEAR(run.rateR(2, ur::total(2)), 728.484f, kCent);
    // PF: tan(arccos 0.85) = sqrt(1 - 0.7225) / 0.85 = 0.619744; excess
    // 0.219744; 10 x 2.0 x 0.219744 = 4.39489; total 74.40 + 4.39489.
    EXPECT_NEAR(run.rateR(3, ur::powerFactorCharge(1)), 4.39489f, kCent);
    EXPECT_NEAR(run.rateR(3, ur::total(1)), 78.79489f, kCent);
    // SALE: -(8760 x 10 x 0.05).
    EXPECT_NEAR(run.rateR(4, ur::kYearTotal), -4380.0f, 0.01f);
    const float sum = run.rateR(1, ur::kYearTotal) + run.rateR(2, ur::kYearTotal) + run.rateR(3, ur::kYearTotal) - 4380.0f;
    EXPECT_NEAR(run.rs.eco.utltys.r(1), sum, 0.05f);
}

TEST(MeterPass, BillingDayQualifierDailyDemandAndUnmatchedRatchet) {
    Input in = baseInput();
    Record b30 = rate("BILL30", 3);
    b30.i(ur::kMeters, 3).r(ur::kEnergyPrice, 1.0f).months(ur::billingDay(1), 30.0f);
    Record q = rate("QUAL", 3);
    q.i(ur::kMeters, 3).r(ur::kEnergyPrice, 1.0f).i(ur::kQualifierSchedule, 3).r(ur::kInvertValue, 1.0f);
    Record d = rate("DAILY", 3);
    d.i(ur::kMeters, 3).months(ur::monthDemandPrice(1), 1.0f).r(ur::kDemandInterval, 120.0f);
    Record nm = rate("NOMATCH", 3);
    nm.i(ur::kMeters, 2).months(ur::monthDemandPrice(1), 1.0f).i(ur::kRatchets, 1);
    in.rates = {b30, q, d, nm};
    Record never = ratchet("NEVER", 3.0f, 2.0f);
    never.i(ra::kSchedule, 2).r(ra::kScheduleValue, 5.0f);
    in.ratchets = {never};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    // Billing day 30: day 31 of a month counts for the next one (31 December
    // for January): 24 x days billed in each month.
    const int billedDays[12] = {31, 29, 30, 31, 30, 31, 30, 31, 31, 30, 31, 30};
    for (int m = 1; m <= 12; ++m) EXPECT_FLOAT_EQ(run.rateR(1, ur::meteredEnergy(m)), 24.0f * billedDays[m - 1]) << m;
    // QUAL: at hour 1 of the billing day (31, taken as 30 in April) only
    // 30 April shows the value 1: only April applies.
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(run.rateI(2, ur::applies(m)), m == 4 ? 1 : 0) << m;
    EXPECT_NEAR(run.rateR(2, ur::kYearTotal), 720.0f, kCent);
    // DAILY: a 120-minute interval makes the day's 24 units the demand.
    for (int m = 1; m <= 12; ++m) EXPECT_FLOAT_EQ(run.rateR(3, ur::meteredDemand(m)), 24.0f);
    EXPECT_NEAR(run.rateR(3, ur::kYearTotal), 288.0f, kCent);
    // NOMATCH: the ratchet never has hours; its demand is 0 and the bill is
    // the metered demand 10 x 1 per month.
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(run.rs.aa.i(run.ratchetAt(1) + ra::hadHours(m)), 0);
        EXPECT_FLOAT_EQ(run.rs.aa.r(run.ratchetAt(1) + ra::demand(m)), 0.0f);
    }
    EXPECT_NEAR(run.rateR(4, ur::kYearTotal), 120.0f, kCent);
}

// 61 meters and 30 rates: larger than the fixed tables of a 60-meter,
// 25-rate day pass.
TEST(MeterPass, SixtyOneMetersAndThirtyRates) {
    Input in;
    for (int k = 1; k <= 61; ++k) in.meters.push_back({"M" + std::to_string(k)});
    in.hourly = [](int k, int, int, int) { return 0.5f * static_cast<float>(k + 1); };
    for (int r = 1; r <= 30; ++r) {
        Record x = rate("R" + std::to_string(r), 3);
        x.i(ur::kMeters, r).i(ur::kMeters + 1, r + 30).r(ur::kEnergyPrice, 0.01f * static_cast<float>(r));
        if (r == 30) x.i(ur::kMeters + 2, 61);
        in.rates.push_back(x);
    }
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    for (int r = 1; r <= 30; ++r) {
        // Meters r and r + 30 give 0.5 r + 0.5 (r + 30) = r + 15 per hour.
        double perHour = r + 15.0;
        if (r == 30) perHour += 0.5 * 61;
        const double bill = 8760.0 * perHour * 0.01 * r;
        EXPECT_NEAR(run.rateR(r, ur::kYearTotal), bill, bill * 2e-6) << r;
    }
}

// Sub-hourly demand with K meters set by the caller: a 15-minute window.
TEST(MeterPass, FifteenMinuteDemandFromSubHourlyValues) {
    Input in;
    in.meters = {{"EM1"}};
    in.subHourlyMeters = 1;
    // Every hour 12 units; the 5-minute values are 1 except values 5-7 of
    // the hour, which are 3; the 13th value is 0.
    in.hourly = [](int, int, int, int) { return 12.0f; };
    in.subHourly = [](int, int, int, int, int v) { return v >= 4 && v <= 6 ? 3.0f : (v == 12 ? 0.0f : 1.0f); };
    Record r = rate("WINDOW", 3);
    r.i(ur::kMeters, 1).r(ur::kDemandInterval, 15.0f).months(ur::monthDemandPrice(1), 1.0f);
    Record s = r;
    setText(s.w.data(), 8, "SLIDING");
    s.i(ur::kSlidingWindow, 1);
    in.rates = {r, s};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    // Fixed windows: values 1-3, 4-6, 7-9, 10-12 of the hour sum to 3, 7,
    // 5, 3; 4 intervals per hour: 4 x 7 = 28, plus E - the 13th value
    // = 12 - 0: 40.
    EXPECT_EQ(run.rateI(1, ur::kSteps), 3);
    EXPECT_FLOAT_EQ(run.rateR(1, ur::kIntervalsPerHour), 4.0f);
    EXPECT_FLOAT_EQ(run.rateR(1, ur::meteredDemand(1)), 40.0f);
    // Sliding windows find values 5-7: 9; 4 x 9 + 12 = 48.
    EXPECT_FLOAT_EQ(run.rateR(2, ur::meteredDemand(1)), 48.0f);
}

}  // namespace
}  // namespace engine::eco::test
