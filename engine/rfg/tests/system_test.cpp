// The refrigeration system, its circuits and the sharing of refrigerant among
// units, on real framework nodes with condenser doubles. The refrigerant is
// a straight-line table (P = 20 + T psia, hl = 10 + 0.3 T, hv = 100 + 0.1 T,
// cp 0.3 / 0.2, vapour volume 2 ft3/lb) so every expected value below is
// worked by hand from the balances.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/equipctrl.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/compression_words.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "platform/msgbox.h"
#include "rig_common.h"
#include "test_util.h"

namespace engine {
namespace {

namespace rr = rfgwords::refrigerant;
namespace sy = rfgwords::system;
namespace cw = rfgwords::circuit;
namespace nw = rfgwords::node;
using test::RunFixture;

constexpr float kNone = -88888.0f;

class Rig : public ::testing::Test {
protected:
    RunFixture fx{90000};
    RunState& rs = fx.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t refg = 0;
    std::map<std::int32_t, float> capacity;  // condenser record -> capacity flow
    std::map<std::int32_t, std::int32_t> outletOf, inletOf;
    std::vector<std::string> condCalls;

    void SetUp() override {
        INITIALSIM(rs);
        refg = NEWRECORD(rs, rr::kMinLength + 4);
        const float t[3] = {0, 100, 200};
        for (int j = 1; j <= rr::kRows; ++j)
            for (int k = 1; k <= rr::kPoints; ++k) rs.aa.setR(refg + rr::point(j, k), rr::kNotGiven);
        for (int k = 1; k <= 3; ++k) {
            const float x = t[k - 1];
            const float row[8] = {x, 20 + x, 80, 2, 10 + 0.3f * x, 100 + 0.1f * x, 0.3f, 0.2f};
            for (int j = 1; j <= 8; ++j) rs.aa.setR(refg + rr::point(j, k), row[j - 1]);
        }
        rs.plt.ptrplt.setI(rr::kKind, refg);
        REFGTABLESETUP(rs);
        ASSERT_EQ(rs.status(), 0);
        rs.rfg.routines[static_cast<std::size_t>(RfgRoutine::kCondenser)] = [this](RunState& r, std::int32_t mode,
                                                                                     std::int32_t c) {
            condCalls.push_back(std::to_string(c) + ":" + std::to_string(mode));
            const std::int32_t o = outletOf[c], in = inletOf[c];
            if (mode == 25) r.aa.setR(o + nw::kCapacityFlow, capacity[c]);
            if (mode == 31 || mode == 32) {
                // Saturated liquid at the required temperature, 2 psi drop.
                const std::int32_t sys = r.aa.i(o + node::kKey1);
                const float tc = r.aa.r(r.aa.i(sys + sy::kCondOutlet) + nw::kRequiredTemp);
                r.aa.setR(o + nw::kPressure, 20 + tc);
                r.aa.setR(o + nw::kEnthalpy, 10 + 0.3f * tc);
                r.aa.setR(in + nw::kPressure, 22 + tc);
                r.aa.setR(in + nw::kFlow, r.aa.r(o + nw::kFlow));
            }
        };
    }

    std::int32_t record(const std::string& name, int words = 120) {
        const std::int32_t p = NEWRECORD(rs, words);
        rs.aa.setTxt(p, 8, name);
        return p;
    }
    std::int32_t refgNode(std::int32_t sys, std::int32_t owner, int cls, int port) {
        const std::int32_t n = NEWNODE(rs, sys, 0, owner, 0, cls, port, 0, 1.0f);
        rs.aa.setR(n + nw::kRequiredTemp, kNone);
        rs.aa.setR(n + nw::kPressureLimit, kNone);
        return n;
    }
    // A system of fixed setpoint 95 F, alarms never set, with one discharge
    // circuit double (flow lb/hr at enthalpy 120) and one liquid draw.
    struct Sys {
        std::int32_t s, dis, liq;
    };
    Sys system(const std::string& name, float flow) {
        Sys y;
        y.s = record(name);
        rs.aa.setI(y.s + sy::kRefrigerant, refg);
        rs.aa.setR(y.s + sy::kDesignCondT, 100);
        rs.aa.setI(y.s + sy::kSetptCtrl, 1);
        rs.aa.setR(y.s + sy::kSetptT, 95);
        rs.aa.setR(y.s + sy::kMaxAlarm, 1.0e10f);
        rs.aa.setR(y.s + sy::kMinAlarm, -1.0e10f);
        REFGSYSTEM(rs, 203, y.s);
        y.dis = refgNode(y.s, record(name + "D"), 63, 2);
        rs.aa.setR(y.dis + nw::kFlow, flow);
        rs.aa.setR(y.dis + nw::kEnthalpy, 120);
        rs.aa.setI(I(y.s, sy::kDischargeInlet) + node::kLink, y.dis);
        y.liq = refgNode(y.s, record(name + "L"), 61, 1);
        rs.aa.setR(y.liq + nw::kFlow, flow);
        rs.aa.setR(y.liq + nw::kRequiredFlow, flow);
        rs.aa.setI(I(y.s, sy::kOutletNode) + node::kLink, y.liq);
        return y;
    }
    std::int32_t I(std::int32_t p, int w) { return rs.aa.i(p + w); }
    float R(std::int32_t p, int w) { return rs.aa.r(p + w); }
    float nodeR(std::int32_t s, int which, int w) { return rs.aa.r(rs.aa.i(s + which) + w); }
    void condensers(std::int32_t s, const std::vector<float>& caps, const std::vector<float>& design = {}) {
        std::int32_t outs = 0, ins = 0;
        std::vector<std::int32_t> os, is;
        for (std::size_t k = 0; k < caps.size(); ++k) {
            // Long enough for the condenser words the system writes.
            const std::int32_t c = record("COND" + std::to_string(k), rfgwords::condenser::kRejection + 10);
            const std::int32_t o = refgNode(s, c, 65, 2), in = refgNode(s, c, 65, 1);
            if (!design.empty()) rs.aa.setR(o + nw::kDesignFlow, design[k]);
            capacity[c] = caps[k];
            outletOf[c] = o;
            inletOf[c] = in;
            os.push_back(o);
            is.push_back(in);
        }
        // Lists grow only while they are the newest record: build them last.
        for (auto o : os) LISTADD(rs, outs, o);
        for (auto in : is) LISTADD(rs, ins, in);
        rs.aa.setI(I(s, sy::kCondOutlet) + node::kLink, outs);
        rs.aa.setI(I(s, sy::kCondInlet) + node::kLink, ins);
    }
    void hour(std::int32_t s) {
        REFGSYSTEM(rs, 10, s);
        REFGSYSTEM(rs, 32, s);
        REFGSYSTEM(rs, 31, s);
    }
    std::string listingText() {
        std::string t;
        for (const auto& l : fx.listing()) t += l + "\n";
        return t;
    }
};

// ---- condensing setpoint ---------------------------------------------------

struct SetptCase {
    int code;
    float approach, minT, maxT, want;
};

TEST_F(Rig, CondensingSetpointByCode) {
    const SetptCase cases[] = {
        {4, 15, 0, 0, 110},    // 95 + 15
        {4, 15, 115, 0, 115},  // raised to the minimum
        {4, 15, 0, 105, 105},  // lowered to the maximum
        {7, 15, 0, 0, 100},    // a condenser-side strategy holds the design
        {6, 15, 0, 0, 100},
        {9, 15, 0, 0, 100},
        {1, 15, 0, 0, 95},     // the fixed setpoint
        {5, 10, 0, 0, 89.5f},  // wet-bulb 75 + 10 + (78 - 75) x 1.5
        {2, 0, 0, 0, 92},      // scheduled value
        {3, 0, 0, 0, 97},      // reset schedule value
    };
    rs.sim.weath.setR(15, 95);
    rs.sim.weath.setR(14, 75);
    rs.rfg.scheduleValue = [](RunState&, std::int32_t p) { return p == 7 ? 92.0f : 0.0f; };
    rs.rfg.resetScheduleValue = [](RunState&, std::int32_t p) { return p == 8 ? 97.0f : 0.0f; };
    const Sys y = system("SYS", 1000);
    rs.aa.setR(y.s + sy::kDesignWetBulb, 78);
    rs.aa.setR(y.s + sy::kResetRatio, 1.5f);
    rs.aa.setI(y.s + sy::kSetptSchedule, 7);
    rs.aa.setI(y.s + sy::kResetSchedule, 8);
    rs.aa.setI(y.s + sy::kEquipCtrl, 44);
    for (const auto& c : cases) {
        rs.aa.setI(y.s + sy::kSetptCtrl, c.code);
        rs.aa.setR(y.s + sy::kApproach, c.approach);
        rs.aa.setR(y.s + sy::kMinSetpt, c.minT);
        rs.aa.setR(y.s + sy::kMaxSetpt, c.maxT);
        REFGSYSTEM(rs, 10, y.s);
        EXPECT_FLOAT_EQ(R(y.s, sy::kSetpoint), c.want) << "code " << c.code;
        EXPECT_EQ(I(y.s, sy::kHourControl), 44);
        EXPECT_EQ(I(y.s, sy::kHourWord84), -88888);
    }
}

TEST_F(Rig, HeatRecoveryMinimumBySchedule) {
    const Sys y = system("SYS", 1000);
    rs.aa.setI(y.s + sy::kHtrecCtrl, 2);
    rs.aa.setR(y.s + sy::kHtrecCondT, 105);
    float value = 0;
    rs.rfg.scheduleValue = [&value](RunState&, std::int32_t) { return value; };
    struct C {
        float v, db;
        bool applies;
    } cases[] = {{1.0f, 100, true}, {60, 60, true}, {60, 59, true}, {60, 61, false}, {0, -20, false}};
    for (const auto& c : cases) {
        value = c.v;
        rs.sim.weath.setR(15, c.db);
        hour(y.s);
        EXPECT_FLOAT_EQ(R(y.s, sy::kHtrecMin), c.applies ? 105.0f : kNone) << c.v << " " << c.db;
        // No condensers: the outlet holds the larger of setpoint and minimum.
        EXPECT_FLOAT_EQ(nodeR(y.s, sy::kOutletNode, nw::kPressure), c.applies ? 125.0f : 115.0f);
    }
}

TEST_F(Rig, HeatRecoveryDemandedAndFromPressure) {
    const Sys y = system("SYS", 1000);
    rs.aa.setR(y.s + sy::kHtrecCondT, 105);
    rs.aa.setR(y.s + sy::kThrottle, 4);  // half = 2 from the design pass
    REFGSYSTEM(rs, 110, y.s);
    rs.aa.setI(y.s + sy::kHtrecCtrl, 1);
    hour(y.s);
    EXPECT_FLOAT_EQ(R(y.s, sy::kHtrecMin), kNone);  // nothing asks
    rs.aa.setR(y.dis + nw::kRequiredFlow, 1000);
    rs.aa.setR(y.dis + nw::kPressureLimit, 110);   // Tsat 90
    hour(y.s);
    EXPECT_FLOAT_EQ(R(y.s, sy::kHtrecMin), 105);
    rs.aa.setI(y.s + sy::kHtrecCtrl, 3);
    hour(y.s);
    EXPECT_FLOAT_EQ(R(y.s, sy::kHtrecMin), 92);  // 90 + 2
    rs.aa.setR(y.s + sy::kHtrecMaxT, 91);
    hour(y.s);
    EXPECT_FLOAT_EQ(R(y.s, sy::kHtrecMin), 91);
}

// ---- hourly balances -------------------------------------------------------

TEST_F(Rig, NoCondensersHoldRequiredTemperatureWithSaturatedLiquid) {
    const Sys y = system("SYS", 1000);
    hour(y.s);
    // 95 F: 115 psia, liquid 10 + 0.3 x 95 = 38.5 Btu/lb.
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kOutletNode, nw::kPressure), 115);
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kOutletNode, nw::kEnthalpy), 38.5f);
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kCondOutlet, nw::kTemperature), 95);
    EXPECT_FLOAT_EQ(R(y.s, sy::kRejection), (120.0f - 38.5f) * 1000.0f);
    // Discharge inlet heat: (120 - reference 38.5) x 1000.
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kDischargeInlet, nw::kHeat), 81500.0f);
}

