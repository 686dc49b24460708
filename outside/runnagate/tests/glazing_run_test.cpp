// A double-glazed window (layered glass of a GLASS-TYPE-CODE) through the
// loads program, in-process: the box with a double-glazed window on its
// south and east walls runs its year, and one hour of the south window's
// balance on the run's own records, with the hour's conditions set by the
// test: the transmitted solar against the normal and hemispherical values
// and the angular form of the input's tables, worked here; the conductance
// against the glazing library's centre-of-glass U-value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/csupport.h"
#include "engine/entry.h"
#include "engine/lds/blocks.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/driver_blocks.h"
#include "engine/lds/window_blocks.h"
#include "engine/lds/loads.h"
#include "engine/lds/sun.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window.h"
#include "engine/lds/window_words.h"
#include "engine/runstate.h"
#include "engine/weather.h"
#include "glazing_box.h"
#include "loads_box_run.h"

namespace {

namespace fs = std::filesystem;
namespace wr = engine::window_rec;
namespace gt = engine::glass_type;

using inproc::replaced;
using inproc::slurp;

using glazingbox::angular;
using glazingbox::boxWithWindows;
using glazingbox::kT0;
using glazingbox::kTa;
using glazingbox::kTb;
using glazingbox::kTdif;

struct BoxRun : inproc::LoadsBoxRun {
    explicit BoxRun(const std::string& text) : LoadsBoxRun("glazing_run", text) {}
};


// The year of the box with double glazing runs (status 0) and heats less
// than with single clear glass (heating is negative: less of it is more).
TEST(GlazingRun, AnnualBoxWithDoubleGlazing) {
    BoxRun dbl(boxWithWindows(true));
    ASSERT_EQ(dbl.run(), 0) << dbl.listing();
    BoxRun single(boxWithWindows(false));
    ASSERT_EQ(single.run(), 0) << single.listing();
    EXPECT_EQ(dbl.rs->lds.drv.daysSimulated, 2 * 8 + 365 + 7);
    EXPECT_GT(dbl.rs->lds.drv.annualHeating, single.rs->lds.drv.annualHeating);
    EXPECT_LT(dbl.rs->lds.drv.annualCooling, single.rs->lds.drv.annualCooling);
}

void southWindowHour(const BoxRun& b, engine::RunState& rs) {
    auto& aa = rs.aa;
    const std::int64_t wall = b.wall(0), g = b.window(0);
    const std::int64_t glass = aa.i(g + wr::kGlassType);
    ASSERT_EQ(aa.i(glass + gt::kLayeredFlag), 1);
    ASSERT_EQ(aa.i(glass + gt::kLayers), 2);
    const int hour = 13;
    rs.sim.time.setI(engine::time_::kHour, hour);
    rs.sim.time.setI(engine::time_::kDay, 15);
    rs.lds.locald.setI(engine::locald::kSolarMethod, 0);
    rs.sim.weath.setR(engine::wth::kSkyEmissivity, 1.0f);
    const double Ti = 72.0 + 460.0, wind = 8.0;
    rs.sim.weath.setR(engine::wth::kWindSpeed, static_cast<float>(wind));
    aa.setI(g + wr::kDeviceState, 0);
    const double Ib = 150.0, Id = 40.0, A = 50.0;
    struct Case {
        bool sunUp;
        double c;        // incidence cosine
        double outdoor;  // F
    };
    double darkConduction = 0;
    for (const Case cs : {Case{false, 0.6, 20.0}, Case{true, 0.6, 20.0}, Case{true, 0.9, 20.0}, Case{false, 0.6, 95.0}}) {
        const double To = cs.outdoor + 460.0;
        rs.sim.weath.setR(engine::wth::kDryBulbR, static_cast<float>(To));
        rs.lds.sund.setI(engine::sund::kSunUp, cs.sunUp ? 1 : 0);
        aa.setR(wall + engine::ldw::wall::kCosIncidence, static_cast<float>(cs.c));
        aa.setR(g + engine::window::kHourly + hour, 0.0f);  // unshaded
        aa.setR(g + wr::kRadUnshadedDirect, static_cast<float>(Ib * cs.c));
        aa.setR(g + wr::kRadDiffuse, static_cast<float>(Id));
        engine::CalwinWall in;
        in.wall = static_cast<std::int32_t>(wall);
        in.space = static_cast<std::int32_t>(b.space());
        in.roomR = static_cast<float>(Ti);
        in.leeward = 0;
        in.windSpeed = static_cast<float>(wind);
        engine::CalwinSums out;
        engine::CALWIN(rs, in, out);
        ASSERT_EQ(out.failed, 0);
        // Transmitted solar: the normal value along the angular form of the
        // input's table for the direct part, the hemispherical for the diffuse.
        const double solar = cs.sunUp ? (Ib * cs.c * kT0 * angular(cs.c, kTa, kTb) + Id * kTdif) * A : 0.0;
        EXPECT_NEAR(out.solar, solar, 2e-3 * std::max(1.0, solar)) << cs.c << " " << cs.sunUp;
        // The window's U-value with its films, from the layer model of the
        // hour, near the library's centre-of-glass value (its standard films).
        const double uSI = out.conductance / A * 5.678263;
        if (std::getenv("GLAZ_VERBOSE")) std::printf("outdoor %.0f F sun %d: U %.3f W/m2-K, solar %.1f Btu/h\n", cs.outdoor, cs.sunUp, uSI, out.solar);
        EXPECT_NEAR(uSI, 2.78, 0.12 * 2.78) << cs.outdoor;
        if (!cs.sunUp && cs.outdoor < 50) {
            // Sun down: the window only conducts, from the room to the cold outdoors.
            darkConduction = out.conduction;
            EXPECT_NEAR(out.conduction, (To - Ti) * out.conductance, 0.05 * std::fabs((To - Ti) * out.conductance));
        }
        if (cs.sunUp) {
            EXPECT_GT(out.conduction, darkConduction) << "absorbed solar reaches the room";
        }
    }
}

TEST(GlazingRun, TheSouthWindowHourByHand) {
    BoxRun b(boxWithWindows(true));
    bool called = false;
    EXPECT_EQ(b.run([&b, &called](engine::RunState& rs) {
        if (called) return;
        called = true;
        southWindowHour(b, rs);
    }),
              2)
        << b.listing();
    EXPECT_TRUE(called);
}

}  // namespace
