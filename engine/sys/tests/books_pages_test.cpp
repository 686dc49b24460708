// Every format of the system-report layouts in the compiled report library
// prints its values without a report-step error, in an English and a metric
// run: one line record per format with the value count the HVAC program
// writes for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/messages.h"
#include "engine/report.h"
#include "engine/sys/hvac.h"
#include "engine/sys/blocks.h"
#include "engine/sys/records.h"
#include "fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

std::filesystem::path binDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? std::filesystem::path(d) : std::filesystem::current_path();
}

struct Layout {
    int library;
    std::vector<std::pair<int, int>> lines;  // (format, values)
};

const Layout kLayouts[] = {
    {28, {{1, 0}, {2, 9}, {3, 0}, {4, 4}, {5, 4}}},
    {29, {{1, 0}, {2, 13}, {3, 0}, {4, 10}}},
    {30, {{1, 0}, {2, 9}}},
    {31, {{1, 0}, {2, 11}, {3, 0}, {4, 5}, {5, 5}}},
    {35, {{1, 0}, {2, 10}, {3, 0}, {4, 4}, {5, 3}, {6, 7}}},
    {36, {{1, 6}, {2, 14}, {3, 0}, {4, 2}, {5, 1}, {6, 11}}},
    {38, {{2, 12}, {3, 0}, {4, 16}, {5, 0}, {6, 19}, {6, 20}, {7, 0}, {8, 0}, {9, 17}, {10, 0}, {14, 16}, {15, 16}}},
    {44, {{2, 0}, {1, 0}, {3, 15}, {4, 0}, {5, 3}, {6, 3}}},
    {45, {{2, 0}, {1, 0}, {3, 15}, {4, 0}, {5, 3}, {6, 3}, {11, 1}, {12, 1}}},
    {46, {{1, 0}, {2, 13}, {3, 0}, {4, 10}}},
    {47, {{2, 0}, {1, 0}, {3, 15}, {4, 0}, {5, 3}, {6, 3}}},
    {50, {{1, 0}, {2, 17}, {3, 0}, {4, 16}, {5, 0}, {6, 3}, {7, 1}}},
    {51, {{1, 0}, {2, 5}, {3, 0}, {4, 4}}},
    {52, {{1, 0}, {2, 12}, {3, 11}}},
    {54, {{1, 0}, {2, 27}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
    {55, {{1, 0}, {2, 28}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
    {56, {{1, 0}, {2, 9}, {3, 8}, {4, 2}}},
    {57, {{2, 14}, {3, 0}}},
    {58, {{1, 0}, {2, 7}, {3, 0}, {4, 6}}},
    {62, {{1, 5}, {2, 0}, {3, 41}, {4, 41}}},
    {63, {{1, 5}, {2, 0}, {3, 41}, {4, 41}}},
    {65, {{1, 0}, {2, 21}, {3, 12}}},
    {66, {{1, 0}, {2, 21}, {3, 12}}},
    {72, {{1, 0}, {2, 24}, {3, 36}, {5, 4}}},
};

std::vector<std::string> printed(const Layout& l, int units) {
    RunFixture f;
    Words heading{I(22), I(5), I(6)};
    addText(heading, "REPORT", 9);
    addText(heading, "OBJECT", 8);
    addText(heading, "", 3);
    std::vector<Words> all{runHeader(0, 2), {I(4), I(5), I(4), I(l.library), I(1)}, heading};
    for (const auto& [format, n] : l.lines) {
        Words r{I(4 + n), I(5), I(1), I(format), I(n)};
        for (int k = 0; k < n; ++k) r.push_back(I(0));
        all.push_back(r);
    }
    all.push_back({I(2), I(5), I(7)});
    writeRecords(f.dir / "R.srp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    f.rs.sim.ctrl.setI(ctrl::kUnitsSwitch, units);
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.srp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), binDir() / "HDRFIL.BIN");
    EXPECT_EQ(runGuarded(f.rs, [&] { RPTGEN(f.rs); }), 0) << l.library;
    return f.listing();
}

}  // namespace

TEST(BooksPages, EveryFormatOfTheSystemReportsPrints) {
    ASSERT_TRUE(std::filesystem::exists(binDir() / "HDRFIL.BIN"));
    for (const Layout& l : kLayouts) {
        for (int units : {0, 1}) {
            const auto lines = printed(l, units);
            EXPECT_GT(lines.size(), 4u) << l.library;
            for (const std::string& s : lines) {
                EXPECT_EQ(s.find("***"), std::string::npos) << l.library << " units " << units << ": " << s;
                EXPECT_EQ(s.find("does not fit"), std::string::npos) << l.library << ": " << s;
                EXPECT_EQ(s.find("bad format"), std::string::npos) << l.library << ": " << s;
            }
        }
    }
}

namespace {

// The SS-A lines REPOUT writes for a system whose month and run words hold
// round values, printed through the report step.
std::vector<std::string> ssaPage(int units) {
    // The HVAC side: its own run state writes the data records.
    RunFixture hv;
    auto& rs = hv.rs;
    constexpr std::int32_t kSys = 1000;
    auto& p = rs.sys.ptrsys;
    p.setI(ptrsys::kSystems, 1);
    p.setI(ptrsys::kFirstSystem, kSys);
    p.setI(ptrsys::kSystemLength, 1500);
    p.setI(ptrsys::kZoneInSystemLength, 600);
    rs.sim.report.setI(report::entry(16, 2), 1);
    rs.aa.setI(kSys + 20, 13);
    rs.aa.setI(kSys + 365, 1);  // the system's reports are wanted
    rs.sim.time.setI(time_::kMonth, 7);
    for (int m = 1; m <= 12; ++m) rs.sim.time.setTxt(time_::kMonthNames - 1 + m, 1, m == 7 ? "JUL" : "M");
    auto setR = [&](int n, float v) { rs.aa.setR(kSys + n, v); };
    auto setI = [&](int n, std::int32_t v) { rs.aa.setI(kSys + n, v); };
    setR(424, 12345000.0f);
    setI(584, 15 * 32 + 14);
    setI(586, (91 + 128) * 256 + 72 + 128);
    setR(562, 150500.0f);
    setR(425, -20250000.0f);
    setI(585, 3 * 32 + 6);
    setI(587, (5 + 128) * 256 + 3 + 128);
    setR(563, -200125.0f);
    setR(426, 12345.0f);
    setR(564, 45.5f);
    setR(597, 12345000.0f);
    setR(598, -20250000.0f);
    setR(599, 12345.0f);
    setR(741, 150500.0f);
    setR(742, -200125.0f);
    setR(743, 45.5f);
    openUnformatted(rs, rs.unitOf(files::kReport), hv.dir / "data.srp", fortio::Status::Replace);
    REPOUT(rs, 0, 0);
    REPOUT(rs, 1, 0);
    rs.io.close(rs.unitOf(files::kReport));
    // The report step: the selection and heading records READSS writes, then REPOUT's records.
    RunFixture f;
    // Key 1 is SS-D's: the system's first instance takes key 2.
    Words heading{I(22), I(2), I(6)};
    addText(heading, "SS-A System Loads Summary for", 9);
    addText(heading, "SYS-1", 8);
    addText(heading, "", 3);
    std::vector<Words> all{runHeader(0, 2), {I(4), I(2), I(4), I(44), I(1)}, heading};
    for (const Words& r : readRecords(hv.dir / "data.srp")) all.push_back(r);
    writeRecords(f.dir / "R.srp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    f.rs.sim.ctrl.setI(ctrl::kUnitsSwitch, units);
    f.rs.sim.unitt.setR(unitt::kFactors + 50 - 1, 0.29307107f);
    f.rs.sim.unitt.setR(unitt::kFactors + 64 - 1, 0.29307107f);
    f.rs.sim.unitt.setR(unitt::kFactors + 8 - 1, 0.5555556f);
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.srp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), binDir() / "HDRFIL.BIN");
    EXPECT_EQ(runGuarded(f.rs, [&] { RPTGEN(f.rs); }), 0);
    return f.listing();
}

::testing::AssertionResult has(const std::vector<std::string>& lines, const std::string& s) {
    std::string all;
    for (const std::string& l : lines) {
        if (l == s) return ::testing::AssertionSuccess();
        all += "[" + l + "]\n";
    }
    return ::testing::AssertionFailure() << "no line [" << s << "] in\n" << all;
}

}  // namespace

TEST(BooksPages, SsaMonthAndRunLinesInEnglishAndMetric) {
    // English, from (T2,A4,F10.3,I5,I3,2F5.0,F10.3,F10.3,I5,I3,2F5.0,F10.3,F11.0,F10.2).
    const auto en = ssaPage(0);
    const std::string month = std::string(" JUL ") + "    12.345" + "   15" + " 14" + "  91." + "  72." + "   150.500" +
                              "   -20.250" + "    3" + "  6" + "   5." + "   3." + "  -200.125" + "     12345." +
                              "     45.50";
    EXPECT_TRUE(has(en, month)) << month;
    EXPECT_TRUE(has(en, " TOT     12.345" + std::string(28, ' ') + "   -20.250" + std::string(28, ' ') + "     12345."));
    EXPECT_TRUE(has(en, " MAX " + std::string(28, ' ') + "   150.500" + std::string(28, ' ') + "  -200.125" +
                            std::string(11, ' ') + "     45.50"));
    // Metric: MBTU x 0.29307107 (MWh), KBTU/HR x 0.29307107 (kW), (F - 32) x 5/9.
    // 12.345 -> 3.618; -20.25 -> -5.935; 150.5 -> 44.107; -200.125 -> -58.651;
    // 91 F -> 32.8 C, 72 -> 22.2, 5 -> -15.0, 3 -> -16.1.
    const auto si = ssaPage(1);
    const std::string mmonth = std::string(" JUL ") + "     3.618" + "   15" + " 14" + "  33." + "  22." + "    44.107" +
                               "    -5.935" + "    3" + "  6" + " -15." + " -16." + "   -58.651" + "     12345." +
                               "     45.50";
    EXPECT_TRUE(has(si, mmonth)) << mmonth;
    EXPECT_TRUE(has(si, " TOT      3.618" + std::string(28, ' ') + "    -5.935" + std::string(28, ' ') + "     12345."));
}

namespace {

// The SUPL lines REPOUT writes for a system whose evaporative/desiccant
// record holds a distinct value in each word, printed through the report
// step.
std::vector<std::string> suplPage() {
    RunFixture hv;
    auto& rs = hv.rs;
    constexpr std::int32_t kSys = 1000, kSupl = 3000;
    auto& p = rs.sys.ptrsys;
    p.setI(ptrsys::kSystems, 1);
    p.setI(ptrsys::kFirstSystem, kSys);
    p.setI(ptrsys::kSystemLength, 1500);
    p.setI(ptrsys::kZoneInSystemLength, 600);
    rs.aa.setI(kSys + 20, 25);
    rs.aa.setI(kSys + 365, 1);
    rs.aa.setI(kSys + airrec::sys::kSupplementary, kSupl);
    rs.sim.time.setI(time_::kMonth, 7);
    for (int m = 1; m <= 12; ++m) rs.sim.time.setTxt(time_::kMonthNames - 1 + m, 1, m == 7 ? "JUL" : "M");
    // Month words 0-4 and the run's 6-10: total, sensible and latent
    // cooling, electric energy, regeneration heat; 5 and 11 the hours on.
    const float month[5] = {1111.0f, 2222.0f, 3333.0f, 4444.0f, 5555.0f}, run[5] = {6666.0f, 7777.0f, 8888.0f, 9999.0f, 1234.5f};
    for (int k = 0; k < 5; ++k) {
        rs.aa.setR(kSupl + k, month[k]);
        rs.aa.setR(kSupl + 6 + k, run[k]);
    }
    rs.aa.setI(kSupl + 5, 77);
    rs.aa.setI(kSupl + 11, 888);
    openUnformatted(rs, rs.unitOf(files::kReport), hv.dir / "data.srp", fortio::Status::Replace);
    REPOUT(rs, 0, 0);
    REPOUT(rs, 1, 0);
    rs.io.close(rs.unitOf(files::kReport));
    RunFixture f;
    Words heading{I(22), I(2), I(6)};
    addText(heading, "SUPL Evap/Desiccant Cooling for", 9);
    addText(heading, "SYS-1", 8);
    addText(heading, "", 3);
    std::vector<Words> all{runHeader(0, 2), {I(4), I(2), I(4), I(58), I(1)}, heading, {I(4), I(2), I(1), I(1), I(0)}};
    for (const Words& r : readRecords(hv.dir / "data.srp")) all.push_back(r);
    writeRecords(f.dir / "R.srp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.srp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), binDir() / "HDRFIL.BIN");
    EXPECT_EQ(runGuarded(f.rs, [&] { RPTGEN(f.rs); }), 0);
    return f.listing();
}

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// Each SUPL column's two caption lines name the value printed under them:
// the record's words in the order REPOUT writes them (total, sensible and
// latent cooling, the hours on, electric energy, regeneration heat).
TEST(BooksPages, SuplCaptionsNameTheValuesUnderThem) {
    const auto lines = suplPage();
    std::size_t c1 = lines.size();
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        if (lines[k].find("SENSIBLE") != std::string::npos) {
            c1 = k;
            break;
        }
    ASSERT_LT(c1 + 1, lines.size()) << "no caption lines";
    std::size_t monthLine = lines.size(), runLine = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].rfind(" JUL ", 0) == 0) monthLine = k;
        if (lines[k].rfind(" TOT ", 0) == 0) runLine = k;
    }
    ASSERT_LT(monthLine, lines.size());
    ASSERT_LT(runLine, lines.size());
    struct Column {
        std::size_t from, width;
        const char* caption;
        const char* month;
        const char* run;
    };
    // (T2,A4,3F12.1,I8,2F12.1): columns from T6.
    const Column cols[] = {{5, 12, "TOTAL COOLING", "1111.0", "6666.0"},     {17, 12, "SENSIBLE COOLING", "2222.0", "7777.0"},
                           {29, 12, "LATENT COOLING", "3333.0", "8888.0"},   {41, 8, "HOURS ON", "77", "888"},
                           {49, 12, "ELECTRIC ENERGY", "4444.0", "9999.0"}, {61, 12, "REGEN HEAT", "5555.0", "1234.5"}};
    auto cut = [](const std::string& s, const Column& c) { return s.size() > c.from ? trimmed(s.substr(c.from, c.width)) : ""; };
    for (const Column& c : cols) {
        EXPECT_EQ(cut(lines[c1], c) + " " + cut(lines[c1 + 1], c), c.caption);
        EXPECT_EQ(cut(lines[monthLine], c), c.month) << c.caption;
        EXPECT_EQ(cut(lines[runLine], c), c.run) << c.caption;
    }
}