TEST_F(Rig, TwoCondensersShareByLeastExcessAndBalanceMass) {
    const Sys y = system("SYS", 500);
    condensers(y.s, {600, 1000});
    hour(y.s);
    const std::int32_t a = outletOf.begin()->second, b = std::next(outletOf.begin())->second;
    EXPECT_FLOAT_EQ(R(a, nw::kFlow), 500);
    EXPECT_FLOAT_EQ(R(b, nw::kFlow), 0);
    EXPECT_FLOAT_EQ(R(b, nw::kRunning), 0);
    // Mass through the collectors and the receiver to the liquid outlet.
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kCondOutlet, nw::kFlow), 500);
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kReceiver, nw::kFlow), 500);
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kOutletNode, nw::kPressure), 115);
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kDischargeInlet, nw::kPressure), 117);
    EXPECT_FLOAT_EQ(R(y.s, sy::kRejection), (120.0f - 38.5f) * 500.0f);
}

TEST_F(Rig, ZeroDischargeFlowRunsBothCondensersIdleWithoutEquipmentControl) {
    const Sys y = system("SYS", 0);
    condensers(y.s, {600, 1000});
    const std::int32_t ec = record("EC", 700);
    rs.aa.setI(ec + 669, 77);
    rs.aa.setI(y.s + sy::kEquipCtrl, ec);
    for (auto& [c, o] : outletOf) {
        rs.aa.setR(o + nw::kFlow, 300);
        rs.aa.setR(o + nw::kRunning, 1);
    }
    hour(y.s);
    for (auto& [c, o] : outletOf) {
        EXPECT_FLOAT_EQ(R(o, nw::kFlow), 0);
        EXPECT_FLOAT_EQ(R(o, nw::kRunning), 0);
    }
    EXPECT_EQ(I(ec, 669), 77);  // never consulted
    for (const auto& c : condCalls) EXPECT_EQ(c.find(":25"), std::string::npos) << c;
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kCondOutlet, nw::kTemperature), 95);
}

TEST_F(Rig, LiquidPumpLeavesTheOutletToThePump) {
    const Sys y = system("SYS", 1000);
    rs.aa.setI(y.s + sy::kLiquidPump, 1);
    const std::int32_t lo = I(y.s, sy::kOutletNode);
    rs.aa.setR(lo + nw::kPressure, 150);
    rs.aa.setR(lo + nw::kEnthalpy, 33);
    hour(y.s);
    EXPECT_FLOAT_EQ(R(lo, nw::kPressure), 150);
    EXPECT_FLOAT_EQ(R(lo, nw::kEnthalpy), 33);
}

TEST_F(Rig, AlarmsTripOnlyBeyondTheirTemperature) {
    struct C {
        float maxT, minT;
        bool trips;
        const char* box;
    } cases[] = {{100, -1e10f, false, ""},
                 {-1e10f, 100, false, ""},
                 {1e10f, -1e10f, false, ""},
                 {99.9f, -1e10f, true, "Maximum condensing temperature exceeded\n\r - safety has shut down system"},
                 {1e10f, 100.1f, true, "Minimum condensing temperature exceeded\n\r - safety has shut down system"}};
    for (const auto& c : cases) {
        rs.setStatus(0);
        const Sys y = system("ALARMED", 1000);
        rs.aa.setR(y.s + sy::kMaxAlarm, c.maxT == -1e10f ? 1e10f : c.maxT);
        rs.aa.setR(y.s + sy::kMinAlarm, c.minT);
        rs.aa.setR(y.s + sy::kSetptT, 100);  // 120 psia, a table point
        const std::size_t before = boxes.requests().size();
        hour(y.s);
        EXPECT_EQ(rs.status() == wctrl::kErrors, c.trips);
        if (c.trips) {
            ASSERT_GT(boxes.requests().size(), before);  // each pass trips again
            EXPECT_EQ(boxes.requests().back().text, c.box);
            EXPECT_EQ(boxes.requests().back().caption, "REFG-SYSTEM Errors");
        }
    }
    const std::string t = listingText();
    EXPECT_NE(t.find("REFG-SYSTEM: ALARMED" + std::string(25, ' ') + " has exceeded the"), std::string::npos);
    EXPECT_NE(t.find("maximum alarm temperature of  99.9 and has shut down."), std::string::npos);
    EXPECT_NE(t.find("minimum alarm temperature of 100.1 and has shut down."), std::string::npos);
    EXPECT_NE(t.find("Use BACKFLOOD-CTRL to prevent excessively low condensing temperatures."), std::string::npos);
}

