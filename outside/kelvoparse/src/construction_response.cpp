// Response factors of layered constructions.
//
// Method. The layers (outside first) are cut into finite-volume cells no
// thicker than a tenth of the depth heat penetrates in an hour
// (sqrt(alpha x 1 h)), at least six cells a layer; layers without mass are
// resistances between cells, and the inside film joins the last cell to the
// room air. The cells form a chain C dT/dt = -K T + b T_o, driven by the
// outside surface temperature T_o with the room air at 0. With
// z = C^(1/2) T the chain matrix C^(-1/2) K C^(-1/2) is symmetric and
// tridiagonal; its eigenvalues lambda_n (the chain's decay rates) and the
// end components of its eigenvectors give both transfer functions in
// partial fractions:
//   inside flux / T_o  Y(s) = sum_n a_n / (s + lambda_n),
//   outside flux / T_o X(s) = b_o - sum_n c_n / (s + lambda_n).
// A unit triangular pulse of T_o (one hour each side of its peak) through
// a term a / (s + lambda) gives, k hours after the peak,
//   k = 0:  a (x - (1 - e^-x)) / (lambda x)           (x = lambda x 1 h)
//   k >= 1: a e^(-(k - 1) x) (1 - e^-x)^2 / (lambda x),
// the second difference of the ramp response. Summing the modes gives the
// response factors X_k and Y_k exactly for the chain; the chain converges
// to the continuous slabs as the cells shrink, and at the cell size used
// the hourly factors agree with the exact layered solution to a fraction of
// a percent. The slowest mode alone remains in the late terms: the common
// ratio is e^(-lambda_1 x 1 h), and the series is cut at the first term
// from which the rest is geometric within 1e-4 of U (or at the record's
// room). The last term is then set so that each series sums to U exactly,
// as the steady state requires. The same chain without a film gives the
// factors between a wall's two faces (computeFaceFactors), with the self
// factor of the last face from the last components of the eigenvectors as
// the outside one from the first.
#include <algorithm>
#include <cmath>

#include "thermal_model.h"

namespace kelvoparse::thermal {

bool LayerStack::hasMass() const {
    for (const Slab& s : layers)
        if (s.hasMass()) return true;
    return false;
}

double LayerStack::resistance() const {
    double r = insideFilm;
    for (const Slab& s : layers) r += s.r();
    return r;
}

bool tridiagonalEigen(std::vector<double> d, std::vector<double> e, std::vector<double>& values,
                      std::vector<double>& first, std::vector<double>& last) {
    const int n = static_cast<int>(d.size());
    values.clear();
    first.clear();
    last.clear();
    if (n == 0) return true;
    e.resize(static_cast<std::size_t>(n), 0.0);
    e[static_cast<std::size_t>(n - 1)] = 0.0;
    // Rows 0 and n - 1 of the accumulated rotations (the eigenvectors'
    // first and last components), from the identity.
    std::vector<double> z0(static_cast<std::size_t>(n), 0.0), z1(static_cast<std::size_t>(n), 0.0);
    z0[0] = 1.0;
    z1[static_cast<std::size_t>(n - 1)] = 1.0;
    auto D = [&](int i) -> double& { return d[static_cast<std::size_t>(i)]; };
    auto E = [&](int i) -> double& { return e[static_cast<std::size_t>(i)]; };
    // Implicit QL with a Wilkinson-type shift.
    for (int l = 0; l < n; ++l) {
        int iterations = 0;
        int m = l;
        for (;;) {
            for (m = l; m < n - 1; ++m) {
                const double dd = std::fabs(D(m)) + std::fabs(D(m + 1));
                if (std::fabs(E(m)) <= 1e-15 * dd) break;
            }
            if (m == l) break;
            if (++iterations > 200) return false;
            double g = (D(l + 1) - D(l)) / (2.0 * E(l));
            double r = std::hypot(g, 1.0);
            g = D(m) - D(l) + E(l) / (g + std::copysign(r, g));
            double s = 1.0, c = 1.0, p = 0.0;
            bool split = false;
            for (int i = m - 1; i >= l; --i) {
                const double f = s * E(i), b = c * E(i);
                r = std::hypot(f, g);
                E(i + 1) = r;
                if (r == 0.0) {
                    D(i + 1) -= p;
                    E(m) = 0.0;
                    split = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = D(i + 1) - p;
                r = (D(i) - g) * s + 2.0 * c * b;
                p = s * r;
                D(i + 1) = g + p;
                g = c * r - b;
                for (std::vector<double>* z : {&z0, &z1}) {
                    const double zf = (*z)[static_cast<std::size_t>(i + 1)];
                    (*z)[static_cast<std::size_t>(i + 1)] = s * (*z)[static_cast<std::size_t>(i)] + c * zf;
                    (*z)[static_cast<std::size_t>(i)] = c * (*z)[static_cast<std::size_t>(i)] - s * zf;
                }
            }
            if (split) continue;
            D(l) -= p;
            E(l) = g;
            E(m) = 0.0;
        }
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return d[static_cast<std::size_t>(a)] < d[static_cast<std::size_t>(b)]; });
    for (int i : order) {
        values.push_back(d[static_cast<std::size_t>(i)]);
        first.push_back(z0[static_cast<std::size_t>(i)]);
        last.push_back(z1[static_cast<std::size_t>(i)]);
    }
    return true;
}

Chain discretise(const std::vector<Slab>& layers, int maxNodes) {
    Chain ch;
    // Cells per massive layer.
    std::vector<int> cells(layers.size(), 0);
    int total = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Slab& s = layers[i];
        if (!s.hasMass()) continue;
        const double alpha = s.conductivity / (s.density * s.specificHeat);
        const double depth = std::sqrt(alpha * 1.0);
        cells[i] = std::max(6, static_cast<int>(std::ceil(s.thickness / (0.1 * depth))));
        total += cells[i];
    }
    if (total > maxNodes) {
        const double f = static_cast<double>(maxNodes) / total;
        total = 0;
        for (int& c : cells)
            if (c > 0) {
                c = std::max(3, static_cast<int>(c * f));
                total += c;
            }
    }
    double pending = 0;   // resistance since the last cell centre (or the outer face)
    bool any = false;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Slab& s = layers[i];
        if (!s.hasMass()) {
            pending += s.r();
            continue;
        }
        const double dx = s.thickness / cells[i];
        const double half = dx / (2.0 * s.conductivity);
        for (int c = 0; c < cells[i]; ++c) {
            const double toHere = pending + half;
            if (!any) ch.outer = 1.0 / toHere;
            else ch.link.push_back(1.0 / toHere);
            ch.cap.push_back(s.density * s.specificHeat * dx);
            any = true;
            pending = half;
        }
    }
    if (any) ch.inner = 1.0 / pending;
    return ch;
}

