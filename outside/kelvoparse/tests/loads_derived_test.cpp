// The derived inputs of the LOADS records: response factors of layered
// constructions against the layers' transfer matrices (an independent
// Python computation), weighting factors against a direct finite-difference
// solution of the same room written here, and the words of the design days,
// the space gains and the surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <tuple>

#include "engine/lds/blocks.h"
#include "standard_support.h"
#include "thermal_model.h"

namespace {

namespace lr = engine::ldsrec;
namespace th = kelvoparse::thermal;
using stdtest::BoxRun;
using stdtest::replaceAll;


// Materials of the fixtures (ft, Btu/h-ft-F, lb/ft3, Btu/lb-F).
struct Mat {
    const char* name;
    // Declaration order matters: the fixtures are brace-initialised, and the tests pass the same
    // four values on in this order as thickness, conductivity, density and specific heat.
    double L, k, rho, c;
};
constexpr Mat kConcrete{"Conc", 8.0 / 12, 1.0, 140, 0.2};
constexpr Mat kBrick{"Brick", 4.0 / 12, 0.77, 125, 0.22};
constexpr Mat kFoam{"Foam", 2.0 / 12, 0.02, 2, 0.29};
constexpr Mat kGypsum{"Gyp", 0.052, 0.093, 50, 0.26};
constexpr Mat kWood{"Wood", 0.0625, 0.07, 37, 0.29};
constexpr Mat kSlab{"SlabM", 0.5, 1.0, 140, 0.2};
// Must agree with the literal RESISTANCE = 11 that layeredBox writes; the massless test builds its
// expected U from this constant.
constexpr double kBatt = 11.0;  // a RESISTANCE material, h-ft2-F/Btu

// The stream's default six significant digits round the thickness, so 8/12 is written as 0.666667.
// Tests comparing against the unrounded constants need a tolerance that covers this.
std::string material(const Mat& m) {
    std::ostringstream s;
    // The conductivity is followed by a space and then DENSITY. The refusal test deletes the exact
    // text "CONDUCTIVITY = 0.02 ", trailing space included, so a change of layout here has to be
    // repeated there.
    s << "\"" << m.name << "\" = MATERIAL TYPE = PROPERTIES THICKNESS = " << m.L << " CONDUCTIVITY = " << m.k
      << " DENSITY = " << m.rho << " SPECIFIC-HEAT = " << m.c << " ..\n";
    return s.str();
}

// The box of the standard-file tests with layered constructions: "One"
// (concrete), "Three" (brick, foam, concrete from the outside in), "Light"
// (batt, gypsum), "Air" (batt only, no mass), "LightFloor" (wood), "Floor"
// (slab), and the walls, roof and slab built of the given ones.
std::string layeredBox(const std::string& walls, const std::string& roof, const std::string& floor, const std::string& spaceExtra = "") {
    // All edits below are literal text replacements on the standard box, so each search string has
    // to match the wording of boxText exactly.
    std::string s = stdtest::boxText();
    std::string defs = material(kConcrete) + material(kBrick) + material(kFoam) + material(kGypsum) + material(kWood) + material(kSlab);
    defs += "\"Batt\" = MATERIAL TYPE = RESISTANCE RESISTANCE = 11 ..\n";
    // Layer lists run from the outside in. DirectRoom takes its layers room side first, so the
    // same wall appears there reversed: concrete, foam, brick.
    defs += "\"L1\" = LAYERS MATERIAL = ( \"Conc\" ) ..\n\"L3\" = LAYERS MATERIAL = ( \"Brick\" \"Foam\" \"Conc\" ) ..\n";
    defs += "\"LL\" = LAYERS MATERIAL = ( \"Batt\" \"Gyp\" ) ..\n\"LA\" = LAYERS MATERIAL = ( \"Batt\" ) ..\n";
    defs += "\"LW\" = LAYERS MATERIAL = ( \"Wood\" ) ..\n\"LS\" = LAYERS MATERIAL = ( \"SlabM\" ) ..\n";
    // The order of this list fixes the record numbers that consRecord takes: One is 1, Three is 2,
    // Air is 4. Tests use those numbers as literals, so new constructions belong at the end.
    for (const char* c : {"One:L1", "Three:L3", "Light:LL", "Air:LA", "LightFloor:LW", "Floor:LS"}) {
        const std::string cs(c);
        // Splits each entry at the colon, so "Three:L3" defines construction "Three" on the layer
        // set "L3".
        defs += "\"" + cs.substr(0, cs.find(':')) + "\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"" + cs.substr(cs.find(':') + 1) + "\" ..\n";
    }
    // The definitions go in front of the floor command, ahead of the surfaces that refer to them.
    s = replaceAll(s, "\"F1\" = FLOOR", defs + "\"F1\" = FLOOR");
    // Passing "Quick" for the walls replaces the text by itself, which is how the floor-weight
    // test keeps the plain constructions. The roof and floor below work the same way.
    for (const char* w : {"South", "East", "North", "West"})
        s = replaceAll(s, "\"" + std::string(w) + "\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\"",
                       "\"" + std::string(w) + "\" = EXTERIOR-WALL CONSTRUCTION = \"" + walls + "\"");
    s = replaceAll(s, "\"Top\" = ROOF CONSTRUCTION = \"Quick\"", "\"Top\" = ROOF CONSTRUCTION = \"" + roof + "\"");
    s = replaceAll(s, "\"Slab\" = UNDERGROUND-FLR CONSTRUCTION = \"Quick\"", "\"Slab\" = UNDERGROUND-FLR CONSTRUCTION = \"" + floor + "\"");
    // The extra keywords join the same space command, right behind its zone type.
    if (!spaceExtra.empty()) s = replaceAll(s, "ZONE-TYPE = CONDITIONED", "ZONE-TYPE = CONDITIONED " + spaceExtra);
    return s;
}

constexpr int kConsLen = lr::len::kConstruction;
// Construction records in input order after "Quick": One, Three, Light, Air, LightFloor, Floor.
std::int64_t consRecord(const BoxRun& run, int k) { return run.rs->lds.ptrbgn.i(engine::ptrbgn::kIconsb) + static_cast<std::int64_t>(k) * kConsLen; }

// One construction's response-factor series as stored: n terms written out, after which each
// further term is the one before it times ratio. An n of 0 marks a quick construction, with no
// series and just a U-value.
struct Factors {
    double u = 0, ratio = 0;
    int n = 0;
    // The x series answers a pulse on the outside face at that face, the y series the same pulse
    // at the other side. Both hold n entries.
    std::vector<double> x, y;
};
// Reads the record straight from the engine's array after its own reader has processed the file,
// so the tests see what the loads program would see.
Factors factorsOf(const BoxRun& run, int k) {
    auto& a = run.rs->aa;
    const std::int64_t c = consRecord(run, k);
    Factors f;
    f.u = a.r(c + lr::cons::kUValue);
    f.n = a.i(c + lr::cons::kTerms);
    f.ratio = a.r(c + lr::cons::kRatio);
    for (int j = 0; j < f.n; ++j) {
        f.x.push_back(a.r(c + lr::cons::outsideFactor(j)));
        f.y.push_back(a.r(c + lr::cons::crossFactor(j)));
    }
    return f;
}

TEST(TridiagonalEigen, UniformChainByHand) {
    // d = 2, e = -1: lambda_j = 2 - 2 cos(j pi / (n + 1)), v_j(i) = sqrt(2 / (n + 1)) sin(i j pi / (n + 1)).
    const int n = 40;
    std::vector<double> vals, first, last;
    // The off-diagonal has one entry fewer than the diagonal. The solver hands back the
    // eigenvalues and, for each eigenvector, just its first and last components.
    ASSERT_TRUE(th::tridiagonalEigen(std::vector<double>(n, 2.0), std::vector<double>(n - 1, -1.0), vals, first, last));
    ASSERT_EQ(vals.size(), static_cast<std::size_t>(n));
    const double pi = std::acos(-1.0);
    // With t between 0 and pi, 2 - 2 cos t grows with j, so comparing against index j - 1 also
    // demands eigenvalues in ascending order.
    for (int j = 1; j <= n; ++j) {
        const double t = j * pi / (n + 1);
        EXPECT_NEAR(vals[static_cast<std::size_t>(j - 1)], 2 - 2 * std::cos(t), 1e-12);
        // An eigenvector's sign is arbitrary, so the first component is compared by magnitude. The
        // product of first and last does not depend on that sign and is compared with it: positive
        // for odd j, negative for even j.
        const double v1 = std::sqrt(2.0 / (n + 1)) * std::sin(t), vn = std::sqrt(2.0 / (n + 1)) * std::sin(n * t);
        EXPECT_NEAR(std::fabs(first[static_cast<std::size_t>(j - 1)]), std::fabs(v1), 1e-10);
        EXPECT_NEAR(first[static_cast<std::size_t>(j - 1)] * last[static_cast<std::size_t>(j - 1)], v1 * vn, 1e-10);
    }
}

// One-layer and three-layer walls: the factors sum to U, and a 24-hour
// cycle through them matches the layers' transfer matrices.
TEST(ResponseFactors, LayeredWallsAgainstTransferMatrices) {
    BoxRun run(layeredBox("Three", "One", "Floor"));
    ASSERT_EQ(run.readErrors, 0) << run.readMessages;
    ASSERT_EQ(run.writeResult, 0);
    ASSERT_EQ(run.status, 0);
    struct Case {
        // Index for consRecord, where 0 is "Quick".
        int record;
        // Outside layer first, as in the LAYERS commands.
        std::vector<Mat> layers;
    };
    const Case cases[] = {{1, {kConcrete}}, {2, {kBrick, kFoam, kConcrete}}};
    for (const Case& c : cases) {
        const Factors f = factorsOf(run, c.record);
        // Starts from the inside film resistance, which the record's U includes; no outside film
        // is added. For "One" this gives 0.68 + 0.6667 = 1.3467, so U is about 0.7426; for "Three"
        // the sum is about 10.113 and U about 0.0989.
        double r = 0.68;
        for (const Mat& m : c.layers) r += m.L / m.k;
        // The tolerance is relative, 1e-5 of U, which leaves room for the six-digit thickness in
        // the input text.
        EXPECT_NEAR(f.u, 1 / r, 1e-5 / r) << c.record;
        ASSERT_GE(f.n, 2) << c.record;
        ASSERT_LE(f.n, lr::cons::kMaxTerms);
        EXPECT_GT(f.ratio, 0.0);
        EXPECT_LT(f.ratio, 1.0);
        // Sums the infinite series: all terms but the last are added as they stand, and the last
        // one stands for a geometric tail worth last / (1 - ratio). A last term of 0.01 with ratio
        // 0.9 contributes 0.1.
        double sx = 0, sy = 0;
        for (int j = 0; j + 1 < f.n; ++j) sx += f.x[static_cast<std::size_t>(j)], sy += f.y[static_cast<std::size_t>(j)];
        sx += f.x.back() / (1 - f.ratio);
        sy += f.y.back() / (1 - f.ratio);
        // Under a constant temperature difference every past pulse adds up to the steady heat
        // flow, so both series have to sum to U.
        EXPECT_NEAR(sx, f.u, 1e-4 * f.u) << c.record;
        EXPECT_NEAR(sy, f.u, 1e-4 * f.u) << c.record;
        EXPECT_GT(f.x[0], f.u);  // the outside face takes a pulse first
        // Warming one face cannot draw heat out of the other, so cross factors are not negative;
        // the small allowance covers rounding.
        for (double y : f.y) EXPECT_GE(y, -1e-7);
        // The independent periodic solution.
        std::vector<std::vector<double>> layers;
        for (const Mat& m : c.layers) layers.push_back({m.L, m.k, m.rho, m.c});
        // The factors and the raw layer data both go to the helper, with the film resistance given
        // separately so that it is part of the exact wall too. Its results are indexed by series,
        // then amplitude (0) and lag in hours (1).
        const stdtest::PeriodicWall pw =
            stdtest::periodicWall(run.dir, "wall" + std::to_string(c.record), layers, 0.68, f.ratio, f.x, f.y);
        ASSERT_TRUE(pw.ok) << pw.output;
        for (int k = 0; k < 2; ++k) {
            const char* key = k == 0 ? "x" : "y";
            EXPECT_NEAR(pw.factors[k][0], pw.exact[k][0], 0.02 * pw.exact[k][0]) << key << " amplitude, record " << c.record;
            // Lags are in hours, so the factor 60 makes the limit ten minutes.
            EXPECT_LT(std::fabs(stdtest::lagDifference(pw.factors[k][1], pw.exact[k][1])) * 60, 10.0)
                << key << " lag " << pw.factors[k][1] << " h against " << pw.exact[k][1] << " h, record " << c.record;
        }
    }
}

// The factors between a wall's two faces (no films): each series sums to
// the face-to-face conductance, a 24-hour cycle of either face through them
// matches the transfer matrices of the layers seen from that face (for the
// piecewise-linear cycle that hourly pulses stand for: a bare face's
// admittance weighs that line's kinks by some 2 % against the smooth
// cycle), and a one-layer wall looks the same from both faces.
TEST(FaceFactors, BothFacesOfLayeredWallsAgainstTransferMatrices) {
    // The two- and three-layer walls are asymmetric, so a mix-up of the first and last face would
    // show; the single layer serves the symmetry check at the end.
    const std::vector<std::vector<Mat>> walls = {{kConcrete}, {kGypsum, kConcrete}, {kBrick, kFoam, kConcrete}};
    const std::filesystem::path dir = stdtest::freshDir("face_factors");
    for (std::size_t w = 0; w < walls.size(); ++w) {
        std::vector<th::Slab> slabs;
        std::vector<std::vector<double>> fromFirst, fromLast;
        double r = 0;
        for (const Mat& m : walls[w]) {
            slabs.push_back({m.L, m.k, m.rho, m.c, 0});
            fromFirst.push_back({m.L, m.k, m.rho, m.c});
            // No film is added here, unlike the construction records: gypsum on concrete gives
            // 0.5591 + 0.6667 = 1.2258 and a conductance of about 0.816.
            r += m.L / m.k;
        }
        // The last face sees the layers in the opposite order, so its reference solution needs the
        // reversed list.
        fromLast.assign(fromFirst.rbegin(), fromFirst.rend());
        const th::FaceFactors ff = th::computeFaceFactors(slabs, lr::cons::kMaxTerms);
        ASSERT_FALSE(ff.failed) << w;
        EXPECT_NEAR(ff.u, 1 / r, 1e-9) << w;
        ASSERT_GE(ff.terms, 2) << w;
        ASSERT_LE(ff.terms, lr::cons::kMaxTerms);
        EXPECT_GT(ff.ratio, 0.0);
        EXPECT_LT(ff.ratio, 1.0);
        // The three series share one term count and one ratio, so the same tail formula sums each
        // of them to the face-to-face conductance.
        for (const std::vector<double>* f : {&ff.first, &ff.cross, &ff.last}) {
            ASSERT_EQ(f->size(), static_cast<std::size_t>(ff.terms));
            double sum = f->back() / (1 - ff.ratio);
            for (int j = 0; j + 1 < ff.terms; ++j) sum += (*f)[static_cast<std::size_t>(j)];
            EXPECT_NEAR(sum, ff.u, 1e-4 * ff.u) << w;
        }
        for (double y : ff.cross) EXPECT_GE(y, -1e-7);
        // Each side pairs its own series with the common cross series: conduction through a wall
        // is reciprocal, so the transfer from first to last face equals that from last to first.
        for (const auto& [side, layers, self] : {std::tuple{"first", fromFirst, &ff.first}, std::tuple{"last", fromLast, &ff.last}}) {
            // The film resistance is 0 because these factors run between the bare faces.
            const stdtest::PeriodicWall pw = stdtest::periodicWall(dir, "faces" + std::to_string(w) + side, layers, 0.0, ff.ratio, *self, ff.cross);
            ASSERT_TRUE(pw.ok) << pw.output;
            for (int k = 0; k < 2; ++k) {
                // Compared with the sampled cycle rather than the smooth one, which allows tighter
                // limits than for the construction records: 1 % in amplitude and five minutes in
                // lag.
                EXPECT_NEAR(pw.factors[k][0], pw.sampled[k][0], 0.01 * pw.sampled[k][0]) << w << " " << side << " " << k;
                EXPECT_LT(std::fabs(stdtest::lagDifference(pw.factors[k][1], pw.sampled[k][1])) * 60, 5.0) << w << " " << side << " " << k;
            }
        }
        if (walls[w].size() == 1) {
            for (int j = 0; j < ff.terms; ++j) {
                EXPECT_NEAR(ff.first[static_cast<std::size_t>(j)], ff.last[static_cast<std::size_t>(j)], 1e-9 * ff.u);
            }
        }
    }
}

// Foam occurs just in "Three", which none of the walls, roof or slab set here uses, yet its lost
// conductivity must still stop the write.
TEST(ResponseFactors, MaterialWithoutConductivityRefused) {
    std::string text = layeredBox("One", "One", "Floor");
    text = replaceAll(text, "CONDUCTIVITY = 0.02 ", "");
    BoxRun run(text, false);
    EXPECT_EQ(run.writeResult, 1);
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    // Reads the same input file the run left in its directory and builds it again directly, since
    // the run reports a result code while the error list names the component and keyword.
    auto model = cindrel::ReadModel(stdtest::dictionary(), (run.dir / "box.inp").string(), o, &r);
    ASSERT_TRUE(model);
    bool found = false;
    // One matching error is enough; others may stand beside it.
    for (const auto& e : kelvoparse::BuildStandardFile(*model).errors) found = found || (e.component == "Foam" && e.keyword == "CONDUCTIVITY");
    EXPECT_TRUE(found);
}

TEST(ResponseFactors, MasslessLayersAreQuick) {
    BoxRun run(layeredBox("Air", "Air", "Air"));
    ASSERT_EQ(run.status, 0);
    // Record 4 is "Air", the batt alone. Without heat capacity there is nothing to delay, so it
    // gets no terms and U = 1 / (11 + 0.68), about 0.0856.
    const Factors f = factorsOf(run, 4);
    EXPECT_EQ(f.n, 0);
    EXPECT_NEAR(f.u, 1 / (kBatt + 0.68), 1e-7);
    // The quick U-value construction keeps its U.
    EXPECT_FLOAT_EQ(run.rs->aa.r(consRecord(run, 0) + lr::cons::kUValue), 0.1f);
    EXPECT_EQ(run.rs->aa.i(consRecord(run, 0) + lr::cons::kTerms), 0);
}

// Every exterior wall of a construction of N response-factor terms has N
// words of its own in the history area (word 18 as the engine's reader
// turned it into a pointer), none shared with another wall, and the header
// counts them all; without that room the loads program would see only the
// first terms of the series.
TEST(ResponseFactors, EachDelayedWallKeepsItsOwnHistory) {
    BoxRun run(layeredBox("Three", "One", "Floor"));
    ASSERT_EQ(run.status, 0);
    auto& a = run.rs->aa;
    const std::int64_t sp = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIspb);
    const std::int32_t nw = a.i(sp + lr::space::kWallCount);
    const std::int64_t first = a.i(sp + lr::space::kFirstWall);
    ASSERT_EQ(nw, 5);  // four walls and the roof
    std::int64_t expectedWords = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (std::int32_t k = 0; k < nw; ++k) {
        // Wall records lie back to back, kExteriorWall words apart, from the space's first-wall
        // pointer on.
        const std::int64_t w = first + static_cast<std::int64_t>(k) * lr::len::kExteriorWall;
        // Two steps: the wall's construction word is a pointer to the construction record, whose
        // term count says how many history words the wall needs.
        const std::int32_t n = a.i(a.i(w + lr::extwall::kConstruction) + lr::cons::kTerms);
        ASSERT_GE(n, 2) << k;
        const std::int64_t h = a.i(w + lr::extwall::kOther);
        // The history area is the half-open range from ioth to ioth + noth, so a wall's end may
        // equal the area's end.
        EXPECT_GE(h, run.rs->lds.ioth) << k;
        EXPECT_LE(h + n, run.rs->lds.ioth + run.rs->lds.noth) << k;
        // Two half-open spans are disjoint when one ends at or before the start of the other:
        // [100, 103) and [103, 106) pass, [100, 103) and [102, 105) do not.
        for (const auto& sp2 : spans) EXPECT_TRUE(h + n <= sp2.first || h >= sp2.second) << k;
        spans.push_back({h, h + n});
        expectedWords += n;
    }
    // Together with the range and overlap checks, an equal total means the walls' spans fill the
    // history area with no word left over.
    EXPECT_EQ(run.rs->lds.noth, expectedWords);
}

