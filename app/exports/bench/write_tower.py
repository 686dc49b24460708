"""Writes the one-day tower run's input: the office example's site, schedules,
constructions, meters, plant and rates, 500 box spaces on one floor and 10
PVAVS systems of 50 zones each, with SV-A and PS-H asked for.

usage: write_tower.py OFFICE_INPUT OUTPUT
"""
import sys

src = open(sys.argv[1]).read()
lines = src.split("\n")
head = []
for line in lines:
    if line.startswith('"F1" = FLOOR'):
        break
    head.append(line)
out = ["\n".join(head).replace("END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 1"),
       '"F1" = FLOOR X = 0 Y = 0 Z = 0 AZIMUTH = 0 FLOOR-HEIGHT = 12 ..']
for n in range(1, 501):
    x, y = (n - 1) % 25 * 20, (n - 1) // 25 * 20
    out.append(f'"S{n}" = SPACE SHAPE = BOX X = {x} Y = {y} WIDTH = 20 DEPTH = 20 HEIGHT = 10\n'
               '   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 )\n'
               '   NUMBER-OF-PEOPLE = 2 PEOPLE-SCHEDULE = "Occ" PEOPLE-HEAT-GAIN = 450\n'
               '   LIGHTING-W/AREA = ( 1.0 ) LIGHTING-SCHEDUL = ( "Lights" )\n'
               '   EQUIPMENT-W/AREA = ( 1.0 ) EQUIP-SCHEDULE = ( "Equip" ) ..')
    out.append(f'"S{n}-Roof" = ROOF CONSTRUCTION = "Roof" LOCATION = TOP ..')
    out.append(f'"S{n}-Slab" = UNDERGROUND-FLR CONSTRUCTION = "Slab" LOCATION = BOTTOM ..')
i, j = src.index('"Elec" = ELEC-METER'), src.index('"Office" = SYSTEM')
out.append(src[i:j].replace("CAPACITY = -0.15", "CAPACITY = -5"))
for s in range(1, 11):
    out.append(f'"Sys{s}" = SYSTEM TYPE = PVAVS HEAT-SOURCE = NONE ZONE-HEAT-SOURCE = HOT-WATER\n'
               '   HW-LOOP = "Hw" FAN-SCHEDULE = "Fans" MIN-OUTSIDE-AIR = 0.15 MIN-SUPPLY-T = 55 MAX-SUPPLY-T = 95\n'
               '   MIN-FLOW-RATIO = 0.3 REHEAT-DELTA-T = 30 SUPPLY-FLOW = 25000 COOLING-EIR = 0.33 ..')
    for z in range(1, 51):
        n = (s - 1) * 50 + z
        out.append(f'"Z{n}" = ZONE SPACE = "S{n}" HEAT-TEMP-SCH = "Heat" COOL-TEMP-SCH = "Cool"\n'
                   '   ASSIGNED-FLOW = 500 MIN-FLOW-RATIO = 0.3 HW-LOOP = "Hw" ..')
tail = src[src.index('"Gas Rate" = UTILITY-RATE'):]
tail = tail.replace("SYSTEMS-REPORT SUMMARY = ( SS-A SS-F SS-K )", "SYSTEMS-REPORT SUMMARY = ( SS-A ) VERIFICATION = ( SV-A )")
tail = tail.replace("PLANT-REPORT SUMMARY = ( BEPS PS-E PS-F )", "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-H )")
out.append(tail)
with open(sys.argv[2], "w") as f:
    f.write("\n".join(out))
