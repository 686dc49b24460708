#!/usr/bin/env python3
"""Independent writer of the result-reader test fixtures.

Writes, into the folder given as the only argument, result files in the
engine's binary layouts (framed records: int32 length, bytes, int32 length;
the 158-word common header), a packed weather file, key files, result lists
and filter files, plus "expected.txt": the values the reader must return, as
computed here from the same data. It shares no code with the reader.
"""
import datetime
import os
import random
import struct
import sys

OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
EXPECTED = []

MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def expect(key, values):
    EXPECTED.append(key + ": " + " ".join(repr(float(v)) for v in values))


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def frame(body):
    return struct.pack("<i", len(body)) + body + struct.pack("<i", len(body))


def frame_segments(body, split):
    """A long record in segments: every segment but the last flagged."""
    out = b""
    parts = [body[i:i + split] for i in range(0, len(body), split)] or [b""]
    for i, p in enumerate(parts):
        n = len(p) | (0x80000000 if i < len(parts) - 1 else 0)
        out += struct.pack("<I", n) + p + struct.pack("<I", n)
    return out


def words(*items):
    """Encodes ints, floats and 4-character texts (str) as 32-bit words."""
    b = b""
    for it in items:
        if isinstance(it, str):
            b += it.encode("latin-1").ljust(4)[:4]
        elif isinstance(it, float):
            b += struct.pack("<f", it)
        else:
            b += struct.pack("<i", it)
    return b


def text_words(s, n):
    s = s.ljust(4 * n)[:4 * n]
    return [s[i:i + 4] for i in range(0, 4 * n, 4)]


def header(word0, program, year=2006, version="2.2-T001"):
    date = ("01/01/%04d 10:15:00" % year).ljust(28)
    b = struct.pack("<ii", word0, program)
    b += date.encode() + struct.pack("<i", 7)          # 28 characters + run number
    b += version.encode().ljust(8)[:8]
    b += b"TEST RUN".ljust(200)
    b += struct.pack("<i", 1) + struct.pack("<90i", *([1, 1, year, 12, 31, year] + [0] * 84))
    b += b"TESTSTATION".ljust(20)
    assert len(b) == 632
    return b


def directory(bid, rtype, count=1):
    return words(4, bid, 4, rtype, count)


def title(bid, report_title, name, design=False):
    t = report_title.ljust(36)[:36] + name.ljust(32)[:32] + "  " + ("DESIGN DAY" if design else " " * 10)
    assert len(t) == 80
    return words(22, bid, 6) + t.encode()


def data(bid, rtype, *vals):
    return words(len(vals) + 4, bid, 1, rtype, len(vals)) + words(*vals)


def group(bid):
    return words(2, bid, 2)


def end(bid):
    return words(2, bid, 7)


def write(name, blob):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(blob)


