// Preparation of the loads program's site and surfaces: the site and run
// initialisation (INITLZ), the shaded sky and ground form factors of every
// exterior surface (FFDIF), the completion of the exterior surfaces of a
// space (EXTPRP), its infiltration coefficients (INFPRP), the conductance
// sums of its underground surfaces (UGPRP), and the exterior film
// coefficients used every hour (FILM2).
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// mode -100 at the start of the loads program (area = work-array index of
// the per-space area); any other mode before the first period: the weather
// file's location check, the site in radians and the monthly wind ratios.
// A design-day-only run without a latitude or longitude stops (status 1).
void INITLZ(RunState& rs, std::int32_t mode, std::int32_t area);

// Sky and ground form factors of every exterior wall, window and door,
// integrated over 12 x 12 directions with the shading of each direction.
void FFDIF(RunState& rs);

// space = work-array index of the space record (its word 0).
void EXTPRP(RunState& rs, std::int32_t space);
void INFPRP(RunState& rs, std::int32_t space);
// sum1: U x A x m of the underground walls; sum2: of the underground floors.
void UGPRP(RunState& rs, std::int32_t space, float& sum1, float& sum2);

// Exterior film: surface and air temperatures (Rankine), tilt (radians),
// emissivity -> radiative coefficient; wind speed, leeward flag (0
// windward), roughness index (1-6) -> convective coefficient (Btu/h ft2 F).
void FILM2(float surfaceT, float airT, float tilt, float emissivity, float& radiative, float windSpeed,
           std::int32_t leeward, std::int32_t roughness, float& convective);
// The same, its tilt and wind terms taken from the run's memo when their
// keys are those of the last call (the same values to the bit).
void FILM2(float surfaceT, float airT, float tilt, float emissivity, float& radiative, float windSpeed,
           std::int32_t leeward, std::int32_t roughness, float& convective, LdsState::FilmMemo& memo);

// The word of a count or code field: written as an INTEGER; a REAL holding
// a whole number is read as that number. The INTEGER case inline (every
// hour reads counts and codes of each surface), the REAL one out of line.
std::int32_t codeWordOfReal(Word w);
inline std::int32_t codeWord(Word w) {
    const std::int32_t i = w.i();
    constexpr std::int32_t kSmall = 1 << 23;  // every REAL but 0 and denormals has larger bits
    if (i > -kSmall && i < kSmall) [[likely]] return i;
    return codeWordOfReal(w);
}

}  // namespace engine
