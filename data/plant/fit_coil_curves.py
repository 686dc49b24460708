#!/usr/bin/env python3
"""Derives the default performance curves of the air handlers' water coils
and re-derives their fit residuals.

The curves are those a system's hot-water and chilled-water coils use when
the input names none: capacity ratios against the temperature ratio, the
air-flow ratio and the water-flow ratio (hot water), and against the
entering wet-bulb and water temperatures, the air-flow ratio and the
water-flow ratio (chilled water). Each ratio is the capacity of a typical
coil at the condition over its capacity at design.

The coil model: a counterflow heat exchanger (a coil of four or more rows
crossed by the air behaves as counterflow) in the effectiveness-NTU form
    e = (1 - exp(-N (1 - Cr))) / (1 - Cr exp(-N (1 - Cr))),  Q = e Cmin dTin
with the overall conductance a series of an air-side film, a water-side
film and the tube and fin wall:
    UA(a, x) = UA0 / (0.70 a^-0.6 + 0.25 x^-0.8 + 0.05)
a the air-flow ratio, x the water-flow ratio. The shares (70 % of the
resistance on the finned air side, 25 % in the water film, 5 % in the wall)
are those of a typical finned-tube coil at design; the air-side film
coefficient of a finned surface follows the velocity to the power 0.6
(Colburn j-factor falling as Re^-0.4), the water's turbulent film to the
power 0.8 (Dittus-Boelter).

Hot-water coil at design: air 55 -> 95 F, water 180 -> 160 F, so the air is
the smaller stream (Cr = C_air / C_water = 20 / 40 = 0.5) and
e = 40 / (180 - 55) = 0.32.
- Temperature ratio: at fixed flows Q is proportional to the entering
  temperature difference, and the coils' temperature ratio is that
  difference over its design value, so the curve is the identity (linear,
  c1 = 0, c2 = 1), exact for the model.
- Air-flow ratio a (0.3 .. 1.5) and water-flow ratio x (0.3 .. 1.0): Q(a, 1)
  / Q(1, 1) and Q(1, x) / Q(1, 1) with the capacities C_air = a, C_water =
  2 x and N = UA / Cmin, fitted by least squares (cubics).

Chilled-water coil (wet surface): the same exchanger with the moist air's
enthalpy as the air-side potential and the saturated-air enthalpy at the
water temperature as the water side's (the wet-coil analogy of Threlkeld and
of Braun, Klein and Mitchell): Q = e m_air (h_air,in - h_s(T_water,in)).
Design: air 80 F dry-bulb / 67 F wet-bulb in, 55 F / 54 F out; water 44 ->
56 F. The water's capacity in enthalpy terms is m_w cp_w / c_s with c_s the
slope of the saturated-air enthalpy over the water's range, (h_s(56) -
h_s(44)) / 12; the air is the smaller stream.
- Wet-bulb and entering water temperature: at fixed flows Q is proportional
  to h_s(wet-bulb) - h_s(T_water) (the enthalpy of moist air equals that of
  saturated air at its wet-bulb temperature within 0.1 %), so the ratio is
  (h_s(wb) - h_s(Tw)) / (h_s(67) - h_s(44)), fitted by a bi-quadratic over
  wet-bulb 59 .. 73 F (the range the coils hold it to) and water 38 .. 60 F.
- Air-flow and water-flow ratios as for the hot-water coil with the wet
  coil's Cr and e.
Saturated-air enthalpy h_s(T) = 0.240 T + Ws (1061 + 0.444 T) Btu/lb dry air,
Ws = 0.621945 pws / (14.696 - pws), pws over liquid water from the
Hyland-Wexler equation (ASHRAE Handbook - Fundamentals, psychrometrics):
h_s(67 F) = 31.55 and h_s(44 F) = 17.12 Btu/lb (the psychrometric tables:
31.62 and 17.20; the ratios the curves take differ by less than 0.1 %).

The curves are written, one a line, to coil-curves.txt beside this script:
    name  system-word  variables  x-min x-max [y-min y-max]  c1 ... cn
With --check the script re-derives the model's values, prints the largest
residual of the curves in the file against them and exits non-zero when one
exceeds its bound.
"""
import math
import os
import sys

R_AIR, R_WATER, R_WALL = 0.70, 0.25, 0.05
N_AIR, N_WATER = 0.6, 0.8


def effectiveness(ntu, cr):
    if abs(1.0 - cr) < 1e-9:
        return ntu / (1.0 + ntu)
    e = math.exp(-ntu * (1.0 - cr))
    return (1.0 - e) / (1.0 - cr * e)


def ntu_for(eff, cr):
    lo, hi = 1e-6, 50.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if effectiveness(mid, cr) < eff:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


class Coil:
    """Counterflow coil: air capacity 1 and water capacity cw at design."""

    def __init__(self, eff, cw):
        self.cw = cw
        self.ua0 = ntu_for(eff, min(1.0, cw) / max(1.0, cw)) * min(1.0, cw)

    def q(self, a, x):
        ca, cwx = a, self.cw * x
        ua = self.ua0 / (R_AIR * a ** -N_AIR + R_WATER * x ** -N_WATER + R_WALL)
        cmin, cmax = min(ca, cwx), max(ca, cwx)
        return effectiveness(ua / cmin, cmin / cmax) * cmin

    def ratio(self, a, x):
        return self.q(a, x) / self.q(1.0, 1.0)


