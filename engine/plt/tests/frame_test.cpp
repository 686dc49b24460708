// The plant component frame: component numbers, the start-up load, the
// previous/next links and the attachment sort, against values worked by hand.
#include <gtest/gtest.h>

#include "engine/messages.h"
#include "platform/msgbox.h"
#include "plant_bench.h"

namespace engine {
namespace {

namespace pw = plantwords;

using test::PlantBench;

// Component numbers count from 1 and records lie end to end, so number n sits at first + 170 * (n
// - 1): n = 3 gives first + 340. Zero and negative numbers quietly return 0, while a number past
// the count also returns 0 but sets status to 1 and raises one message box.
TEST(PlantComponentNumbers, TableOfCases) {
    PlantBench b;
    const std::int32_t first = b.lay(pw::kind::kMeter, 3, 170);
    struct Case { std::int32_t n, expected; int status; };
    const Case cases[] = {{-1, 0, 0}, {0, 0, 0}, {1, first, 0}, {2, first + 170, 0}, {3, first + 340, 0}, {4, 0, 1}};
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the request count to that case alone; status is
        // likewise cleared by hand because it lives in the shared run state.
        platform::ScopedMessageBoxCapture cap;
        b.rs.setStatus(0);
        EXPECT_EQ(JCOMPONENT(b.rs, pw::kind::kMeter, c.n), c.expected) << "n = " << c.n;
        EXPECT_EQ(b.rs.status(), c.status) << "n = " << c.n;
        EXPECT_EQ(cap.requests().size(), c.status ? 1u : 0u);
    }
    const auto l = b.listing();
    // The listing builds up over all six cases, so a count of 1 also shows that -1 and 0 wrote no
    // such message.
    EXPECT_EQ(PlantBench::countContaining(l, "Component number 4 of plant kind 13 is beyond the kind's 3 records."), 1);
}

TEST(PlantStartupLoad, TableOfCases) {
    PlantBench b;
    // The top is read before GETAA asks for its 12 words, which makes q the first word past the
    // old top. The set lambda then writes q + 5 to q + 10, inside that block.
    const std::int32_t q = b.rs.sim.iax.i(iax::kTop) + 1;
    GETAA(b.rs, 12);
    // Word 5 is the reference capacity, word 6 the threshold as a fraction of it, words 7 to 9 the
    // loads of start-up steps one to three, and word 10 the state, where a negative value is the
    // step number negated.
    auto set = [&](float ref, float threshold, std::int32_t state) {
        b.rs.aa.setR(q + 5, ref);
        b.rs.aa.setR(q + 6, threshold);
        b.rs.aa.setR(q + 7, 50.0f);
        b.rs.aa.setR(q + 8, 30.0f);
        b.rs.aa.setR(q + 9, 10.0f);
        b.rs.aa.setI(q + 10, state);
    };
    struct Case { float ref, threshold; std::int32_t state; float load, expected; const char* what; };
    // A load of -1.0e30 stands for no load at all, which is distinct from zero. With a load of 20
    // the ratio is 20 / 100 = 0.2, half of the 0.4 threshold, giving (1 - 0.5) x 50 = 25. A
    // negative state takes precedence: at state -2 a load of 25 yields the second step's 30, not
    // the 18.75 the ratio would give.
    const Case cases[] = {
        {100, 0.4f, 0, -1.0e30f, 0, "no load, running"},
        {100, 0.4f, -1, -1.0e30f, 50, "no load, first step after a start"},
        {100, 0.4f, -2, -1.0e30f, 30, "no load, second step"},
        {100, 0.4f, -5, -1.0e30f, 10, "no load, steps beyond three are the third"},
        {100, 0.4f, 4, 0.0f, 0, "zero load"},
        {100, 0.4f, 4, -0.0f, 0, "negative zero load"},
        {100, 0.4f, -2, 25.0f, 30, "a load while starting"},
        {100, 0.4f, 4, 40.0f, 0, "ratio at the threshold"},
        {100, 0.4f, 4, 20.0f, 25, "half the threshold: (1 - 0.5) x 50"},
        {100, 0.4f, 4, 10.0f, 37.5f, "a quarter: (1 - 0.25) x 50"},
        {0, 0.4f, 4, 10.0f, 0, "no reference capacity"},
    };
    for (const Case& c : cases) {
        set(c.ref, c.threshold, c.state);
        EXPECT_FLOAT_EQ(STARTUPLOAD(b.rs, q, c.load), c.expected) << c.what;
    }
    // A record index of 0 yields no start-up load, even though the load passed in is positive.
    EXPECT_EQ(STARTUPLOAD(b.rs, 0, 10.0f), 0.0f);
}

TEST(PlantLinks, NextAndPreviousByKind) {
    PlantBench b;
    const std::int32_t m = b.lay(pw::kind::kMeter, 3, 170);
    const std::int32_t e = b.lay(pw::kind::kEquipCtrl, 2, 670);
    // The pump kind has no records, so its start index has to be reset to 0 rather than left
    // pointing at 1234.
    b.rs.plt.ptrplt.setI(pw::kind::kPump, 1234);  // a stale index with count 0
    b.rs.aa.setI(m + 97, -7);                      // stale links at the ends are cleared
    b.rs.aa.setI(m + 340 + 98, 99999);
    SETNEXTPREVIOUS(b.rs);
    EXPECT_EQ(b.rs.plt.ptrplt.i(pw::kind::kPump), 0);
    // Link words differ by kind: a meter keeps previous at 97 and next at 98, the equipment
    // control at 506 and 507. Links hold record indexes, with 0 marking either end of the chain.
    EXPECT_EQ(b.rs.aa.i(m + 98), m + 170);
    EXPECT_EQ(b.rs.aa.i(m + 170 + 97), m);
    EXPECT_EQ(b.rs.aa.i(m + 170 + 98), m + 340);
    EXPECT_EQ(b.rs.aa.i(m + 340 + 97), m + 170);
    EXPECT_EQ(b.rs.aa.i(m + 340 + 98), 0);
    EXPECT_EQ(b.rs.aa.i(m + 97), 0);
    EXPECT_EQ(b.rs.aa.i(e + 507), e + 670);
    EXPECT_EQ(b.rs.aa.i(e + 670 + 506), e);
}

class PlantSort : public ::testing::Test {
protected:
    PlantBench b;
    // The capture lasts for the whole test, so message boxes raised anywhere in the sort are
    // counted together.
    platform::ScopedMessageBoxCapture cap;
    std::int32_t meter(int i) const { return b.rec(pw::kind::kMeter, i); }
    // Copies a list into a vector for comparison. List items count from 1, and a list index of 0
    // means no list, so the loop condition tests it before asking for a count and the result is
    // empty.
    std::vector<std::int32_t> items(std::int32_t list) {
        std::vector<std::int32_t> v;
        for (std::int32_t i = 1; list > 0 && i <= listCount(b.rs, list); ++i) v.push_back(listItem(b.rs, list, i));
        return v;
    }
};

// A meter's level is one more than its parent's: meter 2 hangs under 3, which hangs under 1, so it
// gets level 3. Word 99 takes the level and word 100 the top meter of the chain. Meter 5 has an
// electric parent yet is listed with the fuel meters, since lists go by the meter's own type.
TEST_F(PlantSort, MeterLevelsAndTypeListsLowestLevelFirst) {
    b.lay(pw::kind::kMeter, 5, 170);
    // 1 electric top; 2 electric under 3; 3 electric under 1; 4 fuel top; 5 fuel under 1.
    const int type[] = {3, 3, 3, 4, 4};
    const int parent[] = {0, 3, 1, 0, 1};
    for (int i = 1; i <= 5; ++i) {
        b.rs.aa.setI(meter(i) + 23, type[i - 1]);
        // The parent is stored as a record index, not a component number, and 0 marks a top meter.
        b.rs.aa.setI(meter(i) + 25, parent[i - 1] ? meter(parent[i - 1]) : 0);
    }
    PLANT_SORT(b.rs);
    EXPECT_EQ(b.rs.status(), 0);
    const int level[] = {1, 3, 2, 1, 2};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(b.rs.aa.i(meter(i) + 99), level[i - 1]) << i;
        EXPECT_EQ(b.rs.aa.i(meter(i) + 100), i == 4 ? meter(4) : meter(1)) << i;
    }
    EXPECT_EQ(items(b.rs.plt.mtrdat.i(3)), (std::vector<std::int32_t>{meter(1), meter(3), meter(2)}));
    EXPECT_EQ(items(b.rs.plt.mtrdat.i(4)), (std::vector<std::int32_t>{meter(4), meter(5)}));
    EXPECT_EQ(b.rs.plt.mtrdat.i(1), 0);
    EXPECT_EQ(b.rs.plt.ptrplt.i(95), 3);
}

