#!/usr/bin/env python3
"""Independent reader of the engine's control file, written from the file's
description: two unformatted records framed by little-endian int32 byte
counts. Record 1: 300 REAL factors, 300 metric and 300 English labels of 16
characters. Record 2: restart code, keep-files flag, step count, 100 pairs
(program, standard-file record), 100 units switches.

Usage: read_control.py CTL UNITS_SOURCE
Checks the file against its own reading of the unit-table source and prints
"restart keep steps", then one "program record switch" line per step.
Exits non-zero with a message on any mismatch."""
import struct
import sys


def records(data):
    pos = 0
    out = []
    while pos < len(data):
        if pos + 4 > len(data):
            sys.exit("truncated record head at byte %d" % pos)
        (n,) = struct.unpack_from("<i", data, pos)
        if n < 0 or pos + 8 + n > len(data):
            sys.exit("bad record length %d at byte %d" % (n, pos))
        body = data[pos + 4:pos + 4 + n]
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        if m != n:
            sys.exit("record lengths differ at byte %d" % pos)
        out.append(body)
        pos += 8 + n
    return out


def source_table(path):
    table = {t: (1.0, "UNUSED", "UNUSED") for t in range(1, 301)}
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        t, f, e, m = [x.strip() for x in line.split("|")]
        table[int(t)] = (float(f), e, m)
    return table


def main():
    data = open(sys.argv[1], "rb").read()
    recs = records(data)
    if len(recs) != 2:
        sys.exit("expected 2 records, found %d" % len(recs))
    r1, r2 = recs
    if len(r1) != 2700 * 4:
        sys.exit("record 1 holds %d bytes" % len(r1))
    if len(r2) != 303 * 4:
        sys.exit("record 2 holds %d bytes" % len(r2))
    factors = struct.unpack_from("<300f", r1, 0)
    labels = r1[1200:]
    metric = [labels[16 * k:16 * k + 16].decode("cp1252") for k in range(300)]
    english = [labels[4800 + 16 * k:4800 + 16 * k + 16].decode("cp1252") for k in range(300)]
    table = source_table(sys.argv[2])
    for t in range(1, 301):
        f, e, m = table[t]
        got = factors[t - 1]
        if abs(got - f) > 1e-6 * abs(f):
            sys.exit("type %d factor %r, source %r" % (t, got, f))
        if english[t - 1] != e.ljust(16) or metric[t - 1] != m.ljust(16):
            sys.exit("type %d labels %r %r, source %r %r" % (t, english[t - 1], metric[t - 1], e, m))
    words = struct.unpack_from("<303i", r2, 0)
    restart, keep, steps = words[0:3]
    print(restart, keep, steps)
    for k in range(steps):
        print(words[3 + 2 * k], words[4 + 2 * k], words[203 + k])


main()
