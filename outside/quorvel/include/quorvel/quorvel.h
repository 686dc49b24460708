// Quorvel: the rule processor. A ruleset is a readable text of named rule
// lists; evaluating a list runs its statements in order over the building
// database's current objects.
//
// Ruleset text (lines end with LF or CR LF; ';' starts a comment line):
//     Include "<file>"                       another ruleset, relative to this file
//     RuleList "<name>"
//        Create <Type>                       a new object, made current
//        Delete <Type>                       the type's current object
//        <Type>:<Property>[<n>] = <expression>
//        ForEach <Type>                      each object of the type current in
//           ...                              turn (the local object of Local,
//        EndForEach                          Parent, LocalStatus, ChildCount)
//        If <expression>                     non-zero or a non-empty text
//           ...
//        Else
//           ...
//        EndIf
//        EvalList "<name>"                   another list of the ruleset
//     EndList
// An expression is a rule expression (formulon); a name "Type:Property[n]" in
// it is that item of the type's current object, a bare type name the current
// object's name. An assignment stores its result with status 2 (rule default)
// unless the item holds a value of status 5 or above (user and simulation
// data), which it leaves alone. A statement that cannot be evaluated is
// skipped and counted (RuleProcGetErrorCount); the list goes on. Lists that
// evaluate each other go at most 16 levels deep (a deeper call is refused
// and counted), and one evaluation runs at most 10,000 lists in all (lists
// that each call others twice would otherwise run 2^16 lists: the calls past
// the limit are refused, the first of them counted); a ForEach makes at most
// as many passes as the type had objects.
//
// Host functions of the expressions (a name inside their parentheses is an
// item "Type:Property[n]", a property of the local object's type, or a type):
//   Global(Type:Prop)        the value on the type's current object
//   Local(Prop)              the value on the local object
//   Parent(Prop)             the value on the local object's parent
//   SymValue(Type:Prop)      the text of the symbol the item holds
//   LocalStatus(Prop), GlobalStatus(Type:Prop)   the value's status (0-8)
//   ChildCount(Type)         children of that type of the local object
//   ComponentCount(Type)     objects of the type
//   CompExists(Type, "name") 1 when the type has an object of that name
//   CompName(Type, i)        the name of object i (from 0), "" for none
//   CreateComp(Type [, "name"])    a new object made current: 1, else 0
//   DeleteComp(Type [, "name"])    deletes that (or the current) object: 1/0
//   CreateChildren(Type, n)  creates children of the local object up to n;
//                            answers how many it has
//   DeleteChildren(Type)     deletes the local object's children of the
//                            type; answers how many
//   FileExists("path")       1 for an existing file
//   SplitPath("path", part)  0 the folder (with its '/'), 1 the name without
//                            extension, 2 the extension (with its '.'),
//                            3 the name with extension
//   CurrentYear()            the year of the local clock
//   EvalRulelist("name")     evaluates that list: 1, 0 when it is not there
//   OperatingProfile(day, use)  a ShapeWiz day from the shell's operating
//                            hours (quorvel::OperatingDayProfile below)
// A function that cannot answer (no value, wrong arguments) is an error of
// its statement; any other host function too, counted apart
// (RuleProcGetUnknownFunctionCount).
#pragma once

#include <vector>

#include <string>

#include "orlimo/shared_types.h"

#if defined(_WIN32)
#define QUORVEL_API __declspec(dllexport)
#else
#define QUORVEL_API __attribute__((visibility("default")))
#endif

