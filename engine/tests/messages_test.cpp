// Numbered messages, abort, capacity check, run-log lines and word dump.
// Expected texts are written by hand from the message layouts.
#include <gtest/gtest.h>

#include "engine/csupport.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "test_util.h"

using namespace engine;
using engine::test::RunFixture;

namespace {

// Every tag line, such as "0 ***ERROR***", is 13 characters before the stars, so 13 + 68 = 81: one
// carriage-control character and 80 print columns. The numbered messages reach the same width with
// "0" and 80 stars.
const std::string kStars68(68, '*');
const std::string kStars80(80, '*');
const std::string kDashes = " " + std::string(129, '-');

// Fills the records that the page head and the run-log lines read. It must run before the first
// MSGSIM or DAYSIM call of a test, because the head is written once, with whatever the records
// hold at that moment.
void setRun(RunState& rs, int program) {
    rs.sim.ctrl.setI(ctrl::kProgram, program);
    rs.sim.weath.setTxt(weath::kStation, weath::kStationWords, "CHICAGO IL");
    rs.sim.title.setTxt(title::titleWord(1), 10, "Title one");
    rs.sim.title.setTxt(title::titleWord(2), 10, "Title two");
    rs.sim.title.setTxt(title::titleWord(3), 10, "Third");
    rs.sim.time.setTxt(time_::kRunStamp, time_::kRunStampWords, "Wed Dec 16 17:00:00 CET 2026");
    rs.sim.time.setI(time_::kRunNumber, 7);
}

// Fits a text to a fixed-width field. resize also cuts a text longer than n, so an expected text
// that is too long is shortened silently.
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// The page head of a program, written by hand from the layout.
std::vector<std::string> programHead(const std::string& name12) {
    // Five records, the first character of each non-empty one being carriage control: "1" starts a
    // page, a blank is an ordinary line. The run stamp fills its 28 columns exactly, and run
    // number 7 is right-aligned in three columns, giving "RUN  7".
    return {"1" + pad("Title one", 40) + pad("Title two", 40) + " Kelvo-2.2-0000" + "  " +
                pad("Wed Dec 16 17:00:00 CET 2026", 28) + "RUN  7",
            " " + pad("Third", 120),
            " REPORT- ATTN Simulation Messages For Review " + pad(name12, 12) + "Program" + std::string(25, ' ') +
                "    WEATHER FILE- " + pad("CHICAGO IL", 20),
            kDashes, ""};
}

}  // namespace

// Number 0 counts the message and writes the page head and the log line, but no tag line, and it
// leaves the status at 0. Since setRun is not called, the program number is still 0, which selects
// the "Simulation Startup" head.
TEST(Msgsim, StartupPageHeadAndLogLineForCountOnlyCall) {
    RunFixture f;
    f.rs.sim.weath.setTxt(weath::kStation, weath::kStationWords, "DENVER CO");
    MSGSIM(f.rs, 0);
    std::vector<std::string> expected = {
        "1" + std::string(40, ' ') + " Kelvo-2.2-0000",
        "",
        " REPORT- ATTN Simulation Messages For Review Simulation Startup" + std::string(26, ' ') +
            "    WEATHER FILE- DENVER CO           ",
        kDashes,
        "",
    };
    EXPECT_EQ(f.listing(), expected);
    // The program name takes eight columns between two single blanks. With program 0 it is blank,
    // hence the ten blanks in a row.
    EXPECT_EQ(f.log(), std::vector<std::string>{"*** ERRORS or WARNINGS from          program. Examine output file for details."});
    EXPECT_EQ(f.rs.sim.ctrl.i(ctrl::kMessageCount), 1);
    EXPECT_EQ(f.rs.status(), 0);
}

