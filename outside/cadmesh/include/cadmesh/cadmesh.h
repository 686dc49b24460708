// Cadmesh: the drawing library. A CAD drawing traced under the plan: an ASCII
// DXF file's layers, each holding its entities as point lists, with the
// placement the project gives it (units, scale, origin, azimuth), the
// mappings between drawing, plan and window, the layer visibility flags the
// project keeps, drawing and the file dialog's preview.
//
// DWG files and binary DXF files are not read: they are refused with a
// message naming the file.
//
// Placement: a drawing point (x, y) lies at plan point
// (originX + x / scale, originY + y / scale), the scale being drawing units
// per foot and the origin in building-model units. The azimuth is kept and
// shown but does not turn the drawing (the per-axis mappings cannot rotate).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/dib.h"

class QPainter;
class QWidget;

struct Zq3DPoint {
    double x = 0, y = 0, z = 0;
};

// One entity of a loaded drawing: its points (curves as chords) and whether
// the last point joins the first.
class CAutoCadEntity : public platform::Object {
public:
    // What the entity was in the file.
    enum Kind { kLine = 1, kPolyline, kLwPolyline, kArc, kCircle, kEllipse, kSpline };
    CAutoCadEntity() = default;
    CAutoCadEntity(int kind, std::vector<Zq3DPoint> points, bool closed)
        : m_kind(kind), m_closed(closed), m_points(std::move(points)) {}

    int GetNumPoints() const { return static_cast<int>(m_points.size()); }
    // The point, or null outside 0 .. GetNumPoints() - 1.
    const Zq3DPoint* GetPoint(int i) const {
        return i >= 0 && i < GetNumPoints() ? &m_points[static_cast<std::size_t>(i)] : nullptr;
    }
    bool GetIsClosed() const { return m_closed; }
    int GetKind() const { return m_kind; }
    const std::vector<Zq3DPoint>& Points() const { return m_points; }

private:
    int m_kind = kLine;
    bool m_closed = false;
    std::vector<Zq3DPoint> m_points;
};

class CAutoCadData;

// One layer of a drawing, in the order of the drawing's layer table.
class CAutoCadLayer : public platform::Object {
public:
    CAutoCadLayer() = default;
    CAutoCadLayer(std::string name, bool visible) : m_name(std::move(name)), m_visible(visible) {}

    const std::string& GetName() const { return m_name; }
    int GetNumEntities() const { return static_cast<int>(m_entities.size()); }
    // The entity, or null outside 0 .. GetNumEntities() - 1.
    const CAutoCadEntity* GetEntity(int i) const {
        return i >= 0 && i < GetNumEntities() ? &m_entities[static_cast<std::size_t>(i)] : nullptr;
    }
    bool IsVisible() const { return m_visible; }
    void SetVisibleFlag(bool visible) { m_visible = visible; }
    // Draws the layer's entities through the drawing's mappings: mode 1 in
    // the drawing's line colour, mode 2 highlighted (red, two pixels).
    void Draw(QPainter& p, const CAutoCadData& drawing, int mode) const;

    std::vector<CAutoCadEntity> m_entities;
    // Entities passed over (text, dimensions, hatches, images, points, ...)
    // and entities read, by kind name.
    std::map<std::string, int> m_skipped;
    std::map<std::string, int> m_read;

private:
    std::string m_name;
    bool m_visible = true;
};

class CAutoCadData : public platform::Object {
public:
    using Mapping = std::function<double(double)>;

    CAutoCadData() = default;
    ~CAutoCadData() override = default;

    // Reads the drawing; false with Error() naming the file and, where
    // there is one, the line, on anything malformed or unsupported. A failed
    // read keeps nothing. With writeEntityLog set, writes
    // "<drawing without extension> - Entity Log.txt" beside the drawing.
    bool ReadFile(const std::string& path, const std::string& name, int writeEntityLog = 0);
    // Reads a drawing held in memory (path names it in messages).
    bool ReadBuffer(const std::string& bytes, const std::string& path, const std::string& name);
    void CloseFile() {}
    // Drops the layers, entities and extents (the placement stays).
    void ClearAcadData();
    const std::string& GetPathFileName() const { return m_path; }
    const std::string& GetName() const { return m_name; }
    const std::string& Error() const { return m_error; }

