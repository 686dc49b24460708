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


def fit_cubic(xs, ys):
    # Least squares in u = (x - 122) / 90, then expanded to powers of x.
    u = [(x - 122.0) / 90.0 for x in xs]
    a = [[sum(ui ** (i + j) for ui in u) for j in range(4)] for i in range(4)]
    b = [sum(yi * ui ** i for ui, yi in zip(u, ys)) for i in range(4)]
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
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
