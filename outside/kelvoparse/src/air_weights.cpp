// Air-temperature weighting factors of a space (words 4-9 of its
// weighting-factor record).
//
// The loads program computes each hour's load Q with the room air held at
// the reference temperature Tref; the air side lets the air float and needs
// the extra extraction x = ER - Q that an air temperature T calls for. By
// linearity x = F(z) (Tref - T), F being the heat that leaves the air per
// degree it stands above its surroundings: convection into the room's
// surfaces, their storage, and conduction through them to the outdoors and
// the ground. The air side forms it as
//   F(z) = K + A g(z) / P(z),  P(z) = 1 + p1 z^-1 + p2 z^-2,
// with K the hour's conductance to outdoors (the loads program's envelope
// conductance and infiltration, which the air side adds itself), A the
// floor area and g(z) = g0 + g1 z^-1 + g2 z^-2 + g3 z^-3 per ft2.
//
// The room network is the one of the heat-gain weighting factors
// (weighting_factors.cpp: surface nodes, convective and radiative film
// parts, the radiant star, the layers cut into cells), with the far side
// of every surface that faces the outdoors or the ground joined to a fixed
// node through an outside film. It is stepped through a unit step of the
// air temperature held constant within each hour; its hourly mean heat
// s_k settles at S (the network's own conductance). The remainder
// r_k = s_k - S is the step response of A g(z) / P(z), i.e. the pulse
// response of M(z) / P(z) with g(z) = (1 - z^-1) M(z) / A. With P's roots
// a, b (0 < a, b < 1):
//   r_0 = c + alpha + beta,  r_k = alpha a^k + beta b^k (k >= 1),
// fitted by weighted least squares (the first two days and the daily
// harmonics) over the rates, with r_0 kept exactly. Then
//   p1 = -(a + b), p2 = a b,
//   m0 = r_0, m1 = -c (a + b) - alpha b - beta a, m2 = c a b,
//   A g0 = m0, A g1 = m1 - m0, A g2 = m2 - m1, A g3 = -m2,
// so g0 + g1 + g2 + g3 = 0 (in steady state x = K (Tref - T): the zone's
// steady balance) and the recursion is stable. The air's own heat capacity
// (0.018 Btu/ft3-F) is left out, as in the heat-gain factors: a room
// without mass gets no factors and follows its steady balance.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "engine/lds/records.h"
#include "thermal_model.h"

