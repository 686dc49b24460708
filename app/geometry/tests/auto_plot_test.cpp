// Auto-plot: the numeric functions, the segment collection and the tracing
// over small drawings written by hand. Expected values are worked out from
// the geometry of each drawing.
#include "geometry/auto_plot.h"

#include "cadmesh/cadmesh.h"
#include "platform/msgbox.h"
#include "util/ini_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using view2d::AutoPoint;
using view2d::C2DAutoPlot;

namespace {

struct L {
    double x1, y1, x2, y2;
};

std::string Num(double v) {
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}

// A drawing of LINE entities on layer "A", plus optional polylines.
std::string Dxf(const std::vector<L>& lines, const std::vector<std::pair<std::vector<AutoPoint>, bool>>& polys = {}) {
    std::string d = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (const L& l : lines)
        d += "0\nLINE\n8\nA\n10\n" + Num(l.x1) + "\n20\n" + Num(l.y1) + "\n11\n" + Num(l.x2) + "\n21\n" + Num(l.y2) + "\n";
    for (const auto& [pts, closed] : polys) {
        d += "0\nLWPOLYLINE\n8\nA\n90\n" + std::to_string(pts.size()) + "\n70\n" + (closed ? "1" : "0") + "\n";
        for (const AutoPoint& p : pts) d += "10\n" + Num(p.x) + "\n20\n" + Num(p.y) + "\n";
    }
    return d + "0\nENDSEC\n0\nEOF\n";
}

// Records what the plot asks of its control centre and view.
struct Host : view2d::IAutoPlotHost {
    int steps = 1;
    bool running = false;
    std::string project;
    std::vector<AutoPoint> committed;
    int stage = -1;
    int ForwardStepCount() const override { return steps; }
    bool Running() const override { return running; }
    void SetRunning(bool on) override { running = on; }
    void CommitVertex(double x, double y, double, double) override { committed.push_back({x, y}); }
    void SetAutoPlotStage(int s) override { stage = s; }
    std::string ProjectPath() const override { return project; }
};

class AutoPlot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("autoplot_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        util::InitINIFilePaths((dir / "termova").string());
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<C2DAutoPlot> Plot(const std::string& dxf, bool clockwise = false) {
        drawing = std::make_unique<CAutoCadData>();
        EXPECT_TRUE(drawing->ReadBuffer(dxf, "test.dxf", "Test")) << drawing->Error();
        drawing->SetScaleFactor(scale);
        return std::make_unique<C2DAutoPlot>(drawing.get(), &host, clockwise);
    }
    static int Find(const C2DAutoPlot& p, AutoPoint a, AutoPoint b) {
        for (std::size_t i = 0; i < p.m_segments.size(); ++i) {
            const auto& s = p.m_segments[i];
            auto eq = [](AutoPoint u, AutoPoint v) { return std::fabs(u.x - v.x) < 1e-6 && std::fabs(u.y - v.y) < 1e-6; };
            if ((eq(s.start, a) && eq(s.end, b)) || (eq(s.start, b) && eq(s.end, a))) return static_cast<int>(i);
        }
        return -1;
    }
    // Starts the plot at a with the segment running from a to b.
    static void StartAlong(C2DAutoPlot& p, AutoPoint a, AutoPoint b) {
        const int s = Find(p, a, b);
        ASSERT_GE(s, 0);
        p.m_start = a;
        const auto& g = p.m_segments[static_cast<std::size_t>(s)];
        p.StartFromSegment(s, std::fabs(g.start.x - a.x) < 1e-9 && std::fabs(g.start.y - a.y) < 1e-9 ? 1 : 0);
    }

    fs::path dir;
    Host host;
    double scale = 1;
    std::unique_ptr<CAutoCadData> drawing;
};

// --- numeric functions ---------------------------------------------------------------------

TEST(AutoPlotNumbers, TruncateNormalizeAndDirection) {
    const std::vector<std::pair<double, double>> trunc = {{12.3456, 12.34}, {-12.3456, -12.34}, {0.009, 0.0}, {359.999, 359.99}};
    for (const auto& [v, want] : trunc) EXPECT_NEAR(view2d::TruncateDecimals(v, 2), want, 1e-9) << v;
    const std::vector<std::pair<double, double>> norm = {{359.9995, 0}, {360.0, 0}, {0.0005, 0}, {-0.0005, 0}, {359.99, 359.99}, {180, 180}};
    for (const auto& [v, want] : norm) EXPECT_NEAR(view2d::NormalizeAngle(v), want, 1e-9) << v;
    // Travel direction P -> Q is SegmentAngle(Q, P).
    const std::vector<std::tuple<double, double, double>> dirs = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {1, 1, 45}};
    for (const auto& [dx, dy, want] : dirs) EXPECT_NEAR(C2DAutoPlot::SegmentAngle(dx, dy, 0, 0), want, 1e-9) << dx << "," << dy;
}

