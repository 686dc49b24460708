// The geometry pieces of each kind over the plan fixture, read through the
// data model's reader: which records come, in which order, with which
// drawing flags.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/command_geometry.h"

namespace {

using shell::CollectCommandGeometry;

// The fallback is used only when the variable is unset; a variable that is set but empty is
// returned as it is.
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

class CommandGeometry : public ::testing::Test {
protected:
    // Loads a building description into the current model and computes its geometry, so it must
    // run before Pieces or CollectCommandGeometry. It returns void because gtest's ASSERT macros
    // need that.
    void Open(const std::string& relative) {
        shell::InstallGeometryRecords();
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Env("TERMOVA_BIN_DIR", ".") + "/VetraKey.bin", Env("TERMOVA_SOURCE_DIR", "..") + "/" + relative, o, &r);
        ASSERT_TRUE(m);
        cindrel::InstallModel(std::move(m));
        // The hook is checked before the recalculation, so a missing hook is reported by its own
        // message and not as a count of zero.
        ASSERT_NE(cindrel::CurrentModel()->geometryHook(), nullptr) << "the input processor's geometry hook";
        ASSERT_GT(cindrel::CurrentModel()->RecalculateGeometry(0), 0);
    }
    // Clears the process-wide model, so that one test's plan does not carry over into the next.
    void TearDown() override { cindrel::InstallModel(nullptr); }
    std::string Name(int reference) const { return cindrel::CurrentModel()->Name(reference); }
    // "name:flags" of every piece of a kind.
    std::vector<std::string> Pieces(int kind, bool include) {
        // Three parallel lists: entry i of each describes the same piece, which is why their sizes
        // are compared with the returned count before they are read together.
        std::vector<std::int32_t> refs;
        std::vector<const std::int32_t*> records;
        std::vector<unsigned> flags;
        const int n = CollectCommandGeometry(kind, refs, records, flags, include);
        std::vector<std::string> out;
        EXPECT_EQ(static_cast<std::size_t>(n), refs.size());
        EXPECT_EQ(records.size(), refs.size());
        EXPECT_EQ(flags.size(), refs.size());
        for (std::size_t i = 0; i < refs.size(); ++i) {
            char f[16];
            // Two hex digits keep the strings uniform. The record's first word follows as a third
            // part, so flags 0x12 and a first word of 4 on Hexa-V2-Win give "Hexa-V2-Win:0x12:4".
            std::snprintf(f, sizeof f, "0x%02x", flags[i]);
            out.push_back(Name(refs[i]) + ":" + f + ":" + std::to_string(records[i][0]));
        }
        return out;
    }
};

TEST_F(CommandGeometry, EveryKindOfThePlanFixtureWithItsFlags) {
    Open("outside/kelvoparse/tests/data/plan.inp");
    using V = std::vector<std::string>;
    const struct {
        int kind;
        bool include;
        // Compared as a whole vector, so order and repeats count: kind 18 must yield the same
        // string three times.
        V want;
    } cases[] = {
        {0, true, {"P1:0x01:4"}},
        {1, true, {"Hexa:0x01:6", "Other:0x01:4"}},
        {4, true, {"Hexa-V1:0x01:4", "Hexa-V2:0x01:4", "Hexa-V4:0x01:4", "Hexa-V6:0x01:4"}},
        {5, true, {"Hexa-V3:0x01:4"}},
        {6, true, {"Hexa-V5:0x01:4"}},
        {7, true, {"Hexa-Roof:0x01:6", "Other-Roof:0x01:4"}},
        // The recessed window: its own polygon and its lifted copy in the
        // wall's face; without copies it is drawn two-sided.
        {12, true, {"Hexa-V2-Win:0x01:4", "Hexa-V2-Win:0x12:4"}},
        {12, false, {"Hexa-V2-Win:0x21:4"}},
        {13, true, {"Hexa-V1-Door:0x21:4"}},
        {14, true, {"Hexa-V2-Win:0x04:4"}},
        {15, true, {}},
        {18, true, {"Hexa-V2-Win:0x08:4", "Hexa-V2-Win:0x08:4", "Hexa-V2-Win:0x08:4"}},
        {19, true, {}},
        {20, true, {}},
        {-1, true, {}},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the message tells apart the two
    // rows of kind 12.
    for (const auto& c : cases) EXPECT_EQ(Pieces(c.kind, c.include), c.want) << "kind " << c.kind << " include " << c.include;
}

TEST_F(CommandGeometry, TheRecessPiecesLieThirteenWordsApart) {
    Open("outside/kelvoparse/tests/data/plan.inp");
    std::vector<std::int32_t> refs;
    std::vector<const std::int32_t*> records;
    std::vector<unsigned> flags;
    // Fatal on any other count, because records 0 to 2 are indexed below.
    ASSERT_EQ(CollectCommandGeometry(18, refs, records, flags, true), 3);
    // The pointers are to 32-bit words, so the differences count words, not bytes. A stride of 13
    // fits one leading word of 4 plus four points of three coordinates.
    EXPECT_EQ(records[1] - records[0], 13);
    EXPECT_EQ(records[2] - records[0], 26);
    // The head of the recess lies at the window's top, 19 ft.
    float z;
    // The coordinates are floats kept in integer words, so the bits are copied, not converted.
    // Index 3 is the first point's z, after the leading word, x and y.
    std::memcpy(&z, &records[0][3], 4);
    EXPECT_NEAR(z, 19.0f, 1e-4);
}

TEST_F(CommandGeometry, TheOfficeWindowsAreTwoSidedAndTheKindsNameTheirCommands) {
    Open("examples/office.inp");
    const auto windows = Pieces(12, true);
    // The size is fixed first, since the loop below would pass on an empty list.
    ASSERT_EQ(windows.size(), 4u);
    for (const std::string& w : windows) EXPECT_NE(w.find(":0x21:4"), std::string::npos) << w;
    EXPECT_EQ(Pieces(4, true).size(), 8u);
    EXPECT_EQ(Pieces(7, true).size(), 5u);
    // Indexed by kind, 0 to 20. Several kinds share a command, such as 4, 7 and 9 with 10, and
    // kind 20 has none, shown by -1.
    const int commands[21] = {41, 8, 5, 38, 10, 13, 14, 10, 13, 10, 13, 14, 12, 33, 12, 12, 33, 33, 12, 33, -1};
    for (int k = 0; k <= 20; ++k) EXPECT_EQ(shell::GeometryKindCommand(k), commands[k]) << k;
}

}  // namespace
