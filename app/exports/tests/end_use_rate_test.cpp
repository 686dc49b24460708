// The end-use file and the utility-rate files, checked by hand on answers
// from a table.
#include "exports/post_run_csv.h"
#include "fake_source.h"
#include "model_fixture.h"
#include "shell/versions.h"

#include <cmath>

using namespace exports;
using namespace exports_test;

namespace {

// What follows the table title in each heading line: twelve months and a total column.
const char* const kMonthsLine = "\"Jan\",\"Feb\",\"Mar\",\"Apr\",\"May\",\"Jun\",\"Jul\",\"Aug\",\"Sep\",\"Oct\",\"Nov\",\"Dec\",\"Total\"";

// Twelve values rising by step: Months(100, 10) runs from 100 to 210.
std::vector<float> Months(float first, float step) {
    std::vector<float> v;
    for (int m = 0; m < 12; ++m) v.push_back(first + step * static_cast<float>(m));
    return v;
}

// Runs the end-use writer against a TableSource and gives back the lines of the file it wrote.
// Logging is on, so retrieval errors land in log instead of a message box and a test can compare
// their text.
class EndUseTest : public ModelTest {
protected:
    std::vector<std::string> Write(TableSource& source, std::string& log) {
        WriteEndUseCSV(source, Base(), 1767000000, true, log);
        return Lines(Base() + "_EG_MoEU_ED.csv");
    }
};

TEST(EndUseDecimals, PrecisionSteps) {
    // Both sides of each limit are tested. 9999 is what the writer passes when a table has no
    // positive value.
    const std::pair<float, int> cases[] = {{9999.0f, 0}, {100.0f, 0}, {99.9f, 1}, {10.0f, 1}, {9.9f, 2}, {1.0f, 2},
                                           {0.99f, 3},   {0.1f, 3},   {0.099f, 4}, {0.01f, 4}, {0.0099f, 5}};
    for (const auto& c : cases) EXPECT_EQ(EndUseDecimals(c.first), c.second) << c.first;
}

TEST_F(EndUseTest, RowsTotalsFactorAndPrecision) {
    TableSource source;
    // Electric consumption: Area Lights (query 0) 100..210, Space Cool (query 4) 1000 each month
    source.Put(2305059, Months(100, 10));
    // 2305059 + 4 is the Space Cool id. The smallest value in this table is 100, hence no decimals
    // in its lines.
    source.Put(2305063, std::vector<float>(12, 1000.0f));
    // Gas consumption in Btu: Space Heat (query 3) 5,000,000 a month -> 5000 kBtu;
    // one missing month, which is 0 and leaves the minimum alone
    std::vector<float> gas(12, 5.0e6f);
    gas[6] = kMissingValue;
    gas[7] = 25000.0f;  // 25 kBtu: the smallest, 1 decimal
    // 2306059 + 3 is Space Heat. Ten months at 5000, one at 25 and one counted as 0 add up to
    // 50025.0.
    source.Put(2306062, gas);
    // Electric demand: a smallest value of 0.05 -> 4 decimals
    std::vector<float> demand(12, 3.0f);
    demand[0] = 0.05f;
    // 0.05 plus eleven months of 3 gives the row total 33.0500; the factor for this table is 1.
    source.Put(2305170, demand);  // HP Supp. (query 9)
    std::string log;
    const auto lines = Write(source, log);
    EXPECT_TRUE(log.empty()) << log;
    ASSERT_GE(lines.size(), 4u * 14u + 3u + 4u);
    EXPECT_EQ(lines[0], std::string("\"Electric Consumption (kWh)\",") + kMonthsLine);
    const char* labels[13] = {"Space Cool", "Heat Reject.", "Refrigeration", "Space Heat", "HP Supp.",    "Hot Water",
                              "Vent. Fans", "Pumps & Aux.", "Ext. Usage",    "Misc. Equip.", "Task Lights", "Area Lights",
                              "Total"};
    for (int r = 0; r < 13; ++r) EXPECT_EQ(lines[1 + r].substr(0, lines[1 + r].find(',')), std::string("\"") + labels[r] + "\"");
    EXPECT_EQ(lines[1], "\"Space Cool\",1000,1000,1000,1000,1000,1000,1000,1000,1000,1000,1000,1000,12000");
    EXPECT_EQ(lines[2], "\"Heat Reject.\",0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(lines[12], "\"Area Lights\",100,110,120,130,140,150,160,170,180,190,200,210,1860");
    // Month totals add the two filled rows, 100 + 1000 in January, and the grand total is 12000 +
    // 1860.
    EXPECT_EQ(lines[13], "\"Total\",1100,1110,1120,1130,1140,1150,1160,1170,1180,1190,1200,1210,13860");
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], std::string("\"Gas Consumption (kBtu)\",") + kMonthsLine);
    // 11 months of 5000 kBtu, 25 kBtu and a missing month: 55025 kBtu
    EXPECT_EQ(lines[19], "\"Space Heat\",5000.0,5000.0,5000.0,5000.0,5000.0,5000.0,0.0,25.0,5000.0,5000.0,5000.0,5000.0,50025.0");
    // the demand table: four decimals, not scaled
    EXPECT_EQ(lines[30 + 5], "\"HP Supp.\",0.0500,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,3.0000,33.0500");
    // gas demand has nothing: no decimals
    EXPECT_EQ(lines[45 + 1], "\"Space Cool\",0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(lines[45 + 13], "\"Total\",0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(lines[59], "");
    EXPECT_EQ(lines.back().front(), '"');
    EXPECT_EQ(lines[lines.size() - 2], "\"" + Base() + "\"");
}