// ---------------------------------------------------------------------
// A direct solution of the room: node-centred finite differences in every
// surface (nodes on the layer faces, half cells at the ends, the back face
// adiabatic), the inside film split into convection to the air (held at 0)
// and radiation to a star node, the whole network stepped by backward
// Euler every 5 minutes with a dense LU. The load is the heat the air
// takes: the convective part of the gain plus the surfaces' convection.
struct Surf {
    double area;
    std::vector<Mat> layers;  // room side first
    // Marks the surfaces that receive a gain aimed at the floor.
    bool floor;
};

// The constructor turns the surfaces into a node network and factors its matrix once; each call of
// hour() then solves twelve time steps with those factors. Temperatures carry over between calls,
// so the hours of a profile must be fed in order and a new profile needs a new object.
class DirectRoom {
public:
    DirectRoom(const std::vector<Surf>& s, double radiant, bool onFloor) : radiant_(radiant) {
        // Splits the film so that both parts add up to 1 / 0.68 = 1.4706: radiation takes min(0.9,
        // 0.8824) = 0.8824, convection the remaining 0.5882.
        const double h = 1 / 0.68, hr = std::min(0.9, 0.6 * h), hc = h - hr;
        std::vector<double> cap;
        // A conductance between two nodes. The air is not a node; its coupling is kept apart in
        // gc_.
        struct Link { int a, b; double g; };
        std::vector<Link> links;
        std::vector<int> surfNode;
        double total = 0, floorArea = 0;
        // The area totals have to be complete before the second loop, which divides by them.
        for (const Surf& x : s) total += x.area, floorArea += x.floor ? x.area : 0;
        for (const Surf& x : s) {
            const int first = static_cast<int>(cap.size());
            // The face node starts without capacity and gathers its half cell in the layer loop.
            cap.push_back(0);
            surfNode.push_back(first);
            int prev = first;
            for (const Mat& m : x.layers) {
                const double alpha = m.k / (m.rho * m.c);
                // Cells are at most a quarter of the depth sqrt(alpha x 1 h), with at least four
                // to a layer. Concrete has alpha = 1 / 28, so cells of at most 0.0472 ft and
                // 0.6667 / 0.0472 rounded up to 15; gypsum would need 3 and gets 4.
                const int n = std::max(4, static_cast<int>(std::ceil(m.L / (0.25 * std::sqrt(alpha)))));
                const double dx = m.L / n;
                for (int i = 0; i < n; ++i) {
                    const int next = static_cast<int>(cap.size());
                    cap.push_back(0);
                    // Each cell gives half its heat capacity to either end node. A node between
                    // two layers therefore collects a half cell from both materials.
                    cap[static_cast<std::size_t>(prev)] += m.rho * m.c * dx / 2 * x.area;
                    cap[static_cast<std::size_t>(next)] += m.rho * m.c * dx / 2 * x.area;
                    links.push_back({prev, next, m.k / dx * x.area});
                    // Carrying prev on across layers joins them at a shared node. After the last
                    // layer no link follows, which is what makes the back face adiabatic.
                    prev = next;
                }
            }
            // The shares sum to 1 either way, so no radiant gain is lost. In a box of 3300 ft2 the
            // 1000 ft2 roof gets 0.303 of an internal gain and nothing of a floor gain. With
            // onFloor set, at least one surface has to be a floor.
            share_.push_back(onFloor ? (x.floor ? x.area / floorArea : 0) : x.area / total);
            gc_.push_back(hc * x.area);
        }
        // The star node has no capacity: it just balances the radiation between the surfaces in
        // each step.
        star_ = static_cast<int>(cap.size());
        cap.push_back(0);
        for (std::size_t j = 0; j < s.size(); ++j) links.push_back({surfNode[j], star_, hr * s[j].area});
        n_ = static_cast<int>(cap.size());
        surf_ = surfNode;
        // Five minutes in hours. The loop of twelve steps in hour() depends on this value.
        const double dt = 1.0 / 12;
        cdt_.resize(cap.size());
        for (std::size_t i = 0; i < cap.size(); ++i) cdt_[i] = cap[i] / dt;
        A_.assign(static_cast<std::size_t>(n_ * n_), 0.0);
        auto at = [&](int i, int j) -> double& { return A_[static_cast<std::size_t>(i * n_ + j)]; };
        // Backward Euler solves (C/dt + G) T_new = C/dt T_old + gains. The matrix on the left does
        // not change with time, so one factorisation serves every step.
        for (int i = 0; i < n_; ++i) at(i, i) = cdt_[static_cast<std::size_t>(i)];
        // The air stays at 0, so its conductance enters the diagonal alone and adds nothing to the
        // right-hand side.
        for (std::size_t j = 0; j < s.size(); ++j) at(surfNode[j], surfNode[j]) += gc_[j];
        // Each link adds to both diagonals and subtracts from both off-diagonals, so heat leaving
        // one node arrives at the other.
        for (const Link& l : links) {
            at(l.a, l.a) += l.g;
            at(l.b, l.b) += l.g;
            at(l.a, l.b) -= l.g;
            at(l.b, l.a) -= l.g;
        }
        // LU with partial pivoting.
        piv_.resize(static_cast<std::size_t>(n_));
        // Factors in place: the multipliers of L end up below the diagonal with its unit diagonal
        // implied, and U on and above it.
        for (int k = 0; k < n_; ++k) {
            int p = k;
            for (int i = k + 1; i < n_; ++i)
                if (std::fabs(at(i, k)) > std::fabs(at(p, k))) p = i;
            piv_[static_cast<std::size_t>(k)] = p;
            // Swaps whole rows, earlier multipliers included. That is why hour() can apply all the
            // row swaps to the right-hand side first and substitute afterwards.
            if (p != k)
                for (int j = 0; j < n_; ++j) std::swap(at(k, j), at(p, j));
            for (int i = k + 1; i < n_; ++i) {
                at(i, k) /= at(k, k);
                const double f = at(i, k);
                // Most entries of the network matrix are zero, and a zero multiplier leaves the
                // row unchanged.
                if (f != 0)
                    for (int j = k + 1; j < n_; ++j) at(i, j) -= f * at(k, j);
            }
        }
        // The room starts at the air temperature with no stored heat, matching applyFactors, which
        // takes gains and loads before the first hour as zero.
        T_.assign(static_cast<std::size_t>(n_), 0.0);
    }
    // Average load of one hour with the gain q held through it.
    double hour(double q) {
        double sum = 0;
        std::vector<double> b(static_cast<std::size_t>(n_));
        for (int step = 0; step < 12; ++step) {
            for (int i = 0; i < n_; ++i) b[static_cast<std::size_t>(i)] = cdt_[static_cast<std::size_t>(i)] * T_[static_cast<std::size_t>(i)];
            // Only the radiant part of the gain reaches the surfaces; the rest is added to the
            // load below.
            for (std::size_t j = 0; j < surf_.size(); ++j) b[static_cast<std::size_t>(surf_[j])] += radiant_ * q * share_[j];
            // The recorded swaps are replayed in the order they were made, before the forward
            // substitution.
            for (int k = 0; k < n_; ++k) std::swap(b[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(piv_[static_cast<std::size_t>(k)])]);
            // Forward substitution with no division, because the diagonal of L is 1.
            for (int i = 0; i < n_; ++i)
                for (int j = 0; j < i; ++j) b[static_cast<std::size_t>(i)] -= A_[static_cast<std::size_t>(i * n_ + j)] * b[static_cast<std::size_t>(j)];
            // Back substitution from the last node up, dividing by the pivots of U.
            for (int i = n_ - 1; i >= 0; --i) {
                for (int j = i + 1; j < n_; ++j) b[static_cast<std::size_t>(i)] -= A_[static_cast<std::size_t>(i * n_ + j)] * b[static_cast<std::size_t>(j)];
                b[static_cast<std::size_t>(i)] /= A_[static_cast<std::size_t>(i * n_ + i)];
            }
            // The solution becomes the old temperature of the next step, and of the next call.
            T_ = b;
            double load = (1 - radiant_) * q;
            // With the air at 0, a surface's convection is its conductance times its own
            // temperature.
            for (std::size_t j = 0; j < surf_.size(); ++j) load += gc_[j] * T_[static_cast<std::size_t>(surf_[j])];
            sum += load;
        }
        return sum / 12;
    }

private:
    double radiant_;
    int n_ = 0, star_ = 0;
    // surf_ maps a surface's index to its face node; piv_ holds the row exchanged at each
    // elimination step.
    std::vector<int> surf_, piv_;
    // A_ holds the LU factors row by row once the constructor is done, no longer the matrix
    // itself. T_ is the one member that hour() changes.
    std::vector<double> share_, gc_, cdt_, A_, T_;
};

