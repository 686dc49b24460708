"""Periodic heat flow through a layered wall, worked out independently of
the writer: the layers' transfer matrices at the frequency of a 24-hour
cycle, and the same cycle passed through a wall's response factors.

Input (stdin, JSON): {"layers": [[L, k, rho, c] or [R]], "film": R_inside,
"x": [...], "y": [...], "ratio": r}. Units: ft, Btu/h-ft-F, lb/ft3,
Btu/lb-F, h-ft2-F/Btu.

Output (stdout, JSON): for the inside heat flow ("y") and the heat entering
the outside surface ("x") under an outside surface temperature sin(w t)
with the room air at 0: the amplitude and the lag (hours) by the transfer
matrices ("exact"), by the same matrices for the piecewise-linear line
through the cycle's hourly values, which hourly triangular pulses stand for
("sampled"), and by the response factors ("factors"); and the sums of the
factors with their geometric tails.
"""
import cmath
import json
import math
import sys

PERIOD = 24.0


def matrix(layer, s):
    if len(layer) == 1:
        return [[1.0, layer[0]], [0.0, 1.0]]
    L, k, rho, c = layer
    g = cmath.sqrt(s * rho * c / k)
    ch, sh = cmath.cosh(g * L), cmath.sinh(g * L)
    return [[ch, sh / (k * g)], [k * g * sh, ch]]


def mul(a, b):
    return [[a[0][0] * b[0][0] + a[0][1] * b[1][0], a[0][0] * b[0][1] + a[0][1] * b[1][1]],
            [a[1][0] * b[0][0] + a[1][1] * b[1][0], a[1][0] * b[0][1] + a[1][1] * b[1][1]]]


def amp_lag(z, w):
    # Response z * e^{i w t} of the input e^{i w t}: amplitude |z|, lag -arg z / w.
    lag = -cmath.phase(z) / w
    while lag < 0:
        lag += PERIOD
    return abs(z), lag


def factor_response(f, r, w):
    # Sampled hourly: q_t = sum_k f_k T(t - k) with the tail f_(n-1) r^j.
    n = len(f)
    z = sum(f[k] * cmath.exp(-1j * w * k) for k in range(n - 1))
    z += f[n - 1] * cmath.exp(-1j * w * (n - 1)) / (1 - r * cmath.exp(-1j * w))
    return z


def transfer(d, s):
    # [T_out, q_out] = M [T_air = 0, q_in]: q_in = T_out / B, q_out = D / B T_out.
    m = [[1.0, 0.0], [0.0, 1.0]]
    for layer in d["layers"]:
        m = mul(m, matrix(layer, s))
    m = mul(m, matrix([d["film"]], s))
    B, D = m[0][1], m[1][1]
    return {"y": 1 / B, "x": D / B}


def sampled(d, w, aliases=1000):
    # What hourly factors of triangular pulses should give exactly: the
    # pulses stand for the piecewise-linear line through the hourly values
    # of the cycle, whose spectrum is the cycle's frequency and its aliases
    # w + 2 pi m, each weighted by the pulse's spectrum (sin(v / 2) / (v / 2))^2.
    out = {"x": 0j, "y": 0j}
    for m in range(-aliases, aliases + 1):
        v = w + 2 * math.pi * m
        weight = (math.sin(v / 2) / (v / 2)) ** 2
        h = transfer(d, 1j * v)
        for name in out:
            out[name] += h[name] * weight
    return out


def main():
    d = json.load(sys.stdin)
    w = 2 * math.pi / PERIOD
    exact = transfer(d, 1j * w)
    linear = sampled(d, w)
    out = {}
    for name in ("y", "x"):
        f = d[name]
        fr = factor_response(f, d["ratio"], w)
        out[name] = {"exact": amp_lag(exact[name], w), "factors": amp_lag(fr, w),
                     "sampled": amp_lag(linear[name], w),
                     "sum": sum(f[:-1]) + f[-1] / (1 - d["ratio"])}
    u = 1 / (sum(l[0] / l[1] if len(l) == 4 else l[0] for l in d["layers"]) + d["film"])
    out["u"] = u
    json.dump(out, sys.stdout)


main()
