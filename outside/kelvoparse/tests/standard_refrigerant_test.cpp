// REFRIGERANT records of the plant section: every row keyword lands on the
// words the engine's table set-up reads (the written section read back by
// the plant reader and set up by the engine), metric input converted with
// the physical unit definitions, the writer errors of malformed rows, and a
// damaged kind-20 block stopped by the plant reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/fault.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/services.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "platform/msgbox.h"
#include "standard_support.h"

namespace {

namespace rr = rfgwords::refrigerant;
namespace pw = engine::plantwords;
using stdtest::real;

// Words in one refrigerant record, numbered 0 to 522. The tests cut the kind-20 block with it: two
// tables make 2 x 523 = 1046 words, and the second starts at word 523. The written pointer record
// and the engine's chain between tables are both checked against the same number.
constexpr int kLength = 523;

// A five-point table whose rows are all distinct and monotone (pressure and
// vapour specific heat rising, density and vapour volume falling).
constexpr int kN = 5;
// The rows stand in the order of the record's rows 1 to 8, so kTable[j - 1][k - 1] is row j, point
// k. No value occurs twice within a row, so a shifted or swapped point cannot pass unnoticed.
const float kTable[rr::kFilledRows][kN] = {
    {-40, -10, 20, 50, 80},                   // F
    {15.3f, 31.2f, 57.5f, 98.3f, 158.0f},     // psia
    {88.0f, 84.8f, 81.5f, 77.9f, 74.0f},      // lb/ft3
    {3.30f, 1.70f, 0.95f, 0.565f, 0.351f},    // ft3/lb
    {0.0f, 9.8f, 19.9f, 30.3f, 41.2f},        // Btu/lb
    {97.7f, 101.1f, 104.1f, 106.7f, 108.7f},  // Btu/lb
    {0.270f, 0.276f, 0.284f, 0.295f, 0.310f}, // Btu/lb-F
    {0.140f, 0.153f, 0.170f, 0.192f, 0.221f}, // Btu/lb-F
};
// Same order as kTable. The position here decides which numbers a keyword is written with and
// which conversion metricOf picks, so the two lists must change together.
const char* const kKeywords[rr::kFilledRows] = {"TEMPERATURES",    "PRESSURES",      "LIQUID-DENSITY", "VAPOR-VOLUME",
                                                "LIQUID-ENTHALPY", "VAPOR-ENTHALPY", "LIQUID-CP",      "VAPOR-CP"};

// Metric value of an English one, from the unit definitions: 1 psi =
// 6894.757 Pa, 1 lb = 0.45359237 kg, 1 ft = 0.3048 m, 1 Btu/lb = 2326 J/kg,
// 1 Btu/lb-F = 4186.8 J/kg-K.
double metricOf(int row, double v) {
    // One factor, about 16.0185 kg/m3 per lb/ft3, serves both density and specific volume, because
    // they are reciprocals: 88 lb/ft3 becomes about 1409.6 kg/m3, while a volume is divided by it.
    const double lbPerFt3 = 0.45359237 / (0.3048 * 0.3048 * 0.3048);
    // Rows are counted from 1 here, as in the record. Temperature is the one row with an offset,
    // so -40 F gives -40 C.
    switch (row) {
    case 1: return (v - 32.0) / 1.8;           // C
    // Pressure goes through pascals to millibars: 15.3 psi x 68.94757 is about 1054.9 mbar.
    case 2: return v * 6894.757 / 100.0;       // mbar
    case 3: return v * lbPerFt3;               // kg/m3
    case 4: return v / lbPerFt3;               // m3/kg
    case 5:
    // 2326 J/kg per Btu/lb, divided by the 3600 J in a watt-hour: 9.8 Btu/lb becomes about 6.33
    // Wh/kg.
    case 6: return v * 2326.0 / 3600.0;        // Wh/kg
    // Rows 7 and 8, the two specific heats. An unknown row would land here too, so a new row with
    // another unit needs its own case.
    default: return v * 4186.8;                // J/kg-K
    }
}

// Builds one complete REFRIGERANT component. The numbers are printed with nine significant digits,
// enough for a float to read back bit for bit: 15.3f is printed as 15.3000002 and returns as the
// same float. That lets the English test compare without a wide tolerance.
std::string refrigerant(const std::string& name, bool metric = false) {
    std::string s = "\"" + name + "\" = REFRIGERANT\n";
    for (int j = 0; j < rr::kFilledRows; ++j) {
        s += "   " + std::string(kKeywords[j]) + " = (";
        // j counts from 0 while metricOf counts rows from 1, hence j + 1.
        for (int k = 0; k < kN; ++k) s += " " + stdtest::fmt(metric ? metricOf(j + 1, kTable[j][k]) : kTable[j][k]);
        s += " )\n";
    }
    return s + "..\n";
}

// Two refrigerants, the second named by a system (its word REFRIGERANT = 2).
std::string plantText(bool metric) {
    // "Plain" has just two points and comes first, so that "R-T" is the second record. A mistake
    // in the record offset or in the position a system stores would stay hidden with a single
    // table.
    return "\"Plain\" = REFRIGERANT TEMPERATURES = ( 0 100 ) PRESSURES = ( 20 120 ) ..\n" + refrigerant("R-T", metric) +
           "\"Sys\" = REFG-SYSTEM REFRIGERANT = \"R-T\" ..\n";
}

// Adds the length of the air-side data to the common result; EngineRead needs it to place the
// plant data behind that data in the engine's storage.
struct Written : stdtest::PlantWritten {
    std::int32_t airWords = 0;
};

Written write(const std::string& text) {
    Written w;
    // Assigns the base part alone; airWords is then summed from the records just built.
    static_cast<stdtest::PlantWritten&>(w) = stdtest::writePlant(text, "refgt");
    // The seven air-side blocks are stored as pairs, a header {b, n} followed by the data.
    // Stepping by 2 visits the headers, and word 1 of each is its data length n.
    for (int b = 0; b < 7; ++b) w.airWords += w.file.records[static_cast<std::size_t>(w.file.hvacFirst - 1 + 2 * b)][1];
    return w;
}

// Copies out table i, counted from 1. The plant section also alternates header and data, so the
// data of kind k is at index 2k - 1, which is 39 for kind 20. The slice is not checked against the
// block's length, so callers first assert that the writer succeeded.
std::vector<std::int32_t> refrigerantRecord(const Written& w, int i) {
    const auto& b = w.plant[static_cast<std::size_t>(2 * rr::kKind - 1)];
    return std::vector<std::int32_t>(b.begin() + (i - 1) * kLength, b.begin() + i * kLength);
}

// Joins the writer's findings, one to a line, for the failure messages and for text searches. It
// is empty when there are none.
std::string errorsOf(const kelvoparse::StandardFile& f) {
    std::string s;
    for (const auto& e : f.errors) s += e.text() + "\n";
    return s;
}

// The plant section written to a file and read by the engine's plant reader
// (after the air-side words it follows); the listing collected.
struct EngineRead {
    stdtest::fs::path dir;
    engine::RunState rs{100000};
    // Declared before the read runs in the constructor body, so message boxes raised by the reader
    // are recorded and can be examined afterwards.
    platform::ScopedMessageBoxCapture boxes;

