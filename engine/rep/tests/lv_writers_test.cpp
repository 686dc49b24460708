// The loads verification writers LV-A .. LV-J: records
// written from a small work-array image laid by the test, checked against
// values worked out by hand from the input words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/calendar.h"
#include "engine/lds/later.h"
#include "engine/lds/records.h"
#include "engine/lds/reports.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;
using namespace engine::ldsrec;

namespace {

// Start words of the record tables in the work array. Record n of a table starts at its base plus
// (n - 1) times the record length on the next line, so space 2 is at 2000 + 300 = 2300 and space 3
// at 2600. The bases lie far enough apart that the few records laid by a test don't overlap; a
// test that needs more records has to keep clear of the next table.
constexpr std::int32_t kMz = 300, kSpaces = 2000, kFloors = 1000, kUg = 4000, kIw = 5000, kCons = 6000;
// Record lengths, in words, for floors, underground surfaces, interior walls and constructions.
// The LvRun constructor stores the same numbers in the lens block, so the tests and the writers
// step through the tables alike.
constexpr std::int32_t kMf = 20, kMu = 60, kMiw = 80, kMr = 40;

// Joins n words of four characters, starting at an absolute word of the record. Unlike val and
// ival it doesn't skip the four leading words: value k is word 4 + k, so a name held in values 1
// to 8 is read with text(r, 5, 8) and gives 32 characters, trailing blanks included.
std::string text(const Words& w, std::size_t from, std::size_t n) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k) s += w[from + k].txt();
    return s;
}
// Word 2 tells the kind of record. Kind 1 is a line of values; for the other kinds the tests read
// word 3 as a plain number, such as the 11 of a spacing record of kind 3.
std::int32_t typeOf(const Words& r) { return r[2].i(); }
// The number of the line format within its report. It has this meaning for records of kind 1.
std::int32_t lineOf(const Words& r) { return r[3].i(); }
// Values are counted from 1, because word 4, reached with k = 0, holds the number of values in the
// line. The caller must choose val or ival to suit the type the writer stored.
float val(const Words& r, std::size_t k) { return r[4 + k].r(); }
std::int32_t ival(const Words& r, std::size_t k) { return r[4 + k].i(); }

// A run prepared far enough for the report writers: start pointers, record lengths, month tables
// and an open report file. The object counts in the size block are left to the test, which must
// set them for the tables it fills. A test lays its records, calls the writers, then calls
// records() once to read back what they wrote.
struct LvRun {
    RunFixture f{20000};
    LvRun() {
        auto& rs = f.rs;
        for (int m = 0; m < 12; ++m) {
            rs.sim.time.setTxt(time_::kMonthNames + m, 1, std::string(time_::kMonthNameTexts[static_cast<std::size_t>(m)]));
            rs.sim.time.setI(time_::kDaysBefore + m, time_::kDaysBeforeTable[static_cast<std::size_t>(m)]);
        }
        // The building azimuth is kept in radians but reported in degrees, so the conversion
        // factor has to be in place before a writer runs.
        rs.lds.const_.setR(const_::kRadiansPerDegree, const_::kRadiansPerDegreeValue);
        rs.lds.ptrbgn.setI(ptrbgn::kIspb, kSpaces);
        rs.lds.ptrbgn.setI(ptrbgn::kIflb, kFloors);
        rs.lds.ptrbgn.setI(ptrbgn::kIugb, kUg);
        rs.lds.ptrbgn.setI(ptrbgn::kIiwb, kIw);
        rs.lds.ptrbgn.setI(ptrbgn::kIconsb, kCons);
        rs.lds.lens.setI(lens::kMzlen, kMz);
        rs.lds.lens.setI(lens::kMfllen, kMf);
        rs.lds.lens.setI(lens::kMulen, kMu);
        rs.lds.lens.setI(lens::kMiwlen, kMiw);
        rs.lds.lens.setI(lens::kMrlen, kMr);
        // The report file is opened for writing here, so several writers called in one test append
        // to the same file and their records come back in call order.
        openUnformatted(rs, rs.unitOf(files::kReport), f.dir / "R.lrp", fortio::Status::Replace);
    }
    // Stores a name in eight words, 32 characters, the width in which the reports give object
    // names.
    void name(std::int32_t at, const std::string& n) { f.rs.aa.setTxt(at, 8, n); }
    void R(std::int32_t at, float v) { f.rs.aa.setR(at, v); }
    void I(std::int32_t at, std::int32_t v) { f.rs.aa.setI(at, v); }
    // Closes the report unit before reading the file, so that everything written has reached it.
    // Writer calls whose records are wanted must therefore come before this one.
    std::vector<Words> records() {
        f.rs.io.close(f.rs.unitOf(files::kReport));
        return readRecords(f.dir / "R.lrp");
    }
};

}  // namespace

TEST(LoadsVerificationWriters, RunPeriodsAndSite) {
    LvRun run;
    auto& rs = run.f.rs;
    auto& p = rs.sim.irunpd;
    p.setI(irunpd::kCount, 3);
    // Each row is month, day, year of the start and then of the end. The record gives day, month
    // name, year instead, so the first row comes back as 1, JAN, 2026, 31, DEC, 2026 in values 1
    // to 6.
    const std::int32_t periods[3][6] = {{1, 1, 2026, 12, 31, 2026}, {3, 5, 2026, 3, 5, 2026}, {7, 1, 2026, 6, 30, 2027}};
    // Periods are numbered from 1 in the block, while the array here starts at 0.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 6; ++k) p.setI(irunpd::periodWord(r + 1) + k, periods[r][k]);
    rs.sim.weath.setTxt(weath::kStation, 5, "CHICAGO IL");
    // As the standard-file reader leaves the site: latitude and longitude in
    // degrees, the building azimuth already in radians.
    rs.lds.locald.setR(locald::kLatitude, 41.98f);
    rs.lds.locald.setR(locald::kLongitude, 87.9f);
    rs.lds.locald.setI(locald::kTimeZone, 6);
    rs.lds.locald.setR(locald::kBuildingAzimuth, 30.0f * const_::kRadiansPerDegreeValue);
    rs.lds.locald.setR(locald::kAltitude, 610.0f);
    RLV(rs, 1);
    const auto recs = run.records();
    ASSERT_EQ(recs.size(), 7u);
    EXPECT_EQ(lineOf(recs[0]), 1);
    EXPECT_EQ(ival(recs[0], 0), 0);
    const Words& y = recs[1];
    EXPECT_EQ(lineOf(y), 2);
    EXPECT_EQ(ival(y, 0), 7);
    EXPECT_EQ(ival(y, 1), 1);
    EXPECT_EQ(text(y, 6, 1), "JAN ");
    EXPECT_EQ(ival(y, 3), 2026);
    EXPECT_EQ(ival(y, 4), 31);
    EXPECT_EQ(text(y, 9, 1), "DEC ");
    // The length counts both end days: 1 January to 31 December 2026 is 365, and a period that
    // starts and ends on 5 March is 1, not 0.
    EXPECT_EQ(ival(y, 7), 365);
    EXPECT_EQ(ival(recs[2], 7), 1);       // a one-day period
    // This period crosses the year end: 184 days from 1 July to 31 December plus 181 days from 1
    // January to 30 June make 365.
    EXPECT_EQ(ival(recs[3], 7), 365);     // Jul 1 to Jun 30 of the next year
    EXPECT_EQ(lineOf(recs[4]), 3);
    const Words& site = recs[5];
    EXPECT_EQ(lineOf(site), 4);
    EXPECT_EQ(ival(site, 0), 11);
    EXPECT_EQ(text(site, 5, 5), "CHICAGO IL          ");
    EXPECT_NEAR(val(site, 6), 41.98f, 1e-4f);
    EXPECT_NEAR(val(site, 7), 87.9f, 1e-4f);
    EXPECT_EQ(val(site, 8), 610.0f);
    EXPECT_EQ(ival(site, 9), 6);
    // The zone's text is derived from its number: 6 gives CST. It is value 10, hence word 14.
    EXPECT_EQ(text(site, 14, 1), "CST ");
    // The azimuth has been through radians and back, so it is compared with a tolerance and not
    // for equality.
    EXPECT_NEAR(val(site, 11), 30.0f, 1e-4f);
    EXPECT_EQ(typeOf(recs[6]), 7);
}