TEST_F(Rig, BackfloodActsPerSystem) {
    const Sys a = system("A", 500), b = system("B", 500);
    for (auto s : {a.s, b.s}) rs.aa.setR(s + sy::kSetptT, 80);
    condensers(a.s, {1000});
    condensers(b.s, {1000});
    rs.aa.setI(a.s + sy::kBackfloodCtrl, 1);
    rs.aa.setR(a.s + sy::kBackfloodMinT, 90);
    rs.aa.setR(a.s + sy::kBackfloodMargin, 5);
    hour(a.s);
    hour(b.s);
    // A: condensers leave 80 F liquid (34 Btu/lb) at 100 psia; floor 90 F
    // raises the pressure to 110 and the liquid to 85 F: 37 - 0.3 x 5.
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kPressure), 110);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kEnthalpy), 35.5f);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kDischargeInlet, nw::kPressure), 112);
    EXPECT_FLOAT_EQ(nodeR(b.s, sy::kOutletNode, nw::kPressure), 100);
    EXPECT_FLOAT_EQ(nodeR(b.s, sy::kOutletNode, nw::kEnthalpy), 34);
    // The flooded condenser condenses at 90 F and rejects the gas's heat down
    // to the 85 F liquid it delivers, (120 - 35.5) x 500 Btu/hr, which is the
    // system's heat of rejection; B's is the gas down to its 80 F liquid.
    const std::int32_t on = listItem(rs, rs.aa.i(I(a.s, sy::kCondOutlet) + node::kLink), 1);
    const std::int32_t k = I(on, node::kOwner);
    EXPECT_FLOAT_EQ(R(on, nw::kHeat), (120 - 35.5f) * 500);
    EXPECT_FLOAT_EQ(R(k, rfgwords::condenser::kRejection), (120 - 35.5f) * 500);
    EXPECT_FLOAT_EQ(R(k, rfgwords::condenser::kCondT), 90);
    EXPECT_FLOAT_EQ(R(a.s, sy::kRejection), (120 - 35.5f) * 500);
    EXPECT_FLOAT_EQ(R(b.s, sy::kRejection), (120 - 34.0f) * 500);
    // An idle hour: A keeps its own floor (85 F), B is not raised by it.
    rs.aa.setR(a.dis + nw::kFlow, 0);
    rs.aa.setR(b.dis + nw::kFlow, 0);
    hour(a.s);
    hour(b.s);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kCondOutlet, nw::kTemperature), 85);
    EXPECT_FLOAT_EQ(nodeR(b.s, sy::kCondOutlet, nw::kTemperature), 80);
}

// The safety check judges the liquid's pressure as it leaves: after a
// backflood raised it from 100 psia (80 F) to 110 psia (90 F) a maximum
// alarm of 85 F trips and one of 95 F does not; without the backflood the
// 80 F pressure the condensers' check looked up is judged (79.9 F trips,
// 80.1 F does not).
TEST_F(Rig, SafetyJudgesThePressureTheLiquidLeavesAt) {
    struct C {
        bool backflood;
        float maxT;
        bool trips;
    } cases[] = {{true, 85.0f, true}, {true, 95.0f, false}, {false, 79.9f, true}, {false, 80.1f, false}};
    int n = 0;
    for (const auto& c : cases) {
        rs.setStatus(0);
        const Sys y = system("SAFE" + std::to_string(n++), 500);
        rs.aa.setR(y.s + sy::kSetptT, 80);
        condensers(y.s, {1000});
        if (c.backflood) {
            rs.aa.setI(y.s + sy::kBackfloodCtrl, 1);
            rs.aa.setR(y.s + sy::kBackfloodMinT, 90);
        }
        rs.aa.setR(y.s + sy::kMaxAlarm, c.maxT);
        rs.aa.setR(y.s + sy::kMinAlarm, -1e10f);
        hour(y.s);
        EXPECT_EQ(rs.status() == wctrl::kErrors, c.trips) << c.backflood << " " << c.maxT;
        EXPECT_FLOAT_EQ(nodeR(y.s, sy::kOutletNode, nw::kPressure), c.backflood ? 110.0f : 100.0f);
    }
    rs.setStatus(0);
}

TEST_F(Rig, BackfloodCodeTwoWithoutMarginGivesSaturatedLiquid) {
    const Sys a = system("A", 500);
    rs.aa.setR(a.s + sy::kSetptT, 80);
    condensers(a.s, {1000});
    rs.aa.setI(a.s + sy::kBackfloodCtrl, 2);
    rs.aa.setR(a.s + sy::kBackfloodMinT, 85);
    rs.aa.setR(a.liq + nw::kPressureLimit, 108);  // receiver limit: Tsat 88 wins
    hour(a.s);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kPressure), 108);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kEnthalpy), 10 + 0.3f * 88);
    // A floor at or below the condensing temperature changes nothing.
    rs.aa.setR(a.liq + nw::kPressureLimit, kNone);
    rs.aa.setR(a.s + sy::kBackfloodMinT, 80);
    hour(a.s);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kPressure), 100);
}

// A floating condenser below the suction: a compressor cannot discharge
// there, so the condensing pressure is held at the highest suction pressure
// of the system's running groups, the condensers flooded to it.
TEST_F(Rig, CondensingPressureNeverFallsBelowTheSuction) {
    const Sys a = system("A", 500);
    rs.aa.setR(a.s + sy::kSetptT, 80);  // condensers leave 80 F liquid at 100 psia
    condensers(a.s, {1000});
    std::vector<std::int32_t> suction;
    std::vector<std::int32_t> groups;
    for (float p : {115.0f, 90.0f, 130.0f}) {
        const std::int32_t g = record("G", rfgwords::suctiongroup::kSuctionNode + 10);
        const std::int32_t n = refgNode(a.s, g, 64, 1);
        rs.aa.setR(n + nw::kPressure, p);
        rs.aa.setR(n + nw::kFlow, p == 130.0f ? 0.0f : 250.0f);  // the 130 psia group is idle
        rs.aa.setI(g + rfgwords::suctiongroup::kSuctionNode, n);
        groups.push_back(g);
        suction.push_back(n);
    }
    std::int32_t list = 0;
    for (auto g : groups) LISTADD(rs, list, g);
    rs.aa.setI(a.s + sy::kSuctionGroups, list);
    hour(a.s);
    // 115 psia is 95 F in the table (p = T + 20): saturated liquid there,
    // 10 + 0.3 x 95 = 38.5 Btu/lb; the discharge keeps its 2 psi drop.
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kPressure), 115);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kEnthalpy), 38.5f);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kDischargeInlet, nw::kPressure), 117);
    const std::int32_t on = listItem(rs, rs.aa.i(I(a.s, sy::kCondOutlet) + node::kLink), 1);
    const std::int32_t k = I(on, node::kOwner);
    EXPECT_FLOAT_EQ(R(k, rfgwords::condenser::kRejection), (120 - 38.5f) * 500);
    EXPECT_FLOAT_EQ(R(k, rfgwords::condenser::kCondT), 95);
    EXPECT_FLOAT_EQ(R(a.s, sy::kRejection), (120 - 38.5f) * 500);
    // Suction below the condensing pressure: nothing changes.
    rs.aa.setR(suction[0] + nw::kPressure, 99);
    hour(a.s);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kPressure), 100);
    EXPECT_FLOAT_EQ(nodeR(a.s, sy::kOutletNode, nw::kEnthalpy), 34);
}

// The history's load-pass check puts back the outlet state the liquid
// circuits last took (115 psia, accepted in the supply pass). When the group
// has since moved its suction up within the pressure tolerance (0.01 psi
// without a parameter record), the condensing pressure is held at the new
// suction and the liquid leaves there, not at the accepted pressure below it.
TEST_F(Rig, HeldLiquidFollowsTheSuctionThroughTheHistoryCheck) {
    const Sys a = system("A", 500);
    rs.aa.setR(a.s + sy::kSetptT, 80);  // condensers leave 80 F liquid at 100 psia
    condensers(a.s, {1000});
    const std::int32_t g = record("G", rfgwords::suctiongroup::kSuctionNode + 10);
    const std::int32_t n = refgNode(a.s, g, 64, 1);
    rs.aa.setR(n + nw::kPressure, 115);
    rs.aa.setR(n + nw::kFlow, 250);
    rs.aa.setI(g + rfgwords::suctiongroup::kSuctionNode, n);
    std::int32_t list = 0;
    LISTADD(rs, list, g);
    rs.aa.setI(a.s + sy::kSuctionGroups, list);
    REFGSYSTEM(rs, 208, a.s);
    REFGSYSTEM(rs, 209, a.s);
    const std::int32_t h = I(a.s, sy::kHistory), out = I(a.s, sy::kOutletNode);
    REFGSYSTEM(rs, 10, a.s);
    REFGSYSTEM(rs, 32, a.s);
    ASSERT_FLOAT_EQ(R(out, nw::kPressure), 115);
    ASSERT_FLOAT_EQ(R(h, hist::kStored + 1), 115);
    for (float p : {115.004f, 115.0f, 114.996f}) {
        rs.aa.setR(n + nw::kPressure, p);
        REFGSYSTEM(rs, 31, a.s);
        // Held above the accepted 115 psia; at or below it the accepted
        // state stands (the condensers' 100 psia is below both).
        EXPECT_FLOAT_EQ(R(out, nw::kPressure), std::max(p, 115.0f)) << p;
        EXPECT_GE(R(out, nw::kPressure), R(n, nw::kPressure)) << p;
        EXPECT_FLOAT_EQ(R(h, hist::kStored + 1), 115) << "the check accepts nothing in the load pass";
    }
}

