// CIRCULATION-LOOP records of the plant section, the built-in water record
// with its property curves, and the air side's loop references of the water
// coils: every mapped keyword on the word the engine's loop, circuit and coil
// routines read, the defaults, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/curves.h"
#include "engine/plt/coils.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/words.h"
#include "engine/sys/records.h"
#include "standard_airside_loops.h"
#include "standard_plant_loops.h"
#include "standard_support.h"

namespace {

namespace pw = engine::plantwords;
namespace lr = engine::plantwords::looprec;
namespace lp = engine::plantwords::loop;
namespace fl = engine::plantwords::fluid;
namespace cv = engine::curve;
namespace ar = engine::airrec;

struct Written {
    kelvoparse::StandardFile file;
    std::vector<std::vector<std::int32_t>> plant;
    std::vector<std::int32_t> curves, systems, zones;
    int readErrors = 0;
    std::string messages;
    std::vector<std::int32_t> loop(int i) const {
        const auto& b = plant[2 * pw::kind::kLoop - 1];
        return std::vector<std::int32_t>(b.begin() + (i - 1) * lr::kLength, b.begin() + i * lr::kLength);
    }
    bool hasError(const std::string& component, const std::string& keyword) const {
        for (const auto& e : file.errors)
            if (e.component == component && e.keyword == keyword) return true;
        return false;
    }
};

Written write(const std::string& body, bool metric = false) {
    Written w;
    std::string text = stdtest::replaceAll(stdtest::boxText(), "END ..", body + "\nEND ..");
    if (metric) text = stdtest::replaceAll(text, "INPUT-UNITS ENGLISH", "INPUT-UNITS METRIC");
    const auto dir = stdtest::freshDir("loops");
    std::ofstream(dir / "l.inp", std::ios::binary) << text;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto model = cindrel::ReadModel(stdtest::dictionary(), (dir / "l.inp").string(), o, &r);
    if (!model) throw std::runtime_error("the input did not read");
    w.readErrors = r.errors;
    for (int i = 0; i < model->NumErrors(); ++i) w.messages += std::string(model->ErrorStruct(i)->message, 200) + "\n";
    w.file = kelvoparse::BuildStandardFile(*model);
    const std::size_t first = static_cast<std::size_t>(w.file.hvacFirst - 1 + 17);
    w.plant.assign(w.file.records.begin() + static_cast<long>(first), w.file.records.begin() + static_cast<long>(first + 61));
    auto block = [&](int b) { return w.file.records[static_cast<std::size_t>(w.file.hvacFirst - 1 + 2 * (b - 1) + 1)]; };
    w.curves = block(ar::block::kCurves);
    w.systems = block(ar::block::kSystems);
    w.zones = block(ar::block::kZones);
    stdtest::fs::remove_all(dir);
    return w;
}

float real(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

const char* kLoops = R"(
"Hs" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 1 ) ..
"HsW" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( "Hs" "Hs" "Hs" "Hs" "Hs" "Hs" "Hs" "Hs" "Hs" "Hs" ) ..
"Avail" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( "HsW" ) ..
"S1" = STEAM-METER CIRCULATION-LOOP = "Steam" ..
"C1" = CHW-METER CIRCULATION-LOOP = "Chw" ..
"P1" = PUMP ..
"P2" = PUMP ..
"Hw" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = "P2" LOOP-DESIGN-DT = 25 PIPE-HEAD = 15
   DESIGN-HEAT-T = 170 HEAT-SETPT-CTRL = FIXED HEAT-SETPT-T = 165 LOOP-OPERATION = SNAP
   HEATING-SCHEDULE = "Avail" PUMP-SCHEDULE = "Avail" MAX-RESET-T = 190 MIN-RESET-T = 140
   SUPPLY-LOSS-DT = 1.5 RETURN-LOSS-DT = 0.5 LOOP-RECIRC-FLOW = 7 ..
"Chw" = CIRCULATION-LOOP TYPE = CHW LOOP-PUMP = "P1" COOLING-SCHEDULE = "Avail"
   COOL-SETPT-CTRL = SCHEDULED COOL-RESET-SCH = "Avail" LOOP-OPERATION = SUBHOUR-DEMAND ..
"Sec" = CIRCULATION-LOOP TYPE = HW SUBTYPE = SECONDARY PRIMARY-LOOP = "Hw" LOOP-LOCN = ZONE
   LOOP-LOSS-ZONE = "Box-Z" ..
"Steam" = CIRCULATION-LOOP TYPE = STEAM ..
"Dhw" = CIRCULATION-LOOP TYPE = DHW DHW-INLET-T = 55 ..
"Heat" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( "HsW" ) ..
"Air" = SYSTEM TYPE = SUM HEAT-SOURCE = HOT-WATER HW-LOOP = "Hw" CHW-LOOP = "Chw"
   HW-VALVE-TYPE = TWO-WAY ZONE-HEAT-SOURCE = HOT-WATER DHW-LOOP = "Dhw" ..
"Box-Z" = ZONE SPACE = "Box" HEATING-CAPACITY = -30000 COOLING-CAPACITY = 12000 CHW-LOOP = "Chw" ..
)";

