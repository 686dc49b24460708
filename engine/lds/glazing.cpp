// Glazing-layer thermal model (see engine/lds/glazing.h).
#include "engine/lds/glazing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/messages.h"

namespace engine::glazing {

namespace {

// Matrices here are stored by columns with a fixed stride, so element (1, 2) lies at 2 * LD + 1
// whatever order is in use. An array handed to at, unit or MATINV must keep this stride even when
// the system is smaller.
constexpr int LD = kMaxFaces;  // leading dimension of the square matrices
constexpr unsigned kStopBoxStyle = 0x2010;

inline double& at(double* m, int r, int c) { return m[c * LD + r]; }
inline double at(const double* m, int r, int c) { return m[c * LD + r]; }

// Writes just the leading n by n block. The rest of a local matrix stays uninitialised, so loops
// over it must stop at n.
void unit(double* m, int n) {
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) at(m, r, c) = (r == c) ? 1.0 : 0.0;
}

// Radiative conductance across a pair of faces whose temperatures are equal:
// the linearised exchange, with the emissivities as an opaque pair.
double linearised(double t, double e1, double e2) {
    double inv = 0.0;
    if (e1 > 0.0) inv += 1.0 / e1;
    if (e2 > 0.0) inv += 1.0 / e2;
    // A face that emits nothing exchanges nothing. With both emissivities above 0 and at most 1,
    // inv is at least 2, so the divisor below is at least 1; for 0.84 and 0.84 it is 2.381 - 1 =
    // 1.381.
    if (e1 <= 0.0 || e2 <= 0.0) return 0.0;
    return 4.0 * kSigma * t * t * t / (inv - 1.0);
}

// Everything one evaluation of the faces produces.
struct Pass {
    int n = 0;
    int N = 0;
    double E[kMaxFaces] = {};
    double dE[kMaxFaces] = {};  // d E_f / d T_f
    // S is what a face sends out before any exchange between layers: its own emission plus ambient
    // radiation reflected or transmitted at the two outermost layers. J is the total after all the
    // exchanges.
    double S[kMaxFaces] = {};
    double J[kMaxFaces] = {};
    double hGap[kMaxGaps] = {};
    double dhGap[kMaxGaps] = {};  // d h_j / d T of either facing face (slope part)
    double hrGap[kMaxGaps] = {};
    double hIn = 0.0, hrIn = 0.0, hOut = 0.0, hrOut = 0.0;
};

// Working state of one THERM call. Faces run from outdoors to the room: layer i has outside face
// 2i and inside face 2i+1. Interface 0 is the outdoor film, interface n the room film, and gap j
// is interface j+1. evaluate turns the face temperatures T into p, R and Rt; residuals and
// jacobian read those, and splitFaces uses the same R to derive new faces from the layer
// temperatures L. Each of them therefore relies on an evaluate made beforehand.
struct Solver {
    RunState& rs;
    const Glazing& g;
    int n;
    int N;
    double To, Tr, Eo, Er;
    bool warmOutside;
    double rho[kMaxFaces] = {};
    double eps[kMaxFaces] = {};
    double tau[kMaxLayers] = {};
    // The layer temperature sits at mid-thickness, with half the layer's resistance on either side
    // of it.
    double halfR[kMaxLayers] = {};  // 0.5 / C_i
    double Minv[LD * LD] = {};
    double L[kMaxLayers] = {};
    double T[kMaxFaces] = {};
    double R[kMaxLayers + 1] = {};
    double Rt[kMaxLayers + 1] = {};
    Pass p;

    // The counts taken here are the raw ones. THERM replaces them with clamped counts and sets the
    // temperatures, emissive powers and optical values before it calls a method.
    Solver(RunState& r, const Glazing& gl) : rs(r), g(gl), n(gl.layers), N(2 * gl.layers) {}

    // Long-wave exchange matrix of the radiosities (IRMAT), inverted once.
    bool buildExchange() {
        // Row f states that J[f], less what face f reflects or transmits from the facing faces,
        // equals its source S[f]. Neither rho nor tau depends on temperature, so the inverse holds
        // for every iteration.
        double M[LD * LD];
        unit(M, N);
        for (int i = 0; i < n; ++i) {
            const int a = 2 * i;      // outside face of layer i+1 (0-based)
            const int b = 2 * i + 1;  // inside face
            // The outermost face has no glass in front of it and the innermost none behind. Their
            // missing terms come from the ambients, which evaluate adds to S instead.
            if (i >= 1) {
                at(M, a, a - 1) = -rho[a];
                at(M, b, a - 1) = -tau[i];
            }
            if (i <= n - 2) {
                at(M, a, b + 1) = -tau[i];
                at(M, b, b + 1) = -rho[b];
            }
        }
        return MATINV(rs, M, Minv, N);
    }

