// What the 3-D view does with the project's colour schemes and light sets,
// and the compass arithmetic, kept free of rendering: the view's facet
// types with their current colour option and legend flag, the colours each
// piece takes, the light intensities of a light set, the colour, lighting
// and axis submenus, and where the compass and its labels go.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "document/facet_colors.h"
#include "view3d/view3d_model.h"

class QMenu;

namespace view3d {

using shell::Rgb;

// The view's colour and light state (not saved with the project): the facet
// types in ascending order, each with its current option and legend-shown
// flag, the current light set and the axis mode.
struct FacetState {
    std::vector<int> types, options;
    std::vector<bool> legendShown;
    int lightSet = 0;
    int axisMode = 0;  // 0 centre origin, 1 none, 2 building origin
    // The position of a facet type, -1 when the view does not list it.
    int IndexOf(int type) const;
};
// From the FacetColor objects in database order: each readable facet type
// once, its current option the option of its first object, legend shown.
FacetState InitialFacetState();

// One piece of the scene: its geometry kind and component reference.
struct PieceRef {
    int kind = 0, reference = 0;
};
struct PieceColor {
    Rgb fill, frame;
};
// The default colours of a kind on a background (the program-wide tables).
PieceColor DefaultPieceColor(int kind, int background);

// The name of the symbol a piece's component holds in its colouring keyword
// (CONSTRUCTION of the wall, GLASS-TYPE of the window), empty when none.
using PieceKeyName = std::function<std::string(const PieceRef& piece, const char* keyword)>;
// The data model's answer.
std::string ModelPieceKeyName(const PieceRef& piece, const char* keyword);
// The piece (index) that stands for a quadrilateral's parent component, -1
// for none: the data model's parent of the piece's component, and the first
// piece with that reference whose kind shows the parent's command.
using ParentPiece = std::function<int(const std::vector<PieceRef>& pieces, int index)>;
int ModelParentPiece(const std::vector<PieceRef>& pieces, int index);

// Colours the pieces from the current option of every facet type the state
// lists: options 0 and 10 by the fixed rows' kinds, 1 by the wall's
// construction, 11 by the window's glass type (overhangs and fins at the
// shade percent); rows that cannot be read are skipped, pieces no row
// reaches keep their colour; then kinds 18 and 19 copy their parent's piece.
void ApplyFacetColors(const FacetState& state, int background, const std::vector<PieceRef>& pieces,
                      std::vector<PieceColor>& colors, int shadePercent, const PieceKeyName& keyName,
                      const ParentPiece& parent);
// "WindowShadeColorPercent" of the edition's INI (default 55).
int WindowShadeColorPercent();

// The five intensities (fractions: camera, top, bottom, left, right) of the
// first light set of the type whose values can all be read; false, and the
// values left as they are, when there is none.
bool LightSetIntensities(int type, double out[5]);
// The same applied to the document's lights (camera, right, left, bottom,
// top there); false and the lights unchanged without such a set.
bool ApplyLightSet(int type, shell::CZq2Doc& document);

// --- submenus -----------------------------------------------------------------

// Menu ids: axis 2000 + mode; lighting 3000 ("Define...") and 3000 + Type + 1;
// facet type at position t: (t + 4) x 1000 ("Define..."), + 1
// ("ShowLegend"), + option + 2.
constexpr int kAxisMenuGroup = 2, kLightingMenuGroup = 3, kFirstFacetMenuGroup = 4;
void AppendFacetColorMenus(QMenu& menu, const FacetState& state);
void AppendLightingMenu(QMenu& menu, const FacetState& state);
void AppendAxisMenu(QMenu& menu, const FacetState& state);

// --- compass ------------------------------------------------------------------

// The building azimuth as the compass uses it: values outside -360..360
// (and an unread value) count as 0.
double CompassAzimuth(bool read, double value);
// The building's AZIMUTH from the data model (0 when missing or unreadable).
double BuildingAzimuth();
struct Compass {
    Point3 center{};
    double length = 0;
    Point3 west{}, east{}, south{}, north{};
    double grey = 0.7;
};
// The cross: centre (the focal point's x, y in mode 0, the origin in mode
// 2; z 0), L = 3 x the largest distance from it to the bounds' x and y
// limits, ends turned by the azimuth; grey 0.7 on black, 0.25 on white.
Compass BuildCompass(int axisMode, const Point3& focalPoint, const double bounds[6], double azimuth,
                     int background);
// Where a label goes on the screen (display coordinates, y up) when its end
// point lies off the viewport: along the line from the centre to the end, at
// the 5 % or 95 % band. visible false hides the label; placed false leaves
// it where it is.
struct ClampResult {
    bool placed = false, visible = true;
    double x = 0, y = 0;
};
ClampResult ClampCompassLabel(double cx, double cy, double ex, double ey, double ox, double oy, double width,
                              double height);
// Whether the end's 5-pixel box lies inside the viewport.
bool LabelEndInside(double ex, double ey, double width, double height);
// The label scale: 0.015 x |2 sin(view angle / 2)| x distance.
double CompassLabelScale(double viewAngleDegrees, double distance);

}  // namespace view3d
