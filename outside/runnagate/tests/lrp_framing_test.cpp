// The framing of the LOADS report file of whole runs, checked by an
// independent reader (check_lrp.py): the selection records first and in the
// order of the report rules, every selected key's heading, lines and end
// record, no key that was not selected, LS-K's NSP + 1 reports and no
// daylighting reports for undaylit spaces. The box runs two design days and
// a year (two passes); the three-space fixture has two floors and one
// daylit space with windows. The box's verification records are checked
// value by value against its input worked by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "inprocess_run.h"
#include "lrp_records.h"

namespace {

using inproc::boxText;
using inproc::replaced;

// Runs the checker on the run's report file: its exit code and output.
int runChecker(const inproc::InProcessRun& b, const std::string& args, std::string& out) {
    return lrp::runPython(LRP_CHECKER, (b.project / "R.lrp").string() + " " + args, out);
}

void checkFraming(const inproc::InProcessRun& b, const std::string& args) {
    std::string out;
    EXPECT_EQ(runChecker(b, args, out), 0) << out;
    EXPECT_NE(out.find("lrp ok"), std::string::npos) << out;
}

constexpr const char* kAllVerification = "VERIFICATION = ( LV-A LV-B LV-C LV-D LV-E LV-F LV-G LV-H LV-I LV-J LV-M )";
constexpr const char* kSummaries = "SUMMARY = ( LS-A LS-B LS-C LS-D LS-E LS-F LS-G LS-H LS-I LS-J LS-K LS-L )";

std::string boxAll() {
    std::string t = replaced(boxText(), "VERIFICATION = ( LV-A LV-M )", kAllVerification);
    return replaced(t, "SUMMARY = ( LS-A LS-D )", kSummaries);
}

// Three spaces on two floors; the box on the ground floor is daylit through
// a south window, the two upper spaces are not.
std::string threeSpaces() {
    std::string t = boxAll();
    t = replaced(t, "\"F1\" = FLOOR",
                 "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.9 GLASS-CONDUCT = 1.09 ..\n\"F1\" = FLOOR");
    t = replaced(t, "LOCATION = SPACE-V1 ..",
                 "LOCATION = SPACE-V1 ..\n\"SouthWin\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
    t = replaced(t, "ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 )",
                 "ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 ) DAYLIGHTING = YES LIGHT-REF-POINT1 = ( 20 10 2.5 )\n"
                 "   ZONE-FRACTION1 = 1 LIGHT-SET-POINT1 = 50 LTG-CTRL-TYPE1 = CONTINUOUS");
    t = replaced(t, "LOADS-REPORT",
                 "\"F2\" = FLOOR X = 0 Y = 0 Z = 12 AZIMUTH = 0 FLOOR-HEIGHT = 12 ..\n"
                 "\"West2\" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 25 HEIGHT = 10\n"
                 "   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 ) LIGHTING-W/AREA = ( 1 ) LIGHTING-SCHEDUL = ( \"Occ\" ) ..\n"
                 "\"W2S\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
                 "\"W2R\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
                 "\"East2\" = SPACE SHAPE = BOX X = 20 WIDTH = 20 DEPTH = 25 HEIGHT = 10\n"
                 "   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 ) EQUIPMENT-W/AREA = ( 2 ) EQUIP-SCHEDULE = ( \"Occ\" ) ..\n"
                 "\"E2S\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
                 "\"E2R\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n"
                 "LOADS-REPORT");
    return t;
}

TEST(LrpFraming, TheBoxWithEveryReportOverTwoPasses) {
    inproc::InProcessRun b("lrp_box", boxAll());
    ASSERT_EQ(b.run(), 0) << b.listing();
    checkFraming(b, "--spaces 1 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,H,I,J,K,L");
}

TEST(LrpFraming, ThreeSpacesOnTwoFloorsWithOneDaylit) {
    inproc::InProcessRun b("lrp_three", threeSpaces());
    ASSERT_EQ(b.run(), 0) << b.listing();
    checkFraming(b, "--spaces 3 --daylit 1 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,H,I,J,K,L");
    // The checker tells a different daylit space and a missing pass apart.
    std::string out;
    EXPECT_NE(runChecker(b, "--spaces 3 --daylit 2 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,H,I,J,K,L", out), 0);
    EXPECT_NE(out.find("undaylit space 1 has key 90001"), std::string::npos) << out;
    out.clear();
    EXPECT_NE(runChecker(b, "--spaces 3 --daylit 1 --passes 1 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,H,I,J,K,L", out), 0);
    EXPECT_NE(out.find("key 102 written but not selected"), std::string::npos) << out;
    out.clear();
    // A daylighting report left out of the list is told apart too.
    EXPECT_NE(runChecker(b, "--spaces 3 --daylit 1 --passes 2 --lv 1,2,3,4,5,6,7,8,9,10 --ls A,B,C,D,E,F,G,J,K,L", out), 0);
    EXPECT_NE(out.find("key 110001 written but not selected"), std::string::npos) << out;
}

// The year lines of the weather pass (pass 2) of the three spaces. The
// daylit box (1,000 ft2 at 1.5 W/ft2) and West2 (500 ft2 at 1 W/ft2) light
// on the same schedule, so the box's lighting without daylight is three
// times West2's (which nothing dims) in every hour. With E_w West2's year
// lighting and E_b the box's (LS-K, both kWh), the box saved 3 E_w - E_b:
// LS-H's all-hours percentage is (3 E_w - E_b) / (3 E_w) and the
// building's (LS-I) the same saving over the building's 4 E_w. The night
// groups of hours 1-4 have no lighting (the schedule is 0 through hour 6,
// and daylight saving moves the schedule by one hour) and print 0.
TEST(LrpFraming, DaylightReductionAndSolarYearLinesFollowFromTheSpaces) {
    inproc::InProcessRun b("lrp_three_values", threeSpaces());
    ASSERT_EQ(b.run(), 0) << b.listing();
    const auto all = lrp::readReportFile(b.project / "R.lrp");
    auto lineOf = [&](std::int32_t key, std::int32_t k) -> const lrp::Record* {
        for (const auto* r : lrp::ofKey(all, key))
            if (r->type == 1 && r->i(0) == k) return r;
        return nullptr;
    };
    const auto* kBox = lineOf(170001, 5);
    const auto* kWest = lineOf(170002, 5);
    const auto* h = lineOf(120001, 4);
    const auto* bi = lineOf(1302, 4);
    ASSERT_TRUE(kBox && kWest && h && bi);
    ASSERT_EQ(h->i(1), 25);
    ASSERT_EQ(bi->i(1), 25);
    const double ew = kWest->r(2), eb = kBox->r(2);
    ASSERT_GT(ew, 0.0);
    const double saved = 3 * ew - eb;
    EXPECT_GT(saved, 0.0) << "the south window saves some lighting";
    EXPECT_NEAR(h->i(2 + 12), 100.0 * saved / (3 * ew), 1.0);
    EXPECT_NEAR(bi->i(2 + 12), 100.0 * saved / (4 * ew), 1.0);
    for (int q : {1, 2, 14, 15}) {
        EXPECT_EQ(h->i(2 + q - 1), 0) << "quantity " << q;
        EXPECT_EQ(bi->i(2 + q - 1), 0) << "quantity " << q;
    }
    // LS-L: no shading devices; only the box has a window; West2 and East2
    // have the same south wall and roof, so they absorb the same solar.
    const auto* lBox = lineOf(190001, 4);
    const auto* lWest = lineOf(190002, 4);
    const auto* lEast = lineOf(190003, 4);
    ASSERT_TRUE(lBox && lWest && lEast);
    for (const auto* l : {lBox, lWest, lEast}) {
        ASSERT_EQ(l->i(1), 3);
        EXPECT_EQ(l->r(2), 0.0f);
        EXPECT_GT(l->r(4), 0.0f);
    }
    EXPECT_GT(lBox->r(3), 0.0f);
    EXPECT_EQ(lWest->r(3), 0.0f);
    EXPECT_EQ(lEast->r(3), 0.0f);
    EXPECT_NEAR(lWest->r(4), lEast->r(4), 1e-4 * lWest->r(4));
    // The year's solar sums are the sums of the month lines (month name,
    // hours a day, transmitted, absorbed).
    for (const std::int32_t key : {190001, 190002}) {
        double transmitted = 0, absorbed = 0;
        int months = 0;
        for (const auto* r : lrp::ofKey(all, key))
            if (r->type == 1 && r->i(0) == 3) {
                transmitted += r->r(4);
                absorbed += r->r(5);
                ++months;
            }
        EXPECT_EQ(months, 12) << key;
        const auto* y = lineOf(key, 4);
        EXPECT_NEAR(y->r(3), transmitted, 1e-6 * transmitted + 1e-3) << key;
        EXPECT_NEAR(y->r(4), absorbed, 1e-6 * absorbed) << key;
    }
}


// The verification values of the box, by hand from its input: the year
// 2001 of 365 days, the site, the space (1.5 W/ft2 of lights, 0.75 W/ft2 of
// equipment, 10 people, 40 x 25 x 10 ft), the exterior surfaces by
// orientation (U-VALUE 0.1 with the 0.4 outside film: 1 / (10 + 0.4) =
// 0.0961538; the slab keeps 0.1), the slab, the construction, the
// occupancy schedule's day types grouped by day schedule, and no interior
// walls, windows or shades.
// The line records (type 1) of a key with line number k.
std::vector<const lrp::Record*> linesOfKey(const std::vector<lrp::Record>& all, std::int32_t key, std::int32_t k) {
    std::vector<const lrp::Record*> v;
    for (const auto* r : lrp::ofKey(all, key))
        if (r->type == 1 && r->i(0) == k) v.push_back(r);
    return v;
}
// Value k (1-based, after the line number and the count) of a line record:
// as text (one word), as n words of text without trailing blanks, as a real
// and as an integer.
std::string word(const lrp::Record* r, std::size_t k) {
    const std::int32_t v = r->i(1 + k);
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string texts(const lrp::Record* r, std::size_t k, std::size_t n) {
    std::string t;
    for (std::size_t j = 0; j < n; ++j) t += word(r, k + j);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}
float real(const lrp::Record* r, std::size_t k) { return r->r(1 + k); }
// The record among recs whose values 1-8 are `name` (null when none).
const lrp::Record* named(const std::vector<const lrp::Record*>& recs, const std::string& name) {
    for (const auto* r : recs)
        if (texts(r, 1, 8) == name) return r;
    return nullptr;
}
std::int32_t integer(const lrp::Record* r, std::size_t k) { return r->i(1 + k); }

TEST(LrpFraming, TheBoxVerificationValuesByHand) {
    inproc::InProcessRun b("lrp_box_lv", boxAll());
    ASSERT_EQ(b.run(), 0) << b.listing();
    const auto all = lrp::readReportFile(b.project / "R.lrp");
    auto linesOf = [&](std::int32_t key, std::int32_t k) { return linesOfKey(all, key, k); };
    // LV-A: the design days (one day each: 21 JUL, 21 JAN) and the year,
    // 1 JAN 2001 to 31 DEC 2001, 365 days; 41.98 N, 87.9 W, 673 ft, time
    // zone 6 (CST), building azimuth 0.
    const auto periods = linesOf(1, 2);
    ASSERT_EQ(periods.size(), 3u);
    struct Period { int day; const char* month; int endDay; const char* endMonth; int days; };
    const Period want[3] = {{21, "JUL ", 21, "JUL ", 1}, {21, "JAN ", 21, "JAN ", 1}, {1, "JAN ", 31, "DEC ", 365}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("period " + std::to_string(k + 1));
        const auto* y = periods[k];
        ASSERT_EQ(integer(y, 0), 7);
        EXPECT_EQ(integer(y, 1), want[k].day);
        EXPECT_EQ(word(y, 2), want[k].month);
        EXPECT_EQ(integer(y, 4), want[k].endDay);
        EXPECT_EQ(word(y, 5), want[k].endMonth);
        EXPECT_EQ(integer(y, 7), want[k].days);
    }
    EXPECT_EQ(integer(periods[2], 3), 2001);
    EXPECT_EQ(integer(periods[2], 6), 2001);
    const auto site = linesOf(1, 4);
    ASSERT_EQ(site.size(), 1u);
    ASSERT_EQ(integer(site[0], 0), 11);
    EXPECT_NEAR(real(site[0], 6), 41.98, 1e-4);
    EXPECT_NEAR(real(site[0], 7), 87.9, 1e-4);
    EXPECT_NEAR(real(site[0], 8), 673.0, 1e-3);
    EXPECT_EQ(integer(site[0], 9), 6);
    EXPECT_EQ(word(site[0], 10), "CST ");
    EXPECT_NEAR(real(site[0], 11), 0.0, 1e-5);
    // LV-B: one space, with exterior walls; its line and the totals.
    const auto count = linesOf(2, 1);
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(integer(count[0], 1), 1);
    EXPECT_EQ(integer(count[0], 2), 1);
    EXPECT_EQ(integer(count[0], 3), 0);
    auto spaceLines = linesOf(2, 3);
    const auto crack = linesOf(2, 6);
    spaceLines.insert(spaceLines.end(), crack.begin(), crack.end());
    ASSERT_EQ(spaceLines.size(), 1u);
    const auto* s = spaceLines[0];
    EXPECT_EQ(texts(s, 1, 8), "Box");
    EXPECT_FLOAT_EQ(real(s, 9), 1.0f);
    EXPECT_EQ(word(s, 10), "EXT ");
    EXPECT_NEAR(real(s, 12), 1.5, 1e-5);
    EXPECT_FLOAT_EQ(real(s, 13), 10.0f);
    EXPECT_NEAR(real(s, 14), 0.75, 1e-5);
    const std::size_t n = static_cast<std::size_t>(integer(s, 0));
    EXPECT_NEAR(real(s, n - 1), 1000.0, 1e-3);
    EXPECT_NEAR(real(s, n), 10000.0, 1e-2);
    const auto totals = linesOf(2, 4);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_FLOAT_EQ(real(totals[0], 1), 10.0f);
    EXPECT_NEAR(real(totals[0], 2), 1000.0, 1e-3);
    EXPECT_NEAR(real(totals[0], 3), 10000.0, 1e-2);
    // LV-D: a line per wall, the roof and the slab (gross area, U, row), then
    // the summary rows NORTH 400, EAST 250, SOUTH 400, WEST 250, ROOF 1000,
    // ALL WALLS 1300, WALLS+ROOFS 2300, UNDERGRND 1000 and BUILDING 3300.
    const double uw = 1.0 / (1.0 / 0.1 + 0.4);
    struct Surface { const char* name; double gross, u; const char* row; };
    const Surface surfaces[] = {{"North", 400, uw, "NORTH"}, {"East", 250, uw, "EAST"}, {"South", 400, uw, "SOUTH"},
                                {"West", 250, uw, "WEST"},   {"Top", 1000, uw, "ROOF"}, {"Slab", 1000, 0.1, "UNDERGRND"}};
    const auto walls = linesOf(4, 5);
    ASSERT_EQ(walls.size(), 6u);
    for (const auto& w : surfaces) {
        SCOPED_TRACE(w.name);
        const lrp::Record* r = named(walls, w.name);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(integer(r, 0), 25);
        EXPECT_FLOAT_EQ(real(r, 9), 0.0f);     // window U
        EXPECT_FLOAT_EQ(real(r, 10), 0.0f);    // window area
        EXPECT_NEAR(real(r, 11), w.u, 1e-6);
        EXPECT_NEAR(real(r, 12), w.gross, 1e-3);
        EXPECT_NEAR(real(r, 13), w.u, 1e-6);
        EXPECT_NEAR(real(r, 14), w.gross, 1e-3);
        EXPECT_EQ(texts(r, 15, 3), w.row);
        EXPECT_EQ(texts(r, 18, 8), "Box");
    }
    struct Row { const char* text; double u, area; };
    const double building = (2300 * uw + 1000 * 0.1) / 3300;
    const Row rows[] = {{"NORTH", uw, 400},        {"EAST", uw, 250},           {"SOUTH", uw, 400},
                        {"WEST", uw, 250},         {"ROOF", uw, 1000},          {"ALL WALLS", uw, 1300},
                        {"    WALLS+ROOFS", uw, 2300}, {"    UNDERGRND", 0.1, 1000}, {"BUILDING", building, 3300}};
    const auto summary = linesOf(4, 3);
    ASSERT_EQ(summary.size(), std::size(rows));
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(rows[k].text);
        const auto* r = summary[k];
        ASSERT_EQ(integer(r, 0), 10);   // the 16-character row text and six values
        EXPECT_EQ(texts(r, 1, 4), rows[k].text);
        EXPECT_FLOAT_EQ(real(r, 5), 0.0f);
        EXPECT_NEAR(real(r, 6), rows[k].u, 1e-6);
        EXPECT_NEAR(real(r, 7), rows[k].u, 1e-6);
        EXPECT_FLOAT_EQ(real(r, 8), 0.0f);
        EXPECT_NEAR(real(r, 9), rows[k].area, 1e-3);
        EXPECT_NEAR(real(r, 10), rows[k].area, 1e-3);
    }
    // LV-E: the slab, 1000 ft2 of Quick at 0.1.
    ASSERT_EQ(linesOf(5, 1).size(), 1u);
    EXPECT_EQ(integer(linesOf(5, 1)[0], 1), 1);
    const auto slab = linesOf(5, 3);
    ASSERT_EQ(slab.size(), 1u);
    ASSERT_EQ(integer(slab[0], 0), 19);
    EXPECT_EQ(texts(slab[0], 1, 8), "Slab");
    EXPECT_NEAR(real(slab[0], 9) * real(slab[0], 10), 1000.0, 1e-3);   // multiplier x area
    EXPECT_EQ(texts(slab[0], 11, 8), "Quick");
    EXPECT_NEAR(real(slab[0], 19), 0.1, 1e-6);
    // LV-F, LV-H, LV-J: nothing to list.
    for (const std::int32_t key : {6, 8, 10}) {
        const auto c = linesOf(key, 1);
        ASSERT_EQ(c.size(), 1u) << key;
        EXPECT_EQ(integer(c[0], 1), 0) << key;
    }
    // LV-I: one construction, quick.
    const auto cons = linesOf(9, 1);
    ASSERT_EQ(cons.size(), 1u);
    EXPECT_EQ(integer(cons[0], 1), 1);
    EXPECT_EQ(integer(cons[0], 2), 0);
    EXPECT_EQ(integer(cons[0], 3), 1);
    const auto q = linesOf(9, 3);
    ASSERT_EQ(q.size(), 1u);
    ASSERT_EQ(integer(q[0], 0), 15);
    EXPECT_EQ(texts(q[0], 1, 8), "Quick");
    EXPECT_NEAR(real(q[0], 9), 0.1, 1e-6);
    EXPECT_EQ(texts(q[0], 12, 2), "QUICK");
    EXPECT_EQ(integer(q[0], 15), 0);  // a U-VALUE construction has no layers
    // LV-C of the box (key 1001): on floor F1 at the origin, 10 ft high
    // (10,000 / 1,000), six surfaces (four walls and the roof as exterior
    // walls, the slab), no openings, 72 F; 10 people on Occ, 100 ft2 each,
    // 250 and 200 Btu/h each; lights 1.5 W/ft2 (1.5 kW) and equipment 0.75
    // W/ft2 (0.75 kW) on Occ; each exterior wall of Quick (0.1, QUICK) with
    // its gross area; the slab.
    {
        auto c = [&](std::int32_t k) { return linesOf(1001, k); };
        ASSERT_EQ(c(1).size(), 1u);
        EXPECT_EQ(texts(c(1)[0], 1, 8), "Box");
        EXPECT_EQ(texts(c(1)[0], 9, 8), "F1");
        ASSERT_EQ(c(2).size(), 1u);
        const std::vector<double> geometry = {0, 0, 0, 0, 1, 10, 1000, 10000};
        for (std::size_t k = 0; k < geometry.size(); ++k)
            EXPECT_NEAR(real(c(2)[0], k + 1), geometry[k], 1e-3) << "line 2 value " << k + 1;
        ASSERT_EQ(c(3).size(), 1u);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(integer(c(3)[0], k + 1), (std::array<int, 4>{6, 5, 0, 1})[k]);
        EXPECT_EQ(word(c(3)[0], 5), "NO  ");
        EXPECT_EQ(word(c(3)[0], 6), "NO  ");
        ASSERT_EQ(c(4).size(), 1u);
        for (std::size_t k = 1; k <= 4; ++k) EXPECT_EQ(integer(c(4)[0], k), 0);
        ASSERT_EQ(c(5).size(), 1u);
        EXPECT_NEAR(real(c(5)[0], 2), 72.0, 1e-3);
        ASSERT_EQ(c(7).size(), 1u);
        EXPECT_EQ(texts(c(7)[0], 1, 8), "Occ");
        EXPECT_NEAR(real(c(7)[0], 9), 10.0, 1e-5);
        EXPECT_NEAR(real(c(7)[0], 10), 100.0, 1e-3);
        const double perPerson[2] = {real(c(7)[0], 11), real(c(7)[0], 12)};
        EXPECT_NEAR(std::max(perPerson[0], perPerson[1]), 250.0, 1e-3);
        EXPECT_NEAR(std::min(perPerson[0], perPerson[1]), 200.0, 1e-3);
        ASSERT_EQ(c(27).size(), 1u);
        EXPECT_EQ(texts(c(27)[0], 1, 8), "Occ");
        EXPECT_NEAR(real(c(27)[0], 13), 1.5, 1e-5);
        EXPECT_NEAR(real(c(27)[0], 14), 1.5, 1e-5);
        ASSERT_EQ(c(28).size(), 1u);
        EXPECT_EQ(texts(c(28)[0], 1, 8), "Occ");
        EXPECT_NEAR(real(c(28)[0], 9), 0.75, 1e-5);
        EXPECT_NEAR(real(c(28)[0], 10), 0.75, 1e-5);
        const auto ext = c(15);
        ASSERT_EQ(ext.size(), 5u);
        const std::map<std::string, double> gross = {{"South", 400}, {"East", 250}, {"North", 400}, {"West", 250}, {"Top", 1000}};
        for (const auto* r : ext) {
            const std::string n = texts(r, 1, 8);
            SCOPED_TRACE(n);
            ASSERT_TRUE(gross.count(n));
            EXPECT_FLOAT_EQ(real(r, 9), 1.0f);
            EXPECT_NEAR(real(r, 10), gross.at(n), 1e-3);
            EXPECT_EQ(texts(r, 11, 8), "Quick");
            EXPECT_NEAR(real(r, 19), 0.1, 1e-6);
            EXPECT_EQ(texts(r, 20, 2), "QUICK");
        }
        ASSERT_EQ(c(19).size(), 1u);
        EXPECT_EQ(texts(c(19)[0], 1, 8), "Slab");
        EXPECT_NEAR(real(c(19)[0], 19), 0.1, 1e-6);
    }
    // LV-G: "Occ" (FRACTION) has one period, to 31 DEC. DAY-SCHEDULES lists
    // MON .. SUN, HOL, HDD, CDD: OccDay on MON-FRI and CDD, OffDay on SAT,
    // SUN, HOL and HDD. Taken in the day types' order (SUN .. SAT, HOL,
    // HDD, CDD), SUN opens the OffDay group and MON the OccDay group; each
    // group prints its day types and the day schedule's 24 values.
    const auto sched = lrp::ofKey(all, 7);
    std::size_t at = sched.size();
    for (std::size_t k = 0; k < sched.size(); ++k)
        if (sched[k]->type == 1 && sched[k]->i(0) == 2 && texts(sched[k], 1, 8) == "Occ") at = k;
    ASSERT_LT(at, sched.size());
    EXPECT_EQ(texts(sched[at], 9, 3), "FRACTION");
    std::vector<const lrp::Record*> after;
    for (std::size_t k = at + 1; k < sched.size() && !(sched[k]->type == 1 && sched[k]->i(0) == 2); ++k)
        if (sched[k]->type == 1) after.push_back(sched[k]);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0]->i(0), 3);
    EXPECT_EQ(integer(after[0], 1), 31);   // through day 31 of month 12
    EXPECT_EQ(integer(after[0], 2), 12);
    const std::vector<double> occ = {0, 0, 0, 0, 0, 0, 0.1, 0.5, 1, 1, 1, 1, 0.8, 1, 1, 1, 1, 0.5, 0.2, 0, 0, 0, 0, 0};
    struct Group { const char* days; std::vector<double> values; };
    const Group groups[2] = {{"SUN SAT HOL HDD", std::vector<double>(24, 0.0)}, {"MON TUE WED THU FRI CDD", occ}};
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(groups[g].days);
        const auto* r = after[static_cast<std::size_t>(g) + 1];
        EXPECT_EQ(r->i(0), 4);
        ASSERT_EQ(integer(r, 0), 32);
        EXPECT_EQ(texts(r, 1, 8), groups[g].days);
        for (std::size_t h = 0; h < 24; ++h) EXPECT_NEAR(real(r, 9 + h), groups[g].values[h], 1e-6) << "hour " << h + 1;
    }
}

}  // namespace

