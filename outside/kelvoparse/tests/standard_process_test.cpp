// PROCESS-LOAD records of the plant section: every keyword on the word the
// engine's process-load routines read, the kind and loop service from TYPE,
// the loop, circuit, schedule and meter numbers, and the refused input; and
// the refrigerant-cooled CHILLER records (TYPE = REFG-HX), which hang on the
// same refrigerant circuits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/plt/chiller.h"
#include "engine/plt/process.h"
#include "engine/plt/words.h"
#include "engine/sys/records.h"
#include "standard_plant_process.h"
#include "standard_support.h"

namespace {

namespace pl = engine::plantwords::procload;
namespace pr = engine::plantwords::procrefg;
namespace ch = engine::plantwords::chiller;
namespace pw = engine::plantwords;

// Carries one input through the whole chain. write() fills it by reading the text, building the
// standard file and cutting out the plant's records; the tests then pick single words from plant.
// readErrors counts what the reader rejected, while refusals by the builder sit in file.errors, so
// a test can tell the two stages apart.
struct Written {
    kelvoparse::StandardFile file;
    std::vector<std::vector<std::int32_t>> plant;
    int readErrors = 0;
    std::string messages;
};

// Splices the body into the box model in front of its END line, so a body may name things it does
// not declare itself, such as the schedule "Occ". The text goes through a real file because
// ReadModel takes a path. A model that cannot be read at all throws, which fails the test;
// ordinary read errors are counted and left to the caller.
Written write(const std::string& body) {
    Written w;
    const std::string text = stdtest::replaceAll(stdtest::boxText(), "END ..", body + "\nEND ..");
    const auto dir = stdtest::freshDir("process");
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and closed before ReadModel opens the same path.
    std::ofstream(dir / "p.inp", std::ios::binary) << text;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto model = cindrel::ReadModel(stdtest::dictionary(), (dir / "p.inp").string(), o, &r);
    if (!model) throw std::runtime_error("the input did not read");
    w.readErrors = r.errors;
    for (int i = 0; i < model->NumErrors(); ++i) w.messages += std::string(model->ErrorStruct(i)->message, 200) + "\n";
    w.file = kelvoparse::BuildStandardFile(*model);
    // hvacFirst counts from one, hence the - 1; the plant's records start 17 records after that
    // one. With hvacFirst = 10, first is index 26.
    const std::size_t first = static_cast<std::size_t>(w.file.hvacFirst - 1 + 17);
    // The plant takes 61 records: the block of kind k lies at index 2k - 1, and the last, index
    // 60, holds the counts and lengths per kind. A shorter file leaves plant empty instead of
    // copying past the end.
    if (w.file.records.size() >= first + 61)
        w.plant.assign(w.file.records.begin() + static_cast<long>(first),
                       w.file.records.begin() + static_cast<long>(first + 61));
    stdtest::fs::remove_all(dir);
    return w;
}

// Reinterprets the bits of a word as a float; a cast would convert the integer value instead. The
// word 1065353216 (0x3F800000) gives 1.0. memcpy keeps this within the aliasing rules.
float real(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Cuts record i out of the process-load block, where records of kLength words lie end to end. i
// counts from one, like the numbers in the records: i = 2 takes words kLength to 2 * kLength - 1.
// It must not exceed the number of loads written, since the range is not checked here.
std::vector<std::int32_t> processRecord(const Written& w, int i) {
    const auto& b = w.plant[2 * pw::kind::kProcessLoad - 1];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * pl::kLength, b.begin() + i * pl::kLength);
}

// Order matters here: the tests expect numbers that follow declaration order within a kind, so
// "E2" is meter 2 and "L1", "D1", "C1" are loops 1, 2 and 3. Moving or inserting a line shifts
// those numbers. Q1 sets many keywords, while Q2 and Q3 leave several out to show what is filled
// in.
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
    // The last record keeps one count per kind and, 30 words further on, one record length per
    // kind. Kind 1 would have its count at word 69 and its length at word 99.
    EXPECT_EQ(fin[2 + 37 + 30 + pw::kind::kProcessLoad - 1], 3);
    EXPECT_EQ(fin[2 + 37 + 60 + pw::kind::kProcessLoad - 1], pl::kLength);
    const auto q = processRecord(w, 1);
    // The name is packed as characters into the first words of the record, so the first two bytes
    // are compared as text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.data()), 2), "Q1");
    EXPECT_EQ(q[pl::kKind], pl::kFluid);
    EXPECT_EQ(q[pl::kLoopService], 1);
    EXPECT_EQ(q[pl::kLoop], 1);
    // The schedule's number depends on the box model, so it is only required to be set. AUX-SCH
    // names the same schedule and must therefore give the same number.
    EXPECT_GT(q[pl::kSchedule], 0);
    EXPECT_EQ(q[pl::kAuxSchedule], q[pl::kSchedule]);
    // Q1 gives an AUX-SCH but no AUX-MODE and gets mode 4; Q2 gives neither and gets mode 1.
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
    // DESIGN-LOAD is entered in millions and stored in units: 0.25 becomes 250000. The other
    // values here are stored as entered.
    const Real reals[] = {{pl::kDesignLoad, 250000.0f}, {pl::kDesignDt, 20.0f},   {pl::kDesignSupplyTemp, 170.0f},
                          {pl::kProcessTemp, 130.0f},   {pl::kProcessTempSlope, 15.0f}, {pl::kHead1, 8.0f},
                          {pl::kMultiplier, 3.0f},      {pl::kConvFrac, 0.3f},    {pl::kRadFrac, 0.2f},
                          {pl::kLatFrac, 0.1f},         {pl::kAuxKw, 1.5f},       {pl::kAuxConvFrac, 0.5f},
                          {pl::kAuxRadFrac, 0.25f},     {pl::kAuxLatFrac, 0.05f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(q[static_cast<std::size_t>(r.word)]), r.value) << r.word;
    // The words from kPrev to the end of the record are not input and must be written as zero.
    for (int k = pl::kPrev; k < pl::kLength; ++k) EXPECT_EQ(q[static_cast<std::size_t>(k)], 0) << k;
    // DHW: the use flow, the recirculation bypass, the use temperature.
    const auto d = processRecord(w, 2);
    EXPECT_EQ(d[pl::kKind], pl::kDhw);
    EXPECT_EQ(d[pl::kLoop], 2);
    // For a DHW load this word holds PROCESS-FLOW, and without the factor of a million: 2 stays 2.
    EXPECT_FLOAT_EQ(real(d[pl::kDesignLoad]), 2.0f);
    EXPECT_FLOAT_EQ(real(d[pl::kRecircFlow]), 0.5f);
    // RECIRC-HEAD goes to the third head word, whereas Q1's PROCESS-HEAD goes to the first.
    EXPECT_FLOAT_EQ(real(d[pl::kHead3]), 6.0f);
    EXPECT_FLOAT_EQ(real(d[pl::kProcessTemp]), 110.0f);
    EXPECT_FLOAT_EQ(real(d[pl::kMultiplier]), 1.0f);
    // Q2 names no ELEC-METER and lands on meter 1.
    EXPECT_EQ(d[pl::kMeter], 1);
    EXPECT_EQ(d[pl::kAuxMode], 1);
    // Chilled-water service.
    const auto c = processRecord(w, 3);
    EXPECT_EQ(c[pl::kKind], pl::kFluid);
    EXPECT_EQ(c[pl::kLoopService], 3);
    EXPECT_EQ(c[pl::kLoop], 3);
    EXPECT_FLOAT_EQ(real(c[pl::kDesignLoad]), 100000.0f);
    // Q3 gives no DESIGN-SUPPLY-T, so 44 is a filled-in value, not an echo of the input.
    EXPECT_FLOAT_EQ(real(c[pl::kDesignSupplyTemp]), 44.0f);
}

TEST(StandardProcess, RefusedInput) {
    struct Case {
        const char* body;
        const char* keyword;
    };
    // Each case leaves out one keyword that its load or chiller needs, and names that keyword as
    // the one the error must carry. The second case declares a loop but does not attach the load
    // to it.
    const Case cases[] = {
        {R"("L1" = CIRCULATION-LOOP TYPE = HW ..
"Q1" = PROCESS-LOAD TYPE = PROCESS-HW CIRCULATION-LOOP = "L1" DESIGN-LOAD = 0.25 ..)", "DESIGN-DT"},
        {R"("L1" = CIRCULATION-LOOP TYPE = CHW ..
"Q1" = PROCESS-LOAD TYPE = PROCESS-HW DESIGN-LOAD = 0.25 DESIGN-DT = 20 ..)", "CIRCULATION-LOOP"},
        {R"("R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"Sys" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Liq" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Sys" ..
"Q1" = PROCESS-LOAD TYPE = PROCESS-REFG LIQUID-CKT = "Liq" DESIGN-LOAD = 0.1 ..)", "SUCTION-CKT"},
        {R"("R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"Sys" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Suc" = REFG-CIRCUIT TYPE = SUCTION REFG-SYSTEM = "Sys" ..
"C1" = CIRCULATION-LOOP TYPE = CHW ..
"K1" = CHILLER TYPE = REFG-HX CHW-LOOP = "C1" SUCTION-CKT = "Suc" ..)", "LIQUID-CKT"},
    };
    for (const Case& c : cases) {
        const Written w = write(c.body);
        // The text itself must read cleanly, so that the refusal comes from BuildStandardFile. A
        // failure here ends the test and skips the remaining cases.
        ASSERT_EQ(w.readErrors, 0) << w.messages;
        int named = 0;
        for (const auto& e : w.file.errors)
            if (e.keyword == c.keyword) ++named;
        // Exactly one error may name the keyword: none means the gap was missed, two means it was
        // reported twice. Errors on other keywords are not counted.
        EXPECT_EQ(named, 1) << c.keyword;
    }
}


// The circuits are numbered 1, 2, 3 as declared: "Liq", "Dis", "Suc". "Low" names "Dis" and K1
// names "Gas1" before either is declared, so forward references are exercised too. K1 also carries
// HW-LOOP and FUEL-METER, which a REFG-HX chiller does not use, to provoke warnings; K2 gives
// little beyond its loop and circuits to show the defaults.
const char* kRefrigerated = R"(
"E1" = ELEC-METER TYPE = UTILITY ..
"E2" = ELEC-METER TYPE = UTILITY ..
"P1" = PUMP ..
"C1" = CIRCULATION-LOOP TYPE = CHW ..
"R1" = REFRIGERANT TEMPERATURES = ( 0 100 200 ) PRESSURES = ( 20 120 220 ) ..
"Sys" = REFG-SYSTEM REFRIGERANT = "R1" ..
"Low" = SUCTION-GROUP REFG-SYSTEM = "Sys" DISCHARGE-CKT = "Dis" ..
"Liq" = REFG-CIRCUIT TYPE = LIQUID REFG-SYSTEM = "Sys" ..
"Dis" = REFG-CIRCUIT TYPE = DISCHARGE REFG-SYSTEM = "Sys" ..
"Suc" = REFG-CIRCUIT TYPE = SUCTION SUCTION-GROUP = "Low" ..
"Q1" = PROCESS-LOAD TYPE = PROCESS-REFG LIQUID-CKT = "Liq" SUCTION-CKT = "Suc" DESIGN-LOAD = 0.05
   PROCESS-T = 35 PROCESS-T-SLOPE = 4 PROCESS-SCH = "Occ" DESIGN-EVAP-T = 18 DESIGN-SUPERHT = 6
   LIQUID-DP = 3 SUCTION-DT = 1.5 ELEC-METER = "E2" AUX-KW = 0.5 ..
"K1" = CHILLER TYPE = REFG-HX CHW-LOOP = "C1" CHW-PUMP = "P1" CAPACITY = 0.12 CAPACITY-RATIO = 0.6
   ELEC-INPUT-RATIO = 0.25 ELEC-METER = "E1" AUX-METER = "E2" CHW-HEAD = 12 AUX-KW = 1.5
   AUX-MODE = WHEN-FLOW CHW-DT = 9 MIN-FLOW-RATIO = 0.2 MAX-FLOW-RATIO = 1.4 REFG-CONTROL = 2
   DESIGN-CHW-T = 42 LIQUID-CKT = "Liq" SUCTION-CKT = "Suc" HX-UA = 9000 DESIGN-APPROACH = 7
   DESIGN-SUPERHT = 4 RATED-REFG-FLOW = 1500 LIQUID-DP = 8 SUCTION-DT = 2.5 WATER-RES-FRAC = 0.3
   REFG-RES-FRAC = 0.5 REPORT-PS-H = YES HW-LOOP = "C1" FUEL-METER = "Gas1" ..
"K2" = CHILLER TYPE = REFG-HX CHW-LOOP = "C1" LIQUID-CKT = "Liq" SUCTION-CKT = "Suc" ..
"Gas1" = FUEL-METER TYPE = NATURAL-GAS ..
)";

