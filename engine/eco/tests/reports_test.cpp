// The economics report file of a small run, read back by an independent
// Python reader, by the result-file reader library and by the report step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "eco_fixture.h"
#include "../common.h"
#include "engine/report.h"
#include "yieldset/yieldset.h"

namespace engine::eco::test {
namespace {

// A value the results file takes as a 32-bit INTEGER word: rounded as
// before, and beyond the word's range its end (2.64e9 Btu of a year's gas
// overflowed the conversion).
TEST(EconomicsWords, WholeNumbersSaturateAtTheWordsRange) {
    EXPECT_EQ(nearest(2.4f), 2);
    EXPECT_EQ(nearest(2.5f), 3);
    EXPECT_EQ(rounded(0.9f), 1);
    EXPECT_EQ(rounded(2.85f), 2);
    EXPECT_EQ(nearest(2.64e9f), 2147483647);
    EXPECT_EQ(nearest(-3.0e9f), -2147483647 - 1);
    EXPECT_EQ(nearest(std::nanf("")), 0);
}

std::string sh(const std::string& cmd, int& rc) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    rc = ::pclose(p);
    return out;
}

// The REAL value that follows `prefix` on the reader's line starting so.
float realAfter(const std::vector<std::string>& l, const std::string& prefix) {
    for (const auto& s : l)
        if (s.rfind(prefix + " r:", 0) == 0) return std::stof(s.substr(prefix.size() + 3));
    return -1.0e30f;
}

std::string binDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// FLAT-ELEC: meters EM1 (10 an hour), EM2 and EM3 (1 an hour), 0.10 a unit,
// a 15-minute demand. BLOCK-GAS: GAS1 (5 an hour), two yearly block charges
// (1000 at 0.50 then 0.40; everything at 0.01), a kind-1 ratchet, a daily
// demand.
Input fixture(bool metric) {
    Input in;
    in.metric = metric;
    in.meters = {{"EM1 MAIN"}, {"EM2 AUX"}, {"EM3 AUX"}, {"GAS1 MAIN", 4, 1.0f, 27, 28}};
    in.hourly = [](int k, int, int, int) { return k == 0 ? 10.0f : (k == 3 ? 5.0f : 1.0f); };
    Record e = rate("FLAT-ELEC", 3);
    e.i(ur::kMeters, 1).i(ur::kMeters + 1, 2).i(ur::kMeters + 2, 3).r(ur::kEnergyPrice, 0.10f).r(ur::kDemandInterval, 15.0f);
    Record g = rate("BLOCK-GAS", 4);
    g.i(ur::kMeters, 4).i(ur::kBlockCharges, 1).i(ur::kBlockCharges + 1, 2).i(ur::kRatchets, 1).r(ur::kDemandInterval, 120.0f);
    in.rates = {e, g};
    Record a = blockCharge("GAS-TIERS");
    a.i(bc::blockKind(1), 1).r(bc::size(1, 1), 1000).r(bc::size(1, 2), 1.0e6f).r(bc::price(1, 1), 0.5f).r(bc::price(1, 2), 0.4f);
    Record b = blockCharge("GAS-ADDER");
    b.i(bc::blockKind(1), 1).r(bc::size(1, 1), 1.0e6f).r(bc::price(1, 1), 0.01f);
    in.blocks = {a, b};
    in.ratchets = {ratchet("GAS-RATCHET", 1.0f, 1.0f)};
    in.params = {parameters(5.0f, 0.0f, 0.0f, 10.0f)};
    for (int k : {1, 16, 17, 18, 19, 20, 21}) in.reports[static_cast<std::size_t>(k)] = 1;
    in.area1 = 1000.0f;
    in.area2 = 500.0f;
    return in;
}

// Yearly bills worked out by hand. FLAT-ELEC: 12 x 8760 x 0.10 = 10512.
// BLOCK-GAS, month m with E = 120 d: 500 + 0.40 (E - 1000) + 0.01 E; over
// the year 12 x 100 + 0.41 x 43800 = 19158.
constexpr float kElecYear = 10512.0f, kGasYear = 19158.0f;

TEST(Reports, IndependentReaderDecodesTheFile) {
    EcoRun run;
    run.run(fixture(false));
    ASSERT_EQ(run.status, 0);
    ASSERT_NEAR(run.rateR(1, ur::kYearTotal), kElecYear, 0.05f);
    ASSERT_NEAR(run.rateR(2, ur::kYearTotal), kGasYear, 0.05f);
    int rc = 0;
    const std::string out = sh(std::string(ECO_PYTHON) + " " + ECO_ERP_READER + " " + (run.dir / "R.erp").string(), rc);
    ASSERT_EQ(rc, 0) << out;
    const auto l = lines(out);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), "OK") << out;
    EXPECT_EQ(l[0], "HEADER 4 12/17/2026_04:50:00_ECON_RUN 7 ECONOMICS_FIXTURE 1");
    // Directory: EV-A, ES-A ... ES-D, then per rate ES-E and (with block
    // charges or ratchets) ES-F.
    const std::vector<std::string> dir = {"DIR 1 13", "DIR 2 14", "DIR 3 15", "DIR 4 16", "DIR 5 17", "DIR 6 18", "DIR 7 18", "DIR 8 19"};
    for (std::size_t k = 0; k < dir.size(); ++k) EXPECT_EQ(l[1 + k], dir[k]);
    EXPECT_NE(l[9].rfind("DATA 1 1 4 r:5 i:0 i:0 r:10", 0), std::string::npos) << l[9];
    EXPECT_TRUE(listed(l, "DATA 1 5 0")) << "no component or equipment records";
    EXPECT_TRUE(listed(l, "DATA 3 3 0"));
    EXPECT_TRUE(listed(l, "TITLE 6 ES-E Summary of Utility-Rate:       FLAT-ELEC" + std::string(23 + 12, ' ')));
    EXPECT_TRUE(listed(l, "TITLE 7 ES-E Summary of Utility-Rate:       BLOCK-GAS"));
    EXPECT_TRUE(listed(l, "TITLE 8 ES-F Block-Charges and Ratchets for BLOCK-GAS"));
    // A rate with three meters: one further-meters line, the third code and a blank.
    EXPECT_TRUE(listed(l, "DATA 5 3 2 t:EM3_ t:____"));
    // The sum of the bills, and per area (COSTS 200 = 1000, 201 = 500).
    EXPECT_NEAR(realAfter(l, "DATA 5 4 1"), 29670.0f, 0.1f);
    EXPECT_NEAR(realAfter(l, "DATA 5 5 1"), 29.67f, 0.001f);
    EXPECT_NEAR(realAfter(l, "DATA 5 6 1"), 59.34f, 0.001f);
    // Demand interval: 15 minutes printed as 15, 120 as 24.
    EXPECT_TRUE(listed(l, "DATA 6 1 8 t:ELEC t:TRIC t:ITY_ t:____ i:15"));
    EXPECT_TRUE(listed(l, "DATA 7 1 8 t:NATU t:RAL- t:GAS_ t:____ i:24"));
    // January of FLAT-ELEC: 8928 units, 892.80 rounded to 893.
    EXPECT_TRUE(listed(l, "DATA 6 11 14 t:JAN_ i:8928 i:8928"));
    // Two yearly blocks bill twice the rate's energy: the excess line.
    EXPECT_TRUE(listed(l, "DATA 8 13 0"));
    EXPECT_FALSE(listed(l, "DATA 8 14 0"));
    EXPECT_TRUE(listed(l, "DATA 8 16 22 t:GAS- t:RATC t:HET_"));
    for (int id = 1; id <= 8; ++id) EXPECT_TRUE(listed(l, "END " + std::to_string(id))) << id;
}

