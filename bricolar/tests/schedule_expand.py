#!/usr/bin/env python3
"""Expands the schedules of a Vetra text into the hourly values of a year.

An independent reading of the schedule commands the conversion writes, for
the tests (standard library only; it shares no code with the writer or the
data model's reader):

- DAY-SCHEDULE (or -ZQ): VALUES, 24 hourly values; "&D" repeats the value
  before it.
- WEEK-SCHEDULE (or -ZQ): DAY-SCHEDULES, ten day schedules in the order
  Mon Tue Wed Thu Fri Sat Sun Hol HDD CDD; "&D" follows the week rule: Tue-Sat,
  HDD and CDD take Mon's, Sun takes Sat's, Hol takes Sun's.
- SCHEDULE (or -ZQ): MONTH, DAY and WEEK-SCHEDULES, the last day of each
  period and its week schedule; the periods must follow each other and end on
  12/31.
- HOLIDAYS with TYPE = ALTERNATE (or no TYPE and MONTHS/DAYS given): the
  dates of MONTHS and DAYS are holidays every year. Other kinds (the
  official list the engine computes) are not read here: give the dates with
  --holiday-dates instead.

The year has 365 days (February 28); a day is a holiday when its date is in
the HOLIDAYS list, else its weekday (of the given calendar year).

Use:
    schedule_expand.py FILE --schedule NAME --year YEAR [--holidays NAME]
                       [--holiday-dates M/D,M/D,...]
        prints 8,760 values, one per line (the holidays of every HOLIDAYS
        command of the file, of the one named, or the dates given)
    schedule_expand.py --periods SEASONS RANGE...
        RANGE is SEASON:MMDD-MMDD; prints the season periods of the year as
        "MONTH=..", "DAY=..", "SEASON=.." lines
    schedule_expand.py --self-test
"""

import datetime
import sys

DAY_TYPES = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Hol", "HDD", "CDD"]
MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


class ScheduleError(Exception):
    pass


# --- reading the text --------------------------------------------------------

