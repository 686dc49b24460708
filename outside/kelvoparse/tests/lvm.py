#!/usr/bin/env python3
"""The LV-M unit-conversion lines, made from data/units/unitt.txt.

One line per unit type 1..300 except type 8 and the types whose English
label is UNUSED or STANDARD: 9 blanks, I3, 8 blanks, the English label (16),
4 blanks, F13.6 of the factor F, 3 blanks, the metric label (16), 4 blanks,
F13.6 of 1/F, 3 blanks, the English label. Labels are Windows-1252 bytes.
The factor is the single-precision value the control file carries.
"""
import struct
import sys


def main():
    table = {k: (1.0, "UNUSED", "UNUSED") for k in range(1, 301)}
    for line in open(sys.argv[1], encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        f = [x.strip() for x in line.split("|")]
        table[int(f[0])] = (float(f[1]), f[2], f[3])
    out = sys.stdout.buffer
    for k in range(1, 301):
        factor, eng, met = table[k]
        if k == 8 or eng in ("UNUSED", "STANDARD"):
            continue
        f = struct.unpack("<f", struct.pack("<f", factor))[0]
        e = eng.encode("cp1252").ljust(16)
        m = met.encode("cp1252").ljust(16)
        line = (b" " * 9 + b"%3d" % k + b" " * 8 + e + b" " * 4 + b"%13.6f" % f + b" " * 3 + m + b" " * 4 +
                b"%13.6f" % (1.0 / f) + b" " * 3 + e)
        out.write(line + b"\n")


if __name__ == "__main__":
    main()
