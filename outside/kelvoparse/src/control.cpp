/*
 * Parses a '|'-separated table of unit conversions and serialises it, with a list of program
 * steps, into a binary control file of two length-framed records. Table text passes through
 * ParseUnitTable into a vector indexed by unit type less one; UnitTable keeps the built-in one for
 * the life of the process. ControlFileBytes lays out that table and a ControlSpec in memory, and
 * WriteControlFile puts the bytes on disk through a temporary file. Bad input and failed writes
 * raise ControlError.
 */
#include "kelvoparse/control.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/numbers.h"

namespace kelvoparse {

namespace {

// Dropping '\r' as well as blanks lets a table with CRLF line ends parse like one with LF.
std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

// UTF-8 text of the source to the single Windows-1252 bytes the labels store;
// only the Latin-1 range (two-byte sequences C2/C3) is expected.
std::string toCp1252(const std::string& s, const std::string& where) {
    std::string out;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && k + 1 < s.size()) {
            const auto d = static_cast<unsigned char>(s[k + 1]);
            // After C2 the second byte already is the code: C2 B0 gives B0. After C3 it lies 0x40
            // too low: C3 A9 gives A9 + 40 = E9.
            out += static_cast<char>(c == 0xC2 ? d : d + 0x40);
            ++k;
        } else {
            throw ControlError(where + ": a label character outside Latin-1");
        }
    }
    return out;
}

// Low byte first whatever the host's byte order: 300 (0x12C) becomes 2C 01 00 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// The byte count stands before and after the data, the framing of Fortran unformatted sequential
// files; both copies must agree.
void putRecord(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<std::uint32_t>(data.size()));
}

// Labels have no terminator or length, so each must fill exactly kLabelChars bytes. Shorter ones
// are padded with blanks and longer ones cut, which matters for tables that did not come through
// ParseUnitTable.
void putLabel(std::vector<std::uint8_t>& b, const std::string& s) {
    for (int k = 0; k < kLabelChars; ++k)
        b.push_back(static_cast<std::uint8_t>(k < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(k)] : ' '));
}

}  // namespace

extern const char* const kUnitTableSource;

std::string_view UnitTableSource() { return kUnitTableSource; }

std::vector<UnitType> ParseUnitTable(std::string_view text, const std::string& sourceName) {
    std::vector<UnitType> table(kUnitTypes);
    std::vector<bool> seen(kUnitTypes, false);
    // Types the text leaves out keep these labels, so the result has kUnitTypes entries however
    // few lines are given.
    for (int k = 0; k < kUnitTypes; ++k) {
        table[static_cast<std::size_t>(k)].type = k + 1;
        table[static_cast<std::size_t>(k)].english = "UNUSED";
        table[static_cast<std::size_t>(k)].metric = "UNUSED";
    }
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        const std::string where = sourceName + " line " + std::to_string(lineNo);
        std::vector<std::string> f;
        std::size_t a = 0;
        // Empty fields are kept: "5|1.8|F|" still counts as four, with an empty last label.
        for (;;) {
            std::size_t bar = line.find('|', a);
            f.push_back(trim(std::string_view(line).substr(a, bar == std::string::npos ? std::string::npos : bar - a)));
            if (bar == std::string::npos) break;
            a = bar + 1;
        }
        if (f.size() != 4) throw ControlError(where + ": 4 fields separated by '|' expected, " + std::to_string(f.size()) + " found");
        char* stop = nullptr;
        errno = 0;
        const long type = std::strtol(f[0].c_str(), &stop, 10);
        if (f[0].empty() || *stop != '\0' || type < 1 || type > kUnitTypes)
            throw ControlError(where + ": unit type \"" + f[0] + "\" is not 1 ... 300");
        if (seen[static_cast<std::size_t>(type - 1)]) throw ControlError(where + ": unit type " + f[0] + " given twice");
        seen[static_cast<std::size_t>(type - 1)] = true;
        char* fend = nullptr;
        const double factor = platform::StrtodC(f[1].c_str(), &fend);
        // Written as negated comparisons so that NaN is refused too; the upper bound keeps the
        // value finite when narrowed to float.
        if (f[1].empty() || *fend != '\0' || !(factor > 0) || !(factor < 1e30))
            throw ControlError(where + ": factor \"" + f[1] + "\" is not a positive number");
        UnitType& u = table[static_cast<std::size_t>(type - 1)];
        u.factor = static_cast<float>(factor);
        u.english = toCp1252(f[2], where);
        u.metric = toCp1252(f[3], where);
        // Measured after conversion, when one character is one byte; in UTF-8 a degree sign would
        // count twice.
        if (u.english.size() > kLabelChars || u.metric.size() > kLabelChars)
            throw ControlError(where + ": a label is longer than 16 characters");
        if (end == text.size()) break;
    }
    return table;
}

