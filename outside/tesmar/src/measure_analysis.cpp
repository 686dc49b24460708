// Measure analyses on prototype buildings (CKelvoBaseClass::
// PerformMeasureAnalysis, BatchProcessMeasureAnalysis): the prototype's input
// as the baseline, the measure applied by the ruleset's list of the
// measure's name, both runs through the launcher program side by side, and
// the log and results CSV from the runs' listings.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/writer.h"
#include "launcher_jobs.h"
#include "orlimo/orlimo.h"
#include "tesmar/measure_analysis.h"
#include "tesmar/tesmar.h"

namespace fs = std::filesystem;

namespace tesmar::measures {

// Turns prototype input files into pairs of baseline and measure runs and reports the energy saved
// between them. PerformMeasureAnalysis builds one analysis from its arguments,
// BatchProcessMeasureAnalysis a list through ParseBatch; both pass them to PrepareAnalysis, which
// writes the run files, and then to RunAnalyses, which starts the runs, reads their listings with
// ReadBeps and appends the results. The error text of each PreparedAnalysis steers this path: once
// it is set, no run is started for that analysis and no results line is written, while the others
// go on.
const char* const kEndUses[kEndUseCount] = {"Lights",        "Task Lights",   "Misc Equip",  "Space Heating", "Space Cooling",
                                            "Heat Reject",   "Pumps & Aux",   "Vent Fans",   "Refrig Display",
                                            "HP Supplement", "Domestic Hot Water", "Ext Usage", "Total"};

namespace {
// The runner lives in a function-local static, so it is constructed on first use and SetRunner may
// be called from another file's static initializer.
Runner& TheRunner() {
    static Runner r;
    return r;
}
}  // namespace

void SetRunner(Runner runner) { TheRunner() = std::move(runner); }
// RunAnalyses tests the returned runner as a bool: an empty one means the runs are started as
// child processes through RunJobs.
const Runner& GetRunner() { return TheRunner(); }

// Sums the meter lines of the listing's last BEPS page into one electricity row and one fuel row,
// an entry per end use. On false, why names the listing and the reason, and out may hold a partial
// sum.
bool ReadBeps(const std::string& listing, Beps& out, std::string& why) {
    // The meter lines are added with +=, so a Beps used before has to start afresh.
    out = Beps{};
    std::ifstream in(listing, std::ios::binary);
    if (!in) {
        why = listing + ": the run's listing cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // The year's page: the last BEPS page of the listing.
    const std::size_t page = text.rfind("REPORT- BEPS");
    if (page == std::string::npos) {
        why = listing + ": no BEPS page";
        return false;
    }
    // Searching from the page's start keeps a heading on an earlier page from being taken for this
    // one.
    std::size_t at = text.find("METER(MBTU)", page);
    if (at == std::string::npos) {
        why = listing + ": the BEPS page has no meter lines";
        return false;
    }
    // Here and in the loop, at stands on the newline before the line to be read; npos ends the
    // table with the text.
    at = text.find('\n', at);
    int meters = 0;
    while (at != std::string::npos && at + 1 < text.size()) {
        const std::size_t end = text.find('\n', at + 1);
        const std::string line = text.substr(at + 1, (end == std::string::npos ? text.size() : end) - at - 1);
        at = end;
        if (line.rfind("-----", 0) == 0) continue;  // the rule under the heading
        // A rule further along in a line, or a line too short to reach the number columns, such as
        // a blank one, ends the meter table.
        if (line.find("-------") != std::string::npos || line.size() < 22) break;
        // The numbers start at column 22; what stands before them is the meter's name and fuel,
        // which would stop the number reading at once.
        std::istringstream values(line.substr(22));
        std::array<double, kEndUseCount> v{};
        int n = 0;
        while (n < kEndUseCount && values >> v[static_cast<std::size_t>(n)]) ++n;
        // With fewer numbers than end uses the values cannot be matched to their columns, so the
        // listing is refused. Numbers beyond the last end use are not read.
        if (n != kEndUseCount) {
            why = listing + ": a BEPS meter line holds " + std::to_string(n) + " numbers: " + line;
            return false;
        }
        // The meter's name (its first four letters), then its fuel.
        const bool electric = line.size() > 5 && line.compare(5, 11, "ELECTRICITY") == 0;
        // Whatever is not electricity counts as fuel, and meters of one kind add up: two electric
        // meters with 10.0 and 5.0 for Lights give 15.0.
        auto& sum = electric ? out.electricity : out.fuel;
        for (int k = 0; k < kEndUseCount; ++k) sum[static_cast<std::size_t>(k)] += v[static_cast<std::size_t>(k)];
        ++meters;
    }
    if (meters == 0) {
        why = listing + ": the BEPS page has no meter lines";
        return false;
    }
    return true;
}

// Builds the column names in the order in which ResultsLine writes its values: part, then fuel,
// then end use. With thirteen end uses that is 4 + 3 * 2 * 13 = 82 columns. The two loops must
// change together, or the values land under the wrong names.
std::string ResultsHeader() {
    std::string h = "Region,Building Type,Vintage,Measure";
    for (const char* part : {"Baseline", "Measure", "Savings"})
        for (const char* fuel : {"Electricity", "Fuel"})
            for (const char* use : kEndUses) h += std::string(",") + part + " " + fuel + " " + use + " (MBtu)";
    return h;
}

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, doubling the quotes inside:
// 5" pipe becomes "5"" pipe". SplitCsv undoes this for fields without line breaks.
std::string Csv(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

std::string Number(double v) {
    char b[32];
    // Values that would round to zero are set to plain zero first; otherwise a saving of -0.04
    // would print as "-0.0".
    std::snprintf(b, sizeof b, "%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
    return b;
}

}  // namespace

// Writes the four names, the baseline and measure values, then the savings, in the column order of
// ResultsHeader.
std::string ResultsLine(const Analysis& a, const Beps& base, const Beps& measure) {
    std::string l = Csv(a.region) + "," + Csv(a.buildingType) + "," + Csv(a.vintage) + "," + Csv(a.measure);
    for (const Beps* b : {&base, &measure})
        for (const auto* fuel : {&b->electricity, &b->fuel})
            for (double v : *fuel) l += "," + Number(v);
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < kEndUseCount; ++k) {
            const auto i = static_cast<std::size_t>(k);
            // Savings are baseline minus measure, so 120.0 against 100.0 gives 20.0, and a measure
            // that uses more gives a negative number. The difference is taken before rounding and
            // may differ by 0.1 from that of the two printed values.
            l += "," + Number(f == 0 ? base.electricity[i] - measure.electricity[i] : base.fuel[i] - measure.fuel[i]);
        }
    return l;
}

// Adds lines by writing the old text and the new ones to a ".part" file and renaming it over the
// target, so a failed write leaves the earlier results as they were. Lines are passed without
// their ends; "\r\n" is added here.
bool AppendLines(const std::string& path, const std::vector<std::string>& lines, const std::string& header,
                 std::string& why) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        }
    }
    // The header goes only into a file that is new or empty, so later calls continue the same
    // table. An empty header means none is wanted, as for the hourly file.
    if (text.empty() && !header.empty()) text = header + "\r\n";
    for (const std::string& l : lines) text += l + "\r\n";
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing before the test flushes the buffer, so a write that fails only then, on a full
        // disk for instance, is still caught.
        out.close();
        if (!out) {
            std::remove(part.c_str());
            why = path + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        why = path + ": cannot be replaced";
        return false;
    }
    return true;
}

