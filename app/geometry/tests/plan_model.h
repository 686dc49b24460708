// The plan tests' model: an input text read with the build's dictionary and
// installed as the current model, its geometry records calculated.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/command_geometry.h"

namespace plantest {

inline std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// False when the text did not read.
inline bool InstallModelFromText(const std::string& text, const std::string& tag) {
    const auto dir = std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "p.inp", std::ios::binary) << text;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(Env("TERMOVA_BIN_DIR", ".") + "/VetraKey.bin", (dir / "p.inp").string(), o, &r);
    std::filesystem::remove_all(dir);
    if (!m) return false;
    shell::InstallGeometryRecords();
    cindrel::InstallModel(std::move(m));
    cindrel::CurrentModel()->RecalculateGeometry(0);
    return true;
}

}  // namespace plantest
