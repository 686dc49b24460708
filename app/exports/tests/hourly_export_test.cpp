// The hourly results export on series given by a formula: the files read back
// by tests/check_hourly_files.py, the failure rows, the calendar against the
// Python calendar for every year 1900-2050, and the archive step.
#include "exports/hourly_export.h"
#include "model_fixture.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace exports;
using exports_test::ReadAll;
using exports_test::TempFolder;

namespace {

// Electric item i at hour h: i * 0.37 + (h % 24) * 0.05; fuel i * 0.011 +
// (h % 24) * 0.001; item 1 (the metered total) the sum of items 3-14.
double Formula(int fuel, int item, int hour) {
    if (item == 1) {
        double s = 0;
        for (int i = 3; i <= 14; ++i) s += Formula(fuel, i, hour);
        return s;
    }
    return fuel ? item * 0.011 + (hour % 24) * 0.001 : item * 0.37 + (hour % 24) * 0.05;
}

class FormulaSource : public ResultSource {
public:
    int Multiple(int, const std::vector<ResultAsk>&, int, std::vector<float>&) override { return -1; }
    int Single(int, const std::string&, const std::string&, int, std::vector<float>&) override { return -1; }
    int Hourly(int fileKind, const std::vector<HourlyAsk>& series, int hours, std::vector<float>& values) override {
        ++calls;
        values.assign(series.size() * static_cast<std::size_t>(hours), kMissingValue);
        if (fileKind != kHourlyMeterFileKind) return -1;
        for (const HourlyAsk& a : series)
            if (failItems.count(a.item) || (failAll && a.item != 5)) return -2;
        for (std::size_t s = 0; s < series.size(); ++s)
            for (int h = 0; h < hours; ++h)
                values[s * static_cast<std::size_t>(hours) + static_cast<std::size_t>(h)] = static_cast<float>(
                    Formula(series[s].variable == kFuelMeterVariable ? 1 : 0, series[s].item, h));
        return static_cast<int>(series.size()) * hours;
    }
    std::set<int> failItems;
    bool failAll = false;
    int calls = 0;
};

int RunChecker(const std::string& args) {
    const char* py = std::getenv("PYTHON3");
    const std::string cmd = std::string(py ? py : "python3") + " " + EXPORTS_TESTS_DIR "/check_hourly_files.py " + args;
    return std::system(cmd.c_str());
}

HourlyExportModel OfficeModel() {
    HourlyExportModel m;
    m.runYear = 2001;
    m.officePower = 2.0;
    m.cookElectricPower = 0.5;
    m.cookFuelPower = 0.004;
    m.officeFraction.assign(365 * 24, 0.5f);
    m.cookFraction.assign(365 * 24, 0.5f);
    m.siteElements = {{"NAME", "A&B <1>"}, {"STATE", "IL"}};
    return m;
}

class HourlyExport : public ::testing::Test {
protected:
    void SetUp() override { platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) { boxes.push_back(r.text); return 1; }); }
    void TearDown() override { platform::SetMessageBoxHandler(nullptr); }
    std::vector<std::string> boxes;
    TempFolder dir;
};

TEST_F(HourlyExport, BothFilesReadBackByAnIndependentReader) {
    FormulaSource source;
    std::string log;
    const std::string base = dir.file("office - Baseline Design");
    ASSERT_TRUE(ExportHourlyResults(source, 3, base, OfficeModel(), true, log)) << log;
    EXPECT_EQ(log, "");
    EXPECT_TRUE(fs::exists(base + ".csv"));
    EXPECT_TRUE(fs::exists(base + " - Qz-Vis.zip"));
    EXPECT_FALSE(fs::exists(base + " - Qz-Vis.txt"));  // archived, then deleted
    for (const auto& e : fs::directory_iterator(dir.path)) EXPECT_NE(e.path().extension(), ".part") << e.path();
    int sites = 0, lines = 0;
    GetVisExportCounts(&sites, &lines);
    // Every end use has electricity; fuel: all but OffEq.
    EXPECT_EQ(sites, 21);
    // Per block <SITE>, 4 elements, 2 site elements, <DAYS>, 365 days of 28
    // lines, </DAYS>, </SITE>; the root's two lines and 20 blank lines.
    EXPECT_EQ(lines, 2 + 21 * (5 + 2 + 3 + 365 * 28) + 20);
    EXPECT_EQ(RunChecker("formula '" + base + ".csv' '" + base + " - Qz-Vis.zip' --office=2 --cooke=0.5 --cookf=0.004 "
                         "--fraction=0.5 '--name=A&B <1>' --counts=" + std::to_string(sites) + "," + std::to_string(lines)),
              0);
    // Cool is items 7 and 8: 15 x 0.37 + 2 x 0.05 h, a day of 24 x 5.55 + 0.1 x 276.
    const std::string csv = ReadAll(base + ".csv");
    EXPECT_EQ(csv.substr(0, 40), "2001,1,1,Cool, 160.800, 5.550,5.650,5.75");
}

