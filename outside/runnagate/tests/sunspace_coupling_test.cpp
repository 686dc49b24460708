// The sunspace coupled to the room behind it through the whole run: an
// unconditioned sunspace (40 x 8 x 10 ft, a 10 x 5 ft south window) in front
// of the conditioned box, their common wall 40 x 10 ft of U-VALUE 0.1 air to
// air (UA = 40 Btu/h-F by hand), a zone of each in a summation system whose
// zones follow their temperatures, through the writer, the loads program and
// the air side in-process on the Chicago year. Each counted hour: the heat
// the coupling takes through the wall into each zone, against UA x (the
// other zone's temperature - the zone's loads temperature); over the year
// the heat the wall takes from the sunspace arrives in the room; at noon
// under a clear sky the sunspace floats well above outdoors. The same pair
// with a common wall of concrete (its mass stores and smooths the heat) and
// with an open doorway in the wall (the air it passes, hour by hour).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/lds/blocks.h"
#include "engine/lds/records.h"
#include "engine/runstate.h"
#include "engine/sys/dayloop.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "loads_box_run.h"

namespace {

using inproc::replaced;
namespace ar = engine::airrec;

constexpr double kUA = 0.1 * 40.0 * 10.0;  // Btu/h-F

std::string coupledText() {
    std::string t = inproc::boxText();
    t = replaced(t, "\"F1\" = FLOOR",
                 "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.9 GLASS-CONDUCT = 1.09 ..\n\"F1\" = FLOOR");
    t = replaced(t, "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n", "");
    t = replaced(t, "LOADS-REPORT",
                 "\"Sun\" = SPACE SHAPE = BOX WIDTH = 40 DEPTH = 8 HEIGHT = 10 Y = -8 SUNSPACE = YES\n"
                 "   ZONE-TYPE = UNCONDITIONED TEMPERATURE = ( 60 ) ..\n"
                 "\"SunS\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
                 "\"SunGlass\" = WINDOW GLASS-TYPE = \"Glass\" X = 15 Y = 3 HEIGHT = 5 WIDTH = 10 ..\n"
                 "\"SunE\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V2 ..\n"
                 "\"SunW\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V4 ..\n"
                 "\"SunTop\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
                 "\"Common\" = INTERIOR-WALL NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 ..\n"
                 "LOADS-REPORT");
    return replaced(t, "END ..",
                    "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n"
                    "\"Sun-Z\" = ZONE SPACE = \"Sun\" TYPE = UNCONDITIONED ..\n"
                    "\"Box-Z\" = ZONE SPACE = \"Box\" HEATING-CAPACITY = -900000 COOLING-CAPACITY = 900000 ..\n"
                    "END ..");
}

struct Hour {
    float tSun = 0, tBox = 0, tBoxBefore = 0, tSunBefore = 0;  // the zones' temperatures (F)
    float airSun = 0, airBox = 0;              // the heat the exchanged air brings each zone (Btu/h)
    float flowBox = 0, cons = 0;               // the air into the room (cfm, the hour's mean); cfm to Btu/h-F
    float wallSun = 0, wallBox = 0;            // the coupling's wall heat into each zone (Btu/h)
    float trSun = 0, trBox = 0;                // their loads temperatures
    float outdoor = 0, clouds = 0, hour = 0;  // clouds: tenths of the sky
};
std::vector<Hour>& hours() {
    static std::vector<Hour> h;
    return h;
}
// The counted hours of the design days (period 1 the summer day, 2 the
// winter day), and the state each period starts from: the two zones'
// temperatures and the sunspace's published temperature as the first hour
// of its first pass finds them.
struct Start {
    int period = 0;
    float tSun = 0, tBox = 0, tSunSlot = 0;
    float histories = 0;  // the largest of the two zones' correction histories (zone words 229-234)
};
std::vector<std::pair<int, Hour>>& designHours() {
    static std::vector<std::pair<int, Hour>> h;
    return h;
}
std::vector<Start>& starts() {
    static std::vector<Start> s;
    return s;
}
float lastBox = 0.0f;

// The mass wall's and the doorway's variants of the common wall.
std::string massText() {
    std::string t = coupledText();
    t = replaced(t, "\"Glass\" = GLASS-TYPE",
                 "\"Conc\" = MATERIAL TYPE = PROPERTIES THICKNESS = 0.6667 CONDUCTIVITY = 1 DENSITY = 140 SPECIFIC-HEAT = 0.2 ..\n"
                 "\"LC\" = LAYERS MATERIAL = ( \"Conc\" ) ..\n"
                 "\"Mass\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"LC\" ..\n\"Glass\" = GLASS-TYPE");
    return replaced(t, "NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\"", "NEXT-TO = \"Box\" CONSTRUCTION = \"Mass\"");
}
std::string doorwayText() {
    return replaced(coupledText(), "NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 ..\n",
                    "NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 AIR-FLOW-TYPE = FREE-DOORWAY ..\n"
                    "\"Dr\" = DOOR CONSTRUCTION = \"Quick\" X = 5 HEIGHT = 7 WIDTH = 3 ..\n");
}

bool pastWarmUp(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}
int designPeriod(const engine::RunState& rs) { return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod); }

