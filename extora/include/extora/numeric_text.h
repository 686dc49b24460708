// Number-text services of the input-language extension layer that the
// application's text helpers use.
#pragma once

#include "extora/api.h"

// True for the digits, for every character of the user's positive and
// negative sign and, when real is above 0, for every character of the
// user's decimal separator and for "E" and "e". The terminating zero
// character counts as numeric, so a scan may test the terminator too.
EXTORA_API bool Extora_IsNumericChar(int character, int real);

#ifdef __cplusplus
namespace util {
// True when the text is one number, optionally between blanks and tabs: its
// characters are number characters (Extora_IsNumericChar in real mode) or
// "d"/"D". False for null; true for an empty or all-blank text. Shared by
// the program and the wizard conversion library.
EXTORA_API bool IsNumberText(const char* text);
}  // namespace util
#endif
