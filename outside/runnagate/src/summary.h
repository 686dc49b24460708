// The run summary the command prints at the end: figures read back from the
// run's own summary report files through the result reader (yieldset), not
// recomputed, and written as a text block or as CSV rows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace runsummary {

struct Figure {
    std::string section;  // site, system, zone, economics, run
    std::string name;     // e.g. "SYS-1" heating energy
    std::string unit;     // MBtu, kBtu/h, kWh, F, h, ... (or the metric unit)
    double value = 0.0;
    std::string text;     // a value that is not a number (a date, a path)
};

struct Where {
    std::string listFolder;   // holds NHRList.txt
    std::string projectPath;  // the run's folder and name, e.g. /project/R
    bool metric = false;      // the run's output units
    int firstMonth = 1;       // the run period's first month (1-12)
};

// The figures of a finished run; those whose report was not written are
// left out.
std::vector<Figure> collect(const Where& where);

// Appends the figures of the run itself (time, files).
void addRun(std::vector<Figure>& figures, double seconds, const std::vector<std::string>& files);

// The summary as the command prints it.
void print(std::FILE* out, const std::vector<Figure>& figures);

// One row per figure: section,name,unit,value (text quoted as CSV needs).
// false with a reason when the file cannot be written.
bool writeCsv(const std::string& path, const std::vector<Figure>& figures, std::string* why);

}  // namespace runsummary
