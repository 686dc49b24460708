// The plant program's frame (engine/plt): the plant reader and set-up, the
// sizing and hourly sequences, the whole-plant and equipment dispatchers,
// equipment control, load management and the utility meters.
//
// Every plant and refrigeration component is a record in the work array; the
// plant pointer block PTRPLT (rs.plt.ptrplt) locates the records of each of
// the 30 component kinds. The named word positions of the records are in
// engine/plt/words.h, shared with the standard-file writer.
#pragma once

#include <cstdint>

#include "engine/csupport/framework.h"
#include "engine/runstate.h"

namespace engine {

// ---- start of the HVAC program ----------------------------------------------

// Clears the plant blocks (PTRPLT, LISTSP, MTRDAT, SIMDAT, EQCTRL, LDMGMT,
// PTRJSP, the sweep position and the caution flag) and installs the plant's
// dispatchers as the framework's report hooks and the refrigeration routines
// as the plant's refrigeration families.
void PLANT_INITIAL(RunState& rs);

// ---- reader, sizing, hourly sequence ------------------------------------------

// pass 2: the set-up (modes 201-209, node linking, sorts, equipment control,
// report set-up 50-53); any other pass: reads the plant section of the
// standard file (FILES slot 1) into the work array. On failure the run status
// (WCTRL word 1) is set and the routine returns.
void MECHEQUIP_READ(RunState& rs, std::int32_t pass);
// Plant sizing: repeated passes (at most 20) until no history is flagged.
void MECHEQUIP_DESIGN(RunState& rs);
// Hourly sequence: mode 30 (pre-pass, only with refrigeration) or 31 (main
// pass), repeated forward and return sweeps (at most 50 passes).
void MECHEQUIP_SIM(RunState& rs, std::int32_t mode);
// Sweep of loop sequence list k: mode 31 forward then k + 1; mode 32 k - 1
// then backward.
void PLANT(RunState& rs, std::int32_t mode, std::int32_t& k);
// Sizing sweep of list k, then k + 1.
void PLANT_DESIGN(RunState& rs, std::int32_t& k);
// The plant components' reports in sweep order (mode 52 only).
void PLANTREPORTS(RunState& rs, std::int32_t mode);
// Accepts its step code (42, 45, 47) and does nothing.
void PLANT_STATISTICS(RunState& rs, std::int32_t mode);

// ---- component frame --------------------------------------------------------

// Record index of component n of a kind: 0 for n <= 0. A number beyond the
// kind's count is an error naming the kind and the number (status 1; returns 0).
std::int32_t JCOMPONENT(RunState& rs, std::int32_t kind, std::int32_t n);
// Passes one mode to every plant and refrigeration family in the fixed order.
void ALLCOMPONENTS(RunState& rs, std::int32_t mode);
// Equipment dispatch by the family code in word 25 (a node resolves to its owner).
void PLANTEQUIPALGS(RunState& rs, std::int32_t mode, std::int32_t& rec);
// Start-up load of the equipment whose start-up record is at `startRecord`
// (the index word 12 of its outlet node holds); load -1.0E30 = no load.
float STARTUPLOAD(RunState& rs, std::int32_t startRecord, float load);
// Previous/next links of every linked kind; a kind without records gets
// first-record index 0.
void SETNEXTPREVIOUS(RunState& rs);
// Meter, circuit and loop levels, the meter type lists (MTRDAT), the circuit
// list of each loop and the loop sequence lists (LISTSP); circular
// attachments are errors (status 1).
void PLANT_SORT(RunState& rs);
// Record index of a plant family routine's argument: the owner (word 9) when
// p is a framework node, else p. Inline: every family routine of the hour
// starts with it.
inline std::int32_t plantOwner(const RunState& rs, std::int32_t p) {
    if (p > 0 && isTagged(rs, p, idents::kNode)) return rs.aa.i(static_cast<std::int64_t>(p) + node::kOwner);
    return p;
}

// ---- equipment control ------------------------------------------------------

// Prepares every EQUIP-CTRL record once after the set-up.
void EQUIPCTRLSETUP(RunState& rs);
// Default strategy over a list record of connection nodes.
void FLUID_EQUIPCTRLDEFAULT(RunState& rs, std::int32_t list, float load, float& capacity, float& auxiliary,
                            std::int32_t& met);
// Strategy of the EQUIP-CTRL record `control` (list is not used for the choice).
void FLUID_EQUIPCTRL(RunState& rs, std::int32_t control, std::int32_t list, float load, float& capacity,
                     float& auxiliary, std::int32_t& met);

// ---- load management --------------------------------------------------------

// Mode 209 set-up, 10 start-of-hour selection, 30 selection on each pass.
void LOADMANAGEMENT(RunState& rs, std::int32_t mode);

// ---- utility meters ---------------------------------------------------------

void METERS(RunState& rs, std::int32_t mode);
void METER(RunState& rs, std::int32_t mode, std::int32_t meterRec);
void METER_ELEC(RunState& rs, std::int32_t mode, std::int32_t meterRec);
// Sums what flows into the meter's input node for the hour.
void METERNODE(RunState& rs, std::int32_t inputNode, float& total);

}  // namespace engine