TEST_F(Rig, DesignChecksAndHistoryError) {
    const Sys y = system("SYS", 1000);
    rs.aa.setR(y.s + sy::kDesignWetBulb, 78);
    rs.aa.setR(y.s + sy::kSubcoolFactor, 0.5f);
    REFGSYSTEM(rs, 110, y.s);
    // 100 F design, 11 F of subcooling: 89 F liquid at 120 psia.
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kOutletNode, nw::kPressure), 120);
    EXPECT_FLOAT_EQ(nodeR(y.s, sy::kOutletNode, nw::kEnthalpy), 40 - 0.3f * 11);
    condensers(y.s, {0});
    const std::int32_t o = outletOf.begin()->second;
    rs.aa.setR(o + nw::kFlow, 900);
    rs.aa.setR(y.dis + nw::kFlow, 1000);
    REFGSYSTEM(rs, 111, y.s);
    rs.aa.setR(o + nw::kFlow, 900);
    rs.aa.setR(y.liq + nw::kPressureLimit, 125);  // needs 105 F
    rs.aa.setR(y.liq + nw::kRequiredFlow, 1000);
    rs.aa.setR(I(y.s, sy::kOutletNode) + nw::kPressureLimit, 125);
    REFGSYSTEM(rs, 119, y.s);
    const std::string t = listingText();
    EXPECT_NE(t.find("flow of  1000.0 lbs/hr, but the design condenser capacity"), std::string::npos) << t;
    EXPECT_NE(t.find("is only   900.0 lbs/hr."), std::string::npos);
    EXPECT_NE(t.find("condensing temperature of 105.0 but the design condensing"), std::string::npos);
    EXPECT_NE(t.find("temperature is 100.0"), std::string::npos);
    EXPECT_FLOAT_EQ(R(y.s, sy::kSetpoint), 100);
}

TEST_F(Rig, SetupFindsMissingCircuits) {
    const std::int32_t s = record("EMPTY");
    rs.aa.setI(s + sy::kRefrigerant, refg);
    REFGSYSTEM(rs, 203, s);
    REFGSYSTEM(rs, 205, s);
    EXPECT_EQ(rs.status(), wctrl::kErrors);
    ASSERT_FALSE(boxes.requests().empty());
    EXPECT_EQ(boxes.requests().back().text, "Refg-System design error - no discharge circuits");
    EXPECT_NE(listingText().find("REFG-SYSTEM: EMPTY" + std::string(27, ' ') + " has no discharge circuits"),
              std::string::npos);
    // Discharge circuits but nothing drawing liquid.
    rs.setStatus(0);
    const Sys dry = system("DRY", 10);
    rs.aa.setI(I(dry.s, sy::kOutletNode) + node::kLink, 0);
    REFGSYSTEM(rs, 205, dry.s);
    EXPECT_EQ(rs.status(), wctrl::kErrors);
    EXPECT_EQ(boxes.requests().back().text, "REFG-System design error - no liquid circuits");
    EXPECT_EQ(boxes.requests().back().caption, "REFG-SYSTEM Errors");
    EXPECT_NE(listingText().find("REFG-SYSTEM: DRY" + std::string(29, ' ') + " has no liquid circuits"), std::string::npos);
    rs.setStatus(0);
    const Sys y = system("FULL", 10);
    REFGSYSTEM(rs, 205, y.s);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_NE(listingText().find("hours, and no condenser energy will be calculated."), std::string::npos);
}

TEST_F(Rig, HistoryWatchesTheOutletAndTakesTheDesignPressureError) {
    const Sys y = system("SYS", 1000);
    REFGSYSTEM(rs, 208, y.s);
    REFGSYSTEM(rs, 209, y.s);
    ASSERT_EQ(rs.status(), 0) << listingText();
    const std::int32_t h = I(y.s, sy::kHistory);
    ASSERT_NE(h, 0);
    EXPECT_EQ(I(h, hist::kType), y.s);
    EXPECT_EQ(I(h, hist::kOwner), y.s);
    EXPECT_EQ(listCount(rs, I(y.s, sy::kOwnHistories)), 1);
    REFGSYSTEM(rs, 119, y.s);
    // P(100) - P(99.5) = 0.5 psi on the straight-line table.
    EXPECT_NEAR(R(h, hist::kTol + 1), 0.5f, 1e-4);
    EXPECT_NEAR(R(h, hist::kTol + 4), 0.5f, 1e-4);
    hour(y.s);
    EXPECT_EQ(rs.status(), 0);
}

// The supply pass (32) checks the history with flag 1: a change is
// accepted and becomes the stored value; the load pass (31) checks it with
// flag 0: the watched values go back to the stored ones until the next
// supply pass. Fixed setpoint 95 F, then 100 F the next hour: 115 and
// 120 psia on the straight-line table.
TEST_F(Rig, HistoryAcceptsInTheSupplyPassAndRestoresInTheLoadPass) {
    const Sys y = system("SYS", 1000);
    REFGSYSTEM(rs, 208, y.s);
    REFGSYSTEM(rs, 209, y.s);
    REFGSYSTEM(rs, 119, y.s);
    ASSERT_EQ(rs.status(), 0) << listingText();
    const std::int32_t h = I(y.s, sy::kHistory), out = I(y.s, sy::kOutletNode);
    REFGSYSTEM(rs, 10, y.s);
    REFGSYSTEM(rs, 32, y.s);
    EXPECT_FLOAT_EQ(R(out, nw::kPressure), 115);
    EXPECT_EQ(I(h, hist::kAccepted), 1);
    EXPECT_FLOAT_EQ(R(h, hist::kStored + 1), 115);
    rs.aa.setR(y.s + sy::kSetptT, 100);
    REFGSYSTEM(rs, 10, y.s);  // the setpoint of the next hour
    REFGSYSTEM(rs, 31, y.s);
    EXPECT_FLOAT_EQ(R(out, nw::kPressure), 115) << "the load pass keeps the accepted state";
    EXPECT_EQ(I(h, hist::kAccepted), 1);
    REFGSYSTEM(rs, 32, y.s);
    EXPECT_FLOAT_EQ(R(out, nw::kPressure), 120);
    EXPECT_EQ(I(h, hist::kAccepted), 2);
    EXPECT_FLOAT_EQ(R(h, hist::kStored + 1), 120);
}

TEST_F(Rig, ReportSetUpReachesEveryCondenser) {
    const Sys y = system("SYS", 10);
    condensers(y.s, {100, 200});
    REFGSYSTEM(rs, 52, y.s);
    ASSERT_EQ(condCalls.size(), 2u);
    for (const auto& c : condCalls) EXPECT_NE(c.find(":52"), std::string::npos) << c;
}

// ---- equipment control -----------------------------------------------------

class Units : public Rig {
protected:
    std::int32_t list = 0;
    std::vector<std::int32_t> nodes;
    void units(const std::vector<float>& caps, const std::vector<float>& design = {}) {
        list = 0;
        nodes.clear();
        for (std::size_t k = 0; k < caps.size(); ++k) {
            const std::int32_t n = refgNode(0, 0, 65, 2);
            rs.aa.setR(n + nw::kCapacityFlow, caps[k]);
            rs.aa.setR(n + nw::kDesignFlow, design.empty() ? 0.0f : design[k]);
            nodes.push_back(n);
        }
        for (auto n : nodes) LISTADD(rs, list, n);
    }
    std::vector<float> flows() {
        std::vector<float> f;
        for (auto n : nodes) f.push_back(R(n, nw::kFlow));
        return f;
    }
};

TEST_F(Units, DefaultCases) {
    struct C {
        float flow;
        std::vector<float> want;
    } cases[] = {{500, {500, 0}}, {600, {0, 600}}, {2000, {800, 1200}}};
    for (const auto& c : cases) {
        units({600, 1000}, {800, 1200});
        float cap = 0;
        std::int32_t minunit = 0;
        REFG_EQUIPCTRLDEFAULT(rs, list, c.flow, cap, minunit);
        EXPECT_EQ(flows(), c.want) << c.flow;
    }
}

TEST_F(Units, DefaultKeepsRunningSetAfterFifteenPasses) {
    units({600, 1000});
    rs.aa.setR(nodes[1] + nw::kRunning, 1);
    rs.plt.simdat.setI(1, 16);
    float cap = 0;
    std::int32_t minunit = 0;
    REFG_EQUIPCTRLDEFAULT(rs, list, 500, cap, minunit);
    EXPECT_FLOAT_EQ(cap, 1000);
    EXPECT_EQ(flows(), (std::vector<float>{0, 500}));
}

