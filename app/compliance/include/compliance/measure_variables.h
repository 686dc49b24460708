// The green-building measures the project selected in the building
// database's Measures component, turned into the crv* ruleset variables of
// the compliance component that the Pemvar edition's report prints.
#pragma once

#include <functional>
#include <string>

class CKelvoBaseClass;

namespace compliance {

// Writes the variables into base for the compliance component (command 93,
// its first component); message shows the three load errors.
void SetupLkComplyMeasureRulesetVars(CKelvoBaseClass& base, const std::function<void(const std::string&)>& message);
// The program's form: the application's engine support and message boxes.
void SetupLkComplyMeasureRulesetVars();

// A measure text cleaned for the report: "&&" becomes "&" and a full stop
// ends it.
std::string CleanMeasureText(const std::string& text);

}  // namespace compliance