TEST(AutoPlotNumbers, SegmentsCrossMargins) {
    struct Case {
        double a[4], b[4];
        int want;
    };
    const std::vector<Case> cases = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, 1},          // X
        {{0, 0, 10, 0}, {5, 0, 5, 5}, 1},             // T: ub = 0 exactly
        {{0, 0, 10, 0}, {5, 0.0000005, 5, 5}, 1},     // ub a little below 0, inside 1e-6
        {{0, 0, 10, 0}, {5, 0.00002, 5, 5}, 0},       // ub -4e-6: outside the margin
        {{0, 0, 10, 0}, {0, 1, 10, 1}, 0},            // parallel: D = 0
        {{0, 0, 10, 0}, {11, -1, 11, 1}, 0},          // beyond A's end
    };
    for (const Case& c : cases)
        EXPECT_EQ(C2DAutoPlot::SegmentsCross(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.want);
}

TEST(AutoPlotNumbers, IntersectSegmentsTable) {
    struct Case {
        const char* what;
        L a, b;
        std::vector<AutoPoint> want;
    };
    const std::vector<Case> cases = {
        {"crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, {{5, 5}}},
        {"T", {0, 0, 10, 0}, {4, 0, 4, 5}, {{4, 0}}},
        // B rises 0.0024 over its length: horizontal within 0.005, so the
        // overlap lies on A's line y = 0 at B's ends.
        {"nearly horizontal", {0, 0, 10, 0}, {2, 0, 8, 0.0024}, {{2, 0}, {8, 0}}},
        // slopes 1 and 1.004 differ by less than 0.005: parallel; B's ends
        // lie inside A's shrunk box, so both are returned as they are.
        {"0.004 off parallel", {0, 0, 10, 10}, {2, 2, 8, 8.024}, {{2, 2}, {8, 8.024}}},
        {"vertical, B inside", {0, 0, 0, 10}, {0, 2, 0, 6}, {{0, 2}, {0, 6}}},
        {"vertical, one end in", {0, 0, 0, 10}, {0, 6, 0, 16}, {{0, 6}}},
        {"horizontal, one end in", {0, 0, 10, 0}, {-5, 0, 5, 0}, {{5, 0}}},
        {"horizontal, B inside", {0, 0, 10, 0}, {3, 0, 7, 0}, {{3, 0}, {7, 0}}},
        {"sloped, B inside", {0, 0, 10, 10}, {2, 2, 4, 4}, {{2, 2}, {4, 4}}},
        {"sloped, one end in", {0, 0, 10, 10}, {8, 8, 12, 12}, {{8, 8}}},
        {"apart", {0, 0, 10, 0}, {0, 5, 10, 6}, {}},
    };
    for (const Case& c : cases) {
        double x[2] = {0, 0}, y[2] = {0, 0};
        const int n = C2DAutoPlot::IntersectSegments({c.a.x1, c.a.y1}, {c.a.x2, c.a.y2}, {c.b.x1, c.b.y1}, {c.b.x2, c.b.y2}, x, y);
        ASSERT_EQ(n, static_cast<int>(c.want.size())) << c.what;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(x[i], c.want[static_cast<std::size_t>(i)].x, 1e-9) << c.what;
            EXPECT_NEAR(y[i], c.want[static_cast<std::size_t>(i)].y, 1e-9) << c.what;
        }
    }
}

