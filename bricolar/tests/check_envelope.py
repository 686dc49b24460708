#!/usr/bin/env python3
"""Independent check of the surfaces the wizard conversion writes.

It reads the Vetra text on its own (no code shared with the writer or the
data model's reader) and checks, space by space:
  - every wall segment of the space's polygon is covered once: the pieces the
    space writes on it (by SPACE-Vk or by X, Y and AZIMUTH on the segment),
    and the walls other spaces write NEXT-TO it on the same line, add up to
    the segment's length times the space's height, each piece inside it
    (slab edges, which lie over the wall's foot, are not counted);
  - every NEXT-TO names a SPACE of the file;
  - the top and bottom of every space are closed: by its own TOP or BOTTOM
    surface, or by a surface of the space above or below NEXT-TO it;
  - every window and door lies inside its wall piece.
With --glass DIRECTION=PERCENT (N, E, S, W) it also compares, per facade,
the rough window area (glass and frame) with the percentage of the exterior
wall area of the spaces that are no plenums (ZONE-TYPE), within one typical
window per 900 ft2 of wall (--typical AREA, ft2).

Prints one JSON object: per orientation (N, E, S, W, building coordinates)
the exterior wall area with its windows ("gross"), the window area
("windows"), and the number of spaces; problems go to the standard error as
"file: message". Exit 1 when there is any.

Usage: check_envelope.py FILE [--glass N=30 ...] [--typical 30]
       check_envelope.py --self-test
Python 3, standard library only.
"""
import json
import math
import re
import sys

TOKEN = re.compile(r'"(?:[^"]|"")*"|\*(?:[^*]|\*\*)*\*|\(|\)|=|,|\.\.|[^\s(),="*]+')
SURFACES = {"EXTERIOR-WALL", "INTERIOR-WALL", "UNDERGROUND-WALL"}
OPENINGS = {"WINDOW", "DOOR"}


class Command:
    def __init__(self, name, kind):
        self.name, self.kind, self.values = name, kind, {}
        self.parent = None
        self.children = []

    def num(self, key, default=None):
        v = self.values.get(key)
        if v is None:
            return default
        try:
            return float(v)
        except (TypeError, ValueError):
            return default

    def word(self, key):
        v = self.values.get(key)
        return v if isinstance(v, str) else None


def parse(text):
    """The commands of the text, each with its keywords and parent."""
    lines = [l for l in text.replace("\r", "").split("\n") if not l.lstrip().startswith("$")
             and not l.startswith("##")]
    tokens = TOKEN.findall("\n".join(lines))
    commands = []
    i, n = 0, len(tokens)
    last = {}
    while i < n:
        t = tokens[i]
        if t.startswith('"') and i + 2 < n and tokens[i + 1] == "=":
            cmd = Command(t[1:-1].replace('""', '"'), tokens[i + 2].upper())
            i += 3
        else:
            cmd = Command(None, t.upper())
            i += 1
        while i < n and tokens[i] != "..":
            key = tokens[i].upper()
            if i + 1 < n and tokens[i + 1] == "=":
                i += 2
                if i < n and tokens[i] == "(":
                    items = []
                    i += 1
                    while i < n and tokens[i] != ")":
                        if tokens[i] != ",":
                            items.append(unquote(tokens[i]))
                        i += 1
                    value = items
                else:
                    value = unquote(tokens[i]) if i < n else None
                cmd.values[key] = value
            i += 1
        i += 1
        if cmd.kind == "SPACE":
            cmd.parent = last.get("FLOOR")
        elif cmd.kind in SURFACES:
            cmd.parent = last.get("SPACE")
        elif cmd.kind in OPENINGS:
            cmd.parent = last.get("SURFACE")
        if cmd.parent is not None:
            cmd.parent.children.append(cmd)
        if cmd.kind in ("FLOOR", "SPACE"):
            last[cmd.kind] = cmd
        if cmd.kind in SURFACES:
            last["SURFACE"] = cmd
        commands.append(cmd)
    return commands


def unquote(t):
    if t.startswith('"') and t.endswith('"') and len(t) >= 2:
        return t[1:-1].replace('""', '"')
    return t


def polygon(cmd):
    vs = []
    k = 1
    while "V%d" % k in cmd.values:
        v = cmd.values["V%d" % k]
        vs.append((float(v[0]), float(v[1])))
        k += 1
    return vs


