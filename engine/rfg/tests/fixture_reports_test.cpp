// The display fixture's reports: the PS-H and PS-I statistics sum the
// fixture's and coil's words over the hours of a rig run, the PS-H design
// records (every further attachment a data line) print through the report
// step, and the hourly-report block holds the words its items name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/report.h"
#include "fixture_rig.h"
#include "hourly_print.h"
#include "ps_h_pages.h"
#include "rig_common.h"

namespace engine {
namespace {

using namespace coiltest;
namespace nw = rfgwords::node;

// The every-load fixture with electric defrost started by frost, its
// electric, moisture and defrost-heater nodes real framework nodes, PS-H
// and PS-I asked for.
class FixtureReports : public FixtureHour {
protected:
    std::int32_t en = 0, mn = 0, dfn = 0;
    void ready() {
        rs.aa.setI(f + fw::kDefrostType, 1);
        rs.aa.setI(f + fw::kFansOffInDefrost, 1);
        rs.aa.setI(f + fw::kDefrostTermination, 1);
        rs.aa.setI(f + fw::kDefrostInitiation, 2);
        set(f, fw::kDefrostMinutes, 30.0f);
        set(f, fw::kDefrostsPerDay, 4.0f);
        set(f, fw::kDefrostRise, 10.0f);
        set(f, fw::kDefrostInfFactor, 1.0f);
        set(f, fw::kDefrostHeatFixed, 2000.0f);
        set(f, fw::kFrostLimitFixed, 0.5f);
        prepare();
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / kBtuPerKw);
        en = NEWNODE(rs, f, f, f, 0, 11, 2, 0, 1.0f);
        mn = NEWNODE(rs, f, f, f, 0, 32, 2, 0, 1.0f);
        dfn = NEWNODE(rs, f, c, c, 0, 11, 2, 0, 1.0f);
        rs.aa.setI(f + fw::kElecMeter, en);
        rs.aa.setI(f + fw::kMoist1, mn);
        rs.aa.setI(c + cw::kDefrostNode, dfn);
        rs.aa.setI(f + fw::kReportFlag, 1);
        rs.sim.report.setI(report::entry(23, 3), 1);
        rs.sim.report.setI(report::entry(24, 3), 1);
        REFGFIXTURE_DISPLAY(rs, 50, f);
        ASSERT_EQ(rs.status(), 0);
    }
    void at(int h) {
        rs.sim.time.setI(time_::kMonth, 1);
        rs.sim.time.setI(time_::kDay, 1 + h / 24);
        rs.sim.time.setI(time_::kScheduleHour, 1 + h % 24);
    }
};

// Each column of the four pages sums its word over the hours (positive
// parts where the page takes them) and peaks at its largest hour.
TEST_F(FixtureReports, PageColumnsSumTheWordsOverTheHours) {
    ready();
    struct Page {
        int word, base, count;
    };
    const Page pages[] = {{fw::kReport134, rph::kStat2, 3}, {fw::kReport142, rpi::kStat2, 6},
                          {fw::kReport135, rpi::kStat2, 11}, {fw::kReport136, rpi::kStat2, 6}};
    for (const Page& p : pages) ASSERT_GT(rs.aa.i(f + p.word), 0) << p.word;
    EXPECT_EQ(rs.aa.i(rs.aa.i(f + fw::kReport134) + rph::kNumStat2), 3);
    EXPECT_EQ(rs.aa.i(rs.aa.i(f + fw::kReport134) + rph::kNumStat5), 1);
    for (const Page& p : pages) {
        if (p.base == rpi::kStat2) {
            EXPECT_EQ(rs.aa.i(rs.aa.i(f + p.word) + rpi::kNumStat2), p.count) << p.word;
        }
    }
    auto pos = [](float v) { return std::max(0.0f, v); };
    // The words each page's columns read, in page order.
    auto values = [&]() {
        const std::int32_t suc = rs.aa.i(c + cw::kSuctionNode);
        return std::vector<std::vector<float>>{
            {R(c, cw::kLoad), R(suc, nw::kFlow), R(en, 15)},
            {R(c, cw::kMelted), R(c, cw::kMeltUsed), R(c, cw::kDefrostEnergyFrost), R(c, cw::kDefrostEnergy),
             R(c, cw::kMeltMinutes), R(c, cw::kDefrostMinutes)},
            {pos(R(f, 238)), pos(R(f, 240)), pos(R(f, 242)), R(f, 231), R(f, 234), R(f, 220), R(f, 222), R(f, 218),
             R(f, 219), pos(R(mn, 14)), pos(R(c, cw::kLoad))},
            {pos(R(f, 239)), pos(R(f, 241)), pos(R(f, 243)), 0.0f, pos(R(dfn, 15)), pos(R(en, 15) + R(dfn, 15))}};
    };
    std::vector<std::vector<double>> sums(4), peaks(4);
    for (int k = 0; k < 4; ++k) {
        sums[k].assign(static_cast<std::size_t>(pages[k].count), 0.0);
        peaks[k].assign(static_cast<std::size_t>(pages[k].count), 0.0);
    }
    int defrostHours = 0;
    for (int h = 0; h < 30; ++h) {
        SCOPED_TRACE(h);
        at(h);
        if (h % 6 == 0) set(c, cw::kFrostEnd, 1.2f);
        hour();
        defrostHours += R(c, cw::kDefrostOn) == 1.0f;
        XFC_STATISTICS(rs, step::kHour);
        const auto v = values();
        for (int k = 0; k < 4; ++k)
            for (std::size_t j = 0; j < v[k].size(); ++j) {
                sums[k][j] += v[k][j];
                if (std::fabs(v[k][j]) > std::fabs(peaks[k][j])) peaks[k][j] = v[k][j];
            }
    }
    ASSERT_GE(defrostHours, 4);
    EXPECT_GT(sums[1][0], 0.0) << "frost was melted";
    EXPECT_GT(sums[3][4], 0.0) << "the defrost heaters ran";
    for (int k = 0; k < 4; ++k) {
        const std::int32_t b = rs.aa.i(f + pages[k].word);
        for (int j = 0; j < pages[k].count; ++j) {
            SCOPED_TRACE(::testing::Message() << "page " << k << " column " << j + 1);
            const std::int32_t s = rs.aa.i(b + pages[k].base + j);
            const double want = sums[k][static_cast<std::size_t>(j)];
            EXPECT_NEAR(R(s, st::t2::kMonthSum), want, 1e-5 * std::fabs(want) + 1e-4);
            EXPECT_NEAR(R(s, st::t2::kMonthPeak), peaks[k][static_cast<std::size_t>(j)],
                        1e-6 * std::fabs(peaks[k][static_cast<std::size_t>(j)]) + 1e-6);
        }
    }
}

// Mode 54: the caption line, the first attachments with the design values
// and one line for each further attachment, every one with record code 1,
// so the report step prints them as lines of the page.
TEST_F(FixtureReports, DesignRecordsPrintThroughTheReportStep) {
    ready();
    // Two meters on the fixture's second side: a first and a further attachment.
    std::int32_t names[2];
    const char* meters[2] = {"STORE-ELECTRIC-METER-OF-THE-SHOP", "CASE-LIGHTING-SUB-METER-OF-SHOP1"};
    for (int k = 0; k < 2; ++k) {
        names[k] = NEWRECORD(rs, 40);
        rs.aa.setTxt(names[k], 8, meters[k]);
        const std::int32_t mnode = NEWNODE(rs, names[k], names[k], names[k], 0, 11, 1, 0, 1.0f);
        const std::int32_t own = k == 0 ? en : NEWNODE(rs, f, f, f, 0, 11, 2, 0, 1.0f);
        rs.aa.setI(own + node::kLink, mnode);
    }
    set(en, 15, 1.25f);
    const auto file = fx.dir / "F.srp";
    rigs::openReport(rs, file);
    rs.sim.report.setI(report::entry(24, 3), 1);
    const std::int32_t key = rs.aa.i(rs.aa.i(f + fw::kReport134) + rph::kKey);
    REFGFIXTURE_DISPLAY(rs, 54, f);
    rs.io.close(rs.unitOf(files::kReport));
    const auto recs = rigs::records(test::slurp(file));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0], (std::vector<std::int32_t>{4, key, 1, 1, 0}));
    ASSERT_EQ(recs[1].size(), 27u);
    EXPECT_EQ((std::vector<std::int32_t>(recs[1].begin(), recs[1].begin() + 5)),
              (std::vector<std::int32_t>{26, key, 1, 2, 22}));
    ASSERT_EQ(recs[2].size(), 21u);
    EXPECT_EQ((std::vector<std::int32_t>(recs[2].begin(), recs[2].begin() + 5)),
              (std::vector<std::int32_t>{20, key, 1, 3, 16}));
    const float design[6] = {R(c, cw::kAirSideQ), R(rs.aa.i(c + cw::kSuctionNode), nw::kFlow), R(en, 15),
                             R(f, fw::kUa1) + R(f, fw::kUa2), R(f, fw::kInfCfm1) + R(f, fw::kInfCfm2),
                             R(f, fw::kProductCap)};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(rigs::asReal(recs[1][21 + k]), design[k]) << k;
    // The same records through the report generator, under the page's title.
    using namespace test::pages;
    std::vector<test::Words> page{selectRec(key, 134), titleRec(key, "PS-H Loads and Energy Usage for ", "DAIRY-CASE")};
    for (const auto& r : recs) {
        test::Words w;
        for (std::size_t k = 1; k < r.size(); ++k) w.push_back(Word::fromI(r[k]));
        page.push_back(rec(w));
    }
    page.push_back(endRec(key));
    const auto p = print(page);
    ASSERT_EQ(p.status, 0);
    auto has = [&](const std::string& s) { return std::find(p.lines.begin(), p.lines.end(), s) != p.lines.end(); };
    EXPECT_TRUE(has(std::string(Line().at(2, "ATTACHED ON THE FIRST SIDE").at(40, "ATTACHED ON THE SECOND SIDE"))));
    EXPECT_TRUE(has(std::string(Line().at(40, meters[0]))));
    EXPECT_TRUE(has(std::string(Line().at(40, meters[1])))) << "the further attachment prints as a line";
    EXPECT_TRUE(has(std::string(Line().at(2, "DESIGN COIL LOAD (BTU/HR)").at(27, test::pages::f("%14.1f", design[0]))
                                    .at(46, "DESIGN REFG FLOW (LB/HR)").at(70, test::pages::f("%12.1f", design[1]))
                                    .at(88, "ELECTRIC INPUT (KW)").at(107, test::pages::f("%10.3f", design[2])))));
}

