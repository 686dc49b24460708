// The display fixture (REFG-FIXTURE type 1): its coil, the load components,
// the design balance at rating and at the zones' design conditions, and the
// initialisation before the run.
#include "engine/rfg/fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aircoil_internal.h"
#include "fixture_internal.h"
#include "engine/csupport/framework.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/psychro.h"
#include "engine/rfg/aircoil.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/fixture_words.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"

namespace engine {

using namespace fixture_detail;

namespace {

// Mode 201: the coil, filled from the fixture's coil inputs.
void makeCoil(Fix& x) {
    RunState& rs = x.rs;
    const std::int32_t c = NEWAIRCOIL(rs, x.f);
    x.setI(fw::kCoil, c);
    auto copy = [&](int cword, int fword) { x.cset(cword, x.r(fword)); };
    auto copyI = [&](int cword, int fword) { x.csetI(cword, x.i(fword)); };
    x.cset(cw::kCapacity, x.sized(fw::kCoilCapFixed, fw::kCoilCapPerSize));
    copy(cw::kUa, fw::kCoilUa);
    copyI(cw::kLiquidCircuit, fw::kLiquidCircuit);
    copyI(cw::kSuctionCircuit, fw::kSuctionCircuit);
    copyI(cw::kHotGasCircuit, fw::kHotGasCircuit);
    copy(cw::kRefgFlowIn, fw::kRefgFlow);
    copy(cw::kValveDp, fw::kValveDp);
    copy(cw::kCoilDt, fw::kCoilDt);
    copy(cw::kMinCoilDp, fw::kMinCoilDp);
    copyI(cw::kControl, fw::kCoilCtrl);
    // The six approach words are consecutive in both records, so one offset serves both.
    for (int k = 0; k < 6; ++k) copy(cw::kApproach + k, fw::kApproach + k);
    copyI(cw::kFansOff, fw::kFansOffInDefrost);
    copy(cw::kBand, fw::kCoilBand);
    copyI(cw::kDefrostType, fw::kDefrostType);
    x.cset(cw::kDefrostHeatIn, x.sized(fw::kDefrostHeatFixed, fw::kDefrostHeatPerSize));
    copy(cw::kDefrostSizing, fw::kDefrostSizing);
    copy(cw::kDefrostEfficiency, fw::kDefrostEfficiency);
    copyI(cw::kInitiation, fw::kDefrostInitiation);
    copyI(cw::kDefrostSchedule, fw::kDefrostSchedule);
    x.cset(cw::kFrostLimitIn, x.sized(fw::kFrostLimitFixed, fw::kFrostLimitPerSize));
    copy(cw::kTermT, fw::kDefrostTermT);
    copy(cw::kDefrostRise, fw::kDefrostRise);
    copyI(cw::kTermination, fw::kDefrostTermination);
    copy(cw::kDuration, fw::kDefrostMinutes);
    copy(cw::kDefrostsPerDay, fw::kDefrostsPerDay);
    copyI(cw::kDefrostNode, fw::kElecMeter);
    // These two coil words receive array indices of the fixture's coil-inlet words, not values. A
    // later change of the fixture's inlet state is therefore visible through them without another
    // copy.
    rs.aa.setI(c + cw::kEnteringT, x.f + fw::kCoilInT);
    rs.aa.setI(c + cw::kEnteringW, x.f + fw::kCoilInW);
    // The circuit, schedule and meter words were copied while they still held reference numbers.
    // Converting the fixture's words before the copies would hand the coil record indices instead.
    AIRCOIL_DX(rs, 201, c);
    // References by number become record pointers (0 stays none).
    auto component = [&](int w, std::int32_t kind) { x.setI(w, JCOMPONENT(rs, kind, x.i(w))); };
    component(fw::kSuctionGroup, 25);
    component(fw::kSystem, 29);
    component(fw::kElecMeter, 13);
    component(fw::kAuxMeter, 13);
    component(fw::kEndUseLink, 18);
    // Copied after the conversion above, so unlike the earlier copies the coil gets the record
    // index here.
    x.csetI(cw::kEndUseLink, x.i(fw::kEndUseLink));
    for (int w : {fw::kCondSchedule1, fw::kCondSchedule2, fw::kInfSchedule1, fw::kInfSchedule2, fw::kLightSchedule,
                  fw::kSweatSchedule, fw::kProductSchedule, fw::kMoistSchedule, fw::kCoilCtrlSchedule,
                  fw::kAuxSchedule})
        if (x.i(w) > 0) x.setI(w, JSCHED(rs, x.i(w)));
}

// Mode 110 steps 1-4: the lighting, fan and anti-sweat splits between the
// zones and the case, the product load and the moisture source.
void loadComponents(Fix& x) {
    const float heat = electricHeat(x.rs);
    const float a = x.sized(fw::kLightAFixed, fw::kLightAPerSize);
    const float b = x.r(fw::kLightBMultiplier) * x.sized(fw::kLightBFixed, fw::kLightBPerSize);
    const float lights = a + b;
    x.set(fw::kLightTotal, lights);
    // Each zone's fraction is weighted by the two lighting powers. With a = 2, b = 1 and zone 1
    // fractions of 0.25 and 0.5, zone 1 receives (0.5 + 0.5) / 3 of the heat. The test also avoids
    // dividing by a zero total.
    if (lights > 0.0f) {
        const float h = heat * lights;
        x.set(fw::kLightZone1, h * (a * x.r(fw::kLightAZone1) + b * x.r(fw::kLightBZone1)) / lights);
        x.set(fw::kLightZone2, h * (a * x.r(fw::kLightAZone2) + b * x.r(fw::kLightBZone2)) / lights);
        // The case takes the remainder, so the three parts add up to the lighting heat.
        x.set(fw::kLightCase, h - x.r(fw::kLightZone1) - x.r(fw::kLightZone2));
    } else {
        x.set(fw::kLightZone1, 0.0f);
        x.set(fw::kLightZone2, 0.0f);
        x.set(fw::kLightCase, 0.0f);
    }
    // The total keeps the electric input, while the other three words hold heat. A heat of 1000
    // with zone fractions 0.2 and 0.1 gives 200, 100 and 700 for the case.
    auto split = [&](float input, int total, int caseWord, int z1, int z2, int f1, int f2) {
        x.set(total, input);
        const float h = heat * input;
        x.set(z1, h * x.r(f1));
        x.set(z2, h * x.r(f2));
        x.set(caseWord, h - x.r(z1) - x.r(z2));
    };
    split(x.sized(fw::kFanFixed, fw::kFanPerSize), fw::kFanTotal, fw::kFanCase, fw::kFanToZone1, fw::kFanToZone2,
          fw::kFanZone1, fw::kFanZone2);
    split(x.sized(fw::kSweatFixed, fw::kSweatPerSize), fw::kSweatTotal, fw::kSweatCase, fw::kSweatToZone1,
          fw::kSweatToZone2, fw::kSweatZone1, fw::kSweatZone2);
    x.set(fw::kProductLoad, x.sized(fw::kProductFixed, fw::kProductPerSize));
    x.set(fw::kMoistSource, x.sized(fw::kMoistFixed, fw::kMoistPerSize));
}

// The design loads of one balance pass, kept for the messages.
struct DesignLoads {
    // designBalance overwrites these on each iteration. After it returns true they describe the
    // last iteration, and designAtRating derives the conductances and infiltration flows from
    // them.
    float total = 0.0f, conduction = 0.0f, infiltration = 0.0f;
    float qc1 = 0.0f, qc2 = 0.0f, m1 = 0.0f, m2 = 0.0f;
};

// This only reports; designBalance ends the design by returning false after it.
void zeroLoadError(Fix& x) {
    RunState& rs = x.rs;
    MSGSIM(rs, -1);
    messageLine(rs, "Refg-Fixture: " + x.name() + " has no design");
    messageLine(rs, "cooling coil load.  The fixture must have conduction,");
    messageLine(rs, "infiltration, lighting, or other loads in order to be");
    messageLine(rs, "simulated.  If conduction or infiltration is specified,");
    messageLine(rs, "check to make sure the fixture conditions are not exactly");
    messageLine(rs, "the same as the space conditions.");
    MESSAGEBOX(rs, "Fixture has zero design load\n - cannot design coil", "REFG-FIXTURE Errors");
}

void negativeLoadError(Fix& x, const DesignLoads& d) {
    RunState& rs = x.rs;
    MSGSIM(rs, -1);
    messageLine(rs, "Refg-Fixture: " + x.name() + " has a negative");
    messageLine(rs, "cooling coil load, meaning it must provide heating rather");
    messageLine(rs, "than cooling.  Check fixture temperature and humidity vs.");
    messageLine(rs, "zone temperature and humidity.");
    messageLine(rs, "");
    messageLine(rs, "Breakdown of loads (Btuh):");
    messageLine(rs, "    Total  Conduct    Infil   Lights     Fans    Sweat  Product");
    std::string rule;
    // Seven groups of nine characters, matching the heading and the width of nine given to each
    // value below.
    for (int k = 0; k < 7; ++k) rule += " --------";
    messageLine(rs, rule);
    std::string v;
    for (float q : {d.total, d.conduction, d.infiltration, x.r(fw::kLightCase), x.r(fw::kFanCase),
                    x.r(fw::kSweatCase), x.r(fw::kProductLoad)})
        v += fortio::editF(q, 9, 0);
    messageLine(rs, v);
    MESSAGEBOX(rs, "Fixture has negative design load\n - cannot design coil", "REFG-FIXTURE Errors");
}

// Zone states of a balance: rating conditions (pass 1) or the zones' design
// temperatures with the rating humidities (pass 2).
struct ZoneAir {
    float t = 0.0f, w = 0.0f, h = 0.0f;
};

ZoneAir zoneAir(Fix& x, int zone, int pass, float p) {
    ZoneAir z;
    const int tw = zone == 1 ? fw::kRatingT1 : fw::kRatingT2;
    const int rhw = zone == 1 ? fw::kRatingRh1 : fw::kRatingRh2;
    // The rating temperature also remains in pass 2 when the zone has no entry or no data record.
    z.t = x.r(tw);
    if (pass == 2) {
        // The zone word holds the zone's system entry (mode 203); the entry's
        // first word is the zone's data record, which holds its design
        // cooling temperature.
        const std::int32_t entry = x.i(zone == 1 ? fw::kZone1 : fw::kZone2);
        const std::int32_t record = entry > 0 ? x.rs.aa.i(static_cast<std::int64_t>(entry) + airrec::zis::kZone) : 0;
        if (record > 0) z.t = x.nr(record, airrec::zone::kDesignCoolT);
    }
    // The temperature has to be final here, because the rating relative humidity is turned into a
    // humidity ratio at that temperature.
    z.w = WFUNC(z.t, x.r(rhw), p);
    z.h = moistH(z.t, z.w);
    return z;
}

// The design balance (pass 1 at rating, mode 110; pass 2 at the zones'
// design conditions, mode 111): case air, loads, coil load, air mass flow
// and return state, repeated with the coil until the return air settles.
bool designBalance(Fix& x, int pass, float td, float v, DesignLoads& d) {
    RunState& rs = x.rs;
    const float p = designPressure(rs);
    const float size = x.size();
    const std::int32_t dn = x.i(fw::kDischargeNode), rn = x.i(fw::kReturnNode);
    const ZoneAir z1 = zoneAir(x, 1, pass, p);
    const ZoneAir z2 = x.zone2() ? zoneAir(x, 2, pass, p) : ZoneAir{};
    // Pass 1 assumes air leaving the coil at 95 percent relative humidity as a first guess. Pass 2
    // starts from the humidity already in the attached discharge node.
    float wd = pass == 1 ? WFUNC(td, 95.0f, p) : x.nr(x.attached(fw::kDischargeNode), kNodeW);
    if (pass == 1) {
        x.nset(x.attached(fw::kDischargeNode), kNodeW, wd);
        x.nset(rn, kNodeW, wd);
    }
    x.nset(dn, kNodeSetpoint, td);
    // With a given airflow this is only a first guess, and the loop solves for the return
    // temperature. Without one, the design rise fixes the return temperature and the loop solves
    // for the mass flow.
    float tr = v > 0.0f ? td + 10.0f : td + x.r(fw::kDesignRise);
    float wr = x.nr(rn, kNodeW);
    x.nset(rn, kNodeT, tr);
    const std::int32_t history = x.i(fw::kRefgOuter);
    if (history > 0) HISTORYINIT(rs, history);
    // Cubic feet per minute become cubic feet per hour, matching the hourly loads and mass flows.
    const float vh = 60.0f * v;
    // Huge starting values make the loop's own convergence test fail on the first iteration, so at
    // least two are made when there is no history.
    float lastT = 1.0e20f, lastW = 1.0e20f, lastWd = 1.0e20f;
    for (int k = 1;; ++k) {
        const float hd = moistH(td, wd);
        const float vd = specificVolume(td, wd, p);
        float t, w;
        // Case model 2 takes the case air as the mean of discharge and return air; otherwise the
        // case is at return-air conditions.
        if (x.i(fw::kCaseModel) == 2) {
            t = (td + tr) / 2.0f;
            w = (wd + wr) / 2.0f;
        } else {
            t = tr;
            w = wr;
        }
        x.set(fw::kCaseT, t);
        x.set(fw::kCaseW, w);
        const float hc = moistH(t, w);
        // Pass 1 takes conduction as an input load. Pass 2 recomputes it from the conductances
        // that designAtRating derives from pass 1, so mode 110 has to run before mode 111.
        if (pass == 1) {
            d.qc1 = x.sized(fw::kCondFixed1, fw::kCondPerSize1);
            d.qc2 = x.sized(fw::kCondFixed2, fw::kCondPerSize2);
        } else {
            d.qc1 = (z1.t - t) * x.r(fw::kUa1);
            d.qc2 = x.zone2() ? (z2.t - t) * x.r(fw::kUa2) : 0.0f;
        }
        // Infiltration: from the airflow when given, else from the load at rating.
        x.set(fw::kAirPerCfm, 60.0f / specificVolume(t, w, p));
        // Pass 2 leaves these flows alone, since designAtRating has by then replaced them with the
        // flows found at rating.
        if (pass == 1) {
            x.set(fw::kInfCfm1, x.sized(fw::kInfFlowFixed1, fw::kInfFlowPerSize1));
            x.set(fw::kInfCfm2, x.zone2() ? x.sized(fw::kInfFlowFixed2, fw::kInfFlowPerSize2) : 0.0f);
        }
        auto infiltration = [&](const ZoneAir& z, int cfmWord, int fixedWord, int perSizeWord, float& m) {
            // A given airflow yields the load: 100 CFM at 4.5 lb/h per CFM and an enthalpy
            // difference of 10 Btu/lb is 450 lb/h and 4500 Btuh. Otherwise the load is given and
            // the mass flow is worked back from it, or set to 0 when zone and case enthalpies are
            // equal.
            if (x.r(cfmWord) > 0.0f) {
                m = x.r(cfmWord) * x.r(fw::kAirPerCfm);
                return m * (z.h - hc);
            }
            const float q = x.r(fixedWord) + x.r(perSizeWord) * size;
            m = (z.h - hc) != 0.0f ? q / (z.h - hc) : 0.0f;
            return q;
        };
        const float qi1 = infiltration(z1, fw::kInfCfm1, fw::kInfLoadFixed1, fw::kInfLoadPerSize1, d.m1);
        float qi2 = 0.0f;
        d.m2 = 0.0f;
        if (x.zone2()) qi2 = infiltration(z2, fw::kInfCfm2, fw::kInfLoadFixed2, fw::kInfLoadPerSize2, d.m2);
        const float mSum = d.m1 + d.m2;
        // Moisture brought in by infiltration from both zones plus the moisture source; the return
        // humidity below is balanced from it.
        const float mw = d.m1 * z1.w + d.m2 * z2.w + x.r(fw::kMoistSource);
        d.conduction = d.qc1 + d.qc2;
        d.infiltration = qi1 + qi2;
        d.total = d.conduction + d.infiltration + x.r(fw::kOtherLoad1) + x.r(fw::kOtherLoad2) +
                  x.r(fw::kOtherLoad3) + x.r(fw::kOtherLoad4) + x.r(fw::kLightCase) + x.r(fw::kFanCase) +
                  x.r(fw::kSweatCase) + x.r(fw::kProductLoad);
        if (d.total == 0.0f) {
            zeroLoadError(x);
            return false;
        }
        if (d.total < 0.0f) {
            negativeLoadError(x, d);
            return false;
        }
        float ql = d.total;
        // Only the rating pass sizes the coil. An input capacity of 8000 under a load of 9000 uses
        // 9000; with no capacity and a sizing factor of 1.2 the load becomes 10800. Pass 2 uses
        // the load as it is.
        if (pass == 1) {
            const float cap = x.cr(cw::kCapacity);
            ql = cap > 0.0f ? std::max(d.total, cap) : d.total * x.r(fw::kSizingFactor);
        }
        x.nset(rn, kNodeLoad, ql);
        float m;
        // The air must carry the coil load from discharge to return. With the airflow known, the
        // return enthalpy follows, and the next lines solve the moist-air enthalpy formula for
        // temperature, using the return humidity of the previous iteration.
        if (v > 0.0f) {
            m = vh / vd;
            const float hr = ql / m + hd;
            tr = (hr - 1061.0f * wr) / (0.24f + 0.444f * wr);
        } else {
            const float hr = moistH(tr, wr);
            // A return enthalpy not above the discharge enthalpy cannot carry the load, so the
            // flow is set to 0 rather than to a negative or infinite value.
            m = hr > hd ? ql / (hr - hd) : 0.0f;
        }
        x.nset(rn, kNodeFlow, m);
        x.nset(rn, kNodeT, tr);
        // Moisture balance of the case: 900 lb/h of coil air at 0.004 mixed with 100 lb/h of
        // infiltration at 0.010, without a moisture source, gives 0.0046.
        wr = (mw + m * wd) / (mSum + m);
        x.nset(rn, kNodeW, wr);
        bool again;
        if (history > 0) {
            CNVGCHECK(rs, 2, history);
            AIRCOIL_DX(rs, pass == 1 ? 110 : 111, x.coil());
            if (aborted(rs)) return false;
            again = ITERREQDHSTY(rs, history) != 0;
        } else {
            AIRCOIL_DX(rs, pass == 1 ? 110 : 111, x.coil());
            if (aborted(rs)) return false;
            // Used when no history record exists yet. It must compare before the last values are
            // updated below; the humidity limits are far tighter because humidity ratios are
            // themselves small.
            again = std::fabs(tr - lastT) > 0.001f || std::fabs(wr - lastW) > 1.0e-7f ||
                    std::fabs(x.nr(x.attached(fw::kDischargeNode), kNodeW) - lastWd) > 1.0e-7f;
        }
        lastT = tr;
        lastW = wr;
        // The coil has just updated the discharge humidity, which feeds the enthalpy and specific
        // volume of the next iteration.
        wd = x.nr(x.attached(fw::kDischargeNode), kNodeW);
        lastWd = wd;
        // Reaching the pass limit also ends the loop with a true result, so true means that no
        // error stopped the balance, not that it converged.
        if (!again || k >= kMaxDesignPasses) break;
    }
    return true;
}

// Mode 110: design at rating, then the zone nodes and derived constants.
void designAtRating(Fix& x) {
    RunState& rs = x.rs;
    // The case shares of lights, fans and anti-sweat heat and the product load enter the coil
    // load, so they must be set before the balance.
    loadComponents(x);
    const float td = x.r(fw::kRatingDischargeT);
    const float v = x.sized(fw::kAirFlowFixed, fw::kAirFlowPerSize);
    DesignLoads d;
    // After a failed balance none of the derived constants or node values below are written.
    if (!designBalance(x, 1, td, v, d)) return;
    const float p = designPressure(rs);
    const std::int32_t rn = x.i(fw::kReturnNode);
    const float tr = x.nr(rn, kNodeT), m = x.nr(rn, kNodeFlow);
    if (v > 0.0f && tr - td > 15.0f) {
        MSGSIM(rs, -3);
        messageLine(rs, "Refg-Fixture: " + x.name() + " has a specified");
        messageLine(rs, "airflow of" + fortio::editF(v, 6, 0) + " CFM, which results in a temperature rise");
        messageLine(rs, "of" + fortio::editF(tr - td, 5, 1) + " Verify that the fixture is not running warmer");
        messageLine(rs, "than intended, or that the fixture loads are not excessive.");
    }
    const float cap = x.cr(cw::kCapacity);
    // A 5 percent margin keeps small shortfalls quiet: for a capacity of 8000 a load of 8300
    // passes and 8500 warns. The larger load was already used in the balance.
    if (cap > 0.0f && cap * 1.05f < d.total) {
        MSGSIM(rs, -2);
        messageLine(rs, "Refg-Fixture: " + x.name() + " has a specified");
        messageLine(rs, "coil capacity of" + fortio::editF(cap, 9, 0) + " Btuh, which is smaller than the");
        messageLine(rs, "rated load of" + fortio::editF(d.total, 9, 0) + " The capacity will be increased to the");
        messageLine(rs, "rated load.");
        MESSAGEBOX(rs, "Fixture has undersized coil\n - Will override size", "REFG-FIXTURE Errors");
    }
    const float wd = x.nr(x.attached(fw::kDischargeNode), kNodeW);
    // Turns the mass flow back into volume at discharge conditions: 4800 lb/h at 12.5 cubic feet
    // per pound is 1000 CFM. Mode 111 runs with this airflow.
    x.set(fw::kDesignCfm, specificVolume(td, wd, p) * m / 60.0f);
    const float t = x.r(fw::kCaseT);
    // The rating load becomes a conductance so that it can follow other zone temperatures: 1200
    // Btuh between 75 and 35 degrees is 30 Btuh per degree. Equal temperatures give 0 instead of a
    // division by zero.
    auto ua = [&](float q, float tz) { return tz != t ? q / (tz - t) : 0.0f; };
    x.set(fw::kUa1, ua(d.qc1, x.r(fw::kRatingT1)));
    x.set(fw::kUa2, x.zone2() ? ua(d.qc2, x.r(fw::kRatingT2)) : 0.0f);
    // Also covers infiltration entered as a load: its mass flow at rating is stored as an airflow,
    // and from then on the load varies with conditions.
    x.set(fw::kInfCfm1, d.m1 / x.r(fw::kAirPerCfm));
    x.set(fw::kInfCfm2, d.m2 / x.r(fw::kAirPerCfm));
    auto zoneNodes = [&](int sens, int moist, int elec, float m, float uaz, float electricToZone) {
        x.nset(x.i(sens), kNodeSetpoint, t);
        // The sensible coupling to the zone joins the heat capacity flow of the infiltrating air
        // and the wall conductance, both acting against the case temperature set just above.
        x.nset(x.i(sens), kNodeG, 0.242f * m + uaz);
        x.nset(x.i(sens), 19, x.r(fw::kZoneNodeWord19));
        x.nset(x.i(moist), kNodeG, m);
        x.nset(x.i(moist), kNodeSetpoint, x.r(fw::kCaseW));
        // The electric heat released to the zone is stored with a minus sign.
        x.nset(x.i(elec), 14, -electricToZone);
    };
    zoneNodes(fw::kSens1, fw::kMoist1, fw::kElecHeat1, d.m1, x.r(fw::kUa1),
              x.r(fw::kLightZone1) + x.r(fw::kFanToZone1) + x.r(fw::kSweatToZone1));
    if (x.zone2())
        zoneNodes(fw::kSens2, fw::kMoist2, fw::kElecHeat2, d.m2, x.r(fw::kUa2),
                  x.r(fw::kLightZone2) + x.r(fw::kFanToZone2) + x.r(fw::kSweatToZone2));
    // The meter gets the electric inputs, not the heat split between zones and case. By now the
    // meter word holds the node that makeNodes created in place of the meter record.
    x.nset(x.i(fw::kElecMeter), kNodeLoad, x.r(fw::kLightTotal) + x.r(fw::kFanTotal) + x.r(fw::kSweatTotal));
    if (x.r(fw::kAuxKw) > 0.0f) x.nset(x.i(fw::kAuxMeter), kNodeLoad, x.r(fw::kAuxKw));
    x.set(fw::kCaseDefT, t + x.r(fw::kDefrostRise));
}

// Mode 111: the balance at the zones' design temperatures with the
// operating discharge temperature and the design airflow.
void designAtZones(Fix& x) {
    DesignLoads d;
    // Needs the conductances, infiltration flows and design airflow from mode 110. The loads in d
    // are dropped; the results are kept in the fixture, node and coil records.
    designBalance(x, 2, x.r(fw::kDischargeT), x.r(fw::kDesignCfm), d);
}

// Mode 119: product and surface-moisture capacities, the coil's constants.
void initialise(Fix& x) {
    RunState& rs = x.rs;
    const std::int32_t rn = x.i(fw::kReturnNode);
    // Whichever design balance ran last left this flow in the return node.
    x.set(fw::kDesignMass, x.nr(rn, kNodeFlow));
    // Both product temperatures start at the case temperature, so the product begins in balance
    // with the case.
    x.set(fw::kProductT0, x.r(fw::kCaseT));
    x.set(fw::kProductT1, x.r(fw::kCaseT));
    x.set(fw::kSurfMoistMax, x.sized(fw::kSurfMoistFixed, fw::kSurfMoistPerSize));
    x.set(fw::kProductCap, x.sized(fw::kProductCapFixed, fw::kProductCapPerSize));
    AIRCOIL_DX(rs, 119, x.coil());
    const float p = designPressure(rs);
    if (x.i(fw::kDefrostType) > 0) {
        // Infiltration during defrost is the normal flow scaled by the defrost factor; the same
        // factor enters the zone gains below.
        x.set(fw::kAirPerCfmDefrost, x.r(fw::kAirPerCfm) * x.r(fw::kDefrostInfFactor));
        if (x.r(fw::kProductCap) == 0.0f) {
            float qd = x.r(fw::kSweatCase) + x.r(fw::kProductLoad);
            if (x.i(fw::kLightsOffInDefrost) == 0) qd += x.r(fw::kLightCase);
            if (x.i(fw::kFansOffInDefrost) == 0) qd += x.r(fw::kFanCase);
            if (x.i(fw::kSweatOffInDefrost) == 0) qd += x.r(fw::kSweatCase);
            const float td = x.r(fw::kCaseDefT);
            const float vd = specificVolume(td, x.r(fw::kCaseW), p);
            // Adds the gain from one zone at defrost case temperature: infiltration heat capacity
            // flow plus wall conductance, times the temperature difference. The air volume is also
            // taken at the defrost temperature.
            auto zone = [&](int tw, int cfmWord, int uaWord) {
                const float g = 60.0f * x.r(cfmWord) * x.r(fw::kDefrostInfFactor) * 0.242f / vd;
                qd += (x.r(tw) - td) * (g + x.r(uaWord));
            };
            zone(fw::kRatingT1, fw::kInfCfm1, fw::kUa1);
            if (x.zone2()) zone(fw::kRatingT2, fw::kInfCfm2, fw::kUa2);
            // The capacity is chosen so that the defrost heat gain gives the product the allowed
            // rise. With 12000 Btuh, 30 minutes, a rise of 5 and an approach of 0.5, den is 150
            // and the capacity 2400 Btu per degree.
            const float den = 60.0f * x.r(fw::kDefrostRise) * x.r(fw::kProductApproach);
            const float cap = den > 0.0f ? qd * x.r(fw::kDefrostMinutes) / den : 0.0f;
            // The floor of 1000 also applies when den is 0, so a missing rise or approach still
            // leaves a positive capacity.
            x.set(fw::kProductCap, std::max(1000.0f, cap));
        }
    } else if (x.r(fw::kProductCap) == 0.0f) {
        // 0.4 h of the design coil load, which the design balance keeps in
        // the return-air node (the coil's leaving-air node carries no load).
        x.set(fw::kProductCap, std::max(1000.0f, 0.4f * x.nr(x.i(fw::kReturnNode), kNodeLoad)));
    }
    const float a = x.r(fw::kProductApproach);
    // An approach of 0.5 gives about -0.693. At 1 or above the logarithm has no finite value, so a
    // very large negative number takes its place.
    x.set(fw::kLnApproach, a < 1.0f ? std::log(1.0f - a) : -1.0e10f);
    // The design balance left its discharge temperature as a setpoint in this node; clearing it
    // keeps the design value out of the run.
    x.nset(x.i(fw::kDischargeNode), kNodeSetpoint, kUnset);
    x.nset(x.i(fw::kDischargeNode), kNodeUnset, kUnset);
}

// Mode 203: the zone, coil and electric nodes. The zone words become the
// zones' system entries; node multipliers carry the fixture's and the
// zones' multipliers.
void makeNodes(Fix& x) {
    RunState& rs = x.rs;
    const std::int32_t f = x.f, c = x.coil();
    // Follows the system entry to the zone's data record and reads the multiplier there. A missing
    // record or a multiplier not above 0 counts as 1, which also keeps the division for zone 2
    // valid.
    auto zoneMultiplier = [&](std::int32_t entry) {
        const std::int32_t zone = entry > 0 ? rs.aa.i(static_cast<std::int64_t>(entry) + airrec::zis::kZone) : 0;
        const float m = zone > 0 ? rs.aa.r(static_cast<std::int64_t>(zone) + 20) : 0.0f;
        return m > 0.0f ? m : 1.0f;
    };
    auto node = [&](int w, std::int32_t attached, std::int32_t type, std::int32_t sub, float mult) {
        x.setI(w, NEWNODE(rs, f, f, f, attached, type, sub, 0, mult));
    };
    const bool defrost = x.i(fw::kDefrostType) != 0;
    // JZONE takes the zone as entered and the result overwrites the same word, so this conversion
    // must happen only once per fixture. The pass 2 design balance relies on finding the entry
    // there.
    const std::int32_t z1 = JZONE(rs, x.i(fw::kZone1));
    x.setI(fw::kZone1, z1);
    const float mult = x.r(fw::kMultiplier) > 0.0f ? x.r(fw::kMultiplier) : 1.0f;
    // m1 counts fixtures over all copies of zone 1: a fixture multiplier of 2 in a zone multiplied
    // by 3 gives 6.
    const float m1 = mult * zoneMultiplier(z1);
    node(fw::kElecHeat1, z1, 31, 1, mult);
    node(fw::kSens1, z1, 31, 2, mult);
    node(fw::kMoist1, z1, 32, 2, mult);
    node(fw::kRad1, z1, 33, 2, mult);
    // The defrost nodes exist only for a fixture with a defrost type.
    if (defrost) {
        node(fw::kSensDef1, z1, 31, 2, mult);
        node(fw::kMoistDef1, z1, 32, 2, mult);
    }
    if (x.i(fw::kZone2) > 0) {
        const std::int32_t z2 = JZONE(rs, x.i(fw::kZone2));
        x.setI(fw::kZone2, z2);
        // The same fixtures spread over the copies of zone 2: a total of 6 with a zone 2
        // multiplier of 2 gives 3 for each copy.
        const float m2 = m1 / zoneMultiplier(z2);
        node(fw::kElecHeat2, z2, 31, 1, m2);
        node(fw::kSens2, z2, 31, 2, m2);
        node(fw::kMoist2, z2, 32, 2, m2);
        node(fw::kRad2, z2, 33, 2, m2);
        if (defrost) {
            node(fw::kSensDef2, z2, 31, 2, m2);
            node(fw::kMoistDef2, z2, 32, 2, m2);
        }
    }
    // The air nodes between fixture and coil have multiplier 1; the total count is given to the
    // coil itself below.
    node(fw::kDischargeNode, c, 41, 1, 1.0f);
    node(fw::kReturnNode, c, 42, 2, 1.0f);
    // The word is read as the meter record to attach to and then overwritten with the new node.
    // Mode 201 must therefore have converted the meter number already, and mode 110 must come
    // later.
    if (x.i(fw::kElecMeter) > 0) node(fw::kElecMeter, x.i(fw::kElecMeter), 11, 2, m1);
    // Without auxiliary power the word goes on holding the meter record, which is why
    // designAtRating tests the same power before writing a node load through it.
    if (x.r(fw::kAuxKw) > 0.0f && x.i(fw::kAuxMeter) > 0) node(fw::kAuxMeter, x.i(fw::kAuxMeter), 11, 2, m1);
    x.cset(cw::kMultiplier, m1);
    AIRCOIL_DX(rs, 203, c);
}

// Mode 210: the fixture's line of the component dump.
// Mode 208: the fixture's convergence histories (the outer ones over the
// return air with the case state, the inner ones over the case humidity
// and its moisture and phase terms), then the coil's. Filed under the
// fixture's system and suction group so the plant's hour tests them.
void makeHistories(Fix& x) {
    RunState& rs = x.rs;
    namespace pp = plantwords::params;
    const std::int32_t type = x.i(fw::kSystem), group = x.i(fw::kSuctionGroup);
    const float tt = aircoil_detail::parameter(rs, pp::kTempTolerance, 0.05f);
    // Half the plant's load tolerance: the default of 0.01 gives 0.005 for the humidity tests.
    const float rel = 0.5f * aircoil_detail::parameter(rs, pp::kLoadTolerance, 0.01f);
    const std::int32_t rn = x.i(fw::kReturnNode);
    const std::int64_t f = x.f;
    auto index = [&](int w) { return static_cast<std::int32_t>(f + w); };
    auto outer = [&](int t, std::int32_t damp, int word) {
        // The outer histories need the return node from mode 203. Without it the word is left
        // alone, and the design balance falls back on its own test when that word is not positive.
        if (rn <= 0) return;
        std::int32_t v = 0;
        LISTADDVARS(rs, v, rn + kNodeT, 0);
        LISTADDVARS(rs, v, rn + kNodeW, 0);
        LISTADDVARS(rs, v, index(t), index(t + 1));
        // Only the return temperature and humidity are tested for convergence; the case state is
        // merely carried along in the variable list.
        TestedVars a{};
        a[0] = TestedVar{rn + kNodeT, tt, 1};
        a[1] = TestedVar{rn + kNodeW, rel, 2};
        x.setI(word, NEWHISTORY(rs, type, -group, x.f, 0, v, 0, damp, 1.2f, a));
    };
    auto inner = [&](int w, int word) {
        std::int32_t v = 0;
        // Three consecutive words are carried but only the first, the humidity, is tested, so they
        // must stay adjacent in the fixture record.
        LISTADDVARS(rs, v, index(w), index(w + 2));
        TestedVars a{};
        a[0] = TestedVar{index(w), rel, 2};
        x.setI(word, NEWHISTORY(rs, type, -group, x.f, 0, v, 0, 1, 1.5f, a));
    };
    outer(fw::kCaseT, 3, fw::kRefgOuter);
    inner(fw::kCaseW, fw::kRefgInner);
    outer(fw::kCaseDefT, 5, fw::kDefOuter);
    inner(fw::kCaseDefW, fw::kDefInner);
    AIRCOIL_DX(rs, 208, x.coil());
}

// The histories the fixture and its coil iterate within one call are
// settled when the call returns (a loop that ran out of passes has already
// said so); what carries the fixture into the plant's next pass is its
// node list and the coil's refrigerant-node and defrost histories, which
// compare one pass of the plant with the last.
void settleCallHistories(Fix& x) {
    RunState& rs = x.rs;
    // Room for the four histories of the fixture and the three of its coil; a further entry in
    // either loop needs a larger array.
    std::int32_t hs[7];
    int n = 0;
    for (int w : {fw::kRefgOuter, fw::kDefOuter, fw::kRefgInner, fw::kDefInner})
        if (x.i(w) > 0) hs[n++] = x.i(w);
    if (x.coil() > 0) {
        const Word* coil = rs.aa.span(x.coil(), cw::kLength);
        for (int w : {cw::kTeHistory, cw::kLoadHistory, cw::kCouplingHistory})
            if (coil[w].i() > 0) hs[n++] = coil[w].i();
    }
    aircoil_detail::clearFlags(rs, hs, n);
}

// Mode 209: the list the plant gates the fixture on: its own histories and
// its coil's.
void listHistories(Fix& x) {
    std::int32_t l = 0;
    // Both calls fill the same list, the fixture's histories first. Mode 208 must have created
    // them before this mode can find them.
    LISTHSTYS(x.rs, l, 0, 0, x.f);
    if (x.coil() > 0) LISTHSTYS(x.rs, l, 0, 0, x.coil());
    x.setI(fw::kHistories, l);
}

void dumpLine(Fix& x) {
    RunState& rs = x.rs;
    // A fixture with no predecessor prints the heading, so it appears once above the lines of the
    // whole chain.
    if (x.i(fw::kPrev) == 0) {
        listing(rs, "");
        listing(rs, std::string(" REFG-FIXTUREs                          Jrf       Kac") +
                        "       Kai       Kao     Qsens  QsensDef      Qlat   QlatDef" + "      Qrad      Qfix");
        std::string rule = " " + std::string(32, '-');
        for (int k = 0; k < 10; ++k) rule += "  --------";
        listing(rs, rule);
    }
    std::string line = " " + x.name();
    // Ten numbers, each ten columns wide, to fall under the ten dashed columns of the heading.
    for (std::int32_t v : {x.f, x.coil(), x.i(fw::kDischargeNode), x.i(fw::kReturnNode), x.i(fw::kSens1),
                           x.i(fw::kSensDef1), x.i(fw::kMoist1), x.i(fw::kMoistDef1), x.i(fw::kRad1),
                           x.i(fw::kElecHeat1)})
        line += fortio::editI(v, 10);
    listing(rs, line);
}

}  // namespace

void REFGFIXTURE_DISPLAY(RunState& rs, std::int32_t mode, std::int32_t f) {
    if (f <= 0) return;
    Fix x{rs, f};
    // A mode that reports() handles ends the call here and does not reach the switch.
    if (reports(x, mode)) return;
    switch (mode) {
        case 10: startOfHour(x); break;
        case 30:
        case 31:
            hourlySolution(x, mode);
            // Has to follow the hourly solution, which iterates on these histories; clearing their
            // flags earlier would leave those raised during the call standing.
            settleCallHistories(x);
            break;
        case 42:
        case 112:
        // These modes concern only the coil and are passed on with the same number.
        case 202: AIRCOIL_DX(rs, mode, x.coil()); break;
        case 110: designAtRating(x); break;
        case 111: designAtZones(x); break;
        case 119: initialise(x); break;
        case 201: makeCoil(x); break;
        case 203: makeNodes(x); break;
        case 205: {
            std::int32_t l = 0;
            LISTNODES(rs, l, f, f, f, 0, 0, 0);
            // The coil runs inside the fixture's hour: its nodes gate the
            // fixture too, and the fixture's check clears their flags.
            if (x.coil() > 0) LISTNODES(rs, l, f, x.coil(), x.coil(), 0, 0, 0);
            // Stored after both calls, so the word refers to the combined list of fixture and coil
            // nodes.
            x.setI(fw::kNodes, l);
            AIRCOIL_DX(rs, 205, x.coil());
            break;
        }
        case 208: makeHistories(x); break;
        case 209: listHistories(x); break;
        case 210: dumpLine(x); break;
        // A mode without a case of its own is ignored without a message.
        default: break;
    }
}

void installFixtureRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table) {
    // The fixture is reached through this table slot; the lambda captures nothing, and all state
    // arrives through its arguments.
    table[static_cast<std::size_t>(RfgRoutine::kFixtureDisplay)] = [](RunState& rs, std::int32_t mode,
                                                                      std::int32_t f) {
        REFGFIXTURE_DISPLAY(rs, mode, f);
    };
}

}  // namespace engine
