#!/usr/bin/env python3
"""Independent centre-of-glass U-values for the glazing-layer tests.

Same layer physics as the engine (gap gas linear in the mean temperature, the
gap Nusselt correlations, the inside film, grey opaque faces exchanging long
wave, the caller's exterior film h = 4 + 4 V), solved another way: bisection on
the heat flow q through the stack, marching face by face from the room side,
each face temperature itself found by bisection. Standard library only.
Prints the U-values the tests check.
"""
import math

SIGMA = 5.6697e-8
TR = 294.27

AIR = dict(k=(0.0241, 7.6e-5), mu=(1.72e-5, 4.9e-8), rho=(1.292, -0.0044), pr=(0.711, -8e-5))


def lin(c, tm):
    return c[0] + c[1] * (tm - 273.0)


def nu_gap(tilt, ra, warm_outside):
    theta = math.radians(tilt)
    nu90 = (1.0 + (0.0303 * ra ** 0.402) ** 11) ** (1.0 / 11.0)
    if warm_outside:
        return 1.0 + math.sin(theta) * (nu90 - 1.0)
    if tilt >= 60.0:
        g = 0.5 / (1.0 + (ra / 3160.0) ** 20.6) ** 0.1
        nu1 = (1.0 + (0.0936 * ra ** 0.314 / (1.0 + g)) ** 7) ** (1.0 / 7.0)
        nu2 = 0.108375 * ra ** 0.283
        nu60 = max(nu1, nu2)
        return ((90.0 - tilt) * nu60 + (tilt - 60.0) * nu90) / 30.0
    x = ra * math.cos(theta)
    return 1.0 + 1.44 * max(0.0, 1.0 - 1708.0 / x) * (1.0 - 1708.0 * math.sin(1.8 * theta) ** 1.6 / x) \
        + max(0.0, (x / 5830.0) ** (1.0 / 3.0) - 1.0)


def gap_flux(ta, tb, width, gas, tilt, warm_outside, ea, eb):
    """Heat flow from face b to face a across the gap (W/m2)."""
    tm = 0.5 * (ta + tb)
    k = lin(gas['k'], tm)
    mu = lin(gas['mu'], tm)
    rho = lin(gas['rho'], tm)
    pr = lin(gas['pr'], tm)
    gr = 9.81 * width ** 3 * abs(tb - ta) * rho ** 2 / (tm * mu ** 2)
    h = nu_gap(tilt, gr * pr, warm_outside) * k / width
    rad = SIGMA * (tb ** 4 - ta ** 4) / (1.0 / ea + 1.0 / eb - 1.0)
    return h * (tb - ta) + rad


def inside_film(tface):
    # vertical: no tilt factor
    return 1.77 * abs(tface - TR) ** 0.25


def bisect(f, lo, hi, n=200):
    flo = f(lo)
    for _ in range(n):
        mid = 0.5 * (lo + hi)
        fm = f(mid)
        if (fm > 0) == (flo > 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return 0.5 * (lo + hi)


def u_value(layers, gaps, to, wind, tilt=90.0):
    """layers: list of (conductance, e_out, e_in); gaps: list of width (m)."""
    warm = to > TR
    hout = 4.0 + 4.0 * wind
    eo, er = SIGMA * to ** 4, SIGMA * TR ** 4

    def outer_residual(q):
        # q: heat flow from the room towards outdoors.
        c, e_out, e_in = layers[-1]
        tn = bisect(lambda t: inside_film(t) * (TR - t) + e_in * (er - SIGMA * t ** 4) - q, TR - 150, TR + 150)
        t = tn - q / c
        for j in range(len(layers) - 2, -1, -1):
            c, e_out_j, e_in_j = layers[j]
            e_b = layers[j + 1][1]
            tb = t
            ta = bisect(lambda x: gap_flux(x, tb, gaps[j], AIR, tilt, warm, e_in_j, e_b) - q, tb - 150, tb + 150)
            t = ta - q / c
        t1 = t
        return q - (hout * (t1 - to) + layers[0][1] * (SIGMA * t1 ** 4 - eo))

    q = bisect(outer_residual, -400.0, 400.0)
    return q / (TR - to)


GLASS = (1.0 / 0.006, 0.84, 0.84)
for name, to, wind in (("winter", 255.15, 5.5), ("summer", 305.15, 3.35)):
    print(f"{name} single {u_value([GLASS], [], to, wind):.6f}")
    print(f"{name} double {u_value([GLASS, GLASS], [0.0127], to, wind):.6f}")
