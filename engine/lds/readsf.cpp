// READSF: the LOADS part of the standard file into the work array and the
// LOADS blocks (layout and rulings: engine/lds/records.h).
#include "engine/lds/readsf.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/fortio/format.h"
#include "engine/fortio/units.h"
#include "engine/lds/later.h"
#include "engine/lds/prepare.h"
#include "engine/lds/records.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "engine/weather.h"
#include "engine/xfc.h"

namespace engine {

namespace {

using namespace ldsrec;

// A failure that ends the read with message 3 (text: where it happened).
struct ReadFailure {
    std::string detail;
};

constexpr std::uint32_t kErrorBoxFlags = 0x4010;
// The years a run period may name (those of the input language).
constexpr std::int32_t kFirstYear = 1900;
constexpr std::int32_t kLastYear = 2100;
constexpr std::uint32_t kWarningBoxFlags = 0x2010;

// Describes where one kind of record lies in the work array, filled by checkLayout and used by
// reloc to turn file offsets into pointers. base is the segment's true first word, even for the
// kinds whose header pointer stands one word earlier. A length of 0 switches off the
// record-boundary test.
struct Kind {
    const char* name = "";
    std::int64_t base = 0;    // pointer of the first record (word 0)
    std::int64_t words = 0;   // words of the segment
    std::int32_t length = 0;  // record length, 0 for variable-length kinds
};

// Carries one read of the LOADS part from the first segment to the last report. run fixes the
// order: segments, header and layout check come first because reloc needs kinds_, and the
// relocating passes come before the calculations that follow pointers. Bad data leaves through
// fail, which throws, so a half-relocated array is never handed back as a success.
class Reader {
public:
    Reader(RunState& rs, std::int32_t& status) : rs_(rs), aa_(rs.aa), status_(status) {}
    void run();

private:
    RunState& rs_;
    WorkArray& aa_;
    // The caller's result: 0 to go on, 1 after an error, 2 when the run should stop after the
    // verification reports. It is a reference, so a value set here stands even when run returns
    // early.
    std::int32_t& status_;
    int unit_ = 0;
    std::string file_;
    // Record number of the unit on entry. Messages add recordNo_ to it, so they give positions in
    // the whole standard file and not just in the LOADS part.
    std::int64_t startRecord_ = 0;
    std::int64_t recordNo_ = 0;   // records read from the part
    // Indexed by segment number from 1, so slot 0 stays unused; segStart_ follows the same rule.
    Kind kinds_[seg::kCount + 1];
    std::int64_t segStart_[seg::kCount + 1] = {};
    std::vector<Word> header_;

