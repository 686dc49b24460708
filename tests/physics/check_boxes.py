"""The engine against the twin on whole years of a box: annual heating and
cooling with the room held between 20 C and 27 C (ideal summation system,
0.2 F throttling range), and the year's lowest and highest temperature with
no heating or cooling at all (set-points out of reach).

Tolerances: heating and cooling within 10 % of the twin (a load under
1 MBtu a year judged on 1 MBtu); the free-floating extremes within 2 K.
What separates the two methods even when both are right: the engine turns
heat gains into loads with weighting factors worked out for the room at one
temperature and corrects for the room's drift with its air-temperature
weighting factors, both in hourly steps; the twin solves the conduction
directly (second-order two-step scheme, 15-minute steps) with the room air
coupled to the faces through one combined inside film, and the sun through
the glass absorbed on the floor (beam) and on all the room's faces
(diffuse).  The outside films are different correlations of the same kind
(the engine's own natural and forced convection in knots of local wind; the
twin's MoWiTT and Walton), and the engine's long-wave loss of a wall to the
sky is cos 45 deg of the twin's.  On the sunny boxes these choices move the
twin's heating by up to 10 % (where the sun lands, how the inside film is
split): README.md gives the figures.  The boxes whose figures lie outside
these tolerances are held instead to the weighting-factor method worked on
the twin's own constructions (check_method.py), which shows how far the
method alone moves them.  Exits 1 when a figure fails."""

import argparse
import sys

import boxes
import engine
import twin
import weather


def compare_box(box, epw, workdir, verbose=True, heat_tol=0.10, temp_tol=2.0,
                figures=("heating", "cooling", "lowest", "highest"), engine_sky=False):
    site, hours = weather.read_epw(epw)
    tag = "%s-a%02d" % (box.name, round(box.absorptance * 10))
    held = engine.run_box(box, site, epw, workdir, tag + "-held")
    t_held = twin.simulate(box, site, hours, free=False, record_hourly=False, engine_sky=engine_sky)
    eh, ec = engine.heating_cooling_mbtu(held)
    floating = "lowest" in figures or "highest" in figures
    if floating:
        free = engine.run_box(box.variant(free=True), site, epw, workdir, tag + "-free")
        t_free = twin.simulate(box, site, hours, free=True, record_hourly=False, engine_sky=engine_sky)
        elo, ehi = engine.zone_extremes_c(free)
        t_lo, t_hi = t_free.t_min, t_free.t_max
    else:
        elo = ehi = t_lo = t_hi = float("nan")
    row = {
        "box": box.name, "site": site.name, "absorptance": box.absorptance,
        "heating": (eh, t_held.heating_mbtu), "cooling": (ec, t_held.cooling_mbtu),
        "lowest": (elo, t_lo), "highest": (ehi, t_hi),
        "transmitted": (sum(held.monthly_transmitted or [0.0]) / 1e6, sum(t_held.trans_month) / 1e6),
    }
    failed = []

    def verdict(name, ok):
        return ("ok" if ok else "FAILS") if name in figures else "(not checked)"

    def rel(name, e, t):
        # A load the twin puts under 1 MBtu a year is judged on 1 MBtu.
        dev = (e - t) / max(abs(t), 1.0)
        ok = abs(dev) <= heat_tol or name not in figures
        if not ok:
            failed.append(name)
        if verbose:
            print("  %-8s engine %8.2f  twin %8.2f MBtu  %+6.1f %%  %s"
                  % (name, e, t, 100 * (e - t) / max(abs(t), 1e-9), verdict(name, ok)))

    def diff(name, e, t):
        ok = abs(e - t) <= temp_tol or name not in figures
        if not ok:
            failed.append(name)
        if verbose:
            print("  %-8s engine %8.2f  twin %8.2f C     %+6.2f K  %s" % (name, e, t, e - t, verdict(name, ok)))

    if verbose:
        print("%s, %s box, exterior absorptance %.1f:" % (site.name, box.name, box.absorptance))
    rel("heating", eh, t_held.heating_mbtu)
    rel("cooling", ec, t_held.cooling_mbtu)
    if floating:
        diff("lowest", elo, t_lo)
        diff("highest", ehi, t_hi)
    return failed, row


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("epw", nargs="+")
    ap.add_argument("--box", action="append", help="box name (default: all four)")
    ap.add_argument("--absorptance", type=float, default=0.6)
    ap.add_argument("--workdir", default="physics-boxes")
    ap.add_argument("--held-only", action="store_true",
                    help="check heating and cooling only (constant-temperature years, whose free-floating"
                         " extremes are the engine's start from a steady state)")
    ap.add_argument("--engine-sky", action="store_true",
                    help="give the twin the engine's long-wave loss to the sky: cos(tilt / 2) times the"
                         " view factor's on a tilted face, and the windows' sky term")
    args = ap.parse_args(argv)
    chosen = [b for b in boxes.standard_boxes() if not args.box or b.name in args.box]
    bad = 0
    for name in args.epw:
        for b in chosen:
            b.absorptance = args.absorptance
            figures = ("heating", "cooling") if args.held_only else ("heating", "cooling", "lowest", "highest")
            failed, _ = compare_box(b, engine.epw_path(name), args.workdir, figures=figures,
                                    engine_sky=args.engine_sky)
            bad += len(failed)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
