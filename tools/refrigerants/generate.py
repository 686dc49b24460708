#!/usr/bin/env python3
"""Generate saturated property tables of refrigerants as Vetra input text.

Model (documented in data/refrigerants/README.md):
- Saturation pressure, vapour volume, enthalpy departures and specific heats
  from the Peng-Robinson cubic equation of state (1976) with the standard
  alpha function, from each fluid's critical temperature and pressure and
  acentric factor; saturation found by equal liquid and vapour fugacities.
- Ideal-gas heat capacity a linear function of temperature.
- Saturated liquid density from the Rackett equation with the critical
  compressibility (the cubic's liquid volumes are poor).
- Enthalpy reference: saturated liquid at 32 F (0 C) has 200 kJ/kg.

Output units: F, psia, lb/ft3, ft3/lb, Btu/lb, Btu/lb-F.

Usage: generate.py [output-file]   (standard output without an argument)
"""
import math
import sys

R = 8.314462618  # J/mol-K

# name: Tc K, Pc Pa, acentric factor, molar mass kg/mol, critical density
# kg/m3, ideal-gas cp J/mol-K = c0 + c1 T
FLUIDS = {
    "R-22": dict(tc=369.295, pc=4.990e6, w=0.2208, m=0.086468, rhoc=523.84, c0=21.9, c1=0.1185),
    "R-134a": dict(tc=374.21, pc=4.0593e6, w=0.3268, m=0.102032, rhoc=511.9, c0=26.0, c1=0.2030),
    "R-717": dict(tc=405.40, pc=11.333e6, w=0.2560, m=0.017031, rhoc=225.0, c0=27.3, c1=0.0262),
}

# Saturation temperatures, F: every 5 F from -60 to 130, then 140. The
# saturated vapour enthalpy of peaks a little above 140 F,
# so the table stops there to keep every row strictly monotone.
TEMPERATURES_F = [-60.0 + 5.0 * k for k in range(39)] + [140.0]
PSI = 6894.757293168
BTU_PER_LB = 2326.0            # J/kg
BTU_PER_LB_F = 4186.8          # J/kg-K
LB_FT3 = 16.01846337           # kg/m3
FT3_LB = 0.06242796            # m3/kg


def f_to_k(t):
    return (t - 32.0) / 1.8 + 273.15


class PengRobinson:
    def __init__(self, f):
        self.f = f
        self.kappa = 0.37464 + 1.54226 * f["w"] - 0.26992 * f["w"] ** 2
        self.ac = 0.45724 * (R * f["tc"]) ** 2 / f["pc"]
        self.b = 0.07780 * R * f["tc"] / f["pc"]

    def a(self, t):
        s = 1.0 + self.kappa * (1.0 - math.sqrt(t / self.f["tc"]))
        return self.ac * s * s

    def dadt(self, t):
        tc = self.f["tc"]
        s = 1.0 + self.kappa * (1.0 - math.sqrt(t / tc))
        return -self.ac * s * self.kappa / math.sqrt(t * tc)

    def roots(self, t, p):
        """Compressibility roots (liquid, vapour) of the cubic."""
        a_ = self.a(t) * p / (R * t) ** 2
        b_ = self.b * p / (R * t)
        c2, c1, c0 = -(1.0 - b_), a_ - 3 * b_ * b_ - 2 * b_, -(a_ * b_ - b_ * b_ - b_ ** 3)
        zs = cubic_real_roots(c2, c1, c0)
        zs = [z for z in zs if z > b_]
        return min(zs), max(zs), a_, b_

    @staticmethod
    def _log_term(z, b_):
        s2 = math.sqrt(2.0)
        return math.log((z + (1 + s2) * b_) / (z + (1 - s2) * b_))

    def ln_phi(self, z, a_, b_):
        return z - 1 - math.log(z - b_) - a_ / (2 * math.sqrt(2) * b_) * self._log_term(z, b_)

    def h_departure(self, t, z, b_):
        """H - H(ideal gas), J/mol."""
        return R * t * (z - 1) + (t * self.dadt(t) - self.a(t)) / (2 * math.sqrt(2) * self.b) * self._log_term(z, b_)

    def psat(self, t):
        f = self.f
        p = f["pc"] * math.exp(5.373 * (1 + f["w"]) * (1 - f["tc"] / t))
        for _ in range(200):
            zl, zv, a_, b_ = self.roots(t, p)
            if zv - zl < 1e-9:
                p *= 0.9 if zl > 0.3 else 1.1  # one root only: move into the two-root range
                continue
            ratio = math.exp(self.ln_phi(zl, a_, b_) - self.ln_phi(zv, a_, b_))
            p *= ratio
            if abs(ratio - 1) < 1e-12:
                return p
        raise RuntimeError("saturation did not converge at %.2f K" % t)

    def h_ideal(self, t):
        f = self.f
        return f["c0"] * t + 0.5 * f["c1"] * t * t  # J/mol, arbitrary zero

    def h(self, t, p, liquid):
        zl, zv, _, b_ = self.roots(t, p)
        z = zl if liquid else zv
        return self.h_ideal(t) + self.h_departure(t, z, b_)


