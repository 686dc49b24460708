#!/usr/bin/env python3
"""Checks the export calendar lines (year, daylight-saving first and end day,
365 day types Monday 0 .. Sunday 6 of the 365-day year, '|', holidays as
0-based days) against the datetime and calendar modules."""
import calendar
import datetime
import sys

MONTHS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def doy(m, d):
    return sum(MONTHS[:m - 1]) + d - 1


def holidays(y):
    wd = lambda m, d: calendar.weekday(y, m, d)
    out = []

    def nth_monday(m, lo):
        out.append(doy(m, next(d for d in range(lo, lo + 7) if wd(m, d) == 0)))

    w = wd(1, 1)
    if w < 5:
        out.append(doy(1, 1))
    elif wd(1, 2) == 0:
        out.append(doy(1, 2))
    nth_monday(2, 15)
    nth_monday(5, 25)
    for m, d in ((7, 4), (11, 11), (12, 25)):
        if wd(m, d) < 5:
            out.append(doy(m, d))
        elif wd(m, d - 1) == 4:
            out.append(doy(m, d - 1))
        else:
            out.append(doy(m, d + 1))
        if (m, d) == (11, 11):
            out.append(doy(11, next(x for x in range(22, 29) if wd(11, x) == 3)))
    nth_monday(9, 1)
    nth_monday(10, 8)
    if wd(12, 31) == 4:
        out.append(doy(12, 31))
    return sorted(out)


bad = 0
for line in open(sys.argv[1]):
    head, hol = line.split("|")
    f = [int(x) for x in head.split()]
    y, first, end, types = f[0], f[1], f[2], f[3:]
    want = []
    for m in range(1, 13):
        for d in range(1, MONTHS[m - 1] + 1):
            want.append(datetime.date(y, m, d).weekday())
    sun = lambda m, days: [d for d in days if datetime.date(y, m, d).weekday() == 6]
    wfirst = doy(4, sun(4, range(1, 8))[0])
    wend = doy(10, sun(10, range(25, 32))[-1])
    got_h = [int(x) for x in hol.split()]
    if types != want or first != wfirst or end != wend or got_h != holidays(y):
        bad += 1
        print("year", y, "differs:", types != want, (first, wfirst), (end, wend), got_h, holidays(y))
print("years checked; %d differ" % bad)
sys.exit(1 if bad else 0)