namespace kelvoparse::thermal {

namespace {

constexpr int kHarmonics = 4;
constexpr double kHarmonicWeight = 20.0;

double hourWeight(std::size_t k) {
    const double d = static_cast<double>(k) / 48.0;
    return d <= 1 ? 1.0 : 1.0 / (d * d);
}

struct Pulse {
    std::vector<double> r;                      // r_0, r_1, ...
    std::vector<std::complex<double>> z, R;     // daily harmonics and R(z) - r_0
};

// The term of a rate in the harmonics: a z^-1 / (1 - a z^-1).
std::complex<double> tail(double a, std::complex<double> z) { return a / z / (1.0 - a / z); }

// Least squares of alpha, beta at the rates a, b; returns the residual.
double fit(const Pulse& d, double a, double b, double& alpha, double& beta) {
    double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    auto row = [&](double x1, double x2, double y, double w) {
        a11 += w * x1 * x1;
        a12 += w * x1 * x2;
        a22 += w * x2 * x2;
        b1 += w * x1 * y;
        b2 += w * x2 * y;
    };
    double e1 = a, e2 = b;
    for (std::size_t k = 1; k < d.r.size(); ++k) {
        row(e1, e2, d.r[k], hourWeight(k));
        e1 *= a;
        e2 *= b;
    }
    for (std::size_t n = 0; n < d.z.size(); ++n) {
        const std::complex<double> f1 = tail(a, d.z[n]), f2 = tail(b, d.z[n]);
        row(f1.real(), f2.real(), d.R[n].real(), kHarmonicWeight);
        row(f1.imag(), f2.imag(), d.R[n].imag(), kHarmonicWeight);
    }
    const double det = a11 * a22 - a12 * a12;
    if (std::fabs(det) < 1e-12 * a11 * a22 || a11 <= 0 || a22 <= 0) {
        alpha = 0;
        beta = a22 > 0 ? b2 / a22 : 0;
    } else {
        alpha = (b1 * a22 - b2 * a12) / det;
        beta = (a11 * b2 - a12 * b1) / det;
    }
    double err = 0;
    e1 = a;
    e2 = b;
    for (std::size_t k = 1; k < d.r.size(); ++k) {
        const double v = d.r[k] - alpha * e1 - beta * e2;
        err += hourWeight(k) * v * v;
        e1 *= a;
        e2 *= b;
    }
    for (std::size_t n = 0; n < d.z.size(); ++n)
        err += kHarmonicWeight * std::norm(d.R[n] - alpha * tail(a, d.z[n]) - beta * tail(b, d.z[n]));
    return err;
}

// The room's surfaces' inside-film conductance, Btu/h-F: the size of the
// heat its air exchanges with them per degree.
double filmConductance(const std::vector<RoomSurface>& surfaces) {
    double g = 0;
    for (const RoomSurface& r : surfaces)
        if (r.area > 0 && r.film > 0) g += r.area / r.film;
    return g;
}

}  // namespace

AirWeights roomAirWeights(const std::vector<RoomSurface>& surfaces, double floorArea, int fineHours) {
    AirWeights w;
    if (!(floorArea > 0)) return w;
    double settled = 0;
    const std::vector<double> s = airTemperatureStep(surfaces, settled, fineHours);
    if (s.empty()) return w;
    Pulse d;
    double worst = 0;
    for (double v : s) {
        d.r.push_back(v - settled);
        worst = std::max(worst, std::fabs(v - settled));
    }
    // No storage anywhere: the room follows its steady balance. The scale is
    // the room's own: its convective films' conductance, not the first step
    // of the response, which is itself rounding noise in a room whose
    // surfaces are all massless with adiabatic far sides (a core room of
    // U-value walls, floor and ceiling); factors fitted to that noise (g0 of
    // 1e-13) made the air side divide the hour's load by next to nothing.
    const double scale = std::max(std::fabs(s[0]), filmConductance(surfaces));
    if (worst <= 1e-7 * std::max(scale, 1e-12)) return w;
    const double pi = std::acos(-1.0);
    for (int n = 1; n <= kHarmonics; ++n) {
        const std::complex<double> z = std::polar(1.0, 2 * pi * n / 24.0);
        std::complex<double> R = 0, zk = z;
        for (std::size_t k = 1; k < d.r.size(); ++k) {
            R += d.r[k] / zk;
            zk *= z;
        }
        d.z.push_back(z);
        d.R.push_back(R);
    }
    // Time constants from 0.1 h to 300 h, log-spaced, then refined.
    auto rate = [](double lt) { return std::exp(-1.0 / std::exp(lt)); };
    const double lo = std::log(0.1), hi = std::log(300.0);
    const int grid = 48;
    double best = 1e300, t1 = lo, t2 = hi, alpha = 0, beta = 0;
    for (int i = 0; i < grid; ++i)
        for (int j = i + 1; j < grid; ++j) {
            const double u1 = lo + (hi - lo) * i / (grid - 1), u2 = lo + (hi - lo) * j / (grid - 1);
            double x, y;
            const double e = fit(d, rate(u1), rate(u2), x, y);
            if (e < best) best = e, t1 = u1, t2 = u2, alpha = x, beta = y;
        }
    for (double step = (hi - lo) / (grid - 1); step > 1e-5;) {
        bool moved = false;
        for (int dim = 0; dim < 2; ++dim)
            for (int sgn = -1; sgn <= 1; sgn += 2) {
                double u1 = t1, u2 = t2;
                (dim == 0 ? u1 : u2) += sgn * step;
                if (u1 < lo || u2 > hi || u1 >= u2) continue;
                double x, y;
                const double e = fit(d, rate(u1), rate(u2), x, y);
                if (e < best) best = e, t1 = u1, t2 = u2, alpha = x, beta = y, moved = true;
            }
        if (!moved) step *= 0.5;
    }
    const double a = rate(t1), b = rate(t2);
    const double r0 = d.r[0], c = r0 - alpha - beta;
    const double m0 = r0, m1 = -c * (a + b) - alpha * b - beta * a, m2 = c * a * b;
    w.p1 = -(a + b);
    w.p2 = a * b;
    w.g = {m0 / floorArea, (m1 - m0) / floorArea, (m2 - m1) / floorArea, -m2 / floorArea};
    return w;
}

AirWeights floorWeightAirFactors(double floorWeight, double floorArea, double height) {
    if (floorWeight <= 0 || floorArea <= 0) return AirWeights{};
    return roomAirWeights(floorWeightRoom(floorWeight, floorArea, height), floorArea);
}

void facingOutdoors(RoomSurface& surface, double u) {
    surface.outside = kOutsideFilm;
    if (surface.layers.empty() && u > 0) {
        Slab r;
        r.resistance = std::max(0.0, 1.0 / u - surface.film);
        surface.layers.push_back(r);
    }
}

void putAirWeights(const AirWeights& weights, std::vector<std::int32_t>& record) {
    // g1-g3 are rounded to multiples of a power of two q with every factor
    // below 2^23 q, and g0 = -(g1 + g2 + g3): all four are exact in single
    // precision and their stored sum is exactly 0 (a heavy room's 1 + p1 + p2
    // is small, and any rest of the sum over it would shift the steady
    // balance).
    double top = 0;
    for (double g : weights.g) top = std::max(top, std::fabs(g));
    float g[4] = {0, 0, 0, 0};
    if (top > 0) {
        const double q = std::ldexp(1.0, static_cast<int>(std::ceil(std::log2(4 * top))) - 23);
        double rest = 0;
        for (int k = 1; k < 4; ++k) {
            const double v = std::nearbyint(weights.g[static_cast<std::size_t>(k)] / q) * q;
            g[k] = static_cast<float>(v);
            rest += v;
        }
        g[0] = static_cast<float>(-rest);
    }
    const float v[6] = {g[0], g[1], g[2], g[3], static_cast<float>(weights.p1), static_cast<float>(weights.p2)};
    for (int k = 0; k < 6; ++k) {
        std::int32_t bits;
        std::memcpy(&bits, &v[k], 4);
        record[static_cast<std::size_t>(engine::ldsrec::wfac::kAirG0 + k)] = bits;
    }
}

}  // namespace kelvoparse::thermal