def area_of(vs):
    return abs(sum(vs[k][0] * vs[(k + 1) % len(vs)][1] - vs[(k + 1) % len(vs)][0] * vs[k][1]
                   for k in range(len(vs)))) / 2.0


def wrap(a):
    while a < 0:
        a += 360.0
    while a >= 360.0:
        a -= 360.0
    return a


class Space:
    def __init__(self, cmd, polygons, problems, where):
        self.cmd, self.name = cmd, cmd.name
        floor = cmd.parent
        self.floor = floor
        poly = polygons.get(cmd.word("POLYGON"), [])
        self.vertices = poly
        self.height = cmd.num("HEIGHT") or (floor.num("SPACE-HEIGHT") if floor else None) or \
            (floor.num("FLOOR-HEIGHT") if floor else 0)
        ox, oy = cmd.num("X", 0.0), cmd.num("Y", 0.0)
        loc = cmd.word("LOCATION")
        if loc and loc.startswith("FLOOR-V") and floor is not None:
            fpoly = polygons.get(floor.word("POLYGON"), [])
            k = int(loc[7:])
            if k > len(fpoly):
                problems.append("%s: %s: %s names no vertex of its floor" % (where, self.name, loc))
            else:
                ox += fpoly[k - 1][0]
                oy += fpoly[k - 1][1]
        self.origin = (ox, oy)
        self.floor_azimuth = floor.num("AZIMUTH", 0.0) if floor else 0.0

    def segment(self, k):
        a, b = self.vertices[k], self.vertices[(k + 1) % len(self.vertices)]
        return a, b

    def floor_point(self, p):
        """The point in building coordinates: the floor's origin, its azimuth
        turning the building clockwise, and the space's origin on it."""
        x, y = p[0] + self.origin[0], p[1] + self.origin[1]
        f = self.floor
        fx, fy = (f.num("X", 0.0), f.num("Y", 0.0)) if f else (0.0, 0.0)
        a = math.radians(self.floor_azimuth)
        return (fx + x * math.cos(a) + y * math.sin(a), fy - x * math.sin(a) + y * math.cos(a))

    def base(self):
        return (self.floor.num("Z", 0.0) if self.floor else 0.0) + self.cmd.num("Z", 0.0)


def piece_of(space, s):
    """(segment index, offset along it, width, bottom, height, local azimuth) of a wall piece, or None."""
    loc = s.word("LOCATION")
    H = space.height
    if loc and loc.startswith("SPACE-V"):
        k = int(loc[7:]) - 1
        if k >= len(space.vertices):
            return None
        a, b = space.segment(k)
        L = math.hypot(b[0] - a[0], b[1] - a[1])
        az = wrap(math.degrees(math.atan2(b[1] - a[1], -(b[0] - a[0]))))
        return (k, 0.0, s.num("WIDTH", L), s.num("Z", 0.0), s.num("HEIGHT", H), az)
    if loc in ("TOP", "BOTTOM"):
        return None
    x, y, az = s.num("X"), s.num("Y"), s.num("AZIMUTH", 0.0)
    if x is None or y is None:
        return None
    for k in range(len(space.vertices)):
        a, b = space.segment(k)
        L = math.hypot(b[0] - a[0], b[1] - a[1])
        if L <= 0:
            continue
        ux, uy = (b[0] - a[0]) / L, (b[1] - a[1]) / L
        along = (x - a[0]) * ux + (y - a[1]) * uy
        off = abs(-(x - a[0]) * uy + (y - a[1]) * ux)
        seg_az = wrap(math.degrees(math.atan2(b[1] - a[1], -(b[0] - a[0]))))
        if off < 0.02 and -0.02 <= along <= L + 0.02 and abs(((wrap(az) - seg_az) + 180) % 360 - 180) < 0.5:
            return (k, along, s.num("WIDTH", 0.0), s.num("Z", 0.0), s.num("HEIGHT", 0.0), seg_az)
    return None