// Splits one line into fields with a small state machine; ok turns false for an unclosed quote or
// a control character other than a tab outside quotes. The line "a,b",c gives the two fields a,b
// and c. An empty line gives one empty field, and a trailing comma adds one.
std::vector<std::string> SplitCsv(const std::string& line, bool& ok) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, wasQuoted = false;
    ok = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Has to be tested before the closing quote: inside quotes, a doubled quote stands for
            // one quote character and does not end the field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"' && cur.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            out.push_back(cur);
            cur.clear();
            wasQuoted = false;
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            ok = false;
            return out;
        } else {
            cur += c;
        }
    }
    if (quoted) ok = false;
    out.push_back(cur);
    return out;
}

// Reads the batch text into analyses, with columns found by header name so that their order is
// free. False means the header is missing or unusable; a bad row only adds an error and is left
// out, so the caller must look at errors even when the result is true.
bool ParseBatch(const std::string& name, const std::string& text, std::vector<Analysis>& analyses,
                std::vector<std::string>& errors) {
    std::vector<std::string> header;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Names must match the header exactly, case included. A column the header lacks gives an empty
    // string, which is how the optional ones stay optional.
    auto column = [&](const std::vector<std::string>& fields, const char* key) -> std::string {
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i)
            if (header[i] == key) return fields[i];
        return std::string();
    };
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message is the one an editor
        // shows.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The blank test comes first, which also keeps line[0] from being read on an empty line. A
        // comment needs its semicolon in the first column.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == ';') continue;
        bool ok = true;
        const std::vector<std::string> fields = SplitCsv(line, ok);
        const std::string where = name + "(" + std::to_string(lineNo) + "): ";
        // The first line that is neither blank nor a comment is the header.
        if (header.empty()) {
            if (!ok) {
                errors.push_back(where + "the header line is damaged");
                return false;
            }
            header = fields;
            for (const char* need : {"Prototype", "Measure", "WeatherFile"})
                if (std::find(header.begin(), header.end(), need) == header.end()) {
                    errors.push_back(where + "the header names no '" + need + "' column");
                    return false;
                }
            continue;
        }
        // A row with a missing or extra field is refused, since its values could sit under the
        // wrong columns.
        if (!ok || fields.size() != header.size()) {
            errors.push_back(where + (ok ? "holds " + std::to_string(fields.size()) + " fields, the header " +
                                               std::to_string(header.size())
                                         : std::string("a quote is not closed or a control character stands in it")));
            continue;
        }
        Analysis a;
        a.region = column(fields, "Region");
        a.buildingType = column(fields, "BldgType");
        a.vintage = column(fields, "Vintage");
        a.measure = column(fields, "Measure");
        a.prototype = column(fields, "Prototype");
        a.weatherFile = column(fields, "WeatherFile");
        a.runAcronym = column(fields, "RunAcronym");
        if (a.runAcronym.empty())
            a.runAcronym = a.region + "-" + a.buildingType + "-" + a.vintage + "-" + std::to_string(lineNo);
        if (a.prototype.empty() || a.measure.empty() || a.weatherFile.empty()) {
            errors.push_back(where + "the prototype, measure and weather file must be given");
            continue;
        }
        analyses.push_back(a);
    }
    if (header.empty()) {
        errors.push_back(name + ": no header line");
        return false;
    }
    return true;
}

}  // namespace tesmar::measures

