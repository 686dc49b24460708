// A refrigeration system with suction groups and compressors on real
// framework nodes. The suction circuits feeding a group and the discharge
// circuit are doubles: nodes whose flow, enthalpy and pressure the test sets.
// The refrigerant is a straight-line table (P = 120 + T psia, hl = 10 + 0.3 T,
// hv = 100 + 0.1 T, cp 0.3 liquid / 0.2 vapour) so expected values can be
// worked by hand.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/plt/words.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/compressor.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine::test {

namespace sgw = rfgwords::suctiongroup;
namespace cpw = rfgwords::compressor;
namespace nww = rfgwords::node;

inline constexpr float kK = 3412.14f;  // Btu/hr per kW
inline constexpr float kHref = 40.0f;  // the system's liquid enthalpy
// Marks an input word as not given; node() below uses a different marker, -88888, for its own
// words.
inline constexpr float kNotGiven = -66666.0f;

// A test calls group(), sets any further input words, then calls makeNodes(), compressor() and,
// once everything exists, wire(). After that load() sets the feed and hour() runs the balance. The
// integers passed around are indexes of records in rs.aa, not pointers.
class CompressionRig : public ::testing::Test {
protected:
    RunFixture fx{150000};
    // An alias into fx, which has to be declared first because members are initialised in
    // declaration order.
    RunState& rs = fx.rs;
    // Captures message box requests, so a test can check their text and caption.
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t refg = 0, sys = 0, par = 0, dcirc = 0, dnode = 0;
    std::map<std::int32_t, std::int32_t> feed;  // group -> its suction circuit double's node
    // Both lists keep creation order; the last entry is what a new record's kPrev points to.
    std::vector<std::int32_t> groups, comps;