def tokens(text):
    """Words, quoted texts (kind "q"), list marks and command ends."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in " \t\r\n,":
            i += 1
        elif c == "$":
            while i < n and text[i] != "\n":
                i += 1
        elif c == '"' or c == "*":
            quote, j, value = c, i + 1, []
            while True:
                if j >= n:
                    raise ScheduleError("unclosed text")
                if text[j] == quote:
                    if j + 1 < n and text[j + 1] == quote:
                        value.append(quote)
                        j += 2
                        continue
                    break
                value.append(text[j])
                j += 1
            yield ("q", "".join(value))
            i = j + 1
        elif c in "()=":
            yield (c, c)
            i += 1
        elif text.startswith("..", i):
            yield ("end", "..")
            i += 2
        else:
            j = i
            while j < n and text[j] not in " \t\r\n,()=\"" and not text.startswith("..", j):
                j += 1
            yield ("w", text[i:j])
            i = j


def commands(text):
    """Each command as (name or None, command word, {keyword: [values]})."""
    out = []
    it = tokens(text)
    pending = []
    for tok in it:
        pending.append(tok)
        if tok[0] == "end":
            out.append(pending)
            pending = []
    parsed = []
    for toks in out:
        pos = 0
        name = None
        if len(toks) > 2 and toks[0][0] == "q" and toks[1][0] == "=":
            name = toks[0][1]
            pos = 2
        if pos >= len(toks) or toks[pos][0] != "w":
            continue
        command = toks[pos][1]
        pos += 1
        keywords = {}
        while pos < len(toks) and toks[pos][0] != "end":
            if toks[pos][0] == "w" and pos + 1 < len(toks) and toks[pos + 1][0] == "=":
                key = toks[pos][1]
                pos += 2
                if toks[pos][0] == "(":
                    pos += 1
                    values = []
                    while toks[pos][0] != ")":
                        if toks[pos][0] == "end":
                            raise ScheduleError("list of %s left open" % key)
                        values.append(toks[pos])
                        pos += 1
                    pos += 1
                else:
                    values = [toks[pos]]
                    pos += 1
                keywords[key] = values
            else:
                pos += 1
        parsed.append((name, command, keywords))
    return parsed


def base_command(word):
    return word[:-3] if word.endswith("-ZQ") else word


class Schedules:
    def __init__(self, text):
        self.days, self.weeks, self.annual, self.holidays = {}, {}, {}, {}
        self.types = {}
        for name, command, keys in commands(text):
            command = base_command(command)
            if command == "DAY-SCHEDULE":
                self.days[name] = self._day(name, keys)
            elif command == "WEEK-SCHEDULE":
                self.weeks[name] = self._week(name, keys)
            elif command == "SCHEDULE":
                self.annual[name] = self._annual(name, keys)
            elif command == "HOLIDAYS":
                self.holidays[name] = self._holidays(name, keys)
            if command in ("DAY-SCHEDULE", "WEEK-SCHEDULE", "SCHEDULE") and "TYPE" in keys:
                self.types[name] = keys["TYPE"][0][1]

    @staticmethod
    def _day(name, keys):
        values = []
        for kind, v in keys.get("VALUES", []):
            if v == "&D":
                if not values:
                    raise ScheduleError("day schedule %s: &D without a value before it" % name)
                values.append(values[-1])
            else:
                values.append(float(v))
        if len(values) != 24:
            raise ScheduleError("day schedule %s has %d values" % (name, len(values)))
        return values

    @staticmethod
    def _week(name, keys):
        items = keys.get("DAY-SCHEDULES", [])
        if len(items) != 10:
            raise ScheduleError("week schedule %s has %d day schedules" % (name, len(items)))
        days = []
        for i, (kind, v) in enumerate(items):
            if v == "&D":
                if i == 0:
                    raise ScheduleError("week schedule %s: &D for Mon" % name)
                days.append(days[i - 1] if i in (6, 7) else days[0])
            else:
                days.append(v)
        return days

    @staticmethod
    def _annual(name, keys):
        months = [int(v) for _, v in keys.get("MONTH", [])]
        days = [int(v) for _, v in keys.get("DAY", [])]
        weeks = [v for _, v in keys.get("WEEK-SCHEDULES", [])]
        if not (len(months) == len(days) == len(weeks)) or not months:
            raise ScheduleError("schedule %s: MONTH, DAY and WEEK-SCHEDULES differ in length" % name)
        if len(months) > 52:
            raise ScheduleError("schedule %s has %d periods" % (name, len(months)))
        ends = []
        for m, d in zip(months, days):
            if not (1 <= m <= 12 and 1 <= d <= MONTH_DAYS[m - 1]):
                raise ScheduleError("schedule %s: no date %d/%d" % (name, m, d))
            ends.append(day_of_year(m, d))
        if any(b <= a for a, b in zip(ends, ends[1:])):
            raise ScheduleError("schedule %s: periods out of date order" % name)
        if ends[-1] != 365:
            raise ScheduleError("schedule %s does not end on 12/31" % name)
        return list(zip(ends, weeks))

    @staticmethod
    def _holidays(name, keys):
        kind = keys.get("TYPE", [("w", "ALTERNATE")])[0][1]
        if kind == "NONE":
            return set()
        if kind != "ALTERNATE":
            raise ScheduleError("holidays %s: TYPE %s is not read here" % (name, kind))
        months = [int(v) for _, v in keys.get("MONTHS", [])]
        days = [int(v) for _, v in keys.get("DAYS", [])]
        return {day_of_year(m, d) for m, d in zip(months, days)}

    def expand(self, name, year, holidays=None, dates=None):
        """8,760 values of schedule `name` for the year; the holidays are those
        of `dates` (days of the year) when given, else of the HOLIDAYS command
        named, else of every HOLIDAYS command."""
        if name not in self.annual:
            raise ScheduleError("no schedule %s" % name)
        if dates is not None:
            hol = set(dates)
        elif holidays is None:
            hol = set().union(*self.holidays.values()) if self.holidays else set()
        else:
            hol = self.holidays[holidays]
        periods = self.annual[name]
        out = []
        p = 0
        for doy in range(1, 366):
            while periods[p][0] < doy:
                p += 1
            week = periods[p][1]
            if week not in self.weeks:
                raise ScheduleError("schedule %s names no week schedule %s" % (name, week))
            m, d = month_day(doy)
            day_type = 7 if doy in hol else datetime.date(year, m, d).weekday()
            day = self.weeks[week][day_type]
            if day not in self.days:
                raise ScheduleError("week schedule %s names no day schedule %s" % (week, day))
            out.extend(self.days[day])
        return out


def day_of_year(month, day):
    return sum(MONTH_DAYS[: month - 1]) + day


def month_day(doy):
    m = 0
    while doy > MONTH_DAYS[m]:
        doy -= MONTH_DAYS[m]
        m += 1
    return m + 1, doy


# --- season periods ----------------------------------------------------------

def season_periods(seasons, ranges):
    """The periods of the year for ranges [(season index, start MMDD, end MMDD)]
    in the order given: a range is kept when both dates are days of the year, a
    range ending before it starts covers its start to 12/31 and 01/01 to its
    end. Each day belongs to the covering range that starts first (the earlier
    one of the list on a tie), else to the primary season 0; each run of days of
    the same owner is one period. Returns [(month, day, season)] of the ends."""
    def valid(v):
        m, d = divmod(v, 100)
        return 1 <= m <= 12 and 1 <= d <= MONTH_DAYS[m - 1]

    kept = []
    if seasons > 1:
        for season, start, end in ranges:
            if season >= seasons or not (valid(start) and valid(end)):
                continue
            a, b = day_of_year(*divmod(start, 100)), day_of_year(*divmod(end, 100))
            if b < a:
                kept.append((1, b, season))
                kept.append((a, 365, season))
            else:
                kept.append((a, b, season))
    order = sorted(range(len(kept)), key=lambda i: (kept[i][0], i))
    owner = []
    for doy in range(1, 366):
        who = None
        for i in order:
            if kept[i][0] <= doy <= kept[i][1]:
                who = i
                break
        owner.append(who)
    periods = []
    for doy in range(1, 366):
        if doy == 365 or owner[doy] != owner[doy - 1]:
            who = owner[doy - 1]
            m, d = month_day(doy)
            periods.append((m, d, 0 if who is None else kept[who][2]))
    return periods


# --- command line ------------------------------------------------------------

def self_test():
    text = """
