#!/usr/bin/env python3
"""Independent values for the performance-curve tests (standard library only).

Prints one case per line; the test builds each curve record from the line,
runs the engine and compares. Record fields (19): form nvar kind xmin xmax
ymin ymax zmin zmax c1 ... c10 (limits as the input gives them, -66666 for
unset). Every number is rounded to single precision first, as the record
stores it.

  eval   NAME <rec> x y z n50 n51 n52
  pack   NAME <rec> mode x y ok a0 a1 a2 a3        (ok 0: the mode is not allowed)
  spline NAME mode <recA> <recB> x y z
  invert NAME <rec> which x y z t tol             (tol: absolute tolerance of t)
  custom NAME type isolve c1 ... c6 x y z lower upper t status
"""
import math
import struct
import sys

UNSET = -66666.0
BIG = 1.0e10


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def num(v):
    return repr(float(v))


class Curve:
    def __init__(self, form, nvar, kind, xl, yl, zl, c):
        self.form, self.nvar, self.kind = form, nvar, kind
        self.raw = [f32(v) for v in (*xl, *yl, *zl)]
        self.c = [f32(v) for v in c] + [0.0] * (10 - len(c))
        if kind in (14, 15) and form == 3:
            self.type = 7
        else:
            self.type = 2 * (form - 1) + nvar
        self.two = self.type in (2, 4, 6, 7)
        self.x = self.limits(self.raw[0], self.raw[1])
        self.y = self.limits(self.raw[2], self.raw[3]) if self.two else (self.raw[2], self.raw[3])
        self.z = self.limits(self.raw[4], self.raw[5])
        ymid = (self.y[0] + self.y[1]) / 2 if self.two else 0.0
        xmid = (self.x[0] + self.x[1]) / 2
        self.dx = 1.0 if self.z_of(self.x[1], ymid) > self.z_of(self.x[0], ymid) else -1.0
        self.dy = 1.0 if self.z_of(xmid, self.y[1]) > self.z_of(xmid, self.y[0]) else -1.0

    @staticmethod
    def limits(lo, hi):
        if lo == hi:
            return (-BIG, BIG)
        lo = -BIG if lo == UNSET else lo
        hi = BIG if hi == UNSET else hi
        return (min(lo, hi), max(lo, hi))

    def fields(self):
        return [self.form, self.nvar, self.kind] + self.raw + self.c

    def z_of(self, x, y):
        c = [0.0] + self.c  # c[1] ... c[10]
        t = self.type
        if t == 1:
            return c[1] + c[2] * x
        if t == 2:
            return c[1] + c[2] * x + c[4] * y
        if t == 3:
            return c[1] + c[2] * x + c[3] * x ** 2
        if t == 4:
            return c[1] + c[2] * x + c[3] * x ** 2 + c[4] * y + c[5] * y ** 2 + c[6] * x * y
        if t == 5:
            return c[1] + c[2] * x + c[3] * x ** 2 + c[4] * x ** 3
        if t == 6:
            return (c[1] + c[2] * x + c[3] * x ** 2 + c[4] * x ** 3 + c[5] * y + c[6] * y ** 2 + c[7] * y ** 3
                    + c[8] * x * y + c[9] * x ** 2 * y + c[10] * x * y ** 2)
        return (c[1] + c[2] * x + c[3] * y + c[4] * x ** 2 + c[5] * x * y + c[6] * y ** 2 + c[7] * x ** 3
                + c[8] * x ** 2 * y + c[9] * x * y ** 2 + c[10] * y ** 3)

    def curve(self, x, y):
        """Clamped evaluation and the three out-of-range counts of one call."""
        n = [0, 0, 0]
        if not self.x[0] <= x <= self.x[1]:
            n[0] = 1
            x = min(max(x, self.x[0]), self.x[1])
        if self.two and not self.y[0] <= y <= self.y[1]:
            n[1] = 1
            y = min(max(y, self.y[0]), self.y[1])
        z = self.z_of(x, y)
        if not self.z[0] <= z <= self.z[1]:
            n[2] = 1
            z = min(max(z, self.z[0]), self.z[1])
        return z, n

    def along(self, mode, x, y):
        """The curve as a function of the solving variable alone."""
        return (lambda t: self.z_of(t, y)) if mode == 1 else (lambda t: self.z_of(x, t))

    def pack(self, mode, x, y):
        """Cubic coefficients by interpolation through four points."""
        if mode != 1 and not self.two:
            return None
        p = self.along(mode, x, y)
        f0, f1, f2, f3 = p(0.0), p(1.0), p(2.0), p(3.0)
        # Newton forward differences at t = 0, 1, 2, 3.
        d1, d2, d3 = f1 - f0, f2 - 2 * f1 + f0, f3 - 3 * f2 + 3 * f1 - f0
        a3 = d3 / 6.0
        a2 = d2 / 2.0 - 3.0 * a3
        a1 = d1 - a2 - a3
        return [f0, a1, a2, a3]