TEST(StandardLoops, KeywordsLandOnTheWordsTheLoopReads) {
    const Written w = write(kLoops);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << (w.file.errors.empty() ? "" : w.file.errors[0].message);
    const auto& fin = w.plant.back();
    EXPECT_EQ(fin[2 + 37 + 30 + pw::kind::kLoop - 1], 5) << "five loops";
    EXPECT_EQ(fin[2 + 37 + 60 + pw::kind::kLoop - 1], lr::kLength);
    EXPECT_EQ(fin[2 + 37 + 30 + pw::kind::kFluid - 1], 1) << "one water record";
    const auto hw = w.loop(1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(hw.data()), 2), "Hw");
    struct Int {
        int word, value;
    };
    // Schedules are numbered in input order: the box's "Occ" is 1.
    const Int ints[] = {{lp::kType, lp::kHw}, {lp::kAttachment, 1}, {lp::kServing, 0},   {lr::kFluid, 1},
                        {lr::kSecondFluid, 1}, {lr::kOperation, 3}, {lr::kHeatSchedule, 2}, {lr::kAvailSchedule, 2},
                        {lr::kHeatControl, 1}, {lr::kPump, 2},      {lr::kPumpPosition, 1}, {92, 2},
                        {lr::kMeter, 0},       {pw::loopfluid::kModelFlag, 1}, {85, 1}};
    for (const Int& c : ints) EXPECT_EQ(hw[static_cast<std::size_t>(c.word)], c.value) << c.word;
    struct Real {
        int word;
        float value;
    };
    const Real reals[] = {{lr::kDesignDt, 25.0f}, {30, 15.0f},          {lr::kHeatDesignT, 170.0f}, {lr::kHeatSetpoint, 165.0f},
                          {74, 190.0f},           {75, 140.0f},         {87, -1.5f},                {89, -0.5f},
                          // The pipes' design differences, surroundings less fluid: the
                          // fixture's 2 F heating design day outdoors against the 165 F
                          // setpoint and the 140 F return (the losses take their sign).
                          {91, 2.0f - 165.0f},    {90, 2.0f - 140.0f},
                          {44, 7.0f},             {lr::kShare, -66666.0f}, {lr::kDhwInlet, -66666.0f}, {lr::kFlowRatio, 1.0f},
                          {41, 2.0f},             {42, 4.0f}};
    for (const Real& c : reals) EXPECT_FLOAT_EQ(real(hw[static_cast<std::size_t>(c.word)]), c.value) << c.word;
}

TEST(StandardLoops, DefaultsMetersAndOperation) {
    const Written w = write(kLoops);
    ASSERT_TRUE(w.file.ok());
    const auto chw = w.loop(2), sec = w.loop(3), steam = w.loop(4), dhw = w.loop(5);
    // Chilled water: the design and setpoint at 44 F, the scheduled setpoint
    // on its schedule, SUBHOUR-DEMAND run as DEMAND with a warning, bought
    // through the CHW-METER (meters: the default electric one 1, steam 2,
    // chilled water 3, then the default fuel meter).
    EXPECT_EQ(chw[lp::kType], lp::kChw);
    EXPECT_FLOAT_EQ(real(chw[lr::kCoolDesignT]), 44.0f);
    EXPECT_FLOAT_EQ(real(chw[lr::kCoolSetpoint]), 44.0f);
    EXPECT_FLOAT_EQ(real(chw[lr::kDesignDt]), 10.0f);
    EXPECT_EQ(chw[lr::kCoolControl], 3);
    EXPECT_EQ(chw[lr::kCoolSetpointSch], 2);
    EXPECT_EQ(chw[lr::kOperation], 2);
    EXPECT_EQ(chw[lr::kMeter], 3);
    EXPECT_EQ(steam[lr::kMeter], 2);
    EXPECT_FLOAT_EQ(real(steam[lr::kHeatDesignT]), 212.0f);
    bool warned = false;
    for (const auto& s : w.file.warnings) warned = warned || s.find("SUBHOUR-DEMAND") != std::string::npos;
    EXPECT_TRUE(warned);
    // The secondary loop is served by loop 1 and loses its heat to zone 1.
    EXPECT_EQ(sec[lp::kAttachment], 2);
    EXPECT_EQ(sec[lp::kServing], 1);
    EXPECT_EQ(sec[92], 1);
    EXPECT_EQ(sec[93], 1);
    EXPECT_FLOAT_EQ(real(sec[lr::kHeatDesignT]), 180.0f);
    // Domestic hot water: its inlet temperature.
    EXPECT_FLOAT_EQ(real(dhw[lr::kDhwInlet]), 55.0f);
    EXPECT_FLOAT_EQ(real(dhw[lr::kHeatDesignT]), 135.0f);
}