// Checks LV-B's records. Spaces are listed through their floor, the choice of line format depends
// on the infiltration method, and the totals weight each listed space by its own multiplier times
// its floor multiplier.
TEST(LoadsVerificationWriters, SpacesByFloorWithTotals) {
    LvRun run;
    auto& rs = run.f.rs;
    rs.lds.size.setI(size_::kNsp, 3);
    rs.lds.size.setI(size_::kNfl, 1);
    // Floor 1 holds spaces 1 and 2; space 3 belongs to no floor.
    run.name(kFloors, "FLOOR-1");
    run.I(kFloors + floor_::kHasSpace, 1);
    // A floor names its spaces by the address of the first and a count, so the spaces of one floor
    // have to lie next to each other in the table.
    run.I(kFloors + floor_::kFirstSpace, kSpaces);
    run.I(kFloors + floor_::kSpaceCount, 2);
    const std::int32_t s1 = kSpaces, s2 = kSpaces + kMz, s3 = kSpaces + 2 * kMz;
    run.name(s1, "OFFICE-1");
    run.R(s1 + space::kMultiplier, 2);
    run.R(s1 + space::kFloorMultiplier, 1);
    run.I(s1 + space::kWallCount, 3);
    run.R(s1 + space::kAzimuth, 90);
    run.R(s1 + space::kFloorArea, 1000);
    run.R(s1 + space::kVolume, 8000);
    run.R(s1 + space::kLightingKw, 1.0f);        // 1 kW + 0.5 kW of word 82 over 1000 ft2: 1.5 W/ft2
    run.R(s1 + 82, 0.5f);
    run.R(s1 + space::kTaskLightWPerArea, 0.25f);
    // The third equipment entry is used, not the first, so the test fails if the writer reads just
    // the first entry. 0.75 kW over 1000 ft2 is 0.75 W/ft2.
    run.R(s1 + space::kEquipKw + 2, 0.75f);      // 0.75 W/ft2
    run.R(s1 + space::kPeople, 10);
    run.I(s1 + space::kInfMethod, 1);
    run.R(s1 + space::kAirChanges, 0.5f);
    run.R(s1 + space::kInfFlowPerArea, 0.02f);   // 0.02 x 60 x 1000 / 8000 = 0.15
    run.name(s2, "CORE");
    run.R(s2 + space::kMultiplier, 1);
    run.R(s2 + space::kFloorMultiplier, 3);
    run.R(s2 + space::kFloorArea, 500);
    run.R(s2 + space::kVolume, 4500);
    run.R(s2 + space::kPeople, 5);
    run.I(s2 + space::kInfMethod, 2);
    run.name(s3, "LOOSE");
    run.R(s3 + space::kFloorArea, 0);
    RLV(rs, 2);
    const auto recs = run.records();
    ASSERT_EQ(recs.size(), 9u);
    EXPECT_EQ(lineOf(recs[0]), 1);
    EXPECT_EQ(ival(recs[0], 1), 3);
    EXPECT_EQ(ival(recs[0], 2), 1);
    // Two interior spaces: CORE and LOOSE have no exterior wall. LOOSE is in these counts although
    // it belongs to no floor and gets no line of its own.
    EXPECT_EQ(ival(recs[0], 3), 2);
    EXPECT_EQ(typeOf(recs[1]), 4);
    EXPECT_EQ(recs[1][3].i(), 2);
    EXPECT_EQ(lineOf(recs[2]), 5);
    EXPECT_EQ(text(recs[2], 5, 8), pad("FLOOR-1", 32));
    const Words& a = recs[3];
    EXPECT_EQ(lineOf(a), 3);
    EXPECT_EQ(ival(a, 0), 20);
    EXPECT_EQ(text(a, 5, 8), pad("OFFICE-1", 32));
    // The multiplier column is the product of the two multipliers: 2 x 1 here and 1 x 3 = 3 for
    // CORE.
    EXPECT_EQ(val(a, 9), 2.0f);
    // EXT follows from the wall count of 3; CORE, whose count is 0, is INT.
    EXPECT_EQ(text(a, 14, 1), "EXT ");
    EXPECT_EQ(val(a, 11), 90.0f);
    // Installed and task lighting are added: (1 + 0.5) kW x 1000 / 1000 ft2 = 1.5, plus 0.25 W/ft2
    // of task lighting, gives 1.75.
    EXPECT_FLOAT_EQ(val(a, 12), 1.75f);
    EXPECT_EQ(val(a, 13), 10.0f);
    EXPECT_FLOAT_EQ(val(a, 14), 0.75f);
    EXPECT_EQ(text(a, 19, 3), "AIR-CHANGE  ");
    // The two ways of giving infiltration are added as air changes per hour: 0.5 entered directly
    // and 0.15 from the flow per area give 0.65.
    EXPECT_FLOAT_EQ(val(a, 18), 0.65f);
    EXPECT_EQ(val(a, 19), 1000.0f);
    EXPECT_EQ(val(a, 20), 8000.0f);
    EXPECT_EQ(typeOf(recs[4]), 3);
    const Words& b = recs[5];
    // A space with the crack method is written with format 6, which has no air-change value. The
    // line is one value shorter, 19 against 20, and the floor area moves from value 19 to value
    // 18.
    EXPECT_EQ(lineOf(b), 6);
    EXPECT_EQ(ival(b, 0), 19);
    EXPECT_EQ(text(b, 14, 1), "INT ");
    EXPECT_EQ(val(b, 9), 3.0f);
    EXPECT_EQ(text(b, 19, 3), "CRACK       ");
    EXPECT_EQ(val(b, 18), 500.0f);
    const Words& t = recs[7];
    EXPECT_EQ(lineOf(t), 4);
    EXPECT_EQ(val(t, 1), 35.0f);      // 2 x 10 + 3 x 5
    EXPECT_EQ(val(t, 2), 3500.0f);    // 2 x 1000 + 3 x 500
    EXPECT_EQ(val(t, 3), 29500.0f);   // 2 x 8000 + 3 x 4500
    EXPECT_EQ(typeOf(recs[8]), 7);
}

// Without floors no space line is written, since LV-B reaches spaces through the floors. The
// counts, the heading and the totals line still appear, and the total of people is zero.
TEST(LoadsVerificationWriters, BuildingWithoutFloorsListsNoSpace) {
    LvRun run;
    run.f.rs.lds.size.setI(size_::kNsp, 1);
    run.name(kSpaces, "ALONE");
    RLV(run.f.rs, 2);
    const auto recs = run.records();
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(lineOf(recs[0]), 1);
    EXPECT_EQ(typeOf(recs[1]), 4);
    EXPECT_EQ(lineOf(recs[2]), 4);
    EXPECT_EQ(val(recs[2], 1), 0.0f);
    EXPECT_EQ(typeOf(recs[3]), 7);
}

