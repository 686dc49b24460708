// Utility rates of the conversion: custom electric and gas rates against
// texts written by hand, month fractions against a day count in Python, and
// the choice between library rate, the user's rate file and the wizard rate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "test_support.h"

namespace {

using namespace bricolar;
namespace fs = std::filesystem;

// Strips every carriage return so the expected texts can be written with a plain "\n" whatever
// line ends the writer uses. Run passes only the written file through here. The collected messages
// skip it, which is why the message checks further down still expect "\r\n".
std::string Lf(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// The object database and the wizard dictionary are global, so each test builds its own: reset
// dictionary, shipped definition, one Project and one MainWiz object. Rate objects are left to the
// tests, since their number and order decide names such as "Cust 1 Elec". The path members must be
// set before Run, which copies them into a new state.
class Rates : public ::testing::Test {
protected:
    void SetUp() override {
        bricolar::test::ResetWizardDictionary();
        ASSERT_TRUE(btest::LoadShippedDefinition());
        ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Proj"), nullptr);
        ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Wizard"), nullptr);
        ASSERT_EQ(LoadWizardDictionary(nullptr), 1);
    }
    void TearDown() override {
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
    }
    // The new object is the last of its class, so index count minus one makes it the active one.
    // The setters below take no object index and rely on that. A failed ASSERT returns only from
    // the helper it stands in, so the test body itself goes on.
    void NewRate(const char* cls, const char* name) {
        const int type = ZIV_GetDBComponentID(cls);
        ASSERT_NE(ZIV_CreateObject(type, name), nullptr);
        ZIV_SetActiveObjectIndex(type, ZIV_GetNumObjects(type) - 1);
        Text(cls, "Name", name);
    }
    // Gives the ID of a property's first element. The setters add a zero-based element offset e to
    // it, so array elements are taken to have consecutive IDs: Real(cls, prop, v, 1) sets the
    // second one.
    static long Id(const char* cls, const char* prop) {
        return ZIV_GetDatabaseID(prop, ZIV_GetDBComponentID(cls));
    }
    // The second argument of ZIV_SetBDData is the kind of the value behind the pointer: 0 for int
    // here, 1 for float and 3 for text in the two helpers below. Kind and pointer type must change
    // together, because the pointer itself carries no type.
    static void Int(const char* cls, const char* prop, int v, int e = 0) {
        ASSERT_EQ(ZIV_SetBDData(Id(cls, prop) + e, 0, &v), 0) << prop;
    }
    static void Real(const char* cls, const char* prop, float v, int e = 0) {
        ASSERT_EQ(ZIV_SetBDData(Id(cls, prop) + e, 1, &v), 0) << prop;
    }
    static void Text(const char* cls, const char* prop, const std::string& v, int e = 0) {
        ASSERT_EQ(ZIV_SetBDData(Id(cls, prop) + e, 3, v.c_str()), 0) << prop;
    }
    // What a writer of the state writes.
    std::string Run(const std::function<void(ConversionState&)>& body, int version = 0) {
        // Clearing here means that messages_ holds the messages of the latest Run only. Tests that
        // call Run several times depend on it: a message left from an earlier case would otherwise
        // satisfy a later check. The state keeps a pointer to this member, so the messages outlive
        // the state.
        messages_.clear();
        return Lf(btest::Written([&](CZqTextFile* f) {
            ConversionState s;
            s.file = f;
            s.collect = true;
            s.messages = &messages_;
            s.kelvoVersion = version;
            s.outputPath = output_;
            s.projectFolder = project_;
            s.ratesFolder = rates_;
            body(s);
        }));
    }
    // The text with wrapped list lines joined again.
    static std::string Flat(const std::string& text) {
        // A continued list line starts with 24 spaces. The pattern takes the line break and 23 of
        // them, so the one space left over separates the items: "&D," and the next line's "&D"
        // become "&D, &D". With 24 in the pattern the expected texts would lose that space.
        std::string out = text;
        const std::string wrap = "\n" + std::string(23, ' ');
        for (size_t at; (at = out.find(wrap)) != std::string::npos;) out.erase(at, wrap.size());
        return out;
    }
    // Cuts one command out of the text, from its heading through its closing "   ..\n", whose
    // length is the 6 added. The heading must be followed directly by a line break, so "Blk1"
    // cannot match a longer name. An absent heading gives an empty string, which makes the checks
    // on the result fail.
    static std::string Between(const std::string& text, const std::string& head) {
        const size_t at = text.find(head + "\n");
        if (at == std::string::npos) return "";
        return text.substr(at, text.find("   ..\n", at) + 6 - at);
    }
    std::string messages_, output_ = "/tmp/x.inp", project_ = "/tmp/", rates_;
};

// The whole text is compared, so the order of the commands is fixed too: day, week and season
// schedule first, then the rate, then the block charge it already refers to by name. The link
// between charge and time is the flag: the day schedule holds 1 and the charge applies through
// SCH-FLAG 1.
TEST_F(Rates, AUniformEnergyChargeAsWrittenByHand) {
    NewRate("ERateWiz", "Flat");
    Real("ERateWiz", "UniformChargeKWH", 0.1f);
    Text("ERateWiz", "ElecMeterNames", "EM1");
    EXPECT_EQ(Run([](ConversionState& s) { EXPECT_EQ(WriteCustomElectricRates(s), 1); }),
              "\"Cust 1 Elec Seas1 Day\" = DAY-SCHEDULE\n"
              "   TYPE             = FLAG\n"
              "   VALUES           = ( 1 )\n"
              "   ..\n\n"
              "\"Cust 1 Elec Seas1 Week\" = WEEK-SCHEDULE\n"
              "   TYPE             = FLAG\n"
              // All ten day types (the engine needs them), the rest marked as the first.
              "   DAY-SCHEDULES    = ( \"Cust 1 Elec Seas1 Day\", &D, &D, &D, &D, &D, &D, &D,\n"
              "                        &D, &D )\n"
              "   ..\n\n"
              "\"Cust 1 Elec Season Sched\" = SCHEDULE\n"
              "   TYPE             = FLAG\n"
              "   MONTH            = ( 12 )\n"
              "   DAY              = ( 31 )\n"
              "   WEEK-SCHEDULES   = ( \"Cust 1 Elec Seas1 Week\" )\n"
              "   ..\n\n"
              "\"Flat\" = UTILITY-RATE\n"
              "   TYPE             = ELECTRICITY\n"
              "   ELEC-METERS      = ( \"EM1\" )\n"
              "   BLOCK-CHARGES    = ( \"Cust 1 Elec Uniform Blk1\" )\n"
              "   ..\n\n"
              "\"Cust 1 Elec Uniform Blk1\" = BLOCK-CHARGE\n"
              "   BLOCK-SCH        = \"Cust 1 Elec Season Sched\"\n"
              "   SCH-FLAG         = 1\n"
              "   BLOCK1-TYPE      = ENERGY\n"
              "   BLOCKS-1         = ( 1 )\n"
              "   COSTS-1          = ( 0.1 )\n"
              "   ..\n\n");
    // Engine version 1: TYPE ELECTRIC and no meter list.
    const std::string v1 = Run([](ConversionState& s) { WriteCustomElectricRates(s); }, 1);
    // The line break in the pattern matters: without it "ELECTRIC" would also be found at the
    // start of "ELECTRICITY", and the check would pass for the version 0 text.
    EXPECT_NE(v1.find("   TYPE             = ELECTRIC\n"), std::string::npos);
    EXPECT_EQ(v1.find("ELEC-METERS"), std::string::npos);
}

// Dates are month times 100 plus day, so 601 to 930 is June 1 to September 30. Element 0 of a
// charge property belongs to season 1 and element 1 to season 2. Different amounts in the two
// seasons make a swap visible.
TEST_F(Rates, ASummerSeasonGivesItsPeriodsAndCharges) {
    NewRate("ERateWiz", "Summer");
    Int("ERateWiz", "HaveSecSeason", 1);
    Int("ERateWiz", "SecSeasStartMoDa", 601);
    Int("ERateWiz", "SecSeasEndMoDa", 930);
    Real("ERateWiz", "UniformChargeKWH", 0.1f, 0);
    Real("ERateWiz", "UniformChargeKWH", 0.2f, 1);
    Real("ERateWiz", "CustChargeAmt", 10, 0);
    Real("ERateWiz", "CustChargeAmt", 30, 1);
    const std::string text = Flat(Run([](ConversionState& s) { WriteCustomElectricRates(s); }));
    // MONTH and DAY together give the last day of each period: 5/31, 9/30 and 12/31. Season 1
    // appears twice in the week list because it lies on both sides of the summer, so two seasons
    // need three periods.
    EXPECT_NE(text.find("   MONTH            = ( 5, 9, 12 )\n   DAY              = ( 31, 30, 31 )\n"
                        "   WEEK-SCHEDULES   = ( \"Cust 1 Elec Seas1 Week\", \"Cust 1 Elec Seas2 Week\","
                        " \"Cust 1 Elec Seas1 Week\" )\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Cust 1 Elec Seas2 Day\" = DAY-SCHEDULE\n   TYPE             = FLAG\n"
                        "   VALUES           = ( 2 )\n"),
              std::string::npos);
    // January-May and October-December season 1 (10), June-September season 2 (30).
    EXPECT_NE(text.find("   MONTH-CHGS       = ( 10, &D, &D, &D, &D, 30, &D, &D, &D, 10, &D, &D )\n"),
              std::string::npos);
    // Both seasons have a uniform charge, so the rate lists two block charges. The second must
    // carry SCH-FLAG 2, the value in the season 2 day schedule, or the summer price would apply at
    // the wrong time.
    EXPECT_NE(text.find("   BLOCK-CHARGES    = ( \"Cust 1 Elec Uniform Blk1\", \"Cust 1 Elec Uniform Blk2\" )\n"),
              std::string::npos)
        << text;
    EXPECT_NE(Between(text, "\"Cust 1 Elec Uniform Blk2\" = BLOCK-CHARGE").find("   SCH-FLAG         = 2\n"),
              std::string::npos);
    // DayBefore changes its argument in place. SeasonOneFraction takes that day, the last one
    // before season 2 starts, and the last day of season 2. With 531 and 930 the months June to
    // September lie wholly in season 2 and give exactly 0, the others exactly 1.
    int L = 601;
    DayBefore(&L);
    EXPECT_EQ(L, 531);
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(SeasonOneFraction(m, 531, 930), m >= 6 && m <= 9 ? 0.0 : 1.0) << m;
    // Per-day customer charges: the days of the month.
    Int("ERateWiz", "CustChargeType", 1);
    // The monthly amount is now the daily charge times the days: 10 * 31 = 310 in January, 10 * 28
    // = 280 in February, 30 * 30 = 900 in June and 30 * 31 = 930 in July. August equals July and
    // is therefore written as &D.
    EXPECT_NE(Flat(Run([](ConversionState& s) { WriteCustomElectricRates(s); }))
                  .find("   MONTH-CHGS       = ( 310, 280, 310, 300, 310, 900, 930, &D, 900, 310, 300, 310 )\n"),
              std::string::npos);
}

// March 1 to February 28 leaves no day for season 1. The only day schedule keeps the name "Seas1"
// but must hold flag 2, because the charge that applies is still the second one, "Blk2", with the
// season 2 price of 0.3.
TEST_F(Rates, AWholeYearSecondSeasonHoldsFlagTwo) {
    NewRate("ERateWiz", "Year");
    Int("ERateWiz", "HaveSecSeason", 1);
    Int("ERateWiz", "SecSeasStartMoDa", 301);
    Int("ERateWiz", "SecSeasEndMoDa", 228);
    Real("ERateWiz", "UniformChargeKWH", 0.3f, 1);
    const std::string text = Run([](ConversionState& s) { WriteCustomElectricRates(s); });
    EXPECT_NE(text.find("\"Cust 1 Elec Seas1 Day\" = DAY-SCHEDULE\n   TYPE             = FLAG\n"
                        "   VALUES           = ( 2 )\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Uniform Blk1"), std::string::npos);
    EXPECT_NE(Between(text, "\"Cust 1 Elec Uniform Blk2\" = BLOCK-CHARGE").find("   COSTS-1          = ( 0.3 )\n"),
              std::string::npos);
}

TEST_F(Rates, BlocksCumulativeIncrementalAndGroups) {
    NewRate("ERateWiz", "Blocks");
    // Rate type 2 makes the writer use the block properties, where the uniform rate of the earlier
    // tests uses UniformChargeKWH. The block type codes are the wizard's: 1 comes out as ENERGY
    // and 4 as DEMAND.
    Int("ERateWiz", "RateType", 2);
    const int types[3] = {1, 1, 4};
    const float sizes[3] = {100, 99999, 50}, costs[3] = {0.12f, 0.09f, 5};
    for (int i = 0; i < 2; ++i) {
        Int("ERateWiz", "EBlockTypeSeas1", types[i], i);
        Real("ERateWiz", "EBlockSizeSeas1", sizes[i], i);
        Real("ERateWiz", "EBlockCostSeas1", costs[i], i);
    }
    struct Case {
        int blocksAre;
        const char* word;
        const char* sizes;
    };
    // The same two blocks are written both ways. The last size, 99999 in the wizard, becomes
    // 99999999 in a cumulative list and 1 in an incremental one, while the first size of 100 and
    // both costs stay as entered.
    for (const Case& c : {Case{1, "CUMULATIVE", "( 100, 99999999 )"}, Case{0, "INCREMENTAL", "( 100, 1 )"}}) {
        Int("ERateWiz", "RateBlockType", c.blocksAre);
        const std::string blk = Between(Run([](ConversionState& s) { WriteCustomElectricRates(s); }),
                                        "\"Cust 1 Elec Energy Blk1\" = BLOCK-CHARGE");
        EXPECT_EQ(blk, std::string("\"Cust 1 Elec Energy Blk1\" = BLOCK-CHARGE\n   BLOCKS-ARE       = ") + c.word +
                           "\n   BLOCK-SCH        = \"Cust 1 Elec Season Sched\"\n   SCH-FLAG         = 1\n"
                           "   BLOCK1-TYPE      = ENERGY\n   BLOCKS-1         = " +
                           c.sizes + "\n   COSTS-1          = ( 0.12, 0.09 )\n   ..\n");
    }
    // ENERGY, ENERGY, DEMAND: two groups.
    RateBlocks b;
    b.types = {1, 1, 4};
    b.sizes = {100, 200, 50};
    b.costs = {0.12f, 0.09f, 5};
    // Neighbouring blocks of one type share a group, so types 1, 1, 4 give BLOCK1 with two sizes
    // and two costs and BLOCK2 with one of each. With -1 as the last argument the text has no
    // BLOCKS-ARE line.
    const std::string text = Run([&](ConversionState& s) { WriteBlockCharge(s, "B", "S", 1, b, 3, -1); });
    EXPECT_EQ(text,
              "\"B\" = BLOCK-CHARGE\n   BLOCK-SCH        = \"S\"\n   SCH-FLAG         = 1\n"
              "   BLOCK1-TYPE      = ENERGY\n   BLOCKS-1         = ( 100, 200 )\n   COSTS-1          = ( 0.12, 0.09 )\n"
              "   BLOCK2-TYPE      = DEMAND\n   BLOCKS-2         = ( 50 )\n   COSTS-2          = ( 5 )\n   ..\n\n");
    // Blocks after the last one with a size and a cost are not counted.
    Int("ERateWiz", "EBlockTypeSeas1", 1, 2);
    // The third block now has a type but neither size nor cost, so the count must stop at 2. The
    // second block's size is changed to 300 below, an ordinary value in place of 99999.
    Real("ERateWiz", "EBlockSizeSeas1", 0, 2);
    Real("ERateWiz", "EBlockCostSeas1", 0, 2);
    Real("ERateWiz", "EBlockSizeSeas1", 300, 1);
    RateBlocks read;
    EXPECT_EQ(ReadRateBlocks(Id("ERateWiz", "EBlockTypeSeas1"), Id("ERateWiz", "EBlockSizeSeas1"),
                             Id("ERateWiz", "EBlockCostSeas1"), &read, 0),
              2);
    // The vectors may be longer than the count: the third type is still in there. Code that walks
    // the blocks has to go by the returned 2, not by the vector size.
    EXPECT_EQ(read.types.size(), 3u);
}

TEST_F(Rates, ATimeOfUsePeriodTwoGivesFlagOnePointTwo) {
    NewRate("ERateWiz", "TOU");
    Int("ERateWiz", "RateType", 1);
    // Weekdays (Mon-Fri) pattern 0 with period 2 from 12:00 to 18:00; the weekend and holidays pattern 1, period 1.
    for (int t = 0; t < 8; ++t) Int("ERateWiz", "TOUDayAssignSeas1", t < 5 ? 0 : 1, t);
    // The hours of day pattern k start at element 18 + 24 * k, so noon of pattern 0 is element 30
    // and noon of pattern 1 is element 54. The first 18 elements hold no hours of a pattern.
    for (int h = 0; h < 24; ++h) {
        Int("ERateWiz", "TOUPeriodHrsSeas1", h >= 12 && h < 18 ? 2 : 1, 18 + h);
        Int("ERateWiz", "TOUPeriodHrsSeas1", 1, 18 + 24 + h);
    }
    // Element p describes period p + 1. The charges at p = 1 therefore go with the hours marked 2,
    // and come out under flag 1.2: season 1 before the point, period 2 after it. The short name
    // ends the name of the block charge.
    for (int p : {0, 1}) {
        Int("ERateWiz", "TOUPeriodSeas1", 1, p);
        Real("ERateWiz", "TOUChargeKWSeas1", p == 1 ? 10 : 0, p);
        Real("ERateWiz", "TOUChargeKWHSeas1", p == 1 ? 0.2f : 0.07f, p);
        Text("ERateWiz", "TOUPerShortStrS1", p == 1 ? "Peak" : "Off", p);
    }
    const std::string text = Flat(Run([](ConversionState& s) { WriteCustomElectricRates(s); }));
    // The list has 24 hours: 1.1 and eleven repeats up to noon, 1.2 and five repeats up to 18:00,
    // then 1.1 and five repeats. The change falls on the thirteenth value because hour 12 is the
    // one starting at noon.
    EXPECT_NE(text.find("\"Cust 1 Elec TOU Seas1 Day1\" = DAY-SCHEDULE\n   TYPE             = FLAG\n"
                        "   VALUES           = ( 1.1, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, 1.2,"
                        " &D, &D, &D, &D, &D, 1.1, &D, &D, &D, &D, &D )\n"),
              std::string::npos)
        << text;
    // Eight day types of the wizard; the design days take Monday's.
    EXPECT_NE(text.find("   DAY-SCHEDULES    = ( \"Cust 1 Elec TOU Seas1 Day1\", &D, &D, &D, &D,"
                        " \"Cust 1 Elec TOU Seas1 Day2\", &D, &D, &D, &D )\n"),
              std::string::npos)
        << text;
    const std::string peak = Between(text, "\"Cust 1 Elec TOU Peak\" = BLOCK-CHARGE");
    EXPECT_EQ(peak,
              "\"Cust 1 Elec TOU Peak\" = BLOCK-CHARGE\n   BLOCK-SCH        = \"Cust 1 Elec TOU Sched\"\n"
              "   SCH-FLAG         = 1.2\n   BLOCK1-TYPE      = ENERGY\n   BLOCKS-1         = ( 1 )\n"
              "   COSTS-1          = ( 0.2 )\n   BLOCK2-TYPE      = DEMAND\n   BLOCKS-2         = ( 1 )\n"
              "   COSTS-2          = ( 10 )\n   ..\n");
    EXPECT_NE(Between(text, "\"Cust 1 Elec TOU Off\" = BLOCK-CHARGE").find("   SCH-FLAG         = 1.1\n"),
              std::string::npos);
}

// The season and time-of-use schedules of a two-season time-of-use rate,
// expanded hour by hour from the written text in Python, hold the season and
// the period the wizard's dates and period hours give every hour of 2006.
TEST_F(Rates, TimeOfUseAndSeasonSchedulesHourByHour) {
    NewRate("ERateWiz", "TOU Year");
    Int("ERateWiz", "RateType", 1);
    Int("ERateWiz", "HaveSecSeason", 1);
    Int("ERateWiz", "SecSeasStartMoDa", 601);
    Int("ERateWiz", "SecSeasEndMoDa", 930);
    Real("ERateWiz", "UniformChargeKWH", 0.01f, 0);
    Real("ERateWiz", "UniformChargeKWH", 0.02f, 1);
    // Day types Monday .. Sunday, holidays: season 1 weekdays 0, Saturday 1,
    // Sunday and holidays 2; season 2 weekdays 0, the rest 1.
    const int assign[2][8] = {{0, 0, 0, 0, 0, 1, 2, 2}, {0, 0, 0, 0, 0, 1, 1, 1}};
    // Indexed by season, day pattern and hour. The patterns differ from each other, so picking the
    // wrong pattern or season changes the expanded hours. Pattern 2 of season 2 is assigned to no
    // day type: a period 5 in the result would show a wrong assignment.
    int periods[2][3][24];
    for (int h = 0; h < 24; ++h) {
        periods[0][0][h] = h >= 8 && h < 20 ? 2 : 1;
        periods[0][1][h] = h >= 10 && h < 14 ? 3 : 1;
        periods[0][2][h] = 1;
        periods[1][0][h] = h >= 12 && h < 18 ? 2 : (h >= 9 && h < 21 ? 3 : 1);
        periods[1][1][h] = 4;
        periods[1][2][h] = 5;
    }
    const char* assignProps[2] = {"TOUDayAssignSeas1", "TOUDayAssignSeas2"};
    const char* hourProps[2] = {"TOUPeriodHrsSeas1", "TOUPeriodHrsSeas2"};
    // The JSON is built from the same arrays that go into the database, so the Python check works
    // from the wizard's input and not from anything the writer derived. Names and dates in it
    // repeat values set above and have to be changed along with them.
    std::string wizard = "{\"year\": 2006, \"start\": 601, \"end\": 930, \"season\": \"Cust 1 Elec Season Sched\", "
                       "\"tou\": \"Cust 1 Elec TOU Sched\", \"assign\": [";
    for (int s = 0; s < 2; ++s) {
        wizard += s ? ", [" : "[";
        for (int t = 0; t < 8; ++t) {
            Int("ERateWiz", assignProps[s], assign[s][t], t);
            wizard += (t ? ", " : "") + std::to_string(assign[s][t]);
        }
        wizard += "]";
    }
    wizard += "], \"periods\": [";
    for (int s = 0; s < 2; ++s) {
        wizard += s ? ", [" : "[";
        for (int k = 0; k < 3; ++k) {
            wizard += k ? ", [" : "[";
            for (int h = 0; h < 24; ++h) {
                // The highest index is 18 + 24 * 2 + 23 = 89, the last of the 90 elements of the
                // property, so three patterns fill it completely.
                Int("ERateWiz", hourProps[s], periods[s][k][h], 18 + 24 * k + h);
                wizard += (h ? ", " : "") + std::to_string(periods[s][k][h]);
            }
            wizard += "]";
        }
        wizard += "]";
    }
    wizard += "]}";
    const std::string dir = btest::FreshDir("tou-hours");
    btest::WriteFile(dir + "/wizard.json", wizard);
    // The text goes out with its wrapped lines, not through Flat, so the script has to join
    // continued lists itself.
    btest::WriteFile(dir + "/rate.inp", Run([](ConversionState& s) { WriteCustomElectricRates(s); }));
    const std::string script = btest::SourceDir() + "/bricolar/tests/check_rates.py";
    // The PYTHON environment variable must name the interpreter. Output and errors both go into
    // out.txt, which the failing check prints. The exit status decides the test, so the script has
    // to end with nonzero on a mismatch.
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + script + "\" schedules \"" + dir +
                                "/wizard.json\" \"" + dir + "/rate.inp\" > \"" + dir + "/out.txt\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << btest::ReadFile(dir + "/out.txt");
}

// Writes 84 lines, seven seasons by twelve months, each with start, end, month and fraction.
// Counting both end days, season 310 to 320 takes 11 days of March and leaves 20 / 31 =
// 0.645161290 to season 1. Turned round, 320 to 310 leaves only March 11 to 19, 9 / 31.
TEST_F(Rates, MonthFractionsAgainstADayCount) {
    struct Season {
        int start, end;
    };
    // Inside the year, over the year end, within one month, the whole year, from January 1.
    const Season seasons[] = {{601, 930}, {1101, 228}, {310, 320}, {320, 310}, {301, 228}, {101, 630}, {715, 1231}};
    std::string lines;
    for (const Season& s : seasons) {
        // A copy, because DayBefore overwrites it while the line written below still needs the
        // original start date.
        int L = s.start;
        DayBefore(&L);
        for (int m = 1; m <= 12; ++m) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%d %d %d %.9f\n", s.start, s.end, m, SeasonOneFraction(m, L, s.end));
            lines += buf;
        }
    }
    const std::string dir = btest::FreshDir("fractions");
    btest::WriteFile(dir + "/fractions.txt", lines);
    const std::string script = btest::SourceDir() + "/bricolar/tests/check_rates.py";
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + script + "\" fractions \"" + dir +
                                "/fractions.txt\" > \"" + dir + "/out.txt\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << btest::ReadFile(dir + "/out.txt");
}

// The steps share one database and build on each other: a property keeps its value until a later
// step sets it again, so moving a step changes what the following ones test. ElecUtility 0 takes
// the user's file, -1 the wizard's rate objects.
TEST_F(Rates, LibraryUserFileAndWizardRate) {
    const std::string dir = btest::FreshDir("rate-files");
    fs::create_directories(dir + "/Rates");
    fs::create_directories(dir + "/project");
    btest::WriteFile(dir + "/Rates/Mine.ert", "$ my rate\r\n");
    output_ = dir + "/project/My Office.inp";
    project_ = dir + "/project/";
    rates_ = dir + "/Rates/";
    Int("MainWiz", "ElecUtility", 0);
    Text("MainWiz", "ElecRate", "Mine");
    Int("MainWiz", "GasUtility", 9999);
    std::string text = Run([](ConversionState& s) { WriteRatesAndReports(s); });
    // Everything before the reports is compared, so gas utility 9999 must add nothing. The user's
    // file is copied beside the project under the output's name, with the space turned into an
    // underscore: "My Office.inp" gives "My_Office.ert".
    EXPECT_EQ(text.substr(0, text.find("LOADS-REPORT")), "##include My_Office.ert\n\n");
    EXPECT_EQ(btest::ReadFile(dir + "/project/My_Office.ert"), "$ my rate\r\n");
    // An empty name: the extension alone.
    Text("MainWiz", "ElecRate", "");
    text = Run([](ConversionState& s) { WriteRatesAndReports(s); });
    EXPECT_NE(messages_.find("No Vetra electric rate file (*.ert) specified!"), std::string::npos);
    EXPECT_EQ(text.find("UTILITY-RATE"), std::string::npos);
    // A name that is not a plain file name is refused; no library rate instead.
    Text("MainWiz", "ElecRate", "../x");
    // A library name is set on purpose. If the refused file name led to the library rate instead,
    // a UTILITY-RATE command would appear and the check below would fail. The same name serves the
    // step without a rates folder.
    Text("MainWiz", "ElecRateName", "Lib Rate");
    text = Run([](ConversionState& s) { WriteRatesAndReports(s); });
    EXPECT_NE(messages_.find("is not a plain file name:\r\n" + std::string(26, ' ') + "../x.ert"), std::string::npos)
        << messages_;
    EXPECT_EQ(text.find("UTILITY-RATE"), std::string::npos);
    // A missing file is named with its path.
    Text("MainWiz", "ElecRate", "Gone");
    Run([](ConversionState& s) { WriteRatesAndReports(s); });
    EXPECT_NE(messages_.find("The following user-specified Vetra electric rate file does not exist:"),
              std::string::npos);
    // Without a rates folder: the library rate.
    rates_.clear();
    text = Run([](ConversionState& s) { WriteRatesAndReports(s); });
    EXPECT_EQ(text.substr(0, text.find("LOADS-REPORT")),
              "\"Lib Rate\" = UTILITY-RATE\n   LIBRARY-ENTRY    = \"Lib Rate\"\n   ..\n\n");
    // A library utility with rate 9999: no rate.
    Int("MainWiz", "GasUtility", 3);
    // The library name is set although no rate is expected, so that its absence comes from the
    // 9999. The next step changes only the rate to 4, and the name then appears.
    Text("MainWiz", "GasRate", "9999");
    Text("MainWiz", "GasRateName", "Gas Lib");
    text = Run([](ConversionState& s) { WriteRatesAndReports(s); });
    EXPECT_EQ(text.find("Gas Lib"), std::string::npos);
    Text("MainWiz", "GasRate", "4");
    EXPECT_NE(Run([](ConversionState& s) { WriteRatesAndReports(s); }).find("\"Gas Lib\" = UTILITY-RATE\n"),
              std::string::npos);
    // The wizard's rate objects with utility -1.
    Int("MainWiz", "ElecUtility", -1);
    NewRate("ERateWiz", "Wiz Rate");
    Real("ERateWiz", "UniformChargeKWH", 0.1f);
    EXPECT_NE(Run([](ConversionState& s) { WriteRatesAndReports(s); }).find("\"Wiz Rate\" = UTILITY-RATE\n"),
              std::string::npos);
}

TEST_F(Rates, DemandReportsOfTheSeasonalForm) {
    NewRate("ERateWiz", "TOU");
    Int("ERateWiz", "RateType", 1);
    for (int t = 0; t < 8; ++t) Int("ERateWiz", "TOUDayAssignSeas1", 0, t);
    // Period 2 runs from 14:00 to 18:00 in the one pattern that all day types use. The report
    // schedule must be on in just those four hours: a 0 with 13 repeats, a 1 with three, a 0 with
    // five.
    for (int h = 0; h < 24; ++h) Int("ERateWiz", "TOUPeriodHrsSeas1", h >= 14 && h < 18 ? 2 : 1, 18 + h);
    Int("MainWiz", "ElecUtility", -1);
    Int("MainWiz", "GasUtility", 9999);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("DEERProto"), "DEER"), nullptr);
    Int("DEERProto", "DemandResultOpt", 2);
    Int("DEERProto", "DemandSeasonFlag", 0);
    Int("DEERProto", "NumMeters", 1);
    const std::string text = Flat(Run([](ConversionState& s) { WriteRatesAndReports(s); }));
    EXPECT_NE(text.find("\"DEER Demand Seas1 Day1\" = DAY-SCHEDULE\n   TYPE             = ON/OFF\n"
                        "   VALUES           = ( 0, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, &D, 1,"
                        " &D, &D, &D, 0, &D, &D, &D, &D, &D )\n"),
              std::string::npos)
        << text;
    // One meter gives one report block, named after it. The hourly report then ties this block to
    // the season schedule by name, so the three names have to agree.
    EXPECT_NE(text.find("\"DEER Demand HRB - EM1\" = REPORT-BLOCK\n   VARIABLE-TYPE    = \"EM1\"\n"
                        "   VARIABLE-LIST    = ( 5, 8 )\n"),
              std::string::npos);
    EXPECT_NE(text.find("\"DEER Demand Hrly Rpt\" = HOURLY-REPORT\n"
                        "   REPORT-SCHEDULE  = \"DEER Demand Season Sched\"\n"
                        "   REPORT-BLOCK     = ( \"DEER Demand HRB - EM1\" )\n"),
              std::string::npos);
    // Kind 3: one block per system, 20 to a report.
    std::vector<std::string> systems;
    // With 20 blocks to a report, 21 systems is the smallest number that needs a second one, and
    // that second report must list the last system alone.
    for (int i = 1; i <= 21; ++i) systems.push_back("Sys " + std::to_string(i));
    const std::string kind3 = Flat(Run([&](ConversionState& s) { WriteDemandReports(s, 3, 0, systems); }));
    EXPECT_NE(kind3.find("\"DEER Demand Hrly Rpt 2\" = HOURLY-REPORT"), std::string::npos);
    EXPECT_NE(kind3.find("   REPORT-BLOCK     = ( \"HRB - Sys 21\" )\n"), std::string::npos);
    EXPECT_NE(kind3.find("   VARIABLE-LIST    = ( 47, 49, 210 )\n"), std::string::npos);
    // A rate index that names no rate writes nothing.
    EXPECT_EQ(Run([&](ConversionState& s) { WriteDemandReports(s, 3, 1, systems); }), "");
}

