// The air side's sunspace words through the writer and READSS: a sunspace in
// front of the box with its common wall (40 x 10 ft, U-VALUE 0.1 air to air)
// to the box, a zone of each in a summation system. The words worked by hand:
// the zones' roles, slots and lists, the wall record, and the slot tables
// READSS fills; the words of a doorway and of a wall with mass; then what
// the writer refuses, by component and keyword.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "airside_support.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"

namespace {

using namespace engine;
namespace ar = engine::airrec;
namespace sw = ar::sunwall;
using stdtest::replaceAll;

// The box loses its south wall to "Sun" (y -8 to 0), whose north wall is the
// common wall; with `door` a 10 x 5 ft glazed door in it. The sunspace's
// zone comes first in the system, the box's second.
std::string sunspaceBox(bool door, const std::string& zones = "", const std::string& airFlow = "") {
    std::string t = stdtest::boxText();
    t = replaceAll(t, "\"F1\" = FLOOR",
                   "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.9 GLASS-CONDUCT = 1.09 ..\n\"F1\" = FLOOR");
    t = replaceAll(t, "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n", "");
    const std::string sun =
        "\"Sun\" = SPACE SHAPE = BOX WIDTH = 40 DEPTH = 8 HEIGHT = 10 Y = -8 SUNSPACE = YES\n"
        "   ZONE-TYPE = UNCONDITIONED TEMPERATURE = ( 60 ) ..\n"
        "\"SunS\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
        "\"SunGlass\" = WINDOW GLASS-TYPE = \"Glass\" X = 15 Y = 3 HEIGHT = 5 WIDTH = 10 ..\n"
        "\"SunTop\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
        "\"Common\" = INTERIOR-WALL NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 " + airFlow + "..\n" +
        std::string(door ? "\"Door\" = WINDOW GLASS-TYPE = \"Glass\" X = 15 Y = 3 HEIGHT = 5 WIDTH = 10 ..\n" : "");
    const std::string sys = zones.empty() ? "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n"
                                            "\"Sun-Z\" = ZONE SPACE = \"Sun\" TYPE = UNCONDITIONED ..\n"
                                            "\"Box-Z\" = ZONE SPACE = \"Box\" HEATING-CAPACITY = -90000 COOLING-CAPACITY = 90000 ..\n"
                                          : zones;
    return replaceAll(t, "LOADS-REPORT", sun + sys + "LOADS-REPORT");
}

TEST(AirsideSunspaceWords, TheCommonWallJoinsTheTwoZonesByHand) {
    for (const bool door : {false, true}) {
        airtest::AirsideRun f(sunspaceBox(door), "sunspace", 2);
        ASSERT_TRUE(f.readBack()) << door;
        RunState& rs = *f.run.rs;
        const auto& aa = rs.aa;
        const std::int32_t iz = rs.sys.ptrsys.i(ptrsys::kFirstZone), nczd = rs.sys.ptrsys.i(ptrsys::kZoneLength);
        const std::int32_t sun = iz, box = iz + nczd;  // zones 1 and 2
        ASSERT_EQ(aa.txt(sun, 1), "Sun-");
        ASSERT_EQ(aa.txt(box, 1), "Box-");
        // Roles and slots: the sunspace 1 in slot 1, the box behind it 2 in
        // slot 2.
        EXPECT_EQ(aa.i(sun + ar::zone::kSunspaceRole), 1);
        EXPECT_EQ(aa.i(box + ar::zone::kSunspaceRole), 2);
        EXPECT_EQ(aa.i(sun + ar::zone::kSlot), 1);
        EXPECT_EQ(aa.i(box + ar::zone::kSlot), 2);
        // The wall is defined in the sunspace: its record takes the
        // sunspace's loads words (one wall), none of the box's.
        EXPECT_EQ(aa.i(sun + ar::zone::kLoadsWallCount), 1);
        EXPECT_EQ(aa.i(box + ar::zone::kLoadsWallCount), 0);
        const std::int32_t w = aa.i(sun + ar::zone::kFirstLoadsWall);
        // Both lists: one entry (the other zone's slot, conductance 0, the
        // wall record).
        for (const auto& [z, other] : {std::pair{sun, 2}, std::pair{box, 1}}) {
            EXPECT_EQ(aa.i(z + ar::zone::kCommonWallCount), 1);
            const std::int32_t list = aa.i(z + ar::zone::kCommonWallList);
            ASSERT_GT(list, 0);
            EXPECT_EQ(aa.i(list), other);
            EXPECT_EQ(aa.r(list + 1), 0.0f);
            EXPECT_EQ(aa.i(list + 2), w);
        }
        // The record in the vector block, after the week blocks and day
        // schedules: 400 ft2 less the door's 50; U-VALUE 0.1 air to air has
        // no film of its own, so each face takes a quarter of its 10
        // h-ft2-F/Btu and the wall between them the half: Rf 2.5, U 0.2.
        const std::int32_t v0 = rs.sys.ptrsys.i(ptrsys::kWeekBlocks) + 1;
        EXPECT_GE(w, v0);
        EXPECT_LE(w + sw::kLength, v0 + rs.sys.ptrsys.i(ptrsys::kVectors));
        EXPECT_FLOAT_EQ(aa.r(w + sw::kArea), door ? 350.0f : 400.0f);
        EXPECT_FLOAT_EQ(aa.r(w + sw::kFilm), 2.5f);
        EXPECT_FLOAT_EQ(aa.r(w + sw::kU), 0.2f);
        EXPECT_EQ(aa.i(w + sw::kTerms), 0);
        EXPECT_EQ(aa.i(w + sw::kCoupled), 1);
        EXPECT_EQ(aa.i(w + sw::kAirFlow), 1);
        EXPECT_EQ(aa.i(w + sw::kSlotA), 1);
        EXPECT_EQ(aa.i(w + sw::kSlotB), 2);
        EXPECT_EQ(aa.r(w + sw::kFaceSolar), 0.0f);
        // Film to film the wall conducts A / (1 / U + 2 Rf) = A / 10.
        EXPECT_NEAR(aa.r(w + sw::kArea) / (1.0f / aa.r(w + sw::kU) + 2.0f * aa.r(w + sw::kFilm)), door ? 35.0 : 40.0, 1e-4);
        // The slot tables: each slot's zone number and loads temperature,
        // and its published temperatures starting there.
        for (const auto& [s, z, n] : {std::tuple{1, sun, 1}, std::tuple{2, box, 2}}) {
            EXPECT_EQ(rs.sys.miscd.r(frame::kSlotZones + s), static_cast<float>(n));
            const float tref = aa.r(z + frame::zonew::kRefT);
            EXPECT_EQ(rs.sys.miscd.r(frame::kTrefBase + s), tref);
            EXPECT_EQ(rs.sys.frame.tromwl.r(frame::tromwl::slotNow(s)), tref);
            EXPECT_EQ(rs.sys.frame.tromwl.r(frame::tromwl::slotBack2(s)), tref);
        }
    }
}

// The common wall with an open doorway: a 7 x 3 ft DOOR in it.
std::string doorwayBox() {
    return replaceAll(sunspaceBox(false, "", "AIR-FLOW-TYPE = FREE-DOORWAY "), "FREE-DOORWAY ..\n",
                      "FREE-DOORWAY ..\n\"Dr\" = DOOR CONSTRUCTION = \"Quick\" X = 5 HEIGHT = 7 WIDTH = 3 ..\n");
}

// The doorway's record: air-flow type 5 with the door's height and width,
// air flowing at any sunspace-over-zone difference, and the wall's opaque
// area less the door's 21 ft2; closed, the door is wall.
TEST(AirsideSunspaceWords, TheDoorwayTakesItsDoorsSize) {
    airtest::AirsideRun f(doorwayBox(), "sunspace_door", 2);
    ASSERT_TRUE(f.readBack());
    const auto& aa = f.run.rs->aa;
    const std::int32_t w = aa.i(f.run.rs->sys.ptrsys.i(ptrsys::kFirstZone) + ar::zone::kFirstLoadsWall);
    EXPECT_EQ(aa.i(w + sw::kAirFlow), 5);
    EXPECT_FLOAT_EQ(aa.r(w + sw::kDoorHeight), 7.0f);
    EXPECT_FLOAT_EQ(aa.r(w + sw::kDoorWidth), 3.0f);
    EXPECT_EQ(aa.r(w + sw::kMinDifference), 0.0f);
    EXPECT_FLOAT_EQ(aa.r(w + sw::kArea), 379.0f);
    EXPECT_EQ(aa.i(w + sw::kTerms), 0);
    // The same door closed (AIR-FLOW-TYPE NONE) conducts as the wall does:
    // the whole 400 ft2, no exchange of air.
    airtest::AirsideRun closed(replaceAll(doorwayBox(), "AIR-FLOW-TYPE = FREE-DOORWAY ", ""), "sunspace_door_closed", 2);
    ASSERT_TRUE(closed.readBack());
    const auto& ca = closed.run.rs->aa;
    const std::int32_t cw = ca.i(closed.run.rs->sys.ptrsys.i(ptrsys::kFirstZone) + ar::zone::kFirstLoadsWall);
    EXPECT_EQ(ca.i(cw + sw::kAirFlow), 1);
    EXPECT_FLOAT_EQ(ca.r(cw + sw::kArea), 400.0f);
}

// A common wall with mass: gypsum towards the box (the layers' outside,
// the space NEXT-TO) and 8 in of concrete towards the sunspace it is defined
// in, inside films of 0.68 h-ft2-F/Btu. Its record holds the factors
// between the two faces as a transfer function with one flux history: each
// series sums with its tail to the faces' conductance 1 / (0.052 / 0.093 +
// 0.6667 / 1); turned back into response factors, a 24-hour cycle of each
// face through them matches the transfer matrices of the layers seen from
// that face (for the piecewise-linear cycle that hourly pulses stand for);
// and the four face-temperature histories start at the two
// zones' loads temperatures (the box's for its calculation, the sunspace's
// for its own).
TEST(AirsideSunspaceWords, AWallWithMassCarriesItsFacesFactors) {
    std::string t = sunspaceBox(false);
    t = replaceAll(t, "\"F1\" = FLOOR",
                   "\"Gyp\" = MATERIAL TYPE = PROPERTIES THICKNESS = 0.052 CONDUCTIVITY = 0.093 DENSITY = 50 SPECIFIC-HEAT = 0.26 ..\n"
                   "\"Conc\" = MATERIAL TYPE = PROPERTIES THICKNESS = 0.6667 CONDUCTIVITY = 1 DENSITY = 140 SPECIFIC-HEAT = 0.2 ..\n"
                   "\"GC\" = LAYERS MATERIAL = ( \"Gyp\" \"Conc\" ) ..\n"
                   "\"Mass\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"GC\" ..\n\"F1\" = FLOOR");
    t = replaceAll(t, "NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\"", "NEXT-TO = \"Box\" CONSTRUCTION = \"Mass\"");
    airtest::AirsideRun f(t, "sunspace_mass", 2);
    ASSERT_TRUE(f.readBack());
    const auto& aa = f.run.rs->aa;
    const std::int32_t sun = f.run.rs->sys.ptrsys.i(ptrsys::kFirstZone);
    const std::int32_t box = sun + f.run.rs->sys.ptrsys.i(ptrsys::kZoneLength);
    const std::int32_t w = aa.i(sun + ar::zone::kFirstLoadsWall);
    const int n = aa.i(w + sw::kTerms);
    ASSERT_GE(n, 2);
    const double r = aa.r(w + sw::kFluxRatio);
    ASSERT_GT(r, 0.0);
    ASSERT_LT(r, 1.0);
    const double u = 1.0 / (0.052 / 0.093 + 0.6667 / 1.0);
    EXPECT_FLOAT_EQ(aa.r(w + sw::kFilm), 0.68f);
    EXPECT_NEAR(aa.r(w + sw::kU), u, 1e-4 * u);
    EXPECT_FLOAT_EQ(aa.r(w + sw::kArea), 400.0f);
    auto factors = [&](int j) {
        std::vector<double> f;
        for (int k = 0; k < n; ++k) f.push_back(aa.r(w + sw::array(j, n) + k) + (k > 0 ? r * f.back() : 0.0));
        return f;
    };
    for (int j : {5, 6, 7}) {
        double sum = 0;
        for (int k = 0; k < n; ++k) sum += aa.r(w + sw::array(j, n) + k);
        EXPECT_NEAR(sum / (1 - r), u, 1e-3 * u) << j;
    }
    const std::vector<double> gyp = {0.052, 0.093, 50, 0.26}, conc = {0.6667, 1, 140, 0.2};
    // Array 5 is the face towards the zone of slot word 35 (the box).
    EXPECT_EQ(aa.i(w + sw::kSlotB), aa.i(box + ar::zone::kSlot));
    for (const auto& [j, layers] : {std::pair{5, std::vector<std::vector<double>>{gyp, conc}}, std::pair{7, std::vector<std::vector<double>>{conc, gyp}}}) {
        const stdtest::PeriodicWall pw = stdtest::periodicWall(f.box.dir, "common" + std::to_string(j), layers, 0.0, r, factors(j), factors(6));
        ASSERT_TRUE(pw.ok) << pw.output;
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(pw.factors[k][0], pw.sampled[k][0], 0.01 * pw.sampled[k][0]) << j << " " << k;
            EXPECT_LT(std::fabs(stdtest::lagDifference(pw.factors[k][1], pw.sampled[k][1])) * 60, 5.0) << j << " " << k;
        }
    }
    const float trBox = aa.r(box + frame::zonew::kRefT), trSun = aa.r(sun + frame::zonew::kRefT);
    ASSERT_NE(trBox, trSun);
    for (int j = 1; j <= 4; ++j)
        for (int k = 0; k < n; ++k) ASSERT_EQ(aa.r(w + sw::array(j, n) + k), j <= 2 ? trBox : trSun) << j << " " << k;
}

