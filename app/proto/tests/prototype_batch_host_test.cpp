// The prototype batch's engine-support host over the measure-analysis
// building database and rule lists: numbers out of range fail the run with
// a log line before any simulation; the report goes to the folder's file
// base; the Prototype property's identifier is one the batch accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "orlimo/orlimo.h"
#include "proto/prototype_batch_host.h"
#include "quorvel/quorvel.h"
#include "tesmar/tesmar.h"

namespace {

namespace fs = std::filesystem;

TEST(PrototypeBatchHost, SelectionsOutOfRangeFailTheirRunWithALogLine) {
    const std::string bin = PROTO_BIN_DIR;
    ASSERT_EQ(ZIV_InitOrlimo((bin + "/DEER/Ruleset/DEER Orlimo.bin").c_str()), 1);
    ASSERT_EQ(InitQuorvelDLL(), 1);
    ASSERT_EQ(RuleProcRead((bin + "/DEER/Ruleset/DEER Rules.bin").c_str(), 1), 1);
    const fs::path log = fs::temp_directory_path() / ("pbhost_" + std::to_string(::getpid()) + ".log");
    fs::remove(log);
    CKelvoBaseClass kelvo;
    std::string base;
    proto::KelvoPrototypeBatchHost host(
        &kelvo, log.string(),
        [&base](const std::string&, const std::string& b, std::string&, std::vector<unsigned long>&,
                std::vector<std::string>&) {
            base = b;
            return true;
        },
        nullptr, nullptr);
    EXPECT_GE(host.PrototypePropertyId(), 1000000);
    struct Case {
        int region, type, vintage, measure;
        const char* line;
    };
    // Regions 1-4, building types 1-2, vintages 1-2, the three measures.
    const Case cases[] = {
        {5, 1, 1, 1, "R5: no region, building type or vintage numbered 5, 1, 1"},
        {1, 0, 1, 1, "R0: no region, building type or vintage numbered 1, 0, 1"},
        {4, 2, 3, 1, "R3: no region, building type or vintage numbered 4, 2, 3"},
        {2, 2, 2, 4, "R4: no measure numbered 4"},
    };
    for (const Case& c : cases) {
        runs::MeasureAnalysisCall call;
        call.a2 = c.region;
        call.a3 = c.type;
        call.a4 = c.vintage;
        call.a6 = c.measure;
        const std::string line = c.line;
        call.a26 = line.substr(0, line.find(':'));  // the run title leads the log line
        EXPECT_EQ(host.PerformMeasureAnalysis(call), 1) << c.line;
    }
    std::ifstream in(log);
    std::string line;
    for (const Case& c : cases) {
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, c.line);
    }
    std::string message;
    std::vector<unsigned long> rows;
    std::vector<std::string> tabs;
    EXPECT_TRUE(host.GenerateReport("def", "/docs/", "Office-v1", message, rows, tabs));
    EXPECT_EQ(base, "/docs/Office-v1");
    fs::remove(log);
}

}  // namespace
