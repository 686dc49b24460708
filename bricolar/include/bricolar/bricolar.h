// Bricolar: the wizard-to-input conversion library. It reads the wizard
// description of a building from the building database (orlimo) and writes
// Vetra input text.
//
// This header holds the library's exported entry points. The wizard
// property dictionary (wizard_dictionary.h) and the Vetra text writer
// (text_writer.h) are the foundation every writer of the library builds on.
#pragma once

#if defined(_WIN32)
#define BRICOLAR_API __declspec(dllexport)
#else
#define BRICOLAR_API __attribute__((visibility("default")))
#endif

#include <string>

// The library's version text (also a check that the library loads).
BRICOLAR_API const char* Dmil_LibraryVersion();
// Loads the wizard dictionary when it is not loaded yet: 1 when every wizard
// object type and property is known to the building database, else 0 with
// the error text naming every one missing.
BRICOLAR_API int Dmil_LoadWizardDictionary(std::string* errorText);