// Writes LV-E, LV-F and LV-I one after the other into one file. The records are found by position:
// LV-E takes indices 0 to 3, LV-F 4 to 12 and LV-I 13 to 17, so a change in the number of records
// of one report shifts all the checks behind it.
TEST(LoadsVerificationWriters, UndergroundInteriorSurfacesAndConstructions) {
    LvRun run;
    auto& rs = run.f.rs;
    rs.lds.size.setI(size_::kNsp, 2);
    rs.lds.size.setI(size_::kNug, 1);
    rs.lds.size.setI(size_::kNiw, 2);
    rs.lds.size.setI(size_::kNcons, 2);
    const std::int32_t s1 = kSpaces, s2 = kSpaces + kMz, c1 = kCons, c2 = kCons + kMr;
    run.name(s1, "OFFICE-1");
    run.name(s2, "CORE");
    run.name(c1, "SLAB");
    run.R(c1 + cons::kUValue, 0.1f);
    run.R(c1 + cons::kAbsorptance, 0.7f);
    run.I(c1 + cons::kRoughness, 3);
    // The number of terms decides the kind of a construction: 0 is reported as QUICK, while the 12
    // of the next construction makes it DELAYED.
    run.I(c1 + cons::kTerms, 0);
    run.I(c1 + cons::kLayer, -1);  // a U-VALUE construction: no layers record
    run.name(c2, "MASONRY");
    run.R(c2 + cons::kUValue, 0.35f);
    run.R(c2 + cons::kAbsorptance, 0.6f);
    run.I(c2 + cons::kRoughness, 2);
    run.I(c2 + cons::kTerms, 12);
    constexpr std::int32_t kLayerRecord = 6500;
    // Here the layer word is the address of a separate record, from which the layer count 4 is
    // taken. The record lies at 6500, well past the two constructions at 6000 and 6040.
    run.I(c2 + cons::kLayer, kLayerRecord);
    run.I(kLayerRecord + layer::kCount, 4);
    run.name(kUg, "SLAB-1");
    run.R(kUg + ugwall::kArea, 400);
    run.R(kUg + ugwall::kMultiplier, 2);
    run.I(kUg + ugwall::kConstruction, c1);
    const std::int32_t w1 = kIw, w2 = kIw + kMiw;
    run.name(w1, "PART-1");
    run.R(w1 + intwall::kArea, 120);
    run.I(w1 + intwall::kConstruction, c2);
    run.I(w1 + intwall::kType, 1);
    run.I(w1 + intwall::kSpaceA, s1);
    // An interior wall holds the addresses of the spaces on its two sides, not their numbers; the
    // writer turns them into names.
    run.I(w1 + intwall::kSpaceB, s2);
    run.name(w2, "FLOOR-SLAB");
    run.R(w2 + intwall::kArea, 50);
    run.I(w2 + intwall::kConstruction, c1);
    run.I(w2 + intwall::kType, 3);
    run.I(w2 + intwall::kSpaceA, s2);
    // An adiabatic wall has no space on its far side. Address 0 must give a blank name of 32
    // characters, not text read from the start of the work array.
    run.I(w2 + intwall::kSpaceB, 0);
    RLV(rs, 5);
    RLV(rs, 6);
    RLV(rs, 9);
    const auto recs = run.records();
    // Four records of LV-E, nine of LV-F and five of LV-I. The writers run in this order, and the
    // indices below depend on it.
    ASSERT_EQ(recs.size(), 4u + 9u + 5u);
    // LV-E
    EXPECT_EQ(recs[0][1].i(), 5);
    EXPECT_EQ(ival(recs[0], 1), 1);
    const Words& u = recs[2];
    EXPECT_EQ(ival(u, 0), 19);
    EXPECT_EQ(text(u, 5, 8), pad("SLAB-1", 32));
    EXPECT_EQ(val(u, 9), 400.0f);
    EXPECT_EQ(val(u, 10), 2.0f);
    EXPECT_EQ(text(u, 15, 8), pad("SLAB", 32));
    EXPECT_FLOAT_EQ(val(u, 19), 0.1f);
    EXPECT_EQ(typeOf(recs[3]), 7);
    // LV-F
    EXPECT_EQ(ival(recs[4], 1), 2);
    const Words& i1 = recs[6];
    EXPECT_EQ(ival(i1, 0), 24);
    EXPECT_EQ(text(i1, 5, 8), pad("PART-1", 32));
    EXPECT_EQ(val(i1, 9), 120.0f);
    EXPECT_EQ(text(i1, 14, 8), pad("MASONRY", 32));
    // DELAYED comes from the terms of the wall's construction, MASONRY, and STANDARD from the
    // wall's own type 1. The second wall has SLAB and type 3, hence QUICK and ADIABATIC.
    EXPECT_EQ(text(i1, 22, 2), "DELAYED ");
    EXPECT_EQ(text(i1, 24, 4), pad("STANDARD", 16));
    EXPECT_FLOAT_EQ(val(i1, 24), 0.35f);
    EXPECT_EQ(text(recs[7], 22, 2), "QUICK   ");
    EXPECT_EQ(text(recs[7], 24, 4), pad("ADIABATIC", 16));
    // LV-F goes through the interior walls twice. After the first lines a spacing and a second
    // heading follow, and then one line for each wall with the names of its two spaces.
    EXPECT_EQ(typeOf(recs[8]), 3);
    EXPECT_EQ(recs[8][3].i(), 10);
    EXPECT_EQ(typeOf(recs[9]), 4);
    EXPECT_EQ(recs[9][3].i(), 4);
    EXPECT_EQ(text(recs[10], 13, 8), pad("OFFICE-1", 32));
    EXPECT_EQ(text(recs[10], 21, 8), pad("CORE", 32));
    EXPECT_EQ(text(recs[11], 13, 8), pad("CORE", 32));
    EXPECT_EQ(text(recs[11], 21, 8), std::string(32, ' '));
    // LV-I: two constructions, one delayed.
    const Words& n = recs[13];
    EXPECT_EQ(n[1].i(), 9);
    EXPECT_EQ(ival(n, 1), 2);
    EXPECT_EQ(ival(n, 2), 1);
    EXPECT_EQ(ival(n, 3), 1);
    // The first construction, SLAB, at index 15; MASONRY follows at 16.
    const Words& k2 = recs[16 - 1];
    // Name, U, absorptance, roughness, kind, terms and the layer count.
    const Words& k1 = recs[16];
    EXPECT_EQ(ival(k1, 0), 15);
    EXPECT_EQ(text(k1, 5, 8), pad("MASONRY", 32));
    EXPECT_FLOAT_EQ(val(k1, 10), 0.6f);
    EXPECT_EQ(ival(k1, 11), 2);
    EXPECT_EQ(text(k1, 16, 2), "DELAYED ");
    EXPECT_EQ(ival(k1, 14), 12);
    EXPECT_EQ(ival(k1, 15), 4);
    EXPECT_EQ(ival(k2, 0), 15);
    EXPECT_EQ(text(k2, 5, 8), pad("SLAB", 32));
    EXPECT_FLOAT_EQ(val(k2, 9), 0.1f);
    EXPECT_FLOAT_EQ(val(k2, 10), 0.7f);
    EXPECT_EQ(ival(k2, 11), 3);
    EXPECT_EQ(text(k2, 16, 2), "QUICK   ");
    EXPECT_EQ(ival(k2, 14), 0);
    // The layer word of SLAB is -1, which must be taken as no layers and not as an address.
    EXPECT_EQ(ival(k2, 15), 0);
}

// Report 11 has no writer. Asking for it leaves the report file empty and puts one message on the
// listing; the run is not stopped.
TEST(LoadsVerificationWriters, ReportsNotYetWrittenSayTheyAreMissing) {
    LvRun run;
    RLV(run.f.rs, 11);
    EXPECT_TRUE(run.records().empty());
    std::size_t said = 0;
    for (const auto& l : run.f.listing())
        if (l.find("LV-K is not written") != std::string::npos) ++said;
    EXPECT_EQ(said, 1u);
}

// The name field of LV-N is 24 characters wide. Each level indents by four blanks, at most 16
// characters of the name are kept, and dots fill the rest.
TEST(LoadsVerificationWriters, NameFieldsByLevel) {
    LvRun run;
    struct Case {
        const char* name;
        int level;
        const char* field;
    };
    // Dots begin at the next multiple of four characters, not right behind the name: WALL-1 is
    // followed by two blanks and then 12 dots, making 4 + 8 + 12 = 24. At level 2 a name of 16
    // characters fills the field, 8 + 16 = 24, and leaves no dots.
    for (const Case& c : {Case{"CORE", 0, "CORE...................."}, Case{"WALL-1", 1, "    WALL-1  ............"},
                          Case{"WIN-1", 2, "        WIN-1   ........"},
                          Case{"A-VERY-LONG-NAME-OF-32-CHARACTER", 0, "A-VERY-LONG-NAME........"},
                          Case{"SIXTEEN-CHARS-XY", 2, "        SIXTEEN-CHARS-XY"}}) {
        // The same address is used for every case, so each name replaces the one before it.
        run.name(100, c.name);
        EXPECT_EQ(RLVN2(run.f.rs, 100, c.level), c.field) << c.name;
    }
}

// LV-N is printed straight to the listing instead of being written as records, so whole lines are
// compared. The page is made once in English and once in metric units, with a fresh run each time
// so that the listing holds a single page.
TEST(LoadsVerificationWriters, CoordinateGeometryPage) {
    for (const bool metric : {false, true}) {
        LvRun run;
        auto& rs = run.f.rs;
        rs.lds.size.setI(size_::kNsp, 1);
        rs.lds.lens.setI(lens::kMxlen, 100);
        rs.lds.lens.setI(lens::kMwnlen, 50);
        if (metric) {
            rs.sim.ctrl.setI(ctrl::kUnitsSwitch, 1);
            // Conversion factors are numbered from 1, so factor 15 lies at offset 14. A factor of
            // 0.5 makes a converted coordinate easy to recognise: 10 must print as 5.0.
            rs.sim.unitt.setR(unitt::kFactors + 15 - 1, 0.5f);
        }
        const std::int32_t sp = kSpaces, wall = 3000, win = 3500, wpoly = 7000, gpoly = 7100;
        run.name(sp, "CORE");
        run.R(sp + space::kX, 10);
        run.R(sp + space::kY, 20);
        run.I(sp + space::kWallCount, 1);
        run.I(sp + space::kFirstWall, wall);
        run.name(wall, "WALL-1");
        run.I(wall + extwall::kPolygon, wpoly);
        run.I(wall + extwall::kWindowCount, 1);
        run.I(wall + extwall::kFirstWindow, win);
        // A polygon is its vertex count followed by x, y and z of each vertex. Six vertices are
        // one and a half printed lines, which forces a continuation line.
        run.I(wpoly, 6);
        // The odd values test the rounding to one decimal: -100.26 prints as -100.3, and with the
        // factor 0.5 it becomes -50.13 and prints as -50.1.
        const float hex[18] = {0, 0, 0, 10, 0, 0, 20, 5, 0, 20, 10, 2.6f, 10, 15, 0, -100.26f, 10, 0};
        for (int k = 0; k < 18; ++k) run.R(wpoly + 1 + k, hex[k]);
        run.name(win, "WIN-1");
        run.I(win + window::kPolygon, gpoly);
        run.I(gpoly, 4);
        const float rect[12] = {1, 0, 1, 5, 0, 1, 5, 0, 4, 1, 0, 4};
        for (int k = 0; k < 12; ++k) run.R(gpoly + 1 + k, rect[k]);
        RLVN(rs);
        const auto lines = run.f.listing();
        ASSERT_GE(lines.size(), 4u);
        // Column 1 is the carriage control, and a 1 there starts a new page.
        EXPECT_EQ(lines[0].substr(0, 1), "1");
        EXPECT_EQ(lines[2].substr(0, 9 + 80), " REPORT- " + pad("LV-N Building Coordinate Geometry", 80));
        EXPECT_EQ(lines[3], " " + std::string(129, '-'));
        const float f = metric ? 0.5f : 1.0f;
        // Builds one vertex as printed. The texts must come with their blanks: 7 characters for x
        // and 8 each for y and z, which with the blank and the brackets makes 26.
        auto v = [&](const char* x, const char* y, const char* z) { return std::string(" (") + x + y + z + ")"; };
        std::vector<std::string> want = {" SPACE................... (SPACE ORIGIN)",
                                         "     WALL................ (VERTEX1) (VERTEX2) (...)",
                                         "         WINDOW.......... (VERTEX1) (VERTEX2) (...)",
                                         " " + std::string(129, '-'), ""};
        if (f == 1.0f) {
            want.push_back(" CORE...................." + v("   10.0", "    20.0", "     0.0"));
            want.push_back(" " + std::string("    WALL-1  ............") + v("    0.0", "     0.0", "     0.0") + v("   10.0", "     0.0", "     0.0") +
                           v("   20.0", "     5.0", "     0.0") + v("   20.0", "    10.0", "     2.6"));
            // The fifth and sixth vertices go to a second line, whose name field is 24 blanks.
            // Four vertices are the limit of a line: 24 + 4 x 26 = 128 characters behind the
            // carriage control.
            want.push_back(" " + std::string(24, ' ') + v("   10.0", "    15.0", "     0.0") + v(" -100.3", "    10.0", "     0.0"));
            want.push_back(" " + std::string("        WIN-1   ........") + v("    1.0", "     0.0", "     1.0") + v("    5.0", "     0.0", "     1.0") +
                           v("    5.0", "     0.0", "     4.0") + v("    1.0", "     0.0", "     4.0"));
        } else {
            want.push_back(" CORE...................." + v("    5.0", "    10.0", "     0.0"));
            want.push_back(" " + std::string("    WALL-1  ............") + v("    0.0", "     0.0", "     0.0") + v("    5.0", "     0.0", "     0.0") +
                           v("   10.0", "     2.5", "     0.0") + v("   10.0", "     5.0", "     1.3"));
            want.push_back(" " + std::string(24, ' ') + v("    5.0", "     7.5", "     0.0") + v("  -50.1", "     5.0", "     0.0"));
            want.push_back(" " + std::string("        WIN-1   ........") + v("    0.5", "     0.0", "     0.5") + v("    2.5", "     0.0", "     0.5") +
                           v("    2.5", "     0.0", "     2.0") + v("    0.5", "     0.0", "     2.0"));
        }
        // Compares everything from the fifth line to the end, so a surplus line at the end of the
        // page fails the test as well.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), want) << (metric ? "metric" : "English");
    }
}

