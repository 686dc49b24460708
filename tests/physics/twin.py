"""The twin: a whole-year finite-difference model of a one-zone box.

Every layer of every construction is cut into cells; the outside face sees the
weather's dry bulb through a wind-dependent film, absorbs the sun (beam,
sky diffuse, ground reflection) and loses long wave to the sky; the inside
face meets the room air through the combined inside film.  Windows are
massless: a U between the outdoor and the room air, and the sun they let in
(by angle) absorbed by the room's surfaces.  Infiltration is air changes at
the site's air density; the equipment is a constant gain.  The room air
holds its own heat and is held between the set-points by an ideal
thermostat, or floats.  Each step solves each construction's tridiagonal
system implicitly (the two-step backward differentiation formula, second
order and free of ringing) and then the room air balance."""

import math
import sys

import boxes
import solar
import weather

SIGMA = 5.670374e-8
WH_TO_BTU = 3.412142
J_TO_MBTU = 1.0 / 1.0550559e9


class Wall:
    """One construction of the box: cells from the inside face outwards.
    Node 0 is the (massless) inside face, node n-1 the outside face."""

    def __init__(self, surface, layers, area, inside_r, absorptance, emissivity, inside_radiant=0.0):
        """inside_radiant: the part of the inside film (W/m2K) that is long-wave
        exchange with the room's other faces (through a mean radiant node);
        the rest is convection to the air.  0 puts the whole film to the air."""
        self.surface = surface
        self.area = area
        self.alpha = absorptance
        self.eps = emissivity
        self.h_in = 1.0 / inside_r
        self.h_r = min(inside_radiant, self.h_in)
        self.h_c = self.h_in - self.h_r
        cells = []  # (capacity J/m2K, half resistance m2K/W) from the inside
        for m in reversed(layers):
            diff = m.k / (m.rho * m.cp)
            n = max(2, min(10, int(math.ceil(m.thick / (0.5 * math.sqrt(diff * 3600.0))))))
            dx = m.thick / n
            for _ in range(n):
                cells.append((m.rho * m.cp * dx, 0.5 * dx / m.k))
        # Nodes: inside face, the cells, outside face.
        self.cap = [0.0] + [c for c, _ in cells] + [0.0]
        k = [1.0 / cells[0][1]]
        for i in range(len(cells) - 1):
            k.append(1.0 / (cells[i][1] + cells[i + 1][1]))
        k.append(1.0 / cells[-1][1])
        self.k = k  # k[i] couples node i and node i+1
        self.n = len(self.cap)
        self.t = [20.0] * self.n
        self.t_prev = list(self.t)
        self.r_total = inside_r + sum(2 * r for _, r in cells)

    def prepare(self, dt):
        """Forward-elimination pivots of every row but the last (they do not
        depend on the outside film)."""
        n, k, cap = self.n, self.k, self.cap
        self.dt = dt
        self.diag = [0.0] * n
        self.sub = [0.0] * n  # sub[i] couples i with i-1
        self.sup = [0.0] * n  # sup[i] couples i with i+1
        for i in range(n):
            d = 1.5 * cap[i] / dt
            if i > 0:
                d += k[i - 1]
                self.sub[i] = -k[i - 1]
            if i < n - 1:
                d += k[i]
                self.sup[i] = -k[i]
            self.diag[i] = d
        self.diag[0] += self.h_in
        # Eliminate downwards: c'[i] and pivots for rows 0..n-2.
        self.piv = [0.0] * n
        self.cp_ = [0.0] * n
        p = self.diag[0]
        self.piv[0] = p
        self.cp_[0] = self.sup[0] / p
        for i in range(1, n - 1):
            p = self.diag[i] - self.sub[i] * self.cp_[i - 1]
            self.piv[i] = p
            self.cp_[i] = self.sup[i] / p
        # The response to a unit room temperature needs the last pivot only.

    def step(self, h_out, t_out, q_out, q_in):
        """Solves the step with the room temperatures left open: returns
        (P, Q) with the inside face at P + Q (h_c Ta + h_r Tr), Ta the air's
        and Tr the mean radiant temperature, keeping both solutions."""
        n, cap, dt = self.n, self.cap, self.dt
        t, tp = self.t, self.t_prev
        sub, cp_, piv = self.sub, self.cp_, self.piv
        # Right-hand sides: b (known sources) and e (unit room air on row 0).
        b = [cap[i] / dt * (2.0 * t[i] - 0.5 * tp[i]) for i in range(n)]
        b[0] += q_in
        b[n - 1] += h_out * t_out + q_out
        last = self.diag[n - 1] + h_out - sub[n - 1] * cp_[n - 2]
        # Forward sweep.
        y = [0.0] * n
        z = [0.0] * n
        y[0] = b[0] / piv[0]
        z[0] = 1.0 / piv[0]
        for i in range(1, n - 1):
            y[i] = (b[i] - sub[i] * y[i - 1]) / piv[i]
            z[i] = (-sub[i] * z[i - 1]) / piv[i]
        y[n - 1] = (b[n - 1] - sub[n - 1] * y[n - 2]) / last
        z[n - 1] = (-sub[n - 1] * z[n - 2]) / last
        for i in range(n - 2, -1, -1):
            y[i] -= cp_[i] * y[i + 1]
            z[i] -= cp_[i] * z[i + 1]
        self.y, self.z = y, z
        return y[0], z[0]

    def commit(self, ta, tr=None):
        """Takes the step's temperatures with the room air at ta and the mean
        radiant node at tr (ta when not given); returns the rate of heat
        stored in the construction over the step (W), as the two-step scheme
        counts it."""
        y, z = self.y, self.z
        drive = self.h_c * ta + self.h_r * (ta if tr is None else tr)
        new = [y[i] + z[i] * drive for i in range(self.n)]
        rate = sum(c * (1.5 * a - 2.0 * b + 0.5 * p) for c, a, b, p in
                   zip(self.cap, new, self.t, self.t_prev)) / self.dt * self.area
        self.t_prev = self.t
        self.t = new
        return rate