    // Spaces the layers evenly between the two air temperatures: 270 and 294 with two layers give
    // 278 and 286. Both faces start at the layer temperature because splitFaces needs resistances
    // that do not exist before the first evaluate.
    void guess() {
        for (int i = 0; i < n; ++i) {
            L[i] = To + (i + 1) * (Tr - To) / (n + 1);
            T[2 * i] = T[2 * i + 1] = L[i];
        }
    }

    // Face temperatures from the layer temperatures by the resistance split.
    // The pair of faces of a gap is solved together (the two-by-two system
    // the alternating sweep converges to).
    void splitFaces() {
        // An end face is the conductance-weighted mean of its layer and the adjoining air. With a
        // layer at 280 and g1 = 500, air at 270 and 1/R = 25, the face is 146750 / 525 = 279.52.
        const double g1 = 1.0 / halfR[0];
        T[0] = (L[0] * g1 + To / R[0]) / (g1 + 1.0 / R[0]);
        const double gn = 1.0 / halfR[n - 1];
        T[N - 1] = (L[n - 1] * gn + Tr / R[n]) / (gn + 1.0 / R[n]);
        for (int j = 0; j < n - 1; ++j) {
            const double ga = 1.0 / halfR[j];
            const double gb = 1.0 / halfR[j + 1];
            const double gg = 1.0 / R[j + 1];
            // Heat reaching each face through its half layer must equal heat crossing the gap,
            // which gives two equations solved by Cramer's rule. The determinant expands to ga*gb
            // + gg*(ga + gb), so it is positive while the conductances are.
            const double det = (ga + gg) * (gb + gg) - gg * gg;
            const double ra = L[j] * ga;
            const double rb = L[j + 1] * gb;
            T[2 * j + 1] = (ra * (gb + gg) + gg * rb) / det;
            T[2 * j + 2] = ((ga + gg) * rb + gg * ra) / det;
        }
    }

    // Steps a-e: sources, gap convection, films, radiosities, resistances.
    void evaluate() {
        p.n = n;
        p.N = N;
        for (int f = 0; f < N; ++f) {
            const double t2 = T[f] * T[f];
            p.E[f] = kSigma * eps[f] * t2 * t2;
            // The derivative of a fourth power is four times the value over T, which needs a
            // nonzero absolute temperature.
            p.dE[f] = 4.0 * p.E[f] / T[f];
            p.S[f] = p.E[f];
        }
        // Outdoors and room act as black radiators of strength Eo and Er. With a single layer N -
        // 2 is 0, so face 0 takes both a reflected and a transmitted term; hence the additions.
        p.S[0] += rho[0] * Eo;
        p.S[1] += tau[0] * Eo;
        p.S[N - 2] += tau[n - 1] * Er;
        p.S[N - 1] += rho[N - 1] * Er;
        for (int r = 0; r < N; ++r) {
            double s = 0.0;
            for (int c = 0; c < N; ++c) s += at(Minv, r, c) * p.S[c];
            p.J[r] = s;
        }
        for (int j = 0; j < n - 1; ++j) {
            const double t1 = T[2 * j + 1];
            const double t2 = T[2 * j + 2];
            const double width = g.gapWidth[j];
            const GasState gs = GASSES(g.gas[j], width, t1, t2);
            const double nu = NUSSLT(g.tiltDeg, gs.grashof * gs.prandtl, warmOutside);
            p.hGap[j] = nu * gs.conductivity / width;
            // Each face moves the gap's mean temperature by half its own change, hence 0.5. Just
            // the conductivity's slope is followed; nu is held fixed.
            p.dhGap[j] = 0.5 * gs.conductivitySlope * nu / width;
            const double dt = t1 - t2;
            // The coefficient is net radiation over temperature difference, which becomes 0/0 as
            // the faces meet. Below 1e-9 the limiting value is used.
            p.hrGap[j] = std::fabs(dt) > 1e-9 ? (p.J[2 * j + 1] - p.J[2 * j + 2]) / dt
                                              : linearised(0.5 * (t1 + t2), eps[2 * j + 1], eps[2 * j + 2]);
        }
        p.hIn = FILMI(g.tiltDeg, T[N - 1], Tr);
        const double dIn = T[N - 1] - Tr;
        p.hrIn = std::fabs(dIn) > 1e-9 ? (p.J[N - 1] - Er) / dIn
                                       : eps[N - 1] * 4.0 * kSigma * Tr * Tr * Tr;
        const double tilt = g.tiltDeg * 0.01745329;
        // Without a callback the convective film is zero, and R[0] then rests on radiation alone.
        p.hOut = g.exteriorFilm ? g.exteriorFilm(g.filmContext, g.windMs, g.leeward, To, T[0], tilt) : 0.0;
        const double dOut = To - T[0];
        p.hrOut = std::fabs(dOut) > 1e-9 ? (Eo - p.J[0]) / dOut
                                         : eps[0] * 4.0 * kSigma * To * To * To;
        R[0] = 1.0 / (p.hOut + p.hrOut);
        for (int j = 0; j < n - 1; ++j) R[j + 1] = 1.0 / (p.hGap[j] + p.hrGap[j]);
        R[n] = 1.0 / (p.hIn + p.hrIn);
        // R spans air or gap only, while Rt runs from one temperature node to the next. An outdoor
        // R of 0.04 with a half layer of 0.002 gives Rt[0] = 0.042; a gap takes in a half layer
        // from both sides.
        Rt[0] = R[0] + halfR[0];
        for (int j = 0; j < n - 1; ++j) Rt[j + 1] = R[j + 1] + halfR[j] + halfR[j + 1];
        Rt[n] = R[n] + halfR[n - 1];
    }