// Component and equipment records in the input echo and the life-cycle
// report: ROOF (2 x (100 + 50) first cost, 10 a year for 10 years at 0 %
// discount and escalation: 200 recurring) and a CHILLER from the design
// file (first costs 1000 and 500, multiplier 1.0).
TEST(Reports, ComponentAndEquipmentLines) {
    Input in = fixture(false);
    Record roof(cc::kWords, "ROOF");
    setText(roof.w.data() + cc::kDescription, 4, "INSULATION");
    roof.r(cc::kQuantity, 2).r(cc::kMaterial, 100).r(cc::kLabor, 50).r(cc::kYearly, 10);
    in.components = {roof};
    Record ch(mc::kDesignWords, "CHILLER");
    ch.r(mc::kFirst1, 1000).r(mc::kFirst2, 500);
    in.equipment = {ch};
    in.params = {parameters(0.0f, 0.0f, 0.0f, 10.0f)};
    in.params[0].r(ba::kEquipmentMultiplier, 1.0f);
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    int rc = 0;
    const auto l = lines(sh(std::string(ECO_PYTHON) + " " + ECO_ERP_READER + " " + (run.dir / "R.erp").string(), rc));
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(l.back(), "OK");
    // Echo of the input (written before the costs): name (16 characters),
    // quantity 2, description, replacement life 0, material, labour, yearly
    // cost, the periodic words.
    EXPECT_TRUE(listed(l, "DATA 1 3 17 t:ROOF t:____ t:____ t:____ r:2 t:INSU t:LATI t:ON__ t:____ i:0 r:100 r:50 r:10 i:0 i:0 i:0 i:0"))
        << "component echo";
    EXPECT_TRUE(listed(l, "DATA 1 4 17 t:CHIL t:LER_ t:____ t:____ r:1 t:EQUI t:PMEN t:T___ t:____ i:0 r:1000 r:500"));
    EXPECT_FALSE(listed(l, "DATA 1 5 0"));
    // Life cycle: first 300, replacement 0, recurring 10 x 20 = 200; total 500; first + replacement 300.
    EXPECT_TRUE(listed(l, "DATA 3 2 13 t:ROOF t:____ t:____ t:____ t:____ t:____ t:____ t:____ r:300 i:0 r:200 r:500 r:300"));
    EXPECT_TRUE(listed(l, "DATA 3 5 13 t:CHIL t:LER_ t:____ t:____ t:____ t:____ t:____ t:____ r:1500 i:0 i:0 r:1500 r:1500"));
    EXPECT_TRUE(listed(l, "DATA 3 4 5 r:1800 i:0 r:200 r:2000 r:1800"));
    EXPECT_FALSE(listed(l, "DATA 3 3 0"));
}