ROUGHNESS = {1: 2.17, 2: 1.67, 3: 1.52, 4: 1.13, 5: 1.11, 6: 1.0}


def outside_film(wind, t_out_c, eps, t_surf_c=None, tilt=math.pi / 2, windward=True, roughness=3,
                 model="mowitt"):
    """Convective plus radiative outside film, W/m2K.  "mowitt": the
    MoWiTT forced convection of Yazdanian and Klems (windward 2.38 V^0.89,
    leeward 2.86 V^0.617) combined with the natural convection of a tilted
    plate (Walton) and raised for a rough surface; V is the local wind (m/s).
    "mcadams": 5.7 + 3.8 V."""
    tk = t_out_c + 273.15
    h_r = 4.0 * eps * SIGMA * tk ** 3
    if model == "mcadams":
        return 5.7 + 3.8 * wind + h_r
    ts = t_out_c if t_surf_c is None else t_surf_c
    dt = abs(ts - t_out_c)
    c = abs(math.cos(tilt))
    # Buoyancy helps (warm face up, or cool face down) or hinders.
    if (ts >= t_out_c) == (tilt <= math.pi / 2 + 1e-9):
        h_n = 9.482 * dt ** (1.0 / 3.0) / (7.238 - c)
    else:
        h_n = 1.810 * dt ** (1.0 / 3.0) / (1.382 + c)
    h_f = 2.38 * wind ** 0.89 if windward else 2.86 * wind ** 0.617
    h_c = math.sqrt(h_n * h_n + h_f * h_f)
    h_c = h_n + ROUGHNESS[roughness] * (h_c - h_n)
    return h_c + h_r


def sunlit_time(site, doy, hour):
    """Clock time (hours) at which to take the sun for weather hour `hour`
    (the hour ending then): its middle, or the middle of its sunlit part
    when the sun rises or sets within it; None when the sun stays down."""
    samples = [hour - 1.0 + (i + 0.5) / 12.0 for i in range(12)]
    up = [s for s in samples if solar.sun_position(site, doy, s)[0] > 0.0]
    if not up:
        return None
    if len(up) == 12:
        return hour - 0.5
    return sum(up) / len(up)