namespace {

// The verification values of the three-space fixture, by hand from its
// input: the box (40 x 25 x 10 ft on F1, daylit, its south wall with a 10 x 5
// ft window of shading coefficient 0.9 and conductance 1.09, the slab) and
// West2 and East2 (20 x 25 x 10 ft on F2, each with a 20 x 10 ft south wall
// and a 20 x 25 ft roof; West2 1 W/ft2 of lights, East2 2 W/ft2 of
// equipment). Walls of U 0.1 take the 0.4 film (1 / 10.4); the window's U
// is 1 / (1 / 1.09 + film) with the 0.4 film in LV-D and the 0.29872146 film
// in LV-C and LV-H; the simple glass's solar transmittance is the reference
// clear pane's at normal incidence, the sum of its cubic's coefficients
// (-0.028085 + 3.118923 - 3.778359 + 1.556336 = 0.868815).
TEST(LrpFraming, TheThreeSpaceVerificationValuesByHand) {
    inproc::InProcessRun b("lrp_three_lv", threeSpaces());
    ASSERT_EQ(b.run(), 0) << b.listing();
    const auto all = lrp::readReportFile(b.project / "R.lrp");
    auto linesOf = [&](std::int32_t key, std::int32_t k) { return linesOfKey(all, key, k); };
    const double uw = 1.0 / (1.0 / 0.1 + 0.4);
    const double uWinD = 1.0 / (1.0 / 1.09 + 0.4), uWinC = 1.0 / (1.0 / 1.09 + 0.29872146);
    const double solar = -0.028085 + 3.118923 - 3.778359 + 1.556336;

    // LV-B: three spaces, all with exterior walls, on F1 (the box) and F2.
    const auto count = linesOf(2, 1);
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(integer(count[0], 1), 3);
    EXPECT_EQ(integer(count[0], 2), 3);
    EXPECT_EQ(integer(count[0], 3), 0);
    const auto floors = linesOf(2, 5);
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_EQ(texts(floors[0], 1, 8), "F1");
    EXPECT_EQ(texts(floors[1], 1, 8), "F2");
    struct SpaceRow { const char* name; double lights, people, equipment, area, volume; };
    const SpaceRow spaces[3] = {{"Box", 1.5, 10, 0.75, 1000, 10000}, {"West2", 1.0, 0, 0, 500, 5000}, {"East2", 0, 0, 2.0, 500, 5000}};
    auto rows = linesOf(2, 3);
    const auto crack = linesOf(2, 6);
    rows.insert(rows.end(), crack.begin(), crack.end());
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& w : spaces) {
        SCOPED_TRACE(w.name);
        const lrp::Record* s = named(rows, w.name);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(real(s, 9), 1.0f);
        EXPECT_EQ(word(s, 10), "EXT ");
        EXPECT_NEAR(real(s, 11), 0.0, 1e-6);
        EXPECT_NEAR(real(s, 12), w.lights, 1e-5);
        EXPECT_NEAR(real(s, 13), w.people, 1e-6);
        EXPECT_NEAR(real(s, 14), w.equipment, 1e-5);
        const std::size_t n = static_cast<std::size_t>(integer(s, 0));
        EXPECT_NEAR(real(s, n - 1), w.area, 1e-3);
        EXPECT_NEAR(real(s, n), w.volume, 1e-2);
    }
    const auto totals = linesOf(2, 4);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_NEAR(real(totals[0], 1), 10.0, 1e-6);
    EXPECT_NEAR(real(totals[0], 2), 2000.0, 1e-3);
    EXPECT_NEAR(real(totals[0], 3), 20000.0, 1e-2);

