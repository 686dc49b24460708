// The box heated by a residential system whose coil is on a hot-water loop,
// for the year tests of the loop's plant: the box's input with the heating
// (68 F) and cooling (76 F) thermostats, schedules of 0, of 1 and of 1 from
// July to September only ("JulSep"), the plant text given, the system, the
// zone and the reports given.
#pragma once

#include <filesystem>
#include <string>

#include "cli_shell.h"

namespace clitest {

inline std::string loopBoxText(const std::filesystem::path& sourceDir, const std::string& plant, const std::string& reports) {
    const std::string box = slurp(sourceDir / "outside/kelvoparse/tests/data/box.inp");
    return replaced(
        box, "END ..",
        daySchedules("Heat", "TEMPERATURE", "68") +
            "\"Heat\" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"HeatW\" ) ..\n" +
            daySchedules("Cool", "TEMPERATURE", "76") +
            "\"Cool\" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"CoolW\" ) ..\n" +
            daySchedules("Zero", "FRACTION", "0") + daySchedules("One", "FRACTION", "1") +
            "\"JulSep\" = SCHEDULE TYPE = FRACTION MONTH = ( 6 9 12 ) DAY = ( 30 30 31 )\n"
            "   WEEK-SCHEDULES = ( \"ZeroW\" \"OneW\" \"ZeroW\" ) ..\n" +
            plant +
            "\"House\" = SYSTEM TYPE = RESYS SUPPLY-FLOW = 800 COOLING-CAPACITY = 24000 COOL-SH-CAP = 18000\n"
            "   COOLING-EIR = 0.3 HEATING-CAPACITY = -24000 HEAT-SOURCE = HOT-WATER HW-LOOP = \"Hw\" ..\n"
            "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n" +
            reports + "END ..");
}

}  // namespace clitest
