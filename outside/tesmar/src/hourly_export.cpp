// The engine support's hourly results export: every hourly series of a run
// as one CSV file beside the run.
#include "kelvoparse/control.h"
#include "tesmar/tesmar.h"
#include "yieldset/hooks.h"
#include "yieldset/yieldset.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace {

// A year of 365 days, 365 * 24 = 8760. kMonthDays further down adds up to the same 365 days, so
// the hour counter of the writing loop stays inside arrays of this size.
constexpr int kHours = 8760;

// unitType counts from 1 into the unit table; 0 means the entry has no unit.
struct DictionaryEntry {
    std::string description;
    int unitType = 0;
};
// (dictionary part 0-2, variable type, item) -> entry.
using Dictionary = std::map<std::pair<int, std::pair<int, int>>, DictionaryEntry>;

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters. The
// caller must have four bytes at p.
std::int32_t Le32(const unsigned char* p) {
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

// Fixed-width fields are padded at the end with spaces or zero bytes, and both go; at the front
// just spaces are dropped. A field of nothing but padding becomes an empty string.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    std::size_t a = 0;
    while (a < s.size() && s[a] == ' ') ++a;
    return s.substr(a);
}

// The hourly-variable dictionary of HDRFIL.BIN: the length record, then the
// three parts of 12-word entries (type, item, width, 3 words of format, 4 of
// description, unit type, 0). False with the reason when the file is missing
// or damaged.
bool ReadDictionary(const std::string& path, Dictionary& dict, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = path + ": cannot be opened for reading";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t pos = 0;
    // Takes the next framed record: a 4-byte length, the payload, the same length again. A 12-byte
    // payload moves pos on by 20. When the bytes run out before a length it returns false and
    // leaves why empty, which is how the callers know to supply their own reason.
    auto record = [&](int number, std::vector<unsigned char>& out) {
        if (pos + 4 > bytes.size()) return false;
        const std::int32_t n = Le32(&bytes[pos]);
        // The order of the tests matters: a negative length must be refused before it is cast to
        // unsigned, and the closing length may be read only once the whole frame is known to fit.
        if (n < 0 || pos + 8 + std::size_t(n) > bytes.size() || Le32(&bytes[pos + 4 + std::size_t(n)]) != n) {
            why = path + ": record " + std::to_string(number) + " at byte " + std::to_string(pos) + " is damaged";
            return false;
        }
        out.assign(bytes.begin() + long(pos + 4), bytes.begin() + long(pos + 4 + std::size_t(n)));
        pos += 8 + std::size_t(n);
        return true;
    };
    std::vector<unsigned char> rec;
    // The three words of the length record are checked for size but not used, since every part
    // carries its own length.
    if (!record(1, rec) || rec.size() != 12) {
        if (why.empty()) why = path + ": no length record";
        return false;
    }
    for (int part = 0; part < 3; ++part) {
        if (!record(part + 2, rec)) {
            if (why.empty()) why = path + ": dictionary part " + std::to_string(part + 1) + " is missing";
            return false;
        }
        // An entry is 48 bytes: the description starts at word 6 (byte 24) and the unit type is
        // word 10 (byte 40). A remainder shorter than an entry is ignored, and a repeated type and
        // item replaces the earlier entry.
        for (std::size_t at = 0; at + 48 <= rec.size(); at += 48) {
            DictionaryEntry e;
            e.description = Trimmed(std::string(reinterpret_cast<const char*>(&rec[at + 24]), 16));
            e.unitType = Le32(&rec[at + 40]);
            dict[{part, {Le32(&rec[at]), Le32(&rec[at + 4])}}] = e;
        }
    }
    return true;
}

// A Windows-1252 unit label (degree sign, superscripts) as UTF-8.
std::string Utf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The byte value is taken as the code point and split over two bytes: the degree sign
            // 0xB0 becomes 0xC2 0xB0.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A text cell: quoted, inner quotes doubled.