namespace {

// Finds the compiled report library in the directory given by the environment, or in the current
// directory when the variable is not set.
std::filesystem::path libraryFile() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return (d ? std::filesystem::path(d) : std::filesystem::current_path()) / "HDRFIL.BIN";
}

// A printed line built from texts placed at record columns (column 1 is the
// carriage-control blank).
struct Line {
    std::string s = " ";
    // Writes t from column col on, counted from 1, and first widens the line with blanks if it is
    // too short: at(35, "    2.") fills columns 35 to 40. Text already there is overwritten. It
    // returns the line itself, so calls can be chained.
    Line& at(std::size_t col, const std::string& t) {
        if (s.size() < col - 1 + t.size()) s.resize(col - 1 + t.size(), ' ');
        s.replace(col - 1, t.size(), t);
        return *this;
    }
    // Lets a chain of at() calls stand among plain strings in a list of expected lines.
    operator std::string() const { return s; }
};

}  // namespace

// Follows LV-B from the work array to the printed page: one run writes the records, and a second
// run prints them with RPTGEN through the report library. It catches a mismatch between the order
// of values in the writer and the formats in the library, which a check of the records alone can't
// see.
TEST(LoadsVerificationWriters, SpacesByFloorPagePrintsThroughTheLibrary) {
    // The test fails, and is not skipped, when the library has not been built.
    ASSERT_TRUE(std::filesystem::exists(libraryFile()));
    LvRun run;
    auto& rs = run.f.rs;
    rs.lds.size.setI(size_::kNsp, 2);
    rs.lds.size.setI(size_::kNfl, 1);
    run.name(kFloors, "FLOOR-1");
    run.I(kFloors + floor_::kHasSpace, 1);
    run.I(kFloors + floor_::kFirstSpace, kSpaces);
    run.I(kFloors + floor_::kSpaceCount, 2);
    const std::int32_t s1 = kSpaces, s2 = kSpaces + kMz;
    // OFFICE-1: 1.5 kW of lights and 0.75 kW of equipment on 1000 ft2.
    run.name(s1, "OFFICE-1");
    run.R(s1 + space::kMultiplier, 2);
    run.R(s1 + space::kFloorMultiplier, 1);
    run.I(s1 + space::kWallCount, 1);
    run.R(s1 + space::kAzimuth, 90);
    run.R(s1 + space::kFloorArea, 1000);
    run.R(s1 + space::kVolume, 8000);
    run.R(s1 + space::kLightingKw, 1.5f);
    run.R(s1 + space::kEquipKw, 0.75f);
    run.R(s1 + space::kPeople, 10);
    run.I(s1 + space::kInfMethod, 1);
    run.R(s1 + space::kAirChanges, 0.5f);
    // CORE: 1.125 kW and 0.5 kW on 500 ft2 give 2.25 and 1.00 W/ft2.
    run.name(s2, "CORE");
    run.R(s2 + space::kMultiplier, 1);
    run.R(s2 + space::kFloorMultiplier, 1);
    run.R(s2 + space::kFloorArea, 500);
    run.R(s2 + space::kVolume, 4500);
    run.R(s2 + space::kLightingKw, 1.125f);
    run.R(s2 + space::kEquipKw, 0.5f);
    run.R(s2 + space::kPeople, 5.5f);
    run.I(s2 + space::kInfMethod, 2);
    // The writer is called directly and not through RLV, so the selection record that must stand
    // before its records is added by hand below.
    RLVB(rs);
    auto recs = run.records();
    // Behind the run header and LV-B's selection record.
    std::vector<Words> all{runHeader(0, 1), {I(4), I(2), I(4), I(2), I(1)}};
    all.insert(all.end(), recs.begin(), recs.end());
    // Printing uses a fixture of its own, so the listing compared at the end holds nothing from
    // the writing run.
    RunFixture p;
    writeRecords(p.dir / "P.lrp", all);
    p.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    // Column headings take their units from numbered labels, each with a metric and an English
    // text. The expected page has the English ones: W/ft2, ft2 and ft3.
    setLabel(p.rs, 9, "m2", "ft2");
    setLabel(p.rs, 10, "m3", "ft3");
    setLabel(p.rs, 29, "W/m2", "W/ft2");
    openUnformatted(p.rs, p.rs.unitOf(files::kReport), p.dir / "P.lrp");
    openUnformatted(p.rs, p.rs.unitOf(files::kReportLibrary), libraryFile());
    // A failure may come back from the guarded call or be left in the run's own status, so the
    // second is looked at when the first is 0.
    std::int32_t status = runGuarded(p.rs, [&] { RPTGEN(p.rs); });
    if (status == 0) status = p.rs.status();
    EXPECT_EQ(status, 0);
    const std::string rule = " " + std::string(120, '-');
    auto want = pageHead("LV-B Summary of Spaces Occurring in the Project", false);
    // The comparison is exact, trailing blanks included. That is why FLOOR-1 is followed by 25
    // blanks, filling its 32-character field, and why the CORE line has nothing in the air-change
    // column. Totals count OFFICE-1 twice: 2 x 10 + 5.5 = 25.5 people, 2 x 1000 + 500 = 2500 ft2
    // and 2 x 8000 + 4500 = 20500 ft3.
    for (const std::string& l : std::vector<std::string>{
             "", Line().at(2, "NUMBER OF SPACES     2").at(30, "EXTERIOR     1").at(50, "INTERIOR     1"), "",
             Line().at(2, "SPACE").at(35, "  MULT").at(43, "TYPE").at(48, "  AZIM").at(55, " LIGHTS").at(63, " PEOPLE")
                 .at(71, "  EQUIP").at(80, "INFILTRATION").at(93, "    ACH").at(101, "      AREA").at(112, "     VOLUME"),
             Line().at(48, " (DEG)").at(55, "W/ft2   ").at(71, "W/ft2   ").at(80, "METHOD").at(101, "ft2     ").at(112, "ft3     "),
             rule, "", Line().at(2, "FLOOR FLOOR-1" + std::string(25, ' ')),
             Line().at(2, pad("OFFICE-1", 32)).at(35, "    2.").at(43, "EXT ").at(48, "   90.").at(55, "   1.50").at(63, "   10.0")
                 .at(71, "   0.75").at(80, "AIR-CHANGE  ").at(93, "   0.50").at(101, "     1000.").at(112, "      8000."),
             Line().at(2, pad("CORE", 32)).at(35, "    1.").at(43, "INT ").at(48, "    0.").at(55, "   2.25").at(63, "    5.5")
                 .at(71, "   1.00").at(80, "CRACK       ").at(101, "      500.").at(112, "      4500."),
             "", Line().at(2, "BUILDING TOTALS").at(63, "   25.5").at(101, "     2500.").at(112, "     20500.")})
        want.push_back(l);
    EXPECT_EQ(p.listing(), want);
}