// The sign selects the kind of message: negative numbers write a severity tag line. Only -1 sets
// the status to 1. The row for -7 shows that a number below -4 is treated as a note too.
TEST(Msgsim, EverySeverityTagLine) {
    struct C { int n; std::string line; int status; };
    const std::vector<C> cases = {
        {-1, "0 ***ERROR***" + kStars68, 1},
        {-2, "0 **WARNING**" + kStars68, 0},
        {-3, "0 **CAUTION**" + kStars68, 0},
        {-4, "0 ***NOTE****" + kStars68, 0},
        {-7, "0 ***NOTE****" + kStars68, 0},
    };
    for (const auto& c : cases) {
        // Each case needs its own fixture: the page head and the log line come only with the first
        // message of a run, and a status of 1 from the first case would carry into the next.
        RunFixture f;
        setRun(f.rs, program::kHvac);
        MSGSIM(f.rs, c.n);
        auto expected = programHead("HVAC");
        expected.push_back(c.line);
        EXPECT_EQ(f.listing(), expected) << "n = " << c.n;
        EXPECT_EQ(f.rs.status(), c.status) << "n = " << c.n;
        EXPECT_EQ(f.log(), std::vector<std::string>{"*** ERRORS or WARNINGS from HVAC     program. Examine output file for details."});
    }
}

// Operands are passed as pointers to words of four characters or one number. Messages 2 and 3 read
// two words (8 characters), 8 to 10 and 19 to 21 read four words (16 characters), and 13, 14 and
// 18 read one integer. An array shorter than its message expects would be read past its end.
TEST(Msgsim, NumberedMessagesWithOperands) {
    Word name8[2], name16a[4], name16b[4];
    setText(name8, 2, "DSNFIL");
    setText(name16a, 4, "SYS-1");
    setText(name16b, 4, "SCHED-7");
    Word n3 = Word::fromI(3);
    // Message 18 prints its number in a single column. 12 does not fit there, so the field becomes
    // one asterisk, which is why the expected line shows "***ERROR****" with four stars at the end
    // and no number.
    Word n12 = Word::fromI(12);
    struct C { int n; const Word* a; const Word* b; std::string line; };
    // The operands are printed at full width, so the expected lines keep the trailing blanks:
    // "SYS-1" is followed by eleven of them.
    const std::string s16a = pad("SYS-1", 16), s16b = pad("SCHED-7", 16);
    const std::vector<C> cases = {
        {1, nullptr, nullptr, " ***ERROR***MISSING FILE FROM Vetra - CTRL"},
        {2, name8, nullptr, " ***ERROR***FILE FROM PREVIOUS RUN EMPTY OR INCOMPLETE - DSNFIL  "},
        {3, name8, name8, " ***ERROR***DSNFIL   FILE FROM DSNFIL   EMPTY OR INCOMPLETE"},
        {8, name16a, nullptr, " ***ERROR***NO SUPPLY FAN CFM FOR SYSTEM " + s16a},
        {9, name16a, nullptr, " ***ERROR***" + s16a + " = SCHEDULE NOT DEFINED FOR ENTIRE RUN-PERIOD"},
        {10, name16a, nullptr, " **WARNING**SYSTEMS MATCH NOT FOUND FOR PLANT NAMED " + s16a + ". FIRST PLANT USED. "},
        {11, nullptr, nullptr, " ***ERROR*** END OF FILE READ ON WEATHER FILE"},
        {12, nullptr, nullptr, " ***NOTE**** VERIFICATION is REPORT-ONLY - No Simulation"},
        {13, &n3, nullptr, " **WARNING**ILLEGAL EQUIPMENT ON HEAT RECOVERY LEVEL 3 IGNORED"},
        {14, &n3, nullptr, " **WARNING**TEMPERATURE OF DEMAND GREATER THAN SUPPLY ON HEAT RECOVERY LEVEL 3"},
        {15, nullptr, nullptr, " ***ERROR***HOT TANK INPUT BUT NOT HOOKED UP IN HEAT RECOVERY"},
        {16, nullptr, nullptr, " ***ERROR***ONLY HOT TANK OR LEFTOVERS CAN BE SPECIFIED TWICE IN HEAT RECOVERY"},
        {17, nullptr, nullptr, " **WARNING**EQUIPMENT HOOKED UP IN HEAT RECOVERY BUT NEVER DEFINED"},
        {18, &n12, nullptr, " ***ERROR**** UTILITIES NEEDED IN THIS RUN, ONLY 5 ALLOWED"},
        {19, name16a, name16b, " ***ERROR***MISSING DEFINITION FOR " + s16a + " NAMED " + s16b},
        {20, name16a, name16b,
         " ***ERROR***---- IN FUNCTION =" + s16a + " ----  SCHEDULE NAMED " + s16b + "  NOT FOUND IN SIMULATION INPUT"},
        {21, name16a, nullptr, " ***ERROR***---- FUNCTION=" + s16a + "  NOT DEFINED IN INPUT"},
        {25, nullptr, nullptr, " ***ERROR***MISSING FILE FROM Vetra - CTRL"},
    };
    // The last row, 25, has no text of its own and comes out with the text of message 1.
    for (const auto& c : cases) {
        RunFixture f;
        setRun(f.rs, program::kLoads);
        MSGSIM(f.rs, c.n, c.a, c.b);
        auto expected = programHead("LOADS");
        expected.push_back("0" + kStars80);
        expected.push_back(c.line);
        EXPECT_EQ(f.listing(), expected) << "n = " << c.n;
        EXPECT_EQ(f.rs.status(), 0) << "positive numbers never change the status";
    }
    // Numbers 4 to 7 have no text line: the head and the star line are written, and nothing
    // follows them.
    for (int n = 4; n <= 7; ++n) {
        RunFixture f;
        setRun(f.rs, program::kLoads);
        MSGSIM(f.rs, n);
        auto expected = programHead("LOADS");
        expected.push_back("0" + kStars80);
        EXPECT_EQ(f.listing(), expected) << "n = " << n;
    }
}

