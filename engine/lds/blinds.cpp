// Layer-stack optics of windows with slat blinds (see engine/lds/blinds.h).
#include "engine/lds/blinds.h"

#include <algorithm>
#include <cmath>

#include "engine/messages.h"

namespace engine::blinds {

namespace {

// Turns pane and slat data into optical records, and stacks of those records into overall
// transmittance, reflectance and absorption. For a blind, blindLayerOptics has BLDOPT2 and BLDOPT1
// build view factors for the cell between two slats, solve its radiosities through INVERT, and
// blend the result with the uncovered part. For glass, TRPHI recovers surface properties from the
// normal-incidence values and evaluates them at the wanted angle. STACKOPT then takes the records,
// outermost layer first, and follows beam and diffuse flows through them. COV_SCH and ANG_SCH
// choose coverage and slat angle beforehand, while BLDCONV treats the gas beside a blind
// separately. Angles are in radians except the default slat angle given to BLDCONV.
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 0.5 * kPi;

// Irradiations G of the six cell surfaces from the radiosities: the openings
// carry j0 and j1, the slat faces have reflectances rho3 (surfaces 2, 4) and
// rho4 (3, 5), the slat transmittance tau couples each face to its partner,
// and e holds the own sources of surfaces 2-5.
bool solveCell(RunState& rs, const ViewFactors& vf, double rho3, double rho4, double tau, const double e[6],
               double j0, double j1, double g[6]) {
    // The two faces of one slat piece are 2 with 3 and 4 with 5, so light passing through a slat
    // leaves at the partner's index. The openings 0 and 1 have no partner and map to themselves.
    static constexpr int kPartner[6] = {0, 1, 3, 2, 5, 4};
    const double rho[6] = {0.0, 0.0, rho3, rho4, rho3, rho4};
    std::vector<double> a(16, 0.0);
    double b[4];
    for (int i = 2; i < 6; ++i) {
        const int p = kPartner[i];
        // Each row states J[i] = e[i] + rho[i] * G[i] + tau * G[p], with G written as the
        // view-factor sum of all radiosities. The unknown J go to the left side, which gives the
        // identity minus the coupling terms; the known j0 and j1 go to the right side below.
        for (int j = 2; j < 6; ++j)
            a[(i - 2) * 4 + (j - 2)] = (i == j ? 1.0 : 0.0) - rho[i] * vf.F[i][j] - tau * vf.F[p][j];
        b[i - 2] = e[i] + rho[i] * (vf.F[i][0] * j0 + vf.F[i][1] * j1) + tau * (vf.F[p][0] * j0 + vf.F[p][1] * j1);
    }
    // After this call a holds the inverse, so the product with b further down yields the slat
    // radiosities directly. On failure g is left unwritten and the caller must not use it.
    if (!INVERT(rs, a, 4)) return false;
    double J[6] = {j0, j1, 0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        double s = 0.0;
        for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k];
        J[i + 2] = s;
    }
    // With a unit source at opening 0 and no own sources, g[0] is the fraction returned to that
    // opening and g[1] the fraction that reaches the other one. The callers read reflectance and
    // transmittance from these two entries.
    for (int i = 0; i < 6; ++i) {
        double s = 0.0;
        for (int j = 0; j < 6; ++j) s += vf.F[i][j] * J[j];
        g[i] = s;
    }
    return true;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

// Starts from an all-zero record, so a transparent layer has no reflectance, no scattering and no
// emissivity. In STACKOPT it passes every flow on unchanged and absorbs nothing.
Optics transparent() {
    Optics o{};
    for (int k : {optic::kBeamTransFront, optic::kBeamTransBack, optic::kDiffTransFront, optic::kDiffTransBack,
                  optic::kLongTransFront, optic::kLongTransBack})
        o[k] = 1.0;
    return o;
}

// Relies on the record's layout: groups of four, each holding front transmittance, front
// reflectance, back transmittance, back reflectance. Exchanging the first and second pair of each
// group turns the layer round. STACKOPT uses the same positions as plain numbers, so the order
// can't change in one place only.
Optics flipped(const Optics& o) {
    Optics r{};
    for (int base = 0; base < optic::kCount; base += 4) {
        r[base] = o[base + 2];
        r[base + 1] = o[base + 3];
        r[base + 2] = o[base];
        r[base + 3] = o[base + 1];
    }
    return r;
}

// ---------------------------------------------------------------------------
bool LUDCMP(RunState& rs, std::vector<double>& a, int n, std::vector<int>& index, double& parity) {
    // Crout factorisation with scaled partial pivoting, done in place on a row-major n by n
    // matrix. The lower factor has a unit diagonal that is not stored. A row of zeros is reported
    // on the listing and returns false before a is changed.
    constexpr double kTiny = 1.0e-20;
    std::vector<double> scale(n);
    index.assign(n, 0);
    parity = 1.0;
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) big = std::max(big, std::fabs(a[i * n + j]));
        if (big == 0.0) {
            listing(rs, " Singular matrix.");
            return false;
        }
        // The scale is the inverse of the row's largest element, so pivots are compared relative
        // to their own row. A row multiplied by 1000 gains no advantage in the pivot search.
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i * n + j];
            for (int k = 0; k < i; ++k) sum -= a[i * n + k] * a[k * n + j];
            a[i * n + j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i * n + j];
            for (int k = 0; k < j; ++k) sum -= a[i * n + k] * a[k * n + j];
            a[i * n + j] = sum;
            const double fig = scale[i] * std::fabs(sum);
            // The comparison includes equality, so among rows of equal merit the last one becomes
            // the pivot row.
            if (fig >= big) {
                big = fig;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 0; k < n; ++k) std::swap(a[imax * n + k], a[j * n + k]);
            parity = -parity;
            // Only the displaced row's scale has to move, because row j is finished and its scale
            // is not read again.
            scale[imax] = scale[j];
        }
        // Records the exchange made at step j. LUBKSB must replay these exchanges in the same
        // order on the right-hand side.
        index[j] = imax;
        // An exactly zero pivot is replaced by a tiny number so that the divisions here and in
        // LUBKSB have a nonzero divisor.
        if (a[j * n + j] == 0.0) a[j * n + j] = kTiny;
        if (j != n - 1) {
            const double inv = 1.0 / a[j * n + j];
            for (int i = j + 1; i < n; ++i) a[i * n + j] *= inv;
        }
    }
    return true;
}

