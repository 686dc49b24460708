// The sunspace coupled to the room behind it through the whole run: an
// unconditioned sunspace (40 x 8 x 10 ft, a 10 x 5 ft south window) in front
// of the conditioned box, their common wall 40 x 10 ft of U-VALUE 0.1 air to
// air (UA = 40 Btu/h-F by hand), a zone of each in a summation system whose
// zones follow their temperatures, through the writer, the loads program and
// the air side in-process on the Chicago year. Each counted hour: the heat
// the coupling takes through the wall into each zone, against UA x (the
// other zone's temperature - the zone's loads temperature); over the year
// the heat the wall takes from the sunspace arrives in the room; at noon
// under a clear sky the sunspace floats well above outdoors.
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
    float tSun = 0, tBox = 0, tBoxBefore = 0;  // the zones' temperatures (F)
    float wallSun = 0, wallBox = 0;            // the coupling's wall heat into each zone (Btu/h)
    float trSun = 0, trBox = 0;                // their loads temperatures
    float outdoor = 0, clouds = 0, hour = 0;  // clouds: tenths of the sky
};
std::vector<Hour>& hours() {
    static std::vector<Hour> h;
    return h;
}
float lastBox = 0.0f;

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

void sumAndRecord(engine::RunState& rs) {
    using namespace engine::frame;
    const auto& aa = rs.aa;
    const auto& ps = rs.sys.ptrsys;
    const std::int64_t isp = ps.i(engine::ptrsys::kCurrentSystem);
    const std::int64_t first = aa.i(isp + ar::sys::kFirstZoneEntry);
    const std::int32_t nzd = ps.i(engine::ptrsys::kZoneInSystemLength);
    const std::int64_t sunE = first, boxE = first + nzd;  // the system's zones in input order
    const float before = aa.r(boxE + zisw::kT);
    engine::SUMSYS(rs);
    if (!counting(rs)) {
        lastBox = aa.r(boxE + zisw::kT);
        return;
    }
    const std::int64_t sun = aa.i(sunE), box = aa.i(boxE);
    Hour h;
    h.tSun = aa.r(sunE + zisw::kT);
    h.tBox = aa.r(boxE + zisw::kT);
    h.tBoxBefore = before;
    // The wall heat of the hour is the newest of each zone's wall-heat
    // history (zone word 233 after the final call).
    h.wallSun = aa.r(sun + 233);
    h.wallBox = aa.r(box + 233);
    h.trSun = aa.r(sun + zonew::kRefT);
    h.trBox = aa.r(box + zonew::kRefT);
    h.outdoor = rs.sim.weath.r(engine::wth::kDryBulb);
    h.clouds = rs.sim.weath.r(engine::wth::kCloudAmount);
    h.hour = static_cast<float>(rs.sim.time.i(engine::time_::kHour));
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
        ASSERT_NEAR(h.wallBox, kUA * (h.tSun - h.trBox), 1e-3 * std::max(1.0, std::fabs(kUA * (h.tSun - h.trBox)))) << k;
        ASSERT_NEAR(h.wallSun, kUA * (h.tBoxBefore - h.trSun), 1e-3 * std::max(1.0, std::fabs(kUA * (h.tBoxBefore - h.trSun))))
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
    // floats above outdoors, and further above it than at night.
    ASSERT_GT(sunny, 20);
    EXPECT_EQ(colder, 0);
    EXPECT_GT(sunnyExcess / sunny, nightExcess / night + 5.0);
}

}  // namespace
