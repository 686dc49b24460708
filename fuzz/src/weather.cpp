// The weather tools' readers: EPW files (read and converted, as the packer
// does) and packed weather files.
#include <string>
#include <string_view>

#include "fuzz/targets.h"
#include "weather/weatherpack.h"

namespace fuzz {

// Both read the bytes from memory, by the parse the file readers use.
int FuzzEpwReader(const std::uint8_t* data, std::size_t size) {
    try {
        weather::EpwFile epw = weather::ReadEpwText("fuzz.epw", std::string_view(reinterpret_cast<const char*>(data), size));
        weather::WeatherYear year = weather::ConvertEpw(epw);
        (void)year;
    } catch (const weather::WeatherError&) {
    }
    return 0;
}

int FuzzPackedReader(const std::uint8_t* data, std::size_t size) {
    try {
        weather::WeatherYear year =
            weather::ReadPackedBytes("fuzz.bin", std::string_view(reinterpret_cast<const char*>(data), size));
        (void)year;
    } catch (const weather::WeatherError&) {
    }
    return 0;
}

}  // namespace fuzz
