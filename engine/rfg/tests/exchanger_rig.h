// Desuperheaters and subcoolers on real nodes, with the components around
// them stood in by plain records whose nodes the tests set by hand. Two
// straight-line refrigerants, so every value is worked by hand:
//   A: P = 20 + T psia, hl = 10 + 0.3 T, hv = 100 + 0.1 T Btu/lb,
//      liquid cp 0.3, vapour cp 0.2, vapour volume 2 ft3/lb;
//   B: P = 10 + 0.5 T psia, hl = 20 + 0.25 T, hv = 110 + 0.05 T Btu/lb,
//      liquid cp 0.25, vapour cp 0.15, vapour volume 3 ft3/lb.
// Temperatures 0-200 F in both tables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/csupport/summaries.h"
#include "engine/messages.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/exchanger_words.h"
#include "engine/rfg/exchangers.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "platform/msgbox.h"
#include "rig_common.h"
#include "test_util.h"

namespace engine::extest {

namespace rr = rfgwords::refrigerant;
namespace sy = rfgwords::system;
namespace nw = rfgwords::node;
namespace dw = rfgwords::desuperheater;
namespace sw = rfgwords::subcooler;

constexpr float kNone = -88888.0f;

// Refrigerant A and B by hand.
inline double pA(double t) { return 20 + t; }
inline double tA(double p) { return p - 20; }
inline double hlA(double t) { return 10 + 0.3 * t; }
inline double hvA(double t) { return 100 + 0.1 * t; }
inline double pB(double t) { return 10 + 0.5 * t; }
inline double tB(double p) { return (p - 10) / 0.5; }
inline double hlB(double t) { return 20 + 0.25 * t; }
inline double hvB(double t) { return 110 + 0.05 * t; }

class ExRig : public ::testing::Test {
protected:
    test::RunFixture fx{200000};
    RunState& rs = fx.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t refA = 0, refB = 0, s1 = 0, s2 = 0;

    std::int32_t system(const std::string& name, std::int32_t refg) {
        const std::int32_t s = NEWRECORD(rs, sy::kLength + 10);
        rs.aa.setTxt(s, 8, name);
        rs.aa.setI(s + sy::kRefrigerant, refg);
        REFGSYSTEM(rs, 203, s);
        return s;
    }
    void SetUp() override {
        INITIALSIM(rs);
        refA = rigs::straightRefrigerant(rs, "A", 20, 1, 10, 0.3f, 100, 0.1f, 0.3f, 0.2f, 2);
        refB = rigs::straightRefrigerant(rs, "B", 10, 0.5f, 20, 0.25f, 110, 0.05f, 0.25f, 0.15f, 3);
        rs.aa.setI(refA + rr::kNext, refB);
        rs.aa.setI(refB + rr::kPrevious, refA);
        rs.plt.ptrplt.setI(rr::kKind, refA);
        REFGTABLESETUP(rs);
        ASSERT_EQ(rs.status(), 0);
        s1 = system("SYS-1", refA);
        s2 = system("SYS-2", refB);
    }

    // A record standing for a component around the one under test.
    std::int32_t stand(const std::string& name, int words = 60) {
        const std::int32_t p = NEWRECORD(rs, words);
        rs.aa.setTxt(p, 8, name);
        return p;
    }
    std::int32_t node(std::int32_t sys, std::int32_t key2, std::int32_t owner, std::int32_t attached, int type,
                      int port) {
        const std::int32_t p = NEWNODE(rs, sys, key2, owner, attached, type, port, 0, 1.0f);
        setR(p, nw::kRequiredTemp, kNone);
        setR(p, nw::kPressureLimit, kNone);
        return p;
    }
    // Sets a supply or receiving node's state.
    void state(std::int32_t p, float pressure, float h, float flow = 0, float demand = 0, float limit = kNone) {
        setR(p, nw::kPressure, pressure);
        setR(p, nw::kEnthalpy, h);
        setR(p, nw::kFlow, flow);
        setR(p, nw::kRequiredFlow, demand);
        setR(p, nw::kPressureLimit, limit);
    }
    std::int32_t record(const std::string& name, int length, int type) {
        const std::int32_t c = NEWRECORD(rs, length + 1);
        rs.aa.setTxt(c, 8, name);
        rs.aa.setI(c + 25, type);
        return c;
    }
    std::int32_t I(std::int32_t p, int w) const { return rs.aa.i(p + w); }
    float R(std::int32_t p, int w) const { return rs.aa.r(p + w); }
    void setR(std::int32_t p, int w, float v) { rs.aa.setR(p + w, v); }
    void setI(std::int32_t p, int w, std::int32_t v) { rs.aa.setI(p + w, v); }
    // The system's reference enthalpy (its outlet node's enthalpy).
    void reference(std::int32_t s, float h) { setR(I(s, sy::kOutletNode), nw::kEnthalpy, h); }
    std::string listingText() { return rigs::listingText(fx); }
    static std::string padded(std::string n) { return rigs::padded(std::move(n)); }
    // Opens the plant report file and asks for PS-H.
    std::filesystem::path reportFile() {
        const auto file = fx.dir / "X.srp";
        rigs::openReport(rs, file);
        return file;
    }
    // The unformatted records of a closed report file.
    std::vector<std::vector<std::int32_t>> records(const std::filesystem::path& file) {
        rs.io.close(rs.unitOf(files::kReport));
        return rigs::records(test::slurp(file));
    }
    static float asReal(std::int32_t w) { return rigs::asReal(w); }
    // The PS-H block mode 50 made for the record whose block pointer is word
    // `at` of `c`: its format and its two statistics counts; `key` its key.
    void expectReportBlock(std::int32_t c, int at, std::int32_t format, std::int32_t stat2, std::int32_t stat5,
                           std::int32_t& key) {
        const std::int32_t block = I(c, at);
        ASSERT_GT(block, 0);
        EXPECT_EQ(rs.aa.i(block + rph::kFormat), format);
        EXPECT_EQ(rs.aa.i(block + rph::kNumStat2), stat2);
        EXPECT_EQ(rs.aa.i(block + rph::kNumStat5), stat5);
        key = rs.aa.i(block + rph::kKey);
    }
    // The design records of the block `key` in the records read back: the
    // heading record, then one record of the five design values `want`.
    static void expectDesignRecords(const std::vector<std::vector<std::int32_t>>& recs, std::int32_t key,
                                    const float (&want)[5]) {
        ASSERT_GE(recs.size(), 2u);
        EXPECT_EQ(recs[0], (std::vector<std::int32_t>{4, key, 1, 1, 0}));
        ASSERT_EQ(recs[1].size(), 26u);
        EXPECT_EQ((std::vector<std::int32_t>(recs[1].begin(), recs[1].begin() + 5)),
                  (std::vector<std::int32_t>{25, key, 1, 2, 21}));
        for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(asReal(recs[1][static_cast<std::size_t>(21 + k)]), want[k]) << k;
    }
    bool boxed(const std::string& text, const std::string& caption) const {
        for (const auto& b : boxes.requests())
            if (b.text == text && b.caption == caption) return true;
        return false;
    }
};

}  // namespace engine::extest
