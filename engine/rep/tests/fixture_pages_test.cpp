// The display fixture's layouts (library reports 134, 135, 136, 142)
// printed through the report generator from fixture records; the expected
// pages are written by hand from the layouts' column positions.
#include <gtest/gtest.h>

#include <string>

#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"
#include "ps_h_pages.h"

using namespace engine;
using namespace engine::test;
using namespace engine::test::pages;

namespace {

const std::string kZone = "SALES-FLOOR-ZONE-OF-THE-MARKET-1";
// Both names have 32 characters and fill eight words each, so the design record opens with sixteen
// words of names.
const std::string kMeter = "REFRIGERATION-SUB-METER-OF-STORE";

// An F<w>.0 field: the whole number with its decimal point.
std::string fortran0(double v, int w) { return f(("%" + std::to_string(w - 1) + ".0f").c_str(), v) + "."; }

// Twelve fields of seven characters, matching the widths of the heading from 0-10 to HOURS. The
// closing 744 has to equal the twelfth bin of the month record.
std::string bins(int base) {
    std::string s;
    for (int b = 0; b < 11; ++b) s += f("%7.0f", base + b);
    return s + "    744";
}

TEST(FixturePages, PshDesignLinesMonthAndDischargeAirLine) {
    const std::int32_t k = 41;
    Words design = txt(kZone, 8);
    const Words m = txt(kMeter, 8);
    design.insert(design.end(), m.begin(), m.end());
    // The first three values print on the first design line and the last three on the second, in
    // this order.
    for (float v : {8250.5f, 95.25f, 1.375f, 62.5f, 14.75f, 2400.0f}) design.push_back(R(v));
    Words month = txt("MAR", 1);
    // These values are exact in single precision, so the expected text made from doubles cannot
    // differ by rounding.
    for (float v : {5123456.0f, 61234.5f, 850.25f}) month.push_back(R(v));
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 744 : b + 1));
    for (float v : {9000.0f, 110.5f, 1.5f}) month.push_back(R(v));
    // Three pairs for the peak times. Each prints as wide as the column above it: 12/ 15 takes 14
    // characters under the coil load, the other two take 12.
    for (int v : {12, 15, 3, 16, 31, 24}) month.push_back(I(v));
    // One month word, three sums, twelve bins, three peaks and three pairs: 1 + 3 + 12 + 3 + 6 =
    // 25.
    ASSERT_EQ(month.size(), 25u);
    // In page order: tolerance 0.5, 37 hours, largest excess 3.25, then 7, 14 and 16 printed
    // together as 7/14 16H, and last the dry-bulb and wet-bulb temperatures.
    const Words above = {R(0.5f), I(37), R(3.25f), I(7), I(14), I(16), R(92.0f), R(71.5f)};
    // The names record starts with 32 blanks in place of the first name, so its page line shows
    // the meter alone at column 40.
    const auto p = print({selectRec(k, 134), titleRec(k, "PS-H Loads and Energy Usage for ", "DAIRY-CASE"),
                          lineRec(k, 1, {}), lineRec(k, 2, design), lineRec(k, 3, txt(std::string(32, ' ') + kMeter, 16)),
                          lineRec(k, 4, {}), lineRec(k, 5, month), lineRec(k, 7, above), endRec(k)});
    ASSERT_EQ(p.status, 0);
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "DAIRY-CASE", false);
    // Several fields touch without a gap. The tolerance label ends at column 44 and its value
    // starts at 45, so a label or width changed by one character shifts or overwrites its
    // neighbour.
    for (const std::string& l :
         {std::string(""), std::string(Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE")),
          std::string(Line().at(2, kZone).at(40, kMeter)),
          std::string(Line().at(2, "DESIGN COIL LOAD (BTU/HR)").at(27, f("%14.1f", 8250.5)).at(46, "DESIGN REFG FLOW (LB/HR)")
                          .at(70, f("%12.1f", 95.25)).at(88, "ELECTRIC INPUT (KW)").at(107, f("%10.3f", 1.375))),
          std::string(Line().at(2, "CASE UA (BTU/HR-F)").at(20, f("%14.1f", 62.5)).at(46, "INFILTRATION (CFM)")
                          .at(64, f("%12.1f", 14.75)).at(88, "PRODUCT CAPACITY (BTU/F)").at(112, f("%12.1f", 2400.0))),
          std::string(Line().at(40, kMeter)), std::string(""),
          std::string(Line().at(30, "COIL LOAD (BTU)").at(57, "REFG FLOW (LB)").at(81, "ELECTRIC (KWH)")),
          std::string(Line().at(33, "(BTU/HR)").at(60, "(LB/HR)").at(88, "(KW)")),
          std::string(Line().at(2, "MONTH").at(30, "   0-10  10-20  20-30  30-40  40-50  50-60  60-70  70-80  80-90 "
                                                   "90-100   >100  HOURS")),
          std::string(""),
          std::string(Line().at(2, "MAR ").at(8, "SUM").at(30, fortran0(5123456.0, 14)).at(55, f("%12.1f", 61234.5))
                          .at(80, f("%12.2f", 850.25))),
          std::string(Line().at(8, "LOAD BINS").at(30, bins(1))),
          std::string(Line().at(8, "PEAK").at(30, fortran0(9000.0, 14)).at(55, f("%12.1f", 110.5)).at(80, f("%12.2f", 1.5))),
          std::string(Line().at(8, "TIME OF PEAK").at(30, "        12/ 15").at(55, "       3/ 16").at(80, "      31/ 24")),
          std::string(""),
          std::string(Line().at(2, "DISCHARGE AIR ABOVE SETPOINT (F)  TOLERANCE").at(45, "   0.500").at(54, "HOURS")
                          .at(59, "    37").at(66, "LARGEST").at(73, "      3.25").at(85, "ON").at(87, "  7/14  16H")
                          .at(100, "DRY-BULB").at(108, "  92.0").at(116, "WET-BULB").at(124, "  71.5"))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

// PS-I of the case loads: eleven columns of sums, peaks and peak times.
TEST(FixturePages, PsiCaseLoadsMonthLine) {
    const std::int32_t k = 42;
    Words month = txt("JUL", 1);
    // The added 0.4 has to vanish in a field without decimals: 1000.4 prints as 1000 with its
    // decimal point.
    for (int j = 0; j < 11; ++j) month.push_back(R(1000.0f * (j + 1) + 0.4f));
    // Negative peaks, from -10 to -110, check that the sign is kept and still fits the
    // ten-character column.
    for (int j = 0; j < 11; ++j) month.push_back(R(-(10.0f * (j + 1))));
    for (int j = 0; j < 11; ++j) {
        month.push_back(I(j + 1));
        month.push_back(I(j + 2));
    }
    // The month word, eleven sums, eleven peaks and eleven pairs: 1 + 11 + 11 + 22 = 45.
    ASSERT_EQ(month.size(), 45u);
    const auto p = print({selectRec(k, 135), titleRec(k, "PS-I Loads and Energy Usage for ", "DAIRY-CASE"),
                          lineRec(k, 1, {}), lineRec(k, 2, month), endRec(k)});
    ASSERT_EQ(p.status, 0);
    // Sets each name to the right in ten characters, and an empty name leaves a blank column.
    // Names must not exceed ten characters, because the unsigned subtraction would wrap round to a
    // huge count.
    auto cols = [](const char* const* names) {
        std::string s;
        for (int j = 0; j < 11; ++j) s += pad(std::string(10 - std::string(names[j]).size(), ' ') + names[j], 10);
        return s;
    };
    // The three arrays are read downward by index: the third column is ANTISWEAT, TO CASE, (BTU),
    // and the fourth has an empty second row.
    const char* a[] = {"LIGHTS", "FANS",    "ANTISWEAT", "CONDUCTN", "INFILTRN", "PRODUCT",
                       "SOURCE", "DEFROST", "COIL",      "LATENT",   "COIL"};
    const char* b[] = {"TO CASE", "TO CASE", "TO CASE", "", "SENSIBLE", "HEAT", "MOISTURE", "TO CASE", "MOISTURE",
                       "TO ZONE", "LOAD"};
    const char* u[] = {"(BTU)", "(BTU)", "(BTU)", "(BTU)", "(BTU)", "(BTU)", "(BTU)", "(BTU)", "(BTU)", "(BTU)", "(BTU)"};
    std::string sums, peaks, times;
    for (int j = 0; j < 11; ++j) {
        sums += fortran0(1000.0 * (j + 1) + 0.4, 10);
        peaks += fortran0(-(10.0 * (j + 1)), 10);
        // Six characters, a slash and three more keep each time as wide as its column, so the
        // first one, 1/ 2, ends under the first sum.
        times += f("%6.0f", j + 1) + "/" + f("%3.0f", j + 2);
    }
    auto want = pageHead(pad("PS-I Loads and Energy Usage for ", 36) + "DAIRY-CASE", false);
    for (const std::string& l :
         {std::string(""), std::string(Line().at(20, cols(a))), std::string(Line().at(20, cols(b))),
          std::string(Line().at(20, cols(u))), std::string(Line().at(2, "MONTH")), std::string(""),
          std::string(Line().at(2, "JUL ").at(8, "SUM").at(20, sums)), std::string(Line().at(8, "PEAK").at(20, peaks)),
          std::string(Line().at(8, "TIME OF PEAK").at(20, times))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

// PS-I of the defrost and of the electric energy: six columns of 18.
TEST(FixturePages, PsiDefrostAndElectricYearLines) {
    // What differs between the two reports: the two heading rows and the decimals of the peaks.
    // The record layout and the rest of the page are the same, so one loop serves both.
    struct Case {
        std::int32_t report;
        const char* first[6];
        const char* second[6];
        const char* peakFormat;
    };
    const Case cases[] = {
        {142,
         {"FROST MELTED", "MELT ENERGY", "DEFROST ON FROST", "DEFROST ENERGY", "MELT MINUTES", "DEFROST MINUTES"},
         {"(LB)", "(BTU)", "(BTU)", "(BTU)", "(MIN)", "(MIN)"},
         "%18.2f"},
        {136,
         {"LIGHTS", "FANS", "ANTI-SWEAT", "AUXILIARY", "DEFROST HEATERS", "ELECTRIC TOTAL"},
         {"(KWH)", "(KWH)", "(KWH)", "(KWH)", "(KWH)", "(KWH)"},
         "%18.3f"},
    };
    std::int32_t k = 43;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Words year = txt("YR", 1);
        // 250.25 lies exactly between two values of one decimal. The expected text takes the
        // rounding of the C library, usually to the even digit and so 250.2, and the report writer
        // has to round such ties the same way.
        for (int j = 0; j < 6; ++j) year.push_back(R(250.25f * (j + 1)));
        for (int j = 0; j < 6; ++j) year.push_back(R(1.125f * (j + 1)));
        for (int j = 0; j < 6; ++j) {
            year.push_back(I(j + 1));
            year.push_back(I(j + 10));
        }
        const auto p = print({selectRec(k, c.report), titleRec(k, "PS-I Loads and Energy Usage for ", "DAIRY-CASE"),
                              lineRec(k, 1, {}), lineRec(k, 3, year), endRec(k)});
        // Gives the second report a number of its own, 44 after 43.
        ++k;
        // A failed status ends the whole test, while a page that differs is only recorded and the
        // next report still runs.
        ASSERT_EQ(p.status, 0);
        std::string a, b, sums, peaks, times;
        for (int j = 0; j < 6; ++j) {
            // Headings are set to the right in 18 characters, so they may not be longer than that.
            // Six columns from column 22 end at column 129.
            a += std::string(18 - std::string(c.first[j]).size(), ' ') + c.first[j];
            b += std::string(18 - std::string(c.second[j]).size(), ' ') + c.second[j];
            sums += f("%18.1f", 250.25 * (j + 1));
            peaks += f(c.peakFormat, 1.125 * (j + 1));
            // Three blanks, eleven characters, the slash and three more make up the 18 of the
            // column.
            times += "   " + f("%11.0f", j + 1) + "/" + f("%3.0f", j + 10);
        }
        auto want = pageHead(pad("PS-I Loads and Energy Usage for ", 36) + "DAIRY-CASE", false);
        for (const std::string& l :
             {std::string(""), std::string(Line().at(22, a)), std::string(Line().at(22, b)),
              std::string(Line().at(2, "MONTH")), std::string(""),
              std::string(Line().at(2, "YR  ").at(8, "SUM").at(22, sums)), std::string(Line().at(8, "PEAK").at(22, peaks)),
              std::string(Line().at(8, "TIME OF PEAK").at(22, times))})
            want.push_back(l);
        EXPECT_EQ(p.lines, want);
    }
}

}  // namespace
