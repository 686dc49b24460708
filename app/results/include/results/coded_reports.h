// The coded reports 0-9 of the catalogue: what each page object of the
// first page receives (chart series, titles, labels and table cells), worked
// out from the runs' results apart from any window. The results view reads
// the results through a CodedResultSource and puts the plan into its page
// objects; tests hand in a source of their own or the real reader over
// fixture files. Qt-free.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "reports/page_math.h"

namespace results {

// One query of a coded report: a result identifier and its component name
// (a utility rate, else empty).
struct CodedQuery {
    int resultId = 0;
    std::string name;
    int values = 1;  // values the identifier gives
};

// Where a coded report reads its runs' results.
class CodedResultSource {
public:
    virtual ~CodedResultSource() = default;
    // The runs (slots holding a run with a path), in slot order.
    virtual int RunCount() const = 0;
    // The values of the queries of one run, in query order, each query
    // taking its count of values; a query that fails gives missing values
    // (-99999) and ok[q] false. The reader's result (negative on failure).
    virtual int Read(int run, int fileKind, const std::vector<CodedQuery>& queries, std::vector<float>& values,
                     std::vector<bool>& ok) = 0;
    // The utility rates of a run (key type 2005 of its key file); false when
    // its key file cannot be loaded.
    virtual bool RateNames(int run, std::vector<std::string>& names) = 0;
};

// The real source: the result-file reader over the runs' paths (each the
// run's folder and file base name), the result-list folder first.
class ReaderResultSource : public CodedResultSource {
public:
    ReaderResultSource(std::string listDir, std::vector<std::string> runPaths);
    int RunCount() const override { return static_cast<int>(paths_.size()); }
    int Read(int run, int fileKind, const std::vector<CodedQuery>& queries, std::vector<float>& values,
             std::vector<bool>& ok) override;
    bool RateNames(int run, std::vector<std::string>& names) override;

private:
    std::string listDir_;
    std::vector<std::string> paths_;
};

// What one page object receives.
struct CodedCell {
    int row = 0, column = 0;
    std::string text;
};
struct CodedObjectFill {
    int object = 0;      // the k-th object of the page
    bool chart = true;   // else a table
    // A chart: everything of the chart set (labelsOnly: only the series
    // labels, the run legend of a legend chart).
    reports::ChartFill fill;
    bool labelsOnly = false;
    bool legendShown = true;
    std::string valueAxisTitle;  // set when not empty
    // A header table: the scale put into the text of its cell (0, 0).
    std::string headerScale;
    // A table: the cells written, and whether it is shown.
    std::vector<CodedCell> cells;
    bool shown = true;
};
// The value tip settings of a chart slot.
struct CodedTipSetting {
    int slot = 0;
    double multiplier = 1.0;
    std::string unitSuffix;
};
struct CodedReportFill {
    std::vector<CodedObjectFill> objects;
    std::vector<CodedTipSetting> tips;
    std::vector<std::string> messages;  // boxes to show (program title as caption)
    std::vector<int> meters;            // meters with data (report 0, 3, 4)
    float annualTotal = 0.0f;           // the monthly bill report's total
};

// The kinds of the result files.
inline constexpr int kSystemsSummaryFile = 1;
inline constexpr int kEconomicsFile = 2;

// The meters with data over the runs: indices ascending (no -1 marker).
std::vector<int> FindMetersWithData(CodedResultSource& source, int capacity);

// The fill of coded report reportIndex (0-9) over the source's runs; legend
// the run legend texts (multi-run reports). Reports without a first run
// (the source holds none): the emptied charts of reports 4, 5, 7, 8 and 9.
CodedReportFill PlanCodedReport(int reportIndex, CodedResultSource& source, const std::vector<std::string>& legend);

// An emptied chart (titles cleared, 12 x 12 zeros, no labels).
CodedObjectFill EmptiedChart(int object, const std::string& title = std::string());

// The run legend's text of one run: "%d.  %s  (%s)" numbered (counter from
// 1), else "%s  (%s)", the time "%m/%d/%y @ %H:%M" in local time.
std::string RunLegendText(bool numbered, int counter, const std::string& fileBaseName, long runTime);

}  // namespace results
