// The desiccant dehumidifier on a hand-built system (tests/frame_fixture.h):
// the built-in performance tables at their grid points and between them
// (against an interpolation written here from the table rows), the three
// performance options and the control kinds worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/psychro.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/sys/routines.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace cw = engine::comp::sysw;
namespace csd = engine::comp::sd;
namespace cds = engine::comp::dsd;

constexpr float kP = 29.921f;

// The performance table by rows: entering dry-bulb, entering humidity
// ratio, the three leaving humidity ratios and at each the leaving
// dry-bulb, the regeneration heat at rated flow and the regeneration
// leaving temperature.
struct Row {
    double db, w;
    double wl[3], tl[3], q[3], tr[3];
};
const std::vector<Row> kRows = {
    {60, 0.00547, {0.0025, 0.003, 0.005}, {59.8, 59.7, 59.3}, {238288, 217492, 139047}, {126, 116.7, 89.3}},
    {60, 0.00992, {0.0037, 0.0044, 0.0065}, {67.3, 67.2, 66.8}, {259533, 235219, 161560}, {131.3, 122.2, 99.6}},
    {70, 0.00543, {0.0028, 0.0033, 0.0054}, {63.9, 63.8, 63.4}, {218469, 196533, 113897}, {125.7, 116.4, 89.1}},
    {70, 0.00778, {0.0034, 0.0041, 0.0056}, {67.7, 67.6, 67.3}, {229859, 205326, 148932}, {128.7, 119.5, 101.4}},
    {70, 0.01415, {0.0053, 0.0058, 0.0072}, {76.6, 76.5, 76.2}, {255505, 241579, 194724}, {135.4, 130.8, 117.4}},
    {80, 0.00541, {0.0031, 0.0037, 0.005}, {67.7, 67.6, 67.3}, {198956, 175099, 120979}, {125.3, 116.1, 97.9}},
    {80, 0.01092, {0.0047, 0.0051, 0.0064}, {75.6, 75.5, 75.3}, {222465, 209061, 164510}, {131.9, 127.3, 113.8}},
    {80, 0.01994, {0.0071, 0.0076, 0.0082}, {86.1, 86, 85.9}, {269208, 253631, 236998}, {135.8, 144.8, 140.3}},
    {90, 0.00597, {0.0036, 0.0042, 0.0057}, {72.1, 72, 71.7}, {182561, 156570, 99737}, {125.5, 116.4, 98.3}},
    {90, 0.01515, {0.0065, 0.0069, 0.008}, {83.6, 83.5, 83.3}, {217541, 201853, 168309}, {135.8, 131.4, 122.5}},
    {90, 0.02142, {0.0075, 0.008, 0.0085}, {90.1, 90, 89.9}, {269265, 253545, 236912}, {150.3, 145.8, 141.4}},
    {100, 0.00609, {0.004, 0.0046, 0.0061}, {75.6, 75.5, 75.2}, {162057, 136729, 78172}, {125.1, 116, 97.9}},
    {100, 0.02078, {0.0067, 0.0082, 0.0088}, {92.1, 91.8, 91.7}, {277933, 231344, 214306}, {158.6, 145.1, 140.7}},
};

double line(double x, double x1, double x2, double y1, double y2) { return y1 + (x - x1) * (y2 - y1) / (x2 - x1); }

// Interval of x on ascending values (the end intervals beyond the ends).
std::size_t interval(const std::vector<double>& v, double x) {
    std::size_t k = 0;
    while (k + 2 < v.size() && x >= v[k + 1]) ++k;
    return k;
}

// Nested linear interpolation: in the leaving humidity along each column,
// in the entering humidity between the two columns, in the dry-bulb between
// the two slabs.
double lookup(int field, double wset, double w, double t) {
    std::vector<double> dbs;
    for (const auto& r : kRows)
        if (dbs.empty() || dbs.back() != r.db) dbs.push_back(r.db);
    auto slab = [&](double db) {
        std::vector<const Row*> cols;
        for (const auto& r : kRows)
            if (r.db == db) cols.push_back(&r);
        std::vector<double> ws;
        for (auto* c : cols) ws.push_back(c->w);
        const std::size_t k = interval(ws, w);
        auto col = [&](const Row* c) {
            const double* y = field == 0 ? c->tl : field == 1 ? c->q : c->tr;
            const std::vector<double> x(c->wl, c->wl + 3);
            const std::size_t j = interval(x, wset);
            return line(wset, x[j], x[j + 1], y[j], y[j + 1]);
        };
        return line(w, ws[k], ws[k + 1], col(cols[k]), col(cols[k + 1]));
    };
    const std::size_t k = interval(dbs, t);
    return line(t, dbs[k], dbs[k + 1], slab(dbs[k]), slab(dbs[k + 1]));
}