namespace {

// Triangular-pulse response of a / (s + lambda) k hours after the peak.
double pulse(double lambda, int k) {
    const double x = lambda;  // one hour
    if (k == 0) return (x + std::expm1(-x)) / (lambda * x);
    const double q = -std::expm1(-x);
    return std::exp(-(k - 1) * x) * q * q / (lambda * x);
}

// The hourly response-factor series of a chain of layers between its two
// faces, both held at 0 but the one pulsed: x[k] the heat entering the
// first layer's face under a pulse of that face, y[k] the heat leaving the
// last layer's face under the same pulse (equally, by symmetry, the heat
// leaving the first face under a pulse of the last), z[k] the heat entering
// the last layer's face under a pulse of that face. Each series runs until
// the slowest mode's terms are negligible; ratio is that mode's decay per
// hour.
struct Series {
    std::vector<double> x, y, z;
    double ratio = 0;
    bool failed = false;
};

Series chainSeries(const std::vector<Slab>& layers) {
    Series out;
    const Chain ch = discretise(layers, 400);
    const int n = static_cast<int>(ch.cap.size());
    std::vector<double> d(static_cast<std::size_t>(n)), e(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double k = 0;
        if (i == 0) k += ch.outer;
        if (i == n - 1) k += ch.inner;
        if (i > 0) k += ch.link[static_cast<std::size_t>(i - 1)];
        if (i < n - 1) k += ch.link[static_cast<std::size_t>(i)];
        d[static_cast<std::size_t>(i)] = k / ch.cap[static_cast<std::size_t>(i)];
        if (i < n - 1)
            e[static_cast<std::size_t>(i)] = -ch.link[static_cast<std::size_t>(i)] /
                                             std::sqrt(ch.cap[static_cast<std::size_t>(i)] * ch.cap[static_cast<std::size_t>(i + 1)]);
    }
    std::vector<double> lambda, v0, vl;
    if (n == 0 || !tridiagonalEigen(d, e, lambda, v0, vl) || lambda.empty() || lambda[0] <= 0) {
        out.failed = true;
        return out;
    }
    const double c0 = ch.cap.front(), cl = ch.cap.back();
    std::vector<double> a(lambda.size()), c(lambda.size()), b(lambda.size());
    for (std::size_t m = 0; m < lambda.size(); ++m) {
        a[m] = ch.inner * ch.outer * v0[m] * vl[m] / std::sqrt(c0 * cl);
        c[m] = ch.outer * ch.outer * v0[m] * v0[m] / c0;
        b[m] = ch.inner * ch.inner * vl[m] * vl[m] / cl;
    }
    out.ratio = std::exp(-lambda[0]);
    int kEnd = 2;
    while (kEnd < 20000 && std::pow(out.ratio, kEnd) > 1e-13) ++kEnd;
    out.x.assign(static_cast<std::size_t>(kEnd), 0.0);
    out.y.assign(static_cast<std::size_t>(kEnd), 0.0);
    out.z.assign(static_cast<std::size_t>(kEnd), 0.0);
    out.x[0] = ch.outer;
    out.z[0] = ch.inner;
    for (std::size_t m = 0; m < lambda.size(); ++m) {
        // Term k >= 1 of a mode is term 1 times e^(-(k - 1) lambda).
        const double p0 = pulse(lambda[m], 0);
        out.x[0] -= c[m] * p0;
        out.y[0] += a[m] * p0;
        out.z[0] -= b[m] * p0;
        const double decay = std::exp(-lambda[m]);
        double p = pulse(lambda[m], 1);
        for (int k = 1; k < kEnd && std::fabs(p) > 1e-300; ++k) {
            out.x[static_cast<std::size_t>(k)] -= c[m] * p;
            out.y[static_cast<std::size_t>(k)] += a[m] * p;
            out.z[static_cast<std::size_t>(k)] -= b[m] * p;
            p *= decay;
        }
    }
    return out;
}

// The number of terms after which every given series is geometric of the
// series' ratio within 1e-4 of u (at most maxTerms); the series are then
// cut there and their last terms set so that each sums to u exactly, as
// the steady state requires.
int cutSeries(const std::vector<std::vector<double>*>& series, double ratio, double u, int maxTerms) {
    auto tailError = [&](int m) {
        double err = 0;
        for (const std::vector<double>* s : series) {
            double p = (*s)[static_cast<std::size_t>(m)];
            for (std::size_t k = static_cast<std::size_t>(m); k < s->size(); ++k) {
                err += std::fabs((*s)[k] - p);
                p *= ratio;
            }
        }
        return err;
    };
    int last = 1;
    while (last < maxTerms - 1 && tailError(last) > 1e-4 * u) ++last;
    for (std::vector<double>* s : series) {
        s->resize(static_cast<std::size_t>(last + 1));
        double sum = 0;
        for (int k = 0; k < last; ++k) sum += (*s)[static_cast<std::size_t>(k)];
        (*s)[static_cast<std::size_t>(last)] = (u - sum) * (1.0 - ratio);
    }
    return last + 1;
}

}  // namespace