class Result:
    pass


def build_walls(box, inside_radiant=0.0):
    """The box's opaque constructions (each surface less its glass) and its
    windows as (surface, glass area)."""
    walls = []
    windows = []
    for s in box.surfaces:
        glass = sum(w * h for (_, _, _, w, h) in s.windows)
        walls.append(Wall(s, box.layers[s.kind], s.gross - glass, boxes.INSIDE_FILM_R, box.absorptance,
                          box.emissivity, inside_radiant))
        if glass > 0:
            windows.append((s, glass))
    return walls, windows


def simulate(box, site, hours, free=None, substeps=4, sky="perez", warmup_days=14,
             record_hourly=True, infiltration="wind", film="mowitt", beam_to_floor=1.0,
             radiant_fraction=0.5, sky_longwave=True, inside_radiant=0.0, engine_sky=False,
             transmitted=1.0):
    """Runs the year.  Returns a Result with heating and cooling (MBtu), the
    hourly room temperature (C), monthly transmitted solar (Btu) and, with
    record_hourly, the hourly balance terms (W): `balance` of the room air
    (surfaces, window, infiltration, convective gains, system, air storage,
    then the transmitted sun) and `room_balance` of the whole room (outside
    faces, window, infiltration, sun through the glass, gains, system,
    storage).  `transmitted` scales the sun the glass lets in (0 leaves the
    room without it; what the glass absorbs is kept); with record_hourly the
    hourly beam and diffuse let in (W, before that scale) and the
    conductance of the window and infiltration between the air and outdoors
    (W/K) are kept in `sun_in` and `air_conductance`."""
    free = box.free if free is None else free
    dt = 3600.0 / substeps
    walls, windows = build_walls(box, inside_radiant)
    for w in walls:
        w.prepare(dt)
    opaque_area = sum(w.area for w in walls)
    floor = [w for w in walls if w.surface.kind == "floor"][0]
    rho_air = 1.2041 * site.pressure_pa() / 101325.0
    c_air = rho_air * 1006.0 * box.volume
    g_inf_nominal = box.ach * box.volume / 3600.0 * rho_air * 1006.0
    rad_frac = radiant_fraction
    # Vetra's AIR-CHANGE infiltration: the rate given holds at a 10 mph
    # (4.47 m/s) wind at the room's height and scales with the hour's wind
    # there, the station's 10 m wind carried down by the open-country power
    # law (exponent 0.14).  infiltration="constant" keeps the rate every hour.
    room_height = box.volume / box.floor_area
    wind_local = (room_height / 10.0) ** 0.14
    wind_scale = wind_local / 4.4704
    ta = 0.5 * (box.heat_c + box.cool_c) if not free else 20.0
    ta_prev = ta
    res = Result()
    res.heating_j = 0.0
    res.cooling_j = 0.0
    res.temps = []
    res.trans_month = [0.0] * 12
    res.balance = []
    res.room_balance = []
    res.sun_in = []
    res.air_conductance = []
    res.box = box

    def one_hour(h, record):
        nonlocal ta, ta_prev
        g_inf = 0.0
        t_out = h.tdb
        e_sky = weather.sky_emissivity(h.tdp, h.cloud)
        tk = t_out + 273.15
        when = sunlit_time(site, h.doy, h.hour) if (h.dni > 0 or h.dhi > 0) else None
        sun = solar.sun_position(site, h.doy, when) if when is not None else (0.0, 0.0)
        if sun[0] < 0.01:
            sun = (0.0, 0.0)
        cz, az = sun
        # Sun on the windows: transmitted (to the room's surfaces) and the
        # inward-flowing part of what the glass absorbs (to the air).
        beam_in = 0.0
        diff_in = 0.0
        glass_abs_in = 0.0
        g_win = 0.0
        v_local = h.wind * wind_local
        h_win = outside_film(v_local, t_out, 0.84, None, math.pi / 2, True, 6, film)
        u_win = 1.0 / (1.0 / box.glass_conduct + 1.0 / h_win)
        for s, glass in windows:
            g_win += u_win * glass
            b, d, ci = solar.surface_irradiance(h, cz, az, s.tilt, s.azimuth, site.elev_m,
                                                box.ground_reflectance, sky)
            tb = box.shading_coef * solar.glass_beam_transmittance(ci)
            td = box.shading_coef * solar.GLASS_DIFFUSE_TRANSMITTANCE
            beam_in += b * tb * glass
            diff_in += d * td * glass
            ab = box.shading_coef * (b * solar.glass_beam_absorptance(ci)
                                     + d * solar.GLASS_DIFFUSE_ABSORPTANCE)
            glass_abs_in += ab * glass * u_win / h_win
            if engine_sky and sky_longwave:
                # The engine's sky term of a window: the glass's long-wave loss
                # to the sky, its inward-flowing part as the absorbed sun's.
                r_sky = (0.84 * SIGMA * (1.0 + math.cos(s.tilt)) / 2.0 * (1.0 - e_sky) * tk ** 4
                         * math.cos(abs(s.tilt) / 2.0))
                glass_abs_in -= r_sky * glass * u_win / h_win
        if record and record_hourly:
            res.sun_in.append((beam_in, diff_in))
        beam_in *= transmitted
        diff_in *= transmitted
        trans = beam_in + diff_in
        if record:
            res.trans_month[h.month - 1] += trans * WH_TO_BTU
        if infiltration == "wind":
            g_inf = g_inf_nominal * h.wind * wind_scale
        else:
            g_inf = g_inf_nominal
        if record and record_hourly:
            res.air_conductance.append(g_win + g_inf)
        q_rad_gain = box.equipment_w * rad_frac
        q_conv = box.equipment_w * (1.0 - rad_frac) + glass_abs_in
        # Per unit area of each wall this hour.
        outside = []
        for w in walls:
            s = w.surface
            b, d, _ = solar.surface_irradiance(h, cz, az, s.tilt, s.azimuth, site.elev_m,
                                               box.ground_reflectance, sky)
            f_sky = (1.0 + math.cos(s.tilt)) / 2.0
            q_sky = w.eps * SIGMA * f_sky * (1.0 - e_sky) * tk ** 4 if sky_longwave else 0.0
            if engine_sky:
                # The engine's sky loss: the same with cos(tilt / 2) (0.71 on a wall).
                q_sky *= math.cos(abs(s.tilt) / 2.0)
            q_out = w.alpha * (b + d) - q_sky
            spread = diff_in + (1.0 - beam_to_floor) * beam_in
            q_in = (spread + q_rad_gain) / opaque_area
            if w is floor:
                q_in += beam_to_floor * beam_in / w.area
            windward = True
            if 0.393 < s.tilt < 2.749:
                windward = math.cos(s.azimuth - math.radians(h.wind_dir)) >= 0.0
            ho = outside_film(v_local, t_out, w.eps, w.t[-1], s.tilt, windward, 3, film)
            outside.append((ho, q_out, q_in))
        hour_heat = hour_cool = 0.0
        # Air-node terms: surfaces, window, infiltration, convective gains,
        # system, air storage; then the whole room (air and every cell):
        # outside faces, window, infiltration, sun through the glass, all the
        # gains, system, storage.
        sums = [0.0] * 6
        room = [0.0] * 7
        for _ in range(substeps):
            a_coef = 1.5 * c_air / dt + g_win + g_inf
            rhs = c_air / dt * (2.0 * ta - 0.5 * ta_prev) + (g_win + g_inf) * t_out + q_conv
            # Air:  a_coef Ta + a_r Tr = rhs (+ system);
            # mean radiant node (massless): m_a Ta + m_r Tr = m_rhs.
            a_r = 0.0
            m_a = m_r = m_rhs = 0.0
            for w, (ho, qo, qi) in zip(walls, outside):
                p, q = w.step(ho, t_out, qo, qi)
                hc, hr, A = w.h_c, w.h_r, w.area
                a_coef += A * hc * (1.0 - q * hc)
                a_r -= A * hc * q * hr
                rhs += A * hc * p
                m_a += A * hr * q * hc
                m_r += A * hr * (q * hr - 1.0)
                m_rhs -= A * hr * p
            if m_r == 0.0:
                m_a, m_r, m_rhs = 0.0, 1.0, 0.0
            # Free temperature of the air with the radiant node eliminated.
            a_eff = a_coef - a_r * m_a / m_r
            r_eff = rhs - a_r * m_rhs / m_r
            t_free = r_eff / a_eff
            q_sys = 0.0
            t_new = t_free
            if not free:
                if t_free < box.heat_c:
                    t_new = box.heat_c
                elif t_free > box.cool_c:
                    t_new = box.cool_c
                q_sys = (t_new - t_free) * a_eff
            t_rad = (m_rhs - m_a * t_new) / m_r
            conv = 0.0
            stored = 0.0
            for w in walls:
                stored += w.commit(t_new, t_rad)
                conv += w.h_c * w.area * (w.t[0] - t_new)
            air_rate = c_air * (1.5 * t_new - 2.0 * ta + 0.5 * ta_prev) / dt
            if record and record_hourly:
                faces = sum(w.area * (ho * (t_out - w.t[-1]) + qo)
                            for w, (ho, qo, qi) in zip(walls, outside))
                room[0] += faces
                room[1] += g_win * (t_out - t_new)
                room[2] += g_inf * (t_out - t_new)
                room[3] += trans
                room[4] += box.equipment_w + glass_abs_in
                room[5] += q_sys
                room[6] += stored + air_rate
            if record:
                sums[0] += conv
                sums[1] += g_win * (t_out - t_new)
                sums[2] += g_inf * (t_out - t_new)
                sums[3] += q_conv
                sums[4] += q_sys
                sums[5] += air_rate
            ta_prev = ta
            ta = t_new
            if q_sys > 0:
                hour_heat += q_sys * dt
            else:
                hour_cool -= q_sys * dt
        if record:
            res.heating_j += hour_heat
            res.cooling_j += hour_cool
            res.temps.append(ta)
            if record_hourly:
                res.balance.append([x / substeps for x in sums] + [trans])
                res.room_balance.append([x / substeps for x in room])

    for h in hours[:24 * warmup_days]:
        one_hour(h, False)
    for h in hours:
        one_hour(h, True)
    res.heating_mbtu = res.heating_j * J_TO_MBTU
    res.cooling_mbtu = res.cooling_j * J_TO_MBTU
    res.t_min = min(res.temps)
    res.t_max = max(res.temps)
    res.walls = walls
    return res


