// The data model's geometry records: every polygon of the plan fixture
// against vertices worked by hand (the floor at (100, 50, 12) turned by 30
// degrees, the space moved to (10, 5) in it and turned 15 degrees more), and
// every wall's, window's and door's record against the polygon the
// standard-file writer gives the engine for the same surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cindrel/reader.h"
#include "engine/lds/blocks.h"
#include "engine/lds/records.h"
#include "kelvoparse/geometry.h"
#include "standard_support.h"

namespace {

using namespace engine;
namespace lr = engine::ldsrec;
using Points = std::vector<std::array<double, 3>>;

// Returns the model by itself; the read result r is dropped, so a failed read shows only as a null
// pointer, which each test asserts against before using the model.
std::unique_ptr<cindrel::Model> readText(const std::string& text) {
    const auto dir = stdtest::freshDir("geometry");
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before ReadModel opens it. A named stream would still hold it open
    // there.
    std::ofstream(dir / "plan.inp", std::ios::binary) << text;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(stdtest::dictionary(), (dir / "plan.inp").string(), o, &r);
    std::filesystem::remove_all(dir);
    return m;
}

std::string planText() { return stdtest::slurp(stdtest::sourceDir() + "/outside/kelvoparse/tests/data/plan.inp"); }
std::string officeText() { return stdtest::slurp(stdtest::sourceDir() + "/examples/office.inp"); }

// Groups the flat floats of one geometry item into x, y, z triples. An item without values comes
// back as an empty list, which the tests use to assert that a record is absent.
Points record(const cindrel::Model& m, const std::string& name, int item) {
    const std::vector<float> t = m.Geometry(m.NameToReference(name), item);
    Points p;
    // Written as i + 2 < size rather than i < size - 2, because the size is unsigned and would
    // wrap for an empty item. Twelve floats give four vertices; an incomplete last triple would be
    // dropped.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) p.push_back({t[i], t[i + 1], t[i + 2]});
    return p;
}

// The size assertion leaves only this function, so a wrong vertex count skips the indexing below
// while the caller goes on to its next surface. The default tolerance leaves room for float
// storage: near 139 ft neighbouring floats lie about 0.000015 apart.
void expectPoints(const Points& got, const Points& want, const std::string& what, double tol = 1e-4) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t v = 0; v < want.size(); ++v)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[v][static_cast<std::size_t>(c)], want[v][static_cast<std::size_t>(c)], tol) << what << " vertex " << v;
}