void LUBKSB(const std::vector<double>& a, int n, const std::vector<int>& index, std::vector<double>& b) {
    // Holds the index of the first nonzero element met in b. Until then the inner sum is skipped,
    // which saves work for the unit vectors that INVERT passes, since their leading entries are
    // mostly zero.
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const int ip = index[i];
        double sum = b[ip];
        // Undoes the row exchange while substituting: the element wanted for row i is taken from
        // ip, and the one it displaces is parked there for a later step.
        b[ip] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; ++j) sum -= a[i * n + j] * b[j];
        } else if (sum != 0.0) {
            first = i;
        }
        b[i] = sum;
    }
    // Back substitution must run from the last row upwards, since each row needs the already
    // solved elements to its right. Here the diagonal belongs to the upper factor and is divided
    // out.
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j) sum -= a[i * n + j] * b[j];
        b[i] = sum / a[i * n + i];
    }
}

// Factors a once, then solves for each column of the identity matrix. The contents of a change to
// the factors during the work and are replaced by the inverse at the end, so a caller that still
// needs the matrix must keep a copy.
bool INVERT(RunState& rs, std::vector<double>& a, int n) {
    std::vector<int> index;
    double parity = 0.0;
    if (!LUDCMP(rs, a, n, index, parity)) return false;
    std::vector<double> inv(static_cast<std::size_t>(n) * n);
    std::vector<double> col(n);
    for (int j = 0; j < n; ++j) {
        std::fill(col.begin(), col.end(), 0.0);
        col[j] = 1.0;
        LUBKSB(a, n, index, col);
        for (int i = 0; i < n; ++i) inv[i * n + j] = col[i];
    }
    a.swap(inv);
    return true;
}

