// Summary reports from fake meters: an electric, a fuel, an electric-sale
// and a water meter with hand-set hourly values are run through the steps of
// a two-month run; the report records are checked against values computed
// by hand from those hours.
//
// Hours (node second variable = meter hourly energy, engine units):
//   Jan 1 h1-h3: EM 10, 30, 20   FM 100, 0, 50   SM 4, 0, 0   WM 1000, 0, 0
//   Feb 2 h5-h6: EM 40, 8        FM 0, 200       SM 0, 0      WM 0, 0
// EM splits 0.25 / 0.75 into categories 1 and 3, FM all into category 2, SM
// is category 1. So EM: Jan 15 / 45 (60), peak 30 at 1/2; Feb 12 / 36 (48),
// peak 40 at 2/5; year 27 / 81 (108), peak 40 in month 2 day 2. FM: Jan 150,
// peak 100 at 1/1; Feb 200 at 2/6; year 350. SM: year 4.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <variant>

#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/messages.h"
#include "engine/report.h"
#include "platform/msgbox.h"
#include "test_util.h"

using namespace engine;
using engine::test::RunFixture;

namespace {

using Words = std::vector<Word>;

// Splits an unformatted file into records. Each is framed by its byte length before and after, so
// a record of 16 bytes gives 4 words and moves the position by 24. The records are appended to
// out, which is where callers find them, and an empty file adds none. The file has to be closed
// first so that its content is complete.
Words readRecords(const std::filesystem::path& p, std::vector<Words>& out) {
    const std::string b = engine::test::slurp(p);
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        std::uint32_t n;
        std::memcpy(&n, b.data() + at, 4);
        Words w(n / 4);
        std::memcpy(w.data(), b.data() + at + 4, n);
        out.push_back(w);
        at += 8 + n;
    }
    return {};
}

// An expected record word: INTEGER, REAL (compared to 6 digits) or text.
struct E {
    // The held type decides how expectRecord compares the word. The constructors are implicit so
    // that a brace list can mix kinds, but the literal matters: 9 is compared as an INTEGER and
    // 9.0 as a REAL.
    std::variant<std::int32_t, float, std::string> v;
    E(int i) : v(static_cast<std::int32_t>(i)) {}
    E(double r) : v(static_cast<float>(r)) {}
    E(const char* t) : v(std::string(t)) {}
};
using Exp = std::vector<E>;

// Text of n words as expected words.
void text(Exp& e, const std::string& s, int nwords) {
    // Text is cut into words of four characters, filled with blanks: "ELECTRICITY" in 4 words
    // gives "ELEC", "TRIC", "ITY " and a blank word. An empty string gives n blank words, and text
    // beyond n words is dropped.
    for (int k = 0; k < nwords; ++k) {
        std::string w = static_cast<std::size_t>(k) * 4 < s.size() ? s.substr(static_cast<std::size_t>(k) * 4, 4) : "";
        w.resize(4, ' ');
        e.emplace_back(w.c_str());
    }
}
void reals(Exp& e, std::initializer_list<double> v) {
    for (double x : v) e.emplace_back(x);
}
// Pass real = false for day, hour and month words. They hold INTEGERs and are compared exactly,
// whereas REAL zeros go through the tolerance.
void zeros(Exp& e, int n, bool real = true) {
    for (int k = 0; k < n; ++k) real ? e.emplace_back(0.0) : e.emplace_back(0);
}

void expectRecord(const Words& got, const Exp& want, const std::string& what) {
    // A wrong length ends this helper before the loop can index past the shorter record. It does
    // not end the calling test, which goes on to its next check.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < want.size(); ++k) {
        const auto& v = want[k].v;
        // The tolerance is relative for large values and has a floor of 1e-5 near zero: an
        // expected 468 may be off by 0.00468, an expected 0 by 0.00001.
        if (auto i = std::get_if<std::int32_t>(&v)) EXPECT_EQ(got[k].i(), *i) << what << " word " << k;
        else if (auto r = std::get_if<float>(&v)) EXPECT_NEAR(got[k].r(), *r, 1e-5 * std::max(1.0f, std::fabs(*r))) << what << " word " << k;
        else EXPECT_EQ(got[k].txt(), std::get<std::string>(v)) << what << " word " << k;
    }
}

// All of these are indices into rs.aa: the meter record, its node and its statistics blocks of
// types 3, 4 and 1. 0 means the block was not made.
struct Meter {
    std::int32_t rec = 0, node = 0, s3 = 0, s4 = 0, s1 = 0;
};

struct Fixture {
    RunFixture f;
    // This reference binds to a part of f, so f has to stay declared before it; members are
    // initialised in the order of their declaration.
    RunState& rs = f.rs;
    Meter em, fm, sm, wm;
    // These stay 0 when the fixture is built without blocks, and run() tests psfE to know whether
    // there are meter reports to announce.
    std::int32_t psfE = 0, psfF = 0, pse = 0;
    std::filesystem::path file;
    bool valued = false;

