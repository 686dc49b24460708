// Fuel escalation rate files: which file is used, the rates from the index
// fields worked by hand, the base year, and damaged fields.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "lcc/lcc_spread.h"
#include "lcc_fixture.h"
#include "platform/clock.h"

using lcc::CDlgLCCSpread;
using lcc_test::FakeHost;
using lcc_test::TempFolder;

namespace {

constexpr std::int64_t kJune2026 = 1781524800;

// A rate file of the layout: every series holds the same data line.
std::string EncostText(int year, const std::string& data) {
    std::ostringstream out;
    const int fuels[3] = {4, 5, 5};
    for (int r = 0; r < 5; ++r) {
        for (int s = 0; s < 3; ++s) {
            out << "header " << r << " " << s << "\r\n";
            char y[16];
            std::snprintf(y, sizeof y, "%6d", year);
            out << y << " projection\r\n";
            for (int f = 0; f < fuels[s]; ++f) out << "label\r\n" << data << "\r\n";
            out << "\r\n";
        }
        out << "\r\n";
    }
    return out.str();
}

std::string Fields(std::initializer_list<const char*> fields) {
    std::string s;
    for (const char* f : fields) s += f;
    return s;
}

// Indexes run 1.000, 1.010, 1.020 and so on, each six characters wide like a field of the file.
// The default of 31 indexes gives 30 yearly rates, since a rate needs two neighbours.
std::string Repeat(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        char f[8];
        std::snprintf(f, sizeof f, "%6.3f", 1.0 + 0.01 * i);
        s += f;
    }
    return s;
}

// A folder of its own serves as the wizard folder, so a test sees just the rate files it writes.
// The clock is fixed in June 2026, which makes a search from the current year + 1 begin at 2027 on
// whatever day the test runs.
struct Fixture {
    TempFolder folder;
    FakeHost host;
    platform::ScopedFixedTime clock{kJune2026};
    Fixture() {
        host.wizardFolder = folder.path.string() + "/";
        host.documentPath = folder / "Office.zq2";
    }
    void Write(const std::string& name, int year, const std::string& data = Repeat(31)) {
        std::ofstream f(folder / name, std::ios::binary);
        f << EncostText(year, data);
    }
    // Gives the name of the file that was opened, with the folder cut off, or "(none) " and the
    // path left by the failed search. The messages are cleared first so that a test can count
    // those of the latest call alone.
    std::string Opened(bool measureMode, int year) {
        std::ifstream file;
        std::string path;
        host.messages.clear();
        if (!lcc::OpenFuelEscalationFile(host, file, path, measureMode, year)) return "(none) " + path;
        return path.substr(host.wizardFolder.size());
    }
};

TEST(FuelEscalationFile, WhichFileIsUsed) {
    Fixture f;
    f.Write("ENCOST01.txt", 2001);
    f.Write("ENCOST05.txt", 2005);
    f.Write("ENCOST08.txt", 2008);
    f.Write("ENCOST12.txt", 2012);
    f.Write("Mine.txt", 2003);
    // The named file wins whatever the year.
    f.host.fuelSetting = "Mine.txt";
    EXPECT_EQ(f.Opened(false, 2008), "Mine.txt");
    f.host.fuelSetting.clear();
    EXPECT_EQ(f.Opened(false, 2008), "ENCOST08.txt");
    EXPECT_EQ(f.Opened(false, 2010), "ENCOST12.txt");  // newest from the current year + 1 down
    // Measure mode: the stored fiscal year's file; a stored year without
    // its file is reset to its default.
    f.host.db.ints[{"MainWiz:LCC_FiscalYear", 0, 0}] = 2005;
    EXPECT_EQ(f.Opened(true, 2010), "ENCOST05.txt");
    f.host.db.ints[{"MainWiz:LCC_FiscalYear", 0, 0}] = 2006;
    EXPECT_EQ(f.Opened(true, 2010), "ENCOST12.txt");
    // The single entry shows that the stored year 2005, whose file exists, was left alone and just
    // 2006 was reset.
    EXPECT_EQ(f.host.db.defaults, std::vector<std::string>{"MainWiz:LCC_FiscalYear[0]@0"});
    // With the newer files gone the search goes down to ENCOST01.txt. Mine.txt is still in the
    // folder, but the setting no longer names it, so it is not picked up.
    std::filesystem::remove(f.folder / "ENCOST12.txt");
    std::filesystem::remove(f.folder / "ENCOST08.txt");
    std::filesystem::remove(f.folder / "ENCOST05.txt");
    EXPECT_EQ(f.Opened(false, 2010), "ENCOST01.txt");
    std::filesystem::remove(f.folder / "ENCOST01.txt");
    // "ENCOST01.txt" last, then the message.
    EXPECT_EQ(f.Opened(false, 2010), "(none) " + (f.folder / "ENCOST01.txt"));
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], "Unable to open DOE Fuel Escalation Rate file:\n   " + (f.folder / "ENCOST01.txt"));
    EXPECT_EQ(lcc::ReadFuelEscalationFileYear(f.host, false), 0);
    f.Write("ENCOST07.txt", 2007);
    EXPECT_EQ(lcc::ReadFuelEscalationFileYear(f.host, false), 2007);
}

