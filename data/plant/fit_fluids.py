#!/usr/bin/env python3
"""Fits the property curves of the plant's built-in fluids and re-derives the
fit residuals.

Source table: saturated liquid water at 32-212 F, from the IAPWS-95
formulation as tabulated in the standard engineering property tables
(ASHRAE Handbook - Fundamentals, thermophysical properties of water; NIST
Chemistry WebBook), converted to lb/ft3, centipoise, Btu/(lb F) and
Btu/(h ft F).

Each property is a pair of cubics in temperature (F): a low-temperature
curve fitted to the rows up to 120 F and a high-temperature curve fitted to
the rows from 100 F, which the engine blends linearly across 100-120 F. The
concentration (second variable) has no terms for water. The curves are
written, one a line, to fluid-curves.txt beside this script:
    name  min-T  max-T  c1 c2 c3 c4
With --check the script prints the residuals of the curves in the file
against the table and exits non-zero when a residual exceeds its bound.

Aqueous ethylene and propylene glycol (the writer now takes only the high
bands and none of the low bands fitted here: its low bands and freezing
curves come from fit_glycol.py and the published tables in glycol/): the tables of aqueous glycol
solutions in the ASHRAE Handbook - Fundamentals (secondary coolants:
freezing point, density, specific heat, viscosity and conductivity against
mass concentration and temperature), at 20-60 % by mass and -20..100 C, as
recalled in SI and converted here; the 20 C densities agree with the CRC
Handbook's concentrative properties of aqueous solutions. The column of 0 %
is the water table above. They were not checked against a printed copy when
they were written: compare them with one before relying on glycol loops for
design (check_fluid_physics.py holds them to what physics alone gives:
water at 0 %, the dilute freezing law). Each property is a pair of bi-cubics in temperature (F) and mass
concentration (%), c1 + c2 T + c3 T^2 + c4 T^3 + c5 C + c6 C^2 + c7 C^3 +
c8 T C + c9 T^2 C + c10 T C^2, a low band fitted to the rows up to 104 F
(used up to 120 F) and a high band fitted from 104 F, blended over 100-120 F
like water's. The freezing curve gives the concentration (%) against the
freezing temperature (F), a cubic. Their lines carry the variables' limits:
    name  min-T  max-T  min-C  max-C  c1 ... c10
"""
import math
import os
import sys

T = [32, 40, 50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 212]
WATER = {
    "DENSITY": [62.42, 62.43, 62.41, 62.37, 62.30, 62.22, 62.11, 62.00, 61.71, 61.38, 61.00, 60.57, 60.12, 59.83],
    "VISCOSITY-CP": [1.792, 1.546, 1.306, 1.122, 0.978, 0.860, 0.764, 0.681, 0.559, 0.467, 0.399, 0.347, 0.306, 0.282],
    "SPECIFIC-HEAT": [1.0079, 1.0042, 1.0021, 1.0000, 0.9987, 0.9983, 0.9980, 0.9980, 0.9985, 0.9996, 1.0011, 1.0030,
                      1.0054, 1.0069],
    "CONDUCTIVITY": [0.3241, 0.3296, 0.3351, 0.3405, 0.3464, 0.3519, 0.3568, 0.3620, 0.3704, 0.3781, 0.3831, 0.3877,
                     0.3912, 0.3924],
}
# Largest relative residual allowed for each fitted property (log10 viscosity:
# relative error of the viscosity itself).
BOUND = {"DENSITY": 0.001, "VISCOSITY-CP": 0.02, "SPECIFIC-HEAT": 0.01, "CONDUCTIVITY": 0.01}
CURVE_NAME = {"DENSITY": "WATER-DENSITY", "VISCOSITY-CP": "WATER-LOG-VISCOSITY",
              "SPECIFIC-HEAT": "WATER-SPECIFIC-HEAT", "CONDUCTIVITY": "WATER-CONDUCTIVITY"}
LOW_MAX, HIGH_MIN = 120, 100  # the blending band

