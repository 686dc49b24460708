// A refrigeration system with real collectors and air-cooled, evaporative or
// refrigerant-cooled condensers on a straight-line refrigerant (P = 20 + T
// psia, hl = 10 + 0.3 T, hv = 100 + 0.1 T Btu/lb, liquid cp 0.3, vapour cp
// 0.2, vapour volume 2 ft3/lb), so the tests work their values by hand.
// The system side (entering state, flows, required temperature) is set by
// hand on the collectors.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/csupport/summaries.h"
#include "engine/messages.h"
#include "engine/plt/hx.h"
#include "engine/plt/words.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "engine/sys/hvac.h"
#include "platform/msgbox.h"
#include "rig_common.h"
#include "test_util.h"

namespace engine::condtest {

namespace rr = rfgwords::refrigerant;
namespace sy = rfgwords::system;
namespace cw = rfgwords::condenser;
namespace nw = rfgwords::node;

constexpr float kNone = -88888.0f;
constexpr float kBtuPerKw = 3412.14f;

inline float hl(float t) { return 10.0f + 0.3f * t; }

using rigs::asReal;
using rigs::records;
inline std::string asText(const std::vector<std::int32_t>& r, std::size_t from, std::size_t words) {
    std::string t(4 * words, ' ');
    std::memcpy(t.data(), r.data() + from, 4 * words);
    return t;
}

class CondRig : public ::testing::Test {
protected:
    test::RunFixture fx{120000};
    RunState& rs = fx.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t refg = 0, s = 0;

    void SetUp() override {
        INITIALSIM(rs);
        refg = rigs::straightRefrigerant(rs, "", 20, 1, 10, 0.3f, 100, 0.1f, 0.3f, 0.2f, 2);
        rs.plt.ptrplt.setI(rr::kKind, refg);
        REFGTABLESETUP(rs);
        ASSERT_EQ(rs.status(), 0);
        rs.sys.miscd.setR(miscd_air::kDbtMax, 95.0f);
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / kBtuPerKw);
        s = NEWRECORD(rs, sy::kLength + 10);
        rs.aa.setTxt(s, 8, "SYS");
        rs.aa.setI(s + sy::kRefrigerant, refg);
        rs.aa.setR(s + sy::kDesignCondT, 110);
        rs.aa.setI(s + sy::kSetptCtrl, 1);
        rs.aa.setR(s + sy::kThrottle, 10);
        rs.aa.setR(s + sy::kHalfThrottle, 5);
        rs.aa.setR(s + sy::kHtrecMin, kNone);
        REFGSYSTEM(rs, 203, s);
        weather(95, 78);
    }
    void weather(float db, float wb) {
        rs.sim.weath.setR(15, db);
        rs.sim.weath.setR(14, wb);
    }
    // A condenser record of a kind with the input words given as pairs.
    std::int32_t condenser(const std::string& name, int type, const std::vector<std::pair<int, float>>& words) {
        const std::int32_t c = NEWRECORD(rs, cw::kLength + 1);
        rs.aa.setTxt(c, 8, name);
        rs.aa.setI(c + cw::kTypeCode, type);
        for (const auto& [w, v] : words) {
            const bool integer = w == cw::kFanCtrl || w == cw::kAuxMode || w == cw::kPanHeater ||
                                 w == cw::kPanCoilFlowCtrl || w == cw::kCoolingCtrl || w == cw::kReportFlag;
            if (integer) rs.aa.setI(c + w, static_cast<std::int32_t>(v));
            else rs.aa.setR(c + w, v);
        }
        return c;
    }
    void setI(std::int32_t c, int w, std::int32_t v) { rs.aa.setI(c + w, v); }
    // Set-up of the given condensers: 201 (references left at 0), then the
    // system pointer, 203, the node links, 205 and 208.
    void setUp(const std::vector<std::int32_t>& cs) {
        for (auto c : cs) CONDENSERALGS(rs, 201, c);
        for (auto c : cs) rs.aa.setI(c + cw::kOwnSystem, s);
        for (auto c : cs) CONDENSERALGS(rs, 203, c);
        LINKNODES(rs);
        for (auto c : cs) CONDENSERALGS(rs, 205, c);
        for (auto c : cs) CONDENSERALGS(rs, 208, c);
    }
    std::int32_t I(std::int32_t p, int w) const { return rs.aa.i(p + w); }
    float R(std::int32_t p, int w) const { return rs.aa.r(p + w); }
    void setR(std::int32_t p, int w, float v) { rs.aa.setR(p + w, v); }
    std::int32_t ci() const { return I(s, sy::kCondInlet); }
    std::int32_t co() const { return I(s, sy::kCondOutlet); }
    std::int32_t out(std::int32_t c) const { return I(c, cw::kOutlet); }
    std::int32_t in(std::int32_t c) const { return I(c, cw::kInlet); }
    // The system side at design: entering gas 120 Btu/lb at `flow`.
    void entering(float h, float flow) {
        setR(ci(), nw::kEnthalpy, h);
        setR(ci(), nw::kFlow, flow);
    }
    void design(const std::vector<std::int32_t>& cs, float flow = 1000) {
        entering(120, flow);
        setR(co(), nw::kRequiredTemp, R(s, sy::kDesignCondT));
        for (auto c : cs) CONDENSERALGS(rs, 111, c);
        for (auto c : cs) CONDENSERALGS(rs, 119, c);
    }
    // One solution of the hour at outlet flow m and required temperature t.
    void solve(std::int32_t c, float m, float treq, std::int32_t mode = 32) {
        setR(ci(), nw::kFlow, m);
        setR(co(), nw::kRequiredTemp, treq);
        CONDENSERALGS(rs, 25, c);
        setR(out(c), nw::kFlow, m);
        CONDENSERALGS(rs, mode, c);
    }
    // Takes a condenser out of the system (for the next case of a table).
    void retire(std::int32_t c) {
        rs.aa.setI(c + cw::kTypeCode, 0);
        for (auto n : {in(c), out(c)}) rs.aa.setI(n + node::kAttached, 0);
        LINKNODES(rs);
    }
    // The design records a condenser writes to the report file (mode 54)
    // after its report set-up (mode 50) with PS-H asked for; `key` is the
    // identifier of its PS-H block.
    std::vector<std::vector<std::int32_t>> designRecords(std::int32_t c, std::int32_t& key) {
        const auto file = fx.dir / "C.srp";
        rigs::openReport(rs, file);
        CONDENSERALGS(rs, 50, c);
        const std::int32_t block = I(c, cw::kReportBlock);
        key = block > 0 ? rs.aa.i(block + rph::kKey) : 0;
        CONDENSERALGS(rs, 54, c);
        rs.io.close(rs.unitOf(files::kReport));
        return records(test::slurp(file));
    }
    std::string listingText() { return rigs::listingText(fx); }
    static std::string padded(std::string n) { return rigs::padded(std::move(n)); }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
};

// Humidity ratio at 95 F dry-bulb, 78 F wet-bulb and 29.921 in Hg from the
// published psychrometric table (ASHRAE), and the rating-point air capacity
// rate per cfm that follows from it.
inline constexpr double kAriHumidity = 0.0168;
inline double ariCapacityPerCfm(double w = kAriHumidity) {
    const double v = (1.0 + 1.605 * w) * 418.2438 * 0.0334213;
    return (0.24 + 0.444 * w) * 60.0 / v;
}

}  // namespace engine::condtest
