#!/usr/bin/env python3
# Hyland-Wexler saturation over water (ASHRAE), an independent check of the
# dew-point search: the dew point at which the saturation humidity ratio is Wn.
import math
def pws_kpa(tf):
    T = (tf - 32) / 1.8 + 273.15
    if T >= 273.15:
        c = [-5.8002206e3, 1.3914993, -4.8640239e-2, 4.1764768e-5, -1.4452093e-8, 6.5459673]
        ln = c[0]/T + c[1] + c[2]*T + c[3]*T**2 + c[4]*T**3 + c[5]*math.log(T)
    else:
        c = [-5.6745359e3, 6.3925247, -9.677843e-3, 6.2215701e-7, 2.0747825e-9, -9.484024e-13, 4.1635019]
        ln = c[0]/T + c[1] + c[2]*T + c[3]*T**2 + c[4]*T**3 + c[5]*T**4 + c[6]*math.log(T)
    return math.exp(ln) / 1000.0
P = 29.92 * 3.386389
def ws(tf):
    p = pws_kpa(tf); return 0.621945 * p / (P - p)
def dew(wn):
    lo, hi = -40.0, 200.0
    for _ in range(200):
        m = 0.5*(lo+hi)
        if ws(m) < wn: lo = m
        else: hi = m
    return 0.5*(lo+hi)
for t in (40, 50, 55, 60):
    print("ws", t, "%.7f" % ws(t))
for w in (0.0060, 0.0075, 0.0082, 0.0093, 0.0110, 0.0032):
    print("dew", w, "%.4f" % dew(w))
