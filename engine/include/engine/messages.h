// Diagnostics of a run: the numbered messages on the listing, the abort, the
// message box through the platform hook, the capacity check, the run-log
// lines, the clock and the word dump.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runstate.h"

namespace engine {

// Severity tags 1-4 (12 characters each; the leading blank is the listing's
// carriage control).
std::string_view severityTag(int s);

// Columns of indent of a message line after its severity tag line.
inline constexpr int kMessageIndent = 14;

// One record on the listing (FILES slot 11). A listing that is not open
// loses the record, as when the listing itself could not be opened.
void listing(RunState& rs, std::string_view record);
// A message line: 14 blanks, then the text.
void messageLine(RunState& rs, std::string_view text);
// One line on the run log (unit 15); write failures are ignored.
void runLog(RunState& rs, std::string_view line);

// Numbered message. n = 0 only counts; n < 0 writes the tag line of severity
// min(-n, 4) (n = -1 sets the run status to 1); n > 0 writes the asterisk
// line and message n (1-21; larger numbers give message 1). a and b are the
// operands: names of 2 or 4 words, or an INTEGER in a[0].
void MSGSIM(RunState& rs, int n, const Word* a = nullptr, const Word* b = nullptr);
void MSGSIM(RunState& rs, int n, std::int32_t a);

// Abort: listing and log lines, closes the units of FILES slots 1-21, shows
// its box, sets the status to 1 and unwinds (throws RunAborted).
[[noreturn]] void ABT(RunState& rs);

// Message box through the platform hook, task-modal error style; nothing when
// the run is quiet (returns 0 then). Returns the answer.
int MESSAGEBOX(RunState& rs, std::string_view text, std::string_view caption);
// The same with the caller's style word (callers pass 0x2010).
int MESSAGEBOX(RunState& rs, std::string_view text, std::string_view caption, unsigned style);

// Capacity check before n words are taken from the work array. When the
// words would reach the limit: listing lines, box, status 1, unwinds.
void CKAA(RunState& rs, std::int64_t n);

// Run-log start (mode 0) or finish (other modes) line of the current program.
void DAYSIM(RunState& rs, int mode);

// Time of day in seconds.
float CPUTIM(RunState& rs);
// Seconds from `start` (a CPUTIM value) to now; a run past midnight counts on.
float elapsedSince(RunState& rs, float start);

// Labelled dump of n words, each shown as text, INTEGER or REAL by its bits.
void DUMPIT(RunState& rs, std::string_view label, const Word* a, int n);
// The form DUMPIT gives one word (10 characters).
std::string dumpWord(Word w);

// Runs a body of engine work: a fatal condition thrown inside ends up as the
// run status (with its message on the listing); the status is returned.
std::int32_t runGuarded(RunState& rs, const std::function<void()>& body);

}  // namespace engine
