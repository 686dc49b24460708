// Daylighting words of the standard-file writer: the space words of the
// reference points, their lighting control and the visible reflectances,
// and the window's divisions (private to the writer).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kelvoparse::daylight {

// How the writer reads one component's keywords (values in English units).
struct Source {
    // The value as given (English, by unit type), or the default.
    std::function<float(const char* keyword, int units, float dflt, int element)> num;
    // True when the element of the keyword was given.
    std::function<bool(const char* keyword, int element)> given;
    // A symbol's value, or the default.
    std::function<int(const char* keyword, int dflt)> code;
    // The schedule number a keyword names, 0 none.
    std::function<int(const char* keyword)> schedule;
};

// Space words 118-137, 142-143. The reference points and the view azimuth
// are turned by the floor's azimuth (degrees), so that the space's own
// azimuth (word 18) places them in the building; a point not given
// carries the undefined mark in all three words.
void spaceWords(const Source& space, float floorAzimuthDeg, std::vector<std::int32_t>& rec);
// Window words 35-36 (DAY-X-DIV, DAY-Y-DIV).
void windowWords(const Source& window, std::vector<std::int32_t>& rec);

}  // namespace kelvoparse::daylight
