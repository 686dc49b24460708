// The VTK objects of one 3-D piece: its outline as a tube around the
// polygon's edges and, unless its object is outline-only, its fill. The
// pipeline is built once; afterwards only colours, tube radius and
// visibility change.
#pragma once

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkSmartPointer.h>
#include <vtkTubeFilter.h>

#include "view3d/view3d_model.h"

#include <utility>
#include <vector>

class vtkRenderer;

namespace view3d {

struct RGB {
    double r = 1, g = 1, b = 1;
};

class VtkPiece {
public:
    // radius: the kind's border thickness; the tube has 6 sides.
    VtkPiece(const PieceGeometry& geometry, double radius, const RGB& border, const RGB& fill, bool outlineOnly);
    vtkActor* TubeActor() const { return m_tubeActor; }
    // None for an outline-only piece.
    vtkActor* FillActor() const { return m_outlineOnly ? nullptr : m_fillActor.GetPointer(); }
    // The polygons the fill mapper draws (triangles above four vertices).
    vtkPolyData* FillInput() const;
    vtkPolyData* OutlineData() const { return m_outline; }
    // Thickened (3 x radius) and red; back to the radius and border colour.
    // New border (tube) and fill colours; a highlighted piece stays red
    // until it is unhighlighted.
    void SetColors(const RGB& border, const RGB& fill);
    RGB BorderColor() const;
    RGB FillColor() const;
    void Highlight();
    void Unhighlight();
    bool Highlighted() const { return m_highlighted; }
    double TubeRadius() const { return m_tube->GetRadius(); }

private:
    double m_radius;
    RGB m_border;
    bool m_outlineOnly;
    bool m_highlighted = false;
    vtkNew<vtkPolyData> m_outline, m_fill;
    vtkNew<vtkTubeFilter> m_tube;
    vtkNew<vtkPolyDataMapper> m_tubeMapper, m_fillMapper;
    vtkNew<vtkActor> m_tubeActor, m_fillActor;
    vtkSmartPointer<vtkAlgorithm> m_triangles;
};

// The pieces under a display point (x, y from the bottom left): those whose
// drawn polygons the ray through the point (from the near to the far
// clipping plane) meets, the nearest hit first, as (ray parameter, piece
// index). Only pickable pieces that show (outline or fill) count; the test
// is exact on the polygons, not on bounding boxes.
struct PickablePiece {
    const VtkPiece* piece = nullptr;
    bool pickable = true;
    const std::vector<std::vector<Point3>>* polygons = nullptr;  // as drawn
};
std::vector<std::pair<double, int>> PickPieces(vtkRenderer* renderer, int x, int y,
                                               const std::vector<PickablePiece>& pieces);

}  // namespace view3d
