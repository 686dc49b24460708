// The drawing of the drawing library (cadmesh.h): kept as its own header for
// the callers that include it by this name.
#pragma once

#include "cadmesh/cadmesh.h"
