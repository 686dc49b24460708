// Text helpers of the batch files (internal to the batch library).
#pragma once

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace runs::batch_detail {

// printf-style formatting into a text (at most 4,095 characters).
inline std::string Format(const char* format, ...) {
    char buf[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

inline bool EqualNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == 0;
}

}  // namespace runs::batch_detail