// The head and the log line belong to the first message alone. messageLine adds a text under the
// current message, indented by 14 blanks, and is not counted: two MSGSIM calls and one messageLine
// leave the count at 2.
TEST(Msgsim, SecondMessageWritesNoSecondPageHead) {
    RunFixture f;
    setRun(f.rs, program::kEconomics);
    MSGSIM(f.rs, -2);
    messageLine(f.rs, "first message text");
    MSGSIM(f.rs, 12);
    auto expected = programHead("ECONOMICS");
    expected.push_back("0 **WARNING**" + kStars68);
    expected.push_back(std::string(14, ' ') + "first message text");
    expected.push_back("0" + kStars80);
    expected.push_back(" ***NOTE**** VERIFICATION is REPORT-ONLY - No Simulation");
    EXPECT_EQ(f.listing(), expected);
    EXPECT_EQ(f.log().size(), 1u);
    EXPECT_EQ(f.rs.sim.ctrl.i(ctrl::kMessageCount), 2);
}

// A bare RunState has no listing unit open. The call must still return normally and set the
// status, so a failure before the files are opened is not lost.
TEST(Msgsim, WithoutAnOpenListingTheLinesAreLost) {
    RunState rs(1000);
    MSGSIM(rs, -1);
    EXPECT_EQ(rs.status(), 1);
}

TEST(MessageBox, HonoursQuietFlagAndUsesErrorStyle) {
    RunState rs(1000);
    {
        platform::ScopedMessageBoxCapture cap;
        MESSAGEBOX(rs, "text", "caption");
        ASSERT_EQ(cap.requests().size(), 1u);
        EXPECT_EQ(cap.requests()[0].text, "text");
        EXPECT_EQ(cap.requests()[0].caption, "caption");
        // MESSAGEBOX supplies this style itself, while messageboxi below takes it from its caller.
        EXPECT_EQ(cap.requests()[0].style, 0x2010u);
        messageboxi(rs, 0, "t2", "c2", 0x2010);
        EXPECT_EQ(cap.requests().size(), 2u);
    }
    // The flag silences both entry points, and MESSAGEBOX then returns 0. The capture that follows
    // is a new one and starts with an empty list, so the two requests made above do not count.
    rs.sim.wctrl.setI(wctrl::kQuiet, 1);
    {
        platform::ScopedMessageBoxCapture cap;
        EXPECT_EQ(MESSAGEBOX(rs, "text", "caption"), 0);
        messageboxi(rs, 0, "t2", "c2", 0x2010);
        EXPECT_TRUE(cap.requests().empty());
    }
}

