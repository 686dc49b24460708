// The report data records of the HVAC report file: the monthly and annual
// lines of the system reports (REPOUT) and the design reports SV-A (SVA)
// and SV-B (SVB). The report generator prints them with the layouts the
// selection records name; every instance keeps the key of its selection
// record.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/sys/books.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "readss_steps.h"

namespace engine {

namespace {

using namespace airrec;

// Command codes that follow the key in a record. Those for lines, selections and titles match the
// values used where the selections and headings are written.
constexpr int kLineCommand = 1, kNewPage = 2, kSelection = 4, kTitle = 6, kEnd = 7;

// Indexed by system type, 1 to 32. Callers check the range first and use blank text outside it.
constexpr const char* kTypeNames[] = {"",       "SUM",      "SZRH",     "MZS",   "DDS",    "SZCI",   "UVT",
                                      "UHT",    "FPH",      "FC",       "SYS-10", "IU",     "SYS-12", "VAVS",
                                      "RHFS",   "HP",       "HVSYS",    "RESYS", "CBVAV",  "PSZ",    "PMZS",
                                      "PVAVS",  "PTAC",     "PIU",      "FNSYS1", "PTGSD", "EVAP-COO", "RESVVT",
                                      "PVVT",   "RESYS2",   "SYS-30",   "SYS-31", "SYS-32"};

// Quotient with a zero divisor giving 0 (no line carries an infinity or NaN).
float quot(double a, double b) {
    // The second test also catches NaN operands and quotients that overflow, which a check of the
    // divisor alone would let through.
    if (b == 0.0 || !std::isfinite(a / b)) return 0.0f;
    return static_cast<float>(a / b);
}

// One record of the report file under construction.
class Rec {
public:
    // Word 0 is held free for the length, which is known only when the record is written. Key and
    // command follow it.
    Rec(std::int32_t key, std::int32_t command) { w_ = {Word{}, Word::fromI(key), Word::fromI(command)}; }
    // Infinity and NaN become 0 here, so bad numbers do not reach the file through this call.
    // Words added with w or push pass unchecked.
    Rec& r(float v) { return push(Word::fromR(std::isfinite(v) ? v : 0.0f)); }
    Rec& i(std::int32_t v) { return push(Word::fromI(v)); }
    Rec& w(Word v) { return push(v); }
    Rec& text(const std::string& s, int nwords) {
        std::vector<Word> t(static_cast<std::size_t>(nwords));
        setText(t.data(), nwords, s);
        for (const Word& x : t) push(x);
        return *this;
    }
    // Text right-aligned in n characters.
    Rec& right(const std::string& s, int nchars) {
        std::string t = s.substr(0, static_cast<std::size_t>(nchars));
        t.insert(0, static_cast<std::size_t>(nchars) - t.size(), ' ');
        return text(t, nchars / 4);
    }
    Rec& push(Word v) {
        w_.push_back(v);
        return *this;
    }
    void write(RunState& rs) {
        // The length leaves out its own word: an end record of length, key and command carries 2.
        w_[0].setI(static_cast<std::int32_t>(w_.size() - 1));
        rs.io.writeRecord(rs.unitOf(files::kReport), std::span<const Word>(w_));
    }

private:
    std::vector<Word> w_;
};

// Layout of a line: length, key, command 1, format number, count of values, then the values. The
// count is taken from the vector, so a case may send a shorter line without further bookkeeping.
void writeLine(RunState& rs, std::int32_t key, int format, const std::vector<Word>& values) {
    Rec r(key, kLineCommand);
    r.i(format).i(static_cast<std::int32_t>(values.size()));
    for (const Word& v : values) r.w(v);
    r.write(rs);
}

// Values of a line.
struct Values {
    std::vector<Word> v;
    // Applies the same rule as Rec: a number that is not finite goes out as 0.
    Values& r(float x) {
        v.push_back(Word::fromR(std::isfinite(x) ? x : 0.0f));
        return *this;
    }
    Values& i(std::int32_t x) {
        v.push_back(Word::fromI(x));
        return *this;
    }
    Values& w(Word x) {
        v.push_back(x);
        return *this;
    }
    // Text takes nwords places in the line's count of values, not one.
    Values& text(const std::string& s, int nwords) {
        std::vector<Word> t(static_cast<std::size_t>(nwords));
        setText(t.data(), nwords, s);
        v.insert(v.end(), t.begin(), t.end());
        return *this;
    }
};

// Writes the data of one instance at a time. monthly and annual first call set, which points the
// short accessors at that instance's records, and then choose the words by library number. Word
// offsets are relative to the start of the record, and the same offset can be read as a real or as
// an integer, so the accessor has to match what was stored.
class Writer {
public:
    explicit Writer(RunState& rs) : rs_(rs), aa_(rs.aa) {
        // Read once, so a Writer must be made after the summary record has its place. REPOUT makes
        // a new one for each call.
        sum_ = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    }