# ---------------------------------------------------------------------------
# Summary report file of the systems program (.srp) for the test list.
def srp_fixture():
    recs = [header(0, 2)]
    # Directory: identifiers 11..18.
    recs += [directory(11, 500), directory(12, 510), directory(13, 510), directory(14, 510),
             directory(15, 520), directory(16, 530), directory(17, 540), directory(18, 550)]
    # Block 11: building block without a title; one record with 13 reals and an int.
    vals = [f32(1.5 * (i + 1)) for i in range(13)]
    recs += [data(11, 1, *vals), data(11, 2, 41, 42, 43), end(11)]
    expect("single_500", vals)
    expect("int_500", [42])
    # Blocks 12-14: component blocks of report type 510: a design day first.
    recs += [title(12, "PS-X Component Summary for", "COMP-A", design=True),
             data(12, 1, f32(-1.0), f32(-2.0)), end(12)]
    recs += [title(13, "PS-X Component Summary for", "COMP-A"),
             data(13, 1, f32(10.25), f32(20.5)), end(13)]
    recs += [title(14, "PS-X Component Summary for", "COMP-B"),
             data(14, 1, f32(30.75), f32(40.0)), end(14)]
    expect("comp_a", [10.25, 20.5])
    expect("comp_b", [30.75, 40.0])
    # Block 15: one item per record, restarted by a group separator.
    recs += [data(15, 3, f32(1.0)), data(15, 3, f32(2.0)), data(15, 3, f32(3.0)),
             group(15), data(15, 3, f32(9.0)), end(15)]
    expect("per_record", [9.0, 2.0, 3.0])
    # Block 16: records carrying a second name (rate name in words 1-4).
    recs += [data(16, 4, *text_words("RATE-ONE", 4), f32(111.0), f32(112.0)),
             data(16, 4, *text_words("RATE-TWO", 4), f32(221.0), f32(222.0)), end(16)]
    expect("second_rate_two", [221.0, 222.0])
    # Block 17: a text result of 3 words.
    recs += [data(17, 1, 5, *text_words("ELECTRICITY", 3)), end(17)]
    # Block 18: report type present only as a design-day block.
    recs += [title(18, "PS-Y Design Only", "COMP-D", design=True),
             data(18, 1, f32(77.0)), end(18)]
    blob = b"".join(frame(r) for r in recs)
    write("run.srp", blob)
    # The same file with its data records written in segments.
    write("segmented.srp", b"".join(frame_segments(r, 24) for r in recs))
    # Damaged copies.
    write("truncated.srp", blob[:len(blob) - 10])
    bad = bytearray(blob)
    # Break the closing length of the second record.
    first = 4 + 632 + 4
    ln = struct.unpack_from("<i", bad, first)[0]
    struct.pack_into("<i", bad, first + 4 + ln, ln + 4)
    write("badtrailer.srp", bytes(bad))
    write("huge.srp", struct.pack("<i", 0x7FFFFFF0) + b"abc")
    write("empty.srp", b"")


TEST_LIST = """; result list for the reader tests
; id, report type, carried, record type, first, value type, items, item length,
; single record, unused, second key type, name length, name position, carried, key type
2500001, 500, 0, 1, 1, 1, 13, 1, 1, 0, 0, 0, 0, 0, 0
2500002, 500, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0
2500003, 500, 0, 2, 2, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0
2500004, 500, 0, 1, 3, 1, 3, 1, 1, 0, 0, 0, 0, 0, 0
2510001, 510, 0, 1, 1, 1, 2, 1, 1, 0, 0, 0, 0, 0, 2010
2510002, 510, 0, 1, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 2010
2520001, 520, 0, 3, 1, 1, 3, 1, 0, 0, 0, 0, 0, 0, 0
2530001, 530, 0, 4, 5, 1, 2, 1, 1, 0, 2005, 4, 1, 0, 0
2530002, 530, 0, 4, 5, 1, 2, 1, 1, 0, 2005, 4, 1, 0, 2010
2540001, 540, 0, 1, 2, 2, 1, 3, 1, 0, 0, 0, 0, 0, 0
2550001, 550, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0
2550002, 550, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 2010
1001001, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0
1001002, 1, 0, 1, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0
1002001, 2, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0
3005013, 18, 0, 12, 11, 0, 1, 1, 1, 0, 0, 0, 0, 0, 2005
0
"""


def lists():
    os.makedirs(os.path.join(OUT, "list"), exist_ok=True)
    with open(os.path.join(OUT, "list", "NHRList.txt"), "w", newline="\r\n") as f:
        f.write(TEST_LIST)
    os.makedirs(os.path.join(OUT, "badlist"), exist_ok=True)
    with open(os.path.join(OUT, "badlist", "NHRList.txt"), "w") as f:
        f.write("2500001, 500, 0, 1, 1\n")   # ends inside the first entry
    os.makedirs(os.path.join(OUT, "wordlist"), exist_ok=True)
    with open(os.path.join(OUT, "wordlist", "NHRList.txt"), "w") as f:
        f.write("2500001, 500, X, 1\n")


NHK = "\n".join([
    '; hourly-report key file',
    'KEYOBJ 2010, "Spaces", 3',
    '   "SPACE-1", 3',
    '   "Space ""Two""", 1',
    '   "LONG-"  -',
    '; a comment line inside a continued string',
    '   "NAME-SPACE", 3',
    'KEYOBJ, 2005, "Utility Rates", 2',
    '   "RATE-ONE", 0, "RATE-TWO", 0',
    '; a second object of key type 2010: lookups use the first',
    'KEYOBJ 2010 "More Spaces", 1 "OTHER", 3',
    'END',
]) + "\n"