TEST(StandardProcess, RefrigerationLoadKeywordsLandOnTheirWords) {
    const Written w = write(kRefrigerated);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    // The streamed text is evaluated only when the assertion fails, so front() is not called on
    // the empty error list of a good file.
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto q = processRecord(w, 1);
    EXPECT_EQ(q[pl::kKind], pl::kRefrigeration);
    // This load hangs on refrigerant circuits and names no circulation loop, so its loop service
    // stays 0.
    EXPECT_EQ(q[pl::kLoopService], 0);
    EXPECT_EQ(q[pr::kLiquidCircuit], 1);
    // "Suc" is the third circuit declared; suction and liquid circuits share one numbering.
    EXPECT_EQ(q[pr::kSuctionCircuit], 3);
    EXPECT_GT(q[pl::kSchedule], 0);
    EXPECT_EQ(q[pl::kMeter], 2);
    struct Real {
        int word;
        float value;
    };
    const Real reals[] = {{pl::kDesignLoad, 50000.0f},   {pl::kProcessTemp, 35.0f},    {pl::kProcessTempSlope, 4.0f},
                          {pr::kDesignEvapTemp, 18.0f},  {pr::kDesignSuperheat, 6.0f}, {pr::kLiquidLineDp, 3.0f},
                          {pr::kSuctionLineDt, 1.5f},    {pl::kAuxKw, 0.5f},           {pl::kMultiplier, 1.0f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(q[static_cast<std::size_t>(r.word)]), r.value) << r.word;
    // Nothing of the fluid kinds (word 26 is the liquid circuit here): no valve, no exchanger type.
    for (int k : {pl::kValveType, pl::kHxType}) EXPECT_EQ(q[static_cast<std::size_t>(k)], 0) << k;
}

// Same slicing as processRecord, on the chiller block and with the chiller's record length; i
// again counts from one and must exist.
std::vector<std::int32_t> chillerRecord(const Written& w, int i) {
    const auto& b = w.plant[2 * pw::kind::kSecondaryChiller - 1];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * ch::kLength, b.begin() + i * ch::kLength);
}