namespace {

// The SS-K lines REPOUT writes for a month and the run whose sums are worked
// from round means: 720 counted hours, 200 of them cooling, 300 heating, 400
// with the fan on and 320 with it off.
std::vector<std::string> sskPage() {
    RunFixture hv;
    auto& rs = hv.rs;
    constexpr std::int32_t kSys = 1000;
    auto& p = rs.sys.ptrsys;
    p.setI(ptrsys::kSystems, 1);
    p.setI(ptrsys::kFirstSystem, kSys);
    p.setI(ptrsys::kSystemLength, 1500);
    p.setI(ptrsys::kZoneInSystemLength, 600);
    rs.sim.report.setI(report::entry(26, 2), 1);
    rs.aa.setI(kSys + 20, 13);
    rs.aa.setI(kSys + 365, 1);
    rs.sim.time.setI(time_::kMonth, 7);
    for (int m = 1; m <= 12; ++m) rs.sim.time.setTxt(time_::kMonthNames - 1 + m, 1, m == 7 ? "JUL" : "M");
    rs.sys.hrcnt.setI(air::hrcnt::kMonthHours, 720);
    rs.sys.hrcnt.setI(air::hrcnt::kRunHours, 720);
    auto setR = [&](int n, float v) { rs.aa.setR(kSys + n, v); };
    auto setI = [&](int n, std::int32_t v) { rs.aa.setI(kSys + n, v); };
    // Month words and their run twins: cooling, heating, fan-on and fan-off
    // hour counts; then each sum = count x its mean (the degree-day columns:
    // 24 x the degree-days).
    for (int off : {0, 179}) {
        const int cool = off ? 619 : 479, heat = off ? 620 : 480, on = off ? 636 : 457, offh = off ? 637 : 458;
        setI(cool, 200);
        setI(heat, 300);
        setI(on, 400);
        setI(offh, 320);
        setR(459 + off, 720.0f * 70.5f);
        setR(466 + off, 200.0f * 74.0f);
        setR(467 + off, 300.0f * 66.0f);
        setR(460 + off, 400.0f * 72.0f);
        setR(461 + off, 320.0f * 68.5f);
        setR(462 + off, 720.0f * -20.0f);
        setR(463 + off, 400.0f * -15.0f);
        setR(464 + off, 320.0f * -26.0f);
        setR(469 + off, 24.0f * 512.5f);
        setR(468 + off, 24.0f * 600.0f);
        setR(465 + off, 720.0f * 0.00125f);
    }
    openUnformatted(rs, rs.unitOf(files::kReport), hv.dir / "data.srp", fortio::Status::Replace);
    REPOUT(rs, 0, 0);
    REPOUT(rs, 1, 0);
    rs.io.close(rs.unitOf(files::kReport));
    RunFixture f;
    Words heading{I(22), I(2), I(6)};
    addText(heading, "SS-K Space Temperature Summary for", 9);
    addText(heading, "SYS-1", 8);
    addText(heading, "", 3);
    std::vector<Words> all{runHeader(0, 2), {I(4), I(2), I(4), I(52), I(1)}, heading, {I(4), I(2), I(1), I(1), I(0)}};
    for (const Words& r : readRecords(hv.dir / "data.srp")) all.push_back(r);
    writeRecords(f.dir / "R.srp", all);
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.srp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), binDir() / "HDRFIL.BIN");
    EXPECT_EQ(runGuarded(f.rs, [&] { RPTGEN(f.rs); }), 0);
    return f.listing();
}

}  // namespace