class Desiccant : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        system(2, 1);
        setS(cw::kSupplyFlow, 1000.0f);
        setS(cw::kDesiccantRatedFlow, 1000.0f);
        setS(cw::kDesiccantFlow, 1000.0f);
        setS(cw::kProcessFlow, 1000.0f);
        setS(cw::kReturnHumidity, 0.010f);
        auto& sd = rs.sys.systd;
        sd.setR(csd::kTRet, 75.0f);
        sd.setR(csd::kCfms, 1000.0f);
        sd.setR(csd::kOaFrac, 1.0f);
        rs.sim.weath.setR(wth::kPressure, kP);
        rs.sim.weath.setR(wth::kDensity, 0.075f);
    }
    // A constant curve (value v whatever the arguments).
    std::int32_t constant(int k, float v) { return linearCurve(kFree + 100 * k, v, 0.0f); }
};

TEST_F(Desiccant, TablesAtTheGridPoints) {
    for (const auto& r : kRows) {
        for (int i = 0; i < 3; ++i) {
            float tout = 0, q = 0, e = 0, tr = 0;
            DSCPF3(rs, 1000.0f, 1000.0f, 1.0f, static_cast<float>(r.db), static_cast<float>(r.w),
                   static_cast<float>(r.wl[i]), tout, q, e, tr);
            EXPECT_NEAR(tout, r.tl[i], 2e-3) << r.db << " " << r.w << " " << i;
            EXPECT_NEAR(q, r.q[i], 1e-5 * r.q[i]) << r.db << " " << r.w << " " << i;
            EXPECT_NEAR(tr, r.tr[i], 2e-3) << r.db << " " << r.w << " " << i;
            EXPECT_FLOAT_EQ(e, 1.9f);
        }
    }
    // Half the rated flow halves the heat and the power.
    float tout = 0, q = 0, e = 0, tr = 0;
    DSCPF3(rs, 500.0f, 1000.0f, 1.0f, 60.0f, 0.00547f, 0.0025f, tout, q, e, tr);
    EXPECT_NEAR(q, 238288.0f / 2, 1.0f);
    EXPECT_FLOAT_EQ(e, 0.95f);
}

TEST_F(Desiccant, TablesBetweenTheGridPoints) {
    struct Point {
        double wset, w, t;
    };
    const Point points[] = {{0.004, 0.0065, 75}, {0.0035, 0.006, 62}, {0.007, 0.018, 95}, {0.005, 0.012, 85},
                            {0.006, 0.02, 100}, {0.003, 0.005, 65}};
    for (const auto& p : points) {
        float tout = 0, q = 0, e = 0, tr = 0;
        DSCPF3(rs, 1000.0f, 1000.0f, 1.0f, static_cast<float>(p.t), static_cast<float>(p.w),
               static_cast<float>(p.wset), tout, q, e, tr);
        EXPECT_NEAR(tout, lookup(0, p.wset, p.w, p.t), 5e-3) << p.t << " " << p.w << " " << p.wset;
        EXPECT_NEAR(q, lookup(1, p.wset, p.w, p.t), 2e-5 * std::fabs(lookup(1, p.wset, p.w, p.t)) + 1.0);
        EXPECT_NEAR(tr, lookup(2, p.wset, p.w, p.t), 5e-3);
    }
}