    // Below means towards outdoors and above towards the room; past the end layers the air
    // temperatures stand in.
    double layerBelow(int i) const { return i == 0 ? To : L[i - 1]; }
    double layerAbove(int i) const { return i == n - 1 ? Tr : L[i + 1]; }

    void residuals(double* F) const {
        for (int i = 0; i < n; ++i)
            F[i] = (L[i] - layerBelow(i)) / Rt[i] + (L[i] - layerAbove(i)) / Rt[i + 1] - g.absorbed[i];
    }

    // Jacobian of the residuals with respect to the layer temperatures. The
    // residual of layer i is the flow it passes inward less the flow it
    // receives from outside less its absorbed solar; the flows are written
    // with the face temperatures (convection plus the radiosity exchange,
    // whose derivative is exact through the inverted exchange matrix), and
    // each face follows its layer by the weight of the resistance split.
    void jacobian(double* Jac) const {
        // dQ[m][f]: derivative of interface flow m (positive inward) by T_f.
        double dQ[kMaxLayers + 1][kMaxFaces] = {};
        for (int f = 0; f < N; ++f) {
            const double dEf = p.dE[f];
            // Only emission varies with temperature in S, so the change of J[r] with T[f] is
            // Minv(r, f) times dE[f]. The minus sign follows from counting inward flow, Eo - J[0],
            // as positive.
            dQ[0][f] = -at(Minv, 0, f) * dEf;
            for (int j = 0; j < n - 1; ++j)
                dQ[j + 1][f] = (at(Minv, 2 * j + 1, f) - at(Minv, 2 * j + 2, f)) * dEf;
            dQ[n][f] = at(Minv, N - 1, f) * dEf;
        }
        dQ[0][0] -= p.hOut;
        for (int j = 0; j < n - 1; ++j) {
            const double dt = T[2 * j + 1] - T[2 * j + 2];
            // Product rule on h * dt: the h term changes sign between the two faces, but the slope
            // term does not, because either face warms the gas.
            dQ[j + 1][2 * j + 1] += p.hGap[j] + dt * p.dhGap[j];
            dQ[j + 1][2 * j + 2] += -p.hGap[j] + dt * p.dhGap[j];
        }
        dQ[n][N - 1] += 1.25 * p.hIn;  // h dT with h ~ |dT|^0.25
        double weight[kMaxFaces];
        for (int f = 0; f < N; ++f) {
            const int layer = f / 2;
            const int iface = (f % 2 == 0) ? layer : layer + 1;  // interface the face looks onto
            const double gh = 1.0 / halfR[layer];
            // Share of a layer's temperature change that reaches its face, with the far side held
            // fixed: 500 / (500 + 25) = 0.952.
            weight[f] = gh / (gh + 1.0 / R[iface]);
        }
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i) at(Jac, i, k) = 0.0;
        for (int i = 0; i < n; ++i)
            for (int f = 0; f < N; ++f) {
                // Both faces of a layer add to the same column, f / 2, so the block has to be
                // zeroed first.
                const double d = (dQ[i + 1][f] - dQ[i][f]) * weight[f];
                at(Jac, i, f / 2) += d;
            }
    }

