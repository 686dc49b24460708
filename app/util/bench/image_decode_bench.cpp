// Decoding speed of the picture formats the data screens decode on paint:
// a 1024 x 768 GIF and a 1024 x 768 PNG, written by the program itself from a
// picture with smooth areas and detail.
#include "util/image_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The GIF and PNG benchmarks share this size, and the decode loops compare the width read back
// with it to detect a failed decode.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The process id keeps benchmarks running side by side from overwriting each other's files. Within
// one process a format's path is the same every time, so each benchmark deletes its file when done
// with it.
std::string fixturePath(const char* name) {
    return (std::filesystem::temp_directory_path() / ("termova_bench_" + std::to_string(::getpid()) + name)).string();
}

// Stripes, a gradient and some noise: like a photo reduced to a palette.
void paint(util::CImageFile& image) {
    std::uint32_t seed = 7;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A fixed seed and wrapping unsigned arithmetic give the same noise on every run, so
            // timings compare like with like.
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) & 7);
            // The largest index is 7 * 24 + 22 + 1 = 191, so it fits the 256-entry palette. At x =
            // 100, y = 50 the stripe is (6 + 2) % 8 = 0 and the gradient 2, giving 2, or 3 where
            // the noise is 0.
            const int index = ((x / 16 + y / 24) % 8) * 24 + (x * 23 / kWidth) + (noise == 0 ? 1 : 0);
            if (image.GetBitsPerPixel() == 8)
                image.SetPixelIndex(x, y, index & 0xFF);
            else
                image.SetPixelColor(x, y, x * 255 / kWidth, y * 255 / kHeight, (index * 5 + noise) & 0xFF);
        }
}

std::string makeGif() {
    util::CImageFile image;
    image.Create(kWidth, kHeight, 8, util::kColorPalette);
    std::vector<int> r(256), g(256), b(256);
    // Green wraps (i = 37 gives 259 & 255 = 3), but red alone keeps all 256 entries distinct.
    for (int i = 0; i < 256; ++i) r[i] = i, g[i] = (i * 7) & 0xFF, b[i] = 255 - i;
    image.SetPalette(256, r.data(), g.data(), b.data());
    paint(image);
    image.SetType(util::kImageGIF);
    const std::string path = fixturePath(".gif");
    image.Write(path);
    return path;
}

std::string makePng() {
    util::CImageFile image;
    image.Create(kWidth, kHeight, 24);
    paint(image);
    image.SetType(util::kImagePNG);
    const std::string path = fixturePath(".png");
    image.Write(path);
    return path;
}

void decode(benchmark::State& state, const std::string& path) {
    // Only this loop is timed: opening and reading the file count, while creating and removing it
    // do not.
    for (auto _ : state) {
        util::CImageFile image(path);
        if (image.GetWidth() != kWidth) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image.GetImpl());
    }
    std::remove(path.c_str());
}

// The same from memory: the decoder alone, without the file system.
template <class Impl>
void decodeInMemory(benchmark::State& state, const std::string& path) {
    std::vector<char> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    for (auto _ : state) {
        // Decoding moves the stream's position, so each pass opens a new one over the same bytes,
        // which must outlive it.
        std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
        Impl image("");
        if (!image.ReadFromStream(stream) || image.GetWidth() != kWidth) state.SkipWithError("decoding failed");
        std::fclose(stream);
        benchmark::DoNotOptimize(image.GetDIB().data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// The argument is evaluated first, so the file is written before timing starts, and again whenever
// the library reruns the function to settle its iteration count.
void BM_DecodeGif1024x768(benchmark::State& state) { decode(state, makeGif()); }
void BM_DecodePng1024x768(benchmark::State& state) { decode(state, makePng()); }
void BM_DecodeGif1024x768InMemory(benchmark::State& state) { decodeInMemory<util::CImageGIF>(state, makeGif()); }
void BM_DecodePng1024x768InMemory(benchmark::State& state) { decodeInMemory<util::CImagePNG>(state, makePng()); }

}  // namespace

BENCHMARK(BM_DecodeGif1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGif1024x768InMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng1024x768InMemory)->Unit(benchmark::kMillisecond);
