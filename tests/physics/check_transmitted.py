"""Monthly transmitted solar of the box's two windows (12 m2, shading
coefficient 0.876, no frame, no shade) as LS-L prints it, against the twin,
with the windows facing south and, the building turned round, north.

The twin's glass is clear float glass (index 1.526, 0.86 transmittance at
normal incidence) with Fresnel's angular transmittance, scaled by the
shading coefficient; diffuse (sky and ground) passes at the glass's
hemispherical transmittance.  Tolerance 3 % each month: the sun and sky on
the window agree hour by hour within 1 % of the radiation (check_solar.py);
the rest is the engine's own angular curve of clear glass against Fresnel's
equations (they part mostly at grazing incidence, where little passes) and
the packed weather's rounded radiation, against the twin's EPW columns.
Exits 1 when a month fails."""

import argparse
import sys

import boxes
import engine
import twin
import weather

MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()


def compare(epw, workdir, tolerance=0.03, facings=(180.0, 0.0), verbose=True):
    site, hours = weather.read_epw(epw)
    failed = []
    rows = {}
    for facing in facings:
        box = boxes.Box("light-south", "light", True, facing=facing)
        label = {180.0: "south", 0.0: "north", 90.0: "east", 270.0: "west"}.get(facing, str(facing))
        run = engine.run_box(box, site, epw, workdir, "transmitted-" + label)
        t = twin.simulate(box, site, hours, record_hourly=False)
        e = run.monthly_transmitted
        if e is None:
            raise RuntimeError("no LS-L in " + run.listing)
        rows[label] = (e, t.trans_month)
        if verbose:
            print("%s, windows facing %s: month, engine, twin (kBtu), engine/twin - 1" % (site.name, label))
        for m in range(12):
            dev = e[m] / t.trans_month[m] - 1.0
            ok = abs(dev) <= tolerance
            if not ok:
                failed.append((label, MONTHS[m]))
            if verbose:
                print("  %s %10.1f %10.1f %+7.2f %%  %s" % (MONTHS[m], e[m] / 1e3, t.trans_month[m] / 1e3,
                                                         100 * dev, "ok" if ok else "FAILS"))
        if verbose:
            print("  YR  %10.1f %10.1f %+7.2f %%" % (sum(e) / 1e3, sum(t.trans_month) / 1e3,
                                                   100 * (sum(e) / sum(t.trans_month) - 1)))
    return failed, rows


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("epw", nargs="+")
    ap.add_argument("--workdir", default="physics-transmitted")
    ap.add_argument("--facing", type=float, action="append")
    args = ap.parse_args(argv)
    bad = 0
    for name in args.epw:
        failed, _ = compare(engine.epw_path(name), args.workdir,
                            facings=tuple(args.facing) if args.facing else (180.0, 0.0))
        bad += len(failed)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
