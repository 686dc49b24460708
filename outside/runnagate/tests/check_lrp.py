#!/usr/bin/env python3
"""Checks the framing of a LOADS report file (.lrp) against the report rules.

The file is a sequence of unformatted records (4-byte little-endian length
before and after each). The first record is the file's header; every other
record is a report data record: N, key, type, then N - 2 words.

The expected selection keys are worked out here from the rules of the
report table (keys, format codes, one report per space, per daylit space,
LS-K's NSP + 1 reports, one or two passes), not read from the file:

  LV-A .. LV-J  key k (LV-C: 1000 + space), format code k
  LS-A 100+p /32, LS-B 200000+10000(p-1)+i /33, LS-C 200+p /48,
  LS-D 300+p /11, LS-E 50000+10000(p-1)+i /37, LS-F 800+p /49,
  LS-G 90000+.. /39 (daylit), LS-H 110000+.. /40 (daylit), LS-I 1300+p /41,
  LS-J 140000+.. /42 (daylit), LS-K 160000+.. i = 1 .. NSP+1 /43,
  LS-L 180000+.. /53

Checks: the selection records come first, in that order and with those
format codes; each selected key has a report (the summaries and LV-C open
with a heading record of 20 words, the other LV reports have none; an end
record last, nothing of the key after its end); no key is
written that was not selected; every line record's count word matches its
length; heading titles of the LS reports; LS-K's last report per pass is the
building's. LS-H, LS-I and LS-L also have their line shapes checked: the
heading lines (the space name on line 1 of the per-space ones), one month
line per month with the month's name and its values, then one year line
just before the end record.

Usage: check_lrp.py FILE --spaces N [--daylit 1,3] [--passes 2]
                    [--lv 1,2,...] [--ls A,B,...]
Prints "lrp ok: ..." and exits 0, or prints each fault and exits 1.
"""
import argparse
import struct
import sys

LS_TITLES = {
    'A': "LS-A Space Peak Loads Summary", 'B': "LS-B Space Peak Load Components",
    'C': "LS-C BuiLding Peak Load Components", 'D': "LS-D Building Monthly Loads Summary",
    'E': "LS-E Space Monthly Load Components", 'F': "LS-F Building Monthly Load Component",
    'G': "LS-G Space Daylighting Summary", 'H': "LS-H Energy Reduction By Daylight",
    'I': "LS-I Energy Reduction By Daylight", 'J': "LS-J Daylight Illuminance Frequency",
    'K': "LS-K Space Input Fuels Summary", 'L': "LS-L Management and Solar Summary",
}


# Line shapes of the monthly reports with mode lines: letter -> (line 1
# values, month-line values, year-line values).
SHAPES = {'H': (8, 26, 25), 'I': (0, 26, 25), 'L': (8, 4, 3)}
MONTHS = ('JAN ', 'FEB ', 'MAR ', 'APR ', 'MAY ', 'JUN ', 'JUL ', 'AUG ', 'SEP ', 'OCT ', 'NOV ', 'DEC ')


def shape_faults(key, letter, recs_k):
    first, month, year = SHAPES[letter]
    lines = [w for _, w in recs_k if w[2] == 1]
    got = [(w[3], w[4] if w[0] > 4 else 0) for w in lines]
    faults = []
    if got[:2] != [(1, first), (2, 0)]:
        faults.append('key %d: heading lines %s, expected %s' % (key, got[:2], [(1, first), (2, 0)]))
    body = got[2:]
    if not body or body[-1] != (4, year):
        faults.append('key %d: no year line 4 of %d values last' % (key, year))
        return faults
    for n, (k, c) in enumerate(body[:-1]):
        if (k, c) != (3, month):
            faults.append('key %d: month line %d is line %d of %d values' % (key, n + 1, k, c))
        elif text(lines[2 + n][5:6]) not in MONTHS:
            faults.append('key %d: month line %d without a month name' % (key, n + 1))
    if not body[:-1]:
        faults.append('key %d: no month lines' % key)
    types = [w[2] for _, w in recs_k]
    if types[-2:] != [1, 7]:
        faults.append('key %d: the year line is not just before the end record' % key)
    return faults


def records(path):
    data = open(path, 'rb').read()
    at, out = 0, []
    while at < len(data):
        if at + 4 > len(data):
            raise ValueError('%s: a record marker cut at byte %d' % (path, at))
        (n,) = struct.unpack_from('<i', data, at)
        if n < 0 or at + 8 + n > len(data):
            raise ValueError('%s: record at byte %d runs past the end' % (path, at))
        (tail,) = struct.unpack_from('<i', data, at + 4 + n)
        if tail != n or n % 4:
            raise ValueError('%s: record at byte %d has bad markers' % (path, at))
        out.append(data[at + 4:at + 4 + n])
        at += 8 + n
    return out


