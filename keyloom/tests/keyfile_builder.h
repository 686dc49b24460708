// Writes keyword files byte by byte from the file's layout, for tests that
// need files the dictionary compiler would never write (odd names, damaged
// framing, other keyword numbering).
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace kltest {

// Builds a keyword file in memory from plain lists of symbols, keywords and commands, and writes
// it to disk if asked. The file is three records, each framed by its length in bytes before and
// after the data. Fields that stay at their defaults give consistent framing and counts; the
// damage switches falsify one spot each while the rest is still written as usual.
struct Sym {
    std::string name;
    std::int32_t type = 0, value = 0;
};
struct Key {
    std::string name, abbrev;
    // word36 is named for its place: byte 36 of the 64-byte keyword entry, after 24 bytes of text
    // and three words.
    std::int32_t units = 0, type = 5, values = 1, word36 = 0;
};
struct Com {
    std::string name, abbrev;
    std::int32_t first = 0, perSet = 0, symType = 0, occurrences = 0, klass = 0, parentClass = 0, setCode = 0;
};

struct KeyFile {
    std::vector<Sym> symbols;
    std::vector<Key> keywords;
    std::vector<Com> commands;
    std::int32_t firstKeyword = 1;
    std::int32_t lastKeyword = -1;  // -1: first + number of keywords - 1
    std::int32_t listItems = 2;     // items of record 1
    // Damage switches.
    std::int32_t listTrailDelta = 0;   // added to record 1's closing length
    // A value of 0 or more replaces the size of record 1 as a whole, both lengths and the data, so
    // the framing still agrees. Only listTrailDelta makes the two lengths differ.
    std::int32_t listLeadOverride = -1;
    bool zeroDefinitions = false;      // record 3 with length 0
    // Changes only the count in record 2; record 3 still holds all the symbols.
    std::int32_t countSymbolsOverride = -1;

    // Lowest byte first whatever the host's byte order: 44 becomes 2C 00 00 00. The shifts work on
    // the unsigned value, so -1 gives four FF bytes.
    static void Word(std::vector<std::uint8_t>& b, std::int32_t v) {
        std::uint32_t u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // Fills a fixed-width field with blanks and no terminator; a longer text is cut off at the
    // width.
    static void Text(std::vector<std::uint8_t>& b, const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : ' ');
    }

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> b;
        // Record 1.
        std::int32_t len1 = listLeadOverride >= 0 ? listLeadOverride : listItems * 36;
        Word(b, len1);
        // With the default 2 items the data is 72 bytes, counting up from 0 and starting again
        // after 255.
        for (std::int32_t i = 0; i < len1; ++i) b.push_back(static_cast<std::uint8_t>(i));
        Word(b, len1 + listTrailDelta);
        // Record 2.
        std::int32_t last = lastKeyword >= 0 ? lastKeyword
                                             : firstKeyword + static_cast<std::int32_t>(keywords.size()) - 1;
        // Eleven words follow, 44 bytes. With firstKeyword 101 and three keywords, the last number
        // written is 103.
        Word(b, 44);
        Word(b, 0);
        Word(b, countSymbolsOverride >= 0 ? countSymbolsOverride : static_cast<std::int32_t>(symbols.size()));
        Word(b, 0);
        Word(b, last);
        Word(b, firstKeyword);
        Word(b, static_cast<std::int32_t>(commands.size()));
        for (int i = 0; i < 5; ++i) Word(b, 0);
        Word(b, 44);
        // Record 3.
        std::vector<std::uint8_t> body;
        // When skipped, record 3 is just two zero lengths, although record 2 still announces the
        // entries.
        if (!zeroDefinitions) {
            for (const Sym& s : symbols) {
                Text(body, s.name, 32);
                Word(body, s.type);
                // Words without a field in the builder get fixed nonzero values, so a reader that
                // takes the wrong word does not get a harmless-looking 0. Each symbol takes 64
                // bytes.
                Word(body, 77);
                Word(body, 78);
                Word(body, s.value);
                for (int i = 0; i < 4; ++i) Word(body, 79);
            }
            for (const Key& k : keywords) {
                Text(body, k.name, 16);
                Text(body, k.abbrev, 8);
                Word(body, k.units);
                Word(body, k.type);
                Word(body, k.values);
                Word(body, k.word36);
                for (int i = 0; i < 6; ++i) Word(body, 55);
            }
            for (const Com& c : commands) {
                // A command entry is 96 bytes: 24 of text and 18 words, with setCode as the last
                // word.
                Text(body, c.name, 16);
                Text(body, c.abbrev, 8);
                Word(body, 66);
                Word(body, 66);
                Word(body, c.first);
                Word(body, c.perSet);
                Word(body, c.symType);
                Word(body, c.occurrences);
                for (int i = 0; i < 6; ++i) Word(body, 66);
                Word(body, c.klass);
                Word(body, c.parentClass);
                for (int i = 0; i < 3; ++i) Word(body, 66);
                Word(body, c.setCode);
            }
        }
        // The lengths are taken from the finished body, which is why it is built separately first.
        Word(b, static_cast<std::int32_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        Word(b, static_cast<std::int32_t>(body.size()));
        return b;
    }

    void Write(const std::string& path) const {
        auto b = Bytes();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
};

// Writes bytes as they are, for instance the result of Bytes() after a test has altered it; an
// existing file is replaced.
inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kltest
