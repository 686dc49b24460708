// The shipped report definitions: every one reads, and every page object a
// coded report's fill writes is on its first page with the kind the fill
// needs (a chart, or a table holding every cell written).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/msgbox.h"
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

}  // namespace
}  // namespace results