ResponseFactors computeResponseFactors(const LayerStack& stack, int maxTerms) {
    ResponseFactors rf;
    const double rTotal = stack.resistance();
    rf.u = rTotal > 0 ? 1.0 / rTotal : 0.0;
    if (!stack.hasMass() || rTotal <= 0 || maxTerms < 2) return rf;
    // The inside film is the last resistance of the chain.
    std::vector<Slab> layers = stack.layers;
    Slab film;
    film.resistance = stack.insideFilm;
    layers.push_back(film);
    Series s = chainSeries(layers);
    if (s.failed) {
        rf.failed = true;
        return rf;
    }
    rf.ratio = s.ratio;
    rf.x = std::move(s.x);
    rf.y = std::move(s.y);
    rf.terms = cutSeries({&rf.x, &rf.y}, rf.ratio, rf.u, maxTerms);
    return rf;
}

FaceFactors computeFaceFactors(const std::vector<Slab>& layers, int maxTerms) {
    FaceFactors ff;
    LayerStack stack;
    stack.layers = layers;
    const double rTotal = stack.resistance();
    ff.u = rTotal > 0 ? 1.0 / rTotal : 0.0;
    if (!stack.hasMass() || rTotal <= 0 || maxTerms < 2) return ff;
    Series s = chainSeries(layers);
    if (s.failed) {
        ff.failed = true;
        return ff;
    }
    ff.ratio = s.ratio;
    ff.first = std::move(s.x);
    ff.cross = std::move(s.y);
    ff.last = std::move(s.z);
    ff.terms = cutSeries({&ff.first, &ff.cross, &ff.last}, ff.ratio, ff.u, maxTerms);
    return ff;
}

}  // namespace kelvoparse::thermal
