// The report generator: reads a program's binary report file back, groups
// the records by report id and prints each report on the listing.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "engine/services.h"

namespace engine {

namespace {

using fortio::editF;
using fortio::editI;
using fortio::IoError;

// Turns a stored stream of report records into printed tables, plots and formatted reports. RPTGEN
// drives the step: RDRR loads the records into the work array, GETRRU walks them to list the
// report ids, and then each report's first record selects its printer. The printer pulls its
// remaining records through GETRR, which copies each one into hdata. RPTGEN must set currentId and
// searchFrom before that, because GETRR resumes from them. PRT3 also needs a definition from the
// report library, fetched through FCHLIB one buffered record at a time.
constexpr std::int32_t kStoreReserve = 300;  // words checked before each record is read
// The record kind of the run header in the post-processing output; definitions use 0 and data
// records count up from 1.
constexpr int kRecordKindRun = -1;

// A negative count would turn into a huge size_t, so it gives an empty string instead.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

// A report-step error: message -1 (run status 1) and the caller's lines.
void errorLines(RunState& rs, std::initializer_list<std::string> lines) {
    MSGSIM(rs, -1);
    for (const auto& l : lines) listing(rs, l);
}

// Falls back to a fixed name so that messages still name a file when the unit has none.
std::string libraryName(RunState& rs) {
    std::string n = rs.io.fileName(rs.unitOf(files::kReportLibrary));
    return n.empty() ? std::string("HDRFIL.BIN") : n;
}

void libraryDamaged(RunState& rs, const std::string& what) {
    errorLines(rs, {blanks(13) + "Report library " + libraryName(rs) + " is damaged or incomplete: " + what});
}

// Word k of the record in hand, where word 0 is its length. Words past the end read as 0, so a
// short record shows command 0 instead of reading outside the buffer.
std::int32_t hd(const RunState& rs, int k) {
    const auto& h = rs.rep.hdata;
    return k >= 0 && static_cast<std::size_t>(k) < h.size() ? h[static_cast<std::size_t>(k)].i() : 0;
}

// Reads record r (1-based) of the library's word stream into the buffer,
// moving forward or backspacing from the record in hand.
bool loadLibraryRecord(RunState& rs, std::int32_t r) {
    auto& rep = rs.rep;
    // libRecord is the number of the buffered record, and 0 means that the position of the unit is
    // unknown.
    if (rep.libRecord == r) return true;
    const int unit = rs.unitOf(files::kReportLibrary);
    try {
        if (rep.libRecord == 0 || r <= rep.libRecord) {
            // Backspace over the records in hand (the unit sits after record libRecord).
            if (rep.libRecord == 0) {
                // From an unknown position the unit is rewound, then moved past the leading
                // records that are not counted and the r - 1 library records before the wanted
                // one.
                rs.io.rewind(unit);
                for (int k = 0; k < kLibrarySkippedRecords; ++k)
                    if (!rs.io.skipRecord(unit)) return false;
                for (int k = 1; k < r; ++k)
                    if (!rs.io.skipRecord(unit)) return false;
            } else {
                // With record 7 in hand the unit stands after it, so going back to record 5 takes
                // three backspaces.
                for (int k = 0; k <= rep.libRecord - r; ++k) rs.io.backspace(unit);
            }
        } else {
            // With record 3 in hand and record 6 wanted, records 4 and 5 are skipped.
            for (int k = rep.libRecord + 1; k < r; ++k)
                if (!rs.io.skipRecord(unit)) return false;
        }
        // The position counts as unknown until the record has been read and found long enough, so
        // a failure from here on makes the next call start with a rewind.
        rep.libRecord = 0;
        if (!rs.io.readRecord(unit, rep.libBuffer)) return false;
        if (rep.libBuffer.size() < static_cast<std::size_t>(kLibraryRecordWords)) return false;
        rep.libRecord = r;
        return true;
    } catch (const IoError&) {
        rep.libRecord = 0;
        return false;
    }
}

// A NUL counts as blank, and so does an empty string.
bool isBlankText(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// ---- PRT3 helpers -------------------------------------------------------------

// The data edit descriptors of a format text in the order the items meet
// them (I, F, E, D, G, A, L), repeat counts expanded, and where format
// reversion starts again (the last group at the outer level, else 0). Used
// to hand a word printed as stored to an I descriptor as its INTEGER bits.
struct Descriptors {
    std::vector<char> seq;
    std::size_t revert = 0;
};
// Scans up to the closing parenthesis of the current group and leaves i just after it, so the
// caller carries on from there. For (1X,I3,2(F5.1,A4)) the sequence becomes I F A F A with revert
// = 1, the place where the repeated group starts.
void scanGroup(const std::string& t, std::size_t& i, Descriptors& d, int depth) {
    while (i < t.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
        if (c == ')') { ++i; return; }
        // Quoted text is skipped whole, since its letters would otherwise be taken for
        // descriptors. A doubled quote mark belongs to the text and does not end it.
        if (c == '\'' || c == '"') {
            const char q = t[i++];
            while (i < t.size()) {
                if (t[i] == q && i + 1 < t.size() && t[i + 1] == q) { i += 2; continue; }
                if (t[i++] == q) break;
            }
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            int n = 0;
            while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n = n * 10 + (t[i++] - '0');
            const char nx = i < t.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(t[i]))) : ' ';
            // In 5HHOURS i stands on the first H, so the step of 1 + 5 passes it and the five
            // literal characters.
            if (nx == 'H') { i += 1 + static_cast<std::size_t>(n); continue; }   // nH literal
            // Spacing and scale factors take no data item.
            if (nx == 'X' || nx == 'P') { ++i; continue; }
            if (nx == '(') {
                ++i;
                const std::size_t start = d.seq.size();
                Descriptors inner;
                scanGroup(t, i, inner, depth + 1);
                // Just the groups directly inside the outer parentheses move the reversion point,
                // and the last one wins; what a nested group records in its own result is dropped.
                if (depth == 0) d.revert = start;
                // A repeat count of 0 is treated as 1.
                for (int k = 0; k < std::max(n, 1); ++k) d.seq.insert(d.seq.end(), inner.seq.begin(), inner.seq.end());
                continue;
            }
            if (nx == 'I' || nx == 'F' || nx == 'E' || nx == 'D' || nx == 'G' || nx == 'A' || nx == 'L') {
                ++i;
                // Passes over the width and decimals. S and N are accepted here so that ES12.4 or
                // EN12.4 counts as one E descriptor.
                while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' ||
                                        std::toupper(static_cast<unsigned char>(t[i])) == 'S' ||
                                        std::toupper(static_cast<unsigned char>(t[i])) == 'N'))
                    ++i;
                for (int k = 0; k < std::max(n, 1); ++k) d.seq.push_back(nx);
                continue;
            }
            // A number before anything else, such as a slash, adds no descriptor. Its digits are
            // already consumed, so the scan still advances.
            continue;
        }
        if (c == '(') {
            ++i;
            const std::size_t start = d.seq.size();
            Descriptors inner;
            scanGroup(t, i, inner, depth + 1);
            if (depth == 0) d.revert = start;
            d.seq.insert(d.seq.end(), inner.seq.begin(), inner.seq.end());
            continue;
        }
        // Consumes the letters as well as the digits, so that the L of TL is not taken for a
        // logical descriptor.
        if (c == 'T') {  // Tn, TLn, TRn
            ++i;
            while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])))) ++i;
            continue;
        }
        if (c == 'I' || c == 'F' || c == 'E' || c == 'D' || c == 'G' || c == 'A' || c == 'L') {
            d.seq.push_back(c);
            ++i;
            while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' ||
                                    std::toupper(static_cast<unsigned char>(t[i])) == 'S' ||
                                    std::toupper(static_cast<unsigned char>(t[i])) == 'N'))
                ++i;
            continue;
        }
        ++i;  // X, /, :, S, SP, SS, BN, BZ, separators
    }
}
// Scanning starts after the first parenthesis; a text without one yields no descriptors.
Descriptors descriptorsOf(const std::string& text) {
    Descriptors d;
    std::size_t i = text.find('(');
    if (i == std::string::npos) return d;
    ++i;
    scanGroup(text, i, d, 0);
    return d;
}
// Items beyond the sequence follow format reversion. With I F A F A and revert = 1, item 5
// (counted from 0) meets index 1, an F. A blank is returned when there is no descriptor to meet,
// including when the group reverted to holds none.
char descriptorOfItem(const Descriptors& d, std::size_t k) {
    if (d.seq.empty()) return ' ';
    if (k < d.seq.size()) return d.seq[k];
    const std::size_t cycle = d.seq.size() - d.revert;
    if (cycle == 0) return ' ';
    return d.seq[d.revert + (k - d.seq.size()) % cycle];
}


