// The typed serialisable arrays the program shares with its libraries; one
// implementation lives in the platform layer.
#pragma once

#include "platform/typed_arrays.h"

namespace util {
using platform::CCharPtrArray;
using platform::CDoubleArray;
using platform::CFloatArray;
using platform::CIntArray;
using platform::CLongArray;
}  // namespace util