// Independent least-excess search over every running set.
TEST_F(Units, DefaultMatchesExhaustiveSearch) {
    std::mt19937 gen(4711);
    std::uniform_int_distribution<int> count(1, 6);
    std::uniform_real_distribution<float> capd(0, 1000);
    // Six unit nodes and the lists of the first 1..6 of them, made once.
    units({0, 0, 0, 0, 0, 0});
    const std::vector<std::int32_t> six = nodes;
    std::vector<std::int32_t> lists(7, 0);
    for (int n = 1; n <= 6; ++n)
        for (int k = 0; k < n; ++k) LISTADD(rs, lists[static_cast<std::size_t>(n)], six[static_cast<std::size_t>(k)]);
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = count(gen);
        std::vector<float> caps(static_cast<std::size_t>(n)), design(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            caps[static_cast<std::size_t>(k)] = std::round(capd(gen));
            design[static_cast<std::size_t>(k)] = std::round(capd(gen)) + 1;
        }
        float total = 0;
        for (float c : caps) total += c;
        const float flow = std::round(capd(gen) * n * 1.2f);
        // The expected set.
        std::vector<float> want(static_cast<std::size_t>(n), 0.0f);
        if (n > 1 && flow < total) {
            double bestX = 1e30;
            int best = 0;
            double bestCap = 0;
            for (int c = 1; c < (1 << n); ++c) {
                double capc = 0;
                for (int k = 0; k < n; ++k)
                    if (c >> k & 1) capc += caps[static_cast<std::size_t>(k)];
                if (capc > flow && capc - flow < bestX) {
                    bestX = capc - flow;
                    best = c;
                    bestCap = capc;
                }
            }
            for (int k = 0; k < n; ++k)
                if (best >> k & 1)
                    want[static_cast<std::size_t>(k)] = static_cast<float>(flow / bestCap) * caps[static_cast<std::size_t>(k)];
        } else {
            double dsum = 0;
            for (float d : design) dsum += d;
            const bool byCap = n == 1 && flow <= total && total > 0;
            for (int k = 0; k < n; ++k)
                want[static_cast<std::size_t>(k)] =
                    byCap ? flow / total * caps[static_cast<std::size_t>(k)]
                          : static_cast<float>(flow / dsum) * design[static_cast<std::size_t>(k)];
        }
        nodes.assign(six.begin(), six.begin() + n);
        for (int k = 0; k < n; ++k) {
            const std::int32_t u = nodes[static_cast<std::size_t>(k)];
            rs.aa.setR(u + nw::kCapacityFlow, caps[static_cast<std::size_t>(k)]);
            rs.aa.setR(u + nw::kDesignFlow, design[static_cast<std::size_t>(k)]);
            rs.aa.setR(u + nw::kRunning, 0);
        }
        float cap = 0;
        std::int32_t minunit = 0;
        REFG_EQUIPCTRLDEFAULT(rs, lists[static_cast<std::size_t>(n)], flow, cap, minunit);
        const auto got = flows();
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)],
                        1e-3f * std::max(1.0f, flow))
                << "trial " << trial << " unit " << k << " of " << n << " flow " << flow << " cap0 "
                << caps[0] << " total " << total;
    }
}

// Twelve units, the longest list the search covers (each unit's words read
// through its span), and thirteen, which run every unit (their words read one
// by one): capacities 100, 200, .. and a flow of 250 give the least excess
// with units 1 and 2 (300 lb/hr, 50 over) of twelve, the units sharing 250 by
// capacity (100/300 and 200/300 of it), the smallest running flow naming
// unit 1; of thirteen all run, each with 250 x its capacity / 9100.
TEST_F(Units, LongestSearchedListAndOneUnitMore) {
    for (int n : {12, 13}) {
        std::vector<float> caps;
        for (int k = 1; k <= n; ++k) caps.push_back(100.0f * static_cast<float>(k));
        units(caps, caps);
        float cap = 0;
        std::int32_t minunit = 0;
        REFG_EQUIPCTRLDEFAULT(rs, list, 250.0f, cap, minunit);
        const auto got = flows();
        ASSERT_EQ(got.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(minunit, nodes[0]) << n;
        if (n == 12) {
            EXPECT_FLOAT_EQ(cap, 300.0f);
            EXPECT_NEAR(got[0], 250.0f / 3.0f, 1e-3f);
            EXPECT_NEAR(got[1], 500.0f / 3.0f, 1e-3f);
            for (int k = 2; k < n; ++k) {
                EXPECT_EQ(got[static_cast<std::size_t>(k)], 0.0f) << k;
                EXPECT_EQ(R(nodes[static_cast<std::size_t>(k)], nw::kRunning), 0.0f) << k;
            }
        } else {
            EXPECT_FLOAT_EQ(cap, 9100.0f);
            for (int k = 0; k < n; ++k) {
                EXPECT_NEAR(got[static_cast<std::size_t>(k)], 250.0 * 100.0 * (k + 1) / 9100.0, 1e-3) << k;
                EXPECT_EQ(R(nodes[static_cast<std::size_t>(k)], nw::kRunning), 1.0f) << k;
            }
        }
    }
}

TEST_F(Units, ZeroCapacityAndZeroDesignLoseNoFlow) {
    units({0, 0}, {300, 100});
    float cap = 0;
    std::int32_t minunit = 0;
    REFG_EQUIPCTRLDEFAULT(rs, list, 400, cap, minunit);
    EXPECT_EQ(flows(), (std::vector<float>{300, 100}));
    units({0, 0}, {0, 0});
    REFG_EQUIPCTRLDEFAULT(rs, list, 400, cap, minunit);
    EXPECT_EQ(flows(), (std::vector<float>{200, 200}));
    units({0}, {0});
    REFG_EQUIPCTRLDEFAULT(rs, list, 400, cap, minunit);
    EXPECT_EQ(flows(), (std::vector<float>{400}));
}

class Ranges : public Units {
protected:
    std::int32_t ec = 0;
    // Range 1: unit A (stage 1); range 2: A (stage 1) and B (stage 2).
    void control(float limit1, float limit2, int counted) {
        rs.plt.eqctrl.setI(1, 10);
        ec = record("EC", 700);
        rs.aa.setR(ec + 25, limit1);
        rs.aa.setR(ec + 26, limit2);
        rs.aa.setI(ec + 658, counted);
        rs.aa.setI(ec + 659, 1);
        rs.aa.setI(ec + 660, 2);
        rs.aa.setI(ec + 664, 1);
        rs.aa.setI(ec + 665, 2);
        auto entry = [&](int r, int j, std::int32_t unit, int stage, float max) {
            rs.aa.setI(ec + 507 + (r - 1) * 10 + j, unit);
            rs.aa.setI(ec + 557 + (r - 1) * 10 + j, stage);
            rs.aa.setR(ec + 607 + (r - 1) * 10 + j, max);
        };
        entry(1, 1, nodes[0], 1, 1e9f);
        entry(2, 1, nodes[0], 1, 1e9f);
        entry(2, 2, nodes[1], 2, 1e9f);
    }
};

TEST_F(Ranges, ChoosesTheFirstRangeWithCapacityAndStages) {
    struct C {
        float limit1, limit2;
        int counted;
        float flow;
        int range;
        std::vector<float> want;
    } cases[] = {
        {800, 2000, 2, 500, 1, {500, 0}},
        {800, 2000, 2, 900, 2, {900 * 600 / 1600.0f, 900 * 1000 / 1600.0f}},  // stage 1 (600) is not enough
        {0, 0, 2, 500, 1, {500, 0}},            // limit 0: the units' capacity (600)
        {0, 0, 0, 500, 1, {500, 0}},            // no counted range: still range 1
        {800, 1200, 2, 5000, 2, {2000, 3000}},  // above everything: last range by design flow
    };
    for (const auto& c : cases) {
        units({600, 1000}, {800, 1200});
        control(c.limit1, c.limit2, c.counted);
        float cap = 0;
        std::int32_t last = 0;
        REFG_EQUIPCTRL(rs, ec, 0, list, c.flow, cap, last);
        EXPECT_EQ(I(ec, 669), c.range) << c.flow;
        const auto got = flows();
        for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(got[k], c.want[k], 1e-2) << c.flow;
    }
}

TEST_F(Ranges, FrozenChoiceScalesTheRunningUnits) {
    units({600, 1000}, {800, 1200});
    control(800, 2000, 2);
    float cap = 0;
    std::int32_t last = 0;
    REFG_EQUIPCTRL(rs, ec, 0, list, 900, cap, last);
    rs.plt.simdat.setI(1, 16);
    REFG_EQUIPCTRL(rs, ec, ec, list, 450, cap, last);
    EXPECT_FLOAT_EQ(cap, 1600);
    EXPECT_NEAR(flows()[0], 450 * 600 / 1600.0f, 1e-2);
    EXPECT_NEAR(flows()[1], 450 * 1000 / 1600.0f, 1e-2);
    EXPECT_EQ(last, nodes[1]);
}

// ---- circuits --------------------------------------------------------------

class Circuits : public Rig {
protected:
    std::int32_t circuit(int type, float designFlow, float drop) {
        const std::int32_t k = record("RUN", 90);
        rs.aa.setI(k + cw::kTypeCode, type);
        rs.aa.setI(k + cw::kRefrigerant, refg);
        rs.aa.setI(k + cw::kLoadNode, refgNode(0, k, 60 + type / 10, 1));
        rs.aa.setI(k + cw::kOutNode, refgNode(0, k, 60 + type / 10, 2));
        rs.aa.setR(k + cw::kDesignFlow, designFlow);
        rs.aa.setR(k + cw::kDesignFlowInv, 1.0f / designFlow);
        rs.aa.setR(k + cw::kDesignDrop, drop);
        rs.aa.setR(k + cw::kRegulatorT, cw::kNoRegulatorT);
        return k;
    }
    std::int32_t partner(std::int32_t k, int which) {
        const std::int32_t n = refgNode(0, 0, 69, 1);
        rs.aa.setI(I(k, which) + node::kLink, n);
        return n;
    }
};

TEST_F(Circuits, LiquidDropScalesWithFlowToThe187) {
    const std::int32_t k = circuit(11, 1000, 10);
    const std::int32_t load = partner(k, cw::kOutNode);
    rs.aa.setR(load + nw::kFlow, 2000);
    rs.aa.setR(load + nw::kRequiredFlow, 2000);
    rs.aa.setR(load + nw::kPressureLimit, 100);
    rs.aa.setR(load + nw::kRequiredTemp, 40);
    rs.aa.setR(k + cw::kTempRise, 3);
    REFGCIRCUIT_LIQUID(rs, 31, k);
    EXPECT_NEAR((nodeR(k, cw::kLoadNode, nw::kPressureLimit) - 100) / 10, 3.6553, 1e-3);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kLoadNode, nw::kRequiredTemp), 37);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kLoadNode, nw::kRequiredFlow), 2000);
}

