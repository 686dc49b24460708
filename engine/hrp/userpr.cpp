// The hourly-report step: reads the program's hourly file back and prints
// each hourly report as a table with daily, monthly and yearly summaries or
// as a character plot; in hourly-data mode 1 it also writes the header,
// titles and data files, in mode 2 the text data file.
#include <algorithm>
#include <cmath>

#include "engine/fortio/format.h"
#include "engine/hourly.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "engine/sys/records.h"

namespace engine {

namespace {

using fortio::editE;
using fortio::editI;
using fortio::IoError;

// Words of a report definition record. PRNTHR, PRT22 and USERPR read words 1-8 as the name, 9 as
// the kind of output, 10-21 as plot scales, 22-33 as axis choices, 34-37 as axis ends and 38-45 as
// axis titles; word 47 is the block count.
constexpr int kDefinitionWords = 47;
// Words of one dictionary entry: word 1 is the variable type, word 2 the item number, and words
// 3-11 are what MOVEHF copies.
constexpr int kEntryWords = 12;
constexpr int kColumnWords = 21;
// Widest sum of column widths on one sub-page. With the 7 characters of month, day and hour in
// front, a full listing line has 131 characters.
constexpr int kMaxSubPageWidth = 124;
// Closes the data file in mode 1. It stands where an hour record has its month, so it cannot be
// taken for one.
constexpr std::int32_t kDataEnd = -7777;
constexpr int kPlotLines = 60;
// Tied to the definition record, which has 12 scale words (10-21) and 12 axis words (22-33), and
// to the 12 characters of kSymbols. Change them together.
constexpr int kMaxPlotted = 12;
const char kSymbols[] = "123456789ABC";

// A negative count gives an empty string, so callers can pass computed widths without checking
// them.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

// One block of a report definition. items, entries and found run in parallel, each len long.
// Inside this unnamed namespace the name hides the Block template of the global records.
struct Block {
    Word name[8];
    std::int32_t ityp = 0, len = 0;
    std::vector<std::int32_t> items;
    std::vector<std::array<Word, 10>> entries;  // dictionary words 3-11 and the item number
    // Starts false and is set by MOVEHF. An item left false gets no column in GETHR but keeps its
    // place among the values of the record.
    std::vector<bool> found;
};
struct Report {
    // One element longer than the record, so that the index equals the word number; element 0
    // stays unused.
    std::array<Word, kDefinitionWords + 1> def{};  // def[k] = word k
    std::vector<Block> blocks;
};
// One printed column, filled by GETHR: words 1-2 type and item, 3-6 start of the block name, 7-10
// description, 11 width, 12-14 format text, 15 unit type, 17-20 unit label, 21 item number as
// text. Word 16 is left at its initial value.
struct Column {
    std::array<Word, kColumnWords + 1> w{};  // w[k] = word k
    // The width comes from the dictionary file, so it is forced into 1-132 before it is used for
    // layout arithmetic or string lengths.
    int width() const { return std::clamp(w[11].i(), 1, 132); }
    std::int32_t unitType() const { return w[15].i(); }
    std::string text(int first, int n) const { return shownText(&w[static_cast<std::size_t>(first)], n); }
};

// State of one run of the step, shared by the functions below. USERPR fills the control values,
// READRF the reports, READHF the dictionary parts, and the printing functions add to hoursCopied.
struct Step {
    RunState& rs;
    int ipro = 0;
    int nhrp = 0;
    int mode = 0;
    int level = 0;
    bool debug = false;
    std::vector<Report> reports;
    std::vector<std::vector<Word>> parts{3};  // dictionary parts 1-3
    // Counted by READRF and needed by forEachRecord, which must skip this many records after each
    // rewind to reach the first hour.
    std::int64_t definitionRecords = 0;        // records after the header before the hours
    // Summed over all reports, so an hour written for two reports counts twice.
    std::int64_t hoursCopied = 0;
    int hourly = 0;