    int GetNumLayers() const { return static_cast<int>(m_layers.size()); }
    CAutoCadLayer* GetLayer(int i) {
        return i >= 0 && i < GetNumLayers() ? &m_layers[static_cast<std::size_t>(i)] : nullptr;
    }
    const CAutoCadLayer* GetLayer(int i) const {
        return i >= 0 && i < GetNumLayers() ? &m_layers[static_cast<std::size_t>(i)] : nullptr;
    }
    // Index of the layer of that name, -1 for none.
    int FindLayer(const std::string& name) const;
    // Entities of every layer, and points of every entity.
    long TotalEntities() const;
    long TotalPoints() const;

    // The drawing's extents in drawing units ($EXTMIN/$EXTMAX when the file
    // gives sound ones, else those of its points); all 0 without points.
    double m_extMinX = 0, m_extMinY = 0, m_extMaxX = 0, m_extMaxY = 0;
    // What the file proposes from its $INSUNITS: units index and the number
    // of those units one drawing unit is.
    int m_proposedUnitsIndex = 1;
    double m_proposedScaleValue = 1;

    // --- placement (read and written by the program directly) ---------------
    float m_azimuth = 0;      // degrees; kept, not applied
    float m_scale = 1;        // drawing units per foot
    float m_originX = 0;      // building-model units
    float m_originY = 0;
    int m_unitType = 2;       // $LUNITS 1-5: Scientific, Decimal, Engineering, Architectural, Fractional
    int m_unitsIndex = 1;     // 0 inches, 1 feet, 2 centimetres, 3 metres
    std::string m_path;
    // The line colour of Draw (the program sets it from its preferences).
    int m_lineColor[3] = {200, 150, 0};

    int GetOrlimoCADFileComponentIndex() const { return m_componentIndex; }
    void SetOrlimoCADFileComponentIndex(int index) { m_componentIndex = index; }
    void SetUnits(int units) { m_unitsIndex = units; }
    void SetScaleFactor(double factor) { m_scale = static_cast<float>(factor); }
    void SetOriginX(double x) { m_originX = static_cast<float>(x); }
    void SetOriginY(double y) { m_originY = static_cast<float>(y); }
    void SetAzimuth(double a) { m_azimuth = static_cast<float>(a); }
    int GetUnits() const { return m_unitsIndex; }
    double GetScaleFactor() const { return m_scale; }
    double GetOriginX() const { return m_originX; }
    double GetOriginY() const { return m_originY; }
    double GetAzimuth() const { return m_azimuth; }

    // --- mappings -----------------------------------------------------------------
    // The view's plan-to-window and window-to-plan conversions.
    void SetDiagXToWndFunction(Mapping f) { m_diagXToWnd = std::move(f); }
    void SetDiagYToWndFunction(Mapping f) { m_diagYToWnd = std::move(f); }
    void SetWndXToDiagFunction(Mapping f) { m_wndXToDiag = std::move(f); }
    void SetWndYToDiagFunction(Mapping f) { m_wndYToDiag = std::move(f); }
    // Drawing to plan: origin + coordinate / scale (a scale of 0 or below
    // counts as 1).
    double AcadXToBldgModel(double x) const { return m_originX + x / EffectiveScale(); }
    double AcadYToBldgModel(double y) const { return m_originY + y / EffectiveScale(); }
    double BldgModelXToAcad(double x) const { return (x - m_originX) * EffectiveScale(); }
    double BldgModelYToAcad(double y) const { return (y - m_originY) * EffectiveScale(); }
    // Drawing to window and back through the view's conversions (the plan
    // value itself while no conversion is set).
    double AcadXToWnd(double x) const;
    double AcadYToWnd(double y) const;
    double WndXToAcad(double x) const;
    double WndYToAcad(double y) const;
    // Whether the drawing point lies within range pixels of window point
    // (wx, wy) on both axes.
    bool VertexWithinRange(const Zq3DPoint& p, double wx, double wy, double range) const;

