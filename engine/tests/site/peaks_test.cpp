// Building peaks, rounding and the moist-air helpers against the ASHRAE
// formulation of saturation pressure.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/lds/peaks.h"
#include "engine/psychro.h"
#include "fixture.h"

namespace engine {
namespace {

using namespace site_test;

// Checks three helpers against values worked by hand or by an independent formula. For the peaks,
// PeakRun writes the clock and weather into the run state and then passes a load to PEAKCK, which
// copies that state into the peak block when the load beats the stored one; the hour must
// therefore be set before its load is offered. The moist-air tests compute saturation pressure in
// pascals, convert it to inches of mercury and compare it with PPWVM1, or build an enthalpy from
// it for WBF to invert.
TEST(Iround, HalvesAwayFromZero) {
    EXPECT_EQ(IROUND(2.5f), 3);
    EXPECT_EQ(IROUND(-2.5f), -3);
    EXPECT_EQ(IROUND(2.49f), 2);
    EXPECT_EQ(IROUND(-2.49f), -2);
    EXPECT_EQ(IROUND(0.0f), 0);
}

struct PeakRun : LoadsRun {
    float comps[16];
    PeakRun() {
        // Components are 1 to 16, all different, so a copy that lands one slot off shows up.
        for (int k = 0; k < 16; ++k) comps[k] = static_cast<float>(k + 1);
    }
    void at(int month, int day, int hour, float dryBulb) {
        rs.sim.time.setI(time_::kMonth, month);
        rs.sim.time.setI(time_::kDay, day);
        rs.sim.time.setI(time_::kHour, hour);
        rs.sim.time.setI(time_::kScheduleHour, hour);
        rs.sim.weath.setR(wth::kDryBulb, dryBulb);
        // Wet-bulb follows dry-bulb: 95 F gives 85 F.
        rs.sim.weath.setR(wth::kWetBulb, dryBulb - 10.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.01f);
        rs.sim.weath.setR(wth::kSolarA, 200.0f);
        rs.sim.weath.setR(wth::kCloudAmount, 3.0f);
        rs.sim.weath.setR(wth::kWindSpeed, 7.0f);
    }
    void hour(float load, float second) {
        // PEAKCK takes the pair as one array, and the sign of the first value picks the peak:
        // negative is heating, zero or above is cooling.
        const float l[2] = {load, second};
        PEAKCK(rs, l, comps);
    }
};

TEST(Peakck, CoolingAndHeatingPeaks) {
    PeakRun run;
    const auto& p = run.rs.lds.bldpk;
    run.at(7, 21, 15, 95.0f);
    run.hour(50000.0f, 8000.0f);
    EXPECT_EQ(p.r(bldpk::kCoolLoad), 50000.0f);
    EXPECT_EQ(p.r(bldpk::kCoolSecond), 8000.0f);
    // The time is packed as month x 1024 + day x 32 + hour, here 7168 + 672 + 15 = 7855. Day and
    // hour both stay below 32, so the parts cannot overlap, and a float holds the whole number
    // exactly.
    EXPECT_EQ(p.r(bldpk::kCoolTime), static_cast<float>(7 * 1024 + 21 * 32 + 15));
    EXPECT_EQ(p.r(bldpk::kCoolDryBulb), 95.0f);
    EXPECT_EQ(p.r(bldpk::kCoolWetBulb), 85.0f);
    EXPECT_EQ(p.r(bldpk::kCoolHumidity), 0.01f);
    EXPECT_EQ(p.r(bldpk::kCoolSolar), 200.0f);
    EXPECT_EQ(p.r(bldpk::kCoolCloud), 3.0f);
    EXPECT_EQ(p.r(bldpk::kCoolWind), 7.0f);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(p.r(bldpk::kCoolComponents + k), k + 1.0f);
    // A tie keeps the earlier hour; a smaller load changes nothing.
    run.at(7, 22, 16, 99.0f);
    run.hour(50000.0f, 1.0f);
    run.hour(40000.0f, 1.0f);
    EXPECT_EQ(p.r(bldpk::kCoolTime), static_cast<float>(7 * 1024 + 21 * 32 + 15));
    EXPECT_EQ(p.r(bldpk::kCoolDryBulb), 95.0f);
    // Heating: more negative wins, 12 components.
    run.at(1, 5, 6, 0.0f);
    run.hour(-30000.0f, -100.0f);
    run.at(1, 6, 7, -5.0f);
    // Ties the stored heating load on purpose: the 5 January hour and its 0 F must survive, not
    // the -5 F of this one.
    run.hour(-30000.0f, -100.0f);
    EXPECT_EQ(p.r(bldpk::kHeatLoad), -30000.0f);
    EXPECT_EQ(p.r(bldpk::kHeatTime), static_cast<float>(1 * 1024 + 5 * 32 + 6));
    EXPECT_EQ(p.r(bldpk::kHeatDryBulb), 0.0f);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(p.r(bldpk::kHeatComponents + k), k + 1.0f);
    // Only twelve components belong to a heating peak, so the word after them is still zero
    // although sixteen were passed in.
    EXPECT_EQ(p.r(bldpk::kHeatComponents + 12), 0.0f);
    EXPECT_EQ(p.r(bldpk::kCoolLoad), 50000.0f);
    // A zero load is a cooling load and does not beat a stored cooling peak.
    run.hour(0.0f, 0.0f);
    EXPECT_EQ(p.r(bldpk::kHeatLoad), -30000.0f);
}

TEST(Peakck, HourWindows) {
    PeakRun run;
    auto& p = run.rs.lds.bldpk;
    p.setI(bldpk::kCoolFirstHour, 9);
    p.setI(bldpk::kCoolLastHour, 17);
    run.at(7, 1, 18, 90.0f);
    // Hour 18 is just past the window, so even this larger load leaves the peak at zero; hour 17
    // below is the last one that counts.
    run.hour(90000.0f, 0.0f);
    EXPECT_EQ(p.r(bldpk::kCoolLoad), 0.0f);
    run.at(7, 1, 17, 90.0f);
    run.hour(10000.0f, 0.0f);
    EXPECT_EQ(p.r(bldpk::kCoolLoad), 10000.0f);
    // No heating window given: every hour counts.
    run.at(1, 1, 3, 0.0f);
    run.hour(-10.0f, 0.0f);
    EXPECT_EQ(p.r(bldpk::kHeatLoad), -10.0f);
}

// ASHRAE's saturation pressure (Hyland and Wexler), in Pa at T kelvin.
double ashraePws(double tF) {
    const double T = (tF - 32.0) / 1.8 + 273.15;
    double lnp;
    // Ice and liquid water have separate fits. Exactly 32 F gives 273.15 K and takes the water
    // branch.
    if (T < 273.15)
        lnp = -5.6745359e3 / T + 6.3925247 - 9.677843e-3 * T + 6.2215701e-7 * T * T + 2.0747825e-9 * T * T * T -
              9.484024e-13 * T * T * T * T + 4.1635019 * std::log(T);
    else
        lnp = -5.8002206e3 / T + 1.3914993 - 4.8640239e-2 * T + 4.1764768e-5 * T * T - 1.4452093e-8 * T * T * T +
              6.5459673 * std::log(T);
    return std::exp(lnp);
}
// Pascals, not kilopascals, in one inch of mercury; dividing by it brings the reference to the
// unit of PPWVM1.
constexpr double kPaPerInHg = 3386.389;

TEST(Psychro, SaturationPressureAgreesWithAshrae) {
    EXPECT_NEAR(PPWVM1(32.0f), 0.1804f, 0.0005f);
    EXPECT_NEAR(PPWVM1(212.0f), 29.93f, 0.01f);
    // 0 F checks the ice branch, the others the water branch. The tolerance is relative, 0.5 %,
    // because the pressure grows by several hundred times over this range.
    for (double t : {0.0, 32.0, 70.0, 100.0, 150.0, 212.0}) {
        const double ref = ashraePws(t) / kPaPerInHg;
        EXPECT_NEAR(PPWVM1(static_cast<float>(t)), ref, 0.005 * ref) << t << " F";
    }
}

TEST(Psychro, WetBulbOfSaturatedAirAgreesWithAshrae) {
    // Saturated air at t: its enthalpy, then the wet-bulb back from it, by
    // the fits at 29.92 inHg and by the search at any other pressure.
    for (double t : {34.0, 40.0, 50.0, 70.0, 85.0, 100.0}) {
        const double pws = ashraePws(t) / kPaPerInHg;
        for (double p : {29.92, 29.921}) {
            // Humidity ratio at saturation; 0.621945 is the molar mass of water over that of dry
            // air.
            const double ws = 0.621945 * pws / (p - pws);
            // Enthalpy in Btu per pound of dry air. Saturated air has equal wet-bulb and dry-bulb
            // temperatures, so WBF must return t itself.
            const double h = 0.240 * t + ws * (1061.0 + 0.444 * t);
            const float wb = WBF(static_cast<float>(h), static_cast<float>(p));
            EXPECT_NEAR(wb, t, 0.005 * t) << t << " F at " << p << " inHg";
        }
    }
}

}  // namespace
}  // namespace engine