TEST_F(Circuits, LiquidTemperatureRiseCarriesHeat) {
    const std::int32_t k = circuit(11, 1000, 0);
    const std::int32_t src = partner(k, cw::kLoadNode);
    rs.aa.setR(src + nw::kPressure, 120);
    rs.aa.setR(src + nw::kEnthalpy, 40);
    rs.aa.setR(I(k, cw::kLoadNode) + nw::kFlow, 1000);
    rs.aa.setR(k + cw::kTempRise, 5);
    REFGCIRCUIT_LIQUID(rs, 32, k);
    // dh = 0.3 x 5 = 1.5; node 55 heat = node 54 heat + 1.5 x 1000.
    EXPECT_FLOAT_EQ(nodeR(k, cw::kOutNode, nw::kEnthalpy), 41.5f);
    EXPECT_FLOAT_EQ(R(k, cw::kHeatGain), 1500);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kOutNode, nw::kHeat), nodeR(k, cw::kLoadNode, nw::kHeat) + 1500);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kLoadNode, nw::kHeat), 40000);  // no reference: h x flow
}

// The loads draw liquid from node 55 and carry back no state of their own:
// the load pass takes their flow and requirements, and the liquid the supply
// pass delivered (enthalpy 41.5, heat 41,500 at 1000 lb/hr) stands, also for
// the loads' next pass when no supply pass follows.
TEST_F(Circuits, LiquidLoadPassKeepsTheLiquidItDelivered) {
    const std::int32_t k = circuit(11, 1000, 0);
    const std::int32_t src = partner(k, cw::kLoadNode);
    const std::int32_t load = refgNode(0, 0, 69, 1);
    rs.aa.setI(I(k, cw::kOutNode) + node::kLink, load);
    rs.aa.setR(src + nw::kPressure, 120);
    rs.aa.setR(src + nw::kEnthalpy, 40);
    rs.aa.setR(I(k, cw::kLoadNode) + nw::kFlow, 1000);
    rs.aa.setR(k + cw::kTempRise, 5);
    REFGCIRCUIT_LIQUID(rs, 32, k);
    ASSERT_FLOAT_EQ(nodeR(k, cw::kOutNode, nw::kEnthalpy), 41.5f);
    // The load's node: a new draw, and no enthalpy of its own.
    rs.aa.setR(load + nw::kFlow, 1200);
    rs.aa.setR(load + nw::kRequiredFlow, 1200);
    rs.aa.setR(load + nw::kEnthalpy, 0);
    REFGCIRCUIT_LIQUID(rs, 31, k);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kOutNode, nw::kFlow), 1200);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kLoadNode, nw::kFlow), 1200);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kOutNode, nw::kEnthalpy), 41.5f);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kOutNode, nw::kHeat), 41500);
}

TEST_F(Circuits, VapourDropScalesWithSpecificVolume) {
    const std::int32_t k = circuit(21, 1000, 3);
    const std::int32_t g = partner(k, cw::kOutNode);
    rs.aa.setR(g + nw::kPressure, 40);              // Tsat 20, hv 102, v 2.0
    rs.aa.setR(I(k, cw::kOutNode) + nw::kFlow, 1000);
    rs.aa.setR(I(k, cw::kOutNode) + nw::kEnthalpy, 102);
    rs.aa.setR(k + cw::kDensity3, 0.55f);           // design volume 2 / 1.1
    REFGCIRCUIT_SUCTION(rs, 32, k);
    EXPECT_NEAR((nodeR(k, cw::kLoadNode, nw::kPressure) - 40) / 3, std::pow(1.1, 1.6), 1e-3);
}

TEST_F(Circuits, SuctionRegulatorLimitsWhatPassesToTheGroup) {
    const std::int32_t k = circuit(21, 1000, 3);
    rs.aa.setI(k + cw::kRegulator, 1);
    rs.aa.setR(k + cw::kRegulatorP, 30);
    rs.aa.setR(k + cw::kRegulatorDp, 2);
    rs.aa.setR(k + cw::kDensity3, 0.5f);
    const std::int32_t load = partner(k, cw::kLoadNode);
    rs.aa.setR(load + nw::kFlow, 1000);
    rs.aa.setR(load + nw::kRequiredFlow, 1000);
    rs.aa.setR(load + nw::kEnthalpy, 101);  // saturated vapour at 30 psia: v = 2.0
    rs.aa.setR(load + nw::kPressureLimit, 60);
    REFGCIRCUIT_SUCTION(rs, 31, k);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kOutNode, nw::kPressureLimit), 28);  // 30 - 2
}

TEST_F(Circuits, DesignDtSetsTheDesignDrop) {
    const std::int32_t k = circuit(11, 1000, 0);
    const std::int32_t src = partner(k, cw::kLoadNode);
    rs.aa.setR(src + nw::kPressure, 120);
    rs.aa.setR(k + cw::kDesignDT, 2);
    REFGCIRCUIT_LIQUID(rs, 112, k);
    EXPECT_NEAR(R(k, cw::kDesignDrop), 120.0f - 118.0f, 1e-4);  // P(100) - P(98)
    EXPECT_NEAR(nodeR(k, cw::kOutNode, nw::kPressure), 118, 1e-4);
}

TEST_F(Circuits, SpecifiedFlowCaution) {
    for (float spec : {940.0f, 950.0f}) {
        const std::int32_t k = circuit(11, 1000, 0);
        const std::int32_t load = partner(k, cw::kOutNode);
        (void)load;
        rs.aa.setR(I(k, cw::kOutNode) + nw::kFlow, 1000);
        rs.aa.setR(k + cw::kDesignFlowIn, spec);
        REFGCIRCUIT_LIQUID(rs, 119, k);
        EXPECT_FLOAT_EQ(R(k, cw::kDesignFlow), 1000);
        EXPECT_FLOAT_EQ(R(k, cw::kDesignFlowInv), 0.001f);
    }
    const std::string t = listingText();
    EXPECT_NE(t.find("flow =      940.0, but the design flow =     1000.0"), std::string::npos) << t;
    EXPECT_EQ(t.find("flow =      950.0"), std::string::npos);
}

TEST_F(Circuits, DischargeHeatRecoveryScheduleAppliesBelowItsValue) {
    float value = 60.0f;
    rs.rfg.scheduleValue = [&value](RunState&, std::int32_t) { return value; };
    // The regulated 200 psia against the system side's 100: a schedule value
    // v applies it below v F outdoors; 1.0 whatever the weather, 0 never.
    struct C {
        float value, db, want;
    } cases[] = {{60, 59, 200}, {60, 60, 100}, {1, 110, 200}, {1, -20, 200}, {0, -20, 100}, {0, 110, 100}};
    for (const auto& c : cases) {
        value = c.value;
        const std::int32_t k = circuit(31, 1000, 0);
        rs.aa.setI(k + cw::kAttachNode, refgNode(0, k, 68, 1));
        rs.aa.setI(k + cw::kHasHtrec, 1);
        rs.aa.setI(k + cw::kHtrecCtrl, 3);
        rs.aa.setR(k + cw::kRegulatedP, 200);
        const std::int32_t sysSide = partner(k, cw::kOutNode);
        rs.aa.setR(sysSide + nw::kPressure, 100);
        rs.sim.weath.setR(15, c.db);
        REFGCIRCUIT_DISCHARGE(rs, 32, k);
        EXPECT_FLOAT_EQ(nodeR(k, cw::kLoadNode, nw::kPressure), c.want) << c.value << " at " << c.db;
    }
}

