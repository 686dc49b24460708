// The report generator and its page machinery.
//
// A program writes report records to its binary report file (FILES slot 8);
// after the program RPTGEN reads them back, groups them by report id and
// prints each report on the listing: library-formatted reports (class 4)
// with definitions from the report library, time-series tables (class 1) and
// character plots (class 3).
//
// Page machinery (NEWPAG and the page head lines) is shared with every other
// report writer: a page holds PAGE word 2 lines (64); PAGE word 3 counts the
// lines used on the current page.
//
// Report library: the word stream of the report-library unit's 1500-word
// records after the first four; library word 1 begins the index (n, then n
// pairs of first word and length; report number k is pair k). A definition:
// words 1-20 title, 21 number of formats, 22 the word of the definition
// before the first format; each format is L, then L words: printed lines,
// first value, values per repetition, then L - 3 words of format text:
// word 1 the count m of item codes, words 2 ... m + 1 the codes, the rest the
// FORMAT text (4 characters to a word, blank padded).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runstate.h"

namespace engine {

// ---- Page machinery ----------------------------------------------------------

// Starts a page: page number + 1, lines used = 3 (+1 with a report title):
// "1", titles 1-2, " Kelvo-", version, 2 blanks, run stamp, "RUN", run
// number; a blank and titles 3-5; " REPORT- " title "    WEATHER FILE- "
// station when RTITLE is not blank; the rule (continued form when asked).
void NEWPAG(RunState& rs, bool continued);
// The first line of the standard page head (without the carriage control
// "1"): titles 1-2 (80), " Kelvo-" + version + "  " + run stamp (28) +
// "RUN" + run number (3 digits).
std::string pageHeadTitleLine(const RunState& rs);
// The second line: a blank and titles 3-5 (120 characters).
std::string pageHeadTitlesLine(const RunState& rs);
// Rules: a blank and 129 "-"; the continuation form a blank, 110 "-",
// "(CONTINUED)" and 8 "-".
std::string ruleLine();
std::string continuedRuleLine();
// The current report title (RTITLE) as text, and setting it.
void setReportTitle(RunState& rs, std::string_view title);
// Text of words with unfilled (zero) bytes shown as blanks.
std::string shownText(const Word* w, int nwords);

// ---- Small helpers -------------------------------------------------------------

// Centres a text of n words: when the first word is not blank, k trailing
// blank words move the text right by k / 2 words (k >= 2).
void CENTER(Word* words, int n);
// Spreads n 4-character words into 4n one-character words (character + 3 blanks).
void A4A1(const Word* words, Word* destination, int n);
// Unpacks a class-1/3 date word into RPT6: month, day, hour.
void UNPAKT(RunState& rs, std::int32_t w);
// Writes one record (n, kind) and one record of the n words; nothing for n < 1
// or when the unit is not connected.
void WRTBPP(RunState& rs, int unit, std::int32_t kind, const Word* words, std::int32_t n);

// ---- Report generator ------------------------------------------------------------

// The report step.
void RPTGEN(RunState& rs);
// Reads the report file's header and data records into the work array.
// Returns false when the file's header could not be read.
bool RDRR(RunState& rs);
// Advances to the next stored record and makes its id current; false past
// the last stored record.
bool GETRRU(RunState& rs);
// Finds the next stored record with the current id (searching no further
// than the last stored record), copies it to rs.rep.hdata and, with
// post-processing on, copies it to the post-processing unit. False when the
// report has no further record.
bool GETRR(RunState& rs);
// Copies count library words from library word `first` into dest[offset ...];
// false (with its message) when the count passes the capacity or the
// library cannot be read there.
bool FCHLIB(RunState& rs, std::int32_t first, std::int32_t count, Word* dest, std::int32_t offset,
            std::int32_t capacity);
// Printers of one report by class.
void PRT1(RunState& rs);
void PRT2(RunState& rs);
void PRT3(RunState& rs);
inline void PLT1(RunState&) {}

// Item list of one formatted write: values (REAL bits) converted by their
// unit-type codes, unit labels for label codes. `codes` are the format's
// item codes; values are taken from `values` in order.
std::vector<fortio::OutItem> WITCH(RunState& rs, const std::vector<std::int32_t>& codes, const Word* values,
                                   std::int32_t nvalues, std::deque<std::string>& labelStore);

// Report-file record limits.
inline constexpr std::int32_t kMaxStoredRecordWords = 299;
inline constexpr std::int32_t kMaxReports = 50000;
inline constexpr std::int32_t kLibraryRecordWords = 1500;
inline constexpr std::int32_t kLibrarySkippedRecords = 4;
inline constexpr std::int32_t kMaxDefinitionWords = 2000;
inline constexpr std::int32_t kMaxFormatTextWords = 400;
// Header record of a report or hourly file: 158 words.
inline constexpr int kHeaderWords = 158;

// Reads the common 158-word header (after its two leading INTEGERs) into
// TIME words 10-19, TITLE, IRUNPD and WEATH words 1-5.
void storeRunHeader(RunState& rs, const std::vector<Word>& header);

}  // namespace engine
