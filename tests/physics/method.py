"""The weighting-factor method on the twin's own physics.

The engine does not solve the room directly: it works out each hour's load
with the room air held at one reference temperature (conduction by response
factors, the sun and the gains turned into loads by weighting factors of a
room whose constructions keep every gain: their far sides adiabatic, so that
all of a gain becomes load in the end), then corrects that load for the
room's drift from the reference with air-temperature weighting factors, the
air temperature held through each hour.  This module does the same with
nothing but the twin's finite-difference constructions:

- the load at the reference temperature is the twin's own year held there
  without the sun let in by the glass and without the equipment;
- the sun let in (beam on the floor, diffuse and the equipment's radiant half
  spread over the opaque faces by area) becomes load through the twin room's
  hourly response to a one-hour pulse of it: with every construction's far
  side adiabatic (`backs="adiabatic"`, the method's assumption) or, for the
  check of the superposition itself, joined to the outdoors through the
  outside film (`backs="outdoors"`);
- the drift: the twin room's hourly response to a one-hour pulse of its air
  temperature (far sides through the outside film to the outdoors held
  fixed), plus the window's and infiltration's conductance at once; the
  air's own heat capacity left out, as the method leaves it;
- each hour the air temperature that balances (free floating), or the
  set-point and the heat it takes when that lies outside them.

The responses are used as second-order weighting factors fitted to them
(Q_t = v0 q_t + v1 q_(t-1) + v2 q_(t-2) + w1 Q_(t-1) + w2 Q_(t-2), steady gain
kept), the form the method uses, or with `fit=False` as they come out of the
twin (hour by hour until they settle).  With `backs="outdoors"` the variant reproduces the
full twin (the superposition is exact but for the hourly air steps and the
films' small dependence on the room); with `backs="adiabatic"` it shows what
the method's assumption alone does to the same room."""

import math
import sys

import twin

WH_SECONDS = 3600.0


def nominal_outside_film(box, site, hours, wall):
    """A constant outside film (W/m2K) for a construction's far side in the
    responses: the twin's film at the year's mean local wind, forced
    convection of the windward side and the long-wave part at the year's
    mean dry bulb."""
    room_height = box.volume / box.floor_area
    v = sum(h.wind for h in hours) / len(hours) * (room_height / 10.0) ** 0.14
    t = sum(h.tdb for h in hours) / len(hours)
    return twin.outside_film(v, t, wall.eps, None, wall.surface.tilt, True, 3)


def responses(box, site, hours, backs="adiabatic", substeps=4, max_hours=3000, inside_radiant=0.0):
    """Hourly pulse responses of the twin room (W out per W in, or W per K):
    'beam' the load of a one-hour watt on the floor, 'spread' of a watt over
    the opaque faces by area, both with the air held at 0; 'air' the heat
    leaving the air into the faces while the air is 1 K above the rest for
    one hour.  Far sides: adiabatic for the gains with backs="adiabatic",
    else through the nominal outside film to a node held at 0 (always so for
    'air')."""
    dt = WH_SECONDS / substeps
    out = {}
    for kind in ("beam", "spread", "air"):
        walls, _ = twin.build_walls(box, inside_radiant)
        films = []
        for w in walls:
            w.t = [0.0] * w.n
            w.t_prev = [0.0] * w.n
            w.prepare(dt)
            leaky = kind == "air" or backs == "outdoors"
            films.append(nominal_outside_film(box, site, hours, w) if leaky else 0.0)
        opaque = sum(w.area for w in walls)
        floor = [w for w in walls if w.surface.kind == "floor"][0]
        ta = 1.0 if kind == "air" else 0.0
        step = []
        for hour in range(max_hours):
            total = 0.0
            for _ in range(substeps):
                heat = 0.0
                pq = []
                for w, ho in zip(walls, films):
                    q_in = 0.0
                    if kind == "beam" and w is floor:
                        q_in = 1.0 / w.area
                    elif kind == "spread":
                        q_in = 1.0 / opaque
                    pq.append(w.step(ho, 0.0, 0.0, q_in))
                # The mean radiant node holds no heat: what the faces give it
                # by long wave sums to 0.
                num = sum(w.area * w.h_r * (p + q * w.h_c * ta) for w, (p, q) in zip(walls, pq))
                den = sum(w.area * w.h_r * (1.0 - q * w.h_r) for w, (p, q) in zip(walls, pq))
                tr = num / den if den > 0.0 else ta
                for w, (p, q) in zip(walls, pq):
                    face = p + q * (w.h_c * ta + w.h_r * tr)
                    heat += w.h_c * w.area * (face - ta)
                    w.commit(ta, tr)
                total += -heat if kind == "air" else heat
            step.append(total / substeps)
            if hour > 48 and abs(step[-1] - step[-2]) < 1e-9 * abs(step[0] if kind == "air" else 1.0):
                break
        pulse = [step[0]] + [step[k] - step[k - 1] for k in range(1, len(step))]
        out[kind] = pulse
    return out


