// A sunspace through the writer and the engine in-process: a glazed
// sunspace in front of the box, with a glazed door in their common wall.
// One clear hour on the run's own records (the sun and the exterior glass's
// transmittance set by the test): the beam fractions on the common wall and
// its window, the solar the window passes into the room and the solar the
// wall absorbs, against the projection and the glass formulas worked here;
// then the year with and without the sunspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/lds/blocks.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/interior.h"
#include "engine/lds/interior_words.h"
#include "engine/lds/loads.h"
#include "engine/lds/ls_accumulate.h"
#include "engine/lds/records.h"
#include "engine/lds/reports.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/dayloop.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "loads_box_run.h"

namespace {

using inproc::replaced;
namespace lr = engine::ldsrec;
namespace wr = engine::window_rec;
namespace gt = engine::glass_type;
namespace iwall = engine::iwall;
namespace iwin = engine::iwin;
namespace sunsp = engine::sunsp;
namespace stf = engine::stf;

constexpr double kPi = 3.14159265358979323846;

// The box (x 0-40, y 0-25) loses its south wall to "Sun", a 40 x 8 x 10 ft
// space in front of it (y -8 to 0) with a 10 x 5 ft window in its south
// wall (x 15-25, z 3-8) and, in its north wall (the common wall, U-VALUE 0.1
// air to air, absorptance 0.7), a glazed door of the same size and place.
std::string sunspaceText(const std::string& sunspace, bool door = true) {
    std::string t = inproc::boxText();
    t = replaced(t, "\"F1\" = FLOOR",
                 "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.9 GLASS-CONDUCT = 1.09 ..\n\"F1\" = FLOOR");
    t = replaced(t, "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n", "");
    return replaced(t, "LOADS-REPORT",
                    "\"Sun\" = SPACE SHAPE = BOX WIDTH = 40 DEPTH = 8 HEIGHT = 10 Y = -8 SUNSPACE = " + sunspace +
                        "\n   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 60 ) ..\n"
                        "\"SunS\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
                        "\"SunGlass\" = WINDOW GLASS-TYPE = \"Glass\" X = 15 Y = 3 HEIGHT = 5 WIDTH = 10 ..\n"
                        "\"SunE\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V2 ..\n"
                        "\"SunW\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V4 ..\n"
                        "\"SunTop\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
                        "\"Common\" = INTERIOR-WALL NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 ..\n" +
                        std::string(door ? "\"Door\" = WINDOW GLASS-TYPE = \"Glass\" X = 15 Y = 3 HEIGHT = 5 WIDTH = 10 ..\n" : "") +
                        "LOADS-REPORT");
}

std::string nameOf(const engine::RunState& rs, std::int64_t rec) {
    std::string s = rs.aa.txt(rec, lr::kNameWords);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::int64_t spaceNamed(const engine::RunState& rs, const std::string& name) {
    const auto& l = rs.lds;
    for (std::int32_t k = 0; k < l.size.i(engine::size_::kNsp); ++k) {
        const std::int64_t sp = l.ptrbgn.i(engine::ptrbgn::kIspb) + static_cast<std::int64_t>(k) * l.lens.i(engine::lens::kMzlen);
        if (nameOf(rs, sp) == name) return sp;
    }
    return 0;
}

// The clear hour: sun at altitude 15 degrees, compass azimuth 200 (building
// azimuth 0: x east, y north), 250 Btu/h ft2 direct normal, the exterior
// glass passing 0.75 of the beam this hour.
void clearHour(engine::RunState& rs, bool withDoor) {
    auto& aa = rs.aa;
    const int hour = 12;
    const double alt = 15.0 * kPi / 180.0, az = 200.0 * kPi / 180.0;
    const double sx = std::cos(alt) * std::sin(az), sy = std::cos(alt) * std::cos(az), sz = std::sin(alt);
    const double dn = 250.0, tau = 0.75;
    rs.sim.time.setI(engine::time_::kHour, hour);
    rs.lds.sund.setI(engine::sund::kSunUp, 1);
    rs.lds.sund.setR(engine::sund::kCosX, static_cast<float>(sx));
    rs.lds.sund.setR(engine::sund::kCosY, static_cast<float>(sy));
    rs.lds.sund.setR(engine::sund::kCosZenith, static_cast<float>(sz));
    rs.sim.weath.setR(engine::wth::kDirectNormal, static_cast<float>(dn));

    const std::int64_t sun = spaceNamed(rs, "Sun"), room = spaceNamed(rs, "Box");
    ASSERT_GT(sun, 0);
    ASSERT_GT(room, 0);
    EXPECT_EQ(aa.i(sun + sunsp::kFlag), 1);
    EXPECT_EQ(aa.i(room + sunsp::kFlag), 2);  // next to a sunspace
    // The input names the room first; the hour calculates the sunspace
    // first, so the room takes the solar of the same hour.
    {
        const auto& l = rs.lds;
        auto pointerAt = [&](std::int32_t k) {
            const std::int32_t number = l.isplst.i(engine::isplst::kOrder + k);
            return static_cast<std::int64_t>(l.ptrbgn.i(engine::ptrbgn::kIspb)) +
                   static_cast<std::int64_t>(l.isplst.i(engine::isplst::kIndex + number - 1)) * l.lens.i(engine::lens::kMzlen);
        };
        EXPECT_EQ(pointerAt(0), room);
        const std::vector<std::int32_t> order = engine::spaceCalculationOrder(rs);
        ASSERT_EQ(order.size(), 2u);
        EXPECT_EQ(pointerAt(order[0]), sun);
        EXPECT_EQ(pointerAt(order[1]), room);
    }
    // The sunspace's one transfer entry: its window and the door (a solid
    // wall has an entry of its own).
    ASSERT_EQ(aa.i(sun + sunsp::kTransferEntries), 1);
    const std::int64_t en = aa.i(sun + sunsp::kTransferBlock);
    ASSERT_GT(en, 0);
    const std::int64_t g = aa.i(en + stf::kExteriorWindow), w = aa.i(en + stf::kInteriorWall);
    const std::int64_t door = aa.i(en + stf::kInteriorWindow);
    EXPECT_EQ(nameOf(rs, g), "SunGlass");
    EXPECT_EQ(nameOf(rs, w), "Common");
    if (withDoor) EXPECT_EQ(nameOf(rs, door), "Door");
    else EXPECT_EQ(door, 0);
    const double doorArea = withDoor ? 50.0 : 0.0, net = 400.0 - doorArea;
    EXPECT_EQ(aa.i(w + iwall::kSunspaceWall), 1);
    EXPECT_FLOAT_EQ(aa.r(w + iwall::kArea), 400.0f);
    if (withDoor) { EXPECT_FLOAT_EQ(aa.r(door + iwin::kArea), 50.0f); }
    // The sunspace's interior area: its three walls and roof (400 + 80 + 80
    // + 320) and the common wall (400).
    EXPECT_NEAR(aa.r(sun + sunsp::kInteriorArea), 1280.0, 1e-3);

    aa.setR(g + engine::window::kHourly + hour, 0.0f);  // no exterior shades
    aa.setR(g + wr::kDirectTransmittance, static_cast<float>(tau));
    engine::IWSTF(rs, hour);

    // The beam runs from the window plane y = -8 to the common wall y = 0
    // along -s: the window's rectangle x 15-25, z 3-8 moves by (dx, dz).
    const double t = 8.0 / -sy, dx = -t * sx, dz = -t * sz;
    auto overlap = [&](double x0, double x1, double z0, double z1) {
        return std::max(0.0, std::min(25.0 + dx, x1) - std::max(15.0 + dx, x0)) *
               std::max(0.0, std::min(8.0 + dz, z1) - std::max(3.0 + dz, z0));
    };
    const double litDoor = withDoor ? overlap(15, 25, 3, 8) : 0.0, litWall = overlap(0, 40, 0, 10) - litDoor;
    const double cw = -sy;  // the wall's face towards the sunspace looks south
    if (withDoor) { EXPECT_GT(litDoor, 10.0); }
    EXPECT_GT(litWall, 10.0);
    if (withDoor) { EXPECT_NEAR(aa.r(en + stf::kWindowFraction + hour), cw * litDoor / 50.0, 1e-4); }
    EXPECT_NEAR(aa.r(en + stf::kWallFraction + hour), cw * litWall / net, 1e-4);


    // The door's simple glass at incidence c: T(c) SC + N a(c), with the
    // glass record's reference-pane curves and N = (0.7 - 0.55 SC) 0.33
    // (conductance above 0.7).
    // (The same glass as the sunspace's window, whose record stands in for a
    // solid wall's.)
    const std::int64_t glass = aa.i((withDoor ? door : g) + iwin::kGlassType);
    ASSERT_GT(glass, 0);
    const double sc = 0.9;
    EXPECT_FLOAT_EQ(aa.r(glass + gt::kShadingCoef), static_cast<float>(sc));
    auto passed = [&](double c) {
        double T = 0.0;
        for (int k = 3; k >= 0; --k) T = T * c + aa.r(glass + gt::transPoly(k));
        const double a = c * aa.r(glass + gt::absFit(1)) + aa.r(glass + gt::absFit(0)) +
                         aa.r(glass + gt::absFit(2)) / (c + aa.r(glass + gt::absFit(3)));
        return std::max(0.0, T) * sc + (0.7 - 0.55 * sc) * 0.33 * std::max(0.0, a);
    };
    const double onDoor = dn * tau * cw * litDoor, onWall = dn * tau * cw * litWall;
    const double passBeam = onDoor * passed(cw), absorbBeam = 0.7 * onWall;
    // The sunspace's gain this hour is the beam on those two surfaces alone:
    // nothing else to share, so the diffuse part is what they reflect,
    // spread over the 1280 ft2.
    const double reflected = (onDoor - passBeam) + 0.3 * onWall;
    const double flux = reflected / 1280.0;
    const double passDiffuse = flux * doorArea * passed(0.5403), absorbDiffuse = 0.7 * flux * net;
    const double gain = onDoor + onWall;
    float solar = static_cast<float>(gain);
    engine::IWSOL(rs, static_cast<std::int32_t>(sun), hour, solar);
    if (withDoor) { EXPECT_NEAR(aa.r(door + iwin::kSolarPassed), passBeam + passDiffuse, 1e-4 * gain); }
    EXPECT_NEAR(aa.r(w + iwall::kAbsorbedSolar), absorbBeam + absorbDiffuse, 1e-4 * gain);
    const double absorbed = absorbBeam + absorbDiffuse;
    const double leaves = passBeam + passDiffuse + absorbed;
    EXPECT_NEAR(solar, std::max(0.0, gain - leaves), 1e-4 * gain);
    // The room takes what the door passes and the part of the wall's
    // absorbed solar that crosses the wall: U x 0.68 = 0.1 x 0.68; the
    // sunspace keeps the rest. Nothing is lost between the two.
    const double share = 0.1 * 0.68;
    const double intoRoom = engine::sunspaceSolarInto(rs, static_cast<std::int32_t>(room));
    const double backToSun = engine::sunspaceSolarInto(rs, static_cast<std::int32_t>(sun));
    EXPECT_NEAR(intoRoom, passBeam + passDiffuse + share * absorbed, 1e-4 * gain);
    EXPECT_NEAR(backToSun, (1.0 - share) * absorbed, 1e-4 * gain);
    EXPECT_NEAR(solar + intoRoom + backToSun, gain, 1e-4 * gain);

    // The hand-over day record: the room (first in the space list) keeps
    // its 11 words at the start of the hour block; the sunspace's record
    // follows with four words of the common wall (defined in the sunspace,
    // bounding it): the solar its door passed, the door's conductance
    // (area / (1 / U + 0.68), U = 1.09), the solar it absorbed, 0.
    namespace dw = engine::ldw::space;
    EXPECT_EQ(engine::dayRecordWords(rs, room), 11);
    EXPECT_EQ(engine::dayRecordWords(rs, sun), 15);
    EXPECT_EQ(aa.i(room + dw::kBufferOffset), 0);
    EXPECT_EQ(aa.i(sun + dw::kBufferOffset), 11);
    ASSERT_EQ(rs.lds.lens.i(engine::lens::kHourBlock), 26);
    ASSERT_EQ(rs.lds.bufers.i(4) - rs.lds.bufers.i(3) + 1, 24 * 26);
    const std::int64_t block = rs.lds.bufers.i(3) + static_cast<std::int64_t>(hour - 1) * 26;
    for (int k = 0; k < 26; ++k) aa.setR(block + k, -1.0f);
    engine::writeDayRecord(rs, sun, hour);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(aa.r(block + k), -1.0f) << "the room's word " << k;
    const double doorU = withDoor ? 50.0 / (1.0 / (1.09 + 1e-5) + 0.68) : 0.0;
    EXPECT_NEAR(aa.r(block + 11 + 11), passBeam + passDiffuse, 1e-4 * gain);
    EXPECT_NEAR(aa.r(block + 11 + 12), doorU, 1e-4);
    EXPECT_NEAR(aa.r(block + 11 + 13), absorbed, 1e-4 * gain);
    EXPECT_EQ(aa.r(block + 11 + 14), 0.0f);
    // With the sun down the two solar words are 0.
    rs.lds.sund.setI(engine::sund::kSunUp, 0);
    engine::writeDayRecord(rs, sun, hour);
    EXPECT_EQ(aa.r(block + 11 + 11), 0.0f);
    EXPECT_NEAR(aa.r(block + 11 + 12), doorU, 1e-4);
    EXPECT_EQ(aa.r(block + 11 + 13), 0.0f);
    rs.lds.sund.setI(engine::sund::kSunUp, 1);
    // Were the sunspace's record that of a space with a sunspace-type gap
    // wall, the gap wall's four words of the hour (its TWVHR words 1-4, kept
    // by CALEXT when it reaches the gap wall) would come first, then the
    // common wall's.
    aa.setI(sun + dw::kSunspaceWall, 1);
    EXPECT_EQ(engine::dayRecordWords(rs, sun), 19);
    for (int k = 0; k < 4; ++k) rs.lds.drv.gapWall[k] = 10.0f * (k + 1);
    engine::writeDayRecord(rs, sun, hour);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(aa.r(block + 11 + 11 + k), 10.0f * (k + 1));
    EXPECT_NEAR(aa.r(block + 11 + 15), passBeam + passDiffuse, 1e-4 * gain);
    EXPECT_NEAR(aa.r(block + 11 + 16), doorU, 1e-4);
    aa.setI(sun + dw::kSunspaceWall, 0);

    // With the sun behind the common wall's face (from the north-west) the
    // sunspace's window sees no beam: nothing is transferred.
    rs.lds.sund.setR(engine::sund::kCosX, static_cast<float>(-0.5));
    rs.lds.sund.setR(engine::sund::kCosY, static_cast<float>(0.5));
    engine::IWSTF(rs, hour);
    EXPECT_EQ(aa.r(en + stf::kWindowFraction + hour), 0.0f);
    EXPECT_EQ(aa.r(en + stf::kWallFraction + hour), 0.0f);
}

TEST(SunspaceRun, OneClearHourThroughTheCommonWallByHand) {
    for (const bool door : {true, false}) {
        inproc::LoadsBoxRun run("sunspace_hour", sunspaceText("YES", door));
        bool called = false;
        EXPECT_EQ(run.run([&](engine::RunState& rs) {
            called = true;
            clearHour(rs, door);
        }),
                  2)
            << run.listing();
        EXPECT_TRUE(called) << door;
    }
}

// The year's solar component of each space (LS-E, cooling and heating
// hours), by space name.
std::map<std::string, double> yearSolar(const std::string& text, std::int32_t& status) {
    std::map<std::string, double> out;
    inproc::LoadsBoxRun run("sunspace_year", replaced(text, "SUMMARY = ( LS-A LS-D )", "SUMMARY = ( LS-A LS-D LS-E )"));
    engine::RunState* rs = run.rs.get();
    std::map<std::int32_t, std::string> names;
    int calls = 0;
    status = run.runWith([&](int program, int, int, int, int) -> std::int32_t {
        if (program != engine::program::kLoads || ++calls != 2) return 0;
        for (const std::int32_t sp : rs->lds.lsacc.spaces) names[sp] = nameOf(*rs, sp);
        return 0;
    });
    const auto& a = rs->lds.lsacc;
    const int c = 6;  // the solar component (the space hour's solar, folded into word 6)
    for (std::size_t k = 0; k < a.spaces.size(); ++k) {
        const float* b = a.components.data() + k * engine::lsrep::kComponentBlock;
        out[names[a.spaces[k]]] = static_cast<double>(b[3 + 6 * c]) + b[5 + 6 * c];
    }
    return out;
}

// The year with the sunspace runs (status 0); the room behind it, which has
// no window of its own, takes solar only through the sunspace, and what it
// takes is what the sunspace gives up: the two spaces' solar of the year
// adds up to the sunspace's own when it is not a sunspace (then nothing
// passes the common wall).
TEST(SunspaceRun, TheYearsSolarMovesFromTheSunspaceToTheRoom) {
    std::int32_t st1 = -1, st2 = -1;
    const auto with = yearSolar(sunspaceText("YES"), st1);
    const auto without = yearSolar(sunspaceText("NO"), st2);
    ASSERT_EQ(st1, 0);
    ASSERT_EQ(st2, 0);
    ASSERT_EQ(with.size(), 2u);
    ASSERT_EQ(without.size(), 2u);
    EXPECT_EQ(without.at("Box"), 0.0);
    EXPECT_GT(with.at("Box"), 0.01 * without.at("Sun"));
    EXPECT_LT(with.at("Sun"), without.at("Sun"));
    EXPECT_NEAR(with.at("Box") + with.at("Sun"), without.at("Sun"), 2e-3 * without.at("Sun"));
}

// Two sunspaces side by side in front of the box, each with its common
// wall to the box, and a window in the wall between them: the set-up notes
// that the window is ignored (the run goes on), and the window has no place
// in the solar-transfer table: the first sunspace's one exterior window
// meets only its common wall with the box.
TEST(SunspaceRun, AWindowBetweenTwoSunspacesIsNotedAndIgnored) {
    std::string t = inproc::boxText();
    t = replaced(t, "\"F1\" = FLOOR",
                 "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.9 GLASS-CONDUCT = 1.09 ..\n\"F1\" = FLOOR");
    t = replaced(t, "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n", "");
    auto sunspace = [](const std::string& n, const std::string& x, const std::string& side, const std::string& between) {
        return "\"" + n + "\" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 8 HEIGHT = 10 X = " + x +
               " Y = -8 SUNSPACE = YES\n   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 60 ) ..\n"
               "\"" + n + "S\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n" +
               (between.empty() ? std::string()
                                : "\"" + n + "Glass\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..\n") +
               "\"" + n + "Side\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = " + side + " ..\n"
               "\"" + n + "Top\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
               "\"" + n + "Common\" = INTERIOR-WALL NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 ..\n" +
               (between.empty() ? std::string()
                                : "\"Between\" = INTERIOR-WALL NEXT-TO = \"" + between +
                                      "\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V2 ..\n"
                                      "\"Pass\" = WINDOW GLASS-TYPE = \"Glass\" X = 2 Y = 3 HEIGHT = 4 WIDTH = 4 ..\n");
    };
    t = replaced(t, "LOADS-REPORT", sunspace("SunA", "0", "SPACE-V4", "SunB") + sunspace("SunB", "20", "SPACE-V2", "") +
                                        "LOADS-REPORT");
    inproc::LoadsBoxRun run("two_sunspaces", t);
    std::int32_t entries = -1;
    std::string wall, window = "?";
    EXPECT_EQ(run.run([&](engine::RunState& rs) {
        const std::int64_t a = spaceNamed(rs, "SunA");
        if (a <= 0) return;
        EXPECT_EQ(rs.aa.i(a + sunsp::kFlag), 1);
        EXPECT_EQ(rs.aa.i(spaceNamed(rs, "SunB") + sunsp::kFlag), 1);
        entries = rs.aa.i(a + sunsp::kTransferEntries);
        const std::int64_t en = rs.aa.i(a + sunsp::kTransferBlock);
        if (entries == 1 && en > 0) {
            wall = nameOf(rs, rs.aa.i(en + stf::kInteriorWall));
            const std::int64_t g = rs.aa.i(en + stf::kInteriorWindow);
            window = g > 0 ? nameOf(rs, g) : "";
        }
    }),
              2)
        << run.listing();
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(wall, "SunACommon");
    EXPECT_EQ(window, "");
    // The note: its severity line (message severity 3), then its three lines.
    const std::string listing = run.listing();
    const std::string lines = "WINDOW Pass is on INTERIOR WALL Between\n"
                              "which is between two SUNSPACES.\n"
                              "As a result this WINDOW will be ignored.\n";
    std::string plain;  // the listing's lines without their leading blanks
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        plain += line + "\n";
        at = end + 1;
    }
    const std::size_t p = plain.find(lines);
    ASSERT_NE(p, std::string::npos) << listing;
    const std::size_t before = plain.rfind('\n', p - 2);
    EXPECT_EQ(plain.substr(before + 1, 11), "**CAUTION**") << plain.substr(before + 1, p - before);
}

// ---- The sunspace through the air side ------------------------------------
// The room, the sunspace and a copy of the box after them (its record in
// the hand-over day record starts after the sunspace's longer one), a zone
// of each in a SUM system held at the loads' temperatures with capacities
// no hour reaches: every counted hour the system takes each zone's load as
// the loads program handed it over, so the year's heat taken (the zones'
// extraction times their multipliers) is the loads program's own building
// sum of the year (LS-D's heating and cooling months, the spaces' sensible
// loads times their multipliers).
struct AirYear {
    int hours = 0;
    double taken = 0.0;      // sum of mult x extraction
    double returnAir = 0.0;  // sum of mult x the lighting heat to the return air
    double handedOver = 0.0; // the loads program's heating + cooling months
    std::vector<std::int32_t> starts, words;
};
AirYear& airYear() {
    static AirYear a;
    return a;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

void sumAndTake(engine::RunState& rs) {
    using namespace engine::frame;
    engine::SUMSYS(rs);
    if (!counting(rs)) return;
    const auto& aa = rs.aa;
    const auto& ps = rs.sys.ptrsys;
    const std::int64_t isp = ps.i(engine::ptrsys::kCurrentSystem);
    const std::int64_t first = aa.i(isp + engine::airrec::sys::kFirstZoneEntry);
    auto& a = airYear();
    ++a.hours;
    for (int k = 0; k < aa.i(isp + engine::airrec::sys::kZoneCount); ++k) {
        const std::int64_t izd = first + static_cast<std::int64_t>(k) * ps.i(engine::ptrsys::kZoneInSystemLength);
        const std::int64_t izp = aa.i(izd);
        const double mult = std::max(1.0f, aa.r(izp + zonew::kMultiplier));
        a.taken += mult * aa.r(izd + zisw::kQExt);
        a.returnAir += mult * aa.r(izp + zonew::kLights);
    }
}

std::string airText() {
    std::string t = sunspaceText("YES");
    const auto a = t.find("\"Box\" = SPACE"), b = t.find("\"Sun\" = SPACE");
    std::string copy = t.substr(a, b - a);
    for (const char* n : {"Box", "East", "North", "West", "Top", "Slab"})
        copy = replaced(copy, std::string("\"") + n + "\"", std::string("\"") + n + "3\"");
    t = replaced(t, "LOADS-REPORT", copy + "LOADS-REPORT");
    std::string zones;
    for (const char* z : {"Box", "Sun", "Box3"})
        zones += std::string("\"") + z + "-Z\" = ZONE SPACE = \"" + z +
                 "\" HEATING-CAPACITY = -9000000 COOLING-CAPACITY = 9000000 ..\n";
    return replaced(t, "END ..", "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n" + zones + "END ..");
}

TEST(SunspaceRun, TheAirSideTakesTheYearsLoadsAsTheLoadsProgramHandedThemOver) {
    airYear() = {};
    inproc::InProcessRun run("sunspace_air", airText());
    run.prepare(inproc::chicagoWeather());
    run.rs->sys.systemTypes[1] = &sumAndTake;
    // The zones at their reference temperatures (system word 25 = 0, set
    // after the systems are read); the loads program's months and the
    // records' starts from the design file, as the air side read them.
    run.rs->sys.plant.mechequipRead = [](engine::RunState& r, int mode) {
        engine::MECHEQUIP_READ(r, mode);
        if (mode != 2) return;
        r.aa.setI(r.sys.ptrsys.i(engine::ptrsys::kFirstSystem) + engine::frame::sysw::kZoneTemperatureSwitch, 0);
        auto& a = airYear();
        for (int m = 1; m <= 12; ++m)
            for (const int row : {1, 7}) a.handedOver += r.lds.monrep.r(engine::lsrep::kMonthRow * (row - 1) + m);
        namespace lr = engine::air::loop::loadsrec;
        const std::int64_t table = r.sys.bufers.i(lr::kTable);
        const int n = r.sys.bufers.i(lr::kSpaces);
        for (int k = 0; table > 0 && k < n; ++k) {
            a.starts.push_back(r.aa.i(table + k));
            a.words.push_back(r.aa.i(table + n + k));
        }
    };
    ASSERT_EQ(engine::runSim(*run.rs), 0) << run.listing();
    const AirYear& a = airYear();
    // Box 0-10, Sun 11-25 (its common wall's four words), Box3 26-36.
    EXPECT_EQ(a.starts, (std::vector<std::int32_t>{0, 11, 26}));
    EXPECT_EQ(a.words, (std::vector<std::int32_t>{11, 15, 11}));
    EXPECT_EQ(a.hours, 8760);
    // No lighting heat goes to the return air: the extraction is the load.
    EXPECT_EQ(a.returnAir, 0.0);
    ASSERT_GT(std::fabs(a.handedOver), 1e6);
    EXPECT_NEAR(a.taken, a.handedOver, 1e-4 * std::fabs(a.handedOver));
}

}  // namespace
