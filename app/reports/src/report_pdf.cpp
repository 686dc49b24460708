// A report printed to a PDF file, and the command-line export around it.
#include "reports/page_layout.h"

#include <QPainter>
#include <QPrinter>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "keyloom/keyloom.h"
#include "reports/logo_image.h"
#include "reports/page_math.h"
#include "platform/msgbox.h"
#include "shell/versions.h"
#include "util/qt_support.h"
#include "yieldset/yieldset.h"

namespace reports {

namespace fs = std::filesystem;

// Prints every page into a ".part" file beside the target and renames it only when all went well,
// so a failure leaves an existing PDF as it was. Returns true with an empty error, or false with
// the cause in it.
bool PrintReportToPdf(CZq2Report& report, const std::vector<std::string>& runNames, const std::string& pdfPath,
                      std::string& error, const std::vector<std::string>& legend) {
    error.clear();
    const int pages = report.GetNumPages();
    if (pages <= 0) {
        error = pdfPath + ": the report has no pages to print";
        return false;
    }
    const std::string part = pdfPath + ".part";
    std::error_code ec;
    // A part file left from an earlier run would otherwise pass the check for written output
    // below. That there is none is no error, hence the ignored code.
    fs::remove(part, ec);
    bool ok = true;
    {
        // Printer and painter live in this inner block so that both are gone, and the file closed,
        // before it is measured and renamed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromLocal8Bit(part.c_str()));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(report.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        // Full page puts the painter's origin at the paper's corner, not at that of a printable
        // area, so layout positions count from the edge.
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
        printer.setCreator("Termova");
        printer.setDocName(QString::fromLatin1(report.title.c_str()));

        PlainReportPageHost host(report);
        host.SetRuns(runNames);
        CReportLayout layout(report, host);
        // The report's own folder holds its logos.
        layout.SetLogoSource(report.folder, ImageFileLogoLoader());
        ReportPrintInfo info;
        info.dotsPerInch = printer.resolution();
        QPainter painter;
        if (!painter.begin(&printer)) {
            error = part + ": cannot be written";
            return false;
        }
        for (int page = 0; page < pages; ++page) {
            // CreatePage gets the same argument for every page; what to lay out is chosen through
            // these report fields, so they must be set before it.
            report.currentPage = page;
            report.currentPageDef = report.GetPageDefIndex(page);
            if (CReportPage* def = report.CurrentPageDef()) def->currentComponent = report.GetPageComponentIndex(page);
            layout.CreatePage(0);
            const int legendChart = report.runLabelChart;
            // The legend needs a chart index that exists on this page and an object there that
            // really is a chart; otherwise the page prints without it. Only the labels are filled.
            if (legendChart >= 0 && legendChart < static_cast<int>(layout.Objects().size()) && !legend.empty())
                if (auto* chart = dynamic_cast<CReportChartView*>(layout.Objects()[static_cast<std::size_t>(legendChart)])) {
                    ChartFill fill;
                    fill.seriesLabels = legend;
                    ChartFillOptions options;
                    options.labelsOnly = true;
                    chart->ApplyFill(fill, options);
                }
            // PrintPage stands first so that it runs even after an earlier page failed; the other
            // way round, && would skip it.
            ok = layout.PrintPage(painter, info) && ok;
            layout.DestroyPageObjects();
            // The printer starts on its first page, so three pages need two new ones; asking after
            // the last would add an empty sheet.
            if (page + 1 < pages && !printer.newPage()) {
                error = part + ": a new page cannot be started";
                ok = false;
                break;
            }
        }
        // An earlier message is kept, as it names the first cause.
        if (!painter.end() && error.empty()) error = part + ": cannot be finished";
        if (!error.empty()) ok = false;
    }
    if (ok && (!fs::exists(part, ec) || fs::file_size(part, ec) == 0)) {
        error = part + ": nothing was written";
        ok = false;
    }
    if (ok) {
        // Both names are in the same folder, so the rename replaces an older PDF without copying.
        fs::rename(part, pdfPath, ec);
        if (ec) {
            error = pdfPath + ": cannot be written (" + ec.message() + ")";
            ok = false;
        }
    }
    if (!ok) {
        // PrintPage reports only success or failure, so a general message stands in when no step
        // left one.
        if (error.empty()) error = pdfPath + ": printing a page failed";
        fs::remove(part, ec);
    }
    return ok;
}

namespace {

const char* const kReportPdfUsage =
    "usage: termova --report-pdf REPORT_FOLDER RUN_PATH OUT.pdf [--run RUN_PATH ...] [--project NAME]";

// The run's time: its key file's modification time.
std::time_t RunTime(const std::string& runPath) {
    struct stat st{};
    if (::stat((runPath + ".NHK").c_str(), &st) == 0) return st.st_mtime;
    return 0;
}

}  // namespace

// Runs the whole export: checks the arguments and files, reads the definitions, loads each run's
// data and prints. Returns 0, or 1 with the cause in err. The checks come first so that a plain
// mistake is reported before anything is loaded.
int RunReportPdfCommand(const std::vector<std::string>& args, const std::string& listDir, std::string& err,
                        RulesetSourceProvider* rulesetSources) {
    std::vector<std::string> plain, runs;
    std::string project;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each --run adds a run, while a repeated --project keeps the last name. The next argument
        // is taken as the value whatever it looks like.
        if (a == "--run" || a == "--project") {
            if (i + 1 >= args.size()) {
                err = std::string("--report-pdf: ") + a + " needs a value\n" + kReportPdfUsage;
                return 1;
            }
            (a == "--run" ? runs.emplace_back() : project) = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            err = "--report-pdf: unknown option " + a + "\n" + kReportPdfUsage;
            return 1;
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() != 3) {
        err = kReportPdfUsage;
        return 1;
    }
    const std::string folder = plain[0], out = plain[2];
    // The run given by position always comes first, even if a --run stands before it: "F --run B A
    // O" gives the runs A, B. The first run supplies the report's name and time.
    runs.insert(runs.begin(), plain[1]);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        err = folder + ": no such report folder";
        return 1;
    }
    const std::string definitions = (fs::path(folder) / "Report.txt").string();
    if (!fs::is_regular_file(definitions, ec)) {
        err = definitions + ": no report definitions file";
        return 1;
    }
    for (const std::string& run : runs)
        if (!fs::is_regular_file(run + ".NHK", ec)) {
            err = run + ": no such run (its key file " + run + ".NHK is missing)";
            return 1;
        }

