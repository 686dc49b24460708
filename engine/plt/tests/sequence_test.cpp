// The plant reader and the sizing and hourly sequences, driven directly with
// plant sections built in the test and recording stand-ins of the families.
#include <gtest/gtest.h>

#include <random>

#include "engine/fault.h"
#include "engine/messages.h"
#include "platform/msgbox.h"
#include "engine/plt/boiler.h"
#include "engine/plt/chiller.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/pump.h"
#include "plant_bench.h"
#include "section.h"

namespace engine {
namespace {

namespace pw = plantwords;

using test::PlantBench;
using test::PlantSection;

// A small plant: two meters (the second under the first), the parameters
// record and one EQUIP-CTRL record.
PlantSection fixture() {
    PlantSection s;
    s.base = 40;  // the air side's words
    auto& m = s.add(13, 2, 170);
    m.words[23] = 3;
    m.words[170 + 23] = 3;
    m.words[170 + 25] = 1;  // parent: meter 1
    auto& p = s.add(10, 1, 30);
    const float tol = 0.002f;
    std::memcpy(&p.words[23], &tol, 4);
    s.add(11, 1, 670);
    s.reportFlags[19] = 1;  // PS-E
    return s;
}

class PlantRead : public ::testing::Test {
protected:
    PlantBench b;
    platform::ScopedMessageBoxCapture cap;
    std::filesystem::path file() const { return b.fx.dir / "R.STD"; }
    void read(const std::vector<std::uint8_t>& bytes, std::int32_t base) {
        PlantSection::writeFile(file(), bytes);
        PlantSection::open(b.rs, file());
        GETAA(b.rs, base);
        runGuarded(b.rs, [&] { MECHEQUIP_READ(b.rs, 1); });
    }
};

TEST_F(PlantRead, PointersLinksAndFlagsAsWritten) {
    const PlantSection s = fixture();
    read(PlantSection::frame(s.records()), s.base);
    ASSERT_EQ(b.rs.status(), 0);
    // Blocks in kind order after the 40 words of the air side: kind 10 (30
    // words) at 41, kind 11 (670) at 71, kind 13 (340) at 741.
    const auto& ptr = b.rs.plt.ptrplt;
    EXPECT_EQ(ptr.i(10), 41);
    EXPECT_EQ(ptr.i(11), 71);
    EXPECT_EQ(ptr.i(13), 741);
    EXPECT_EQ(ptr.i(43), 2);
    EXPECT_EQ(ptr.i(73), 170);
    EXPECT_EQ(ptr.i(1), 0);
    EXPECT_EQ(b.rs.sim.iax.i(iax::kTop), 40 + 30 + 670 + 340);
    EXPECT_EQ(b.rs.plt.ptrjsp.i(1), 41);
    EXPECT_FLOAT_EQ(b.rs.aa.r(41 + 23), 0.002f);
    EXPECT_EQ(b.rs.aa.i(741 + 98), 911);
    EXPECT_EQ(b.rs.aa.i(911 + 97), 741);
    EXPECT_EQ(b.rs.aa.i(911 + 98), 0);
    EXPECT_EQ(b.rs.aa.i(911 + 25), 1) << "component numbers stay numbers until mode 201";
    EXPECT_EQ(b.rs.sim.report.i(report::entry(20, 3)), 1);
    EXPECT_TRUE(static_cast<bool>(b.rs.csupport.fw.allComponents));
    EXPECT_TRUE(cap.requests().empty());
}

TEST_F(PlantRead, CutAtEveryRecordBoundary) {
    const PlantSection s = fixture();
    const auto recs = s.records();
    for (std::size_t cut = 0; cut < recs.size(); ++cut) {
        PlantBench fresh;
        platform::ScopedMessageBoxCapture c2;
        const std::vector<std::vector<std::int32_t>> part(recs.begin(), recs.begin() + static_cast<long>(cut));
        const auto path = fresh.fx.dir / "R.STD";
        PlantSection::writeFile(path, PlantSection::frame(part));
        PlantSection::open(fresh.rs, path);
        runGuarded(fresh.rs, [&] { MECHEQUIP_READ(fresh.rs, 1); });
        EXPECT_EQ(fresh.rs.status(), 1) << "cut after " << cut << " records";
        const auto l = fresh.listing();
        EXPECT_EQ(PlantBench::countContaining(l, "STANDARD FILE FROM PLANT    EMPTY OR INCOMPLETE"), 1) << cut;
        ASSERT_EQ(c2.requests().size(), 1u) << cut;
        EXPECT_EQ(c2.requests()[0].caption, "Read_Plant Errors");
        EXPECT_EQ(c2.requests()[0].text, "Error reading PLANT standard file -\n\r\n\rContact Kelvo Support");
    }
}

TEST_F(PlantRead, LengthOneWordOff) {
    PlantSection s = fixture();
    s.lengthAdjust = 1;
    read(PlantSection::frame(s.records()), s.base);
    EXPECT_EQ(b.rs.status(), 1);
    const auto l = b.listing();
    const std::string in(14, ' ');
    EXPECT_EQ(PlantBench::countContaining(l, in + "Vetra and MechEquip_Read do not agree on the length of"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, in + "the AA array after the PRIMARY read.  Please report"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, in + "this message to your program supplier."), 1);
    EXPECT_EQ(PlantBench::countContaining(l, in + "Vetra LEN=   1081 MechEquip_Read IAX=   1080"), 1);
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].caption, "Read_Plant Errors");
    EXPECT_EQ(cap.requests()[0].text, "Mismatch between Vetra and PLANT file -\n\r\n\rContact Kelvo Support");
}