// --- collection ----------------------------------------------------------------------------

TEST_F(AutoPlot, CollectionEdgeCases) {
    {   // X: four pieces meeting at (5, 5)
        auto p = Plot(Dxf({{0, 0, 10, 10}, {0, 10, 10, 0}}));
        ASSERT_EQ(p->m_segments.size(), 4u);
        EXPECT_EQ(p->CountLikeEndpoints(5, 5), 4);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(p->m_segments[i].id, static_cast<int>(i));
    }
    {   // T: the through line splits, the stem stays whole
        auto p = Plot(Dxf({{0, 0, 10, 0}, {5, 0, 5, 5}}));
        ASSERT_EQ(p->m_segments.size(), 3u);
        EXPECT_GE(Find(*p, {0, 0}, {5, 0}), 0);
        EXPECT_GE(Find(*p, {5, 0}, {10, 0}), 0);
        EXPECT_GE(Find(*p, {5, 0}, {5, 5}), 0);
    }
    {   // collinear overlap: 0-5, 5-10 (once), 10-15
        auto p = Plot(Dxf({{0, 0, 10, 0}, {5, 0, 15, 0}}));
        ASSERT_EQ(p->m_segments.size(), 3u);
        EXPECT_GE(Find(*p, {0, 0}, {5, 0}), 0);
        EXPECT_GE(Find(*p, {5, 0}, {10, 0}), 0);
        EXPECT_GE(Find(*p, {10, 0}, {15, 0}), 0);
    }
    {   // closed polyline of 4 points: 4 lines, the last on the closing line; open: 3
        auto closed = Plot(Dxf({}, {{{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true}}));
        ASSERT_EQ(closed->m_segments.size(), 4u);
        EXPECT_EQ(closed->m_segments[3].closingEdge, 1);
        EXPECT_EQ(closed->m_segments[0].closingEdge, 0);
        auto open = Plot(Dxf({}, {{{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, false}}));
        EXPECT_EQ(open->m_segments.size(), 3u);
    }
    {   // shorter than 0.05 both ways: nothing; exactly 0.05 along x stays
        auto p = Plot(Dxf({{0, 0, 0.04, 0.04}, {20, 0, 20.05, 0}}));
        ASSERT_EQ(p->m_segments.size(), 1u);
        EXPECT_NEAR(p->m_segments[0].start.x, 20, 1e-9);
    }
    {   // a crossing 0.05 from a line's end leaves that line whole
        auto p = Plot(Dxf({{0, 0, 10, 0}, {9.95, -5, 9.95, 5}}));
        ASSERT_EQ(p->m_segments.size(), 3u);
        EXPECT_GE(Find(*p, {0, 0}, {10, 0}), 0);
        EXPECT_GE(Find(*p, {9.95, -5}, {9.95, 0}), 0);
    }
    {   // nothing visible: no segments, searches find nothing
        auto p = Plot(Dxf({}));
        EXPECT_TRUE(p->m_segments.empty());
        EXPECT_EQ(p->FindStartCandidates(0, 0, 20), -1);
    }
}

TEST_F(AutoPlot, LengthsArePlanUnitsWhateverTheZoom) {
    scale = 12;  // twelve drawing units (inches) per foot
    for (double zoom : {1.0, 7.3}) {
        auto p = Plot(Dxf({{0, 0, 120, 0}, {120, 0, 120, 18}}));
        drawing->SetDiagXToWndFunction([zoom](double v) { return std::round(v * zoom); });
        drawing->SetDiagYToWndFunction([zoom](double v) { return std::round(-v * zoom); });
        p->CollectSegments();
        ASSERT_EQ(p->m_segments.size(), 2u);
        EXPECT_NEAR(p->m_segments[0].length, 10.0, 1e-12) << zoom;
        EXPECT_NEAR(p->m_segments[1].length, 1.5, 1e-12) << zoom;
    }
}

TEST_F(AutoPlot, DebugFileRowsAndUnopenableFile) {
    util::WriteINIInt("preferences", "Debug2DAutoPlot", 1);
    host.project = (dir / "Office.zq2").string();
    auto p = Plot(Dxf({{0, 0, 10, 10}, {0, 10, 10, 0}}));
    ASSERT_EQ(p->m_segments.size(), 4u);
    std::ifstream in(dir / "Office - 2D AutoPlot Segment Data.csv");
    ASSERT_TRUE(in.good());
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "\"Seg\",\"Lyr\",\"Layer\",\"Ent\",\"Pnt\",\"Int\",\"Start\",,\"End\",,,,,\"Start\",\"End\"");
    EXPECT_EQ(rows[1], "\"Idx\",\"Idx\",\"Name\",\"Idx\",\"Idx\",\"Idx\",\"X\",\"Y\",\"X\",\"Y\",\"Dir\",\"Len\",,\"X+Y\",\"X+Y\"");
    // First piece: (0,0)-(5,5); the line runs at 45 degrees, so SegmentAngle
    // gives 225; length 5 sqrt 2.
    char want[256];
    std::snprintf(want, sizeof want, "0,0,\"A\",0,0,0,0,0,5,5,225,%g,,0,10", 5 * std::sqrt(2.0));
    EXPECT_EQ(rows[2], want);
    EXPECT_EQ(rows[5].substr(0, 2), "3,");

    // A folder that does not exist: the message, and no segments.
    std::vector<std::string> boxes;
    auto old = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return 1;
    });
    host.project = (dir / "missing" / "Office.zq2").string();
    auto q = Plot(Dxf({{0, 0, 10, 10}, {0, 10, 10, 0}}));
    platform::SetMessageBoxHandler(old);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Unable to open output 2D AutoPlot Segment Data CSV file.");
    EXPECT_TRUE(q->m_segments.empty());
}