// Without zones (the loads alone) or with a box that is not a sunspace, no
// zone takes a sunspace word.
TEST(AirsideSunspaceWords, NoSunspaceNoWords) {
    const std::string plain = replaceAll(sunspaceBox(false), "SUNSPACE = YES", "SUNSPACE = NO");
    airtest::AirsideRun f(plain, "nosun", 2);
    ASSERT_TRUE(f.readBack());
    RunState& rs = *f.run.rs;
    for (int k = 0; k < 2; ++k) {
        const std::int32_t z = rs.sys.ptrsys.i(ptrsys::kFirstZone) + k * rs.sys.ptrsys.i(ptrsys::kZoneLength);
        for (int word : {ar::zone::kSunspaceRole, ar::zone::kSlot, ar::zone::kCommonWallCount, ar::zone::kLoadsWallCount})
            EXPECT_EQ(rs.aa.i(z + word), 0) << k << " " << word;
    }
}

// The air-moving common walls' records: FREE-RECIRC air-flow type 4 with
// its openings and their height apart, air at any positive difference;
// FORCED-RECIRC 2 and FORCED-OA-PREHT 3 with the fan's flow and power per
// cfm, running from 3 F unless RECIRC-MIN-DT says otherwise; and the
// sunspace zone's exchange and vent words (zone words 44-52).
TEST(AirsideSunspaceWords, FansOpeningsAndVentingLandOnTheirWords) {
    struct Case {
        const char* wall;
        int type;
        float low, high, apart, flow, power, minDt;
    };
    const Case cases[] = {
        {"AIR-FLOW-TYPE = FREE-RECIRC LOW-VENT-AREA = 2 HIGH-VENT-AREA = 1.5 VENT-HEIGHT-SEP = 6 ", 4, 2, 1.5f, 6, 0, 0, 0},
        {"AIR-FLOW-TYPE = FORCED-RECIRC RECIRC-FLOW = 200 RECIRC-KW/FLOW = 0.0003 ", 2, 0, 0, 0, 200, 0.0003f, 3},
        {"AIR-FLOW-TYPE = FORCED-OA-PREHT RECIRC-FLOW = 60 RECIRC-MIN-DT = 5 ", 3, 0, 0, 0, 60, 0, 5},
    };
    for (const Case& c : cases) {
        const std::string text = replaceAll(sunspaceBox(false, "", c.wall), "\"Sun-Z\" = ZONE SPACE = \"Sun\" TYPE = UNCONDITIONED ..",
                                            "\"Sun-Z\" = ZONE SPACE = \"Sun\" TYPE = UNCONDITIONED SS-EXCH-SET-SCH = \"Occ\" "
                                            "SS-VENT-ACH = 8 SS-VENT-WIND = 3 SS-VENT-STACK = 2 SS-VENT-SET-SCH = \"Occ\" "
                                            "SS-VENT-AVL-SCH = \"Occ\" SS-VENT-MAX-T = 85 SS-VENT-KW/FLOW = 0.0001 ..");
        airtest::AirsideRun f(text, "sunspace_air", 2);
        ASSERT_TRUE(f.readBack()) << c.wall;
        const auto& aa = f.run.rs->aa;
        const std::int32_t z = f.run.rs->sys.ptrsys.i(ptrsys::kFirstZone);
        const std::int32_t w = aa.i(z + ar::zone::kFirstLoadsWall);
        ASSERT_GT(w, 0) << c.wall;
        EXPECT_EQ(aa.i(w + sw::kAirFlow), c.type) << c.wall;
        EXPECT_FLOAT_EQ(aa.r(w + sw::kLowVent), c.low) << c.wall;
        EXPECT_FLOAT_EQ(aa.r(w + sw::kHighVent), c.high) << c.wall;
        EXPECT_FLOAT_EQ(aa.r(w + sw::kVentHeight), c.apart) << c.wall;
        EXPECT_FLOAT_EQ(aa.r(w + sw::kFanFlow), c.flow) << c.wall;
        EXPECT_FLOAT_EQ(aa.r(w + sw::kFanPower), c.power) << c.wall;
        EXPECT_FLOAT_EQ(aa.r(w + sw::kMinDifference), c.minDt) << c.wall;
        // The sunspace's zone (the first): its exchange and vent words.
        namespace fz = engine::frame::zonew;
        EXPECT_GT(aa.i(z + fz::kExchangeSetSchedule), 0);
        EXPECT_EQ(aa.i(z + fz::kExchangeSchedule), 0);
        EXPECT_FLOAT_EQ(aa.r(z + fz::kVentAirChanges), 8.0f);
        EXPECT_FLOAT_EQ(aa.r(z + fz::kVentWind), 3.0f);
        EXPECT_FLOAT_EQ(aa.r(z + fz::kVentStack), 2.0f);
        EXPECT_GT(aa.i(z + fz::kVentSetSchedule), 0);
        EXPECT_GT(aa.i(z + fz::kVentSchedule), 0);
        EXPECT_FLOAT_EQ(aa.r(z + fz::kVentMaxT), 85.0f);
        EXPECT_FLOAT_EQ(aa.r(z + fz::kVentFanPower), 0.0001f);
    }
}