    void monthly(const ReportInstance& r);
    void annual(const ReportInstance& r);
    void end(std::int32_t key) { Rec(key, kEnd).write(rs_); }

private:
    float S(int n) const { return aa_.r(s_ + n); }
    std::int32_t SI(int n) const { return aa_.i(s_ + n); }
    float Z(int n) const { return aa_.r(e_ + n); }
    std::int32_t ZI(int n) const { return aa_.i(e_ + n); }
    // Without a summary record the building words read as 0 instead of picking up whatever lies at
    // the start of the work array.
    float B(int n) const { return sum_ > 0 ? aa_.r(sum_ + n) : 0.0f; }
    std::int32_t BI(int n) const { return sum_ > 0 ? aa_.i(sum_ + n) : 0; }
    // E scales to millions and P to thousands: 2500000 becomes 2.5 through E, and 2500 becomes 2.5
    // through P.
    static float E(float x) { return x * 1.0e-6f; }
    static float P(float x) { return x * 0.001f; }
    Word monthName(int m) const {
        // The names are stored one word each and counted from 1. An unset month gives four blanks,
        // which keeps the column in place.
        return m >= 1 && m <= 12 ? rs_.sim.time.w(time_::kMonthNames - 1 + m) : Word::fromTxt("    ");
    }
    // Two small numbers packed as first * 32 + second. 497 is 15 * 32 + 17 and gives 15 and 17.
    static void dh(Values& v, std::int32_t key) { v.i(key / 32).i(key % 32); }
    static void wk(Values& v, std::int32_t key) {
        // Two numbers packed in base 256, each raised by 128 so that negative ones fit. 50876 is
        // 198 * 256 + 188 and gives 70 and 60. A word still at 0 gives -128 twice.
        v.r(static_cast<float>(key / 256 - 128)).r(static_cast<float>(key % 256 - 128));
    }
    // Dates are packed as month * 32 + day: 245 is 7 * 32 + 21, the 21st of month 7. A date of 0
    // gives a blank month and day 0.
    void date(Values& v, std::int32_t d) const { v.w(monthName(d / 32)).i(d % 32); }
    // The same packing as date, but the month goes out as a number; the yearly SS-P lines use this
    // form.
    static void dateNumbers(Values& v, std::int32_t d) { v.i(d / 32).i(d % 32); }
    void ints(Values& v, std::int64_t rec, int first, int last) const {
        // Both ends are included, so 526 to 537 sends twelve values.
        for (int n = first; n <= last; ++n) v.i(aa_.i(rec + n));
    }
    void reals(Values& v, std::int64_t rec, int first, int last) const {
        for (int n = first; n <= last; ++n) v.r(aa_.r(rec + n));
    }
    Values month() const {
        Values v;
        v.w(monthName(rs_.sim.time.i(time_::kMonth)));
        return v;
    }
    void line(int format, const Values& v) { writeLine(rs_, key_, format, v.v); }
    void none(int format) { writeLine(rs_, key_, format, {}); }
    void set(const ReportInstance& r) {
        key_ = r.key;
        s_ = r.system;
        // Only zone instances have a zone entry. For the other kinds e_ is 0, and the Z accessors
        // would then read from the start of the work array, so each case uses them only for a
        // zone.
        e_ = r.kind == 3 ? r.object : 0;
    }
    void ssj();
    void ssn();
    void sso();