    // Every failure names the standard file.
    [[noreturn]] void fail(const std::string& detail) {
        // The file name is added only when it is known and the text does not already hold it, so
        // callers may name the file themselves without it appearing twice.
        throw ReadFailure{!file_.empty() && detail.find(file_) == std::string::npos ? detail + " in the standard file " + file_ : detail};
    }
    // Names the record read last, so it suits a message about that record's contents. It loses its
    // meaning once FREAD has moved the unit, because recordNo_ does not follow those reads; the
    // later checks name records by their text instead.
    std::string where() const {
        return "record " + std::to_string(startRecord_ + recordNo_) + " of the standard file " + file_;
    }
    bool next(std::vector<Word>& rec);
    void need(std::vector<Word>& rec, const std::string& what);
    void readSegments();
    void readHeader();
    void checkLayout();
    void scanFunctionBlock();
    std::int32_t sizeOf(int k) const { return rs_.lds.size.i(k); }
    const Kind& kind(int s) const { return kinds_[s]; }
    // Offset -> pointer, checked against the kind.
    std::int32_t reloc(std::int64_t rec, int word, int s, const char* owner);
    // A wall link (counted from 1 in the file) made the offset of its
    // wall-link record.
    void wallLink(std::int64_t rec, int word, const char* owner);
    std::int32_t schedule(std::int64_t rec, int word, const char* owner);
    // Replaces n consecutive schedule numbers by what schedule returns for them. Like reloc this
    // works in place, so a word must pass through it once only.
    void schedules(std::int64_t rec, int first, int n, const char* owner) {
        for (int k = 0; k < n; ++k) aa_.setI(rec + first + k, schedule(rec, first + k, owner));
    }
    // Looks up n functions whose names stand one after another, four words each, and stores one
    // result word per name. For k = 1 the name is read from rec + names + 4 and its result goes to
    // rec + pointers + 1.
    void functions(std::int64_t rec, int names, int n, int pointers) {
        for (int k = 0; k < n; ++k) aa_.setI(rec + pointers + k, FNATT(rs_, aa_.span(rec + names + 4 * k, 4)));
    }
    // The record's name is its first kNameWords words, and the trailing blanks are cut so that it
    // reads well inside a message.
    std::string name(std::int64_t rec) const {
        std::string s = aa_.txt(rec, kNameWords);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    bool selected(int k) const { return rs_.sim.report.i(report::entry(k, 1)) != 0; }
    // Reserves n words at the top of the work array and returns the first of them. With the top at
    // 500, the block starts at word 501. Callers that count a block's words from 1 store the
    // result minus 1. A block of 0 words still yields a start, equal to that of the next block.
    std::int32_t take(std::int32_t n) {
        std::int32_t ip = rs_.sim.iax.i(iax::kTop);
        const std::int32_t p = ip;
        GETBUF(rs_, n, ip);
        return p + 1;
    }
    void spaceFirstPass(std::int64_t sp, std::int32_t i);
    void surfaces(std::int64_t sp);
    void spaceSecondPass(std::int64_t sp, std::int32_t i, float& totalArea, float& totalVolume);
    void interiorWallHeat();
    void windowRecord(std::int64_t g, std::int64_t sp);
    bool polygons();
    void lvm();
};

// Returns false at the end of the file, while a damaged record becomes a ReadFailure. Only a
// record that was really read is counted.
bool Reader::next(std::vector<Word>& rec) {
    try {
        if (!rs_.io.readRecord(unit_, rec)) return false;
    } catch (const fortio::IoError& e) {
        fail(std::string("damaged ") + where() + ": " + e.what());
    }
    ++recordNo_;
    return true;
}

void Reader::need(std::vector<Word>& rec, const std::string& what) {
    if (!next(rec)) {
        // The missing record is counted before the message is built, so the number given is that
        // of the record that should have been there.
        ++recordNo_;
        fail("the standard file " + file_ + " ends before record " + std::to_string(startRecord_ + recordNo_) + " (" +
             what + ")");
    }
}

// Each segment takes two records: one whose second word is the word count n, and one with exactly
// n words. The words go into consecutive blocks of the work array, and the differences between the
// starts kept in segStart_ later give checkLayout the segment lengths.
void Reader::readSegments() {
    std::vector<Word> rec;
    for (int s = 1; s <= seg::kCount; ++s) {
        need(rec, "count of segment " + std::to_string(s));
        if (rec.size() < 2) fail(where() + ": the count record of segment " + std::to_string(s) + " holds " +
                                 std::to_string(rec.size()) + " words, 2 expected");
        const std::int32_t n = rec[1].i();
        const std::int64_t top = rs_.sim.iax.i(iax::kTop);
        // Tested before take so that a damaged count cannot reserve a block beyond the array. Ten
        // words are kept spare: with an empty array of 1000 words, a count of 990 passes and 991
        // fails. The sum is made in 64 bits, so a huge count cannot wrap round.
        if (n < 0 || top + static_cast<std::int64_t>(n) + 10 > aa_.capacity())
            fail(where() + ": segment " + std::to_string(s) + " of " + std::to_string(n) +
                 " words does not fit the work array");
        const std::int32_t p = take(n);
        // Recorded for empty segments too. Such a segment shares its start with the next one,
        // which makes its length come out as 0.
        segStart_[s] = p;
        need(rec, "words of segment " + std::to_string(s));
        if (rec.size() != static_cast<std::size_t>(n))
            fail(where() + ": segment " + std::to_string(s) + " holds " + std::to_string(rec.size()) + " words, " +
                 std::to_string(n) + " expected");
        if (n > 0) MOVEN(rec.data(), aa_.span(p, n), n);
    }
}

// Copies the header record into the run's blocks. The record's length depends on the number of
// spaces, so its size is tested twice: first for the fixed words, which hold that number, then for
// the two space lists at the end.
void Reader::readHeader() {
    need(header_, "header record");
    if (header_.size() < static_cast<std::size_t>(header::kFixedWords))
        fail(where() + ": the header record holds " + std::to_string(header_.size()) + " words, at least " +
             std::to_string(header::kFixedWords) + " expected");
    // Header positions are counted from 1, as the constants in records.h are, while the vector
    // counts from 0.
    auto H = [&](int k) -> const Word& { return header_[static_cast<std::size_t>(k - 1)]; };
    auto& l = rs_.lds;
    for (int k = 1; k <= header::kSizeWords; ++k) l.size.w(k) = H(header::kSize + k - 1);
    const std::int32_t nsp = l.size.i(size_::kNsp);
    // This must come before the lists are copied: nsp sets both how much of the header is read and
    // how many entries are written to ISPLST.
    if (nsp < 0 || nsp > isplst::kMaxSpaces) fail(where() + ": " + std::to_string(nsp) + " spaces (at most 4096)");
    if (header_.size() < static_cast<std::size_t>(header::words(nsp)))
        fail(where() + ": the header record holds " + std::to_string(header_.size()) + " words, " +
             std::to_string(header::words(nsp)) + " expected for " + std::to_string(nsp) + " spaces");
    // PTRBGN: 4 pointers, ICONB2, 14 pointers.
    for (int k = 1; k <= 4; ++k) l.ptrbgn.w(k) = H(header::kPtrbgn + k - 1);
    l.iconb2 = H(header::kPtrbgn + 4).i();
    // ICONB2 sits in the file between pointers 4 and 5, so from here on the source runs one word
    // ahead of the target: pointer 5 is read from kPtrbgn + 5, whereas pointer 4 came from kPtrbgn
    // + 3.
    for (int k = 5; k <= 18; ++k) l.ptrbgn.w(k) = H(header::kPtrbgn + k);
    // LENS: MWFLEN, MLYLEN, 12 lengths.
    l.lens.w(lens::kMwflen) = H(header::kLens);
    l.mlylen = H(header::kLens + 1).i();
    // MLYLEN holds the second place in the file, so length word 2 comes from the third file word,
    // and so on up to word 13.
    for (int k = 2; k <= 13; ++k) l.lens.w(k) = H(header::kLens + k);
    auto& t = rs_.sim.time;
    for (int k = 0; k < 10; ++k) t.w(time_::kRunStamp + k) = H(header::kRunStamp + k);
    for (int k = 0; k < title::kSize; ++k) rs_.sim.title.w(1 + k) = H(header::kTitle + k);
    for (int k = 1; k <= report::kReports; ++k) rs_.sim.report.w(report::entry(k, 1)) = H(header::kReports + k - 1);
    l.locald.w(locald::kLatitude) = H(header::kLatitude);
    l.locald.w(locald::kLongitude) = H(header::kLongitude);
    l.locald.w(locald::kTimeZone) = H(header::kTimeZone);
    l.locald.w(locald::kAltitude) = H(header::kAltitude);
    t.w(time_::kDstOption) = H(header::kDstFlag);
    for (int k = 0; k < 24; ++k) rs_.sim.weath.w(wth::kInputGround + 1 + k) = H(header::kGroundT + k);
    for (int k = 0; k < 24; ++k) l.daylt.w(daylt::kMoisture + k) = H(header::kMoisture + k);
    for (int k = 0; k < 6; ++k) l.locald.w(locald::kWindReference + k) = H(header::kWind13 + k);
    for (int k = 0; k < 12; ++k) l.locald.w(locald::kMonthlyWind + k) = H(header::kMonthlyWind + k);
    l.locald.w(locald::kBuildingAzimuth) = H(header::kAzimuth);
    l.locald.w(locald::kHolidaySet) = H(header::kLocald32);
    rs_.sys.beps.w(beps::kFloorArea) = H(header::kBgArea);
    for (int k = 0; k < 2; ++k) l.bldpk.w(bldpk::kHeatFirstHour + k) = H(header::kHeatPeak + k);
    for (int k = 0; k < 2; ++k) l.bldpk.w(bldpk::kCoolFirstHour + k) = H(header::kCoolPeak + k);
    l.locald.w(locald::kSiteWindFactor) = H(header::kLocald11);
    l.locald.w(locald::kWord12) = H(header::kLocald11 + 1);
    for (int k = 0; k < 16; ++k) l.bldfn.w(bldfn::kNames + k) = H(header::kFunctions + k);
    l.locald.w(locald::kSolarMethod) = H(header::kLocald31);
    for (int k = 0; k < desw::kSize; ++k) l.desw.w(1 + k) = H(header::kDesignDays + k);
    rs_.sim.irunpd.w(irunpd::kCount) = H(header::kRunPeriods);
    for (int k = 0; k < 90; ++k) rs_.sim.irunpd.w(irunpd::periodWord(1) + k) = H(header::kRunDates + k);
    l.clcflg.w(clcflg::kLdstyp) = H(header::kLdstyp);
    l.noth = H(header::kNoth).i();
    l.nith = H(header::kNith).i();
    l.lmtb = H(header::kLmtb).i();
    for (int k = 0; k < holalt::kSize; ++k) rs_.sim.holalt.w(1 + k) = H(header::kHolidays + k);
    l.nshtot = H(header::kNshtot).i();
    // Two lists of nsp entries stand one behind the other: space numbers first, then record
    // indices. With 10 spaces the first index is read from kSpaceList + 10.
    for (int k = 0; k < nsp; ++k) {
        l.isplst.w(isplst::kOrder + k) = H(header::kSpaceList + k);
        l.isplst.w(isplst::kIndex + k) = H(header::kSpaceList + nsp + k);
    }
    const std::int32_t nrunpd = rs_.sim.irunpd.i(irunpd::kCount);
    // Design days are run periods themselves and come first among them, so there cannot be more of
    // them than periods. run relies on this when it looks for the first period after the design
    // days.
    if (nrunpd < 0 || nrunpd > irunpd::kMaxPeriods || l.size.i(size_::kNdesdy) < 0 || l.size.i(size_::kNdesdy) > nrunpd)
        fail(where() + ": " + std::to_string(nrunpd) + " run periods with " + std::to_string(l.size.i(size_::kNdesdy)) +
             " design days");
    // Each period's dates: a real month and day, and a year of the input
    // language's range. The calendar, the day counts and the reports count
    // on them; a damaged file stops here.
    static constexpr std::int32_t kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (std::int32_t k = 1; k <= nrunpd; ++k) {
        const int w0 = irunpd::periodWord(k);
        // A period takes six words: month, day and year of its beginning, then the same three of
        // its end. For end = 1 the month is at w0 + 3.
        for (int end = 0; end < 2; ++end) {
            const std::int32_t m = rs_.sim.irunpd.i(w0 + 3 * end), d = rs_.sim.irunpd.i(w0 + 3 * end + 1);
            const std::int32_t y = rs_.sim.irunpd.i(w0 + 3 * end + 2);
            // The month is tested first because it indexes kMonthDays; with month 13 the test
            // stops before the table is read. The table gives February 29 days whatever the year.
            if (m < 1 || m > 12 || d < 1 || d > kMonthDays[m - 1] || y < kFirstYear || y > kLastYear)
                fail(where() + ": run period " + std::to_string(k) + (end ? " ends" : " begins") + " on month " +
                     std::to_string(m) + ", day " + std::to_string(d) + ", year " + std::to_string(y) +
                     " (a date of the years " + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) + " expected)");
        }
    }
    // Bounds the count before run reserves a block of this size and before surfaces uses it as the
    // limit for the walls' offsets.
    if (l.noth < 0 || l.noth > aa_.capacity() / 4) fail(where() + ": NOTH " + std::to_string(l.noth));
}

// The pointers of the header against the layout the reader made, and each
// kind's words against its count and length.
void Reader::checkLayout() {
    auto& l = rs_.lds;
    // One line of the comparison table. ptr 0 means the pointer is ICONB2, count 0 that no count
    // is compared with the segment, and len 0 that the length is fixed below or the records vary
    // in length. clock marks kinds whose header pointer stands one word before the segment.
    struct Row { int seg; int ptr; int count; int len; const char* name; bool clock; };
    const Row rows[] = {
        {seg::kSchedules, ptrbgn::kIsched, size_::kNsched, 0, "schedule", true},
        {seg::kWeightingFactors, ptrbgn::kIwfb, size_::kNwf, lens::kMwflen, "weighting-factor", false},
        {seg::kWeekBlocks, ptrbgn::kIwpb, 0, 0, "week-block", true},
        {seg::kConstructions, ptrbgn::kIconsb, size_::kNcons, lens::kMrlen, "construction", false},
        {seg::kLayers, 0, 0, 0, "layer", false},
        {seg::kGlassTypes, ptrbgn::kIgtb, size_::kNgt, 0, "glass-type", false},
        {seg::kPolygons, ptrbgn::kIgeob, 0, 0, "polygon", false},
        {seg::kSurfaceShades, ptrbgn::kIshadb, size_::kNgshad, lens::kMshlen, "shade", false},
        {seg::kWindows, ptrbgn::kIwinb, size_::kNwin, lens::kMwnlen, "window", false},
        {seg::kDoors, ptrbgn::kIdrb, size_::kNdoor, lens::kMdrlen, "door", false},
        {seg::kExteriorWalls, ptrbgn::kIewb, size_::kNew, lens::kMxlen, "exterior-wall", false},
        {seg::kUnderground, ptrbgn::kIugb, size_::kNug, lens::kMulen, "underground", false},
        {seg::kSpaces, ptrbgn::kIspb, size_::kNsp, lens::kMzlen, "space", false},
        {seg::kIntWallLists, ptrbgn::kIiwpb, 0, 0, "interior-wall list", false},
        {seg::kInteriorWalls, ptrbgn::kIiwb, size_::kNiw, lens::kMiwlen, "interior-wall", false},
        {seg::kFloors, ptrbgn::kIflb, size_::kNfl, lens::kMfllen, "floor", false},
        {seg::kWallLinks, ptrbgn::kIwlb, size_::kNwl, lens::kMwllen, "wall-link", false},
        {seg::kReportBlocks, ptrbgn::kIrbb, 0, 0, "report-block", false},
        {seg::kHourlyReports, ptrbgn::kIhrb, 0, 0, "hourly-report", false},
    };
    std::int64_t total = 0;
    // The last segment has no successor, so its end is taken from the present top of the work
    // array. For this reason checkLayout must run before anything else is reserved with take; a
    // later block would be counted as part of that segment.
    for (int s = 1; s <= seg::kCount; ++s) total += (s < seg::kCount ? segStart_[s + 1] : rs_.sim.iax.i(iax::kTop) + 1) - segStart_[s];
    if (l.size.i(size_::kLength) != total)
        fail(where() + ": LENGTH " + std::to_string(l.size.i(size_::kLength)) + ", the segments hold " + std::to_string(total));
    // The building shades have no row in the table, because their size is checked against NVECT
    // and NSHTOT instead of a count and a pointer.
    kinds_[seg::kBuildingShades] = {"building-shade", segStart_[1], segStart_[2] - segStart_[1], len::kBuildingShade};
    if (l.size.i(size_::kNvect) != kinds_[1].words || static_cast<std::int64_t>(l.nshtot) * len::kBuildingShade != kinds_[1].words)
        fail(where() + ": NVECT " + std::to_string(l.size.i(size_::kNvect)) + " and NSHTOT " + std::to_string(l.nshtot) +
             " do not match the building-shade segment");
    for (const Row& r : rows) {
        const std::int64_t words = (r.seg < seg::kCount ? segStart_[r.seg + 1] : rs_.sim.iax.i(iax::kTop) + 1) - segStart_[r.seg];
        // For the clock kinds, the header pointer plus 1 gives the first word. A schedule segment
        // starting at word 501 must therefore have 500 in the header.
        const std::int64_t base = r.clock ? segStart_[r.seg] - 1 : segStart_[r.seg];
        const std::int64_t given = r.ptr ? l.ptrbgn.i(r.ptr) : l.iconb2;
        if (given != base)
            fail(where() + ": the first " + r.name + " record is at word " + std::to_string(base) + ", the header says " +
                 std::to_string(given));
        std::int32_t length = r.len ? l.lens.i(r.len) : 0;
        if (r.seg == seg::kSchedules) length = len::kSchedule;
        if (r.seg == seg::kLayers) length = l.mlylen;
        if (r.seg == seg::kGlassTypes) length = len::kGlassType;
        const std::int32_t count = r.count ? l.size.i(r.count) : -1;
        // Skipped for kinds without a count or a fixed length. The product is made in 64 bits: 12
        // records of 40 words must fill exactly 480 words, with no part of a record left over.
        if (count >= 0 && length > 0 && static_cast<std::int64_t>(count) * length != words)
            fail(where() + ": " + std::to_string(count) + " " + r.name + " records of " + std::to_string(length) +
                 " words, the segment holds " + std::to_string(words));
        if (r.seg == seg::kWeekBlocks && l.size.i(size_::kNwpar) != words)
            fail(where() + ": NWPAR " + std::to_string(l.size.i(size_::kNwpar)) + ", the segment holds " + std::to_string(words));
        if (r.seg == seg::kPolygons && l.size.i(size_::kNgeo) != words)
            fail(where() + ": NGEO " + std::to_string(l.size.i(size_::kNgeo)) + ", the segment holds " + std::to_string(words));
        if (r.seg == seg::kIntWallLists && l.size.i(size_::kNiwp) != words)
            fail(where() + ": NIWP " + std::to_string(l.size.i(size_::kNiwp)) + ", the segment holds " + std::to_string(words));
        // The true segment start is stored here, not the shifted pointer tested above, because
        // reloc adds offsets that count from 0.
        kinds_[r.seg] = {r.name, segStart_[r.seg], words, length};
    }
    const std::int32_t nsp = l.size.i(size_::kNsp);
    for (int k = 0; k < nsp; ++k) {
        const std::int32_t w = l.isplst.i(isplst::kOrder + k), idx = l.isplst.i(isplst::kIndex + k);
        // Space numbers count from 1 and record indices from 0, hence the two different ranges.
        // spaceFirstPass multiplies an index by the record length to reach a space, so a bad index
        // must be caught here.
        if (w < 1 || w > nsp || idx < 0 || idx >= nsp)
            fail(where() + ": the space lists name space " + std::to_string(w) + " at record " + std::to_string(idx));
    }
}

// The FUNCTION block must be whole before FREAD reads it.
void Reader::scanFunctionBlock() {
    std::vector<Word> rec;
    int records = 0;
    LoopBound bound("FUNCTION block records", 1'000'000);
    for (;;) {
        bound.tick();
        need(rec, "FUNCTION block");
        ++records;
        if (rec.size() < 2) fail(where() + ": a FUNCTION block record of " + std::to_string(rec.size()) + " words");
        // A second word below 1 ends the block and has no record behind it. Two functions thus
        // make five records: two pairs and the closing one.
        if (rec[1].i() < 1) break;
        need(rec, "FUNCTION record");
        ++records;
    }
    // The records were only looked at. The unit goes back by as many as were read, so that FREAD
    // starts at the beginning of the block, and recordNo_ is lowered to match.
    for (int k = 0; k < records; ++k) rs_.io.backspace(unit_);
    recordNo_ -= records;
}

void Reader::wallLink(std::int64_t rec, int word, const char* owner) {
    // A link below 1 names no record (and the smallest integer has no
    // predecessor to store).
    const std::int32_t link = aa_.i(rec + word);
    if (link < 1)
        fail("the " + std::string(owner) + " record " + name(rec) + " word " + std::to_string(word) + " holds " +
             std::to_string(link));
    // The link becomes an offset from 0, and reloc then tests it as one. Link 1 gives offset 0,
    // the first wall-link record; with records of 10 words, link 11 gives offset 10, the second.
    aa_.setI(rec + word, link - 1);
    reloc(rec, word, seg::kWallLinks, owner);
}

// Reads an offset from the record, checks it, and overwrites it with the pointer it also returns.
// It must be applied once per word: a second call would take the pointer for an offset. Offset 0
// is valid and names the first record, so where 0 means "none" the caller has to test for it
// beforehand.
std::int32_t Reader::reloc(std::int64_t rec, int word, int s, const char* owner) {
    const Kind& k = kind(s);
    const std::int32_t v = aa_.i(rec + word);
    // An offset must fall on the start of a record. With 40-word records, 80 names the third and
    // 81 is refused. Kinds of variable length have length 0, and there any offset inside the
    // segment is accepted.
    const bool onRecord = k.length <= 0 || v % k.length == 0;
    if (v < 0 || v >= k.words || !onRecord)
        fail("the " + std::string(owner) + " record " + name(rec) + " word " + std::to_string(word) + " holds " +
             std::to_string(v) + ", no " + k.name + " record (" + std::to_string(k.words) + " words) of the standard file " +
             file_);
    const std::int32_t p = static_cast<std::int32_t>(k.base + v);
    // A polygon record is its vertex count and three coordinates per
    // vertex: the whole record must lie inside the polygon kind.
    if (s == seg::kPolygons) {
        const std::int32_t n = aa_.i(p + polygon::kCount);
        // The count word and three words per vertex must fit: a polygon of 4 vertices needs 13
        // words from p on. The 64-bit product keeps a damaged count from wrapping into range.
        if (n < 0 || p + 1 + 3 * static_cast<std::int64_t>(n) > k.base + k.words)
            fail("the " + std::string(owner) + " record " + name(rec) + " word " + std::to_string(word) +
                 " names a polygon of " + std::to_string(n) + " vertices running past the end of its kind in the standard file " +
                 file_);
    }
    aa_.setI(rec + word, p);
    return p;
}

// Checks a schedule number and returns what IPTSCH makes of it, leaving the record untouched; the
// caller decides where to store the result. Number 0 is accepted.
std::int32_t Reader::schedule(std::int64_t rec, int word, const char* owner) {
    const std::int32_t n = aa_.i(rec + word);
    if (n < 0 || n > sizeOf(size_::kNsched))
        fail("the " + std::string(owner) + " record " + name(rec) + " word " + std::to_string(word) + " names schedule " +
             std::to_string(n) + " of " + std::to_string(sizeOf(size_::kNsched)) + " in the standard file " + file_);
    return static_cast<std::int32_t>(IPTSCH(rs_.lds.ptrbgn.i(ptrbgn::kIsched), n));
}

// Turns the references of one space into pointers and fills in its defaults. It needs the history
// block to be reserved already, and with surfaces it must finish for all spaces before
// spaceSecondPass calls the preparation routines on the linked records.
void Reader::spaceFirstPass(std::int64_t sp, std::int32_t i) {
    auto& l = rs_.lds;
    functions(sp, space::kFunctionNames, space::kFunctionCount, space::kFunctions);
    schedules(sp, space::kPeopleSchedule, 6, "SPACE");
    schedules(sp, space::kTaskLightSchedule, 6, "SPACE");  // task lighting and the five equipment schedules
    schedules(sp, space::kSourceSchedule, 2, "SPACE");
    schedules(sp, space::kSpareSchedule, 1, "SPACE");
    const float miss = l.const_.r(const_::kUndefined);
    // An undefined number of people is worked out from the floor area if a people schedule is
    // present: 2000 of area at 100 per person gives 20 people. Without a schedule or a positive
    // area per person it stays undefined and becomes 0 in the next step.
    if (aa_.r(sp + space::kPeople) == miss && aa_.i(sp + space::kPeopleSchedule) != 0 &&
        aa_.r(sp + space::kAreaPerPerson) > 0.0f)
        aa_.setR(sp + space::kPeople, aa_.r(sp + space::kFloorArea) / aa_.r(sp + space::kAreaPerPerson));
    if (aa_.r(sp + space::kPeople) == miss) aa_.setR(sp + space::kPeople, 0.0f);
    if (aa_.i(sp + space::kIntWallCount) > 0) {
        // The space's list names every interior wall it touches; its
        // entries become interior-wall pointers.
        const std::int32_t list = reloc(sp, space::kIntWallList, seg::kIntWallLists, "SPACE");
        const Kind& lk = kind(seg::kIntWallLists);
        if (static_cast<std::int64_t>(list) + aa_.i(sp + space::kIntWallCount) > lk.base + lk.words)
            fail("the SPACE record " + name(sp) + ": its interior-wall list runs past the kind");
        // The list entries are relocated in place, so two spaces must not share entries of the
        // list; the second would find pointers where offsets are expected.
        for (std::int32_t k = 0; k < aa_.i(sp + space::kIntWallCount); ++k) reloc(list, k, seg::kInteriorWalls, "SPACE");
    }
    if (sizeOf(size_::kNwf) > 0) reloc(sp, space::kWeightingFactors, seg::kWeightingFactors, "SPACE");
    const std::int32_t w = aa_.i(sp + space::kLinkedSpace);
    if (w != 0) {
        if (w < 1 || w > sizeOf(size_::kNsp))
            fail("the SPACE record " + name(sp) + " word 151 names space " + std::to_string(w) + " in the standard file " + file_);
        // The linked space is given by number, not by offset. Its record index is looked up in
        // ISPLST and multiplied by the record length: for space 3 with index 5 and records of 300
        // words, the pointer is the first space's plus 1500.
        aa_.setI(sp + space::kLinkedSpace,
                 l.ptrbgn.i(ptrbgn::kIspb) + l.isplst.i(isplst::kIndex + w - 1) * l.lens.i(lens::kMzlen));
    }
    // Each space has 62 words in the history block, so space 1 starts at ilhb and space 3 at ilhb
    // + 124.
    aa_.setI(sp + space::kHistoryBlock, l.ilhb + 62 * (i - 1));
    aa_.setI(sp + space::kWord252, 0);
    if (aa_.i(sp + space::kDaylighting) > 0) {
        // run uses this count in step 10 to size the daylighting report buffers, so the first pass
        // must have seen all spaces by then.
        l.daylt.setI(daylt::kDaylitSpaces, l.daylt.i(daylt::kDaylitSpaces) + 1);
        const std::int32_t s = aa_.i(sp + space::kWallCount) + aa_.i(sp + space::kUgCount) + aa_.i(sp + space::kIntWallCount);
        if (s < 3) {
            // The error sets the status but does not stop the pass, so further spaces with the
            // same trouble are reported too. run gives up once the remaining references have been
            // checked.
            status_ = 1;
            MSGSIM(rs_, -1);
            messageLine(rs_, "DAYLIGHTING calculation is illegal for SPACE " + name(sp));
            messageLine(rs_, "because it has less than three enclosing surfaces.");
            MESSAGEBOX(rs_, "Must have at least three surfaces in SPACE for Daylighting", "Daylighting Errors in SPACE " + name(sp),
                       kWarningBoxFlags);
        } else if (s < 6) {
            MSGSIM(rs_, -2);
            messageLine(rs_, "The DAYLIGHTING calculation for SPACE " + name(sp));
            messageLine(rs_, "may be inaccurate because it has less than six surfaces.");
        }
    }
    // Cleared here because surfaces only ever sets it to 1, on meeting a wall of class 4.
    aa_.setI(sp + space::kSunspaceWall, 0);
    surfaces(sp);
}

// A window's references and schedules (the windows of exterior and of
// interior walls alike); sp is the space that names it in its messages.
void Reader::windowRecord(std::int64_t g, std::int64_t sp) {
    reloc(g, window::kPolygon, seg::kPolygons, "WINDOW");
    // Here 0 means that the window has no shade; without the test, reloc would take it for the
    // first shade record. The second glass type is treated the same way.
    if (aa_.i(g + window::kShade) != 0) reloc(g, window::kShade, seg::kSurfaceShades, "WINDOW");
    reloc(g, window::kGlassType, seg::kGlassTypes, "WINDOW");
    if (aa_.i(g + window::kGlassType2) != 0) reloc(g, window::kGlassType2, seg::kGlassTypes, "WINDOW");
    // Read before the schedule words are replaced further down. From then on the word holds the
    // result of IPTSCH and not the number from the file.
    const bool shading = aa_.i(g + window::kShadingSchedule) != 0;
    if (!shading && aa_.i(g + window::kConductSchedule) != 0) {
        MSGSIM(rs_, -2);
        messageLine(rs_, "The CONDUCT-SCHEDULE for WINDOW " + name(g) + " in SPACE " + name(sp));
        messageLine(rs_, "has no effect since the WINDOW has no SHADING-SCHEDULE.");
    }
    for (int word : {window::kShadingSchedule, window::kConductSchedule, window::kVisTransSchedule,
                     window::kMaxSolarSchedule, window::kOpenShadeSchedule, window::kSchedule37,
                     window::kSchedule38, window::kSchedule43})
        aa_.setI(g + word, schedule(g, word, "WINDOW"));
    if (!shading) aa_.setI(g + window::kShadeType, 0);
    int links = 0;
    // The links end at the first 0 or at kWallLinkMax, and links holds how many were relocated.
    for (; links < window::kWallLinkMax && aa_.i(g + window::kWallLinks + links) != 0; ++links) {
        wallLink(g, window::kWallLinks + links, "WINDOW");
    }
    // The class is -1 without links, 3 when the link kind is not 0, and otherwise 2. The next line
    // copies up to three link pointers and fills the rest with 0: two links give pointer, pointer,
    // 0.
    aa_.setI(g + window::kLinkClass, links == 0 ? -1 : aa_.i(g + window::kLinkKind) != 0 ? 3 : 2);
    for (int j = 0; j < 3; ++j) aa_.setI(g + window::kLinkWords + j, j < links ? aa_.i(g + window::kWallLinks + j) : 0);
    functions(g, window::kFunctionNames, 3, window::kFunctions);
}

// Follows a space to its exterior walls, their windows and doors, and its underground surfaces.
// Each group is a run of consecutive records given by a first offset and a count. The offset is
// checked by reloc, the end of the run here. A surface must belong to one owner only, since its
// words are relocated in place.
void Reader::surfaces(std::int64_t sp) {
    const std::int32_t nw = aa_.i(sp + space::kWallCount);
    if (nw < 0 || nw > sizeOf(size_::kNew)) fail("the SPACE record " + name(sp) + " counts " + std::to_string(nw) + " exterior walls");
    if (nw > 0) {
        const std::int32_t first = reloc(sp, space::kFirstWall, seg::kExteriorWalls, "SPACE");
        const std::int32_t mx = rs_.lds.lens.i(lens::kMxlen);
        // reloc vouches only for the first record. This test covers the whole run before the loop
        // writes to any of its records.
        if (first + static_cast<std::int64_t>(nw) * mx > kind(seg::kExteriorWalls).base + kind(seg::kExteriorWalls).words)
            fail("the SPACE record " + name(sp) + ": its " + std::to_string(nw) + " exterior walls run past the kind");
        for (std::int32_t k = 0; k < nw; ++k) {
            const std::int64_t w = first + static_cast<std::int64_t>(k) * mx;
            reloc(w, extwall::kPolygon, seg::kPolygons, "EXTERIOR-WALL");
            if (aa_.i(w + extwall::kShade) != 0) reloc(w, extwall::kShade, seg::kSurfaceShades, "EXTERIOR-WALL");
            if (rs_.lds.noth > 0) {
                const std::int32_t v = aa_.i(w + extwall::kOther);
                if (v < 0 || v >= rs_.lds.noth) fail("the EXTERIOR-WALL record " + name(w) + " word 18 holds " + std::to_string(v));
                // Offsets into this block count from 0, and ioth is the block's first word, so
                // nothing is subtracted. The block must be reserved before the first pass.
                aa_.setI(w + extwall::kOther, rs_.lds.ioth + v);
            }
            reloc(w, extwall::kConstruction, seg::kConstructions, "EXTERIOR-WALL");
            for (int j = 0; j < extwall::kWallLinkMax && aa_.i(w + extwall::kWallLinks + j) != 0; ++j) {
                wallLink(w, extwall::kWallLinks + j, "EXTERIOR-WALL");
            }
            functions(w, extwall::kFunctionNames, 2, extwall::kFunctions);
            if (aa_.i(w + extwall::kClass) == 4) aa_.setI(sp + space::kSunspaceWall, 1);
            const std::int32_t nwin = aa_.i(w + extwall::kWindowCount);
            if (nwin > 0) {
                const std::int32_t fw = reloc(w, extwall::kFirstWindow, seg::kWindows, "EXTERIOR-WALL");
                for (std::int32_t m = 0; m < nwin; ++m) {
                    const std::int64_t g = fw + static_cast<std::int64_t>(m) * rs_.lds.lens.i(lens::kMwnlen);
                    // Each window is tested before it is touched. A count that is too large
                    // therefore fails at the first window past the end, without writing beyond the
                    // segment.
                    if (g + rs_.lds.lens.i(lens::kMwnlen) > kind(seg::kWindows).base + kind(seg::kWindows).words)
                        fail("the EXTERIOR-WALL record " + name(w) + ": its windows run past the kind");
                    windowRecord(g, sp);
                }
            }
            const std::int32_t nd = aa_.i(w + extwall::kDoorCount);
            if (nd > 0) {
                const std::int32_t fd = reloc(w, extwall::kFirstDoor, seg::kDoors, "EXTERIOR-WALL");
                for (std::int32_t m = 0; m < nd; ++m) {
                    const std::int64_t d = fd + static_cast<std::int64_t>(m) * rs_.lds.lens.i(lens::kMdrlen);
                    if (d + rs_.lds.lens.i(lens::kMdrlen) > kind(seg::kDoors).base + kind(seg::kDoors).words)
                        fail("the EXTERIOR-WALL record " + name(w) + ": its doors run past the kind");
                    reloc(d, door::kPolygon, seg::kPolygons, "DOOR");
                    if (aa_.i(d + door::kShade) != 0) reloc(d, door::kShade, seg::kSurfaceShades, "DOOR");
                    reloc(d, door::kConstruction, seg::kConstructions, "DOOR");
                    // The two result words follow directly behind the two names, which take 2 * 4
                    // = 8 words.
                    functions(d, door::kFunctionNames, 2, door::kFunctionNames + 8);
                }
            }
        }
    }
    const std::int32_t nu = aa_.i(sp + space::kUgCount);
    if (nu < 0 || nu > sizeOf(size_::kNug)) fail("the SPACE record " + name(sp) + " counts " + std::to_string(nu) + " underground surfaces");
    if (nu > 0) {
        const std::int32_t first = reloc(sp, space::kFirstUg, seg::kUnderground, "SPACE");
        const std::int32_t mu = rs_.lds.lens.i(lens::kMulen);
        if (first + static_cast<std::int64_t>(nu) * mu > kind(seg::kUnderground).base + kind(seg::kUnderground).words)
            fail("the SPACE record " + name(sp) + ": its underground surfaces run past the kind");
        for (std::int32_t k = 0; k < nu; ++k) {
            const std::int64_t u = first + static_cast<std::int64_t>(k) * mu;
            reloc(u, ugwall::kPolygon, seg::kPolygons, "UNDERGROUND");
            reloc(u, ugwall::kConstruction, seg::kConstructions, "UNDERGROUND");
        }
    }
}

// Computes the derived values of one space once all pointers are in place. The two totals gather
// area and volume of the types that BLDVA leaves out as well; run falls back on them when the
// building has no conditioned area.
void Reader::spaceSecondPass(std::int64_t sp, std::int32_t i, float& totalArea, float& totalVolume) {
    auto& l = rs_.lds;
    aa_.setI(sp + space::kNumber, i);
    if (sizeOf(size_::kNwf) > 0) {
        const std::int64_t wf = aa_.i(sp + space::kWeightingFactors);
        const float w30 = aa_.r(wf + wfac::kFirst), w31 = aa_.r(wf + wfac::kFirst + 1), w32 = aa_.r(wf + wfac::kFirst + 2);
        const float w33 = aa_.r(wf + wfac::kFirst + 3), w34 = aa_.r(wf + wfac::kFirst + 4);
        const float d = 1.0f - w33 - w34;
        // The sum of the first three factors is divided by 1 less the other two. With 0.5, 0.2,
        // 0.1 and then 0.5, 0.1 this gives 0.8 / 0.4 = 2. A zero divisor gives 0 instead of an
        // infinite value.
        aa_.setR(sp + space::kWeightingSum, d != 0.0f ? (w30 + w31 + w32) / d : 0.0f);
    }
    aa_.setI(sp + space::kWord252, 0);
    if (aa_.i(sp + space::kWallCount) > 0) EXTPRP(rs_, static_cast<std::int32_t>(sp));
    if (aa_.i(sp + space::kIntWallCount) != 0) IWPRP(rs_, static_cast<std::int32_t>(sp));
    if (aa_.i(sp + space::kFirstUg) > 0 && aa_.i(sp + space::kUgCount) > 0) {
        float s1 = 0, s2 = 0;
        UGPRP(rs_, static_cast<std::int32_t>(sp), s1, s2);
        aa_.setR(sp + space::kUgSum1, s1);
        aa_.setR(sp + space::kUgSum2, s2);
    }
    // Both multipliers apply to area and volume: a space of 1000 with multiplier 2 on a floor with
    // multiplier 3 counts as 6000.
    const float m = aa_.r(sp + space::kMultiplier) * aa_.r(sp + space::kFloorMultiplier);
    const std::int32_t t = aa_.i(sp + space::kSpaceType);
    const float area = aa_.r(sp + space::kFloorArea), volume = aa_.r(sp + space::kVolume);
    if (t == 1) l.bldva.setR(bldva::kConditionedArea, l.bldva.r(bldva::kConditionedArea) + m * area);
    // Types 1 and 2 add to the total area and types 1 to 3 to the total volume, while BLDVA takes
    // area from type 1 only and volume from types 1 and 3. Other types add nothing.
    if (t == 1 || t == 2) totalArea += m * area;
    if (t == 1 || t == 3) l.bldva.setR(bldva::kVolume, l.bldva.r(bldva::kVolume) + m * volume);
    if (t >= 1 && t <= 3) totalVolume += m * volume;
    // Wind-speed factor (heights in ft; 0.0305 m per ft).
    float h = (area != 0.0f ? volume / area : 0.0f) + aa_.r(sp + space::kZ);
    // A negative height raised to a fractional power would give a NaN, which would then spread
    // through the wind factor.
    if (h < 0.0f) h = 0.0f;
    const auto& ld = l.locald;
    const float den = ld.r(locald::kStationTerrainCoefficient) *
                      std::pow(0.0305f * ld.r(locald::kStationHeight), ld.r(locald::kStationTerrainExponent));
    // The ratio of the site's wind profile at the space's height to the station's profile at its
    // own height. For a volume of 8000 over an area of 1000 with z = 10, h is 8 + 10 = 18 ft, so
    // the site's power is taken of 0.549.
    aa_.setR(sp + space::kWindFactor,
             den != 0.0f ? ld.r(locald::kSiteTerrainCoefficient) * std::pow(0.0305f * h, ld.r(locald::kSiteTerrainExponent)) / den : 0.0f);
    INFPRP(rs_, static_cast<std::int32_t>(sp));
    const float c12 = l.const_.r(const_::kUnitFactor);
    // Converts a power by dividing by the unit factor from CONST; a factor of 0 gives 0, so no
    // infinite loads arise.
    auto per = [&](float v) { return c12 != 0.0f ? v / c12 : 0.0f; };
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k) {
        const float v = per(aa_.r(sp + space::kLightingKw + k));
        aa_.setR(sp + space::kLightingBtuh + k, v);
        sum += v;
    }
    aa_.setR(sp + space::kLightingTotal, sum);
    // The part given per area is in watts and is brought to kilowatts before the fixed part is
    // added: 0.5 W over an area of 2000 makes 1 kW. The conversion comes after the sum.
    aa_.setR(sp + space::kTaskLighting,
             per(aa_.r(sp + space::kTaskLightWPerArea) * area * 0.001f + aa_.r(sp + space::kTaskLightKw)));
    for (int k = 0; k < 5; ++k) aa_.setR(sp + space::kEquipBtuh + k, per(aa_.r(sp + space::kEquipKw + k)));
    aa_.setR(sp + space::kSourceSensibleTotal, aa_.r(sp + space::kSourcePower) * aa_.r(sp + space::kSourceSensible));
    aa_.setR(sp + space::kSourceLatentTotal, aa_.r(sp + space::kSourcePower) * aa_.r(sp + space::kSourceLatent));
    // Moves the temperatures from Fahrenheit to an absolute scale, 70 becoming 530. It changes the
    // record itself, so the second pass must run just once per space.
    for (int k = 0; k < space::kTemperatureCount; ++k)
        aa_.setR(sp + space::kTemperatures + k, aa_.r(sp + space::kTemperatures + k) + 460.0f);
    const float n = aa_.r(sp + space::kPeople), g = aa_.r(sp + space::kPeopleHeatGain);
    // With a heat gain of exactly 450 the record's own sensible and latent values are used. With
    // any other gain both are computed from it and overwrite the record's values.
    if (g == 450.0f) {
        aa_.setR(sp + space::kPeopleSensibleTotal, n * aa_.r(sp + space::kPeopleSensible));
        aa_.setR(sp + space::kPeopleLatentTotal, n * aa_.r(sp + space::kPeopleLatent));
    } else {
        const float x = g / 100.0f;
        const float S = 75.0f * (1.2f - 3.07f * x + 0.128f * x * x) + 28.0f + 266.4f * x - 10.25f * x * x;
        float L = (206.0f - 214.9f * x + 13.8f * x * x) - 75.0f * (6.7f - 4.44f * x + 0.222f * x * x);
        // The fitted latent part gets too small at low gains, so it is held to at least a fifth of
        // the gain. A gain of 300 gives x = 3 and a fitted L of about 32, which is raised to 60;
        // at 400 the fitted value of about 130 stands.
        if (L < 0.2f * g) L = 0.2f * g;
        aa_.setR(sp + space::kPeopleSensible, S);
        aa_.setR(sp + space::kPeopleLatent, L);
        aa_.setR(sp + space::kPeopleSensibleTotal, n * S);
        aa_.setR(sp + space::kPeopleLatentTotal, n * L);
    }
    // Starts the sum that interiorWallHeat builds up in step 19, which is why that step must
    // follow the second pass over all spaces.
    aa_.setR(sp + space::kInteriorGain, 0.0f);
}

// Adds to each space the steady heat flow through its interior walls at the spaces' first
// temperatures. It follows the space and construction pointers set in step 11. The 460 already
// added to the temperatures cancels out in the difference.
void Reader::interiorWallHeat() {
    auto& l = rs_.lds;
    const std::int32_t niw = sizeOf(size_::kNiw);
    l.iwcptr.setI(iwcptr::kCount, niw);
    const std::int64_t base = l.ptrbgn.i(ptrbgn::kIiwb);
    for (std::int32_t k = 0; k < niw; ++k) {
        const std::int64_t w = base + static_cast<std::int64_t>(k) * l.lens.i(lens::kMiwlen);
        // Interior walls of a type above 2 and those marked as air walls take no part in the
        // exchange.
        if (aa_.i(w + intwall::kType) > 2 || aa_.i(w + intwall::kAirWall) == 1) continue;
        const std::int64_t a = aa_.i(w + intwall::kSpaceA), b = aa_.i(w + intwall::kSpaceB);
        const std::int64_t c = aa_.i(w + intwall::kConstruction);
        const float uc = aa_.r(c + cons::kUValue);
        if (uc <= 0.0f) continue;
        // Adds the film's resistance to that of the construction: a U-value of 0.5 and a film of 1
        // give 1 / (2 + 1) = 0.333. The test above keeps a construction without a positive U-value
        // from being divided by.
        const float u = 1.0f / (1.0f / uc + aa_.r(w + intwall::kFilm));
        const float ua = u * aa_.r(w + intwall::kArea);
        const float q = (aa_.r(b + space::kTemperatures) - aa_.r(a + space::kTemperatures)) * ua;
        // Each side is weighted by the multiplier of the space opposite. With a at 70, b at 80 and
        // ua = 50, q is 500; if a has multiplier 2 and b has 1, b loses 1000 and a gains 500.
        aa_.setR(b + space::kInteriorGain, aa_.r(b + space::kInteriorGain) - q * aa_.r(a + space::kMultiplier));
        aa_.setR(a + space::kInteriorGain, aa_.r(a + space::kInteriorGain) + q * aa_.r(b + space::kMultiplier));
    }
}

// Exterior-wall polygons: the first corner must not be collinear with its
// neighbours; a polygon with every corner collinear stops the run.
bool Reader::polygons() {
    auto& l = rs_.lds;
    const std::int32_t nsp = sizeOf(size_::kNsp);
    const std::int64_t geoEnd = kind(seg::kPolygons).base + kind(seg::kPolygons).words;
    for (std::int32_t i = 0; i < nsp; ++i) {
        const std::int64_t sp = l.ptrbgn.i(ptrbgn::kIspb) + static_cast<std::int64_t>(i) * l.lens.i(lens::kMzlen);
        const std::int32_t nw = aa_.i(sp + space::kWallCount);
        for (std::int32_t k = 0; k < nw; ++k) {
            const std::int64_t w = aa_.i(sp + space::kFirstWall) + static_cast<std::int64_t>(k) * l.lens.i(lens::kMxlen);
            const std::int64_t g = aa_.i(w + extwall::kPolygon);
            const std::int32_t n = aa_.i(g + polygon::kCount);
            if (n < 0 || g + 1 + 3 * static_cast<std::int64_t>(n) > geoEnd)
                fail("the polygon of EXTERIOR-WALL " + name(w) + " holds " + std::to_string(n) + " vertices past the end of its kind");
            // Coordinate c of vertex j, with j wrapped round the polygon so that j + 1 and j + 2
            // also work for the last vertices. It must not be called with n = 0, because of the
            // remainder; the loop below does not run in that case.
            auto v = [&](int j, int c) { return aa_.r(g + 1 + 3 * ((j % n + n) % n) + c); };
            int found = -1;
            for (int j = 0; j < n; ++j) {
                double a[3], b[3];
                for (int c = 0; c < 3; ++c) {
                    // a and b are the two edges that leave vertex j + 1, so the test for j is
                    // about the bend at the vertex after it.
                    a[c] = v(j, c) - v(j + 1, c);
                    b[c] = v(j + 2, c) - v(j + 1, c);
                }
                const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
                // The squared length of the cross product is 0 when the three vertices lie on one
                // line. Edges of 10 and 8 at a right angle give 80 * 80 = 6400, far above the
                // limit; products no longer than 0.01 count as straight.
                if (x * x + y * y + z * z > 1e-4) {
                    found = j;
                    break;
                }
            }
            // This also catches a polygon without vertices, for which the loop never ran.
            if (found < 0) {
                MSGSIM(rs_, -1);
                messageLine(rs_, "The polygon shape of EXTERIOR-WALL " + name(w));
                messageLine(rs_, "is illegal.  Correct shape and try again.");
                MESSAGEBOX(rs_, "An illegal POLYGON was found for an EXTERIOR-WALL (see output file for details) - ABORTING",
                           "READSF Errors", kWarningBoxFlags);
                rs_.setStatus(wctrl::kErrors);
                status_ = 1;
                return false;
            }
            if (found > 0) {
                // Turns the vertex order so that the triple found comes first, keeping the
                // direction round the polygon. With five vertices and found = 1 the new order is
                // 1, 2, 3, 4, 0. The copy is needed because source and target overlap. A polygon
                // shared with another wall then passes at j = 0 and is not turned again.
                std::vector<Word> copy(aa_.span(g + 1, 3 * n), aa_.span(g + 1, 3 * n) + 3 * n);
                for (int j = 0; j < n; ++j)
                    for (int c = 0; c < 3; ++c) aa_.w(g + 1 + 3 * j + c) = copy[static_cast<std::size_t>(3 * ((j + found) % n) + c)];
            }
        }
    }
    return true;
}

void Reader::lvm() {
    for (const std::string& line : lvmLines(rs_)) listing(rs_, line);
}

// The LOADS blocks in the FUNCTION record table (by their names there).
void bindLoadsRecords(RunState& rs) {
    auto& l = rs.lds;
    // Goes through the table by name, so the order of the calls below does not matter. A name that
    // the table does not hold is passed over without a message.
    auto bind = [&](std::string_view name, Word* data, int size) {
        for (int n = 1; n <= fnrec::kRecords; ++n)
            if (functionRecordName(n) == name) bindFunctionRecord(rs, n, data, size);
    };
    bind("BEPS", rs.sys.beps.data(), beps::kSize);
    bind("BLDFN", l.bldfn.data(), bldfn::kSize);
    bind("BLDPK", l.bldpk.data(), bldpk::kSize);
    bind("BLDVA", l.bldva.data(), bldva::kSize);
    bind("BUFERS", l.bufers.data(), bufers::kSize);
    bind("CLCFLG", l.clcflg.data(), clcflg::kSize);
    bind("CONST", l.const_.data(), const_::kSize);
    bind("DAYLT", l.daylt.data(), daylt::kSize);
    bind("DESW", l.desw.data(), desw::kSize);
    bind("HREPS", l.hreps.data(), hreps::kSize);
    bind("ISPLST", l.isplst.data(), isplst::kSize);
    bind("IWCPTR", l.iwcptr.data(), iwcptr::kSize);
    bind("LENS", l.lens.data(), lens::kSize);
    bind("LOCALD", l.locald.data(), locald::kSize);
    bind("MONREP", l.monrep.data(), monrep::kSize);
    bind("PTRBGN", l.ptrbgn.data(), ptrbgn::kSize);
    bind("RUNTIM", l.runtim.data(), runtim::kSize);
    bind("SIZE", l.size.data(), size_::kSize);
    bind("SUMBUF", l.sumbuf.data(), sumbuf::kSize);
    // The hour's records of the sun, the surfaces and the spaces.
    bind("SUND", l.sund.data(), sund::kSize);
    bind("WALLV", l.wallv.data(), wallv::kSize);
    bind("INFPAR", l.infpar.data(), infpar::kSize);
    bind("PSYDES", l.psydes.data(), psydes::kSize);
    bind("SHDWC", l.shdwc.data(), shdwc::kSize);
    bind("SHADWF", l.shadwf.data(), shadwf::kSize);
    bind("INTSUN", l.intsun.data(), intsun::kSize);
    bind("WINV", l.winv.data(), winv::kSize);
    bind("ZNEWHR", l.drv.znewhr.data(), znewhr::kSize);
    bind("BLDHRV", l.drv.bldhrv.data(), bldhrv::kSize);
    bind("DESHQ", l.drv.deshq.data(), deshq::kSize);
    bind("HRCNTL", l.drv.hrcntl.data(), hrcntl::kSize);
    bind("TWVHR", l.drv.twvhr.data(), twvhr::kSize);
    bind("DOORV", l.drv.doorv.data(), doorv::kSize);
}

// Works through the steps in an order that later steps depend on. It can end early in two ways
// besides a thrown failure: with status_ set, or with an error in rs_.status() while status_ is
// still 0, so the caller has to look at both.
void Reader::run() {
    auto& l = rs_.lds;
    auto& iax = rs_.sim.iax;
    unit_ = rs_.unitOf(files::kStandard);
    file_ = rs_.io.fileName(unit_);
    startRecord_ = rs_.io.recordNumber(unit_);
    // Step 1.
    status_ = 0;
    l.daylt.clear(daylt::kClearedFirst, daylt::kClearedLast);
    // Gives up whatever the work array held, so the first segment starts at word 1. The dump in
    // step 21 counts on this when it prints the standard file from word 1 on.
    iax.setI(iax::kTop, 0);
    // Step 2.
    readSegments();
    readHeader();
    checkLayout();
    scanFunctionBlock();
    bindLoadsRecords(rs_);
    FREAD(rs_, l.ptrbgn.i(ptrbgn::kIsched), sizeOf(size_::kNsched));
    if (rs_.status() != 0) return;
    // The building's own function names are looked up only after FREAD has read the FUNCTION
    // block, as are those of the spaces and surfaces in the first pass.
    for (int k = 0; k < bldfn::kCount; ++k)
        l.bldfn.setI(bldfn::kPointers + k, FNATT(rs_, l.bldfn.at(bldfn::kNames + 4 * k, 4)));
    l.nsurf = sizeOf(size_::kNew) + sizeOf(size_::kNug);
    l.nbr = l.nshtot;
    // Step 3.
    const std::int32_t nrunpd = rs_.sim.irunpd.i(irunpd::kCount), nd = sizeOf(size_::kNdesdy);
    // The design days fill the first nd periods, so the run proper begins with period nd + 1. With
    // 2 design days its date comes from period 3. If there are only design days, the begin date is
    // left alone.
    if (nrunpd > nd) {
        const int w0 = irunpd::periodWord(nd + 1);
        l.runtim.setI(runtim::kBeginMonth, rs_.sim.irunpd.i(w0));
        l.runtim.setI(runtim::kBeginDay, rs_.sim.irunpd.i(w0 + 1));
    }
    // Step 4.
    l.bldva.setR(bldva::kPressure, 29.92f * std::exp(-3.68e-5f * l.locald.r(locald::kAltitude)));
    // Step 5.
    const std::int32_t nsp = sizeOf(size_::kNsp);
    // The pointer is stored one word before the block, so that its words count from 1. With the
    // top at 5000 and 10 spaces, the block covers 5001 to 5600 and the pointer is 5000.
    l.ptrbgn.setI(ptrbgn::kIspcdb, take(60 * nsp) - 1);
    INITLZ(rs_, -100, l.ptrbgn.i(ptrbgn::kIspcdb));
    if (rs_.status() != 0) return;
    l.izqcmb = iax.i(iax::kTop);
    l.ptrbgn.setI(ptrbgn::kIzqcmb, l.izqcmb);
    // Step 6.
    if (selected(20)) l.ptrbgn.setI(22, take(66 * nsp) - 1);
    if (selected(21)) l.monrep.clear();
    l.ioth = 0;
    l.ilhb = 0;
    // This block and the history block are reserved before the first pass because that pass stores
    // pointers into both. The history pointer is the block's first word, without the usual minus
    // 1.
    if (l.noth > 0) l.ioth = take(l.noth);
    l.ilhb = take(62 * nsp);
    // Step 7.
    l.bufers.setI(bufers::kWord5, 0);
    // Step 8.
    for (std::int32_t k = 0; k < sizeOf(size_::kNfl); ++k) {
        const std::int64_t f = kind(seg::kFloors).base + static_cast<std::int64_t>(k) * l.lens.i(lens::kMfllen);
        // The flag decides whether there is a reference at all, since offset 0 is a valid one and
        // names the first space.
        if (aa_.i(f + floor_::kHasSpace) != 0) reloc(f, floor_::kFirstSpace, seg::kSpaces, "FLOOR");
    }
    // Step 9.
    const std::int64_t ispb = l.ptrbgn.i(ptrbgn::kIspb);
    const std::int32_t mz = l.lens.i(lens::kMzlen);
    for (std::int32_t i = 1; i <= nsp; ++i) spaceFirstPass(ispb + static_cast<std::int64_t>(i - 1) * mz, i);
    // Step 10.
    if (l.daylt.i(daylt::kDaylitSpaces) == 0) {
        // Reports 22 to 25 have no data without daylit spaces and are switched off. If that leaves
        // nothing selected from 16 to 30, report 19 is switched on: a run that asked for report 23
        // alone then gets 19 in its place.
        for (int k = 22; k <= 25; ++k) rs_.sim.report.setI(report::entry(k, 1), 0);
        bool any = false;
        for (int k = 16; k <= 30; ++k) any = any || selected(k);
        if (!any) rs_.sim.report.setI(report::entry(19, 1), 1);
    } else {
        const std::int32_t nday = l.daylt.i(daylt::kDaylitSpaces);
        // Each selected report gets its own buffer of 288 words per daylit space, so 3 such spaces
        // take 864 words. The pointer of a report that is not selected is left as it was.
        for (int k = 0; k < 4; ++k)
            if (selected(22 + k)) l.daylt.setI(daylt::kReportBuffers + k, take(288 * nday) - 1);
    }
    // Step 11.
    if (selected(26)) l.ptrbgn.setI(25, take(100 * (nsp + 1)) - 1);
    if (selected(27)) l.ptrbgn.setI(26, take(12 * nsp) - 1);
    for (std::int32_t k = 0; k < sizeOf(size_::kNiw); ++k) {
        const std::int64_t w = kind(seg::kInteriorWalls).base + static_cast<std::int64_t>(k) * l.lens.i(lens::kMiwlen);
        reloc(w, intwall::kPolygon, seg::kPolygons, "INTERIOR-WALL");
        reloc(w, intwall::kSpaceA, seg::kSpaces, "INTERIOR-WALL");
        reloc(w, intwall::kSpaceB, seg::kSpaces, "INTERIOR-WALL");
        // The first window may be window record 0: the count says whether
        // the wall has windows; they take the relocations of any window.
        const std::int32_t nwin = aa_.i(w + intwall::kWindowCount);
        if (nwin > 0) {
            const std::int32_t fw = reloc(w, intwall::kWindow, seg::kWindows, "INTERIOR-WALL");
            const std::int32_t mw = l.lens.i(lens::kMwnlen);
            if (fw + static_cast<std::int64_t>(nwin) * mw > kind(seg::kWindows).base + kind(seg::kWindows).words)
                fail("the INTERIOR-WALL record " + name(w) + ": its windows run past the kind");
            // The message's space is side A of the wall. Its word was relocated just above, and
            // windowRecord needs it as a pointer to read the name.
            for (std::int32_t m = 0; m < nwin; ++m) windowRecord(fw + static_cast<std::int64_t>(m) * mw, aa_.i(w + intwall::kSpaceA));
        } else {
            // A wall without windows gets pointer 0. No record lies there, because the work
            // array's words are given out from 1.
            aa_.setI(w + intwall::kWindow, 0);
        }
        reloc(w, intwall::kConstruction, seg::kConstructions, "INTERIOR-WALL");
        for (int j = 0; j < extwall::kWallLinkMax && aa_.i(w + intwall::kWallLinks + j) != 0; ++j) {
            wallLink(w, intwall::kWallLinks + j, "INTERIOR-WALL");
        }
    }
    for (std::int32_t k = 0; k < sizeOf(size_::kNcons); ++k) {
        const std::int64_t c = kind(seg::kConstructions).base + static_cast<std::int64_t>(k) * l.lens.i(lens::kMrlen);
        // Only constructions of type 2 refer to a layer record; for other types the word is left
        // unread.
        if (aa_.i(c + cons::kType) == 2) reloc(c, cons::kLayer, seg::kLayers, "CONSTRUCTION");
    }
    // Report blocks and hourly reports: variable-length records, walked
    // with their lengths checked; an hourly report's blocks become pointers.
    {
        const Kind& rb = kind(seg::kReportBlocks);
        std::int64_t b = rb.base;
        for (std::int32_t k = 0; k < sizeOf(size_::kNrb); ++k) {
            // The fixed part is tested before the count inside it is read, and the count before it
            // is used to step on. A damaged length is thus caught where it occurs and cannot send
            // the walk outside the segment.
            if (b + l.lens.i(lens::kMrblen) > rb.base + rb.words)
                fail("REPORT-BLOCK " + std::to_string(k + 1) + " runs past the end of its kind in the standard file " + file_);
            const std::int32_t n = aa_.i(b + repblock::kCount);
            if (n < 0 || b + l.lens.i(lens::kMrblen) + n > rb.base + rb.words)
                fail("REPORT-BLOCK " + std::to_string(k + 1) + " lists " + std::to_string(n) + " variables past the end of its kind");
            b += l.lens.i(lens::kMrblen) + n;
        }
        const Kind& hk = kind(seg::kHourlyReports);
        std::int64_t h = hk.base;
        for (std::int32_t k = 0; k < sizeOf(size_::kNhrp); ++k) {
            if (h + l.lens.i(lens::kMhrlen) > hk.base + hk.words)
                fail("HOURLY-REPORT " + std::to_string(k + 1) + " runs past the end of its kind in the standard file " + file_);
            const std::int32_t n = aa_.i(h + hrep::kBlockCount);
            if (n < 0 || h + l.lens.i(lens::kMhrlen) + n > hk.base + hk.words)
                fail("HOURLY-REPORT " + std::to_string(k + 1) + " names " + std::to_string(n) + " blocks past the end of its kind");
            // Called only for its check: the result is dropped and the report keeps its schedule
            // number.
            schedule(h, hrep::kSchedule, "HOURLY-REPORT");
            // Report blocks vary in length, so reloc can check here only that the offset lies
            // inside their segment, not that it falls on the start of a block.
            for (std::int32_t j = 0; j < n; ++j) reloc(h, hrep::kBlocks + j, seg::kReportBlocks, "HOURLY-REPORT");
            h += l.lens.i(lens::kMhrlen) + n;
        }
    }
    // The return waits until this point so that the references of all records have been checked
    // and the daylighting messages of all spaces written.
    if (status_ != 0) return;  // a daylighting error
    // Step 12.
    if (selected(13)) lvm();
    // Step 13.
    REPHD(rs_);
    l.hreps.setI(hreps::kGlobalBuffer, 0);
    l.hreps.setI(hreps::kBuildingBuffer, 0);
    REPRP(rs_);
    if (rs_.status() != 0) {
        status_ = 1;
        return;
    }
    // Step 14.
    l.bldva.setR(bldva::kVolume, 0.0f);
    // The sums are cleared before the second pass, which adds each space to them.
    l.bldva.setR(bldva::kConditionedArea, 0.0f);
    float totalArea = 0.0f, totalVolume = 0.0f;
    for (std::int32_t i = 1; i <= nsp; ++i)
        spaceSecondPass(ispb + static_cast<std::int64_t>(i - 1) * mz, i, totalArea, totalVolume);
    // Step 15.
    for (int k = 1; k <= 10; ++k)
        if (selected(k)) RLV(rs_, k);
    SPMISC(rs_);
    // Step 16.
    l.bufers.setI(bufers::kWord4, nsp);
    // Step 17.
    auto& beps = rs_.sys.beps;
    const float miss = l.const_.r(const_::kUndefined);
    beps.setR(beps::kConditionedArea, l.bldva.r(bldva::kConditionedArea));
    // A floor area that was not given takes the conditioned area. If that is 0 as well, the
    // fallback below replaces both.
    if (beps.r(beps::kFloorArea) == miss) beps.setR(beps::kFloorArea, l.bldva.r(bldva::kConditionedArea));
    // Written as a negated comparison so that a NaN also takes this branch.
    if (!(beps.r(beps::kConditionedArea) > 0.0f)) {
        MSGSIM(rs_, -2);
        messageLine(rs_, "Building CONDITIONED area is zero so an UNCONDITIONED building is being assumed.");
        if (beps.r(beps::kFloorArea) > 0.0f) {
            beps.setR(beps::kConditionedArea, beps.r(beps::kFloorArea));
            l.bldva.setR(bldva::kConditionedArea, beps.r(beps::kFloorArea));
        } else {
            // Without a given floor area the totals of the second pass stand in, including the
            // area of type 2 spaces. The volume is replaced only here; when a floor area was
            // given, the volume of types 1 and 3 stays.
            l.bldva.setR(bldva::kConditionedArea, totalArea);
            beps.setR(beps::kFloorArea, totalArea);
            beps.setR(beps::kConditionedArea, totalArea);
            l.bldva.setR(bldva::kVolume, totalVolume);
        }
    }
    // Step 18.
    for (std::int32_t k = 0; k < l.nshtot; ++k) {
        const std::int64_t s = kind(seg::kBuildingShades).base + static_cast<std::int64_t>(k) * len::kBuildingShade;
        reloc(s, bshade::kPolygon, seg::kPolygons, "BUILDING-SHADE");
        // The schedule number and the pointer have separate words, so the number from the file is
        // still there afterwards.
        aa_.setI(s + bshade::kSchedule, schedule(s, bshade::kScheduleNumber, "BUILDING-SHADE"));
    }
    // The surfaces' own shades (overhangs, fins, recesses): polygon and
    // transmittance schedule; a polygon word of -1 marks the writer's empty
    // first record.
    for (std::int32_t k = 0; k < sizeOf(size_::kNgshad); ++k) {
        const std::int64_t s = kind(seg::kSurfaceShades).base + static_cast<std::int64_t>(k) * l.lens.i(lens::kMshlen);
        // The empty first record has no polygon to look up, and its -1 would make reloc fail. This
        // is also why a surface can use shade offset 0 to mean "no shade".
        if (aa_.i(s + bshade::kPolygon) < 0) aa_.setI(s + bshade::kPolygon, 0);
        else reloc(s, bshade::kPolygon, seg::kPolygons, "shade");
        aa_.setI(s + bshade::kSchedule, schedule(s, bshade::kScheduleNumber, "shade"));
    }
    // Step 19.
    if (sizeOf(size_::kNiw) > 0) interiorWallHeat();
    // Step 20.
    if (selected(14)) RLVN(rs_);
    // Step 21.
    if (selected(32)) {
        // At least one word is passed, so that a building without spaces still gives the dump a
        // block of valid length.
        DUMPIT(rs_, "ISPLST", l.isplst.data(), nsp > 0 ? nsp : 1);
        DUMPIT(rs_, "TITLE", rs_.sim.title.data(), title::kSize);
        DUMPIT(rs_, "LOCALD", l.locald.data(), locald::kSize);
        DUMPIT(rs_, "DESDYQ", l.desw.data(), desw::kSize);
        DUMPIT(rs_, "STANDARD FILE", aa_.span(1, l.size.i(size_::kLength) > 0 ? l.size.i(size_::kLength) : 1),
               l.size.i(size_::kLength) > 0 ? l.size.i(size_::kLength) : 1);
    }
    // Step 22.
    if (sizeOf(size_::kNew) > 0 && !polygons()) return;
    // Step 23.
    if (rs_.sim.report.i(report::entry(15, 1)) == 1) {
        // Status 2 is no error: the data are complete and the reports written, but the caller is
        // told not to go on.
        status_ = 2;
        listing(rs_, "1  TERMINATION AFTER VERIFICATION REPORTS");
    }
}

}  // namespace

