// READSS on files written word by word by the test writer: the words read,
// references bound, structure errors, damaged files, the report file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/messages.h"
#include "engine/psychro.h"
#include "engine/plant.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/dayloop.h"
#include "hvac_fixture.h"
#include "platform/msgbox.h"

using namespace hvactest;
using namespace engine;
namespace ar = engine::airrec;

namespace {

// A handler that records every box and answers a fixed value.
struct Boxes {
    std::vector<platform::MessageBoxRequest> seen;
    platform::MessageBoxHandler old;
    int answer = 0;
    Boxes() {
        old = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            seen.push_back(r);
            return answer ? answer : platform::SafeDefaultAnswer(r.style);
        });
    }
    ~Boxes() { platform::SetMessageBoxHandler(old); }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& r : seen) n += r.text == text;
        return n;
    }
};

Building fixture() {
    Building b;
    b.schedules = 3;
    b.curves = 2;
    // Zones: 1 SUM box; 2-3 VAVS with reheat; 4 PSZ; 5 FC; 6-7 PIU (7 induces from 6).
    b.zones = {{"BOX", 1, 1, 1, 2}, {"VAV-A", 1, 2, 1, 3}, {"VAV-B", 1, 3, 0, 0},  {"PSZ-Z", 1, 4, 1, 0},
               {"FC-Z", 1, 5, 0, 0}, {"PIU-A", 1, 6, 1, 0, 7}, {"PIU-B", 1, 7, 0, 0, 6}};
    b.systems = {{"SUM-1", 1, {1}, 1, 0}, {"VAV-1", 13, {2, 3}, 2, 1, -1}, {"PSZ-1", 19, {4}, 0, 2, 4},
                 {"FC-1", 9, {5}, 0, 0, 4}, {"PIU-1", 23, {6, 7}, 3, 0}};
    return b;
}

}  // namespace