def cubic_real_roots(c2, c1, c0):
    """Real roots of z^3 + c2 z^2 + c1 z + c0."""
    q = (3 * c1 - c2 * c2) / 9.0
    r = (9 * c2 * c1 - 27 * c0 - 2 * c2 ** 3) / 54.0
    d = q ** 3 + r * r
    if d > 0:
        s = math.copysign(abs(r + math.sqrt(d)) ** (1 / 3), r + math.sqrt(d))
        u = math.copysign(abs(r - math.sqrt(d)) ** (1 / 3), r - math.sqrt(d))
        return [s + u - c2 / 3]
    th = math.acos(max(-1.0, min(1.0, r / math.sqrt(-q ** 3))))
    m = 2 * math.sqrt(-q)
    return [m * math.cos((th + 2 * math.pi * k) / 3) - c2 / 3 for k in range(3)]


def rackett_density(f, t):
    zc = f["pc"] * f["m"] / (f["rhoc"] * R * f["tc"])
    v = R * f["tc"] / f["pc"] * zc ** (1 + (1 - t / f["tc"]) ** (2.0 / 7.0))
    return f["m"] / v  # kg/m3


def table(name):
    f = FLUIDS[name]
    eos = PengRobinson(f)
    m = f["m"]
    t0 = 273.15
    p0 = eos.psat(t0)
    href = eos.h(t0, p0, True) - 200000.0 * m  # J/mol that maps to zero
    rows = {k: [] for k in ("T", "P", "RHO", "VV", "HL", "HV", "CPL", "CPV")}
    for tf in TEMPERATURES_F:
        t = f_to_k(tf)
        p = eos.psat(t)
        zl, zv, _, b_ = eos.roots(t, p)
        hl = eos.h(t, p, True) - href
        hv = eos.h(t, p, False) - href
        dt = 0.05
        # Specific heats at constant pressure on each branch.
        cpl = (eos.h(t, p, True) - eos.h(t - dt, p, True)) / dt
        cpv = (eos.h(t + dt, p, False) - eos.h(t, p, False)) / dt
        rows["T"].append(tf)
        rows["P"].append(p / PSI)
        rows["RHO"].append(rackett_density(f, t) / LB_FT3)
        rows["VV"].append(zv * R * t / p / m / FT3_LB)
        rows["HL"].append(hl / m / BTU_PER_LB)
        rows["HV"].append(hv / m / BTU_PER_LB)
        rows["CPL"].append(cpl / m / BTU_PER_LB_F)
        rows["CPV"].append(cpv / m / BTU_PER_LB_F)
    return rows


KEYWORDS = [("TEMPERATURES", "T", 2), ("PRESSURES", "P", 4), ("LIQUID-DENSITY", "RHO", 4),
            ("VAPOR-VOLUME", "VV", 5), ("LIQUID-ENTHALPY", "HL", 3), ("VAPOR-ENTHALPY", "HV", 3),
            ("LIQUID-CP", "CPL", 5), ("VAPOR-CP", "CPV", 5)]


def significant(v, digits):
    return "%.*g" % (digits + 2 if abs(v) >= 1 else digits, v)


def vetra_text():
    out = ["$ Saturated refrigerant property tables, written by tools/refrigerants/generate.py.",
           "$ Peng-Robinson equation of state, Rackett liquid density; enthalpy 200 kJ/kg",
           "$ (85.98 Btu/lb) for saturated liquid at 32 F. Units: F, psia, lb/ft3, ft3/lb,",
           "$ Btu/lb, Btu/lb-F.", ""]
    for name in FLUIDS:
        rows = table(name)
        out.append('"%s" = REFRIGERANT' % name)
        for kw, key, dec in KEYWORDS:
            vals = ["%.*f" % (dec, v) for v in rows[key]]
            lines = ["      " + ", ".join(vals[i:i + 8]) for i in range(0, len(vals), 8)]
            out.append("   %s = (" % kw)
            out.append(",\n".join(lines) + " )")
        out.append("   ..")
        out.append("")
    return "\r\n".join("\r\n".join(x.split("\n")) for x in out)


def main():
    text = vetra_text()
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", newline="") as fh:
            fh.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
