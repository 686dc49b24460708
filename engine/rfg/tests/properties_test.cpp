// Refrigerant property tables: REFRIGERANT records built in the work array
// and set up as the plant reader does. Values come from an independent Python
// evaluation of the same table (table_reference.py) or are worked by hand;
// message texts are written by hand from the message layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine {
namespace {

namespace rr = rfgwords::refrigerant;
using test::RunFixture;
using Rows = std::vector<std::vector<float>>;  // rows 1..8 (index 0..7)

const std::string kIndent(kMessageIndent, ' ');
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// A smooth, curved table of n points: temperature -40 .. 120 F.
Rows curvedTable(int n) {
    Rows rows(8);
    for (int k = 0; k < n; ++k) {
        const double t = -40.0 + 160.0 * k / (n - 1);
        const double tr = (t + 460.0) / 560.0;
        rows[0].push_back(static_cast<float>(t));
        rows[1].push_back(static_cast<float>(50.0 * std::exp(6.0 * (tr - 1.0)) * 3.0));
        rows[2].push_back(static_cast<float>(90.0 - 0.12 * t - 0.0004 * t * t));
        rows[3].push_back(static_cast<float>(4.0 * std::exp(-5.0 * (tr - 0.75))));
        rows[4].push_back(static_cast<float>(12.0 + 0.28 * t + 0.0003 * t * t));
        rows[5].push_back(static_cast<float>(100.0 + 0.11 * t - 0.0002 * t * t));
        rows[6].push_back(static_cast<float>(0.28 + 0.0004 * t));
        rows[7].push_back(static_cast<float>(0.17 + 0.0006 * t));
    }
    return rows;
}

class RefrigerantTables : public ::testing::Test {
protected:
    RunFixture fx{40000};
    RunState& rs = fx.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t last = 0;
    std::int32_t next = 1001;

    void SetUp() override {
        INITIALSIM(rs);
        GETAA(rs, 20000);
        rs.sim.time.setI(time_::kMonth, 7);
        rs.sim.time.setI(time_::kDay, 4);
        rs.sim.time.setI(time_::kHour, 9);
    }

    // A REFRIGERANT record holding `rows` (further points and rows not given),
    // chained after the previous one as the plant reader chains them.
    std::int32_t add(const std::string& name, const Rows& rows) {
        const std::int32_t r = next;
        next += rr::kMinLength + 10;
        rs.aa.setTxt(r + rr::kName, rr::kNameWords, name);
        for (int j = 1; j <= rr::kRows; ++j)
            for (int k = 1; k <= rr::kPoints; ++k) {
                const auto& row = j <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(j - 1)]
                                                                      : std::vector<float>{};
                rs.aa.setR(r + rr::point(j, k),
                           k <= static_cast<int>(row.size()) ? row[static_cast<std::size_t>(k - 1)] : rr::kNotGiven);
            }
        if (last == 0) rs.plt.ptrplt.setI(rr::kKind, r);
        else rs.aa.setI(last + rr::kNext, r);
        rs.aa.setI(r + rr::kPrevious, last);
        last = r;
        return r;
    }
    std::string listingText() {
        std::string s;
        for (const auto& l : fx.listing()) s += l + "\n";
        return s;
    }
};

// ---- Independent evaluation ------------------------------------------------

struct Query {
    std::string fn;
    std::vector<float> args;
};

std::vector<double> reference(const Rows& rows, const std::vector<Query>& qs) {
    const auto dir = test::freshDir("rfgref");
    const auto in = dir / "in.txt";
    {
        std::ofstream f(in);
        f.precision(9);
        for (std::size_t j = 0; j < rows.size(); ++j) {
            f << "row " << j + 1;
            for (float v : rows[j]) f << ' ' << static_cast<double>(v);
            f << '\n';
        }
        for (const auto& q : qs) {
            f << q.fn;
            for (float a : q.args) f << ' ' << static_cast<double>(a);
            f << '\n';
        }
    }
    const std::string cmd = std::string(RFG_PYTHON) + " " + RFG_TABLE_PY + " < " + in.string();
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0);
    }
    std::filesystem::remove_all(dir);
    std::vector<double> v;
    std::istringstream s(out);
    double x;
    while (s >> x) v.push_back(x);
    return v;
}