// The load pass hands the system the compressor end's pressure limit less
// the run's drop, and with heat recovery less the regulator's drop too. The
// gas is saturated vapour at 100 psia (v = 2.0 ft3/lb against a design
// density of 0.5 lb/ft3: volume ratio 1), so the drops are the design drops
// scaled by the flow ratio to the 1.87: 4 psi at the 1000 lb/hr design
// flow, 4 x 2^1.87 = 14.621 at 2000; the regulator's 2 psi at 1000.
TEST_F(Circuits, DischargeLimitLoweredByTheRunAndTheRegulatorDrops) {
    struct C {
        bool htrec;
        float flow, want;
    } cases[] = {{false, 1000, 96}, {false, 2000, 100 - 4 * 3.65525f}, {true, 1000, 94}};
    for (const auto& c : cases) {
        const std::int32_t k = circuit(31, 1000, 4);
        rs.aa.setR(k + cw::kDensity1, 0.5f);
        rs.aa.setR(k + cw::kDensity2, 0.5f);
        const std::int32_t comp = partner(k, cw::kLoadNode);
        rs.aa.setR(comp + nw::kFlow, c.flow);
        rs.aa.setR(comp + nw::kRequiredFlow, c.flow);
        rs.aa.setR(comp + nw::kEnthalpy, 108);
        rs.aa.setR(comp + nw::kPressureLimit, 100);
        rs.aa.setR(I(k, cw::kOutNode) + nw::kPressure, 100);
        if (c.htrec) {
            const std::int32_t at = refgNode(0, k, 68, 1);
            rs.aa.setI(k + cw::kAttachNode, at);
            rs.aa.setI(k + cw::kHasHtrec, 1);
            rs.aa.setR(k + cw::kRegulatorDp, 2);
            const std::int32_t hr = refgNode(0, 0, 68, 2);  // asks for no flow
            rs.aa.setI(at + node::kLink, hr);
        }
        REFGCIRCUIT_DISCHARGE(rs, 31, k);
        EXPECT_NEAR(nodeR(k, cw::kOutNode, nw::kPressureLimit), c.want, 1e-3) << c.htrec << " " << c.flow;
    }
}

TEST_F(Circuits, DischargeSupplyKeepsTheRunDropWithoutHeatRecovery) {
    const std::int32_t k = circuit(31, 1000, 4);
    const std::int32_t sysSide = partner(k, cw::kOutNode);
    rs.aa.setR(sysSide + nw::kPressure, 100);
    rs.aa.setR(I(k, cw::kOutNode) + nw::kFlow, 1000);
    rs.aa.setR(I(k, cw::kOutNode) + nw::kEnthalpy, 108);  // saturated vapour at 100 psia
    rs.aa.setR(k + cw::kDensity2, 0.5f);
    REFGCIRCUIT_DISCHARGE(rs, 32, k);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kLoadNode, nw::kPressure), 104);
}

TEST_F(Circuits, AttachmentNeverGetsMoreThanTheCircuitFlow) {
    const std::int32_t k = circuit(31, 1000, 0);
    const std::int32_t at = refgNode(0, k, 68, 1);
    rs.aa.setI(k + cw::kAttachNode, at);
    rs.aa.setI(k + cw::kHasHtrec, 1);
    const std::int32_t comp = partner(k, cw::kLoadNode);
    rs.aa.setR(comp + nw::kFlow, 500);
    rs.aa.setR(comp + nw::kRequiredFlow, 500);
    rs.aa.setR(comp + nw::kEnthalpy, 120);
    const std::int32_t hr = refgNode(0, 0, 68, 2);
    rs.aa.setR(hr + nw::kRequiredFlow, 800);
    rs.aa.setI(at + node::kLink, hr);
    REFGCIRCUIT_DISCHARGE(rs, 31, k);
    EXPECT_FLOAT_EQ(R(at, nw::kFlow), 500);
    EXPECT_FLOAT_EQ(nodeR(k, cw::kOutNode, nw::kFlow), 500);
}

TEST_F(Circuits, SetupMakesTheNodesOfEachSide) {
    const Sys y = system("SYS", 10);
    struct C {
        int type, cls;
        bool nearAttached;
    } cases[] = {{11, 61, true}, {21, 62, false}, {31, 63, false}};
    for (const auto& c : cases) {
        const std::int32_t k = record("CKT", 90);
        rs.aa.setI(k + cw::kTypeCode, c.type);
        rs.aa.setI(k + cw::kSystem, y.s);
        rs.aa.setI(k + cw::kFeed, 1);
        rs.aa.setI(k + cw::kFeedSystem, y.s);
        REFGNETWORKALGS(rs, 203, k);
        REFGNETWORKALGS(rs, 205, k);
        const std::int32_t a = I(k, cw::kLoadNode), b = I(k, cw::kOutNode), at = I(k, cw::kAttachNode);
        EXPECT_EQ(I(a, node::kType), c.cls);
        EXPECT_EQ(I(a, node::kSubtype), 1);
        EXPECT_EQ(I(b, node::kSubtype), 2);
        EXPECT_EQ(I(at, node::kType), 68);
        EXPECT_EQ(I(c.nearAttached ? a : b, node::kAttached), y.s);
        EXPECT_EQ(I(c.nearAttached ? b : a, node::kAttached), 0);
        EXPECT_EQ(listCount(rs, I(k, cw::kNodes)), 3);
        EXPECT_EQ(I(k, cw::kRefrigerant), refg);
        EXPECT_EQ(I(k, cw::kRefHeat), I(y.s, sy::kOutletNode) + nw::kEnthalpy);
    }
}

TEST_F(Rig, HourlyReportValuesInTheirOrder) {
    const Sys y = system("SYS", 1000);
    const std::int32_t block = NEWRECORD(rs, 12);
    rs.aa.setI(y.s + sy::kHourlyBlock, block);
    rs.aa.setR(I(y.s, sy::kDischargeInlet) + nw::kPressure, 117);
    hour(y.s);
    REFGSYSTEM(rs, 62, y.s);
    // Discharge at 117 psia (Tsat 97, hv 109.7), h 120: superheated by
    // (120 - 109.7) / 0.2 = 51.5 F. Liquid 95 F saturated at 115 psia.
    const float want[12] = {81500, 0, 1000, 97 + 51.5f, 117, 120, 1000, 95, 95, 115, 38.5f, 95};
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(R(block, k), want[k], 1e-3f * std::max(1.0f, std::fabs(want[k]))) << k + 1;
}

TEST_F(Circuits, HourlyReportValuesInTheirOrder) {
    const std::int32_t k = circuit(11, 1000, 0);
    const std::int32_t block = NEWRECORD(rs, 28);
    rs.aa.setI(k + cw::kHourlyBlock, block);
    const std::int32_t a = I(k, cw::kLoadNode), b = I(k, cw::kOutNode);
    const int words[8] = {15, 16, 18, 19, 20, 21, 22, 23};
    for (int j = 0; j < 8; ++j) {
        rs.aa.setR(a + words[j], 10.0f + static_cast<float>(j));
        rs.aa.setR(b + words[j], 20.0f + static_cast<float>(j));
    }
    REFGCIRCUIT_LIQUID(rs, 62, k);
    // (h2 - h1) x flow1 = (27 - 17) x 11; h2 - h1 = 10; p2 - p1 = 25 - 15.
    EXPECT_FLOAT_EQ(R(block, 0), 110);
    EXPECT_FLOAT_EQ(R(block, 1), 10);
    EXPECT_FLOAT_EQ(R(block, 2), 10);
    for (int j = 0; j < 8; ++j) {
        EXPECT_FLOAT_EQ(R(block, 3 + j), 10.0f + static_cast<float>(j)) << j;
        EXPECT_FLOAT_EQ(R(block, 11 + j), 20.0f + static_cast<float>(j)) << j;
    }
}

TEST(RunDrop, HandValues) {
    EXPECT_NEAR(refgRunDrop(1, 2, 0), 3.6553, 1e-3);
    EXPECT_NEAR(refgRunDrop(1, 1, 1.1f), 1.1649, 1e-3);
    EXPECT_FLOAT_EQ(refgRunDrop(5, 0, 1), 0);
}