TEST(StandardLoops, WaterRecordAndItsCurves) {
    const Written w = write(kLoops);
    ASSERT_TRUE(w.file.ok());
    const auto& f = w.plant[2 * pw::kind::kFluid - 1];
    ASSERT_EQ(f.size(), static_cast<std::size_t>(fl::kLength));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data()), 5), "WATER");
    EXPECT_EQ(f[fl::kKindCode], fl::kWater);
    EXPECT_EQ(f[fl::kFreezeCurve], 0);
    // The input has no curves; the pumps' two defaults come first, the
    // water coils' six follow the fluid's.
    const std::size_t len = ar::kCurveLength;
    ASSERT_EQ(w.curves.size(), (2 + 8 + 6) * len);
    // The curves carry the coefficients of the fitted data file.
    std::ifstream in(stdtest::sourceDir() + "/data/plant/fluid-curves.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    std::map<std::string, std::vector<double>> file;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        std::string name;
        std::vector<double> v(6);
        is >> name >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5];
        if (name.rfind("WATER-", 0) == 0) file[name] = v;
    }
    ASSERT_EQ(file.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        const int n = f[static_cast<std::size_t>(fl::kLowDensity + k)];
        ASSERT_EQ(n, 3 + k);
        const std::size_t at = static_cast<std::size_t>(n - 1) * len;
        const std::string name(reinterpret_cast<const char*>(&w.curves[at]), 32);
        const std::string trimmed = name.substr(0, name.find(' '));
        ASSERT_TRUE(file.count(trimmed)) << trimmed;
        const auto& v = file[trimmed];
        EXPECT_EQ(w.curves[at + cv::kForm], 3) << trimmed;
        EXPECT_FLOAT_EQ(real(w.curves[at + cv::kXMin]), static_cast<float>(v[0])) << trimmed;
        EXPECT_FLOAT_EQ(real(w.curves[at + cv::kXMax]), static_cast<float>(v[1])) << trimmed;
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(real(w.curves[at + static_cast<std::size_t>(cv::coefficient(c + 1))]), static_cast<float>(v[2 + c]))
                << trimmed << " c" << c + 1;
        // Low curves at 25-28 and high ones 4 words on.
        EXPECT_EQ(trimmed.find(k < 4 ? "-LOW" : "-HIGH") != std::string::npos, true) << trimmed;
    }
    // Density of the low band at 60 F against the published 62.37 lb/ft3 (0.1 %).
    const auto& d = file["WATER-DENSITY-LOW"];
    const double rho = d[2] + d[3] * 60 + d[4] * 3600 + d[5] * 216000;
    EXPECT_NEAR(rho, 62.37, 0.0006 * 62.37);
}

TEST(StandardLoops, RefusalsAndTypeChecks) {
    const Written w = write(R"(
"G" = CIRCULATION-LOOP TYPE = HW FLUID = METHANOL ..
"Pg" = CIRCULATION-LOOP TYPE = CHW FLUID = PROPYLENE-GLYCOL ..
"Orphan" = CIRCULATION-LOOP TYPE = HW SUBTYPE = SECONDARY ..
"Air" = SYSTEM TYPE = SUM HEAT-SOURCE = HOT-WATER HW-LOOP = "G" CHW-LOOP = "G" ..
"Box-Z" = ZONE SPACE = "Box" ..
)");
    EXPECT_TRUE(w.hasError("G", "FLUID")) << "no property data for the alcohols";
    EXPECT_TRUE(w.hasError("Pg", "ANTI-FREEZE-CONC")) << "a glycol loop names its concentration";
    EXPECT_FALSE(w.hasError("Pg", "FLUID"));
    EXPECT_TRUE(w.hasError("Orphan", "PRIMARY-LOOP"));
    EXPECT_TRUE(w.hasError("Air", "CHW-LOOP")) << "a chilled-water coil on a hot-water loop";
    EXPECT_FALSE(w.hasError("Air", "HW-LOOP"));
    EXPECT_FALSE(w.file.ok());
}

TEST(StandardLoops, CoilWordsOfSystemsAndZones) {
    const Written w = write(kLoops);
    ASSERT_TRUE(w.file.ok());
    ASSERT_GE(w.systems.size(), static_cast<std::size_t>(ar::kSystemLength));
    const auto& s = w.systems;
    // Heating coil on loop 1 (25 F design difference, negative: the water
    // cools), two-way valve; cooling coil on loop 2 (10 F), three-way.
    EXPECT_EQ(s[165], 1);
    EXPECT_FLOAT_EQ(real(s[164]), -25.0f);
    EXPECT_EQ(s[163], 1);
    EXPECT_FLOAT_EQ(real(s[162]), kelvoparse::kCoilDesignHead);
    EXPECT_EQ(s[173], 2);
    EXPECT_FLOAT_EQ(real(s[172]), 10.0f);
    EXPECT_EQ(s[171], 3);
    for (int word : {169, 161, 177, 181}) EXPECT_EQ(s[static_cast<std::size_t>(word)], 0) << word;
    EXPECT_EQ(s[engine::plantwords::coil::sys::kSharedHwLoop], 5) << "the DHW loop of heat source DHW-LOOP";
    EXPECT_EQ(s[engine::plantwords::coil::sys::kReheatSource], -1) << "the zones' reheat from hot water";
    EXPECT_EQ(s[ar::sys::kHeatSource], -1);
    // The zone: reheat on the system's hot-water loop, cooling on its own loop.
    const auto& z = w.zones;
    EXPECT_EQ(z[149], 1);
    EXPECT_FLOAT_EQ(real(z[148]), -25.0f);
    EXPECT_EQ(z[147], 1);
    EXPECT_EQ(z[153], 1) << "the baseboards default to the hot-water loop";
    EXPECT_EQ(z[157], 2);
    EXPECT_FLOAT_EQ(real(z[156]), 10.0f);
    EXPECT_EQ(z[161], 0);
    EXPECT_EQ(z[engine::plantwords::coil::zone::kSharedHwLoop], 5);
}

