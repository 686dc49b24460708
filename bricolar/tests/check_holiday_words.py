#!/usr/bin/env python3
"""The holiday words of a written standard file (.STD) against the wizard's
holiday rules: the first holiday set must be the user list (mode 3) of the
dates of the ticked holidays in the year, in order, a date equal to the one
before written once.

usage: check_holiday_words.py STD YEAR INDEX...

The file is framed by the independent reader of the standard-file tests
(outside/kelvoparse/tests/read_standard.py); the dates come from
check_holidays.py's own calendar (datetime weekdays).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "outside", "kelvoparse", "tests"))

import check_holidays  # noqa: E402
import read_standard  # noqa: E402

HOLALT = 378  # first word of the holiday block in the LOADS header record (1-based)


def word(header, w):
    """Word w (1-based) of the holiday block."""
    return header[HOLALT - 2 + w]


def main(path, year, indexes):
    recs = read_standard.records(open(path, "rb").read())
    header = read_standard.ints(recs[2 * read_standard.SEGMENTS])
    want = []
    for i in indexes:
        m, d = check_holidays.holiday(year, i)
        if m and (not want or want[-1] != (m, d)):
            want.append((m, d))
    count, mode = word(header, 1), word(header, 3)
    got = [(word(header, 124 + k), word(header, 4 + k)) for k in range(1, count + 1)]
    ok = mode == 3 and got == want
    print("mode %d, %d dates: %s" % (mode, count, " ".join("%d/%d" % g for g in got)))
    if not ok:
        print("wanted mode 3 and: %s" % " ".join("%d/%d" % w for w in want))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]), [int(v) for v in sys.argv[3:]]))
