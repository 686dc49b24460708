"""Checks of the twin against exact solutions, so that what it says about
the engine rests on something: (1) a box under a constant outdoor
temperature with no sun, no sky and no gains settles to U A dT (each
construction's layers and films in series, the window's U, the air changes)
within 0.5 %; (2) a one-layer slab under an outdoor temperature swinging
daily: the inside-face heat flux against the harmonic solution of the
conduction equation (transmission matrix of the slab and its films),
amplitude within 2 % and phase within 0.25 h.  Exits 1 when one fails."""

import argparse
import cmath
import math
import sys

import boxes
import method
import twin
import weather


def steady(tolerance=0.005):
    site = weather.Site("steady", 40.0, -105.0, -7.0, 0.0)
    hours = []
    for i in range(8760):
        h = weather.Hour()
        h.month, h.day, h.hour = 1 + min(11, i // 730), 1, i % 24 + 1
        h.doy = i // 24 + 1
        h.tdb, h.tdp, h.p = -10.0, -20.0, 101325.0
        h.ghi = h.dni = h.dhi = 0.0
        h.wind, h.wind_dir, h.cloud = 4.4704, 0.0, 0.0
        hours.append(h)
    ok = True
    for box in boxes.standard_boxes():
        box.equipment_w = 0.0
        r = twin.simulate(box, site, hours, free=False, film="mcadams", sky_longwave=False)
        last = r.room_balance[-1][5]
        room_height = box.volume / box.floor_area
        v_local = hours[0].wind * (room_height / 10.0) ** 0.14
        h_o = twin.outside_film(v_local, -10.0, box.emissivity, model="mcadams")
        ua = 0.0
        for w in r.walls:
            ua += w.area / (w.r_total + 1.0 / h_o)
        h_w = twin.outside_film(v_local, -10.0, 0.84, model="mcadams")
        glass = sum(wd * ht for s in box.surfaces for (_, _, _, wd, ht) in s.windows)
        ua += glass / (1.0 / box.glass_conduct + 1.0 / h_w)
        rho = 1.2041 * site.pressure_pa() / 101325.0
        ua += box.ach * box.volume / 3600.0 * rho * 1006.0 * hours[0].wind * (room_height / 10.0) ** 0.14 / 4.4704
        want = ua * (box.heat_c + 10.0)
        dev = last / want - 1.0
        good = abs(dev) <= tolerance
        ok = ok and good
        print("steady %-12s heating %8.2f W, U A dT %8.2f W  %+.4f %%  %s"
              % (box.name, last, want, 100 * dev, "ok" if good else "FAILS"))
    return ok


def harmonic(amp_tol=0.02, phase_tol_h=0.25):
    m = boxes.Material("Slab", 0.2, 1.4, 2200.0, 880.0)
    h_in, h_out = 8.0, 25.0
    s = boxes.Surface("Slab", "wall", 180, 90, 1.0, "SPACE-V1")
    w = twin.Wall(s, [m], 1.0, 1.0 / h_in, 0.0, 0.9)
    substeps = 4
    dt = 3600.0 / substeps
    w.prepare(dt)
    period = 86400.0
    omega = 2 * math.pi / period
    amp = 10.0
    n_days = 20
    steps = int(n_days * period / dt)
    flux = []
    for k in range(steps):
        t = (k + 1) * dt
        w.step(h_out, amp * math.sin(omega * t), 0.0, 0.0)
        w.commit(0.0)
        flux.append((t, w.h_in * (w.t[0] - 0.0)))
    # Fourier component of the last day of the inside-face flux (into the room).
    last = [(t, q) for (t, q) in flux if t > (n_days - 1) * period]
    c = sum(q * cmath.exp(-1j * omega * t) for t, q in last) * 2 / len(last)
    # Exact: films and slab in series as transmission matrices.
    g = cmath.sqrt(1j * omega * m.rho * m.cp / m.k)
    L = m.thick
    slab = ((cmath.cosh(g * L), cmath.sinh(g * L) / (m.k * g)),
            (m.k * g * cmath.sinh(g * L), cmath.cosh(g * L)))

    def mul(a, b):
        return ((a[0][0] * b[0][0] + a[0][1] * b[1][0], a[0][0] * b[0][1] + a[0][1] * b[1][1]),
                (a[1][0] * b[0][0] + a[1][1] * b[1][0], a[1][0] * b[0][1] + a[1][1] * b[1][1]))

    film = lambda h: ((1, 1.0 / h), (0, 1))
    M = mul(mul(film(h_out), slab), film(h_in))
    exact = amp / M[0][1] * (-1j)  # sin(wt) = Im(e^{iwt}): complex amplitude -i * amp
    amp_dev = abs(c) / abs(exact) - 1.0
    phase_h = (cmath.phase(c / exact)) / omega / 3600.0
    ok = abs(amp_dev) <= amp_tol and abs(phase_h) <= phase_tol_h
    print("harmonic 0.2 m concrete: flux amplitude %.4f W/m2 (exact %.4f, %+.2f %%), phase %+.3f h  %s"
          % (abs(c), abs(exact), 100 * amp_dev, phase_h, "ok" if ok else "FAILS"))
    return ok


def method_responses(tol=1e-5, fit_tol=0.01):
    """The room responses of the weighting-factor variant (method.py) in
    the steady state, against the constructions' resistances in series: a
    watt on the floor reaches the air whole with the far sides adiabatic,
    and the share R_behind / (R_in + R_behind) of it with the far side
    through the outside film (R_behind the layers and that film); held 1 K
    above the far sides' node the air loses sum A / (R_in + R_layers +
    R_out). The second-order fit keeps the steady gain and follows the
    step response within 1 % of its largest value."""
    site = weather.Site("steady", 40.0, -105.0, -7.0, 0.0)
    hours = []
    for i in range(24):
        h = weather.Hour()
        h.tdb, h.wind = 0.0, 4.0
        hours.append(h)
    ok = True
    for box in boxes.standard_boxes()[::2]:
        walls, _ = twin.build_walls(box)
        r_out = [1.0 / method.nominal_outside_film(box, site, hours, w) for w in walls]
        floor = [i for i, w in enumerate(walls) if w.surface.kind == "floor"][0]
        opaque = sum(w.area for w in walls)

        def share(i):
            w = walls[i]
            behind = w.r_total - boxes.INSIDE_FILM_R + r_out[i]
            return behind / (boxes.INSIDE_FILM_R + behind)

        want = {
            ("adiabatic", "beam"): 1.0, ("adiabatic", "spread"): 1.0,
            ("outdoors", "beam"): share(floor),
            ("outdoors", "spread"): sum(walls[i].area / opaque * share(i) for i in range(len(walls))),
            ("outdoors", "air"): sum(w.area / (w.r_total + r) for w, r in zip(walls, r_out)),
        }
        for backs in ("adiabatic", "outdoors"):
            resp = method.responses(box, site, hours, backs)
            for kind in ("beam", "spread", "air"):
                if (backs, kind) not in want:
                    continue
                got, exp = sum(resp[kind]), want[(backs, kind)]
                good = abs(got / exp - 1.0) <= tol
                v0, v1, v2, w1, w2 = method.fit_second_order(resp[kind])
                fit_gain = (v0 + v1 + v2) / (1.0 - w1 - w2)
                # The fitted recursion's step response against the pulses'.
                worst, acc, q, top = 0.0, 0.0, [0.0, 0.0], 0.0
                for k, p in enumerate(resp[kind]):
                    acc += p
                    top = max(top, abs(acc))
                    q.append(v0 + (v1 if k >= 1 else 0.0) + (v2 if k >= 2 else 0.0) + w1 * q[-1] + w2 * q[-2])
                    worst = max(worst, abs(q[-1] - acc))
                worst /= top
                good_fit = abs(fit_gain / exp - 1.0) <= tol and worst <= fit_tol
                ok = ok and good and good_fit
                print("method responses %-11s %-9s %-6s steady %.6f (resistances %.6f)  %s;"
                      " fit: gain %+.1e, step within %.4f  %s"
                      % (box.name, backs, kind, got, exp, "ok" if good else "FAILS", fit_gain / exp - 1.0,
                         worst, "ok" if good_fit else "FAILS"))
    return ok


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--workdir", default=None)
    ap.parse_args(argv)
    ok = steady()
    ok = harmonic() and ok
    ok = method_responses() and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