    double heatToRoom() const { return (p.J[N - 1] - Er) + p.hIn * (T[N - 1] - Tr); }
    double heatToOutdoors() const { return (p.J[0] - Eo) + p.hOut * (T[0] - To); }
};

}  // namespace

// Reads n + 1 resistances, one per interface. Values 0.05, 0.18 and 0.13 sum to 0.36 and give u =
// 2.78.
void UVALW3(const double* rt, std::int32_t n, double& u, double& sum) {
    sum = 0.0;
    for (int i = 0; i <= n; ++i) sum += rt[i];
    u = sum > 0.0 ? 1.0 / sum : 0.0;
}

double EDGE(RunState& rs, double u, double widthMm, double heightMm, std::int32_t spacer, bool debug) {
    static constexpr double kC[kSpacerTypes][3] = {
        {2.33, -0.01, 0.138}, {1.03, 0.76, 0.0085}, {0.82, 0.80, 0.0022}, {0.35, 0.83, 0.018}, {0.0, 1.0, 0.0}};
    // A spacer number out of range takes the last table row.
    const int s = (spacer >= 1 && spacer <= kSpacerTypes) ? spacer : kSpacerTypes;
    // Quadratic in the centre value: spacer 1 with u = 2 gives 2.33 - 0.02 + 0.552 = 2.862.
    const double ue = kC[s - 1][0] + kC[s - 1][1] * u + kC[s - 1][2] * u * u;
    // The edge band takes 63.5 mm from each side. A 1000 by 1000 pane has 762129 of centre area
    // and 237871 of edge, so the values 2 and 2.862 average to about 2.205.
    const double ac = std::max(0.0, (widthMm - 127.0) * (heightMm - 127.0));
    const double ae = widthMm * heightMm - ac;
    const double total = ac + ae;
    const double result = total > 0.0 ? (ue * ae + u * ac) / total : u;
    if (debug) {
        char buf[160];
        std::snprintf(buf, sizeof buf, " EDGE: u,uedge,ag,ae,wwid,white,uig=%12.5G%12.5G%12.5G%12.5G%12.5G%12.5G%12.5G",
                      u, ue, ac, ae, widthMm, heightMm, result);
        listing(rs, buf);
    }
    return result;
}

// Gauss-Jordan elimination: the row operations that reduce a to the identity build the inverse in
// inv. The caller's a is destroyed, the two arrays must be distinct, and inv is incomplete when
// false is returned.
bool MATINV(RunState& rs, double* a, double* inv, std::int32_t n) {
    unit(inv, n);
    for (int k = 0; k < n; ++k) {
        if (at(a, k, k) == 0.0) {
            int swap = -1;
            for (int r = k + 1; r < n; ++r)
                if (at(a, r, k) != 0.0) {
                    swap = r;
                    break;
                }
            if (swap < 0) {
                listing(rs, " GLASS CONDUCTION CALCULATION FAILED IN MATINV.");
                listing(rs, " PLEASE REPORT THIS RUN TO THE ENGINE SUPPORT OFFICE.");
                MESSAGEBOX(rs, "Errors during MATINV glass conduction - ABORTING", "MATINV Errors", kStopBoxStyle);
                rs.setStatus(1);
                return false;
            }
            // Swapping the same rows in both arrays keeps inv the record of the operations done on
            // a.
            for (int c = 0; c < n; ++c) {
                std::swap(at(a, k, c), at(a, swap, c));
                std::swap(at(inv, k, c), at(inv, swap, c));
            }
        }
        // Copied first, because the loop overwrites a(k, k) when c reaches k. The factor f below
        // is copied for the same reason.
        const double pivot = at(a, k, k);
        for (int c = 0; c < n; ++c) {
            at(a, k, c) /= pivot;
            at(inv, k, c) /= pivot;
        }
        for (int r = 0; r < n; ++r) {
            if (r == k) continue;
            const double f = at(a, r, k);
            if (f == 0.0) continue;
            for (int c = 0; c < n; ++c) {
                at(a, r, c) -= f * at(a, k, c);
                at(inv, r, c) -= f * at(inv, k, c);
            }
        }
    }
    return true;
}