TEST_F(PlantRead, RecordsOverrunningTheirBlock) {
    PlantSection s = fixture();
    auto recs = s.records();
    // Pointer record: word 2 + 37 + 30 + 13 is the meter count; claim 3.
    recs.back()[2 + 37 + 30 + 13 - 1] = 3;
    read(PlantSection::frame(recs), s.base);
    EXPECT_EQ(b.rs.status(), 1);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "kind 13: record 3 of 3 ends at word 169"), 1);
}

TEST_F(PlantRead, RecordsShorterThanThePlantReads) {
    PlantSection s = fixture();
    s.add(13, 2, 100);
    read(PlantSection::frame(s.records()), s.base);
    EXPECT_EQ(b.rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "kind 13: record length 100 is below the 170 words the plant reads"), 1);
}

TEST_F(PlantRead, MutatedSectionsFailCleanly) {
    const PlantSection s = fixture();
    const auto good = PlantSection::frame(s.records());
    std::mt19937 gen(4711);
    for (int trial = 0; trial < 60; ++trial) {
        PlantBench fresh;
        platform::ScopedMessageBoxCapture c2;
        auto bytes = good;
        const int flips = 1 + trial % 4;
        for (int f = 0; f < flips; ++f) {
            std::uniform_int_distribution<std::size_t> pos(0, bytes.size() - 1);
            bytes[pos(gen)] ^= static_cast<std::uint8_t>(1u << (gen() % 8));
        }
        const auto path = fresh.fx.dir / "R.STD";
        PlantSection::writeFile(path, bytes);
        PlantSection::open(fresh.rs, path);
        GETAA(fresh.rs, s.base);
        const std::int32_t status = runGuarded(fresh.rs, [&] {
            MECHEQUIP_READ(fresh.rs, 1);
            if (fresh.rs.status() == 0) MECHEQUIP_READ(fresh.rs, 2);
        });
        EXPECT_TRUE(status == 0 || status == 1) << trial;
    }
}

// ---- the hourly and sizing sequences -----------------------------------------

