// The building part of the wizard conversion through the real commands: the
// schematic-design box and the two-shell project converted by
// bricolar-convert, checked by the independent checkers (check_inp.py,
// check_envelope.py), read back and run by runnagate over the Chicago year.
// The loads verification pages are compared with the wizard data worked out
// by hand and with the independent checker's areas; the monthly electricity
// of the loads summary with the lighting and equipment power times the
// schedules' hourly fractions (the independent expansion schedule_expand.py).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::sh;
using clitest::slurp;

const std::string kSource = BUILDING_SOURCE_DIR;
const std::string kBin = std::string(BUILDING_BIN_DIR) + "/";

using clitest::RunFolder;

std::string Python(const std::string& script, const std::string& args, int* rc = nullptr) {
    const clitest::Shell r = sh(std::string(BUILDING_PYTHON) + " " + kSource + "/bricolar/tests/" + script + " " + args);
    if (rc) *rc = r.rc;
    return r.out;
}

// The project converted into folder/name.inp (the partial text while a
// section is missing); its path.
fs::path Convert(const std::string& projectText, const RunFolder& folder, const std::string& name) {
    const fs::path project = folder.root / (name + ".zqt");
    std::ofstream(project, std::ios::binary) << projectText;
    const fs::path out = folder.root / (name + ".inp");
    const clitest::Shell c = sh(std::string(BRICOLAR_CONVERT) + " --quiet " + project.string() + " " + out.string());
    EXPECT_TRUE(c.rc == 0 || c.rc == 1) << c.out;
    if (c.rc == 1) fs::copy_file(out.string() + ".partial", out, fs::copy_options::overwrite_existing);
    return out;
}

// The orientation summary of LV-D: direction -> (window area, wall+window area).
std::map<std::string, std::pair<double, double>> Orientations(const std::string& listing) {
    std::map<std::string, std::pair<double, double>> m;
    std::istringstream in(listing);
    std::string line;
    bool on = false;
    while (std::getline(in, line)) {
        if (line.rfind("ORIENTATION", 0) == 0) on = true;
        if (!on) continue;
        std::istringstream words(line);
        std::string d;
        words >> d;
        if (d != "NORTH" && d != "EAST" && d != "SOUTH" && d != "WEST" && d != "ROOF") continue;
        const std::vector<double> v = clitest::numbersOf(line);
        if (v.size() >= 6) m[d] = {v[3], v[5]};
        if (d == "ROOF") break;
    }
    return m;
}

// LV-B's space lines: name -> (area, volume).
std::map<std::string, std::pair<double, double>> Spaces(const std::string& listing) {
    std::map<std::string, std::pair<double, double>> m;
    const size_t at = listing.find("REPORT- LV-B");
    const size_t end = listing.find("BUILDING TOTALS", at);
    if (at == std::string::npos || end == std::string::npos) return m;
    std::istringstream in(listing.substr(at, end - at));
    std::string line;
    while (std::getline(in, line)) {
        const size_t close = line.find(')');
        if (close == std::string::npos || line.size() < 36) continue;
        const std::vector<double> v = clitest::numbersOf(line.substr(close + 1));
        if (v.size() >= 2) m[line.substr(0, close + 1)] = {v[v.size() - 2], v[v.size() - 1]};
    }
    return m;
}

// LS-D's monthly electricity (kWh), of the annual report (the last LS-D).
std::vector<double> MonthlyElectricity(const std::string& listing) {
    const size_t at = listing.rfind("REPORT- LS-D");
    std::vector<double> kwh;
    if (at == std::string::npos) return kwh;
    std::istringstream in(listing.substr(at));
    std::string line;
    static const char* months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    while (std::getline(in, line) && kwh.size() < 12) {
        if (line.rfind(months[kwh.size()], 0) != 0) continue;
        const std::vector<double> v = clitest::numbersOf(line);
        if (v.size() >= 2) kwh.push_back(v[v.size() - 2]);
    }
    return kwh;
}

