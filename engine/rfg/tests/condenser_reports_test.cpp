// Condenser reports: the statistics and PS-H block, the design records on
// the report file, the hourly-report block and the connection dump.
#include "condenser_rig.h"
#include "engine/csupport/summaries.h"

namespace engine::condtest {
namespace {

// Fixture with one air-cooled condenser that is set up but not designed. Tests that need design
// values call design() themselves.
class ReportRig : public CondRig {
protected:
    std::int32_t c = 0;
    void SetUp() override {
        // The base builds the refrigerant and the system record s, which setUp() below stores in
        // the condenser.
        CondRig::SetUp();
        c = condenser("AIR-R", cw::kAirCooled,
                      {{cw::kSubcoolRatio, 0.2f}, {cw::kAirPerUa, 4.0f}, {cw::kFanKw, 0.5f}, {cw::kFans, 2},
                       {cw::kOffAirFraction, 0.1f}, {cw::kReportFlag, 1}, {cw::kFanCtrl, 1}});
        setUp({c});
    }
};

TEST_F(ReportRig, DesignRecordsOnTheReportFile) {
    design({c});
    std::int32_t key = 0;
    const auto recs = designRecords(c, key);
    ASSERT_GT(I(c, cw::kReportBlock), 0);
    EXPECT_GT(I(c, cw::kStat10), 0);
    EXPECT_EQ(rs.aa.i(I(c, cw::kReportBlock) + rph::kFormat), 132);
    // Fatal, because the lines below index into both records. Each record's first word counts the
    // words after it: 4 of 5 here, 25 of 26 next.
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs[0], (std::vector<std::int32_t>{4, key, 1, 8, 0}));
    ASSERT_EQ(recs[1].size(), 26u);
    EXPECT_EQ((std::vector<std::int32_t>(recs[1].begin(), recs[1].begin() + 5)),
              (std::vector<std::int32_t>{25, key, 1, 9, 21}));
    // The first attachment: the system the refrigerant nodes hang on.
    EXPECT_EQ(asText(recs[1], 5, 8), padded("SYS"));
    // Rejection per degree F: 1000 x (120 - 43) = 77000 to liquid at 110 F, plus 1000 x 0.3 x 3 F
    // of subcooling (0.2 x 15 F), over 110 - 95 = 15 F.
    EXPECT_NEAR(asReal(recs[1][21]), 77900.0f / 15.0f, 0.05);
    EXPECT_NEAR(asReal(recs[1][22]), 1000.0f, 0.01);
    EXPECT_FLOAT_EQ(asReal(recs[1][23]), 1.0f);
    EXPECT_FLOAT_EQ(asReal(recs[1][24]), 1.0f);
    EXPECT_FLOAT_EQ(asReal(recs[1][25]), 110.0f);
}

TEST_F(ReportRig, NoPageWithoutTheFlagOrTheReport) {
    // SetUp set the flag, but no report file is open here, unlike in designRecords().
    CONDENSERALGS(rs, 50, c);
    EXPECT_EQ(I(c, cw::kReportBlock), 0);
    EXPECT_GT(I(c, cw::kStat10), 0);
}

TEST_F(ReportRig, HourlyBlock) {
    design({c});
    weather(70, 60);
    const std::int32_t b = NEWRECORD(rs, 16);
    rs.aa.setI(c + cw::kHourlyBlock, b);
    // Changes flow and required temperature only, so the entering enthalpy is still the 120 from
    // design().
    solve(c, 800, 95);
    CONDENSERALGS(rs, 62, c);
    const float want[13] = {R(c, cw::kRejection), R(c, cw::kAvailable), 800, R(c, cw::kSetpoint), R(c, cw::kCondT),
                            R(c, cw::kSubcool), kNone, 70, R(c, cw::kPowerFraction), R(c, cw::kFanKwHour), -888,
                            120, R(out(c), nw::kEnthalpy)};
    for (int k = 0; k < 13; ++k) EXPECT_FLOAT_EQ(R(b, k), want[k]) << k;
}

TEST_F(ReportRig, ConnectionDump) {
    CONDENSERALGS(rs, 210, c);
    const auto l = fx.listing();
    std::string heading = " CONDENSERs";
    // Columns line up at 43: 40 + "Jcd" here, 1 + 32 + 10 in the row.
    heading.resize(40, ' ');
    bool head = false, line = false;
    for (const auto& s : l) {
        if (s == heading + "Jcd       Xri       Kro       Xro     HW In    HW Out") head = true;
        if (s.rfind(" " + padded("AIR-R"), 0) == 0) {
            line = true;
            char b[64];
            std::snprintf(b, sizeof b, "%10d%10d%10d%10d%10d%10d", c, ci(), out(c), co(), 0, 0);
            EXPECT_EQ(s, " " + padded("AIR-R") + b);
        }
    }
    EXPECT_TRUE(head);
    EXPECT_TRUE(line);
}

}  // namespace
}  // namespace engine::condtest
