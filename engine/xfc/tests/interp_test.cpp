// User FUNCTIONs: FUNCTIONs compiled from text (and hand-assembled records
// for the instruction-level edge cases) are written to a standard file, read
// by FREAD and run by the interpreter; results are checked against values
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/test_util.h"
#include "engine/curves.h"
#include "engine/fnrecord.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "engine/sys/components.h"
#include "engine/sys/heatpump.h"
#include "engine/xfc.h"
#include "kelvoparse/functions.h"
#include "platform/msgbox.h"

namespace engine {
namespace {

namespace fr = fnrec;
using test::RunFixture;

// A hand-assembled FUNCTION record, independent of the compiler.
struct Asm {
    // One variable of the record. The words() method writes it as eight words, two zeros and then
    // these six fields, so flag is word 3 of the entry and kind word 4.
    struct Entry {
        std::int32_t flag = 0, kind = 0, w5 = 0, w6 = 0, w7 = 0, w8 = 0;
    };
    std::string name = "HAND";
    std::vector<Entry> entries;
    std::vector<float> values;  // one per entry
    std::vector<std::int32_t> code;
    std::vector<std::int32_t> text;
    std::vector<std::int32_t> table;

    // Adds a variable with an all-zero entry and a starting value. The returned number counts from
    // 1 and is what instructions such as push and store take as their operand.
    int local(float v = 0.0f) {
        entries.push_back({});
        values.push_back(v);
        return static_cast<int>(entries.size());
    }
    int entry(Entry e, float v = 0.0f) {
        entries.push_back(e);
        values.push_back(v);
        return static_cast<int>(entries.size());
    }
    // Appends one encoded instruction and returns the object, so that code can be written as a
    // chain. Jump operands count these instructions from 1.
    Asm& op(int opcode, int operand = 0) {
        code.push_back(fr::encode(opcode, operand));
        return *this;
    }
    // Lays the record out in file order: 15 header words, eight words for each entry, the code,
    // the text, the table, one zero word and the values. The header holds the name in words 1-4,
    // the record length in word 5, the text, table and code sizes in words 6-8 and the number of
    // entries in word 11. One local and three instructions thus make 15 + 8 + 3 + 1 + 1 = 28
    // words.
    std::vector<std::int32_t> words() const {
        std::vector<std::int32_t> w;
        Word nm[4];
        setText(nm, 4, name);
        for (auto x : nm) w.push_back(x.i());
        const std::int64_t n = static_cast<std::int64_t>(entries.size());
        w.push_back(static_cast<std::int32_t>(fr::recordLength(n, static_cast<std::int64_t>(code.size()),
                                                               static_cast<std::int64_t>(text.size()),
                                                               static_cast<std::int64_t>(table.size()), n)));
        w.push_back(static_cast<std::int32_t>(text.size()));
        w.push_back(static_cast<std::int32_t>(table.size()));
        w.push_back(static_cast<std::int32_t>(code.size()));
        w.push_back(0);
        w.push_back(0);
        w.push_back(static_cast<std::int32_t>(n));
        for (int k = 12; k <= 15; ++k) w.push_back(0);
        for (const Entry& e : entries) {
            w.insert(w.end(), {0, 0, e.flag, e.kind, e.w5, e.w6, e.w7, e.w8});
        }
        w.insert(w.end(), code.begin(), code.end());
        w.insert(w.end(), text.begin(), text.end());
        w.insert(w.end(), table.begin(), table.end());
        w.push_back(0);
        // Values go in as the bit patterns of reals, not as numbers converted to integers.
        for (float v : values) w.push_back(Word::fromR(v).i());
        return w;
    }
};

// Shared set-up for the tests: a run with prepared calculation data, and helpers for the path from
// FUNCTION text or words to a standard file, through FREAD into the run, and on to execution. The
// usual order in a test is compile or load, then run, then a look at the scratch records, the work
// array or the listing.
class Functions : public ::testing::Test {
protected:
    RunFixture fx{200000};
    // Refers into fx, so fx has to be declared, and thereby constructed, first.
    RunState& rs = fx.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int64_t scheduleTable = 0;
    std::int32_t nsched = 0;

    // Also called by hand after rs.reset() in the run-time error test, so everything a fresh run
    // needs has to be set here and not in a constructor.
    void SetUp() override {
        INITIALSIM(rs);
        // The project folder (FUNCTION unit files go there).
        const std::string folder = fx.dir.string() + "/";
        // The folder is stored with its closing slash, together with its length in a separate
        // word.
        rs.sim.zqfile.setTxt(zqfile::kProjectFolder, zqfile::kTextWords, folder);
        rs.sim.zqfile.setI(zqfile::kProjectFolderLen, static_cast<std::int32_t>(folder.size()));
        // Calculation data below the FUNCTION area: objects at 100 and 200,
        // a schedule table at 300 (two schedules), day schedules from 400.
        GETAA(rs, 1000);
        scheduleTable = 300;
        nsched = 2;
        const char* names[2] = {"OCC-SCH", "LIGHT-SCH"};
        for (int n = 1; n <= 2; ++n) {
            // Schedule records are 13 words long, so they start at 300 and 313, each with its name
            // in words 1-4 and its day schedule pointer in word 12.
            const std::int64_t rec = scheduleTable + 13 * (n - 1);
            rs.aa.setTxt(rec + 1, 4, names[n - 1]);
            rs.aa.setI(rec + 12, 400 + 100 * (n - 1));  // today's day schedule pointer
            // The value names its source: schedule 2 at hour 5 holds 205, so a wrong schedule or a
            // wrong hour shows up in the result.
            for (int h = 1; h <= 24; ++h) rs.aa.setR(400 + 100 * (n - 1) + h, static_cast<float>(n * 100 + h));
        }
        rs.sim.time.setI(time_::kScheduleHour, 5);
    }

    // Writes the records as the standard file and reads them with FREAD.
    void load(const std::vector<std::vector<std::int32_t>>& functions) {
        const auto path = fx.dir / "R.STD";
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        ASSERT_TRUE(f);
        // Writes one unformatted sequential record, that is, the data between two copies of its
        // length in bytes.
        auto rec = [&](const std::vector<std::int32_t>& w) {
            const std::uint32_t n = static_cast<std::uint32_t>(w.size() * 4);
            std::fwrite(&n, 4, 1, f);
            std::fwrite(w.data(), 4, w.size(), f);
            std::fwrite(&n, 4, 1, f);
        };
        for (const auto& w : functions) {
            // Each FUNCTION takes two records: a pair of 1 and the word count, then the words
            // themselves. The pair 0, 0 ends the block.
            rec({1, static_cast<std::int32_t>(w.size())});
            rec(w);
        }
        rec({0, 0});
        // Closing flushes the data before the engine opens the same file.
        std::fclose(f);
        openStandard(path);
        // Tests load again after a run that failed on purpose, so the old status has to be cleared
        // first.
        rs.setStatus(0);
        const std::int32_t status = runGuarded(rs, [&] { FREAD(rs, scheduleTable, nsched); });
        // A failed ASSERT leaves only this helper and not the calling test, which then goes on to
        // its own checks.
        ASSERT_EQ(status, 0);
    }
    void openStandard(const std::filesystem::path& path) {
        fortio::OpenOptions o;
        o.file = path.string();
        o.status = fortio::Status::Old;
        o.form = fortio::Form::Unformatted;
        o.action = fortio::Action::Read;
        rs.io.open(rs.unitOf(files::kStandard), o);
    }
    // Compiles the text and passes the resulting words on to load, so compiled and hand-assembled
    // FUNCTIONs reach the interpreter along the same path.
    void compile(const std::string& text) {
        auto r = kelvoparse::compileFunctions(text, "test.inp");
        ASSERT_TRUE(r.ok()) << r.errors[0].text();
        std::vector<std::vector<std::int32_t>> recs;
        for (auto& f : r.functions) recs.push_back(f.words);
        load(recs);
    }
    // Packs the name into four words and looks it up. The result is 0 when there is no such
    // FUNCTION.
    std::int32_t pointerOf(const std::string& name) {
        Word w[4];
        setText(w, 4, name);
        return FNATT(rs, w);
    }
    // Runs FUNCTION `name` on the LOADS (or HVAC) side; returns the status.
    std::int32_t run(const std::string& name = "F", bool hvac = false) {
        const std::int32_t fp = pointerOf(name);
        EXPECT_NE(fp, 0);
        // Clears the status of an earlier run, so the value returned belongs to this run alone.
        rs.setStatus(0);
        // The guard turns an engine stop into a returned status, which lets a test go on after an
        // expected error. The 1.0 is the hook code, which FptrsAndRandom finds again in FPTRS word
        // 19.
        return runGuarded(rs, [&] {
            if (hvac) FINTS(rs, fp, 1.0f);
            else FINTL(rs, fp, 1.0f);
        });
    }
    // Reads the word as a real. A word stored through an INTEGER variable has to be read with i()
    // instead.
    float scratchA(int k) { return rs.xfc.scratchA.r(k); }
    std::string listingText() {
        std::string all;
        for (auto& l : fx.listing()) all += l + "\n";
        return all;
    }
    // A run-time error: status 1, both error lines, the box.
    void expectError(const std::string& text, int line = -1) {
        const std::string l = listingText();
        bool found = false;
        // The heading and the message must stand on the same listing line. The loop variable hides
        // the parameter of the same name, which is used again only after the loop.
        for (const auto& line : test::lines(l))
            if (line.rfind(" *** FUNCTION ERROR ***  ", 0) == 0 && line.find(text) != std::string::npos) found = true;
        EXPECT_TRUE(found) << text << "\n" << l;
        EXPECT_NE(l.find("  in function="), std::string::npos) << l;
        if (line >= 0) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%5d", line);
            EXPECT_NE(l.find(std::string("  line=") + buf + " ***"), std::string::npos) << l;
        }
        // Has to stop here when no box was shown, because back() on an empty list is undefined.
        ASSERT_FALSE(boxes.requests().empty());
        EXPECT_EQ(boxes.requests().back().text, "Errors in executing a FUNCTION - ABORTING");
        EXPECT_EQ(boxes.requests().back().caption, "FINT Errors");
        EXPECT_EQ(rs.status(), wctrl::kErrors);
    }
};

// One FUNCTION covers loop, table, built-ins, logic and operator precedence. The IF also guards
// the loop: nine passes would give 45 and take the ELSE branch, which sets S4 to -1, while eleven
// would give 66 and fail the check of S1.
TEST_F(Functions, CompiledFunctionGivesHandValues) {
    compile(
        "FUNCTION F\n"
        "CALC S1 = SCRATCHA(1)\n"
        "CALC S2 = SCRATCHA(2)\n"
        "CALC S3 = SCRATCHA(3)\n"
        "CALC S4 = SCRATCHA(4)\n"
        "TABLE T = (0, 0), (10, 100), (20, 150)\n"
        "LOCAL I, SUM\n"
        "! 1 + 2 + ... + 10 with a GO TO loop\n"
        "   I = 0\n"
        "   SUM = 0\n"
        "10 I = I + 1\n"
        "   SUM = SUM + I\n"
        "   IF (I .LT. 10) GO TO 10\n"
        "   S1 = SUM\n"
        "   S2 = PWL(T, 2.5) + PWL(T, 25) ! 25 and, extrapolated, 175\n"
        "   S3 = ENTHALPY(75, 0.01)\n"
        "   IF (S1 > 50 .AND. .NOT. S1 == 56) THEN\n"
        "      S4 = MOD(7, 3) + 2 ** 3 - (-2) ** 3 / 4 + MAX(1, 5, 3) * MIN(2, 4)\n"
        "   ELSE\n"
        "      S4 = -1\n"
        "   END IF\n"
        "END\n");
    ASSERT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 55.0f);
    EXPECT_FLOAT_EQ(scratchA(2), 25.0f + 175.0f);
    // (0.444 x 75 + 1061) x 0.01 + 0.24 x 75 = 10.943 + 18 = 28.943
    EXPECT_NEAR(scratchA(3), 28.943f, 1e-4);
    // 1 + 8 - (-8 / 4) + 5 x 2 = 21
    EXPECT_FLOAT_EQ(scratchA(4), 21.0f);
}

// The operands of MOD tell the argument order apart: 7 mod 3 is 1, whereas 3 mod 7 would be 3.
// SQRT(0) is the limit that must still be accepted, since only arguments below 0 are errors.
TEST_F(Functions, BuiltinEdgeCases) {
    compile(
        "FUNCTION F\n"
        "CALC S1 = SCRATCHA(1)\n"
        "CALC S2 = SCRATCHA(2)\n"
        "CALC S3 = SCRATCHA(3)\n"
        "CALC S4 = SCRATCHA(4)\n"
        "S1 = MOD(7, 3)\n"          // the first written argument is appended last: 7 mod 3
        "S2 = SQRT(0)\n"
        "S3 = (-2) ** 3\n"
        "S4 = INT(-2.99999) + INT(2.99999)\n"  // -3 + 3 after the 0.00001 nudge
        "END\n");
    ASSERT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 1.0f);
    EXPECT_FLOAT_EQ(scratchA(2), 0.0f);
    EXPECT_FLOAT_EQ(scratchA(3), -8.0f);
    EXPECT_FLOAT_EQ(scratchA(4), 0.0f);
}

struct ErrorCase {
    const char* body;
    const char* text;
    int line;
};

TEST_F(Functions, RunTimeErrorsStopTheRunWithoutWriteBack) {
    const ErrorCase cases[] = {
        {"X = SQRT(-1)", "SQRT argument .lt. 0", 3},
        {"X = 1 / (X - X)", "attempted division by ZERO", 3},
        {"X = (-2) ** 0.5", "X**Y with  X .lt. 0", 3},
        {"X = LOG(0)", "ALOG or ALOG10 argument .le. 0", 3},
        {"X = LOG10(-1)", "ALOG or ALOG10 argument .le. 0", 3},
        {"X = MOD(1, 0)", "attempted division by ZERO", 3},
        {"X = CURVE(1, 2, 3)", "PWL(,) first arg must be TABLE", 3},  // LOADS side
        {"X = WORK(999999)", "work-array word 999999 is outside the words in use", 3},
        {"X = SETWORK(1, 5) + SETWORK(1005, 1)", "work-array word 1005 belongs to the FUNCTION records", 3},
        {"X = IWORK(-3)", "work-array word -2 is outside the words in use", 3},
        {"WRITE (60) X\nREAD (61) X", "fort.61): cannot open: it does not exist", 4},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case gets a fresh run, listing and box list; otherwise the text of an earlier case
        // could satisfy expectError. SetUp has to follow the reset because it fills the run again.
        rs.reset();
        fx.reopenListing();
        SetUp();
        boxes.clear();
        // A marker that no case would leave behind by a successful store, so finding it afterwards
        // shows that the error stopped the write-back.
        rs.xfc.scratchA.setR(1, 42.0f);
        compile(std::string("FUNCTION F\nCALC X = SCRATCHA(1)\n") + c.body + "\nEND\n");
        EXPECT_EQ(run(), wctrl::kErrors);
        expectError(c.text, c.line);
        // Nothing is written back after an error.
        EXPECT_FLOAT_EQ(scratchA(1), 42.0f);
    }
}

// Four variables show the ways back to the calculation: A is changed and stored, B is changed but
// marked NOSTORE, C is never assigned and N is stored as an integer.
TEST_F(Functions, WriteBackFlags) {
    compile(
        "FUNCTION F\n"
        "CALC A = SCRATCHA(1)\n"
        "CALC B = SCRATCHA(2) NOSTORE\n"
        "CALC C = SCRATCHA(3)\n"
        "CALC N = SCRATCHA(4) INTEGER\n"
        "A = A + 1\n"
        "B = 99\n"
        "N = 2.9999995\n"
        "END\n");
    // Set after compile and still seen by the FUNCTION, because calculation variables are loaded
    // when a run starts and not when the record is read.
    rs.xfc.scratchA.setR(1, 1.5f);
    rs.xfc.scratchA.setR(2, 7.0f);
    rs.xfc.scratchA.setR(3, 3.0f);
    ASSERT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 2.5f);
    EXPECT_FLOAT_EQ(scratchA(2), 7.0f);  // flag 1: the calculation keeps its value
    EXPECT_FLOAT_EQ(scratchA(3), 3.0f);
    EXPECT_EQ(rs.xfc.scratchA.i(4), 3);  // rounded toward zero after + 0.000001
}

// N starts at 0 and is not reset, so it is 1 after the first run and 2 after the second. S merely
// carries the count out to where the test can read it.
TEST_F(Functions, LocalsKeepTheirValuesBetweenRuns) {
    compile("FUNCTION F\nCALC S = SCRATCHA(1)\nLOCAL N\nN = N + 1\nS = N\nEND\n");
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 2.0f);
}

// The nudge before truncation acts away from zero: -1.9999995 becomes -2.0000005 and is stored as
// -2. It is far too small to matter for 3.7, which becomes 3.
TEST_F(Functions, IntegerStoreRoundsTowardZero) {
    compile("FUNCTION F\nCALC N = SCRATCHA(1) INTEGER\nCALC M = SCRATCHA(2) INTEGER\nN = -1.9999995\nM = 3.7\nEND\n");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(rs.xfc.scratchA.i(1), -2);
    EXPECT_EQ(rs.xfc.scratchA.i(2), 3);
    // A value too large for an INTEGER word is an error, not undefined behaviour.
    compile("FUNCTION G\nCALC N = SCRATCHA(1) INTEGER\nN = 1E20\nEND\n");
    EXPECT_EQ(run("G"), wctrl::kErrors);
    expectError("does not fit an INTEGER word");
}

// Assigning to a POINTER variable has a side effect: the object variables that depend on it are
// first stored to the old object and then loaded from the new one.
TEST_F(Functions, ObjectVariablesFollowThePointerAssignment) {
    rs.aa.setR(100 + 5, 11.0f);
    rs.aa.setR(200 + 5, 22.0f);
    rs.aa.setI(100 + 6, 4);
    // Pointer 3 selects the object, so OBJECT(3, 5) is word 105 now and word 205 once SP is 200.
    rs.sim.fmptr.setI(3, 100);
    compile(
        "FUNCTION F\n"
        "POINTER SP = 3\n"
        "CALC V = OBJECT(3, 5)\n"
        "CALC K = OBJECT(3, 6) INTEGER\n"
        "CALC A = SCRATCHA(1)\n"
        "CALC B = SCRATCHA(2)\n"
        "CALC C = SCRATCHA(3)\n"
        "A = V + K\n"
        "V = 12\n"
        "SP = 200\n"
        "B = V\n"
        "V = V + 1\n"
        "C = SP\n"
        "END\n");
    // In order: A = 11 + 4 = 15, V = 12 goes to word 105 at the switch, B gets 22 from word 205,
    // and V + 1 = 23 goes there at the end. If the switch did not store first, word 105 would
    // still hold 11.
    ASSERT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 15.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(105), 12.0f);  // stored to the old object at the switch
    EXPECT_FLOAT_EQ(scratchA(2), 22.0f);   // loaded from the new one
    EXPECT_FLOAT_EQ(rs.aa.r(205), 23.0f);  // written back at the end
    EXPECT_FLOAT_EQ(scratchA(3), 200.0f);
    // The new pointer is itself written back, so the calculation goes on with the object at 200.
    EXPECT_EQ(rs.sim.fmptr.i(3), 200);
}

TEST_F(Functions, SchedulesNamedAndThroughObjects) {
    // Object at 100 holds in word 45 the schedule pointer of schedule 2
    // (the word before its day-pointer word).
    rs.aa.setI(100 + 45, static_cast<std::int32_t>(scheduleTable + 13 + 11));
    rs.sim.fmptr.setI(3, 100);
    // OCC is found by its name and LT through the pointer in the object, which holds 324, the word
    // before the day pointer of schedule 2 at 325. Since A is taken before OCC is assigned, one
    // run shows both the load and the store of a schedule value.
    compile(
        "FUNCTION F\n"
        "SCHEDULE OCC = 'OCC-SCH'\n"
        "SCHEDULE LT = OBJECT(3, 45)\n"
        "CALC A = SCRATCHA(1)\n"
        "CALC B = SCRATCHA(2)\n"
        "A = OCC\n"
        "B = LT\n"
        "OCC = 0.5\n"
        "END\n");
    ASSERT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 105.0f);  // schedule 1 at schedule hour 5
    EXPECT_FLOAT_EQ(scratchA(2), 205.0f);  // schedule 2 at hour 5
    EXPECT_FLOAT_EQ(rs.aa.r(400 + 5), 0.5f);  // the hour's value written back
}

// Loading still has to succeed with an unresolved schedule name, since compile asserts status 0.
// The only trace is a message in the listing.
TEST_F(Functions, UnknownScheduleAndFunctionNames) {
    compile("FUNCTION F\nSCHEDULE S = 'NOPE'\nX = S\nEND\n");
    const std::string l = listingText();
    EXPECT_NE(l.find(" ***ERROR***---- IN FUNCTION =F                ----  SCHEDULE NAMED NOPE            "
                     "  NOT FOUND IN SIMULATION INPUT"),
              std::string::npos)
        << l;
    // The FUNCTION stays usable; the unresolved variable reads nothing.
    EXPECT_EQ(run(), 0);
    // These three words, and a name of zero words, stand for no FUNCTION and give pointer 0.
    EXPECT_EQ(pointerOf("NONE"), 0);
    EXPECT_EQ(pointerOf("NULL"), 0);
    EXPECT_EQ(pointerOf("NO"), 0);
    Word zero[4] = {};
    EXPECT_EQ(FNATT(rs, zero), 0);
    // Counted after the lookups above, so that any growth comes from GHOST alone.
    const std::size_t before = fx.listing().size();
    EXPECT_EQ(pointerOf("GHOST"), 0);
    const auto after = fx.listing();
    EXPECT_GT(after.size(), before);
    EXPECT_EQ(after.back(), " ***ERROR***---- FUNCTION=GHOST             NOT DEFINED IN INPUT");
}

// The empty FUNCTION A is there to be counted: word 17 holds the number of FUNCTIONs read, here 2.
// Word 18 is the random seed, which starts at 0.5 and takes on each number drawn, so the sequence
// is the same in every run.
TEST_F(Functions, FptrsAndRandom) {
    compile("FUNCTION A\nEND\nFUNCTION F\nCALC R = SCRATCHA(1)\nR = RANDOM()\nEND\n");
    EXPECT_EQ(rs.sim.fptrs.i(17), 2);
    EXPECT_FLOAT_EQ(rs.sim.fptrs.r(18), 0.5f);
    EXPECT_EQ(rs.sim.fptrs.i(16), 1000);  // the FUNCTION area starts at the top
    ASSERT_EQ(run(), 0);
    // x = int(0.5 x 566927) = 283463; (3612 x + 5701) mod 566927 = 3895;
    // seed = 3895.5 x 1.7638955E-6.
    EXPECT_NEAR(scratchA(1), 3895.5 * 1.7638955E-6, 1e-9);
    EXPECT_FLOAT_EQ(rs.sim.fptrs.r(18), scratchA(1));
    EXPECT_FLOAT_EQ(rs.sim.fptrs.r(19), 1.0f);  // the hook code
    // The remainder lies in 0 ... 566926, and the added 0.5 keeps the result off both ends: the
    // smallest value is about 0.00000088 and the largest about 0.9999991.
    for (int k = 0; k < 200; ++k) {
        ASSERT_EQ(run(), 0);
        EXPECT_GT(scratchA(1), 0.0f);
        EXPECT_LT(scratchA(1), 1.0f);
    }
}

// Offsets count from the variable itself, so with X at word 1, ELEMENT(X, 1) reads word 2 and
// IELEMENT(X, 3) reads word 4 as an integer: 6.5 + 41 = 47.5. The stores go to word 3 of record A
// and word 2 of record C, where 9.9 is cut to 9.
TEST_F(Functions, ElementsOfCalculationVariables) {
    rs.xfc.scratchA.setR(2, 6.5f);
    rs.xfc.scratchA.setI(4, 41);
    compile(
        "FUNCTION F\n"
        "CALC X = SCRATCHA(1)\n"
        "CALC Y = SCRATCHC(1)\n"
        "Y = ELEMENT(X, 1) + IELEMENT(X, 3)\n"   // element 0 is X itself
        "CALL SETELEMENT(X, 2, 7.25)\n"
        "CALL SETIELEMENT(Y, 1, 9.9)\n"
        "END\n");
    ASSERT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(rs.xfc.scratchC.r(1), 47.5f);
    EXPECT_FLOAT_EQ(scratchA(3), 7.25f);
    EXPECT_EQ(rs.xfc.scratchC.i(2), 9);
    // Past the end of the record: an error with the record's name.
    compile("FUNCTION G\nCALC X = SCRATCHA(1)\nLOCAL Y\nY = ELEMENT(X, 4)\nEND\n");
    EXPECT_EQ(run("G"), wctrl::kErrors);
    expectError("word 5 is outside record 50 (scratch record A, words 1 ... 4)");
}

// Two reasons for refusing a record: FILES exists but may not be changed, and BEPS has no storage
// until the program binds some. The first error concerns the assignment to U, and the unit number
// has to be intact afterwards.
TEST_F(Functions, RecordsReadOnlyAndUnbound) {
    compile("FUNCTION F\nCALC U = FILES(11) INTEGER\nCALC S = SCRATCHA(1)\nS = U\nU = 1\nEND\n");
    EXPECT_EQ(run(), wctrl::kErrors);
    expectError("record 21 (FILES) is read-only to a FUNCTION");
    EXPECT_EQ(rs.unitOf(files::kListing), 16);
    compile("FUNCTION G\nCALC B = BEPS(1)\nLOCAL X\nX = B\nEND\n");
    EXPECT_EQ(run("G"), wctrl::kErrors);
    expectError("record 2 (BEPS) is not available in this program");
    // Once the program binds the record, the FUNCTION reaches it.
    std::array<Word, 10> beps{};
    beps[0].setR(1234.0f);
    // The binding works on this array itself and not on a copy, as the value stored in beps[0]
    // shows. The array therefore has to outlive every run that uses it.
    bindFunctionRecord(rs, 2, beps.data(), 10);
    compile("FUNCTION H\nCALC B = BEPS(1)\nCALC S = SCRATCHA(1)\nS = B\nB = 1\nEND\n");
    EXPECT_EQ(run("H"), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 1234.0f);
    EXPECT_FLOAT_EQ(beps[0].r(), 1.0f);
}

// The unformatted unit is written, rewound and read back within one run, giving B = 1.5 and S =
// 2.5. The formatted unit is checked through its file, and PRINT through the listing.
TEST_F(Functions, OwnUnitsAndTheListing) {
    compile(
        "FUNCTION F\n"
        "LOCAL A = 1.5, B\n"
        "CALC S = SCRATCHA(1)\n"
        "WRITE (60, '(2F6.2)') A, A * 2\n"
        "WRITE (61) A, 2.5\n"
        "REWIND 61\n"
        "READ (61) B, S\n"
        "PRINT '(1X,''A='',F5.2)', A\n"
        "END\n");
    ASSERT_EQ(run(), 0) << listingText();
    EXPECT_FLOAT_EQ(scratchA(1), 2.5f);
    // Closed first, so that the whole file is on disk before it is read.
    rs.io.close(60);
    EXPECT_EQ(test::slurp(fx.dir / "fort.60"), "  1.50  3.00\r\n");
    const auto l = fx.listing();
    EXPECT_EQ(l.back(), " A= 1.50");
}

TEST_F(Functions, EngineUnitsAreRefused) {
    // Hand-assembled: the compiler refuses these units before the engine does.
    struct UnitCase {
        int opcode, unit;
        const char* says;
    };
    // The cases cover selecting, rewinding and ending a file, on the listing, on units below and
    // above those a FUNCTION may use, and on unit 17. The messages differ because the listing is
    // named as such.
    const UnitCase cases[] = {
        {fr::op::kUnit, 1, "unit 1 is not one a FUNCTION may use"},
        {fr::op::kRewind, 16, "REWIND on the listing (unit 16) is not allowed"},
        {fr::op::kEndFile, 16, "END FILE on the listing (unit 16) is not allowed"},
        {fr::op::kRewind, 17, "REWIND on unit 17 is not allowed"},
        {fr::op::kEndFile, 7, "END FILE on unit 7 is not allowed"},
        {fr::op::kEndFile, 100, "END FILE on unit 100 is not allowed"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.says);
        Asm a;
        a.name = "U";
        // The line instruction comes first because the error report takes its source line from it.
        a.op(fr::op::kLine, 1).op(c.opcode, c.unit).op(fr::op::kEnd);
        load({a.words()});
        EXPECT_EQ(run("U"), wctrl::kErrors);
        expectError(c.says, 1);
    }
    // Unformatted writes and reads of the listing are refused too.
    Asm a;
    a.name = "L";
    const int v = a.local(1.0f);
    // No unit is selected before the write, and the expected message shows that it then goes to
    // the listing. The operand 0 means that there is no FORMAT.
    a.op(fr::op::kLine, 2).op(fr::op::kArg, v).op(fr::op::kWrite, 0).op(fr::op::kEnd);
    load({a.words()});
    EXPECT_EQ(run("L"), wctrl::kErrors);
    expectError("WRITE without a FORMAT on the listing (unit 16) is not allowed", 2);
    // A unit the engine has open is not the FUNCTION's even in its range.
    fortio::OpenOptions o;
    o.file = (fx.dir / "engine.bin").string();
    o.status = fortio::Status::Replace;
    // Opened by the test directly, as the engine would do it, and not through a FUNCTION. That
    // alone is enough for the REWIND to be refused.
    rs.io.open(70, o);
    Asm b;
    b.name = "E";
    b.op(fr::op::kLine, 1).op(fr::op::kRewind, 70).op(fr::op::kEnd);
    load({b.words()});
    EXPECT_EQ(run("E"), wctrl::kErrors);
    expectError("REWIND on unit 70 is not allowed: the engine uses that unit", 1);
}

TEST_F(Functions, FormattedReadOfAUserFileAndEndOfFile) {
    {
        std::FILE* f = std::fopen((fx.dir / "fort.61").string().c_str(), "wb");
        std::fputs("  1.5 -2.25\r\n", f);
        std::fclose(f);
    }
    compile(
        "FUNCTION F\n"
        "CALC A = SCRATCHA(1)\nCALC B = SCRATCHA(2)\nCALC H = TIME(4) INTEGER\nCALC S = SCRATCHA(3)\n"
        "READ (61, '(F5.1,F6.2)') A, B\n"
        "S = H\n"
        "READ (61, '(F5.1)') A\n"
        "END\n");
    EXPECT_EQ(run(), wctrl::kErrors);
    expectError("end of file on unit 61", 8);
    EXPECT_FLOAT_EQ(scratchA(1), 0.0f);  // nothing written back after the error
    // Without the second READ the values arrive.
    compile("FUNCTION G\nCALC A = SCRATCHA(1)\nCALC B = SCRATCHA(2)\nCALC H = TIME(4) INTEGER\nCALC S = SCRATCHA(3)\n"
            "REWIND 61\nREAD (61, '(F5.1,F6.2)') A, B\nS = H\nEND\n");
    // The REWIND in G returns to the only record, which F has already read past.
    ASSERT_EQ(run("G"), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 1.5f);
    EXPECT_FLOAT_EQ(scratchA(2), -2.25f);
    EXPECT_FLOAT_EQ(scratchA(3), 5.0f);  // the schedule hour of TIME
}

// Each FUNCTION tries to add 1 to a word the engine relies on. The run helper sets the status to 0
// beforehand, so the error status belongs to the case at hand.
TEST_F(Functions, EngineBookkeepingRecordsAreReadOnly) {
    const char* records[] = {"FILES(1)", "FPTRS(16)", "IAX(1)", "INTS(2)"};
    for (const char* r : records) {
        SCOPED_TRACE(r);
        compile(std::string("FUNCTION F\nCALC U = ") + r + " INTEGER\nU = U + 1\nEND\n");
        EXPECT_EQ(run(), wctrl::kErrors);
        expectError("is read-only to a FUNCTION");
    }
    // INTS word 2 was the target of the last case and would be 2 if the store had gone through.
    EXPECT_EQ(rs.sim.ints.i(2), 1);
}

// STOP is reported with its own listing line and the error status, but control returns to the
// caller. As after an error, the assignment S = 3 is dropped.
TEST_F(Functions, StopEndsTheRunNotTheProcess) {
    compile("FUNCTION F\nCALC S = SCRATCHA(1)\nS = 3\nSTOP\nEND\n");
    EXPECT_EQ(run(), wctrl::kErrors);
    const auto l = fx.listing();
    EXPECT_EQ(l.back(), "0**** FUNCTION **** STOP **** AT FUNCTION=F                LINE=    4");
    EXPECT_FLOAT_EQ(scratchA(1), 0.0f);  // no write-back
}

TEST_F(Functions, InstructionLevelEdgeCases) {
    // Opcode 24 with a positive operand ends the statement without a call:
    // the 7 pushed before it is gone, so X = 2.
    {
        // The opcodes used below: 25 sets the source line, 20 pushes a value, 21 adds one to the
        // argument list, 19 stores, 34 jumps, 24 with a negative operand calls a built-in
        // function, and 26 ends the FUNCTION.
        Asm a;
        a.name = "P";
        // Flag 2 with the scratch record and a word number binds the variable to a calculation
        // word, here word 1 of record A.
        const int x = a.entry({2, fr::access::kCalculation, 1, 1, fr::kScratchA, 1});
        const int c7 = a.local(7.0f), c2 = a.local(2.0f);
        a.op(25, 1).op(20, c7).op(24, 5).op(20, c2).op(19, x).op(26);
        load({a.words()});
        ASSERT_EQ(run("P"), 0);
        EXPECT_FLOAT_EQ(scratchA(1), 2.0f);
    }
    struct Case {
        const char* says;
        std::vector<std::pair<int, int>> code;
    };
    // The limits in the messages follow from the set-up: three instructions make 1 ... 3 the valid
    // jump targets, and the single local makes 1 ... 1 the valid values. Both codes without a 26
    // test the ways of never ending: running off the end, and jumping back to instruction 1 until
    // the default limit stops it.
    const Case cases[] = {
        {"unknown built-in function 0", {{25, 1}, {24, 0}, {26, 0}}},
        {"unknown built-in function 30", {{25, 1}, {24, -30}, {26, 0}}},
        {"built-in function 10 needs 2 arguments, the list holds 1", {{25, 1}, {21, 1}, {24, -10}, {26, 0}}},
        {"jump to instruction 99 outside the code (1 ... 3)", {{25, 1}, {34, 99}, {26, 0}}},
        {"jump to instruction 0 outside the code", {{25, 1}, {34, 0}, {26, 0}}},
        {"evaluation stack is empty", {{25, 1}, {1, 0}, {26, 0}}},
        {"evaluation stack is empty", {{25, 1}, {23, 1}, {26, 0}}},
        {"value 9 is outside the value area (1 ... 1)", {{25, 1}, {20, 9}, {26, 0}}},
        {"ran past the end of its code", {{25, 1}, {20, 1}}},
        {"PWL(,) first arg must be TABLE", {{25, 1}, {21, 1}, {21, 1}, {24, -13}, {26, 0}}},
        {"more than 20000000 instructions", {{25, 1}, {34, 1}}},
        {"FORMAT text at 5 is outside the text area", {{25, 1}, {29, 5}, {26, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Asm a;
        a.name = "Q";
        // Gives the cases one valid value, so that operand 1 is good and 9 is not.
        a.local(1.0f);
        for (auto [op, operand] : c.code) a.op(op, operand);
        load({a.words()});
        EXPECT_EQ(run("Q"), wctrl::kErrors);
        expectError(c.says, 1);
    }
    // A lowered instruction limit stops the same loop sooner.
    {
        rs.xfc.instructionLimit = 1000;
        Asm loop;
        loop.name = "L";
        loop.local(1.0f);
        loop.op(25, 1).op(34, 1);
        load({loop.words()});
        EXPECT_EQ(run("L"), wctrl::kErrors);
        expectError("more than 1000 instructions", 1);
        // The same run is used further on, so the default limit has to be restored.
        rs.xfc.instructionLimit = kFunctionInstructionLimit;
    }
    // Stack overflow: 300 pushes in one statement.
    Asm a;
    a.name = "S";
    a.local(1.0f);
    a.op(25, 1);
    // Nothing takes values off between the pushes, so the stack only grows.
    for (int k = 0; k < 300; ++k) a.op(20, 1);
    a.op(26);
    load({a.words()});
    EXPECT_EQ(run("S"), wctrl::kErrors);
    expectError("evaluation stack overflow", 1);
    // Opcodes above 41 jump like 23; 30-33, 35, 36 do nothing; 0 adds.
    Asm j;
    j.name = "J";
    const int x = j.entry({2, fr::access::kCalculation, 1, 1, fr::kScratchA, 1});
    const int y = j.entry({2, fr::access::kCalculation, 1, 1, fr::kScratchA, 2});
    const int zero = j.local(0.0f), one = j.local(1.0f);
    // The pushed 0 counts as false, so opcode 42 jumps to instruction 6 and Y is not assigned.
    // Later a single push is followed by opcode 0 with an operand: that operand names the second
    // addend, which gives 1 + 1.
    j.op(25, 1).op(20, zero).op(42, 6).op(20, one).op(19, y)       // 1-5: 3 jumps over Y = 1
        .op(30).op(31).op(32).op(33).op(35).op(36)                 // 6-11
        .op(25, 2).op(20, one).op(0, one).op(19, x).op(26);        // 12-16: X = 1 + 1
    load({j.words()});
    ASSERT_EQ(run("J"), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 2.0f);
    EXPECT_FLOAT_EQ(scratchA(2), 0.0f);
}

// On the HVAC side variables are neither loaded nor stored, so X leaves record A untouched
// although the FUNCTION assigns it. SETWORK acts directly on the work array and does get through,
// which is why the curve checks use it.
TEST_F(Functions, HvacSideTransfersNothing) {
    compile(
        "FUNCTION F\n"
        "CALC X = SCRATCHA(1)\n"
        "CALC Y = SCRATCHA(2)\n"
        "LOCAL KEEP\n"
        "KEEP = KEEP + 1\n"
        "X = KEEP + ELEMENT(Y, 3)\n"
        "END\n");
    rs.xfc.scratchA.setR(4, 9.0f);
    ASSERT_EQ(run("F", true), 0);
    ASSERT_EQ(run("F", true), 0);
    EXPECT_FLOAT_EQ(scratchA(1), 0.0f);
    FIACCS(rs, 1, 3);
    EXPECT_FLOAT_EQ(rs.xfc.fiaccsScratch, 3.0f);  // the access routine only keeps the offset
    // Without a curve routine in place a call is an error also on the HVAC side, but a different
    // one from the LOADS side, where the first argument is rejected for not being a TABLE.
    compile("FUNCTION C\nCALC Z = SCRATCHA(1)\nZ = CURVE(1, 2, 3)\nEND\n");
    EXPECT_EQ(run("C", true), wctrl::kErrors);
    expectError("performance curves are not available");
    rs.setStatus(0);
    rs.xfc.curve = [](RunState&, std::int32_t n, float x, float y) { return static_cast<float>(n) * 100 + x + y / 10; };
    compile("FUNCTION D\nLOCAL Z\nCALL SETWORK(5, CURVE(1, 2, 2.95))\nEND\n");
    ASSERT_EQ(run("D", true), 0);
    EXPECT_FLOAT_EQ(rs.aa.r(5), 301.2f);
}

TEST_F(Functions, HvacCurveThroughTheAirSide) {
    // Two curve records from word 700: a linear curve z = 2 + 0.5 x on
    // 0 ... 10 and a bi-linear z = 1 + 0.25 x - 0.5 y.
    const std::int32_t first = 700, length = curve::kMinimumLength;
    // Fills one record with z = c1 + c2 x + c4 y. Only x gets limits, 0 ... 10; those of y and z
    // are marked as unset, so they cannot hold a result back.
    auto curveRecord = [&](std::int32_t j, const char* name, int nvar, float c1, float c2, float c4) {
        rs.aa.setTxt(j, curve::kNameWords, name);
        rs.aa.setI(j + curve::kForm, 1);
        rs.aa.setI(j + curve::kVariables, nvar);
        for (int k : {curve::kYMin, curve::kYMax, curve::kZMin, curve::kZMax}) rs.aa.setR(j + k, curve::kUnset);
        rs.aa.setR(j + curve::kXMin, 0.0f);
        rs.aa.setR(j + curve::kXMax, 10.0f);
        rs.aa.setR(j + curve::coefficient(1), c1);
        rs.aa.setR(j + curve::coefficient(2), c2);
        rs.aa.setR(j + curve::coefficient(4), c4);
    };
    curveRecord(first, "LIN", 1, 2.0f, 0.5f, 0.0f);
    curveRecord(first + length, "BILIN", 2, 1.0f, 0.25f, -0.5f);
    // The number of curves, the first record and the record length locate them: curve 2 starts at
    // 700 plus one length.
    rs.sys.ptrsys.setI(ptrsys::kCurves, 2);
    rs.sys.ptrsys.setI(ptrsys::kFirstCurve, first);
    rs.sys.ptrsys.setI(ptrsys::kCurveLength, length);
    // Called once both records and the pointer words are in place. In the test above, where it is
    // not called, CURVE has no curves to work with.
    CURVES(rs, 201);
    compile("FUNCTION D\nLOCAL Z\nCALL SETWORK(5, CURVE(4, 0, 1))\nCALL SETWORK(6, CURVE(2, 3, 2))\n"
            "CALL SETWORK(7, CURVE(12, 0, 1))\nCALL SETWORK(8, CURVE(5, 5, 0))\nEND\n");
    // The four calls work out as 2 + 0.5 x 4 = 4, 1 + 0.25 x 2 - 0.5 x 3 = 0, 2 + 0.5 x 10 = 7
    // with x held at its maximum, and 1 for curve number 0.
    ASSERT_EQ(run("D", true), 0);
    EXPECT_FLOAT_EQ(rs.aa.r(5), 4.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(6), 0.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(7), 7.0f);  // held at X maximum 10
    EXPECT_FLOAT_EQ(rs.aa.r(8), 1.0f);  // curve number 0: no curve
    // Set by the one call with x = 12; the other call of this curve, with x = 4, is within the
    // limits.
    EXPECT_EQ(rs.aa.i(first + curve::kXOutOfRange), 1);
    // A curve number beyond the curves read is an error of the run.
    compile("FUNCTION E\nLOCAL Z\nCALL SETWORK(5, CURVE(1, 0, 3))\nEND\n");
    EXPECT_EQ(run("E", true), wctrl::kErrors);
    expectError("curve number");
}

// The heat-pump unit's hook (FNSYS word 41) runs on every call, also
// without a heating load: a load of -0.5 is none, the unit gives no heat,
// input or supplemental heat, and the FUNCTION still runs (it marks work
// word 5) and hands the unit's results back unchanged.
TEST_F(Functions, TheHeatPumpUnitsHookRunsWithoutAHeatingLoad) {
    compile("FUNCTION HP\nLOCAL Z\nCALL SETWORK(5, 7)\nEND\n");
    // Runs the unit with and without the hook and expects the same results, so the only difference
    // left is the mark in work word 5. A hook pointer of 0 means none.
    for (bool hooked : {false, true}) {
        rs.aa.setR(5, 0.0f);
        rs.sys.fnsys.setI(hp::kHook, hooked ? pointerOf("HP") : 0);
        // Both start away from zero, so the zeros checked below must have been set by the unit.
        float elec = 3.0f, supp = -4.0f;
        rs.setStatus(0);
        ASSERT_EQ(runGuarded(rs, [&] { HPUNIT(rs, -0.5f, -36000.0f, 1.0f, 1.0f, elec, supp, 1.0f); }), 0);
        EXPECT_FLOAT_EQ(rs.aa.r(5), hooked ? 7.0f : 0.0f) << hooked;
        EXPECT_EQ(elec, 0.0f) << hooked;
        EXPECT_EQ(supp, 0.0f) << hooked;
        EXPECT_EQ(rs.sys.systd.r(hp::systd::kHPCap), 0.0f) << hooked;
    }
}

TEST_F(Functions, DamagedStandardFile) {
    // Length word and record disagree.
    Asm a;
    auto w = a.words();
    // Index 4 is word 5, the length the record states for itself. The pair written in front of it
    // still gives the true count, so the two disagree by 3.
    w[4] += 3;
    const auto path = fx.dir / "BAD.STD";
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    // Captures f by reference, so the same helper writes to the second file after f is reopened
    // below.
    auto rec = [&](const std::vector<std::int32_t>& r) {
        const std::uint32_t n = static_cast<std::uint32_t>(r.size() * 4);
        std::fwrite(&n, 4, 1, f);
        std::fwrite(r.data(), 4, r.size(), f);
        std::fwrite(&n, 4, 1, f);
    };
    rec({1, static_cast<std::int32_t>(w.size())});
    rec(w);
    std::fclose(f);
    openStandard(path);
    EXPECT_EQ(runGuarded(rs, [&] { FREAD(rs, scheduleTable, nsched); }), wctrl::kErrors);
    EXPECT_NE(listingText().find("FUNCTION record 1 of the standard file"), std::string::npos);
    // A file that ends inside the block: the end-of-file message names the file.
    rs.setStatus(0);
    f = std::fopen(path.string().c_str(), "wb");
    // Announces a record of 40 words that never follows, so the next read meets the end of the
    // file.
    rec({1, 40});
    std::fclose(f);
    openStandard(path);
    EXPECT_EQ(runGuarded(rs, [&] { FREAD(rs, scheduleTable, nsched); }), wctrl::kErrors);
    EXPECT_NE(listingText().find("BAD.STD"), std::string::npos);
    // A pointer that is not a FUNCTION record is refused.
    rs.setStatus(0);
    // Word 12 belongs to the calculation data; the FUNCTION area starts only above word 1000.
    EXPECT_EQ(runGuarded(rs, [&] { FINTL(rs, 12, 0.0f); }), wctrl::kErrors);
}

}  // namespace
}  // namespace engine