def fit_second_order(pulse, grid=40):
    """Second-order weighting factors (v0, v1, v2, w1, w2) of a pulse
    response, its steady gain kept: the step response's remainder
    S - s_k fitted as g1 a^k + g2 b^k over a grid of decay rates (time
    constants 0.1 h to 300 h), each pair by weighted least squares (the
    first two days fully, later hours less)."""
    s, acc = [], 0.0
    for p in pulse:
        acc += p
        s.append(acc)
    gain = acc
    r = [gain - v for v in s]
    if max(abs(x) for x in r) < 1e-9 * max(abs(gain), 1e-30):
        return (gain, 0.0, 0.0, 0.0, 0.0)
    c = [1.0 if k <= 48 else (48.0 / k) ** 2 for k in range(len(r))]
    lo, hi = math.log(0.1), math.log(300.0)
    rates = [math.exp(-1.0 / math.exp(lo + (hi - lo) * i / (grid - 1))) for i in range(grid)]
    powers, weighted, aa, bb = [], [], [], []
    for a in rates:
        e, col = 1.0, []
        for _ in r:
            col.append(e)
            e *= a
        powers.append(col)
        weighted.append([w * x for w, x in zip(c, col)])
        aa.append(sum(w * x for w, x in zip(weighted[-1], col)))
        bb.append(sum(w * y for w, y in zip(weighted[-1], r)))
    yy = sum(w * y * y for w, y in zip(c, r))
    best = None
    for i in range(grid):
        for j in range(i + 1, grid):
            a12 = sum(x * y for x, y in zip(weighted[i], powers[j]))
            det = aa[i] * aa[j] - a12 * a12
            if det <= 1e-12 * aa[i] * aa[j]:
                continue
            g1 = (bb[i] * aa[j] - bb[j] * a12) / det
            g2 = (aa[i] * bb[j] - a12 * bb[i]) / det
            err = yy - 2 * (g1 * bb[i] + g2 * bb[j]) + g1 * g1 * aa[i] + 2 * g1 * g2 * a12 + g2 * g2 * aa[j]
            if best is None or err < best[0]:
                best = (err, rates[i], rates[j], g1, g2)
    _, p1, p2, g1, g2 = best
    # The step response S - g1 p1^k - g2 p2^k as a recursion with two poles.
    v0 = gain - g1 - g2
    w1 = p1 + p2
    w2 = -p1 * p2
    v1 = -v0 * w1 + g1 * (1 - p1) + g2 * (1 - p2)
    v2 = -v0 * w2 - g1 * (1 - p1) * p2 - g2 * (1 - p2) * p1
    return (v0, v1, v2, w1, w2)


class Convolver:
    """Hour-by-hour output of a linear response to an hourly input: the
    pulse response used as it is, or second-order factors."""

    def __init__(self, pulse, fit=False):
        self.fit = fit_second_order(pulse) if fit else None
        self.pulse = pulse
        self.inputs = []
        self.outputs = [0.0, 0.0]

    def value(self, x):
        """The output of the hour whose input is x (the history kept)."""
        self.inputs.append(x)
        if self.fit:
            v0, v1, v2, w1, w2 = self.fit
            q = self.inputs
            y = (v0 * q[-1] + v1 * (q[-2] if len(q) > 1 else 0.0) + v2 * (q[-3] if len(q) > 2 else 0.0)
                 + w1 * self.outputs[-1] + w2 * self.outputs[-2])
            self.outputs.append(y)
            return y
        q = self.inputs
        n = min(len(q), len(self.pulse))
        return sum(self.pulse[k] * q[-1 - k] for k in range(n))

    def first(self):
        """The output of this hour per unit input of this hour."""
        return self.fit[0] if self.fit else self.pulse[0]

    def history(self):
        """This hour's output with this hour's input taken as 0 (call value()
        with the hour's input afterwards)."""
        self.inputs.append(0.0)
        if self.fit:
            v0, v1, v2, w1, w2 = self.fit
            q = self.inputs
            y = (v1 * (q[-2] if len(q) > 1 else 0.0) + v2 * (q[-3] if len(q) > 2 else 0.0)
                 + w1 * self.outputs[-1] + w2 * self.outputs[-2])
        else:
            q = self.inputs
            n = min(len(q), len(self.pulse))
            y = sum(self.pulse[k] * q[-1 - k] for k in range(1, n))
        self.inputs.pop()
        return y


