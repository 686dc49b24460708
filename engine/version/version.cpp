/*
 * Writes the build tag as text into the caller's word.
 */
#include "engine/services.h"

namespace engine {

void VERSION(Word& w) { w.setTxt(kBuildTag); }

}  // namespace engine