TEST_F(HourlyExport, FlagsZeroWriteNothingAndKeepTheCounters) {
    FormulaSource source;
    std::string log;
    ASSERT_TRUE(ExportHourlyResults(source, 2, dir.file("a"), OfficeModel(), true, log));
    int sites = 0, lines = 0;
    GetVisExportCounts(&sites, &lines);
    ASSERT_GT(sites, 0);
    EXPECT_TRUE(ExportHourlyResults(source, 0, dir.file("b"), OfficeModel(), true, log));
    int s2 = 0, l2 = 0;
    GetVisExportCounts(&s2, &l2);
    EXPECT_EQ(s2, sites);
    EXPECT_EQ(l2, lines);
    EXPECT_FALSE(fs::exists(dir.file("b.csv")));
    ResetVisExportCounts();
    GetVisExportCounts(&s2, &l2);
    EXPECT_EQ(s2 + l2, 0);
}

TEST_F(HourlyExport, FailureRows) {
    struct Case {
        int year;
        bool failMisc;
        const char* message;
    };
    const Case cases[] = {
        {1899, false, "StoreHourlyResults() Error:  Unable to retrieve Run Year."},
        {2051, false, "StoreHourlyResults() Error:  Unable to retrieve Run Year."},
        {2001, true, "Error retrieving Misc Hourly data."},
    };
    for (const Case& c : cases) {
        FormulaSource source;
        if (c.failMisc) source.failItems = {5};
        HourlyExportModel m = OfficeModel();
        m.runYear = c.year;
        std::string log;
        EXPECT_FALSE(ExportHourlyResults(source, 3, dir.file("f"), m, true, log));
        EXPECT_EQ(log, c.message);
        EXPECT_TRUE(fs::is_empty(dir.path)) << c.message;
    }
    // Without the log flag the message goes to a box.
    FormulaSource source;
    HourlyExportModel m = OfficeModel();
    m.runYear = 1899;
    std::string log;
    ExportHourlyResults(source, 1, dir.file("f"), m, false, log);
    EXPECT_EQ(log, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "StoreHourlyResults() Error:  Unable to retrieve Run Year.");
}

TEST_F(HourlyExport, AnEndUseThatCannotBeReadIsLeftOutOfBothFiles) {
    FormulaSource source;
    source.failItems = {MeterItemOfIndex(12)};  // Ext
    std::string log;
    const std::string base = dir.file("p");
    ExportHourlyResults(source, 3, base, OfficeModel(), true, log);
    EXPECT_EQ(log, "Error retrieving hourly Ext results.");
    EXPECT_EQ(RunChecker("formula '" + base + ".csv' '" + base +
                         " - Qz-Vis.zip' --office=2 --cooke=0.5 --cookf=0.004 --fraction=0.5 "
                         "--present=Cool,Heat,Misc,OffEq,InsLt,Refg,Cook,HtWtr,VtAux,Total"),
              0);
}

TEST_F(HourlyExport, NoSpacesMeansMiscCarriesTheWholeSeries) {
    FormulaSource source;
    HourlyExportModel m;
    m.runYear = 2001;
    std::string log;
    const std::string base = dir.file("n");
    ASSERT_TRUE(ExportHourlyResults(source, 3, base, m, true, log)) << log;
    EXPECT_EQ(RunChecker("formula '" + base + ".csv' '" + base + " - Qz-Vis.zip'"), 0);
    // OffEq and Cook have no site blocks.
    const std::string csv = ReadAll(base + ".csv");
    EXPECT_NE(csv.find("2001,1,1,OffEq, 0.000, 0.000"), std::string::npos);
}

TEST_F(HourlyExport, AnUnwritableFolderLeavesNoPartFileAndTheOldFiles) {
    FormulaSource source;
    std::string log;
    const std::string base = dir.file("u");
    ASSERT_TRUE(ExportHourlyResults(source, 3, base, OfficeModel(), true, log));
    const std::string oldCsv = ReadAll(base + ".csv");
    const std::string oldZip = ReadAll(base + " - Qz-Vis.zip");
    // The part names are taken by folders, so neither file can be opened
    // (this holds for every user, root too).
    fs::create_directories(base + ".csv.part");
    fs::create_directories(base + " - Qz-Vis.txt.part");
    log.clear();
    EXPECT_FALSE(ExportHourlyResults(source, 3, base, OfficeModel(), true, log));
    EXPECT_NE(log.find("Unable to open output CSV file."), std::string::npos) << log;
    EXPECT_NE(log.find("Unable to open output Qz-Vis export file."), std::string::npos) << log;
    EXPECT_EQ(ReadAll(base + ".csv"), oldCsv);
    EXPECT_EQ(ReadAll(base + " - Qz-Vis.zip"), oldZip);
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.path().extension() == ".part") EXPECT_TRUE(e.is_directory()) << e.path();
    // A folder that does not exist: the same message, nothing written.
    log.clear();
    EXPECT_FALSE(ExportHourlyResults(source, 1, dir.file("none/x"), OfficeModel(), true, log));
    EXPECT_EQ(log, "Unable to open output CSV file.");
}

