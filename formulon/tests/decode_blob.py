#!/usr/bin/env python3
"""Independent decoder of expression blobs, written from the blob layout.

Layout (little-endian, packed, no padding):
  header  int32 total size, int32 node count
  node    int32 type, int32 reserved, 8-byte value, int32 argument count,
          int32 reserved                                   (24 bytes)
  text    a text node (type 2) is followed by int32 length and the characters,
          without terminator
Values: types 1 and 4 hold an IEEE double; type 7 holds int32 handler kind and
int32 code; for type 2 the value has no meaning.

Usage: decode_blob.py FILE...   prints one line per node; exits 1 on a damaged blob.
"""
import struct
import sys

CONTROL = {9: "if", 10: "else", 11: "endif", 12: "switch", 13: "default", 14: "case",
           15: "endswitch"}


def decode(data):
    if len(data) < 8:
        raise ValueError("blob of %d bytes has no header" % len(data))
    total, count = struct.unpack_from("<ii", data, 0)
    if total < 8 or total > len(data):
        raise ValueError("header size %d does not fit the %d bytes" % (total, len(data)))
    lines = ["size %d count %d" % (total, count)]
    offset = 8
    for index in range(count):
        if offset + 24 > total:
            raise ValueError("node %d at offset %d passes the size" % (index + 1, offset))
        node_type, _reserved, value, argc, _reserved2 = struct.unpack_from("<ii8sii", data, offset)
        offset += 24
        if node_type == 1:
            lines.append("number " + repr(struct.unpack("<d", value)[0]))
        elif node_type == 4:
            lines.append("hostvalue " + repr(struct.unpack("<d", value)[0]))
        elif node_type == 2:
            if offset + 4 > total:
                raise ValueError("text length of node %d passes the size" % (index + 1))
            (length,) = struct.unpack_from("<i", data, offset)
            if length < 0 or offset + 4 + length > total:
                raise ValueError("text of node %d passes the size" % (index + 1))
            chars = data[offset + 4:offset + 4 + length]
            offset += 4 + length
            lines.append("text " + repr(chars.decode("latin-1")))
        elif node_type == 7:
            kind, code = struct.unpack("<ii", value)
            lines.append("operator kind %d code %d args %d" % (kind, code, argc))
        elif node_type in CONTROL:
            lines.append(CONTROL[node_type])
        else:
            lines.append("type %d" % node_type)
    lines.append("end %d" % offset)
    return lines


def main(paths):
    status = 0
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        try:
            print("\n".join(decode(data)))
        except ValueError as e:
            print("damaged: %s: %s" % (path, e))
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
