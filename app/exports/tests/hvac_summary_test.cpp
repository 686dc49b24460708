// The HVAC summary file checked by hand on models read from Vetra text and on
// answers from a table (the reader seam).
#include "exports/hvac_summary.h"
#include "exports/post_run_csv.h"
#include "fake_source.h"
#include "model_fixture.h"

#include <algorithm>

using namespace exports;
using namespace exports_test;

namespace {

// Each test follows one path: Load makes a small model current, a table is filled with answers
// keyed by result id and component name, Write runs the export against that table, and the
// finished file is compared line by line. The table takes the place of a real simulation, so a
// number in an expected row can be traced back to one Put call. Row positions are given relative
// to a section heading, because the sections before it vary in length with the model.
class HVACTest : public ModelTest {
protected:
    // Messages go to the caller's log and the file comes back as lines without their CR LF. A file
    // that could not be opened gives an empty vector, so a test has to assert the size or a Find
    // result before it indexes.
    std::vector<std::string> Write(TableSource& source, std::string& log) {
        WriteHVACSummaryCSV(source, Base(), 1767000000, true, log);
        return Lines(Base() + " - HVAC Summary.csv");
    }
    // Gives the index of the first line that begins with the text, or -1. Searching with rfind
    // from position 0 can match only at the start of a line, so the same words further along a row
    // do not count. Callers assert a result above 0 before they add row offsets to it.
    static int Find(const std::vector<std::string>& lines, const std::string& start) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    // the system's SV-A values of a non-zonal system (capacities in kBtu/h)
    static void SystemValues(TableSource& s, const std::string& name, float coolKBtu, float heatKBtu, float eir) {
        // Capacities are stored here in thousands and written in full: 200 becomes 200000 in the
        // row, and the -2.5 under 2201011 becomes 2500, without its sign.
        s.Put(2201003, {5000}, name);
        s.Put(2201009, {eir}, name);
        s.Put(2201010, {0.5f}, name);
        s.Put(2201011, {-2.5f}, name);
        s.Put(2201005, {0.2f}, name);
        s.Put(2201006, {coolKBtu}, name);
        s.Put(2201008, {heatKBtu}, name);
        // The values pair by position with the ids in the loop below, which are not in numeric
        // order. Flow (4000, id 2201012) and power (2.5, id 2201014) come last here but first
        // after "Supply" in the row, so a change to one list needs the same change in the other.
        const float fan[6] = {1.5f, 3.0f, 0.6f, 0.75f, 4000.0f, 2.5f};
        for (int k = 0; k < 6; ++k)
            s.Put(std::vector<int>{2201015, 2201016, 2201017, 2201018, 2201012, 2201014}[static_cast<std::size_t>(k)],
                  {fan[k]}, name);
    }
};

TEST_F(HVACTest, EmptyProjectHasTheWholeBuildingSummaryAndNoSections) {
    Load("\"Gas\" = FUEL-METER TYPE = NATURAL-GAS ..\n");
    TableSource source;
    std::string log;
    const auto lines = Write(source, log);
    EXPECT_TRUE(log.empty()) << log;
    ASSERT_EQ(lines.size(), 46u + 3u + 3u);  // 46 lines, three empty, the tail (version, base, time)
    EXPECT_EQ(lines[0], "\"HVAC Building Summary:\"");
    EXPECT_EQ(lines[2], ",,\"DX Equipment:\",,0,\"Btu/h\"");
    EXPECT_EQ(lines[9], ",,,\"Furnaces:\",0,\"Btu/h\"");
    EXPECT_EQ(lines[20], ",,,\"Supply:\",0.0,0");
    EXPECT_EQ(lines[27], ",,,\"Chilled Water Loops:\",0.0,0");
    EXPECT_EQ(lines[44], ",,,\"Ground Loop Heat Exch:\",0.0,0");
    EXPECT_EQ(lines[45], "");
    for (int i = 46; i < 49; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], "");
    // A section without components leaves out its heading too, while the building summary keeps
    // its full set of lines with zeros.
    EXPECT_EQ(Find(lines, "\"Chiller(s)"), -1);
    EXPECT_EQ(Find(lines, "\"Air-Side"), -1);
}

