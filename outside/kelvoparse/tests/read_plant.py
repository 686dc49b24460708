#!/usr/bin/env python3
"""Independent reader of a plant section (61 unformatted records).

Usage: read_plant.py FILE BASE
BASE is the number of work-array words in use before the section. Checks the
framing, that each block record holds the length its header gives, that the
pointer record's expected length is BASE plus the words of the blocks, and
that every kind's records lie inside its own block. Prints
  LENGTH n
  KIND k first count length
  NEXT k i index          (record i's next link after linking, 0 for the last)
  PREV k i index
  PTRJSP index
  FLAG r value            (non-zero plant report flags)
Standard library only.
"""
import struct
import sys

LINKS = {1: (49, 50), 2: (107, 108), 3: (144, 145), 4: (70, 71), 5: (58, 59), 6: (93, 94), 8: (63, 64),
         9: (54, 55), 11: (506, 507), 12: (367, 368), 13: (97, 98), 14: (58, 59), 15: (33, 34),
         19: (109, 110), 20: (503, 504), 21: (156, 157), 22: (49, 50), 23: (54, 55), 24: (61, 62),
         25: (51, 52), 26: (56, 57), 27: (104, 105), 28: (49, 50), 29: (60, 61)}


def records(data):
    out, pos = [], 0
    while pos < len(data):
        (n,) = struct.unpack_from("<i", data, pos)
        if n < 0 or n % 4 or pos + 8 + n > len(data):
            raise SystemExit("record at byte %d: bad length %d" % (pos, n))
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        if m != n:
            raise SystemExit("record at byte %d: lengths differ" % pos)
        out.append(list(struct.unpack("<%di" % (n // 4), data[pos + 4:pos + 4 + n])))
        pos += 8 + n
    return out


def main():
    recs = records(open(sys.argv[1], "rb").read())
    base = int(sys.argv[2])
    if len(recs) != 61:
        raise SystemExit("%d records, 61 expected" % len(recs))
    top = base
    block = {}
    for k in range(1, 31):
        head, body = recs[2 * (k - 1)], recs[2 * (k - 1) + 1]
        if len(head) != 2 or head[1] != len(body):
            raise SystemExit("block %d: header %s, %d words" % (k, head, len(body)))
        block[k] = (top + 1, top + len(body))
        top += len(body)
    fin = recs[60]
    if len(fin) != 2 + 37 + 90:
        raise SystemExit("pointer record of %d words" % len(fin))
    if fin[0] != top:
        raise SystemExit("expected length %d, blocks end at %d" % (fin[0], top))
    print("LENGTH", fin[0])
    for r in range(37):
        if fin[2 + r]:
            print("FLAG", r + 1, fin[2 + r])
    ptr = fin[39:]
    for k in range(1, 31):
        first, count, length = ptr[k - 1], ptr[29 + k], ptr[59 + k]
        if count == 0:
            continue
        lo, hi = block[k]
        if first != lo or first + count * length - 1 > hi:
            raise SystemExit("kind %d: records %d..%d outside block %d..%d" % (k, first, first + count * length - 1, lo, hi))
        print("KIND", k, first, count, length)
        if k in LINKS:
            for i in range(1, count + 1):
                p = first + (i - 1) * length
                print("NEXT", k, i, p + length if i < count else 0)
                print("PREV", k, i, p - length if i > 1 else 0)
    print("PTRJSP", ptr[9] if ptr[39] else 0)


main()