class PlantSequence : public ::testing::Test {
protected:
    PlantBench b;
    std::vector<std::string> calls;
    std::int32_t history(std::int32_t owner) {
        TestedVars t{};
        t[0] = TestedVar{owner + 30, 0.01f, 1};
        return NEWHISTORY(b.rs, 1, 0, owner, 0, 0, 3, 5, 1.5f, t);
    }
    void SetUp() override {
        b.rs.plt.families = PltState::Families{};
        b.rs.sim.time.setI(time_::kMonth, 7);
        b.rs.sim.time.setI(time_::kDay, 4);
        b.rs.sim.time.setI(time_::kHour, 15);
    }
};

TEST_F(PlantSequence, ConvergedHourRunsOnePass) {
    const std::int32_t p = b.lay(pw::kind::kProcessLoad, 1, 80);
    b.rs.aa.setI(p + 73, history(p));
    int n = 0;
    b.rs.plt.families.process = [&](RunState& rs, std::int32_t, std::int32_t& r) {
        ++n;
        HSTYCLEARFLAG(rs, rs.aa.i(r + 73));
    };
    MECHEQUIP_SIM(b.rs, 31);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(b.rs.plt.simdat.i(1), 1);
    EXPECT_EQ(b.rs.plt.simdat.i(2), 0);
}

TEST_F(PlantSequence, HourThatNeverConvergesRunsFiftyPasses) {
    const std::int32_t p = b.lay(pw::kind::kProcessLoad, 1, 80);
    b.rs.aa.setI(p + 73, history(p));
    int n = 0;
    b.rs.plt.families.process = [&](RunState& rs, std::int32_t, std::int32_t& r) {
        ++n;
        ITERSETHSTY(rs, 1, rs.aa.i(r + 73));
    };
    MECHEQUIP_SIM(b.rs, 31);
    EXPECT_EQ(n, 50);
    b.rs.sim.time.setI(time_::kHour, 16);
    MECHEQUIP_SIM(b.rs, 31);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(b.rs.plt.simdat.i(2), 2);
    EXPECT_EQ(b.rs.status(), 0);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "**CAUTION**"), 1);
    const std::string in(14, ' ');
    EXPECT_EQ(PlantBench::countContaining(l, in + "MechEquip_Sim convergence failure    1  Mon/Day/Hr:  7/ 4/15"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, in + "MechEquip_Sim convergence failure    2  Mon/Day/Hr:  7/ 4/16"), 1);
}

TEST_F(PlantSequence, SizingPassesAndItsWarning) {
    const std::int32_t p = b.lay(pw::kind::kProcessLoad, 1, 80);
    const std::int32_t h = history(p);
    int n = 0;
    int stopAt = 0;
    b.rs.plt.families.process = [&](RunState& rs, std::int32_t mode, std::int32_t&) {
        EXPECT_EQ(mode, 111);
        ++n;
        if (n >= stopAt) HSTYCLEARFLAG(rs, h);
        else ITERSETHSTY(rs, 1, h);
    };
    struct Case { int stopAt, passes, warnings; };
    for (const Case& c : {Case{1, 1, 0}, Case{10, 10, 0}, Case{11, 11, 0}, Case{12, 12, 1}, Case{99, 20, 1}}) {
        n = 0;
        stopAt = c.stopAt;
        const auto before = PlantBench::countContaining(b.listing(), "**WARNING**");
        MECHEQUIP_DESIGN(b.rs);
        EXPECT_EQ(n, c.passes) << c.stopAt;
        EXPECT_EQ(PlantBench::countContaining(b.listing(), "**WARNING**") - before, c.warnings) << c.stopAt;
    }
    const auto l = b.listing();
    EXPECT_GE(PlantBench::countContaining(l, std::string(14, ' ') + "The plant design calculations failed to converge in"), 1);
    EXPECT_GE(PlantBench::countContaining(l, std::string(14, ' ') + "10 iterations.  Number failed:  1"), 1);
}