// The PS-H and case-load PS-I pages of a rig run, written by the report
// step from the fixture's blocks and printed through the report library:
// the year lines carry the year sums of their statistics.
TEST_F(FixtureReports, YearPagesPrintFromTheFixturesBlocks) {
    ready();
    double coil = 0.0, conduction = 0.0;
    for (int h = 0; h < 12; ++h) {
        at(h);
        if (h % 6 == 0) set(c, cw::kFrostEnd, 1.2f);
        hour();
        XFC_STATISTICS(rs, step::kHour);
        coil += R(c, cw::kLoad);
        conduction += R(f, 231);
    }
    XFC_STATISTICS(rs, step::kMonthEnd);
    const auto file = fx.dir / "Y.srp";
    rigs::openReport(rs, file);
    const std::int32_t h134 = rs.aa.i(f + fw::kReport134), i135 = rs.aa.i(f + fw::kReport135);
    REFGFIXTURE_DISPLAY(rs, 52, f);
    for (std::int32_t m : {step::kTitles, step::kYearReport, step::kEndReports}) {
        REPORT_H(rs, m, h134);
        REPORT_I(rs, m, i135);
    }
    rs.io.close(rs.unitOf(files::kReport));
    std::vector<test::Words> page;
    for (const auto& r : rigs::records(test::slurp(file))) {
        test::Words w;
        for (std::size_t k = 1; k < r.size(); ++k) w.push_back(Word::fromI(r[k]));
        if (r.size() > 2 && r[2] == 4 && (r[3] == 142 || r[3] == 136)) continue;  // pages not written here
        page.push_back(test::pages::rec(w));
    }
    const auto p = test::pages::print(page);
    ASSERT_EQ(p.status, 0);
    // Year sums, as the statistics hold them, against the hours summed here.
    const float coilYear = R(rs.aa.i(h134 + rph::kStat2), st::t2::kYearSum);
    const float condYear = R(rs.aa.i(i135 + rpi::kStat2 + 3), st::t2::kYearSum);
    EXPECT_NEAR(coilYear, coil, 1e-5 * coil);
    EXPECT_NEAR(condYear, conduction, 1e-5 * std::fabs(conduction) + 1e-3);
    auto f0 = [](double v, int w) { return test::pages::f(("%" + std::to_string(w - 1) + ".0f").c_str(), v) + "."; };
    bool psh = false, psi = false;
    for (const auto& l : p.lines) {
        if (l.rfind(" YR    SUM", 0) != 0) continue;
        psh = psh || l.substr(29, 14) == f0(coilYear, 14);
        psi = psi || (l.size() >= 59 && l.substr(49, 10) == f0(condYear, 10));
    }
    EXPECT_TRUE(psh) << "the PS-H year line with the coil load";
    EXPECT_TRUE(psi) << "the PS-I year line with the conduction";
}