TEST(Readss, ReadsTheBlocksAndBindsReferences) {
    Building b = fixture();
    HvacRun run("good");
    run.open(b);
    Boxes boxes;
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    auto& rs = *run.rs;
    ASSERT_EQ(rs.status(), 0);
    const auto& p = rs.sys.ptrsys;
    // Blocks from word 1: 3 schedules, the week block and day (36 words), 2 curves.
    EXPECT_EQ(p.i(ptrsys::kFirstSchedule), 1);
    EXPECT_EQ(p.i(ptrsys::kSchedules), 3);
    EXPECT_EQ(p.i(ptrsys::kWeekBlocks), 39);
    EXPECT_EQ(p.i(ptrsys::kFirstCurve), 1 + 39 + 36);
    EXPECT_EQ(p.i(ptrsys::kCurves), 2);
    const std::int32_t iz = 76 + 2 * ar::kCurveLength;
    EXPECT_EQ(p.i(ptrsys::kFirstZone), iz);
    EXPECT_EQ(p.i(ptrsys::kZones), 7);
    const std::int32_t is = iz + 7 * ar::kZoneLength;
    EXPECT_EQ(p.i(ptrsys::kFirstSystem), is);
    EXPECT_EQ(p.i(ptrsys::kSystems), 5);
    const std::int32_t ie = is + 5 * ar::kSystemLength;
    EXPECT_EQ(p.i(ptrsys::kFirstZoneEntry), ie);
    EXPECT_EQ(p.i(ptrsys::kZoneEntries), 7);
    EXPECT_EQ(p.i(ptrsys::kPlantWord), 77);
    EXPECT_FALSE(run.listed("do not agree"));
    EXPECT_FALSE(run.listed("NOT DEFINED IN INPUT"));  // blank hook names name no FUNCTION
    // Schedule numbers become JSCHED = 13 n + ITS - 2; curves JCURVE.
    auto zoneAt = [&](int n) { return iz + (n - 1) * ar::kZoneLength; };
    auto sysAt = [&](int n) { return is + (n - 1) * ar::kSystemLength; };
    EXPECT_EQ(rs.aa.i(zoneAt(1) + kwWord(ar::kZoneKeywords, "COOL-TEMP-SCH")), 13 * 2 + 1 - 2);
    EXPECT_EQ(rs.aa.i(zoneAt(2) + kwWord(ar::kZoneKeywords, "COOL-TEMP-SCH")), 13 * 3 - 1);
    EXPECT_EQ(rs.aa.i(zoneAt(3) + kwWord(ar::kZoneKeywords, "COOL-TEMP-SCH")), 0);
    EXPECT_EQ(rs.aa.i(sysAt(1) + ar::sys::kFanSchedule), 12);
    EXPECT_EQ(rs.aa.i(sysAt(2) + kwWord(ar::kSystemKeywords, "COOL-CAP-FT")), 76);
    EXPECT_EQ(rs.aa.i(sysAt(3) + kwWord(ar::kSystemKeywords, "COOL-CAP-FT")), 76 + ar::kCurveLength);
    // The day pointer of schedule 2's record is the word JSCHED names (record word 12).
    EXPECT_EQ(JSCHED(rs, 2), p.i(ptrsys::kFirstSchedule) - 1 + 13 + 12);
    // Zones of systems: the first zone-in-system record and its zone.
    EXPECT_EQ(rs.aa.i(sysAt(2) + ar::sys::kFirstZoneEntry), ie + ar::kZoneEntryLength);
    EXPECT_EQ(rs.aa.i(ie + ar::kZoneEntryLength + ar::zis::kZone), zoneAt(2));
    EXPECT_EQ(rs.aa.i(ie + 2 * ar::kZoneEntryLength + ar::zis::kZone), zoneAt(3));
    // A zone reference (the design may turn a PIU box whose induced-air zone
    // returns too little air to its own zone).
    {
        const std::int32_t induced = rs.aa.i(zoneAt(6) + kwWord(ar::kZoneKeywords, "INDUCED-AIR-ZONE"));
        EXPECT_TRUE(induced == zoneAt(7) || induced == zoneAt(6)) << induced;
    }
    // Design values: space s's value v at the zone's designWord(v) (the writer put 100 s + v).
    EXPECT_FLOAT_EQ(rs.aa.r(zoneAt(3) + ar::zone::designWord(20)), 320.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(zoneAt(3) + ar::zone::designWord(48)), 348.0f);
    // The words the frame and the hour loop read them at: the air-temperature
    // weighting factors g0-g3, p1, p2 (values 6-11) at 173-178, the
    // reference temperature (12) at 179, the infiltration coefficients
    // (17-19) at 184-186, floor area and volume (24, 25) at 191-192, the
    // conduction and solar weighting factors (39-48) at 206-215.
    for (const auto& [v, w] : std::vector<std::pair<int, int>>{
             {5, 172}, {6, 173}, {9, 176}, {10, 177}, {11, 178}, {12, 179}, {17, 184}, {19, 186},
             {24, 191}, {25, 192}, {32, 199}, {35, 202}, {39, 206}, {43, 210}, {44, 211}, {48, 215}}) {
        EXPECT_EQ(ar::zone::designWord(v), w) << v;
        EXPECT_FLOAT_EQ(rs.aa.r(zoneAt(3) + w), 300.0f + v) << v;
    }
    // The name (values 1-4) and values 33-34 are not copied: words 168-171
    // and 200-201 keep what the air side put there (201 the loads position).
    for (int v : {1, 2, 3, 4, 33, 34}) EXPECT_FALSE(ar::zone::designCopied(v)) << v;
    for (int w : {168, 169, 170, 171, 200}) EXPECT_NE(rs.aa.r(zoneAt(3) + w), 300.0f + (w - 167)) << w;
    EXPECT_EQ(rs.aa.i(zoneAt(3) + ar::zone::kLoadsSpace), 3);
    // Design globals, run periods, the site record.
    EXPECT_FLOAT_EQ(rs.sys.miscd.r(miscd_air::kBldgP), 29.0f);
    EXPECT_FLOAT_EQ(rs.sys.miscd.r(miscd_air::kDbtMin), 2.0f);
    EXPECT_FLOAT_EQ(rs.sys.miscd.r(miscd_air::kDbtMax), 91.0f);
    EXPECT_FLOAT_EQ(rs.sys.miscd.r(miscd_air::kWMax), 0.014f);
    EXPECT_EQ(rs.sim.time.i(time_::kDstOption), 3);
    EXPECT_EQ(rs.sys.buf.i(air::buf::kPeriodCount), 1);
    EXPECT_EQ(rs.sys.buf.i(air::buf::periodWord(1, 3)), 12);
    EXPECT_FLOAT_EQ(rs.sys.deshrq.r(air::deshrq::kWeather + 359), 359.0f);
    EXPECT_EQ(rs.sys.bufers.i(air::bufers::kHourBlock), 11);
    EXPECT_EQ(rs.sys.bufers.i(air::bufers::kBuildingWords), 24 * 11);
    EXPECT_FLOAT_EQ(rs.sys.beps.r(2), 1001.0f);
    EXPECT_FLOAT_EQ(rs.sim.weath.r(37), 50.0f);
    EXPECT_EQ(rs.sim.holalt.i(1), 3);
    EXPECT_FLOAT_EQ(rs.sim.weath.r(16), 29.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(p.i(ptrsys::kAttachments) + 2), 12.5f);
    // Defaults: the air factors and the units of heat and power.
    EXPECT_FLOAT_EQ(rs.sys.miscd.r(miscd_air::kCons1), 1.08f);
    EXPECT_FLOAT_EQ(rs.sys.miscd.r(miscd_air::kCons2), 4790.0f);
    EXPECT_FLOAT_EQ(rs.sys.miscd.r(miscd_air::kCons3), 0.363f);
    EXPECT_NEAR(rs.sys.miscd.r(miscd::kKwToBtu), 3412.14f, 0.5f);
    EXPECT_EQ(rs.sys.shp.i(air::shp::kHpoutUnit), 47);
    // Heat pump: PSZ keeps source 4 (it has a model) and sets the flag; FC (no model) gets 1.
    EXPECT_EQ(rs.sys.shp.i(air::shp::kHeatPumpFlag), 1);
    EXPECT_EQ(rs.aa.i(sysAt(3) + ar::sys::kHeatSource), 4);
    EXPECT_EQ(rs.aa.i(sysAt(4) + ar::sys::kHeatSource), 1);
    // The building HVAC summary record exists; title and run stamp.
    EXPECT_GT(rs.plt.ptrplt.i(ptrplt_air::kSummary), 0);
    EXPECT_EQ(rs.sim.title.txt(1, 5), "HVAC TEST BUILDING  ");
    EXPECT_TRUE(boxes.seen.empty());
}

