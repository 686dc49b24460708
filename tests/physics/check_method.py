"""The engine against the weighting-factor method worked on the twin's own
constructions (method.py), for the boxes whose engine figures lie outside
the twin's tolerance.

The engine does not solve the room: its loads come from weighting factors
of a room whose constructions keep every gain (far sides adiabatic) and its
room temperature from air-temperature weighting factors, in hourly steps.
Where the sun through the glass is a large part of the balance, that alone
moves the year's figures by more than the tolerance: the sun on a timber
floor over insulation is about 4 % lost outwards in the twin and none of it
in the method, and a small heating load (a heavy box, a mild climate) is
what is left of some 40 MBtu of gains and losses each way.

Three checks per box and climate:

1. Superposition: the method's variant whose constructions lose the gains
   to the outdoors as the twin's do reproduces the full twin (heating and
   cooling within 3 %, the free-floating extremes within 1 K: the air held
   through each hour is all that separates them).  So the variants below
   differ from the twin only by what they assume.
2. The engine against the method: the method on the twin's constructions
   with adiabatic far sides, its room's inside film either one combined
   film to the air or split as the engine's room model splits it (long
   wave to a mean radiant node, 5 W/m2K), with or without the conduction's
   radiant part (0.6) delayed by the room.  These variants span the
   method's own room models; the engine's heating and cooling lie within
   10 % of that span (1 MBtu floor on the scale) and its extremes within
   2 K, the tolerances of the engine against the twin.
3. The engine against the full twin within the tolerance widened by the
   method's shown bound: the farthest the method's variants move that
   figure from the twin.

4. The engine's weighting factors on the sun: its hourly solar load (the
   space's, at the reference temperature) against the sun let in turned into
   load by the twin room's responses with the film split as the engine's
   room model, fitted as second-order factors: the rms of the hourly
   difference within 8 % of the rms load and the year's within 3 %.  The two
   are the same room model built from the same layers by different cells
   and fits (the fits' step responses follow their networks within 1 % of
   the gain), and the engine puts the diffuse on the floor with the beam
   where the twin spreads it by area.

Printed as well with --with-engine-sky, not checked: the engine's room model
with the engine's long-wave loss to the sky, the nearest the twin's
constructions come to the engine's whole method.

Exits 1 when a figure fails."""

import argparse
import sys

import boxes
import check_boxes
import engine
import method
import weather

VARIANTS = [
    ("combined film", dict(inside_radiant=0.0, conduction_radiant=0.0)),
    ("split film", dict(inside_radiant=5.0, conduction_radiant=0.0)),
    ("split film, conduction radiant", dict(inside_radiant=5.0, conduction_radiant=0.6)),
]
FIGURES = ("heating", "cooling", "lowest", "highest")


def figures_of(held, floating):
    return {"heating": held.heating_mbtu, "cooling": held.cooling_mbtu,
            "lowest": floating.t_min, "highest": floating.t_max}