float engineValue(RunState& rs, std::int32_t r, const Query& q) {
    const auto& a = q.args;
    if (q.fn == "T_FP") return REFGT_FP(rs, r, a[0]);
    if (q.fn == "P_FT") return REFGP_FT(rs, r, a[0]);
    if (q.fn == "D_FP") return REFGD_FP(rs, r, a[0]);
    if (q.fn == "HL_FT") return REFGH_LIQUID_FT(rs, r, a[0]);
    if (q.fn == "HV_FT") return REFGH_VAPOR_FT(rs, r, a[0]);
    if (q.fn == "HV_FP") return REFGH_VAPOR_FP(rs, r, a[0]);
    if (q.fn == "HL_FTP") return REFGH_LIQUID_FTP(rs, r, a[0], a[1]);
    if (q.fn == "HV_FTP") return REFGH_VAPOR_FTP(rs, r, a[0], a[1]);
    if (q.fn == "T_FPH") return REFGT_FPH(rs, r, a[0], a[1]);
    if (q.fn == "V_FPH") return REFGV_FPH(rs, r, a[0], a[1]);
    if (q.fn == "T_LIQUID_FH") return REFGT_LIQUID_FH(rs, r, a[0]);
    ADD_FAILURE() << q.fn;
    return 0.0f;
}

std::vector<Query> queriesFor(const Rows& rows) {
    std::vector<Query> qs;
    const auto& t = rows[0];
    const auto& p = rows[1];
    const std::size_t n = t.size();
    // At every point, between points, and past both ends.
    for (std::size_t k = 0; k < n; ++k) {
        qs.push_back({"P_FT", {t[k]}});
        qs.push_back({"T_FP", {p[k]}});
        qs.push_back({"HL_FT", {t[k]}});
        qs.push_back({"D_FP", {p[k]}});
        if (k + 1 < n) {
            const float tm = 0.3f * t[k] + 0.7f * t[k + 1];
            const float pm = 0.6f * p[k] + 0.4f * p[k + 1];
            qs.push_back({"P_FT", {tm}});
            qs.push_back({"HV_FT", {tm}});
            qs.push_back({"T_FP", {pm}});
            qs.push_back({"HV_FP", {pm}});
            qs.push_back({"HL_FTP", {tm - 7.0f, pm}});
            qs.push_back({"HL_FTP", {tm + 30.0f, pm}});
            qs.push_back({"HV_FTP", {tm + 25.0f, pm}});
            qs.push_back({"HV_FTP", {tm - 25.0f, pm}});
            for (float h : {-10.0f, 40.0f, 80.0f, 99.0f, 130.0f}) {
                qs.push_back({"T_FPH", {pm, h}});
                qs.push_back({"V_FPH", {pm, h}});
            }
            qs.push_back({"T_LIQUID_FH", {0.5f * (rows[4][k] + rows[4][k + 1])}});
        }
    }
    for (float x : {t.front() - 30.0f, t.back() + 30.0f}) qs.push_back({"P_FT", {x}});
    for (float x : {p.front() * 0.5f, p.back() * 2.0f}) {
        qs.push_back({"T_FP", {x}});
        qs.push_back({"T_FPH", {x, 110.0f}});
    }
    return qs;
}

void compareWithReference(RunState& rs, std::int32_t r, const Rows& rows) {
    const auto qs = queriesFor(rows);
    const auto want = reference(rows, qs);
    ASSERT_EQ(want.size(), qs.size());
    for (std::size_t i = 0; i < qs.size(); ++i) {
        const double got = engineValue(rs, r, qs[i]);
        EXPECT_NEAR(got, want[i], 2e-5 * (1.0 + std::fabs(want[i])))
            << qs[i].fn << " " << qs[i].args[0] << (qs[i].args.size() > 1 ? " " + std::to_string(qs[i].args[1]) : "");
    }
}

