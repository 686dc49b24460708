"""The sun on a surface: NOAA's general solar-position equations, the beam
on a tilted plane, sky diffuse (isotropic, or the Perez anisotropic sky with
the horizon rule the loads program describes), ground reflection, and the
angular solar transmittance of clear float glass from Fresnel's equations."""

import math

DEG = math.pi / 180.0


def sun_position(site, doy, clock_hour):
    """Cosine of the zenith angle and the azimuth (radians clockwise from
    north) at clock_hour (local standard time, hours from midnight) of day
    doy of a 365-day year."""
    g = 2.0 * math.pi / 365.0 * (doy - 1 + (clock_hour - 12.0) / 24.0)
    eqt = 229.18 * (0.000075 + 0.001868 * math.cos(g) - 0.032077 * math.sin(g)
                    - 0.014615 * math.cos(2 * g) - 0.040849 * math.sin(2 * g))
    decl = (0.006918 - 0.399912 * math.cos(g) + 0.070257 * math.sin(g)
            - 0.006758 * math.cos(2 * g) + 0.000907 * math.sin(2 * g)
            - 0.002697 * math.cos(3 * g) + 0.00148 * math.sin(3 * g))
    offset = eqt + 4.0 * site.lon_east - 60.0 * site.tz_east
    tst = clock_hour * 60.0 + offset
    ha = (tst / 4.0 - 180.0) * DEG
    lat = site.lat * DEG
    cz = math.sin(lat) * math.sin(decl) + math.cos(lat) * math.cos(decl) * math.cos(ha)
    cz = max(-1.0, min(1.0, cz))
    sz = math.sqrt(max(0.0, 1.0 - cz * cz))
    if sz < 1e-9:
        return cz, 0.0
    ca = (math.sin(lat) * cz - math.sin(decl)) / (math.cos(lat) * sz)
    ca = max(-1.0, min(1.0, ca))
    az = math.pi - math.acos(ca)  # morning: east of south
    if ha > 0:
        az = 2.0 * math.pi - az
    return cz, az


def cos_incidence(cz, az, tilt, surf_az):
    sz = math.sqrt(max(0.0, 1.0 - cz * cz))
    return cz * math.cos(tilt) + sz * math.sin(tilt) * math.cos(az - surf_az)


_PEREZ = [  # F11 F12 F13 F21 F22 F23 by clearness bin
    (-0.011, 0.748, -0.080, -0.048, 0.073, -0.024),
    (-0.038, 1.115, -0.109, -0.023, 0.106, -0.037),
    (0.166, 0.909, -0.179, 0.062, -0.021, -0.050),
    (0.419, 0.646, -0.262, 0.140, -0.167, -0.042),
    (0.710, 0.025, -0.290, 0.243, -0.511, -0.004),
    (0.857, -0.370, -0.279, 0.267, -0.792, 0.076),
    (0.734, -0.073, -0.228, 0.231, -1.180, 0.199),
    (0.421, -0.661, 0.097, 0.119, -2.125, 0.446),
]
_EPS_LIMITS = [1.056, 1.253, 1.586, 2.134, 3.23, 5.98, 10.08]


def perez_sky_factor(cz, cinc, tilt, dhi, ghi, elev_m):
    """Ratio of sky diffuse on the plane to diffuse horizontal, Perez sky.
    Clearness from the horizontal totals, brightness from the air mass at the
    site's pressure; circumsolar and horizon terms fade smoothly between
    65 and 115 degrees of zenith or incidence angle."""
    if dhi <= 0.0:
        return 0.0
    z = math.acos(max(-1.0, min(1.0, cz)))
    zd = z / DEG
    p = 1.0 - elev_m / 0.3048 * 0.1 * 0.000304785
    if zd > 75.0:
        am = p / (cz + 0.15 * (93.885 - zd) ** -1.235)
    else:
        am = p / cz
    dn = (ghi - dhi) / cz
    eps = (dn + dhi) / dhi
    delta = dhi * am / 1367.0
    k = 7
    for i, lim in enumerate(_EPS_LIMITS):
        if eps < lim:
            k = i
            break
    f11, f12, f13, f21, f22, f23 = _PEREZ[k]
    F1 = f11 + f12 * delta + f13 * z
    F2 = f21 + f22 * delta + f23 * z
    th = math.acos(max(-1.0, min(1.0, cinc)))
    r65, r115, r25, r50 = 65 * DEG, 115 * DEG, 25 * DEG, 50 * DEG
    if z < r65:
        b, xh = cz, 1.0
    else:
        xh = (r115 - z) / r50
        b = xh * math.sin(r25 * xh)
    if th > r115:
        a = 0.0
    elif th > r65:
        xc = (r115 - th) / r50
        a = xh * xc * math.sin(r25 * xc)
    else:
        a = xh * math.cos(th)
    return (1.0 + math.cos(tilt)) / 2.0 * (1.0 - F1) + a * F1 / b + F2 * abs(math.sin(tilt))


