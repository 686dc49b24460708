// Timing of the two hot paths: a year of one hourly series out of a file with
// many series, and twenty one-item summary queries served by one walk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "yieldset/yieldset.h"

namespace {

// Builds synthetic result files in a temporary folder and times two reader exports against them.
// The byte helpers assemble framed records, WriteFiles turns them into an hourly file, a summary
// file and a result list, and each benchmark calls it once before its timed loop, so the setup is
// not measured. The identifiers and variables queried must match those written, so a change on one
// side needs the same change on the other.
void Put(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    auto b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// The same byte count goes before and after the body, the framing that NextRecord checks; a
// 20-byte body takes 28 bytes.
void Record(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& body) {
    std::int32_t n = std::int32_t(body.size());
    Put(out, &n, 4);
    Put(out, body.data(), body.size());
    Put(out, &n, 4);
}

std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> w) {
    std::vector<std::uint8_t> b;
    for (std::int32_t x : w) Put(b, &x, 4);
    return b;
}

std::vector<std::uint8_t> Header(std::int32_t word0) {
    std::vector<std::uint8_t> h(632, ' ');
    std::memcpy(&h[0], &word0, 4);
    std::memcpy(&h[8], "01/01/2006", 10);
    return h;
}

const int kSeries = 50;
const std::string kDir = "/tmp/yieldset-bench/";

void WriteFiles() {
    std::system(("mkdir -p " + kDir).c_str());
    std::vector<std::uint8_t> f;
    Record(f, Header(1));
    std::vector<std::uint8_t> block(188, 0);
    std::int32_t one = 1;
    std::memcpy(&block[184], &one, 4);
    Record(f, block);
    std::vector<std::uint8_t> comp(32, ' ');
    std::memcpy(comp.data(), "BUILDING-LOADS", 14);
    auto tail = Words({1153, kSeries});
    comp.insert(comp.end(), tail.begin(), tail.end());
    for (int v = 1; v <= kSeries; ++v) Put(comp, &v, 4);
    Record(f, comp);
    // February has 28 days, so the loops write 365 x 24 = 8,760 records, the length of the array
    // that the hourly benchmark passes.
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= days[m - 1]; ++d)
            for (int h = 1; h <= 24; ++h) {
                auto r = Words({2006, m, d, h, 0});
                for (int s = 0; s < kSeries; ++s) {
                    // The value depends on month, hour and series but not on the day: month 1,
                    // hour 1, s = 24 (the 25th variable listed) gives 100 + 1 + 24 = 125.
                    float x = float(m * 100 + h + s);
                    Put(r, &x, 4);
                }
                Record(f, r);
            }
    std::FILE* out = std::fopen((kDir + "run.lin").c_str(), "wb");
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);

    std::vector<std::uint8_t> s;
    Record(s, Header(0));
    // The number 600 + b appears again as the second field of the result list line for identifier
    // 2600000 + b.
    for (int b = 1; b <= 20; ++b) Record(s, Words({4, b, 4, 600 + b, 1}));
    for (int b = 1; b <= 20; ++b) {
        for (int k = 0; k < 10; ++k) Record(s, Words({6, b, 1, 1, 2, k, b}));
        Record(s, Words({2, b, 7}));
    }
    out = std::fopen((kDir + "run.srp").c_str(), "wb");
    std::fwrite(s.data(), 1, s.size(), out);
    std::fclose(out);
    out = std::fopen((kDir + "NHRList.txt").c_str(), "w");
    for (int b = 1; b <= 20; ++b)
        std::fprintf(out, "%d, %d, 0, 1, 2, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0\n", 2600000 + b, 600 + b);
    std::fprintf(out, "0\n");
    std::fclose(out);
}

void BM_HourlySeriesYear(benchmark::State& state) {
    WriteFiles();
    std::vector<float> v(8760);
    std::string run = kDir + "run";
    for (auto _ : state) {
        int n = KvR_GetSingleHourlyResult(kDir.c_str(), run.c_str(), 3, 1153, 25, v.data(), 8760,
                                          "", nullptr, nullptr);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_HourlySeriesYear);

void BM_TwentyOneItemQueries(benchmark::State& state) {
    WriteFiles();
    std::vector<ResultQuery> qs(20);
    // The empty braces zero both name fields; the identifiers run from 2600001 to 2600020, as in
    // the written list.
    for (int i = 0; i < 20; ++i) qs[std::size_t(i)] = ResultQuery{2600001 + i, 0, {}, {}};
    float v[20];
    std::string run = kDir + "run";
    for (auto _ : state) {
        int n = KvR_GetMultipleResult(kDir.c_str(), run.c_str(), 1, v, 20, 20, qs.data());
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_TwentyOneItemQueries);

}  // namespace
