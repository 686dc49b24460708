#!/usr/bin/env python3
"""Expected calendar of the engine's simulated years, from its rules, written
independently of the engine's code.

The simulated year has 365 days (no 29 February); the weekday of 1 January is
the civil one, and the weekdays then run on without a gap. Holidays (the
built-in list): New Year's Day, Independence Day, Veterans Day and Christmas
on a weekday, moved to the Friday before when on a Saturday and to the Monday
after when on a Sunday (a New Year's Day on a Saturday is kept on the Friday
31 December before it); Presidents' Day (third Monday of February), Memorial Day (last Monday
of May), Labor Day (first Monday of September), Columbus Day (second Monday of
October), Thanksgiving (fourth Thursday of November). Daylight saving, from
1987: from the first Sunday of April until the day before the last Sunday of
October.

Prints one line per day: year month day day-of-year weekday(1=Sunday)
day-type(1-7, 8 holiday) dst-flag. Exits non-zero when the weekday sequence
disagrees with the civil calendar where the two must agree."""
import datetime
import sys

DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
SUN, MON, THU, FRI, SAT = 1, 2, 5, 6, 7


def year_days(year):
    jan1 = datetime.date(year, 1, 1).isoweekday() % 7 + 1  # 1 = Sunday
    out = []
    doy = 0
    for m in range(1, 13):
        for d in range(1, DAYS[m - 1] + 1):
            doy += 1
            out.append((m, d, doy, (jan1 - 1 + doy - 1) % 7 + 1))
    return out


def nth(days, month, weekday, n):
    hits = [d for (m, d, _, w) in days if m == month and w == weekday]
    return hits[n - 1] if n > 0 else hits[n]


def holidays(days):
    h = set()
    wd = {(m, d): w for (m, d, _, w) in days}
    for (m, d) in [(1, 1), (7, 4), (11, 11), (12, 25)]:
        w = wd[(m, d)]
        if w == SAT:
            if (m, d) != (1, 1):  # New Year on a Saturday is observed the year before
                h.add((m, d - 1))
        elif w == SUN:
            h.add((m, d + 1))
        else:
            h.add((m, d))
    # The next New Year's Day falls on a Saturday: observed on this 31 December.
    if wd[(12, 31)] % 7 + 1 == SAT:
        h.add((12, 31))
    h.add((2, nth(days, 2, MON, 3)))
    h.add((5, nth(days, 5, MON, -1)))
    h.add((9, nth(days, 9, MON, 1)))
    h.add((10, nth(days, 10, MON, 2)))
    h.add((11, nth(days, 11, THU, 4)))
    return h


def main():
    first, last = int(sys.argv[1]), int(sys.argv[2])
    for year in range(first, last + 1):
        days = year_days(year)
        hol = holidays(days)
        dst_on = (4, nth(days, 4, SUN, 1))
        dst_off = (10, nth(days, 10, SUN, -1))
        leap = year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)
        for (m, d, doy, w) in days:
            civil = datetime.date(year, m, d).isoweekday() % 7 + 1
            if (not leap or m <= 2) and civil != w:
                sys.exit("weekday of %d-%d-%d differs from the civil calendar" % (year, m, d))
            dtype = 8 if (m, d) in hol else w
            dst = 1 if dst_on <= (m, d) < dst_off else 0
            print(year, m, d, doy, w, dtype, dst)


main()
