#!/usr/bin/env python3
"""Writes a project's results index from its entries, independently of the
C++ writer: every value followed by a comma, CR LF line ends, the end marker
without a line end.

usage: write_zqh.py OUTPUT TITLE [RUN_NAME BASE_NAME RUN_TIME]...
"""
import sys


def int_field(value):
    return "%8d," % value


def quoted_field(text):
    inner = text.replace('"', '""')
    width = max(len(inner) + 2, 10)
    return '"' + inner + '"' + " " * (width - 1 - len(inner)) + ","


def index_bytes(title, entries):
    out = int_field(1) + quoted_field(title) + "\r\n"
    for run_name, base_name, run_time in entries:
        out += int_field(1) + quoted_field(run_name) + quoted_field(base_name) + int_field(run_time) + "\r\n"
    out += int_field(-1)
    return out.encode("latin-1")


def main(argv):
    if len(argv) < 3 or (len(argv) - 3) % 3 != 0:
        sys.stderr.write(__doc__)
        return 2
    entries = [(argv[i], argv[i + 1], int(argv[i + 2])) for i in range(3, len(argv), 3)]
    with open(argv[1], "wb") as f:
        f.write(index_bytes(argv[2], entries))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