QUORVEL_API int InitQuorvelDLL();
// Reads a ruleset: replace 1 drops the lists read before, 0 adds to them (a
// list of the same name replaces the old one). 0 when the file cannot be read
// or is malformed (the lists held before stay); the reason, with the file and
// line, in RuleProcGetLastError.
QUORVEL_API int RuleProcRead(const char* path, int replace);
// Evaluates a list; type and index (when type is above 0 and index 0 or
// more) make that object of the type current while the list runs. Non-zero
// when the list was evaluated; 0, without a message, for a list the ruleset
// does not hold.
QUORVEL_API int RuleProcEvalList(const char* name, int type = 0, int index = -1);
QUORVEL_API int RuleProcGetErrorCount();
QUORVEL_API const char* RuleProcGetLastError();
// The lists the ruleset holds: their number and the name of list i (in name
// order; NULL past the end).
QUORVEL_API int RuleProcGetListCount();
QUORVEL_API const char* RuleProcGetListName(int i);
// Whether the ruleset holds a list of that name.
QUORVEL_API int RuleProcHasList(const char* name);
// The form the wizard code calls: (name, 0, type, index, NULL, NULL).
QUORVEL_API int RuleProcEvalList(const char* name, int reserved, int type, int index, void* reserved2,
                                 void* reserved3);
QUORVEL_API int RuleProcGetUnknownFunctionCount();
// The most lists one outermost evaluation runs (the lists it calls, and
// theirs, counted): 10000 unless set; a value below 1 sets it back to 10000.
// Answers the bound in force before. One for the process, kept by
// InitQuorvelDLL.
QUORVEL_API int RuleProcSetListCallLimit(int limit);
// Evaluates a rule expression over the current objects (a wizard screen's
// show or enable condition): 1 when it is non-zero or a non-empty text, 0
// when it is zero or empty, -1 when it cannot be read or evaluated (not
// counted as a statement's error).
QUORVEL_API int RuleProcEvalCondition(const char* expression);

// The custom zones (CustomZone children) of the current shell: flag 1
// makes them follow the shell's current zoning (one per zone of NumZones,
// FirstVertIdx and ZoneVertX/Y, with the zone's outline, replacing the
// existing ones); flag 0 deletes the existing ones and leaves a blank slate.
// existing is the number the caller counted (the children are counted again
// here). Answers the number of custom zones afterwards, -1 without a shell.
QUORVEL_API int RuleProc_CreateChildZones(int flag, int existing);

// The reshaping of one day's profile (values 0-100) after an edit, as the
// host function ShiftProfile applies it: a new maximum (or minimum) rescales
// the day linearly between the old and the new extremes,
// v' = min' + (v - min) x (max' - min') / (max - min), a flat day moving to
// the new level; a shift of the start (or end) by h hours moves the day's
// rise (or fall) by h hours, the hours it gives up taking the unoccupied
// level (the day's minimum) and the hours it gains the first (or last)
// occupied value. Values stay within 0-100.
namespace quorvel {
QUORVEL_API std::vector<double> RescaleDay(const std::vector<double>& values, bool maximum, double newValue);
QUORVEL_API std::vector<double> ShiftDayEdge(const std::vector<double>& values, bool start, int hours);
// A day's profile (values 0-100) from operating hours, as the wizard
// conversion builds it: percent in the hours from open to close, half of it
// in the hour before opening and the hour after closing, 0 otherwise (open
// equal to close: percent all day; an hour outside 1-24: 0 all day). The
// host function OperatingProfile(day, use) stores it as day type 0-9 of the
// local ShapeWiz from the current shell's first-season hours (use 0
// occupancy, 1 lighting, 2 equipment) with the day's minimum, maximum, start
// and end, and the open and close hours as the shell's OpenSeas1/CloseSeas1
// of the day; a day the user shaped is left alone (answers 0, else 1).
QUORVEL_API std::vector<double> OperatingDayProfile(double open, double close, double percent);
}  // namespace quorvel

// The four zoning identifier records of the program (storage that never
// moves), kept for the zoning functions of the rule lists.
struct QuorvelZoningPointers {
    const Orb_WizardZoningData* zoning = nullptr;
    const Orb_WizardWindowDoorData* windowDoor = nullptr;
    const Orb_WizardSkylightData* skylight = nullptr;
    const Orb_WizardDaylightingData* daylighting = nullptr;
    int calls = 0;
};
QUORVEL_API void RuleProcSetZoningPointers(Orb_WizardZoningData* zoning, Orb_WizardWindowDoorData* windowDoor,
                                           Orb_WizardSkylightData* skylight, Orb_WizardDaylightingData* daylighting);
QUORVEL_API const QuorvelZoningPointers& RuleProcGetZoningPointers();
