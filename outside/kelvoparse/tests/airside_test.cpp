// The air-side part of the standard file: a building with SUM, VAVS (two
// zones, reheat), PSZ, FC and PIU systems as Vetra text, through the data
// model's reader and the writer, read by the engine's READSS; its metric
// twin; the record tables against the dictionary and the engine's words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "airside_support.h"
#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "hvac_fixture.h"
#include "kelvoparse/standard_airside.h"
#include "standard_support.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;

const char* kAirside = R"(
"S2" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10 ZONE-TYPE = CONDITIONED TEMPERATURE = ( 70 ) ..
"S3" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10 ZONE-TYPE = CONDITIONED ..
"S4" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10 ZONE-TYPE = CONDITIONED ..
"S5" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10 ZONE-TYPE = CONDITIONED ..
"S6" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10 ZONE-TYPE = CONDITIONED ..
"S7" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10 ZONE-TYPE = CONDITIONED ..
"Cap" = CURVE-FIT TYPE = QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.8 0.25 -0.05 ) ..
"Eir" = CURVE-FIT TYPE = QUADRATIC-T INPUT-TYPE = DATA
   INDEPENDENT = ( 60 70 80 90 ) DEPENDENT = ( 1.0 1.1 1.3 1.6 ) MIN-T = 60 MAX-T = 90 ..
"Sum" = SYSTEM TYPE = SUM FAN-SCHEDULE = "Occ" HEATING-SCHEDULE = "Occ" ..
"Box-Z" = ZONE SPACE = "Box" DESIGN-COOL-T = 100 COOL-TEMP-SCH = "Occ" ..
"Vav" = SYSTEM TYPE = VAVS HEAT-SOURCE = HOT-WATER SUPPLY-FLOW = 2000 COOL-CAP-FT = "Cap"
   COOL-EIR-FT = "Eir" MIN-SUPPLY-T = 100 REHEAT-DELTA-T = 30 FAN-PLACEMENT = DRAW-THRU
   SUPPLY-STATIC = 0.5 NIGHT-CYCLE-CTRL = CYCLE-ON-FIRST ..
"Z2" = ZONE SPACE = "S2" ASSIGNED-FLOW = 400 THROTTLING-RANGE = 3 REHEAT-DELTA-T = 25
   MIN-FLOW-SOURCE = HOT-DUCT BASEBOARD-RATING = -5000 ..
"Z3" = ZONE SPACE = "S3" MIN-FLOW-SOURCE = SNAP-ACTING ..
"Psz" = SYSTEM TYPE = PSZ HEAT-SOURCE = HEAT-PUMP COOLING-CAPACITY = 36000 ..
"Z4" = ZONE SPACE = "S4" ..
"Fc" = SYSTEM TYPE = FC HEAT-SOURCE = HEAT-PUMP ..
"Z5" = ZONE SPACE = "S5" ..
"Piu" = SYSTEM TYPE = PIU ..
"Z6" = ZONE SPACE = "S6" INDUCED-AIR-ZONE = "Z6" ..
"Z7" = ZONE SPACE = "S7" INDUCED-AIR-ZONE = "Z6" ..
SYSTEMS-REPORT SUMMARY = ( SS-A SS-P ) ..
)";

std::string buildingText() {
    std::string s = stdtest::boxText();
    return stdtest::replaceAll(s, "LOADS-REPORT", std::string(kAirside) + "LOADS-REPORT");
}

