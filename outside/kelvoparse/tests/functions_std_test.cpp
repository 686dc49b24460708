// User FUNCTIONs through the writer and the LOADS reader: the FUNCTION
// blocks of the input compiled into the loads part's FUNCTION block, the
// names of the building, space and wall hooks resolved by the reader to the
// FUNCTION records, the control file's steps naming the later parts' first
// records, and the errors of a bad FUNCTION naming the file and place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/lds/blocks.h"
#include "engine/lds/records.h"
#include "engine/xfcstate.h"
#include "kelvoparse/control.h"
#include "kelvoparse/standard.h"
#include "standard_support.h"

namespace {

using namespace stdtest;
namespace lr = engine::ldsrec;

// The control file's program steps: record 2 words 3 (count) and the pairs from word 4.
std::vector<std::int32_t> controlSteps(const fs::path& ctl) {
    const std::string b = slurp(ctl);
    std::int32_t n1 = 0;
    std::memcpy(&n1, b.data(), 4);
    const std::size_t r2 = 8 + static_cast<std::size_t>(n1);
    std::vector<std::int32_t> words;
    for (std::size_t k = 0; k < 3 + 2 * 4; ++k) {
        std::int32_t w = 0;
        std::memcpy(&w, b.data() + r2 + 4 + 4 * k, 4);
        words.push_back(w);
    }
    return {words.begin() + 2, words.end()};
}

TEST(StandardFunctions, CompiledBlockAndHookNamesReachTheReader) {
    BoxRun b(withFunctions(kBoxFunctions));
    ASSERT_EQ(b.readErrors, 0) << b.readMessages;
    ASSERT_EQ(b.writeResult, 0);
    ASSERT_EQ(b.status, 0);
    const auto& l = b.rs->lds;
    // FREAD read the two FUNCTIONs in input order.
    const auto& fns = b.rs->xfc.functions;
    ASSERT_EQ(fns.size(), 2u);
    EXPECT_EQ(b.rs->aa.txt(fns[0] + 1, 4), "START           ");
    EXPECT_EQ(b.rs->aa.txt(fns[1] + 1, 4), "GAINS           ");
    // The building's first hook; the other three unset.
    EXPECT_EQ(l.bldfn.i(engine::bldfn::kPointers), fns[0]);
    for (int k = 1; k < engine::bldfn::kCount; ++k) EXPECT_EQ(l.bldfn.i(engine::bldfn::kPointers + k), 0) << k;
    // The space's six hooks (names in any letter case) and the south wall's two.
    const std::int64_t sp = l.ptrbgn.i(engine::ptrbgn::kIspb);
    const std::int32_t spaceWant[6] = {fns[0], fns[1], 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(b.rs->aa.i(sp + lr::space::kFunctions + k), spaceWant[k]) << k;
    const std::int64_t south = b.rs->aa.i(sp + lr::space::kFirstWall);
    EXPECT_EQ(b.rs->aa.i(south + lr::extwall::kFunctions), 0);
    EXPECT_EQ(b.rs->aa.i(south + lr::extwall::kFunctions + 1), fns[1]);
    // The loads part is 42 records and two for each FUNCTION; the control
    // file names where the air side and the economics begin.
    std::vector<std::int32_t> steps = controlSteps(b.dir / "box.CTL");
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0], 3);
    EXPECT_EQ(steps[1], 1);
    EXPECT_EQ(steps[2], 1);
    EXPECT_EQ(steps[3], 2);
    EXPECT_EQ(steps[4], 1 + 42 + 4);
    EXPECT_EQ(steps[5], 4);
    EXPECT_EQ(steps[6], 1 + 42 + 4 + 79);
}

// Without FUNCTIONs the control file keeps its one step.
TEST(StandardFunctions, NoFunctionsOneStep) {
    BoxRun b(boxText(), false);
    ASSERT_EQ(b.writeResult, 0);
    std::vector<std::int32_t> steps = controlSteps(b.dir / "box.CTL");
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[1], 1);
    EXPECT_EQ(steps[2], 1);
    EXPECT_EQ(steps[3], 0);
}

// A FUNCTION that does not compile, or a hook name that is no FUNCTION
// name: no standard file, an error naming the input file and line (or the
// component and keyword).
TEST(StandardFunctions, BadFunctionsWriteNoFile) {
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"compile error",
         withFunctions("FUNCTION Start\n  CALC T = WEATH(15)\n  T = T +\nEND\nFUNCTION Gains\nEND\n"),
         "box.inp:45:"},
        {"hook name too long", withFunctions(kBoxFunctions, "( *ABCDEFGHIJKLMNOPQ* )"), "Box: FUNCTION: the FUNCTION name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRun b(c.text, false);
        EXPECT_EQ(b.readErrors, 0) << b.readMessages;
        EXPECT_NE(b.writeResult, 0);
        EXPECT_FALSE(fs::exists(b.std()));
        const cindrel::Model& m = *cindrel::CurrentModel();
        std::string messages;
        for (int i = 0; i < m.NumErrors(); ++i) {
            // The message is blank padded, not NUL terminated.
            const VetraErrorStruct* e = m.ErrorStruct(i);
            messages += std::string(e->message, sizeof e->message) + "\n";
        }
        EXPECT_NE(messages.find(c.want), std::string::npos) << messages;
    }
}

}  // namespace
