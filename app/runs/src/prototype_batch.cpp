/*
 * Runs a batch of prototype analyses listed in a directives file and gathers their CSV reports
 * into a script that builds Excel workbooks. RunPrototypeBatch creates a PrototypeBatch, whose Run
 * first prepares a new documentation folder and then reads the directives twice: one pass counts
 * the active records, the next runs them. Each successful run may add an entry to reports_, and
 * after the passes WriteWorkbookScript turns those entries into a VBScript file. Analysis, reports
 * and messages go through the PrototypeBatchHost.
 */
#include "runs/prototype_batch.h"

#include "platform/clock.h"
#include "platform/file_exception.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace runs {

namespace fs = std::filesystem;

// An existing target is overwritten. Failures come back as false, since the error_code overload
// does not throw for file system errors.
bool PrototypeBatchHost::CopyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool PrototypeBatchHost::CreateFolder(const std::string& path) {
    std::error_code ec;
    // The result is judged by whether the folder exists afterwards, so one that was already there
    // counts as success. Only the last level is created; the parent has to exist.
    fs::create_directory(path, ec);
    return util::DirectoryExists(path);
}

namespace {

// Both integers are passed whatever the format holds; printf ignores surplus arguments, so formats
// with one %d work as well.
std::string Format(const char* format, int a, int b = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A name as it stands inside a VBScript string literal: a double quote is
// written twice.
std::string Literal(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out;
}

// A VBScript string literal cannot run over a line end, and doubling quotes does not help there,
// so such names have to be kept out of the script.
bool HoldsLineEnd(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The number of worksheets the script expects in the template. It caps the tabs that are filled
// and is where the deletion of unused ones starts.
constexpr int kWorksheets = 30;

}  // namespace

// Gives text only after a first success, in batches of three or more active runs, and not for the
// last run. 1 hour and 5 minutes give "  -  1:05 remaining"; 0 hours and 12 minutes give "  -  12
// min. to go". Minutes of -1 with 0 hours mean no estimate yet.
std::string RemainingTimeText(int successes, int activeRuns, int runNumber, int hours, int minutes) {
    if (successes < 1 || activeRuns <= 2 || runNumber >= activeRuns || !(minutes >= 0 || hours > 0)) return {};
    if (hours >= 1) return Format("  -  %d:%02d remaining", hours, minutes);
    return Format("  -  %d min. to go", minutes);
}

std::string PrototypeDocuFolder(const std::string& processingFolder, const std::string& dateText, bool& found) {
    // The parts are joined without a separator, so processingFolder has to end with one.
    const std::string base = processingFolder + "Prototype Docu" + dateText;
    std::string name = base + "/";
    found = true;
    if (!util::DirectoryExists(name)) return name;
    // Tries the plain name first, then " - 1" up to " - 9999". If all are taken, the last name
    // tried is returned with found set to false, for use in the error message. The folder itself
    // is created by the caller.
    for (int n = 1; n <= 9999; ++n) {
        name = base + " - " + std::to_string(n) + "/";
        if (!util::DirectoryExists(name)) return name;
    }
    found = false;
    return name;
}

std::string WorkbookScriptText(const std::string& docFolder, const std::string& templatePath,
                               const std::vector<OrlimoCSVReportInfo>& reports, std::vector<std::string>* refused) {
    // The folder and template paths appear in the script for all reports, so a line end in either
    // refuses every report and returns empty text. That is the one case with an empty result.
    if (HoldsLineEnd(docFolder) || HoldsLineEnd(templatePath)) {
        if (refused)
            for (const OrlimoCSVReportInfo& r : reports) refused->push_back(r.name);
        return {};
    }
    std::string s =
        "Public strPathToFiles\n"
        "\n"
        "Main\n"
        "\n"
        "Sub Main()\n"
        "    Dim oExcel 'As Excel.Application\n"
        "    Dim oBookMain 'As Excel.Workbook\n"
        "    'Set oExcel = New Excel.Application\n"
        "    Set oExcel = CreateObject(\"Excel.Application\")\n"
        "    If oExcel Is Nothing Then\n"
        "        MsgBox \"Could not create Excel Application\", vbCritical\n"
        "        Exit Sub\n"
        "    End If\n"
        "\n";
    s += "    strPathToFiles = \"" + Literal(docFolder) + "\"\n\n";
    const std::string tmpl = Literal(templatePath);
    int k = 0;
    for (const OrlimoCSVReportInfo& r : reports) {
        // Counted before the checks below, so the number in the script's comment is the report's
        // position in the list even when earlier reports are skipped.
        ++k;
        // A report without a name, rows or tabs is skipped without being listed in refused; that
        // list is for names with line ends.
        if (r.name.empty() || r.rowCounts.empty() || r.tabNames.empty()) continue;
        bool bad = HoldsLineEnd(r.name);
        for (const std::string& t : r.tabNames) bad = bad || HoldsLineEnd(t);
        if (bad) {
            if (refused) refused->push_back(r.name);
            continue;
        }
        const std::string name = Literal(r.name);
        s += "  '---------------\n  ' Proto # " + std::to_string(k) + "\n  '---------------\n";
        s += "    oExcel.Workbooks.Open \"" + tmpl + "\"\n";
        // The script addresses workbooks by the order of opening: the template is number 1 and the
        // CSV file number 2. This holds because each CSV is closed before the next opens, and the
        // template's workbook before the next report.
        s += "    Set oBookMain = oExcel.Workbooks(1)\n\n";
        // Uses the shorter of the two lists, so the index t - 1 is valid in both.
        const int n = static_cast<int>(std::min(r.rowCounts.size(), r.tabNames.size()));
        for (int t = 1; t <= n && t <= kWorksheets; ++t) {
            const std::string ts = std::to_string(t), rows = std::to_string(r.rowCounts[t - 1]);
            const std::string sheet = "    oBookMain.Worksheets(" + ts + ")";
            s += "  ' Tab # " + ts + "\n";
            s += "    oExcel.Workbooks.Open strPathToFiles & \"" + name + " - CSVRpt - " + Literal(r.tabNames[t - 1]) +
                 ".csv\"\n";
            // The copied range covers columns A to F down to the report's row count: 40 rows give
            // A1:F40.
            s += "    oExcel.Workbooks(2).Worksheets(1).Range(\"A1:F" + rows + "\").Copy\n";
            s += sheet + ".Range(\"A1:F" + rows + "\").PasteSpecial -4163\n";
            s += sheet + ".Name = \"" + Literal(r.tabNames[t - 1]) + "\"\n";
            s += sheet + ".Activate\n";
            s += sheet + ".Range(\"E1\").Select\n";
            s += sheet + ".Range(\"E1\").Copy\n";
            s += "    oExcel.Workbooks(2).Close False\n\n";
        }
        if (n < kWorksheets) {
            s += "  ' Blast unused " + std::to_string(kWorksheets - n) + " tabs\n";
            s += "    oExcel.DisplayAlerts = False\n";
            // Deletes from the highest number down, because removing a sheet renumbers those after
            // it. With 4 tabs filled, sheets 30 down to 5 go. Alerts are off meanwhile, so Excel
            // does not ask about each one.
            for (int i = kWorksheets; i > n; --i) s += "    oBookMain.Worksheets(" + std::to_string(i) + ").Delete\n";
            s += "    oExcel.DisplayAlerts = True\n\n";
        }
        s += "    oBookMain.Worksheets(1).Activate\n";
        s += "    oBookMain.SaveAs strPathToFiles & \"" + name + ".xls\"\n";
        s += "    oBookMain.Close False\n\n";
    }
    // Every workbook is closed above; the spreadsheet program goes too, so
    // no invisible instance stays behind.
    s += "    oExcel.Quit\n";
    s += "End sub\n";
    return s;
}

// Returns false with a message if the text is empty or the file cannot be written. Refused reports
// alone do not make it fail; they are listed in refused and the script is written without them.
bool WriteWorkbookScript(const std::string& docFolder, const std::string& templatePath,
                         const std::vector<OrlimoCSVReportInfo>& reports, std::vector<std::string>& refused,
                         std::string& message) {
    const std::string text = WorkbookScriptText(docFolder, templatePath, reports, &refused);
    const std::string path = docFolder + "Orlimo CSVs to XLSs.vbs";
    if (text.empty()) {
        message = "The workbook script cannot be written: a folder name holds a line end: '" + path + "'.";
        return false;
    }
    // The text goes to a side file that is renamed once complete, so an interrupted write does not
    // leave half a script under the final name.
    const std::string part = path + ".part";
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // The stream is binary and translates nothing, so the carriage return is added here for
        // each newline.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    bool ok = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(crlf.data(), static_cast<std::streamsize>(crlf.size()));
            // Closed before the state is tested, so that an error in writing out the last buffered
            // data also counts as failure.
            out.close();
            ok = static_cast<bool>(out);
        }
    }
    std::error_code ec;
    if (ok) {
        fs::rename(part, path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(part, ec);
        message = "Unable to write the workbook script:  '" + path + "'.";
    }
    return ok;
}

namespace {

// The state of one batch; the two passes over the directives file.
class PrototypeBatch {
public:
    PrototypeBatch(PrototypeBatchHost& host, const PrototypeBatchArgs& args, int& errors)
        : host_(host), args_(args), errors_(errors) {}