# Aqueous glycols: mass concentration (%) -> rows of the temperatures TC (C)
# per property; None below the freezing point. SI: kg/m3, kJ/(kg K), mPa s,
# W/(m K).
TC = [-20, 0, 20, 40, 60, 80, 100]
GLYCOL_CONC = [20, 30, 40, 50, 60]
GLYCOLS = {
    "ETHYLENE-GLYCOL": {
        "FREEZE": [(0, 0.0), (10, -3.2), (20, -7.8), (30, -14.1), (40, -22.3), (50, -33.8), (60, -48.3)],
        "DENSITY": {20: [None, 1032.0, 1024.6, 1017.0, 1008.0, 997.0, 985.0],
                    30: [None, 1046.0, 1038.3, 1030.0, 1020.0, 1008.5, 996.0],
                    40: [1067.0, 1061.0, 1051.3, 1042.5, 1031.5, 1019.5, 1006.5],
                    50: [1082.0, 1075.0, 1064.0, 1054.0, 1042.5, 1029.5, 1016.0],
                    60: [1096.0, 1088.0, 1075.5, 1064.5, 1052.0, 1038.5, 1024.0]},
        "SPECIFIC-HEAT": {20: [None, 3.85, 3.87, 3.90, 3.93, 3.96, 3.99],
                          30: [None, 3.66, 3.70, 3.74, 3.78, 3.82, 3.86],
                          40: [3.41, 3.47, 3.52, 3.57, 3.62, 3.67, 3.72],
                          50: [3.19, 3.25, 3.31, 3.37, 3.43, 3.49, 3.55],
                          60: [2.93, 3.01, 3.08, 3.15, 3.22, 3.29, 3.36]},
        "VISCOSITY-CP": {20: [None, 3.0, 1.7, 1.1, 0.78, 0.58, 0.46],
                         30: [None, 3.9, 2.2, 1.4, 0.98, 0.72, 0.56],
                         40: [11.5, 5.2, 2.9, 1.8, 1.2, 0.89, 0.69],
                         50: [15.8, 7.0, 3.8, 2.3, 1.5, 1.1, 0.85],
                         60: [23.0, 9.6, 5.1, 3.0, 1.9, 1.4, 1.0]},
        "CONDUCTIVITY": {20: [None, 0.50, 0.52, 0.54, 0.55, 0.56, 0.57],
                         30: [None, 0.46, 0.48, 0.49, 0.50, 0.51, 0.52],
                         40: [0.42, 0.42, 0.44, 0.45, 0.46, 0.46, 0.47],
                         50: [0.37, 0.38, 0.40, 0.41, 0.42, 0.42, 0.43],
                         60: [0.34, 0.35, 0.36, 0.37, 0.37, 0.38, 0.38]},
    },
    "PROPYLENE-GLYCOL": {
        "FREEZE": [(0, 0.0), (10, -3.3), (20, -7.1), (30, -12.7), (40, -21.1), (50, -33.5), (60, -51.1)],
        "DENSITY": {20: [None, 1021.0, 1015.5, 1007.0, 996.0, 983.0, 968.0],
                    30: [None, 1031.0, 1024.0, 1014.5, 1002.5, 988.5, 972.5],
                    40: [1046.0, 1041.0, 1032.0, 1021.5, 1008.5, 993.5, 976.5],
                    50: [1056.5, 1050.0, 1039.0, 1027.5, 1013.5, 997.5, 979.5],
                    60: [1065.5, 1058.0, 1044.5, 1032.0, 1017.0, 1000.0, 981.0]},
        "SPECIFIC-HEAT": {20: [None, 3.93, 3.96, 3.99, 4.02, 4.05, 4.08],
                          30: [None, 3.80, 3.85, 3.89, 3.94, 3.98, 4.03],
                          40: [3.61, 3.65, 3.71, 3.77, 3.82, 3.88, 3.94],
                          50: [3.40, 3.46, 3.53, 3.60, 3.67, 3.74, 3.81],
                          60: [3.16, 3.23, 3.31, 3.39, 3.47, 3.55, 3.63]},
        "VISCOSITY-CP": {20: [None, 4.3, 2.2, 1.3, 0.85, 0.61, 0.46],
                         30: [None, 6.5, 3.2, 1.8, 1.15, 0.80, 0.59],
                         40: [36.0, 10.5, 4.8, 2.5, 1.5, 1.05, 0.76],
                         50: [66.0, 18.0, 7.4, 3.6, 2.1, 1.4, 1.0],
                         60: [130.0, 33.0, 12.0, 5.5, 3.0, 1.9, 1.3]},
        "CONDUCTIVITY": {20: [None, 0.49, 0.51, 0.52, 0.53, 0.54, 0.55],
                         30: [None, 0.45, 0.46, 0.47, 0.48, 0.49, 0.50],
                         40: [0.40, 0.41, 0.42, 0.43, 0.43, 0.44, 0.44],
                         50: [0.36, 0.37, 0.38, 0.38, 0.39, 0.39, 0.39],
                         60: [0.32, 0.33, 0.34, 0.34, 0.34, 0.35, 0.35]},
    },
}
# SI to the engine's units.
TO_ENGLISH = {"DENSITY": 0.0624280, "SPECIFIC-HEAT": 1.0 / 4.1868, "VISCOSITY-CP": 1.0, "CONDUCTIVITY": 0.577789}
GLYCOL_BOUND = {"DENSITY": 0.003, "VISCOSITY-CP": 0.05, "SPECIFIC-HEAT": 0.005, "CONDUCTIVITY": 0.02}
GLYCOL_PREFIX = {"ETHYLENE-GLYCOL": "EG", "PROPYLENE-GLYCOL": "PG"}
FREEZE_BOUND_F = 1.0
GLYCOL_LOW_ROWS, GLYCOL_HIGH_ROWS = 104.0, 104.0  # the low band's rows up to, the high band's from (F)