// Mode 62: the 59 words of the block are the words the items name, and
// the hourly report prints them under the dictionary's titles.
TEST_F(FixtureReports, HourlyBlockHoldsTheWordsItsItemsName) {
    ready();
    const std::int32_t b = NEWRECORD(rs, 60);
    rs.aa.setI(f + fw::kHourlyBlock, b);
    set(b, 59, 123.0f);  // past the block's 59 values: not written
    at(0);
    set(c, cw::kFrostEnd, 1.2f);
    hour();
    REFGFIXTURE_DISPLAY(rs, 62, f);
    std::vector<float> want = {R(rn, 15), R(c, cw::kLoad), R(f, 213)};
    for (int w = 216; w <= 222; ++w) want.push_back(R(f, w));
    for (float v : {R(dn, 17), R(dn, 21), R(rn, 17), R(rn, 21)}) want.push_back(v);
    for (int w = 223; w <= 249; ++w) want.push_back(R(f, w));
    want.push_back(static_cast<float>(rs.aa.i(c + cw::kChokeHours)));
    for (int w = 94; w <= 99; ++w) want.push_back(R(c, w));
    want.push_back(R(c, 102));
    want.push_back(R(c, 103));
    // Straight-line refrigerant: P = 120 + T psia, so Tsat = P - 120.
    want.push_back(R(suc, nw::kPressureLimit) - 120.0f);
    want.push_back(R(c, 123));
    want.push_back(R(c, 124));
    for (int w = 137; w <= 142; ++w) want.push_back(R(c, w));
    ASSERT_EQ(want.size(), 59u);
    for (int k = 0; k < 59; ++k)
        EXPECT_NEAR(R(b, k), want[static_cast<std::size_t>(k)], 1e-4 * std::fabs(want[static_cast<std::size_t>(k)]) + 1e-4)
            << "item " << k + 1;
    EXPECT_FLOAT_EQ(R(b, 59), 123.0f);
    auto cols = test::blockColumns(
        {"COIL AIR LOAD", "COIL LOAD", "REFRIG FRACTION", "INT GAIN REFG", "INT GAIN DEFROST", "DEFROST TO CASE",
         "PHASE COIL MOIST", "PRODUCT HEAT", "PRODUCT LOAD", "PHASE SRC MOIST", "DISCHARGE TEMP", "DISCHARGE HUMRAT",
         "RETURN TEMP", "RETURN HUMRAT", "CASE TEMP", "CASE HUMRAT", "CASE PHASE HEAT", "SURFACE MOISTURE",
         "DEF CASE TEMP", "DEF CASE HUMRAT", "DEF PHASE HEAT", "DEF SURF MOIST", "CONDUCTION", "COND UA ZONE 1",
         "COND UA ZONE 2", "INFIL SENSIBLE", "INFIL LATENT", "INFIL CFM ZONE 1", "INFIL CFM ZONE 2", "LIGHTS TO CASE",
         "LIGHTS KW", "FANS TO CASE", "FANS KW", "SWEAT TO CASE", "SWEAT KW", "PRODUCT T START", "PRODUCT T DEFRST",
         "PRODUCT T END", "SURF WATER START", "SURF WATER DEFR", "SURF WATER END", "CHOKED HOURS", "FROST START",
         "FROST AFTER DEFR", "FROST END", "FROST H START", "FROST H DEFROST", "FROST H END", "EVAP TEMP PASS",
         "EVAP TEMP CTRL", "SUCTION SAT TEMP", "MOIST REMOVED", "DEPOSIT ENTHALPY", "SURF T INLET", "SURF T WET EDGE",
         "SURF T OUTLET", "WET FRACTION", "DEW ENTHALPY", "FROST FRACTION"},
        [&](int k) { return R(b, k - 1); });
    for (auto& col : cols)
        if (col.description.find("HUMRAT") != std::string::npos) col.decimals = 5;
    test::expectHourlyTable(2, 33, cols);
}

}  // namespace
}  // namespace engine
