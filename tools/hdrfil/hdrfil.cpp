/*
 * Turns report-library text into records of 32-bit words, and zone figures into records of hourly
 * values; both end in writeRecords, which frames each record with its length. For the library,
 * parse fills a Library and may be called repeatedly on the same one, so that several sources add
 * up, and records then lays out the result with definitionWords for each report. For the valuation
 * data, parseFigures reads the zones and tdvRecords expands each of them through hourValues. Input
 * that breaks a rule is refused with a SourceError, which carries file name and line wherever a
 * Cursor is at hand.
 */
#include "hdrfil.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace hdrfil {

namespace {

// Both helpers keep the bit pattern, so one word vector can mix integers, floats and text.
std::uint32_t wI(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::uint32_t wR(float v) { return std::bit_cast<std::uint32_t>(v); }
// Appends exactly nwords words of four characters, filled up with blanks when s is short and cut
// when it is longer. "F9.1" over 3 words gives those four characters and eight blanks. Since the
// cut is silent, parse checks the lengths of titles, formats and descriptions beforehand.
void addText(Words& w, const std::string& s, int nwords) {
    for (int k = 0; k < nwords; ++k) {
        char c[4] = {' ', ' ', ' ', ' '};
        for (int j = 0; j < 4; ++j) {
            std::size_t at = static_cast<std::size_t>(4 * k + j);
            if (at < s.size()) c[j] = s[at];
        }
        std::uint32_t u;
        // memcpy keeps the characters in memory order, so on a little-endian machine the first one
        // is the low byte, which writeRecords puts out first.
        std::memcpy(&u, c, 4);
        w.push_back(u);
    }
}

// Position for error messages. The parsers raise line before they look at a line, so numbering
// starts at 1.
struct Cursor {
    std::string name;
    int line = 0;
    // Being noreturn, it can end a branch of a function that returns a value, as in the catch
    // block of number.
    [[noreturn]] void fail(const std::string& what) const {
        throw SourceError(name + ":" + std::to_string(line) + ": " + what);
    }
};

std::string trim(const std::string& s) {
    // For a blank string both searches give npos, and substr would throw on that start, hence the
    // test first. The carriage return counts as blank so that files with CRLF line ends read the
    // same.
    std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Splits into tokens; "quoted text" is one token (without its quotes).
std::vector<std::string> tokens(const std::string& s, const Cursor& c) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') { ++i; continue; }
        if (s[i] == '"') {
            std::size_t e = s.find('"', i + 1);
            if (e == std::string::npos) c.fail("unterminated quoted text");
            // Two quotes with nothing between them give an empty token, which still counts when
            // the callers check the number of tokens.
            out.push_back(s.substr(i + 1, e - i - 1));
            i = e + 1;
        } else {
            // An unquoted token runs to the next blank, so a quote in its middle is an ordinary
            // character.
            std::size_t e = i;
            while (e < s.size() && s[e] != ' ' && s[e] != '\t' && s[e] != '\r') ++e;
            out.push_back(s.substr(i, e - i));
            i = e;
        }
    }
    return out;
}

std::int32_t number(const std::string& t, const Cursor& c, const char* what) {
    try {
        std::size_t used = 0;
        long v = std::stol(t, &used);
        // stol stops at the first character it cannot use, so the used count is what rejects
        // "12x". The range test matters where long has 64 bits. This throw and those of stol
        // itself land in the same catch and give one message.
        if (used != t.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument(t);
        return static_cast<std::int32_t>(v);
    } catch (const std::exception&) {
        c.fail(std::string("expected a whole number for the ") + what + ", found \"" + t + "\"");
    }
}

float real(const std::string& t, const Cursor& c, const char* what) {
    std::istringstream in(t);
    // The classic locale fixes the decimal point as '.', whatever global locale is set.
    in.imbue(std::locale::classic());
    float v;
    // The stream is at eof only if the number ran to the end of the token, so "1.5x" is refused.
    if (!(in >> v) || !in.eof()) c.fail(std::string("expected a number for the ") + what + ", found \"" + t + "\"");
    return v;
}

// u<k> value of unit type k; raw value printed as stored; label<n>:<k> the
// first n words of unit label k; or the code as a whole number.
std::int32_t code(const std::string& t, const Cursor& c) {
    if (t == "raw") return 1000;
    if (t.size() > 1 && t[0] == 'u') {
        std::int32_t k = number(t.substr(1), c, "unit type");
        if (k < 1 || k > 299) c.fail("unit type " + std::to_string(k) + " outside 1-299");
        return k;
    }
    if (t.rfind("label", 0) == 0) {
        std::size_t colon = t.find(':');
        if (colon == std::string::npos) c.fail("label code needs the form label<n>:<unit type>");
        std::int32_t n = number(t.substr(5, colon - 5), c, "label words");
        std::int32_t k = number(t.substr(colon + 1), c, "unit type");
        if (n < 1 || n > 4) c.fail("a label code takes 1-4 words");
        if (k < 1 || k > 299) c.fail("unit type " + std::to_string(k) + " outside 1-299");
        // The thousands hold the word count and the last three digits the unit type: label2:8
        // becomes 2 * 1000 + 8 = 2008. With k at most 299 the two cannot run into each other.
        return n * 1000 + k;
    }
    std::int32_t v = number(t, c, "item code");
    // The numeric form may give only codes that the named forms can produce. 2008 passes as a
    // label; 2000 fails because its unit type would be 0, and 5000 because a label takes at most 4
    // words.
    const bool value = (v >= 1 && v <= 299) || v == 1000;
    const bool label = v > 1000 && v / 1000 <= 4 && v % 1000 >= 1 && v % 1000 <= 299;
    if (!value && !label) c.fail("item code " + std::to_string(v) + " is neither a value nor a label code");
    return v;
}

// Checks the outer shape only: enclosing parentheses, balance and closed quotes. The edit
// descriptors inside are not examined.
void checkFormatText(const std::string& t, const Cursor& c) {
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') c.fail("a format text is enclosed in parentheses");
    int depth = 0;
    bool quoted = false;
    for (char ch : t) {
        // A doubled quote inside quoted text toggles twice and so changes nothing. Parentheses
        // between quotes are not counted.
        if (ch == '\'') quoted = !quoted;
        if (quoted) continue;
        if (ch == '(') ++depth;
        if (ch == ')' && --depth < 0) c.fail("unbalanced parentheses in the format text");
    }
    if (depth != 0 || quoted) c.fail("unbalanced parentheses or quotes in the format text");
}

}  // namespace

// The current part and the open report are local to one call, so each source names its part before
// its first var and closes its own reports. Reports of earlier sources stay in lib, and a number
// used again in a later one is refused. After a throw, lib keeps what was stored up to then.
void parse(Library& lib, const std::string& text, const std::string& name) {
    Cursor c{name, 0};
    std::istringstream in(text);
    std::string raw;
    int part = 0;
    Report* report = nullptr;
    std::set<std::pair<int, std::int64_t>> seen;
    while (std::getline(in, raw)) {
        ++c.line;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::string keyword = line.substr(0, line.find_first_of(" \t"));
        // Handled before the whole line is split, because tokens would break up the format text at
        // blanks and take its double quotes as delimiters.
        if (keyword == "format") {
            if (!report) c.fail("format outside a report");
            // The format text follows the first ':' standing alone between blanks.
            std::size_t colon = line.find(" : ");
            if (colon == std::string::npos) c.fail("format needs ':' before its format text");
            // find returned the blank before the colon; one step on, the index is at the colon
            // itself, which then belongs neither to the head nor to the text.
            ++colon;
            auto t = tokens(line.substr(0, colon), c);
            if (t.size() < 4) c.fail("format needs lines, first value and values per repetition");
            Format f;
            f.lines = number(t[1], c, "line count");
            f.first = number(t[2], c, "first value");
            f.perRepetition = number(t[3], c, "values per repetition");
            if (f.lines < 0 || f.first < 1 || f.perRepetition < 0) c.fail("format counts out of range");
            for (std::size_t k = 4; k < t.size(); ++k) f.codes.push_back(code(t[k], c));
            f.text = trim(line.substr(colon + 1));
            checkFormatText(f.text, c);
            // Counts the code count word, the codes and the text rounded up to whole words. A text
            // of 1702 characters needs 426 words and is refused.
            const std::size_t words = 1 + f.codes.size() + (f.text.size() + 3) / 4;
            if (words > static_cast<std::size_t>(kMaxFormatTextWords)) c.fail("format text longer than 400 words");
            report->formats.push_back(f);
            // The report is laid out anew after each format, so the error names the line that
            // takes it past 2000 words.
            if (definitionWords(*report).size() > static_cast<std::size_t>(kMaxDefinitionWords))
                c.fail("report " + std::to_string(report->number) + " is longer than 2000 words");
            continue;
        }
        auto t = tokens(line, c);
        if (keyword == "part") {
            if (report) c.fail("part inside a report");
            if (t.size() != 2) c.fail("part takes one number");
            part = number(t[1], c, "part");
            if (part < 1 || part > 3) c.fail("dictionary parts are 1-3");
        } else if (keyword == "var") {
            if (part == 0) c.fail("var before any part");
            if (t.size() != 7) c.fail("var takes type, item, width, format, description and unit type");
            Variable v;
            v.type = number(t[1], c, "variable type");
            v.item = number(t[2], c, "item number");
            v.width = number(t[3], c, "column width");
            v.format = t[4];
            v.description = t[5];
            v.unitType = number(t[6], c, "unit type");
            if (v.type < 1 || v.type > 999) c.fail("variable type outside 1-999");
            if (v.item < 1 || v.item > 999) c.fail("item number outside 1-999");
            if (v.width < 8 || v.width > 124) c.fail("column width outside 8-124");
            if (v.format.size() > 12) c.fail("value format longer than 12 characters");
            if (v.description.size() > 16) c.fail("description longer than 16 characters");
            if (v.unitType < 0 || v.unitType > 300) c.fail("unit type outside 0-300");
            // The range checks above keep item below 1000, so type * 1000 + item is unique: 70/123
            // gives 70123. As the part belongs to the key, the same variable may stand in several
            // parts.
            if (!seen.insert({part, static_cast<std::int64_t>(v.type) * 1000 + v.item}).second)
                c.fail("variable " + std::to_string(v.type) + "/" + std::to_string(v.item) + " given twice in part " +
                       std::to_string(part));
            auto& p = lib.parts[part - 1];
            p.push_back(v);
        } else if (keyword == "report") {
            if (report) c.fail("report inside a report (missing end)");
            if (t.size() != 3) c.fail("report takes a number and a quoted title");
            const std::int32_t n = number(t[1], c, "report number");
            if (n < 1 || n > kMaxReportNumber) c.fail("report number outside 1-749");
            if (lib.reports.count(n)) c.fail("report " + std::to_string(n) + " defined twice");
            if (t[2].size() > 80) c.fail("report title longer than 80 characters");
            // The map creates the entry and never moves it afterwards, so the pointer holds until
            // end clears it.
            report = &lib.reports[n];
            report->number = n;
            report->title = t[2];
        } else if (keyword == "end") {
            if (!report) c.fail("end without a report");
            report = nullptr;
        } else {
            c.fail("unknown keyword \"" + keyword + "\"");
        }
    }
    // A missing end shows only when the text runs out, so the message names the report instead of
    // a line.
    if (report) throw SourceError(name + ": report " + std::to_string(report->number) + " has no end");
}

// Layout: 20 words of title, the number of formats, the constant 22, then the formats. Each begins
// with a length that does not count itself, so the next one starts length + 1 words on. With three
// codes and a text of 20 characters the length is 4 + 3 + 5 = 12.
Words definitionWords(const Report& r) {
    Words d;
    addText(d, r.title, 20);
    d.push_back(wI(static_cast<std::int32_t>(r.formats.size())));
    d.push_back(wI(22));  // the format list follows word 22
    for (const auto& f : r.formats) {
        Words body{wI(f.lines), wI(f.first), wI(f.perRepetition), wI(static_cast<std::int32_t>(f.codes.size()))};
        for (auto c : f.codes) body.push_back(wI(c));
        addText(body, f.text, static_cast<int>((f.text.size() + 3) / 4));
        d.push_back(wI(static_cast<std::int32_t>(body.size())));
        d.insert(d.end(), body.begin(), body.end());
    }
    return d;
}

std::vector<Words> records(const Library& lib) {
    std::vector<Words> recs;
    // Entries of one variable type stand together (the reader searches a
    // type's items from its first entry); types keep their first order.
    Words parts[3];
    for (int p = 0; p < 3; ++p) {
        // Types in the order of their first appearance. Source entries 70/7, 20/1, 70/123 come out
        // as 70/7, 70/123, 20/1.
        std::vector<std::int32_t> order;
        for (const auto& v : lib.parts[p])
            if (std::find(order.begin(), order.end(), v.type) == order.end()) order.push_back(v.type);
        for (auto type : order)
            for (const auto& v : lib.parts[p]) {
                if (v.type != type) continue;
                Words& w = parts[p];
                // An entry is always 12 words: three numbers, 3 words of format, 4 of description,
                // the unit type and a zero. Three variables therefore make a part of 36 words.
                w.push_back(wI(v.type));
                w.push_back(wI(v.item));
                w.push_back(wI(v.width));
                addText(w, v.format, 3);
                addText(w, v.description, 4);
                w.push_back(wI(v.unitType));
                w.push_back(wI(0));
            }
    }
    recs.push_back({wI(static_cast<std::int32_t>(parts[0].size())), wI(static_cast<std::int32_t>(parts[1].size())),
                    wI(static_cast<std::int32_t>(parts[2].size()))});
    // An empty part still gives a record, of length zero, which keeps the index at the fifth
    // place.
    for (auto& p : parts) recs.push_back(p);
    // The map is sorted, so its last key is the highest report number. Unused numbers below it
    // keep a pair of zeros in the index.
    const std::int32_t count = lib.reports.empty() ? 0 : lib.reports.rbegin()->first;
    Words index(kRecordWords, 0);
    index[0] = wI(count);
    Words stream;
    for (const auto& [n, r] : lib.reports) {
        Words d = definitionWords(r);
        // Positions count words from 1 with the index record as words 1-1500, so the first
        // definition starts at 1501. The position must be taken before d is appended. Report 3 has
        // its pair at index[5] and index[6]; the highest number, 749, ends at index[1498], still
        // inside the record.
        index[static_cast<std::size_t>(2 * n - 1)] = wI(static_cast<std::int32_t>(kRecordWords + 1 + stream.size()));
        index[static_cast<std::size_t>(2 * n)] = wI(static_cast<std::int32_t>(d.size()));
        stream.insert(stream.end(), d.begin(), d.end());
    }
    recs.push_back(index);
    // Rounds up to whole records so that the slices below end exactly at the end of the stream:
    // 1600 words become 3000. A definition may run across a record boundary. Without reports the
    // stream stays empty and adds no record.
    stream.resize((stream.size() + kRecordWords - 1) / kRecordWords * kRecordWords, 0);
    for (std::size_t k = 0; k < stream.size(); k += kRecordWords)
        recs.emplace_back(stream.begin() + static_cast<long>(k), stream.begin() + static_cast<long>(k + kRecordWords));
    return recs;
}

void writeRecords(const std::string& path, const std::vector<Words>& recs) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw SourceError("cannot write " + path);
    // Shifting the bytes out makes the file little-endian on any host.
    auto put = [&](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
                           static_cast<char>((v >> 24) & 0xff)};
        out.write(b, 4);
    };
    for (const auto& r : recs) {
        // The byte count stands before and after the data: an 11-word header is written as 44, its
        // 44 bytes, and 44 again. An empty record is just two zero counts.
        const std::uint32_t bytes = static_cast<std::uint32_t>(r.size() * 4);
        put(bytes);
        for (auto w : r) put(w);
        put(bytes);
    }
    if (!out) throw SourceError("write failed on " + path);
}