// Each SS-K column's three caption lines name the value printed under it:
// the means of the zone temperature and of outdoor less zone, then two
// degree-day sums (the hours' differences summed and divided by 24), then
// the humidity difference; month and year lines against the means the sums
// were made from.
TEST(BooksPages, SskCaptionsNameTheValuesUnderThem) {
    const auto lines = sskPage();
    std::size_t c2 = lines.size();
    for (std::size_t k = 1; k + 1 < lines.size(); ++k)
        if (lines[k].find("COOL HRS") != std::string::npos) {
            c2 = k;
            break;
        }
    ASSERT_LT(c2 + 1, lines.size()) << "no caption lines";
    std::size_t monthLine = lines.size(), runLine = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].rfind(" JUL ", 0) == 0) monthLine = k;
        if (lines[k].rfind(" YR  ", 0) == 0) runLine = k;
    }
    ASSERT_LT(monthLine, lines.size());
    ASSERT_LT(runLine, lines.size());
    struct Column {
        const char* caption;
        const char* value;
    };
    // (T2,A4,10F9.1,F10.5): columns from T6, nine wide, the last ten.
    const Column cols[] = {{"MEAN ZONE (F)", "70.5"},
                           {"ZONE IN COOL HRS (F)", "74.0"},
                           {"ZONE IN HEAT HRS (F)", "66.0"},
                           {"FAN ON ZONE (F)", "72.0"},
                           {"FAN OFF ZONE (F)", "68.5"},
                           {"OUTDOOR - ZONE (F)", "-20.0"},
                           {"FAN ON OUT-ZN (F)", "-15.0"},
                           {"FAN OFF OUT-ZN (F)", "-26.0"},
                           {"HEATING DEG-DAYS (F-DAY)", "512.5"},
                           {"|OUT-ZN| DEG-DAYS (F-DAY)", "600.0"},
                           {"HUMID DIFF (LB/LB)", "0.00125"}};
    for (std::size_t k = 0; k < std::size(cols); ++k) {
        const std::size_t from = 5 + 9 * k, width = k < 10 ? 9 : 10;
        auto cut = [&](const std::string& s) { return s.size() > from ? trimmed(s.substr(from, width)) : ""; };
        EXPECT_EQ(cut(lines[c2 - 1]) + " " + cut(lines[c2]) + " " + cut(lines[c2 + 1]), cols[k].caption);
        EXPECT_EQ(cut(lines[monthLine]), cols[k].value) << cols[k].caption;
        EXPECT_EQ(cut(lines[runLine]), cols[k].value) << cols[k].caption;
    }
}

