// The report definitions reader: the bytes are a "Report.txt" read through
// CZq2Report::ReadDefinitionsFile; a file that fails must say so with a
// message naming the file, and what was read is then looked up and counted.
#include <cstdint>
#include <cstdlib>

#include "fuzz/targets.h"
#include "platform/msgbox.h"
#include "reports/report.h"

namespace fuzz {

int FuzzReportDefinitions(const std::uint8_t* data, std::size_t size) {
    platform::ScopedMessageBoxCapture boxes;
    const std::string path = ScratchPath("Report.txt");
    WriteFile(path, data, size);
    reports::CZq2Report report(nullptr, 720);
    report.folder = ScratchPath("");
    const int result = report.ReadDefinitionsFile(path);
    if (result == 0 && report.GetErrorText().find(path) == std::string::npos) std::abort();
    (void)report.GetNumPages();
    (void)report.GetPageDefIndex(1);
    (void)report.GetPageComponentIndex(1);
    (void)report.FindChart(1000);
    (void)report.FindChartGroup(1000);
    for (const auto& d : report.data) (void)report.FindDataEntry(d->dataId, 0, "A", "");
    return 0;
}

}  // namespace fuzz
