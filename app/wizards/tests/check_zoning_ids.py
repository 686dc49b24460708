#!/usr/bin/env python3
"""Checks the program's zoning identifier records against the ShellWiz
identifiers of the shipped definition.

Usage: check_zoning_ids.py DEFINITION.odl DUMP

DUMP has one line per field: "<record> <field> <id>". The field lists are
written out here on their own; an identifier is the class number x 1,000,000
+ the property number x 1,000 (the first element); "0" and "1" are literal
values; a name the definition does not hold gives 0.
"""
import sys

ZONING = """ZoningCurrent NumInteriorSegs IntSegX IntSegY PercentPerim X Y Footprint PerimDepth MinSpaceArea
ZoningPattern FlrToCeiling NumZones FirstVertIdx ZoneVertX ZoneVertY ZoneIsPerim ZoneArea ZonePerimArea
ZoneCoreArea FloorVertX FloorVertY NumFloorVertices VetraSpaceVertX VetraSpaceVertY VetraSpaceX VetraSpaceY
VetraSpaceAz VetraSpaceFlrVert NumExtFacets ExtFacetSpaceIdx ExtFacetSegIdx ExtFacetDirIdx ExtFacetWidth
ExtFacetMLSpcHt ExtFacetFromX ExtFacetFromY ExtFacetToX ExtFacetToY NumPerimZones NumCoreZones FloorArea
Orientation CustFPDirsCurrent CustFPNumDirs CustFPDirLabels CustFPDirAngles EWallDirIndex EWallMxWdByDir
EWallMxWdIdxByDir ZSingleZoneDepth ZSensorLocFlag DirectionToTrue CoreDomFactors SumExtWallWds FloorPerimLen
PerimLenByDir MLSpaceFacetsByDir"""
SKYLIGHT = """1 NumZones ZoneIsPerim ZoneArea FirstVertIdx VetraSpaceVertX VetraSpaceVertY SkyZonesCurrent SkyltOption
SkyltZones SkyltZoneArea AllPerimHaveSky NumSkylights SkyPosCurrent SpaceSkylights FirstSkyltIdx SkylightWidth
SkylightHeight SkylightDX SkylightDY SkylightX SkylightY SkyltCoverage Dimensions DebugSkyPosToLog 0"""
WINDOW_DOOR = """DoorType DoorHeight DoorWidth DoorFrameWidth NumExtDoors1 NumExtDoors2 NumExtDoors3 NumExtDoors4
NumExtDoors5 GTCCategory WindowHeight WinSillHeight WinFrameWidth PercentGlass1 PercentGlass2 PercentGlass3
PercentGlass4 PercentGlass5 WindowFinDist TypWindowWidth WinWdPrecedence FinsPresent WindowFinDepth SideBySide12
SideBySide13 SideBySide23 MinWindowWidth FlrsAboveGrade WinDoorCurrent 0 0 0 0 0 WindowX WindowWidth 0
LargestWinIdx LargestWinArea 0 0 GFWindowX GFWindowWidth 0 GFLargestWinIdx GFLargestWinArea WinAssignSpcType 0"""
DAYLIGHTING = """FlrsAboveGrade DayltOption HaveSecondCtrl PercentZoneLt PercentDepth DayZonesCurrent DayltZones
TotPctGlassByDir MaxPctGlassDir MaxPctGlass SensorFacetWidth SensorFacetDir SensorFacetIdx SingleZoneDepth
SensorLocFlag DetailsCurrent VetraNumDayltCtrls VetraDayltCtrl1X VetraDayltCtrl1Y VetraDayltCtrl2X
VetraDayltCtrl2Y VetraDayltZoneFrac1 VetraDayltZoneFrac2 GrndFlrDaylitArea MidFlrDaylitArea TopFlrDaylitArea
FloorDaylitArea 0"""
RECORDS = [ZONING.split(), SKYLIGHT.split(), WINDOW_DOOR.split(), DAYLIGHTING.split()]
COUNTS = [58, 26, 48, 28]


def shell_properties(path):
    number, props, inside = None, {}, False
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "class":
                inside = words[1] == "ShellWiz"
                if inside:
                    number = int(words[2])
                continue
            if inside and len(words) >= 2 and words[0].isdigit():
                props[words[1]] = int(words[0])
    return number, props


def main():
    number, props = shell_properties(sys.argv[1])
    expected = {}
    for r, names in enumerate(RECORDS):
        if len(names) != COUNTS[r]:
            print(f"record {r}: {len(names)} names, {COUNTS[r]} expected")
            return 1
        for i, name in enumerate(names):
            if name in ("0", "1"):
                expected[(r, i)] = int(name)
            else:
                p = props.get(name)
                expected[(r, i)] = number * 1000000 + p * 1000 if p is not None else 0
    got = {}
    with open(sys.argv[2], encoding="utf-8") as f:
        for line in f:
            r, i, v = (int(x) for x in line.split())
            got[(r, i)] = v
    bad = [(k, expected[k], got.get(k)) for k in sorted(expected) if got.get(k) != expected[k]]
    if len(got) != len(expected):
        print(f"{len(got)} fields dumped, {len(expected)} expected")
        return 1
    for (r, i), want, have in bad:
        print(f"record {r} field {i} ({RECORDS[r][i]}): {have}, expected {want}")
    missing = sorted({n for names in RECORDS for n in names if n not in ("0", "1") and n not in props})
    if missing:
        print("not in the definition (0):", " ".join(missing))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
