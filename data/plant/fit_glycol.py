#!/usr/bin/env python3
"""Fits the low-temperature property curves of the loops' aqueous glycols to
the published tables in glycol/ (see glycol/README.md) and, with --check,
re-derives their residuals against every point of the tables.

A loop runs at one concentration, so for each glycol and property the curve
the writer gives a loop is a cubic in temperature (F) at the loop's
concentration C (% by mass):
    p(T) = k0(C) + k1(C) T + k2(C) T^2 + k3(C) T^3,
each k a polynomial of degree 5 in C. The script fits, for each table
column (one concentration), the cubic in T to the column's points above the
freezing point, then each k across the columns. Properties and units, as
the engine's fluid curves take them: density lb/ft3, log10 of the viscosity
in centipoise, specific heat Btu/(lb F), conductivity Btu/(h ft F).

The freezing curve is the concentration (%) as a cubic of the freezing
temperature (F), fitted to the freezing table so that its largest error of
the freezing temperature is smallest.

Output: glycol-curves.txt beside this script, one line per curve:
    name  c-min  c-max  t-min  t-max  a00 a01 ... a05  a10 ... a35
(aij: the coefficient of C^j in k_i) and
    name-FREEZING  t-min  t-max  c0 c1 c2 c3
Bounds of --check: 1 % (density, specific heat, conductivity), 2 % of the
viscosity, 0.5 K of the freezing point.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GLYCOLS = [("PG", "propylene"), ("EG", "ethylene")]
PROPS = [  # curve name, table, conversion from the table's unit, log10?
    ("DENSITY", "rho", 0.0624279606, False),
    ("LOG-VISCOSITY", "mu", 0.01, True),  # 1e-5 Pa s -> cP
    ("SPECIFIC-HEAT", "cp", 1.0 / 4186.8, False),
    ("CONDUCTIVITY", "cond", 0.577789317, False),
]
BOUND = {"DENSITY": 0.01, "LOG-VISCOSITY": 0.02, "SPECIFIC-HEAT": 0.01, "CONDUCTIVITY": 0.01}
FREEZE_BOUND_K = 0.5
DEGREE_C = 5


def f_of_c(c):
    return c * 1.8 + 32.0


def columns(name):
    rows = [l.rstrip("\n").split("\t") for l in open(os.path.join(HERE, "glycol", name))]
    xs = [float(x) for x in rows[0][1:]]
    out = {x: [] for x in xs}
    for r in rows[1:]:
        t = f_of_c(float(r[0]))
        for x, v in zip(xs, r[1:]):
            if float(v) != -1:
                out[x].append((t, float(v)))
    return out


def solve(a, b):
    n = len(b)
    m = [row[:] + [bb] for row, bb in zip(a, b)]
    for i in range(n):
        p = max(range(i, n), key=lambda r: abs(m[r][i]))
        m[i], m[p] = m[p], m[i]
        for r in range(n):
            if r != i:
                f = m[r][i] / m[i][i]
                for c in range(i, n + 1):
                    m[r][c] -= f * m[i][c]
    return [m[i][n] / m[i][i] for i in range(n)]


def polyfit(xy, degree):
    n = degree + 1
    a = [[0.0] * n for _ in range(n)]
    b = [0.0] * n
    for x, y in xy:
        p = [x ** k for k in range(n)]
        for i in range(n):
            b[i] += p[i] * y
            for j in range(n):
                a[i][j] += p[i] * p[j]
    return solve(a, b)


def poly(c, x):
    return sum(a * x ** k for k, a in enumerate(c))


def fit_property(table, conv, log):
    cols = columns(table)
    per = {}
    for x, pts in cols.items():
        per[x] = polyfit([(t, math.log10(v * conv) if log else v * conv) for t, v in pts], 3)
    xs = sorted(per)
    deg = min(DEGREE_C, len(xs) - 1)
    a = [polyfit([(x, per[x][i]) for x in xs], deg) + [0.0] * (DEGREE_C - deg) for i in range(4)]
    tmin = min(t for pts in cols.values() for t, _ in pts)
    tmax = max(t for pts in cols.values() for t, _ in pts)
    return xs[0], xs[-1], tmin, tmax, a


def evaluate(a, c, t):
    return sum(poly(a[i], c) * t ** i for i in range(4))


def fit_freezing(name):
    # Least squares weighted toward the worst points (Lawson's iteration), so
    # the largest error of the freezing temperature is the smallest a cubic
    # allows (a plain fit of the concentration misses by up to 1 K).
    rows = [l.split() for l in open(os.path.join(HERE, "glycol", name))][1:]
    pts = [(f_of_c(float(tf)), float(x)) for x, tf in rows]
    lo, hi = min(t for t, _ in pts), max(t for t, _ in pts)
    weights = [1.0] * len(pts)
    best = None
    for _ in range(200):
        a = [[0.0] * 4 for _ in range(4)]
        b = [0.0] * 4
        for (t, x), w in zip(pts, weights):
            p = [t ** k for k in range(4)]
            for i in range(4):
                b[i] += w * p[i] * x
                for j in range(4):
                    a[i][j] += w * p[i] * p[j]
        c = solve(a, b)
        errs = [abs(freezing_point(c, x, lo - 20, hi + 20) - t) for t, x in pts]
        if best is None or max(errs) < best[0]:
            best = (max(errs), c)
        total = sum(w * e for w, e in zip(weights, errs)) or 1.0
        weights = [w * e / total * len(pts) + 1e-12 for w, e in zip(weights, errs)]
    return lo, hi, best[1], pts


def freezing_point(c, conc, lo, hi):
    # The freezing temperature whose concentration is conc (bisection).
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if poly(c, mid) > conc:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def main():
    path = os.path.join(HERE, "glycol-curves.txt")
    if "--check" in sys.argv:
        lines = [l.split() for l in open(path) if l.strip() and not l.startswith("#")]
        curves = {l[0]: [float(v) for v in l[1:]] for l in lines}
        ok = True
        for g, table in GLYCOLS:
            for prop, tab, conv, log in PROPS:
                v = curves[g + "-" + prop]
                a = [v[4 + 6 * i:10 + 6 * i] for i in range(4)]
                worst = 0.0
                for x, pts in columns(table + "_" + tab + ".tsv").items():
                    for t, val in pts:
                        y = evaluate(a, x, t)
                        got = 10 ** y if log else y
                        worst = max(worst, abs(got / (val * conv) - 1.0))
                print("%s-%s worst %.5f (bound %.3f)" % (g, prop, worst, BOUND[prop]))
                ok = ok and worst <= BOUND[prop]
            v = curves[g + "-FREEZING"]
            worst = 0.0
            for x, tf in [l.split() for l in open(os.path.join(HERE, "glycol", table + "_tfreeze.tsv"))][1:]:
                t = freezing_point(v[2:6], float(x), v[0] - 20, v[1] + 20)
                worst = max(worst, abs(t - f_of_c(float(tf))) / 1.8)
            print("%s-FREEZING worst %.3f K (bound %.1f)" % (g, worst, FREEZE_BOUND_K))
            ok = ok and worst <= FREEZE_BOUND_K
        return 0 if ok else 1
    out = ["# Low-temperature glycol curves fitted by fit_glycol.py to glycol/*.tsv (see its docstring)."]
    for g, table in GLYCOLS:
        lo, hi, c, _ = fit_freezing(table + "_tfreeze.tsv")
        out.append("%s-FREEZING %.2f %.2f %s" % (g, lo, hi, " ".join("%.9e" % x for x in c)))
        for prop, tab, conv, log in PROPS:
            cmin, cmax, tmin, tmax, a = fit_property(table + "_" + tab + ".tsv", conv, log)
            out.append("%s-%s %g %g %.2f %.2f %s" % (g, prop, cmin, cmax, tmin, tmax,
                                                     " ".join("%.12e" % x for row in a for x in row)))
    open(path, "w").write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