    // LV-C of each space: floor, size, surface and opening counts, daylit.
    // The origin is in building coordinates: the floor's (F2 at Z = 12)
    // plus the space's own.
    struct Detail { std::int32_t key; const char* name; const char* floor; double x, z, area, volume; int walls, ug, windows; const char* daylit; };
    const Detail details[3] = {{1001, "Box", "F1", 0, 0, 1000, 10000, 5, 1, 1, "YES "},
                               {1002, "West2", "F2", 0, 12, 500, 5000, 2, 0, 0, "NO  "},
                               {1003, "East2", "F2", 20, 12, 500, 5000, 2, 0, 0, "NO  "}};
    for (const auto& d : details) {
        SCOPED_TRACE(d.name);
        auto c = [&](std::int32_t k) { return linesOf(d.key, k); };
        ASSERT_EQ(c(1).size(), 1u);
        EXPECT_EQ(texts(c(1)[0], 1, 8), d.name);
        EXPECT_EQ(texts(c(1)[0], 9, 8), d.floor);
        ASSERT_EQ(c(2).size(), 1u);
        const std::vector<double> geometry = {d.x, 0, d.z, 0, 1, 10, d.area, d.volume};
        for (std::size_t k = 0; k < geometry.size(); ++k)
            EXPECT_NEAR(real(c(2)[0], k + 1), geometry[k], 1e-3) << "line 2 value " << k + 1;
        ASSERT_EQ(c(3).size(), 1u);
        EXPECT_EQ(integer(c(3)[0], 1), d.walls + d.ug);
        EXPECT_EQ(integer(c(3)[0], 2), d.walls);
        EXPECT_EQ(integer(c(3)[0], 3), 0);
        EXPECT_EQ(integer(c(3)[0], 4), d.ug);
        EXPECT_EQ(word(c(3)[0], 5), d.daylit);
        EXPECT_EQ(word(c(3)[0], 6), "NO  ");
        ASSERT_EQ(c(4).size(), 1u);
        EXPECT_EQ(integer(c(4)[0], 1), d.windows);
        EXPECT_EQ(integer(c(4)[0], 2), d.windows);
        ASSERT_EQ(c(5).size(), 1u);
        EXPECT_NEAR(real(c(5)[0], 2), 72.0, 1e-3);
        EXPECT_EQ(c(15).size(), static_cast<std::size_t>(d.walls));
    }
    // West2's lights: 1 W/ft2 of 500 ft2 = 0.5 kW; East2's equipment 2 W/ft2 = 1 kW.
    ASSERT_EQ(linesOf(1002, 27).size(), 1u);
    EXPECT_NEAR(real(linesOf(1002, 27)[0], 13), 1.0, 1e-5);
    EXPECT_NEAR(real(linesOf(1002, 27)[0], 14), 0.5, 1e-6);
    EXPECT_TRUE(linesOf(1002, 28).empty());
    ASSERT_EQ(linesOf(1003, 28).size(), 1u);
    EXPECT_NEAR(real(linesOf(1003, 28)[0], 9), 2.0, 1e-5);
    EXPECT_NEAR(real(linesOf(1003, 28)[0], 10), 1.0, 1e-6);
    EXPECT_TRUE(linesOf(1003, 27).empty());
    // Line 17, each wall's and roof's position: outward azimuth and tilt, the
    // polygon's second vertex (building coordinates: the space's X and the
    // floor's Z added), the origin's y and z in the space and the height.
    // A box's walls run round its floor from vertex 1 (0, 0) anticlockwise
    // seen from above: SPACE-V1 ends at (W, 0), V2 at (W, D), V3 at (0, D),
    // V4 at (0, 0); the roof lies at the space's height (its origin the
    // first vertex (0, 0) at z = the space's 10 ft), its "height" the depth D.
    struct Position { std::int32_t key; const char* name; double az, tilt, vx, vy, vz, oy, oz, height; };
    const Position positions[] = {
        {1001, "South", 180, 90, 40, 0, 0, 0, 0, 10}, {1001, "East", 90, 90, 40, 25, 0, 0, 0, 10},
        {1001, "North", 0, 90, 0, 25, 0, 25, 0, 10},  {1001, "West", 270, 90, 0, 0, 0, 25, 0, 10},
        {1001, "Top", 180, 0, 40, 0, 10, 0, 10, 25},   {1002, "W2S", 180, 90, 20, 0, 12, 0, 0, 10},
        {1002, "W2R", 180, 0, 20, 0, 22, 0, 10, 25},   {1003, "E2S", 180, 90, 40, 0, 12, 0, 0, 10},
        {1003, "E2R", 180, 0, 40, 0, 22, 0, 10, 25}};
    for (const auto& w : positions) {
        SCOPED_TRACE(w.name);
        const lrp::Record* r = named(linesOf(w.key, 17), w.name);
        ASSERT_NE(r, nullptr);
        const double want[8] = {w.az, w.tilt, w.vx, w.vy, w.vz, w.oy, w.oz, w.height};
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_NEAR(real(r, 9 + k), want[k], 1e-4) << "value " << 9 + k;
    }
    // The box's window: name, multiplier, area, height, width, setback,
    // panes, U, shading coefficient, visible and solar transmittance.
    const auto win = linesOf(1001, 21);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_EQ(texts(win[0], 1, 8), "SouthWin");
    const std::vector<double> glass = {1, 50, 5, 10, 0};
    for (std::size_t k = 0; k < glass.size(); ++k) EXPECT_NEAR(real(win[0], 9 + k), glass[k], 1e-4) << "value " << 9 + k;
    EXPECT_EQ(integer(win[0], 14), 1);
    EXPECT_NEAR(real(win[0], 15), uWinC, 1e-6);
    EXPECT_NEAR(real(win[0], 16), 0.9, 1e-6);
    EXPECT_NEAR(real(win[0], 17), 0.9, 1e-6);
    EXPECT_NEAR(real(win[0], 18), solar, 1e-6);
    const auto where = linesOf(1001, 23);
    ASSERT_EQ(where.size(), 1u);
    EXPECT_EQ(texts(where[0], 1, 8), "SouthWin");
    EXPECT_EQ(texts(where[0], 9, 8), "South");
    EXPECT_NEAR(real(where[0], 20), 5.0, 1e-5);
    EXPECT_NEAR(real(where[0], 21), 3.0, 1e-5);

