// The plant section of the standard file: meters, the parameters, equipment
// control and load management from Vetra text, checked word by word against
// the input, read back by the engine's plant reader, and compared with an
// independent Python reader of the section.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/report.h"
#include "engine/messages.h"
#include "engine/eco/words.h"
#include "engine/plant.h"
#include "engine/plt/boiler.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/services.h"
#include "platform/msgbox.h"
#include "standard_support.h"

namespace {

namespace pw = engine::plantwords;
using stdtest::fs::path;

const char* kPlantText = R"(
"Utility" = ELEC-METER TYPE = UTILITY EXTERIOR-POWER = 2 EXTERIOR-SCH = "Occ"
   EXTERIOR-EU = EXT-USAGE SOURCE-SITE-EFF = 0.35 XFORMER-CAPACITY = 100 ..
"Sub" = ELEC-METER TYPE = SUB-METER PARENT-METER = "Utility"
   INTERIOR-POWER = ( 1.5 0 3 ) INTERIOR-SCH = ( "Occ" "Occ" "Occ" )
   INTERIOR-EU = ( MISC-EQUIP MISC-EQUIP TASK-LIGHTS ) ..
"Gas" = FUEL-METER TYPE = LPG INTERIOR-POWER = ( 50000 ) INTERIOR-SCH = ( "Occ" )
   INTERIOR-EU = ( DOMEST-HOT-WTR ) ..
"EC" = EQUIP-CTRL METER = "Utility" LOAD-RANGES = ( 0.5 1 ) LOAD-SHARING = PROPORTIONAL ..
"LM" = LOAD-MANAGEMENT TRIGGER-TYPE = SCHEDULE TRIGGER-SCH = "Occ"
   GROUP-LIMITS = ( 1 0.5 ) GROUP-PRIORITY = ( 2 1 ) EQUIP-CTRL-1 = ( "EC" ) ..
PLANT-PARAMETERS LOAD-TOLERANCE = 0.002 ..
MASTER-METERS TDV-EXCLUDED-EU = ( EXT-USAGE LIGHTS ) ..
PLANT-REPORT SUMMARY = ( PS-E PS-F BEPS PS-A PS-B ) ..
)";

using stdtest::real;
using stdtest::withPlant;

// The plant section written, with the words of the air-side blocks before it.
struct Written : stdtest::PlantWritten {
    std::int32_t airWords = 0;  // work-array words of the air-side blocks before the plant's
};

Written write(const std::string& text) {
    Written w;
    static_cast<stdtest::PlantWritten&>(w) = stdtest::writePlant(text, "plant");
    // The plant's first indices follow the seven air-side blocks (header {b, n}, then n words).
    for (int b = 0; b < 7; ++b) w.airWords += w.file.records[static_cast<std::size_t>(w.file.hvacFirst - 1 + 2 * b)][1];
    return w;
}

// Record i (1-based) of kind k in the section's block k.
std::vector<std::int32_t> recordOf(const Written& w, int kind, int i, int length) {
    const auto& b = w.plant[static_cast<std::size_t>(2 * kind - 1)];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * length, b.begin() + i * length);
}

