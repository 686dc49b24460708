// The VTK pipeline of a piece, run without a render window: the fill cut
// into n - 2 triangles above four vertices, outline-only pieces without a
// fill, highlighting thickening and reddening the tube.
#include <gtest/gtest.h>


#include <vtkProperty.h>

#include "view3d/vtk_piece.h"

namespace {

using namespace view3d;

TEST(View3dVtkPiece, FillTrianglesAndOutlineOnly) {
    const auto pentagon = MakeRecord({{0, 0, 0}, {10, 0, 0}, {12, 6, 0}, {5, 10, 0}, {-2, 6, 0}});
    const auto quad = MakeRecord({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}});
    VtkPiece five(BuildPolygon(pentagon.data(), 1, 0x01), 0.1, {1, 1, 1}, {0.5, 0.5, 0.5}, false);
    // Asserted, not just expected, because the next line dereferences the pointer; five vertices
    // then give 5 - 2 = 3 triangles.
    ASSERT_NE(five.FillInput(), nullptr);
    EXPECT_EQ(five.FillInput()->GetNumberOfPolys(), 3);
    VtkPiece four(BuildPolygon(quad.data(), 4, 0x01), 0.1, {1, 1, 1}, {0.5, 0.5, 0.5}, false);
    EXPECT_EQ(four.FillInput()->GetNumberOfPolys(), 1);
    // One polygon with all four corners shows that the quad stays whole and is not cut into
    // triangles.
    EXPECT_EQ(four.FillInput()->GetCell(0)->GetNumberOfPoints(), 4);
    // The closed outline 0, 1, 2, 3, 0 is a single polyline cell, not four separate segments.
    EXPECT_EQ(four.OutlineData()->GetNumberOfLines(), 1);
    // With the last argument true both fill getters return null, so a caller must check them
    // before use; the tube is still built.
    VtkPiece outline(BuildPolygon(quad.data(), 4, 0x01), 0.1, {1, 1, 1}, {0.5, 0.5, 0.5}, true);
    EXPECT_EQ(outline.FillActor(), nullptr);
    EXPECT_EQ(outline.FillInput(), nullptr);
    EXPECT_NE(outline.TubeActor(), nullptr);
}

TEST(View3dVtkPiece, HighlightThickensAndReddens) {
    const auto quad = MakeRecord({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}});
    // The tube starts blue, so highlighting has to change both the red and the blue channel.
    VtkPiece p(BuildPolygon(quad.data(), 12, 0x12), 0.2, {0, 0, 1}, {0.5, 0.5, 0.5}, false);
    p.Highlight();
    EXPECT_DOUBLE_EQ(p.TubeRadius(), 3 * 0.2);
    double c[3];
    p.TubeActor()->GetProperty()->GetColor(c);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 0);
    // Radius and colour must return to the constructor's values: 0.6 back to 0.2, red back to
    // blue.
    p.Unhighlight();
    EXPECT_DOUBLE_EQ(p.TubeRadius(), 0.2);
    p.TubeActor()->GetProperty()->GetColor(c);
    EXPECT_EQ(c[2], 1);
    EXPECT_EQ(c[0], 0);
}

}  // namespace
