// The subcooler and desuperheater PS-H layouts (library reports 137 and
// 138) printed through the report generator from fixture records; the
// expected pages are written by hand from the layouts' column positions.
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
const std::string kFirst = "SUBCOOLER-SYSTEM-ONE-LIQUID-SIDE";
// The same width as the first name, so each fills eight words and the pair fills the sixteen words
// at the head of a design record.
const std::string kSecond = "SECOND-SIDE-ATTACHMENT-OF-THE-HX";

Words names() {
    Words w = txt(kFirst, 8);
    const Words b = txt(kSecond, 8);
    w.insert(w.end(), b.begin(), b.end());
    return w;
}

TEST(ExchangerPages, SubcoolerHeadingAndDesignLines) {
    const std::int32_t k = 31;
    Words design = names();
    // In page order: load, liquid flow, vapor flow, leaving temperature and UA. Values such as
    // 230.8 are not exact in single precision, but at one decimal they print the same as the
    // double used in the expected text.
    for (float v : {15000.0f, 1000.0f, 230.8f, 45.0f, 536.4f}) design.push_back(R(v));
    const auto p = print({selectRec(k, 137), titleRec(k, "PS-H Loads and Energy Usage for ", "SUB-1"),
                          lineRec(k, 1, {}), lineRec(k, 2, design), lineRec(k, 3, names()), endRec(k)});
    ASSERT_EQ(p.status, 0);
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "SUB-1", false);
    for (const std::string& l :
         {std::string(""), std::string(Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE")),
          std::string(Line().at(2, kFirst).at(40, kSecond)),
          std::string(Line().at(2, "DESIGN LOAD (BTU/HR)").at(22, f("%14.1f", 15000.0)).at(44, "DESIGN LIQUID FLOW (LB/HR)")
                          .at(70, f("%12.1f", 1000.0)).at(88, "DESIGN VAPOR FLOW (LB/HR)").at(113, f("%12.1f", 230.8))),
          std::string(Line().at(2, "DESIGN LEAVING T (F)").at(22, f("%8.1f", 45.0)).at(44, "DESIGN UA (BTU/HR-F)")
                          .at(64, f("%14.1f", 536.4))),
          std::string(Line().at(2, kFirst).at(40, kSecond))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

// The first 41 words follow the pattern of the condenser month record. A third set of twelve bins
// comes after the peak times, both in the record and on the page, which makes 53 words.
TEST(ExchangerPages, DesuperheaterMonthLineOfSevenBlocks) {
    const std::int32_t k = 32;
    Words month = txt("FEB", 1);
    for (float v : {6000.5f, 720000.0f, 64800.0f, 1.25f}) month.push_back(R(v));
    // The twelfth bin is 672, or 28 times 24. The three sets start at 1, 20 and 40, so their first
    // eleven values never overlap and a set read from the wrong offset is seen at once.
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 672 : b + 1));
    for (float v : {6000.0f, 1000.0f, 90.5f, 2.5f}) month.push_back(R(v));
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 672 : 20 + b));
    // Four pairs, one for each peak column: 2 and 15 print as 2/ 15 under the first.
    for (int v : {2, 15, 3, 16, 4, 9, 5, 12}) month.push_back(I(v));
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 672 : 40 + b));
    ASSERT_EQ(month.size(), 53u);
    const auto p = print({selectRec(k, 138), titleRec(k, "PS-H Loads and Energy Usage for ", "DSH-1"),
                          lineRec(k, 5, month), endRec(k)});
    ASSERT_EQ(p.status, 0);
    // The total is fixed text and has to stay equal to the 672 put in the record above.
    auto bins = [](int base) {
        std::string s;
        for (int b = 0; b < 11; ++b) s += f("%7.0f", base + b);
        return s + "    672";
    };
    auto want = pageHead(pad("PS-H Loads and Energy Usage for ", 36) + "DSH-1", false);
    // The first three sum and peak columns print one decimal and the fourth prints two, so 1.25
    // and 2.5 appear as 1.25 and 2.50.
    for (const std::string& l :
         {std::string(""),
          std::string(Line().at(2, "FEB ").at(8, "SUM").at(30, f("%12.1f", 6000.5)).at(55, f("%12.1f", 720000.0))
                          .at(80, f("%12.1f", 64800.0)).at(105, f("%12.2f", 1.25))),
          std::string(Line().at(8, "LOAD BINS").at(30, bins(1))),
          std::string(Line().at(8, "PEAK").at(30, f("%12.1f", 6000.0)).at(55, f("%12.1f", 1000.0))
                          .at(80, f("%12.1f", 90.5)).at(105, f("%12.2f", 2.5))),
          std::string(Line().at(8, "GAS FLOW BINS").at(30, bins(20))),
          std::string(Line().at(8, "TIME OF PEAK").at(30, "       2/ 15").at(55, "       3/ 16").at(80, "       4/  9")
                          .at(105, "       5/ 12")),
          std::string(Line().at(8, "LIQUID FLOW BINS").at(30, bins(40)))})
        want.push_back(l);
    EXPECT_EQ(p.lines, want);
}

}  // namespace
