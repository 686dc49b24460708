// Reading and validating the economics input: the standard-file part, the
// design-file section, the meters file, defaults, warnings and errors.
#include <gtest/gtest.h>

#include "eco_fixture.h"
#include "platform/msgbox.h"

namespace engine::eco::test {
namespace {

// One unit of energy in every hour, so a price of 1 bills 8760 for the year.
Input oneMeter() {
    Input in;
    in.meters = {{"EM1", 3}};
    in.hourly = [](int, int, int, int) { return 1.0f; };
    return in;
}

// Text and caption must both match exactly, and in the same box.
bool boxed(const platform::ScopedMessageBoxCapture& c, const std::string& text, const std::string& caption) {
    for (const auto& r : c.requests())
        if (r.text == text && r.caption == caption) return true;
    return false;
}

// The input is otherwise valid, so only the marker can be the cause. Skipping counts as success:
// status 0, no box and no listing line. The report file exists with size 0 because write() creates
// it.
TEST(Input, OtherMarkerSkipsEconomicsSilently) {
    Input in = oneMeter();
    Record r = rate("FLAT", 3);
    r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f);
    in.rates = {r};
    in.marker = 123455;
    platform::ScopedMessageBoxCapture boxes;
    EcoRun run;
    run.run(in);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_TRUE(run.listing().empty());
    EXPECT_EQ(std::filesystem::file_size(run.dir / "R.erp"), 0u);
}

// Mode 0 writes 213 of the 427 words announced for the rates, which are block 2. In mode 1 the
// file ends after block 3, so the header of block 4 is not there. Both must end with status 1 and
// the same box.
TEST(Input, TruncatedOrMissingBlocksStopTheSection) {
    for (int mode = 0; mode < 2; ++mode) {
        Input in = oneMeter();
        Record r = rate("FLAT", 3);
        r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f);
        in.rates = {r};
        if (mode == 0) in.truncateBlock = 2;
        else in.endAfterBlock = 3;
        platform::ScopedMessageBoxCapture boxes;
        EcoRun run;
        run.run(in);
        EXPECT_EQ(run.rs.status(), 1) << mode;
        EXPECT_TRUE(boxed(boxes, "Errors reading ECONOMICS standard file - ABORTING", "ECON Errors")) << mode;
        EXPECT_TRUE(listed(run.listing(), "R.STD")) << "the message names the file";
    }
}

// Mode 0 cuts the header itself. In mode 1 the header announces two meters and only one record
// follows. The box speaks of the standard file in both cases, so the listing is the place that
// tells which file was at fault.
TEST(Input, CutDesignFileStopsTheSectionNamingTheFile) {
    for (int mode = 0; mode < 2; ++mode) {
        Input in = oneMeter();
        in.meters.push_back({"EM2", 3});
        Record r = rate("FLAT", 3);
        r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f);
        in.rates = {r};
        if (mode == 0) in.designHeaderWords = 100;
        else in.designMeterRecords = 1;
        platform::ScopedMessageBoxCapture boxes;
        EcoRun run;
        run.run(in);
        EXPECT_EQ(run.rs.status(), 1) << mode;
        EXPECT_TRUE(boxed(boxes, "Errors reading ECONOMICS standard file - ABORTING", "ECON Errors")) << mode;
        const auto l = run.listing();
        EXPECT_TRUE(listed(l, "R.DSN")) << mode;
        // The word counts are checked only for the cut header; with a missing meter record the
        // header is complete.
        if (mode == 0) { EXPECT_TRUE(listed(l, "holds 100 words; 343 expected")); }
    }
}

// Selecting the dump must not disturb the run, so the status is checked before the text.
TEST(Input, DumpSelectionPrintsThePointersAndTheWords) {
    Input in = oneMeter();
    Record r = rate("FLAT", 3);
    r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f);
    in.rates = {r};
    in.reports[rpt::kDump] = 1;
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    const auto l = run.listing();
    EXPECT_TRUE(listed(l, " Dump of ECONOMICS pointers"));
    // The search includes the blanks, so a changed column width fails here as well as a changed
    // name.
    EXPECT_TRUE(listed(l, "     IUR   NUR   LUR   IBC   NBC   LBC   IRA   NRA   LRA"));
    // One rate from word 1 (no schedules): IUR 1, 427 words; the empty
    // block-charge and ratchet groups start after it.
    EXPECT_TRUE(listed(l, "      1     1   427   428     0   304   428     0    39"));
    EXPECT_TRUE(listed(l, "     IMC   NMC   LMC"));
    EXPECT_TRUE(listed(l, "AA BEFORE DSNFIL"));
    EXPECT_TRUE(listed(l, "AA ARRAY"));
    EXPECT_TRUE(listed(l, "AA after DEFCHK"));
    EXPECT_TRUE(listed(l, "UTRATE CALCULATIONS"));
}

