// A LOADS-DATA report of the HVAC program through a whole run: the loads
// program saves its GLOBAL block hour by hour to HRPLDS01.BIN; the HVAC
// program's LOADS-DATA block reads that file back and saves what it read to
// HRPSYS01.BIN. Both files are decoded by the independent reader
// engine/sys/tests/read_hrpsys.py from their layout, and every hour the HVAC
// file holds equals the loads file's record of the same hour count and time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "year_inputs.h"

namespace {

using inproc::boxText;
using inproc::replaced;
using inproc::thermostat;

std::string inputText() {
    std::string text = replaced(boxText(), "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 3");
    // The loads program's GLOBAL block saved every hour (schedule "On" is 1
    // all day) beside the box's listed report (the loads program keeps its
    // hourly reports only when one of them is listed).
    return replaced(text, "END ..",
                    thermostat("On", 1, "FRACTION") + thermostat("Heat", 68) + thermostat("Cool", 76) +
                        "\"LSave\" = HOURLY-REPORT REPORT-SCHEDULE = \"On\" REPORT-BLOCK = ( \"Globals\" ) OPTION = SAVE ..\n" +
                        "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
                        "\"Ld\" = REPORT-BLOCK VARIABLE-TYPE = LOADS-DATA VARIABLE-LIST = ( 1 ) ..\n"
                        "\"LdSave\" = HOURLY-REPORT REPORT-SCHEDULE = \"On\" REPORT-BLOCK = ( \"Ld\" ) OPTION = SAVE ..\n"
                        "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

// The reader's lines of a file.
std::vector<std::string> decoded(const inproc::fs::path& file, const inproc::fs::path& out) {
    const std::string cmd = std::string(HVAC_PYTHON) + " " + inproc::sourcePath("engine/sys/tests/read_hrpsys.py").string() +
                            " " + file.string() + " > " + out.string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::istringstream in(inproc::slurp(out));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (rc != 0) lines.insert(lines.begin(), "reader failed");
    return lines;
}

struct Hour {
    std::string time;  // month day hour
    std::vector<std::string> values;
};
std::map<int, Hour> hours(const std::vector<std::string>& lines) {
    std::map<int, Hour> h;
    for (const auto& l : lines) {
        std::istringstream s(l);
        std::string tag, m, d, hr, n;
        int count = 0;
        if (!(s >> tag) || tag != "hour") continue;
        s >> count >> m >> d >> hr >> n;
        Hour x{m + " " + d + " " + hr, {}};
        for (std::string v; s >> v;) x.values.push_back(v);
        h[count] = x;
    }
    return h;
}

TEST(LoadsDataRun, TheHvacProgramSavesTheLoadsHoursItReadBack) {
    inproc::InProcessRun r("loads_data", inputText());
    ASSERT_EQ(r.run(), 0) << r.listing();
    const auto lds = decoded(r.project / "HRPLDS01.BIN", r.root / "lds.out");
    const auto sys = decoded(r.project / "HRPSYS01.BIN", r.root / "sys.out");
    ASSERT_FALSE(lds.empty());
    ASSERT_FALSE(sys.empty());
    ASSERT_NE(lds[0], "reader failed") << (lds.size() > 1 ? lds[1] : "");
    ASSERT_NE(sys[0], "reader failed") << (sys.size() > 1 ? sys[1] : "");
    EXPECT_EQ(lds[0].substr(0, 27), "header reports=1 program=1 ");
    EXPECT_EQ(sys[0].substr(0, 27), "header reports=1 program=2 ");
    // The HVAC report's one block: LOADS-DATA with the three GLOBAL values.
    EXPECT_EQ(sys[6], "block 1 1 name=LOADS-DATA code=151 vars=3: 1 2 3");
    const auto l = hours(lds), s = hours(sys);
    // The two design days and three January days, every hour.
    ASSERT_EQ(l.size(), 5u * 24u);
    ASSERT_EQ(s.size(), 5u * 24u);
    for (const auto& [count, h] : s) {
        const auto it = l.find(count);
        ASSERT_NE(it, l.end()) << count;
        EXPECT_EQ(h.time, it->second.time) << count;
        // The LOADS-DATA block carries the loads record's values.
        EXPECT_EQ(h.values, it->second.values) << count;
    }
}

// REPORT-AND-SAVE of an HVAC report both prints it on the listing and saves
// it beside the LOADS-DATA report in HRPSYS01.BIN, every hour.
TEST(LoadsDataRun, ReportAndSaveOfAnHvacReportPrintsAndSaves) {
    const std::string text =
        replaced(inputText(), "SYSTEMS-REPORT",
                 "\"SysHour\" = REPORT-BLOCK VARIABLE-TYPE = \"Air\" VARIABLE-LIST = ( 1 ) ..\n"
                 "\"SysBoth\" = HOURLY-REPORT REPORT-SCHEDULE = \"On\" REPORT-BLOCK = ( \"SysHour\" ) "
                 "OPTION = REPORT-AND-SAVE ..\nSYSTEMS-REPORT");
    inproc::InProcessRun r("loads_data_both", text);
    ASSERT_EQ(r.run(), 0) << r.listing();
    const auto sys = decoded(r.project / "HRPSYS01.BIN", r.root / "sys.out");
    ASSERT_FALSE(sys.empty());
    ASSERT_NE(sys[0], "reader failed") << (sys.size() > 1 ? sys[1] : "");
    EXPECT_EQ(sys[0].substr(0, 27), "header reports=2 program=2 ");
    EXPECT_EQ(hours(sys).size(), 5u * 24u);
    // The printed copy: the system's column found in the HVAC part of the
    // hourly-variable dictionary (HOT DECK TEMP, the system's variable 1),
    // one line for each of the run's 120 hours.
    const std::string listing = r.listing();
    EXPECT_EQ(listing.find("ERROR-NO MATCH"), std::string::npos);
    std::istringstream in(listing);
    int heads = 0, rows = 0;
    bool inPage = false;
    const std::regex hourLine("^[ 1]\\d[ 1-3]\\d[ 12]\\d +-?\\d");  // MMDDHH, then a value
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("MMDDHH  Air ", 0) == 0) ++heads, inPage = true;
        else if (l.rfind("HOURLY REPORT-", 0) == 0 || l.rfind("REPORT-", 0) == 0) inPage = false;
        else if (inPage && std::regex_search(l, hourLine)) ++rows;
    }
    EXPECT_GT(heads, 0);
    EXPECT_EQ(rows, 5 * 24);
}

}  // namespace