    RunState& rs_;
    WorkArray& aa_;
    std::int64_t sum_ = 0, s_ = 0, e_ = 0;
    std::int32_t key_ = 0;
};

// Writes the month's line, led by the month's name. It sends no end record, because the instance
// stays open until annual closes it. A library without a case here adds nothing, which is also why
// the design-day instances pass through harmlessly.
void Writer::monthly(const ReportInstance& r) {
    set(r);
    Values v = month();
    const bool zone = r.kind == 3;
    switch (r.library) {
    case 45:  // SS-D
        // Two groups of the same shape: a value in millions, a packed time, a packed pair and a
        // value in thousands. The last two words go out unscaled. SS-A and SS-G repeat this
        // pattern from their own records.
        v.r(E(B(131)));
        dh(v, BI(182));
        wk(v, BI(184));
        v.r(P(B(162))).r(E(B(132)));
        dh(v, BI(183));
        wk(v, BI(185));
        v.r(P(B(163))).r(B(133)).r(B(164));
        line(3, v);
        break;
    case 46:  // SS-E: the counts, the hours with a load not met (a count, so
              // not in thousands), the electric use at the cooling peak
        for (int n : {189, 190, 188, 200, 196, 197, 195, 198, 199, 201}) v.i(BI(n));
        v.i(BI(books::building::kMonthUnmetHours)).r(B(books::building::kCoolPeakElectric));
        line(2, v);
        break;
    case 51:  // SS-M
        // The columns are not in storage order: word 192 goes before 191. The yearly line swaps
        // 336 and 335 in the same way.
        v.r(B(192)).r(B(191)).r(B(193)).r(B(194));
        line(2, v);
        break;
    case 44:  // SS-A
        v.r(E(S(424)));
        dh(v, SI(584));
        wk(v, SI(586));
        v.r(P(S(562))).r(E(S(425)));
        dh(v, SI(585));
        wk(v, SI(587));
        v.r(P(S(563))).r(S(426)).r(S(564));
        line(3, v);
        break;
    case 28:  // SS-B
        // Four values in millions alternate with their partners in thousands. The yearly report
        // splits the same columns over two lines.
        v.r(E(S(430))).r(P(S(568))).r(E(S(431))).r(P(S(569))).r(E(S(427))).r(P(S(565))).r(E(S(428))).r(P(S(566)));
        line(2, v);
        break;
    case 29:  // SS-C
        for (int n : {479, 480, 481, 451, 448, 447, 446, 449, 450, 452}) v.i(SI(n));
        v.r(P(S(595))).r(S(596));
        line(2, v);
        break;
    case 31:  // SS-H
        // Two pairs of words are added before scaling, 432 with 436 and 570 with 574. The yearly
        // lines join 605 with 609 and 749 with 753 to match.
        v.r(S(429)).r(S(567)).r(E(S(432) + S(436))).r(P(S(570) + S(574))).r(E(S(437))).r(P(S(575)));
        v.r(S(433)).r(S(571)).r(S(434)).r(S(572));
        line(2, v);
        break;
    case 35:  // SS-I
        // The cooling part is word 424 less word 435, held at zero or above. The heating part
        // further down is held at zero or below, since heating is kept as a negative number. This
        // stops small differences from printing with the wrong sign.
        v.r(E(std::max(0.0f, S(424) - S(435)))).r(E(S(435))).r(P(S(562)));
        // With no cooling the ratio and its time are left out, and the line drops from ten values
        // to seven. Format 6 is chosen below under the same condition, so the two tests must stay
        // alike.
        if (S(424) != 0.0f) {
            // The small addition keeps the divisor away from zero when word 562 is zero.
            v.r(quot(S(562) - S(583), S(562) + 0.0001));
            dh(v, SI(584));
        }
        v.r(E(std::min(0.0f, S(425) - S(470)))).r(E(S(470))).r(P(S(563)));
        line(S(424) != 0.0f ? 2 : 6, v);
        break;
    case 52: {  // SS-K: the month's sums become averages in place
        const std::int32_t h1 = rs_.sys.hrcnt.i(air::hrcnt::kMonthHours);
        // A month without hours gets no line, and its sums stay untouched.
        if (h1 <= 0) break;
        struct Avg {
            int word;
            double count;
        };
        // Each sum has its own divisor: the month's hours, a count kept in the system record, or a
        // fixed 24. The order of the table is the order of the columns.
        const Avg avg[] = {{459, double(h1)},       {466, double(SI(479))}, {467, double(SI(480))},
                           {460, double(SI(457))},  {461, double(SI(458))}, {462, double(h1)},
                           {463, double(SI(457))},  {464, double(SI(458))}, {469, 24.0},
                           {468, 24.0},             {465, double(h1)}};
        for (const Avg& a : avg) {
            // The average replaces the sum, so this case must run once a month for a system. A sum
            // of 52560 over 730 hours becomes 72; a second pass would divide the 72 again. With a
            // count of zero the stored value is left as it is.
            if (a.count > 0.0) aa_.setR(s_ + a.word, quot(S(a.word), a.count));
            v.r(S(a.word));
        }
        line(2, v);
        break;
    }
    case 50:  // SS-L
        v.r(S(454)).r(S(453)).r(S(455)).r(S(456));
        ints(v, s_, 526, 537);
        line(2, v);
        break;
    case 56:  // REFG
        // REPOUT adds these eight words to the run's totals after all lines of the month are out.
        reals(v, s_, 471, 478);
        line(2, v);
        break;
    case 58: {  // SUPL
        const std::int64_t u = SI(sys::kSupplementary);
        // A system can lose its record pointer only by having none, in which case the month has no
        // line.
        if (u <= 0) break;
        // Word 5 is the one integer of the six and goes out fourth, ahead of words 3 and 4. The
        // yearly line keeps that order with words 6 to 11.
        v.r(aa_.r(u)).r(aa_.r(u + 1)).r(aa_.r(u + 2)).i(aa_.i(u + 5)).r(aa_.r(u + 3)).r(aa_.r(u + 4));
        line(2, v);
        break;
    }
    case 62:  // SS-P heating
        // Zone and system instances fill the same layout: four values, twelve counts, four values,
        // twelve counts and four packed times. Only the record and the offsets differ, so a change
        // to one branch needs its twin in the other.
        if (zone) {
            v.r(Z(29)).r(Z(31)).r(Z(35)).r(Z(33));
            ints(v, e_, 37, 48);
            v.r(Z(92)).r(Z(94)).r(Z(98)).r(Z(96));
            ints(v, e_, 61, 72);
            for (int n : {105, 109, 113, 111}) dh(v, ZI(n));
        } else {
            v.r(S(425)).r(S(433)).r(S(438)).r(S(429));
            ints(v, s_, 538, 549);
            v.r(S(563)).r(S(571)).r(S(576)).r(S(567));
            ints(v, s_, 502, 513);
            for (int n : {585, 590, 588, 592}) dh(v, SI(n));
        }
        line(3, v);
        break;
    case 63:  // SS-P cooling
        if (zone) {
            v.r(Z(30)).r(Z(32)).r(Z(36)).r(Z(34));
            ints(v, e_, 49, 60);
            v.r(Z(93)).r(Z(95)).r(Z(99)).r(Z(97));
            ints(v, e_, 73, 84);
            for (int n : {106, 110, 114, 112}) dh(v, ZI(n));
        } else {
            // Words 429, 567 and 592 also appear in the heating line: heating and cooling share
            // them.
            v.r(S(424)).r(S(434)).r(S(439)).r(S(429));
            ints(v, s_, 550, 561);
            v.r(S(562)).r(S(572)).r(S(577)).r(S(567));
            ints(v, s_, 514, 525);
            for (int n : {584, 591, 589, 592}) dh(v, SI(n));
        }
        line(3, v);
        break;
    case 65:
    case 66:  // SS-Q
        // Both SS-Q libraries receive the same twenty words. The yearly lines split them, the
        // first ten for cooling and the last ten for heating.
        reals(v, s_, 482, 501);
        line(2, v);
        break;
    case 47:  // SS-G
        // The SS-A pattern read from the zone entry, with the higher-numbered word of each pair
        // first.
        v.r(E(Z(30)));
        dh(v, ZI(106));
        wk(v, ZI(108));
        v.r(P(Z(93))).r(E(Z(29)));
        dh(v, ZI(105));
        wk(v, ZI(107));
        v.r(P(Z(92))).r(Z(27)).r(Z(90));
        line(3, v);
        break;
    case 30:  // SS-F
        v.r(E(Z(25))).r(E(Z(26))).r(E(Z(28))).r(P(Z(91))).r(Z(115)).r(Z(116)).i(ZI(117)).i(ZI(118));
        line(2, v);
        break;
    default: break;  // SS-J, SS-N, SS-O, SS-R: no monthly line
    }
}

// Writes the peak day profiles hour by hour and then the closing ratios. The design-day instance
// and the ordinary one both come through here; REPOUT decides which of them is written in a call.
void Writer::ssj() {
    const Word* j = books::profileOf(rs_, s_);
    {
        Values v;
        date(v, j[books::kPeakCoolDate].i());
        date(v, j[books::kPeakHeatDate].i());
        date(v, j[books::kDayCoolDate].i());
        line(1, v);
    }
    const Word star = Word::fromTxt(" *  "), blank = Word::fromTxt("    ");
    float most = 0.0f, least = 0.0f;
    for (int h = 1; h <= 24; ++h) {
        // One word holds two marks. The tens digit stars the first load column and a units digit
        // of 1 stars the day's column: 10 stars the first, 1 the second and 11 both.
        const std::int32_t mark = j[314 + h].i();
        Values v;
        v.i(h).r(P(j[96 + h].r())).w(mark >= 10 ? star : blank).r(j[120 + h].r());
        wk(v, j[170 + h].i());
        v.r(P(j[144 + h].r()));
        wk(v, j[194 + h].i());
        v.r(P(j[218 + h].r())).w(mark % 10 == 1 ? star : blank).r(j[242 + h].r());
        wk(v, j[266 + h].i());
        line(2, v);
        // The first hour seeds both extremes, so a curve that lies wholly above or below zero
        // still yields its own extreme and not the initial 0.
        most = h == 1 ? j[96 + h].r() : std::max(most, j[96 + h].r());
        least = h == 1 ? j[144 + h].r() : std::min(least, j[144 + h].r());
    }
    none(3);
    // Format 5 goes out before format 4. The layouts are written in the order in which they should
    // appear, not by number.
    line(5, Values().r(P(j[books::kDayCoolTotal].r())));
    line(4, Values().r(P(most)).r(P(least)));
    Values v;
    const std::int32_t type = SI(sys::kType);
    v.text(type >= 1 && type <= 32 ? kTypeNames[type] : "", 4);
    const float area = S(927), peak = S(741);
    // Area for each 12000 of peak: an area of 10000 and a peak of 240000 give 10000 / 20 = 500.
    // Without a peak the area itself is written.
    v.r(peak > 0.0f ? quot(area, peak / 12000.0) : area);
    v.r(quot(S(741), area)).r(quot(S(742), area)).r(quot(S(74), area));
    // Word 928 divides the product only when it is positive; otherwise the product goes out
    // undivided.
    v.r(S(928) > 0.0f ? S(76) * S(74) / S(928) : S(76) * S(74));
    v.r(j[books::kCoolWord39].r()).r(j[books::kHeatWord39].r());
    line(6, v);
}

void Writer::ssn() {
    const std::int32_t* bins = books::ssnOf(rs_, s_);
    // The bins run from the highest down. Bin 10 is labelled 90-100, bin 4 becomes 30-39 and bin 1
    // is 0-09.
    for (int b = 10; b >= 1; --b) {
        Values v;
        v.text(b == 10 ? "90-100" : b == 1 ? "0-09" : std::to_string(10 * (b - 1)) + "-" + std::to_string(10 * b - 1), 2);
        for (int h = 1; h <= 25; ++h) v.i(bins[books::ssnWord(h, b)]);
        line(2, v);
    }
    // Closing layouts without values. Formats 4 and 5 are used twice, around format 6.
    for (int f : {3, 4, 5, 6, 5, 4}) none(f);
}

void Writer::sso() {
    // The switch changes only the labels. The metric ones name the same bin limits, 85 being 29.4,
    // so the counts need no conversion.
    const bool metric = rs_.sim.ctrl.i(ctrl::kUnitsSwitch) != 0;
    static constexpr const char* kEnglish[] = {"ABOVE 85", "80-85", "75-80", "70-75", "65-70", "60-65", "BELOW 60"};
    static constexpr const char* kMetric[] = {"ABV 29.4", "26.7-29.4", "23.9-26.7", "21.1-23.9",
                                              "18.3-21.1", "15.6-18.3", "BLW 15.6"};
    for (int b = 0; b < 7; ++b) {
        Values v;
        // Both label tables run from the hottest bin to the coldest, in the order in which the
        // bins are stored.
        v.text(metric ? kMetric[b] : kEnglish[b], 3);
        // Counts per hour of the day and the total, 25 words a bin.
        for (int h = 0; h < 25; ++h) v.i(ZI(zis::kSso + 25 * b + h));
        line(2, v);
    }
    for (int f : {3, 4, 5, 6, 5, 4}) none(f);
}

// Writes the run's lines from words separate from the monthly ones. The cases leave the switch by
// break, never by return, so that the end record below is reached even for a report with no yearly
// lines.
void Writer::annual(const ReportInstance& r) {
    set(r);
    const bool zone = r.kind == 3;
    switch (r.library) {
    case 45:  // SS-D
        none(4);
        line(5, Values().r(E(B(300))).r(E(B(301))).r(B(302)));
        line(6, Values().r(P(B(349))).r(P(B(350))).r(B(351)));
        line(11, Values().i(BI(books::building::kRunUnmetHours)));  // the run's hours with a load not met
        line(12, Values().r(B(366)));
        break;
    case 46: {  // SS-E
        none(3);
        Values v;
        // These are the run's counterparts of the monthly counts, in the same column order.
        for (int n : {345, 346, 347, 344, 340, 341, 339, 342, 343, 348}) v.i(BI(n));
        line(4, v);
        break;
    }
    case 51:  // SS-M
        none(3);
        line(4, Values().r(B(336)).r(B(335)).r(B(337)).r(B(338)));
        break;
    case 44:  // SS-A
        none(4);
        line(5, Values().r(E(S(597))).r(E(S(598))).r(S(599)));
        line(6, Values().r(P(S(741))).r(P(S(742))).r(S(743)));
        break;
    case 28:  // SS-B
        none(3);
        line(4, Values().r(E(S(603))).r(E(S(604))).r(E(S(600))).r(E(S(601))));
        line(5, Values().r(P(S(747))).r(P(S(748))).r(P(S(744))).r(P(S(745))));
        break;
    case 29: {  // SS-C
        none(3);
        Values v;
        // Follows the column order of the monthly line; the two lists must be reordered together.
        for (int n : {619, 620, 621, 627, 624, 623, 622, 625, 626, 628}) v.i(SI(n));
        line(4, v);
        break;
    }
    case 31:  // SS-H
        none(3);
        line(4, Values().r(S(602)).r(E(S(605) + S(609))).r(E(S(610))).r(S(606)).r(S(607)));
        line(5, Values().r(S(746)).r(P(S(749) + S(753))).r(P(S(754))).r(S(750)).r(S(751)));
        break;
    case 35:  // SS-I
        none(3);
        line(4, Values()
                    .r(E(std::max(0.0f, S(597) - S(608))))
                    .r(E(S(608)))
                    .r(E(std::min(0.0f, S(598) - S(649))))
                    .r(E(S(649))));
        line(5, Values().r(P(S(741))).r(quot(S(741) - S(762), S(741) + 0.0001)).r(P(S(742))));
        break;
    case 36: ssj(); break;
    case 52: {  // SS-K
        const std::int32_t h2 = rs_.sys.hrcnt.i(air::hrcnt::kRunHours);
        // The line is also withheld when the current month has no hours, although the divisors
        // come from the run.
        if (rs_.sys.hrcnt.i(air::hrcnt::kMonthHours) <= 0) break;
        struct Avg {
            int word;
            double count;
        };
        const Avg avg[] = {{638, double(h2)},      {645, double(SI(619))}, {646, double(SI(620))},
                           {639, double(SI(636))}, {640, double(SI(637))}, {641, double(h2)},
                           {642, double(SI(636))}, {643, double(SI(637))}, {648, 24.0},
                           {647, 24.0},            {644, double(h2)}};
        Values v;
        // Unlike the monthly case, the averages are not stored, so the run's sums survive this
        // call.
        for (const Avg& a : avg) v.r(a.count > 0.0 ? quot(S(a.word), a.count) : S(a.word));
        line(3, v);
        break;
    }
    case 72: {  // SS-R
        // A system with a non-zero kind gets a second block of twelve counts per zone and the
        // wider format 3.
        const bool twoDeck = SI(sys::kKind) != 0;
        std::int32_t tot[4] = {0, 0, 0, 0};
        const std::int32_t nz = SI(sys::kZoneCount);
        const std::int32_t nzd = rs_.sys.ptrsys.i(ptrsys::kZoneInSystemLength);
        for (int k = 1; k <= nz; ++k) {
            const std::int64_t e = SI(sys::kFirstZoneEntry) + static_cast<std::int64_t>(k - 1) * nzd;
            const std::int64_t z = aa_.i(e + zis::kZone);
            // Entries without a zone record and zones of a type other than 1 are left out of both
            // the lines and the totals.
            if (z <= 0 || aa_.i(z + zone::kType) != 1) continue;
            Values v;
            for (int w = 0; w < kNameWords; ++w) v.w(aa_.w(z + w));
            // Word 227 leads 226 in the columns. The totals are kept by column, not by word, so
            // tot follows this order too.
            const int head[4] = {227, 226, 228, 229};
            for (int q = 0; q < 4; ++q) {
                v.i(aa_.i(e + head[q]));
                tot[q] += aa_.i(e + head[q]);
            }
            ints(v, e, 202, 213);
            if (twoDeck) ints(v, e, 214, 225);
            line(twoDeck ? 3 : 2, v);
        }
        // Written even when no zone qualified, in which case the totals are four zeros.
        line(5, Values().i(tot[0]).i(tot[1]).i(tot[2]).i(tot[3]));
        break;
    }
    case 50: {  // SS-L
        none(3);
        Values v;
        v.r(S(630)).r(S(629)).r(S(631)).r(S(632));
        ints(v, s_, 674, 685);
        line(4, v);
        none(5);
        // A fan gets its line only when its own word, 103, 127 or 109, is positive. The total
        // further down adds all three energies regardless.
        if (S(103) > 0.0f) line(6, Values().text("SUPPLY", 2).r(S(633)));
        if (S(127) > 0.0f) line(6, Values().text("HOT DECK", 2).r(S(634)));
        if (S(109) > 0.0f) line(6, Values().text(SI(141) == 3 ? "RELIEF" : "RETURN", 2).r(S(635)));
        line(7, Values().r(S(633) + S(634) + S(635)));
        break;
    }
    case 54: ssn(); break;
    case 56: {  // REFG
        Values v;
        reals(v, s_, 710, 717);
        line(3, v);
        const std::int64_t sub = SI(sys::kRefrigeration);
        // Two steps lead to the equipment record: the system's word points to a record whose first
        // word points to the next. A missing link at either step gives a count of 0 and no lines.
        const std::int64_t rec = sub > 0 ? aa_.i(sub) : 0;
        // The clamp bounds the loop below, so a count out of range cannot run past the 52 words
        // read there.
        const int n = rec > 0 ? std::clamp(aa_.i(rec + 265), 0, 52) : 0;
        for (int k = 1; k <= n; ++k)
            if (S(717 + k) > 0.0f) line(4, Values().i(k).i(SI(717 + k)));
        break;
    }
    case 58: {  // SUPL
        const std::int64_t u = SI(sys::kSupplementary);
        none(3);
        if (u > 0)
            line(4, Values().r(aa_.r(u + 6)).r(aa_.r(u + 7)).r(aa_.r(u + 8)).i(aa_.i(u + 11)).r(aa_.r(u + 9)).r(
                        aa_.r(u + 10)));
        break;
    }
    case 62: {
        Values v;
        // YR stands where the monthly line has the month's name, so the yearly line has the same
        // leading column.
        v.text("YR", 1);
        if (zone) {
            v.r(Z(123)).r(Z(125)).r(Z(129)).r(Z(127));
            ints(v, e_, 131, 142);
            v.r(Z(186)).r(Z(188)).r(Z(192)).r(Z(190));
            ints(v, e_, 155, 166);
            for (int n : {194, 196, 200, 198}) dateNumbers(v, ZI(n));
        } else {
            v.r(S(598)).r(S(606)).r(S(611)).r(S(602));
            ints(v, s_, 686, 697);
            v.r(S(742)).r(S(750)).r(S(755)).r(S(746));
            ints(v, s_, 650, 661);
            // The packed words hold month and day here, where the monthly line sends a day and
            // hour pair.
            for (int n : {764, 768, 766, 770}) dateNumbers(v, SI(n));
        }
        line(4, v);
        break;
    }
    case 63: {
        Values v;
        v.text("YR", 1);
        if (zone) {
            v.r(Z(124)).r(Z(126)).r(Z(130)).r(Z(128));
            ints(v, e_, 143, 154);
            v.r(Z(187)).r(Z(189)).r(Z(193)).r(Z(191));
            ints(v, e_, 167, 178);
            for (int n : {195, 197, 201, 199}) dateNumbers(v, ZI(n));
        } else {
            // As in the month, some words serve heating and cooling alike: 602, 746 and 770.
            v.r(S(597)).r(S(607)).r(S(612)).r(S(602));
            ints(v, s_, 698, 709);
            v.r(S(741)).r(S(751)).r(S(756)).r(S(746));
            ints(v, s_, 662, 673);
            for (int n : {765, 769, 767, 770}) dateNumbers(v, SI(n));
        }
        line(4, v);
        break;
    }
    case 65: {
        Values v;
        reals(v, s_, 721, 730);
        // REPOUT builds words 721 to 740 month by month, so the last month must have been added
        // before this is called. The building's word 322 is taken off the output and counts as 0
        // without a summary record.
        const double x = (S(722) + S(725)) - B(322);
        // Two ratios of the same output. The first divides by all four energy words, the second by
        // words 723 and 726 alone. With an output of 900, 200 and 100 in those two and nothing in
        // the others, both come to about 3. The 0.001 keeps the divisor from being zero.
        v.r(quot(x, S(730) + S(724) + 0.001 + S(723) + S(726))).r(quot(x, S(723) + S(726) + 0.001));
        line(3, v);
        break;
    }
    case 66: {
        Values v;
        reals(v, s_, 731, 740);
        const double x = S(739) - S(732) - S(735);
        // Word 740 counts on both sides of the first ratio and on neither side of the second.
        v.r(quot(x + S(740), S(740) + S(734) + 0.001 + S(733) + S(736))).r(quot(x, S(733) + S(736) + 0.001));
        line(3, v);
        break;
    }
    case 47:  // SS-G
        none(4);
        line(5, Values().r(E(Z(124))).r(E(Z(123))).r(Z(121)));
        line(6, Values().r(P(Z(187))).r(P(Z(186))).r(Z(184)));
        break;
    case 55: sso(); break;
    default: break;  // SS-F: the end record only
    }
    // Closes the instance. Each one that annual handles gets exactly one end record, under the key
    // of its selection record.
    end(key_);
}

}  // namespace

// Called with endOfRun 0 and design 0 for the month's lines, and at the end once with design 1 for
// the design-day instances and once without for the rest. A call with endOfRun 0 and a non-zero
// design writes nothing. The monthly call also rolls month words into the run's words, so it must
// be made once per month and before the final calls.
void REPOUT(RunState& rs, int endOfRun, int design) {
    auto& aa = rs.aa;
    // reportInstances resets the next key as it rebuilds the list. Putting the old value back
    // keeps keys handed out since then from being used again.
    const std::int32_t saved = rs.sys.reprt1.i(reprt1::kNextKey);
    // Rebuilt instead of stored; it gives the keys of the selection records as long as the
    // selections and report flags are unchanged.
    const std::vector<ReportInstance> all = reportInstances(rs);
    rs.sys.reprt1.setI(reprt1::kNextKey, saved);
    const std::int32_t sum = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    const bool building = sum > 0 && aa.i(sum + summary::kBuildingReports) != 0;
    Writer out(rs);
    for (const ReportInstance& r : all) {
        if (r.kind == 0) continue;  // SV-A, SV-B
        if (r.kind == 1 && !building) continue;
        if (endOfRun == 0) {
            if (design == 0) out.monthly(r);
        } else if (design == 1) {
            if (r.designDay) out.annual(r);
        } else if (!r.designDay) {
            out.annual(r);
        }
    }
    // This has to follow the writing loop, because the monthly lines read the words that are added
    // up and cleared here.
    if (endOfRun == 0 && design == 0) {
        const auto& p = rs.sys.ptrsys;
        for (int i = 1; i <= p.i(ptrsys::kSystems); ++i) {
            const std::int64_t s = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kSystemLength);
            // Done for all systems, whether or not REFG is written for them.
            for (int k = 0; k < 8; ++k) aa.setR(s + 710 + k, aa.r(s + 710 + k) + aa.r(s + 471 + k));
            // The evaporative/desiccant record's month words start again.
            const std::int64_t u = aa.i(s + sys::kSupplementary);
            if (u > 0)
                for (int k = 0; k <= 5; ++k) aa.setI(u + k, 0);
        }
        for (const ReportInstance& r : all)
            if (r.library == 65 && r.kind == 2)
                for (int k = 0; k < 20; ++k) aa.setR(r.system + 721 + k, aa.r(r.system + 721 + k) + aa.r(r.system + 482 + k));
    }
}

