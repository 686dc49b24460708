#!/usr/bin/env python3
"""Independent reader of an economics report file (.erp).

Reads the framed records (int32 byte count before and after each record),
checks the structure (158-word header, directory entries, one block per
entry, identifiers 1, 2, ... in directory order, blocks written in
report-type order, every block closed by its end record, no
record after it, per-rate blocks opened by their title) and prints one line
per record:

  HEADER <program> <run stamp> <run number> <first title> <run periods>
  DIR <id> <report type>
  TITLE <id> <80 characters>
  DATA <id> <record type> <N> <word> ...
  END <id>
  OK | ERROR <text>

A data word is printed as i:<int> when it is a small integer, t:<text> when
its four bytes are capitals, digits, blanks or - . / :, else r:<float %.6g>.
"""
import struct
import sys


def records(data):
    pos = 0
    while pos < len(data):
        if pos + 4 > len(data):
            raise ValueError("cut length word at byte %d" % pos)
        (n,) = struct.unpack_from("<i", data, pos)
        if n < 0 or pos + 8 + n > len(data):
            raise ValueError("bad record length %d at byte %d" % (n, pos))
        body = data[pos + 4:pos + 4 + n]
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        if m != n:
            raise ValueError("trailing length %d differs from %d" % (m, n))
        yield body
        pos += 8 + n


TEXT = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -./:")


def word(b):
    (i,) = struct.unpack("<i", b)
    if -100000 < i < 100000:
        return "i:%d" % i
    if all(chr(c) in TEXT for c in b):
        return "t:" + b.decode("ascii").replace(" ", "_")
    (f,) = struct.unpack("<f", b)
    return "r:%.6g" % f


def text(b):
    return b.decode("latin-1")


def main(path):
    data = open(path, "rb").read()
    out = []
    recs = list(records(data))
    if not recs:
        print("ERROR empty file")
        return 1
    h = recs[0]
    if len(h) != 632:
        print("ERROR header of %d bytes" % len(h))
        return 1
    hw = struct.unpack("<158i", h)
    if hw[0] != 0:
        print("ERROR header word 1 is %d" % hw[0])
        return 1
    stamp = text(h[8:36]).rstrip()
    run = struct.unpack_from("<i", h, 36)[0]
    title = text(h[48:88]).rstrip()
    out.append("HEADER %d %s %d %s %d" % (hw[1], stamp.replace(" ", "_"), run, title.replace(" ", "_"), hw[62]))
    directory = []
    k = 1
    while k < len(recs) and len(recs[k]) >= 12 and struct.unpack_from("<i", recs[k], 8)[0] == 4:
        n, ident, code, rtype, one = struct.unpack("<5i", recs[k])
        if n != 4 or one != 1:
            print("ERROR directory entry %d malformed" % k)
            return 1
        directory.append((ident, rtype))
        out.append("DIR %d %d" % (ident, rtype))
        k += 1
    ids = [d[0] for d in directory]
    if ids != list(range(1, len(ids) + 1)):
        print("ERROR directory identifiers %s" % ids)
        return 1
    types = dict(directory)
    state = {}  # id -> "open" | "ended"
    order = []
    for r in recs[k:]:
        n, ident, code = struct.unpack_from("<3i", r, 0)
        if n * 4 + 4 != len(r):
            print("ERROR record length word %d for %d bytes" % (n, len(r)))
            return 1
        if ident not in types:
            print("ERROR record of unknown block %d" % ident)
            return 1
        if state.get(ident) == "ended":
            print("ERROR record after the end of block %d" % ident)
            return 1
        first = ident not in state
        if first:
            order.append(ident)
        state[ident] = "open"
        if first and types[ident] in (18, 19) and code != 6:
            print("ERROR per-rate block %d does not start with its title" % ident)
            return 1
        if code == 6:
            if n != 22:
                print("ERROR title record of %d words" % n)
                return 1
            out.append("TITLE %d %s" % (ident, text(r[12:92])))
        elif code == 1:
            rtype, count = struct.unpack_from("<2i", r, 12)
            if count + 4 != n:
                print("ERROR data record count %d with length %d" % (count, n))
                return 1
            words = [word(r[20 + 4 * j:24 + 4 * j]) for j in range(count)]
            out.append(" ".join(["DATA %d %d %d" % (ident, rtype, count)] + words))
        elif code == 7:
            if n != 2:
                print("ERROR end record of %d words" % n)
                return 1
            state[ident] = "ended"
            out.append("END %d" % ident)
        else:
            print("ERROR record code %d" % code)
            return 1
    for ident in ids:
        if state.get(ident) != "ended":
            print("ERROR block %d has no end record" % ident)
            return 1
    written = [types[i] for i in order]
    if written != sorted(written):
        print("ERROR blocks written out of report-type order %s" % written)
        return 1
    print("\n".join(out))
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
