// Equipment control and load management worked by hand on connection nodes
// and records laid out in the test.
#include <gtest/gtest.h>

#include "engine/messages.h"
#include "platform/msgbox.h"
#include "plant_bench.h"

namespace engine {
namespace {

namespace pw = plantwords;

using test::PlantBench;
namespace cn = pw::connection;

// Fixture for FLUID_EQUIPCTRLDEFAULT. A test builds units with unit(), links them with makeList()
// and calls run(), which passes the list and the load and gets back capacity, aux and met. The
// result for a single unit is written on its connection node, where on() and load() read it.
class DefaultControl : public ::testing::Test {
protected:
    PlantBench b;
    std::int32_t list = 0;
    std::int32_t owner = 0;
    void SetUp() override { owner = b.lay(pw::kind::kLoop, 1, 300); }
    // A connection node with capacity, nominal capacity, auxiliary and a
    // second record holding the running state and counted capacity.
    std::int32_t unit(float cap, float nominal = 0.0f, float aux = 0.0f, std::int32_t running = 0, float counted = 0.0f) {
        // The loop record is passed both as the component and as the loop, so a unit here needs no
        // equipment record of its own.
        const std::int32_t n = NEWNODE(b.rs, 1, 0, owner, owner, 53, 1, 0, 1.0f);
        b.rs.aa.setR(n + cn::kCapacity, cap);
        b.rs.aa.setR(n + cn::kNominal, nominal);
        b.rs.aa.setR(n + cn::kAuxiliary, aux);
        // The running state and the counted capacity live in a separate record that the node
        // points to through kState. They can therefore differ from the capacity on the node, which
        // the twenty percent test depends on.
        const std::int32_t s = NEWRECORD(b.rs, 12);
        b.rs.aa.setI(s + 10, running);
        b.rs.aa.setR(s + 11, counted);
        b.rs.aa.setI(n + cn::kState, s);
        return n;
    }
    void makeList(std::initializer_list<std::int32_t> nodes) {
        // Starting from 0 makes LISTADD begin a new list. Without it, a test that builds a list in
        // a loop would still carry the units of the previous pass.
        list = 0;
        for (auto n : nodes) LISTADD(b.rs, list, n);
    }
    float on(std::int32_t n) const { return b.rs.aa.r(n + cn::kOn); }
    float load(std::int32_t n) const { return b.rs.aa.r(n + cn::kLoad); }
    float capacity = 0, aux = 0;
    std::int32_t met = 0;
    void run(float l) { FLUID_EQUIPCTRLDEFAULT(b.rs, list, l, capacity, aux, met); }
};

TEST_F(DefaultControl, OneUnitCarriesEverything) {
    const std::int32_t u = unit(100, 100, 5);
    makeList({u});
    // A load of 150 exceeds the single unit of 100, so met is 0, yet the node is given the whole
    // 150 and capacity still reads 100. Several overloaded units behave differently: they report a
    // capacity of 0.
    run(150);
    EXPECT_FLOAT_EQ(capacity, 100);
    EXPECT_FLOAT_EQ(aux, 5);
    EXPECT_EQ(met, 0);
    EXPECT_FLOAT_EQ(on(u), 1);
    EXPECT_FLOAT_EQ(load(u), 150);
    run(60);
    EXPECT_EQ(met, 1);
}

TEST_F(DefaultControl, TwoEqualUnitsTieGoesToTheFirst) {
    const std::int32_t a = unit(100, 100, 2), c = unit(100, 100, 3);
    makeList({a, c});
    // Either unit alone misses by |1 - 90/100| = 0.1, while both together miss by |1 - 90/200| =
    // 0.55. The two single choices tie, and the aux of 2 confirms that the first in the list was
    // taken.
    run(90);
    EXPECT_EQ(met, 1);
    EXPECT_FLOAT_EQ(capacity, 100);
    EXPECT_FLOAT_EQ(on(a), 1);
    EXPECT_FLOAT_EQ(on(c), 0);
    EXPECT_FLOAT_EQ(load(a), 90);
    EXPECT_FLOAT_EQ(aux, 2);
    run(150);  // both: 200 is the only combination that carries 150
    EXPECT_FLOAT_EQ(capacity, 200);
    // The load is split by capacity: 150 * 100 / 200 = 75 for either unit.
    EXPECT_FLOAT_EQ(load(a), 75);
    EXPECT_FLOAT_EQ(load(c), 75);
}

TEST_F(DefaultControl, RunningSetKeptInsideTwentyPercent) {
    // Units 100 and 150; the running set is unit 2 (counted 150). Load 90:
    // best fit is unit 1 (|1 - 0.9| = 0.1). |150 - 100| / 150 = 0.333: switch.
    // With counted capacity 120: |120 - 100| / 120 = 0.1667 < 0.2: kept.
    // With counted capacity 125: 25 / 125 = 0.2 exactly: switched.
    struct Case { float counted; bool kept; };
    for (const Case& k : {Case{150, false}, Case{120, true}, Case{125, false}}) {
        // New nodes are made for every case, so on and load words from an earlier case cannot
        // satisfy the checks. The state value 4 marks the second unit as running; the first keeps
        // the default 0.
        const std::int32_t a = unit(100, 100, 1), c = unit(150, 150, 1, 4, k.counted);
        makeList({a, c});
        run(90);
        EXPECT_EQ(met, 1);
        if (k.kept) {
            // A set that is kept reports the counted capacity from its state record, here 120, and
            // not the 150 on the node.
            EXPECT_FLOAT_EQ(capacity, k.counted);
            EXPECT_FLOAT_EQ(on(a), 0);
            EXPECT_FLOAT_EQ(on(c), 1);
            EXPECT_FLOAT_EQ(load(c), 90);
        } else {
            EXPECT_FLOAT_EQ(capacity, 100) << k.counted;
            EXPECT_FLOAT_EQ(on(a), 1);
            EXPECT_FLOAT_EQ(on(c), 0);
        }
    }
}

TEST_F(DefaultControl, OverloadSharedByNominalCapacity) {
    // The third unit has a capacity of -1, so it stays off with no load and its aux of 4 is left
    // out of the total of 3. Its nominal 50 still counts in the divisor.
    const std::int32_t a = unit(100, 100, 1), c = unit(300, 300, 2), d = unit(-1, 50, 4);
    makeList({a, c, d});
    run(800);
    EXPECT_EQ(met, 0);
    EXPECT_FLOAT_EQ(capacity, 0);
    // Nominal sum over all entries: 450.
    EXPECT_FLOAT_EQ(load(a), 800.0f * 100 / 450);
    // With the divisor 100 + 300 + 50 = 450, the first unit gets about 177.8 and the second about
    // 533.3.
    EXPECT_FLOAT_EQ(load(c), 800.0f * 300 / 450);
    EXPECT_FLOAT_EQ(on(d), 0);
    EXPECT_FLOAT_EQ(load(d), 0);
    EXPECT_FLOAT_EQ(aux, 3);
}

TEST_F(DefaultControl, ThirteenUnitsNeedAnEquipCtrl) {
    platform::ScopedMessageBoxCapture cap;
    // The text at word 8 is the name of the record. The listing must name the loop that has too
    // many units, so the test gives it a name it can search for.
    b.rs.aa.setTxt(owner, 8, "BIG LOOP");
    std::vector<std::int32_t> units;
    for (int i = 0; i < 13; ++i) units.push_back(unit(100, 100, 1));
    // The list is built by hand because makeList() takes an initializer_list, which cannot be made
    // from a vector.
    list = 0;
    for (auto u : units) LISTADD(b.rs, list, u);
    // Thirteen units are one more than the default control accepts. The call chooses nothing: it
    // sets status 1, returns met and capacity as 0, writes the loop name to the listing and raises
    // one message box.
    run(500);
    EXPECT_EQ(b.rs.status(), 1);
    EXPECT_EQ(met, 0);
    EXPECT_FLOAT_EQ(capacity, 0);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "BIG LOOP"), 1);
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Too many components for default control");
    // Twelve are still chosen among: the best fit of 500 is five units.
    b.rs.setStatus(0);
    list = 0;
    std::vector<std::int32_t> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(unit(100, 100, 1));
    for (auto u : twelve) LISTADD(b.rs, list, u);
    run(500);
    // The status was put back to 0 after the refused call, so a 0 here shows that twelve units
    // raise no error of their own.
    EXPECT_EQ(b.rs.status(), 0);
    EXPECT_EQ(met, 1);
    EXPECT_FLOAT_EQ(capacity, 500);
    // Any five of the twelve equal units give exactly 500, which makes 792 equally good choices.
    // The tie goes to the earliest units in the list, so the first five are on.
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(on(twelve[static_cast<std::size_t>(i)]), i < 5 ? 1.0f : 0.0f) << i;
}