struct LibFormat {
    // lines is what one printing adds to the page count, firstValue is the 1-based value at which
    // printing starts, and perRepetition is how many values each repetition takes.
    std::int32_t lines = 0, firstValue = 1, perRepetition = 0;
    std::vector<std::int32_t> codes;
    std::string text;
};

// Format f (1-based) of the fetched definition.
bool findFormat(RunState& rs, std::int32_t f, LibFormat& out) {
    const auto& d = rs.rep.definition;
    const std::int64_t len = static_cast<std::int64_t>(d.size());
    auto word = [&](std::int64_t k) { return d[static_cast<std::size_t>(k - 1)].i(); };
    // Word 22 gives the number of words ahead of the first format. Each format is a length word L
    // followed by L words, so with 40 in word 22 and L = 12 the first format starts at word 41 and
    // the second at word 54. The position is kept in 64 bits so that a damaged length cannot
    // overflow it.
    std::int64_t pos = static_cast<std::int64_t>(word(22)) + 1;
    for (std::int32_t j = 1; j < f; ++j) {
        if (pos < 1 || pos > len) return false;
        const std::int32_t L = word(pos);
        // Four words is the least a format can hold: lines, first value, values per repetition and
        // the number of codes.
        if (L < 4) return false;
        pos += static_cast<std::int64_t>(L) + 1;
    }
    if (pos < 1 || pos > len) return false;
    const std::int32_t L = word(pos);
    if (L < 4 || L - 3 > kMaxFormatTextWords || pos + L > len) return false;
    out.lines = word(pos + 1);
    out.firstValue = word(pos + 2);
    out.perRepetition = word(pos + 3);
    const std::int64_t text0 = pos + 4;  // first word of the format text
    const std::int32_t m = word(text0);
    // The codes must end inside this format's own words, or the text length below would be
    // negative.
    if (m < 0 || text0 + m > pos + L) return false;
    out.codes.clear();
    for (std::int32_t k = 1; k <= m; ++k) out.codes.push_back(word(text0 + k));
    // The text fills what is left after the codes. For a format at word 41 with L = 12 and two
    // codes, the codes are words 46-47 and the text is words 48-53.
    out.text = shownText(&d[static_cast<std::size_t>(text0 + m)], static_cast<int>(pos + L - (text0 + m)));
    while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
    if (out.firstValue < 1) out.firstValue = 1;
    return true;
}

// A label code is its length in words (1 to 4) times 1000 plus a label number from 1 to 299, so
// 2045 is a two-word label. Other codes, 1000 among them, consume a value.
bool isValueCode(std::int32_t c) { return !(c > 1000 && c % 1000 != 0 && c / 1000 <= 4 && c % 1000 <= 299); }

// Converts an old-form unit-literal code to the new form (with its line).
std::int32_t newCode(RunState& rs, std::int32_t c, bool say) {
    // 10500 becomes (1 + 1) * 1000 + 5 = 2005. 1000 also ends in two zeros but is kept, because it
    // is the value code for printing a word as stored.
    if (c > 299 && c % 100 == 0 && c != 1000) {
        const std::int32_t n = (c / 10000 + 1) * 1000 + (c / 100) % 100;
        if (say)
            listing(rs, " ****PROGRAMMER ERROR**** Unit literal uses old 21E format:" + editI(c, 6) + " Should be:" +
                        editI(n, 6));
        return n;
    }
    return c;
}

