// End to end: the office example with SV-A and PS-H asked for, copied into a
// project folder as "Office - Baseline Design.inp" and run by the launcher over
// the year; the three kinds of file written from its result files through the
// real reader, and checked by an independent reader against the run's listing.
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "exports/hourly_export.h"
#include "exports/hvac_summary.h"
#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "exports/post_run_csv.h"
#include "model_fixture.h"
#include "shell/app_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;
using namespace exports;
using namespace exports_test;

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class OfficeRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = (fs::temp_directory_path() / ("exports-office-" + std::to_string(::getpid()))).string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string text = ReadAll(std::string(EXPORTS_SOURCE_DIR) + "/examples/office.inp");
        text = std::regex_replace(text, std::regex("SYSTEMS-REPORT SUMMARY = \\( SS-A SS-F SS-K \\)"),
                                  "SYSTEMS-REPORT SUMMARY = ( SS-A SS-F SS-K ) VERIFICATION = ( SV-A )");
        text = std::regex_replace(text, std::regex("PLANT-REPORT SUMMARY = \\( BEPS PS-E PS-F \\)"),
                                  "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-F PS-H )");
        // the boiler's and the pump's own PS-H records
        text = std::regex_replace(text, std::regex("\"HwPump\" = PUMP \\.\\."), "\"HwPump\" = PUMP REPORT-PS-H = YES ..");
        text = std::regex_replace(text, std::regex("= BOILER TYPE = HW-BOILER"), "= BOILER REPORT-PS-H = YES TYPE = HW-BOILER");
        input_ = dir_ + "/Office - Baseline Design.inp";
        runStatus_ = Run(input_, text);
        // the same office with a zonal system
        zonalInput_ = dir_ + "/Office - Zonal.inp";
        zonalStatus_ = Run(zonalInput_, std::regex_replace(text, std::regex("SYSTEM TYPE = PVAVS"), "SYSTEM TYPE = PTAC"));
        // the same office with an hourly report of its two meters' totals and
        // end uses, as the hourly results export reads them
        metersInput_ = dir_ + "/Office - Meters.inp";
        std::string always;
        for (int d = 0; d < 10; ++d) always += " \"AlwaysD\"";
        metersStatus_ = Run(metersInput_,
                            std::regex_replace(
                                text, std::regex("END \\.\\."),
                                "\"AlwaysD\" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( 1 ) ..\n"
                                "\"AlwaysW\" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = (" + always + " ) ..\n"
                                "\"Always\" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"AlwaysW\" ) ..\n"
                                "\"ElecHr\" = REPORT-BLOCK VARIABLE-TYPE = \"Elec\" VARIABLE-LIST = ( 1 3 4 5 6 7 8 9 10 11 12 13 14 ) ..\n"
                                "\"GasHr\" = REPORT-BLOCK VARIABLE-TYPE = \"Gas\" VARIABLE-LIST = ( 1 3 4 5 6 7 8 9 10 11 12 13 14 ) ..\n"
                                "\"Meters\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"ElecHr\" \"GasHr\" ) ..\n"
                                "END .."));
    }
    static int Run(const std::string& input, const std::string& text) {
        std::ofstream(input, std::ios::binary) << text;
        const std::string cmd = Quote(EXPORTS_RUNNAGATE) + " --quiet --no-progress --run-dir " + Quote(dir_) + " " +
                                Quote(input) + " " + Quote(EXPORTS_WEATHER) + " > " + Quote(input + ".log") + " 2>&1";
        return std::system(cmd.c_str());
    }
    static void TearDownTestSuite() {
        if (std::getenv("EXPORTS_KEEP_RUN") == nullptr) fs::remove_all(dir_);
    }
    static void Install(const std::string& input) {
        cindrel::ReadOptions options;
        cindrel::ReadResult result;
        auto model = cindrel::ReadModel(BinDir() + "/VetraKey.bin", input, options, &result);
        ASSERT_TRUE(model);
        platform::ScopedMessageBoxCapture boxes;
        cindrel::InstallModel(std::move(model));
    }
    static int Check(const std::string& base) {
        const char* python = std::getenv("PYTHON3");
        const std::string cmd = Quote(python != nullptr ? python : "python3") + " " +
                                Quote(std::string(EXPORTS_TESTS_DIR) + "/check_office_csv.py") + " " + Quote(base) +
                                " > " + Quote(base + ".check") + " 2>&1";
        const int rc = std::system(cmd.c_str());
        std::printf("%s", ReadAll(base + ".check").c_str());
        return rc;
    }
    void TearDown() override { cindrel::InstallModel(nullptr); }
    static std::string Base() { return dir_ + "/Office - Baseline Design"; }

    static inline std::string dir_, input_, zonalInput_, metersInput_;
    static inline int runStatus_ = -1, zonalStatus_ = -1, metersStatus_ = -1;
};