// Fixture for EQUIPCTRLSETUP and FLUID_EQUIPCTRL: four boilers of 100 to 400 on one loop, and one
// equip-ctrl. A test sets range limits and entries, calls the set up, which turns the numbers into
// record positions, and then calls run(). Boilers are numbered from 1 in entry() but from 0 in
// load() and on().
class EquipCtrl : public ::testing::Test {
protected:
    PlantBench b;
    platform::ScopedMessageBoxCapture cap;
    std::int32_t loop = 0, ec = 0, boilers = 0;
    std::vector<std::int32_t> nodes;
    void SetUp() override {
        loop = b.lay(pw::kind::kLoop, 1, 300);
        boilers = b.lay(pw::kind::kBoiler, 4, 80);
        ec = b.lay(pw::kind::kEquipCtrl, 1, 670);
        b.rs.aa.setTxt(loop, 8, "HW LOOP");
        b.rs.aa.setTxt(ec, 8, "EC ONE");
        const float caps[] = {100, 200, 300, 400};
        for (int i = 0; i < 4; ++i) {
            b.rs.aa.setTxt(boilers + 80 * i, 8, "BOILER " + std::to_string(i + 1));
            const std::int32_t n = NEWNODE(b.rs, 1, 0, boilers + 80 * i, loop, 53, 1, 0, 1.0f);
            b.rs.aa.setR(n + cn::kCapacity, caps[i]);
            b.rs.aa.setR(n + cn::kNominal, caps[i]);
            b.rs.aa.setR(n + cn::kAuxiliary, 10.0f * (i + 1));
            nodes.push_back(n);
        }
        b.rs.aa.setI(ec + 23, 2);  // HW loop
        // This is the number of the loop, not its position. EQUIPCTRLSETUP replaces it with the
        // position of the loop record, as the first test checks.
        b.rs.aa.setI(ec + 24, 1);
    }
    // Puts boiler n at position j of load range r. The stage lies 50 words after the component
    // number and the maximum 100 words after it. A maximum of 0 means no limit: the set up turns
    // it into 1.0e10.
    void entry(int r, int j, int n, float stage, float mx = 0) {
        const int w = pw::eqctrl::entry(r, 2, j);  // boilers are list 2
        b.rs.aa.setI(ec + w, n);
        b.rs.aa.setR(ec + w + 50, stage);
        b.rs.aa.setR(ec + w + 100, mx);
    }
    float capacity = 0, aux = 0;
    std::int32_t met = 0;
    void run(float l) { FLUID_EQUIPCTRL(b.rs, ec, 0, l, capacity, aux, met); }
    float load(int i) const { return b.rs.aa.r(nodes[static_cast<std::size_t>(i)] + cn::kLoad); }
    float on(int i) const { return b.rs.aa.r(nodes[static_cast<std::size_t>(i)] + cn::kOn); }
};