// A wrong length in the closing record is reported but does not stop the run.
TEST(Input, LengthMismatchWarnsAndRunsOn) {
    Input in = oneMeter();
    Record r = rate("FLAT", 3);
    r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f);
    in.rates = {r};
    in.lengthAdjust = 5;
    EcoRun run;
    run.run(in);
    EXPECT_EQ(run.status, 0);
    const auto l = run.listing();
    EXPECT_TRUE(listed(l, std::string(14, ' ') + "Vetra and READSS do not agree on the length of the"));
    // One rate record: 427 words; the writer said 432.
    EXPECT_TRUE(listed(l, std::string(14, ' ') + "Vetra LEN=    432 READSE IEND=    427"));
    // The full bill of 8760 hours at price 1 shows that the rate was still calculated after the
    // warning.
    EXPECT_NEAR(run.rateR(1, ur::kYearTotal), 8760.0f, 0.01f);
}

// The rate is of type 4 and names no meters, and the only meter is of type 3, so the search by
// type finds nothing. Both the check and the caller that reads the file show a box.
TEST(Input, RateWithoutMatchingMetersGivesBothBoxesAndNoBills) {
    Input in = oneMeter();
    in.rates = {rate("GASRATE", 4)};
    in.rates[0].r(ur::kEnergyPrice, 1.0f);
    in.reports[rpt::kRate] = 1;
    platform::ScopedMessageBoxCapture boxes;
    EcoRun run;
    run.run(in);
    EXPECT_EQ(run.rs.status(), 1);
    const auto l = run.listing();
    // The name is padded to 32 characters before the text goes on, which accounts for the long
    // gap.
    EXPECT_TRUE(listed(l, std::string(14, ' ') + "UTILITY-RATE: GASRATE                          has no meters"));
    EXPECT_TRUE(listed(l, std::string(14, ' ') + "specified, but no meters were found that match the"));
    EXPECT_TRUE(boxed(boxes, "DEFCHK errors - ABORTING", "DEFCHK Errors"));
    EXPECT_TRUE(boxed(boxes, "Errors reading ECONOMICS standard file - ABORTING", "ECON Errors"));
    // Price and meter values are not zero, so a total of 0 shows that no bill was made. The report
    // file is empty although a report was selected.
    EXPECT_FLOAT_EQ(run.rateR(1, ur::kYearTotal), 0.0f);
    EXPECT_EQ(std::filesystem::file_size(run.dir / "R.erp"), 0u);
}

// The standard and design files are complete here; the fault appears only when the daily records
// are read, so the box carries a different text and caption.
TEST(Input, MetersFileEndingEarly) {
    Input in = oneMeter();
    Record r = rate("FLAT", 3);
    r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f);
    in.rates = {r};
    in.days365 = 100;
    platform::ScopedMessageBoxCapture boxes;
    EcoRun run;
    run.run(in);
    EXPECT_EQ(run.rs.status(), 1);
    EXPECT_TRUE(listed(run.listing(), std::string(14, ' ') + "Errors generated when reading daily ECONOMICS file"));
    EXPECT_TRUE(boxed(boxes, "Error reading HVAC hourly meters file - ABORTING", "PLTPRO Errors"));
}

TEST(Input, DefaultPriceAndMixedFuelWarnings) {
    Input in;
    // The meters are numbered 1 to 4 in this order; SUB1 has the fuel type of GAS1 but hangs under
    // EM1.
    in.meters = {{"EM1", 3}, {"GAS1", 4}, {"OIL1", 6}, {"SUB1", 4, 1.0f, 27, 28, 1}};
    in.hourly = [](int, int, int, int) { return 1.0f; };
    // No price is set, so this rate is the one that must fall back on the default.
    Record def = rate("DEFPRICE", 3);
    def.i(ur::kMeters, 1);
    Record any = rate("ANYFUEL", 4);  // no list: meters of types 4-10 that are not sub-meters
    any.r(ur::kEnergyPrice, 1.0f);
    Record listedFuel = rate("LISTED", 4);
    // OIL1 is put first and GAS1 second, so the type taken from the first meter differs from the 4
    // given to the rate.
    listedFuel.i(ur::kMeters, 3).i(ur::kMeters + 1, 2).r(ur::kEnergyPrice, 1.0f);
    in.rates = {def, any, listedFuel};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    const auto l = run.listing();
    const std::string pad13(13, ' ');
    EXPECT_TRUE(listed(l, pad13 + "NO ENERGY COSTS, DEMAND COSTS, OR BLOCK-CHARGES HAVE BEEN DEFINED "));
    EXPECT_TRUE(listed(l, pad13 + "FOR UTILITY-RATE DEFPRICE"));
    EXPECT_TRUE(listed(l, pad13 + "DEFAULT OF $ 0.07 PER KWH      ASSUMED."));
    // 8760 x 0.07 = 613.20 for the year.
    EXPECT_NEAR(run.rateR(1, ur::kYearTotal), 8760.0f * 0.07f, 0.01f);
    // ANYFUEL picks GAS1 and OIL1 (not the sub-meter) and takes type 4.
    EXPECT_EQ(run.rateI(2, ur::kMeterCount), 2);
    EXPECT_EQ(run.rateI(2, ur::kType), 4);
    // LISTED takes its first meter's type (6); GAS1 is of another type.
    EXPECT_EQ(run.rateI(3, ur::kType), 6);
    // DEFPRICE has only EM1 and adds nothing. ANYFUEL is warned about OIL1, and LISTED about GAS1.
    int mixed = 0;
    for (const auto& s : l)
        if (s.find("has meters for") != std::string::npos) ++mixed;
    EXPECT_EQ(mixed, 2);  // one per rate, each naming one other-fuel meter
}