// Two fuel meters, the second under the first, each with a scheduled own
// load (1,000 and 500 Btu/h at the schedule's 0.5): their totals move at the
// hour's first pass, so after it only their own histories are flagged.
struct MeterHour {
    PlantBench b;
    std::int32_t first = 0;
    std::int32_t meter(int i) const { return first + pw::meter::kLength * (i - 1); }
    float total(int i) const { return b.rs.aa.r(meter(i) + pw::meter::kHourTotal); }
    MeterHour() {
        b.rs.plt.families = PltState::Families{};
        b.rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return 500 + n; };
        b.rs.plt.airSide.scheduleValue = [](RunState&, std::int32_t) { return 0.5f; };
        first = b.lay(pw::kind::kMeter, 2, pw::meter::kLength);
        const float amount[] = {1000.0f, 500.0f};
        for (int i = 1; i <= 2; ++i) {
            b.rs.aa.setI(meter(i) + pw::meter::kType, 4);
            b.rs.aa.setR(meter(i) + pw::meter::kFactor, 1.0f);
            b.rs.aa.setR(meter(i) + pw::meter::kSet1Amount, amount[i - 1]);
            b.rs.aa.setI(meter(i) + pw::meter::kSet1Schedule, 1);
            b.rs.aa.setI(meter(i) + pw::meter::kSet1Category, 1);
        }
        b.rs.aa.setI(meter(2) + pw::meter::kParent, 1);
        b.setUpMeters();
    }
};

// A pass after which nothing is flagged but the meters' own histories ends
// the hour: summing the same nodes again would pass their checks. Damping
// that would start at the next check, or another component's flagged
// history, takes the next pass. The totals are the same either way; in the
// second hour, with the same loads, the meters' checks pass at once.
TEST(MeterHourPasses, PassLeavingOnlyMeterHistoriesEndsTheHour) {
    struct Case {
        const char* what;
        bool dampingDue;
        bool otherFlagged;
        std::int32_t passes[2];  // hour 1, hour 2
    };
    for (const Case& c : {Case{"meters only", false, false, {1, 1}}, Case{"damping due", true, false, {2, 1}},
                          Case{"another history flagged", false, true, {2, 2}}}) {
        SCOPED_TRACE(c.what);
        MeterHour m;
        auto& rs = m.b.rs;
        ASSERT_EQ(rs.status(), 0);
        std::int32_t processRuns = 0;
        if (c.otherFlagged) {
            const std::int32_t p = m.b.lay(pw::kind::kProcessLoad, 1, 80);
            TestedVars t{};
            t[0] = TestedVar{p + 30, 0.01f, 1};
            rs.aa.setI(p + 73, NEWHISTORY(rs, 1, 0, p, 0, 0, 3, 5, 1.5f, t));
            // The process load moves at the first pass and settles at the second.
            rs.plt.families.process = [&](RunState& s, std::int32_t, std::int32_t& r) {
                ++processRuns;
                ITERSETHSTY(s, s.plt.simdat.i(1) == 1 ? 1 : 0, s.aa.i(r + 73));
            };
        }
        for (int hour = 1; hour <= 2; ++hour) {
            METERS(rs, 10);
            if (c.dampingDue)
                for (int i = 1; i <= 2; ++i) {
                    const std::int32_t h = rs.aa.i(m.meter(i) + pw::meter::kHistory);
                    ASSERT_TRUE(isTagged(rs, h, idents::kHistory));
                    rs.aa.setI(h + hist::kNumDamp, 1);
                }
            MECHEQUIP_SIM(rs, 31);
            ASSERT_EQ(rs.status(), 0);
            EXPECT_EQ(rs.plt.simdat.i(1), c.passes[hour - 1]) << "hour " << hour;
            EXPECT_FLOAT_EQ(m.total(2), 250.0f);          // 500 x 0.5
            EXPECT_FLOAT_EQ(m.total(1), 500.0f + 250.0f);  // 1,000 x 0.5 and meter 2
            if (c.otherFlagged && hour == 1) {
                for (int i = 1; i <= 2; ++i) {
                    const std::int32_t h = rs.aa.i(m.meter(i) + pw::meter::kHistory);
                    EXPECT_EQ(rs.aa.i(h + hist::kFlag), 1) << "meter " << i << " is not summed again";
                }
            }
        }
        EXPECT_EQ(processRuns, c.otherFlagged ? 4 : 0);
        EXPECT_EQ(rs.plt.simdat.i(2), 0);
    }
}