TEST_F(HourlyExport, TwoRunsOverwriteTheCsvAndReplaceTheZip) {
    FormulaSource source;
    std::string log;
    const std::string base = dir.file("t");
    ASSERT_TRUE(ExportHourlyResults(source, 3, base, OfficeModel(), true, log));
    HourlyExportModel m = OfficeModel();
    m.runYear = 2002;
    ASSERT_TRUE(ExportHourlyResults(source, 3, base, m, true, log)) << log;
    EXPECT_EQ(ReadAll(base + ".csv").substr(0, 5), "2002,");
    EXPECT_EQ(RunChecker("formula '" + base + ".csv' '" + base + " - Qz-Vis.zip' --year=2002 --office=2 --cooke=0.5 "
                         "--cookf=0.004 --fraction=0.5"),
              0);
}

TEST_F(HourlyExport, AZipThatCannotBeMadeKeepsTheTextFile) {
    const std::string txt = dir.file("x - Qz-Vis.txt");
    std::ofstream(txt) << "<SIM_EXPORT>\r\n</SIM_EXPORT>\r\n";
    // The archive's part name is taken by a folder: the archive cannot be made.
    fs::create_directories(dir.file("x - Qz-Vis.zip.part"));
    EXPECT_NE(ZipSingleFile(txt, dir.file("x - Qz-Vis.zip")), "");
    EXPECT_TRUE(fs::exists(txt));
    EXPECT_FALSE(fs::exists(dir.file("x - Qz-Vis.zip")));
}

TEST(HourlyExportText, EscapesMarkupCharacters) {
    EXPECT_EQ(EscapeExportText("A&B <1>"), "A&amp;B &lt;1&gt;");
    EXPECT_EQ(EscapeExportText("plain 12.5"), "plain 12.5");
}

TEST(HourlyExportTable, IndexToItem) {
    EXPECT_EQ(MeterItemOfIndex(1), 3);
    EXPECT_EQ(MeterItemOfIndex(12), 14);
    EXPECT_EQ(MeterItemOfIndex(20), 1);
    EXPECT_EQ(MeterItemOfIndex(0), 0);
    EXPECT_EQ(MeterItemOfIndex(13), 0);
}

// The schedule hour inside the daylight-saving window is h + 1 (0 for the last
// hour): an office fraction that is 1 only at schedule hour 0 shows at hour 23
// inside the window and at hour 0 outside it.
TEST_F(HourlyExport, DaylightSavingShiftsTheScheduleHour) {
    FormulaSource source;
    HourlyExportModel m;
    m.runYear = 2001;  // window: 1 April (day 90) to 28 October (day 300)
    m.officePower = 1.0;
    m.officeFraction.assign(365 * 24, 0.0f);
    for (int d = 0; d < 365; ++d) m.officeFraction[static_cast<std::size_t>(d * 24)] = 1.0f;
    std::string log;
    const std::string base = dir.file("d");
    ASSERT_TRUE(ExportHourlyResults(source, 1, base, m, true, log)) << log;
    std::ifstream in(base + ".csv", std::ios::binary);
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        if (line.find(",OffEq,") == std::string::npos) continue;
        const int day = row++;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) f.push_back(c);
        const bool dst = day >= 90 && day < 300;
        EXPECT_EQ(f[5], dst ? " 0.000" : " 1.000") << day;          // hour 1 (the blank of the layout)
        EXPECT_EQ(f[28], dst ? "1.000" : "0.000") << day;           // hour 24
    }
    EXPECT_EQ(row, 365);
}

// Weekdays, the daylight-saving window and the fixed holidays for every year
// 1900-2050, written out and compared with Python's calendar.
TEST(HourlyExportCalendar, EveryYearAgainstPython) {
    TempFolder dir;
    const std::string path = dir.file("calendar.txt");
    {
        std::ofstream out(path);
        for (int year = 1900; year <= 2050; ++year) {
            const ExportCalendar c = MakeExportCalendar(year, {});
            out << year << " " << c.dstFirst << " " << c.dstEnd;
            for (int t : c.dayType) out << " " << t;
            out << " |";
            for (int h : StandardHolidays(year)) out << " " << h;
            out << "\n";
        }
    }
    const char* py = std::getenv("PYTHON3");
    const std::string cmd =
        std::string(py ? py : "python3") + " " + EXPORTS_TESTS_DIR "/check_export_calendar.py '" + path + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