TEST(GeometryRecords, ThePlanFixtureAgainstVerticesWorkedByHand) {
    auto m = readText(planText());
    ASSERT_TRUE(m);
    ASSERT_GT(kelvoparse::RecalculateGeometryRecords(*m), 0);
    const struct {
        const char* name;
        // Selects one of the component's records: item 0 is its own polygon, and for the window
        // item 1 is the copy in the wall face and item 2 the surface at height 19.5. An empty want
        // asserts that the item holds nothing.
        int item;
        Points want;
    } cases[] = {
        {"Hexa", 0, {{111.160254, 49.330127, 12}, {132.373457, 28.116924, 12}, {139.444525, 35.187991, 12},
                     {139.444525, 49.330127, 12}, {125.302390, 63.472263, 12}, {114.695788, 59.936729, 12}}},
        {"Hexa-V1", 0, {{111.160254, 49.330127, 12}, {132.373457, 28.116924, 12}, {132.373457, 28.116924, 21}, {111.160254, 49.330127, 21}}},
        {"Hexa-V2", 0, {{132.373457, 28.116924, 12}, {139.444525, 35.187991, 12}, {139.444525, 35.187991, 21}, {132.373457, 28.116924, 21}}},
        {"Hexa-V3", 0, {{139.444525, 35.187991, 12}, {139.444525, 49.330127, 12}, {139.444525, 49.330127, 21}, {139.444525, 35.187991, 21}}},
        {"Hexa-V4", 0, {{139.444525, 49.330127, 12}, {125.302390, 63.472263, 12}, {125.302390, 63.472263, 21}, {139.444525, 49.330127, 21}}},
        {"Hexa-V5", 0, {{125.302390, 63.472263, 12}, {114.695788, 59.936729, 12}, {114.695788, 59.936729, 21}, {125.302390, 63.472263, 21}}},
        {"Hexa-V6", 0, {{114.695788, 59.936729, 12}, {111.160254, 49.330127, 12}, {111.160254, 49.330127, 21}, {114.695788, 59.936729, 21}}},
        {"Hexa-Roof", 0, {{111.160254, 49.330127, 21}, {132.373457, 28.116924, 21}, {139.444525, 35.187991, 21},
                          {139.444525, 49.330127, 21}, {125.302390, 63.472263, 21}, {114.695788, 59.936729, 21}}},
        {"Hexa-V1-Door", 0, {{112.574468, 47.915913, 12}, {114.695788, 45.794593, 12}, {114.695788, 45.794593, 19}, {112.574468, 47.915913, 19}}},
        {"Hexa-V1-Door", 1, {}},
        // The window 0.5 ft behind the wall face, and its copy in the face.
        {"Hexa-V2-Win", 0, {{133.434118, 29.884691, 15}, {136.262545, 32.713118, 15}, {136.262545, 32.713118, 19}, {133.434118, 29.884691, 19}}},
        {"Hexa-V2-Win", 1, {{133.787671, 29.531137, 15}, {136.616098, 32.359564, 15}, {136.616098, 32.359564, 19}, {133.787671, 29.531137, 19}}},
        {"Hexa-V2-Win", 2, {{133.080564, 28.824030, 19.5}, {134.494778, 27.409817, 19.5}, {138.737419, 31.652457, 19.5}, {137.323205, 33.066671, 19.5}}},
        {"Hexa-V2-Win", 3, {}},
        {"Other", 0, {{143.301270, 25, 12}, {151.961524, 20, 12}, {156.961524, 28.660254, 12}, {148.301270, 33.660254, 12}}},
        // The floor has no outline of its own: its spaces' bounding rectangle.
        {"P1", 0, {{111.160254, 20, 12}, {156.961524, 20, 12}, {156.961524, 63.472263, 12}, {111.160254, 63.472263, 12}}},
    };
    for (const auto& c : cases) expectPoints(record(*m, c.name, c.item), c.want, std::string(c.name) + " item " + std::to_string(c.item));
    // The recess: three records of four vertices, 13 words each.
    const auto words = m->GeometryWords(m->NameToReference("Hexa-V2-Win"), 5, 39);
    // Must hold before the loops below, which index up to word 13 * 2 + 1 + 3 * 3 + 2 = 38.
    ASSERT_EQ(words.size(), 39u);
    // The top of the recess, then its two sides. Each joins an edge of the set-back window to the
    // same edge of the copy in the wall face, 0.5 ft away: (-0.353553, 0.353553) in plan.
    const Points faces[3] = {
        {{133.434118, 29.884691, 19}, {136.262545, 32.713118, 19}, {136.616098, 32.359564, 19}, {133.787671, 29.531137, 19}},
        {{133.787671, 29.531137, 15}, {133.434118, 29.884691, 15}, {133.434118, 29.884691, 19}, {133.787671, 29.531137, 19}},
        {{136.262545, 32.713118, 15}, {136.616098, 32.359564, 15}, {136.616098, 32.359564, 19}, {136.262545, 32.713118, 19}}};
    for (int f = 0; f < 3; ++f) {
        // Each record opens with its vertex count, stored as an integer, followed by twelve
        // coordinate words.
        ASSERT_EQ(words[static_cast<std::size_t>(13 * f)], 4) << "face " << f;
        Points got;
        for (int v = 0; v < 4; ++v) {
            std::array<double, 3> q{};
            for (int c = 0; c < 3; ++c) {
                float x;
                // The coordinates are float bits held in integer words, so they are copied bit for
                // bit; a cast would convert the integer's value instead. The z of vertex 1 in face
                // 2, for example, is word 26 + 1 + 3 + 2 = 32.
                std::memcpy(&x, &words[static_cast<std::size_t>(13 * f + 1 + 3 * v + c)], 4);
                q[static_cast<std::size_t>(c)] = x;
            }
            got.push_back(q);
        }
        expectPoints(got, faces[f], "recess face " + std::to_string(f));
    }
}

