// The compiler's records decoded word by word from the container layout, its
// errors on malformed sources, and the valuation data with its check sum.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "hdrfil.h"

using namespace hdrfil;

namespace {

std::string text(const Words& w, std::size_t first, int n) {
    std::string s(static_cast<std::size_t>(4 * n), ' ');
    std::memcpy(s.data(), w.data() + first, s.size());
    return s;
}
std::int32_t i(std::uint32_t w) { return static_cast<std::int32_t>(w); }

const char* kSource = R"(# sample
part 1
var 70 7 10 F10.2 "ZONE TEMP" 8
var 20 1 9 F9.1 "WALL HEAT" 5
var 70 123 12 F12.1 "COOLING LOAD" 5
part 2
var 1 1 10 F10.1 "SUPPLY FLOW" 14
report 3 "SECOND"
format 1 1 0 : ('0')
end
report 1 "LV-A  GENERAL PROJECT DATA"
format 2 1 0 : (' LINE'/' TWO')
format 1 1 2 raw u8 label2:8 : (1X,F8.2,F8.2,1X,A8)
end
)";

}  // namespace

TEST(Hdrfil, ContainerRecordsFromASource) {
    Library lib;
    parse(lib, kSource, "sample.txt");
    auto r = records(lib);
    ASSERT_EQ(r.size(), 6u);  // lengths, 3 parts, index, one stream record
    EXPECT_EQ(r[0], (Words{36, 12, 0}));
    // Part 1: the two type-70 entries stand together, in source order.
    ASSERT_EQ(r[1].size(), 36u);
    EXPECT_EQ(i(r[1][0]), 70);
    EXPECT_EQ(i(r[1][1]), 7);
    EXPECT_EQ(i(r[1][2]), 10);
    EXPECT_EQ(text(r[1], 3, 3), "F10.2       ");
    EXPECT_EQ(text(r[1], 6, 4), "ZONE TEMP       ");
    EXPECT_EQ(i(r[1][10]), 8);
    EXPECT_EQ(i(r[1][12]), 70);
    EXPECT_EQ(i(r[1][13]), 123);
    EXPECT_EQ(i(r[1][24]), 20);
    EXPECT_TRUE(r[3].empty());
    // Index: count = highest number; report 2 is free (0, 0).
    const Words& ix = r[4];
    ASSERT_EQ(ix.size(), 1500u);
    EXPECT_EQ(i(ix[0]), 3);
    EXPECT_EQ(i(ix[1]), 1501);
    EXPECT_EQ(ix[3], 0u);
    EXPECT_EQ(ix[4], 0u);
    const std::int32_t len1 = i(ix[2]);
    EXPECT_EQ(i(ix[5]), 1501 + len1);
    // Definition of report 1 at library word 1501 = word 1 of the stream record.
    const Words& d = r[5];
    EXPECT_EQ(text(d, 0, 20).substr(0, 26), "LV-A  GENERAL PROJECT DATA");
    EXPECT_EQ(i(d[20]), 2);
    EXPECT_EQ(i(d[21]), 22);
    // Format 1 at word 23: L, lines, first, per repetition, m = 0, text.
    const std::int32_t L1 = i(d[22]);
    EXPECT_EQ(L1, 4 + 4);  // "(' LINE'/' TWO')" is 16 characters = 4 words
    EXPECT_EQ(i(d[23]), 2);
    EXPECT_EQ(i(d[26]), 0);
    EXPECT_EQ(text(d, 27, 4), "(' LINE'/' TWO')");
    // Format 2 follows at word 23 + L1 + 1.
    const std::size_t f2 = 22 + static_cast<std::size_t>(L1) + 1;
    EXPECT_EQ(i(d[f2 + 1]), 1);
    EXPECT_EQ(i(d[f2 + 3]), 2);
    EXPECT_EQ(i(d[f2 + 4]), 3);
    EXPECT_EQ(i(d[f2 + 5]), 1000);
    EXPECT_EQ(i(d[f2 + 6]), 8);
    EXPECT_EQ(i(d[f2 + 7]), 2008);
    EXPECT_EQ(text(d, f2 + 8, 5), "(1X,F8.2,F8.2,1X,A8)");
    EXPECT_EQ(i(d[f2]), 3 + 1 + 3 + 5);
    EXPECT_EQ(static_cast<std::int32_t>(f2) + i(d[f2]) + 1, len1);  // the definition ends with format 2
}

