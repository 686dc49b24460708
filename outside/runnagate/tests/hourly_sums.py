#!/usr/bin/env python3
"""Checks the monthly loads summaries LS-D and LS-E of a LOADS report file
(.lrp) against sums and extremes formed here from the run's saved hourly
report (HRPLDS01.BIN) of the same quantities.

Both files are sequences of unformatted records: a 4-byte little-endian
length before and after each record, the record's 32-bit words between.

The saved hourly file:
  record 1      the file's header (158 words; word 0 the number of reports)
  per report    its record of 47 words (the block count in word 46), then
                one record per block: 8 name words, the block type + 1000,
                the item count n and the n item numbers
  per hour      month, day and hour in words 1-3, the value count in word 4,
                then the values of every report, block and item in order
                (word 0 counts the hours)
  the end       a record of six words whose word 4 is 1 and the rest 0

The report file: a header record, then report data records N, key, type,
words; a line record (type 1) has its line number and value count first.

The hourly report must hold, every hour of every real pass, the GLOBAL
items 2-4, 10, 11 (month, day, hour, dry-bulb, wet-bulb), the BUILDING-LOADS
items 1, 19, 37 (heating and cooling loads, electric power) and the
space's items 2, 4, 6-9, 12-24 (its sensible load and the components).

LS-D (key 300 + pass), month line values: 1 month name, 2 cooling MBtu,
3-4 the cooling peak's day and hour, 5-6 its dry- and wet-bulb, 7 the peak
(kBtu/h), 8-13 the same for heating, 14 electric energy (kWh), 15 the
largest electric power (kW); line 5 the year's three energies, line 6 the
year's peaks. Peaks start from 0 and keep the earlier hour on ties.

LS-E (key 50000 + 10000 (pass - 1) + space), month line values: 1-11 the
heating hours' components and 12 their sum, 13 the month's name, 14-24 the
cooling hours' components and 25 their sum, 26-29 the cooling hours'
latent parts of components 5, 8, 10, 11 and 30 their sum; the year line
the same without the name. A heating hour is one whose sensible load is
not above 0.

Usage: hourly_sums.py HOURLY LRP --design-days N [--space 1]
Prints "hourly sums ok: ..." and exits 0, or prints each fault and exits 1.
"""
import argparse
import struct
import sys

from check_lrp import records   # the unformatted-record framing of both files

KWH_PER_BTU = 1.0 / 3412.14   # 1 kWh = 3,412.14 Btu
MONTH_DAYS = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)
MONTH_NAMES = ('JAN ', 'FEB ', 'MAR ', 'APR ', 'MAY ', 'JUN ', 'JUL ', 'AUG ', 'SEP ', 'OCT ', 'NOV ', 'DEC ')

# LS-E's components from the space's hourly items: sensible items, latent
# items (the latent ones only for components 5, 8, 10, 11).
COMPONENTS = [
    ((12, 15), ()),     # 1 exterior walls and doors
    ((13,), ()),        # 2 roofs
    ((16,), ()),        # 3 interior walls
    ((17,), ()),        # 4 underground surfaces
    ((4,), (23,)),      # 5 infiltration
    ((14,), ()),        # 6 window conduction
    ((9,), ()),         # 7 window solar
    ((7,), (8,)),       # 8 people
    ((18, 19), ()),     # 9 lighting and task lighting
    ((6,), (20,)),      # 10 equipment
    ((21,), (22,)),     # 11 sources
]