    // The records are passed separately from w so that a test can hand in a damaged copy; w
    // supplies just the air-side length.
    EngineRead(const Written& w, const std::vector<std::vector<std::int32_t>>& records) {
        dir = stdtest::freshDir("refgtread");
        {
            // The inner scope closes the stream, and so flushes the file, before the engine opens
            // it for reading.
            const auto bytes = kelvoparse::RecordBytes(records);
            std::ofstream o(dir / "plant.std", std::ios::binary);
            o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        using namespace engine;
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
        fortio::OpenOptions s;
        s.status = fortio::Status::Replace;
        s.crlf = false;
        s.file = (dir / "R.SIM").string();
        rs.io.open(rs.unitOf(files::kListing), s);
        fortio::OpenOptions in;
        in.status = fortio::Status::Old;
        in.form = fortio::Form::Unformatted;
        in.file = (dir / "plant.std").string();
        rs.io.open(rs.unitOf(files::kStandard), in);
        runGuarded(rs, [&] {
            // Takes the air-side words first, as they precede the plant section, so the plant
            // blocks get addresses beyond them.
            GETAA(rs, w.airWords);
            MECHEQUIP_READ(rs, 1);
        });
    }
    ~EngineRead() {
        // The units must be closed before their directory is removed, since the listing and the
        // input file both live in it.
        rs.io.closeAll();
        stdtest::fs::remove_all(dir);
    }
    std::string listing() {
        // Closing flushes the listing to disk before it is read back. It closes the other units as
        // well, so call this when the engine has finished its work.
        rs.io.closeAll();
        return stdtest::slurp(dir / "R.SIM");
    }
};

TEST(StandardRefrigerant, RowsLandOnTheWordsTheTableSetUpReads) {
    const Written w = write(stdtest::withPlant(plantText(false)));
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << errorsOf(w.file);
    const auto& fin = w.plant.back();
    // The last plant record holds the tables by kind: counts start at index 2 + 37 + 30 and record
    // lengths 30 words later. For kind 20 these are indexes 88 and 118.
    EXPECT_EQ(fin[2 + 37 + 30 + rr::kKind - 1], 2) << "two refrigerants";
    EXPECT_EQ(fin[2 + 37 + 60 + rr::kKind - 1], kLength);
    // The system names the table by its position.
    const auto& sys = w.plant[static_cast<std::size_t>(2 * rfgwords::system::kKind - 1)];
    EXPECT_EQ(sys[rfgwords::system::kRefrigerant], 2);

    const auto rec = refrigerantRecord(w, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), 4), "R-T ");
    for (int j = 1; j <= rr::kRows; ++j)
        for (int k = 1; k <= rr::kPoints; ++k) {
            // A point beyond the five given, or in a row no keyword fills, must hold the not-given
            // marker. Zero would not do, because it is a real value here: the liquid enthalpy at
            // -40 F is 0.
            const float want = j <= rr::kFilledRows && k <= kN ? kTable[j - 1][k - 1] : rr::kNotGiven;
            // Each row takes 40 words after word 22, so row 2, point 3 is at 22 + 40 + 3 = 65. The
            // index is spelled out instead of using rr::point, which makes this a check of the
            // layout itself.
            ASSERT_FLOAT_EQ(real(rec[static_cast<std::size_t>(22 + 40 * (j - 1) + k)]), want) << "row " << j << " point " << k;
        }
    // The writer must leave the tail of the record zero; these words lie behind the point table.
    for (int word = 503; word <= 522; ++word) EXPECT_EQ(rec[static_cast<std::size_t>(word)], 0) << word;