TEST(Hdrfil, MalformedSourcesNameTheFileAndLine) {
    struct C { std::string src; std::string what; };
    const std::vector<C> cases = {
        {"var 1 1 10 F10.2 \"X\" 1\n", "x.txt:1: var before any part"},
        {"part 4\n", "x.txt:1: dictionary parts are 1-3"},
        {"part 1\nvar 1 1 10 F10.2 \"X\"\n", "x.txt:2: var takes"},
        {"part 1\nvar 1 1 10 F10.2 \"X\" 1\nvar 1 1 12 F12.2 \"Y\" 1\n", "x.txt:3: variable 1/1 given twice"},
        {"part 1\nvar 1 1 10 F10.2 \"SEVENTEEN CHARS..\" 1\n", "x.txt:2: description longer than 16"},
        {"part 1\nvar 1 1 10 F10.2 \"X\" 301\n", "unit type outside 0-300"},
        {"report 750 \"X\"\nend\n", "x.txt:1: report number outside 1-749"},
        {"report 1 \"X\"\nend\nreport 1 \"Y\"\nend\n", "x.txt:3: report 1 defined twice"},
        {"report 1 \"X\"\nformat 1 1 0 (1X)\nend\n", "x.txt:2: format needs ':'"},
        {"report 1 \"X\"\nformat 1 1 0 label2 : (1X)\nend\n", "x.txt:2: label code needs"},
        {"report 1 \"X\"\nformat 1 1 0 u300 : (1X)\nend\n", "unit type 300 outside 1-299"},
        {"report 1 \"X\"\nformat 1 1 0 5000 : (1X)\nend\n", "neither a value nor a label"},
        {"report 1 \"X\"\nformat 1 1 0 : (1X,F8.2\nend\n", "parentheses"},
        {"report 1 \"X\"\nformat 1 1 0 : (1X)\n", "x.txt: report 1 has no end"},
        {"format 1 1 0 : (1X)\n", "x.txt:1: format outside a report"},
        {"report 1 \"unterminated\nend\n", "unterminated quoted text"},
        {"frobnicate\n", "x.txt:1: unknown keyword"},
        {"report 1 \"X\"\nformat 1 1 0 : (" + std::string(1700, 'X') + ")\nend\n", "longer than 400 words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src.substr(0, 60));
        Library lib;
        try {
            parse(lib, c.src, "x.txt");
            ADD_FAILURE() << "no error";
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
}

TEST(Hdrfil, PartLongerThanALibraryRecordStaysOneRecord) {
    // A dictionary part is one record of its own length (the 1500-word
    // records are the report library's): 300 variables give 3600 words.
    std::string src = "part 2\n";
    for (int k = 1; k <= 300; ++k) src += "var 7 " + std::to_string(k) + " 10 F10.2 \"X\" 1\n";
    Library lib;
    parse(lib, src, "x.txt");
    auto r = records(lib);
    EXPECT_EQ(r[0], (Words{0, 3600, 0}));
    ASSERT_EQ(r[2].size(), 3600u);
    EXPECT_EQ(i(r[2][12 * 299]), 7);
    EXPECT_EQ(i(r[2][12 * 299 + 1]), 300);
}

TEST(Tdv, SixteenZonesWithTheirCheckSums) {
    std::string src = "# figures\n";
    for (int z = 1; z <= 16; ++z)
        src += "zone CZ" + std::string(z < 10 ? "0" : "") + std::to_string(z) + " 10 20 1.5 2 3 4\n";
    auto zones = parseFigures(src, "f.txt");
    auto recs = tdvRecords(zones);
    ASSERT_EQ(recs.size(), 32u);
    for (std::size_t z = 0; z < 16; ++z) {
        const Words& h = recs[2 * z];
        const Words& d = recs[2 * z + 1];
        ASSERT_EQ(h.size(), 11u);
        ASSERT_EQ(d.size(), 26280u);
        std::int64_t sum = 0;
        for (auto w : d) sum += static_cast<std::int64_t>(std::trunc(10.0f * std::bit_cast<float>(w)));
        EXPECT_EQ(sum, i(h[10]));
    }
    EXPECT_EQ(text(recs[30], 0, 1), "CZ16");
    // Day 196 (a day of the weekend by the day count), 17:00: 10 + 20 x 0.6.
    float v[3];
    hourValues(zones[0], 195 * 24 + 17, v);
    EXPECT_FLOAT_EQ(v[0], 22.0f);
    EXPECT_FLOAT_EQ(v[1], 1.5f);
    EXPECT_FLOAT_EQ(v[2], 3.0f);
    hourValues(zones[0], 195 * 24 + 11, v);  // 11:00: no afternoon weight
    EXPECT_FLOAT_EQ(v[0], 10.0f);
    // Header triples: minimum, maximum and mean of each value.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(recs[0][1]), 10.0f);
    EXPECT_NEAR(std::bit_cast<float>(recs[0][5]), 3.5f, 1e-3f);  // gas maximum 1.5 + 2 at midwinter
}

TEST(Tdv, BadFiguresAreRefused) {
    EXPECT_THROW(parseFigures("zone CZ02 1 1 1 1 1 1\n", "f.txt"), SourceError);
    EXPECT_THROW(parseFigures("zone CZ01 1 1 1 1 1\n", "f.txt"), SourceError);
    EXPECT_THROW(parseFigures("zone CZ01 1 1 1 1 1 x\n", "f.txt"), SourceError);
    EXPECT_THROW(parseFigures("zone CZ01 1 1 1 1 1 1\n", "f.txt"), SourceError);  // 15 missing
}