// A coil's own difference and head replace the loop's difference and the
// usual head; the heating coils' differences stay negative; a zone's own
// keywords are its own, its other coils keep the defaults.
TEST(StandardLoops, CoilDifferencesAndHeadsFromTheirKeywords) {
    const Written w = write(R"(
"Hw" = CIRCULATION-LOOP TYPE = HW LOOP-DESIGN-DT = 25 ..
"Chw" = CIRCULATION-LOOP TYPE = CHW LOOP-DESIGN-DT = 12 ..
"Air" = SYSTEM TYPE = SUM HEAT-SOURCE = HOT-WATER HW-LOOP = "Hw" CHW-LOOP = "Chw"
   HW-COIL-DT = 30 HW-COIL-HEAD = 14 CHW-COIL-HEAD = 22.5 ..
"Box-Z" = ZONE SPACE = "Box" CHW-COIL-DT = 16 HW-COIL-HEAD = 6 ..
)");
    ASSERT_TRUE(w.file.ok()) << (w.file.errors.empty() ? "" : w.file.errors[0].message);
    const auto& s = w.systems;
    EXPECT_FLOAT_EQ(real(s[164]), -30.0f);
    EXPECT_FLOAT_EQ(real(s[162]), 14.0f);
    EXPECT_FLOAT_EQ(real(s[172]), 12.0f) << "no CHW-COIL-DT: the loop's difference";
    EXPECT_FLOAT_EQ(real(s[170]), 22.5f);
    const auto& z = w.zones;
    EXPECT_FLOAT_EQ(real(z[148]), -25.0f) << "the zone names no HW-COIL-DT";
    EXPECT_FLOAT_EQ(real(z[146]), 6.0f);
    EXPECT_FLOAT_EQ(real(z[156]), 16.0f);
    EXPECT_FLOAT_EQ(real(z[154]), kelvoparse::kCoilDesignHead);
    // In metric input: 10 K is 18 F (no offset); a head of 30 kPa is 10.04 ft
    // of water (2.989 kPa per ft of water at 60 F).
    const Written m = write(R"(
"Chw" = CIRCULATION-LOOP TYPE = CHW ..
"Air" = SYSTEM TYPE = SUM CHW-LOOP = "Chw" CHW-COIL-DT = 10 CHW-COIL-HEAD = 30 ..
"Box-Z" = ZONE SPACE = "Box" ..
)", true);
    ASSERT_TRUE(m.file.ok()) << (m.file.errors.empty() ? "" : m.file.errors[0].message);
    EXPECT_NEAR(real(m.systems[172]), 18.0f, 1e-3);
    EXPECT_NEAR(real(m.systems[170]), 30.0f / 2.989f, 0.01);
}

TEST(StandardLoops, MetricDifferencesHaveNoOffset) {
    const Written w = write(R"(
"Hw" = CIRCULATION-LOOP TYPE = HW LOOP-DESIGN-DT = 10 DESIGN-HEAT-T = 80 SUPPLY-LOSS-DT = 1 ..
"Air" = SYSTEM TYPE = SUM HEAT-SOURCE = HOT-WATER HW-LOOP = "Hw" ..
"Box-Z" = ZONE SPACE = "Box" ..
)", true);
    ASSERT_TRUE(w.file.ok()) << (w.file.errors.empty() ? "" : w.file.errors[0].message);
    const auto hw = w.loop(1);
    EXPECT_NEAR(real(hw[lr::kDesignDt]), 18.0f, 1e-3);
    EXPECT_NEAR(real(hw[lr::kHeatDesignT]), 176.0f, 1e-3);
    EXPECT_NEAR(real(hw[87]), -1.8f, 1e-4);  // a loss: the supply water cools
    EXPECT_NEAR(real(w.systems[164]), -18.0f, 1e-3);
}

// The value of curve n of the written curve block at (x, y), from its
// coefficients by the form its kind and variables give.
double curveValue(const std::vector<std::int32_t>& curves, int n, double x, double y = 0.0) {
    const std::size_t at = static_cast<std::size_t>(n - 1) * ar::kCurveLength;
    auto c = [&](int k) { return static_cast<double>(real(curves[at + static_cast<std::size_t>(cv::coefficient(k))])); };
    if (curves[at + cv::kVariables] == 2)
        return c(1) + c(2) * x + c(3) * x * x + c(4) * y + c(5) * y * y + c(6) * x * y;
    return c(1) + c(2) * x + c(3) * x * x + c(4) * x * x * x;
}

// A counterflow coil by effectiveness-NTU (air capacity 1, water capacity
// cw at design, design effectiveness e0), the air film 70 % of the
// resistance at design (velocity^0.6), the water film 25 % (flow^0.8), the
// wall 5 %: its capacity at air-flow ratio a and water-flow ratio x over
// that at design.
double coilRatio(double e0, double cw, double a, double x) {
    auto eff = [](double n, double cr) {
        if (std::fabs(1 - cr) < 1e-9) return n / (1 + n);  // balanced streams
        return (1 - std::exp(-n * (1 - cr))) / (1 - cr * std::exp(-n * (1 - cr)));
    };
    const double cr0 = std::min(1.0, cw) / std::max(1.0, cw);
    double lo = 0, hi = 20;
    for (int k = 0; k < 100; ++k) (eff(0.5 * (lo + hi), cr0) < e0 ? lo : hi) = 0.5 * (lo + hi);
    const double ua0 = 0.5 * (lo + hi) * std::min(1.0, cw);
    auto q = [&](double aa, double xx) {
        const double ua = ua0 / (0.70 * std::pow(aa, -0.6) + 0.25 * std::pow(xx, -0.8) + 0.05);
        const double cmin = std::min(aa, cw * xx), cmax = std::max(aa, cw * xx);
        return eff(ua / cmin, cmin / cmax) * cmin;
    };
    return q(a, x) / q(1, 1);
}

