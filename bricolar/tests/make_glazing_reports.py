#!/usr/bin/env python3
"""Writes the synthetic glazing reports of the tests (fixed columns as the
window program lays them out). Run from anywhere: python3 make_glazing_reports.py"""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "glazing")

CLEAR = dict(id=103, tir=0.0, ef=0.84, eb=0.84, th=5.7, cond=175.4,
             abs=[0.094, 0.096, 0.098, 0.101, 0.104, 0.109, 0.114, 0.118, 0.114, 0.000, 0.107])
LOWE = dict(id=2011, tir=0.0, ef=0.84, eb=0.10, th=5.7, cond=175.4,
            abs=[0.181, 0.183, 0.186, 0.190, 0.193, 0.196, 0.199, 0.199, 0.182, 0.000, 0.191])
GASES = {"Air": (0.02407, 7.760, 1.722, 4.940, 1.292, -0.0046, 0.720, -0.0002),
         "Argon": (0.01630, 5.000, 2.038, 6.140, 1.780, -0.0064, 0.680, 0.0000),
         "Krypton": (0.00870, 2.800, 2.286, 7.390, 3.740, -0.0133, 0.660, 0.0000),
         "Xenon": (0.00520, 1.700, 2.260, 7.410, 5.890, -0.0210, 0.650, 0.0000)}
TSOL = {1: [0.771, 0.770, 0.767, 0.762, 0.754, 0.738, 0.701, 0.616, 0.431, 0.000, 0.690],
        2: [0.607, 0.606, 0.601, 0.593, 0.581, 0.558, 0.508, 0.412, 0.253, 0.000, 0.521],
        3: [0.489, 0.487, 0.481, 0.472, 0.459, 0.434, 0.381, 0.287, 0.151, 0.000, 0.407]}
TVIS = {1: [0.884, 0.883, 0.880, 0.876, 0.868, 0.850, 0.807, 0.713, 0.501, 0.000, 0.799],
        2: [0.786, 0.785, 0.779, 0.770, 0.756, 0.728, 0.664, 0.542, 0.334, 0.000, 0.681],
        3: [0.701, 0.699, 0.691, 0.680, 0.663, 0.629, 0.554, 0.420, 0.223, 0.000, 0.592]}


def pane_line(label, values, fmt, first_at_17=False):
    head = label.ljust(10)
    if first_at_17:
        line = head.ljust(17) + ("%6" + fmt) % values[0]
    else:
        line = head.ljust(16) + ("%7" + fmt) % values[0]
    for v in values[1:]:
        line += " " + ("%8" + fmt) % v
    return line + "     (panes 1-5)"


def angular(label, values):
    return label.ljust(5) + "".join("%6.3f" % v for v in values)


