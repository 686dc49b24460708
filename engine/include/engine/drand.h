// The engine's one random-number routine: a linear congruential sequence
// on 0 .. 566926. The caller keeps the state x (a number in (0, 1)); each
// call replaces it by the next number and returns it. The FUNCTION
// built-in RANDOM and the manual control of the shading devices both use
// it, so two sequences started from the same state are the same.
#pragma once

namespace engine {

float DRAND(float& x);

}  // namespace engine
