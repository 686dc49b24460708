/*
 * Carries one simulation from the host's argument block to finished result files, and exposes it
 * through C functions. runSim resets the state, SETUP turns the host texts into paths and opens
 * the units, Kelvosim reads the control file and runs the programs, and finishRun closes
 * everything and settles the files. A first step of LOADS chains on to HVAC and then ECONOMICS,
 * with report steps after each program that asks for them. The run status, shared through
 * RunState, decides whether the next stage starts and whether the results are kept. A host calls
 * INIT_SIM, fills the returned block and then calls RUN_SIM.
 */
#include "engine/entry.h"
#include "engine/lds/loads.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/csupport.h"
#include "engine/eco/eco.h"
#include "engine/fortio/format.h"
#include "engine/hourly.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "engine/services.h"
#include "engine/sys/hvac.h"
#include "engine/weather.h"
#include "platform/msgbox.h"

namespace engine {

namespace {

using fortio::Form;
using fortio::OpenOptions;
using fortio::Status;

// The unit conversion factors come first, followed by 2400 words of labels.
constexpr int kControlFactorsAndLabels = unitt::kUnitTypes + 2400;  // record 1 words
constexpr int kControlSteps = 100;
// Three leading words, then 100 pairs of program and standard-file record, then 100 units
// switches: 303 words in all.
constexpr int kControlRecord2Words = 3 + 2 * kControlSteps + kControlSteps;
constexpr std::string_view kSetupCaption = "Kelvo-2.2 Simulation Server SETUP";

// Text of the host block: n words from word k, with the padding a host adds
// to fill its last word (blanks or NULs) taken off.
std::string hostText(const RunState& rs, int firstWord, int lengthWord) {
    // The length word counts four-byte words, as setHostText stores it, not characters. It comes
    // from the host, so it is forced into the range of the text field before use.
    std::int32_t n = rs.sim.zqargs.i(lengthWord);
    if (n < 0) n = 0;
    if (n > zqargs::kTextWords) n = zqargs::kTextWords;
    // At least one word is requested even for an empty text, and the result is then discarded.
    std::string s = rs.sim.zqargs.txt(firstWord, n == 0 ? 1 : n);
    if (n == 0) s.clear();
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The stored length, not the padding, decides where the text ends. A length beyond the field
// simply returns the whole field.
std::string zqText(const RunState& rs, int firstWord, int length) {
    if (length <= 0) return {};
    std::string s = rs.sim.zqfile.txt(firstWord, zqfile::kTextWords);
    return s.substr(0, static_cast<std::size_t>(length));
}

std::string i3(std::int32_t v) { return fortio::editI(v, 3); }

// Opens a result file under "<name>.tmp"; it takes its final name when the run ends.
void openResult(RunState& rs, int unit, const std::string& name, Form form, fortio::Carriage carriage = fortio::Carriage::List) {
    OpenOptions o;
    o.file = name + ".tmp";
    o.status = Status::Replace;
    o.form = form;
    o.carriage = carriage;
    rs.io.open(unit, o);
    // The same result may be opened more than once in a run; a single entry is enough for
    // finishRun to rename it.
    for (const auto& p : rs.spine.pendingRenames)
        if (p.second == name) return;
    // Registered after the open succeeded, so a file that could not be opened is not entered for
    // renaming.
    rs.spine.pendingRenames.emplace_back(o.file, name);
}

// Scratch units have no name and so take no part in the renaming at the end of the run.
void openScratch(RunState& rs, int unit) {
    OpenOptions o;
    o.status = Status::Scratch;
    o.form = Form::Unformatted;
    rs.io.open(unit, o);
}

void clearWorkArray(RunState& rs) { rs.aa.clearAll(); }

std::string trimmedName(const RunState& rs, int prog) {
    std::string n = rs.sim.ctrl.txt(ctrl::programNameWord(prog), ctrl::kProgramNameWords);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

// Both tables are indexed by the program number less one, so their order must follow the program
// numbers.
const char* const kReportExt[4] = {".lrp", ".srp", ".prp", ".erp"};
const char* const kHourlyExt[3] = {".lin", ".sin", ".pin"};

// The report and hourly units are shared by successive programs, so they are closed before being
// opened under the next program's extension. A program without an extension of its own writes to
// scratch instead.
void openProgramFiles(RunState& rs, int program) {
    const std::string base = projectFolder(rs) + runName(rs);
    const int rep = rs.unitOf(files::kReport), hr = rs.unitOf(files::kHourly);
    rs.io.close(rep);
    rs.io.close(hr);
    if (program >= 1 && program <= 4)
        openResult(rs, rep, base + kReportExt[program - 1], Form::Unformatted);
    else
        openScratch(rs, rep);
    if (program >= 1 && program <= 3)
        openResult(rs, hr, base + kHourlyExt[program - 1], Form::Unformatted);
    else
        openScratch(rs, hr);
}

// Rewinds a unit and skips n records; false when the file ends first.
bool skipRecords(RunState& rs, int unit, std::int32_t n) {
    rs.io.rewind(unit);
    for (std::int32_t k = 0; k < n; ++k)
        if (!rs.io.skipRecord(unit)) return false;
    return true;
}

// Counts the records of a unit, up to `limit`.
std::int32_t countRecords(RunState& rs, int unit, std::int32_t limit) {
    rs.io.rewind(unit);
    std::int32_t n = 0;
    while (n < limit && rs.io.skipRecord(unit)) ++n;
    rs.io.rewind(unit);
    return n;
}

// Reads the control file into UNITT and the step tables; false (message 1
// written) when record 1 is missing.
bool readControl(RunState& rs) {
    // Each record's length is checked before any word is copied from it; longer records are
    // accepted and their extra words ignored. Failures are reported through messages as well as
    // the return value, and kelvosimBody stops on the message count.
    const int unit = rs.unitOf(files::kControl);
    rs.io.rewind(unit);
    const std::string name = rs.io.fileName(unit);
    std::vector<Word> rec;
    if (!rs.io.readRecord(unit, rec)) {
        MSGSIM(rs, 1);
        messageLine(rs, "The control file " + name + " holds no unit record.");
        return false;
    }
    if (rec.size() < static_cast<std::size_t>(kControlFactorsAndLabels)) {
        MSGSIM(rs, 1);
        messageLine(rs, "Record 1 of the control file " + name + " holds " + std::to_string(rec.size()) + " of " +
                            std::to_string(kControlFactorsAndLabels) + " words.");
        return false;
    }
    auto& u = rs.sim.unitt;
    for (int k = 0; k < unitt::kUnitTypes; ++k) u.w(unitt::kFactors + k) = rec[static_cast<std::size_t>(k)];
    for (int k = 0; k < 2400; ++k) u.w(unitt::kMetricLabels + k) = rec[static_cast<std::size_t>(unitt::kUnitTypes + k)];
    if (!rs.io.readRecord(unit, rec) || rec.size() < static_cast<std::size_t>(kControlRecord2Words)) {
        MSGSIM(rs, 1);
        messageLine(rs, "Record 2 of the control file " + name + " (the program steps) is missing or short.");
        return false;
    }
    auto& s = rs.spine.steps;
    s.restartCode = rec[0].i();
    s.keepFiles = rec[1].i();
    s.stepCount = rec[2].i();
    // Programs and records are interleaved while the switches follow as a block. Step 0 takes
    // words 3, 4 and 203; step 1 takes words 5, 6 and 204.
    for (int k = 0; k < kControlSteps; ++k) {
        s.program[static_cast<std::size_t>(k)] = rec[static_cast<std::size_t>(3 + 2 * k)].i();
        s.standardRecord[static_cast<std::size_t>(k)] = rec[static_cast<std::size_t>(4 + 2 * k)].i();
        s.unitsSwitch[static_cast<std::size_t>(k)] = rec[static_cast<std::size_t>(3 + 2 * kControlSteps + k)].i();
    }
    return true;
}

// Checks that a restarted run finds what the earlier programs should have left. Code 1 starts from
// the beginning and needs nothing; the others need 3, 6 or 7 design records. Problems are only
// reported here, and the caller aborts on the message count.
void checkRestartFiles(RunState& rs) {
    const auto& s = rs.spine.steps;
    const std::int32_t code = s.restartCode;
    if (code < 1 || code > 4) {
        MSGSIM(rs, -1);
        messageLine(rs, "Restart code " + std::to_string(code) + " of the control file is not 1, 2, 3 or 4.");
        return;
    }
    if (code == 1) return;
    const std::int32_t need = code == 2 ? 3 : code == 3 ? 6 : 7;
    const std::int32_t have = countRecords(rs, rs.unitOf(files::kDesign), need);
    Word dsn[2];
    setText(dsn, 2, "DSNFIL");
    // One message for each missing record: code 3 with four records present gives two.
    for (std::int32_t k = have; k < need; ++k) MSGSIM(rs, 2, dsn);
    if (code == 2 || code == 3) {
        // SETUP opens both hand-over units as new scratch files, so results of an earlier run
        // cannot be in them.
        const int unit = rs.unitOf(code == 2 ? files::kLoadsHandover : files::kSystemsHandover);
        if (countRecords(rs, unit, 1) < 1) {
            Word nm[2];
            setText(nm, 2, code == 2 ? "LDSOUT" : "SYSOUT");
            MSGSIM(rs, 2, nm);
            messageLine(rs, std::string("The ") + (code == 2 ? "LOADS" : "SYSTEMS") +
                                " hand-over results last only for the run that makes them; restart code " +
                                std::to_string(code) + " cannot continue from an earlier run.");
        }
    }
}

}  // namespace

// Report step after a program.
bool reportStep(RunState& rs, std::int32_t rememberedTop) {
    // The program number is changed before DISPC so that the host is told about the report phase.
    // The host can cancel at that point, and nothing is generated then.
    rs.sim.ctrl.setI(ctrl::kProgram, program::kReport);
    DISPC(rs);
    if (rs.status() != 0) return false;
    DAYSIM(rs, 0);
    rs.io.rewind(rs.unitOf(files::kReportLibrary));
    rs.io.rewind(rs.unitOf(files::kReport));
    RPTGEN(rs);
    DAYSIM(rs, 1);
    rs.io.rewind(rs.unitOf(files::kReport));
    // Puts back the work-array top that the caller saved when the program ended, so the next
    // program does not start from whatever value the report step left.
    rs.sim.iax.setI(iax::kTop, rememberedTop);
    clearWorkArray(rs);
    return rs.status() == 0;
}

// Hourly-report step after program p.
bool hourlyReportStep(RunState& rs, std::int32_t p) {
    // Each program has its own mode word, for example word 146 for program 2. Mode 0 writes no
    // data files, 1 writes binary header and data files plus a shared titles file, and 2 writes
    // one formatted file.
    const int modeWord = 144 + p;
    const std::int32_t m = rs.sim.report.i(modeWord);
    const std::string base = projectFolder(rs) + runName(rs);
    if (m != 0) {
        // Failure to open the data files does not stop the run. The mode is set to 0 before USERPR
        // runs, a note goes to the listing, and the hourly report itself is still made.
        auto unable = [&](const std::string& why) {
            rs.sim.report.setI(modeWord, 0);
            listing(rs, " UNABLE TO OPEN ALL HOURLY DATA FILES FROM PROG " + i3(p));
            if (!why.empty()) messageLine(rs, why);
        };
        if (rs.spine.hourlyFileCounter >= 99) {
            unable("The hourly-data files of a run are numbered 01 ... 99; that number is used up.");
        } else {
            // The number is taken before the files are opened, so a failed attempt uses it up and
            // the next program gets a fresh one.
            const std::int32_t nn = ++rs.spine.hourlyFileCounter;
            const std::string NN = fortio::editI(nn, 2, 2);
            try {
                if (m == 1) {
                    openResult(rs, rs.unitOf(files::kHourlyHeaders), base + "_HourlyDataHeaders" + NN + ".BIN", Form::Unformatted);
                    openResult(rs, rs.unitOf(files::kHourlyData), base + "_HourlyData" + NN + ".BIN", Form::Unformatted);
                    // The titles file serves the whole run. It is opened by the first program that
                    // needs it and, unlike the header and data files, is not closed at the end of
                    // this step.
                    if (!rs.spine.titlesOpen) {
                        openResult(rs, rs.unitOf(files::kHourlyTitles), base + "_HourlyDataTitles.DAT", Form::Formatted);
                        rs.spine.titlesOpen = true;
                    }
                } else if (m == 2) {
                    // Program 2 with file number 3 writes a name ending in "_HourlyData2_03.DAT".
                    openResult(rs, rs.unitOf(files::kHourlyData),
                               base + "_HourlyData" + std::to_string(p) + "_" + NN + ".DAT", Form::Formatted);
                    listing(rs, " HOURLY DATA FILE " + i3(nn) + "FROM PROG " + i3(p));
                }
            } catch (const fortio::IoError& e) {
                unable(e.what());
            }
        }
    }
    rs.io.rewind(rs.unitOf(files::kHourly));
    rs.io.rewind(rs.unitOf(files::kReportLibrary));
    rs.sim.ctrl.setI(ctrl::kProgram, program::kHourlyReport);
    DISPC(rs);
    if (rs.status() != 0) return false;
    DAYSIM(rs, 0);
    USERPR(rs);
    DAYSIM(rs, 1);
    // Closed here because the next program opens the same units under new names.
    rs.io.close(rs.unitOf(files::kHourlyHeaders));
    rs.io.close(rs.unitOf(files::kHourlyData));
    rs.io.rewind(rs.unitOf(files::kHourly));
    clearWorkArray(rs);
    return rs.status() == 0;
}

namespace {

// The first standard-file record of a program that follows the first step:
// a later step naming the program gives it (the writer names them when a
// part is longer than its fixed length, as FUNCTION blocks make it), else the
// fixed distance from the first step's record.
std::int32_t chainedRecord(const ControlSteps& s, std::int32_t prog, std::int32_t fixed) {
    // The search begins at step 1 because step 0 is the program the chain started from. Steps with
    // a record number of zero or less are passed over.
    for (int k = 1; k < s.stepCount && k < kControlSteps; ++k)
        if (s.program[static_cast<std::size_t>(k)] == prog && s.standardRecord[static_cast<std::size_t>(k)] > 0)
            return s.standardRecord[static_cast<std::size_t>(k)];
    return fixed;
}

// Prepares the run, then loops over the programs. Each pass positions the input files, runs one
// program, makes its reports and picks the successor. An early return leaves the status as the
// verdict that runSim hands on and finishRun acts upon.
void kelvosimBody(RunState& rs) {
    auto& ctrl = rs.sim.ctrl;
    INITIALSIM(rs);
    VERSION(ctrl.w(ctrl::kVersionTag));
    ctrl.setI(ctrl::kProgram, program::kLoads);
    ctrl.setI(ctrl::kMessageCount, 0);
    INIT0(rs, 0);
    if (rs.status() != 0) return;

    if (readControl(rs)) {
        const auto& s = rs.spine.steps;
        if (s.stepCount == 0) return;  // nothing asked: finished
        checkRestartFiles(rs);
    }
    // Covers both a control file that could not be read and restart files that are incomplete,
    // since each of them writes messages.
    if (ctrl.i(ctrl::kMessageCount) != 0) {
        MESSAGEBOX(rs, "Errors while preparing for simulation - ABORTING", "Kelvosim Errors");
        rs.setStatus(wctrl::kErrors);  // nothing was simulated: not a success
        return;
    }

    const auto& s = rs.spine.steps;
    clearWorkArray(rs);
    std::int32_t prog = s.program[0];
    const std::int32_t S = s.standardRecord[0];
    if (prog < 1 || prog > ctrl::kPrograms || S < 1) {
        MSGSIM(rs, -1);
        messageLine(rs, "The control file's first step (program " + std::to_string(prog) + ", standard-file record " +
                            std::to_string(S) + ") names no program of this engine.");
        return;
    }
    // A run that starts with LOADS goes on to the later programs by itself. Any other first step
    // runs alone.
    bool chainHvac = prog == program::kLoads;
    bool chainEcon = false;
    ctrl.setI(ctrl::kUnitsSwitch, s.unitsSwitch[0]);
    // SOLAR has no case of its own in the switch below, so this pass does no simulation. The
    // replacement comes after chainHvac is settled and before the choice of saveFiles.
    if (prog == program::kReport) prog = program::kSolar;
    std::int32_t R = S;
    std::int32_t saveFiles = 1;
    // Files need not be saved when the control file does not ask for it, the first program is not
    // LOADS, and the second step names no later program.
    if (s.keepFiles == 0 && prog != program::kLoads && s.program[1] <= prog) saveFiles = 0;
    ctrl.setI(ctrl::kSaveFiles, saveFiles);

    // The chain flags allow three passes at most: LOADS, HVAC and ECONOMICS. The bound of 8 guards
    // against a change that would make the loop endless.
    LoopBound programs("program chain", 8);
    for (;;) {
        programs.tick();
        // Start of a program.
        ctrl.setI(ctrl::kMessageCount, 0);
        ctrl.setI(ctrl::kProgram, prog);
        const int stdUnit = rs.unitOf(files::kStandard);
        // Record numbers count from 1, so R - 1 records are skipped to stand in front of record R.
        const bool stdOk = skipRecords(rs, stdUnit, R - 1);
        const int dsn = rs.unitOf(files::kDesign);
        rs.io.rewind(dsn);
        // Economics data are read from the fourth design record onward.
        if (prog == program::kEconomics) skipRecords(rs, dsn, 3);
        rs.io.rewind(rs.unitOf(files::kLoadsHandover));
        rs.io.rewind(rs.unitOf(files::kSystemsHandover));
        rs.io.rewind(rs.unitOf(files::kPlot));
        openProgramFiles(rs, prog);
        rs.io.rewind(rs.unitOf(files::kWeather));
        rs.sim.weath.setI(wth::kBlock, 0);
        // Clears the flags left by the previous program, so its report requests are not carried
        // over to this one.
        ctrl.clear(ctrl::kReportFlag, ctrl::kWord6);
        DAYSIM(rs, 0);
        rs.sim.ppdat0.setI(ppdat0::kProgram, prog);
        rs.sim.report.setI(report::kRunningProgram, prog);

        if (!stdOk) {
            MSGSIM(rs, -1);
            messageLine(rs, "The standard file " + rs.io.fileName(stdUnit) + " ends before record " + std::to_string(R) +
                                ", where the data of the " + trimmedName(rs, prog) + " program begin.");
            return;
        }
        switch (prog) {
        case program::kHvac:
            ++rs.spine.programsRun;
            SYSTEM(rs);
            DISPC(rs);
            break;
        case program::kEconomics:
            ECON(rs);
            // A run without economics data has no economics results.
            if (rs.eco.hasData) ++rs.spine.programsRun;
            break;
        case program::kLoads: {
            // The host sees the program start (and may cancel) before the
            // standard file is read; then once per simulated day.
            DISPC(rs);
            // A host that cancels here leaves the switch with the status changed, and the test
            // after it ends the run before any report step.
            if (rs.status() != wctrl::kRunning) break;
            bool verifyOnly = false;
            LOADS(rs, &verifyOnly);
            ++rs.spine.programsRun;
            // A verification-only input ends normally: its report step runs
            // and no air-side program follows.
            if (verifyOnly) {
                chainHvac = false;
                chainEcon = false;
                ctrl.setI(ctrl::kReportFlag, 1);
            }
            break;
        }
        default: break;  // PLANT, REPORT, HOURLY-REP and SOLAR have nothing to run here
        }
        // Read after SYSTEM has run, so that a value in this report entry can still call off the
        // economics program scheduled before the pass.
        if (prog == program::kHvac && rs.sim.report.i(report::entry(15, 2)) != 0) chainEcon = false;

        if (rs.status() != 0) return;
        // Saved before the clearing and DAYSIM that follow, because reportStep has to restore this
        // value.
        const std::int32_t top = rs.sim.iax.i(iax::kTop);
        clearWorkArray(rs);
        DAYSIM(rs, 1);
        // Reports come before the next program is chosen, since openProgramFiles closes the report
        // and hourly units at the start of the next pass.
        if (ctrl.i(ctrl::kReportFlag) != 0 && !reportStep(rs, top)) return;
        if (ctrl.i(ctrl::kHourlyFlag) != 0 && !hourlyReportStep(rs, prog)) return;

        if (rs.status() != 0) return;
        if (chainHvac) {
            chainHvac = false;
            prog = program::kHvac;
            // With the first step at record 1 and no later step naming a record, HVAC starts at
            // record 43 and economics at record 122.
            R = chainedRecord(s, prog, S + 42);
            chainEcon = true;
        } else if (chainEcon) {
            chainEcon = false;
            prog = program::kEconomics;
            R = chainedRecord(s, prog, S + 121);
        } else {
            break;
        }
    }
    if (rs.spine.programsRun == 0 && rs.status() == wctrl::kRunning) {
        // Steps were asked for and none of them simulated anything.
        ctrl.setI(ctrl::kProgram, 0);
        MSGSIM(rs, -1);
        messageLine(rs, "No simulation program ran: the run has no results.");
    }
}

}  // namespace

std::string projectFolder(const RunState& rs) {
    return zqText(rs, zqfile::kProjectFolder, rs.sim.zqfile.i(zqfile::kProjectFolderLen));
}
std::string engineFolder(const RunState& rs) {
    return zqText(rs, zqfile::kEngineFolder, rs.sim.zqfile.i(zqfile::kEngineFolderLen));
}
std::string runName(const RunState& rs) { return zqText(rs, zqfile::kRunName, rs.sim.zqfile.i(zqfile::kRunNameLen)); }
// No length is stored for this path, so its end is found by stripping the padding. The three texts
// above are cut by their stored lengths instead.
std::string weatherPath(const RunState& rs) {
    std::string s = rs.sim.zqfile.txt(zqfile::kWeatherPath, zqfile::kTextWords);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Writes one of the four host texts: A the engine folder, B the project folder, C the run file and
// D the weather file, as SETUP reads them. A letter outside A to D or a text over 256 characters
// throws before anything is changed.
void setHostText(RunState& rs, int which, const std::string& text) {
    const int idx = which - 'A';
    if (idx < 0 || idx > 3) throw BadPointer("host text", which, 'A', 'D');
    if (text.size() > 256) throw BadPointer("host text length", static_cast<std::int64_t>(text.size()), 0, 256);
    // Rounded up to whole words: 10 characters take 3 words, and hostText strips the two padding
    // characters again.
    const int words = static_cast<int>((text.size() + 3) / 4);
    const int first = zqargs::kTextA + zqargs::kTextWords * idx;
    // The whole field is cleared first, so a shorter text does not keep the tail of a longer one.
    rs.sim.zqargs.clear(first, first + zqargs::kTextWords - 1);
    rs.sim.zqargs.setTxt(first, zqargs::kTextWords, text);
    rs.sim.zqargs.setI(zqargs::kLenA + idx, words);
}

void initSim(RunState& rs) {
    rs.sim.report.setI(report::kRunningProgram, 0);
    rs.sim.zqargs.clear(1, 5);
}

// Stores the run's names and opens every unit needed before the first program. Folder and file
// names are joined without a separator, so both folder texts must end with one.
void SETUP(RunState& rs) {
    auto& z = rs.sim.zqfile;
    const std::string project = hostText(rs, zqargs::kTextB, zqargs::kLenB);
    const std::string engineDir = hostText(rs, zqargs::kTextA, zqargs::kLenA);
    const std::string runFile = hostText(rs, zqargs::kTextC, zqargs::kLenC);
    const std::string weather = hostText(rs, zqargs::kTextD, zqargs::kLenD);
    // The run name is the run file less its last extension: a project
    // "Office v1.2" writes "Office v1.2 - Baseline Design.STD".
    const std::size_t dot = runFile.rfind('.');
    // The host has to pass the extension: without it, a name such as "Office v1.2" would lose its
    // ".2".
    const std::string run = dot == std::string::npos ? runFile : runFile.substr(0, dot);
    z.setTxt(zqfile::kProjectFolder, zqfile::kTextWords, project);
    z.setTxt(zqfile::kEngineFolder, zqfile::kTextWords, engineDir);
    z.setTxt(zqfile::kWeatherPath, zqfile::kTextWords, weather);
    z.setTxt(zqfile::kRunName, zqfile::kTextWords, run);
    z.setI(zqfile::kProjectFolderLen, static_cast<std::int32_t>(project.size()));
    z.setI(zqfile::kEngineFolderLen, static_cast<std::int32_t>(engineDir.size()));
    z.setI(zqfile::kRunNameLen, static_cast<std::int32_t>(run.size()));

    const std::string base = project + run;
    // Holds the name being opened at the moment, so that the handler below can say which file
    // failed.
    std::string current;
    try {
        current = base + ".SIM";
        // Opened first because the handler writes its error text to the listing.
        openResult(rs, rs.unitOf(files::kListing), current, Form::Formatted, fortio::Carriage::Asa);
        current = base + ".LOG";
        {
            OpenOptions o;
            o.file = current;
            // The log is appended to, and under its final name, so entries of earlier runs remain
            // and a failed run is recorded too.
            o.status = Status::Unknown;
            o.position = fortio::Position::Append;
            rs.io.open(files::kLogUnit, o);
        }
        // Input files must already exist and are opened for reading only.
        auto openOld = [&](int slot, const std::string& name) {
            current = name;
            OpenOptions o;
            o.file = name;
            o.status = Status::Old;
            o.form = Form::Unformatted;
            o.action = fortio::Action::Read;
            rs.io.open(rs.unitOf(slot), o);
        };
        openOld(files::kStandard, base + ".STD");
        openOld(files::kControl, base + ".CTL");
        openOld(files::kWeather, weather);
        current = base + ".DSN";
        {
            // Opened in place, without the temporary name, because a restarted run must find the
            // design records an earlier run left there.
            OpenOptions o;
            o.file = current;
            o.status = Status::Unknown;
            o.form = Form::Unformatted;
            rs.io.open(rs.unitOf(files::kDesign), o);
        }
        current = "LOADS hand-over scratch file";
        openScratch(rs, rs.unitOf(files::kLoadsHandover));
        current = "SYSTEMS hand-over scratch file";
        openScratch(rs, rs.unitOf(files::kSystemsHandover));
        current = base + ".PLO";
        openResult(rs, rs.unitOf(files::kPlot), current, Form::Unformatted);
        openOld(files::kReportLibrary, engineDir + "HDRFIL.BIN");
    } catch (const fortio::IoError&) {
        listing(rs, " ERROR: Cannot open a required file: ");
        listing(rs, " " + current);
        listing(rs, " It does not exist or is in use. Correct this and retry.");
        MESSAGEBOX(rs,
                   "ERROR: Cannot open a required file \n\r\n\r" + current +
                       "\n\r\n\rIt does not exist or is in use.  Please correct this problem and retry",
                   kSetupCaption);
        // This status makes runSim skip Kelvosim and go straight to finishRun.
        rs.setStatus(wctrl::kErrors);
        return;
    }
    for (int slot : {files::kListing, files::kDesign, files::kLoadsHandover, files::kSystemsHandover, files::kPlot})
        rs.io.rewind(rs.unitOf(slot));
}

// Resets what belongs to one run of the program chain and brackets it with start and end entries
// in the log. The start time is stored just before the body so that the elapsed time covers the
// simulation and not SETUP.
void Kelvosim(RunState& rs) {
    rs.spine.steps = ControlSteps{};
    rs.spine.hourlyFileCounter = 0;
    rs.spine.titlesOpen = false;
    rs.setStatus(wctrl::kRunning);
    runLog(rs, "");
    runLog(rs, "Start Kelvosim : Storage capacity = " + fortio::editI(rs.sim.iax.i(iax::kCapacity), 8));
    rs.sim.runStart = CPUTIM(rs);
    runGuarded(rs, [&] { kelvosimBody(rs); });
    runLog(rs, "End   Kelvosim : Total elapsed time of " + fortio::editF(elapsedSince(rs, rs.sim.runStart), 8, 1) +
                   " seconds");
}

// Reports the current program, day type and date to the host and takes its answer. A zero callback
// word means the host did not ask for progress, and nothing is called. Callers must test the
// status afterwards, as a cancellation is passed on in no other way.
void DISPC(RunState& rs) {
    // The status is left as it is: an error set earlier in the day must not be
    // erased by the progress call.
    std::int32_t dayType = rs.sim.time.i(time_::kDayType);
    // HOLIDA stores design days 1 and 2 as types 9 and 10; the host sees both as 0.
    if (dayType == 9 || dayType == 10) dayType = 0;  // design days
    const Word cell = rs.sim.zqargs.w(zqargs::kCallback);
    if (cell.i() == 0) return;
    const std::int32_t r = performcallback5(rs, cell, rs.sim.ctrl.i(ctrl::kProgram), dayType, rs.sim.time.i(time_::kMonth),
                                            rs.sim.time.i(time_::kDay), rs.sim.time.i(time_::kYear));
    // Any nonzero answer cancels, but only a run still in progress changes status, so an earlier
    // error is not replaced by a cancellation.
    if (r != 0 && rs.status() == wctrl::kRunning) rs.setStatus(wctrl::kCancelled);
}

// Runs a whole simulation and returns the final status, where kRunning means that it finished
// normally. The host block and callbacks are copied out before the reset and put back after it,
// because the host set them up beforehand.
std::int32_t runSim(RunState& rs) {
    // A fresh run: everything but the host block and the host's callbacks.
    const Block<zqargs::kSize> host = rs.sim.zqargs;
    const auto callbacks = rs.csupport.callbacks;
    rs.reset();
    rs.sim.zqargs = host;
    rs.csupport.callbacks = callbacks;

    rs.setStatus(wctrl::kRunning);
    rs.sim.wctrl.setI(wctrl::kQuiet, rs.sim.zqargs.i(zqargs::kQuiet));
    runGuarded(rs, [&] { SETUP(rs); });
    if (rs.status() == wctrl::kRunning) Kelvosim(rs);
    // Called after a failed SETUP as well, so that open units are closed and temporary files dealt
    // with.
    finishRun(rs);
    return rs.status();
}

// Closes all units before touching the files, since an open file cannot be renamed or removed on
// every platform.
void finishRun(RunState& rs) {
    for (int slot : {files::kListing, -1, files::kControl, files::kStandard, files::kDesign, files::kLoadsHandover,
                     files::kSystemsHandover, files::kPlot, files::kWeather, files::kReportLibrary, files::kReport,
                     files::kHourly}) {
        // The log has a fixed unit number and no slot, so -1 marks it in the list. Slots without a
        // unit are passed over.
        const int unit = slot < 0 ? files::kLogUnit : rs.unitOf(slot);
        if (unit > 0) rs.io.close(unit);
    }
    // Catches units outside the list, such as the hourly titles file.
    rs.io.closeAll();
    // A finished run's files take their final names. A run stopped on errors
    // or cancelled keeps only its listing (it says why the run stopped; the
    // log is written under its own name): its partial result files are
    // removed, so the last finished results of the run stay as they were.
    const bool finished = rs.status() == wctrl::kRunning;
    for (const auto& [tmp, name] : rs.spine.pendingRenames) {
        std::error_code ec;
        // The error-code forms are used so that a missing or locked file does not throw and keep
        // the remaining files from being handled.
        if (!std::filesystem::exists(tmp, ec)) continue;
        // The listing is recognised by the ending SETUP gives it; a change of that extension has
        // to be made here too.
        const bool listing = name.size() >= 4 && name.compare(name.size() - 4, 4, ".SIM") == 0;
        if (finished || listing)
            std::filesystem::rename(tmp, name, ec);
        else
            std::filesystem::remove(tmp, ec);
    }
    // Empties the list so that a second call has nothing left to rename or remove.
    rs.spine.pendingRenames.clear();
}

namespace {
std::unique_ptr<RunState>& exported() {
    static std::unique_ptr<RunState> rs;  // the library instance of the C exports (one run at a time)
    return rs;
}
}  // namespace

// Created at the first request and kept until the process ends, so all the C functions act on the
// same state.
RunState& exportedRunState() {
    auto& rs = exported();
    if (!rs) rs = std::make_unique<RunState>();
    return *rs;
}

}  // namespace engine

extern "C" {

// Gives the host the block to fill before RUN_SIM. Callbacks should be registered after this call,
// since it performs the same reset around which runSim has to save them. Exceptions must not cross
// the C boundary, so failure comes back as a null pointer.
std::int32_t* INIT_SIM(void) {
    try {
        engine::RunState& rs = engine::exportedRunState();
        rs.reset();
        engine::initSim(rs);
        return reinterpret_cast<std::int32_t*>(rs.sim.zqargs.data());
    } catch (...) {
        return nullptr;
    }
}

// An exception that escapes runSim is reported as the ordinary error status.
std::int32_t RUN_SIM(void) {
    try {
        return engine::runSim(engine::exportedRunState());
    } catch (...) {
        return engine::wctrl::kErrors;
    }
}

// Returns 0 when no function is given or registration fails; DISPC treats a 0 in the host block's
// callback word as no callback. The user pointer is stored as it is, so what it points to must
// stay valid as long as runs can call back.
std::int32_t KELVO_REGISTER_CALLBACK(KelvoProgressFn fn, void* user) {
    if (!fn) return 0;
    try {
        return engine::registerCallback(engine::exportedRunState(),
                                        [fn, user](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                                   std::int32_t e) { return fn(user, a, b, c, d, e); });
    } catch (...) {
        return 0;
    }
}

// A null function installs an empty handler, which removes the host's own. The text and caption
// pointers belong to the request, so a host that needs them after its function returns must copy
// them.
void KELVO_SET_MESSAGE_BOX(KelvoMessageBoxFn fn, void* user) {
    if (!fn) {
        platform::SetMessageBoxHandler({});
        return;
    }
    platform::SetMessageBoxHandler([fn, user](const platform::MessageBoxRequest& r) {
        return static_cast<int>(fn(user, r.text.c_str(), r.caption.c_str(), r.style));
    });
}

}  // extern "C"