def check(box, epw, workdir, heat_tol=0.10, temp_tol=2.0, sum_heat_tol=0.03, sum_temp_tol=1.0, verbose=True,
          with_replica=False, sun_tol=0.08):
    """Returns the figures that fail (empty when all hold) and the figures:
    {"engine", "twin", "superposition": {figure: value}, "variants": [(name,
    {figure: value})]}."""
    site, hours = weather.read_epw(epw)
    _, row = check_boxes.compare_box(box, epw, workdir, verbose=False)
    eng = {k: row[k][0] for k in FIGURES}
    full = {k: row[k][1] for k in FIGURES}
    year = method.MethodYear(box, site, hours)
    exact = figures_of(year.run(False, backs="outdoors"), year.run(True, backs="outdoors"))
    variants = []
    for name, kw in VARIANTS:
        resp = method.responses(box, site, hours, "adiabatic", inside_radiant=kw["inside_radiant"])
        variants.append((name, figures_of(year.run(False, resp=resp, **kw), year.run(True, resp=resp, **kw))))
    # For the record, not checked (with_replica): the engine's room model with
    # the engine's long-wave loss to the sky (cos(tilt / 2) of the view
    # factor's, the windows' sky term), the nearest the twin's constructions
    # come to the engine's whole method.
    replica = {k: float("nan") for k in FIGURES}
    if with_replica:
        sky = method.MethodYear(box, site, hours, engine_sky=True)
        kw = VARIANTS[-1][1]
        replica = figures_of(sky.run(False, resp=resp, **kw), sky.run(True, resp=resp, **kw))
    # The engine's hourly solar load (the space's, at its reference
    # temperature) against the sun let in turned into load by the twin
    # room's responses with the film split as the engine's room model.
    sun_dev = sun_mean = None
    if box.with_windows:
        tag = "%s-a%02d-solar" % (box.name, round(box.absorptance * 10))
        solar_run = engine.run_box(box, site, epw, workdir, tag, [("Loads", '"Box"', [9])])
        eng_sun = [v * boxes.W_PER_BTUH for v in solar_run.hourly[("Box", 9)]]
        split = method.responses(box, site, hours, "adiabatic", inside_radiant=VARIANTS[1][1]["inside_radiant"])
        beam, spread = method.Convolver(split["beam"], True), method.Convolver(split["spread"], True)
        ours = [beam.value(b) + spread.value(d) for b, d in year.held.sun_in][year.lead_n:]
        rms = (sum(x * x for x in ours) / len(ours)) ** 0.5
        sun_dev = (sum((a - b) ** 2 for a, b in zip(eng_sun, ours)) / len(ours)) ** 0.5 / rms
        sun_mean = (sum(eng_sun) - sum(ours)) / sum(ours)
    out = print if verbose else (lambda *a: None)
    out("%s, %s box, exterior absorptance %.1f:" % (site.name, box.name, box.absorptance))
    out("  %-8s %8s %8s %8s  %s%s" % ("", "engine", "twin", "twin-sup", "  ".join(n for n, _ in variants),
                                      ";  with the engine's sky" if with_replica else ""))
    failed = []
    if sun_dev is not None:
        ok_sun = sun_dev <= sun_tol and abs(sun_mean) <= sum_heat_tol
        out("  solar load hour by hour: engine against the twin room's responses (film split),"
            " rms difference %.1f %% of the rms load, year %+.2f %%  %s"
            % (100 * sun_dev, 100 * sun_mean, "ok" if ok_sun else "FAILS"))
        if not ok_sun:
            failed.append("solar load")

    def scale(k, ref):
        return max(abs(ref), 1.0) if k in ("heating", "cooling") else 1.0

    for k in FIGURES:
        tol = heat_tol if k in ("heating", "cooling") else temp_tol
        sum_tol = sum_heat_tol if k in ("heating", "cooling") else sum_temp_tol
        e, t, x = eng[k], full[k], exact[k]
        vals = [v[k] for _, v in variants]
        lo, hi = min(vals), max(vals)
        sup_dev = (x - t) / scale(k, t)
        span_dev = 0.0 if lo <= e <= hi else (e - (lo if e < lo else hi)) / scale(k, lo if e < lo else hi)
        bound = max(abs(v - t) for v in vals) / scale(k, t)
        twin_dev = (e - t) / scale(k, t)
        ok1 = abs(sup_dev) <= sum_tol
        ok2 = abs(span_dev) <= tol
        ok3 = abs(twin_dev) <= tol + bound
        unit = "%" if k in ("heating", "cooling") else "K"
        f = 100.0 if unit == "%" else 1.0
        out("  %-8s %8.2f %8.2f %8.2f  %s%s" % (k, e, t, x, "  ".join("%8.2f" % v for v in vals),
                                              (";  %8.2f" % replica[k]) if with_replica else ""))
        out("           superposition %+.2f %s %s; engine against the method's span %+.2f %s %s;"
              " engine against the twin %+.2f %s within %.2f %s %s"
              % (f * sup_dev, unit, "ok" if ok1 else "FAILS", f * span_dev, unit, "ok" if ok2 else "FAILS",
                 f * twin_dev, unit, f * (tol + bound), unit, "ok" if ok3 else "FAILS"))
        for good, what in ((ok1, "superposition"), (ok2, "method"), (ok3, "twin")):
            if not good:
                failed.append("%s %s" % (k, what))
    return failed, {"engine": eng, "twin": full, "superposition": exact, "variants": variants, "replica": replica}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("epw")
    ap.add_argument("--box", required=True)
    ap.add_argument("--absorptance", type=float, default=0.6)
    ap.add_argument("--workdir", default="physics-method")
    ap.add_argument("--with-engine-sky", action="store_true",
                    help="print the engine's room model with the engine's sky as well (not checked)")
    args = ap.parse_args(argv)
    box = [b for b in boxes.standard_boxes() if b.name == args.box][0]
    box.absorptance = args.absorptance
    failed, _ = check(box, engine.epw_path(args.epw), args.workdir, with_replica=args.with_engine_sky)
    if failed:
        print("FAILS: " + ", ".join(failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
