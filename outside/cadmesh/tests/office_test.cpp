// The office plan written as DXF (R12, R2000 and a millimetre copy) by an
// independent DXF library (ezdxf, make_office_drawings.py), which also reads
// the files back and writes what they hold. Ours must hold the same layers,
// visibility, entity counts and vertices; curves as chords whose every point
// lies on the curve and whose middles stay within 0.5 % of the radius.
#include "cadmesh/cadmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds one .expected file. Layers stay in file order because Check pairs them with the reader's
// layers by index. A record keeps all words of its line, with the kind at 0 and the layer at 1, so
// the data of a kind starts at word 2.
struct Expected {
    struct LayerRow {
        std::string name;
        bool visible = true;
        int drawn = 0, texts = 0;
    };
    std::vector<LayerRow> layers;
    std::map<std::string, std::vector<std::vector<std::string>>> records;  // by layer, in order
};

// A file that cannot be opened gives an empty result rather than an error, which Check catches by
// asking for at least one layer. Words are split at white space, so a layer name counts as one
// word.
Expected ReadExpected(const fs::path& path) {
    Expected e;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::vector<std::string> w;
        std::string word;
        while (s >> word) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "layer") {
            // For example "layer WALLS 1 12 3" becomes a visible layer WALLS with 12 drawn
            // entities and 3 texts.
            e.layers.push_back({w[1], w[2] == "1", std::stoi(w[3]), std::stoi(w[4])});
        } else {
            e.records[w[1]].push_back(w);
        }
    }
    return e;
}