TEST_F(EquipCtrl, TwoRangesThreeStagesProportionalAndSequential) {
    // Range 1 up to 250: boiler 1 (stage 1), boiler 2 (stage 2).
    // Range 2 up to 2000: boiler 1 stage 1, boiler 3 stage 2, boiler 4 stage 3 (max 350).
    b.rs.aa.setR(ec + 25, 250);
    // Words 25 and 26 hold the upper limits of ranges 1 and 2. A load of 150 falls in the first
    // and 500 in the second.
    b.rs.aa.setR(ec + 26, 2000);
    entry(1, 1, 1, 1);
    entry(1, 2, 2, 2);
    entry(2, 1, 1, 1);
    entry(2, 2, 3, 2);
    entry(2, 3, 4, 3, 350);
    EQUIPCTRLSETUP(b.rs);
    ASSERT_EQ(b.rs.status(), 0);
    EXPECT_EQ(b.rs.aa.i(ec + 24), loop);
    EXPECT_EQ(b.rs.aa.i(ec + 658), 2);
    // Words 659 and 660 read 2 and 3, and so do 664 and 665. Both ranges have as many components
    // as stages, so these values alone do not tell the two pairs apart.
    EXPECT_EQ(b.rs.aa.i(ec + 659), 2);
    EXPECT_EQ(b.rs.aa.i(ec + 660), 3);
    EXPECT_EQ(b.rs.aa.i(ec + 664), 2);
    EXPECT_EQ(b.rs.aa.i(ec + 665), 3);
    // The set up packs the entries into tables with ten positions per range, so position 11 is the
    // first component of range 2. It now holds the connection node in place of the boiler number.
    // Position 13 in the table at 607 is likewise the third maximum of range 2.
    EXPECT_EQ(b.rs.aa.i(ec + 507 + 11), nodes[0]);
    EXPECT_FLOAT_EQ(b.rs.aa.r(ec + 607 + 13), 350);
    EXPECT_FLOAT_EQ(b.rs.aa.r(ec + 607 + 1), 1.0e10f);

    // Sequential, load 150 in range 1: stage 1 (100) does not exceed 150,
    // stage 2 adds 200 -> 300. Stage 1 full (100), stage 2 takes 50 of 200.
    run(150);
    EXPECT_EQ(met, 1);
    EXPECT_FLOAT_EQ(capacity, 300);
    EXPECT_FLOAT_EQ(load(0), 100);
    EXPECT_FLOAT_EQ(load(1), 50);
    EXPECT_FLOAT_EQ(aux, 10 + 20);
    // Load 500 in range 2: 100, +300 = 400, +350 = 750 > 500. Sequential:
    // 100, 300, then 100 of 350; the auxiliary counts stage capacity / capacity.
    run(500);
    EXPECT_EQ(met, 1);
    EXPECT_FLOAT_EQ(capacity, 750);
    EXPECT_FLOAT_EQ(load(0), 100);
    EXPECT_FLOAT_EQ(load(2), 300);
    EXPECT_FLOAT_EQ(load(3), 100);
    // Boiler 2 carried 50 in the previous run and is not in range 2. Reading 0 shows that its old
    // load was cleared.
    EXPECT_FLOAT_EQ(load(1), 0);
    // Boiler 4 is limited to 350 of its 400, so its aux counts as 40 * 350 / 400 = 35 and the
    // total is 75. The 100 it actually carries plays no part.
    EXPECT_FLOAT_EQ(aux, 10 + 30 + 40.0f * 350 / 400);
    // Proportional: f = 500 / 750 over each stage capacity.
    b.rs.aa.setI(ec + 30, 1);
    run(500);
    // The factor 500 / 750 gives 66.7, 200 and 233.3, which add up to the load of 500.
    EXPECT_FLOAT_EQ(load(0), 100.0f * 500 / 750);
    EXPECT_FLOAT_EQ(load(2), 300.0f * 500 / 750);
    EXPECT_FLOAT_EQ(load(3), 350.0f * 500 / 750);
    // Beyond every stage of the last range: every unit of the range runs and
    // the load is shared by nominal capacity (100, 300, 400 of 800), so the
    // shares add up to the load; boiler 2 is not in the range.
    run(5000);
    EXPECT_EQ(met, 0);
    EXPECT_FLOAT_EQ(load(0), 5000.0f * 100 / 800);
    EXPECT_FLOAT_EQ(load(2), 5000.0f * 300 / 800);
    // The share uses the nominal 400 and not the stage maximum of 350: 5000 * 400 / 800 = 2500,
    // beside 625 and 1875 for the other two.
    EXPECT_FLOAT_EQ(load(3), 5000.0f * 400 / 800);
    EXPECT_FLOAT_EQ(load(1), 0);
    EXPECT_FLOAT_EQ(on(3), 1);
    EXPECT_NEAR(load(0) + load(2) + load(3), 5000.0f, 0.01f);
}

