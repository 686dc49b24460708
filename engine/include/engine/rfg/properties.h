// Refrigerant properties: linear interpolation in the saturation table of a
// REFRIGERANT record (rows and words in engine/rfg/refrigerant.h). R is the
// record pointer (word R + 0 is the first word of the name). Temperatures in
// F, enthalpies in Btu/lb, specific heats in Btu/lb-F, liquid density in
// lb/ft3, vapour volume in ft3/lb; pressures in the table's own unit.
//
// A key outside its row is clamped to the row's ends; the first such lookup
// of a refrigerant in a run writes one warning. A key row that is neither
// strictly ascending nor strictly descending is an error (run status 1).
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Sets up every REFRIGERANT record of the PTRPLT kind-20 chain: the point
// count, the direction of each row and the temperature and pressure ranges.
void REFGTABLESETUP(RunState& rs);

// Position (1.0 .. N) of x in row `row`; value of row `row` at position p.
float REFGTABLEPOSITION(RunState& rs, std::int32_t r, std::int32_t row, float x);
float REFGTABLEVALUE(RunState& rs, std::int32_t r, std::int32_t row, float p);

float REFGT_FP(RunState& rs, std::int32_t r, float p);
float REFGP_FT(RunState& rs, std::int32_t r, float t);
float REFGD_FP(RunState& rs, std::int32_t r, float p);
float REFGCP_LIQUID_FP(RunState& rs, std::int32_t r, float p);
float REFGCP_LIQUID_FT(RunState& rs, std::int32_t r, float t);
float REFGCP_VAPOR_FP(RunState& rs, std::int32_t r, float p);
float REFGH_LIQUID_FT(RunState& rs, std::int32_t r, float t);
float REFGH_VAPOR_FP(RunState& rs, std::int32_t r, float p);
float REFGH_VAPOR_FT(RunState& rs, std::int32_t r, float t);
// Subcooled liquid: subcooling s below saturation at p, or at saturation t.
float REFGH_LIQUID_FSP(RunState& rs, std::int32_t r, float s, float p);
float REFGH_LIQUID_FTS(RunState& rs, std::int32_t r, float t, float s);
// The saturation pressure at t and the enthalpy of liquid subcooled s below
// t from one lookup of t: REFGP_FT and REFGH_LIQUID_FTS to the bit.
void refgPressureAndLiquid(RunState& rs, std::int32_t r, float t, float s, float& p, float& h);
// Liquid at temperature t and pressure p (no colder than saturation counts).
float REFGH_LIQUID_FTP(RunState& rs, std::int32_t r, float t, float p);
// Superheated vapour: superheat s above saturation at p, or at saturation t.
float REFGH_VAPOR_FSP(RunState& rs, std::int32_t r, float s, float p);
float REFGH_VAPOR_FTS(RunState& rs, std::int32_t r, float t, float s);
float REFGH_VAPOR_FTP(RunState& rs, std::int32_t r, float t, float p);
// Enthalpy at t and p; at saturation exactly, liquid when phase is 1.
float REFGH_FTP(RunState& rs, std::int32_t r, float t, float p, std::int32_t phase);
float REFGSUPER_FPH(RunState& rs, std::int32_t r, float p, float h);
float REFGSUPER_FTH(RunState& rs, std::int32_t r, float t, float h);
// Superheat of vapour of enthalpy h over saturation at t, 0 at or below the
// saturated vapour's enthalpy (one lookup of t for both rows).
float refgSuperheatAbove(RunState& rs, std::int32_t r, float t, float h);
float REFGT_LIQUID_FH(RunState& rs, std::int32_t r, float h);
float REFGT_FPH(RunState& rs, std::int32_t r, float p, float h);
float REFGV_FPH(RunState& rs, std::int32_t r, float p, float h);
// Lowest and highest saturation temperature of the table.
void REFGT_LIMITS(RunState& rs, std::int32_t r, float& tmin, float& tmax);

// Work-array index of a refrigeration system's reference enthalpy (the
// enthalpy word of its outlet node). 0, after an error, when the system has
// no outlet node yet: callers treat 0 as "no reference".
std::int32_t IA_REFGHREF(RunState& rs, std::int32_t jrs);

}  // namespace engine