TEST(Readss, TheLengthDisagreementIsAWarning) {
    Building b = fixture();
    b.lengthOffset = 3;
    HvacRun run("len");
    run.open(b);
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    EXPECT_EQ(run.rs->status(), 0);
    const auto l = run.listing();
    std::string all;
    for (const auto& s : l) all += s + "\n";
    EXPECT_NE(all.find("Vetra and READSS do not agree on the length of the"), std::string::npos);
    const std::int32_t top = run.rs->sys.ptrsys.i(ptrsys::kFirstZoneEntry) + 7 * ar::kZoneEntryLength - 1;
    char want[80];
    std::snprintf(want, sizeof want, "Vetra LEN=%7d READSS IEND=%7d", top + 3, top);
    EXPECT_NE(all.find(want), std::string::npos) << all;
}

TEST(Readss, EveryCutOfTheStandardFileIsAnError) {
    const Building b = fixture();
    const auto full = hvacPart(b);
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<Rec> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        HvacRun run("cut");
        run.open(part, designFile(b));
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        EXPECT_EQ(run.rs->status(), 1) << "cut at record " << cut;
        // A cut in the air-side blocks is the air-side reader's error; a cut
        // in the plant section that follows them is the plant reader's.
        int plantBoxes = 0;
        for (const auto& r : boxes.seen) plantBoxes += r.caption == "Read_Plant Errors";
        EXPECT_EQ(boxes.count("Error reading HVAC standard file - ABORTING") + plantBoxes, 1) << "cut at record " << cut;
        const auto l = run.listing();
        bool msg = false;
        for (const auto& s : l)
            msg = msg || (s.find("STANDARD") != std::string::npos &&
                          (s.find("Vetra") != std::string::npos || s.find("PLANT") != std::string::npos));
        EXPECT_TRUE(msg) << "cut at record " << cut;
        // No report file presented as complete: nothing was written to it.
        EXPECT_TRUE(readRecords(run.dir / "R.srp").empty());
    }
}

TEST(Readss, DamagedCountsAndPointersAreErrors) {
    const Building b = fixture();
    struct Case {
        const char* what;
        int record;
        int word;
        std::int32_t value;
    };
    const Case cases[] = {
        {"block id", 0, 0, 5},       {"negative length", 2, 1, -4}, {"length beyond the record", 2, 1, 999},
        {"schedule count", 16, ar::ptr::kNsched - 1, 9}, {"first zone", 16, ar::ptr::kIz - 1, 5},
        {"zone length", 16, ar::ptr::kNczd - 1, 10},
    };
    for (const Case& c : cases) {
        auto recs = hvacPart(b);
        recs[static_cast<std::size_t>(c.record)][static_cast<std::size_t>(c.word)] = c.value;
        HvacRun run("bad");
        run.open(recs, designFile(b));
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        EXPECT_EQ(run.rs->status(), 1) << c.what;
        EXPECT_EQ(boxes.count("Error reading HVAC standard file - ABORTING"), 1) << c.what;
    }
    // A schedule number beyond the table.
    auto recs = hvacPart(b);
    recs[9][static_cast<std::size_t>(ar::sys::kFanSchedule)] = 4;
    HvacRun run("badsched");
    run.open(recs, designFile(b));
    Boxes boxes;
    INITIALSYS(*run.rs);
    READSS(*run.rs);
    EXPECT_EQ(run.rs->status(), 1);
    EXPECT_TRUE(run.listed("names number 4 of 3"));
}

