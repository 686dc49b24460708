// The condenser PS-H layouts (library reports 132 and 144) printed through
// the report generator from fixture records; the expected pages are written
// by hand from the layouts' column positions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"
#include "ps_h_pages.h"

using namespace engine;
using namespace engine::test;
using namespace engine::test::pages;

namespace {

// Two 32-character names, so no line ends in blanks.
const std::string kFirst = "COND-SYSTEM-ONE-HOT-SIDE-OF-CASC";
// At column 40 this name runs to column 71. Its 32 characters fill exactly eight words of four
// characters.
const std::string kSecond = "COND-SECOND-SIDE-ATTACHMENT-NAME";

// Gives the sixteen words, first name and then second, that open a design record. The names record
// of report 132 holds this block and nothing else.
Words names() {
    Words w = txt(kFirst, 8);
    const Words b = txt(kSecond, 8);
    w.insert(w.end(), b.begin(), b.end());
    return w;
}

TEST(CondenserPages, AirCooledHeadingAndDesignLines) {
    const std::int32_t k = 21;
    Words design = names();
    // The order is that of the page: UA 5193.3, flow 1000.0, fan power 1.0, design power 1.5,
    // condensing temperature 110.0. The layout takes values by position, so a swap here would move
    // a number under another label.
    for (float v : {5193.3f, 1000.0f, 1.0f, 1.5f, 110.0f}) design.push_back(R(v));
    const auto p = print({selectRec(k, 132), titleRec(k, "PS-H Loads and Energy Usage for ", "AIR-1"),
                          lineRec(k, 8, {}), lineRec(k, 9, design), lineRec(k, 3, names()), endRec(k)});
    ASSERT_EQ(p.status, 0);
    // The fixed title text has 32 characters and is padded to 36, so the unit's name starts at the
    // 37th character of the title.
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "AIR-1", false);
    for (const std::string& l :
         {std::string(""), std::string(Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE")),
          std::string(Line().at(2, kFirst).at(40, kSecond)),
          std::string(Line().at(2, "DESIGN UA (BTU/HR-F)").at(22, f("%14.1f", 5193.3)).at(50, "DESIGN FLOW (LB/HR)")
                          .at(69, f("%12.1f", 1000.0))),
          std::string(Line().at(2, "FAN POWER (KW)").at(16, f("%10.3f", 1.0)).at(50, "DESIGN POWER (KW)")
                          .at(67, f("%10.3f", 1.5)).at(90, "DESIGN COND T (F)").at(107, f("%8.1f", 110.0))),
          std::string(Line().at(2, kFirst).at(40, kSecond))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

TEST(CondenserPages, RefrigerantCooledDesignLines) {
    const std::int32_t k = 22;
    Words design = names();
    for (float v : {77300.0f, 1000.0f, 868.5f, 0.7f, 110.0f}) design.push_back(R(v));
    const auto p = print({selectRec(k, 144), titleRec(k, "PS-H Loads and Energy Usage for ", "CASCADE"),
                          lineRec(k, 1, {}), lineRec(k, 2, design), endRec(k)});
    ASSERT_EQ(p.status, 0);
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "CASCADE", false);
    for (const std::string& l :
         {std::string(""), std::string(Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE")),
          std::string(Line().at(2, kFirst).at(40, kSecond)),
          std::string(Line().at(2, "DESIGN REJECTION (BTU/HR)").at(27, f("%14.1f", 77300.0)).at(50, "HOT FLOW (LB/HR)")
                          .at(66, f("%12.1f", 1000.0)).at(82, "COOLING FLOW (LB/HR)").at(102, f("%12.1f", 868.5))),
          std::string(Line().at(2, "DESIGN POWER (KW)").at(19, f("%10.3f", 0.7)).at(50, "DESIGN COND T (F)")
                          .at(67, f("%8.1f", 110.0)))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

// The six blocks are the month name, four sums, twelve bins, four peaks, twelve bins and four
// pairs for the peak times: 1 + 4 + 12 + 4 + 12 + 8 = 41 words.
TEST(CondenserPages, MonthLineOfSixBlocks) {
    const std::int32_t k = 23;
    Words month = txt("JAN", 1);
    for (float v : {12.5f, 3400.0f, 20.25f, 21.5f}) month.push_back(R(v));
    // Bins 1 to 11 hold 1 to 11 and the twelfth holds 744, which is 31 times 24. The second set
    // starts at 20, so exchanged bin blocks would show on the page.
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 744 : b + 1));
    for (float v : {0.25f, 900.0f, 1.5f, 1.75f}) month.push_back(R(v));
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 744 : 20 + b));
    for (int v : {14, 15, 14, 16, 3, 9, 7, 12}) month.push_back(I(v));
    // Checks the fixture itself, so that a miscounted record stops the test before anything is
    // printed.
    ASSERT_EQ(month.size(), 41u);
    const auto p = print({selectRec(k, 132), titleRec(k, "PS-H Loads and Energy Usage for ", "AIR-1"),
                          lineRec(k, 5, month), endRec(k)});
    ASSERT_EQ(p.status, 0);
    // Eleven fields of seven characters and the fixed total make 84 characters, so a bin line
    // starting at column 30 ends at column 113.
    auto bins = [](int base) {
        std::string s;
        for (int b = 0; b < 11; ++b) s += f("%7.0f", base + b);
        return s + "    744";
    };
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "AIR-1", false);
    for (const std::string& l :
         {std::string(""),
          std::string(Line().at(2, "JAN ").at(8, "SUM").at(30, f("%12.3f", 12.5)).at(55, f("%12.3f", 3400.0))
                          .at(80, f("%12.3f", 20.25)).at(105, f("%12.3f", 21.5))),
          std::string(Line().at(8, "FLOW BINS").at(30, bins(1))),
          std::string(Line().at(8, "PEAK").at(30, f("%12.3f", 0.25)).at(55, f("%12.3f", 900.0))
                          .at(80, f("%12.3f", 1.5)).at(105, f("%12.3f", 1.75))),
          std::string(Line().at(8, "ELECTRIC BINS").at(30, bins(20))),
          std::string(Line().at(8, "TIME OF PEAK").at(30, "      14/ 15").at(55, "      14/ 16").at(80, "       3/  9")
                          .at(105, "       7/ 12"))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

}  // namespace
