// An in-process run of a one-space building whose loads records a test
// looks at: the run can stop at the loads program's first day, when the
// records are in the work array, and the records of the first space, its
// walls and their windows are found by their pointers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/lds/blocks.h"
#include "engine/lds/driver_blocks.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"
#include "inprocess_run.h"

namespace inproc {

struct LoadsBoxRun : inproc::InProcessRun {
    LoadsBoxRun(const std::string& tag, const std::string& text) : InProcessRun(tag, text) {}
    // atFirstDay: called at the loads program's first day (its second call
    // of the progress callback: the first comes before the standard file is
    // read), when its records are in the work array (the end of the run
    // resets them); the run is then cancelled.
    std::int32_t run(const std::function<void(engine::RunState&)>& atFirstDay = {}) {
        prepare(inproc::chicagoWeather());
        if (atFirstDay) {
            engine::RunState* state = rs.get();
            auto calls = std::make_shared<int>(0);
            rs->sim.zqargs.setI(engine::zqargs::kCallback,
                                engine::registerCallback(*rs, [state, atFirstDay, calls](int program, int, int, int, int) {
                                    if (program != engine::program::kLoads || ++*calls < 2) return 0;
                                    atFirstDay(*state);
                                    return 1;
                                }));
        }
        return engine::runSim(*rs);
    }
    std::int32_t runWith(const engine::ProgressCallback& cb) { return InProcessRun::run(inproc::chicagoWeather(), cb); }
    // Record pointers of the run's first space, its wall k (0-based) and that wall's first window.
    std::int64_t space() const {
        const auto& l = rs->lds;
        return static_cast<std::int64_t>(l.ptrbgn.i(engine::ptrbgn::kIspb)) +
               static_cast<std::int64_t>(l.isplst.i(engine::isplst::kIndex)) * l.lens.i(engine::lens::kMzlen);
    }
    std::int64_t wall(int k) const {
        return rs->aa.i(space() + engine::space::kFirstExteriorWall) +
               static_cast<std::int64_t>(k) * rs->lds.lens.i(engine::lens::kExteriorWallLength);
    }
    std::int64_t window(int k) const { return rs->aa.i(wall(k) + engine::extwall::kFirstWindow); }
};

}  // namespace inproc