TEST(FuelEscalationFile, RatesFromTheFieldsByHand) {
    Fixture f;
    f.Write("ENCOST07.txt", 2007, Fields({" 1.000", " 1.012", " 1.030"}));
    CDlgLCCSpread w(f.host, "LCC", false, false, false, false, false);
    EXPECT_EQ(w.FuelProjectionYear, 2007);
    EXPECT_EQ(w.FuelEscalationYears, 2);
    // Each rate is the growth from one index to the next in percent: 1.012 / 1.000 gives 1.2 and
    // 1.030 / 1.012 gives 1.7787. Three indexes therefore make two rates.
    EXPECT_NEAR(w.FuelEscalationTable[0][0][0][0], 1.2, 1e-9);
    EXPECT_NEAR(w.FuelEscalationTable[0][0][0][1], 1.7787, 5e-5);
    // Fuel index 5 is filled although a block has at most five series, so the index is not simply
    // the position of the series in its block.
    EXPECT_NEAR(w.FuelEscalationTable[4][2][5][1], (1.030 / 1.012 - 1) * 100, 1e-12);
    EXPECT_EQ(w.DOEFiscalYear, 2007);
}

TEST(FuelEscalationFile, FieldCountsGiveRateCounts) {
    // 31 fields give 30 rates, 26 give 25, and 40 give 30 again, since fields past the 31st are
    // not used.
    for (int fields : {31, 26, 40}) {
        Fixture f;
        f.Write("ENCOST07.txt", 2007, Repeat(fields) + "12");  // a short tail is no field
        CDlgLCCSpread w(f.host, "LCC", false, false, false, false, false);
        EXPECT_EQ(w.FuelEscalationYears, std::min(fields, 31) - 1) << fields;
        EXPECT_NEAR(w.FuelEscalationTable[2][1][4][0], (1.01 / 1.0 - 1) * 100, 1e-9);
    }
}

TEST(FuelEscalationFile, TheBaseYear) {
    Fixture f;
    f.Write("ENCOST07.txt", 2007);
    // The stored fiscal year counts while this flag is 1. With 0, further down, even 2008, one
    // year after the projection, gives way to 2007.
    f.host.db.ints[{"MainWiz:HaveEEMLCCData", 0, 0}] = 1;
    f.host.db.ints[{"MainWiz:LCC_FiscalYear", 0, 0}] = 2009;
    CDlgLCCSpread w(f.host, "LCC", false, false, false, false, false);
    EXPECT_EQ(w.DOEFiscalYear, 2009);  // 2 years after the projection: stays
    f.host.db.ints[{"MainWiz:LCC_FiscalYear", 0, 0}] = 2012;
    EXPECT_TRUE(w.LoadFuelEscalationTable(false, 0));
    EXPECT_EQ(w.DOEFiscalYear, 2007);  // 5 years after: the projection year
    f.host.db.ints[{"MainWiz:HaveEEMLCCData", 0, 0}] = 0;
    f.host.db.ints[{"MainWiz:LCC_FiscalYear", 0, 0}] = 2008;
    EXPECT_TRUE(w.LoadFuelEscalationTable(false, 0));
    EXPECT_EQ(w.DOEFiscalYear, 2007);
}

