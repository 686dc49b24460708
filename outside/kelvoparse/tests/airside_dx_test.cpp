// The defaults of the direct-expansion words: a packaged system that names
// no compressor curve gets the authored curves of data/airside/dx-curves.txt
// (the numbers written are the file's), their values at points worked by
// hand from the shapes documented there, and the minimum unloading ratio by
// system type when the input gives none.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "airside_support.h"
#include "engine/curves.h"
#include "engine/lds/records.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "standard_airside_dx.h"

namespace {

using namespace engine;

struct DxRun : airtest::AirsideRun {
    explicit DxRun(const std::string& system) : AirsideRun(airtest::boxWith(system + "\"Box-Z\" = ZONE SPACE = \"Box\" ..\n"), "dx", 1) {}
    std::int32_t sys() { return run.rs->sys.ptrsys.i(ptrsys::kFirstSystem); }
    float r(int w) { return run.rs->aa.r(sys() + w); }
    std::int32_t i(int w) { return run.rs->aa.i(sys() + w); }
    float curve(int w, float x, float y) { return CURVE(*run.rs, sys(), i(w), x, y); }
};

// Part-load input fraction with the degradation coefficient 0.25.
double cycling(double x) { return x / (1.0 - 0.25 * (1.0 - x)); }

TEST(AirsideDxDefaults, CurvesAreTheFilesAndFollowTheirShapes) {
    DxRun f("\"Unit\" = SYSTEM TYPE = PSZ HEAT-SOURCE = HEAT-PUMP COOLING-CAPACITY = 36000 "
            "COOLING-EIR = 0.3 HEATING-CAPACITY = -36000 HEATING-EIR = 0.3 ..\n");
    ASSERT_TRUE(f.readBack());
    // The file's coefficients are the written curves', word by word.
    std::ifstream in(stdtest::sourceDir() + "/data/airside/dx-curves.txt");
    ASSERT_TRUE(in.good());
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        std::string name;
        int word = 0, vars = 0;
        is >> name >> word >> vars;
        const kelvoparse::CoilCurve* d = nullptr;
        for (const auto& c : kelvoparse::kDxCurves)
            if (name == c.name) d = &c;
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->word, word) << name;
        EXPECT_EQ(d->variables, vars) << name;
        ASSERT_GT(f.i(word), 0) << name;
        int k = 0;
        for (double v; is >> v; ++k) EXPECT_NEAR(d->c[k], v, 1e-7 * std::max(1.0, std::fabs(v))) << name << " c" << k + 1;
        ++lines;
    }
    EXPECT_EQ(lines, static_cast<int>(std::size(kelvoparse::kDxCurves)));
    // Values the documented shapes give, worked by hand.
    struct Case {
        int word;
        float x, y;
        double want;
    };
    const Case cases[] = {
        {196, 67, 95, 1.0},
        {196, 72, 95, 1.10},                          // +2 %/F of entering wet-bulb
        {196, 67, 55, 1.0 + 0.3104 - 0.1552},        // flat at 55 F outdoor: 1.155
        {198, 67, 95, 1.0},
        {198, 67, 82, 1.0 - 0.21528 + 0.0349830},    // 0.82 of rated at 82 F
        {198, 67, 110, 1.0 + 0.2484 + 0.0465750},
        {198, 62, 95, 1.06},                          // -1.2 %/F of entering wet-bulb
        {215, 70, 47, 1.0},
        {215, 70, 17, 1.0 - 0.399 + 0.036},           // 0.637 at 17 F
        {217, 70, 47, 1.0},
        {217, 70, 17, 1.0 + 0.384 + 0.099},           // 1.483 at 17 F
        {217, 75, 47, 1.04},                          // +0.8 %/F of room air
        {291, 0.4f, 0.4f, 0.85},
        {291, 1, 1, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(f.curve(c.word, c.x, c.y), c.want, 2e-4) << c.word << " at " << c.x << ", " << c.y;
    for (int w : {199, 218})
        for (float x : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f}) EXPECT_NEAR(f.curve(w, x, x), cycling(x), 5e-4) << w << " at " << x;
}