TEST_F(Desiccant, TableOptionPassesDryAirAndTreatsHumidAir) {
    setSI(cw::kDesiccantOption, 2);
    setS(cw::kDesiccantDewPoint, 60.0f);  // Ws = WFUNC(60, 100) about 0.011
    // The unit carries more than the outside air (0.3): mixed inlet
    // Tin = 0.7 x 75 + 0.3 x 60 = 70.5, Win = 0.7 x 0.010 + 0.3 x 0.008.
    rs.sys.systd.setR(csd::kOaFrac, 0.3f);
    float t = 60.0f, w = 0.008f;
    DESCPF(rs, 2, t, w);
    EXPECT_EQ(rs.sys.dsystd.r(cds::kRunFraction), 0.0f);
    EXPECT_NEAR(t, 70.5f, 1e-4);
    EXPECT_NEAR(w, 0.7f * 0.010f + 0.3f * 0.008f, 1e-7);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kOaFraction), 1.0f);
    // Humid outside air at 90 F, W 0.016, set point dew point 45 F.
    rs.sys.systd.setR(csd::kOaFrac, 1.0f);
    setS(cw::kDesiccantDewPoint, 45.0f);
    const float ws = WFUNC(45.0f, 100.0f, kP);
    t = 90.0f;
    w = 0.016f;
    DESCPF(rs, 2, t, w);
    float tout = 0, q = 0, e = 0, tr = 0;
    DSCPF3(rs, 1000.0f, 1000.0f, 1.0f, 90.0f, 0.016f, ws, tout, q, e, tr);
    EXPECT_NEAR(t, lookup(0, ws, 0.016, 90.0), 5e-3);
    EXPECT_FLOAT_EQ(w, ws);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kRegenDelivered), q);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kRegenLeaving), tr);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kOutdoorT), t);
    // MODE 2 books the process flow, its temperature product and the heat
    // into the regeneration plant record; the electric power 1.9 to the
    // system.
    constexpr std::int32_t plant = 32000;
    setSI(cw::kRegenPlant, plant);
    t = 90.0f;
    w = 0.016f;
    DESCPF(rs, 2, t, w);
    EXPECT_FLOAT_EQ(aa.r(plant + 224), 1000.0f);
    EXPECT_NEAR(aa.r(plant + 225), tr * 1000.0f, 0.5f);
    EXPECT_FLOAT_EQ(aa.r(plant + 226), -q);
    EXPECT_NEAR(S(cw::kHourElectric), 2 * 1.9f, 1e-5);
    // Removals: mass flow 1000 x 60 x density 0.075.
    const float total = 1000.0f * 60.0f * (enthalpy(90.0f, 0.016f) - enthalpy(t, w)) * 0.075f;
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kRemovalTotal), total, 0.5f);
}

TEST_F(Desiccant, CurveOptionFullRunAndBypass) {
    // Leaving T = Tin + 20 (curve 20 + 1 x T), W = 40 x 1e-4, regeneration
    // heat 50000 and power 2 at rated flow.
    setSI(cw::kDesiccantOption, 1);
    setSI(cw::kDesiccantCurves, linearCurve(kFree, 20.0f, 1.0f));
    setSI(cw::kDesiccantCurves + 1, constant(1, 40.0f));
    setSI(cw::kDesiccantCurves + 2, constant(2, 50000.0f));
    setSI(cw::kDesiccantCurves + 3, constant(3, 2.0f));
    // Set point dew point 30: Ws about 0.0034, below the wheel's 0.004:
    // full run.
    setS(cw::kDesiccantDewPoint, 30.0f);
    float t = 80.0f, w = 0.012f;
    DESCPF(rs, 1, t, w);
    EXPECT_NEAR(t, 100.0f, 1e-4);
    EXPECT_NEAR(w, 0.004f, 1e-7);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kRegenHeat), 50000.0f);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kRegenDelivered), 42500.0f);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kElectric), 2.0f);
    // Bypass control, set point dew point 50 (Ws about 0.0077): the wheel
    // treats r = (Win - Ws) / (Win - 0.004) of the air; at 85 % relative
    // humidity the bypassed air passes uncooled and the pad takes no power.
    setS(cw::kDesiccantControl, 2.0f);
    setS(cw::kDesiccantDewPoint, 50.0f);
    const float ws = WFUNC(50.0f, 100.0f, kP);
    const float humid = WFUNC(80.0f, 85.0f, kP);
    t = 80.0f;
    w = humid;
    DESCPF(rs, 1, t, w);
    const float r = (humid - ws) / (humid - 0.004f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kRunFraction), r, 1e-5);
    EXPECT_NEAR(t, (1.0f - r) * 80.0f + r * 100.0f, 1e-3);
    EXPECT_FLOAT_EQ(w, ws);
    EXPECT_EQ(rs.sys.dsystd.r(cds::kPumpPower), 0.0f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kElectric), r * 2.0f, 1e-5);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kRegenHeat), r * 50000.0f, 0.1f);
    // At 80 % and at 76 % (both at least the pad's 75 % limit) the bypass
    // stays uncooled and the pad takes no power either.
    for (float rh : {80.0f, 76.0f}) {
        const float win = WFUNC(80.0f, rh, kP);
        t = 80.0f;
        w = win;
        DESCPF(rs, 1, t, w);
        const float share = (win - ws) / (win - 0.004f);
        EXPECT_NEAR(t, (1.0f - share) * 80.0f + share * 100.0f, 1e-3) << rh;
        EXPECT_EQ(rs.sys.dsystd.r(cds::kPumpPower), 0.0f) << rh;
        EXPECT_NEAR(rs.sys.dsystd.r(cds::kElectric), share * 2.0f, 1e-5) << rh;
    }
    // Dry air (30 %) at 80 F but above the set point humidity: the pad cools
    // the bypass to Tin - 0.65 (Tin - wet-bulb) and runs its pump.
    setS(cw::kDesiccantDewPoint, 35.0f);
    const float ws2 = WFUNC(35.0f, 100.0f, kP);
    const float dry = WFUNC(80.0f, 30.0f, kP);
    t = 80.0f;
    w = dry;
    DESCPF(rs, 1, t, w);
    const float r2 = (dry - ws2) / (dry - 0.004f);
    const float tb = 80.0f - (80.0f - WBFS(80.0f, dry, kP)) * 0.65f;
    EXPECT_NEAR(t, (1.0f - r2) * tb + r2 * 100.0f, 1e-3);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kPumpPower), 0.00052f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kElectric), 0.00052f * (1.0f - r2) * 1000.0f + r2 * 2.0f, 1e-5);
}