    // Read back by the plant reader and set up by the engine.
    EngineRead e(w, w.plant);
    auto& rs = e.rs;
    ASSERT_EQ(rs.status(), 0) << e.listing();
    // First table's address in the engine's storage; 0 would mean that no refrigerant was read.
    // The next table is found through the link word in the record.
    const std::int32_t first = rs.plt.ptrplt.i(rr::kKind);
    ASSERT_GT(first, 0);
    const std::int32_t r = rs.aa.i(first + rr::kNext);
    ASSERT_EQ(r, first + kLength) << "the chain reaches the second table";
    engine::runGuarded(rs, [&] { engine::REFGTABLESETUP(rs); });
    ASSERT_EQ(rs.status(), 0) << e.listing();
    EXPECT_EQ(rs.aa.i(first + rr::kCount), 2);
    EXPECT_EQ(rs.aa.i(r + rr::kCount), kN);
    // Direction codes expected from the set-up: 1 for a rising row, 2 for a falling one. Liquid
    // density and vapour volume, rows 3 and 4, are the two that fall with temperature.
    const int dirs[rr::kFilledRows] = {1, 1, 2, 2, 1, 1, 1, 1};
    for (int j = 1; j <= rr::kFilledRows; ++j) EXPECT_EQ(rs.aa.i(r + rr::direction(j)), dirs[j - 1]) << "row " << j;
    EXPECT_FLOAT_EQ(rs.aa.r(r + rr::kTempLow), -40.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(r + rr::kTempHigh), 80.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(r + rr::kPressLow), 15.3f);
    EXPECT_FLOAT_EQ(rs.aa.r(r + rr::kPressHigh), 158.0f);
    using namespace engine;
    for (int k = 0; k < kN; ++k) {
        SCOPED_TRACE(k + 1);
        const float t = kTable[0][k], p = kTable[1][k];
        EXPECT_FLOAT_EQ(REFGT_FP(rs, r, p), t);
        EXPECT_FLOAT_EQ(REFGP_FT(rs, r, t), p);
        EXPECT_FLOAT_EQ(REFGD_FP(rs, r, p), kTable[2][k]);
        // Vapour volume is looked up in two steps: the position of t in the temperature row, then
        // the volume row's value at that position. At a table point this must give the tabulated
        // value back.
        EXPECT_FLOAT_EQ(REFGTABLEVALUE(rs, r, rr::kRowVaporVolume, REFGTABLEPOSITION(rs, r, rr::kRowTemperature, t)),
                        kTable[3][k]);
        EXPECT_FLOAT_EQ(REFGH_LIQUID_FT(rs, r, t), kTable[4][k]);
        EXPECT_FLOAT_EQ(REFGH_VAPOR_FT(rs, r, t), kTable[5][k]);
        EXPECT_FLOAT_EQ(REFGCP_LIQUID_FT(rs, r, t), kTable[6][k]);
        EXPECT_FLOAT_EQ(REFGCP_VAPOR_FP(rs, r, p), kTable[7][k]);
    }
    // Between points: the straight line, 5 F = half-way from -10 to 20 F.
    EXPECT_NEAR(REFGP_FT(rs, r, 5.0f), (31.2f + 57.5f) / 2.0f, 1e-4f);
    // All the lookups stayed within -40 to 80 F and 15.3 to 158 psia, so the table's warning word
    // must still be 0.
    EXPECT_EQ(rs.aa.i(r + rr::kWarned), 0);
}