def bisect(g, lo, hi):
    glo = g(lo)
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        gm = g(mid)
        if (gm < 0) == (glo < 0):
            lo, glo = mid, gm
        else:
            hi = mid
    return 0.5 * (lo + hi)


def invert(cv, which, x, y, z):
    """Root of the curve in X (which 1) or Y (which 2) inside its limits."""
    lo, hi = cv.x if which == 1 else cv.y
    direction = cv.dx if which == 1 else cv.dy
    a = cv.pack(which, x, y)
    if a[3] == 0.0 and a[2] == 0.0:
        return (z - a[0]) / a[1], 1e-5
    if a[3] == 0.0:
        d = a[1] ** 2 - 4 * a[2] * (a[0] - z)
        roots = [(-a[1] + s * math.sqrt(d)) / (2 * a[2]) for s in (1, -1)]
        # The root where the curve runs its own direction (slope 2 a2 t + a1).
        for r in roots:
            if (2 * a[2] * r + a[1] > 0) == (direction > 0) and lo <= r <= hi:
                return r, 1e-5 * max(abs(r), 1.0)
        for r in roots:
            if lo <= r <= hi:
                return r, 1e-5 * max(abs(r), 1.0)
        raise ValueError("no root inside the limits")
    p = cv.along(which, x, y)
    if (p(lo) - z < 0) == (p(hi) - z < 0):
        raise ValueError("no root between the limits")
    t = bisect(lambda s: p(s) - z, lo, hi)
    slope = a[1] + 2 * a[2] * t + 3 * a[3] * t * t
    # The engine stops when |p(t) - z| < 0.001 |z|.
    return t, 1.5 * 0.001 * abs(z) / abs(slope) + 1e-6


def custom(type_, isolve, c, x, y, z, lower, upper):
    use = {1: (1, 1, 0, 0, 0, 0), 2: (1, 1, 0, 1, 0, 0), 3: (1, 1, 1, 0, 0, 0), 4: (1, 1, 1, 1, 1, 1)}[type_]
    c = [0.0] + [ci if u else 0.0 for ci, u in zip(c, use)]
    v = y if isolve == 1 else x
    if isolve == 1:
        qa, qb, qc = c[3], c[2] + c[6] * v, c[1] + c[4] * v + c[5] * v * v - z
    else:
        qa, qb, qc = c[5], c[4] + c[6] * v, c[1] + c[2] * v + c[3] * v * v - z
    if qa == 0.0:
        if qb == 0.0:
            return 0.0, -3 if isolve == 1 else -4
        roots = [-qc / qb]
    else:
        d = qb * qb - 4 * qa * qc
        if d < 0:
            return 0.0, 2
        roots = [(-qb + math.sqrt(d)) / (2 * qa), (-qb - math.sqrt(d)) / (2 * qa)]
    for r in roots:
        if lower <= r <= upper:
            return r, 0
    gap = lambda r: lower - r if r < lower else r - upper
    r = min(roots, key=gap)
    return min(max(r, lower), upper), -6