namespace {

// Records of the detailed pages: exterior walls, windows, glass, polygons,
// schedules and shades at their own places in the work array.
constexpr std::int32_t kWalls = 7000, kWins = 8000, kGlass = 9400, kPoly = 9600, kSch = 9800, kWeek = 10000,
                       kShades = 11000;
// Record lengths of exterior walls, windows and building shades. Three walls take 7000 to 7419 and
// one window 8000 to 8331, clear of the glass at 9400.
constexpr std::int32_t kMx = 140, kMw = 332, kMsh = 20;

// Adds the tables needed by the detailed reports to those of LvRun, whose constructor has already
// run when this one starts. Walls and glass types get no start pointer here: a test links them by
// address, from the space to its first wall and from the window to its glass.
struct DetailRun : LvRun {
    DetailRun() {
        auto& rs = f.rs;
        rs.lds.lens.setI(lens::kMxlen, kMx);
        rs.lds.lens.setI(lens::kMwnlen, kMw);
        rs.lds.lens.setI(lens::kMshlen, kMsh);
        rs.lds.ptrbgn.setI(ptrbgn::kIwinb, kWins);
        rs.lds.ptrbgn.setI(ptrbgn::kIshadb, kShades);
        rs.lds.ptrbgn.setI(ptrbgn::kIsched, kSch);
        rs.lds.ptrbgn.setI(ptrbgn::kIwpb, kWeek);
    }
    // Simple glass: shading coefficient, conductance (no outside film),
    // visible transmittance, the transmittance cubic's coefficients.
    void simpleGlass(std::int32_t g, float sc, float c, float vis, const float t[4]) {
        I(g + 9, -1);
        R(g + 10, sc);
        R(g + 11, c);
        R(g + 12, vis);
        for (int k = 0; k < 4; ++k) R(g + 26 + k, t[k]);
    }
    // Stores the vertex count in the first word and the coordinates behind it. The list must hold
    // whole triples, since the count is its size divided by 3. Four vertices take 13 words, so
    // polygons laid 20 words apart don't touch.
    void polygon(std::int32_t at, std::initializer_list<float> xyz) {
        I(at, static_cast<std::int32_t>(xyz.size() / 3));
        std::int32_t k = 1;
        for (float v : xyz) R(at + k++, v);
    }
};

}  // namespace

TEST(LoadsVerificationWriters, OrientationRowsAreCentredOnTheirDirection) {
    // The row of an outward azimuth a: its sort value is (a + 22.5) mod 360,
    // and each 45-degree sector is centred on its direction.
    struct Case {
        float azimuth;
        int row;
    };
    // The cases sit on both sides of the sector limits. 22 gives 44.5 and stays in row 1, while 23
    // gives 45.5 and falls in row 2. 337 gives 359.5, row 8, and 338 wraps round to 0.5, which is
    // row 1 again.
    for (const Case& c : {Case{0, 1}, Case{22, 1}, Case{23, 2}, Case{44, 2}, Case{67, 2}, Case{68, 3}, Case{90, 3},
                          Case{134, 4}, Case{180, 5}, Case{200, 5}, Case{270, 7}, Case{315, 8}, Case{337, 8}, Case{338, 1},
                          Case{350, 1}}) {
        const float value = std::fmod(c.azimuth + 22.5f, 360.0f);
        EXPECT_EQ(orientationRow(value), c.row) << c.azimuth;
    }
    // 999 and 9999 can't arise from an azimuth, whose sort value stays below 360. They stand for
    // surfaces without a compass direction and have rows of their own behind the eight sectors;
    // the roof in the next test sorts with 9999.
    EXPECT_EQ(orientationRow(999.0f), 9);
    EXPECT_EQ(orientationRow(9999.0f), 10);
}

// Checks LV-D: surfaces sorted by the direction they face, the underground surfaces after them,
// and a summary by orientation. The walls are laid in the order east, roof, north, so the expected
// order can come only from sorting.
TEST(LoadsVerificationWriters, ExteriorSurfacesByOrientationWithSummary) {
    DetailRun run;
    auto& rs = run.f.rs;
    rs.lds.size.setI(size_::kNsp, 1);
    rs.lds.size.setI(size_::kNfl, 1);
    rs.lds.size.setI(size_::kNew, 3);
    // The direction a wall faces is the sum of four azimuths: wall, space, floor and building. The
    // first three are stored in degrees and the building's in radians, so it has to be converted
    // before it is added.
    rs.lds.locald.setR(locald::kBuildingAzimuth, 20.0f * const_::kRadiansPerDegreeValue);
    run.I(kFloors + floor_::kHasSpace, 1);
    run.I(kFloors + floor_::kFirstSpace, kSpaces);
    run.I(kFloors + floor_::kSpaceCount, 1);
    run.R(kFloors + floor_::kAzimuth, 30);
    const std::int32_t sp = kSpaces, c = kCons, cu = kCons + kMr;
    run.name(sp, "OFFICE");
    run.R(sp + space::kMultiplier, 2);
    run.R(sp + space::kFloorMultiplier, 1);
    run.R(sp + space::kAzimuth, 10);
    run.I(sp + space::kWallCount, 3);
    run.I(sp + space::kFirstWall, kWalls);
    run.I(sp + space::kUgCount, 1);
    run.I(sp + space::kFirstUg, kUg);
    run.name(c, "WALLS");
    run.R(c + cons::kUValue, 0.2f);
    run.name(cu, "SLAB");
    run.R(cu + cons::kUValue, 0.1f);
    // Wall A faces 30 + 10 + 20 + 30 = 90 (east), 100 ft2, one window; the
    // roof; wall C faces 290 + 60 = 350 (north), 10 ft2.
    const std::int32_t wa = kWalls;
    const float gross[3] = {100, 50, 10}, az[3] = {30, 0, 290};
    const std::int32_t cls[3] = {0, 2, 0};
    const char* names[3] = {"EAST-WALL", "ROOF", "NORTH-WALL"};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t w = kWalls + k * kMx;
        run.name(w, names[k]);
        run.I(w + extwall::kClass, cls[k]);
        run.R(w + extwall::kMultiplier, 1);
        run.R(w + extwall::kGrossArea, gross[k]);
        run.R(w + extwall::kAzimuth, az[k]);
        run.R(w + extwall::kTilt, k == 1 ? 0.0f : 90.0f);
        run.I(w + extwall::kConstruction, c);
    }
    run.I(wa + extwall::kWindowCount, 1);
    run.I(wa + extwall::kFirstWindow, kWins);
    run.name(kWins, "WIN-1");
    run.R(kWins + window::kWidth, 4);
    run.R(kWins + window::kHeight, 5);
    run.R(kWins + window::kFrameWidth, 0.25f);
    run.R(kWins + window::kMultiplier, 1);
    run.R(kWins + window::kFrameConductance, 2.0f);
    run.I(kWins + window::kGlassType, kGlass);
    const float t[4] = {0.1f, 0.2f, 0.3f, 0.1f};
    run.simpleGlass(kGlass, 0.8f, 1.0f, 0.7f, t);
    run.name(kUg, "FLOOR-SLAB");
    run.R(kUg + ugwall::kArea, 80);
    run.R(kUg + ugwall::kMultiplier, 1);
    run.I(kUg + ugwall::kConstruction, cu);
    RLV(rs, 4);
    const auto recs = run.records();
    // Hand values with the 0.4 film: window U 1 / (1 + 0.4); frame
    // conductance 1 / (1 / 2.00001 + 0.4); glass 20 ft2, with the frame
    // 4.5 x 5.5 = 24.75 ft2, times the space multiplier 2.
    const double uGlass = 1.0 / (1.0 / 1.0 + 0.4), uFrame = 1.0 / (1.0 / 2.00001 + 0.4);
    // Worked out: window U 0.7143 x 20 ft2 plus frame U 1.1111 x 4.75 ft2 is 19.56, and twice that
    // is 39.13. Divided by the 49.5 ft2 of window with frame it gives an average U of about 0.790.
    const double winArea = 24.75 * 2, winUA = (uGlass * 20 + (24.75 - 20) * uFrame) * 2;
    // The film is added as a resistance in series: 1 / (5 + 0.4) = 0.1852.
    const double wallU = 1.0 / (1.0 / 0.2 + 0.4);
    const double eastGross = 200, eastNet = eastGross - winArea;
    // The overall U is weighted by area: (150.5 x 0.1852 + 39.13) / 200 is about 0.335.
    const double eastOverall = (eastNet * wallU + winUA) / eastGross;
    // Sorted: north (12.5), east (112.5), roof (9999); then the slab.
    ASSERT_EQ(recs.size(), 2u + 6u + 1u + 1u + 1u + 7u + 1u);
    EXPECT_EQ(ival(recs[0], 1), 3);
    EXPECT_EQ(typeOf(recs[1]), 4);
    const Words& north = recs[2];
    EXPECT_EQ(text(north, 5, 8), pad("NORTH-WALL", 32));
    EXPECT_EQ(text(north, 19, 3), pad("NORTH", 12));
    const Words& east = recs[4];
    EXPECT_EQ(lineOf(east), 5);
    EXPECT_EQ(ival(east, 0), 25);
    EXPECT_EQ(text(east, 5, 8), pad("EAST-WALL", 32));
    EXPECT_NEAR(val(east, 9), winUA / winArea, 1e-5);
    EXPECT_NEAR(val(east, 10), winArea, 1e-4);
    EXPECT_NEAR(val(east, 11), wallU, 1e-6);
    EXPECT_NEAR(val(east, 12), eastNet, 1e-4);
    EXPECT_NEAR(val(east, 13), eastOverall, 1e-6);
    EXPECT_NEAR(val(east, 14), eastGross, 1e-4);
    EXPECT_EQ(text(east, 19, 3), pad("EAST", 12));
    EXPECT_EQ(text(east, 22, 8), pad("OFFICE", 32));
    EXPECT_EQ(text(recs[6], 19, 3), pad("ROOF", 12));
    const Words& slab = recs[8];
    EXPECT_EQ(text(slab, 19, 3), "UNDERGRND   ");
    EXPECT_NEAR(val(slab, 12), 160, 1e-4);
    // The slab keeps the U-value of its construction, 0.1, with no film added, unlike the exterior
    // walls. Its area is 80 x the space multiplier 2 = 160.
    EXPECT_NEAR(val(slab, 11), 0.1, 1e-6);
    EXPECT_EQ(typeOf(recs[9]), 2);
    EXPECT_EQ(typeOf(recs[10]), 4);
    EXPECT_EQ(recs[10][3].i(), 2);
    // Summary rows with area: NORTH, EAST, ROOF, ALL WALLS, WALLS+ROOFS,
    // UNDERGRND, BUILDING -- gross areas and overall U by hand.
    struct Row {
        const char* text;
        double window, net, gross, overallUA;
    };
    const double northGross = 20, roofGross = 100, slabArea = 160;
    // Expected UA is carried in place of U because UA can be summed over surfaces; the check
    // divides by the gross area afterwards. The later rows are running sums: gross 220 for all
    // walls, 320 with the roof and 480 with the slab. Leading blanks belong to the row names.
    const Row rows[7] = {{"NORTH", 0, northGross, northGross, northGross * wallU},
                         {"EAST", winArea, eastNet, eastGross, eastOverall * eastGross},
                         {"ROOF", 0, roofGross, roofGross, roofGross * wallU},
                         {"ALL WALLS", winArea, eastNet + northGross, eastGross + northGross, eastOverall * eastGross + northGross * wallU},
                         {"    WALLS+ROOFS", winArea, eastNet + northGross + roofGross, eastGross + northGross + roofGross,
                          eastOverall * eastGross + (northGross + roofGross) * wallU},
                         {"    UNDERGRND", 0, slabArea, slabArea, slabArea * 0.1},
                         {"BUILDING", winArea, eastNet + northGross + roofGross + slabArea,
                          eastGross + northGross + roofGross + slabArea,
                          eastOverall * eastGross + (northGross + roofGross) * wallU + slabArea * 0.1}};
    for (int k = 0; k < 7; ++k) {
        const Words& r = recs[static_cast<std::size_t>(11 + k)];
        const Row& w = rows[k];
        EXPECT_EQ(lineOf(r), 3) << w.text;
        EXPECT_EQ(ival(r, 0), 10) << w.text;
        EXPECT_EQ(text(r, 5, 4), pad(w.text, 16));
        // One window exists, so each row with window area shows the same average window U, and
        // rows without windows show 0 and not the result of a division by zero.
        EXPECT_NEAR(val(r, 5), w.window > 0 ? winUA / winArea : 0.0, 1e-5) << w.text;
        EXPECT_NEAR(val(r, 7), w.overallUA / w.gross, 1e-6) << w.text;
        EXPECT_NEAR(val(r, 8), w.window, 1e-4) << w.text;
        EXPECT_NEAR(val(r, 9), w.net, 1e-3) << w.text;
        EXPECT_NEAR(val(r, 10), w.gross, 1e-3) << w.text;
    }
    EXPECT_NEAR(val(recs[16], 6), 0.1, 1e-6);   // UNDERGRND's wall U
    EXPECT_EQ(typeOf(recs[18]), 7);
}

