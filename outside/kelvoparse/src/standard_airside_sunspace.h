// The air side's sunspace words: which zones are sunspaces and which sit
// behind one, the common walls between them as wall records with their
// zones' lists, and each coupled zone's slot in the table of published zone
// temperatures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standard_airside.h"

namespace kelvoparse {

using SunspaceError = std::function<void(int ref, const char* keyword, const std::string& message)>;

// Which interior walls the loads program's sunspace set-up makes common
// walls (a STANDARD wall between a sunspace and a space that is not one),
// with the spaces' final sunspace flags (1 sunspace, 2 next to one, 0):
// the same passes over the spaces in their order, so the air side reads the
// common walls' words where the loads program writes them.
struct SunspaceClasses {
    std::vector<int> flag;          // per loads space (0-based)
    std::vector<bool> common;       // per interior wall (in record order)
};
SunspaceClasses ClassifySunspaces(const AirsideInput& in);

// Writes zone words 170-171, 216-218 and 221 of the coupled zones (in the
// zone block `zones`) and appends their common-wall lists and wall records
// to the vector block `vectors`, whose first word is work-array word
// `vectorsStart`. `zoneRefs` names each zone record's component (by zone
// number - 1) for the messages.
void FillSunspaceWords(const AirsideInput& in, std::vector<std::int32_t>& zones, std::vector<std::int32_t>& vectors,
                       std::int32_t vectorsStart, const std::vector<int>& zoneRefs, const SunspaceError& error);

}  // namespace kelvoparse
