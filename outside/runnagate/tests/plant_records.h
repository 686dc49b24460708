// Plant records of a finished in-process run: every record of a component
// kind, the one of them with a given name, and the year line of a
// component's PS-H page in the listing.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/plt/words.h"
#include "engine/runstate.h"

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

// The numbers of the year line ("YR") of a component's PS-H page, in order
// (empty when the listing has no such page).
inline std::vector<double> yearLine(const std::string& listing, const std::string& component) {
    const std::string title = "REPORT- PS-H Loads and Energy Usage for     " + component + " ";
    bool in = false;
    std::istringstream text(listing);
    for (std::string l; std::getline(text, l);) {
        if (l.rfind("REPORT- ", 0) == 0) in = l.rfind(title, 0) == 0;
        if (!in || l.rfind("YR ", 0) != 0) continue;
        std::vector<double> v;
        std::istringstream words(l);
        for (std::string w; words >> w;) {
            char* end = nullptr;
            const double x = std::strtod(w.c_str(), &end);
            if (end != w.c_str() && *end == '\0') v.push_back(x);
        }
        return v;
    }
    return {};
}

}  // namespace inproc
