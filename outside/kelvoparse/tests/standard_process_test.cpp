// PROCESS-LOAD records of the plant section: every keyword on the word the
// engine's process-load routines read, the kind and loop service from TYPE,
// the loop, schedule and meter numbers, and the refused kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/plt/process.h"
#include "engine/plt/words.h"
#include "engine/sys/records.h"
#include "standard_plant_process.h"
#include "standard_support.h"

namespace {

namespace pl = engine::plantwords::procload;
namespace pw = engine::plantwords;

struct Written {
    kelvoparse::StandardFile file;
    std::vector<std::vector<std::int32_t>> plant;
    int readErrors = 0;
    std::string messages;
};

Written write(const std::string& body) {
    Written w;
    const std::string text = stdtest::replaceAll(stdtest::boxText(), "END ..", body + "\nEND ..");
    const auto dir = stdtest::freshDir("process");
    std::ofstream(dir / "p.inp", std::ios::binary) << text;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto model = cindrel::ReadModel(stdtest::dictionary(), (dir / "p.inp").string(), o, &r);
    if (!model) throw std::runtime_error("the input did not read");
    w.readErrors = r.errors;
    for (int i = 0; i < model->NumErrors(); ++i) w.messages += std::string(model->ErrorStruct(i)->message, 200) + "\n";
    w.file = kelvoparse::BuildStandardFile(*model);
    const std::size_t first = static_cast<std::size_t>(w.file.hvacFirst - 1 + 17);
    if (w.file.records.size() >= first + 61)
        w.plant.assign(w.file.records.begin() + static_cast<long>(first),
                       w.file.records.begin() + static_cast<long>(first + 61));
    stdtest::fs::remove_all(dir);
    return w;
}

float real(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

std::vector<std::int32_t> processRecord(const Written& w, int i) {
    const auto& b = w.plant[2 * pw::kind::kProcessLoad - 1];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * pl::kLength, b.begin() + i * pl::kLength);
}

const char* kLoads = R"(
"E1" = ELEC-METER TYPE = UTILITY ..
"E2" = ELEC-METER TYPE = UTILITY ..
"P1" = PUMP ..
"L1" = CIRCULATION-LOOP TYPE = HW ..
"D1" = CIRCULATION-LOOP TYPE = DHW LOOP-PUMP = "P1" ..
"C1" = CIRCULATION-LOOP TYPE = CHW ..
"Q1" = PROCESS-LOAD TYPE = PROCESS-HW CIRCULATION-LOOP = "L1" DESIGN-LOAD = 0.25 DESIGN-DT = 20
   DESIGN-SUPPLY-T = 170 PROCESS-T = 130 PROCESS-T-SLOPE = 15 PROCESS-HEAD = 8 PROCESS-SCH = "Occ"
   BALANCE-VALVE = AUTOMATIC MULTIPLIER = 3 CONV-FRAC = 0.3 RAD-FRAC = 0.2 LAT-FRAC = 0.1
   AUX-KW = 1.5 AUX-SCH = "Occ" ELEC-METER = "E2" AUX-CONV-FRAC = 0.5 AUX-RAD-FRAC = 0.25
   AUX-LAT-FRAC = 0.05 REPORT-PS-H = YES ..
"Q2" = PROCESS-LOAD TYPE = DOM-HOT-WATER CIRCULATION-LOOP = "D1" PROCESS-FLOW = 2 RECIRC-FLOW = 0.5
   RECIRC-HEAD = 6 PROCESS-T = 110 ..
"Q3" = PROCESS-LOAD TYPE = PROCESS-CHW CIRCULATION-LOOP = "C1" DESIGN-LOAD = 0.1 DESIGN-DT = 10 ..
)";

