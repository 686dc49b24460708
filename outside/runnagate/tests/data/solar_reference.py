#!/usr/bin/env python3
"""Solar transmitted by a vertical window, month by month, from an EPW year.

Usage: solar_reference.py EPW AZIMUTH AREA SC [--no-sky]

An independent hourly calculation for the solar-box tests: for each EPW
hour (the hour ending at the row's hour, local standard time) the sun's
position at the middle of the hour by the NOAA general solar-position
formulas; on a vertical window of outward AZIMUTH (degrees clockwise from
north) the beam is the direct normal times the incidence cosine, the sky
diffuse half the diffuse horizontal (isotropic sky, the window sees half the
sky) and the ground reflection half the global horizontal times a
reflectance of 0.2. The glass (simple glass of shading coefficient SC) lets
through SC times the clear reference pane's transmittance: a cubic in the
incidence cosine for the beam, its hemispherical value for the diffuse and
the ground reflection. AREA is the glass area in ft2; the output is the
transmitted solar in Btu, one line per month ("MONTH BEAM OTHER TOTAL")
and a line "YEAR BEAM OTHER TOTAL".

--no-sky takes a sky without diffuse: the diffuse horizontal is 0 and the
global horizontal is the direct normal times the cosine of the zenith angle.
Standard library only.
"""
import csv
import math
import sys

# Clear reference pane: direct transmittance as a cubic in the incidence
# cosine, and its hemispherical (diffuse) transmittance.
PANE = (-0.028085, 3.118923, -3.778359, 1.556336)
PANE_DIFFUSE = 0.784644
GROUND_REFLECTANCE = 0.2
WH_M2_TO_BTU_FT2 = 3.412142 / 10.76391
DAYS = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)


def sun(lat, lon_east, tz_east, day, minutes):
    """(cos zenith, east, north) components of the unit vector to the sun."""
    g = 2.0 * math.pi / 365.0 * (day - 1 + (minutes / 60.0 - 12.0) / 24.0)
    eqtime = 229.18 * (0.000075 + 0.001868 * math.cos(g) - 0.032077 * math.sin(g)
                       - 0.014615 * math.cos(2 * g) - 0.040849 * math.sin(2 * g))
    decl = (0.006918 - 0.399912 * math.cos(g) + 0.070257 * math.sin(g)
            - 0.006758 * math.cos(2 * g) + 0.000907 * math.sin(2 * g)
            - 0.002697 * math.cos(3 * g) + 0.00148 * math.sin(3 * g))
    true_solar = minutes + eqtime + 4.0 * lon_east - 60.0 * tz_east
    ha = math.radians(true_solar / 4.0 - 180.0)
    phi = math.radians(lat)
    up = math.sin(phi) * math.sin(decl) + math.cos(phi) * math.cos(decl) * math.cos(ha)
    east = -math.cos(decl) * math.sin(ha)
    north = math.cos(phi) * math.sin(decl) - math.sin(phi) * math.cos(decl) * math.cos(ha)
    return up, east, north


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    no_sky = "--no-sky" in sys.argv[1:]
    if len(args) != 4:
        sys.exit("usage: solar_reference.py EPW AZIMUTH AREA SC [--no-sky]")
    path, azimuth, area, sc = args[0], float(args[1]), float(args[2]), float(args[3])
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    lat, lon_east, tz_east = float(rows[0][6]), float(rows[0][7]), float(rows[0][8])
    a = math.radians(azimuth)
    nx, ny = math.sin(a), math.cos(a)  # the window's outward normal: east, north
    first_day = [sum(DAYS[:m]) for m in range(12)]
    beam = [0.0] * 12
    other = [0.0] * 12
    for r in rows[8:]:
        month, dom, hour = int(r[1]), int(r[2]), int(r[3])
        if month == 2 and dom == 29:
            continue
        up, east, north = sun(lat, lon_east, tz_east, first_day[month - 1] + dom, (hour - 0.5) * 60.0)
        if up <= 0.0:
            continue
        direct_normal, diffuse_h = float(r[14]), float(r[15])
        global_h = float(r[13])
        if no_sky:
            diffuse_h, global_h = 0.0, direct_normal * up
        c = east * nx + north * ny
        if c > 0.0:
            t = ((PANE[3] * c + PANE[2]) * c + PANE[1]) * c + PANE[0]
            beam[month - 1] += direct_normal * c * max(0.0, t)
        other[month - 1] += (0.5 * diffuse_h + 0.5 * GROUND_REFLECTANCE * global_h) * PANE_DIFFUSE
    k = WH_M2_TO_BTU_FT2 * area * sc
    for m in range(12):
        print(m + 1, round(beam[m] * k, 1), round(other[m] * k, 1), round((beam[m] + other[m]) * k, 1))
    print("YEAR", round(sum(beam) * k, 1), round(sum(other) * k, 1), round((sum(beam) + sum(other)) * k, 1))


if __name__ == "__main__":
    main()
