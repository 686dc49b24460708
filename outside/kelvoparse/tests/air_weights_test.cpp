// The air-temperature weighting factors of a space (words 4-9 of its
// weighting-factor record) against a direct solution of the same room
// written here: every layer cut into thin cells with the nodes on the cell
// faces, the room air, a radiant star node, the inside films split as the
// room model splits them, the outside film behind surfaces that face the
// outdoors, stepped implicitly in one-minute steps with a dense solver. The
// factors are run through the air side's recursion
//   x_t + p1 x_(t-1) + p2 x_(t-2) = sum_i G_i (Tref - T_(t-i)),
//   G0 = K + g0 A, G1 = K p1 + g1 A, G2 = K p2 + g2 A, G3 = g3 A,
// with K the direct room's own steady conductance (plus infiltration).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "room_materials.h"
#include "standard_support.h"
#include "thermal_model.h"

namespace {

namespace th = kelvoparse::thermal;
namespace lr = engine::ldsrec;
using stdtest::BoxRun;
using stdtest::replaceAll;

using namespace roomtest;
constexpr double kOutsideFilm = 4.0;   // Btu/h-ft2-F behind a surface facing the outdoors

th::RoomSurface surface(double area, std::vector<th::Slab> roomSideFirst, bool outdoors, bool floor = false) {
    th::RoomSurface s;
    s.area = area;
    s.layers = std::move(roomSideFirst);
    s.outside = outdoors ? kOutsideFilm : 0.0;
    s.floor = floor;
    return s;
}

// The direct room: the air either held at a given temperature or free (no
// heat capacity) with a convective gain and an infiltration conductance to
// the outdoors (at 0).
class DirectRoom {
public:
    DirectRoom(const std::vector<th::RoomSurface>& room, double infiltration, double dt) : dt_(dt), inf_(infiltration) {
        air_ = 0;
        cap_.push_back(0);
        const int star = 1;
        cap_.push_back(0);
        for (const th::RoomSurface& s : room) {
            const double h = 1.0 / s.film, hr = std::min(0.9, 0.6 * h), hc = h - hr;
            const int face = node();
            link(face, air_, hc * s.area);
            link(face, star, hr * s.area);
            convective_.push_back({face, hc * s.area});
            int prev = face;
            for (const th::Slab& l : s.layers) {
                if (!l.hasMass()) {
                    const int next = node();
                    link(prev, next, s.area / l.r());
                    prev = next;
                    continue;
                }
                const double alpha = l.conductivity / (l.density * l.specificHeat);
                const int n = std::max(6, static_cast<int>(std::ceil(l.thickness / (0.15 * std::sqrt(alpha)))));
                const double dx = l.thickness / n;
                for (int i = 0; i < n; ++i) {
                    const int next = node();
                    cap_[static_cast<std::size_t>(prev)] += l.density * l.specificHeat * dx / 2 * s.area;
                    cap_[static_cast<std::size_t>(next)] += l.density * l.specificHeat * dx / 2 * s.area;
                    link(prev, next, l.conductivity / dx * s.area);
                    prev = next;
                }
            }
            if (s.outside > 0) toOutdoors_.push_back({prev, s.outside * s.area});
        }
        T_.assign(cap_.size(), 0.0);
    }
    // One hour with the air held at `air`: the hour's mean heat leaving the air.
    double heldHour(double air) {
        prepare(true);
        double sum = 0;
        for (int k = 0; k < steps(); ++k) {
            step(true, air, 0.0);
            for (const auto& c : convective_) sum += c.second * (air - T_[static_cast<std::size_t>(c.first)]);
        }
        return sum / steps();
    }
    // One hour of free air with the convective gain q: the hour's mean air temperature.
    double freeHour(double q) {
        prepare(false);
        double sum = 0;
        for (int k = 0; k < steps(); ++k) {
            step(false, 0.0, q);
            sum += T_[static_cast<std::size_t>(air_)];
        }
        return sum / steps();
    }
    // The settled heat leaving the air held at 1 (the room's conductance).
    double steadyConductance() {
        DirectRoom s = *this;
        s.dt_ = 1e12;
        s.T_.assign(T_.size(), 0.0);
        s.held_ = -1;
        s.prepare(true);
        s.step(true, 1.0, 0.0);
        double q = 0;
        for (const auto& c : convective_) q += c.second * (1.0 - s.T_[static_cast<std::size_t>(c.first)]);
        return q;
    }

private:
    int steps() const { return static_cast<int>(std::lround(1.0 / dt_)); }
    int node() {
        cap_.push_back(0);
        return static_cast<int>(cap_.size()) - 1;
    }
    void link(int a, int b, double g) { links_.push_back({a, b, g}); }
    void prepare(bool held) {
        if (held_ == (held ? 1 : 0)) return;
        held_ = held ? 1 : 0;
        const int n = static_cast<int>(cap_.size());
        n_ = n;
        A_.assign(static_cast<std::size_t>(n * n), 0.0);
        auto at = [&](int i, int j) -> double& { return A_[static_cast<std::size_t>(i * n + j)]; };
        for (int i = 0; i < n; ++i) at(i, i) = cap_[static_cast<std::size_t>(i)] / dt_;
        for (const Link& l : links_) {
            at(l.a, l.a) += l.g;
            at(l.b, l.b) += l.g;
            at(l.a, l.b) -= l.g;
            at(l.b, l.a) -= l.g;
        }
        for (const auto& o : toOutdoors_) at(o.first, o.first) += o.second;
        at(air_, air_) += inf_;
        if (held) {
            for (int j = 0; j < n; ++j) at(air_, j) = 0;
            at(air_, air_) = 1;
        }
        piv_.assign(static_cast<std::size_t>(n), 0);
        for (int k = 0; k < n; ++k) {
            int p = k;
            for (int i = k + 1; i < n; ++i)
                if (std::fabs(at(i, k)) > std::fabs(at(p, k))) p = i;
            piv_[static_cast<std::size_t>(k)] = p;
            if (p != k)
                for (int j = 0; j < n; ++j) std::swap(at(k, j), at(p, j));
            for (int i = k + 1; i < n; ++i) {
                const double f = at(i, k) /= at(k, k);
                if (f != 0)
                    for (int j = k + 1; j < n; ++j) at(i, j) -= f * at(k, j);
            }
        }
    }
    void step(bool held, double air, double q) {
        const int n = n_;
        std::vector<double> b(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = cap_[static_cast<std::size_t>(i)] / dt_ * T_[static_cast<std::size_t>(i)];
        b[static_cast<std::size_t>(air_)] = held ? air : q;
        for (int k = 0; k < n; ++k) std::swap(b[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(piv_[static_cast<std::size_t>(k)])]);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j) b[static_cast<std::size_t>(i)] -= A_[static_cast<std::size_t>(i * n + j)] * b[static_cast<std::size_t>(j)];
        for (int i = n - 1; i >= 0; --i) {
            for (int j = i + 1; j < n; ++j) b[static_cast<std::size_t>(i)] -= A_[static_cast<std::size_t>(i * n + j)] * b[static_cast<std::size_t>(j)];
            b[static_cast<std::size_t>(i)] /= A_[static_cast<std::size_t>(i * n + i)];
        }
        T_ = b;
    }
    struct Link {
        int a, b;
        double g;
    };
    double dt_, inf_;
    int air_ = 0, n_ = 0, held_ = -1;
    std::vector<double> cap_, T_, A_;
    std::vector<int> piv_;
    std::vector<Link> links_;
    std::vector<std::pair<int, double>> convective_, toOutdoors_;
};

struct Factors {
    double g[4] = {0, 0, 0, 0};
    double p1 = 0, p2 = 0;
};
Factors of(const th::AirWeights& w) { return {{w.g[0], w.g[1], w.g[2], w.g[3]}, w.p1, w.p2}; }

// The air side's recursion with constant K: the extra extraction x for a
// given history of deviations d = Tref - T, or the deviation for a given x.
struct Recursion {
    Factors f;
    double K, A;
    double G(int i) const {
        const double p[3] = {1.0, f.p1, f.p2};
        return (i < 3 ? K * p[i] : 0.0) + f.g[i] * A;
    }
    std::vector<double> extraction(const std::vector<double>& d) const {
        std::vector<double> x(d.size());
        for (std::size_t t = 0; t < d.size(); ++t) {
            double v = 0;
            for (int i = 0; i < 4; ++i)
                if (t >= static_cast<std::size_t>(i)) v += G(i) * d[t - static_cast<std::size_t>(i)];
            if (t >= 1) v -= f.p1 * x[t - 1];
            if (t >= 2) v -= f.p2 * x[t - 2];
            x[t] = v;
        }
        return x;
    }
    std::vector<double> deviation(const std::vector<double>& x) const {
        std::vector<double> d(x.size());
        for (std::size_t t = 0; t < x.size(); ++t) {
            double v = x[t];
            if (t >= 1) v += f.p1 * x[t - 1];
            if (t >= 2) v += f.p2 * x[t - 2];
            for (int i = 1; i < 4; ++i)
                if (t >= static_cast<std::size_t>(i)) v -= G(i) * d[t - static_cast<std::size_t>(i)];
            d[t] = v / G(0);
        }
        return d;
    }
};

void checkSteadyAndStable(const Factors& f, double K, const char* what) {
    const Recursion r{f, K, 1000.0};
    const double sum = r.G(0) + r.G(1) + r.G(2) + r.G(3);
    EXPECT_NEAR(sum / (1 + f.p1 + f.p2), K, 1e-6 * K) << what;
    EXPECT_NEAR(f.g[0] + f.g[1] + f.g[2] + f.g[3], 0.0, 1e-6 * std::fabs(f.g[0]) + 1e-12) << what;
    // Roots of z^2 + p1 z + p2 inside the unit circle.
    const std::complex<double> disc = std::sqrt(std::complex<double>(f.p1 * f.p1 - 4 * f.p2, 0));
    EXPECT_LT(std::abs((-f.p1 + disc) / 2.0), 1.0) << what;
    EXPECT_LT(std::abs((-f.p1 - disc) / 2.0), 1.0) << what;
}

bool verbose() { return std::getenv("WF_VERBOSE") != nullptr; }

// A 50 x 20 ft room, 10 ft high: four walls (1400 ft2 less 200 ft2 of
// glass), a roof and a floor.
std::vector<th::RoomSurface> heavyRoom() {
    return {surface(1200, {kConcrete, kFoam, kBrick}, true), surface(200, {resistance(1.0 / 0.55 - 0.68)}, true),
            surface(1000, {kGypsum, resistance(19)}, true), surface(1000, {kSlab}, false, true)};
}
std::vector<th::RoomSurface> lightRoom() {
    return {surface(1200, {kGypsum, resistance(11)}, true), surface(200, {resistance(1.0 / 0.55 - 0.68)}, true),
            surface(1000, {kGypsum, resistance(19)}, true), surface(1000, {kWood}, false, true)};
}
// Internal mass only: no surface faces the outdoors.
std::vector<th::RoomSurface> innerRoom() {
    return {surface(1400, {kGypsum}, false), surface(1000, {kGypsum}, false), surface(1000, {kSlab}, false, true)};
}

struct RoomCase {
    const char* name;
    std::vector<th::RoomSurface> (*room)();
};
const RoomCase kRooms[] = {{"heavy", heavyRoom}, {"light", lightRoom}, {"inner", innerRoom}};
constexpr double kFloorArea = 1000, kInfiltration = 60;

TEST(AirWeights, SteadyStateAndStability) {
    for (const RoomCase& c : kRooms) {
        const auto room = c.room();
        const Factors f = of(th::roomAirWeights(room, kFloorArea));
        DirectRoom direct(room, 0.0, 1.0 / 60);
        const double K = direct.steadyConductance() + kInfiltration;
        checkSteadyAndStable(f, K, c.name);
        // A room that stores answers a rise of its air with more heat at first
        // than in the end.
        EXPECT_GT(f.g[0], 0.0) << c.name;
        if (verbose())
            std::printf("%s: K %.2f g %.4f %.4f %.4f %.4f p %.4f %.4f\n", c.name, K, f.g[0], f.g[1], f.g[2], f.g[3], f.p1, f.p2);
    }
    // The room network's own conductance is the steady value the step settles at.
    double settled = 0;
    const auto room = heavyRoom();
    th::airTemperatureStep(room, settled);
    DirectRoom direct(room, 0.0, 1.0 / 60);
    EXPECT_NEAR(settled, direct.steadyConductance(), 1e-3 * settled);
}

TEST(AirWeights, MasslessRoomFollowsItsSteadyBalance) {
    const std::vector<th::RoomSurface> room = {surface(1200, {resistance(8)}, true), surface(200, {resistance(1.0)}, true),
                                               surface(1000, {resistance(19)}, true), surface(1000, {resistance(2)}, false, true)};
    const th::AirWeights w = th::roomAirWeights(room, kFloorArea);
    for (double g : w.g) EXPECT_EQ(g, 0.0);
    EXPECT_EQ(w.p1, 0.0);
    EXPECT_EQ(w.p2, 0.0);
    // G0 is then the conductance alone: the zone's steady balance.
    const Recursion r{of(w), 150.0, kFloorArea};
    EXPECT_EQ(r.G(0), 150.0);
    EXPECT_EQ(r.G(1) + r.G(2) + r.G(3), 0.0);
    // A core room whose walls, floor and ceiling are all quick (massless)
    // with their far sides adiabatic stores nothing and conducts nothing:
    // its step response is rounding noise and must give no factors (fitted
    // to that noise they were of the order of 1e-13 and the air side divided
    // each hour's load by them).
    const std::vector<th::RoomSurface> core = {surface(2100, {resistance(3.3)}, false, true),
                                               surface(2100, {resistance(2.6)}, false),
                                               surface(1350, {resistance(1.8)}, false)};
    const th::AirWeights cw = th::roomAirWeights(core, 2100);
    for (double g : cw.g) EXPECT_EQ(g, 0.0);
    EXPECT_EQ(cw.p1, 0.0);
    EXPECT_EQ(cw.p2, 0.0);
    // FLOOR-WEIGHT 0 and a room without floor area: no factors.
    const th::AirWeights none = th::floorWeightAirFactors(0, 1000, 10);
    for (double g : none.g) EXPECT_EQ(g, 0.0);
    const th::AirWeights noArea = th::roomAirWeights(heavyRoom(), 0);
    for (double g : noArea.g) EXPECT_EQ(g, 0.0);
    EXPECT_EQ(noArea.p1, 0.0);
}

// A step of the air temperature held by the system: the extra heat the
// air side asks of it, hour by hour, against the direct room.
TEST(AirWeights, AirTemperatureStepAgainstDirectRoom) {
    for (const RoomCase& c : kRooms) {
        const auto room = c.room();
        const Factors f = of(th::roomAirWeights(room, kFloorArea));
        DirectRoom direct(room, 0.0, 1.0 / 60);
        const double K = direct.steadyConductance();
        const Recursion r{f, K, kFloorArea};
        const int hours = 24 * 6;
        const std::vector<double> x = r.extraction(std::vector<double>(hours, 1.0));
        double peak = 0, worst = 0;
        std::vector<double> ref;
        for (int t = 0; t < hours; ++t) ref.push_back(direct.heldHour(1.0));
        for (double v : ref) peak = std::max(peak, std::fabs(v));
        for (int t = 0; t < hours; ++t) worst = std::max(worst, std::fabs(x[static_cast<std::size_t>(t)] - ref[static_cast<std::size_t>(t)]));
        if (verbose()) std::printf("%s step: first hour %.1f (direct %.1f), worst %.4f of the peak\n", c.name, x[0], ref[0], worst / peak);
        EXPECT_LT(worst, 0.03 * peak) << c.name;
    }
}

// The free-floating air: a convective gain on for 10 hours a day, no
// system, against the direct room's hourly mean air temperature; then the
// air side's own question, how far the temperature falls after a set-back.
TEST(AirWeights, FreeFloatingTemperatureAgainstDirectRoom) {
    for (const RoomCase& c : kRooms) {
        const auto room = c.room();
        const Factors f = of(th::roomAirWeights(room, kFloorArea));
        DirectRoom direct(room, kInfiltration, 1.0 / 60);
        const double K = direct.steadyConductance() + kInfiltration;
        const Recursion r{f, K, kFloorArea};
        const int days = 12;
        std::vector<double> q(static_cast<std::size_t>(24 * days)), x(q.size());
        for (std::size_t t = 0; t < q.size(); ++t) {
            const int h = static_cast<int>(t % 24);
            q[t] = h >= 8 && h < 18 ? 20000.0 : 0.0;
            x[t] = -q[t];  // no extraction: x = 0 - the load, the load being the convective gain
        }
        const std::vector<double> d = r.deviation(x);
        double worst = 0, range = 0, lo = 1e300, hi = -1e300, lastDay = 0, lastDayRef = 0;
        for (std::size_t t = 0; t < q.size(); ++t) {
            const double ref = direct.freeHour(q[t]), got = -d[t];
            worst = std::max(worst, std::fabs(got - ref));
            lo = std::min(lo, ref);
            hi = std::max(hi, ref);
            if (t >= q.size() - 24) {
                lastDay += got;
                lastDayRef += ref;
            }
        }
        range = hi - lo;
        if (verbose())
            std::printf("%s float: range %.2f F, worst %.3f F (%.4f of the range), last-day means %.3f %.3f\n", c.name, range, worst,
                        worst / range, lastDay / 24, lastDayRef / 24);
        EXPECT_LT(worst, 0.05 * range) << c.name;
        EXPECT_NEAR(lastDay, lastDayRef, 0.01 * std::fabs(lastDayRef)) << c.name;
    }
}

// The writer: words 4-9 of the box's weighting-factor record.
std::string material(const char* name, const th::Slab& m) {
    return std::string("\"") + name + "\" = MATERIAL TYPE = PROPERTIES THICKNESS = " + stdtest::fmt(m.thickness) +
           " CONDUCTIVITY = " + stdtest::fmt(m.conductivity) + " DENSITY = " + stdtest::fmt(m.density) +
           " SPECIFIC-HEAT = " + stdtest::fmt(m.specificHeat) + " ..\n";
}

// The box with concrete-foam-brick walls, a gypsum-batt roof and a slab
// floor on the ground (or the quick box, or a FLOOR-WEIGHT).
std::string heavyBox(const std::string& spaceExtra = "") {
    std::string s = stdtest::boxText();
    std::string defs = material("Conc", kConcrete) + material("Brick", kBrick) + material("Foam", kFoam) +
                       material("Gyp", kGypsum) + material("SlabM", kSlab);
    defs += "\"Batt\" = MATERIAL TYPE = RESISTANCE RESISTANCE = 19 ..\n";
    defs += "\"L3\" = LAYERS MATERIAL = ( \"Brick\" \"Foam\" \"Conc\" ) ..\n\"LR\" = LAYERS MATERIAL = ( \"Batt\" \"Gyp\" ) ..\n";
    defs += "\"LS\" = LAYERS MATERIAL = ( \"SlabM\" ) ..\n";
    defs += "\"Three\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"L3\" ..\n\"Roof\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"LR\" ..\n";
    defs += "\"Floor\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"LS\" ..\n";
    s = replaceAll(s, "\"F1\" = FLOOR", defs + "\"F1\" = FLOOR");
    for (const char* w : {"South", "East", "North", "West"})
        s = replaceAll(s, "\"" + std::string(w) + "\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\"",
                       "\"" + std::string(w) + "\" = EXTERIOR-WALL CONSTRUCTION = \"Three\"");
    s = replaceAll(s, "\"Top\" = ROOF CONSTRUCTION = \"Quick\"", "\"Top\" = ROOF CONSTRUCTION = \"Roof\"");
    s = replaceAll(s, "\"Slab\" = UNDERGROUND-FLR CONSTRUCTION = \"Quick\"", "\"Slab\" = UNDERGROUND-FLR CONSTRUCTION = \"Floor\"");
    if (!spaceExtra.empty()) s = replaceAll(s, "ZONE-TYPE = CONDITIONED", "ZONE-TYPE = CONDITIONED " + spaceExtra);
    return s;
}

Factors written(const BoxRun& run) {
    auto& a = run.rs->aa;
    const std::int64_t sp = run.rs->lds.ptrbgn.i(engine::ptrbgn::kIspb);
    const std::int64_t wf = a.i(sp + lr::space::kWeightingFactors);
    Factors f;
    for (int k = 0; k < 4; ++k) f.g[k] = a.r(wf + lr::wfac::kAirG0 + k);
    f.p1 = a.r(wf + lr::wfac::kAirP1);
    f.p2 = a.r(wf + lr::wfac::kAirP2);
    return f;
}

TEST(AirWeights, WrittenForTheBoxAgainstDirectRoom) {
    BoxRun run(heavyBox());
    ASSERT_EQ(run.status, 0);
    const Factors f = written(run);
    // The box of 40 x 25 ft, 10 ft high: its walls, roof and slab (on the
    // ground, so facing a fixed temperature) as the direct room.
    // The four walls alike are one surface of their whole area.
    const std::vector<th::RoomSurface> room = {surface(1300, {kConcrete, kFoam, kBrick}, true),
                                               surface(1000, {kGypsum, resistance(19)}, true), surface(1000, {kSlab}, true, true)};
    DirectRoom direct(room, kInfiltration, 1.0 / 60);
    const double K = direct.steadyConductance() + kInfiltration;
    checkSteadyAndStable(f, K, "box");
    // The written factors add up to exactly 0.
    EXPECT_EQ(static_cast<float>(f.g[0] + f.g[1] + f.g[2] + f.g[3]), 0.0f);
    const Recursion r{f, K, 1000.0};
    std::vector<double> x(24 * 10);
    for (std::size_t t = 0; t < x.size(); ++t) x[t] = t % 24 >= 8 && t % 24 < 18 ? -20000.0 : 0.0;
    const std::vector<double> d = r.deviation(x);
    double worst = 0, lo = 1e300, hi = -1e300;
    for (std::size_t t = 0; t < x.size(); ++t) {
        const double ref = direct.freeHour(-x[t]);
        worst = std::max(worst, std::fabs(-d[t] - ref));
        lo = std::min(lo, ref);
        hi = std::max(hi, ref);
    }
    if (verbose()) std::printf("box: g %.4f %.4f %.4f %.4f p %.4f %.4f worst %.4f of %.2f F\n", f.g[0], f.g[1], f.g[2], f.g[3], f.p1, f.p2, worst, hi - lo);
    EXPECT_LT(worst, 0.05 * (hi - lo));
}

TEST(AirWeights, WrittenRules) {
    // The quick box and FLOOR-WEIGHT 0 store nothing: all six words 0.
    for (const std::string& text : {stdtest::boxText(), heavyBox("FLOOR-WEIGHT = 0")}) {
        BoxRun run(text);
        ASSERT_EQ(run.status, 0);
        const Factors f = written(run);
        for (double g : f.g) EXPECT_EQ(g, 0.0);
        EXPECT_EQ(f.p1, 0.0);
        EXPECT_EQ(f.p2, 0.0);
    }
    // A FLOOR-WEIGHT: the factors of its precalculated room; heavier floors
    // hold the air back longer (the larger pole nearer 1).
    double last = 0;
    for (int weight : {30, 70, 130}) {
        BoxRun run(heavyBox("FLOOR-WEIGHT = " + std::to_string(weight)));
        ASSERT_EQ(run.status, 0);
        const Factors f = written(run);
        const th::AirWeights want = th::floorWeightAirFactors(weight, 1000, 10);
        for (int k = 1; k < 4; ++k) EXPECT_NEAR(f.g[k], want.g[k], 1e-6 * std::fabs(want.g[0])) << weight;
        checkSteadyAndStable(f, 100.0, "floor weight");
        const double disc = std::sqrt(std::max(0.0, f.p1 * f.p1 - 4 * f.p2));
        const double pole = (-f.p1 + disc) / 2;
        EXPECT_GT(pole, last) << weight;
        last = pole;
    }
}

}  // namespace