// A flagged node keyed to no component (key 0) is no hour's work of its
// own: with nothing else flagged the hour ends. But the meters' rule needs
// no node flagged at all, so with the meters' histories flagged after the
// first pass the hour takes a second pass (the meters sum again, their
// checks pass), and in the second hour, whose loads are the same, it ends
// after one.
TEST(MeterHourPasses, UnkeyedFlaggedNodeKeepsTheMetersRuleFromEndingTheHour) {
    MeterHour m;
    auto& rs = m.b.rs;
    ASSERT_EQ(rs.status(), 0);
    const std::int32_t n = NEWNODE(rs, 0, 0, 0, 0, 51, 1, 0, 1.0f);
    ASSERT_TRUE(isTagged(rs, n, idents::kNode));
    const std::int32_t expected[2] = {2, 1};
    for (int hour = 1; hour <= 2; ++hour) {
        rs.aa.setI(n + node::kIterFlag, 1);
        METERS(rs, 10);
        MECHEQUIP_SIM(rs, 31);
        ASSERT_EQ(rs.status(), 0);
        EXPECT_EQ(rs.plt.simdat.i(1), expected[hour - 1]) << "hour " << hour;
        EXPECT_EQ(rs.aa.i(n + node::kIterFlag), 1) << "nothing clears a node no component owns";
        EXPECT_FLOAT_EQ(m.total(2), 250.0f);          // 500 x 0.5
        EXPECT_FLOAT_EQ(m.total(1), 500.0f + 250.0f);  // 1,000 x 0.5 and meter 2
    }
}

// With the meters' own histories flagged and settled by their rule, a
// flagged node keyed to a component still keeps the hour going (nothing here
// clears it): every pass ends unsettled up to the hour's bound of 50.
TEST(MeterHourPasses, KeyedFlaggedNodeKeepsTheHourGoingPastTheMetersRule) {
    MeterHour m;
    auto& rs = m.b.rs;
    ASSERT_EQ(rs.status(), 0);
    const std::int32_t n = NEWNODE(rs, 0, 0, 0, 0, 51, 1, 0, 1.0f);
    ASSERT_TRUE(isTagged(rs, n, idents::kNode));
    rs.aa.setI(n + node::kKey1, 5);
    rs.aa.setI(n + node::kIterFlag, 1);
    METERS(rs, 10);
    MECHEQUIP_SIM(rs, 31);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_EQ(rs.plt.simdat.i(1), 50);
    EXPECT_EQ(rs.plt.simdat.i(2), 1);
    EXPECT_EQ(rs.aa.i(n + node::kIterFlag), 1);
    EXPECT_FLOAT_EQ(m.total(2), 250.0f);          // 500 x 0.5
    EXPECT_FLOAT_EQ(m.total(1), 500.0f + 250.0f);  // 1,000 x 0.5 and meter 2
}

