// The wizard footprint's custom zones and the background building, as the
// polygon editor's footprint (kind 1) and zoning (kind 2) edits use them:
// counting, creating and deleting the CustomZone children of the active
// ShellWiz, the active zone index, and the placement of another building
// drawn behind the edited one.
#pragma once

#include <QPointF>

#include <vector>

namespace view2d {

// The footprint outline of ShellWiz object `shell` (-1 the active one) as
// the zoning draws it: a standard shape (Footprint 0-9) from its widths X
// and depths Y, any other code the stored custom vertices (NumFloorVertices,
// FloorVertX/Y). Empty when nothing readable describes it.
std::vector<QPointF> WizardFootprintOutline(int shell = -1);
// True when the shell's Footprint is one of the standard shapes 0-9.
bool WizardFootprintIsStandard(int shell = -1);

// CustomZone children of the active ShellWiz object (0 without one).
int CustomZoneCount();
// ShellWiz ActiveZoneIndex of the active shell; false when unreadable.
bool ReadActiveZoneIndex(int& index);
void WriteActiveZoneIndex(int index);
// The zone a zoning edit works on: the active index, at most one past the
// zones (a new zone), at least 1.
int ZonePolygonNumber(int activeIndex, int zones);
// The zone count when another zone may be made; -1 after showing why not
// ("No more zones can be defined for this footprint." at 200 zones).
int CheckCanCreateZone();
// Makes a CustomZone child of the active shell with no vertices; the new
// zone's number (count + 1), or 0 after "Error encountered during creation
// of new zone.".
int CreateWizardZone();
// Deletes zone k of n (1-based); false after "Error encountered deleting
// zone." when it does not exist.
bool DeleteWizardZone(int k);
// The active index after Delete Active Zone with index k of n zones: a new
// zone (k = n + 1) or the last zone gives k - 1 (at least 1), any other
// keeps k (the zone that followed the deleted one).
int ActiveZoneAfterDelete(int k, int n);

// Where the background building's outlines go in the current building's
// plan: turned clockwise about (0, 0) by rotation (radians), then moved by
// (dx, dy). Orientation is in steps of 22.5 degrees.
struct BackgroundPlacement {
    double rotation = 0, dx = 0, dy = 0;
};
BackgroundPlacement BackgroundShellPlacement(double currentX, double currentY, int currentOrientation,
                                             double backgroundX, double backgroundY, int backgroundOrientation);

}  // namespace view2d
