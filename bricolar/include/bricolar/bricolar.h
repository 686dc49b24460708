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
#include <vector>

// The library's version text (also a check that the library loads).
BRICOLAR_API const char* Dmil_LibraryVersion();
// Loads the wizard dictionary when it is not loaded yet: 1 when every wizard
// object type and property is known to the building database, else 0 with
// the error text naming every one missing.
BRICOLAR_API int Dmil_LoadWizardDictionary(std::string* errorText);
// Converts the wizard data of the building database into the Vetra input
// file inputFile. ratesFolder holds the user's rate files; messages collect
// the conversion's messages when collect is non-zero (else each is shown in
// a message box); windowReports is the folder of the window program's
// glazing reports; includeFolder, when not null, is where include files the
// wizard names are looked for (null: no include step runs); the four lists go
// to the plant and systems writer unchanged (null when not wanted).
// 1 when the whole file was written; 0 otherwise, with the previous file
// untouched and the text written so far in "<inputFile>.partial".
BRICOLAR_API int Dmil_WizardToVetraFile(const char* inputFile, const char* ratesFolder, std::string* messages,
                                        int collect, const char* windowReports, const char* includeFolder,
                                        const std::vector<int>* measureNumbers,
                                        const std::vector<std::string>* measureNames,
                                        const std::vector<float>* ratingsA, const std::vector<float>* ratingsB);