TEST_F(Desiccant, CorrelationOptionByHand) {
    setSI(cw::kDesiccantOption, 3);
    setS(cw::kDesiccantFlow, 800.0f);  // Fr
    setS(cw::kRegenT1, 250.0f);
    setS(cw::kRegenT1 + 1, 300.0f);
    setS(cw::kRegenT1 + 2, 260.0f);
    setS(cw::kDesiccantHxEff, 0.5f);
    for (int k = 0; k < 4; ++k) setS(cw::kDesiccantAux + k, 1.0f + k);
    rs.sys.systd.setR(72, 0.009f);              // WRMAX
    rs.sys.systd.setR(csd::kCfmInf, 100.0f);
    rs.sys.systd.setR(csd::kQLat, 5000.0f);
    float t = 85.0f, w = 0.012f;
    DESCPF(rs, 2, t, w);
    // By hand (grains: Win = 84):
    const double win = 84.0, tin = 85.0;
    const double wl = 0.022 * 250 - 48.169 + 0.687 * tin + 0.318 * win - 0.058 * 260;  // 27.358
    const double tl = (win - wl) * 0.65 * 1.15 + (1.008 * tin - 1.675) + 1.0 / ((260 - tin) * 250 * 14.544);
    const double tlv = 0.848 * 260 - 3.967 + 0.028 * tin;
    const double q = (260 - tin) * 300 * 1.08 - 1.08 * 800 * 0.05681818 * (260 - tlv);
    const double cap = std::max((win - wl) * 800 * 4.5 / 7000, 0.01);
    const double load = (0.012 - 0.009) * 100 * 4.5 + 5000 * 0.000929368 + 1.0 * 4.5 * 1000 * (0.012 - 0.009);
    const double r = std::min(std::max(load / cap, 0.0), 1.0);
    EXPECT_NEAR(wl, 27.358, 1e-3);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kRunFraction), r, 1e-5);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kRegenHeat), r * q / 0.85, 2e-5 * q);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kRegenDelivered), r * q, 2e-5 * q);
    EXPECT_NEAR(t, tin + r * (tl - tin), 1e-3);
    EXPECT_NEAR(w, (win - r * (win - wl)) / 7000.0, 1e-7);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kAux1), r * 1.0, 1e-5);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kAux1 + 2), r * 3.0, 1e-5);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kElectric), r * 4.0, 1e-5);
    // Control kind 1 cools the leaving air toward the outdoor air with the
    // exchanger's effectiveness 0.5.
    setS(cw::kDesiccantControl, 1.0f);
    t = 85.0f;
    w = 0.012f;
    DESCPF(rs, 0, t, w);
    const double tl1 = tin + r * (tl - tin);
    EXPECT_NEAR(t, tl1 - (tl1 - 85.0) * 0.5, 1e-3);
}

TEST_F(Desiccant, UnitSmallerThanTheOutsideAirIsBlended) {
    setSI(cw::kDesiccantOption, 2);
    setS(cw::kDesiccantDewPoint, 45.0f);
    setS(cw::kProcessFlow, 500.0f);  // f = 0.5 of all outside air
    const float ws = WFUNC(45.0f, 100.0f, kP);
    float t = 90.0f, w = 0.016f;
    DESCPF(rs, 0, t, w);
    float tout = 0, q = 0, e = 0, tr = 0;
    DSCPF3(rs, 1000.0f, 1000.0f, 0.5f, 90.0f, 0.016f, ws, tout, q, e, tr);
    EXPECT_NEAR(t, 0.5f * 90.0f + 0.5f * tout, 1e-3);
    EXPECT_NEAR(w, 0.5f * 0.016f + 0.5f * ws, 1e-7);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kOaFraction), 1.0f);
}

}  // namespace
