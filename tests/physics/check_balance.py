"""Hourly energy balances, of the engine and of the twin.

The engine: its loads program works at the room's fixed temperature with
weighting factors, so the storage of the room lives inside each component's
delayed load and no storage is printed; what its hourly output must satisfy
is that the space's sensible load is the sum of its components (wall, roof,
floor and window conduction, infiltration, solar, equipment, people and
lights), each hour of the year.  Read from the loads hourly file of the
light box with south windows.

The twin: for the room as a whole (air and every cell of every construction)
the heat through the outside faces + window conduction + infiltration + sun
through the glass + internal gains + system equals the change in stored
heat, each hour, from its own node temperatures.

Tolerance: 0.1 % of the hour's largest term, both.  The engine's terms are
32-bit reals (7 digits); the twin's residual is round-off of its solves.
Exits 1 when an hour fails."""

import argparse
import sys

import boxes
import engine
import twin
import weather

COMPONENTS = {4: "infiltration", 5: "lights", 6: "equipment", 7: "people", 9: "solar",
              12: "walls", 13: "roofs", 14: "window conduction", 15: "doors",
              16: "interior surfaces", 17: "underground", 21: "source"}


def engine_balance(epw, workdir, tolerance):
    site, hours = weather.read_epw(epw)
    box = boxes.standard_boxes()[0]
    run = engine.run_box(box, site, epw, workdir, "balance",
                         [("Loads", '"Box"', [2] + sorted(COMPONENTS))])
    load = run.hourly[("Box", 2)]
    worst = (0.0, 0)
    for i in range(len(load)):
        terms = [run.hourly[("Box", k)][i] for k in COMPONENTS]
        big = max([abs(load[i])] + [abs(t) for t in terms])
        if big == 0.0:
            continue
        err = abs(sum(terms) - load[i]) / big
        if err > worst[0]:
            worst = (err, i)
    h = hours[worst[1]]
    ok = worst[0] <= tolerance
    print("engine %s: hourly load against its components, worst %.2e of the hour's largest term"
          " (%02d/%02d %d h)  %s" % (site.name, worst[0], h.month, h.day, h.hour, "ok" if ok else "FAILS"))
    return ok


def twin_balance(epw, tolerance):
    site, hours = weather.read_epw(epw)
    ok = True
    for box in [b for b in boxes.standard_boxes() if b.with_windows]:
        for free in (False, True):
            r = twin.simulate(box, site, hours, free=free)
            worst = 0.0
            for x in r.room_balance:
                big = max(abs(v) for v in x)
                if big > 0.0:
                    worst = max(worst, abs(sum(x[:6]) - x[6]) / big)
            good = worst <= tolerance
            ok = ok and good
            print("twin %s, %s box%s: room balance worst %.2e of the hour's largest term  %s"
                  % (site.name, box.name, ", floating" if free else "", worst, "ok" if good else "FAILS"))
    return ok


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("epw")
    ap.add_argument("--workdir", default="physics-balance")
    args = ap.parse_args(argv)
    epw = engine.epw_path(args.epw)
    ok = engine_balance(epw, args.workdir, 1e-3)
    ok = twin_balance(epw, 1e-3) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