namespace {

using tesmar::measures::Analysis;
using tesmar::measures::Beps;

// An empty folder stays empty, so the name joined to it is relative to the current folder and not
// to the root.
std::string WithSlash(std::string f) {
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
    return f;
}

// A name of the analysis's files: letters, digits and " -_.+" kept, anything
// else (a folder separator above all) made '_'.
std::string FileSafe(const std::string& s) {
    std::string out;
    for (char c : s) {
        // A dot is kept only after a character other than a dot, so the result never starts with
        // one or holds two in a row: "../x" becomes "_._x" and "a..b" becomes "a._b".
        const bool keep = std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' || c == '+' ||
                          (c == '.' && !out.empty() && out.back() != '.');
        out += keep ? c : '_';
    }
    return out.empty() ? std::string("run") : out;
}

// A prototype or weather name is a plain file name: no folder part, no "..".
bool PlainName(const std::string& s) {
    return !s.empty() && s.find('/') == std::string::npos && s.find('\\') == std::string::npos && s != "." &&
           s.find("..") == std::string::npos;
}

}  // namespace

int CKelvoBaseClass::InitializeMeasureAnalysisDBIDs(int) {
    // Ready means that the loaded data model knows the DEERProto component, whose texts
    // PerformMeasureAnalysis fills in at the end.
    m_measureDBIDsReady = ZIV_GetDBComponentID("DEERProto") > 0;
    return m_measureDBIDsReady ? 1 : 0;
}

