// The compliance reports of the program: the report file's name, Tools >
// Write Compliance Report (32896) and Write PDF Report... (33093), and the
// name the frame's report viewer opens.
#pragma once

#include <functional>
#include <string>

namespace shell {
class CMainFrame;
}

namespace compliance {

// The report of the active project: its path cut at the last '.', " ECW"
// when incentive is exactly 1, else (unless noSuffix) " Lk" for the setting
// "Pemvar" or " T24" when the setting is empty and the chosen ruleset file's
// path holds "Title24"; then " Rpt.pdf". Empty without an active project.
std::string GetComplianceReportFileName(shell::CMainFrame& frame, int incentive, bool noSuffix);

// The engine-support calls the commands make (tests record them).
struct ReportWriters {
    std::function<bool(const std::string& file, int kind, std::string& error)> builtIn;
    std::function<bool(const std::string& definition, const std::string& project, std::string& error)> definition;
};
ReportWriters& ComplianceReportWriters();
void ResetComplianceReportWriters();

void OnWriteComplianceReport(shell::CMainFrame& frame);
void OnWritePDFReport(shell::CMainFrame& frame);
// The two commands, 32896's state and the frame's report-name hook.
void RegisterComplianceReportCommands(shell::CMainFrame& frame);

}  // namespace compliance
