// The launcher and the command-line program against the real engine library:
// run files written by the control-file writer and the weather packer.
#include <gtest/gtest.h>

#include "cli_shell.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvoparse/control.h"
#include "runnagate/runnagate.h"
#include "weather/weatherpack.h"

namespace {

namespace fs = std::filesystem;

using clitest::Shell;
using clitest::sh;
using clitest::slurp;

// A run's folder: project/R.STD, R.CTL, engine/HDRFIL.BIN and a weather year.
struct RunFiles {
    fs::path root, project, engine, weather;
    explicit RunFiles(const kelvoparse::ControlSpec& spec) {
        static int n = 0;
        root = fs::temp_directory_path() / ("runnagate_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::remove_all(root);
        project = root / "project";
        engine = root / "engine";
        fs::create_directories(project);
        fs::create_directories(engine);
        {
            // 130 one-word records: past the data of LOADS, HVAC (record 43)
            // and ECONOMICS (record 122).
            std::ofstream std(project / "R.STD", std::ios::binary);
            const char rec[12] = {4, 0, 0, 0, 7, 0, 0, 0, 4, 0, 0, 0};
            for (int k = 0; k < 130; ++k) std.write(rec, sizeof rec);
        }
        kelvoparse::WriteControlFile((project / "R.CTL").string(), spec);
        std::ofstream(engine / "HDRFIL.BIN", std::ios::binary);
        weather::WeatherYear y;
        y.site.station = "TEST SITE";
        y.site.year = 1999;
        y.site.latitude = 40;
        y.site.longitude = 90;
        y.site.time_zone = 6;
        y.site.clearness.fill(1.0);
        y.site.ground_temp_r.fill(510.0);
        weather::HourValues h;
        h.dry_bulb_f = 50;
        h.wet_bulb_f = 45;
        h.pressure_inhg = 29.9;
        h.humidity_ratio = 0.006;
        h.density = 0.075;
        h.enthalpy = 18;
        y.hours.assign(weather::kHoursPerYear, h);
        weather = root / "site.bin";
        weather::WritePacked(weather.string(), y);
    }
    ~RunFiles() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    runnagate::RunRequest request(const std::string& runFile = "R.STD") const {
        runnagate::RunRequest r;
        r.projectFolder = project.string();
        r.engineFolder = engine.string();
        r.runFile = runFile;
        r.weatherPath = weather.string();
        return r;
    }
    std::string cli(const std::string& extra = "") const {
        return std::string(RUNNAGATE_CLI) + " --engine-dir " + engine.string() + " " + extra + " " +
               (project / "R").string() + " " + weather.string();
    }
};

kelvoparse::ControlSpec zeroSteps() { return kelvoparse::ControlSpec{}; }
kelvoparse::ControlSpec loadsRun() {
    kelvoparse::ControlSpec s;
    s.steps = {{kelvoparse::kProgramLoads, 1}};
    return s;
}

TEST(RunnagateCli, ZeroProgramControlFileFinishesWithTheLogLines) {
    RunFiles f(zeroSteps());
    const Shell r = sh(f.cli("--no-progress"));
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("Start Kelvosim : Storage capacity = 20000000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("End   Kelvosim : Total elapsed time of "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("runnagate: run R finished (0)"), std::string::npos) << r.out;
    // The run's log has exactly the blank line, the start and the end line.
    const std::string log = slurp(f.project / "R.LOG");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_EQ(log.rfind("\r\nStart Kelvosim", 0), 0u) << log;
    // The listing is there under its final name, empty.
    EXPECT_TRUE(fs::exists(f.project / "R.SIM"));
    EXPECT_FALSE(fs::exists(f.project / "R.SIM.tmp"));
    EXPECT_EQ(fs::file_size(f.project / "R.SIM"), 0u);
}

TEST(RunnagateCli, MissingStandardFileStopsWithTheListingAndTheMessage) {
    RunFiles f(zeroSteps());
    fs::remove(f.project / "R.STD");
    const std::string stdName = (f.project / "R.STD").string();
    Shell r = sh(f.cli("--no-progress"));
    EXPECT_EQ(r.rc, 1) << r.out;
    // The listing's first column is its carriage control (a blank: next line).
    EXPECT_NE(r.out.find("\nERROR: Cannot open a required file: \n" + stdName + "\nIt does not exist or is in use. "
                         "Correct this and retry."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Kelvo-2.2 Simulation Server SETUP: ERROR: Cannot open a required file \n\n" + stdName +
                         "\n\nIt does not exist or is in use.  Please correct this problem and retry"),
              std::string::npos)
        << r.out;
    // Quiet: the same listing, no message box.
    r = sh(f.cli("--no-progress --quiet"));
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("ERROR: Cannot open a required file: \n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Simulation Server SETUP"), std::string::npos) << r.out;
}

TEST(RunnagateCli, CommandLineErrors) {
    EXPECT_EQ(sh(std::string(RUNNAGATE_CLI)).rc, 64);
    EXPECT_EQ(sh(std::string(RUNNAGATE_CLI) + " --bogus a b").rc, 64);
    // With a weather file that exists (the weather is checked first).
    RunFiles f(zeroSteps());
    const Shell r = sh(std::string(RUNNAGATE_CLI) + " --engine-lib /nonexistent/libnothing.so " + (f.project / "R").string() +
                       " " + f.weather.string());
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("cannot load the engine library"), std::string::npos) << r.out;
}

TEST(RunnagateCli, ProgressNamesTheProgram) {
    RunFiles f(loadsRun());
    const Shell r = sh(f.cli());
    // The standard file holds no loads data: the loads program's set-up
    // stops, and nothing after it runs.
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("LOADS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Errors during LOADS setup - ABORTING"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("The HVAC program is not available"), std::string::npos) << r.out;
}

TEST(RunnagateCli, CtrlCCancelsTheRun) {
    // The first program's data begin far into the standard file, so the run
    // is still positioning it when the interrupt arrives.
    kelvoparse::ControlSpec spec;
    const int records = 2'000'000;
    spec.steps = {{kelvoparse::kProgramLoads, records}};
    RunFiles f(spec);
    {
        std::vector<char> buf(static_cast<std::size_t>(records) * 12);
        for (int k = 0; k < records; ++k) {
            char* r = &buf[static_cast<std::size_t>(k) * 12];
            r[0] = 4, r[1] = r[2] = r[3] = 0, r[4] = 7, r[5] = r[6] = r[7] = 0, r[8] = 4, r[9] = r[10] = r[11] = 0;
        }
        std::ofstream(f.project / "R.STD", std::ios::binary | std::ios::trunc).write(buf.data(), static_cast<std::streamsize>(buf.size()));
    }
    const std::string out = (f.root / "cli.out").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string cmd = "exec " + f.cli("--no-progress") + " > " + out + " 2>&1";
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The listing is opened (under its temporary name) after the handler is in place.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(f.project / "R.SIM.tmp") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(fs::exists(f.project / "R.SIM.tmp"));
    ::kill(pid, SIGINT);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st)) << slurp(out);
    EXPECT_EQ(WEXITSTATUS(st), 2) << slurp(out);
    EXPECT_NE(slurp(out).find("runnagate: run R cancelled (2)"), std::string::npos) << slurp(out);
}

