#!/usr/bin/env python3
"""Independent check of the wizard's holiday calendar.

Reads lines "year index month day" (month 0: no date) and computes every date
again with the standard library's calendar (datetime weekdays) and Easter by
Butcher's algorithm as given by Oudin (1940), another published form than the
table the library carries. Exit 1 with the differences listed.
"""
import datetime
import sys


def easter(y):
    # Oudin's form of the Gregorian computus.
    g = y % 19
    c = y // 100
    h = (c - c // 4 - (8 * c + 13) // 25 + 19 * g + 15) % 30
    i = h - (h // 28) * (1 - (29 // (h + 1)) * ((21 - g) // 11))
    j = (y + y // 4 + i + 2 - c + c // 4) % 7
    l = i - j
    month = 3 + (l + 40) // 44
    day = l + 28 - 31 * (month // 4)
    return month, day


def first_weekday_on_or_after(y, m, d, weekday):  # weekday: Monday 0 .. Sunday 6
    t = datetime.date(y, m, d)
    while t.weekday() != weekday:
        t += datetime.timedelta(days=1)
    return t.month, t.day


def observed(y, m, d):
    t = datetime.date(y, m, d)
    if t.weekday() == 6:
        t += datetime.timedelta(days=1)
    elif t.weekday() == 5:
        t -= datetime.timedelta(days=1)
    return t.month, t.day


def holiday(y, i):
    if i == 0:
        return 1, 1
    if i == 1:
        return (1, 2) if datetime.date(y, 1, 1).weekday() == 6 else (1, 1)
    if i == 2:
        return first_weekday_on_or_after(y, 1, 15, 0)
    if i == 3:
        return first_weekday_on_or_after(y, 2, 15, 0)
    if i == 4:
        return 3, 17
    if i == 5:
        return first_weekday_on_or_after(y, 4, 15, 0)
    if i == 6:
        return easter(y) if 1971 <= y <= 2030 else (0, 0)
    if i == 7:
        t = datetime.date(y, 5, 31)
        while t.weekday() != 0:
            t -= datetime.timedelta(days=1)
        return t.month, t.day
    if i == 8:
        return 6, 14
    if i == 9:
        return 7, 4
    if i == 10:
        return observed(y, 7, 4)
    if i == 11:
        return first_weekday_on_or_after(y, 9, 1, 0)
    if i == 12:
        return first_weekday_on_or_after(y, 10, 8, 0)
    if i == 13:
        return observed(y, 11, 11)
    if i == 14:
        return first_weekday_on_or_after(y, 11, 22, 3)
    if i == 15:
        m, d = first_weekday_on_or_after(y, 11, 22, 3)
        return m, d + 1
    if i == 16:
        return 12, 24
    if i == 17:
        return 12, 25
    if i == 18:
        return observed(y, 12, 25)
    return 12, 31


def main(path):
    bad = []
    n = 0
    with open(path) as f:
        for line in f:
            y, i, m, d = (int(v) for v in line.split())
            n += 1
            want = holiday(y, i)
            if (m, d) != want:
                bad.append("%d holiday %d: %d/%d, computed %d/%d" % (y, i, m, d, want[0], want[1]))
    for b in bad[:40]:
        print(b)
    if n == 0:
        print("no dates read")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
