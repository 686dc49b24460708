// The framing of the LOADS report file of whole runs, checked by an
// independent reader (check_lrp.py): the selection records first and in the
// order of the report rules, every selected key's heading, lines and end
// record, no key that was not selected, LS-K's NSP + 1 reports and no
// daylighting reports for undaylit spaces. The box runs two design days and
// a year (two passes); the three-space fixture has two floors and one
// daylit space with windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "inprocess_run.h"

namespace {

using inproc::boxText;
using inproc::replaced;

// Runs the checker on the run's report file: its exit code and output.
int runChecker(const inproc::InProcessRun& b, const std::string& args, std::string& out) {
    const std::string cmd = std::string(LOADS_PYTHON) + " " + LRP_CHECKER + " " + (b.project / "R.lrp").string() +
                            " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    return ::pclose(p);
}

void checkFraming(const inproc::InProcessRun& b, const std::string& args) {
    std::string out;
    EXPECT_EQ(runChecker(b, args, out), 0) << out;
    EXPECT_NE(out.find("lrp ok"), std::string::npos) << out;
}

constexpr const char* kAllVerification = "VERIFICATION = ( LV-A LV-B LV-C LV-D LV-E LV-F LV-G LV-H LV-I LV-J LV-M )";
constexpr const char* kSummaries = "SUMMARY = ( LS-A LS-B LS-C LS-D LS-E LS-F LS-G LS-J LS-K )";

std::string boxAll() {
    std::string t = replaced(boxText(), "VERIFICATION = ( LV-A LV-M )", kAllVerification);
    return replaced(t, "SUMMARY = ( LS-A LS-D )", kSummaries);
}

// Three spaces on two floors; the box on the ground floor is daylit through
// a south window, the two upper spaces are not.
std::string threeSpaces() {
    std::string t = boxAll();
    t = replaced(t, "\"F1\" = FLOOR",
                 "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.9 GLASS-CONDUCT = 1.09 ..\n\"F1\" = FLOOR");
    t = replaced(t, "LOCATION = SPACE-V1 ..",
                 "LOCATION = SPACE-V1 ..\n\"SouthWin\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
    t = replaced(t, "ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 )",
                 "ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 ) DAYLIGHTING = YES LIGHT-REF-POINT1 = ( 20 10 2.5 )\n"
                 "   ZONE-FRACTION1 = 1 LIGHT-SET-POINT1 = 50 LTG-CTRL-TYPE1 = CONTINUOUS");
    t = replaced(t, "LOADS-REPORT",
                 "\"F2\" = FLOOR X = 0 Y = 0 Z = 12 AZIMUTH = 0 FLOOR-HEIGHT = 12 ..\n"
                 "\"West2\" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 25 HEIGHT = 10\n"
                 "   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 ) LIGHTING-W/AREA = ( 1 ) LIGHTING-SCHEDUL = ( \"Occ\" ) ..\n"
                 "\"W2S\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
                 "\"W2R\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
                 "\"East2\" = SPACE SHAPE = BOX X = 20 WIDTH = 20 DEPTH = 25 HEIGHT = 10\n"
                 "   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 ) EQUIPMENT-W/AREA = ( 2 ) EQUIP-SCHEDULE = ( \"Occ\" ) ..\n"
                 "\"E2S\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
                 "\"E2R\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
                 "LOADS-REPORT");
    return t;
}

TEST(LrpFraming, TheBoxWithEveryReportOverTwoPasses) {
    inproc::InProcessRun b("lrp_box", boxAll());
    ASSERT_EQ(b.run(), 0) << b.listing();
    checkFraming(b, "--spaces 1 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,J,K");
}

TEST(LrpFraming, ThreeSpacesOnTwoFloorsWithOneDaylit) {
    inproc::InProcessRun b("lrp_three", threeSpaces());
    ASSERT_EQ(b.run(), 0) << b.listing();
    checkFraming(b, "--spaces 3 --daylit 1 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,J,K");
    // The checker tells a different daylit space and a missing pass apart.
    std::string out;
    EXPECT_NE(runChecker(b, "--spaces 3 --daylit 2 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,J,K", out), 0);
    EXPECT_NE(out.find("undaylit space 1 has key 90001"), std::string::npos) << out;
    out.clear();
    EXPECT_NE(runChecker(b, "--spaces 3 --daylit 1 --passes 1 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,J,K", out), 0);
    EXPECT_NE(out.find("key 102 written but not selected"), std::string::npos) << out;
}

}  // namespace
