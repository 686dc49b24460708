// The two-deck systems' words at read time: a deck code other than 1 or 2,
// a separate hot-deck fan without its flow and a deck's minimum flow ratio
// outside [0, 1] stop the air-side read with an error naming the standard
// file, the system or zone and the word.
#include <gtest/gtest.h>

#include <string>

#include "engine/plant.h"
#include "engine/sys/dualduct.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "hvac_fixture.h"
#include "platform/msgbox.h"

namespace {

using namespace hvactest;
using namespace engine;

Building twoDecks(int type) {
    Building b;
    b.schedules = 2;
    b.curves = 1;
    b.zones = {{"EAST", 1, 1, 1, 2}, {"WEST", 1, 2, 1, 2}};
    b.systems = {{"DUAL-1", type, {1, 2}, 0, 1, 1}};
    return b;
}

struct Read {
    HvacRun run{"dualread"};
    platform::ScopedMessageBoxCapture boxes;
    explicit Read(const std::vector<Rec>& recs, const Building& b) { run.read(recs, b); }
    bool named() { return run.listed("STANDARD"); }
};

void setWord(Rec& r, std::size_t w, float v) { r[w] = R(v); }

TEST(DualDeckRead, SoundWordsRead) {
    for (int type : {3, 4, 20}) {
        const Building b = twoDecks(type);
        auto recs = hvacPart(b);
        recs[9][dual::sysw::kDecks] = type == 4 ? 2 : 1;
        setWord(recs[9], dual::sysw::kHotFlow, 2000.0f);
        setWord(recs[7], dual::zonew::kHotMinRatio, 0.3f);
        setWord(recs[7], dual::zonew::kColdMinRatio, 1.0f);
        Read r(recs, b);
        EXPECT_EQ(r.run.rs->status(), 0) << type;
    }
}

TEST(DualDeckRead, FaultsStopTheRead) {
    struct Case {
        int type, decks;
        float hotFlow, hotMin, coldMin;
        const char* where;
        const char* text;
    } cases[] = {
        {3, 0, 2000.0f, 0.3f, 0.3f, "SYSTEM record DUAL-1", "word 42 (DDS-TYPE 1-2) holds 0"},
        {20, 3, 2000.0f, 0.3f, 0.3f, "SYSTEM record DUAL-1", "word 42 (DDS-TYPE 1-2) holds 3"},
        {4, 2, 0.0f, 0.3f, 0.3f, "SYSTEM record DUAL-1", "word 92 (HSUPPLY-FLOW of the separate hot-deck fan) holds 0"},
        {4, 1, 0.0f, 1.5f, 0.3f, "ZONE record EAST of SYSTEM DUAL-1", "word 332 (HMIN-FLOW-RATIO 0-1) holds 1.5"},
        {3, 1, 0.0f, 0.3f, -0.25f, "ZONE record EAST of SYSTEM DUAL-1", "word 333 (CMIN-FLOW-RATIO 0-1) holds -0.25"},
    };
    for (const auto& c : cases) {
        const Building b = twoDecks(c.type);
        auto recs = hvacPart(b);
        recs[9][dual::sysw::kDecks] = c.decks;
        setWord(recs[9], dual::sysw::kHotFlow, c.hotFlow);
        setWord(recs[7], dual::zonew::kHotMinRatio, c.hotMin);
        setWord(recs[7], dual::zonew::kColdMinRatio, c.coldMin);
        Read r(recs, b);
        EXPECT_EQ(r.run.rs->status(), 1) << c.text;
        EXPECT_TRUE(r.run.listed(c.where)) << c.text;
        EXPECT_TRUE(r.run.listed(c.text)) << c.text;
        EXPECT_TRUE(r.named()) << c.text;
    }
    // Another type does not read the deck words.
    const Building b = twoDecks(19);
    auto recs = hvacPart(b);
    recs[9][dual::sysw::kDecks] = 0;
    setWord(recs[7], dual::zonew::kHotMinRatio, 7.0f);
    Read r(recs, b);
    EXPECT_EQ(r.run.rs->status(), 0);
}

}  // namespace
