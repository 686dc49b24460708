// Damaged standard files and models the writer refuses: the LOADS reader
// gives message 3 (or its own message) naming the file and the record and
// status 1; nothing crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "standard_support.h"

namespace {

using namespace engine;
namespace lr = engine::ldsrec;
using stdtest::BoxRun;
using Records = std::vector<std::vector<std::int32_t>>;

// The box's records as the writer makes them.
Records boxRecords(BoxRun& run) {
    auto* m = cindrel::CurrentModel();
    kelvoparse::StandardFile f = kelvoparse::BuildStandardFile(*m);
    EXPECT_TRUE(f.ok());
    (void)run;
    return f.records;
}

void writeBytes(const stdtest::fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

bool has(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

constexpr const char* kMessage3 = "STANDARD FILE FROM LOADS    EMPTY OR INCOMPLETE";

// Every cut at a record boundary of the LOADS part, and a cut inside each
// record: message 3, status 1.
TEST(StandardFileBad, TruncatedAtEveryRecord) {
    // The box, and the box with two FUNCTIONs (a loads part of 42 + 4 records).
    for (const int parts : {42, 46}) {
        SCOPED_TRACE(parts);
        const std::string text = parts == 42 ? stdtest::boxText() : stdtest::withFunctions(stdtest::kBoxFunctions);
        BoxRun run(text, false);
        ASSERT_EQ(run.writeResult, 0);
        const Records recs = boxRecords(run);
        const std::vector<std::uint8_t> whole = kelvoparse::RecordBytes(recs);
        std::vector<std::size_t> ends{0};
        for (const auto& r : recs) ends.push_back(ends.back() + 8 + 4 * r.size());
        for (int k = 0; k < parts; ++k) {
            for (int inside = 0; inside < 2; ++inside) {
                std::size_t cut = ends[static_cast<std::size_t>(k)];
                if (inside) cut += (ends[static_cast<std::size_t>(k) + 1] - cut) / 2;
                BoxRun& r = run;
                r.rs->io.closeAll();
                r.rs = std::make_unique<engine::RunState>(200000);
                writeBytes(r.std(), std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
                r.readLoads();
                EXPECT_EQ(r.status, 1) << "cut after " << cut << " bytes";
                EXPECT_EQ(r.rs->status(), wctrl::kErrors);
                const auto l = r.listing();
                std::string all;
                for (const auto& x : l) all += x + "\n";
                EXPECT_TRUE(has(l, kMessage3)) << "cut after " << cut << " bytes\n" << all;
                EXPECT_TRUE(has(l, "box.STD")) << "cut after " << cut << " bytes\n" << all;
            }
        }
        // The whole LOADS part alone reads.
        BoxRun r(text, false);
        writeBytes(r.std(), std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(ends[static_cast<std::size_t>(parts)])));
        r.readLoads();
        EXPECT_EQ(r.status, 0);
    }
}

struct Mutation {
    const char* what;
    int record;   // 0-based record of the file
    int word;     // 0-based word of the record (-1: the last)
    std::int32_t value;
    const char* expected;  // a text of the listing
};

// Segment k's count is record 2(k-1), its words record 2(k-1) + 1; the
// header is record 40.
TEST(StandardFileBad, CountsPointersAndReferences) {
    const int spaces = 2 * (lr::seg::kSpaces - 1) + 1, walls = 2 * (lr::seg::kExteriorWalls - 1) + 1;
    const int header = 40;
    const Mutation cases[] = {
        {"a count past the work array", 2 * (lr::seg::kPolygons - 1), 1, 0x7ffffff0, "does not fit the work array"},
        {"a negative count", 0, 1, -5, "does not fit the work array"},
        {"a space's first wall past its kind", spaces, lr::space::kFirstWall, 5 * lr::len::kExteriorWall, "no exterior-wall record"},
        {"a first wall off a record start", spaces, lr::space::kFirstWall, 3, "no exterior-wall record"},
        {"a wall's polygon past its kind", walls, lr::extwall::kPolygon, 78, "no polygon record"},
        {"a wall's construction past its kind", walls, lr::extwall::kConstruction, 70, "no construction record"},
        {"a schedule number past the schedules", spaces, lr::space::kPeopleSchedule, 2, "names schedule 2 of 1"},
        {"a header pointer off the layout", header, lr::header::kPtrbgn + 12, 999, "the header says 999"},
        {"LENGTH off the segments", header, lr::header::kSize - 1, 17, "LENGTH 17"},
        {"too many spaces", header, lr::header::kSize + engine::size_::kNsp - 2, 5000, "5000 spaces"},
        {"a building-shade count past any int product", header, lr::header::kNshtot - 1, 1224736768,
         "NSHTOT 1224736768 do not match the building-shade segment"},
        {"a polygon's vertex count past its kind", 2 * (lr::seg::kPolygons - 1) + 1, lr::polygon::kCount, 1092616192,
         "names a polygon of 1092616192 vertices running past the end of its kind"},
        {"a negative vertex count", 2 * (lr::seg::kPolygons - 1) + 1, lr::polygon::kCount, -3, "names a polygon of -3 vertices"},
        // The run period after the two design days: period 3, IRUNPD words
        // 15-20, header words kRunDates + 12 .. + 17 (1-based).
        {"a begin month of 13", header, lr::header::kRunDates + 11, 13, "run period 3 begins on month 13, day 1, year 2001"},
        {"a begin day of 0", header, lr::header::kRunDates + 12, 0, "run period 3 begins on month 1, day 0"},
        {"a begin year before the calendar", header, lr::header::kRunDates + 13, 1066, "year 1066 (a date of the years 1900 to 2100"},
        {"an end day past the month", header, lr::header::kRunDates + 15, 32, "run period 3 ends on month 12, day 32"},
        {"an end year past any int count", header, lr::header::kRunDates + 16, 2147483647, "year 2147483647"},
        {"a design day on July 32", header, lr::header::kRunDates, 32, "run period 1 begins on month 7, day 32"},
    };
    for (const Mutation& c : cases) {
        BoxRun r(stdtest::boxText(), false);
        Records recs = boxRecords(r);
        auto& rec = recs[static_cast<std::size_t>(c.record)];
        rec[static_cast<std::size_t>(c.word)] = c.value;
        writeBytes(r.std(), kelvoparse::RecordBytes(recs));
        r.readLoads();
        EXPECT_EQ(r.status, 1) << c.what;
        const auto l = r.listing();
        EXPECT_TRUE(has(l, kMessage3)) << c.what;
        EXPECT_TRUE(has(l, c.expected)) << c.what;
    }
}

void setVertices(Records& recs, int polygonWord, const std::vector<float>& xyz) {
    auto& g = recs[2 * (lr::seg::kPolygons - 1) + 1];
    for (std::size_t k = 0; k < xyz.size(); ++k) std::memcpy(&g[static_cast<std::size_t>(polygonWord) + 1 + k], &xyz[k], 4);
}

// The south wall's polygon (the first one) with every corner on one line:
// the writer's own message and box, status 1.
TEST(StandardFileBad, CollinearPolygonStops) {
    BoxRun r(stdtest::boxText(), false);
    Records recs = boxRecords(r);
    setVertices(recs, 0, {0, 0, 0, 10, 0, 0, 20, 0, 0, 40, 0, 0});
    writeBytes(r.std(), kelvoparse::RecordBytes(recs));
    r.readLoads();
    EXPECT_EQ(r.status, 1);
    const auto l = r.listing();
    EXPECT_TRUE(has(l, "The polygon shape of EXTERIOR-WALL South"));
    EXPECT_TRUE(has(l, "is illegal.  Correct shape and try again."));
}

// A first corner collinear with its neighbours: the list turns so that the
// first good corner leads.
TEST(StandardFileBad, CollinearFirstCornerRotates) {
    BoxRun r(stdtest::boxText(), false);
    Records recs = boxRecords(r);
    // Triple i takes V(i), V(i+1), V(i+2): V1, V2, V3 on one line.
    setVertices(recs, 0, {0, 0, 0, 20, 0, 0, 40, 0, 0, 40, 0, 10});
    writeBytes(r.std(), kelvoparse::RecordBytes(recs));
    r.readLoads();
    EXPECT_EQ(r.status, 0);
    auto& a = r.rs->aa;
    const std::int64_t g = r.rs->lds.ptrbgn.i(ptrbgn::kIgeob);
    // Triple 2 (V2, V3, V4) is the first good one: V2 leads.
    const float want[12] = {20, 0, 0, 40, 0, 0, 40, 0, 10, 0, 0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(a.r(g + 1 + k), want[k]) << k;
}

// A required value missing: no file, an error record naming the component
// and the keyword.
TEST(StandardFileBad, RequiredValueMissing) {
    BoxRun r(stdtest::replaceAll(stdtest::boxText(), "U-VALUE = 0.1 ", ""), false);
    EXPECT_NE(r.writeResult, 0);
    EXPECT_FALSE(stdtest::fs::exists(r.std()));
    EXPECT_FALSE(stdtest::fs::exists(r.dir / "box.STD.tmp"));
    auto* m = cindrel::CurrentModel();
    bool named = false;
    for (int i = 0; i < m->NumErrors(); ++i) {
        const std::string msg(m->ErrorStruct(i)->message, sizeof m->ErrorStruct(i)->message);
        named = named || (msg.find("Quick") != std::string::npos && msg.find("U-VALUE") != std::string::npos);
    }
    EXPECT_TRUE(named);
}

// A run period ending on a day its month does not have: no file, an error
// naming the period's keyword.
TEST(StandardFileBad, RunPeriodDateThatDoesNotExist) {
    for (const char* change : {"END-MONTH = 12 END-DAY = 31", "BEGIN-MONTH = 1 BEGIN-DAY = 1"}) {
        const bool end = std::string(change).find("END-MONTH") == 0;
        const std::string bad = end ? "END-MONTH = 6 END-DAY = 31" : "BEGIN-MONTH = 2 BEGIN-DAY = 30";
        BoxRun r(stdtest::replaceAll(stdtest::boxText(), change, bad), false);
        EXPECT_NE(r.writeResult, 0) << bad;
        EXPECT_FALSE(stdtest::fs::exists(r.std())) << bad;
        auto* m = cindrel::CurrentModel();
        bool named = false;
        for (int i = 0; i < m->NumErrors(); ++i) {
            const std::string msg(m->ErrorStruct(i)->message, sizeof m->ErrorStruct(i)->message);
            named = named || (msg.find(end ? "END-DAY" : "BEGIN-DAY") != std::string::npos && msg.find("does not exist") != std::string::npos);
        }
        EXPECT_TRUE(named) << bad;
    }
}

// A REPORT-BLOCK on a space (code 70, object 1): its object number becomes
// the space's pointer and the space keeps the buffer start in word 253.
TEST(StandardFileBad, ReportBlockOnASpaceGetsTheSpaceBuffer) {
    BoxRun r(stdtest::boxText(), false);
    Records recs = boxRecords(r);
    auto& rb = recs[2 * (lr::seg::kReportBlocks - 1) + 1];
    rb[lr::repblock::kCode] = lr::repblock::kSpace;
    rb[lr::repblock::kObject] = 1;
    writeBytes(r.std(), kelvoparse::RecordBytes(recs));
    r.readLoads();
    ASSERT_EQ(r.status, 0);
    auto& a = r.rs->aa;
    const std::int64_t b = r.rs->lds.ptrbgn.i(ptrbgn::kIrbb), sp = r.rs->lds.ptrbgn.i(ptrbgn::kIspb);
    EXPECT_EQ(a.i(b + lr::repblock::kObject), sp);
    EXPECT_EQ(a.i(b + lr::repblock::kSlots), 60);
    EXPECT_NE(a.i(b + lr::repblock::kBuffer), 0);
    EXPECT_EQ(a.i(sp + lr::space::kHourlyBuffer), a.i(b + lr::repblock::kBuffer));
    EXPECT_EQ(r.rs->lds.hreps.i(hreps::kGlobalBuffer), 0);
    // An object number past the spaces gets no buffer (a warning), no crash.
    BoxRun r2(stdtest::boxText(), false);
    Records recs2 = boxRecords(r2);
    recs2[2 * (lr::seg::kReportBlocks - 1) + 1][lr::repblock::kCode] = lr::repblock::kSpace;
    recs2[2 * (lr::seg::kReportBlocks - 1) + 1][lr::repblock::kObject] = 7;
    writeBytes(r2.std(), kelvoparse::RecordBytes(recs2));
    r2.readLoads();
    EXPECT_EQ(r2.status, 0);
    EXPECT_EQ(r2.rs->aa.i(r2.rs->lds.ptrbgn.i(ptrbgn::kIrbb) + lr::repblock::kBuffer), 0);
    EXPECT_TRUE(has(r2.listing(), "names object 7"));
}

}  // namespace

namespace {

// The box's text with its floors and spaces replaced by the given commands.
std::string BoxWithBuilding(const std::string& building) {
    const std::string t = stdtest::boxText();
    const size_t from = t.find("\"F1\" = FLOOR"), to = t.find("LOADS-REPORT");
    return t.substr(0, from) + building + t.substr(to);
}

// An L-shaped floor of six vertices at (100, 50) turned 30 degrees; space A
// is the square (20, 0)-(40, 20) of the floor placed at its origin, space B
// the same square shifted to start at (0, 0) and placed at FLOOR-V3 =
// (40, 20), with a piece of wall given by WIDTH, HEIGHT and Z at its vertex.
std::string FloorVertexText(const std::string& location) {
    return BoxWithBuilding(
           "\"L\" = POLYGON V1 = ( 0, 0 ) V2 = ( 40, 0 ) V3 = ( 40, 20 ) V4 = ( 20, 20 ) V5 = ( 20, 40 )\n"
           "   V6 = ( 0, 40 ) ..\n"
           "\"PA\" = POLYGON V1 = ( 20, 0 ) V2 = ( 40, 0 ) V3 = ( 40, 20 ) V4 = ( 20, 20 ) ..\n"
           "\"PB\" = POLYGON V1 = ( -20, -20 ) V2 = ( 0, -20 ) V3 = ( 0, 0 ) V4 = ( -20, 0 ) ..\n"
           "\"F1\" = FLOOR SHAPE = POLYGON POLYGON = \"L\" X = 100 Y = 50 AZIMUTH = 30 FLOOR-HEIGHT = 12 ..\n"
           "\"A\" = SPACE SHAPE = POLYGON POLYGON = \"PA\" HEIGHT = 10 ..\n"
           "\"WA\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
           "\"B\" = SPACE SHAPE = POLYGON POLYGON = \"PB\" HEIGHT = 10 LOCATION = " +
           location +
           " ..\n"
           "\"WB\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..\n"
           "\"PieceB\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 WIDTH = 5 HEIGHT = 4 Z = 6 ..\n");
}

}  // namespace

namespace {

// The x, y, z corners of the k-th exterior wall as the writer placed them.
std::vector<float> WallCorners(BoxRun& r, int k) {
    auto& a = r.rs->aa;
    const std::int64_t g = a.i(r.rs->lds.ptrbgn.i(ptrbgn::kIewb) + 140 * k + lr::extwall::kPolygon);
    std::vector<float> v;
    for (int c = 0; c < 3 * a.i(g); ++c) v.push_back(a.r(g + 1 + c));
    return v;
}

}  // namespace

TEST(StandardFileBad, ASpaceAtAFloorVertexHasTheVerticesOfItsUnshiftedTwin) {
    BoxRun r(FloorVertexText("FLOOR-V3"));
    ASSERT_EQ(r.readErrors, 0) << r.readMessages;
    ASSERT_EQ(r.writeResult, 0);
    ASSERT_EQ(r.status, 0);
    auto& a = r.rs->aa;
    const std::int64_t walls = r.rs->lds.ptrbgn.i(ptrbgn::kIewb);
    namespace w = lr::extwall;
    const auto corners = [&](int k) { return WallCorners(r, k); };
    const std::vector<float> wa = corners(0), wb = corners(1), piece = corners(2);
    ASSERT_EQ(wa.size(), 12u);
    ASSERT_EQ(wb.size(), 12u);
    for (size_t c = 0; c < wa.size(); ++c) EXPECT_NEAR(wa[c], wb[c], 1e-3) << c;
    // By hand: (20, 0) of the floor turned 30 degrees clockwise about (100, 50):
    // (100 + 20 cos 30, 50 - 20 sin 30, 0); the wall runs 20 ft to (40, 0).
    EXPECT_NEAR(wa[0], 100 + 20 * std::cos(M_PI / 6), 1e-3);
    EXPECT_NEAR(wa[1], 50 - 20 * std::sin(M_PI / 6), 1e-3);
    EXPECT_NEAR(wa[3], 100 + 40 * std::cos(M_PI / 6), 1e-3);
    EXPECT_NEAR(wa[4], 50 - 40 * std::sin(M_PI / 6), 1e-3);
    EXPECT_NEAR(wa[8], 10, 1e-4);
    // The piece: 5 ft of the same wall from its start, 6 to 10 ft up.
    ASSERT_EQ(piece.size(), 12u);
    EXPECT_NEAR(piece[0], wa[0], 1e-3);
    EXPECT_NEAR(piece[2], 6, 1e-4);
    EXPECT_NEAR(piece[3], 100 + 25 * std::cos(M_PI / 6), 1e-3);
    EXPECT_NEAR(piece[8], 10, 1e-4);
    EXPECT_FLOAT_EQ(a.r(walls + 140 * 2 + w::kGrossArea), 20.0f);
}

TEST(StandardFileBad, AFloorVertexPastTheFloorsPolygonIsNamed) {
    BoxRun r(FloorVertexText("FLOOR-V9"), false);
    EXPECT_NE(r.writeResult, 0);
    std::string all;
    EXPECT_TRUE(r.writerNames("B", "LOCATION", &all)) << all;
    EXPECT_NE(all.find("FLOOR-V9 names no vertex of the floor's polygon (6 vertices)"), std::string::npos) << all;
}

namespace {

// Surfaces outlined by a POLYGON in their own plane: a gable triangle 10 ft
// wide and 4 ft high standing on the east side of a 20 x 10 ft space, and a
// south roof plane of 20 x 5 ft at a tilt of 60 degrees on its 5-ft top.
std::string PolygonSurfacesText() {
    return BoxWithBuilding(
           "\"PR\" = POLYGON V1 = ( 0, 0 ) V2 = ( 20, 0 ) V3 = ( 20, 10 ) V4 = ( 0, 10 ) ..\n"
           "\"G\" = POLYGON V1 = ( 0, 0 ) V2 = ( 10, 0 ) V3 = ( 5, 4 ) ..\n"
           "\"S\" = POLYGON V1 = ( 0, 0 ) V2 = ( 20, 0 ) V3 = ( 20, 5 ) V4 = ( 0, 5 ) ..\n"
           "\"F1\" = FLOOR SHAPE = POLYGON POLYGON = \"PR\" FLOOR-HEIGHT = 12 ..\n"
           "\"R\" = SPACE SHAPE = POLYGON POLYGON = \"PR\" HEIGHT = 5 ..\n"
           "\"Gable\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" POLYGON = \"G\" X = 20 Y = 0 Z = 0 AZIMUTH = 90\n"
           "   TILT = 90 ..\n"
           "\"Slope\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" POLYGON = \"S\" X = 0 Y = 0 Z = 5 AZIMUTH = 180\n"
           "   TILT = 60 ..\n");
}

}  // namespace

TEST(StandardFileBad, SurfacesOutlinedByAPolygonKeepTheirShapeAndArea) {
    BoxRun r(PolygonSurfacesText());
    ASSERT_EQ(r.readErrors, 0) << r.readMessages;
    ASSERT_EQ(r.writeResult, 0);
    ASSERT_EQ(r.status, 0);
    auto& a = r.rs->aa;
    const std::int64_t walls = r.rs->lds.ptrbgn.i(ptrbgn::kIewb);
    namespace w = lr::extwall;
    const auto corners = [&](int k) { return WallCorners(r, k); };
    // The gable by hand: seen from the east its right runs north (+y), so
    // (20, 0, 0), (20, 10, 0), (20, 5, 4); half of 10 x 4.
    const std::vector<float> gable = corners(0);
    const std::vector<float> expectedGable = {20, 0, 0, 20, 10, 0, 20, 5, 4};
    ASSERT_EQ(gable.size(), expectedGable.size());
    for (size_t c = 0; c < gable.size(); ++c) EXPECT_NEAR(gable[c], expectedGable[c], 1e-4) << c;
    EXPECT_FLOAT_EQ(a.r(walls + w::kGrossArea), 20.0f);
    EXPECT_FLOAT_EQ(a.r(walls + w::kWidth), 10.0f);
    EXPECT_FLOAT_EQ(a.r(walls + w::kHeight), 4.0f);
    // The roof plane: facing south its right runs east (+x) and its up
    // north and up at 60 degrees: 5 ft up the slope is 2.5 ft north, 4.330 up.
    const std::vector<float> slope = corners(1);
    const float up = 5 * std::sin(static_cast<float>(M_PI) / 3);
    const std::vector<float> expectedSlope = {0, 0, 5, 20, 0, 5, 20, 2.5f, 5 + up, 0, 2.5f, 5 + up};
    ASSERT_EQ(slope.size(), expectedSlope.size());
    for (size_t c = 0; c < slope.size(); ++c) EXPECT_NEAR(slope[c], expectedSlope[c], 1e-3) << c;
    EXPECT_FLOAT_EQ(a.r(walls + 140 + w::kGrossArea), 100.0f);
    EXPECT_FLOAT_EQ(a.r(walls + 140 + w::kTilt), 60.0f);
}

TEST(StandardFileBad, ASurfacePolygonOfTwoVerticesIsNamed) {
    std::string text = PolygonSurfacesText();
    const std::string three = "\"G\" = POLYGON V1 = ( 0, 0 ) V2 = ( 10, 0 ) V3 = ( 5, 4 ) ..";
    ASSERT_NE(text.find(three), std::string::npos);
    text.replace(text.find(three), three.size(), "\"G\" = POLYGON V1 = ( 0, 0 ) V2 = ( 10, 0 ) ..");
    BoxRun r(text, false);
    EXPECT_NE(r.writeResult, 0);
    std::string all;
    EXPECT_TRUE(r.writerNames("Gable", "POLYGON", &all)) << all;
    EXPECT_NE(all.find("a surface POLYGON needs at least three vertices"), std::string::npos) << all;
}
