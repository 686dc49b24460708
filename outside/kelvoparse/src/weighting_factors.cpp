// Weighting factors of a space from a thermal network of its own surfaces.
//
// The room model. Every room-side surface of the space is a massless
// surface node joined to the room air by the convective part of its inside
// film and to one radiant star node by the radiative part (linearised
// long-wave exchange, the star standing for the mean radiant temperature);
// behind the surface node lie the surface's layers, room side first, cut
// into finite-volume cells, their far side adiabatic. The envelope's
// exchange with the outdoors is the conduction calculation's part
// (response factors or the quick wall against the room air held fixed);
// the weighting factors describe only how the room stores a gain and gives
// it back, so every gain becomes load in the end and the steady-state gain
// is exactly 1. The room air is held at 0 and the load is the heat the
// air must lose to stay there: the convective part of a gain at once plus
// the convection from every surface.
//
// A gain group's gain has a radiant part (the fractions in
// thermal_model.h): spread over all surfaces by area, or for the solar
// group all of it on the floor surfaces by area. The network is stepped
// implicitly (one minute) through a unit step of the gain to the hourly
// average load s_k of hour k; the second-order model
//   Q_t = V0 q_t + V1 q_(t-1) + V2 q_(t-2) + W1 Q_(t-1) + W2 Q_(t-2)
// has the step response 1 - g1 p1^k - g2 p2^k, fitted to s_k by least
// squares over the decay rates 0 < p1 < p2 < 1 and the weights g1, g2; then
// V0 = 1 - g1 - g2, W1 = p1 + p2, W2 = -p1 p2,
// V1 = -V0 W1 + g1 (1 - p1) + g2 (1 - p2),
// V2 = -V0 W2 - g1 (1 - p1) p2 - g2 (1 - p2) p1,
// so (V0 + V1 + V2) / (1 - W1 - W2) = 1 and both poles lie inside the unit
// circle: the recursion is stable.
#include <algorithm>
#include <cmath>
#include <complex>

#include "thermal_model.h"

