// Circulation loops: the day's state by loop type and operation mode, the
// hour's availability flags, the setpoint, the set-up and sizing checks with
// their lines and boxes. States and rules worked by hand on records laid out
// in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/circuit.h"
#include "engine/plt/loop.h"
#include "engine/weather.h"
#include "platform/msgbox.h"
#include "plant_bench.h"
#include "test_util.h"
#include "engine/csupport/summaries.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace lr = plantwords::looprec;
namespace ls = plantwords::loopstate;
namespace fn = plantwords::fluidnode;
namespace lp = plantwords::loop;
using test::PlantBench;

class Loop : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::map<std::int32_t, float> schedules;
    std::int32_t loop = 0;
    void SetUp() override {
        loop = b.lay(pw::kind::kLoop, 2, lr::kLength);
        rs.plt.airSide.scheduleValue = [this](RunState&, std::int32_t i) { return schedules[i]; };
        rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return n + 1000; };
    }
    void set(int w, std::int32_t v) { rs.aa.setI(loop + w, v); }
    void setR(int w, float v) { rs.aa.setR(loop + w, v); }
    std::int32_t I(int w) const { return rs.aa.i(loop + w); }
    float R(int w) const { return rs.aa.r(loop + w); }
    std::int32_t day() {
        std::int32_t r = loop;
        FLUIDPLANT(rs, 10, r);
        return I(lr::kDayState);
    }
};