// ---------------------------------------------------------------------------
ViewFactors VIEWFAC(double w, double s, double alpha, double a) {
    ViewFactors v;
    double c = std::cos(alpha);
    // With the direction parallel to the opening the projection would grow without bound. Taking p
    // as 2s instead makes x and y each half of the slat; BLDOPT2 passes kHalfPi and so always
    // works with equal halves.
    if (std::fabs(c) < 0.001) c = 0.0;
    const double p = c != 0.0 ? w * std::cos(a - alpha) / c : 2.0 * s;
    v.projected = p;
    // x is the part of the slat that light along alpha can reach before the neighbouring slat
    // shades it, and y is the rest. With w = 0.05, s = 0.04 and p = 0.08, x is 0.025 and y is
    // 0.025. When |p| does not exceed s, the whole slat is reached and y is 0.
    const double x = std::fabs(p) > 0.0 ? std::min(w, w * s / std::fabs(p)) : w;
    const double y = std::max(0.0, w - x);
    const double k = 2.0 * s * std::cos(a);
    // Law of cosines for a string from a slat edge to a point at distance l along the neighbouring
    // slat. The sign selects the longer or shorter diagonal, and the floor at zero keeps rounding
    // from giving a negative square root.
    auto str = [&](double l, double sign) { return std::sqrt(std::max(0.0, l * l + s * s + sign * k * l)); };
    const double dwp = str(w, 1), dwm = str(w, -1);
    const double dxp = str(x, 1), dxm = str(x, -1);
    const double dyp = str(y, 1), dym = str(y, -1);
    const double ts = 2.0 * s;
    auto& F = v.F;
    // The factors follow the crossed-string rule: crossed minus uncrossed strings over twice the
    // length of the emitting surface. For a = 90 degrees and w = s the diagonals are 1.414 s, so
    // F[0][1] is (2.828 - 2) / 2 = 0.414.
    F[0][1] = (dwp + dwm - 2.0 * w) / ts;
    F[0][2] = (s + x - dxp) / ts;
    F[0][3] = (s + x - dxm) / ts;
    F[0][4] = (y + dxp - dwp) / ts;
    F[0][5] = (y + dxm - dwm) / ts;
    F[1][2] = (x + dym - dwm) / ts;
    F[1][3] = (x + dyp - dwp) / ts;
    F[1][4] = (s + y - dym) / ts;
    F[1][5] = (s + y - dyp) / ts;
    if (x > 0.0) {
        F[2][3] = (dxp + dxm - 2.0 * s) / (2.0 * x);
        F[2][5] = (dwm + s - dxm - dym) / (2.0 * x);
        F[3][4] = (dwp + s - dxp - dyp) / (2.0 * x);
    }
    if (y > 0.0) F[4][5] = (dym + dyp - 2.0 * s) / (2.0 * y);
    const double len[6] = {s, s, x, x, y, y};
    for (int i = 0; i < 6; ++i) {
        v.length[i] = len[i];
        // Fills the lower triangle by reciprocity, length times factor being equal both ways. A
        // slat part of zero length gets zero factors instead of a division by zero.
        for (int j = i + 1; j < 6; ++j) F[j][i] = len[j] > 0.0 ? F[i][j] * len[i] / len[j] : 0.0;
    }
    return v;
}

double thicknessBlocking(const BlindLayer& b, double psi, double sigma, double f) {
    const double cp = std::cos(psi), cs = std::cos(sigma);
    double ft = 0.0;
    // Share of the opening hidden by the slat edges. The limits on both cosines avoid dividing by
    // nearly zero for grazing directions or almost closed slats; in those cases the edge share is
    // taken as zero.
    if (cp >= 0.02 && cs >= 0.02) ft = std::cos(psi + sigma) * b.thickness / cp / (b.thickness / cs + b.spacing);
    // For a partly lowered blind, the slats of the raised part add to the blocking of the lowered
    // part. With thickness 0.001, spacing 0.019, f = 0.5 and both angles zero, the edge share 0.05
    // becomes 0.05 + 0.95 * 0.05 * 1 = 0.0975.
    if (f > 0.0 && f < kDeployed)
        ft = ft + (1.0 - ft) * (b.thickness / (b.thickness + b.spacing)) * (1.0 - f) / f;
    return clamp01(ft);
}

