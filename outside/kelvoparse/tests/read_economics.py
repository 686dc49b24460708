#!/usr/bin/env python3
"""Independent reader of the economics part of a standard file.

The part starts at the 122nd record: a marker (123456 when data follow),
seven blocks (a record (k, N), then a record of N words, laid one after the
other from work-array word 1) and the parameter record (TIME 10-19, TITLE,
four run words, five (first word, count, length) triples, the block-structure
length, 37 report selections and the writer's count of words).

Prints KEY value lines; record words are decoded from the record layouts
(words counted from 0 at the record's first word).
"""
import struct
import sys


def records(data):
    pos = 0
    while pos < len(data):
        (n,) = struct.unpack_from("<i", data, pos)
        body = data[pos + 4:pos + 4 + n]
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        if m != n:
            raise SystemExit("framing mismatch at byte %d" % pos)
        yield body
        pos += 8 + n


def ints(b):
    return list(struct.unpack("<%di" % (len(b) // 4), b))


def reals(b):
    return list(struct.unpack("<%df" % (len(b) // 4), b))


def main(path):
    recs = list(records(open(path, "rb").read()))
    k = 121
    marker = ints(recs[k])[0]
    print("MARKER", marker)
    if marker != 123456:
        print("END", True)
        return
    k += 1
    aa_i, aa_r, raw = [0], [0.0], [b""]  # word 1 is index 1
    for b in range(7):
        head = ints(recs[k])
        body = recs[k + 1]
        if head[0] != b + 1 or len(body) != 4 * head[1]:
            raise SystemExit("block %d malformed" % (b + 1))
        print("BLOCK%d" % (b + 1), head[1])
        aa_i += ints(body)
        aa_r += reals(body)
        raw += [body[4 * j:4 * j + 4] for j in range(head[1])]
        k += 2
    p = ints(recs[k])
    if len(p) != 118:
        raise SystemExit("parameter record of %d words" % len(p))
    print("STAMP", recs[k][0:28].decode("latin-1").rstrip().replace(" ", "_"), p[7])
    print("TITLE", recs[k][40:80].decode("latin-1").rstrip().replace(" ", "_"))
    print("RUNSE", *p[60:64])
    groups = p[64:79]
    print("GROUPS", *groups)
    print("STRUCT", p[79])
    print("REPORTS", *p[80:117])
    print("LENGTH", p[117], len(aa_i) - 1)

    def text(at, words):
        return b"".join(raw[at:at + words]).decode("latin-1").rstrip().replace(" ", "_")

    iur, nur, lur, ibc, nbc, lbc, ira, nra, lra, iba, nba, lba, icc, ncc, lcc = groups
    # Schedules: T = RUNSE 1, 13 words each (words 1-13 after T).
    t, bb, ns = p[60], p[61], p[62]
    for s in range(ns):
        r = t + 13 * s
        first = aa_i[r + 11]
        print("SCHEDULE", s + 1, text(r + 1, 4), "blocks", aa_i[r + 9], "last", aa_i[bb + first + 1], aa_i[bb + first + 2])
    for n in range(nur):
        r = iur + n * lur
        meters = [x for x in aa_i[r + 9:r + 34] if x > 0]
        print("RATE", n + 1, text(r, 8), "type", aa_i[r + 8], "meters", *meters)
        print("RATE%d-WORDS" % (n + 1), "bill1 %g qual %d energy %g esch %d e2sch %d window %g slide %d" %
              (aa_r[r + 34], aa_i[r + 50], aa_r[r + 66], aa_i[r + 67], aa_i[r + 80], aa_r[r + 203], aa_i[r + 93]))
        print("RATE%d-LISTS" % (n + 1), "ratchets", *aa_i[r + 94:r + 97], "blocks", *aa_i[r + 109:r + 112])
    for n in range(nbc):
        r = ibc + n * lbc
        links = aa_i[r + 15:r + 17]
        named = [(x - ibc) // lbc + 1 if x else 0 for x in links]
        print("BC", n + 1, text(r, 8), "sch %d flag %g ratchets %d %d links %d %d cumulative %d kind %d" %
              (aa_i[r + 8], aa_r[r + 9], aa_i[r + 10], aa_i[r + 11], named[0], named[1], aa_i[r + 17], aa_i[r + 18]))
        print("BC%d-S1" % (n + 1), *["%g" % v for v in aa_r[r + 19:r + 22]], "costs", *["%g" % v for v in aa_r[r + 29:r + 32]],
              "cap", "%g" % aa_r[r + 39], "s2kind", aa_i[r + 18 + 31])
    for n in range(nra):
        r = ira + n * lra
        print("RATCHET", n + 1, text(r, 8), "kind %g sch %d flag %g method %d adder %g mult %g" %
              (aa_r[r + 8], aa_i[r + 9], aa_r[r + 10], aa_i[r + 11], aa_r[r + 12], aa_r[r + 13]))
    for n in range(nba):
        r = iba + n * lba
        print("PARAMS discount %g life %g site %g mult %g" % (aa_r[r + 62], aa_r[r + 65], aa_r[r + 60], aa_r[r + 67]))
    for n in range(ncc):
        r = icc + n * lcc
        print("COMPONENT", n + 1, text(r, 8), text(r + 8, 4), "q %g material %g life %g" % (aa_r[r + 12], aa_r[r + 13], aa_r[r + 16]))
    print("END", True)


if __name__ == "__main__":
    main(sys.argv[1])