std::string Cell(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// What one hourly file contributes: its kind (3 loads, 4 systems), its series in column order, and
// a flag for each hour of the year that tells whether the file holds it.
struct FileSeries {
    int fileKind = 3;
    std::vector<HourlySeriesQuery> series;
    std::vector<int> hours;
};

}  // namespace

// Returns 1 with writtenPath set, or 0 with the reason in errorText. The column titles are handed
// back in textList, in the order of the CSV columns. The unnamed parameters are ignored.
int KvLib_ExportHourlyResults(const std::string& engineFolder, const std::string& runPath,
                              const std::string& versionText, std::string& writtenPath,
                              std::vector<std::string>& textList, std::string& errorText, const float*, int,
                              const int*, int, int) {
    writtenPath.clear();
    textList.clear();
    errorText.clear();
    std::string folder = engineFolder;
    // File names are appended straight to the folder below, so it has to end in a slash. An empty
    // folder stays empty and means the current directory.
    if (!folder.empty() && folder.back() == '\\') folder.back() = '/';
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // The run's hourly files: the loads program's (.lin) and the systems'
    // (.sin); a file that is missing holds nothing.
    std::vector<FileSeries> files;
    std::size_t total = 0;
    // This order is also the column order of the CSV: loads series first, then systems series.
    for (int kind : {3, 4}) {
        const std::string file = runPath + (kind == 3 ? ".lin" : ".sin");
        std::string upper = runPath + (kind == 3 ? ".LIN" : ".SIN");
        // File names may be case-sensitive here, so the extension is tried in lower case and then
        // in upper case.
        std::FILE* probe = std::fopen(file.c_str(), "rb");
        if (!probe) probe = std::fopen(upper.c_str(), "rb");
        if (!probe) continue;
        // The engine leaves a program's hourly file empty when no report
        // block of the run is that program's.
        const bool empty = std::fgetc(probe) == EOF;
        std::fclose(probe);
        if (empty) continue;
        FileSeries fs;
        fs.fileKind = kind;
        fs.hours.assign(kHours, 0);
        // Called twice: without a buffer to learn the number of series, then with room for exactly
        // that many and for the hour flags. A negative count is a read failure and ends the
        // export; zero leaves an entry without series, which the value loop skips.
        const int n = KvR_GetHourlySeriesList(folder.c_str(), runPath.c_str(), kind, nullptr, 0, nullptr);
        if (n > 0) {
            fs.series.resize(std::size_t(n));
            KvR_GetHourlySeriesList(folder.c_str(), runPath.c_str(), kind, fs.series.data(), n, fs.hours.data());
        }
        if (n < 0) {
            const std::string why = yieldset::LastErrorText();
            errorText = "The hourly results of run " + runPath + " could not be read: " + (why.empty() ? file : why);
            return 0;
        }
        total += fs.series.size();
        files.push_back(std::move(fs));
    }
    // Reached both when no hourly file has content and when the files list no series. Testing it
    // before the dictionary is read means such a run gets this message even if HDRFIL.BIN is
    // missing.
    if (total == 0) {
        errorText = "No hourly results for this run.\n" + runPath;
        return 0;
    }
    Dictionary dict;
    std::string why;
    if (!ReadDictionary(folder + "HDRFIL.BIN", dict, why)) {
        errorText = "The hourly-variable dictionary could not be read: " + why;
        return 0;
    }
    const auto& units = kelvoparse::UnitTable();
    // Values: series by series, the year of each.
    std::vector<std::string> titles;
    // Series s at hour k is values[s * 8760 + k], so the second series starts at index 8760.
    std::vector<float> values(total * kHours);
    std::vector<int> present(kHours, 0);
    std::size_t at = 0;
    for (FileSeries& fs : files) {
        const int n = static_cast<int>(fs.series.size());
        if (n == 0) continue;
        // Each file fills its own stretch of values, starting after the series of the files before
        // it. Two series must give 17520 numbers; any other count is taken as a failed read, so no
        // half-filled column gets written.
        const int got = KvR_GetMultipleHourlyResult(folder.c_str(), runPath.c_str(), fs.fileKind, &values[at * kHours],
                                                    n * kHours, n, fs.series.data(), nullptr, nullptr);
        if (got != n * kHours) {
            const std::string reason = yieldset::LastErrorText();
            errorText = "The hourly results of run " + runPath + " could not be read: " +
                        (reason.empty() ? runPath + (fs.fileKind == 3 ? ".lin" : ".sin") : reason);
            return 0;
        }
        // An hour gets a row as soon as one of the files holds it.
        for (int h = 0; h < kHours; ++h) present[std::size_t(h)] |= fs.hours[std::size_t(h)];
        for (const HourlySeriesQuery& q : fs.series) {
            // The variable type is the last three decimal digits of the report key: a key of 2005
            // gives type 5.
            const int type = q.reportKey % 1000;
            std::string description = "variable " + std::to_string(q.variable);
            int unitType = 0;
            // Loads variables are looked up in dictionary part 0, systems variables in part 1 and
            // then part 2, and the first match wins. Without a match the title keeps the "variable
            // N" text and has no unit.
            for (int part : fs.fileKind == 3 ? std::vector<int>{0} : std::vector<int>{1, 2}) {
                auto it = dict.find({part, {type, q.variable}});
                if (it == dict.end()) continue;
                description = it->second.description;
                unitType = it->second.unitType;
                break;
            }
            std::string unit;
            if (unitType >= 1 && unitType <= static_cast<int>(units.size()))
                unit = Trimmed(units[std::size_t(unitType - 1)].english);
            if (unit == "UNUSED") unit.clear();
            const std::string name = q.name[0] ? Trimmed(q.name) : std::string("BUILDING");
            // An empty unit still leaves its parentheses, as in "BUILDING - variable 7 ()".
            textList.push_back(name + " - " + description + " (" + Utf8(unit) + ")");
        }
        at += std::size_t(n);
    }
    // The file, in the C locale, written under a temporary name and renamed
    // when complete.
    const std::string out = runPath + " - Hourly Results.csv";
    const std::string partial = out + ".part";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) {
        errorText = "Cannot write " + out;
        textList.clear();
        return 0;
    }
    // The name is copied because a later setlocale call may overwrite the returned string. The C
    // locale makes %g write a decimal point; a decimal comma would split a value into two cells.
    // The setting is process-wide, so no return may come between here and the line that restores
    // it.
    const std::string savedLocale = std::setlocale(LC_NUMERIC, nullptr) ? std::setlocale(LC_NUMERIC, nullptr) : "C";
    std::setlocale(LC_NUMERIC, "C");
    std::string head = Cell(versionText) + "\r\n" + Cell(runPath) + "\r\n\"Month\",\"Day\",\"Hour\"";
    for (const std::string& t : textList) head += "," + Cell(t);
    head += "\r\n";
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string line;
    char cell[32];
    int k = 0;
    // k is the hour of the year and must advance for skipped hours too, which is why it is stepped
    // in the for header and not in the body. March 1, hour 1 is k = (31 + 28) * 24 = 1416.
    for (int m = 0; m < 12 && ok; ++m)
        for (int d = 0; d < kMonthDays[m] && ok; ++d)
            for (int h = 0; h < 24 && ok; ++h, ++k) {
                if (!present[std::size_t(k)]) continue;
                std::snprintf(cell, sizeof cell, "%d,%d,%d", m + 1, d + 1, h + 1);
                line = cell;
                for (std::size_t s = 0; s < total; ++s) {
                    std::snprintf(cell, sizeof cell, ",%g", double(values[s * kHours + std::size_t(k)]));
                    line += cell;
                }
                line += "\r\n";
                ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
            }
    std::setlocale(LC_NUMERIC, savedLocale.c_str());
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result counts because buffered data may fail to reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    // The final name is touched only by the rename, so a failed write leaves an earlier export as
    // it was.
    if (!ok || std::rename(partial.c_str(), out.c_str()) != 0) {
        std::remove(partial.c_str());
        errorText = "Cannot write " + out;
        textList.clear();
        return 0;
    }
    writtenPath = out;
    return 1;
}
