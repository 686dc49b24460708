// REPHD and REPRP: the LOADS report file's header and selection records,
// and the hourly-report set-up of LOADS.
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "engine/entry.h"
#include "engine/fortio/units.h"
#include "engine/hourly.h"
#include "engine/lds/readsf.h"
#include "engine/lds/records.h"
#include "engine/messages.h"
#include "engine/services.h"

namespace engine {

namespace {

using namespace ldsrec;

// Has the same value as kFormat in reports_ls.cpp, so the selection records written here and the
// format record of RLSA share one record type.
constexpr int kSelectionType = 4;

// The first word gives the number of words after it, 4 of the 5, the same convention Rec::write
// follows for data records. The key has to agree with the key the LS writers compute for the same
// report, space and pass.
void selection(RunState& rs, std::int32_t key, std::int32_t format, std::int32_t flag) {
    Word rec[5];
    rec[0].setI(4);
    rec[1].setI(key);
    rec[2].setI(kSelectionType);
    rec[3].setI(format);
    rec[4].setI(flag);
    rs.io.writeRecord(rs.unitOf(files::kReport), std::span<const Word>(rec, 5));
}

// Zero means the entry is not selected. REPHD passes other values on unchanged in the selection
// records and reduces them to 1 afterwards.
std::int32_t flagOf(const RunState& rs, int k) { return rs.sim.report.i(report::entry(k, 1)); }

}  // namespace

// Builds the 158-word header shared by the LOADS report file and the hourly files. The offsets are
// fixed: run stamp in words 2 to 9, title from word 12, period count in word 62, 90 period words
// from 63 and the station from 153. The title must end before word 62, which is set after it, and
// the station words have room for five. Only word 0 depends on the caller: 0 for the report file,
// the number of reports for an hourly file.
std::vector<Word> resultFileHeader(const RunState& rs, std::int32_t word1) {
    std::vector<Word> h(158);
    h[0].setI(word1);
    h[1].setI(rs.sim.ctrl.i(ctrl::kProgram));
    for (int k = 0; k < 8; ++k) h[static_cast<std::size_t>(2 + k)] = rs.sim.time.w(time_::kRunStamp + k);
    h[10] = rs.sim.ctrl.w(ctrl::kVersion);
    h[11] = rs.sim.ctrl.w(ctrl::kVersionTag);
    for (int k = 0; k < title::kSize; ++k) h[static_cast<std::size_t>(12 + k)] = rs.sim.title.w(1 + k);
    h[62] = rs.sim.irunpd.w(irunpd::kCount);
    for (int k = 0; k < 90; ++k) h[static_cast<std::size_t>(63 + k)] = rs.sim.irunpd.w(irunpd::periodWord(1) + k);
    for (int k = 0; k < weath::kStationWords; ++k) h[static_cast<std::size_t>(153 + k)] = rs.sim.weath.w(weath::kStation + k);
    return h;
}

// Writes the header first, then one selection record per chosen report, or per space for the
// reports kept by space. Entries 1 to 10 are handled once; the summary entries 16 to 27 are
// repeated for each pass unless entry 31 holds 1.
void REPHD(RunState& rs) {
    auto& ctrl = rs.sim.ctrl;
    auto& rep = rs.sim.report;
    const auto& l = rs.lds;
    ctrl.setI(ctrl::kReportFlag, 0);
    const std::vector<Word> head = resultFileHeader(rs, 0);
    rs.io.writeRecord(rs.unitOf(files::kReport), std::span<const Word>(head));
    rep.setI(350, 0);
    rep.clear(150, 249);
    rep.clear(250, 349);
    const std::int32_t nsp = l.size.i(size_::kNsp);
    bool any = false;
    for (int k = 1; k <= 10; ++k) {
        const std::int32_t f = flagOf(rs, k);
        if (f == 0) continue;
        any = true;
        // Entry 3 yields a record for each space, all with format 3, so space 4 gets key 1004. The
        // other entries use their own number as both key and format.
        if (k == 3)
            for (std::int32_t i = 1; i <= nsp; ++i) selection(rs, 1000 + i, 3, f);
        else
            selection(rs, k, k, f);
    }
    if (any) ctrl.setI(ctrl::kReportFlag, 1);
    if (flagOf(rs, 31) != 1) {
        const std::int32_t nd = l.size.i(size_::kNdesdy), np = rs.sim.irunpd.i(irunpd::kCount);
        // A second set of reports is needed when the run mixes design days with other periods.
        // With 2 design days in 3 periods there are two passes; with 3 in 3, or none, there is
        // one. lsPass picks the pass number the writers use.
        const int passes = nd != 0 && nd != np ? 2 : 1;
        const std::int64_t ispb = l.ptrbgn.i(ptrbgn::kIspb);
        const std::int32_t mz = l.lens.i(lens::kMzlen);
        // Space records lie end to end in AA, each mz words long, so space i starts (i - 1) * mz
        // words after the first. A nonzero daylighting word marks the space as daylit.
        auto daylit = [&](std::int32_t i) { return rs.aa.i(ispb + static_cast<std::int64_t>(i - 1) * mz + space::kDaylighting) != 0; };
        for (int p = 1; p <= passes; ++p) {
            // Each pass has its own range of 10000 keys, the same step perSpaceKey uses. LS-B for
            // space 3 in pass 2 is 200000 + 10000 + 3 = 210003. The ranges stay apart as long as
            // the space number is below 10000.
            const std::int32_t q = 10000 * (p - 1);
            // Undaylit spaces are left out on request but still use up their number, so the key
            // follows the position of the space in the whole list and not its rank among the
            // daylit ones.
            auto perSpace = [&](int k, std::int32_t base, std::int32_t format, bool onlyDaylit) {
                const std::int32_t f = flagOf(rs, k);
                if (f == 0) return;
                for (std::int32_t i = 1; i <= nsp; ++i)
                    if (!onlyDaylit || daylit(i)) selection(rs, base + q + i, format, f);
            };
            auto building = [&](int k, std::int32_t base, std::int32_t format) {
                if (flagOf(rs, k) != 0) selection(rs, base + p, format, flagOf(rs, k));
            };
            building(16, 100, 32);
            perSpace(17, 200000, 33, false);
            building(18, 200, 48);
            building(19, 300, 11);
            perSpace(20, 50000, 37, false);
            building(21, 800, 49);
            if (flagOf(rs, 21) == 0 || l.daylt.i(daylt::kDaylitSpaces) != 0) {
                perSpace(22, 90000, 39, true);
                perSpace(23, 110000, 40, true);
                building(24, 1300, 41);
                perSpace(25, 140000, 42, true);
            }
            // Runs one past the last space because RLSK writes the building as an extra block
            // after the spaces. With 12 spaces the building key of pass 1 is 160013.
            if (flagOf(rs, 26) != 0)
                for (std::int32_t i = 1; i <= nsp + 1; ++i) selection(rs, 160000 + q + i, 43, flagOf(rs, 26));
            perSpace(27, 180000, 53, false);
        }
        // The flag is raised here even when no summary entry is selected; entry 31 not being 1 is
        // enough.
        ctrl.setI(ctrl::kReportFlag, 1);
    }
    // This has to come last: the selection records above carry the original flag values, and the
    // test of entry 31 tells 1 from other nonzero values, a difference that is lost once they are
    // all 1.
    for (int k = 1; k <= 32; ++k)
        if (flagOf(rs, k) != 0) rep.setI(report::entry(k, 1), 1);
}

namespace {

// Tells REPRP, for one kind of report block, how many buffer words to reserve and where the
// address of that buffer is kept. A nonzero fixedWord selects one of the three words after P; a
// zero one means the address sits in the object's own record, found through firstPtr and lenWord.
struct BlockRow {
    std::int32_t code;
    std::int32_t slots;
    int bufferWord;    // word of the object record (rows with objects)
    int fixedWord;     // P + fixedWord for the building rows (0: object rows)
    int firstPtr;      // PTRBGN word of the first object
    int lenWord;       // LENS word of the record length
    const char* fixedName;
};

// Row 7 (END-USE) has no objects and its own word of P.
constexpr BlockRow kRows[7] = {
    {repblock::kGlobal, 60, 0, 1, 0, 0, "GLOBAL"},
    {repblock::kBuildingLoads, 50, 0, 2, 0, 0, "BUILDING-LOADS"},
    {repblock::kSpace, 60, space::kHourlyBuffer, 0, ptrbgn::kIspb, lens::kMzlen, nullptr},
    {repblock::kExteriorWall, 20, extwall::kHourlyBuffer, 0, ptrbgn::kIewb, lens::kMxlen, nullptr},
    {repblock::kWindow, 30, window::kHourlyBuffer, 0, ptrbgn::kIwinb, lens::kMwnlen, nullptr},
    {repblock::kDoor, 10, door::kHourlyBuffer, 0, ptrbgn::kIdrb, lens::kMdrlen, nullptr},
    {repblock::kEndUse, 20, 0, 3, 0, 0, "END-USE"},
};
// Runs parallel to kRows and must keep its order. The zeros belong to rows with a fixedWord, for
// which the object number is not checked.
constexpr int kObjectCount[7] = {0, 0, size_::kNsp, size_::kNew, size_::kNwin, size_::kNdoor, 0};

// Appending leaves the file positioned at its end, while a new file is rewound so that old
// contents are overwritten from the start. If opening or rewinding fails, the message is written,
// the run status is set to errors and false is returned, on which REPRP stops its set-up.
bool openHourlyFile(RunState& rs, int slot, const std::string& name, bool formatted, bool append) {
    fortio::OpenOptions o;
    o.file = projectFolder(rs) + name;
    o.status = fortio::Status::Unknown;
    o.form = formatted ? fortio::Form::Formatted : fortio::Form::Unformatted;
    if (append) o.position = fortio::Position::Append;
    try {
        rs.io.open(rs.unitOf(slot), o);
        if (!append) rs.io.rewind(rs.unitOf(slot));
    } catch (const fortio::IoError& e) {
        MSGSIM(rs, -1);
        messageLine(rs, "The hourly-report file " + o.file + " cannot be opened: " + e.what());
        rs.setStatus(wctrl::kErrors);
        return false;
    }
    return true;
}

// The formatted file gets its records as text lines: the record's words as
// INTEGERs, blank-separated (text words as their integer values).
void writeRecordTo(RunState& rs, int slot, bool formatted, const std::vector<Word>& rec) {
    const int unit = rs.unitOf(slot);
    if (!formatted) {
        rs.io.writeRecord(unit, std::span<const Word>(rec));
        return;
    }
    std::string line;
    for (const Word& w : rec) {
        if (!line.empty()) line += ' ';
        line += std::to_string(w.i());
    }
    rs.io.writeLine(unit, line);
}

}  // namespace

// Works in two stages: first each report block gets a buffer for its object's hourly values, then
// the reports are sorted into three output classes, described in their files and given space for
// their own values. It rewrites the input records in AA as it goes, turning object numbers into
// addresses and reusing the append word, so it can run just once on a given input.
void REPRP(RunState& rs) {
    auto& l = rs.lds;
    auto& aa = rs.aa;
    auto& hr = l.hreps;
    auto& nh = rs.hrp.nhrshr;
    hr.clear(hreps::kClassCount, hreps::kClassLast);
    nh.setI(nhrshr::kTotalValues, 0);
    nh.setI(nhrshr::kExportHead, 0);
    nh.clear(17, 96);
    std::int32_t ip = rs.sim.iax.i(iax::kTop);
    // The old top of AA is kept before GETBUF is handed ip. The three words after it, P + 1 to P +
    // 3, hold the buffer addresses for the global, building-loads and end-use blocks.
    const std::int32_t P = ip;
    GETBUF(rs, 3, ip);
    l.hrpBuffer = P;
    const std::int32_t mrb = l.lens.i(lens::kMrblen), mhr = l.lens.i(lens::kMhrlen);
    // Report blocks.
    std::int64_t b = l.ptrbgn.i(ptrbgn::kIrbb);
    for (std::int32_t k = 0; k < l.size.i(size_::kNrb); ++k) {
        const std::int32_t code = aa.i(b + repblock::kCode);
        const BlockRow* row = nullptr;
        int r = 0;
        for (; r < 7; ++r)
            if (kRows[r].code == code) {
                row = &kRows[r];
                break;
            }
        const std::int32_t n = aa.i(b + repblock::kObject);
        // The object number counts from 1 and is checked against the number of objects of its
        // kind. A block that fails is treated like one with an unknown code: it stays in the list
        // but yields no values.
        if (row && row->fixedWord == 0 && (n < 1 || n > l.size.i(kObjectCount[r]))) {
            MSGSIM(rs, -2);
            messageLine(rs, "REPORT-BLOCK " + std::to_string(k + 1) + " names object " + std::to_string(n) +
                                " of a kind with " + std::to_string(l.size.i(kObjectCount[r])) + " objects: no values.");
            row = nullptr;
        }
        if (!row) {
            // A zero buffer is the mark the second stage tests for. The value count is left alone
            // because the step to the next block depends on it.
            aa.setI(b + repblock::kBuffer, 0);
            aa.setI(b + repblock::kSlots, 0);
            aa.setI(b + repblock::kObject, 0);
        } else {
            std::int64_t bufferWord;
            if (row->fixedWord) {
                bufferWord = P + row->fixedWord;
            } else {
                // Turns the object number into the AA address of its record: number 3 with records
                // of 100 words lies 200 words after the first object. The address replaces the
                // number, and the second stage reads the object's name through it.
                const std::int32_t obj = (n - 1) * l.lens.i(row->lenWord) + l.ptrbgn.i(row->firstPtr);
                aa.setI(b + repblock::kObject, obj);
                bufferWord = obj + row->bufferWord;
            }
            aa.setI(b + repblock::kSlots, row->slots);
            // Several blocks may name the same object. The first one reserves the buffer and
            // stores its address; later ones find the word nonzero and share that buffer.
            if (aa.i(bufferWord) != 0) {
                aa.setI(b + repblock::kBuffer, aa.i(bufferWord));
            } else {
                std::int32_t q = rs.sim.iax.i(iax::kTop);
                // The new buffer begins one word above the current top, so the start must be
                // worked out before GETBUF moves the top.
                const std::int32_t start = q + 1;
                GETBUF(rs, row->slots, q);
                aa.setI(bufferWord, start);
                aa.setI(b + repblock::kBuffer, start);
            }
        }
        // Blocks vary in length: a fixed part of mrb words is followed by the list of kCount
        // variables.
        b += mrb + aa.i(b + repblock::kCount);
    }
    // These are zero when no report block asked for global or building-loads values.
    hr.setI(hreps::kGlobalBuffer, aa.i(P + 1));
    hr.setI(hreps::kBuildingBuffer, aa.i(P + 2));
    // Hourly reports by class.
    std::vector<std::int64_t> reports[3];
    bool append = false;
    std::int64_t h = l.ptrbgn.i(ptrbgn::kIhrb);
    for (std::int32_t k = 0; k < l.size.i(size_::kNhrp); ++k) {
        const std::int32_t d = aa.i(h + hrep::kDestination);
        // Destinations up to 2 go to class 0, 3 to class 1 (the unformatted file) and anything
        // higher to class 2 (the formatted file). Destination 5 also lands in class 2 and turns on
        // the export flag as well.
        const int c = d <= 2 ? 0 : d == 3 ? 1 : 2;
        if (d == 5) hr.setI(hreps::kExport, 1);
        reports[c].push_back(h);
        hr.setI(hreps::kClassCount + c, hr.i(hreps::kClassCount + c) + 1);
        // The option is the text APPENDED split over two four-character words. One such report
        // makes the whole unformatted file append. It has to be read in this loop because the
        // first of the two words is later overwritten with a buffer address.
        if (c == 1 && aa.txt(h + hrep::kAppend, 1) == "APPE" && aa.txt(h + hrep::kAppend + 1, 1) == "NDED") append = true;
        h += mhr + aa.i(h + hrep::kBlockCount);
    }
    if (!reports[1].empty() && !openHourlyFile(rs, files::kHourlyResult1, "HRPLDS01.BIN", false, append)) return;
    if (!reports[2].empty() && !openHourlyFile(rs, files::kHourlyResult2, "HRPLDS01.FMT", true, false)) return;
    // Must precede the headers, since resultFileHeader copies this word into them.
    rs.sim.ctrl.setI(ctrl::kProgram, program::kLoads);
    const int slots[3] = {files::kHourly, files::kHourlyResult1, files::kHourlyResult2};
    int row1 = 0;
    for (int c = 0; c < 3; ++c) {
        hr.setI(hreps::kClassFirst + c, rs.sim.iax.i(iax::kTop) + 1);
        if (reports[c].empty()) {
            // A class without reports still takes one word, so its first and last words describe a
            // real stretch of AA.
            std::int32_t q = rs.sim.iax.i(iax::kTop);
            GETBUF(rs, 1, q);
            hr.setI(hreps::kClassLast + c, q);
            continue;
        }
        const bool formatted = c == 2;
        writeRecordTo(rs, slots[c], formatted, resultFileHeader(rs, static_cast<std::int32_t>(reports[c].size())));
        for (std::int64_t r : reports[c]) {
            // The fixed part of the report goes to the file before the lines below overwrite its
            // value count, append and schedule words, so the file keeps them as they were on
            // entry.
            writeRecordTo(rs, slots[c], formatted, std::vector<Word>(aa.span(r, mhr), aa.span(r, mhr) + mhr));
            aa.setI(r + hrep::kValues, 0);
            aa.setI(r + 2, 0);
            const std::int32_t nb = aa.i(r + hrep::kBlockCount);
            for (std::int32_t j = 0; j < nb; ++j) {
                const std::int64_t blk = aa.i(r + hrep::kBlocks + j);
                std::vector<Word> rec(8);
                const std::int32_t code = aa.i(blk + repblock::kCode);
                if (aa.i(blk + repblock::kBuffer) == 0) {
                    setText(rec.data(), 8, "");
                    // A block without a buffer still gets a record, with zero for both code and
                    // count, so the file holds as many block records as the report names.
                    rec.push_back(Word::fromI(0));
                    rec.push_back(Word::fromI(0));
                } else {
                    if (code == repblock::kGlobal) setText(rec.data(), 8, "GLOBAL");
                    else if (code == repblock::kBuildingLoads) setText(rec.data(), 8, "BUILDING-LOADS");
                    else if (code == repblock::kEndUse) setText(rec.data(), 8, "END-USE");
                    else for (int w = 0; w < 8; ++w) rec[static_cast<std::size_t>(w)] = aa.w(aa.i(blk + repblock::kObject) + w);
                    const std::int32_t nv = aa.i(blk + repblock::kCount);
                    // After the eight name words come the code raised by 1000, the count and the
                    // variable numbers. A block with 3 variables makes a record of 8 + 2 + 3 = 13
                    // words.
                    rec.push_back(Word::fromI(code + 1000));
                    rec.push_back(Word::fromI(nv));
                    for (std::int32_t v = 0; v < nv; ++v) rec.push_back(aa.w(blk + repblock::kList + v));
                    aa.setI(r + hrep::kValues, aa.i(r + hrep::kValues) + nv);
                }
                writeRecordTo(rs, slots[c], formatted, rec);
            }
            // From here on the append word holds the address of the first word of the report's
            // value buffer, taken before GETBUF reserves the nv words.
            aa.setI(r + hrep::kAppend, rs.sim.iax.i(iax::kTop) + 1);
            aa.setI(r + hrep::kSchedule,
                    static_cast<std::int32_t>(IPTSCH(l.ptrbgn.i(ptrbgn::kIsched), aa.i(r + hrep::kSchedule))));
            const std::int32_t nv = aa.i(r + hrep::kValues);
            hr.setI(hreps::kClassValues + c, hr.i(hreps::kClassValues + c) + nv);
            std::int32_t q = rs.sim.iax.i(iax::kTop);
            GETBUF(rs, nv, q);
            // Just the first kMaxReports reports of class 0 enter the shared totals; a report
            // beyond that still has its buffer but adds nothing to the total.
            if (c == 0 && row1 < nhrshr::kMaxReports) {
                ++row1;
                nh.setI(nhrshr::kTotalValues, nh.i(nhrshr::kTotalValues) + nv);
                nh.setI(nhrshr::valuesWord(row1), nv);
            }
        }
        hr.setI(hreps::kClassLast + c, rs.sim.iax.i(iax::kTop));
    }
    auto& sb = l.sumbuf;
    sb.setI(sumbuf::kFirst, rs.sim.iax.i(iax::kTop) + 1);
    // Nine words are reserved per counted value, so 12 values need 108 words.
    sb.setI(sumbuf::kWords, 9 * nh.i(nhrshr::kTotalValues));
    std::int32_t q = rs.sim.iax.i(iax::kTop);
    GETBUF(rs, sb.i(sumbuf::kWords), q);
    sb.setI(sumbuf::kLast, rs.sim.iax.i(iax::kTop));
    if (nh.i(nhrshr::kTotalValues) == 0) {
        l.size.setI(size_::kNrb, 0);
        l.size.setI(size_::kNhrp, 0);
    }
}

}  // namespace engine