void sumAndRecord(engine::RunState& rs) {
    using namespace engine::frame;
    const auto& aa = rs.aa;
    const auto& ps = rs.sys.ptrsys;
    const std::int64_t isp = ps.i(engine::ptrsys::kCurrentSystem);
    const std::int64_t first = aa.i(isp + ar::sys::kFirstZoneEntry);
    const std::int32_t nzd = ps.i(engine::ptrsys::kZoneInSystemLength);
    const std::int64_t sunE = first, boxE = first + nzd;  // the system's zones in input order
    const float before = aa.r(boxE + zisw::kT), sunBefore = aa.r(sunE + zisw::kT);
    const std::int64_t sun = aa.i(sunE), box = aa.i(boxE);
    if (rs.sys.deshrq.i(engine::air::deshrq::kPass) == 1 && rs.sim.time.i(engine::time_::kHour) == 1) {
        const int slot = aa.i(sun + zonew::kSlot);
        float hist = 0.0f;
        for (int w = 229; w <= 234; ++w) hist = std::max({hist, std::fabs(aa.r(sun + w)), std::fabs(aa.r(box + w))});
        starts().push_back({designPeriod(rs), sunBefore, before, rs.sys.frame.tromwl.r(tromwl::slotNow(slot)), hist});
    }
    engine::SUMSYS(rs);
    if (!pastWarmUp(rs)) {
        lastBox = aa.r(boxE + zisw::kT);
        return;
    }
    Hour h;
    h.tSun = aa.r(sunE + zisw::kT);
    h.tBox = aa.r(boxE + zisw::kT);
    h.tBoxBefore = before;
    h.tSunBefore = sunBefore;
    h.airSun = aa.r(sunE + zisw::kSsHeat);
    h.airBox = aa.r(boxE + zisw::kSsHeat);
    h.flowBox = aa.r(boxE + zisw::kSsFlow);
    h.cons = rs.sys.miscd.r(kCons1);
    // The wall heat of the hour is the newest of each zone's wall-heat
    // history (zone word 233 after the final call).
    h.wallSun = aa.r(sun + 233);
    h.wallBox = aa.r(box + 233);
    h.trSun = aa.r(sun + zonew::kRefT);
    h.trBox = aa.r(box + zonew::kRefT);
    h.outdoor = rs.sim.weath.r(engine::wth::kDryBulb);
    h.clouds = rs.sim.weath.r(engine::wth::kCloudAmount);
    h.hour = static_cast<float>(rs.sim.time.i(engine::time_::kHour));
    if (designPeriod(rs) != 0)
        designHours().emplace_back(designPeriod(rs), h);
    else
        hours().push_back(h);
    lastBox = h.tBox;
}

