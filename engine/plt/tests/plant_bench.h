// A plant laid out by hand in a test's work array: records of each kind one
// after another, PTRPLT pointing at them, and recording stand-ins of the
// families whose code comes later.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/services.h"
#include "test_util.h"

namespace engine::test {

namespace pw = plantwords;

struct PlantBench {
    explicit PlantBench(std::int32_t capacity = 200000) : fx(capacity), rs(fx.rs) {
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
    }
    // Lays out `count` records of `len` words for a kind; returns the first.
    std::int32_t lay(int kind, std::int32_t count, std::int32_t len) {
        const std::int32_t first = rs.sim.iax.i(iax::kTop) + 1;
        GETAA(rs, count * len);
        rs.plt.ptrplt.setI(pw::ptr::first(kind), first);
        rs.plt.ptrplt.setI(pw::ptr::count(kind), count);
        rs.plt.ptrplt.setI(pw::ptr::length(kind), len);
        for (std::int32_t i = 0; i < count; ++i)
            rs.aa.setTxt(first + i * len, 8, std::string(kindName(kind)) + " " + std::to_string(i + 1));
        return first;
    }
    std::int32_t rec(int kind, std::int32_t n) const {
        return rs.plt.ptrplt.i(kind) + (n - 1) * rs.plt.ptrplt.i(60 + kind);
    }
    static const char* kindName(int kind) {
        switch (kind) {
        case pw::kind::kMeter: return "METER";
        case pw::kind::kLoop: return "LOOP";
        case pw::kind::kFluidCircuit: return "CIRCUIT";
        case pw::kind::kProcessLoad: return "PROCESS";
        case pw::kind::kEquipCtrl: return "EQCTRL";
        case pw::kind::kLoadManagement: return "LM";
        default: return "COMP";
        }
    }
    std::vector<std::string> listing() { return fx.listing(); }
    static int countContaining(const std::vector<std::string>& lines, const std::string& s) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(s) != std::string::npos; }));
    }
    RunFixture fx;
    RunState& rs;
};

}  // namespace engine::test
