#!/usr/bin/python3
"""Writes the office plan as DXF drawings with ezdxf and, read back by ezdxf,
what each drawing holds: the reader's tests compare theirs with it.

    make_office_drawings.py OUTDIR

Drawings (in OUTDIR): office-r12.dxf, office-r2000.dxf (feet) and
office-mm.dxf (R2000, $INSUNITS 4, every coordinate x 304.8). Beside each,
<name>.expected: one record a line,
    layer NAME VISIBLE DRAWN TEXTS
    line LAYER CLOSED N x1 y1 ... xN yN        (lines and plain polylines)
    bulged LAYER CLOSED N x1 y1 b1 ... xN yN bN (polylines with bulges)
    arc LAYER cx cy r sx sy ex ey              (start and end point)
    circle LAYER cx cy r
all in world coordinates, inserts exploded by ezdxf (an entity of a block
on layer "0" taking the insert's layer), in drawing order.
"""
import math
import os
import sys

import ezdxf
from ezdxf.math import Vec3


def build(version, k, insunits):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = insunits
    doc.header["$LUNITS"] = 2
    for name in ("Walls", "Zones", "Doors", "Windows", "Text"):
        doc.layers.add(name)
    doc.layers.add("Furniture").freeze()
    doc.layers.add("Grid").off()
    msp = doc.modelspace()

    def P(x, y):
        return (x * k, y * k)

    # Walls: pairs of lines 0.5 ft apart round the 100 x 60 outline, with
    # door gaps (3 ft) in the south and north walls.
    def wall(x0, y0, x1, y1, gaps=()):
        # a straight wall from (x0, y0) to (x1, y1), its inner face 0.5 ft in
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        nx, ny = -uy, ux  # to the left: inside for a counter-clockwise outline
        cuts = [0.0]
        for g in gaps:
            cuts += [g, g + 3.0]
        cuts.append(length)
        for i in range(0, len(cuts), 2):
            a, b = cuts[i], cuts[i + 1]
            for off in (0.0, 0.5):
                msp.add_line(P(x0 + ux * a + nx * off, y0 + uy * a + ny * off),
                             P(x0 + ux * b + nx * off, y0 + uy * b + ny * off), dxfattribs={"layer": "Walls"})

    wall(0, 0, 100, 0, gaps=(48.5,))
    wall(100, 0, 100, 60)
    wall(100, 60, 0, 60, gaps=(48.5,))
    wall(0, 60, 0, 0)
    # Perimeter zones 15 ft deep and the core: closed polylines.
    zones = [
        [(0.5, 0.5), (99.5, 0.5), (85, 15), (15, 15)],
        [(99.5, 0.5), (99.5, 59.5), (85, 45), (85, 15)],
        [(99.5, 59.5), (0.5, 59.5), (15, 45), (85, 45)],
        [(0.5, 59.5), (0.5, 0.5), (15, 15), (15, 45)],
        [(15, 15), (85, 15), (85, 45), (15, 45)],
    ]
    for z in zones:
        pts = [P(x, y) for x, y in z]
        if version == "R12":
            msp.add_polyline2d(pts, close=True, dxfattribs={"layer": "Zones"})
        else:
            msp.add_lwpolyline(pts, close=True, dxfattribs={"layer": "Zones"})
    # Door swings drawn as arcs at the two gaps.
    msp.add_arc(P(48.5, 0.5), 3 * k, 0, 90, dxfattribs={"layer": "Doors"})
    msp.add_arc(P(51.5, 59.5), 3 * k, 180, 270, dxfattribs={"layer": "Doors"})
    # Window lines in the east and west walls.
    for y in (10, 25, 40):
        msp.add_line(P(100, y), P(100, y + 8), dxfattribs={"layer": "Windows"})
        msp.add_line(P(0, y), P(0, y + 8), dxfattribs={"layer": "Windows"})
    # A bay with a bulged segment (a half circle of radius 2 out of the east wall).
    bay = [(P(100, 28)[0], P(100, 28)[1], -1.0), (P(100, 32)[0], P(100, 32)[1], 0.0)]
    if version == "R12":
        pl = msp.add_polyline2d([], dxfattribs={"layer": "Windows"})
        pl.append_formatted_vertices(bay, format="xyb")
    else:
        msp.add_lwpolyline(bay, format="xyb", dxfattribs={"layer": "Windows"})
    # A column: a circle.
    msp.add_circle(P(50, 30), 1 * k, dxfattribs={"layer": "Walls"})
    # The block DOOR (leaf and swing, on layer 0) inserted four times: at the
    # two wall gaps of the east wall turned 90, once mirrored, and a pair as
    # a one-row, two-column array.
    block = doc.blocks.new("DOOR", base_point=(0, 0))
    block.add_line((0, 0), (3 * k, 0))
    block.add_arc((0, 0), 3 * k, 0, 90)
    block.add_line((0, 0), (0, 0.2 * k), dxfattribs={"layer": "Doors"})
    msp.add_blockref("DOOR", P(100, 20), dxfattribs={"layer": "Doors", "rotation": 90})
    msp.add_blockref("DOOR", P(100, 45), dxfattribs={"layer": "Doors", "rotation": 90, "xscale": -1})
    arr = msp.add_blockref("DOOR", P(30, 15), dxfattribs={"layer": "Doors"})
    arr.dxf.column_count = 2
    arr.dxf.row_count = 1
    arr.dxf.column_spacing = 20 * k
    arr.dxf.row_spacing = 0
    # Text on its own layer, furniture on the frozen layer, a grid line on
    # the layer that is off.
    msp.add_text("Office", dxfattribs={"layer": "Text", "insert": P(40, 30), "height": 1 * k})
    msp.add_text("Core", dxfattribs={"layer": "Text", "insert": P(45, 25), "height": 1 * k})
    msp.add_line(P(20, 20), P(26, 20), dxfattribs={"layer": "Furniture"})
    msp.add_line(P(50, 0), P(50, 60), dxfattribs={"layer": "Grid"})
    return doc