// The prepared runs of one analysis (the files written, the jobs to run).
struct CKelvoBaseClass::PreparedAnalysis {
    Analysis analysis;
    std::string baseRun, measureRun;  // run files (.inp) in the processing folder
    // Empty while the analysis is sound. PrepareAnalysis and RunAnalyses put the first failure
    // here, and it is what the log shows.
    std::string error;
};

// Checks the names, copies the prototype as the baseline run, then writes the measure run from a
// model changed by the ruleset. It returns at the first failure with p.error set; a baseline file
// already copied stays in the processing folder.
void CKelvoBaseClass::PrepareAnalysis(PreparedAnalysis& p, const std::string& prototypeFolder,
                                      const std::string& processingFolder) {
    const Analysis& a = p.analysis;
    if (!PlainName(a.prototype)) {
        p.error = "the prototype '" + a.prototype + "' is not a plain file name";
        return;
    }
    const std::string prototype = WithSlash(prototypeFolder) + a.prototype;
    // With an error code passed, the filesystem calls report failure by their return value instead
    // of throwing, so one bad file does not end a batch.
    std::error_code ec;
    if (!fs::is_regular_file(prototype, ec)) {
        p.error = "prototype file not found: " + prototype;
        return;
    }
    if (!PlainName(a.weatherFile)) {
        p.error = "the weather file '" + a.weatherFile + "' is not a plain file name";
        return;
    }
    // Acronym R1 and measure LED give "R1 - Baseline.inp" and "R1 - LED.inp". Both names must end
    // in a four-character extension, because RunAnalyses cuts that many off to name the log and
    // the listing.
    const std::string base = WithSlash(processingFolder) + FileSafe(a.runAcronym.empty() ? a.prototype : a.runAcronym);
    p.baseRun = base + " - Baseline.inp";
    p.measureRun = base + " - " + FileSafe(a.measure) + ".inp";
    // The baseline is the prototype byte for byte, not a model read and written again. Files from
    // an earlier analysis of the same name are overwritten.
    if (!fs::copy_file(prototype, p.baseRun, fs::copy_options::overwrite_existing, ec)) {
        p.error = p.baseRun + ": cannot be written";
        return;
    }
    // The measure: the ruleset's list of its name over the prototype's model.
    if (!m_rules || !RulesetHasList(a.measure)) {
        p.error = "the ruleset has no list for the measure '" + a.measure + "'";
        return;
    }
    cindrel::ReadOptions options;
    cindrel::ReadResult read;
    std::unique_ptr<cindrel::Model> model =
        cindrel::ReadModel(WithSlash(m_kelvoPath) + "VetraKey.bin", prototype, options, &read);
    if (!model) {
        p.error = prototype + ": cannot be read as an input file";
        return;
    }
    // The rules and the writer take no model argument, so the prototype's is installed for them
    // and the one there before is kept. Between here and the second InstallModel there must be no
    // early return, or the prototype would stay installed.
    std::unique_ptr<cindrel::Model> previous = cindrel::InstallModel(std::move(model));
    std::string message;
    const int failed = EvalRuleList(a.measure, 0, message);
    // After a failed rule list nothing is written, so no half-changed measure file is left by this
    // call.
    const int written = failed ? 0 : WriteVetraToFile(p.measureRun.c_str(), 0, 1);
    cindrel::InstallModel(std::move(previous));
    if (failed) p.error = "the measure '" + a.measure + "' could not be applied: " + message;
    else if (!written) p.error = p.measureRun + ": cannot be written";
}

