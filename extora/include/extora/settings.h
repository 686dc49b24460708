// The layer's process-wide settings: its folder, its INI file and the user's
// number format.
#pragma once

#include <string>

#include "extora/data_model.h"

namespace extora {

// The folder of the library's own file, ending with "/".
EXTORA_API std::string LibraryFolder();
// The INI file: the library folder + "Extora.INI", or + the name given to
// Extora_Init.
EXTORA_API std::string IniPath();
// Reads section/key of the INI file (at most 259 characters). With
// makeAbsolute a relative value is taken within the library folder; an
// absolute one ("/...", "\\...", or with a drive colon) is kept.
EXTORA_API std::string IniString(const std::string& section, const std::string& key, bool makeAbsolute,
                                 const std::string& defaultValue);
EXTORA_API int IniInt(const std::string& section, const std::string& key, int defaultValue);
// [paths] KelvoPath, the engine data folder (absolute, ending with "/"), and
// [files] VetraKeyFile, the keyword file's name within it.
EXTORA_API std::string KelvoPath();
EXTORA_API std::string VetraKeyFile();
// True after a successful Extora_Init.
EXTORA_API bool IsInitialised();
// Tests place the library folder (empty: the library's own folder again);
// the INI path goes back to its default.
EXTORA_API void SetLibraryFolderForTesting(const std::string& folder);

// The user's number format for display texts.
struct NumberFormat {
    std::string decimalSeparator = ".";   // at most 3 characters
    std::string thousandsSeparator = ",";  // at most 3 characters
    std::string negativeSign = "-";        // at most 4 characters
    std::string positiveSign;              // at most 4 characters
    int grouping[4] = {3, 3, 3, 3};
    int negativeStyle = 1;                 // 0 "(1)", 1 "-1", 2 "- 1", 3 "1-", 4 "1 -"
    bool leadingZero = true;
};

// The format in use: read from the user's locale on first use; separators and
// the negative sign from the platform's user number symbols, the digit
// grouping from the locale's grouping; Linux locales have no positive sign,
// negative-number style or leading-zero setting for plain numbers, so those
// keep their defaults.
EXTORA_API const NumberFormat& CurrentNumberFormat();
EXTORA_API void SetNumberFormatForTesting(const NumberFormat& format);
EXTORA_API void ResetNumberFormat();

// Digit groups from a grouping text such as "3;2;0": numbers from the front,
// separated by semicolons, while above 0 (at most four); a text of a single
// number gives 3 as the first group; a trailing 0 or a missing number repeats
// the last group; no text gives 3, 3, 3, 3.
EXTORA_API void ParseGroupingText(const std::string& text, int groups[4]);

}  // namespace extora