def fmt(v):
    return repr(float(v))


def describe(doc):
    msp = doc.modelspace()
    order = [layer.dxf.name for layer in doc.layers]
    drawn = {}
    texts = {}
    records = []

    def add(e, layer):
        kind = e.dxftype()
        if kind in ("TEXT", "MTEXT"):
            texts[layer] = texts.get(layer, 0) + 1
            return
        if kind == "INSERT":
            for inserted in e.multi_insert():
                for v in inserted.virtual_entities():
                    add(v, layer if v.dxf.layer == "0" else v.dxf.layer)
            return
        drawn[layer] = drawn.get(layer, 0) + 1
        if kind == "LINE":
            s, t = Vec3(e.dxf.start), Vec3(e.dxf.end)
            records.append(" ".join(["line", layer, "0", "2", fmt(s.x), fmt(s.y), fmt(t.x), fmt(t.y)]))
        elif kind in ("LWPOLYLINE", "POLYLINE"):
            if kind == "LWPOLYLINE":
                pts = [(x, y, b) for x, y, _s, _e, b in e.get_points()]
                closed = e.closed
            else:
                pts = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]
                closed = e.is_closed
            if any(b for _x, _y, b in pts):
                rec = ["bulged", layer, "1" if closed else "0", str(len(pts))]
                for x, y, b in pts:
                    rec += [fmt(x), fmt(y), fmt(b)]
            else:
                rec = ["line", layer, "1" if closed else "0", str(len(pts))]
                for x, y, _b in pts:
                    rec += [fmt(x), fmt(y)]
            records.append(" ".join(rec))
        elif kind == "ARC":
            c = e.ocs().to_wcs(e.dxf.center)
            s, t = e.start_point, e.end_point
            records.append(" ".join(["arc", layer] + [fmt(v) for v in (c.x, c.y, e.dxf.radius, s.x, s.y, t.x, t.y)]))
        elif kind == "CIRCLE":
            c = e.ocs().to_wcs(e.dxf.center)
            records.append(" ".join(["circle", layer] + [fmt(v) for v in (c.x, c.y, e.dxf.radius)]))
        else:
            raise SystemExit("unexpected entity " + kind)

    for e in msp:
        add(e, e.dxf.layer)
    out = []
    for name in order:
        layer = doc.layers.get(name)
        visible = layer.is_on() and not layer.is_frozen()
        out.append(" ".join(["layer", name, "1" if visible else "0", str(drawn.get(name, 0)), str(texts.get(name, 0))]))
    return out + records


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, version, k, units in (("office-r12", "R12", 1.0, 2), ("office-r2000", "R2000", 1.0, 2),
                                    ("office-mm", "R2000", 304.8, 4)):
        path = os.path.join(outdir, name + ".dxf")
        build(version, k, units).saveas(path)
        back = ezdxf.readfile(path)  # what the file holds, read by ezdxf
        with open(os.path.join(outdir, name + ".expected"), "w") as f:
            f.write("\n".join(describe(back)) + "\n")


if __name__ == "__main__":
    main()
