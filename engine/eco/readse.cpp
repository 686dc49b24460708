// The economics program's entry, set-up, input reading and validation.
#include <algorithm>
#include <string>
#include <vector>

#include "eco/common.h"
#include "engine/calendar.h"
#include "engine/entry.h"
#include "engine/fortio/format.h"
#include "engine/services.h"
#include "engine/weather.h"

namespace engine {

using namespace eco;

namespace {

constexpr std::string_view kReadBox = "Errors reading ECONOMICS standard file - ABORTING";

std::string i6(std::int32_t v) { return fortio::editI(v, 6); }
std::string i7(std::int32_t v) { return fortio::editI(v, 7); }

// The pointer dump of the groups read so far.
void pointerDump(RunState& rs) {
    const auto& p = rs.eco.ptreco;
    listing(rs, " Dump of ECONOMICS pointers");
    // Each group prints its first word, count and length in fields of 6, in the order of the
    // heading above it. A change to a heading needs the same change in the list of groups.
    auto line = [&](std::initializer_list<int> groups) {
        std::string s = " ";
        for (int g : groups) s += i6(p.i(ptreco::first(g))) + i6(p.i(ptreco::count(g))) + i6(p.i(ptreco::length(g)));
        listing(rs, s);
    };
    listing(rs, "     IUR   NUR   LUR   IBC   NBC   LBC   IRA   NRA   LRA");
    line({ptreco::kRates, ptreco::kBlocks, ptreco::kRatchets});
    listing(rs, "     IBA   NBA   LBA   ICC   NCC   LCC   IMT   NMT   LMT");
    line({ptreco::kParameters, ptreco::kComponents, ptreco::kMeters});
    listing(rs, "     IMC   NMC   LMC");
    line({ptreco::kEquipment});
}

// Nothing has been read while the top is 0, and there is then no span to dump.
void dumpArray(RunState& rs, std::string_view label) {
    const std::int32_t top = rs.sim.iax.i(iax::kTop);
    if (top > 0) DUMPIT(rs, label, rs.aa.span(1, top), top);
}

bool dumpSelected(const RunState& rs) { return selection(rs, rpt::kDump) > 0; }

// Stops the read with a message naming the file and the place.
[[noreturn]] void badInput(RunState& rs, int unit, const std::string& what) {
    // Every caller relies on this not returning. The status is set before the throw so that ECON
    // finds the run failed once the guard has dealt with the exception.
    MSGSIM(rs, -1);
    const std::string name = rs.io.fileName(unit);
    messageLine(rs, (name.empty() ? std::string("scratch file") : name) + ", record " +
                        std::to_string(rs.io.recordNumber(unit)) + ": " + what);
    rs.setStatus(wctrl::kErrors);
    throw RunAborted(what);
}

// Checks a group's first word, count and length against the words read.
void checkGroup(RunState& rs, int unit, int g, std::int32_t iend, std::int32_t minLength) {
    // The names are indexed by group number, 1 to 5, so their order must follow the group numbers;
    // entry 0 only fills the place.
    static constexpr const char* kNames[] = {"", "utility rates", "block charges", "ratchets", "economics parameters",
                                             "component costs"};
    // The words are widened to 64 bits so that a wild count times a wild length cannot overflow
    // and slip past the test.
    const std::int64_t first = firstOf(rs, g), n = countOf(rs, g), len = lengthOf(rs, g);
    // An empty group is accepted whatever its first word and length say, since no record of it is
    // used.
    if (n == 0) return;
    // The last word of the group is first - 1 + n * len: 3 records of 50 words from word 101 end
    // at word 250, which must not be past iend.
    if (n < 0 || len < minLength || first < 1 || first - 1 + n * len > iend)
        badInput(rs, unit,
                 std::string("the ") + kNames[g] + " (first word " + std::to_string(first) + ", " + std::to_string(n) +
                     " records of " + std::to_string(len) + " words, at least " + std::to_string(minLength) +
                     ") do not lie inside the " + std::to_string(iend) + " words read");
}

// Schedule number to schedule pointer (0 for none); a number past the table
// is an error of the record.
bool toSchedule(RunState& rs, std::int64_t p, int w, const std::string& owner) {
    // The word is overwritten in place, so each one may be converted only once; a second call
    // would take the pointer for a schedule number. A bad number becomes 0, which later code reads
    // as no schedule, and the false result makes DEFCHK fail at its end.
    const std::int32_t s = I(rs, p, w);
    if (s == 0) return true;
    if (s < 0 || s > rs.eco.runse.i(runse::kScheduleCount)) {
        message(rs, 1, {owner + " refers to schedule " + std::to_string(s) + ", which does not exist."});
        setI(rs, p, w, 0);
        return false;
    }
    setI(rs, p, w, static_cast<std::int32_t>(IPTSCH(rs.eco.runse.i(runse::kScheduleBase), s)));
    return true;
}

// A record number of a group to its pointer; false for a number past it.
bool toRecord(RunState& rs, std::int64_t p, int w, int group, const std::string& owner, const char* what) {
    // Works in place like toSchedule and, too, only once per word. Numbers of 0 or less count as
    // an empty entry and stay as they are.
    const std::int32_t k = I(rs, p, w);
    if (k <= 0) return true;
    const std::int64_t q = recordOf(rs, group, k);
    if (q == 0) {
        message(rs, 1, {owner + " names " + what + " " + std::to_string(k) + ", which does not exist."});
        setI(rs, p, w, 0);
        return false;
    }
    setI(rs, p, w, static_cast<std::int32_t>(q));
    return true;
}

// Closes the gaps of a list of n words from word w (zeros before the last
// entry above 0); returns the count of entries, with a warning on a gap.
std::int32_t compactList(RunState& rs, std::int64_t p, int w, int n, const std::string& owner, const char* list) {
    // The list 5, 0, 7, 0 becomes 5, 7, 0, 0 with a count of 2 and a warning; 5, 7, 0, 0 passes
    // silently because nothing follows its zeros. Negative entries are treated as zeros.
    std::vector<std::int32_t> v;
    bool gap = false, seenZero = false;
    for (int k = 0; k < n; ++k) {
        const std::int32_t x = I(rs, p, w + k);
        if (x > 0) {
            if (seenZero) gap = true;
            v.push_back(x);
        } else {
            seenZero = true;
        }
    }
    if (gap) message(rs, 2, {owner + " has gaps in its " + list + " list;", "the entries were moved together."});
    // All n words are rewritten, so no old entry is left behind the moved ones.
    for (int k = 0; k < n; ++k) setI(rs, p, w + k, k < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(k)] : 0);
    return static_cast<std::int32_t>(v.size());
}

// The kind is readable as an integer only after DEFCHK has rounded the ratchet records; before
// that the word holds a REAL.
std::int32_t ratchetKind(const RunState& rs, std::int64_t q) { return I(rs, q, ra::kKind); }

}  // namespace

