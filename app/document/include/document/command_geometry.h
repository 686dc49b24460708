// The geometry pieces of one geometry kind, as the 3-D view and the
// geometry listing take them: each object's geometry record with the
// component it belongs to and its drawing flags.
#pragma once

#include <cstdint>
#include <vector>

namespace shell {

// Drawing flags of a piece.
enum GeometryFlag : unsigned {
    GEOFLAG_PRIMARY = 0x01,     // the component's own polygon (picked, highlighted with its linked pieces)
    GEOFLAG_INPLANE = 0x02,     // a window or door copy lying in its wall's plane (item 1)
    GEOFLAG_ATTACHMENT = 0x04,  // an overhang or fin
    GEOFLAG_TRIPLE = 0x08,      // one of the three quadrilaterals of a recess (kinds 18, 19)
    GEOFLAG_LIFTED = 0x10,      // moved off its plane along the normal
    GEOFLAG_TWOSIDED = 0x20,    // drawn in front of and behind its plane
};

// Makes the input processor's geometry records the data model's: every
// model installed from now on (and the current one, when it has no hook)
// gets its geometry hook. The document does this when it is made.
void InstallGeometryRecords();

// The input-language command whose components a geometry kind shows, -1
// for a kind outside 0-19.
int GeometryKindCommand(int kind);

// Fills references, records and flags in parallel with the pieces of kind
// (records point into the data model: valid until its next change) and
// answers their number. Records with no vertex are skipped; in-plane copies
// (item 1 of windows and doors) only when includeInPlane; kinds 18 and 19
// give three pieces per record (word offsets 0, 13, 26). A window or door
// with no in-plane copy among the pieces is drawn two-sided.
int CollectCommandGeometry(int kind, std::vector<std::int32_t>& references, std::vector<const std::int32_t*>& records,
                           std::vector<unsigned>& flags, bool includeInPlane);

}  // namespace shell