def ints(raw):
    return list(struct.unpack('<%di' % (len(raw) // 4), raw))


def floats(raw):
    return list(struct.unpack('<%df' % (len(raw) // 4), raw))


def read_hourly(path):
    """The hours of the saved report: a list of dicts {(type, item): value}
    with 'month', 'day', 'hour'."""
    recs = records(path)
    if not recs:
        raise ValueError('%s: no header record' % path)
    nrep = ints(recs[0])[0]
    at = 1
    layout = []   # (block type, item) of each value in order
    for r in range(nrep):
        if at >= len(recs) or len(recs[at]) != 47 * 4:
            raise ValueError('%s: report %d has no 47-word record' % (path, r + 1))
        nblocks = ints(recs[at])[46]
        at += 1
        for b in range(nblocks):
            w = ints(recs[at])
            at += 1
            kind, n = w[8] - 1000, w[9]
            if len(w) != 10 + n:
                raise ValueError('%s: block record of %d words for %d items' % (path, len(w), n))
            layout += [(kind, item) for item in w[10:10 + n]]
    hours = []
    while at < len(recs):
        w = ints(recs[at])
        if len(w) == 6 and w[4] == 1 and w[1] == 0:
            break
        if w[4] != len(layout) or len(w) != 5 + len(layout):
            raise ValueError('%s: hour record %d holds %d values, the blocks %d' % (path, at + 1, w[4], len(layout)))
        v = floats(recs[at])[5:]
        h = dict(zip(layout, v))
        h['month'], h['day'], h['hour'] = w[1], w[2], w[3]
        hours.append(h)
        at += 1
    else:
        raise ValueError('%s: no end record' % path)
    return hours


def read_lines(path):
    """Line records by key: {key: [(line number, [raw words])]}."""
    out = {}
    for raw in records(path)[1:]:
        w = ints(raw)
        if len(w) >= 4 and w[2] == 1:
            out.setdefault(w[1], []).append((w[3], raw[16:]))
    return out


def value(raw, k, kind='f'):
    """Value k (1-based) of a line record's words after the line number."""
    return struct.unpack_from('<' + kind, raw, 4 * k)[0]


class Month:
    def __init__(self):
        self.cool = self.heat = self.elec = 0.0
        self.hours = 0
        self.peak = {'cool': [0.0, 0, 0, 0.0, 0.0], 'heat': [0.0, 0, 0, 0.0, 0.0]}
        self.max_elec = 0.0
        self.heat_comp = [0.0] * 11
        self.cool_comp = [0.0] * 11
        self.latent = [0.0] * 4


def sums(hours):
    months = [Month() for _ in range(13)]   # 1-12
    for h in hours:
        m = months[h['month']]
        m.hours += 1
        heat, cool, power = h[(153, 1)], h[(153, 19)], h[(153, 37)]
        m.cool += cool
        m.heat += heat
        m.elec += power
        if cool > m.peak['cool'][0]:
            m.peak['cool'] = [cool, h['day'], h['hour'], h[(114, 10)], h[(114, 11)]]
        if heat < m.peak['heat'][0]:
            m.peak['heat'] = [heat, h['day'], h['hour'], h[(114, 10)], h[(114, 11)]]
        m.max_elec = max(m.max_elec, power)
        heating = h[(70, 2)] <= 0.0
        lat = 0
        for c, (sens, latent) in enumerate(COMPONENTS):
            s = sum(h[(70, i)] for i in sens)
            (m.heat_comp if heating else m.cool_comp)[c] += s
            if latent:
                if not heating:
                    m.latent[lat] += sum(h[(70, i)] for i in latent)
                lat += 1
    return months


def near(a, b, rel, ab):
    return abs(a - b) <= ab + rel * abs(b)


def check_lsd(lines, key, months, faults):
    got = lines.get(key, [])
    month_lines = [raw for k, raw in got if k == 3]
    if len(month_lines) != 12:
        faults.append('key %d: %d month lines' % (key, len(month_lines)))
        return
    cool = heat = elec = 0.0
    max_cool = min_heat = max_elec = 0.0
    for mo, raw in enumerate(month_lines, start=1):
        m = months[mo]
        def cmp(what, got_v, want, rel=2e-5, ab=1e-6):
            if not near(got_v, want, rel, ab):
                faults.append('key %d month %d %s: %r, hours give %r' % (key, mo, what, got_v, want))
        cmp('cooling MBtu', value(raw, 2), m.cool * 1e-6)
        cmp('heating MBtu', value(raw, 8), m.heat * 1e-6)
        cmp('electric kWh', value(raw, 14), m.elec * KWH_PER_BTU, 2e-5, 1e-3)
        cmp('largest electric kW', value(raw, 15), m.max_elec * KWH_PER_BTU, 1e-5, 1e-6)
        for side, at in (('cool', 3), ('heat', 9)):
            p = m.peak[side]
            cmp(side + ' peak', value(raw, at + 4), p[0] * 1e-3, 1e-5, 1e-7)
            if p[0] != 0.0:
                for k, name in ((0, 'day'), (1, 'hour')):
                    if value(raw, at + k, 'i') != p[1 + k]:
                        faults.append('key %d month %d %s peak %s %d, hours give %d' %
                                      (key, mo, side, name, value(raw, at + k, 'i'), p[1 + k]))
                cmp(side + ' peak dry-bulb', value(raw, at + 2), p[3], 0, 1e-4)
                cmp(side + ' peak wet-bulb', value(raw, at + 3), p[4], 0, 1e-4)
        cool += m.cool * 1e-6
        heat += m.heat * 1e-6
        elec += m.elec * KWH_PER_BTU
        max_cool = max(max_cool, m.peak['cool'][0] * 1e-3)
        min_heat = min(min_heat, m.peak['heat'][0] * 1e-3)
        max_elec = max(max_elec, m.max_elec * KWH_PER_BTU)
    year = dict(got)
    for line, want in ((5, (cool, heat, elec)), (6, (max_cool, min_heat, max_elec))):
        if line not in year:
            faults.append('key %d: no line %d' % (key, line))
            continue
        for k, w in enumerate(want, start=1):
            if not near(value(year[line], k), w, 2e-5, 1e-6):
                faults.append('key %d line %d value %d: %r, hours give %r' % (key, line, k, value(year[line], k), w))


def check_lse(lines, key, months, faults):
    got = lines.get(key, [])
    month_lines = [raw for k, raw in got if k == 2]
    year_lines = [raw for k, raw in got if k == 3]
    if len(year_lines) != 1:
        faults.append('key %d: %d year lines' % (key, len(year_lines)))
        return
    # A month line is written at the end of each month the pass ran through
    # (a design-day pass: the design days' months, in their order); its
    # month is the name it carries.
    named = []
    for raw in month_lines:
        name = struct.unpack_from('<4s', raw, 4 * 13)[0].decode('latin-1')
        if name not in MONTH_NAMES:
            faults.append('key %d: a month line named %r' % (key, name))
            return
        named.append((MONTH_NAMES.index(name) + 1, raw))
    ran = sorted({mo for mo in range(1, 13) if months[mo].hours})
    if sorted(mo for mo, _ in named) != ran:
        faults.append('key %d: month lines %s, the hours run through months %s' % (key, [mo for mo, _ in named], ran))
        return
    total = Month()
    def cmp(where, k, want):
        got_v = value(where[1], k)
        # The month sums are single-precision hourly adds: allow 2e-5 of the
        # month's hours of the component's size.
        if not near(got_v, want, 2e-5, 0.05 + where[2]):
            faults.append('key %d %s value %d: %r, hours give %r' % (key, where[0], k, got_v, want))
    for mo, raw in named:
        m = months[mo]
        scale = 2e-5 * (sum(abs(x) for x in m.heat_comp + m.cool_comp + m.latent))
        where = ('month %d' % mo, raw, scale)
        for c in range(11):
            cmp(where, 1 + c, m.heat_comp[c])
            cmp(where, 14 + c, m.cool_comp[c])
            total.heat_comp[c] += m.heat_comp[c]
            total.cool_comp[c] += m.cool_comp[c]
        cmp(where, 12, sum(m.heat_comp))
        cmp(where, 25, sum(m.cool_comp))
        for c in range(4):
            cmp(where, 26 + c, m.latent[c])
            total.latent[c] += m.latent[c]
        cmp(where, 30, sum(m.latent))
    scale = 2e-5 * (sum(abs(x) for x in total.heat_comp + total.cool_comp + total.latent))
    where = ('year', year_lines[0], scale)
    for c in range(11):
        cmp(where, 1 + c, total.heat_comp[c])
        cmp(where, 13 + c, total.cool_comp[c])
    cmp(where, 12, sum(total.heat_comp))
    cmp(where, 24, sum(total.cool_comp))
    for c in range(4):
        cmp(where, 25 + c, total.latent[c])
    cmp(where, 29, sum(total.latent))


def main():
    a = argparse.ArgumentParser()
    a.add_argument('hourly')
    a.add_argument('lrp')
    a.add_argument('--design-days', type=int, required=True)
    a.add_argument('--space', type=int, default=1)
    o = a.parse_args()
    faults = []
    try:
        hours = read_hourly(o.hourly)
        lines = read_lines(o.lrp)
        # Pass 1: the design days' real hours; pass 2: the weather file's.
        split = 24 * o.design_days
        passes = [hours[:split], hours[split:]] if o.design_days else [hours]
        if o.design_days and len(hours[split:]) != 24 * sum(MONTH_DAYS):
            faults.append('%d weather-file hours, not a year' % len(hours[split:]))
        for p, hs in enumerate(passes, start=1):
            months = sums(hs)
            check_lsd(lines, 300 + p, months, faults)
            check_lse(lines, 50000 + 10000 * (p - 1) + o.space, months, faults)
        heat = sum(h[(153, 1)] for h in hours)
        cool = sum(h[(153, 19)] for h in hours)
    except (OSError, ValueError, KeyError) as e:
        faults.append('%s: %s' % (type(e).__name__, e))
    for f in faults:
        print(f)
    if not faults:
        print('hourly sums ok: %d hours, %d passes, heating %.6g and cooling %.6g Btu' %
              (len(hours), len(passes), heat, cool))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