TEST_F(AutoPlot, SettingsWhiteAndDeadEndKey) {
    util::WriteINIInt("Autoplot", "FlashColorR", 255);
    util::WriteINIInt("Autoplot", "FlashColorG", 255);
    util::WriteINIInt("Autoplot", "FlashColorB", 255);
    auto p = Plot(Dxf({{0, 0, 1, 0}}));
    EXPECT_EQ(std::vector<int>(p->m_colors.flash, p->m_colors.flash + 3), (std::vector<int>{255, 165, 0}));
    EXPECT_EQ(p->m_markDeadEnd, 0);
    // [preferences] is read while [Autoplot] has no key; the toggle written
    // to [Autoplot] wins at the next start.
    util::WriteINIInt("preferences", "MarkDeadEndSegments", 1);
    EXPECT_EQ(Plot(Dxf({{0, 0, 1, 0}}))->m_markDeadEnd, 1);
    view2d::WriteMarkDeadEndSetting(0);
    EXPECT_EQ(Plot(Dxf({{0, 0, 1, 0}}))->m_markDeadEnd, 0);
}

// The pieces equal those of an independent noding (tests/noding.py, the
// standard formulas for crossing and collinear segments) on the same lines:
// the office drawing with its outline, zone and door arc, plus a partition
// grid with crossings, T-junctions and a collinear overlap.
TEST_F(AutoPlot, PiecesMatchAnIndependentNoding) {
    std::vector<L> lines = {{0, 0, 100, 0}, {100, 0, 100, 60}, {100, 60, 0, 60}, {0, 60, 0, 0},
                            {15, 15, 85, 15}, {85, 15, 85, 45}, {85, 45, 15, 45}, {15, 45, 15, 15},
                            {50, 0, 50, 60}, {0, 30, 100, 30}, {30, 10, 70, 50}, {60, 30, 90, 30},
                            {20, 60, 20, 50}, {99.95, 10, 99.95, 20}};
    for (int k = 0; k < 6; ++k) {  // chords of a 3-ft door swing at (48.5, 0.5)
        const double a0 = k * M_PI / 12, a1 = (k + 1) * M_PI / 12;
        lines.push_back({48.5 + 3 * std::cos(a0), 0.5 + 3 * std::sin(a0), 48.5 + 3 * std::cos(a1), 0.5 + 3 * std::sin(a1)});
    }
    auto p = Plot(Dxf(lines));
    const fs::path in = dir / "lines.txt";
    {
        std::ofstream f(in);
        f.precision(17);
        for (const L& l : lines) f << l.x1 << ' ' << l.y1 << ' ' << l.x2 << ' ' << l.y2 << '\n';
    }
    const std::string script = std::string(std::getenv("TERMOVA_SOURCE_DIR")) + "/app/geometry/tests/noding.py";
    const std::string cmd = "python3 '" + script + "' < '" + in.string() + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::multiset<std::string> want, got;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::string s(buf);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        want.insert(s);
    }
    ASSERT_EQ(::pclose(pipe), 0);
    auto r = [](double v) { return std::round(v * 1e4) / 1e4; };
    auto key = [&](AutoPoint a, AutoPoint b) {
        if (std::make_pair(r(a.x), r(a.y)) > std::make_pair(r(b.x), r(b.y))) std::swap(a, b);
        char k[128];
        std::snprintf(k, sizeof k, "%.4f %.4f %.4f %.4f", r(a.x), r(a.y), r(b.x), r(b.y));
        return std::string(k);
    };
    std::multiset<std::string> wantKeys;
    for (const std::string& w : want) {
        double a, b, c, d;
        ASSERT_EQ(std::sscanf(w.c_str(), "%lf %lf %lf %lf", &a, &b, &c, &d), 4);
        wantKeys.insert(key({a, b}, {c, d}));
    }
    for (const auto& s : p->m_segments) got.insert(key(s.start, s.end));
    EXPECT_GT(wantKeys.size(), lines.size());
    EXPECT_EQ(got, wantKeys);
}