namespace kelvoparse::thermal {

void splitFilm(double film, double& radiative, double& convective) {
    const double h = 1.0 / std::max(film, 0.05);
    radiative = std::min(kRadiantFilm, 0.6 * h);
    convective = h - radiative;
}

namespace {

constexpr int kStepsPerHour = 60;
constexpr int kCoarseStepsPerHour = 6;
constexpr int kMaxHours = 1000;

struct SurfaceNet {
    double area = 0;
    double gc = 0, gr = 0, go = 0;   // convection, radiation, surface to first cell (per surface)
    double gb = 0;                   // last node to the fixed node behind (0: adiabatic)
    std::vector<double> cap, link;   // cells (whole surface)
    // Factorised implicit system of [surface node, cells], and the response
    // of that system to a unit star temperature.
    std::vector<double> diag, lower, upper, cprime, denom, unitR;
};

void factor(SurfaceNet& s, double dt) {
    const int n = 1 + static_cast<int>(s.cap.size());
    s.diag.assign(static_cast<std::size_t>(n), 0);
    s.lower.assign(static_cast<std::size_t>(n), 0);
    s.upper.assign(static_cast<std::size_t>(n), 0);
    s.diag[0] = s.gc + s.gr + s.go;
    if (n > 1) {
        s.upper[0] = -s.go;
        s.lower[1] = -s.go;
    }
    for (int i = 1; i < n; ++i) {
        const std::size_t c = static_cast<std::size_t>(i - 1);
        double g = i == 1 ? s.go : 0.0;
        if (i >= 2) g += s.link[c - 1];
        if (i < n - 1) {
            g += s.link[c];
            s.upper[static_cast<std::size_t>(i)] = -s.link[c];
            s.lower[static_cast<std::size_t>(i + 1)] = -s.link[c];
        }
        s.diag[static_cast<std::size_t>(i)] = s.cap[c] / dt + g;
    }
    s.diag[static_cast<std::size_t>(n - 1)] += s.gb;
    // Thomas factorisation.
    s.cprime.assign(static_cast<std::size_t>(n), 0);
    s.denom.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double den = s.diag[k] - (i > 0 ? s.lower[k] * s.cprime[k - 1] : 0.0);
        s.denom[k] = den;
        s.cprime[k] = s.upper[k] / den;
    }
}

void solve(const SurfaceNet& s, std::vector<double>& b) {
    const std::size_t n = b.size();
    for (std::size_t i = 0; i < n; ++i) b[i] = (b[i] - (i > 0 ? s.lower[i] * b[i - 1] : 0.0)) / s.denom[i];
    for (std::size_t i = n - 1; i-- > 0;) b[i] -= s.cprime[i] * b[i + 1];
}

// The network stepped implicitly with time step dt (hours) from every
// node at 0: each step holds the air at `air` and puts the radiant gain
// `share` on the surfaces (the fixed nodes behind them stay at 0), and
// gives the heat from the surfaces to the air at its end.
struct NetworkRun {
    std::vector<SurfaceNet> nets;
    double dt;
    std::vector<std::vector<double>> T, rhs;
    NetworkRun(std::vector<SurfaceNet> n, double step) : nets(std::move(n)), dt(step), T(nets.size()), rhs(nets.size()) {
        for (std::size_t j = 0; j < nets.size(); ++j) T[j].assign(1 + nets[j].cap.size(), 0.0);
        setStep(step);
    }
    // Factorises the implicit system for time step `step` (hours), keeping
    // the node temperatures reached so far.
    void setStep(double step) {
        dt = step;
        for (SurfaceNet& s : nets) {
            factor(s, dt);
            s.unitR.assign(1 + s.cap.size(), 0.0);
            s.unitR[0] = s.gr;
            solve(s, s.unitR);
        }
    }
    double advance(const std::vector<double>& share, double air) {
        double num = 0, den = 0;
        for (std::size_t j = 0; j < nets.size(); ++j) {
            const SurfaceNet& s = nets[j];
            auto& b = rhs[j];
            b.assign(T[j].size(), 0.0);
            b[0] = share[j] + s.gc * air;
            for (std::size_t c = 0; c < s.cap.size(); ++c) b[c + 1] = s.cap[c] / dt * T[j][c + 1];
            solve(s, b);
            num += s.gr * b[0];
            den += s.gr * (1.0 - s.unitR[0]);
        }
        // The radiant star node holds no heat: its net exchange is 0.
        const double R = den > 0 ? num / den : 0.0;
        double q = 0;
        for (std::size_t j = 0; j < nets.size(); ++j) {
            for (std::size_t c = 0; c < T[j].size(); ++c) T[j][c] = rhs[j][c] + R * nets[j].unitR[c];
            q += nets[j].gc * T[j][0];
        }
        return q;
    }
};

// Hourly averages of that heat after a unit step of the radiant gain and
// the air temperature; it stops once an hour past the first day comes
// within 1e-6 x `scale` of `settled`.
//
// The first `fineHours` hours are stepped by the minute, where the room's
// fast modes shape the response; after them only slow modes remain, whose
// decay ten-minute steps follow as closely as the fit can use (each hour the
// trapezoidal mean of its steps), at a tenth of the cost: most of a room's
// response time lies in that tail.
std::vector<double> networkStep(std::vector<SurfaceNet> nets, const std::vector<double>& share, double air, double settled,
                                double scale, int fineHours) {
    NetworkRun run(std::move(nets), 1.0 / kStepsPerHour);
    std::vector<double> out;
    double last = 0;  // the heat at the end of the previous step
    for (int hour = 0; hour < kMaxHours; ++hour) {
        double sum = 0;
        if (hour < fineHours) {
            for (int step = 0; step < kStepsPerHour; ++step) sum += last = run.advance(share, air);
            out.push_back(sum / kStepsPerHour);
        } else {
            if (hour == fineHours) run.setStep(1.0 / kCoarseStepsPerHour);
            for (int step = 0; step < kCoarseStepsPerHour; ++step) {
                const double q = run.advance(share, air);
                sum += 0.5 * (last + q);
                last = q;
            }
            out.push_back(sum / kCoarseStepsPerHour);
        }
        if (hour > 24 && std::fabs(settled - out.back()) < 1e-6 * scale) break;
    }
    return out;
}

// Hourly average load of a unit step of radiant gain spread by `share`
// (sums to 1) over the surfaces: every far side adiabatic, so it settles
// at 1.
std::vector<double> radiantStep(std::vector<SurfaceNet> nets, const std::vector<double>& share, int fineHours) {
    for (auto& s : nets) s.gb = 0;
    return networkStep(std::move(nets), share, 0.0, 1.0, 1.0, fineHours);
}

// Weight of hour k in the fit: the first two days count fully, later hours
// less (their mean is kept exactly by the steady-state gain anyway).
double hourWeight(std::size_t k) {
    const double d = static_cast<double>(k) / 48.0;
    return d <= 1 ? 1.0 : 1.0 / (d * d);
}

// The fit's data: the remaining step r_k = 1 - s_k and the hourly
// frequency response at the harmonics of a day, H(e^(i w n)) with
// H(z) = sum_k h_k z^-k, h_k = s_k - s_(k-1).
struct FitData {
    std::vector<double> r;
    std::vector<std::complex<double>> z, h;
};
constexpr int kHarmonics = 4;
constexpr double kHarmonicWeight = 20.0;

// Weighted least squares for g1, g2 at given rates: the step
// r_k ~ g1 p1^k + g2 p2^k and the daily harmonics
// H - 1 ~ g1 f1(z) + g2 f2(z), f(z) = (1 - p) z^-1 / (1 - p z^-1) - 1.
double fitWeights(const FitData& d, double p1, double p2, double& g1, double& g2) {
    double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    auto row = [&](double x1, double x2, double y, double c) {
        a11 += c * x1 * x1;
        a12 += c * x1 * x2;
        a22 += c * x2 * x2;
        b1 += c * x1 * y;
        b2 += c * x2 * y;
    };
    auto basis = [](double p, std::complex<double> z) { return (1 - p) / z / (1.0 - p / z) - 1.0; };
    double e1 = 1, e2 = 1;
    for (std::size_t k = 0; k < d.r.size(); ++k) {
        row(e1, e2, d.r[k], hourWeight(k));
        e1 *= p1;
        e2 *= p2;
    }
    for (std::size_t n = 0; n < d.z.size(); ++n) {
        const std::complex<double> f1 = basis(p1, d.z[n]), f2 = basis(p2, d.z[n]), y = d.h[n] - 1.0;
        row(f1.real(), f2.real(), y.real(), kHarmonicWeight);
        row(f1.imag(), f2.imag(), y.imag(), kHarmonicWeight);
    }
    const double det = a11 * a22 - a12 * a12;
    if (std::fabs(det) < 1e-14 * a11 * a22) {
        // Rates too close: one exponential.
        g1 = 0;
        g2 = a22 > 0 ? b2 / a22 : 0;
    } else {
        g1 = (b1 * a22 - b2 * a12) / det;
        g2 = (a11 * b2 - a12 * b1) / det;
    }
    double err = 0;
    e1 = e2 = 1;
    for (std::size_t k = 0; k < d.r.size(); ++k) {
        const double v = d.r[k] - g1 * e1 - g2 * e2;
        err += hourWeight(k) * v * v;
        e1 *= p1;
        e2 *= p2;
    }
    for (std::size_t n = 0; n < d.z.size(); ++n)
        err += kHarmonicWeight * std::norm(d.h[n] - 1.0 - g1 * basis(p1, d.z[n]) - g2 * basis(p2, d.z[n]));
    return err;
}

// The same least squares over a grid of rates, set up once: every sum that
// involves one rate only is formed per rate, so a pair costs one sum over
// the hours (the cross term). The error of a pair comes from the normal
// equations, err = y'Cy - 2 g'b + g'Ag, as exact as the search needs (the
// refinement around the best pair computes it directly again).
class GridFit {
public:
    GridFit(const FitData& d, const std::vector<double>& rates) : d_(d), n_(rates.size()) {
        const std::size_t hours = d.r.size(), harmonics = d.z.size();
        weighted_.assign(n_ * hours, 0.0);
        power_.assign(n_ * hours, 0.0);
        basis_.assign(n_ * harmonics, {});
        aa_.assign(n_, 0.0);
        b_.assign(n_, 0.0);
        for (std::size_t k = 0; k < hours; ++k) yy_ += hourWeight(k) * d.r[k] * d.r[k];
        for (std::size_t m = 0; m < harmonics; ++m) yy_ += kHarmonicWeight * std::norm(d.h[m] - 1.0);
        for (std::size_t i = 0; i < n_; ++i) {
            const double p = rates[i];
            double e = 1;
            for (std::size_t k = 0; k < hours; ++k) {
                const double c = hourWeight(k);
                power_[i * hours + k] = e;
                weighted_[i * hours + k] = c * e;
                aa_[i] += c * e * e;
                b_[i] += c * e * d.r[k];
                e *= p;
            }
            for (std::size_t m = 0; m < harmonics; ++m) {
                const std::complex<double> f = (1 - p) / d.z[m] / (1.0 - p / d.z[m]) - 1.0, y = d.h[m] - 1.0;
                basis_[i * harmonics + m] = f;
                aa_[i] += kHarmonicWeight * std::norm(f);
                b_[i] += kHarmonicWeight * (f.real() * y.real() + f.imag() * y.imag());
            }
        }
    }