// The cost routines add to the cost words rather than set them, so a run must start with these
// cleared.
void INITE(RunState& rs) {
    INIT0(rs, 1024);
    rs.eco.costs.clear(1, 201);
    rs.eco.utltys.setR(1, 0.0f);
}

// Reads the standard file first and then the design file, each in its fixed order of records, and
// appends all records to the AA array. On return flag is 1 when economics data was found. The
// later steps depend on the groups being checked here and on DEFCHK having turned their numbers
// into pointers.
void READSE(RunState& rs, std::int32_t& flag) {
    auto& eco = rs.eco;
    const int sf = rs.unitOf(files::kStandard);
    const int df = rs.unitOf(files::kDesign);
    flag = 0;
    eco.hasData = 0;
    std::vector<Word> first;
    // A missing or empty record, or one without the marker, means there are no economics data.
    // That is no error: flag stays 0, the status is untouched and ECON ends quietly.
    if (!rs.io.readRecord(sf, first) || first.empty() || first[0].i() != stdrec::kMarker) return;
    flag = 1;
    eco.hasData = 1;
    std::int32_t iend = 0;
    // The array is filled from its first word again, and iend follows its last used word from here
    // on.
    rs.sim.iax.setI(iax::kTop, 0);
    for (int b = 1; b <= stdrec::kBlocks; ++b) {
        Word head[2];
        // The second word of the header gives the length of the block that follows.
        READN(rs, sf, head, 2);
        const std::int32_t n = head[1].i();
        if (n < 0) badInput(rs, sf, "block " + std::to_string(b) + " of the economics data has the length " + std::to_string(n));
        // The start is taken before GETBUF moves iend: with iend at 300, a block of 50 words
        // begins at 301 and ends at 350.
        const std::int32_t at = iend + 1;
        GETBUF(rs, n, iend);
        // An empty block has no span in the array, so dummy gives the call a valid address.
        Word dummy;
        READN(rs, sf, n > 0 ? rs.aa.span(at, n) : &dummy, n);
    }
    Word rec[stdrec::kWords];
    READN(rs, sf, rec, stdrec::kWords);
    // The record positions count from 1 while the array counts from 0.
    auto word = [&](int k) { return rec[k - 1]; };
    for (int k = 0; k < 10; ++k) rs.sim.time.w(time_::kRunStamp + k) = word(stdrec::kTime + k);
    for (int k = 0; k < title::kSize; ++k) rs.sim.title.w(1 + k) = word(stdrec::kTitle + k);
    for (int k = 0; k < 4; ++k) eco.runse.w(runse::kScheduleBase + k) = word(stdrec::kRunse + k);
    for (int g = 1; g <= 5; ++g) {
        // Each group takes three words in a row, its first word, count and length, so group 3
        // starts 6 words after group 1.
        eco.ptreco.w(ptreco::first(g)) = word(stdrec::kPointers + 3 * (g - 1));
        eco.ptreco.w(ptreco::count(g)) = word(stdrec::kPointers + 3 * (g - 1) + 1);
        eco.ptreco.w(ptreco::length(g)) = word(stdrec::kPointers + 3 * (g - 1) + 2);
    }
    eco.ptreco.w(ptreco::kStructureLength) = word(stdrec::kStructureLength);
    for (int k = 1; k <= report::kReports; ++k) setSelection(rs, k, word(stdrec::kReports + k - 1).i());
    const std::int32_t length = word(stdrec::kLength).i();
    // A difference is only reported. The checks below use iend, the number of words really read,
    // and not the length the file states.
    if (length != iend) {
        message(rs, 2, {"Vetra and READSS do not agree on the length of the", "AA array after the ECONOMICS read.  Please report",
                        "this message to your program supplier.", "Vetra LEN=" + i7(length) + " READSE IEND=" + i7(iend)});
    }
    // The records must lie inside what was read, and be long enough for
    // the words the program uses.
    checkGroup(rs, sf, ptreco::kRates, iend, ur::kWords);
    checkGroup(rs, sf, ptreco::kBlocks, iend, bc::kWords);
    checkGroup(rs, sf, ptreco::kRatchets, iend, ra::kWords);
    checkGroup(rs, sf, ptreco::kParameters, iend, ba::kWords);
    checkGroup(rs, sf, ptreco::kComponents, iend, cc::kWords);
    // The structure length matters only when there are block charges; any value passes without
    // them.
    if (countOf(rs, ptreco::kBlocks) > 0 && eco.ptreco.i(ptreco::kStructureLength) != ptreco::kStructureWords)
        badInput(rs, sf, "a block structure of " + std::to_string(eco.ptreco.i(ptreco::kStructureLength)) + " words; 31 expected");
    {
        const std::int64_t T = eco.runse.i(runse::kScheduleBase), B = eco.runse.i(runse::kWeekBlockBase);
        const std::int64_t n = eco.runse.i(runse::kScheduleCount);
        // Each schedule takes 13 words after the base, so 4 schedules from base 200 end at word
        // 252. A count of 0 needs no valid bases.
        if (n < 0 || (n > 0 && (T < 0 || B < 0 || T + 13 * n > iend || B > iend)))
            badInput(rs, sf, "the schedule table (" + std::to_string(n) + " schedules from word " + std::to_string(T + 1) +
                                 ") does not lie inside the " + std::to_string(iend) + " words read");
    }
    if (dumpSelected(rs)) {
        pointerDump(rs);
        dumpArray(rs, "AA BEFORE DSNFIL");
    }

    // The HVAC section of the design file.
    Word h[dsn::kHeaderWords];
    // The header positions count from 1 too, hence the - 1 at each use.
    READN(rs, df, h, dsn::kHeaderWords);
    const std::int32_t nmt = h[dsn::kMeters - 1].i(), nmc = h[dsn::kEquipment - 1].i();
    // The counts are bounded before they are used, because each one drives a loop that reserves
    // array space.
    if (nmt < 0 || nmc < 0 || nmt > 100000 || nmc > 100000)
        badInput(rs, df, "the design file names " + std::to_string(nmt) + " meters and " + std::to_string(nmc) + " equipment items");
    eco.costs.w(costs::kDesignSite) = h[dsn::kDesignSite - 1];
    eco.costs.w(costs::kDesignSource) = h[dsn::kDesignSource - 1];
    eco.runse.w(runse::kDesignPeriods) = h[dsn::kDesignPeriods - 1];
    rs.sim.irunpd.w(irunpd::kCount) = h[dsn::kRunPeriods - 1];
    for (int k = 0; k < 90; ++k) rs.sim.irunpd.w(3 + k) = h[dsn::kRunPeriodWords - 1 + k];
    eco.costs.w(costs::kArea1) = h[dsn::kArea1 - 1];
    eco.costs.w(costs::kArea2) = h[dsn::kArea2 - 1];
    for (int k = 0; k < holalt::kSize; ++k) rs.sim.holalt.w(1 + k) = h[dsn::kHolalt - 1 + k];
    rs.sim.time.w(time_::kDstOption) = h[dsn::kTime20 - 1];
    const std::int32_t periods = rs.sim.irunpd.i(irunpd::kCount), design = eco.runse.i(runse::kDesignPeriods);
    // PLTPRO starts at the period after the design days, so there can be no more of those than
    // periods in all. The upper limit keeps the period number within the table.
    if (periods < 0 || periods > irunpd::kMaxPeriods || design < 0 || design > periods)
        badInput(rs, df, "the design file has " + std::to_string(periods) + " run periods and " + std::to_string(design) +
                             " design-day periods (at most " + std::to_string(irunpd::kMaxPeriods) + ")");

    // The first word must be set before the loop, which moves iend. The meter records then follow
    // one another without gaps, as a group with a fixed record length requires.
    eco.ptreco.setI(ptreco::first(ptreco::kMeters), iend + 1);
    eco.ptreco.setI(ptreco::count(ptreco::kMeters), nmt);
    eco.ptreco.setI(ptreco::length(ptreco::kMeters), ptreco::kMeterWords);
    for (std::int32_t k = 0; k < nmt; ++k) {
        const std::int32_t at = iend + 1;
        // The full record length is reserved but only the design file's words are read into it;
        // the hourly pass also writes meter values into these records.
        GETBUF(rs, ptreco::kMeterWords, iend);
        READN(rs, df, rs.aa.span(at, mt::kDesignWords), mt::kDesignWords);
    }
    eco.ptreco.setI(ptreco::first(ptreco::kEquipment), iend + 1);
    eco.ptreco.setI(ptreco::count(ptreco::kEquipment), nmc);
    eco.ptreco.setI(ptreco::length(ptreco::kEquipment), ptreco::kEquipmentWords);
    for (std::int32_t k = 0; k < nmc; ++k) {
        const std::int32_t at = iend + 1;
        GETBUF(rs, ptreco::kEquipmentWords, iend);
        // As with the meters, the record is reserved at its full length and only its design part
        // comes from the file.
        READN(rs, df, rs.aa.span(at, mc::kDesignWords), mc::kDesignWords);
        // The HVAC run leaves the item's hours of use a year in the last
        // word the design file carries.
        setR(rs, at, mc::kHoursPerYear, R(rs, at, mc::kRunHoursPerYear));
    }
    if (countOf(rs, ptreco::kParameters) == 1) {
        const std::int64_t p = firstOf(rs, ptreco::kParameters);
        // The baseline figures are entered in millions, so 2.5 becomes 2500000. SCOST subtracts
        // the design's figures from them directly and needs both on one scale.
        setR(rs, p, ba::kBaseSite, R(rs, p, ba::kBaseSite) * 1000000.0f);
        setR(rs, p, ba::kBaseSource, R(rs, p, ba::kBaseSource) * 1000000.0f);
    }
    if (countOf(rs, ptreco::kParameters) >= 1) {
        // The year tables hold 25 years.
        const std::int64_t p = firstOf(rs, ptreco::kParameters);
        // The shorter life is written back to the record, so every later reader of the parameters
        // sees it. A life of 30 becomes 25, and the present-value factors then use 25 as well as
        // the year columns.
        if (R(rs, p, ba::kLife) > static_cast<float>(kYears)) {
            message(rs, 2, {"ECON-PARAMETERS: PROJECT-LIFE of " + fortio::editF(R(rs, p, ba::kLife), 6, 1) +
                                " years is more than 25 years;", "25 years are used."});
            setR(rs, p, ba::kLife, static_cast<float>(kYears));
        }
    }
    if (dumpSelected(rs)) {
        pointerDump(rs);
        dumpArray(rs, "AA ARRAY");
    }
    // The check has to wait until both files are read, since the rates come from one and the
    // meters they name from the other.
    DEFCHK(rs);
    if (rs.status() != 0) return;
    // With only verification asked for, just the first 14 selections can raise the report flag;
    // otherwise all 30 can. The verify selection itself does not count as a report.
    const int last = selection(rs, rpt::kVerifyOnly) > 0 ? 14 : 30;
    for (int k = 1; k <= last; ++k)
        if (k != rpt::kVerifyOnly && selection(rs, k) > 0) rs.sim.ctrl.setI(ctrl::kReportFlag, 1);
    ECONREPORTS(rs, -1);
    if (dumpSelected(rs)) dumpArray(rs, "AA after DEFCHK");
}