// A system type outside the codes 1-32 is a damaged standard file: the read
// stops naming the file, the system and the word; 1 and 32 themselves read.
TEST(Readss, ASystemTypeOutsideTheTypeCodesStopsTheRead) {
    const Building b = fixture();
    const struct {
        std::int32_t type;
        bool good;
    } cases[] = {{0, false}, {-3, false}, {33, false}, {1000, false}, {1, true}, {32, true}};
    for (const auto& c : cases) {
        auto recs = hvacPart(b);
        // Record 9 holds the system block; VAV-1 is its second system.
        recs[9][static_cast<std::size_t>(ar::kSystemLength + ar::sys::kType)] = c.type;
        HvacRun run("badtype");
        run.open(recs, designFile(b));
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        const std::string word = "the SYSTEM record VAV-1 word 20 (SYSTEM-TYPE 1-32) holds " + std::to_string(c.type);
        if (c.good) {
            EXPECT_FALSE(run.listed(word)) << c.type;
            continue;
        }
        EXPECT_EQ(run.rs->status(), 1) << c.type;
        EXPECT_TRUE(run.listed("STANDARD FILE FROM Vetra")) << c.type;
        EXPECT_TRUE(run.listed(word)) << c.type;
        EXPECT_EQ(boxes.count("Error reading HVAC standard file - ABORTING"), 1) << c.type;
        EXPECT_TRUE(readRecords(run.dir / "R.srp").empty()) << c.type;
    }
}

TEST(Readss, EveryCutOfTheDesignFileIsAnError) {
    const Building b = fixture();
    const auto d = designFile(b);
    for (std::size_t cut = 0; cut < 3; ++cut) {
        for (bool shortRecord : {false, true}) {
            std::vector<Rec> part(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(cut));
            if (shortRecord) {
                Rec r = d[cut];
                r.resize(r.size() / 2);
                part.push_back(r);
            }
            HvacRun run("dcut");
            run.open(hvacPart(b), part);
            Boxes boxes;
            INITIALSYS(*run.rs);
            PLANT_INITIAL(*run.rs);
            READSS(*run.rs);
            EXPECT_EQ(run.rs->status(), 1);
            EXPECT_EQ(boxes.count("Error reading HVAC design file - ABORTING"), 1);
            bool msg = false;
            for (const auto& s : run.listing())
                msg = msg || (s.find("DESIGN") != std::string::npos && s.find("HVAC") != std::string::npos);
            EXPECT_TRUE(msg);
        }
    }
}

// Where each loads space's hour record starts (design value B(1), the start
// + 1) and how long it runs (to the next start or the block's end); starts
// that cannot describe the block stop the read naming the design file.
TEST(Readss, TheLoadsRecordsStartWhereTheDesignFileSays) {
    struct Case {
        const char* name;
        std::vector<float> starts;
        std::vector<std::int32_t> start, words;  // read; empty with an error
        const char* text;
    };
    // The fixture's seven spaces in an 81-word block: 11 words each, but
    // the second space's record has 15 (a sunspace record); the last space
    // comes first in the block.
    const std::vector<float> good = {12, 23, 38, 49, 60, 71, 1};
    auto with = [&](std::size_t k, float v) {
        std::vector<float> s = good;
        s[k] = v;
        return s;
    };
    const Case cases[] = {
        {"the spaces' starts", good, {11, 22, 37, 48, 59, 70, 0}, {11, 15, 11, 11, 11, 11, 11}, ""},
        {"no starts: the fixed layout", std::vector<float>(7, 0.0f), {}, {}, ""},
        {"outside the block", with(2, 82), {}, {}, "starts its hour record at word"},
        {"not a whole word", with(2, 38.5f), {}, {}, "starts its hour record at word"},
        {"two at one start", with(2, 23), {}, {}, "at the same word"},
        {"only some spaces", with(2, 0), {}, {}, "only some of its spaces"},
        {"shorter than a space", with(1, 30), {}, {}, "fewer than 11"},
    };
    for (const Case& c : cases) {
        Building b = fixture();
        b.hourBlock = 81;
        b.recordStarts = c.starts;
        HvacRun run("dstarts");
        run.open(b);
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        if (*c.text == 0) {
            EXPECT_EQ(run.rs->status(), 0) << c.name;
            // The table: the starts, then the lengths.
            namespace lr = engine::air::loop::loadsrec;
            const std::int64_t table = run.rs->sys.bufers.i(lr::kTable);
            const int n = run.rs->sys.bufers.i(lr::kSpaces);
            std::vector<std::int32_t> start, words;
            for (int k = 0; table > 0 && k < n; ++k) {
                start.push_back(run.rs->aa.i(table + k));
                words.push_back(run.rs->aa.i(table + n + k));
            }
            EXPECT_EQ(start, c.start) << c.name;
            EXPECT_EQ(words, c.words) << c.name;
            continue;
        }
        EXPECT_EQ(run.rs->status(), 1) << c.name;
        EXPECT_EQ(boxes.count("Error reading HVAC design file - ABORTING"), 1) << c.name;
        bool named = false;
        for (const auto& l : run.listing()) named = named || (l.find(c.text) != std::string::npos && l.find("R.DSN") != std::string::npos);
        EXPECT_TRUE(named) << c.name;
    }
}