    explicit Step(RunState& r) : rs(r) {}
};

// For problems the step survives: callers carry on after it, while after fail they give up the
// report or the whole step.
void warn(RunState& rs, const std::string& line) {
    MSGSIM(rs, -2);
    listing(rs, line);
}
void fail(RunState& rs, const std::string& line) {
    MSGSIM(rs, -1);
    listing(rs, line);
}

// Writes to a unit that may not be connected; failed writes are ignored.
void lineTo(RunState& rs, int unit, const std::string& s) {
    if (!rs.io.isOpen(unit)) return;
    try {
        rs.io.writeLine(unit, s);
    } catch (const IoError&) {
    }
}
void recordTo(RunState& rs, int unit, const std::vector<Word>& w) {
    if (!rs.io.isOpen(unit)) return;
    try {
        rs.io.writeRecord(unit, w);
    } catch (const IoError&) {
    }
}

std::string stationText(const RunState& rs) { return shownText(rs.sim.weath.data(), weath::kStationWords); }

// ---- Reading ------------------------------------------------------------------

bool READRF(Step& s) {
    // Expects the file just behind the header record, where USERPR leaves it. Each report is one
    // definition record followed by as many block records as its word 47 says. Records that are
    // missing or too short are reported here; an IoError from the reading itself goes up to
    // USERPR.
    auto& rs = s.rs;
    std::vector<Word> rec;
    for (int r = 0; r < s.nhrp; ++r) {
        Report rep;
        if (!rs.io.readRecord(s.hourly, rec) || rec.size() < static_cast<std::size_t>(kDefinitionWords)) {
            fail(rs, blanks(13) + "Hourly file " + rs.io.fileName(s.hourly) + ": report definition " +
                         std::to_string(r + 1) + " missing or short");
            return false;
        }
        ++s.definitionRecords;
        std::copy_n(rec.begin(), kDefinitionWords, rep.def.begin() + 1);
        const std::int32_t nblocks = rep.def[47].i();
        // The count controls how many records are read next, so an absurd value from a damaged
        // file is stopped here.
        if (nblocks < 0 || nblocks > 10000) {
            fail(rs, blanks(13) + "Hourly file " + rs.io.fileName(s.hourly) + ": report " + std::to_string(r + 1) +
                         " has " + std::to_string(nblocks) + " blocks");
            return false;
        }
        for (int b = 0; b < nblocks; ++b) {
            // A block record has 8 name words, the type, the list length and then the item
            // numbers, hence at least 10 words.
            if (!rs.io.readRecord(s.hourly, rec) || rec.size() < 10) {
                fail(rs, blanks(13) + "Hourly file " + rs.io.fileName(s.hourly) + ": block record missing or short");
                return false;
            }
            ++s.definitionRecords;
            Block bl;
            std::copy_n(rec.begin(), 8, bl.name);
            bl.ityp = rec[8].i();
            bl.len = rec[9].i();
            // The negative test must come first: converted to an unsigned size, a small negative
            // length could pass the comparison.
            if (bl.len < 0 || rec.size() < static_cast<std::size_t>(10 + bl.len)) {
                fail(rs, blanks(13) + "Hourly file " + rs.io.fileName(s.hourly) + ": block record shorter than its list");
                return false;
            }
            // Asks for room in the work array, 67 words for a block of 5 items. The length is
            // widened before the multiplication so that a large one cannot overflow 32 bits.
            CKAA(rs, 12 + 11 * static_cast<std::int64_t>(bl.len));
            for (int k = 0; k < bl.len; ++k) bl.items.push_back(rec[static_cast<std::size_t>(10 + k)].i());
            bl.entries.resize(static_cast<std::size_t>(bl.len));
            // Everything counts as not found until MOVEHF matches it, so a block that MOVEHF skips
            // is dropped as a whole.
            bl.found.assign(static_cast<std::size_t>(bl.len), false);
            if (s.debug) {
                listing(rs, "");
                listing(rs, "");
                listing(rs, " REPORT-BLOCK = " + shownText(bl.name, 8) + "    ITYP = " + editI(bl.ityp, 4) + "    LEN = " +
                                editI(bl.len, 3));
                if (bl.len > 0) DUMPIT(rs, "ITEMS", &rec[10], bl.len);
            }
            rep.blocks.push_back(std::move(bl));
        }
        s.reports.push_back(std::move(rep));
    }
    return true;
}

// The thousands of a type select the dictionary part, and 0 means the part of the running program.
// For program 1, type 2013 is type 13 of part 2 and type 13 is type 13 of part 1. The result can
// lie outside 1-3, so callers test it.
int partOf(const Step& s, std::int32_t ityp) {
    const int k = ityp / 1000;
    return k == 0 ? s.ipro : k;
}

bool READHF(Step& s) {
    // The dictionary starts with a record of part lengths, followed by one record per part. Parts
    // are read in order up to the program's own number, and just those that some block uses are
    // kept. A block naming a later part finds an empty one, and MOVEHF then warns about it.
    auto& rs = s.rs;
    const int unit = rs.unitOf(files::kHourlyLibrary);
    const std::string name = rs.io.fileName(unit).empty() ? std::string("HDRFIL.BIN") : rs.io.fileName(unit);
    // Indexed by part number 1-3; element 0 is not used.
    std::vector<bool> used(4, false);
    for (const auto& r : s.reports)
        for (const auto& b : r.blocks) {
            const int k = partOf(s, b.ityp);
            if (k >= 1 && k <= 3) used[static_cast<std::size_t>(k)] = true;
        }
    std::vector<Word> rec;
    try {
        rs.io.rewind(unit);
        // Failures found here are thrown as IoError too, so that they share the one message in the
        // catch below.
        if (!rs.io.readRecord(unit, rec) || rec.size() < 3) throw IoError(IoError::EndOfFile, unit, name, 1, "no length record");
        // Copied because rec is overwritten by each part read in the loop.
        const std::vector<Word> lengths = rec;
        for (int k = 1; k <= s.ipro && k <= 3; ++k) {
            const std::int32_t L = lengths[static_cast<std::size_t>(k - 1)].i();
            if (!rs.io.readRecord(unit, rec)) throw IoError(IoError::EndOfFile, unit, name, k + 1, "dictionary part missing");
            // The length must be a whole number of 12-word entries and equal the record's real
            // size. MOVEHF relies on this when it steps through the entries without further bounds
            // checks.
            if (L < 0 || L % kEntryWords != 0 || rec.size() != static_cast<std::size_t>(L))
                throw IoError(IoError::Damaged, unit, name, k + 1,
                              "dictionary part " + std::to_string(k) + " holds " + std::to_string(rec.size()) +
                                  " words, its length record says " + std::to_string(L));
            CKAA(rs, L);
            if (used[static_cast<std::size_t>(k)]) s.parts[static_cast<std::size_t>(k - 1)] = rec;
        }
    } catch (const IoError& e) {
        fail(rs, blanks(13) + "Hourly-variable dictionary " + name + " cannot be read: " + e.what());
        return false;
    }
    return true;
}

// Finds each item's dictionary entry. A type or item the dictionary does not
// know drops that block or column with a warning; the other reports go on.
void MOVEHF(Step& s) {
    auto& rs = s.rs;
    for (auto& r : s.reports)
        for (auto& b : r.blocks) {
            const int k = partOf(s, b.ityp);
            const std::int32_t t = b.ityp % 1000;
            // A part number outside 1-3 gives no part and a count of 0, which ends in the same
            // warning as an unknown type.
            const std::vector<Word>* part = k >= 1 && k <= 3 ? &s.parts[static_cast<std::size_t>(k - 1)] : nullptr;
            const std::size_t count = part ? part->size() / kEntryWords : 0;
            std::size_t first = count;
            for (std::size_t e = 0; e < count; ++e)
                if ((*part)[e * kEntryWords].i() == t) {
                    first = e;
                    break;
                }
            if (first == count) {
                warn(rs, " ERROR-NO MATCH FOR VAR-TYPE=" + editI(t, 3));
                // found stays false for all items of the block, so GETHR makes no columns for it.
                continue;
            }
            for (std::size_t j = 0; j < b.items.size(); ++j) {
                bool hit = false;
                // Entries of one type must stand next to each other in the dictionary: the search
                // ends at the first entry of another type. If an item is listed twice, the first
                // entry wins.
                for (std::size_t e = first; e < count && (*part)[e * kEntryWords].i() == t; ++e) {
                    const Word* en = &(*part)[e * kEntryWords];
                    if (en[1].i() != b.items[j]) continue;
                    // Dictionary word 3 lands in element 0 and word 11 in element 8, so GETHR
                    // finds dictionary word n at element n - 3.
                    for (int w = 0; w < 9; ++w) b.entries[j][static_cast<std::size_t>(w)] = en[2 + w];
                    b.entries[j][9] = Word::fromI(b.items[j]);
                    hit = true;
                    break;
                }
                if (!hit) warn(rs, " ERROR-NO MATCH FOR ITEM NUM=" + editI(b.items[j], 3));
                b.found[j] = hit;
            }
        }
}

// ---- Columns ------------------------------------------------------------------------

std::string itemText(std::int32_t item) {
    // Both forms are four characters, one word: item 7 gives \"( 7)\" and item 123 gives \"123-\".
    if (item <= 99) return "(" + editI(item, 2) + ")";
    return editI(item, 3) + "-";
}

// Describes how one report's values become columns. If the second of three items is unknown,
// valueIndex is 0, 2 while nvalues is still 3.
struct Layout {
    std::vector<Column> columns;
    std::vector<int> valueIndex;  // the column's value within the report's values
    std::vector<std::string> blockNames;  // 32 characters
    std::vector<std::pair<int, int>> subPages;  // first, last column (0-based)
    int nvalues = 0;  // values of the report in each record
};

// Builds the columns of a report from its matched items and splits them into sub-pages. USERPR
// needs nvalues to find the next report's values, so it calls this for reports that are not
// printed as well.
Layout GETHR(Step& s, const Report& r) {
    auto& rs = s.rs;
    Layout lay;
    const bool metric = rs.sim.ctrl.i(ctrl::kUnitsSwitch) == 1;
    int v = 0;
    for (const auto& b : r.blocks) {
        // v advances for dropped items too, because the hour records carry a value for every
        // listed item. Counting matched items alone would shift all later columns.
        for (std::size_t j = 0; j < b.items.size(); ++j, ++v) {
            if (!b.found[j]) continue;
            Column c;
            c.w[1] = Word::fromI(b.ityp);
            c.w[2] = Word::fromI(b.items[j]);
            for (int k = 0; k < 4; ++k) c.w[static_cast<std::size_t>(3 + k)] = b.name[k];
            const auto& e = b.entries[j];  // dictionary words 3-11
            for (int k = 0; k < 4; ++k) c.w[static_cast<std::size_t>(7 + k)] = e[static_cast<std::size_t>(4 + k)];
            c.w[11] = e[0];
            for (int k = 0; k < 3; ++k) c.w[static_cast<std::size_t>(12 + k)] = e[static_cast<std::size_t>(1 + k)];
            c.w[15] = e[8];
            const std::int32_t ut = e[8].i();
            // The type indexes the label table, so one outside 1-300 gets a blank label instead of
            // a read beyond the table.
            if (ut >= 1 && ut <= unitt::kUnitTypes)
                for (int k = 0; k < 4; ++k) c.w[static_cast<std::size_t>(17 + k)] = rs.sim.unitt.w(unitt::labelWord(metric, ut) + k);
            else
                for (int k = 0; k < 4; ++k) c.w[static_cast<std::size_t>(17 + k)] = Word::fromTxt("    ");
            c.w[21] = Word::fromTxt(itemText(b.items[j]));
            lay.columns.push_back(c);
            lay.valueIndex.push_back(v);
            lay.blockNames.push_back(shownText(b.name, 8));
        }
    }
    lay.nvalues = v;
    int sum = 0, first = 0;
    for (int m = 0; m < static_cast<int>(lay.columns.size()); ++m) {
        const int w = lay.columns[static_cast<std::size_t>(m)].width();
        // With columns 8 wide, 15 fit (120) and the 16th would make 128, so it opens the next
        // sub-page. The test m > first keeps a single column wider than 124 on a sub-page of its
        // own instead of producing an empty range.
        if (m > first && sum + w > kMaxSubPageWidth) {
            lay.subPages.emplace_back(first, m - 1);
            first = m;
            sum = 0;
        }
        sum += w;
    }
    // The loop closes a range when the next one starts, so the last is added here. Without columns
    // there are no sub-pages.
    if (!lay.columns.empty()) lay.subPages.emplace_back(first, static_cast<int>(lay.columns.size()) - 1);
    if (s.mode == 1) {
        const int hdr = rs.unitOf(files::kHourlyHeaders), ttl = rs.unitOf(files::kHourlyTitles);
        recordTo(rs, hdr, {Word::fromI(static_cast<std::int32_t>(lay.columns.size()))});
        for (const auto& c : lay.columns) {
            // Element 0 is left out, so the record holds words 1-21.
            recordTo(rs, hdr, std::vector<Word>(c.w.begin() + 1, c.w.end()));
            // The text fields of words 12 and 21 show as their characters,
            // right-aligned in the 12 columns of the numeric form.
            lineTo(rs, ttl, " " + editI(c.w[1].i(), 4) + editI(c.w[2].i(), 4) + " " + c.text(3, 4) + " " + c.text(7, 4) +
                                editI(c.w[11].i(), 4) + " " + blanks(8) + c.text(12, 1) + " " + c.text(13, 2) +
                                editI(c.w[15].i(), 4) + editI(c.w[16].i(), 4) + " " + c.text(17, 4) + " " + blanks(8) +
                                c.text(21, 1));
        }
    }
    return lay;
}

// ---- Record stream ------------------------------------------------------------------

struct HourRecord {
    std::int32_t year = 0, month = 0, day = 0, hour = 0;
    std::vector<Word> values;  // the report's values
};

// Reads the hourly file's records for report r (values at offset `off`),
// calling fn for each until the end record. False on a damaged file.
template <typename Fn>
bool forEachRecord(Step& s, int off, int n, Fn&& fn) {
    auto& rs = s.rs;
    std::vector<Word> rec;
    try {
        rs.io.rewind(s.hourly);
        // Skips the header and all definition and block records. A file that ends here has no
        // hours and is not an error.
        for (std::int64_t k = 0; k < 1 + s.definitionRecords; ++k)
            if (!rs.io.skipRecord(s.hourly)) return true;
        HourRecord h;
        for (;;) {
            if (!rs.io.readRecord(s.hourly, rec)) return true;  // end of file stands for the end record
            if (rec.size() < 4) throw IoError(IoError::Damaged, s.hourly, rs.io.fileName(s.hourly), 0, "short record");
            h.year = rec[0].i();
            h.month = rec[1].i();
            h.day = rec[2].i();
            h.hour = rec[3].i();
            // Tested before the value count because the end record may have just four words. Any
            // other four-word record fails the size test below.
            if (h.year == 0 && h.month == 0 && h.day == 0 && h.hour == 0) return true;
            const std::int32_t cnt = rec.size() >= 5 ? rec[4].i() : 0;
            // The record must have exactly 5 + cnt words and reach this report's last value. With
            // cnt 10, the size must be 15, and a report of 4 values at offset 6 just fits.
            if (cnt < 0 || rec.size() != static_cast<std::size_t>(5 + cnt) || off + n > cnt)
                throw IoError(IoError::Damaged, s.hourly, rs.io.fileName(s.hourly), 0,
                              "record of " + std::to_string(rec.size()) + " words does not hold the report's values");
            h.values.assign(rec.begin() + 5 + off, rec.begin() + 5 + off + n);
            fn(h);
        }
    } catch (const IoError& e) {
        fail(rs, blanks(13) + "Hourly file " + rs.io.fileName(s.hourly) + " is damaged: " + e.what());
        return false;
    }
}

float converted(const RunState& rs, float v, std::int32_t unitType) {
    // Values stay as they are unless the metric switch is 1; types 1 and 2 and types beyond the
    // table are never converted.
    if (rs.sim.ctrl.i(ctrl::kUnitsSwitch) != 1 || unitType < 3 || unitType > unitt::kUnitTypes) return v;
    v *= rs.sim.unitt.r(unitt::kFactors + unitType - 1);
    // This type needs an offset as well as a factor, and the offset must come after the
    // multiplication.
    if (unitType == 8) v += -17.777779f;
    return v;
}

std::string valueText(RunState& rs, const Column& c, float v) {
    // The format is text from the dictionary. Blanks and commas at its ends are stripped before
    // the parentheses go on, so \"F8.2, \" becomes \"(F8.2)\".
    std::string f = c.text(12, 3);
    while (!f.empty() && (f.back() == ' ' || f.back() == ',')) f.pop_back();
    while (!f.empty() && (f.front() == ' ' || f.front() == ',')) f.erase(f.begin());
    try {
        auto lines = rs.io.format("(" + f + ")").write({converted(rs, v, c.unitType())});
        return lines.empty() ? std::string() : lines[0];
    } catch (const fortio::FormatError&) {
        // A format that cannot be used fills the column with asterisks at its full width, so the
        // columns to its right stay in place.
        return std::string(static_cast<std::size_t>(c.width()), '*');
    }
}

std::string monthName3(const RunState& rs, std::int32_t m) {
    if (m < 1 || m > 12) return "   ";
    // data() counts from 0 and words count from 1, hence the - 2: January is index 20, which is
    // word 21.
    return shownText(rs.sim.time.data() + time_::kMonthNames + m - 2, 1).substr(0, 3);
}

// ---- Table --------------------------------------------------------------------------

void PRNTHR(Step& s, const Report& r, const Layout& lay, int off) {
    // Each sub-page takes its own pass through the hourly file, printing the columns c0 to c1 of
    // every record. Page breaks are governed by used, the lines counted on the current page, and
    // by level.
    auto& rs = s.rs;
    const std::string name = shownText(&r.def[1], 8);
    const int out31 = rs.unitOf(files::kHourlyData);
    // Lives outside the loop so that a following sub-page can tell how much of the current page is
    // left.
    int used = 0;
    int pageNo = 0;
    for (std::size_t sp = 0; sp < lay.subPages.size(); ++sp) {
        // Plain variables, not structured bindings: the lambdas below capture
        // them, which clang accepts for bindings only from version 16.
        const int c0 = lay.subPages[sp].first;
        const int c1 = lay.subPages[sp].second;
        pageNo = 0;
        auto pageHead = [&]() {
            ++pageNo;
            listing(rs, "1" + pageHeadTitleLine(rs));
            listing(rs, pageHeadTitlesLine(rs));
            listing(rs, " HOURLY REPORT- " + name + blanks(35) + " WEATHER FILE- " + stationText(rs) + "PAGE" +
                            editI(pageNo, 3) + " -" + editI(static_cast<std::int32_t>(sp + 1), 3));
            listing(rs, ruleLine());
            used = 0;
        };
        auto headings = [&]() {
            // Rows 1-6 show three 16-character texts, each split into two 8-character halves:
            // block name, description and unit label. Row 7 holds the item number.
            static constexpr std::array<int, 6> kFirst = {3, 3, 7, 7, 17, 17};
            for (int l = 0; l < 7; ++l) {
                std::string line = l == 0 ? " MMDDHH" : blanks(7);
                int prevRest = 1;
                for (int m = c0; m <= c1; ++m) {
                    const Column& c = lay.columns[static_cast<std::size_t>(m)];
                    // Centres the 8-character heading over its column. For width 13, 2 blanks go
                    // left and 3 right; the right part is carried to the next column through
                    // prevRest. The clamp keeps at least one blank between headings of narrow
                    // columns.
                    const int h = (c.width() - 8) / 2;
                    line += blanks(std::clamp(h + prevRest, 1, 9));
                    prevRest = c.width() - 8 - h;
                    std::string piece;
                    if (l < 6) {
                        const std::string t = c.text(kFirst[static_cast<std::size_t>(l)], 4);
                        piece = t.substr(l % 2 == 0 ? 0 : 8, 8);
                    } else {
                        piece = "----" + c.text(21, 1);
                    }
                    line += piece;
                }
                listing(rs, line);
            }
            used += 14;
        };
        // Continues on the same page when enough room is left; at level 0 each sub-page starts a
        // new page.
        if (sp > 0 && s.level > 0 && used < 44) {
            listing(rs, ruleLine());
            listing(rs, "");
            listing(rs, "");
            listing(rs, "");
        } else {
            pageHead();
        }
        headings();
        // A page break is remembered here and made when the next hour arrives. Monthly and yearly
        // summaries thus stay with the last day, and no empty page follows the last record.
        bool newPageNext = false;
        const bool firstPass = sp == 0;
        const char* const kLabels[4] = {"MN", "MX", "SM", "AV"};
        bool ok = forEachRecord(s, off, lay.nvalues, [&](const HourRecord& h) {
            auto values = [&](std::string line) {
                for (int m = c0; m <= c1; ++m) {
                    const Column& c = lay.columns[static_cast<std::size_t>(m)];
                    line += valueText(rs, c, h.values[static_cast<std::size_t>(lay.valueIndex[static_cast<std::size_t>(m)])].r());
                }
                return line;
            };
            if (h.hour >= 1 && h.hour <= 24) {
                // Copied in the first pass alone, or every hour would be written once per
                // sub-page. The record takes all values of the report, unconverted, including
                // those of dropped items.
                if (firstPass && s.mode == 1) {
                    std::vector<Word> rec{Word::fromI(h.month), Word::fromI(h.day), Word::fromI(h.hour)};
                    rec.insert(rec.end(), h.values.begin(), h.values.end());
                    recordTo(rs, out31, rec);
                    ++s.hoursCopied;
                }
                if (s.mode == 1) return;
                if (newPageNext) {
                    newPageNext = false;
                    pageHead();
                    headings();
                }
                // In mode 2 the hour lines go to the text data file, while headings and the
                // monthly and yearly summaries still go to the listing.
                if (s.mode == 2) {
                    lineTo(rs, out31, values(" " + editI(h.month, 3) + editI(h.day, 3) + editI(h.hour, 3)));
                } else {
                    listing(rs, values(" " + editI(h.month, 2) + editI(h.day, 2) + editI(h.hour, 2)));
                    ++used;
                }
                return;
            }
            const int code = h.hour;
            if (code < 25 || code > 36) return;
            // Codes 25-36 are three groups of four: day, month, run period, each with minimum,
            // maximum, sum and average. Code 31 gives kind 1 and pos 2, the monthly sum. The title
            // comes with the first row and the page check with the fourth, so the rows must arrive
            // in this order.
            const int kind = (code - 25) / 4;  // 0 day, 1 month, 2 run period
            const int pos = (code - 25) % 4;
            if (kind == 0 && s.mode != 0) return;
            if (pos == 0) {
                listing(rs, "");
                if (kind == 0)
                    listing(rs, " DAILY SUMMARY (" + monthName3(rs, h.month) + editI(h.day, 3) + ")");
                else if (kind == 1)
                    listing(rs, " MONTHLY SUMMARY (" + monthName3(rs, h.month) + ")");
                else
                    listing(rs, " YEARLY SUMMARY");
            }
            listing(rs, values(blanks(5) + kLabels[pos]));
            if (pos == 3) {
                // A blank line, the title and four rows.
                used += 6;
                if (s.level == 0 || used >= 56) newPageNext = true;
            }
        });
        // The damage has been reported already, and another pass would meet the same record again.
        if (!ok) return;
    }
}

// ---- Plot ---------------------------------------------------------------------------

void PRT22(Step& s, const Report& r, const Layout& lay, int off) {
    // Plots up to 12 columns, one listing line per selected record. Each value is converted,
    // scaled, limited to its axis and turned into a position from 0 to 100.
    auto& rs = s.rs;
    const int n = std::min<int>(static_cast<int>(lay.columns.size()), kMaxPlotted);
    if (n < 1) return;
    const std::string name = shownText(&r.def[1], 8);
    float scale[kMaxPlotted], axisOf[kMaxPlotted];
    bool two = false;
    for (int k = 0; k < n; ++k) {
        scale[k] = r.def[static_cast<std::size_t>(10 + k)].r();
        axisOf[k] = r.def[static_cast<std::size_t>(22 + k)].r();
        // Exactly 2 selects the second axis; any other value means the first.
        if (axisOf[k] == 2.0f) two = true;
    }
    // Upper ends of axes 1 and 2 in words 34 and 35, lower ends in 36 and 37.
    const float upper[2] = {r.def[34].r(), r.def[35].r()}, lower[2] = {r.def[36].r(), r.def[37].r()};
    Word titles[2][4];
    for (int a = 0; a < 2; ++a) {
        std::copy_n(&r.def[static_cast<std::size_t>(38 + 4 * a)], 4, titles[a]);
        // Works on the copy, so the report definition is left alone.
        CENTER(titles[a], 4);
    }
    std::string axisLine = blanks(11) + "I";
    for (int k = 0; k < 5; ++k) axisLine += "......... .........I";
    int used = 0, pageNo = 0;
    auto startPage = [&](bool first) {
        ++pageNo;
        listing(rs, "1" + pageHeadTitleLine(rs));
        listing(rs, pageHeadTitlesLine(rs));
        listing(rs, " HOURLY REPORT- " + name + blanks(40) + " WEATHER FILE- " + stationText(rs) + "PAGE" + editI(pageNo, 3));
        listing(rs, ruleLine());
        used = 4;
        for (int k = 0; k < 5; ++k) listing(rs, "");
        used += 5;
        // The symbol legend appears on the first page; later pages repeat just the axes.
        if (first) {
            if (two) {
                listing(rs, "");
                listing(rs, "");
                listing(rs, " SYMBOL  COMPONENT NAME" + blanks(20) + "(NO.)  DESCRIPTION    AXIS" + blanks(5) + "UNIT");
                listing(rs, "");
                for (int k = 0; k < n; ++k) {
                    const Column& c = lay.columns[static_cast<std::size_t>(k)];
                    listing(rs, blanks(3) + kSymbols[k] + blanks(5) + lay.blockNames[static_cast<std::size_t>(k)] + blanks(2) +
                                    c.text(21, 1) + blanks(3) + c.text(7, 4) + editI(axisOf[k] == 2.0f ? 2 : 1, 2) + blanks(4) +
                                    c.text(17, 4));
                }
                used += 4 + n;
            } else {
                listing(rs, " SYMBOL  COMPONENT NAME" + blanks(20) + "DESCRIPTION");
                for (int k = 0; k < n; ++k) {
                    const Column& c = lay.columns[static_cast<std::size_t>(k)];
                    listing(rs, blanks(3) + kSymbols[k] + blanks(5) + lay.blockNames[static_cast<std::size_t>(k)] + blanks(2) +
                                    c.text(7, 4));
                }
                used += 1 + n;
            }
        }
        listing(rs, "");
        listing(rs, "");
        used += 2;
        // Axis 2 is written first so that the scale of axis 1 stands directly above the plot.
        for (int a = two ? 1 : 0; a >= 0; --a) {
            listing(rs, blanks(43) + shownText(titles[a], 4));
            const float R = upper[a] - lower[a];
            std::string sc;
            for (int k = 0; k <= 5; ++k) {
                // Ticks at every fifth of the range: for 0 to 50 they read 0, 10, 20, 30, 40, 50.
                // The last one takes the upper end itself, so rounding cannot alter it.
                const float v = k < 5 ? lower[a] + static_cast<float>(k) * 0.2f * R : upper[a];
                sc += editE(v, k == 0 ? 16 : 20, 5, -1, 0, false, 'D');
            }
            listing(rs, sc);
            listing(rs, axisLine);
            used += 3;
        }
    };
    std::string plot(101, ' ');
    plot[0] = plot[100] = '.';
    // Levels 1, 2 and 3 plot the daily, monthly and run-period sums, which are codes 27, 31 and 35
    // in PRNTHR's scheme; any other level plots the hours.
    const int wantCode = s.level == 1 ? 27 : s.level == 2 ? 31 : s.level == 3 ? 35 : 0;
    bool ok = forEachRecord(s, off, lay.nvalues, [&](const HourRecord& h) {
        // Stands before the level test so that the data file receives every hour even when only
        // totals are plotted.
        if (s.mode == 1 && h.hour >= 1 && h.hour <= 24) {
            std::vector<Word> rec{Word::fromI(h.month), Word::fromI(h.day), Word::fromI(h.hour)};
            rec.insert(rec.end(), h.values.begin(), h.values.end());
            recordTo(rs, rs.unitOf(files::kHourlyData), rec);
            ++s.hoursCopied;
        }
        std::string lead;
        if (wantCode == 0 && h.hour >= 1 && h.hour <= 24)
            lead = blanks(3) + editI(h.month, 2) + editI(h.day, 2) + editI(h.hour, 3) + " ";
        else if (wantCode == 27 && h.hour == 27)
            lead = "  " + editI(h.month, 2) + editI(h.day, 2) + " TOT ";
        else if (wantCode == 31 && h.hour == 31)
            lead = blanks(5) + editI(h.month, 2) + " TOT ";
        else if (wantCode == 35 && h.hour == 35)
            lead = blanks(6) + "TOTAL ";
        else
            return;
        // Pages start when a line is due, so a report without matching records prints nothing. One
        // line is kept free at the bottom for the closing axis.
        if (used == 0 || used >= kPlotLines - 1) {
            if (used != 0) listing(rs, axisLine);
            startPage(pageNo == 0);
        }
        std::vector<int> marked;
        for (int k = 0; k < n; ++k) {
            const Column& c = lay.columns[static_cast<std::size_t>(k)];
            const int a = axisOf[k] == 2.0f ? 1 : 0;
            float v = converted(rs, h.values[static_cast<std::size_t>(lay.valueIndex[static_cast<std::size_t>(k)])].r(),
                                c.unitType()) * scale[k];
            // An axis may run downwards, with its lower end above its upper; ordering the ends
            // keeps the limits valid for clamp. Values off the scale are drawn at the edge.
            v = std::clamp(v, std::min(lower[a], upper[a]), std::max(lower[a], upper[a]));
            const float R = upper[a] - lower[a];
            // Rounds to the nearest position: 20 on an axis from 0 to 50 gives 40.5, cut to 40. An
            // axis of zero length puts everything at 0 instead of dividing by zero.
            const int p = std::clamp(R != 0.0f ? static_cast<int>((v - lower[a]) / R * 100.0f + 0.5f) : 0, 0, 100);
            const bool taken = std::find(marked.begin(), marked.end(), p) != marked.end();
            // A second curve at the same position turns the mark into an asterisk.
            plot[static_cast<std::size_t>(p)] = taken ? '*' : kSymbols[k];
            if (!taken) marked.push_back(p);
        }
        listing(rs, lead + plot);
        ++used;
        // Clears just the marks of this line, then restores the border dots, since a mark at 0 or
        // 100 has overwritten them.
        for (int p : marked) plot[static_cast<std::size_t>(p)] = ' ';
        plot[0] = plot[100] = '.';
    });
    if (ok && pageNo > 0) listing(rs, axisLine);
}

}  // namespace

// Runs the step in a fixed order: header, report definitions, dictionary, matching, then one pass
// per report for layout and output. The control words are indexed by the program number from the
// header, so that number is checked before they are read.
void USERPR(RunState& rs) {
    Step s(rs);
    auto& iax = rs.sim.iax;
    // Starts with an empty work array and the full capacity as limit before space is asked for.
    iax.setI(iax::kTop, 0);
    iax.setI(iax::kHighWater, 0);
    iax.setI(iax::kLimit, iax.i(iax::kCapacity));
    iax.setI(iax::kWord5, 0);
    CKAA(rs, 1024);
    s.hourly = rs.unitOf(files::kHourly);
    std::vector<Word> header;
    try {
        rs.io.rewind(s.hourly);
        if (!rs.io.readRecord(s.hourly, header) || header.size() < static_cast<std::size_t>(kHeaderWords)) {
            fail(rs, blanks(13) + "Hourly file " + rs.io.fileName(s.hourly) + " has no header record");
            return;
        }
    } catch (const IoError& e) {
        fail(rs, blanks(13) + "Hourly file cannot be read: " + e.what());
        return;
    }
    s.nhrp = header[0].i();
    s.ipro = header[1].i();
    storeRunHeader(rs, header);
    // The program number goes on to index the report words and the dictionary lengths, so it must
    // be 1-3.
    if (s.ipro < 1 || s.ipro > 3 || s.nhrp < 0) {
        fail(rs, blanks(13) + "Hourly file " + rs.io.fileName(s.hourly) + ": program " + std::to_string(s.ipro) +
                     " with " + std::to_string(s.nhrp) + " reports");
        return;
    }
    // Each control has one word per program: 129-131 for debug, 141-143 for the level and 145-147
    // for the mode.
    s.debug = rs.sim.report.i(128 + s.ipro) > 0;
    s.level = rs.sim.report.i(140 + s.ipro);
    s.mode = rs.sim.report.i(144 + s.ipro);
    if (s.debug) {
        listing(rs, "");
        listing(rs, "");
        listing(rs, " NHRP = " + editI(s.nhrp, 2) + "    IPRO = " + editI(s.ipro, 2));
        DUMPIT(rs, "TITLES", rs.sim.title.data(), title::kSize);
        DUMPIT(rs, "RUN STAMP", rs.sim.time.at(time_::kRunStamp, 10), 10);
    }
    try {
        if (!READRF(s)) return;
    } catch (const IoError& e) {
        fail(rs, blanks(13) + "Hourly file " + rs.io.fileName(s.hourly) + " is damaged: " + e.what());
        return;
    }
    if (!READHF(s) || rs.status() != 0) return;
    MOVEHF(s);

    const int hdr = rs.unitOf(files::kHourlyHeaders), ttl = rs.unitOf(files::kHourlyTitles);
    if (s.mode == 1) {
        std::vector<Word> h;
        for (int k = 1; k <= title::kSize; ++k) h.push_back(rs.sim.title.w(k));
        h.push_back(rs.sim.ctrl.w(ctrl::kVersion));
        h.push_back(rs.sim.ctrl.w(ctrl::kVersion + 1));
        // Eight words take in the seven of the run stamp and the run number that follows in word
        // 17.
        for (int k = 0; k < 8; ++k) h.push_back(rs.sim.time.w(time_::kRunStamp + k));
        for (int k = 0; k < weath::kStationWords; ++k) h.push_back(rs.sim.weath.w(weath::kStation + k));
        // Opens the header file. After it come the program number, then from GETHR a column count
        // and one record per column for each report, and at the end the number of hours.
        recordTo(rs, hdr, h);
        lineTo(rs, ttl, "1" + pageHeadTitleLine(rs));
        lineTo(rs, ttl, pageHeadTitlesLine(rs));
        lineTo(rs, ttl, " WEATHER FILE- " + stationText(rs));
        lineTo(rs, ttl, "");
        if (s.debug) listing(rs, " WEATHER FILE= " + stationText(rs));
        recordTo(rs, hdr, {Word::fromI(s.ipro)});
        lineTo(rs, ttl, " IPRO=" + editI(s.ipro, 2));
    }
    // Position of the current report's first value in each hour record. With reports of 3 and 5
    // values the offsets are 0 and 3.
    int off = 0;
    for (const auto& r : s.reports) {
        Layout lay = GETHR(s, r);
        // A report kept for the result reader only is not printed.
        if (!lay.columns.empty() && r.def[9].i() != airrec::kHourlyReportResultFileOnly) {
            if (r.def[9].i() == 2)
                PRT22(s, r, lay, off);
            else
                PRNTHR(s, r, lay, off);
        }
        // Must also advance for reports that are not printed, because their values still take up
        // room in the record.
        off += lay.nvalues;
        // Leaves the loop but not the function, so in mode 1 the end marker and the hour count are
        // still written.
        if (rs.status() != 0) break;
    }
    if (s.mode == 1) {
        recordTo(rs, rs.unitOf(files::kHourlyData), {Word::fromI(kDataEnd)});
        lineTo(rs, ttl, " PROGRAM NUMBER= " + editI(s.ipro, 1) + "   NUMBER OF HOURS=" +
                            editI(static_cast<std::int32_t>(s.hoursCopied), 5));
        lineTo(rs, ttl, "");
        lineTo(rs, ttl, "");
        recordTo(rs, hdr, {Word::fromI(static_cast<std::int32_t>(s.hoursCopied))});
    }
}

}  // namespace engine