std::string name(const std::vector<std::int32_t>& r) {
    std::string s(32, ' ');
    std::memcpy(s.data(), r.data(), 32);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(StandardPlant, KeywordsLandOnTheWordsThePlantReads) {
    const Written w = write(withPlant(kPlantText));
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    namespace m = pw::meter;
    const auto& fin = w.plant.back();
    ASSERT_EQ(fin.size(), 129u);
    EXPECT_EQ(fin[2 + 37 + 30 + 13 - 1], 3) << "three meters, no default ones";
    const auto u = recordOf(w, 13, 1, m::kLength);
    EXPECT_EQ(name(u), "Utility");
    EXPECT_EQ(u[m::kType], 3);
    EXPECT_EQ(u[m::kParent], 0);
    EXPECT_FLOAT_EQ(real(u[m::kFactor]), 1.0f);
    // Energy in kWh (unit type 139, labelled kWh in both systems), demand in kW.
    EXPECT_FLOAT_EQ(real(u[m::kEnergyUnit]), 139.0f);
    EXPECT_FLOAT_EQ(real(u[m::kDemandUnit]), 28.0f);
    EXPECT_FLOAT_EQ(real(u[m::kSourceDivisor]), 0.35f);
    EXPECT_FLOAT_EQ(real(u[m::kSet1Amount]), 2.0f);
    EXPECT_EQ(u[m::kSet1Schedule], 1);
    EXPECT_EQ(u[m::kSet1Category], 12);
    EXPECT_EQ(u[m::kSet1Amount + 1], 0);
    EXPECT_EQ(u[m::kOwnControl], 1) << "the EQUIP-CTRL whose METER names it";
    EXPECT_EQ(u[m::kPsfWanted], 1);
    EXPECT_FLOAT_EQ(real(u[m::kTransformerCapacity]), 100.0f);
    EXPECT_FLOAT_EQ(real(u[m::kLossFraction]), 0.0f);
    const auto s = recordOf(w, 13, 2, m::kLength);
    EXPECT_EQ(s[m::kParent], 1);
    // The zero amount is left out: 1.5 (MISC-EQUIP 3) and 3 (TASK-LIGHTS 2).
    EXPECT_FLOAT_EQ(real(s[m::kSet1Amount]), 1.5f);
    EXPECT_EQ(s[m::kSet1Category], 3);
    EXPECT_FLOAT_EQ(real(s[m::kSet1Amount + 1]), 3.0f);
    EXPECT_EQ(s[m::kSet1Category + 1], 2);
    EXPECT_EQ(s[m::kSet1Amount + 2], 0);
    const auto g = recordOf(w, 13, 3, m::kLength);
    EXPECT_EQ(g[m::kType], 4);
    EXPECT_EQ(g[m::kFuel], 2);
    // The plant's Btu, reported in MBtu: the factor 1e-6, held as its reciprocal.
    EXPECT_FLOAT_EQ(real(g[m::kFactor]), 1.0e6f);
    EXPECT_FLOAT_EQ(real(g[m::kEnergyUnit]), 50.0f);
    EXPECT_FLOAT_EQ(real(g[m::kSet1Amount]), 50000.0f) << "50,000 Btu/h in the plant's Btu/h";
    EXPECT_EQ(g[m::kSet1Category], 11);
    const auto opts = recordOf(w, 17, 1, pw::options::kLength);
    EXPECT_EQ(opts[pw::options::kExcluded], 12);
    EXPECT_EQ(opts[pw::options::kExcluded + 1], 1);
    EXPECT_EQ(opts[pw::options::kExcluded + 2], 0);
    const auto p = recordOf(w, 10, 1, pw::params::kLength);
    EXPECT_FLOAT_EQ(real(p[pw::params::kLoadTolerance]), 0.002f);
    EXPECT_FLOAT_EQ(real(p[pw::params::kFlowTolerance]), 0.01f);
    EXPECT_FLOAT_EQ(real(p[pw::params::kHumidityTolerance]), 0.0001f);
    const auto e = recordOf(w, 11, 1, pw::eqctrl::kLength);
    EXPECT_EQ(e[pw::eqctrl::kControlledType], 6);
    EXPECT_EQ(e[pw::eqctrl::kObject], 1);
    EXPECT_FLOAT_EQ(real(e[pw::eqctrl::kRangeLimit + 1]), 500000.0f);
    EXPECT_FLOAT_EQ(real(e[pw::eqctrl::kRangeLimit + 2]), 1000000.0f);
    EXPECT_EQ(e[pw::eqctrl::kSharing], 1);
    const auto l = recordOf(w, 12, 1, pw::ldmgmt::kLength);
    EXPECT_EQ(l[pw::ldmgmt::kTriggerType], 1);
    EXPECT_EQ(l[pw::ldmgmt::kTrigger], 1);
    EXPECT_FLOAT_EQ(real(l[pw::ldmgmt::kAvailValue]), 1.0f);
    EXPECT_FLOAT_EQ(real(l[pw::ldmgmt::kLimit + 1]), 1.0f);
    EXPECT_FLOAT_EQ(real(l[pw::ldmgmt::kLimit + 2]), 0.5f);
    EXPECT_FLOAT_EQ(real(l[pw::ldmgmt::kLimit + 3]), -66666.0f);
    EXPECT_FLOAT_EQ(real(l[pw::ldmgmt::kPriority + 1]), 2.0f);
    EXPECT_EQ(l[pw::ldmgmt::control(1, 1)], 1);
    // PS-B (17), PS-E (20), PS-F (21), BEPS (26); PS-A is accepted with a warning.
    for (int r = 1; r <= 37; ++r)
        EXPECT_EQ(fin[static_cast<std::size_t>(1 + r)], r == 17 || r == 20 || r == 21 || r == 26 ? 1 : 0) << "report " << r;
    ASSERT_EQ(w.file.warnings.size(), 1u);
    EXPECT_NE(w.file.warnings[0].find("PS-A is not produced"), std::string::npos);
}

// PS-H and PS-I ask for plant reports 23 and 24 (the refrigeration
// components' and display fixtures' pages), without a warning.
TEST(StandardPlant, PshAndPsiAskForTheirPlantReports) {
    std::string text = kPlantText;
    const std::string from = "PLANT-REPORT SUMMARY = ( PS-E PS-F BEPS PS-A PS-B )";
    text.replace(text.find(from), from.size(), "PLANT-REPORT SUMMARY = ( PS-H PS-I )");
    const Written w = write(withPlant(text));
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto& fin = w.plant.back();
    for (int r = 1; r <= 37; ++r)
        EXPECT_EQ(fin[static_cast<std::size_t>(1 + r)], r == 23 || r == 24 ? 1 : 0) << "report " << r;
    EXPECT_TRUE(w.file.warnings.empty());
}

TEST(StandardPlant, InputWithoutMetersGetsDefaultOnes) {
    const Written w = write(stdtest::boxText());
    ASSERT_TRUE(w.file.ok());
    const auto& fin = w.plant.back();
    EXPECT_EQ(fin[2 + 37 + 30 + 13 - 1], 2);
    EXPECT_EQ(name(recordOf(w, 13, 1, pw::meter::kLength)), "EM1");
    EXPECT_EQ(name(recordOf(w, 13, 2, pw::meter::kLength)), "FM1");
    EXPECT_EQ(fin[2 + 37 + 30 + 10 - 1], 1) << "the parameters record is always written";
    EXPECT_EQ(fin[2 + 37 + 30 + 17 - 1], 1) << "and the meter options record";
}

TEST(StandardPlant, CommandsThePlantCannotSimulateAreRefused) {
    const Written w = write(withPlant(R"("Gen" = ELEC-GENERATOR ..)"));
    ASSERT_FALSE(w.file.ok());
    bool found = false;
    for (const auto& e : w.file.errors)
        if (e.component == "Gen" && e.message.find("ELEC-GENERATOR") != std::string::npos) found = true;
    EXPECT_TRUE(found);
}

// Two hot-water loops (the second a DHW loop with a water heater), three
// boilers, equipment controls of the loops and a load management that
// swaps them by the zone's temperature and by the first loop's load.
const char* kLoopControls = R"(
"Sys" = SYSTEM TYPE = SUM ..
"Box-Z" = ZONE SPACE = "Box" ..
"HwPump" = PUMP ..
"Hw" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = "HwPump" ..
"Dhw" = CIRCULATION-LOOP TYPE = DHW LOOP-PUMP = "HwPump" ..
"B1" = BOILER TYPE = HW-BOILER HW-LOOP = "Hw" ..
"B2" = BOILER TYPE = HW-BOILER HW-LOOP = "Hw" ..
"B3" = BOILER TYPE = HW-BOILER HW-LOOP = "Hw" ..
"Heater" = DW-HEATER DHW-LOOP = "Dhw" ..
"Lead" = EQUIP-CTRL CIRCULATION-LOOP = "Hw" LOAD-RANGES = ( 10 40 ) LOAD-SHARING = PROPORTIONAL
   R1-L2-EQUIP = ( "B2" ) R2-L2-EQUIP = ( "B1" "B3" ) R2-L2-STAGE = ( 1 2 ) R2-L2-MAX-LOAD = ( 0 12.5 ) ..
"Lag" = EQUIP-CTRL CIRCULATION-LOOP = "Hw" LOAD-RANGES = ( 40 ) R1-L2-EQUIP = ( "B3" ) ..
"Water" = EQUIP-CTRL CIRCULATION-LOOP = "Dhw" LOAD-RANGES = ( 5 ) R1-L2-EQUIP = ( "Heater" ) ..
"ByZone" = LOAD-MANAGEMENT TRIGGER-TYPE = ZONE-T TRIGGER-ZONE = "Box-Z"
   GROUP-LIMITS = ( 65 ) GROUP-PRIORITY = ( 3 ) EQUIP-CTRL-1 = ( "Lag" ) LOOPS-ON-1 = ( "Dhw" ) ..
"ByLoad" = LOAD-MANAGEMENT TRIGGER-TYPE = LOOP-LOAD TRIGGER-LOOP = "Hw"
   GROUP-LIMITS = ( 0.5 ) GROUP-PRIORITY = ( 1 ) LOOPS-OFF-1 = ( "Dhw" "Hw" ) ..
)";

