// The catalogue of the results view's reports (report number = index + 1):
// names, categories, how many runs each can show, single-run reports and the
// numbered run legend. Qt-free.
#pragma once

namespace results {

enum ReportCategory { kSingleRun = 0, kComparison = 1, kParametricRun = 2, kAnalysis = 3 };

struct ReportInfo {
    const char* name;  // also the report's folder name
    ReportCategory category;
    int runCapacity;
    bool singleRun;
    bool numberedLegend;
};

inline constexpr int kReportCount = 18;

// The report of a number 1..18, or null.
const ReportInfo* GetReportInfo(int reportNumber);
// The run slots a report uses; 0 without a valid report.
int GetReportRunCapacity(int reportNumber);
// True for a single-run report and without a valid report.
bool IsSingleRunReport(int reportNumber);
// The category's folder: "Single-Run Reports\" ... "Analysis Reports\".
const char* ReportCategoryFolder(ReportCategory category);

// The report the results view shows (the trees keep it current).
int GetActiveReport();
void SetActiveReport(int reportNumber);

}  // namespace results
