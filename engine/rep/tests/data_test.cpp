// The engine's report step and valuation loading over the data files the
// build compiles (HDRFIL.BIN, TDVCTZ.BIN in TERMOVA_BIN_DIR).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/hourly.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {
// With the variable unset, the data files are looked for in the current directory.
std::filesystem::path binDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? std::filesystem::path(d) : std::filesystem::current_path();
}
// Puts the number of following words in front of them, so the count leaves itself out: four words
// give a record of five that starts with 4. The byte counts around the record are added later by
// writeRecords.
Words rec(std::initializer_list<Word> w) {
    Words r{I(static_cast<std::int32_t>(w.size()))};
    r.insert(r.end(), w.begin(), w.end());
    return r;
}
}  // namespace

// After the word count and the report number comes the record kind: 4 stands first, 6 carries the
// title texts, 1 carries a line number, a value count and the values, and 7 stands last. The
// column headings are in none of these records, so they have to come from the compiled library.
TEST(ReportData, BuildingMonthlyLoadsSummaryFromTheCompiledLibrary) {
    const auto lib = binDir() / "HDRFIL.BIN";
    // Stops here with the path in the message, so a build without the library is told apart from a
    // wrong page.
    ASSERT_TRUE(std::filesystem::exists(lib)) << lib;
    RunFixture f;
    // Built by hand because its texts span several words. The count 22 is the report number and
    // the kind plus 9 + 8 + 3 words of text.
    Words heading{I(22), I(301), I(6)};
    addText(heading, "LS-D Building Monthly Loads Summary", 9);
    addText(heading, "", 8);
    addText(heading, "", 3);
    std::vector<Words> all{runHeader(0, 1), rec({I(301), I(4), I(11), I(1)}), heading, rec({I(301), I(1), I(2), I(0)}),
                           rec({I(301), I(1), I(1), I(0)}),
                           rec({I(301), I(1), I(3), I(15), Word::fromTxt("JAN "), R(12.345f), I(15), I(14), R(91.0f), R(72.0f),
                                R(150.5f), R(20.25f), I(3), I(6), R(5.0f), R(3.0f), R(-200.125f), R(12345.0f), R(45.5f)}),
                           rec({I(301), I(1), I(4), I(0)}), rec({I(301), I(1), I(5), I(3), R(12.345f), R(20.25f), R(12345.0f)}),
                           rec({I(301), I(1), I(6), I(3), R(150.5f), R(-200.125f), R(45.5f)}), rec({I(301), I(7), I(0), I(0)})};
    // The file has to be written before it is opened, since openUnformatted asks for an existing
    // file unless told otherwise.
    writeRecords(f.dir / "R.lrp", all);
    // The same version text as in runHeader and in the first line that pageHead expects.
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.lrp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), lib);
    EXPECT_EQ(runGuarded(f.rs, [&] { RPTGEN(f.rs); }), 0);
    auto want = pageHead(pad("LS-D Building Monthly Loads Summary", 36), false);
    want.insert(want.end(),
                {"",  // (1X) alone gives an empty record, as the Fortran run-time does
                 " " + std::string("     COOLING  TIME  DRY- WET-  MAXIMUM   HEATING  TIME  DRY- WET-  MAXIMUM  ELEC-      MAXIMUM"),
                 " " + std::string("     ENERGY   OF    BULB BULB  COOLING   ENERGY   OF    BULB BULB  HEATING  TRICAL     ELEC"),
                 " " + std::string("MONTH (MBTU) DY HR  TEMP TEMP  LOAD(KBTU/HR)(MBTU) DY HR TEMP TEMP  LOAD(KBTU/HR) ENERGY(KWH) LOAD(KW)"),
                 " " + std::string("----- -------- ----- ---------- -------- -------- ----- ---------- -------- ---------- --------"),
                 " JAN    12.345 15 14  91.  72.  150.500   20.250  3  6   5.   3. -200.125    12345.    45.50",
                 "      --------" + std::string(25, ' ') + "--------" + std::string(25, ' ') + "----------",
                 " TOT    12.345" + std::string(25, ' ') + "   20.250" + std::string(25, ' ') + "    12345.",
                 " MAX " + std::string(25, ' ') + "  150.500" + std::string(25, ' ') + " -200.125" + std::string(10, ' ') + "    45.50"});
    EXPECT_EQ(f.listing(), want);
}