def key_files():
    with open(os.path.join(OUT, "run.NHK"), "w") as f:
        f.write(NHK)
    with open(os.path.join(OUT, "open.NHK"), "w") as f:
        f.write('KEYOBJ 2010 "Spaces", 2 "SPACE-1", 3 "SPACE-2", 4\n')   # no closing word
    with open(os.path.join(OUT, "digit.NHK"), "w") as f:
        f.write('2010 KEYOBJ\n')
    with open(os.path.join(OUT, "noquote.NHK"), "w") as f:
        f.write('KEYOBJ 2010, Spaces, 1\n')
    with open(os.path.join(OUT, "badquote.NHK"), "w") as f:
        f.write('KEYOBJ 2010 "Spaces", 1, "SPACE-1\n 3\nEND\n')


# ---------------------------------------------------------------------------
# Hourly file of the loads program (.lin).
random.seed(20061)
YEAR = 2006
SERIES = [("BUILDING-LOADS", 1153, 1), ("BUILDING-LOADS", 1153, 2), ("SPACE-1", 1070, 1),
          ("SPACE 2", 1070, 1), ("SPACE 2", 1070, 5), ("GLOBAL", 1114, 3)]
VALUES = [[f32(random.uniform(1.0, 100.0)) for _ in range(8760)] for _ in SERIES]


def component(name, key, variables):
    return name.encode().ljust(32) + struct.pack("<ii", key, len(variables)) + \
        struct.pack("<%di" % len(variables), *variables)


def block_record(ncomp):
    return struct.pack("<46i", *([0] * 46)) + struct.pack("<i", ncomp)


def hour_dates():
    for m in range(12):
        for d in range(MONTH_DAYS[m]):
            for h in range(24):
                yield m + 1, d + 1, h + 1


def lin_fixture():
    recs = [header(3, 1)]
    recs.append(block_record(3))
    recs.append(component("BUILDING-LOADS", 1153, [1, 2]))
    recs.append(component("SPACE-1", 1070, [1]))
    recs.append(component("  SPACE 2\t", 1070, [1, 5]))
    recs.append(block_record(1))
    recs.append(component("GLOBAL", 1114, [3]))
    recs.append(block_record(1))
    recs.append(b" " * 32 + struct.pack("<ii", 0, 0))    # a block without a buffer
    head = b"".join(frame(r) for r in recs)
    body = []
    for k, (m, d, h) in enumerate(hour_dates()):
        vals = [VALUES[s][k] for s in range(len(SERIES))]
        body.append(frame(struct.pack("<5i", YEAR, m, d, h, 0) + struct.pack("<%df" % len(vals), *vals)))
    endrec = frame(struct.pack("<5i", 0, 0, 0, 0, 0) + b"\0" * 4 * len(SERIES))
    write("run.lin", head + b"".join(body) + endrec)
    # Data records that stop at 1 March (the end marker follows February).
    feb_end = 59 * 24
    write("march.lin", head + b"".join(body[:feb_end]) + endrec)
    # Damaged files.
    bad_year = bytearray(head)
    bad_year[4 + 14:4 + 18] = b"1899"
    write("badyear.lin", bytes(bad_year) + b"".join(body[:24]))
    write("cut.lin", head[:len(head) - 30])
    nohead = frame(header(1, 1)) + frame(block_record(1)) + frame(b" " * 32 + struct.pack("<ii", 0, 0))
    write("noseries.lin", nohead + endrec)
    many = frame(header(1, 1)) + frame(block_record(0x7FFFFFFF))
    write("manycomp.lin", many)
    expect("lin_space2_var5", VALUES[4][:48])
    expect("lin_global", VALUES[5][8700:8760])
    expect("lin_bl_var1_first", VALUES[0][:24])