def main():
    out = []
    L = lambda *v: v

    lin = Curve(1, 1, 1, (0, 10), (0, 0), (UNSET, UNSET), [2.0, 0.5])
    bilin = Curve(1, 2, 2, (0, 10), (-5, 5), (UNSET, UNSET), [1.0, 0.25, 99.0, -0.5])
    quad = Curve(2, 1, 3, (0, 3), (0, 0), (-10, 10), [0.8, 0.3, -0.05])
    biquad = Curve(2, 2, 4, (50, 80), (60, 110), (0, 2), [0.6, 0.0228, -0.000015, 0.00054, -0.0000069, -0.000049])
    cubic = Curve(3, 1, 5, (0, 3), (0, 0), (UNSET, UNSET), [0.1, 0.9, -0.3, 0.05])
    bicubic = Curve(3, 2, 6, (-2, 2), (-2, 2), (UNSET, UNSET),
                    [0.5, 0.2, -0.1, 0.03, 0.4, 0.05, -0.02, 0.01, -0.015, 0.025])
    full = Curve(3, 2, 14, (-2, 2), (-2, 2), (UNSET, UNSET),
                 [0.3, 0.6, -0.2, 0.05, 0.04, -0.03, 0.02, 0.01, -0.012, 0.015])
    full15 = Curve(3, 2, 15, (0, 4), (0, 4), (-50, 50), [1.0, 0.1, 0.2, 0.3, -0.1, 0.05, -0.01, 0.02, 0.01, -0.02])
    kind14quad = Curve(2, 2, 14, (0, 10), (0, 10), (UNSET, UNSET), [1.0, 0.1, 0.01, 0.2, 0.02, -0.01])
    equal = Curve(1, 1, 1, (5, 5), (0, 0), (UNSET, UNSET), [1.0, 2.0])
    unset_lo = Curve(1, 1, 1, (UNSET, 10), (0, 0), (UNSET, UNSET), [1.0, 2.0])
    unset_hi = Curve(2, 1, 1, (2, UNSET), (0, 0), (0, UNSET), [1.0, 0.5, 0.25])
    swapped = Curve(2, 2, 1, (10, 0), (8, 2), (UNSET, UNSET), [1.0, 0.5, 0.25, -0.5, 0.125, 0.0625])
    zcap = Curve(2, 1, 1, (0, 10), (0, 0), (0.2, 1.0), [0.0, 0.1, 0.02])

    evals = [
        ("linear", lin, 4.0, 1.0e30), ("linear-low", lin, -3.0, 0.0), ("bilinear-uses-c4", bilin, 2.0, 3.0),
        ("quadratic", quad, 2.5, 0.0), ("biquadratic", biquad, 67.0, 95.0), ("biquadratic-y-high", biquad, 67.0, 120.0),
        ("biquadratic-both-out", biquad, 45.0, 50.0), ("cubic", cubic, 1.7, 0.0), ("bicubic", bicubic, 1.5, -0.5),
        ("fullcubic", full, 0.7, 1.2), ("fullcubic-kind15", full15, 3.5, 0.5), ("kind14-quadratic", kind14quad, 3.0, 4.0),
        ("equal-limits", equal, 100.0, 0.0), ("equal-limits-neg", equal, -1.0e6, 0.0),
        ("unset-low", unset_lo, -500.0, 0.0), ("unset-low-high", unset_lo, 20.0, 0.0),
        ("unset-high", unset_hi, 1.0e4, 0.0), ("unset-high-low", unset_hi, 1.0, 0.0),
        ("swapped", swapped, 12.0, 5.0), ("swapped-y", swapped, 5.0, 1.0), ("on-x-max", lin, 10.0, 0.0),
        ("on-x-min", lin, 0.0, 0.0), ("on-y-limit", biquad, 50.0, 110.0), ("z-clamped-high", zcap, 9.0, 0.0),
        ("z-clamped-low", zcap, 0.5, 0.0),
    ]
    for name, cv, x, y in evals:
        x, y = f32(x), f32(y)
        z, n = cv.curve(x, y)
        out.append(["eval", name] + cv.fields() + [x, y, z] + n)

    for name, cv in [("linear", lin), ("bilinear", bilin), ("quadratic", quad), ("biquadratic", biquad),
                     ("cubic", cubic), ("bicubic", bicubic), ("fullcubic", full)]:
        for mode, x, y in [(1, 0.0, 1.5), (2, -0.75, 0.0), (1, 0.0, 70.0), (2, 60.0, 0.0)]:
            x, y = f32(x), f32(y)
            a = cv.pack(mode, x, y)
            out.append(["pack", name] + cv.fields() + [mode, x, y] + ([0, 0, 0, 0, 0] if a is None else [1] + a))

    low = Curve(2, 1, 1, (0, 50), (0, 0), (UNSET, UNSET), [1.0, 0.02, -0.0002])
    high = Curve(1, 1, 1, (40, 100), (0, 0), (UNSET, UNSET), [1.5, -0.004])
    touch_low = Curve(2, 1, 1, (0, 40), (0, 0), (UNSET, UNSET), [1.0, 0.02, -0.0002])
    ylow = Curve(1, 2, 1, (0, 10), (-20, 30), (UNSET, UNSET), [2.0, 0.1, 0.0, 0.05])
    yhigh = Curve(1, 2, 1, (0, 10), (10, 80), (UNSET, UNSET), [3.0, -0.1, 0.0, 0.01])

    def spline(mode, a, b, x, y):
        v = x if mode == 1 else y
        bmin = b.x[0] if mode == 1 else b.y[0]
        amax = a.x[1] if mode == 1 else a.y[1]
        if v < bmin:
            return a.curve(x, y)[0]
        if v > amax:
            return b.curve(x, y)[0]
        f = 0.5 if amax == bmin else (v - bmin) / (amax - bmin)
        return (1 - f) * a.curve(x, y)[0] + f * b.curve(x, y)[0]

    for name, mode, a, b, x, y in [("below", 1, low, high, 20.0, 0.0), ("blend-mid", 1, low, high, 45.0, 0.0),
                                   ("blend", 1, low, high, 48.0, 0.0), ("on-b-min", 1, low, high, 40.0, 0.0),
                                   ("above", 1, low, high, 70.0, 0.0), ("touching", 1, touch_low, high, 40.0, 0.0),
                                   ("y-below", 2, ylow, yhigh, 4.0, 0.0), ("y-blend", 2, ylow, yhigh, 4.0, 22.0),
                                   ("y-above", 2, ylow, yhigh, 4.0, 60.0)]:
        x, y = f32(x), f32(y)
        out.append(["spline", name, mode] + a.fields() + b.fields() + [x, y, spline(mode, a, b, x, y)])

    rising = Curve(2, 1, 1, (0, 4), (0, 0), (UNSET, UNSET), [0.0, 1.0, 0.5])
    falling = Curve(2, 1, 1, (0, 3), (0, 0), (UNSET, UNSET), [10.0, 0.0, -1.0])
    for name, cv, which, x, y, z in [
            ("linear", lin, 1, 0.0, 0.0, 4.0), ("quadratic-rising", rising, 1, 1.0, 0.0, 4.0),
            ("quadratic-falling", falling, 1, 1.0, 0.0, 6.0), ("quadratic", quad, 1, 1.0, 0.0, 1.0),
            ("bilinear-x", bilin, 1, 0.0, 2.0, 1.5), ("bilinear-y", bilin, 2, 3.0, 0.0, 0.5),
            ("biquadratic-x", biquad, 1, 60.0, 95.0, 1.6), ("biquadratic-y", biquad, 2, 67.0, 70.0, 1.75),
            ("cubic", cubic, 1, 1.0, 0.0, cubic.z_of(1.7, 0.0)), ("bicubic-x", bicubic, 1, 0.0, 0.5, 0.9),
            ("bicubic-y", bicubic, 2, 1.0, 0.0, 0.6), ("fullcubic-x", full, 1, 0.0, 1.0, 0.5),
            ("fullcubic-y", full, 2, 0.5, 0.0, 0.4)]:
        x, y, z = f32(x), f32(y), f32(z)
        t, tol = invert(cv, which, x, y, z)
        out.append(["invert", name] + cv.fields() + [which, x, y, z, t, tol])

    pump = [0.0, 0.0, 1.2, 0.0, -0.3, 0.1]  # head = 1.2 s^2 + 0.1 x s - 0.3 x^2
    for name, type_, isolve, c, x, y, z, lower, upper in [
            ("biquadratic-x", 4, 1, [0.6, 0.0228, -0.000015, 0.00054, -0.0000069, -0.000049], 0.0, 95.0, 1.5, 40.0, 90.0),
            ("biquadratic-y", 4, 2, [0.6, 0.0228, -0.000015, 0.00054, -0.0000069, -0.000049], 67.0, 0.0, 1.0, 0.0, 300.0),
            ("pump-speed", 4, 1, pump, 0.0, 0.8, 0.9, 0.0, 1.2), ("quadratic", 3, 1, [1.0, -2.0, 0.5, 7.0, 7.0, 7.0],
                                                                  0.0, 9.0, -0.5, -10.0, 10.0),
            ("quadratic-lower-root", 3, 1, [1.0, -2.0, 0.5, 7.0, 7.0, 7.0], 0.0, 0.0, -0.5, -10.0, 2.0),
            ("linear", 1, 1, [1.0, 4.0, 9.0, 9.0, 9.0, 9.0], 0.0, 0.0, 3.0, -5.0, 5.0),
            ("bilinear-y", 2, 2, [1.0, 4.0, 9.0, -2.0, 9.0, 9.0], 0.5, 0.0, 1.0, -5.0, 5.0),
            ("no-root", 3, 1, [1.0, 0.0, 1.0, 0.0, 0.0, 0.0], 0.0, 0.0, 0.5, -5.0, 5.0),
            ("no-linear-x", 1, 1, [1.0, 0.0, 0.0, 0.0, 0.0, 0.0], 0.0, 0.0, 0.5, -5.0, 5.0),
            ("no-linear-y", 3, 2, [1.0, 2.0, 3.0, 0.0, 0.0, 0.0], 0.0, 0.0, 0.5, -5.0, 5.0),
            ("out-of-range", 3, 1, [0.0, 0.0, 1.0, 0.0, 0.0, 0.0], 0.0, 0.0, 4.0, 3.0, 10.0)]:
        c = [f32(v) for v in c]
        x, y, z, lower, upper = (f32(v) for v in (x, y, z, lower, upper))
        t, status = custom(type_, isolve, c, x, y, z, lower, upper)
        out.append(["custom", name, type_, isolve] + c + [x, y, z, lower, upper, t, status])

    for line in out:
        print(" ".join(v if isinstance(v, str) else (str(v) if isinstance(v, int) else num(v)) for v in line))
    return 0


if __name__ == "__main__":
    sys.exit(main())