TEST(RunnagateLibrary, CancellingCallbackReturnsTwo) {
    RunFiles f(loadsRun());
    std::vector<std::vector<int>> calls;
    auto cancel = [&](int p, int t, int m, int d, int y) {
        calls.push_back({p, t, m, d, y});
        return 1;
    };
    std::string why;
    EXPECT_EQ(runnagate::RunSimulation(f.request(), cancel, {}, &why), runnagate::kCancelled) << why;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], 1);  // LOADS
    // Continuing instead: the run did nothing and says so.
    auto go = [&](int, int, int, int, int) { return 0; };
    EXPECT_EQ(runnagate::RunSimulation(f.request(), go), runnagate::kErrors);
    // A second run in the same process starts clean.
    RunFiles zero(zeroSteps());
    EXPECT_EQ(runnagate::RunSimulation(zero.request(), go), runnagate::kFinished);
}

TEST(RunnagateLibrary, MessagesGoToTheHostHandler) {
    RunFiles f(zeroSteps());
    fs::remove(f.engine / "HDRFIL.BIN");
    std::vector<std::string> boxes;
    auto show = [&](const std::string& text, const std::string& caption, unsigned style) {
        boxes.push_back(caption + "|" + text + "|" + std::to_string(style));
        return 1;
    };
    EXPECT_EQ(runnagate::RunSimulation(f.request(), {}, show), runnagate::kErrors);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Kelvo-2.2 Simulation Server SETUP|"), std::string::npos);
    EXPECT_NE(boxes[0].find("HDRFIL.BIN"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("|8208"), std::string::npos) << boxes[0];  // 0x2010, task-modal error box
    // Quiet runs show none.
    boxes.clear();
    auto req = f.request();
    req.quiet = true;
    EXPECT_EQ(runnagate::RunSimulation(req, {}, show), runnagate::kErrors);
    EXPECT_TRUE(boxes.empty());
}

TEST(RunnagateLibrary, RequestChecks) {
    RunFiles f(zeroSteps());
    std::string why;
    auto req = f.request();
    req.weatherPath = "/" + std::string(300, 'w');
    EXPECT_EQ(runnagate::RunSimulation(req, {}, {}, &why), runnagate::kErrors);
    EXPECT_NE(why.find("longer than 256"), std::string::npos) << why;
    req = f.request("sub/R.STD");
    EXPECT_EQ(runnagate::RunSimulation(req, {}, {}, &why), runnagate::kErrors);
    EXPECT_NE(why.find("plain file name"), std::string::npos) << why;
    // Folders without a trailing separator get one; the run name is the run
    // file less its last extension.
    fs::copy_file(f.project / "R.STD", f.project / "R.v1.STD");
    fs::copy_file(f.project / "R.CTL", f.project / "R.v1.CTL");
    req = f.request("R.v1.STD");
    EXPECT_EQ(runnagate::RunSimulation(req), runnagate::kFinished);
    EXPECT_TRUE(fs::exists(f.project / "R.v1.SIM"));
    EXPECT_FALSE(fs::exists(f.project / "R.SIM"));
    // The C entry used by the application.
    EXPECT_EQ(Runnagate_RunSimulation((f.project.string() + "/").c_str(), (f.engine.string() + "/").c_str(), "R",
                                      f.weather.string().c_str(), 1, nullptr),
              0);
    EXPECT_EQ(Runnagate_InitByName("/nonexistent/libkelvosolve.so"), 0);
    EXPECT_EQ(Runnagate_InitByName("Kelvosolve"), 1);
}

}  // namespace