    // Draws every visible layer (mode 1) through the mappings.
    void Draw(QPainter& p) const;

    // --- the project's layer visibility flags -----------------------------------
    // Kept in DiagData ShowCADLayer of diagram-data object diag (-1: the
    // active one), element = layer index.
    // Stores every layer's visibility as the project's flags.
    int InitializeDWGLayerVisibilityFlags(int diag = -1) const;
    // Gives every layer the project's stored flag (layers without a stored
    // flag stay as they are).
    int ApplyProjectDWGLayerVisibilityFlags(int diag = -1);
    // Removes the stored flags (every element of ShowCADLayer).
    static int ResetAllDWGLayerVisibilityFlags(int diag = -1);

    // Writes the entity log of this drawing to path (each layer with its
    // entity counts by kind, CR LF lines).
    bool WriteEntityLog(const std::string& path) const;

private:
    double EffectiveScale() const { return m_scale > 0 ? m_scale : 1.0; }

    std::string m_name, m_error;
    int m_componentIndex = -1;
    std::vector<CAutoCadLayer> m_layers;
    Mapping m_diagXToWnd, m_diagYToWnd, m_wndXToDiag, m_wndYToDiag;
};

// Units per foot of a units index (0 inches 12, 1 feet 1, 2 centimetres
// 30.48, 3 metres 0.3048); 0 for any other value.
double CadUnitsPerFoot(int unitsIndex);
// "Type of Units: Scientific" .. "Type of Units: Fractional" for unit types
// 1-5; empty for others.
std::string CadUnitTypeText(int unitType);
// The units index and ScaleValue a drawing's $INSUNITS proposes.
void CadProposedUnits(int insUnits, int& unitsIndex, double& scaleValue);

class CAbstractPreview : public platform::Object {};

// A preview picture. Copies hold a picture of their own.
class CPreviewDIB : public CAbstractPreview {
public:
    CPreviewDIB() = default;
    CPreviewDIB(const CPreviewDIB& other) : CAbstractPreview() { m_dib.CopyFrom(other.m_dib); }
    CPreviewDIB& operator=(const CPreviewDIB& other) {
        if (this != &other) m_dib.CopyFrom(other.m_dib);
        return *this;
    }
    CDIB m_dib;
};

// The preview of a drawing file: its kind, file name and title, and picture;
// with a drawing and a folder it renders chosen files (cadmesh_preview).
class CPreviewACAD : public CAbstractPreview {
public:
    CPreviewACAD() = default;
    CPreviewACAD(CAutoCadData* drawing, std::string folder) : m_drawing(drawing), m_folder(std::move(folder)) {}
    CPreviewACAD(const CPreviewACAD& other)
        : CAbstractPreview(), m_kind(other.m_kind), m_fileName(other.m_fileName), m_title(other.m_title),
          m_drawing(other.m_drawing), m_folder(other.m_folder) {
        m_dib.CopyFrom(other.m_dib);
    }
    CPreviewACAD& operator=(const CPreviewACAD& other) {
        if (this != &other) {
            m_kind = other.m_kind;
            m_fileName = other.m_fileName;
            m_title = other.m_title;
            m_drawing = other.m_drawing;
            m_folder = other.m_folder;
            m_dib.CopyFrom(other.m_dib);
        }
        return *this;
    }
    int m_kind = 0;
    std::string m_fileName;
    std::string m_title;
    CDIB m_dib;
    CAutoCadData* m_drawing = nullptr;  // not owned
    std::string m_folder;
};