TEST(StandardProcess, RefgHxChillerKeywordsLandOnTheirWords) {
    const Written w = write(kRefrigerated);
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << w.file.errors.front().text();
    const auto& fin = w.plant.back();
    EXPECT_EQ(fin[2 + 37 + 30 + pw::kind::kSecondaryChiller - 1], 2);
    EXPECT_EQ(fin[2 + 37 + 60 + pw::kind::kSecondaryChiller - 1], ch::kLength);
    const auto k = chillerRecord(w, 1);
    EXPECT_EQ(k[pw::component::kFamilyCode], ch::kFamilyCode);
    EXPECT_EQ(k[ch::kLoop], 1);
    EXPECT_EQ(k[ch::kGroupNode], 4);
    EXPECT_EQ(k[ch::kPump], 1);
    EXPECT_EQ(k[ch::kElecMeter], 1);
    EXPECT_EQ(k[ch::kAuxMeter], 2);
    EXPECT_EQ(k[ch::kAuxMode], 2);
    EXPECT_EQ(k[ch::kRefgControl], 2);
    EXPECT_EQ(k[ch::kLiquidCircuit], 1);
    EXPECT_EQ(k[ch::kSuctionCircuit], 3);
    EXPECT_EQ(k[ch::kReportPsH], 1);
    struct Real {
        int word;
        float value;
    };
    // CAPACITY is scaled like a design load: 0.12 becomes 120000. The remaining values are stored
    // as entered.
    const Real reals[] = {{ch::kCapacity, 120000.0f},       {ch::kSizingRatio, 0.6f},      {ch::kDesignEir, 0.25f},
                          {ch::kDesignHead, 12.0f},         {ch::kAuxKw, 1.5f},            {ch::kDesignDeltaT, 9.0f},
                          {ch::kMinFlowRatio, 0.2f},        {ch::kMaxFlowRatio, 1.4f},     {ch::kDesignLeavingTemp, 42.0f},
                          {ch::kHxRatedUa, 9000.0f},        {ch::kApproach, 7.0f},         {ch::kDesignSuperheat, 4.0f},
                          {ch::kRatedRefgFlow, 1500.0f},    {ch::kLiquidLineDp, 8.0f},     {ch::kSuctionLineDt, 2.5f},
                          {ch::kHxWaterShare, 0.3f},        {ch::kHxRefgShare, 0.5f}};
    for (const auto& r : reals) EXPECT_FLOAT_EQ(real(k[static_cast<std::size_t>(r.word)]), r.value) << r.word;
    // The defaults: an even share, the loop's supply temperature, control 3.
    const auto d = chillerRecord(w, 2);
    EXPECT_FLOAT_EQ(real(d[ch::kSizingRatio]), 0.0f);
    EXPECT_FLOAT_EQ(real(d[ch::kDesignLeavingTemp]), ch::kLoopSupplyTemp);
    EXPECT_EQ(d[ch::kRefgControl], 3);
    EXPECT_FLOAT_EQ(real(d[ch::kApproach]), 8.0f);
    EXPECT_FLOAT_EQ(real(d[ch::kMaxFlowRatio]), 1.2f);
    // K2 names neither meter; the auxiliary meter then follows the electric meter, where K1 keeps
    // the two apart (1 and 2).
    EXPECT_EQ(d[ch::kAuxMeter], d[ch::kElecMeter]);
    // The keywords of other chiller types are warned of, one line each.
    int warned = 0;
    // Both fragments must occur in the same warning, so lines about K2 do not count. The two
    // expected are for HW-LOOP and FUEL-METER.
    for (const auto& m : w.file.warnings)
        if (m.find("CHILLER \"K1\"") != std::string::npos && m.find("no effect on a REFG-HX chiller") != std::string::npos)
            ++warned;
    EXPECT_EQ(warned, 2);
}

}  // namespace