// Runs the sound analyses, then reports all of them in their given order, whatever order the runs
// ended in. The caller's errors count is added to, not reset, and is also the return value.
int CKelvoBaseClass::RunAnalyses(std::vector<PreparedAnalysis>& analyses, const std::string& weatherFolder,
                                 const std::string& resultsFile, const std::string& hourlyFile,
                                 const std::string& versionText, std::ofstream& log, int& errors) {
    std::vector<tesmar::jobs::Job> jobs;
    // owner[j] is the index of the analysis that job j belongs to. Failed analyses get no jobs, so
    // with the second of three failed it holds 0, 0, 2, 2.
    std::vector<std::size_t> owner;
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const PreparedAnalysis& p = analyses[i];
        if (!p.error.empty()) continue;
        for (const std::string* run : {&p.baseRun, &p.measureRun}) {
            tesmar::jobs::Job j;
            j.args = {LauncherProgram(), "--quiet", "--no-progress"};
            if (!m_kelvoPath.empty()) {
                j.args.push_back("--engine-dir");
                j.args.push_back(m_kelvoPath);
            }
            // The run file and the weather file must stay the last two arguments: the runner
            // branch and the error text below find them by counting from the end.
            j.args.push_back(*run);
            j.args.push_back(WithSlash(weatherFolder) + p.analysis.weatherFile);
            // Cutting the four characters of ".inp" turns "R1 - LED.inp" into "R1 - LED -
            // Run.log".
            j.logPath = run->substr(0, run->size() - 4) + " - Run.log";
            jobs.push_back(j);
            owner.push_back(i);
        }
    }
    if (const tesmar::measures::Runner& runner = tesmar::measures::GetRunner()) {
        // The program's runner: the same runs, their outcome copied back.
        std::vector<tesmar::measures::RunRequest> runs(jobs.size());
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            const std::vector<std::string>& a = jobs[j].args;
            runs[j].runFile = a[a.size() - 2];
            runs[j].weatherPath = a[a.size() - 1];
            runs[j].engineFolder = m_kelvoPath;
            runs[j].logPath = jobs[j].logPath;
            runs[j].title = m_measureRunTitle;
        }
        runner(runs, m_parallelRuns);
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            jobs[j].result = runs[j].result;
            jobs[j].why = runs[j].why;
            // One cancelled run marks the whole call as cancelled.
            if (runs[j].cancelled) m_measureCancelled = true;
        }
    } else {
        tesmar::jobs::RunJobs(jobs, m_parallelRuns);
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        PreparedAnalysis& p = analyses[i];
        const std::string name = p.analysis.runAcronym + " (" + p.analysis.measure + ")";
        // Cancelled by the user: no error, no results line.
        if (m_measureCancelled && p.error.empty()) {
            p.error = "cancelled";
            log << "Cancelled: " << name << "\n";
            continue;
        }
        if (p.error.empty()) {
            // The baseline's job was added first, so when both runs failed its reason is the one
            // reported.
            for (std::size_t j = 0; j < jobs.size(); ++j)
                if (owner[j] == i && jobs[j].result != 0 && p.error.empty())
                    p.error = jobs[j].why.empty() ? jobs[j].args[jobs[j].args.size() - 2] + ": the run did not finish (" +
                                                        std::to_string(jobs[j].result) + "; see " + jobs[j].logPath + ")"
                                                  : jobs[j].why;
        }
        Beps base, measure;
        std::string why;
        // The listings are looked for beside the run files, with ".SIM" in place of ".inp". The
        // measure's is read only if the baseline's was, so why holds the first failure.
        if (p.error.empty() && !(tesmar::measures::ReadBeps(p.baseRun.substr(0, p.baseRun.size() - 4) + ".SIM", base, why) &&
                                 tesmar::measures::ReadBeps(p.measureRun.substr(0, p.measureRun.size() - 4) + ".SIM", measure, why)))
            p.error = why;
        if (!p.error.empty()) {
            ++errors;
            log << "Error: " << name << ": " << p.error << "\n";
            continue;
        }
        // Kept before the hourly export, so a failure there is logged and counted but does not
        // cost the analysis its results line.
        lines.push_back(tesmar::measures::ResultsLine(p.analysis, base, measure));
        // The runs' hourly results, when asked: each run's export after a
        // line naming it.
        for (const std::string* run : {&p.baseRun, &p.measureRun}) {
            if (hourlyFile.empty()) break;
            const std::string path = run->substr(0, run->size() - 4);
            std::string written, hourlyError;
            std::vector<std::string> titles;
            if (!KvLib_ExportHourlyResults(m_kelvoPath, path, versionText, written, titles, hourlyError)) {
                ++errors;
                log << "Error: " << name << ": hourly results: " << hourlyError << "\n";
                continue;
            }
            std::ifstream in(written, std::ios::binary);
            std::vector<std::string> rows = {"Run," + path.substr(path.find_last_of("/\\") + 1)};
            // The carriage return is taken off because AppendLines ends each row with its own
            // "\r\n".
            std::string row;
            while (std::getline(in, row)) rows.push_back(!row.empty() && row.back() == '\r' ? row.substr(0, row.size() - 1) : row);
            std::string why;
            if (!tesmar::measures::AppendLines(hourlyFile, rows, "", why)) {
                ++errors;
                log << "Error: " << why << "\n";
            }
        }
        // Index 12 is the last end use, Total.
        const double elec = base.electricity[12] - measure.electricity[12], fuel = base.fuel[12] - measure.fuel[12];
        char text[256];
        // A baseline of 200.0 and a measure of 150.0 print as 50.0 MBtu and 25.0 %. With no
        // baseline electricity the share is given as 0.0 to avoid dividing by zero.
        std::snprintf(text, sizeof text, "Site savings: %.1f MBtu electricity (%.1f %%), %.1f MBtu fuel", elec,
                      base.electricity[12] > 0 ? 100 * elec / base.electricity[12] : 0.0, fuel);
        p.analysis.finalResultMessage = text;
        log << name << ": " << text << "\n";
    }
    std::string why;
    // The results of all analyses are appended in one call, so the file is rewritten once. When
    // none succeeded it is not touched or created.
    if (!lines.empty() && !tesmar::measures::AppendLines(resultsFile, lines, tesmar::measures::ResultsHeader(), why)) {
        ++errors;
        log << "Error: " << why << "\n";
    }
    return errors;
}

