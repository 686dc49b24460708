// RUN_SIM on a run state: set-up of the run files, the main program's
// preparation steps, the program chain and the host block.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/messages.h"
#include "kelvoparse/control.h"
#include "platform/msgbox.h"
#include "weather/weatherpack.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeRecords(const fs::path& p, int n) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    const char rec[12] = {4, 0, 0, 0, 9, 0, 0, 0, 4, 0, 0, 0};
    for (int k = 0; k < n; ++k) f.write(rec, sizeof rec);
}

struct RunFixture {
    fs::path root, project, engine, weatherFile;
    RunState rs;
    explicit RunFixture(const kelvoparse::ControlSpec& spec = {}, std::int32_t capacity = 1000) : rs(capacity) {
        static int n = 0;
        root = fs::temp_directory_path() / ("spine_entry_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::remove_all(root);
        project = root / "proj";
        engine = root / "eng";
        fs::create_directories(project);
        fs::create_directories(engine);
        writeRecords(project / "R.STD", 130);
        kelvoparse::WriteControlFile((project / "R.CTL").string(), spec);
        std::ofstream(engine / "HDRFIL.BIN");
        weather::WeatherYear y;
        y.site.station = "ENTRY TEST";
        y.hours.assign(8760, weather::HourValues{});
        weatherFile = root / "w.bin";
        weather::WritePacked(weatherFile.string(), y);
        initSim(rs);
        host("R.STD");
    }
    void host(const std::string& runFile) {
        setHostText(rs, 'A', engine.string() + "/");
        setHostText(rs, 'B', project.string() + "/");
        setHostText(rs, 'C', runFile);
        setHostText(rs, 'D', weatherFile.string());
    }
    std::string listing() { return slurp(project / "R.SIM"); }
    std::string log() { return slurp(project / "R.LOG"); }
};

TEST(Entry, ZeroStepsFinishWithOnlyTheLogLines) {
    RunFixture r;
    EXPECT_EQ(runSim(r.rs), 0);
    EXPECT_EQ(r.listing(), "");
    const std::string log = r.log();
    EXPECT_EQ(log.substr(0, 2), "\r\n");
    EXPECT_NE(log.find("Start Kelvosim : Storage capacity =     1000\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("End   Kelvosim : Total elapsed time of "), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 10), " seconds\r\n");
    // Words of the run: the version text, the unit table from the control file.
    EXPECT_EQ(r.rs.sim.ctrl.txt(ctrl::kVersion, 2), "2.2-R47b");
    EXPECT_FLOAT_EQ(r.rs.sim.unitt.r(15), 0.3048f);
    EXPECT_EQ(r.rs.sim.unitt.txt(unitt::labelWord(true, 15), 4), "m               ");
    EXPECT_EQ(r.rs.sim.unitt.txt(unitt::labelWord(false, 15), 4), "ft              ");
    EXPECT_EQ(r.rs.sim.weath.txt(1, 5), "ENTRY TEST          ");
    // Result files carry their final names; the log appends.
    EXPECT_FALSE(fs::exists(r.project / "R.SIM.tmp"));
    EXPECT_TRUE(fs::exists(r.project / "R.PLO"));
    EXPECT_TRUE(fs::exists(r.project / "R.DSN"));
    EXPECT_EQ(runSim(r.rs), 0);
    const std::string twice = r.log();
    EXPECT_EQ(std::count(twice.begin(), twice.end(), '\n'), 6);
}

TEST(Entry, MissingRequiredFilesStopAtTheFirst) {
    struct Case { const char* what; int remove; };  // 0 STD, 1 CTL, 2 weather, 3 HDRFIL
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        RunFixture r;
        const fs::path gone[4] = {r.project / "R.STD", r.project / "R.CTL", r.weatherFile, r.engine / "HDRFIL.BIN"};
        fs::remove(gone[c]);
        platform::ScopedMessageBoxCapture boxes;
        EXPECT_EQ(runSim(r.rs), 1);
        EXPECT_EQ(r.listing(), "ERROR: Cannot open a required file: \r\n" + gone[c].string() +
                                   "\r\nIt does not exist or is in use. Correct this and retry.\r\n");
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "ERROR: Cannot open a required file \n\r\n\r" + gone[c].string() +
                                                "\n\r\n\rIt does not exist or is in use.  Please correct this problem and retry");
        EXPECT_EQ(boxes.requests()[0].caption, "Kelvo-2.2 Simulation Server SETUP");
        EXPECT_EQ(boxes.requests()[0].style, 0x2010u);
        // Files after the failing one are not opened (the design file comes after the weather file).
        EXPECT_EQ(fs::exists(r.project / "R.DSN"), c == 3);
        // Nothing ran: no Kelvosim lines in the log.
        EXPECT_EQ(r.log().find("Kelvosim"), std::string::npos);
    }
}

TEST(Entry, ListingThatCannotBeOpened) {
    RunFixture r;
    setHostText(r.rs, 'B', (r.root / "no-such-folder").string() + "/");
    platform::ScopedMessageBoxCapture boxes;
    EXPECT_EQ(runSim(r.rs), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find((r.root / "no-such-folder" / "R.SIM").string()), std::string::npos);
    EXPECT_FALSE(fs::exists(r.root / "no-such-folder"));
    // Folders are used exactly as given: without the separator the names are glued on.
    RunFixture g;
    setHostText(g.rs, 'B', g.project.string());
    EXPECT_EQ(runSim(g.rs), 1);  // there is no "projR.STD"
    EXPECT_TRUE(fs::exists(g.root / "projR.SIM"));
}

TEST(Entry, QuietRunsShowNoBoxes) {
    RunFixture r;
    fs::remove(r.project / "R.CTL");
    r.rs.sim.zqargs.setI(zqargs::kQuiet, 1);
    platform::ScopedMessageBoxCapture boxes;
    EXPECT_EQ(runSim(r.rs), 1);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_NE(r.listing().find("R.CTL"), std::string::npos);
}

TEST(Entry, PreparationErrorsAreFailures) {
    // A control file without its unit record.
    RunFixture r;
    { std::ofstream(r.project / "R.CTL", std::ios::trunc); }
    platform::ScopedMessageBoxCapture boxes;
    EXPECT_EQ(runSim(r.rs), 1);
    const std::string lst = r.listing();
    EXPECT_NE(lst.find("\n***ERROR***MISSING FILE FROM Vetra - CTRL"), std::string::npos) << lst;
    EXPECT_NE(lst.find("REPORT- ATTN Simulation Messages For Review LOADS       Program"), std::string::npos) << lst;
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Errors while preparing for simulation - ABORTING");
    EXPECT_EQ(boxes.requests()[0].caption, "Kelvosim Errors");
    EXPECT_NE(r.log().find("End   Kelvosim"), std::string::npos);
}

TEST(Entry, RestartFromEarlierResults) {
    struct Case { int code; int dsnRecords; int dsnMessages; const char* handover; };
    const Case cases[] = {{2, 1, 2, "LDSOUT"}, {3, 6, 0, "SYSOUT"}, {4, 5, 2, nullptr}, {9, 0, 0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        kelvoparse::ControlSpec spec;
        spec.restartCode = c.code;
        spec.steps = {{1, 1}};
        RunFixture r(spec);
        writeRecords(r.project / "R.DSN", c.dsnRecords);
        r.rs.sim.zqargs.setI(zqargs::kQuiet, 1);
        EXPECT_EQ(runSim(r.rs), 1);
        const std::string lst = r.listing();
        std::size_t n = 0, at = 0;
        while ((at = lst.find("FILE FROM PREVIOUS RUN EMPTY OR INCOMPLETE - DSNFIL", at)) != std::string::npos) ++n, ++at;
        EXPECT_EQ(n, static_cast<std::size_t>(c.dsnMessages)) << lst;
        if (c.handover) {
            EXPECT_NE(lst.find(std::string("FILE FROM PREVIOUS RUN EMPTY OR INCOMPLETE - ") + c.handover), std::string::npos) << lst;
            EXPECT_NE(lst.find("cannot continue from an earlier run"), std::string::npos) << lst;
        }
        if (c.code == 9) { EXPECT_NE(lst.find("Restart code 9 of the control file is not 1, 2, 3 or 4."), std::string::npos) << lst; }
    }
}

TEST(Entry, ProgramChainAndItsFiles) {
    kelvoparse::ControlSpec spec;
    spec.keepFiles = 0;
    spec.steps = {{1, 1}};
    spec.unitsSystem = 1;
    RunFixture r(spec);
    std::vector<int> programs;
    r.rs.sim.zqargs.setI(zqargs::kCallback, r.rs.csupport.callbacks.add([&](std::int32_t p, std::int32_t, std::int32_t,
                                                                              std::int32_t, std::int32_t) {
        programs.push_back(p);
        return 0;
    }));
    r.rs.sim.zqargs.setI(zqargs::kQuiet, 1);
    // The loads program runs first; its set-up asks for more words than the
    // fixture's 1000-word work array has, which stops the run: nothing is
    // chained.
    EXPECT_EQ(runSim(r.rs), 1);
    EXPECT_EQ(programs, (std::vector<int>{1}));
    EXPECT_EQ(r.rs.sim.ctrl.i(ctrl::kUnitsSwitch), 1);
    const std::string log = r.log();
    EXPECT_NE(log.find("Starting LOADS   : SAVE-FILES is On , weather is ENTRY TEST          \r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Starting HVAC"), std::string::npos) << log;
    // A run stopped on errors keeps its listing only: its partial result
    // files are removed, never given their names.
    EXPECT_TRUE(fs::exists(r.project / "R.SIM"));
    for (const char* ext : {".lrp", ".lin", ".prp", ".erp"})
        EXPECT_FALSE(fs::exists(r.project / (std::string("R") + ext))) << ext;
    for (const auto& e : fs::directory_iterator(r.project)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    const std::string lst = r.listing();
    EXPECT_NE(lst.find("EXCEEDED STORAGE CAPACITY OF     1000 WORDS."), std::string::npos) << lst;
}

TEST(Entry, SaveFilesOffAndStandardFileTooShort) {
    kelvoparse::ControlSpec spec;
    spec.keepFiles = 0;
    spec.steps = {{2, 200}, {1, 1}};
    RunFixture r(spec);
    r.rs.sim.zqargs.setI(zqargs::kQuiet, 1);
    EXPECT_EQ(runSim(r.rs), 1);
    EXPECT_NE(r.log().find("Starting HVAC    : SAVE-FILES is Off, weather is"), std::string::npos) << r.log();
    EXPECT_NE(r.listing().find("ends before record 200, where the data of the HVAC program begin."), std::string::npos)
        << r.listing();
}

TEST(Entry, HourlyDataFilesAreNumberedAcrossTheRun) {
    RunFixture r;
    r.rs.sim.wctrl.setI(wctrl::kQuiet, 1);
    SETUP(r.rs);
    ASSERT_EQ(r.rs.status(), 0);
    fortio::OpenOptions scratch;  // the program's hourly file, as a program start leaves it
    scratch.status = fortio::Status::Scratch;
    scratch.form = fortio::Form::Unformatted;
    r.rs.io.open(r.rs.unitOf(files::kHourly), scratch);
    r.rs.sim.report.setI(144 + 1, 1);  // LOADS: binary hourly-data files
    r.rs.sim.report.setI(144 + 2, 2);  // HVAC: the text file
    // The hourly file holds no reports here, so the hourly-report writer
    // stops each step on its error; the files are numbered before it runs.
    auto step = [&](int p) {
        runGuarded(r.rs, [&] { hourlyReportStep(r.rs, p); });
        r.rs.setStatus(0);
    };
    step(1);
    step(2);
    step(1);
    // The number runs on to 99 and then the step goes without files.
    r.rs.spine.hourlyFileCounter = 99;
    step(1);
    EXPECT_EQ(r.rs.sim.report.i(144 + 1), 0);
    finishRun(r.rs);
    for (const char* f : {"R_HourlyDataHeaders01.BIN", "R_HourlyData01.BIN", "R_HourlyDataTitles.DAT",
                          "R_HourlyData2_02.DAT", "R_HourlyDataHeaders03.BIN", "R_HourlyData03.BIN"})
        EXPECT_TRUE(fs::exists(r.project / f)) << f;
    EXPECT_FALSE(fs::exists(r.project / "R_HourlyData100.BIN"));
    for (const auto& e : fs::directory_iterator(r.project)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    const std::string lst = r.listing();
    EXPECT_NE(lst.find("HOURLY DATA FILE   2FROM PROG   2"), std::string::npos) << lst;
    EXPECT_NE(lst.find("UNABLE TO OPEN ALL HOURLY DATA FILES FROM PROG   1"), std::string::npos) << lst;
    EXPECT_NE(lst.find("numbered 01 ... 99"), std::string::npos) << lst;
}

TEST(Entry, HostTextsAndRunName) {
    RunFixture r;
    r.host("R.case.one");
    // Padding a host leaves in the last word of a text is not part of it.
    r.rs.sim.zqargs.setTxt(zqargs::kTextC, 4, "R.case.one\0\0");
    // The run name is the run file less its last extension (a project name
    // may hold dots of its own); the control files of "R.case" are made here.
    fs::copy_file(r.project / "R.STD", r.project / "R.case.STD");
    fs::copy_file(r.project / "R.CTL", r.project / "R.case.CTL");
    EXPECT_EQ(runSim(r.rs), 0);
    EXPECT_EQ(runName(r.rs), "R.case");
    EXPECT_EQ(projectFolder(r.rs), r.project.string() + "/");
    EXPECT_EQ(engineFolder(r.rs), r.engine.string() + "/");
    EXPECT_EQ(weatherPath(r.rs), r.weatherFile.string());
    // No dot: the whole name.
    fs::rename(r.project / "R.STD", r.project / "RUN2.STD");
    fs::rename(r.project / "R.CTL", r.project / "RUN2.CTL");
    r.host("RUN2");
    EXPECT_EQ(runSim(r.rs), 0);
    EXPECT_TRUE(fs::exists(r.project / "RUN2.SIM"));
    // INIT_SIM through the C export hands out the 262-word block.
    std::int32_t* block = INIT_SIM();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[4], 0);
}

}  // namespace
}  // namespace engine
