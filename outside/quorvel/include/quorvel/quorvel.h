// Quorvel: the rule processor. A ruleset is a readable text of named rule
// lists; evaluating a list runs its statements in order over the building
// database's current objects.
//
// Ruleset text (lines end with LF or CR LF; ';' starts a comment line):
//     RuleList "<name>"
//        Create <Type>                       a new object, made current
//        <Type>:<Property>[<n>] = <expression>
//     EndList
// An expression is a rule expression (formulon); a name "Type:Property[n]" in
// it is that item of the type's current object, a bare type name the current
// object's name. An assignment stores its result with status 2 (rule default)
// unless the item holds a value of status 5 or above (user and simulation
// data), which it leaves alone. A statement that cannot be evaluated is
// skipped and counted (RuleProcGetErrorCount); the list goes on.
#pragma once

#include <string>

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
// Whether the ruleset holds a list of that name.
QUORVEL_API int RuleProcHasList(const char* name);
