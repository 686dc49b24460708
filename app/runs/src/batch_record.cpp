// One record of a simulation batch and the result rows it appends.
#include "runs/batch_record.h"

#include "runs/batch_driver.h"

#include "batch_text.h"

#include "orlimo/orlimo.h"
#include "platform/file_exception.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "yieldset/yieldset.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace runs {

namespace {

using batch_detail::EqualNoCase;
using batch_detail::Format;

// The length test comes first because `s.size() - n` is unsigned and would wrap around for a
// string shorter than the tail.
bool EndsWithNoCase(const std::string& s, const char* tail) {
    const std::size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && EqualNoCase(s.substr(s.size() - n), tail);
}

// True just for a regular file, so a folder of that name does not count. The error_code overload
// turns a failed lookup into false instead of an exception.
bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// An empty folder means the current one and needs no work. The answer comes from is_directory and
// not from create_directories, which also returns false when the folder is already there.
bool MakeFolder(const std::string& folder) {
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

// The file name part of a path (after its last separator).
std::string FileNameOf(const std::string& path) {
    const std::size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// A type without a positive id counts as zero objects, so callers can test for a component with `>
// 0` without looking up the type first.
int ComponentCount(const char* type) {
    const int id = ZIV_GetDBComponentID(type);
    return id > 0 ? ZIV_GetNumObjects(id) : 0;
}

// Despite the name of the call, value is what it fills. A database name without a positive id
// leaves the text empty, and the caller gets no other sign of it.
std::string ReadBDText(const char* name, int object = -1) {
    std::string value;
    const long id = ZIV_GetDatabaseID(name);
    if (id > 0) ZIV_SetDataString(id, value, 1, 0, -1, object);
    return value;
}

// Gives 0 for an unknown name, which callers cannot tell from a stored 0. The object index counts
// from 0 where one is given, as in the run loop of ProcessSimulationRecord; -1 is passed when the
// caller names no object.
int ReadBDInt(const char* name, int object = -1) {
    int value = 0;
    const long id = ZIV_GetDatabaseID(name);
    if (id > 0) ZIV_SetDataInteger(id, &value, 0, -1, object);
    return value;
}

float ReadBDFloat(const char* name) {
    float value = 0;
    const long id = ZIV_GetDatabaseID(name);
    if (id > 0) ZIV_SetDataFloat(id, &value, 0);
    return value;
}

// An unknown name is skipped without a report, so a misspelt one shows up just as a value that was
// not stored.
void StoreBDText(const char* name, const std::string& value) {
    const long id = ZIV_GetDatabaseID(name);
    if (id > 0) Orbx_SetBDData(id, 3, value.c_str(), 0, -1, 7);
}

// Runs one writer's body in its guarded block: a token-file error is
// reported under the writer's title, a file error ends it quietly, any other
// error shows the writer's text; the file is closed in every case.
template <typename Body>
void GuardedWrite(BatchHost& host, util::CZqTextFile& file, const char* title, const char* unknown, Body body) {
    try {
        body();
        // Closing inside the try block sends an error raised while closing through the same
        // handlers as one raised while writing.
        file.Close();
    } catch (const util::CZqFileException& e) {
        file.Close();
        host.ReportFileException(e, title);
    } catch (const platform::FileException&) {
        file.Close();
    } catch (const std::exception&) {
        file.Close();
        host.Message(unknown, platform::MB_OK);
    }
}

constexpr const char* kContinueQuestion = "\n\nPress 'OK' to continue or 'Cancel' to abort all further batch processing.";

// The engine's end-use index of each CumCSV column (Cool .. AreaLt, Total).
constexpr int kCumColumnOrder[13] = {4, 5, 8, 3, 9, 10, 7, 6, 11, 2, 1, 0, 12};

}  // namespace

// Returns 0 with both outputs empty for "new", and 1 with a path otherwise. With root `C:\Proj\`,
// the bare name `Bldg` gives `C:\Proj\Bldg\Bldg.zq2`, a folder of its own, while `Sub\Bldg` gives
// `C:\Proj\Sub\Bldg.zq2` without an added folder. The root is joined directly, so it has to end
// with a separator.
int ResolveBatchProjectPath(const std::string& root, const std::string& nameIn, std::string& path,
                            std::string& projectName) {
    path.clear();
    projectName.clear();
    if (EqualNoCase(nameIn, "new")) return 0;
    std::string name = nameIn;
    // With one kind of separator left, the searches below need to look for the backslash alone.
    // The result therefore has backslashes, and ProcessSimulationRecord passes it through
    // BatchLocalPath before using it.
    for (char& c : name)
        if (c == '/') c = '\\';
    // A name given with its project extension resolves as without it.
    if (EndsWithNoCase(name, ".zq2")) name.resize(name.size() - 4);
    const std::size_t last = name.rfind('\\');
    if (last == std::string::npos) {
        projectName = name;
        path = root + name + "\\" + name + ".zq2";
        return 1;
    }
    projectName = name.substr(last + 1);
    const std::size_t first = name.find('\\');
    // A colon just before the first separator marks a drive: in `C:\x` the separator is at 2 and
    // name[1] is the colon. The test for 2 also keeps the index in range when there is little or
    // nothing before the separator.
    const bool drive = first >= 2 && name[first - 1] == ':';
    // A leading separator, which includes a network path beginning with two, is also taken as
    // complete, so the root is not put in front.
    const bool rooted = first == 0;
    path = (drive || rooted) ? std::string() : root;
    path += name + ".zq2";
    return 1;
}

// The code is the position in kNames, so the order of that table is fixed by its users:
// ProcessSimulationRecord simulates for 1 to 3, treats 2 and 3 as wizard steps, runs compliance
// for 4 and 5, and reports 6 as unrecognized. Code 0 saves the project without running anything.
int BatchAnalysisCode(const std::string& command) {
    static const char* const kNames[] = {"no", "Simulate", "SimWizard", "SimEEMs", "Compliance", "ECW"};
    for (int i = 0; i < 6; ++i)
        if (EqualNoCase(command, kNames[i])) return i;
    return 6;
}

// Cuts at the last dot of the whole string. Target paths built by ResolveBatchProjectPath end in
// ".zq2", so that dot is the one of the extension: `A.zq2` gives `A`, to which the writers add a
// run name such as " - Baseline Design".
std::string BatchRunBase(const std::string& targetPath) {
    const std::size_t dot = targetPath.rfind('.');
    return dot == std::string::npos ? targetPath : targetPath.substr(0, dot);
}

std::string BatchT24Path(const std::string& logPath) {
    // Only a dot inside the file name counts (a dotted folder is no extension).
    const std::size_t sep = logPath.find_last_of("\\/");
    // For `out/run.log` the dot lies behind the separator and the result is `out/run T24.csv`. For
    // `out.v2/run` it lies before it, so the name is kept whole and becomes `out.v2/run T24.csv`.
    const std::size_t dot = logPath.rfind('.');
    const bool hasDot = dot != std::string::npos && (sep == std::string::npos || dot > sep);
    return (hasDot ? logPath.substr(0, dot) : logPath) + " T24.csv";
}

// The return value is compared by both writers with the count they asked for; a different number
// is treated as no result.
int BatchHost::GetSingleResult(const std::string& listDir, const std::string& runBase, int resultId, float* values,
                               int count) {
    return KvR_GetSingleResult(listDir.c_str(), runBase.c_str(), resultId, values, count, "", "");
}

std::string BatchHost::LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // Fills the caller's own tm instead of the shared one that localtime returns.
    localtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%m/%d/%y @ %H:%M", &tm);
    return buf;
}

// Reads four groups of 13 values from the two T24 runs, scales them, adds 21 compliance results
// and appends one line to the file beside the log. Failures here do not become the record's error:
// missing runs and an open failure end the writer quietly, and write errors are left to
// GuardedWrite.
void WriteBatchT24Results(CBatchDriver& driver, const std::string& targetName, const std::string& targetPath) {
    BatchHost& host = driver.Host();
    // Progress lines are written just at a debug level above 0. A true result from Log asks for an
    // abort, which is passed on to the driver.
    auto step = [&](const char* text) {
        if (driver.DebugLevel() > 0 && driver.Log(text, 0)) driver.SetAbort(1);
    };
    const std::string engine = host.EngineFolder();
    const std::string base = BatchRunBase(targetPath);
    step("     storing T24CSV output data");
    // Row 2 * b + g holds building b (0 proposed, 1 standard) and energy g (0 electric, 1 fuel).
    // This gives the order proposed electric, proposed fuel, standard electric, standard fuel,
    // which the header's column groups follow.
    float values[4][13];
    bool ok[4] = {false, false, false, false};
    for (int b = 0; b < 2; ++b) {
        const std::string run = base + (b == 0 ? " - T24 Proposed Building" : " - T24 Standard Building");
        // The skipped building's two rows stay unset here with ok false; the scaling loop below
        // fills them before they are written.
        if (!Exists(run + ".srp")) continue;
        for (int g = 0; g < 2; ++g) {
            float* v = values[2 * b + g];
            for (int i = 0; i < 13; ++i) v[i] = -99999.0f;
            ok[2 * b + g] = host.GetSingleResult(engine, run, g == 0 ? 2305005 : 2306005, v, 13) == 13;
        }
    }
    // Without a single complete group no line is added, and the file is not even created. This
    // return also leaves out the closing progress line.
    if (!ok[0] && !ok[1] && !ok[2] && !ok[3]) return;
    const float electric = 10.239f;
    // Even rows are electric and odd rows fuel. An electric 100 becomes 1023.9 and a fuel 50000
    // becomes 50. A group that was not read in full gets -999 in its 13 places, which keeps the
    // later columns in position.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 13; ++i) {
            if (!ok[k])
                values[k][i] = -999.0f;
            else if (k % 2 == 0)
                values[k][i] = values[k][i] * electric;
            else
                values[k][i] = static_cast<float>(values[k][i] * 0.001);
        }
    // The order is that of the header's last 21 columns: ten proposed values ending in their
    // total, ten for the standard building in the same sequence, then the margin. Moving a name
    // here without the header would put values under the wrong title.
    static const char* const kCompliance[21] = {
        "prvHtgEnergyUse",        "prvClgEnergyUse",    "prvFanEnergyUse",     "prvHeatRejectEnergyUse",
        "prvPumpEnergyUse",       "prvDHWEnergyUse",    "prvLtgEnergyUse",     "prvEquipEnergyUse",
        "prvRefProcEnergyUse",    "prvPropTotEnergyUse", "brvHtgEnergyUse",    "brvClgEnergyUse",
        "brvFanEnergyUse",        "brvHeatRejectEnergyUse", "brvPumpEnergyUse", "brvDHWEnergyUse",
        "brvLtgEnergyUse",        "brvEquipEnergyUse",  "brvRefProcEnergyUse", "brvBdgtTotEnergyUse",
        "brvTotalDifference"};
    // The path depends on the log and not on the project, so records that share a log gather their
    // lines in one file.
    const std::string path = BatchT24Path(driver.LogPath());
    util::CZqTextFile file;
    // This has to be asked before Open, because opening in write mode creates the file. The answer
    // picks the mode and also decides whether the header lines are written.
    const bool existed = Exists(path);
    // An open failure ends this writer quietly; the record goes on.
    if (!file.Open(path, existed ? util::CZqTextFile::modeAppend : util::CZqTextFile::modeWrite)) return;
    GuardedWrite(host, file, "Hourly Results Storage File Error", "Unknown error writing Hourly Results Storage file", [&] {
        if (!existed) {
            file.WriteLine(",PROPOSED Building,,,,,,,,,,,,,PROPOSED Building,,,,,,,,,,,,,STANDARD/BUDGET Building,,,,,,,,,,,,,"
                           "STANDARD/BUDGET Building,,,,,,,,,,,,,PROPOSED Source Energy,,,,,,,,,,STANDARD/BUDGET Source "
                           "Energy,,,,,,,,,,OVERALL");
            // The second and third header lines both have 73 columns after the run name: 4 x 13
            // energy values, 2 x 10 source energy values and one margin.
            std::string h2;
            for (const char* word : {"Elec", "Fuel", "Elec", "Fuel"})
                for (int i = 0; i < 13; ++i) h2 += std::string(",") + word;
            for (int i = 0; i < 20; ++i) h2 += ",kBtu/SF-yr";
            file.WriteLine(h2 + ",COMPLIANCE");
            std::string h3 = "RunName";
            for (int k = 0; k < 4; ++k)
                h3 += ",Lights,TaskLt,MiscEq,SpcHeat,SpcCool,HtReject,PumpsAux,VentFans,Refrig,HPSupp,DHW,Ext,TOTAL";
            for (int k = 0; k < 2; ++k) h3 += ",SpcHeat,SpcCool,Fans,HtReject,Pumps,DHW,Lights,Recept,Process,TOTAL";
            file.WriteLine(h3 + ",MARGIN");
        }
        // The line's blanks stand before the first value and before each
        // group's total (the 13th, 26th, 39th and 52nd values).
        std::string line = targetName + ",";
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 13; ++i)
                line += Format((k == 0 && i == 0) || i == 12 ? " %.3f," : "%.3f,", static_cast<double>(values[k][i]));
        for (int i = 0; i < 21; ++i) {
            float value = 0;
            // A result that is not available is written as 0.00, unlike the -999 of a missing
            // energy group, so the two cases look different in the file.
            if (!host.ComplianceResult(kCompliance[i], value)) value = 0;
            line += Format("%.2f,", static_cast<double>(value));
        }
        file.WriteLine(line);
    });
    step("     finished storing T24CSV data");
}

