#!/usr/bin/env python3
"""Checks zoned floors as the building database stored them (standard library
only, on its own geometry): the zone areas (shoelace) add up to the outline's,
every perimeter zone is the perimeter depth deep, every outline edge is
covered once by zone edges, every interior wall is met by the zone across it,
with neighbour indexes pointing at each other and exactly one side writing it,
and the stored perimeter flags and areas agree.

usage: check_zoning.py FILE   (the lines the geometry test writes)
"""
import math
import sys

TOL = 2e-3


def area(pts):
    return sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts))) / 2.0


def edges(pts):
    return [(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))]


def line_dist(p, a, b):
    (ax, ay), (bx, by) = a, b
    length = math.hypot(bx - ax, by - ay)
    return abs((bx - ax) * (p[1] - ay) - (by - ay) * (p[0] - ax)) / length


def on_segment(p, a, b):
    if line_dist(p, a, b) > TOL:
        return False
    return (min(a[0], b[0]) - TOL <= p[0] <= max(a[0], b[0]) + TOL and
            min(a[1], b[1]) - TOL <= p[1] <= max(a[1], b[1]) + TOL)


def overlap(e, f, same):
    """Length of f lying along e (same direction when same, else opposite)."""
    (a, b), (c, d) = e, f
    if not (on_segment(c, a, b) or on_segment(d, a, b) or on_segment(a, c, d) or on_segment(b, c, d)):
        return 0.0
    if line_dist(c, a, b) > TOL or line_dist(d, a, b) > TOL:
        return 0.0
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    ux, uy = (b[0] - a[0]) / length, (b[1] - a[1]) / length
    dot = ux * (d[0] - c[0]) + uy * (d[1] - c[1])
    if (dot > 0) != same:
        return 0.0
    t0 = (c[0] - a[0]) * ux + (c[1] - a[1]) * uy
    t1 = (d[0] - a[0]) * ux + (d[1] - a[1]) * uy
    return max(0.0, min(length, max(t0, t1)) - max(0.0, min(t0, t1)))


def check_case(label, depth, outline, zones, problems):
    def bad(text):
        problems.append("%s: %s" % (label, text))

    total = area(outline)
    if total <= 0:
        bad("outline not counter-clockwise")
    sum_areas = 0.0
    for z, (perim, stored, pts, writes) in enumerate(zones):
        a = area(pts)
        sum_areas += a
        if a <= 0:
            bad("zone %d not counter-clockwise (%g)" % (z, a))
        if abs(a - stored) > 1e-4 * max(1.0, a):
            bad("zone %d stored area %g, shoelace %g" % (z, stored, a))
        ext = [e for e in edges(pts) if any(overlap(o, e, True) > TOL for o in edges(outline))]
        if bool(ext) != bool(perim):
            bad("zone %d perimeter flag %d with %d outline edges" % (z, perim, len(ext)))
        if depth > 0 and perim:
            for p in pts:
                if any(on_segment(p, a_, b_) for a_, b_ in edges(outline)):
                    continue
                d = min(line_dist(p, a_, b_) for a_, b_ in ext)
                if abs(d - depth) > TOL:
                    bad("zone %d vertex %r lies %g from its facade, not %g" % (z, p, d, depth))
        if len(writes) != len(pts):
            bad("zone %d: %d segment records for %d vertices" % (z, len(writes), len(pts)))
    if abs(sum_areas - total) > 1e-4 * total:
        bad("zone areas add to %g, outline %g" % (sum_areas, total))
    # Each outline edge covered once.
    for e in edges(outline):
        length = math.hypot(e[1][0] - e[0][0], e[1][1] - e[0][1])
        covered = sum(overlap(e, f, True) for _, _, pts, _ in zones for f in edges(pts))
        if abs(covered - length) > TOL:
            bad("outline edge %r covered %g of %g" % (e, covered, length))
    # Interior walls: met by the zones across, neighbours mutual, one side writing.
    for z, (_, _, pts, writes) in enumerate(zones):
        for k, e in enumerate(edges(pts)):
            n, w = writes[k]
            on_outline = any(overlap(o, e, True) > TOL for o in edges(outline))
            if on_outline:
                if n != -2 or not w:
                    bad("zone %d segment %d on the outline recorded as %d:%d" % (z, k, n, w))
                continue
            length = math.hypot(e[1][0] - e[0][0], e[1][1] - e[0][1])
            across = sum(overlap(e, f, False) for y, (_, _, q, _) in enumerate(zones) if y != z for f in edges(q))
            if abs(across - length) > TOL:
                bad("zone %d segment %d met for %g of %g" % (z, k, across, length))
            if n < 0 or n >= len(zones):
                bad("zone %d segment %d has no neighbour" % (z, k))
                continue
            other = [(k2, w2) for k2, (n2, w2) in enumerate(zones[n][3]) if n2 == z and
                     overlap(e, edges(zones[n][2])[k2], False) > TOL]
            if not other:
                bad("zone %d segment %d: zone %d does not point back" % (z, k, n))
            elif sum(1 for _, w2 in other) != 1 or (w + other[0][1]) != 1:
                bad("zone %d segment %d: written by %d and %d sides" % (z, k, w, other[0][1]))


def main(path):
    problems = []
    cases = 0
    with open(path) as f:
        lines = [l.split() for l in f if l.strip()]
    i = 0
    while i < len(lines):
        head = lines[i]
        label, depth = head[1], float(head[3])
        nums = [float(v) for v in lines[i + 1][1:]]
        outline = list(zip(nums[0::2], nums[1::2]))
        count = int(lines[i + 2][1])
        zones = []
        i += 3
        for _ in range(count):
            zl = lines[i]
            perim, stored = int(zl[1]), float(zl[2])
            nums = [float(v) for v in zl[3:]]
            writes = [(int(p.split(":")[0]), int(p.split(":")[1])) for p in lines[i + 1][1:]]
            zones.append((perim, stored, list(zip(nums[0::2], nums[1::2])), writes))
            i += 2
        check_case(label, depth, outline, zones, problems)
        cases += 1
    for p in problems:
        print(p)
    print("%d cases, %d problems" % (cases, len(problems)))
    return 1 if problems or cases == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
