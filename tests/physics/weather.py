"""Reads an EPW weather year: the site from its LOCATION line and, hour by
hour, the numbers the box model needs.  Nothing else is taken from it."""

import math

BTU_PER_W = 1.0 / 3.154591  # Btu/h ft2 per W/m2


class Site:
    def __init__(self, name, lat, lon_east, tz_east, elev_m):
        self.name = name
        self.lat = lat
        self.lon_east = lon_east
        self.tz_east = tz_east
        self.elev_m = elev_m

    def pressure_pa(self):
        """Standard-atmosphere pressure at the site's altitude."""
        return 101325.0 * (1.0 - 2.25577e-5 * self.elev_m) ** 5.25588


class Hour:
    __slots__ = ("month", "day", "hour", "doy", "tdb", "tdp", "p", "ghi", "dni", "dhi",
                 "wind", "wind_dir", "cloud")


_MONTH_START = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]


def read_epw(path):
    with open(path, newline="") as f:
        lines = f.read().splitlines()
    loc = lines[0].split(",")
    site = Site(loc[1].strip() or loc[0], float(loc[6]), float(loc[7]), float(loc[8]),
                float(loc[9]))
    hours = []
    for line in lines[8:]:
        w = line.split(",")
        if len(w) < 24:
            continue
        h = Hour()
        h.month, h.day, h.hour = int(w[1]), int(w[2]), int(w[3])
        if h.month == 2 and h.day == 29:
            continue
        h.doy = _MONTH_START[h.month - 1] + h.day
        h.tdb = float(w[6])
        h.tdp = float(w[7])
        h.p = float(w[9])
        h.ghi = max(0.0, float(w[13]))
        h.dni = max(0.0, float(w[14]))
        h.dhi = max(0.0, float(w[15]))
        h.wind = max(0.0, float(w[21]))
        h.wind_dir = float(w[20])
        # Opaque sky cover in tenths (99 = missing: taken as total cover).
        opaque = float(w[23])
        if opaque > 10:
            opaque = float(w[22]) if float(w[22]) <= 10 else 0.0
        h.cloud = opaque
        hours.append(h)
    if len(hours) != 8760:
        raise ValueError("%s: %d hours, not 8760" % (path, len(hours)))
    return site, hours


def sky_emissivity(tdp_c, cloud_tenths):
    """Clear-sky emissivity from the dew point (Clark and Allen) raised for
    cloud cover."""
    clear = 0.787 + 0.764 * math.log((tdp_c + 273.0) / 273.0)
    n = cloud_tenths
    return clear * (1.0 + 0.0224 * n - 0.0035 * n * n + 0.00028 * n ** 3)
