// The condenser PS-H layouts (library reports 132 and 144) printed through
// the report generator from fixture records; the expected pages are written
// by hand from the layouts' column positions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/messages.h"
#include "engine/report.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

std::filesystem::path libraryFile() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return (d ? std::filesystem::path(d) : std::filesystem::current_path()) / "HDRFIL.BIN";
}
Words rec(const Words& w) {
    Words r{I(static_cast<std::int32_t>(w.size()))};
    r.insert(r.end(), w.begin(), w.end());
    return r;
}
Words lineRec(std::int32_t key, std::int32_t k, const Words& values) {
    Words w{I(key), I(1), I(k), I(static_cast<std::int32_t>(values.size()))};
    w.insert(w.end(), values.begin(), values.end());
    return rec(w);
}
Words selectRec(std::int32_t key, std::int32_t report) { return rec({I(key), I(4), I(report), I(1)}); }
Words endRec(std::int32_t key) { return rec({I(key), I(7)}); }
Words titleRec(std::int32_t key, const std::string& title, const std::string& sub) {
    Words w{I(key), I(6)};
    addText(w, title, 9);
    addText(w, sub, 8);
    addText(w, "", 3);
    return rec(w);
}
Words txt(const std::string& s, int n) {
    Words w;
    addText(w, s, n);
    return w;
}
struct Line {
    std::string s = " ";
    Line& at(std::size_t col, const std::string& t) {
        if (s.size() < col - 1 + t.size()) s.resize(col - 1 + t.size(), ' ');
        s.replace(col - 1, t.size(), t);
        return *this;
    }
    operator std::string() const { return s; }
};
struct Printed {
    int status = 0;
    std::vector<std::string> lines;
};
Printed print(const std::vector<Words>& records) {
    RunFixture f;
    std::vector<Words> all{runHeader(0, 1)};
    all.insert(all.end(), records.begin(), records.end());
    writeRecords(f.dir / "R.lrp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.lrp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), libraryFile());
    Printed p;
    p.status = runGuarded(f.rs, [&] { RPTGEN(f.rs); });
    if (p.status == 0) p.status = f.rs.status();
    p.lines = f.listing();
    return p;
}
std::string f(const char* fmt, double v) {
    char b[40];
    std::snprintf(b, sizeof b, fmt, v);
    return b;
}

// Two 32-character names, so no line ends in blanks.
const std::string kFirst = "COND-SYSTEM-ONE-HOT-SIDE-OF-CASC";
const std::string kSecond = "COND-SECOND-SIDE-ATTACHMENT-NAME";

Words names() {
    Words w = txt(kFirst, 8);
    const Words b = txt(kSecond, 8);
    w.insert(w.end(), b.begin(), b.end());
    return w;
}

TEST(CondenserPages, AirCooledHeadingAndDesignLines) {
    const std::int32_t k = 21;
    Words design = names();
    for (float v : {5193.3f, 1000.0f, 1.0f, 1.5f, 110.0f}) design.push_back(R(v));
    const auto p = print({selectRec(k, 132), titleRec(k, "PS-H Loads and Energy Usage for ", "AIR-1"),
                          lineRec(k, 8, {}), lineRec(k, 9, design), lineRec(k, 3, names()), endRec(k)});
    ASSERT_EQ(p.status, 0);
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

TEST(CondenserPages, MonthLineOfSixBlocks) {
    const std::int32_t k = 23;
    Words month = txt("JAN", 1);
    for (float v : {12.5f, 3400.0f, 20.25f, 21.5f}) month.push_back(R(v));
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 744 : b + 1));
    for (float v : {0.25f, 900.0f, 1.5f, 1.75f}) month.push_back(R(v));
    for (int b = 0; b < 12; ++b) month.push_back(I(b == 11 ? 744 : 20 + b));
    for (int v : {14, 15, 14, 16, 3, 9, 7, 12}) month.push_back(I(v));
    ASSERT_EQ(month.size(), 41u);
    const auto p = print({selectRec(k, 132), titleRec(k, "PS-H Loads and Energy Usage for ", "AIR-1"),
                          lineRec(k, 5, month), endRec(k)});
    ASSERT_EQ(p.status, 0);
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