TEST(StandardPlant, LoopControlsAndTheirLoadManagement) {
    const Written w = write(withPlant(kLoopControls));
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    namespace e = pw::eqctrl;
    namespace l = pw::ldmgmt;
    const auto lead = recordOf(w, 11, 1, e::kLength);
    EXPECT_EQ(lead[e::kControlledType], e::kHw);
    EXPECT_EQ(lead[e::kObject], 1);
    // A loop's control shares its flow: the ranges are gpm, as written.
    EXPECT_FLOAT_EQ(real(lead[e::kRangeLimit + 1]), 10.0f);
    EXPECT_FLOAT_EQ(real(lead[e::kRangeLimit + 2]), 40.0f);
    EXPECT_EQ(lead[e::kSharing], 1);
    // Boilers are list 2, by their number among the BOILERs.
    EXPECT_EQ(lead[e::entry(1, 2, 1)], 2);
    EXPECT_FLOAT_EQ(real(lead[e::entry(1, 2, 1) + e::kStageOffset]), 1.0f) << "no stage given: stage 1";
    EXPECT_EQ(lead[e::entry(2, 2, 1)], 1);
    EXPECT_EQ(lead[e::entry(2, 2, 2)], 3);
    EXPECT_FLOAT_EQ(real(lead[e::entry(2, 2, 2) + e::kStageOffset]), 2.0f);
    EXPECT_FLOAT_EQ(real(lead[e::entry(2, 2, 2) + e::kMaxOffset]), 12.5f);
    EXPECT_EQ(lead[e::entry(2, 2, 3)], 0);
    EXPECT_EQ(lead[e::entry(1, 1, 1)], 0);
    const auto water = recordOf(w, 11, 3, e::kLength);
    EXPECT_EQ(water[e::kControlledType], e::kDhw);
    EXPECT_EQ(water[e::kObject], 2);
    EXPECT_EQ(water[e::entry(1, 2, 1)], 1) << "the water heater, number 1 of the DW-HEATERs";
    // The loops' own controls: "Lead" (not listed by load management; "Lag"
    // is) in the heating word of the HW loop, "Water" in the DHW loop's.
    const auto hw = recordOf(w, 2, 1, 340), dhw = recordOf(w, 2, 2, 340);
    EXPECT_EQ(hw[99], 1);
    EXPECT_EQ(hw[100], 0);
    EXPECT_EQ(dhw[99], 3);
    // The zone trigger: the zone's number and a temperature limit (F).
    const auto z = recordOf(w, 12, 1, l::kLength);
    EXPECT_EQ(z[l::kTriggerType], l::kZone);
    EXPECT_EQ(z[l::kTrigger], 1);
    EXPECT_FLOAT_EQ(real(z[l::kLimit + 1]), 65.0f);
    EXPECT_FLOAT_EQ(real(z[l::kLimit + 2]), l::kUnset);
    EXPECT_EQ(z[l::control(1, 1)], 2);
    EXPECT_EQ(z[l::loopOn(1, 1)], 2);
    EXPECT_EQ(z[l::loopOff(1, 1)], 0);
    // The loop trigger: the loop's number, its limit in millions of Btu/h
    // (the engine multiplies by 1,000,000), and two loops forced off.
    const auto p = recordOf(w, 12, 2, l::kLength);
    EXPECT_EQ(p[l::kTriggerType], l::kLoopLoad);
    EXPECT_EQ(p[l::kTrigger], 1);
    EXPECT_FLOAT_EQ(real(p[l::kLimit + 1]), 0.5f);
    EXPECT_EQ(p[l::loopOff(1, 1)], 2);
    EXPECT_EQ(p[l::loopOff(1, 2)], 1);
    EXPECT_EQ(p[l::loopOn(1, 1)], 0);
}

