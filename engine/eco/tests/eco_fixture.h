// A small economics run built by hand: the economics part of the standard
// file, the HVAC section of the design file, the daily hourly-meter records
// and a weather header, all written through the engine's unit layer in the
// layouts the economics reader expects.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../tests/test_util.h"
#include "engine/calendar.h"
#include "engine/eco/eco.h"
#include "engine/messages.h"

namespace engine::eco::test {

using engine::test::freshDir;
using engine::test::lines;
using engine::test::slurp;

// A record under construction, words counted from 0.
struct Record {
    std::vector<Word> w;
    // The name fills the first 8 words, so n must be at least 8.
    Record(int n, const std::string& name) : w(static_cast<std::size_t>(n)) { setText(w.data(), 8, name); }
    // The range-checked at() makes a wrong word number throw instead of writing past the record.
    // Returning the record lets the calls be chained.
    Record& i(int k, std::int32_t v) { w.at(static_cast<std::size_t>(k)).setI(v); return *this; }
    Record& r(int k, float v) { w.at(static_cast<std::size_t>(k)).setR(v); return *this; }
    // Fills twelve consecutive words, January at first and December at first + 11, all as reals.
    Record& months(int first, float v) { for (int m = 0; m < 12; ++m) r(first + m, v); return *this; }
};

// A rate that applies in every flagged month (qualification code 1) and has no meters, price or
// blocks yet. The billing days are stored as reals here, while after a run the tests read them
// back as integers. The demand interval is in minutes.
inline Record rate(const std::string& name, std::int32_t type) {
    Record x(ur::kWords, name);
    x.i(ur::kType, type).i(ur::kQualifyRate, 1).r(ur::kInvertValue, 1.0f).r(ur::kDemandInterval, 60.0f);
    x.months(ur::billingDay(1), 31.0f);
    return x;
}
// A block charge with a constant schedule value of 1 and no blocks; a test adds kind, size and
// price itself.
inline Record blockCharge(const std::string& name) {
    Record x(bc::kWords, name);
    x.r(bc::kScheduleValue, 1.0f);
    return x;
}
// The kind is stored as a real, although it is a code, so it must be passed as a float.
inline Record ratchet(const std::string& name, float kind, float multiplier) {
    Record x(ra::kWords, name);
    x.r(ra::kKind, kind).r(ra::kMultiplier, multiplier).r(ra::kScheduleValue, 1.0f);
    return x;
}
// The name is fixed, so several parameter records in one input differ only in their values.
inline Record parameters(float discount, float e1, float e2, float life) {
    Record x(ba::kWords, "ECON-PARAMETERS-1");
    x.r(ba::kDiscount, discount).r(ba::kEscalation1, e1).r(ba::kEscalation2, e2).r(ba::kLife, life);
    return x;
}

// The defaults describe an electric meter whose unit codes 27 and 28 are the two that write()
// labels KWH and KW. A parent of 0 means a main meter; otherwise it is the 1-based number of the
// meter above it.
struct Meter {
    std::string name;
    std::int32_t type = 3;
    float factor = 1.0f;
    std::int32_t energyUnit = 27, demandUnit = 28, parent = 0;
};

// A schedule: the week periods (last month, last day, day schedule index
// for every day type).
struct Schedule {
    // Stored in 4 words, half the room a Record's name gets.
    std::string name;
    // The third value is a 0-based index into Input::days, and nothing here checks it against the
    // size of that list.
    std::vector<std::array<int, 3>> periods;
};

// Everything the fixture can vary for a run. The defaults give a complete, consistent set of files
// for 2019, and the fields that cut or alter a file are neutral until a test sets them.
struct Input {
    std::vector<Schedule> schedules;
    std::vector<std::array<float, 24>> days;
    std::vector<Record> rates, blocks, ratchets, params, components, equipment;
    std::vector<Meter> meters;
    // One element more than there are reports, so that the index is the report number; write()
    // copies elements 1 to 37 only.
    std::array<std::int32_t, 38> reports{};  // ECONOMICS selection of reports 1-37
    // Block charges' TOU links given as block-charge numbers (converted to
    // record pointers as the writer does); index: block, value: two numbers.
    std::vector<std::array<int, 2>> links;
    // Used both in the weather header and as the year of the run period, which keeps the two in
    // agreement.
    int year = 2019;
    // A smaller number makes the hourly file end early while the design file still describes the
    // whole year.
    int days365 = 365;  // days of hourly meter records written
    std::int32_t subHourlyMeters = 0;
    std::int32_t lengthAdjust = 0;  // added to the writer's count of words
    // Any other value stands in the first record of the standard file and makes the program pass
    // over the economics part.
    std::int32_t marker = stdrec::kMarker;
    // Blocks are numbered from 1 and 0 cuts none. The announced length stays that of the full
    // block, so the reader finds fewer words than promised.
    int truncateBlock = 0;   // block whose data record is written with half its words
    // With 0 the file is complete. Any other value also leaves out the closing record with the
    // pointers.
    int endAfterBlock = 0;   // the standard file ends after this block
    int designHeaderWords = dsn::kHeaderWords;  // fewer: a cut design-file header
    // The header still announces all meters, so a smaller number gives a design file that ends too
    // soon.
    int designMeterRecords = -1;                // meter records written (-1: all)
    float area1 = 0.0f, area2 = 0.0f, designSite = 0.0f, designSource = 0.0f;
    bool metric = false;
    // Hourly value of meter k (0-based) at month, day, hour.
    std::function<float(int, int, int, int)> hourly = [](int, int, int, int) { return 0.0f; };
    // The 13 sub-hourly values of meter k (when subHourlyMeters > k).
    std::function<float(int, int, int, int, int)> subHourly = [](int, int, int, int, int) { return 0.0f; };
};

// One run in its own directory: build an Input, call run(), then look at status, the words of the
// AA array and the listing. The object must outlive these checks, because its destructor deletes
// the files.
struct EcoRun {
    RunState rs{400000};
    std::filesystem::path dir = freshDir("eco");
    // Holds -1 until run() has finished, so a forgotten run cannot pass for a success.
    std::int32_t status = -1;

