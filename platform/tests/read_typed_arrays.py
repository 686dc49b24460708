#!/usr/bin/env python3
"""Independent reader of stored typed arrays, written from the record layout.

Usage: read_typed_arrays.py FILE KIND...
Each KIND names the next record in the file:
  words    u16 count, then count u16 values (integer arrays)
  floats   u16 count, then count IEEE singles
  doubles  u16 count, then count IEEE doubles
  object   a class-tagged object: 0x0000 null; 0xFFFF, u16 schema, u16 name
           length and the name for a new class; 0x8000|n for class n seen
           before; a plain index for an object seen before. The class name
           selects words (CIntArray, CLongArray), floats (CFloatArray),
           doubles (CDoubleArray) or nothing (CCharPtrArray).
Prints one line per record: "<class or kind> <schema> <values...>", with
reals printed by repr. Exits 1 with a message when the data is short.
"""
import struct
import sys

ELEMENT = {"CIntArray": "words", "CLongArray": "words", "CFloatArray": "floats",
           "CDoubleArray": "doubles", "CCharPtrArray": "none"}


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.table = [None]  # index 0 is the null object

    def take(self, n):
        if self.pos + n > len(self.data):
            raise EOFError("short data at byte %d" % self.pos)
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def values(self, kind):
        if kind == "none":
            return []
        n = self.u16()
        if kind == "words":
            return list(struct.unpack("<%dH" % n, self.take(2 * n)))
        if kind == "floats":
            return list(struct.unpack("<%df" % n, self.take(4 * n)))
        return list(struct.unpack("<%dd" % n, self.take(8 * n)))

    def obj(self):
        tag = self.u16()
        if tag == 0x7FFF:
            tag = self.u32()
            is_class = bool(tag & 0x80000000)
            index = tag & 0x7FFFFFFF
        else:
            is_class = tag == 0xFFFF or bool(tag & 0x8000)
            index = tag & 0x7FFF
        if tag == 0:
            return "null", None, []
        if tag == 0xFFFF:
            schema = self.u16()
            name = self.take(self.u16()).decode("latin-1")
            self.table.append(("class", name, schema))
        elif is_class:
            entry = self.table[index]
            assert entry[0] == "class", "class reference to an object"
            name, schema = entry[1], entry[2]
        else:
            entry = self.table[index]
            assert entry[0] == "object", "object reference to a class"
            return "ref", index, []
        self.table.append(("object", name))
        return name, schema, self.values(ELEMENT[name])


def main():
    path, kinds = sys.argv[1], sys.argv[2:]
    with open(path, "rb") as f:
        r = Reader(f.read())
    try:
        for kind in kinds:
            if kind == "object":
                name, schema, vals = r.obj()
                print(name, schema, *[repr(v) for v in vals])
            else:
                print(kind, "-", *[repr(v) for v in r.values(kind)])
    except EOFError as e:
        print("error:", e)
        return 1
    if r.pos != len(r.data):
        print("error: %d bytes left over" % (len(r.data) - r.pos))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
