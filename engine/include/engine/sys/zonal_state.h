// Run state of the zonal unit systems (water-loop heat pumps, packaged
// terminal units, fan coils, unit ventilators, unit heaters, floor panels):
// the loop hand-over block WCCDAT of the hour.
#pragma once

#include "engine/blocks.h"

namespace engine {

struct ZonalState {
    // WCCDAT: words 1-5 the hour's sums over the units (times the zone
    // multipliers), words 6-10 the current unit's values.
    Block<10> wccdat;
    void reset() { wccdat.clear(); }
};

}  // namespace engine