// ABT does not return to its caller: it unwinds to runGuarded, which hands back status 1 and lets
// the process go on. That is why the checks can follow in the same test.
TEST(Abt, WritesLinesClosesUnitsAndUnwinds) {
    RunFixture f;
    setRun(f.rs, program::kLoads);
    platform::ScopedMessageBoxCapture cap;
    // A unit of the table that ABT closes, and the log unit that it keeps.
    fortio::OpenOptions s;
    // A scratch file needs no name, so the design unit can be opened without leaving anything for
    // other tests.
    s.status = fortio::Status::Scratch;
    s.form = fortio::Form::Unformatted;
    f.rs.io.open(f.rs.unitOf(files::kDesign), s);
    auto dir = f.dir;
    const std::int32_t status = runGuarded(f.rs, [&] { ABT(f.rs); });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(f.rs.io.isOpen(f.rs.unitOf(files::kDesign)));
    EXPECT_FALSE(f.rs.io.isOpen(f.rs.unitOf(files::kListing)));
    // kLogUnit is itself a unit number, whereas the other two are entries of the files record and
    // need unitOf to find theirs.
    EXPECT_TRUE(f.rs.io.isOpen(files::kLogUnit));
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Simulation Error - Aborting");
    EXPECT_EQ(cap.requests()[0].caption, "Kelvo-2.2 Simulation - ABT");
    // The listing unit is closed by now, so the file is read by its path. It has no page head,
    // because ABT writes its lines without going through MSGSIM.
    EXPECT_EQ(test::lines(test::slurp(dir / "R.SIM")),
              (std::vector<std::string>{"", "", std::string(30, '*') + " PROGRAM EXECUTION TERMINATED."}));
    EXPECT_EQ(f.log(), (std::vector<std::string>{"*** Kelvo SIMULATION WAS TERMINATED DUE TO ERRORS",
                                                 "*** EXAMINE THE OUTPUT FILE FOR EXPLANATIONS OR ERRORS"}));
}

TEST(Ckaa, ExhaustionWritesMessageSetsStatusAndUnwinds) {
    RunFixture f(5000);
    platform::ScopedMessageBoxCapture cap;
    auto& iax = f.rs.sim.iax;
    // The top is set directly, without taking any words. CKAA only checks a request and does not
    // move the top, so both calls below start from 100.
    iax.setI(iax::kTop, 100);
    // 100 + 4889 + 10 = 4999 stays below the limit of 5000.
    EXPECT_EQ(runGuarded(f.rs, [&] { CKAA(f.rs, 4889); }), 0);
    EXPECT_EQ(iax.i(iax::kHighWater), 4999);
    // 100 + 4890 + 10 reaches it.
    EXPECT_EQ(runGuarded(f.rs, [&] { CKAA(f.rs, 4890); }), 1);
    // The high-water mark is raised before the limit is tested, so it also records the request
    // that was refused: 100 + 4890 + 10 = 5000.
    EXPECT_EQ(iax.i(iax::kHighWater), 5000);
    const std::string stars75(75, '*');
    EXPECT_EQ(f.listing(), (std::vector<std::string>{"", stars75, " EXCEEDED STORAGE CAPACITY OF     5000 WORDS.",
                                                     " RERUN USING LARGER VERSION", stars75}));
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Problem too large for memory size - ABORTING");
    EXPECT_EQ(cap.requests()[0].caption, "CKAA Errors");
}

// The request far exceeds the limit of 10, yet a capacity of 0 switches the report off. The
// high-water mark is still kept: 0 + 500 + 10 = 510.
TEST(Ckaa, CapacityZeroNeverReports) {
    RunState rs(1000);
    rs.sim.iax.setI(iax::kCapacity, 0);
    rs.sim.iax.setI(iax::kLimit, 10);
    EXPECT_EQ(runGuarded(rs, [&] { CKAA(rs, 500); }), 0);
    EXPECT_EQ(rs.sim.iax.i(iax::kHighWater), 510);
}