TEST_F(EndUseTest, WrongAnswerWritesTheHeadingOnly) {
    TableSource source;
    // The wrong count is tied to the first gas consumption id, so only that table fails; its
    // heading is already written by then and no rows follow.
    source.Answer(2306059, -3);
    std::string log = "earlier";
    const auto lines = Write(source, log);
    EXPECT_EQ(log, "earlier\r\n" + std::string(20, ' ') +
                       "Error retrieving EG_MoEU_ED CSV simulation results for table 'Gas Consumption (kBtu)' (returned -3).");
    ASSERT_GT(lines.size(), 17u);
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], std::string("\"Gas Consumption (kBtu)\",") + kMonthsLine);
    // Only the heading stands between the two empty lines, so the demand table starts at 17
    // instead of 30.
    EXPECT_EQ(lines[16], "");
    EXPECT_EQ(lines[17], std::string("\"Electric Demand (kW)\",") + kMonthsLine);
}

TEST_F(EndUseTest, TailWithAndWithoutAReadableVersion) {
    TableSource source;
    std::string log;
    shell::SetProgramModuleFile(dir_ + "/no-such-program");
    auto lines = Write(source, log);
    // The module path outlives this test's objects, so it is put back before an ASSERT below can
    // end the test early.
    shell::SetProgramModuleFile("");
    // no version: the tail is the run base path and the time
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 2], "\"" + Base() + "\"");

    // a program file with a version block gives the version line first
    const std::string program = dir_ + "/program";
    // The two leading bytes keep the marker away from the start of the file. The stream is a
    // temporary, closed at the end of the statement, so the file is complete before the writer
    // runs.
    std::ofstream(program, std::ios::binary) << "xx" << shell::kVersionBlockMarker << "2.3.4.5360" << '\0';
    shell::SetProgramModuleFile(program);
    lines = Write(source, log);
    shell::SetProgramModuleFile("");
    ASSERT_GE(lines.size(), 4u);
    // The version line makes the tail one longer, which moves its empty line from third to fourth
    // from the end.
    EXPECT_EQ(lines[lines.size() - 4], "");
    EXPECT_NE(lines[lines.size() - 3].find("5360"), std::string::npos) << lines[lines.size() - 3];
}

// ---- Utility-rate files ---------------------------------------------------------------

class RateTest : public ModelTest {};

TEST_F(RateTest, OneFilePerTypedRateWithItsValues) {
    // Three rates go through the loop: one with awkward characters in its name, one whose
    // retrieval fails and one, declared after it, that must still get its file.
    Load("\"Elec\" = ELEC-METER TYPE = UTILITY ..\n"
         "\"A/..\\\"q\" = UTILITY-RATE TYPE = ELECTRICITY ELEC-METERS = ( \"Elec\" ) ..\n"
         "\"Failing\" = UTILITY-RATE TYPE = ELECTRICITY ELEC-METERS = ( \"Elec\" ) ..\n"
         "\"Plain\" = UTILITY-RATE TYPE = NATURAL-GAS ..\n");
    TableSource source;
    // The backslash in front of the quote is part of the name the writer asks with, so the table's
    // key holds it too.
    const std::string odd = "A/..\\\"q";
    for (int c = 0; c < 13; ++c) {
        // Column c starts at c and rises by 0.5 a month, so swapped rows and columns would show in
        // the expected lines.
        source.Put(3005020 + c, Months(static_cast<float>(c), 0.5f), odd);
        source.Put(3005020 + c, Months(1.0f, 0.0f), "Plain");
    }
    source.Put(3005026, std::vector<float>(12, kMissingValue), "Plain");
    source.Answer(3005020, 12, "Failing");  // only 12 values of 156
    std::string log;
    WriteUtilityRateCSVFiles(source, Base(), true, log);
    EXPECT_EQ(log, "Error retrieving Utility Rate CSV simulation results for rate 'Failing' (returned 12).");
    EXPECT_FALSE(std::filesystem::exists(Base() + " - Rate - Failing.csv"));

    // the odd name: its file in the run's folder, its quote doubled in the cell
    const std::string oddFile = Base() + " - Rate - A____\"q.csv";
    // The slash, both dots and the backslash become four underscores; the quote stays in the file
    // name.
    ASSERT_TRUE(std::filesystem::exists(oddFile));
    auto lines = Lines(oddFile);
    // Two title lines, an empty one, two heading lines and twelve months.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "\"Utility Rate Name:\",,\"A/..\\\"\"q\"");
    EXPECT_EQ(lines[1], ",\"Type:\",\"ELECTRICITY\"");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], ",\"Metered\",\"Billing\",\"Metered\",\"Billing\",\"Energy\",\"Demand\",\"Energy\",,,\"Fixed\","
                        "\"Minimum\",\"Virtual\",\"Total\"");
    EXPECT_EQ(lines[4], ",\"Energy\",\"Energy\",\"Demand\",\"Demand\",\"Charge\",\"Charge\",\"Cost Adj\",\"Taxes\","
                        "\"Surcharge\",\"Charge\",\"Charge\",\"Rate\",\"Charge\"");
    EXPECT_EQ(lines[5], "\"Jan\",0,1,2,3,4,5,6,7,8,9,10,11,12");
    // December is eleven steps of 0.5 on from January: column 12 gives 12 + 5.5 = 17.5.
    EXPECT_EQ(lines[16], "\"Dec\",5.5,6.5,7.5,8.5,9.5,10.5,11.5,12.5,13.5,14.5,15.5,16.5,17.5");

    // values as the file gives them, -99999 included; no totals, no tail
    lines = Lines(Base() + " - Rate - Plain.csv");
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[1], ",\"Type:\",\"NATURAL-GAS\"");
    // Column 6 was overwritten with the missing value after the loop, so it shows up as the
    // seventh number.
    EXPECT_EQ(lines[5], "\"Jan\",1,1,1,1,1,1,-99999,1,1,1,1,1,1");
}

