/*
 * Puts the whole state of a run back to its starting values. Constructing a RunState sizes the
 * work array and then resets everything; RunState::reset closes the files, zeroes the work array
 * and resets the simulation state before the other groups. SimState::reset clears its blocks first
 * and then writes back the constants that clearing removes, such as the file units, program names
 * and month tables.
 */
#include "engine/runstate.h"

namespace engine {

void SimState::reset() {
    iax.clear();
    iax.setI(iax::kCapacity, kWorkArrayCapacity);
    iax.setI(iax::kLimit, kWorkArrayCapacity);

    files.clear();
    for (int k = 1; k <= files::kSize; ++k) files.setI(k, files::kInitialUnits[static_cast<std::size_t>(k - 1)]);

    ctrl.clear();
    ctrl.setTxt(ctrl::kVersion, 2, ctrl::kInitialVersion);
    for (int k = 0; k < 7; ++k) ctrl.setI(ctrl::kSizeConstants + k, ctrl::kInitialSizes[static_cast<std::size_t>(k)]);
    for (int p = 1; p <= ctrl::kPrograms; ++p)
        ctrl.setTxt(ctrl::programNameWord(p), ctrl::kProgramNameWords, ctrl::kNames[static_cast<std::size_t>(p - 1)]);

    wctrl.clear();
    zqargs.clear();
    zqfile.clear();
    unitt.clear();

    time.clear();
    for (int m = 0; m < 12; ++m) {
        time.setTxt(time_::kMonthNames + m, 1, time_::kMonthNameTexts[static_cast<std::size_t>(m)]);
        time.setI(time_::kDaysPerMonth + m, time_::kDaysPerMonthTable[static_cast<std::size_t>(m)]);
        time.setI(time_::kDaysBefore + m, time_::kDaysBeforeTable[static_cast<std::size_t>(m)]);
    }
    time.setI(time_::kWord61, 13);
    time.setI(time_::kWord62, 343);

    irunpd.clear();
    weath.clear();
    report.clear();
    // Word k + 1 holds the integer k, so words 1 to 101 carry 0 to 100.
    for (int k = 0; k <= 100; ++k) ints.setI(k + 1, k);
    ppdat0.clear();
    title.clear();
    holalt.clear();
    fptrs.clear();
    fmptr.clear();
    daysimStart = 0.0f;
    runStart = 0.0f;
}

RunState::RunState(std::int32_t capacity) : aa(capacity) {
    reset();
}

void RunState::reset() {
    io.closeAll();
    aa.clearAll();
    // Must come before the two iax words below, since SimState::reset writes the default capacity
    // into both.
    sim.reset();
    // The allocation state reports the store actually held.
    sim.iax.setI(iax::kCapacity, aa.capacity());
    sim.iax.setI(iax::kLimit, aa.capacity());
    csupport.reset();
    xfc.reset();
    rep.reset();
    hrp.reset();
    lds.reset();
    sys.reset();
    plt.reset();
    rfg.reset();
    eco.reset();
    spine.reset();
}

}  // namespace engine