TEST(StandardPlant, LoopControlRangesAreFlowsInEitherUnitSystem) {
    // The dictionary's unit of LOAD-RANGES and MAX-LOAD is gpm: a metric
    // input gives them in l/s (1 gpm = 0.0630902 l/s), written as gpm.
    std::string text = withPlant(kLoopControls);
    text = stdtest::replaceAll(text, "INPUT-UNITS ENGLISH", "INPUT-UNITS METRIC");
    text = stdtest::replaceAll(text, "LOAD-RANGES = ( 10 40 )", "LOAD-RANGES = ( 0.630902 2.523608 )");
    text = stdtest::replaceAll(text, "R2-L2-MAX-LOAD = ( 0 12.5 )", "R2-L2-MAX-LOAD = ( 0 0.7886275 )");
    const Written w = write(text);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    namespace e = pw::eqctrl;
    const auto lead = recordOf(w, 11, 1, e::kLength);
    EXPECT_NEAR(real(lead[e::kRangeLimit + 1]), 10.0f, 1e-4f);
    EXPECT_NEAR(real(lead[e::kRangeLimit + 2]), 40.0f, 1e-4f);
    EXPECT_NEAR(real(lead[e::entry(2, 2, 2) + e::kMaxOffset]), 12.5f, 1e-4f);
}