// Runs one analysis given by its arguments and leaves its outcome in m_lastAnalysis,
// m_lastAnalysisError and the DEERProto object. It returns 1 when no error was counted, which
// includes a cancelled run, and 0 otherwise or when the measure is not to be simulated.
int CKelvoBaseClass::PerformMeasureAnalysis(int, const std::string& region, const std::string& buildingType,
                                            const std::string& vintage, int, const std::string& measure,
                                            const std::string& prototype, int, int, int, int codeBaselineFlag, int,
                                            int simulateMeasure, const std::string& weatherFile,
                                            const std::string& runAcronym, const std::string& prototypeFolder, int,
                                            const std::string& engineFolder, const std::string&,
                                            const std::string& weatherFolder, const std::string&,
                                            const std::string& processingFolder, const std::string& logFile,
                                            const std::string& resultsFile, const std::string& hourlyFile,
                                            const std::string& runTitle, int, const std::string& versionText, int, int,
                                            const std::string&, int debugFlag, int& errors) {
    errors = 0;
    // Set back for each call, because RunAnalyses only ever sets it to true.
    m_measureCancelled = false;
    m_measureRunTitle = runTitle;
    // A path already set wins over the argument. This has to come before PrepareAnalysis, which
    // reads the key file from that folder.
    if (!engineFolder.empty() && m_kelvoPath.empty()) m_kelvoPath = engineFolder;
    // Opened for appending, so one log can hold several single analyses; the batch starts its log
    // anew.
    std::ofstream log(logFile, std::ios::app);
    log << versionText << "\n";
    std::vector<PreparedAnalysis> one(1);
    Analysis& a = one[0].analysis;
    a.region = region;
    a.buildingType = buildingType;
    a.vintage = vintage;
    a.measure = measure;
    a.prototype = prototype;
    a.weatherFile = weatherFile;
    a.runAcronym = runAcronym.empty() ? buildingType + "-" + vintage : runAcronym;
    if (debugFlag > 0) log << "Analysis " << a.runAcronym << ": prototype " << prototype << ", measure " << measure << "\n";
    if (codeBaselineFlag) log << "Note: no code baseline is run (the ruleset holds none).\n";
    if (!simulateMeasure) {
        log << "The measure is not simulated.\n";
        return 0;
    }
    PrepareAnalysis(one[0], prototypeFolder, processingFolder);
    RunAnalyses(one, weatherFolder, resultsFile, hourlyFile, versionText, log, errors);
    // Copied only now, because RunAnalyses fills in the final result message.
    m_lastAnalysis = one[0].analysis;
    m_lastAnalysisError = one[0].error;
    // The results for the program: the texts of the DEERProto object.
    if (errors == 0 && !m_measureCancelled) {
        // The analysis may have emptied the database: the objects again.
        for (const char* t : {"Project", "DEERProto"}) {
            const int type = ZIV_GetDBComponentID(t);
            // Objects are created only for a type that has none, so existing ones keep their data.
            if (type > 0 && ZIV_GetNumObjects(type) == 0) ZIV_CreateObject(type, nullptr, 0, 0, 1, 1);
        }
        // element is added to the database id to pick the entry of the property to set. A name the
        // data model does not know is skipped.
        auto put = [](const char* name, const std::string& v, int element) {
            const long id = ZIV_GetDatabaseID(name);
            if (id > 0) ZIV_SetBDData(id + element, 3, v.c_str(), 0, -1, 7);
        };
        put("DEERProto:BaseChars", a.buildingType + " " + a.vintage + ", " + a.region, 0);
        put("DEERProto:MeasureChars", a.measure, 0);
        put("DEERProto:CodeBaseChars", "", 0);
        put("DEERProto:FinalResultMsg", a.finalResultMessage, 1);
        put("DEERProto:AbvCodeResultMsg", "", 1);
    }
    return errors == 0 ? 1 : 0;
}