def main(argv):
    import argparse
    ap = argparse.ArgumentParser(description="Runs the twin on one box and weather year.")
    ap.add_argument("epw")
    ap.add_argument("--box", default="light-south")
    ap.add_argument("--free", action="store_true")
    ap.add_argument("--sky", default="perez", choices=["perez", "isotropic"])
    ap.add_argument("--substeps", type=int, default=4)
    ap.add_argument("--infiltration", default="wind", choices=["wind", "constant"])
    ap.add_argument("--film", default="mowitt", choices=["mowitt", "mcadams"])
    ap.add_argument("--hourly", metavar="CSV", help="write the hourly room temperature and heat here")
    args = ap.parse_args(argv)
    site, hours = weather.read_epw(args.epw)
    box = [b for b in boxes.standard_boxes() if b.name == args.box][0]
    r = simulate(box, site, hours, free=args.free, sky=args.sky, substeps=args.substeps,
                 infiltration=args.infiltration, film=args.film)
    print("heating %.3f MBtu  cooling %.3f MBtu  lowest %.2f C  highest %.2f C  transmitted %.0f Btu"
          % (r.heating_mbtu, r.cooling_mbtu, r.t_min, r.t_max, sum(r.trans_month)))
    print("transmitted solar by month (kBtu): " + " ".join("%.1f" % (x / 1e3) for x in r.trans_month))
    if args.hourly:
        with open(args.hourly, "w") as f:
            f.write("month,day,hour,room C,system W,transmitted sun W\n")
            for h, t, b in zip(hours, r.temps, r.room_balance):
                f.write("%d,%d,%d,%.3f,%.1f,%.1f\n" % (h.month, h.day, h.hour, t, b[5], b[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
