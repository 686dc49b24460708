// The deck control's words of the air-side part: a box building with a
// residential variable-volume system and a dual-duct system through the
// writer, read by the engine's READSS; each mapped keyword lands on the word
// the deck control or the residential system reads.
#include <gtest/gtest.h>

#include "airside_support.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;

struct DeckRun : airtest::AirsideRun {
    explicit DeckRun(const std::string& text) : AirsideRun(text, "deck", 1) {}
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
        const std::string text = airtest::boxWith(sys);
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
