#!/usr/bin/env python3
"""Independent checks of the conversion's custom rates (standard library only).

schedules WIZARD TEXT: WIZARD (JSON) gives the year, the second season's first
and last day (MMDD, 0 for none), the time-of-use day assignments (8 day types
Monday .. Sunday, holidays, per season) and period hours (3 patterns x 24 per
season) and the names of the schedules to expand from TEXT (the converted
Vetra text): "season" must hold the season number every hour of the year and
"tou" the season number + period / 10, each as the wizard's data say.

fractions FILE: lines "start end month fraction"; the fraction of the month's
days (February of 28 days) that lie outside the second season from start to
end (MMDD, both days in the season; an end before the start runs over the
year end) must equal the fraction given.
"""
import datetime
import json
import re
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


def commands(text):
    """name -> (command, {keyword: [values]}) of the text's named commands."""
    out = {}
    text = text.replace("\r", "")
    for m in re.finditer(r'^"((?:[^"]|"")*)" = ([A-Z-]+)\n(.*?)^   \.\.$', text, re.S | re.M):
        name, command, body = m.group(1).replace('""', '"'), m.group(2), m.group(3)
        values = {}
        for k in re.finditer(r"^   ([A-Z0-9-]+) +=\s*(\(.*?\)|[^\n]*)$", body, re.S | re.M):
            v = k.group(2).strip()
            if v.startswith("("):
                items = [i.strip() for i in v[1:-1].replace("\n", " ").split(",")]
            else:
                items = [v]
            values[k.group(1)] = [i[1:-1].replace('""', '"') if i.startswith('"') else i for i in items]
        out[name] = (command, values)
    return out


def day_values(cmds, name):
    values = []
    for v in cmds[name][1]["VALUES"]:
        values.append(values[-1] if v == "&D" else float(v))
    while len(values) < 24:  # a short list: the last value holds the rest of the day
        values.append(values[-1])
    return values


def week_days(cmds, name):
    days = []
    for i, v in enumerate(cmds[name][1]["DAY-SCHEDULES"]):
        if v == "&D":
            v = days[i - 1] if i in (6, 7) else days[0]
        days.append(v)
    if len(days) != 10:
        raise ValueError("%s: %d day types, not 10" % (name, len(days)))
    return days


def expand(cmds, schedule, year):
    """The schedule's value for every hour of the year (no holidays)."""
    _, kw = cmds[schedule]
    ends = [(int(m), int(d)) for m, d in zip(kw["MONTH"], kw["DAY"])]
    weeks = kw["WEEK-SCHEDULES"]
    out = []
    t = datetime.date(year, 1, 1)
    while t.year == year:
        k = 0
        while (t.month, t.day) > ends[k]:
            k += 1
        days = week_days(cmds, weeks[k])
        out.extend(day_values(cmds, days[t.weekday()]))
        t += datetime.timedelta(days=1)
    return out


def in_second_season(t, start, end):
    if start == 0:
        return False
    md = t.month * 100 + t.day
    return start <= md <= end if start <= end else md >= start or md <= end


def schedules(wizard_path, text_path):
    wizard = json.load(open(wizard_path))
    cmds = commands(open(text_path, newline="").read())
    year, start, end = wizard["year"], wizard["start"], wizard["end"]
    bad = []
    season = expand(cmds, wizard["season"], year)
    tou = expand(cmds, wizard["tou"], year)
    t = datetime.date(year, 1, 1)
    h = 0
    while t.year == year:
        s = 2 if in_second_season(t, start, end) else 1
        pattern = wizard["assign"][s - 1][t.weekday()]
        for hour in range(24):
            period = wizard["periods"][s - 1][pattern][hour]
            want_tou = s + period * 0.1
            if abs(season[h] - s) > 1e-6 and len(bad) < 20:
                bad.append("%s hour %d: season %g, wanted %d" % (t, hour, season[h], s))
            if abs(tou[h] - want_tou) > 1e-4 and len(bad) < 20:
                bad.append("%s hour %d: time-of-use flag %g, wanted %g" % (t, hour, tou[h], want_tou))
            h += 1
        t += datetime.timedelta(days=1)
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "schedules":
        sys.exit(schedules(sys.argv[2], sys.argv[3]))
    if len(sys.argv) == 3 and sys.argv[1] == "fractions":
        sys.exit(fractions(sys.argv[2]))
    print("usage: check_rates.py fractions FILE | schedules WIZARD TEXT")
    sys.exit(2)