// --- tracing -------------------------------------------------------------------------------

const std::vector<L> kRect = {{0, 0, 10, 0}, {10, 0, 10, 6}, {10, 6, 0, 6}, {0, 6, 0, 0}};

TEST_F(AutoPlot, RectangleClosesAndCommitsItsCorners) {
    auto p = Plot(Dxf(kRect));
    EXPECT_EQ(p->FindStartCandidates(0.3, 0.2, 20), 1);  // two ends meet at (0, 0)
    StartAlong(*p, {0, 0}, {10, 0});
    int s = -1;
    EXPECT_EQ(p->Step(s), C2DAutoPlot::kClosed);
    ASSERT_EQ(p->m_plotted.size(), 4u);
    p->CommitPolygon();
    const std::vector<AutoPoint> want = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
    ASSERT_EQ(host.committed.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(host.committed[i].x, want[i].x, 1e-9);
        EXPECT_NEAR(host.committed[i].y, want[i].y, 1e-9);
    }
}

TEST_F(AutoPlot, TJunctionTurnsByMode) {
    // Arriving east at (10, 0): counter-clockwise from the back direction
    // (west) reaches east (the straight run) before north (the stem);
    // clockwise reaches north first.
    for (bool cw : {false, true}) {
        auto p = Plot(Dxf({{0, 0, 20, 0}, {10, 0, 10, 5}}), cw);
        StartAlong(*p, {0, 0}, {10, 0});
        int r = p->m_currentSegment, entry = 0, count = 0;
        ASSERT_EQ(p->FindConnectedSegment(10, 0, r, entry, count), 1);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(r, cw ? Find(*p, {10, 0}, {10, 5}) : Find(*p, {10, 0}, {20, 0})) << cw;
    }
}

