/*
 * Reads the results of a finished run through the KvR_ calls of the result reader, turns them into
 * a flat list of labelled figures, and writes that list as a text block or as CSV. collect()
 * builds the list in order: site, systems, zones, cost; addRun() appends the run's own figures to
 * the same kind of list, which print() and writeCsv() then walk unchanged. Results that are
 * missing drop out on the way in, so the writers need no notion of an undefined number. Energy,
 * load and temperature are converted to metric as each figure is added, while electricity stays in
 * kWh and kW.
 */
#include "summary.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include "yieldset/yieldset.h"

namespace runsummary {

namespace {

// Result identifiers of the result list (data/NHRList.txt).
// The BEPS and the fuel PS-E records hold the meters' Btu (their pages print
// MBtu); the summary gives MBtu.
constexpr double kMBtuPerBtu = 1.0e-6;
constexpr int kBepsEndUses = 2101005;      // 12 end uses and the total, Btu
constexpr int kBepsPercents = 2101006;     // hours outside the throttling range, plant load not met (%)
constexpr int kElectricEndUses = 2305005;  // PS-E electric meters, kWh
// The fuel, steam and chilled-water PS-E pages share one layout; the group
// name of the page's title tells them apart.
constexpr int kMeterGroupEndUses = 2306005;  // PS-E fuel, steam or chilled-water meters, Btu
// The run cooling and heating results are used as MBtu and the peaks as kBtu/h, so unlike the
// meter results they are not scaled by kMBtuPerBtu.
constexpr int kRunCooling = 2202001, kRunHeating = 2202002, kRunElectric = 2202003;
constexpr int kPeakCooling = 2202004, kPeakHeating = 2202005, kPeakElectric = 2202006;
// Day, hour and peak are read as three parallel rows of twelve; peakTime() uses one index across
// all three.
constexpr int kMonthCoolDay = 2202011, kMonthCoolHour = 2202012, kMonthCoolPeak = 2202013;
constexpr int kMonthHeatDay = 2202015, kMonthHeatHour = 2202016, kMonthHeatPeak = 2202017;
constexpr int kMeanZoneTemperature = 2204001;
constexpr int kZoneHighest = 2203001, kZoneLowest = 2203002, kZoneUnderHeating = 2203003, kZoneOverCooling = 2203004;
constexpr int kAnnualBills = 3002001;
constexpr int kSystemKey = 2010, kZoneKey = 2019;

// Position is the meaning: entry k labels value k of the 13-value results, and index 12 is the
// total that collect() treats specially.
const char* const kEndUses[13] = {"lights",          "task lights",      "misc equipment",  "space heating",
                                  "space cooling",   "heat rejection",   "pumps & aux",     "ventilation fans",
                                  "refrig display",  "ht pump supplem",  "domest hot wtr",  "ext usage",
                                  "total"};
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// One factor serves both uses because MBtu to MWh and kBtu/h to kW each drop the same factor of
// 1000: 100 MBtu gives 29.307 MWh, 100 kBtu/h gives 29.307 kW.
constexpr double kMbtuToMwh = 0.29307107;  // also kBtu/h to kW

bool defined(float v) { return std::isfinite(v) && v != YIELDSET_UNDEFINED; }

// Wraps the reader calls so that a missing result has one form: an empty vector from values(),
// YIELDSET_UNDEFINED from one(). It keeps a reference to the Where, which must outlive it.
class Reader {
public:
    explicit Reader(const Where& w) : w_(w) {}

