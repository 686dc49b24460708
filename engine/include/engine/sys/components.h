// Air-handler components and unit models that the system-type routines share:
// the economizer and mixed air, fan power, evaporative coolers, the desiccant
// wheel, the sub-hourly peak-demand bins, the SS-P values, the heat-pump unit
// models and the deck controls with the single-duct fan and coil loads.
// Arguments follow the routines' own order; values passed by reference are
// results. The current system and zone are the PTRSYS loop state.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// --- Economizer and mixed air --------------------------------------------
// MODE 1 from the deck controls, 0 for a second estimate, 2 from the fan and
// coil routines (any mode but 1 also meters the heat exchanger). TTARGET is
// the mixed-air temperature wanted, OAMINF the minimum outside-air fraction.
void ECONO(RunState& rs, int mode, float ttarget, float oaminf);
// Outside air state the system draws (its own weather or another system's).
void FRMSYS(RunState& rs, float& t, float& w, float& wb);

// --- Fan power ------------------------------------------------------------
// MODE 0 ratios only, 1 return fan with metering, 2 all fans with metering.
// Results: the power-to-flow ratios of the supply, hot-deck and return fans.
void FANPWR(RunState& rs, int mode, float fsup, float fhot, float fret, float& rsup, float& rhot, float& rret);

// --- Evaporative coolers --------------------------------------------------
float HXEFFF(float fdes, float f);
void EVINDR(RunState& rs, float f, float dt, float& tout, float& twbout, float& wout);
// MODE 0 full run, 1 controlled, 2 controlled with power and reports.
void EVAPPF(RunState& rs, int mode, float ttarget, float to, float wo, float& tout, float& wout, float& fout);

// --- Desiccant dehumidifier -----------------------------------------------
// The outside-air state t, w is replaced by the unit's leaving state.
void DESCPF(RunState& rs, int mode, float& t, float& w);
// Staged control of the packaged desiccant system (1 deck estimate, 2 one
// zone, 3 after the zone loop).
void DSCPF1(RunState& rs, int mode);

// --- Sub-hourly peak-demand bins ------------------------------------------
void PEAKSUPPLYTEMPS(RunState& rs, int mode, float tcool, float tnc, float theat, float tnh);
void PEAKZONEBINS(RunState& rs, int mode, float fmin, float fmax);
void PEAKSYSBINS(RunState& rs, float hmix, float hsup);
void PEAKFANDIST(RunState& rs, int mode, float e, float cap, std::int32_t meter);
void PEAKSYSDIST(RunState& rs, int flag, int kind, float e, float cap, std::int32_t slot, std::int32_t meter);
void PEAKZONEDIST(RunState& rs, int flag, float e, float cap, std::int32_t slot, std::int32_t meter);

// --- SS-P values ----------------------------------------------------------
void REPSSP(RunState& rs);

// --- Heat-pump unit models ------------------------------------------------
// load and rated capacity of the hour; the EIR and capacity multipliers;
// results: electric input and supplemental heat.
void HPUNIT(RunState& rs, float load, float ratedCap, float eirMult, float capMult, float& elec, float& supp, float mult);
// Engine-driven (gas) and variable-speed heat pumps: MODE 1 cooling,
// 2 heating, 3 the recovering water heater's settlement.
void GHPPWR(RunState& rs, float q, float t, float wb, float cfm, int mode);
void VHPPWR(RunState& rs, float q, float t, float wb, float cfm, int mode);

// --- Deck control and single-duct fan and coil loads -----------------------
void DKTEMP(RunState& rs);
void SDSF(RunState& rs);

// --- System-type routines ---------------------------------------------------
void RESYS(RunState& rs);    // residential (types 17, 29 through PSZ)
void RESVVT(RunState& rs);   // residential variable-volume
void VARVOL(RunState& rs);   // central single-duct air handlers

// Heating and ventilating units (type 16) and the packaged desiccant system
// (type 25); their words are in sys/desiccant_unit.h.
void HVUNIT(RunState& rs);
void DESICC(RunState& rs);

}  // namespace engine