// What the writer refuses for a sunspace's common wall.
TEST(AirsideSunspaceWords, RefusedInputNamesItsComponentAndKeyword) {
    struct Case {
        const char* what;
        std::string text;
        const char* component;
        const char* keyword;
    };
    const std::string twoDoors = replaceAll(doorwayBox(), "..\n\"Dr\"", "..\n\"Dr2\" = DOOR CONSTRUCTION = \"Quick\" X = 20 HEIGHT = 7 WIDTH = 3 ..\n\"Dr\"");
    const Case cases[] = {
        {"a pair of openings not given", sunspaceBox(false, "", "AIR-FLOW-TYPE = FREE-RECIRC "), "Common", "AIR-FLOW-TYPE"},
        {"a high opening not given", sunspaceBox(false, "", "AIR-FLOW-TYPE = FREE-RECIRC LOW-VENT-AREA = 2 VENT-HEIGHT-SEP = 6 "),
         "Common", "AIR-FLOW-TYPE"},
        {"a fan's flow not given", sunspaceBox(false, "", "AIR-FLOW-TYPE = FORCED-RECIRC "), "Common", "AIR-FLOW-TYPE"},
        {"outdoor air drawn through without its flow", sunspaceBox(false, "", "AIR-FLOW-TYPE = FORCED-OA-PREHT "), "Common",
         "AIR-FLOW-TYPE"},
        {"a doorway without a door", sunspaceBox(false, "", "AIR-FLOW-TYPE = FREE-DOORWAY "), "Common", "AIR-FLOW-TYPE"},
        {"a doorway of two doors", twoDoors, "Common", "AIR-FLOW-TYPE"},
        {"the space behind the sunspace without a zone",
         sunspaceBox(false, "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n"
                            "\"Sun-Z\" = ZONE SPACE = \"Sun\" TYPE = UNCONDITIONED ..\n"),
         "Common", "NEXT-TO"},
    };
    for (const Case& c : cases) {
        stdtest::BoxRun run(c.text, false);
        EXPECT_EQ(run.writeResult, 1) << c.what;
        std::string seen;
        EXPECT_TRUE(run.writerNames(c.component, c.keyword, &seen)) << c.what << "\n" << seen;
    }
}

