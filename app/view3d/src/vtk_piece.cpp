// The VTK objects of one 3-D piece (view3d/vtk_piece.h).
#include "view3d/vtk_piece.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkProperty.h>
#include <vtkTriangleFilter.h>
#include <vtkRenderer.h>

#include <algorithm>

namespace view3d {

// Builds and recolours the VTK pipelines that draw one piece, and finds the pieces under a screen
// point. The outline runs through a tube filter, mapper and actor; the fill has its own mapper and
// actor, with a triangle filter between when its polygons need splitting. Both use one point list.
// Highlighting changes just the tube, and picking tests the pieces' polygons and actor visibility
// itself.
VtkPiece::VtkPiece(const PieceGeometry& g, double radius, const RGB& border, const RGB& fill, bool outlineOnly)
    : m_radius(radius), m_border(border), m_outlineOnly(outlineOnly) {
    vtkNew<vtkPoints> points;
    for (const Point3& p : g.points) points->InsertNextPoint(p[0], p[1], p[2]);
    vtkNew<vtkCellArray> lines, polygons;
    if (!g.outline.empty()) {
        // The cell's size is given first and exactly that many ids must follow. A line cell does
        // not close itself, so a closed border needs its first id again at the end.
        lines->InsertNextCell(static_cast<vtkIdType>(g.outline.size()));
        for (int id : g.outline) lines->InsertCellPoint(id);
    }
    for (const auto& polygon : g.polygons) {
        polygons->InsertNextCell(static_cast<vtkIdType>(polygon.size()));
        for (int id : polygon) polygons->InsertCellPoint(id);
    }
    m_outline->SetPoints(points);
    m_outline->SetLines(lines);
    m_tube->SetInputData(m_outline);
    m_tube->SetRadius(radius);
    m_tube->SetNumberOfSides(6);
    m_tubeMapper->SetInputConnection(m_tube->GetOutputPort());
    m_tubeActor->SetMapper(m_tubeMapper);
    m_tubeActor->GetProperty()->SetColor(border.r, border.g, border.b);
    // The fill mapper and actor stay unconnected here, which is why FillInput() returns null for
    // such a piece.
    if (outlineOnly) return;
    m_fill->SetPoints(points);
    m_fill->SetPolys(polygons);
    // The first polygon's vertex count decides for the whole piece.
    const std::size_t vertices = g.polygons.empty() ? 0 : g.polygons.front().size();
    if (FillNeedsTriangles(static_cast<int>(vertices))) {
        auto triangles = vtkSmartPointer<vtkTriangleFilter>::New();
        triangles->SetInputData(m_fill);
        m_triangles = triangles;
        m_fillMapper->SetInputConnection(triangles->GetOutputPort());
    } else {
        m_fillMapper->SetInputData(m_fill);
    }
    m_fillMapper->SetColorMode(0);
    m_fillActor->SetMapper(m_fillMapper);
    m_fillActor->GetProperty()->SetColor(fill.r, fill.g, fill.b);
}

void VtkPiece::SetColors(const RGB& border, const RGB& fill) {
    m_border = border;
    // While highlighted the tube stays red; the new border waits in m_border until Unhighlight()
    // applies it.
    if (!m_highlighted) m_tubeActor->GetProperty()->SetColor(border.r, border.g, border.b);
    m_fillActor->GetProperty()->SetColor(fill.r, fill.g, fill.b);
}

RGB VtkPiece::BorderColor() const { return m_border; }

RGB VtkPiece::FillColor() const {
    double c[3];
    m_fillActor->GetProperty()->GetColor(c);
    return {c[0], c[1], c[2]};
}

vtkPolyData* VtkPiece::FillInput() const {
    if (m_outlineOnly) return nullptr;
    if (m_triangles) {
        // The filter's output is current only after it has run, and the caller may ask before
        // anything is rendered.
        m_triangles->Update();
        return vtkPolyData::SafeDownCast(m_triangles->GetOutputDataObject(0));
    }
    return m_fill;
}

void VtkPiece::Highlight() {
    // Taken from the stored radius, not the tube's current one, so highlighting twice still gives
    // 3 times, not 9.
    m_tube->SetRadius(3 * m_radius);
    m_tubeMapper->SetInputConnection(m_tube->GetOutputPort());
    m_tubeActor->GetProperty()->SetColor(1, 0, 0);
    m_highlighted = true;
}

void VtkPiece::Unhighlight() {
    m_tube->SetRadius(m_radius);
    m_tubeMapper->SetInputConnection(m_tube->GetOutputPort());
    m_tubeActor->GetProperty()->SetColor(m_border.r, m_border.g, m_border.b);
    m_highlighted = false;
}

std::vector<std::pair<double, int>> PickPieces(vtkRenderer* renderer, int x, int y,
                                               const std::vector<PickablePiece>& pieces) {
    std::vector<std::pair<double, int>> hits;
    // The ray through the point, from the near to the far clipping plane.
    Point3 ends[2];
    for (int k = 0; k < 2; ++k) {
        renderer->SetDisplayPoint(x, y, k);
        renderer->DisplayToWorld();
        double w[4];
        renderer->GetWorldPoint(w);
        // Perspective leaves homogeneous coordinates, so x, y and z are divided by w unless w is
        // zero.
        for (int c = 0; c < 3; ++c) ends[k][static_cast<std::size_t>(c)] = w[3] != 0 ? w[c] / w[3] : w[c];
    }
    const Point3 direction{ends[1][0] - ends[0][0], ends[1][1] - ends[0][1], ends[1][2] - ends[0][2]};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PickablePiece& p = pieces[i];
        if (!p.pickable || !p.piece || !p.polygons) continue;
        // Only what is drawn: the outline or the fill shows.
        const bool shown = p.piece->TubeActor()->GetVisibility() ||
                           (p.piece->FillActor() && p.piece->FillActor()->GetVisibility());
        if (!shown) continue;
        // The nearest face drawn (a two-sided piece has two).
        double t = -1;
        for (const auto& polygon : *p.polygons) {
            const double h = RayPolygonHit(ends[0], direction, polygon);
            // A negative t means no face yet: hits at 0.6 and then 0.4 leave 0.4.
            if (h >= 0 && (t < 0 || h < t)) t = h;
        }
        // The index is the place in the caller's list, skipped pieces counted.
        if (t >= 0) hits.push_back({t, static_cast<int>(i)});
    }
    // Pairs compare by distance and then index, so the nearest piece comes first.
    std::stable_sort(hits.begin(), hits.end());
    return hits;
}

}  // namespace view3d