TEST(Input, TouLinkThatIsNotABlockChargeIsAnError) {
    Input in = oneMeter();
    Record r = rate("TOU", 3);
    r.i(ur::kMeters, 1).i(ur::kBlockCharges, 1);
    in.rates = {r};
    Record b = blockCharge("BADLINK");
    // The link is written as a raw pointer, past the conversion that Input::links would get.
    // Address 5 lies inside the rate, which takes words 1 to 427, while the only block charge
    // starts at 428.
    b.i(bc::blockKind(1), 1).r(bc::size(1, 1), 100).r(bc::price(1, 1), 1).i(bc::kTouLinks, 5);
    in.blocks = {b};
    platform::ScopedMessageBoxCapture boxes;
    EcoRun run;
    run.run(in);
    EXPECT_EQ(run.rs.status(), 1);
    EXPECT_TRUE(listed(run.listing(), "BLOCK-CHARGE BADLINK"));
    EXPECT_TRUE(boxed(boxes, "DEFCHK errors - ABORTING", "DEFCHK Errors"));
}

// The rate names no meters, so it gathers them by type and finds more than its list can hold. The
// run goes on with a message instead of failing.
TEST(Input, TypedRateFindingThirtyMetersKeepsTwentyFive) {
    Input in;
    for (int k = 1; k <= 30; ++k) in.meters.push_back({"E" + std::to_string(k), 3});
    in.hourly = [](int, int, int, int) { return 1.0f; };
    Record r = rate("ALLELEC", 3);
    r.r(ur::kEnergyPrice, 1.0f);
    in.rates = {r};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.rateI(1, ur::kMeterCount), 25);
    // The billing days behind the list are untouched.
    EXPECT_EQ(run.rateI(1, ur::billingDay(1)), 31);
    // 25 x 8760 = 219000; the five meters left out are not billed.
    EXPECT_NEAR(run.rateR(1, ur::kYearTotal), 25.0f * 8760.0f, 0.5f);
    EXPECT_TRUE(listed(run.listing(), "UTILITY-RATE: ALLELEC                          matches 30 meters;"));
}

// Ratchets are counted over all lists of a rate together, and the limit is 20 different ones.
TEST(Input, TwentyOneDistinctRatchetsAreAnError) {
    Input in = oneMeter();
    Record r = rate("MANY", 3);
    r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f);
    // Ratchets 1 to 15 go in the first list and 16 to 21 in the second, with no repeats, so the
    // count is 21.
    for (int k = 0; k < 15; ++k) r.i(ur::kRatchets + k, k + 1);
    for (int k = 0; k < 6; ++k) r.i(ur::kMinRatchets + k, 16 + k);
    in.rates = {r};
    for (int k = 1; k <= 21; ++k) in.ratchets.push_back(ratchet("RA" + std::to_string(k), 1.0f, 1.0f));
    platform::ScopedMessageBoxCapture boxes;
    EcoRun run;
    run.run(in);
    EXPECT_EQ(run.rs.status(), 1);
    EXPECT_TRUE(listed(run.listing(), "uses 21 different ratchets;"));
    // Twenty: accepted, and a ratchet named twice and in a block charge is
    // listed once.
    Input ok = oneMeter();
    Record s = rate("TWENTY", 3);
    s.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f).i(ur::kBlockCharges, 1);
    for (int k = 0; k < 15; ++k) s.i(ur::kRatchets + k, k + 1);
    for (int k = 0; k < 5; ++k) s.i(ur::kMinRatchets + k, 16 + k);
    // Ratchet 1 is already in the first list, so this entry must not raise the count.
    s.i(ur::kMinRatchets + 5, 1);
    ok.rates = {s};
    Record b = blockCharge("BLK");
    // The price of 0 keeps the block out of the bill. Its ratchets 2 and 20 are both named by the
    // rate too, so the rate still counts 20 while the block has its own count of 2.
    b.i(bc::blockKind(1), 1).r(bc::size(1, 1), 1.0e6f).r(bc::price(1, 1), 0.0f).i(bc::kRatchets, 2).i(bc::kRatchets + 1, 20);
    ok.blocks = {b};
    for (int k = 1; k <= 20; ++k) ok.ratchets.push_back(ratchet("RA" + std::to_string(k), 1.0f, 1.0f));
    EcoRun run2;
    run2.run(ok);
    EXPECT_EQ(run2.status, 0);
    EXPECT_EQ(run2.rateI(1, ur::kDistinctCount), 20);
    EXPECT_EQ(run2.blockI(1, bc::kRatchetCount), 2);
    EXPECT_EQ(run2.blockI(1, bc::kKind1), 1);
}

