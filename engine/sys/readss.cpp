// READSS: the air-side part of the standard file and the loads design file
// into the work array, references bound, the zone/system structure checked,
// the HVAC report file's header, selection and heading records written.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/design_file.h"
#include "engine/fault.h"
#include "engine/fortio/format.h"
#include "engine/lds/loads.h"
#include "engine/lds/prepare.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/comp.h"
#include "engine/sys/deck.h"
#include "engine/sys/dayloop.h"
#include "engine/sys/dualduct.h"
#include "engine/sys/frame.h"
#include "engine/sys/desiccant_unit.h"
#include "engine/sys/hvac.h"
#include "engine/sys/induction.h"
#include "readss_steps.h"
#include "engine/sys/records.h"
#include "engine/sys/resys.h"
#include "engine/sys/routines.h"
#include "engine/sys/zonal.h"
#include "engine/xfc.h"

namespace engine {

namespace {

using namespace airrec;
namespace df = design_file;

// The box styles are sums of the Windows message-box bits: 0x2000 makes the box task-modal, and
// 0x10, 0x20 or 0x40 picks the icon. The question box adds 0x4 for the Yes and No buttons, so
// 0x2024 is 0x2000 + 0x20 + 0x4.
constexpr unsigned kErrorBox = 0x2010;        // task-modal, error icon
constexpr unsigned kInfoBox = 0x2040;         // task-modal, information icon
constexpr unsigned kQuestionBox = 0x2024;     // task-modal, question, yes/no
// The answer that stands for the Yes button. The question step in run() compares the reply with it
// before it writes the full dump.
constexpr int kYes = 6;

// Carries one line of detail from a failed check on the standard file up to READSS. It is a type
// of its own, apart from DesignFailure, because the type caught decides which file the message
// names. Neither derives from std::exception, so a handler for that base would not see them.
struct StdFailure {
    std::string detail;
};
struct DesignFailure {
    std::string detail;
};

// This does not return. The checks below have no else branch and go straight on to index records
// and the work array, so they depend on the throw to stop them.
void stdFail(const std::string& d) { throw StdFailure{d}; }
void desFail(const std::string& d) { throw DesignFailure{d}; }

// Cuts blanks and zero bytes from the end only: "EAST" followed by four blanks becomes "EAST",
// leading blanks stay, and a name of nothing but blanks becomes empty.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Holds what one READSS call must remember between its steps; the results themselves go into
// RunState. The steps depend on each other through the work array: blocks are placed first, then
// the pointers to them are checked, and only then are reference numbers replaced by addresses. A
// step moved ahead of its checks would index with unchecked numbers.
class Reader {
public:
    // All three members are references into the same RunState, so writing through aa_ or p_
    // changes the run's own data at once. The RunState must outlive the reader.
    explicit Reader(RunState& rs) : rs_(rs), aa_(rs.aa), p_(rs.sys.ptrsys) {}
    void run();

private:
    RunState& rs_;
    WorkArray& aa_;
    Block<ptrsys::kSize>& p_;
    int unit_ = 0;
    std::string file_;
    // Counts records of the HVAC part from 1. need() raises it before reading, so a failure
    // message names the record that failed, and scanFunctionBlock() takes back what it counted
    // when it returns the file to where it was.
    std::int64_t recordNo_ = 0;
    // Indexed by the block's own number, from 1; element 0 is not used. The starts are work-array
    // addresses.
    std::int32_t blockStart_[block::kCount + 2] = {};
    std::int32_t blockWords_[block::kCount + 2] = {};
    // The pointer record as read, with word 1 at index 0. Its words are numbered from 1 in the ptr
    // constants, hence the "- 1" wherever it is indexed.
    std::vector<Word> pointer_;
    // Design file.
    std::int32_t nSpaces_ = 0, nAttach_ = 0, nDesignDays_ = 0, nWallWords_ = 0;
    // Work-array addresses of the design file's space values and wall data. They are 0 until
    // readDesignFile() reserves the words, and stay 0 when there are none to reserve.
    std::int32_t spaceBlock_ = 0, wallBlock_ = 0;