TEST(GeometryRecords, TheOfficeFloorTakesItsSpacesRectangleAndTheSouthWindowItsPlace) {
    auto m = readText(officeText());
    ASSERT_TRUE(m);
    kelvoparse::RecalculateGeometryRecords(*m);
    expectPoints(record(*m, "F1", 0), {{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}}, "F1");
    expectPoints(record(*m, "South-V1-Win", 0), {{5, 0, 3}, {95, 0, 3}, {95, 0, 8}, {5, 0, 8}}, "South-V1-Win");
    expectPoints(record(*m, "South-V1", 0), {{0, 0, 0}, {100, 0, 0}, {100, 0, 10}, {0, 0, 10}}, "South-V1");
    expectPoints(record(*m, "East", 0), {{85, 15, 0}, {100, 15, 0}, {100, 45, 0}, {85, 45, 0}}, "East");
    EXPECT_TRUE(record(*m, "South-V1-Win", 1).empty());  // no setback: no copy in the wall's face
}

TEST(GeometryRecords, AFloorWithItsOwnBoxAndLightReferencePoints) {
    // The search text has to match the fixture's line for the box to be added. With WIDTH and
    // DEPTH given, the floor's record starts at its own origin (100, 50) instead of the corner
    // (111.160254, 20) of its spaces' rectangle.
    std::string t = stdtest::replaceAll(planText(), "\"P1\" = FLOOR X = 100 Y = 50 Z = 12 AZIMUTH = 30 FLOOR-HEIGHT = 10 ..",
                                        "\"P1\" = FLOOR X = 100 Y = 50 Z = 12 AZIMUTH = 30 FLOOR-HEIGHT = 10 WIDTH = 20 DEPTH = 10 ..");
    t = stdtest::replaceAll(t, "HEIGHT = 9 ZONE-TYPE = CONDITIONED",
                            "HEIGHT = 9 ZONE-TYPE = CONDITIONED DAYLIGHTING = YES LIGHT-REF-POINT1 = ( 10 0 2.5 ) VIEW-AZIMUTH = 90 "
                            "ZONE-FRACTION1 = 0.5");
    auto m = readText(t);
    ASSERT_TRUE(m);
    kelvoparse::RecalculateGeometryRecords(*m);
    // (20, 0) turned 30 degrees clockwise: (17.320508, -10); (0, 10): (5, 8.660254).
    expectPoints(record(*m, "P1", 0), {{100, 50, 12}, {117.320508, 40, 12}, {122.320508, 48.660254, 12}, {105, 58.660254, 12}}, "P1");
    // The point 10 ft along the space's first edge from its first vertex, 2.5 ft up; the view turned by 30 + 15.
    const auto w = m->GeometryWords(m->NameToReference("Hexa"), 8, 4);
    ASSERT_EQ(w.size(), 4u);
    float p[4];
    std::memcpy(p, w.data(), 16);
    // Along the 45 degree edge, 10 ft is 7.071068 each way, so the point is (118.231322,
    // 42.259059), and its height is 12 + 2.5 = 14.5.
    EXPECT_NEAR(p[0], 111.160254 + 10 * std::cos(M_PI / 4), 1e-4);
    EXPECT_NEAR(p[1], 49.330127 - 10 * std::sin(M_PI / 4), 1e-4);
    EXPECT_NEAR(p[2], 14.5, 1e-4);
    // The fourth word is an angle in radians: 135 degrees is 2.356194.
    EXPECT_NEAR(p[3], (90 + 45) * M_PI / 180, 1e-5);
    // Only the first reference point was given, so the item after it stays empty.
    EXPECT_TRUE(m->GeometryWords(m->NameToReference("Hexa"), 9, 4).empty());
}

