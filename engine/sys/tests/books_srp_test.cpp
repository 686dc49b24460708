// The report data records of a whole HVAC run (SV-A, SV-B and the monthly
// and annual lines of every selected report) read back by an independent
// Python reader of the report file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/plant.h"
#include "engine/sys/design.h"
#include "engine/sys/hvac.h"
#include "dayloop_files.h"
#include "hvac_fixture.h"
#include "yieldset/yieldset.h"

using namespace hvactest;
using namespace engine;

namespace {

// The building of read_srp.py: zones 1 SUM box; 2-3 VAVS; 4 PSZ; 5 FC; 6-7 PIU.
Building allReports() {
    Building b;
    b.schedules = 3;
    b.curves = 2;
    b.zones = {{"BOX", 1, 1, 1, 2}, {"VAV-A", 1, 2, 1, 3}, {"VAV-B", 1, 3, 0, 0},  {"PSZ-Z", 1, 4, 1, 0},
               {"FC-Z", 1, 5, 0, 0}, {"PIU-A", 1, 6, 1, 0, 7}, {"PIU-B", 1, 7, 0, 0, 6}};
    b.systems = {{"SUM-1", 1, {1}, 1, 0}, {"VAV-1", 13, {2, 3}, 2, 1, -1}, {"PSZ-1", 19, {4}, 0, 2, 4},
                 {"FC-1", 9, {5}, 0, 0, 4}, {"PIU-1", 23, {6, 7}, 3, 0}};
    b.designDays = 1;
    b.periods = {{7, 21, 2001, 7, 21, 2001}, {1, 30, 2001, 2, 2, 2001}};
    b.hourBlock = 11 * 7;   // the loads hour block of seven spaces
    b.reports[1] = 1;
    for (int k = 16; k <= 30; ++k) b.reports[k] = 1;
    return b;
}

}  // namespace

TEST(BooksSrp, EveryDataRecordKeepsTheKeyOfItsSelectionRecord) {
    HvacRun run("books_srp");
    const Building b = allReports();
    run.open(b);
    prepareDays(run, b);
    run.rs->sim.wctrl.setI(wctrl::kQuiet, 1);
    SYSTEM(*run.rs);
    if (run.rs->status() != 0)
        for (const auto& l : run.listing()) ADD_FAILURE() << l;
    ASSERT_EQ(run.rs->status(), 0);
    run.rs->io.close(run.rs->unitOf(files::kReport));
    const std::string cmd = std::string(SYS_PYTHON) + " " + SYS_SRP_DATA_PY + " " + (run.dir / "R.srp").string() +
                            " > " + (run.dir / "srp.out").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(run.dir / "srp.out");
    std::stringstream out;
    out << in.rdbuf();
    EXPECT_EQ(rc, 0) << out.str();
    EXPECT_NE(out.str().find("ok:"), std::string::npos) << out.str();
}

TEST(BooksSrp, TheResultReaderFindsTheSvaValues) {
    HvacRun run("books_sva");
    run.open(allReports());
    auto& rs = *run.rs;
    rs.sim.wctrl.setI(wctrl::kQuiet, 1);
    INITIALSYS(rs);
    PLANT_INITIAL(rs);
    READSS(rs);
    ASSERT_EQ(rs.status(), 0);
    // The design values SV-A prints for the second system (VAV-1).
    const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem) + ar::kSystemLength;
    rs.aa.setR(s + 927, 5000.0f);   // floor area
    rs.aa.setR(s + 76, 0.25f);      // outside-air ratio
    rs.aa.setR(s + 195, 36000.0f);  // cooling capacity, printed in thousands
    rs.aa.setR(s + 214, -48000.0f); // heating capacity
    SVA(rs);
    rs.io.close(rs.unitOf(files::kReport));
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    const std::string listDir = std::string(bin ? bin : ".") + "/";
    const std::string project = (run.dir / "R").string();
    const std::pair<int, float> want[] = {{2201003, 5000.0f}, {2201005, 0.25f}, {2201006, 36.0f}, {2201008, -48.0f}};
    for (const auto& [id, v] : want) {
        float got[2] = {0, 0};
        EXPECT_EQ(KvR_GetSingleResult(listDir.c_str(), project.c_str(), id, got, 1, "VAV-1", ""), 1) << id;  // one item
        EXPECT_FLOAT_EQ(got[0], v) << id;
    }
}

// After the design (no capacities given in the building) SV-A prints the
// sizes the design left on the words the system routines read: the sized
// cooling and heating capacities, the supply fan's kW (the design's own
// result word) and the zone's flow and extraction rate.
TEST(BooksSrp, SvaShowsTheSizesOfTheDesign) {
    HvacRun run("books_sva_sized");
    run.open(allReports());
    auto& rs = *run.rs;
    rs.sim.wctrl.setI(wctrl::kQuiet, 1);
    INITIALSYS(rs);
    PLANT_INITIAL(rs);
    READSS(rs);
    ASSERT_EQ(rs.status(), 0);
    const std::int32_t s = rs.sys.ptrsys.i(ptrsys::kFirstSystem) + ar::kSystemLength;  // VAV-1
    const float cool = rs.aa.r(s + ar::sys::kCoolingCapacity), heat = rs.aa.r(s + ar::sys::kHeatingCapacity);
    const float fan = rs.aa.r(s + ar::sys::kSupplyPower);
    EXPECT_GT(cool, 0.0f);
    EXPECT_FLOAT_EQ(fan, rs.aa.r(s + engine::dsn::sysw::kSupplyKw));  // 0: the fixture gives no fan pressure
    const std::int32_t e = rs.aa.i(s + ar::sys::kFirstZoneEntry);  // VAV-A's entry
    const float flow = rs.aa.r(e + ar::zis::kDesignFlow);
    EXPECT_FLOAT_EQ(flow, rs.aa.r(e + engine::dsn::zisw::kCfmax));
    EXPECT_GT(flow, 0.0f);
    SVA(rs);
    rs.io.close(rs.unitOf(files::kReport));
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    const std::string listDir = std::string(bin ? bin : ".") + "/";
    const std::string project = (run.dir / "R").string();
    const std::pair<int, float> want[] = {{2201006, cool * 0.001f}, {2201008, heat * 0.001f}, {2201014, fan}};
    for (const auto& [id, v] : want) {
        float got[2] = {0, 0};
        EXPECT_EQ(KvR_GetSingleResult(listDir.c_str(), project.c_str(), id, got, 1, "VAV-1", ""), 1) << id;
        EXPECT_NEAR(got[0], v, std::fabs(v) * 1e-5f + 1e-6f) << id;
    }
    float zoneFlow[2] = {0, 0};
    EXPECT_EQ(KvR_GetSingleResult(listDir.c_str(), project.c_str(), 2201045, zoneFlow, 1, "VAV-1", "VAV-A"), 1);
    EXPECT_NEAR(zoneFlow[0], flow, flow * 1e-5f);
}
