// The hourly-report set-up of the HVAC program: REPORT-BLOCK buffers on
// their objects, the LOADS-DATA file.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/hourly.h"
#include "engine/lds/readsf.h"
#include "engine/messages.h"
#include "engine/plt/words.h"
#include "engine/services.h"
#include "engine/sys/records.h"
#include "readss_steps.h"

namespace engine {

namespace {

bool openFile(RunState& rs, int unit, const std::string& name, bool formatted, bool append) {
    fortio::OpenOptions o;
    o.file = projectFolder(rs) + name;
    o.status = fortio::Status::Unknown;
    o.form = formatted ? fortio::Form::Formatted : fortio::Form::Unformatted;
    if (append) o.position = fortio::Position::Append;
    try {
        rs.io.open(unit, o);
        if (!append) rs.io.rewind(unit);
    } catch (const fortio::IoError& e) {
        MSGSIM(rs, -1);
        messageLine(rs, "The hourly-report file " + o.file + " cannot be opened: " + e.what());
        rs.setStatus(wctrl::kErrors);
        return false;
    }
    return true;
}

// A formatted file takes each record as a line of its words as INTEGERs.
void writeTo(RunState& rs, int unit, bool formatted, const std::vector<Word>& rec) {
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

// The HOURLY-REPORTs by class, their files, headers and descriptor records,
// their value areas and the statistics area.
// A block record names its variable type with the dictionary part it is
// found in (part x 1000 + type): the report step looks the HVAC program's
// blocks up in the HVAC part.
constexpr std::int32_t kHvacPart = 2000;

// The plant record kind whose records a plant block type reports: the pumps
// (61), boilers (64), water heaters (65), meters (85), process loads (86) and
// the refrigeration kinds (33-39, 43). Other types have no records whose
// hourly-report word is known, and their blocks stay empty.
int plantKindOfBlockType(std::int32_t code) {
    namespace k = plantwords::kind;
    switch (code) {
    case 61: return k::kPump;
    case 64: return k::kBoiler;
    case 65: return k::kWaterHeater;
    case 85: return k::kMeter;
    case 86: return k::kProcessLoad;
    case 33: return k::kFixture;
    case 34: return k::kRefgCircuit;
    case 35: return k::kSubcooler;
    case 36: return k::kCompressor;
    case 37: return k::kSuctionGroup;
    case 38: return k::kDesuperheater;
    case 39: return k::kCondenser;
    case 43: return k::kRefgSystem;
    default: return 0;
    }
}

// Record index of plant record `obj` (1-based) of the kind a block type
// reports, or 0.
std::int64_t plantBlockObject(const RunState& rs, std::int32_t code, std::int32_t obj) {
    const int kind = plantKindOfBlockType(code);
    const auto& pp = rs.plt.ptrplt;
    namespace ptr = plantwords::ptr;
    if (kind <= 0 || obj < 1 || obj > pp.i(ptr::count(kind))) return 0;
    return pp.i(ptr::first(kind)) + static_cast<std::int64_t>(obj - 1) * pp.i(ptr::length(kind));
}

// The result files' key of a block: the dictionary part and type. Every
// meter reports under type 85 in the engine; the result files tell the
// meters apart by their kind, as the run's key file does (electric 2085,
// fuel 2086, steam 2087, chilled water 2088).
std::int32_t blockResultKey(const RunState& rs, std::int32_t code, std::int64_t objRec) {
    if (code == 85 && objRec > 0) {
        namespace mw = plantwords::meter;
        switch (rs.aa.i(objRec + mw::kType)) {
        case mw::kFuelMeter: return kHvacPart + 86;
        case mw::kSteam: return kHvacPart + 87;
        case mw::kChilledWater: return kHvacPart + 88;
        default: return kHvacPart + 85;
        }
    }
    return kHvacPart + code;
}

void hourlyFiles(RunState& rs) {
    auto& s = rs.sys;
    auto& aa = rs.aa;
    auto& h = s.hrpsys;
    auto& nh = rs.hrp.nhrshr;
    const auto& p = s.ptrsys;
    const std::int32_t irb = p.i(ptrsys::kFirstReportBlock), lhr = p.i(ptrsys::kHourlyReportLength);
    const std::int32_t rbEnd = p.i(ptrsys::kFirstHourlyReport);
    std::vector<std::int64_t> reports[3];
    bool append = false, hpoutAppend = false, hpout = false;
    std::int64_t r = p.i(ptrsys::kFirstHourlyReport);
    for (std::int32_t k = 0; k < p.i(ptrsys::kHourlyReports); ++k) {
        // The block words name REPORT-BLOCK records by their offset in the block list.
        const std::int32_t nb = aa.i(r + 46);
        for (std::int32_t j = 0; j < nb; ++j) {
            const std::int32_t off = aa.i(r + 47 + j);
            if (off < 0 || irb + off >= rbEnd) {
                MSGSIM(rs, -1);
                messageLine(rs, "HOURLY-REPORT " + std::to_string(k + 1) + " names REPORT-BLOCK offset " + std::to_string(off) +
                                    " outside the REPORT-BLOCK records.");
                rs.setStatus(wctrl::kErrors);
                return;
            }
            aa.setI(r + 47 + j, irb + off);
        }
        const std::string w0 = aa.txt(r, 1), w1 = aa.txt(r + 1, 1);
        if (w0 == "HEAT" && w1 == "PUMP") hpout = true;
        if (w0 == "APPE" && w1 == "NDED") append = hpoutAppend = true;
        const std::int32_t d = aa.i(r + 8);
        const int c = d <= 2 || d == airrec::kHourlyReportResultFileOnly ? 0 : d == 3 ? 1 : 2;
        reports[c].push_back(r);
        r += lhr + nb;
    }
    if (hpout) {
        // A new file per run unless a report asks to append.
        const int unit = s.shp.i(air::shp::kHpoutUnit);
        if (!openFile(rs, unit, "HPOUT.", true, hpoutAppend)) return;
        s.shp.setI(air::shp::kHpoutActive, 1);
        s.shp.setI(air::shp::kHpoutAppend, hpoutAppend ? 1 : 0);
    }
    if (!reports[1].empty() && !openFile(rs, rs.unitOf(19), "HRPSYS01.BIN", false, append)) return;
    if (!reports[2].empty() && !openFile(rs, rs.unitOf(20), "HRPSYS01.FMT", true, false)) return;
    rs.sim.ctrl.setI(ctrl::kProgram, program::kHvac);
    const int units[3] = {rs.unitOf(files::kHourly), rs.unitOf(19), rs.unitOf(20)};
    std::int32_t total = 0;
    int row1 = 0;
    for (int c = 0; c < 3; ++c) {
        h.setI(hrpsys::kStepFlag + c, static_cast<std::int32_t>(reports[c].size()));
        h.setI(hrpsys::kClassFirst + c, rs.sim.iax.i(iax::kTop) + 1);
        if (reports[c].empty()) {
            h.setI(hrpsys::kClassLast + c, rs.sim.iax.i(iax::kTop));
            continue;
        }
        const bool formatted = c == 2;
        writeTo(rs, units[c], formatted, resultFileHeader(rs, static_cast<std::int32_t>(reports[c].size())));
        for (std::int64_t q : reports[c]) {
            writeTo(rs, units[c], formatted, std::vector<Word>(aa.span(q, lhr), aa.span(q, lhr) + lhr));
            std::int32_t values = 0;
            const std::int32_t nb = aa.i(q + 46);
            for (std::int32_t j = 0; j < nb; ++j) {
                const std::int64_t blk = aa.i(q + 47 + j);
                std::vector<Word> rec(8);
                const std::int32_t code = aa.i(blk + 8);
                if (code == 151) {
                    // LOADS-DATA: every value of the loads program's hour
                    // record (the record less its five leading words) goes
                    // to the report, value n of the block being value n of
                    // that record; without a file it would carry none.
                    const std::int32_t nv = std::max(0, h.i(hrpsys::kLoadsDataSlots) - 5);
                    setText(rec.data(), 8, "LOADS-DATA");
                    rec.push_back(Word::fromI(code + kHvacPart));
                    rec.push_back(Word::fromI(nv));
                    for (std::int32_t v = 1; v <= nv; ++v) rec.push_back(Word::fromI(v));
                    values += nv;
                } else if (aa.i(blk) == 0) {
                    setText(rec.data(), 8, "");
                    rec.push_back(Word::fromI(0));
                    rec.push_back(Word::fromI(0));
                } else {
                    if (code == 114) setText(rec.data(), 8, "GLOBAL");
                    else if (code == 152) setText(rec.data(), 8, "BUILDING-HVAC");
                    std::int64_t objRec = 0;
                    if (code != 114 && code != 152) {
                        // The object's name: the first eight words of its record.
                        const std::int32_t obj = aa.i(blk + 9);
                        if (code == 10) objRec = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(obj - 1) * p.i(ptrsys::kSystemLength);
                        else if (code == 19) objRec = p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(obj - 1) * p.i(ptrsys::kZoneLength);
                        else objRec = plantBlockObject(rs, code, obj);
                        if (objRec > 0)
                            for (int w = 0; w < 8; ++w) rec[static_cast<std::size_t>(w)] = aa.w(objRec + w);
                    }
                    const std::int32_t nv = aa.i(blk + 10);
                    rec.push_back(Word::fromI(blockResultKey(rs, code, objRec)));
                    rec.push_back(Word::fromI(nv));
                    for (std::int32_t v = 0; v < nv; ++v) rec.push_back(aa.w(blk + 11 + v));
                    values += nv;
                }
                writeTo(rs, units[c], formatted, rec);
            }
            aa.setI(q + 1, values);
            const std::int32_t first = rs.sim.iax.i(iax::kTop) + 1;
            if (values > 0) GETAA(rs, values);
            aa.setI(q + 0, first);
            aa.setI(q + 45, JSCHED(rs, aa.i(q + 45)));
            h.setI(hrpsys::kClassValues + c, h.i(hrpsys::kClassValues + c) + values);
            if (c == 0 && row1 < nhrshr::kMaxReports) {
                ++row1;
                total += values;
                nh.setI(nhrshr::valuesWord(row1), values);
            }
        }
        h.setI(hrpsys::kClassLast + c, rs.sim.iax.i(iax::kTop));
    }
    nh.setI(97, total);
    s.sumbuf.setI(air::sumbuf::kFirst, rs.sim.iax.i(iax::kTop) + 1);
    s.sumbuf.setI(air::sumbuf::kWords, 9 * total);
    if (total > 0) GETAA(rs, 9 * total);
    h.setI(hrpsys::kStatistics, 9 * total);
}

}  // namespace

void hourlyReportSetUp(RunState& rs) {
    auto& s = rs.sys;
    const auto& p = s.ptrsys;
    if (p.i(ptrsys::kHourlyReports) <= 0) return;
    auto& aa = rs.aa;
    rs.io.rewind(rs.unitOf(files::kHourly));
    rs.hrp.nhrshr.clear(16, 80);
    rs.hrp.nhrshr.clear(97, 98);
    // The global block's one-word buffer (row 9).
    const std::int32_t global = rs.sim.iax.i(iax::kTop) + 1;
    GETAA(rs, 1);
    s.hrpsys.setI(hrpsys::rowWord(9) + 2, 0);
    bool loadsData = false;
    std::int64_t b = p.i(ptrsys::kFirstReportBlock);
    const std::int32_t len = p.i(ptrsys::kReportBlockLength);
    for (std::int32_t k = 0; k < p.i(ptrsys::kReportBlocks); ++k) {
        const std::int32_t code = aa.i(b + 8), obj = aa.i(b + 9);
        if (code == 151) {
            if (loadsData) {
                MSGSIM(rs, -1);
                messageLine(rs, "Only one REPORT-BLOCK with VARIABLE-TYPE=");
                messageLine(rs, "LOADS-DATA is allowed");
                MESSAGEBOX(rs, "Multiple LOADS-DATA REPORT-BLOCKs - ABORTING", "READSS Errors");
                rs.setStatus(wctrl::kErrors);
                return;
            }
            loadsData = true;
            const int unit = rs.unitOf(21);
            fortio::OpenOptions o;
            o.file = projectFolder(rs) + "HRPLDS01.BIN";
            o.status = fortio::Status::Old;
            o.form = fortio::Form::Unformatted;
            // The loads program's binary hourly file: the common header (word
            // 1 the number of reports), then per report its 47 fixed words
            // (word 47 the block count) and one record per block (word 10
            // the block's variable count), then the hour records of 5 words
            // and every value of the file's reports. The descriptors are
            // read past here, so the first hour record is the first one
            // the hour end reads.
            std::vector<Word> head, rec;
            bool ok = false;
            std::int64_t values = 0;
            try {
                rs.io.open(unit, o);
                rs.io.rewind(unit);
                ok = rs.io.readRecord(unit, head) && head.size() >= 158;
                const std::int32_t reports = ok ? head[0].i() : 0;
                ok = ok && reports >= 1 && reports <= 100000;
                for (std::int32_t r = 0; ok && r < reports; ++r) {
                    ok = rs.io.readRecord(unit, rec) && rec.size() >= 47;
                    const std::int32_t blocks = ok ? rec[46].i() : 0;
                    ok = ok && blocks >= 0 && blocks <= 100000;
                    for (std::int32_t j = 0; ok && j < blocks; ++j) {
                        ok = rs.io.readRecord(unit, rec) && rec.size() >= 10;
                        const std::int32_t n = ok ? rec[9].i() : 0;
                        ok = ok && n >= 0 && rec.size() == 10 + static_cast<std::size_t>(n);
                        values += n;
                    }
                }
                ok = ok && values > 0 && values < 10000000;
            } catch (const fortio::IoError&) {
                ok = false;
            }
            if (!ok) {
                rs.io.close(unit);
                MSGSIM(rs, -1);
                messageLine(rs, "LOADS-DATA (HRPLDSxx.BIN) file missing or incomplete");
                MESSAGEBOX(rs, "LOADS-DATA file missing - ABORTING", "READSS Errors");
                rs.setStatus(wctrl::kErrors);
                return;
            }
            s.hrpsys.setI(hrpsys::kLoadsDataSlots, static_cast<std::int32_t>(5 + values));
            s.hrpsys.setI(hrpsys::kLoadsDataOpen, unit);
        } else {
            for (int r = hrpsys::kFirstRow; r <= hrpsys::kLastRow; ++r) {
                const int w = hrpsys::rowWord(r);
                if (s.hrpsys.i(w) != code || code == 0) continue;
                const std::int32_t slots = s.hrpsys.i(w + 1), word = s.hrpsys.i(w + 2);
                std::int64_t object = 0;
                switch (r) {
                case 8: object = rs.plt.ptrplt.i(ptrplt_air::kSummary); break;
                case 9: object = global; break;
                case 10:
                    if (obj >= 1 && obj <= p.i(ptrsys::kSystems))
                        object = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(obj - 1) * p.i(ptrsys::kSystemLength);
                    break;
                case 11:
                    if (obj >= 1 && obj <= p.i(ptrsys::kZones))
                        object = p.i(ptrsys::kFirstZone) + static_cast<std::int64_t>(obj - 1) * p.i(ptrsys::kZoneLength);
                    break;
                default: object = plantBlockObject(rs, code, obj); break;  // rows 14 ... 35: plant kinds
                }
                if (object <= 0) break;
                std::int32_t buffer = aa.i(object + word);
                if (buffer == 0 && slots > 0) {
                    buffer = rs.sim.iax.i(iax::kTop) + 1;
                    GETAA(rs, slots);
                    aa.setI(object + word, buffer);
                }
                aa.setI(b + 0, buffer);
                aa.setI(b + 1, slots);
                break;
            }
        }
        b += len + aa.i(b + 10);
    }
    s.hrpsys.setI(hrpsys::kActive, 1);
    hourlyFiles(rs);
}

}  // namespace engine
