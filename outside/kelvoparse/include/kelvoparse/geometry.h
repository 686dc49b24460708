// Geometry records of the data model: the polygons of floors, spaces,
// surfaces, windows, doors, their overhangs, fins and recesses and the free
// shades, in building coordinates and feet, stored with
// cindrel::Model::SetGeometry for the plan and the 3-D view. The polygons are
// placed by the same arithmetic the standard-file writer uses for the engine
// (src/placement.h, the opening shades of src/standard_shades.h), so the
// views show the building the engine simulates.
//
// Items per component:
//   FLOOR            0  its outline at its Z: SHAPE BOX with WIDTH and DEPTH,
//                       or its POLYGON, placed by X, Y, AZIMUTH; otherwise
//                       the bounding rectangle of its spaces' outlines
//   SPACE            0  its BOX or POLYGON outline at its floor level (Z);
//                    8, 9  LIGHT-REF-POINT1/2: x, y, z floats and a fourth
//                       word holding the view direction (VIEW-AZIMUTH /
//                       VIEW-AZIMUTH2 turned into building terms), radians
//                       clockwise from north, as a float's bits
//   EXTERIOR-WALL, INTERIOR-WALL, UNDERGROUND-WALL
//                    0  the surface polygon (LOCATION or the placement keywords)
//   WINDOW, DOOR     0  the opening, behind its SETBACK;
//                    1  the opening in its wall's plane (only with a SETBACK)
//                    2  the overhang, 3 the left fin, 4 the right fin;
//                    5  the recess's head, left and right faces: three
//                       records of four vertices (13 words each)
//   BUILDING-SHADE, FIXED-SHADE
//                    0  the shade's polygon
// A record of count n holds n (x, y, z) triples; an item that does not apply
// is cleared.
#pragma once

#include "cindrel/model.h"

namespace kelvoparse {

// Recalculates every geometry record of the model; answers the number of
// records written. (One component's records depend on its parents', so a
// component's recalculation recalculates the model.)
int RecalculateGeometryRecords(cindrel::Model& model);

// The data model's geometry hook running RecalculateGeometryRecords.
cindrel::GeometryHook& GeometryRecordsHook();

}  // namespace kelvoparse

// The library also exports the C function Kelvoparse_GeometryHook (the hook
// above as a void*), which the data model takes as every installed model's
// default hook when the program links this library.
