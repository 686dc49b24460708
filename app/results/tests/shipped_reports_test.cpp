// The shipped report definitions: every one reads, and every page object a
// coded report's fill writes is on its first page with the kind the fill
// needs (a chart, or a table holding every cell written).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "reports/page_math.h"
#include "reports/report.h"
#include "results/coded_reports.h"
#include "results/report_catalogue.h"

namespace results {
namespace {

std::string DefinitionsFolder(int index) {
    const ReportInfo* info = GetReportInfo(index + 1);
    std::string category = ReportCategoryFolder(info->category);
    category.pop_back();  // the backslash
    return std::string(RESULTS_SOURCE_DIR) + "/data/graphical-reports/" + category + "/" + info->name + "/";
}

// Every query answered: two meters and two rates in each of up to ten runs.
class FullSource : public CodedResultSource {
public:
    explicit FullSource(int runs) : runs_(runs) {}
    int RunCount() const override { return runs_; }
    int Read(int, int, const std::vector<CodedQuery>& queries, std::vector<float>& values,
             std::vector<bool>& ok) override {
        values.clear();
        ok.assign(queries.size(), true);
        for (const CodedQuery& q : queries)
            for (int k = 0; k < q.values; ++k) values.push_back(q.resultId / 1000 % 10 <= 6 ? 1500.0f + k : 0.0f);
        return 0;
    }
    bool RateNames(int, std::vector<std::string>& names) override {
        names = {"Electric Rate", "Gas Rate"};
        return true;
    }

private:
    int runs_;
};

TEST(ShippedReports, EveryDefinitionReads) {
    platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(
        [](const platform::MessageBoxRequest& r) -> int {
            ADD_FAILURE() << r.text;
            return platform::IDOK;
        });
    for (int i = 0; i < kReportCount; ++i) {
        reports::CZq2Report report(nullptr, 720);
        report.folder = DefinitionsFolder(i);
        EXPECT_EQ(report.ReadDefinitionsFile(report.folder + "Report.txt"), 1) << i << ": " << report.GetErrorText();
        EXPECT_FALSE(report.pages.empty()) << i;
        // Coded reports are of a version below 3, the others of version 6.
        EXPECT_EQ(report.GetFileVersion() < 3, i <= 9) << i;
    }
    platform::SetMessageBoxHandler(previous);
}

TEST(ShippedReports, CodedFillsFindTheirObjects) {
    for (int i = 0; i <= 9; ++i) {
        reports::CZq2Report report(nullptr, 720);
        report.folder = DefinitionsFolder(i);
        ASSERT_EQ(report.ReadDefinitionsFile(report.folder + "Report.txt"), 1) << i;
        const reports::CReportPage& page = *report.pages.front();
        const int capacity = GetReportRunCapacity(i + 1);
        std::vector<std::string> legend;
        for (int r = 0; r < capacity; ++r) legend.push_back(std::to_string(r + 1) + ".  run");
        FullSource full(capacity);
        FullSource none(0);
        for (const CodedReportFill& fill : {PlanCodedReport(i, full, legend), PlanCodedReport(i, none, {})}) {
            for (const CodedObjectFill& o : fill.objects) {
                ASSERT_LT(o.object, static_cast<int>(page.objects.size())) << "report " << i << " object " << o.object;
                const reports::CReportObject& object = *page.objects[static_cast<std::size_t>(o.object)];
                EXPECT_EQ(object.GetKind(), o.chart ? reports::kObjectChart : reports::kObjectTable)
                    << "report " << i << " object " << o.object;
                if (o.chart) continue;
                const auto& table = static_cast<const reports::CReportTable&>(object);
                for (const CodedCell& c : o.cells) {
                    EXPECT_LT(c.row, table.rows) << "report " << i << " object " << o.object;
                    EXPECT_LT(c.column, table.columns) << "report " << i << " object " << o.object;
                }
            }
        }
        // The full fill reaches every object it names.
        EXPECT_FALSE(PlanCodedReport(i, full, legend).objects.empty()) << i;
    }
}

// The definition-driven reports: every table value format keeps to the
// reader's rule and formats a number, every table and chart data record finds
// its data, and a comparison's run legend names a chart of its first page.
TEST(ShippedReports, DataRecordsFormatsAndRunLegendsHold) {
    int formats = 0;
    for (int i = 10; i < kReportCount; ++i) {
        reports::CZq2Report report(nullptr, 720);
        report.folder = DefinitionsFolder(i);
        ASSERT_EQ(report.ReadDefinitionsFile(report.folder + "Report.txt"), 1) << i;
        std::ifstream in(report.folder + "Report.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t written = 0;
        for (std::size_t at = text.find("RPT_TABLE_DATA"); at != std::string::npos;
             at = text.find("RPT_TABLE_DATA", at + 1))
            ++written;
        std::size_t found = 0;
        for (const auto& page : report.pages)
            for (const auto& object : page->objects) {
                if (object->GetKind() == reports::kObjectTable) {
                    for (const reports::ReportTableData& d : static_cast<const reports::CReportTable&>(*object).data) {
                        ++found;
                        ++formats;
                        EXPECT_TRUE(reports::IsSafeValueFormat(d.format)) << i << ": " << d.format;
                        EXPECT_FALSE(reports::FormatTableValue(d.format, 1234.5, d.divisor).empty()) << i;
                        EXPECT_NE(d.entry, nullptr) << i;
                    }
                } else if (object->GetKind() == reports::kObjectChart) {
                    for (const reports::CReportChartData& d : static_cast<const reports::CReportChart&>(*object).data)
                        EXPECT_NE(report.FindDataEntry(d.dataId, d.entry - 1, "", ""), nullptr)
                            << i << ": chart data " << d.dataId << " " << d.entry;
                }
            }
        // A table data record whose data is not in the file would be dropped.
        EXPECT_EQ(found, written) << i;
        if (report.runLabelChart >= 0) {
            const auto& objects = report.pages.front()->objects;
            ASSERT_LT(static_cast<std::size_t>(report.runLabelChart), objects.size()) << i;
            EXPECT_EQ(objects[static_cast<std::size_t>(report.runLabelChart)]->GetKind(), reports::kObjectChart) << i;
        }
    }
    EXPECT_GT(formats, 0);
    // The greenhouse report compares up to five runs with a legend: its data
    // are read for every run.
    reports::CZq2Report ghg(nullptr, 720);
    ghg.folder = DefinitionsFolder(14);
    ASSERT_EQ(ghg.ReadDefinitionsFile(ghg.folder + "Report.txt"), 1);
    EXPECT_EQ(ghg.runMode, 1);
    EXPECT_GE(ghg.runLabelChart, 0);
    for (const auto& d : ghg.data) EXPECT_EQ(d->runMode, 1);
}

}  // namespace
}  // namespace results