// Minimum unloading by type (given, single-speed, unloading, no compressor);
// a curve the input names stays; only a heat pump gets the heating curves.
TEST(AirsideDxDefaults, UnloadingAndWhichSystemsGetThem) {
    struct Case {
        const char* system;
        float unload;
        bool cooling, heating;
    };
    const Case cases[] = {
        {"TYPE = PSZ HEAT-SOURCE = FURNACE COOLING-CAPACITY = 36000 COOLING-EIR = 0.3", 0.25f, true, false},
        {"TYPE = PSZ HEAT-SOURCE = FURNACE COOLING-CAPACITY = 36000 COOLING-EIR = 0.3 MIN-UNLOAD-RATIO = 0.4", 0.4f, true,
         false},
        {"TYPE = RESYS HEAT-SOURCE = HEAT-PUMP COOLING-CAPACITY = 36000 COOLING-EIR = 0.3 HEATING-CAPACITY = -36000 "
         "HEATING-EIR = 0.3",
         1.0f, true, true},
        {"TYPE = PTAC HEAT-SOURCE = HEAT-PUMP COOLING-CAPACITY = 12000 COOLING-EIR = 0.3 HEATING-CAPACITY = -12000 "
         "HEATING-EIR = 0.3",
         1.0f, true, true},
        {"TYPE = SUM HEAT-SOURCE = ELECTRIC", 0.0f, false, false},
    };
    for (const Case& c : cases) {
        DxRun f(std::string("\"Unit\" = SYSTEM ") + c.system + " ..\n");
        ASSERT_TRUE(f.readBack()) << c.system;
        EXPECT_FLOAT_EQ(f.r(kelvoparse::kCompressorCyclingPlr), c.unload) << c.system;
        EXPECT_FLOAT_EQ(f.r(kelvoparse::kCompressorLowestPlr), c.unload) << c.system;
        for (int w : {196, 198, 199, 291}) EXPECT_EQ(f.i(w) > 0, c.cooling) << c.system << " word " << w;
        for (int w : {215, 217, 218}) EXPECT_EQ(f.i(w) > 0, c.heating) << c.system << " word " << w;
    }
    // A named curve is kept; the others still get their defaults.
    DxRun named("\"Flat\" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.9 0 ) ..\n"
                "\"Unit\" = SYSTEM TYPE = PSZ HEAT-SOURCE = FURNACE COOLING-CAPACITY = 36000 COOLING-EIR = 0.3 "
                "COOL-EIR-FPLR = \"Flat\" ..\n");
    ASSERT_TRUE(named.readBack());
    EXPECT_NEAR(named.curve(199, 0.5f, 0.5f), 0.9, 1e-6);
    EXPECT_NEAR(named.curve(196, 67.0f, 95.0f), 1.0, 1e-5);
}

// The rated input ratios: a compressor system that gives none gets 0.31 for
// cooling and, as an air-source heat pump, 0.30 for heating; a given ratio
// stays; a gas-engine heat pump's (fuel) ratios and a system without a
// compressor get none.
TEST(AirsideDxDefaults, RatedInputRatiosWhenTheInputGivesNone) {
    struct Case {
        const char* system;
        float cooling, heating;
    };
    const Case cases[] = {
        {"TYPE = PSZ HEAT-SOURCE = FURNACE COOLING-CAPACITY = 36000", 0.31f, 0.0f},
        {"TYPE = PSZ HEAT-SOURCE = FURNACE COOLING-CAPACITY = 36000 COOLING-EIR = 0.27", 0.27f, 0.0f},
        {"TYPE = PTAC HEAT-SOURCE = HEAT-PUMP COOLING-CAPACITY = 12000 HEATING-CAPACITY = -12000", 0.31f, 0.30f},
        {"TYPE = PTAC HEAT-SOURCE = HEAT-PUMP COOLING-CAPACITY = 12000 HEATING-CAPACITY = -12000 HEATING-EIR = 0.4",
         0.31f, 0.4f},
        {"TYPE = SUM HEAT-SOURCE = ELECTRIC", 0.0f, 0.0f},
    };
    auto ratio = [](float v) { return v == engine::ldsrec::kUndefined ? 0.0f : v; };
    for (const Case& c : cases) {
        DxRun f(std::string("\"Unit\" = SYSTEM ") + c.system + " ..\n");
        ASSERT_TRUE(f.readBack()) << c.system;
        EXPECT_FLOAT_EQ(ratio(f.r(kelvoparse::kCoolingEirWord)), c.cooling) << c.system;
        EXPECT_FLOAT_EQ(ratio(f.r(kelvoparse::kHeatingEirWord)), c.heating) << c.system;
    }
}

}  // namespace