def c_to_f(t):
    return 1.8 * t + 32.0


def water_at(prop, tf):
    """The water table linearly interpolated at tf (F), or None outside it."""
    if tf < T[0] or tf > T[-1]:
        return None
    for k in range(len(T) - 1):
        if T[k] <= tf <= T[k + 1]:
            w = (tf - T[k]) / (T[k + 1] - T[k])
            return (1 - w) * WATER[prop][k] + w * WATER[prop][k + 1]
    return None


def glycol_points(fluid, prop):
    """(T in F, C in %, value in engine units) of the table, water at 0 %."""
    pts = []
    for k, tc in enumerate(TC):
        tf = c_to_f(tc)
        wv = water_at(prop, tf)
        if wv is not None:
            pts.append((tf, 0.0, wv))
        for c in GLYCOL_CONC:
            v = GLYCOLS[fluid][prop][c][k]
            if v is not None:
                pts.append((tf, float(c), v * TO_ENGLISH[prop]))
    return pts


def bicubic_terms(t, c):
    return [1.0, t, t * t, t ** 3, c, c * c, c ** 3, t * c, t * t * c, t * c * c]


def fit_bicubic(pts):
    # Scaled variables for the normal equations: u = (T - 100) / 100, v = C / 50.
    def scaled(t, c):
        return bicubic_terms((t - 100.0) / 100.0, c / 50.0)
    rows = [scaled(t, c) for t, c, _ in pts]
    n = len(rows[0])
    a = [[sum(r[i] * r[j] for r in rows) for j in range(n)] for i in range(n)]
    b = [sum(r[i] * z for r, (_, _, z) in zip(rows, pts)) for i in range(n)]
    cu = solve(a, b)
    # Back to powers of T and C by evaluating the scaled polynomial's
    # coefficients: expand u = (T - 100) / 100, v = C / 50.
    import itertools
    # Monomials of the scaled basis as (power of u, power of v).
    mono = [(0, 0), (1, 0), (2, 0), (3, 0), (0, 1), (0, 2), (0, 3), (1, 1), (2, 1), (1, 2)]
    out = {m: 0.0 for m in mono}
    for coef, (pu, pv) in zip(cu, mono):
        for j in range(pu + 1):  # u^pu = sum comb(pu, j) T^j (-100)^(pu - j) / 100^pu
            term = coef * math.comb(pu, j) * (-100.0) ** (pu - j) / 100.0 ** pu / 50.0 ** pv
            out[(j, pv)] += term
    return [out[m] for m in mono]


def bicubic_value(c, t, conc):
    return sum(ci * x for ci, x in zip(c, bicubic_terms(t, conc)))