// ---------------------------------------------------------------------------
// Pages of a two-day fixture: the bookkeeping runs over 48 hours whose loads
// are set by hand, REPOUT and the heading writer of READSS write the report
// file, and the report step prints it. Every value line is text written by
// hand from the layouts and the sums, extremes and counts of these hours.
//
// Day 1 (JUL 1): cooling 1000 x (h - 9) at hours 10-16 (day total 28000),
//   heating -1000 at hours 1-3, supply humidity ratio 0.008.
// Day 2 (JUL 2): cooling 2000, 8000, 3000 at hours 12-14 (the run's peak
//   8000 at hour 13), heating -1000 x h at hours 1-6 (the peak -6000 at hour
//   6), supply humidity ratio 0.012.
// Both days: outdoor dry-bulb 60 + h, wet-bulb 50 + h / 2; the fan on at
//   hours 7-18 with 2 kWh of fan energy and 10 kWh of electric use; latent
//   cooling 0.2 of the cooling; the zones at 74 F with the fan on, 70 F off.
// Zone 1 (reported): cooling 0.6 and heating 0.5 of the system's, 0.5 kWh
//   of zone electric use in fan hours.
// ---------------------------------------------------------------------------

#include "../readss_steps.h"
#include "books_fixture.h"
#include "engine/sys/books.h"
#include "engine/sys/routines.h"

namespace {

namespace ar = engine::airrec;

float coolOf(int d, int h) {
    if (d == 1) return h >= 10 && h <= 16 ? 1000.0f * static_cast<float>(h - 9) : 0.0f;
    return h == 12 ? 2000.0f : h == 13 ? 8000.0f : h == 14 ? 3000.0f : 0.0f;
}
float heatOf(int d, int h) {
    if (d == 1) return h <= 3 ? -1000.0f : 0.0f;
    return h <= 6 ? -1000.0f * static_cast<float>(h) : 0.0f;
}

void setName(RunState& rs, std::int64_t at, const std::string& name) {
    for (int k = 0; k < 8; ++k) {
        const std::size_t from = static_cast<std::size_t>(k) * 4;
        rs.aa.w(at + k) = Word::fromTxt(from < name.size() ? name.substr(from, 4) : std::string());
    }
}

// The fixture's report file: the header, the selection records, then the
// heading and data records.
std::vector<Words> twoDayRecords() {
    using books_test::Books;
    Books b;
    auto& rs = b.rs;
    auto& aa = rs.aa;
    const char* months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (int m = 1; m <= 12; ++m) rs.sim.time.setTxt(time_::kMonthNames - 1 + m, 1, months[m - 1]);
    for (int k : {16, 18, 19, 20, 22, 25, 26, 29}) b.select(k);  // SS-A, SS-C, SS-D, SS-E, SS-G, SS-J, SS-K, SS-N
    setName(rs, Books::kSys, "SYS-1");
    setName(rs, Books::kZone, "ZONE-A");
    setName(rs, Books::kZone + 400, "ZONE-B");
    aa.setI(Books::kSys + ar::sys::kReportFlag, 1);
    aa.setI(Books::kZone + ar::zone::kReportFlag, 1);
    // The design values SS-J's last line reads: floor area, people, supply
    // flow and outside-air ratio.
    aa.setR(Books::kSys + 927, 2000.0f);
    aa.setR(Books::kSys + 928, 10.0f);
    aa.setR(Books::kSys + 74, 1000.0f);
    aa.setR(Books::kSys + 76, 0.2f);
    for (int d = 1; d <= 2; ++d) {
        for (int h = 1; h <= 24; ++h) {
            b.hour(d, h, 60.0f + static_cast<float>(h), 50.0f + static_cast<float>(h / 2));
            const float qc = coolOf(d, h), qh = heatOf(d, h);
            const bool fan = h >= 7 && h <= 18;
            auto& sd = rs.sys.systd;
            sd.setR(6, qc);
            sd.setR(5, qh);
            sd.setR(48, 0.2f * qc);
            sd.setR(39, 0.25f);
            if (d == 2 && qc > 0.0f) sd.setR(110, 8.0f);  // the hour's mark on day 2's cooling hours
            sd.setR(23, fan ? 1.0f : 0.0f);
            sd.setR(33, fan ? 2.0f : 0.0f);
            aa.setR(Books::kSys + ar::sys::kHourElectric, fan ? 10.0f : 0.0f);
            aa.setR(Books::kSys + 773, d == 1 ? 0.008f : 0.012f);
            rs.sim.weath.setR(wth::kHumidity, 0.009f);
            for (int j = 0; j < 2; ++j) aa.setR(Books::kZis + 600 * j + ar::zis::kTemperature, fan ? 74.0f : 70.0f);
            bookSystemHour(rs);
            rs.sys.ptrsys.setI(ptrsys::kCurrentZoneInSystem, Books::kZis);
            rs.sys.zoned.setR(23, 0.6f * qc);
            rs.sys.zoned.setR(22, 0.5f * qh);
            rs.sys.zoned.setR(40, fan ? 0.5f : 0.0f);
            RPTZON(rs);
            bookBuildingHour(rs);
        }
        bookDayEnd(rs);
    }
    rs.sys.hrcnt.setI(air::hrcnt::kMonthHours, 48);
    rs.sys.hrcnt.setI(air::hrcnt::kRunHours, 48);
    // The HVAC side writes the heading records READSS writes and the data
    // records of the month's end and the run's end.
    const auto dir = freshDir("two_day");
    openUnformatted(rs, rs.unitOf(files::kReport), dir / "data.srp", fortio::Status::Replace);
    const std::vector<ReportInstance> instances = reportInstances(rs);
    writeHeadings(rs, instances);
    REPOUT(rs, 0, 0);
    REPOUT(rs, 1, 0);
    rs.io.close(rs.unitOf(files::kReport));
    std::vector<Words> all{runHeader(0, 2)};
    for (const ReportInstance& r : instances) all.push_back({I(4), I(r.key), I(4), I(r.library), I(r.flag)});
    for (const Words& r : readRecords(dir / "data.srp")) all.push_back(r);
    std::filesystem::remove_all(dir);
    return all;
}

// A report file's bytes printed through the report step in English (units
// 0) or metric (1): the listing and the step's outcome.
std::vector<std::string> printBytes(const std::string& bytes, int units, int& outcome) {
    RunFixture f;
    std::ofstream(f.dir / "R.srp", std::ios::binary) << bytes;
    f.rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    f.rs.sim.ctrl.setI(ctrl::kUnitsSwitch, units);
    f.rs.sim.unitt.setR(unitt::kFactors + 50 - 1, 0.29307107f);
    f.rs.sim.unitt.setR(unitt::kFactors + 64 - 1, 0.29307107f);
    f.rs.sim.unitt.setR(unitt::kFactors + 8 - 1, 0.5555556f);
    f.rs.sim.unitt.setR(unitt::kFactors + 25 - 1, 0.4719474f);
    f.rs.sim.unitt.setR(unitt::kFactors + 74 - 1, 0.5555556f);
    openUnformatted(f.rs, f.rs.unitOf(files::kReport), f.dir / "R.srp");
    openUnformatted(f.rs, f.rs.unitOf(files::kReportLibrary), binDir() / "HDRFIL.BIN");
    outcome = runGuarded(f.rs, [&] { RPTGEN(f.rs); });
    return f.listing();
}

std::string bytesOf(const std::vector<Words>& recs) {
    const auto dir = freshDir("two_day_bytes");
    writeRecords(dir / "R.srp", recs);
    std::string b = slurp(dir / "R.srp");
    std::filesystem::remove_all(dir);
    return b;
}

std::vector<std::string> twoDayListing(int units) {
    int outcome = -1;
    auto l = printBytes(bytesOf(twoDayRecords()), units, outcome);
    EXPECT_EQ(outcome, 0);
    return l;
}

// The lines of the page whose head names the title, up to the next head.
std::vector<std::string> pageOf(const std::vector<std::string>& listing, const std::string& title) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : listing) {
        if (l.find("REPORT- ") != std::string::npos) {
            in = l.find(title) != std::string::npos;
            continue;
        }
        if (in) out.push_back(l);
    }
    return out;
}