    double error(std::size_t i, std::size_t j) const {
        const std::size_t hours = d_.r.size(), harmonics = d_.z.size();
        const double* wi = &weighted_[i * hours];
        const double* ej = &power_[j * hours];
        double a12 = 0;
        for (std::size_t k = 0; k < hours; ++k) a12 += wi[k] * ej[k];
        for (std::size_t m = 0; m < harmonics; ++m) {
            const std::complex<double> f1 = basis_[i * harmonics + m], f2 = basis_[j * harmonics + m];
            a12 += kHarmonicWeight * (f1.real() * f2.real() + f1.imag() * f2.imag());
        }
        const double a11 = aa_[i], a22 = aa_[j], b1 = b_[i], b2 = b_[j];
        double g1 = 0, g2 = 0;
        const double det = a11 * a22 - a12 * a12;
        if (std::fabs(det) < 1e-14 * a11 * a22) {
            g2 = a22 > 0 ? b2 / a22 : 0;
        } else {
            g1 = (b1 * a22 - b2 * a12) / det;
            g2 = (a11 * b2 - a12 * b1) / det;
        }
        return yy_ - 2 * (g1 * b1 + g2 * b2) + g1 * g1 * a11 + 2 * g1 * g2 * a12 + g2 * g2 * a22;
    }

private:
    const FitData& d_;
    std::size_t n_;
    std::vector<double> weighted_, power_;             // c_k p^k and p^k, per rate
    std::vector<std::complex<double>> basis_;          // f(p, z_m), per rate
    std::vector<double> aa_, b_;                       // the one-rate sums
    double yy_ = 0;
};

Weights fromStep(const std::vector<double>& s) {
    Weights w;
    FitData r;
    double worst = 0;
    for (double v : s) {
        r.r.push_back(1.0 - v);
        worst = std::max(worst, std::fabs(1.0 - v));
    }
    if (worst < 1e-7) return w;  // no storage: loads equal gains
    const double pi = std::acos(-1.0);
    for (int n = 1; n <= kHarmonics; ++n) {
        const std::complex<double> z = std::polar(1.0, 2 * pi * n / 24.0);
        std::complex<double> h = 0, zk = 1;
        for (std::size_t k = 0; k < s.size(); ++k) {
            h += (s[k] - (k ? s[k - 1] : 0.0)) / zk;
            zk *= z;
        }
        r.z.push_back(z);
        r.h.push_back(h);
    }
    // Time constants from 0.1 h to 300 h, log-spaced, then refined.
    auto rate = [](double lt) { return std::exp(-1.0 / std::exp(lt)); };
    const double lo = std::log(0.1), hi = std::log(300.0);
    const int grid = 48;
    double best = 1e300, bt1 = lo, bt2 = hi, g1 = 0, g2 = 0;
    {
        std::vector<double> rates(grid);
        for (int i = 0; i < grid; ++i) rates[static_cast<std::size_t>(i)] = rate(lo + (hi - lo) * i / (grid - 1));
        const GridFit fit(r, rates);
        int bi = 0, bj = grid - 1;
        double bestGrid = 1e300;
        for (int i = 0; i < grid; ++i)
            for (int j = i + 1; j < grid; ++j) {
                const double e = fit.error(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
                if (e < bestGrid) bestGrid = e, bi = i, bj = j;
            }
        bt1 = lo + (hi - lo) * bi / (grid - 1);
        bt2 = lo + (hi - lo) * bj / (grid - 1);
        best = fitWeights(r, rate(bt1), rate(bt2), g1, g2);
    }
    double step = (hi - lo) / (grid - 1);
    for (int it = 0; it < 60 && step > 1e-5; ++it) {
        bool moved = false;
        for (int dim = 0; dim < 2; ++dim)
            for (int sgn = -1; sgn <= 1; sgn += 2) {
                double t1 = bt1, t2 = bt2;
                (dim == 0 ? t1 : t2) += sgn * step;
                if (t1 < lo || t2 > hi || t1 >= t2) continue;
                double a, b;
                const double e = fitWeights(r, rate(t1), rate(t2), a, b);
                if (e < best) best = e, bt1 = t1, bt2 = t2, g1 = a, g2 = b, moved = true;
            }
        if (!moved) step *= 0.5;
    }
    const double p1 = rate(bt1), p2 = rate(bt2);
    w.v0 = 1.0 - g1 - g2;
    w.w1 = p1 + p2;
    w.w2 = -p1 * p2;
    w.v1 = -w.v0 * w.w1 + g1 * (1 - p1) + g2 * (1 - p2);
    w.v2 = -w.v0 * w.w2 - g1 * (1 - p1) * p2 - g2 * (1 - p2) * p1;
    return w;
}

SurfaceNet netOf(const RoomSurface& s) {
    SurfaceNet n;
    double behind = 0;  // resistance from the last node to the far face
    for (const Slab& l : s.layers) behind += l.hasMass() ? 0.0 : l.r();
    n.area = s.area;
    double hr, hc;
    splitFilm(s.film, hr, hc);
    n.gr = hr * s.area;
    n.gc = hc * s.area;
    const Chain ch = discretise(s.layers, 40);
    if (!ch.cap.empty()) {
        n.go = ch.outer * s.area;
        for (double c : ch.cap) n.cap.push_back(c * s.area);
        for (double l : ch.link) n.link.push_back(l * s.area);
        behind = ch.inner > 0 ? 1.0 / ch.inner : 0.0;
    }
    if (s.outside > 0) n.gb = s.area / (behind + 1.0 / s.outside);
    return n;
}

// The room's network and the two ways a radiant gain is spread over its
// surfaces: by area, and on the floor surfaces by area (by area over all
// when the room has no floor).
struct RoomNet {
    std::vector<SurfaceNet> nets;
    std::vector<double> byArea, onFloor;
};

RoomNet roomNet(const std::vector<RoomSurface>& surfaces) {
    RoomNet r;
    double total = 0, floorArea = 0;
    for (const RoomSurface& s : surfaces) {
        if (s.area <= 0) continue;
        r.nets.push_back(netOf(s));
        total += s.area;
        if (s.floor) floorArea += s.area;
    }
    if (r.nets.empty() || total <= 0) return {};
    for (const RoomSurface& s : surfaces) {
        if (s.area <= 0) continue;
        r.byArea.push_back(s.area / total);
        r.onFloor.push_back(floorArea > 0 ? (s.floor ? s.area / floorArea : 0.0) : s.area / total);
    }
    return r;
}

}  // namespace

RoomWeights roomWeightingFactors(const std::vector<RoomSurface>& surfaces, int fineHours) {
    RoomWeights out;
    const RoomNet room = roomNet(surfaces);
    if (room.nets.empty()) return out;
    const std::vector<double> area = radiantStep(room.nets, room.byArea, fineHours);
    const std::vector<double> floor = radiantStep(room.nets, room.onFloor, fineHours);
    auto group = [&](const std::vector<double>& step, double radiant) {
        std::vector<double> s(step.size());
        for (std::size_t k = 0; k < step.size(); ++k) s[k] = (1 - radiant) + radiant * step[k];
        return fromStep(s);
    };
    out.group[0] = group(floor, 1.0);
    out.group[1] = group(area, kRadiantLighting);
    out.group[2] = group(area, kRadiantTaskLighting);
    out.group[3] = group(area, kRadiantInternal);
    out.group[4] = group(area, kRadiantConduction);
    return out;
}

std::vector<double> radiantStepResponse(const std::vector<RoomSurface>& surfaces, bool onFloorOnly, int fineHours) {
    const RoomNet room = roomNet(surfaces);
    if (room.nets.empty()) return {};
    return radiantStep(room.nets, onFloorOnly ? room.onFloor : room.byArea, fineHours);
}

std::vector<double> airTemperatureStep(const std::vector<RoomSurface>& surfaces, double& settled, int fineHours) {
    std::vector<SurfaceNet> nets;
    double gc = 0;
    for (const RoomSurface& s : surfaces) {
        if (s.area <= 0) continue;
        nets.push_back(netOf(s));
        gc += nets.back().gc;
    }
    settled = 0;
    if (nets.empty()) return {};
    const std::vector<double> none(nets.size(), 0.0);
    // The settled state: one implicit step far longer than any of the
    // room's time constants.
    NetworkRun steady(nets, 1e12);
    settled = gc - steady.advance(none, 1.0);
    std::vector<double> s = networkStep(std::move(nets), none, 1.0, gc - settled, gc, fineHours);
    for (double& v : s) v = gc - v;
    return s;
}

std::vector<RoomSurface> floorWeightRoom(double floorWeight, double floorArea, double height) {
    if (height <= 0) height = 10;
    Slab gypsum;
    gypsum.thickness = 0.052;
    gypsum.conductivity = 0.093;
    gypsum.density = 50;
    gypsum.specificHeat = 0.26;
    Slab slab;
    slab.thickness = floorWeight / kSlabDensity;
    slab.conductivity = kSlabConductivity;
    slab.density = kSlabDensity;
    slab.specificHeat = kSlabSpecificHeat;
    std::vector<RoomSurface> room(3);
    room[0].area = floorArea;
    room[0].layers = {slab};
    room[0].floor = true;
    room[1].area = floorArea;
    room[1].layers = {gypsum};
    room[2].area = 4 * std::sqrt(floorArea) * height;
    room[2].layers = {gypsum};
    return room;
}

RoomWeights floorWeightFactors(double floorWeight, double floorArea, double height) {
    if (floorWeight <= 0 || floorArea <= 0) return RoomWeights{};
    return roomWeightingFactors(floorWeightRoom(floorWeight, floorArea, height));
}

}  // namespace kelvoparse::thermal