// Runs the reader and turns both kinds of exception into message 3, a message box, the run's error
// status and status 1. Blocks and work array may be partly filled after a failure and must not be
// used.
void READSF(RunState& rs, std::int32_t& status) {
    Reader reader(rs, status);
    try {
        reader.run();
    } catch (const ReadFailure& f) {
        Word a[2], b[2];
        setText(a, 2, "STANDARD");
        setText(b, 2, "LOADS");
        MSGSIM(rs, 3, a, b);
        messageLine(rs, f.detail);
        MESSAGEBOX(rs, "Errors reading LOADS standard file - ABORTING", "READSF Errors", kErrorBoxFlags);
        rs.setStatus(wctrl::kErrors);
        status = 1;
    } catch (const BadPointer& e) {
        Word a[2], b[2];
        setText(a, 2, "STANDARD");
        setText(b, 2, "LOADS");
        MSGSIM(rs, 3, a, b);
        messageLine(rs, std::string("a record reference of the standard file points outside the work array: ") + e.what());
        MESSAGEBOX(rs, "Errors reading LOADS standard file - ABORTING", "READSF Errors", kErrorBoxFlags);
        rs.setStatus(wctrl::kErrors);
        status = 1;
    }
}

// Builds the lines of the units table without printing them; lvm sends them to the listing when
// report 13 is selected.
std::vector<std::string> lvmLines(const RunState& rs) {
    std::vector<std::string> out;
    out.push_back("1 REPORT- LV-M Kelvo-2.2 Units Conversion Table ");
    out.push_back(" WEATHER FILE- " + rs.sim.weath.txt(weath::kStation, weath::kStationWords));
    out.push_back(" " + std::string(129, '-'));
    out.push_back(" " + std::string(11, ' ') + "ENGLISH" + std::string(16, ' ') + "MULTIPLIED BY" + std::string(7, ' ') +
                  "GIVES" + std::string(8, ' ') + "METRIC" + std::string(11, ' ') + "MULTIPLIED BY" + std::string(7, ' ') +
                  "GIVES" + std::string(8, ' ') + "ENGLISH");
    const auto& u = rs.sim.unitt;
    for (int i = 1; i <= unitt::kUnitTypes; ++i) {
        const std::string eng = u.txt(unitt::labelWord(false, i), unitt::kLabelWords);
        const std::string met = u.txt(unitt::labelWord(true, i), unitt::kLabelWords);
        // The trimmed copy serves only for the comparison below. The printed label keeps its
        // blanks, which hold the columns in line.
        std::string trimmed = eng;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        // Entry 8 and the entries labelled UNUSED or STANDARD get no line. The numbers printed are
        // the table's own, so they show gaps.
        if (i == 8 || trimmed == "UNUSED" || trimmed == "STANDARD") continue;
        // The factor leads from English to metric and its reciprocal back: 0.3048 is printed with
        // 3.280840. A factor of 0 prints 0 for both, without dividing.
        const float f = u.r(unitt::kFactors + i - 1);
        out.push_back(std::string(9, ' ') + fortio::editI(i, 3) + std::string(8, ' ') + eng + std::string(4, ' ') +
                      fortio::editF(f, 13, 6) + std::string(3, ' ') + met + std::string(4, ' ') +
                      fortio::editF(f != 0.0f ? 1.0 / f : 0.0, 13, 6) + std::string(3, ' ') + eng);
    }
    return out;
}

}  // namespace engine