    // blocks: the meters' PS-E and PS-F reports and the PS-B and utility
    // summaries are ordered too; without, the site-energy summary alone.
    // tdv: a valuation file is in use; the electric and fuel meters get
    // type-11 blocks and valued reports.
    explicit Fixture(bool blocks = true, bool tdv = false, bool bepu = false) {
        file = f.dir / "R.srp";
        fortio::OpenOptions o;
        o.file = file.string();
        o.status = fortio::Status::Replace;
        o.form = fortio::Form::Unformatted;
        rs.io.open(rs.unitOf(files::kReport), o);
        // English label set (units switch 0): codes 1-4.
        auto label = [&](int u, const char* t) { rs.sim.unitt.setTxt(unitt::labelWord(false, u), 4, t); };
        // The meters refer to their units by these codes: 1 and 2 are the energy and demand units
        // of the electric meters, 3 and 4 those of the fuel meter. The reports turn the codes back
        // into text.
        label(1, "KWH");
        label(2, "KW");
        label(3, "THERM");
        label(4, "KBTU/HR");
        rs.sim.time.setI(time_::kMonth, 1);
        NEWRECORD(rs, 150);
        // The factor scales a meter's values in its own reports, and the divisor turns site energy
        // into source energy. They are simple numbers that differ between meters, so a mix-up
        // shows: EM has 0.5 for both, FM has 0.1 and 1.
        em = meter("EM1", 3, 0, 0.5f, 1, 2, 0.5f);
        fm = meter("FM1", 4, 1, 0.1f, 3, 4, 1.0f);
        sm = meter("SM1", 5, 0, 1.0f, 1, 2, 1.0f);
        wm = meter("WM1", 6, 0, 1.0f, 1, 2, 1.0f);
        // The summaries reach the meters through this chain, so the order of the links, EM, FM,
        // SM, WM, is the order of the lines the tests expect.
        rs.plt.ptrplt.setI(ptrplt::kFirstMeter, em.rec);
        link(em, fm);
        link(fm, sm);
        link(sm, wm);
        const std::int32_t eE = NEWENDUSE(rs, em.rec);
        rs.aa.setR(eE + 3, 0.25f);
        rs.aa.setR(eE + 5, 0.75f);
        const std::int32_t eF = NEWENDUSE(rs, fm.rec);
        rs.aa.setR(eF + 4, 1.0f);
        em.node = NEWNODE(rs, 1, 0, em.rec, 0, 11, 2, eE, 1.0f);
        fm.node = NEWNODE(rs, 1, 0, fm.rec, 0, 11, 2, eF, 1.0f);
        sm.node = NEWNODE(rs, 1, 0, sm.rec, 0, 11, 2, 1, 1.0f);
        wm.node = NEWNODE(rs, 1, 0, wm.rec, 0, 11, 2, 1, 1.0f);
        // The meter record must hold the index of its type-3 block, since the building summaries
        // start from the meter and not from the node.
        for (Meter* m : {&em, &fm, &sm, &wm}) {
            m->s3 = NEWSTAT3(rs, m->node);
            rs.aa.setI(m->rec + meter::kStat3, m->s3);
        }
        em.s4 = NEWSTAT4(rs, em.s3);
        fm.s4 = NEWSTAT4(rs, fm.s3);
        // This block watches the meter's hourly energy word and not the node, so hour() has to
        // fill both for EM. Its year sum feeds the extra line of the electric meter's PS-F report.
        em.s1 = NEWSTAT1(rs, em.rec, meter::kHourEnergy, 1, 1.0f);
        std::int32_t s11E = 0, s11F = 0;
        if (tdv) {
            rs.sim.files.setI(files::kTdv, 30);
            const std::int32_t plant = NEWRECORD(rs, 80);
            rs.plt.ptrplt.setI(ptrplt::kValuationRecord, plant);
            rs.aa.setR(plant + 54, 2.0f);  // category factors 1-3
            rs.aa.setR(plant + 55, 1.0f);
            rs.aa.setR(plant + 56, 4.0f);
            // Just EM and FM get type-11 blocks. The sale meter is left without one so that
            // ValuedReports can check its line of zeros.
            s11E = NEWSTAT11(rs, em.node);
            s11F = NEWSTAT11(rs, fm.node);
            rs.aa.setI(em.rec + meter::kStat11, s11E);
            rs.aa.setI(fm.rec + meter::kStat11, s11F);
        }
        valued = tdv;
        // Report blocks take their keys from this counter as they are made, so it has to be set
        // before the first NEWREPORT call. The order of the three calls below fixes keys 5, 6 and
        // 7, or 5 to 10 when valued reports take a key of their own.
        rs.sys.reprt1.setI(reprt1::kNextKey, 5);
        if (blocks) {
            psfE = NEWREPORT_PSF(rs, em.s3, em.s1, s11E);
            psfF = NEWREPORT_PSF(rs, fm.s3, 0, s11F);
            pse = NEWREPORT_PSE(rs, 3, em.s3, s11E);
            rs.sim.report.setI(report::kOrderPsB, 1);
            rs.sim.report.setI(report::kOrderBepu, 1);
        }
        rs.sim.report.setI(report::kOrderBeps, 1);
        if (bepu) rs.sim.report.setI(report::kOrderBepu, 1);
        // Not the physical factor but a small number that is easy to follow by hand: 108 electric
        // units become 324 heat units. The areas 100 and 50 make the per-area figures just as
        // easy, and 7 and 8 should reach the last two words of the summary unchanged.
        rs.sys.miscd.setR(miscd::kKwToBtu, 3.0f);
        rs.sys.beps.setR(beps::kFloorArea, 100.0f);
        rs.sys.beps.setR(beps::kConditionedArea, 50.0f);
        rs.sys.beps.setR(beps::kCopied1, 7.0f);
        rs.sys.beps.setR(beps::kCopied2, 8.0f);
    }
    // Makes one meter record. The type decides its treatment in the reports: 3 prints as
    // ELECTRICITY, 4 as a fuel and 5 as ELECTRIC-SALE, which is negated. Type 6 is the water
    // meter, whose 1000 in January must not appear in the energy tables.
    Meter meter(const char* name, int type, int fuel, float factor, int eu, int du, float divisor) {
        Meter m;
        m.rec = NEWRECORD(rs, 200);
        rs.aa.setTxt(m.rec, kNameWords, name);
        rs.aa.setI(m.rec + meter::kType, type);
        rs.aa.setI(m.rec + meter::kFuel, fuel);
        rs.aa.setR(m.rec + meter::kFactor, factor);
        rs.aa.setI(m.rec + meter::kEnergyUnit, eu);
        rs.aa.setI(m.rec + meter::kDemandUnit, du);
        rs.aa.setR(m.rec + meter::kSourceDivisor, divisor);
        rs.aa.setI(m.rec + meter::kListed, 1);
        return m;
    }
    void link(const Meter& a, const Meter& b) { rs.aa.setI(a.rec + meter::kNext, b.rec); }
    // Sets the clock, the weather and all four meters and then runs the hour step, so one call is
    // one complete hour. The multiplier is 2 in February and 1 otherwise for EM and stays 1 for
    // FM; it has an effect just on the type-11 blocks.
    void hour(int month, int day, int h, float db, float wb, float e, float fu, float s, float w) {
        rs.sim.time.setI(time_::kMonth, month);
        rs.sim.time.setI(time_::kDay, day);
        rs.sim.time.setI(time_::kScheduleHour, h);
        rs.sim.weath.setR(15, db);
        rs.sim.weath.setR(14, wb);
        rs.aa.setR(em.node + node::kSecondVar, e);
        rs.aa.setR(em.rec + meter::kHourEnergy, e);
        rs.aa.setR(em.rec + meter::kValuation, month == 2 ? 2.0f : 1.0f);
        rs.aa.setR(fm.rec + meter::kValuation, 1.0f);
        rs.aa.setR(fm.node + node::kSecondVar, fu);
        rs.aa.setR(sm.node + node::kSecondVar, s);
        rs.aa.setR(wm.node + node::kSecondVar, w);
        XFC_STATISTICS(rs, step::kHour);
    }
    // The month report has to sit between these two statistics steps. Month end completes the
    // type-4 and year values, the report reads the month areas, and month start then clears them
    // for the next month.
    void endMonth() {
        XFC_STATISTICS(rs, step::kMonthEnd);
        XFC_REPORTS(rs, step::kMonthReport);
        XFC_STATISTICS(rs, step::kMonthStart);
    }
    // The steps of a run as the plant reader and the HVAC driver give them.
    void run() {
        // The calls follow the life of a report: announcement, title, month lines, year lines,
        // end. Statistics set-up comes before the first hour, run end before the year report, and
        // year start after it, because year start clears the sums those lines print. Closing the
        // unit last completes the file that records() reads.
        for (int s : {50, 51}) XFC_REPORTS(rs, s);
        if (psfE) {  // each meter announces its own reports
            REPORT_PSF(rs, step::kAnnounce, psfE);
            REPORT_PSF(rs, step::kAnnounce, psfF);
            REPORT_PSE(rs, step::kAnnounce, pse);
        }
        XFC_REPORTS(rs, step::kAnnounce);
        XFC_REPORTS(rs, step::kTitles);
        XFC_STATISTICS(rs, step::kSetUp);
        XFC_REPORTS(rs, step::kAfterSetUp);
        hour(1, 1, 1, 20, 15, 10, 100, 4, 1000);
        hour(1, 1, 2, 22, 16, 30, 0, 0, 0);
        hour(1, 1, 3, 21, 15.5f, 20, 50, 0, 0);
        endMonth();
        hour(2, 2, 5, 30, 25, 40, 0, 0, 0);
        hour(2, 2, 6, 31, 26, 8, 200, 0, 0);
        endMonth();
        XFC_STATISTICS(rs, step::kRunEnd);
        XFC_REPORTS(rs, step::kYearReport);
        XFC_REPORTS(rs, step::kSecondYear);
        XFC_STATISTICS(rs, step::kYearStart);
        XFC_REPORTS(rs, step::kEndReports);
        rs.io.close(rs.unitOf(files::kReport));
    }
    std::vector<Words> records() {
        std::vector<Words> r;
        readRecords(file, r);
        return r;
    }
};

// (N, key, command, format or line code) of each record.
std::vector<std::array<std::int32_t, 4>> heads(const std::vector<Words>& recs) {
    // Short records are filled up with 0 so that all heads can be compared as sets of four. An end
    // record, for example, has three words and gives {2, key, 7, 0}.
    std::vector<std::array<std::int32_t, 4>> h;
    for (const auto& r : recs) h.push_back({r[0].i(), r.size() > 1 ? r[1].i() : 0, r.size() > 2 ? r[2].i() : 0,
                                            r.size() > 3 ? r[3].i() : 0});
    return h;
}

}  // namespace