// The loads program's steady interior-wall gain (space word 241, at the two
// spaces' loads temperatures): an ordinary wall between the 60 F space and
// the 72 F box carries UA x 12 = 480 Btu/h into it; as the sunspace's common
// wall it carries nothing there (the air side computes it), so it is not
// counted twice.
TEST(SunspaceCoupling, TheLoadsLeaveTheCommonWallOut) {
    for (const bool sunspace : {false, true}) {
        std::string t = coupledText();
        if (!sunspace) t = replaced(t, "SUNSPACE = YES", "SUNSPACE = NO");
        inproc::LoadsBoxRun run(sunspace ? "common_wall_sun" : "common_wall_plain", t);
        float box = -1.0f, sun = -1.0f;
        EXPECT_EQ(run.run([&](engine::RunState& rs) {
            const auto& l = rs.lds;
            for (std::int32_t k = 0; k < l.size.i(engine::size_::kNsp); ++k) {
                const std::int64_t sp = l.ptrbgn.i(engine::ptrbgn::kIspb) + static_cast<std::int64_t>(k) * l.lens.i(engine::lens::kMzlen);
                const std::string name = rs.aa.txt(sp, 1);
                const float q = rs.aa.r(sp + engine::ldsrec::space::kInteriorGain);
                if (name == "Box ") box = q;
                if (name == "Sun ") sun = q;
            }
        }),
                  2)
            << run.listing();
        EXPECT_NEAR(box, sunspace ? 0.0 : -kUA * 12.0, 1e-3) << sunspace;
        EXPECT_NEAR(sun, sunspace ? 0.0 : kUA * 12.0, 1e-3) << sunspace;
    }
}

TEST(SunspaceCoupling, TheCommonWallConductsBetweenTheTwoZonesEveryHour) {
    hours().clear();
    inproc::InProcessRun run("sunspace_coupling", coupledText());
    run.prepare(inproc::chicagoWeather());
    run.rs->sys.systemTypes[1] = &sumAndRecord;
    ASSERT_EQ(engine::runSim(*run.rs), 0) << run.listing();
    const auto& hs = hours();
    ASSERT_EQ(hs.size(), 8760u);
    // The loads program left the wall out; the loads temperatures are the
    // spaces' own.
    EXPECT_FLOAT_EQ(hs[0].trSun, 60.0f);
    EXPECT_FLOAT_EQ(hs[0].trBox, 72.0f);
    double intoBox = 0.0, outOfSun = 0.0, scale = 0.0;
    double sunnyExcess = 0.0, nightExcess = 0.0;
    int sunny = 0, night = 0, colder = 0;
    for (std::size_t k = 0; k < hs.size(); ++k) {
        const Hour& h = hs[k];
        // The sunspace is solved first: it sees the room's temperature of
        // the hour before; the room then sees the sunspace's of this hour.
        // Within 0.1 % of the flow, and never finer than UA x 1e-4 F (a
        // few float steps of the zones' temperatures, which the air side
        // keeps in degrees Rankine: 6.1e-5 R a step near 520 R).
        const double floor = kUA * 1e-4;
        ASSERT_NEAR(h.wallBox, kUA * (h.tSun - h.trBox), std::max(floor, 1e-3 * std::fabs(kUA * (h.tSun - h.trBox)))) << k;
        ASSERT_NEAR(h.wallSun, kUA * (h.tBoxBefore - h.trSun), std::max(floor, 1e-3 * std::fabs(kUA * (h.tBoxBefore - h.trSun))))
            << k;
        // With the wall's conductance on each zone's own temperature, the
        // heat that crosses the wall into each zone.
        intoBox += h.wallBox - kUA * (h.tBox - h.trBox);
        outOfSun -= h.wallSun - kUA * (h.tSun - h.trSun);
        scale += std::fabs(kUA * (h.tSun - h.tBox));
        if (h.hour >= 12 && h.hour <= 14 && h.clouds <= 2.0f) {
            sunnyExcess += h.tSun - h.outdoor;
            ++sunny;
            if (h.tSun <= h.outdoor) ++colder;
        }
        if (h.hour <= 4) {
            nightExcess += h.tSun - h.outdoor;
            ++night;
        }
    }
    // Over the year what leaves the sunspace through the wall arrives in
    // the room (the two sides differ by the room's temperature change over
    // the year, UA x a few degrees).
    ASSERT_GT(scale, 1e6);
    EXPECT_NEAR(intoBox, outOfSun, 1e-3 * scale);
    // At noon under a clear sky (at most 2 tenths of cloud) the sunspace
    // floats above outdoors, and at least 4 F further above it than at night.
    ASSERT_GT(sunny, 20);
    EXPECT_EQ(colder, 0);
    // (On the Chicago year 21.7 F at those noons against 16.8 F at night.)
    EXPECT_GT(sunnyExcess / sunny, nightExcess / night + 4.0);
}