# ---------------------------------------------------------------------------
# Packed weather file.
def weather_fixture():
    q = [[0] * 8760 for _ in range(4)]
    recs = []
    k = 0
    rnd = random.Random(7)
    hour_words = {}
    for m in range(12):
        for d in range(MONTH_DAYS[m]):
            for h in range(24):
                q1 = rnd.randrange(0, 1024)
                q2 = rnd.randrange(-300, 1500)
                db = rnd.randrange(-40, 150)
                wb = rnd.randrange(-40, 120)
                w1 = ((db + 99) << 8) | (wb + 99)
                w2 = q2 * (1 << 20) + (q1 << 10) + rnd.randrange(0, 1024)
                hour_words[(m, d, h)] = (w1, w2)
                q[0][k] = q1
                q[1][k] = int(w2 / (1 << 20)) if w2 >= 0 else -int(-w2 / (1 << 20))
                q[2][k] = db
                q[3][k] = wb
                k += 1
    for r in range(24):
        m, half = divmod(r, 2)
        head = [b"STAT", b"ION ", b"TEST", b"    ", b"    "]
        hb = b"".join(head) + struct.pack("<i", YEAR) + struct.pack("<ff", 40.0, 105.0) + \
            struct.pack("<iiii", 6, r + 1, 0, 0) + struct.pack("<fi", 1.0, 5)
        assert len(hb) == 56
        hw = []
        for slot in range(16):
            d = half * 16 + slot
            for h in range(24):
                w1, w2 = hour_words.get((m, d, h), (0, 0))
                hw += [w1, w2, 0, 0]
        body = hb + struct.pack("<%di" % len(hw), *hw)
        assert len(body) == 6200
        recs.append(frame(body))
    blob = b"".join(recs)
    write("weather.bin", blob)
    write("short.bin", blob[:6208 * 23 + 100])
    for i in range(4):
        expect("weather_q%d" % (i + 1), q[i])