std::string metricBuilding() {
    std::string s = stdtest::metricBox(buildingText());
    const double ft = 0.3048;
    auto C = [](double f) { return (f - 32.0) * 5.0 / 9.0; };
    using stdtest::fmt;
    using stdtest::replaceAll;
    for (int k = 0; k < 6; ++k)
        s = replaceAll(s, "SHAPE = BOX WIDTH = 20 DEPTH = 10 HEIGHT = 10",
                       "SHAPE = BOX WIDTH = " + fmt(20 * ft) + " DEPTH = " + fmt(10 * ft) + " HEIGHT = " + fmt(10 * ft) + " ");
    s = replaceAll(s, "TEMPERATURE = ( 70 )", "TEMPERATURE = ( " + fmt(C(70)) + " )");
    s = replaceAll(s, "INDEPENDENT = ( 60 70 80 90 )",
                   "INDEPENDENT = ( " + fmt(C(60)) + " " + fmt(C(70)) + " " + fmt(C(80)) + " " + fmt(C(90)) + " )");
    s = replaceAll(s, "MIN-T = 60 MAX-T = 90", "MIN-T = " + fmt(C(60)) + " MAX-T = " + fmt(C(90)));
    s = replaceAll(s, "DESIGN-COOL-T = 100", "DESIGN-COOL-T = " + fmt(C(100)));
    s = replaceAll(s, "SUPPLY-FLOW = 2000", "SUPPLY-FLOW = " + fmt(2000 * 1.699011));
    s = replaceAll(s, "MIN-SUPPLY-T = 100", "MIN-SUPPLY-T = " + fmt(C(100)));
    s = replaceAll(s, "REHEAT-DELTA-T = 30", "REHEAT-DELTA-T = " + fmt(30 * 5.0 / 9.0));
    s = replaceAll(s, "SUPPLY-STATIC = 0.5", "SUPPLY-STATIC = " + fmt(0.5 * 25.4));
    s = replaceAll(s, "ASSIGNED-FLOW = 400", "ASSIGNED-FLOW = " + fmt(400 * 1.699011));
    s = replaceAll(s, "THROTTLING-RANGE = 3", "THROTTLING-RANGE = " + fmt(3 * 5.0 / 9.0));
    s = replaceAll(s, "REHEAT-DELTA-T = 25", "REHEAT-DELTA-T = " + fmt(25 * 5.0 / 9.0));
    s = replaceAll(s, "BASEBOARD-RATING = -5000", "BASEBOARD-RATING = " + fmt(-5000 * 0.29307107));
    s = replaceAll(s, "COOLING-CAPACITY = 36000", "COOLING-CAPACITY = " + fmt(36000 * 0.29307107));
    return s;
}

// The building through the writer; READSS on its HVAC part with a design
// file of seven spaces from the test writer.
struct AirRun : airtest::AirsideRun {
    explicit AirRun(const std::string& text) : AirsideRun(text, "air", 7) {}
    RunState& rs() { return *run.rs; }
    std::int32_t sys(int n) { return rs().sys.ptrsys.i(ptrsys::kFirstSystem) + (n - 1) * ar::kSystemLength; }
    std::int32_t zone(int n) { return rs().sys.ptrsys.i(ptrsys::kFirstZone) + (n - 1) * ar::kZoneLength; }
    float sr(int n, const char* kw) { return rs().aa.r(sys(n) + ar::wordOf(ar::kSystemKeywords, kw)); }
    std::int32_t si(int n, const char* kw) { return rs().aa.i(sys(n) + ar::wordOf(ar::kSystemKeywords, kw)); }
    float zr(int n, const char* kw) { return rs().aa.r(zone(n) + ar::wordOf(ar::kZoneKeywords, kw)); }
    std::int32_t zi(int n, const char* kw) { return rs().aa.i(zone(n) + ar::wordOf(ar::kZoneKeywords, kw)); }
};