    // The reader's boxes are the command's messages.
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previous =
        platform::SetMessageBoxHandler([&boxes](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return static_cast<int>(platform::IDOK);
        });
    // Puts the former handler back on every way out. It is declared after boxes and so destroyed
    // before it; the handler never outlives the list it writes to.
    struct Restore {
        platform::MessageBoxHandler& previous;
        ~Restore() { platform::SetMessageBoxHandler(previous); }
    } restore{previous};
    // Puts the collected boxes, one per line, before the cause, since they often hold the detail
    // behind it.
    auto fail = [&](const std::string& cause) {
        err.clear();
        for (const std::string& b : boxes) err += b + "\n";
        err += cause;
        return 1;
    };

    // The keyword dictionary beside the program: ruleset items name
    // input-language commands.
    std::string list = listDir;
    // File names are joined by plain appending, so the slash must be there; an empty folder stays
    // empty and means the current one.
    if (!list.empty() && list.back() != '/') list += '/';
    if (LoadVetraKeyFile((list + "VetraKey.bin").c_str(), "termova", nullptr) != 1)
        return fail(list + "VetraKey.bin: the keyword dictionary cannot be read");

    CZq2Report report(nullptr, 720);
    report.rulesetSources = rulesetSources;
    std::string folderWithSlash = fs::path(folder).string();
    if (folderWithSlash.back() != '/') folderWithSlash += '/';
    report.folder = folderWithSlash;
    if (!report.ReadDefinitionsFile(definitions)) return fail(report.GetErrorText());
    if (KvR_LoadNHKData(runs.front().c_str()) < 0) return fail(runs.front() + ".NHK: the run's key file cannot be read");
    std::vector<std::string> names;
    for (const std::string& run : runs) names.push_back(fs::path(run).filename().string());
    report.runName = names.front();
    // Without --project the first run's name is used.
    report.projectName = project.empty() ? names.front() : project;
    report.runTime = RunTime(runs.front());
    shell::FormatProgramVersion(report.versionText, true, false);
    // Data the run does not hold (hourly values it did not save, ruleset
    // variables without a source) show as zeros or empty cells: said, not fatal.
    // Every run in the order given, each after its own key file; the first
    // run's key file is the one left loaded for the page's components.
    for (std::size_t k = 0; k < runs.size(); ++k) {
        // The key file must be loaded before LoadData for the same run; k tells the report which
        // run the values belong to.
        if (KvR_LoadNHKData(runs[k].c_str()) < 0) return fail(runs[k] + ".NHK: the run's key file cannot be read");
        const int loaded = report.LoadData(list, runs[k], static_cast<int>(k));
        if (loaded < 0)
            std::fprintf(stderr, "%s: some of the report's data is not in the run (result %d); it shows as zeros\n",
                         runs[k].c_str(), loaded);
    }
    // With a single run its key file is still the loaded one, so only several runs need this.
    if (runs.size() > 1 && KvR_LoadNHKData(runs.front().c_str()) < 0)
        return fail(runs.front() + ".NHK: the run's key file cannot be read");
    report.dataLoaded = 1;
    util::RegisterFontSubstitutions();
    std::string error;
    std::vector<std::string> legend;
    // One label for each run in loading order, numbered from 1, with the time of its key file.
    for (std::size_t k = 0; k < runs.size(); ++k)
        legend.push_back(RunLegendText(true, static_cast<int>(k) + 1, names[k], static_cast<long>(RunTime(runs[k]))));
    if (!PrintReportToPdf(report, names, out, error, legend)) return fail(error);
    return 0;
}

}  // namespace reports