TEST_F(RateTest, RateWithoutTypeOrNameGetsNoFile) {
    Load("\"Typed\" = UTILITY-RATE TYPE = ELECTRICITY ..\n\"Untyped\" = UTILITY-RATE ..\n");
    TableSource source;
    std::string log;
    WriteUtilityRateCSVFiles(source, Base(), true, log);
    EXPECT_TRUE(std::filesystem::exists(Base() + " - Rate - Typed.csv"));
    EXPECT_FALSE(std::filesystem::exists(Base() + " - Rate - Untyped.csv"));
    // only the typed rate was asked for
    ASSERT_EQ(source.calls.size(), 1u);
    // One ask per column, ids 3005020 to 3005032, carrying the rate's name.
    EXPECT_EQ(source.calls[0].size(), 13u);
    EXPECT_EQ(source.calls[0][12].resultId, 3005032);
    EXPECT_EQ(source.calls[0][0].name, "Typed");
}

TEST_F(RateTest, SwitchesChooseTheFiles) {
    Load("\"R\" = UTILITY-RATE TYPE = ELECTRICITY ..\n");
    struct Case {
        PostRunSwitches s;
        bool endUse, hvac, rate;
    };
    const Case cases[] = {{{true, false, false}, true, false, false},
                          {{false, true, false}, false, true, false},
                          {{false, false, true}, false, false, true},
                          {{false, false, false}, false, false, false}};
    for (const Case& c : cases) {
        // All cases use the same base path, so files from the case before are removed first;
        // remove does nothing for a path that is not there.
        for (const char* f : {"_EG_MoEU_ED.csv", " - HVAC Summary.csv", " - Rate - R.csv"})
            std::filesystem::remove(Base() + f);
        TableSource source;
        std::string log;
        WritePostRunCSVFiles(source, c.s, Base(), 0, true, log);
        EXPECT_EQ(std::filesystem::exists(Base() + "_EG_MoEU_ED.csv"), c.endUse);
        EXPECT_EQ(std::filesystem::exists(Base() + " - HVAC Summary.csv"), c.hvac);
        EXPECT_EQ(std::filesystem::exists(Base() + " - Rate - R.csv"), c.rate);
    }
}

}  // namespace

namespace {

// A file that cannot be opened gives its message; the other files are still written.
TEST_F(RateTest, AFailingFileLeavesTheOthersWritten) {
    Load("\"R\" = UTILITY-RATE TYPE = ELECTRICITY ..\n");
    std::filesystem::create_directories(Base() + "_EG_MoEU_ED.csv");  // a folder where the file would go
    TableSource source;
    std::string log;
    WritePostRunCSVFiles(source, PostRunSwitches{true, true, true}, Base(), 0, true, log);
    EXPECT_EQ(log, "Unable to open output EG_MoEU_ED CSV file.");
    // When Open fails, WriteGuardedFile returns without calling Abandon, and the folder must still
    // be standing.
    EXPECT_TRUE(std::filesystem::is_directory(Base() + "_EG_MoEU_ED.csv"));
    EXPECT_TRUE(std::filesystem::exists(Base() + " - HVAC Summary.csv"));
    EXPECT_TRUE(std::filesystem::exists(Base() + " - Rate - R.csv"));
    // without the log flag the message is a box
    platform::ScopedMessageBoxCapture boxes;
    std::string none;
    WritePostRunCSVFiles(source, PostRunSwitches{true, false, false}, Base(), 0, false, none);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Unable to open output EG_MoEU_ED CSV file.");
    EXPECT_TRUE(none.empty());
}

}  // namespace