TEST_F(EquipCtrl, NoActiveRangeSwitchesNothingOn) {
    // An entry is made but no upper limit is set for its range. The set up then counts 0 active
    // ranges, and run() leaves the boiler off.
    entry(1, 1, 1, 1);
    EQUIPCTRLSETUP(b.rs);
    EXPECT_EQ(b.rs.aa.i(ec + 658), 0);
    run(50);
    EXPECT_EQ(met, 0);
    EXPECT_FLOAT_EQ(capacity, 0);
    EXPECT_FLOAT_EQ(on(0), 0);
}

TEST_F(EquipCtrl, SetUpErrors) {
    const std::string in(14, ' ');
    // Names are printed in a field of 32 characters, so the expected text has to be padded to that
    // width before the words that follow it.
    const std::string name = [](std::string s) { s.resize(32, ' '); return s; }("EC ONE");
    const std::string boiler1 = [](std::string s) { s.resize(32, ' '); return s; }("BOILER 1");
    {
        b.rs.aa.setR(ec + 25, 100);
        entry(1, 1, 1, 1);
        // Boiler 1 is placed at positions 1 and 2 of the same range, which the set up refuses. The
        // same boiler in two different ranges is accepted, as the test with two ranges shows.
        entry(1, 2, 1, 1);
        EQUIPCTRLSETUP(b.rs);
        EXPECT_EQ(b.rs.status(), 1);
        const auto l = b.listing();
        EXPECT_EQ(PlantBench::countContaining(l, in + "EQUIP-CTRL: " + name + " references"), 1);
        EXPECT_EQ(PlantBench::countContaining(l, in + "component: " + boiler1 + " twice in range 1"), 1);
        EXPECT_EQ(PlantBench::countContaining(l, in + "A component can be listed only once in each range."), 1);
        ASSERT_EQ(cap.requests().size(), 1u);
        EXPECT_EQ(cap.requests()[0].text, "Same component twice in same range");
        EXPECT_EQ(cap.requests()[0].caption, "EQUIP-CTRL Errors");
    }
}