// One weighting-factor group: v weighs the gains of this hour and the two before, w the loads of
// the two hours before.
struct Wf {
    double v0, v1, v2, w1, w2;
};
// Follows the first space's pointer to its weighting factors and reads five consecutive words from
// the group's offset, in the order v0, v1, v2, w1, w2.
Wf groupOf(const BoxRun& run, int first) {
    auto& a = run.rs->aa;
    const std::int64_t sp = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIspb);
    const std::int64_t wf = a.i(sp + lr::space::kWeightingFactors);
    return {a.r(wf + first), a.r(wf + first + 1), a.r(wf + first + 2), a.r(wf + first + 3), a.r(wf + first + 4)};
}

// Runs the recursion hour by hour from an empty past. With v0 = 0.5, v1 = -0.4, w1 = 0.9 and the
// rest 0, a unit step gives 0.5, 0.55, 0.595 and climbs towards 1.
std::vector<double> applyFactors(const Wf& w, const std::vector<double>& q) {
    std::vector<double> Q(q.size());
    for (std::size_t t = 0; t < q.size(); ++t) {
        // The test t >= k comes before the subtraction because the indices are unsigned and would
        // wrap around.
        auto qq = [&](std::size_t k) { return t >= k ? q[t - k] : 0.0; };
        auto QQ = [&](std::size_t k) { return t >= k ? Q[t - k] : 0.0; };
        Q[t] = w.v0 * qq(0) + w.v1 * qq(1) + w.v2 * qq(2) + w.w1 * QQ(1) + w.w2 * QQ(2);
    }
    return Q;
}