TEST_F(RefrigerantTables, AscendingTableAgreesWithIndependentEvaluation) {
    const Rows rows = curvedTable(17);
    const std::int32_t r = add("R-TEST", rows);
    REFGTABLESETUP(rs);
    EXPECT_EQ(rs.aa.i(r + rr::kCount), 17);
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(rs.aa.i(r + rr::direction(j)), j == 3 || j == 4 ? 2 : 1) << j;
    for (int j = 9; j <= 12; ++j) EXPECT_EQ(rs.aa.i(r + rr::direction(j)), 0) << j;
    compareWithReference(rs, r, rows);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(RefrigerantTables, DescendingTableAgreesAndLimitsComeOutOrdered) {
    Rows rows = curvedTable(11);
    for (auto& row : rows) std::reverse(row.begin(), row.end());
    const std::int32_t r = add("R-HOT-TO-COLD", rows);
    REFGTABLESETUP(rs);
    EXPECT_EQ(rs.aa.i(r + rr::direction(1)), 2);
    EXPECT_EQ(rs.aa.i(r + rr::direction(2)), 2);
    compareWithReference(rs, r, rows);
    float tmin = 0, tmax = 0;
    REFGT_LIMITS(rs, r, tmin, tmax);
    EXPECT_FLOAT_EQ(tmin, -40.0f);
    EXPECT_FLOAT_EQ(tmax, 120.0f);
    // Lowest and highest, whatever the order of the table.
    EXPECT_FLOAT_EQ(rs.aa.r(r + rr::kTempLow), -40.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(r + rr::kTempHigh), 120.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(r + rr::kPressLow), rows[1].back());
    EXPECT_FLOAT_EQ(rs.aa.r(r + rr::kPressHigh), rows[1].front());
}

TEST_F(RefrigerantTables, FortyPointsHaveNoMarkerAndExactEnds) {
    const Rows rows = curvedTable(40);
    const std::int32_t r = add("R-FULL", rows);
    REFGTABLESETUP(rs);
    EXPECT_EQ(rs.aa.i(r + rr::kCount), 40);
    EXPECT_FLOAT_EQ(REFGTABLEPOSITION(rs, r, 1, -40.0f), 1.0f);
    EXPECT_FLOAT_EQ(REFGTABLEPOSITION(rs, r, 1, 120.0f), 40.0f);
    EXPECT_FLOAT_EQ(REFGP_FT(rs, r, 120.0f), rows[1][39]);
    EXPECT_FLOAT_EQ(REFGP_FT(rs, r, -40.0f), rows[1][0]);
    compareWithReference(rs, r, rows);
    float tmin = 0, tmax = 0;
    REFGT_LIMITS(rs, r, tmin, tmax);
    EXPECT_FLOAT_EQ(tmin, -40.0f);
    EXPECT_FLOAT_EQ(tmax, 120.0f);
    EXPECT_EQ(rs.status(), 0);
}

// The position of x in a row by a scan: the interval whose ends hold x
// (the last one for the last point), the fraction across it.
float scannedPosition(const std::vector<float>& t, float x) {
    const int n = static_cast<int>(t.size());
    const bool asc = t.front() < t.back();
    int c = n - 2;
    for (int k = 0; k + 1 < n; ++k) {
        const bool in = asc ? t[k] <= x && x < t[k + 1] : t[k + 1] <= x && x < t[k];
        if (in || (!asc && k == 0 && x == t[0])) {
            c = k;
            break;
        }
    }
    return static_cast<float>(c + 1) + (x - t[c]) / (t[c + 1] - t[c]);
}

// Lookups in any order, repeated, alternating between rows and between two
// refrigerants (one given cold to hot, one hot to cold), at points, between
// them and at the ends: each position is the one a plain scan of the table
// gives, so the intervals kept from earlier lookups never change an answer;
// nor do they after a table is rewritten and set up again.
TEST_F(RefrigerantTables, KeptIntervalsGiveTheScannedPositionInAnyOrder) {
    Rows up = curvedTable(17), down = curvedTable(13);
    for (auto& row : down) std::reverse(row.begin(), row.end());
    const std::int32_t a = add("R-UP", up), b = add("R-DOWN", down);
    REFGTABLESETUP(rs);
    const auto scanned = scannedPosition;
    const auto check = [&](std::int32_t r, const Rows& rows, int row, float x) {
        EXPECT_EQ(REFGTABLEPOSITION(rs, r, row, x), scanned(rows[static_cast<std::size_t>(row - 1)], x))
            << "refrigerant " << r << " row " << row << " x " << x;
    };
    std::vector<float> temps = {15.0f, 15.0f, up[0][3], up[0][4], up[0][3] + 0.001f, -40.0f, 120.0f, 120.0f,
                                up[0][15], 44.4f, up[0][16] - 0.01f, -39.99f, 15.0f, 90.0f, 15.0f, 90.0f};
    for (int pass = 0; pass < 2; ++pass) {
        for (float t : temps) {
            check(a, up, 1, t);
            check(b, down, 1, t);
            check(a, up, 2, REFGP_FT(rs, a, t));
            check(b, down, 2, REFGP_FT(rs, b, t));
            check(a, up, 5, up[4][8] + 0.5f * (t + 40.0f) / 160.0f);
        }
        std::reverse(temps.begin(), temps.end());
    }
    // A table rewritten in place: the kept intervals belong to the old one.
    for (float& t : up[0]) t += 7.0f;
    for (int k = 1; k <= 17; ++k) rs.aa.setR(a + rr::point(1, k), up[0][static_cast<std::size_t>(k - 1)]);
    REFGTABLESETUP(rs);
    for (float t : temps)
        if (t >= up[0].front() && t <= up[0].back()) check(a, up, 1, t);
    EXPECT_EQ(rs.status(), 0);
}

// Three keys in three intervals of one row, asked in turns that find each in
// the front place, in the second place (which moves it to the front) and in
// neither (a search): every position is the scanned one, and after a find in
// the second place that interval is tried first.
TEST_F(RefrigerantTables, IntervalFoundSecondMovesToTheFront) {
    const Rows up = curvedTable(17);
    const std::int32_t a = add("R-UP", up);
    REFGTABLESETUP(rs);
    const auto& t = up[0];
    const float x0 = 0.5f * (t[2] + t[3]), x1 = 0.5f * (t[7] + t[8]), x2 = 0.5f * (t[12] + t[13]);
    const auto& kept = rs.rfg.lastIntervals[1];
    const std::vector<float> keys = {x0, x1, x0, x0, x1, x2, x1, x0, x2, x2, x1};
    for (float x : keys) {
        EXPECT_EQ(REFGTABLEPOSITION(rs, a, 1, x), scannedPosition(t, x)) << x;
        const std::int32_t lo = x == x0 ? 2 : x == x1 ? 7 : 12;
        EXPECT_EQ(kept[0].r, a);
        EXPECT_EQ(kept[0].lo, lo) << x;
    }
    // x1 then x0: both kept, x0 in front; asking x1 moves it to the front
    // and keeps x0 behind it.
    REFGTABLEPOSITION(rs, a, 1, x0);
    EXPECT_EQ(kept[0].lo, 2);
    EXPECT_EQ(kept[1].lo, 7);
    EXPECT_EQ(REFGTABLEPOSITION(rs, a, 1, x1), scannedPosition(t, x1));
    EXPECT_EQ(kept[0].lo, 7);
    EXPECT_EQ(kept[1].lo, 2);
    EXPECT_EQ(kept[1].r, a);
    EXPECT_EQ(rs.status(), 0);
}

// Every key between the ends of a 40-point row, in a table given cold to hot
// and one given hot to cold, with a key that is no number among them: the
// search (halving the run of points on the key's side) gives the interval a
// plain scan gives, the key that is no number gives no number, and the
// lookups after it are not thrown off.
TEST_F(RefrigerantTables, SearchOfEveryIntervalAndAKeyThatIsNoNumber) {
    Rows up = curvedTable(40), down = curvedTable(40);
    for (auto& row : down) std::reverse(row.begin(), row.end());
    const std::int32_t a = add("R-UP", up), b = add("R-DOWN", down);
    REFGTABLESETUP(rs);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [r, rows] : {std::pair<std::int32_t, const Rows*>{a, &up}, {b, &down}}) {
        const auto& t = (*rows)[0];
        for (std::size_t k = 0; k < t.size(); ++k) {
            for (float w : {0.0f, 0.25f, 0.999f}) {
                const float x = k + 1 < t.size() ? (1.0f - w) * t[k] + w * t[k + 1] : t[k];
                const float want = scannedPosition(t, x);
                EXPECT_TRUE(std::isnan(REFGTABLEPOSITION(rs, r, 1, nan)));
                EXPECT_EQ(REFGTABLEPOSITION(rs, r, 1, x), want) << r << " " << k << " " << w;
            }
        }
    }
    EXPECT_EQ(rs.status(), 0);
}

