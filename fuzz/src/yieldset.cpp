// The result readers: summary reports, hourly reports, packed weather files on
// the result side, filter files, the result list and the hourly key file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "platform/msgbox.h"
#include "yieldset/hooks.h"
#include "yieldset/yieldset.h"

namespace fuzz {
namespace {

// The result list the summary target asks through: results of every record
// layout the reader knows (single record, one item per record, text, a
// component name, a second name).
const char* kList =
    "2500001, 500, 0, 1, 1, 1, 13, 1, 1, 0, 0, 0, 0, 0, 0\n"
    "2500002, 500, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0\n"
    "2500003, 500, 0, 2, 2, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0\n"
    "2500004, 500, 0, 1, 3, 1, 3, 1, 1, 0, 0, 0, 0, 0, 0\n"
    "2510001, 510, 0, 1, 1, 1, 2, 1, 1, 0, 0, 0, 0, 0, 2010\n"
    "2520001, 520, 0, 3, 1, 1, 3, 1, 0, 0, 0, 0, 0, 0, 0\n"
    "2530001, 530, 0, 4, 5, 1, 2, 1, 1, 0, 2005, 4, 1, 0, 0\n"
    "2540001, 540, 0, 1, 2, 2, 1, 3, 1, 0, 0, 0, 0, 0, 0\n"
    "2550001, 550, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0\n"
    "0\n";

// A fresh reader state for every input (the readers cache files by time and
// size, which a rewritten scratch file can share), with no pauses.
struct Session {
    platform::ScopedMessageBoxCapture boxes;
    Session() {
        yieldset::ResetState();
        yieldset::SetSleepFunction([](int) {});
    }
};

std::string ListDir() {
    static const std::string dir = [] {
        const std::string d = ScratchPath("list");
        std::filesystem::create_directories(d);
        const std::string path = d + "/NHRList.txt";
        WriteFile(path, reinterpret_cast<const std::uint8_t*>(kList), std::strlen(kList));
        return d + "/";
    }();
    return dir;
}

HourlySeriesQuery Series(int key, int variable, const char* name = "") {
    HourlySeriesQuery q{};
    q.reportKey = key;
    q.variable = variable;
    std::snprintf(q.name, sizeof q.name, "%s", name);
    return q;
}

// A filter of 47 words from word 14 (period kind) on.
HourlyFilter Filter(const std::vector<int>& words) {
    HourlyFilter f{};
    f.version = 1;
    std::int32_t* w = &f.periodKind;
    for (std::size_t i = 0; i < words.size() && i < 47; ++i) w[i] = words[i];
    return f;
}

// February hour by hour; daily maxima over the year; monthly averages.
std::vector<HourlyFilter> SomeFilters() {
    auto words = [](int period, int interval, int place, int month, int levelB, int levelC) {
        std::vector<int> w(47, 0);
        w[0] = period;
        w[1] = interval;
        w[2] = place;
        w[4] = month;
        w[24] = levelB;
        w[35] = levelC;
        for (int first : {8, 25, 36})
            for (int d = 0; d < 8; ++d) w[static_cast<std::size_t>(first + d)] = 1;
        w[17] = w[34] = w[45] = 23;
        w[21] = 11;
        w[22] = 30;
        return w;
    };
    return {Filter(words(2, 5, 1, 1, 0, 0)), Filter(words(0, 4, 1, 0, 5, 0)), Filter(words(0, 2, 1, 0, 16, 0)),
            Filter(words(0, 2, 1, 0, 7, 2))};
}

// The bytes of an hourly report or packed weather file (`name`'s ending says
// which), read from memory by the parse the file reads use: every series
// whole, then through one of the filters, with or without the first series as
// the selector. The input's length chooses the filter, so each input costs
// two reads while the corpus reaches all of them.
void AskHourlyBytes(const std::string& name, const std::uint8_t* data, std::size_t size,
                    const std::vector<HourlySeriesQuery>& series) {
    static const std::vector<HourlyFilter> filters = SomeFilters();
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::vector<float> values(8760 * series.size());
    const int total = static_cast<int>(values.size());
    yieldset::ReadHourlyFromBytes(name, bytes, series, 8760, nullptr, nullptr, values.data(), total);
    const HourlyFilter& f = filters[size % filters.size()];
    const bool withSelector = (size / filters.size()) % 2 == 1;
    yieldset::ReadHourlyFromBytes(name, bytes, series, 8760, &f, withSelector ? &series[0] : nullptr, values.data(),
                                  total);
}

}  // namespace

// The bytes are a systems summary report: single and multiple results.
int FuzzYieldsetSummary(const std::uint8_t* data, std::size_t size) {
    Session s;
    const std::string project = ScratchPath("summary");
    WriteFile(project + ".srp", data, size);
    float v[32];
    struct Ask {
        int id;
        const char* name;
        const char* second;
    } asks[] = {{2500001, "", ""},       {2500002, "", ""}, {2500003, "", ""}, {2500004, "", ""},
                {2510001, "COMP-A", ""}, {2520001, "", ""}, {2530001, "", "rate-two"},
                {2540001, "", ""},       {2550001, "", ""}};
    for (const Ask& a : asks) KvR_GetSingleResult(ListDir().c_str(), project.c_str(), a.id, v, 32, a.name, a.second);
    ResultQuery qs[3] = {};
    qs[0].resultId = 2500002;
    qs[1].resultId = 2500003;
    qs[2].resultId = 2550001;
    KvR_GetMultipleResult(ListDir().c_str(), project.c_str(), 1, v, 32, 3, qs);
    char version[16];
    KvR_GetResultFileKelvoVersion((project + ".srp").c_str(), version, sizeof version);
    return 0;
}

// The bytes are a loads hourly report: building and component series.
int FuzzYieldsetHourly(const std::uint8_t* data, std::size_t size) {
    static const std::vector<HourlySeriesQuery> series = {Series(1153, 1), Series(1070, 1, "SPACE-1"),
                                                          Series(1070, 2, "SPACE-2")};
    AskHourlyBytes("fuzz.lin", data, size, series);
    return 0;
}

// The bytes are a packed weather file read as results.
int FuzzYieldsetWeather(const std::uint8_t* data, std::size_t size) {
    static const std::vector<HourlySeriesQuery> series = {Series(5000, 1), Series(5003, 4)};
    AskHourlyBytes("weather.bin", data, size, series);
    return 0;
}

// The first packed weather file of the data folder (by name), or "".
std::string SomeWeatherFile() {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(DataDir() + "/weather", ec))
        if (e.path().extension() == ".bin") found.push_back(e.path().string());
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

// The bytes are a filter file, read from memory by the file reader's code; a
// filter that reads is applied to a weather year of the data folder.
int FuzzYieldsetFilter(const std::uint8_t* data, std::size_t size) {
    Session s;
    HourlyFilter f{};
    if (!yieldset::ReadHourlyFilterText("fuzz.flt", std::string(reinterpret_cast<const char*>(data), size), f))
        return 0;
    static const std::string weather = SomeWeatherFile();
    std::vector<float> values(8760);
    KvR_GetSingleHourlyResult(ListDir().c_str(), weather.c_str(), 5, 5000, 1, values.data(), 8760, "", &f, nullptr);
    return 0;
}

// The bytes are a result list; every identifier it may hold is looked up.
int FuzzYieldsetList(const std::uint8_t* data, std::size_t size) {
    Session s;
    const std::string dir = ScratchPath("fuzzlist");
    std::filesystem::create_directories(dir);
    WriteFile(dir + "/NHRList.txt", data, size);
    if (KvR_LoadNHRList((dir + "/").c_str()) != 0) return 0;
    for (int id : {1101001, 1101007, 1101011, 2500001, 2540001, 2530001, 3005013}) {
        int items = 0, total = 0, type = 0, key = 0, second = 0;
        KvR_GetNumItemsLengthTypeAndKeyIDs(id, &items, &total, &type, &key, &second);
        KvR_GetNumItemsAndKeyIDs(id, &items, &key, &second);
    }
    return 0;
}

// The bytes are an hourly-report key file, read from memory by the file
// reader's code; its components are listed.
int FuzzYieldsetKeys(const std::uint8_t* data, std::size_t size) {
    Session s;
    if (yieldset::LoadNHKText("fuzz.NHK", std::string(reinterpret_cast<const char*>(data), size)) != 0) return 0;
    char name[64];
    for (int key : {2010, 2005, 2070}) {
        const int n = KvR_GetNumComponents(key, -1);
        for (int i = 0; i < n && i < 64; ++i) {
            int subtype = 0;
            KvR_GetComponentNameAndType(key, -1, i, name, sizeof name, &subtype);
        }
    }
    return 0;
}

}  // namespace fuzz
