// Routines of later units that the HVAC program calls, and the least forms
// of the plant's entry points (an empty plant) used until the plant
// installs its own hooks.
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/services.h"
#include "engine/sys/hvac.h"

namespace engine {

// The day loop, the design calculations and the report writers arrive with
// their own units; until then the HVAC program runs through them unchanged.
void DAYCLS(RunState&) {}
void DESIGN(RunState&) {}
void REPOUT(RunState&, int, int) {}
void SVA(RunState&) {}
void SVB(RunState&) {}
void SORT(RunState&, std::int64_t, std::int32_t, std::int32_t) {}

namespace {

struct PlantReadFailure {
    std::string detail;
};

// Reads the plant section of the standard file: 30 blocks (a header of two
// integers, the second the block length n, then n words to the top of the
// work array) and the integer record (expected length, PTRSYS word 34, the
// PLANT column of reports 1-37, PTRPLT words 1-90).
void readEmptyPlant(RunState& rs) {
    const int unit = rs.unitOf(files::kStandard);
    std::vector<Word> rec;
    auto next = [&](const std::string& what) {
        bool ok = false;
        try {
            ok = rs.io.readRecord(unit, rec);
        } catch (const fortio::IoError& e) {
            throw PlantReadFailure{"damaged plant section of the standard file " + rs.io.fileName(unit) + " (" + what + "): " + e.what()};
        }
        if (!ok) throw PlantReadFailure{"the standard file " + rs.io.fileName(unit) + " ends in its plant section (" + what + ")"};
    };
    for (int k = 1; k <= 30; ++k) {
        next("block " + std::to_string(k) + " header");
        if (rec.size() < 2) throw PlantReadFailure{"the header of plant block " + std::to_string(k) + " is short"};
        const std::int32_t n = rec[1].i();
        const std::int64_t top = rs.sim.iax.i(iax::kTop);
        if (n < 0 || top + static_cast<std::int64_t>(n) + 10 > rs.aa.capacity())
            throw PlantReadFailure{"plant block " + std::to_string(k) + " of " + std::to_string(n) + " words does not fit"};
        next("block " + std::to_string(k));
        if (static_cast<std::int64_t>(rec.size()) != n)
            throw PlantReadFailure{"plant block " + std::to_string(k) + " holds " + std::to_string(rec.size()) +
                                   " words, its header says " + std::to_string(n)};
        if (n > 0) {
            const std::int64_t p = top + 1;
            GETAA(rs, n);
            for (std::int32_t w = 0; w < n; ++w) rs.aa.w(p + w) = rec[static_cast<std::size_t>(w)];
        }
    }
    next("integer record");
    if (rec.size() >= 2) rs.sys.ptrsys.w(ptrsys::kPlantWord) = rec[1];
    for (int k = 0; k < 37 && 2 + k < static_cast<int>(rec.size()); ++k)
        rs.sim.report.w(report::entry(k + 1, 3)) = rec[static_cast<std::size_t>(2 + k)];
    for (int k = 0; k < 90 && 39 + k < static_cast<int>(rec.size()); ++k)
        rs.plt.ptrplt.w(1 + k) = rec[static_cast<std::size_t>(39 + k)];
}

}  // namespace

void plantRead(RunState& rs, int mode) {
    if (rs.sys.plant.mechequipRead) {
        rs.sys.plant.mechequipRead(rs, mode);
        return;
    }
    if (mode != 1) return;  // no components to set up
    try {
        readEmptyPlant(rs);
    } catch (const PlantReadFailure& f) {
        Word a[2], b[2];
        setText(a, 2, "STANDARD");
        setText(b, 2, "Vetra");
        MSGSIM(rs, 3, a, b);
        messageLine(rs, f.detail);
        MESSAGEBOX(rs, "Error reading HVAC standard file - ABORTING", "READSS Errors", 0x2010);
        rs.setStatus(wctrl::kErrors);
    }
}

void plantDesign(RunState& rs) {
    if (rs.sys.plant.mechequipDesign) rs.sys.plant.mechequipDesign(rs);
}
void plantSim(RunState& rs, int mode) {
    if (rs.sys.plant.mechequipSim) rs.sys.plant.mechequipSim(rs, mode);
}
void plantStatistics(RunState& rs, int mode) {
    if (rs.sys.plant.plantStatistics) rs.sys.plant.plantStatistics(rs, mode);
}
void plantLoadManagement(RunState& rs, int mode) {
    if (rs.sys.plant.loadManagement) rs.sys.plant.loadManagement(rs, mode);
}
void allComponents(RunState& rs, int mode) {
    if (rs.csupport.fw.allComponents) rs.csupport.fw.allComponents(rs, mode);
}

}  // namespace engine