void checkGroup(const Wf& w, const char* what) {
    // Under a constant gain the load settles at this quotient, and 1 means all heat comes back as
    // load. For v0 = 0.5, v1 = -0.4, w1 = 0.9 it is 0.1 / 0.1.
    EXPECT_NEAR((w.v0 + w.v1 + w.v2) / (1 - w.w1 - w.w2), 1.0, 1e-6) << what;
    // Poles of z^2 - W1 z - W2 inside the unit circle.
    const std::complex<double> disc = std::sqrt(std::complex<double>(w.w1 * w.w1 + 4 * w.w2, 0));
    // The discriminant is complex so that a pair of oscillating poles is measured too. A pole on
    // or outside the unit circle would keep the load from settling.
    EXPECT_LT(std::abs((w.w1 + disc) / 2.0), 1.0) << what;
    EXPECT_LT(std::abs((w.w1 - disc) / 2.0), 1.0) << what;
}

// Weighting factors of a light and a heavy box against the direct solution.
TEST(WeightingFactors, LightAndHeavyBoxAgainstDirectSolution) {
    struct Kind {
        const char* name;
        const char* walls;
        const char* floor;
        std::vector<Mat> wallLayers, roofLayers, floorLayers;  // room side first
    };
    // The direct room leaves the batt out of the light walls and the roof: it has no mass, and the
    // layers behind the last node count as adiabatic anyway.
    const Kind kinds[] = {{"light", "Light", "LightFloor", {kGypsum}, {kGypsum}, {kWood}},
                          {"heavy", "Three", "Floor", {kConcrete, kFoam, kBrick}, {kGypsum}, {kSlab}}};
    for (const Kind& k : kinds) {
        BoxRun run(layeredBox(k.walls, "Light", k.floor));
        ASSERT_EQ(run.status, 0) << k.name;
        std::vector<Surf> room = {{400, k.wallLayers, false}, {250, k.wallLayers, false}, {400, k.wallLayers, false},
                                  {250, k.wallLayers, false}, {1000, k.roofLayers, false}, {1000, k.floorLayers, true}};
        struct Gain {
            const char* what;
            int first;
            double radiant;
            bool onFloor;
        };
        // An internal gain is part convective, its radiant part spread over all surfaces by area;
        // solar gain is wholly radiant and lands on the floor.
        const Gain gains[] = {{"internal", lr::wfac::kInternal, th::kRadiantInternal, false}, {"solar", lr::wfac::kSolar, 1.0, true}};
        for (const Gain& g : gains) {
            const Wf w = groupOf(run, g.first);
            checkGroup(w, g.what);
            // A step of 1000 Btu/h for ten days, and an office day (8-18 h) repeated.
            for (int profile = 0; profile < 2; ++profile) {
                // The office day is repeated for twenty days so that the start from an empty room
                // has faded by the last one.
                const int days = profile == 0 ? 10 : 20;
                std::vector<double> q(static_cast<std::size_t>(24 * days));
                for (std::size_t t = 0; t < q.size(); ++t) {
                    const int h = static_cast<int>(t % 24);
                    // Zero outside the hours 8 to 17; inside them the gain varies around 1000, for
                    // example 1000 at hour 8 and about 1280 at hour 10.
                    q[t] = profile == 0 ? 1000.0 : (h >= 8 && h < 18 ? 1000.0 * (1 + 0.3 * std::sin((h - 8) * 0.6)) : 0.0);
                }
                // A new room for each profile, because the previous one still holds its stored
                // heat.
                DirectRoom direct(room, g.radiant, g.onFloor);
                std::vector<double> ref;
                for (double v : q) ref.push_back(direct.hour(v));
                const std::vector<double> got = applyFactors(w, q);
                // The step is compared from its first hour, where the response is steepest; the
                // periodic profile over its last day.
                const std::size_t from = profile == 0 ? 0 : q.size() - 24;
                double peak = 0, sumRef = 0, sumGot = 0, worst = 0;
                // The peak has to be known before the tolerance can be scaled by it.
                for (std::size_t t = from; t < q.size(); ++t) peak = std::max(peak, std::fabs(ref[t]));
                for (std::size_t t = from; t < q.size(); ++t) {
                    worst = std::max(worst, std::fabs(got[t] - ref[t]));
                    sumRef += ref[t];
                    sumGot += got[t];
                }
                EXPECT_LT(worst, 0.05 * peak) << k.name << " " << g.what << (profile ? " periodic" : " step");
                if (std::getenv("WF_VERBOSE")) std::printf("%s %s %s: worst %.4f of the peak, sums %.5f\n", k.name, g.what, profile ? "periodic" : "step", worst / peak, sumGot / sumRef);
                if (profile == 1) {
                    double gains = 0;
                    for (std::size_t t = from; t < q.size(); ++t) gains += q[t];
                    // The hourly limit would let a steady bias through, so the day's totals are
                    // compared more tightly. The next check holds the reference itself to the
                    // gains put in.
                    EXPECT_NEAR(sumGot, sumRef, 0.01 * sumRef) << k.name << " " << g.what;
                    EXPECT_NEAR(sumRef, gains, 0.01 * gains) << k.name << " " << g.what << ": the direct room keeps every gain";
                }
            }
        }
        // Every group is steady and stable; READSF's word 251 is the conduction group's gain.
        for (int first : {lr::wfac::kSolar, lr::wfac::kLighting, lr::wfac::kTaskLighting, lr::wfac::kInternal, lr::wfac::kConduction})
            checkGroup(groupOf(run, first), k.name);
        const std::int64_t sp = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIspb);
        EXPECT_NEAR(run.rs->aa.r(sp + lr::space::kWeightingSum), 1.0f, 1e-3);  // in single precision
        // The heavy room stores: its first-hour response is well below 1.
        if (std::string(k.name) == "heavy") { EXPECT_LT(groupOf(run, lr::wfac::kSolar).v0, 0.6); }
        // The floor weight word: the mass of the floor the model used.
        const double fw = std::string(k.name) == "heavy" ? kSlab.rho * kSlab.L : kWood.rho * kWood.L;
        // Density times thickness: 140 x 0.5 = 70 lb/ft2 for the slab, 37 x 0.0625 = 2.3125 for
        // the wood.
        EXPECT_NEAR(run.rs->aa.r(sp + lr::space::kFloorWeight), fw, 1e-3 * fw);
    }
}