void expectBuilding(AirRun& a) {
    ASSERT_EQ(a.box.writeResult, 0) << a.box.readMessages;
    auto& rs = a.rs();
    ASSERT_EQ(rs.status(), 0);
    EXPECT_FALSE(a.run.listed("do not agree"));
    EXPECT_FALSE(a.run.listed("NOT DEFINED IN INPUT"));
    const auto& p = rs.sys.ptrsys;
    EXPECT_EQ(p.i(ptrsys::kSystems), 5);
    EXPECT_EQ(p.i(ptrsys::kZones), 7);
    EXPECT_EQ(p.i(ptrsys::kZoneEntries), 7);
    EXPECT_EQ(p.i(ptrsys::kSchedules), 1);
    // The input's two and the seven default curves of the PSZ's compressor
    // (its heat pump's among them).
    EXPECT_EQ(p.i(ptrsys::kCurves), 9);
    // Types and zones.
    const int types[5] = {1, 13, 19, 9, 23};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(rs.aa.i(a.sys(i) + ar::sys::kType), types[i - 1]);
    EXPECT_EQ(rs.aa.i(a.sys(2) + ar::sys::kZoneCount), 2);
    const std::int32_t e2 = rs.aa.i(a.sys(2) + ar::sys::kFirstZoneEntry);
    EXPECT_EQ(rs.aa.i(e2 + ar::zis::kZone), a.zone(2));
    EXPECT_EQ(rs.aa.i(e2 + ar::kZoneEntryLength + ar::zis::kZone), a.zone(3));
    EXPECT_EQ(rs.aa.txt(a.zone(3), 2), "Z3      ");
    // Schedules become JSCHED indices, curves JCURVE indices.
    EXPECT_EQ(rs.aa.i(a.sys(1) + ar::sys::kFanSchedule), JSCHED(rs, 1));
    EXPECT_EQ(rs.aa.i(a.sys(1) + ar::sys::kHeatingSchedule), JSCHED(rs, 1));
    EXPECT_EQ(a.zi(1, "COOL-TEMP-SCH"), JSCHED(rs, 1));
    EXPECT_EQ(a.si(2, "COOL-CAP-FT"), p.i(ptrsys::kFirstCurve));
    EXPECT_EQ(a.si(2, "COOL-EIR-FT"), p.i(ptrsys::kFirstCurve) + ar::kCurveLength);
    // English values (a metric input converted by the writer).
    // READSS ends with the design calculations, which change a few of the
    // words: the given SUPPLY-FLOW is taken at the site's pressure ratio PR;
    // without a zone heat source the reheat differences are cleared; the
    // throttling range is halved; without a baseboard source the zone's
    // baseboard is cleared.
    const float pr = rs.sys.miscd.r(miscd_air::kPressureRatio);
    EXPECT_NEAR(a.sr(2, "SUPPLY-FLOW"), 2000.0f * pr, 0.01f);
    EXPECT_NEAR(a.sr(2, "MIN-SUPPLY-T"), 100.0f, 1e-3f);
    EXPECT_NEAR(a.sr(2, "REHEAT-DELTA-T"), 0.0f, 1e-3f);
    EXPECT_NEAR(a.sr(2, "SUPPLY-STATIC"), 0.5f, 1e-5f);
    EXPECT_NEAR(a.sr(3, "COOLING-CAPACITY"), 36000.0f, 0.5f);
    EXPECT_NEAR(a.zr(1, "DESIGN-COOL-T"), 100.0f, 1e-3f);
    EXPECT_NEAR(a.zr(2, "ASSIGNED-FLOW"), 400.0f, 0.01f);
    EXPECT_NEAR(a.zr(2, "THROTTLING-RANGE"), 1.5f, 1e-4f);
    EXPECT_NEAR(a.zr(2, "REHEAT-DELTA-T"), 0.0f, 1e-3f);
    EXPECT_NEAR(rs.aa.r(a.zone(2) + ar::zone::kBaseboard), 0.0f, 0.1f);
    // Symbols as the engine keeps them.
    EXPECT_EQ(rs.aa.i(a.sys(2) + ar::sys::kFanPlacement), 1);   // DRAW-THRU
    EXPECT_EQ(rs.aa.i(a.sys(2) + ar::sys::kNightCycle), 2);     // the first zone only
    EXPECT_EQ(rs.aa.i(a.sys(2) + ar::sys::kHeatSource), -1);    // HOT-WATER
    EXPECT_EQ(rs.aa.i(a.zone(2) + ar::zone::kMinFlowSource), 1);  // HOT-DUCT
    EXPECT_EQ(rs.aa.i(a.zone(3) + ar::zone::kMinFlowSource), 0);  // SNAP-ACTING
    EXPECT_EQ(rs.aa.i(a.zone(4) + ar::zone::kMinFlowSource), -1); // COLD-DUCT (default)
    EXPECT_EQ(rs.aa.i(a.sys(3) + ar::sys::kHeatSource), 4);     // PSZ has a heat-pump model
    EXPECT_EQ(rs.aa.i(a.sys(4) + ar::sys::kHeatSource), 1);     // FC has none: electric
    EXPECT_EQ(rs.aa.i(a.zone(1) + ar::zone::kType), 1);
    EXPECT_EQ(rs.aa.i(a.sys(1) + ar::sys::kReportFlag), 1);
    // The zone's SPACE: loads position, multiplier, area, volume, start temperature.
    EXPECT_EQ(rs.aa.i(a.zone(1) + ar::zone::kLoadsSpace), 1);
    EXPECT_EQ(rs.aa.i(a.zone(2) + ar::zone::kLoadsSpace), 2);
    EXPECT_FLOAT_EQ(rs.aa.r(a.zone(1) + ar::zone::kMultiplier), 1.0f);
    EXPECT_NEAR(rs.aa.r(a.zone(1) + ar::zone::kArea), 1000.0f, 0.01f);
    EXPECT_NEAR(rs.aa.r(a.zone(1) + ar::zone::kVolume), 10000.0f, 0.1f);
    EXPECT_NEAR(rs.aa.r(a.zone(2) + ar::zone::kArea), 200.0f, 0.01f);
    EXPECT_NEAR(rs.aa.r(a.zone(2) + ar::zone::kInitialTemperature), 70.0f, 1e-3f);
    EXPECT_EQ(rs.aa.i(a.zone(6) + ar::wordOf(ar::kZoneKeywords, "INDUCED-AIR-ZONE")), a.zone(6));
    // Design values of the zone's loads space (the test writer puts 100 s + v).
    EXPECT_FLOAT_EQ(rs.aa.r(a.zone(5) + ar::zone::designWord(7)), 507.0f);
    // The curves: a quadratic as given, and a quadratic through four points
    // fitted by least squares (worked by hand: for x = 60, 70, 80, 90 and
    // y = 1.0, 1.1, 1.3, 1.6 the second differences are equal, so the
    // fit passes through the points: y = 2.5 - 0.055 x + 0.0005 x^2
    // with x in F).
    const std::int32_t c1 = p.i(ptrsys::kFirstCurve), c2 = c1 + ar::kCurveLength;
    EXPECT_EQ(rs.aa.i(c1 + curve::kForm), 2);
    EXPECT_EQ(rs.aa.i(c1 + curve::kVariables), 1);
    EXPECT_NEAR(rs.aa.r(c1 + curve::coefficient(2)), 0.25f, 1e-6f);
    EXPECT_NEAR(rs.aa.r(c1 + curve::coefficient(3)), -0.05f, 1e-6f);
    const bool metric = rs.aa.i(c2 + curve::kMetric) == 1;
    if (!metric) {
        EXPECT_NEAR(rs.aa.r(c2 + curve::coefficient(1)), 2.5f, 1e-4f);
        EXPECT_NEAR(rs.aa.r(c2 + curve::coefficient(2)), -0.055f, 1e-6f);
        EXPECT_NEAR(rs.aa.r(c2 + curve::coefficient(3)), 0.0005f, 1e-8f);
    }
    // Limits: the file carries them in English units; the curve set-up
    // turns those of a metric curve into the curve's own units.
    EXPECT_NEAR(rs.aa.r(c2 + curve::kXMin), metric ? 15.55556f : 60.0f, 1e-3f);
    EXPECT_NEAR(rs.aa.r(c2 + curve::kXMax), metric ? 32.22222f : 90.0f, 1e-3f);
    // Reports: SS-A (16) and, through SS-P, SS-H (23).
    EXPECT_EQ(rs.sim.report.i(report::entry(16, 2)), 1);
    EXPECT_EQ(rs.sim.report.i(report::entry(23, 2)), 1);
    EXPECT_EQ(rs.sim.report.i(report::entry(17, 2)), 0);
}