// Appends one line of 59 columns for the baseline run: six texts, the area and four groups of 13
// values. A missing file name or an open failure is set as the record's error, which
// ProcessSimulationRecord then reports in its last step. Overwriting that error is possible here
// because the caller starts this writer just when none is set.
void WriteBatchCumCSVResults(CBatchDriver& driver, int recordLine, const std::string& targetPath) {
    BatchHost& host = driver.Host();
    auto step = [&](const char* text) {
        if (driver.DebugLevel() > 0 && driver.Log(text, 0)) driver.SetAbort(1);
    };
    step("     storing CumCSV output data");
    if (driver.ResultsPath().empty()) {
        driver.RecordError() =
            Format("CumCSV output spcified but no CSV output filename was provided (record %d).", recordLine);
        return;
    }
    const std::string path = BatchLocalPath(driver.ResultsPath());
    util::CZqTextFile file;
    const bool existed = Exists(path);
    if (!file.Open(path, existed ? util::CZqTextFile::modeAppend : util::CZqTextFile::modeWrite)) {
        driver.RecordError() = Format("Record %d Error:  Unable to open CSV output file:\n   %s", recordLine, path.c_str());
        return;
    }
    GuardedWrite(host, file, "Batch Output CSV File Error", "Unknown error writing Batch Output CSV file", [&] {
        if (!existed)
            file.WriteLine(
                "Date-Time,Zq2Name,Name,Region,State,City,Sqft,Cool EE,HtRjct EE,Refrig EE,Heat EE,HPSup EE,HotH2O EE,"
                "Vent EE,Pump EE,ExtUse EE,Misc EE,TaskLt EE,AreaLt EE,Total EE,Cool GE,HtRjct GE,Refrig GE,Heat GE,"
                "HPSup GE,HotH2O GE,Vent GE,Pump GE,ExtUse GE,Misc GE,TaskLt GE,AreaLt GE,Total GE,Cool ED,HtRjct ED,"
                "Refrig ED,Heat ED,HPSup ED,HotH2O ED,Vent ED,Pump ED,ExtUse ED,Misc ED,TaskLt ED,AreaLt ED,Total ED,"
                "Cool GD,HtRjct GD,Refrig GD,Heat GD,HPSup GD,HotH2O GD,Vent GD,Pump GD,ExtUse GD,Misc GD,TaskLt GD,"
                "AreaLt GD,Total GD");
        // Without wizard data the four wizard texts stay empty and the area is 0, so the line
        // keeps its number of columns.
        const bool wizard = ComponentCount("MainWiz") > 0;
        const std::string texts[6] = {host.LocalTimeText(),
                                      FileNameOf(targetPath),
                                      wizard ? ReadBDText("MainWiz:Name") : std::string(),
                                      wizard ? ReadBDText("MainWiz:Coverage") : std::string(),
                                      wizard ? ReadBDText("MainWiz:State") : std::string(),
                                      wizard ? ReadBDText("MainWiz:Location") : std::string()};
        const float area = wizard ? ReadBDFloat("MainWiz:CalcSiteArea") : 0.0f;
        std::string baseline = wizard ? ReadBDText("MainWiz:BaselineEEMName") : std::string();
        // The name is part of the result files' name, so an unnamed baseline must fall back to the
        // name used for its run. For `A.zq2` the run read is `A - Baseline Design`.
        if (baseline.empty()) baseline = "Baseline Design";
        const std::string run = BatchRunBase(targetPath) + " - " + baseline;
        const std::string engine = host.EngineFolder();
        // The count is both the number of values requested and the number that must come back. The
        // factor is applied to the whole group, its total included.
        struct Group {
            int id, count;
            double factor;
        };
        // The order matches the header's column groups EE, GE, ED and GD. The last two deliver 12
        // values without a total, which is added up below.
        static const Group kGroups[4] = {
            {2305005, 13, 0.001}, {2306005, 13, 0.000001}, {2305185, 12, 1.0}, {2306185, 12, 0.001}};
        std::string line;
        // The quotes keep a text that contains a comma in one column. The last text already leaves
        // a comma behind it, so the area follows without one, and the later values bring their own
        // in front.
        for (const std::string& t : texts) line += "\"" + t + "\",";
        line += Format("%g", static_cast<double>(area));
        for (const Group& g : kGroups) {
            float v[13];
            for (float& x : v) x = -99999.0f;
            const bool read = host.GetSingleResult(engine, run, g.id, v, g.count) == g.count;
            if (read) {
                if (g.count == 12) {
                    // The total goes to slot 12, where the groups of 13 carry theirs, so the
                    // column order fits both kinds. It is summed before scaling. Float sums depend
                    // on the order of adding, so running the loop the other way could change the
                    // last digits.
                    float sum = 0;
                    for (int i = 11; i >= 0; --i) sum += v[i];
                    v[12] = sum;
                }
                if (g.factor != 1.0)
                    for (float& x : v) x = static_cast<float>(x * g.factor);
            } else {
                // A failed read may have filled part of the array, so it is reset as a whole. The
                // marker -99999 is written unscaled.
                for (float& x : v) x = -99999.0f;
            }
            // The engine's order differs from the header's: the first column, Cool, takes v[4],
            // the second v[5], and the total v[12] stays last.
            for (int c : kCumColumnOrder) line += Format(",%g", static_cast<double>(v[c]));
        }
        file.WriteLine(line);
    });
    step("     finished storing CumCSV data");
}