namespace {

std::string boxInput() {
    const char* src = std::getenv("TERMOVA_SOURCE_DIR");
    return slurp(fs::path(src ? src : "..") / "outside/kelvoparse/tests/data/box.inp");
}

// An input file: read, its standard, control and key files written beside
// it, then run.
TEST(RunnagateCli, InputFileIsReadWrittenAndRun) {
    RunFiles f(zeroSteps());
    fs::remove(f.project / "R.STD");
    fs::remove(f.project / "R.CTL");
    std::ofstream(f.project / "R.inp", std::ios::binary) << boxInput();
    fs::copy_file(fs::path(std::getenv("TERMOVA_BIN_DIR")) / "VetraKey.bin", f.engine / "VetraKey.bin");
    const Shell r = sh(std::string(RUNNAGATE_CLI) + " --no-progress --engine-dir " + f.engine.string() + " " +
                       (f.project / "R.inp").string() + " " + f.weather.string());
    // The chain starts at LOADS, which simulates the box; the report step
    // after it finds the test's empty report library and stops the run.
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("Starting LOADS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Finished LOADS"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(f.project / "R.DSN"));
    ASSERT_TRUE(fs::exists(f.project / "R.STD"));
    EXPECT_TRUE(fs::exists(f.project / "R.CTL"));
    EXPECT_TRUE(fs::exists(f.project / "R.NHK"));
    // Record 1 of the standard file: the first segment's (code 1, n 0).
    const std::string s = slurp(f.project / "R.STD");
    ASSERT_GE(s.size(), 16u);
    EXPECT_EQ(s.substr(0, 16), std::string("\x08\0\0\0\x01\0\0\0\0\0\0\0\x08\0\0\0", 16));
}

// An input with an error: the error with its line, no standard file, status 1.
TEST(RunnagateCli, InputFileWithErrorsStops) {
    RunFiles f(zeroSteps());
    fs::remove(f.project / "R.STD");
    std::string text = boxInput();
    text.replace(text.find("U-VALUE = 0.1 "), 14, "");
    std::ofstream(f.project / "R.inp", std::ios::binary) << text;
    fs::copy_file(fs::path(std::getenv("TERMOVA_BIN_DIR")) / "VetraKey.bin", f.engine / "VetraKey.bin");
    const Shell r = sh(std::string(RUNNAGATE_CLI) + " --no-progress --engine-dir " + f.engine.string() + " " +
                       (f.project / "R.inp").string() + " " + f.weather.string());
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("U-VALUE"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(f.project / "R.STD"));
}

// Input the writer refuses: the error names the file, the line and column
// of the component's statement, the component and the keyword; no standard
// file, status 1. A REFG-HX chiller without its liquid circuit, on line
// lines-before-END + 5 of the box's input.
TEST(RunnagateCli, WriterErrorsNameFileLineComponentAndKeyword) {
    RunFiles f(zeroSteps());
    fs::remove(f.project / "R.STD");
    std::string text = boxInput();
    const auto end = text.find("END ..");
    ASSERT_NE(end, std::string::npos);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n')) + 4;
    text.insert(end,
                "\"R1\" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..\n"
                "\"Sys\" = REFG-SYSTEM REFRIGERANT = \"R1\" ..\n"
                "\"Suc\" = REFG-CIRCUIT TYPE = SUCTION REFG-SYSTEM = \"Sys\" ..\n"
                "\"C1\" = CIRCULATION-LOOP TYPE = CHW ..\n"
                "  \"K1\" = CHILLER TYPE = REFG-HX CHW-LOOP = \"C1\" SUCTION-CKT = \"Suc\" ..\n");
    std::ofstream(f.project / "R.inp", std::ios::binary) << text;
    fs::copy_file(fs::path(std::getenv("TERMOVA_BIN_DIR")) / "VetraKey.bin", f.engine / "VetraKey.bin");
    const Shell r = sh(std::string(RUNNAGATE_CLI) + " --no-progress --engine-dir " + f.engine.string() + " " +
                       (f.project / "R.inp").string() + " " + f.weather.string());
    EXPECT_EQ(r.rc, 1) << r.out;
    const std::string where = "R.inp:" + std::to_string(line) + ":3: error: standard file: K1: LIQUID-CKT: ";
    EXPECT_NE(r.out.find(where), std::string::npos) << where << "\n" << r.out;
    EXPECT_FALSE(fs::exists(f.project / "R.STD"));
}

// The office year under a dotted project name: the run name is the run file
// less its last extension, so every file of the run carries the whole name.
// A cancelled second run of the same files leaves the finished run's result
// files as they were (the partial ones are removed) and keeps its listing.
TEST(RunnagateLibrary, DottedRunNameAndACancelledRunKeepTheFinishedResults) {
    const fs::path bin = std::getenv("TERMOVA_BIN_DIR");
    const fs::path root = fs::temp_directory_path() / ("runnagate_dotted_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string name = "Office v1.2 - Baseline Design";
    fs::copy_file(fs::path(std::getenv("TERMOVA_SOURCE_DIR")) / "examples" / "office.inp", root / (name + ".inp"));
    const std::string weather = (bin / "weather" / "Chicago_IL_TMY3.bin").string();
    const Shell r = sh(std::string(RUNNAGATE_CLI) + " --no-progress --quiet --engine-dir '" + bin.string() + "' '" +
                       (root / (name + ".inp")).string() + "' '" + weather + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    for (const char* ext : {".STD", ".CTL", ".NHK", ".SIM", ".lrp", ".srp", ".erp"})
        EXPECT_TRUE(fs::exists(root / (name + ext))) << name << ext;
    EXPECT_FALSE(fs::exists(root / "Office v1.STD"));
    const std::string srp = slurp(root / (name + ".srp")), lrp = slurp(root / (name + ".lrp"));
    ASSERT_FALSE(srp.empty());

    runnagate::RunRequest req;
    req.projectFolder = root.string();
    req.engineFolder = bin.string();
    req.runFile = name + ".inp";
    req.weatherPath = weather;
    req.quiet = true;
    int afterCancel = 0;
    bool cancelled = false;
    auto june = [&](int, int, int month, int, int) {
        if (cancelled) ++afterCancel;
        if (month == 6) cancelled = true;
        return cancelled ? 1 : 0;
    };
    EXPECT_EQ(runnagate::RunSimulation(req, june), runnagate::kCancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(slurp(root / (name + ".srp")) == srp) << "the finished summary results were replaced";
    EXPECT_TRUE(slurp(root / (name + ".lrp")) == lrp) << "the finished loads results were replaced";
    // The cancelled run's listing and log under their own names.
    EXPECT_TRUE(fs::exists(root / (name + ".SIM")));
    EXPECT_FALSE(slurp(root / (name + ".LOG")).empty());
    for (const auto& e : fs::directory_iterator(root)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    fs::remove_all(root);
}

}  // namespace
