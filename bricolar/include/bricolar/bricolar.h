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

// Names the file where the next conversions write every shell's facets,
// doors, windows and ground-floor windows as CSV (null or "": none).
BRICOLAR_API void Dmil_SetPlacementFile(const char* path);

// True for a wizard door type above 2 (a glass door).
BRICOLAR_API int Dmil_DoorTypeIsGlass(int doorType);

// --- glazing reports of the window program -------------------------------------------

// Signature of the library generation's callback: code 10 progress lines, 0 errors.
typedef void (*Dmil_GlazingCallback)(const char* text, int code);

// Turns one glazing report into an include file holding one glass-type entry.
// path holds the report on entry and the include file written on return;
// problems go to messages (a message already in the list blocks the write);
// number is the first number tried for the numbered name; unique asks for a
// name not used in the building model; glassTypeName receives the name;
// askOverwrite asks (through the message-box hook, parent its owner) before
// replacing an existing file; outputPath (may be null) is the include file,
// else the report's name with ".inc". 1 when written, else 0.
BRICOLAR_API int Dmil_ParseWindowReportFile(void* parent, std::string* path, std::vector<std::string>* messages,
                                            int number, int unique, std::string* glassTypeName, int askOverwrite,
                                            const char* outputPath);
// Turns a file of reports into a glass-type library file: one entry per
// element of entries (with the code and comments of the same element), in the
// order of the reports. The number of entries written, or -1 after the first
// failure (the entries before it stay in the file).
BRICOLAR_API int Dmil_GenerateWindowLibrary(const std::string* reportFile, const std::string* libraryFile,
                                            const std::string* libraryName, const std::string* units,
                                            const std::vector<std::string>* codes,
                                            const std::vector<std::string>* entries,
                                            const std::vector<std::string>* comments1,
                                            const std::vector<std::string>* comments2,
                                            Dmil_GlazingCallback callback);