// A run period whose dates a damaged design file garbled stops the read
// with the file and the period named.
TEST(Readss, ImpossibleRunPeriodDatesInTheDesignFileAreErrors) {
    struct Case {
        std::array<int, 6> period;
        const char* text;
    };
    const Case cases[] = {
        {{13, 1, 2001, 12, 31, 2001}, "run period 1 begins on month 13, day 1, year 2001"},
        {{2, 30, 2001, 12, 31, 2001}, "run period 1 begins on month 2, day 30"},
        {{1, 1, 2001, 12, 0, 2001}, "run period 1 ends on month 12, day 0"},
        {{1, 1, 1066, 12, 31, 2001}, "year 1066"},
        {{1, 1, 2001, 12, 31, 2147483647}, "year 2147483647"},
    };
    for (const Case& c : cases) {
        Building b = fixture();
        b.periods = {c.period};
        HvacRun run("dperiod");
        run.open(b);
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        EXPECT_EQ(run.rs->status(), 1) << c.text;
        EXPECT_EQ(boxes.count("Error reading HVAC design file - ABORTING"), 1) << c.text;
        bool named = false;
        for (const auto& l : run.listing()) named = named || (l.find(c.text) != std::string::npos && l.find("R.DSN") != std::string::npos);
        EXPECT_TRUE(named) << c.text;
    }
}

TEST(Readss, AZoneInTwoSystemsIsListedForEveryDuplicate) {
    Building b = fixture();
    b.systems[0].zones = {1, 2};   // zone 2 also in VAV-1
    b.systems[3].zones = {5, 2};   // and in FC-1
    b.reports[32] = 2;
    b.reports[34] = 1;             // the dump question is asked
    HvacRun run("dup");
    run.open(b);
    Boxes boxes;  // headless answer: No
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    EXPECT_EQ(run.rs->status(), 1);
    EXPECT_EQ(boxes.count("Error with ZONE/SYSTEM attachments - ABORTING"), 1);
    EXPECT_EQ(boxes.count("Do you want a STANDARD FILE dump?"), 1);
    int lines = 0;
    for (const auto& s : run.listing()) lines += s.find("ZONE VAV-A is in a SYSTEM more than once.") != std::string::npos;
    EXPECT_EQ(lines, 2);
}

TEST(Readss, QuietRunsShowNoBoxAndTheQuestionAnswersNo) {
    Building b = fixture();
    b.systems[0].zones = {1, 2};
    b.reports[32] = 2;
    b.reports[34] = 1;
    HvacRun run("quiet");
    run.open(b);
    run.rs->sim.wctrl.setI(wctrl::kQuiet, 1);
    Boxes boxes;
    boxes.answer = 6;  // a handler would say Yes; a quiet run never asks
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    EXPECT_EQ(run.rs->status(), 1);
    EXPECT_TRUE(boxes.seen.empty());
}

TEST(Readss, PiuSystemsNeedTwoZonesAndTheirInducedZones) {
    {
        Building b = fixture();
        b.systems[4].zones = {6};
        b.zones[5].induced = 0;
        HvacRun run("piu1");
        run.open(b);
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        EXPECT_EQ(run.rs->status(), 1);
        EXPECT_EQ(boxes.count("PIU SYSTEM with only one ZONE - ABORTING"), 1);
        EXPECT_TRUE(run.listed("PIU SYSTEM PIU-1 must have at least two CONDITIONED ZONEs."));
    }
    {
        Building b = fixture();
        b.zones[6].induced = 1;  // BOX is not a zone of PIU-1
        HvacRun run("piu2");
        run.open(b);
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        EXPECT_EQ(run.rs->status(), 1);
        EXPECT_EQ(boxes.count("PIU SYSTEM missing INDUCED-AIR-ZONE - ABORTING"), 1);
        EXPECT_TRUE(run.listed("Cannot find INDUCED-AIR-ZONE for PIU-B"));
    }
}

