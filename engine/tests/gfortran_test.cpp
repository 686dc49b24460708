// Cross-check of the Fortran-style I/O layer against gfortran: the reference
// program writes formatted lines for a table of FORMATs and values and
// unformatted records of known content, and reads records our layer wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fortio/units.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::fortio;

namespace {

// Checks the Fortran-style I/O layer in both directions against a reference program that the
// fixture runs anew for every test. SetUp first writes a file of unformatted records, then starts
// the program on that file and the shared case table. The tests then compare what the program left
// in the scratch directory with the layer's own results: formatted lines, records it wrote, its
// reading of our records, and a sweep over float bit patterns. Formatted cases are paired by
// number and sweep lines by position, so both sides must count and draw in the same order.
struct Case {
    int number = 0;
    std::string kinds, format, values, line;
};

std::vector<Case> loadCases(const std::string& path) {
    std::ifstream in(path);
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // An empty line also gives npos here, so line[0] is not reached for it.
        if (line.find_first_not_of(' ') == std::string::npos || line[0] == '!') continue;
        Case c;
        // Numbers count the kept cases from 1, not file lines; they must agree with the "#n"
        // markers in the reference output.
        c.number = static_cast<int>(cases.size()) + 1;
        c.line = line;
        auto p1 = line.find('|');
        auto p2 = line.find('|', p1 + 1);
        // Needs both bars: "IR|(I3,F5.1)|4;2.5" gives kinds "IR", format "(I3,F5.1)" and values
        // "4;2.5". A bar inside the format would cut it short.
        c.kinds = line.substr(0, p1);
        c.format = line.substr(p1 + 1, p2 - p1 - 1);
        c.values = line.substr(p2 + 1);
        cases.push_back(c);
    }
    return cases;
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

fs::path scratchDir(const std::string& name) {
    // The process id keeps test programs running at the same time out of each other's directory.
    fs::path d = fs::temp_directory_path() / ("engine_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::vector<std::string> readLines(const fs::path& p) {
    // Binary mode leaves a carriage return in the line, so it shows up as a difference. A file
    // that cannot be opened yields an empty list.
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

class GfortranTest : public ::testing::Test {
protected:
    void SetUp() override {
        fortref_ = ENGINE_FORTREF;
        // The skip returns before dir_ is set, so TearDown finds it empty and removes nothing.
        if (fortref_.empty() || !fs::exists(fortref_)) GTEST_SKIP() << "gfortran reference program not built";
        dir_ = scratchDir("gfortran");
        // Must come before the command, because the program reads this file during its single run.
        writeOurRecords();
        std::string cmd = "'" + fortref_ + "' '" + std::string(ENGINE_TEST_DATA) + "/format_cases.txt' '" +
                          dir_.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Records of known content for the reference program to read.
    void writeOurRecords() {
        UnitTable io;
        OpenOptions s;
        s.file = (dir_ / "ours.bin").string();
        s.status = Status::Replace;
        s.form = Form::Unformatted;
        io.open(40, s);
        std::vector<Word> w;
        for (int v : {1, -2, 300, -40000, 9999999}) w.push_back(Word::fromI(v));
        io.writeRecord(40, w);
        w.clear();
        for (float v : {0.25f, -1.5f, 1234.5625f}) w.push_back(Word::fromR(v));
        io.writeRecord(40, w);
        w.clear();
        for (int k = 1; k <= 1250; ++k) w.push_back(Word::fromR(0.5f * static_cast<float>(k)));
        io.writeRecord(40, w);  // 5000 bytes: the longest report record, one segment
        // A record of no bytes must still count as a record, or the two after it would shift in
        // the program's numbering.
        io.writeRecord(40, nullptr, 0);
        w = {Word::fromTxt("R47b"), Word::fromI(7), Word::fromI(-7)};
        io.writeRecord(40, w);
        w.clear();
        for (int k = 1; k <= 1250; ++k) w.push_back(Word::fromI(3 * k));
        io.writeRecord(40, w);
        io.close(40);
    }

    std::string fortref_;
    fs::path dir_;
};

// Keeps empty fields: "a;;b" gives three parts, and an empty string gives one empty part rather
// than none.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

}  // namespace

TEST_F(GfortranTest, FormattedLinesMatchByteForByte) {
    auto cases = loadCases(std::string(ENGINE_TEST_DATA) + "/format_cases.txt");
    // Without this floor an unreadable case table would give no cases and the loop would pass
    // without comparing anything.
    ASSERT_GT(cases.size(), 100u);
    // gfortran's output, grouped by case marker "#n".
    std::map<int, std::vector<std::string>> ref;
    int current = 0;
    for (const auto& l : readLines(dir_ / "fmt_out.txt")) {
        if (!l.empty() && l[0] == '#') {
            current = std::atoi(l.c_str() + 1);
            // Creates the entry even when no line follows, so a case without output still counts
            // in the size check below.
            ref[current];
            continue;
        }
        ref[current].push_back(l);
    }
    ASSERT_EQ(ref.size(), cases.size());
    for (const auto& c : cases) {
        std::vector<std::string> vals = c.kinds == "N" ? std::vector<std::string>{} : split(c.values, ';');
        std::vector<std::string> texts;  // keeps the character values alive
        // The items hold views into these strings. Growing the vector would move them and leave
        // the views dangling; at() below throws before more texts than values could be added.
        texts.reserve(vals.size());
        std::vector<OutItem> items;
        for (std::size_t k = 0; k < c.kinds.size() && c.kinds != "N"; ++k) {
            const std::string& v = vals.at(k);
            switch (c.kinds[k]) {
            case 'I': items.emplace_back(static_cast<std::int32_t>(std::stol(v))); break;
            case 'R': items.emplace_back(std::strtof(v.c_str(), nullptr)); break;
            case 'L': items.emplace_back(v[0] == 'T'); break;
            case 'A':
                texts.push_back(trimRight(v));
                items.emplace_back(std::string_view(texts.back()));
                break;
            }
        }
        std::vector<std::string> ours;
        try {
            ours = Format::parse(c.format).write(items);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "case " << c.number << " [" << c.line << "]: " << e.what();
            continue;
        }
        // Compares whole lists, so a missing or extra output line fails as well as a differing
        // character.
        EXPECT_EQ(ours, ref[c.number]) << "case " << c.number << " [" << c.line << "]";
    }
}

TEST_F(GfortranTest, OurLayerReadsGfortranRecords) {
    UnitTable io;
    OpenOptions s;
    s.file = (dir_ / "gf.bin").string();
    s.status = Status::Old;
    s.form = Form::Unformatted;
    s.action = Action::Read;
    io.open(30, s);
    std::vector<std::uint8_t> rec;
    auto word = [&](std::size_t k) {
        Word w;
        // Copies the k-th four-byte word, counted from 0, out of the byte buffer without any
        // conversion of byte order.
        std::memcpy(&w.bits, rec.data() + 4 * k, 4);
        return w;
    };
    ASSERT_TRUE(io.readRecord(30, rec));
    ASSERT_EQ(rec.size(), 40u);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(word(static_cast<std::size_t>(k - 1)).i(), k * k - 20);
    ASSERT_TRUE(io.readRecord(30, rec));
    ASSERT_EQ(rec.size(), 28u);
    for (int k = 1; k <= 7; ++k) EXPECT_FLOAT_EQ(word(static_cast<std::size_t>(k - 1)).r(), 0.5f * k - 1.25f);
    ASSERT_TRUE(io.readRecord(30, rec));
    EXPECT_EQ(std::string(rec.begin(), rec.end()), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(textOf(reinterpret_cast<const Word*>(rec.data()), 4), "ABCDEFGHIJKLMNOP");
    ASSERT_TRUE(io.readRecord(30, rec));
    // An empty record is a successful read with no bytes, unlike the end of the file, which
    // returns false below.
    EXPECT_TRUE(rec.empty());
    ASSERT_TRUE(io.readRecord(30, rec));
    ASSERT_EQ(rec.size(), 16u);
    EXPECT_EQ(word(0).i(), 42);
    EXPECT_EQ(word(1).r(), 3.5f);
    // The trailing blanks are part of the record and must survive the read.
    EXPECT_EQ(std::string(rec.begin() + 8, rec.end()), "KELVO   ");
    ASSERT_TRUE(io.readRecord(30, rec));
    ASSERT_EQ(rec.size(), 5000u);
    for (int k = 1; k <= 1250; ++k) ASSERT_EQ(word(static_cast<std::size_t>(k - 1)).i(), k);
    EXPECT_FALSE(io.readRecord(30, rec));
    // BACKSPACE over gfortran's framing, then the last record again.
    io.backspace(30);
    ASSERT_TRUE(io.readRecord(30, rec));
    EXPECT_EQ(rec.size(), 5000u);
}

TEST_F(GfortranTest, GfortranReadsOurRecords) {
    // Expected lines written by hand from the values writeOurRecords stores.
    std::vector<std::string> expected = {
        "rec1 ios=0:       1      -2     300  -40000 9999999",
        "rec2 ios=0:     0.25000    -1.50000  1234.56250",
        "rec3 ios=0:        0.50      625.00   390937.50",
        "rec4 ios=0",
        "rec5 ios=0:R47b       7      -7",
        "rec6 ios=0:         3      3750   2345625",
        "end of file",
    };
    EXPECT_EQ(readLines(dir_ / "ours_check.txt"), expected);
}

TEST_F(GfortranTest, RoundingSweepOverBitPatternsMatches) {
    // The same generator and patterns as the reference program.
    std::int64_t seed = 12345;
    auto next = [&]() {
        // The seed stays below 2^31, so the product fits easily in 64 bits. The first draw is
        // 12345 x 48271 = 595905495.
        seed = (seed * 48271) % 2147483647;
        return seed;
    };
    auto fmt = Format::parse("(F12.4,1X,E14.6,1X,ES13.5,1X,G14.6,1X,F25.10,1X,E12.3E3,1X,1PE13.5)");
    auto ref = readLines(dir_ / "fmt_sweep.txt");
    ASSERT_EQ(ref.size(), 4000u);
    int mismatches = 0;
    for (int k = 1; k <= 4000; ++k) {
        std::int64_t hi = next() % 65536;
        std::int64_t lo = next() % 65536;
        std::int64_t pat;
        if (k % 2 == 1) {
            // Odd patterns use all 32 bits, so infinities, NaNs and denormals can occur.
            pat = hi * 65536 + lo;
        } else {
            // Even patterns take a third draw, after hi and lo; changing the number or order of
            // draws would put all later patterns out of step. The biased exponent runs from 100 to
            // 159, which keeps magnitudes from 2^-27 to just under 2^33, with the sign from the
            // lowest bit of hi.
            std::int64_t e = 100 + next() % 60;
            pat = (hi % 2) * 2147483648LL + e * 8388608LL + (hi * 65536 + lo) % 8388608LL;
        }
        Word w;
        w.bits = static_cast<std::uint32_t>(pat);
        float x = w.r();
        // One copy of the value for each of the seven edit descriptors, which together fill a
        // single line.
        auto ours = fmt.write({x, x, x, x, x, x, x});
        ASSERT_EQ(ours.size(), 1u);
        // The counter rises only on a difference, and the limit of ten restricts the printed
        // reports, not the count tested at the end.
        if (ours[0] != ref[static_cast<std::size_t>(k - 1)] && ++mismatches <= 10)
            ADD_FAILURE() << "pattern " << std::hex << w.bits << std::dec << "\n ours: " << ours[0]
                          << "\n gfortran: " << ref[static_cast<std::size_t>(k - 1)];
    }
    EXPECT_EQ(mismatches, 0);
}