    std::string Run();

private:
    bool Setup();
    void Passes(util::CZqTextFile& file);
    void RunRecord(const int f[10]);
    void MakeReport();
    void ResultsMessage();

    // The host, the arguments and the error count are held by reference and must outlive the
    // batch.
    PrototypeBatchHost& host_;
    const PrototypeBatchArgs& args_;
    int& errors_;
    std::string docFolder_, templateName_;
    // activeRuns_ is filled by the first pass and runNumber_ by the second. recordLines_ starts
    // again in each pass and counts inactive records too.
    int activeRuns_ = 0, runNumber_ = 0, recordLines_ = 0;
    int successes_ = 0, runsWithErrors_ = 0, cancelled_ = 0;
    // Mean time from one run's end to the next, over successful runs, in the seconds of
    // platform::Now().
    float average_ = 0.0f;
    // -1 marks that there is no estimate yet, which keeps the remaining time out of the title.
    int hours_ = 0, minutes_ = -1;
    std::int64_t previousEnd_ = 0;
    bool abort_ = false;
    std::vector<OrlimoCSVReportInfo> reports_;
};

// Each check is reached only if those before it passed, so one error at most is reported. On
// failure errors_ becomes 1 and no directives are read.
bool PrototypeBatch::Setup() {
    std::string error;
    if (args_.directivesFile.empty()) {
        // Directives passed as text need no file on disk; the name then serves to identify them in
        // messages.
        error = "Error:  No batch directives CSV file specified.";
    } else if (!args_.directivesText && !util::FileExists(args_.directivesFile)) {
        error = "Error:  Batch directives CSV file not found: '" + args_.directivesFile + "'.";
    } else if (!host_.HasAnalysis() || host_.PrototypePropertyId() < 1000000) {
        error = "Error:  The measure analysis or the DEERProto:Prototype property is not available.";
    } else {
        const std::string& t = args_.workbookTemplate;
        // Accepts both kinds of slash, and a path without any is taken whole: "forms\base.xls"
        // gives "base.xls".
        const std::size_t slash = t.find_last_of("\\/");
        templateName_ = slash == std::string::npos ? t : t.substr(slash + 1);
        if (!util::DirectoryExists(args_.processingFolder)) host_.CreateFolder(args_.processingFolder);
        const platform::LocalTime now = platform::LocalNow();
        char date[32];
        std::snprintf(date, sizeof date, " %04d-%02d-%02d", now.year, now.month, now.day);
        bool found = false;
        docFolder_ = PrototypeDocuFolder(args_.processingFolder, date, found);
        if (!found) {
            error = "Unable to find unique prototype documentation directory name:  '" + docFolder_ + "'.";
        } else if (!host_.CreateFolder(docFolder_)) {
            error = "Unable to create unique prototype documentation directory:  '" + docFolder_ + "'.";
        } else if (!host_.CopyFile(t, docFolder_ + templateName_)) {
            error = "Unable to copy file into prototype documentation directory:  '" + t + "' -> '" + docFolder_ +
                    templateName_ + "'";
        }
    }
    if (error.empty()) return true;
    errors_ = 1;
    host_.Message(error, platform::MB_OK | platform::MB_ICONERROR);
    return false;
}

// Expects the first pass to be complete, since the title and the estimate use activeRuns_, and
// previousEnd_ to hold the start of this run's interval.
void PrototypeBatch::RunRecord(const int f[10]) {
    ++runNumber_;
    MeasureAnalysisCall c;
    c.a1 = args_.a;
    // The record's fields 1 and 2 are passed crosswise: f[2] goes to a2 and f[1] to a3.
    c.a2 = f[2];
    c.a3 = f[1];
    c.a4 = f[3];
    c.a5 = f[4];
    c.a6 = f[5];
    c.a12 = f[6];
    c.a16 = args_.prototypeFolder;
    c.a18 = args_.engineFolder;
    c.a19 = args_.refrigerationEngineFolder;
    c.a20 = args_.weatherFolder;
    c.a21 = args_.ratesFolder;
    c.a22 = args_.processingFolder;
    c.a24 = args_.resultsFile;
    // With f[7] at 0 the member keeps the value it had from construction.
    if (f[7] != 0) c.a25 = args_.hourlyFile;
    char title[160];
    std::snprintf(title, sizeof title, "DEER  -  Run %d of %d%s", runNumber_, activeRuns_,
                  RemainingTimeText(successes_, activeRuns_, runNumber_, hours_, minutes_).c_str());
    c.a26 = title;
    c.a27 = f[8];
    c.a28 = args_.versionText;
    c.a32 = f[9] != 0 ? 1 : 0;
    const int result = host_.PerformMeasureAnalysis(c);
    const std::int64_t end = platform::Now();
    // Looked at before the result, so a cancelled run counts as cancelled whatever number came
    // back. After the last active run there is nothing left to continue, and no question is asked.
    if (host_.AnalysisCancelled()) {
        ++cancelled_;
        if (runNumber_ < activeRuns_) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "Press 'OK' to continue processing the remaining %d of %d runs, or\npress 'Cancel' to abort "
                          "all further batch processing.",
                          activeRuns_ - runNumber_, activeRuns_);
            if (host_.Message(text, platform::MB_OKCANCEL | platform::MB_ICONERROR) != platform::IDOK) abort_ = true;
        }
    } else if (result > 0) {
        ++runsWithErrors_;
    } else {
        MakeReport();
        ++successes_;
        // Updates the mean without storing single times: a mean of 100 after one run and a new
        // time of 200 give (100 * 1 + 200) / 2 = 150.
        average_ = (average_ * static_cast<float>(successes_ - 1) + static_cast<float>(end - previousEnd_)) /
                   static_cast<float>(successes_);
        // Seconds become minutes, rounded to the nearest whole one by the added 0.5, and are then
        // split: 125 minutes give 2 hours and 5 minutes.
        const int remaining =
            static_cast<int>(static_cast<float>(activeRuns_ - runNumber_ + 1) * average_ / 60.0f + 0.5f);
        hours_ = remaining / 60;
        minutes_ = remaining % 60;
    }
    // Moved on after failed and cancelled runs too, so their duration does not enter the next
    // successful run's time.
    previousEnd_ = end;
}

