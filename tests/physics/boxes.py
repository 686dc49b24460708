"""The boxes of the physics checks, as data: one description serves both the
Vetra input given to runnagate and the twin's own parameters, so the two
always describe the same building.  Everything here is SI; the input is
written in English units."""

import copy
import math

FT = 0.3048
W_PER_BTUH_FT2F = 5.678263  # W/m2K per Btu/h ft2 F
W_PER_BTUH = 0.29307107


class Material:
    def __init__(self, name, thick, k, rho, cp):
        self.name, self.thick, self.k, self.rho, self.cp = name, thick, k, rho, cp


SIDING = Material("Siding", 0.012, 0.14, 530.0, 900.0)
FIBRE_WALL = Material("FibreWall", 0.089, 0.04, 12.0, 840.0)
FIBRE_ROOF = Material("FibreRoof", 0.152, 0.04, 12.0, 840.0)
FIBRE_FLOOR = Material("FibreFloor", 0.100, 0.04, 12.0, 840.0)
PLASTER = Material("Plaster", 0.012, 0.16, 950.0, 840.0)
DECK = Material("Deck", 0.019, 0.12, 540.0, 1210.0)
TIMBER = Material("Timber", 0.025, 0.14, 650.0, 1200.0)
CONCRETE = Material("Concrete", 0.100, 1.40, 2200.0, 880.0)
SCREED = Material("Screed", 0.080, 1.40, 2200.0, 880.0)

# Layers from the outside in.
LIGHT = {
    "wall": [SIDING, FIBRE_WALL, PLASTER],
    "roof": [DECK, FIBRE_ROOF, PLASTER],
    "floor": [FIBRE_FLOOR, TIMBER],
}
HEAVY = {
    "wall": [SIDING, FIBRE_WALL, CONCRETE, PLASTER],
    "roof": [DECK, FIBRE_ROOF, CONCRETE, PLASTER],
    "floor": [FIBRE_FLOOR, SCREED, TIMBER],
}

INSIDE_FILM_R = 0.68 / W_PER_BTUH_FT2F  # combined inside film, m2K/W
WIDTH, DEPTH, HEIGHT = 8.0, 6.0, 2.7
WIN_W, WIN_H = 3.0, 2.0  # two of them on the south wall: 12 m2
WIN_X = (0.5, 4.5)
WIN_Y = 0.35
SHADING_COEF = 0.876
GLASS_CONDUCT = 0.5 * W_PER_BTUH_FT2F  # glass to room, inside film included
ACH = 0.5
EQUIP_W_M2 = 5.0
HEAT_C, COOL_C = 20.0, 27.0


class Surface:
    def __init__(self, name, kind, azimuth_deg, tilt_deg, area, location):
        self.name, self.kind = name, kind
        self.azimuth = math.radians(azimuth_deg)  # clockwise from north
        self.tilt = math.radians(tilt_deg)
        self.gross = area
        self.location = location
        self.windows = []


class Box:
    def __init__(self, name, mass, windows, absorptance=0.6, free=False, facing=180.0):
        self.name = name
        self.mass = mass
        self.layers = LIGHT if mass == "light" else HEAVY
        self.with_windows = windows
        self.absorptance = absorptance
        self.free = free
        self.emissivity = 0.9
        self.ground_reflectance = 0.2
        self.ach = ACH
        self.volume = WIDTH * DEPTH * HEIGHT
        self.floor_area = WIDTH * DEPTH
        self.equipment_w = EQUIP_W_M2 * self.floor_area
        self.heat_c, self.cool_c = HEAT_C, COOL_C
        self.shading_coef = SHADING_COEF
        self.glass_conduct = GLASS_CONDUCT
        # Building azimuth turns every facade; 180 keeps the windows south.
        turn = facing - 180.0
        self.building_azimuth = turn
        s = [
            Surface("South", "wall", 180 + turn, 90, WIDTH * HEIGHT, "SPACE-V1"),
            Surface("East", "wall", 90 + turn, 90, DEPTH * HEIGHT, "SPACE-V2"),
            Surface("North", "wall", 0 + turn, 90, WIDTH * HEIGHT, "SPACE-V3"),
            Surface("West", "wall", 270 + turn, 90, DEPTH * HEIGHT, "SPACE-V4"),
            Surface("Top", "roof", 0, 0, WIDTH * DEPTH, "TOP"),
            Surface("Base", "floor", 0, 180, WIDTH * DEPTH, "BOTTOM"),
        ]
        if windows:
            s[0].windows = [("Win-%d" % (i + 1), x, WIN_Y, WIN_W, WIN_H) for i, x in enumerate(WIN_X)]
        self.surfaces = s

    def variant(self, **kw):
        """A copy with some values changed (the surfaces are shared)."""
        b = copy.copy(self)
        for k, v in kw.items():
            setattr(b, k, v)
        return b


