/*
 * Writes a simulation run's numbered messages, log lines and word dumps, and ends the run when it
 * cannot go on. MSGSIM takes a message number, gets its tag and text from messageText, and sends
 * it through listing, which drops records while the listing unit is not open. ABT and CKAA write
 * their explanation, set the error status and throw RunAborted; runGuarded catches that and other
 * standard exceptions and hands back the status. The state lives in RunState: the message count
 * decides when the page head is printed, and DAYSIM must be called with mode 0 before the call
 * that reports elapsed time.
 */
#include "engine/messages.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/fortio/format.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

namespace engine {

namespace {

// Ordered by severity 1 to 4 and padded to the same 12 characters, so the text after a tag starts
// in the same column.
constexpr std::string_view kTags[4] = {" ***ERROR***", " **WARNING**", " **CAUTION**", " ***NOTE****"};
constexpr unsigned kErrorBoxStyle = 0x2010;  // task-modal, error icon

// Text of words for the listing: words never filled (all zero bits) print as
// blanks rather than NUL characters.
std::string shown(std::string s) {
    for (char& c : s)
        if (c == '\0') c = ' ';
    return s;
}

// The length counts words of four characters, so 4 means 16 characters. A null pointer gives
// blanks of that same width, which keeps the message layout.
std::string name8(const Word* w, int words) {
    if (!w) return std::string(static_cast<std::size_t>(words) * 4, ' ');
    return shown(textOf(w, words));
}

std::int32_t intOf(const Word* w) { return w ? w->i() : 0; }

std::string programName(const RunState& rs, int chars) {
    int p = rs.sim.ctrl.i(ctrl::kProgram);
    // A number outside the program table gives blanks instead of reading past it; this is the
    // normal case at startup, when the number is still 0.
    if (p < 1 || p > ctrl::kPrograms) return std::string(static_cast<std::size_t>(chars), ' ');
    return shown(rs.sim.ctrl.txt(ctrl::programNameWord(p), ctrl::kProgramNameWords).substr(0, static_cast<std::size_t>(chars)));
}

std::string station(const RunState& rs) { return shown(rs.sim.weath.txt(weath::kStation, weath::kStationWords)); }
std::string version(const RunState& rs) { return shown(rs.sim.ctrl.txt(ctrl::kVersion, 2)); }

void pageHead(RunState& rs) {
    const int p = rs.sim.ctrl.i(ctrl::kProgram);
    // No program is current yet, so the head names the startup phase instead of printing title
    // lines and a run stamp.
    if (p <= 0) {
        // The first character of a listing record is Fortran carriage control: "1" starts a new
        // page, "0" skips a line, a blank is single spacing.
        listing(rs, "1" + std::string(40, ' ') + " Kelvo-" + version(rs));
        listing(rs, "");
        listing(rs, " REPORT- ATTN Simulation Messages For Review Simulation Startup" + std::string(26, ' ') +
                        "    WEATHER FILE- " + station(rs));
    } else {
        const auto& t = rs.sim.title;
        listing(rs, "1" + shown(t.txt(title::titleWord(1), 20)) + " Kelvo-" + version(rs) + "  " +
                        shown(rs.sim.time.txt(time_::kRunStamp, time_::kRunStampWords)) + "RUN" +
                        fortio::editI(rs.sim.time.i(time_::kRunNumber), 3));
        listing(rs, " " + shown(t.txt(title::titleWord(3), 30)));
        listing(rs, " REPORT- ATTN Simulation Messages For Review " + programName(rs, 12) + "Program" +
                        std::string(25, ' ') + "    WEATHER FILE- " + station(rs));
    }
    listing(rs, " " + std::string(129, '-'));
    listing(rs, "");
    runLog(rs, "*** ERRORS or WARNINGS from " + programName(rs, 8) + " program." + " Examine output file for details.");
}

// Tag (1-4, 0 none) and text of numbered message n.
std::pair<int, std::string> messageText(int n, const Word* a, const Word* b) {
    // A missing argument prints as 0 here, just as name8 prints blanks, so messages can be issued
    // without their words.
    auto i1 = [&]() { return fortio::editI(intOf(a), 1); };
    switch (n) {
    case 2: return {1, "FILE FROM PREVIOUS RUN EMPTY OR INCOMPLETE - " + name8(a, 2)};
    case 3: return {1, name8(a, 2) + " FILE FROM " + name8(b, 2) + " EMPTY OR INCOMPLETE"};
    // Tag 0 makes MSGSIM print the row of asterisks and no text line.
    case 4: case 5: case 6: case 7: return {0, ""};
    case 8: return {1, "NO SUPPLY FAN CFM FOR SYSTEM " + name8(a, 4)};
    case 9: return {1, name8(a, 4) + " = SCHEDULE NOT DEFINED FOR ENTIRE RUN-PERIOD"};
    case 10: return {2, "SYSTEMS MATCH NOT FOUND FOR PLANT NAMED " + name8(a, 4) + ". FIRST PLANT USED. "};
    case 11: return {1, " END OF FILE READ ON WEATHER FILE"};
    case 12: return {4, " VERIFICATION is REPORT-ONLY - No Simulation"};
    case 13: return {2, "ILLEGAL EQUIPMENT ON HEAT RECOVERY LEVEL " + i1() + " IGNORED"};
    case 14: return {2, "TEMPERATURE OF DEMAND GREATER THAN SUPPLY ON HEAT RECOVERY LEVEL " + i1()};
    case 15: return {1, "HOT TANK INPUT BUT NOT HOOKED UP IN HEAT RECOVERY"};
    case 16: return {1, "ONLY HOT TANK OR LEFTOVERS CAN BE SPECIFIED TWICE IN HEAT RECOVERY"};
    case 17: return {2, "EQUIPMENT HOOKED UP IN HEAT RECOVERY BUT NEVER DEFINED"};
    case 18: return {1, i1() + " UTILITIES NEEDED IN THIS RUN, ONLY 5 ALLOWED"};
    case 19: return {1, "MISSING DEFINITION FOR " + name8(a, 4) + " NAMED " + name8(b, 4)};
    case 20:
        return {1, "---- IN FUNCTION =" + name8(a, 4) + " ----  SCHEDULE NAMED " + name8(b, 4) +
                       "  NOT FOUND IN SIMULATION INPUT"};
    case 21: return {1, "---- FUNCTION=" + name8(a, 4) + "  NOT DEFINED IN INPUT"};
    default: return {1, "MISSING FILE FROM Vetra - CTRL"};  // 1, and every number above 21
    }
}

}  // namespace

std::string_view severityTag(int s) {
    // Clamping keeps the index within the four tags: 0 becomes 1 and 9 becomes 4.
    if (s < 1) s = 1;
    if (s > 4) s = 4;
    return kTags[s - 1];
}

// A write error is passed on to the caller here, unlike in runLog, so code that must not fail has
// to catch it, as runGuarded does.
void listing(RunState& rs, std::string_view record) {
    const int unit = rs.unitOf(files::kListing);
    if (!rs.io.isOpen(unit)) return;
    rs.io.writeLine(unit, record);
}

void messageLine(RunState& rs, std::string_view text) {
    listing(rs, std::string(kMessageIndent, ' ') + std::string(text));
}

void runLog(RunState& rs, std::string_view line) {
    if (!rs.io.isOpen(files::kLogUnit)) return;
    try {
        rs.io.writeLine(files::kLogUnit, line);
    } catch (const fortio::IoError&) {
        // A failed log write is ignored.
    }
}

// Positive numbers print a full message. Negative ones print only a heading of that severity, -2
// being a warning, and the caller adds the text with messageLine. Zero only counts the message,
// after the page head if it is the first.
void MSGSIM(RunState& rs, int n, const Word* a, const Word* b) {
    auto& ctrl = rs.sim.ctrl;
    // The test must come before the increment, since a count of zero is what marks the first
    // message.
    if (ctrl.i(ctrl::kMessageCount) == 0) pageHead(rs);
    ctrl.setI(ctrl::kMessageCount, ctrl.i(ctrl::kMessageCount) + 1);
    if (n == 0) return;
    if (n < 0) {
        // Testing against -4 before negating avoids overflow for the smallest int.
        const int s = n < -4 ? 4 : -n;
        listing(rs, "0" + std::string(severityTag(s)) + std::string(68, '*'));
        // Only -1 marks the run as failed; numbered messages leave the status alone even when they
        // carry the error tag.
        if (n == -1) rs.setStatus(wctrl::kErrors);
        return;
    }
    listing(rs, "0" + std::string(80, '*'));
    auto [tag, text] = messageText(n, a, b);
    if (tag > 0) listing(rs, std::string(severityTag(tag)) + text);
}

void MSGSIM(RunState& rs, int n, std::int32_t a) {
    Word w = Word::fromI(a);
    MSGSIM(rs, n, &w, nullptr);
}

// Does not return. The explanation is written before the units are closed, and the status is set
// before the throw so that runGuarded finds it.
void ABT(RunState& rs) {
    listing(rs, "");
    listing(rs, "");
    listing(rs, std::string(30, '*') + " PROGRAM EXECUTION TERMINATED.");
    runLog(rs, "*** Kelvo SIMULATION WAS TERMINATED DUE TO ERRORS");
    runLog(rs, "*** EXAMINE THE OUTPUT FILE FOR EXPLANATIONS OR ERRORS");
    for (int slot = 1; slot <= files::kHourlyResult3; ++slot) {
        const int unit = rs.unitOf(slot);
        if (unit > 0) rs.io.close(unit);  // close errors are ignored inside close
    }
    MESSAGEBOX(rs, "Simulation Error - Aborting", "Kelvo-2.2 Simulation - ABT");
    rs.setStatus(wctrl::kErrors);
    throw RunAborted("ABT");
}

int MESSAGEBOX(RunState& rs, std::string_view text, std::string_view caption) {
    return MESSAGEBOX(rs, text, caption, kErrorBoxStyle);
}

int MESSAGEBOX(RunState& rs, std::string_view text, std::string_view caption, unsigned style) {
    // A quiet run shows no box, so it does not wait for someone to answer it.
    if (rs.quiet()) return 0;
    return platform::MessageBox(std::string(text), std::string(caption), style);
}

void CKAA(RunState& rs, std::int64_t n) {
    auto& iax = rs.sim.iax;
    // Ten words of margin are added and the sum is 64-bit so it cannot wrap: a top of 1000 and a
    // request of 500 need 1510. The top itself is not moved here.
    const std::int64_t need = static_cast<std::int64_t>(iax.i(iax::kTop)) + n + 10;
    // Recorded before the limit check, so the mark that DAYSIM prints also covers a request that
    // fails.
    if (need > iax.i(iax::kHighWater))
        iax.setI(iax::kHighWater, need > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(need));
    const std::int32_t capacity = iax.i(iax::kCapacity);
    // A capacity of 0 turns the check off. Reaching the limit exactly already counts as exceeding
    // it.
    if (need >= iax.i(iax::kLimit) && capacity != 0) {
        listing(rs, "");
        listing(rs, std::string(75, '*'));
        listing(rs, " EXCEEDED STORAGE CAPACITY OF" + fortio::editI(capacity, 9) + " WORDS.");
        listing(rs, " RERUN USING LARGER VERSION");
        listing(rs, std::string(75, '*'));
        MESSAGEBOX(rs, "Problem too large for memory size - ABORTING", "CKAA Errors");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("work array capacity exceeded");
    }
}

// Gives whole seconds since local midnight from the wall clock, not processor time: 01:02:03 is
// 3723.
float CPUTIM(RunState&) {
    platform::LocalTime t = platform::LocalNow();
    return static_cast<float>((t.hour * 60 + t.minute) * 60 + t.second);
}

float elapsedSince(RunState& rs, float start) {
    float e = CPUTIM(rs) - start;
    // The clock restarts at midnight: a start of 86390 and an end of 20 give -86370, corrected to
    // 30 seconds. Whole days in a longer span are lost.
    if (e < 0.0f) e += 86400.0f;
    return e;
}

void DAYSIM(RunState& rs, int mode) {
    const int p = rs.sim.ctrl.i(ctrl::kProgram);
    if (mode == 0) {
        rs.sim.daysimStart = CPUTIM(rs);
        std::string line = "Starting " + programName(rs, 8);
        if (p == 1 || p == 2 || p == 3 || p == 7) {
            line += ": SAVE-FILES is O";
            // Completes the "O" above to "Off" or "On ", both the same width.
            line += rs.sim.ctrl.i(ctrl::kSaveFiles) == 0 ? "ff" : "n ";
            line += ", weather is " + station(rs);
        }
        runLog(rs, line);
        return;
    }
    const float elapsed = elapsedSince(rs, rs.sim.daysimStart);
    runLog(rs, "Finished " + programName(rs, 8) + " " + shown(rs.sim.time.txt(time_::kRunStampLast)) +
                   fortio::editI(rs.sim.time.i(time_::kRunNumber), 2) + " : Memory (wds) =" +
                   fortio::editI(rs.sim.iax.i(iax::kHighWater), 8) + ", Time (sec) =" +
                   fortio::editF(elapsed, 8, 2));
}

// Guesses what a word holds from its bits, trying text, then a small integer, then a real. Each
// form is laid out for ten columns so that dump lines align.
std::string dumpWord(Word w) {
    unsigned char c[4];
    std::memcpy(c, &w.bits, 4);
    bool text = true;
    for (unsigned char ch : c)
        if (ch < 32 || ch > 125 || ch == '^' || ch == '_' || ch == '|' || ch == '"' || ch == '?' || ch == '@')
            text = false;
    if (text) return "    \"" + w.txt() + "\"";
    const std::int32_t i = w.i();
    // Ordinary reals have bit patterns far outside this range, 1.0 being 1065353216 as an integer,
    // so they fall through to the real formats.
    if (i > -1'000'000 && i < 1'000'000) return "  " + fortio::editI(i, 8);
    const float v = w.r();
    const double a = std::fabs(static_cast<double>(v));
    // The negated comparison also sends NaN and infinity to the exponent form.
    if (!(a < 10'000'000.0) || a <= 0.0001) return fortio::editE(v, 10, 4);
    // Fewer decimals as the value grows keep the number within ten columns, sign included: 123.456
    // takes 4 and prints as 123.4560.
    int d = a < 1 ? 7 : a < 10 ? 6 : a < 100 ? 5 : a < 1000 ? 4 : a < 10000 ? 3 : a < 100000 ? 2 : a < 1000000 ? 1 : 0;
    return fortio::editF(v, 10, d);
}

void DUMPIT(RunState& rs, std::string_view label, const Word* a, int n) {
    std::string lab(label.substr(0, 20));
    lab.resize(20, ' ');
    bool allZero = true;
    for (int k = 0; k < n; ++k)
        if (a[k].bits != 0) { allZero = false; break; }
    // With n of zero or less the flag is still true, so n is tested too; nothing is then written.
    if (n > 0 && allZero) {
        listing(rs, " " + lab + fortio::editI(1, 8) + " *  --all zeros--");
        return;
    }
    constexpr int kPerLine = 8;
    for (int k = 0; k < n; k += kPerLine) {
        // The number after the label is the 1-based position of the line's first word: 1, 9, 17
        // and so on.
        std::string line = " " + lab + fortio::editI(k + 1, 8);
        for (int j = k; j < n && j < k + kPerLine; ++j) line += " " + dumpWord(a[j]);
        listing(rs, line);
    }
}

std::int32_t runGuarded(RunState& rs, const std::function<void()>& body) {
    auto report = [&](const std::string& line) {
        try {
            MSGSIM(rs, -1);
            messageLine(rs, line);
        } catch (...) {
            // The listing itself failed; the status still says what happened.
        }
        // Kept outside the try so the error status is set even when the listing cannot be written.
        rs.setStatus(wctrl::kErrors);
    };
    try {
        body();
    } catch (const RunAborted&) {
        // A status set before the throw, as ABT and CKAA do, is kept; only a run still marked as
        // running is changed.
        if (rs.status() == wctrl::kRunning) rs.setStatus(wctrl::kErrors);
    } catch (const BadPointer& e) {
        report(std::string("Programmer error:  bad pointer: ") + e.what());
    } catch (const LoopBoundExceeded& e) {
        report(std::string("Programmer error:  loop bound exceeded: ") + e.what());
    } catch (const fortio::IoError& e) {
        report(std::string(e.kind() == fortio::IoError::EndOfFile ? "End of file: " : "File error: ") + e.what());
    } catch (const fortio::FormatError& e) {
        report(std::string("Programmer error:  ") + e.what());
    } catch (const std::bad_alloc&) {
        report("Out of memory");
    } catch (const std::exception& e) {
        // This handler has to stay last, because it would also take bad_alloc and anything else
        // derived from std::exception.
        report(std::string("Internal error: ") + e.what());
    }
    return rs.status();
}

}  // namespace engine