TEST(Input, ListGapIsClosedWithAWarning) {
    Input in = oneMeter();
    Record r = rate("GAPPY", 3);
    // The second place in the list stays 0, and that is the gap.
    r.i(ur::kMeters, 1).i(ur::kBlockCharges, 1).i(ur::kBlockCharges + 2, 2);
    in.rates = {r};
    Record a = blockCharge("A");
    // A size of 1.0e6 is far above the largest month, 31 x 24 = 744, so all energy falls in the
    // first block at one price.
    a.i(bc::blockKind(1), 1).r(bc::size(1, 1), 1.0e6f).r(bc::price(1, 1), 0.5f);
    Record b = blockCharge("B");
    b.i(bc::blockKind(1), 1).r(bc::size(1, 1), 1.0e6f).r(bc::price(1, 1), 0.25f);
    in.blocks = {a, b};
    EcoRun run;
    run.run(in);
    ASSERT_EQ(run.status, 0);
    // Block B moved up into the gap. Had the list ended at the 0, the count would be 1 and the
    // bill 4380 instead of 6570.
    EXPECT_EQ(run.rateI(1, ur::kBlockCount), 2);
    EXPECT_TRUE(listed(run.listing(), "has gaps in its BLOCK-CHARGES list;"));
    // Both blocks bill the whole year: 8760 x (0.5 + 0.25).
    EXPECT_NEAR(run.rateR(1, ur::kYearTotal), 8760.0f * 0.75f, 0.01f);
}

TEST(Input, DemandIntervalSteps) {
    struct Case {
        float minutes;
        std::int32_t steps;
        float perHour;
        bool warned;
    };
    // The steps are 5 minutes long and parts of a step are dropped: 7 minutes give 1 step and 15
    // give 3. Only 3 minutes, less than one step, is raised to 1 with a warning. The intervals per
    // hour follow from the steps, 12 / 3 = 4 for 15 minutes.
    const Case cases[] = {{3.0f, 1, 12.0f, true}, {7.0f, 1, 12.0f, false}, {15.0f, 3, 4.0f, false}, {60.0f, 12, 1.0f, false}};
    for (const auto& c : cases) {
        Input in = oneMeter();
        Record r = rate("WINDOW", 3);
        r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f).r(ur::kDemandInterval, c.minutes);
        in.rates = {r};
        EcoRun run;
        run.run(in);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.rateI(1, ur::kSteps), c.steps) << c.minutes;
        EXPECT_FLOAT_EQ(run.rateR(1, ur::kIntervalsPerHour), c.perHour) << c.minutes;
        // Comparing with the expected flag also proves that the warning is absent in the other
        // cases.
        EXPECT_EQ(listed(run.listing(), "5 minutes are used."), c.warned) << c.minutes;
    }
}

TEST(Input, ReportStepFlag) {
    struct Case {
        int report, verify;
        std::int32_t flag;
    };
    // Report 20 asks for the step; with report 15 only reports 1-14 count.
    const Case cases[] = {{20, 0, 1}, {20, 1, 0}, {1, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        Input in = oneMeter();
        Record r = rate("FLAT", 3);
        r.i(ur::kMeters, 1).r(ur::kEnergyPrice, 1.0f);
        in.rates = {r};
        // Report 0 stands for no selection and has no place in the list.
        if (c.report) in.reports[static_cast<std::size_t>(c.report)] = 1;
        in.reports[rpt::kVerifyOnly] = c.verify;
        EcoRun run;
        run.run(in);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.rs.sim.ctrl.i(ctrl::kReportFlag), c.flag) << c.report << " " << c.verify;
        // None of these selections asks for hourly output, so this flag stays 0 in every case.
        EXPECT_EQ(run.rs.sim.ctrl.i(ctrl::kHourlyFlag), 0);
    }
}

}  // namespace
}  // namespace engine::eco::test
