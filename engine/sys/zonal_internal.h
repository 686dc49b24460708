// Helpers the zonal unit systems share (zonal_*.cpp, fcoil.cpp).
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine::zonal {

// The loop state of the current zone.
struct Zone {
    std::int32_t izd = 0, izp = 0;
    float mult = 1.0f;
    bool conditioned = false;
};

// Makes zone entry izd (number izn) current and returns its words.
Zone enterZone(RunState& rs, int izn, std::int32_t izd);

// The air factors of MISCD (density, sensible, latent, fan rise) from the
// air state T, W at pressure P. A humidity ratio outside 0-0.1 (a word not
// yet written) is taken as the outdoor humidity.
void airFactors(RunState& rs, float t, float w);
// The entering air state word of zone entry izd by system word 776 (374 and
// 376 when it is positive, else 375 and 377).
float unitAirT(const RunState& rs, std::int32_t isp, std::int32_t izd);
float unitAirW(const RunState& rs, std::int32_t isp, std::int32_t izd);
// Writes the entering air state (374/376, and 375/377 when word 776 < 0).
void keepUnitAir(RunState& rs, std::int32_t isp, std::int32_t izd, float t, float w, bool withW);

// The supply fan's temperature rise (system word 100 times the factor).
float fanRise(const RunState& rs, std::int32_t isp);

// The zone's thermostat of the hour: what TEMDEV left, or the zone's own set
// points when TEMDEV held the zone at its reference temperature.
struct Thermostat {
    float heat = 0.0f, cool = 0.0f, half = 0.0f;
};
Thermostat thermostat(const RunState& rs, const Zone& z);

// The units' outside-air fraction: the zone's outside-air flow over the
// unit flow, or system word 76; a schedule value other than -999 replaces the
// fraction (only a positive one when onlyPositive), limited to 0-1. At most 1.
float oaFraction(const RunState& rs, std::int32_t isp, const Zone& z, float cfmz, bool onlyPositive);

// Availability value (word k) of the record at index j; 1.0 without one.
float availability(const RunState& rs, std::int32_t j, int k);

// End of a zone common to the zonal systems: EZONE takes the zone's own
// electric, system word 423 N x EZONE; the zone reports.
void endZone(RunState& rs, const Zone& z, std::int32_t isp);

// Adds v to work-array word k.
inline void addTo(RunState& rs, std::int64_t k, float v) { rs.aa.setR(k, rs.aa.r(k) + v); }

}  // namespace engine::zonal
