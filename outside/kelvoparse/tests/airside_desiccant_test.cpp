// The words of the heating-and-ventilating units and the packaged desiccant
// system: an HVSYS and a PTGSD written from Vetra text and read by the
// engine's READSS; each keyword the writer maps lands on the word the
// engine's routines read, with the keyword's value; a desiccant system
// without its wheel curves, or with a heating capacity and no heating rise,
// stops the read naming the standard file, the system and the word.
#include <gtest/gtest.h>

#include <string>

#include "airside_support.h"
#include "engine/sys/desiccant_unit.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "standard_airside_desiccant.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;
namespace U = engine::desiccant_unit;

const char* kCurves = R"(
"Wdb" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 70 0 0 0 ) ..
"Wdb4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 72 0 0 0 ) ..
"Ww" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 3.7 0 0 0 ) ..
"Ww4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 3.4 0 0 0 ) ..
"Reg" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 30 0 0 0 ) ..
"Reg4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 20 0 0 0 ) ..
)";

const char* kHv = R"(
"Hv" = SYSTEM TYPE = HVSYS MAX-SUPPLY-T = 110 HEAT-SET-T = 95 MIN-HUMIDITY = 25 MIN-OUTSIDE-AIR = 0.3
   SUPPLY-DELTA-T = 1.5 RETURN-DELTA-T = 0.5 REHEAT-DELTA-T = 25 RETURN-AIR-PATH = DUCT SUPPLY-FLOW = 800 ..
"Box-Z" = ZONE SPACE = "Box" BASEBOARD-RATING = -2000 BASEBOARD-CTRL = THERMOSTATIC ..
)";

std::string desiccant(const std::string& extra) {
    return std::string(R"(
"Dsc" = SYSTEM TYPE = PTGSD MAX-HUMIDITY = 55 MIN-SUPPLY-T = 58 SUPPLY-FLOW = 900 DIRECT-EFF = 0.8
   SUPPLY-DELTA-T = 1.2 HEATING-CAPACITY = -30000 MIN-FLOW-RATIO = 0.4 )") +
           extra + R"( ..
"Z2" = ZONE SPACE = "S2" ..
)";
}

const char* kWheel = R"(REHEAT-DELTA-T = 40 PTGSD-ENT-CAP-FT = "Wdb" PTGSD-QRT-CAP-FT = "Wdb4"
   PTGSD-ENT-EIR-FT = "Ww" PTGSD-QRT-EIR-FT = "Ww4" PTGSD-REG-FT = "Reg" PTGSD-QRT-REG-FT = "Reg4")";

const char* kSpace2 = R"(
"S2" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10 ZONE-TYPE = CONDITIONED ..
)";

struct DscRun : airtest::AirsideRun {
    explicit DscRun(const std::string& text) : AirsideRun(text, "dsc", 2) {}
};

std::string input(const std::string& wheel) { return airtest::boxWith(std::string(kSpace2) + kCurves + kHv + desiccant(wheel)); }

TEST(AirsideDesiccantWords, MappedKeywordsLandOnTheEngineWords) {
    DscRun f(input(kWheel));
    ASSERT_TRUE(f.readBack());
    RunState& rs = *f.run.rs;
    const std::int32_t hv = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
    const std::int32_t dsc = hv + ar::kSystemLength;
    ASSERT_EQ(rs.aa.i(hv + ar::sys::kType), 16);
    ASSERT_EQ(rs.aa.i(dsc + ar::sys::kType), 25);
    for (const auto& w : kelvoparse::kDesiccantWords) EXPECT_GE(ar::wordOf(ar::kSystemKeywords, w.keyword), 0) << w.keyword;
    // The words the heating-and-ventilating unit reads.
    EXPECT_FLOAT_EQ(rs.aa.r(hv + U::sysw::kMaxSupplyT), 110.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(hv + 44), 95.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(hv + U::sysw::kMinHumidity), 25.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(hv + U::sysw::kMinOutside), 0.3f);
    EXPECT_FLOAT_EQ(rs.aa.r(hv + U::sysw::kFanRise), 1.5f);
    EXPECT_FLOAT_EQ(rs.aa.r(hv + U::sysw::kReturnFanRise), 0.5f);
    EXPECT_FLOAT_EQ(rs.aa.r(hv + U::sysw::kHeatingRise), 25.0f);
    EXPECT_EQ(rs.aa.i(hv + frame::sysw::kReturnPath), 1);  // DUCT
    EXPECT_GE(rs.aa.r(hv + U::sysw::kFlow), 800.0f);  // the design corrects it for the altitude
    // The zone's baseboard serves first (thermostatic).
    const std::int32_t z1 = rs.aa.i(rs.aa.i(hv + ar::sys::kFirstZoneEntry) + frame::zisw::kZone);
    EXPECT_EQ(rs.aa.i(z1 + frame::zonew::kBaseboardControl), 1);
    // The desiccant unit's words.
    EXPECT_FLOAT_EQ(rs.aa.r(dsc + U::sysw::kMaxHumidity), 55.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(dsc + U::sysw::kDirectEff), 0.8f);
    EXPECT_FLOAT_EQ(rs.aa.r(dsc + U::sysw::kHeatingRise), 40.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(dsc + U::sysw::kHeatingCapacity), -30000.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(dsc + U::sysw::kFanRise), 1.2f);
    // MIN-FLOW-RATIO: the unit's minimum flow fraction of each zone.
    const std::int32_t e2 = rs.aa.i(dsc + ar::sys::kFirstZoneEntry);
    EXPECT_FLOAT_EQ(rs.aa.r(e2 + U::zis::kMinFraction), 0.4f);
    // The six wheel curves bound to their records, in order: the constant
    // term of each names it (word 27 of a curve record).
    const float c1[6] = {70.0f, 72.0f, 3.7f, 3.4f, 30.0f, 20.0f};
    for (int k = 0; k < 6; ++k) {
        const std::int32_t j = rs.aa.i(dsc + U::sysw::kWheelCurves + k);
        ASSERT_GT(j, 0) << k;
        EXPECT_FLOAT_EQ(rs.aa.r(j + 27), c1[k]) << k;
    }
}

TEST(AirsideDesiccantWords, DesiccantSystemWithoutItsWheelCurvesStopsTheRead) {
    struct Case {
        std::string wheel, text;
    } cases[] = {
        {"REHEAT-DELTA-T = 40", "word 246 (PTGSD-ENT-CAP-FT"},
        {"REHEAT-DELTA-T = 40 PTGSD-ENT-CAP-FT = \"Wdb\" PTGSD-QRT-CAP-FT = \"Wdb4\" PTGSD-ENT-EIR-FT = \"Ww\" "
         "PTGSD-QRT-EIR-FT = \"Ww4\" PTGSD-REG-FT = \"Reg\"",
         "word 251 (PTGSD-QRT-REG-FT"},
        {std::string(kWheel).replace(0, 19, "REHEAT-DELTA-T = 0 "), "word 145 (REHEAT-DELTA-T"},
    };
    for (const Case& c : cases) {
        DscRun f(input(c.wheel));
        ASSERT_EQ(f.box.writeResult, 0) << f.box.readMessages;
        EXPECT_EQ(f.run.rs->status(), 1) << c.text;
        EXPECT_TRUE(f.run.listed("SYSTEM record Dsc")) << c.text;
        EXPECT_TRUE(f.run.listed(c.text)) << c.text;
        bool named = false;
        for (const auto& l : f.run.listing()) named = named || l.find("STANDARD") != std::string::npos;
        EXPECT_TRUE(named) << c.text;
    }
}

}  // namespace