// Each meter in the ring gets its own error and message box, and both are left out of the type
// list. Meter 1, outside the ring, is still sorted.
TEST_F(PlantSort, MetersNamingEachOtherAreTwoErrors) {
    b.lay(pw::kind::kMeter, 3, 170);
    b.rs.aa.setI(meter(1) + 23, 3);
    b.rs.aa.setI(meter(2) + 23, 3);
    b.rs.aa.setI(meter(3) + 23, 3);
    b.rs.aa.setI(meter(2) + 25, meter(3));
    b.rs.aa.setI(meter(3) + 25, meter(2));
    PLANT_SORT(b.rs);
    EXPECT_EQ(b.rs.status(), 1);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "***ERROR***"), 2);
    EXPECT_EQ(PlantBench::countContaining(l, std::string(14, ' ') + "A circular attachment was found for: METER 2"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, std::string(14, ' ') + "A circular attachment was found for: METER 3"), 1);
    ASSERT_EQ(cap.requests().size(), 2u);
    for (const auto& r : cap.requests()) {
        EXPECT_EQ(r.caption, "Plant Errors");
        // The line break in the box text is line feed then carriage return, and the comparison is
        // exact.
        EXPECT_EQ(r.text, "A component has a circularity\n\rin its attachments");
    }
    EXPECT_EQ(items(b.rs.plt.mtrdat.i(3)), (std::vector<std::int32_t>{meter(1)}));
}