TEST(Reports, ResultReaderFindsTheEconomicsIdentifiers) {
    EcoRun run;
    run.run(fixture(false));
    ASSERT_EQ(run.status, 0);
    const std::string list = binDir() + "/";
    const std::string project = (run.dir / "R").string();
    float v[12] = {};
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), 3002001, v, 1, "", ""), 1);
    EXPECT_NEAR(v[0], kElecYear + kGasYear, 0.1f);
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), 3002012, v, 1, "", "BLOCK-GAS"), 1);
    EXPECT_NEAR(v[0], kGasYear, 0.1f);
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), 3005013, v, 1, "FLAT-ELEC", ""), 1);
    EXPECT_FLOAT_EQ(v[0], 10512.0f);
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), 3005032, v, 12, "FLAT-ELEC", ""), 12);
    EXPECT_FLOAT_EQ(v[0], 893.0f);   // 8928 x 0.10 = 892.80
    EXPECT_FLOAT_EQ(v[1], 806.0f);   // 8064 x 0.10 = 806.40
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), 3005001, v, 1, "FLAT-ELEC", ""), 1);
    EXPECT_FLOAT_EQ(v[0], 105120.0f);
    EXPECT_EQ(KvR_GetSingleResult(list.c_str(), project.c_str(), 3001010, v, 1, "", ""), 1);
    EXPECT_FLOAT_EQ(v[0], 10.0f);  // project life
}

// The report step prints the economics reports from the file.
std::vector<std::string> printed(bool metric) {
    EcoRun run;
    run.run(fixture(metric));
    EXPECT_EQ(run.status, 0);
    auto& rs = run.rs;
    rs.io.close(rs.unitOf(files::kListing));
    fortio::OpenOptions l;
    l.file = (run.dir / "R.RPT").string();
    l.status = fortio::Status::Replace;
    l.crlf = false;
    rs.io.open(rs.unitOf(files::kListing), l);
    fortio::OpenOptions o;
    o.status = fortio::Status::Old;
    o.form = fortio::Form::Unformatted;
    o.file = (run.dir / "R.erp").string();
    rs.io.open(rs.unitOf(files::kReport), o);
    o.file = binDir() + "/HDRFIL.BIN";
    rs.io.open(rs.unitOf(files::kReportLibrary), o);
    rs.aa.clearAll();
    rs.sim.iax.setI(iax::kTop, 0);
    EXPECT_EQ(runGuarded(rs, [&] { RPTGEN(rs); }), 0);
    rs.io.close(rs.unitOf(files::kListing));
    return lines(slurp(run.dir / "R.RPT"));
}

TEST(Reports, ReportStepPrintsEnglishAndMetric) {
    for (bool metric : {false, true}) {
        const auto p = printed(metric);
        ASSERT_FALSE(p.empty()) << metric;
        // ES-E of FLAT-ELEC, January: (T2,A4,T8,2I9,2F10.1,7I10,F9.4,I8).
        std::string jan = std::string(" JAN   ") + "     8928" + "     8928" + "      12.0" + "      12.0" + "       893";
        for (int k = 0; k < 6; ++k) jan += "         0";
        jan += std::string("   0.1000") + "     893";
        EXPECT_TRUE(listed(p, jan)) << metric;
        EXPECT_TRUE(listed(p, "Utility-Rate Summary")) << metric;
        EXPECT_TRUE(listed(p, "Yearly Cash Flow")) << metric;
        EXPECT_TRUE(listed(p, "ES-F Block-Charges and Ratchets")) << metric;
        EXPECT_TRUE(listed(p, "BLOCK-CHARGE GAS-TIERS")) << metric;
        EXPECT_TRUE(listed(p, metric ? "KWH-M" : "KWH     ")) << metric;
        EXPECT_TRUE(listed(p, "TOTAL OF THE YEARLY BILLS ($)")) << metric;
    }
}

}  // namespace
}  // namespace engine::eco::test
