// The packaged desiccant system's zone words after the design: a zone whose
// minimum flow fraction (zone-in-system word 243, the share of the unit's
// flow every stage runs at) is 0 or outside (0, 1] stops the air-side read
// with an error naming the standard file, the system, the zone and the word.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "engine/sys/desiccant_unit.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "hvac_fixture.h"
#include "platform/msgbox.h"

namespace {

using namespace hvactest;
using namespace engine;
namespace W = engine::desiccant_unit;

constexpr std::size_t kSystemRec = 9, kEntryRec = 11;

struct Read {
    HvacRun run{"desiccread"};
    platform::ScopedMessageBoxCapture boxes;
    // A two-zone desiccant system (its six wheel curves on the one curve
    // record) with the second zone's minimum flow fraction set to `fraction`.
    explicit Read(float fraction) {
        Building b;
        b.schedules = 2;
        b.curves = 1;
        b.zones = {{"EAST", 1, 1, 1, 2}, {"WEST", 1, 2, 1, 2}};
        b.systems = {{"DSC-1", 25, {1, 2}, 0, 1, 1}};
        auto recs = hvacPart(b);
        for (int k = 0; k < 6; ++k) recs[kSystemRec][static_cast<std::size_t>(W::sysw::kWheelCurves + k)] = 1;
        const std::size_t second = airrec::kZoneEntryLength + W::zis::kMinFraction;
        recs[kEntryRec][W::zis::kMinFraction] = std::bit_cast<std::int32_t>(0.3f);
        recs[kEntryRec][second] = std::bit_cast<std::int32_t>(fraction);
        run.read(recs, b);
    }
};

TEST(DesiccantRead, MinimumFlowFractionWithinItsRangeReads) {
    for (float f : {0.25f, 1.0f}) {
        Read r(f);
        EXPECT_EQ(r.run.rs->status(), 0) << f;
    }
}

TEST(DesiccantRead, MinimumFlowFractionOutsideItsRangeStopsTheRead) {
    for (float f : {0.0f, -0.25f, 1.5f}) {
        Read r(f);
        EXPECT_EQ(r.run.rs->status(), 1) << f;
        EXPECT_TRUE(r.run.listed("SYSTEM DSC-1 ZONE WEST word 243")) << f;
        EXPECT_TRUE(r.run.listed("minimum flow fraction")) << f;
        EXPECT_TRUE(r.run.listed("STANDARD")) << f;
    }
}

}  // namespace