    // The units are closed before the directory goes, since Windows does not delete a file that is
    // still open.
    ~EcoRun() {
        rs.io.closeAll();
        std::filesystem::remove_all(dir);
    }
    fortio::OpenOptions binary(const std::string& name) {
        fortio::OpenOptions o;
        o.file = (dir / name).string();
        o.status = fortio::Status::Replace;
        o.form = fortio::Form::Unformatted;
        return o;
    }
    void put(int unit, const std::vector<Word>& w) { rs.io.writeRecord(unit, std::span<const Word>(w.data(), w.size())); }
    // Takes plain integers and stores each as an integer word; reals have to go through the other
    // overload.
    void put(int unit, std::initializer_list<std::int32_t> v) {
        std::vector<Word> w;
        for (auto x : v) w.push_back(Word::fromI(x));
        put(unit, w);
    }

    // The schedule block: records, then week blocks and day schedules.
    static std::vector<Word> scheduleBlock(const Input& in) {
        const int ns = static_cast<int>(in.schedules.size());
        // T takes the 13-word schedule records and B everything behind them: the 12-word week
        // blocks, then the 24-word day schedules.
        std::vector<Word> T(static_cast<std::size_t>(13 * ns)), B;
        int weeks = 0;
        // The week blocks of all schedules are counted first because the day schedules start
        // behind the last of them. With schedules of 1 and 2 periods, weeks is 3 and dayBase 36,
        // so day schedule 1 lies at 36 + 24 = 60.
        for (const auto& s : in.schedules) weeks += static_cast<int>(s.periods.size());
        const int dayBase = 12 * weeks;
        int blockWord = 0;
        for (int n = 0; n < ns; ++n) {
            Word* r = &T[static_cast<std::size_t>(13 * n)];  // r[0] = word 1
            setText(r, 4, in.schedules[static_cast<std::size_t>(n)].name);
            // The sched constants count words from 1, hence the - 1 on each index.
            r[sched::kBlockCount - 1].setI(static_cast<std::int32_t>(in.schedules[static_cast<std::size_t>(n)].periods.size()));
            r[sched::kCurrentBlock - 1].setI(1);
            // Offset of this schedule's first week block, counted in words from the first block of
            // all. In the example above the two schedules get 0 and 12.
            r[sched::kFirstBlockOffset - 1].setI(blockWord);
            for (const auto& p : in.schedules[static_cast<std::size_t>(n)].periods) {
                std::vector<Word> wk(12);
                wk[0].setI(p[0]);
                wk[1].setI(p[1]);
                // All ten day types point to the same day schedule, so a period cannot distinguish
                // weekdays from holidays.
                for (int d = 0; d < 10; ++d) wk[static_cast<std::size_t>(2 + d)].setI(dayBase + 24 * p[2]);
                B.insert(B.end(), wk.begin(), wk.end());
                blockWord += 12;
            }
        }
        for (const auto& d : in.days)
            for (float v : d) B.push_back(Word::fromR(v));
        // The offsets stored above are relative to the start of B, so they stay valid when B is
        // moved behind the records.
        T.insert(T.end(), B.begin(), B.end());
        return T;
    }

