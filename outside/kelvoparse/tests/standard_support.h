// The one-space box through the data model's reader, the standard-file
// writer and the engine's LOADS reader.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cindrel/reader.h"
#include "engine/lds/blocks.h"
#include "engine/lds/readsf.h"
#include "engine/lds/records.h"
#include "engine/runstate.h"
#include "engine/sys/records.h"
#include "kelvoparse/control.h"
#include "kelvoparse/standard.h"

namespace stdtest {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string sourceDir() {
    const char* s = std::getenv("TERMOVA_SOURCE_DIR");
    return s ? s : "..";
}
inline std::string dictionary() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VetraKey.bin";
}
inline std::string boxText() { return slurp(sourceDir() + "/outside/kelvoparse/tests/data/box.inp"); }

inline fs::path freshDir(const std::string& name) {
    static int counter = 0;
    auto d = fs::temp_directory_path() / ("kelvoparse_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

inline std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    std::size_t p = s.find(from);
    if (p == std::string::npos) throw std::runtime_error("fixture text lacks " + from);
    s.replace(p, from.size(), to);
    return s;
}

inline std::string fmt(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// The box in metric input: every value with a unit converted with the
// factors of data/units/unitt.txt (metric = English x factor; temperatures
// (F - 32) x 5/9, temperature differences x 5/9).
inline std::string metricBox(std::string s) {
    const double ft = 0.3048, u = 5.678263, wft2 = 10.76391, btuhp = 0.29307107;
    auto C = [](double f) { return (f - 32.0) * 5.0 / 9.0; };
    s = replaceAll(s, "INPUT-UNITS ENGLISH", "INPUT-UNITS METRIC");
    s = replaceAll(s, "ALTITUDE = 673", "ALTITUDE = " + fmt(673 * ft));
    s = replaceAll(s, "DRYBULB-HIGH = 91 DRYBULB-RANGE = 20", "DRYBULB-HIGH = " + fmt(C(91)) + " DRYBULB-RANGE = " + fmt(20 * 5.0 / 9.0));
    s = replaceAll(s, "WETBULB-AT-HIGH = 74", "WETBULB-AT-HIGH = " + fmt(C(74)));
    s = replaceAll(s, "DRYBULB-HIGH = 2 DRYBULB-RANGE = 0", "DRYBULB-HIGH = " + fmt(C(2)) + " DRYBULB-RANGE = 0");
    s = replaceAll(s, "U-VALUE = 0.1", "U-VALUE = " + fmt(0.1 * u));
    s = replaceAll(s, "FLOOR-HEIGHT = 12", "FLOOR-HEIGHT = " + fmt(12 * ft));
    s = replaceAll(s, "WIDTH = 40 DEPTH = 25 HEIGHT = 10",
                   "WIDTH = " + fmt(40 * ft) + " DEPTH = " + fmt(25 * ft) + " HEIGHT = " + fmt(10 * ft));
    s = replaceAll(s, "TEMPERATURE = ( 72 )", "TEMPERATURE = ( " + fmt(C(72)) + " )");
    s = replaceAll(s, "PEOPLE-HEAT-GAIN = 450", "PEOPLE-HEAT-GAIN = " + fmt(450 * btuhp));
    s = replaceAll(s, "PEOPLE-HG-SENS = 250", "PEOPLE-HG-SENS = " + fmt(250 * btuhp));
    s = replaceAll(s, "PEOPLE-HG-LAT = 200", "PEOPLE-HG-LAT = " + fmt(200 * btuhp));
    s = replaceAll(s, "LIGHTING-W/AREA = ( 1.5 )", "LIGHTING-W/AREA = ( " + fmt(1.5 * wft2) + " )");
    s = replaceAll(s, "EQUIPMENT-W/AREA = ( 0.75 )", "EQUIPMENT-W/AREA = ( " + fmt(0.75 * wft2) + " )");
    return s;
}

// Two FUNCTIONs for the box (their first line is input line 43) and the box
// naming them: the building's first hook, the space's first two, the south
// wall's second.
inline constexpr const char* kBoxFunctions =
    "FUNCTION Start\n"
    "  CALC T = WEATH(15)\n"
    "  T = T + 0\n"
    "END\n"
    "FUNCTION Gains\n"
    "  CALC Q = ZNEWHR(27)\n"
    "  Q = Q + 1\n"
    "END ..\n";

inline std::string withFunctions(const std::string& functions, const std::string& spaceNames = "( *start* *Gains* )") {
    std::string s = boxText();
    s = replaceAll(s, "HOLIDAYS = \"Hol\" ..", "HOLIDAYS = \"Hol\" FUNCTION[1] = *Start* ..");
    s = replaceAll(s, "EQUIP-SCHEDULE = ( \"Occ\" ) ..", "EQUIP-SCHEDULE = ( \"Occ\" ) FUNCTION = " + spaceNames + " ..");
    s = replaceAll(s, "LOCATION = SPACE-V1 ..", "LOCATION = SPACE-V1 FUNCTION[2] = *GAINS* ..");
    return replaceAll(s, "END ..\nSTOP ..", functions + "END ..\nSTOP ..");
}

// A run: the input text read, written by WriteVetraStdFile and read by READSF.
struct BoxRun {
    fs::path dir;
    std::unique_ptr<engine::RunState> rs;
    std::int32_t status = -1;
    int writeResult = -99;
    std::string runName = "box";

    explicit BoxRun(const std::string& text, bool read = true, std::int32_t capacity = 200000) {
        dir = freshDir("std");
        std::ofstream(dir / (runName + ".inp"), std::ios::binary) << text;
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto model = cindrel::ReadModel(dictionary(), (dir / (runName + ".inp")).string(), o, &r);
        if (!model) throw std::runtime_error("the box did not read");
        readErrors = r.errors;
        for (int i = 0; i < model->NumErrors(); ++i) readMessages += std::string(model->ErrorStruct(i)->message, 200) + "\n";
        cindrel::InstallModel(std::move(model));
        CindrelInitFileDirInfo((dir.string() + "/").c_str(), "", (runName + ".inp").c_str(), 0);
        writeResult = WriteVetraStdFile();
        rs = std::make_unique<engine::RunState>(capacity);
        if (read && writeResult == 0) readLoads();
    }
    ~BoxRun() {
        if (rs) rs->io.closeAll();
        fs::remove_all(dir);
    }
    fs::path std() const { return dir / (runName + ".STD"); }

    // Whether the writer's findings for this run's input name the component
    // and keyword; every finding goes to *all as text.
    bool writerNames(const std::string& component, const std::string& keyword, std::string* all = nullptr) const {
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto model = cindrel::ReadModel(dictionary(), (dir / (runName + ".inp")).string(), o, &r);
        if (!model) return false;
        bool found = false;
        for (const auto& e : kelvoparse::BuildStandardFile(*model).errors) {
            found = found || (e.component == component && e.keyword == keyword);
            if (all) *all += e.text() + "\n";
        }
        return found;
    }

    void openUnits() {
        using namespace engine;
        fortio::OpenOptions s;
        s.status = fortio::Status::Replace;
        s.crlf = false;
        s.file = (dir / "R.SIM").string();
        rs->io.open(rs->unitOf(files::kListing), s);
        s.file = (dir / "R.LOG").string();
        rs->io.open(files::kLogUnit, s);
        fortio::OpenOptions u;
        u.status = fortio::Status::Replace;
        u.form = fortio::Form::Unformatted;
        u.file = (dir / (runName + ".lrp")).string();
        rs->io.open(rs->unitOf(files::kReport), u);
        u.file = (dir / (runName + ".lin")).string();
        rs->io.open(rs->unitOf(files::kHourly), u);
        fortio::OpenOptions in;
        in.status = fortio::Status::Old;
        in.form = fortio::Form::Unformatted;
        in.file = std().string();
        rs->io.open(rs->unitOf(files::kStandard), in);
        rs->sim.zqfile.setTxt(zqfile::kProjectFolder, zqfile::kTextWords, dir.string() + "/");
        rs->sim.zqfile.setI(zqfile::kProjectFolderLen, static_cast<std::int32_t>(dir.string().size() + 1));
        // The unit table as the control file gives it.
        const auto& table = kelvoparse::UnitTable();
        for (int k = 0; k < engine::unitt::kUnitTypes; ++k) {
            const auto& t = table[static_cast<std::size_t>(k)];
            rs->sim.unitt.setR(engine::unitt::kFactors + k, t.factor);
            rs->sim.unitt.setTxt(engine::unitt::labelWord(true, k + 1), 4, t.metric);
            rs->sim.unitt.setTxt(engine::unitt::labelWord(false, k + 1), 4, t.english);
        }
        // The site set-up's constants the reader uses.
        rs->lds.const_.setR(engine::const_::kUndefined, -66666.0f);
        rs->lds.const_.setR(engine::const_::kUnitFactor, table[79].factor);
        rs->sim.ctrl.setI(engine::ctrl::kProgram, engine::program::kLoads);
    }
    void readLoads() {
        openUnits();
        engine::READSF(*rs, status);
    }
    std::vector<std::string> listing() {
        rs->io.close(rs->unitOf(engine::files::kListing));
        std::vector<std::string> out;
        std::string cur;
        for (char c : slurp(dir / "R.SIM")) {
            if (c == '\n') {
                out.push_back(cur);
                cur.clear();
            } else {
                cur.push_back(c);
            }
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    }
    int readErrors = 0;
    std::string readMessages;
};

// An input through the data model's reader and BuildStandardFile (no file
// written), with the plant section's 61 records cut out of the result.
struct PlantWritten {
    kelvoparse::StandardFile file;
    std::vector<std::vector<std::int32_t>> plant;
    int readErrors = 0;
    std::string messages;
};

// The box input with `plant` (plant components and what they name) before its END.
inline std::string withPlant(const std::string& plant) { return replaceAll(boxText(), "END ..", plant + "\nEND .."); }

inline PlantWritten writePlant(const std::string& text, const std::string& name) {
    PlantWritten w;
    const auto dir = freshDir(name);
    std::ofstream(dir / (name + ".inp"), std::ios::binary) << text;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto model = cindrel::ReadModel(dictionary(), (dir / (name + ".inp")).string(), o, &r);
    if (!model) throw std::runtime_error("the input did not read");
    w.readErrors = r.errors;
    for (int i = 0; i < model->NumErrors(); ++i) w.messages += std::string(model->ErrorStruct(i)->message, 200) + "\n";
    w.file = kelvoparse::BuildStandardFile(*model);
    const std::size_t first = static_cast<std::size_t>(w.file.hvacFirst - 1 + 17);
    if (w.file.records.size() >= first + 61)
        w.plant.assign(w.file.records.begin() + static_cast<long>(first),
                       w.file.records.begin() + static_cast<long>(first + 61));
    fs::remove_all(dir);
    return w;
}

// The words of the air-side curve block (header {b, n}, then the block).
inline std::vector<std::int32_t> curveBlock(const kelvoparse::StandardFile& f) {
    return f.records[static_cast<std::size_t>(f.hvacFirst - 1 + 2 * (engine::airrec::block::kCurves - 1) + 1)];
}

// A real stored bit for bit in a record word.
inline float real(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// The output of a shell command (stdout and stderr).
inline std::string runCommand(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

#ifdef KELVOPARSE_PY_PERIODIC
// A 24-hour cycle of the first face's temperature through hourly response
// factors x (heat entering that face) and y (heat leaving the far side),
// against the same cycle through the layers' transfer matrices, worked out
// independently by periodic_wall.py: for the cycle itself ("exact") and for
// the piecewise-linear line through its hourly values ("sampled"), which is
// what hourly triangular pulses represent. Layers from the pulsed face on, each
// {L, k, rho, c} (ft, Btu/h-ft-F, lb/ft3, Btu/lb-F); film the resistance
// between the last layer and the far side held at 0.
struct PeriodicWall {
    double exact[2][2] = {};    // [x, y][amplitude, lag h]
    double sampled[2][2] = {};
    double factors[2][2] = {};
    bool ok = false;
    std::string output;
};
inline PeriodicWall periodicWall(const fs::path& dir, const std::string& tag, const std::vector<std::vector<double>>& layers,
                                 double film, double ratio, const std::vector<double>& x, const std::vector<double>& y) {
    std::ostringstream js;
    js.precision(10);
    js << "{\"film\": " << film << ", \"ratio\": " << ratio << ", \"layers\": [";
    for (std::size_t i = 0; i < layers.size(); ++i) {
        js << (i ? ", " : "") << "[";
        for (std::size_t j = 0; j < layers[i].size(); ++j) js << (j ? ", " : "") << layers[i][j];
        js << "]";
    }
    for (const auto& [key, f] : {std::pair<const char*, const std::vector<double>*>{"x", &x}, {"y", &y}}) {
        js << "], \"" << key << "\": [";
        for (std::size_t j = 0; j < f->size(); ++j) js << (j ? ", " : "") << (*f)[j];
    }
    js << "]}";
    const fs::path in = dir / (tag + ".json");
    std::ofstream(in) << js.str();
    PeriodicWall w;
    w.output = runCommand(std::string(KELVOPARSE_PYTHON) + " " + KELVOPARSE_PY_PERIODIC + " < " + in.string());
    // {"y": {"exact": [a, lag], "factors": [a, lag], "sampled": [a, lag], "sum": s}, "x": ..., "u": u}
    const std::string& out = w.output;
    if (out.find("\"factors\"") == std::string::npos) return w;
    for (int k = 0; k < 2; ++k)
        for (int which = 0; which < 3; ++which) {
            const char* names[] = {"\"exact\"", "\"sampled\"", "\"factors\""};
            const std::size_t at = out.find(k == 0 ? "\"x\"" : "\"y\"");
            const std::size_t wp = out.find(names[which], at);
            std::size_t p = out.find('[', wp) + 1;
            double* v = which == 0 ? w.exact[k] : which == 1 ? w.sampled[k] : w.factors[k];
            v[0] = std::stod(out.substr(p));
            p = out.find(',', p) + 1;
            v[1] = std::stod(out.substr(p));
        }
    w.ok = true;
    return w;
}
// Lag difference in hours, within half a cycle.
inline double lagDifference(double a, double b) { return std::fmod(a - b + 36.0, 24.0) - 12.0; }
#endif

}  // namespace stdtest