    // sel() asks whether a report or listing is wanted, while col() gives the selection's value.
    // The difference matters for entry 32, where 1 asks for more output than other nonzero values.
    bool sel(int k) const { return rs_.sim.report.i(report::entry(k, 2)) != 0; }
    std::int32_t col(int k) const { return rs_.sim.report.i(report::entry(k, 2)); }
    // Reserves n words at the end of the used part of the work array and returns the address of
    // the first: with the top at 500, take(20) returns 501. The address is worked out before GETAA
    // is called, from the top as it stood. A request for nothing returns 0, which callers store as
    // "no record".
    std::int32_t take(std::int32_t n) {
        if (n <= 0) return 0;
        const std::int32_t p = rs_.sim.iax.i(iax::kTop) + 1;
        GETAA(rs_, n);
        return p;
    }
    void need(std::vector<Word>& rec, const std::string& what);
    void readBlocks();
    void readPointer();
    void checkLayout();
    void scanFunctionBlock();
    void readDesignFile();
    void bindReferences();
    void structureChecks();
    void interiorWalls();
    void loadsRecords();
    void sunspaceWalls();
    void trombeRecord(std::int32_t z, std::int32_t sp, std::int64_t values);
    void runPeriodCheck();
    void plantSetUp();
    void dumps(bool pointerListing);
    // The name is the text at the very start of a record, so this works for system and zone
    // addresses alike. It takes an address, not a zone or system number.
    std::string name(std::int64_t rec) const { return trimmed(aa_.txt(rec, airrec::kNameWords)); }
    // Numbers run from 1 and records lie one after another. With the first system at word 1001 and
    // records of 300 words, system 3 starts at 1001 + 2 x 300 = 1601. The number is not checked
    // here.
    std::int32_t system(int i) const { return p_.i(ptrsys::kFirstSystem) + (i - 1) * p_.i(ptrsys::kSystemLength); }
    std::int32_t zoneRec(int i) const { return p_.i(ptrsys::kFirstZone) + (i - 1) * p_.i(ptrsys::kZoneLength); }
    // Address of the j-th zone-in-system record of a system. It takes the system's first-entry
    // word as a work-array address, so it must not be called before bindReferences() has turned
    // that word from a number into an address.
    std::int32_t entry(std::int64_t sys, int j) const {
        return aa_.i(sys + sys::kFirstZoneEntry) + (j - 1) * p_.i(ptrsys::kZoneInSystemLength);
    }
    std::int32_t convert(std::int64_t rec, int word, Ref kind, const char* owner);
};

// Reads the next record or throws: a damaged record and an early end of file both become a
// StdFailure, so a caller that gets control back has a record. Its length is not checked here;
// each caller tests the size it needs.
void Reader::need(std::vector<Word>& rec, const std::string& what) {
    ++recordNo_;
    bool ok = false;
    try {
        ok = rs_.io.readRecord(unit_, rec);
    } catch (const fortio::IoError& e) {
        stdFail("damaged record " + std::to_string(recordNo_) + " of the HVAC part of the standard file " + file_ + " (" +
                what + "): " + e.what());
    }
    if (!ok)
        stdFail("the standard file " + file_ + " ends at record " + std::to_string(recordNo_) +
                " of its HVAC part (" + what + ")");
}

// Each block is a pair of records: a header with the block's number and word count, then the data.
// The numbered blocks are laid end to end in the work array, and the one extra block after them
// goes to the attachment buffer instead.
void Reader::readBlocks() {
    std::vector<Word> head, data;
    for (int b = 1; b <= block::kCount + 1; ++b) {
        const std::string what = b <= block::kCount ? "block " + std::to_string(b) : "FUNCTION attachment block";
        need(head, what + " header");
        if (head.size() < 2) stdFail("the header of " + what + " holds " + std::to_string(head.size()) + " words, 2 expected");
        // The header is compared with the loop's own count, so a block that is missing, repeated
        // or out of order is reported here and not read as some other block.
        const std::int32_t id = head[0].i(), n = head[1].i();
        if (id != b) stdFail("the header of " + what + " names block " + std::to_string(id));
        // The top is read before take() is called, since an empty block's start is worked out from
        // it further down.
        const std::int64_t top = rs_.sim.iax.i(iax::kTop);
        // The sum is made in 64 bits so a huge count cannot wrap round and pass. The test comes
        // before the data is stored and keeps 10 words free above the block.
        if (n < 0 || top + static_cast<std::int64_t>(n) + 10 > aa_.capacity())
            stdFail(what + " of " + std::to_string(n) + " words does not fit the work array");
        need(data, what);
        if (static_cast<std::int64_t>(data.size()) != n)
            stdFail(what + " holds " + std::to_string(data.size()) + " words, its header says " + std::to_string(n));
        if (b <= block::kCount) {
            const std::int32_t p = take(n);
            // An empty block gets 0 from take(), but its start is recorded as the next free word:
            // with the top at 700 it is 701 with 0 words. The later layout checks can then use
            // start and length without a special case.
            blockStart_[b] = p ? p : static_cast<std::int32_t>(top + 1);
            blockWords_[b] = n;
            for (std::int32_t k = 0; k < n; ++k) aa_.w(p + k) = data[static_cast<std::size_t>(k)];
        } else {
            // Attachments come in groups of kAttachmentWords words, one group for each of the
            // fnsys::kSize hooks. A count that is not a whole number of groups would shift the
            // names that run() picks out at that spacing.
            const int maxWords = fnsys::kSize * air::buf::kAttachmentWords;
            if (n % air::buf::kAttachmentWords != 0 || n > maxWords)
                stdFail("the FUNCTION attachment block holds " + std::to_string(n) + " words, a multiple of 4 up to " +
                        std::to_string(maxWords) + " expected");
            for (std::int32_t k = 0; k < n; ++k) rs_.sys.buf.w(air::buf::kAttachments + k) = data[static_cast<std::size_t>(k)];
        }
    }
}

// Copies counts, addresses, report selections, run stamp and title from the pointer record to
// their places in RunState. Only the record's length is tested here. The counts and addresses are
// plain claims by the file until checkLayout() has compared them with the blocks, so nothing
// should index with them before then.
void Reader::readPointer() {
    need(pointer_, "pointer record");
    if (pointer_.size() < static_cast<std::size_t>(ptr::kWords))
        stdFail("the pointer record holds " + std::to_string(pointer_.size()) + " words, " + std::to_string(ptr::kWords) +
                " expected");
    // Takes a word number counted from 1 and reads it as an integer. The size test above covers
    // the words up to ptr::kWords.
    auto at = [&](int w) { return pointer_[static_cast<std::size_t>(w - 1)].i(); };
    p_.setI(ptrsys::kVectors, at(ptr::kNvec));
    p_.setI(ptrsys::kSchedules, at(ptr::kNsched));
    p_.setI(ptrsys::kFirstSchedule, at(ptr::kIts));
    p_.setI(ptrsys::kCurves, at(ptr::kNcurve));
    p_.setI(ptrsys::kFirstCurve, at(ptr::kIcurve));
    p_.setI(ptrsys::kCurveLength, at(ptr::kCurveLength));
    p_.setI(ptrsys::kZones, at(ptr::kNzone));
    p_.setI(ptrsys::kFirstZone, at(ptr::kIz));
    p_.setI(ptrsys::kZoneLength, at(ptr::kNczd));
    p_.setI(ptrsys::kSystems, at(ptr::kNsys));
    p_.setI(ptrsys::kFirstSystem, at(ptr::kIs));
    p_.setI(ptrsys::kSystemLength, at(ptr::kNss));
    p_.setI(ptrsys::kZoneInSystemLength, at(ptr::kNzd));
    p_.setI(ptrsys::kReportBlocks, at(ptr::kNrb));
    p_.setI(ptrsys::kHourlyReports, at(ptr::kNhrp));
    p_.setI(ptrsys::kFirstReportBlock, at(ptr::kIrb));
    p_.setI(ptrsys::kFirstHourlyReport, at(ptr::kIhrp));
    p_.setI(ptrsys::kReportBlockLength, at(ptr::kReportBlockLength));
    p_.setI(ptrsys::kHourlyReportLength, at(ptr::kHourlyReportLength));
    p_.setI(ptrsys::kAttachments, at(ptr::kIatt));
    p_.setI(ptrsys::kPlantCount, at(ptr::kPlantCount));
    p_.setI(ptrsys::kPlantIndex, at(ptr::kPlantIndex));
    p_.setI(ptrsys::kLpr, at(ptr::kLpr));
    // The selections go into column 2 of the report table, the column that sel() and col() read,
    // so these two give the file's choices only from here on.
    for (int k = 1; k <= ptr::kReportCount; ++k) rs_.sim.report.setI(report::entry(k, 2), at(ptr::kReports + k - 1));
    for (int k = 0; k < ptr::kRunStampWords; ++k)
        rs_.sim.time.w(time_::kRunStamp + k) = pointer_[static_cast<std::size_t>(ptr::kRunStamp - 1 + k)];
    for (int k = 0; k < ptr::kTitleWords; ++k) {
        const Word w = pointer_[static_cast<std::size_t>(ptr::kTitle - 1 + k)];
        rs_.sys.buf.w(air::buf::kTitle + k) = w;
        rs_.sim.title.w(1 + k) = w;  // the result headers print TITLE
    }
    // Length check: a warning only.
    const std::int32_t expected = at(ptr::kLength), top = rs_.sim.iax.i(iax::kTop);
    // The comparison belongs here, while the top still counts nothing but the blocks just read.
    // Once the plant or a later take() has reserved more words, the two lengths would differ in a
    // good file too.
    if (expected != top) {
        MSGSIM(rs_, -2);
        messageLine(rs_, "Vetra and READSS do not agree on the length of the");
        messageLine(rs_, "AA array after the SYSTEMS read.  Please report");
        messageLine(rs_, "this message to your program supplier.");
        messageLine(rs_, "Vetra LEN=" + fortio::editI(expected, 7) + " READSS IEND=" + fortio::editI(top, 7));
    }
}

// The pointers and counts of the pointer record against the blocks read.
void Reader::checkLayout() {
    // One row ties a block to the pointer words that describe it, so the same three tests serve
    // four kinds of record. The members name words of ptrsys, not values; the loop below looks the
    // values up.
    struct Row {
        int block;
        int first;   // PTRSYS word of the first record (0: none)
        int count;   // PTRSYS word of the count
        int length;  // PTRSYS word of the record length (0: fixed below)
        int fixed;
        const char* what;
    };
    // Schedules have no length word in the pointer record, so their 13 words are fixed here.
    // JSCHED steps by the same 13, and the two must stay equal.
    const Row rows[] = {
        {block::kSchedules, ptrsys::kFirstSchedule, ptrsys::kSchedules, 0, 13, "schedule"},
        {block::kCurves, ptrsys::kFirstCurve, ptrsys::kCurves, ptrsys::kCurveLength, 0, "curve"},
        {block::kZones, ptrsys::kFirstZone, ptrsys::kZones, ptrsys::kZoneLength, 0, "zone"},
        {block::kSystems, ptrsys::kFirstSystem, ptrsys::kSystems, ptrsys::kSystemLength, 0, "system"},
    };
    for (const Row& r : rows) {
        // Count times length must fill the block exactly: 3 zone records of 400 words need a block
        // of 1200. The product is taken in 64 bits, so large counts cannot wrap to a matching
        // number.
        const std::int32_t n = p_.i(r.count), len = r.length ? p_.i(r.length) : r.fixed;
        if (n < 0 || len < 0 || static_cast<std::int64_t>(n) * len != blockWords_[r.block])
            stdFail(std::to_string(n) + " " + r.what + " records of " + std::to_string(len) + " words, block " +
                    std::to_string(r.block) + " holds " + std::to_string(blockWords_[r.block]));
        // The address is compared only when there are records, because with none the file's
        // pointer has nothing to point at.
        if (n > 0 && p_.i(r.first) != blockStart_[r.block])
            stdFail("the first " + std::string(r.what) + " record is at word " + std::to_string(blockStart_[r.block]) +
                    ", the pointer record says " + std::to_string(p_.i(r.first)));
        // With no records the file's pointer is replaced by the start of the empty block, so later
        // arithmetic on it begins from a real place.
        if (n == 0) p_.setI(r.first, blockStart_[r.block]);
    }
    // The later steps read fields at fixed offsets in each record. A record shorter than the
    // furthest of them would make those reads run into the next record or past the block.
    if (p_.i(ptrsys::kCurves) > 0 && p_.i(ptrsys::kCurveLength) < curve::kMinimumLength)
        stdFail("curve records of " + std::to_string(p_.i(ptrsys::kCurveLength)) + " words, at least " +
                std::to_string(curve::kMinimumLength) + " expected");
    if (p_.i(ptrsys::kSystems) > 0 && p_.i(ptrsys::kSystemLength) <= sys::kFree)
        stdFail("system records of " + std::to_string(p_.i(ptrsys::kSystemLength)) + " words are too short");
    // run() reads two FUNCTION names of 4 words each from kHookNames on, so a zone record has to
    // reach beyond both.
    if (p_.i(ptrsys::kZones) > 0 && p_.i(ptrsys::kZoneLength) <= zone::kHookNames + 8)
        stdFail("zone records of " + std::to_string(p_.i(ptrsys::kZoneLength)) + " words are too short");
    if (p_.i(ptrsys::kVectors) != blockWords_[block::kWeekBlocks])
        stdFail("NVEC " + std::to_string(p_.i(ptrsys::kVectors)) + ", block 2 holds " +
                std::to_string(blockWords_[block::kWeekBlocks]));
    // Stores the word before the block, so that an index counted from 1 can be added directly:
    // with the block at 501 this holds 500, and index 1 gives 501.
    p_.setI(ptrsys::kWeekBlocks, blockStart_[block::kWeekBlocks] - 1);
    // Zone-in-system records: each system's zones in order, one after another.
    const std::int32_t nzd = p_.i(ptrsys::kZoneInSystemLength);
    // The pointer record gives no total for zone-in-system records, so it is added up from the
    // systems' own zone counts. Each count is limited before it is added, and the sum is kept in
    // 64 bits.
    std::int64_t entries = 0;
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i) {
        const std::int32_t n = aa_.i(system(i) + sys::kZoneCount);
        if (n < 0 || n > 100000) stdFail("SYSTEM " + name(system(i)) + " word 8 holds " + std::to_string(n) + " zones");
        entries += n;
    }
    // The length must cover the last of the kSsoWords words that begin at kSso. With no entries
    // the length is not used to reach a record, so it is not tested.
    if (nzd <= zis::kSso + zis::kSsoWords - 1 && entries > 0)
        stdFail("zone-in-system records of " + std::to_string(nzd) + " words are too short");
    // Two systems with 4 and 3 zones make 7 entries, and with records of 50 words block 6 must
    // then hold 350 words.
    if (entries * nzd != blockWords_[block::kZoneEntries])
        stdFail(std::to_string(entries) + " zone-in-system records of " + std::to_string(nzd) + " words, block 6 holds " +
                std::to_string(blockWords_[block::kZoneEntries]));
    // These two words are worked out here, not copied from the file. convert() checks entry
    // numbers against the first and computes entry addresses from the second.
    p_.setI(ptrsys::kZoneEntries, static_cast<std::int32_t>(entries));
    p_.setI(ptrsys::kFirstZoneEntry, blockStart_[block::kZoneEntries]);
    // Report blocks, then hourly reports, in block 7.
    std::int64_t w = blockStart_[block::kReports];
    // The word just past block 7. The records in this block vary in length, so w walks from one to
    // the next and has to land exactly on this word after the last.
    const std::int64_t end = w + blockWords_[block::kReports];
    const std::int32_t nrb = p_.i(ptrsys::kReportBlocks), nhrp = p_.i(ptrsys::kHourlyReports);
    const std::int32_t lrb = p_.i(ptrsys::kReportBlockLength), lhr = p_.i(ptrsys::kHourlyReportLength);
    // The record lengths must equal the program's own constants, because the counts below are read
    // at fixed places, word 10 of a report block and word 46 of an hourly report.
    if (nrb < 0 || nhrp < 0 || (nrb > 0 && lrb != kReportBlockLength) || (nhrp > 0 && lhr != kHourlyReportLength))
        stdFail("report blocks " + std::to_string(nrb) + " of " + std::to_string(lrb) + " words, hourly reports " +
                std::to_string(nhrp) + " of " + std::to_string(lhr) + " words");
    if (nrb > 0 && p_.i(ptrsys::kFirstReportBlock) != w)
        stdFail("the first REPORT-BLOCK is at word " + std::to_string(w) + ", the pointer record says " +
                std::to_string(p_.i(ptrsys::kFirstReportBlock)));
    for (int k = 0; k < nrb; ++k) {
        // The fixed part must fit before its count is read; otherwise the count would come from
        // beyond the block.
        if (w + lrb > end) stdFail("block 7 ends inside REPORT-BLOCK " + std::to_string(k + 1));
        // A report block is its fixed part followed by one word for each variable. A count of 5
        // moves w on by lrb + 5, and a wrong count would put all the records after it out of step.
        const std::int32_t n = aa_.i(w + 10);
        if (n < 0 || w + lrb + n > end) stdFail("REPORT-BLOCK " + std::to_string(k + 1) + " lists " + std::to_string(n) + " variables");
        w += lrb + n;
    }
    // Hourly reports start where the last report block ended, so their pointer can be checked only
    // after the walk above.
    if (nhrp > 0 && p_.i(ptrsys::kFirstHourlyReport) != w)
        stdFail("the first HOURLY-REPORT is at word " + std::to_string(w) + ", the pointer record says " +
                std::to_string(p_.i(ptrsys::kFirstHourlyReport)));
    for (int k = 0; k < nhrp; ++k) {
        if (w + lhr > end) stdFail("block 7 ends inside HOURLY-REPORT " + std::to_string(k + 1));
        const std::int32_t n = aa_.i(w + 46);
        if (n < 0 || w + lhr + n > end) stdFail("HOURLY-REPORT " + std::to_string(k + 1) + " names " + std::to_string(n) + " blocks");
        w += lhr + n;
    }
    if (w != end) stdFail("block 7 holds " + std::to_string(end - w) + " words after its records");
    if (nrb == 0) p_.setI(ptrsys::kFirstReportBlock, static_cast<std::int32_t>(blockStart_[block::kReports]));
}

// Reads the FUNCTION block once just to see that it is whole, then steps back so that FREAD meets
// it from the start. Damage or an early end is thus reported by need() with a record number before
// FREAD begins.
void Reader::scanFunctionBlock() {
    std::vector<Word> rec;
    int records = 0;
    LoopBound bound("FUNCTION block records", 1'000'000);
    for (;;) {
        bound.tick();
        need(rec, "FUNCTION block");
        ++records;
        if (rec.size() < 2) stdFail("a FUNCTION block record of " + std::to_string(rec.size()) + " words");
        // A header whose second word is below 1 ends the block and has no record after it. Any
        // other header is followed by one record.
        if (rec[1].i() < 1) break;
        need(rec, "FUNCTION record");
        ++records;
    }
    // The closing header was read too, so it is stepped over as well: two FUNCTIONs make 2 x 2 + 1
    // = 5 records and 5 backspaces. The record count drops by the same 5 to keep later messages
    // right.
    for (int k = 0; k < records; ++k) rs_.io.backspace(unit_);
    recordNo_ -= records;
}

// Reads the three records of the design file in order: counts, design values, site data. The
// counts of the first fix how the second is divided, so they are checked and stored before any
// words are reserved or copied. On return the space values, wall data and attachments lie in the
// work array, and the addresses are kept for the steps that follow.
void Reader::readDesignFile() {
    const int unit = rs_.unitOf(files::kDesign);
    const std::string dname = rs_.io.fileName(unit);
    std::vector<Word> rec;
    int recNo = 0;
    // Does for the design file what need() does for the standard file, with its own record count.
    // It overwrites rec, so anything wanted from one record has to be copied out before the next
    // call.
    auto next = [&](const char* what) {
        ++recNo;
        bool ok = false;
        try {
            ok = rs_.io.readRecord(unit, rec);
        } catch (const fortio::IoError& e) {
            desFail("damaged record " + std::to_string(recNo) + " of the design file " + dname + " (" + what + "): " + e.what());
        }
        if (!ok) desFail("the design file " + dname + " ends before record " + std::to_string(recNo) + " (" + what + ")");
    };
    next("counts");
    if (rec.size() < static_cast<std::size_t>(df::rec1::kWords))
        desFail("record 1 of the design file " + dname + " holds " + std::to_string(rec.size()) + " words, 6 expected");
    auto r1 = [&](int w) { return rec[static_cast<std::size_t>(w - 1)].i(); };
    const std::int32_t nrun = r1(df::rec1::kRunPeriods);
    nSpaces_ = r1(df::rec1::kSpaces);
    nAttach_ = r1(df::rec1::kAttachWords);
    nDesignDays_ = r1(df::rec1::kDesignDayPeriods);
    const std::int32_t hourBlock = r1(df::rec1::kHourBlockLength);
    nWallWords_ = r1(df::rec1::kWallWords);
    const std::int64_t cap = aa_.capacity();
    // Every count is limited before it is used in a product or a reservation. The hour block may
    // be at most 1/48 of the work array because run() later reserves 24 times its length, which is
    // then at most half the array. Design-day periods are part of the run periods, so there cannot
    // be more of them.
    if (nrun < 0 || nrun > air::buf::kMaxPeriods || nDesignDays_ < 0 || nDesignDays_ > air::deshrq::kMaxDesignDays ||
        nDesignDays_ > nrun || nSpaces_ < 0 || nSpaces_ > cap / df::rec2::kSpaceValues || nAttach_ < 0 || nAttach_ > cap / 4 ||
        hourBlock < 0 || hourBlock > cap / 48 || nWallWords_ < 0 || nWallWords_ > cap / 4)
        desFail("record 1 of the design file " + dname + " holds the counts " + std::to_string(nrun) + ", " +
                std::to_string(nSpaces_) + ", " + std::to_string(nAttach_) + ", " + std::to_string(nDesignDays_) + ", " +
                std::to_string(hourBlock) + ", " + std::to_string(nWallWords_));
    rs_.sys.buf.setI(air::buf::kPeriodCount, nrun);
    rs_.sys.deshrq.setI(air::deshrq::kDesignDays, nDesignDays_);
    rs_.sys.bufers.setI(air::bufers::kHourBlock, hourBlock);
    p_.setI(ptrsys::kDesignSpaces, nSpaces_);
    const std::int32_t iatt = take(nAttach_);
    // Replaces the attachment pointer copied from the pointer record by the place where the words
    // will really lie. It is 0 when the design file has none, which interiorWalls() tests for.
    p_.setI(ptrsys::kAttachments, iatt);
    spaceBlock_ = take(nSpaces_ * df::rec2::kSpaceValues);
    wallBlock_ = take(nWallWords_);
    next("design values");
    // The expected length follows from the counts of record 1. A longer record is accepted, since
    // the words beyond the expected ones are not read.
    const std::int64_t want = df::rec2::words(nSpaces_, nAttach_, nDesignDays_, nWallWords_);
    if (static_cast<std::int64_t>(rec.size()) < want)
        desFail("record 2 of the design file " + dname + " holds " + std::to_string(rec.size()) + " words, " +
                std::to_string(want) + " expected");
    // Reads whatever record rec holds at the time of the call, with words counted from 1. It is
    // meant for record 2 and must not be used after the next call of next().
    auto at = [&](std::int64_t w) { return rec[static_cast<std::size_t>(w - 1)]; };
    for (int k = 0; k < df::rec2::kRunPeriodWords; ++k) rs_.sys.buf.w(air::buf::kRunPeriods + k) = at(1 + k);
    // Each period's dates: a real month and day of a year 1900-2100 (the day
    // loop and the calendar count on them).
    static constexpr std::int32_t kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (std::int32_t k = 1; k <= nrun; ++k)
        for (int end = 0; end < 2; ++end) {
            // A period has six words: month, day and year of its first day, then the same for its
            // last. With end = 1 the offset is 3, so the month is word 3, the day word 4 and the
            // year word 5.
            const std::int32_t m = rs_.sys.buf.i(air::buf::periodWord(k, 3 * end));
            const std::int32_t d = rs_.sys.buf.i(air::buf::periodWord(k, 3 * end + 1));
            const std::int32_t y = rs_.sys.buf.i(air::buf::periodWord(k, 3 * end + 2));
            // The month is tested before it indexes the table of days, and the order of these
            // conditions keeps the index within 0-11.
            if (m < 1 || m > 12 || d < 1 || d > kMonthDays[m - 1] || y < 1900 || y > 2100)
                desFail("record 2 of the design file " + dname + ": run period " + std::to_string(k) +
                        (end ? " ends" : " begins") + " on month " + std::to_string(m) + ", day " + std::to_string(d) +
                        ", year " + std::to_string(y));
        }
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(nSpaces_) * df::rec2::kSpaceValues; ++k)
        aa_.w(spaceBlock_ + k) = at(df::rec2::spaceValue(1, 1) + k);
    for (std::int32_t k = 0; k < nAttach_; ++k) aa_.w(iatt + k) = at(df::rec2::firstAttach(nSpaces_) + k);
    // Where the words after the attachments begin. Their place moves with the numbers of spaces
    // and attachment words, so the fields below are given as offsets from here.
    const std::int64_t a = df::rec2::afterAttach(nSpaces_, nAttach_);
    auto& m = rs_.sys.miscd;
    m.w(miscd_air::kBldgQH) = at(a + df::rec2::kBldgQH);
    m.w(miscd_air::kBldgQC) = at(a + df::rec2::kBldgQC);
    m.w(miscd_air::kBldgQL) = at(a + df::rec2::kBldgQL);
    m.w(miscd_air::kBldgP) = at(a + df::rec2::kBldgP);
    rs_.sim.time.w(time_::kDstOption) = at(a + df::rec2::kTime20);
    m.w(miscd_air::kDbtMin) = at(a + df::rec2::kDbtMin);
    m.w(miscd_air::kDbtMax) = at(a + df::rec2::kDbtMax);
    m.w(miscd_air::kWMin) = at(a + df::rec2::kWMin);
    m.w(miscd_air::kWMax) = at(a + df::rec2::kWMax);
    for (int k = 0; k < df::rec2::kDesignWeatherWords; ++k)
        rs_.sys.deshrq.w(air::deshrq::kWeather + k) = at(a + df::rec2::kDesignWeather + k);
    // The day types and the wall data each start at a place that depends on the counts before
    // them, so their positions are computed with the same counts that were used for the record's
    // expected length.
    const std::int64_t t = df::rec2::firstDesignType(nSpaces_, nAttach_);
    for (int k = 0; k < nDesignDays_; ++k) rs_.sys.deshrq.w(air::deshrq::kDayTypes + k) = at(t + k);
    const std::int64_t wd = df::rec2::firstWallData(nSpaces_, nAttach_, nDesignDays_);
    for (std::int32_t k = 0; k < nWallWords_; ++k) aa_.w(wallBlock_ + k) = at(wd + k);
    next("site record");
    // rec now holds the site record. From here on it is indexed directly through the rec3
    // constants, whose words also count from 1.
    if (rec.size() < static_cast<std::size_t>(df::rec3::kWords))
        desFail("record 3 of the design file " + dname + " holds " + std::to_string(rec.size()) + " words, " +
                std::to_string(df::rec3::kWords) + " expected");
    for (int k = 0; k < df::rec3::kBepsWords; ++k) rs_.sys.beps.w(1 + k) = rec[static_cast<std::size_t>(df::rec3::kBeps - 1 + k)];
    for (int k = 0; k < 24; ++k) rs_.sim.weath.w(37 + k) = rec[static_cast<std::size_t>(df::rec3::kGroundTemps - 1 + k)];
    for (int k = 0; k < df::rec3::kLocaldWords; ++k) rs_.lds.locald.w(1 + k) = rec[static_cast<std::size_t>(df::rec3::kLocald - 1 + k)];
    for (int k = 0; k < df::rec3::kHolaltWords; ++k) rs_.sim.holalt.w(1 + k) = rec[static_cast<std::size_t>(df::rec3::kHolalt - 1 + k)];
    // The run periods also go to IRUNPD, which the result-file headers print.
    rs_.sim.irunpd.setI(irunpd::kCount, nrun);
    for (int k = 0; k < df::rec2::kRunPeriodWords; ++k) rs_.sim.irunpd.w(irunpd::periodWord(1) + k) = rs_.sys.buf.w(1 + k);
    // Listing only; nothing below this line changes the data read.
    if (sel(35)) {
        listing(rs_, "0 Design File passed from LOADS for each SPACE:");
        for (int s = 1; s <= nSpaces_; ++s) {
            const std::int64_t b = spaceBlock_ + static_cast<std::int64_t>(s - 1) * df::rec2::kSpaceValues;
            listing(rs_, " For SPACE number " + fortio::editI(s, 3) + ": " + aa_.txt(b, df::rec2::kSpaceNameWords));
        }
        DUMPIT(rs_, "DES DAY DATA FR LDS", &rs_.sys.deshrq.w(air::deshrq::kWeather), df::rec2::kDesignWeatherWords);
        if (nWallWords_ > 0) DUMPIT(rs_, "WALL DATA ON DES FIL", aa_.span(wallBlock_, nWallWords_), nWallWords_);
        if (nAttach_ > 0) DUMPIT(rs_, "BUF(1-NATTCH)", aa_.span(iatt, nAttach_), nAttach_);
    }
}