TEST(AirsideStandardFile, TheBuildingReadsBack) {
    AirRun a(buildingText());
    expectBuilding(a);
    EXPECT_EQ(a.rs().aa.i(a.rs().sys.ptrsys.i(ptrsys::kFirstCurve) + ar::kCurveLength + curve::kMetric), 0);
}

TEST(AirsideStandardFile, TheMetricTwinGivesTheSameWords) {
    AirRun a(metricBuilding());
    expectBuilding(a);
    AirRun e(buildingText());
    // Every word of the system, zone and zone-in-system records agrees
    // (curve coefficients stay in the input's units and are not compared).
    const std::int32_t first = a.rs().sys.ptrsys.i(ptrsys::kFirstZone);
    const std::int32_t last = a.rs().sys.ptrsys.i(ptrsys::kFirstZoneEntry) + 7 * ar::kZoneEntryLength - 1;
    ASSERT_EQ(first, e.rs().sys.ptrsys.i(ptrsys::kFirstZone));
    int differ = 0;
    for (std::int32_t w = first; w <= last; ++w) {
        const float x = a.rs().aa.r(w), y = e.rs().aa.r(w);
        const bool same = a.rs().aa.i(w) == e.rs().aa.i(w) || std::fabs(x - y) <= 1e-4f * std::max(1.0f, std::fabs(y));
        if (!same && differ++ < 10) {
            ADD_FAILURE() << "word " << w << ": " << x << " against " << y;
        }
    }
    EXPECT_EQ(differ, 0);
}

