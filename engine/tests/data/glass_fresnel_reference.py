#!/usr/bin/env python3
"""Angular transmittance and reflectance of an uncoated glass pane.

From the normal-incidence transmittance and reflectance, the single-surface
reflectance r and the internal transmittance E are found by bisection on the
slab equations tau0 = (1-r)^2 E / (1 - r^2 E^2), rho0 = r (1 + tau0 E); the
refractive index from r = ((n-1)/(n+1))^2; then at each angle the Fresnel
reflectances of the two polarisations (averaged), Snell's law for the path
through the glass and the multiple-reflection sums. Standard library only.
"""
import math

TAU0, RHO0 = 0.837, 0.075


def bisect(f, lo, hi):
    flo = f(lo)
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        fm = f(mid)
        if (fm > 0) == (flo > 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return 0.5 * (lo + hi)


def e_of(r):
    return (RHO0 - r) / (r * TAU0)


r = bisect(lambda r: (1 - r) ** 2 * e_of(r) / (1 - r * r * e_of(r) ** 2) - TAU0, 0.01, RHO0 / (1 + TAU0) + 0.02)
n = (1 + math.sqrt(r)) / (1 - math.sqrt(r))
alpha_d = -math.log(e_of(r))
print(f"r {r:.9f} n {n:.9f} a {alpha_d:.9f}")
for deg in (0, 30, 60, 80):
    ti = math.radians(deg)
    tt = math.asin(math.sin(ti) / n)
    ci, ct = math.cos(ti), math.cos(tt)
    rs = ((ci - n * ct) / (ci + n * ct)) ** 2
    rp = ((n * ci - ct) / (n * ci + ct)) ** 2
    R = 0.5 * (rs + rp)
    E = math.exp(-alpha_d / ct)
    T = (1 - R) ** 2 * E / (1 - R * R * E * E)
    Rt = R + (1 - R) ** 2 * R * E * E / (1 - R * R * E * E)
    A = 1 - T - Rt
    print(f"{deg:2d} T {T:.9f} R {Rt:.9f} A {A:.9f}")