// What PRT3 carries from one record of a report to the next.
struct Prt3State {
    std::int32_t report = 0;
    bool hasPage = false;
    std::int32_t headingFormat = 0;  // 0 = none
    // A copy, because GETRR overwrites the record these values came from before a later page
    // repeats the heading.
    std::vector<Word> headingValues;
};

// Declared ahead because printFormat and pageIfNeeded call each other.
void printFormat(RunState& rs, Prt3State& st, std::int32_t f, const Word* values, std::int32_t nval, bool heading);

// Starts a new page when the lines would not fit, then prints the current heading on it. The
// heading goes through printFormat with heading = true, which skips this check, so the two do not
// recurse further.
void pageIfNeeded(RunState& rs, Prt3State& st, std::int32_t lines) {
    auto& pg = rs.rep.page;
    if (pg.i(page::kLinesUsed) + lines <= pg.i(page::kLinesPerPage)) return;
    // A report's first page gets the plain rule, and later pages get the one marked as continued.
    NEWPAG(rs, st.hasPage);
    st.hasPage = true;
    if (st.headingFormat > 0)
        printFormat(rs, st, st.headingFormat, st.headingValues.data(), static_cast<std::int32_t>(st.headingValues.size()),
                    true);
}

// Prints format f once, or once for each group of values, starting a page first when needed. An
// unknown or unusable format is reported and printing returns to the caller, so the report goes on
// with its next record.
void printFormat(RunState& rs, Prt3State& st, std::int32_t f, const Word* values, std::int32_t nval, bool heading) {
    const std::int32_t nformats = rs.rep.definition[20].i();
    LibFormat fm;
    if (f < 1 || f > nformats || !findFormat(rs, f, fm)) {
        errorLines(rs, {" *** Unknown format #" + editI(f, 5) + " used in report #" + editI(st.report, 5),
                        " (Iuniq=" + editI(rs.rep.currentId, 5) + "Kommnd=" + editI(hd(rs, 2), 5) + "Iformt=" +
                            editI(f, 5) + "Nval=" + editI(nval, 5) + ")"});
        return;
    }
    // The converted codes do the printing, while this copy keeps the old forms so that they can
    // still be reported for each repetition.
    const std::vector<std::int32_t> asStored = fm.codes;
    for (auto& c : fm.codes) c = newCode(rs, c, false);
    // Without a positive group size or a code that consumes values, there is nothing to repeat
    // over and the format is printed once.
    const bool takesValues =
        fm.perRepetition > 0 && std::any_of(fm.codes.begin(), fm.codes.end(), [](std::int32_t c) { return isValueCode(c); });
    const std::int32_t avail = std::max<std::int32_t>(nval - (fm.firstValue - 1), 0);
    // Rounds up, so a last partial group is printed too. With 11 values, firstValue 2 and 4 values
    // per repetition, 10 values are available and 3 repetitions follow, the last with 2 values.
    const std::int32_t reps = takesValues && avail > 0 ? (avail - 1) / fm.perRepetition + 1 : 1;
    const fortio::Format* parsed = nullptr;
    try {
        parsed = &rs.io.format(fm.text);
    } catch (const fortio::FormatError& e) {
        errorLines(rs, {blanks(13) + "Report #" + editI(st.report, 5) + " format #" + editI(f, 5) +
                        " has a bad format text: " + e.what()});
        return;
    }
    for (std::int32_t r = 0; r < reps; ++r) {
        // A heading is printed on a page that has just been started, so it needs no check.
        if (!heading) pageIfNeeded(rs, st, fm.lines);
        // Old-form codes are reported as the item list is built.
        for (auto c : asStored) newCode(rs, c, true);
        std::vector<std::string> out;
        try {
            if (fm.codes.empty()) {
                out = parsed->write({});
            } else {
                // The items hold views into these strings, so the deque must outlive the write
                // below. A deque is used because appending to it leaves earlier strings where they
                // are.
                std::deque<std::string> labels;
                const std::int32_t from = fm.firstValue - 1 + r * fm.perRepetition;
                // Without repetition, all values from firstValue on are offered to WITCH.
                std::int32_t count = takesValues ? std::min(fm.perRepetition, avail - r * fm.perRepetition)
                                                 : std::max<std::int32_t>(nval - (fm.firstValue - 1), 0);
                if (count < 0) count = 0;
                auto items = WITCH(rs, fm.codes, values + from, count, labels);
                // Words printed as stored meet an I descriptor as INTEGERs.
                const Descriptors desc = descriptorsOf(fm.text);
                std::size_t item = 0, vk = 0;
                for (std::size_t idx = 0; item < items.size(); ++idx) {
                    // WITCH makes one item for each code it visits, cycling through the codes in
                    // order, so the same index finds the code behind each item.
                    const std::int32_t c = fm.codes[idx % fm.codes.size()];
                    if (isValueCode(c) && descriptorOfItem(desc, item) == 'I' && std::holds_alternative<float>(items[item])) {
                        const float v = std::get<float>(items[item]);
                        // Code 1000 and codes outside 1-299 hand over the stored bits, so a word
                        // holding the integer 12 prints as 12. Codes 1-299 have a real value,
                        // possibly converted, which is rounded: 21.6 prints as 22.
                        if (c == 1000 || c < 1 || c > 299)
                            items[item] = values[from + static_cast<std::int32_t>(vk)].i();
                        else
                            items[item] = static_cast<std::int32_t>(std::lround(v));
                    }
                    // Labels take an item but no value, so the two counters drift apart once a
                    // label has been printed.
                    if (isValueCode(c)) ++vk;
                    ++item;
                }
                out = parsed->write(items);
            }
        } catch (const fortio::FormatError& e) {
            errorLines(rs, {blanks(13) + "Report #" + editI(st.report, 5) + " format #" + editI(f, 5) +
                            " does not fit its values: " + e.what()});
            // Gives up the remaining repetitions too, which would use the same format.
            return;
        }
        for (const auto& l : out) listing(rs, l);
        auto& pg = rs.rep.page;
        // Adds the line count from the library, the same figure pageIfNeeded tested, not the
        // number of lines written.
        pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + fm.lines);
    }
}

// ---- PRT1 / PRT2 helpers ------------------------------------------------------

