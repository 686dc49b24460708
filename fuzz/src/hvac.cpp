// The engine's air-side standard-file reader: the bytes are the air-side part
// of the run's standard file, read by READSS with the units an HVAC run opens
// beside it and a fixed, valid loads design file of seven spaces.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/design_file.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/hvac.h"
#include "fuzz/targets.h"
#include "kelvoparse/control.h"
#include "platform/msgbox.h"

namespace fuzz {

namespace {

using Record = std::vector<std::int32_t>;

std::int32_t Bits(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, 4);
    return i;
}

void PutText(Record& r, std::size_t at, int words, const std::string& s) {
    for (int w = 0; w < words; ++w) {
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) {
            const std::size_t k = static_cast<std::size_t>(4 * w + c);
            const unsigned char ch = k < s.size() ? static_cast<unsigned char>(s[k]) : ' ';
            v |= static_cast<std::uint32_t>(ch) << (8 * c);
        }
        r[at + static_cast<std::size_t>(w)] = static_cast<std::int32_t>(v);
    }
}

// Unformatted records with the engine's framing (byte count before and after).
std::vector<std::uint8_t> Framed(const std::vector<Record>& recs) {
    std::vector<std::uint8_t> out;
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (const Record& r : recs) {
        const std::int32_t n = static_cast<std::int32_t>(r.size() * 4);
        put(&n, 4);
        if (!r.empty()) put(r.data(), static_cast<std::size_t>(n));
        put(&n, 4);
    }
    return out;
}

// The loads design file of a one-period run: seven spaces, one interior
// wall, no design days.
std::vector<Record> DesignFile() {
    namespace df = engine::design_file;
    const int nsp = 7, nattach = 5, nwall = 1, ndays = 0;
    Record r1 = {1, nsp, nattach, ndays, 11, nwall};
    Record r2(static_cast<std::size_t>(df::rec2::words(nsp, nattach, ndays, nwall)), 0);
    auto at = [&](int w) -> std::int32_t& { return r2[static_cast<std::size_t>(w - 1)]; };
    const int period[6] = {1, 1, 2001, 12, 31, 2001};
    for (int f = 0; f < 6; ++f) at(1 + f) = period[f];
    for (int s = 1; s <= nsp; ++s) {
        PutText(r2, static_cast<std::size_t>(df::rec2::spaceValue(s, 1) - 1), 4, "SPACE" + std::to_string(s));
        for (int v = 5; v <= df::rec2::kSpaceValues; ++v) at(df::rec2::spaceValue(s, v)) = Bits(100.0f * s + v);
    }
    const int a = df::rec2::firstAttach(nsp);
    at(a) = Bits(1.0f);
    at(a + 1) = Bits(2.0f);
    at(a + 2) = Bits(12.5f);
    const int e = df::rec2::afterAttach(nsp, nattach);
    at(e + df::rec2::kBldgQH) = Bits(-50000.0f);
    at(e + df::rec2::kBldgQC) = Bits(60000.0f);
    at(e + df::rec2::kBldgQL) = Bits(7000.0f);
    at(e + df::rec2::kBldgP) = Bits(29.0f);
    at(e + df::rec2::kTime20) = 3;
    at(e + df::rec2::kDbtMin) = Bits(2.0f);
    at(e + df::rec2::kDbtMax) = Bits(91.0f);
    at(e + df::rec2::kWMin) = Bits(0.001f);
    at(e + df::rec2::kWMax) = Bits(0.014f);
    for (int k = 0; k < df::rec2::kDesignWeatherWords; ++k) at(e + df::rec2::kDesignWeather + k) = Bits(static_cast<float>(k % 90));
    at(df::rec2::firstWallData(nsp, nattach, ndays)) = Bits(4.5f);
    Record r3(df::rec3::kWords, 0);
    for (int k = 0; k < 6; ++k) r3[static_cast<std::size_t>(k)] = Bits(1000.0f + k);
    for (int k = 0; k < 24; ++k) r3[static_cast<std::size_t>(df::rec3::kGroundTemps - 1 + k)] = Bits(50.0f + k);
    r3[df::rec3::kHolalt - 1] = 3;
    return {r1, r2, r3};
}

}  // namespace

// The run state, the design file and the weather header are made once; for
// each input the run state is put back to the start of a run and every unit
// is a file in memory (the design file starts anew each time: the reader
// appends to it).
int FuzzHvacStandardFile(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    static RunState rs(400000);
    static const std::vector<std::uint8_t> design = Framed(DesignFile());
    static const std::vector<std::uint8_t> weather = [] {
        Record header(14, 0);
        PutText(header, 0, 5, "TEST STATION");
        return Framed({header});
    }();
    rs.reset();
    platform::ScopedMessageBoxCapture boxes;
    fortio::OpenOptions text;
    text.crlf = false;
    text.file = ScratchPath("H.SIM");
    rs.io.openMemory(rs.unitOf(files::kListing), text, {});
    text.file = ScratchPath("H.LOG");
    rs.io.openMemory(files::kLogUnit, text, {});
    fortio::OpenOptions u;
    u.form = fortio::Form::Unformatted;
    u.action = fortio::Action::Read;
    u.file = ScratchPath("hvac.STD");
    rs.io.openMemory(rs.unitOf(files::kStandard), u, std::span(data, size));
    u.action = fortio::OpenOptions().action;
    u.file = ScratchPath("hvac.DSN");
    rs.io.openMemory(rs.unitOf(files::kDesign), u, design);
    u.file = ScratchPath("hvac.srp");
    rs.io.openMemory(rs.unitOf(files::kReport), u, {});
    u.file = ScratchPath("hvac.sin");
    rs.io.openMemory(rs.unitOf(files::kHourly), u, {});
    u.file = ScratchPath("hvac.PLD");
    rs.io.openMemory(rs.unitOf(files::kPlot), u, {});
    u.file = ScratchPath("hvac.WTH");
    rs.io.openMemory(rs.unitOf(files::kWeather), u, weather);
    const std::string folder = ScratchPath("") + "/";
    rs.sim.zqfile.setTxt(zqfile::kProjectFolder, zqfile::kTextWords, folder);
    rs.sim.zqfile.setI(zqfile::kProjectFolderLen, static_cast<std::int32_t>(folder.size()));
    const auto& table = kelvoparse::UnitTable();
    for (int k = 0; k < unitt::kUnitTypes; ++k) {
        const auto& t = table[static_cast<std::size_t>(k)];
        rs.sim.unitt.setR(unitt::kFactors + k, t.factor);
        rs.sim.unitt.setTxt(unitt::labelWord(true, k + 1), 4, t.metric);
        rs.sim.unitt.setTxt(unitt::labelWord(false, k + 1), 4, t.english);
    }
    rs.sim.ctrl.setI(ctrl::kProgram, program::kHvac);
    runGuarded(rs, [&] {
        INITIALSYS(rs);
        PLANT_INITIAL(rs);
        READSS(rs);
    });
    rs.io.closeAll();
    return 0;
}

}  // namespace fuzz