// Replaces a reference number in a record by the address of the record it names, in the same word,
// and returns the address. With the first zone at 2001 and records of 500 words, zone 3 becomes
// 3001. It must run once for each word: a second pass would take the address for a number and fail
// the range test or bind a wrong record.
std::int32_t Reader::convert(std::int64_t rec, int word, Ref kind, const char* owner) {
    const std::int32_t n = aa_.i(rec + word);
    // 0 means that no reference was given. It stays 0, so code that needs the record has to test
    // for it.
    if (n == 0) return 0;
    // The throw inside leaves convert(), so the address is computed only for a number within
    // range.
    auto bad = [&](std::int32_t of) {
        stdFail("the " + std::string(owner) + " record " + name(rec) + " word " + std::to_string(word) + " names number " +
                std::to_string(n) + " of " + std::to_string(of));
    };
    std::int32_t v = 0;
    switch (kind) {
    case Ref::Schedule:
        if (n < 0 || n > p_.i(ptrsys::kSchedules)) bad(p_.i(ptrsys::kSchedules));
        v = JSCHED(rs_, n);
        break;
    case Ref::Curve:
        if (n < 0 || n > p_.i(ptrsys::kCurves)) bad(p_.i(ptrsys::kCurves));
        v = JCURVE(rs_, n);
        break;
    case Ref::Zone:
        if (n < 0 || n > p_.i(ptrsys::kZones)) bad(p_.i(ptrsys::kZones));
        v = zoneRec(n);
        break;
    case Ref::ZoneEntry:
        if (n < 1 || n > p_.i(ptrsys::kZoneEntries)) bad(p_.i(ptrsys::kZoneEntries));
        v = p_.i(ptrsys::kFirstZoneEntry) + (n - 1) * p_.i(ptrsys::kZoneInSystemLength);
        break;
    case Ref::System:
        if (n < 0 || n > p_.i(ptrsys::kSystems)) bad(p_.i(ptrsys::kSystems));
        v = system(n);
        break;
    // Kinds with no case here are returned as they stand and the word is not changed.
    default: return n;
    }
    aa_.setI(rec + word, v);
    return v;
}

