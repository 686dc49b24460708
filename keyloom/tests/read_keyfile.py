#!/usr/bin/env python3
"""Independent reader of the binary keyword file, written from its layout.

Prints a listing that the keyloom test compares with what the library loaded:

  counts <commands> <keywords> <symbols> <first keyword> <last keyword>
  command <index 1-based>|<name>|<abbrev>|<first kw>|<per set>|<symtype>|<set code>|<occurrences>|<class>|<parent class>
  keyword <code 1-based>|<name>|<abbrev>|<units>|<type>|<values>|<symtype>
  symbol <index 1-based>|<name>|<type>|<value>
  dbid <COMMAND>:<KEYWORD>|<identifier>

With --cache <version text> <output file> it also writes the archive cache that
the tables must give for this keyword file (its time and size from os.stat).

The identifiers are worked out here from the numbering rules: command x
10,000,000 + (keyword number within the command's first keyword set) x 1,000,
with alternate forms of commands giving their main command.
"""
import os
import struct
import sys

SYMBOL_TYPED = {2, 3, 4, 8, 10, 12, 13, 14, 18, 20}


def text(raw):
    s = raw.split(b"\0", 1)[0].decode("latin-1")
    s = s.lstrip(" ")
    return s.rstrip(" \t\r\n")


def archive_string(s):
    b = s.encode("latin-1")
    n = len(b)
    if n < 255:
        head = struct.pack("<B", n)
    elif n < 0xFFFE:
        head = b"\xff" + struct.pack("<H", n)
    else:
        head = b"\xff\xff\xff" + struct.pack("<I", n)
    return head + b


def cache_bytes(path, version, first, last, coms, keys, syms):
    st = os.stat(path)
    out = archive_string(version)
    out += struct.pack("<IIii", int(st.st_mtime) & 0xFFFFFFFF, st.st_size & 0xFFFFFFFF, first, last)
    out += struct.pack("<H", len(coms))
    for name, abbrev, firstkw, perset, stype, setcode, occ, klass, parent in coms:
        out += archive_string(name) + archive_string(abbrev)
        out += struct.pack("<7i", firstkw, perset, stype, setcode, occ, klass, parent)
    out += struct.pack("<H", len(keys))
    for name, abbrev, units, ktype, values, stype in keys:
        out += archive_string(name) + archive_string(abbrev) + struct.pack("<4i", units, ktype, values, stype)
    out += struct.pack("<H", len(syms))
    for name, stype, value in syms:
        out += archive_string(name) + struct.pack("<2i", stype, value)
    return out


def main(path, cache=None):
    data = open(path, "rb").read()
    pos = 0

    def word():
        nonlocal pos
        (v,) = struct.unpack_from("<i", data, pos)
        pos += 4
        return v

    # Record 1: list items, skipped.
    n = word()
    assert n % 36 == 0, "list record is not whole items"
    pos += n
    assert word() == n, "list record framing"
    # Record 2: counts.
    n = word()
    assert n == 44, "counts record length"
    counts = struct.unpack_from("<11i", data, pos)
    pos += 44
    assert word() == 44
    nsym, last, first, ncom = counts[1], counts[3], counts[4], counts[5]
    nkey = last - first + 1
    # Record 3: definitions.
    n = word()
    assert n == nsym * 64 + nkey * 64 + ncom * 96, "definitions record length"
    syms, keys, coms = [], [], []
    for _ in range(nsym):
        e = data[pos:pos + 64]
        pos += 64
        (stype,) = struct.unpack_from("<i", e, 32)
        (value,) = struct.unpack_from("<i", e, 44)
        syms.append((text(e[0:32]), stype, value))
    for _ in range(nkey):
        e = data[pos:pos + 64]
        pos += 64
        units, ktype, values, w36 = struct.unpack_from("<4i", e, 24)
        keys.append((text(e[0:16]), text(e[16:24]), units, ktype, values, w36 if ktype in SYMBOL_TYPED else 0))
    for _ in range(ncom):
        e = data[pos:pos + 96]
        pos += 96
        firstkw, perset, stype, occ = struct.unpack_from("<4i", e, 32)
        klass, parent = struct.unpack_from("<2i", e, 72)
        (setcode,) = struct.unpack_from("<i", e, 92)
        coms.append((text(e[0:16]), text(e[16:24]), firstkw, perset, stype, setcode, occ, klass, parent))
    assert word() == n, "definitions record framing"

    if cache is not None:
        version, target = cache
        with open(target, "wb") as f:
            f.write(cache_bytes(path, version, first, last, coms, keys, syms))

    out = sys.stdout
    out.write("counts %d %d %d %d %d\n" % (ncom, nkey, nsym, first, last))
    for i, c in enumerate(coms, 1):
        out.write("command %d|%s\n" % (i, "|".join(str(x) for x in c)))
    for i, k in enumerate(keys, 1):
        out.write("keyword %d|%s\n" % (i, "|".join(str(x) for x in k)))
    for i, s in enumerate(syms, 1):
        out.write("symbol %d|%s\n" % (i, "|".join(str(x) for x in s)))

    def matches(stored, name):
        return stored != "" and stored[:16] == name[:16]

    def find_command(name):
        for i, c in enumerate(coms, 1):
            if matches(c[0], name) or matches(c[1], name):
                occ = c[6]
                return -occ if occ < 0 and -occ <= ncom else i
        return None

    for i, c in enumerate(coms, 1):
        command = find_command(c[0])
        main_com = coms[command - 1]
        start = main_com[2] - first
        seen = set()
        for j in range(main_com[3]):
            kname = keys[start + j][0]
            if kname.startswith("*") or kname in seen:
                continue
            seen.add(kname)
            # The first keyword of the set that the name or abbreviation matches.
            for jj in range(main_com[3]):
                k = keys[start + jj]
                if matches(k[0], kname) or matches(k[1], kname):
                    break
            dbid = command * 10000000 + (jj + 1) * 1000
            out.write("dbid %s:%s|%d\n" % (c[0], kname, dbid))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[2] == "--cache":
        main(sys.argv[1], (sys.argv[3], sys.argv[4]))
    else:
        main(sys.argv[1])