def report(version="5.2.17", desc="Clear 6mm", panes=(CLEAR,), gaps=(), glazings=None, sc="0.81", rating_ok=True,
           u=5.812, films=(30.84, 8.29, 3.61), short=None, window_id=1):
    n = len(panes)
    lines = ["WINDOW v%s  Glazing System Thermal and Optical Properties  12/28/26 09:00:00" % version, "",
             "Window ID   :  %d" % window_id,
             "Desc      " + ":   " + desc,
             "Glazings  " + ":  " + str(n if glazings is None else glazings),
             "Tilt      " + ":  90", ""]
    lines.append("Gap        Thick   Cond  dCond   Vis   dVis   Dens  dDens    Pr     dPr")
    for g in range(1, 6):
        if g <= len(gaps):
            fill, thick = gaps[g - 1]
            c = GASES.get(fill, GASES["Air"])
            line = "%2d%-8s%6.1f%8.5f%7.3f%7.3f%7.3f%7.3f%8.4f%7.3f%8.4f" % ((g, fill, thick) + c)
        else:
            line = "%2d%-8s%6.1f%8.5f%7.3f%7.3f%7.3f%7.3f%8.4f%7.3f%8.4f" % (g, "", 0, 0, 0, 0, 0, 0, 0, 0, 0)
        lines.append(line)
    lines.append("")
    pad = lambda key, fill=0.0: [p[key] for p in panes] + [fill] * (5 - n)
    lines.append(pane_line("Layer ID#", pad("id"), ".0f"))
    lines.append(pane_line("Tir", pad("tir"), ".3f"))
    lines.append(pane_line("Emis F", pad("ef"), ".3f"))
    lines.append(pane_line("Emis B", pad("eb"), ".3f"))
    lines.append(pane_line("Thickness(mm)", pad("th"), ".2f"))
    lines.append(pane_line("Cond(W/m2-C)", pad("cond"), ".1f", True))
    lines.append("")
    lines.append("Angle     0    10    20    30    40    50    60    70    80    90 Hemis")
    lines.append(angular("Tsol", TSOL[min(n, 3)]))
    for i, p in enumerate(panes):
        lines.append(angular("Abs%d" % (i + 1), p["abs"]))
    lines.append(angular("Rfsol", [0.07] * 10 + [0.123]))
    lines.append(angular("Rbsol", [0.07] * 10 + [0.134]))
    lines.append(angular("Tvis", TVIS[min(n, 3)]))
    lines.append(angular("Rfvis", [0.08] * 10 + [0.141]))
    lines.append(angular("Rbvis", [0.08] * 10 + [0.152]))
    lines.append("")
    lines.append("SC: " + sc)
    lines.append("")
    lines.append("Solar     Tout   Tin  WndSpd  Wnd Dir  hcout  hrout  hin    Ufactor")
    lines.append("   W/m2     C     C     m/s             W/m2-K")
    lines.append("   0        0.00   4.00  0.00  Windward")
    third = "   0        6.71" if rating_ok else "   0       -17.8"
    lines.append(third + "%7.2f%6.2f%6.2f      %5.3f  W/m2-K" % (films[0], films[1], films[2], u))
    lines.append(" 783        0.00   4.00  0.00  Windward")
    lines.append(" 783        6.71  30.84  0.00  Windward")
    if short is not None:
        lines = [l[:short[1]] if l.startswith(short[0]) else l for l in lines]
    return "\n".join(lines) + "\n"


def write(name, text):
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        f.write(text)


DOUBLE = dict(desc="Double Clear Air", panes=(CLEAR, CLEAR), gaps=(("Air", 12.7),), sc="0.70", u=2.703,
              films=(30.84, 7.71, 3.61))
TRIPLE = dict(desc="Triple Low-E Krypton", panes=(CLEAR, LOWE, CLEAR), gaps=(("Krypton", 9.0), ("Krypton", 9.0)),
              sc="0.56", u=0.915, films=(30.84, 7.35, 3.42))

if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    write("single-5217.txt", report())
    write("double-5217a.txt", report(version="5.2.17a", **DOUBLE))
    write("triple-601.txt", report(version="6.0.1", **TRIPLE))
    write("double-argon.txt", report(version="6.0.1", desc="Double Low-E Argon", panes=(CLEAR, LOWE),
                                     gaps=(("Argon", 12.7),), sc="0.49", u=1.592))
    write("xenon.txt", report(version="6.0.1", desc="Double Xenon", panes=(CLEAR, CLEAR), gaps=(("Xenon", 8.0),),
                              sc="0.70", u=1.401))
    write("empty-fill.txt", report(version="6.0.1", desc="Double No Fill", panes=(CLEAR, CLEAR), gaps=(("", 12.7),),
                                   sc="0.70", u=2.703))
    write("glazings-7.txt", report(glazings=7))
    write("other-conditions.txt", report(rating_ok=False))
    write("sc-na.txt", report(sc="N/A"))
    write("short-tsol.txt", report(short=("Tsol", 40)))
    write("library-three.txt", report(**{**DOUBLE, "window_id": 1}) + report(window_id=2)
          + report(version="6.0.1", **{**TRIPLE, "window_id": 3}))
    # The glass of the two-shell fixture's wing, beside the fixture.
    with open(os.path.join(HERE, "..", "..", "..", "..", "examples", "wizard", "wing-double.txt"), "w",
              newline="\n") as f:
        f.write(report(version="6.0.1", desc="Wing Double Argon", panes=(CLEAR, LOWE), gaps=(("Argon", 12.7),),
                       sc="0.49", u=1.592))
    write("library-bad-second.txt", report(window_id=1) + report(window_id=2, sc="N/A") + report(window_id=3))
