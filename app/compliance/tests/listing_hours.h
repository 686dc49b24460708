// What a run's listing prints of its zones' hours outside the throttling
// range, read as text from the SS-F pages (the checks' tests compare the
// quality-control results with it), and the demonstration ruleset's levels
// for those hours.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qctest {

// Per zone: the hours under the heating range and over the cooling range,
// summed over the months of the listing's SS-F pages.
inline std::map<std::string, std::pair<int, int>> ZoneHoursFromListing(const std::filesystem::path& listing) {
    std::ifstream in(listing);
    std::map<std::string, std::pair<int, int>> out;
    std::string line, zone;
    const std::regex title(R"(REPORT- SS-F Zone Demand Summary for\s+(\S+))");
    const std::regex month(R"(^(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)\s+(.*)$)");
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (std::regex_search(line, m, title)) {
            zone = m[1];
            continue;
        }
        if (line.rfind("REPORT-", 0) == 0) zone.clear();
        if (zone.empty() || !std::regex_match(line, m, month)) continue;
        std::istringstream words(m[2].str());
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.size() < 8) continue;
        out[zone].first += std::stoi(w[6]);
        out[zone].second += std::stoi(w[7]);
    }
    return out;
}

// The demonstration ruleset's levels for checks 1 and 2: 50 hours a
// question, 300 a failure.
inline int HoursLevel(int hours) { return hours >= 300 ? 9 : hours >= 50 ? 6 : 0; }

}  // namespace qctest