# ---------------------------------------------------------------------------
# Filters, computed directly from the definitions of periods, intervals and
# statistics on the .lin data.
def dow(k):
    """Day of the week of hour offset k, 0 Sunday."""
    d = datetime.date(YEAR, 1, 1) + datetime.timedelta(days=k // 24)
    return d.isoweekday() % 7


def passes(k, first, last, flags):
    return first <= k % 24 <= last and flags[dow(k)]


def month_start(m):
    return sum(MONTH_DAYS[:m]) * 24


ALL = [1] * 8
WEEKDAYS = [0, 1, 1, 1, 1, 1, 0, 0]


def filter_words(period, interval, place, month=0, day=0, a=0, adays=ALL, ah=(0, 23),
                 rs=(0, 0), re_=(11, 30), b=0, bdays=ALL, bh=(0, 23), c=0, cdays=ALL,
                 ch=(0, 23), first_dow=0):
    w = [period, interval, place, 0, month, day, 0, a] + list(adays) + list(ah)
    w += [rs[0], rs[1], 0, re_[0], re_[1], 23, b] + list(bdays) + list(bh)
    w += [c] + list(cdays) + list(ch) + [first_dow]
    assert len(w) == 47
    return w


FILTERS = []


def add_filter(name, w, expected, series=0):
    FILTERS.append((name, w, series))
    expect("filter_" + name, expected)


def filters():
    v = VALUES[0]
    # February, hour by hour.
    add_filter("feb_hourly", filter_words(2, 5, 1, month=1), v[month_start(1):month_start(2)])
    # The week holding 11 January 2006, from its Monday.
    d = datetime.date(YEAR, 1, 11)
    monday = d - datetime.timedelta(days=(d.isoweekday() % 7) - 1)
    start = (monday - datetime.date(YEAR, 1, 1)).days * 24
    add_filter("week_monday", filter_words(3, 5, 1, month=0, day=10, first_dow=1), v[start:start + 168])
    # Daily sums of weekday working hours over the year.
    sums = []
    for day in range(365):
        s = 0.0
        for k in range(day * 24, day * 24 + 24):
            if passes(k, 8, 17, WEEKDAYS):
                s += v[k]
        sums.append(s)
    add_filter("daily_sum_work", filter_words(0, 4, 1, b=7, bdays=WEEKDAYS, bh=(8, 17)), sums)
    # Daily maxima.
    maxima = [max(v[day * 24:day * 24 + 24]) for day in range(365)]
    add_filter("daily_max", filter_words(0, 4, 1, b=5), maxima)
    # Monthly averages.
    avgs = []
    for m in range(12):
        seg = v[month_start(m):month_start(m + 1)]
        avgs.append(sum(seg) / len(seg))
    add_filter("monthly_avg", filter_words(0, 2, 1, b=16), avgs)
    # Per month, the largest daily sum (level C over daily sums).
    out = []
    for m in range(12):
        best = 0.0
        for day in range(month_start(m) // 24, month_start(m + 1) // 24):
            s = sum(v[day * 24:day * 24 + 24])
            if s > best:
                best = s
        out.append(best)
    add_filter("month_max_daily_sum", filter_words(0, 2, 1, b=7, c=2), out)
    # Per month, the daily sum of the day that holds the month's peak hour.
    out = []
    for m in range(12):
        seg = range(month_start(m), month_start(m + 1))
        peak = max(seg, key=lambda k: (v[k], -k))
        day = peak // 24
        out.append(sum(v[day * 24:day * 24 + 24]))
    add_filter("month_peak_day_sum", filter_words(0, 2, 1, b=7, c=0), out)
    # Per month, the smallest daily sum (days summing to 0 are passed over).
    out = []
    for m in range(12):
        best = None
        for day in range(month_start(m) // 24, month_start(m + 1) // 24):
            s = sum(v[day * 24:day * 24 + 24])
            if s != 0 and (best is None or s < best):
                best = s
        out.append(best if best is not None else 0.0)
    add_filter("month_min_daily_sum", filter_words(0, 2, 1, b=7, c=3), out)
    # Daily maxima through level C over one-hour windows of a level-B maximum.
    add_filter("daily_max_via_c", filter_words(0, 4, 1, b=1, c=0), maxima)
    # January as a date range, day steps, hourly output: the day of the peak hour.
    rng = range(0, 31 * 24)
    peak = max(rng, key=lambda k: (v[k], -k))
    day = peak // 24
    add_filter("jan_peak_day", filter_words(4, 5, 0, a=0, rs=(0, 0), re_=(0, 30)),
               v[day * 24:day * 24 + 24])
    # 1 March to 30 April, week steps from 1 March, daily sums of the week of the peak.
    s0 = month_start(2)
    e0 = month_start(4)
    peak = max(range(s0, e0), key=lambda k: (v[k], -k))
    wk = s0 + (peak - s0) // 168 * 168
    out = [sum(v[k] for k in range(dd, min(dd + 24, e0))) for dd in range(wk, min(wk + 168, e0), 24)]
    add_filter("spring_peak_week", filter_words(3, 4, 0, a=0, rs=(2, 0), re_=(3, 29), b=7), out)
    # Series 3 ("SPACE-1") at the hours of the daily maxima of series 1.
    sel = VALUES[0]
    x = VALUES[2]
    out = []
    for day in range(365):
        best, hour = 0.0, None
        for k in range(day * 24, day * 24 + 24):
            if sel[k] > best:
                best, hour = sel[k], k
        out.append(x[hour] if hour is not None else 0.0)
    expect("coincident_space1", out)
    FILTERS.append(("coincident", filter_words(0, 4, 1, b=5), 0))
    # Filter files.
    for name, w, _ in FILTERS:
        with open(os.path.join(OUT, name + ".flt"), "w") as f:
            f.write("; filter %s\n1, \"%s\",\n" % (name, name.upper()))
            f.write(", ".join(str(x) for x in w) + "\n")
    with open(os.path.join(OUT, "v2.flt"), "w") as f:
        f.write("2, \"LATER\", 0, 5\n")
    with open(os.path.join(OUT, "noname.flt"), "w") as f:
        f.write("1, \"\", " + ", ".join(str(x) for x in filter_words(2, 5, 1, month=1)) + "\n")
    with open(os.path.join(OUT, "cut.flt"), "w") as f:
        f.write("1, \"CUT\", 2, 5, 1\n")
    with open(os.path.join(OUT, "filters.txt"), "w") as f:
        for name, w, s in FILTERS:
            f.write(name + " " + " ".join(str(x) for x in w) + "\n")


# ---------------------------------------------------------------------------
# Files in the engine's report layouts, read through the real result list.
def engine_layout_fixture():
    recs = [header(0, 2)]
    # PS-E of electricity (format 67) and of fuel (76); PS-B (21) between them.
    recs += [directory(20, 21), directory(21, 67), directory(22, 76), directory(23, 139),
             directory(24, 134), directory(25, 131), directory(26, 132), directory(27, 76)]
    recs += [data(20, 1, *["JAN "] * 12), end(20)]
    recs += [title(21, "PS-E Energy End-Use Summary for all ", "Electric Meters"),
             data(21, 1)]
    el_months = []
    for m in range(12):
        cats = [f32(100.0 * (m + 1) + c) for c in range(12)]
        total = f32(sum(cats))
        peaks = [f32(1.0 + 0.5 * c + m) for c in range(12)]
        ptot = f32(sum(peaks))
        pairs = [1, 12] * 12
        split = [f32(0.25 * c + m) for c in range(12)]
        pct = [f32(0.0)] * 12
        vals = ["JAN "] + cats + [total] + peaks + [ptot] + pairs + [3, 14] + split + pct
        assert len(vals) == 77
        recs.append(data(21, 2, *vals))
        el_months.append((cats, total, peaks))
    ycats = [f32(5000.0 + c) for c in range(12)]
    ytot = f32(sum(ycats))
    ypeaks = [f32(10.0 + c) for c in range(12)]
    yptot = f32(55.5)
    ysplit = [f32(2.0 + c) for c in range(12)]
    yvals = ycats + [ytot] + ypeaks + [yptot] + [7, 21] * 12 + [7, 22] + ysplit + [f32(1.0)] * 12
    assert len(yvals) == 76
    recs.append(data(21, 3, *yvals))
    recs.append(end(21))
    recs += [title(22, "PS-E Energy End-Use Summary for all ", "Fuel Meters")]
    fcats = [f32(90000.0 + 10 * c) for c in range(12)]
    ftot = f32(sum(fcats))
    fvals = fcats + [ftot] + [f32(1.0)] * 13 + [1, 1] * 13 + [f32(0.0)] * 24
    recs.append(data(22, 3, *fvals))
    recs.append(end(22))
    # The steam meters' page: format 76 again, told apart by its title.
    recs += [title(27, "PS-E Energy End-Use Summary for all ", "Steam Meters")]
    scats = [f32(5000.0 + 7 * c) for c in range(12)]
    stot = f32(sum(scats))
    recs.append(data(27, 3, *(scats + [stot] + [f32(1.0)] * 13 + [1, 1] * 13 + [f32(0.0)] * 24)))
    recs.append(end(27))
    # PS-H of a refrigerant-cooled chiller (format 139): line 1 without data,
    # line 2 the label, the chilled-water loop's name, design capacity,
    # design flow, refrigerant flow and auxiliary power.
    recs += [title(23, "PS-H Loads and Energy Usage for ", "CHILLER-1"), data(23, 1)]
    chv = [f32(-240000.0), f32(480.0), f32(3520.5), f32(0.75)]
    recs.append(data(23, 2, *(text_words("REFG-HX", 4) + text_words("CHW-LOOP", 8) + chv)))
    recs.append(end(23))
    # PS-H of a display fixture (format 134): the caption line, the first
    # attachments with six design values, two further attachments (data
    # lines, record code 1), the month captions, twelve month lines (code 5),
    # the year line (code 6) and the discharge-air line (code 7).
    names = text_words("SALES", 8) + text_words("STORE-METER", 8)
    recs += [title(24, "PS-H Loads and Energy Usage for ", "DAIRY-CASE"), data(24, 1),
             data(24, 2, *(names + [f32(8250.5), f32(95.25), f32(1.375), f32(62.5), f32(14.75), f32(2400.0)])),
             data(24, 3, *(text_words("", 8) + text_words("LIGHTS-METER", 8))),
             data(24, 3, *(text_words("", 8) + text_words("FANS-METER", 8))), data(24, 4)]

    def ps_h_line(code, label, sums, nbins):
        """A PS-H month or year line: the sums, the first bins, the peaks, the
        second bins, the peak times, the third bins."""
        bins = [1] * 12
        vals = [label] + sums + (bins if nbins >= 1 else []) + [f32(v / 100.0) for v in sums]
        vals += (bins if nbins >= 2 else []) + [2, 3] * len(sums) + (bins if nbins >= 3 else [])
        return code, vals

    for m in range(12):
        code, vals = ps_h_line(5, "JAN ", [f32(400000.0 + m), f32(5000.0), f32(60.0)], 1)
        recs.append(data(24, code, *vals))
    fix_year = [f32(5123456.0), f32(61234.5), f32(850.25)]
    code, vals = ps_h_line(6, "YR  ", fix_year, 1)
    assert len(vals) == 25
    recs.append(data(24, code, *vals))
    recs += [data(24, 7, f32(0.5), 37, f32(3.25), 7, 14, 16, f32(92.0), f32(71.5)), end(24)]
    # PS-H of a compressor (131) and of a condenser (132): four sums and two
    # load bins on the year line (41 values).
    comp_year = [f32(123.25), f32(98765.5), f32(43210.75), f32(12.5)]
    cond_year = [f32(456.5), f32(98765.5), f32(2345.25), f32(150.5)]
    for bid, name, year in ((25, "COMP-1", comp_year), (26, "COND-1", cond_year)):
        recs += [title(bid, "PS-H Loads and Energy Usage for ", name), data(bid, 1),
                 data(bid, 2, *(text_words("RACK", 8) + text_words("DISCHARGE", 8) + [f32(1.0)] * 5)), data(bid, 4)]
        code, vals = ps_h_line(6, "YR  ", year, 2)
        assert len(vals) == 41
        recs += [data(bid, code, *vals), end(bid)]
    write("engine.srp", b"".join(frame(r) for r in recs))
    expect("eng_2334001", [fix_year[0]])
    expect("eng_2334002", [fix_year[2]])
    expect("eng_2331001", [comp_year[2]])
    expect("eng_2331002", [comp_year[0]])
    expect("eng_2332001", [cond_year[0]])
    expect("eng_2332002", [cond_year[2]])
    expect("eng_2318003", [chv[0]])
    expect("eng_2318004", [chv[1]])
    expect("eng_2318006", [chv[3]])
    expect("eng_2305005", ycats + [ytot])
    expect("eng_2305001", [ytot])
    expect("eng_2305002", [yptot])
    expect("eng_2305018", ypeaks + [yptot])
    expect("eng_2305185", ysplit)
    expect("eng_2305055", [t for (_, t, _) in el_months])
    expect("eng_2305062", [c[3] for (c, _, _) in el_months])
    expect("eng_2305164", [p[3] for (_, _, p) in el_months])
    expect("eng_2306005", fcats + [ftot])
    expect("eng_2307005", scats + [stot])
    # Economics: ES-E of two rates (type 18), year line 12 and month lines 11.
    recs = [header(0, 4), directory(1, 13), directory(2, 18), directory(3, 18)]
    recs += [data(1, 1, f32(3.0), f32(1.0), f32(1.0), f32(25.0)), end(1)]
    bills = {}
    for bid, rate in ((2, "RATE-ONE"), (3, "RATE-TWO")):
        recs.append(title(bid, "ES-E Summary of Utility-Rate:", rate))
        monthly = []
        for m in range(12):
            total = 1000 * bid + m
            monthly.append(total)
            recs.append(data(bid, 11, "JAN ", 10, 11, f32(1.0), f32(2.0), 3, 4, 5, 6, 7, 8, 9,
                             f32(0.1), total))
        year = sum(monthly)
        recs.append(data(bid, 12, 100, 110, f32(3.0), 30, 40, 50, 60, 70, 80, f32(0.1), year))
        recs.append(end(bid))
        bills[rate] = (monthly, year)
    write("engine.erp", b"".join(frame(r) for r in recs))
    expect("eng_3005013_rate_two", [bills["RATE-TWO"][1]])
    expect("eng_3005032_rate_one", bills["RATE-ONE"][0])


def dates():
    # Weekdays 1 Sunday .. 7 Saturday from 1 March 1900 to 31 December 2050.
    # Without leap days the day of the year after February of a year divisible
    # by 4 is one less, so the weekday is that of the day before.
    leap, noleap = [], []
    d = datetime.date(1900, 3, 1)
    last = datetime.date(2050, 12, 31)
    while d <= last:
        leap.append(d.isoweekday() % 7 + 1)
        e = d - datetime.timedelta(days=1) if d.year % 4 == 0 and d.month > 2 else d
        noleap.append(e.isoweekday() % 7 + 1)
        d += datetime.timedelta(days=1)
    expect("dow_leap", leap)
    expect("dow_noleap", noleap)


dates()
srp_fixture()
lists()
key_files()
lin_fixture()
weather_fixture()
filters()
engine_layout_fixture()
with open(os.path.join(OUT, "expected.txt"), "w") as f:
    f.write("\n".join(EXPECTED) + "\n")
