#!/usr/bin/env python3
"""Independent check of a weather file with computed sky values.

usage: check_sky_weather.py GENERATED SOURCE_PACKED LATITUDE LONGITUDE_WEST

Reads both packed files with its own decoder (24 records framed by int32 byte
counts of 6200; a 14-word block header and 1,536 packed words each), and
checks:
- every hour's four packed words of the generated file equal the source's
  (so every decoded value is the source's, within no step at all);
- every block header: station text, year, time zone and format code as the
  source's, latitude and longitude as given, block number 1-24;
- the clearness number of each block: the block's measured global horizontal
  radiation (the file's total horizontal field) over the clear-sky global of
  the engine's clear-sky model for those days (a clearness number of 1, the
  sun at the middle of each hour it is up);
- the ground temperature of each block from the first harmonic of the year's
  daily mean dry-bulb, at 2 m of soil of diffusivity 0.05 m2/day;
- the clear-sky daily sums against the extraterrestrial daily radiation on a
  horizontal surface (solar constant 433.3 Btu/ft2 h): between 55 % and 85 %
  of it on every day with a sun well up (physics of a clear atmosphere).
Exit status 0 when all pass; 1 with the failures listed.
"""
import math
import struct
import sys

MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def read(path):
    data = open(path, "rb").read()
    if len(data) != 24 * 6208:
        raise SystemExit("%s: %d bytes, expected %d" % (path, len(data), 24 * 6208))
    recs = []
    for r in range(24):
        base = r * 6208
        head, = struct.unpack_from("<i", data, base)
        tail, = struct.unpack_from("<i", data, base + 6204)
        if head != 6200 or tail != 6200:
            raise SystemExit("%s: record %d framing %d/%d" % (path, r + 1, head, tail))
        body = data[base + 4: base + 6204]
        ints = struct.unpack_from("<14i", body, 0)
        reals = struct.unpack_from("<14f", body, 0)
        words = struct.unpack_from("<1536i", body, 56)
        recs.append({"station": body[0:20], "year": ints[5], "lat": reals[6], "lon": reals[7], "tz": ints[8],
                     "block": ints[9], "coded": ints[10], "clear": reals[11], "ground": reals[12],
                     "fmt": ints[13], "words": words})
    return recs


def block_days(block):
    month = (block + 1) // 2
    before = sum(MONTH_DAYS[:month - 1])
    if block % 2 == 1:
        return before + 1, before + 16
    return before + 17, before + MONTH_DAYS[month - 1]


