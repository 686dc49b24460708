// C++ hooks of the value-access services.
#pragma once

#include <functional>
#include <string>

#include "extora/data_model.h"

namespace extora {

// Display texts of symbolic values: (symbol type, stored symbol index, out
// text) -> true when the display symbol table holds the value. Installed by
// the display symbol table; without it symbolic values shown without model
// names give the default text.
using DisplaySymbolLookup = std::function<bool(int symbolType, int value, std::string& text)>;
EXTORA_API void SetDisplaySymbolLookup(DisplaySymbolLookup lookup);

}  // namespace extora
