// Plant records of a finished in-process run: every record of a component
// kind, the one of them with a given name, and the year line of a
// component's PS-H page in the listing; and a year run that hands each
// counted plant hour to the test.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/runstate.h"
#include "cli_shell.h"
#include "inprocess_run.h"

namespace inproc {

// The records of plant component kind `kind`, in table order.
inline std::vector<std::int32_t> records(const engine::RunState& r, int kind) {
    std::vector<std::int32_t> v;
    const std::int32_t first = r.plt.ptrplt.i(engine::plantwords::ptr::first(kind)), n = r.plt.ptrplt.i(engine::plantwords::ptr::count(kind)),
                       len = r.plt.ptrplt.i(engine::plantwords::ptr::length(kind));
    for (std::int32_t i = 0; i < n; ++i) v.push_back(first + i * len);
    return v;
}

// The record of kind `kind` named `name`, or 0.
inline std::int32_t named(const engine::RunState& r, int kind, const std::string& name) {
    for (std::int32_t p : records(r, kind)) {
        std::string s = r.aa.txt(p, 8);
        s.erase(s.find_last_not_of(' ') + 1);
        if (s == name) return p;
    }
    return 0;
}

using clitest::numbersOf;

// The numbers of the year line ("YR") of a component's PS-H page, in order
// (empty when the listing has no such page).
inline std::vector<double> yearLine(const std::string& listing, const std::string& component) {
    const std::string title = "REPORT- PS-H Loads and Energy Usage for     " + component + " ";
    bool in = false;
    std::istringstream text(listing);
    for (std::string l; std::getline(text, l);) {
        if (l.rfind("REPORT- ", 0) == 0) in = l.rfind(title, 0) == 0;
        if (!in || l.rfind("YR ", 0) != 0) continue;
        return numbersOf(l);
    }
    return {};
}

// The last `n` numbers of the first line of the page whose title line starts
// with "REPORT- " + `title` and whose first word is `lead` (a month, "YEAR",
// a meter's label), or of the line after it when `next` is set (empty when
// there is no such line or it has fewer numbers).
inline std::vector<double> pageNumbers(const std::string& listing, const std::string& title, const std::string& lead,
                                       std::size_t n, bool next = false) {
    bool in = false, found = false;
    std::istringstream text(listing);
    for (std::string l; std::getline(text, l);) {
        if (l.rfind("REPORT- ", 0) == 0) {
            in = l.rfind("REPORT- " + title, 0) == 0;
            continue;
        }
        if (!in) continue;
        if (!found) {
            std::istringstream words(l);
            std::string first;
            if (!(words >> first) || first != lead) continue;
            found = true;
            if (next) continue;
        }
        const std::vector<double> v = numbersOf(l);
        if (v.size() < n) return {};
        return std::vector<double>(v.end() - static_cast<std::ptrdiff_t>(n), v.end());
    }
    return {};
}

// Runs `run` through the Chicago year with `take` called at each counted
// plant hour (statistics mode 42), before the plant's own statistics; returns
// the run's result.
inline std::int32_t runTakingPlantHours(InProcessRun& run, void (*take)(const engine::RunState&)) {
    run.prepare(chicagoWeather());
    run.rs->sys.plant.plantStatistics = [take](engine::RunState& r, int mode) {
        if (mode == 42) take(r);
        engine::PLANT_STATISTICS(r, mode);
    };
    return engine::runSim(*run.rs);
}

// The listing's last 6,000 characters, for a failed run's message.
inline std::string listingTail(const std::string& listing) {
    return listing.substr(listing.size() > 6000 ? listing.size() - 6000 : 0);
}

}  // namespace inproc