// Uses no fixture, because the two cases need different plants. A bench and a message capture of
// its own for either block keep the status, listing and boxes of the first out of the second.
TEST(EquipCtrlErrors, NotAttachedAndTooMany) {
    const std::string in(14, ' ');
    auto pad = [](std::string s) { s.resize(32, ' '); return s; };
    {
        PlantBench b;
        platform::ScopedMessageBoxCapture cap;
        const std::int32_t loop = b.lay(pw::kind::kLoop, 1, 300);
        // The boiler is laid out but gets no connection node, so the set up cannot find it on the
        // loop that the equip-ctrl refers to.
        b.lay(pw::kind::kBoiler, 1, 80);
        const std::int32_t ec = b.lay(pw::kind::kEquipCtrl, 1, 670);
        b.rs.aa.setI(ec + 23, 2);
        b.rs.aa.setI(ec + 24, 1);
        b.rs.aa.setR(ec + 25, 100);
        b.rs.aa.setI(ec + pw::eqctrl::entry(1, 2, 1), 1);
        EQUIPCTRLSETUP(b.rs);
        EXPECT_EQ(b.rs.status(), 1);
        const auto l = b.listing();
        EXPECT_EQ(PlantBench::countContaining(l, in + "EQUIP-CTRL: " + pad("EQCTRL 1") + " references"), 1);
        EXPECT_EQ(PlantBench::countContaining(l, in + "component: " + pad("COMP 1") + " but that component"), 1);
        EXPECT_EQ(PlantBench::countContaining(l, in + "is not attached to: " + pad("LOOP 1")), 1);
        ASSERT_EQ(cap.requests().size(), 1u);
        EXPECT_EQ(cap.requests()[0].text, "Referenced component not attached");
        (void)loop;
    }
    {
        PlantBench b;
        platform::ScopedMessageBoxCapture cap;
        const std::int32_t loop = b.lay(pw::kind::kLoop, 1, 300);
        const std::int32_t boilers = b.lay(pw::kind::kBoiler, 6, 80);
        const std::int32_t chillers = b.lay(pw::kind::kEquip8, 6, 80);
        for (int i = 0; i < 6; ++i) {
            // Boilers and chillers are attached here so that the set up gets past the check for
            // unattached components and reaches the count.
            NEWNODE(b.rs, 1, 0, boilers + 80 * i, loop, 53, 1, 0, 1.0f);
            NEWNODE(b.rs, 1, 0, chillers + 80 * i, loop, 53, 1, 0, 1.0f);
        }
        const std::int32_t ec = b.lay(pw::kind::kEquipCtrl, 1, 670);
        b.rs.aa.setI(ec + 23, 2);
        b.rs.aa.setI(ec + 24, 1);
        b.rs.aa.setR(ec + 25, 100);
        // Six boilers in list 2 and six chillers in list 3 make 12 components in range 1. Neither
        // list passes the limit of 10 alone; it applies to their total.
        for (int j = 1; j <= 6; ++j) {
            b.rs.aa.setI(ec + pw::eqctrl::entry(1, 2, j), j);
            b.rs.aa.setI(ec + pw::eqctrl::entry(1, 3, j), j);
        }
        EQUIPCTRLSETUP(b.rs);
        EXPECT_EQ(b.rs.status(), 1);
        const auto l = b.listing();
        EXPECT_EQ(PlantBench::countContaining(l, in + "EQUIP-CTRL: " + pad("EQCTRL 1") + " has more than 10"), 1);
        EXPECT_EQ(PlantBench::countContaining(l, in + "components total in a load range."), 1);
        ASSERT_EQ(cap.requests().size(), 1u);
        EXPECT_EQ(cap.requests()[0].text, "Too many components in list");
        EXPECT_GT(b.rs.aa.i(ec + 507 + 10), 0) << "ten positions were taken before the eleventh";
    }
}