// Completes the records in place: numbers become pointers, lists get counts and missing values get
// defaults. It works through all records before it fails, so that one run reports every error. It
// may run only once per read, because a second pass would convert pointers again.
void DEFCHK(RunState& rs) {
    const std::int32_t nur = countOf(rs, ptreco::kRates);
    // Without rates nothing further is checked, so block charges and ratchets keep their numbers
    // unconverted.
    if (nur == 0) return;
    bool errors = false;
    const std::int32_t nmt = countOf(rs, ptreco::kMeters);
    for (std::int32_t r = 1; r <= nur; ++r) {
        const std::int64_t p = recordOf(rs, ptreco::kRates, r);
        rs.eco.ptreco.setI(ptreco::kCurrentRate, static_cast<std::int32_t>(p));
        const std::string name = nameOf(rs, p);
        const std::string owner = "UTILITY-RATE " + name;
        // 1. Meters.
        std::int32_t type = I(rs, p, ur::kType);
        std::int32_t count = 0;
        // A first entry other than 0 means the rate lists its meters itself; otherwise they are
        // found by type below.
        if (I(rs, p, ur::kMeters) != 0) {
            for (int k = 0; k < ur::kMaxMeters; ++k) {
                const std::int32_t m = I(rs, p, ur::kMeters + k);
                // The list ends at its first entry of 0 or less, so a meter after a gap is not
                // billed.
                if (m <= 0) break;
                const std::int64_t q = recordOf(rs, ptreco::kMeters, m);
                if (q == 0) {
                    message(rs, 1, {owner + " names meter " + std::to_string(m) + ";", "the run has " + std::to_string(nmt) + " meters."});
                    errors = true;
                    break;
                }
                setI(rs, p, ur::kMeters + k, static_cast<std::int32_t>(q));
                ++count;
            }
            // Clears what follows the last good meter, so that no unconverted number can be taken
            // for a pointer.
            for (int k = count; k < ur::kMaxMeters; ++k) setI(rs, p, ur::kMeters + k, 0);
        } else {
            std::int32_t found = 0;
            for (std::int32_t m = 1; m <= nmt; ++m) {
                const std::int64_t q = recordOf(rs, ptreco::kMeters, m);
                // Only meters without a parent are matched by type; one with a parent is billed
                // only if a rate lists it.
                if (I(rs, q, mt::kParent) != 0) continue;
                const std::int32_t mtype = I(rs, q, mt::kType);
                // A rate of type 4 accepts any meter of types 4 to 10, while the others need an
                // exact match.
                if (mtype == type || (type == 4 && mtype >= 4 && mtype <= 10)) {
                    ++found;
                    // found goes on counting after the list is full, so the warning can give the
                    // true number of matches; count stops at the limit and is the number billed.
                    if (count < ur::kMaxMeters) setI(rs, p, ur::kMeters + count++, static_cast<std::int32_t>(q));
                }
            }
            if (found > ur::kMaxMeters)
                message(rs, 2, {"UTILITY-RATE: " + name + " matches " + std::to_string(found) + " meters;",
                                "only the first 25 are billed."});
            if (found == 0) {
                message(rs, 1, {"UTILITY-RATE: " + name + " has no meters", "specified, but no meters were found that match the", "type."});
                errors = true;
            }
        }
        setI(rs, p, ur::kMeterCount, count);
        // 2. Type.
        if (type == 4 && count > 0) {
            // A rate of type 4 takes on the type of its first meter, which then decides its
            // default price. Meters of another type only cause a warning and are still billed
            // together.
            type = I(rs, I(rs, p, ur::kMeters), mt::kType);
            setI(rs, p, ur::kType, type);
            for (int k = 1; k < count; ++k)
                if (I(rs, I(rs, p, ur::kMeters + k), mt::kType) != type)
                    message(rs, 2, {"UTILITY-RATE: " + name + " has meters for", "more than one type of fuel.  Results may be", "erroneous."});
        }
        // The new number is stored in the record only. The default price below reads the type from
        // the record again and so uses entry 13 for such a rate.
        if (type == 5) setI(rs, p, ur::kType, 13);
        // 3. Lists (gaps closed).
        const std::int32_t nb = compactList(rs, p, ur::kBlockCharges, ur::kMaxBlockCharges, owner, "BLOCK-CHARGES");
        const std::int32_t n1 = compactList(rs, p, ur::kRatchets, ur::kMaxRatchets, owner, "RATCHETS");
        const std::int32_t n2 = compactList(rs, p, ur::kMinRatchets, ur::kMaxRatchets, owner, "MIN-RATCHETS");
        // The lists must be closed up first, since only the leading entries are converted. An
        // entry that does not exist becomes 0 while the count stays the same, so readers of these
        // lists have to skip zeros.
        for (int k = 0; k < nb; ++k) errors |= !toRecord(rs, p, ur::kBlockCharges + k, ptreco::kBlocks, owner, "BLOCK-CHARGE");
        for (int k = 0; k < n1; ++k) errors |= !toRecord(rs, p, ur::kRatchets + k, ptreco::kRatchets, owner, "RATCHET");
        for (int k = 0; k < n2; ++k) errors |= !toRecord(rs, p, ur::kMinRatchets + k, ptreco::kRatchets, owner, "RATCHET");
        setI(rs, p, ur::kBlockCount, nb);
        setI(rs, p, ur::kRatchetCount1, n1);
        setI(rs, p, ur::kRatchetCount2, n2);
        // 4. Tiers.
        const int tierWords[4] = {ur::kSurchargeWidth, ur::kEnergySurchargeWidth, ur::kTaxWidth, ur::kEnergyTaxWidth};
        const int tierCounts[4] = {ur::kSurchargeTiers, ur::kEnergySurchargeTiers, ur::kTaxTiers, ur::kEnergyTaxTiers};
        for (int t = 0; t < 4; ++t) {
            setI(rs, p, tierCounts[t], 0);
            // The tier count is the highest tier with a width, not the number of widths: 100, 0,
            // 50 gives 3.
            for (int k = 1; k <= 3; ++k)
                if (R(rs, p, tierWords[t] + k - 1) > 0.0f) setI(rs, p, tierCounts[t], k);
        }
        // 5. Prices.
        bool prices = R(rs, p, ur::kEnergyPrice) != 0.0f || I(rs, p, ur::kEnergyPriceSchedule) != 0 ||
                      I(rs, p, ur::kSecondEnergySchedule) != 0;
        // One price in any month, for energy or for demand, is enough to keep the default away.
        for (int m = 1; m <= kMonths; ++m)
            prices = prices || R(rs, p, ur::monthEnergyPrice(m)) != 0.0f || R(rs, p, ur::monthDemandPrice(m)) != 0.0f;
        if (!prices && nb == 0) {
            const std::int32_t t = I(rs, p, ur::kType);
            // The type is tested against the table's range before it is used as an index; a type
            // outside gives a price of 0.
            const float price = t >= 1 && t <= 13 ? rs.eco.dateco.r(t) : 0.0f;
            setR(rs, p, ur::kEnergyPrice, price);
            const std::string unit = count > 0 ? unitLabel(rs, I(rs, I(rs, p, ur::kMeters), mt::kEnergyUnit)) : std::string(8, ' ');
            message(rs, 2,
                    {"NO ENERGY COSTS, DEMAND COSTS, OR BLOCK-CHARGES HAVE BEEN DEFINED ", "FOR UTILITY-RATE " + name.substr(0, 16),
                     "DEFAULT OF $" + fortio::editF(price, 5, 2) + " PER " + unit + " ASSUMED."},
                    13);
        }
        // 6. Demand interval.
        float interval = R(rs, p, ur::kDemandInterval);
        // Raising short windows to 5 minutes also guarantees at least one step, without which the
        // division for the intervals per hour would be by zero.
        if (interval < 5.0f) {
            message(rs, 2, {"UTILITY-RATE: " + name + " has a DEMAND-WINDOW of " + fortio::editF(interval, 6, 1) + " minutes;",
                            "5 minutes are used."});
            interval = 5.0f;
            setR(rs, p, ur::kDemandInterval, interval);
        }
        // Only whole 5-minute steps count: 15 minutes are 3 steps and 4 intervals an hour, and 17
        // minutes give the same.
        const std::int32_t steps = static_cast<std::int32_t>(interval) / 5;
        setI(rs, p, ur::kSteps, steps);
        setR(rs, p, ur::kIntervalsPerHour, 60.0f / (5.0f * static_cast<float>(steps)));
        // 8. Billing days.
        for (int m = 1; m <= kMonths; ++m) setI(rs, p, ur::billingDay(m), rounded(R(rs, p, ur::billingDay(m))));
        // 9. Schedules.
        for (int w : {ur::kQualifierSchedule, ur::kEnergyPriceSchedule, ur::kSecondEnergySchedule}) errors |= !toSchedule(rs, p, w, owner);
    }
    // Block charges.
    const std::int32_t nbc = countOf(rs, ptreco::kBlocks);
    // Block charges can be shared by several rates, so their words are converted here, once per
    // record, and not in the loop over the rates.
    for (std::int32_t b = 1; b <= nbc; ++b) {
        const std::int64_t p = recordOf(rs, ptreco::kBlocks, b);
        const std::string owner = "BLOCK-CHARGE " + nameOf(rs, p);
        errors |= !toSchedule(rs, p, bc::kSchedule, owner);
        std::int32_t n = 0;
        for (int k = 0; k < bc::kMaxRatchets; ++k) {
            // The list is not closed up as those of the rates are: it ends at its first empty
            // entry, and the count covers only what comes before.
            if (I(rs, p, bc::kRatchets + k) <= 0) break;
            errors |= !toRecord(rs, p, bc::kRatchets + k, ptreco::kRatchets, owner, "RATCHET");
            ++n;
        }
        setI(rs, p, bc::kRatchetCount, n);
        // The highest structure with a first size above 0 sets the count, so an empty one below it
        // is still counted.
        std::int32_t highest = 0;
        for (int s = 1; s <= bc::kStructures; ++s)
            if (R(rs, p, bc::size(s, 1)) > 0.0f) highest = s;
        setI(rs, p, bc::kStructureCount, highest);
        // The links are record pointers of block charges.
        for (int k = 0; k < 2; ++k) {
            const std::int64_t q = I(rs, p, bc::kTouLinks + k);
            if (q == 0) continue;
            // A link is already a pointer and must hit the start of a block-charge record. With
            // the group at word 501, records of 100 words and 3 of them, 701 is the third record,
            // while 750 falls inside one and 801 lies past the last.
            const std::int64_t off = q - firstOf(rs, ptreco::kBlocks);
            if (off < 0 || off % lengthOf(rs, ptreco::kBlocks) != 0 || off / lengthOf(rs, ptreco::kBlocks) >= nbc) {
                message(rs, 1, {owner + " has a TOU-SEASON-LINK (word " + std::to_string(q) + ")", "that is not a BLOCK-CHARGE."});
                setI(rs, p, bc::kTouLinks + k, 0);
                errors = true;
            }
        }
    }
    // Ratchets.
    const std::int32_t nra = countOf(rs, ptreco::kRatchets);
    for (std::int32_t k = 1; k <= nra; ++k) {
        const std::int64_t p = recordOf(rs, ptreco::kRatchets, k);
        // The same word changes from REAL to INTEGER, so this may be done only once, and before
        // any use of ratchetKind.
        setI(rs, p, ra::kKind, rounded(R(rs, p, ra::kKind)));
        errors |= !toSchedule(rs, p, ra::kSchedule, "RATCHET " + nameOf(rs, p));
    }
    // Kind-1 flags of the block charges (now that the kinds are integers).
    for (std::int32_t b = 1; b <= nbc; ++b) {
        const std::int64_t p = recordOf(rs, ptreco::kBlocks, b);
        // The flag is 1 when at least one of the block charge's ratchets is of kind 1.
        setI(rs, p, bc::kKind1, 0);
        for (int k = 0; k < I(rs, p, bc::kRatchetCount); ++k)
            if (ratchetKind(rs, I(rs, p, bc::kRatchets + k)) == 1) setI(rs, p, bc::kKind1, 1);
    }
    // Ratchet kinds of the rates and the distinct-ratchet lists.
    for (std::int32_t r = 1; r <= nur; ++r) {
        const std::int64_t p = recordOf(rs, ptreco::kRates, r);
        const std::int32_t n1 = I(rs, p, ur::kRatchetCount1), n2 = I(rs, p, ur::kRatchetCount2);
        std::int32_t k1 = 0;
        for (int k = 0; k < n1; ++k)
            if (I(rs, p, ur::kRatchets + k) && ratchetKind(rs, I(rs, p, ur::kRatchets + k)) == 1) k1 = 1;
        // Starts from the first list's result, so this flag covers both ratchet lists while k1
        // covers the first alone.
        std::int32_t kAny = k1;
        for (int k = 0; k < n2; ++k)
            if (I(rs, p, ur::kMinRatchets + k) && ratchetKind(rs, I(rs, p, ur::kMinRatchets + k)) == 1) kAny = 1;
        setI(rs, p, ur::kKind1First, k1);
        setI(rs, p, ur::kKind1Any, kAny);
        // Gathers each ratchet the rate uses, directly or through its block charges, once and in
        // the order found. PLTPRO sums demand over this list, so a ratchet missing here would get
        // no demand for this rate.
        std::vector<std::int32_t> distinct;
        auto add = [&](std::int32_t q) {
            if (q > 0 && std::find(distinct.begin(), distinct.end(), q) == distinct.end()) distinct.push_back(q);
        };
        for (int k = 0; k < n1; ++k) add(I(rs, p, ur::kRatchets + k));
        for (int k = 0; k < n2; ++k) add(I(rs, p, ur::kMinRatchets + k));
        // Block charges count too, and their ratchet words are already pointers because the loop
        // over the block charges has run.
        for (int b = 0; b < I(rs, p, ur::kBlockCount); ++b) {
            const std::int64_t q = I(rs, p, ur::kBlockCharges + b);
            if (q <= 0) continue;
            for (int k = 0; k < I(rs, q, bc::kRatchetCount); ++k) add(I(rs, q, bc::kRatchets + k));
        }
        // The list is cut to the space in the record even though the run will fail, so that
        // writing it cannot run into the words behind it.
        if (static_cast<int>(distinct.size()) > ur::kMaxDistinct) {
            message(rs, 1, {"UTILITY-RATE " + nameOf(rs, p) + " uses " + std::to_string(distinct.size()) + " different ratchets;",
                            "at most 20 are allowed."});
            errors = true;
            distinct.resize(ur::kMaxDistinct);
        }
        setI(rs, p, ur::kDistinctCount, static_cast<std::int32_t>(distinct.size()));
        for (std::size_t k = 0; k < distinct.size(); ++k) setI(rs, p, ur::kDistinct + static_cast<int>(k), distinct[k]);
    }
    // The status set here makes READSE return early and ECON stop before any cost is computed.
    if (errors) {
        MESSAGEBOX(rs, "DEFCHK errors - ABORTING", "DEFCHK Errors", 0x2010);
        rs.setStatus(wctrl::kErrors);
    }
}

