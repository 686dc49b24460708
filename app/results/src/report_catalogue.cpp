/*
 * Describes the available reports in a constant table and looks them up by a number that starts at
 * 1. The lookups go through GetReportInfo, so a number outside the table yields a default and not
 * a read past its end. The number of the active report is kept apart from the table, in one
 * variable shared by all callers, and is stored without being checked against the table.
 */
#include "results/report_catalogue.h"

namespace results {

namespace {

// A row's position is its report number: the first row is 1 and "Monthly Utility Bills" is 8.
// Inserting or moving a row renumbers those after it.
constexpr ReportInfo kReports[kReportCount] = {
    {"Monthly Energy Consumption by Enduse", kSingleRun, 1, true, false},
    {"Annual Energy Consumption by Enduse", kSingleRun, 1, true, false},
    {"Monthly Utility Bills - All Rates", kSingleRun, 1, true, false},
    {"Monthly Peak Demand by Enduse", kSingleRun, 1, true, false},
    {"Monthly Total Energy Consumption", kComparison, 5, false, true},
    {"Annual Utility Bills by Rate", kComparison, 10, false, true},
    {"Annual Peak Demand by Enduse", kSingleRun, 1, true, false},
    {"Monthly Utility Bills", kComparison, 5, false, false},
    {"Annual Energy by Enduse", kComparison, 5, false, false},
    {"Annual Electric Use by Run and Enduse", kComparison, 10, false, true},
    {"Monthly Electric Peak Day Load Profiles", kSingleRun, 1, true, false},
    {"Annual Building Summary", kParametricRun, 1, true, true},
    {"Restaurant Analysis Report", kAnalysis, 1, true, true},
    {"Annual Enduse Summary", kParametricRun, 1, true, true},
    {"Greenhouse Gases", kComparison, 5, false, true},
    {"Life-Cycle Costs Summary", kComparison, 11, false, true},
    {"Life-Cycle Savings Graph", kComparison, 11, false, true},
    {"Life-Cycle Savings Comparison", kComparison, 13, false, true},
};

int g_activeReport = 1;

}  // namespace

// Report 1 is kReports[0]; 0, negative numbers and those above kReportCount give null, which
// callers must test for.
const ReportInfo* GetReportInfo(int reportNumber) {
    return reportNumber >= 1 && reportNumber <= kReportCount ? &kReports[reportNumber - 1] : nullptr;
}

int GetReportRunCapacity(int reportNumber) {
    const ReportInfo* r = GetReportInfo(reportNumber);
    return r ? r->runCapacity : 0;
}

// An unknown number counts as a single-run report, although its run capacity is 0.
bool IsSingleRunReport(int reportNumber) {
    const ReportInfo* r = GetReportInfo(reportNumber);
    return r ? r->singleRun : true;
}

// Each folder ends in a backslash, so a file name can follow directly. An unlisted category gives
// an empty string.
const char* ReportCategoryFolder(ReportCategory category) {
    switch (category) {
    case kSingleRun: return "Single-Run Reports\\";
    case kComparison: return "Comparison Reports\\";
    case kParametricRun: return "Parametric Run Reports\\";
    case kAnalysis: return "Analysis Reports\\";
    }
    return "";
}

int GetActiveReport() { return g_activeReport; }
void SetActiveReport(int reportNumber) { g_activeReport = reportNumber; }

}  // namespace results
