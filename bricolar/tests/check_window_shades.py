#!/usr/bin/env python3
"""Checks the window-shading schedules of a written text hour by hour against
values computed here from the inputs (standard library only): the shading
seasons, the occupancy profile with its periods, the closed percentages per
season and direction and the visible-transmittance multiplier. The text is
expanded by schedule_expand.py; the values come from

    f = 1 - (hi - v) / (hi - lo)     (0.5 when hi = lo; v the profile's hour)
    closed = occupied f + unoccupied (1 - f)
    value = floor((1 - closed / 100 m) 1000 + 0.5) / 1000

with hi and lo the profile's extremes. Directions whose percentages equal an
earlier direction's share its schedule.

usage: check_window_shades.py TEXT INPUTS.json YEAR
"""
import datetime
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import schedule_expand  # noqa: E402


def in_season(mmdd, start, end):
    if start > 1231 or end > 1231:
        return False
    return start <= mmdd <= end if start <= end else (mmdd >= start or mmdd <= end)


def main(text_path, inputs_path, year):
    with open(inputs_path) as f:
        inp = json.load(f)
    with open(text_path, encoding="latin-1") as f:
        schedules = schedule_expand.Schedules(f.read())
    profile = inp["profile"]             # [season][day type 0-9][24]
    ends = inp["profile_periods"]        # [[MMDD, season], ...] ending 1231
    used = sorted({s for _, s in ends})
    values = [profile[s][t][h] for s in used for t in range(8) for h in range(24)]
    lo, hi = min(values), max(values)
    seasons, starts, stops = inp["seasons"], inp["starts"], inp["ends"]
    occ, unocc, m = inp["occupied"], inp["unoccupied"], inp["multiplier"]
    problems = []
    names = []
    for d in range(inp["directions"]):
        earlier = [e for e in range(d) if all(occ[s][e] == occ[s][d] and unocc[s][e] == unocc[s][d]
                                              for s in range(seasons))]
        if earlier:
            continue
        names.append((d, "WinShade Year %d" % (len(names) + 1)))
    for d, name in names:
        got = schedules.expand(name, year)
        for doy in range(1, 366):
            month, day = schedule_expand.month_day(doy)
            mmdd = month * 100 + day
            season = 0
            if seasons >= 2 and in_season(mmdd, starts[1], stops[1]):
                season = 1
            elif seasons >= 3 and in_season(mmdd, starts[2], stops[2]):
                season = 2
            pseason = next(s for e, s in ends if mmdd <= e)
            weekday = datetime.date(year, month, day).weekday()
            for h in range(24):
                v = profile[pseason][weekday][h]
                f = 0.5 if hi == lo else 1 - (hi - v) / (hi - lo)
                closed = occ[season][d] * f + unocc[season][d] * (1 - f)
                want = math.floor((1 - closed * 0.01 * m) * 1000 + 0.5) / 1000
                have = got[(doy - 1) * 24 + h]
                if abs(want - have) > 0.0011:
                    problems.append("%s %02d/%02d %d:00: %g, computed %g" % (name, month, day, h, have, want))
    for p in problems[:20]:
        print(p)
    print("%d schedules, %d problems" % (len(names), len(problems)))
    return 1 if problems or not names else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3])))