std::string monthName(const RunState& rs, std::int32_t m) {
    // A month out of range gives four blanks, so the columns after it stay in place.
    if (m < 1 || m > 12) return "    ";
    return shownText(rs.sim.time.data() + time_::kMonthNames + m - 2, 1);
}

// The 11 characters of time columns of a class-1/3 line.
std::string timeColumns(const RunState& rs, std::int32_t style, bool plot) {
    // Each style fills 11 characters with a four-character month. The plot form of style 3 narrows
    // the hour by one and adds a blank, which keeps the first plot column in place.
    const auto& r = rs.rep.rpt6;
    const std::string mn = monthName(rs, r.i(rpt6::kMonth));
    if (style == 3) return " " + mn + editI(r.i(rpt6::kDay), 2) + editI(r.i(rpt6::kHour), plot ? 3 : 4) + (plot ? " " : "");
    if (style == 2) return "  " + mn + editI(r.i(rpt6::kDay), 3) + "  ";
    return "    " + mn + "   ";
}

// Twelve symbols, matching the limit of 12 curves in PRT2.
const char kSymbols[] = "123456789ABC";

}  // namespace

// ---- Record store ----------------------------------------------------------------

bool RDRR(RunState& rs) {
    // Returns false just when the header record cannot be used. A bad data record is reported, and
    // the result is still true with whatever was stored.
    auto& rep = rs.rep;
    auto& iax = rs.sim.iax;
    const int unit = rs.unitOf(files::kReport);
    const std::string name = rs.io.fileName(unit);
    std::vector<Word> rec;
    try {
        rs.io.rewind(unit);
        if (!rs.io.readRecord(unit, rec) || rec.size() < static_cast<std::size_t>(kHeaderWords)) {
            errorLines(rs, {blanks(13) + "Report generator found no header record in report file " + name});
            return false;
        }
    } catch (const IoError& e) {
        errorLines(rs, {blanks(13) + "Report generator cannot read the header record: " + e.what()});
        return false;
    }
    storeRunHeader(rs, rec);
    iax.setI(iax::kTop, 0);
    rep.firstRecord = 0;  // the first record is stored at the top (0)
    rep.endRecords = 0;
    std::int64_t recordNo = 1;
    for (;;) {
        CKAA(rs, kStoreReserve);
        ++recordNo;
        try {
            if (!rs.io.readRecord(unit, rec)) break;
        } catch (const IoError& e) {
            // A damaged or cut-off record: nothing after it can be found again.
            errorLines(rs, {blanks(13) + "Report generator error reading data record:",
                            blanks(13) + "File " + name + ", record " + std::to_string(recordNo) + ": " + e.what()});
            break;
        }
        // An empty record counts as length -1, so the next test rejects it.
        const std::int32_t n = rec.empty() ? -1 : rec[0].i();
        // The first word counts the words after it, so a record that starts with 6 must be 7 words
        // long.
        if (n < 0 || static_cast<std::size_t>(n) + 1 != rec.size()) {
            auto w = [&](std::size_t k) { return k < rec.size() ? rec[k].i() : 0; };
            const std::int32_t cmd = w(2);
            std::vector<std::string> lines = {
                blanks(13) + "Report generator error reading data record:",
                blanks(13) + "Record total length =" + editI(n, 5) + " Iuniq = " + editI(w(1), 5) + " Command = " +
                    editI(cmd, 5)};
            if (cmd == 1)
                lines.push_back(blanks(13) + "Format = " + editI(w(3), 5) + " number of values rec len =" + editI(w(4), 5));
            else if (cmd == 3 || cmd == 4)
                lines.push_back(blanks(13) + "Format/Min = " + editI(w(3), 5));
            MSGSIM(rs, -1);
            for (const auto& l : lines) listing(rs, l);
            // A record with a wrong length could still be read, so the next one can be found and
            // reading goes on.
            continue;
        }
        if (n > kMaxStoredRecordWords) {
            errorLines(rs, {" *** Report generator found record longer than 300 words - ignoring that record"});
            continue;
        }
        // The top has to be read before GETAA takes the words, since the record goes in right
        // after it.
        const std::int64_t p = iax.i(iax::kTop);
        GETAA(rs, n + 1);
        Word* dst = rs.aa.span(p + 1, n + 1);
        std::copy(rec.begin(), rec.end(), dst);
        // Marks where the next record would start. A first record with n = 6 fills words 1-7, and
        // the next one starts after 7.
        rep.endRecords = p + n + 1;
    }
    return true;
}

// Steps through the stored records whatever their id, using each record's count word to reach the
// next. A negative cursor starts at the first record.
bool GETRRU(RunState& rs) {
    auto& rep = rs.rep;
    const std::int64_t p = rep.cursor < 0 ? rep.firstRecord : rep.cursor + 1 + rs.aa.i(rep.cursor + 1);
    if (p >= rep.endRecords) return false;
    rep.cursor = p;
    rep.currentId = rs.aa.i(p + 2);
    return true;
}

// Copies the next record with the current id into hdata, with its length at index 0, the id at 1
// and the command at 2. The search resumes after the last record found, so repeated calls deliver
// a report's records in stored order even when other reports' records lie between them.
bool GETRR(RunState& rs) {
    auto& rep = rs.rep;
    std::int64_t p = rep.searchFrom;
    while (p < rep.endRecords) {
        const std::int32_t n = rs.aa.i(p + 1);
        // A record of length 0 has no id word; the word at that place would belong to the next
        // record.
        if (n >= 1 && rs.aa.i(p + 2) == rep.currentId) {
            const Word* src = rs.aa.span(p + 1, n + 1);
            rep.hdata.assign(src, src + n + 1);
            rep.searchFrom = p + 1 + n;
            if (rep.ppdata.i(ppdata::kOn) != 0) {
                rep.ppdata.setI(ppdata::kRecordCounter, rep.ppdata.i(ppdata::kRecordCounter) + 1);
                // Written without its count word, because WRTBPP puts the length into a record of
                // its own.
                WRTBPP(rs, rs.unitOf(files::kReportWork), rep.ppdata.i(ppdata::kRecordCounter), src + 1, n);
            }
            return true;
        }
        p += 1 + std::max(n, 0);
    }
    // Further calls for this report then fail at once instead of searching again.
    rep.searchFrom = rep.endRecords;
    return false;
}