// Turns the reference numbers in system, zone and zone-in-system records into work-array
// addresses. The systems come first because entry() needs a system's first-entry word as an
// address, and the third loop uses it. The fault checks stand after the conversions of the record
// they look at.
void Reader::bindReferences() {
    const std::int32_t nsys = p_.i(ptrsys::kSystems), nzone = p_.i(ptrsys::kZones);
    for (int i = 1; i <= nsys; ++i) {
        const std::int32_t s = system(i);
        // Only codes 1-32 are system types; any other would index past the
        // dispatch table and the design's type table.
        if (const std::int32_t type = aa_.i(s + sys::kType); type < 1 || type > 32)
            stdFail("the SYSTEM record " + name(s) + " word " + std::to_string(sys::kType) +
                    " (SYSTEM-TYPE 1-32) holds " + std::to_string(type));
        for (const RefWord& r : kSystemRefs)
            for (int c = 0; c < r.count; ++c) convert(s, r.word + c, r.kind, "SYSTEM");
        // Plant references are passed over because the plant's record table is not set up yet;
        // plantSetUp() binds the plant connections after the plant's second pass.
        for (const KeywordWord& k : kSystemKeywords)
            if (k.ref != Ref::None && k.ref != Ref::Plant)
                for (int c = 0; c < k.count; ++c) convert(s, k.word + c, k.ref, "SYSTEM");
        // Each of these four checks returns a text that says what is wrong, or an empty string
        // when the words are acceptable. The first fault found ends the reading.
        if (const std::string f = componentWordFault(rs_, s); !f.empty()) stdFail("the SYSTEM record " + name(s) + " " + f);
        if (const std::string f = dualDeckWordFault(rs_, s); !f.empty()) stdFail("the SYSTEM record " + name(s) + " " + f);
        if (const std::string f = desiccantUnitWordFault(rs_, s); !f.empty()) stdFail("the SYSTEM record " + name(s) + " " + f);
        if (const std::string f = deckWordFault(rs_, s); !f.empty()) stdFail("the SYSTEM record " + name(s) + " " + f);
    }
    for (int i = 1; i <= nzone; ++i) {
        const std::int32_t z = zoneRec(i);
        for (const KeywordWord& k : kZoneKeywords)
            if (k.ref != Ref::None && k.ref != Ref::Plant)
                for (int c = 0; c < k.count; ++c) convert(z, k.word + c, k.ref, "ZONE");
        convert(z, zone::kTrombeVentSchedule, Ref::Schedule, "ZONE");
    }
    // Zone-in-system records: the zone numbers, checked against each system.
    for (int i = 1; i <= nsys; ++i) {
        const std::int32_t s = system(i);
        for (int j = 1; j <= aa_.i(s + sys::kZoneCount); ++j) {
            const std::int32_t e = entry(s, j);
            // Tested before the conversion, because convert() lets 0 through as "no reference" and
            // the lines below would then use address 0 as a zone record.
            if (aa_.i(e + zis::kZone) < 1) stdFail("zone " + std::to_string(j) + " of SYSTEM " + name(s) + " names no ZONE");
            for (const RefWord& r : kZoneEntryRefs) convert(e, r.word, r.kind, "zone-in-system");
            // Read after the conversion, so this is the address of the zone record and can be
            // given to name() and the fault checks.
            const std::int32_t z = aa_.i(e + zis::kZone);
            if (const std::string f = dualDeckZoneFault(rs_, s, z); !f.empty())
                stdFail("the ZONE record " + name(z) + " of SYSTEM " + name(s) + " " + f);
            if (const std::string f = deckZoneFault(rs_, s, e); !f.empty())
                stdFail("the ZONE record " + name(z) + " of SYSTEM " + name(s) + " " + f);
        }
        // This looks at the system as a whole, so it waits until all its zone entries have been
        // bound.
        if (const std::string f = deckControlZoneFault(rs_, s); !f.empty()) stdFail("the SYSTEM record " + name(s) + " " + f);
        // CONTROL-ZONE reaches the fan routines as its zone-in-system record.
        aa_.setI(s + deck::sysw::kControlZoneEntry, deckControlZoneEntry(rs_, s));
    }
}