// Checks LV-C for one space with an interior wall, infiltration, people and one lighting entry.
// Parts with nothing to show are left out, so the position of each record depends on what the
// space holds.
TEST(LoadsVerificationWriters, DetailsOfASpace) {
    DetailRun run;
    auto& rs = run.f.rs;
    rs.lds.size.setI(size_::kNsp, 2);
    rs.lds.size.setI(size_::kNsched, 1);
    const std::int32_t sp = kSpaces, other = kSpaces + kMz, iw = kIw, c = kCons;
    run.f.rs.aa.setTxt(kSch + 1, 4, "OCCUPIED");
    const std::int32_t schedule = kSch + 11;   // the pointer form of schedule 1
    run.name(sp, "OFFICE");
    run.name(other, "HALL");
    run.R(sp + space::kX, 1);
    run.R(sp + space::kY, 2);
    run.R(sp + space::kZ, 3);
    run.R(sp + space::kAzimuth, 45);
    run.R(sp + space::kMultiplier, 2);
    run.R(sp + space::kFloorMultiplier, 3);
    run.R(sp + space::kFloorArea, 400);
    run.R(sp + space::kVolume, 3200);
    run.I(sp + space::kIntWallCount, 1);
    run.I(sp + space::kIntWallList, 9900);
    run.I(9900, iw);
    // Any number above 0 means daylit: the record shows YES for 2 just as it would have to for the
    // first daylit space.
    run.I(sp + space::kDaylighting, 2);          // the second daylit space
    run.R(sp + space::kFloorWeight, 70);
    run.R(sp + space::kTemperatures, 532);       // 72 F in Rankine
    run.I(sp + space::kInfMethod, 1);
    run.I(sp + space::kInfSchedule, schedule);
    run.R(sp + space::kAirChanges, 0.5f);
    run.R(sp + space::kInfFlowPerArea, 0.01f);
    run.R(sp + 257, 40);                         // infiltration flow, cfm
    run.I(sp + space::kPeopleSchedule, schedule);
    run.R(sp + space::kPeople, 8);
    run.R(sp + space::kPeopleSensibleTotal, 2000);
    run.R(sp + space::kPeopleLatentTotal, 1600);
    // The first lighting entry is unused, the second set.
    run.I(sp + space::kLightingSchedules + 1, schedule);
    run.I(sp + space::kLightingTypes + 1, 4);
    run.R(sp + space::kLightingKw + 1, 0.6f);
    run.R(sp + space::kLightingToSpace, 0.9f);
    run.name(iw, "PARTITION");
    run.R(iw + intwall::kArea, 120);
    run.I(iw + intwall::kConstruction, c);
    run.R(iw + intwall::kFilm, 0.5f);
    run.I(iw + intwall::kType, 1);
    run.I(iw + intwall::kSpaceA, sp);
    run.I(iw + intwall::kSpaceB, other);
    run.I(iw + intwall::kWindowCount, 2);
    run.name(c, "STUD");
    run.R(c + cons::kUValue, 0.25f);
    run.I(c + cons::kTerms, 5);                  // delayed: the film is added
    RLVC(rs);
    auto recs = run.records();
    // Only the first space's report (the second has no objects).
    std::vector<Words> a;
    // LV-C writes a separate report for each space, with the key 1000 + the space number, so 1001
    // picks out OFFICE.
    for (const auto& r : recs)
        if (r[1].i() == 1001) a.push_back(r);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(typeOf(a[0]), 6);
    EXPECT_EQ(a[0][0].i(), 22);
    EXPECT_EQ(text(a[0], 3, 9), pad("LV-C Details of Space", 36));
    EXPECT_EQ(text(a[0], 12, 8), pad("OFFICE", 32));
    // A space that no floor claims is still reported here, with NO-FLOOR in place of the floor's
    // name. LV-B doesn't list such a space.
    EXPECT_EQ(text(a[1], 13, 8), pad("NO-FLOOR", 32));
    const Words& size = a[2];
    EXPECT_EQ(val(size, 4), 45.0f);
    EXPECT_EQ(val(size, 5), 6.0f);               // 2 x 3
    EXPECT_EQ(val(size, 6), 8.0f);               // 3200 / 400
    const Words& counts = a[3];
    EXPECT_EQ(ival(counts, 1), 1);
    EXPECT_EQ(ival(counts, 3), 1);
    EXPECT_EQ(text(counts, 9, 2), "YES NO  ");
    EXPECT_EQ(ival(a[4], 1), 2);                 // openings: the interior wall's two windows
    EXPECT_EQ(ival(a[4], 4), 2);
    EXPECT_EQ(val(a[5], 1), 70.0f);
    // The stored temperature is converted with an offset of 460: 532 - 460 = 72. With 459.67 the
    // result would miss the tolerance.
    EXPECT_NEAR(val(a[5], 2), 72.0f, 1e-4f);
    const Words& inf = a[6];
    EXPECT_EQ(lineOf(inf), 6);
    EXPECT_EQ(ival(inf, 0), 13);
    EXPECT_EQ(text(inf, 5, 8), pad("OCCUPIED", 32));
    EXPECT_EQ(text(inf, 13, 3), "AIR-CHANGE  ");
    // Both forms of infiltration are given in the unit of the column. Per area: 0.5 changes x 3200
    // ft3 / (400 ft2 x 60) = 0.0667, plus 0.01, gives 0.0767. The air changes below come from the
    // 40 cfm: 40 x 60 / 3200 = 0.75, plus 0.5, gives 1.25.
    EXPECT_NEAR(val(inf, 12), 0.5 * 3200 / (400 * 60.0) + 0.01, 1e-6);   // flow per area
    EXPECT_NEAR(val(inf, 13), 40 * 60 / 3200.0 + 0.5, 1e-6);             // air changes
    const Words& people = a[7];
    EXPECT_EQ(lineOf(people), 7);
    EXPECT_EQ(val(people, 9), 8.0f);
    // Floor area per person, 400 / 8 = 50, followed by the sensible and latent heat per person,
    // 2000 / 8 = 250 and 1600 / 8 = 200.
    EXPECT_EQ(val(people, 10), 50.0f);
    EXPECT_EQ(val(people, 11), 250.0f);
    EXPECT_EQ(val(people, 12), 200.0f);
    // The second lighting entry without the spacing and format of the first.
    const Words& light = a[8];
    EXPECT_EQ(lineOf(light), 27);
    EXPECT_EQ(text(light, 13, 4), pad("INCAND", 16));
    EXPECT_NEAR(val(light, 13), 1.5, 1e-6);      // 1000 x 0.6 / 400 W/ft2
    EXPECT_EQ(typeOf(a[9]), 3);
    EXPECT_EQ(a[9][3].i(), 8);
    EXPECT_EQ(typeOf(a[10]), 4);
    EXPECT_EQ(a[10][3].i(), 12);
    const Words& wall = a[11];
    EXPECT_EQ(lineOf(wall), 13);
    EXPECT_EQ(val(wall, 9), 120.0f);
    // The wall's own film is added as a resistance: 1 / (4 + 0.5) = 0.2222.
    EXPECT_NEAR(val(wall, 18), 1.0 / (1.0 / 0.25 + 0.5), 1e-6);
    const Words& next = a[14];
    EXPECT_EQ(lineOf(next), 30);
    EXPECT_EQ(text(next, 13, 2), "DELAYED ");
    EXPECT_EQ(text(next, 15, 3), pad("STANDARD", 12));
    EXPECT_EQ(text(next, 18, 8), pad("HALL", 32));
    EXPECT_EQ(typeOf(a.back()), 7);
    EXPECT_EQ(a.size(), 16u);
}

