#!/usr/bin/env python3
"""Checks calendars of analysis years against Python's own calendar.

An independent check for the tests (standard library only). The file holds
a line "TICKED i,j,..." (the ticked holiday indexes, or "TICKED US" for the standard
United States holidays, each computed here as a date) and then one line
"YEAR MONTH DAY TYPE" per day: TYPE is 0 Monday .. 6 Sunday, 7 holiday. The
test's holiday calendar gives holiday i of year y the date month i % 12 + 1,
day 1 + (7 y + 5 i) % 28. Every day of each year listed must be there once.

Use:  check_year_calendar.py FILE      (prints the first problems; exit 1)
"""

import datetime
import sys


def nth_weekday(year, month, weekday, n):
    """The n-th (1-based; -1 the last) given weekday (0 Monday) of a month."""
    if n > 0:
        first = datetime.date(year, month, 1)
        return first + datetime.timedelta(days=(weekday - first.weekday()) % 7 + 7 * (n - 1))
    nxt = datetime.date(year + (month == 12), month % 12 + 1, 1)
    last = nxt - datetime.timedelta(days=1)
    return last - datetime.timedelta(days=(last.weekday() - weekday) % 7)


def observed(date):
    """A Saturday holiday is kept on the Friday before, a Sunday one on the Monday after."""
    if date.weekday() == 5:
        return date - datetime.timedelta(days=1)
    if date.weekday() == 6:
        return date + datetime.timedelta(days=1)
    return date


def standard_us(year):
    dates = []
    for y in (year, year + 1):  # next year's New Year's Day may fall on this December 31
        dates.append(observed(datetime.date(y, 1, 1)))
    for month, day in ((7, 4), (11, 11), (12, 25)):
        dates.append(observed(datetime.date(year, month, day)))
    dates += [nth_weekday(year, 2, 0, 3), nth_weekday(year, 5, 0, -1), nth_weekday(year, 9, 0, 1),
              nth_weekday(year, 10, 0, 2), nth_weekday(year, 11, 3, 4)]
    return {(d.month, d.day) for d in dates if d.year == year}


def holidays(year, ticked):
    if ticked == "US":
        return standard_us(year)
    return {(i % 12 + 1, 1 + (7 * year + 5 * i) % 28) for i in ticked}


def main(argv):
    problems, seen, ticked = [], {}, []
    with open(argv[1]) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "TICKED":
                if len(parts) > 1 and parts[1] == "US":
                    ticked = "US"
                else:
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