// A system with coils on loops that names no coil curve gets the six
// default curves on words 318, 319, 335 (hot water) and 324, 325, 336
// (chilled water); a named curve stays, CHW-COIL-CAP-FT serves word 324.
// The defaults follow a typical coil: the hot-water coil heats air 55 -> 95 F
// with water 180 -> 160 F (effectiveness 40 / 125, water capacity twice the
// air's); the chilled-water coil's capacity follows the saturated-air
// enthalpy difference between the entering wet-bulb and the entering water
// (psychrometric tables: h_s = 17.16, 20.30, 31.62, 36.75 Btu/lb at 44, 50,
// 67, 73 F).
TEST(StandardLoops, CoilCurvesDefaultAndNamed) {
    const Written w = write(kLoops);
    ASSERT_TRUE(w.file.ok());
    const auto& s = w.systems;
    const int words[] = {318, 319, 335, 324, 325, 336};
    const char* names[] = {"HW-COIL-DEFAULT-CAP-FT",    "HW-COIL-DEFAULT-CAP-FAIR", "HW-COIL-DEFAULT-CAP-FWATER",
                           "CHW-COIL-DEFAULT-CAP-FT",   "CHW-COIL-DEFAULT-CAP-FAIR", "CHW-COIL-DEFAULT-CAP-FWATER"};
    // The file's coefficients are those written.
    std::ifstream in(stdtest::sourceDir() + "/data/plant/coil-curves.txt");
    ASSERT_TRUE(in.good());
    std::map<std::string, std::vector<double>> file;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line.substr(0, line.find('#')));
        std::string name;
        int word = 0, vars = 0;
        is >> name >> word >> vars;
        std::vector<double> v;
        for (double d; is >> d;) v.push_back(d);
        file[name] = std::vector<double>(v.begin() + (vars == 1 ? 2 : 4), v.end());
    }
    for (int k = 0; k < 6; ++k) {
        const int n = s[static_cast<std::size_t>(words[k])];
        ASSERT_EQ(n, 11 + k) << words[k] << ": after the pumps' 2 and the water's 8";
        const std::size_t at = static_cast<std::size_t>(n - 1) * ar::kCurveLength;
        const std::string name(reinterpret_cast<const char*>(&w.curves[at]), 32);
        EXPECT_EQ(name.substr(0, name.find(' ')), names[k]);
        const auto& v = file[names[k]];
        ASSERT_FALSE(v.empty()) << names[k];
        for (std::size_t c = 0; c < v.size(); ++c)
            EXPECT_NEAR(real(w.curves[at + static_cast<std::size_t>(cv::coefficient(static_cast<int>(c) + 1))]), v[c],
                        1e-6 * std::max(1.0, std::fabs(v[c])))
                << names[k] << " c" << c + 1;
    }
    // Hot water: capacity proportional to the entering temperature difference.
    for (double r : {0.0, 0.4, 1.0, 1.5}) EXPECT_NEAR(curveValue(w.curves, 11, r), r, 1e-6);
    // Air-flow and water-flow ratios against the coil worked independently.
    struct Case {
        int curve;
        double e0, cw;
        bool air;
        double ratio;
    };
    const double dh = 31.62 - 22.62, cs = (23.80 - 17.16) / 12.0;  // wet coil: enthalpy drop, slope of h_s
    const Case cases[] = {{12, 0.32, 2.0, true, 0.3},   {12, 0.32, 2.0, true, 0.6},   {12, 0.32, 2.0, true, 1.5},
                          {13, 0.32, 2.0, false, 0.3},  {13, 0.32, 2.0, false, 0.5}, {13, 0.32, 2.0, false, 0.8},
                          {15, dh / (31.62 - 17.16), dh / 12 / cs, true, 0.4},
                          {16, dh / (31.62 - 17.16), dh / 12 / cs, false, 0.3},
                          {16, dh / (31.62 - 17.16), dh / 12 / cs, false, 0.6}};
    for (const Case& c : cases) {
        const double want = c.air ? coilRatio(c.e0, c.cw, c.ratio, 1) : coilRatio(c.e0, c.cw, 1, c.ratio);
        EXPECT_NEAR(curveValue(w.curves, c.curve, c.ratio), want, 0.01) << "curve " << c.curve << " at " << c.ratio;
    }
    EXPECT_NEAR(curveValue(w.curves, 13, 1.0), 1.0, 0.005);
    EXPECT_NEAR(curveValue(w.curves, 16, 1.0), 1.0, 0.005);
    // At 30 % water flow a hot-water coil still gives two thirds of its
    // capacity (the valve's well-known non-linearity).
    EXPECT_NEAR(curveValue(w.curves, 13, 0.3), 0.67, 0.01);
    // Chilled water: (h_s(wb) - h_s(Tw)) / (h_s(67) - h_s(44)).
    EXPECT_NEAR(curveValue(w.curves, 14, 67, 44), 1.0, 0.01);
    EXPECT_NEAR(curveValue(w.curves, 14, 73, 44), (36.75 - 17.16) / (31.62 - 17.16), 0.01);
    EXPECT_NEAR(curveValue(w.curves, 14, 67, 50), (31.62 - 20.30) / (31.62 - 17.16), 0.01);

    // Named curves stay; the chilled-water temperature curve comes from
    // CHW-COIL-CAP-FT; a system without loop coils gets no defaults.
    const Written n = write(R"(
"Lin" = CURVE-FIT TYPE = LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.1 0.9 ) ..
"Bq" = CURVE-FIT TYPE = BI-QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 1 0 0 0 0 0 ) ..
"Hw" = CIRCULATION-LOOP TYPE = HW ..
"Chw" = CIRCULATION-LOOP TYPE = CHW ..
"Air" = SYSTEM TYPE = SUM HEAT-SOURCE = HOT-WATER HW-LOOP = "Hw" CHW-LOOP = "Chw"
   HW-CAP-FAIRFLOW = "Lin" CHW-COIL-CAP-FT = "Bq" CHW-CAP-FWTRFLOW = "Lin" ..