// Runs the whole program in order: clear, read and check, energy bills, other costs, summary,
// reports. The status is tested between the stages, so a failure ends the run before the next one
// uses incomplete records.
void ECON(RunState& rs) {
    INITE(rs);
    if (rs.status() != 0) return;
    // The host sees the program start and may cancel here.
    DISPC(rs);
    if (rs.status() != 0) return;
    std::int32_t flag = 0;
    // An input error leaves READSE as an exception after it has set the status, and the guard
    // brings control back here for the test below.
    runGuarded(rs, [&] { READSE(rs, flag); });
    if (rs.status() != 0) {
        MESSAGEBOX(rs, kReadBox, "ECON Errors", 0x2010);
        rs.setStatus(wctrl::kErrors);
        return;
    }
    // No economics data in the file is a normal end, with the status left as it is.
    if (flag == 0) return;
    // The energy bills have a guard of their own, so a failed hourly pass is noticed before the
    // other costs are worked out.
    runGuarded(rs, [&] { COSTEN(rs); });
    if (rs.status() != 0) return;
    // NPCOST sets the project years that SCOST loops over, and SCOST adds up what the two before
    // it leave behind. The reports come last because they follow the finished summary.
    runGuarded(rs, [&] {
        NPCOST(rs);
        EQCOST(rs);
        SCOST(rs);
        ECONREPORTS(rs, 2);
    });
}

}  // namespace engine