// Solves the cell twice, with a unit diffuse source at the front opening and then at the back, and
// reduces both by the edge share ft. If a solve fails, out may already be partly filled, so the
// caller has to discard it.
bool BLDOPT2(RunState& rs, const BlindLayer& b, double sigma, double f, bool longWave, Optics& out) {
    const double a = kHalfPi - sigma;
    const ViewFactors vf = VIEWFAC(b.width, b.spacing, kHalfPi, a);
    const double ft = thicknessBlocking(b, 0.0, sigma, f);
    const double none[6] = {};
    double gf[6], gb[6];
    const SlatMaterial& m = b.band;
    if (!solveCell(rs, vf, m.diffReflBack, m.diffReflFront, m.diffTrans, none, 1.0, 0.0, gf)) return false;
    if (!solveCell(rs, vf, m.diffReflBack, m.diffReflFront, m.diffTrans, none, 0.0, 1.0, gb)) return false;
    out[optic::kDiffTransFront] = (1.0 - ft) * gf[1];
    out[optic::kDiffReflFront] = (1.0 - ft) * gf[0] + ft * m.diffReflFront;
    out[optic::kDiffTransBack] = (1.0 - ft) * gb[0];
    out[optic::kDiffReflBack] = (1.0 - ft) * gb[1] + ft * m.diffReflFront;
    if (longWave) {
        // Thermal reflectance is whatever the slat neither transmits nor emits, taking absorptance
        // equal to emissivity. The floor covers inputs whose sum exceeds 1.
        const double r3 = std::max(0.0, 1.0 - b.longTrans - b.longEmisBack);
        const double r4 = std::max(0.0, 1.0 - b.longTrans - b.longEmisFront);
        if (!solveCell(rs, vf, r3, r4, b.longTrans, none, 1.0, 0.0, gf)) return false;
        if (!solveCell(rs, vf, r3, r4, b.longTrans, none, 0.0, 1.0, gb)) return false;
        // The cell absorbs what it neither passes nor returns; the blocked
        // edges emit as the slat's front face.
        out[optic::kLongTransFront] = (1.0 - ft) * gf[1];
        out[optic::kLongEmisFront] = (1.0 - ft) * (1.0 - gf[0] - gf[1]) + ft * b.longEmisFront;
        out[optic::kLongTransBack] = (1.0 - ft) * gb[0];
        out[optic::kLongEmisBack] = (1.0 - ft) * (1.0 - gb[0] - gb[1]) + ft * b.longEmisFront;
    }
    return true;
}

bool BLDOPT1(RunState& rs, const BlindLayer& b, double psi, double sigma, double f, Optics& out) {
    // Clears just the eight beam entries, so the diffuse and thermal values written earlier by
    // BLDOPT2 survive. With the sun at or beyond the plane of the window the zeros are the result,
    // and the call still counts as successful.
    for (int k = 0; k < 8; ++k) out[k] = 0.0;
    if (psi >= kHalfPi || psi <= -kHalfPi) return true;
    const SlatMaterial& m = b.band;
    const double ft = thicknessBlocking(b, psi, sigma, f);
    const double through = m.beamTrans + m.beamDiffTrans;
    // Front, then the back with the slats seen mirrored (a -> pi - a).
    for (int side = 0; side < 2; ++side) {
        const double a = side == 0 ? kHalfPi - sigma : kPi - (kHalfPi - sigma);
        const ViewFactors vf = VIEWFAC(b.width, b.spacing, psi, a);
        // The beam passes unhindered only where the slat's projection leaves part of the spacing
        // free. A projection of 0.015 on a spacing of 0.02 leaves 0.25, which the edge share then
        // reduces.
        const double bb = std::max(0.0, 1.0 - std::fabs(vf.projected) / b.spacing) * (1.0 - ft);
        // Which slat face the sun lights: the sign of the cosine between the
        // sun and the slat normal in the profile plane.
        const double lit = std::cos(a - psi);
        const double scale = std::fabs(lit);
        double e[6] = {};
        // Only surfaces 2 and 3 get sources, because VIEWFAC makes them the lit length of the
        // slat; 4 and 5 are the shaded rest. The lit face sends out reflected light and its
        // partner the transmitted light, and solveCell then spreads both with no light entering at
        // the openings.
        if (lit >= 0.0) {
            e[2] = through * scale;
            e[3] = m.beamDiffReflFront * scale;
        } else {
            e[2] = m.beamDiffReflBack * scale;
            e[3] = through * scale;
        }
        double g[6];
        if (!solveCell(rs, vf, m.diffReflBack, m.diffReflFront, m.diffTrans, e, 0.0, 0.0, g)) return false;
        const int base = side == 0 ? 0 : 2;
        out[optic::kBeamTransFront + base] = bb;
        out[optic::kBeamReflFront + base] = 0.0;
        out[optic::kBeamDiffTransFront + base] = (1.0 - ft) * g[1];
        out[optic::kBeamDiffReflFront + base] = (1.0 - ft) * g[0] + ft * m.beamDiffReflFront;
    }
    return true;
}