"Box-Z" = ZONE SPACE = "Box" ..
"Dry" = SYSTEM TYPE = SUM ..
"Dry-Z" = ZONE SPACE = "Box" ..
)");
    ASSERT_TRUE(n.file.ok()) << (n.file.errors.empty() ? "" : n.file.errors[0].message);
    const std::size_t second = static_cast<std::size_t>(ar::kSystemLength);
    EXPECT_EQ(n.systems[319], 1);
    EXPECT_EQ(n.systems[336], 1);
    EXPECT_EQ(n.systems[324], 2);
    EXPECT_EQ(n.systems[1472], 2) << "the air side's design keeps it";
    // Two input curves, no pump, the water's 8: the defaults from 11.
    EXPECT_EQ(n.systems[318], 11);
    EXPECT_EQ(n.systems[335], 13);
    EXPECT_EQ(n.systems[325], 15);
    for (int word : words) EXPECT_EQ(n.systems[second + static_cast<std::size_t>(word)], 0) << word;
    EXPECT_EQ(n.curves.size(), (2 + 8 + 6) * static_cast<std::size_t>(ar::kCurveLength));
}

// A published property table of data/plant/glycol: by mass fraction (%),
// the (temperature F, value) points above the freezing point.
std::map<double, std::vector<std::pair<double, double>>> glycolTable(const std::string& file) {
    std::ifstream in(stdtest::sourceDir() + "/data/plant/glycol/" + file);
    std::string line;
    std::getline(in, line);
    std::vector<double> xs;
    {
        std::istringstream head(line.substr(line.find('\t') + 1));
        for (double x; head >> x;) xs.push_back(x);
    }
    std::map<double, std::vector<std::pair<double, double>>> out;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        double t = 0;
        row >> t;
        for (double x : xs) {
            double v = 0;
            row >> v;
            if (v != -1.0) out[x].push_back({1.8 * t + 32.0, v});
        }
    }
    return out;
}