def surface_irradiance(hour, cz, az, tilt, surf_az, elev_m, rho_g, sky="perez"):
    """(beam, sky diffuse + ground reflected, cos incidence) on a plane, W/m2."""
    if cz <= 0.0:
        return 0.0, 0.0, 0.0
    ci = cos_incidence(cz, az, tilt, surf_az)
    beam = hour.dni * max(0.0, ci)
    if sky == "perez":
        fs = perez_sky_factor(cz, ci, tilt, hour.dhi, hour.ghi, elev_m)
    else:
        fs = (1.0 + math.cos(tilt)) / 2.0 if hour.dhi > 0 else 0.0
    ground = hour.ghi * rho_g * (1.0 - math.cos(tilt)) / 2.0
    return beam, max(0.0, fs) * hour.dhi + ground, ci


# Clear float glass of the shading coefficient's reference: refractive index
# 1.526 and an absorption that gives 0.86 transmittance at normal incidence.
_N_GLASS = 1.526


def _pane(cos_i, kl):
    """Transmittance of one uncoated pane: Fresnel reflection at both faces
    (both polarisations, with interreflection) and Bouguer absorption."""
    cos_i = max(1e-6, min(1.0, cos_i))
    sin_i = math.sqrt(1.0 - cos_i * cos_i)
    sin_t = sin_i / _N_GLASS
    cos_t = math.sqrt(1.0 - sin_t * sin_t)
    rs = ((cos_i - _N_GLASS * cos_t) / (cos_i + _N_GLASS * cos_t)) ** 2
    rp = ((_N_GLASS * cos_i - cos_t) / (_N_GLASS * cos_i + cos_t)) ** 2
    a = math.exp(-kl / cos_t)
    t = 0.0
    for r in (rs, rp):
        t += 0.5 * (1 - r) ** 2 * a / (1 - (r * a) ** 2)
    return t


def _solve_kl():
    lo, hi = 0.0, 1.0
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        if _pane(1.0, mid) > 0.86:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


_KL = _solve_kl()


def glass_beam_transmittance(cos_i):
    return _pane(cos_i, _KL) if cos_i > 0.0 else 0.0


def glass_beam_absorptance(cos_i):
    """Absorptance of the same pane (interreflections included)."""
    if cos_i <= 0.0:
        return 0.0
    cos_i = min(1.0, cos_i)
    sin_t = math.sqrt(1.0 - cos_i * cos_i) / _N_GLASS
    cos_t = math.sqrt(1.0 - sin_t * sin_t)
    rs = ((cos_i - _N_GLASS * cos_t) / (cos_i + _N_GLASS * cos_t)) ** 2
    rp = ((_N_GLASS * cos_i - cos_t) / (_N_GLASS * cos_i + cos_t)) ** 2
    a = math.exp(-_KL / cos_t)
    return sum(0.5 * (1 - r) * (1 - a) * (1 + r * a) / (1 - (r * a) ** 2) for r in (rs, rp))


def _hemispherical():
    # Isotropic diffuse: integral of T(theta) 2 sin cos dtheta.
    n = 400
    s = 0.0
    for i in range(n):
        th = (i + 0.5) / n * math.pi / 2
        s += _pane(math.cos(th), _KL) * 2 * math.sin(th) * math.cos(th) * (math.pi / 2 / n)
    return s


GLASS_DIFFUSE_TRANSMITTANCE = _hemispherical()
GLASS_DIFFUSE_ABSORPTANCE = sum(
    glass_beam_absorptance(math.cos((i + 0.5) / 400 * math.pi / 2))
    * math.sin((i + 0.5) / 400 * math.pi) * (math.pi / 2 / 400) for i in range(400))