class OfficeDrawings : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        // Set before the first assertion can return, because TearDownTestSuite dereferences it
        // even then. The process number keeps test processes running at the same time out of each
        // other's folder.
        dir_ = new fs::path(fs::path(testing::TempDir()) / ("office-dxf-" + std::to_string(::getpid())));
        const char* source = std::getenv("TERMOVA_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::string command = "/usr/bin/python3 '" + std::string(source) +
                                    "/outside/cadmesh/tests/make_office_drawings.py' '" + dir_->string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0)
            << command << " failed: the test needs Debian's python3-ezdxf (scripts/install-deps.sh)";
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
    }
    static fs::path* dir_;

    // k is the number of drawing units in a foot. It only widens the tolerances: coordinates are
    // compared in the drawing's own units and never converted.
    void Check(const std::string& name, double k) {
        const Expected want = ReadExpected(*dir_ / (name + ".expected"));
        ASSERT_FALSE(want.layers.empty());
        CAutoCadData d;
        ASSERT_TRUE(d.ReadFile((*dir_ / (name + ".dxf")).string(), name)) << d.Error();
        ASSERT_EQ(d.GetNumLayers(), static_cast<int>(want.layers.size()));
        for (int i = 0; i < d.GetNumLayers(); ++i) {
            const CAutoCadLayer& l = *d.GetLayer(i);
            const Expected::LayerRow& w = want.layers[static_cast<std::size_t>(i)];
            SCOPED_TRACE(name + " layer " + w.name);
            EXPECT_EQ(l.GetName(), w.name);
            EXPECT_EQ(l.IsVisible(), w.visible);
            // Stops on a mismatch, because the loop below uses the entity's index to pick its
            // record.
            ASSERT_EQ(l.GetNumEntities(), w.drawn);
            const auto text = l.m_skipped.find("TEXT");
            EXPECT_EQ(text == l.m_skipped.end() ? 0 : text->second, w.texts);
            const auto found = want.records.find(w.name);
            // A layer without drawn entities has no records to find, so it leaves before the
            // lookup is asserted.
            if (w.drawn == 0) continue;
            ASSERT_NE(found, want.records.end());
            for (int j = 0; j < l.GetNumEntities(); ++j) CheckEntity(*l.GetEntity(j), found->second[static_cast<std::size_t>(j)], k);
        }
    }

    static double D(const std::string& s) { return std::stod(s); }
    static void Near(double got, double want, double k) {
        // The tolerance is relative, with a floor of 1e-7 feet so that a wanted 0 does not demand
        // an exact match. With k = 1, a wanted 5 allows 1e-7 and a wanted 3000 allows 3e-6.
        EXPECT_NEAR(got, want, 1e-9 * std::max(std::fabs(want), 100 * k));
    }
    // Every point on the circle, every chord's middle within 0.5 % of it,
    // at most 360 chords a turn.
    static void OnCircle(const std::vector<Zq3DPoint>& pts, bool closed, double cx, double cy, double r) {
        for (std::size_t i = 0; i < pts.size(); ++i) {
            EXPECT_NEAR(std::hypot(pts[i].x - cx, pts[i].y - cy), r, 1e-9 * r);
            // A closed curve also has the chord from its last point back to the first, which the
            // modulo below reaches.
            if (i + 1 < pts.size() || closed) {
                const Zq3DPoint& q = pts[(i + 1) % pts.size()];
                // A chord's middle lies at r cos(a/2) for a chord angle a, so 0.995 allows about
                // 11.46 degrees a chord, or at least 32 chords for a full circle.
                EXPECT_GE(std::hypot((pts[i].x + q.x) / 2 - cx, (pts[i].y + q.y) / 2 - cy), 0.995 * r - 1e-9 * r);
            }
        }
        // An open run of 360 chords has 361 points.
        EXPECT_LE(pts.size(), 361u);
    }
    void CheckEntity(const CAutoCadEntity& e, const std::vector<std::string>& w, double k) {
        const std::string& kind = w[0];
        const std::vector<Zq3DPoint>& p = e.Points();
        SCOPED_TRACE(kind);
        if (kind == "line") {
            EXPECT_EQ(e.GetIsClosed(), w[2] == "1");
            const int n = std::stoi(w[3]);
            ASSERT_EQ(e.GetNumPoints(), n);
            for (int i = 0; i < n; ++i) {
                // Coordinates are pairs from word 4 on: vertex 0 takes words 4 and 5, vertex 1
                // words 6 and 7.
                Near(p[static_cast<std::size_t>(i)].x, D(w[4 + 2 * i]), k);
                Near(p[static_cast<std::size_t>(i)].y, D(w[5 + 2 * i]), k);
            }
        } else if (kind == "bulged") {
            // The vertices in order, the chords between them on the arc of the bulge.
            const int n = std::stoi(w[3]);
            // Index in p of the current vertex. It moves from vertex to vertex over the chord
            // points in between.
            std::size_t at = 0;
            for (int i = 0; i < n; ++i) {
                const double x = D(w[4 + 3 * i]), y = D(w[5 + 3 * i]), b = D(w[6 + 3 * i]);
                ASSERT_LT(at, p.size());
                Near(p[at].x, x, k);
                Near(p[at].y, y, k);
                // No next vertex follows in the record, so x2 and y2 must not be read.
                if (i + 1 == n) break;
                const double x2 = D(w[7 + 3 * i]), y2 = D(w[8 + 3 * i]);
                std::size_t next = at + 1;
                while (next < p.size() && std::hypot(p[next].x - x2, p[next].y - y2) > 1e-9 * 100 * k) ++next;
                // The search ran off the end: the next vertex is missing from the points or out of
                // order.
                ASSERT_LT(next, p.size());
                if (b != 0) {
                    // centre and radius from the bulge: the included angle 4 atan b
                    const double c = std::hypot(x2 - x, y2 - y), th = 4 * std::atan(b);
                    // For a chord from (0,0) to (2,0) with b = 0.4142, th is 90 degrees, r is
                    // 1.4142, h is 1 and the centre is (1,1).
                    const double r = c / (2 * std::sin(std::fabs(th) / 2));
                    // Distance from the chord to the centre. Rounding can push the difference just
                    // below zero at a half turn, where the root would give NaN. Beyond a half turn
                    // the centre changes sides, hence the negative sign.
                    const double h = std::sqrt(std::max(0.0, r * r - c * c / 4)) * (std::fabs(th) > M_PI ? -1 : 1);
                    const double s = th > 0 ? 1 : -1;
                    // A positive bulge turns counterclockwise and has its centre to the left of
                    // the chord, a negative one to the right.
                    const double cx = (x + x2) / 2 - s * h * (y2 - y) / c, cy = (y + y2) / 2 + s * h * (x2 - x) / c;
                    // The range includes both vertices, so the end iterator is one past next.
                    OnCircle(std::vector<Zq3DPoint>(p.begin() + static_cast<long>(at), p.begin() + static_cast<long>(next) + 1),
                             false, cx, cy, r);
                    // A shallow bulge could pass the middle test with a single chord, so a split
                    // is asked for separately.
                    EXPECT_GT(next - at, 1u);
                }
                at = next;
            }
        } else if (kind == "arc") {
            const double cx = D(w[2]), cy = D(w[3]), r = D(w[4]);
            // The front and back points are compared below and must be two points.
            ASSERT_GE(p.size(), 2u);
            OnCircle(p, false, cx, cy, r);
            // its ends are the arc's ends (a mirrored arc runs the other way)
            const double sx = D(w[5]), sy = D(w[6]), ex = D(w[7]), ey = D(w[8]);
            // If the start matches neither end, the points are taken as reversed and the
            // comparisons below fail.
            const bool forward = std::hypot(p.front().x - sx, p.front().y - sy) < 1e-7 * r;
            const Zq3DPoint& a = forward ? p.front() : p.back();
            const Zq3DPoint& z = forward ? p.back() : p.front();
            Near(a.x, sx, k), Near(a.y, sy, k), Near(z.x, ex, k), Near(z.y, ey, k);
        } else if (kind == "circle") {
            EXPECT_TRUE(e.GetIsClosed());
            OnCircle(p, true, D(w[2]), D(w[3]), D(w[4]));
        } else {
            // A record kind without a check fails the test instead of passing unnoticed.
            ADD_FAILURE() << "unknown record " << kind;
        }
    }
};
fs::path* OfficeDrawings::dir_ = nullptr;

TEST_F(OfficeDrawings, R12EqualsTheIndependentReading) { Check("office-r12", 1); }
TEST_F(OfficeDrawings, R2000EqualsTheIndependentReading) { Check("office-r2000", 1); }
TEST_F(OfficeDrawings, MillimetreCopyEqualsTheIndependentReading) {
    Check("office-mm", 304.8);
    CAutoCadData d;
    // Check keeps its reader to itself, so the file is read again to look at the units.
    ASSERT_TRUE(d.ReadFile((*dir_ / "office-mm.dxf").string(), "mm")) << d.Error();
    // $INSUNITS 4: metres with 1 unit = 0.001, 304.8 drawing units a foot.
    EXPECT_EQ(d.m_proposedUnitsIndex, 3);
    EXPECT_DOUBLE_EQ(d.m_proposedScaleValue, 0.001);
    EXPECT_NEAR(d.GetScaleFactor(), 304.8, 1e-4);
    EXPECT_EQ(d.m_unitType, 2);
    // The office spans 100 x 60 ft: at this scale the plan point of the far
    // corner (30480, 18288) is (100, 60).
    EXPECT_NEAR(d.AcadXToBldgModel(30480), 100, 1e-4);
    EXPECT_NEAR(d.AcadYToBldgModel(18288), 60, 1e-4);
}

}  // namespace