TEST(WeightingFactors, FloorWeightRules) {
    // FLOOR-WEIGHT 0: loads equal gains in every group.
    {
        // The constructions are heavy on purpose: an explicit 0 has to win over the mass they
        // would bring.
        BoxRun run(layeredBox("Three", "One", "Floor", "FLOOR-WEIGHT = 0"));
        ASSERT_EQ(run.status, 0);
        for (int first : {lr::wfac::kSolar, lr::wfac::kLighting, lr::wfac::kTaskLighting, lr::wfac::kInternal, lr::wfac::kConduction}) {
            const Wf w = groupOf(run, first);
            // Exact comparison is meant here: the load is the gain of the same hour, with no trace
            // of earlier hours.
            EXPECT_EQ(w.v0, 1.0);
            EXPECT_EQ(w.v1, 0.0);
            EXPECT_EQ(w.v2, 0.0);
            EXPECT_EQ(w.w1, 0.0);
            EXPECT_EQ(w.w2, 0.0);
        }
        EXPECT_EQ(run.rs->aa.r(run.rs->lds.ptrbgn.i(engine::ptrbgn::kIspb) + lr::space::kFloorWeight), 0.0f);
    }
    // Heavier floors store more: a day after a step of solar gain less of it
    // has become load.
    double last = 1.1;
    // The weights must ascend, since each result is compared with the one before. The starting
    // value of 1.1 lies above the unit gain, so the first weight has room to pass.
    for (int weight : {30, 70, 130}) {
        // With quick constructions the storage can come from the keyword alone.
        BoxRun run(layeredBox("Quick", "Quick", "Quick", "FLOOR-WEIGHT = " + std::to_string(weight)));
        ASSERT_EQ(run.status, 0);
        const Wf w = groupOf(run, lr::wfac::kSolar);
        checkGroup(w, "floor weight");
        // The load in the 24th hour of a unit step, as a fraction of the gain.
        const double day = applyFactors(w, std::vector<double>(24, 1.0)).back();
        EXPECT_LT(day, last) << weight;
        EXPECT_GT(day, 0.3) << weight;
        last = day;
        EXPECT_EQ(run.rs->aa.r(run.rs->lds.ptrbgn.i(engine::ptrbgn::kIspb) + lr::space::kFloorWeight), static_cast<float>(weight));
    }
    // A room of quick constructions only stores nothing.
    BoxRun quick(stdtest::boxText());
    ASSERT_EQ(quick.status, 0);
    const Wf w = groupOf(quick, lr::wfac::kConduction);
    EXPECT_FLOAT_EQ(static_cast<float>(w.v0), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(w.w1), 0.0f);
}

}  // namespace

