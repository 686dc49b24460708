// The deck-control words of the central single-duct air handlers and RESVVT
// at read time: a control code, zone flow mode or DECKS code outside its list, a
// moisture-item count above 3, a negative flow fraction and a CONTROL-ZONE
// that is not one of the system's zones stop the air-side read with an error
// naming the standard file, the system or zone and the word.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "engine/plant.h"
#include "engine/sys/deck.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "hvac_fixture.h"
#include "platform/msgbox.h"

namespace {

using namespace hvactest;
using namespace engine;

constexpr std::size_t kZoneRec = 7, kSystemRec = 9, kEntryRec = 11;

Building twoZones(int type) {
    Building b;
    b.schedules = 2;
    b.curves = 1;
    b.zones = {{"EAST", 1, 1, 1, 2}, {"WEST", 1, 2, 1, 2}, {"OTHER", 1, 3, 1, 2}};
    b.systems = {{"AIR-1", type, {1, 2}, 0, 1, 1}, {"AIR-2", 1, {3}, 0, 1, 1}};
    return b;
}

struct Change {
    std::size_t rec;
    std::size_t word;
    std::int32_t value;
};

struct Read {
    HvacRun run{"deckread"};
    platform::ScopedMessageBoxCapture boxes;
    Read(int type, const std::vector<Change>& changes) {
        const Building b = twoZones(type);
        auto recs = hvacPart(b);
        for (const Change& c : changes) recs[c.rec][c.word] = c.value;
        run.read(recs, b);
    }
};

std::int32_t real(float v) { return std::bit_cast<std::int32_t>(v); }

TEST(DeckRead, SoundWordsRead) {
    for (int type : {2, 13, 19, 27}) {
        Read r(type, {{kSystemRec, 54, 3}, {kSystemRec, 48, 6}, {kSystemRec, 70, 2}, {kZoneRec, deck::zonew::kItemCount, 3},
                      {kEntryRec, deck::zisw::kFlowRatio, real(0.3f)}, {kSystemRec, deck::sysw::kControlZoneKeyword, 2}});
        EXPECT_EQ(r.run.rs->status(), 0) << type;
    }
}

// CONTROL-ZONE reaches the fan routine: the read puts the zone-in-system
// record of the named zone on word 905, which the fan routine takes the
// control zone's moisture items and saturation cap from; without the keyword
// the word stays 0 (no control zone).
TEST(DeckRead, ControlZoneReachesTheFanRoutine) {
    for (const std::int32_t given : {0, 1, 2}) {
        Read r(13, given ? std::vector<Change>{{kSystemRec, deck::sysw::kControlZoneKeyword, given}} : std::vector<Change>{});
        ASSERT_EQ(r.run.rs->status(), 0) << given;
        const auto& aa = r.run.rs->aa;
        const auto& ps = r.run.rs->sys.ptrsys;
        const std::int32_t s = ps.i(ptrsys::kFirstSystem);
        const std::int32_t e = aa.i(s + deck::sysw::kControlZoneEntry);
        if (given == 0) {
            EXPECT_EQ(e, 0);
            continue;
        }
        // The system's zone entries follow each other from word 15's.
        const std::int32_t first = aa.i(s + airrec::sys::kFirstZoneEntry);
        EXPECT_EQ(e, first + (given - 1) * ps.i(ptrsys::kZoneInSystemLength)) << given;
        // Its zone is the zone data record of the named zone.
        const std::int32_t zone = ps.i(ptrsys::kFirstZone) + (given - 1) * ps.i(ptrsys::kZoneLength);
        EXPECT_EQ(aa.i(e + airrec::zis::kZone), zone) << given;
        EXPECT_EQ(aa.i(s + deck::sysw::kControlZoneKeyword), zone) << given;
    }
}

TEST(DeckRead, FaultsStopTheRead) {
    const std::size_t zoneLen = ar::kZoneLength, entryLen = ar::kZoneEntryLength;
    struct Case {
        int type;
        Change change;
        const char* where;
        const char* text;
    } cases[] = {
        {13, {kSystemRec, 54, 7}, "SYSTEM record AIR-1", "word 54 (COOL-CONTROL 0-6) holds 7"},
        {19, {kSystemRec, 48, -1}, "SYSTEM record AIR-1", "word 48 (HEAT-CONTROL 0-6) holds -1"},
        {2, {kSystemRec, 70, 3}, "SYSTEM record AIR-1", "word 70 (zone flow mode of the reset searches 0-2) holds 3"},
        {27, {kSystemRec, 42, 2}, "SYSTEM record AIR-1", "word 42 (DECKS, 0 for a single-duct system) holds 2"},
        {13, {kSystemRec, 42, 1}, "SYSTEM record AIR-1", "word 42 (DECKS, 0 for a single-duct system) holds 1"},
        {27, {kZoneRec, zoneLen + deck::zonew::kItemCount, 4}, "ZONE record WEST of SYSTEM AIR-1",
         "word 265 (moisture items 0-3) holds 4"},
        {21, {kEntryRec, deck::zisw::kFlowRatio, real(-0.5f)}, "ZONE record EAST of SYSTEM AIR-1",
         "zone-in-system word 243 (MIN-FLOW-RATIO, not negative) holds -0.5"},
        {28, {kEntryRec, entryLen + deck::zisw::kColdFraction, real(-1.0f)}, "ZONE record WEST of SYSTEM AIR-1",
         "zone-in-system word 334 (CMIN-FLOW-RATIO, not negative) holds -1"},
        // Zone 3 belongs to the other system.
        {18, {kSystemRec, deck::sysw::kControlZoneKeyword, 3}, "SYSTEM record AIR-1",
         "word 1360 (CONTROL-ZONE) names a ZONE that is not one of the system's zones"},
    };
    for (const auto& c : cases) {
        Read r(c.type, {c.change});
        EXPECT_EQ(r.run.rs->status(), 1) << c.text;
        EXPECT_TRUE(r.run.listed(c.where)) << c.text;
        EXPECT_TRUE(r.run.listed(c.text)) << c.text;
        EXPECT_TRUE(r.run.listed("STANDARD")) << c.text;
    }
    // The summation system does not read the deck words.
    Read r(1, {{kSystemRec, 54, 9}});
    EXPECT_EQ(r.run.rs->status(), 0);
}

// After the design: a packaged cooling coil (cooling kind 1 for PSZ, PVAVS
// and PVVT, 2 for SZRH, VAVS, RHFS and CBVAV) whose rated flow is not above
// 0, and a relief flow beyond the supply flow, stop the read; a chilled-water
// coil (kind 3) does not read the rated flow.
TEST(DeckRead, AfterTheDesignAPackagedCoilNeedsItsRatedFlow) {
    struct Case {
        int type, kind;
        float rated, relief;
        const char* text;  // nullptr: the read goes on
    } cases[] = {
        {19, 1, 0.0f, 0.0f, nullptr},  // sized to the supply flow
        {19, 1, -100.0f, 0.0f, "word 80 (RATED-FLOW of the packaged cooling coil, above 0) holds -"},
        {13, 2, -100.0f, 0.0f, "word 80 (RATED-FLOW of the packaged cooling coil, above 0) holds -"},
        {13, 3, -100.0f, 0.0f, nullptr},
        {21, 1, 0.0f, 1.0e7f, "word 144 (relief flow 1e+07) exceeds the supply flow (word 74, "},
    };
    for (const auto& c : cases) {
        Read r(c.type, {{kSystemRec, 39, c.kind}, {kSystemRec, 80, real(c.rated)}, {kSystemRec, 144, real(c.relief)}});
        if (!c.text) {
            EXPECT_EQ(r.run.rs->status(), 0) << c.type << " " << c.kind;
            continue;
        }
        EXPECT_EQ(r.run.rs->status(), 1) << c.text;
        EXPECT_TRUE(r.run.listed("SYSTEM record AIR-1")) << c.text;
        EXPECT_TRUE(r.run.listed(c.text)) << c.text;
        EXPECT_TRUE(r.run.listed("STANDARD")) << c.text;
    }
}

}  // namespace
