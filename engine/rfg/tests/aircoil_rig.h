// A run with a straight-line refrigerant (hl = 10 + 0.3 T, hv = 100 + 0.1 T
// Btu/lb, vapour cp 0.2 Btu/lb-F, P = 120 + T psia) for the DX coil and
// display fixture tests, so their values are worked by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/messages.h"
#include "engine/plt/words.h"
#include "engine/psychro.h"
#include "engine/rfg/aircoil.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/services.h"
#include "engine/sys/hvac.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine::coiltest {

namespace cw = rfgwords::aircoil;
namespace rr = rfgwords::refrigerant;
constexpr float kP = 29.921f;
constexpr float kBtuPerKw = 3412.14f;

// Enthalpy of moist air in Btu per lb of dry air, t in F and w in lb/lb. At t = 80 and w = 0.01 it
// gives 19.2 + 0.01 * 1096.52 = 30.165.
inline double moistH(double t, double w) { return 0.24 * t + w * (1061.0 + 0.444 * t); }

// A coil on a straight-line refrigerant (hl = 10 + 0.3 T, hv = 100 + 0.1 T,
// vapour cp 0.2 Btu/lb-F) with resistances set by hand and no film records.
class CoilRig : public ::testing::Test {
protected:
    test::RunFixture fx{80000};
    RunState& rs = fx.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t refg = 0;

    void SetUp() override {
        INITIALSIM(rs);
        refg = NEWRECORD(rs, rr::kMinLength + 4);
        // Marks each slot as not given first, since only three points are filled below.
        for (int j = 1; j <= rr::kRows; ++j)
            for (int k = 1; k <= rr::kPoints; ++k) rs.aa.setR(refg + rr::point(j, k), rr::kNotGiven);
        const float t[3] = {-100, 50, 200};
        for (int k = 1; k <= 3; ++k) {
            const float x = t[k - 1];
            // At x = 50 the row is 50, 170, 80, 2, 25, 105, 0.3, 0.2, so hv - hl is 80 there.
            const float row[8] = {x, 120 + x, 80, 2, 10 + 0.3f * x, 100 + 0.1f * x, 0.3f, 0.2f};
            for (int j = 1; j <= 8; ++j) rs.aa.setR(refg + rr::point(j, k), row[j - 1]);
        }
        rs.plt.ptrplt.setI(rr::kKind, refg);
        // Gets only the run state, so the record must be filled and its index stored in ptrplt
        // before this call.
        REFGTABLESETUP(rs);
        ASSERT_EQ(rs.status(), 0);
        rs.sys.miscd.setR(miscd_air::kBldgP, kP);
        rs.sys.miscd.setR(miscd::kKwToBtu, kBtuPerKw);
    }
    // Each call makes a new fixture record and coil, all sharing refg, and returns the coil's
    // index, not the fixture's. The three resistances add up to 0.004.
    std::int32_t coil(const std::string& name = "CASE-1") {
        const std::int32_t f = NEWRECORD(rs, 300);
        rs.aa.setTxt(f, 8, name);
        const std::int32_t c = NEWAIRCOIL(rs, f);
        set(c, cw::kDryFactor, 1.0f);
        set(c, cw::kSuperheat, 10.0f);
        set(c, cw::kRefgFilmR, 0.001f);
        set(c, cw::kWallFrostR, 0.0005f);
        set(c, cw::kAirFilmR, 0.0025f);
        rs.aa.setI(c + cw::kRefrigerant, refg);
        return c;
    }
    float R(std::int32_t p, int w) const { return rs.aa.r(p + w); }
    void set(std::int32_t p, int w, float v) { rs.aa.setR(p + w, v); }
    // Ends each listing line with a newline, so a phrase split over two lines is not found by
    // count().
    std::string listingText() {
        std::string t;
        for (const auto& l : fx.listing()) t += l + "\n";
        return t;
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        // Resuming at p + 1 counts overlapping matches: "aa" occurs twice in "aaa".
        for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
    AircoilPass pass(float te, float tIn, float wIn, float m) {
        AircoilPass a;
        a.te = te;
        a.tIn = tIn;
        a.wIn = wIn;
        // The outlet starts equal to the inlet, a pass with no heat or moisture exchanged yet.
        a.tOut = tIn;
        a.wOut = wIn;
        a.mAir = m;
        a.flow = 10.0f;
        // Liquid at 90 F on the straight line, 37 Btu/lb, whatever te is.
        a.hLiquid = 10.0f + 0.3f * 90.0f;
        a.p = kP;
        return a;
    }
};

}  // namespace engine::coiltest