// Zones in more than one system entry; PIU systems.
void Reader::structureChecks() {
    const std::int32_t nsys = p_.i(ptrsys::kSystems);
    // Counts how often each zone record is used, over all systems together. A zone listed twice in
    // one system and a zone shared by two systems are therefore found alike.
    std::map<std::int32_t, int> seen;
    for (int i = 1; i <= nsys; ++i) {
        const std::int32_t s = system(i);
        for (int j = 1; j <= aa_.i(s + sys::kZoneCount); ++j) {
            const std::int32_t z = aa_.i(entry(s, j) + zis::kZone);
            // The second and each later use adds one to duplicateZones and writes a message, but
            // the box is shown only when the counter was still 0. The loop goes on so that the
            // user sees all the duplicates in one run.
            if (++seen[z] > 1) {
                MSGSIM(rs_, -1);
                messageLine(rs_, "ZONE " + name(z) + " is in a SYSTEM more than once.");
                if (rs_.sys.duplicateZones++ == 0)
                    MESSAGEBOX(rs_, "Error with ZONE/SYSTEM attachments - ABORTING", "READSS Errors", kErrorBox);
            }
        }
    }
    // Linked zones: the writer links none (no zone names a partner yet).
    for (int i = 1; i <= nsys; ++i) {
        const std::int32_t s = system(i);
        // The rest applies to type 23, the PIU systems. They need a conditioned zone and another
        // zone to draw air from, so both the number of zones and the partner of each are checked.
        if (aa_.i(s + sys::kType) != 23) continue;
        int conditioned = 0;
        const int n = aa_.i(s + sys::kZoneCount);
        for (int j = 1; j <= n; ++j)
            if (aa_.i(aa_.i(entry(s, j) + zis::kZone) + zone::kType) == 1) ++conditioned;
        if (conditioned < 2) {
            MSGSIM(rs_, -1);
            messageLine(rs_, "PIU SYSTEM " + name(s) + " must have at least two CONDITIONED ZONEs.");
            MESSAGEBOX(rs_, "PIU SYSTEM with only one ZONE - ABORTING", "READSS Errors", kErrorBox);
            // The status is set before the throw. READSS then finds it nonzero and leaves it as it
            // is.
            rs_.setStatus(wctrl::kErrors);
            throw RunAborted("PIU system with one zone");
        }
        // The place of the keyword's word in a zone record is looked up by name in the keyword
        // table, so it follows the table if the layout changes.
        const int induced = wordOf(kZoneKeywords, "INDUCED-AIR-ZONE");
        for (int j = 1; j <= n; ++j) {
            const std::int32_t z = aa_.i(entry(s, j) + zis::kZone);
            if (aa_.i(z + zone::kType) != 1) continue;
            const std::int32_t iz = aa_.i(z + induced);
            bool found = false;
            // The partner must be one of this system's own zones; a zone of another system does
            // not count. The two words compared are record addresses, and a zone that names no
            // partner (0) is never matched.
            for (int k = 1; k <= n && !found; ++k) found = iz != 0 && aa_.i(entry(s, k) + zis::kZone) == iz;
            if (!found) {
                MSGSIM(rs_, -1);
                messageLine(rs_, "Cannot find INDUCED-AIR-ZONE for " + name(z));
                MESSAGEBOX(rs_, "PIU SYSTEM missing INDUCED-AIR-ZONE - ABORTING", "READSS Errors", kErrorBox);
                rs_.setStatus(wctrl::kErrors);
                throw RunAborted("PIU zone without its induced-air zone");
            }
        }
    }
}

// The Trombe wall of a zone's loads space (design value 33: where its
// block starts among the wall-data words, plus 1; 0 none) becomes the
// zone's Trombe-wall record, the block itself (zone word 200). A block
// outside the wall-data words stops the run naming the design file.
void Reader::trombeRecord(std::int32_t z, std::int32_t sp, std::int64_t values) {
    namespace T = df::trombe;
    // Cleared first, so a zone without a Trombe wall leaves with 0 whatever the standard file held
    // in this word.
    aa_.setI(z + zone::kTrombe, 0);
    const float v = aa_.r(values + df::rec2::kSpaceTrombe - 1);
    if (v == 0.0f) return;
    const std::string at = "loads space " + std::to_string(sp) + " of the design file " +
                           rs_.io.fileName(rs_.unitOf(files::kDesign));
    // Written as a negated "good" condition so that a NaN fails it too. A fraction or a value
    // beyond the wall data is refused before the conversion to an integer below.
    if (!(v >= 1.0f && v == std::floor(v) && v <= static_cast<float>(nWallWords_)))
        desFail(at + " starts its Trombe-wall block at wall-data word " + fortio::editF(v, 12, 3) + ", of " +
                std::to_string(nWallWords_));
    // The value is the start plus 1. With the wall data at word 8001 and a value of 41, first is
    // 40 and the zone's record is at 8041.
    const std::int64_t first = static_cast<std::int64_t>(v) - 1;
    const std::int32_t n = aa_.i(wallBlock_ + first + T::kTerms);
    // The number of terms is limited before T::words(n) is worked out, and then the whole block,
    // not just its start, must lie within the wall data.
    if (n < 0 || n > nWallWords_ || first + T::words(n) > nWallWords_)
        desFail(at + " has a Trombe-wall block of " + std::to_string(n) + " conduction terms past the " +
                std::to_string(nWallWords_) + " wall-data words");
    aa_.setI(z + zone::kTrombe, static_cast<std::int32_t>(wallBlock_ + first));
}

// Where each loads space's record starts in the hour block of the loads day
// record (design value B(1), the start plus 1) and its length (up to the
// next record's start or the end of the block). A design file whose spaces
// carry no start keeps the fixed layout of 11 words per space.
void Reader::loadsRecords() {
    namespace lr = air::loop::loadsrec;
    auto& s = rs_.sys;
    // A table address of 0 stands for the fixed layout. It is set before anything can return, so a
    // table from an earlier read is not left in force.
    s.bufers.setI(lr::kTable, 0);
    s.bufers.setI(lr::kSpaces, 0);
    const std::int32_t block = s.bufers.i(air::bufers::kHourBlock);
    const std::string dname = rs_.io.fileName(rs_.unitOf(files::kDesign));
    // One element for each loads space, in space order, counted from 0 at the start of the hour
    // block; -1 marks a space that gave no start.
    std::vector<std::int32_t> start(static_cast<std::size_t>(std::max(nSpaces_, 0)), -1);
    int given = 0;
    for (int sp = 1; sp <= nSpaces_; ++sp) {
        const float v = aa_.r(spaceBlock_ + static_cast<std::int64_t>(sp - 1) * df::rec2::kSpaceValues +
                              df::rec2::kSpaceDayOffset - 1);
        if (v == 0.0f) continue;
        const std::string at = "loads space " + std::to_string(sp) + " of the design file " + dname;
        // The same form of test as for the Trombe wall: NaN, fractions and starts beyond the hour
        // block all fail it.
        if (!(v >= 1.0f && v <= static_cast<float>(block) && v == std::floor(v)))
            desFail(at + " starts its hour record at word " + fortio::editF(v, 12, 3) + ", outside the hour block of " +
                    std::to_string(block) + " words");
        start[static_cast<std::size_t>(sp - 1)] = static_cast<std::int32_t>(v) - 1;
        ++given;
    }
    if (given == 0) return;
    // Starts must come from all spaces or from none. With a mixture, the end of one record could
    // not be told from the start of the next.
    if (given != nSpaces_) desFail("the design file " + dname + " gives the hour-record start of only some of its spaces");
    // The sorted copy serves to find each record's neighbour, while start keeps the order of the
    // spaces in which the table is written.
    std::vector<std::int32_t> sorted = start;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        desFail("two loads spaces of the design file " + dname + " start their hour records at the same word");
    // One reservation holds two lists: nSpaces_ starts, then nSpaces_ lengths. For space k,
    // counted from 0, the start is at table + k and the length at table + nSpaces_ + k.
    const std::int32_t table = take(2 * nSpaces_);
    for (std::size_t k = 0; k < start.size(); ++k) {
        // The next larger start ends a record, and the last one runs to the end of the block.
        // Starts 0, 28 and 15 in a block of 40 words give lengths 15, 12 and 13. Two equal starts
        // would share an end, which is why they were refused above.
        const auto next = std::upper_bound(sorted.begin(), sorted.end(), start[k]);
        const std::int32_t end = next == sorted.end() ? block : *next;
        if (end - start[k] < kDayRecordSpaceWords)
            desFail("loads space " + std::to_string(k + 1) + " of the design file " + dname + " has an hour record of " +
                    std::to_string(end - start[k]) + " words, fewer than " + std::to_string(kDayRecordSpaceWords));
        aa_.setI(table + static_cast<std::int64_t>(k), start[k]);
        aa_.setI(table + nSpaces_ + static_cast<std::int64_t>(k), end - start[k]);
    }
    // The table is announced only when every space has passed its checks.
    s.bufers.setI(lr::kTable, table);
    s.bufers.setI(lr::kSpaces, nSpaces_);
}

void Reader::interiorWalls() {
    const std::int32_t iatt = p_.i(ptrsys::kAttachments);
    const int walls = nAttach_ / df::rec2::kWallEntryWords;
    if (walls < 1 || iatt < 1) return;
    SORT(rs_, iatt, walls, df::rec2::kWallEntryWords);
    // The walls that join two spaces and conduct (STANDARD and AIR walls,
    // the kinds the loads program gives heat between its spaces): the hour
    // loop couples the zones' air through them.
    auto& links = rs_.sys.interzoneWalls;
    links.clear();
    rs_.sys.interzoneJoined = false;
    for (int k = 0; k < walls; ++k) {
        const std::int64_t w = iatt + static_cast<std::int64_t>(k) * df::rec2::kWallEntryWords;
        const std::int32_t a = df::rec2::wallSpaceNumber(aa_.i(w + df::rec2::kWallFromSpace - 1));
        const std::int32_t b = df::rec2::wallSpaceNumber(aa_.i(w + df::rec2::kWallToSpace - 1));
        const float ua = aa_.r(w + df::rec2::kWallConductance - 1);
        const std::int32_t kind = codeWord(aa_.w(w + df::rec2::kWallWord26 - 1));
        // Skips walls with no space on one side, walls within a single space, and kinds above 2.
        // The form !(ua > 0) also drops a NaN conductance, and the next test drops an infinite
        // one, either of which would spread through the coupled zone temperatures.
        if (a < 1 || b < 1 || a == b || !(ua > 0.0f) || !std::isfinite(ua) || kind > 2) continue;
        links.push_back({a, b, ua, 0, 0});
    }
    if (!sel(35)) return;
    listing(rs_, "0Internal Wall CONDUCTANCES passsed by LOADS:");
    // Adds up the conductance for each pair of spaces, whichever way round a wall names them. A
    // wall from 3 to 7 with 12.5 and one from 7 to 3 with 4.0 are listed as one line, 3 to 7 with
    // 16.5. The walls left out of the links above are counted here too.
    std::map<std::pair<int, int>, std::pair<float, int>> sums;
    for (int k = 0; k < walls; ++k) {
        const std::int64_t w = iatt + static_cast<std::int64_t>(k) * df::rec2::kWallEntryWords;
        const int i = df::rec2::wallSpaceNumber(aa_.i(w + df::rec2::kWallFromSpace - 1));
        const int j = df::rec2::wallSpaceNumber(aa_.i(w + df::rec2::kWallToSpace - 1));
        auto& e = sums[{std::min(i, j), std::max(i, j)}];
        // Keeps the address of the first wall met for the pair. Addresses start at 1, so 0 can
        // mark a pair not yet seen.
        if (e.second == 0) e.second = static_cast<int>(w);
        e.first += aa_.r(w + df::rec2::kWallConductance - 1);
    }
    for (const auto& [key, v] : sums)
        listing(rs_, " From SPACE " + fortio::editI(key.first, 4) + " to SPACE " + fortio::editI(key.second, 4) +
                         " Total Conductance is" + fortio::editF(v.first, 12, 3) + " (WALL data pointer =" +
                         fortio::editI(v.second, 8) + ")");
}

