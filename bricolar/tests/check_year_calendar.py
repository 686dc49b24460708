#!/usr/bin/env python3
"""Checks calendars of analysis years against Python's own calendar.

An independent check for the tests (standard library only). The file holds
a line "TICKED i,j,..." (the ticked holiday indexes) and then one line
"YEAR MONTH DAY TYPE" per day: TYPE is 0 Monday .. 6 Sunday, 7 holiday. The
test's holiday calendar gives holiday i of year y the date month i % 12 + 1,
day 1 + (7 y + 5 i) % 28. Every day of each year listed must be there once.

Use:  check_year_calendar.py FILE      (prints the first problems; exit 1)
"""

import datetime
import sys


def holidays(year, ticked):
    return {(i % 12 + 1, 1 + (7 * year + 5 * i) % 28) for i in ticked}


def main(argv):
    problems, seen, ticked = [], {}, []
    with open(argv[1]) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "TICKED":
                ticked = [int(x) for x in parts[1].split(",") if x] if len(parts) > 1 else []
                continue
            y, m, d, t = (int(x) for x in parts)
            seen.setdefault(y, set()).add((m, d))
            want = 7 if (m, d) in holidays(y, ticked) else datetime.date(y, m, d).weekday()
            if t != want and len(problems) < 10:
                problems.append("%d-%02d-%02d: %d, expected %d" % (y, m, d, t, want))
    for y, days in seen.items():
        count = (datetime.date(y + 1, 1, 1) - datetime.date(y, 1, 1)).days
        if len(days) != count and len(problems) < 10:
            problems.append("%d: %d days listed of %d" % (y, len(days), count))
    print("\n".join(problems) if problems else "%d years checked" % len(seen))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
