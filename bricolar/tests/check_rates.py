#!/usr/bin/env python3
"""Independent checks of the conversion's custom rates (standard library only).

fractions FILE: lines "start end month fraction"; the fraction of the month's
days (February of 28 days) that lie outside the second season from start to
end (MMDD, both days in the season; an end before the start runs over the
year end) must equal the fraction given.
"""
import datetime
import sys


def season_two_days(start, end):
    """The days (month, day) of a non-leap year inside the second season."""
    days = set()
    t = datetime.date(2001, start // 100, start % 100)
    stop = datetime.date(2001, end // 100, end % 100)
    while True:
        days.add((t.month, t.day))
        if t == stop:
            break
        t += datetime.timedelta(days=1)
        if t.year == 2002:
            t = datetime.date(2001, 1, 1)
        if len(days) > 365:
            break
    return days


def fractions(path):
    bad = []
    n = 0
    for line in open(path):
        start, end, month, fraction = line.split()
        start, end, month, fraction = int(start), int(end), int(month), float(fraction)
        n += 1
        inside = season_two_days(start, end)
        first = datetime.date(2001, month, 1)
        count = 0
        total = 0
        t = first
        while t.month == month:
            total += 1
            if (t.month, t.day) not in inside:
                count += 1
            t += datetime.timedelta(days=1)
        want = count / total
        if abs(want - fraction) > 1e-6:
            bad.append("season %04d-%04d month %d: %.6f, counted %.6f" % (start, end, month, fraction, want))
    for b in bad:
        print(b)
    return 1 if bad or n == 0 else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "fractions":
        sys.exit(fractions(sys.argv[2]))
    print("usage: check_rates.py fractions FILE")
    sys.exit(2)
