#!/usr/bin/env python3
"""Reads a help index cache (Kelvo-HelpIndex.bin) on its own and checks it
against the text dump (Kelvo-HelpIndex.txt) entry by entry.

    read_help_index.py <index.bin> <dump.txt>

Strings are a length prefix (one byte below 255; else 0xFF and a 16-bit
length; else 0xFF, 0xFFFF and a 32-bit length) and the bytes; ints are 32-bit
little-endian. Exit 0 when the two agree, 1 with the first difference."""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("index ends at byte %d, %d more wanted" % (len(self.data), n))
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def int32(self):
        return struct.unpack("<i", self.take(4))[0]

    def uint32(self):
        return struct.unpack("<I", self.take(4))[0]

    def string(self):
        n = self.take(1)[0]
        if n == 0xFF:
            n = struct.unpack("<H", self.take(2))[0]
            if n == 0xFFFF:
                n = struct.unpack("<I", self.take(4))[0]
        return self.take(n).decode("latin-1")


def read_index(path):
    r = Reader(open(path, "rb").read())
    head = {"version": r.string(), "keyTime": r.uint32(), "keySize": r.int32(),
            "hhcTime": r.uint32(), "hhcSize": r.int32()}
    commands = []
    for _ in range(max(r.int32(), 0)):
        c = {"name": r.string(), "index": r.int32(), "sets": r.int32(), "topics": [], "keywords": []}
        for _ in range(r.int32()):
            c["topics"].append((r.string(), r.string()))
        for _ in range(r.int32()):
            k = {"name": r.string(), "index": r.int32(), "topics": []}
            for _ in range(r.int32()):
                k["topics"].append((r.string(), r.string()))
            c["keywords"].append(k)
        commands.append(c)
    if r.pos != len(r.data):
        raise ValueError("%d bytes after the last entry" % (len(r.data) - r.pos))
    return head, commands


def read_dump(path):
    lines = open(path, encoding="latin-1").read().split("\n")
    head = {}
    commands = []
    pending = None
    for line in lines:
        if line.startswith("Vetra Help Version: "):
            head["version"] = line[len("Vetra Help Version: "):]
        elif line.startswith("\t\tsize: "):
            head.setdefault("sizes", []).append(int(line.split(":")[1]))
        elif line.startswith("CmdName: "):
            commands.append({"name": line[len("CmdName: "):], "topics": [], "keywords": []})
        elif line.startswith("\tCmdIdx:\t\t"):
            commands[-1]["index"] = int(line.split("\t")[-1])
        elif line.startswith("\tCmdType:\t"):
            commands[-1]["sets"] = int(line.split("\t")[-1])
        elif line.startswith("\t\tKwdName: "):
            commands[-1]["keywords"].append({"name": line[len("\t\tKwdName: "):], "topics": []})
        elif line.startswith("\t\t\tKwdIdx:\t\t"):
            commands[-1]["keywords"][-1]["index"] = int(line.split("\t")[-1])
        elif line.startswith("\t\t\tHTMPath:\t"):
            pending = line[len("\t\t\tHTMPath:\t"):]
        elif line.startswith("\t\t\tMessage:\t"):
            commands[-1]["keywords"][-1]["topics"].append((pending, line[len("\t\t\tMessage:\t"):]))
        elif line.startswith("\tHTMPath:\t"):
            pending = line[len("\tHTMPath:\t"):]
        elif line.startswith("\tMessage:\t"):
            commands[-1]["topics"].append((pending, line[len("\tMessage:\t"):]))
    return head, commands


def main():
    head, commands = read_index(sys.argv[1])
    dump_head, dumped = read_dump(sys.argv[2])
    if head["version"] != "2006Jul27_Ver01.02" or dump_head.get("version") != head["version"]:
        print("version differs: %r / %r" % (head["version"], dump_head.get("version")))
        return 1
    if dump_head.get("sizes") != [head["keySize"], head["hhcSize"]]:
        print("file sizes differ: %r / %r" % (dump_head.get("sizes"), [head["keySize"], head["hhcSize"]]))
        return 1
    if len(commands) != len(dumped):
        print("%d command entries in the index, %d in the dump" % (len(commands), len(dumped)))
        return 1
    topics = 0
    for i, (a, b) in enumerate(zip(commands, dumped)):
        if a != b:
            print("command entry %d differs:\n  index %r\n  dump  %r" % (i, a, b))
            return 1
        topics += len(a["topics"]) + sum(len(k["topics"]) for k in a["keywords"])
    print("%d command entries and %d topics agree" % (len(commands), topics))
    return 0


if __name__ == "__main__":
    sys.exit(main())
