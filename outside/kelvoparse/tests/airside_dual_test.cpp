// The two-deck systems' words of the air-side part: a dual-duct system
// written from Vetra text and read by the engine's READSS; each keyword the
// writer maps lands on the word the deck control, DOUBLE or DDSF reads, with
// the keyword's value.
#include <gtest/gtest.h>

#include "airside_support.h"
#include "engine/sys/dualduct.h"
#include "engine/sys/records.h"
#include "standard_airside_vav.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;

const char* kDds = R"(
"Dds" = SYSTEM TYPE = DDS DDS-TYPE = DUAL-FAN HSUPPLY-FLOW = 1500 MAX-SUPPLY-T = 110 HEAT-SET-T = 100
   HEAT-CONTROL = COLDEST MIN-SUPPLY-T = 52 COOL-SET-T = 56 COOL-CONTROL = WARMEST MAX-HUMIDITY = 60
   MIN-HUMIDITY = 20 PREHEAT-T = 40 COOL-MAX-RESET-T = 62 HEAT-MIN-RESET-T = 70 MIN-OUTSIDE-AIR = 0.25
   RETURN-AIR-PATH = DUCT MIN-OA-METHOD = FRAC-OF-HOURLY-FLOW SUPPLY-DELTA-T = 2.5 HSUPPLY-DELTA-T = 1.5 ..
"Box-Z" = ZONE SPACE = "Box" HMIN-FLOW-RATIO = 0.3 CMIN-FLOW-RATIO = 0.6 MIN-FLOW-SOURCE = HOT-DUCT ..
)";

struct DualRun : airtest::AirsideRun {
    explicit DualRun(const std::string& text) : AirsideRun(text, "dual", 1) {}
};

TEST(AirsideDualWords, MappedKeywordsLandOnTheEngineWords) {
    DualRun f(airtest::boxWith(kDds));
    ASSERT_TRUE(f.readBack());
    RunState& rs = *f.run.rs;
    const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
    ASSERT_EQ(rs.aa.i(s + ar::sys::kType), 4);
    for (const auto& w : kelvoparse::kVavWords) EXPECT_GE(ar::wordOf(ar::kSystemKeywords, w.keyword), 0) << w.keyword;
    // The values by hand (the hot-deck flow as the writer corrects flows
    // for the site, within a few per cent).
    EXPECT_EQ(rs.aa.i(s + dual::sysw::kDecks), 2);
    EXPECT_NEAR(rs.aa.r(s + dual::sysw::kHotFlow), 1500.0f, 75.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + 43), 110.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + 44), 100.0f);
    EXPECT_EQ(rs.aa.i(s + 48), 3);
    EXPECT_FLOAT_EQ(rs.aa.r(s + 49), 52.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + 50), 56.0f);
    EXPECT_EQ(rs.aa.i(s + 54), 3);
    EXPECT_FLOAT_EQ(rs.aa.r(s + dual::sysw::kMaxHumidity), 60.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + dual::sysw::kMinHumidity), 20.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + dual::sysw::kPreheatT), 40.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + 71), 62.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + 72), 70.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + dual::sysw::kMinOa), 0.25f);
    EXPECT_EQ(rs.aa.i(s + 29), 1);                          // DUCT
    EXPECT_EQ(rs.aa.i(s + dual::sysw::kOaOfFlow), 1);       // of the hour's flow
    EXPECT_EQ(rs.aa.i(s + dual::sysw::kPlenums), 0);
    EXPECT_FLOAT_EQ(rs.aa.r(s + dual::sysw::kSupplyRise), 2.5f);
    EXPECT_FLOAT_EQ(rs.aa.r(s + dual::sysw::kHotRise), 1.5f);
    // The zone's minimum positions of the two decks and its minimum-flow rule.
    const std::int32_t e = rs.aa.i(s + ar::sys::kFirstZoneEntry);
    const std::int32_t z = rs.aa.i(e + ar::zis::kZone);
    EXPECT_FLOAT_EQ(rs.aa.r(e + dual::zisw::kHotFraction), 0.3f);
    EXPECT_FLOAT_EQ(rs.aa.r(e + dual::zisw::kColdFraction), 0.6f);
    EXPECT_EQ(rs.aa.i(z + dual::zonew::kMinFlowRule), 1);
}

}  // namespace