def blended2(low, high, t, conc):
    if t < HIGH_MIN:
        return bicubic_value(low, t, conc)
    if t > LOW_MAX:
        return bicubic_value(high, t, conc)
    w = (t - HIGH_MIN) / (LOW_MAX - HIGH_MIN)
    return (1 - w) * bicubic_value(low, t, conc) + w * bicubic_value(high, t, conc)


def glycol_fits(fluid):
    """Fitted (low, high) pairs of every property and the freezing cubic."""
    fits = {}
    for prop in TO_ENGLISH:
        pts = [(t, c, target(prop, v)) for t, c, v in glycol_points(fluid, prop)]
        lo = fit_bicubic([p for p in pts if p[0] <= GLYCOL_LOW_ROWS])
        hi = fit_bicubic([p for p in pts if p[0] >= GLYCOL_HIGH_ROWS])
        fits[prop] = (lo, hi)
    fz = GLYCOLS[fluid]["FREEZE"]
    xs, ys = [c_to_f(t) for _, t in fz], [float(c) for c, _ in fz]
    # Least squares of the temperature error: each concentration's residual
    # weighted by the inverse square of the curve's slope there.
    weights = [1.0] * len(xs)
    for _ in range(5):
        c = fit_cubic(xs, ys, weights)
        weights = [1.0 / (c[1] + 2 * c[2] * x + 3 * c[3] * x * x) ** 2 for x in xs]
    fits["FREEZE"] = c
    return fits


