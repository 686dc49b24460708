// The library's exported entry points.
#include "bricolar/bricolar.h"

#include "bricolar/wizard_dictionary.h"

const char* Dmil_LibraryVersion() { return "Bricolar 1.0"; }

int Dmil_LoadWizardDictionary(std::string* errorText) { return bricolar::EnsureWizardDictionary(errorText); }
