// A one-layer slab under a sinusoidal outdoor temperature through the loads
// program's wall hour: the writer's response factors of the slab (with its
// inside film) in a hand-built construction record, the wall's own history
// of outside surface temperatures, the outside film of the hour. After the
// start-up has died away, the hourly inside-surface heat flux is compared
// with the analytical periodic solution of the slab between its two films,
// worked here from the transmission matrix of a homogeneous layer.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/lds/records.h"
#include "fixture.h"
#include "thermal_model.h"

namespace engine::loads_test {
namespace {

namespace th = kelvoparse::thermal;
using cd = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;

struct Material {
    double L, k, rho, c;  // ft, Btu/h-ft-F, lb/ft3, Btu/lb-F
};

// The periodic inside-surface flux (Btu/h-ft2, into the room) per unit
// outdoor-air amplitude at the period P (h): the chain outdoor air - outside
// film 1/ho - slab - inside film ri - room air at a fixed temperature. The
// slab's matrix with the complex wave number g = sqrt(i w / alpha):
//   [T; q]_outside = [[cosh gL, sinh gL / (k g)], [k g sinh gL, cosh gL]] [T; q]_inside,
// a film of resistance r is [[1, r], [0, 1]]. With the room air at 0, the
// outdoor air T_a = M12 q_room, so q_room / T_a = 1 / M12.
cd analyticalTransfer(const Material& m, double ho, double ri, double period) {
    const double w = 2 * kPi / period;
    const double alpha = m.k / (m.rho * m.c);
    const cd g = std::sqrt(cd(0, w / alpha));
    const cd gl = g * m.L;
    const cd a = std::cosh(gl), b = std::sinh(gl) / (m.k * g), c = m.k * g * std::sinh(gl), d = std::cosh(gl);
    // Outside film x slab x inside film: M12 = (a + c / ho) ri + (b + d / ho).
    const cd m12 = (a + c / ho) * ri + (b + d / ho);
    return 1.0 / m12;
}

// The first harmonic (complex amplitude) of the last 24 hourly values.
cd firstHarmonic(const std::vector<double>& v) {
    cd s = 0;
    const std::size_t n = v.size();
    for (std::size_t j = 0; j < 24; ++j) {
        const double t = static_cast<double>(n - 24 + j);
        s += v[n - 24 + j] * std::exp(cd(0, -2 * kPi * t / 24.0));
    }
    return s * (2.0 / 24.0);
}

TEST(SlabHarmonic, InsideFluxMatchesTheAnalyticalPeriodicSolution) {
    struct Case {
        const char* name;
        Material m;
    };
    // A heavy concrete slab (lag of several hours) and a light timber board.
    const Case cases[] = {{"8 in concrete", {8.0 / 12, 1.0, 140, 0.2}}, {"2 in timber", {2.0 / 12, 0.0809, 33.1, 0.215}}};
    for (const Case& c : cases) {
        th::LayerStack stack;
        th::Slab slab;
        slab.thickness = c.m.L;
        slab.conductivity = c.m.k;
        slab.density = c.m.rho;
        slab.specificHeat = c.m.c;
        stack.layers = {slab};
        stack.insideFilm = 0.68;
        const th::ResponseFactors rf = th::computeResponseFactors(stack, engine::ldsrec::cons::kMaxTerms);
        ASSERT_FALSE(rf.failed) << c.name;
        ASSERT_GE(rf.terms, 2) << c.name;

        Space s;
        s.withWall();
        auto& aa = s.rs.aa;
        aa.setR(Space::kCons + C::kUValue, static_cast<float>(rf.u));
        aa.setI(Space::kCons + C::kTerms, rf.terms);
        aa.setR(Space::kCons + C::kRatio, static_cast<float>(rf.ratio));
        for (int k = 0; k < rf.terms; ++k) {
            aa.setR(Space::kCons + C::outsideFactor(k), static_cast<float>(rf.x[static_cast<std::size_t>(k)]));
            aa.setR(Space::kCons + C::crossFactor(k), static_cast<float>(rf.y[static_cast<std::size_t>(k)]));
        }
        aa.setI(Space::kWall + W::kHistory, static_cast<std::int32_t>(Space::kWallHistory));
        // A strong steady wind on a rough surface (emissivity 0: no sky
        // loss, no radiative film) keeps the outside film nearly constant:
        // its natural-convection part, which follows the surface-to-air
        // difference, moves it by under 2 % over the cycle, and the film is
        // under a tenth of the chain's resistance.
        const double wind = 20.0;
        const int roughness = 3;
        aa.setI(Space::kCons + C::kRoughness, roughness);
        s.rs.sim.weath.setR(wth::kWindSpeed, static_cast<float>(wind));
        s.rs.lds.clcflg.setI(clc::kFirstHour, 1);
        s.rs.lds.clcflg.setI(clc::kFirstDayOfPeriod, 1);
        // Outdoors 50 F +- 20 F over 24 h, the room at 70 F; 40 days for
        // the start to die away (the slowest mode of the concrete decays
        // within a few days).
        const double mean = 50.0, amp = 20.0, ti = 530.0;
        std::vector<double> q, dt;
        for (int h = 0; h < 24 * 40; ++h) {
            const double to = mean + amp * std::cos(2 * kPi * h / 24.0);
            s.outdoor(static_cast<float>(to));
            s.startHour();
            CALEXT(s.rs, Space::kSpace);
            s.rs.lds.clcflg.setI(clc::kFirstHour, 0);
            s.rs.lds.clcflg.setI(clc::kFirstDayOfPeriod, 0);
            q.push_back(s.z(znewhr::kWallDelayed) / aa.r(Space::kWall + W::kArea));
            dt.push_back(std::fabs(aa.r(Space::kWall + W::kLastOutside) - (to + 460.0)));
        }
        // The outside film at the cycle's mean surface-to-air difference.
        double meanDt = 0;
        for (std::size_t j = dt.size() - 24; j < dt.size(); ++j) meanDt += dt[j] / 24.0;
        const double ho = filmVertical(ti, ti + meanDt, wind, false, roughness);
        const cd expected = analyticalTransfer(c.m, ho, 0.68, 24.0) * amp;
        const cd got = firstHarmonic(q);
        // Mean flux: the steady state of the mean outdoor temperature.
        double meanQ = 0;
        for (std::size_t j = q.size() - 24; j < q.size(); ++j) meanQ += q[j] / 24.0;
        const double steady = (mean + 460.0 - ti) / (1.0 / rf.u + 1.0 / ho);
        EXPECT_NEAR(meanQ, steady, 0.01 * std::fabs(steady)) << c.name;
        // Amplitude within 2 %: hourly triangular pulses stand for the
        // piecewise-linear path through the hourly samples, whose first
        // harmonic is (sin(x) / x)^2 = 0.994 of the cosine's (x = pi / 24);
        // the film's small swing and the slab's discretisation add a few
        // tenths of a per cent.
        EXPECT_NEAR(std::abs(got), std::abs(expected), 0.02 * std::abs(expected)) << c.name;
        // Phase within 0.25 h (both lags behind the outdoor peak at hour 0).
        double lag = (std::arg(expected) - std::arg(got)) * 24.0 / (2 * kPi);
        lag = std::remainder(lag, 24.0);
        EXPECT_LT(std::fabs(lag), 0.25) << c.name << ": engine lag " << -std::arg(got) * 24 / (2 * kPi) << " h, analytical "
                                        << -std::arg(expected) * 24 / (2 * kPi) << " h";
    }
}

}  // namespace
}  // namespace engine::loads_test
