#!/usr/bin/env python3
"""Reads an HVAC hourly-report binary file (HRPSYS01.BIN) with its own
decoding of the engine's record framing and prints what it holds, one fact a
line, for the C++ test to compare with the values it set up:

  header reports=R program=P year=Y version=V title=T periods=N
  period K M1 D1 Y1 M2 D2 Y2
  station S
  report I destination=D blocks=B
  block I J name=NAME code=C vars=N: v1 v2 ...
  hour COUNT MONTH DAY HOUR n=N v1 v2 ...       (values as %.4g)
  end W1 W2 W3 W4 W5 W6

Layout: each record is a 4-byte length L, L bytes, then L again (a
mismatch, a segment flag or a record cut short is an error). The header has
158 words: 1 the report count, 2 the program, 3-10 the run date text (a
four-digit year in characters 7-10), 11-12 the version, 13-62 the title,
63 the run-period count, 64-153 six integers per period, 154-158 the
weather station. Each report then has its first 47 words (word 9 the
destination code, word 47 the block count) and one record per block: 32
characters of name, the dictionary part x 1000 + the block-type code (part 1 LOADS, 2 HVAC), the variable count and the
variables (a block without a buffer: 32 blanks, 0, 0). Hour records follow
until the closing record 0, 0, 0, 0, 1, 0. Exit status 1 with a message
naming the record on any fault."""
import struct
import sys


def records(path):
    data = open(path, "rb").read()
    pos, n = 0, 0
    while pos < len(data):
        n += 1
        if pos + 4 > len(data):
            raise ValueError(f"record {n}: length word cut short")
        (length,) = struct.unpack_from("<i", data, pos)
        if length < 0:
            raise ValueError(f"record {n}: segmented or negative length {length}")
        end = pos + 4 + length
        if end + 4 > len(data):
            raise ValueError(f"record {n}: {length} bytes announced, file ends first")
        (again,) = struct.unpack_from("<i", data, end)
        if again != length:
            raise ValueError(f"record {n}: length words {length} and {again} differ")
        if length % 4:
            raise ValueError(f"record {n}: {length} bytes is not a whole number of words")
        yield n, data[pos + 4:end]
        pos = end + 4


def ints(b):
    return list(struct.unpack(f"<{len(b) // 4}i", b))


def reals(b):
    return list(struct.unpack(f"<{len(b) // 4}f", b))


def text(b):
    return b.decode("latin-1").rstrip(" \0")


def main(path):
    recs = list(records(path))
    if not recs:
        raise ValueError("no header record")
    n, h = recs[0]
    if len(h) != 632:
        raise ValueError(f"record {n}: header of {len(h)} bytes, 632 expected")
    w = ints(h)
    stamp = h[8:40].decode("latin-1")
    if not stamp[6:10].isdigit():
        raise ValueError(f"record {n}: run date text {stamp.strip()!r} holds no year in characters 7-10")
    year = int(stamp[6:10])
    if not 1900 <= year <= 2050:
        raise ValueError(f"record {n}: run year {year} outside 1900-2050")
    periods = w[62]
    print(f"header reports={w[0]} program={w[1]} year={year} version={text(h[40:48])} "
          f"title={text(h[48:248])} periods={periods}")
    for k in range(min(periods, 15)):
        print("period", k + 1, *w[63 + 6 * k:69 + 6 * k])
    print("station", text(h[612:632]))
    at = 1

    def take(what):
        nonlocal at
        if at >= len(recs):
            raise ValueError(f"the file ends after record {len(recs)}, before {what}")
        at += 1
        return recs[at - 1]

    for i in range(1, w[0] + 1):
        n, r = take(f"report {i}")
        if len(r) != 188:
            raise ValueError(f"record {n}: report {i} has {len(r)} bytes, 188 expected")
        rw = ints(r)
        blocks = rw[46]
        print(f"report {i} destination={rw[8]} blocks={blocks}")
        for j in range(1, blocks + 1):
            n, b = take(f"block {j} of report {i}")
            if len(b) < 40:
                raise ValueError(f"record {n}: block record of {len(b)} bytes")
            bw = ints(b)
            code, count = bw[8], bw[9]
            if len(bw) != 10 + count:
                raise ValueError(f"record {n}: {count} variables announced, {len(bw) - 10} held")
            print(f"block {i} {j} name={text(b[:32])} code={code % 1000} vars={count}:",
                  *bw[10:])
    for n, r in recs[at:]:
        rw = ints(r)
        if rw == [0, 0, 0, 0, 1, 0]:
            print("end", *rw)
            continue
        if len(rw) < 5 or len(rw) != 5 + rw[4]:
            raise ValueError(f"record {n}: hour record of {len(rw)} words, {rw[4] if len(rw) > 4 else '?'} values announced")
        vals = reals(r[20:])
        print(f"hour {rw[0]} {rw[1]} {rw[2]} {rw[3]} n={rw[4]}", *(f"{v:.4g}" for v in vals))


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (ValueError, OSError, IndexError) as e:
        print(f"{sys.argv[1]}: {e}", file=sys.stderr)
        sys.exit(1)
