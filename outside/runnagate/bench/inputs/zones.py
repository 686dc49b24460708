#!/usr/bin/env python3
"""Writes the N-zone timing inputs of the launcher's benchmarks.

  zones.py N OUT.inp

The office example (examples/office.inp) with its one floor replaced by N
perimeter offices of 30 ft x 15 ft x 10 ft in a row along a south facade,
each a zone of its own with a window, all on the office's one packaged
variable-volume system with hot-water reheat, its boiler loop, the water
heater, the meters and the rates. The system's flow and cooling capacity
grow with the zones, so the system stays sized alike for every N: the run's
cost per zone is what the timings compare.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[4]


def space(k):
    name = f"Off{k:03d}"
    x = 30 * (k - 1)
    return f'''"{name}" = SPACE SHAPE = BOX X = {x} Y = 0 WIDTH = 30 DEPTH = 15 HEIGHT = 10
   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 )
   NUMBER-OF-PEOPLE = 2.2 PEOPLE-SCHEDULE = "Occ" PEOPLE-HEAT-GAIN = 450
   PEOPLE-HG-SENS = 250 PEOPLE-HG-LAT = 200
   LIGHTING-W/AREA = ( 1.0 ) LIGHTING-SCHEDUL = ( "Lights" )
   EQUIPMENT-W/AREA = ( 1.0 ) EQUIP-SCHEDULE = ( "Equip" ) ..
"{name}-V1" = EXTERIOR-WALL CONSTRUCTION = "Wall" LOCATION = SPACE-V1 ..
"{name}-V1-Win" = WINDOW GLASS-TYPE = "Glass" X = 3 Y = 3 HEIGHT = 5 WIDTH = 24 ..
"{name}-Roof" = ROOF CONSTRUCTION = "Roof" LOCATION = TOP ..
"{name}-Slab" = UNDERGROUND-FLR CONSTRUCTION = "Slab" LOCATION = BOTTOM ..
'''


def zone(k):
    name = f"Off{k:03d}"
    return (f'"{name}-Z" = ZONE SPACE = "{name}" HEAT-TEMP-SCH = "Heat" COOL-TEMP-SCH = "Cool"\n'
            f'   ASSIGNED-FLOW = 450 MIN-FLOW-RATIO = 0.3 HW-LOOP = "Hw" ..\n')


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        sys.exit("usage: zones.py N OUT.inp (N >= 1)")
    n = int(sys.argv[1])
    text = (ROOT / "examples" / "office.inp").read_text()
    floor_at = text.index('"F1" = FLOOR')
    loads_at = text.index("LOADS-REPORT")
    floor_line = text[floor_at:text.index("\n", floor_at) + 1]
    text = text[:floor_at] + floor_line + "".join(space(k) for k in range(1, n + 1)) + text[loads_at:]
    zones_at = text.index('"South-Z" = ZONE')
    rates_at = text.index('"Gas Rate"')
    text = text[:zones_at] + "".join(zone(k) for k in range(1, n + 1)) + text[rates_at:]
    text = re.sub(r"SUPPLY-FLOW = \d+", f"SUPPLY-FLOW = {450 * n}", text)
    text = re.sub(r"COOLING-CAPACITY = \d+", f"COOLING-CAPACITY = {14000 * n}", text)
    text = re.sub(r"COOL-SH-CAP = \d+", f"COOL-SH-CAP = {10500 * n}", text)
    text = text.replace("TITLE LINE-1 = *FIVE-ZONE OFFICE*", f"TITLE LINE-1 = *{n}-ZONE OFFICE ROW*")
    Path(sys.argv[2]).write_text(text)


if __name__ == "__main__":
    main()