// ---- Valuation data ---------------------------------------------------------------

std::vector<ZoneFigures> parseFigures(const std::string& text, const std::string& name) {
    Cursor c{name, 0};
    std::istringstream in(text);
    std::string raw;
    std::vector<ZoneFigures> zones;
    while (std::getline(in, raw)) {
        ++c.line;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        auto t = tokens(line, c);
        // Blank lines are already skipped, so t[0] exists. The 8 tokens are the keyword, the zone
        // name and six figures.
        if (t[0] != "zone" || t.size() != 8) c.fail("expected: zone CZnn and six figures");
        ZoneFigures z;
        z.zone = t[1];
        // The expected name follows from the zones read so far, CZ10 after nine of them, which
        // rules out gaps, repeats and a wrong order. A seventeenth zone passes here and is refused
        // by the count after the loop.
        const std::string want = std::string("CZ") + (zones.size() + 1 < 10 ? "0" : "") + std::to_string(zones.size() + 1);
        if (z.zone != want) c.fail("zones are given in order CZ01 ... CZ16; expected " + want);
        z.electricBase = real(t[2], c, "electricity base");
        z.electricPeak = real(t[3], c, "electricity peak");
        z.gasBase = real(t[4], c, "gas base");
        z.gasWinter = real(t[5], c, "gas winter");
        z.propaneBase = real(t[6], c, "propane base");
        z.propaneWinter = real(t[7], c, "propane winter");
        for (float v : {z.electricBase, z.electricPeak, z.gasBase, z.gasWinter, z.propaneBase, z.propaneWinter})
            if (v < 0 || v > 1000) c.fail("figures lie within 0-1000");
        zones.push_back(z);
    }
    if (zones.size() != 16) throw SourceError(name + ": 16 zones are needed, found " + std::to_string(zones.size()));
    return zones;
}