// ---- load management -----------------------------------------------------------

class LoadManagement : public ::testing::Test {
protected:
    PlantBench b;
    platform::ScopedMessageBoxCapture cap;
    std::int32_t loops = 0, ecs = 0, lms = 0;
    float scheduleValue = 0;
    void SetUp() override {
        loops = b.lay(pw::kind::kLoop, 2, 300);
        ecs = b.lay(pw::kind::kEquipCtrl, 2, 670);
        for (int i = 0; i < 2; ++i) {
            b.rs.aa.setI(ecs + 670 * i + 23, 2);
            b.rs.aa.setI(ecs + 670 * i + 24, loops);  // already set up: the loop record
        }
        lms = b.lay(pw::kind::kLoadManagement, 2, 385);
        // Adding 1000 makes a converted schedule index easy to tell from the number entered: 7
        // becomes 1007.
        b.rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return 1000 + n; };
        // The lambda reads the member at the time of the call, so a test changes the schedule just
        // by assigning scheduleValue.
        b.rs.plt.airSide.scheduleValue = [this](RunState&, std::int32_t) { return scheduleValue; };
        startOfHour();
    }
    std::int32_t lm(int i) const { return lms + 385 * (i - 1); }
    // Clears what load management has imposed on the loops. Word 292 holds the imposed equip-ctrl,
    // 296 the forced state, where -88888 means not forced, and 297 the priority of that state.
    // Without this, the result of one case would still be there in the next.
    void startOfHour() {
        for (int i = 0; i < 2; ++i) {
            const std::int32_t lp = loops + 300 * i;
            b.rs.aa.setI(lp + 292, 0);
            b.rs.aa.setR(lp + 294, 0);
            b.rs.aa.setI(lp + 296, -88888);
            b.rs.aa.setR(lp + 297, 0);
        }
    }
    // Fills control group k, counted from 1, of record i. Limits start at word 27 and priorities
    // at word 32. The equip-ctrl and loop are given by number, and 0 leaves that entry empty.
    void group(int i, int k, float limit, float priority, int ec, int loopOn = 0) {
        b.rs.aa.setR(lm(i) + 26 + k, limit);
        b.rs.aa.setR(lm(i) + 31 + k, priority);
        if (ec) b.rs.aa.setI(lm(i) + pw::ldmgmt::control(k, 1), ec);
        if (loopOn) b.rs.aa.setI(lm(i) + pw::ldmgmt::loopOn(k, 1), loopOn);
    }
    // The value -66666 marks a group as having no limit. Call this before group(), since it
    // overwrites the limits of all five groups in both records.
    void unsetAll() {
        for (int i = 1; i <= 2; ++i)
            for (int k = 1; k <= 5; ++k) b.rs.aa.setR(lm(i) + 26 + k, -66666.0f);
    }
};