bool blindLayerOptics(RunState& rs, const BlindLayer& b, double psi, double sigma, double f, bool withBeam,
                      bool longWave, Optics& out) {
    // Setting the transparent record first also serves the failure path: when a solve fails, out
    // still describes a raised blind and the half-filled local record is dropped.
    out = transparent();
    if (f <= 0.0) return true;
    Optics blind{};
    if (!longWave) {
        // Outside the thermal case BLDOPT2 leaves the long-wave words alone, so they are preset to
        // full transmission. The blend below then gives 1 for any coverage.
        blind[optic::kLongTransFront] = blind[optic::kLongTransBack] = 1.0;
    }
    bool ok = BLDOPT2(rs, b, sigma, f, longWave, blind);
    if (ok && withBeam) ok = BLDOPT1(rs, b, psi, sigma, f, blind);
    if (!ok) return false;  // retracted for the hour; the line is on the listing
    const Optics open = transparent();
    // Area-weighted mean of the uncovered and covered parts. With f = 0.75 and a blind
    // transmittance of 0.4 the layer gets 0.25 + 0.3 = 0.55.
    for (int k = 0; k < optic::kCount; ++k) out[k] = (1.0 - f) * open[k] + f * blind[k];
    return true;
}

// ---------------------------------------------------------------------------
double COV_SCH(int type, double coverage, double minimum, double maximum, double value, double threshold,
               double reference) {
    // Type 2 reads the schedule as a position between the limits: 0.5 between 0.2 and 1.0 gives
    // 0.6. Types 3 and 4 lower the blind to its maximum once the reference exceeds the scheduled
    // threshold, otherwise they use the default coverage. The result is not limited here.
    switch (type) {
        case 2: return minimum + (maximum - minimum) * value;
        case 3:
        case 4: return threshold < reference ? maximum : coverage;
        default: return coverage;
    }
}

double ANG_SCH(int type, double spacing, double minimum, double width, double angle, double value,
               double maximum, double threshold, double reference, double psi, double lastHour) {
    double sigma = angle;
    if (type == 2) {
        // The sign of the schedule value picks the limit it scales. With limits of -45 and 60
        // degrees, 0.5 gives 30 and -0.5 gives -22.5.
        sigma = value > 0.0 ? value * maximum : std::fabs(value) * minimum;
    } else if ((type == 3 || type == 4) && threshold < reference) {
        // Slats spaced wider than their width can't cut off the beam at every sun position, so
        // they are turned to a right angle and the final clamp brings them to the limit. A width
        // of zero takes the same path through the value 2.
        const double r = width > 0.0 ? spacing / width : 2.0;
        if (r > 1.0) {
            sigma = kHalfPi;
        } else if (psi > kHalfPi) {
            // A profile angle beyond 90 degrees means the sun does not reach the front, so the
            // slats stay where they were.
            sigma = lastHour;
        } else {
            // Finds the angle at which the slat's projection just equals the spacing, so that
            // BLDOPT1 gets no direct beam. For spacing / width = 0.8 and psi = 30 degrees, x is
            // 0.693 and sigma is 90 - 46.1 - 30 = 13.9 degrees.
            const double x = psi > 0.0 ? r * std::cos(psi) : -r * std::cos(psi);
            if (std::fabs(x) > 1.0)
                sigma = psi >= 0.0 ? psi : kPi + psi;
            else
                sigma = kHalfPi - std::acos(x) - psi;
        }
    }
    return std::clamp(sigma, std::min(minimum, maximum), std::max(minimum, maximum));
}

int blindState(double f, int angleControlType) {
    if (f < kDeployed) return 1;
    return angleControlType <= 1 ? 2 : 3;
}

