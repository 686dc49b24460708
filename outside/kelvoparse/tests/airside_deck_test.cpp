// The deck control's words of the air-side part: a box building with a
// residential variable-volume system and a dual-duct system through the
// writer, read by the engine's READSS; each mapped keyword lands on the word
// the deck control or the residential system reads.
#include <gtest/gtest.h>

#include "engine/plant.h"
#include "engine/sys/frame.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "hvac_fixture.h"
#include "kelvoparse/standard_airside.h"
#include "standard_support.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;

struct DeckRun {
    stdtest::BoxRun box;
    hvactest::HvacRun run{"deck"};
    explicit DeckRun(const std::string& text) : box(text, false) {
        if (box.writeResult != 0) return;
        const auto all = hvactest::readRecords(box.std());
        std::vector<hvactest::Rec> part(all.begin() + 42, all.end());
        hvactest::Building b;
        b.spaces = 1;
        run.open(part, hvactest::designFile(b));
        const auto& table = kelvoparse::UnitTable();
        for (int k = 0; k < unitt::kUnitTypes; ++k)
            run.rs->sim.unitt.setR(unitt::kFactors + k, table[static_cast<std::size_t>(k)].factor);
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
    }
};

// The deck code (DKTEMP reads word 42) and the compressor's smallest run
// fraction (RESVVT reads word 207).
TEST(AirsideDeckWords, KeywordsLandOnTheWordsTheEngineReads) {
    static_assert(frame::sysw::kDualDeck == 42);
    const struct {
        const char* type;
        const char* dds;
        int decks;
    } cases[] = {{"RESVVT", "DUAL-FAN", 0}, {"DDS", "DUAL-FAN", 2}, {"MZS", "DEFAULT-FAN", 1}, {"PMZS", "SINGLE-FAN", 1}};
    for (const auto& cs : cases) {
        const std::string sys = std::string("\"Unit\" = SYSTEM TYPE = ") + cs.type + " DDS-TYPE = " + cs.dds +
                                " MIN-UNLOAD-RATIO = 0.3 ..\n\"Box-Z\" = ZONE SPACE = \"Box\" ..\n";
        const std::string text = stdtest::replaceAll(stdtest::boxText(), "LOADS-REPORT", sys + "LOADS-REPORT");
        DeckRun d(text);
        ASSERT_EQ(d.box.writeResult, 0) << d.box.readMessages;
        RunState& rs = *d.run.rs;
        const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
        ASSERT_GT(s, 0) << cs.type;
        EXPECT_EQ(rs.aa.i(s + 42), cs.decks) << cs.type;
        EXPECT_FLOAT_EQ(rs.aa.r(s + 207), 0.3f) << cs.type;
    }
}

}  // namespace