// The sunspace coupling's words of every zone (zone words 170-171, 216-218,
// 221): the lists and wall records lie in the vector block (block 2), each
// wall joins the zone to a zone of another slot, and no two zones share a
// slot. Each slot's zone and loads temperature go into MISCD, and its
// published temperatures start at that loads temperature, as do the face
// temperatures of the walls with mass.
void Reader::sunspaceWalls() {
    namespace sw = sunwall;
    // The block runs from v0 up to, but not including, v1.
    const std::int64_t v0 = blockStart_[block::kWeekBlocks], v1 = v0 + blockWords_[block::kWeekBlocks];
    const std::int32_t nzone = p_.i(ptrsys::kZones);
    // Tells whether a stretch of words lies wholly in block 2. The sums are in 64 bits, so an
    // address near the integer limit cannot wrap back into the range.
    auto inVectors = [&](std::int64_t at, std::int64_t words) { return at >= v0 && words >= 0 && at + words <= v1; };
    // The number of the zone that holds each slot, with 0 for a free slot. Slots count from 1, so
    // element 0 is not used.
    std::vector<std::int32_t> zoneOfSlot(static_cast<std::size_t>(zone::kMaxSlots) + 1, 0);
    // The slots are all registered in a pass of their own, because a wall may join a zone to one
    // that stands later in the list.
    for (int i = 1; i <= nzone; ++i) {
        const std::int32_t z = zoneRec(i);
        const std::int32_t role = aa_.i(z + zone::kSunspaceRole), s = aa_.i(z + zone::kSlot);
        // A zone takes no part when both words are 0. If just one of them is set, the tests below
        // report it.
        if (role == 0 && s == 0) continue;
        auto bad = [&](int word, const std::string& what) {
            stdFail("the ZONE record " + name(z) + " word " + std::to_string(word) + " " + what);
        };
        if (role != 1 && role != 2) bad(zone::kSunspaceRole, "(sunspace role) holds " + std::to_string(role) + ", not 0, 1 or 2");
        if (s < 1 || s > zone::kMaxSlots) bad(zone::kSlot, "(slot) holds " + std::to_string(s) + ", not 1-" + std::to_string(zone::kMaxSlots));
        if (zoneOfSlot[static_cast<std::size_t>(s)] != 0)
            bad(zone::kSlot, "(slot) holds " + std::to_string(s) + ", the slot of ZONE " + name(zoneRec(zoneOfSlot[static_cast<std::size_t>(s)])));
        zoneOfSlot[static_cast<std::size_t>(s)] = i;
    }
    for (int i = 1; i <= nzone; ++i) {
        const std::int32_t z = zoneRec(i);
        const std::int32_t role = aa_.i(z + zone::kSunspaceRole), mine = aa_.i(z + zone::kSlot);
        auto bad = [&](int word, const std::string& what) {
            stdFail("the ZONE record " + name(z) + " word " + std::to_string(word) + " " + what);
        };
        // Checks one wall record and returns its length, sw::kLength words plus 7 for each term,
        // so 6 terms add 42. The fixed part must lie in the block before the number of terms is
        // read from it, and that number is limited before the full length is tested.
        auto wallRecord = [&](int word, std::int64_t w) {
            if (!inVectors(w, sw::kLength)) bad(word, "names a sunspace wall record at word " + std::to_string(w) + " outside block 2");
            const std::int32_t n = aa_.i(w + sw::kTerms);
            if (n < 0 || n > 1000 || !inVectors(w, sw::kLength + 7LL * n))
                bad(word, "names a sunspace wall record at word " + std::to_string(w) + " whose " + std::to_string(n) +
                              " response-factor terms run outside block 2");
            return sw::kLength + 7 * n;
        };
        const std::int32_t nw = aa_.i(z + zone::kCommonWallCount), list = aa_.i(z + zone::kCommonWallList);
        const std::int32_t nl = aa_.i(z + zone::kLoadsWallCount), first = aa_.i(z + zone::kFirstLoadsWall);
        // A zone without a role may not list walls, since it has no slot through which a wall
        // could be joined.
        if (role == 0) {
            if (nw != 0 || nl != 0) bad(zone::kCommonWallCount, "lists sunspace walls of a zone with no sunspace role (word 216)");
            continue;
        }
        if (nw < 1 || nw > 1000) bad(zone::kCommonWallCount, "(sunspace walls) holds " + std::to_string(nw) + ", not 1-1000");
        if (!inVectors(list, static_cast<std::int64_t>(sw::kEntryWords) * nw))
            bad(zone::kCommonWallList, "names a list of " + std::to_string(nw) + " sunspace walls at word " + std::to_string(list) +
                                           " outside block 2");
        for (int k = 0; k < nw; ++k) {
            const std::int64_t e = list + static_cast<std::int64_t>(sw::kEntryWords) * k;
            // In a list entry, word 0 is the slot on the other side and word 2 the address of the
            // wall record.
            const std::int32_t w = aa_.i(e + 2), other = aa_.i(e);
            wallRecord(zone::kCommonWallList, w);
            const std::int32_t a = aa_.i(w + sw::kSlotA), b = aa_.i(w + sw::kSlotB);
            // A wall may name its two slots in either order, so the entry is good if this zone's
            // slot is on one side and the listed slot on the other.
            const bool ok = (a == mine && b == other) || (b == mine && a == other);
            // The range of the other slot is tested before it indexes zoneOfSlot, so the order of
            // these conditions matters.
            if (!ok || other < 1 || other > zone::kMaxSlots || other == mine || zoneOfSlot[static_cast<std::size_t>(other)] == 0)
                bad(zone::kCommonWallList, "lists a sunspace wall between slots " + std::to_string(a) + " and " + std::to_string(b) +
                                               " as joining its slot " + std::to_string(mine) + " to slot " + std::to_string(other) +
                                               ", which no ZONE of the other role holds");
            const std::int32_t prole = aa_.i(zoneRec(zoneOfSlot[static_cast<std::size_t>(other)]) + zone::kSunspaceRole);
            // Both roles are 1 or 2 by now, because the first pass refused any others for a zone
            // that holds a slot. The test is therefore true when the two roles are the same, and
            // such a wall is refused.
            if ((role == 1) == (prole == 1))
                bad(zone::kCommonWallList, "lists a sunspace wall to ZONE " + name(zoneRec(zoneOfSlot[static_cast<std::size_t>(other)])) +
                                               ": a wall joins a sunspace (role 1) and a zone behind it (role 2)");
        }
        if (nl < 0 || nl > 1000) bad(zone::kLoadsWallCount, "(walls of its loads record) holds " + std::to_string(nl));
        // The walls of the zone's loads record follow each other without a list. Each one's start
        // is known only from the length of the one before, so w moves on by what wallRecord()
        // returns.
        std::int64_t w = first;
        for (int k = 0; k < nl; ++k) w += wallRecord(zone::kFirstLoadsWall, w);
    }
    auto& m = rs_.sys.miscd;
    for (int s = 1; s <= zone::kMaxSlots; ++s) {
        const std::int32_t i = zoneOfSlot[static_cast<std::size_t>(s)];
        if (i == 0) continue;
        const float tref = aa_.r(zoneRec(i) + frame::zonew::kRefT);
        // MISCD receives the zone's number, counted from 1, not its address, and it is stored as a
        // real. Slots that no zone holds are left alone.
        m.setR(frame::kSlotZones + s, static_cast<float>(i));
        m.setR(frame::kTrefBase + s, tref);
    }
    // The slots' published temperatures and the common walls start at rest.
    sunspaceAtRest(rs_);
}

void Reader::runPeriodCheck() {
    // A weather run exists when there are more periods than design days. With 3 periods and 2
    // design days this returns; with 2 and 2 the warning is written.
    if (rs_.sys.buf.i(air::buf::kPeriodCount) > rs_.sys.deshrq.i(air::deshrq::kDesignDays)) return;
    MSGSIM(rs_, -2);
    messageLine(rs_, "SUMMARY reports are not going to be produced ");
    messageLine(rs_, "since no weather file RUN-PERIOD was specified.");
    // Turns off reports 16 to 30 except 25. This has to happen before run() counts the reports, or
    // they would still be counted and selected.
    for (int k = 16; k <= 30; ++k)
        if (k != 25) rs_.sim.report.setI(report::entry(k, 2), 0);
}

// Runs the plant's second pass, then binds the plant components that systems and zones name. A
// plant error shows as a nonzero status, and the connections are then left as numbers.
void Reader::plantSetUp() {
    plantRead(rs_, 2);
    if (rs_.status() != 0) return;
    // The plant's pointers are read after its pass has run, so that they describe the finished
    // table.
    const auto& pp = rs_.plt.ptrplt;
    const std::int32_t first = pp.i(ptrplt_air::first(ptrplt_air::kMeterKind));
    const std::int32_t len = pp.i(ptrplt_air::length(ptrplt_air::kMeterKind));
    const std::int32_t count = pp.i(ptrplt_air::count(ptrplt_air::kMeterKind));
    // The plant's counterpart of convert(), with count, length and start taken from the plant's
    // table. With the first component at 9001 and records of 200 words, number 3 becomes 9401. It
    // too may run only once for a word, and 0 stays as "none".
    auto plant = [&](std::int64_t rec, int word, const char* owner) {
        const std::int32_t n = aa_.i(rec + word);
        if (n == 0) return;
        if (n < 0 || n > count)
            stdFail("the " + std::string(owner) + " record " + name(rec) + " word " + std::to_string(word) +
                    " names plant component " + std::to_string(n) + " of " + std::to_string(count));
        aa_.setI(rec + word, (n - 1) * len + first);
    };
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i) {
        const std::int32_t s = system(i);
        for (int k = 0; k < sys::kPlantConnectionCount; ++k) plant(s, sys::kPlantConnections + k, "SYSTEM");
        for (int j = 1; j <= aa_.i(s + sys::kZoneCount); ++j) {
            std::int32_t e = entry(s, j);
            std::int32_t l31 = 0, l32 = 0;
            LISTNODES(rs_, l31, 0, 0, 0, e, 31, 0);
            LISTNODES(rs_, l32, 0, 0, 0, e, 32, 0);
            aa_.setI(e + zis::kNodes31, l31);
            aa_.setI(e + zis::kNodes32, l32);
        }
    }
    // Zones once each (a zone in two systems is an error found earlier).
    for (int i = 1; i <= p_.i(ptrsys::kZones); ++i)
        for (int k = 0; k < zone::kPlantConnectionCount; ++k) plant(zoneRec(i), zone::kPlantConnections + k, "ZONE");
    rs_.sim.weath.w(16) = rs_.sys.miscd.w(miscd_air::kBldgP);
}