// ---------------------------------------------------------------------------
namespace {
// Smaller root of the quadratic that links the reflectance of one surface to a pane's normal
// transmittance and reflectance, with reflections inside the pane included. For tau0 = 0.8 and
// rho0 = 0.08 it gives about 0.047.
double surfaceReflectance(double tau0, double rho0) {
    const double b = 2.0 * rho0 + tau0 * tau0 - rho0 * rho0 + 1.0;
    const double disc = std::max(0.0, b * b - 4.0 * (2.0 - rho0) * rho0);
    return (b - std::sqrt(disc)) / (2.0 * (2.0 - rho0));
}

// Angular fit for a coated surface, with one set of coefficients for surface transmittances up to
// 0.645 and one above. At c = 1, A is near 1 and B near 0, which returns almost r and 1 - r;
// towards c = 0 reflectance approaches 1 and transmittance 0.
void coatedSurface(double r, double c, double& R, double& T1) {
    const double q = 1.0 - r;
    double A, B;
    if (q <= 0.645) {
        A = ((((0.599 * c - 0.05725) * c - 2.341) * c + 2.813) * c) - 0.002;
        B = ((((3.225 * c - 7.862) * c + 6.513) * c - 1.868) * c + 0.997) - A;
    } else {
        A = ((((0.0288 * c + 1.46) * c - 3.84) * c + 3.355) * c) - 0.0015;
        B = ((((1.054 * c - 2.532) * c + 2.043) * c - 0.563) * c + 0.999) - A;
    }
    R = (1.0 - B) * r + B;
    T1 = q * A;
}
}  // namespace

GlassModel glassModel(const GlassLayer& g) {
    GlassModel m;
    m.surfaceRefl = surfaceReflectance(g.trans0, g.reflFront0);
    m.surfaceReflBack = surfaceReflectance(g.trans0, g.reflBack0);
    const double r = m.surfaceRefl;
    // The pane counts as coated when its two surface reflectances differ by at least 0.1 percent
    // of the front one. TRPHI then uses the fitted curves instead of the refraction formulas.
    m.coated = std::fabs(m.surfaceReflBack - r) >= 0.001 * std::max(r, 1e-12);
    // Absorption at normal incidence, obtained from the same slab relations as the surface
    // reflectance. The conditions keep the logarithm and its divisor positive. For 0.8 and 0.08 it
    // comes to about 0.129.
    if (g.trans0 > 0.0 && r > 0.0 && g.reflFront0 - r > 0.0)
        m.absorption = std::max(0.0, std::log(r * g.trans0 / (g.reflFront0 - r)));
    // Inverts the normal-incidence reflectance ((n - 1) / (n + 1)) squared. The upper bound on r
    // keeps the divisor above zero; r = 0.047 gives an index near 1.55.
    const double sr = std::sqrt(std::clamp(r, 0.0, 0.999999));
    m.index = (1.0 + sr) / (1.0 - sr);
    return m;
}

Angular TRPHI(const GlassLayer& g, double c) {
    Angular out;
    if (c <= 0.0) return out;
    c = std::min(c, 1.0);
    // An opaque pane has no usable slab model, so its reflectances are used for all angles in
    // front of it.
    if (g.trans0 <= 0.0) {
        out.reflFront = g.reflFront0;
        out.reflBack = g.reflBack0;
        return out;
    }
    const GlassModel m = glassModel(g);
    const double n = m.index;
    // Cosine inside the glass by Snell's law. The path through the pane grows as 1 / cr, which is
    // why the absorption exponent is divided by it.
    const double cr = std::sqrt(std::max(0.0, 1.0 - (1.0 - c * c) / (n * n)));
    const double e1 = std::exp(-m.absorption / cr);
    const double e2 = e1 * e1;
    auto slab = [&](double R, double T1, double& tau, double& rho) {
        // Sums the endless series of reflections between the two surfaces; e1 is the loss of one
        // crossing and e2 that of a round trip within the pane.
        tau = T1 * T1 * e1 / (1.0 - R * R * e2);
        rho = (1.0 + tau * e1) * R;
    };
    double R, T1;
    if (!m.coated) {
        // The two polarisations are averaged for unpolarised light. At c = 1 both give the
        // reflectance from which the index was derived, so the pane's normal values come back.
        const double rp = (n * c - cr) / (cr + n * c);
        const double rs = (n * cr - c) / (c + n * cr);
        R = 0.5 * (rs * rs + rp * rp);
        T1 = 1.0 - R;
        slab(R, T1, out.trans, out.reflFront);
        out.reflBack = out.reflFront;
    } else {
        coatedSurface(m.surfaceRefl, c, R, T1);
        slab(R, T1, out.trans, out.reflFront);
        double Rb, Tb, tb;
        coatedSurface(m.surfaceReflBack, c, Rb, Tb);
        // The second pass is made for the back reflectance alone; its transmittance tb is dropped
        // and the front-side value serves both directions.
        slab(Rb, Tb, tb, out.reflBack);
    }
    return out;
}

