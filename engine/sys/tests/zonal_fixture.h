// The zonal unit systems' tests: the frame fixture's hand-built system with
// the zones held at their reference temperature (system word 25 = 0), so the
// hour's extraction is the load clamped to the abilities the routine gave
// TEMDEV, and the air factors worked independently from the moist-air
// formulas.
#pragma once

#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/zonal.h"
#include "frame_fixture.h"

namespace zonaltest {

using namespace frametest;

class Zonal : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        rs.sim.weath.setR(wth::kHumidity, 0.006f);
        rs.sim.weath.setR(wth::kWetBulb, 44.0f);
    }
    // n zones of a system of type `type`, held zones at their reference
    // temperature tref, set points 68/76 with a half range of 1.
    void zones(int type, int n, float tref = 72.0f) {
        // A new hour: the hour loop clears SYSTD words 1-120.
        rs.sys.systd.clear();
        rs.sys.plantd.clear();
        rs.sys.zonal.wccdat.clear();
        for (int w : {422, 423, 773}) setS(w, 0.0f);
        system(type, n);
        setSI(sysw::kZoneTemperatureSwitch, 0);
        for (int k = 1; k <= n; ++k) {
            setZ(k, zonew::kRefT, tref);
            setZ(k, zonew::kHalfRange, 1.0f);
            setE(k, zisw::kHeatSet, 68.0f);
            setE(k, zisw::kCoolSet, 76.0f);
            for (int w = 1; w <= 3; ++w) setE(k, w, tref);
        }
    }
    void load(int k, float q) {
        for (int w = 297; w <= 299; ++w) setE(k, w, q);
    }
    // Sensible air factor of air at t, w (29.92 inHg): (0.24 + 0.44 w) 60 / v.
    static double fs(double t, double w) {
        const double v = 0.754 * (t + 459.7) * (1.0 + 1.605 * w) / 29.92;
        return (0.24 + 0.44 * w) * 60.0 / v;
    }
    float sd(int k) const { return rs.sys.systd.r(k); }
    float zd(int k) const { return rs.sys.zoned.r(k); }
};

}  // namespace zonaltest

namespace zonaltest {

// A two-variable linear curve c1 + c2 x + c4 y at work-array index j.
inline std::int32_t bilinearCurve(engine::WorkArray& aa, std::int32_t j, float c1, float c2, float c4) {
    aa.setTxt(j, 8, "BILINEAR");
    aa.setI(j + 47, 2);
    for (int k : {13, 16, 20}) aa.setR(j + k, -1.0e10f);
    for (int k : {14, 17, 21}) aa.setR(j + k, 1.0e10f);
    aa.setR(j + 27, c1);
    aa.setR(j + 28, c2);
    aa.setR(j + 30, c4);
    return j;
}

// Saturation humidity ratio at t (29.92 inHg) from the saturation pressure.
inline double satW(double t) {
    const double pv = engine::PVSAT(static_cast<float>(t));
    return 0.622 * pv / (29.92 - pv);
}

}  // namespace zonaltest