def expected(spaces, daylit, passes, lv, ls):
    sel = []  # (key, format code, letter or None, title)
    for k in sorted(lv):
        if k == 3:
            sel += [(1000 + i, 3, None) for i in range(1, spaces + 1)]
        else:
            sel.append((k, k, None))
    for p in range(1, passes + 1):
        q = 10000 * (p - 1)
        per = lambda base, fmt, letter, which: [(base + q + i, fmt, letter) for i in which]
        allsp = range(1, spaces + 1)
        if 'A' in ls: sel.append((100 + p, 32, 'A'))
        if 'B' in ls: sel += per(200000, 33, 'B', allsp)
        if 'C' in ls: sel.append((200 + p, 48, 'C'))
        if 'D' in ls: sel.append((300 + p, 11, 'D'))
        if 'E' in ls: sel += per(50000, 37, 'E', allsp)
        if 'F' in ls: sel.append((800 + p, 49, 'F'))
        if daylit:
            if 'G' in ls: sel += per(90000, 39, 'G', daylit)
            if 'H' in ls: sel += per(110000, 40, 'H', daylit)
            if 'I' in ls: sel.append((1300 + p, 41, 'I'))
            if 'J' in ls: sel += per(140000, 42, 'J', daylit)
        if 'K' in ls: sel += per(160000, 43, 'K', range(1, spaces + 2))
        if 'L' in ls: sel += per(180000, 53, 'L', allsp)
    return sel


def text(words):
    return b''.join(struct.pack('<i', w) for w in words).decode('latin-1')


def check(path, spaces, daylit, passes, lv, ls):
    faults = []
    recs = records(path)
    if not recs:
        return ['%s: no header record' % path]
    body = []
    for r, raw in enumerate(recs[1:], start=2):
        w = list(struct.unpack('<%di' % (len(raw) // 4), raw))
        if len(w) < 3 or w[0] != len(w) - 1:
            faults.append('record %d: N = %s for %d words' % (r, w[0] if w else None, len(w)))
            continue
        body.append((r, w))
    want = expected(spaces, daylit, passes, lv, ls)
    # The selection records first, in the order of the rules.
    sel = []
    for r, w in body:
        if w[2] != 4 or w[0] != 4 or len(sel) == len(want):
            break
        sel.append((r, w))
    got = [(w[1], w[3]) for _, w in sel]
    if got != [(k, f) for k, f, _ in want]:
        faults.append('selection records %s, expected %s' % (got, [(k, f) for k, f, _ in want]))
    selected = {k: letter for k, _, letter in want}
    rest = body[len(sel):]
    by_key = {}
    for r, w in rest:
        by_key.setdefault(w[1], []).append((r, w))
    for key in by_key:
        if key not in selected:
            faults.append('key %d written but not selected' % key)
    for key, letter in selected.items():
        recs_k = by_key.get(key, [])
        if not recs_k:
            faults.append('key %d selected but no report written' % key)
            continue
        types = [w[2] for _, w in recs_k]
        # The summaries and LV-C open with their heading; the other LV
        # reports have none.
        heading = letter is not None or 1000 < key < 2000
        if heading and types[0] != 6:
            faults.append('key %d: first record of type %d, not the heading' % (key, types[0]))
        if types[-1] != 7 or types.count(7) != 1:
            faults.append('key %d: types %s do not end in one end record' % (key, types))
        for r, w in recs_k:
            t = w[2]
            if t not in (1, 2, 3, 4, 6, 7):
                faults.append('key %d record %d: type %d' % (key, r, t))
            if t == 6 and len(w) != 23:
                faults.append('key %d record %d: heading of %d words' % (key, r, len(w) - 3))
            if t == 1 and w[0] > 4 and w[4] != w[0] - 4:
                faults.append('key %d record %d: line %d counts %d values in %d' % (key, r, w[3], w[4], w[0] - 4))
            if t == 7 and w[0] != 2:
                faults.append('key %d record %d: end record with N = %d' % (key, r, w[0]))
        if not heading and 6 in types:
            faults.append('key %d: a heading record in a report without one' % key)
        if letter in SHAPES and types[0] == 6:
            faults += shape_faults(key, letter, recs_k)
        if letter and types[0] == 6:
            title = text(recs_k[0][1][3:12]).rstrip()
            expect = LS_TITLES[letter]
            if letter == 'K' and (key % 10000) == spaces + 1:
                expect = "LS-K Building Input Fuels Summary"
            if title != expect:
                faults.append('key %d: title %r, expected %r' % (key, title, expect))
    for i in range(1, spaces + 1):
        if i in daylit:
            continue
        for p in range(1, passes + 1):
            for base in (90000, 110000, 140000):
                if base + 10000 * (p - 1) + i in by_key:
                    faults.append('undaylit space %d has key %d' % (i, base + 10000 * (p - 1) + i))
    if not faults:
        print('lrp ok: %d selection records, %d reports, %d records' % (len(sel), len(selected), len(rest)))
    return faults


def main():
    a = argparse.ArgumentParser()
    a.add_argument('file')
    a.add_argument('--spaces', type=int, required=True)
    a.add_argument('--daylit', default='')
    a.add_argument('--passes', type=int, default=1)
    a.add_argument('--lv', default='')
    a.add_argument('--ls', default='')
    o = a.parse_args()
    daylit = [int(x) for x in o.daylit.split(',') if x]
    lv = [int(x) for x in o.lv.split(',') if x]
    ls = [x for x in o.ls.split(',') if x]
    try:
        faults = check(o.file, o.spaces, daylit, o.passes, lv, ls)
    except (OSError, ValueError) as e:
        faults = [str(e)]
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