TEST_F(HVACTest, ZonalAndCentralSystems) {
    std::string zones;
    for (int z = 1; z <= 7; ++z)
        zones += "\"C" + std::to_string(z) + "\" = ZONE ..\n";
    Load("\"Central\" = SYSTEM TYPE = PVAVS HEAT-SOURCE = FURNACE ..\n" + zones +
         "\"Units\" = SYSTEM TYPE = PTAC HEAT-SOURCE = NONE ZONE-HEAT-SOURCE = HEAT-PUMP ..\n"
         "\"U1\" = ZONE ..\n\"U2\" = ZONE ..\n\"U3\" = ZONE ..\n");
    TableSource source;
    SystemValues(source, "Central", 200.0f, -150.0f, 0.33f);
    // Seven zones are one more than fit in a single call for a central system, so the sums are
    // right only if the second, shorter call is added to the first.
    for (int z = 1; z <= 7; ++z) {
        const std::string zn = "C" + std::to_string(z);
        source.Put(2201053, {-10.0f * static_cast<float>(z)}, "Central", zn);  // reheat, negative
        source.Put(2201063, {-1.0f}, "Central", zn);                          // baseboards
    }
    // the zonal system: only the first five general values, its zones' capacities and fans
    source.Put(2201003, {900}, "Units");
    source.Put(2201009, {0.3f}, "Units");
    source.Put(2201005, {1.0f}, "Units");
    source.Put(2201015, {2.0f}, "Units");
    for (int z = 1; z <= 3; ++z) {
        const std::string zn = "U" + std::to_string(z);
        // The same id means reheat for a central system's zone but heating capacity for a zonal
        // one. The three values of -12 therefore end up as 36000 in the heating column of "Units",
        // and its reheat column stays 0.
        source.Put(2201053, {-12.0f}, "Units", zn);
        source.Put(2201050, {9.0f}, "Units", zn);
        // Three zones at 300 give a supply flow of 900, and three at 0.1 give a power of 0.300.
        // The other 900 in the row, before the capacities, is the system's own value from 2201003.
        source.Put(2201045, {300.0f}, "Units", zn);
        source.Put(2201047, {0.1f}, "Units", zn);
    }
    // Only one of the three zones has a baseboard value. The others add nothing and cause no
    // message, so the system shows 2000.
    source.Put(2201063, {2.0f}, "Units", "U2");
    std::string log;
    const auto lines = Write(source, log);
    EXPECT_TRUE(log.empty()) << log;
    const int s = Find(lines, "\"Air-Side System Summaries (SV-A):\"");
    ASSERT_GT(s, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 2)].substr(0, 30), ",#,\"System Name\",,\"Type\",,\"(ft");
    // The superscript two must be the single byte 0xB2; a UTF-8 file would have 0xC2 at this
    // position. The cast is needed because a plain char may be signed and would then compare as a
    // negative number.
    EXPECT_EQ(static_cast<unsigned char>(lines[static_cast<std::size_t>(s + 2)][30]), 0xB2);
    // central: its own capacities (x 1000), heating and supplemental heat positive,
    // reheat 10+20+...+70 = 280 kBtu/h, baseboards 7 kBtu/h
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 3)],
              ",1,\"Central\",,\"PVAVS\",,5000,200000,0.330,150000,0.500,2500,7000,280000,0.200,\"Supply\",4000,2.500,"
              "1.50,3.0,0.60,0.75");
    // zonal: capacities and the supply fan's flow and power summed over its zones
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 4)],
              ",2,\"Units\",,\"PTAC\",,900,27000,0.300,36000,0.000,0,2000,0,1.000,\"Supply\",900,0.300,2.00,0.0,0.00,0.00");
    // the asking: central zones six to a call (7 zones: two calls), zonal two to a call
    int centralCalls = 0, zonalCalls = 0;
    for (const auto& c : source.calls) {
        // Questions about the system itself have no second name, so this leaves just the calls
        // made for zones. A central zone takes two questions, giving 6 x 2 = 12 and then 1 x 2 =
        // 2; a zonal one takes five, giving 2 x 5 = 10 and then 5.
        if (c.empty() || c[0].secondName.empty()) continue;
        if (c[0].name == "Central") {
            ++centralCalls;
            EXPECT_TRUE(c.size() == 12 || c.size() == 2) << c.size();
        } else {
            ++zonalCalls;
            EXPECT_TRUE(c.size() == 10 || c.size() == 5) << c.size();
        }
    }
    EXPECT_EQ(centralCalls, 2);
    EXPECT_EQ(zonalCalls, 2);
    // totals: DX from the central system only (the zonal's EIR > 0 too: 27000),
    // furnace from the central, heat pump from the zonal
    EXPECT_EQ(lines[2], ",,\"DX Equipment:\",,227000,\"Btu/h\"");
    EXPECT_EQ(lines[9], ",,,\"Furnaces:\",150000,\"Btu/h\"");
    EXPECT_EQ(lines[10], ",,,\"Heat Pumps:\",36000,\"Btu/h\"");
    // Both kinds of system add to this total: 7 x 1 from the central zones and 2 from "U2", in
    // thousands.
    EXPECT_EQ(lines[12], ",,,\"Baseboards:\",9000,\"Btu/h\"");
    EXPECT_EQ(lines[13], ",,,\"Zone Reheat:\",280000,\"Btu/h\"");
    // Power stands before flow in the building summary, the reverse of the system rows: 2.5 + 0.3
    // = 2.8 and 4000 + 900 = 4900.
    EXPECT_EQ(lines[20], ",,,\"Supply:\",2.8,4900");
}