def hours_of(recs):
    """(total horizontal, dry bulb) per hour of the year, from the bit fields."""
    out = []
    for block in range(1, 25):
        first, last = block_days(block)
        words = recs[block - 1]["words"]
        for d in range(first, last + 1):
            slot = d - first
            for h in range(24):
                at = slot * 96 + 4 * h
                w1, w2 = words[at], words[at + 1]
                out.append((w2 // 1048576, w1 % 256 - 99))
    return out


def clear_day(day, lat_deg, lon_west_deg, tz_west):
    x = 0.01721 * day
    c1, s1 = math.cos(x), math.sin(x)
    c2, s2 = math.cos(2 * x), math.sin(2 * x)
    c3, s3 = math.cos(3 * x), math.sin(3 * x)
    decl = 0.00527 - 0.4001 * c1 - 0.003996 * c2 - 0.00424 * c3 + 0.0672 * s1
    eot = 0.0000696 + 0.00706 * c1 - 0.0533 * c2 - 0.00157 * c3 - 0.122 * s1 - 0.156 * s2 - 0.00556 * s3
    a = 368.44 + 24.52 * c1 - 1.14 * c2 - 1.09 * c3 + 0.58 * s1 - 0.18 * s2 + 0.28 * s3
    if lat_deg < 0:
        c1, s1, c3, s3 = -c1, -s1, -c3, -s3
    b = 0.1717 - 0.0344 * c1 + 0.0032 * c2 + 0.0024 * c3 - 0.0043 * s1 - 0.0008 * s3
    c = 0.0905 - 0.041 * c1 + 0.0073 * c2 + 0.0015 * c3 - 0.0034 * s1 + 0.0004 * s2 - 0.0006 * s3
    lat, lon = math.radians(lat_deg), math.radians(lon_west_deg)
    total = 0.0
    for hour in range(1, 25):
        ha = (hour - 12 + tz_west + eot - 0.5) * math.pi / 12 - lon
        ha = math.atan2(math.sin(ha), math.cos(ha))
        cz = math.sin(lat) * math.sin(decl) + math.cos(lat) * math.cos(decl) * math.cos(ha)
        if cz < 0.001:
            continue
        if cz < 0.2588:
            zen = math.degrees(math.acos(min(1.0, cz)))
            e = -b / (cz + 0.15 * (93.885 - zen) ** -1.253)
        else:
            e = -b / cz
        dn = a * math.exp(e)
        total += dn * cz + dn * c
    return total, decl


def extraterrestrial_day(day, lat_deg, decl):
    lat = math.radians(lat_deg)
    t = -math.tan(lat) * math.tan(decl)
    if t >= 1:
        return 0.0
    ws = math.pi if t <= -1 else math.acos(t)
    e0 = 1 + 0.033 * math.cos(2 * math.pi * day / 365)
    return 24 / math.pi * 433.3 * e0 * (math.cos(lat) * math.cos(decl) * math.sin(ws) +
                                        ws * math.sin(lat) * math.sin(decl))


def main():
    gen_path, src_path, lat, lon = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    gen, src = read(gen_path), read(src_path)
    bad = []

    def check(ok, text):
        if not ok and len(bad) < 40:
            bad.append(text)

    for r in range(24):
        g, s = gen[r], src[r]
        check(g["words"] == s["words"], "record %d: packed hours differ from the source" % (r + 1))
        check(g["station"] == s["station"], "record %d: station %r" % (r + 1, g["station"]))
        for k in ("year", "tz", "coded", "fmt"):
            check(g[k] == s[k], "record %d: %s %r, source %r" % (r + 1, k, g[k], s[k]))
        check(g["block"] == r + 1, "record %d: block %d" % (r + 1, g["block"]))
        check(abs(g["lat"] - lat) < 1e-4, "record %d: latitude %f" % (r + 1, g["lat"]))
        check(abs(g["lon"] - lon) < 1e-4, "record %d: longitude %f" % (r + 1, g["lon"]))

    hours = hours_of(src)
    tz = src[0]["tz"]
    # Clearness numbers.
    for block in range(1, 25):
        first, last = block_days(block)
        measured = sum(hours[(d - 1) * 24 + h][0] for d in range(first, last + 1) for h in range(24))
        clear = sum(clear_day(d, lat, lon, tz)[0] for d in range(first, last + 1))
        want = measured / clear if clear > 0 else 1.0
        got = gen[block - 1]["clear"]
        check(abs(got - want) <= 1e-5 * max(1.0, abs(want)), "block %d: clearness %.6f, model %.6f" % (block, got, want))
    # Ground temperatures.
    w = 2 * math.pi / 365
    daily = [sum(hours[(d - 1) * 24 + h][1] for h in range(24)) / 24.0 for d in range(1, 366)]
    mean = sum(daily) / 365
    ca = sum(t * math.cos(w * (i + 1)) for i, t in enumerate(daily)) * 2 / 365
    sa = sum(t * math.sin(w * (i + 1)) for i, t in enumerate(daily)) * 2 / 365
    k = math.sqrt(math.pi / (365 * 0.05))
    for block in range(1, 25):
        first, last = block_days(block)
        ph = w * (first + last) / 2 - 2 * k
        want = mean + math.exp(-2 * k) * (ca * math.cos(ph) + sa * math.sin(ph)) + 460
        got = gen[block - 1]["ground"]
        check(abs(got - want) < 1e-3, "block %d: ground %.4f R, model %.4f R" % (block, got, want))
    # The clear-sky model against the top of the atmosphere.
    for d in range(1, 366):
        clear, decl = clear_day(d, lat, lon, tz)
        top = extraterrestrial_day(d, lat, decl)
        if top > 500:
            ratio = clear / top
            check(0.55 < ratio < 0.85, "day %d: clear-sky %.1f over extraterrestrial %.1f Btu/ft2 = %.3f" %
                  (d, clear, top, ratio))
    if bad:
        print("\n".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
