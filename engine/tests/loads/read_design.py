#!/usr/bin/env python3
"""Independent reader of the loads design file: unformatted sequential
records (little-endian int32 byte count before and after each record),
three records. Prints what the air side takes from it, one `key value` per
line."""
import struct
import sys


def records(data):
    out, pos = [], 0
    while pos < len(data):
        (n,) = struct.unpack_from("<i", data, pos)
        body = data[pos + 4 : pos + 4 + n]
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        if m != n:
            raise SystemExit("record framing broken at byte %d" % pos)
        out.append(body)
        pos += 8 + n
    return out


def main():
    recs = records(open(sys.argv[1], "rb").read())
    print("records", len(recs))
    r1 = struct.unpack("<6i", recs[0])
    print("rec1", " ".join(str(v) for v in r1))
    periods, nsp, niw_words, ndesign, block, trailing = r1
    r2 = recs[1]
    words = len(r2) // 4
    print("rec2words", words)
    f = lambda k: struct.unpack_from("<f", r2, 4 * k)[0]
    i = lambda k: struct.unpack_from("<i", r2, 4 * k)[0]
    k = 0
    print("period1", " ".join(str(i(k + j)) for j in range(6)))
    k += 90
    for s in range(nsp):
        name = r2[4 * k : 4 * k + 16].decode("latin-1").rstrip()
        print("space%d_name %s" % (s + 1, name))
        for j in (17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 36, 37, 39, 44):
            print("space%d_A%d %.6g" % (s + 1, j, f(k + j - 1)))
        print("space%d_B1 %.6g" % (s + 1, f(k + 50)))
        print("space%d_B2 %.6g" % (s + 1, f(k + 51)))
        k += 52
    k += niw_words
    print("peaks %.6g %.6g %.6g" % (f(k), f(k + 1), f(k + 2)))
    k += 3
    print("pressure %.6g" % f(k))
    k += 1
    print("time20 %d" % i(k))
    k += 1
    print("dbtmin %.6g" % f(k))
    print("dbtmax %.6g" % f(k + 1))
    k += 4
    for d in range(3):
        print("day%d_db %s" % (d + 1, " ".join("%.4f" % f(k + h) for h in range(24))))
        print("day%d_wb %s" % (d + 1, " ".join("%.4f" % f(k + 24 + h) for h in range(24))))
        print("day%d_w %s" % (d + 1, " ".join("%.6f" % f(k + 48 + h) for h in range(24))))
        k += 120
    print("types", " ".join(str(i(k + d)) for d in range(ndesign)))
    k += ndesign + trailing
    print("consumed", k)
    r3 = recs[2] if len(recs) > 2 else b""
    print("rec3words", len(r3) // 4)


main()