// Takes one record through project set-up, modifications, saving, simulation and result writing.
// The numbered steps share the record's error and the driver's abort flag: a failing step only
// notes its error, and later steps test both and skip themselves. Apart from the hand-over to the
// cluster, control reaches step 16, where the totals are booked and the user is asked.
void ProcessSimulationRecord(CBatchDriver& driver, const BatchSimulationRecord& record) {
    BatchHost& host = driver.Host();
    // A reference into the driver, not a copy: an error set by WriteBatchCumCSVResults is seen
    // here in step 16, and the driver still holds the text after the return.
    std::string& error = driver.RecordError();
    error.clear();
    const int n = record.recordLine;
    auto log = [&](const std::string& text, int steps) {
        if (driver.Log(text, steps)) driver.SetAbort(1);
    };
    auto step = [&](const char* text) {
        if (driver.DebugLevel() > 0) log(text, 0);
    };
    // The first error of a record is the one reported.
    auto fail = [&](const std::string& text) {
        if (error.empty()) error = text;
    };
    // Asked anew at each use, since a log call may set the abort flag in the middle of a step.
    auto stopped = [&] { return driver.Aborted() || !error.empty(); };
    int succeeded = 0, failed = 0, aborted = 0;

    // 1.
    log("----------", 0);
    log(Format("Beginning processing of record %d of %d...", driver.ProcessedRecords(), driver.ActiveRecords()), 0);
    if (!record.target.empty()) log("   " + record.target, 0);
    // 2.
    const int code = BatchAnalysisCode(record.analysis);
    // The record is not left at once; the error is noted, and the steps that test it, among them
    // modification, saving and simulation, are skipped.
    if (code == 6)
        fail(Format("Error in final section record %d:  Unrecognized Analysis command '%s'", n,
                    record.analysis.c_str()));
    // Codes 2 and 3 need the wizard data whatever the record's flag says; with another command the
    // flag alone decides.
    const bool wizardStep = record.wizardFlag > 0 || code == 2 || code == 3;
    // 3.
    log("", 1);
    // 4.
    std::string targetPath, targetName;
    ResolveBatchProjectPath(driver.ProjectsRoot(), record.target, targetPath, targetName);
    targetPath = BatchLocalPath(targetPath);
    const std::string targetFolder = BatchFolderOf(targetPath);
    // A runner may refuse a target it cannot hand on (the cluster's tables
    // hold no tab or line end); nothing is then copied, opened or created.
    std::string refusal;
    // A target without a path is not shown to the host, since step 6 reports it. The flag is kept
    // apart from the error text because steps 5 and 6 must tell a refusal from other errors.
    const bool refused = !targetPath.empty() && !host.AcceptsTarget(targetPath, refusal);
    if (refused) fail(Format("Error in final section record %d:  %s", n, refusal.c_str()));
    // 5.
    std::string sourcePath, sourceName;
    {
        const std::string& source = record.source;
        const std::size_t sep = source.find_last_of("\\/");
        const std::size_t dot = source.rfind('.');
        const bool extension = dot != std::string::npos && (sep == std::string::npos || dot > sep);
        // A source with an extension other than .zq2 is a file to be copied: `proto.inp` is one,
        // while `Base`, `Base.zq2` and `Sub.v2\Base` are resolved as projects, the last because
        // its dot belongs to the folder.
        if (extension && !EqualNoCase(source.substr(dot), ".zq2")) {
            // A relative file name is taken in the directives folder.
            std::string file = BatchLocalPath(source);
            if (!IsAbsoluteBatchPath(source)) file = BatchLocalPath(driver.DirectivesFolder()) + file;
            if (!Exists(file)) {
                fail(Format("Error in final section record %d:  Non-.ZQ2 existing project not found:\n   %s\n"
                            "This entry must be in the form of a full path and filename.",
                            n, file.c_str()));
            } else if (!targetPath.empty() && !refused) {
                // The copy keeps its own extension beside the target (an
                // input file copied under the project's extension could not
                // be opened as what it is); the save writes the project.
                const std::string copy = BatchRunBase(targetPath) + BatchLocalPath(source.substr(dot));
                std::error_code ec;
                // The prototype may already be the file beside the target. Copying a file onto
                // itself fails, so that case is found first and counts as copied.
                const bool same = Exists(copy) && std::filesystem::equivalent(file, copy, ec);
                // Must be determined before the copy is made; afterwards the file exists in either
                // case and the log line could not tell a replacement from a new file.
                const bool replacing = Exists(copy) && !same;
                bool copied = same;
                if (!same && MakeFolder(targetFolder))
                    copied = std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing,
                                                        ec);
                if (!copied)
                    fail(Format("Error in final section record %d:  Unable to copy prototype file:\n   %s\nto:\n   %s",
                                n, file.c_str(), copy.c_str()));
                else if (replacing)
                    log("   replaced existing file " + copy, 0);
                // From here on the copy stands as the record's source, so step 6 opens it and the
                // prototype itself is left untouched.
                sourcePath = copy;
                sourceName = targetName;
            }
        } else {
            // For the source "new" the path stays empty, which is how step 6 knows to create a
            // project instead of opening one.
            ResolveBatchProjectPath(driver.ProjectsRoot(), source, sourcePath, sourceName);
            sourcePath = BatchLocalPath(sourcePath);
        }
    }
    // 6.
    if (refused) {
        // Reported above.
    } else if (targetPath.empty()) {
        // This is the case of a target called "new", the one name for which
        // ResolveBatchProjectPath gives no path.
        fail(Format("Error in final section record %d:  New / Save As project or file name must be specified", n));
    } else if (!sourcePath.empty() && !Exists(sourcePath)) {
        fail(Format("Error in final section record %d:  Existing project file not found\n   %s", n,
                    sourcePath.c_str()));
    } else if (sourcePath.empty()) {
        // The mode is set before the project is created: 1 when wizard steps follow, 2 otherwise.
        host.SetNewProjectMode(wizardStep ? 1 : 2);
        step("     calling:   pZqDoc->InitializeProjectAndVetraData()");
        if (!host.InitNewProject(targetName, targetFolder))
            fail(Format("Error in final section record %d:  Unable to create new project\n   %s", n,
                        targetPath.c_str()));
        step("     back from: pZqDoc->InitializeProjectAndVetraData()");
    } else {
        step("     calling:   AfxGetApp()->OpenDocumentFile()");
        if (!host.OpenDocumentFile(sourcePath))
            fail(Format("Error in final section record %d:  Error opening project\n   %s", n, sourcePath.c_str()));
        step("     back from: AfxGetApp()->OpenDocumentFile()");
    }
    // 7.
    if (!driver.Aborted()) {
        // Tested even after a successful open or creation, as the steps below write to the project
        // component. The error is tested again for the next block because this check may have set
        // it.
        if (error.empty() && ComponentCount("Project") < 1)
            fail(Format("Error in final section record %d:  Project component does not exist", n));
        if (error.empty() && !targetName.empty()) {
            // The project may have been opened from a source of another name. The wizard's copy of
            // the name matters too, as WriteBatchCumCSVResults reads its Name column from there.
            StoreBDText("Project:Name", targetName);
            if (ComponentCount("MainWiz") > 0) StoreBDText("MainWiz:Name", targetName);
        }
    }
    // 8.
    log("", 3);
    // 9.
    if (!stopped() && !EqualNoCase(record.ruleset, "unchanged")) {
        // The folder and the ruleset name are joined directly, so CompliancePath has to end with a
        // separator.
        const std::string file = BatchLocalPath(host.CompliancePath() + record.ruleset + ".bin");
        std::string why;
        if (!Exists(file))
            fail(Format("Error in final section record %d:  Compliance ruleset file not found\n   %s", n, file.c_str()));
        else if (!host.LoadComplianceRuleset(record.ruleset, file, why))
            fail(Format("Error in final section record %d:  Unable to load compliance ruleset\n   %s\n%s", n,
                        file.c_str(), why.c_str()));
    }
    // 10.
    CBatchRunModData& mods = driver.ModData();
    // These three record what has happened to the saved project and are used in step 13 to decide
    // whether another save is needed.
    bool wizardSaved = false, reopened = false, vetraApplied = false;
    if (!stopped() && (mods.NumOrlimoTables() > 0 || wizardStep)) {
        const int wizardType = ComponentCount("MainWiz") > 0 ? ReadBDInt("MainWiz:WizardType") : 0;
        step("     initializing wizard data via InitBuildingWizard()");
        // Has to run before the Orlimo tables are applied, and does so even without a wizard step
        // when such tables exist.
        host.InitBuildingWizard(targetName.empty() ? sourceName : targetName, wizardType);
        if (code == 3) {
            step("     initializing EEM wizard data via InitEEMWizard()");
            host.InitEEMWizard();
            std::string message;
            if (!host.ValidateEEMRuns(message))
                fail(Format("Error in final section record %d:  %s", n, message.c_str()));
        }
        step("     back from wizard initialization");
        for (int i = 0; i < mods.NumOrlimoTables() && error.empty(); ++i) {
            // A table without an entry in the record counts as -1, which means that it is not
            // applied. With three tables and the rows {2}, the first table uses row 2 and the
            // other two are skipped.
            const int row = i < static_cast<int>(record.orlimoRows.size()) ? record.orlimoRows[i] : -1;
            if (row == -1) continue;
            std::string why;
            if (!mods.ApplyOrlimoMods(i, row, why))
                fail(Format("Error in final section record %d:  %s (Orlimo mod table %d)", n,
                            why.empty() ? "Unknown Orlimo data setting error" : why.c_str(), i + 1));
        }
        step("     back from applying Orlimo mods");
        if (wizardStep && error.empty()) {
            for (const char* list : {"WizardInput", "PostWizardInput", "WizardToProject"}) {
                const std::string text = std::string("     evaluating wizard rulelist: ") + list;
                step(text.c_str());
                host.EvalRuleList(list);
            }
            step("     performing post wizard tweaks");
            host.PerformPostWizardTweaks();
            // The runs were checked before the mods; the tables and rulelists may have changed
            // them since, so they are checked again before saving.
            if (code == 3) {
                step("     performing post wizard tweaks");
                std::string message;
                if (!host.ValidateEEMRuns(message))
                    fail(Format("Error in final section record %d:  %s", n, message.c_str()));
            }
            MakeFolder(targetFolder);
            step("     saving project files");
            if (!host.SaveProject(targetPath, false))
                fail(Format("Error in final section record %d:  Unable to save project\n   %s", n, targetPath.c_str()));
            host.SetDocumentPath(targetPath);
            // Set even if the save failed. Step 13 does not go by this flag alone, as it also
            // tests the error that the failure left.
            wizardSaved = true;
        }
    }
    // 11.
    if (!stopped() && wizardStep) {
        if (host.WritePostWizOrlimoDetails() != 0) {
            step("     writing Orlimo details");
            host.WriteOrlimoDetails(targetPath + "d");
        }
        if (host.InputModelLacksProject()) host.ReloadInputFile(targetPath);
        // Replaces the last three characters, so `A.zq2` gives `A.inp`. This relies on the target
        // ending in "zq2", as ResolveBatchProjectPath builds it.
        const std::string inputPath = targetPath.substr(0, targetPath.size() - 3) + "inp";
        step("     generating Vetra input file");
        std::string message;
        if (!host.GenerateVetraInputFromWizardData(inputPath, message)) {
            fail(Format("Error in final section record %d:  Error generating Vetra input file from wizard data", n));
        } else {
            // Untitled, so that the target does not count as open already.
            host.SetDocumentPath(std::string());
            step("     opening project files");
            if (!host.OpenDocumentFile(targetPath))
                fail(Format("Error in final section record %d:  Error opening newly-generated project", n));
            else
                reopened = true;
        }
        // Logged after success as well as failure, since the generator may leave a message in both
        // cases.
        if (!message.empty()) log(message, 0);
    }
    // 12.
    if (!stopped() && mods.NumVetraTables() > 0) {
        // These tables come after step 11, so they act on the project as reopened from the
        // generated input. Rows are chosen as for the Orlimo tables, with -1 or a missing entry
        // skipping the table.
        for (int i = 0; i < mods.NumVetraTables() && error.empty(); ++i) {
            const int row = i < static_cast<int>(record.vetraRows.size()) ? record.vetraRows[i] : -1;
            if (row == -1) continue;
            std::string why;
            if (!mods.ApplyVetraMods(i, row, why))
                fail(Format("Error in final section record %d:  %s (Vetra mod table %d)", n,
                            why.empty() ? "Unknown Vetra data setting error" : why.c_str(), i + 1));
            else
                vetraApplied = true;
        }
        step("     back from applying Vetra mods");
    }
    // 13.
    const bool skipSave = wizardSaved && reopened && !vetraApplied && EqualNoCase(targetPath, sourcePath.c_str());
    // The save is left out just when the wizard step saved the project, it was reopened, no Vetra
    // table has changed it since, and source and target are the same path. If one of these does
    // not hold, for example with a source of another name, the project is saved to the target.
    if (!skipSave && !stopped()) {
        MakeFolder(targetFolder);
        step("     saving project files");
        if (!host.SaveProject(targetPath, true))
            fail(Format("Error in final section record %d:  Unable to save project\n   %s", n, targetPath.c_str()));
        host.SetDocumentPath(targetPath);
    }
    // 14.
    if (!driver.Aborted() && error.empty()) {
        log(Format("Beginning simulation of record %d of %d...", driver.ProcessedRecords(), driver.ActiveRecords()),
            3);
        if (code >= 1 && code <= 3) {
            // Disabled while runs are in progress. Both ways out, the hand-over's return and the
            // end of this branch, enable it again, so a further return added between them has to
            // do the same.
            host.EnableActionButton(1119, false);
            BatchHost::RunRequest request;
            // The baseline comes on top of the measures: three Measure objects give four runs.
            // Without measures the count is 1 and measureRuns stays false, which is reported as an
            // error below.
            request.runCount = code == 3 ? ComponentCount("Measure") + 1 : 1;
            request.measureRuns = code == 3 && request.runCount > 1;
            request.runsToSimulate = 1;
            bool setupFailed = false;
            if (code == 3) {
                step("     initializing EEM run processing");
                if (!request.measureRuns) {
                    fail(Format("Error in final section record %d:  No EEM runs defined", n));
                    setupFailed = true;
                } else if (!host.EvalPostWizardRulelists()) {
                    fail(Format("Error in final section record %d:  Error defaulting EEM runs", n));
                    setupFailed = true;
                } else {
                    request.runsToSimulate = 0;
                    // Run 0 is the baseline and run r belongs to Measure object r - 1. With the
                    // baseline flag set and three typed measures flagged 1, 0 and 1,
                    // runsToSimulate becomes 3 while runCount stays 4. A measure whose type is 0
                    // is not counted, whatever its flag.
                    for (int run = 0; run < request.runCount; ++run) {
                        int simulate = 0;
                        if (run == 0) {
                            simulate = ReadBDInt("MainWiz:SimulateBaseline");
                        } else if (ReadBDInt("Measure:Type", run - 1) > 0) {
                            simulate = ReadBDInt("Measure:Simulate", run - 1);
                        }
                        if (simulate > 0) ++request.runsToSimulate;
                    }
                }
            }
            const bool qzVis = record.outputs.find("Qz-Vis") != std::string::npos;
            // The counts are cleared before the runs so that the line logged after them covers
            // this record alone.
            if (qzVis) host.ResetVisExportCounts();
            request.hourlyExportFlags = qzVis ? 2 : 0;
            request.record = driver.ProcessedRecords();
            request.records = driver.ActiveRecords();
            // A measure run set-up that failed is not simulated; its error
            // ends the record.
            if (!setupFailed) {
                step("     simulating building");
                BatchHost::RunOutcome outcome;
                host.RunSimulations(request, outcome);
                succeeded += outcome.succeeded;
                failed += outcome.failed;
                aborted += outcome.aborted;
                step("     back from simulation");
                // Asked after RunSimulations, as the number depends on what it did. At zero the
                // runs were handled here and the record goes on to its results and totals.
                const int handed = host.HandedOverRuns();
                if (handed > 0) {
                    // The runs go to the cluster: the rest of the record
                    // (the runs' finish, the result files, the totals) is
                    // the collecting job's.
                    if (!outcome.message.empty()) log(outcome.message, 0);
                    log(Format("   %d run(s) handed over to the cluster.", handed), 0);
                    // Carries what is needed to finish the record later without this function's
                    // locals: its position in the batch, the directive line for error texts, the
                    // resolved target and the requested outputs.
                    SlurmRecord deferred;
                    deferred.record = driver.ProcessedRecords();
                    deferred.records = driver.ActiveRecords();
                    deferred.line = n;
                    deferred.target = record.target;
                    deferred.targetName = targetName;
                    deferred.targetPath = targetPath;
                    deferred.outputs = record.outputs;
                    host.DeferRecord(deferred);
                    host.EnableActionButton(1119, true);
                    return;
                }
                // A message from the runs takes precedence; the export counts are logged just when
                // there is none.
                if (!outcome.message.empty()) {
                    log(outcome.message, 0);
                } else if (qzVis) {
                    int sites = 0, lines = 0;
                    host.GetVisExportCounts(sites, lines);
                    log(Format("   Qz-Vis export file written (%d 'Sites', %d records).", sites, lines), 0);
                }
            }
            host.EnableActionButton(1119, true);
        } else if (code == 4 || code == 5) {
            step("     performing compliance analysis");
            std::string message;
            // The second argument is true for "ECW" and false for "Compliance". An analysis that
            // returns false counts as aborted and not as failed, so step 16 asks the user whether
            // to go on.
            if (host.RunComplianceAnalysis(message, code == 5))
                ++succeeded;
            else
                ++aborted;
            step("     back from compliance analysis");
            if (!message.empty()) log(message, 0);
        }
    }
    // 15.
    if (!stopped()) {
        // The outputs are found as case-sensitive parts of one text, so a record can ask for both
        // files. Runs that failed without setting an error do not prevent the writing.
        if (record.outputs.find("T24CSV") != std::string::npos) WriteBatchT24Results(driver, targetName, targetPath);
        if (record.outputs.find("CumCSV") != std::string::npos) WriteBatchCumCSVResults(driver, n, targetPath);
    }
    // 16.
    log(Format("Record %d of %d completed processing.", driver.ProcessedRecords(), driver.ActiveRecords()), 3);
    // Tested after the result files, so an error from WriteBatchCumCSVResults also leads to the
    // question below.
    if (error.empty() && aborted == 0) {
        // Runs that failed without a record error still count as failed
        // (only the succeeded ones would otherwise reach the totals).
        driver.AddTotals(succeeded, failed, 0);
    } else {
        if (aborted > 0) {
            // With an aborted run just the aborted ones are booked. If no step set an error, the
            // count itself becomes the text, for example "2 batch simulation(s) aborted."
            driver.AddTotals(0, 0, aborted);
            if (error.empty()) error = Format("%d batch simulation(s) aborted.", aborted);
        } else {
            // An error before the simulation, such as a project that could not be opened, leaves
            // failed at 0; the record is then booked as one failure so that it shows in the
            // totals.
            driver.AddTotals(0, failed > 0 ? failed : 1, 0);
        }
        const std::string question = error + kContinueQuestion;
        // An answer other than OK sets the driver's abort flag; the record's own totals are
        // already booked by then.
        if (host.Message(question, platform::MB_OKCANCEL | platform::MB_ICONERROR) != platform::IDOK)
            driver.SetAbort(1);
    }
    step("     finished processing batch record");
}

void BatchHost::ProcessBatchRecord(CBatchDriver& driver, const BatchSimulationRecord& record) {
    ProcessSimulationRecord(driver, record);
}

}  // namespace runs