// The glycol loops: a FLUID record of each glycol at each concentration a
// loop gives it, after water's, its nine curves after water's eight, the
// loop's concentration. Every loop at a column of the published tables
// (data/plant/glycol, Melinder 2010): its curves within 1 % of every point of
// the column for density, specific heat and conductivity, 2 % for the
// viscosity, from the lowest temperature of the tables to 40 C, blended
// with the high bands as the engine blends them; the freezing curve within
// 0.5 K of the freezing table.
TEST(StandardLoops, GlycolLoopsTheirRecordsAndCurves) {
    struct Column {
        int glycol;  // 1 propylene, 2 ethylene
        double conc;
    };
    std::vector<Column> columns;
    std::string text;
    const char* glycols[] = {"", "propylene", "ethylene"};
    for (int g = 1; g <= 2; ++g)
        for (const auto& [x, pts] : glycolTable(std::string(glycols[g]) + "_rho.tsv")) {
            if (x <= 0.0) continue;  // 0 %: water, a loop of FLUID = WATER
            columns.push_back({g, x});
            char line[160];
            std::snprintf(line, sizeof line, "\"L%zu\" = CIRCULATION-LOOP TYPE = CHW FLUID = %s ANTI-FREEZE-CONC = %g ..\n",
                          columns.size(), g == 1 ? "PROPYLENE-GLYCOL" : "ETHYLENE-GLYCOL", x);
            text += line;
        }
    // A second loop at one of the concentrations shares its record.
    text += "\"Again\" = CIRCULATION-LOOP TYPE = HW FLUID = ETHYLENE-GLYCOL ANTI-FREEZE-CONC = 41 ..\n";
    const Written w = write(text);
    ASSERT_TRUE(w.file.ok()) << (w.file.errors.empty() ? "" : w.file.errors[0].message);
    const auto& f = w.plant[2 * pw::kind::kFluid - 1];
    ASSERT_EQ(f.size(), (1 + columns.size()) * fl::kLength);
    auto fluidName = [&](int r) {
        const std::string n(reinterpret_cast<const char*>(&f[static_cast<std::size_t>(r) * fl::kLength]), 32);
        return n.substr(0, n.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(fluidName(0), "WATER");
    EXPECT_EQ(fluidName(1), "PROPYLENE-GLYCOL 15%");
    EXPECT_EQ(fluidName(static_cast<int>(columns.size())), "ETHYLENE-GLYCOL 56%");
    // Records in glycol and concentration order, each loop on its own.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto l = w.loop(static_cast<int>(i + 1));
        EXPECT_EQ(l[engine::plantwords::loopfluid::kFluid], static_cast<std::int32_t>(i + 2));
        EXPECT_FLOAT_EQ(real(l[lr::kConcGiven]), static_cast<float>(columns[i].conc));
        EXPECT_EQ(f[(i + 1) * fl::kLength + static_cast<std::size_t>(fl::kKindCode)], 1 + columns[i].glycol);
    }
    const auto again = w.loop(static_cast<int>(columns.size() + 1));
    EXPECT_EQ(again[engine::plantwords::loopfluid::kFluid], w.loop(19)[engine::plantwords::loopfluid::kFluid]);
    EXPECT_FLOAT_EQ(real(again[36]), 41.0f) << "the rated concentration of the coils and circuits";
    ASSERT_EQ(w.curves.size(), (8 + 9 * columns.size()) * static_cast<std::size_t>(ar::kCurveLength));
    const std::size_t len = ar::kCurveLength;
    auto coef = [&](int n, int k) {
        return static_cast<double>(real(w.curves[static_cast<std::size_t>(n - 1) * len + static_cast<std::size_t>(cv::coefficient(k))]));
    };
    auto lim = [&](int n, int word) { return static_cast<double>(real(w.curves[static_cast<std::size_t>(n - 1) * len + static_cast<std::size_t>(word)])); };
    auto curve = [&](int n, double t, double c) {
        t = std::clamp(t, lim(n, cv::kXMin), lim(n, cv::kXMax));
        double v = coef(n, 1) + coef(n, 2) * t + coef(n, 3) * t * t + coef(n, 4) * t * t * t;
        if (w.curves[static_cast<std::size_t>(n - 1) * len + static_cast<std::size_t>(cv::kVariables)] == 2)
            v += coef(n, 5) * c + coef(n, 6) * c * c + coef(n, 7) * c * c * c + coef(n, 8) * t * c + coef(n, 9) * t * t * c +
                 coef(n, 10) * t * c * c;
        return v;
    };
    // A property of fluid record r at (t, c): the low and high bands blended
    // linearly between the high band's MIN-T and the low band's MAX-T.
    auto property = [&](int r, int word, double t, double c) {
        const std::size_t at = static_cast<std::size_t>(r) * fl::kLength;
        const int lo = f[at + static_cast<std::size_t>(word)], hi = f[at + static_cast<std::size_t>(word + fl::kHighOffset)];
        const double a = lim(hi, cv::kXMin), b = lim(lo, cv::kXMax);
        if (t <= a) return curve(lo, t, c);
        if (t >= b) return curve(hi, t, c);
        const double s = (t - a) / (b - a);
        return (1 - s) * curve(lo, t, c) + s * curve(hi, t, c);
    };
    struct Property {
        const char* table;
        int word;
        double toEnglish, bound;
        bool log;
    };
    const Property props[] = {{"rho", fl::kLowDensity, 0.0624279606, 0.01, false},
                              {"cp", fl::kLowSpecificHeat, 1.0 / 4186.8, 0.01, false},
                              {"cond", fl::kLowConductivity, 0.577789317, 0.01, false},
                              {"mu", fl::kLowLogViscosity, 0.01, 0.02, true}};  // 1e-5 Pa s -> cP
    int checked = 0;
    for (const Property& p : props)
        for (int g = 1; g <= 2; ++g)
            for (const auto& [x, pts] : glycolTable(std::string(glycols[g]) + "_" + p.table + ".tsv")) {
                if (x <= 0.0) continue;
                int r = 0;
                for (std::size_t i = 0; i < columns.size(); ++i)
                    if (columns[i].glycol == g && columns[i].conc == x) r = static_cast<int>(i + 1);
                ASSERT_GT(r, 0);
                double worst = 0.0;
                for (const auto& [t, v] : pts) {
                    const double got = property(r, p.word, t, x), want = v * p.toEnglish;
                    worst = std::max(worst, std::fabs((p.log ? std::pow(10.0, got) : got) / want - 1.0));
                    ++checked;
                }
                EXPECT_LE(worst, p.bound) << glycols[g] << " " << p.table << " at " << x << " %";
            }
    EXPECT_GT(checked, 4000);
    // The freezing point: the root of the freezing curve at the concentration.
    for (int g = 1; g <= 2; ++g) {
        std::ifstream in(stdtest::sourceDir() + "/data/plant/glycol/" + glycols[g] + "_tfreeze.tsv");
        std::string line;
        std::getline(in, line);
        const int n = f[fl::kLength + static_cast<std::size_t>(fl::kFreezeCurve) +
                        (g == 1 ? 0 : 10 * fl::kLength)];  // the first propylene and the first ethylene record
        auto cu = [&](double t) { return coef(n, 1) + coef(n, 2) * t + coef(n, 3) * t * t + coef(n, 4) * t * t * t; };
        for (double x, tf; in >> x >> tf;) {
            double lo = lim(n, cv::kXMin), hi = lim(n, cv::kXMax);
            for (int k = 0; k < 80; ++k) (cu(0.5 * (lo + hi)) > x ? lo : hi) = 0.5 * (lo + hi);
            EXPECT_NEAR(0.5 * (lo + hi), 1.8 * tf + 32.0, 0.5 * 1.8) << glycols[g] << " at " << x << " %";
        }
    }
}

// A glycol loop's concentration must lie within the published tables' range.
TEST(StandardLoops, GlycolConcentrationsOutsideTheTablesAreRefused) {
    for (const char* loop : {"FLUID = PROPYLENE-GLYCOL ANTI-FREEZE-CONC = 10", "FLUID = PROPYLENE-GLYCOL ANTI-FREEZE-CONC = 58",
                             "FLUID = ETHYLENE-GLYCOL ANTI-FREEZE-CONC = 57", "FLUID = METHANOL ANTI-FREEZE-CONC = 20"}) {
        const Written w = write(std::string("\"G\" = CIRCULATION-LOOP TYPE = CHW ") + loop + " ..\n");
        EXPECT_FALSE(w.file.ok()) << loop;
        EXPECT_TRUE(w.hasError("G", std::string(loop).find("METHANOL") != std::string::npos ? "FLUID" : "ANTI-FREEZE-CONC")) << loop;
    }
}

// The curve count of the pointer record covers every curve written: the
// furnace's default part-load curve, the pumps' two defaults, the water's
// eight and the coils' six (the furnace's and the pumps' defaults once
// shared keys, so the count fell one short of the curves).
TEST(StandardLoops, TheCurveCountCoversEveryDefaultCurve) {
    const Written w = write(R"(
"P1" = PUMP ..
"Hw" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = "P1" ..
"Air" = SYSTEM TYPE = SUM HEAT-SOURCE = FURNACE HW-LOOP = "Hw" ZONE-HEAT-SOURCE = HOT-WATER ..
"Box-Z" = ZONE SPACE = "Box" ..
)");
    ASSERT_TRUE(w.file.ok()) << (w.file.errors.empty() ? "" : w.file.errors[0].message);
    const std::size_t curves = w.curves.size() / static_cast<std::size_t>(ar::kCurveLength);
    EXPECT_EQ(curves, 1u + 2u + 8u + 6u);
    int pointerRecords = 0;
    for (std::size_t r = static_cast<std::size_t>(w.file.hvacFirst - 1); r < w.file.records.size(); ++r)
        if (w.file.records[r].size() == static_cast<std::size_t>(ar::ptr::kWords) && pointerRecords++ == 0) {
            EXPECT_EQ(w.file.records[r][ar::ptr::kNcurve - 1], static_cast<std::int32_t>(curves));
        }
    EXPECT_GE(pointerRecords, 1);
}

}  // namespace