class MethodYear:
    """The method's year of a box: the load at the reference temperature
    (the twin held there) worked out once, then any number of variants of
    the room's responses run on it."""

    def __init__(self, box, site, hours, warmup_days=14, radiant_fraction=0.5, engine_sky=False):
        self.box, self.site, self.hours = box, site, hours
        self.t_ref = 0.5 * (box.heat_c + box.cool_c)
        self.lead_n = 24 * warmup_days
        self.radiant_fraction = radiant_fraction
        run_hours = hours[:self.lead_n] + hours
        # The load at the reference temperature, without the sun let in and
        # the equipment (both through the room's responses).
        self.held = twin.simulate(box.variant(heat_c=self.t_ref, cool_c=self.t_ref, equipment_w=0.0), site,
                                  run_hours, free=False, warmup_days=0, record_hourly=True, transmitted=0.0,
                                  radiant_fraction=radiant_fraction, engine_sky=engine_sky)

    def run(self, free, backs="adiabatic", fit=True, inside_radiant=0.0, conduction_radiant=0.0, resp=None):
        """Heating and cooling (MBtu), the hourly room temperature (C) and
        its extremes, as twin.simulate's Result.  `inside_radiant`: the
        part of the inside film (W/m2K) that is long wave to a mean radiant
        node in the room's responses; `conduction_radiant`: the part of the
        conduction's heat that goes to the room's faces (delayed as the
        gains spread by area) rather than to the air at once."""
        box, held, t_ref = self.box, self.held, self.t_ref
        if resp is None:
            resp = responses(box, self.site, self.hours, backs, inside_radiant=inside_radiant)
        beam = Convolver(resp["beam"], fit)
        spread = Convolver(resp["spread"], fit)
        cond = Convolver(resp["spread"], fit)
        air = Convolver(resp["air"], fit)
        e_rad = box.equipment_w * self.radiant_fraction
        e_conv = box.equipment_w - e_rad
        res = twin.Result()
        res.heating_j = res.cooling_j = 0.0
        res.temps = []
        for i in range(len(held.temps)):
            b, d = held.sun_in[i]
            # The conduction's heat reaching the air at the reference
            # temperature; its radiant part delayed by the room.
            c = held.balance[i][0] * conduction_radiant
            load = (-held.room_balance[i][5] - c + e_conv + beam.value(b) + spread.value(d + e_rad)
                    + cond.value(c))
            k = held.air_conductance[i]
            past = air.history()
            a0 = air.first()
            # Heat the system adds at air temperature T:
            #   q(T) = -load + past + (a0 + k) (T - t_ref).
            t = t_ref + (load - past) / (a0 + k)
            q_sys = 0.0
            if not free:
                if t < box.heat_c:
                    t = box.heat_c
                elif t > box.cool_c:
                    t = box.cool_c
                q_sys = -load + past + (a0 + k) * (t - t_ref)
            air.value(t - t_ref)
            if i >= self.lead_n:
                res.temps.append(t)
                if q_sys > 0:
                    res.heating_j += q_sys * WH_SECONDS
                else:
                    res.cooling_j -= q_sys * WH_SECONDS
        res.heating_mbtu = res.heating_j * twin.J_TO_MBTU
        res.cooling_mbtu = res.cooling_j * twin.J_TO_MBTU
        res.t_min = min(res.temps)
        res.t_max = max(res.temps)
        res.responses = resp
        return res


def main(argv):
    import argparse

    import boxes
    import engine
    import weather
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("epw")
    ap.add_argument("--box", default="light-south")
    ap.add_argument("--backs", default="adiabatic", choices=["adiabatic", "outdoors"])
    ap.add_argument("--exact", action="store_true", help="the responses hour by hour, not fitted")
    ap.add_argument("--engine-sky", action="store_true")
    ap.add_argument("--inside-radiant", type=float, default=0.0)
    ap.add_argument("--conduction-radiant", type=float, default=0.0)
    args = ap.parse_args(argv)
    site, hours = weather.read_epw(engine.epw_path(args.epw))
    box = [b for b in boxes.standard_boxes() if b.name == args.box][0]
    year = MethodYear(box, site, hours, engine_sky=args.engine_sky)
    kw = dict(backs=args.backs, fit=not args.exact, inside_radiant=args.inside_radiant,
              conduction_radiant=args.conduction_radiant)
    held = year.run(False, **kw)
    floating = year.run(True, **kw)
    print("heating %.3f MBtu  cooling %.3f MBtu  lowest %.2f C  highest %.2f C"
          % (held.heating_mbtu, held.cooling_mbtu, floating.t_min, floating.t_max))
    print("steady gains: beam %.4f  spread %.4f" % (sum(held.responses["beam"]), sum(held.responses["spread"])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