"Hol" = HOLIDAYS
   TYPE = ALTERNATE
   MONTHS = ( 1, 7 )
   DAYS = ( 1, 4 )
   ..
"D1" = DAY-SCHEDULE-ZQ
   TYPE = FRACTION
   VALUES = ( 0.1, &D, &D, &D, &D, &D, &D, 0.5, 0.9, &D, &D, &D,
              &D, &D, &D, &D, &D, 0.5, 0.1, &D, &D, &D, &D, &D )
   ..
"D2" = DAY-SCHEDULE
   TYPE = FRACTION
   VALUES = ( 0, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D,
              &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, 1 )
   ..
"W" = WEEK-SCHEDULE-ZQ
   TYPE = FRACTION
   DAY-SCHEDULES = ( "D1", &D, &D, &D, &D, "D2", &D, &D, &D, &D )
   ..
"W2" = WEEK-SCHEDULE-ZQ
   TYPE = FRACTION
   DAY-SCHEDULES = ( "D2", &D, &D, &D, &D, &D, &D, &D, &D, &D )
   ..
"S" = SCHEDULE-ZQ
   TYPE = FRACTION
   MONTH = ( 6, 12 )
   DAY = ( 30, 31 )
   WEEK-SCHEDULES = ( "W", "W2" )
   ..
"""
    s = Schedules(text)
    assert s.weeks["W"] == ["D1"] * 5 + ["D2"] * 3 + ["D1"] * 2, s.weeks["W"]
    v = s.expand("S", 2021)
    assert len(v) == 8760
    # 2021-01-01 is a Friday but a holiday: D2 (hour 24 is 1).
    assert v[23] == 1.0 and v[0] == 0.0
    # 2021-01-04 is a Monday: D1.
    assert v[3 * 24 + 8] == 0.9 and v[3 * 24] == 0.1
    # 2021-01-02 Saturday: D2.
    assert v[24 + 23] == 1.0
    # July uses W2 (D2 every day).
    assert v[day_of_year(7, 5) * 24 - 1] == 1.0 and v[day_of_year(7, 5) * 24 - 24 + 8] == 0.0
    # Holidays given as dates instead of the file's: January 4 (a Monday) one.
    v = s.expand("S", 2021, dates=[4])
    assert v[3 * 24 + 23] == 1.0 and v[23] == 0.1
    p = season_periods(2, [(1, 1101, 228)])
    assert p == [(2, 28, 1), (10, 31, 0), (12, 31, 1)], p
    p = season_periods(3, [(1, 301, 531), (1, 401, 630), (2, 1201, 1231)])
    assert p == [(2, 28, 0), (5, 31, 1), (6, 30, 1), (11, 30, 0), (12, 31, 2)], p
    assert season_periods(1, [(1, 301, 531)]) == [(12, 31, 0)]
    assert season_periods(2, [(1, 1301, 531)]) == [(12, 31, 0)]
    for bad in ('"S" = SCHEDULE\n MONTH = ( 6 )\n DAY = ( 30 )\n WEEK-SCHEDULES = ( "W" )\n ..',
                '"D" = DAY-SCHEDULE\n VALUES = ( &D )\n ..'):
        try:
            Schedules(bad)
        except ScheduleError:
            continue
        raise AssertionError("accepted: " + bad)
    print("schedule_expand self-test passed")
    return 0


def main(argv):
    if argv[1:2] == ["--self-test"]:
        return self_test()
    if argv[1:2] == ["--periods"]:
        seasons = int(argv[2])
        ranges = []
        for r in argv[3:]:
            season, dates = r.split(":")
            a, b = dates.split("-")
            ranges.append((int(season), int(a), int(b)))
        p = season_periods(seasons, ranges)
        print("MONTH=" + ",".join(str(m) for m, _, _ in p))
        print("DAY=" + ",".join(str(d) for _, d, _ in p))
        print("SEASON=" + ",".join(str(s) for _, _, s in p))
        return 0
    args = argv[1:]
    path, name, year, holidays, dates = None, None, None, None, None
    i = 0
    while i < len(args):
        if args[i] == "--schedule":
            name = args[i + 1]
            i += 2
        elif args[i] == "--year":
            year = int(args[i + 1])
            i += 2
        elif args[i] == "--holidays":
            holidays = args[i + 1]
            i += 2
        elif args[i] == "--holiday-dates":
            dates = [day_of_year(*(int(x) for x in d.split("/"))) for d in args[i + 1].split(",") if d]
            i += 2
        else:
            path = args[i]
            i += 1
    if not path or not name or year is None:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(path, encoding="latin-1") as f:
            values = Schedules(f.read()).expand(name, year, holidays, dates)
    except (OSError, ScheduleError, ValueError, IndexError, KeyError) as e:
        print("%s: %s" % (path, e), file=sys.stderr)
        return 1
    sys.stdout.write("\n".join("%.6g" % v for v in values) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
