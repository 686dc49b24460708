// The air-side routines that the HVAC day and hour loop, the system-type
// routines, the bookkeeping and the design calculations call of each other.
// Work-array indices are 32-bit words as everywhere in the engine; REAL
// values are float. Each routine states who calls it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// --- The hour loop (DAYCLS) and its lookups ------------------------------
// Zone inputs of the hour: weather (design-day arrays or WEATHI) and the
// zone loads of the hour from the loads buffer.
void HOURIN(RunState& rs);
// Infiltration of the current system's zones at the actual zone temperature.
void CFMINF(RunState& rs);
// Optimum start of the current system: k hours until the fan schedule turns
// on (1-6).
void OPSTRT(RunState& rs, int k);
// Value of the current schedule hour of the schedule whose day-pointer word
// is at work-array index j (JSCHED); 1.0 for j <= 0.
float SCHVAL(const RunState& rs, std::int32_t j);
// Zone-in-system index serving zone data record n; leaves the PTRSYS loop
// state on that system and zone; 0 for n <= 0 or an unserved zone.
std::int32_t JZONE(RunState& rs, std::int32_t n);

// --- The system-type dispatch --------------------------------------------
// The hourly routine of a system type is a SystemRoutine (runstate.h): no
// arguments, the current system is the PTRSYS loop state; it may set the run
// status. installSystemTypes fills the empty entries of rs.sys.systemTypes
// with the routines built so far (entries a test installed are kept).
// Called by SYSTEM before READSS.
void installSystemTypes(RunState& rs);

// --- System-type frame and shared air-side routines -----------------------
// Summation system (type 1 and the fallback codes) and the user-function
// system (type 24).
void SUMSYS(RunState& rs);
void FNSYS1(RunState& rs);
// Zone air temperature and heat extraction of the current zone (modes 0-3).
void TEMDEV(RunState& rs, int mode);
// Sunspace coupling of the current zone: 1 final call, 2 trial (the hour
// loop's fans-off pass); corrections in ZONED words 46 and 47.
void SSFCOR(RunState& rs, int mode);
// Puts the sunspace coupling at rest, as the loads assumed it: each sunspace
// slot's published temperatures (now and two hours back) at its zone's
// loads temperature, no correction in the coupled zones' transfer histories
// (zone words 229-234; the zone-in-system word 181 is the caller's),
// and each common wall's faces at the loads temperatures with no flux. The
// air-side reader calls it once the slots are known, and every run period
// starts from it.
void sunspaceAtRest(RunState& rs);
// Duct temperature change (mode 0 or less), mean duct temperature (1) or
// heat picked up (2) of air at temperature t and flow through the current
// system's duct (duct 1: the hot duct of a dual-duct system); kind 2 means t
// is the leaving temperature. 0 when the conductance is 0 or flow below 1.
float DUCTDT(RunState& rs, float t, float flow, int duct, int kind, int mode);
// Value for the hour of the reset schedule whose reference is held in the
// work-array word at index word (a system or component word); a reference
// of 0 gives 0.
float DRSVAL(RunState& rs, std::int32_t word);
// The same for the reset schedule j itself (0 or less gives 0).
float resetScheduleAt(RunState& rs, std::int32_t j);
// Furnace: heat q of the hour (negative heats), capacity cap (negative), the
// heat-source code src, multiplier mult; results in FFUEL words 1-4, added
// into FUELH, ELECH, QHPAUX and system word 423.
void FURNAC(RunState& rs, float q, float cap, float src, float mult);
// Natural ventilation of the current system's first zone for the hour.
void NATVNT(RunState& rs);

// --- Evaporative coolers (design and the hour) ----------------------------
// Direct: effectiveness min(eff0 x curve270(f / fdes), 0.99), leaving
// dry-bulb tdb - (tdb - twb) x eff, leaving wet-bulb twb.
void EVAPDR(RunState& rs, float fdes, float eff0, float f, float tdb, float twb, float& eff, float& tout,
            float& twbout);
// Indirect: as the direct one with the secondary air's wet-bulb twbs; the
// humidity ratio is kept and the leaving wet-bulb follows from it.
void EVAPID(RunState& rs, float fdes, float eff0, float f, float tdb, float twbs, float w, float& eff,
            float& tout, float& twbout, float& wout);

// --- Report accumulation and the hour's bookkeeping -----------------------
// Adds the current zone's hour into its report sums (each system routine
// calls it for every zone after solving it).
void RPTZON(RunState& rs);
// The current zone's hour after its system solved it: marks the hour as one
// with a zone outside its throttling range when this conditioned zone is
// (the BEPS percentage), then RPTZON when zone reports are wanted.
void ZONEHOUR(RunState& rs);
// Stores the current zone's hour values into its hourly-report record.
void USERZR(RunState& rs, std::int32_t zoneInSystem, std::int32_t zoneData);
// Stores the system's hour values into its hourly-report record.
void USERSR(RunState& rs, std::int32_t system);
// The three moments the hour loop hands to the bookkeeping, past the
// warm-up passes only: after each system's hourly routine (second pass),
// at the end of every hour (hourly reports and statistics) and after hour
// 24 (daily cooling peak, SS-J peak days).
void bookSystemHour(RunState& rs);
void bookHourEnd(RunState& rs);
void bookDayEnd(RunState& rs);

}  // namespace engine
