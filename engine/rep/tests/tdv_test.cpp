// Valuation data: the zone's records found by the station text, the check
// sum over the integer parts of ten times each value, and the failures that
// leave valuation off while the run goes on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/hourly.h"
#include "engine/messages.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Zone z's values: hour h gives 0.01 z + 0.0001 h, 1.5 z and 2.25 (a file
// written here from the record layout, independently of the generator).
float value(int z, int h, int v) {
    // This value changes with both zone and hour, so a wrong zone or a shifted hour shows up: zone
    // 3 gives 0.0301 in hour 1 and 0.906 in hour 8760.
    if (v == 1) return 0.01f * static_cast<float>(z) + 0.0001f * static_cast<float>(h);
    return v == 2 ? 1.5f * static_cast<float>(z) : 2.25f;
}

// Each zone has a header record followed by a data record, 32 in all. Counting from 0, zone z
// stands at 2z - 2 and 2z - 1, so zone 16 is at 30 and 31.
std::vector<Words> tdvFile() {
    std::vector<Words> recs;
    for (int z = 1; z <= 16; ++z) {
        Words data;
        std::int64_t sum = 0;
        for (int h = 1; h <= 8760; ++h)
            for (int v = 1; v <= 3; ++v) {
                data.push_back(R(value(z, h, v)));
                // Each product is truncated before it is added: 2.25 contributes 22, not 22.5.
                // Truncating only the total would give another sum.
                sum += static_cast<std::int64_t>(std::trunc(10.0f * value(z, h, v)));
            }
        Words head;
        // The zone name fills one word, hence the padding to two digits. Nine numbers follow,
        // which puts the check sum at index 10.
        addText(head, "CZ" + std::string(z < 10 ? "0" : "") + std::to_string(z), 1);
        for (int k = 1; k <= 9; ++k) head.push_back(R(static_cast<float>(k)));
        head.push_back(I(static_cast<std::int32_t>(sum)));
        recs.push_back(head);
        recs.push_back(data);
    }
    return recs;
}

struct TdvRun : RunFixture {
    TdvRun(const std::string& station) {
        rs.sim.weath.setTxt(weath::kStation, weath::kStationWords, station);
        const std::string folder = dir.string() + "/";
        // The folder text ends in a slash so that the file name can follow it directly, and its
        // length is stored in a word of its own.
        rs.sim.zqfile.setTxt(zqfile::kEngineFolder, zqfile::kTextWords, folder);
        rs.sim.zqfile.setI(zqfile::kEngineFolderLen, static_cast<std::int32_t>(folder.size()));
        rs.sim.ctrl.setI(ctrl::kProgram, program::kLoads);
    }
    // The fixture only names the file; each test decides whether and how it is written.
    std::filesystem::path file() const { return dir / "TDVCTZ.BIN"; }
};

}  // namespace

TEST(Gettdv, LoadsTheZoneOfTheStationText) {
    TdvRun f("CZ03 SACRAMENTO");
    writeRecords(f.file(), tdvFile());
    GETTDV(f.rs);
    // A unit number in the file table marks valuation as on. The unit itself is already closed,
    // since the values are held in memory.
    EXPECT_EQ(f.rs.unitOf(files::kTdv), kTdvUnit);
    EXPECT_FALSE(f.rs.io.isOpen(kTdvUnit));
    const auto& t = f.rs.hrp.tdvdat;
    EXPECT_EQ(t.txt(tdvdat::kZone), "CZ03");
    EXPECT_EQ(t.r(tdvdat::kHeader + 8), 9.0f);
    EXPECT_EQ(t.r(tdvdat::valueWord(1, 1)), value(3, 1, 1));
    // Checking the last hour as well as the first shows that the whole record was taken in hour
    // order.
    EXPECT_EQ(t.r(tdvdat::valueWord(8760, 1)), value(3, 8760, 1));
    EXPECT_EQ(t.r(tdvdat::valueWord(8760, 2)), 4.5f);
    EXPECT_EQ(t.r(tdvdat::valueWord(8760, 3)), 2.25f);
    EXPECT_TRUE(f.listing().empty());
}

// Only CZ01 to CZ16, in capitals and with two digits, name a zone. A good file is present each
// time, so the station text alone decides the result.
TEST(Gettdv, OtherStationTextsLeaveValuationOffWithoutAMessage) {
    for (const std::string st : {"CHICAGO IL", "CZ17", "CZ00", "CZ1", "cz03"}) {
        SCOPED_TRACE(st);
        TdvRun f(st);
        writeRecords(f.file(), tdvFile());
        GETTDV(f.rs);
        EXPECT_EQ(f.rs.unitOf(files::kTdv), 0);
        EXPECT_TRUE(f.listing().empty());
    }
}

// A failure only warns: valuation is not used, the run goes on (status 0).
TEST(Gettdv, MissingTruncatedOrCorruptDataWarnAndTheRunGoesOn) {
    // make receives good records, damages them and writes the file itself; the missing-file case
    // writes nothing.
    struct C { std::string name; std::function<void(std::vector<Words>&, const std::filesystem::path&)> make; std::string line; };
    const std::vector<C> cases = {
        {"missing file", [](std::vector<Words>&, const std::filesystem::path&) {}, "Time-Dependent Valuation data not available."},
        {"fewer zones", [](std::vector<Words>& r, const std::filesystem::path& p) { r.resize(10); writeRecords(p, r); },
         "Time-Dependent Valuation data not available."},
        {"short data record", [](std::vector<Words>& r, const std::filesystem::path& p) { r[31].resize(100); writeRecords(p, r); },
         "Time-Dependent Valuation data not available."},
        {"wrong check sum", [](std::vector<Words>& r, const std::filesystem::path& p) { r[30][10] = I(r[30][10].i() + 1); writeRecords(p, r); },
         "Time-Dependent Valuation data corrupt."},
        {"changed value", [](std::vector<Words>& r, const std::filesystem::path& p) { r[31][500] = R(7.0f); writeRecords(p, r); },
         "Time-Dependent Valuation data corrupt."},
        {"cut file", [](std::vector<Words>& r, const std::filesystem::path& p) {
             writeRecords(p, r);
             // Cutting the end of the file damages the last record, which is zone 16's data.
             std::filesystem::resize_file(p, std::filesystem::file_size(p) - 9);
         }, "Time-Dependent Valuation data not available."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Zone 16 is the last in the file, so the search has to pass every other zone, and the
        // damage at records 30 and 31 falls on the zone being loaded. The changed value at index
        // 500 is hour 167's third: 2.25 becomes 7, which moves the sum from 22 to 70 for that
        // term.
        TdvRun f("CZ16");
        auto recs = tdvFile();
        c.make(recs, f.file());
        GETTDV(f.rs);
        EXPECT_EQ(f.rs.unitOf(files::kTdv), 0);
        EXPECT_EQ(f.rs.status(), 0);
        // The unit must be closed on the failure paths too.
        EXPECT_FALSE(f.rs.io.isOpen(kTdvUnit));
        auto l = f.listing();
        EXPECT_NE(std::find(l.begin(), l.end(), std::string(14, ' ') + c.line), l.end());
        EXPECT_NE(std::find(l.begin(), l.end(), "0 **WARNING**" + std::string(68, '*')), l.end());
    }
}
