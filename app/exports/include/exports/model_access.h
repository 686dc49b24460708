// What the exports read from the building model: the components of a command
// in input order, their names, keyword values as display text, integers and
// symbol indexes, their children and parents.
#pragma once

#include <string>
#include <vector>

namespace exports {

// The references of the command's components, in input order.
std::vector<int> ComponentsOf(int command);
// The component's name; empty when it has none.
std::string ComponentName(int command, int reference);
// The keyword's value as the user sees it; false when it cannot be read.
bool KeywordText(int command, int reference, const char* keyword, std::string& text);
// The keyword's value as an integer (a symbol's value for symbolic
// keywords); false when it cannot be read or is a reserved value.
bool KeywordInteger(int command, int reference, const char* keyword, long& value);
// The same for element (0 the first) of a list keyword.
bool KeywordInteger(int command, int reference, const char* keyword, int element, long& value);
// Element (0 the first) of a numeric keyword as a number; false when it
// cannot be read, is undefined or is a reserved value.
bool KeywordFloat(int command, int reference, const char* keyword, int element, float& value);
// The command's number by name; 0 when the dictionary has none.
int CommandNumber(const char* name);
// The symbol index a symbolic keyword holds (the component it names); false
// when it holds none.
bool KeywordSymbol(int command, int reference, const char* keyword, long& symbol);
bool KeywordSymbol(int command, int reference, const char* keyword, int element, long& symbol);
// The children of the component that are components of childCommand.
std::vector<int> ChildrenOf(int command, int reference, int childCommand);

}  // namespace exports
