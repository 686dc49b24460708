// The office example read into the data model with its geometry records,
// for the tests of this folder.
#pragma once

#include <cstdlib>
#include <string>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/command_geometry.h"

namespace view3dtest {

// Installs the office's model; false when it could not be read.
inline bool LoadOffice() {
    auto env = [](const char* name, const char* fallback) {
        const char* v = std::getenv(name);
        return std::string(v ? v : fallback);
    };
    shell::InstallGeometryRecords();
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(env("TERMOVA_BIN_DIR", ".") + "/VetraKey.bin",
                                env("TERMOVA_SOURCE_DIR", "..") + "/examples/office.inp", o, &r);
    if (!m) return false;
    cindrel::InstallModel(std::move(m));
    return cindrel::CurrentModel()->RecalculateGeometry(0) > 0;
}

}  // namespace view3dtest