TEST(FrameworkSummaries, RecordsOfATwoMonthRunInOrder) {
    Fixture x;
    x.run();
    EXPECT_EQ(x.rs.status(), 0);
    const auto recs = x.records();
    using H = std::array<std::int32_t, 4>;
    // Other tests pick records by their position in this list: 6 to 8 are the titles, 22 the PS-B
    // heading, 26 the first BEPS meter line and 32 the first BEPU one. A record added or moved
    // here shifts those numbers too. WM has no line anywhere, and PS-B lists EM and FM, the two
    // meters with type-4 blocks.
    const std::vector<H> want = {
        // announcements: PS-F keys 5, 6 and PS-E key 7 taken at set-up, then PS-B 8, BEPS 9, BEPU 10
        {4, 5, 4, 68}, {4, 6, 4, 68}, {4, 7, 4, 67}, {4, 8, 4, 21}, {4, 9, 4, 34}, {4, 10, 4, 69},
        // titles
        {22, 7, 6, 0}, {22, 5, 6, 0}, {22, 6, 6, 0},
        // January: headings before the first month lines
        {4, 7, 1, 1}, {81, 7, 1, 2}, {4, 5, 1, 1}, {85, 5, 1, 2}, {4, 6, 1, 1}, {85, 6, 1, 2},
        // February
        {81, 7, 1, 2}, {85, 5, 1, 2}, {85, 6, 1, 2},
        // the year: PS-E, PS-F (with the type-1 line of the electric meter), PS-B, BEPS, BEPU
        {80, 7, 1, 3}, {84, 5, 1, 3}, {5, 5, 1, 5}, {84, 6, 1, 3},
        {16, 8, 1, 1}, {69, 8, 1, 2}, {69, 8, 1, 2},
        {4, 9, 1, 1}, {22, 9, 1, 2}, {22, 9, 1, 2}, {22, 9, 1, 2}, {17, 9, 1, 3}, {12, 9, 1, 4},
        {4, 10, 1, 1}, {24, 10, 1, 2}, {24, 10, 1, 2}, {24, 10, 1, 2}, {4, 10, 1, 5}, {16, 10, 1, 3},
        {16, 10, 1, 3}, {6, 10, 1, 4},
        // ends
        {2, 7, 7, 0}, {2, 5, 7, 0}, {2, 6, 7, 0}, {2, 8, 7, 0}, {2, 9, 7, 0}, {2, 10, 7, 0}};
    auto got = heads(recs);
    // Titles carry text in the fourth word, so it is cleared before the comparison; the titles'
    // text is checked in MeterEndUseSummaryLines.
    for (auto& g : got)
        if (g[0] <= 2 || g[2] == 6) g[3] = 0;  // ends and titles have no code word
    EXPECT_EQ(got, want);
    for (const auto& r : recs) EXPECT_EQ(static_cast<std::size_t>(r[0].i()) + 1, r.size()) << "N counts the words after it";
}

TEST(FrameworkSummaries, SiteEnergySummary) {
    Fixture x;
    x.run();
    const auto recs = x.records();
    // Electricity x 3 (the heat units per electric unit); the sale negated.
    Exp em{22, 9, 1, 2, 18};
    text(em, "EM1", 1);
    text(em, "ELECTRICITY", 4);
    // Year values of the type-3 block times 3: category 1 is 27 x 3 = 81, category 3 is 81 x 3 =
    // 243, total 324. The 18 values of the line are one word of name, four of type text, twelve
    // categories and the total.
    reals(em, {81, 0, 243});
    zeros(em, 9);
    reals(em, {324});
    expectRecord(recs[26], em, "electric line");
    Exp fm{22, 9, 1, 2, 18};
    text(fm, "FM1", 1);
    text(fm, "NATURAL-GAS", 4);
    reals(fm, {0, 350});
    zeros(fm, 10);
    reals(fm, {350});
    expectRecord(recs[27], fm, "fuel line");
    Exp sm{22, 9, 1, 2, 18};
    text(sm, "SM1", 1);
    text(sm, "ELECTRIC-SALE", 4);
    // SM recorded +4 for the year. The summary negates a sale, so it enters as -4 x 3 = -12 and
    // lowers both its column and the total.
    reals(sm, {-12});
    zeros(sm, 11);
    reals(sm, {-12});
    expectRecord(recs[28], sm, "sale line");
    Exp tot{17, 9, 1, 3, 13};
    // Category 1 is 81 - 12 = 69, category 2 is the fuel's 350 and category 3 is 243, together
    // 662. The fuel is not multiplied by 3.
    reals(tot, {69, 350, 243});
    zeros(tot, 9);
    reals(tot, {662});
    expectRecord(recs[29], tot, "column totals: the sale reduces them");
    // S = 324 / 0.5 + 350 / 1 - 12 / 1 = 986; per area 100 (floor) and 50 (conditioned).
    Exp sum{12, 9, 1, 4, 8};
    // Site energy 662 and source energy 986 are each followed by their values per area: 662 / 100
    // = 6.62 and 662 / 50 = 13.24, then 9.86 and 19.72.
    reals(sum, {662, 6.62, 13.24, 986, 9.86, 19.72, 7, 8});
    expectRecord(recs[30], sum, "summary line");
}

TEST(FrameworkSummaries, UtilityUnitsSummary) {
    Fixture x;
    x.run();
    const auto recs = x.records();
    Exp em{24, 10, 1, 2, 20};
    text(em, "EM1", 1);
    text(em, "ELECTRICITY", 4);
    text(em, "KWH", 2);
    // Unlike the site-energy summary this one keeps each utility in its own unit: no factor 3, and
    // EM's meter factor of 0.5 is not applied either. The fuel line does take its factor, 350 x
    // 0.1 = 35.
    reals(em, {27, 0, 81});
    zeros(em, 9);
    reals(em, {108});
    expectRecord(recs[32], em, "electric line, values as they are");
    Exp fm{24, 10, 1, 2, 20};
    text(fm, "FM1", 1);
    text(fm, "NATURAL-GAS", 4);
    text(fm, "THERM", 2);
    reals(fm, {0, 35});
    zeros(fm, 10);
    reals(fm, {35});
    expectRecord(recs[33], fm, "fuel line x 0.1");
    Exp sm{24, 10, 1, 2, 20};
    text(sm, "SM1", 1);
    text(sm, "ELECTRIC-SALE", 4);
    text(sm, "KWH", 2);
    reals(sm, {-4});
    zeros(sm, 11);
    reals(sm, {-4});
    expectRecord(recs[34], sm, "sale line negated");
    Exp u1{16, 10, 1, 3, 12};
    text(u1, "ELECTRICITY", 3);
    // The line nets the sale against the use, 108 - 4 = 104, and then gives it per floor area, 104
    // / 100 = 1.04, and per conditioned area, 104 / 50 = 2.08, each followed by its unit.
    reals(u1, {104});
    text(u1, "KWH", 2);
    reals(u1, {1.04});
    text(u1, "KWH", 2);
    reals(u1, {2.08});
    text(u1, "KWH", 2);
    expectRecord(recs[36], u1, "electricity: 108 - 4");
    Exp u2{16, 10, 1, 3, 12};
    text(u2, "NATURAL-GAS", 3);
    reals(u2, {35});
    text(u2, "THERM", 2);
    reals(u2, {0.35});
    text(u2, "THERM", 2);
    reals(u2, {0.7});
    text(u2, "THERM", 2);
    expectRecord(recs[37], u2, "natural gas; no line for the fuels of sum 0");
    expectRecord(recs[38], Exp{6, 10, 1, 4, 2, 7.0, 8.0}, "last line");
}