const std::vector<UnitType>& UnitTable() {
    // Parsed on the first call only. If parsing throws, the static stays uninitialised and the
    // next call tries again.
    static const std::vector<UnitType> table = ParseUnitTable(kUnitTableSource, "data/units/unitt.txt");
    return table;
}

std::vector<std::uint8_t> ControlFileBytes(const ControlSpec& spec, const std::vector<UnitType>& units) {
    if (units.size() != static_cast<std::size_t>(kUnitTypes))
        throw ControlError("the unit table holds " + std::to_string(units.size()) + " unit types, 300 expected");
    if (spec.steps.size() > static_cast<std::size_t>(kMaxSteps))
        throw ControlError("a control file holds at most 100 program steps, " + std::to_string(spec.steps.size()) + " given");
    std::vector<std::uint8_t> out, rec;
    for (const auto& u : units) {
        std::uint32_t bits;
        // Copies the float's bit pattern; a cast would store 1.8 as the integer 1.
        std::memcpy(&bits, &u.factor, 4);
        put32(rec, bits);
    }
    // Metric labels go out before the English ones, the reverse of the field order in the source
    // text. With 300 types and 16-byte labels the record holds 1200 + 4800 + 4800 = 10800 bytes.
    for (const auto& u : units) putLabel(rec, u.metric);
    for (const auto& u : units) putLabel(rec, u.english);
    putRecord(out, rec);
    rec.clear();
    put32(rec, static_cast<std::uint32_t>(spec.restartCode));
    put32(rec, static_cast<std::uint32_t>(spec.keepFiles));
    put32(rec, static_cast<std::uint32_t>(spec.steps.size()));
    // All kMaxSteps pairs are written, unused ones as zeros, so the record's size does not depend
    // on the number of steps; the count before them tells how many are real.
    for (int k = 0; k < kMaxSteps; ++k) {
        const bool has = k < static_cast<int>(spec.steps.size());
        put32(rec, static_cast<std::uint32_t>(has ? spec.steps[static_cast<std::size_t>(k)].first : 0));
        put32(rec, static_cast<std::uint32_t>(has ? spec.steps[static_cast<std::size_t>(k)].second : 0));
    }
    for (int k = 0; k < kMaxSteps; ++k) put32(rec, static_cast<std::uint32_t>(spec.unitsSystem));
    putRecord(out, rec);
    return out;
}

void WriteControlFile(const std::string& path, const ControlSpec& spec, const std::vector<UnitType>& units) {
    // Built before any file is opened, so a refused spec or table leaves the disk untouched.
    const std::vector<std::uint8_t> bytes = ControlFileBytes(spec, units);
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw ControlError("cannot write " + tmp + ": " + std::strerror(errno));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing first brings buffered write errors, such as a full disk, into the stream state
        // tested next.
        f.flush();
        if (!f) {
            std::remove(tmp.c_str());
            throw ControlError("cannot write " + tmp);
        }
    }
    // The block above has closed the stream by now, so the complete file takes the final name in
    // one step and a failed write leaves an existing file at path as it was.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        // Saved before std::remove, which may change errno.
        const std::string why = std::strerror(errno);
        std::remove(tmp.c_str());
        throw ControlError("cannot replace " + path + ": " + why);
    }
}

}  // namespace kelvoparse
