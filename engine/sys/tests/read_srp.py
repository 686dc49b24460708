#!/usr/bin/env python3
"""Reads an HVAC report file (.srp) with its own decoding of the record
framing and compares its header, selection and heading records with the
instances the report set-up must write for the test building of
readss_test.cpp (every SS report and SV-A selected, one design day, a PIU
system). Exit 0 when they agree; otherwise the first difference."""
import struct
import sys

TITLES = {
    "SS-D": "SS-D Building HVAC Load Summary", "SS-E": "SS-E Building HVAC Load Hours",
    "SS-M": "SS-M Building HVAC Fan Elec Energy", "SS-A": "SS-A System Loads Summary for",
    "SS-B": "SS-B System Loads Summary for", "SS-C": "SS-C System Load Hours for",
    "SS-H": "SS-H System Utility Energy Use for", "SS-I": "SS-I Sensible/Latent Summary for",
    "SS-J": "SS-J Peak Heating and Cooling for", "SS-K": "SS-K Space Temperature Summary for",
    "SS-R": "SS-R Zone Performance Summary for", "SS-L": "SS-L Fan Electric Energy Use for",
    "SS-N": "SS-N Relative Humidity Summary for", "SS-PH": "SS-P Heating Performance Summary of",
    "SS-PC": "SS-P Cooling Performance Summary of", "SS-QC": "SS-Q Heat Pump Cooling Summary for",
    "SS-QH": "SS-Q Heat Pump Heating Summary for", "SS-G": "SS-G Zone Loads Summary for",
    "SS-F": "SS-F Zone Demand Summary for", "SS-O": "SS-O Space Temperature Summary for",
}
# (report, library report, heading records) in the order of the table.
SYSTEM_ROWS = [("SS-A", 44, [2, 1]), ("SS-B", 28, [1]), ("SS-C", 29, [1]), ("SS-H", 31, [1]),
               ("SS-I", 35, [1]), ("SS-JD", 36, []), ("SS-J", 36, []), ("SS-K", 52, [1]),
               ("SS-R", 72, [1]), ("SS-L", 50, [1]), ("SS-N", 54, [1])]
ZONE_ROWS = [("SS-G", 47, [2, 1]), ("SS-F", 30, [1]), ("SS-O", 55, [1])]
# The test building: systems (name, type, heat source after reading, zones);
# zones (name, report flag).
SYSTEMS = [("SUM-1", 1, 1, ["BOX"]), ("VAV-1", 13, -1, ["VAV-A", "VAV-B"]), ("PSZ-1", 19, 4, ["PSZ-Z"]),
           ("FC-1", 9, 1, ["FC-Z"]), ("PIU-1", 23, 1, ["PIU-A", "PIU-B"])]
ZONE_FLAG = {"BOX": 1, "VAV-A": 1, "VAV-B": 0, "PSZ-Z": 1, "FC-Z": 0, "PIU-A": 1, "PIU-B": 0}


def expected():
    sel, head = [], []
    k = 0
    m = -1000
    for name, typ, _, _ in SYSTEMS:
        sel.append((k, 38, 1)); k -= 1
        if typ == 23:
            sel.append((m, 57, 1)); m -= 1
    key = 1
    for rep, lib in (("SS-D", 45), ("SS-E", 46), ("SS-M", 51)):
        sel.append((key, lib, 1))
        head.append(("T", key, TITLES[rep], "", ""))
        head += [("L", key, f) for f in ([2, 1] if rep == "SS-D" else [1])]
        key += 1
    heat_pumps = any(src == 4 for _, _, src, _ in SYSTEMS)
    for name, typ, src, zones in SYSTEMS:
        for rep, lib, lines in SYSTEM_ROWS:
            flag = 1
            sel.append((key, lib, flag))
            title = TITLES["SS-J" if rep == "SS-JD" else rep]
            head.append(("T", key, title, name, "  DESIGN DAY" if rep == "SS-JD" else ""))
            head += [("L", key, f) for f in lines]
            key += 1
        if typ in (17, 19, 21, 27, 28):
            for rep, lib in (("SS-PH", 62), ("SS-PC", 63)):
                sel.append((key, lib, 1))
                head.append(("T", key, TITLES[rep], name, ""))
                head.append(("V", key))
                head.append(("L", key, 2))
                key += 1
        if heat_pumps and src in (2, 4, 9):
            for rep, lib in (("SS-QC", 65), ("SS-QH", 66)):
                sel.append((key, lib, 1))
                head.append(("T", key, TITLES[rep], name, ""))
                head.append(("L", key, 1))
                key += 1
        for z in zones:
            if not ZONE_FLAG[z]:
                continue
            for rep, lib, lines in ZONE_ROWS:
                sel.append((key, lib, 1))
                head.append(("T", key, TITLES[rep], z, ""))
                head += [("L", key, f) for f in lines]
                key += 1
    return sel, head


def records(path):
    data = open(path, "rb").read()
    out, pos = [], 0
    while pos < len(data):
        (n,) = struct.unpack_from("<i", data, pos)
        body = data[pos + 4:pos + 4 + n]
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        if m != n:
            raise SystemExit("damaged framing at byte %d" % pos)
        out.append(body)
        pos += 8 + n
    return out


def ints(b):
    return list(struct.unpack("<%di" % (len(b) // 4), b))


def text(b, first, words):
    return b[4 * first:4 * (first + words)].decode("latin-1").rstrip()


def main():
    recs = records(sys.argv[1])
    h = ints(recs[0])
    if len(h) != 158 or h[0] != 0 or h[1] != 2:
        raise SystemExit("header: %d words, words 1-2 = %s" % (len(h), h[:2]))
    want_sel, want_head = expected()
    got_sel, got_head = [], []
    for r in recs[1:]:
        w = ints(r)
        n, key, cmd = w[0], w[1], w[2]
        if n != len(w) - 1:
            raise SystemExit("record %s: N = %d for %d words" % (w[:4], n, len(w) - 1))
        if cmd == 4:
            got_sel.append((key, w[3], w[4]))
        elif cmd == 6:
            if n != 22:
                raise SystemExit("title record of N = %d" % n)
            got_head.append(("T", key, text(r, 3, 9), text(r, 12, 8), text(r, 20, 3)))
        elif cmd == 1 and n == 9:
            got_head.append(("V", key))
        elif cmd == 1:
            got_head.append(("L", key, w[3]))
        else:
            raise SystemExit("record of command %d" % cmd)
    for what, got, want in (("selection", got_sel, want_sel), ("heading", got_head, want_head)):
        for i, (g, x) in enumerate(zip(got, want)):
            if g != x:
                raise SystemExit("%s record %d: %s, expected %s" % (what, i + 1, g, x))
        if len(got) != len(want):
            raise SystemExit("%d %s records, expected %d" % (len(got), what, len(want)))
    print("ok: %d selection and %d heading records" % (len(got_sel), len(got_head)))


if __name__ == "__main__":
    main()