TEST(StandardPlant, EquipmentCostItemsAndTheComponentsThatNameThem) {
    const Written w = write(withPlant(R"(
"Other" = EQUIPMENT-COST ..
"PumpCost" = EQUIPMENT-COST MATERIAL-COST = 100 LABOR-COST = 40 HOURLY-COST = 0.5 YEARLY-QUANTITY = 3
   LIFE-HOURS = 5000 MAINT-INTVL-1 = 1500 MAINT-COST-1 = 10 MAINT-INTVL-2 = 4000 MAINT-COST-2 = 25 HOURS-USED = 700 ..
"Sys" = SYSTEM TYPE = SUM ..
"Box-Z" = ZONE SPACE = "Box" ..
"HwPump" = PUMP EQUIPMENT-COST = "PumpCost" ..
"Hw" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = "HwPump" ..
"B1" = BOILER TYPE = HW-BOILER HW-LOOP = "Hw" EQUIPMENT-COST = "Other" ..
"B2" = BOILER TYPE = HW-BOILER HW-LOOP = "Hw" ..
)"));
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    namespace mc = engine::eco::mc;
    namespace ec = pw::eqcost;
    // Kind 18: one record per item in input order, the economics' words.
    const auto item = recordOf(w, pw::kind::kEconomics, 2, ec::kLength);
    const float want[][2] = {{mc::kFirst1, 100}, {mc::kFirst2, 40}, {mc::kPerHour, 0.5f}, {mc::kYearlyQuantity, 3},
                             {mc::kLifeHours, 5000}, {mc::kMaint1Interval, 1500}, {mc::kMaint1Cost, 10},
                             {mc::kMaint2Interval, 4000}, {mc::kMaint2Cost, 25}, {mc::kHoursUsed, 700}};
    for (const auto& [word, value] : want) EXPECT_FLOAT_EQ(real(item[static_cast<std::size_t>(word)]), value) << word;
    // The run's words start at 0.
    for (int k = ec::kHoursPerYear; k < ec::kLength; ++k) EXPECT_EQ(item[static_cast<std::size_t>(k)], 0) << k;
    // The components name their item by its number.
    EXPECT_EQ(recordOf(w, pw::kind::kPump, 1, engine::plantwords::pump::kLength)[engine::plantwords::pump::kEconomics], 2);
    namespace bo = engine::plantwords::boiler;
    EXPECT_EQ(recordOf(w, pw::kind::kBoiler, 1, bo::kLength)[bo::kEconomics], 1);
    EXPECT_EQ(recordOf(w, pw::kind::kBoiler, 2, bo::kLength)[bo::kEconomics], 0);
}

TEST(StandardPlant, LoopControlsThePlantCannotRunAreRefused) {
    struct Case {
        const char* text;
        const char* component;
        const char* keyword;
        const char* says;
    };
    const std::string loops = R"(
"Hw" = CIRCULATION-LOOP TYPE = HW ..
"Wl" = CIRCULATION-LOOP TYPE = WLHP ..
"B1" = BOILER TYPE = HW-BOILER HW-LOOP = "Hw" ..
"B2" = BOILER TYPE = HW-BOILER HW-LOOP = "Hw" ..
"Heater" = DW-HEATER DHW-LOOP = "Hw" ..
)";
    const Case cases[] = {
        {R"("C" = EQUIP-CTRL CIRCULATION-LOOP = "Wl" LOAD-RANGES = ( 10 ) ..)", "C", "CIRCULATION-LOOP", "only those take"},
        {R"("C" = EQUIP-CTRL CIRCULATION-LOOP = "Hw" LOAD-RANGES = ( 10 ) R1-L1-EQUIP = ( "B1" ) ..)", "C", "R1-L1-EQUIP",
         "takes CHILLER"},
        {R"("C" = EQUIP-CTRL CIRCULATION-LOOP = "Hw" LOAD-RANGES = ( 10 ) R1-L2-EQUIP = ( "Heater" ) ..)", "C", "R1-L2-EQUIP",
         "takes BOILER"},
        {R"("C" = EQUIP-CTRL CIRCULATION-LOOP = "Hw" R1-L2-EQUIP = ( "B1" ) ..)", "C", "LOAD-RANGES", "no upper flow"},
        {R"("C" = EQUIP-CTRL CIRCULATION-LOOP = "Hw" LOAD-RANGES = ( 10 ) R1-L2-EQUIP = ( "B1" ) ..
"D" = EQUIP-CTRL CIRCULATION-LOOP = "Hw" LOAD-RANGES = ( 10 ) R1-L2-EQUIP = ( "B2" ) ..)",
         "D", "CIRCULATION-LOOP", "already has the equipment control \"C\""},
        {R"("M" = LOAD-MANAGEMENT TRIGGER-TYPE = ZONE-T GROUP-LIMITS = ( 65 ) LOOPS-ON-1 = ( "Hw" ) ..)", "M", "TRIGGER-ZONE",
         "needs its TRIGGER-ZONE"},
        {R"("M" = LOAD-MANAGEMENT TRIGGER-TYPE = LOOP-LOAD GROUP-LIMITS = ( 1 ) LOOPS-ON-1 = ( "Hw" ) ..)", "M", "TRIGGER-LOOP",
         "needs its TRIGGER-LOOP"},
    };
    for (const Case& c : cases) {
        const Written w = write(withPlant(loops + c.text));
        ASSERT_EQ(w.readErrors, 0) << c.text << "\n" << w.messages;
        bool found = false;
        for (const auto& e : w.file.errors)
            if (e.component == c.component && e.keyword == c.keyword && e.message.find(c.says) != std::string::npos) found = true;
        EXPECT_TRUE(found) << c.text << "\n" << (w.file.errors.empty() ? std::string("no error") : w.file.errors.front().text());
    }
}

std::map<std::string, std::string> pythonRead(const path& file, int base) {
    std::string out;
    FILE* p = ::popen((std::string(KELVOPARSE_PYTHON) + " " + KELVOPARSE_PY_PLANT_READER + " " + file.string() + " " +
                       std::to_string(base) + " 2>&1").c_str(), "r");
    if (!p) return {};
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    std::map<std::string, std::string> m;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // Keys are the words before the last one: "NEXT 13 2", "KIND 13", ...
        const auto sp = line.rfind(' ');
        if (sp == std::string::npos) continue;
        const std::string head = line.substr(0, sp);
        if (head.rfind("KIND", 0) == 0) {
            const auto s2 = line.find(' ', 5);
            m[line.substr(0, s2)] = line.substr(s2 + 1);
        } else {
            m[head] = line.substr(sp + 1);
        }
    }
    if (m.empty()) m["OUTPUT"] = out;
    return m;
}

