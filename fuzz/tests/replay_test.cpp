// Replays every kept input of every fuzz target through its entry function:
// the seed corpus and the reproducers under fuzz/, and the compiled data the
// build produces that a target reads (keyword files, weather files). Under
// the sanitizer build a fault mended once stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Build outputs that seed a target besides its corpus.
std::vector<std::string> BuildSeeds(const std::string& target) {
    const fs::path bin = fuzz::DataDir();
    std::vector<std::string> out;
    if (target == "vetra_keyfile") {
        out = {(bin / "VetraKey.bin").string(), (bin / "cindrel-test" / "CindrelModel.bin").string()};
    } else if (target == "engine_weather" || target == "yieldset_weather" || target == "packed_reader") {
        std::vector<std::string> all = FilesIn(bin / "weather");
        all.erase(std::remove_if(all.begin(), all.end(), [](const std::string& p) { return fs::path(p).extension() != ".bin"; }),
                  all.end());
        if (!all.empty()) out.push_back(all.front());
    } else if (target == "epw_reader") {
        // A whole EPW year: the project's own copies, else the reference files.
        for (const char* var : {"TERMOVA_SOURCE_DIR", "TERMOVA_REFERENCE_DIR"}) {
            const char* base = std::getenv(var);
            if (base == nullptr || !out.empty()) continue;
            const fs::path dir = std::string(var) == "TERMOVA_SOURCE_DIR" ? fs::path(base) / "data" / "weather" / "epw"
                                                                            : fs::path(base) / "weather";
            for (const std::string& p : FilesIn(dir))
                if (fs::path(p).extension() == ".epw") {
                    out.push_back(p);
                    break;
                }
        }
    } else if (target == "yieldset_list") {
        out = {(bin / "NHRList.txt").string()};
    } else if (target == "formvane_dialogs") {
        out = {(bin / "Screens" / "VetraDialogs.txt").string()};
    } else if (target == "platform_ini") {
        out = {(bin / "Extora.INI").string()};
    }
    out.erase(std::remove_if(out.begin(), out.end(), [](const std::string& p) { return !fs::exists(p); }), out.end());
    return out;
}

class Replay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(Replay, EveryKeptInputRunsClean) {
    const fuzz::Target& t = GetParam();
    const char* src = std::getenv("TERMOVA_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const fs::path root = fs::path(src) / "fuzz";
    std::vector<std::string> inputs = FilesIn(root / "corpus" / t.name);
    EXPECT_FALSE(inputs.empty()) << "no seed corpus for " << t.name;
    for (const std::string& p : FilesIn(root / "repro" / t.name)) inputs.push_back(p);
    for (const std::string& p : BuildSeeds(t.name)) inputs.push_back(p);
    for (const std::string& p : inputs) {
        SCOPED_TRACE(p);
        std::ifstream in(p, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(t.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    // The empty input, and a single byte, reach every reader's first check.
    const std::uint8_t one = 0x41;
    EXPECT_EQ(t.entry(nullptr, 0), 0);
    EXPECT_EQ(t.entry(&one, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(fuzz::Targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.name); });

}  // namespace
