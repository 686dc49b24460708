// The parametric run file's reader on a small fixture model: the bytes are a
// .prd file read into a run set; what was read completely is written and
// must read back into as many runs.
#include "fuzz/targets.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "parametric/prd_file.h"
#include "platform/msgbox.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace fuzz {

namespace {

// Two spaces, a parameter of each kind and two thermal storages of two
// types (a command with one keyword set per type).
const char* const kFixtureInput =
    "\"F1\" = FLOOR ..\n"
    "\"South\" = SPACE AREA = 100 LIGHTING-W/AREA = ( 1.0 ) ..\n"
    "\"Core\" = SPACE AREA = 200 ..\n"
    "PARAMETER \"LPD\" = 1.1 ..\n"
    "\"TES-A\" = THERMAL-STORAGE TYPE = CHILLED-WATER ..\n"
    "\"TES-B\" = THERMAL-STORAGE TYPE = ICE ..\n";

bool InstallFixtureModel() {
    static bool installed = false;
    static bool tried = false;
    if (tried) return installed;
    tried = true;
    std::string error;
    auto empty = cindrel::Model::Create(DataDir() + "/VetraKey.bin", &error);
    if (!empty) return false;
    cindrel::ReadOptions options;
    cindrel::ReadResult result;
    auto model = cindrel::ReadModelText(*empty, "fixture.inp", kFixtureInput, options, &result);
    if (!model) return false;
    cindrel::InstallModel(std::move(model));
    installed = true;
    return true;
}

bool AllNumbersFinite(const parametric::CParametricRunSet& runs) {
    for (const auto& r : runs.m_runs)
        for (const auto& c : r->m_components)
            for (const auto& k : c->m_keywords)
                if (!std::isfinite(k->NumericValue)) return false;
    return true;
}

}  // namespace

int FuzzPrdFile(const std::uint8_t* data, std::size_t size) {
    if (!InstallFixtureModel()) return 0;
    platform::ScopedMessageBoxCapture boxes;
    parametric::SetIssuesDisplay([](const std::string&, const std::string&, const std::vector<std::string>&) {});
    const std::string text(reinterpret_cast<const char*>(data), size);
    parametric::CParametricRunSet runs;
    const bool read = parametric::ReadParametricRunText(runs, "fuzz.prd", text);
    const std::string project = ScratchPath("fuzz.zq2");
    // Without runs and without a file before, nothing is written (a project
    // without runs has no run file): there is nothing to read back then.
    bool written = false;
    parametric::WriteParametricRunFile(runs, project, &written);
    parametric::CParametricRunSet back;
    const bool again = written && parametric::ReadParametricRunFile(back, parametric::GetParametricRunFilePath(project));
    // What the writer wrote reads back whole (a number too large for a float
    // is written as "inf", which no reader takes).
    if (written && read && AllNumbersFinite(runs) && (!again || back.NumRuns() != runs.NumRuns())) __builtin_trap();
    std::remove(parametric::GetParametricRunFilePath(project).c_str());
    return 0;
}

}  // namespace fuzz
