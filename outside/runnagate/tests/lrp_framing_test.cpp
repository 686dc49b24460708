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
#include "lrp_records.h"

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
constexpr const char* kSummaries = "SUMMARY = ( LS-A LS-B LS-C LS-D LS-E LS-F LS-G LS-H LS-I LS-J LS-K LS-L )";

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
    checkFraming(b, "--spaces 1 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,H,I,J,K,L");
}

TEST(LrpFraming, ThreeSpacesOnTwoFloorsWithOneDaylit) {
    inproc::InProcessRun b("lrp_three", threeSpaces());
    ASSERT_EQ(b.run(), 0) << b.listing();
    checkFraming(b, "--spaces 3 --daylit 1 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,H,I,J,K,L");
    // The checker tells a different daylit space and a missing pass apart.
    std::string out;
    EXPECT_NE(runChecker(b, "--spaces 3 --daylit 2 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,H,I,J,K,L", out), 0);
    EXPECT_NE(out.find("undaylit space 1 has key 90001"), std::string::npos) << out;
    out.clear();
    EXPECT_NE(runChecker(b, "--spaces 3 --daylit 1 --passes 1 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,H,I,J,K,L", out), 0);
    EXPECT_NE(out.find("key 102 written but not selected"), std::string::npos) << out;
    out.clear();
    // A daylighting report left out of the list is told apart too.
    EXPECT_NE(runChecker(b, "--spaces 3 --daylit 1 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,J,K,L", out), 0);
    EXPECT_NE(out.find("key 110001 written but not selected"), std::string::npos) << out;
}

// The year lines of the weather pass (pass 2) of the three spaces. The
// daylit box (1,000 ft2 at 1.5 W/ft2) and West2 (500 ft2 at 1 W/ft2) light
// on the same schedule, so the box's lighting without daylight is three
// times West2's (which nothing dims) in every hour. With E_w West2's year
// lighting and E_b the box's (LS-K, both kWh), the box saved 3 E_w - E_b:
// LS-H's all-hours percentage is (3 E_w - E_b) / (3 E_w) and the
// building's (LS-I) the same saving over the building's 4 E_w. The night
// groups of hours 1-4 have no lighting (the schedule is 0 through hour 6,
// and daylight saving moves the schedule by one hour) and print 0.
TEST(LrpFraming, DaylightReductionAndSolarYearLinesFollowFromTheSpaces) {
    inproc::InProcessRun b("lrp_three_values", threeSpaces());
    ASSERT_EQ(b.run(), 0) << b.listing();
    const auto all = lrp::readReportFile(b.project / "R.lrp");
    auto lineOf = [&](std::int32_t key, std::int32_t k) -> const lrp::Record* {
        for (const auto* r : lrp::ofKey(all, key))
            if (r->type == 1 && r->i(0) == k) return r;
        return nullptr;
    };
    const auto* kBox = lineOf(170001, 5);
    const auto* kWest = lineOf(170002, 5);
    const auto* h = lineOf(120001, 4);
    const auto* bi = lineOf(1302, 4);
    ASSERT_TRUE(kBox && kWest && h && bi);
    ASSERT_EQ(h->i(1), 25);
    ASSERT_EQ(bi->i(1), 25);
    const double ew = kWest->r(2), eb = kBox->r(2);
    ASSERT_GT(ew, 0.0);
    const double saved = 3 * ew - eb;
    EXPECT_GT(saved, 0.0) << "the south window saves some lighting";
    EXPECT_NEAR(h->i(2 + 12), 100.0 * saved / (3 * ew), 1.0);
    EXPECT_NEAR(bi->i(2 + 12), 100.0 * saved / (4 * ew), 1.0);
    for (int q : {1, 2, 14, 15}) {
        EXPECT_EQ(h->i(2 + q - 1), 0) << "quantity " << q;
        EXPECT_EQ(bi->i(2 + q - 1), 0) << "quantity " << q;
    }
    // LS-L: no shading devices; only the box has a window; West2 and East2
    // have the same south wall and roof, so they absorb the same solar.
    const auto* lBox = lineOf(190001, 4);
    const auto* lWest = lineOf(190002, 4);
    const auto* lEast = lineOf(190003, 4);
    ASSERT_TRUE(lBox && lWest && lEast);
    for (const auto* l : {lBox, lWest, lEast}) {
        ASSERT_EQ(l->i(1), 3);
        EXPECT_EQ(l->r(2), 0.0f);
        EXPECT_GT(l->r(4), 0.0f);
    }
    EXPECT_GT(lBox->r(3), 0.0f);
    EXPECT_EQ(lWest->r(3), 0.0f);
    EXPECT_EQ(lEast->r(3), 0.0f);
    EXPECT_NEAR(lWest->r(4), lEast->r(4), 1e-4 * lWest->r(4));
}

}  // namespace