TEST_F(AutoPlot, DoorGapBridgesWithoutAPlottedSegment) {
    auto p = Plot(Dxf({{0, 0, 10, 0}, {13, 0, 20, 0}}));
    StartAlong(*p, {0, 0}, {10, 0});
    int s = -1;
    EXPECT_EQ(p->TraceStep(p->m_current.x, p->m_current.y, s), C2DAutoPlot::kGap);
    EXPECT_EQ(s, Find(*p, {13, 0}, {20, 0}));
    EXPECT_NEAR(p->m_current.x, 13, 1e-12);
    EXPECT_NEAR(p->m_current.y, 0, 1e-12);
    EXPECT_EQ(p->m_plotted.size(), 1u);
}

TEST_F(AutoPlot, WallEndIsADetour) {
    // East along the outer face, 0.5 up the wall end, west along the inner
    // face: the end and the inner face go and become dead ends.
    auto p = Plot(Dxf({{0, 0, 10, 0}, {10, 0, 10, 0.5}, {10, 0.5, 0, 0.5}}));
    StartAlong(*p, {0, 0}, {10, 0});
    int s = -1;
    EXPECT_EQ(p->TraceStep(p->m_current.x, p->m_current.y, s), C2DAutoPlot::kNothing);
    ASSERT_EQ(p->m_plotted.size(), 1u);
    EXPECT_EQ(p->m_segments[static_cast<std::size_t>(Find(*p, {10, 0}, {10, 0.5}))].deadEnd, 1);
    EXPECT_EQ(p->m_segments[static_cast<std::size_t>(Find(*p, {10, 0.5}, {0, 0.5}))].deadEnd, 1);
}

TEST_F(AutoPlot, DetourIsTheSameAtTwoZoomLevels) {
    for (double zoom : {0.5, 40.0}) {
        auto p = Plot(Dxf({{0, 0, 10, 0}, {10, 0, 10, 1.9}, {10, 1.9, 0, 1.9}}));
        drawing->SetDiagXToWndFunction([zoom](double v) { return std::round(v * zoom); });
        StartAlong(*p, {0, 0}, {10, 0});
        int s = -1;
        p->TraceStep(p->m_current.x, p->m_current.y, s);
        EXPECT_EQ(p->m_plotted.size(), 1u) << zoom;  // 1.9 <= 2.0: a detour at both zooms
    }
}

TEST_F(AutoPlot, DeadEndSpurIsDroppedAndTracingGoesOn) {
    std::vector<L> lines = kRect;
    lines.push_back({10, 0, 10, -5});  // a spur off the south-east corner: the first turn taken
    auto p = Plot(Dxf(lines));
    StartAlong(*p, {0, 0}, {10, 0});
    int s = -1;
    EXPECT_EQ(p->Step(s), C2DAutoPlot::kClosed);
    EXPECT_EQ(p->m_plotted.size(), 4u);
    EXPECT_EQ(p->m_segments[static_cast<std::size_t>(Find(*p, {10, 0}, {10, -5}))].deadEnd, 1);
}

TEST_F(AutoPlot, NearMissAboveTheStartDoesNotClose) {
    auto p = Plot(Dxf({{0, 0, 10, 0}, {10, 0, 10, 6}, {10, 6, 0, 6}, {0, 6, 0, 0.9}}));
    StartAlong(*p, {0, 0}, {10, 0});
    host.running = true;
    host.steps = 3;
    int s = -1;
    EXPECT_EQ(p->TraceStep(p->m_current.x, p->m_current.y, s), C2DAutoPlot::kCountUsed);
    EXPECT_NEAR(p->m_plotted.back().end.y, 0.9, 1e-12);
    host.running = false;
    EXPECT_NE(p->TraceStep(p->m_current.x, p->m_current.y, s), C2DAutoPlot::kClosed);
}