// Checks LV-G: within each period, day types that use the same day schedule share one group, so
// the 24 hourly values are written once for them.
TEST(LoadsVerificationWriters, SchedulesGroupedByDaySchedule) {
    DetailRun run;
    auto& rs = run.f.rs;
    rs.lds.size.setI(size_::kNsched, 2);
    // Schedule 1 (FRACTION): block 1 through 30 June, every day type on day
    // schedule A (offset 24); block 2 through 31 December, Monday to Friday
    // on B (offset 48), the rest on A. Schedule 2 (RESET-TEMP) on C (72).
    auto& aa = rs.aa;
    aa.setTxt(kSch + 1, 4, "OFFICE");
    aa.setI(kSch + sched::kBlockCount, 2);
    aa.setI(kSch + sched::kFirstBlockOffset, 0);
    // This word is the type of schedule 1. Schedule records are 13 words long with their words
    // counted from 1, so word 13 of schedule 1 is also the base from which schedule 2 counts. Type
    // 2 is reported as FRACTION and type 11, set below, as RESET-TEMP.
    aa.setI(kSch + 13, 2);
    aa.setTxt(kSch + 13 + 1, 4, "SUPPLY-RESET");
    aa.setI(kSch + 13 + sched::kBlockCount, 1);
    aa.setI(kSch + 13 + sched::kFirstBlockOffset, 108);
    aa.setI(kSch + 13 + 13, 11);
    // A block is 12 words, counted from 1: the month and day on which it ends, then the
    // day-schedule offset for each of the ten day types. The second block of a schedule follows at
    // offset 12.
    auto block = [&](std::int32_t at, std::int32_t month, std::int32_t day, const std::int32_t days[10]) {
        aa.setI(kWeek + at + 1, month);
        aa.setI(kWeek + at + 2, day);
        for (int t = 0; t < 10; ++t) aa.setI(kWeek + at + 3 + t, days[t]);
    };
    const std::int32_t all[10] = {24, 24, 24, 24, 24, 24, 24, 24, 24, 24};
    // The entries run Sunday, Monday to Saturday, holiday, and the two design days HDD and CDD.
    // The groups expected are therefore SUN SAT HOL HDD CDD on 24 and MON to FRI on 48.
    const std::int32_t week[10] = {24, 48, 48, 48, 48, 48, 24, 24, 24, 24};
    const std::int32_t reset[10] = {72, 72, 72, 72, 72, 72, 72, 72, 72, 72};
    block(0, 6, 30, all);
    block(12, 12, 31, week);
    block(108, 12, 31, reset);
    // Day schedules also count from 1, so hour h is at the offset plus h. The three sets of values
    // differ, which shows which day schedule a line was taken from.
    for (int h = 1; h <= 24; ++h) {
        aa.setR(kWeek + 24 + h, 0.5f);
        aa.setR(kWeek + 48 + h, static_cast<float>(h) / 24.0f);
        aa.setR(kWeek + 72 + h, static_cast<float>(100 - h));
    }
    RLV(rs, 7);
    const auto recs = run.records();
    std::vector<Words> lines;
    for (const auto& r : recs)
        if (typeOf(r) == 1) lines.push_back(r);
    // The line with the count, then for schedule 1 its name, a period with one group and a period
    // with two groups, and for schedule 2 its name, one period and one group: ten lines.
    ASSERT_EQ(lines.size(), 1u + 1u + 1u + 1u + 1u + 2u + 1u + 1u + 1u);
    EXPECT_EQ(ival(lines[0], 1), 2);
    EXPECT_EQ(text(lines[1], 5, 8), pad("OFFICE", 32));
    EXPECT_EQ(text(lines[1], 13, 3), pad("FRACTION", 12));
    EXPECT_EQ(ival(lines[2], 1), 30);
    EXPECT_EQ(ival(lines[2], 2), 6);
    // One group: its line shows SUN to HOL (HDD and CDD lie beyond 8 words).
    EXPECT_EQ(lineOf(lines[3]), 4);
    EXPECT_EQ(ival(lines[3], 0), 32);
    EXPECT_EQ(text(lines[3], 5, 8), "SUN MON TUE WED THU FRI SAT HOL ");
    EXPECT_EQ(val(lines[3], 9), 0.5f);
    EXPECT_EQ(ival(lines[4], 1), 31);
    EXPECT_EQ(text(lines[5], 5, 8), "SUN SAT HOL HDD CDD             ");
    EXPECT_EQ(text(lines[6], 5, 8), "MON TUE WED THU FRI             ");
    // Eight words of day names come first, so hour h is value 8 + h: hour 1 is value 9 and hour 24
    // is value 32.
    EXPECT_FLOAT_EQ(val(lines[6], 32), 1.0f);
    EXPECT_FLOAT_EQ(val(lines[6], 9), 1.0f / 24.0f);
    EXPECT_EQ(text(lines[7], 13, 3), pad("RESET-TEMP", 12));
    EXPECT_EQ(lineOf(lines[9]), 7);
    EXPECT_EQ(ival(lines[9], 0), 18);
    // A reset schedule has a shorter line of 18 values, the names and then ten words of its day
    // schedule. Value 18 is the tenth of these, 100 - 10 = 90.
    EXPECT_EQ(val(lines[9], 18), 90.0f);
    // Every group is preceded by spacing 11, every period by spacing 2.
    std::size_t elevens = 0;
    for (const auto& r : recs)
        if (typeOf(r) == 3 && r[3].i() == 11) ++elevens;
    // Four groups in all: one and two in the periods of schedule 1 and one in schedule 2.
    EXPECT_EQ(elevens, 4u);
}

