// Number-text services of the input-language extension layer that the
// application's text helpers use.
#pragma once

#include "extora/api.h"

// True for the digits, for every character of the user's positive and
// negative sign and, when real is above 0, for every character of the
// user's decimal separator and for "E" and "e". The terminating zero
// character counts as numeric, so a scan may test the terminator too.
EXTORA_API bool Extora_IsNumericChar(int character, int real);