void hourValues(const ZoneFigures& z, int h, float out[3]) {
    constexpr double kPi = 3.14159265358979323846;
    // h starts at 1, hence the shift before dividing: h = 4697 gives day 196, hour 17.
    const int day = (h - 1) / 24 + 1;   // 1-365
    const int hour = (h - 1) % 24 + 1;  // 1-24
    const int weekday = (day - 1) % 7;  // 0 .. 6, day 1 counted as a weekday
    // Season: +1 at midsummer (day 196), -1 at midwinter.
    const double season = std::cos(2.0 * kPi * (day - 196) / 365.0);
    // At most one of the two is above zero: the electricity peak acts in the summer half of the
    // year, the gas and propane additions in the other.
    const double summer = std::max(season, 0.0), winter = std::max(-season, 0.0);
    // Afternoon weight: 1 at 17:00, falling to 0 six hours either side.
    const double afternoon = std::max(0.0, 1.0 - std::fabs(hour - 17) / 6.0);
    // Day 196 has weekday 6, so at 17:00 a base of 10 and a peak of 20 give 10 + 20 * 1 * 1 * 0.6
    // = 22.
    const double workday = weekday < 5 ? 1.0 : 0.6;
    out[0] = static_cast<float>(z.electricBase + z.electricPeak * summer * afternoon * workday);
    out[1] = static_cast<float>(z.gasBase + z.gasWinter * winter);
    out[2] = static_cast<float>(z.propaneBase + z.propaneWinter * winter);
}

