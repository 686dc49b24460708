// The refrigeration system and refrigerant circuit PS-H layouts (library
// reports 140 and 130) printed through the report generator from fixture
// records; the expected pages are written by hand from the layouts' column
// positions.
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

// Checks two library layouts by printing one design line and one period line through each and
// comparing the whole page. Each test pushes its values in the order in which the layout takes
// them, passes the records to print(), and builds the expected page from Line objects with text at
// fixed columns. The order of the pushes and the order of the expected lines therefore have to
// change together. The two names used by both tests are 32 characters long and fill their
// eight-word fields completely.
const std::string kFirst = "LIQUID-CIRCUIT-OF-THE-RACK-ONE-A";
const std::string kSecond = "DISCHARGE-CIRCUIT-OF-RACK-ONE-AB";

Words names() {
    Words w = txt(kFirst, 8);
    const Words b = txt(kSecond, 8);
    w.insert(w.end(), b.begin(), b.end());
    return w;
}

// Gives twelve fields of 7 characters, 84 in all: eleven values counting up from base, then hours.
// bins(20, 744) runs from 20 to 30 and ends with 744, matching the integers pushed into the
// record.
std::string bins(int base, int hours) {
    std::string s;
    for (int b = 0; b < 11; ++b) s += f("%7.0f", base + b);
    return s + f("%7.0f", static_cast<double>(hours));
}

TEST(RefgSystemPages, SystemDesignLineAndMonthOfThreeBlocks) {
    const std::int32_t k = 51;
    Words design = names();
    // The two names take 16 words, so the flow is the 17th value of the design line.
    design.push_back(R(399.0f));
    Words month = txt("JAN", 1);
    for (float v : {150599.6f, 13729754.0f, 866.04f}) month.push_back(R(v));
    // b + 1 gives 1 to 11 for the first eleven bins, as bins(1, 744) expects. The three bin blocks
    // start at 1, 20 and 40, so a block printed in another's place shows up.
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 744 : b + 1));
    for (float v : {203.6f, 18560.0f, 1.17f}) month.push_back(R(v));
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 744 : 20 + b));
    // Three pairs, one for each of the three peaks pushed above and in the same order: 12/ 16, 3/
    // 9 and 30/ 24.
    for (int v : {12, 16, 3, 9, 30, 24}) month.push_back(I(v));
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 744 : 40 + b));
    // 1 text word, 3 sums, 12 bins, 3 peaks, 12 bins, 6 time words and 12 bins make 49. A wrong
    // count stops the test here, before it appears as shifted columns.
    ASSERT_EQ(month.size(), 49u);
    const auto p = print({selectRec(k, 140), titleRec(k, "PS-H Loads and Energy Usage for ", "RACK"),
                          lineRec(k, 1, {}), lineRec(k, 2, design), lineRec(k, 5, month), endRec(k)});
    ASSERT_EQ(p.status, 0);
    // The title field is nine words, or 36 characters, so the 32-character title is padded before
    // the second text follows it.
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "RACK", false);
    for (const std::string& l :
         {std::string(""), std::string(Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE")),
          std::string(Line().at(2, kFirst).at(40, kSecond)),
          std::string(Line().at(2, "DESIGN DISCHARGE FLOW (LB/HR)").at(31, f("%12.1f", 399.0))), std::string(""),
          std::string(Line().at(2, "JAN ").at(8, "SUM").at(30, f("%12.1f", 150599.6)).at(52, "       13729754.")
                          .at(80, f("%12.2f", 866.04))),
          std::string(Line().at(8, "LIQUID BINS").at(30, bins(1, 744))),
          std::string(Line().at(8, "PEAK").at(30, f("%12.1f", 203.6)).at(52, "          18560.").at(80, f("%12.2f", 1.17))),
          std::string(Line().at(8, "REJECTION BINS").at(30, bins(20, 744))),
          std::string(Line().at(8, "TIME OF PEAK").at(30, "      12/ 16").at(55, "       3/  9").at(80, "      30/ 24")),
          std::string(Line().at(8, "POWER BINS").at(30, bins(40, 744)))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

TEST(RefgSystemPages, CircuitDesignLineAndYearOfFourSums) {
    const std::int32_t k = 52;
    Words design = names();
    for (float v : {399.0f, 2.5f, 1.0f}) design.push_back(R(v));
    Words year = txt("YR  ", 1);
    // Four sums in place of three blocks. The negative and the zero value show that the fields
    // without decimals keep their sign and their closing point: -1500. and 0.
    for (float v : {1796409.5f, 42000.0f, -1500.0f, 0.0f}) year.push_back(R(v));
    for (int b = 0; b < 12; ++b) year.push_back(I(b == 11 ? 8760 : 100 + b));
    for (float v : {205.5f, 12.0f, -3.0f, 0.0f}) year.push_back(R(v));
    for (int v : {12, 16, 7, 21, 1, 2, 0, 0}) year.push_back(I(v));
    // 1 text word, 4 sums, 12 bins, 4 peaks and 4 pairs of time words make 29.
    ASSERT_EQ(year.size(), 29u);
    const auto p = print({selectRec(k, 130), titleRec(k, "PS-H Loads and Energy Usage for ", "LIQUID"),
                          lineRec(k, 2, design), lineRec(k, 6, year), endRec(k)});
    ASSERT_EQ(p.status, 0);
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "LIQUID", false);
    for (const std::string& l :
         {std::string(Line().at(2, kFirst).at(40, kSecond)),
          std::string(Line().at(2, "DESIGN FLOW (LB/HR)").at(21, f("%12.1f", 399.0)).at(40, "TEMPERATURE RISE (F)")
                          .at(60, f("%8.1f", 2.5)).at(75, "DESIGN DROP (F)").at(90, f("%8.1f", 1.0))),
          std::string(""),
          std::string(Line().at(2, "YR  ").at(8, "SUM").at(30, f("%12.1f", 1796409.5)).at(47, "        42000.")
                          .at(66, "        -1500.").at(85, "            0.")),
          std::string(Line().at(8, "FLOW BINS").at(30, bins(100, 8760))),
          std::string(Line().at(8, "PEAK").at(30, f("%12.1f", 205.5)).at(47, "           12.").at(66, "           -3.")
                          .at(85, "            0.")),
          std::string(Line().at(8, "TIME OF PEAK").at(30, "      12/ 16").at(50, "       7/ 21").at(69, "       1/  2")
                          .at(88, "       0/  0"))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

}  // namespace
