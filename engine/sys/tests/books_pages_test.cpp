// Every format of the system-report layouts in the compiled report library
// prints its values without a report-step error, in an English and a metric
// run: one line record per format with the value count the HVAC program
// writes for it.
#include <gtest/gtest.h>

#include <cstdlib>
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