#include <cstring>

#include "engine/lds/records.h"

namespace kelvoparse::thermal {

namespace {
std::int32_t realBits(double v) {
    const float f = static_cast<float>(v);
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
}  // namespace

void putWeights(const RoomWeights& weights, std::vector<std::int32_t>& record) {
    namespace wf = engine::ldsrec::wfac;
    const int first[5] = {wf::kSolar, wf::kLighting, wf::kTaskLighting, wf::kInternal, wf::kConduction};
    for (int g = 0; g < 5; ++g) {
        const Weights& w = weights.group[static_cast<std::size_t>(g)];
        // V0 takes the rounding so that the stored steady-state gain is 1
        // as closely as single precision allows.
        // With W1, W2, V1 and V2 rounded first, V0 = (1 - W1 - W2) - V1 - V2
        // is exact in single precision for every value of the fit (all are
        // multiples of 2^-24 and V0 is below 1), so the stored factors keep a
        // steady-state gain of exactly 1.
        const float v1 = static_cast<float>(w.v1), v2 = static_cast<float>(w.v2);
        const float w1 = static_cast<float>(w.w1), w2 = static_cast<float>(w.w2);
        const float v0 = static_cast<float>((1.0 - static_cast<double>(w1) - static_cast<double>(w2)) - static_cast<double>(v1) -
                                            static_cast<double>(v2));
        const float v[5] = {v0, v1, v2, w1, w2};
        for (int k = 0; k < 5; ++k) record[static_cast<std::size_t>(first[g] + k)] = realBits(v[k]);
    }
}

void putConstructionTerms(const ResponseFactors& rf, std::vector<std::int32_t>& record) {
    namespace cs = engine::ldsrec::cons;
    record[cs::kUValue] = realBits(rf.u);
    record[cs::kTerms] = rf.terms;
    record[cs::kRatio] = realBits(rf.ratio);
    for (int k = 0; k < rf.terms && k < cs::kMaxTerms; ++k) {
        record[static_cast<std::size_t>(cs::outsideFactor(k))] = realBits(rf.x[static_cast<std::size_t>(k)]);
        record[static_cast<std::size_t>(cs::crossFactor(k))] = realBits(rf.y[static_cast<std::size_t>(k)]);
    }
}

}  // namespace kelvoparse::thermal

namespace kelvoparse::thermal {

RoomSurface defaultFloor(double area) {
    Slab slab;
    slab.thickness = 4.0 / 12.0;
    slab.conductivity = kSlabConductivity;
    slab.density = kSlabDensity;
    slab.specificHeat = kSlabSpecificHeat;
    RoomSurface s;
    s.area = area;
    s.layers = {slab};
    s.floor = true;
    return s;
}

double massPerArea(const std::vector<Slab>& layers) {
    double m = 0;
    for (const Slab& s : layers)
        if (s.hasMass()) m += s.density * s.thickness;
    return m;
}

RoomSurface roomSurface(const LayerStack& stack, double area, bool floor) {
    RoomSurface s;
    s.area = area;
    s.layers.assign(stack.layers.rbegin(), stack.layers.rend());
    s.film = stack.insideFilm > 0 ? stack.insideFilm : 0.68;
    s.floor = floor;
    return s;
}

}  // namespace kelvoparse::thermal