TEST_F(LoadManagement, PriorityAndTheEdgeCases) {
    unsetAll();
    b.rs.aa.setI(lm(1) + 23, 1);
    b.rs.aa.setI(lm(2) + 23, 1);
    b.rs.aa.setI(lm(1) + 26, 7);
    b.rs.aa.setI(lm(2) + 26, 7);
    group(1, 1, 2.0f, 5.0f, 1, 1);
    group(2, 1, 2.0f, 5.0f, 2, 1);  // equal priority: the first stays
    LOADMANAGEMENT(b.rs, 209);
    ASSERT_EQ(b.rs.status(), 0);
    EXPECT_EQ(b.rs.plt.ldmgmt.i(1), 22);
    EXPECT_EQ(b.rs.aa.i(lm(1) + 26), 1007);
    EXPECT_EQ(b.rs.aa.i(lm(1) + 369), 1);
    EXPECT_EQ(b.rs.aa.i(lm(1) + pw::ldmgmt::control(1, 1)), ecs);
    struct Case { float value; float priority2; std::int32_t control; std::int32_t forced; const char* what; };
    const Case cases[] = {
        {3.0f, 5.0f, 0, -88888, "a schedule value matching no group imposes nothing"},
        {2.0f, 5.0f, 0, 1, "equal priority keeps the first"},
        {2.0f, 6.0f, 0, 1, "a higher priority wins"},
    };
    for (const Case& c : cases) {
        startOfHour();
        scheduleValue = c.value;
        // The priority is read again at each call, so changing it after the set up takes effect
        // without another mode 209 call.
        b.rs.aa.setR(lm(2) + 32, c.priority2);
        LOADMANAGEMENT(b.rs, 10);
        // A schedule value of 3 matches no limit and gives 0. With a value of 2, priorities 5 and
        // 5 leave the first equip-ctrl in place, while 6 against 5 brings in the second, 670 words
        // further on.
        const std::int32_t expected = c.value != 2.0f ? 0 : (c.priority2 > 5.0f ? ecs + 670 : ecs);
        EXPECT_EQ(b.rs.aa.i(loops + 292), expected) << c.what;
        EXPECT_EQ(b.rs.aa.i(loops + 296), c.forced) << c.what;
    }
    // Mode 30 ignores schedule triggers.
    startOfHour();
    // The schedule value is still 2 from the last case and would match in mode 10. The 0 below
    // therefore comes from the mode and not from the value.
    LOADMANAGEMENT(b.rs, 30);
    EXPECT_EQ(b.rs.aa.i(loops + 292), 0);
}

TEST_F(LoadManagement, LoopTriggerLimitsInMillionsAndTypeFive) {
    unsetAll();
    b.rs.aa.setI(lm(1) + 23, 4);
    b.rs.aa.setI(lm(1) + 26, 2);
    group(1, 1, 2.5f, 1.0f, 1);
    b.rs.aa.setI(lm(2) + 23, 5);
    // The type 5 record has the higher priority, 9 against 1, and would win if it took part.
    // Finding the first equip-ctrl on the loop shows that it does not.
    group(2, 1, 100.0f, 9.0f, 2);
    LOADMANAGEMENT(b.rs, 209);
    // The limit is entered in millions, so 2.5 becomes 2500000. The unset mark in the next group
    // must not be scaled, or it would no longer be recognised.
    EXPECT_FLOAT_EQ(b.rs.aa.r(lm(1) + 27), 2500000.0f);
    EXPECT_FLOAT_EQ(b.rs.aa.r(lm(1) + 28), -66666.0f);
    EXPECT_EQ(b.rs.aa.i(lm(1) + 26), loops + 300);
    // The load is negative and its size is what counts: 2.4 million lies within the limit of 2.5
    // million. The later 2.6 million exceeds it, and with no higher group to fall into, nothing is
    // imposed.
    b.rs.aa.setR(loops + 300 + 272, -2400000.0f);
    for (int mode : {10, 30}) {
        startOfHour();
        LOADMANAGEMENT(b.rs, mode);
        EXPECT_EQ(b.rs.aa.i(loops + 292), ecs) << mode << ": trigger type 5 selects nothing";
    }
    b.rs.aa.setR(loops + 300 + 272, -2600000.0f);
    startOfHour();
    LOADMANAGEMENT(b.rs, 30);
    EXPECT_EQ(b.rs.aa.i(loops + 292), 0);
}

