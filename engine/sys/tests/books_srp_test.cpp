// The report data records of a whole HVAC run (SV-A, SV-B and the monthly
// and annual lines of every selected report) read back by an independent
// Python reader of the report file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/sys/hvac.h"
#include "hvac_fixture.h"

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
    b.reports[1] = 1;
    for (int k = 16; k <= 30; ++k) b.reports[k] = 1;
    return b;
}

}  // namespace

TEST(BooksSrp, EveryDataRecordKeepsTheKeyOfItsSelectionRecord) {
    HvacRun run("books_srp");
    run.open(allReports());
    run.rs->sim.wctrl.setI(wctrl::kQuiet, 1);
    SYSTEM(*run.rs);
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
