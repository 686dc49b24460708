// Page heads and the small text helpers of the report writers.
#include <algorithm>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/report.h"

namespace engine {

// Builds the page heads and converts the text, dates and records the report writers share. NEWPAG
// starts a listing page: it raises the page number, resets the count of used lines and prints the
// two title lines, a report line when a report title is set, and a rule. The writers add their own
// lines to that same count to decide when the next page is due. The other helpers work on word
// arrays in place, or unpack a date into the shared report block for the column printers.
std::string shownText(const Word* w, int nwords) {
    std::string s = textOf(w, nwords);
    for (char& c : s)
        if (c == '\0') c = ' ';
    return s;
}

namespace {
// Takes a 1-based word number, as the block constants give it.
std::string blockText(const Word* data, int first, int nwords) { return shownText(data + first - 1, nwords); }
bool allBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}
}  // namespace

std::string pageHeadTitleLine(const RunState& rs) {
    const auto& t = rs.sim.title;
    return blockText(t.data(), title::titleWord(1), 20) + " Kelvo-" + blockText(rs.sim.ctrl.data(), ctrl::kVersion, 2) +
           "  " + blockText(rs.sim.time.data(), time_::kRunStamp, time_::kRunStampWords) + "RUN" +
           fortio::editI(rs.sim.time.i(time_::kRunNumber), 3);
}

std::string pageHeadTitlesLine(const RunState& rs) {
    return " " + blockText(rs.sim.title.data(), title::titleWord(3), 30);
}

std::string ruleLine() { return " " + std::string(129, '-'); }
std::string continuedRuleLine() { return " " + std::string(110, '-') + "(CONTINUED)" + std::string(8, '-'); }

void setReportTitle(RunState& rs, std::string_view text) { rs.rep.rtitle.setTxt(1, rtitle::kWords, text); }

void NEWPAG(RunState& rs, bool continued) {
    auto& pg = rs.rep.page;
    pg.setI(page::kNumber, pg.i(page::kNumber) + 1);
    // The three lines are the two title lines and the rule; a report line is added to the count
    // below.
    pg.setI(page::kLinesUsed, 3);
    // The leading 1 is Fortran carriage control for a new page.
    listing(rs, "1" + pageHeadTitleLine(rs));
    listing(rs, pageHeadTitlesLine(rs));
    const std::string title = shownText(rs.rep.rtitle.data(), rtitle::kWords);
    if (!allBlank(title)) {
        listing(rs, " REPORT- " + title + "    WEATHER FILE- " +
                        shownText(rs.sim.weath.data(), weath::kStationWords));
        pg.setI(page::kLinesUsed, pg.i(page::kLinesUsed) + 1);
    }
    listing(rs, continued ? continuedRuleLine() : ruleLine());
}

void CENTER(Word* words, int n) {
    if (n < 1) return;
    const Word blank = Word::fromTxt("    ");
    if (words[0] == blank) return;
    int k = 0;
    // Five trailing blank words give s = 2: the text moves two words right and three blanks stay
    // behind it. A blank first word leaves the text untouched.
    for (int j = n - 1; j >= 0 && words[j] == blank; --j) ++k;
    if (k < 2) return;
    const int s = k / 2;
    // Running from the end reads each word before it is overwritten.
    for (int j = n - 1; j >= s; --j) words[j] = words[j - s];
    for (int j = 0; j < s; ++j) words[j] = blank;
}

void A4A1(const Word* words, Word* destination, int n) {
    for (int j = 0; j < n; ++j) {
        const std::string t = words[j].txt();
        for (int c = 0; c < 4; ++c) {
            char ch = t[static_cast<std::size_t>(c)];
            destination[4 * j + c] = Word::fromTxt(std::string(1, ch == '\0' ? ' ' : ch));
        }
    }
}

// The packed form is month * 1024 + day * 32 + hour: 7661 unpacks to month 7, day 15, hour 13.
void UNPAKT(RunState& rs, std::int32_t w) {
    rs.rep.rpt6.setI(rpt6::kMonth, (w / 1024) % 16);
    rs.rep.rpt6.setI(rpt6::kDay, (w / 32) % 32);
    rs.rep.rpt6.setI(rpt6::kHour, w % 32);
}

void WRTBPP(RunState& rs, int unit, std::int32_t kind, const Word* words, std::int32_t n) {
    if (n < 1) return;
    // The post-processing unit has no file unless the host connected one.
    if (!rs.io.isOpen(unit)) return;
    const Word head[2] = {Word::fromI(n), Word::fromI(kind)};
    rs.io.writeRecord(unit, std::span<const Word>(head, 2));
    rs.io.writeRecord(unit, std::span<const Word>(words, static_cast<std::size_t>(n)));
}

// Indexes h without checks, so the caller must first make sure the record is long enough, as RDRR
// does with kHeaderWords.
void storeRunHeader(RunState& rs, const std::vector<Word>& h) {
    auto& sim = rs.sim;
    for (int k = 0; k < 10; ++k) sim.time.w(time_::kRunStamp + k) = h[static_cast<std::size_t>(2 + k)];
    for (int k = 0; k < title::kSize; ++k) sim.title.w(1 + k) = h[static_cast<std::size_t>(12 + k)];
    sim.irunpd.w(irunpd::kCount) = h[62];
    for (int k = 0; k < 90; ++k) sim.irunpd.w(3 + k) = h[static_cast<std::size_t>(63 + k)];
    for (int k = 0; k < weath::kStationWords; ++k) sim.weath.w(weath::kStation + k) = h[static_cast<std::size_t>(153 + k)];
}

}  // namespace engine