TEST(StandardRefrigerant, MetricRowsAreWrittenInEnglishUnits) {
    // Begins with the box already converted to metric, so withPlant, which starts from the English
    // text, cannot be used. The numbers of "Plain" are not converted; only the second record is
    // compared.
    const Written w = write(stdtest::replaceAll(stdtest::metricBox(stdtest::boxText()), "END ..", plantText(true) + "\nEND .."));
    ASSERT_EQ(w.readErrors, 0) << w.messages;
    ASSERT_TRUE(w.file.ok()) << errorsOf(w.file);
    const auto rec = refrigerantRecord(w, 2);
    for (int j = 1; j <= rr::kFilledRows; ++j)
        for (int k = 1; k <= kN; ++k) {
            // The comparison is relative above 1 and absolute below: 158 psia may be off by about
            // 0.003, a specific heat of 0.14 by 0.00002.
            const float want = kTable[j - 1][k - 1];
            // Six significant digits survive the round trip (0 F stays 0).
            EXPECT_NEAR(real(rec[static_cast<std::size_t>(rr::point(j, k))]), want, 2e-5f * std::max(1.0f, std::fabs(want)))
                << kKeywords[j - 1] << " point " << k;
        }
    // The marker of an absent point must pass unchanged, not be converted as if it were a
    // temperature in Celsius.
    EXPECT_FLOAT_EQ(real(rec[static_cast<std::size_t>(rr::point(1, kN + 1))]), rr::kNotGiven);
}