TEST(Readss, DesignDaysAloneGiveNoSummaryReports) {
    Building b = fixture();
    b.periods = {{7, 21, 2001, 7, 21, 2001}, {1, 21, 2001, 1, 21, 2001}};
    b.designDays = 2;
    for (int k = 16; k <= 30; ++k) b.reports[k] = 1;
    HvacRun run("dd");
    run.open(b);
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    EXPECT_EQ(run.rs->status(), 0);
    EXPECT_TRUE(run.listed("SUMMARY reports are not going to be produced "));
    EXPECT_TRUE(run.listed("since no weather file RUN-PERIOD was specified."));
    for (int k = 16; k <= 30; ++k) EXPECT_EQ(run.rs->sim.report.i(report::entry(k, 2)), k == 25 ? 1 : 0) << k;
}

TEST(Readss, VerificationOnlyReturnsAfterTheDesignReports) {
    Building b = fixture();
    b.reports[15] = 1;
    b.reports[16] = 1;
    HvacRun run("verif");
    run.open(b);
    Boxes boxes;
    SYSTEM(*run.rs);
    EXPECT_EQ(run.rs->status(), 0);
    EXPECT_EQ(boxes.count("VERIFICATION is REPORT-ONLY - No Simulation"), 1);
    EXPECT_TRUE(run.listed("VERIFICATION is REPORT-ONLY - No Simulation"));
    // The report step is set: reports 1-14 counted (none selected), 16 not looked at.
    EXPECT_EQ(run.rs->sim.ctrl.i(ctrl::kReportFlag), run.rs->sys.ptrsys.i(ptrsys::kReportCount));
    // No day was run: no plant-load record, no HVAC design section.
    EXPECT_EQ(readRecords(run.dir / "R.DSN").size(), 3u);
}

TEST(Readss, TheReportFileHoldsTheSelectionAndHeadingRecordsInOrder) {
    Building b = fixture();
    b.periods = {{7, 21, 2001, 7, 21, 2001}, {1, 1, 2001, 12, 31, 2001}};
    b.designDays = 1;
    b.reports[1] = 1;
    for (int k = 16; k <= 30; ++k) b.reports[k] = 1;
    HvacRun run("srp");
    run.open(b);
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    ASSERT_EQ(run.rs->status(), 0);
    // SV-B switched on by the PIU system.
    EXPECT_EQ(run.rs->sim.report.i(report::entry(2, 2)), 1);
    run.rs->io.close(run.rs->unitOf(files::kReport));
    const std::string cmd = std::string(SYS_PYTHON) + " " + SYS_SRP_PY + " " + (run.dir / "R.srp").string() + " > " +
                            (run.dir / "srp.out").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(run.dir / "srp.out");
    std::stringstream out;
    out << in.rdbuf();
    EXPECT_EQ(rc, 0) << out.str();
    // Report count: reports 1, 2 and 16-30 (14 without 15... 16-30 is 15 reports),
    // building SS-D, SS-E, SS-M (3), system reports SS-B, SS-C, SS-H, SS-I,
    // SS-J (two with design days), SS-K, SS-L, SS-N (9), zone SS-F, SS-G, SS-O (3).
    EXPECT_EQ(run.rs->sys.ptrsys.i(ptrsys::kReportCount), 1 + 15 + 3 + 9 + 3);
    EXPECT_EQ(run.rs->sys.ptrsys.i(ptrsys::kSystemReportCount), 9);
}

TEST(Readss, ReportBlocksOnOneObjectShareABuffer) {
    Building b = fixture();
    b.reportBlocks = {{10, 2, 3}, {10, 2, 1}, {19, 1, 2}, {114, 0, 2}, {152, 0, 1}};
    b.hourlyReports = {{1, {1, 2, 3, 4, 5}}};
    HvacRun run("rb");
    run.open(b);
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    auto& rs = *run.rs;
    ASSERT_EQ(rs.status(), 0);
    const std::int32_t irb = rs.sys.ptrsys.i(ptrsys::kFirstReportBlock);
    const std::int32_t rb2 = irb + 11 + 3, rb3 = rb2 + 11 + 1, rb4 = rb3 + 11 + 2, rb5 = rb4 + 11 + 2;
    const std::int32_t vav = rs.sys.ptrsys.i(ptrsys::kFirstSystem) + ar::kSystemLength;
    // Both blocks on the second system: one buffer of 291 slots, kept in system word 777.
    EXPECT_GT(rs.aa.i(irb), 0);
    EXPECT_EQ(rs.aa.i(irb), rs.aa.i(rb2));
    EXPECT_EQ(rs.aa.i(irb + 1), 291);
    EXPECT_EQ(rs.aa.i(vav + ar::sys::kHourlyBuffer), rs.aa.i(irb));
    // The zone block: 90 slots in zone data word 169; the global block 59; the summary 10.
    EXPECT_EQ(rs.aa.i(rb3 + 1), 90);
    EXPECT_EQ(rs.aa.i(rs.sys.ptrsys.i(ptrsys::kFirstZone) + ar::zone::kHourlyBuffer), rs.aa.i(rb3));
    EXPECT_EQ(rs.aa.i(rb4 + 1), 59);
    EXPECT_EQ(rs.aa.i(rb5 + 1), 10);
    EXPECT_EQ(rs.aa.i(rs.plt.ptrplt.i(ptrplt_air::kSummary) + summary::kHourlyBuffer), rs.aa.i(rb5));
    const std::int32_t buffers[4] = {rs.aa.i(irb), rs.aa.i(rb3), rs.aa.i(rb4), rs.aa.i(rb5)};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(buffers[i], buffers[j]);
}

