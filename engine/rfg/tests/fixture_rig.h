// A display fixture on the straight-line refrigerant of aircoil_rig.h:
// every load kind on two zones, the coil's air nodes being the fixture's
// own (no node framework), so design and hourly values are worked by hand.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "aircoil_rig.h"
#include "engine/calendar.h"
#include "engine/rfg/system.h"
#include "engine/rfg/fixture.h"
#include "engine/rfg/fixture_words.h"

namespace engine::coiltest {

namespace fw = rfgwords::fixture;

class Fixture : public CoilRig {
protected:
    std::int32_t f = 0, c = 0, dn = 0, rn = 0, s1 = 0, m1n = 0, e1 = 0, elec = 0;

    void SetUp() override {
        CoilRig::SetUp();
        f = NEWRECORD(rs, fw::kLength);
        rs.aa.setTxt(f, 8, "DAIRY-CASE");
        rs.aa.setI(f + fw::kTypeCode, 1);
        set(f, fw::kSize, 2.0f);
        set(f, fw::kMultiplier, 1.0f);
        rs.aa.setI(f + fw::kCaseModel, 1);
        set(f, fw::kRatingDischargeT, 30.0f);
        set(f, fw::kDischargeT, 30.0f);
        set(f, fw::kDesignRise, 8.0f);
        set(f, fw::kSizingFactor, 1.1f);
        // Coil inputs: approach 8 F, air share 0.6, dry factor 1, refrigerant share 0.2, superheat 10 F.
        for (auto [w, v] : {std::pair{fw::kApproach, 8.0f}, {fw::kAirFraction, 0.6f}, {fw::kDryFactor, 1.0f},
                            {fw::kRefgFraction, 0.2f}, {fw::kSuperheat, 10.0f}, {fw::kDefrostTermT, 50.0f}})
            set(f, w, v);
    }
    // Every load kind, two zones.
    void everyLoad() {
        rs.aa.setI(f + fw::kZone2, 2);
        for (auto [w, v] : {std::pair{fw::kRatingT1, 75.0f}, {fw::kRatingRh1, 55.0f}, {fw::kRatingT2, 70.0f},
                            {fw::kRatingRh2, 50.0f}, {fw::kLightAFixed, 0.1f}, {fw::kLightAPerSize, 0.05f},
                            {fw::kLightAZone1, 0.3f}, {fw::kLightAZone2, 0.1f}, {fw::kLightBMultiplier, 2.0f},
                            {fw::kLightBFixed, 0.05f}, {fw::kLightBPerSize, 0.025f}, {fw::kLightBZone1, 0.5f},
                            {fw::kFanFixed, 0.05f}, {fw::kFanPerSize, 0.025f}, {fw::kFanZone1, 0.2f},
                            {fw::kFanZone2, 0.1f}, {fw::kSweatFixed, 0.1f}, {fw::kSweatPerSize, 0.05f},
                            {fw::kSweatZone1, 0.5f}, {fw::kSweatZone2, 0.25f}, {fw::kProductFixed, 300.0f},
                            {fw::kProductPerSize, 100.0f}, {fw::kMoistFixed, 0.01f}, {fw::kMoistPerSize, 0.005f},
                            {fw::kCondFixed1, 400.0f}, {fw::kCondPerSize1, 100.0f}, {fw::kCondFixed2, 100.0f},
                            {fw::kCondPerSize2, 50.0f}, {fw::kInfFlowFixed1, 5.0f}, {fw::kInfFlowPerSize1, 2.5f},
                            {fw::kInfLoadFixed2, 50.0f}, {fw::kInfLoadPerSize2, 25.0f}, {fw::kOtherLoad1, 100.0f},
                            {fw::kOtherLoad2, 50.0f}, {fw::kOtherLoad4, 25.0f}, {fw::kAirFlowFixed, 200.0f},
                            {fw::kAirFlowPerSize, 50.0f}})
            set(f, w, v);
    }
    // The coil and the nodes: the coil's air nodes are the fixture's own.
    void build() {
        REFGFIXTURE_DISPLAY(rs, 201, f);
        c = rs.aa.i(f + fw::kCoil);
        ASSERT_GT(c, 0);
        rs.aa.setI(c + cw::kRefrigerant, refg);
        dn = NEWRECORD(rs, 30);
        rn = NEWRECORD(rs, 30);
        s1 = NEWRECORD(rs, 30);
        m1n = NEWRECORD(rs, 30);
        e1 = NEWRECORD(rs, 30);
        elec = NEWRECORD(rs, 30);
        rs.aa.setI(f + fw::kDischargeNode, dn);
        rs.aa.setI(f + fw::kReturnNode, rn);
        rs.aa.setI(f + fw::kSens1, s1);
        rs.aa.setI(f + fw::kMoist1, m1n);
        rs.aa.setI(f + fw::kElecHeat1, e1);
        rs.aa.setI(f + fw::kElecMeter, elec);
        rs.aa.setI(c + cw::kAirIn, rn);
        rs.aa.setI(c + cw::kAirOut, dn);
    }
    std::string listingText() {
        std::string t;
        for (const auto& l : fx.listing()) t += l + "\n";
        return t;
    }
};

// The every-load fixture with its coil on a liquid node at 90 F and a
// suction node at 20 F, designed and initialised, its zones at their
// rating states: the hour rig of the case-balance and report tests.
class FixtureHour : public Fixture {
protected:
    std::int32_t z1 = 0, z2 = 0, liq = 0, suc = 0;
    bool histories = false;  // make the fixture's and coil's histories (modes 208, 209)
    // The every-load fixture, `tweak` changing its inputs before the design.
    void prepare(const std::function<void()>& tweak = {}) {
        everyLoad();
        if (tweak) tweak();
        rs.aa.setI(f + fw::kCoilCtrl, 1);
        set(f, fw::kValveDp, 50.0f);
        set(f, fw::kProductApproach, 0.3f);
        build();
        liq = NEWRECORD(rs, 30);
        suc = NEWRECORD(rs, 30);
        rs.aa.setI(c + cw::kLiquidNode, liq);
        rs.aa.setI(c + cw::kSuctionNode, suc);
        set(liq, rfgwords::node::kPressure, 210.0f);  // 90 F
        set(liq, rfgwords::node::kEnthalpy, 37.0f);   // liquid at 90 F
        set(suc, rfgwords::node::kPressure, 140.0f);  // 20 F
        if (histories) {
            REFGFIXTURE_DISPLAY(rs, 208, f);
            REFGFIXTURE_DISPLAY(rs, 209, f);
            ASSERT_EQ(rs.status(), 0);
        }
        REFGFIXTURE_DISPLAY(rs, 110, f);
        ASSERT_EQ(rs.status(), 0);
        z1 = NEWRECORD(rs, 400);
        z2 = NEWRECORD(rs, 400);
        zone(z1, 75.0f, 55.0f);
        zone(z2, 70.0f, 50.0f);
        rs.aa.setI(f + fw::kZone1, z1);
        rs.aa.setI(f + fw::kZone2, z2);
        REFGFIXTURE_DISPLAY(rs, 119, f);
        ASSERT_EQ(rs.status(), 0);
        rs.sim.weath.setR(16, kP);
    }
    void zone(std::int32_t z, float t, float rh) {
        const float w = WFUNC(t, rh, kP);
        set(z, 344, t);
        set(z, 342, w);
        set(z, 341, DEWPT(w, kP));
        set(z, 1, t);
    }
    void hour() {
        REFGFIXTURE_DISPLAY(rs, 10, f);
        REFGFIXTURE_DISPLAY(rs, 30, f);
        REFGFIXTURE_DISPLAY(rs, 31, f);
        ASSERT_EQ(rs.status(), 0);
    }
};

}  // namespace engine::coiltest