    // Writes every file and opens the units.
    void write(const Input& in) {
        auto& u = rs.sim;
        u.ctrl.setI(ctrl::kProgram, program::kEconomics);
        u.ctrl.setI(ctrl::kUnitsSwitch, in.metric ? 1 : 0);
        // The two label sets differ by the -M ending, which shows in the output which unit system
        // was used.
        for (int code : {27, 28}) {
            u.unitt.setTxt(unitt::labelWord(false, code), 4, code == 27 ? "KWH" : "KW");
            u.unitt.setTxt(unitt::labelWord(true, code), 4, code == 27 ? "KWH-M" : "KW-M");
        }
        const int sf = rs.unitOf(files::kStandard), df = rs.unitOf(files::kDesign), hf = rs.unitOf(files::kPlot);
        const int wf = rs.unitOf(files::kWeather), rf = rs.unitOf(files::kReport), lf = rs.unitOf(files::kListing);
        rs.io.open(sf, binary("R.STD"));
        rs.io.open(df, binary("R.DSN"));
        rs.io.open(hf, binary("R.HMT"));
        rs.io.open(wf, binary("R.WTH"));
        rs.io.open(rf, binary("R.erp"));
        fortio::OpenOptions l;
        l.file = (dir / "R.SIM").string();
        l.status = fortio::Status::Replace;
        l.crlf = false;
        rs.io.open(lf, l);
        // Weather header (INIT0 reads its first 14 words).
        {
            std::vector<Word> w(14 + 1536);
            setText(w.data(), 5, "ECONOMICS TEST");
            // The year is the sixth word, directly behind the 5 words of title.
            w[5].setI(in.year);
            put(wf, w);
        }
        // Standard file.
        put(sf, {in.marker});
        // Schedules, rates, block charges, ratchets, parameters and components fill blocks 0 to 5.
        // Block 6 stays empty but is written too, with a length of 0.
        std::vector<std::vector<Word>> blocks(7);
        blocks[0] = scheduleBlock(in);
        std::int64_t start[8];
        auto lay = [&](int b, const std::vector<Record>& recs) {
            for (const auto& r : recs) blocks[static_cast<std::size_t>(b)].insert(blocks[static_cast<std::size_t>(b)].end(), r.w.begin(), r.w.end());
        };
        lay(1, in.rates);
        lay(2, in.blocks);
        lay(3, in.ratchets);
        lay(4, in.params);
        lay(5, in.components);
        // Addresses count from 1 over all blocks laid end to end, and an empty block shares its
        // address with the next one. With no schedules and one rate of 427 words, the rates start
        // at 1 and the block charges at 428. At the end next - 1 is the total number of words.
        std::int64_t next = 1;
        for (int b = 0; b < 7; ++b) {
            start[b] = next;
            next += static_cast<std::int64_t>(blocks[static_cast<std::size_t>(b)].size());
        }
        // This must wait until the addresses are known. With block charges of 304 words starting
        // at 428, link number 2 becomes 428 + 304 = 732. A 0 leaves whatever the record already
        // holds, so a test can also place a raw pointer there.
        for (std::size_t k = 0; k < in.links.size() && k < in.blocks.size(); ++k)
            for (int j = 0; j < 2; ++j)
                if (in.links[k][static_cast<std::size_t>(j)] > 0)
                    blocks[2][k * bc::kWords + static_cast<std::size_t>(bc::kTouLinks + j)].setI(
                        static_cast<std::int32_t>(start[2] + (in.links[k][static_cast<std::size_t>(j)] - 1) * bc::kWords));
        for (int b = 0; b < 7; ++b) {
            // Each block is two records: its number from 1 with its length in words, then the
            // data.
            put(sf, {b + 1, static_cast<std::int32_t>(blocks[static_cast<std::size_t>(b)].size())});
            auto data = blocks[static_cast<std::size_t>(b)];
            if (in.truncateBlock == b + 1) data.resize(data.size() / 2);
            put(sf, data);
            if (in.endAfterBlock == b + 1) break;
        }
        std::vector<Word> p(stdrec::kWords);
        setText(&p[0], 7, "12/17/2026 04:50:00 ECON RUN");
        p[7].setI(7);
        setText(&p[stdrec::kTitle - 1], 10, "ECONOMICS FIXTURE");
        // This address is one below the first schedule word, so adding a 1-based word number gives
        // the word itself. The next one is likewise the word before the first week block: 0 and 26
        // for two schedules.
        p[stdrec::kRunse - 1].setI(static_cast<std::int32_t>(start[0] - 1));
        p[stdrec::kRunse].setI(static_cast<std::int32_t>(start[0] - 1 + 13 * static_cast<std::int64_t>(in.schedules.size())));
        p[stdrec::kRunse + 1].setI(static_cast<std::int32_t>(in.schedules.size()));
        p[stdrec::kRunse + 2].setI(1);
        const std::int32_t lens[5] = {ur::kWords, bc::kWords, ra::kWords, ba::kWords, cc::kWords};
        const std::size_t counts[5] = {in.rates.size(), in.blocks.size(), in.ratchets.size(), in.params.size(), in.components.size()};
        // Each group gets three words: first address, count and record length. The schedules are
        // not among them, so group g uses start[g + 1].
        for (int g = 0; g < 5; ++g) {
            p[static_cast<std::size_t>(stdrec::kPointers - 1 + 3 * g)].setI(static_cast<std::int32_t>(start[g + 1]));
            p[static_cast<std::size_t>(stdrec::kPointers + 3 * g)].setI(static_cast<std::int32_t>(counts[g]));
            p[static_cast<std::size_t>(stdrec::kPointers + 1 + 3 * g)].setI(lens[g]);
        }
        p[stdrec::kStructureLength - 1].setI(31);
        for (int k = 1; k <= 37; ++k) p[static_cast<std::size_t>(stdrec::kReports - 2 + k)].setI(in.reports[static_cast<std::size_t>(k)]);
        // The reader compares this with the words it has read itself; lengthAdjust makes the two
        // disagree.
        p[stdrec::kLength - 1].setI(static_cast<std::int32_t>(next - 1) + in.lengthAdjust);
        if (in.endAfterBlock == 0) put(sf, p);
        // Design file: the HVAC section.
        std::vector<Word> h(dsn::kHeaderWords);
        h[dsn::kMeters - 1].setI(static_cast<std::int32_t>(in.meters.size()));
        h[dsn::kEquipment - 1].setI(static_cast<std::int32_t>(in.equipment.size()));
        h[dsn::kDesignSite - 1].setR(in.designSite);
        h[dsn::kDesignSource - 1].setR(in.designSource);
        // No design periods and a single run period from 1 January to 31 December.
        h[dsn::kDesignPeriods - 1].setI(0);
        h[dsn::kRunPeriods - 1].setI(1);
        const int y = in.year;
        const std::int32_t period[6] = {1, 1, y, 12, 31, y};
        for (int k = 0; k < 6; ++k) h[static_cast<std::size_t>(dsn::kRunPeriodWords - 1 + k)].setI(period[k]);
        h[dsn::kArea1 - 1].setR(in.area1);
        h[dsn::kArea2 - 1].setR(in.area2);
        // Both kHolalt and modeWord count from 1, which is why 1 is taken off twice.
        h[static_cast<std::size_t>(dsn::kHolalt - 1 + holalt::modeWord(1) - 1)].setI(holalt::kModeNone);
        h[static_cast<std::size_t>(dsn::kHolalt - 1 + holalt::modeWord(2) - 1)].setI(holalt::kModeNone);
        // Cut only after all fields are set, because the assignments above need the full length.
        h.resize(static_cast<std::size_t>(in.designHeaderWords));
        put(df, h);
        int meterRecords = 0;
        for (const auto& m : in.meters) {
            // The counter moves only when a limit is set; with -1 the first test already fails and
            // every meter is written.
            if (in.designMeterRecords >= 0 && meterRecords++ >= in.designMeterRecords) break;
            std::vector<Word> w(13);
            setText(w.data(), 8, m.name);
            w[8].setI(m.type);
            w[9].setR(m.factor);
            w[10].setI(m.energyUnit);
            w[11].setI(m.demandUnit);
            w[12].setI(m.parent);
            put(df, w);
        }
        // Equipment records must hold at least 34 words; only those first 34 go to the file.
        for (const auto& e : in.equipment) put(df, std::vector<Word>(e.w.begin(), e.w.begin() + 34));
        // Hourly meters: one record per day.
        const int nmt = static_cast<int>(in.meters.size());
        // The count runs across the months, and both loops test it. A limit of 100 gives 31 + 28 +
        // 31 days and ends with 10 April.
        int written = 0;
        for (int m = 1; m <= 12 && written < in.days365; ++m)
            for (int d = 1; d <= time_::kDaysPerMonthTable[static_cast<std::size_t>(m - 1)] && written < in.days365; ++d, ++written) {
                std::vector<Word> w;
                // The hour is the outer loop: all meters of hour 1, then all of hour 2. The
                // sub-hourly values follow as a second part in the same record. One meter with
                // sub-hourly values makes 24 + 24 x 13 = 336 words.
                for (int hr = 1; hr <= 24; ++hr)
                    for (int k = 0; k < nmt; ++k) w.push_back(Word::fromR(in.hourly(k, m, d, hr)));
                for (int hr = 1; hr <= 24; ++hr)
                    for (int k = 0; k < in.subHourlyMeters; ++k)
                        for (int v = 0; v < 13; ++v) w.push_back(Word::fromR(in.subHourly(k, m, d, hr, v)));
                put(hf, w);
            }
        // The units stay open and the program reads through them, so they must stand at the first
        // record. The report and the listing are output and are left alone.
        for (int unit : {sf, df, hf, wf}) rs.io.rewind(unit);
        // This count is in none of the files, so it is set directly in the run state.
        rs.eco.ptreco.setI(ptreco::kSubHourlyMeters, in.subHourlyMeters);
    }