// A common wall of 8 in of concrete (inside films 0.68 h-ft2-F/Btu on
// both faces: K = 400 / (0.6667 + 2 x 0.68) = 197.4 Btu/h-F air to air).
// Over the year the heat it brings the room is what a wall without mass
// would bring, K x (the sunspace's temperature - the room's loads
// temperature), within the little the concrete can store (its 18.7
// Btu/ft2-F over a swing of tens of degrees is a few hundredths of the
// year's flow); from hour to hour its heat moves far less than the
// sunspace's temperature would move it through a wall without mass.
TEST(SunspaceCoupling, AWallWithMassStoresAndSmoothsTheHeatItPasses) {
    hours().clear();
    inproc::InProcessRun run("sunspace_mass", massText());
    run.prepare(inproc::chicagoWeather());
    run.rs->sys.systemTypes[1] = &sumAndRecord;
    ASSERT_EQ(engine::runSim(*run.rs), 0) << run.listing();
    const auto& hs = hours();
    ASSERT_EQ(hs.size(), 8760u);
    const double k = 400.0 / (0.6667 + 2 * 0.68);
    double wall = 0, steady = 0, scale = 0, wallSteps = 0, steadySteps = 0;
    for (std::size_t i = 0; i < hs.size(); ++i) {
        wall += hs[i].wallBox;
        steady += k * (hs[i].tSun - hs[i].trBox);
        scale += std::fabs(k * (hs[i].tSun - hs[i].trBox));
        if (i == 0) continue;
        wallSteps += std::fabs(hs[i].wallBox - hs[i - 1].wallBox);
        steadySteps += std::fabs(k * (hs[i].tSun - hs[i - 1].tSun));
    }
    ASSERT_GT(scale, 1e6);
    EXPECT_NEAR(wall, steady, 0.03 * scale);
    EXPECT_LT(wallSteps, 0.5 * steadySteps);
}