// Returns a fresh record with every other entry zero, so it has to run before GLASOPT2 fills the
// remaining words. The beam-to-diffuse entries stay zero because a pane does not scatter here.
Optics GLASOPT1(const GlassLayer& g, double c) {
    Optics o{};
    const Angular a = TRPHI(g, c);
    o[optic::kBeamTransFront] = a.trans;
    o[optic::kBeamReflFront] = a.reflFront;
    o[optic::kBeamTransBack] = a.trans;
    o[optic::kBeamReflBack] = a.reflBack;
    return o;
}

void GLASOPT2(const GlassLayer& g, Optics& o) {
    const Angular a = TRPHI(g, kDiffuseCosine);
    o[optic::kDiffTransFront] = a.trans;
    o[optic::kDiffReflFront] = a.reflFront;
    o[optic::kDiffTransBack] = a.trans;
    o[optic::kDiffReflBack] = a.reflBack;
    o[optic::kLongTransFront] = g.longTrans;
    o[optic::kLongEmisFront] = g.longEmisFront;
    o[optic::kLongTransBack] = g.longTrans;
    o[optic::kLongEmisBack] = g.longEmisBack;
}

// ---------------------------------------------------------------------------
StackResult STACKOPT(const std::vector<Optics>& layers) {
    StackResult out;
    const int n = std::min<int>(static_cast<int>(layers.size()), kMaxLayers);
    if (n == 0) {
        out.beamBeam = out.diffuse = 1.0;
        return out;
    }
    // Inward: what each layer passes on, with the reflectances behind it.
    double tbb[kMaxLayers], tbd[kMaxLayers], td[kMaxLayers];
    double behindBB[kMaxLayers], behindBD[kMaxLayers], behindD[kMaxLayers];
    double rbb = 0.0, rbd = 0.0, rd = 0.0;
    // Runs from the innermost layer outwards, because each layer's effective transmittance needs
    // the reflectance of everything behind it. The divisors account for repeated reflection: two
    // layers with 0.8 and 0.1 each give 0.8 / (1 - 0.01) = 0.808 for the outer one and 0.646 in
    // total.
    for (int k = n - 1; k >= 0; --k) {
        const Optics& e = layers[k];
        behindBB[k] = rbb;
        behindBD[k] = rbd;
        behindD[k] = rd;
        tbb[k] = e[0] / (1.0 - e[3] * rbb);
        td[k] = e[8] / (1.0 - e[11] * rd);
        tbd[k] = (e[4] + tbb[k] * (rbb * e[7] + rbd * e[11])) / (1.0 - e[11] * rd);
        const double nbb = e[1] + tbb[k] * rbb * e[2];
        const double nbd = e[5] + tbd[k] * rd * e[10] + tbb[k] * (rbd * e[10] + rbb * e[6]);
        const double nd = e[9] + td[k] * rd * e[10];
        rbb = nbb;
        rbd = nbd;
        rd = nd;
    }
    out.beamRefl = rbb + rbd;
    out.diffuseRefl = rd;
    // Outward-in sweep of the flows reaching each layer, for a beam and for
    // a diffuse source on the front.
    for (int source = 0; source < 2; ++source) {
        double beam = source == 0 ? 1.0 : 0.0;
        double diff = source == 0 ? 0.0 : 1.0;
        for (int k = 0; k < n; ++k) {
            const Optics& e = layers[k];
            const double nb = tbb[k] * beam;
            const double nd = tbd[k] * beam + td[k] * diff;
            const double upBeam = behindBB[k] * nb;
            const double upDiff = behindBD[k] * nb + behindD[k] * nd;
            // Adds what the layer keeps of the flow from outside and of the flow returned by the
            // layers behind it. In the two-layer example the shares are 0.108 and 0.081, which
            // with 0.646 passed and 0.165 reflected make 1.
            const double absorbed = beam * (1.0 - e[0] - e[1] - e[4] - e[5]) + diff * (1.0 - e[8] - e[9]) +
                                    upBeam * (1.0 - e[2] - e[3] - e[6] - e[7]) + upDiff * (1.0 - e[10] - e[11]);
            (source == 0 ? out.beamAbs : out.diffuseAbs)[k] = std::fabs(absorbed);
            beam = nb;
            diff = nd;
        }
        if (source == 0) {
            out.beamBeam = beam;
            out.beamDiffuse = diff;
        } else {
            out.diffuse = diff;
        }
    }
    return out;
}