// A project saved before the calendar and rate properties were re-typed
// (design-day period, listing option and permit scope; the rate blocks and
// time-of-use hours as the shorter arrays of before) reads into the new types.
TEST(RateSchema, AProjectSavedBeforeTheRetypingReadsIntoTheNewTypes) {
    // Runs outside the Rates fixture, because it must load a definition with the old types first.
    // It therefore resets the dictionary and closes the database itself.
    bricolar::test::ResetWizardDictionary();
    ASSERT_TRUE(btest::LoadWithOldTypes({{"MainWiz", "DesDayClStartMonth", "integer"},
                                         {"MainWiz", "VetraListOption", "integer"},
                                         {"MainWiz", "PermitScope", "text"},
                                         {"ERateWiz", "EBlockTypeSeas1", "integer"},
                                         {"ERateWiz", "EBlockSizeSeas1", "real[8]"},
                                         {"ERateWiz", "TOUPeriodHrsSeas1", "real[24]"},
                                         {"ERateWiz", "TOUPeriodSeas1", "integer"}}));
    const auto id = btest::PropertyId;
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Wizard"), nullptr);
    ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("ERateWiz"), "Rate"), nullptr);
    const int seven = 7, one = 1, three = 3;
    const float size = 500, hourPeriod = 2;
    // The kind codes follow the old types, not the shipped ones: PermitScope is still text here
    // and the period hours are still real. Offsets 7 and 23 are the last elements of the old
    // arrays of 8 and 24, so a load that cut an array short would be noticed.
    ASSERT_EQ(ZIV_SetBDData(id("MainWiz", "DesDayClStartMonth"), 0, &seven), 0);
    ASSERT_EQ(ZIV_SetBDData(id("MainWiz", "VetraListOption"), 0, &three), 0);
    ASSERT_EQ(ZIV_SetBDData(id("MainWiz", "PermitScope"), 3, "2"), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ERateWiz", "EBlockTypeSeas1"), 0, &one), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ERateWiz", "EBlockSizeSeas1") + 7, 1, &size), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ERateWiz", "TOUPeriodHrsSeas1") + 23, 1, &hourPeriod), 0);
    ASSERT_EQ(ZIV_SetBDData(id("ERateWiz", "TOUPeriodSeas1"), 0, &one), 0);
    ASSERT_TRUE(btest::SaveAndReadWithTheShippedDefinition("rate-schema"));
    int i = 0;
    float f = 0;
    std::string text;
    // IDs are looked up again after the reload and never kept, since the shipped definition has
    // longer arrays and an element's ID may have moved.
    EXPECT_EQ(ZIV_GetBDDataType(id("MainWiz", "DesDayClStartMonth")), orlimo::kReal);
    EXPECT_EQ(ZIV_SetDataFloat(id("MainWiz", "DesDayClStartMonth"), &f), 1);
    EXPECT_FLOAT_EQ(f, 7.0f);
    EXPECT_EQ(ZIV_GetBDDataType(id("MainWiz", "VetraListOption")), orlimo::kText);
    if (ZIV_SetDataString(id("MainWiz", "VetraListOption"), text) == 1) EXPECT_EQ(text, "3");
    EXPECT_EQ(ZIV_SetDataInteger(id("MainWiz", "PermitScope"), &i), 1);
    EXPECT_EQ(i, 2);
    // A former single value becomes element 0 of the longer array, and former array values keep
    // their position: the size at offset 7 and the hour at offset 23 are read back there, the
    // latter as the integer 2 from the real 2.0.
    EXPECT_EQ(ZIV_GetNumElements(id("ERateWiz", "EBlockTypeSeas1")), 10);
    EXPECT_EQ(ZIV_SetDataInteger(id("ERateWiz", "EBlockTypeSeas1"), &i), 1);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(ZIV_GetNumElements(id("ERateWiz", "EBlockSizeSeas1")), 10);
    EXPECT_EQ(ZIV_SetDataFloat(id("ERateWiz", "EBlockSizeSeas1") + 7, &f), 1);
    EXPECT_FLOAT_EQ(f, 500.0f);
    EXPECT_EQ(ZIV_GetNumElements(id("ERateWiz", "TOUPeriodHrsSeas1")), 90);
    EXPECT_EQ(ZIV_SetDataInteger(id("ERateWiz", "TOUPeriodHrsSeas1") + 23, &i), 1);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(ZIV_GetNumElements(id("ERateWiz", "TOUPeriodSeas1")), 5);
    EXPECT_EQ(ZIV_SetDataInteger(id("ERateWiz", "TOUPeriodSeas1"), &i), 1);
    EXPECT_EQ(i, 1);
    ZIV_CloseOrlimo();
}

}  // namespace