void PrototypeBatch::MakeReport() {
    std::string name = host_.PrototypeText();
    // Drops the last four characters, the length of an extension such as ".xyz"; a name of four
    // characters or fewer stays whole.
    if (name.size() > 4) name.resize(name.size() - 4);
    if (name.empty()) return;
    OrlimoCSVReportInfo info;
    info.name = name;
    std::string message;
    // The host fills the row counts and tab names. A report that fails is not listed for the
    // script, but the run still counts as a success.
    if (host_.GenerateReport(args_.reportDefinition, docFolder_, name, message, info.rowCounts, info.tabNames))
        reports_.push_back(std::move(info));
}

void PrototypeBatch::Passes(util::CZqTextFile& file) {
    // The first pass exists to learn activeRuns_, which the titles and the time estimate need
    // before the first run starts.
    for (int pass = 1; pass <= 2 && !abort_; ++pass) {
        if (pass == 2) {
            file.Rewind();
            previousEnd_ = platform::Now();
        }
        recordLines_ = 0;
        const int version = file.ReadInt();
        while (!abort_) {
            int f[10] = {};
            // The flag -1 in the first field ends the list. A file that stops before it leaves
            // this loop through an exception handled in Run.
            f[0] = file.ReadInt();
            if (f[0] == -1) break;
            ++recordLines_;
            for (int i = 1; i <= 5; ++i) f[i] = file.ReadInt();
            // The record grows with the file version: 8 numbers in version 1, 9 from version 2
            // with f[7], and 10 from version 3 with f[6]. Older files get -1 and 0 for the fields
            // they lack, and the reading order must match the file.
            f[6] = version >= 3 ? file.ReadInt() : -1;
            f[7] = version >= 2 ? file.ReadInt() : 0;
            f[8] = file.ReadInt();
            f[9] = file.ReadInt();
            // Tested after the whole record is read, so that skipping an inactive one leaves the
            // file at the start of the next.
            if (f[0] != 1) continue;
            if (pass == 1)
                ++activeRuns_;
            else
                RunRecord(f);
        }
    }
}

