// The report definitions reader: the bytes are a "Report.txt" read through
// CZq2Report::ReadDefinitionsFile; a file that fails must say so with a
// message naming the file, and what was read is then looked up and counted.
#include <cstdint>
#include <cstdlib>

#include "fuzz/targets.h"
#include "platform/msgbox.h"
#include "reports/chart_state.h"
#include "reports/page_math.h"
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

// A chart's saved state: refused texts name the file; what reads is within
// the ranges the chart layer relies on.
int FuzzChartState(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    reports::ChartState state;
    std::string error;
    if (!reports::ParseChartState(text, "state.cht", state, error)) {
        if (error.rfind("state.cht", 0) != 0) std::abort();
        return 0;
    }
    if (state.type < reports::kChartBar || state.type > reports::kChartArea) std::abort();
    if (state.legend < 0 || state.legend > 4) std::abort();
    if (state.colors.size() > reports::kMaxChartColors || state.labels.size() > reports::kMaxChartLabels) std::abort();
    for (int size : {state.headerFont, state.footerFont, state.legendFont, state.labelFont, state.axisFont})
        if (size < 1 || size > 200) std::abort();
    for (const reports::ChartLabelPlace& p : state.labels)
        if (!(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1)) std::abort();
    return 0;
}

}  // namespace fuzz