TEST(FrameworkSummaries, MonthlyMeterProfile) {
    Fixture x;
    x.run();
    const auto recs = x.records();
    Exp head{16, 8, 1, 1, 12};
    text(head, "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC ", 12);
    expectRecord(recs[22], head, "month names");
    Exp em{69, 8, 1, 2, 65};
    text(em, "EM1", 1);
    text(em, "ELECTRICITY", 4);
    text(em, "", 3);
    text(em, "KWH", 3);
    // Month sums 60 and 48 times 0.5 and their total 54. The peaks below are 30 and 40 times 0.5,
    // and the word after the twelve months is the largest of them, 20, not their sum.
    reals(em, {30, 24});
    zeros(em, 10);
    reals(em, {54});
    text(em, "KW", 2);
    reals(em, {15, 20});
    zeros(em, 10);
    reals(em, {20});
    // A pair of day and hour for each month: January's peak on day 1 at hour 2, February's on day
    // 2 at hour 5. Ten empty months follow, and the last pair is month and day of the year's peak.
    for (int v : {1, 2, 2, 5}) em.emplace_back(v);
    zeros(em, 20, false);
    for (int v : {2, 2}) em.emplace_back(v);
    expectRecord(recs[23], em, "electric meter x 0.5");
    Exp fm{69, 8, 1, 2, 65};
    text(fm, "FM1", 1);
    text(fm, "NATURAL-GAS", 4);
    text(fm, "", 3);
    text(fm, "THERM", 3);
    // 150 x 0.1 = 15 and 200 x 0.1 = 20. January's peak is 100 in the first hour, hence 10 and the
    // pair 1, 1 below.
    reals(fm, {15, 20});
    zeros(fm, 10);
    reals(fm, {35});
    text(fm, "KBTU/HR", 2);
    reals(fm, {10, 20});
    zeros(fm, 10);
    reals(fm, {20});
    for (int v : {1, 1, 2, 6}) fm.emplace_back(v);
    zeros(fm, 20, false);
    for (int v : {2, 2}) fm.emplace_back(v);
    expectRecord(recs[24], fm, "fuel meter x 0.1");
}

TEST(FrameworkSummaries, MeterEndUseSummaryLines) {
    Fixture x;
    x.run();
    const auto recs = x.records();
    // PS-E has the higher key, 7, yet its title stands first, at position 6; the two PS-F titles
    // follow it.
    Exp t{22, 5, 6};
    text(t, "PS-F Energy End-Use Summary for", 9);
    text(t, "EM1", 8);
    text(t, "", 3);
    expectRecord(recs[7], t, "PS-F title");
    Exp te{22, 7, 6};
    text(te, "PS-E Energy End-Use Summary for all ", 9);
    text(te, "Electric Meters", 8);
    text(te, "", 3);
    expectRecord(recs[6], te, "PS-E title");
    // PS-F of EM, January, x 0.5; percentages 100 / 30 of the split.
    Exp jan{85, 5, 1, 2, 81};
    text(jan, "JAN", 1);
    text(jan, "KWH", 2);
    reals(jan, {7.5, 0, 22.5});
    zeros(jan, 9);
    reals(jan, {30});
    text(jan, "KW", 2);
    reals(jan, {3.75, 0, 11.25});
    zeros(jan, 9);
    reals(jan, {15});
    // Day and hour of each category's own peak, then the total's pair at the end. Category 2 was
    // not used, so its pair is 0, 0, followed by nine more empty categories.
    for (int v : {1, 2, 0, 0, 1, 2}) jan.emplace_back(v);
    zeros(jan, 18, false);
    for (int v : {1, 2}) jan.emplace_back(v);
    // This block of twelve is the split at the hour of the total's peak, and the percentages after
    // it are taken from it: 3.75 / 15 = 25 and 11.25 / 15 = 75.
    reals(jan, {3.75, 0, 11.25});
    zeros(jan, 9);
    reals(jan, {25, 0, 75});
    zeros(jan, 9);
    expectRecord(recs[12], jan, "PS-F January");
    Exp yr{84, 5, 1, 3, 80};
    text(yr, "KWH", 2);
    reals(yr, {13.5, 0, 40.5});
    zeros(yr, 9);
    reals(yr, {54});
    text(yr, "KW", 2);
    reals(yr, {5, 0, 15});
    zeros(yr, 9);
    reals(yr, {20});
    // In the year line the pairs are month and day, so 2, 2 means February 2 and not day 2 at hour
    // 2. The line has no month name, which makes it one word shorter than a month line.
    for (int v : {2, 2, 0, 0, 2, 2}) yr.emplace_back(v);
    zeros(yr, 18, false);
    for (int v : {2, 2}) yr.emplace_back(v);
    reals(yr, {5, 0, 15});
    zeros(yr, 9);
    reals(yr, {25, 0, 75});
    zeros(yr, 9);
    expectRecord(recs[19], yr, "PS-F year");
    expectRecord(recs[20], Exp{5, 5, 1, 5, 1, 54.0}, "year sum of the hourly energy x 0.5");
    // PS-E January: the type-3 month area as it stands.
    Exp pe{81, 7, 1, 2, 77};
    text(pe, "JAN", 1);
    // PS-E covers several meters and prints no units, so the 4 unit words are missing and the
    // meter factor is not applied: 15 and 45 here against 7.5 and 22.5 in PS-F.
    reals(pe, {15, 0, 45});
    zeros(pe, 9);
    reals(pe, {60, 7.5, 0, 22.5});
    zeros(pe, 9);
    reals(pe, {30});
    for (int v : {1, 2, 0, 0, 1, 2}) pe.emplace_back(v);
    zeros(pe, 18, false);
    for (int v : {1, 2}) pe.emplace_back(v);
    reals(pe, {7.5, 0, 22.5});
    zeros(pe, 9);
    reals(pe, {25, 0, 75});
    zeros(pe, 9);
    expectRecord(recs[10], pe, "PS-E January");
}