std::vector<Words> tdvRecords(const std::vector<ZoneFigures>& zones) {
    std::vector<Words> recs;
    for (const auto& z : zones) {
        Words data;
        data.reserve(8760 * 3);
        // The start values lie far outside the accepted figures, so the first hour replaces them.
        float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
        // Summed in double, since adding 8760 values in float would blur the mean.
        double sum[3] = {0, 0, 0};
        std::int64_t check = 0;
        for (int h = 1; h <= 8760; ++h) {
            float v[3];
            hourValues(z, h, v);
            for (int k = 0; k < 3; ++k) {
                data.push_back(wR(v[k]));
                mn[k] = std::min(mn[k], v[k]);
                mx[k] = std::max(mx[k], v[k]);
                sum[k] += v[k];
                // Each value is truncated by itself before adding: 1.57 counts as 15. Whoever
                // recomputes the sum must also multiply in float, or single values may truncate
                // differently.
                check += static_cast<std::int64_t>(std::trunc(10.0f * v[k]));
            }
        }
        // Figures up to 1000 give values up to 2000, so the sum stays at or below 20000 * 26280 =
        // 525,600,000. The test matters for zones that did not come through parseFigures.
        if (check > INT32_MAX) throw SourceError("check sum of zone " + z.zone + " does not fit an INTEGER");
        Words head;
        addText(head, z.zone, 1);
        for (int k = 0; k < 3; ++k) {
            head.push_back(wR(mn[k]));
            head.push_back(wR(mx[k]));
            head.push_back(wR(static_cast<float>(sum[k] / 8760.0)));
        }
        head.push_back(wI(static_cast<std::int32_t>(check)));
        // The header goes first in the file although its contents are known only after the hourly
        // loop.
        recs.push_back(head);
        recs.push_back(data);
    }
    return recs;
}

}  // namespace hdrfil