TEST_F(LoadManagement, SecondOnFlagsNothing) {
    unsetAll();
    const std::int32_t lp = loops;
    TestedVars t{};
    t[0] = TestedVar{lp + 30, 0.01f, 1};
    const std::int32_t h = NEWHISTORY(b.rs, 1, 0, lp, 0, 0, 3, 5, 1.5f, t);
    // Word 126 of the loop points to its history, which is where load management finds the record
    // to flag.
    b.rs.aa.setI(lp + 126, h);
    b.rs.aa.setI(lm(1) + 23, 2);
    b.rs.aa.setI(lm(2) + 23, 2);
    group(1, 1, 200.0f, 1.0f, 0, 1);
    group(2, 1, 200.0f, 2.0f, 0, 1);
    LOADMANAGEMENT(b.rs, 209);
    // Flags are cleared after the set up so that the counts below come from the mode 10 calls
    // alone.
    HSTYCLEARFLAG(b.rs, h);
    b.rs.sim.weath.setR(15, 70.0f);
    b.rs.aa.setR(lm(2) + 32, 2.0f);
    // The first component forces the loop on and flags its history.
    startOfHour();
    LOADMANAGEMENT(b.rs, 10);
    EXPECT_EQ(b.rs.aa.i(lp + 296), 1);
    // The second record raises the priority from 1 to 2 but finds the loop already on. That is why
    // two records leave a single flag.
    EXPECT_FLOAT_EQ(b.rs.aa.r(lp + 297), 2.0f);
    EXPECT_EQ(NUMHSTYFLAGS(b.rs, h), 1);
    // Both impose "on" again on a loop already on: priorities rise, no flag.
    HSTYCLEARFLAG(b.rs, h);
    // Only the priority is reset here, not the forced state. Calling startOfHour() instead would
    // turn the loop back to not forced, and the next call would flag the history again.
    b.rs.aa.setR(lp + 297, 0.0f);
    LOADMANAGEMENT(b.rs, 10);
    EXPECT_EQ(b.rs.aa.i(lp + 296), 1);
    EXPECT_FLOAT_EQ(b.rs.aa.r(lp + 297), 2.0f);
    EXPECT_EQ(NUMHSTYFLAGS(b.rs, h), 0);
}

TEST_F(LoadManagement, ErrorAndCaution) {
    unsetAll();
    b.rs.aa.setI(lm(1) + 23, 2);
    b.rs.aa.setTxt(lm(1), 8, "LM ONE");
    b.rs.aa.setI(lm(1) + pw::ldmgmt::control(1, 1), 1);   // entries, no limit
    b.rs.aa.setR(lm(1) + 28, 50.0f);                       // group 2: limit, no entries
    LOADMANAGEMENT(b.rs, 209);
    EXPECT_EQ(b.rs.status(), 1);
    const auto l = b.listing();
    const std::string in(14, ' ');
    std::string name = "LM ONE";
    name.resize(32, ' ');
    EXPECT_EQ(PlantBench::countContaining(l, "***ERROR***"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "**CAUTION**"), 1);
    // The error for group 1 and the caution for group 2 open with the same line, so it appears
    // twice.
    EXPECT_EQ(PlantBench::countContaining(l, in + "In Load Management: " + name + " control"), 2);
    EXPECT_EQ(PlantBench::countContaining(l, in + "group 1 has equip-ctrl, loops-on or loops-off"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, in + "specified, but has no control range specified."), 1);
    EXPECT_EQ(PlantBench::countContaining(l, in + "group 2 has a control range but no other entries."), 1);
    EXPECT_EQ(PlantBench::countContaining(l, in + "Control will be via a different load management command, or"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, in + "by default."), 1);
    // The caution goes to the listing alone; the one message box belongs to the error.
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].caption, "LOAD-MANAGEMENT Errors");
    EXPECT_EQ(cap.requests()[0].text, "Control Group has entries\n\rbut no control range");
}

}  // namespace
}  // namespace engine