TEST_F(OfficeRun, FilesMatchTheListing) {
    ASSERT_EQ(runStatus_, 0) << ReadAll(input_ + ".log");
    Install(input_);
    shell::g_bStoreResults_EG_MoEU_ED = 1;
    shell::g_bStoreResults_HVAC_Summary = 1;
    shell::g_bStoreResults_Rate_Summary = 1;
    std::string log;
    WritePostRunCSVFiles(BinDir(), Base(), 1767000000, true, log);
    shell::g_bStoreResults_EG_MoEU_ED = shell::g_bStoreResults_HVAC_Summary = shell::g_bStoreResults_Rate_Summary = 0;
    std::printf("run messages:\n%s\n", log.c_str());
    for (const char* f : {"_EG_MoEU_ED.csv", " - HVAC Summary.csv", " - Rate - Elec Rate.csv", " - Rate - Gas Rate.csv"})
        EXPECT_TRUE(fs::exists(Base() + f)) << f;

    EXPECT_EQ(Check(Base()), 0);
}

// The zonal copy: capacities and the supply fan summed over its zones.
TEST_F(OfficeRun, ZonalSystemTakesItsCapacitiesFromItsZones) {
    ASSERT_EQ(zonalStatus_, 0) << ReadAll(zonalInput_ + ".log");
    Install(zonalInput_);
    const std::string base = dir_ + "/Office - Zonal";
    std::string log;
    YieldsetResultSource source(BinDir(), base);
    WritePostRunCSVFiles(source, PostRunSwitches{true, true, true}, base, 1767000000, true, log);
    EXPECT_EQ(Check(base), 0);
}

// The hourly results export of a real run: the meters' hourly series come
// from the run's hourly file through the reader, and the end uses' annual
// totals in the CSV agree with the listing's PS-E tables (summed by the
// plant's monthly statistics, not from the hourly series); hour by hour the
// parts add to the total.
TEST_F(OfficeRun, HourlyExportOfTheMetersMatchesTheListing) {
    ASSERT_EQ(metersStatus_, 0) << ReadAll(metersInput_ + ".log");
    Install(metersInput_);
    // The building database the program opens at start-up, with its project.
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1), 1) << ZIV_GetLastError();
    const int project = Orbx_GetDBComponentID("Project");
    if (Orbx_GetNumObjects(project) == 0) ASSERT_NE(Orbx_CreateObject(project, "Office"), nullptr);
    ASSERT_NE(RuleProcRead((std::string(EXPORTS_SOURCE_DIR) + "/data/rules/Startup.rul").c_str(), 1), 0)
        << RuleProcGetLastError();
    const std::string base = dir_ + "/Office - Meters";
    std::string log;
    ExportHourlyResultFiles(kHourlyExportCSV | kHourlyExportQzVis, BinDir(), base, true, log);
    std::printf("export messages:\n%s\n", log.c_str());
    ASSERT_TRUE(fs::exists(base + ".csv")) << log;
    ASSERT_TRUE(fs::exists(base + " - Qz-Vis.zip")) << log;
    const char* python = std::getenv("PYTHON3");
    const std::string cmd = Quote(python != nullptr ? python : "python3") + " " +
                            Quote(std::string(EXPORTS_TESTS_DIR) + "/check_hourly_files.py") + " listing " +
                            Quote(base + ".csv") + " " + Quote(base + " - Qz-Vis.zip") + " " +
                            Quote("--sim=" + base + ".SIM") + " --year=2001 > " + Quote(base + ".hourly-check") + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::printf("%s", ReadAll(base + ".hourly-check").c_str());
    EXPECT_EQ(rc, 0);
}

}  // namespace