// The page's lines below its head (from the rule under the head) up to the
// next page's eject, blank lines at its end left out.
std::vector<std::string> bodyOf(const std::vector<std::string>& listing, const std::string& title) {
    std::vector<std::string> out;
    for (const std::string& l : pageOf(listing, title)) {
        if (!l.empty() && l[0] == '1') break;
        out.push_back(l);
    }
    while (!out.empty() && out.back().find_first_not_of(' ') == std::string::npos) out.pop_back();
    return out;
}

std::string rep(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

}  // namespace

// SS-D and SS-G: the month's and the run's cooling and heating energies,
// the peaks with their day, hour and outdoor dry/wet bulb, the electric
// energy and peak. Building: cooling 28000 + 13000 = 41000 Btu (0.041
// MBtu), heating -3000 - 21000 = -24000 Btu, peaks 8000 at JUL 2 13 h (73/56
// F) and -6000 at 6 h (66/53 F); 24 fan hours x 10 kWh, peak 10 kW; the
// largest daily cooling total 28000 Btu (day 1). Zone: 0.6 and 0.5 of those
// (0.0246 and -0.012 MBtu, peaks 4.8 and -3.0 kBtu/h), 24 x 0.5 kWh.
TEST(BooksPages, TwoDayLoadSummariesOfBuildingAndZone) {
    const auto en = twoDayListing(0);
    const auto ssd = pageOf(en, "SS-D Building HVAC Load Summary");
    ASSERT_FALSE(ssd.empty());
    EXPECT_TRUE(has(ssd, std::string(" JUL ") + "     0.041" + "    2" + " 13" + "  73." + "  56." + "     8.000" +
                             "    -0.024" + "    2" + "  6" + "  66." + "  53." + "    -6.000" + "       240." +
                             "     10.00"));
    EXPECT_TRUE(has(ssd, " TOT      0.041" + std::string(28, ' ') + "    -0.024" + std::string(28, ' ') + "       240."));
    EXPECT_TRUE(has(ssd, " MAX " + std::string(28, ' ') + "     8.000" + std::string(28, ' ') + "    -6.000" +
                             std::string(11, ' ') + "     10.00"));
    EXPECT_TRUE(has(ssd, " LARGEST DAILY COOLING TOTAL (BTU)          28000."));
    // Day 2's three cooling hours carry unmet cooling (the fixture's word 110).
    EXPECT_TRUE(has(ssd, " HOURS WITH A LOAD NOT MET" + std::string(8, ' ') + std::string(15, ' ') + "3"));
    // SS-A: the building is its one system.
    const auto ssa = pageOf(en, "SS-A System Loads Summary for");
    EXPECT_TRUE(has(ssa, std::string(" JUL ") + "     0.041" + "    2" + " 13" + "  73." + "  56." + "     8.000" +
                             "    -0.024" + "    2" + "  6" + "  66." + "  53." + "    -6.000" + "       240." +
                             "     10.00"));
    EXPECT_TRUE(has(ssa, " MAX " + std::string(28, ' ') + "     8.000" + std::string(28, ' ') + "    -6.000" +
                             std::string(11, ' ') + "     10.00"));
    const auto ssg = pageOf(en, "SS-G Zone Loads Summary for");
    ASSERT_FALSE(ssg.empty());
    EXPECT_TRUE(has(ssg, std::string(" JUL ") + "     0.025" + "    2" + " 13" + "  73." + "  56." + "     4.800" +
                             "    -0.012" + "    2" + "  6" + "  66." + "  53." + "    -3.000" + "        12." +
                             "      0.50"));
    EXPECT_TRUE(has(ssg, " TOT      0.025" + std::string(28, ' ') + "    -0.012" + std::string(28, ' ') + "        12."));
    EXPECT_TRUE(has(ssg, " MAX " + std::string(28, ' ') + "     4.800" + std::string(28, ' ') + "    -3.000" +
                             std::string(11, ' ') + "      0.50"));
    // Metric: MBtu and kBtu/h x 0.29307107 (0.041 -> 0.012, 8 -> 2.345,
    // -0.024 -> -0.007, -6 -> -1.758); 73 F -> 22.8 C, 56 -> 13.3, 66 -> 18.9,
    // 53 -> 11.7.
    const auto metric = twoDayListing(1);
    const auto si = pageOf(metric, "SS-D Building HVAC Load Summary");
    // The zone: 0.0246 MBtu -> 0.007 MWh, 4.8 kBtu/h -> 1.407 kW, -0.012 ->
    // -0.004, -3.0 -> -0.879.
    EXPECT_TRUE(has(pageOf(metric, "SS-G Zone Loads Summary for"),
                    std::string(" JUL ") + "     0.007" + "    2" + " 13" + "  23." + "  13." + "     1.407" + "    -0.004" +
                        "    2" + "  6" + "  19." + "  12." + "    -0.879" + "        12." + "      0.50"));
    EXPECT_TRUE(has(si, std::string(" JUL ") + "     0.012" + "    2" + " 13" + "  23." + "  13." + "     2.345" +
                            "    -0.007" + "    2" + "  6" + "  19." + "  12." + "    -1.758" + "       240." +
                            "     10.00"));
}

