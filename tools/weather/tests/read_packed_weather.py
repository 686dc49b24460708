#!/usr/bin/env python3
"""Independent reader of the packed weather file, for the tests.

Written from the file format's description alone: 24 records framed by int32
byte counts (6200), each a 14-word block header and 1,536 packed words (16 day
slots x 24 hours x 4 words) of bit fields. It decodes a packed file and checks
every hour against the EPW file it was made from, converting the EPW values to
the file's units with its own formulas (Buck's vapour-pressure equations and
the psychrometer equation in inch-pound units).

usage: read_packed_weather.py PACKED.bin SOURCE.epw [GROUND_DEPTH_M]
Exit status 0 when every check passes; 1 with the failures listed otherwise.
"""
import math
import struct
import sys

MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def field(w, low_bits, high_div=None):
    """(w mod 2^low_bits) / 2^high_div with truncating arithmetic."""
    r = w if low_bits is None else math.fmod(w, 2 ** low_bits)
    r = int(r)
    return trunc_div(r, 2 ** high_div) if high_div else r


def decode_hour(w1, w2, w3, w4):
    return {
        "wet_bulb": field(w1, 16, 8) - 99,
        "dry_bulb": field(w1, 8) - 99,
        "pressure": trunc_div(w1, 65536) * 0.1 + 15,
        "cloud": field(w2, 10, 6),
        "snow": field(w2, 6, 5),
        "rain": field(w2, 5, 4),
        "wind_dir": field(w2, 4),
        "humidity": trunc_div(w3, 128) * 0.0001,
        "density": field(w3, 7) * 0.001 + 0.02,
        "enthalpy": trunc_div(w4, 2048) * 0.5 - 30,
        "solar_total": trunc_div(w2, 1048576),
        "solar_direct": field(w2, 20, 10),
        "cloud_type": field(w4, 11, 7),
        "wind_speed": field(w4, 7),
    }


def read_packed(path):
    data = open(path, "rb").read()
    if len(data) != 24 * 6208:
        raise SystemExit("%s: %d bytes, expected %d" % (path, len(data), 24 * 6208))
    records = []
    for r in range(24):
        base = r * 6208
        lead, = struct.unpack_from("<i", data, base)
        trail, = struct.unpack_from("<i", data, base + 4 + 6200)
        if lead != 6200 or trail != 6200:
            raise SystemExit("%s: record %d framing %d/%d" % (path, r + 1, lead, trail))
        body = data[base + 4: base + 4 + 6200]
        header = {
            "station": body[0:20].decode("latin-1"),
            "year": struct.unpack_from("<i", body, 20)[0],
            "latitude": struct.unpack_from("<f", body, 24)[0],
            "longitude": struct.unpack_from("<f", body, 28)[0],
            "time_zone": struct.unpack_from("<i", body, 32)[0],
            "block": struct.unpack_from("<i", body, 36)[0],
            "coded": struct.unpack_from("<i", body, 40)[0],
            "clearness": struct.unpack_from("<f", body, 44)[0],
            "ground": struct.unpack_from("<f", body, 48)[0],
            "format_minus_1": struct.unpack_from("<i", body, 52)[0],
        }
        words = struct.unpack_from("<1536i", body, 56)
        records.append((header, words))
    return records


# ---- EPW side, own conversions ---------------------------------------------

def vapour_pressure_pa(t_c):
    if t_c >= 0:
        return 611.21 * math.exp((18.678 - t_c / 234.5) * (t_c / (257.14 + t_c)))
    return 611.15 * math.exp((23.036 - t_c / 333.7) * (t_c / (279.82 + t_c)))


def humidity_ratio(t_dp_c, p_pa):
    e = vapour_pressure_pa(t_dp_c)
    return 0.621945 * e / (p_pa - e)


def wet_bulb_f(t_f, w, p_pa):
    """Psychrometer equation (inch-pound), solved by bisection. The wetted-bulb
    relation holds when it has a root at or above 32 F, else the iced-bulb one."""
    def w_of(twb_f, ice):
        twb_c = (twb_f - 32) / 1.8
        ws = humidity_ratio(twb_c, p_pa)
        if not ice:
            return ((1093 - 0.556 * twb_f) * ws - 0.240 * (t_f - twb_f)) / (1093 + 0.444 * t_f - twb_f)
        return ((1220 - 0.04 * twb_f) * ws - 0.240 * (t_f - twb_f)) / (1220 + 0.444 * t_f - 0.48 * twb_f)
    liquid = t_f > 32 and w_of(32.0, False) <= w
    lo, hi = (32.0, t_f) if liquid else (-150.0, min(t_f, 32.0))
    if w_of(hi, not liquid) <= w:
        return hi
    for _ in range(80):
        mid = 0.5 * (lo + hi)
        if w_of(mid, not liquid) < w:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def read_epw(path):
    lines = open(path, encoding="latin-1").read().splitlines()
    loc = lines[0].split(",")
    ground = lines[3].split(",")
    depths = []
    n = int(ground[1])
    for d in range(n):
        b = 2 + 16 * d
        depths.append((float(ground[b]), [float(x) for x in ground[b + 4: b + 16]]))
    rows = []
    for l in lines[8:]:
        if not l.strip():
            continue
        f = l.split(",")
        if int(f[1]) == 2 and int(f[2]) == 29:
            continue
        rows.append(f)
    return loc, depths, rows


