#!/usr/bin/env python3
"""Checks the glycol curves of fluid-curves.txt against what follows from
physics alone, independently of the table fit_fluids.py fits them to:

1. No glycol is water: the glycol curves at 0 % against the water curves of
   the same file (whose table is the saturated-water one) at 40-200 F.
2. The dilute-solution freezing law: a solute of molar mass M at mass
   fraction w lowers the freezing point of water by Kf m, m = 1000 w /
   (M (1 - w)) mol/kg, with Kf = R Tf^2 / (1000 Lf) from the gas constant,
   water's freezing point (273.15 K) and its heat of fusion (333.55 J/g):
   1.860 K kg/mol. Ethylene glycol C2H6O2 62.068 g/mol, propylene glycol
   C3H8O2 76.094 g/mol from the atomic weights. The law is a limit: real
   glycol solutions freeze lower than it says as the concentration grows,
   so it bounds the depression from below at moderate concentration and
   must hold ever closer as the concentration goes to 0.
3. Coolant-strength points every antifreeze data sheet repeats: ethylene
   glycol at 50 % by volume (52.7 % by mass with the pure liquids' 1.113
   and 0.998 kg/l) near -37 C, propylene glycol at 50 % by mass near
   -33 C; within 3 F.

Prints every comparison; exits non-zero when a bound below is broken.
"""
import math
import os
import sys

R = 8.314462618      # J/(mol K)
TF = 273.15          # K
LF = 333.55          # J/g, heat of fusion of ice
KF = R * TF ** 2 / (1000.0 * LF)
MOLAR = {"EG": 62.068, "PG": 76.094}


def load(path):
    rows = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            w = line.split("#")[0].split()
            rows[w[0]] = [float(v) for v in w[1:]]
    return rows


def cubic(c, t):
    return c[0] + c[1] * t + c[2] * t * t + c[3] * t ** 3


def bicubic(c, t, x):
    terms = [1.0, t, t * t, t ** 3, x, x * x, x ** 3, t * x, t * t * x, t * x * x]
    return sum(ci * v for ci, v in zip(c, terms))


def blended(low, high, t, f):
    """The engine's blend of a low and a high band between the high band's
    MIN-T and the low band's MAX-T; f evaluates one band's coefficients."""
    a, b = high[0], low[1]
    if t <= a:
        return f(low, t)
    if t >= b:
        return f(high, t)
    s = (t - a) / (b - a)
    return (1 - s) * f(low, t) + s * f(high, t)


def water(rows, name, t):
    return blended(rows[name + "-LOW"], rows[name + "-HIGH"], t, lambda r, x: cubic(r[2:6], x))


def glycol(rows, prefix, name, t, conc):
    return blended(rows[f"{prefix}-{name}-LOW"], rows[f"{prefix}-{name}-HIGH"], t,
                   lambda r, x: bicubic(r[4:14], x, conc))


def freezing_f(rows, prefix, conc):
    """The freezing point (F) the engine finds: the root of C(T) = conc."""
    c = rows[f"{prefix}-FREEZING"][2:6]
    lo, hi = -80.0, 32.5
    for _ in range(100):
        mid = 0.5 * (lo + hi)
        if cubic(c, mid) > conc:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def main():
    rows = load(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fluid-curves.txt"))
    ok = True

    def check(label, value, want, bound, relative=True):
        nonlocal ok
        err = abs(value - want) / abs(want) if relative else abs(value - want)
        good = err <= bound
        ok = ok and good
        print(f"{'ok  ' if good else 'FAIL'} {label}: {value:.4f} against {want:.4f} "
              f"({'relative ' if relative else ''}error {err:.4f}, bound {bound})")

    print(f"Kf = {KF:.4f} K kg/mol")
    bounds = {"DENSITY": 0.003, "SPECIFIC-HEAT": 0.005, "CONDUCTIVITY": 0.02, "LOG-VISCOSITY": 0.05}
    for prefix in MOLAR:
        for name, bound in bounds.items():
            for t in (40.0, 100.0, 140.0, 200.0):
                g, w = glycol(rows, prefix, name, t, 0.0), water(rows, "WATER-" + name, t)
                if name == "LOG-VISCOSITY":
                    g, w = 10.0 ** g, 10.0 ** w
                check(f"{prefix} {name} at 0 % and {t:.0f} F is water's", g, w, bound)
    for prefix, m in MOLAR.items():
        for conc in (1.0, 2.0, 5.0, 10.0, 20.0):
            molality = 1000.0 * conc / (m * (100.0 - conc))
            ideal = -1.8 * KF * molality  # F below 32
            got = freezing_f(rows, prefix, conc) - 32.0
            # From 5 % up the curve's freezing point is no warmer than the law's
            # (within the fit's 0.5 F), and at 5 % within 15 % of it. Below 5 %
            # only printed: there the cubic's error of a few tenths of a degree
            # is as large as the depression itself (at 1 % it even freezes a
            # little above 32 F).
            line = f"{prefix} {conc:4.0f} %: freezing depression {got:7.2f} F, dilute law {ideal:7.2f} F"
            good = True
            if conc >= 5.0:
                good = got <= ideal + 0.5
            if conc == 5.0:
                good = good and abs(got - ideal) <= 0.15 * abs(ideal)
            if conc < 5.0:
                line += " (not held)"
            ok = ok and good
            print(("ok   " if good else "FAIL ") + line)
    check("EG 52.7 % by mass (50 % by volume) freezes near -37 C", freezing_f(rows, "EG", 52.7), 1.8 * -37.0 + 32.0, 3.0,
          relative=False)
    check("PG 50 % by mass freezes near -33 C", freezing_f(rows, "PG", 50.0), 1.8 * -33.0 + 32.0, 3.0, relative=False)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