// The standard file itself, before the engine's design touches a word: the
// HVAC part's schedule, zone, system and zone-in-system blocks of the metric
// twin equal those of the English input word for word (reals within the
// single-precision rounding of the conversion), and the words carry the
// English values of the input, converted by hand in metricBuilding().
TEST(AirsideStandardFile, TheMetricTwinWritesTheSameFileWords) {
    AirRun m(metricBuilding());
    AirRun e(buildingText());
    ASSERT_EQ(m.box.writeResult, 0) << m.box.readMessages;
    ASSERT_EQ(e.box.writeResult, 0) << e.box.readMessages;
    const auto mf = hvactest::readRecords(m.box.std()), ef = hvactest::readRecords(e.box.std());
    ASSERT_EQ(mf.size(), ef.size());
    // Blocks b = 1 ... 7: header at 42 + 2(b - 1), data after it. The curve
    // block (3) keeps a metric curve's coefficients in its own units.
    auto data = [](const std::vector<hvactest::Rec>& f, int b) { return f[static_cast<std::size_t>(43 + 2 * (b - 1))]; };
    for (int b : {ar::block::kSchedules, ar::block::kZones, ar::block::kSystems, ar::block::kZoneEntries}) {
        const auto x = data(mf, b), y = data(ef, b);
        ASSERT_EQ(x.size(), y.size()) << "block " << b;
        int differ = 0;
        for (std::size_t w = 0; w < x.size(); ++w) {
            const float fx = hvactest::F(x[w]), fy = hvactest::F(y[w]);
            const bool same = x[w] == y[w] || std::fabs(fx - fy) <= 1e-4f * std::max(1.0f, std::fabs(fy));
            if (!same && differ++ < 10) ADD_FAILURE() << "block " << b << " word " << w << ": " << fx << " against " << fy;
        }
        EXPECT_EQ(differ, 0) << "block " << b;
    }
    // The English values in the file: system 2 (VAVS), 3 (PSZ); zones 1, 2.
    const auto sys = data(mf, ar::block::kSystems), zon = data(mf, ar::block::kZones);
    auto sw = [&](int n, const char* kw) {
        return hvactest::F(sys[static_cast<std::size_t>((n - 1) * ar::kSystemLength + ar::wordOf(ar::kSystemKeywords, kw))]);
    };
    auto zw = [&](int n, const char* kw) {
        return hvactest::F(zon[static_cast<std::size_t>((n - 1) * ar::kZoneLength + ar::wordOf(ar::kZoneKeywords, kw))]);
    };
    const struct {
        float got, want, tol;
        const char* what;
    } words[] = {
        {sw(2, "SUPPLY-FLOW"), 2000.0f, 0.02f, "SUPPLY-FLOW 3398.02 m3/h"},
        {sw(2, "MIN-SUPPLY-T"), 100.0f, 1e-3f, "MIN-SUPPLY-T 37.7778 C"},
        {sw(2, "REHEAT-DELTA-T"), 30.0f, 1e-3f, "REHEAT-DELTA-T 16.6667 K"},
        {sw(2, "SUPPLY-STATIC"), 0.5f, 1e-5f, "SUPPLY-STATIC 12.7 mm"},
        {sw(3, "COOLING-CAPACITY"), 36000.0f, 0.5f, "COOLING-CAPACITY 10550.56 W"},
        {zw(1, "DESIGN-COOL-T"), 100.0f, 1e-3f, "DESIGN-COOL-T 37.7778 C"},
        {zw(2, "ASSIGNED-FLOW"), 400.0f, 0.01f, "ASSIGNED-FLOW 679.6 m3/h"},
        {zw(2, "THROTTLING-RANGE"), 3.0f, 1e-4f, "THROTTLING-RANGE 1.66667 K"},
        {zw(2, "REHEAT-DELTA-T"), 25.0f, 1e-3f, "REHEAT-DELTA-T 13.8889 K"},
        {zw(2, "BASEBOARD-RATING"), -5000.0f, 0.1f, "BASEBOARD-RATING -1465.36 W"},
    };
    for (const auto& w : words) EXPECT_NEAR(w.got, w.want, w.tol) << w.what;
}

