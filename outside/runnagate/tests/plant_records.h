// Plant records of a finished in-process run: every record of a component
// kind, and the one of them with a given name.
#pragma once

#include <cstdint>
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

}  // namespace inproc
