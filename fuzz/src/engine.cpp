// The engine's packed-weather reader, and FUNCTION records read by FREAD and
// run by the interpreter (compiled from text first when the input is text).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/runstate.h"
#include "engine/services.h"
#include "engine/weather.h"
#include "engine/xfc.h"
#include "fuzz/targets.h"
#include "kelvoparse/functions.h"
#include "platform/msgbox.h"

namespace fuzz {
namespace {

using namespace engine;

// A run state made once per target (its work array is the larger part of
// the cost), put back to the start of a run for each input, with its listing
// and log as units in memory.
struct Run {
    RunState& rs;
    platform::ScopedMessageBoxCapture boxes;
    explicit Run(RunState& state) : rs(state) {
        rs.reset();
        fortio::OpenOptions o;
        o.crlf = false;
        o.file = ScratchPath("R.SIM");
        rs.io.openMemory(rs.unitOf(files::kListing), o, {});
        o.file = ScratchPath("R.LOG");
        rs.io.openMemory(files::kLogUnit, o, {});
    }
    ~Run() { rs.io.closeAll(); }
    // The bytes as a file the run reads (named `name` in messages).
    void openForReading(int unit, const std::string& name, std::span<const std::uint8_t> bytes) {
        fortio::OpenOptions o;
        o.file = name;
        o.form = fortio::Form::Unformatted;
        o.action = fortio::Action::Read;
        rs.io.openMemory(rs.unitOf(unit), o, bytes);
    }
};

}  // namespace

// The bytes are the weather file of a run: its header is read, then hours
// of several days, forwards and back, as run periods ask for them.
int FuzzEngineWeather(const std::uint8_t* data, std::size_t size) {
    static RunState state(2000);
    Run run(state);
    RunState& rs = run.rs;
    run.openForReading(files::kWeather, ScratchPath("weather.bin"), std::span(data, size));
    rs.sim.wctrl.setI(wctrl::kQuiet, 1);
    for (int m = 1; m <= 12; ++m) {
        rs.sim.weath.setR(wth::kInputGround + m, wth::kNotGiven);
        rs.sim.weath.setR(wth::kInputClearness + m, wth::kNotGiven);
    }
    runGuarded(rs, [&] {
        INIT0(rs, 0);
        const int hours[][3] = {{1, 1, 1}, {1, 1, 24}, {3, 15, 12}, {12, 31, 24}, {7, 4, 5}, {2, 28, 1}, {1, 2, 1}};
        for (const auto& h : hours) {
            rs.sim.time.setI(time_::kMonth, h[0]);
            rs.sim.time.setI(time_::kDay, h[1]);
            rs.sim.time.setI(time_::kHour, h[2]);
            WEATHI(rs);
        }
    });
    return 0;
}

namespace {

// FUNCTION records as the standard file holds them: each record is a header
// record (1, length) and the record's words, then a closing (0, 0).
std::vector<std::uint8_t> StandardFile(const std::vector<std::vector<std::int32_t>>& records) {
    std::vector<std::uint8_t> out;
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto rec = [&](const std::vector<std::int32_t>& w) {
        const std::uint32_t n = static_cast<std::uint32_t>(w.size() * 4);
        put(&n, 4);
        if (!w.empty()) put(w.data(), w.size() * 4);
        put(&n, 4);
    };
    for (const auto& w : records) {
        rec({1, static_cast<std::int32_t>(w.size())});
        rec(w);
    }
    rec({0, 0});
    return out;
}

}  // namespace

// The bytes are FUNCTION source text (when they start "FUNCTION") compiled
// and written as the standard file, or else the standard file itself. FREAD
// reads it; every FUNCTION named is run on both sides.
int FuzzEngineFunction(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names = {"F"};
    std::vector<std::uint8_t> standard;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.rfind("FUNCTION", 0) == 0) {
        auto r = kelvoparse::compileFunctions(text, "fuzz.inp");
        if (!r.ok()) return 0;
        std::vector<std::vector<std::int32_t>> records;
        names.clear();
        for (const auto& f : r.functions) {
            records.push_back(f.words);
            names.push_back(f.name);
        }
        standard = StandardFile(records);
    } else {
        standard.assign(data, data + size);
    }
    static RunState state(200000);
    Run run(state);
    RunState& rs = run.rs;
    INITIALSIM(rs);
    const std::string folder = ScratchPath("") + "/";
    rs.sim.zqfile.setTxt(zqfile::kProjectFolder, zqfile::kTextWords, folder);
    rs.sim.zqfile.setI(zqfile::kProjectFolderLen, static_cast<std::int32_t>(folder.size()));
    // Calculation data below the FUNCTION area: a table of two schedules at
    // 300 whose day schedules start at 400 and 500.
    GETAA(rs, 1000);
    const std::int64_t scheduleTable = 300;
    const char* schedules[2] = {"OCC-SCH", "LIGHT-SCH"};
    for (int n = 1; n <= 2; ++n) {
        const std::int64_t rec = scheduleTable + 13 * (n - 1);
        rs.aa.setTxt(rec + 1, 4, schedules[n - 1]);
        rs.aa.setI(rec + 12, 400 + 100 * (n - 1));
        for (int h = 1; h <= 24; ++h) rs.aa.setR(400 + 100 * (n - 1) + h, static_cast<float>(n * 100 + h));
    }
    rs.sim.time.setI(time_::kScheduleHour, 5);
    // A FUNCTION that loops for ever is stopped well before the run's limit.
    rs.xfc.instructionLimit = 200000;
    run.openForReading(files::kStandard, ScratchPath("R.STD"), standard);
    rs.setStatus(0);
    if (runGuarded(rs, [&] { FREAD(rs, scheduleTable, 2); }) != 0) return 0;
    for (const std::string& name : names) {
        Word w[4];
        setText(w, 4, name);
        rs.setStatus(0);
        const std::int32_t fp = FNATT(rs, w);
        if (fp == 0) continue;
        runGuarded(rs, [&] { FINTL(rs, fp, 1.0f); });
        rs.setStatus(0);
        runGuarded(rs, [&] { FINTS(rs, fp, 1.0f); });
    }
    return 0;
}

// The text is FUNCTION source: compiled, every record and error kept.
int FuzzFunctionCompiler(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto r = kelvoparse::compileFunctions(text, "fuzz.inp");
    for (const auto& e : r.errors) (void)e.text();
    return 0;
}

}  // namespace fuzz