// The hourly values of the file's schedules over 2006 by the independent
// expansion (schedule_expand.py) of its schedule sections.
class ScheduleHours {
public:
    ScheduleHours(const std::string& text, const RunFolder& folder) : path_(folder.root / "schedules.inp") {
        const size_t from = text.find("$ SCHEDULE (space & zone)"), to = text.find("$ FLOOR, SPACE");
        const bool found = from != std::string::npos && to != std::string::npos && from < to;
        EXPECT_TRUE(found);
        std::ofstream(path_, std::ios::binary) << (found ? text.substr(from, to - from) : std::string());
    }
    std::vector<double> operator()(const std::string& name) const {
        std::vector<double> v;
        std::istringstream in(Python("schedule_expand.py", path_.string() + " --schedule \"" + name + "\" --year 2006"));
        for (double x; in >> x;) v.push_back(x);
        EXPECT_EQ(v.size(), 8760u) << name;
        return v;
    }

private:
    fs::path path_;
};

// The loads summary's monthly electricity against the given kWh of each
// hour, within 0.5 %, in the months without a US holiday in 2006 (March,
// April, June and August).
void ExpectMonthlyElectricity(const std::string& listing, const std::function<double(int)>& kwhOfHour) {
    const std::vector<double> kwh = MonthlyElectricity(listing);
    ASSERT_EQ(kwh.size(), 12u);
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int first = 0;
    for (int m = 0; m < 12; ++m) {
        double expectedKwh = 0;
        for (int h = first * 24; h < (first + days[m]) * 24; ++h) expectedKwh += kwhOfHour(h);
        if (m == 2 || m == 3 || m == 5 || m == 7) {
            EXPECT_NEAR(kwh[m], expectedKwh, 0.005 * expectedKwh) << m + 1;
        }
        first += days[m];
    }
}

// The envelope checker's areas per orientation: N, E, S, W -> (gross, windows).
std::map<std::string, std::pair<double, double>> CheckerAreas(const std::string& json) {
    std::map<std::string, std::pair<double, double>> m;
    for (const char* d : {"N", "E", "S", "W"}) {
        const size_t at = json.find(std::string("\"") + d + "\": {");
        if (at == std::string::npos) continue;
        const double gross = std::stod(json.substr(json.find("\"gross\": ", at) + 9));
        const double windows = std::stod(json.substr(json.find("\"windows\": ", at) + 11));
        m[d] = {gross, windows};
    }
    return m;
}

std::string RunListing(const fs::path& input) {
    const clitest::Shell r = sh(kBin + "runnagate --engine-dir " + kBin + " --no-progress --quiet " + input.string() +
                                " " + kBin + "weather/Chicago_IL_TMY3.bin");
    EXPECT_EQ(r.rc, 0) << r.out;
    fs::path sim = input;
    sim.replace_extension(".SIM");
    return slurp(sim);
}

