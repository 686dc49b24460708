// In-process runs of a Vetra input for the launcher's tests and benchmarks:
// the input is read by the data model's reader, the standard file written by
// the writer into a private temporary project folder, and the engine's main
// program run on a run state the caller keeps, so a test can install hooks
// and look at the work array. The paths come from the build
// (INPROC_SOURCE_DIR, INPROC_DICTIONARY, INPROC_CHICAGO,
// INPROC_REPORT_LIBRARY; see runnagate_inprocess() in CMakeLists.txt).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "cindrel/reader.h"
#include "engine/csupport.h"
#include "engine/entry.h"
#include "engine/runstate.h"
#include "kelvoparse/standard.h"

namespace inproc {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// s with the first occurrence of from replaced by to; a missing text is a
// fault of the test, not a silent no-op.
inline std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto p = s.find(from);
    if (p == std::string::npos) throw std::runtime_error("the input text lacks " + from);
    s.replace(p, from.size(), to);
    return s;
}

inline fs::path sourcePath(const std::string& relative) { return fs::path(INPROC_SOURCE_DIR) / relative; }

// The one-space box of the writer's tests.
inline std::string boxText() { return slurp(sourcePath("outside/kelvoparse/tests/data/box.inp")); }

inline const char* chicagoWeather() { return INPROC_CHICAGO; }

// A project folder holding the input and its standard file, and an engine
// folder holding the report library; removed when the object goes.
struct InProcessProject {
    fs::path root, project, engineDir;

    InProcessProject(const std::string& tag, const std::string& text) {
        static int n = 0;
        root = fs::temp_directory_path() / (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::remove_all(root);
        project = root / "project";
        engineDir = root / "engine";
        fs::create_directories(project);
        fs::create_directories(engineDir);
        fs::copy_file(INPROC_REPORT_LIBRARY, engineDir / "HDRFIL.BIN");
        std::ofstream(project / "R.inp", std::ios::binary) << text;
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto sink = cindrel::Model::Create(INPROC_DICTIONARY);
        auto model = cindrel::ReadModel(INPROC_DICTIONARY, (project / "R.inp").string(), o, &r, sink.get());
        if (!model || r.errors > 0) {
            // The reader's first error, with its line, in the message.
            const cindrel::Model& m = model ? *model : *sink;
            std::string why;
            for (int i = 0; i < m.NumErrors() && why.empty(); ++i) {
                const VetraErrorStruct* e = m.ErrorStruct(i);
                if (e && e->status == 1)
                    why = ": line " + std::to_string(e->line) + ": " + std::string(e->message, sizeof e->message);
            }
            while (!why.empty() && why.back() == ' ') why.pop_back();
            throw std::runtime_error("the input did not read" + why);
        }
        cindrel::InstallModel(std::move(model));
        CindrelInitFileDirInfo((project.string() + "/").c_str(), (engineDir.string() + "/").c_str(), "R.inp", 0);
        Cindrel_SetStdFileWriter(Kelvoparse_WriteStandardFiles);
        if (WriteVetraStdFile() != 0) throw std::runtime_error("the standard file was not written");
    }
    InProcessProject(const InProcessProject&) = delete;
    InProcessProject& operator=(const InProcessProject&) = delete;
    ~InProcessProject() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Sets rs up for a quiet run of this project's standard file on a
    // weather file; the caller may install hooks before engine::runSim.
    void prepare(engine::RunState& rs, const std::string& weather) const {
        engine::initSim(rs);
        engine::setHostText(rs, 'A', engineDir.string() + "/");
        engine::setHostText(rs, 'B', project.string() + "/");
        engine::setHostText(rs, 'C', "R.STD");
        engine::setHostText(rs, 'D', weather);
        rs.sim.zqargs.setI(engine::zqargs::kQuiet, 1);
    }
    std::string listing() const { return slurp(project / "R.SIM"); }
};

// A project with its own run state.
struct InProcessRun : InProcessProject {
    std::unique_ptr<engine::RunState> rs;

    InProcessRun(const std::string& tag, const std::string& text, std::int32_t words = 2'000'000)
        : InProcessProject(tag, text), rs(std::make_unique<engine::RunState>(words)) {}

    void prepare(const std::string& weather) { InProcessProject::prepare(*rs, weather); }
    std::int32_t run(const std::string& weather = chicagoWeather()) {
        prepare(weather);
        return engine::runSim(*rs);
    }
    // With a progress callback (which may cancel the run).
    std::int32_t run(const std::string& weather, const engine::ProgressCallback& cb) {
        prepare(weather);
        if (cb) rs->sim.zqargs.setI(engine::zqargs::kCallback, engine::registerCallback(*rs, cb));
        return engine::runSim(*rs);
    }
};

}  // namespace inproc