// Writes title, lines and end record for each system. The key starts at 0 and falls by one per
// system, as reportInstances numbers SV-A.
void SVA(RunState& rs) {
    auto& aa = rs.aa;
    const auto& p = rs.sys.ptrsys;
    const float f3 = rs.sys.miscd.r(miscd_air::kCons3);
    const std::int32_t nzd = p.i(ptrsys::kZoneInSystemLength);
    // Serves several words, each with its own offset into the table. Hence COLD-DECK stands at 6
    // for return fans and again at 9 for the zones' flow source.
    static constexpr const char* kPlacement[] = {"",       "BLOW-THRU", "DRAW-THRU",   "RETURN",   "RELIEF",
                                                 "COMMON", "COLD-DECK", "SNAP-ACTING", "HOT-DECK", "COLD-DECK"};
    static constexpr const char* kControl[] = {"",  "CONSTANT", "SPEED", "INLET", "DISCHARG", "CYCLING", "",
                                               "",  "",         "",      "",      "2-SPEED",  "BY USER"};
    // An index outside the table gives blank text, so unknown codes leave the column empty.
    auto placement = [&](std::int32_t k) { return k >= 1 && k <= 9 ? kPlacement[k] : ""; };
    auto control = [&](std::int32_t k) { return k >= 1 && k <= 12 ? kControl[k] : ""; };
    std::int32_t key = 0;
    for (int i = 1; i <= p.i(ptrsys::kSystems); ++i, --key) {
        const std::int64_t s = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kSystemLength);
        auto S = [&](int n) { return aa.r(s + n); };
        auto SI = [&](int n) { return aa.i(s + n); };
        const std::int32_t type = SI(sys::kType);
        {
            Rec t(key, kTitle);
            t.text("SV-A System Design Parameters for", 9);
            for (int k = 0; k < kNameWords; ++k) t.w(aa.w(s + k));
            t.text("", 3);
            t.write(rs);
        }
        Values v;
        v.text(type >= 1 && type <= 32 ? kTypeNames[type] : "", 2);
        v.r(rs.sys.miscd.r(miscd_air::kPressureRatio)).r(S(927)).r(S(928)).r(S(76)).r(S(195) * 0.001f);
        // Tests the divisor after scaling and writes 0 when there is nothing to divide by.
        v.r(S(195) * 0.001f != 0.0f ? S(200) / S(195) : 0.0f);
        v.r(S(214) * 0.001f).r(S(197)).r(S(216));
        // Only heat sources 4 and 9 show this value; the others get 0 so that the column stays
        // filled.
        v.r(SI(sys::kHeatSource) == 4 || SI(sys::kHeatSource) == 9 ? S(219) * 0.001f : 0.0f);
        writeLine(rs, key, 2, v.v);
        // A system with zero in word 74 gets neither the fan heading nor any fan lines.
        if (S(74) != 0.0f) {
            writeLine(rs, key, 3, {});
            // All fan lines share one form: two words of name, seven numbers, the placement in
            // three words, the control in two and a closing pair of numbers.
            auto fan = [&](int format, const std::string& name, std::initializer_list<float> seven, const char* place,
                           const char* ctl, float a, float b) {
                Values f;
                f.text(name, 2);
                for (float x : seven) f.r(x);
                std::string pl(place), ct(ctl);
                // Right-aligns the text in its field: BLOW-THRU has nine characters and gets three
                // blanks in front. The min keeps the unsigned subtraction from wrapping round when
                // a text is longer than the field.
                pl.insert(0, 12 - std::min<std::size_t>(12, pl.size()), ' ');
                ct.insert(0, 8 - std::min<std::size_t>(8, ct.size()), ' ');
                f.text(pl, 3).text(ct, 2).r(a).r(b);
                writeLine(rs, key, format, f.v);
            };
            // The stored codes start at 0 and the tables at 1. Placement 0 gives BLOW-THRU and
            // control 0 gives CONSTANT.
            fan(4, "SUPPLY", {S(74), S(895), S(103), S(100) * f3, S(99), S(102), S(101)}, placement(SI(105) + 1),
                control(SI(98) + 1), S(110), S(111));
            if (SI(sys::kKind) == 2)
                fan(14, "HOT DECK", {S(92), S(996), S(127), S(128) * f3, S(134), S(135), S(136)},
                    placement(SI(138) + 1), control(SI(129) + 1), S(139), S(140));
            if (S(109) > 0.0f) {
                const std::int32_t r = SI(141);
                // Code 3 is a relief fan. Otherwise a system of kind 2 uses the code plus 4, so 1
                // gives COMMON and 2 gives COLD-DECK, and the remaining systems show RETURN.
                const std::int32_t pl = r == 3 ? 4 : SI(sys::kKind) == 2 ? r + 4 : 3;
                fan(15, r == 3 ? "RELIEF" : "RETURN", {S(75), S(895), S(109), S(107) * f3, S(106), S(108), S(108) * 1.1111112f},
                    placement(pl), control(SI(142) + 1), S(110), S(111));
            }
        }
        writeLine(rs, key, 5, {});
        const std::int32_t nz = SI(sys::kZoneCount);
        // Counts zone lines so that format 7 follows every fifth one. A zone with a negative
        // baseboard value does not advance the count.
        int c = 1;
        for (int j = 1; j <= nz; ++j) {
            const std::int64_t e = SI(sys::kFirstZoneEntry) + static_cast<std::int64_t>(j - 1) * nzd;
            const std::int64_t z = aa.i(e + zis::kZone);
            auto Z = [&](int n) { return aa.r(e + n); };
            // An entry without a zone record still gets its line, with a blank name and zeros for
            // the zone's own values.
            auto D = [&](int n) { return z > 0 ? aa.r(z + n) : 0.0f; };
            Values zl;
            for (int k = 0; k < kNameWords; ++k) zl.w(z > 0 ? aa.w(z + k) : Word::fromTxt("    "));
            float x = D(43);
            // For UVT, UHT, FC, HP and PTAC the system's word 103 is multiplied by the zone's word
            // 7 and added, because these types have their fans at the zones.
            if (type == 6 || type == 7 || type == 9 || type == 15 || type == 22) x += S(103) * Z(7);
            zl.r(Z(7)).r(D(40)).r(x).r(Z(243)).r(Z(8)).r(Z(11) * 0.001f);
            zl.r(Z(11) * 0.001f != 0.0f ? Z(242) / Z(11) : 0.0f);
            zl.r(Z(14) * 0.001f).r(Z(12) * 0.001f).r(Z(13) * 0.001f).r(D(zone::kMultiplier));
            const bool twenty = D(zone::kBaseboard) < 0.0f;
            // Only a negative baseboard value adds this extra column. The line's count of values
            // tells the two forms apart.
            if (twenty) zl.r(D(zone::kBaseboard) * 0.001f);
            writeLine(rs, key, 6, zl.v);
            if (c >= 5) {
                writeLine(rs, key, 7, {});
                c = 1;
            } else if (!twenty) {
                ++c;
            }
        }
        if (SI(sys::kKind) > 0) {
            writeLine(rs, key, 8, {});
            int lines = 0;
            for (int j = 1; j <= nz; ++j) {
                const std::int64_t e = SI(sys::kFirstZoneEntry) + static_cast<std::int64_t>(j - 1) * nzd;
                const std::int64_t z = aa.i(e + zis::kZone);
                // This second table lists only zones of type 1 that have a record, unlike the one
                // above.
                if (z <= 0 || aa.i(z + zone::kType) != 1) continue;
                Values zl;
                for (int k = 0; k < kNameWords; ++k) zl.w(aa.w(z + k));
                for (int n : {7, 334, 241, 333, 331, 243}) zl.r(aa.r(e + n));
                // Codes 0, 1 and 2 land on entries 7, 8 and 9: SNAP-ACTING, HOT-DECK and
                // COLD-DECK.
                const std::int32_t src = aa.i(z + zone::kMinFlowSource) + 7;
                std::string pl = src >= 1 && src <= 9 ? kPlacement[src] : "";
                pl.insert(0, 12 - std::min<std::size_t>(12, pl.size()), ' ');
                zl.text(pl, 3);
                writeLine(rs, key, 9, zl.v);
                // Counts the lines written, not the zones visited, so skipped zones do not disturb
                // the grouping by five.
                if (++lines % 5 == 0) writeLine(rs, key, 10, {});
            }
        }
        Rec(key, kEnd).write(rs);
    }
}

