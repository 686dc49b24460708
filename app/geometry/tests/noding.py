#!/usr/bin/env python3
"""Independent noding of a set of lines: every line is cut where another
line meets it (crossings, T-junctions, the ends of collinear overlapping
lines), points within 0.1 of the line's own ends or of one another are
merged, and pieces with the same two ends (within 0.01) are kept once.

Reads "x1 y1 x2 y2" lines on standard input; writes the pieces the same way,
one per line, each with its two ends in sorted order."""
import sys


def cut_points(a, b, c, d):
    """Points where segment cd meets segment ab."""
    rx, ry = b[0] - a[0], b[1] - a[1]
    sx, sy = d[0] - c[0], d[1] - c[1]
    den = rx * sy - ry * sx
    qx, qy = c[0] - a[0], c[1] - a[1]
    if abs(den) > 1e-12:
        t = (qx * sy - qy * sx) / den
        u = (qx * ry - qy * rx) / den
        if -1e-9 <= t <= 1 + 1e-9 and -1e-9 <= u <= 1 + 1e-9:
            return [(a[0] + t * rx, a[1] + t * ry)]
        return []
    # parallel: collinear when c lies on the line ab
    if abs(qx * ry - qy * rx) > 1e-9:
        return []
    length2 = rx * rx + ry * ry
    out = []
    for p in (c, d):
        t = ((p[0] - a[0]) * rx + (p[1] - a[1]) * ry) / length2
        if 0 < t < 1:
            out.append(p)
    return out


def near(p, q, tol):
    return abs(p[0] - q[0]) < tol and abs(p[1] - q[1]) < tol


def main():
    lines = []
    for row in sys.stdin:
        v = [float(x) for x in row.split()]
        if len(v) == 4:
            lines.append(((v[0], v[1]), (v[2], v[3])))
    lines = [l for l in lines if not near(l[0], l[1], 0.05)]
    pieces = []
    for i, (a, b) in enumerate(lines):
        kept = []
        for j, (c, d) in enumerate(lines):
            if i == j:
                continue
            for p in cut_points(a, b, c, d):
                if near(p, a, 0.1) or near(p, b, 0.1) or any(near(p, k, 0.1) for k in kept):
                    continue
                kept.append(p)
        kept.sort(key=lambda p: (p[0] - a[0]) ** 2 + (p[1] - a[1]) ** 2)
        pts = [a] + kept + [b]
        for p, q in zip(pts, pts[1:]):
            if any((near(p, s, 0.01) and near(q, e, 0.01)) or (near(p, e, 0.01) and near(q, s, 0.01))
                   for s, e in pieces):
                continue
            pieces.append((p, q))
    for p, q in pieces:
        e = sorted([(round(p[0], 6), round(p[1], 6)), (round(q[0], 6), round(q[1], 6))])
        print("%.6f %.6f %.6f %.6f" % (e[0][0], e[0][1], e[1][0], e[1][1]))


if __name__ == "__main__":
    main()