    // LV-D: nine exterior walls and roofs, then the slab; the summary rows.
    ASSERT_EQ(linesOf(4, 1).size(), 1u);
    EXPECT_EQ(integer(linesOf(4, 1)[0], 1), 9);
    struct Surface { const char* name; const char* space; double winU, wa, wallU, net, gross; const char* row; };
    const double southOverall = (350 * uw + 50 * uWinD) / 400;
    const Surface surfaces[] = {
        {"South", "Box", uWinD, 50, uw, 350, 400, "SOUTH"}, {"East", "Box", 0, 0, uw, 250, 250, "EAST"},
        {"North", "Box", 0, 0, uw, 400, 400, "NORTH"},      {"West", "Box", 0, 0, uw, 250, 250, "WEST"},
        {"Top", "Box", 0, 0, uw, 1000, 1000, "ROOF"},       {"W2S", "West2", 0, 0, uw, 200, 200, "SOUTH"},
        {"W2R", "West2", 0, 0, uw, 500, 500, "ROOF"},       {"E2S", "East2", 0, 0, uw, 200, 200, "SOUTH"},
        {"E2R", "East2", 0, 0, uw, 500, 500, "ROOF"},       {"Slab", "Box", 0, 0, 0.1, 1000, 1000, "UNDERGRND"}};
    const auto walls = linesOf(4, 5);
    ASSERT_EQ(walls.size(), std::size(surfaces));
    for (const auto& w : surfaces) {
        SCOPED_TRACE(w.name);
        const lrp::Record* r = named(walls, w.name);
        ASSERT_NE(r, nullptr);
        const double overall = std::string(w.name) == "South" ? southOverall : w.wallU;
        EXPECT_NEAR(real(r, 9), w.winU, 1e-6);
        EXPECT_NEAR(real(r, 10), w.wa, 1e-4);
        EXPECT_NEAR(real(r, 11), w.wallU, 1e-6);
        EXPECT_NEAR(real(r, 12), w.net, 1e-3);
        EXPECT_NEAR(real(r, 13), overall, 1e-6);
        EXPECT_NEAR(real(r, 14), w.gross, 1e-3);
        EXPECT_EQ(texts(r, 15, 3), w.row);
        EXPECT_EQ(texts(r, 18, 8), w.space);
    }
    // Summary rows: window U, net-wall U, overall U, window, net and gross
    // areas of each row that has any area.
    struct Row { const char* text; double wa, net, netUA; };
    const double winUA = 50 * uWinD;
    const Row summary[] = {{"NORTH", 0, 400, 400 * uw},          {"EAST", 0, 250, 250 * uw},
                           {"SOUTH", 50, 750, 750 * uw},         {"WEST", 0, 250, 250 * uw},
                           {"ROOF", 0, 2000, 2000 * uw},         {"ALL WALLS", 50, 1650, 1650 * uw},
                           {"    WALLS+ROOFS", 50, 3650, 3650 * uw}, {"    UNDERGRND", 0, 1000, 100},
                           {"BUILDING", 50, 4650, 3650 * uw + 100}};
    const auto got = linesOf(4, 3);
    ASSERT_EQ(got.size(), std::size(summary));
    for (std::size_t k = 0; k < std::size(summary); ++k) {
        const Row& w = summary[k];
        SCOPED_TRACE(w.text);
        const auto* r = got[k];
        const double win = w.wa > 0 ? winUA : 0, gross = w.wa + w.net;
        EXPECT_EQ(texts(r, 1, 4), w.text);
        EXPECT_NEAR(real(r, 5), w.wa > 0 ? uWinD : 0.0, 1e-6);
        EXPECT_NEAR(real(r, 6), w.netUA / w.net, 1e-6);
        EXPECT_NEAR(real(r, 7), (w.netUA + win) / gross, 1e-6);
        EXPECT_NEAR(real(r, 8), w.wa, 1e-4);
        EXPECT_NEAR(real(r, 9), w.net, 1e-3);
        EXPECT_NEAR(real(r, 10), gross, 1e-3);
    }

