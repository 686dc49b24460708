// The engine's LOADS standard-file reader: the bytes are the run's standard
// file, read by READSF with the units a LOADS run opens beside it.
#include <cstdint>
#include <span>
#include <string>

#include "engine/lds/blocks.h"
#include "engine/lds/readsf.h"
#include "engine/messages.h"
#include "engine/runstate.h"
#include "fuzz/targets.h"
#include "kelvoparse/control.h"
#include "platform/msgbox.h"

namespace fuzz {

// The run state is made once (its work array is the larger part of the
// cost) and put back to the start of a run for each input; the standard
// file and the files written beside it are units in memory.
int FuzzLoadsStandardFile(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    static RunState rs(200000);
    rs.reset();
    platform::ScopedMessageBoxCapture boxes;
    fortio::OpenOptions text;
    text.file = ScratchPath("R.SIM");
    text.crlf = false;
    rs.io.openMemory(rs.unitOf(files::kListing), text, {});
    text.file = ScratchPath("R.LOG");
    rs.io.openMemory(files::kLogUnit, text, {});
    fortio::OpenOptions out;
    out.form = fortio::Form::Unformatted;
    out.file = ScratchPath("run.lrp");
    rs.io.openMemory(rs.unitOf(files::kReport), out, {});
    out.file = ScratchPath("run.lin");
    rs.io.openMemory(rs.unitOf(files::kHourly), out, {});
    fortio::OpenOptions in;
    in.form = fortio::Form::Unformatted;
    in.action = fortio::Action::Read;
    in.file = ScratchPath("run.STD");
    rs.io.openMemory(rs.unitOf(files::kStandard), in, std::span(data, size));
    const std::string folder = ScratchPath("") + "/";
    rs.sim.zqfile.setTxt(zqfile::kProjectFolder, zqfile::kTextWords, folder);
    rs.sim.zqfile.setI(zqfile::kProjectFolderLen, static_cast<std::int32_t>(folder.size()));
    // The unit table and the constants the control file and site set-up give.
    const auto& table = kelvoparse::UnitTable();
    for (int k = 0; k < unitt::kUnitTypes; ++k) {
        const auto& t = table[static_cast<std::size_t>(k)];
        rs.sim.unitt.setR(unitt::kFactors + k, t.factor);
        rs.sim.unitt.setTxt(unitt::labelWord(true, k + 1), 4, t.metric);
        rs.sim.unitt.setTxt(unitt::labelWord(false, k + 1), 4, t.english);
    }
    rs.lds.const_.setR(const_::kUndefined, -66666.0f);
    rs.lds.const_.setR(const_::kUnitFactor, table[79].factor);
    rs.sim.ctrl.setI(ctrl::kProgram, program::kLoads);
    std::int32_t status = 0;
    runGuarded(rs, [&] { READSF(rs, status); });
    rs.io.closeAll();
    return 0;
}

}  // namespace fuzz