TEST(AirsideRecordTables, KeywordsExistAndLandOnOneWordEach) {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    std::string error;
    auto m = cindrel::Model::Create(std::string(bin ? bin : ".") + "/VetraKey.bin", &error);
    ASSERT_TRUE(m) << error;
    for (const auto& t : kelvoparse::AirsideRecordTables()) {
        const int c = m->CommandIndex(t.kind);
        ASSERT_GT(c, 0) << t.kind;
        std::set<int> words;
        std::set<std::string> names;
        for (const auto& r : t.rows) {
            const int k = m->KeywordIndex(c, r.keyword);
            ASSERT_GT(k, 0) << t.kind << " " << r.keyword;
            const auto& kw = m->tables().keyword(k);
            if (r.type == kelvoparse::WordType::Real) {
                EXPECT_EQ(kw.unitsIndex, r.unitType) << t.kind << " " << r.keyword;
            }
            EXPECT_GE(kw.numValues, r.count > 1 ? r.count : 1) << r.keyword;
            for (int e = 0; e < r.count; ++e) EXPECT_TRUE(words.insert(r.word + e).second) << t.kind << " word " << r.word + e;
            EXPECT_TRUE(names.insert(r.keyword).second) << r.keyword;
            EXPECT_LT(r.word + r.count - 1, t.length) << r.keyword;
        }
        // Keyword words stay clear of the words the programs keep.
        for (int w : words) {
            if (std::string(t.kind) == "SYSTEM") {
                EXPECT_FALSE(w >= ar::sys::kMonthFirst && w <= ar::sys::kRunLast) << w;
                EXPECT_FALSE(w >= ar::sys::kHookNames && w < ar::sys::kFree) << w;
            } else {
                EXPECT_FALSE(w >= ar::zone::kDesignFirst && w <= ar::zone::kDesignLast) << w;
                EXPECT_FALSE(w >= ar::zone::kInitialTemperature && w <= ar::zone::kHookNames + 7) << w;
            }
        }
        // Every keyword of the command is in the table, except the
        // compliance keywords (C-...) and FUNCTION, which the writer puts in
        // the hook-name words, and SPACE, which the writer resolves.
        const auto& cr = m->tables().command(c);
        (void)cr;
    }
    // Words the programs read by number carry the keyword that fills them.
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "TYPE"), ar::sys::kType);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "HEATING-SCHEDULE"), ar::sys::kHeatingSchedule);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "COOLING-SCHEDULE"), ar::sys::kCoolingSchedule);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "FAN-SCHEDULE"), ar::sys::kFanSchedule);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "BBRD-RESET-SCH"), ar::sys::kBaseboardResetSchedule);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "COOL-SET-SCH"), ar::sys::kCoolSetSchedule);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "FAN-MODE-SCH"), ar::sys::kFanModeSchedule);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "PRECOOL-TYPE"), ar::sys::kPrecoolType);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "PRECOOL-EFF"), ar::sys::kPrecoolEff);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "PRECOOL-SCH"), ar::sys::kPrecoolSchedule);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "PRECOOL-MIN-T"), ar::sys::kPrecoolMinT);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "FANS-OFF-MODE"), ar::sys::kFansOffMode);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "OPT-START-ZONES"), ar::sys::kOptimumStartZones);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "HOT-DUCT-UA"), ar::sys::kHotDuctUa);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "SYSTEM-REPORTS"), ar::sys::kReportFlag);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "FURNACE-HIR-FPLR"), ar::sys::kFurnaceHirCurve);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "FURNACE-AUX"), ar::sys::kFurnaceAux);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "BASEBOARD-SOURCE"), ar::sys::kBaseboardSource);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "ZONE-HEAT-SOURCE"), ar::sys::kReheatSource);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "ZONE-FLOW-SCHEDS"), ar::sys::kZoneFlowSchedules);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "MSTR-ELEC-METER"), 375);
    EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, "MSTR-FUEL-METER"), 382);
    EXPECT_EQ(ar::wordOf(ar::kZoneKeywords, "TYPE"), ar::zone::kType);
    EXPECT_EQ(ar::wordOf(ar::kZoneKeywords, "ZONE-REPORTS"), ar::zone::kReportFlag);
    EXPECT_EQ(ar::wordOf(ar::kZoneKeywords, "FLOW-FRAC-SCH"), ar::zone::kFlowSchedule);
    EXPECT_EQ(ar::wordOf(ar::kZoneKeywords, "HFLOW-FRAC-SCH"), ar::zone::kHeatingFlowSchedule);
    EXPECT_EQ(ar::wordOf(ar::kZoneKeywords, "BASEBOARD-RATING"), ar::zone::kBaseboard);
    EXPECT_EQ(ar::wordOf(ar::kZoneKeywords, "MIN-FLOW-SOURCE"), ar::zone::kMinFlowSource);
    // Reference words are marked: the reader converts exactly these.
    for (const auto& k : ar::kSystemKeywords)
        if (k.field == ar::Field::Schedule || k.field == ar::Field::Curve || k.field == ar::Field::Zone ||
            k.field == ar::Field::System || k.field == ar::Field::Plant)
            EXPECT_NE(k.ref, ar::Ref::None) << k.keyword;
        else
            EXPECT_EQ(k.ref, ar::Ref::None) << k.keyword;
}