def check(text, where, glass=None, typical=30.0):
    problems = []
    commands = parse(text)
    polygons = {c.name: polygon(c) for c in commands if c.kind == "POLYGON"}
    spaces = [Space(c, polygons, problems, where) for c in commands if c.kind == "SPACE"]
    by_name = {s.name: s for s in spaces}
    orient = {d: {"gross": 0.0, "windows": 0.0, "rough": 0.0, "occupied": 0.0} for d in "NESW"}
    # Coverage of each segment: area written on it.
    covered = {}
    closed_top, closed_bottom = set(), set()
    for sp in spaces:
        for s in sp.cmd.children:
            nxt = s.word("NEXT-TO")
            if nxt is not None and nxt not in by_name:
                problems.append("%s: %s: NEXT-TO %s names no SPACE" % (where, s.name, nxt))
            loc = s.word("LOCATION")
            if loc == "TOP":
                closed_top.add(sp.name)
                if nxt in by_name:
                    closed_bottom.add(nxt)
                continue
            if loc == "BOTTOM":
                closed_bottom.add(sp.name)
                if nxt in by_name:
                    closed_top.add(nxt)
                continue
            if " Slab" in s.name:
                continue
            p = piece_of(sp, s)
            if p is None:
                problems.append("%s: %s of %s lies on no segment of its space" % (where, s.name, sp.name))
                continue
            k, along, width, bottom, height, az = p
            a, b = sp.segment(k)
            L = math.hypot(b[0] - a[0], b[1] - a[1])
            if along < -0.02 or along + width > L + 0.02 or bottom < -0.02 or bottom + height > sp.height + 0.02:
                problems.append("%s: %s of %s passes its segment (%.2f+%.2f of %.2f, %.2f+%.2f of %.2f)" %
                                (where, s.name, sp.name, along, width, L, bottom, height, sp.height))
            covered.setdefault((sp.name, k), 0.0)
            covered[(sp.name, k)] += width * height
            if nxt in by_name:
                # The neighbour's segment on the same line, the other way round.
                other = by_name[nxt]
                fa, fb = sp.floor_point(a), sp.floor_point(b)
                for j in range(len(other.vertices)):
                    oa, ob = other.segment(j)
                    ga, gb = other.floor_point(oa), other.floor_point(ob)
                    if math.hypot(ga[0] - fb[0], ga[1] - fb[1]) < 0.05 and \
                            math.hypot(gb[0] - fa[0], gb[1] - fa[1]) < 0.05 and \
                            abs(sp.base() + bottom - other.base()) < 0.1:
                        covered.setdefault((nxt, j), 0.0)
                        covered[(nxt, j)] += width * height
            if s.kind == "EXTERIOR-WALL":
                d = "NESW"[int(((wrap(az + sp.floor_azimuth) + 45) % 360) // 90)]
                orient[d]["gross"] += width * height
                if sp.cmd.word("ZONE-TYPE") != "PLENUM":
                    orient[d]["occupied"] += width * height
                for o in s.children:
                    ow, oh = o.num("WIDTH", 0.0), o.num("HEIGHT", 0.0)
                    ox, oy = o.num("X", 0.0), o.num("Y", 0.0)
                    if ox < -0.01 or oy < -0.01 or ox + ow > width + 0.01 or oy + oh > height + 0.01:
                        problems.append("%s: %s lies outside its wall %s (%.2f,%.2f %.2fx%.2f in %.2fx%.2f)" %
                                        (where, o.name, s.name, ox, oy, ow, oh, width, height))
                    if o.kind == "WINDOW":
                        f = o.num("FRAME-WIDTH", 0.0)
                        orient[d]["windows"] += ow * oh
                        orient[d]["rough"] += (ow + 2 * f) * (oh + 2 * f)
    for sp in spaces:
        for k in range(len(sp.vertices)):
            a, b = sp.segment(k)
            want = math.hypot(b[0] - a[0], b[1] - a[1]) * sp.height
            got = covered.get((sp.name, k), 0.0)
            if abs(got - want) > 0.5:
                problems.append("%s: segment %d of %s: walls of %.1f ft2 for %.1f ft2" %
                                (where, k + 1, sp.name, got, want))
        if sp.name not in closed_top:
            problems.append("%s: %s has no top" % (where, sp.name))
        if sp.name not in closed_bottom:
            problems.append("%s: %s has no bottom" % (where, sp.name))
    if glass:
        for d, percent in glass.items():
            walls = orient[d]["occupied"]
            expected = percent * 0.01 * walls
            if abs(orient[d]["rough"] - expected) > typical * max(1, round(walls / 900.0)):
                problems.append("%s: facade %s: rough window area %.1f ft2 for %.0f %% of %.1f ft2" %
                                (where, d, orient[d]["rough"], percent, walls))
    result = {d: {"gross": round(v["gross"], 2), "windows": round(v["windows"], 2)} for d, v in orient.items()}
    result["spaces"] = len(spaces)
    return result, problems


SELF_TEST = """
"F" = POLYGON
   V1 = ( 0, 0 )
   V2 = ( 10, 0 )
   V3 = ( 10, 10 )
   V4 = ( 0, 10 )
   ..
"A" = POLYGON
   V1 = ( 0, 0 )
   V2 = ( 5, 0 )
   V3 = ( 5, 10 )
   V4 = ( 0, 10 )
   ..
"Flr" = FLOOR
   POLYGON = "F"
   FLOOR-HEIGHT = 10
   SPACE-HEIGHT = 10
   ..
"S1" = SPACE
   POLYGON = "A"
   ..
"b1" = INTERIOR-WALL
   LOCATION = BOTTOM
   INT-WALL-TYPE = ADIABATIC
   ..
"w1" = EXTERIOR-WALL
   LOCATION = SPACE-V1
   WIDTH = 2
   ..
"w2" = EXTERIOR-WALL
   X = 2
   Y = 0
   AZIMUTH = 180
   WIDTH = 3
   HEIGHT = 10
   ..
"g1" = WINDOW
   X = 1
   Y = 1
   WIDTH = 1
   HEIGHT = 2
   ..
"i1" = INTERIOR-WALL
   LOCATION = SPACE-V2
   NEXT-TO = "S2"
   ..
"w3" = EXTERIOR-WALL
   LOCATION = SPACE-V3
   ..
"w4" = EXTERIOR-WALL
   LOCATION = SPACE-V4
   ..
"r1" = EXTERIOR-WALL
   LOCATION = TOP
   ..
"S2" = SPACE
   POLYGON = "A"
   X = 5
   ..
"b2" = INTERIOR-WALL
   LOCATION = BOTTOM
   ..
"v1" = EXTERIOR-WALL
   LOCATION = SPACE-V1
   ..
"v2" = EXTERIOR-WALL
   LOCATION = SPACE-V2
   ..
"v3" = EXTERIOR-WALL
   LOCATION = SPACE-V3
   ..
"r2" = EXTERIOR-WALL
   LOCATION = TOP
   ..
"""


def self_test():
    failures = []
    result, problems = check(SELF_TEST, "good")
    if problems:
        failures.append("the good text gave %s" % problems)
    if result["S"]["gross"] != 100 or result["S"]["windows"] != 2:
        failures.append("south areas %s" % result["S"])
    bad = [
        (SELF_TEST.replace("   WIDTH = 3\n", "   WIDTH = 2\n"), "walls of 40.0 ft2 for 50.0"),
        (SELF_TEST.replace('NEXT-TO = "S2"', 'NEXT-TO = "S9"'), "names no SPACE"),
        (SELF_TEST.replace('"r2" = EXTERIOR-WALL\n   LOCATION = TOP', '"r2" = EXTERIOR-WALL\n   LOCATION = SPACE-V4'),
         "S2 has no top"),
        (SELF_TEST.replace("   X = 1\n   Y = 1\n", "   X = 2.5\n   Y = 1\n"), "lies outside its wall"),
        (SELF_TEST.replace('"r2" = EXTERIOR-WALL', '"i2" = INTERIOR-WALL\n   LOCATION = SPACE-V4\n'
                           '   NEXT-TO = "S1"\n   ..\n"r2" = EXTERIOR-WALL'), "walls of 200.0 ft2"),
    ]
    for text, expected in bad:
        _, problems = check(text, "bad")
        if not any(expected in p for p in problems):
            failures.append("expected '%s', got %s" % (expected, problems))
    _, problems = check(SELF_TEST, "glass", glass={"S": 10}, typical=1)
    if not any("facade S" in p for p in problems):
        failures.append("a facade off its percentage was not reported")
    for f in failures:
        print("self-test: " + f)
    if not failures:
        print("self-test: %d texts checked" % (len(bad) + 2))
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    args = argv[1:]
    files, glass, typical = [], {}, 30.0
    while args:
        a = args.pop(0)
        if a == "--glass" and args:
            d, p = args.pop(0).split("=")
            glass[d.upper()] = float(p)
        elif a == "--typical" and args:
            typical = float(args.pop(0))
        else:
            files.append(a)
    if len(files) != 1:
        print(__doc__.strip())
        return 2
    with open(files[0], "rb") as f:
        text = f.read().decode("latin-1")
    result, problems = check(text, files[0], glass, typical)
    print(json.dumps(result, sort_keys=True))
    for p in problems:
        sys.stderr.write(p + "\n")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
