/*
 * Low-level services that the simulation routines share: clearing state, handing out, filling and
 * moving words of the work array, reading records and converting units. The work array is used as
 * a stack whose last word in use is kept in iax word kTop; GETAA and GETBUF raise it and zero what
 * they hand out. Errors found in ZEROAA and READN write messages and set the error status before
 * RunAborted unwinds the run.
 */
#include "engine/services.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/messages.h"

namespace engine {

void INITIALSIM(RunState& rs) {
    auto& s = rs.sim;
    s.fmptr.clear();
    rs.sys.fnsys.clear();
    s.fptrs.clear();
    s.holalt.clear();
    rs.hrp.hrpsta.clear();
    s.irunpd.clear();
    rs.hrp.nhrshr.clear();
    s.ppdat0.clear();
    // From here on some blocks are cleared only in part: the time words past 20, for example, keep
    // their values.
    s.report.clear(1, report::kClearedLast);
    s.time.clear(1, 20);
    s.title.clear();
    s.weath.clear(weath::kClearedFirst, weath::kClearedLast);
}

namespace {

// Clears n words after position `after`, failing before any word is written
// when the storage does not hold them all.
void clearWords(RunState& rs, std::int64_t after, std::int64_t n) {
    if (n <= 0) return;
    Word* w = rs.aa.span(after + 1, n);
    for (std::int64_t k = 0; k < n; ++k) w[k] = Word{};
}

}  // namespace

void GETAA(RunState& rs, std::int32_t n) {
    if (n <= 0) return;
    CKAA(rs, n);
    auto& iax = rs.sim.iax;
    // kTop is the last word in use, counted from 1. With kTop 100 and n 20, words 101 to 120 are
    // zeroed and kTop becomes 120.
    const std::int64_t top = iax.i(iax::kTop);
    clearWords(rs, top, n);
    iax.setI(iax::kTop, static_cast<std::int32_t>(top + n));
}

void GETBUF(RunState& rs, std::int32_t n, std::int32_t& ip) {
    if (ip < 0 || ip > rs.aa.capacity()) throw BadPointer("GETBUF", ip, 0, rs.aa.capacity());
    auto& iax = rs.sim.iax;
    // The stack is cut back to ip before CKAA runs, so whatever lay above ip is given up. With n
    // zero or less that is the only effect, and ip stays as it was; otherwise ip moves to the new
    // top.
    iax.setI(iax::kTop, ip);
    CKAA(rs, n);
    if (n <= 0) return;
    clearWords(rs, ip, n);
    ip += n;
    iax.setI(iax::kTop, ip);
}

void ZEROAA(RunState& rs, std::int64_t first, std::int64_t last) {
    // Both ends are inclusive, so first = last clears one word. An empty range cannot be
    // expressed: even last = first - 1 ends the run.
    if (last < first) {
        MSGSIM(rs, -1);
        messageLine(rs, "Programmer error:  ZeroAA has negative range");
        MESSAGEBOX(rs, "Programmer error using ZeroAA -\n\r\n\rContact Kelvo Support", "HVAC Simulation Errors");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("ZEROAA negative range");
    }
    Word* w = rs.aa.span(first, last - first + 1);
    for (std::int64_t k = 0; k <= last - first; ++k) w[k] = Word{};
}

void FILLN(RunState& rs, Word value, std::int64_t first, std::int64_t n) {
    if (n < 1) return;
    FILLN(value, rs.aa.span(first, n), n);
}

void MOVEN(RunState& rs, std::int64_t from, std::int64_t to, std::int64_t n) {
    if (n < 1) return;
    // Both ranges are looked up before a word is moved.
    const Word* src = rs.aa.span(from, n);
    Word* dst = rs.aa.span(to, n);
    MOVEN(src, dst, n);
}

void READN(RunState& rs, int unit, Word* a, std::int32_t n) {
    std::vector<std::uint8_t> rec;
    if (!rs.io.readRecord(unit, rec)) {
        MSGSIM(rs, 1);
        // Name the file and the place, so a short input file can be found.
        const std::string name = rs.io.fileName(unit);
        messageLine(rs, "End of file on unit " + std::to_string(unit) + " (" +
                            (name.empty() ? std::string("scratch file") : name) + ") after record " +
                            std::to_string(rs.io.recordNumber(unit)));
        MESSAGEBOX(rs, "Error in READN, please report to support", "inside READN");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("READN end of file");
    }
    // A negative n counts as zero. The record is consumed either way, and words beyond n in a
    // longer record are dropped.
    const std::size_t want = static_cast<std::size_t>(n < 0 ? 0 : n) * sizeof(Word);
    if (rec.size() < want) {
        MSGSIM(rs, -1);
        messageLine(rs, "Record " + std::to_string(rs.io.recordNumber(unit)) + " of unit " + std::to_string(unit) +
                            " (" + (rs.io.fileName(unit).empty() ? std::string("scratch file") : rs.io.fileName(unit)) + ") holds " + std::to_string(rec.size() / 4) +
                            " words; " + std::to_string(n) + " expected");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("READN short record");
    }
    if (want) std::memcpy(a, rec.data(), want);
}

void KDIV(RunState& rs, Word* values, std::int32_t unitType, std::int64_t n, std::int32_t direction) {
    // Unit types below 3 are left unconverted.
    if (unitType < 3 || n < 1) return;
    if (unitType > unitt::kUnitTypes) throw BadPointer("KDIV unit type", unitType, 1, unitt::kUnitTypes);
    const float f = rs.sim.unitt.r(unitt::kFactors + unitType - 1);
    const bool toMetric = direction == 0;
    // Type 8 has an offset of 32 as well as a factor: with a factor of 5/9, 212 becomes 100 in
    // direction 0, and any other direction turns 100 back into 212.
    if (unitType == 8) {
        for (std::int64_t k = 0; k < n; ++k) {
            float v = values[k].r();
            if (v == kMissingReportValue) continue;
            values[k].setR(toMetric ? (v - 32.0f) * f : v / f + 32.0f);
        }
    } else if (unitType == 108) {
        // Type 108 holds base-10 logarithms, so multiplying the quantity by f means adding
        // log10(f) to the value.
        const float lf = std::log10(f);
        for (std::int64_t k = 0; k < n; ++k) {
            float v = values[k].r();
            if (v == kMissingReportValue) continue;
            values[k].setR(toMetric ? v + lf : v - lf);
        }
    } else {
        for (std::int64_t k = 0; k < n; ++k) {
            float v = values[k].r();
            if (v == kMissingReportValue) continue;
            values[k].setR(toMetric ? v * f : v / f);
        }
    }
}

}  // namespace engine