// The end-of-pass test walks the node chain reading each node whose words up
// to its flag lie in the array with one range test: a node whose flag is the
// array's last word is read (a flagged one keyed to a component keeps the
// hour going to its limit), one past that takes the checked access and its
// fault.
TEST_F(PlantSequence, TheSettledTestReadsANodeUpToTheArraysLastWord) {
    const std::int64_t cap = b.rs.aa.capacity();
    const std::int64_t last = cap - node::kIterFlag;  // its flag is word cap
    for (bool flagged : {false, true}) {
        SCOPED_TRACE(flagged ? "flagged" : "not flagged");
        b.rs.aa.setI(last + node::kNext, 0);
        b.rs.aa.setI(last + node::kKey1, 5);
        b.rs.aa.setI(last + node::kIterFlag, flagged ? 1 : 0);
        b.rs.csupport.fw.xptrs.setI(xptrs::kFirstNode, static_cast<std::int32_t>(last));
        MECHEQUIP_SIM(b.rs, 31);
        EXPECT_EQ(b.rs.status(), 0);
        EXPECT_EQ(b.rs.plt.simdat.i(pw::simdat::kPass), flagged ? 50 : 1);
    }
    b.rs.aa.setI(last + node::kIterFlag, 0);
    b.rs.aa.setI(last + node::kNext, static_cast<std::int32_t>(last + 1));  // its flag would be word cap + 1
    EXPECT_THROW(MECHEQUIP_SIM(b.rs, 31), BadPointer);
}

TEST_F(PlantSequence, PassOrderWithHeatRecoveryAndRefrigeration) {
    const std::int32_t first = b.lay(pw::kind::kLoop, 2, 300);
    const std::int32_t hr = first, chw = first + 300;
    b.rs.aa.setI(hr + 23, 3);
    b.rs.aa.setI(chw + 23, 1);
    for (std::int32_t lp : {hr, chw}) {
        b.rs.aa.setI(lp + 24, 1);
        b.rs.aa.setI(lp + 128, history(lp));
        b.rs.aa.setI(lp + 129, history(lp));
    }
    SETNEXTPREVIOUS(b.rs);
    PLANT_SORT(b.rs);
    ASSERT_EQ(b.rs.plt.listsp.i(11), 1);
    b.lay(pw::kind::kRefgSystem, 1, 70);
    auto& f = b.rs.plt.families;
    f.loop = [&](RunState& rs, std::int32_t mode, std::int32_t& r) {
        if (mode == 11) return;
        calls.push_back((r == hr ? "HR" : "CHW") + std::to_string(mode));
        if (mode == 32) {
            HSTYCLEARFLAG(rs, rs.aa.i(r + 128));
            HSTYCLEARFLAG(rs, rs.aa.i(r + 129));
        }
    };
    f.refgHourly = [&](RunState&, std::int32_t mode) { calls.push_back("refg" + std::to_string(mode)); };
    MECHEQUIP_SIM(b.rs, 31);
    EXPECT_EQ(calls, (std::vector<std::string>{"HR31", "refg31", "CHW31", "CHW32", "refg32", "HR32"}));
    EXPECT_EQ(b.rs.plt.simdat.i(1), 1);
}

