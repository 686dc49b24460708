// The Vetra input-file writer: the whole model as an input file in the order
// of the INI file's [CommandOrder] section, components with their keyword
// lines, SET-DEFAULT blocks, the PARAMETER block and the refrigeration block.
//
// Layout of what is written (lines end with CR LF):
//   "name" = COMMAND-NAME          header (the command as its 16-character field;
//                                  trimmed + "-ZQ" for the schedule commands and
//                                  names starting "RUN-PERIOD ")
//      KEYWORD          = value    keyword lines: numbers in the C locale with the
//                                  digits needed to read back the same float,
//                                  *texts*, "names", bare enumerations, {expressions},
//                                  ( lists, &D, ... ), broken before column 78 with a
//                                  nine-blank indent
//      ..
// A '"' inside a name is written twice (""), a '*' inside a text twice (**),
// so no name or text can end its field early; a line end inside either is
// written as a blank.
//
// The header is valid C: the C++ interface stands behind __cplusplus.
#pragma once

#include "extora/api.h"

#ifdef __cplusplus
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace extora {

// Expression texts of values and of set defaults, from the data model.
// value(command, keyword, element, reference) and userDefault(command,
// keyword, element, set) answer the text without braces ("" none).
struct ExpressionTextSource {
    std::function<std::string(int, int, int, int)> value;
    std::function<std::string(int, int, int, int)> userDefault;
};
EXTORA_API void SetExpressionTextSource(ExpressionTextSource source);

// Whether a component name is an entry of a component library (library 0
// the standard one). Defaults to the component-library library's name test.
using LibraryNameTest = std::function<bool(const std::string& name, int command, int library)>;
EXTORA_API void SetLibraryNameTest(LibraryNameTest test);

// The statuses a keyword line selects.
struct StatusChoice {
    bool user = false;        // 5, 6
    bool library = false;     // 3, 4
    bool defaults = false;    // 7, 8
    bool linked = false;      // 9, 10
    bool kinds11to15 = false; // 11-15
    bool optionLists = false; // every value of a keyword of type 20
    bool Selects(int status) const {
        return (user && (status == 5 || status == 6)) || (library && (status == 3 || status == 4)) ||
               (defaults && (status == 7 || status == 8)) || (linked && (status == 9 || status == 10)) ||
               (kinds11to15 && status >= 11 && status <= 15);
    }
};

// The keyword lines of a component (reference ref of command, the main
// command of an alternate form) for the statuses chosen, appended to out
// with LF line ends. Answers the number of keyword lines.
EXTORA_API int WriteKeywordLines(std::string& out, int command, int ref, const StatusChoice& choice);

// The messages the latest write raised (also shown through the message box).
EXTORA_API const std::vector<std::string>& WriterMessages();

// A number as the writer writes it: "%g", with more digits only when six do
// not read back as the same float. C locale.
EXTORA_API std::string FormatNumber(float value);
// A name between double quotes / a text between asterisks, escaped.
EXTORA_API std::string QuoteName(const std::string& name);
EXTORA_API std::string StarText(const std::string& text);

}  // namespace extora

extern "C" {
#endif

// Writes the model to the file; 1 when the file was written completely, 0
// when it could not be created or written (an existing file is then left as
// it was). librarySelector: the library whose entries count as known (0
// none); writeAll also writes values of the statuses 11 to 15.
EXTORA_API int WriteVetraToFile(const char* path, int librarySelector, int writeAll);
#ifdef __cplusplus
}  // extern "C"

// The command indexes of the [CommandOrder] entries that are command names
// (C++ linkage).
EXTORA_API int PopulateVetraCommandArray(std::vector<std::uint16_t>* out);
#endif