def glycol_residuals(fluid, fits):
    """Largest relative residual of each property, and the largest freezing-point error (F)."""
    worst = {}
    for prop in TO_ENGLISH:
        lo, hi = fits[prop]
        r = 0.0
        for t, c, v in glycol_points(fluid, prop):
            if c == 0.0:
                continue
            e = blended2(lo, hi, t, c)
            if prop == "VISCOSITY-CP":
                e = 10.0 ** e
            r = max(r, abs(e - v) / v)
        worst[prop] = r
    f = fits["FREEZE"]
    fe = 0.0
    for c, tc in GLYCOLS[fluid]["FREEZE"]:
        # The freezing point the engine finds: the root of C(T) = c.
        lo, hi = -80.0, 32.5
        for _ in range(100):
            mid = 0.5 * (lo + hi)
            if value(f, mid) > c:
                lo = mid
            else:
                hi = mid
        fe = max(fe, abs(0.5 * (lo + hi) - c_to_f(tc)))
    worst["FREEZE"] = fe
    return worst


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for k in range(c, n + 1):
                    m[r][k] -= f * m[c][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def fit_cubic(xs, ys, weights=None):
    # Least squares in u = (x - 122) / 90, then expanded to powers of x.
    u = [(x - 122.0) / 90.0 for x in xs]
    ws = weights or [1.0] * len(xs)
    a = [[sum(w * ui ** (i + j) for ui, w in zip(u, ws)) for j in range(4)] for i in range(4)]
    b = [sum(w * yi * ui ** i for ui, yi, w in zip(u, ys, ws)) for i in range(4)]
    cu = solve(a, b)
    # sum cu_k ((x - 122)/90)^k  ->  c0 + c1 x + c2 x^2 + c3 x^3
    c = [0.0] * 4
    for k, ck in enumerate(cu):
        for j in range(k + 1):
            c[j] += ck * math.comb(k, j) * (-122.0) ** (k - j) / 90.0 ** k
    return c


def blended(low, high, x):
    if x < HIGH_MIN:
        return value(low, x)
    if x > LOW_MAX:
        return value(high, x)
    w = (x - HIGH_MIN) / (LOW_MAX - HIGH_MIN)
    return (1 - w) * value(low, x) + w * value(high, x)


def value(c, x):
    return c[0] + c[1] * x + c[2] * x * x + c[3] * x ** 3


def target(prop, y):
    return math.log10(y) if prop == "VISCOSITY-CP" else y


def residual(prop, c, x, y):
    v = blended(c[0], c[1], x)
    if prop == "VISCOSITY-CP":
        v = 10.0 ** v
    return (v - y) / y


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "fluid-curves.txt")
    if "--check" in sys.argv:
        curves = {}
        with open(path) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    w = line.split()
                    curves[w[0]] = [float(v) for v in w[3:7]]
        ok = True
        with open(path) as f:
            rows = [ln.split("#")[0].split() for ln in f if ln.strip() and not ln.startswith("#")]
        for fluid, prefix in GLYCOL_PREFIX.items():
            fits = {}
            for prop in TO_ENGLISH:
                pair = []
                for band in ("LOW", "HIGH"):
                    w = next(r for r in rows if r[0] == f"{prefix}-{CURVE_NAME[prop][6:]}-{band}")
                    pair.append([float(v) for v in w[5:15]])
                fits[prop] = tuple(pair)
            fits["FREEZE"] = [float(v) for v in next(r for r in rows if r[0] == f"{prefix}-FREEZING")[3:7]]
            worst = glycol_residuals(fluid, fits)
            for prop, bound in list(GLYCOL_BOUND.items()) + [("FREEZE", FREEZE_BOUND_F)]:
                unit = "F" if prop == "FREEZE" else "relative"
                print(f"{prefix} {prop:20s} largest residual {worst[prop]:.5f} {unit} (bound {bound})")
                ok = ok and worst[prop] <= bound
        for prop, ys in WATER.items():
            c = (curves[CURVE_NAME[prop] + "-LOW"], curves[CURVE_NAME[prop] + "-HIGH"])
            worst = max(abs(residual(prop, c, x, y)) for x, y in zip(T, ys))
            print(f"{CURVE_NAME[prop]:24s} largest relative residual {worst:.5f} (bound {BOUND[prop]})")
            ok = ok and worst <= BOUND[prop]
        return 0 if ok else 1
    lines = ["# Property curves of the built-in fluids: name, MIN-T, MAX-T, c1..c4 of",
             "# c1 + c2 T + c3 T^2 + c4 T^3 (T in F). Written by fit_fluids.py from its table;",
             "# run `python3 fit_fluids.py --check` for the residuals."]
    for prop, ys in WATER.items():
        lo = [(x, target(prop, y)) for x, y in zip(T, ys) if x <= LOW_MAX]
        hi = [(x, target(prop, y)) for x, y in zip(T, ys) if x >= HIGH_MIN]
        cl = fit_cubic([p[0] for p in lo], [p[1] for p in lo])
        ch = fit_cubic([p[0] for p in hi], [p[1] for p in hi])
        worst = max(abs(residual(prop, (cl, ch), x, y)) for x, y in zip(T, ys))
        name = CURVE_NAME[prop]
        lines.append(f"{name}-LOW {T[0]} {LOW_MAX} " + " ".join(f"{v:.9e}" for v in cl))
        lines.append(f"{name}-HIGH {HIGH_MIN} {T[-1]} " + " ".join(f"{v:.9e}" for v in ch) +
                     f"   # pair's largest relative error {worst:.5f}")
    lines += ["# Aqueous glycols: name, MIN-T, MAX-T, MIN-C, MAX-C, c1..c10 of the bi-cubic in T (F) and",
              "# C (% by mass); the freezing curves: name, MIN-T, MAX-T, c1..c4 of C against T."]
    for fluid, prefix in GLYCOL_PREFIX.items():
        fits = glycol_fits(fluid)
        worst = glycol_residuals(fluid, fits)
        fz = GLYCOLS[fluid]["FREEZE"]
        lines.append(f"{prefix}-FREEZING {c_to_f(fz[-1][1]):.2f} 32 " + " ".join(f"{v:.9e}" for v in fits["FREEZE"]) +
                     f"   # largest error {worst['FREEZE']:.2f} F")
        for prop in TO_ENGLISH:
            lo, hi = fits[prop]
            name = f"{prefix}-{CURVE_NAME[prop][6:]}"
            lines.append(f"{name}-LOW -4 {LOW_MAX} 0 60 " + " ".join(f"{v:.9e}" for v in lo))
            lines.append(f"{name}-HIGH {HIGH_MIN} 212 0 60 " + " ".join(f"{v:.9e}" for v in hi) +
                         f"   # pair's largest relative error {worst[prop]:.5f}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
