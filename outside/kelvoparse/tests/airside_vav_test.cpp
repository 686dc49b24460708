// The central air handlers' words of the air-side part: a VAVS and a PSZ
// written from Vetra text and read by the engine's READSS; each keyword the
// writer maps lands on the engine's word with the keyword's value.
#include <gtest/gtest.h>

#include "airside_support.h"
#include "engine/sys/records.h"
#include "standard_airside_vav.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;

const char* kVav = R"(
"S2" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10 ZONE-TYPE = CONDITIONED ..
"Vav" = SYSTEM TYPE = VAVS MAX-SUPPLY-T = 105 HEAT-SET-T = 95 HEAT-CONTROL = COLDEST MIN-SUPPLY-T = 52
   COOL-SET-T = 56 COOL-CONTROL = WARMEST MAX-HUMIDITY = 60 MIN-HUMIDITY = 20 PREHEAT-T = 40
   COOL-MAX-RESET-T = 62 HEAT-MIN-RESET-T = 70 MIN-OUTSIDE-AIR = 0.25 REHEAT-DELTA-T = 35
   INDUCTION-RATIO = 0.5 COOL-CTRL-RANGE = 3 RETURN-AIR-PATH = DUCT MIN-OA-METHOD = FRAC-OF-HOURLY-FLOW
   FAN-PLACEMENT = DRAW-THRU ..
"Box-Z" = ZONE SPACE = "Box" ..
"Psz" = SYSTEM TYPE = PSZ ..
"Z2" = ZONE SPACE = "S2" ..
)";

struct VavRun : airtest::AirsideRun {
    explicit VavRun(const std::string& text) : AirsideRun(text, "vav", 2) {}
};

TEST(AirsideVavWords, MappedKeywordsLandOnTheEngineWords) {
    const std::string text = airtest::boxWith(kVav);
    VavRun f(text);
    ASSERT_TRUE(f.readBack());
    RunState& rs = *f.run.rs;
    const std::int32_t vav = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
    const std::int32_t psz = vav + ar::kSystemLength;
    ASSERT_EQ(rs.aa.i(vav + ar::sys::kType), 13);
    for (const auto& w : kelvoparse::kVavWords) EXPECT_GE(ar::wordOf(ar::kSystemKeywords, w.keyword), 0) << w.keyword;
    // The values by hand.
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 43), 105.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 44), 95.0f);
    EXPECT_EQ(rs.aa.i(vav + 48), 3);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 49), 52.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 50), 56.0f);
    EXPECT_EQ(rs.aa.i(vav + 54), 3);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 55), 60.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 56), 20.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 61), 40.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 71), 62.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 72), 70.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 76), 0.25f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 145), 35.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 146), 0.5f);
    EXPECT_FLOAT_EQ(rs.aa.r(vav + 205), 3.0f);
    EXPECT_EQ(rs.aa.i(vav + 29), 1);    // DUCT
    EXPECT_EQ(rs.aa.i(vav + 69), 1);    // the hour's flow
    EXPECT_EQ(rs.aa.i(vav + 105), 1);   // draw-through
    EXPECT_EQ(rs.aa.i(vav + 39), 2);    // packaged cooling of a central type without a chilled-water loop
    EXPECT_EQ(rs.aa.i(psz + 39), 1);    // packaged single zone
    EXPECT_EQ(rs.aa.i(psz + 105), 0);   // blow-through by default
}

}  // namespace
