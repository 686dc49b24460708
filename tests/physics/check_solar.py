"""The sun on the box's four walls and its roof, hour by hour: what the
engine puts on each face against the twin's own sun (NOAA position, beam =
direct normal x incidence cosine, the Perez sky as the loads program
describes it, ground reflection).

The engine's values are read from a 1 m x 1 m window in each face (the
radiation incident on the window: its unshaded direct and its diffuse).
Checked on every clear hour (direct normal of at least 150 Btu/h ft2) whose
sun stands above 10 degrees at the middle of the hour in both models.

The twin takes the hour's direct normal and diffuse horizontal radiation as
the engine's packed weather holds them (its GLOBAL hourly values 15 and 16),
so that the check is of the sun's geometry and the sky: the packed file
keeps direct normal and total horizontal in whole Btu/h ft2 and the diffuse
is their difference, and the Perez sky's clearness bins turn a rounding at
a bin edge into a jump of a third of the sky diffuse on a sunlit face.  What
the packing does to the weather itself is printed beside the check and is
not part of it.

Tolerance: 1 % of the hour's direct normal plus diffuse horizontal
radiation, a scale that does not vanish at grazing incidence.  The engine
takes the sun's declination and equation of time once a day from its own
short Fourier fits; against NOAA's hourly equations its altitude differs by
up to 0.6 degree near the equinoxes (0.08 degree on average), which moves
the beam on a face by up to 1 % of the direct normal (sin 0.6 deg) at the
worst hour and far less on most: the tolerance allows that and no more.
Exits 1 when a face fails."""

import argparse
import math
import sys

import boxes
import engine
import solar
import twin
import weather

BTU = weather.BTU_PER_W
CLEAR_DN = 150.0  # Btu/h ft2 of direct normal (473 W/m2): a clear hour


def packed_hour(h, run, i, cz):
    """The hour with the engine's direct normal and diffuse (W/m2)."""
    p = weather.Hour()
    for k in weather.Hour.__slots__:
        setattr(p, k, getattr(h, k))
    p.dni = run.hourly[("GLOBAL", 15)][i] / BTU
    p.dhi = run.hourly[("GLOBAL", 16)][i] / BTU
    p.ghi = p.dni * cz + p.dhi
    return p


def weather_report(hours, run):
    """How far the packed weather's direct normal and diffuse stand from the
    EPW's own columns, over the hours the sun is up in both."""
    dn = [abs(run.hourly[("GLOBAL", 15)][i] - h.dni * BTU) for i, h in enumerate(hours)
          if run.hourly[("GLOBAL", 18)][i] > 10]
    dd = [run.hourly[("GLOBAL", 16)][i] - h.dhi * BTU for i, h in enumerate(hours)
          if run.hourly[("GLOBAL", 18)][i] > 10]
    sd = sum(h.dhi for i, h in enumerate(hours) if run.hourly[("GLOBAL", 18)][i] > 10) * BTU
    print("  packed weather: direct normal off the EPW by at most %.2f Btu/h ft2; diffuse off by"
          " %.2f to %+.2f Btu/h ft2 an hour, %+.2f %% over the year's sunlit hours"
          % (max(dn), min(dd), max(dd), 100 * sum(dd) / sd))


def compare(epw, workdir, tolerance=0.01, verbose=True):
    site, hours = weather.read_epw(epw)
    box = boxes.probe_box()
    faces = [s for s in box.surfaces if s.windows]
    blocks = [("B-" + s.name, '"P-%s"' % s.name, [11, 12]) for s in faces]
    blocks.append(("G", "GLOBAL", [2, 3, 4, 15, 16, 18]))
    run = engine.run_box(box, site, epw, workdir, "solar-probe", blocks)
    alt = run.hourly[("GLOBAL", 18)]
    worst = {}
    counted = 0
    for i, h in enumerate(hours):
        if alt[i] <= 10.0:
            continue
        when = twin.sunlit_time(site, h.doy, h.hour)
        if when is None:
            continue
        cz, az = solar.sun_position(site, h.doy, when)
        if math.degrees(math.asin(max(-1.0, min(1.0, cz)))) <= 10.0:
            continue
        packed = packed_hour(h, run, i, cz)
        if packed.dni * BTU < CLEAR_DN:
            continue
        counted += 1
        scale = (packed.dni + packed.dhi) * BTU
        for s in faces:
            b, d, _ = solar.surface_irradiance(packed, cz, az, s.tilt, s.azimuth, site.elev_m,
                                               box.ground_reflectance, "perez")
            eb = run.hourly[("P-" + s.name, 11)][i]
            ed = run.hourly[("P-" + s.name, 12)][i]
            for part, e, t in (("beam", eb, b * BTU), ("diffuse", ed, d * BTU)):
                err = abs(e - t) / max(scale, 1e-9)
                key = (s.name, part)
                if key not in worst or err > worst[key][0]:
                    worst[key] = (err, h.month, h.day, h.hour, e, t)
    failed = []
    for s in faces:
        for part in ("beam", "diffuse"):
            err, m, d, hr, e, t = worst[(s.name, part)]
            ok = err <= tolerance
            if not ok:
                failed.append((s.name, part))
            if verbose:
                print("%-6s %-8s worst %6.2f %% of DN+DH  (%02d/%02d %2d h: engine %7.2f, twin %7.2f Btu/h ft2)  %s"
                      % (s.name, part, 100 * err, m, d, hr, e, t, "ok" if ok else "FAILS"))
    if verbose:
        print("%s: %d clear hours with the sun above 10 degrees" % (site.name, counted))
        weather_report(hours, run)
    return failed, worst


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("epw", nargs="+")
    ap.add_argument("--workdir", default="physics-solar")
    args = ap.parse_args(argv)
    bad = 0
    for name in args.epw:
        failed, _ = compare(engine.epw_path(name), args.workdir)
        bad += len(failed)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
