// The libFuzzer entry of one target; TERMOVA_FUZZ_ENTRY names its function.
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::TERMOVA_FUZZ_ENTRY(data, size);
}