// A water-side economizer: the WSE-LOOP a system names is its economizer
// coil's loop (system word 181, and its zones' coil word 165 unless a zone
// names its own) and sets its economizer code (word 65) to 1, which the
// design and the plant's coil sizing go by; a zone's own WSE-LOOP sets its
// system's code as well; without one the code stays 0. The loop numbers are
// the CW loop's 1 and the WLHP loop's 2.
TEST(StandardLoops, WaterSideEconomizerLoopAndCode) {
    struct Case {
        const char* name;
        const char* system;
        const char* zone;
        int sysLoop, zoneLoop, code;
    };
    const Case cases[] = {
        {"system", "WSE-LOOP = \"Cw\"", "", 1, 1, 1},
        {"zone only", "", "WSE-LOOP = \"Wl\"", 0, 2, 1},
        {"none", "", "", 0, 0, 0},
    };
    for (const Case& k : cases) {
        const Written w = write(std::string("\"Cw\" = CIRCULATION-LOOP TYPE = CW ..\n"
                                            "\"Wl\" = CIRCULATION-LOOP TYPE = WLHP ..\n"
                                            "\"Air\" = SYSTEM TYPE = PSZ ") +
                                k.system + " ..\n\"Box-Z\" = ZONE SPACE = \"Box\" " + k.zone + " ..\n");
        ASSERT_TRUE(w.file.ok()) << k.name << ": " << (w.file.errors.empty() ? "" : w.file.errors[0].message);
        ASSERT_GE(w.systems.size(), static_cast<std::size_t>(ar::kSystemLength));
        EXPECT_EQ(w.systems[181], k.sysLoop) << k.name;
        EXPECT_EQ(w.zones[165], k.zoneLoop) << k.name;
        EXPECT_EQ(w.systems[static_cast<std::size_t>(ar::sys::kWaterEconomizer)], k.code) << k.name;
        EXPECT_EQ(w.systems[static_cast<std::size_t>(engine::plantwords::coil::sys::kEconomizer)], k.code) << k.name;
    }
    // A loop that cannot take the coil's heat is refused.
    const Written bad = write("\"Hw\" = CIRCULATION-LOOP TYPE = HW ..\n"
                              "\"Air\" = SYSTEM TYPE = PSZ WSE-LOOP = \"Hw\" ..\n\"Box-Z\" = ZONE SPACE = \"Box\" ..\n");
    EXPECT_TRUE(bad.hasError("Air", "WSE-LOOP"));
}