TEST(Daysim, StartAndFinishLines) {
    RunFixture f;
    setRun(f.rs, program::kLoads);
    f.rs.sim.ctrl.setI(ctrl::kSaveFiles, 1);
    f.rs.sim.iax.setI(iax::kHighWater, 123456);
    {
        // DAYSIM with 0 notes the start time and DAYSIM with 1 prints the difference, so the clock
        // is fixed at two instants 75 seconds apart, which gives "75.00".
        platform::ScopedFixedTime t(1'700'000'000);
        DAYSIM(f.rs, 0);
    }
    {
        platform::ScopedFixedTime t(1'700'000'000 + 75);
        DAYSIM(f.rs, 1);
    }
    // The real clock runs again from here. This does no harm, since start lines show no time.
    f.rs.sim.ctrl.setI(ctrl::kSaveFiles, 0);
    DAYSIM(f.rs, 0);
    // For the report program the start line ends after the name, without the save-files and
    // weather parts.
    f.rs.sim.ctrl.setI(ctrl::kProgram, program::kReport);
    DAYSIM(f.rs, 0);
    // Run stamp word 16 is the last 4 characters: "2026" of the 28-character text.
    EXPECT_EQ(f.log(), (std::vector<std::string>{
                           "Starting LOADS   : SAVE-FILES is On , weather is CHICAGO IL          ",
                           "Finished LOADS    2026 7 : Memory (wds) =  123456, Time (sec) =   75.00",
                           "Starting LOADS   : SAVE-FILES is Off, weather is CHICAGO IL          ",
                           "Starting REPORT  ",
                       }));
}

TEST(Daysim, ElapsedTimeAcrossMidnightCountsOn) {
    RunState rs(1000);
    platform::ScopedFixedTime t(0);
    // The time of day at this instant may depend on the time zone, so the start is derived from
    // it. If it reads 0, the start is 86390 and the plain difference is -86390; adding a day of
    // 86400 seconds gives 10.
    const float now = CPUTIM(rs);
    const float before = now + 10.0f > 86400.0f ? now + 10.0f - 86400.0f : now + 10.0f;
    // A start 86390 seconds "later" in the day means the clock wrapped: 10 s ago.
    const float start = now >= 10.0f ? now - 10.0f : now + 86390.0f;
    (void)before;
    EXPECT_FLOAT_EQ(elapsedSince(rs, start), 10.0f);
}

// A word carries no type, so dumpWord chooses the form from the bits, and every result is ten
// columns wide. The bits of -999999 read as a real would be no number at all, so they are shown as
// an integer.
TEST(Dumpit, WordFormsChosenByBits) {
    EXPECT_EQ(dumpWord(Word::fromTxt("AB12")), "    \"AB12\"");
    EXPECT_EQ(dumpWord(Word::fromTxt("AB?2")).find('"'), std::string::npos);  // '?' is not text
    EXPECT_EQ(dumpWord(Word::fromI(0)), "         0");
    EXPECT_EQ(dumpWord(Word::fromI(-999999)), "   -999999");
    EXPECT_EQ(dumpWord(Word::fromR(0.5f)), " 0.5000000");
    EXPECT_EQ(dumpWord(Word::fromR(-0.25f)), "-0.2500000");
    EXPECT_EQ(dumpWord(Word::fromR(2.5f)), "  2.500000");
    EXPECT_EQ(dumpWord(Word::fromR(72.25f)), "  72.25000");
    EXPECT_EQ(dumpWord(Word::fromR(123.5f)), "  123.5000");
    EXPECT_EQ(dumpWord(Word::fromR(1234.5f)), "  1234.500");
    EXPECT_EQ(dumpWord(Word::fromR(12345.5f)), "  12345.50");
    EXPECT_EQ(dumpWord(Word::fromR(123456.5f)), "  123456.5");
    EXPECT_EQ(dumpWord(Word::fromR(1234567.0f)), "  1234567.");
    // Reals show seven significant digits while the value fits. 30000000 has eight digits before
    // the point and changes to the exponent form, as do very small values.
    EXPECT_EQ(dumpWord(Word::fromR(30000000.0f)), "0.3000E+08");
    EXPECT_EQ(dumpWord(Word::fromR(0.0001f)), "0.1000E-03");
    // The sign needs a column, so the zero before the point is dropped to stay within ten.
    EXPECT_EQ(dumpWord(Word::fromR(-1.0e-6f)), "-.1000E-05");
}

TEST(Dumpit, LinesAndAllZeros) {
    RunFixture f;
    Word w[3] = {Word::fromTxt("NAME"), Word::fromI(42), Word::fromR(1.5f)};
    Word z[4] = {};
    DUMPIT(f.rs, "SPACE RECORD", w, 3);
    // A range holding nothing but zeros is reduced to one marker instead of four printed zeros.
    DUMPIT(f.rs, "EMPTY", z, 4);
    EXPECT_EQ(f.listing(), (std::vector<std::string>{
                               " SPACE RECORD               1     \"NAME\"         42   1.500000",
                               " EMPTY                      1 *  --all zeros--",
                           }));
}

// Two run states in one process share nothing: changes to a do not show in b. reset then brings
// back the initial records, the status and an empty work array.
TEST(RunStateTest, ResetRestoresInitialRecordsAndTwoRunsShareAProcess) {
    RunState a(1000), b(1000);
    a.sim.ctrl.setTxt(ctrl::kVersionTag, 1, "XXXX");
    a.setStatus(1);
    a.aa.setI(5, 77);
    EXPECT_EQ(b.status(), 0);
    EXPECT_EQ(b.aa.i(5), 0);
    a.reset();
    EXPECT_EQ(a.sim.ctrl.txt(ctrl::kVersion, 2), "2.2-0000");
    EXPECT_EQ(a.status(), 0);
    EXPECT_EQ(a.aa.i(5), 0);
    EXPECT_EQ(a.sim.files.i(files::kListing), 16);
    EXPECT_EQ(a.sim.files.i(files::kWeather), 17);
    EXPECT_EQ(a.sim.ctrl.txt(ctrl::programNameWord(6), 3), "HOURLY-REP  ");
    EXPECT_EQ(a.sim.time.txt(time_::kMonthNames + 11), "DEC ");
    EXPECT_EQ(a.sim.time.i(time_::kDaysPerMonth + 1), 28);
    // The month tables count from offset 0 for January, so + 11 is December, with 365 - 31 = 334
    // days before it.
    EXPECT_EQ(a.sim.time.i(time_::kDaysBefore + 11), 334);
    EXPECT_EQ(a.sim.ints.i(1), 0);
    // Word k of this table holds k - 1, as the two ends checked here show.
    EXPECT_EQ(a.sim.ints.i(101), 100);
    // VERSION replaces only the one-word tag, the last four characters; "2.2-" in front of it
    // stays.
    VERSION(a.sim.ctrl.w(ctrl::kVersionTag));
    EXPECT_EQ(a.sim.ctrl.txt(ctrl::kVersion, 2), "2.2-R47b");
}

TEST(Csupport, CallbackThroughSideTable) {
    RunState rs(1000);
    int seen = 0;
    // The word holds an index into the run's callback table, not an address. The function captures
    // seen by reference, so it may be called only while this test is running.
    rs.sim.zqargs.setI(zqargs::kCallback,
                       registerCallback(rs, [&](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                                std::int32_t e) {
                           // Each argument gets its own decimal place, so a swapped or missing
                           // argument would change 12345.
                           seen = a * 10000 + b * 1000 + c * 100 + d * 10 + e;
                           return 0;
                       }));
    EXPECT_EQ(performcallback5(rs, rs.sim.zqargs.w(zqargs::kCallback), 1, 2, 3, 4, 5), 0);
    EXPECT_EQ(seen, 12345);
    // An index that is not in the table is a bad pointer and ends the run.
    rs.sim.zqargs.setI(zqargs::kCallback, 9);
    EXPECT_EQ(runGuarded(rs, [&] { performcallback5(rs, rs.sim.zqargs.w(zqargs::kCallback), 1, 2, 3, 4, 5); }), 1);
}