    void SetUp() override {
        INITIALSIM(rs);
        namespace rr = rfgwords::refrigerant;
        refg = NEWRECORD(rs, rr::kMinLength + 4);
        // Clears all points to not given, so only the three written below count.
        for (int j = 1; j <= rr::kRows; ++j)
            for (int k = 1; k <= rr::kPoints; ++k) rs.aa.setR(refg + rr::point(j, k), rr::kNotGiven);
        const float t[3] = {-100, 50, 200};
        for (int k = 1; k <= 3; ++k) {
            const float x = t[k - 1];
            // At 100 F this gives P = 220 psia and a liquid enthalpy of 10 + 0.3 x 100 = 40, which
            // is kHref. The condensing pressure and the system's liquid enthalpy set further down
            // therefore agree with the table.
            const float row[8] = {x, 120 + x, 80, 2, 10 + 0.3f * x, 100 + 0.1f * x, 0.3f, 0.2f};
            for (int j = 1; j <= 8; ++j) rs.aa.setR(refg + rr::point(j, k), row[j - 1]);
        }
        rs.plt.ptrplt.setI(rr::kKind, refg);
        REFGTABLESETUP(rs);
        ASSERT_EQ(rs.status(), 0);
        rs.sys.miscd.setR(miscd::kKwToBtu, kK);
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / kK);
        par = NEWRECORD(rs, plantwords::params::kLength + 2);
        namespace pp = plantwords::params;
        rs.aa.setR(par + pp::kLoadTolerance, 0.001f);
        rs.aa.setR(par + pp::kFlowTolerance, 1.0e-4f);
        rs.aa.setR(par + pp::kHeadTolerance, 0.5f);
        rs.aa.setR(par + pp::kEnthalpyTolerance, 0.1f);
        rs.plt.ptrjsp.setI(plantwords::ptrjsp::kParameters, par);
        sys = record("SYS", 120);
        rs.aa.setI(sys + rfgwords::system::kRefrigerant, refg);
        REFGSYSTEM(rs, 203, sys);
        // The outlet node's index is read from the system record, so this line has to follow the
        // 203 call.
        rs.aa.setR(rs.aa.i(sys + rfgwords::system::kOutletNode) + nww::kEnthalpy, kHref);
        dcirc = circuit("DISCHARGE", 3);
        dnode = node(0, dcirc, 0, 63, 1);
        rs.aa.setR(dnode + nww::kPressure, 220.0f);  // condensing at 100 F
    }

    std::int32_t record(const std::string& name, int words) {
        const std::int32_t p = NEWRECORD(rs, words);
        rs.aa.setTxt(p, 8, name);
        return p;
    }
    // A group of 0 stands for no suction group, as for the discharge circuit.
    std::int32_t circuit(const std::string& name, int side, std::int32_t group = 0) {
        const std::int32_t c = record(name, 90);
        rs.aa.setI(c + rfgwords::circuit::kSide, side);
        rs.aa.setI(c + rfgwords::circuit::kSystem, sys);
        rs.aa.setI(c + rfgwords::circuit::kSuctionGroup, group);
        return c;
    }
    // Required temperature and pressure limit start at -88888, the value the tests also write to
    // make a pressure unknown.
    std::int32_t node(std::int32_t key2, std::int32_t owner, std::int32_t attached, int cls, int port) {
        const std::int32_t n = NEWNODE(rs, sys, key2, owner, attached, cls, port, 0, 1.0f);
        rs.aa.setR(n + nww::kRequiredTemp, -88888.0f);
        rs.aa.setR(n + nww::kPressureLimit, -88888.0f);
        return n;
    }
    // A curve record: type, coefficients c1, c2, ... in the order of the
    // type's formula; X limited to [xmin, xmax].
    std::int32_t curveRec(int type, std::initializer_list<float> c, int kind = 0, float xmin = -1.0e10f,
                          float xmax = 1.0e10f) {
        // Only X gets the caller's limits; Y and Z stay wide open. For example, 1000 + 10 Ts - 5
        // Tc with xmax 15, asked at Ts = 20 and Tc = 80, is evaluated at 15 and gives 1000 + 150 -
        // 400 = 750.
        const std::int32_t j = record("CURVE", 60);
        rs.aa.setI(j + curve::kKind, kind);
        rs.aa.setI(j + curve::kType, type);
        rs.aa.setI(j + curve::kVariables, curve::twoVariables(type) ? 2 : 1);
        rs.aa.setR(j + curve::kXMin, xmin);
        rs.aa.setR(j + curve::kXMax, xmax);
        for (int w : {curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        int k = 1;
        // Coefficients are numbered from 1; those missing from the list are not written.
        for (float v : c) rs.aa.setR(j + curve::coefficient(k++), v);
        return j;
    }
    // The optional inputs start as not given and the limits in force wide open, so a test sets
    // just the words it is about.
    std::int32_t group(const std::string& name, int type, float setpt, float tr) {
        const std::int32_t g = record(name, sgw::kLength + 10);
        rs.aa.setI(g + sgw::kSystem, sys);
        rs.aa.setI(g + sgw::kDischargeCircuit, dcirc);
        rs.aa.setR(g + sgw::kSetptT, setpt);
        rs.aa.setI(g + sgw::kCtrl, type);
        rs.aa.setR(g + sgw::kThrottle, tr);
        rs.aa.setR(g + sgw::kFloatUpper, kNotGiven);
        rs.aa.setR(g + sgw::kFloatLower, kNotGiven);
        rs.aa.setR(g + sgw::kUpperInForce, 1.0e10f);
        rs.aa.setR(g + sgw::kLowerInForce, -1.0e10f);
        rs.aa.setR(g + sgw::kMidpointT, kNotGiven);
        // Chains the group to the one created before it; the first group's link is not written.
        if (!groups.empty()) rs.aa.setI(g + sgw::kPrev, groups.back());
        groups.push_back(g);
        return g;
    }
    // Nodes of the group and of its suction circuit double (call after the
    // group's input words are set).
    void makeNodes(std::int32_t g) {
        // The group's own nodes come first, then the double that feeds it. The double's node
        // carries -g as its second key and is kept in feed for load() to find.
        SUCTIONGROUP_BALANCE(rs, 203, g);
        const std::int32_t sc = circuit(componentName(rs, g).substr(0, 4) + "SC", 2, g);
        feed[g] = node(-g, sc, g, 62, 2);
    }
    // A hermetic compressor of capacity (a + b Ts) x size lb/hr.
    std::int32_t compressor(std::int32_t g, float a, float b, float size, int type = 1) {
        // Names count up from COMP1, which the tests look for in error messages.
        const std::int32_t c = record("COMP" + std::to_string(comps.size() + 1), cpw::kLength + 10);
        rs.aa.setI(c + cpw::kType, type);
        rs.aa.setI(c + cpw::kSuctionGroup, g);
        rs.aa.setI(c + cpw::kDischargeCircuit, dcirc);
        rs.aa.setI(c + cpw::kSystem, sys);
        // With a = 1000, b = 20 and size 1, a suction temperature of 10 F gives 1200 lb/hr.
        rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kLinear, {a, b}));
        rs.aa.setR(c + cpw::kCapScale, size);
        // With this scale and no power curve, the tests expect 1 kW at full load.
        rs.aa.setR(c + cpw::kPowerScale, 1.0f);
        if (!comps.empty()) rs.aa.setI(c + cpw::kPrev, comps.back());
        comps.push_back(c);
        // This call comes after the type, group and circuit words are filled in; words a test
        // changes later need the design calls, such as 110 or 111, run again.
        COMPRESSORALGS(rs, 203, c);
        return c;
    }
    // Call it once, after all groups, their nodes and the compressors exist. Every group gets its
    // 204 call before the single LINKNODES, and the 205 and 206 calls follow the linking.
    void wire() {
        for (auto g : groups) SUCTIONGROUP_BALANCE(rs, 204, g);
        LINKNODES(rs);
        for (auto g : groups) {
            SUCTIONGROUP_BALANCE(rs, 205, g);
            SUCTIONGROUP_BALANCE(rs, 206, g);
        }
        for (auto c : comps) COMPRESSORALGS(rs, 205, c);
    }
    // Needs makeNodes(g) first: feed[g] on an unknown group would insert index 0, and the writes
    // would land at the start of rs.aa. The default enthalpy of 100 is below the vapour's 100 +
    // 0.1 T at temperatures above 0 F, so there is no superheat.
    void load(std::int32_t g, float flow, float h = 100.0f) {
        rs.aa.setR(feed[g] + nww::kFlow, flow);
        rs.aa.setR(feed[g] + nww::kRequiredFlow, flow);
        rs.aa.setR(feed[g] + nww::kEnthalpy, h);
    }
    // The 10 call precedes the 32 balance for the same group.
    void hour(std::int32_t g) {
        SUCTIONGROUP_BALANCE(rs, 10, g);
        SUCTIONGROUP_BALANCE(rs, 32, g);
    }
    float R(std::int32_t p, int w) const { return rs.aa.r(p + w); }
    std::int32_t I(std::int32_t p, int w) const { return rs.aa.i(p + w); }
    // Two steps: the compressor record holds the node's index, and w is the word within that node.
    float inletR(std::int32_t c, int w) const { return rs.aa.r(rs.aa.i(c + cpw::kInletNode) + w); }
    float outletR(std::int32_t c, int w) const { return rs.aa.r(rs.aa.i(c + cpw::kOutletNode) + w); }
    // Here which is the word of the group record that holds the node's index, for example
    // sgw::kDischargeNode.
    float groupNode(std::int32_t g, int which, int w) const { return rs.aa.r(rs.aa.i(g + which) + w); }
    bool running(std::int32_t c) const { return inletR(c, nww::kRunning) > 0.0f; }
    std::string listingText() {
        std::string t;
        for (const auto& l : fx.listing()) t += l + "\n";
        return t;
    }
    // The search resumes one character after each hit, so overlapping matches count: "aa" is found
    // twice in "aaa".
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
};

}  // namespace engine::test