// Keys that step one, two, three, four and more intervals up and down from
// the last lookup, onto points, onto the last point, between points and out
// of range, in a table given cold to hot and one given hot to cold: each
// position is a plain scan's, and a key out of range still warns (once).
TEST_F(RefrigerantTables, NearbyKeysFindTheScannedInterval) {
    Rows up = curvedTable(40), down = curvedTable(23);
    for (auto& row : down) std::reverse(row.begin(), row.end());
    const std::int32_t a = add("R-UP", up), b = add("R-DOWN", down);
    REFGTABLESETUP(rs);
    const auto scanned = scannedPosition;
    for (const auto& [r, rows] : {std::pair<std::int32_t, const Rows*>{a, &up}, {b, &down}}) {
        for (int row : {1, 2}) {
            const auto& t = (*rows)[static_cast<std::size_t>(row - 1)];
            const int n = static_cast<int>(t.size());
            const auto mid = [&](int k) { return 0.5f * (t[static_cast<std::size_t>(k)] + t[static_cast<std::size_t>(k + 1)]); };
            std::vector<float> keys;
            for (int from = 0; from + 1 < n; from += 3)
                for (int d : {1, -1, 2, -2, 3, -3, 4, -4, 7, -9}) {
                    keys.push_back(mid(from));
                    const int to = from + d;
                    if (to >= 0 && to + 1 < n) {
                        keys.push_back(mid(to));
                        keys.push_back(t[static_cast<std::size_t>(to)]);
                        keys.push_back(t[static_cast<std::size_t>(to + 1)]);
                    }
                }
            keys.push_back(mid(n - 3));
            keys.push_back(t.back());
            keys.push_back(mid(n - 2));
            keys.push_back(t.front());
            keys.push_back(mid(1));
            for (float x : keys)
                EXPECT_EQ(REFGTABLEPOSITION(rs, r, row, x), scanned(t, x)) << r << " row " << row << " x " << x;
        }
    }
    EXPECT_EQ(rs.aa.i(a + rr::kWarned), 0);
    // Out of range next to an end the last lookup found.
    EXPECT_EQ(REFGTABLEPOSITION(rs, a, 1, 119.0f), scanned(up[0], 119.0f));
    EXPECT_EQ(REFGTABLEPOSITION(rs, a, 1, 121.0f), 40.0f);
    EXPECT_EQ(REFGTABLEPOSITION(rs, a, 1, -39.0f), scanned(up[0], -39.0f));
    EXPECT_EQ(REFGTABLEPOSITION(rs, a, 1, -41.0f), 1.0f);
    EXPECT_EQ(rs.aa.i(a + rr::kWarned), 1);
    EXPECT_EQ(REFGTABLEPOSITION(rs, b, 1, -39.0f), scanned(down[0], -39.0f));
    EXPECT_EQ(REFGTABLEPOSITION(rs, b, 1, -41.0f), 23.0f);
    EXPECT_EQ(REFGTABLEPOSITION(rs, b, 1, 119.0f), scanned(down[0], 119.0f));
    EXPECT_EQ(REFGTABLEPOSITION(rs, b, 1, 121.0f), 1.0f);
    EXPECT_EQ(rs.aa.i(b + rr::kWarned), 1);
    EXPECT_EQ(rs.status(), 0);
}