// Writes the pointers and the used part of the work array to the listing; with pointerListing it
// adds the counts and addresses of PTRSYS and the report selections. It changes no data, so it can
// be called at any stage after the blocks are in.
void Reader::dumps(bool pointerListing) {
    const auto& h = rs_.sys.hrpsys;
    listing(rs_, " HRPSYS" + fortio::editI(h.i(208), 8) + fortio::editI(h.i(209), 8) + fortio::editI(h.i(210), 8) +
                     fortio::editI(h.i(211), 8) + fortio::editI(h.i(212), 8) + fortio::editI(h.i(213), 8) +
                     fortio::editI(h.i(214), 8) + fortio::editI(h.i(215), 8) + fortio::editI(h.i(216), 8));
    listing(rs_, " BUFERS" + fortio::editI(rs_.sys.bufers.i(3), 8) + fortio::editI(rs_.sys.bufers.i(4), 8) +
                     fortio::editI(rs_.sys.bufers.i(5), 8));
    // An empty work array is not dumped, since there is then no word 1 in use to start from.
    const std::int32_t top = rs_.sim.iax.i(iax::kTop);
    if (top > 0) DUMPIT(rs_, "WORK ARRAY", aa_.span(1, top), top);
    if (!pointerListing) return;
    listing(rs_, "0NVEC   =" + fortio::editI(p_.i(ptrsys::kVectors), 8) + "  NSCHED =" + fortio::editI(p_.i(ptrsys::kSchedules), 8) +
                     "  NZONE  =" + fortio::editI(p_.i(ptrsys::kZones), 8) + "  NSYS   =" + fortio::editI(p_.i(ptrsys::kSystems), 8));
    listing(rs_, " ITS    =" + fortio::editI(p_.i(ptrsys::kFirstSchedule), 8) + "  IZ     =" + fortio::editI(p_.i(ptrsys::kFirstZone), 8) +
                     "  IS     =" + fortio::editI(p_.i(ptrsys::kFirstSystem), 8) + "  ICURVE =" + fortio::editI(p_.i(ptrsys::kFirstCurve), 8));
    listing(rs_, " NCZD   =" + fortio::editI(p_.i(ptrsys::kZoneLength), 8) + "  NZD    =" + fortio::editI(p_.i(ptrsys::kZoneInSystemLength), 8) +
                     "  NSS    =" + fortio::editI(p_.i(ptrsys::kSystemLength), 8) + "  IATT   =" + fortio::editI(p_.i(ptrsys::kAttachments), 8));
    listing(rs_, " NRB    =" + fortio::editI(p_.i(ptrsys::kReportBlocks), 8) + "  NHRP   =" + fortio::editI(p_.i(ptrsys::kHourlyReports), 8) +
                     "  IRB    =" + fortio::editI(p_.i(ptrsys::kFirstReportBlock), 8) + "  IHRP   =" + fortio::editI(p_.i(ptrsys::kFirstHourlyReport), 8));
    listing(rs_, " PLANT  =" + fortio::editI(p_.i(ptrsys::kPlantCount), 8) + "  IPLANT =" + fortio::editI(p_.i(ptrsys::kPlantIndex), 8) +
                     "  PTR34  =" + fortio::editI(p_.i(ptrsys::kPlantWord), 8));
    std::string line = " ";
    for (int k = 1; k <= report::kReports; ++k) line += fortio::editI(col(k), 3);
    listing(rs_, line);
    listing(rs_, " REPORT ARRAY :");
}