GasState GASSES(const GapGas& gas, double widthM, double t1, double t2) {
    GasState s;
    const double tm = 0.5 * (t1 + t2);
    s.conductivity = gas.conductivity.at(tm);
    s.conductivitySlope = gas.conductivity.b;
    s.prandtl = gas.prandtl.at(tm);
    const double mu = gas.viscosity.at(tm);
    const double rho = gas.density.at(tm);
    // Ideal-gas expansion, 1 / tm, stands in for the expansion coefficient, so temperatures must
    // be absolute. The absolute difference drops the direction of heat flow, which NUSSLT gets
    // through warmOutside.
    if (mu > 0.0 && tm > 0.0)
        s.grashof = widthM * widthM * widthM * kGravity * std::fabs(t1 - t2) * rho * rho / (tm * mu * mu);
    return s;
}

double NUSSLT(double tiltDeg, double ra, bool warmOutside) {
    const double t = tiltDeg;
    const double theta = t * 0.01745329;
    // A negative base with a fractional exponent would make pow return NaN.
    ra = std::max(0.0, ra);
    const double nu90 = std::pow(1.0 + 1.9764e-17 * std::pow(ra, 4.422), 0.09091);
    if (warmOutside) return 1.0 + std::sin(theta) * (nu90 - 1.0);
    if (t >= 60.0) {
        const double gg = 0.5 * std::pow(1.0 + std::pow(ra / 3160.0, 20.6), -0.1);
        const double nu1 = std::pow(1.0 + 6.2941e-8 * std::pow(ra, 2.198) / std::pow(1.0 + gg, 7.0), 1.0 / 7.0);
        const double nu2 = 0.108375 * std::pow(ra, 0.283);
        const double nu60 = std::max(nu1, nu2);
        // Linear blend between the 60 and 90 degree values; at 75 degrees each counts half.
        return ((90.0 - t) * nu60 + (t - 60.0) * nu90) / 30.0;
    }
    const double x = ra * std::cos(theta);
    if (x <= 0.0) return 1.0;
    const double s = std::pow(std::fabs(std::sin(1.8 * theta)), 1.6);
    // Below x = 1708 both max terms are zero and the result is 1, plain conduction. At tilt 0 and
    // x = 3416 it is 1 + 1.44 * 0.5 = 1.72.
    return 1.0 + 1.44 * std::max(0.0, 1.0 - 1708.0 / x) * (1.0 - 1708.0 * s / x) +
           std::max(0.0, std::cbrt(x / 5830.0) - 1.0);
}

double FILMI(double tiltDeg, double faceK, double roomK) {
    static constexpr double kColder[5] = {4.005, 3.835, 3.041, 2.247, 0.943};
    static constexpr double kWarmer[5] = {0.943, 2.247, 3.041, 3.835, 4.005};
    const double dt = faceK - roomK;
    double h = 1.77 * std::sqrt(std::sqrt(std::fabs(dt)));
    if (!(tiltDeg > 89.0 && tiltDeg < 91.0)) {
        const double* c = dt < 0.0 ? kColder : kWarmer;
        const double t = std::clamp(tiltDeg, 0.0, 180.0);
        // The cap at 3 keeps c[i + 1] inside the table: at 180 degrees i is 3 and the
        // interpolation lands exactly on the last entry.
        const int i = std::min(3, static_cast<int>(t / 45.0));  // 0-based lower table point
        const double ct = c[i] + (t - 45.0 * i) * (c[i + 1] - c[i]) / 45.0;
        // The factor is the reciprocal of the middle entry, 3.041, so the correction is 1 at 90
        // degrees and meets the uncorrected vertical band.
        h *= ct * 0.3288392;
    }
    return h;
}

