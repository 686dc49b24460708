#!/usr/bin/env python3
"""Independent reader of a written standard file (.STD).

Checks the framing and the record counts of the three parts, decodes the
LOADS segments and the header record by the layout the writer and the
engine share (twenty segments of (code, n) + n words; the header: SIZE 21,
PTRBGN 19, LENS 14, run stamp 10, TITLE 50, REPORT 37, ...), and prints
"key value" lines for the test to compare. Standard library only.
"""
import struct
import sys

SEGMENTS = 20
LOADS_RECORDS = 2 * SEGMENTS + 2     # no FUNCTIONs
HVAC_RECORDS = 79
ECONOMICS_RECORDS = 16


def records(data):
    out, pos = [], 0
    while pos < len(data):
        if pos + 4 > len(data):
            raise SystemExit("truncated length word at byte %d" % pos)
        (n,) = struct.unpack_from("<i", data, pos)
        if n < 0 or pos + 8 + n > len(data):
            raise SystemExit("record at byte %d: bad length %d" % (pos, n))
        body = data[pos + 4:pos + 4 + n]
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        if m != n:
            raise SystemExit("record at byte %d: lengths %d and %d differ" % (pos, n, m))
        if n % 4:
            raise SystemExit("record at byte %d: %d bytes is not whole words" % (pos, n))
        out.append(body)
        pos += 8 + n
    return out


def ints(body):
    return list(struct.unpack("<%di" % (len(body) // 4), body))


def reals(body):
    return list(struct.unpack("<%df" % (len(body) // 4), body))


def text(body, first, words):
    return body[4 * first:4 * (first + words)].decode("latin-1")


def main():
    data = open(sys.argv[1], "rb").read()
    recs = records(data)
    print("records", len(recs))
    # LOADS part: the segments.
    seg_words = []
    for k in range(SEGMENTS):
        head = ints(recs[2 * k])
        if len(head) != 2:
            raise SystemExit("segment %d: count record of %d words" % (k + 1, len(head)))
        words = len(recs[2 * k + 1]) // 4
        if head[1] != words:
            raise SystemExit("segment %d: count %d, record of %d words" % (k + 1, head[1], words))
        seg_words.append(words)
        print("segment", k + 1, head[0], words)
    h = recs[2 * SEGMENTS]
    hi = ints(h)
    hr = reals(h)
    size = hi[0:21]
    print("SIZE", " ".join(str(v) for v in size))
    print("PTRBGN", " ".join(str(v) for v in hi[21:40]))
    print("LENS", " ".join(str(v) for v in hi[40:54]))
    # The pointers follow from the segment sizes: the clock's kinds
    # (segments 2 and 4) point at the word before their first.
    start, starts = 1, []
    for w in seg_words:
        starts.append(start)
        start += w
    expect = [starts[k] - (1 if k in (1, 3) else 0) for k in range(1, SEGMENTS)]
    print("PTRBGN-EXPECTED", " ".join(str(v) for v in expect))
    print("LENGTH-EXPECTED", start - 1)
    print("STAMP", text(h, 54, 7).rstrip())
    print("RUN", hi[61])
    print("TITLE1", text(h, 64, 10).rstrip())
    print("REPORTS", " ".join(str(v) for v in hi[114:151]))
    print("SITE %.4f %.4f %d %.4f" % (hr[151], hr[152], hi[153], hr[154]))
    print("DST", hi[155])
    print("DESW", " ".join("%g" % v for v in hr[248:282]))
    nrunpd = hi[282]
    print("NRUNPD", nrunpd)
    print("PERIODS", " ".join(str(v) for v in hi[283:283 + 6 * nrunpd]))
    print("HOLALT-MODES", hi[377 + 2], hi[377 + 3])
    nsp = size[13]
    print("NSHTOT", hi[621])
    print("ISPLST", " ".join(str(v) for v in hi[622:622 + 2 * nsp]))
    print("HEADER-WORDS", len(hi), 622 + 2 * nsp)
    # The FUNCTION block: pairs until (0, 0).
    k = 2 * SEGMENTS + 1
    functions = 0
    while True:
        pair = ints(recs[k])
        k += 1
        if pair[1] < 1:
            break
        functions += 1
        k += 1
    print("FUNCTIONS", functions)
    loads_end = k
    print("LOADS-RECORDS", loads_end)
    # Air side: seven blocks, attachment block, pointer record, thirty
    # plant blocks, the plant record, the FUNCTION block.
    k = loads_end
    for b in range(7):
        pair = ints(recs[k])
        if len(recs[k + 1]) // 4 != pair[1]:
            raise SystemExit("air-side block %d: length %d, record of %d words" % (b + 1, pair[1], len(recs[k + 1]) // 4))
        k += 2
    k += 2 + 1
    for b in range(30):
        pair = ints(recs[k])
        if len(recs[k + 1]) // 4 != pair[1]:
            raise SystemExit("plant block %d: length mismatch" % (b + 1))
        k += 2
    k += 1
    if ints(recs[k])[:2] != [0, 0]:
        raise SystemExit("the air side's FUNCTION block does not end at once")
    k += 1
    print("HVAC-RECORDS", k - loads_end)
    econ = k
    print("ECONOMICS-MARKER", ints(recs[k])[0])
    k += 1
    for b in range(7):
        pair = ints(recs[k])
        if len(recs[k + 1]) // 4 != pair[1]:
            raise SystemExit("economics block %d: length mismatch" % (b + 1))
        k += 2
    k += 1
    print("ECONOMICS-RECORDS", k - econ)
    print("END", k == len(recs))


def dump(path):
    """Every record of a result file as its INTEGER words."""
    for body in records(open(path, "rb").read()):
        print(" ".join(str(v) for v in ints(body)))


if __name__ == "__main__":
    if sys.argv[1] == "--records":
        dump(sys.argv[2])
    else:
        main()