    // LV-E: the box's slab only; LV-F, LV-J: no interior walls, no shades.
    ASSERT_EQ(linesOf(5, 1).size(), 1u);
    EXPECT_EQ(integer(linesOf(5, 1)[0], 1), 1);
    ASSERT_EQ(linesOf(5, 3).size(), 1u);
    EXPECT_EQ(texts(linesOf(5, 3)[0], 1, 8), "Slab");
    for (const std::int32_t key : {6, 10}) {
        ASSERT_EQ(linesOf(key, 1).size(), 1u) << key;
        EXPECT_EQ(integer(linesOf(key, 1)[0], 1), 0) << key;
    }
    // LV-H: the one window: multiplier, glass area, width, height, X, Y, no
    // frame (area 0; the frame conductance 0 gives 1 / (1 / 0.0001 + film));
    // then setback, shading coefficient, panes, U, visible, solar.
    ASSERT_EQ(linesOf(8, 1).size(), 1u);
    EXPECT_EQ(integer(linesOf(8, 1)[0], 1), 1);
    const auto h3 = linesOf(8, 3);
    ASSERT_EQ(h3.size(), 1u);
    EXPECT_EQ(texts(h3[0], 1, 8), "SouthWin");
    const std::vector<double> size = {1, 50, 10, 5, 5, 3, 0};
    for (std::size_t k = 0; k < size.size(); ++k) EXPECT_NEAR(real(h3[0], 9 + k), size[k], 1e-4) << "value " << 9 + k;
    EXPECT_NEAR(real(h3[0], 16), 1.0 / (1.0 / 0.0001 + 0.29872146), 1e-9);
    const auto h5 = linesOf(8, 5);
    ASSERT_EQ(h5.size(), 1u);
    EXPECT_NEAR(real(h5[0], 9), 0.0, 1e-6);
    EXPECT_NEAR(real(h5[0], 10), 0.9, 1e-6);
    EXPECT_EQ(integer(h5[0], 11), 1);
    EXPECT_NEAR(real(h5[0], 12), uWinC, 1e-6);
    EXPECT_NEAR(real(h5[0], 13), 0.9, 1e-6);
    EXPECT_NEAR(real(h5[0], 14), solar, 1e-6);
    // LV-I: the one construction.
    ASSERT_EQ(linesOf(9, 1).size(), 1u);
    EXPECT_EQ(integer(linesOf(9, 1)[0], 1), 1);
    EXPECT_EQ(integer(linesOf(9, 1)[0], 3), 1);
}

}  // namespace
