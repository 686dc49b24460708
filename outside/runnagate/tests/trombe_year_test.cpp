// A Trombe wall through the whole command: the example box (examples/
// box-sum.inp) whose south wall is a one-foot brick wall, once plain and once
// behind glazing as a sunspace-type gap wall (vents closed, and vents opened
// in the occupied hours, and with the glazing's conduction halved by its
// schedule), simulated over the project's Chicago weather year.
// The loads program hands the wall to the air side, whose channel balance
// brings the winter sun the glazing lets onto the brick into the room: the
// year's heating falls below that of the plain brick wall.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;

using clitest::replaced;

constexpr const char* kSouth = "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..";

std::string boxWithSouth(const std::string& south) {
    std::string s = clitest::slurp(fs::path(TROMBE_SOURCE_DIR) / "examples/box-sum.inp");
    s = replaced(s, "\"F1\" = FLOOR",
                 "\"Brick\" = MATERIAL TYPE = PROPERTIES THICKNESS = 1 CONDUCTIVITY = 0.75 DENSITY = 130 SPECIFIC-HEAT = 0.2 ..\n"
                 "\"MassL\" = LAYERS MATERIAL = ( \"Brick\" ) THICKNESS = ( 1 ) ..\n"
                 "\"Mass\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"MassL\" ABSORPTANCE = 0.9 ..\n"
                 "\"Clear\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.8 GLASS-CONDUCT = 1.1 ..\n"
                 "\"HalfD\" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 "
                 "0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 ) ..\n"
                 "\"HalfW\" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( \"HalfD\" \"HalfD\" \"HalfD\" \"HalfD\" "
                 "\"HalfD\" \"HalfD\" \"HalfD\" \"HalfD\" \"HalfD\" \"HalfD\" ) ..\n"
                 "\"Half\" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"HalfW\" ) ..\n"
                 "\"F1\" = FLOOR");
    return replaced(s, kSouth, south);
}

struct YearRun {
    clitest::Shell shell;
    double heating = 0.0, cooling = 0.0;
};

YearRun simulate(const std::string& text, const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / ("trombe_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "R.inp", std::ios::binary) << text;
    const fs::path bin = TROMBE_BIN_DIR;
    YearRun r;
    r.shell = clitest::sh(std::string(TROMBE_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                          (dir / "run").string() + " " + (dir / "R.inp").string() + " " +
                          (bin / "weather/Chicago_IL_TMY3.bin").string());
    r.heating = clitest::summaryValue(r.shell.out, "\"Air\" heating energy");
    r.cooling = clitest::summaryValue(r.shell.out, "\"Air\" cooling energy");
    fs::remove_all(dir);
    return r;
}

TEST(TrombeYear, TheGlazedMassWallCutsTheHeating) {
    const std::string gap =
        "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Mass\" LOCATION = SPACE-V1 GAP-WALL = SUNSPACE-GAP\n"
        "   GAP-HEIGHT = 8 GAP-WIDTH = 0.5 VENT-AREA-LOW = 1.5 VENT-AREA-HIGH = 2 VENT-HEIGHT = 7";
    const std::string glazing = "\n\"Glaze\" = WINDOW GLASS-TYPE = \"Clear\" X = 1 Y = 1 HEIGHT = 8 WIDTH = 38 ..";
    const YearRun plain = simulate(boxWithSouth("\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Mass\" LOCATION = SPACE-V1 .."), "plain");
    const YearRun closed = simulate(boxWithSouth(gap + " .." + glazing), "closed");
    const YearRun vented = simulate(boxWithSouth(gap + " VENT-SCHEDULE = \"Occ\" .." + glazing), "vented");
    // The glazing's conduction halved by its schedule all year (the wall is
    // the space's first: the walls after it must not undo the factor).
    const YearRun half = simulate(boxWithSouth(gap + " .." + replaced(glazing, " ..", " CONDUCT-SCHEDULE = \"Half\" ..")), "half");
    for (const YearRun* r : {&plain, &closed, &vented, &half}) {
        ASSERT_EQ(r->shell.rc, 0) << r->shell.out;
        EXPECT_EQ(r->shell.out.find("nan"), std::string::npos) << r->shell.out;
        EXPECT_GT(r->heating, 0.0) << r->shell.out;
        EXPECT_GT(r->cooling, 0.0) << r->shell.out;
    }
    // The plain wall loses to the winter sky what the glazed one gains from
    // the sun: at least 5 % less heating behind the glass.
    EXPECT_LT(closed.heating, 0.95 * plain.heating);
    EXPECT_LT(vented.heating, 0.95 * plain.heating);
    // And, unshaded, the glazed wall adds to the summer's cooling.
    EXPECT_GT(closed.cooling, plain.cooling);
    // Glazing that conducts half as much keeps more of the channel's heat.
    EXPECT_LT(half.heating, closed.heating);
    EXPECT_GT(half.cooling, closed.cooling);
}

}  // namespace