TEST_F(HVACTest, ReturnAndHotDeckLinesAndAFailingSystem) {
    Load("\"A\" = SYSTEM TYPE = DDS ..\n\"B\" = SYSTEM TYPE = VAVS ..\n");
    TableSource source;
    SystemValues(source, "A", 10.0f, 10.0f, 0.0f);
    // The return fan has a flow but no power and the hot deck a power but no flow. One value other
    // than zero is enough for a fan to get its line.
    source.Put(2201023, {1000.0f}, "A");  // return fan flow
    source.Put(2201036, {0.5f}, "A");     // hot-deck fan power
    source.Answer(2201003, -5, "B");
    std::string log;
    const auto lines = Write(source, log);
    EXPECT_EQ(log, "Error retrieving General HVAC System results for HVAC Summary CSV file (returned -5).");
    const int s = Find(lines, "\"Air-Side System Summaries (SV-A):\"");
    ASSERT_GT(s, 0);
    // Extra fan lines follow the system's own row, with fifteen commas in front so that the fan's
    // name falls in the same column as "Supply".
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 4)], ",,,,,,,,,,,,,,,\"Return\",1000,0.000,0.00,0.0,0.00,0.00");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 5)], ",,,,,,,,,,,,,,,\"Hot Deck\",0,0.500,0.00,0.0,0.00,0.00");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 6)], "");  // B left out
    // DX only with an EIR above 0
    EXPECT_EQ(lines[2], ",,\"DX Equipment:\",,0,\"Btu/h\"");
    EXPECT_EQ(lines[21], ",,,\"Return:\",0.0,1000");
    EXPECT_EQ(lines[22], ",,,\"Hot Deck:\",0.5,0");
}

// Covers the three texts for the primary loop: dashes for a loop that is not secondary, the name
// for a secondary loop that has one, and "(assignment missing)" for a secondary loop without one.
// Loop capacities are not multiplied by 1000, so -50000 is written as 50000.
TEST_F(HVACTest, LoopPrimaryTextsAndPositiveHeating) {
    Load("\"P\" = CIRCULATION-LOOP TYPE = CHW ..\n"
         "\"S\" = CIRCULATION-LOOP TYPE = HW SUBTYPE = SECONDARY PRIMARY-LOOP = \"P\" ..\n"
         "\"Orphan\" = CIRCULATION-LOOP TYPE = HW SUBTYPE = SECONDARY ..\n"
         "\"W\" = CIRCULATION-LOOP TYPE = WLHP ..\n");
    TableSource source;
    for (const char* n : {"P", "S", "Orphan"}) {
        source.Put(2317001, {-50000.0f}, n);
        source.Put(2317002, {1.0f}, n);
        source.Put(2317003, {2.0f}, n);
        source.Put(2317004, {3.0f}, n);
        source.Put(2317009, {4.0f}, n);
        source.Put(2317010, {1.0f}, n);
    }
    // Nothing is stored for "W" under the 2317 ids, so the 7 in its row shows that a WLHP loop is
    // asked through the 2320 ids instead.
    source.Put(2320001, {7.0f}, "W");
    for (int id : {2320002, 2320003, 2320004, 2320009, 2320010}) source.Put(id, {0.0f}, "W");
    std::string log;
    const auto lines = Write(source, log);
    EXPECT_TRUE(log.empty()) << log;
    const int s = Find(lines, "\"Circulation Loop(s) (PS-H):\"");
    ASSERT_GT(s, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(s)],
              "\"Circulation Loop(s) (PS-H):\",,,,,,,,\"Heating\",\"Cooling\",\"Loop\",\"Total\",\"Loop\",\"Fluid Heat\"");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 1)],
              ",,,,,,,,\"Capacity\",\"Capacity\",\"Flow\",\"Head\",\"Volume\",\"Capacity\"");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 2)].rfind(",\"#\",\"Loop Name\",,\"Type\",,\"Attached to Primary Loop\",,\"(Btu/h)\",", 0), 0u);
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 3)], ",1,\"P\",,\"CHW\",,\"---\",,50000,1,2.0,3.0,4.0,1.00");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 4)], ",2,\"S\",,\"HW\",,\"P\",,50000,1,2.0,3.0,4.0,1.00");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 5)],
              ",3,\"Orphan\",,\"HW\",,\"(assignment missing)\",,50000,1,2.0,3.0,4.0,1.00");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 6)], ",4,\"W\",,\"WLHP\",,\"---\",,7,0,0.0,0.0,0.0,0.00");
}