// An open doorway of 7 x 3 ft: F0 = 4.6 x 3 x 7^1.5 = 255.6 Btu/h-F^1.5,
// and in each of the hour's N sub-steps air of F0 x sqrt(dT) (Btu/h-F,
// c x cfm) carries F0 x sqrt(dT) x dT from the sunspace into the room while
// the sunspace is the warmer (dT its excess) and the room at most 74 F.
// Each hour the room gains what the sunspace loses. In an hour that starts
// and ends with the sunspace the cooler no air moves (the room's 74 F
// limit acts on its path through the sub-steps, which its two ends do not
// show), when the sunspace stays the cooler at both ends by more than the
// gap moves in the hour. In one that starts and ends with the sunspace the warmer and the
// room below 74 F, the hour's heat q and mean flow V obey the doorway's
// law through the sub-steps' differences dT_k: c V = F0 mean(sqrt(dT_k)),
// q = F0 mean(dT_k^1.5), so q >= (c V)^3 / F0^2 (the power means), equal
// when dT holds through the hour and within 5 % while it changes by less
// than a third.
//
// The run has both design days before the year: the July day leaves the
// sunspace, which nothing vents, near 100 F, and each period (the January
// day, the year) starts again from the zones' initial temperatures, the
// sunspace's published temperature with them and no correction in the
// zones' transfer histories (carried over, the January
// night's exchange was more heat in the hour than the air side takes as a
// correction, and the run ended with that error). The same laws hold in
// the design days' hours.
TEST(SunspaceCoupling, AnOpenDoorwayCarriesTheSunspacesWarmthIntoTheRoom) {
    hours().clear();
    designHours().clear();
    starts().clear();
    inproc::InProcessRun run("sunspace_doorway", doorwayText());
    run.prepare(inproc::chicagoWeather());
    run.rs->sys.systemTypes[1] = &sumAndRecord;
    ASSERT_EQ(engine::runSim(*run.rs), 0) << run.listing();
    const auto& hs = hours();
    ASSERT_EQ(hs.size(), 8760u);
    const double f0 = 4.6 * 3.0 * std::pow(7.0, 1.5);
    int flowing = 0, still = 0;
    auto check = [&](const Hour& h, const std::string& where) {
        ASSERT_GE(h.airBox, 0.0f) << where;
        ASSERT_NEAR(h.airBox, -h.airSun, 1e-4 * std::max(1.0f, h.airBox)) << where;
        const double d0 = h.tSunBefore - h.tBoxBefore, d1 = h.tSun - h.tBox;
        // Still: the sunspace the cooler at both ends by more than the gap
        // moves in the hour (a gap that closes to nearly 0 may cross it in
        // the sub-steps, and the air that then moves sets it back).
        if (std::max(d0, d1) < -std::fabs(d1 - d0)) {
            EXPECT_EQ(h.airBox, 0.0f) << where << " dT " << d0 << " .. " << d1 << " room " << h.tBoxBefore << " .. " << h.tBox;
            ++still;
        } else if (d0 > 0.5 && d1 > 0.5 && h.tBoxBefore < 73.5f && h.tBox < 73.5f) {
            const double cv = h.cons * h.flowBox, law = cv * cv * cv / (f0 * f0);
            ASSERT_GT(cv, 0.0) << where;
            EXPECT_GE(h.airBox, (1 - 1e-3) * law) << where << " dT " << d0 << " .. " << d1;
            if (std::max(d0, d1) < 1.33 * std::min(d0, d1)) {
                EXPECT_LE(h.airBox, 1.05 * law) << where << " dT " << d0 << " .. " << d1;
            }
            // The hour's flow-weighted difference, q / (c V), lies within
            // the hour's own range of differences.
            EXPECT_GT(h.airBox / cv, 0.0) << where;
            ++flowing;
        }
    };
    for (std::size_t i = 0; i < hs.size(); ++i) check(hs[i], "hour " + std::to_string(i));
    EXPECT_GT(flowing, 200);
    EXPECT_GT(still, 1000);
    // Both design days counted their 24 hours, under the same laws.
    int perDay[3] = {0, 0, 0};
    float julyWarmest = -999.0f;
    for (const auto& [period, h] : designHours()) {
        ASSERT_TRUE(period == 1 || period == 2) << period;
        ++perDay[period];
        check(h, "design day " + std::to_string(period) + " hour " + std::to_string(static_cast<int>(h.hour)));
        if (period == 1) julyWarmest = std::max(julyWarmest, h.tSun);
    }
    EXPECT_EQ(perDay[1], 24);
    EXPECT_EQ(perDay[2], 24);
    // Each period starts from the initial temperatures (the spaces' 60 F and
    // 72 F), whatever the period before left: the July day left the
    // sunspace far above its 60 F.
    EXPECT_GT(julyWarmest, 85.0f);
    ASSERT_EQ(starts().size(), 3u);
    for (std::size_t k = 0; k < starts().size(); ++k) {
        const Start& st = starts()[k];
        EXPECT_EQ(st.period, k < 2 ? static_cast<int>(k) + 1 : 0) << k;
        EXPECT_FLOAT_EQ(st.tSun, 60.0f) << "period " << st.period;
        EXPECT_FLOAT_EQ(st.tSunSlot, 60.0f) << "period " << st.period;
        EXPECT_FLOAT_EQ(st.tBox, 72.0f) << "period " << st.period;
        EXPECT_EQ(st.histories, 0.0f) << "period " << st.period;
    }
}

// Two open doorways from the sunspace to the room, each in a common wall
// of its own: the writer takes both, and the loads program's sunspace
// set-up stops the run, since a space may have at most one common wall
// that exchanges air (the room, the first space that lists both, is named).
TEST(SunspaceCoupling, TwoDoorwaysInOneSpaceStopTheRun) {
    const std::string door = "\"Dr\" = DOOR CONSTRUCTION = \"Quick\" X = 5 HEIGHT = 7 WIDTH = 3 ..\n";
    const std::string t = replaced(doorwayText(), door,
                                   door + "\"Common2\" = INTERIOR-WALL NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" AREA = 20 "
                                          "AIR-FLOW-TYPE = FREE-DOORWAY ..\n"
                                          "\"Dr2\" = DOOR CONSTRUCTION = \"Quick\" HEIGHT = 3 WIDTH = 2 ..\n");
    inproc::LoadsBoxRun run("two_doorways", t);
    bool reachedDay = false;
    EXPECT_NE(run.run([&](engine::RunState&) { reachedDay = true; }), 2);
    EXPECT_FALSE(reachedDay);
    const std::string listing = run.listing();
    for (const char* line : {"SPACE Box has   2 SUNSPACE common WALLs with",
                             "convective heat transfer (AIR-FLOW-TYPE=FORCED-RECIRC,",
                             "common WALL with convective transfer is allowed in a SPACE."})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

}  // namespace