    // The values of one result, or empty when the run did not report it.
    std::vector<float> values(int id, int count, const std::string& name = {}) const {
        // Filled with the undefined mark beforehand, so an entry the call does not write reads as
        // undefined and not as zero.
        std::vector<float> v(static_cast<std::size_t>(count), YIELDSET_UNDEFINED);
        const int n = KvR_GetSingleResult(w_.listFolder.c_str(), w_.projectPath.c_str(), id, v.data(), count,
                                          name.c_str(), "");
        if (n <= 0) return {};
        // The returned count is capped at the buffer's size, so the vector never grows past what
        // was asked for.
        v.resize(static_cast<std::size_t>(std::min(n, count)));
        bool any = false;
        for (float x : v) any = any || defined(x);
        // A result with no defined entry counts as not reported. A vector that is returned holds
        // at least one defined value but may still have undefined ones, so callers test each
        // entry.
        if (!any) return {};
        return v;
    }
    float one(int id, const std::string& name = {}) const {
        const auto v = values(id, 1, name);
        return v.empty() ? YIELDSET_UNDEFINED : v[0];
    }
    std::vector<std::string> components(int keyType) const {
        std::vector<std::string> out;
        const int n = KvR_GetNumComponents(keyType, -1);
        for (int i = 0; i < n; ++i) {
            char buf[64] = {0};
            // Entries for which no name comes back are skipped, so the list can be shorter than n.
            if (KvR_GetComponentName(keyType, -1, i, buf, sizeof buf) > 0) out.emplace_back(buf);
        }
        return out;
    }

private:
    const Where& w_;
};

// The conversions expect MBtu, kBtu/h and degrees F, whatever the output units. t() is for
// temperatures, not differences, since it subtracts 32: 68 F gives 20 C.
struct Units {
    bool metric;
    const char* energy() const { return metric ? "MWh" : "MBtu"; }
    const char* load() const { return metric ? "kW" : "kBtu/h"; }
    const char* temperature() const { return metric ? "C" : "F"; }
    double e(double mbtu) const { return metric ? mbtu * kMbtuToMwh : mbtu; }
    double q(double kbtuh) const { return metric ? kbtuh * kMbtuToMwh : kbtuh; }
    double t(double f) const { return metric ? (f - 32.0) * 5.0 / 9.0 : f; }
};

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The date of a run peak: the month whose own peak equals it, with that
// month's day and hour.
std::string peakTime(const Reader& r, const std::string& sys, float peak, int peakId, int dayId, int hourId,
                     int firstMonth) {
    const auto peaks = r.values(peakId, 12, sys);
    const auto days = r.values(dayId, 12, sys);
    const auto hours = r.values(hourId, 12, sys);
    if (peaks.empty() || days.empty() || hours.empty()) return {};
    // An index equal to the size means that no month has been chosen yet.
    std::size_t best = peaks.size();
    double gap = 0.0;
    for (std::size_t m = 0; m < peaks.size(); ++m) {
        if (!defined(peaks[m])) continue;
        // Takes the closest month instead of testing for equality, so a small difference between
        // the run's peak and the monthly one does not lose the date. The comparison is signed, so
        // both must carry the same sign.
        const double d = std::fabs(double(peaks[m]) - double(peak));
        // The strict comparison keeps the earlier month when two are equally close.
        if (best == peaks.size() || d < gap) best = m, gap = d;
    }
    if (best == peaks.size() || best >= days.size() || best >= hours.size()) return {};
    // Row 0 is the first month of the run period, not January. With firstMonth 11 and best 3, (10
    // + 3) % 12 = 1, which is Feb.
    const int month = (firstMonth - 1 + static_cast<int>(best)) % 12;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %d hour %d", kMonths[month], static_cast<int>(days[best]),
                  static_cast<int>(hours[best]));
    return buf;
}

void add(std::vector<Figure>& f, const char* section, const std::string& name, const char* unit, double v) {
    f.push_back({section, name, unit, v, {}});
}
// An empty text marks a numeric figure for print() and writeCsv(), so text passed here must not be
// empty or the row shows the number 0.
void addText(std::vector<Figure>& f, const char* section, const std::string& name, const std::string& text) {
    f.push_back({section, name, "", 0.0, text});
}

// A field is written as it stands (a name keeps its quotes, as in
// `system,"SYS-1" heating energy,MBtu,12.34`); one holding a comma or a line
// break is quoted with its quotes doubled.
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\n\r") == std::string::npos) return s;
    // For example, the field "A,B" load with its quotes becomes """A,B"" load": each inner quote
    // is doubled and one pair encloses the whole.
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string number(double v) {
    char buf[64];
    // Six significant digits, so 1234567 is written as 1.23457e+06; print() uses two decimals
    // instead.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

std::vector<Figure> collect(const Where& w) {
    std::vector<Figure> f;
    const Reader r(w);
    const Units u{w.metric};
    KvR_LoadNHRList(w.listFolder.c_str());

    // Site energy by end use (BEPS), then by fuel (PS-E).
    const auto beps = r.values(kBepsEndUses, 13);
    // End uses of zero are left out to keep the list short, but the total at index 12 is kept even
    // when it is zero.
    for (std::size_t k = 0; k < beps.size(); ++k)
        if (defined(beps[k]) && (beps[k] != 0.0f || k == 12)) add(f, "site", kEndUses[k], u.energy(), u.e(kMBtuPerBtu * beps[k]));
    const auto elec = r.values(kElectricEndUses, 13);
    for (std::size_t k = 0; k < elec.size(); ++k)
        if (defined(elec[k]) && (elec[k] != 0.0f || k == 12))
            add(f, "site", std::string("electricity: ") + kEndUses[k], "kWh", elec[k]);
    // Each kind of meter under its own label: the page of the fuel meters,
    // then those of the steam and chilled-water meters.
    struct Group {
        const char* title;  // the group name of the page's title
        const char* label;
    };
    // The title goes to the reader as the name that selects the page, the label only into the
    // figure's name. A group without a page gives an empty vector and adds nothing.
    for (const Group& g : {Group{"Fuel Meters", "fuel: "}, Group{"Steam Meters", "steam: "},
                           Group{"CHW Meters", "chilled water: "}}) {
        const auto v = r.values(kMeterGroupEndUses, 13, g.title);
        for (std::size_t k = 0; k < v.size(); ++k)
            if (defined(v[k]) && (v[k] != 0.0f || k == 12))
                add(f, "site", std::string(g.label) + kEndUses[k], u.energy(), u.e(kMBtuPerBtu * v[k]));
    }
    const auto pct = r.values(kBepsPercents, 2);
    // The two percentages are told apart by position alone, so a shorter result is dropped whole.
    if (pct.size() == 2) {
        if (defined(pct[0])) add(f, "site", "hours any zone outside the throttling range", "%", pct[0]);
        if (defined(pct[1])) add(f, "site", "hours any plant load not satisfied", "%", pct[1]);
    }

    // Systems (SS-A, SS-K) and zones (SS-F).
    KvR_LoadNHKData(w.projectPath.c_str());
    for (const std::string& sys : r.components(kSystemKey)) {
        // The quoted form is for labels only; lookups use the bare name.
        const std::string q = quoted(sys);
        const float cool = r.one(kRunCooling, sys), heat = r.one(kRunHeating, sys), elecRun = r.one(kRunElectric, sys);
        if (defined(cool)) add(f, "system", q + " cooling energy", u.energy(), u.e(cool));
        // Heating is shown as a magnitude, whichever sign the result carries.
        if (defined(heat)) add(f, "system", q + " heating energy", u.energy(), u.e(std::fabs(heat)));
        const float pc = r.one(kPeakCooling, sys), ph = r.one(kPeakHeating, sys), pe = r.one(kPeakElectric, sys);
        if (defined(pc)) {
            add(f, "system", q + " peak cooling load", u.load(), u.q(pc));
            const std::string t = peakTime(r, sys, pc, kMonthCoolPeak, kMonthCoolDay, kMonthCoolHour, w.firstMonth);
            if (!t.empty()) addText(f, "system", q + " peak cooling time", t);
        }
        if (defined(ph)) {
            add(f, "system", q + " peak heating load", u.load(), u.q(std::fabs(ph)));
            // The peak is passed with its own sign, not as the magnitude shown above, because
            // peakTime() compares it with the monthly values as they were read.
            const std::string t = peakTime(r, sys, ph, kMonthHeatPeak, kMonthHeatDay, kMonthHeatHour, w.firstMonth);
            if (!t.empty()) addText(f, "system", q + " peak heating time", t);
        }
        if (defined(elecRun)) add(f, "system", q + " electric energy", "kWh", elecRun);
        if (defined(pe)) add(f, "system", q + " peak electric load", "kW", pe);
        const float mean = r.one(kMeanZoneTemperature, sys);
        if (defined(mean)) add(f, "system", q + " mean zone temperature", u.temperature(), u.t(mean));
    }
    for (const std::string& zone : r.components(kZoneKey)) {
        const std::string q = quoted(zone);
        const auto hi = r.values(kZoneHighest, 12, zone), lo = r.values(kZoneLowest, 12, zone);
        const auto under = r.values(kZoneUnderHeating, 12, zone), over = r.values(kZoneOverCooling, 12, zone);
        // Starting values outside any real temperature; if no month is defined they stay put and
        // the checks below leave the figure out.
        double top = -1e30, bottom = 1e30;
        for (float v : hi)
            if (defined(v)) top = std::max(top, double(v));
        for (float v : lo)
            if (defined(v)) bottom = std::min(bottom, double(v));
        if (bottom < 1e30) add(f, "zone", q + " lowest temperature", u.temperature(), u.t(bottom));
        if (top > -1e30) add(f, "zone", q + " highest temperature", u.temperature(), u.t(top));
        // Undefined months are skipped so that the mark itself is never added to the hours.
        auto total = [](const std::vector<float>& v) {
            double s = 0.0;
            for (float x : v)
                if (defined(x)) s += x;
            return s;
        };
        // A non-empty result has at least one defined month, so a total of 0 here is a reported
        // zero and is shown.
        if (!under.empty()) add(f, "zone", q + " hours under the heating range", "h", total(under));
        if (!over.empty()) add(f, "zone", q + " hours over the cooling range", "h", total(over));
    }

    const float bills = r.one(kAnnualBills);
    if (defined(bills)) add(f, "economics", "annual cost", "", bills);
    return f;
}

void addRun(std::vector<Figure>& f, double seconds, const std::vector<std::string>& files) {
    add(f, "run", "engine run time", "s", seconds);
    for (const std::string& p : files) addText(f, "run", "file", p);
}

void print(std::FILE* out, const std::vector<Figure>& figures) {
    std::fprintf(out, "Summary\n");
    for (const Figure& g : figures) {
        if (!g.text.empty())
            std::fprintf(out, "  %-10s %-48s %s\n", g.section.c_str(), g.name.c_str(), g.text.c_str());
        else
            std::fprintf(out, "  %-10s %-48s %14.2f %s\n", g.section.c_str(), g.name.c_str(), g.value, g.unit.c_str());
    }
}

bool writeCsv(const std::string& path, const std::vector<Figure>& figures, std::string* why) {
    // Written under a temporary name and renamed: a reader never sees half a file.
    const std::string tmp = path + ".tmp";
    {
        // Binary mode keeps the line ends as a bare newline on every platform.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (why) *why = "cannot write " + path;
            return false;
        }
        out << "section,name,unit,value\n";
        for (const Figure& g : figures)
            out << csvField(g.section) << ',' << csvField(g.name) << ',' << csvField(g.unit) << ','
                << (g.text.empty() ? number(g.value) : csvField(g.text)) << '\n';
        // Forces buffered rows out so that a failed write shows in the stream state tested next.
        out.flush();
        if (!out) {
            if (why) *why = "cannot write " + path;
            return false;
        }
    }
    // The stream's block has ended by now, so the file is closed before it is renamed. If the
    // rename fails, the temporary file is removed.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        if (why) *why = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace runsummary
