// The name tables behind the identifier tables.
#pragma once

#include "shell/global_ids.h"

namespace shell::detail {

inline constexpr int kNumOrlimoTypes = 37;
inline constexpr int kNumOrlimoPropertyGroups = 33;
extern const char* const kOrlimoTypeNames[kNumOrlimoTypes];
extern const OrlimoPropertyGroup kOrlimoPropertyGroups[kNumOrlimoPropertyGroups];

}  // namespace shell::detail