// The drop keeps the power of the last flow ratio it was worked at: asked
// in turn at ratios that repeat, differ in their last bit, are zero (of
// either sign) or negative, every drop is the one worked afresh in double
// (ratios at and below 0 give no drop), so a kept power never serves
// another ratio.
TEST(RunDrop, KeptPowerServesOnlyItsOwnRatio) {
    const float next = std::nextafter(0.75f, 1.0f);
    const std::vector<float> ratios = {0.75f, 0.75f, next, 0.75f, 0.0f, -0.0f, 0.75f, -0.5f, 1.3f, 1.3f, next, 2.0f};
    for (float x : ratios) {
        const double want = x > 0.0f ? 2.5 * std::pow(static_cast<double>(x), 1.87) : 0.0;
        const float got = refgRunDrop(2.5f, x, 0.0f);
        EXPECT_NEAR(got, want, 2e-6 * (1.0 + want)) << x;
        // Bit for bit what the power of this ratio gives.
        const float fresh = 2.5f * (x > 0.0f ? std::pow(x, 1.87f) : 0.0f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(fresh)) << x;
        const double vwant = want * std::pow(1.1, 1.6);
        EXPECT_NEAR(refgRunDrop(2.5f, x, 1.1f), vwant, 2e-6 * (1.0 + vwant)) << x;
    }
    // The two ratios a last bit apart give different drops.
    EXPECT_NE(refgRunDrop(1.0f, 0.75f, 0.0f), refgRunDrop(1.0f, next, 0.0f));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The load pass's history: a flow that moved beyond the refrigerant flows'
// share of the relative flow tolerance (0.01 x 0.01 without a parameter
// record) is taken and flags the node on the source side (the system's or
// group's), so the neighbour runs again; a smaller move leaves the flow the
// neighbour last took and flags nothing.
TEST_F(Circuits, LoadHistoryPassesOnlyChangesBeyondTheFlowTolerance) {
    struct C {
        int type;
        int loadEnd, sourceEnd;  // where the loads' flow comes in, where it goes
    } cases[] = {{11, cw::kOutNode, cw::kLoadNode}, {21, cw::kLoadNode, cw::kOutNode}, {31, cw::kLoadNode, cw::kOutNode}};
    for (const auto& c : cases) {
        const std::int32_t k = circuit(c.type, 1000, 0);
        const std::int32_t load = partner(k, c.loadEnd), source = partner(k, c.sourceEnd);
        std::int32_t own = 0;
        for (int w : {cw::kLoadNode, cw::kOutNode}) LISTADD(rs, own, I(k, w));
        rs.aa.setI(k + cw::kNodes, own);
        REFGNETWORKALGS(rs, 208, k);
        REFGNETWORKALGS(rs, 209, k);
        ASSERT_NE(I(k, cw::kLoadHistory), 0);
        ASSERT_NE(I(k, cw::kSupplyHistory), 0);
        ASSERT_EQ(listCount(rs, I(k, cw::kHistories)), 2);
        const std::int32_t out = I(k, c.sourceEnd);
        struct Step {
            float flow;
            bool flagged;
            float passed;
        } steps[] = {{1000, true, 1000}, {1050, true, 1050}, {1050.05f, false, 1050}, {1050.2f, true, 1050.2f}};
        bool first = true;
        for (const auto& s : steps) {
            if (first) HISTORYINIT(rs, I(k, cw::kLoadHistory));  // the hour's start
            first = false;
            rs.aa.setR(load + nw::kFlow, s.flow);
            rs.aa.setR(load + nw::kRequiredFlow, s.flow);
            rs.aa.setR(load + nw::kEnthalpy, 150);
            rs.aa.setI(I(k, c.loadEnd) + node::kIterFlag, 1);  // the load asks
            rs.aa.setI(source + node::kIterFlag, 0);
            REFGNETWORKALGS(rs, 31, k);
            EXPECT_EQ(I(source, node::kIterFlag) == k, s.flagged) << c.type << " at " << s.flow;
            EXPECT_FLOAT_EQ(R(out, nw::kFlow), s.passed) << c.type << " at " << s.flow;
        }
    }
}


// A load on a water loop (a refrigerant-cooled chiller) runs between the
// refrigeration load and supply passes of a plant pass and flags the
// circuit's load end when its draw changes. The supply pass leaves that flag
// to the next load pass, which takes the new flow to the source end; a flag
// at the source end is likewise the supply pass's alone.
TEST_F(Circuits, EachPassTakesOnlyTheFlagsOfItsOwnEnd) {
    struct C {
        int type;
        int loadEnd, sourceEnd;
    } cases[] = {{11, cw::kOutNode, cw::kLoadNode}, {21, cw::kLoadNode, cw::kOutNode}, {31, cw::kLoadNode, cw::kOutNode}};
    for (const auto& c : cases) {
        const std::int32_t k = circuit(c.type, 1000, 0);
        const std::int32_t load = partner(k, c.loadEnd);
        partner(k, c.sourceEnd);
        std::int32_t own = 0;
        for (int w : {cw::kLoadNode, cw::kOutNode}) LISTADD(rs, own, I(k, w));
        rs.aa.setI(k + cw::kNodes, own);
        REFGNETWORKALGS(rs, 208, k);
        REFGNETWORKALGS(rs, 209, k);
        const std::int32_t le = I(k, c.loadEnd), se = I(k, c.sourceEnd);
        auto settled = [&] {
            for (int w : {cw::kLoadHistory, cw::kSupplyHistory}) rs.aa.setI(I(k, w) + hist::kFlag, 0);
        };
        settled();
        rs.aa.setR(load + nw::kFlow, 1200);
        rs.aa.setR(load + nw::kRequiredFlow, 1200);
        rs.aa.setR(load + nw::kEnthalpy, 150);
        rs.aa.setI(le + node::kIterFlag, 1);  // the load asks
        REFGNETWORKALGS(rs, 32, k);
        EXPECT_EQ(I(le, node::kIterFlag), 1) << c.type << ": the supply pass leaves the load's flag";
        EXPECT_NE(R(se, nw::kFlow), 1200) << c.type;
        REFGNETWORKALGS(rs, 31, k);
        EXPECT_EQ(I(le, node::kIterFlag), 0) << c.type;
        EXPECT_FLOAT_EQ(R(se, nw::kFlow), 1200) << c.type << ": the new draw reaches the source end";
        settled();
        rs.aa.setI(se + node::kIterFlag, 1);  // the source asks
        REFGNETWORKALGS(rs, 31, k);
        EXPECT_EQ(I(se, node::kIterFlag), 1) << c.type << ": the load pass leaves the source's flag";
        REFGNETWORKALGS(rs, 32, k);
        EXPECT_EQ(I(se, node::kIterFlag), 0) << c.type;
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// With PS-H asked for, the report set-up gives a system and a circuit their
// pages (reports 140 and 130) and the report-file records carry the
// attachment framing: a heading record (4, id, 1, 1, 0), then the first
// attachments' two names with the design values (system: its discharge
// flow; circuit: its flow, temperature rise and design drop).
TEST_F(Circuits, SystemAndCircuitPagesAndRecords) {
    const Sys y = system("SYS", 500);
    rs.aa.setI(y.s + sy::kReport, 1);
    const std::int32_t k = circuit(11, 1000, 0);
    rs.aa.setI(k + cw::kReport, 1);
    rs.aa.setI(k + cw::kAttachNode, refgNode(0, k, 68, 1));
    rs.aa.setR(I(k, cw::kLoadNode) + nw::kFlow, 480);
    rs.aa.setR(k + cw::kTempRise, 2.5f);
    rs.aa.setR(k + cw::kDesignDT, 1.0f);
    rs.aa.setR(I(y.s, sy::kDischargeInlet) + nw::kFlow, 500);
    const auto file = fx.dir / "R.rep";
    rigs::openReport(rs, file);
    REFGSYSTEM(rs, 50, y.s);
    REFGNETWORKALGS(rs, 50, k);
    ASSERT_EQ(rs.status(), 0);
    ASSERT_GT(I(y.s, sy::kReportRecord), 0);
    ASSERT_GT(I(k, cw::kReportRecord), 0);
    REFGSYSTEM(rs, 54, y.s);
    REFGNETWORKALGS(rs, 54, k);
    rs.io.close(rs.unitOf(files::kReport));
    const auto recs = rigs::records(test::slurp(file));
    ASSERT_EQ(recs.size(), 4u);
    struct C {
        std::int32_t block;
        std::vector<float> design;
    } cases[] = {{I(y.s, sy::kReportRecord), {500}}, {I(k, cw::kReportRecord), {480, 2.5f, 1.0f}}};
    for (std::size_t j = 0; j < 2; ++j) {
        const std::int32_t id = I(cases[j].block, 3);
        const auto& head = recs[2 * j];
        const auto& line = recs[2 * j + 1];
        EXPECT_EQ(head, (std::vector<std::int32_t>{4, id, 1, 1, 0}));
        const auto n = static_cast<std::int32_t>(16 + cases[j].design.size());
        ASSERT_EQ(line.size(), static_cast<std::size_t>(n + 5));
        EXPECT_EQ(line[0], n + 4);
        EXPECT_EQ(line[1], id);
        EXPECT_EQ(line[3], 2);
        EXPECT_EQ(line[4], n);
        for (std::size_t v = 0; v < cases[j].design.size(); ++v)
            EXPECT_FLOAT_EQ(rigs::asReal(line[21 + v]), cases[j].design[v]);
    }
}

}  // namespace
}  // namespace engine
