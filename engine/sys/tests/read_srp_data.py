#!/usr/bin/env python3
"""Reads the HVAC report file (.srp) of a whole run of the test building of
read_srp.py (every report selected, one design day, then a weather-file
period over two months, no hourly results) and checks the SV-A, SV-B and
system-report data records against the rules of the report records:

- every data record's key is the key of its instance's selection record;
- SV-A: per system a title, the system line (format 2, 12 values), the
  empty line 5, one zone line (format 6, 19 values) per zone, the end;
- SV-B: per PIU system the title, the record (key, 1, 3), one zone line
  (format 2, 14 values) per zone, the end; then the new-page record and the
  closing selection record (library 1, flag 0) under a new key;
- the end of the design days writes only the design-day SS-J instances;
- each month of the weather-file period writes one line per instance that
  has a monthly line: the days of both months count hours, so SS-K writes
  its averages; SS-I takes the short form exactly when the system's SS-A
  line of that month shows no cooling (S424 = 0);
- the end of the run writes every other instance's annual lines and end:
  SS-K's averages because the last month counted hours, and an SS-L fan
  line for each fan whose power the system's SV-A fan lines show positive
  (supply S103, hot deck S127) and for a return fan with a flow (S109).
Exit 0 when all hold; otherwise the first difference."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import read_srp  # noqa: E402  (the record decoding and the test building)

MONTHS = 2
# Monthly line of each library report: (format, values including the month).
# SS-I (35) is (2, 11) in a month with cooling, (6, 7) without (see ssi()).
MONTHLY = {45: (3, 15), 46: (2, 13), 51: (2, 5), 44: (3, 15), 28: (2, 9), 29: (2, 13), 31: (2, 11),
           35: None, 50: (2, 17), 56: (2, 9), 58: (2, 7), 62: (3, 41), 63: (3, 41), 65: (2, 21),
           66: (2, 21), 47: (3, 15), 30: (2, 9), 52: (2, 12)}
EMPTY6 = [(3, 0), (4, 0), (5, 0), (6, 0), (5, 0), (4, 0)]


def ssi(cooling):
    """The SS-I monthly line: month, three values, the ratio and the DH (two
    INTEGERs), three values; without cooling the ratio and the DH are left out."""
    return (2, 1 + 3 + 1 + 2 + 3) if cooling else (6, 1 + 3 + 3)


def real(r, word):
    return struct.unpack_from("<f", r, 4 * word)[0]


def annual(lib, zones, fans=0):
    """Annual lines (format, count) of an instance; zones: conditioned zones of
    its system; fans: SS-L fan lines (name of two words and the run energy)."""
    table = {
        45: [(4, 0), (5, 3), (6, 3), (11, 1), (12, 1)],
        46: [(3, 0), (4, 10)],
        51: [(3, 0), (4, 4)],
        44: [(4, 0), (5, 3), (6, 3)],
        28: [(3, 0), (4, 4), (5, 4)],
        29: [(3, 0), (4, 10)],
        31: [(3, 0), (4, 5), (5, 5)],
        35: [(3, 0), (4, 4), (5, 3)],
        36: [(1, 6)] + [(2, 14)] * 24 + [(3, 0), (5, 1), (4, 2), (6, 11)],
        52: [(3, 11)],  # the last month counted hours
        72: [(2, 24)] * zones + [(5, 4)],
        50: [(3, 0), (4, 16), (5, 0)] + [(6, 3)] * fans + [(7, 1)],
        54: [(2, 27)] * 10 + EMPTY6,
        62: [(4, 41)],
        63: [(4, 41)],
        65: [(3, 12)],
        66: [(3, 12)],
        47: [(4, 0), (5, 3), (6, 3)],
        30: [],
        55: [(2, 28)] * 7 + EMPTY6,
    }
    return table[lib] + [("end", 0)]


def fail(msg):
    raise SystemExit(msg)


def main():
    recs = read_srp.records(sys.argv[1])
    sel_want, _ = read_srp.expected()
    out = []
    for r in recs[1:]:
        w = read_srp.ints(r)
        out.append((w, r))
    # Selection records first, in the order of the instance table.
    sel = [(w[1], w[3], w[4]) for w, _ in out if w[2] == 4]
    if sel[:len(sel_want)] != sel_want:
        fail("selection records differ: %s" % sel[:5])
    lib_of = {k: lib for k, lib, _ in sel_want}
    zones_of = {name: zs for name, _, _, zs in read_srp.SYSTEMS}
    # The instance titles name their object (system or zone).
    name_of = {}
    i = 0
    while i < len(out) and out[i][0][2] == 4:
        i += 1
    while i < len(out) and not (out[i][0][2] == 6 and out[i][0][1] <= 0):
        w, r = out[i]
        if w[1] not in lib_of:
            fail("heading record with key %d that no selection record has" % w[1])
        if w[2] == 6:
            name_of[w[1]] = read_srp.text(r, 12, 8)
        i += 1
    # SV-A.
    fans_of = {}
    for n, (name, typ, _, zones) in enumerate(read_srp.SYSTEMS):
        key = -n
        w, r = out[i]
        if w[:3] != [22, key, 6] or read_srp.text(r, 3, 9) != "SV-A System Design Parameters for" or \
                read_srp.text(r, 12, 8) != name:
            fail("SV-A title of %s: %s" % (name, w[:3]))
        lines = []
        i += 1
        fans = 0
        while out[i][0][2] != 7:
            w, r = out[i]
            if w[1] != key or w[2] != 1 or w[4] != w[0] - 4:
                fail("SV-A record of %s: %s" % (name, w[:5]))
            lines.append((w[3], w[4]))
            # Fan lines: the name (words 5-6), then flow, static, power (S103,
            # S127, S109 for the return fan's flow) ...
            if w[3] in (4, 14) and real(r, 9) > 0.0:
                fans += 1
            if w[3] == 15 and real(r, 9) > 0.0:
                fans += 1
            i += 1
        fans_of[name] = fans
        # The design gives every system but the summation system a supply
        # fan flow, so its supply-fan line follows the system line.
        fan = [(3, 0), (4, 16)] if typ != 1 else []
        want = [(2, 12)] + fan + [(5, 0)] + [(6, 19)] * len(zones)
        if lines != want:
            fail("SV-A lines of %s: %s, expected %s" % (name, lines, want))
        if out[i][0] != [2, key, 7]:
            fail("SV-A end of %s" % name)
        i += 1
        typename = read_srp.text(out[i - len(lines) - 1][1], 5, 2)
        del typename
    # SV-B.
    key = -1000
    for name, typ, _, zones in read_srp.SYSTEMS:
        if typ != 23:
            continue
        w, r = out[i]
        if w[:3] != [22, key, 6] or read_srp.text(r, 3, 9) != "SV-B Zone Fan Data for PIU System":
            fail("SV-B title: %s" % w[:3])
        if out[i + 1][0] != [3, key, 1, 3]:
            fail("SV-B record (key, 1, 3): %s" % out[i + 1][0])
        i += 2
        for z in zones:
            w = out[i][0]
            if w[:5] != [18, key, 1, 2, 14] or read_srp.text(out[i][1], 5, 8) != z:
                fail("SV-B zone line of %s: %s" % (z, w[:5]))
            i += 1
        if out[i][0] != [2, key, 7]:
            fail("SV-B end")
        i += 1
        key -= 1
    if out[i][0] != [2, key, 2] or out[i + 1][0] != [4, key, 4, 1, 0]:
        fail("SV-B closing records: %s %s" % (out[i][0], out[i + 1][0]))
    if key in lib_of:
        fail("the closing key %d is one of an instance" % key)
    i += 2
    # The rest: data records per key in file order.
    rest = out[i:]
    for w, _ in rest:
        if w[1] not in lib_of:
            fail("data record with key %d that no selection record has" % w[1])
        if w[2] not in (1, 7):
            fail("data record of command %d" % w[2])
        if w[2] == 1 and w[4] != w[0] - 4:
            fail("line record of N %d with count %d" % (w[0], w[4]))
    # Design-day SS-J instances: the first key of each SS-J pair.
    ssj = sorted(k for k, lib in lib_of.items() if lib == 36)
    design_keys = set(ssj[0::2])
    # 1. The end of the design days: only the design-day SS-J, up to its end records.
    j = 0
    seen_design = []
    while j < len(rest) and rest[j][0][1] in design_keys:
        seen_design.append(rest[j][0][1])
        j += 1
    if set(seen_design) != design_keys:
        fail("the end of the design days wrote %s, expected the keys %s" % (sorted(set(seen_design)),
                                                                         sorted(design_keys)))
    per_key = {}
    for w, _ in rest[:j]:
        per_key.setdefault(w[1], []).append(("end", 0) if w[2] == 7 else (w[3], w[4]))
    for k in design_keys:
        if per_key[k] != annual(36, 0):
            fail("design-day SS-J of key %d: %s" % (k, per_key[k][:3]))
    # The system each instance belongs to: the last system title before it.
    system_of = {}
    current = None
    for k, lib, _ in sel_want:
        if k <= 0:
            continue
        nm = name_of.get(k, "")
        if nm in zones_of:
            current = nm
        system_of[k] = current
    # 2. The months: one line per instance with a monthly line, in key order.
    monthly = [k for k, lib, _ in sel_want if lib in MONTHLY and k > 0]
    for m in range(MONTHS):
        cooling = {}
        for k in monthly:
            w, r = rest[j]
            want = MONTHLY[lib_of[k]]
            if lib_of[k] == 35:
                if system_of[k] not in cooling:
                    fail("month %d: SS-I of key %d before its system's SS-A" % (m + 1, k))
                want = ssi(cooling[system_of[k]])
            if w[1] != k or (w[3], w[4]) != want:
                fail("month %d: record %s, expected key %d %s" % (m + 1, w[:5], k, want))
            month = read_srp.text(r, 5, 1)
            if month != ("JAN", "FEB")[m]:
                fail("month %d line of key %d named %r" % (m + 1, k, month))
            if lib_of[k] == 44:  # SS-A: the month's cooling S424 (in millions) follows the name
                cooling[system_of[k]] = real(r, 6) != 0.0
            j += 1
    # 3. The end of the run: every other instance in key order.
    per_key = {}
    order = []
    for w, _ in rest[j:]:
        if w[1] not in per_key:
            order.append(w[1])
        per_key.setdefault(w[1], []).append(("end", 0) if w[2] == 7 else (w[3], w[4]))
    want_order = [k for k, _, _ in sel_want if k > 0 and k not in design_keys]
    if order != want_order:
        fail("end-of-run instances %s, expected %s" % (order[:8], want_order[:8]))
    for k in want_order:
        lib = lib_of[k]
        zones = len(zones_of.get(system_of.get(k), [])) if lib == 72 else 0
        want = annual(lib, zones, fans_of.get(system_of.get(k), 0))
        if per_key[k] != want:
            fail("annual lines of key %d (library %d): %s, expected %s" % (k, lib, per_key[k][:4], want[:4]))
    if 1 not in per_key or lib_of[1] != 45:
        fail("SS-D does not hold key 1")
    print("ok: %d data records" % len(rest))


if __name__ == "__main__":
    main()
