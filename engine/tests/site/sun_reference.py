#!/usr/bin/env python3
"""Sun position from the NOAA general solar-position formulas.

Usage: sun_reference.py LAT LON_WEST TZ_WEST

For every day of a 365-day year and every hour h (1-24, the hour ending at h
local standard time) during which the sun stays at least 2 degrees above the
horizon, prints "day hour altitude azimuth" (degrees; azimuth clockwise from
north) of the middle of the hour. Longitude and time zone count west of
Greenwich as positive. Standard library only.
"""
import math
import sys


def position(lat, lon_west, tz_west, day, minutes):
    """Altitude and azimuth (degrees) at `minutes` after local standard midnight of `day`."""
    hour = minutes / 60.0
    g = 2.0 * math.pi / 365.0 * (day - 1 + (hour - 12.0) / 24.0)
    eqtime = 229.18 * (0.000075 + 0.001868 * math.cos(g) - 0.032077 * math.sin(g)
                       - 0.014615 * math.cos(2 * g) - 0.040849 * math.sin(2 * g))
    decl = (0.006918 - 0.399912 * math.cos(g) + 0.070257 * math.sin(g)
            - 0.006758 * math.cos(2 * g) + 0.000907 * math.sin(2 * g)
            - 0.002697 * math.cos(3 * g) + 0.00148 * math.sin(3 * g))
    # NOAA counts longitude and zone east positive.
    lon_east = -lon_west
    tz_east = -tz_west
    time_offset = eqtime + 4.0 * lon_east - 60.0 * tz_east
    tst = minutes + time_offset
    ha = math.radians(tst / 4.0 - 180.0)
    phi = math.radians(lat)
    cos_zen = math.sin(phi) * math.sin(decl) + math.cos(phi) * math.cos(decl) * math.cos(ha)
    cos_zen = max(-1.0, min(1.0, cos_zen))
    zen = math.acos(cos_zen)
    alt = 90.0 - math.degrees(zen)
    sz = math.sin(zen)
    if sz < 1e-9:
        return alt, 0.0
    # Azimuth from north by the cosine rule of the triangle pole - zenith -
    # sun: cos(az) = (sin decl - sin lat cos zen) / (cos lat sin zen), the
    # morning value; afternoon hours mirror it.
    x = (math.sin(decl) - math.sin(phi) * cos_zen) / (math.cos(phi) * sz)
    x = max(-1.0, min(1.0, x))
    theta = math.degrees(math.acos(x))
    tha = math.degrees(ha)
    while tha > 180.0:
        tha -= 360.0
    while tha <= -180.0:
        tha += 360.0
    if tha > 0.0:
        theta = 360.0 - theta
    return alt, theta % 360.0


def main():
    lat, lon_west, tz_west = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
    out = []
    for day in range(1, 366):
        for h in range(1, 25):
            start = (h - 1) * 60.0
            ends = [position(lat, lon_west, tz_west, day, start + m)[0] for m in (0.0, 30.0, 60.0)]
            if min(ends) < 2.0:
                continue
            alt, az = position(lat, lon_west, tz_west, day, start + 30.0)
            out.append("%d %d %.5f %.5f" % (day, h, alt, az))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
