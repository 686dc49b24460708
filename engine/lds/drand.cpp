// The engine's one random-number routine (engine/drand.h).
#include "engine/drand.h"

#include <cstdint>

namespace engine {

float DRAND(float& x) {
    constexpr std::int32_t kModulus = 566927;
    const std::int32_t i = static_cast<std::int32_t>(x * 566927.0f);
    // 3612 x 566926 + 5701 stays below 2^31.
    const std::int32_t j = ((3612 * i + 5701) % kModulus + kModulus) % kModulus;
    x = (static_cast<float>(j) + 0.5f) / 566927.0f;
    return x;
}

}  // namespace engine