// Word 19 of a circuit selects the attachment: 1 for the loop in word 20, 2 for the circuit in
// word 21. Kind 3 matches neither, so that circuit keeps level 0, stays off the loop's list and
// raises one error without the circular attachment text.
TEST_F(PlantSort, CircuitOfAttachmentKindThreeIsReportedWithoutName) {
    const std::int32_t lp = b.lay(pw::kind::kLoop, 1, 300);
    b.rs.aa.setI(lp + 23, 1);
    b.rs.aa.setI(lp + 24, 1);
    const std::int32_t c = b.lay(pw::kind::kFluidCircuit, 3, 70);
    // 1 on the loop, 2 on circuit 1, 3 of an unknown attachment kind.
    for (int i = 0; i < 3; ++i) b.rs.aa.setI(c + 70 * i + 20, lp);
    b.rs.aa.setI(c + 19, 1);
    b.rs.aa.setI(c + 70 + 19, 2);
    b.rs.aa.setI(c + 70 + 21, c);
    b.rs.aa.setI(c + 140 + 19, 3);
    PLANT_SORT(b.rs);
    EXPECT_EQ(b.rs.status(), 1);
    EXPECT_EQ(b.rs.aa.i(c + 51), 1);
    EXPECT_EQ(b.rs.aa.i(c + 70 + 51), 2);
    EXPECT_EQ(b.rs.aa.i(c + 140 + 51), 0);
    EXPECT_EQ(items(b.rs.aa.i(lp + 111)), (std::vector<std::int32_t>{c, c + 70}));
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "***ERROR***"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "A circular attachment"), 0);
    EXPECT_EQ(cap.requests().size(), 1u);
}