// Copies count words, starting at library word first (1-based), to dest + offset, across as many
// library records as needed. capacity is the size of dest and is checked before anything is read;
// a count of 0 succeeds without reading.
bool FCHLIB(RunState& rs, std::int32_t first, std::int32_t count, Word* dest, std::int32_t offset, std::int32_t capacity) {
    if (count + offset > capacity) {
        listing(rs, " *** ARRAY MAX =" + editI(capacity, 6) + ", FCHLIB ATTEMPTED TO USE" + editI(count, 6) + " WORDS");
        return false;
    }
    if (first < 1 || count < 0) {
        libraryDamaged(rs, "library word " + std::to_string(first) + " outside the library");
        return false;
    }
    for (std::int32_t k = 0; k < count;) {
        const std::int64_t word = static_cast<std::int64_t>(first) + k;  // library word
        // Word 1 is place 0 of record 1, and word kLibraryRecordWords + 1 is place 0 of record 2.
        const std::int32_t r = static_cast<std::int32_t>((word - 1) / kLibraryRecordWords) + 1;
        const std::int32_t at = static_cast<std::int32_t>((word - 1) % kLibraryRecordWords);
        if (!loadLibraryRecord(rs, r)) {
            // The message counts from the start of the file, so the skipped leading records are
            // added.
            libraryDamaged(rs, "record " + std::to_string(r + kLibrarySkippedRecords) + " cannot be read");
            return false;
        }
        // The smaller of what is still wanted and what is left in this record. Both are at least 1
        // here, so the loop ends.
        const std::int32_t take = std::min(count - k, kLibraryRecordWords - at);
        std::copy_n(rs.rep.libBuffer.begin() + at, take, dest + offset + k);
        k += take;
    }
    return true;
}

// ---- WITCH ------------------------------------------------------------------------

std::vector<fortio::OutItem> WITCH(RunState& rs, const std::vector<std::int32_t>& codes, const Word* values,
                                   std::int32_t nvalues, std::deque<std::string>& labels) {
    std::vector<fortio::OutItem> items;
    // Switch value 1 selects the metric labels, while any positive value converts numbers.
    const bool metric = rs.sim.ctrl.i(ctrl::kUnitsSwitch) == 1;
    const bool convert = rs.sim.ctrl.i(ctrl::kUnitsSwitch) > 0;
    const std::size_t m = codes.size();
    if (m == 0) return items;
    const bool anyValue = std::any_of(codes.begin(), codes.end(), [](std::int32_t c) { return isValueCode(c); });
    std::int32_t taken = 0;
    for (std::size_t idx = 0;; ++idx) {
        // The codes are walked through once in any case, then again while values remain. Codes
        // {2045, 5} with two values give label, value, label, value. Without a value code, taken
        // would not grow and the walk would not end, hence the second test.
        if (idx >= m && (taken >= nvalues || !anyValue)) break;
        const std::int32_t c = codes[idx % m];
        if (isValueCode(c)) {
            // Running out of values at a value code ends the list, even in the first pass.
            if (taken >= nvalues) break;
            float v = values[taken++].r();
            if (c >= 1 && c <= 299 && convert) {
                v *= rs.sim.unitt.r(unitt::kFactors + c - 1);
                // Code 8 needs an offset as well as its factor.
                if (c == 8) v += -17.777779f;
            }
            items.emplace_back(v);
        } else {
            // Code 2045 splits into n = 2 words and label number k = 45.
            const int n = c / 1000, k = c % 1000;
            labels.push_back(shownText(rs.sim.unitt.data() + unitt::labelWord(metric, k) - 1, n));
            items.emplace_back(std::string_view(labels.back()));
        }
    }
    return items;
}

// ---- PRT3 -------------------------------------------------------------------------

void PRT3(RunState& rs) {
    auto& rep = rs.rep;
    Prt3State st;
    // Must be taken before the first GETRR call, which replaces the definition record in hdata.
    st.report = hd(rs, 3);
    // Without a new definition the report goes on with the previous one, its title and its place
    // on the page. One is still fetched if none is held.
    if (rep.ppdata.i(ppdata::kNewDefinition) != 0 || rep.definition.empty()) {
        const std::int32_t count = rep.libIndex.empty() ? 0 : rep.libIndex[0].i();
        if (st.report < 1 || st.report > count) {
            errorLines(rs, {" *** Unknown report #" + editI(st.report, 5) + " used"});
            return;
        }
        // Index word 0 is the number of reports, followed by a first word and a length for each:
        // report 3 uses index words 5 and 6.
        const std::int32_t first = rep.libIndex[static_cast<std::size_t>(2 * st.report - 1)].i();
        const std::int32_t len = rep.libIndex[static_cast<std::size_t>(2 * st.report)].i();
        if (len == 0) {  // a number the library leaves free
            errorLines(rs, {" *** Unknown report #" + editI(st.report, 5) + " used"});
            return;
        }
        std::vector<Word> def(kMaxDefinitionWords);
        // Words 21 and 22 are read below, so a shorter definition cannot be used.
        if (len < 22 || len > kMaxDefinitionWords) {
            libraryDamaged(rs, "report #" + std::to_string(st.report) + " has length " + std::to_string(len));
            // Clearing it makes a later report that asks for no new definition fetch its own
            // instead of printing with the older one.
            rep.definition.clear();
            return;
        }
        if (!FCHLIB(rs, first, len, def.data(), 0, kMaxDefinitionWords)) {
            rep.definition.clear();
            return;
        }
        def.resize(static_cast<std::size_t>(len));
        const std::int32_t nf = def[20].i(), off = def[21].i();
        if (nf < 0 || off < 22 || off > len) {
            libraryDamaged(rs, "report #" + std::to_string(st.report) + " has a bad format list");
            rep.definition.clear();
            return;
        }
        rep.definition = std::move(def);
        // The definition opens with the report title, which NEWPAG prints at the head of the page.
        for (int k = 0; k < rtitle::kWords; ++k) rep.rtitle.w(1 + k) = rep.definition[static_cast<std::size_t>(k)];
        // A line count set high so that the next format printed starts a new page. No page is
        // started if the report prints nothing.
        rep.page.setI(page::kLinesUsed, 100);
    }
    while (GETRR(rs)) {
        const std::int32_t n = hd(rs, 0);
        const std::int32_t cmd = hd(rs, 2), f = hd(rs, 3);
        // Values start at word 5, so a record of 7 words holds at most 3, whatever count it
        // states.
        const std::int32_t nval = std::clamp(hd(rs, 4), 0, std::max(n - 4, 0));
        const Word* values = rep.hdata.data() + 5;
        switch (cmd) {
        case 1: printFormat(rs, st, f, values, nval, false); break;
        case 2: rep.page.setI(page::kLinesUsed, 100); break;
        case 3:
            // Command 3 keeps lines together: if f more lines do not fit, the page is counted as
            // full and the next format starts a new one.
            if (rep.page.i(page::kLinesUsed) + f > rep.page.i(page::kLinesPerPage)) rep.page.setI(page::kLinesUsed, 100);
            break;
        case 4:
            // The heading is stored here and first appears when the next page starts.
            st.headingFormat = f;
            st.headingValues.assign(values, values + nval);
            break;
        case 5: st.headingFormat = 0; st.headingValues.clear(); break;
        case 6: {
            // The 20 words after the command (words 4-23 of the stored record).
            const int have = std::clamp(n - 2, 0, rtitle::kWords);
            setReportTitle(rs, shownText(rep.hdata.data() + 3, have));
            break;
        }
        case 7: return;
        default: break;
        }
    }
}

