// Helpers shared by the image readers and writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace util {

inline constexpr std::uint32_t kInfoHeaderSize = 40;

namespace image_detail {

void put16(std::uint8_t* p, unsigned v);
void put32(std::uint8_t* p, std::uint32_t v);
unsigned get16(const std::uint8_t* p);
std::uint32_t get32(const std::uint8_t* p);
// Within the side and pixel limits.
bool SizeAcceptable(std::int64_t width, std::int64_t height);

// A file opened for the length of a read or write.
struct FileCloser {
    std::FILE* f = nullptr;
    explicit FileCloser(std::FILE* file) : f(file) {}
    ~FileCloser() {
        if (f) std::fclose(f);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
};

}  // namespace image_detail
}  // namespace util