// Carries out the reading in a fixed order. Failures leave it in two ways: a bad file throws to
// READSS, while the plant, FREAD, CURVES, the hourly reports and DESIGN report through the run
// status, which is therefore tested after each of them. A new step that reserves work-array words
// belongs after readPointer(), whose length check counts only the blocks.
void Reader::run() {
    auto& s = rs_.sys;
    unit_ = rs_.unitOf(files::kStandard);
    file_ = rs_.io.fileName(unit_);
    // 1. Defaults.
    auto& m = s.miscd;
    m.setR(miscd_air::kCons1, 1.08f);
    m.setR(miscd_air::kCons2, 4790.0f);
    m.setR(miscd_air::kCons3, 0.363f);
    m.setR(miscd_air::kMassFactor, 0.0f);
    m.setR(miscd_air::kCons5, 0.0f);
    Word f = Word::fromR(1.0f);
    KDIV(rs_, &f, 80, 1, 0);
    float btuToKw = f.r();
    if (!(btuToKw > 0.0f) || !std::isfinite(btuToKw)) btuToKw = 1.0f / 3412.14f;  // no unit table: the physical factor
    m.setR(miscd::kBtuToKw, btuToKw);
    // The reciprocal is taken from the value just settled, so the two factors always undo each
    // other. The test above has ruled out zero, which could not be divided by.
    m.setR(miscd::kKwToBtu, 1.0f / btuToKw);
    m.setR(miscd::kNotGiven, -66666.0f);
    m.setR(miscd_air::kPressureRatio, 1.0f);
    s.shp.setI(air::shp::kHpoutUnit, air::shp::kHpoutDefaultUnit);
    rs_.io.rewind(rs_.unitOf(files::kReport));
    // An empty work array: the first block will start at word 1.
    rs_.sim.iax.setI(iax::kTop, 0);
    // 2-3. The blocks, the attachment list, the pointer record.
    readBlocks();
    // The pointer record follows the blocks in the file, so it can be read only now. Its claims
    // are checked against the blocks at once, before anything uses them.
    readPointer();
    checkLayout();
    // 4. The plant's part.
    plantRead(rs_, 1);
    if (rs_.status() != 0) return;
    // The building HVAC summary record (read by the day loop, the reports
    // and the bookkeeping); nothing else creates it.
    if (rs_.plt.ptrplt.i(ptrplt_air::kSummary) == 0) rs_.plt.ptrplt.setI(ptrplt_air::kSummary, take(summary::kLength));
    // 5. FUNCTIONs and the schedule table (the block checked whole first).
    scanFunctionBlock();
    // FREAD is given the word before the first schedule, 500 for a schedule table at 501. The scan
    // above has put the file back to the start of the FUNCTION block.
    FREAD(rs_, p_.i(ptrsys::kFirstSchedule) - 1, p_.i(ptrsys::kSchedules));
    if (rs_.status() != 0) return;
    // 6. Hooks. A name of blanks or zeros names no FUNCTION.
    auto hook = [&](const Word* name) -> std::int32_t {
        // A name counts as missing only if each of its four words is zero or four blanks. One word
        // with text in it is enough to have the FUNCTION looked up.
        bool none = true;
        for (int k = 0; k < 4; ++k) none = none && (name[k].bits == 0 || name[k].txt() == "    ");
        return none ? 0 : FNATT(rs_, name);
    };
    s.fnsys.clear();
    // Group by group through the attachment buffer: offset 0 fills hook 1, offset 4 hook 2, and so
    // on.
    for (int k = 0; k < fnsys::kSize * air::buf::kAttachmentWords; k += air::buf::kAttachmentWords)
        s.fnsys.setI(k / 4 + 1, hook(&s.buf.w(air::buf::kAttachments + k)));
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i) {
        const std::int32_t sy = system(i);
        // A system has two names of 4 words, one after the other. The looked-up values go into
        // words of their own, so the names stay readable.
        aa_.setI(sy + sys::kHook, hook(aa_.span(sy + sys::kHookNames, 4)));
        aa_.setI(sy + sys::kHookEnd, hook(aa_.span(sy + sys::kHookNames + 4, 4)));
    }
    for (int i = 1; i <= p_.i(ptrsys::kZones); ++i) {
        const std::int32_t z = zoneRec(i);
        aa_.setI(z + zone::kHooks, hook(aa_.span(z + zone::kHookNames, 4)));
        aa_.setI(z + zone::kHooks + 1, hook(aa_.span(z + zone::kHookNames + 4, 4)));
    }
    // 7. The design file.
    readDesignFile();
    // 8-9. Zones to their loads spaces; design values; references.
    bindReferences();
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i)
        if (const std::string e = hp::unitWordError(rs_, system(i)); !e.empty()) stdFail("SYSTEM " + name(system(i)) + " " + e);
    for (int i = 1; i <= p_.i(ptrsys::kZones); ++i) {
        const std::int32_t z = zoneRec(i);
        // The loads space is a number counted from 1. It can be checked only now, because the
        // number of spaces comes from the design file.
        const std::int32_t sp = aa_.i(z + zone::kLoadsSpace);
        if (sp < 1 || sp > nSpaces_)
            desFail("ZONE " + name(z) + " names loads space " + std::to_string(sp) + ", the design file holds " +
                    std::to_string(nSpaces_) + " spaces");
        const std::int64_t b = spaceBlock_ + static_cast<std::int64_t>(sp - 1) * df::rec2::kSpaceValues;
        if (sel(32))
            listing(rs_, " SYSTEMS SPACE number " + fortio::editI(i, 4) + " is LOADS SPACE number " + fortio::editI(sp, 4) + " (" +
                             trimmed(aa_.txt(b, df::rec2::kSpaceNameWords)) + ") which is ZONE number " + fortio::editI(i, 4) +
                             " (" + name(z) + ")");
        // Design values are numbered from 1, so value v is at b + v - 1. designCopied() decides
        // which of them the zone takes over; for the others its word is left as it was.
        for (int v = 1; v <= df::rec2::kSpaceValuesToZone; ++v)
            if (zone::designCopied(v)) aa_.w(z + zone::designWord(v)) = aa_.w(b + v - 1);
        trombeRecord(z, sp, b);
    }
    loadsRecords();
    sunspaceWalls();
    // Words for 24 hours of the loads day record. The hour block was limited when the design file
    // was read, so the product stays within half the work array.
    const std::int32_t day = 24 * s.bufers.i(air::bufers::kHourBlock);
    s.bufers.setI(air::bufers::kBuildingLength, day);
    s.bufers.setI(air::bufers::kBuilding, take(day));
    s.bufers.setI(air::bufers::kBuildingWords, day);
    if (sel(25) && day > 0)
        for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i) aa_.setI(system(i) + sys::kSubRecord1, take(day));
    // The evaporative/desiccant record of the SUPL report: 12 words (month
    // sums 0-5, run sums 6-11) for each system with an evaporative cooler, an
    // evaporative pre-cooler or a desiccant unit; none for the others.
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i) {
        const std::int32_t sy = system(i);
        aa_.setI(sy + sys::kSupplementary, hasSupplementaryCooling(aa_, sy) ? take(sys::kSupplementaryLength) : 0);
    }
    // The smallest flow of the residential systems' humidity balances (RESYS
    // 17, RESVVT 27, RESYS2 29): the conditioned zones' air (volume x
    // multiplier) turned over once an hour, so a fan-off hour's moisture is
    // spread over the house's air, not over a vanishing flow. The other types
    // balance on their own return flow and keep the bare guard.
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i) {
        const std::int32_t sy = system(i);
        const std::int32_t type = aa_.i(sy + sys::kType);
        // A flow that is already positive is kept; the value is worked out only for a system of
        // these types that has none.
        if ((type != 17 && type != 27 && type != 29) || aa_.r(sy + sys::kHumidityFlow) > 0.0f) continue;
        double air = 0.0;
        for (int j = 1; j <= aa_.i(sy + sys::kZoneCount); ++j) {
            const std::int32_t z = aa_.i(entry(sy, j) + zis::kZone);
            // The sum is hourly air volume, and the division by 60 below makes it a flow per
            // minute: two conditioned zones of 8000 and 4000 with multiplier 1 give 12000 / 60 =
            // 200.
            if (z > 0 && aa_.i(z + zone::kType) == 1)
                air += static_cast<double>(aa_.r(z + zone::kVolume)) * aa_.r(z + zone::kMultiplier);
        }
        aa_.setR(sy + sys::kHumidityFlow, static_cast<float>(air / 60.0));
    }
    // Heat pumps: the flag, and code 4 as electric for types without a heat-pump model.
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i) {
        const std::int32_t sy = system(i);
        const std::int32_t type = aa_.i(sy + sys::kType), src = aa_.i(sy + sys::kHeatSource);
        if (src == 4 || (type == 17 && src == 2)) s.shp.setI(air::shp::kHeatPumpFlag, 1);
        if (!hasHeatPumpModel(type))
            for (int w : {sys::kHeatSource, sys::kHeatSource22, sys::kPreheatSource, sys::kBaseboardSource, sys::kSupplementarySource})
                if (aa_.i(sy + w) == 4) aa_.setI(sy + w, 1);
        if (aa_.i(sy + sys::kType) == 29) {}  // type 29 runs as 19 in the hour loop
    }
    // 10. Structure. A zone found twice is counted; the run status is set
    // after the checks and dumps (step 18), so the reading goes on.
    structureChecks();
    if (s.duplicateZones > 0) rs_.setStatus(wctrl::kRunning);
    // 11. Interior walls.
    interiorWalls();
    // Curves before the plant set-up.
    CURVES(rs_, 201);
    if (rs_.status() != 0) return;
    // 12. Hourly reports.
    hourlyReportSetUp(rs_);
    if (rs_.status() != 0) return;
    // 13-15. Run periods, report count, report file.
    runPeriodCheck();
    // Counted after runPeriodCheck(), which may have turned reports off.
    p_.setI(ptrsys::kReportCount, reportCount(rs_));
    std::vector<ReportInstance> instances;
    // With no reports the list stays empty, and the loop over it below does nothing.
    if (p_.i(ptrsys::kReportCount) > 0) {
        instances = reportInstances(rs_);
        writeSelections(rs_, instances);
    }
    // IRPTZ: the zones' hours go into their report sums only when a zone
    // report (SS-F, SS-G, ...) is wanted.
    p_.setI(ptrsys::kZoneReports, 0);
    for (const ReportInstance& r : instances)
        if (r.kind == 3) p_.setI(ptrsys::kZoneReports, 1);
    // 16. The plant's set-up pass.
    plantSetUp();
    if (rs_.status() != 0) return;
    // 17. Dumps.
    if (col(32) != 0) dumps(col(32) == 1);
    // 18. Errors, or the design calculations.
    auto question = [&]() {
        // Offers the full dump when entries 32 and 34 are both set. The box is shown only then,
        // because the first two conditions are tested before the call.
        if (col(32) != 0 && col(34) != 0 &&
            MESSAGEBOX(rs_, "Do you want a STANDARD FILE dump?", "HVAC setup errors", kQuestionBox) == kYes)
            dumps(true);
    };
    // Duplicate zones end the run here and not where they were found, so the messages and dumps of
    // the steps between are still produced. DESIGN is not entered with a zone that belongs to two
    // systems.
    if (s.duplicateZones > 0) {
        rs_.setStatus(wctrl::kErrors);
        question();
        return;
    }
    DESIGN(rs_);
    if (rs_.status() != 0) {
        question();
        return;
    }
    // These checks follow DESIGN and look at the words as it leaves them. The zonal unit words are
    // filled in before they are tested, so the order of the two calls matters.
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i) {
        const int type = aa_.i(system(i) + sys::kType);
        zonal::fillUnitWords(rs_, system(i), type);
        if (const std::string e = zonal::unitWordError(rs_, system(i), type); !e.empty())
            stdFail("SYSTEM " + name(system(i)) + " " + e);
        // Gives the address of the first zone entry with a bad flow fraction, or 0 when there is
        // none. That address leads to the zone's name and to the value shown in the message.
        if (const std::int64_t e = desiccantZoneWithoutFlowFraction(rs_, system(i)); e > 0)
            stdFail("SYSTEM " + name(system(i)) + " ZONE " + name(aa_.i(e + zis::kZone)) + " word " +
                    std::to_string(desiccant_unit::zis::kMinFraction) +
                    " (the unit's minimum flow fraction, MIN-FLOW-RATIO) = " +
                    std::to_string(aa_.r(e + desiccant_unit::zis::kMinFraction)) + " is outside (0, 1]");
    }
    for (int i = 1; i <= p_.i(ptrsys::kSystems); ++i)
        if (const std::string f = deckDesignFault(rs_, system(i)); !f.empty()) stdFail("the SYSTEM record " + name(system(i)) + " " + f);
    if (const std::string f = inductionWords(rs_); !f.empty()) stdFail(f);
    // 19. Flags; verification only; headings.
    for (int k = 1; k <= 32; ++k)
        if (col(k) > 0) rs_.sim.report.setI(report::entry(k, 2), 1);
    // With entry 15 selected the step ends with a notice and no headings are written. The run
    // status is not set here.
    if (col(15) > 0) {
        MSGSIM(rs_, -3);
        messageLine(rs_, "VERIFICATION is REPORT-ONLY - No Simulation");
        MESSAGEBOX(rs_, "VERIFICATION is REPORT-ONLY - No Simulation", "HVAC Simulation", kInfoBox);
        return;
    }
    if (p_.i(ptrsys::kReportCount) == 0) return;
    writeHeadings(rs_, instances);
}

}  // namespace

// The system types that keep heat-source code 4. For any other type run() changes that code to 1
// in the five heat-source words.
bool hasHeatPumpModel(std::int32_t type) {
    switch (type) {
    case 15: case 17: case 19: case 21: case 22: case 27: case 28: case 29: return true;
    default: return false;
    }
}

// Decides which systems get a supplementary record. Types 25 and 26 qualify by type alone, the
// others by an evaporative cooler, a pre-cooler or a desiccant option in their own words. It reads
// the record at address s, so it needs the checked system table.
bool hasSupplementaryCooling(const WorkArray& aa, std::int32_t s) {
    const std::int32_t type = aa.i(s + sys::kType);
    return type == 25 || type == 26 || aa.i(s + resys::sysw::kEvapCooler) == 1 ||
           aa.i(s + comp::sysw::kPrecoolKind) > 0 || aa.i(s + comp::sysw::kDesiccantOption) > 0;
}

// Turns a schedule number into an address 11 words past the start of its 13-word record. With the
// table at 501, schedule 1 gives 13 + 501 - 2 = 512 and schedule 2 gives 525. A number of 0 or
// less gives 0; the upper limit is the caller's to check, as convert() does.
std::int32_t JSCHED(const RunState& rs, std::int32_t n) {
    if (n <= 0) return 0;
    return 13 * n + rs.sys.ptrsys.i(ptrsys::kFirstSchedule) - 2;
}

// The entry point: runs one Reader and turns its three kinds of failure into a run status, so
// callers test the status and need not catch them. What was read before a failure stays in
// RunState, which is why the status must be looked at before the data is used.
void READSS(RunState& rs) {
    Reader reader(rs);
    try {
        reader.run();
    } catch (const StdFailure& f) {
        // The message takes its two names as words of 4 characters, so "STANDARD" fills both
        // words. The detail text follows on a line of its own.
        Word a[2], b[2];
        setText(a, 2, "STANDARD");
        setText(b, 2, "Vetra");
        MSGSIM(rs, 3, a, b);
        messageLine(rs, f.detail);
        MESSAGEBOX(rs, "Error reading HVAC standard file - ABORTING", "READSS Errors", kErrorBox);
        rs.setStatus(wctrl::kErrors);
    } catch (const DesignFailure& f) {
        Word a[2], b[2];
        setText(a, 2, "DESIGN");
        setText(b, 2, "HVAC");
        MSGSIM(rs, 3, a, b);
        messageLine(rs, f.detail);
        MESSAGEBOX(rs, "Error reading HVAC design file - ABORTING", "READSS Errors", kErrorBox);
        rs.setStatus(wctrl::kErrors);
    } catch (const RunAborted&) {
        // The code that threw has already written its message. The status is set here only if it
        // is still 0, so that a more exact one is not overwritten.
        if (rs.status() == 0) rs.setStatus(wctrl::kErrors);
    }
}

}  // namespace engine
