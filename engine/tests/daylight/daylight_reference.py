"""Independent sky-component integrals for the daylight-factor tests.

The overcast sky has luminance L(phi) = Lz (1 + 2 sin phi) / 3; its
horizontal illuminance is 7 pi / 9 Lz. The sky component at a horizontal
point is the integral over the opening of L cos(theta_n) sin(alt) / r^2 dA
(theta_n the angle at the opening, alt the ray's altitude; rays going down
see the ground and add nothing to a horizontal plane lit from above),
divided by the sky's horizontal illuminance. Fine midpoint sums in double
precision over the opening's area.

Usage: daylight_reference.py vertical D W H   (point on the axis of a
vertical opening W wide, H high, at distance D)
       daylight_reference.py horizontal D W H (point D below the centre of a
horizontal opening W by H)
"""
import math
import sys


def overcast(sin_alt):
    return (1.0 + 2.0 * sin_alt) / 3.0


def vertical(d, w, h, n=1200):
    # Opening in the plane y = d, centred on the point's axis; x across, z up.
    total = 0.0
    da = (w / n) * (h / n)
    for i in range(n):
        x = -w / 2 + (i + 0.5) * w / n
        for j in range(n):
            z = -h / 2 + (j + 0.5) * h / n
            r2 = x * x + d * d + z * z
            r = math.sqrt(r2)
            if z <= 0:
                continue
            cos_n = d / r
            sin_alt = z / r
            total += overcast(sin_alt) * cos_n * sin_alt * da / r2
    return total / (7.0 * math.pi / 9.0)


def horizontal(d, w, h, n=1200):
    total = 0.0
    da = (w / n) * (h / n)
    for i in range(n):
        x = -w / 2 + (i + 0.5) * w / n
        for j in range(n):
            y = -h / 2 + (j + 0.5) * h / n
            r2 = x * x + y * y + d * d
            r = math.sqrt(r2)
            s = d / r
            total += overcast(s) * s * s * da / r2
    return total / (7.0 * math.pi / 9.0)


if __name__ == "__main__":
    kind, d, w, h = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    f = vertical if kind == "vertical" else horizontal
    print("%.8f" % f(d, w, h, 600))
