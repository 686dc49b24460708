// Display strings of the input-language commands (component types and the
// kind of component a command is created under) and the small utilities of
// component creation: unique default names, prerequisite command lists, the
// new-component records and the standard symbol lists.
//
// The two strings files are text token files (';' comments): entries of a
// command name, a quoted display string and (component types only) a help
// number, ended by the token END-OF-FILE. Look-ups fall back to the keyword
// dictionary's names.
#pragma once

#include <string>
#include <vector>

class CVetraSymTypeArray;

namespace shell {

// Reads a strings file (component types when component, else parent types).
// False when the file is missing (nothing changes) or could not be read up to
// END-OF-FILE (a reading error is shown titled "Vetra Component Type strings
// text file Error" / "Vetra Parent Type strings text file Error"; the entries
// read before it stay).
bool LoadTypeStringsFile(const std::string& path, bool component);
// Forgets both tables (tests; the program loads once).
void ClearTypeStrings();

// Display string of a command (1-based): the file's string, else the
// dictionary's full name, else null. The returned text stays valid until the
// tables or the dictionary are loaded again.
const char* GetComponentTypeString(int command);
unsigned GetComponentTypeHelpID(int command);
// The file's parent-type string, else the full name of the command's first
// possible parent command, else null.
const char* GetParentTypeString(int command);

// "<type string> <n>" for the first n from start (-1: the command's number of
// components + 1) that names no existing symbol; returns that n.
int MakeUniqueComponentName(std::string& out, int command, int start);

// The built-in list of commands a command needs before it (0-terminated; a
// negative entry stands for "the active component of that command"); null
// outside 1-95.
const int* GetPrerequisiteCommands(int command);

// Spaces that no zone names.
int CountSpacesWithoutZone();

// A record of a component the creation dialogs are about to make.
struct NewComponentRecord {
    int values[13] = {0, 0, 0, 0, 0, 0, -1, 1, -1, 0, 0, 0, 0};
    std::string name;
};
void ResetNewComponentRecords(NewComponentRecord* records, int count);
bool IsNewComponentNameTaken(const NewComponentRecord* records, int count, int skipIndex, const std::string& name);

// Loads the symbols of the 23 standard symbol types into the array (emptied
// first); the number loaded. 0 for a null array.
int LoadStandardSymbolLists(CVetraSymTypeArray* array);
// The 23 symbol types, 0-terminated.
const int* StandardSymbolTypes();

}  // namespace shell