TEST_F(AutoPlot, ForwardCountRemoveColinearAndRestore) {
    auto p = Plot(Dxf({{0, 0, 5, 0}, {5, 0, 10, 0}, {10, 0, 15, 0}, {15, 0, 15, 4}}));
    StartAlong(*p, {0, 0}, {5, 0});
    p->SaveState();
    const auto plottedBefore = p->m_plotted;
    const auto segmentsBefore = p->m_segments;
    host.running = true;
    host.steps = 2;
    int s = -1;
    EXPECT_EQ(p->TraceStep(p->m_current.x, p->m_current.y, s), C2DAutoPlot::kCountUsed);
    ASSERT_EQ(p->m_plotted.size(), 3u);
    EXPECT_FALSE(host.running);
    // (5, 0) and (10, 0) are straight-through vertices where two ends meet.
    EXPECT_EQ(p->m_plotted[0].colinearMark, 2);
    EXPECT_EQ(p->m_plotted[1].colinearMark, 2);
    EXPECT_EQ(p->m_plotted[2].colinearMark, 0);

    // The step back restores the records and the flags exactly.
    p->RestoreState();
    ASSERT_EQ(p->m_plotted.size(), plottedBefore.size());
    EXPECT_EQ(p->m_plotted[0].end.x, plottedBefore[0].end.x);
    for (std::size_t i = 0; i < p->m_segments.size(); ++i) {
        EXPECT_EQ(p->m_segments[i].used, segmentsBefore[i].used);
        EXPECT_EQ(p->m_segments[i].forward, segmentsBefore[i].forward);
        EXPECT_EQ(p->m_segments[i].direction, segmentsBefore[i].direction);
    }
    EXPECT_EQ(host.stage, 3);

    // RemoveLastPlotted keeps the first record.
    host.running = true;
    host.steps = 2;
    p->TraceStep(p->m_current.x, p->m_current.y, s);
    ASSERT_EQ(p->m_plotted.size(), 3u);
    EXPECT_EQ(p->RemoveLastPlotted(5), 0);
    EXPECT_EQ(p->m_plotted.size(), 1u);

    // Again, then delete the colinear vertices: one record spans the run.
    host.running = true;
    host.steps = 2;
    p->TraceStep(p->m_current.x, p->m_current.y, s);
    ASSERT_EQ(p->m_plotted.size(), 3u);
    p->SelectColinearVertices();
    p->DeleteSelectedVertices();
    ASSERT_EQ(p->m_plotted.size(), 1u);
    EXPECT_NEAR(p->m_plotted[0].start.x, 0, 1e-12);
    EXPECT_NEAR(p->m_plotted[0].end.x, 15, 1e-12);

    // Nothing plotted answers -1; Reset Data leaves no state to undo.
    p->ResetData();
    EXPECT_EQ(p->RemoveLastPlotted(5), -1);
    EXPECT_FALSE(p->HasSavedState());
}

TEST_F(AutoPlot, CommitKeepsDecimalsInBothModes) {
    const std::vector<L> rect = {{0.37, 0.21, 10.37, 0.21}, {10.37, 0.21, 10.37, 6.21}, {10.37, 6.21, 0.37, 6.21}, {0.37, 6.21, 0.37, 0.21}};
    for (bool zoning : {false, true}) {
        host.committed.clear();
        auto p = Plot(Dxf(rect), zoning);
        StartAlong(*p, {0.37, 0.21}, zoning ? AutoPoint{0.37, 6.21} : AutoPoint{10.37, 0.21});
        int s = -1;
        EXPECT_EQ(p->Step(s), C2DAutoPlot::kClosed) << zoning;
        p->CommitPolygon();
        ASSERT_EQ(host.committed.size(), 4u);
        EXPECT_NEAR(host.committed[0].x, 0.37, 1e-6);
        EXPECT_NEAR(host.committed[0].y, 0.21, 1e-6);
        EXPECT_NEAR(host.committed[2].x, 10.37, 1e-6);
        EXPECT_NEAR(host.committed[2].y, 6.21, 1e-6);
    }
}

}  // namespace