// Name -> polygon of every surface the engine read from the standard file.
std::map<std::string, Points> enginePolygons(const RunState& rs) {
    std::map<std::string, Points> out;
    const auto& a = rs.aa;
    const auto& l = rs.lds;
    // Walks one kind of surface. The first two arguments are indexes into the tables of start
    // positions and counts, length is the stride between records in words, and polygonWord is the
    // offset of the word that holds the polygon's position in the same array.
    auto add = [&](int first, int count, int length, int polygonWord) {
        for (std::int32_t k = 0; k < l.size.i(count); ++k) {
            const std::int64_t rec = l.ptrbgn.i(first) + static_cast<std::int64_t>(k) * length;
            std::string name = rs.aa.txt(rec, lr::kNameWords);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            const std::int64_t poly = a.i(rec + polygonWord);
            Points p;
            // A polygon is its vertex count followed by triples, so vertex 2 is read from poly + 7
            // to poly + 9. A count of zero still enters the name, with an empty list.
            for (std::int32_t v = 0; v < a.i(poly); ++v) p.push_back({a.r(poly + 1 + 3 * v), a.r(poly + 2 + 3 * v), a.r(poly + 3 + 3 * v)});
            out[name] = p;
        }
    };
    add(ptrbgn::kIewb, size_::kNew, lr::len::kExteriorWall, lr::extwall::kPolygon);
    add(ptrbgn::kIugb, size_::kNug, lr::len::kUnderground, lr::ugwall::kPolygon);
    add(ptrbgn::kIiwb, size_::kNiw, lr::len::kInteriorWall, lr::intwall::kPolygon);
    add(ptrbgn::kIwinb, size_::kNwin, lr::len::kWindow, lr::window::kPolygon);
    add(ptrbgn::kIdrb, size_::kNdoor, lr::len::kDoor, lr::door::kPolygon);
    return out;
}

TEST(GeometryRecords, EverySurfaceEqualsThePolygonTheWriterGivesTheEngine) {
    for (const std::string& text : {planText(), officeText()}) {
        stdtest::BoxRun run(text);
        ASSERT_EQ(run.writeResult, 0) << run.readMessages;
        ASSERT_EQ(run.status, 0);
        cindrel::Model& m = *cindrel::CurrentModel();
        // Installing the model gave it this library's hook.
        ASSERT_EQ(m.geometryHook(), &kelvoparse::GeometryRecordsHook());
        // Goes through the model's own entry point, and so through the hook just checked, where
        // the other tests call the library function directly.
        ASSERT_GT(m.RecalculateGeometry(0), 0);
        const auto engine = enginePolygons(*run.rs);
        // Without this floor an empty map would let the loop below pass with nothing compared.
        ASSERT_GE(engine.size(), 8u);
        for (const auto& [name, polygon] : engine) expectPoints(record(m, name, 0), polygon, name, 1e-4);
    }
}

TEST(GeometryRecords, ARecalculationReusesTheRecordsAndClearsWhatNoLongerApplies) {
    auto m = readText(planText());
    ASSERT_TRUE(m);
    kelvoparse::RecalculateGeometryRecords(*m);
    const int win = m->NameToReference("Hexa-V2-Win");
    const int setback = m->KeywordIndex(m->CommandOfReference(win), "SETBACK");
    ASSERT_GT(setback, 0);
    // The first calculation ran with the fixture's 0.5 ft setback and so filled items 1 and 5;
    // setting it to zero makes both inapplicable.
    m->SetNumber(win, setback, 0, 0.0f);
    kelvoparse::RecalculateGeometryRecords(*m);
    EXPECT_TRUE(record(*m, "Hexa-V2-Win", 1).empty());
    EXPECT_TRUE(m->GeometryWords(win, 5, 39).empty());
    // Item 0 must now hold the vertices that item 1 had before: its first x moves from 133.434118
    // to 133.787671.
    expectPoints(record(*m, "Hexa-V2-Win", 0),
                 {{133.787671, 29.531137, 15}, {136.616098, 32.359564, 15}, {136.616098, 32.359564, 19}, {133.787671, 29.531137, 19}},
                 "the window in the wall's face");
}

}  // namespace