// Writes the zone fan data of the type 23 systems. The key moves only for those systems, which
// matches the numbering from -1000 in reportInstances.
void SVB(RunState& rs) {
    auto& aa = rs.aa;
    const auto& p = rs.sys.ptrsys;
    const std::int32_t nzd = p.i(ptrsys::kZoneInSystemLength);
    std::int32_t key = -1000;
    int counter = 0;
    for (int i = 1; i <= p.i(ptrsys::kSystems); ++i) {
        const std::int64_t s = p.i(ptrsys::kFirstSystem) + static_cast<std::int64_t>(i - 1) * p.i(ptrsys::kSystemLength);
        if (aa.i(s + sys::kType) != 23) continue;
        {
            Rec t(key, kTitle);
            t.text("SV-B Zone Fan Data for PIU System", 9);
            for (int k = 0; k < kNameWords; ++k) t.w(aa.w(s + k));
            t.text("", 3);
            t.write(rs);
        }
        // Carries the format number alone. It has no count of values, unlike the empty lines sent
        // through writeLine.
        Rec(key, kLineCommand).i(3).write(rs);
        // Starts again for each system, so after the loop it holds the number of zones of the last
        // type 23 system.
        counter = 0;
        const std::int32_t nz = aa.i(s + sys::kZoneCount);
        for (int j = 1; j <= nz; ++j) {
            const std::int64_t e = aa.i(s + sys::kFirstZoneEntry) + static_cast<std::int64_t>(j - 1) * nzd;
            const std::int64_t z = aa.i(e + zis::kZone);
            Values zl;
            for (int k = 0; k < kNameWords; ++k) zl.w(z > 0 ? aa.w(z + k) : Word::fromTxt("    "));
            zl.r(aa.r(e + 249)).r(aa.r(e + 7)).r(aa.r(e + 243));
            zl.r(z > 0 ? aa.r(z + 74) : 0.0f).r(z > 0 ? aa.r(z + 228) : 0.0f);
            // The zone's word 67 is scaled by word 249 of its entry. A missing zone record makes
            // the product 0.
            zl.r((z > 0 ? aa.r(z + 67) : 0.0f) * aa.r(e + 249));
            writeLine(rs, key, 2, zl.v);
            ++counter;
        }
        Rec(key, kEnd).write(rs);
        --key;
    }
    // An unchanged key means that no type 23 system was found and nothing has been written.
    if (key == -1000) return;  // no PIU system
    // The key is now one below that of the last system written, so the closing records stand apart
    // from the report instances. Exactly eight zones in the last system suppress the new page.
    if (counter != 8) Rec(key, kNewPage).write(rs);
    Rec(key, kSelection).i(1).i(0).write(rs);
}

}  // namespace engine