namespace {
// The loads program's binary hourly file, laid out word by word: the
// 158-word header (word 1 the number of reports), per report its 47 fixed
// words (word 9 the destination 3, word 47 the block count) and one record
// per block (32 characters of name, code + 1000, the variable count, the
// variables; a block without a buffer: 32 blanks, 0, 0), then hour records
// (the count of reported hours, month, day, hour, code, the values). Two
// reports: the first with a block of 3 variables and one without a buffer,
// the second with a block of 2; so each hour record holds 5 + 5 words.
std::vector<Rec> loadsHourlyFile(int hours = 2) {
    std::vector<Rec> f;
    Rec head(158, 0);
    head[0] = 2;
    head[1] = 1;
    f.push_back(head);
    auto report = [&](int blocks) {
        Rec r(47, 0);
        r[8] = 3;
        r[46] = blocks;
        f.push_back(r);
    };
    auto block = [&](const std::string& name, int code, std::vector<std::int32_t> vars) {
        Rec b(8, 0);
        text(b, 0, 8, name);
        b.push_back(code ? code + 1000 : 0);
        b.push_back(static_cast<std::int32_t>(vars.size()));
        b.insert(b.end(), vars.begin(), vars.end());
        f.push_back(b);
    };
    report(2);
    block("GLOBAL", 114, {1, 2, 3});
    block("", 0, {});
    report(1);
    block("BOX", 70, {4, 5});
    for (int h = 1; h <= hours; ++h) {
        Rec r = {h, 1, 1, h, 0};
        for (int v = 1; v <= 5; ++v) r.push_back(R(100.0f * static_cast<float>(h) + static_cast<float>(v)));
        f.push_back(r);
    }
    return f;
}
}  // namespace

// The LOADS-DATA block reads the loads file's header and descriptors: the
// hour records that follow hold 5 words and the values of every block of
// the file's reports (3 + 0 + 2); a file that ends or breaks within them is
// incomplete.
TEST(Readss, LoadsDataReadsPastTheDescriptors) {
    const auto whole = loadsHourlyFile();
    // Cut after the header, after the first report's record, after its first
    // block; a block record whose count disagrees with its length.
    std::vector<std::vector<Rec>> bad = {{whole[0]}, {whole[0], whole[1]}, {whole[0], whole[1], whole[2]}};
    bad.push_back(whole);
    bad.back()[2].pop_back();
    for (std::size_t k = 0; k <= bad.size(); ++k) {
        Building b = fixture();
        b.reportBlocks = {{151, 0, 1}};
        b.hourlyReports = {{1, {1}}};
        HvacRun run("ldfile");
        writeRecords(run.dir / "HRPLDS01.BIN", k < bad.size() ? bad[k] : whole);
        run.open(b);
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        if (k == bad.size()) {
            ASSERT_EQ(run.rs->status(), 0);
            EXPECT_EQ(run.rs->sys.hrpsys.i(hrpsys::kLoadsDataSlots), 5 + 3 + 2);
            // The next record the hour end reads is the first hour record.
            std::vector<Word> next;
            ASSERT_TRUE(run.rs->io.readRecord(run.rs->sys.hrpsys.i(hrpsys::kLoadsDataOpen), next));
            ASSERT_EQ(next.size(), 10u);
            EXPECT_EQ(next[0].i(), 1);
            EXPECT_FLOAT_EQ(next[5].r(), 101.0f);
            continue;
        }
        EXPECT_EQ(run.rs->status(), 1) << k;
        EXPECT_EQ(boxes.count("LOADS-DATA file missing - ABORTING"), 1) << k;
        EXPECT_TRUE(run.listed("LOADS-DATA (HRPLDSxx.BIN) file missing or incomplete")) << k;
    }
}