def main():
    packed, epw_path = sys.argv[1], sys.argv[2]
    want_depth = float(sys.argv[3]) if len(sys.argv) > 3 else 2.0
    records = read_packed(packed)
    loc, depths, rows = read_epw(epw_path)
    failures = []

    def check(ok, what):
        if not ok and len(failures) < 40:
            failures.append(what)

    # Block headers.
    station = (loc[1].strip()[:20]).ljust(20)
    lat, lon, tz = float(loc[6]), float(loc[7]), float(loc[8])
    near = min(depths, key=lambda d: abs(d[0] - want_depth)) if depths else None
    for r, (h, words) in enumerate(records, start=1):
        m = (r + 1) // 2
        check(h["block"] == r, "record %d: block %d" % (r, h["block"]))
        check(h["station"] == station, "record %d: station %r" % (r, h["station"]))
        check(h["year"] == int(rows[0][0]), "record %d: year %d" % (r, h["year"]))
        check(abs(h["latitude"] - lat) < 1e-4, "record %d: latitude" % r)
        check(abs(h["longitude"] + lon) < 1e-4, "record %d: longitude %f" % (r, h["longitude"]))
        check(h["time_zone"] == round(-tz), "record %d: time zone" % r)
        check(h["coded"] != 0 and h["format_minus_1"] + 1 == 6, "record %d: format code" % r)
        if near:
            g = near[1][m - 1] * 1.8 + 32 + 460
            check(abs(h["ground"] - g) < 1e-3, "record %d: ground %f, expected %f" % (r, h["ground"], g))
        # Day slots past the month's end stay empty.
        last = 16 if r % 2 else MONTH_DAYS[m - 1] - 16
        check(all(x == 0 for x in words[last * 96:]), "record %d: unused day slots not empty" % r)

    # Hours.
    worst = {}
    i = 0
    for m in range(1, 13):
        for d in range(1, MONTH_DAYS[m - 1] + 1):
            r = 2 * m - 1 + (d - 1) // 16
            slot = (d - 1) % 16 + 1
            words = records[r - 1][1]
            for hr in range(1, 25):
                at = (slot - 1) * 96 + 4 * hr - 4
                v = decode_hour(*words[at:at + 4])
                f = rows[i]
                i += 1
                check(int(f[1]) == m and int(f[2]) == d and int(f[3]) == hr, "EPW row order at %d/%d %d" % (m, d, hr))
                tdb = float(f[6])
                tdp = min(float(f[7]), tdb)
                p = float(f[9])
                t_f = tdb * 1.8 + 32
                w = humidity_ratio(tdp, p)
                p_inhg = p / 3386.389
                expect = {
                    "dry_bulb": (t_f, 0.5),
                    "pressure": (p_inhg, 0.05),
                    "humidity": (w, 0.0001),
                    "density": (p_inhg * 70.726 / (53.352 * (t_f + 459.67) * (1 + 1.6078 * w)), 0.001),
                    "enthalpy": (0.240 * t_f + w * (1061 + 0.444 * t_f), 0.5),
                    "wet_bulb": (wet_bulb_f(t_f, w, p), 1.0),
                    "solar_total": (float(f[13]) / 3.154591, 0.5),
                    "solar_direct": (float(f[14]) / 3.154591, 0.5),
                    "wind_speed": (float(f[21]) * 3600 / 1852, 0.5),
                }
                for k, (x, tol) in expect.items():
                    err = abs(v[k] - x)
                    worst[k] = max(worst.get(k, 0), err)
                    check(err <= tol + 1e-6, "%d/%d hour %d %s: file %s, EPW gives %.5f" % (m, d, hr, k, v[k], x))
                check(v["cloud"] == int(f[22]), "%d/%d hour %d cloud %d vs %s" % (m, d, hr, v["cloud"], f[22]))
                check(v["wind_dir"] == int(math.floor(float(f[20]) / 22.5 + 0.5)) % 16,
                      "%d/%d hour %d wind direction code %d vs %s deg" % (m, d, hr, v["wind_dir"], f[20]))
                check(v["cloud_type"] <= 15 and v["snow"] in (0, 1) and v["rain"] in (0, 1), "flags")
    check(i == 8760 and len(rows) == 8760, "hour count %d / %d" % (i, len(rows)))
    print("largest differences:", ", ".join("%s %.5f" % kv for kv in sorted(worst.items())))
    if failures:
        print("FAILED:")
        for x in failures:
            print("  " + x)
        return 1
    print("all 8760 hours agree within the packing steps")
    return 0


if __name__ == "__main__":
    sys.exit(main())