def standard_boxes():
    return [
        Box("light-south", "light", True),
        Box("light-blind", "light", False),
        Box("heavy-south", "heavy", True),
        Box("heavy-blind", "heavy", False),
    ]


# ---------------------------------------------------------------- Vetra

def _f(x, digits=6):
    return ("%." + str(digits) + "g") % x


def _temp_f(c):
    return c * 1.8 + 32.0


def _constant_schedule(name, kind, value):
    v = " ".join([_f(value)] * 24)
    return (
        '"%sD" = DAY-SCHEDULE TYPE = %s\n   VALUES = ( %s ) ..\n' % (name, kind, v)
        + '"%sW" = WEEK-SCHEDULE TYPE = %s\n   DAY-SCHEDULES = ( %s ) ..\n'
        % (name, kind, " ".join(['"%sD"' % name] * 10))
        + '"%s" = SCHEDULE TYPE = %s MONTH = ( 12 ) DAY = ( 31 )\n   WEEK-SCHEDULES = ( "%sW" ) ..\n'
        % (name, kind, name)
    )


def write_inp(box, site, path, hourly_blocks=None, ls_reports=("LS-A", "LS-D", "LS-F", "LS-L")):
    """Writes the box as a Vetra input for the weather year's site, with
    the hourly reports asked for (see below) and the LS reports named."""
    L = []
    a = L.append
    a("INPUT Vetra INPUT-UNITS ENGLISH ..")
    a("TITLE LINE-1 = *PHYSICS BOX %s* .." % box.name.upper())
    a('"Site" = SITE-PARAMETERS LATITUDE = %s LONGITUDE = %s TIME-ZONE = %d\n   ALTITUDE = %s DAYLIGHT-SAVINGS = NO ..'
      % (_f(site.lat), _f(-site.lon_east), int(round(-site.tz_east)), _f(site.elev_m / FT)))
    a('"Bldg" = BUILD-PARAMETERS AZIMUTH = %s ..' % _f(box.building_azimuth))
    a('"Year" = RUN-PERIOD-PD BEGIN-MONTH = 1 BEGIN-DAY = 1 BEGIN-YEAR = 2001\n   END-MONTH = 12 END-DAY = 31 END-YEAR = 2001 ..')
    a(_constant_schedule("On", "FRACTION", 1.0).rstrip())
    if box.free:
        heat, cool = -100.0, 400.0
    else:
        heat, cool = _temp_f(box.heat_c), _temp_f(box.cool_c)
    a(_constant_schedule("Heat", "TEMPERATURE", heat).rstrip())
    a(_constant_schedule("Cool", "TEMPERATURE", cool).rstrip())
    made = set()
    for kind, layers in box.layers.items():
        for m in layers:
            if m.name in made:
                continue
            made.add(m.name)
            a('"%s" = MATERIAL TYPE = PROPERTIES THICKNESS = %s CONDUCTIVITY = %s\n   DENSITY = %s SPECIFIC-HEAT = %s ..'
              % (m.name, _f(m.thick / FT), _f(m.k / 1.730735), _f(m.rho * 0.06242796), _f(m.cp / 4186.8)))
        a('"L-%s" = LAYERS MATERIAL = ( %s ) ..' % (kind, " ".join('"%s"' % m.name for m in layers)))
        a('"C-%s" = CONSTRUCTION TYPE = LAYERS LAYERS = "L-%s" ABSORPTANCE = %s ..'
          % (kind, kind, _f(box.absorptance)))
    a('"Glass" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = %s GLASS-CONDUCT = %s ..'
      % (_f(box.shading_coef), _f(box.glass_conduct / W_PER_BTUH_FT2F)))
    a('"F1" = FLOOR X = 0 Y = 0 Z = 0 AZIMUTH = 0 FLOOR-HEIGHT = %s ..' % _f(HEIGHT / FT))
    equip = box.equipment_w / (box.floor_area / FT ** 2)
    a('"Box" = SPACE SHAPE = BOX WIDTH = %s DEPTH = %s HEIGHT = %s\n   ZONE-TYPE = CONDITIONED TEMPERATURE = ( %s )\n'
      '   EQUIPMENT-W/AREA = ( %s ) EQUIP-SCHEDULE = ( "On" )\n   INF-METHOD = AIR-CHANGE AIR-CHANGES/HR = %s ..'
      % (_f(WIDTH / FT), _f(DEPTH / FT), _f(HEIGHT / FT), _f(_temp_f(0.5 * (box.heat_c + box.cool_c))),
         _f(equip), _f(box.ach)))
    for s in box.surfaces:
        cmd = "ROOF" if s.kind == "roof" else "EXTERIOR-WALL"
        a('"%s" = %s CONSTRUCTION = "C-%s" LOCATION = %s OUTSIDE-EMISS = %s ..'
          % (s.name, cmd, s.kind, s.location, _f(box.emissivity)))
        for (n, x, y, w, h) in s.windows:
            a('"%s" = WINDOW GLASS-TYPE = "Glass" X = %s Y = %s WIDTH = %s HEIGHT = %s ..'
              % (n, _f(x / FT), _f(y / FT), _f(w / FT), _f(h / FT)))
    a("LOADS-REPORT VERIFICATION = ( LV-A LV-D ) SUMMARY = ( %s ) .." % " ".join(ls_reports))
    # hourly_blocks: one hourly report, or a list of them, each a list of
    # (block name, variable type, [variables]); printed every hour.
    if hourly_blocks:
        reports = hourly_blocks if isinstance(hourly_blocks[0], list) else [hourly_blocks]
        for i, blocks in enumerate(reports):
            names = []
            for (bn, vt, vars_) in blocks:
                a('"%s" = REPORT-BLOCK VARIABLE-TYPE = %s VARIABLE-LIST = ( %s ) ..'
                  % (bn, vt, " ".join(str(v) for v in vars_)))
                names.append('"%s"' % bn)
            a('"Hourly-%d" = HOURLY-REPORT REPORT-SCHEDULE = "On" REPORT-BLOCK = ( %s )\n   OPTION = REPORT ..'
              % (i + 1, " ".join(names)))
    a('"Air" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..')
    a('"Box-Z" = ZONE SPACE = "Box" HEAT-TEMP-SCH = "Heat" COOL-TEMP-SCH = "Cool"\n'
      '   THROTTLING-RANGE = 0.2 HEATING-CAPACITY = -200000 COOLING-CAPACITY = 200000 ..')
    a("SYSTEMS-REPORT SUMMARY = ( SS-A SS-F ) ..")
    a("END ..")
    a("STOP ..")
    with open(path, "w") as f:
        f.write("\n".join(L) + "\n")


def probe_box():
    """The light box with one 1 m x 1 m window in each wall and in the roof:
    the windows' hourly values show the sun the engine puts on each face."""
    b = Box("probe", "light", False)
    for s in b.surfaces:
        if s.kind != "floor":
            s.windows = [("P-" + s.name, 1.0, 0.5, 1.0, 1.0)]
    return b