TEST(StandardRefrigerant, MalformedRowsAreWriterErrors) {
    struct Case {
        const char* text;
        const char* keyword;
        const char* says;
    };
    // A row that disagrees in length with TEMPERATURES is itself named, whichever of the two is
    // longer. When TEMPERATURES is absent, the missing keyword is the one named.
    const Case cases[] = {
        {R"("Bad" = REFRIGERANT TEMPERATURES = ( 0 50 100 ) PRESSURES = ( 20 70 ) ..)", "PRESSURES",
         "2 points given where TEMPERATURES has 3"},
        {R"("Bad" = REFRIGERANT TEMPERATURES = ( 0 50 ) VAPOR-CP = ( 0.1 0.2 0.3 ) ..)", "VAPOR-CP",
         "3 points given where TEMPERATURES has 2"},
        {R"("Bad" = REFRIGERANT PRESSURES = ( 20 70 120 ) ..)", "TEMPERATURES", "has no TEMPERATURES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Written w = write(stdtest::withPlant(c.text));
        // The input reader accepts these texts, which shows that the finding comes from the
        // writer.
        ASSERT_EQ(w.readErrors, 0) << w.messages;
        ASSERT_FALSE(w.file.ok());
        ASSERT_EQ(w.file.errors.size(), 1u) << errorsOf(w.file);
        const auto& e = w.file.errors.front();
        EXPECT_EQ(e.component, "Bad");
        EXPECT_EQ(e.keyword, c.keyword);
        EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
    }
    // More than 40 points: refused before the table could be cut.
    std::string many = "\"Bad\" = REFRIGERANT TEMPERATURES = (";
    // Values 0 to 40 make 41 points, one more than a row holds.
    for (int k = 0; k < 41; ++k) many += " " + std::to_string(k);
    const Written w = write(stdtest::withPlant(many + " ) .."));
    // Either stage may refuse the list, so the test accepts a reader error or the writer's
    // message.
    const bool readRefused = w.readErrors > 0;
    const bool writerRefused = !w.file.ok() && errorsOf(w.file).find("at most 40") != std::string::npos;
    EXPECT_TRUE(readRefused || writerRefused) << w.messages << errorsOf(w.file);
}

TEST(StandardRefrigerant, AbsentRowsAreWarnedOf) {
    const Written w = write(stdtest::withPlant(
        R"("Part" = REFRIGERANT TEMPERATURES = ( 0 50 ) PRESSURES = ( 20 70 ) LIQUID-CP = ( 0.3 0.31 ) ..)"));
    ASSERT_TRUE(w.file.ok()) << errorsOf(w.file);
    std::string all;
    for (const auto& s : w.file.warnings) all += s + "\n";
    // The missing rows are gathered in a single warning, in keyword order, and the file still
    // counts as good.
    EXPECT_NE(all.find("REFRIGERANT \"Part\": LIQUID-DENSITY, VAPOR-VOLUME, LIQUID-ENTHALPY, VAPOR-ENTHALPY, VAPOR-CP not given"),
              std::string::npos)
        << all;
    const auto rec = refrigerantRecord(w, 1);
    // Row 7 is LIQUID-CP, so the rows left out before it must not pull it forward; the absent row
    // 3 keeps the marker.
    EXPECT_FLOAT_EQ(real(rec[static_cast<std::size_t>(rr::point(7, 2))]), 0.31f);
    EXPECT_FLOAT_EQ(real(rec[static_cast<std::size_t>(rr::point(3, 1))]), rr::kNotGiven);
}

// A kind-20 block cut short, or a record length below the words the set-up
// fills, is the plant reader's error: no table is set up from it.
TEST(StandardRefrigerant, DamagedBlockIsThePlantReadersError) {
    const Written w = write(stdtest::withPlant(plantText(false)));
    ASSERT_TRUE(w.file.ok()) << errorsOf(w.file);
    const std::size_t block = static_cast<std::size_t>(2 * rr::kKind - 1);
    {
        auto cut = w.plant;
        // Two tables of 523 words make 1046; dropping 100 leaves 946. The block's header record is
        // untouched and still announces the full length.
        cut[block].resize(cut[block].size() - 100);
        EngineRead e(w, cut);
        EXPECT_EQ(e.rs.status(), engine::wctrl::kErrors);
        const std::string l = e.listing();
        EXPECT_NE(l.find("(block 20): 946 words, 1046 expected"), std::string::npos) << l;
        ASSERT_FALSE(e.boxes.requests().empty());
        EXPECT_EQ(e.boxes.requests().back().caption, "Read_Plant Errors");
    }
    {
        // The pointer record gives each table 510 words: the set-up would
        // write past the record into the next one.
        auto shortLen = w.plant;
        // Index 118 of the pointer record, the length for kind 20. The block itself keeps its full
        // size, so the length check alone has to catch this.
        shortLen.back()[static_cast<std::size_t>(2 + 37 + 60 + rr::kKind - 1)] = 510;
        EngineRead e(w, shortLen);
        EXPECT_EQ(e.rs.status(), engine::wctrl::kErrors);
        const std::string l = e.listing();
        EXPECT_NE(l.find("kind 20: record length 510 is below the 523 words the plant reads"), std::string::npos) << l;
    }
    {
        // The file itself ends inside the block.
        const auto bytes = kelvoparse::RecordBytes(w.plant);
        std::vector<std::vector<std::int32_t>> head(w.plant.begin(), w.plant.begin() + static_cast<long>(block));
        // Keeps every record before the block, the four-byte length mark that opens it and 700 of
        // its 1046 words. The file thus ends 177 words into the second table.
        const std::size_t keep = kelvoparse::RecordBytes(head).size() + 4 + 4 * 700;
        const auto dir = stdtest::freshDir("refgtcut");
        // The run is set up by hand because EngineRead writes whole records, whereas here the byte
        // stream itself must be cut.
        engine::RunState rs(100000);
        platform::ScopedMessageBoxCapture boxes;
        {
            std::ofstream o(dir / "plant.std", std::ios::binary);
            o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(keep));
        }
        using namespace engine;
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
        fortio::OpenOptions in;
        in.status = fortio::Status::Old;
        in.form = fortio::Form::Unformatted;
        in.file = (dir / "plant.std").string();
        rs.io.open(rs.unitOf(files::kStandard), in);
        runGuarded(rs, [&] {
            GETAA(rs, w.airWords);
            MECHEQUIP_READ(rs, 1);
        });
        EXPECT_EQ(rs.status(), wctrl::kErrors);
        ASSERT_FALSE(boxes.requests().empty());
        EXPECT_EQ(boxes.requests().back().caption, "Read_Plant Errors");
        // The kind's pointer must stay 0, so that later code finds no half-read table to follow.
        EXPECT_EQ(rs.plt.ptrplt.i(rr::kKind), 0) << "no table reached the set-up";
        rs.io.closeAll();
        stdtest::fs::remove_all(dir);
    }
}

}  // namespace