    // Writes the files and runs the economics program.
    void run(const Input& in) {
        write(in);
        status = runGuarded(rs, [&] { ECON(rs); });
        // Closed here so that the tests can measure the finished file on disk.
        rs.io.close(rs.unitOf(files::kReport));
    }

    std::vector<std::string> listing() {
        // Closing brings the last lines to disk before the file is read, so call this after run().
        rs.io.close(rs.unitOf(files::kListing));
        return lines(slurp(dir / "R.SIM"));
    }
    // Records are numbered from 1, and the result is the address of word 0 of the record in the AA
    // array.
    std::int64_t rateAt(int k) const { return recordOf(rs, ptreco::kRates, k); }
    std::int64_t blockAt(int k) const { return recordOf(rs, ptreco::kBlocks, k); }
    std::int64_t ratchetAt(int k) const { return recordOf(rs, ptreco::kRatchets, k); }
    // The word number counts from 0 as in Record, so one constant serves both to set a word before
    // the run and to read it afterwards.
    float rateR(int k, int w) const { return rs.aa.r(rateAt(k) + w); }
    std::int32_t rateI(int k, int w) const { return rs.aa.i(rateAt(k) + w); }
    float blockR(int k, int w) const { return rs.aa.r(blockAt(k) + w); }
    std::int32_t blockI(int k, int w) const { return rs.aa.i(blockAt(k) + w); }
};

// The month runs from 1 to 12.
inline int daysIn(int m) { return time_::kDaysPerMonthTable[static_cast<std::size_t>(m - 1)]; }

// True when some listing line contains the text.
inline bool listed(const std::vector<std::string>& l, const std::string& text) {
    // Each line is searched by itself, so a message printed over two lines needs two calls.
    for (const auto& s : l)
        if (s.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine::eco::test