def pws(t_f):
    t = t_f + 459.67
    return math.exp(-1.0440397e4 / t - 1.1294650e1 - 2.7022355e-2 * t + 1.2890360e-5 * t * t -
                    2.4780681e-9 * t ** 3 + 6.5459673 * math.log(t))


def h_sat(t_f):
    p = pws(t_f)
    w = 0.621945 * p / (14.696 - p)
    return 0.240 * t_f + w * (1061.0 + 0.444 * t_f)


HW = Coil(40.0 / 125.0, 2.0)
_CS = (h_sat(56.0) - h_sat(44.0)) / 12.0
_DH = h_sat(67.0) - h_sat(54.0)  # design air enthalpy drop (leaving 55 F db / 54 F wb)
CHW = Coil(_DH / (h_sat(67.0) - h_sat(44.0)), _DH / 12.0 / _CS)


def chw_temperature_ratio(wb, tw):
    return (h_sat(wb) - h_sat(tw)) / (h_sat(67.0) - h_sat(44.0))


def lin(a, b, n):
    return [a + (b - a) * k / (n - 1) for k in range(n)]


# name, system word, variables, limits, basis (terms), model, bound on the
# largest absolute residual (capacity ratio).
CURVES = [
    ("HW-COIL-DEFAULT-CAP-FT", 318, 1, (0.0, 1.5), "linear", lambda x, y: x, 1e-6),
    ("HW-COIL-DEFAULT-CAP-FAIR", 319, 1, (0.3, 1.5), "cubic", lambda x, y: HW.ratio(x, 1.0), 0.01),
    ("HW-COIL-DEFAULT-CAP-FWATER", 335, 1, (0.3, 1.0), "cubic", lambda x, y: HW.ratio(1.0, x), 0.005),
    ("CHW-COIL-DEFAULT-CAP-FT", 324, 2, (59.0, 73.0, 38.0, 60.0), "biquadratic", chw_temperature_ratio, 0.01),
    ("CHW-COIL-DEFAULT-CAP-FAIR", 325, 1, (0.3, 1.5), "cubic", lambda x, y: CHW.ratio(x, 1.0), 0.01),
    ("CHW-COIL-DEFAULT-CAP-FWATER", 336, 1, (0.3, 1.0), "cubic", lambda x, y: CHW.ratio(1.0, x), 0.005),
]


def terms(basis, x, y):
    if basis == "linear":
        return [1.0, x]
    if basis == "quadratic":
        return [1.0, x, x * x]
    if basis == "cubic":
        return [1.0, x, x * x, x ** 3]
    return [1.0, x, x * x, y, y * y, x * y]  # c1 + c2 x + c3 x^2 + c4 y + c5 y^2 + c6 x y


def samples(limits, variables):
    if variables == 1:
        return [(x, 0.0) for x in lin(limits[0], limits[1], 29)]
    return [(x, y) for x in lin(limits[0], limits[1], 15) for y in lin(limits[2], limits[3], 12)]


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


def fit(basis, pts, model):
    rows = [terms(basis, x, y) for x, y in pts]
    zs = [model(x, y) for x, y in pts]
    k = len(rows[0])
    a = [[sum(r[i] * r[j] for r in rows) for j in range(k)] for i in range(k)]
    b = [sum(r[i] * z for r, z in zip(rows, zs)) for i in range(k)]
    return solve(a, b)


def value(basis, c, x, y):
    return sum(ci * t for ci, t in zip(c, terms(basis, x, y)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "coil-curves.txt")
    if "--check" in sys.argv:
        written = {}
        with open(path) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    w = line.split("#")[0].split()
                    nlim = 2 if w[2] == "1" else 4
                    written[w[0]] = [float(v) for v in w[3 + nlim:]]
        ok = True
        for name, word, nvar, limits, basis, model, bound in CURVES:
            c = written[name]
            worst = max(abs(value(basis, c, x, y) - model(x, y)) for x, y in samples(limits, nvar))
            print(f"{name:28s} word {word}: largest residual {worst:.5f} (bound {bound})")
            ok = ok and worst <= bound
        # The fitted curves must rise with the flows (the coils invert them).
        for name, basis in (("HW-COIL-DEFAULT-CAP-FWATER", "cubic"), ("CHW-COIL-DEFAULT-CAP-FWATER", "cubic")):
            vs = [value(basis, written[name], x, 0.0) for x in lin(0.3, 1.0, 71)]
            rising = all(b > a for a, b in zip(vs, vs[1:]))
            print(f"{name:28s} rising over 0.3-1.0: {rising}")
            ok = ok and rising
        return 0 if ok else 1
    lines = ["# Default curves of the air handlers' water coils: name, system word, variables,",
             "# limits (x-min x-max [y-min y-max]), coefficients c1..cn (terms: linear c1 + c2 x;",
             "# quadratic + c3 x^2; cubic + c4 x^3; bi-quadratic c1 + c2 x + c3 x^2 + c4 y + c5 y^2 + c6 x y).",
             "# Written by fit_coil_curves.py from its coil model; `python3 fit_coil_curves.py --check`."]
    for name, word, nvar, limits, basis, model, bound in CURVES:
        pts = samples(limits, nvar)
        c = fit(basis, pts, model)
        worst = max(abs(value(basis, c, x, y) - model(x, y)) for x, y in pts)
        lim = " ".join(f"{v:g}" for v in limits)
        lines.append(f"{name} {word} {nvar} {lim} " + " ".join(f"{v:.9e}" for v in c) +
                     f"   # {basis}, largest residual {worst:.5f}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
