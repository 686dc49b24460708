// Kept values of the user FUNCTION unit (part of RunState as rs.xfc).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/blocks.h"

namespace engine {

struct RunState;

// A numbered global record that FUNCTIONs reach: its words (word k is
// data[k - 1]) and whether a FUNCTION may store into it.
struct FnRecordView {
    Word* data = nullptr;
    int size = 0;
    bool writable = true;
};

// Performance curve number n at (x, y), supplied by the air side.
using FnCurveHook = std::function<float(RunState&, std::int32_t n, float x, float y)>;

// Instructions one run of a FUNCTION may execute: far above any real
// FUNCTION; a GO TO loop that never ends is stopped here.
inline constexpr std::int64_t kFunctionInstructionLimit = 20'000'000;

struct XfcState {
    // Storage that only FUNCTIONs reach (records 50, 15 and 49).
    Block<4> scratchA;
    Block<1> scratchB;
    Block<16> scratchC;
    // Records bound by number by the program whose FUNCTIONs run (LOADS
    // binds its own records at the start of its run); index = record number.
    std::array<FnRecordView, 60> bound{};
    // Pointers of the FUNCTION records read by FREAD, in order, and the
    // work-array words they occupy.
    std::vector<std::int32_t> functions;
    std::int64_t areaFirst = 0;
    std::int64_t areaLast = -1;
    // Side of the FUNCTION now running: 0 none, 1 LOADS, 2 HVAC.
    int side = 0;
    // Element value moved by the access routine in mode 1.
    float transfer = 0.0f;
    // The HVAC access routine's one scratch word (the element offset).
    float fiaccsScratch = 0.0f;
    // Units a FUNCTION has connected in this run.
    std::array<bool, 100> ownUnit{};
    // Curve evaluation of the air side; kept across runs (it is code, not
    // run state). Unset: built-in 25 is an error of the run.
    FnCurveHook curve;
    // The instruction limit of one run; kept across runs like the hook (a
    // harness that runs many FUNCTIONs lowers it).
    std::int64_t instructionLimit = kFunctionInstructionLimit;

    void reset() {
        scratchA.clear();
        scratchB.clear();
        scratchC.clear();
        bound = {};
        functions.clear();
        areaFirst = 0;
        areaLast = -1;
        side = 0;
        transfer = 0.0f;
        fiaccsScratch = 0.0f;
        ownUnit = {};
    }
};

}  // namespace engine
