// The pieces of the office example built from the data model's geometry
// records: one per floor, space, wall, roof and window, each a closed
// outline around a flat polygon, and the windows drawn the way their flags
// say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "cindrel/model.h"
#include "document/command_geometry.h"
#include "view3d/view3d_model.h"
#include "office_model.h"

namespace {

class OfficePieces : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(view3dtest::LoadOffice()); }
    void TearDown() override { cindrel::InstallModel(nullptr); }
    struct Kind {
        int pieces = 0, twoSided = 0, inPlane = 0;
    };
    Kind Build(int kind, bool includeInPlane) {
        std::vector<std::int32_t> refs;
        std::vector<const std::int32_t*> records;
        std::vector<unsigned> flags;
        const int n = shell::CollectCommandGeometry(kind, refs, records, flags, includeInPlane);
        Kind k;
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(cindrel::CurrentModel()->Name(refs[i]));
            const view3d::PieceGeometry g = view3d::BuildPolygon(records[i], kind, flags[i]);
            const int v = records[i][0];
            EXPECT_GE(v, 3);
            if (v < 3) continue;
            EXPECT_EQ(g.outline.size(), static_cast<std::size_t>(v + 1));
            EXPECT_EQ(g.outline.front(), g.outline.back());
            const view3d::Point3 normal = view3d::PolygonNormal(g.points);
            EXPECT_NEAR(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]), 1, 1e-6);
            // Every point of the first polygon lies in one plane.
            double d0 = 0;
            for (int c = 0; c < 3; ++c) d0 += normal[c] * g.points[0][c];
            for (int p = 0; p < v; ++p) {
                double d = 0;
                for (int c = 0; c < 3; ++c) d += normal[c] * g.points[p][c];
                EXPECT_NEAR(d, d0, 1e-3);
            }
            const bool two = flags[i] & shell::GEOFLAG_TWOSIDED;
            EXPECT_EQ(g.polygons.size(), two ? 2u : 1u);
            EXPECT_EQ(g.points.size(), static_cast<std::size_t>(two ? 2 * v : v));
            ++k.pieces;
            k.twoSided += two;
            k.inPlane += (flags[i] & shell::GEOFLAG_INPLANE) != 0;
        }
        return k;
    }
};

TEST_F(OfficePieces, OnePiecePerComponentWithAPlace) {
    // office.inp: 1 floor, 5 spaces, 8 exterior walls, 5 roofs, 4 windows
    // (with no SETBACK, so no in-plane copy and every window two-sided).
    EXPECT_EQ(Build(0, true).pieces, 1);
    EXPECT_EQ(Build(1, true).pieces, 5);
    EXPECT_EQ(Build(4, true).pieces + Build(7, true).pieces, 13);
    const Kind windows = Build(12, true);
    EXPECT_EQ(windows.pieces, 4);
    EXPECT_EQ(windows.twoSided, 4);
    EXPECT_EQ(windows.inPlane, 0);
    const Kind excluded = Build(12, false);
    EXPECT_EQ(excluded.pieces, 4);
    EXPECT_EQ(excluded.twoSided, 4);
}

}  // namespace