struct BadField {
    const char* what;
    const char* field;
};

class DamagedField : public ::testing::TestWithParam<BadField> {};

TEST_P(DamagedField, EndsTheSeriesWithAMessage) {
    Fixture f;
    // The bad field is the fourth, so three good indexes leave two rates. The good 1.050 after it
    // must not be used, as its rate would have no valid index to start from.
    f.Write("ENCOST07.txt", 2007, Fields({" 1.000", " 1.012", " 1.030", GetParam().field, " 1.050"}));
    CDlgLCCSpread w(f.host, "LCC", false, false, false, false, false);
    EXPECT_EQ(w.FuelEscalationYears, 2) << GetParam().what;
    EXPECT_NEAR(w.FuelEscalationTable[0][0][0][1], 1.7787, 5e-5);
    EXPECT_EQ(w.FuelEscalationTable[0][0][0][2], 0.0);
    ASSERT_EQ(f.host.messages.size(), 1u);  // shown once, every damaged series logged
    EXPECT_EQ(f.host.logs.size(), 70u);  // 14 series in each of the 5 regions
    // The first series of the file: its data line is line 4; the field starts in column 19.
    EXPECT_EQ(f.host.messages[0], (f.folder / "ENCOST07.txt") + "(4), column 19: the price index \"" +
                                      GetParam().field + "\" is not a number above zero; the series ends there.");
    for (double v : w.FuelEscalationTable[0][0][0]) EXPECT_FALSE(std::isnan(v) || std::isinf(v));
}

// " 1.0x5" begins like a number, so a parser that stops at the x would accept 1.0. The case passes
// only if the whole field is checked.
INSTANTIATE_TEST_SUITE_P(Table, DamagedField,
                         ::testing::Values(BadField{"zero", " 0.000"}, BadField{"empty", "      "},
                                           BadField{"not a number", " 1.0x5"}));

TEST(FuelEscalationFile, ABlockWithoutItsYearStopsTheRead) {
    Fixture f;
    std::string text = EncostText(2007, Repeat(31));
    text.replace(text.find("  2007"), 6, "  year");  // the first block's year
    {
        std::ofstream out(f.folder / "ENCOST07.txt", std::ios::binary);
        out << text.substr(0, 2000);
    }
    CDlgLCCSpread w(f.host, "LCC", false, false, false, false, false);
    EXPECT_EQ(w.FuelProjectionYear, 0);
    EXPECT_EQ(w.DOEFiscalYear, 2001);  // not set
    ASSERT_FALSE(f.host.messages.empty());
    EXPECT_EQ(f.host.messages[0], (f.folder / "ENCOST07.txt") + "(2): no projection year in the first 6 characters.");
}

TEST(FuelEscalationFile, TheShippedFilesRead) {
    for (int year : {2008, 2009}) {
        FakeHost host;
        platform::ScopedFixedTime clock{kJune2026};
        CDlgLCCSpread w(host, "LCC", false, false, false, false, false);
        ASSERT_TRUE(w.LoadFuelEscalationTable(false, year));
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(w.FuelProjectionYear, year);
        EXPECT_EQ(w.FuelEscalationYears, 30);
        // Electricity, United States average, sector 2, year 1: 0.2 + 0.4 + 0.05 - 0.05 (year - 2008)
        // % less 0.2 % in the first year of the cycle (k = 1: +0), from fields rounded to 3 decimals.
        const double g = 0.2 + 0.4 + 0.05 - 0.05 * (year - 2008);
        // For 2009 the index is 1.0055, which three decimals cannot hold, so the rate read back is
        // not 0.55. Formatting and parsing the value as the file does allows a tolerance of 1e-9.
        char field[16];
        std::snprintf(field, sizeof field, "%6.3f", 1 + g / 100);  // the file's rounding
        const double v1 = std::strtod(field, nullptr);
        EXPECT_NEAR(w.FuelEscalationTable[4][1][0][0], (v1 / 1.0 - 1) * 100, 1e-9);
    }
}

}  // namespace