// A damaged sunspace word stops READSS naming the zone and the word.
TEST(AirsideSunspaceWords, DamagedWordsStopTheReaderByName) {
    airtest::AirsideRun good(sunspaceBox(false), "sunspace_ok", 2);
    ASSERT_TRUE(good.readBack());
    struct Case {
        const char* what;
        int zone;  // 0 the sunspace, 1 the box
        int word;
        std::int32_t value;
        const char* expected;
    };
    const Case cases[] = {
        {"a role of 3", 0, ar::zone::kSunspaceRole, 3, "word 216 (sunspace role) holds 3"},
        {"a slot past the table", 1, ar::zone::kSlot, 5000, "word 221 (slot) holds 5000"},
        {"both zones in one slot", 1, ar::zone::kSlot, 1, "word 221 (slot) holds 1, the slot of ZONE Sun-Z"},
        {"a list outside the vector block", 1, ar::zone::kCommonWallList, 1, "word 170 names a list of 1 sunspace walls at word 1"},
        {"a wall record outside the vector block", 0, ar::zone::kFirstLoadsWall, 3, "word 218 names a sunspace wall record at word 3"},
    };
    // The HVAC part as written, with one zone word changed in the zone
    // block (block 4, records 7 and 8 of the part).
    const auto all = hvactest::readRecords(good.box.std());
    for (const Case& c : cases) {
        std::vector<hvactest::Rec> part(all.begin() + 42, all.end());
        auto& zones = part[7];
        zones[static_cast<std::size_t>(c.zone * ar::kZoneLength + c.word)] = c.value;
        hvactest::HvacRun run("sunspace_bad");
        hvactest::Building b;
        b.spaces = 2;
        run.open(part, hvactest::designFile(b));
        engine::INITIALSYS(*run.rs);
        engine::PLANT_INITIAL(*run.rs);
        engine::READSS(*run.rs);
        EXPECT_NE(run.rs->status(), 0) << c.what;
        std::string all;
        for (const auto& l : run.listing()) all += l + "\n";
        EXPECT_NE(all.find(std::string("the ZONE record ") + (c.zone == 0 ? "Sun-Z" : "Box-Z")), std::string::npos)
            << c.what << "\n" << all;
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << "\n" << all;
    }
}

}  // namespace