TEST_F(Loop, StatesOfTheDay) {
    struct Case {
        const char* what;
        int type, operation;
        float reference;
        float coolSchedule, heatSchedule, changeover;
        float availSchedule;  // -1: no availability schedule
        int pumpPosition;
        std::int32_t state, allowed;
    };
    const Case cases[] = {
        {"cooling, schedule 0", lp::kChw, 4, 70, 0.0f, 0, 0, -1, 0, ls::kOff, ls::kOff},
        {"cooling, schedule 1.0 at any temperature", lp::kChw, 4, 20, 1.0f, 0, 0, -1, 0, ls::kCool, ls::kCool},
        {"cooling, schedule 55, reference 54", lp::kChw, 4, 54, 55.0f, 0, 0, -1, 0, ls::kOff, ls::kOff},
        {"cooling, schedule 55, reference 55", lp::kChw, 4, 55, 55.0f, 0, 0, -1, 0, ls::kCool, ls::kCool},
        {"two-pipe, both pass", lp::kTwoPipe, 1, 60, 0, 0, 0, -1, 0, ls::kCool, ls::kCool},
        {"two-pipe at the changeover", lp::kTwoPipe, 3, 60, 0, 0, 60, -1, 0, ls::kCool, ls::kCool},
        {"two-pipe below the changeover", lp::kTwoPipe, 3, 59, 0, 0, 60, -1, 0, ls::kHeat, ls::kHeat},
        {"hot water, always", lp::kHw, 1, 90, 0, 0, 0, -1, 0, ls::kHeat, ls::kHeat},
        {"hot water, heating schedule 0", lp::kHw, 4, 30, 0, 0.0f, 0, -1, 0, ls::kOff, ls::kOff},
        {"hot water, heating schedule 65 at 70", lp::kHw, 4, 70, 0, 65.0f, 0, -1, 0, ls::kOff, ls::kOff},
        {"hot water, heating schedule 65 at 65", lp::kHw, 4, 65, 0, 65.0f, 0, -1, 0, ls::kHeat, ls::kHeat},
        {"steam floats", lp::kSteam, 1, 50, 0, 0, 0, -1, 0, ls::kFloat, ls::kFloat},
        {"water-loop heat pump floats", lp::kWlhp, 1, 50, 0, 0, 0, -1, 0, ls::kFloat, ls::kFloat},
        {"hot water, availability 0", lp::kHw, 1, 50, 0, 0, 0, 0.0f, 0, ls::kOff, ls::kOff},
        {"hot water, availability 1", lp::kHw, 1, 50, 0, 0, 0, 1.0f, 0, ls::kHeat, ls::kHeat},
        {"DHW, availability 0, return-side pump", lp::kDhw, 1, 50, 0, 0, 0, 0.0f, 2, ls::kHeat, ls::kOff},
        {"DHW, availability 0, supply-side pump", lp::kDhw, 1, 50, 0, 0, 0, 0.0f, 1, ls::kOff, ls::kOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set(lp::kType, c.type);
        set(lr::kOperation, c.operation);
        rs.sim.weath.setR(wth::kDryBulb, c.reference);
        schedules = {{1, c.coolSchedule}, {2, c.heatSchedule}, {3, c.availSchedule}};
        set(lr::kCoolSchedule, 1);
        set(lr::kHeatSchedule, 2);
        set(lr::kAvailSchedule, c.availSchedule < 0 ? 0 : 3);
        setR(lr::kChangeover, c.changeover);
        set(lr::kPumpPosition, c.pumpPosition);
        EXPECT_EQ(day(), c.state);
        EXPECT_EQ(I(lr::kAllowedState), c.allowed);
        EXPECT_EQ(I(lr::kPassState), c.state);
        EXPECT_EQ(I(lr::kLastPassState), -99999);
        EXPECT_FLOAT_EQ(R(lr::kOnFraction), c.state == ls::kOff ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(R(lr::kReference), c.reference);
    }
}

TEST_F(Loop, DayStartCopiesTheControlsAndClearsOverrides) {
    set(lp::kType, lp::kHw);
    set(lr::kOperation, 1);
    set(lr::kHeatControlRec, 77);
    set(lr::kCoolControlRec, 78);
    set(lp::kPriorityA, 5);
    set(lp::kForced, 0);
    day();
    EXPECT_EQ(I(lp::kImposedA), 77);
    EXPECT_EQ(I(lp::kImposedB), 78);
    EXPECT_EQ(I(lp::kPriorityA), 0);
    EXPECT_EQ(I(lp::kForced), lp::kNotForced);
}

// The make-up water of a domestic hot-water loop at the day's start: the
// schedule's value, else the given temperature, else the ground's
// (520 R = 60 F).
TEST_F(Loop, DhwMakeUpWater) {
    struct Case {
        const char* what;
        std::int32_t schedule;
        float given, expected;
    };
    const Case cases[] = {{"schedule", 1005, 48.0f, 52.5f}, {"given", 0, 48.0f, 48.0f}, {"ground", 0, -66666.0f, 60.0f}};
    rs.sim.weath.setR(wth::kGroundTemp, 520.0f);
    schedules[1005] = 52.5f;
    for (const Case& c : cases) {
        set(lp::kType, lp::kDhw);
        set(lr::kOperation, 1);
        set(lr::kDhwInletSch, c.schedule);
        setR(lr::kDhwInlet, c.given);
        day();
        EXPECT_FLOAT_EQ(R(lr::kMakeupTemp), c.expected) << c.what;
    }
}

TEST_F(Loop, ZoneReference) {
    const std::int32_t zone = NEWRECORD(rs, 400);
    rs.aa.setR(zone + pw::zone::kTemperature, 72.0f);
    set(lp::kType, lp::kChw);
    set(lr::kOperation, 3);
    setR(lr::kChangeover, 71.0f);
    set(lr::kReferenceKind, 1);
    set(lr::kReferenceZone, zone);
    rs.sim.weath.setR(wth::kDryBulb, 40.0f);
    EXPECT_EQ(day(), ls::kCool);
    EXPECT_FLOAT_EQ(R(lr::kReference), 72.0f);
}

TEST_F(Loop, HourFlags) {
    struct Case {
        std::int32_t state;
        float heat, cool, on;
    };
    for (const auto& c : {Case{ls::kOff, 0, 0, 0}, Case{ls::kFloat, 1, 1, 1}, Case{ls::kHeat, 1, 0, 1},
                          Case{ls::kCool, 0, 1, 1}}) {
        set(lr::kDayState, c.state);
        std::int32_t r = loop;
        FLUIDPLANT(rs, 11, r);
        EXPECT_EQ(I(lr::kPassState), c.state);
        EXPECT_EQ(I(lr::kLastPassState), -99999);
        EXPECT_FLOAT_EQ(R(lr::kHeatAvailable), c.heat);
        EXPECT_FLOAT_EQ(R(lr::kCoolAvailable), c.cool);
        EXPECT_FLOAT_EQ(R(lr::kOnFraction), c.on);
        // The air side's reheat, panels and induction units read the state here.
        EXPECT_FLOAT_EQ(R(lr::kAirSideState), static_cast<float>(c.state));
    }
}

TEST_F(Loop, Setpoints) {
    std::int32_t r = loop;
    FLUIDPLANT(rs, 203, r);
    const std::int32_t out = I(lr::kOutletNode);
    set(lp::kType, lp::kHw);
    set(lr::kOperation, 1);
    // Fixed heating setpoint.
    set(lr::kHeatControl, 1);
    setR(lr::kHeatSetpoint, 180.0f);
    day();
    EXPECT_FLOAT_EQ(R(lr::kSetpoint), 180.0f);
    // Scheduled: a new value moves the outlet node to it (not running: no offset).
    set(lr::kHeatControl, 3);
    set(lr::kHeatSetpointSch, 9);
    schedules[9] = 160.0f;
    day();
    EXPECT_FLOAT_EQ(R(lr::kSetpoint), 160.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(out + fn::kTemperature), 160.0f);
    // Cooling, fixed.
    set(lp::kType, lp::kChw);
    set(lr::kCoolControl, 1);
    setR(lr::kCoolSetpoint, 44.0f);
    day();
    EXPECT_FLOAT_EQ(R(lr::kSetpoint), 44.0f);
}

TEST_F(Loop, SetUpResolvesAndCopies) {
    set(lr::kHeatSchedule, 4);
    setR(lr::kHeatDesignT, 180.0f);
    setR(lr::kCoolDesignT, 44.0f);
    std::int32_t r = loop;
    FLUIDPLANT(rs, 201, r);
    EXPECT_EQ(I(lr::kHeatSchedule), 1004);
    EXPECT_EQ(I(lr::kCoolSchedule), 0);
    EXPECT_FLOAT_EQ(R(pw::loopfluid::kCapacityFactor), 500.4f);
    EXPECT_FLOAT_EQ(R(lr::kHeatAvailable), 1.0f);
    EXPECT_FLOAT_EQ(R(328), 180.0f);
    EXPECT_FLOAT_EQ(R(329), 44.0f);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(Loop, ServingLoopBeyondTheCount) {
    set(lp::kServing, 3);  // two loops laid out
    std::int32_t r = loop;
    FLUIDPLANT(rs, 201, r);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(I(lp::kServing), 0);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "Component: LOOP 1 word 45 references"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "component number 3 of plant kind 2, which has 2 records."), 1);
}

TEST_F(Loop, NoCircuitsAndNoEquipment) {
    std::int32_t r = loop;
    FLUIDPLANT(rs, 203, r);
    LINKNODES(rs);
    FLUIDPLANT(rs, 205, r);
    EXPECT_EQ(rs.status(), 1);
    const std::string ind(kMessageIndent, ' ');
    const std::string name = "LOOP 1" + std::string(26, ' ');
    const auto l = b.listing();
    auto lineAfter = [&](const std::string& first) {
        for (std::size_t k = 0; k < l.size(); ++k)
            if (l[k] == first) return k;
        return l.size();
    };
    EXPECT_LT(lineAfter(ind + "Plant: " + name + " has no return circuits"), l.size());
    EXPECT_LT(lineAfter(ind + "Plant: " + name + " has no supply circuits"), l.size());
    const std::size_t w = lineAfter(ind + "Plant: " + name + " has no primary equipment.");
    ASSERT_LT(w + 3, l.size());
    EXPECT_NE(l[w - 1].find("**WARNING**"), std::string::npos);
    EXPECT_EQ(l[w + 1], ind + "The supply temperature setpoint will be maintained");
    EXPECT_EQ(l[w + 2], ind + "all hours, and no primary equipment energy will be ");
    EXPECT_EQ(l[w + 3], ind + "calculated.");
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[0].text, "Plant design error - no return circuits");
    EXPECT_EQ(boxes.requests()[0].caption, "CIRCULATION-LOOP Errors");
    EXPECT_EQ(boxes.requests()[1].text, "Plant design error - no supply circuits");
    EXPECT_EQ(I(lr::kPrimaryCount), 0);
}

