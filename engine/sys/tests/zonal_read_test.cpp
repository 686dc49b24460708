// The read checks of the zonal unit systems: on records of the test writer
// through READSS (the stop names the standard file, the system, the zone and
// the word), and the check itself on hand-built records.
#include <bit>
#include <vector>

#include "engine/plant.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/hvac.h"
#include "hvac_fixture.h"
#include "zonal_fixture.h"

namespace zonaltest {
namespace {

namespace zw = engine::zonal;
namespace ar = engine::airrec;

hvactest::Building oneZone(int type) {
    hvactest::Building b;
    b.schedules = 2;
    b.curves = 1;
    b.zones = {{"UNIT-Z", 1, 1, 0, 0}};
    b.systems = {{"UNIT-1", type, {1}, 0, 1, 1}};
    return b;
}

struct ReadResult {
    int status = 0;
    bool standard = false, text = false, system = false;
};

// Reads the building with one word changed (record r of the HVAC part);
// without a heating load the zone's peak heating load in the loads design
// file (value 23 of its space) is 0, so the design sizes no heating.
struct WordEdit {
    std::size_t record;
    int word;
    std::int32_t value;
};

ReadResult readWithWords(int type, const std::vector<WordEdit>& edits, const std::string& text, bool heatingLoad = true) {
    const hvactest::Building b = oneZone(type);
    auto recs = hvactest::hvacPart(b);
    for (const WordEdit& e : edits) recs[e.record][static_cast<std::size_t>(e.word)] = e.value;
    auto design = hvactest::designFile(b);
    if (!heatingLoad) design[1][static_cast<std::size_t>(engine::design_file::rec2::spaceValue(1, 23) - 1)] = 0;
    hvactest::HvacRun run("zonalread");
    run.open(recs, design);
    platform::ScopedMessageBoxCapture boxes;
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    ReadResult out;
    out.status = run.rs->status();
    out.text = run.listed(text);
    out.system = run.listed("SYSTEM UNIT-1");
    for (const auto& l : run.listing()) out.standard = out.standard || l.find("STANDARD") != std::string::npos;
    return out;
}

ReadResult readWith(int type, std::size_t r, int word, std::int32_t value, const std::string& text, bool heatingLoad = true) {
    std::vector<WordEdit> edits;
    if (word >= 0) edits.push_back({r, word, value});
    return readWithWords(type, edits, text, heatingLoad);
}

constexpr std::size_t kSystemRec = 9, kEntryRec = 11;

TEST(ZonalRead, SoundUnitsRead) {
    for (int type : {6, 7, 9, 22}) {
        const ReadResult r = readWith(type, kSystemRec, -1, 0, "");
        EXPECT_EQ(r.status, 0) << type;
    }
    // Floor panels with their capacity given, or sized by the design from
    // the zone's heating load; with neither the read stops.
    const ReadResult given = readWith(8, kEntryRec, zw::zisw::kPanelCap, std::bit_cast<std::int32_t>(-9000.0f), "", false);
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(readWith(8, kSystemRec, -1, 0, "").status, 0);
    const ReadResult none = readWith(8, kSystemRec, -1, 0, "ZONE UNIT-Z word 13 (floor panel heating capacity", false);
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.text);
    EXPECT_TRUE(none.system);
    EXPECT_TRUE(none.standard);
}

TEST(ZonalRead, AHeatPumpZoneWithoutItsLoopStopsTheRead) {
    const ReadResult r = readWith(15, kSystemRec, -1, 0, "ZONE UNIT-Z word 161 (CW-LOOP)");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.text);
    EXPECT_TRUE(r.system);
    EXPECT_TRUE(r.standard);
}

// The heat-pump words outside their codes stop the read of a packaged
// terminal heat pump's system (heat source 4) with the standard-file error
// naming the system and the word.
TEST(ZonalRead, HeatPumpWordsOutsideTheirCodesStopTheRead) {
    namespace hw = engine::hp::sysw;
    const std::int32_t speed3600 = std::bit_cast<std::int32_t>(3600.0f), speed4000 = std::bit_cast<std::int32_t>(4000.0f);
    const struct {
        std::vector<WordEdit> edits;
        const char* text;
    } cases[] = {
        {{{kSystemRec, hw::kDefrostType, 3}}, "SYSTEM UNIT-1 word 223 (DEFROST-TYPE) = 3"},
        {{{kSystemRec, hw::kKind, 5}}, "SYSTEM UNIT-1 word 213 (HP-KIND) = 5"},
        {{{kSystemRec, ar::sys::kHeatSource, 4}, {kSystemRec, hw::kSuppSource, 4}},
         "SYSTEM UNIT-1 word 220 (HP-SUPP-SOURCE) = 4"},
        {{{kSystemRec, hw::kHeatMaxSpeed, speed3600}, {kSystemRec, hw::kHeatMinSpeed, speed4000}},
         "SYSTEM UNIT-1 word 313 (HEAT-MIN-SPEED) = 4000"},
    };
    for (const auto& c : cases) {
        const ReadResult r = readWithWords(22, c.edits, c.text);
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_TRUE(r.text) << c.text;
        EXPECT_TRUE(r.standard) << c.text;
    }
}