// Treats a source on the room side by reversing the layer order and turning each layer round. The
// absorbed shares are reversed again afterwards, so entry 0 is the outermost layer here too.
StackResult STACKOPT_fromRoom(const std::vector<Optics>& layers) {
    std::vector<Optics> rev;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) rev.push_back(flipped(*it));
    StackResult r = STACKOPT(rev);
    const int n = static_cast<int>(rev.size());
    std::reverse(r.beamAbs, r.beamAbs + n);
    std::reverse(r.diffuseAbs, r.diffuseAbs + n);
    return r;
}

// ---------------------------------------------------------------------------
ConvectionFactors BLDCONV(const BlindConvection& in) {
    ConvectionFactors out;
    // A temperature of zero stands for a value not yet set and is replaced by 288 K, which also
    // keeps the mean temperature usable as a divisor.
    auto orDefault = [](double t) { return t == 0.0 ? 288.0 : t; };
    const double tb = orDefault(in.tBlind), to = orDefault(in.tOutside), ti = orDefault(in.tInside);
    const double dOut = in.outermost ? 1e-5 : in.gapOutside;
    const double dIn = in.innermost ? 1e-5 : in.gapInside;
    const double d = dOut + dIn;
    struct Space {
        double k = 0.0, nu = 1.0, h = 0.0;
    };
    const Gas& g = in.gas;
    auto space = [&](double t1, double t2, double width) {
        Space sp;
        const double tm = 0.5 * (t1 + t2);
        sp.k = g.kA + g.kB * (tm - 273.0);
        const double mu = g.muA + g.muB * (tm - 273.0);
        const double rho = g.rhoA + g.rhoB * (tm - 273.0);
        const double pr = g.prA + g.prB * (tm - 273.0);
        double ra = 0.0;
        if (mu > 0.0 && tm > 0.0) ra = 9.81 * width * width * width * std::fabs(t1 - t2) * rho * rho * pr / (tm * mu * mu);
        // Blends still gas with convection: for small Rayleigh numbers the result stays at 1, for
        // large ones it follows the power law. A Rayleigh number of 1e5 gives about 3.1.
        sp.nu = std::pow(1.0 + std::pow(0.0303 * std::pow(std::max(0.0, ra), 0.402), 11.0), 1.0 / 11.0);
        sp.h = width > 0.0 ? sp.k * sp.nu / width : 0.0;
        return sp;
    };
    const Space so = space(to, tb, dOut), si = space(tb, ti, dIn), sc = space(to, ti, d);
    const double f = in.coverage, s = in.spacing, w = in.width;
    const double open = s * std::cos(in.defaultAngleDeg * kPi / 180.0);
    double openness = 1.0;
    // Both forms meet at s = w, so there is no jump. With s = 0.02, w = 0.025 and flat slats, the
    // openness is 0.02 / 0.045 = 0.44.
    if (f > 0.0) openness = s < w ? open / (w + open) : 1.0 - w * w / (s * (w + open));
    auto factor = [&](const Space& side, double dSide) {
        // The uncovered part and the openings between slats act like the full gap without a blind;
        // the closed part acts like the gap on this side only. Dividing by the side's own Nusselt
        // number leaves a multiplier for its conductivity. At f = 0 it reduces to sc.nu / side.nu.
        const double k = (1.0 - f) * (d / dSide) * sc.h + f * ((1.0 - openness) * side.h + openness * (d / dSide) * sc.h);
        const double denom = sc.k * side.nu;
        return denom > 0.0 ? k * dSide / denom : 1.0;
    };
    if (!in.outermost && dOut > 0.0) out.outside = factor(so, dOut);
    if (!in.innermost && dIn > 0.0) out.inside = factor(si, dIn);
    return out;
}

}  // namespace engine::blinds