void PrototypeBatch::ResultsMessage() {
    std::string text;
    if (recordLines_ < 1) {
        text = "No batch records processed.";
    } else {
        // Names the record's place in the file rather than the run number: with one inactive
        // record ahead, stopping at the second active run gives 3.
        if (abort_) text = Format("Batch Processing Aborted on or following run %d.", recordLines_) + "\n\n";
        text += "Batch Processing Results:\n";
        if (successes_ > 0) text += Format("   %d Record(s) Processed Successfully", successes_) + "\n";
        if (runsWithErrors_ > 0) {
            text += Format("   %d Record(s) Terminated Due To Errors", runsWithErrors_) + "\n";
            // Replaces the 1 a file error may have left with the number of failed runs; with no
            // failed runs, the earlier value stays.
            errors_ = runsWithErrors_;
        }
        if (cancelled_ > 0) text += Format("   %d Record(s) Aborted By User", cancelled_) + "\n";
    }
    host_.Message(text, platform::MB_OK);
}

// Returns an empty string if the setup fails. Otherwise the documentation folder is returned, even
// when reading the directives broke off, and errors_ tells the two apart.
std::string PrototypeBatch::Run() {
    errors_ = 0;
    if (!Setup()) return {};
    util::CZqTextFile file;
    try {
        platform::FileException openError;
        const bool opened = args_.directivesText
                                ? file.OpenText(args_.directivesFile, *args_.directivesText, &openError, ';')
                                : file.Open(args_.directivesFile, util::CZqTextFile::modeRead, &openError, ';');
        // A failed open is thrown so that the FileException handler below reports it with the same
        // text as a failed read.
        if (!opened)
            throw platform::FileException(platform::FileException::genericException, openError.osError(),
                                          args_.directivesFile);
        Passes(file);
        file.Close();
    } catch (const util::CZqFileException& e) {
        errors_ = 1;
        file.Close();
        host_.ReportFileException(e, "Batch Directives File Error");
    } catch (const platform::FileException& e) {
        errors_ = 1;
        // Taken before the file is closed, for the message about a missing end flag.
        const int line = file.GetLineNumber();
        file.Close();
        // A file that ends before its closing -1 flag, or one that cannot be
        // read, is named with the place reached.
        std::string text = e.cause() == platform::FileException::endOfFile
                               ? "Batch directives file ends before its closing -1 flag:\n'" + args_.directivesFile +
                                     "', line " + std::to_string(line) + "."
                               : "Unable to read the batch directives file:\n'" + args_.directivesFile + "'.";
        host_.Message(text, platform::MB_OK | platform::MB_ICONERROR);
    } catch (const platform::UserException&) {
        errors_ = 1;
        file.Close();
    } catch (const std::exception&) {
        errors_ = 1;
        file.Close();
        host_.Message("Unknown error reading Batch Directives file", platform::MB_OK);
    }
    // Also reached after an abort or a file error, so the reports finished by then still get their
    // script.
    if (!reports_.empty()) {
        std::vector<std::string> refused;
        std::string message;
        const bool written = WriteWorkbookScript(docFolder_, args_.workbookTemplate, reports_, refused, message);
        for (const std::string& name : refused)
            host_.Message("The report '" + name +
                              "' is left out of the workbook script: its name or a tab name holds a line end.",
                          platform::MB_OK | platform::MB_ICONWARNING);
        if (!written) host_.Message(message, platform::MB_OK | platform::MB_ICONWARNING);
    }
    ResultsMessage();
    return docFolder_;
}

}  // namespace

std::string RunPrototypeBatch(PrototypeBatchHost& host, const PrototypeBatchArgs& args, int* errors) {
    // Stands in when the caller passes no error count; it is declared before the batch, which
    // keeps a reference to it.
    int local = 0;
    PrototypeBatch batch(host, args, errors ? *errors : local);
    return batch.Run();
}

}  // namespace runs
