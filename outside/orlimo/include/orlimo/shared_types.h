// Data types of the building database that the program compiles itself:
// component-library descriptors and roof geometry. The library's own
// operations on them (reading libraries, building roofs) are not here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orlimo/definition.h"
#include "platform/archive.h"

// ---- Component-library descriptors ------------------------------------------

class CTqLib_LibItem;

class CTqLib_DescriptionFormat : public platform::Object {
public:
    std::string m_text;
    std::vector<int> m_fields;
};

class CTqLib_PropertyType : public platform::Object {
public:
    std::string m_name;
    std::string m_description;
};

class CTqLib_Property : public platform::Object {
public:
    std::string m_name;
    int m_value = 0;
};

class CTqLib_Library : public platform::Object {
public:
    std::string m_name;
    int m_type = 0;
    std::string m_fileName;
    std::string m_description;
    std::vector<CTqLib_DescriptionFormat*> m_descriptionFormats;
    std::vector<CTqLib_PropertyType*> m_propertyTypes;
    std::vector<CTqLib_LibItem*> m_items;
};

class CTqLib_LibraryArray : public platform::Object {
public:
    std::vector<CTqLib_Library*> m_libraries;
    int GetSize() const { return static_cast<int>(m_libraries.size()); }
};

// ---- Roof geometry --------------------------------------------------------------