// ---- PRT1 -------------------------------------------------------------------------

void PRT1(RunState& rs) {
    auto& rep = rs.rep;
    auto& pg = rep.page;
    constexpr int kDefWords = 238;
    // Twelve columns need all 238 words: 15 heading words each in words 47-226, then one word of
    // decimals each in words 227-238.
    if (hd(rs, 0) < kDefWords) {
        errorLines(rs, {blanks(13) + "Report generator: time-series table definition of report " +
                        std::to_string(rep.currentId) + " is shorter than 238 words"});
        return;
    }
    // Copied because the GETRR calls below replace hdata. The extra word is the count at index 0,
    // which lets def use the record's own word numbers.
    std::vector<Word> def(rep.hdata.begin(), rep.hdata.begin() + kDefWords + 1);  // def[k] = word k
    const int n = std::clamp(def[3].i(), 1, 12);
    const int style = def[4].i();
    const bool dbl = def[5].i() != 0;
    const int indent = def[6].i() != 0 ? 26 : 1;
    const std::string t1 = shownText(&def[7], 20), t2 = shownText(&def[27], 20);
    // An empty title stops NEWPAG from printing the line of the previous report.
    setReportTitle(rs, "");
    // Column headings: 6 lines of 10 characters per column, bottom-aligned.
    std::vector<std::array<std::string, 6>> head(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        Word chars[60];
        A4A1(&def[static_cast<std::size_t>(47 + 15 * c)], chars, 15);
        std::string all;
        for (const auto& w : chars) all += w.txt()[0];
        for (int l = 0; l < 6; ++l) head[static_cast<std::size_t>(c)][static_cast<std::size_t>(l)] = all.substr(static_cast<std::size_t>(10 * l), 10);
        int blank = 0;
        for (int l = 5; l >= 0 && isBlankText(head[static_cast<std::size_t>(c)][static_cast<std::size_t>(l)]); --l) ++blank;
        // Six blank lines mean an empty heading with nothing to move.
        if (blank >= 1 && blank <= 5) {
            auto& h = head[static_cast<std::size_t>(c)];
            for (int l = 5; l >= 0; --l) h[static_cast<std::size_t>(l)] = l - blank >= 0 ? h[static_cast<std::size_t>(l - blank)] : std::string(10, ' ');
        }
    }
    std::vector<int> decimals(static_cast<std::size_t>(n));
    // Decimals are stored as reals, so they are rounded and then held to one digit.
    for (int c = 0; c < n; ++c)
        decimals[static_cast<std::size_t>(c)] = std::clamp(static_cast<int>(std::lround(def[static_cast<std::size_t>(227 + c)].r())), 0, 9);
    // Reads the record in hand at the time of the call, for data rows and the closing line alike.
    // Missing values print as 0.
    auto valuesLine = [&](const std::string& lead) {
        std::string s = lead;
        for (int c = 0; c < n; ++c) {
            const std::size_t k = static_cast<std::size_t>(3 + c);
            const float v = k < rep.hdata.size() ? rep.hdata[k].r() : 0.0f;
            s += editF(v, 10, decimals[static_cast<std::size_t>(c)]);
        }
        return s;
    };
    auto dashes = [&](const std::string& lead) {
        std::string s = lead;
        for (int c = 0; c < n; ++c) s += " " + std::string(9, '-');
        return s;
    };
    // Room for one more row and the closing lines: 1 + 2 lines in single spacing, 2 + 3 with the
    // extra blank lines of double spacing.
    const int reserve = dbl ? 5 : 3;
    // Counts the page as full, so that the first dated record starts a new one.
    pg.setI(page::kLinesUsed, 70);
    bool hasPage = false;
    while (true) {
        if (!GETRR(rs)) return;  // no end record: the report stops at the last stored record
        const std::int32_t date = hd(rs, 2);
        // Fills the month, day and hour that timeColumns reads when the row is printed.
        UNPAKT(rs, date);
        // A zero date marks the closing record, printed under a rule without time columns. It
        // needs no page check, because the reserve has kept room for it.
        if (date == 0) {
            listing(rs, dashes(blanks(11)));
            if (dbl) listing(rs, "");
            listing(rs, valuesLine(blanks(11)));
            return;
        }
        if (pg.i(page::kLinesUsed) >= pg.i(page::kLinesPerPage) - reserve) {
            NEWPAG(rs, hasPage);
            hasPage = true;
            listing(rs, "");
            listing(rs, "");
            listing(rs, blanks(indent) + t1);
            listing(rs, "");
            listing(rs, blanks(indent) + t2);
            listing(rs, "");
            for (int l = 0; l < 6; ++l) {
                std::string s = blanks(11);
                for (int c = 0; c < n; ++c) s += head[static_cast<std::size_t>(c)][static_cast<std::size_t>(l)];
                listing(rs, s);
            }
            listing(rs, dashes(style == 3 ? " M    D  H " : blanks(11)));
            // Thirteen lines: six of titles and blanks, six of column headings and the rule.
            pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 13);
        }
        pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 1);
        if (dbl) {
            pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 1);
            listing(rs, "");
        }
        listing(rs, valuesLine(timeColumns(rs, style, false)));
    }
}

