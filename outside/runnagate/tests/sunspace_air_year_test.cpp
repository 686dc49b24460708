// A sunspace's air through the whole command: an unconditioned sunspace
// (40 x 8 x 10 ft, a 30 x 8 ft south window) in front of the box, heated to
// 68 F and cooled at 76 F by a summation system with electric heat, over
// the project's Chicago weather year, by the launcher. Against the common
// wall passing no air: a fan moving 120 cfm of sunspace air through the
// room (FORCED-RECIRC), a low and a high opening of 1 ft2 six feet apart
// (FREE-RECIRC) and a fan of 60 cfm of outdoor air drawn through the
// sunspace into the room (FORCED-OA-PREHT), each while the sunspace is the
// warmer, bring its solar heat in and lower the room's heating; the doorway
// passes air only while its availability schedule allows and the room is
// below its exchange set point; venting the sunspace (10 air changes above
// 80 F in the occupied hours) lowers its highest temperature and leaves its
// winter lowest alone. (With the windows' full beam, 200 cfm through this small
// sunspace would move the room more than the air side allows in one hour.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::replaced;

// The box and its sunspace; `wall` the common wall's keywords after its
// location (and a DOOR after it), `sunZone` the sunspace ZONE's.
std::string inputText(const std::string& wall, const std::string& sunZone) {
    std::string t = clitest::slurp(fs::path(SUNAIR_SOURCE_DIR) / "outside/kelvoparse/tests/data/box.inp");
    t = replaced(t, "\"F1\" = FLOOR",
                 "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.9 GLASS-CONDUCT = 1.09 ..\n\"F1\" = FLOOR");
    t = replaced(t, "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n", "");
    t = replaced(t, "LOADS-REPORT",
                 "\"Sun\" = SPACE SHAPE = BOX WIDTH = 40 DEPTH = 8 HEIGHT = 10 Y = -8 SUNSPACE = YES\n"
                 "   ZONE-TYPE = UNCONDITIONED TEMPERATURE = ( 60 ) ..\n"
                 "\"SunS\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
                 "\"SunGlass\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 1 HEIGHT = 8 WIDTH = 30 ..\n"
                 "\"SunE\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V2 ..\n"
                 "\"SunW\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V4 ..\n"
                 "\"SunTop\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
                 "\"Common\" = INTERIOR-WALL NEXT-TO = \"Box\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 " + wall +
                     "LOADS-REPORT");
    return replaced(t, "END ..",
                    clitest::constantSchedule("Ht", "TEMPERATURE", "68") + clitest::constantSchedule("Ct", "TEMPERATURE", "76") +
                        clitest::constantSchedule("Vs", "TEMPERATURE", "80") + clitest::constantSchedule("Cold", "TEMPERATURE", "60") +
                        clitest::constantSchedule("Shut", "FRACTION", "0") +
                        "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n"
                        "\"Sun-Z\" = ZONE SPACE = \"Sun\" TYPE = UNCONDITIONED " + sunZone + " ..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Ht\" COOL-TEMP-SCH = \"Ct\"\n"
                        "   HEATING-CAPACITY = -900000 COOLING-CAPACITY = 900000 ..\n"
                        "SYSTEMS-REPORT SUMMARY = ( SS-A SS-F ) ..\n"
                        "END ..");
}

struct YearRun {
    clitest::Shell shell;
    double heating = 0, sunHigh = 0, sunLow = 0;
};

YearRun simulate(const std::string& wall, const std::string& sunZone, const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / ("sunair_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "R.inp", std::ios::binary) << inputText(wall, sunZone);
    const fs::path bin = SUNAIR_BIN_DIR;
    YearRun r;
    r.shell = clitest::sh(std::string(SUNAIR_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                          (dir / "run").string() + " " + (dir / "R.inp").string() + " " +
                          (bin / "weather/Chicago_IL_TMY3.bin").string());
    r.heating = clitest::summaryValue(r.shell.out, "\"Air\" heating energy");
    r.sunHigh = clitest::summaryValue(r.shell.out, "\"Sun-Z\" highest temperature");
    r.sunLow = clitest::summaryValue(r.shell.out, "\"Sun-Z\" lowest temperature");
    fs::remove_all(dir);
    return r;
}

const std::string kDoor = "\"Dr\" = DOOR CONSTRUCTION = \"Quick\" X = 5 HEIGHT = 2 WIDTH = 1.5 ..\n";

TEST(SunspaceAir, FansAndOpeningsBringTheSunspacesHeatIn) {
    const YearRun none = simulate("..\n", "", "none");
    ASSERT_EQ(none.shell.rc, 0) << none.shell.out;
    ASSERT_GT(none.heating, 10.0);
    struct Case {
        const char* wall;
        const char* tag;
    };
    const Case cases[] = {
        {"AIR-FLOW-TYPE = FORCED-RECIRC RECIRC-FLOW = 120 RECIRC-KW/FLOW = 0.0002 ..\n", "forced"},
        {"AIR-FLOW-TYPE = FREE-RECIRC LOW-VENT-AREA = 1 HIGH-VENT-AREA = 1 VENT-HEIGHT-SEP = 6 ..\n", "free"},
        {"AIR-FLOW-TYPE = FORCED-OA-PREHT RECIRC-FLOW = 60 ..\n", "outdoor"},
    };
    for (const Case& c : cases) {
        const YearRun r = simulate(c.wall, "", c.tag);
        ASSERT_EQ(r.shell.rc, 0) << c.tag << "\n" << r.shell.out;
        // The room's heating falls by at least 2 % of the year's.
        EXPECT_LT(r.heating, 0.98 * none.heating) << c.tag;
        EXPECT_GT(r.heating, 0.5 * none.heating) << c.tag;
    }
}

TEST(SunspaceAir, TheDoorwayFollowsItsSchedules) {
    const YearRun open = simulate("AIR-FLOW-TYPE = FREE-DOORWAY ..\n" + kDoor, "", "open");
    const YearRun shut = simulate("AIR-FLOW-TYPE = FREE-DOORWAY ..\n" + kDoor, "SS-EXCH-AVL-SCH = \"Shut\"", "shut");
    const YearRun cold = simulate("AIR-FLOW-TYPE = FREE-DOORWAY ..\n" + kDoor, "SS-EXCH-SET-SCH = \"Cold\"", "cold");
    for (const YearRun* r : {&open, &shut, &cold}) ASSERT_EQ(r->shell.rc, 0) << r->shell.out;
    // The open doorway brings the sunspace's heat in; shut all year, or with
    // an exchange set point of 60 F below the room's 68 F heating set point
    // (no air enters a room warmer than it), it brings none: the two agree.
    EXPECT_LT(open.heating, 0.98 * shut.heating);
    EXPECT_NEAR(cold.heating, shut.heating, 0.003 * shut.heating);
}

TEST(SunspaceAir, VentingCoolsTheSunspaceInSummerOnly) {
    const YearRun none = simulate("..\n", "", "unvented");
    const YearRun vented =
        simulate("..\n", "SS-VENT-ACH = 10 SS-VENT-SET-SCH = \"Vs\" SS-VENT-AVL-SCH = \"Occ\"", "vented");
    ASSERT_EQ(none.shell.rc, 0) << none.shell.out;
    ASSERT_EQ(vented.shell.rc, 0) << vented.shell.out;
    EXPECT_LT(vented.sunHigh, none.sunHigh - 3.0);
    EXPECT_NEAR(vented.sunLow, none.sunLow, 0.1) << "no venting below the 80 F set point";
}

}  // namespace