// Runs the analyses of a batch file and returns 1 only if no error was counted, be it from a
// refused row, a run or the results. The sound rows are run and reported even when others fail.
int CKelvoBaseClass::BatchProcessMeasureAnalysis(int, const std::string& batchFile, const std::string& prototypeFolder,
                                                 const std::string& engineFolder, const std::string&,
                                                 const std::string& weatherFolder, const std::string&,
                                                 const std::string& processingFolder, const std::string& logFile,
                                                 const std::string& resultsFile, const std::string& hourlyFile, int,
                                                 const std::string& versionText, int, int& errors) {
    errors = 0;
    m_measureCancelled = false;
    m_measureRunTitle.clear();
    if (!engineFolder.empty() && m_kelvoPath.empty()) m_kelvoPath = engineFolder;
    std::ofstream log(logFile, std::ios::trunc);
    log << versionText << "\n" << "Batch file: " << batchFile << "\n";
    std::ifstream in(batchFile, std::ios::binary);
    if (!in) {
        ++errors;
        log << "Error: " << batchFile << ": cannot be read\n";
        return 0;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Analysis> read;
    std::vector<std::string> problems;
    // The problems are logged before headerOk is tested, so that the reason for a refused header
    // reaches the log too.
    const bool headerOk = tesmar::measures::ParseBatch(batchFile, text.str(), read, problems);
    for (const std::string& problem : problems) {
        ++errors;
        log << "Error: " << problem << "\n";
    }
    if (!headerOk) return 0;
    std::vector<PreparedAnalysis> analyses(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) analyses[i].analysis = read[i];
    // Every measure file is written before the first run starts, one analysis after another, as
    // each swaps the installed model. RunAnalyses then has the whole list of jobs to share among
    // the slots.
    for (PreparedAnalysis& p : analyses) PrepareAnalysis(p, prototypeFolder, processingFolder);
    RunAnalyses(analyses, weatherFolder, resultsFile, hourlyFile, versionText, log, errors);
    // Counts only the rows that ParseBatch accepted: five rows, one of them refused and the rest
    // successful, give "4 analyses, 1 errors".
    log << analyses.size() << " analyses, " << errors << " errors\n";
    return errors == 0 ? 1 : 0;
}