TEST(StandardPlant, EngineReaderAgreesWithTheIndependentReader) {
    const Written w = write(withPlant(kPlantText));
    ASSERT_TRUE(w.file.ok());
    const auto dir = stdtest::freshDir("plantread");
    const path file = dir / "plant.std";
    {
        const auto bytes = kelvoparse::RecordBytes(w.plant);
        std::ofstream o(file, std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const auto py = pythonRead(file, w.airWords);
    ASSERT_TRUE(py.count("LENGTH")) << (py.count("OUTPUT") ? py.at("OUTPUT") : "");
    engine::RunState rs(100000);
    engine::INITIALSIM(rs);
    engine::PLANT_INITIAL(rs);
    platform::ScopedMessageBoxCapture cap;
    engine::fortio::OpenOptions in;
    in.status = engine::fortio::Status::Old;
    in.form = engine::fortio::Form::Unformatted;
    in.file = file.string();
    rs.io.open(rs.unitOf(engine::files::kStandard), in);
    engine::runGuarded(rs, [&] {
        engine::GETAA(rs, w.airWords);  // the air-side blocks the plant section follows
        engine::MECHEQUIP_READ(rs, 1);
    });
    ASSERT_EQ(rs.status(), 0);
    EXPECT_EQ(std::to_string(rs.sim.iax.i(engine::iax::kTop)), py.at("LENGTH"));
    int kinds = 0;
    for (int k = 1; k <= 30; ++k) {
        const auto& ptr = rs.plt.ptrplt;
        const std::string key = "KIND " + std::to_string(k);
        if (!py.count(key)) {
            EXPECT_EQ(ptr.i(k), 0) << k;
            continue;
        }
        ++kinds;
        EXPECT_EQ(std::to_string(ptr.i(k)) + " " + std::to_string(ptr.i(30 + k)) + " " + std::to_string(ptr.i(60 + k)), py.at(key));
        const int next = pw::nextWord(k), prev = pw::prevWord(k);
        if (next == 0) continue;
        for (int i = 1; i <= ptr.i(30 + k); ++i) {
            const std::int32_t p = ptr.i(k) + (i - 1) * ptr.i(60 + k);
            const std::string ki = std::to_string(k) + " " + std::to_string(i);
            EXPECT_EQ(std::to_string(rs.aa.i(p + next)), py.at("NEXT " + ki)) << ki;
            EXPECT_EQ(std::to_string(rs.aa.i(p + prev)), py.at("PREV " + ki)) << ki;
        }
    }
    EXPECT_EQ(kinds, 5) << "kinds 10, 11, 12, 13, 17";
    EXPECT_EQ(std::to_string(rs.plt.ptrjsp.i(1)), py.at("PTRJSP"));
    EXPECT_EQ(py.at("FLAG 20"), "1");
    rs.io.closeAll();
    stdtest::fs::remove_all(dir);
}

}  // namespace

namespace {

// The written section read and set up by the engine (modes 201-209, node
// linking, sort, equipment control, report set-up) and run for a weekday:
// each meter's day total equals the sum of schedule x amount it meters.
TEST(StandardPlant, SetUpAndAWeekdayOfMeters) {
    const Written w = write(withPlant(kPlantText));
    ASSERT_TRUE(w.file.ok());
    const auto dir = stdtest::freshDir("plantday");
    const path file = dir / "plant.std";
    {
        const auto bytes = kelvoparse::RecordBytes(w.plant);
        std::ofstream o(file, std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    using namespace engine;
    RunState rs(200000);
    INITIALSIM(rs);
    XFC_INITIAL(rs);
    PLANT_INITIAL(rs);
    platform::ScopedMessageBoxCapture cap;
    fortio::OpenOptions s;
    s.status = fortio::Status::Replace;
    s.crlf = false;
    s.file = (dir / "R.SIM").string();
    rs.io.open(rs.unitOf(files::kListing), s);
    fortio::OpenOptions u;
    u.status = fortio::Status::Replace;
    u.form = fortio::Form::Unformatted;
    u.file = (dir / "p.rep").string();
    rs.io.open(rs.unitOf(files::kReport), u);
    fortio::OpenOptions in;
    in.status = fortio::Status::Old;
    in.form = fortio::Form::Unformatted;
    in.file = file.string();
    rs.io.open(rs.unitOf(files::kStandard), in);
    // The weekday of the input's "Occ" schedule (schedule 1).
    const float occ[24] = {0, 0, 0, 0, 0, 0, 0.1f, 0.5f, 1, 1, 1, 1, 0.8f, 1, 1, 1, 1, 0.5f, 0.2f, 0, 0, 0, 0, 0};
    rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return n; };
    rs.plt.airSide.scheduleValue = [&occ](RunState& r, std::int32_t) { return occ[(r.sim.time.i(time_::kHour) + 23) % 24]; };
    // The report file's header record, as the air-side driver writes it.
    {
        std::vector<Word> header{Word::fromI(0), Word::fromI(2)};
        auto addText = [&](const std::string& t, int n) {
            for (int k = 0; k < n; ++k)
                header.push_back(Word::fromTxt(static_cast<std::size_t>(4 * k) < t.size() ? t.substr(4 * k, 4) : ""));
        };
        addText("Wed Dec 16 18:00:00 2026    ", 7);
        header.push_back(Word::fromI(7));
        addText("2.2-R47b", 2);
        addText("", 50);
        header.push_back(Word::fromI(1));
        for (int k = 0; k < 90; ++k) header.push_back(Word::fromI(0));
        addText("CHICAGO IL", 5);
        rs.io.writeRecord(rs.unitOf(files::kReport), header);
    }
    rs.sys.reprt1.setI(reprt1::kNextKey, 5);
    runGuarded(rs, [&] {
        GETAA(rs, w.airWords);  // the air-side blocks the plant section follows
        MECHEQUIP_READ(rs, 1);
        if (rs.status() == 0) MECHEQUIP_READ(rs, 2);
    });
    ASSERT_EQ(rs.status(), 0) << stdtest::slurp(dir / "R.SIM");
    const std::int32_t m1 = rs.plt.ptrplt.i(13), len = rs.plt.ptrplt.i(73);
    const std::int32_t ec = rs.plt.ptrplt.i(11);
    namespace m = pw::meter;
    EXPECT_EQ(rs.aa.i(m1 + len + m::kParent), m1);
    EXPECT_EQ(rs.aa.i(m1 + m::kOwnControl), ec);
    EXPECT_EQ(rs.aa.i(ec + pw::eqctrl::kObject), m1);
    EXPECT_GT(rs.aa.i(m1 + m::kStat3), 0) << "mode 50 made the statistics record";
    EXPECT_GT(rs.aa.i(m1 + m::kPsfReport), 0) << "PS-F asked for";
    EXPECT_GT(rs.plt.pseReports[3], 0) << "PS-E of the electric meters";
    EXPECT_GT(rs.plt.pseReports[4], 0) << "PS-E of the fuel meters";
    EXPECT_EQ(rs.plt.pseReports[1], 0);
    double day[3] = {0, 0, 0};
    float yearSum[3] = {0, 0, 0}, yearPeak[3] = {0, 0, 0};
    int imposed = 0;
    runGuarded(rs, [&] {
        XFC_STATISTICS(rs, 119);
        XFC_REPORTS(rs, 54);
        rs.sim.time.setI(time_::kMonth, 3);
        rs.sim.time.setI(time_::kDay, 5);
        for (int h = 1; h <= 24; ++h) {
            rs.sim.time.setI(time_::kHour, h);
            rs.sim.time.setI(time_::kScheduleHour, h);
            ALLCOMPONENTS(rs, 10);
            LOADMANAGEMENT(rs, 10);
            MECHEQUIP_SIM(rs, 31);
            for (int i = 0; i < 3; ++i) day[i] += rs.aa.r(m1 + i * len + m::kHourTotal);
            if (rs.aa.r(m1 + m::kImposedPriority) == 2.0f) ++imposed;
            ALLCOMPONENTS(rs, 42);
            XFC_STATISTICS(rs, 42);
        }
        XFC_STATISTICS(rs, 45);
        XFC_REPORTS(rs, 55);
        XFC_STATISTICS(rs, 44);
        XFC_STATISTICS(rs, 47);
        for (int i = 0; i < 3; ++i) {
            const std::int32_t s3 = rs.aa.i(m1 + i * len + m::kStat3);
            yearSum[i] = rs.aa.r(s3 + st::t3::year(0, st::kTotal));
            yearPeak[i] = rs.aa.r(s3 + st::t3::year(1, st::kTotal));
        }
        XFC_REPORTS(rs, 57);
        XFC_REPORTS(rs, 58);
        XFC_STATISTICS(rs, 46);
        XFC_REPORTS(rs, 59);
    });
    ASSERT_EQ(rs.status(), 0);
    // Schedule sum of the weekday: 10.1. Sub: (1.5 + 3) x 10.1; Utility: its
    // own 2 x 10.1 plus the sub-meter; Gas: 0.05 MBtu/h x 10.1, which the
    // fuel meter holds in Btu (its factor 1e-6 turns it into MBtu).
    EXPECT_NEAR(day[1], 4.5 * 10.1, 1e-3);
    EXPECT_NEAR(day[0], 6.5 * 10.1, 1e-3);
    EXPECT_NEAR(day[2], 0.05e6 * 10.1, 1.0);
    EXPECT_EQ(imposed, 8) << "the load-management group of limit 1 acts in the eight hours at 1.0";
    // The meters' statistics (what PS-E, PS-F and PS-B print) hold the same sums.
    const double expected[3] = {6.5 * 10.1, 4.5 * 10.1, 0.05e6 * 10.1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(yearSum[i], expected[i], expected[i] * 1e-5) << "meter " << i + 1;
        const double peak = i == 2 ? 0.05e6 : (i == 0 ? 6.5 : 4.5);
        EXPECT_NEAR(yearPeak[i], peak, peak * 1e-5) << "peak";
    }
    // The pages through the report generator with the shipped library.
    rs.io.close(rs.unitOf(files::kReport));
    fortio::OpenOptions o;
    o.form = fortio::Form::Unformatted;
    o.status = fortio::Status::Old;
    o.file = std::string(std::getenv("TERMOVA_BIN_DIR") ? std::getenv("TERMOVA_BIN_DIR") : ".") + "/HDRFIL.BIN";
    rs.io.open(rs.unitOf(files::kReportLibrary), o);
    o.file = (dir / "p.rep").string();
    rs.io.open(rs.unitOf(files::kReport), o);
    rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    rs.io.close(rs.unitOf(files::kListing));
    s.file = (dir / "R.PRT").string();
    rs.io.open(rs.unitOf(files::kListing), s);
    runGuarded(rs, [&] { RPTGEN(rs); });
    rs.io.close(rs.unitOf(files::kListing));
    const std::string pages = stdtest::slurp(dir / "R.PRT");
    EXPECT_EQ(rs.status(), 0) << pages;
    std::vector<std::string> lines;
    {
        std::istringstream in(pages);
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
    }
    auto after = [&](const std::string& title, const std::string& start) -> std::string {
        bool in = false;
        for (const auto& l : lines) {
            if (l.find(title) != std::string::npos) in = true;
            if (in && l.rfind(start, 0) == 0) return l;
        }
        return "";
    };
    // The numbers of a line after its caption.
    auto numbers = [](const std::string& l, std::size_t from) {
        std::vector<double> v;
        std::istringstream in(l.substr(std::min(from, l.size())));
        double x;
        while (in >> x) v.push_back(x);
        return v;
    };
    auto near = [](const std::vector<double>& got, const std::vector<double>& want, double tol) {
        if (got.size() != want.size()) return false;
        for (std::size_t k = 0; k < got.size(); ++k)
            if (std::fabs(got[k] - want[k]) > tol) return false;
        return true;
    };
    // PS-E of the electric meters: the year's kWh by category. Utility
    // alone is a top meter: task lights 3 x 10.1, misc equipment 1.5 x 10.1,
    // exterior 2 x 10.1, total 6.5 x 10.1.
    const std::vector<double> utility = {0, 30.3, 15.15, 0, 0, 0, 0, 0, 0, 0, 0, 20.2, 65.65};
    const std::string pse = after("PS-E Energy End-Use Summary for all Electric Meters", " YEAR KWH");
    EXPECT_TRUE(near(numbers(pse, 9), utility, 0.5)) << pse;
    // PS-F of each meter: the year line and the sum of the hourly energy.
    const std::string psfU = after("PS-F Energy End-Use Summary for     Utility", " YEAR ");
    // The year's numbers follow the energy unit's label (12 characters).
    EXPECT_TRUE(near(numbers(psfU, 14), utility, 0.05)) << psfU;
    const std::string sumU = after("PS-F Energy End-Use Summary for     Utility", " YEAR SUM OF THE HOURLY METERED ENERGY");
    EXPECT_TRUE(near(numbers(sumU, 39), {65.65}, 0.05)) << sumU;
    const std::string psfS = after("PS-F Energy End-Use Summary for     Sub", " YEAR ");
    EXPECT_TRUE(near(numbers(psfS, 14), {0, 30.3, 15.15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 45.45}, 0.05)) << psfS;
    // PS-E of the fuel meters and the fuel line of BEPS, in MBtu.
    const std::string pseF = after("PS-E Energy End-Use Summary for all Fuel Meters", " YEAR MBTU");
    EXPECT_TRUE(near(numbers(pseF, 10), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.505, 0, 0.505}, 0.006)) << pseF;
    const std::string beps = after("BEPS Building Energy Performance", " Gas  LPG");
    EXPECT_TRUE(near(numbers(beps, 10), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.505, 0, 0.505}, 0.06)) << beps;
    // PS-B: the month and the year of each meter (kWh; MBtu for the fuel).
    bool psbU = false;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        if (lines[k].rfind(" Util ELECTRICITY", 0) == 0 && near(numbers(lines[k + 1], 13), {0, 0, 65.65, 0, 0, 0, 0, 0, 0, 0, 0, 0, 65.65}, 0.5))
            psbU = true;
    EXPECT_TRUE(psbU) << pages;
    // PS-F of the fuel meter in MBtu: 505,000 Btu of domestic hot water.
    const std::string psfG = after("PS-F Energy End-Use Summary for     Gas", " YEAR ");
    EXPECT_TRUE(near(numbers(psfG, 14), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.505, 0, 0.505}, 0.05)) << psfG;
    rs.io.closeAll();
    stdtest::fs::remove_all(dir);
}

}  // namespace
