// User FUNCTIONs: reading the compiled FUNCTION records of the standard file,
// finding them by name, and the interpreter that runs them at the hook points
// of LOADS (FINTL) and HVAC (FINTS). The record layout and the instruction
// set are in engine/fnrecord.h.
//
// What a FUNCTION may touch:
// - work-array words 1 ... top (words in use); it may not store into the
//   FUNCTION records themselves, except into the value area of the FUNCTION
//   that runs;
// - the numbered records 1-59; FILES, FPTRS, IAX and INTS are read-only
//   (they hold the engine's unit numbers, the interpreter's bases, the
//   allocation state and the engine's integer constants);
// - the listing, for formatted output only, and its own units 50-99, each
//   connected on first use to the file "fort.<unit>" in the project folder.
//   No engine file can be read, written, rewound or ended.
// Anything else, a bad jump target, a stack or argument-list overflow, an
// unknown built-in or an endless loop is an error of the run: the lines on
// the listing, the box, status 1. STOP ends the run (status 1), never the
// process.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/fnrecord.h"
#include "engine/runstate.h"

namespace engine {

// Reads every FUNCTION record of the standard file (FILES slot 1) to the top
// of the work array and resolves the schedule names of kind-3 variables
// against the schedule table at T (nsched records of 13 words).
void FREAD(RunState& rs, std::int64_t scheduleTable, std::int32_t nsched);

// Pointer of the FUNCTION with the 4-word name, or 0 ("NONE", "NULL", "NO"
// and a zero first word give 0 silently; other unknown names message 21).
std::int32_t FNATT(RunState& rs, const Word* name);

// Runs the FUNCTION at pointer fp for LOADS / HVAC with the hook code.
// A run-time error or STOP sets status 1 and throws RunAborted.
void FINTL(RunState& rs, std::int32_t fp, float hook);
void FINTS(RunState& rs, std::int32_t fp, float hook);

// LOADS access routine: mode 0 transfers every variable of the running
// FUNCTION in the direction of FPTRS word 20 (1 load, 0 store); mode 1 the
// element `element` of the entry in FPTRS word 22.
void FIACCL(RunState& rs, std::int32_t mode, std::int32_t element);
// HVAC access routine: keeps the element offset in its scratch word only.
void FIACCS(RunState& rs, std::int32_t mode, std::int32_t element);

// One transfer between a calculation word and the value slot FPTRS word 21
// (0 = the interpreter's transfer word) of the entry at FPTRS word 22.
void FIMOV(RunState& rs, Word& calc);
void FIMOVS(RunState& rs, Word& calc);

// Formatted read (direction 0) or write (1) of values on a unit with a
// FORMAT text. Only the listing (write) and the FUNCTION units are allowed;
// failures throw FunctionError.
void FINTIO(RunState& rs, int direction, int unit, std::string_view format, std::span<float> values);

// Binds numbered record n (1-59) for FUNCTION access. The records of the
// engine's own units are known without binding; the LOADS program binds its
// records at the start of its run.
void bindFunctionRecord(RunState& rs, int n, Word* data, int size, bool writable = true);

// Name of record n of the access table ("" outside 1-59).
std::string_view functionRecordName(int n);

// A run-time error of a FUNCTION (its text goes after " *** FUNCTION ERROR ***  ").
class FunctionError : public std::runtime_error {
public:
    explicit FunctionError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