// ---- PRT2 -------------------------------------------------------------------------

void PRT2(RunState& rs) {
    auto& rep = rs.rep;
    auto& pg = rep.page;
    constexpr int kDefWords = 128;
    if (hd(rs, 0) < kDefWords) {
        errorLines(rs, {blanks(13) + "Report generator: plot definition of report " + std::to_string(rep.currentId) +
                        " is shorter than 128 words"});
        return;
    }
    // Copied because GETRR replaces hdata, and because CENTER changes the axis titles in place.
    std::vector<Word> def(rep.hdata.begin(), rep.hdata.begin() + kDefWords + 1);
    const int n = std::clamp(def[3].i(), 1, 12);
    const int style = def[4].i();
    const std::string title = shownText(&def[5], 20);
    float lower[2] = {def[25].r(), def[26].r()}, upper[2] = {def[27].r(), def[28].r()};
    CENTER(&def[29], 20);
    CENTER(&def[49], 20);
    const std::string axisTitle[2] = {shownText(&def[29], 20), shownText(&def[49], 20)};
    std::vector<int> axis(static_cast<std::size_t>(n));
    bool two = false;
    for (int k = 0; k < n; ++k) {
        // The axis number is stored as a real; anything but exactly 2 means axis 1.
        axis[static_cast<std::size_t>(k)] = def[static_cast<std::size_t>(117 + k)].r() == 2.0f ? 2 : 1;
        if (axis[static_cast<std::size_t>(k)] == 2) two = true;
    }
    setReportTitle(rs, "");
    // 11 blanks and 101 marks, matching the time columns and the 101 cells of a plot line.
    const std::string axisLine = blanks(11) + "I" + [] {
        std::string s;
        for (int k = 0; k < 5; ++k) s += ".........0.........I";
        return s;
    }();
    auto startPage = [&](bool first) {
        NEWPAG(rs, !first);
        listing(rs, "");
        listing(rs, "");
        listing(rs, blanks(25) + title);
        pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 3);
        // The symbol legend is printed on the first page of the plot and not repeated.
        if (first) {
            listing(rs, "");
            listing(rs, "");
            listing(rs, blanks(10) + (two ? "SYMBOL    DESCRIPTION    AXIS" : "SYMBOL   DESCRIPTION"));
            listing(rs, "");
            for (int k = 0; k < n; ++k) {
                const std::string desc = shownText(&def[static_cast<std::size_t>(69 + 4 * k)], 4);
                if (two)
                    listing(rs, blanks(13) + kSymbols[k] + blanks(6) + desc + (axis[static_cast<std::size_t>(k)] == 2 ? "2." : "1."));
                else
                    listing(rs, blanks(13) + kSymbols[k] + blanks(5) + desc);
            }
            // Two blank lines, the legend head and another blank, then one line for each curve.
            pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 4 + n);
        }
        listing(rs, "");
        listing(rs, "");
        pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 2);
        for (int a = 0; a < (two ? 2 : 1); ++a) {
            listing(rs, blanks(11) + axisTitle[a]);
            const float R = upper[a] - lower[a];
            std::string s;
            for (int k = 0; k <= 5; ++k) {
                // The last label is the upper limit itself, free of the rounding in the scaled
                // sum.
                const float v = k < 5 ? lower[a] + static_cast<float>(k) * 0.2f * R : upper[a];
                s += fortio::editE(v, k == 0 ? 16 : 20, 5, -1, 0, false, 'D');
            }
            listing(rs, s);
            listing(rs, axisLine);
            pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 3);
        }
    };
    // One line buffer serves all rows: each row writes its symbols, prints, and then wipes what it
    // wrote.
    std::string plot(101, ' ');
    plot[0] = plot[100] = '.';
    bool first = true;
    while (true) {
        if (!GETRR(rs)) return;
        const std::int32_t date = hd(rs, 2);
        UNPAKT(rs, date);
        if (date == 0) {
            listing(rs, axisLine);
            return;
        }
        if (first) {
            startPage(true);
            first = false;
        } else if (pg.i(page::kLinesUsed) >= pg.i(page::kLinesPerPage) - 1) {
            // Closes the full page with an axis line, for which the test above kept one line free.
            listing(rs, axisLine);
            startPage(false);
        }
        std::vector<int> used;
        for (int k = 0; k < n; ++k) {
            const int a = axis[static_cast<std::size_t>(k)] - 1;
            const std::size_t w = static_cast<std::size_t>(3 + k);
            // A value missing from the record is drawn at the lower limit.
            float v = w < rep.hdata.size() ? rep.hdata[w].r() : lower[a];
            // The limits may be given in descending order, but clamp needs them ascending. The
            // position below uses the signed range, so such an axis runs from right to left.
            const float lo = std::min(lower[a], upper[a]), hi = std::max(lower[a], upper[a]);
            v = std::clamp(v, lo, hi);
            const float R = upper[a] - lower[a];
            // With limits 0 and 50, a value of 20 lands in cell 40; with limits 50 and 0 it lands
            // in cell 60. Equal limits put every value in cell 0 and avoid a division by zero.
            int p = R != 0.0f ? static_cast<int>((v - lower[a]) / R * 100.0f + 0.5f) : 0;
            p = std::clamp(p, 0, 100);
            char& cell = plot[static_cast<std::size_t>(p)];
            const bool taken = std::find(used.begin(), used.end(), p) != used.end();
            // Curves that meet in a cell of the same row show as a star. A border dot is simply
            // replaced.
            cell = taken ? '*' : kSymbols[k];
            if (!taken) used.push_back(p);
        }
        pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 1);
        listing(rs, timeColumns(rs, style, true) + plot);
        // Wiping the used cells can also remove a border dot, so both are set again afterwards.
        for (int p : used) plot[static_cast<std::size_t>(p)] = ' ';
        plot[0] = plot[100] = '.';
    }
}