// Hand-worked: a three-point table.
Rows smallTable() {
    return {{0, 10, 20}, {30, 40, 60}, {80, 78, 76}, {2.0f, 1.5f, 1.0f},
            {10, 14, 18}, {100, 102, 103}, {0.3f, 0.32f, 0.34f}, {0.2f, 0.22f, 0.24f}};
}

TEST_F(RefrigerantTables, OutOfRangeWarnsOncePerRefrigerantPerRun) {
    const std::int32_t a = add("R-A", smallTable());
    const std::int32_t b = add("R-B", smallTable());
    REFGTABLESETUP(rs);
    EXPECT_FLOAT_EQ(REFGT_FP(rs, a, 20.0f), 0.0f);     // below: first point
    EXPECT_FLOAT_EQ(REFGT_FP(rs, a, 100.0f), 20.0f);   // above: last point
    EXPECT_FLOAT_EQ(REFGP_FT(rs, a, -5.0f), 30.0f);
    rs.sim.time.setI(time_::kHour, 10);
    EXPECT_FLOAT_EQ(REFGH_LIQUID_FT(rs, b, 25.0f), 18.0f);
    const std::string text = listingText();
    const std::string first = kIndent + "Table: " + pad("R-A", 32) + " has a lookup value out\n" + kIndent +
                              "of range.  Row/Value:  2     20.00 First time:  7/ 4/ 9\n";
    const std::string second = kIndent + "Table: " + pad("R-B", 32) + " has a lookup value out\n" + kIndent +
                               "of range.  Row/Value:  1     25.00 First time:  7/ 4/10\n";
    EXPECT_NE(text.find(first), std::string::npos) << text;
    EXPECT_NE(text.find(second), std::string::npos) << text;
    std::size_t n = 0;
    for (std::size_t p = text.find("**WARNING**"); p != std::string::npos; p = text.find("**WARNING**", p + 1)) ++n;
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(rs.aa.i(a + rr::kWarned), 1);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(RefrigerantTables, BranchEdgesOfStateFunctions) {
    const std::int32_t r = add("R-S", smallTable());
    REFGTABLESETUP(rs);
    // P = 50: halfway between points 2 and 3: Tsat 15, hL 16, hV 102.5,
    // cpL 0.33, cpV 0.23, rhoL 77, vV 1.25.
    EXPECT_FLOAT_EQ(REFGT_FPH(rs, r, 50.0f, 102.5f), 15.0f);          // superheat 0
    EXPECT_FLOAT_EQ(REFGT_FPH(rs, r, 50.0f, 16.0f), 15.0f);           // liquid branch, subcooling 0
    EXPECT_FLOAT_EQ(REFGT_FPH(rs, r, 50.0f, 60.0f), 15.0f);           // two-phase
    EXPECT_NEAR(REFGT_FPH(rs, r, 50.0f, 105.0f), 15.0f + 2.5f / 0.23f, 1e-4);
    EXPECT_NEAR(REFGT_FPH(rs, r, 50.0f, 12.7f), 15.0f - 3.3f / 0.33f, 1e-4);
    // Volume is continuous at both ends of the two-phase region.
    EXPECT_NEAR(REFGV_FPH(rs, r, 50.0f, 16.0f), 1.0f / 77.0f, 1e-7);
    EXPECT_NEAR(REFGV_FPH(rs, r, 50.0f, 16.0001f), 1.0f / 77.0f, 1e-5);
    EXPECT_NEAR(REFGV_FPH(rs, r, 50.0f, 102.5f), 1.25f, 1e-6);
    EXPECT_NEAR(REFGV_FPH(rs, r, 50.0f, 102.4999f), 1.25f, 1e-5);
    EXPECT_NEAR(REFGV_FPH(rs, r, 50.0f, 59.25f), 0.5f / 77.0f + 0.5f * 1.25f, 1e-6);
    EXPECT_NEAR(REFGV_FPH(rs, r, 50.0f, 102.5f + 0.23f * 20.0f), 1.25f * 495.0f / 475.0f, 1e-5);
    // Phase at saturation exactly.
    EXPECT_FLOAT_EQ(REFGH_FTP(rs, r, 15.0f, 50.0f, 1), 16.0f);
    EXPECT_FLOAT_EQ(REFGH_FTP(rs, r, 15.0f, 50.0f, 2), 102.5f);
    EXPECT_NEAR(REFGH_FTP(rs, r, 10.0f, 50.0f, 2), 16.0f - 0.33f * 5.0f, 1e-5);
    EXPECT_NEAR(REFGH_FTP(rs, r, 25.0f, 50.0f, 1), 102.5f + 0.23f * 10.0f, 1e-5);
    // Sub-cooling and superheat forms.
    EXPECT_NEAR(REFGH_LIQUID_FSP(rs, r, 4.0f, 50.0f), 16.0f - 0.33f * 4.0f, 1e-5);
    EXPECT_NEAR(REFGH_LIQUID_FTS(rs, r, 15.0f, 4.0f), 16.0f - 0.33f * 4.0f, 1e-5);
    EXPECT_NEAR(REFGH_VAPOR_FSP(rs, r, 4.0f, 50.0f), 102.5f + 0.23f * 4.0f, 1e-5);
    EXPECT_NEAR(REFGH_VAPOR_FTS(rs, r, 15.0f, 4.0f), 102.5f + 0.23f * 4.0f, 1e-5);
    EXPECT_NEAR(REFGSUPER_FPH(rs, r, 50.0f, 100.0f), -2.5f / 0.23f, 1e-4);
    EXPECT_NEAR(REFGSUPER_FTH(rs, r, 15.0f, 105.0f), 2.5f / 0.23f, 1e-4);
    EXPECT_NEAR(REFGCP_LIQUID_FP(rs, r, 50.0f), 0.33f, 1e-6);
    EXPECT_NEAR(REFGCP_LIQUID_FT(rs, r, 15.0f), 0.33f, 1e-6);
    EXPECT_NEAR(REFGCP_VAPOR_FP(rs, r, 50.0f), 0.23f, 1e-6);
    EXPECT_EQ(rs.status(), 0);
}

// The property functions read their rows at the position they found through
// one span of the table's points; each must give, to the bit, what the
// position and the row value give when asked one by one. The keys run over
// every point (the last point is position N, on a 40-point table the last
// word of the row), between points and past both ends, on tables of 40, 17
// and 3 points, one of them given from hot to cold.
TEST_F(RefrigerantTables, PropertyFunctionsGiveTheirRowsAtTheFoundPositionToTheBit) {
    Rows full = curvedTable(40), mid = curvedTable(17), small = smallTable();
    for (auto& row : mid) std::reverse(row.begin(), row.end());
    const std::int32_t refs[3] = {add("R-FULL", full), add("R-MID", mid), add("R-SMALL", small)};
    const Rows* tables[3] = {&full, &mid, &small};
    REFGTABLESETUP(rs);
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (int j = 0; j < 3; ++j) {
        const std::int32_t r = refs[j];
        const Rows& rows = *tables[j];
        const auto V = [&](int row, float pos) { return REFGTABLEVALUE(rs, r, row, pos); };
        const auto posP = [&](float p) { return REFGTABLEPOSITION(rs, r, rr::kRowPressure, p); };
        const auto posT = [&](float t) { return REFGTABLEPOSITION(rs, r, rr::kRowTemperature, t); };
        std::vector<float> ts, ps;
        const std::size_t n = rows[0].size();
        for (std::size_t k = 0; k < n; ++k) {
            ts.push_back(rows[0][k]);
            ps.push_back(rows[1][k]);
            if (k + 1 < n) {
                ts.push_back(0.25f * rows[0][k] + 0.75f * rows[0][k + 1]);
                ps.push_back(0.5f * rows[1][k] + 0.5f * rows[1][k + 1]);
            }
        }
        const float tLo = std::min(rows[0].front(), rows[0].back()), tHi = std::max(rows[0].front(), rows[0].back());
        const float pLo = std::min(rows[1].front(), rows[1].back()), pHi = std::max(rows[1].front(), rows[1].back());
        ts.push_back(tLo - 20.0f);
        ts.push_back(tHi + 20.0f);
        ps.push_back(pLo * 0.5f);
        ps.push_back(pHi * 2.0f);
        for (float t : ts) {
            const float q = posT(t);
            EXPECT_EQ(bits(REFGP_FT(rs, r, t)), bits(V(2, q))) << j << " " << t;
            EXPECT_EQ(bits(REFGH_LIQUID_FT(rs, r, t)), bits(V(5, q))) << j << " " << t;
            EXPECT_EQ(bits(REFGH_VAPOR_FT(rs, r, t)), bits(V(6, q))) << j << " " << t;
            EXPECT_EQ(bits(REFGCP_LIQUID_FT(rs, r, t)), bits(V(7, q))) << j << " " << t;
            EXPECT_EQ(bits(REFGH_LIQUID_FTS(rs, r, t, 3.5f)), bits(V(5, q) - V(7, q) * 3.5f)) << j << " " << t;
            EXPECT_EQ(bits(REFGH_VAPOR_FTS(rs, r, t, 6.0f)), bits(V(6, q) + V(8, q) * 6.0f)) << j << " " << t;
            float pBoth = 0, hBoth = 0;
            refgPressureAndLiquid(rs, r, t, 3.5f, pBoth, hBoth);
            EXPECT_EQ(bits(pBoth), bits(REFGP_FT(rs, r, t))) << j << " " << t;
            EXPECT_EQ(bits(hBoth), bits(REFGH_LIQUID_FTS(rs, r, t, 3.5f))) << j << " " << t;
            for (float h : {50.0f, 150.0f}) {
                EXPECT_EQ(bits(REFGSUPER_FTH(rs, r, t, h)), bits((h - V(6, q)) / V(8, q))) << j << " " << t;
                const float above = h > V(6, q) ? (h - V(6, q)) / V(8, q) : 0.0f;
                EXPECT_EQ(bits(refgSuperheatAbove(rs, r, t, h)), bits(above)) << j << " " << t;
            }
        }
        for (float h : rows[4]) {
            const float q = REFGTABLEPOSITION(rs, r, rr::kRowLiquidEnthalpy, h + 0.01f);
            EXPECT_EQ(bits(REFGT_LIQUID_FH(rs, r, h + 0.01f)), bits(V(1, q))) << j << " " << h;
        }
        for (float p : ps) {
            const float q = posP(p);
            const float tsat = V(1, q), rhol = V(3, q), vv = V(4, q), hl = V(5, q), hv = V(6, q), cpl = V(7, q),
                        cpv = V(8, q);
            EXPECT_EQ(bits(REFGT_FP(rs, r, p)), bits(tsat)) << j << " " << p;
            EXPECT_EQ(bits(REFGD_FP(rs, r, p)), bits(rhol)) << j << " " << p;
            EXPECT_EQ(bits(REFGH_VAPOR_FP(rs, r, p)), bits(hv)) << j << " " << p;
            EXPECT_EQ(bits(REFGCP_LIQUID_FP(rs, r, p)), bits(cpl)) << j << " " << p;
            EXPECT_EQ(bits(REFGCP_VAPOR_FP(rs, r, p)), bits(cpv)) << j << " " << p;
            EXPECT_EQ(bits(REFGH_LIQUID_FSP(rs, r, 2.5f, p)), bits(hl - cpl * 2.5f)) << j << " " << p;
            EXPECT_EQ(bits(REFGH_VAPOR_FSP(rs, r, 4.5f, p)), bits(hv + cpv * 4.5f)) << j << " " << p;
            for (float t : {tsat - 9.0f, tsat, tsat + 11.0f}) {
                EXPECT_EQ(bits(REFGH_LIQUID_FTP(rs, r, t, p)), bits(hl - cpl * std::max(0.0f, tsat - t)));
                EXPECT_EQ(bits(REFGH_VAPOR_FTP(rs, r, t, p)), bits(hv + cpv * std::max(0.0f, t - tsat)));
                const float hftp = t < tsat ? hl - cpl * (tsat - t) : t > tsat ? hv + cpv * (t - tsat) : hl;
                EXPECT_EQ(bits(REFGH_FTP(rs, r, t, p, 1)), bits(hftp)) << j << " " << p << " " << t;
            }
            for (float h : {hl - 5.0f, hl, 0.5f * (hl + hv), hv, hv + 12.0f}) {
                const float tph = h >= hv ? tsat + (h - hv) / cpv : h > hl ? tsat : tsat + (h - hl) / cpl;
                EXPECT_EQ(bits(REFGT_FPH(rs, r, p, h)), bits(tph)) << j << " " << p << " " << h;
                float v;
                if (h >= hv) {
                    const float t = tsat + (h - hv) / cpv;
                    v = vv * (t + 460.0f) / (tsat + 460.0f);
                } else if (h > hl) {
                    const float x = (h - hl) / (hv - hl);
                    v = (1.0f - x) / rhol + x * vv;
                } else {
                    v = 1.0f / rhol;
                }
                EXPECT_EQ(bits(REFGV_FPH(rs, r, p, h)), bits(v)) << j << " " << p << " " << h;
                EXPECT_EQ(bits(REFGSUPER_FPH(rs, r, p, h)), bits((h - hv) / cpv)) << j << " " << p << " " << h;
            }
        }
    }
}

TEST_F(RefrigerantTables, NonMonotoneKeyRowIsAnErrorOnUseOnly) {
    Rows rows = smallTable();
    rows[1] = {30, 40, 40};  // pressure row with two equal neighbours
    const std::int32_t r = add("R-FLAT", rows);
    REFGTABLESETUP(rs);
    EXPECT_EQ(rs.aa.i(r + rr::direction(2)), 0);
    EXPECT_EQ(rs.status(), 0);
    // Reading the row at a position is no error.
    EXPECT_FLOAT_EQ(REFGTABLEVALUE(rs, r, 2, 1.5f), 35.0f);
    EXPECT_FLOAT_EQ(REFGP_FT(rs, r, 5.0f), 35.0f);
    EXPECT_EQ(rs.status(), 0);
    // As a key: position 1.0, the error lines, the box and run status 1.
    EXPECT_FLOAT_EQ(REFGTABLEPOSITION(rs, r, 2, 35.0f), 1.0f);
    EXPECT_FLOAT_EQ(REFGT_FP(rs, r, 35.0f), 0.0f);
    EXPECT_EQ(rs.status(), 1);
    const std::string text = listingText();
    const std::string want = kIndent + "Table: " + pad("R-FLAT", 32) + " has a row that is not\n" + kIndent +
                             "well behaved and cannot be used to lookup other values\n" + kIndent +
                             "(not continuously ascending or descending). Row:  2\n";
    EXPECT_NE(text.find(" ***ERROR***"), std::string::npos) << text;
    EXPECT_NE(text.find(want), std::string::npos) << text;
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Refrigerant row not all ascending or descending");
    EXPECT_EQ(boxes.requests()[0].caption, "REFRIGERANT Errors");
}

TEST_F(RefrigerantTables, EmptyTableIsASetUpError) {
    add("R-OK", smallTable());
    const std::int32_t r = add("R-EMPTY", Rows{});
    REFGTABLESETUP(rs);
    EXPECT_EQ(rs.aa.i(r + rr::kCount), 0);
    EXPECT_EQ(rs.status(), 1);
    const std::string text = listingText();
    EXPECT_NE(text.find(kIndent + "Table: " + pad("R-EMPTY", 32) + " has no saturation points:"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("R-OK"), std::string::npos);
}

TEST_F(RefrigerantTables, ReferenceEnthalpyIsTheOutletNodeEnthalpyWord) {
    const std::int32_t jrs = 5001;
    rs.aa.setI(jrs + rfgwords::system::kOutletNode, 6000);
    EXPECT_EQ(IA_REFGHREF(rs, jrs), 6023);
    EXPECT_EQ(rs.status(), 0);
    rs.aa.setI(jrs + rfgwords::system::kOutletNode, 0);
    EXPECT_EQ(IA_REFGHREF(rs, jrs), 0);
    EXPECT_EQ(rs.status(), 1);
    const std::string text = listingText();
    EXPECT_NE(text.find(kIndent + "PROGRAMMER ERROR: IA_RefgHRef(Jrs) invoked prior to\n" + kIndent +
                        "establishing refg-system outlet node!\n"),
              std::string::npos)
        << text;
}

TEST(RfgState, ResetKeepsTheFixedCodes) {
    RunState rs(1000);
    rs.rfg.listsr.setI(listsr::kSystems, 77);
    rs.reset();
    EXPECT_EQ(rs.rfg.listsr.i(listsr::kSystems), 0);
    EXPECT_EQ(rs.rfg.refgky.i(refgky::kLiquid), 1);
    EXPECT_EQ(rs.rfg.refgky.i(refgky::kSuction), 2);
    EXPECT_EQ(rs.rfg.refgky.i(refgky::kDischarge), 3);
    EXPECT_EQ(rs.rfg.data.i(rfgdata::kEndUseCategories), 18);
}

}  // namespace
}  // namespace engine