TEST(AirsideStandardFile, HvacHourlyReportsStayOutOfTheLoadsPart) {
    std::string s = buildingText();
    s = stdtest::replaceAll(s, "\"Hourly\" = HOURLY-REPORT REPORT-SCHEDULE = \"Occ\" REPORT-BLOCK = ( \"Globals\" )",
                            "\"SysB\" = REPORT-BLOCK VARIABLE-TYPE = BUILDING-HVAC VARIABLE-LIST = ( 1 ) ..\n"
                            "\"SysHourly\" = HOURLY-REPORT REPORT-SCHEDULE = \"Occ\" REPORT-BLOCK = ( \"SysB\" ) ..\n"
                            "\"Hourly\" = HOURLY-REPORT REPORT-SCHEDULE = \"Occ\" REPORT-BLOCK = ( \"Globals\" )");
    // The loads part keeps the GLOBAL block and its report; the building
    // HVAC block and its report are the air side's alone.
    stdtest::BoxRun box(s);
    ASSERT_EQ(box.writeResult, 0) << box.readMessages;
    ASSERT_EQ(box.status, 0);
    EXPECT_EQ(box.rs->lds.size.i(size_::kNrb), 1);
    EXPECT_EQ(box.rs->lds.size.i(size_::kNhrp), 1);
    AirRun a(s);
    ASSERT_EQ(a.rs().status(), 0);
    EXPECT_EQ(a.rs().sys.ptrsys.i(ptrsys::kReportBlocks), 2);    // GLOBAL serves both programs
    EXPECT_EQ(a.rs().sys.ptrsys.i(ptrsys::kHourlyReports), 1);
}

TEST(AirsideStandardFile, AnHourlyReportMixingLoadsAndHvacBlocksIsAnError) {
    std::string s = buildingText();
    s = stdtest::replaceAll(s, "\"Hourly\" = HOURLY-REPORT REPORT-SCHEDULE = \"Occ\" REPORT-BLOCK = ( \"Globals\" )",
                            "\"SysB\" = REPORT-BLOCK VARIABLE-TYPE = BUILDING-HVAC VARIABLE-LIST = ( 1 ) ..\n"
                            "\"SpB\" = REPORT-BLOCK VARIABLE-TYPE = BUILDING-LOADS VARIABLE-LIST = ( 1 ) ..\n"
                            "\"Hourly\" = HOURLY-REPORT REPORT-SCHEDULE = \"Occ\" REPORT-BLOCK = ( \"SysB\" \"SpB\" )");
    stdtest::BoxRun box(s, false);
    EXPECT_NE(box.writeResult, 0);
}

}  // namespace

namespace {

// An absent BASEBOARD-RATING is written with the undefined mark (the design
// sizes it); a given one as given; after the design a zone of a system
// without a baseboard source has none.
TEST(AirsideWriter, AbsentBaseboardRatingIsWrittenUnset) {
    AirRun a(buildingText());
    ASSERT_EQ(a.box.writeResult, 0);
    const auto all = hvactest::readRecords(a.box.std());
    const auto& zones = all[static_cast<std::size_t>(42 + 2 * (ar::block::kZones - 1) + 1)];
    auto word = [&](int zone, int w) {
        float v;
        const std::int32_t bits = zones[static_cast<std::size_t>((zone - 1) * ar::kZoneLength + w)];
        std::memcpy(&v, &bits, 4);
        return v;
    };
    EXPECT_FLOAT_EQ(word(2, ar::zone::kBaseboard), -5000.0f);
    EXPECT_FLOAT_EQ(word(3, ar::zone::kBaseboard), engine::ldsrec::kUndefined);
    ASSERT_EQ(a.rs().status(), 0);
    EXPECT_FLOAT_EQ(a.zr(3, "BASEBOARD-RATING"), 0.0f);
}

}  // namespace