// SS-C: 10 cooling hours, 9 heating, none with both, 29 with neither;
// cooling and heating available all 48 hours; the fan on (at 1.0) 24
// hours; no night cycling or alternate mode; 24 - 10 = 14 fan-on hours
// without a load. At the cooling peak no heating and 10 kWh.
TEST(BooksPages, TwoDayLoadHours) {
    const auto ssc = pageOf(twoDayListing(0), "SS-C System Load Hours for");
    ASSERT_FALSE(ssc.empty());
    const std::string counts = "    10     9     0    29    48    48    24     0     0    14";
    EXPECT_TRUE(has(ssc, " JUL " + counts + "     0.000" + "       10."));
    EXPECT_TRUE(has(ssc, " TOT " + counts));
    // The whole page, its captions each ending in the last position of the
    // column under it; the heating load at the peak converts (0 either way).
    const std::vector<std::string> page = {
        " " + rep("-", 129),  // the rule under the page's head
        "",
        std::string(6, ' ') + "HOURS HOURS  BOTH FLOAT  HEAT  COOL   FAN  NITE  ALT- FLOAT   HEAT AT   ELEC AT",
        std::string(6, ' ') + " COOL  HEAT" + std::string(13, ' ') + "AVAIL AVAIL    ON CYCLE  MODE   FAN COOL PEAK COOL PEAK",
        " MONTH" + std::string(54, ' ') + "   ON (KBTU/HR)     (KWH)",
        " " + rep("-", 84),
        " JUL " + counts + "     0.000" + "       10.",
        std::string(6, ' ') + rep("-", 60),
        " TOT " + counts,
    };
    for (int units : {0, 1}) {
        SCOPED_TRACE(units ? "metric" : "English");
        const auto whole = bodyOf(twoDayListing(units), "SS-C System Load Hours for");
        EXPECT_EQ(whole, page);
    }
}

// SS-E, the building's twin of SS-C, as a whole page: with one system the
// building's counts are the system's (10 cooling hours, 9 heating, none
// with both, 29 floating, heating and cooling available all 48 hours, the
// fan on all the hour 24, no night cycling or alternate mode, 14 floating
// hours with the fan on); day 2's three cooling hours with unmet cooling are
// the hours with a load not met; the month's cooling peak hour (JUL 2 13 h)
// used 10 kWh. Nothing on it converts, so the metric page is the same.
TEST(BooksPages, TwoDayBuildingLoadHoursPage) {
    const std::string counts = "    10     9     0    29    48    48    24     0     0    14";
    const std::vector<std::string> page = {
        " " + rep("-", 129),  // the rule under the page's head
        "",
        std::string(6, ' ') + "HOURS HOURS  BOTH FLOAT  HEAT  COOL   FAN  NITE  ALT- FLOAT  LOAD NOT   ELEC AT",
        std::string(6, ' ') + " COOL  HEAT" + std::string(13, ' ') + "AVAIL AVAIL    ON CYCLE  MODE   FAN       MET COOL PEAK",
        " MONTH" + std::string(54, ' ') + "   ON     HOURS     (KWH)",
        " " + rep("-", 84),
        " JUL " + counts + "         3" + "       10.",
        std::string(6, ' ') + rep("-", 60),
        " TOT " + counts,
    };
    for (int units : {0, 1}) {
        SCOPED_TRACE(units ? "metric" : "English");
        const auto sse = bodyOf(twoDayListing(units), "SS-E Building HVAC Load Hours");
        EXPECT_EQ(sse, page);
    }
}

// SS-J: the peak cooling day is JUL 2 (8000 at 13 h), the peak heating day
// JUL 2 (-6000 at 6 h), the largest daily cooling total JUL 1 (28000). The
// hour lines: day 2's cooling with its marks (cooling hours with a positive
// mark word, 12-14), the sensible ratio 0.8 q / (q + 1) = 0.80, day 2's
// heating, day 1's cooling; the last lines the largest total, the largest
// cooling and heating, and the design ratios: 2000 ft2 / (8000 / 12000) =
// 3000.0 ft2/ton, 8000 / 2000 = 4.00 and -6000 / 2000 = -3.00 Btu/h ft2,
// 1000 / 2000 = 0.500 cfm/ft2, 0.2 x 1000 / 10 = 20.00 cfm a person.
TEST(BooksPages, TwoDayPeakDaysAndProfile) {
    const auto ssj = pageOf(twoDayListing(0), "SS-J Peak Heating and Cooling for");
    ASSERT_FALSE(ssj.empty());
    EXPECT_TRUE(has(ssj, " PEAK COOLING DAY JUL   2   PEAK HEATING DAY JUL   2   LARGEST DAILY COOLING JUL   1"));
    //                 h  cool-day load  mark ratio  db   wb     heat-day load db wb          largest-day load mark ratio db wb
    EXPECT_TRUE(has(ssj, std::string("  6") + "     0.000" + "    " + " 0.00" + "  66." + "  53." + " " + "   -6.000" +
                             "  66." + "  53." + std::string(5, ' ') + "    0.000" + "    " + " 0.00" + "  66." + "  53."));
    EXPECT_TRUE(has(ssj, std::string(" 13") + "     8.000" + " *  " + " 0.80" + "  73." + "  56." + " " + "    0.000" +
                             "  73." + "  56." + std::string(5, ' ') + "    4.000" + "    " + " 0.80" + "  73." + "  56."));
    EXPECT_TRUE(has(ssj, std::string(" 16") + "     0.000" + "    " + " 0.00" + "  76." + "  58." + " " + "    0.000" +
                             "  76." + "  58." + std::string(5, ' ') + "    7.000" + "    " + " 0.80" + "  76." + "  58."));
    EXPECT_TRUE(has(ssj, " LARGEST DAILY COOLING TOTAL (KBTU)      28.000"));
    EXPECT_TRUE(has(ssj, " MAX     8.000" + std::string(19, ' ') + "   -6.000"));
    EXPECT_TRUE(has(ssj, " SYSTEM TYPE VAVS               AREA/TON    3000.0   PEAK COOL/AREA     4.00   PEAK HEAT/AREA    -3.00"));
    EXPECT_TRUE(has(ssj, " FLOW/AREA   0.500   OUTSIDE AIR/PERSON    20.00   AT COOL PEAK     0.250   AT HEAT PEAK     0.250"));
    // Metric: 8 kBtu/h -> 2.345 kW, 4 -> 1.172, -6 -> -1.758; 73 F -> 22.8 C,
    // 56 F -> 13.3 C.
    const auto si = pageOf(twoDayListing(1), "SS-J Peak Heating and Cooling for");
    EXPECT_TRUE(has(si, std::string(" 13") + "     2.345" + " *  " + " 0.80" + "  23." + "  13." + " " + "    0.000" +
                            "  23." + "  13." + std::string(5, ' ') + "    1.172" + "    " + " 0.80" + "  23." + "  13."));
    EXPECT_TRUE(has(si, " MAX     2.345" + std::string(19, ' ') + "   -1.758"));
}