TEST(Readss, LoadsDataBlocks) {
    {
        Building b = fixture();
        b.reportBlocks = {{151, 0, 1}};
        b.hourlyReports = {{1, {1}}};
        HvacRun run("ld1");
        run.open(b);
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        EXPECT_EQ(run.rs->status(), 1);
        EXPECT_EQ(boxes.count("LOADS-DATA file missing - ABORTING"), 1);
        EXPECT_TRUE(run.listed("LOADS-DATA (HRPLDSxx.BIN) file missing or incomplete"));
    }
    {
        Building b = fixture();
        b.reportBlocks = {{151, 0, 1}, {151, 0, 1}};
        b.hourlyReports = {{1, {1, 2}}};
        HvacRun run("ld2");
        // The first block finds its file in the project folder.
        writeRecords(run.dir / "HRPLDS01.BIN", loadsHourlyFile());
        run.open(b);
        Boxes boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        EXPECT_EQ(run.rs->status(), 1);
        EXPECT_EQ(boxes.count("Multiple LOADS-DATA REPORT-BLOCKs - ABORTING"), 1);
        EXPECT_TRUE(run.listed("Only one REPORT-BLOCK with VARIABLE-TYPE="));
        EXPECT_TRUE(run.listed("LOADS-DATA is allowed"));
    }
}

TEST(Readss, HourlyReportFilesLiveInTheProjectFolder) {
    Building b = fixture();
    b.reportBlocks = {{10, 2, 3}, {19, 1, 2}, {114, 0, 1}};
    b.hourlyReports = {{3, {1, 2}}, {4, {3}}, {1, {3}}};
    HvacRun run("hrp");
    run.open(b);
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    auto& rs = *run.rs;
    ASSERT_EQ(rs.status(), 0);
    EXPECT_EQ(rs.sys.hrpsys.i(hrpsys::kStepFlag), 1);
    EXPECT_EQ(rs.sys.hrpsys.i(hrpsys::kBinaryReports), 1);
    EXPECT_EQ(rs.sys.hrpsys.i(hrpsys::kFormattedReports), 1);
    EXPECT_EQ(rs.sys.hrpsys.i(hrpsys::kClassValues), 1);
    EXPECT_EQ(rs.sys.hrpsys.i(hrpsys::kClassValues + 1), 5);
    EXPECT_EQ(rs.hrp.nhrshr.i(97), 1);
    EXPECT_EQ(rs.sys.sumbuf.i(air::sumbuf::kWords), 9);
    rs.io.close(rs.unitOf(19));
    rs.io.close(rs.unitOf(20));
    ASSERT_TRUE(fs::exists(run.dir / "HRPSYS01.BIN"));
    ASSERT_TRUE(fs::exists(run.dir / "HRPSYS01.FMT"));
    // The binary file, read with the framing alone: the common header (word 1
    // the number of reports, word 2 the program), the report's fixed words,
    // one record per block: the object's name, the code + 1000, the count and
    // the variables.
    const auto recs = readRecords(run.dir / "HRPSYS01.BIN");
    ASSERT_EQ(recs.size(), 4u);
    ASSERT_EQ(recs[0].size(), 158u);
    EXPECT_EQ(recs[0][0], 1);
    EXPECT_EQ(recs[0][1], 2);
    EXPECT_EQ(recs[1].size(), 47u);
    EXPECT_EQ(recs[1][8], 3);
    const Rec& sysBlock = recs[2];
    ASSERT_EQ(sysBlock.size(), 8u + 2 + 3);
    Rec name(8);
    text(name, 0, 8, "VAV-1");
    EXPECT_TRUE(std::equal(name.begin(), name.end(), sysBlock.begin()));
    EXPECT_EQ(sysBlock[8], 2010);  // the HVAC part (2) x 1000 + the system type
    EXPECT_EQ(sysBlock[9], 3);
    EXPECT_EQ(sysBlock[10], 1);
    EXPECT_EQ(sysBlock[12], 3);
    text(name, 0, 8, "BOX");
    EXPECT_TRUE(std::equal(name.begin(), name.end(), recs[3].begin()));
    EXPECT_EQ(recs[3][8], 2019);
    // The formatted file: the same records as lines of integers.
    std::ifstream fmt(run.dir / "HRPSYS01.FMT");
    std::string first;
    std::getline(fmt, first);
    EXPECT_EQ(first.substr(0, 4), "1 2 ");
    std::string line, last;
    while (std::getline(fmt, line)) last = line;
    std::istringstream words(last);
    std::vector<std::string> ws;
    for (std::string w; words >> w;) ws.push_back(w);
    ASSERT_GE(ws.size(), 10u);
    EXPECT_EQ(ws[8], "2114");  // the GLOBAL block
    EXPECT_EQ(ws[9], "1");
}
