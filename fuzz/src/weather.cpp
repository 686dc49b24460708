// The weather tools' readers: EPW files (read and converted, as the packer
// does) and packed weather files.
#include <string>

#include "fuzz/targets.h"
#include "weather/weatherpack.h"

namespace fuzz {

int FuzzEpwReader(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchPath("fuzz.epw");
    WriteFile(path, data, size);
    try {
        weather::EpwFile epw = weather::ReadEpw(path);
        weather::WeatherYear year = weather::ConvertEpw(epw);
        (void)year;
    } catch (const weather::WeatherError&) {
    }
    return 0;
}

int FuzzPackedReader(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchPath("fuzz.bin");
    WriteFile(path, data, size);
    try {
        weather::WeatherYear year = weather::ReadPacked(path);
        (void)year;
    } catch (const weather::WeatherError&) {
    }
    return 0;
}

}  // namespace fuzz