// Each pass starts from a new RunFixture, so data loaded for one zone cannot satisfy the checks of
// the next.
TEST(ReportData, GeneratedValuationDataLoadsForEveryZone) {
    const auto tdv = binDir() / "TDVCTZ.BIN";
    ASSERT_TRUE(std::filesystem::exists(tdv)) << tdv;
    for (int z : {1, 9, 16}) {
        SCOPED_TRACE(z);
        RunFixture f;
        // Zone numbers take two digits: 9 gives CZ09 and 16 gives CZ16.
        const std::string zone = std::string("CZ") + (z < 10 ? "0" : "") + std::to_string(z);
        // The station name is the only input here that carries the zone, so the zone checked after
        // loading has to be taken from its start.
        f.rs.sim.weath.setTxt(weath::kStation, weath::kStationWords, zone + "WEATHER");
        const std::string folder = binDir().string() + "/";
        f.rs.sim.zqfile.setTxt(zqfile::kEngineFolder, zqfile::kTextWords, folder);
        // The folder's length is stored beside its text, and it counts the closing slash.
        f.rs.sim.zqfile.setI(zqfile::kEngineFolderLen, static_cast<std::int32_t>(folder.size()));
        GETTDV(f.rs);
        EXPECT_EQ(f.rs.unitOf(files::kTdv), kTdvUnit);
        EXPECT_EQ(f.rs.hrp.tdvdat.txt(tdvdat::kZone), zone);
        // Header triples: minimum <= mean <= maximum for each value.
        for (int v = 0; v < 3; ++v) {
            const auto& t = f.rs.hrp.tdvdat;
            // The words of a triple lie in the order minimum, maximum, mean, so the mean is at
            // offset 2 and the maximum at offset 1. For the second value, v = 1, these are words
            // 3, 4 and 5 of the header.
            EXPECT_LE(t.r(tdvdat::kHeader + 3 * v), t.r(tdvdat::kHeader + 3 * v + 2));
            EXPECT_LE(t.r(tdvdat::kHeader + 3 * v + 2), t.r(tdvdat::kHeader + 3 * v + 1));
        }
    }
}

// No title record is sent for report 1, so the expected title also has to come from the library.
TEST(ReportData, GeneralProjectDataFromTheCompiledLibrary) {
    const auto lib = binDir() / "HDRFIL.BIN";
    ASSERT_TRUE(std::filesystem::exists(lib)) << lib;
    RunFixture f;
    // The count 15 is these four words after it, five words of station name and the six values
    // added below. The 11 counts the name and the values only, 5 + 6.
    Words site{I(15), I(1), I(1), I(4), I(11)};
    addText(site, "CHICAGO IL", 5);
    for (Word w : {R(41.98f), R(-87.9f), R(673.0f), I(6), Word::fromTxt("CST "), R(0.0f)}) site.push_back(w);
    std::vector<Words> all{runHeader(0, 1), rec({I(1), I(4), I(1), I(1)}), rec({I(1), I(1), I(1), I(0)}),
                           rec({I(1), I(1), I(2), I(7), I(1), Word::fromTxt("JAN "), I(2026), I(31), Word::fromTxt("DEC "), I(2026), I(365)}),
                           rec({I(1), I(1), I(3), I(0)}), site, rec({I(1), I(7), I(0), I(0)})};
    writeRecords(f.dir / "R.lrp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    // The page is expected in English units: the altitude heading shows FT, filled to eight
    // characters inside its parentheses.
    setLabel(f.rs, 15, "M", "FT");
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.lrp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), lib);
    EXPECT_EQ(runGuarded(f.rs, [&] { RPTGEN(f.rs); }), 0);
    auto want = pageHead("LV-A General Project Data", false);
    want.insert(want.end(),
                {"", " RUN PERIODS", "     BEGIN DATE          END DATE      DAYS",
                 "      1 JAN   2026        31 DEC   2026     365", "",
                 " WEATHER STATION       LATITUDE LONGITUDE  ALTITUDE  TIME ZONE     AZIMUTH",
                 " " + std::string(20, ' ') + "    (DEG)     (DEG)   (FT      )" + std::string(17, ' ') + "(DEG)",
                 " CHICAGO IL              41.98    -87.90     673.0     6 CST          0.0"});
    EXPECT_EQ(f.listing(), want);
}