struct Roof3DPoint {
    double x = 0, y = 0, z = 0;
    void Clear() { x = y = z = 0; }
    bool operator==(const Roof3DPoint& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct RoofLine {
    Roof3DPoint from, to;
};

class CRoofSurface : public platform::Object {
public:
    explicit CRoofSurface(const std::string& name = std::string()) : m_name(name), m_edges(2) {}

    void PolyName(const std::string& name) { m_polyName = name; }
    void RoofZoneVert(int index) { m_zoneVertIdx = index; }
    int RoofZoneVert() const { return m_zoneVertIdx; }
    void Azimuth(float v) { m_azimuth = v; }
    float Azimuth() const { return m_azimuth; }
    void GableX(float v) { m_gableX = v; }
    float GableX() const { return m_gableX; }
    void GableY(float v) { m_gableY = v; }
    float GableY() const { return m_gableY; }
    double GableArea() const { return m_gableArea; }
    int AddMissingSegIdx(int index) {
        m_missingSegs.push_back(index);
        return static_cast<int>(m_missingSegs.size()) - 1;
    }
    void RemoveSegIdxs() { m_missingSegs.clear(); }
    void SetEdgePoint1(const Roof3DPoint& p) { m_edges[0] = p; }
    void SetEdgePoint2(const Roof3DPoint& p) { m_edges[1] = p; }
    Roof3DPoint GetEdgePoint1() const { return m_edges[0]; }
    Roof3DPoint GetEdgePoint2() const { return m_edges[1]; }
    Roof3DPoint GetMinProjectionVertex() const { return m_points[4]; }
    void SetProjectionMinimumVertex(const Roof3DPoint& p) { m_points[4] = p; }
    Roof3DPoint GetMaxProjectionVertex() const { return m_points[5]; }
    void SetProjectionMaximumVertex(const Roof3DPoint& p) { m_points[5] = p; }
    int NumVertices() const { return static_cast<int>(m_edges.size()); }
    int NumPolyVertices() const { return static_cast<int>(m_polyVertices.size()); }
    Roof3DPoint GetPolyVertex(int index) const {
        return index >= 0 && index < NumPolyVertices() ? m_polyVertices[static_cast<size_t>(index)] : Roof3DPoint();
    }
    std::vector<Roof3DPoint>& PolyVertices() { return m_polyVertices; }

    std::string m_name;
    int m_flag = 0;
    std::string m_polyName;
    std::vector<int> m_missingSegs;
    std::vector<Roof3DPoint> m_edges;
    std::vector<Roof3DPoint> m_polyVertices;
    Roof3DPoint m_points[6];
    std::vector<double> m_values;
    int m_zoneVertIdx = 0;
    float m_azimuth = 0, m_gableX = 0, m_gableY = 0;
    double m_gableArea = 0;
    std::vector<RoofLine> m_lines;
};

class CRoofZone : public platform::Object {
public:
    CRoofZone() = default;
    CRoofZone(const CRoofZone&) = delete;
    CRoofZone& operator=(const CRoofZone&) = delete;

    void Name(const std::string& name) { m_name = name; }
    const std::string& Name() const { return m_name; }
    void PolyName(const std::string& name) { m_polyName = name; }
    std::string PolyName() const { return m_polyName; }
    void RoofFloorVertIdx(std::int32_t index) { m_roofFloorVertIdx = index; }
    std::int32_t RoofFloorVertIdx() const { return m_roofFloorVertIdx; }
    double GetVolumeUnderRoofZone() const { return m_volume; }
    void SetVolumeUnderRoofZone(double v) { m_volume = v; }
    double GetPeakHeight() const { return m_peakHeight; }
    void SetPeakHeight(double v) { m_peakHeight = v; }
    double GetPolyArea() const { return m_polyArea; }
    void SetPolyArea(double v) { m_polyArea = v; }
    double GetSumOfGableAreas() const { return m_sumGableAreas; }
    void SetSumOfGableAreas(double v) { m_sumGableAreas = v; }
    // Loads the zone from RoofZone object roofZoneIndex (its outline) and its
    // RoofWall children (one surface each), then computes the peak height,
    // the volume under the roof, the outline area and the gable areas from
    // the surfaces' planes (outside/orlimo/README.md). *running (when given)
    // accumulates the volume. 1 on success; 0 for a missing object or an
    // outline of fewer than three vertices.
    ORLIMO_API int PopulateFromOrlimo(int roofZoneIndex, double* running = nullptr);
    // The zone owns the surfaces it is given.
    int AddSurface(CRoofSurface* surface) {
        if (!surface) return -1;
        m_surfaces.emplace_back(surface);
        return static_cast<int>(m_surfaces.size()) - 1;
    }
    CRoofSurface* GetSurface(int index) const {
        return index >= 0 && index < NumSurfaces() ? m_surfaces[static_cast<size_t>(index)].get() : nullptr;
    }
    int NumSurfaces() const { return static_cast<int>(m_surfaces.size()); }
    void InsertVertex(int index, const Roof3DPoint& p) { Insert(m_vertices, index, p); }
    void InsertPolyVertex(int index, const Roof3DPoint& p) { Insert(m_polyVertices, index, p); }
    int AddVertex(const Roof3DPoint& p) {
        m_vertices.push_back(p);
        return NumVertices() - 1;
    }
    int AddPolyVertex(const Roof3DPoint& p) {
        m_polyVertices.push_back(p);
        return NumPolyVertices() - 1;
    }
    Roof3DPoint GetVertex(int index) const { return At(m_vertices, index); }
    Roof3DPoint GetPolyVertex(int index) const { return At(m_polyVertices, index); }
    int NumVertices() const { return static_cast<int>(m_vertices.size()); }
    int NumPolyVertices() const { return static_cast<int>(m_polyVertices.size()); }

    std::int32_t m_roofFloorVertIdx = 0;
    std::string m_name;
    std::string m_polyName;
    std::vector<std::unique_ptr<CRoofSurface>> m_surfaces;
    std::vector<Roof3DPoint> m_vertices;
    std::vector<Roof3DPoint> m_polyVertices;
    double m_volume = 0, m_peakHeight = 0, m_polyArea = 0, m_sumGableAreas = 0;
    int m_flag = 0;

private:
    static void Insert(std::vector<Roof3DPoint>& v, int index, const Roof3DPoint& p) {
        if (index < 0) index = 0;
        if (index > static_cast<int>(v.size())) index = static_cast<int>(v.size());
        v.insert(v.begin() + index, p);
    }
    static Roof3DPoint At(const std::vector<Roof3DPoint>& v, int index) {
        return index >= 0 && index < static_cast<int>(v.size()) ? v[static_cast<size_t>(index)] : Roof3DPoint();
    }
};

// ---- Zoning identifier records ----------------------------------------------
// Property identifiers of the shell wizard's zoning geometry, filled once by
// the program and read and written through by the wizard dialogs and the
// rule processor. The program keeps them in storage that never moves; the
// libraries keep pointers to them. A field the program does not look up
// holds 0. The order of the fields is the program's (app/wizards).
struct Orb_WizardZoningData {
    static constexpr int kCount = 58;
    long ids[kCount] = {};
};
struct Orb_WizardSkylightData {
    static constexpr int kCount = 26;
    long ids[kCount] = {};
};
struct Orb_WizardWindowDoorData {
    static constexpr int kCount = 48;
    long ids[kCount] = {};
};
struct Orb_WizardDaylightingData {
    static constexpr int kCount = 28;
    long ids[kCount] = {};
};