// With no report ordered and no report block made, the steps must not even write a heading. An
// empty record would still take 8 bytes of framing, so a file size of 0 proves that nothing at all
// was written.
TEST(FrameworkSummaries, NothingOrderedWritesNothing) {
    RunFixture f;
    const auto file = f.dir / "R.srp";
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    f.rs.io.open(f.rs.unitOf(files::kReport), o);
    for (int s : {52, 53, 55, 57, 58, 59}) XFC_REPORTS(f.rs, s);
    f.rs.io.close(f.rs.unitOf(files::kReport));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

// One type-2 block, no type-5 block: K = 5 (text, sum, peak, two time words).
TEST(FrameworkSummaries, LoadsAndEnergyUsageLines) {
    RunFixture f;
    RunState& rs = f.rs;
    const auto file = f.dir / "R.srp";
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    rs.io.open(rs.unitOf(files::kReport), o);
    NEWRECORD(rs, 150);
    const std::int32_t c = NEWRECORD(rs, 40);
    rs.aa.setTxt(c, kNameWords, "PUMP-1");
    const std::int32_t v = NEWRECORD(rs, 1);
    const std::int32_t s2 = NEWSTAT2(rs, v, 0, 0, 1.0f);
    const std::int32_t s2b = NEWSTAT2(rs, v, 0, 0, 2.0f);
    rs.sys.reprt1.setI(reprt1::kNextKey, 3);
    // The list is read up to its first 0, so s2b behind the gap is ignored and the report has one
    // type-2 block. The key comes from the counter set just above.
    const std::int32_t h = NEWREPORT_H(rs, c, 61, 1, 2, 3, {s2, 0, s2b, 0}, {0, 0, 0}, 0, 0, 0);
    EXPECT_EQ(rs.aa.i(h + rph::kNumStat2), 1) << "blocks up to the first 0";
    EXPECT_EQ(rs.aa.i(h + rph::kKey), 3);
    rs.sim.time.setI(time_::kMonth, 4);
    rs.sim.time.setI(time_::kDay, 9);
    rs.sim.time.setI(time_::kScheduleHour, 13);
    rs.aa.setR(v, 6.5f);
    XFC_STATISTICS(rs, step::kHour);
    // Announcing is done for the single block here, as its component would do it; the driver step
    // kTitles and the later ones then find the block by themselves.
    REPORT_H(rs, step::kAnnounce, h);
    XFC_REPORTS(rs, step::kTitles);
    XFC_STATISTICS(rs, step::kMonthEnd);
    XFC_REPORTS(rs, step::kMonthReport);
    XFC_REPORTS(rs, step::kYearReport);
    XFC_REPORTS(rs, step::kSecondYear);
    XFC_REPORTS(rs, step::kEndReports);
    rs.io.close(rs.unitOf(files::kReport));
    std::vector<Words> recs;
    readRecords(file, recs);
    ASSERT_EQ(recs.size(), 6u) << "no second year line without its key";
    expectRecord(recs[0], Exp{4, 3, 4, 61, 1}, "announcement");
    Exp t{22, 3, 6};
    text(t, "PS-H Loads and Energy Usage for ", 9);
    text(t, "PUMP-1", 8);
    text(t, "", 3);
    expectRecord(recs[1], t, "title");
    expectRecord(recs[2], Exp{4, 3, 1, 1, 0}, "heading");
    expectRecord(recs[3], Exp{9, 3, 1, 2, 5, "APR ", 6.5, 6.5, 9, 13}, "month line");
    // With one hour in the run the month and year values agree, so just the time words differ: day
    // 9 and hour 13 in the month line, month 4 and day 9 in the year line.
    expectRecord(recs[4], Exp{9, 3, 1, 3, 5, "YR  ", 6.5, 6.5, 4, 9}, "year line: month and day of the peak");
    expectRecord(recs[5], Exp{2, 3, 7}, "end");
}

TEST(FrameworkSummaries, LimitLineAndValuedRatio) {
    RunFixture f;
    RunState& rs = f.rs;
    const auto file = f.dir / "R.srp";
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    rs.io.open(rs.unitOf(files::kReport), o);
    const std::int32_t v = NEWRECORD(rs, 2);
    // v + 1 is left at 0, so the difference is simply the 5 stored in v, beyond the limit of 1.5.
    const std::int32_t b = NEWSTAT10(rs, v, v, v + 1, 1.5f, 0, 1);
    rs.sim.time.setI(time_::kMonth, 8);
    rs.sim.time.setI(time_::kDay, 20);
    rs.sim.time.setI(time_::kScheduleHour, 16);
    rs.sim.weath.setR(15, 95.0f);
    rs.sim.weath.setR(14, 75.0f);
    rs.aa.setR(v, 5.0f);
    XFC_STATISTICS(rs, step::kHour);
    XFC_STATISTICS(rs, step::kMonthEnd);
    REPORT_S10(rs, b, 7, 12);
    rs.io.close(rs.unitOf(files::kReport));
    std::vector<Words> recs;
    readRecords(file, recs);
    ASSERT_EQ(recs.size(), 1u);
    // The first 12 is the number of words that follow, the second the key passed to REPORT_S10,
    // and 7 the line code. The eight values are limit, hours, largest excess, month, day, hour and
    // the two weather words of that hour.
    expectRecord(recs[0], Exp{12, 12, 1, 7, 8, 1.5, 1, 5.0, 8, 20, 16, 95.0, 75.0}, "limit line");
    EXPECT_EQ(ratioDivisor(0.0f), 0.0001f) << "a valued sum over 0 energy reads x 10,000";
    EXPECT_EQ(ratioDivisor(0.00005f), 0.0001f);
    EXPECT_EQ(ratioDivisor(250.0f), 250.0f);
    EXPECT_EQ(ratioDivisor(-40.0f), -40.0f) << "a sale meter's negative energy divides as it is";
}

TEST(FrameworkSummaries, ReportBlockChecks) {
    RunFixture f;
    // Catches the message box that the wrong block raises, so the test can read its text instead
    // of waiting for a click. It has to exist before the first failing call.
    platform::ScopedMessageBoxCapture cap;
    RunState& rs = f.rs;
    NEWRECORD(rs, 150);
    // A type-2 block is passed where PS-F needs a type-3 one. The listing message below quotes the
    // block's index and its "$s2 " tag, so the expected line is built from s2.
    const std::int32_t s2 = NEWSTAT2(rs, 5, 0, 0, 1.0f);
    const std::int32_t b = NEWREPORT_PSF(rs, s2, 0, 0);
    EXPECT_GT(b, 0) << "the block is still returned";
    EXPECT_EQ(rs.status(), 1);
    ASSERT_EQ(cap.requests().size(), 1u);
    EXPECT_EQ(cap.requests()[0].text, "Error setting up Report PS-F -\n\r\n\rContact Kelvo Support");
    // An empty list leaves all block entries 0, which the report sees as having no statistics
    // blocks. This second error adds the last lines of the listing.
    NEWREPORT_I(rs, 5, 142, 1, 2, 3, {});
    auto l = f.listing();
    ASSERT_EQ(l.size(), 12u);
    const std::string in(14, ' ');
    EXPECT_EQ(l[6], in + "PROGRAMMER ERROR:  Type F report block was");
    EXPECT_EQ(l[7], in + "passed a pointer to a statistics block of the wrong");
    char buf[80];
    std::snprintf(buf, sizeof buf, " type.  VarPtr:%7d Ident: $s2 ", s2);
    EXPECT_EQ(l[8], in + buf);
    EXPECT_EQ(l[10], in + "PROGRAMMER ERROR:  Type I report block has");
    EXPECT_EQ(l[11], in + "no statistics blocks.");
}

// The site-energy summary printed by the report generator with a layout of
// format code 34 written for this test (the report library's own layouts are
// its data); the expected page is written by hand from that layout and the
// hand values of the meters above.
namespace {

// Builds one format entry: its length, then line count, first value, values per repetition, number
// of codes, the codes and the format text in words of four characters. The length does not count
// itself: "(1X)" without codes has 4 + 1 = 5 words behind a leading 5, so it takes 6 words in the
// stream.
Words libFormat(int lines, int first, int perRep, const std::vector<std::int32_t>& codes, const std::string& text) {
    Words body{Word::fromI(lines), Word::fromI(first), Word::fromI(perRep), Word::fromI(static_cast<std::int32_t>(codes.size()))};
    for (auto c : codes) body.push_back(Word::fromI(c));
    for (std::size_t k = 0; k < text.size(); k += 4) body.push_back(Word::fromTxt(text.substr(k, 4)));
    Words f{Word::fromI(static_cast<std::int32_t>(body.size()))};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// The counterpart of readRecords: the byte length goes before and after the words. An empty record
// becomes two zero lengths, 8 bytes in all.
void writeFramed(const std::filesystem::path& p, const std::vector<Words>& recs) {
    std::string bytes;
    for (const auto& r : recs) {
        const std::uint32_t n = static_cast<std::uint32_t>(r.size() * 4);
        bytes.append(reinterpret_cast<const char*>(&n), 4);
        bytes.append(reinterpret_cast<const char*>(r.data()), r.size() * 4);
        bytes.append(reinterpret_cast<const char*>(&n), 4);
    }
    std::ofstream(p, std::ios::binary) << bytes;
}

// Fills with blanks up to n characters and would also cut longer text, as the fixed fields of the
// page heading need.
std::string padTo(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

}  // namespace

TEST(FrameworkSummaries, BuildingSummariesPrintTheirPages) {
    // Without the meter reports but with the utility summary ordered, the file holds the records
    // of two reports, so two pages can be compared as a whole.
    Fixture x(false, false, true);
    RunState& rs = x.rs;
    // The report file's header record, then the summary's records.
    Words header{Word::fromI(0), Word::fromI(2)};
    auto addText = [&](const std::string& t, int n) {
        for (int k = 0; k < n; ++k) header.push_back(Word::fromTxt(static_cast<std::size_t>(4 * k) < t.size() ? t.substr(4 * k, 4) : ""));
    };
    addText("Wed Dec 16 18:00:00 2026    ", 7);
    header.push_back(Word::fromI(7));
    addText("2.2-R47b", 2);
    addText("", 50);
    header.push_back(Word::fromI(1));
    for (int k = 0; k < 90; ++k) header.push_back(Word::fromI(0));
    addText("CHICAGO IL", 5);
    // The header has a fixed length: 2 + 7 + 1 + 2 + 50 + 1 + 90 + 5 = 158 words. It must be
    // written before run(), because the generator expects it in front of the summary's records.
    ASSERT_EQ(header.size(), 158u);
    rs.io.writeRecord(rs.unitOf(files::kReport), header);
    x.run();
    ASSERT_EQ(rs.status(), 0);

    // The position in this list is the line code of the record it prints: format 2 is the meter
    // line and takes 18 values, format 3 the totals with 13, format 4 the summary with 8. The
    // counts must match the value counts in the records.
    const std::vector<Words> formats = {
        libFormat(2, 1, 0, {}, "(/1X,'METER',16X,'CATEGORIES 1-12 AND TOTAL')"),
        libFormat(1, 1, 18, std::vector<std::int32_t>(18, 1000), "(1X,A4,1X,4A4,13F8.0)"),
        libFormat(1, 1, 13, std::vector<std::int32_t>(13, 1000), "(1X,'TOTAL',16X,13F8.0)"),
        libFormat(3, 1, 8, std::vector<std::int32_t>(8, 1000),
                  "(/1X,'SITE',F10.0,2F10.2,'  SOURCE',F10.0,2F10.2/1X,'COPIED',2F10.2)"),
        libFormat(1, 1, 0, {}, "(1X)")};
    Words def;
    const std::string title = "BEPS Building Energy Performance";
    for (int k = 0; k < 20; ++k) def.push_back(Word::fromTxt(static_cast<std::size_t>(4 * k) < title.size() ? title.substr(4 * k, 4) : ""));
    def.push_back(Word::fromI(static_cast<std::int32_t>(formats.size())));
    def.push_back(Word::fromI(22));
    for (const auto& f : formats) def.insert(def.end(), f.begin(), f.end());
    // The utility-units summary, format code 69.
    const std::vector<Words> uformats = {
        libFormat(2, 1, 0, {}, "(/1X,'UTILITY',14X,'CATEGORIES 1-12 AND TOTAL')"),
        libFormat(1, 1, 20, std::vector<std::int32_t>(20, 1000), "(1X,A4,1X,4A4,1X,2A4,13F8.1)"),
        libFormat(1, 1, 12, std::vector<std::int32_t>(12, 1000), "(1X,3A4,F10.1,1X,2A4,F10.3,1X,2A4,F10.3,1X,2A4)"),
        libFormat(1, 1, 2, std::vector<std::int32_t>(2, 1000), "(1X,'COPIED',2F10.2)"),
        libFormat(1, 1, 0, {}, "(1X,'TOTALS')")};
    Words udef;
    const std::string utitle = "BEPU Building Utility Performance";
    for (int k = 0; k < 20; ++k) udef.push_back(Word::fromTxt(static_cast<std::size_t>(4 * k) < utitle.size() ? utitle.substr(4 * k, 4) : ""));
    udef.push_back(Word::fromI(static_cast<std::int32_t>(uformats.size())));
    udef.push_back(Word::fromI(22));
    for (const auto& f : uformats) udef.insert(udef.end(), f.begin(), f.end());
    // The library starts with four short records, followed by the index and then the stream of
    // definitions.
    std::vector<Words> lib = {{Word::fromI(0), Word::fromI(0), Word::fromI(0)}, {}, {}, {}};
    Words index{Word::fromI(69)};
    // Positions count words over blocks of 1500, with the index filling words 1 to 1500. The
    // stream therefore starts at 1501, and the second definition right behind the first.
    const std::int32_t ufirst = 1501 + static_cast<std::int32_t>(def.size());
    // Each format code has a pair of words, position and length. Code 69 points to the utility
    // summary; all the others, code 34 among them, point to the site-energy definition.
    for (int k = 1; k <= 69; ++k) {
        index.push_back(Word::fromI(k == 69 ? ufirst : 1501));
        index.push_back(Word::fromI(static_cast<std::int32_t>(k == 69 ? udef.size() : def.size())));
    }
    index.resize(1500, Word::fromI(0));
    lib.push_back(index);
    Words stream = def;
    stream.insert(stream.end(), udef.begin(), udef.end());
    // Index and stream are both filled up to full blocks of 1500 words. The resize would also cut,
    // so the two definitions together have to fit into one block.
    stream.resize(1500, Word::fromI(0));
    lib.push_back(stream);
    const auto libFile = x.f.dir / "HDRFIL.BIN";
    writeFramed(libFile, lib);
    fortio::OpenOptions o;
    o.form = fortio::Form::Unformatted;
    o.status = fortio::Status::Old;
    o.file = libFile.string();
    rs.io.open(rs.unitOf(files::kReportLibrary), o);
    o.file = x.file.string();
    // run() closed the report file, so it is opened again, now with status Old, for the generator
    // to read from the beginning.
    rs.io.open(rs.unitOf(files::kReport), o);
    rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    RPTGEN(rs);
    EXPECT_EQ(rs.status(), 0);

    const std::string zero = "      0.";
    // Repeats a field for a run of empty categories. Each copy of zero is 8 characters wide, as
    // F8.0 prints it, so the number of repeats keeps the columns in line.
    auto times = [](const std::string& s, int n) {
        std::string t;
        for (int k = 0; k < n; ++k) t += s;
        return t;
    };
    const std::vector<std::string> want = {
        "1" + std::string(80, ' ') + " Kelvo-2.2-R47b  Wed Dec 16 18:00:00 2026    RUN  7",
        " " + std::string(120, ' '),
        " REPORT- " + padTo(title, 80) + "    WEATHER FILE- " + padTo("CHICAGO IL", 20),
        " " + std::string(129, '-'),
        "",
        " METER                CATEGORIES 1-12 AND TOTAL",
        " EM1  ELECTRICITY          81." + zero + "    243." + times(zero, 9) + "    324.",
        " FM1  NATURAL-GAS     " + zero + "    350." + times(zero, 10) + "    350.",
        " SM1  ELECTRIC-SALE       -12." + times(zero, 11) + "    -12.",
        " TOTAL                     69.    350.    243." + times(zero, 9) + "    662.",
        "",
        " SITE      662.      6.62     13.24  SOURCE      986.      9.86     19.72",
        " COPIED      7.00      8.00",
        // the utility-units summary on its own page
        "1" + std::string(80, ' ') + " Kelvo-2.2-R47b  Wed Dec 16 18:00:00 2026    RUN  7",
        " " + std::string(120, ' '),
        " REPORT- " + padTo(utitle, 80) + "    WEATHER FILE- " + padTo("CHICAGO IL", 20),
        " " + std::string(129, '-'),
        "",
        " UTILITY              CATEGORIES 1-12 AND TOTAL",
        " EM1  ELECTRICITY      KWH         27.0     0.0    81.0" + times("     0.0", 9) + "   108.0",
        " FM1  NATURAL-GAS      THERM        0.0    35.0" + times("     0.0", 10) + "    35.0",
        " SM1  ELECTRIC-SALE    KWH         -4.0" + times("     0.0", 11) + "    -4.0",
        " TOTALS",
        " ELECTRICITY      104.0 KWH          1.040 KWH          2.080 KWH     ",
        " NATURAL-GAS       35.0 THERM        0.350 THERM        0.700 THERM   ",
        " COPIED      7.00      8.00"};
    // The whole listing is compared, so an extra page, a missing blank line or an error message
    // would also fail. The "1" in the first column starts a new page and appears once for each
    // summary.
    EXPECT_EQ(x.f.listing(), want);
}

// Text carried in REAL words (names in report values) prints under A.
TEST(FrameworkSummaries, RealWordsPrintAsTextUnderA) {
    const float w = Word::fromTxt("EM1 ").r();
    // The float carries the four characters as its bits and must reach the formatter unchanged. A2
    // keeps the two leftmost characters, A6 sets the four at the right behind two blanks, and A
    // without a width prints all four.
    EXPECT_EQ(fortio::formatLine("(A4,'|',A2,'|',A6,'|',A)", {w, w, w, w}), "EM1 |EM|  EM1 |EM1 ");
}

// The first record with this key, command 1 and line code (the n-th such).
const Words& findLine(const std::vector<Words>& recs, std::int32_t key, std::int32_t code, int nth = 1) {
    // A static empty record lets the function return a reference even when nothing matches;
    // callers then fail on the size. The result otherwise points into recs, so recs has to outlive
    // it. The count nth goes down just for records that pass all the other tests, since it stands
    // last in the condition.
    static const Words none;
    for (const auto& r : recs)
        if (r.size() > 3 && r[1].i() == key && r[2].i() == 1 && r[3].i() == code && --nth == 0) return r;
    return none;
}

// With a valuation file: EM's valued energy is its energy x the hour's
// multiplier (1 in January, 2 in February) x the category factors 2 (cat 1)
// and 4 (cat 3): January 30 / 180 (210, peak 105 at 1/2), February 48 / 288
// (336, peak 280 at 2/5), year 78 / 468 (546). FM's factor for category 2 is
// 1: year 350. V = 69 x 2 + 350 x 1 + 243 x 4 = 1460.
TEST(FrameworkSummaries, ValuedReports) {
    Fixture x(true, true);
    x.run();
    EXPECT_EQ(x.rs.status(), 0);
    const auto recs = x.records();
    using H = std::array<std::int32_t, 4>;
    // Each valued report takes the key right after its plain one: EM's PS-F has 5 and 6, FM's 7
    // and 8, PS-E 9 and 10, the site-energy summary 12 and 13. This is why the utility summary
    // moves to key 14.
    const std::vector<H> ann = {{4, 5, 4, 68}, {4, 6, 4, 96}, {4, 7, 4, 68}, {4, 8, 4, 97}, {4, 9, 4, 67},
                                {4, 10, 4, 98}, {4, 11, 4, 21}, {4, 12, 4, 34}, {4, 13, 4, 95}, {4, 14, 4, 69}};
    ASSERT_GE(recs.size(), ann.size());
    for (std::size_t k = 0; k < ann.size(); ++k)
        EXPECT_EQ((H{recs[k][0].i(), recs[k][1].i(), recs[k][2].i(), recs[k][3].i()}), ann[k]) << k;
    Exp vt{22, 6, 6};
    text(vt, "TDV3 TDV Energy End-Use Summary for", 9);
    text(vt, "EM1", 8);
    text(vt, "", 3);
    // Without this flag the loop would pass even if no record had the title's key and size.
    bool found = false;
    for (const auto& r : recs)
        if (r.size() == 23 && r[1].i() == 6 && r[2].i() == 6) {
            expectRecord(r, vt, "valued PS-F title");
            found = true;
        }
    EXPECT_TRUE(found);

    Exp em{22, 13, 1, 2, 18};
    text(em, "EM1", 1);
    text(em, "ELECTRICITY", 4);
    // Category 1 is 15 x 1 x 2 + 12 x 2 x 2 = 30 + 48 = 78, category 3 is 45 x 1 x 4 + 36 x 2 x 4
    // = 180 + 288 = 468. The electric factor 3 plays no part here.
    reals(em, {78, 0, 468});
    zeros(em, 9);
    reals(em, {546});
    expectRecord(findLine(recs, 13, 2, 1), em, "valued electric line");
    Exp fm{22, 13, 1, 2, 18};
    text(fm, "FM1", 1);
    text(fm, "FUEL", 4);
    reals(fm, {0, 350});
    zeros(fm, 10);
    reals(fm, {350});
    expectRecord(findLine(recs, 13, 2, 2), fm, "valued fuel line under the meter-type name");
    Exp sm{22, 13, 1, 2, 18};
    text(sm, "SM1", 1);
    text(sm, "ELECTRIC-SALE", 4);
    zeros(sm, 13);
    expectRecord(findLine(recs, 13, 2, 3), sm, "sale meter without a type-11 block");
    Exp vt3{17, 13, 1, 3, 13};
    reals(vt3, {78, 350, 468});
    zeros(vt3, 9);
    reals(vt3, {896});
    expectRecord(findLine(recs, 13, 3), vt3, "valued totals");
    Exp v4{12, 13, 1, 4, 8};
    // The first three values rest on 1460, which is computed from the plain site totals and so
    // includes the sale. The next three rest on 896, the sum of the type-11 blocks: 78 + 350 +
    // 468, which does not.
    reals(v4, {1460, 14.6, 29.2, 896, 8.96, 17.92, 7, 8});
    expectRecord(findLine(recs, 13, 4), v4, "valued summary line");

    // Valued PS-F of EM, January: ratios 30 / 15, 0 / 0.0001, 180 / 45, 210 / 60;
    // multipliers max 1, min 1, average 3 / 3.
    Exp jan{73, 6, 1, 2, 69};
    text(jan, "JAN", 1);
    reals(jan, {30, 0, 180});
    zeros(jan, 9);
    reals(jan, {210, 15, 0, 90});
    zeros(jan, 9);
    reals(jan, {105});
    for (int v : {1, 2, 0, 0, 1, 2}) jan.emplace_back(v);
    zeros(jan, 18, false);
    for (int v : {1, 2}) jan.emplace_back(v);
    // Ratios of valued to plain energy: 30 / 15 = 2 and 180 / 45 = 4, which are the category
    // factors while the multiplier is 1. An unused category gives 0 through the small divisor
    // instead of dividing by 0. The total's ratio is 210 / 60 = 3.5.
    reals(jan, {2, 0, 4});
    zeros(jan, 9);
    reals(jan, {3.5, 1, 1, 1});
    expectRecord(findLine(recs, 6, 2, 1), jan, "valued PS-F January");
    Exp yr{72, 6, 1, 3, 68};
    reals(yr, {78, 0, 468});
    zeros(yr, 9);
    reals(yr, {546, 40, 0, 240});
    zeros(yr, 9);
    reals(yr, {280});
    for (int v : {2, 2, 0, 0, 2, 2}) yr.emplace_back(v);
    zeros(yr, 18, false);
    for (int v : {2, 2}) yr.emplace_back(v);
    reals(yr, {78.0 / 27.0, 0, 468.0 / 81.0});
    zeros(yr, 9);
    // The multiplier's maximum, minimum and average over the five hours of the run: (3 x 1 + 2 x
    // 2) / 5 = 1.4. The average is by hours and not weighted by energy.
    reals(yr, {546.0 / 108.0, 2, 1, 1.4});
    expectRecord(findLine(recs, 6, 3), yr, "valued PS-F year");
    // The energy of the meter and not of its categories: 60 x 1 + 48 x 2 = 156, without category
    // factors.
    expectRecord(findLine(recs, 6, 4), Exp{5, 6, 1, 4, 1, 156.0}, "electric meter: energy x multiplier of the year");
    EXPECT_TRUE(findLine(recs, 8, 4).empty()) << "no fuel line while category 13 is 0";
    // Valued PS-E, January: the same 52 valued quantities and 13 ratios.
    const Words& pe = findLine(recs, 10, 2, 1);
    // Three words fewer than the PS-F month line, because a sum over several meters has no
    // multiplier figures. The last word, 70, is therefore the total's ratio.
    ASSERT_EQ(pe.size(), 71u);
    EXPECT_FLOAT_EQ(pe[6].r(), 30.0f);
    EXPECT_FLOAT_EQ(pe[70].r(), 3.5f);
}

// Two type-2 blocks: (4 x 2 + 5, key, 1, line code, 9, text, 2 sums, 2
// peaks, 2 pairs of day and hour).
TEST(FrameworkSummaries, DisplayFixtureLinesAndTheDriverSteps) {
    RunFixture f;
    RunState& rs = f.rs;
    const auto file = f.dir / "R.srp";
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    rs.io.open(rs.unitOf(files::kReport), o);
    NEWRECORD(rs, 150);
    const std::int32_t c = NEWRECORD(rs, 40);
    rs.aa.setTxt(c, kNameWords, "CASE-1");
    const std::int32_t v = NEWRECORD(rs, 2);
    const std::int32_t a = NEWSTAT2(rs, v, 0, 0, 1.0f), b = NEWSTAT2(rs, v + 1, 0, 0, 1.0f);
    rs.sys.reprt1.setI(reprt1::kNextKey, 2);
    // The other ten entries are 0, and the first of them ends the list of blocks.
    std::array<std::int32_t, 12> blocks{};
    blocks[0] = a;
    blocks[1] = b;
    const std::int32_t ri = NEWREPORT_I(rs, c, 142, 1, 2, 3, blocks);
    std::vector<std::pair<char, int>> calls;
    // The three hooks write into one list, so the test checks the order between them as well as
    // the modes they receive.
    rs.csupport.fw.allComponents = [&](RunState&, std::int32_t m) { calls.push_back({'A', m}); };
    rs.csupport.fw.plantReports = [&](RunState&, std::int32_t m) { calls.push_back({'P', m}); };
    rs.csupport.fw.refgReports = [&](RunState&, std::int32_t m) { calls.push_back({'R', m}); };
    rs.sim.time.setI(time_::kMonth, 6);
    rs.sim.time.setI(time_::kDay, 11);
    rs.sim.time.setI(time_::kScheduleHour, 14);
    rs.aa.setR(v, 3.0f);
    rs.aa.setR(v + 1, -2.0f);
    XFC_STATISTICS(rs, step::kHour);
    XFC_STATISTICS(rs, step::kMonthEnd);
    REPORT_I(rs, step::kAnnounce, ri);
    XFC_REPORTS(rs, 50);
    // Run twice to show the condition: the first time the refrigeration pointer is 0 and just the
    // plant hook is called, the second time both are. The repeat does not announce the PS-I block
    // again; the file holds one announcement, from REPORT_I.
    XFC_REPORTS(rs, step::kAnnounce);
    rs.plt.ptrplt.setI(ptrplt::kRefrigeration, 1);
    XFC_REPORTS(rs, step::kAnnounce);
    XFC_REPORTS(rs, step::kTitles);
    XFC_REPORTS(rs, step::kMonthReport);
    XFC_REPORTS(rs, step::kYearReport);
    XFC_REPORTS(rs, step::kEndReports);
    rs.io.close(rs.unitOf(files::kReport));
    const std::vector<std::pair<char, int>> want = {{'A', 50}, {'P', 52}, {'P', 52}, {'R', 52}, {'A', 53},
                                                    {'A', 55}, {'A', 57}, {'A', 59}};
    EXPECT_EQ(calls, want);
    std::vector<Words> recs;
    readRecords(file, recs);
    ASSERT_EQ(recs.size(), 6u);
    expectRecord(recs[0], Exp{4, 2, 4, 142, 1}, "announcement");
    Exp t{22, 2, 6};
    text(t, "PS-I Loads and Energy Usage for ", 9);
    text(t, "CASE-1", 8);
    text(t, "", 3);
    expectRecord(recs[1], t, "title");
    expectRecord(recs[2], Exp{4, 2, 1, 1, 0}, "heading");
    // Values are grouped by kind and not by block: both sums, both peaks, then the pairs of day
    // and hour. With one hour the sums equal the peaks, and the second keeps its sign.
    expectRecord(recs[3], Exp{13, 2, 1, 2, 9, "JUN ", 3.0, -2.0, 3.0, -2.0, 11, 14, 11, 14}, "month line");
    expectRecord(recs[4], Exp{13, 2, 1, 3, 9, "YR  ", 3.0, -2.0, 3.0, -2.0, 6, 11, 6, 11}, "year line");
    expectRecord(recs[5], Exp{2, 2, 7}, "end");
}

// PS-B names sub-meters; a total peak that is not positive gives PS-F
// percentages of 0 (never -0).
TEST(FrameworkSummaries, SubMeterTextAndPercentagesOfANegativePeak) {
    Fixture x;
    // Changes the fuel meter from listed (1) to sub-meter (2). It has to happen before run(),
    // since the reports read the word as they write their lines.
    x.rs.aa.setI(x.fm.rec + meter::kListed, 2);
    x.run();
    const auto recs = x.records();
    const Words& fm = findLine(recs, 8, 2, 2);
    ASSERT_EQ(fm.size(), 70u);
    // Words 0 to 4 are the record's head, 5 the name and 6 to 9 the type text, so the sub-meter
    // text starts at word 10. It is blank for a meter with kListed 1.
    EXPECT_EQ(textOf(&fm[10], 3), " (SUB-METER)");
    // Counts the lines as well as checking their names, so that the loop cannot pass on an empty
    // report. EM and SM remain.
    int bepuMeters = 0;
    for (const auto& r : recs)
        if (r.size() > 5 && r[1].i() == 10 && r[2].i() == 1 && r[3].i() == 2) {
            ++bepuMeters;
            EXPECT_NE(r[5].txt(), "FM1 ") << "the sub-meter is left out of the utility summary";
        }
    EXPECT_EQ(bepuMeters, 2);

    RunFixture f;
    RunState& rs = f.rs;
    const auto file = f.dir / "R.srp";
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    rs.io.open(rs.unitOf(files::kReport), o);
    NEWRECORD(rs, 150);
    const std::int32_t m = NEWRECORD(rs, 200);
    rs.aa.setTxt(m, kNameWords, "SALE-1");
    rs.aa.setI(m + meter::kType, 5);
    rs.aa.setR(m + meter::kFactor, 1.0f);
    const std::int32_t n = NEWNODE(rs, 1, 0, m, 0, 11, 2, 2, 1.0f);
    const std::int32_t s3 = NEWSTAT3(rs, n);
    const std::int32_t b = NEWREPORT_PSF(rs, s3, 0, 0);
    rs.sim.time.setI(time_::kMonth, 3);
    rs.aa.setR(n + node::kSecondVar, -6.0f);
    XFC_STATISTICS(rs, step::kHour);
    XFC_STATISTICS(rs, step::kMonthEnd);
    // Called directly for the one block, without announcement or title, so the file holds just a
    // heading and the month line.
    REPORT_PSF(rs, step::kMonthReport, b);
    rs.io.close(rs.unitOf(files::kReport));
    std::vector<Words> r2;
    readRecords(file, r2);
    ASSERT_EQ(r2.size(), 2u);
    const Words& line = r2[1];
    ASSERT_EQ(line.size(), 86u);
    EXPECT_EQ(line[8].r(), 0.0f);
    EXPECT_EQ(line[9].r(), -6.0f) << "category 2";
    // The last twelve words are the percentages. A plain comparison would not do, because -0
    // equals 0 and would still print with a minus sign, so the sign bit itself is tested.
    for (int k = 74; k < 86; ++k) EXPECT_FALSE(std::signbit(line[static_cast<std::size_t>(k)].r())) << k;
}

// A source divisor of 0 must act like 1: the sale then counts as -12 / 1, the same as with the
// fixture's own divisor, and the source total stays at 986. Word 8 is the fourth value of the
// summary line, after the site energy and its two per-area figures.
TEST(FrameworkSummaries, MeterWithoutSourceDivisorCountsItsSiteEnergy) {
    Fixture x;
    x.rs.aa.setR(x.sm.rec + meter::kSourceDivisor, 0.0f);
    x.run();
    const auto recs = x.records();
    const Words& sum = findLine(recs, 9, 4);
    ASSERT_EQ(sum.size(), 13u);
    EXPECT_FLOAT_EQ(sum[8].r(), 986.0f) << "648 + 350 - 12, not an infinite source total";
}