TEST_F(PlantSort, EveryLoopTypeIsSwept) {
    // Loops: 1 HW (4) primary, 2 steam (6) served by 1, 3 DHW (8) served by 1,
    // 4 heat recovery (3) primary, 5 two-pipe heating (5) primary, 6 CHW (1) primary.
    const std::int32_t first = b.lay(pw::kind::kLoop, 6, 300);
    auto loop = [&](int i) { return first + 300 * (i - 1); };
    const int type[] = {4, 6, 8, 3, 5, 1};
    const int serving[] = {0, 1, 1, 0, 0, 0};
    for (int i = 1; i <= 6; ++i) {
        b.rs.aa.setI(loop(i) + 23, type[i - 1]);
        // Word 24 is 1 for a primary loop and 2 for one served by another, whose record index then
        // goes in word 45.
        b.rs.aa.setI(loop(i) + 24, serving[i - 1] ? 2 : 1);
        b.rs.aa.setI(loop(i) + 45, serving[i - 1] ? loop(serving[i - 1]) : 0);
    }
    PLANT_SORT(b.rs);
    EXPECT_EQ(b.rs.status(), 0);
    EXPECT_EQ(b.rs.aa.i(loop(2) + 110), 2);
    EXPECT_EQ(b.rs.aa.i(loop(2) + 109), loop(1));
    // Lists in type order 3, 1, 2, 5, 8, 4, 6: HR, CHW, two-pipe heating, DHW, HW, steam.
    const std::vector<std::vector<std::int32_t>> expected = {{loop(4)}, {loop(6)}, {loop(5)}, {loop(3)}, {loop(1)}, {loop(2)}};
    // Lists are packed in type order without gaps: no loop has type 2, so type 5 takes list 3
    // directly after types 3 and 1.
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(items(b.rs.plt.listsp.i(static_cast<int>(k + 1))), expected[k]) << "list " << k + 1;
    EXPECT_EQ(b.rs.plt.listsp.i(7), 0);
    EXPECT_EQ(b.rs.plt.listsp.i(11), 1);
}

TEST_F(PlantSort, CircularLoopsAreNamed) {
    const std::int32_t first = b.lay(pw::kind::kLoop, 2, 300);
    b.rs.aa.setI(first + 24, 2);
    b.rs.aa.setI(first + 45, first + 300);
    b.rs.aa.setI(first + 300 + 24, 2);
    b.rs.aa.setI(first + 300 + 45, first);
    PLANT_SORT(b.rs);
    EXPECT_EQ(b.rs.status(), 1);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "A circular attachment was found for: LOOP 1"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "A circular attachment was found for: LOOP 2"), 1);
    EXPECT_EQ(b.rs.plt.listsp.i(1), 0);
}

TEST(PlantDispatch, OrderOfFamiliesAndEquipmentCodes) {
    PlantBench b;
    std::vector<std::string> calls;
    auto rec = [&](const char* name) {
        // The name is captured by value because the parameter is gone once rec returns; calls is
        // captured by reference so that all recorders append to one sequence.
        return [&calls, name](RunState&, std::int32_t mode, std::int32_t&) { calls.push_back(std::string(name) + std::to_string(mode)); };
    };
    auto& f = b.rs.plt.families;
    // Clearing the whole set first means the recorders installed below are the ones this test
    // observes.
    f = PltState::Families{};
    f.process = rec("process");
    f.loop = rec("loop");
    f.circuit = rec("circuit");
    f.pump = rec("pump");
    f.boiler = rec("boiler");
    f.waterHeater = rec("dwh");
    f.refgSystem = rec("refg");
    f.dxCoil = rec("dx");
    // The coil routine takes no record index: it runs once per pass, here even though no coils
    // were laid.
    f.coils = [&](RunState&, std::int32_t m) { calls.push_back("coils" + std::to_string(m)); };
    const std::int32_t pl = b.lay(pw::kind::kProcessLoad, 1, 80);
    b.lay(pw::kind::kLoop, 2, 300);
    b.lay(pw::kind::kPump, 1, 60);
    const std::int32_t boilers = b.lay(pw::kind::kBoiler, 2, 80);
    const std::int32_t dwh = b.lay(pw::kind::kWaterHeater, 1, 80);
    b.rs.aa.setI(boilers + 25, 3101);
    b.rs.aa.setI(boilers + 80 + 25, 3102);  // no routine of its own: ignored
    b.rs.aa.setI(dwh + 25, 3301);
    b.lay(pw::kind::kRefgSystem, 1, 70);
    SETNEXTPREVIOUS(b.rs);
    b.rs.aa.setI(pl + 59, 0);
    ALLCOMPONENTS(b.rs, 202);
    // A family runs once per record, hence two loop calls. The two boilers give just one call,
    // because code 3102 reaches no routine.
    EXPECT_EQ(calls, (std::vector<std::string>{"process202", "loop202", "loop202", "pump202", "boiler202", "dwh202",
                                               "coils202", "refg202"}));
    calls.clear();
    ALLCOMPONENTS(b.rs, 210);
    // A DX recorder is installed, so its absence at the end comes from having no such coils, not
    // from a missing routine.
    EXPECT_EQ(calls.back(), "refg210") << "no DX coils listed";
}

}  // namespace
}  // namespace engine