TEST_F(Loop, CircuitsAndEquipmentPassTheChecks) {
    std::int32_t r = loop;
    FLUIDPLANT(rs, 203, r);
    const std::int32_t circuit = NEWRECORD(rs, 90);
    NEWNODE(rs, loop, 0, circuit, loop, 52, 2, 0, 1.0f);  // return circuit delivers to the inlet
    NEWNODE(rs, loop, 0, circuit, loop, 51, 1, 0, 1.0f);  // supply circuit draws from the outlet
    const std::int32_t boiler = NEWRECORD(rs, 90);
    NEWNODE(rs, loop, 0, boiler, loop, 53, 4, 0, 1.0f);   // on the group-3 node
    LINKNODES(rs);
    FLUIDPLANT(rs, 205, r);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_EQ(I(lr::kPrimaryCount), 1);
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(Loop, NoDesignFlow) {
    std::int32_t r = loop;
    FLUIDPLANT(rs, 203, r);
    FLUIDPLANT(rs, 111, r);
    EXPECT_EQ(rs.status(), 1);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "Plant: LOOP 1" + std::string(26, ' ') + " has no design flow."), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "Verify that plant is attached to one or more loads."), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Plant design error - no design flow");
}

TEST_F(Loop, DesignFlowAndMinimum) {
    std::int32_t r = loop;
    FLUIDPLANT(rs, 203, r);
    rs.aa.setR(I(lr::kOutletNode) + fn::kFlow, 100.0f);
    setR(lr::kFlowRatio, 1.2f);
    setR(lr::kMinFlowRatio, 0.25f);
    FLUIDPLANT(rs, 111, r);
    FLUIDPLANT(rs, 119, r);
    EXPECT_FLOAT_EQ(R(lr::kDesignFlow), 120.0f);
    EXPECT_FLOAT_EQ(R(lr::kMinFlow), 30.0f);
    EXPECT_FLOAT_EQ(R(lr::kDesignFlowInv), 1.0f / 120.0f);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(Loop, DesignLoadsAndHead) {
    struct Case {
        int type;
        float supply, mixed;
        int loadWord, dtWord;
        float load, dt;
    };
    // 20 gpm x 500 Btu/h per gpm F x the design range.
    const Case cases[] = {
        {lp::kHw, 180.0f, 160.0f, lr::kHeatDesignLoad, lr::kHeatDesignDt, 200000.0f, 20.0f},
        {lp::kChw, 44.0f, 54.0f, lr::kCoolDesignLoad, lr::kCoolDesignDt, 100000.0f, 10.0f},
        {lp::kHw, 180.0f, 190.0f, lr::kHeatDesignLoad, lr::kHeatDesignDt, 0.0f, -10.0f},  // never below 0
    };
    std::int32_t r = loop;
    FLUIDPLANT(rs, 203, r);
    const std::int32_t out = I(lr::kOutletNode), in = I(lr::kInletNode);
    setR(pw::loopfluid::kCapacityFactor, 500.0f);
    rs.aa.setR(out + fn::kFlow, 20.0f);
    rs.aa.setR(out + fn::kRequiredHead, 12.0f);
    for (const auto& c : cases) {
        set(lp::kType, c.type);
        rs.aa.setR(out + fn::kTemperature, c.supply);
        rs.aa.setR(in + fn::kTemperature, c.mixed);
        FLUIDPLANT(rs, 111, r);
        EXPECT_FLOAT_EQ(R(c.loadWord), c.load);
        EXPECT_FLOAT_EQ(R(c.dtWord), c.dt);
        EXPECT_FLOAT_EQ(R(lr::kDesignHead), 12.0f);  // no equipment: the outlet's required head
    }
}

TEST_F(Loop, DhwReturnFlowWithoutPump) {
    set(lp::kType, lp::kDhw);
    std::int32_t r = loop;
    FLUIDPLANT(rs, 203, r);
    rs.aa.setR(I(lr::kOutletNode) + fn::kFlow, 10.0f);
    rs.aa.setR(I(lr::kInletNode) + fn::kFlow, 2.0f);
    FLUIDPLANT(rs, 111, r);
    FLUIDPLANT(rs, 119, r);
    EXPECT_EQ(rs.status(), 1);
    const auto l = b.listing();
    EXPECT_EQ(PlantBench::countContaining(l, "DHW Plant: LOOP 1" + std::string(26, ' ') + " has a return flow"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, "but does not have a pump."), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Plant design error - no recirc pump");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A hot-water loop without pump, pipe loss or stored heat: a return circuit
// and a supply circuit stand-in, and a fixture heater in group 3 that heats
// the mixed inlet to its target within its capacity.
class LoopHour : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    std::int32_t loop = 0, heater = 0, heaterNode = 0, ret = 0, sup = 0;
    int calls = 0;
    bool wobble = false;  // a heater that never settles
    void SetUp() override {
        loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        rs.aa.setI(loop + lp::kType, lp::kHw);
        rs.aa.setI(loop + lr::kOperation, 1);
        rs.aa.setR(loop + pw::loopfluid::kCapacityFactor, 500.0f);
        rs.aa.setR(loop + lr::kShare, -66666.0f);
        rs.aa.setI(loop + lp::kForced, lp::kNotForced);
        std::int32_t r = loop;
        FLUIDPLANT(rs, 203, r);
        heater = b.lay(pw::kind::kBoiler, 1, 80);
        rs.aa.setI(heater + pw::component::kFamilyCode, pw::family::kBoilerHotWater);
        const std::int32_t circuit = NEWRECORD(rs, 90);
        ret = NEWNODE(rs, loop, 0, circuit, loop, 52, 2, 0, 1.0f);
        sup = NEWNODE(rs, loop, 0, circuit, loop, 51, 1, 0, 1.0f);
        heaterNode = NEWNODE(rs, loop, 0, heater, loop, 53, 4, 0, 1.0f);
        LINKNODES(rs);
        FLUIDPLANT(rs, 208, r);
        rs.aa.setR(heaterNode + pw::connection::kCapacity, 1.0e6f);
        rs.plt.families.boiler = [this](RunState& s, std::int32_t mode, std::int32_t& rec) {
            if (mode != ls::kHeat + 30) return;
            ++calls;
            const std::int32_t group = s.aa.i(rec + node::kLink);
            const std::int32_t mixed = s.aa.i(loop + lr::kMixedNode);
            const float f = s.aa.r(mixed + fn::kFlow), tin = s.aa.r(mixed + fn::kTemperature);
            float tout = std::min(s.aa.r(group + fn::kTarget), tin + s.aa.r(rec + pw::connection::kCapacity) / (f * 500.0f));
            if (wobble) tout += (calls % 2 ? 3.0f : -3.0f);
            s.aa.setR(rec + fn::kFlow, f);
            s.aa.setR(rec + fn::kTemperature, tout);
            s.aa.setR(rec + fn::kHeatFlow, f * 500.0f * (tout - tin));
            s.aa.setR(rec + fn::kMinFlow, f);
        };
        // 20 gpm returning at 160 F, drawn by the supply circuit.
        for (std::int32_t n : {ret, sup}) {
            rs.aa.setR(n + fn::kFlow, 20.0f);
            rs.aa.setR(n + fn::kFlowScaled, 20.0f);
            rs.aa.setR(n + fn::kMinFlow, 20.0f);
            rs.aa.setR(n + node::kVars, 1.0f);
            rs.aa.setR(n + 26, 1.0f);
        }
        rs.aa.setR(ret + fn::kTemperature, 160.0f);
        rs.aa.setR(rs.aa.i(loop + lr::kOutletNode) + fn::kTemperature, 180.0f);
        rs.aa.setR(loop + lr::kSetpoint, 180.0f);
        rs.aa.setI(loop + lr::kDayState, ls::kHeat);
        FLUIDPLANT(rs, 11, r);
    }
    void pass() {
        std::int32_t r = loop;
        FLUIDPLANT(rs, 31, r);
    }
};

// The lists the hourly sweep gates the loop by: every node keyed to the loop
// (its own and those of its circuits and equipment), its own nodes only, the
// loop's history with those keyed to it, and its own history.
TEST_F(LoopHour, SweepListsOfTheLoop) {
    std::int32_t r = loop;
    FLUIDPLANT(rs, 209, r);
    auto members = [&](std::int32_t list) {
        std::vector<std::int32_t> v;
        for (std::int32_t k = 1; list > 0 && k <= listCount(rs, list); ++k) v.push_back(listItem(rs, list, k));
        return v;
    };
    auto has = [](const std::vector<std::int32_t>& v, std::int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    const auto whole = members(rs.aa.i(loop + lp::kWholeNode)), own = members(rs.aa.i(loop + lp::kOwnNode));
    for (int w : {lr::kInletNode, lr::kOutletNode, lr::kMixedNode}) {
        EXPECT_TRUE(has(whole, rs.aa.i(loop + w))) << w;
        EXPECT_TRUE(has(own, rs.aa.i(loop + w))) << w;
    }
    for (std::int32_t n : {ret, sup, heaterNode}) {
        EXPECT_TRUE(has(whole, n)) << n;
        EXPECT_FALSE(has(own, n)) << n;
    }
    const std::int32_t h = rs.aa.i(loop + lp::kHistory);
    ASSERT_GT(h, 0);
    EXPECT_TRUE(has(members(rs.aa.i(loop + lp::kWholeHistory)), h));
    EXPECT_EQ(members(rs.aa.i(loop + lp::kOwnHistory)), std::vector<std::int32_t>{h});
}

TEST_F(LoopHour, HeaterCarriesTheLoad) {
    pass();
    // Load of the attached items: 20 gpm x 500 x (180 - 160) = 200,000 Btu/h.
    EXPECT_NEAR(rs.aa.r(heaterNode + fn::kHeatFlow), 200000.0f, 200000.0f * 0.001f);
    EXPECT_NEAR(rs.aa.r(loop + lp::kLoad), 200000.0f, 1.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(loop + lr::kOutletTemp), 180.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(rs.aa.i(loop + lr::kOutletNode) + fn::kTemperature), 180.0f);
    EXPECT_EQ(rs.aa.i(loop + lr::kLastPassState), ls::kHeat);
    EXPECT_EQ(b.countContaining(b.listing(), "Central Plant: "), 0);
}

TEST_F(LoopHour, CapacityLimitsTheOutlet) {
    rs.aa.setR(heaterNode + pw::connection::kCapacity, 100000.0f);  // half the load
    pass();
    // 160 + 100,000 / (20 x 500) = 170 F.
    EXPECT_FLOAT_EQ(rs.aa.r(loop + lr::kOutletTemp), 170.0f);
}

TEST_F(LoopHour, ForcedOff) {
    rs.aa.setI(loop + lp::kForced, 0);
    pass();
    EXPECT_EQ(rs.aa.i(loop + lr::kPassState), ls::kOff);
    EXPECT_EQ(rs.aa.r(loop + lp::kLoad), 0.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(LoopHour, NoDemandTurnsTheLoopOff) {
    for (std::int32_t n : {ret, sup}) rs.aa.setR(n + 26, 0.0f);
    pass();
    EXPECT_EQ(rs.aa.i(loop + lr::kPassState), ls::kOff);
    EXPECT_EQ(rs.aa.r(rs.aa.i(loop + lr::kOutletNode) + fn::kFlow), 0.0f);
}

TEST_F(LoopHour, HardHourStopsAtTwentyWithOneWarning) {
    wobble = true;
    pass();
    EXPECT_EQ(calls, 20);
    const auto l = b.listing();
    EXPECT_EQ(b.countContaining(l, "Central Plant: LOOP 1" + std::string(26, ' ') + " failed to"), 1);
    EXPECT_EQ(b.countContaining(l, "converge in 10 iterations.  Number failed:"), 1);
    // The outlet stays within the target band.
    EXPECT_LE(std::fabs(rs.aa.r(loop + lr::kOutletTemp) - 180.0f), 10.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

namespace cr = plantwords::circuitrec;

// A hot-water loop set up through the frame's families: its two circuits, a
// coil stand-in on them and a fixture heater in group 3; one hour swept by hand.
TEST(LoopWithCircuits, SetUpAndOneHour) {
    PlantBench b;
    RunState& rs = b.rs;
    const std::int32_t loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
    rs.aa.setI(loop + lp::kType, lp::kHw);
    rs.aa.setI(loop + lr::kOperation, 1);
    rs.aa.setR(loop + lr::kShare, -66666.0f);
    rs.aa.setR(loop + 29, 4.0f);   // transit time: 2 minutes per circuit
    rs.aa.setR(loop + 41, 2.0f);   // 2-inch pipe
    rs.aa.setR(loop + 42, 4.0f);   // rated velocity 4 ft/s
    rs.aa.setR(loop + 40, 0.0018f);
    SETNEXTPREVIOUS(rs);
    ALLCOMPONENTS(rs, 201);
    const std::int32_t sc = rs.aa.i(loop + lr::kSupplyCircuit), rc = rs.aa.i(loop + lr::kReturnCircuit);
    ASSERT_GT(sc, 0);
    ASSERT_GT(rc, 0);
    EXPECT_EQ(rs.aa.txt(sc, 1), "$Jfs");
    EXPECT_EQ(rs.aa.txt(rc, 1), "$Jfr");
    EXPECT_EQ(rs.plt.ptrplt.i(pw::ptr::count(pw::kind::kFluidCircuit)), 2);
    EXPECT_EQ(rs.aa.i(sc + cr::kLoop), loop);  // resolved in the circuits' own mode 201
    EXPECT_FLOAT_EQ(rs.aa.r(sc + cr::kTransitTime), 2.0f);
    ALLCOMPONENTS(rs, 202);
    ALLCOMPONENTS(rs, 203);
    const std::int32_t coil = NEWRECORD(rs, 40), heater = b.lay(pw::kind::kBoiler, 1, 80);
    rs.aa.setI(heater + pw::component::kFamilyCode, pw::family::kBoilerHotWater);
    const std::int32_t draw = NEWNODE(rs, loop, 0, coil, sc, 51, 1, 0, 1.0f);
    const std::int32_t back = NEWNODE(rs, loop, 0, coil, rc, 52, 2, 0, 1.0f);
    const std::int32_t hn = NEWNODE(rs, loop, 0, heater, loop, 53, 4, 0, 1.0f);
    LINKNODES(rs);
    for (int m : {205, 208, 209}) ALLCOMPONENTS(rs, m);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_EQ(rs.aa.i(loop + lr::kPrimaryCount), 1);
    rs.aa.setR(hn + pw::connection::kCapacity, 1.0e6f);
    rs.plt.families.boiler = [&](RunState& s, std::int32_t mode, std::int32_t& rec) {
        if (mode != ls::kHeat + 30) return;
        const std::int32_t mixed = s.aa.i(loop + lr::kMixedNode);
        const float f = s.aa.r(mixed + fn::kFlow), tin = s.aa.r(mixed + fn::kTemperature);
        const float tout = std::min(s.aa.r(s.aa.i(rec + node::kLink) + fn::kTarget),
                                    tin + s.aa.r(rec + pw::connection::kCapacity) / (f * 500.0f));
        s.aa.setR(rec + fn::kFlow, f);
        s.aa.setR(rec + fn::kTemperature, tout);
        s.aa.setR(rec + fn::kHeatFlow, f * 500.0f * (tout - tin));
    };
    // The coil draws 20 gpm and returns it at 160 F.
    for (std::int32_t n : {draw, back}) {
        rs.aa.setR(n + fn::kFlow, 20.0f);
        rs.aa.setR(n + fn::kFlowScaled, 20.0f);
        rs.aa.setR(n + fn::kMinFlow, 20.0f);
        rs.aa.setR(n + node::kVars, 1.0f);
        rs.aa.setR(n + 26, 1.0f);
        rs.aa.setR(n + fn::kTarget, 180.0f);
    }
    rs.aa.setR(back + fn::kTemperature, 160.0f);
    rs.aa.setR(loop + pw::loopfluid::kCapacityFactor, 500.0f);
    rs.aa.setR(loop + lr::kSetpoint, 180.0f);
    rs.aa.setR(rs.aa.i(loop + lr::kOutletNode) + fn::kTemperature, 180.0f);
    rs.aa.setI(loop + lr::kDayState, ls::kHeat);
    rs.aa.setI(loop + lp::kForced, lp::kNotForced);
    std::int32_t r = loop, s1 = sc, r1 = rc;
    FLUIDPLANT(rs, 11, r);
    FLUIDCIRCUITALGS(rs, 31, s1);
    FLUIDCIRCUITALGS(rs, 31, r1);
    FLUIDPLANT(rs, 31, r);
    FLUIDCIRCUITALGS(rs, 32, s1);
    FLUIDCIRCUITALGS(rs, 32, r1);
    EXPECT_NEAR(rs.aa.r(hn + fn::kHeatFlow), 200000.0f, 200.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(loop + lr::kOutletTemp), 180.0f);
    // The supply circuit carries the loop's supply to the loads.
    EXPECT_FLOAT_EQ(rs.aa.r(rs.aa.i(sc + cr::kFarNode) + fn::kTemperature), 180.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(sc + cr::kHourFlow), 20.0f);
    EXPECT_EQ(rs.status(), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(LoopWithCircuits, SupplyCircuitBypass) {
    PlantBench b;
    RunState& rs = b.rs;
    const std::int32_t loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
    rs.aa.setI(loop + lp::kType, lp::kHw);
    rs.aa.setR(loop + 44, 6.0f);  // bypass design flow
    SETNEXTPREVIOUS(rs);
    ALLCOMPONENTS(rs, 201);
    ALLCOMPONENTS(rs, 202);
    const std::int32_t by = rs.plt.ptrplt.i(pw::ptr::kBypasses);
    ASSERT_GT(by, 0);
    namespace bp = plantwords::bypassrec;
    EXPECT_EQ(rs.aa.i(by + bp::kOwner), rs.aa.i(loop + lr::kSupplyCircuit));
    EXPECT_EQ(rs.aa.i(by + bp::kFrom), rs.aa.i(loop + lr::kSupplyCircuit));
    EXPECT_EQ(rs.aa.i(by + bp::kTo), rs.aa.i(loop + lr::kReturnCircuit));
    EXPECT_EQ(rs.aa.i(by + bp::kKind), 2);
    EXPECT_FLOAT_EQ(rs.aa.r(by + bp::kDesignFlow), 6.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(by + bp::kDesignHead), 10.0f);
    EXPECT_EQ(rs.aa.i(by + bp::kNext), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A heating loop that floated (its supply above the setpoint, say from its
// pump's heat) and then sees a return below the setpoint heats again: it is
// in "Heat" for the day (heat available, cooling not), so the float test
// never turns it to cooling against a cooling setpoint it does not have.
TEST_F(LoopHour, AFloatingHeatingLoopHeatsAgainNeverCools) {
    rs.aa.setI(loop + lr::kPassState, ls::kFloat);
    // The cooling words of a hot-water loop hold whatever the input left
    // there: a fixed 45 F setpoint.
    rs.aa.setI(loop + lr::kCoolControl, 1);
    rs.aa.setR(loop + lr::kCoolSetpoint, 45.0f);
    ASSERT_EQ(rs.aa.r(loop + lr::kCoolAvailable), 0.0f);
    ASSERT_EQ(rs.aa.r(loop + lr::kHeatAvailable), 1.0f);
    pass();
    EXPECT_EQ(rs.aa.i(loop + lr::kLastPassState), ls::kHeat);
    // 20 gpm x 500 x (180 - 160), as in the steady pass.
    EXPECT_NEAR(rs.aa.r(loop + lp::kLoad), 200000.0f, 1.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(loop + lr::kOutletTemp), 180.0f);
}

// A water-loop heat-pump loop floats by the day and sets no setpoint of the
// day (word 299 stays 0); a pass that turns it to heating controls to its
// heating setpoint, and so does the next pass of the hour, which starts in
// the state the last one left. Without that the target would be 0 F and the
// loop would float back to its return.
TEST_F(LoopHour, AFloatingLoopTurnedToHeatingHoldsItsHeatingSetpoint) {
    rs.aa.setI(loop + lp::kType, lp::kWlhp);
    rs.aa.setI(loop + lr::kDayState, ls::kFloat);
    rs.aa.setR(loop + lr::kSetpoint, 0.0f);
    rs.aa.setI(loop + lr::kHeatControl, 1);
    rs.aa.setR(loop + lr::kHeatSetpoint, 180.0f);
    rs.aa.setI(loop + lr::kCoolControl, 1);
    rs.aa.setR(loop + lr::kCoolSetpoint, 200.0f);  // a 160 F return needs no cooling
    std::int32_t r = loop;
    FLUIDPLANT(rs, 11, r);
    ASSERT_EQ(rs.aa.r(loop + lr::kHeatAvailable), 1.0f);
    ASSERT_EQ(rs.aa.r(loop + lr::kCoolAvailable), 1.0f);
    for (int mode : {31, 32}) {
        FLUIDPLANT(rs, mode, r);
        EXPECT_EQ(rs.aa.i(loop + lr::kLastPassState), ls::kHeat) << mode;
        // 20 gpm x 500 x (180 - 160), as in the steady hot-water pass.
        EXPECT_NEAR(rs.aa.r(loop + lp::kLoad), 200000.0f, 1.0f) << mode;
        EXPECT_FLOAT_EQ(rs.aa.r(loop + lr::kOutletTemp), 180.0f) << mode;
    }
}

// A water-loop heat-pump loop without equipment floats by the day between its
// heating (60 F) and cooling (90 F) setpoints, throttling range 0. Its loads
// (20 gpm) hand back each lap the supply they were given plus a fixed change
// dT: nothing of the loop's own holds the water, so the hour settles only at
// the side setpoint the change drives it to, carrying 20 x 500 x |dT| Btu/h.
// By hand, dT = -0.75 from 90 F: the outlet steps to 89.25 - 10 = 79.25,
// 68.5, then the heating setpoint 60 (67.75 - 10 is below it); the fourth
// lap returns 59.25, below the setpoint, and the loop heats to 60 with a load
// of 20 x 500 x 0.75 = 7,500 Btu/h, unchanged from the third: settled in four
// passes. One step of dT a pass would need (90 - 60) / 0.75 = 40 passes to
// cross the band. A change within the temperature tolerance (0.1 F) floats
// where it is and settles at once.
TEST(FloatingLoop, AnHourOfNetHeatSettlesAtTheSetpointItDrivesTheLoopTo) {
    struct Case {
        const char* what;
        float start, change, settled, load;
        std::int32_t state;
        int passes;
    };
    const Case cases[] = {
        {"units taking heat, from the cooling setpoint", 90.0f, -0.75f, 60.0f, 7500.0f, ls::kHeat, 4},
        {"units rejecting heat, from the heating setpoint", 60.0f, 0.75f, 90.0f, 7500.0f, ls::kCool, 4},
        {"a change within the tolerance", 75.0f, 0.05f, 75.05f, 0.0f, ls::kFloat, 1},
    };
    for (const Case& c : cases) {
        PlantBench b;
        RunState& rs = b.rs;
        b.layParameters(0.01f, 0.1f);
        const std::int32_t loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        rs.aa.setI(loop + lp::kType, lp::kWlhp);
        rs.aa.setI(loop + lr::kOperation, 1);
        rs.aa.setR(loop + pw::loopfluid::kCapacityFactor, 500.0f);
        rs.aa.setR(loop + lr::kShare, -66666.0f);
        rs.aa.setI(loop + lp::kForced, lp::kNotForced);
        rs.aa.setI(loop + lr::kHeatControl, 1);
        rs.aa.setR(loop + lr::kHeatSetpoint, 60.0f);
        rs.aa.setI(loop + lr::kCoolControl, 1);
        rs.aa.setR(loop + lr::kCoolSetpoint, 90.0f);
        std::int32_t r = loop;
        FLUIDPLANT(rs, 203, r);
        const std::int32_t circuit = NEWRECORD(rs, 90);
        const std::int32_t ret = NEWNODE(rs, loop, 0, circuit, loop, 52, 2, 0, 1.0f);
        const std::int32_t sup = NEWNODE(rs, loop, 0, circuit, loop, 51, 1, 0, 1.0f);
        LINKNODES(rs);
        FLUIDPLANT(rs, 208, r);
        for (std::int32_t n : {ret, sup}) {
            rs.aa.setR(n + fn::kFlow, 20.0f);
            rs.aa.setR(n + fn::kFlowScaled, 20.0f);
            rs.aa.setR(n + fn::kMinFlow, 20.0f);
            rs.aa.setR(n + node::kVars, 1.0f);
            rs.aa.setR(n + 26, 1.0f);
        }
        const std::int32_t out = rs.aa.i(loop + lr::kOutletNode), h = rs.aa.i(loop + lp::kHistory);
        rs.aa.setR(out + fn::kTemperature, c.start);
        rs.aa.setI(loop + lr::kDayState, ls::kFloat);
        FLUIDPLANT(rs, 11, r);
        HISTORYINIT(rs, 1);
        int passes = 0;
        while (passes < 50) {
            ++passes;
            rs.aa.setR(ret + fn::kTemperature, rs.aa.r(out + fn::kTemperature) + c.change);
            FLUIDPLANT(rs, 31, r);
            FLUIDPLANT(rs, 32, r);
            if (rs.aa.i(h + hist::kFlag) == 0) break;
        }
        EXPECT_EQ(passes, c.passes) << c.what;
        EXPECT_NEAR(rs.aa.r(loop + lr::kOutletTemp), c.settled, 1e-4f) << c.what;
        EXPECT_EQ(rs.aa.i(loop + lr::kLastPassState), c.state) << c.what;
        EXPECT_NEAR(rs.aa.r(loop + lp::kLoad), c.load, 0.5f) << c.what;
    }
}

// A loop named by a purchase meter and served by no equipment of its own:
// the purchased supply holds the setpoint, and the meter carries the loop's
// load, flow x capacity factor x (supply - return) by hand, in Btu/h.
TEST(PurchasedLoop, MeterCarriesTheLoadOfALoopWithoutEquipment) {
    struct Case {
        const char* what;
        int type, meterType, dayState;
        float setpoint, returnT, load;
        bool off;
    };
    // 20 gpm x 500 x |setpoint - return|.
    const Case cases[] = {{"chilled water", lp::kChw, pw::meter::kChilledWater, ls::kCool, 44.0f, 56.0f, 120000.0f, false},
                          {"steam", lp::kSteam, pw::meter::kSteam, ls::kHeat, 180.0f, 160.0f, 200000.0f, false},
                          {"chilled water, forced off", lp::kChw, pw::meter::kChilledWater, ls::kCool, 44.0f, 56.0f, 0.0f,
                           true}};
    for (const Case& c : cases) {
        PlantBench b;
        RunState& rs = b.rs;
        const std::int32_t meter = b.lay(pw::kind::kMeter, 1, pw::meter::kLength);
        rs.aa.setI(meter + pw::meter::kType, c.meterType);
        rs.aa.setR(meter + pw::meter::kFactor, 1.0e-6f);
        const std::int32_t loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        rs.aa.setI(loop + lp::kType, c.type);
        rs.aa.setI(loop + lr::kOperation, 1);
        rs.aa.setR(loop + pw::loopfluid::kCapacityFactor, 500.0f);
        rs.aa.setR(loop + lr::kShare, -66666.0f);
        rs.aa.setI(loop + lp::kForced, c.off ? 0 : lp::kNotForced);
        rs.aa.setI(loop + lr::kMeter, meter);
        SETNEXTPREVIOUS(rs);
        METERS(rs, 201);
        METERS(rs, 203);
        std::int32_t r = loop;
        FLUIDPLANT(rs, 203, r);
        const std::int32_t circuit = NEWRECORD(rs, 90);
        const std::int32_t ret = NEWNODE(rs, loop, 0, circuit, loop, 52, 2, 0, 1.0f);
        const std::int32_t sup = NEWNODE(rs, loop, 0, circuit, loop, 51, 1, 0, 1.0f);
        LINKNODES(rs);
        METERS(rs, 208);
        FLUIDPLANT(rs, 208, r);
        ASSERT_EQ(rs.status(), 0) << c.what;
        const std::int32_t mn = rs.aa.i(loop + lr::kMeterNode);
        ASSERT_GT(mn, 0) << c.what;
        for (std::int32_t n : {ret, sup}) {
            rs.aa.setR(n + fn::kFlow, 20.0f);
            rs.aa.setR(n + fn::kFlowScaled, 20.0f);
            rs.aa.setR(n + fn::kMinFlow, 20.0f);
            rs.aa.setR(n + node::kVars, 1.0f);
            rs.aa.setR(n + 26, 1.0f);
        }
        rs.aa.setR(ret + fn::kTemperature, c.returnT);
        rs.aa.setR(rs.aa.i(loop + lr::kOutletNode) + fn::kTemperature, c.setpoint);
        rs.aa.setR(loop + lr::kSetpoint, c.setpoint);
        rs.aa.setI(loop + lr::kDayState, c.dayState);
        rs.aa.setR(mn + node::kSecondVar, 5.0f);  // last hour's value
        FLUIDPLANT(rs, 11, r);
        FLUIDPLANT(rs, 31, r);
        EXPECT_NEAR(rs.aa.r(loop + lp::kLoad), c.load, 0.5f) << c.what;
        EXPECT_NEAR(rs.aa.r(mn + node::kSecondVar), c.load, 0.5f) << c.what;
        if (!c.off) {
            EXPECT_FLOAT_EQ(rs.aa.r(loop + lr::kOutletTemp), c.setpoint) << c.what;
            EXPECT_EQ(rs.aa.i(loop + lr::kLastPassState), c.dayState) << c.what;
        }
        METER(rs, 31, meter);
        EXPECT_NEAR(rs.aa.r(meter + pw::meter::kHourTotal), c.load, 0.5f) << c.what;
    }
}

// A loop whose own equipment carries the load puts nothing on its meter.
TEST_F(LoopHour, EquipmentOfItsOwnBuysNothing) {
    const std::int32_t mn = NEWNODE(rs, loop, 0, loop, 0, pw::meter::kNodeType, 2, 0, 1.0f);
    rs.aa.setI(loop + lr::kMeterNode, mn);
    rs.aa.setR(mn + node::kSecondVar, 7.0f);
    pass();
    EXPECT_NEAR(rs.aa.r(loop + lp::kLoad), 200000.0f, 1.0f);
    EXPECT_EQ(rs.aa.r(mn + node::kSecondVar), 0.0f);
}

// The loop's PS-H page: mode 50 makes it on the outlet flow's statistics when
// PS-H is asked for; mode 54 writes the caption record, the first
// attachments with the design flow, head and load, and one record per
// further attachment, read back here byte by byte.
TEST_F(LoopHour, PageRecordsReadBack) {
    const auto file = b.openSummaryReport();
    rs.sys.reprt1.setI(reprt1::kNextKey, 7);
    std::int32_t r = loop;
    FLUIDPLANT(rs, 50, r);
    EXPECT_EQ(rs.aa.i(loop + lr::kReportBlock), 0) << "no page without PS-H";
    rs.sim.report.setI(report::entry(lr::kPshReport, 3), 1);
    FLUIDPLANT(rs, 50, r);
    const std::int32_t block = rs.aa.i(loop + lr::kReportBlock);
    ASSERT_GT(block, 0);
    EXPECT_EQ(rs.aa.i(block + rph::kFormat), 60);
    EXPECT_EQ(rs.aa.i(block + rph::kNumStat2), 1);
    EXPECT_EQ(rs.aa.i(block + rph::kNumStat5), 1);
    const std::int32_t key = rs.aa.i(block + rph::kKey);
    rs.aa.setR(loop + lr::kDesignFlow, 20.0f);
    rs.aa.setR(loop + lr::kDesignHead, 35.0f);
    rs.aa.setR(loop + lr::kHeatDesignLoad, 200000.0f);
    FLUIDPLANT(rs, 54, r);
    rs.io.close(rs.unitOf(files::kReport));
    const std::string bytes = test::slurp(file);
    std::vector<std::vector<std::int32_t>> recs;
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        std::int32_t len = 0;
        std::memcpy(&len, bytes.data() + at, 4);
        std::vector<std::int32_t> w(static_cast<std::size_t>(len / 4));
        std::memcpy(w.data(), bytes.data() + at + 4, static_cast<std::size_t>(len));
        recs.push_back(w);
        at += 8 + static_cast<std::size_t>(len);
    }
    ASSERT_GE(recs.size(), 2u);
    // the caption record carries the heating and cooling design loads, the
    // circuits' volume and the fluid's specific heat (none set here)
    ASSERT_EQ(recs[0].size(), 9u);
    EXPECT_EQ((std::vector<std::int32_t>(recs[0].begin(), recs[0].begin() + 5)),
              (std::vector<std::int32_t>{8, key, 1, 1, 4}));
    ASSERT_EQ(recs[1].size(), 24u);
    EXPECT_EQ((std::vector<std::int32_t>(recs[1].begin(), recs[1].begin() + 5)),
              (std::vector<std::int32_t>{23, key, 1, 2, 19}));
    auto real = [](std::int32_t w) {
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    };
    EXPECT_FLOAT_EQ(real(recs[1][21]), 20.0f);
    EXPECT_FLOAT_EQ(real(recs[1][22]), 35.0f);
    EXPECT_FLOAT_EQ(real(recs[1][23]), 200000.0f);  // no cooling design load: the heating one
    EXPECT_FLOAT_EQ(real(recs[0][5]), 200000.0f);
    EXPECT_FLOAT_EQ(real(recs[0][6]), 0.0f);
    for (std::size_t k = 2; k < recs.size(); ++k) {
        ASSERT_EQ(recs[k].size(), 21u);
        EXPECT_EQ((std::vector<std::int32_t>(recs[k].begin(), recs[k].begin() + 5)),
                  (std::vector<std::int32_t>{20, key, 1, 3, 16}));
    }
}

// A LOAD-MANAGEMENT whose active group turns the loop off acts through the
// loop's override (word 296): the hour's pass finds the loop off, carries no
// load and calls no equipment.
TEST_F(LoopHour, LoadManagementTurnsTheLoopOff) {
    namespace lm = pw::ldmgmt;
    const std::int32_t m = b.lay(pw::kind::kLoadManagement, 1, lm::kLength);
    for (int k = 1; k <= lm::kGroups; ++k) rs.aa.setR(m + lm::kLimit + k, lm::kUnset);
    rs.aa.setI(m + lm::kTriggerType, lm::kOutdoor);
    rs.aa.setR(m + lm::kLimit + 1, 200.0f);  // outdoors below 200 F: the group is active
    rs.aa.setR(m + lm::kPriority + 1, 1.0f);
    rs.aa.setI(m + lm::loopOff(1, 1), 1);
    rs.sim.weath.setR(wth::kDryBulb, 70.0f);
    LOADMANAGEMENT(rs, 209);
    ASSERT_EQ(rs.status(), 0);
    LOADMANAGEMENT(rs, 10);
    ASSERT_EQ(rs.aa.i(loop + lp::kForced), 0);
    pass();
    EXPECT_EQ(rs.aa.i(loop + lr::kPassState), ls::kOff);
    EXPECT_EQ(rs.aa.r(loop + lp::kLoad), 0.0f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine
