// Work-array and record services, and the three ways a run ends on a fault:
// work-array exhaustion, a bad pointer and an end of file.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/messages.h"
#include "engine/services.h"
#include "engine/workarray.h"
#include "platform/msgbox.h"
#include "test_util.h"

using namespace engine;
using engine::test::RunFixture;

namespace {
// The tag line that MSGSIM writes for -1, which comes before the text of each programming error
// below.
const std::string kErrorLine = "0 ***ERROR***" + std::string(68, '*');

// Listing records after the message page head (5 records for program 0).
std::vector<std::string> afterHead(const std::vector<std::string>& l) {
    // A listing of five records or fewer gives an empty result, so a test that expects lines fails
    // on its size check instead of reading outside the vector.
    return l.size() > 5 ? std::vector<std::string>(l.begin() + 5, l.end()) : std::vector<std::string>{};
}
}  // namespace

TEST(Words, TypeReinterpretation) {
    Word w = Word::fromR(1.0f);
    // 1.0 has sign 0, a stored exponent of 127 and no fraction bits, which is 0x3f800000. Both
    // functions keep the bits and change only how they are read, with no conversion of the value.
    EXPECT_EQ(ITYPLS(w), 0x3f800000);
    EXPECT_EQ(TYPLS(Word::fromI(0x40490fdb)), 3.14159274101257324f);
    Word t[4];
    setText(t, 4, "SPACE-1");
    // The seven characters are filled with blanks to the 16 that four words hold.
    EXPECT_EQ(textOf(t, 4), "SPACE-1         ");
    EXPECT_EQ(t[0].txt(), "SPAC");
}

TEST(Getaa, TakesZeroedWordsAndRaisesTop) {
    RunState rs(1000);
    // Word 5 is made non-zero first; only then does the zero found later prove that GETAA clears
    // what it hands out.
    rs.aa.setI(5, 99);
    GETAA(rs, 0);
    GETAA(rs, -3);
    EXPECT_EQ(rs.sim.iax.i(iax::kTop), 0);
    EXPECT_EQ(rs.sim.iax.i(iax::kHighWater), 0) << "n <= 0 does not even check";
    // The top is the last word in use, so a block of n words taken now lies at p + 1 to p + n. The
    // caller has to save the top before the call.
    const std::int32_t p = rs.sim.iax.i(iax::kTop);
    GETAA(rs, 10);
    EXPECT_EQ(rs.sim.iax.i(iax::kTop), 10);
    EXPECT_EQ(rs.aa.i(p + 5), 0);
    // The check adds a reserve of 10 words to the request, 0 + 10 + 10 = 20, while the top itself
    // moves by 10 only.
    EXPECT_EQ(rs.sim.iax.i(iax::kHighWater), 20);
}

TEST(Getaa, ExhaustionEndsTheRunNotTheProcess) {
    RunFixture f(1000);
    platform::ScopedMessageBoxCapture cap;
    GETAA(f.rs, 900);
    // The last word of the store serves as a marker: it would be zeroed if the block were cleared
    // before the check.
    f.rs.aa.setI(1000, 123);
    // 900 + 100 + 10 >= 1000: refused before any word is written.
    EXPECT_EQ(runGuarded(f.rs, [&] { GETAA(f.rs, 100); }), 1);
    EXPECT_EQ(f.rs.sim.iax.i(iax::kTop), 900);
    EXPECT_EQ(f.rs.aa.i(1000), 123);
    auto l = f.listing();
    // The capacity message is written without a page head, so these five records are the whole
    // listing.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[2], " EXCEEDED STORAGE CAPACITY OF     1000 WORDS.");
    EXPECT_EQ(cap.requests().size(), 1u);
}

TEST(Getaa, FullCapacityStoreIsTwentyMillionWords) {
    RunState rs;
    EXPECT_EQ(rs.aa.capacity(), 20'000'000);
    EXPECT_EQ(rs.sim.iax.i(iax::kCapacity), 20'000'000);
    EXPECT_EQ(rs.sim.iax.i(iax::kLimit), 20'000'000);
    platform::ScopedMessageBoxCapture cap;
    // 19,999,990 + 10 reaches the limit of 20,000,000 and is refused; one word less stops at
    // 19,999,999 and passes. The status is set back to 0 before the second call, so that the 1
    // left by the refusal cannot be taken for its result.
    EXPECT_EQ(runGuarded(rs, [&] { GETAA(rs, 19'999'990); }), 1);
    EXPECT_EQ(runGuarded(rs, [&] { rs.setStatus(0); GETAA(rs, 19'999'989); }), 0);
    rs.aa.setI(19'999'989, 5);
    EXPECT_EQ(rs.aa.i(19'999'989), 5);
}

TEST(Getbuf, PlacesBlockAtPointerAndTopFollows) {
    RunState rs(1000);
    GETAA(rs, 50);
    for (int k = 1; k <= 50; ++k) rs.aa.setI(k, k);
    // The pointer names the word before the block and is changed by the call: the block takes
    // words 21 to 25 and the pointer ends at 25. The top follows it even downwards, here from 50
    // to 25, which gives up the words above without clearing them.
    std::int32_t ip = 20;
    GETBUF(rs, 5, ip);
    EXPECT_EQ(ip, 25);
    EXPECT_EQ(rs.sim.iax.i(iax::kTop), 25);
    EXPECT_EQ(rs.aa.i(20), 20);
    for (int k = 21; k <= 25; ++k) EXPECT_EQ(rs.aa.i(k), 0);
    EXPECT_EQ(rs.aa.i(26), 26);
}

TEST(Zeroaa, ClearsInclusiveRange) {
    RunState rs(100);
    for (int k = 1; k <= 100; ++k) rs.aa.setI(k, -1);
    ZEROAA(rs, 7, 7);
    EXPECT_EQ(rs.aa.i(6), -1);
    EXPECT_EQ(rs.aa.i(7), 0);
    EXPECT_EQ(rs.aa.i(8), -1);
    ZEROAA(rs, 10, 20);
    EXPECT_EQ(rs.aa.i(9), -1);
    EXPECT_EQ(rs.aa.i(10), 0);
    EXPECT_EQ(rs.aa.i(20), 0);
    EXPECT_EQ(rs.aa.i(21), -1);
}

TEST(Zeroaa, NegativeRangeIsAProgrammingErrorWithItsMessage) {
    RunFixture f(100);
    platform::ScopedMessageBoxCapture cap;
    f.rs.aa.setI(5, 9);
    // An end just one below the start already counts as a negative range. Nothing is cleared, and
    // the run ends with a listing text and a box.
    EXPECT_EQ(runGuarded(f.rs, [&] { ZEROAA(f.rs, 6, 5); }), 1);
    EXPECT_EQ(f.rs.aa.i(5), 9);
    EXPECT_EQ(afterHead(f.listing()),
              (std::vector<std::string>{kErrorLine, std::string(14, ' ') + "Programmer error:  ZeroAA has negative range"}));
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Programmer error using ZeroAA -\n\r\n\rContact Kelvo Support");
    EXPECT_EQ(cap.requests()[0].caption, "HVAC Simulation Errors");
}

// Each case steps outside a store in its own way: above 100, at 0, below 0, or beyond the last
// word of a record. All of them must end in the same kind of message and status 1 instead of
// touching other memory.
TEST(BadPointer, EndsTheRunWithItsMessage) {
    RunFixture f(100);
    struct C { const char* what; std::function<void(RunState&)> body; };
    const std::vector<C> cases = {
        {"read past the end", [](RunState& rs) { (void)rs.aa.i(101); }},
        {"write at zero", [](RunState& rs) { rs.aa.setR(0, 1.0f); }},
        {"clear past the end", [](RunState& rs) { ZEROAA(rs, 90, 101); }},
        {"copy from a negative index", [](RunState& rs) { MOVEN(rs, -5, 10, 3); }},
        {"record word outside its record", [](RunState& rs) { rs.sim.ctrl.setI(39, 1); }},
        {"buffer below zero", [](RunState& rs) { std::int32_t ip = -1; GETBUF(rs, 2, ip); }},
    };
    for (const auto& c : cases) {
        f.rs.setStatus(0);
        // With the count back at 0 the next message writes the page head again, which afterHead
        // relies on when it drops five records.
        f.rs.sim.ctrl.setI(ctrl::kMessageCount, 0);
        EXPECT_EQ(runGuarded(f.rs, [&] { c.body(f.rs); }), 1) << c.what;
        auto l = afterHead(f.listing());
        ASSERT_EQ(l.size(), 2u) << c.what;
        EXPECT_EQ(l[0], kErrorLine);
        // rfind with position 0 tests whether the line starts with this text; what follows differs
        // from case to case.
        EXPECT_EQ(l[1].rfind(std::string(14, ' ') + "Programmer error:  bad pointer: ", 0), 0u) << l[1];
        // The unit is closed before its file is removed, because Windows normally refuses to
        // delete an open file. The new listing then holds the lines of one case only.
        f.rs.io.close(f.rs.unitOf(files::kListing));
        std::filesystem::remove(f.dir / "R.SIM");
        f.reopenListing();
    }
    EXPECT_EQ(f.rs.aa.i(100), 0);
}

TEST(Filln, FillsAndIgnoresNonPositiveCounts) {
    RunState rs(100);
    // The arguments are the value, the first word and a count, not a last word: 10 and 3 fill
    // words 10 to 12.
    FILLN(rs, Word::fromR(2.5f), 10, 3);
    EXPECT_EQ(rs.aa.r(9), 0.0f);
    EXPECT_EQ(rs.aa.r(10), 2.5f);
    EXPECT_EQ(rs.aa.r(12), 2.5f);
    EXPECT_EQ(rs.aa.r(13), 0.0f);
    FILLN(rs, Word::fromR(9.0f), 10, 0);
    FILLN(rs, Word::fromR(9.0f), 10, -4);
    EXPECT_EQ(rs.aa.r(10), 2.5f);
}

TEST(Moven, OverlappingCopyGoesForward) {
    RunState rs(100);
    for (int k = 1; k <= 5; ++k) rs.aa.setI(k, k);
    // Destination starts inside the source: each copy sees the word just copied.
    MOVEN(rs, 1, 2, 4);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(rs.aa.i(k), 1) << k;
    for (int k = 1; k <= 5; ++k) rs.aa.setI(k, k);
    // Moving down by one word is harmless when going forward, since each source word is read
    // before it is overwritten. A copy that protects overlapping ranges would fail the first half
    // of this test, giving 1 1 2 3 4.
    MOVEN(rs, 2, 1, 4);
    EXPECT_EQ(rs.aa.i(1), 2);
    EXPECT_EQ(rs.aa.i(4), 5);
    MOVEN(rs, 1, 50, 0);
    EXPECT_EQ(rs.aa.i(50), 0);
}

TEST(Zeroblock, ClearsExplicitRangeWhateverTheWordsHold) {
    Block<10> b;
    for (int k = 1; k <= 10; ++k) b.setI(k, static_cast<std::int32_t>(0xFA0A1F01u));
    ZEROBLOCK(b, 3, 8);
    EXPECT_NE(b.i(2), 0);
    for (int k = 3; k <= 8; ++k) EXPECT_EQ(b.i(k), 0);
    EXPECT_NE(b.i(9), 0);
    ZEROBLOCK(b);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(b.i(k), 0);
}

// The last argument is the direction: 0 multiplies by the factor of the unit type, any other value
// used here, 1 or 7, divides. The value -66666 marks a missing number and passes through unchanged
// both ways.
TEST(Kdiv, ConversionsByUnitType) {
    RunState rs(100);
    auto& u = rs.sim.unitt;
    u.setR(5, 0.3048f);
    u.setR(8, 0.5555556f);
    u.setR(108, 100.0f);
    u.setR(1, 7.0f);
    Word v[3] = {Word::fromR(10.0f), Word::fromR(-66666.0f), Word::fromR(-3.0f)};
    KDIV(rs, v, 5, 3, 0);
    EXPECT_FLOAT_EQ(v[0].r(), 3.048f);
    EXPECT_EQ(v[1].r(), -66666.0f);
    EXPECT_FLOAT_EQ(v[2].r(), -0.9144f);
    KDIV(rs, v, 5, 3, 1);
    EXPECT_FLOAT_EQ(v[0].r(), 10.0f);
    EXPECT_EQ(v[1].r(), -66666.0f);
    // Type 8 also shifts by 32: (212 - 32) x 0.5555556 = 100, and back 100 / 0.5555556 + 32 = 212.
    Word t[2] = {Word::fromR(212.0f), Word::fromR(-66666.0f)};
    KDIV(rs, t, 8, 2, 0);
    EXPECT_NEAR(t[0].r(), 100.0f, 1e-4);
    EXPECT_EQ(t[1].r(), -66666.0f);
    KDIV(rs, t, 8, 2, 1);
    EXPECT_NEAR(t[0].r(), 212.0f, 1e-3);
    // Type 108 works on logarithms, so the factor is added: 1.5 + log10(100) = 3.5, and the way
    // back subtracts 2.
    Word g[1] = {Word::fromR(1.5f)};
    KDIV(rs, g, 108, 1, 0);
    EXPECT_FLOAT_EQ(g[0].r(), 3.5f);  // + log10(100)
    KDIV(rs, g, 108, 1, 7);
    EXPECT_FLOAT_EQ(g[0].r(), 1.5f);
    Word same[1] = {Word::fromR(4.0f)};
    // Type 1 is left alone although its factor is 7: the value stays 4 and does not become 28.
    KDIV(rs, same, 1, 1, 0);
    KDIV(rs, same, 2, 1, 0);
    EXPECT_EQ(same[0].r(), 4.0f);
}

TEST(Readn, ReadsOneRecordAndEndOfFileEndsTheRun) {
    RunFixture f(100);
    platform::ScopedMessageBoxCapture cap;
    fortio::OpenOptions s;
    s.status = fortio::Status::Scratch;
    s.form = fortio::Form::Unformatted;
    const int unit = f.rs.unitOf(files::kStandard);
    f.rs.io.open(unit, s);
    Word rec[3] = {Word::fromI(1), Word::fromR(2.5f), Word::fromTxt("ABCD")};
    f.rs.io.writeRecord(unit, std::span<const Word>(rec, 3));
    // After writing, the unit stands behind its only record; without the rewind the first READN
    // would already meet the end of the file.
    f.rs.io.rewind(unit);
    Word in[3] = {};
    READN(f.rs, unit, in, 3);
    EXPECT_EQ(in[0].i(), 1);
    EXPECT_EQ(in[1].r(), 2.5f);
    EXPECT_EQ(in[2].txt(), "ABCD");
    Word keep[3] = {Word::fromI(7), Word::fromI(8), Word::fromI(9)};
    EXPECT_EQ(runGuarded(f.rs, [&] { READN(f.rs, unit, keep, 3); }), 1);
    EXPECT_EQ(keep[0].i(), 7) << "the array keeps its old contents";
    // The fault is reported as numbered message 1, and the line below it gives the actual cause
    // with the unit and the last record read.
    EXPECT_EQ(afterHead(f.listing()),
              (std::vector<std::string>{"0" + std::string(80, '*'), " ***ERROR***MISSING FILE FROM Vetra - CTRL",
                                        std::string(14, ' ') + "End of file on unit 1 (scratch file) after record 1"}));
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Error in READN, please report to support");
    EXPECT_EQ(cap.requests()[0].caption, "inside READN");
}

TEST(Readn, QuietRunShowsNoBoxAndShortRecordIsReported) {
    RunFixture f(100);
    f.rs.sim.wctrl.setI(wctrl::kQuiet, 1);
    platform::ScopedMessageBoxCapture cap;
    fortio::OpenOptions s;
    s.status = fortio::Status::Scratch;
    s.form = fortio::Form::Unformatted;
    f.rs.io.open(1, s);
    Word rec[2] = {Word::fromI(1), Word::fromI(2)};
    f.rs.io.writeRecord(1, std::span<const Word>(rec, 2));
    f.rs.io.rewind(1);
    Word in[5] = {};
    EXPECT_EQ(runGuarded(f.rs, [&] { READN(f.rs, 1, in, 5); }), 1);
    // The length is checked before anything is stored: even the two words the record does hold are
    // not copied.
    EXPECT_EQ(in[0].i(), 0);
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1], std::string(14, ' ') + "Record 1 of unit 1 (scratch file) holds 2 words; 5 expected");
    EXPECT_EQ(runGuarded(f.rs, [&] { READN(f.rs, 1, in, 1); }), 1);
    EXPECT_TRUE(cap.requests().empty());
}

// Words on both sides of each cleared range are set, to show where it ends: word 149 of the report
// record is cleared and word 150 kept, and the station name survives while word 6 of the same
// record does not.
TEST(Initialsim, ClearsTheStartRecords) {
    RunState rs(100);
    rs.sim.report.setI(149, 3);
    rs.sim.report.setI(150, 4);
    rs.sim.time.setI(20, 1);
    rs.sim.weath.setTxt(1, 1, "NAME");
    rs.sim.weath.setI(6, 5);
    rs.sim.irunpd.setI(92, 1);
    rs.sys.fnsys.setI(121, 1);
    INITIALSIM(rs);
    EXPECT_EQ(rs.sim.report.i(149), 0);
    EXPECT_EQ(rs.sim.report.i(150), 4);
    EXPECT_EQ(rs.sim.time.i(20), 0);
    EXPECT_EQ(rs.sim.time.i(time_::kDaysPerMonth), 31) << "calendar tables are kept";
    EXPECT_EQ(rs.sim.weath.txt(1), "NAME");
    EXPECT_EQ(rs.sim.weath.i(6), 0);
    EXPECT_EQ(rs.sim.irunpd.i(92), 0);
    EXPECT_EQ(rs.sys.fnsys.i(121), 0);
}

TEST(LoopBoundTest, EndsTheRunWithAMessageNamingTheLoop) {
    RunFixture f(100);
    EXPECT_EQ(runGuarded(f.rs, [&] {
                  LoopBound bound("day loop", 366);
                  // This loop has no exit of its own. Only tick ends it, by unwinding to
                  // runGuarded once the 366 passes are used up.
                  for (;;) bound.tick();
              }),
              1);
    auto l = afterHead(f.listing());
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1], std::string(14, ' ') + "Programmer error:  loop bound exceeded: day loop did not end within 366 passes");
}

TEST(UnitFormats, CachedFormatTextsWriteTheSameRecords) {
    RunFixture f(100);
    // The same format text is used three times with different values. One blank, three columns and
    // six columns give "   1  0.50" for k = 1.
    for (int k = 0; k < 3; ++k) f.rs.io.write(f.rs.unitOf(files::kListing), "(1X,I3,F6.2)", {k, 0.5f * k});
    EXPECT_EQ(f.listing(), (std::vector<std::string>{"   0  0.00", "   1  0.50", "   2  1.00"}));
}

// Clearing hands whole pages back and clears the partial pages at both ends by
// hand: every word reads zero afterwards, whatever its place, and the store
// takes new values again. Both a store of many pages and one smaller than a
// page (no whole page inside it) are cleared.
TEST(WorkArrayClear, EveryWordReadsZeroAndTheStoreStaysUsable) {
    // With words of 4 bytes, 1023 words are 4092 bytes, just short of a 4096-byte page, and the
    // odd size of 3,000,001 leaves a partial page at the end.
    for (const std::int32_t capacity : {10, 1023, 3'000'001}) {
        engine::WorkArray aa(capacity);
        for (std::int64_t k = 1; k <= capacity; k += 97) aa.setI(k, static_cast<std::int32_t>(k));
        // Set after the loop, so that both the first and the last word hold a value whatever the
        // step of 97 reached; the ends are where the partial pages lie.
        aa.setR(capacity, 1.5f);
        aa.setI(1, -7);
        aa.clearAll();
        std::int64_t nonZero = 0;
        for (std::int64_t k = 1; k <= capacity; ++k) nonZero += aa.i(k) != 0;
        EXPECT_EQ(nonZero, 0) << "capacity " << capacity;
        aa.setI(capacity / 2 + 1, 42);
        EXPECT_EQ(aa.i(capacity / 2 + 1), 42);
        EXPECT_EQ(aa.i(capacity / 2 + 2 <= capacity ? capacity / 2 + 2 : 1), 0);
    }
}