// Each chiller stands for one case: "Elec" and "Abs" are asked through different id sets, "NoEir"
// gets an incomplete answer and "Bad" gets an error.
TEST_F(HVACTest, ChillersBoilersTowersAndPurchasedEnergyThroughTheSeam) {
    Load("\"CHW\" = CIRCULATION-LOOP TYPE = CHW ..\n"
         "\"CP\" = PUMP ..\n\"Other\" = PUMP ..\n"
         "\"Elec\" = CHILLER TYPE = ELEC-OPEN-CENT CHW-LOOP = \"CHW\" CHW-PUMP = \"CP\" ..\n"
         "\"Abs\" = CHILLER TYPE = ABSOR-1 CHW-LOOP = \"CHW\" ..\n"
         "\"NoEir\" = CHILLER TYPE = ELEC-SCREW CHW-LOOP = \"CHW\" ..\n"
         "\"Bad\" = CHILLER TYPE = ELEC-HERM-REC CHW-LOOP = \"CHW\" ..\n"
         "\"B1\" = BOILER TYPE = HW-BOILER ..\n"
         "\"T1\" = HEAT-REJECTION TYPE = OPEN-TWR ..\n"
         "\"Steam\" = STEAM-METER ..\n\"Chw\" = CHW-METER ..\n");
    TableSource source;
    for (int k = 0; k < 4; ++k) {
        source.Put(2318003 + k, {100.0f + static_cast<float>(k)}, "Elec");
        // The absorption ids skip 2319006, so they are listed instead of being counted up from the
        // first as for "Elec".
        source.Put(std::vector<int>{2319003, 2319004, 2319005, 2319007}[static_cast<std::size_t>(k)],
                   {200.0f + static_cast<float>(k)}, "Abs");
    }
    for (int id : {2318003, 2318004, 2318006}) source.Put(id, {5.0f}, "NoEir");
    // Three of four values are accepted without a message. The row is written with 0.000 for the
    // EIR, and its capacity of 5 still counts in the chiller total of 305.
    source.Answer(2318003, 3, "NoEir");  // the EIR slot is missing: 3 values of 4
    source.Answer(2318003, -9, "Bad");
    for (int k = 0; k < 5; ++k) source.Put(2315003 + k, {k == 0 ? -300000.0f : 1.0f}, "B1");
    for (int k = 0; k < 6; ++k) source.Put(2401021 + k, {10.0f * static_cast<float>(k + 1)}, "T1", "T1");
    source.Put(2311024, {-0.5f}, "Steam");
    source.Put(2312025, {0.25f}, "Chw");
    for (int k = 0; k < 7; ++k) source.Put(2401001 + k, {1.0f}, "CP", "CP");
    for (int k = 0; k < 7; ++k) source.Put(2401001 + k, {1.0f}, "Other", "Other");
    std::string log;
    const auto lines = Write(source, log);
    EXPECT_EQ(log, "Error retrieving Chiller results for HVAC Summary CSV file (returned -9).");
    int s = Find(lines, "\"Chiller(s) (PS-H):\"");
    ASSERT_GT(s, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(s)], "\"Chiller(s) (PS-H):\",,,,,,,,\"Capacity\",\"Flow\",\"EIR\",\"Auxiliary\"");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 2)], ",1,\"Elec\",,\"ELEC-OPEN-CENT\",,\"CHW\",,100,101.0,102.000,103.000");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 3)], ",2,\"Abs\",,\"ABSOR-1\",,\"CHW\",,200,201.0,202.000,203.000");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 4)], ",3,\"NoEir\",,\"ELEC-SCREW\",,\"CHW\",,5,5.0,0.000,5.000");
    // The empty line directly after "NoEir" shows that "Bad" got no row.
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 5)], "");
    s = Find(lines, "\"Boiler(s) (PS-H):\"");
    ASSERT_GT(s, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 2)],
              ",1,\"B1\",,\"HW-BOILER\",,\"(assignment missing)\",,300000,1.0,1.000,1.000,1.000");
    s = Find(lines, "\"Cooling Tower(s) (PV-A):\"");
    ASSERT_GT(s, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(s)],
              "\"Cooling Tower(s) (PV-A):\",,,,,,,,,,,\"Fan Power\",\"Spray Power\"");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 3)],
              ",1,\"T1\",,\"OPEN-TWR\",,\"(assignment missing)\",,10,20.0,30,40.000,50.000,60.000");
    // totals: chillers 100 + 200 + 5, tower 10, purchased CHW 0.25 x 10^6, steam 0.5 x 10^6, boiler 300000
    EXPECT_EQ(lines[3], ",,\"Chillers:\",,305,\"Btu/h\"");
    EXPECT_EQ(lines[4], ",,\"Cooling Towers:\",,10,\"Btu/h\"");
    EXPECT_EQ(lines[5], ",,\"Purchased CHW:\",,250000,\"Btu/h\"");
    EXPECT_EQ(lines[15], ",,\"Boilers:\",,300000,\"Btu/h\"");
    EXPECT_EQ(lines[16], ",,\"Purchased Steam:\",,500000,\"Btu/h\"");
    // pumps: the chiller whose CHW-PUMP names "CP" stands for its parent (category 1);
    // "Other", named by no component, is listed in no category
    s = Find(lines, "\"Pump(s) (PV-A):\"");
    ASSERT_GT(s, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 3)], ",1,\"CP\",,\"CHILLER\",,\"Elec\",,1,1.0,1.0,1.0,1.000,1.000,1.000");
    EXPECT_EQ(lines[static_cast<std::size_t>(s + 4)], ",2,\"Other\",,\"(not assigned)\",,\"n/a\",,1,1.0,1.0,1.0,1.000,1.000,1.000");
    // A flow of 1 means that "CP" alone was added; "Other" has its own row but would have made
    // this 2 if it were counted.
    EXPECT_EQ(lines[28], ",,,\"Chiller CHW Pumps:\",1.0,1");
    // the pump and tower questions carry the name in the second field
    bool pumpAsked = false;
    // Only the first question of a call is looked at, so this holds as long as 2401001 leads the
    // pump's questions.
    for (const auto& c : source.calls)
        if (!c.empty() && c[0].resultId == 2401001 && c[0].secondName == "CP") pumpAsked = true;
    EXPECT_TRUE(pumpAsked);
}

