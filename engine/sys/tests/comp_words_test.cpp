// The standard file's keywords of the air-handler components land on the
// words the components read, and code words outside their lists stop the
// air-side read with an error naming the standard file, the system and the
// word.
#include <gtest/gtest.h>

#include <string>

#include "engine/plant.h"
#include "engine/sys/comp.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "hvac_fixture.h"
#include "platform/msgbox.h"

namespace {

using namespace hvactest;
using namespace engine;
namespace cw = engine::comp::sysw;

// Looks up each listed keyword in ar::kSystemKeywords and compares its word and reference kind
// with the constants the components use. An entry that moves to another word, or loses its
// reference kind, fails under its keyword's name.
TEST(CompWords, KeywordsLandOnTheWordsTheComponentsRead) {
    struct Case {
        const char* keyword;
        int word;
        ar::Ref ref;
    };
    const Case cases[] = {
        {"OA-CONTROL", cw::kEconoControl, ar::Ref::None},
        {"DRYBULB-LIMIT", cw::kHighLimit, ar::Ref::None},
        {"ECONO-LOCKOUT", cw::kLockout, ar::Ref::None},
        {"MAX-OA-FRACTION", cw::kMaxOaFraction, ar::Ref::None},
        {"RECOVER-EXHAUST", cw::kHxPresent, ar::Ref::None},
        {"ERV-SENSIBLE-EFF", cw::kHxEffectiveness, ar::Ref::None},
        {"ERV-SCHEDULE", cw::kHxSchedule, ar::Ref::Schedule},
        {"OA-FROM-SYSTEM", cw::kOaFromSystem, ar::Ref::System},
        {"MIN-UNLOAD-RATIO", cw::kCyclingPlr, ar::Ref::None},
        {"FAN-CONTROL", cw::kSupplyControl, ar::Ref::None},
        {"FAN-EIR-FPLR", cw::kSupplyCurve, ar::Ref::Curve},
        {"RETURN-FLOW", cw::kReturnFlow, ar::Ref::None},
        {"RETURN-FAN-CONTR", cw::kReturnControl, ar::Ref::None},
        {"RETURN-EIR-FPLR", cw::kReturnCurve, ar::Ref::Curve},
        {"HSUPPLY-FLOW", cw::kHotFlow, ar::Ref::None},
        {"HFAN-CONTROL", cw::kHotControl, ar::Ref::None},
        {"HFAN-EIR-FPLR", cw::kHotCurve, ar::Ref::Curve},
        {"EVAP-CL-TYPE", cw::kPrecoolKind, ar::Ref::None},
        {"EVAP-CL+M-SUP", cw::kPrecoolAlone, ar::Ref::None},
        {"EVAP-CL+REC-RA", cw::kPrecoolReturnAir, ar::Ref::None},
        {"DIRECT-EFF", cw::kDirectEff, ar::Ref::None},
        {"INDIR-EFF", cw::kIndirectEff, ar::Ref::None},
        {"EVAP-CL-LIMIT-T", cw::kPrecoolMaxT, ar::Ref::None},
    };
    for (const auto& c : cases) {
        bool found = false;
        for (const auto& k : ar::kSystemKeywords) {
            // The scan goes on after a match, so a keyword standing twice in the table would have
            // both entries compared; found catches the opposite case, a keyword that is absent.
            if (std::string(k.keyword) != c.keyword) continue;
            found = true;
            EXPECT_EQ(k.word, c.word) << c.keyword;
            EXPECT_EQ(k.ref, c.ref) << c.keyword;
        }
        EXPECT_TRUE(found) << c.keyword;
        // No other keyword fills the same word.
        int users = 0;
        // An entry fills the half-open range from k.word to k.word + k.count. With word 250 and
        // count 3 it would cover 250, 251 and 252, so an array keyword that runs into c.word
        // counts as a second user even though its own first word differs.
        for (const auto& k : ar::kSystemKeywords)
            if (c.word >= k.word && c.word < k.word + k.count) ++users;
        EXPECT_EQ(users, 1) << c.keyword;
    }
    // The curve words without keywords are bound as curves (0 until given).
    for (int w : {252, 253, 254, 255, 270, 271, 331}) {
        bool bound = false;
        for (const auto& r : ar::kSystemRefs)
            if (w >= r.word && w < r.word + r.count && r.kind == ar::Ref::Curve) bound = true;
        EXPECT_TRUE(bound) << w;
    }
}

Building oneSystem() {
    Building b;
    b.schedules = 2;
    // One curve makes 1 the highest curve number a word may name; the "of 1" in the expected curve
    // messages comes from here.
    b.curves = 1;
    b.zones = {{"BOX", 1, 1, 1, 2}};
    b.systems = {{"PSZ-1", 19, {1}, 0, 1, 1}};
    return b;
}

// Reads the unchanged building first, then makes one run per case with a single word of the system
// record replaced, so that status 1 can be put down to that word.
TEST(CompWords, CodesOutsideTheirListsStopTheRead) {
    const Building b = oneSystem();
    {
        HvacRun run("compgood");
        run.open(b);
        platform::ScopedMessageBoxCapture boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        // Ends the test on failure: if the unchanged records already gave an error, status 1 in
        // the cases below would prove nothing.
        ASSERT_EQ(run.rs->status(), 0);
    }
    struct Case {
        int word;
        std::int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {cw::kDesiccantOption, 4, "word 360 (desiccant performance option 1-3) holds 4"},
        {cw::kPrecoolKind, 5, "word 263 (EVAP-CL-TYPE 0-3) holds 5"},
        {cw::kPrecoolKind, -1, "word 263 (EVAP-CL-TYPE 0-3) holds -1"},
        {cw::kSupplyControl, 7, "word 98 (FAN-CONTROL) holds 7"},
        {cw::kHotControl, 5, "word 129 (HFAN-CONTROL) holds 5"},
        {cw::kReturnControl, 12, "word 142 (RETURN-FAN-CONTR) holds 12"},
        {cw::kSupplyControl, -2, "word 98 (FAN-CONTROL) holds -2"},
        {cw::kSupplyCurve, 9, "word 117 names number 9 of 1"},
        {252, 3, "word 252 names number 3 of 1"},
    };
    for (const auto& c : cases) {
        // Built afresh for each case, so the word damaged by the case before does not carry over.
        auto recs = hvacPart(b);
        // Index 9 picks the record that the message calls SYSTEM record PSZ-1; the design file
        // below still comes from the undamaged building.
        recs[9][static_cast<std::size_t>(c.word)] = c.value;
        HvacRun run("compbad");
        run.open(recs, designFile(b));
        platform::ScopedMessageBoxCapture boxes;
        INITIALSYS(*run.rs);
        PLANT_INITIAL(*run.rs);
        READSS(*run.rs);
        EXPECT_EQ(run.rs->status(), 1) << c.text;
        EXPECT_TRUE(run.listed("SYSTEM record PSZ-1")) << c.text;
        EXPECT_TRUE(run.listed(c.text)) << c.text;
        bool named = false;
        for (const auto& l : run.listing()) named = named || l.find("STANDARD") != std::string::npos;
        EXPECT_TRUE(named) << c.text;
    }
}

}  // namespace