void CheckTextAndOrientations(const fs::path& input, const std::string& listing, const std::string& glassArgs) {
    int rc = -1;
    const std::string check = Python("check_inp.py", "--known US --known EM1 --known FM1 " + input.string(), &rc);
    EXPECT_EQ(rc, 0) << check;
    const std::string json = Python("check_envelope.py", input.string() + " " + glassArgs + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << json;
    const auto checker = CheckerAreas(json);
    const auto lvd = Orientations(listing);
    const std::map<std::string, std::string> names{{"N", "NORTH"}, {"E", "EAST"}, {"S", "SOUTH"}, {"W", "WEST"}};
    for (const auto& [d, full] : names) {
        ASSERT_TRUE(checker.count(d) && lvd.count(full)) << d << json;
        EXPECT_NEAR(lvd.at(full).first, checker.at(d).second, 0.5) << full;
        EXPECT_NEAR(lvd.at(full).second, checker.at(d).first, 0.5) << full;
    }
}

TEST(BuildingYear, TheBoxConvertsReadsBackAndRunsWithItsAreasAndLoads) {
    RunFolder folder("building_box");
    const std::string project = slurp(kSource + "/examples/wizard/sd-box.zqt");
    const fs::path input = Convert(project, folder, "box");
    const std::string listing = RunListing(input);
    ASSERT_FALSE(listing.empty());
    // The fixture's glass is on the north facade only (30 % of 100 x 9 ft).
    CheckTextAndOrientations(input, listing, "--glass N=30 --glass E=0 --glass S=0 --glass W=0");
    const auto lvd = Orientations(listing);
    EXPECT_NEAR(lvd.at("NORTH").first, 0.3 * 100 * 9, 0.5);
    // Walls: 100 ft x 13 ft of space and plenum north and south, 60 x 13 east and west.
    EXPECT_NEAR(lvd.at("NORTH").second, 1300, 0.5);
    EXPECT_NEAR(lvd.at("EAST").second, 780, 0.5);
    EXPECT_NEAR(lvd.at("ROOF").second, 6000, 0.5);

    // LV-B: the zones' areas (perimeter trapezoids of 15 ft, the 70 x 30 core)
    // and their volumes at 9 ft; the occupied area is the shell's 100 x 60.
    const auto spaces = Spaces(listing);
    const struct {
        const char* name;
        double area;
    } expected[] = {{"South Perim Spc (G.S1)", (100 + 70) / 2.0 * 15}, {"East Perim Spc (G.E2)", (60 + 30) / 2.0 * 15},
                    {"North Perim Spc (G.N3)", (100 + 70) / 2.0 * 15}, {"West Perim Spc (G.W4)", (60 + 30) / 2.0 * 15},
                    {"Core Spc (G.C5)", 70 * 30}};
    double occupied = 0;
    for (const auto& e : expected) {
        ASSERT_TRUE(spaces.count(e.name)) << e.name;
        EXPECT_NEAR(spaces.at(e.name).first, e.area, 0.5) << e.name;
        EXPECT_NEAR(spaces.at(e.name).second, e.area * 9, 1) << e.name;
        occupied += spaces.at(e.name).first;
    }
    EXPECT_NEAR(occupied, 6000, 1);
    EXPECT_TRUE(spaces.count("South Perim Plnm (G.S6)"));
    // The perimeter spaces' infiltration, INF-FLOW/AREA 0.038 cfm/ft2 with
    // INF-METHOD = AIR-CHANGE, is taken by the engine: 0.038 x 60 / 9 ft air
    // changes an hour (LV-B's ACH column, two decimals).
    for (const char* name : {"South Perim Spc (G.S1)", "East Perim Spc (G.E2)"}) {
        const size_t at = listing.find(std::string("\n") + name, listing.find("REPORT- LV-B"));
        ASSERT_NE(at, std::string::npos) << name;
        const std::string row = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
        EXPECT_NE(row.find("AIR-CHANGE"), std::string::npos) << row;
        const std::vector<double> v = clitest::numbersOf(row.substr(row.find("AIR-CHANGE")));
        ASSERT_GE(v.size(), 3u) << row;
        EXPECT_NEAR(v[0], 0.038 * 60 / 9, 0.006) << row;
    }

    // The loads summary: 1.1 W/ft2 of lights and 0.75 W/ft2 of equipment on
    // 6,000 ft2, each hour times its schedule's fraction. March, April, June
    // and August hold no US holiday in 2006.
    const std::string text = slurp(input);
    const ScheduleHours hours(text, folder);
    const std::vector<double> lights = hours("Dmil-ZG1 Ltg Sch"), equipment = hours("Dmil-ZG1 Eqp Sch");
    ASSERT_EQ(lights.size(), 8760u);
    ASSERT_EQ(equipment.size(), 8760u);
    // The zone group's infiltration multipliers, which the spaces with
    // infiltration name: 1 with the fan off, half while it runs, 1.25 on both
    // hours around a change of occupancy (hour 23 against hour 0 of the day).
    const std::vector<double> occupancy = hours("Dmil-ZG1 Occ Sch"), fan = hours("Sys1 (PSZ) Fan Sch"),
                              infiltration = hours("Dmil-ZG1 Sys1 Infil Sch");
    ASSERT_EQ(infiltration.size(), 8760u);
    ASSERT_EQ(fan.size(), 8760u);
    int wrongHours = 0;
    for (int d = 0; d < 365; ++d) {
        double expectedDay[24];
        for (int j = 0; j < 24; ++j) expectedDay[j] = fan[d * 24 + j] > 0 ? 0.5 : 1.0;
        for (int j = 0; j < 24; ++j)
            if (occupancy[d * 24 + j] != occupancy[d * 24 + (j + 1) % 24]) expectedDay[j] = expectedDay[(j + 1) % 24] = 1.25;
        for (int j = 0; j < 24; ++j)
            if (std::fabs(infiltration[d * 24 + j] - expectedDay[j]) > 1e-6 && ++wrongHours <= 3)
                ADD_FAILURE() << "day " << d << " hour " << j << ": " << infiltration[d * 24 + j] << ", by hand "
                              << expectedDay[j];
    }
    EXPECT_EQ(wrongHours, 0);
    for (const char* space : {"South Perim Spc (G.S1)", "North Perim Spc (G.N3)"}) {
        const size_t at = text.find(std::string("\"") + space + "\" = SPACE");
        ASSERT_NE(at, std::string::npos) << space;
        EXPECT_NE(text.substr(at, text.find("..\r\n", at) - at).find("   INF-SCHEDULE     = \"Dmil-ZG1 Sys1 Infil Sch\"\r\n"),
                  std::string::npos)
            << space;
    }
    ExpectMonthlyElectricity(listing, [&](int h) { return (1.1 * 6000 * lights[h] + 0.75 * 6000 * equipment[h]) / 1000.0; });
}

// The campus in detailed mode: its zone groups have no schedules of their
// own, so every occupied space names its shell's building schedules for its
// people, lights and office equipment; the loads summary's electricity is
// 1.1 W/ft2 of lights and 0.75 W/ft2 of equipment on the annex's 6,000 ft2
// and the main building's 16,000 ft2 (three office floors and the basement
// of 4,000 ft2 each), each hour times its schedule.
TEST(BuildingYear, TheCampusSpacesRunOnTheirShellsLoadSchedules) {
    RunFolder folder("building_campus");
    const fs::path input = Convert(slurp(kSource + "/examples/wizard/dd-campus.zqt"), folder, "campus");
    const std::string text = slurp(input);
    int occupied = 0;
    for (size_t at = 0; (at = text.find("\" = SPACE\r\n", at)) != std::string::npos; ++at) {
        const size_t head = text.rfind("\r\n\"", at) + 3;
        const std::string shell = text.substr(head, 1) + "Bldg ";
        const std::string block = text.substr(at, text.find("..\r\n", at) - at);
        if (block.find("AREA/PERSON") == std::string::npos) continue;
        ++occupied;
        EXPECT_NE(block.find("   PEOPLE-SCHEDULE  = \"" + shell + "Occup Sch\"\r\n"), std::string::npos) << block;
        EXPECT_NE(block.find("   LIGHTING-W/AREA  = 1.1\r\n   LIGHTING-SCHEDUL = \"" + shell + "InsLt Sch\"\r\n"),
                  std::string::npos)
            << block;
        EXPECT_NE(block.find("   EQUIPMENT-W/AREA = ( 0, 0, 0.75 )\r\n   EQUIP-SCHEDULE   = ( \"" + shell + "OffEq Sch\", \"" +
                             shell + "OffEq Sch\",\r\n                        \"" + shell + "OffEq Sch\" )\r\n"),
                  std::string::npos)
            << block;
    }
    EXPECT_EQ(occupied, 5 + 4 * 7);
    int rc = -1;
    const std::string check = Python("check_inp.py", "--known US --known EM1 --known FM1 " + input.string(), &rc);
    EXPECT_EQ(rc, 0) << check;
    const std::string listing = RunListing(input);
    ASSERT_FALSE(listing.empty());
    const ScheduleHours hours(text, folder);
    const std::vector<double> annexLights = hours("ABldg InsLt Sch"), annexEquipment = hours("ABldg OffEq Sch"),
                              mainLights = hours("BBldg InsLt Sch"), mainEquipment = hours("BBldg OffEq Sch");
    ASSERT_EQ(mainEquipment.size(), 8760u);
    ASSERT_EQ(annexEquipment.size(), 8760u);
    ExpectMonthlyElectricity(listing, [&](int h) {
        return (6000 * (1.1 * annexLights[h] + 0.75 * annexEquipment[h]) +
                16000 * (1.1 * mainLights[h] + 0.75 * mainEquipment[h])) /
               1000.0;
    });
}

TEST(BuildingYear, TheRotatedBoxTurnsItsOrientations) {
    RunFolder folder("building_rotated");
    const std::string project =
        clitest::replaced(slurp(kSource + "/examples/wizard/sd-box.zqt"), "BldgAzimuth[0] = 0", "BldgAzimuth[0] = 90");
    const fs::path input = Convert(project, folder, "rotated");
    const std::string listing = RunListing(input);
    // Turned 90 degrees clockwise: the glazed north facade faces east, the
    // south facade west.
    CheckTextAndOrientations(input, listing, "--glass E=30 --glass N=0 --glass S=0 --glass W=0");
    const auto lvd = Orientations(listing);
    EXPECT_NEAR(lvd.at("EAST").first, 270, 0.5);
    EXPECT_NEAR(lvd.at("EAST").second, 1300, 0.5);
    EXPECT_NEAR(lvd.at("WEST").second, 1300, 0.5);
    EXPECT_NEAR(lvd.at("NORTH").second, 780, 0.5);
    EXPECT_NEAR(lvd.at("NORTH").first, 0, 0.5);
    const auto spaces = Spaces(listing);
    ASSERT_TRUE(spaces.count("Core Spc (G.C5)"));
    EXPECT_NEAR(spaces.at("Core Spc (G.C5)").first, 2100, 0.5);
}

TEST(BuildingYear, ThreeStoreysStackTheirSpacesAndPlenums) {
    RunFolder folder("building_three");
    std::string project = slurp(kSource + "/examples/wizard/sd-box.zqt");
    project = clitest::replaced(project, "   FlrsAboveGrade[0] = 1\n",
                                "   FlrsAboveGrade[0] = 3\n   IFlrConsNumLayers[0] = 0\n   IFlrConsRValue[0] = 0.25\n");
    std::string groups;
    for (const char* g : {"MidAboveZnGrp", "TopAboveZnGrp"})
        for (int j = 0; j < 5; ++j) groups += std::string("   ") + g + "[" + std::to_string(j) + "] = \"Office\"\n";
    project = clitest::replaced(project, "   GroundZnGrp[0] = \"Office\"\n", groups + "   GroundZnGrp[0] = \"Office\"\n");
    const fs::path input = Convert(project, folder, "three");
    const std::string text = slurp(input);
    // Three floors at 0, 13 and 26 ft; each floor's spaces sit on the plenums below.
    EXPECT_NE(text.find("\"Flr (M.S1.I1)\" = INTERIOR-WALL\r\n   CONSTRUCTION     = \"IFlr Construction\"\r\n"
                        "   LOCATION         = BOTTOM\r\n   NEXT-TO          = \"South Perim Plnm (G.S6)\"\r\n"),
              std::string::npos);
    const std::string listing = RunListing(input);
    CheckTextAndOrientations(input, listing, "");
    const auto spaces = Spaces(listing);
    double occupied = 0;
    int count = 0;
    for (const auto& [name, v] : spaces)
        if (name.find(" Spc (") != std::string::npos) {
            occupied += v.first;
            ++count;
        }
    EXPECT_EQ(count, 15);
    EXPECT_NEAR(occupied, 3 * 6000, 1);
    // The walls of three storeys of 13 ft: 100 x 39 north and south, 60 x 39 east and west.
    const auto lvd = Orientations(listing);
    EXPECT_NEAR(lvd.at("NORTH").second, 100 * 39, 0.5);
    EXPECT_NEAR(lvd.at("WEST").second, 60 * 39, 0.5);
    EXPECT_NEAR(lvd.at("ROOF").second, 6000, 0.5);
}

// A gable roof over the box: two roof planes rising from the long (south
// and north) eaves at atan(8 / 30) to a ridge 8 ft up along the middle, and
// two triangular gables east and west, over the roof space "Roof Space 1"
// (the wizard's second roof zone; the first is the roof floor itself).
std::string GableRoof() {
    const double tilt = std::atan(8.0 / 30.0) * 180 / M_PI, slope = std::sqrt(30.0 * 30 + 8 * 8);
    auto num = [](double v) {
        std::ostringstream o;
        o.precision(10);
        o << v;
        return o.str();
    };
    auto points = [&](const char* px, const char* py, const std::vector<std::pair<double, double>>& v) {
        std::string t;
        for (size_t i = 0; i < v.size(); ++i)
            t += std::string("   ") + px + "[" + std::to_string(i) + "] = " + num(v[i].first) + "\n   " + py + "[" +
                 std::to_string(i) + "] = " + num(v[i].second) + "\n";
        return t;
    };
    const std::vector<std::pair<double, double>> outline = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    const std::vector<std::pair<double, double>> plane = {{0, 0}, {100, 0}, {100, slope}, {0, slope}};
    const std::vector<std::pair<double, double>> gable = {{0, 0}, {60, 0}, {30, 8}};
    struct Wall {
        int vert;
        double tilt, azimuth;
        std::vector<std::pair<double, double>> shape, plan;
    };
    const Wall walls[4] = {{0, tilt, 180, plane, {{0, 0}, {100, 0}, {100, 30}, {0, 30}}},
                           {1, 90, 90, gable, {{100, 0}, {100, 60}, {100, 30}}},
                           {2, tilt, 0, plane, {{100, 60}, {0, 60}, {0, 30}, {100, 30}}},
                           {3, 90, 270, gable, {{0, 60}, {0, 0}, {0, 30}}}};
    std::string t;
    for (const char* zone : {"Box Roof", "Box Roof Space"})
        t += std::string("object RoofZone \"") + zone + "\" parent ShellWiz \"Shell 1\"\n   NumVerts[0] = 4\n" +
             points("X", "Y", outline) + "end\n";
    for (int k = 0; k < 4; ++k) {
        const Wall& w = walls[k];
        t += "object RoofWall \"Box Roof Space W" + std::to_string(k) + "\" parent RoofZone \"Box Roof Space\"\n" +
             "   RoofZoneVert[0] = " + std::to_string(w.vert) + "\n   Tilt[0] = " + num(w.tilt) +
             "\n   Azimuth[0] = " + num(w.azimuth) + "\n   NumVerts[0] = " + std::to_string(w.shape.size()) + "\n" +
             points("X", "Y", w.shape) + points("XHorz", "YHorz", w.plan) + "end\n";
    }
    return t;
}

TEST(BuildingYear, AGableRoofCoversTheBoxWithItsRoofSpace) {
    RunFolder folder("building_gable");
    std::string project = slurp(kSource + "/examples/wizard/sd-box.zqt");
    // Half an air change an hour in the roof space.
    project = clitest::replaced(project, "   RoofEmiss[0] = 0.9\n",
                                "   RoofEmiss[0] = 0.9\n   RoofSpaceInfMeth[0] = 0\n   RoofSpaceInfil[0] = 0.5\n");
    project += GableRoof();
    const fs::path input = Convert(project, folder, "gable");
    const std::string text = slurp(input);
    // The roof space over the top floor: 6,000 ft2, 8 ft to the ridge, half
    // of 6,000 x 8 under the roof; the plenums' tops face it.
    EXPECT_NE(text.find("\"Roof Space 1\" = SPACE\r\n   SHAPE            = POLYGON\r\n"
                        "   POLYGON          = \"Roof Polygon 2\"\r\n   LOCATION         = FLOOR-V1\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("   HEIGHT           = 8\r\n   VOLUME           = 24000\r\n   ZONE-TYPE        = UNCONDITIONED\r\n"
                        "   INF-METHOD       = AIR-CHANGE\r\n   AIR-CHANGES/HR   = 0.5\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\"UnderRf (G.C10.I"), std::string::npos);
    EXPECT_NE(text.find("   NEXT-TO          = \"Roof Space 1\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Gable (Roof Space 1.E2)\" = EXTERIOR-WALL\r\n   CONSTRUCTION     = \"EWall Construction\"\r\n"
                        "   POLYGON          = \"Roof Polygon 2 Wall 2\"\r\n   AZIMUTH          = 90\r\n"
                        "   TILT             = 90\r\n   SHADING-SURFACE  = YES\r\n   X                = 100\r\n"),
              std::string::npos)
        << text;
    // No flat roof is left on the top floor.
    EXPECT_EQ(text.find(" (G.S6.E2)\" = EXTERIOR-WALL\r\n   CONSTRUCTION     = \"Roof Construction\"\r\n   LOCATION"),
              std::string::npos);
    int rc = -1;
    const std::string check = Python("check_inp.py", "--known US --known EM1 --known FM1 " + input.string(), &rc);
    EXPECT_EQ(rc, 0) << check;
    const std::string listing = RunListing(input);
    ASSERT_FALSE(listing.empty());
    // LV-D by hand: the two roof planes 100 ft x sqrt(30^2 + 8^2) each; the
    // gables add 60 x 8 / 2 = 240 ft2 east and west; the box's walls stay.
    const auto lvd = Orientations(listing);
    EXPECT_NEAR(lvd.at("ROOF").second, 2 * 100 * std::sqrt(964.0), 1);
    EXPECT_NEAR(lvd.at("EAST").second, 780 + 240, 0.5);
    EXPECT_NEAR(lvd.at("WEST").second, 780 + 240, 0.5);
    EXPECT_NEAR(lvd.at("NORTH").second, 1300, 0.5);
    EXPECT_NEAR(lvd.at("SOUTH").second, 1300, 0.5);
    // LV-B: the roof space's area and volume.
    const size_t at = listing.find("REPORT- LV-B");
    ASSERT_NE(at, std::string::npos);
    const size_t line = listing.find("\nRoof Space 1 ", at);
    ASSERT_NE(line, std::string::npos);
    const std::vector<double> v = clitest::numbersOf(listing.substr(line + 13, listing.find('\n', line + 1) - line - 13));
    ASSERT_GE(v.size(), 2u);
    EXPECT_NEAR(v[v.size() - 2], 6000, 0.5);
    EXPECT_NEAR(v[v.size() - 1], 24000, 1);
    // The unconditioned roof space's zone floats between the Chicago year's
    // outdoor extremes and the building's: every month within -20 to 130 F.
    const size_t ssf = listing.find("REPORT- SS-F Zone Demand Summary for        Roof Zone 2");
    ASSERT_NE(ssf, std::string::npos);
    std::istringstream in(listing.substr(ssf));
    std::string row;
    int months = 0;
    static const char* names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    while (std::getline(in, row) && months < 12) {
        if (row.rfind(names[months], 0) != 0) continue;
        const std::vector<double> t = clitest::numbersOf(row.substr(3));
        ASSERT_GE(t.size(), 6u) << row;
        EXPECT_GT(t[5], -20) << row;
        EXPECT_LT(t[4], 130) << row;
        EXPECT_GE(t[4], t[5]) << row;
        ++months;
    }
    EXPECT_EQ(months, 12);
}

TEST(BuildingYear, TwoShellsShareTheirWallAndRun) {
    RunFolder folder("building_two");
    const fs::path input = Convert(slurp(kSource + "/examples/wizard/two-shells.zqt"), folder, "two");
    const std::string text = slurp(input);
    // The wing's two storeys and the box's one: floor area 6,000 + 2 x (80 x 40 + 40 x 20).
    const std::string listing = RunListing(input);
    CheckTextAndOrientations(input, listing, "");
    const auto spaces = Spaces(listing);
    double occupied = 0;
    for (const auto& [name, v] : spaces)
        if (name.find(" Spc (") != std::string::npos) occupied += v.first;
    EXPECT_NEAR(occupied, 6000 + 2 * (80 * 40 + 40 * 20), 1);
    // The shared wall is written once, by the wing, next to the box's space.
    EXPECT_NE(text.find("   NEXT-TO          = \"AEast Perim Spc (G.E2)\"\r\n   CONSTRUCTION     = \"AIWall Construction\""),
              std::string::npos);
    const auto lvd = Orientations(listing);
    // The box's east wall is shared: east holds only the wing's two storeys of
    // 40 + 20 ft.
    EXPECT_NEAR(lvd.at("EAST").second, (40 + 20) * 26, 0.5);
}

}  // namespace