namespace {

// Every DESIGN-DAY keyword lands on its DESW word; the periods are one day.
TEST(DesignDays, WordsTypesAndPeriods) {
    std::string text = replaceAll(stdtest::boxText(), "WETBULB-AT-HIGH = 74 MONTH = 7 DAY = 21 ..",
                                  "WETBULB-AT-HIGH = 74 MONTH = 7 DAY = 21 HOUR-OF-MIN = 5 HOUR-OF-MAX = 16\n"
                                  "   WIND-SPEED = 7.5 WIND-DIRECTION = 4 CLOUD-AMOUNT = 3 GROUND-T = 60 ..");
    BoxRun run(text);
    ASSERT_EQ(run.readErrors, 0) << run.readMessages;
    ASSERT_EQ(run.status, 0);
    namespace dw = engine::desw;
    const auto& d = run.rs->lds.desw;
    // One row for each design day, words 1 to 12 in order. The second day is the heating day, type
    // 1, and gives neither a wet bulb nor a ground temperature, hence -66666 in those words; its
    // hours come out as 6 and 15.
    const float want[2][12] = {{2, 91, 20, 74, 5, 16, 7.5f, 4, 3, 7, 21, 60}, {1, 2, 0, -66666, 6, 15, 0, 0, 0, 1, 21, -66666}};
    for (int day = 1; day <= 2; ++day)
        for (int k = 1; k <= 12; ++k) EXPECT_FLOAT_EQ(d.r(dw::word(day, k)), want[day - 1][k - 1]) << day << " word " << k;
    for (int k = 13; k <= 17; ++k) EXPECT_EQ(d.i(dw::word(1, k)), 0);
    EXPECT_EQ(run.rs->lds.size.i(engine::size_::kNdesdy), 2);
}

TEST(DesignDays, RefusedInput) {
    struct Case {
        const char* what;
        // from is replaced by to in the standard box; the error must then name component and
        // contain message.
        std::string from, to, component, message;
    };
    // Has to repeat the winter day of the box text to the letter, line break included, for the
    // third day to be appended behind it.
    const std::string dd = "\"Winter\" = DESIGN-DAY TYPE = HEATING DRYBULB-HIGH = 2 DRYBULB-RANGE = 0\n   MONTH = 1 DAY = 21 ..";
    const Case cases[] = {
        {"a third design day", dd, dd + "\n\"Spring\" = DESIGN-DAY DRYBULB-HIGH = 60 MONTH = 4 DAY = 21 ..", "Spring", "at most two DESIGN-DAYs"},
        {"a day past the month", "MONTH = 1 DAY = 21 ..", "MONTH = 2 DAY = 30 ..", "Winter", "date does not exist"},
        {"several days", "MONTH = 1 DAY = 21 ..", "MONTH = 1 DAY = 21 NUMBER-OF-DAYS = 3 ..", "Winter", "NUMBER-OF-DAYS must be 1"},
    };
    for (const Case& c : cases) {
        BoxRun run(replaceAll(stdtest::boxText(), c.from, c.to), false);
        EXPECT_EQ(run.writeResult, 1) << c.what;
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto model = cindrel::ReadModel(stdtest::dictionary(), (run.dir / "box.inp").string(), o, &r);
        ASSERT_TRUE(model);
        const auto f = kelvoparse::BuildStandardFile(*model);
        bool found = false;
        // The message is matched as a part of the text, so the wording around it may change.
        for (const auto& e : f.errors) found = found || (e.component == c.component && e.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << c.what;
        // A refused build may still carry records, but then ok() has to be false.
        EXPECT_TRUE(f.records.empty() || !f.ok());
    }
}

// The space gains, infiltration and surface words the loads program reads.
TEST(SpaceWords, GainsInfiltrationAndSurfaces) {
    std::string text = replaceAll(stdtest::boxText(), "ZONE-TYPE = CONDITIONED",
                                  "ZONE-TYPE = CONDITIONED LIGHTING-TYPE = ( INCAND ) LIGHT-TO-SPACE = 0.7 LIGHT-TO-RETURN = 0.2\n"
                                  "   LIGHT-TO-OTHER = 0.1 LIGHT-RECV-SPACE = \"Other\" SOURCE-TYPE = HOT-WATER SOURCE-POWER = 3000\n"
                                  "   SOURCE-SCHEDULE = \"Occ\" SOURCE-SENSIBLE = 0.6 SOURCE-LATENT = 0.3 INF-METHOD = CRACK\n"
                                  "   INF-SCHEDULE = \"Occ\" AIR-CHANGES/HR = 0.5 INF-FLOW/AREA = 0.1 ZNEUTRAL-LEVEL = 0.4\n"
                                  "   RES-INF-COEF = ( 0.01 0.02 0.03 ) TASK-LT-W/AREA = 0.5 TASK-LIGHT-SCH = \"Occ\"\n"
                                  "   EQUIP-SENSIBLE = ( 0.8 ) EQUIP-LATENT = ( 0.2 )");
    text = replaceAll(text, "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..",
                      "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 CRACK-COEF = 0.05\n"
                      "   OUTSIDE-EMISS = 0.8 MULTIPLIER = 2 GAP-WALL = VENTED-GAP ..\n"
                      "\"Door\" = DOOR CONSTRUCTION = \"Quick\" X = 2 Y = 0 HEIGHT = 7 WIDTH = 3 MULTIPLIER = 2 CRACK-COEF = 0.4 ..");
    // "Other" is defined after the space that names it in LIGHT-RECV-SPACE, so the test also
    // covers a reference to a later space.
    text = replaceAll(text, "LOADS-REPORT", "\"Other\" = SPACE SHAPE = BOX WIDTH = 10 DEPTH = 10 HEIGHT = 10 ..\nLOADS-REPORT");
    BoxRun run(text);
    ASSERT_EQ(run.readErrors, 0) << run.readMessages;
    ASSERT_EQ(run.writeResult, 0);
    auto& a = run.rs->aa;
    const std::int64_t sp = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIspb);
    namespace s = lr::space;
    EXPECT_EQ(a.i(sp + s::kLightingTypes), 4);
    EXPECT_FLOAT_EQ(a.r(sp + s::kLightingToSpace), 0.7f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kLightingToReturn), 0.2f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kLightingToOther), 0.1f);
    EXPECT_EQ(a.i(sp + s::kLinkedSpace), sp + lr::len::kSpace);  // the space number became the space's pointer
    EXPECT_EQ(a.i(sp + s::kSourceType), 3);
    EXPECT_FLOAT_EQ(a.r(sp + s::kSourcePower), 3000.0f);
    // The record holds heat, not fractions: 3000 x 0.6 = 1800 sensible and 3000 x 0.3 = 900
    // latent.
    EXPECT_FLOAT_EQ(a.r(sp + s::kSourceSensibleTotal), 1800.0f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kSourceLatentTotal), 900.0f);
    // The source, infiltration and task lighting all name "Occ", so all three words hold the same
    // schedule number.
    EXPECT_EQ(a.i(sp + s::kSourceSchedule), 11);
    EXPECT_EQ(a.i(sp + s::kInfSchedule), 11);
    EXPECT_EQ(a.i(sp + s::kTaskLightSchedule), 11);
    EXPECT_EQ(a.i(sp + s::kInfMethod), 2);
    EXPECT_FLOAT_EQ(a.r(sp + s::kAirChanges), 0.5f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kInfFlowPerArea), 0.1f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kStackHeight), 4.0f);  // 0.4 x 10 ft
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(a.r(sp + s::kResInfCoefficients + k), 0.01f * (k + 1));
    EXPECT_FLOAT_EQ(a.r(sp + s::kEquipSensible), 0.8f);
    EXPECT_FLOAT_EQ(a.r(sp + s::kEquipLatent), 0.2f);
    // Task lighting 0.5 W/ft2 x 1000 ft2, in Btu/h.
    EXPECT_NEAR(a.r(sp + s::kTaskLighting), 0.5f / 0.00029307107f, 0.01);
    const std::int64_t w = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIewb);
    namespace ew = lr::extwall;
    EXPECT_FLOAT_EQ(a.r(w + ew::kCrackCoefficient), 0.05f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kEmissivity), 0.8f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kMultiplier), 2.0f);
    EXPECT_EQ(a.i(w + ew::kClass), 3);
    EXPECT_EQ(a.i(w + ew::kGapFromArea), 1);
    EXPECT_EQ(a.i(w + lr::len::kExteriorWall + ew::kClass), 0);  // the east wall is an ordinary wall
    // A multiplier of 2 still makes one door record; the multiplier is a word of its own.
    EXPECT_EQ(a.i(w + ew::kDoorCount), 1);
    EXPECT_EQ(a.i(w + ew::kWindowCount), 0);
    EXPECT_FLOAT_EQ(a.r(w + ew::kGrossArea), 400.0f);
    // The openings are taken off with their multiplier: two doors of 7 x 3 ft are 42 ft2, leaving
    // 358. The wall's own multiplier changes neither area.
    EXPECT_FLOAT_EQ(a.r(w + ew::kNetArea), 400.0f - 42.0f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kGroundReflectance), 0.2f);
    const std::int64_t d = a.i(w + ew::kFirstDoor);
    namespace dr = lr::door;
    // Area and crack length describe a single door: 7 x 3 = 21 ft2 and a perimeter of 2 x (7 + 3)
    // = 20 ft.
    EXPECT_FLOAT_EQ(a.r(d + dr::kArea), 21.0f);
    EXPECT_FLOAT_EQ(a.r(d + dr::kMultiplier), 2.0f);
    EXPECT_FLOAT_EQ(a.r(d + dr::kCrackCoefficient), 0.4f);
    EXPECT_FLOAT_EQ(a.r(d + dr::kCrackLength), 20.0f);
    // The door uses "Quick", the first construction, so its pointer equals the start of the
    // construction records.
    EXPECT_EQ(a.i(d + dr::kConstruction), run.rs->lds.ptrbgn.i(engine::ptrbgn::kIconsb));
    // The construction's words.
    const std::int64_t c = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIconsb);
    EXPECT_FLOAT_EQ(a.r(c + lr::cons::kAbsorptance), 0.7f);
    EXPECT_EQ(a.i(c + lr::cons::kRoughness), 3);
}