// SS-K: the zones at 74 F in the 24 fan hours (all 10 cooling hours among
// them) and 70 F in the others (all 9 heating hours): mean 72.0; outdoor
// 60 + h averages 72.5 over the day, and over the fan hours 7-18 and the
// others alike: outdoor less zone 0.5, -1.5 and 2.5. Heating degree-days:
// the heating hours' 70 - (60 + h), 9 + 8 + 7 on day 1 and 9 + 8 + ... + 4
// on day 2, 63 / 24 = 2.6; |outdoor - zone| over each day 38 (fan hours)
// + 39 + 69 (the others), 292 / 24 = 12.2; the outdoor humidity ratio
// 0.009 less the supply's 0.008 and 0.012: -0.00100.
TEST(BooksPages, TwoDaySpaceTemperatures) {
    const auto ssk = pageOf(twoDayListing(0), "SS-K Space Temperature Summary for");
    ASSERT_FALSE(ssk.empty());
    const std::string means = "     72.0     74.0     70.0     74.0     70.0      0.5     -1.5      2.5      2.6     12.2  -0.00100";
    EXPECT_TRUE(has(ssk, " JUL " + means));
    EXPECT_TRUE(has(ssk, " YR  " + means));
    // Metric: temperatures (F - 32) x 5/9 (72 -> 22.2, 74 -> 23.3, 70 ->
    // 21.1), differences and degree-days x 5/9 (0.5 -> 0.3, -1.5 -> -0.8,
    // 2.5 -> 1.4, 63 / 24 -> 1.5, 292 / 24 -> 6.8); the humidity ratio as it is.
    const auto si = pageOf(twoDayListing(1), "SS-K Space Temperature Summary for");
    const std::string smeans = "     22.2     23.3     21.1     23.3     21.1      0.3     -0.8      1.4      1.5      6.8  -0.00100";
    EXPECT_TRUE(has(si, " JUL " + smeans));
    EXPECT_TRUE(has(si, " YR  " + smeans));
}

// SS-N: the 24 fan-on hours at 74 F; day 1's supply humidity ratio 0.008 is
// 44.9 % relative humidity at 29.92 inHg, day 2's 0.012 is 66.9 % (worked
// from the saturation pressure of water at 74 F, 0.4288 psia): hours 7-18
// count once in 40-49 and once in 60-69.
TEST(BooksPages, TwoDayHumidityBins) {
    const auto ssn = pageOf(twoDayListing(0), "SS-N Relative Humidity Summary for");
    ASSERT_FALSE(ssn.empty());
    const std::string none = rep("  0", 24) + "      0";
    const std::string fanHours = rep("  0", 6) + rep("  1", 12) + rep("  0", 6) + "     12";
    EXPECT_TRUE(has(ssn, " 90-100  " + none));
    EXPECT_TRUE(has(ssn, " 70-79   " + none));
    EXPECT_TRUE(has(ssn, " 60-69   " + fanHours));
    EXPECT_TRUE(has(ssn, " 50-59   " + none));
    EXPECT_TRUE(has(ssn, " 40-49   " + fanHours));
    EXPECT_TRUE(has(ssn, " 0-09    " + none));
    // Counts only: the metric page is the same.
    const auto si = pageOf(twoDayListing(1), "SS-N Relative Humidity Summary for");
    EXPECT_TRUE(has(si, " 60-69   " + fanHours));
    EXPECT_TRUE(has(si, " 40-49   " + fanHours));
    EXPECT_TRUE(has(si, " 90-100  " + none));
}