// Fills the solver, then repeats split, evaluate and Newton step until the layers settle. Returns
// 0, or 1 when a matrix cannot be inverted; out then holds just the layer count, outdoor
// temperature and status.
std::int32_t THERM(RunState& rs, const Glazing& g, ThermResult& out) {
    out = ThermResult{};
    Solver s(rs, g);
    const int n = std::clamp<int>(g.layers, 1, kMaxLayers);
    s.n = n;
    s.N = 2 * n;
    out.layers = n;
    s.Tr = g.roomK;
    s.To = g.outdoorK;
    // Nearly equal air temperatures are forced apart to keep a driving difference. out.outdoorK
    // reports the shifted value, the one the results belong to.
    if (std::fabs(s.To - s.Tr) <= kEqualBand) s.To += kEqualRaise;
    out.outdoorK = s.To;
    s.Eo = kSigma * s.To * s.To * s.To * s.To;
    s.Er = kSigma * s.Tr * s.Tr * s.Tr * s.Tr;
    s.warmOutside = s.To > s.Tr;
    for (int i = 0; i < n; ++i) {
        s.tau[i] = g.layerTransmittance[i];
        s.eps[2 * i] = g.outsideEmissivity[i];
        s.eps[2 * i + 1] = g.insideEmissivity[i];
        s.rho[2 * i] = 1.0 - s.tau[i] - s.eps[2 * i];
        s.rho[2 * i + 1] = 1.0 - s.tau[i] - s.eps[2 * i + 1];
        // A layer without a conductance is taken as one without resistance.
        s.halfR[i] = g.conductance[i] > 0.0 ? 0.5 / g.conductance[i] : 1e-9;
    }
    // Without a positive tolerance the glazing is evaluated once at the guessed temperatures, and
    // iterations stays 0.
    const bool newton = g.tolerance > 0.0;
    auto fail = [&]() {
        out.status = 1;
        return out.status;
    };
    if (!s.buildExchange()) return fail();
    s.guess();

    double F[kMaxLayers];
    double Jac[LD * LD];
    double Jinv[LD * LD];
    double beforePrevious[kMaxLayers];
    double previousMax = 0.0;
    bool converged = false;
    int k = 0;
    for (;;) {
        if (newton && k > 0) s.splitFaces();
        s.evaluate();
        // The test follows evaluate so that, after the last update, faces, films and resistances
        // are recomputed for the final layer temperatures.
        if (!newton || converged) break;
        ++k;
        s.residuals(F);
        s.jacobian(Jac);
        if (!MATINV(rs, Jac, Jinv, n)) return fail();
        // Newton update with step limiting and oscillation damping.
        double before[kMaxLayers];
        double runningMax = 0.0;
        for (int j = 0; j < n; ++j) {
            before[j] = s.L[j];
            double d = 0.0;
            for (int c = 0; c < n; ++c) d -= at(Jinv, j, c) * F[c];
            if (k >= 2)
                for (int h = 0; h < 60 && std::fabs(d) > previousMax && previousMax > 0.0; ++h) d *= 0.5;
            runningMax = std::max(runningMax, std::fabs(d));
            s.L[j] += d;
        }
        if (k >= 3)
            for (int j = 0; j < n; ++j) {
                const double d = s.L[j] - before[j];
                const double back = beforePrevious[j] - before[j];
                // A step heading back towards the temperature of two iterations ago signals
                // oscillation, so half of it is taken. From 280 to 284 and then 281, the layer is
                // set to 282.5.
                if (d * back > 0.0) s.L[j] = 0.5 * (s.L[j] + before[j]);
            }
        double largest = 0.0;
        for (int j = 0; j < n; ++j) {
            largest = std::max(largest, std::fabs(s.L[j] - before[j]));
            beforePrevious[j] = before[j];
        }
        previousMax = runningMax;
        // Reaching kMaxNewton ends the loop the same way and still returns 0; out.iterations shows
        // the count.
        if (largest <= g.tolerance || k >= kMaxNewton) converged = true;
    }
    out.iterations = k;
    for (int i = 0; i < n; ++i) out.layerK[i] = s.L[i];
    for (int f = 0; f < s.N; ++f) out.faceK[f] = s.T[f];
    for (int m = 0; m <= n; ++m) {
        out.R[m] = s.R[m];
        out.Rt[m] = s.Rt[m];
    }
    out.hOut = s.p.hOut;
    out.hrOut = s.p.hrOut;
    out.hIn = s.p.hIn;
    out.hrIn = s.p.hrIn;
    for (int j = 0; j < n - 1; ++j) {
        out.hGap[j] = s.p.hGap[j];
        out.hrGap[j] = s.p.hrGap[j];
    }
    out.heatToRoom = s.heatToRoom();
    out.heatToOutdoors = s.heatToOutdoors();
    return 0;
}

}  // namespace engine::glazing