// Checks LV-H and LV-J, written into one file: seven records for the window and five for the
// shades, so LV-J starts at index 7.
TEST(LoadsVerificationWriters, WindowsAndShades) {
    DetailRun run;
    auto& rs = run.f.rs;
    rs.lds.size.setI(size_::kNwin, 1);
    run.name(kWins, "WIN-1");
    run.R(kWins + window::kMultiplier, 3);
    run.R(kWins + window::kWidth, 4);
    run.R(kWins + window::kHeight, 5);
    run.R(kWins + window::kFrameWidth, 0.5f);
    run.R(kWins + window::kX, 2);
    run.R(kWins + window::kY, 1);
    run.R(kWins + window::kSetback, 0.25f);
    run.R(kWins + window::kFrameConductance, 1.0f);
    run.I(kWins + window::kGlassType, kGlass);
    const float t[4] = {0.2f, 0.3f, 0.2f, 0.1f};
    run.simpleGlass(kGlass, 0.7f, 0.5f, 0.6f, t);
    // Shades: a vertical rectangle facing north, a horizontal overhang facing
    // down, a triangle.
    rs.lds.size.setI(size_::kNgshad, 3);
    // The order of the vertices fixes the side a shade faces. The first edge runs towards -x and
    // the next one up, and their cross product points along +y, to the north.
    run.polygon(kPoly, {10, 0, 3, 0, 0, 3, 0, 0, 5, 10, 0, 5});
    // The first edge runs towards +x and the second towards -y, so the cross product points down
    // and the tilt is 180.
    run.polygon(kPoly + 20, {0, 0, 3, 10, 0, 3, 10, -2, 3, 0, -2, 3});
    run.polygon(kPoly + 40, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    for (int k = 0; k < 3; ++k) {
        run.I(kShades + k * kMsh + bshade::kPolygon, kPoly + 20 * k);
        run.I(kShades + k * kMsh + bshade::kScheduleNumber, k + 1);
    }
    RLV(rs, 8);
    RLV(rs, 10);
    const auto recs = run.records();
    ASSERT_EQ(recs.size(), 7u + 5u);
    const Words& w = recs[2];
    EXPECT_EQ(ival(w, 0), 16);
    // The area of a single window, 4 x 5 = 20; the multiplier 3 is not applied to it.
    EXPECT_EQ(val(w, 10), 20.0f);                // glass area
    // The frame adds its width on both sides: (4 + 2 x 0.5) x (5 + 2 x 0.5) = 30, less 20 of
    // glass, leaves 10.
    EXPECT_EQ(val(w, 15), 5.0f * 6.0f - 20.0f);  // frame area
    // LV-H adds a film resistance of 0.29872146, while LV-D uses 0.4, so the U-values of the same
    // window differ between the two reports.
    EXPECT_NEAR(val(w, 16), 1.0 / (1.0 / 1.0001 + 0.29872146), 1e-6);
    const Words& g = recs[5];
    EXPECT_EQ(ival(g, 0), 14);
    EXPECT_EQ(val(g, 9), 0.25f);
    EXPECT_FLOAT_EQ(val(g, 10), 0.7f);
    EXPECT_EQ(ival(g, 11), 1);
    EXPECT_NEAR(val(g, 12), 1.0 / (1.0 / 0.5 + 0.29872146), 1e-6);
    EXPECT_FLOAT_EQ(val(g, 13), 0.6f);
    // At normal incidence the cosine is 1, so the cubic is the sum of its coefficients: 0.2 + 0.3
    // + 0.2 + 0.1 = 0.8.
    EXPECT_FLOAT_EQ(val(g, 14), 0.8f);           // the cubic at normal incidence
    // LV-J: two rectangles, one other.
    EXPECT_EQ(ival(recs[7], 1), 3);
    EXPECT_EQ(ival(recs[7], 2), 2);
    // The triangle is counted but gets no line: the two rectangles take indices 9 and 10, and the
    // closing record comes directly after them.
    EXPECT_EQ(ival(recs[7], 3), 1);
    const Words& wall = recs[9];
    EXPECT_EQ(ival(wall, 0), 12);
    EXPECT_EQ(ival(wall, 5), 1);
    EXPECT_FLOAT_EQ(val(wall, 6), 2.0f);         // height
    EXPECT_FLOAT_EQ(val(wall, 7), 10.0f);        // width
    EXPECT_NEAR(val(wall, 8), 0.0, 1e-4);        // faces north
    EXPECT_NEAR(val(wall, 9), 90.0, 1e-4);
    // The position of a shade is its first vertex: x is 10 and z is 3.
    EXPECT_EQ(val(wall, 10), 10.0f);
    EXPECT_EQ(val(wall, 12), 3.0f);
    const Words& overhang = recs[10];
    EXPECT_EQ(ival(overhang, 5), 2);
    EXPECT_NEAR(val(overhang, 9), 180.0, 1e-4);  // faces down
    EXPECT_EQ(typeOf(recs[11]), 7);
}

// Compares the number of values in each line written by LV-A to LV-J with the number its format
// expects in the source of the report library. It needs the source tree and is skipped when the
// environment doesn't name it.
TEST(LoadsVerificationWriters, ValueCountsMatchTheLibrary) {
    const char* src = std::getenv("TERMOVA_SOURCE_DIR");
    if (src == nullptr) GTEST_SKIP() << "TERMOVA_SOURCE_DIR is not set";
    std::ifstream in(std::filesystem::path(src) / "data" / "reports" / "10-loads-verification.hdr");
    ASSERT_TRUE(in.good());
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> counts;
    std::string text;
    std::int32_t report = 0, k = 0;
    // The formats of a report are numbered in the order they appear, starting again at 1 with each
    // report line. This number is the line number that the writers put in their records, so moving
    // a format in the library file changes which line it serves.
    while (std::getline(in, text)) {
        std::istringstream ls(text);
        std::string word;
        ls >> word;
        if (word == "report") {
            ls >> report;
            k = 0;
        } else if (word == "format") {
            std::int32_t lines = 0, first = 0, n = 0;
            ls >> lines >> first >> n;
            // The third number behind the word format is the count of values; the first two are
            // read just to get past them.
            counts[{report, ++k}] = n;
        }
    }
    // A run with every object kind the writers walk.
    DetailRun run;
    auto& rs = run.f.rs;
    rs.sim.irunpd.setI(irunpd::kCount, 1);
    // Every third word is a year and the others are 1, which gives a period of one day, 1 January
    // 2026.
    for (int k2 = 0; k2 < 6; ++k2) rs.sim.irunpd.setI(irunpd::periodWord(1) + k2, k2 % 3 == 2 ? 2026 : 1);
    rs.lds.size.setI(size_::kNsp, 2);
    rs.lds.size.setI(size_::kNfl, 1);
    rs.lds.size.setI(size_::kNug, 1);
    rs.lds.size.setI(size_::kNiw, 1);
    rs.lds.size.setI(size_::kNcons, 1);
    run.I(kFloors + floor_::kHasSpace, 1);
    run.I(kFloors + floor_::kFirstSpace, kSpaces);
    run.I(kFloors + floor_::kSpaceCount, 2);
    run.I(kSpaces + space::kInfMethod, 1);
    // The two spaces use different infiltration methods, so both of LV-B's space formats are
    // written.
    run.I(kSpaces + kMz + space::kInfMethod, 2);
    // The first space: every gain entry, an exterior wall with a window and
    // a door, the underground surface and the interior wall.
    const std::int32_t sp = kSpaces;
    for (int w : {space::kPeopleSchedule, space::kLightingSchedules, space::kTaskLightSchedule, space::kEquipSchedules,
                  space::kSourceSchedule})
        run.I(sp + w, kSch + 11);
    rs.lds.size.setI(size_::kNsched, 1);
    run.I(kSch + sched::kBlockCount, 1);
    run.I(kSch + 13, 11);
    run.I(sp + space::kWallCount, 1);
    run.I(sp + space::kFirstWall, kWalls);
    run.I(kWalls + extwall::kWindowCount, 1);
    run.I(kWalls + extwall::kFirstWindow, kWins);
    run.I(kWalls + extwall::kDoorCount, 1);
    run.I(sp + space::kUgCount, 1);
    run.I(sp + space::kFirstUg, kUg);
    run.I(sp + space::kIntWallCount, 1);
    run.I(sp + space::kIntWallList, 9900);
    // The space refers to its interior walls through a list of addresses, here one word at 9900,
    // and not by a first address and a count as for exterior walls.
    run.I(9900, kIw);
    rs.lds.size.setI(size_::kNew, 1);
    rs.lds.size.setI(size_::kNwin, 1);
    rs.lds.size.setI(size_::kNgshad, 1);
    run.polygon(kPoly, {0, 0, 3, 10, 0, 3, 10, -2, 3, 0, -2, 3});
    run.I(kShades + bshade::kPolygon, kPoly);
    for (int k2 = 1; k2 <= 10; ++k2) RLV(rs, k2);
    const auto recs = run.records();
    std::size_t lines = 0;
    for (const auto& r : recs) {
        // Other kinds of record carry no values, so they have no count to compare.
        if (typeOf(r) != 1) continue;
        ++lines;
        const std::int32_t report = r[1].i() > 1000 ? 3 : r[1].i();   // LV-C: keys 1000 + space
        const auto at = counts.find({report, lineOf(r)});
        // A line without a format ends the test here, before the missing entry would be used
        // below.
        ASSERT_NE(at, counts.end()) << "key " << r[1].i() << " line " << lineOf(r);
        EXPECT_EQ(ival(r, 0), at->second) << "key " << r[1].i() << " line " << lineOf(r);
    }
    // Guards against a test that passes because hardly anything was written: the loop above checks
    // only lines that exist.
    EXPECT_GT(lines, 40u);
}
