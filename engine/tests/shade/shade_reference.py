"""Exact sunlit areas of a convex receiving polygon under convex shades.

Reads JSON from stdin: a list of cases, each
  {"recv": [[x, y, z], ...], "shades": [{"t": 0.0, "poly": [[x, y, z], ...]}, ...],
   "sun": [dx, dy, dz]}                       -> one line: the sunlit area
or with "sky": [n_alt, n_az] instead of "sun" -> one line: the shaded sky form
  factor (cosine-weighted sunlit fraction over the sky seen from the front,
  divided by the cosine-weighted sky seen from the front).

Each shade is cut at the receiving plane (only its part in front casts a
shadow), projected along the sun direction onto the plane and clipped to the
receiving polygon (Sutherland-Hodgman); the transmitted light is the product
of the transmittances of the shades over each point, integrated exactly by
inclusion and exclusion over every subset of shadows.
"""
import itertools
import json
import math
import sys


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [x / n for x in a]


def newell_normal(poly):
    n = [0.0, 0.0, 0.0]
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    return unit(n)


def area2(p):
    return 0.5 * sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1] for i in range(len(p)))


def ccw(p):
    return p if area2(p) >= 0 else list(reversed(p))


def clip(subject, clipper):
    """Sutherland-Hodgman: subject clipped to the convex, counter-clockwise clipper."""
    out = subject
    for i in range(len(clipper)):
        if not out:
            break
        a, b = clipper[i], clipper[(i + 1) % len(clipper)]

        def side(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])

        inp, out = out, []
        for j in range(len(inp)):
            cur, prev = inp[j], inp[j - 1]
            sc, sp = side(cur), side(prev)
            if (sc >= 0) != (sp >= 0):
                t = sp / (sp - sc)
                out.append((prev[0] + t * (cur[0] - prev[0]), prev[1] + t * (cur[1] - prev[1])))
            if sc >= 0:
                out.append(cur)
    return out


def sunlit(recv, shades, sun):
    n = newell_normal(recv)
    c = dot(n, sun)
    if c <= 0:
        return 0.0
    p0 = recv[0]
    e1 = unit(sub(recv[1], recv[0]))
    e2 = cross(n, e1)

    def to2(v):
        d = sub(v, p0)
        return (dot(d, e1), dot(d, e2))

    r2 = ccw([to2(v) for v in recv])
    shadows = []
    for s in shades:
        poly = s["poly"]
        # Cut the shade at the plane: keep the part with height >= 0.
        cut = []
        for j in range(len(poly)):
            cur, prev = poly[j], poly[j - 1]
            hc, hp = dot(sub(cur, p0), n), dot(sub(prev, p0), n)
            if (hc >= 0) != (hp >= 0):
                t = hp / (hp - hc)
                cut.append([prev[k] + t * (cur[k] - prev[k]) for k in range(3)])
            if hc >= 0:
                cut.append(cur)
        if len(cut) < 3:
            continue
        proj = []
        for v in cut:
            h = dot(sub(v, p0), n)
            proj.append(to2([v[k] - h / c * sun[k] for k in range(3)]))
        if abs(area2(proj)) < 1e-12:
            continue
        sh = clip(ccw(proj), r2)
        if len(sh) >= 3 and area2(sh) > 1e-12:
            shadows.append((ccw(sh), s["t"]))
    lit = area2(r2)
    for k in range(1, len(shadows) + 1):
        for group in itertools.combinations(shadows, k):
            inter = group[0][0]
            for g in group[1:]:
                inter = clip(inter, g[0])
                if len(inter) < 3:
                    break
            if len(inter) < 3:
                continue
            w = (-1) ** k
            for g in group:
                w *= 1.0 - g[1]
            lit += w * area2(inter)
    return lit


def sky_factor(recv, shades, n_alt, n_az):
    n = newell_normal(recv)
    full = sunlit(recv, [], n)  # area of the receiving polygon
    num = den = 0.0
    for i in range(n_alt):
        alt = (i + 0.5) * (math.pi / 2) / n_alt
        for j in range(n_az):
            az = (j + 0.5) * 2 * math.pi / n_az
            d = [math.cos(alt) * math.sin(az), math.cos(alt) * math.cos(az), math.sin(alt)]
            c = dot(n, d)
            if c <= 0:
                continue
            wgt = c * math.cos(alt)
            den += wgt
            num += wgt * sunlit(recv, shades, d) / full
    return num / den


def main():
    for case in json.load(sys.stdin):
        if "sky" in case:
            print("%.9f" % sky_factor(case["recv"], case["shades"], case["sky"][0], case["sky"][1]))
        else:
            print("%.9f" % sunlit(case["recv"], case["shades"], case["sun"]))


if __name__ == "__main__":
    main()