// SV-A of a VAVS system with a supply and a return fan and two zones, the
// second with a baseboard (its line carries the 20th value): the design
// words set here, printed through the report step. The derived values by
// hand: sensible ratio 27000 / 36000 = 0.750, the fans' temperature rise
// 0.6 x 2.5 = 1.5 F and 0.2 x 2.5 = 0.5 F, the return fan's mechanical
// efficiency 0.5 x 1.1111112 = 0.556, the zones' sensible ratios 15000 /
// 20000 = 0.750 and 9000 / 12000 = 0.750.
TEST(BooksPages, SvaSystemFanAndZoneLines) {
    using books_test::Books;
    namespace ar = engine::airrec;
    Books b;
    auto& rs = b.rs;
    auto& aa = rs.aa;
    setName(rs, Books::kSys, "SYS-1");
    setName(rs, Books::kZone, "ZONE-A");
    setName(rs, Books::kZone + 400, "ZONE-B");
    rs.sim.report.setI(report::entry(1, 2), 1);
    rs.sys.miscd.setR(miscd_air::kPressureRatio, 0.975f);
    rs.sys.miscd.setR(miscd_air::kCons3, 2.5f);
    auto S = [&](int n, float v) { aa.setR(Books::kSys + n, v); };
    auto SI = [&](int n, std::int32_t v) { aa.setI(Books::kSys + n, v); };
    S(927, 2000.0f);
    S(928, 10.0f);
    S(76, 0.2f);
    S(195, 36000.0f);
    S(200, 27000.0f);
    S(214, -48000.0f);
    S(197, 0.35f);
    S(216, 0.0f);
    S(74, 1000.0f);
    S(895, 1.0f);
    S(103, 0.75f);
    S(100, 0.6f);
    S(99, 2.5f);
    S(102, 0.53f);
    S(101, 0.589f);
    SI(105, 0);  // blow-through
    SI(98, 1);   // variable speed
    S(110, 1.1f);
    S(111, 0.3f);
    S(75, 900.0f);
    S(109, 0.25f);
    S(107, 0.2f);
    S(106, 1.0f);
    S(108, 0.5f);
    SI(141, 0);
    SI(142, 0);
    const float zone[2][8] = {{600.0f, 0.3f, 120.0f, 20000.0f, 15000.0f, 25000.0f, -30000.0f, 5000.0f},
                              {400.0f, 0.4f, 80.0f, 12000.0f, 9000.0f, 14000.0f, -16000.0f, 2000.0f}};
    for (int j = 0; j < 2; ++j) {
        const std::int64_t e = Books::kZis + 600 * j;
        int k = 0;
        for (int n : {7, 243, 8, 11, 242, 14, 12, 13}) aa.setR(e + n, zone[j][k++]);
    }
    aa.setR(Books::kZone + 400 + ar::zone::kBaseboard, -4000.0f);
    const auto dir = freshDir("sva_page");
    openUnformatted(rs, rs.unitOf(files::kReport), dir / "data.srp", fortio::Status::Replace);
    SVA(rs);
    rs.io.close(rs.unitOf(files::kReport));
    RunFixture f;
    std::vector<Words> all{runHeader(0, 2), {I(4), I(0), I(4), I(38), I(1)}};
    for (const Words& r : readRecords(dir / "data.srp")) all.push_back(r);
    std::filesystem::remove_all(dir);
    writeRecords(f.dir / "R.srp", all);
    const std::string bytes = slurp(f.dir / "R.srp");
    int outcome = -1;
    const auto sva = pageOf(printBytes(bytes, 0, outcome), "SV-A System Design Parameters for");
    EXPECT_EQ(outcome, 0);
    ASSERT_FALSE(sva.empty());
    // Metric: cfm x 0.4719474 (L/s), F of difference x 5/9, kBtu/h x
    // 0.29307107 (kW): 1000 -> 472., 1.5 -> 0.8, 36 -> 10.551, -48 ->
    // -14.067; the zone's 600 -> 283., 120 -> 57., 20 -> 5.861, 25 -> 7.327,
    // -30 -> -8.792, 5 -> 1.465; ZONE-B's baseboard -4 -> -1.172.
    const auto si = pageOf(printBytes(bytes, 1, outcome), "SV-A System Design Parameters for");
    EXPECT_EQ(outcome, 0);
    EXPECT_TRUE(has(si, std::string(" VAVS    ") + "     0.975" + "     2000." + "   10." + "    0.200" + "   10.551" +
                            "     0.750" + "  -14.067" + "    0.350" + "    0.000" + "       0.000"));
    EXPECT_TRUE(has(si, std::string(" SUPPLY  ") + "      472." + "  1.000" + "   0.750" + "     0.8" + "    2.50" +
                            "  0.530" + "  0.589" + "    BLOW-THRU" + "    SPEED" + "  1.10" + "  0.30"));
    EXPECT_TRUE(has(si, " ZONE-A" + std::string(26, ' ') + "     283." + "       0." + "  0.000" + " 0.30" + "      57." +
                            "     5.861" + "    0.750" + "     7.327" + "     -8.792" + "      1.465" + "    1."));
    EXPECT_TRUE(has(si, " ZONE-B" + std::string(26, ' ') + "     189." + "       0." + "  0.000" + " 0.40" + "      38." +
                            "     3.517" + "    0.750" + "     4.103" + "     -4.689" + "      0.586" + "    1." +
                            "    -1.172"));
    // (T2,2A4,F10.3,F10.0,F6.0,F9.3,F9.3,F10.3,F9.3,2F9.3,F12.3)
    EXPECT_TRUE(has(sva, std::string(" VAVS    ") + "     0.975" + "     2000." + "   10." + "    0.200" + "   36.000" +
                             "     0.750" + "  -48.000" + "    0.350" + "    0.000" + "       0.000"));
    // (T2,2A4,F10.0,F7.3,F8.3,F8.1,F8.2,F7.3,F7.3,1X,3A4,1X,2A4,2F6.2)
    EXPECT_TRUE(has(sva, std::string(" SUPPLY  ") + "     1000." + "  1.000" + "   0.750" + "     1.5" + "    2.50" +
                             "  0.530" + "  0.589" + "    BLOW-THRU" + "    SPEED" + "  1.10" + "  0.30"));
    EXPECT_TRUE(has(sva, std::string(" RETURN  ") + "      900." + "  1.000" + "   0.250" + "     0.5" + "    1.00" +
                             "  0.500" + "  0.556" + "       RETURN" + " CONSTANT" + "  1.10" + "  0.30"));
    // (T2,8A4,F9.0,F9.0,F7.3,F5.2,F9.0,F10.3,F9.3,F10.3,F11.3,F11.3,F6.0,F10.3)
    EXPECT_TRUE(has(sva, " ZONE-A" + std::string(26, ' ') + "     600." + "       0." + "  0.000" + " 0.30" + "     120." +
                             "    20.000" + "    0.750" + "    25.000" + "    -30.000" + "      5.000" + "    1."));
    EXPECT_TRUE(has(sva, " ZONE-B" + std::string(26, ' ') + "     400." + "       0." + "  0.000" + " 0.40" + "      80." +
                             "    12.000" + "    0.750" + "    14.000" + "    -16.000" + "      2.000" + "    1." +
                             "    -4.000"));
    // Each caption ends in its value's last column.
    auto lineWith = [&](const std::string& t) {
        for (const std::string& l : sva)
            if (l.find(t) != std::string::npos) return l;
        return std::string();
    };
    struct Edge {
        const char* captionLine;  // a text of the caption line
        const char* caption;
        const char* valueLine;    // a text of the value line
        const char* value;
    };
    const Edge edges[] = {
        {"FACTOR", "AREA", "VAVS", "2000."},        {"FACTOR", "PEOPLE", "VAVS", "10."},
        {"FACTOR", "AIR RATIO", "VAVS", "0.200"},  {"FACTOR", "CAPACITY", "VAVS", "36.000"},
        {"FACTOR", "(SHR)", "VAVS", "0.750"},      {"FACTOR", "SUPP HEAT", "VAVS", "0.350    0.000       0.000"},
        {"RATIO  ", "(KW)", "SUPPLY", "0.750"},     {"RATIO  ", "(F)", "SUPPLY", "1.5"},
        {"RATIO  ", "(IN H2O)", "SUPPLY", "2.50"},  {"DELTA-T", "PLACEMENT", "SUPPLY", "BLOW-THRU"},
        {"DELTA-T", "CONTROL", "SUPPLY", "SPEED"},  {"DELTA-T", "MIN", "SUPPLY", "0.30"},
        {"EXHAUST", "SENSIBLE", "ZONE-A", "0.750"}, {"EXHAUST", "EXTRACT", "ZONE-A", "25.000"},
        {"EXHAUST", "HEATING", "ZONE-A", "-30.000"}, {"EXHAUST", "ADDITION", "ZONE-A", "5.000"},
        {"MULT", "MULT", "ZONE-A", "    1."},      {"EXHAUST", "BASEBRD", "ZONE-B", "-4.000"},
    };
    for (const Edge& e : edges) {
        const std::string c = lineWith(e.captionLine), v = lineWith(e.valueLine);
        const auto ce = c.find(e.caption), ve = v.rfind(e.value);
        ASSERT_NE(ce, std::string::npos) << e.caption;
        ASSERT_NE(ve, std::string::npos) << e.value;
        EXPECT_EQ(ce + std::strlen(e.caption), ve + std::strlen(e.value)) << e.caption << "\n" << c << "\n" << v;
    }
}

// The two-day report file cut inside its last record, cut in the middle,
// or with a line record whose count word claims more values than the
// record holds: the report step ends with its message, nothing printed as
// NaN and no crash.
TEST(BooksPages, DamagedTwoDayReportFileEndsTheStepWithAMessage) {
    const std::vector<Words> recs = twoDayRecords();
    const std::string good = bytesOf(recs);
    std::vector<Words> longer = recs;
    for (Words& r : longer)
        if (r.size() > 5 && r[2].i() == 1 && r[3].i() == 3) {  // the first month line
            r[0] = I(r[0].i() + 400);
            break;
        }
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut in the last record", good.substr(0, good.size() - 6)},
        {"cut in the middle", good.substr(0, good.size() / 2 + 3)},
        {"count word beyond the record", bytesOf(longer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int outcome = 0;
        const auto l = printBytes(c.bytes, 0, outcome);
        EXPECT_EQ(outcome, 1);
        bool message = false;
        for (const std::string& s : l) {
            message = message || s.find("Report generator") != std::string::npos;
            EXPECT_EQ(s.find("NaN"), std::string::npos) << s;
            EXPECT_EQ(s.find("nan"), std::string::npos) << s;
        }
        EXPECT_TRUE(message);
    }
}