TEST_F(HVACTest, ReaderFailuresGiveEachRecordsMessage) {
    Load("\"L\" = CIRCULATION-LOOP TYPE = HW ..\n\"B\" = BOILER TYPE = HW-BOILER ..\n"
         "\"T\" = HEAT-REJECTION TYPE = OPEN-TWR ..\n\"P\" = PUMP ..\n");
    TableSource source;
    // The answers cover zero, negative numbers and a count that is too small: two values for a
    // tower that has six. Each is reported with the number returned.
    source.Answer(2317001, 0, "L");
    source.Answer(2315003, -3, "B");
    source.Answer(2401021, 2, "T");
    source.Answer(2401001, -8, "P");
    std::string log;
    const auto lines = Write(source, log);
    // Messages are joined by a line break and twenty spaces, with nothing before the first or
    // after the last. They follow the order loops, boilers, towers, pumps.
    const std::string gap = "\r\n" + std::string(20, ' ');
    EXPECT_EQ(log, "Error retrieving Circulation Loop results for HVAC Summary CSV file (returned 0)." + gap +
                       "Error retrieving Boiler results for HVAC Summary CSV file (returned -3)." + gap +
                       "Error retrieving Cooling Tower results for HVAC Summary CSV file (returned 2)." + gap +
                       "Error retrieving Pump results for HVAC Summary CSV file (returned -8).");
    // The file is still written after four failures. Its 46 + 3 + 3 lines equal those of an empty
    // project, so a section whose components all failed leaves no heading behind.
    EXPECT_EQ(lines.size(), 52u);  // the building summary and the tail only
}

}  // namespace
