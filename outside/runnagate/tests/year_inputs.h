// Input pieces the year runs build their multi-zone buildings from: a copy of
// the box's space with every name suffixed, and a constant thermostat schedule.
#pragma once

#include <string>

#include "inprocess_run.h"

namespace inproc {

// The box's SPACE and its surfaces up to LOADS-REPORT, each name given `suffix`.
inline std::string spaceCopy(const std::string& box, const std::string& suffix) {
    const auto a = box.find("\"Box\" = SPACE");
    const auto b = box.find("LOADS-REPORT");
    std::string s = box.substr(a, b - a);
    for (const char* n : {"Box", "South", "East", "North", "West", "Top", "Slab"})
        s = inproc::replaced(s, std::string("\"") + n + "\"", std::string("\"") + n + suffix + "\"");
    return s;
}

// A schedule `name` holding `t` every hour of every day (a TEMPERATURE
// schedule unless `type` says otherwise).
inline std::string thermostat(const std::string& name, int t, const std::string& type = "TEMPERATURE") {
    std::string v;
    for (int h = 0; h < 24; ++h) v += std::to_string(t) + " ";
    std::string days;
    for (int d = 0; d < 10; ++d) days += "\"" + name + "D\" ";
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = " + type + " VALUES = ( " + v + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = " + type + " DAY-SCHEDULES = ( " + days + ") ..\n\"" + name +
           "\" = SCHEDULE TYPE = " + type + " MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

}  // namespace inproc
