// A cache of the room weighting factors the writer fits for each space, and
// of the response factors of its layered constructions.
//
// The fit (weighting_factors.cpp, air_weights.cpp) is a pure function of the
// space's room-side surfaces, its floor area and, for a FLOOR-WEIGHT space,
// the weight and height, yet it costs more than the rest of writing the
// standard file together. Design iterations, parametric and batch runs write
// the same spaces again and again, so each fit is kept in a file of its own
// under the user's cache folder ($XDG_CACHE_HOME/termova/factors, else
// ~/.cache/termova/factors) and read back when the same inputs come again.
//
// An entry holds the whole of its inputs beside the factors, and is taken
// only when those inputs match to the bit, its checksum holds and it was
// written by the same fitting code (the build's digest of the fitting
// sources): a damaged, foreign or stale entry is ignored and written anew.
// Entries are written to a file of their own name and renamed into place,
// so runs side by side that share the folder never see half an entry.
// TERMOVA_FACTOR_CACHE=off turns the cache off (every fit computed afresh).
#pragma once

#include <string>
#include <vector>

#include "thermal_model.h"

namespace kelvoparse::thermal {

// The factors of a space whose own surfaces make the room.
void cachedRoomFactors(const std::vector<RoomSurface>& room, double floorArea, RoomWeights& weights, AirWeights& air);
// The precalculated factors of a FLOOR-WEIGHT space.
void cachedFloorWeightFactors(double floorWeight, double floorArea, double height, RoomWeights& weights,
                              AirWeights& air);

// The response factors of a layered construction (computeResponseFactors),
// kept the same way under the same folder.
ResponseFactors cachedResponseFactors(const LayerStack& stack, int maxTerms);

// The folder entries go to ("" when the cache is off or no folder is known).
std::string factorCacheFolder();

// How many factor sets this process took from the cache and how many it
// fitted (for the launcher's benchmarks and the tests).
struct FactorCacheCounts {
    long hits = 0, fits = 0;
    long responseHits = 0, responseFits = 0;  // response factors of constructions
};
FactorCacheCounts factorCacheCounts();

}  // namespace kelvoparse::thermal