TEST(ZonalRead, ALowStageRatioOutsideItsRangeStopsTheRead) {
    // Two-speed control with the low-stage words 113-116 at 0: the first is named.
    const ReadResult r = readWith(22, kSystemRec, zw::sysw::kFanControl, 10, "word 113 (low-stage flow multiplier)");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.text);
    EXPECT_TRUE(r.system);
    EXPECT_TRUE(r.standard);
}

// ---- The check on hand-built records --------------------------------------

class UnitWords : public Zonal {
protected:
    void SetUp() override {
        Zonal::SetUp();
        rs.sys.ptrsys.setI(ptrsys::kZoneInSystemLength, kEntryLen);
    }
    void unitOf(int type) {
        zones(type, 1);
        aa.setI(kSystem + ar::sys::kFirstZoneEntry, kEntries);
        setE(1, zisw::kCfmZ, 800.0f);
        setE(1, zw::zisw::kRatedFlow, 800.0f);
        setE(1, zw::zisw::kPanelCap, -9000.0f);
        setZI(1, zw::zonew::kLoop, kFree);
        for (int w = zw::sysw::kLowFlow; w <= zw::sysw::kLowCool; ++w) setS(w, 0.5f);
    }
};

TEST_F(UnitWords, TableOfFaults) {
    struct Case {
        int type;
        int word;     // zone-in-system (entry), zone or system word
        char where;   // 'e', 'z', 's'
        float value;
        const char* text;
    };
    const Case cases[] = {
        {7, zisw::kCfmZ, 'e', 0.0f, "ZONE ZONE-1 word 7 (unit design flow, must be above 0)"},
        {6, zisw::kCfmZ, 'e', -5.0f, "ZONE ZONE-1 word 7 (unit design flow"},
        {9, zw::zisw::kRatedFlow, 'e', -1.0f, "word 244 (RATED-FLOW, must be above 0)"},
        {8, zw::zisw::kPanelCap, 'e', 0.0f, "word 13 (floor panel heating capacity, must be below 0)"},
        {22, zw::sysw::kLowCool, 's', 1.5f, "word 116 (low-stage cooling ratio) = 1.500000 is outside (0, 1]"},
        {22, zw::sysw::kLowHeat, 's', 0.0f, "word 115 (low-stage heating ratio)"},
    };
    for (const auto& c : cases) {
        unitOf(c.type);
        if (c.type == 22) setSI(zw::sysw::kFanControl, 10);
        if (c.where == 'e') setE(1, c.word, c.value);
        if (c.where == 's') setS(c.word, c.value);
        const std::string e = zw::unitWordError(rs, kSystem, c.type);
        EXPECT_NE(e.find(c.text), std::string::npos) << c.text << " | " << e;
    }
}

TEST_F(UnitWords, SoundRecordsAndTheRatedFlowFill) {
    for (int type : {6, 7, 8, 9, 15, 22}) {
        unitOf(type);
        EXPECT_EQ(zw::unitWordError(rs, kSystem, type), "") << type;
    }
    // The low-stage words count only with the two-speed control.
    unitOf(22);
    setS(zw::sysw::kLowFlow, 3.0f);
    EXPECT_EQ(zw::unitWordError(rs, kSystem, 22), "");
    // An unconditioned zone has no unit.
    unitOf(7);
    setZI(1, zonew::kType, 2);
    setE(1, zisw::kCfmZ, 0.0f);
    EXPECT_EQ(zw::unitWordError(rs, kSystem, 7), "");
    // A rated flow left open takes the design flow.
    unitOf(15);
    setE(1, zw::zisw::kRatedFlow, 0.0f);
    zw::fillUnitWords(rs, kSystem, 15);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kRatedFlow), 800.0f);
    setE(1, zw::zisw::kRatedFlow, -66666.0f);
    zw::fillUnitWords(rs, kSystem, 15);
    EXPECT_FLOAT_EQ(E(1, zw::zisw::kRatedFlow), 800.0f);
}

}  // namespace
}  // namespace zonaltest

namespace zonaltest {
namespace {

// The system keywords the zonal units read land on the words the routines
// name, each word filled by that keyword alone.
TEST(ZonalWords, KeywordsLandOnTheWordsTheUnitsRead) {
    const struct {
        const char* keyword;
        int word;
    } cases[] = {
        {"HEAT-SOURCE", zw::sysw::kHeatSource},     {"BASEBOARD-SOURCE", zw::sysw::kBaseboardSource},
        {"SUPPLY-FLOW", zw::sysw::kSupplyFlow},     {"MIN-OUTSIDE-AIR", zw::sysw::kMinOa},
        {"RATED-FLOW", zw::sysw::kRatedFlow},       {"FAN-CONTROL", zw::sysw::kFanControl},
        {"COOLING-CAPACITY", zw::sysw::kCoolCapTotal}, {"COOLING-EIR", zw::sysw::kCoolEir},
        {"COOL-SH-CAP", zw::sysw::kCoolSensCap},    {"HEATING-EIR", zw::sysw::kHeatEir},
        {"HP-SUPP-CAPACITY", zw::sysw::kSuppCap},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ar::wordOf(ar::kSystemKeywords, c.keyword), c.word) << c.keyword;
        int users = 0;
        for (const auto& k : ar::kSystemKeywords)
            if (c.word >= k.word && c.word < k.word + k.count) ++users;
        EXPECT_EQ(users, 1) << c.keyword;
    }
}

}  // namespace
}  // namespace zonaltest