TEST(StandardProcess, KeywordsLandOnTheWordsTheProcessLoadReads) {
    const Written w = write(kLoads);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok());
    const auto& fin = w.plant.back();
    EXPECT_EQ(fin[2 + 37 + 30 + pw::kind::kProcessLoad - 1], 3);
    EXPECT_EQ(fin[2 + 37 + 60 + pw::kind::kProcessLoad - 1], pl::kLength);
    const auto q = processRecord(w, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.data()), 2), "Q1");
    EXPECT_EQ(q[pl::kKind], pl::kFluid);
    EXPECT_EQ(q[pl::kLoopService], 1);
    EXPECT_EQ(q[pl::kLoop], 1);
    EXPECT_GT(q[pl::kSchedule], 0);
    EXPECT_EQ(q[pl::kAuxSchedule], q[pl::kSchedule]);
    EXPECT_EQ(q[pl::kAuxMode], 4);
    EXPECT_EQ(q[pl::kMeter], 2);
    EXPECT_EQ(q[pl::kFlowLimitMode], 2);
    EXPECT_EQ(q[pl::kValveType], 2);
    EXPECT_EQ(q[pl::kHxType], 1);
    EXPECT_EQ(q[pl::kReportPsH], 1);
    struct Real {
        int word;
        float value;
    };
    const Real reals[] = {{pl::kDesignLoad, 250000.0f}, {pl::kDesignDt, 20.0f},   {pl::kDesignSupplyTemp, 170.0f},
                          {pl::kProcessTemp, 130.0f},   {pl::kProcessTempSlope, 15.0f}, {pl::kHead1, 8.0f},
                          {pl::kMultiplier, 3.0f},      {pl::kConvFrac, 0.3f},    {pl::kRadFrac, 0.2f},
                          {pl::kLatFrac, 0.1f},         {pl::kAuxKw, 1.5f},       {pl::kAuxConvFrac, 0.5f},
                          {pl::kAuxRadFrac, 0.25f},     {pl::kAuxLatFrac, 0.05f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(q[static_cast<std::size_t>(r.word)]), r.value) << r.word;
    for (int k = pl::kPrev; k < pl::kLength; ++k) EXPECT_EQ(q[static_cast<std::size_t>(k)], 0) << k;
    // DHW: the use flow, the recirculation bypass, the use temperature.
    const auto d = processRecord(w, 2);
    EXPECT_EQ(d[pl::kKind], pl::kDhw);
    EXPECT_EQ(d[pl::kLoop], 2);
    EXPECT_FLOAT_EQ(real(d[pl::kDesignLoad]), 2.0f);
    EXPECT_FLOAT_EQ(real(d[pl::kRecircFlow]), 0.5f);
    EXPECT_FLOAT_EQ(real(d[pl::kHead3]), 6.0f);
    EXPECT_FLOAT_EQ(real(d[pl::kProcessTemp]), 110.0f);
    EXPECT_FLOAT_EQ(real(d[pl::kMultiplier]), 1.0f);
    EXPECT_EQ(d[pl::kMeter], 1);
    EXPECT_EQ(d[pl::kAuxMode], 1);
    // Chilled-water service.
    const auto c = processRecord(w, 3);
    EXPECT_EQ(c[pl::kKind], pl::kFluid);
    EXPECT_EQ(c[pl::kLoopService], 3);
    EXPECT_EQ(c[pl::kLoop], 3);
    EXPECT_FLOAT_EQ(real(c[pl::kDesignLoad]), 100000.0f);
    EXPECT_FLOAT_EQ(real(c[pl::kDesignSupplyTemp]), 44.0f);
}

TEST(StandardProcess, RefusedInput) {
    struct Case {
        const char* body;
        const char* keyword;
    };
    const Case cases[] = {
        {R"("L1" = CIRCULATION-LOOP TYPE = HW ..
"Q1" = PROCESS-LOAD TYPE = PROCESS-HW CIRCULATION-LOOP = "L1" DESIGN-LOAD = 0.25 ..)", "DESIGN-DT"},
        {R"("L1" = CIRCULATION-LOOP TYPE = CHW ..
"Q1" = PROCESS-LOAD TYPE = PROCESS-REFG CIRCULATION-LOOP = "L1" ..)", "TYPE"},
    };
    for (const Case& c : cases) {
        const Written w = write(c.body);
        ASSERT_EQ(w.readErrors, 0) << w.messages;
        int named = 0;
        for (const auto& e : w.file.errors)
            if (e.keyword == c.keyword) ++named;
        EXPECT_EQ(named, 1) << c.keyword;
    }
}

}  // namespace