// A process load that moves at the hour's first pass (its check against
// the last hour fails) and checks again at the next pass's start. When that
// leaves nothing flagged, the hour ends there: the loop and the meters are
// not visited again. Refrigeration, which runs in every pass, takes the
// whole pass; a process load still moving keeps the sweeps.
TEST_F(PlantSequence, LaterPassEndsWhenItsFirstChecksLeaveNothingFlagged) {
    struct Case {
        const char* what;
        bool refrigeration;
        int settlesAt;  // the pass whose check of the process load passes
        std::vector<std::string> calls;
    };
    const std::vector<std::string> firstPass = {"P1", "L31", "L32"};
    auto plus = [&](std::vector<std::string> more) {
        std::vector<std::string> v = firstPass;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    for (const Case& c : {Case{"settles at pass 2", false, 2, plus({"P2"})},
                          Case{"settles at pass 3", false, 3, plus({"P2", "P3"})},
                          Case{"refrigeration", true, 2, {"P1", "r31", "L31", "L32", "r32", "P2", "r31", "r32"}}}) {
        SCOPED_TRACE(c.what);
        PlantBench fresh;
        auto& rs = fresh.rs;
        rs.plt.families = PltState::Families{};
        std::vector<std::string> seen;
        const std::int32_t lp = fresh.lay(pw::kind::kLoop, 1, 300);
        rs.aa.setI(lp + 23, 1);
        rs.aa.setI(lp + 24, 1);
        TestedVars t{};
        t[0] = TestedVar{lp + 30, 0.01f, 1};
        rs.aa.setI(lp + 128, NEWHISTORY(rs, 1, 0, lp, 0, 0, 3, 5, 1.5f, t));
        rs.aa.setI(lp + 129, NEWHISTORY(rs, 1, 0, lp, 0, 0, 3, 5, 1.5f, t));
        SETNEXTPREVIOUS(rs);
        PLANT_SORT(rs);
        const std::int32_t p = fresh.lay(pw::kind::kProcessLoad, 1, 80);
        t[0] = TestedVar{p + 30, 0.01f, 1};
        rs.aa.setI(p + 73, NEWHISTORY(rs, 1, 0, p, 0, 0, 3, 5, 1.5f, t));
        auto& f = rs.plt.families;
        f.loop = [&](RunState& s, std::int32_t mode, std::int32_t& r) {
            if (mode == 11) return;
            seen.push_back("L" + std::to_string(mode));
            if (mode == 32) {
                HSTYCLEARFLAG(s, s.aa.i(r + 128));
                HSTYCLEARFLAG(s, s.aa.i(r + 129));
            }
        };
        f.process = [&](RunState& s, std::int32_t, std::int32_t& r) {
            const std::int32_t pass = s.plt.simdat.i(1);
            seen.push_back("P" + std::to_string(pass));
            ITERSETHSTY(s, pass < c.settlesAt ? 1 : 0, s.aa.i(r + 73));
        };
        if (c.refrigeration) {
            fresh.lay(pw::kind::kRefgSystem, 1, 70);
            f.refgHourly = [&](RunState&, std::int32_t mode) { seen.push_back("r" + std::to_string(mode)); };
        }
        MECHEQUIP_SIM(rs, 31);
        ASSERT_EQ(rs.status(), 0);
        EXPECT_EQ(seen, c.calls);
        EXPECT_EQ(rs.plt.simdat.i(1), c.settlesAt);
        EXPECT_EQ(rs.plt.simdat.i(2), 0);
    }
}

TEST_F(PlantSequence, ReportsInSweepOrder) {
    // Loops: 1 CHW, 2 HW; each with one circuit; process loads on loop 2 and loop 1.
    const std::int32_t first = b.lay(pw::kind::kLoop, 2, 300);
    const std::int32_t chw = first, hw = first + 300;
    b.rs.aa.setI(chw + 23, 1);
    b.rs.aa.setI(hw + 23, 4);
    b.rs.aa.setI(chw + 24, 1);
    b.rs.aa.setI(hw + 24, 1);
    const std::int32_t c = b.lay(pw::kind::kFluidCircuit, 2, 70);
    b.rs.aa.setI(c + 19, 1);
    b.rs.aa.setI(c + 20, hw);
    b.rs.aa.setI(c + 70 + 19, 1);
    b.rs.aa.setI(c + 70 + 20, chw);
    const std::int32_t pl = b.lay(pw::kind::kProcessLoad, 2, 80);
    b.rs.aa.setI(pl + 26, hw);
    b.rs.aa.setI(pl + 80 + 26, chw);
    SETNEXTPREVIOUS(b.rs);
    PLANT_SORT(b.rs);
    auto& f = b.rs.plt.families;
    auto rec = [&](const char* what) {
        return [this, what, chw, hw, c, pl](RunState&, std::int32_t mode, std::int32_t& r) {
            EXPECT_EQ(mode, 52);
            std::string n = r == chw ? "CHW" : r == hw ? "HW" : r == c ? "C1" : r == c + 70 ? "C2" : r == pl ? "P1" : "P2";
            calls.push_back(std::string(what) + " " + n);
        };
    };
    f.loop = rec("loop");
    f.circuit = rec("circuit");
    f.process = rec("process");
    PLANTREPORTS(b.rs, 52);
    EXPECT_EQ(calls, (std::vector<std::string>{"loop CHW", "circuit C2", "process P2", "loop HW", "circuit C1", "process P1"}));
    calls.clear();
    PLANTREPORTS(b.rs, 53);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The hours of use of the equipment-cost items: each hour outside the
// design days (mode 42) counts for every item, and as an hour of use for an
// item when a pump (electric input), boiler, water heater or chiller (load)
// naming it runs; the end of the run (47) scales them to a year of 8,760 h.
TEST(HoursOfUse, EachKindCountsTheHoursItRunsAndTheYearIsScaled) {
    test::PlantBench b;
    namespace ec = plantwords::eqcost;
    const std::int32_t items = b.lay(plantwords::kind::kEconomics, 3, ec::kLength);
    struct Unit {
        int kind, length, link, running;
    };
    namespace pu = plantwords::pump;
    namespace bo = plantwords::boiler;
    namespace dw = plantwords::dwheater;
    namespace ch = plantwords::chiller;
    const Unit units[] = {{plantwords::kind::kPump, pu::kLength, pu::kEconomics, pu::kKw},
                          {plantwords::kind::kBoiler, bo::kLength, bo::kEconomics, bo::kLoad},
                          {plantwords::kind::kWaterHeater, dw::kLength, dw::kEconomics, dw::kLoad},
                          {plantwords::kind::kSecondaryChiller, ch::kLength, ch::kKind18, ch::kLoad}};
    std::int32_t rec[4];
    for (int u = 0; u < 4; ++u) rec[u] = b.lay(units[u].kind, 1, units[u].length);
    // Item 1: the pump and the boiler; item 2: the water heater and the
    // chiller; item 3: nothing.
    b.rs.aa.setI(rec[0] + units[0].link, items);
    b.rs.aa.setI(rec[1] + units[1].link, items);
    b.rs.aa.setI(rec[2] + units[2].link, items + ec::kLength);
    b.rs.aa.setI(rec[3] + units[3].link, items + ec::kLength);
    // 100 hours: the pump runs in hours 1-40, the boiler in 31-60 (item 1:
    // 60 hours); the water heater in hours 1-10, the chiller never (item 2: 10).
    for (int h = 1; h <= 100; ++h) {
        b.rs.aa.setR(rec[0] + units[0].running, h <= 40 ? 2.5f : 0.0f);
        b.rs.aa.setR(rec[1] + units[1].running, h > 30 && h <= 60 ? 1.0e5f : 0.0f);
        b.rs.aa.setR(rec[2] + units[2].running, h <= 10 ? 3.0e4f : 0.0f);
        b.rs.aa.setR(rec[3] + units[3].running, 0.0f);
        PLANT_STATISTICS(b.rs, 42);
    }
    PLANT_STATISTICS(b.rs, 45);
    PLANT_STATISTICS(b.rs, 47);
    const float want[3][3] = {{60, 100, 60 * 87.6f}, {10, 100, 10 * 87.6f}, {0, 100, 0}};
    for (int i = 0; i < 3; ++i) {
        const std::int32_t q = items + i * ec::kLength;
        EXPECT_FLOAT_EQ(b.rs.aa.r(q + ec::kHoursRun), want[i][0]) << i;
        EXPECT_FLOAT_EQ(b.rs.aa.r(q + ec::kHoursCounted), want[i][1]) << i;
        EXPECT_NEAR(b.rs.aa.r(q + ec::kHoursPerYear), want[i][2], 0.01f) << i;
    }
    const auto lines = b.listing();
    EXPECT_EQ(test::PlantBench::countContaining(lines, "COMP 1:        60. hours of       100. simulated,     5256. hours a year"), 1)
        << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace engine
