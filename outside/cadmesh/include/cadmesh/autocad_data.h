// A CAD drawing traced under the plan: an ASCII DXF file's layers and its
// lines and polylines, with the placement the project gives it (units, scale
// factor, origin, azimuth). DWG files are not read: they fail with a message
// naming the file.
#pragma once

#include <string>
#include <vector>

class CAutoCadData {
public:
    struct Point {
        double x = 0, y = 0;
    };
    struct Polyline {
        std::string layer;
        bool closed = false;
        std::vector<Point> points;
    };

    // Reads the drawing; false with Error() naming the file and the line on
    // any malformed or unsupported content. A failed read keeps nothing.
    bool ReadFile(const std::string& path, const std::string& name, int writeEntityLog = 0);
    void CloseFile() {}
    const std::string& GetPathFileName() const { return m_path; }
    const std::string& GetName() const { return m_name; }
    const std::string& Error() const { return m_error; }

    int GetOrlimoCADFileComponentIndex() const { return m_componentIndex; }
    void SetOrlimoCADFileComponentIndex(int index) { m_componentIndex = index; }
    void SetUnits(int units) { m_units = units; }
    void SetScaleFactor(double factor) { m_scaleFactor = factor; }
    void SetOriginX(double x) { m_originX = x; }
    void SetOriginY(double y) { m_originY = y; }
    void SetAzimuth(double a) { m_azimuth = a; }
    int GetUnits() const { return m_units; }
    double GetScaleFactor() const { return m_scaleFactor; }
    double GetOriginX() const { return m_originX; }
    double GetOriginY() const { return m_originY; }
    double GetAzimuth() const { return m_azimuth; }

    const std::vector<std::string>& Layers() const { return m_layers; }
    const std::vector<Polyline>& Entities() const { return m_entities; }

private:
    std::string m_path, m_name, m_error;
    int m_componentIndex = -1;
    int m_units = 1;
    double m_scaleFactor = 1, m_originX = 0, m_originY = 0, m_azimuth = 0;
    std::vector<std::string> m_layers;
    std::vector<Polyline> m_entities;
};

// Units per foot of a drawing's ScaleUnits (0 inches, 1 feet, 2 centimetres,
// 3 metres); 0 for any other value.
double CadUnitsPerFoot(int scaleUnits);