// ---- RPTGEN -------------------------------------------------------------------------

void RPTGEN(RunState& rs) {
    auto& rep = rs.rep;
    auto& pg = rep.page;
    auto& iax = rs.sim.iax;
    // Runs first, since the loading and printing below build up the report state from here.
    rep.reset();
    // Start of the step: an empty work array with room for the reserve.
    iax.setI(iax::kTop, 0);
    iax.setI(iax::kHighWater, 0);
    iax.setI(iax::kLimit, iax.i(iax::kCapacity));
    iax.setI(iax::kWord5, 0);
    CKAA(rs, 1024);
    pg.setI(page::kNumber, 0);
    pg.setI(page::kLinesPerPage, page::kStandardLines);
    pg.setI(page::kLinesUsed, 0);

    const int lib = rs.unitOf(files::kReportLibrary);
    if (!rs.io.isOpen(lib)) {
        errorLines(rs, {blanks(13) + "Report library HDRFIL.BIN is not open"});
        return;
    }
    // The status is tested too, because RDRR also returns true after it has reported a bad data
    // record.
    if (!RDRR(rs) || rs.status() != 0) return;
    // The library index: library record 1 (the fifth record of the file).
    if (!loadLibraryRecord(rs, 1)) {
        libraryDamaged(rs, "its index record cannot be read");
        return;
    }
    {
        const std::int32_t count = rep.libBuffer[0].i();
        // The index has to fit in the one library record just read: the count and two words for
        // each report.
        if (count < 0 || 2 * static_cast<std::int64_t>(count) + 1 > kLibraryRecordWords) {
            libraryDamaged(rs, "its index holds " + std::to_string(count) + " reports");
            return;
        }
        // Copied out, because fetching a definition reuses the buffer.
        rep.libIndex.assign(rep.libBuffer.begin(), rep.libBuffer.begin() + 2 * count + 1);
    }
    if (iax.i(iax::kTop) == 0) {
        // Nothing was written after the header: the program had no report
        // data, which is a warning, not a failed run.
        MSGSIM(rs, -2);
        listing(rs, " *** IAX is 0 in REPGEN ***");
        return;
    }
    // The reports: ids in order of first appearance, up to the first repeat.
    std::vector<std::pair<std::int32_t, std::int64_t>> reports;
    std::unordered_set<std::int32_t> seen;
    rep.cursor = -1;
    while (GETRRU(rs)) {
        // Ids 1, 2, 3, 1 give three reports. An id that first appears after a repeat is not
        // listed, so a report's opening record must come before any report's second record.
        if (!seen.insert(rep.currentId).second) break;
        if (static_cast<std::int32_t>(reports.size()) >= kMaxReports) {
            errorLines(rs, {blanks(13) + "Too many reports.  Maximum allowed is 50000"});
            break;
        }
        reports.emplace_back(rep.currentId, rep.cursor);
    }
    for (const auto& [id, at] : reports) {
        rep.currentId = id;
        // Starting at the report's first record makes the next GETRR return the record that
        // defines it.
        rep.searchFrom = at;
        // Switched off before that call so that GETRR neither writes nor counts the defining
        // record, which is written below as kind 0.
        rep.ppdata.setI(ppdata::kOn, 0);
        rep.ppdata.setI(ppdata::kRecordCounter, 0);
        if (!GETRR(rs)) continue;
        const std::int32_t cmd = hd(rs, 2);
        if (cmd == 4) {
            const std::int32_t w = hd(rs, 4);
            // The word holds two switches: 3 means post-processing with a new definition, 2
            // post-processing with the definition in hand, and 1 a new definition alone.
            rep.ppdata.setI(ppdata::kOn, w / 2);
            rep.ppdata.setI(ppdata::kNewDefinition, w % 2);
        } else {
            rep.ppdata.setI(ppdata::kNewDefinition, 1);
        }
        if (rep.ppdata.i(ppdata::kOn) != 0) {
            const int unit = rs.unitOf(files::kReportWork);
            // The run header goes out once, ahead of the first report that is post-processed.
            if (!rep.postHeaderWritten) {
                rep.postHeaderWritten = true;
                std::vector<Word> run;
                run.push_back(rs.sim.ppdat0.w(ppdat0::kProgram));
                for (int k = 0; k < 8; ++k) run.push_back(rs.sim.time.w(time_::kRunStamp + k));
                run.push_back(rs.sim.ctrl.w(ctrl::kVersion));
                run.push_back(rs.sim.ctrl.w(ctrl::kVersion + 1));
                for (int k = 1; k <= title::kSize; ++k) run.push_back(rs.sim.title.w(k));
                run.push_back(rs.sim.ctrl.w(ctrl::kUnitsSwitch));
                // The count comes from the report file, so it is limited before it sizes the copy
                // of six words for each period.
                const std::int32_t np = std::clamp(rs.sim.irunpd.i(irunpd::kCount), 0, irunpd::kMaxPeriods);
                run.push_back(Word::fromI(np));
                for (int k = 0; k < 6 * np; ++k) run.push_back(rs.sim.irunpd.w(3 + k));
                WRTBPP(rs, unit, kRecordKindRun, run.data(), static_cast<std::int32_t>(run.size()));
            }
            WRTBPP(rs, unit, 0, rep.hdata.data() + 1, hd(rs, 0));
        }
        // The printer takes over with the defining record still in hdata and fetches the report's
        // other records itself. Commands not listed are printed as tables, where PRT1 checks the
        // length.
        switch (cmd) {
        case 2: PLT1(rs); break;
        case 3: PRT2(rs); break;
        case 4: PRT3(rs); break;
        default: PRT1(rs); break;
        }
    }
}

}  // namespace engine