TEST(SpaceWords, LightingFractionsChecked) {
    const std::string base = stdtest::boxText();
    // The fractions sum to 1.1, more than the lights give off.
    const std::string over = replaceAll(base, "ZONE-TYPE = CONDITIONED", "ZONE-TYPE = CONDITIONED LIGHT-TO-RETURN = 0.5 LIGHT-TO-SPACE = 0.6");
    BoxRun run(over, false);
    EXPECT_EQ(run.writeResult, 1);
    // A share goes to another space, but no receiving space is named.
    const std::string noSpace = replaceAll(base, "ZONE-TYPE = CONDITIONED", "ZONE-TYPE = CONDITIONED LIGHT-TO-OTHER = 0.2 LIGHT-TO-SPACE = 0.8");
    BoxRun run2(noSpace, false);
    EXPECT_EQ(run2.writeResult, 1);
    // The receiving space is the space itself.
    const std::string self = replaceAll(base, "ZONE-TYPE = CONDITIONED", "ZONE-TYPE = CONDITIONED LIGHT-TO-OTHER = 0.2 LIGHT-RECV-SPACE = \"Box\"");
    BoxRun run3(self, false);
    EXPECT_EQ(run3.writeResult, 1);
}

}  // namespace

namespace {

// Metric input of the new keywords comes back in English units.
TEST(DesignDays, MetricInputConverted) {
    std::string text = stdtest::metricBox(stdtest::boxText());
    // Added after metricBox has converted the text, so the value is written in metric units
    // already: 70 lb/ft2 x 4.882428 is about 341.77 kg/m2.
    text = replaceAll(text, "ZONE-TYPE = CONDITIONED", "ZONE-TYPE = CONDITIONED FLOOR-WEIGHT = " + stdtest::fmt(70 * 4.882428));
    // Ten knots are 5.144 m/s, and a ground temperature of 20 C must come back as 20 x 1.8 + 32 =
    // 68 F.
    text = replaceAll(text, "MONTH = 7 DAY = 21 ..", "MONTH = 7 DAY = 21 WIND-SPEED = " + stdtest::fmt(10 * 0.5144444) + " GROUND-T = 20 ..");
    BoxRun run(text);
    ASSERT_EQ(run.readErrors, 0) << run.readMessages;
    ASSERT_EQ(run.status, 0);
    const std::int64_t sp = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIspb);
    EXPECT_NEAR(run.rs->aa.r(sp + lr::space::kFloorWeight), 70.0f, 1e-3);
    EXPECT_NEAR(run.rs->lds.desw.r(engine::desw::word(1, engine::desw::kWindSpeed)), 10.0f, 1e-4);
    EXPECT_NEAR(run.rs->lds.desw.r(engine::desw::word(1, engine::desw::kGroundT)), 68.0f, 1e-4);
}

}  // namespace
